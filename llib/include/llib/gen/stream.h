// Byte streams: the buffered file reader, the memory and file input streams that every format
// reader is written against, the byte-array and file output streams, unbuffered descriptor
// helpers, and the whole-file text loaders.
#pragma once

#include <cstdint>
#include <cstring>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

// --- Reading ---

// Reads a file through an 8,192-byte buffer. The logical position is the descriptor's position
// less the unread bytes of the buffer. A descriptor of -1 reads nothing.
class LReadFileBuffered {
public:
    static constexpr uint64_t kBufferSize = 8192;
    // Requests larger than this that find the buffer empty go straight to the file.
    static constexpr uint64_t kDirectReadAbove = 256;

    LReadFileBuffered() = default;
    // Reads descriptor, which stays the caller's to close.
    explicit LReadFileBuffered(int borrowedDescriptor) : descriptor(borrowedDescriptor) {}
    ~LReadFileBuffered();
    LReadFileBuffered(const LReadFileBuffered&) = delete;
    LReadFileBuffered& operator=(const LReadFileBuffered&) = delete;

    // Opens path read-only (close-on-exec) and takes a shared lock within lockTimeoutMs. False,
    // with errno set, when the file cannot be opened, is not a regular file, or stays locked by a
    // writer. The reader then owns the descriptor and closes it.
    [[nodiscard]] bool Open(const char* path, unsigned int lockTimeoutMs);
    // Closes a descriptor that Open opened; forgets a borrowed one.
    void Close();
    // Reads descriptor from now on (borrowed, not closed here); the buffer is emptied.
    void SetDescriptor(int borrowedDescriptor);
    int GetDescriptor() const { return descriptor; }

    // Delivers up to n bytes; fewer only at the end of the file or on a read error.
    uint64_t Read(void* destination, uint64_t n);
    // One line without its end ("\n", "\r" or "\r\n"). At most capacity - 1 characters are
    // stored (the rest of the line is dropped) and the text is always terminated. False at the
    // end of the file when nothing was read.
    bool ReadLine(char* destination, uint64_t capacity);
    // The logical position (0 when the descriptor cannot tell).
    uint64_t Tell64() const;
    // Moves the logical position by delta; the buffer is emptied.
    bool SeekOffset64(int64_t delta);
    // Moves to an absolute offset; the buffer is emptied.
    bool Seek64(uint64_t offset);
    // The next byte without consuming it; false at the end of the file.
    bool Peek(unsigned char& byte);
    // The file's size; false when fstat fails.
    bool GetSize64(uint64_t& size) const;

protected:
    bool Refill();

    int descriptor = -1;
    bool owned = false;     // whether Close closes descriptor
    uint64_t filled = 0;    // bytes in the buffer
    uint64_t position = 0;  // next unread byte of the buffer
    unsigned char buffer[kBufferSize];
};

// The reader interface shared by both input streams, so that every format reader is one
// template: Read (bytes delivered), Skip, Seek (absolute), Tell, Peek and GetSize.
class LInputStreamFile : public LReadFileBuffered {
public:
    using LReadFileBuffered::LReadFileBuffered;

    // False when the position cannot be moved that far.
    bool Skip(uint64_t n) { return n <= uint64_t(INT64_MAX) && SeekOffset64(int64_t(n)); }
    bool Seek(uint64_t offset) { return Seek64(offset); }
    uint64_t Tell() const { return Tell64(); }
    bool GetSize(uint64_t& size) const { return GetSize64(size); }
};

// Reads memory that it does not own.
class LInputStreamBuffer {
public:
    LInputStreamBuffer(const void* data, uint64_t size)
        : start(static_cast<const unsigned char*>(data)), length(data ? size : 0), current(start), remaining(length) {}

    // Copies min(n, remaining) bytes and returns that count.
    uint64_t Read(void* destination, uint64_t n)
    {
        const uint64_t count = n < remaining ? n : remaining;
        if (count) memcpy(destination, current, size_t(count));
        current += count;
        remaining -= count;
        return count;
    }
    // Advances by min(n, remaining); false when that was less than n.
    bool Skip(uint64_t n)
    {
        const uint64_t count = n < remaining ? n : remaining;
        current += count;
        remaining -= count;
        return count == n;
    }
    // An offset past the end stops at the end (and is false).
    bool Seek(uint64_t offset)
    {
        const uint64_t at = offset < length ? offset : length;
        current = start + at;
        remaining = length - at;
        return at == offset;
    }
    uint64_t Tell() const { return uint64_t(current - start); }
    bool Peek(unsigned char& byte) const
    {
        if (remaining == 0) return false;
        byte = *current;
        return true;
    }
    bool GetSize(uint64_t& size) const
    {
        size = length;
        return true;
    }

    const unsigned char* start;    // not owned
    uint64_t length;
    const unsigned char* current;  // next unread byte
    uint64_t remaining;
};

// --- Writing ---

// Writes into an LSizedArray<unsigned char>, growing its block by half again when it runs out;
// the target's size is the highest position written.
class LOutputStreamByteArrayBase {
public:
    // Frees the target's old data and gives it an empty block of size 0.
    explicit LOutputStreamByteArrayBase(LSizedArray<unsigned char>& target);
    // The bytes stay with the target.
    virtual ~LOutputStreamByteArrayBase();
    LOutputStreamByteArrayBase(const LOutputStreamByteArrayBase&) = delete;
    LOutputStreamByteArrayBase& operator=(const LOutputStreamByteArrayBase&) = delete;

    uint64_t Tell64() const { return position; }
    // Moves back to patch bytes already written; false beyond the target's size.
    [[nodiscard]] bool Seek64(uint64_t offset);
    // Makes room for n more bytes at the current position in one block, so that a writer that
    // knows its size up front does not grow the array step by step; false when it cannot be had.
    [[nodiscard]] bool Reserve(uint64_t n);
    // The next n bytes of the target (grown as a write grows it), for a writer that fills them
    // in place and then calls Advance(n); null when the room cannot be had.
    [[nodiscard]] unsigned char* Room(uint64_t n);
    // Moves past n bytes filled through Room.
    void Advance(uint64_t n);

    LSizedArray<unsigned char>& target;  // not owned
    uint64_t capacity = 0;               // bytes allocated in target.data
    uint64_t position = 0;               // where the next write lands

protected:
    // One chunk: 2 for a null source or a failed allocation.
    LProcessResult WriteChunk(const void* source, uint64_t n);
    // Room for n more bytes at the current position, the block grown by half again at least.
    [[nodiscard]] bool Grow(uint64_t n);
};

// Writes to a file descriptor through a 64 KiB buffer, so that many small writes cost few
// system calls. Position the stream only through Tell64 and Seek64 (the descriptor's own
// position lags behind what is buffered). Any failed write makes every later write, Flush,
// Close and Commit fail.
//
// For a file that holds user data use OpenAtomic and Commit: the bytes go to a new file in the
// target's folder, which is flushed, synced and renamed over it, so a failure at any step leaves
// the old file as it was. The new file has no name until the commit (a writer killed on the way
// leaves nothing); where the file system has no unnamed files it is a hidden named one, and what
// dead writers left of those is removed by the next write of the same target.
class LOutputStreamFileBase {
public:
    static constexpr uint64_t kBufferSize = 65536;

    LOutputStreamFileBase() = default;
    // A file needs no room made; true.
    [[nodiscard]] bool Reserve(uint64_t) { return true; }
    // Takes over descriptor.
    explicit LOutputStreamFileBase(int descriptor);
    // Flushes and closes a handed-over descriptor; abandons an atomic write not committed.
    virtual ~LOutputStreamFileBase();
    LOutputStreamFileBase(const LOutputStreamFileBase&) = delete;
    LOutputStreamFileBase& operator=(const LOutputStreamFileBase&) = delete;

    // Takes over descriptor, closing whatever the stream held before.
    void Attach(int descriptor);
    // The descriptor (-1 when none); call Flush before writing to it directly.
    int GetDescriptor() const { return descriptor; }

    // Starts writing path atomically. mode applies to a new file (subject to the umask); a
    // replaced file keeps its permissions, never wider than mode. An existing target is opened
    // for writing (a read-only file is refused with EACCES) and locked exclusively (within
    // lockTimeoutMs) until Commit or Abandon; a symbolic link is written through to the file it
    // names. False, with errno set, when the target may not be written or stays locked, or the
    // new file cannot be made.
    [[nodiscard]] bool OpenAtomic(const char* path, unsigned int mode = 0666, unsigned int lockTimeoutMs = 3000);
    // Flushes, syncs, closes and renames the new file over the target. False (the old file kept)
    // when any step fails or any write failed before.
    [[nodiscard]] bool Commit();
    // Drops the new file; the target stays as it was.
    void Abandon();

    [[nodiscard]] bool Flush();
    // Flushes and closes a plain descriptor; an atomic write is abandoned instead (false).
    [[nodiscard]] bool Close();
    uint64_t Tell64() const;
    [[nodiscard]] bool Seek64(uint64_t offset);
    bool HasFailed() const { return failed; }

protected:
    // One chunk into the buffer: 2 when there is no descriptor or a write failed.
    LProcessResult WriteChunk(const void* source, uint64_t n);
    bool FlushBuffer();
    void ReleaseLock();

    int descriptor = -1;              // owned
    unsigned char* buffer = nullptr;  // owned, kBufferSize bytes once the first chunk comes
    uint64_t buffered = 0;
    bool failed = false;
    // An atomic write in progress: the target, the new file's name (empty while it has none),
    // the lock on the old file.
    bool atomic = false;
    LStringLongTemplate<char> targetPath;
    LStringLongTemplate<char> temporaryPath;
    int lockDescriptor = -1;  // owned
};

// For tests of write failures: asked before every write of file data (file streams and
// LWriteFileRef) with the descriptor and the byte count. A result other than 0 fails that write with it as errno (ENOSPC
// stands for a full volume). Null, the default, writes normally.
using LOutputStreamFileWriteHook = int (*)(int descriptor, uint64_t bytes, void* context);
void LOutputStreamFileSetWriteHook(LOutputStreamFileWriteHook hook, void* context);
// For tests of file systems without unnamed files: with refuse, OpenAtomic writes through a
// named file as it does there.
void LOutputStreamFileRefuseUnnamedFiles(bool refuse);

// Write(job, source, n): n bytes in chunks of at most 8,192. After each chunk the job's progress
// is set to the share written and its stop test asked (1 at once on a stop; what was written
// stays). 2 when a chunk cannot be written, 0 when all is written; n = 0 reports nothing.
template <class Base>
class LOutputStream : public Base {
public:
    static constexpr uint64_t kChunkSize = 8192;

    using Base::Base;
    LProcessResult Write(LProcessInterface& job, const void* source, uint64_t n);
};

extern template class LOutputStream<LOutputStreamByteArrayBase>;
extern template class LOutputStream<LOutputStreamFileBase>;

class LOutputStreamByteArray : public LOutputStream<LOutputStreamByteArrayBase> {
public:
    using LOutputStream<LOutputStreamByteArrayBase>::LOutputStream;
};

class LOutputStreamFile : public LOutputStream<LOutputStreamFileBase> {
public:
    using LOutputStream<LOutputStreamFileBase>::LOutputStream;
};

// --- Unbuffered helpers over a borrowed descriptor (never closed here) ---

class LReadFileRef {
public:
    explicit LReadFileRef(int descriptor_ = -1) : descriptor(descriptor_) {}

    // Reads byte by byte up to "\r" or "\n"; CR LF and LF CR count as one line end, CR CR and
    // LF LF as two. At most capacity - 1 characters are stored, always terminated. True when a
    // line end was met or anything was read.
    bool ReadLine(char* destination, uint64_t capacity);

    int descriptor;
};

class LWriteFileRef {
public:
    explicit LWriteFileRef(int descriptor_ = -1) : descriptor(descriptor_) {}

    // Writes the text without its terminator; true when every byte was written. With no
    // descriptor only the empty text succeeds.
    [[nodiscard]] bool WriteString(const char* text);

    int descriptor;
};

// --- Whole text files ---

// Files larger than this are refused.
constexpr uint64_t kLLoadTextMaximumSize = 3000000000ull;

// Reads a whole regular file into text under a shared lock (waiting up to 5,000 ms for a writer
// to finish). False, with text untouched, when the file cannot be opened, stays locked, cannot
// be measured, is larger than kLLoadTextMaximumSize, cannot be held in memory or cannot be read
// to its end.
[[nodiscard]] bool LLoadText(const char* path, LStringLongTemplate<char>& text);
// LLoadText, then to UTF-8: a UTF-16 file (FF FE or FE FF mark) is converted (an odd last byte
// is taken as a unit with a zero byte); a UTF-8 mark is dropped; anything else is kept as it is.
[[nodiscard]] bool LLoadTextAutoChar(const char* path, LStringLongTemplate<char>& text);

// The "lsdf" chunked container: a tree of typed, length-prefixed chunks under a 12-byte stream
// header and a 4-byte trailer, all little endian. The writer patches each chunk's length when the
// chunk ends; the reader iterates a container's children and skips what it does not know.
#pragma once

#include <cstdint>
#include <cstring>

#include "llib/gen/list.h"
#include "llib/gen/stream.h"
#include "llib/gen/stringlong.h"

enum : uint16_t {
    kLSDFTypeContainer = 0,
    kLSDFTypeBool = 1,
    kLSDFTypeInt = 2,
    kLSDFTypeFloat = 4,
    kLSDFTypeString = 6,
    kLSDFTypeBlob = 7,
};

constexpr uint32_t kLSDFMagic = 0x6664736C;  // "lsdf"
constexpr uint16_t kLSDFContainerVersion = 1;
constexpr uint64_t kLSDFChunkHeaderSize = 12;
// Containers nested deeper than this are refused by the reader.
constexpr int kLSDFMaximumDepth = 256;

// A chunk to be written back unchanged among the children of a container.
struct LSDFUnknownChunk {
    LSDFUnknownChunk() = default;
    ~LSDFUnknownChunk() { delete[] data; }
    LSDFUnknownChunk(const LSDFUnknownChunk&) = delete;
    LSDFUnknownChunk& operator=(const LSDFUnknownChunk&) = delete;

    LSDFUnknownChunk* next = nullptr;  // owned by the list
    uint16_t id = 0;
    uint16_t type = 0;
    unsigned char* data = nullptr;  // owned, length bytes
    uint64_t length = 0;
    int order = -1;  // position among the container's children, from 0
};

// --- Output sinks: how the writer puts bytes down and patches lengths, per stream kind ---

// The byte-array stream is patched in place.
class LSDFSinkByteArray {
public:
    [[nodiscard]] bool Begin(LOutputStreamByteArray& stream, uint64_t& position);
    [[nodiscard]] bool Write(LOutputStreamByteArray& stream, const void* bytes, uint64_t n);
    [[nodiscard]] bool Patch(LOutputStreamByteArray& stream, uint64_t at, const unsigned char* bytes8);
    [[nodiscard]] bool Finish(LOutputStreamByteArray&) { return true; }
};

// The file sink gathers bytes in a block of its own, so that most lengths are patched in memory;
// a length whose header has already gone to the file is written there with one positioned write,
// without moving the stream.
class LSDFSinkFile {
public:
    static constexpr uint64_t kBlockSize = 65536;

    LSDFSinkFile() = default;
    ~LSDFSinkFile();
    LSDFSinkFile(const LSDFSinkFile&) = delete;
    LSDFSinkFile& operator=(const LSDFSinkFile&) = delete;

    [[nodiscard]] bool Begin(LOutputStreamFile& stream, uint64_t& position);
    [[nodiscard]] bool Write(LOutputStreamFile& stream, const void* bytes, uint64_t n);
    [[nodiscard]] bool Patch(LOutputStreamFile& stream, uint64_t at, const unsigned char* bytes8);
    // Hands the gathered bytes to the stream.
    [[nodiscard]] bool Finish(LOutputStreamFile& stream);

private:
    unsigned char* block = nullptr;  // owned, kBlockSize bytes
    uint64_t used = 0;
    uint64_t blockStart = 0;  // stream offset of block[0]
};

template <class Stream>
struct LSDFSinkFor;
template <>
struct LSDFSinkFor<LOutputStreamByteArray> {
    using Type = LSDFSinkByteArray;
};
template <>
struct LSDFSinkFor<LOutputStreamFile> {
    using Type = LSDFSinkFile;
};

// --- Writer ---

// Once a write fails every later operation writes nothing. The trailing order argument of the
// chunk writers places kept unknown chunks among the new ones; -1 means no order. Over a file the
// bytes reach the stream in blocks, the last of them at Close: close the writer before the
// stream is flushed or committed.
template <class Stream>
class LSDFWriter {
public:
    LSDFWriter() = default;
    LSDFWriter(const LSDFWriter&) = delete;
    LSDFWriter& operator=(const LSDFWriter&) = delete;

    // Writes the stream header at the stream's position and starts the root container.
    [[nodiscard]] bool Open(Stream& stream, uint32_t applicationId, uint16_t applicationVersion);
    [[nodiscard]] bool Open(Stream& stream, uint32_t applicationId, uint16_t applicationVersion,
        const LList<LSDFUnknownChunk>& keptChunks);
    // Ends the root (dropping chunks left open), writes the trailer and closes the writer. True
    // on a writer that had already failed or closed; it then writes nothing.
    bool Close();

    void StartChunk(uint16_t id, uint16_t type, int order = -1);
    void StartContainer(uint16_t id, int order = -1);
    void StartContainer(uint16_t id, const LList<LSDFUnknownChunk>& keptChunks, int order = -1);
    // Chunks end in the reverse order of their start; the id is not compared.
    void EndChunk(uint16_t id);
    void EndContainer(uint16_t id);

    void WriteBool(uint16_t id, bool value, int order = -1);
    void WriteInt(uint16_t id, int32_t value, int order = -1);
    void WriteFloat(uint16_t id, float value, int order = -1);
    // The text's bytes and its NUL; a null text is written as "".
    void WriteString(uint16_t id, const char* text, int order = -1);
    void WriteBlob(uint16_t id, const void* bytes, uint64_t length, int order = -1);
    // Raw payload bytes inside the open chunk.
    void WriteData(const void* bytes, uint64_t length);
    // A kept chunk with an empty payload is not written.
    void WriteUnknownChunk(const LSDFUnknownChunk& chunk);

    bool IsOk() const { return bOk; }
    // Chunks open, the root included.
    uint64_t GetDepth() const { return stack.GetSize(); }

    uint16_t nApplicationVersion = 0;

private:
    struct Entry {
        uint16_t id;
        uint16_t type;
        uint64_t payloadStart;
        const LSDFUnknownChunk* cursor;  // not owned: the next kept chunk of this container
    };

    void Put(const void* bytes, uint64_t n);
    void PutHeader(uint16_t id, uint16_t type);
    void PutKept(const LSDFUnknownChunk& chunk);
    void Push(uint16_t id, uint16_t type, const LSDFUnknownChunk* cursor);

    Stream* stream = nullptr;  // not owned
    typename LSDFSinkFor<Stream>::Type sink;
    bool bOk = false;
    uint64_t position = 0;  // where the next byte lands in the stream
    LVector<Entry> stack;
};

extern template class LSDFWriter<LOutputStreamByteArray>;
extern template class LSDFWriter<LOutputStreamFile>;

// --- Reader ---

template <class Stream>
class LSDFReader;

struct LSDFChunkInfo {
    uint16_t id = 0;
    uint16_t type = 0;
    uint64_t payloadStart = 0;  // stream offset of the payload's first byte
    uint64_t length = 0;        // as stated in the header; may exceed the data

    // The offset just after the payload (saturated).
    uint64_t GetEnd() const { return length > UINT64_MAX - payloadStart ? UINT64_MAX : payloadStart + length; }
};

// A chunk read from a reader's stream. Reads start at the stream's position and never pass the
// end of the payload.
template <class Stream>
class LSDFReaderChunk : public LSDFChunkInfo {
public:
    // Less than 4 bytes (1 for a bool) left in the payload: what is left is consumed, false, and
    // value is untouched.
    [[nodiscard]] bool ReadBool(bool& value);
    [[nodiscard]] bool ReadInt(int32_t& value);
    [[nodiscard]] bool ReadFloat(float& value);
    // The whole payload; the text's length is the payload length - 1 and it ends in a NUL
    // whatever was stored. False, with text untouched, for an empty payload or one the data
    // cannot hold.
    [[nodiscard]] bool ReadString(LStringLongTemplate<char>& text);
    // At most capacity - 1 text bytes, always terminated (capacity at least 1). False when the
    // text does not fit (the buffer then holds its start) or the data runs out.
    [[nodiscard]] bool ReadString(char* buffer, uint64_t capacity);
    template <uint64_t N>
    [[nodiscard]] bool ReadString(char (&buffer)[N])
    {
        return ReadString(buffer, N);
    }
    // The whole payload; an empty payload is an empty array. False, with an empty array, when
    // the data runs out or memory is short.
    [[nodiscard]] bool ReadData(LSizedArray<unsigned char>& bytes);
    // Moves to the end of the payload, never past the end of the data.
    void Skip();

    // Payload bytes not yet read.
    uint64_t GetRemaining() const;

    LSDFReader<Stream>* reader = nullptr;  // not owned
};

template <class Stream>
class LSDFReader {
public:
    LSDFReader() = default;
    LSDFReader(const LSDFReader&) = delete;
    LSDFReader& operator=(const LSDFReader&) = delete;

    // Reads the stream header at the stream's position and the root chunk's header. False for a
    // short header, a foreign magic, a container version other than 1, another application id,
    // a first chunk that is not the root container, or a stream whose size cannot be told.
    [[nodiscard]] bool Open(Stream& stream, uint32_t expectedApplicationId);
    // Reads a chunk header; false, and the reader failed, when fewer than 12 bytes are left.
    [[nodiscard]] bool StartNextChunk(LSDFChunkInfo& info);
    // Checks the trailer after the root; true on a reader that had already failed or closed.
    bool Close();

    bool IsOk() const { return bOk; }
    // Marks the stream malformed: every iteration ends.
    void Fail() { bOk = false; }

    // Byte access for chunks and iterators: the stream's position is tracked here.
    uint64_t ReadBytes(void* destination, uint64_t n);
    // Moves forward to offset, never past the end of the data.
    void SkipTo(uint64_t offset);
    uint64_t GetPosition() const { return position; }
    uint64_t GetDataEnd() const { return dataEnd; }

    uint16_t nContainerVersion = 0;
    uint16_t nApplicationVersion = 0;
    LSDFChunkInfo root;
    int nDepth = 0;  // iterations open over containers

private:
    Stream* stream = nullptr;  // not owned
    bool bOk = false;
    uint64_t position = 0;
    uint64_t dataEnd = 0;
};

// The children of a container. Next moves past whatever of the current child was not read.
template <class Stream>
class LSDFReaderChunkIterator {
public:
    // The children of the root.
    explicit LSDFReaderChunkIterator(LSDFReader<Stream>& reader);
    // The children of parent; nothing when parent is not a container.
    LSDFReaderChunkIterator(LSDFReader<Stream>& reader, const LSDFChunkInfo& parent);
    ~LSDFReaderChunkIterator();
    LSDFReaderChunkIterator(const LSDFReaderChunkIterator&) = delete;
    LSDFReaderChunkIterator& operator=(const LSDFReaderChunkIterator&) = delete;

    // Whether there is a current child.
    bool Next();
    bool IsValid() const { return bValid; }

    LSDFReaderChunk<Stream> chunk;  // the current child
    int nIndex = -1;
    uint64_t nEnd = 0;  // end of the parent's payload

private:
    void Begin(const LSDFChunkInfo& parent);
    bool Advance();

    LSDFReader<Stream>& reader;
    bool bValid = false;
    bool bCounted = false;  // whether this iteration holds a level of the reader's depth
};

// --- Reader: the steps each chunk takes, inline for the loops that read them ---

// Little-endian fields.
inline uint16_t LSDFGet16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

inline uint32_t LSDFGet32(const unsigned char* p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

inline uint64_t LSDFGet64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

template <class Stream>
inline uint64_t LSDFReader<Stream>::ReadBytes(void* destination, uint64_t n)
{
    if (!stream || n == 0) return 0;
    const uint64_t got = stream->Read(destination, n);
    position += got;
    return got;
}

template <class Stream>
inline bool LSDFReader<Stream>::StartNextChunk(LSDFChunkInfo& info)
{
    unsigned char header[kLSDFChunkHeaderSize];
    if (!bOk || ReadBytes(header, sizeof header) != sizeof header) {
        bOk = false;
        return false;
    }
    info.id = LSDFGet16(header);
    info.type = LSDFGet16(header + 2);
    info.length = LSDFGet64(header + 4);
    info.payloadStart = position;
    return true;
}

template <class Stream>
inline uint64_t LSDFReaderChunk<Stream>::GetRemaining() const
{
    if (!reader) return 0;
    uint64_t end = GetEnd();
    const uint64_t at = reader->GetPosition();
    return end > at ? end - at : 0;
}

// Reads exactly n bytes of a payload that has at least n left, or consumes the rest and fails.
template <class Stream>
inline bool LSDFReadFixed(LSDFReaderChunk<Stream>& chunk, unsigned char* bytes, uint64_t n)
{
    if (!chunk.reader) return false;
    if (chunk.GetRemaining() < n) {
        chunk.Skip();
        return false;
    }
    return chunk.reader->ReadBytes(bytes, n) == n;
}

template <class Stream>
inline bool LSDFReaderChunk<Stream>::ReadBool(bool& value)
{
    unsigned char byte;
    if (!LSDFReadFixed(*this, &byte, 1)) return false;
    value = byte != 0;
    return true;
}

template <class Stream>
inline bool LSDFReaderChunk<Stream>::ReadInt(int32_t& value)
{
    unsigned char bytes[4];
    if (!LSDFReadFixed(*this, bytes, 4)) return false;
    value = int32_t(LSDFGet32(bytes));
    return true;
}

template <class Stream>
inline bool LSDFReaderChunk<Stream>::ReadFloat(float& value)
{
    unsigned char bytes[4];
    if (!LSDFReadFixed(*this, bytes, 4)) return false;
    const uint32_t bits = LSDFGet32(bytes);
    memcpy(&value, &bits, 4);
    return true;
}

template <class Stream>
inline void LSDFReaderChunk<Stream>::Skip()
{
    // A payload read to its end, the usual case, has nothing to skip.
    if (reader && reader->GetPosition() < GetEnd()) reader->SkipTo(GetEnd());
}

template <class Stream>
inline LSDFReaderChunkIterator<Stream>::LSDFReaderChunkIterator(LSDFReader<Stream>& reader_) : reader(reader_)
{
    Begin(reader_.root);
}

template <class Stream>
inline LSDFReaderChunkIterator<Stream>::LSDFReaderChunkIterator(LSDFReader<Stream>& reader_,
                                                                const LSDFChunkInfo& parent)
    : reader(reader_)
{
    Begin(parent);
}

template <class Stream>
inline LSDFReaderChunkIterator<Stream>::~LSDFReaderChunkIterator()
{
    if (bCounted) --reader.nDepth;
}

template <class Stream>
inline void LSDFReaderChunkIterator<Stream>::Begin(const LSDFChunkInfo& parent)
{
    chunk.reader = &reader;
    nEnd = parent.GetEnd();
    if (parent.type != kLSDFTypeContainer || !reader.IsOk()) return;
    if (reader.nDepth >= kLSDFMaximumDepth) {
        reader.Fail();
        return;
    }
    ++reader.nDepth;
    bCounted = true;
    bValid = Advance();
}

template <class Stream>
inline bool LSDFReaderChunkIterator<Stream>::Advance()
{
    if (!reader.IsOk() || reader.GetPosition() >= nEnd) return false;
    LSDFChunkInfo& info = chunk;
    if (!reader.StartNextChunk(info)) return false;
    // A child that claims to reach past its container breaks the structure.
    if (chunk.GetEnd() > nEnd) {
        reader.Fail();
        return false;
    }
    ++nIndex;
    return true;
}

template <class Stream>
inline bool LSDFReaderChunkIterator<Stream>::Next()
{
    if (!bValid) return false;
    // A reader that stopped short of the end of the current child continues after it.
    if (reader.GetPosition() > chunk.GetEnd()) reader.Fail();
    chunk.Skip();
    bValid = Advance();
    return bValid;
}

extern template class LSDFReader<LInputStreamBuffer>;
extern template class LSDFReader<LInputStreamFile>;

extern template class LSDFReaderChunk<LInputStreamBuffer>;
extern template class LSDFReaderChunk<LInputStreamFile>;
extern template class LSDFReaderChunkIterator<LInputStreamBuffer>;
extern template class LSDFReaderChunkIterator<LInputStreamFile>;

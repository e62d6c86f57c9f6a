// The "lsdf" chunked container: writer sinks, writer, reader, chunk reads and iteration.
#include "llib/gen/sdf.h"

#include <errno.h>
#include <unistd.h>

#include <new>
#include <type_traits>

#include "llib/gen/process.h"

namespace {

// Writes and reads a container of nested chunks in little-endian byte order: a 12-byte file
// header, one root container chunk with id 0, and a closing copy of the magic number. The writer
// puts a new chunk's header out with length zero, stacks the offset of its payload, and patches
// the length in when the chunk ends, so starts and ends must nest. Bytes pass through a sink,
// which for files gathers them in a block. The first failed write clears bOk, and later writes do
// nothing. The reader tracks its position against the end of the data, where skips stop whatever
// length a chunk claims.
void LSDFPut16(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void LSDFPut32(unsigned char* p, uint32_t v)
{
    // Shifting instead of copying memory gives the same bytes on any host: 0x11223344 is stored as
    // 44 33 22 11.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void LSDFPut64(unsigned char* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

// --- LSDFSinkByteArray ---

bool LSDFSinkByteArray::Begin(LOutputStreamByteArray& stream, uint64_t& position)
{
    position = stream.Tell64();
    return true;
}

bool LSDFSinkByteArray::Write(LOutputStreamByteArray& stream, const void* bytes, uint64_t n)
{
    if (n == 0) return true;
    LProcessInterfaceVoid job;
    return stream.Write(job, bytes, n) == LProcessResultSuccess;
}

bool LSDFSinkByteArray::Patch(LOutputStreamByteArray& stream, uint64_t at, const unsigned char* bytes8)
{
    // The size comparison comes first so that the subtraction cannot wrap. With a size of 24, a
    // patch at 16 has exactly its 8 bytes and passes, while one at 17 has 7 and is refused.
    if (at > stream.target.size || stream.target.size - at < 8 || !stream.target.data) return false;
    memcpy(stream.target.data + at, bytes8, 8);
    return true;
}

// --- LSDFSinkFile ---

LSDFSinkFile::~LSDFSinkFile() { delete[] block; }

bool LSDFSinkFile::Begin(LOutputStreamFile& stream, uint64_t& position)
{
    if (stream.GetDescriptor() < 0 || stream.HasFailed()) return false;
    if (!block) block = new (std::nothrow) unsigned char[kBlockSize];
    if (!block) return false;
    used = 0;
    // blockStart is the stream offset of the block's first byte, and blockStart + used equals the
    // writer's position. Patch finds a header by this, so the two must move together.
    blockStart = position = stream.Tell64();
    return true;
}

bool LSDFSinkFile::Write(LOutputStreamFile& stream, const void* bytes, uint64_t n)
{
    if (n == 0) return true;
    // Emptying the block before it would overfill keeps the bytes in order. A write larger than
    // the block then goes straight to the stream and only blockStart advances; one of exactly
    // kBlockSize still fits the emptied block.
    if (used + n > kBlockSize) {
        if (!Finish(stream)) return false;
        if (n > kBlockSize) {
            LProcessInterfaceVoid job;
            if (stream.Write(job, bytes, n) != LProcessResultSuccess) return false;
            blockStart += n;
            return true;
        }
    }
    memcpy(block + used, bytes, size_t(n));
    used += n;
    return true;
}

bool LSDFSinkFile::Patch(LOutputStreamFile& stream, uint64_t at, const unsigned char* bytes8)
{
    // All 8 bytes must still be in the block. With blockStart 1000 and used 50, a patch at 1042
    // has just 8 bytes left and is made in memory; an offset below 1000 has already been handed to
    // the stream.
    if (at >= blockStart && at - blockStart <= used && used - (at - blockStart) >= 8) {
        memcpy(block + (at - blockStart), bytes8, 8);
        return true;
    }
    // The header has left the block: everything up to here goes to the file first, so the
    // positioned write lands on bytes that are there.
    if (!Finish(stream) || !stream.Flush()) return false;
    // off_t is signed, so an offset too large for it is refused before the cast. pwrite leaves the
    // file offset alone, so later stream writes carry on where they were.
    if (at > uint64_t(INT64_MAX) - 8) return false;
    ssize_t written;
    do
        written = pwrite(stream.GetDescriptor(), bytes8, 8, off_t(at));
    while (written < 0 && errno == EINTR);
    return written == 8;
}

// Passes the block to the stream without flushing the stream. Patch flushes as well, because
// pwrite goes around the stream's own buffer.
bool LSDFSinkFile::Finish(LOutputStreamFile& stream)
{
    if (used == 0) return true;
    LProcessInterfaceVoid job;
    const bool ok = stream.Write(job, block, used) == LProcessResultSuccess;
    blockStart += used;
    used = 0;
    return ok;
}

// --- LSDFWriter ---

template <class Stream>
bool LSDFWriter<Stream>::Open(Stream& stream_, uint32_t applicationId, uint16_t applicationVersion)
{
    static const LList<LSDFUnknownChunk> kNone;
    return Open(stream_, applicationId, applicationVersion, kNone);
}

// The stack keeps pointers into keptChunks, not copies, so the list and the data of its chunks
// must stay in place until Close has ended the root.
template <class Stream>
bool LSDFWriter<Stream>::Open(Stream& stream_, uint32_t applicationId, uint16_t applicationVersion,
    const LList<LSDFUnknownChunk>& keptChunks)
{
    stream = &stream_;
    stack.SetSize(0);
    nApplicationVersion = applicationVersion;
    bOk = sink.Begin(stream_, position);
    if (!bOk) return false;
    unsigned char header[12];
    LSDFPut32(header, kLSDFMagic);
    LSDFPut16(header + 4, kLSDFContainerVersion);
    LSDFPut32(header + 6, applicationId);
    LSDFPut16(header + 10, applicationVersion);
    Put(header, sizeof header);
    StartContainer(0, keptChunks, -1);
    return bOk;
}

template <class Stream>
void LSDFWriter<Stream>::Put(const void* bytes, uint64_t n)
{
    if (!bOk) return;
    if (!sink.Write(*stream, bytes, n)) {
        bOk = false;
        return;
    }
    position += n;
}

template <class Stream>
void LSDFWriter<Stream>::PutHeader(uint16_t id, uint16_t type)
{
    unsigned char header[kLSDFChunkHeaderSize];
    LSDFPut16(header, id);
    LSDFPut16(header + 2, type);
    // EndChunk writes the real length over these 8 bytes. They must stay last in the header, since
    // it finds them at payloadStart - 8.
    LSDFPut64(header + 4, 0);
    Put(header, sizeof header);
}

template <class Stream>
void LSDFWriter<Stream>::Push(uint16_t id, uint16_t type, const LSDFUnknownChunk* cursor)
{
    if (!bOk) return;
    const uint64_t n = stack.GetSize();
    if (!stack.SetSizeLarge(n + 1)) {
        bOk = false;
        return;
    }
    stack[n] = Entry{id, type, position, cursor};
}

// A kept chunk is written whole, with its own length, outside the ordering rules.
template <class Stream>
void LSDFWriter<Stream>::PutKept(const LSDFUnknownChunk& chunk)
{
    // A kept chunk without payload is left out rather than written as an empty chunk.
    if (chunk.length == 0) return;
    if (!chunk.data) {
        bOk = false;
        return;
    }
    unsigned char header[kLSDFChunkHeaderSize];
    LSDFPut16(header, chunk.id);
    LSDFPut16(header + 2, chunk.type);
    LSDFPut64(header + 4, chunk.length);
    Put(header, sizeof header);
    Put(chunk.data, chunk.length);
}

template <class Stream>
void LSDFWriter<Stream>::StartChunk(uint16_t id, uint16_t type, int order)
{
    if (!bOk) return;
    // Kept chunks with a lower order go out before this one. Only the list's head is compared, so
    // the list must be in ascending order: with 2 and 5 waiting, a chunk of order 3 brings out the
    // first and leaves the second. An order of -1 brings out none.
    if (order != -1 && stack.GetSize() > 0) {
        Entry& parent = stack[stack.GetSize() - 1];
        while (bOk && parent.cursor && parent.cursor->order < order) {
            const LSDFUnknownChunk* kept = parent.cursor;
            parent.cursor = kept->next;
            PutKept(*kept);
        }
    }
    // The header must go out before Push, which records the current position as the payload's
    // first byte.
    PutHeader(id, type);
    Push(id, type, nullptr);
}

template <class Stream>
void LSDFWriter<Stream>::StartContainer(uint16_t id, int order)
{
    StartChunk(id, kLSDFTypeContainer, order);
}

template <class Stream>
void LSDFWriter<Stream>::StartContainer(uint16_t id, const LList<LSDFUnknownChunk>& keptChunks, int order)
{
    StartChunk(id, kLSDFTypeContainer, order);
    if (!bOk) return;
    Entry& top = stack[stack.GetSize() - 1];
    // With kept orders 0, 1 and 4, the loop writes the first two at once and stops because 4 is
    // not 2. The third waits for a chunk of higher order or for EndContainer.
    top.cursor = keptChunks.head;
    // The kept chunks that led the container, 0, 1, 2, ... without a gap.
    for (int expected = 0; bOk && top.cursor && top.cursor->order == expected; ++expected) {
        const LSDFUnknownChunk* kept = top.cursor;
        top.cursor = kept->next;
        PutKept(*kept);
    }
}

// Closes the innermost open chunk; the id passed is not compared with the one on the stack.
template <class Stream>
void LSDFWriter<Stream>::EndChunk(uint16_t)
{
    if (!bOk) return;
    const uint64_t n = stack.GetSize();
    if (n == 0) {
        bOk = false;
        return;
    }
    const Entry entry = stack[n - 1];
    stack.SetSize(n - 1);
    unsigned char length[8];
    // The length covers nested chunks with their headers. A container whose payload starts at 24
    // and holds one bool ends at 24 + 12 + 1 = 37, so its length is 13.
    LSDFPut64(length, position - entry.payloadStart);
    if (!sink.Patch(*stream, entry.payloadStart - 8, length)) bOk = false;
}

template <class Stream>
void LSDFWriter<Stream>::EndContainer(uint16_t id)
{
    if (!bOk) return;
    // Kept chunks still waiting are written while the container is open, so they count in its
    // length. EndChunk alone would leave them out.
    if (stack.GetSize() > 0) {
        Entry& top = stack[stack.GetSize() - 1];
        while (bOk && top.cursor) {
            const LSDFUnknownChunk* kept = top.cursor;
            top.cursor = kept->next;
            PutKept(*kept);
        }
    }
    EndChunk(id);
}

template <class Stream>
void LSDFWriter<Stream>::WriteBool(uint16_t id, bool value, int order)
{
    const unsigned char byte = value ? 1 : 0;
    StartChunk(id, kLSDFTypeBool, order);
    Put(&byte, 1);
    EndChunk(id);
}

template <class Stream>
void LSDFWriter<Stream>::WriteInt(uint16_t id, int32_t value, int order)
{
    unsigned char bytes[4];
    LSDFPut32(bytes, uint32_t(value));
    StartChunk(id, kLSDFTypeInt, order);
    Put(bytes, 4);
    EndChunk(id);
}

template <class Stream>
void LSDFWriter<Stream>::WriteFloat(uint16_t id, float value, int order)
{
    uint32_t bits;
    // Copying the bits keeps the exact value, where a cast would convert the number: 1.0f is
    // stored as 0x3F800000.
    memcpy(&bits, &value, 4);
    unsigned char bytes[4];
    LSDFPut32(bytes, bits);
    StartChunk(id, kLSDFTypeFloat, order);
    Put(bytes, 4);
    EndChunk(id);
}

template <class Stream>
void LSDFWriter<Stream>::WriteString(uint16_t id, const char* text, int order)
{
    if (!text) text = "";
    StartChunk(id, kLSDFTypeString, order);
    // The NUL is part of the payload: "abc" takes 4 bytes and an empty or null text takes 1.
    Put(text, strlen(text) + 1);
    EndChunk(id);
}

template <class Stream>
void LSDFWriter<Stream>::WriteBlob(uint16_t id, const void* bytes, uint64_t length, int order)
{
    // Cleared before StartChunk, so a blob whose bytes are missing does not even get a header.
    if (length > 0 && !bytes) bOk = false;
    StartChunk(id, kLSDFTypeBlob, order);
    Put(bytes, length);
    EndChunk(id);
}

// Adds bytes to the innermost open chunk without a header of their own, so a payload can be
// written in several calls between StartChunk and EndChunk.
template <class Stream>
void LSDFWriter<Stream>::WriteData(const void* bytes, uint64_t length)
{
    if (length > 0 && !bytes) bOk = false;
    Put(bytes, length);
}

template <class Stream>
void LSDFWriter<Stream>::WriteUnknownChunk(const LSDFUnknownChunk& chunk)
{
    if (chunk.length == 0) return;
    if (!chunk.data) {
        bOk = false;
        return;
    }
    // Unlike PutKept, this goes through StartChunk, so the chunk's order can first bring out kept
    // chunks of the parent.
    StartChunk(chunk.id, chunk.type, chunk.order);
    Put(chunk.data, chunk.length);
    EndChunk(chunk.id);
}

template <class Stream>
bool LSDFWriter<Stream>::Close()
{
    if (!bOk) return true;
    // Chunks still open are dropped as they stand so the root still gets its length.
    if (stack.GetSize() > 1) stack.SetSize(1);
    // The root ends before the trailer is written, which leaves the trailer outside the root's
    // length, where the reader's Close expects it.
    EndContainer(0);
    stack.SetSize(0);
    unsigned char trailer[4];
    LSDFPut32(trailer, kLSDFMagic);
    Put(trailer, 4);
    // The file sink's destructor frees its block without writing it, so the last bytes reach the
    // stream only through this Finish.
    const bool ok = bOk && sink.Finish(*stream);
    bOk = false;
    return ok;
}

// The member bodies are defined in this source file, so other files can link the writer only for
// the stream types instantiated here.
template class LSDFWriter<LOutputStreamByteArray>;
template class LSDFWriter<LOutputStreamFile>;

// --- LSDFReader ---

template <class Stream>
bool LSDFReader<Stream>::Open(Stream& stream_, uint32_t expectedApplicationId)
{
    stream = &stream_;
    bOk = true;
    nDepth = 0;
    nContainerVersion = nApplicationVersion = 0;
    root = LSDFChunkInfo();
    position = stream_.Tell();
    uint64_t size = 0;
    if (!stream_.GetSize(size)) {
        bOk = false;
        return false;
    }
    // Offsets count from the start of the stream, not of the container. dataEnd is never set below
    // position, which keeps their difference from wrapping.
    dataEnd = size > position ? size : position;
    unsigned char header[12];
    if (ReadBytes(header, 12) != 12 || LSDFGet32(header) != kLSDFMagic
        || LSDFGet16(header + 4) != kLSDFContainerVersion || LSDFGet32(header + 6) != expectedApplicationId) {
        bOk = false;
        return false;
    }
    nContainerVersion = LSDFGet16(header + 4);
    nApplicationVersion = LSDFGet16(header + 10);
    if (!StartNextChunk(root) || root.id != 0 || root.type != kLSDFTypeContainer) {
        bOk = false;
        return false;
    }
    return true;
}

template <class Stream>
void LSDFReader<Stream>::SkipTo(uint64_t offset)
{
    if (!stream) return;
    // Movement is forward only. At position 100 with dataEnd 500, an offset of 900 stops at 500
    // and one of 80 does nothing.
    if (offset > dataEnd) offset = dataEnd;
    if (offset <= position) return;
    uint64_t n = offset - position;
    // Short distances are read through the stream's buffer rather than dropping it; a buffer in
    // memory is skipped in place.
    if (!std::is_same_v<Stream, LInputStreamBuffer> && n <= 4096) {
        unsigned char scratch[4096];
        const uint64_t got = stream->Read(scratch, n);
        position += got;
        if (got < n) dataEnd = position;  // the data ended early
        return;
    }
    if (stream->Skip(n))
        position = offset;
    else {
        // The stream could not go that far: take its word for where it is.
        position = stream->Tell();
        // Lowering dataEnd makes the later size checks in ReadString and ReadData measure against
        // data that exists.
        dataEnd = position;
    }
}

template <class Stream>
bool LSDFReader<Stream>::Close()
{
    if (!bOk) return true;
    // Children left unread are passed over, so the caller may close before reaching the end of the
    // root.
    SkipTo(root.GetEnd());
    unsigned char trailer[4];
    const bool ok = ReadBytes(trailer, 4) == 4 && LSDFGet32(trailer) == kLSDFMagic;
    bOk = false;
    return ok;
}

template class LSDFReader<LInputStreamBuffer>;
template class LSDFReader<LInputStreamFile>;

// --- LSDFReaderChunk ---

template <class Stream>
bool LSDFReaderChunk<Stream>::ReadString(LStringLongTemplate<char>& text)
{
    if (!reader) return false;
    const uint64_t n = GetRemaining();
    // An empty payload has not even the NUL; a payload the data cannot hold is not allocated.
    if (n == 0 || n > reader->GetDataEnd() - reader->GetPosition() ) {
        Skip();
        return false;
    }
    LStringLongTemplate<char> fresh;
    try {
        fresh.GrowToSize(n);
    } catch (const std::bad_alloc&) {
        Skip();
        return false;
    }
    char* buffer = fresh.GetBufferWritable();
    // Reading into fresh leaves text unchanged on failure. The last byte is then forced to NUL, so
    // 4 payload bytes give a length of 3.
    if (reader->ReadBytes(buffer, n) != n) return false;
    buffer[n - 1] = 0;
    fresh.length = n - 1;
    text = static_cast<LStringLongTemplate<char>&&>(fresh);
    return true;
}

template <class Stream>
bool LSDFReaderChunk<Stream>::ReadString(char* buffer, uint64_t capacity)
{
    if (!reader || !buffer || capacity == 0) {
        Skip();
        return false;
    }
    const uint64_t n = GetRemaining();
    const uint64_t copied = n < capacity ? n : capacity;
    const uint64_t got = reader->ReadBytes(buffer, copied);
    bool fits = true;
    // Terminated in every case: at the stored NUL, after the bytes read, or cut at the end.
    if (memchr(buffer, 0, size_t(got)) == nullptr) {
        // With a capacity of 4, the payload "abc" and its NUL fits; "abcd" and its NUL is cut to
        // "abc" and reported as false. An empty payload gives an empty text and can succeed here,
        // unlike in the other overload.
        if (got < capacity)
            buffer[got] = 0;
        else {
            buffer[capacity - 1] = 0;
            fits = false;
        }
    }
    const uint64_t end = GetEnd();
    Skip();
    return fits && got == copied && reader->GetPosition() == end;
}

template <class Stream>
bool LSDFReaderChunk<Stream>::ReadData(LSizedArray<unsigned char>& bytes)
{
    bytes.SetArrayCapacity(0);
    // Emptied first and given its size only after a full read, so a failure never leaves partial
    // data. An empty chunk counts as success.
    bytes.size = 0;
    if (!reader) return false;
    const uint64_t n = GetRemaining();
    if (n == 0) return true;
    if (n > reader->GetDataEnd() - reader->GetPosition() || !bytes.SetArrayCapacityLarge(n)) {
        Skip();
        return false;
    }
    if (reader->ReadBytes(bytes.data, n) != n) {
        bytes.SetArrayCapacity(0);
        return false;
    }
    bytes.size = n;
    return true;
}

template class LSDFReaderChunk<LInputStreamBuffer>;
template class LSDFReaderChunk<LInputStreamFile>;

// --- LSDFReaderChunkIterator ---

template class LSDFReaderChunkIterator<LInputStreamBuffer>;
template class LSDFReaderChunkIterator<LInputStreamFile>;

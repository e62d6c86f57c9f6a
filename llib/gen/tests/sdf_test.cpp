// The chunked container: exact bytes written, reading back, hostile and truncated streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/sdf_fuzz.h"
#include "llib/gen/sdf.h"
#include "scratchfolder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A writer over a fresh byte array; the bytes once closed.
class ArrayWriter {
public:
    // Application 10 and version 5 match the bytes that StreamStart writes by hand.
    ArrayWriter() : stream(array) { EXPECT_TRUE(writer.Open(stream, 10, 5)); }
    Bytes Finish()
    {
        // Has to come before the copy, because the stream is complete only once the writer is
        // closed.
        EXPECT_TRUE(writer.Close());
        return Bytes(array.data, array.data + array.size);
    }

    // The three members depend on each other in this order: the stream is built on the array and
    // the writer is opened on the stream.
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    LSDFWriter<LOutputStreamByteArray> writer;
};

// Low byte first: 0x0102 becomes 02 01. The helpers build streams without the writer, so a mistake
// made by both writer and reader cannot hide.
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put64(Bytes& b, uint64_t v)
{
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Twelve bytes in all: two for the id, two for the type and eight for the length, which does not
// count the header itself.
void PutHeader(Bytes& b, uint16_t id, uint16_t type, uint64_t length)
{
    Put16(b, id);
    Put16(b, type);
    Put64(b, length);
}

// A stream header for application 10, version 5, and a root header of the given length.
Bytes StreamStart(uint64_t rootLength)
{
    // Four bytes of magic, two for container version 1, four for the application id and two for
    // its version. The tests that change single bytes rely on these offsets: 4, 6 and 10, with the
    // root header at 12.
    Bytes b = {'l', 's', 'd', 'f', 1, 0, 10, 0, 0, 0, 5, 0};
    PutHeader(b, 0, 0, rootLength);
    return b;
}

// The root's payload wrapped into a complete stream.
Bytes Wrap(const Bytes& payload)
{
    // The root length is the true payload size; tests that need a false one call StreamStart
    // directly.
    Bytes b = StreamStart(payload.size());
    b.insert(b.end(), payload.begin(), payload.end());
    b.insert(b.end(), {'l', 's', 'd', 'f'});
    return b;
}

// The ids of the root's children as "id,id,...", each child skipped.
std::string TopLevelIds(const Bytes& stream)
{
    LInputStreamBuffer input(stream.data(), stream.size());
    LSDFReader<LInputStreamBuffer> reader;
    // A text of its own, because "" already stands for a root without children.
    if (!reader.Open(input, 10)) return "not opened";
    std::string ids;
    // No payload is read, so Next has to get past each chunk by its stated length alone.
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        if (!ids.empty()) ids += ",";
        ids += std::to_string(it.chunk.id);
    }
    reader.Close();
    return ids;
}

// Writes a sample document: every value type, a nested container and a blob of blobSize bytes.
template <class Stream>
void WriteSample(LSDFWriter<Stream>& w, uint64_t blobSize)
{
    // WriteSample and ReadSample belong together: a changed id or value has to be changed in both
    // and in kSampleRead.
    w.WriteInt(1, -7);
    w.StartContainer(2);
    w.WriteBool(3, true);
    w.WriteFloat(4, 2.5f);
    w.WriteString(5, "h\xc3\xa9llo");
    Bytes blob(blobSize);
    // The pattern runs through all 256 byte values before it repeats, so shifted or missing bytes
    // are noticed; byte 37 holds 259 - 256 = 3.
    for (uint64_t i = 0; i < blobSize; ++i) blob[i] = uint8_t(i * 7);
    w.WriteBlob(6, blob.data(), blob.size());
    w.StartContainer(7);
    w.WriteString(8, "");
    w.EndContainer(7);
    w.EndContainer(2);
    w.WriteInt(9, 42);
}

// Reads the sample back and describes it.
template <class Stream>
std::string ReadSample(LSDFReader<Stream>& reader, uint64_t blobSize)
{
    // A value that cannot be read adds nothing, so a failed read shows up as a gap in the text.
    std::string out;
    for (LSDFReaderChunkIterator<Stream> it(reader); it.IsValid(); it.Next()) {
        int32_t i = 0;
        if (it.chunk.id == 1 && it.chunk.ReadInt(i)) out += "1:" + std::to_string(i) + ";";
        if (it.chunk.id == 9 && it.chunk.ReadInt(i)) out += "9:" + std::to_string(i) + ";";
        if (it.chunk.id != 2) continue;
        // Walks the children of the chunk the outer iterator stands on, so it has to finish before
        // the outer one moves.
        for (LSDFReaderChunkIterator<Stream> in(reader, it.chunk); in.IsValid(); in.Next()) {
            bool b = false;
            float f = 0;
            LStringLongTemplate<char> s;
            LSizedArray<unsigned char> data;
            switch (in.chunk.id) {
            case 3:
                if (in.chunk.ReadBool(b)) out += b ? "3:true;" : "3:false;";
                break;
            case 4:
                if (in.chunk.ReadFloat(f)) out += "4:" + std::to_string(f) + ";";
                break;
            case 5:
                if (in.chunk.ReadString(s)) out += std::string("5:") + s.GetBuffer() + ";";
                break;
            case 6: {
                // The size is checked first, since the comparison below indexes blobSize bytes.
                if (!in.chunk.ReadData(data) || data.size != blobSize) break;
                bool same = true;
                for (uint64_t k = 0; k < blobSize; ++k) same = same && data.data[k] == uint8_t(k * 7);
                out += same ? "6:blob;" : "6:wrong;";
                break;
            }
            case 7:
                for (LSDFReaderChunkIterator<Stream> deep(reader, in.chunk); deep.IsValid(); deep.Next()) {
                    // Starts as "x" to show that reading an empty string really overwrites the
                    // target.
                    char text[8] = "x";
                    if (deep.chunk.ReadString(text)) out += std::string("8:'") + text + "';";
                }
                break;
            }
        }
    }
    return out;
}

// Container 7 has no entry of its own and shows only through its child 8. The float has six
// decimals because std::to_string prints it that way.
const char* const kSampleRead = "1:-7;3:true;4:2.500000;5:h\xc3\xa9llo;6:blob;8:'';9:42;";

}  // namespace

// --- Writing ---

TEST(SDFWriter, EmptyStreamIsTheTwentyEightHeaderRootAndTrailerBytes)
{
    ArrayWriter w;
    const Bytes expected = {0x6C, 0x73, 0x64, 0x66, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x05, 0x00,  // header
        0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,                                             // root
        0x6C, 0x73, 0x64, 0x66};                                                                    // trailer
    // 12 bytes of stream header, 12 of root header with length 0 and 4 of trailer make the 28.
    EXPECT_EQ(w.Finish(), expected);
}

TEST(SDFWriter, LengthsCountThePayloadOnly)
{
    ArrayWriter w;
    w.writer.WriteString(0x10, "");
    w.writer.WriteString(0x11, "abc");
    // The container's length is not known yet at this point; it has to be filled in once the child
    // has been written.
    w.writer.StartContainer(0x12);
    w.writer.WriteInt(0x13, 0x01020304);
    w.writer.EndContainer(0x12);
    w.writer.WriteBlob(0x14, nullptr, 0);
    Bytes payload;
    PutHeader(payload, 0x10, 6, 1);  // "" is its NUL alone
    payload.push_back(0);
    PutHeader(payload, 0x11, 6, 4);
    payload.insert(payload.end(), {'a', 'b', 'c', 0});
    PutHeader(payload, 0x12, 0, 16);  // one int chunk: header and 4 bytes
    PutHeader(payload, 0x13, 2, 4);
    // 0x01020304 is stored low byte first.
    payload.insert(payload.end(), {4, 3, 2, 1});
    PutHeader(payload, 0x14, 7, 0);  // an empty blob is still written
    // Wrap puts 69 into the root header: 13 + 16 + 12 + 16 + 12, headers of the children included.
    EXPECT_EQ(w.Finish(), Wrap(payload));
}

TEST(SDFWriter, KeptChunksReturnToTheirOldPlaces)
{
    LList<LSDFUnknownChunk> kept;
    const int orders[] = {5, 3, 1, 0};  // added at the head, so the list runs 0, 1, 3, 5
    for (int order : orders) {
        LSDFUnknownChunk* c = new LSDFUnknownChunk;
        // The id repeats the place, 100 for place 0 and so on, so the expected list can be read
        // directly.
        c->id = uint16_t(100 + order);
        c->type = 7;
        c->data = new unsigned char[1]{uint8_t(order)};
        c->length = 1;
        c->order = order;
        kept.AddHead(c);
    }
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream(array);
    LSDFWriter<LOutputStreamByteArray> w;
    ASSERT_TRUE(w.Open(stream, 10, 5, kept));  // 0 and 1 lead the root
    // The third argument is the chunk's place in the document, which tells the writer which kept
    // chunks have to go out first.
    w.WriteInt(2, 0, 2);                       // the new chunk at place 2
    w.WriteInt(4, 0, 4);                       // 3 goes in front of it
    w.Close();                                 // 5 closes the root
    // The new chunks 2 and 4 sit between the kept ones as if nothing had been unknown.
    EXPECT_EQ(TopLevelIds(Bytes(array.data, array.data + array.size)), "100,101,2,103,4,105");
}

class SDFFile : public ScratchFolderTest {};

TEST_F(SDFFile, FailedWriteStopsEveryLaterByte)
{
    const std::string path = Write("readonly", "");
    // Writes to a read-only descriptor fail once the buffered bytes go out.
    LOutputStreamFile stream(open(path.c_str(), O_RDONLY));
    LSDFWriter<LOutputStreamFile> w;
    ASSERT_TRUE(w.Open(stream, 10, 5));
    // Larger than what the stream holds back, so the failure appears during WriteBlob and not only
    // at Close.
    Bytes big(300000, 1);
    w.WriteBlob(1, big.data(), big.size());
    EXPECT_FALSE(w.IsOk());
    // These calls come after the failure and must be harmless; the file size below shows that
    // nothing got through.
    w.WriteInt(2, 1);
    w.StartContainer(3);
    w.EndContainer(3);
    EXPECT_TRUE(w.Close());  // an already failed writer closes without writing
    EXPECT_FALSE(w.IsOk());
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    // A stream that was never opened makes Open itself fail, even on a writer used before.
    LOutputStreamFile closed;
    EXPECT_FALSE(w.Open(closed, 10, 5));
    EXPECT_FALSE(w.IsOk());
}

// Lengths patched after the bytes went to the file land where they belong: the file variant
// writes the same bytes as the array variant, past its own block size too.
TEST_F(SDFFile, WritesTheSameBytesAsTheArray)
{
    // One size that stays small and two that push the early headers out to the file before their
    // lengths are known.
    for (uint64_t blobSize : {uint64_t(10), uint64_t(70000), uint64_t(300000)}) {
        SCOPED_TRACE(blobSize);
        // The array result serves as the reference, since its lengths can be patched in memory.
        ArrayWriter a;
        WriteSample(a.writer, blobSize);
        const Bytes expected = a.Finish();

        const std::string path = Path("doc.vgd");
        LOutputStreamFile file;
        ASSERT_TRUE(file.OpenAtomic(path.c_str()));
        LSDFWriter<LOutputStreamFile> w;
        ASSERT_TRUE(w.Open(file, 10, 5));
        WriteSample(w, blobSize);
        EXPECT_TRUE(w.Close());
        // Follows the writer's Close, so that the patched lengths and the trailer are part of what
        // is committed.
        ASSERT_TRUE(file.Commit());
        const std::string written = Read("doc.vgd");
        // A plain comparison, because EXPECT_EQ would print up to 300000 bytes on failure.
        EXPECT_TRUE(written == std::string(expected.begin(), expected.end()));

        LInputStreamFile input;
        ASSERT_TRUE(input.Open(path.c_str(), 1000));
        LSDFReader<LInputStreamFile> reader;
        ASSERT_TRUE(reader.Open(input, 10));
        // The version comes from the stream header and is known as soon as Open returns.
        EXPECT_EQ(reader.nApplicationVersion, 5);
        EXPECT_EQ(ReadSample(reader, blobSize), kSampleRead);
        EXPECT_TRUE(reader.Close());
    }
}

// --- Reading ---

TEST(SDFReader, ReadsBackEveryType)
{
    ArrayWriter w;
    WriteSample(w.writer, 100);
    const Bytes b = w.Finish();
    LInputStreamBuffer input(b.data(), b.size());
    LSDFReader<LInputStreamBuffer> reader;
    ASSERT_TRUE(reader.Open(input, 10));
    // The same expected text as for files, so both stream kinds have to read alike.
    EXPECT_EQ(ReadSample(reader, 100), kSampleRead);
    EXPECT_TRUE(reader.Close());
}

TEST(SDFReader, OpenRefusesForeignStreams)
{
    struct Case {
        const char* what;
        size_t at;  // byte changed in a valid empty stream, or the length kept when cut
        uint8_t value;
        bool cut;
    };
    // The offsets follow the fixed layout: 4 is the container version, 6 the application id, 12
    // and 14 the id and type of the root. A cut at 20 leaves only 8 of the root header's 12 bytes.
    const Case cases[] = {
        {"bad magic", 0, 'L', false},
        {"container version 2", 4, 2, false},
        {"application id 11", 6, 11, false},
        {"root with type 7", 14, 7, false},
        {"first chunk id 1", 12, 1, false},
        {"header cut at 11 bytes", 11, 0, true},
        {"root header cut", 20, 0, true},
        {"nothing", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty payload gives the smallest valid stream, so each case is wrong in exactly one
        // way.
        Bytes b = Wrap({});
        if (c.cut)
            b.resize(c.at);
        else
            b[c.at] = c.value;
        LInputStreamBuffer input(b.data(), b.size());
        LSDFReader<LInputStreamBuffer> reader;
        EXPECT_FALSE(reader.Open(input, 10));
        EXPECT_FALSE(reader.IsOk());
        // A refused reader can still be given to an iterator, which is then simply at its end.
        LSDFReaderChunkIterator<LInputStreamBuffer> it(reader);
        EXPECT_FALSE(it.IsValid());
    }
    const Bytes later = [] {
        Bytes b = Wrap({});
        b[10] = 9;  // a later application version opens; the caller judges it
        return b;
    }();
    LInputStreamBuffer input(later.data(), later.size());
    LSDFReader<LInputStreamBuffer> reader;
    ASSERT_TRUE(reader.Open(input, 10));
    // The reader stores a later version without judging it, in contrast to the container version
    // above.
    EXPECT_EQ(reader.nApplicationVersion, 9);
}

TEST(SDFReader, ValueChunksHaveNoChildren)
{
    // The value types; 0, the container, is left out because it alone may have children.
    for (uint16_t type : {1, 2, 4, 6, 7}) {
        SCOPED_TRACE(type);
        Bytes payload;
        // Length 12 is exactly the header of chunk 2, so a reader that ignored the type would find
        // a valid child there.
        PutHeader(payload, 1, type, 12);  // its payload looks like a chunk header
        PutHeader(payload, 2, 2, 0);
        PutHeader(payload, 3, 2, 0);
        const Bytes b = Wrap(payload);
        LInputStreamBuffer input(b.data(), b.size());
        LSDFReader<LInputStreamBuffer> reader;
        ASSERT_TRUE(reader.Open(input, 10));
        LSDFReaderChunkIterator<LInputStreamBuffer> it(reader);
        ASSERT_TRUE(it.IsValid());
        LSDFReaderChunkIterator<LInputStreamBuffer> inner(reader, it.chunk);
        EXPECT_FALSE(inner.IsValid());
        // The refused inner iterator must leave the outer one usable: Next passes the 12 bytes and
        // reaches chunk 3.
        ASSERT_TRUE(it.Next());
        EXPECT_EQ(it.chunk.id, 3);
    }
}

TEST(SDFReader, UnknownAndHalfReadChunksArePassedInOneStep)
{
    Bytes payload;
    // The two children take 12 + 4 and 12 + 1 bytes, 29 together, and the loop has to pass them
    // without entering.
    PutHeader(payload, 50, 0, 12 + 4 + 12 + 1);  // an unknown container with two children
    PutHeader(payload, 51, 2, 4);
    Put32(payload, 1);
    PutHeader(payload, 52, 1, 1);
    payload.push_back(1);
    // ReadInt takes the first four bytes, giving 5. The other four must be skipped, or they would
    // be read as the start of the next header.
    PutHeader(payload, 60, 2, 8);  // an int read from an 8-byte payload
    Put32(payload, 5);
    Put32(payload, 0xFFFFFFFF);
    PutHeader(payload, 70, 2, 2);  // an int cut short
    payload.insert(payload.end(), {9, 9});
    PutHeader(payload, 80, 6, 3);
    payload.insert(payload.end(), {'o', 'k', 0});
    const Bytes b = Wrap(payload);
    LInputStreamBuffer input(b.data(), b.size());
    LSDFReader<LInputStreamBuffer> reader;
    ASSERT_TRUE(reader.Open(input, 10));
    std::string seen;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        int32_t value = -1;
        char text[16] = "";
        switch (it.chunk.id) {
        case 60:
            EXPECT_TRUE(it.chunk.ReadInt(value));
            seen += "60:" + std::to_string(value) + ";";
            break;
        case 70:
            // Two bytes are too few for an int: the read fails and value keeps its -1.
            EXPECT_FALSE(it.chunk.ReadInt(value));
            seen += "70:" + std::to_string(value) + ";";
            break;
        case 80:
            EXPECT_TRUE(it.chunk.ReadString(text));
            seen += std::string("80:") + text + ";";
            break;
        default:
            seen += std::to_string(it.chunk.id) + ";";  // not read at all
        }
    }
    // Chunks 51 and 52 are missing because they lie inside 50; 80 proves that the short and the
    // long int were both passed correctly.
    EXPECT_EQ(seen, "50;60:5;70:-1;80:ok;");
    EXPECT_TRUE(reader.Close());
}

TEST(SDFReader, TruncatedStreamDeliversTheChunksBeforeTheCut)
{
    ArrayWriter w;
    w.writer.WriteInt(1, 1);
    w.writer.WriteString(2, "two");
    w.writer.StartContainer(3);
    w.writer.WriteInt(4, 4);
    w.writer.WriteInt(5, 5);
    w.writer.EndContainer(3);
    w.writer.WriteInt(6, 6);
    Bytes b = w.Finish();
    // The offset 56, where the header of container 3 begins; "two" takes 4 bytes with its NUL.
    const size_t third = 12 + 12 + (12 + 4) + (12 + 4);  // stream and root headers, two chunks
    // The cuts at 62, 82 and 87 fall into the container's header, the value of its first child and
    // the header of its second.
    for (size_t cut : {third + 6, third + 12 + 12 + 2, third + 12 + 16 + 3}) {
        SCOPED_TRACE(cut);
        const Bytes part(b.begin(), b.begin() + long(cut));
        LInputStreamBuffer input(part.data(), part.size());
        LSDFReader<LInputStreamBuffer> reader;
        ASSERT_TRUE(reader.Open(input, 10));
        std::string seen;
        for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
            seen += std::to_string(it.chunk.id);
            if (it.chunk.id != 3) continue;
            for (LSDFReaderChunkIterator<LInputStreamBuffer> in(reader, it.chunk); in.IsValid(); in.Next()) {
                int32_t v = 0;
                if (in.chunk.ReadInt(v)) seen += "(" + std::to_string(v) + ")";
            }
        }
        // Only 1 and 2 are whole in every cut; whether 3 and its children appear depends on where
        // the cut falls.
        EXPECT_EQ(seen.substr(0, 2), "12");
        // Chunk 6 lies behind all three cuts.
        EXPECT_EQ(seen.find('6'), std::string::npos);
        EXPECT_TRUE(reader.Close());  // the cut does not fail what was read
    }
}

TEST(SDFReader, FixedBufferStringsAreAlwaysTerminated)
{
    struct Case {
        const char* what;
        Bytes payload;
        bool ok;
        const char* text;
    };
    // With room for 4 bytes at most three letters and the NUL fit. A stored NUL is not required,
    // but a text that loses letters has to return false.
    const Case cases[] = {
        {"fits", {'a', 'b', 0}, true, "ab"},
        {"fills the buffer with its NUL", {'a', 'b', 'c', 0}, true, "abc"},
        {"one byte too long is cut", {'a', 'b', 'c', 'd', 0}, false, "abc"},
        {"long text is cut", Bytes(5000, 'z'), false, "zzz"},
        {"no NUL stored", {'a', 'b'}, true, "ab"},
        {"empty payload", {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes payload;
        PutHeader(payload, 1, 6, c.payload.size());
        payload.insert(payload.end(), c.payload.begin(), c.payload.end());
        // A known chunk behind the string shows that the rest of a cut text is skipped, even when
        // 4997 bytes remain.
        PutHeader(payload, 2, 2, 4);
        Put32(payload, 77);
        const Bytes b = Wrap(payload);
        LInputStreamBuffer input(b.data(), b.size());
        LSDFReader<LInputStreamBuffer> reader;
        ASSERT_TRUE(reader.Open(input, 10));
        LSDFReaderChunkIterator<LInputStreamBuffer> it(reader);
        ASSERT_TRUE(it.IsValid());
        // One byte more than ReadString is told about; the "#" in it shows any write past the
        // limit.
        char buffer[5];
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(it.chunk.ReadString(buffer, 4), c.ok);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[4], '#');
        ASSERT_TRUE(it.Next());
        int32_t v = 0;
        EXPECT_TRUE(it.chunk.ReadInt(v));
        EXPECT_EQ(v, 77);
    }
}

// --- Hostile input ---

// An empty string payload, and stated lengths from beyond the data up to 2^64 - 1, in both
// stream kinds: reads fail without touching or allocating memory for them, the target keeps its
// value, and skipping stays inside the data.
template <class Stream>
void CheckHostileLengths(const std::function<Stream*(const Bytes&)>& open)
{
    // From 2^63 on a length turns negative when taken as signed, and adding UINT64_MAX to a
    // position wraps to one less than that position. Zero is the valid edge case.
    const uint64_t lengths[] = {0, 1000, uint64_t(1) << 62, uint64_t(1) << 63, (uint64_t(1) << 63) + 5, UINT64_MAX};
    for (uint64_t length : lengths) {
        for (uint16_t type : {6, 7, 0}) {
            SCOPED_TRACE(std::to_string(length) + " type " + std::to_string(type));
            Bytes payload;
            PutHeader(payload, 1, 2, 4);
            Put32(payload, 11);
            PutHeader(payload, 2, type, length);
            PutHeader(payload, 3, 2, 4);  // looks like a child, then a sibling
            Put32(payload, 33);
            // The root claims the largest length too, so it gives no useful limit: only the real
            // end of the data can stop a read.
            Bytes b = StreamStart(UINT64_MAX);
            b.insert(b.end(), payload.begin(), payload.end());
            Stream* input = open(b);
            ASSERT_NE(input, nullptr);
            LSDFReader<Stream> reader;
            ASSERT_TRUE(reader.Open(*input, 10));
            std::string seen;
            for (LSDFReaderChunkIterator<Stream> it(reader); it.IsValid(); it.Next()) {
                seen += std::to_string(it.chunk.id) + ";";
                // Checked before and after each attempt, because a skip that wraps around or
                // overshoots shows in the position first.
                ASSERT_LE(reader.GetPosition(), b.size());
                if (it.chunk.id != 2) continue;
                // The targets start with known values, so a failed read that changes its target is
                // noticed.
                LStringLongTemplate<char> text("kept");
                LSizedArray<unsigned char> data;
                char fixed[260] = "kept";
                int32_t i = 5;
                switch (type) {
                case 6:
                    // Fails for every length, zero included, whereas the fixed buffer below
                    // accepts an empty payload as "".
                    EXPECT_FALSE(it.chunk.ReadString(text));
                    EXPECT_STREQ(text.GetBuffer(), "kept");
                    EXPECT_EQ(it.chunk.ReadString(fixed), length == 0);
                    EXPECT_LT(strlen(fixed), sizeof fixed);
                    break;
                case 7:
                    // An empty blob reads successfully and still leaves the pointer null, so
                    // success does not mean there is data.
                    EXPECT_EQ(it.chunk.ReadData(data), length == 0);
                    EXPECT_EQ(data.size, 0u);
                    EXPECT_EQ(data.data, nullptr);
                    EXPECT_FALSE(it.chunk.ReadInt(i));
                    EXPECT_EQ(i, 5);
                    break;
                default:
                    // Stepping through the children must come to an end as well, whatever length
                    // the container states.
                    for (LSDFReaderChunkIterator<Stream> in(reader, it.chunk); in.IsValid(); in.Next())
                        seen += "child" + std::to_string(in.chunk.id) + ";";
                }
                ASSERT_LE(reader.GetPosition(), b.size());
            }
            reader.Close();
            // Only the first two chunks are sure to be seen; what follows depends on the stated
            // length. With 0, for example, chunk 3 comes next as a sibling.
            EXPECT_EQ(seen.substr(0, 4), "1;2;");
            delete input;
        }
    }
}

TEST(SDFReader, HostileLengthsInMemory)
{
    // Holds the bytes beyond the callback, since the stream is given only a pointer and a size.
    // When keep grows, the inner vectors are moved and their data stays where it is.
    std::vector<Bytes> keep;
    CheckHostileLengths<LInputStreamBuffer>([&](const Bytes& b) {
        keep.push_back(b);
        return new LInputStreamBuffer(keep.back().data(), keep.back().size());
    });
}

TEST_F(SDFFile, HostileLengthsInAFile)
{
    int n = 0;
    // The return type is spelled out because the lambda returns both nullptr and a typed pointer.
    CheckHostileLengths<LInputStreamFile>([&](const Bytes& b) -> LInputStreamFile* {
        // A new name for each combination, so no round sees the bytes of another.
        const std::string path = Write("hostile" + std::to_string(n++), std::string(b.begin(), b.end()));
        LInputStreamFile* input = new LInputStreamFile;
        if (!input->Open(path.c_str(), 1000)) {
            delete input;
            return nullptr;
        }
        return input;
    });
}

// Nesting far beyond any document is refused at a fixed depth, on the heap and the stack alike.
TEST(SDFReader, DeepNestingIsRefused)
{
    const int depth = 100000;
    ArrayWriter w;
    for (int i = 0; i < depth; ++i) w.writer.StartContainer(uint16_t(i % 3 == 0 ? 3 : 6));
    w.writer.WriteInt(1, 1);
    // The id 0 matches none of the opened containers; the depth check below shows that each call
    // still closes one level.
    for (int i = 0; i < depth; ++i) w.writer.EndContainer(0);
    // Depth 1 is the root, which stays open until Close.
    EXPECT_EQ(w.writer.GetDepth(), 1u);
    const Bytes b = w.Finish();
    // The empty stream, a 12-byte header per container and the int chunk of 12 + 4: 1200044 bytes.
    ASSERT_EQ(b.size(), 28u + uint64_t(depth) * 12 + 16);

    LInputStreamBuffer input(b.data(), b.size());
    LSDFReader<LInputStreamBuffer> reader;
    ASSERT_TRUE(reader.Open(input, 10));
    LSDFReaderChunkIterator<LInputStreamBuffer> it(reader);
    int reached = 0;
    // A std::function, so that the lambda can call itself. The recursion ends where the reader
    // refuses a level, as an invalid iterator runs no loop.
    std::function<void(LSDFReaderChunkIterator<LInputStreamBuffer>&)> walk = [&](auto& at) {
        for (; at.IsValid(); at.Next()) {
            LSDFReaderChunkIterator<LInputStreamBuffer> in(reader, at.chunk);
            if (in.IsValid()) ++reached;
            walk(in);
        }
    };
    walk(it);
    // The root uses up one level of the limit, so one container fewer than the maximum can be
    // entered.
    EXPECT_EQ(reached, kLSDFMaximumDepth - 1);
    // Unlike a cut stream, nesting that is too deep marks the whole reader as failed.
    EXPECT_FALSE(reader.IsOk());
    // All nested iterators are gone by now and have given their levels back, which leaves the
    // root's.
    EXPECT_EQ(reader.nDepth, 1);
    // The fuzz walk meets the same stream without running out of stack.
    EXPECT_GT(vgfuzz::WalkSDFBuffer(b.data(), b.size(), vgfuzz::kSDFNestedStreams), 0u);
}

TEST(SDFReader, ChildPastItsContainerEndsTheRead)
{
    Bytes payload;
    // Room for one header and 4 bytes, while the child below claims 40.
    PutHeader(payload, 1, 0, 12 + 4);
    PutHeader(payload, 2, 2, 40);  // claims more than its container holds
    Put32(payload, 2);
    PutHeader(payload, 3, 2, 4);
    Put32(payload, 3);
    // Without entering chunk 1 its own length is enough to reach 3, so the bad child goes
    // unnoticed.
    EXPECT_EQ(TopLevelIds(Wrap(payload)), "1,3");
    const Bytes b = Wrap(payload);
    LInputStreamBuffer in(b.data(), b.size());
    LSDFReader<LInputStreamBuffer> reader;
    ASSERT_TRUE(reader.Open(in, 10));
    LSDFReaderChunkIterator<LInputStreamBuffer> it(reader);
    ASSERT_TRUE(it.IsValid());
    LSDFReaderChunkIterator<LInputStreamBuffer> inner(reader, it.chunk);
    // Entering the container meets the child's false length: no child is delivered and the reader
    // fails.
    EXPECT_FALSE(inner.IsValid());
    EXPECT_FALSE(reader.IsOk());
}

// Inputs the fuzzer once found troublesome stay as regression cases.
TEST(SDFReader, FuzzRegressionInputs)
{
    const std::filesystem::path folder = std::filesystem::path(VG_TEST_DATA) / "sdf";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Subfolders are passed over, since only files hold inputs.
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The result is ignored: a case passes when the walk comes back at all, without a crash or
        // an endless loop.
        vgfuzz::WalkSDFBuffer(reinterpret_cast<const uint8_t*>(data.data()), data.size(), vgfuzz::kSDFNestedStreams);
        ++count;
    }
    // Guards against an empty folder, with which the test would pass without trying anything.
    EXPECT_GT(count, 0);
}

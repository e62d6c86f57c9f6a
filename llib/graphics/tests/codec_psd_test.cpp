/*
 * Tests a PSD reader and two PSD writers through the bytes and pixels they produce. Input for the
 * reader is described in a small spec, built into a big-endian file, decoded into an image buffer
 * and compared pixel by pixel. Pictures for the writers are painted here, saved, checked at known
 * offsets and loaded back; the row packer is also run by itself against packets worked out byte by
 * byte. The layered writer keeps state between calls: reserve the merged image, reserve the
 * layers, write the layers in that order, then write the merged image. The packer's step limit is
 * shared by the whole process, so the parameterised fixture sets it and puts it back.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec_testsupport.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_psd.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

namespace {

// Appends v big-endian, the byte order of PSD. The casts drop everything above the low 16 bits,
// which PutU32 relies on: for 0x00012345 it passes 0x0001 and then the whole value, giving 00 01
// 23 45.
void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v >> 16);
    PutU16(out, v);
}
// The inverse of PutU16: bytes 01 2C give 0x012C, which is 300. Nothing checks the range, so at +
// 1 must lie inside b, and at + 3 for GetU32.
uint32_t GetU16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at] << 8 | b[at + 1]); }
uint32_t GetU32(const std::vector<uint8_t>& b, size_t at) { return GetU16(b, at) << 16 | GetU16(b, at + 2); }

// A document of our own making: header fields, the three sections and the image data.
struct PsdSpec {
    // The defaults give a valid header for a single RGB pixel of 8 bits. A test fills in data and
    // changes just the fields it is about.
    std::string signature = "8BPS";
    uint16_t version = 1;
    uint8_t reservedByte = 0;
    uint16_t channels = 3;
    uint32_t rows = 1, columns = 1;
    uint16_t depth = 8, mode = 3;
    std::vector<uint8_t> colourData;  // with its length in front
    uint32_t resourcesLength = 0;     // that many zero bytes follow unless resourcesLengthOnly
    // Writes resourcesLength without the bytes it promises, so a file can claim a section far
    // longer than itself and BuildPsd need not allocate it.
    bool resourcesLengthOnly = false;
    // 0 stands for raw samples and 1 for PackBits; HeaderAndLayoutRules expects 2 and 3 to be
    // refused.
    uint16_t compression = 0;
    std::vector<uint8_t> data;  // after the compression word (and the row counts for PackBits)
    std::vector<uint16_t> rowCounts;  // PackBits row counts; zeros when empty
};

// Writes the sections in file order. With empty colour data and resources, a raw file's samples
// begin at offset 46: 26 bytes of header, two lengths of 4, the layer section of 4 + 6 and the
// compression word of 2.
std::vector<uint8_t> BuildPsd(const PsdSpec& s)
{
    std::vector<uint8_t> b(s.signature.begin(), s.signature.end());
    PutU16(b, s.version);
    // One value fills all six reserved bytes of the header.
    b.insert(b.end(), 6, s.reservedByte);
    PutU16(b, s.channels);
    PutU32(b, s.rows);
    PutU32(b, s.columns);
    PutU16(b, s.depth);
    PutU16(b, s.mode);
    PutU32(b, uint32_t(s.colourData.size()));
    b.insert(b.end(), s.colourData.begin(), s.colourData.end());
    PutU32(b, s.resourcesLength);
    if (!s.resourcesLengthOnly) b.insert(b.end(), s.resourcesLength, 0);
    PutU32(b, 6);  // a layer section of 6 bytes, skipped
    b.insert(b.end(), 6, 0xEE);
    PutU16(b, s.compression);
    // PackBits puts one count for each row of each channel, channel after channel, ahead of all
    // the packets. Counts missing from rowCounts are written as 0, so a test that gives none makes
    // a file whose counts do not match its packets.
    if (s.compression == 1)
        for (uint32_t i = 0; i < uint32_t(s.channels) * s.rows; ++i) PutU16(b, i < s.rowCounts.size() ? s.rowCounts[i] : 0);
    b.insert(b.end(), s.data.begin(), s.data.end());
    return b;
}

// The loader allocates target itself. The returned record carries the result and the bits per
// pixel, which the tests compare with channels × depth of the file.
CodecDecoded DecodePsd(const std::vector<uint8_t>& bytes, LImageBuffer& target)
{
    return CodecDecode<LProcessPSDLoad>(bytes, target);
}

// Pass result when the save may fail; without it the caller has just the returned bytes to go by.
std::vector<uint8_t> SavePsd(const LImageBuffer& source, LProcessResult* result = nullptr)
{
    return CodecSave<LProcessPSDSave>(source, result);
}

// Reads one pixel through a 1 × 1 window as 0xAARRGGBB, so buffers of different pixel formats can
// be compared by value.
uint32_t PixelAt(const LImageBuffer& buffer, int x, int y)
{
    LImageConstIterator it(buffer, x, y, 1, 1, LImageScanOrder0);
    return it.Read().value;
}

// This returns void because ASSERT_TRUE leaves the function it stands in with a plain return. A
// failed allocation therefore marks the test as failed, but the caller still goes on to its next
// line.
void MakeImage(LImageBuffer& image, pixelformat_t format, int width, int height)
{
    LImageFormat f(format, width, height, false);
    f.SetDefaultAlignment();
    image.AllocateNewBuffer(f);
    ASSERT_TRUE(image.IsValid());
}

// A picture with every channel varying, alpha too.
void Pattern(LImageBuffer& image, bool withAlpha = true)
{
    // The counter runs over the whole picture rather than starting again at each row, and every
    // channel wraps at 256. Red moves by 13 a pixel, so neighbours differ; green holds 40 for the
    // first six pixels, a run to pack, and then follows i * 3, so the seventh is 18.
    LImageIterator it(image, LImageScanOrder0);
    for (uint32_t i = 0; it.IsValid(); it.Next(), ++i)
        it.Write(LPixelColour(withAlpha ? uint8_t(255 - i * 7) : 255, uint8_t(i * 13), uint8_t(i < 6 ? 40 : i * 3),
                              uint8_t(200 - i)));
}

// Each step width of the PackBits writer's row scan (as far as the processor has it), so that
// the narrower road stays tried on a processor with the wider one.
class PSDCodecSteps : public ::testing::TestWithParam<int> {
protected:
    // The limit outlives a test. TearDown puts back 2, the larger of the two values tried, so that
    // a run with 1 does not slow or change the tests after it.
    void SetUp() override { LPSDLimitStep(GetParam()); }
    void TearDown() override { LPSDLimitStep(2); }
};

INSTANTIATE_TEST_SUITE_P(EachWidth, PSDCodecSteps, ::testing::Values(1, 2));

}  // namespace

// --- Reader ---

struct PsdCase {
    const char* what;
    PsdSpec spec;
    bool loads;
};

TEST(PSDCodec, HeaderAndLayoutRules)
{
    // Each case starts from one RGB pixel with its three samples and applies its own change, so a
    // refusal can be traced to that change alone.
    auto rgb = [](auto change) {
        PsdSpec s;
        s.data = {1, 2, 3};
        change(s);
        return s;
    };
    // Limits are tried on both sides, such as 24 and 25 channels or 30000 and 30001 columns. The
    // 24-channel file holds four samples, one each for red, green, blue and alpha, and still loads
    // because further channels are not read. The palette of 768 bytes loads with three bytes of
    // data where one index is needed, so bytes left over do not count against a file.
    const PsdCase cases[] = {
        {"a plain RGB pixel loads", rgb([](PsdSpec&) {}), true},
        {"another signature", rgb([](PsdSpec& s) { s.signature = "8BPB"; }), false},
        {"version 2", rgb([](PsdSpec& s) { s.version = 2; }), false},
        {"reserved bytes set", rgb([](PsdSpec& s) { s.reservedByte = 1; }), false},
        {"no channels", rgb([](PsdSpec& s) { s.channels = 0; }), false},
        {"25 channels", rgb([](PsdSpec& s) { s.channels = 25; }), false},
        {"24 channels load", rgb([](PsdSpec& s) { s.channels = 24; s.data = {1, 2, 3, 4}; }), true},
        {"no rows", rgb([](PsdSpec& s) { s.rows = 0; }), false},
        {"30001 columns", rgb([](PsdSpec& s) { s.columns = 30001; }), false},
        {"30000 columns load", rgb([](PsdSpec& s) { s.columns = 30000; s.data.assign(90000, 7); }), true},
        {"30001 rows", rgb([](PsdSpec& s) { s.rows = 30001; }), false},
        {"depth 1 passes the header, not the decoder", rgb([](PsdSpec& s) { s.depth = 1; }), false},
        {"depth 4", rgb([](PsdSpec& s) { s.depth = 4; }), false},
        {"RGB with 2 channels", rgb([](PsdSpec& s) { s.channels = 2; }), false},
        {"bitmap mode", rgb([](PsdSpec& s) { s.mode = 0; s.channels = 1; }), false},
        {"multichannel mode", rgb([](PsdSpec& s) { s.mode = 7; }), false},
        {"duotone mode", rgb([](PsdSpec& s) { s.mode = 8; s.channels = 1; }), false},
        {"Lab mode", rgb([](PsdSpec& s) { s.mode = 9; }), false},
        {"indexed with 2 channels", rgb([](PsdSpec& s) { s.mode = 2; s.channels = 2; s.colourData.assign(768, 0); }),
         false},
        {"palette of 767 bytes", rgb([](PsdSpec& s) { s.mode = 2; s.channels = 1; s.colourData.assign(767, 0); }),
         false},
        {"palette of 769 bytes", rgb([](PsdSpec& s) { s.mode = 2; s.channels = 1; s.colourData.assign(769, 0); }),
         false},
        {"palette of 768 bytes", rgb([](PsdSpec& s) { s.mode = 2; s.channels = 1; s.colourData.assign(768, 0); }),
         true},
        {"compression 2", rgb([](PsdSpec& s) { s.compression = 2; }), false},
        {"compression 3", rgb([](PsdSpec& s) { s.compression = 3; }), false},
        {"a section longer than the file", rgb([](PsdSpec& s) {
             // The section starts at offset 34, and 34 + 0xFFFFFFF0 wraps to 18 in 32 bits, which
             // is back inside the header. The length has to be compared with what is left of the
             // file without such a sum.
             s.resourcesLength = 0xFFFFFFF0u;
             s.resourcesLengthOnly = true;
         }),
         false},
        {"pixels cut short", rgb([](PsdSpec& s) { s.data = {1, 2}; }), false},
    };
    for (const PsdCase& c : cases) {
        SCOPED_TRACE(c.what);
        LImageBuffer target;
        // Any result other than success counts as a refusal, so the table does not tell failures
        // apart.
        EXPECT_EQ(DecodePsd(BuildPsd(c.spec), target).result == LProcessResultSuccess, c.loads);
    }
}

TEST(PSDCodec, RefusesTooManyPixelsBeforeAllocating)
{
    // 30000 × 30000 passes the side limits but not the pixel limit; nothing is allocated.
    PsdSpec s;
    // That makes 900 million pixels. Compression stays 0, so BuildPsd adds no row counts and the
    // file is 46 bytes long.
    s.rows = s.columns = 30000;
    LImageBuffer target;
    EXPECT_EQ(DecodePsd(BuildPsd(s), target).result, LProcessResultFailure);
    // The file has no samples either, so failure alone would not show which rule refused it. Data
    // cut short leaves an allocated target behind, as PackBitsRunsCrossRowsAndSkipNoOps reads from
    // one; an invalid target shows that the pixel limit came first.
    EXPECT_FALSE(target.IsValid());
}

struct ModeCase {
    const char* what;
    uint16_t mode, channels, depth;
    std::vector<uint8_t> data;  // planes of a 2 × 1 picture
    pixelformat_t format;
    uint32_t first, second;  // 0xAARRGGBB
    // Expected as channels × depth of the file, not of the buffer: RGB with two further channels
    // reports 5 × 8 = 40 although the target holds four channels.
    int32_t bitsPerPixel;
};

TEST(PSDCodec, DecodesEachColourMode)
{
    // Planes follow one another, so {1, 2, 3, 4, 5, 6} is red 1 2, green 3 4, blue 5 6, and the
    // first pixel is 1, 3, 5. CMYK samples are stored inverted, with 255 for no ink, so each
    // colour is scaled by black / 255: with black 128, 200 becomes 100 (0x64), 100 becomes 50
    // (0x32) and 50 becomes 25 (0x19). The first channel after the colours is alpha; the grey file
    // declares a third channel without having any data for it.
    const ModeCase cases[] = {
        {"grey, one channel", 1, 1, 8, {10, 250}, B8G8R8, 0xFF0A0A0A, 0xFFFAFAFA, 8},
        {"grey with alpha; further channels unread", 1, 3, 8, {10, 250, 128, 0}, B8G8R8A8, 0x800A0A0A, 0x00FAFAFA,
         24},
        {"RGB", 3, 3, 8, {1, 2, 3, 4, 5, 6}, B8G8R8, 0xFF010305, 0xFF020406, 24},
        {"RGB with alpha", 3, 5, 8, {1, 2, 3, 4, 5, 6, 7, 8}, B8G8R8A8, 0x07010305, 0x08020406, 40},
        {"RGB of 16 bits keeps the high bytes", 3, 3, 16, {0x12, 0xFF, 0x34, 0x00, 0x56, 0x01, 0x78, 0x02, 0x9A, 0x03,
                                                           0xBC, 0x04},
         B8G8R8, 0xFF12569A, 0xFF3478BC, 48},
        {"CMYK darkened by black", 4, 4, 8, {200, 200, 100, 100, 50, 50, 255, 0}, B8G8R8, 0xFFC86432, 0xFF000000, 32},
        {"CMYK with alpha", 4, 5, 8, {200, 200, 100, 100, 50, 50, 255, 128, 9, 10}, B8G8R8A8, 0x09C86432, 0x0A643219,
         40},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        PsdSpec s;
        s.mode = c.mode;
        s.channels = c.channels;
        s.depth = c.depth;
        s.columns = 2;
        s.data = c.data;
        LImageBuffer target;
        // ASSERT_EQ on the result comes before any pixel is read, since a refused document may
        // leave target without a buffer.
        const CodecDecoded d = DecodePsd(BuildPsd(s), target);
        ASSERT_EQ(d.result, LProcessResultSuccess);
        EXPECT_EQ(d.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(target.pixelFormat, c.format);
        EXPECT_EQ(PixelAt(target, 0, 0), c.first);
        EXPECT_EQ(PixelAt(target, 1, 0), c.second);
    }
}

TEST(PSDCodec, IndexedPixelsTakeThePalette)
{
    PsdSpec s;
    s.mode = 2;
    s.channels = 1;
    s.columns = 2;
    // The palette is three tables of 256 bytes, all reds, then all greens, then all blues, so
    // entry n is found at n, 256 + n and 512 + n. Offset 255 is the last red, next to the first
    // green; index 255 must give AA 00 00 and so checks the border between the tables.
    s.colourData.assign(768, 0);
    s.colourData[5] = 0x11;        // red of entry 5
    s.colourData[256 + 5] = 0x22;  // green
    s.colourData[512 + 5] = 0x33;  // blue
    s.colourData[255] = 0xAA;
    s.data = {5, 255};
    LImageBuffer target;
    const CodecDecoded d = DecodePsd(BuildPsd(s), target);
    ASSERT_EQ(d.result, LProcessResultSuccess);
    EXPECT_EQ(d.bitsPerPixel, 8);
    EXPECT_EQ(PixelAt(target, 0, 0), 0xFF112233u);
    EXPECT_EQ(PixelAt(target, 1, 0), 0xFFAA0000u);
}

TEST(PSDCodec, PackBitsRunsCrossRowsAndSkipNoOps)
{
    // 3 × 2 grey: 0x80 is no packet; -2 repeats 9 three times (the whole first row), then a
    // literal of three bytes for the second row.
    PsdSpec s;
    // rowCounts stays empty, so all counts in the file are 0 and the reader has to go by the
    // packets themselves.
    s.mode = 1;
    s.channels = 1;
    s.columns = 3;
    s.rows = 2;
    s.compression = 1;
    // A header byte n from 0 to 127 is followed by n + 1 literal bytes; a negative one repeats the
    // next byte 1 - n times. 0xFE is -2, hence three samples, and 0x02 announces three literals.
    // The 0x80 bytes stand between packets and must use up neither a sample nor a byte after them.
    s.data = {0x80, 0xFE, 9, 0x80, 0x02, 1, 2, 3};
    LImageBuffer target;
    ASSERT_EQ(DecodePsd(BuildPsd(s), target).result, LProcessResultSuccess);
    const uint32_t expected[6] = {0xFF090909, 0xFF090909, 0xFF090909, 0xFF010101, 0xFF020202, 0xFF030303};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelAt(target, i % 3, i / 3), expected[i]) << i;

    // The run gives 3 samples and the literal 2, which makes 5 of the 6 needed.
    s.data = {0xFE, 9, 0x01, 1, 2};  // one sample short
    EXPECT_EQ(DecodePsd(BuildPsd(s), target).result, LProcessResultFailure);
    EXPECT_EQ(PixelAt(target, 0, 1), 0xFF010101u);  // the rows read are kept
}

TEST(PSDCodec, StopsWhenAsked)
{
    PsdSpec s;
    s.data = {1, 2, 3};
    const std::vector<uint8_t> file = BuildPsd(s);
    LInputStreamBuffer stream(file.data(), file.size());
    LImageBuffer target;
    LProcessPSDLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.target = &target;
    RecordingJob job;
    // With 0 the job asks to stop at its first check, so even a one-pixel file returns Stopped.
    // The status is still expected, which means it has to be set before that check.
    job.stopAfterChecks = 0;
    EXPECT_EQ(Process(job, record), LProcessResultStopped);
    ASSERT_FALSE(job.statuses.empty());
    EXPECT_EQ(job.statuses[0], "Decoding PSD image");
}

// --- Channel compression ---

namespace {

// byteCount covers the row table as well as the packets. On failure bytes stays empty, so look at
// result first.
struct Compressed {
    LProcessResult result;
    int byteCount;
    std::vector<uint8_t> bytes;  // row table and packets
};

Compressed Compress(const std::vector<uint8_t>& plane, int width, int height)
{
    // The buffer is 16 bytes larger than the plane. The filler 0xCD is not zero, so a byte that
    // was counted but not written would show up as 0xCD in a comparison instead of passing for a
    // zero.
    std::vector<uint8_t> out(plane.size() + 16, 0xCD);
    Compressed c;
    // The count starts at -1, a value no successful call can leave, so a missing assignment cannot
    // pass for an empty result.
    c.byteCount = -1;
    LProcessInterfaceVoid quiet;
    // Called without a writer object, so packing a plane does not depend on what has been reserved
    // or written.
    c.result = LLayeredPSDSave<LOutputStreamByteArray>::CompressChannel(quiet, plane.data(), width, height, out.data(),
                                                                        c.byteCount);
    if (c.result == LProcessResultSuccess) c.bytes.assign(out.begin(), out.begin() + c.byteCount);
    return c;
}

}  // namespace

TEST(PSDCodec, PackBitsPacketRules)
{
    // Two equal bytes open a repeat; pairs inside a literal stay; three equal bytes end it.
    const std::vector<uint8_t> row = {7, 7, 1, 2, 2, 1, 5, 5, 9, 9, 9, 9, 9, 9, 9, 9};
    const Compressed c = Compress(row, 16, 1);
    ASSERT_EQ(c.result, LProcessResultSuccess);
    // The leading 0, 11 is the row's packet length. 0xFF is -1, so 7 comes twice; 5 opens a
    // literal of six bytes, in which the pairs 2 2 and 5 5 stay; 0xF9 is -7, so 9 comes eight
    // times. That is 2 + 7 + 2 = 11 bytes, and 13 with the count, below the 16 of the raw row.
    EXPECT_EQ(c.bytes, (std::vector<uint8_t>{0, 11, 0xFF, 7, 5, 1, 2, 2, 1, 5, 5, 0xF9, 9}));

    const Compressed ends = Compress({1, 3, 3, 3, 3, 3, 3, 3}, 8, 1);
    ASSERT_EQ(ends.result, LProcessResultSuccess);
    // A single byte before a run becomes a literal of its own, 0 and 1, and 0xFA is -6 for the
    // seven threes. The packets take 4 bytes.
    EXPECT_EQ(ends.bytes, (std::vector<uint8_t>{0, 4, 0, 1, 0xFA, 3}));
}

TEST(PSDCodec, PackBitsBudget)
{
    // A uniform row of 1000: seven repeats of 128 and one of 104, 16 bytes and its count.
    const Compressed flat = Compress(std::vector<uint8_t>(2000, 42), 1000, 2);
    ASSERT_EQ(flat.result, LProcessResultSuccess);
    EXPECT_EQ(flat.byteCount, 2 * (16 + 2));
    EXPECT_EQ(GetU16(flat.bytes, 0), 16u);
    EXPECT_EQ(flat.bytes[4], 0x81);
    EXPECT_EQ(flat.bytes[4 + 14], uint8_t(1 - 104));

    std::vector<uint8_t> noise(400);
    uint32_t seed = 12345;
    // The generator is seeded with a constant and relies on unsigned wrap-around, so every run
    // sees the same noise. Bits 16 to 23 are taken because the low bits of such a generator repeat
    // after short periods.
    for (uint8_t& v : noise) v = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    EXPECT_EQ(Compress(noise, 20, 20).result, LProcessResultFailure);
    // Four equal bytes pack into one repeat of 2 bytes plus the count of 2, which is 4 and no gain
    // over the raw 4. At five wide the same 4 bytes are a gain, so packing has to come out
    // strictly smaller.
    EXPECT_EQ(Compress(std::vector<uint8_t>(4, 0), 4, 1).result, LProcessResultFailure);  // too narrow
    const Compressed five = Compress(std::vector<uint8_t>(5, 0), 5, 1);
    ASSERT_EQ(five.result, LProcessResultSuccess);
    EXPECT_EQ(five.byteCount, 4);
}

// Long rows of few values, so that triples fall at every place of a literal: the packets are
// those the rules give byte by byte (a repeat of 2 to 128 equal bytes; a literal up to where three
// equal bytes begin, the row end, or 128 bytes). With repeats, rows 1, 2 and 5 are copies of the
// row above and row 4 of row 2, not of row 3.
TEST_P(PSDCodecSteps, PackBitsLiteralsEndAtEveryPlace)
{
    // The widths lie around 16, 32, 64 and 128 or well past them, so that rows leave remainders of
    // different sizes. The number of values sets how often triples occur: with 1 the whole row is
    // one run, with 200 they are rare.
    for (bool repeats : {false, true})
        for (int values : {1, 2, 3, 5, 200})
            for (int width : {19, 34, 50, 64, 65, 66, 67, 130, 611}) {
                SCOPED_TRACE(testing::Message() << values << " values, width " << width
                                                << (repeats ? ", rows repeated" : ""));
                const int height = 7;
                std::vector<uint8_t> plane(size_t(width) * height);
                uint32_t seed = uint32_t(values);
                for (uint8_t& v : plane) v = uint8_t(((seed = seed * 1103515245u + 12345u) >> 16) % uint32_t(values));
                // The order of the copies matters, since each takes its source as it is by then.
                // Row 1 comes from 0, row 2 from 1, row 4 from 2 and row 5 from 4, so rows 0, 1,
                // 2, 4 and 5 end up alike while 3 and 6 keep their own content. A row can thus
                // equal an earlier one without equalling the one just above it.
                for (int row : {1, 2, 4, 5})
                    if (repeats)
                        std::copy_n(plane.begin() + size_t(row == 4 ? 2 : row - 1) * width, width,
                                    plane.begin() + size_t(row) * width);
                std::vector<uint8_t> expected;
                for (int row = 0; row < height; ++row) {
                    const uint8_t* p = plane.data() + size_t(row) * width;
                    // Packets are worked out for each row by itself, so a run that goes on into
                    // the next row is cut at the row end.
                    for (int x = 0; x < width;) {
                        int run = 1;
                        while (x + run < width && run < 128 && p[x + run] == p[x]) ++run;
                        // Two equal bytes are enough to open a repeat here, whereas inside a
                        // literal it takes three to end it. A run of 129 gives a repeat of 128,
                        // and its last byte starts the next packet.
                        if (run >= 2) {
                            expected.insert(expected.end(), {uint8_t(1 - run), p[x]});
                            x += run;
                            continue;
                        }
                        // The first byte is known to differ from the next one or to be the last of
                        // the row, so the literal holds at least one byte. The test on x + length
                        // + 2 keeps the look-ahead for a triple inside the row; a pair at the row
                        // end therefore stays in the literal.
                        int length = 1;
                        while (x + length < width && length < 128 &&
                               !(x + length + 2 < width && p[x + length] == p[x + length + 1] &&
                                 p[x + length] == p[x + length + 2]))
                            ++length;
                        expected.push_back(uint8_t(length - 1));
                        expected.insert(expected.end(), p + x, p + x + length);
                        x += length;
                    }
                }
                const Compressed c = Compress(plane, width, height);
                // Packets plus two bytes of count a row must be smaller than the plane. With one
                // value at width 19 that is 14 + 14 = 28 against 133 and packs; where the sum
                // reaches the plane size, refusal is the right answer.
                if (expected.size() + 2 * height >= plane.size()) {
                    EXPECT_EQ(c.result, LProcessResultFailure);
                    continue;
                }
                ASSERT_EQ(c.result, LProcessResultSuccess);
                // The table of 2 × height bytes is left out, so the packets of all rows are
                // compared as one sequence.
                const std::vector<uint8_t> packets(c.bytes.begin() + 2 * height, c.bytes.begin() + c.byteCount);
                EXPECT_EQ(packets, expected);
            }
}

// --- Writer ---

namespace {

// Offsets of a written single-layer document.
struct PsdLayout {
    // layerAndMask is the length of the whole layer and mask section, layerInfo the length of the
    // layer info inside it.
    uint32_t layerAndMask = 0, layerInfo = 0;
    int16_t layerCount = 0;
    // The first layer record follows 26 bytes of header, two empty sections of 4 each, two lengths
    // of 4 and the layer count of 2, which makes 44.
    size_t record = 44;
    uint32_t extra = 0;
    size_t imageData = 0;  // offset of the image data's compression word
};

// Valid for files with empty colour data and resources, as these offsets are fixed. The extra
// length is at 54 in the record because the record has four channels: 16 bytes of rectangle, 2 of
// channel count, 4 × 6 of channel entries, 8 of signature and blend mode, and 4 single bytes.
PsdLayout Layout(const std::vector<uint8_t>& file)
{
    PsdLayout l;
    l.layerAndMask = GetU32(file, 34);
    l.layerInfo = GetU32(file, 38);
    l.layerCount = int16_t(GetU16(file, 42));
    l.extra = GetU32(file, l.record + 54);
    l.imageData = 38 + l.layerAndMask;
    return l;
}

}  // namespace

TEST(PSDCodec, SingleImageSaveWritesLayerZero)
{
    LImageBuffer image;
    MakeImage(image, B8G8R8, 7, 3);
    Pattern(image, false);
    LProcessResult r;
    const std::vector<uint8_t> file = SavePsd(image, &r);
    ASSERT_EQ(r, LProcessResultSuccess);
    ASSERT_GT(file.size(), 200u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "8BPS");
    // Four channels are written although B8G8R8 has no alpha; the added plane is opaque.
    EXPECT_EQ(GetU16(file, 12), 4u);  // channels
    EXPECT_EQ(GetU32(file, 14), 3u);  // rows
    EXPECT_EQ(GetU32(file, 18), 7u);  // columns
    EXPECT_EQ(GetU16(file, 24), 3u);  // RGB
    const PsdLayout l = Layout(file);
    // The section also holds a length field of 4 bytes for the mask part, so the layer info is
    // shorter by its own field and nothing else.
    EXPECT_EQ(l.layerInfo, l.layerAndMask - 4);
    EXPECT_EQ(l.layerInfo % 2, 0u);
    EXPECT_EQ(l.layerCount, 1);
    EXPECT_EQ(GetU32(file, l.record + 8), 3u);   // bottom
    EXPECT_EQ(GetU32(file, l.record + 12), 7u);  // right
    EXPECT_EQ(std::string(file.begin() + long(l.record) + 42, file.begin() + long(l.record) + 50), "8BIMnorm");
    // The 66 are 8 bytes of empty mask and blending data, 8 for the length byte and the name, 16 +
    // 2 × 7 = 30 for the luni block and 20 for the lclr block. The length byte and seven letters
    // already fill a multiple of four, so no padding is added.
    EXPECT_EQ(l.extra, 66u);
    EXPECT_EQ(file[l.record + 66], 7);
    EXPECT_EQ(std::string(file.begin() + long(l.record) + 67, file.begin() + long(l.record) + 74), "Layer 0");
    const size_t luni = l.record + 74;
    EXPECT_EQ(std::string(file.begin() + long(luni), file.begin() + long(luni) + 8), "8BIMluni");
    EXPECT_EQ(GetU32(file, luni + 12), 7u);
    EXPECT_EQ(GetU16(file, luni + 16), uint32_t('L'));
    // Channel data after the 124-byte record: a plane pays to compress only below 21 bytes.
    const size_t first = l.record + 58 + 66;
    size_t channel = first;
    for (int k = 0; k < 4; ++k) {
        // The length in each channel entry counts the compression word too, hence the - 2. A plane
        // is 7 × 3 = 21 bytes; one that does not shrink is stored raw with compression 0 and
        // exactly 21 bytes. Adding the length leads to the next channel's word.
        const uint32_t length = GetU32(file, l.record + 20 + 6 * k);
        EXPECT_EQ(GetU16(file, channel), length - 2 < 21 ? 1u : 0u) << k;
        channel += length;
    }
    // The offset steps over three channels of 2 + 21 bytes, so it also requires those three to be
    // raw. The opaque plane packs into 3 × (2 + 2) = 12 bytes.
    EXPECT_EQ(GetU16(file, first + 2 + 21 + 2 + 21 + 2 + 21), 1u);  // the opaque alpha plane compresses
    // The layer info ends after the channel data and one pad byte when that is odd.
    EXPECT_EQ(42 + l.layerInfo - channel, (channel - 42) % 2);
    ASSERT_LT(l.imageData + 2, file.size());
    EXPECT_LE(GetU16(file, l.imageData), 1u);
}

TEST(PSDCodec, LayerInfoIsPaddedToEvenLength)
{
    // Widths and contents chosen so that the channel data adds up to an odd length.
    for (int width : {5, 6, 7, 9}) {
        SCOPED_TRACE(width);
        LImageBuffer image;
        MakeImage(image, B8G8R8A8, width, 1);
        Pattern(image);
        LProcessResult r;
        const std::vector<uint8_t> file = SavePsd(image, &r);
        ASSERT_EQ(r, LProcessResultSuccess);
        const PsdLayout l = Layout(file);
        EXPECT_EQ(l.layerInfo % 2, 0u);
        EXPECT_EQ(l.layerInfo + 4, l.layerAndMask);
        const uint32_t compression = GetU16(file, l.imageData);
        EXPECT_LE(compression, 1u);
        // The merged image fills the rest of the file exactly.
        const size_t merged = file.size() - l.imageData - 2;
        if (compression == 0) {
            EXPECT_EQ(merged, size_t(4 * width));
        } else {
            uint32_t rows = 0;
            // Four planes of one row have four counts, 8 bytes in all, and their sum is the length
            // of the packets.
            for (int i = 0; i < 4; ++i) rows += GetU16(file, l.imageData + 2 + 2 * i);
            EXPECT_EQ(merged, 8 + rows);
        }
        LImageBuffer back;
        ASSERT_EQ(DecodePsd(file, back).result, LProcessResultSuccess);
        // The reader skips the layer section, so this compares the merged image with the source.
        for (int x = 0; x < width; ++x) EXPECT_EQ(PixelAt(back, x, 0), PixelAt(image, x, 0)) << x;
    }
}

TEST(PSDCodec, SaveThenLoadKeepsEveryFormat)
{
    for (pixelformat_t format : {B8G8R8A8, B8G8R8, R8G8B8A8, R8G8B8, B5G6R5, B5G5R5A1}) {
        SCOPED_TRACE(int(format));
        LImageBuffer image;
        MakeImage(image, format, 37, 9);
        // B5G6R5 and B5G5R5A1 lose their low bits here, when the pattern is stored in the source.
        // The comparison below starts from the stored pixel, so the save and the load have to be
        // exact.
        Pattern(image);
        LProcessResult r;
        const std::vector<uint8_t> file = SavePsd(image, &r);
        ASSERT_EQ(r, LProcessResultSuccess);
        LImageBuffer back;
        const CodecDecoded d = DecodePsd(file, back);
        ASSERT_EQ(d.result, LProcessResultSuccess);
        // The writer makes four channels of 8 bits whatever the source format, so every file comes
        // back as 32 bits and B8G8R8A8.
        EXPECT_EQ(d.bitsPerPixel, 32);
        ASSERT_EQ(back.pixelFormat, B8G8R8A8);
        const bool alpha = LPixelFormatHasAlpha(format);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 37; ++x) {
                // For a format without alpha the file must hold an opaque plane, so the expected
                // alpha is forced to 0xFF.
                const uint32_t expected = PixelAt(image, x, y) | (alpha ? 0 : 0xFF000000u);
                ASSERT_EQ(PixelAt(back, x, y), expected) << x << "," << y;
            }
    }
}

TEST(PSDCodec, LargeUniformImageCompresses)
{
    LImageBuffer image;
    MakeImage(image, B8G8R8A8, 300, 200);
    ASSERT_EQ(image.Clear(LPixelColour(0x80102030u)), LProcessResultSuccess);
    const std::vector<uint8_t> file = SavePsd(image);
    // The bound is one raw plane of 60000 bytes. A row of 300 packs into three repeats, 6 bytes
    // and a count of 2, so each plane takes 1600 bytes and the four planes, stored in the layer
    // and again in the merged image, about 12800.
    EXPECT_LT(file.size(), 300u * 200u);
    const PsdLayout l = Layout(file);
    EXPECT_EQ(GetU16(file, l.imageData), 1u);
    LImageBuffer back;
    ASSERT_EQ(DecodePsd(file, back).result, LProcessResultSuccess);
    // The last pixel is right only if the packets of all rows were consumed in step.
    EXPECT_EQ(PixelAt(back, 299, 199), 0x80102030u);
}

TEST(PSDCodec, RefusesWhatCannotBeWrittenOrRead)
{
    for (pixelformat_t format : {B5G5R5X1, I8}) {
        SCOPED_TRACE(int(format));
        LImageBuffer image;
        MakeImage(image, format, 8, 8);
        LProcessResult r;
        (void)SavePsd(image, &r);
        EXPECT_EQ(r, LProcessResultFailure);
    }
    // Our reader refuses more than 30000 columns, so the writer does not make such a file.
    LImageBuffer wide;
    MakeImage(wide, B8G8R8, 30001, 1);
    LProcessResult r;
    const std::vector<uint8_t> file = SavePsd(wide, &r);
    EXPECT_EQ(r, LProcessResultFailure);
    // An empty result shows that the width was refused before the header went out.
    EXPECT_TRUE(file.empty());
}

TEST(PSDCodec, WriterRefusesCallsOutOfOrder)
{
    LImageBuffer image, other;
    // The two pictures differ by one column, so the writer can tell them apart by size.
    MakeImage(image, B8G8R8A8, 6, 4);
    MakeImage(other, B8G8R8A8, 5, 4);
    Pattern(image);
    Pattern(other);
    LSizedArray<unsigned char> out;
    LOutputStreamByteArray stream(out);
    LLayeredPSDSave<LOutputStreamByteArray> writer(stream);
    LProcessInterfaceVoid quiet;

    // Calls that are refused must leave the writer's state as it was: each refusal here is
    // followed by the proper call on the same object, which has to succeed.
    EXPECT_EQ(writer.WriteLayer(quiet, image), LProcessResultFailure);  // nothing reserved
    ASSERT_EQ(writer.ReserveFinalRender(quiet, image), LProcessResultSuccess);
    EXPECT_EQ(writer.ReserveFinalRender(quiet, image), LProcessResultFailure);
    ASSERT_EQ(writer.ReserveLayer(quiet, image, "first"), LProcessResultSuccess);
    ASSERT_EQ(writer.ReserveLayer(quiet, other, nullptr), LProcessResultSuccess);
    // Two layers are reserved by now, and the merged image comes after their data in the file, so
    // it cannot be written yet.
    EXPECT_EQ(writer.WriteFinalRender(quiet, image), LProcessResultFailure);  // no layer written

    // A layer that is not the one reserved fails before any of its data is written.
    ASSERT_EQ(writer.WriteLayer(quiet, image), LProcessResultSuccess);
    const uint64_t written = stream.Tell64();
    EXPECT_EQ(writer.ReserveLayer(quiet, image, nullptr), LProcessResultFailure);  // header written
    // The next layer in line is the one 5 wide. The 6 wide picture does not match it, and the
    // unchanged stream position shows that no byte of it got out.
    EXPECT_EQ(writer.WriteLayer(quiet, image), LProcessResultFailure);
    EXPECT_EQ(stream.Tell64(), written);
    ASSERT_EQ(writer.WriteLayer(quiet, other), LProcessResultSuccess);
    EXPECT_EQ(writer.WriteLayer(quiet, other), LProcessResultFailure);  // all written
    // The merged image must have the size given to ReserveFinalRender, 6 × 4, and not that of the
    // last layer.
    EXPECT_EQ(writer.WriteFinalRender(quiet, other), LProcessResultFailure);  // another size
    ASSERT_EQ(writer.WriteFinalRender(quiet, image), LProcessResultSuccess);
    EXPECT_EQ(writer.WriteFinalRender(quiet, image), LProcessResultFailure);

    const std::vector<uint8_t> file(out.data, out.data + out.size);
    // Offset 42 is the layer count. Records follow in the order of the ReserveLayer calls, so the
    // first one, at 44, has the name of five letters, with its length byte at 66 in the record.
    EXPECT_EQ(GetU16(file, 42), 2u);
    EXPECT_EQ(file[44 + 66], 5);  // "first"
    LImageBuffer back;
    ASSERT_EQ(DecodePsd(file, back).result, LProcessResultSuccess);
    // Column 5 does not exist in the second layer, which is 5 wide, so this pixel can come from
    // the merged image and not from that layer.
    EXPECT_EQ(PixelAt(back, 5, 3), PixelAt(image, 5, 3));
}

TEST(PSDCodec, LongLayerNamesKeepTheirLengthsConsistent)
{
    struct NameCase {
        const char* what;
        std::string name;
        // storedBytes is how much of the UTF-8 name is kept, units how many UTF-16 units that
        // makes in the luni block.
        uint32_t storedBytes, units;
    };
    std::string accents;
    // 260 bytes are one more than the 259 that are kept. Cutting there would leave half of the
    // last character, so the expected cut is at 258, which is 129 characters of one unit each.
    for (int i = 0; i < 130; ++i) accents += "\xC3\xA9";  // 260 bytes of "é"
    const NameCase cases[] = {
        {"300 ASCII bytes keep 259", std::string(300, 'n'), 259, 259},
        {"a two-byte character is not split", accents, 258, 129},
        {"255 bytes", std::string(255, 'a'), 255, 255},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        LImageBuffer image;
        MakeImage(image, B8G8R8, 5, 2);
        Pattern(image, false);
        LSizedArray<unsigned char> out;
        {
            LOutputStreamByteArray stream(out);
            LLayeredPSDSave<LOutputStreamByteArray> writer(stream);
            LProcessInterfaceVoid quiet;
            ASSERT_EQ(writer.ReserveFinalRender(quiet, image), LProcessResultSuccess);
            ASSERT_EQ(writer.ReserveLayer(quiet, image, c.name.c_str()), LProcessResultSuccess);
            ASSERT_EQ(writer.WriteLayer(quiet, image), LProcessResultSuccess);
            ASSERT_EQ(writer.WriteFinalRender(quiet, image), LProcessResultSuccess);
        }
        const std::vector<uint8_t> file(out.data, out.data + out.size);
        const PsdLayout l = Layout(file);
        // The length byte holds the stored size modulo 256, and the layout after it has to follow
        // that byte: 259 gives 3, 258 gives 2 and 255 stays 255.
        const uint32_t length = file[l.record + 66];
        EXPECT_EQ(length, c.storedBytes % 256);
        // Pads the length byte and the name together to a multiple of four. For length 2 this is
        // (3 - 2 + 4) % 4 = 1, so 1 + 2 + 1 = 4; for 3 and 255 it is 0.
        const uint32_t padding = (3 - length % 4 + 4) % 4;
        // The 45 are 8 bytes of empty mask and blending data, the length byte, 16 for the head of
        // the luni block and 20 for the lclr block. With 258 bytes kept this gives 45 + 2 + 1 +
        // 258 = 306.
        EXPECT_EQ(l.extra, 45 + length + padding + 2 * c.units);
        const size_t luni = l.record + 67 + length + padding;
        EXPECT_EQ(std::string(file.begin() + long(luni), file.begin() + long(luni) + 8), "8BIMluni");
        EXPECT_EQ(GetU32(file, luni + 12), c.units);
        // The lclr block has to start right behind the last UTF-16 unit. If the length byte, the
        // padding and the unit count disagreed, its signature would not be found here.
        EXPECT_EQ(std::string(file.begin() + long(luni) + 16 + 2 * c.units,
                              file.begin() + long(luni) + 24 + 2 * c.units),
                  "8BIMlclr");
        LImageBuffer back;
        EXPECT_EQ(DecodePsd(file, back).result, LProcessResultSuccess);
    }
}

TEST(PSDCodec, FrontEndsRoundTripInMemory)
{
    LImageBuffer image;
    MakeImage(image, B8G8R8A8, 12, 10);
    Pattern(image);
    LSizedArray<unsigned char> bytes;
    ASSERT_EQ(LImage::Save(image, bytes, LImage::EncodingPSD, LImageEncodeSettings()), LProcessResultSuccess);
    LImageBuffer back;
    // On success Load returns the bits per pixel of the document, here four channels of 8.
    EXPECT_EQ(LImage::Load(back, bytes.data, bytes.size, LImage::EncodingPSD), 32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(PixelAt(back, x, y), PixelAt(image, x, y));
}

TEST(PSDCodec, FileLoadReportsABadDocument)
{
    // The array must be writable, as mkstemps puts the generated name into it; the 4 tells it to
    // leave the suffix ".psd" alone.
    char path[] = "/tmp/vg-psd-XXXXXX.psd";
    const int fd = mkstemps(path, 4);
    ASSERT_GE(fd, 0);
    PsdSpec s;
    s.columns = 2;
    s.data = {1, 2, 3, 4, 5};  // one sample short
    const std::vector<uint8_t> bad = BuildPsd(s);
    ASSERT_EQ(write(fd, bad.data(), bad.size()), ssize_t(bad.size()));
    close(fd);
    LImageBuffer target;
    RecordingJob job;
    LProcessImageLoadFile record(path, 0, nullptr, target);
    EXPECT_EQ(Process(job, record), LProcessResultFailure);
    // Comparing the whole list requires one message, so an error reported both by the codec and by
    // the file loader would fail here.
    EXPECT_EQ(job.errors, std::vector<std::string>{"The image could not be loaded."});

    // The sixth sample completes blue. The planes are now 1 2, 3 4 and 5 6, and the second pixel
    // is 2, 4, 6.
    s.data.push_back(6);
    const std::vector<uint8_t> good = BuildPsd(s);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(good.data()),
                                                                  std::streamsize(good.size()));
    LProcessInterfaceVoid quiet;
    EXPECT_EQ(LImage::Load(quiet, target, path, 0), 24);
    EXPECT_EQ(PixelAt(target, 1, 0), 0xFF020406u);
    unlink(path);
}

TEST(PSDCodec, SaveStopsWhenAsked)
{
    LImageBuffer image;
    MakeImage(image, B8G8R8A8, 8, 8);
    Pattern(image);
    LSizedArray<unsigned char> out;
    LOutputStreamByteArray stream(out);
    LProcessPSDSave<LOutputStreamByteArray> record;
    record.source = &image;
    record.stream = &stream;
    RecordingJob job;
    // As with the reader, 0 makes the first check ask for a stop, and the save must pass that on
    // as Stopped, not as a failure.
    job.stopAfterChecks = 0;
    EXPECT_EQ(Process(job, record), LProcessResultStopped);
}

TEST_P(PSDCodecSteps, SingleImageSaveWritesWhatTheLayeredWriterWrites)
{
    // The one-pass save packs every row once; its bytes must be the three-call writer's.
    struct SaveCase {
        const char* what;
        pixelformat_t format;
        int width, height;
        // A plain function pointer is enough because the lambdas below capture nothing. It returns
        // the pixel as 0xAARRGGBB.
        uint32_t (*colour)(int x, int y);
    };
    // The cases choose, plane by plane, between raw and packed in the layer, and separately for
    // the merged image, where one decision covers all planes together. In the case of 128 and 129,
    // red is 1 for x below 128 and 2 up to 256: the second run is one longer than a repeat can
    // hold, so its last byte goes into the packet after it.
    const SaveCase cases[] = {
        {"odd width, every channel varying", B8G8R8A8, 13, 7,
         [](int x, int y) { return LPixelColour(uint8_t(255 - x * 7), uint8_t(x * 13 + y), uint8_t(y * 40), uint8_t(x ^ y)).value; }},
        {"four wide stays raw", B8G8R8, 4, 3, [](int x, int y) { return LPixelColour(255, uint8_t(x), uint8_t(y), 9).value; }},
        {"one row with runs of 128 and 129", B8G8R8A8, 300, 1,
         [](int x, int) { return LPixelColour(255, x < 128 ? 1 : x < 257 ? 2 : uint8_t(x), 5, uint8_t(x * 31)).value; }},
        {"uniform picture packs, merged too", B8G8R8, 130, 5, [](int, int) { return LPixelColour(255, 3, 3, 3).value; }},
        {"literals of 128 and more", B8G8R8A8, 261, 3,
         [](int x, int y) { return LPixelColour(uint8_t(x % 5 == 0 ? 7 : 9), uint8_t(x * 7 + y), uint8_t(x * 3), uint8_t(x / 3)).value; }},
        {"pairs and triples at row ends", B8G8R8, 9, 4,
         [](int x, int y) { return LPixelColour(255, uint8_t(x >= 6 ? 1 : x), uint8_t(x >= 7 ? y : x), uint8_t(y)).value; }},
        // Red and blue raw in the layer, all four packed in the merged image.
        {"noisy red and blue, flat green and alpha", B8G8R8A8, 300, 6,
         [](int x, int y) { return LPixelColour(200, uint8_t(x * 7 + y * 3), 9, uint8_t(x * 11 ^ y)).value; }},
        // Red packs by a little, too little for the merged image: red's raw rows are kept for it.
        {"one plane packs alone, merged raw", B8G8R8A8, 300, 4,
         [](int x, int y) { return LPixelColour(uint8_t(x * 5 + y), uint8_t(x < 20 ? 5 : x * 7 + y * 3), uint8_t(x * 3 + y), uint8_t(x * 11 ^ y)).value; }},
        // Green flat above and noisy below: the packed size is not sure until late.
        {"flat rows above noisy rows", B8G8R8, 200, 40,
         [](int x, int y) { return LPixelColour(255, uint8_t(x * 7 + y), uint8_t(y < 20 ? 4 : x * 13 + y), uint8_t(x * 3 ^ y)).value; }},
        {"every plane raw, merged raw too", B8G8R8A8, 70, 3,
         [](int x, int y) { return LPixelColour(uint8_t(x * 5 + y), uint8_t(x * 7 + y * 3), uint8_t(x * 3), uint8_t(x * 11 ^ y)).value; }},
        {"sixteen-bit pixels", B5G6R5, 150, 5,
         [](int x, int y) { return LPixelColour(255, uint8_t(x < 70 ? 8 : x * 8), uint8_t(y * 4), uint8_t(x * 16)).value; }},
        // Noisy green and alpha rows two by two alike, raw; red and blue packed, in bands of two
        // and three rows.
        {"rows like the row above, raw and packed", B8G8R8A8, 70, 40,
         [](int x, int y) {
             // In integers y * 7 / 3 equals 2y + y / 3, so band is the parity of y / 3: 0 for rows
             // 0 to 2, 1 for rows 3 to 5. Alpha and green follow band and have long runs; red and
             // blue follow pair, so rows 0 and 1 are alike, then 2 and 3.
             const int pair = y / 2, band = (y * 7 / 3) & 1;
             return LPixelColour(uint8_t(band ? 9 : x / 50), uint8_t(x * 7 + pair * 3), uint8_t(band ? x / 20 : 4),
                                 uint8_t(x * 11 ^ pair)).value;
         }},
        // Green packs for sure half-way, so blue's raw rows come from its packets; the merged
        // image stays raw, each plane from its packets, rows narrower than sixteen bytes.
        {"narrow, raw planes from their packets", B8G8R8A8, 7, 40,
         [](int x, int y) { return LPixelColour(uint8_t(y < 20 ? 3 : 5), uint8_t(x * 37 + y * 11), 6, uint8_t(x * 53 ^ y * 7)).value; }},
        {"raw planes from their packets", B8G8R8, 61, 30,
         [](int x, int y) { return LPixelColour(255, uint8_t(x * 37 + y * 11), uint8_t(y / 8), uint8_t(x * 53 ^ y * 7)).value; }},
        {"one pixel", B8G8R8A8, 1, 1, [](int, int) { return LPixelColour(7, 200, 3, 90).value; }},
        {"five wide, the narrowest that packs, rows repeated", B8G8R8, 5, 9,
         [](int x, int y) { return LPixelColour(255, uint8_t(y / 3), uint8_t(x * 40 + y / 2), 8).value; }},
        // Green rows unlike the row above in their last byte alone.
        {"rows like the row above, all packed", B8G8R8, 120, 30,
         [](int x, int y) { return LPixelColour(255, uint8_t(y < 4 ? 1 : x / 3), uint8_t(x < 119 ? 2 : y / 2), uint8_t(y / 3)).value; }},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        LImageBuffer image;
        MakeImage(image, c.format, c.width, c.height);
        LImageIterator it(image, LImageScanOrder0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x, it.Next()) it.Write(LPixelColour(c.colour(x, y)));

        LSizedArray<unsigned char> layered;
        {
            LOutputStreamByteArray stream(layered);
            LLayeredPSDSave<LOutputStreamByteArray> writer(stream);
            LProcessInterfaceVoid quiet;
            ASSERT_EQ(writer.ReserveFinalRender(quiet, image), LProcessResultSuccess);
            // A null name must come out as the name the one-pass save writes, "Layer 0", or the
            // two files would differ.
            ASSERT_EQ(writer.ReserveLayer(quiet, image, nullptr), LProcessResultSuccess);
            ASSERT_EQ(writer.WriteLayer(quiet, image), LProcessResultSuccess);
            ASSERT_EQ(writer.WriteFinalRender(quiet, image), LProcessResultSuccess);
        }
        LProcessResult result = LProcessResultFailure;
        const std::vector<uint8_t> single = SavePsd(image, &result);
        ASSERT_EQ(result, LProcessResultSuccess);
        EXPECT_EQ(single, std::vector<uint8_t>(layered.data, layered.data + layered.size));
        // Memory is written in place, other streams in order: the same bytes through each.
        LProcessResult toFile = LProcessResultFailure, toPipe = LProcessResultFailure;
        EXPECT_EQ(CodecSaveToFile<LProcessPSDSave>(image, &toFile), single);
        EXPECT_EQ(CodecSaveToPipe<LProcessPSDSave>(image, &toPipe), single);
        EXPECT_EQ(toFile, LProcessResultSuccess);
        EXPECT_EQ(toPipe, LProcessResultSuccess);
        LImageBuffer back;
        ASSERT_EQ(DecodePsd(single, back).result, LProcessResultSuccess);
        // For B8G8R8 the alpha is set to 0xFF on both sides, so the comparison is about the
        // colours there.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(PixelAt(back, x, y) | (c.format == B8G8R8 ? 0xFF000000u : 0), PixelAt(image, x, y) | (c.format == B8G8R8 ? 0xFF000000u : 0)) << x << "," << y;
    }
}

// Rows whose counts hold are decoded channel beside channel; any other file plane after plane.
// Both give the same pixels, and data cut short fails either way.
TEST(PSDCodec, RowCountsThatHoldGiveThePixelsThePacketsGive)
{
    PsdSpec s;
    s.channels = 3;
    s.columns = 3;
    s.rows = 2;
    s.compression = 1;
    // Red rows 1 2 3 and 4 5 6, green 7 7 7 twice, blue 9 8 7 and 6 5 4.
    const std::vector<uint8_t> packets = {2, 1, 2, 3, 2, 4, 5, 6, 0xFE, 7, 0xFE, 7, 2, 9, 8, 7, 2, 6, 5, 4};
    const uint32_t expected[6] = {0xFF010709, 0xFF020708, 0xFF030707, 0xFF040706, 0xFF050705, 0xFF060704};
    struct CountCase {
        const char* what;
        std::vector<uint8_t> data;
        std::vector<uint16_t> counts;
        bool loads;
    };
    std::vector<uint8_t> acrossPlanes = packets;  // green's two runs as one of six, into blue's place
    // Drops green's second run, at 10 and 11, and changes the header of the first from -2 to -5,
    // which repeats 7 six times. That fills both green rows, so the second has no packet of its
    // own and its count in the table is 0.
    acrossPlanes.erase(acrossPlanes.begin() + 10, acrossPlanes.begin() + 12);
    acrossPlanes[8] = uint8_t(1 - 6);
    // Counts are a help and not a condition: missing, shifted or too large ones must still load as
    // long as the packets give all samples. The shifted ones have the right sum of 20, so checking
    // the sum alone would not notice them. In the last case the count agrees with the bytes
    // present, but the packet announces three samples and has two.
    const CountCase cases[] = {
        {"counts that hold", packets, {4, 4, 2, 2, 4, 4}, true},
        {"no counts", packets, {}, true},
        {"counts one row off", packets, {4, 2, 4, 2, 4, 4}, true},
        {"a run across two planes", acrossPlanes, {4, 4, 2, 0, 4, 4}, true},
        {"counts past the end", packets, {4, 4, 2, 2, 400, 4}, true},
        {"a byte short", std::vector<uint8_t>(packets.begin(), packets.end() - 1), {4, 4, 2, 2, 4, 3}, false},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.what);
        s.data = c.data;
        s.rowCounts = c.counts;
        LImageBuffer target;
        const CodecDecoded d = DecodePsd(BuildPsd(s), target);
        ASSERT_EQ(d.result, c.loads ? LProcessResultSuccess : LProcessResultFailure);
        if (c.loads)
            for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelAt(target, i % 3, i / 3), expected[i]) << i;
    }
}

// Rows of packets far from the data's end are copied and filled sixteen bytes a step, the rest
// byte-exact: rows of whole literal packets of 128, shorter literals, a run inside a row and one
// that goes on into the next row, a no-op header, at widths around the packet and step sizes,
// with and without alpha; a document cut short still fails.
TEST(PSDCodec, RowsOfEveryPacketKindDecodeAlike)
{
    // Literals of at most chunk samples around a run over [runFrom, runTo).
    auto packets = [](const std::vector<uint8_t>& v, size_t chunk, size_t runFrom, size_t runTo) {
        std::vector<uint8_t> out;
        auto literal = [&](size_t from, size_t to) {
            for (size_t x = from; x < to; x += chunk) {
                const size_t k = std::min(chunk, to - x);
                out.push_back(uint8_t(k - 1));
                out.insert(out.end(), v.begin() + long(x), v.begin() + long(x + k));
            }
        };
        literal(0, std::min(runFrom, v.size()));
        if (runFrom < runTo && runTo <= v.size()) {
            // The run's length must stay between 2 and 128 for this header; the runs used here
            // have 2 or 5 samples.
            out.push_back(uint8_t(1 - int(runTo - runFrom)));
            out.push_back(v[runFrom]);
            literal(runTo, v.size());
        }
        return out;
    };
    const uint32_t rows = 4;
    for (const uint16_t channels : {uint16_t(3), uint16_t(4)})
        for (const uint32_t width : {1u, 15u, 16u, 17u, 127u, 128u, 129u, 256u, 300u}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, " << width << " wide");
            // One function gives both the samples packed and the pixels expected, so its runs must
            // match the ranges passed to packets below. Elsewhere neighbours differ by 7, which
            // leaves no other equal pairs in a row.
            auto sample = [&](int c, uint32_t x, uint32_t y) {
                if (y == 1 && c == 1 && x >= 3 && x < 8) return uint8_t(77);  // a run in one plane
                if (c == 0 && ((y == 2 && x + 2 >= width) || (y == 3 && x < 3))) return uint8_t(99);  // across rows
                return uint8_t(x * 7 + y * 31 + uint32_t(c) * 50);
            };
            PsdSpec s;
            s.channels = channels;
            s.columns = width;
            s.rows = rows;
            s.compression = 1;
            for (int c = 0; c < channels; ++c)
                for (uint32_t y = 0; y < rows; ++y) {
                    std::vector<uint8_t> v(width);
                    for (uint32_t x = 0; x < width; ++x) v[x] = sample(c, x, y);
                    // Rows 0 and 3 whole literal packets, row 1 with its run, row 2 literals of 64;
                    // the first plane's rows 2 and 3 as one, with the run across them.
                    std::vector<uint8_t> p;
                    // The no-op comes before the row's first packet and is included in its count,
                    // so the count still holds.
                    if (c == 2 && y == 1) p.push_back(0x80);
                    if (c == 0 && y == 2) {
                        // Row 3 is appended to row 2 and both are packed as one. From width 15 up
                        // the run covers the last two samples of row 2 and the first three of row
                        // 3, a header of 1 - 5 = -4. At width 1 it covers both rows, two samples.
                        for (uint32_t x = 0; x < width; ++x) v.push_back(sample(c, x, 3));
                        const std::vector<uint8_t> both = packets(v, 128, width >= 2 ? width - 2 : 0, width + std::min(width, 3u));
                        p.insert(p.end(), both.begin(), both.end());
                    } else if (!(c == 0 && y == 3)) {
                        const std::vector<uint8_t> row =
                            packets(v, y == 2 ? 64 : 128, y == 1 && c == 1 ? 3 : width, y == 1 && c == 1 ? 8 : 0);
                        p.insert(p.end(), row.begin(), row.end());
                    }
                    s.data.insert(s.data.end(), p.begin(), p.end());
                    // The first plane's row 2 is counted with the packets of both rows and its row
                    // 3 with 0, as p stays empty there. This plane's counts therefore do not hold
                    // row by row.
                    s.rowCounts.push_back(uint16_t(p.size()));
                }
            const std::vector<uint8_t> file = BuildPsd(s);
            LImageBuffer target;
            ASSERT_EQ(DecodePsd(file, target).result, LProcessResultSuccess);
            for (uint32_t y = 0; y < rows; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    ASSERT_EQ(PixelAt(target, int(x), int(y)),
                              LPixelColour(channels == 4 ? sample(3, x, y) : 255, sample(0, x, y), sample(1, x, y),
                                           sample(2, x, y))
                                  .value)
                        << x << "," << y;
            LImageBuffer cut;
            // The last byte of the file is the last sample of a literal in the last plane. Without
            // it that packet is one short, so the fast way of copying must not hide the missing
            // byte.
            EXPECT_EQ(DecodePsd(std::vector<uint8_t>(file.begin(), file.end() - 1), cut).result,
                      LProcessResultFailure);
        }
}

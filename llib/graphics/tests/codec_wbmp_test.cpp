/*
 * Runs the WBMP loader and saver on in-memory streams, with files short enough to be written out
 * byte by byte in the tests. Helpers build a picture from a list of colours, save it to bytes,
 * decode bytes into a picture and read single pixels back, so a test can check one direction alone
 * or chain a save into a load. Saving dithers with rand(), so the saving helper reseeds it before
 * each save and the bytes can be compared exactly.
 */
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "codec_testsupport.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_wbmp.h"
#include "llib/graphics/imageiterator.h"

namespace {

// value carries the record's own result field, which HeaderRules expects to be 2 after a
// successful load and 0 after a refusal.
struct WBMPDecoded {
    LProcessResult result = LProcessResultFailure;
    uint32_t value = 0;
};

WBMPDecoded DecodeWbmp(const std::vector<uint8_t>& bytes, LImageBuffer& target)
{
    LInputStreamBuffer stream(bytes.data(), bytes.size());
    LProcessWBMPLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.target = &target;
    LProcessInterfaceVoid quiet;
    WBMPDecoded decoded;
    decoded.result = Process(quiet, record);
    decoded.value = record.result;
    return decoded;
}

// Each call starts the random sequence afresh, so saving the same picture twice gives the same
// bytes; MidGreyDithersToAMix relies on this.
std::vector<uint8_t> SaveWbmp(const LImageBuffer& source, LProcessResult* result = nullptr)
{
    srand(1);  // the dithering's random source
    return CodecSave<LProcessWBMPSave>(source, result);
}

std::vector<uint8_t> WriteInteger(unsigned int value)
{
    LSizedArray<unsigned char> out;
    {
        // The inner block ends the stream's life before the array is copied, so the bytes are
        // taken once the stream has finished with it.
        LOutputStreamByteArray stream(out);
        LProcessWBMPSave<LOutputStreamByteArray> record;
        record.stream = &stream;
        LProcessInterfaceVoid quiet;
        EXPECT_EQ(record.WriteMultiByteInteger(quiet, value), 0);
    }
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

uint32_t PixelAt(const LImageBuffer& buffer, int x, int y)
{
    LImageConstIterator it(buffer, x, y, 1, 1, LImageScanOrder0);
    return it.Read().value;
}

// Colours are written in scan order and start over when the list runs out: one colour fills the
// picture, two alternate along it. The list must not be empty, because the index is taken modulo
// its size.
void MakeImage(LImageBuffer& image, pixelformat_t format, int width, int height, const std::vector<uint32_t>& pixels,
               bool bottomUp = false)
{
    LImageFormat f(format, width, height, bottomUp);
    f.SetDefaultAlignment();
    image.AllocateNewBuffer(f);
    LImageIterator it(image, LImageScanOrder0);
    for (size_t i = 0; it.IsValid(); it.Next(), ++i) it.Write(LPixelColour(pixels[i % pixels.size()]));
}

}  // namespace

// A number is cut into groups of seven bits, highest first, and a set top bit says that another
// byte follows: 200 is 1 × 128 + 72, hence 0x81 0x48. Four groups hold bits 0 to 27, so 1 << 28
// comes out as 0.
TEST(WBMPCodec, WritesMultiByteIntegers)
{
    EXPECT_EQ(WriteInteger(0), (std::vector<uint8_t>{0x00}));
    EXPECT_EQ(WriteInteger(127), (std::vector<uint8_t>{0x7F}));
    EXPECT_EQ(WriteInteger(200), (std::vector<uint8_t>{0x81, 0x48}));
    EXPECT_EQ(WriteInteger(1u << 28), (std::vector<uint8_t>{0x00}));  // top bits are lost

    const std::vector<uint8_t> bytes = {0x81, 0x48};
    LInputStreamBuffer stream(bytes.data(), bytes.size());
    LProcessWBMPLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    unsigned int value = 0;
    EXPECT_EQ(record.ReadMultiByteInteger(value), 0);
    EXPECT_EQ(value, 200u);
}

struct WBMPCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
};

TEST(WBMPCodec, HeaderRules)
{
    // Rows fill whole bytes: width 10 takes two, so two rows need four bytes and the cut file has
    // three. The oversized width is 1 × 16384 + 106 × 128 + 49 = 30001.
    const WBMPCase cases[] = {
        {"one white pixel", {0, 0, 1, 1, 0x80}, true},
        {"type 1 is refused", {1, 0, 1, 1, 0x80}, false},
        {"fixed header not 0", {0, 1, 1, 1, 0x80}, false},
        {"width 0 is refused", {0, 0, 0, 1}, false},
        {"height cut inside its integer", {0, 0, 1, 0x81}, false},
        {"file cut inside a row", {0, 0, 10, 2, 0xFF, 0xC0, 0xFF}, false},
        {"width above the size limit", {0, 0, 0x81, 0xEA, 0x31, 1, 0}, false},  // 30001
        {"two rows of width 10", {0, 0, 10, 2, 0xFF, 0xC0, 0x00, 0x00}, true},
    };
    for (const WBMPCase& c : cases) {
        SCOPED_TRACE(c.what);
        LImageBuffer target;
        const WBMPDecoded d = DecodeWbmp(c.bytes, target);
        EXPECT_EQ(d.result == LProcessResultSuccess, c.loads);
        EXPECT_EQ(d.value, c.loads ? 2u : 0u);
    }
}

// The highest bit is the leftmost pixel, so pixel 9 is bit 6 of the second byte, 0x40. B8G8R8
// stores no alpha and reads back as opaque.
TEST(WBMPCodec, ReadsSetBitsAsWhite)
{
    LImageBuffer target;
    ASSERT_EQ(DecodeWbmp({0, 0, 10, 1, 0x80, 0x40}, target).result, LProcessResultSuccess);
    EXPECT_EQ(target.pixelFormat, B8G8R8);
    EXPECT_EQ(PixelAt(target, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(target, 1, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(target, 9, 0), 0xFFFFFFFFu);
}

TEST(WBMPCodec, WritesBlackAndWhiteExactly)
{
    LImageBuffer image;
    // The two colours alternate from black, giving bits 01010101 and then 01. The width is even,
    // so the second row starts with black again and has the same bytes.
    MakeImage(image, B8G8R8, 10, 2, {0xFF000000u, 0xFFFFFFFFu});
    const std::vector<uint8_t> file = SaveWbmp(image);
    // Header, then two rows of two bytes; the six unused bits are 0.
    EXPECT_EQ(file, (std::vector<uint8_t>{0, 0, 10, 2, 0x55, 0x40, 0x55, 0x40}));

    LImageBuffer black;
    MakeImage(black, B8G8R8A8, 9, 1, {0xFF000000u});
    EXPECT_EQ(SaveWbmp(black), (std::vector<uint8_t>{0, 0, 9, 1, 0x00, 0x00}));
}

TEST(WBMPCodec, MidGreyDithersToAMix)
{
    LImageBuffer image;
    MakeImage(image, B8G8R8, 64, 4, {0xFF808080u});
    const std::vector<uint8_t> first = SaveWbmp(image);
    EXPECT_EQ(SaveWbmp(image), first);  // the seeded source repeats
    int white = 0;
    // The header is four bytes, as 64 and 4 each fit in one; the 32 bytes after it hold the 256
    // pixels. The bounds of 64 and 192 are wide because the exact count depends on the random
    // sequence.
    for (size_t i = 4; i < first.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) white += first[i] >> bit & 1;
    EXPECT_GT(white, 64 * 4 / 4);
    EXPECT_LT(white, 64 * 4 * 3 / 4);
}

// The source is stored bottom-up and its two rows differ, so a save that wrote rows in memory
// order would swap white and black here.
TEST(WBMPCodec, SaveThenLoadKeepsTheRightWayUp)
{
    LImageBuffer image;
    MakeImage(image, B8G8R8, 3, 2, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFF000000u},
              true);
    LImageBuffer back;
    ASSERT_EQ(DecodeWbmp(SaveWbmp(image), back).result, LProcessResultSuccess);
    EXPECT_EQ(PixelAt(back, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(back, 2, 1), 0xFF000000u);
}

TEST(WBMPCodec, RefusesIndexedSources)
{
    LImageFormat f(I8, 2, 2, false);
    f.SetDefaultAlignment();
    LImageBuffer image(f, true);
    LProcessResult result;
    SaveWbmp(image, &result);
    EXPECT_EQ(result, LProcessResultFailure);
}

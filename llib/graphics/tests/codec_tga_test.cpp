#include <vector>

#include <gtest/gtest.h>

#include "codec_testsupport.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_tga.h"
#include "llib/graphics/imageiterator.h"

namespace {

using TGADecoded = CodecDecoded;

TGADecoded DecodeTga(const std::vector<uint8_t>& bytes, LImageBuffer& target)
{
    return CodecDecode<LProcessTGALoad>(bytes, target);
}

std::vector<uint8_t> SaveTga(const LImageBuffer& source, LProcessResult* result = nullptr)
{
    return CodecSave<LProcessTGASave>(source, result);
}

// The 18-byte header.
struct TGAHeaderSpec {
    uint8_t idLength = 0, mapType = 0, imageType = 2;
    uint16_t mapFirst = 0, mapLength = 0;
    uint8_t mapEntrySize = 0;
    uint16_t width = 1, height = 1;
    uint8_t depth = 24, descriptor = 0x20;
};

std::vector<uint8_t> TgaHeader(const TGAHeaderSpec& s)
{
    std::vector<uint8_t> b = {s.idLength, s.mapType, s.imageType};
    AppendU16(b, s.mapFirst);
    AppendU16(b, s.mapLength);
    b.push_back(s.mapEntrySize);
    AppendU16(b, 0);  // x origin
    AppendU16(b, 0);  // y origin
    AppendU16(b, s.width);
    AppendU16(b, s.height);
    b.push_back(s.depth);
    b.push_back(s.descriptor);
    return b;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

uint32_t PixelAt(const LImageBuffer& buffer, int x, int y)
{
    LImageConstIterator it(buffer, x, y, 1, 1, LImageScanOrder0);
    return it.Read().value;
}

// Whether the file decodes to the picture's pixels, every one; the first that differs otherwise.
testing::AssertionResult DecodesTo(const std::vector<uint8_t>& file, const LImageBuffer& picture)
{
    LImageBuffer back;
    if (DecodeTga(file, back).result != LProcessResultSuccess) return testing::AssertionFailure() << "not decoded";
    if (back.widthPixels != picture.widthPixels || back.heightPixels != picture.heightPixels)
        return testing::AssertionFailure() << back.widthPixels << " x " << back.heightPixels;
    for (int y = 0; y < picture.heightPixels; ++y)
        for (int x = 0; x < picture.widthPixels; ++x)
            if (PixelAt(back, x, y) != PixelAt(picture, x, y))
                return testing::AssertionFailure() << std::hex << PixelAt(back, x, y) << " for " << PixelAt(picture, x, y)
                                                   << std::dec << " at " << x << "," << y;
    return testing::AssertionSuccess();
}

void MakeImage(LImageBuffer& image, pixelformat_t format, int width, int height, const std::vector<uint32_t>& pixels)
{
    LImageFormat f(format, width, height, false);
    f.SetDefaultAlignment();
    image.AllocateNewBuffer(f);
    LImageIterator it(image, LImageScanOrder0);
    for (size_t i = 0; it.IsValid(); it.Next(), ++i) it.Write(LPixelColour(pixels[i % pixels.size()]));
}

}  // namespace

struct TGACase {
    const char* what;
    TGAHeaderSpec header;
    std::vector<uint8_t> body;
    bool loads;
    pixelformat_t format;
    uint32_t firstPixel;
};

TEST(TGACodec, HeaderRules)
{
    auto spec = [](uint8_t type, uint8_t depth, uint8_t descriptor) {
        TGAHeaderSpec s;
        s.imageType = type;
        s.depth = depth;
        s.descriptor = descriptor;
        return s;
    };
    TGAHeaderSpec mapped = spec(1, 8, 0x20);
    mapped.mapType = 1;
    mapped.mapLength = 2;
    mapped.mapEntrySize = 24;
    TGAHeaderSpec mappedFirst = mapped;
    mappedFirst.mapFirst = 1;
    TGAHeaderSpec zeroWidth = spec(2, 24, 0x20);
    zeroWidth.width = 0;
    TGAHeaderSpec badMapType = spec(2, 24, 0x20);
    badMapType.mapType = 2;
    TGAHeaderSpec withId = spec(2, 24, 0x20);
    withId.idLength = 2;
    const TGACase cases[] = {
        {"24-bit true colour", spec(2, 24, 0x20), {1, 2, 3}, true, B8G8R8, 0xFF030201u},
        {"32-bit, alpha bits 0: no alpha", spec(2, 32, 0x20), {1, 2, 3, 4}, true, B8G8R8, 0xFF030201u},
        {"32-bit, alpha bits 8: alpha", spec(2, 32, 0x28), {1, 2, 3, 4}, true, B8G8R8A8, 0x04030201u},
        {"32-bit, alpha bits 1 fails", spec(2, 32, 0x21), {1, 2, 3, 4}, false, B8G8R8, 0},
        {"16-bit 0x7FFF is white", spec(2, 16, 0x20), {0xFF, 0x7F}, true, B8G8R8, 0xFFFFFFFFu},
        {"16-bit 0x03E0 is green", spec(2, 16, 0x20), {0xE0, 0x03}, true, B8G8R8, 0xFF00FF00u},
        {"15-bit 0x0421 is 8, 8, 8", spec(2, 15, 0x20), {0x21, 0x04}, true, B8G8R8, 0xFF080808u},
        {"grey 8", spec(3, 8, 0x20), {0x40}, true, B8G8R8, 0xFF404040u},
        {"grey 16 has alpha", spec(3, 16, 0x20), {0x40, 0x80}, true, B8G8R8A8, 0x80404040u},
        {"grey depth 24 fails", spec(3, 24, 0x20), {1, 2, 3}, false, B8G8R8, 0},
        {"image type above 15 fails", spec(18, 24, 0x20), {1, 2, 3}, false, B8G8R8, 0},
        {"image type 0 fails", spec(0, 24, 0x20), {1, 2, 3}, false, B8G8R8, 0},
        {"width 0 fails", zeroWidth, {1, 2, 3}, false, B8G8R8, 0},
        {"colour map type 2 fails", badMapType, {1, 2, 3}, false, B8G8R8, 0},
        {"image id is skipped", withId, {9, 9, 1, 2, 3}, true, B8G8R8, 0xFF030201u},
        {"truncated pixels fail", spec(2, 24, 0x20), {1, 2}, false, B8G8R8, 0},
        {"colour-mapped index 1", mapped, {1, 2, 3, 4, 5, 6, 1}, true, B8G8R8, 0xFF060504u},
        {"colour-mapped index at the length fails", mapped, {1, 2, 3, 4, 5, 6, 2}, false, B8G8R8, 0},
        {"first entry shifts the map", mappedFirst, {1, 2, 3, 4, 5, 6, 0}, true, B8G8R8, 0xFF060504u},
        {"index at length - first fails", mappedFirst, {1, 2, 3, 4, 5, 6, 1}, false, B8G8R8, 0},
        {"RLE run of two", spec(10, 24, 0x20), {0x81, 1, 2, 3}, true, B8G8R8, 0xFF030201u},
        {"RLE packet header missing", spec(10, 24, 0x20), {}, false, B8G8R8, 0},
    };
    for (const TGACase& c : cases) {
        SCOPED_TRACE(c.what);
        LImageBuffer target;
        const TGADecoded d = DecodeTga(Concat(TgaHeader(c.header), c.body), target);
        ASSERT_EQ(d.result == LProcessResultSuccess, c.loads);
        if (!c.loads) continue;
        EXPECT_EQ(d.bitsPerPixel, c.header.depth);
        EXPECT_EQ(target.pixelFormat, c.format);
        EXPECT_EQ(PixelAt(target, 0, 0), c.firstPixel);
    }
}

TEST(TGACodec, FollowsTheOrigin)
{
    TGAHeaderSpec s;
    s.width = 2;
    s.height = 2;
    s.imageType = 3;
    s.depth = 8;
    const std::vector<uint8_t> pixels = {1, 2, 3, 4};
    struct Origin { uint8_t descriptor; uint32_t topLeft, topRight, bottomLeft; };
    const Origin origins[] = {
        {0x20, 1, 2, 3},  // top left
        {0x00, 3, 4, 1},  // bottom left: first stored row is the bottom row
        {0x30, 2, 1, 4},  // top right: pixels run leftwards
    };
    for (const Origin& o : origins) {
        SCOPED_TRACE(int(o.descriptor));
        s.descriptor = o.descriptor;
        LImageBuffer target;
        ASSERT_EQ(DecodeTga(Concat(TgaHeader(s), pixels), target).result, LProcessResultSuccess);
        EXPECT_EQ(PixelAt(target, 0, 0) & 0xFF, o.topLeft);
        EXPECT_EQ(PixelAt(target, 1, 0) & 0xFF, o.topRight);
        EXPECT_EQ(PixelAt(target, 0, 1) & 0xFF, o.bottomLeft);
    }
}

// Uncompressed true-colour rows in each layout and reading order, two pixels of two rows.
TEST(TGACodec, TrueColourRowsInEveryLayout)
{
    struct Case {
        const char* what;
        uint8_t depth, descriptor;
        pixelformat_t format;
        uint32_t topLeft, topRight, bottomLeft;
    } cases[] = {
        {"24 bits, top down", 24, 0x20, B8G8R8, 0xFF030201u, 0xFF060504u, 0xFF090807u},
        {"24 bits, bottom up", 24, 0x00, B8G8R8, 0xFF090807u, 0xFF0C0B0Au, 0xFF030201u},
        {"24 bits, right to left", 24, 0x30, B8G8R8, 0xFF060504u, 0xFF030201u, 0xFF0C0B0Au},
        {"32 bits with alpha", 32, 0x28, B8G8R8A8, 0x04030201u, 0x08070605u, 0x0C0B0A09u},
        {"32 bits, fourth byte unused", 32, 0x20, B8G8R8, 0xFF030201u, 0xFF070605u, 0xFF0B0A09u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGAHeaderSpec s;
        s.width = 2;
        s.height = 2;
        s.depth = c.depth;
        s.descriptor = c.descriptor;
        std::vector<uint8_t> pixels;
        for (uint8_t i = 1; i <= 4 * c.depth / 8; ++i) pixels.push_back(i);
        LImageBuffer target;
        ASSERT_EQ(DecodeTga(Concat(TgaHeader(s), pixels), target).result, LProcessResultSuccess);
        EXPECT_EQ(target.pixelFormat, c.format);
        EXPECT_EQ(PixelAt(target, 0, 0), c.topLeft);
        EXPECT_EQ(PixelAt(target, 1, 0), c.topRight);
        EXPECT_EQ(PixelAt(target, 0, 1), c.bottomLeft);
        // One byte short of the last row fails.
        pixels.pop_back();
        EXPECT_EQ(DecodeTga(Concat(TgaHeader(s), pixels), target).result, LProcessResultFailure);
    }
}

TEST(TGACodec, RunContinuesIntoTheNextRow)
{
    TGAHeaderSpec s;
    s.width = 2;
    s.height = 2;
    s.imageType = 11;
    s.depth = 8;
    // A run of 3, then a raw packet of 1.
    LImageBuffer target;
    ASSERT_EQ(DecodeTga(Concat(TgaHeader(s), {0x82, 7, 0x00, 9}), target).result, LProcessResultSuccess);
    EXPECT_EQ(PixelAt(target, 0, 1), 0xFF070707u);
    EXPECT_EQ(PixelAt(target, 1, 1), 0xFF090909u);
}

// Run-length packets of true-colour pixels go on across row ends, as runs and as raw packets.
TEST(TGACodec, TrueColourPacketsCrossRows)
{
    struct Case {
        const char* what;
        uint8_t depth, descriptor;
        std::vector<uint8_t> body;
        uint32_t pixels[6];  // 3 × 2, top row first
    } cases[] = {
        {"24 bits: a raw packet of 2, a run of 3, a raw packet of 1", 24, 0x20,
         {0x01, 1, 2, 3, 4, 5, 6, 0x82, 7, 8, 9, 0x00, 10, 11, 12},
         {0xFF030201u, 0xFF060504u, 0xFF090807u, 0xFF090807u, 0xFF090807u, 0xFF0C0B0Au}},
        {"32 bits with alpha: a run of 4, a raw packet of 2, bottom up", 32, 0x08,
         {0x83, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12},
         {0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x04030201u, 0x04030201u, 0x04030201u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGAHeaderSpec s;
        s.width = 3;
        s.height = 2;
        s.imageType = 10;
        s.depth = c.depth;
        s.descriptor = c.descriptor;
        LImageBuffer target;
        ASSERT_EQ(DecodeTga(Concat(TgaHeader(s), c.body), target).result, LProcessResultSuccess);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelAt(target, i % 3, i / 3), c.pixels[i]) << "pixel " << i;
        // Cut inside the last packet.
        std::vector<uint8_t> cut = c.body;
        cut.pop_back();
        EXPECT_EQ(DecodeTga(Concat(TgaHeader(s), cut), target).result, LProcessResultFailure);
    }
}

TEST(TGACodec, OneColourIsColourMappedWithRuns)
{
    LImageBuffer image;
    MakeImage(image, B8G8R8, 10, 10, {0xFF102030u});
    const std::vector<uint8_t> file = SaveTga(image);
    ASSERT_GE(file.size(), 18u + 3u);
    EXPECT_EQ(file[1], 1);       // colour map present
    EXPECT_EQ(file[2], 1 + 8);   // colour-mapped, run-length encoded
    EXPECT_EQ(file[5], 1);       // one palette entry
    EXPECT_EQ(file[7], 24);
    EXPECT_EQ(file[16], 8);
    EXPECT_EQ(file[17], 0x20);
    ASSERT_EQ(file.size(), 18u + 3u + 10u * 2u);  // one run packet of 10 a row
    EXPECT_EQ(file[21], 0x89);
    EXPECT_EQ(file[22], 0);
}

TEST(TGACodec, ChoosesTheSmallestStorage)
{
    LImageBuffer grey;
    MakeImage(grey, B8G8R8, 4, 1, {0xFF101010u, 0xFF202020u, 0xFF303030u, 0xFF404040u});
    std::vector<uint8_t> file = SaveTga(grey);
    EXPECT_EQ(file[2] & 7, 3);
    EXPECT_EQ(file[16], 8);

    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 300; ++i) many.push_back(0xFF000000u | i * 0x010307u);
    LImageBuffer colour;
    MakeImage(colour, B8G8R8, 300, 1, many);
    file = SaveTga(colour);
    EXPECT_EQ(file[2] & 7, 2);
    EXPECT_EQ(file[16], 24);
}

TEST(TGACodec, SaveThenLoadKeepsPixels)
{
    std::vector<uint32_t> few = {0x80102030u, 0xFF405060u, 0x00FFFFFFu};
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 400; ++i) many.push_back(0xFF000000u | i * 0x030507u);
    struct RoundTrip { const char* what; pixelformat_t format; const std::vector<uint32_t>* pixels; };
    const RoundTrip trips[] = {
        {"mapped with alpha", B8G8R8A8, &few},
        {"true colour", B8G8R8, &many},
        {"true colour with alpha", R8G8B8A8, &many},
    };
    for (const RoundTrip& t : trips) {
        SCOPED_TRACE(t.what);
        LImageBuffer image;
        MakeImage(image, t.format, 23, 21, *t.pixels);
        LImageBuffer back;
        ASSERT_EQ(DecodeTga(SaveTga(image), back).result, LProcessResultSuccess);
        ASSERT_EQ(back.widthPixels, 23);
        ASSERT_EQ(back.heightPixels, 21);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 23; ++x) EXPECT_EQ(PixelAt(back, x, y), PixelAt(image, x, y)) << x << "," << y;
    }
}

TEST(TGACodec, RefusesSizesThatDoNotFitTheHeader)
{
    LImageBuffer image;
    MakeImage(image, B8G8R8, 65536, 1, {0xFF000000u});
    LProcessResult result;
    const std::vector<uint8_t> file = SaveTga(image, &result);
    EXPECT_EQ(result, LProcessResultFailure);
    EXPECT_TRUE(file.empty());
}

TEST(TGACodec, PacketWindow)
{
    const LPixelColour a(1), b(2);
    bool run = false;
    const LPixelColour runFirst[] = {a, a, a, a, b};
    EXPECT_EQ(LProcessTGASave<LOutputStreamByteArray>::GetPixelsInPacket(run, runFirst, 5), 4);
    EXPECT_TRUE(run);
    const LPixelColour rawFirst[] = {a, b, b, b};
    EXPECT_EQ(LProcessTGASave<LOutputStreamByteArray>::GetPixelsInPacket(run, rawFirst, 4), 1);
    EXPECT_FALSE(run);
    const LPixelColour pairs[] = {a, a, b, b};
    EXPECT_EQ(LProcessTGASave<LOutputStreamByteArray>::GetPixelsInPacket(run, pairs, 4), 4);
    EXPECT_FALSE(run);
}

// Rows of 8-bit channels are packed from their bytes; a 5-6-5 picture of the same pixels goes
// pixel by pixel. Both must give the same file: runs of 129 across the 128-pixel window, a
// triple at a window's end, pairs inside raw packets and rows of odd width.
TEST(TGACodec, ByteRowsPackAsPixelRowsDo)
{
    struct SizeCase {
        int width, height;
    };
    auto expand5 = [](unsigned v) { return uint8_t(v << 3 | v >> 2); };
    auto expand6 = [](unsigned v) { return uint8_t(v << 2 | v >> 4); };
    for (const SizeCase& c : {SizeCase{301, 3}, SizeCase{521, 1}, SizeCase{263, 2}}) {
        SCOPED_TRACE(c.width);
        LImageFormat bytesFormat(B8G8R8, c.width, c.height, false), wordsFormat(B5G6R5, c.width, c.height, false);
        bytesFormat.SetDefaultAlignment();
        wordsFormat.SetDefaultAlignment();
        LImageBuffer bytes(bytesFormat, true), words(wordsFormat, true);
        LImageIterator a(bytes, LImageScanOrder0), b(words, LImageScanOrder0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x, a.Next(), b.Next()) {
                // More than 256 colours, so that no palette is chosen.
                unsigned r = unsigned(x) % 32, g = unsigned(x / 32 + 10 * y), bl = unsigned(x / 2 + y) % 32;
                if (x >= 10 && x < 139) r = 3, g = 5, bl = 7;                    // a run of 129
                if (x >= 125 + y && x < 128 + y) r = 9, g = 9, bl = 9;          // a triple near the window's end
                if (x == c.width - 1 || x == c.width - 2) r = 1, g = 2, bl = 3;  // a pair at the row's end
                b.Write(LPixelColour(255, expand5(r), expand6(g), expand5(bl)));
                a.Write(b.Read());  // the 5-6-5 pixel as it reads back
            }
        const std::vector<uint8_t> fromBytes = SaveTga(bytes), fromWords = SaveTga(words);
        ASSERT_GT(fromBytes.size(), 18u);
        EXPECT_EQ(fromBytes[2], 10);  // true colour, run-length encoded
        EXPECT_EQ(fromBytes, fromWords);
        ASSERT_TRUE(DecodesTo(fromBytes, bytes));
    }
}

// Packets go to the stream as they are made; where they do not pay, the plain pixels are written
// over them and the header mended, to a file as to memory. A palette lets packets pass the plain
// pixels' size and still be taken, or pass it and then be dropped.
TEST(TGACodec, PlainPixelsReplacePacketsThatDoNotPay)
{
    struct StorageCase {
        const char* what;
        pixelformat_t format;
        int width, height;
        std::vector<uint32_t> pixels;
        uint8_t imageType;
        size_t size;
    };
    std::vector<uint32_t> noise, noiseWithAlpha;  // no three neighbours equal, more than 256 colours
    for (uint32_t i = 0; i < 997; ++i) {
        noise.push_back(0xFF000000u | (i * 2654435761u >> 8));
        noiseWithAlpha.push_back(i * 2654435761u);
    }
    const StorageCase cases[] = {
        {"true colour without runs", B8G8R8, 300, 5, noise, 2, 18 + 300 * 5 * 3},
        {"true colour with alpha without runs", B8G8R8A8, 131, 2, noiseWithAlpha, 2,
         18 + 131 * 2 * 4},
        // A run packet a row: 6 bytes, not below 3 palette bytes + 3 indices.
        {"mapped, packets dropped past the plain size", B8G8R8, 1, 3, {0xFF102030u}, 1, 18 + 3 + 3},
        // Two bytes a row: 10, below 6 palette bytes + 5 indices.
        {"mapped, packets kept past the plain size", B8G8R8, 1, 5, {0xFF102030u, 0xFF405060u}, 9, 18 + 6 + 10},
    };
    for (const StorageCase& c : cases) {
        SCOPED_TRACE(c.what);
        LImageBuffer image;
        MakeImage(image, c.format, c.width, c.height, c.pixels);
        const std::vector<uint8_t> file = SaveTga(image);
        ASSERT_EQ(file.size(), c.size);
        EXPECT_EQ(file[2], c.imageType);

        LProcessResult result;
        const std::vector<uint8_t> written = CodecSaveToFile<LProcessTGASave>(image, &result);
        EXPECT_EQ(result, LProcessResultSuccess);
        EXPECT_EQ(written, file);
        ASSERT_TRUE(DecodesTo(file, image));
    }
}

// Rows with alpha are compared a word of 64 pairs at a time, then four and one at a time; a
// 5-5-5-1 picture of the same pixels goes pixel by pixel and must give the same file: runs across
// the word's edge and the window's, at widths around the word.
TEST(TGACodec, AlphaByteRowsPackAsPixelRowsDo)
{
    auto expand5 = [](unsigned v) { return uint8_t(v << 3 | v >> 2); };
    for (const int width : {64, 65, 66, 69, 129, 131, 200}) {
        SCOPED_TRACE(width);
        const int height = 2;
        LImageFormat bytesFormat(B8G8R8A8, width, height, false), wordsFormat(B5G5R5A1, width, height, false);
        bytesFormat.SetDefaultAlignment();
        wordsFormat.SetDefaultAlignment();
        LImageBuffer bytes(bytesFormat, true), words(wordsFormat, true);
        LImageIterator a(bytes, LImageScanOrder0), b(words, LImageScanOrder0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, a.Next(), b.Next()) {
                unsigned r = unsigned(x) % 32, g = unsigned(x / 32 + 7 * y) % 32, bl = unsigned(x / 2 + y) % 32;
                uint8_t alpha = x % 5 == 0 ? 0 : 255;
                if (x >= 61 + y && x < 67 + y) r = 3, g = 5, bl = 7, alpha = 255;  // across the word's edge
                if (x >= 126 && x < 130) r = 9, g = 9, bl = 9, alpha = 0;          // across the window's
                if (x >= width - 3) r = 1, g = 2, bl = 3, alpha = 255;              // at the row's end
                b.Write(LPixelColour(alpha, expand5(r), expand5(g), expand5(bl)));
                a.Write(b.Read());
            }
        const std::vector<uint8_t> fromBytes = SaveTga(bytes), fromWords = SaveTga(words);
        ASSERT_GT(fromBytes.size(), 18u);
        EXPECT_EQ(fromBytes[2], 10);   // true colour, run-length encoded
        EXPECT_EQ(fromBytes[16], 32);  // with alpha
        EXPECT_EQ(fromBytes, fromWords);
    }
}

// Three-byte rows are compared sixty-four and five pairs at a time, then one at a time, and the
// packets of the first rows found before any is written; a 5-6-5 picture of the same pixels goes
// pixel by pixel and must give the same file: at widths around those steps, with packets that
// pay throughout, only after the first rows, or nowhere.
TEST(TGACodec, ThreeByteRowsPackAsPixelRowsDo)
{
    auto expand5 = [](unsigned v) { return uint8_t(v << 3 | v >> 2); };
    auto expand6 = [](unsigned v) { return uint8_t(v << 2 | v >> 4); };
    enum Runs { kRunsThroughout, kRunsAfterTheFirstRows, kNoRuns };
    for (const Runs runs : {kRunsThroughout, kRunsAfterTheFirstRows, kNoRuns})
        for (const int width : {1, 2, 6, 7, 8, 12, 64, 65, 66, 69, 70, 71, 129, 131, 200}) {
            SCOPED_TRACE(testing::Message() << "runs " << int(runs) << " width " << width);
            const int height = 32;
            LImageFormat bytesFormat(B8G8R8, width, height, false), wordsFormat(B5G6R5, width, height, false);
            bytesFormat.SetDefaultAlignment();
            wordsFormat.SetDefaultAlignment();
            LImageBuffer bytes(bytesFormat, true), words(wordsFormat, true);
            LImageIterator a(bytes, LImageScanOrder0), b(words, LImageScanOrder0);
            uint32_t noise = 7;
            unsigned r = 0, g = 0, bl = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x, a.Next(), b.Next()) {
                    noise = noise * 1103515245u + 12345u;
                    const bool repeats = runs == kRunsThroughout || (runs == kRunsAfterTheFirstRows && y >= 2);
                    // Where runs are wanted, most pixels repeat their left neighbour.
                    if (!repeats || (noise >> 28) < 3 || x == 0)
                        r = (noise >> 8) % 32, g = (noise >> 13) % 64, bl = (noise >> 19) % 32;
                    b.Write(LPixelColour(255, expand5(r), expand6(g), expand5(bl)));
                    a.Write(b.Read());
                }
            const std::vector<uint8_t> fromBytes = SaveTga(bytes), fromWords = SaveTga(words);
            ASSERT_GT(fromBytes.size(), 18u);
            if (width >= 64) EXPECT_EQ(fromBytes[2], runs == kNoRuns ? 2 : 10);
            EXPECT_EQ(fromBytes, fromWords);
            ASSERT_TRUE(DecodesTo(fromBytes, bytes));
        }
}

/*
 * Checks BMP loading and saving against files whose bytes are known. The loading tests describe a
 * file in a BmpSpec, turn it into bytes with BuildBmp, run the loader through DecodeBmp and
 * compare single pixels with ColourAt. The saving tests fill a buffer, encode it with SaveBmp, and
 * then either inspect the bytes at fixed offsets or load the file again. Malformed files must end
 * in a plain failure, and a job that asks to stop must end in a separate stopped result.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "codec_testsupport.h"
#include "llib/graphics/codec_bmp.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

namespace {

// Starts out as a failure, so a result that was never filled in cannot pass for a success.
struct Decoded {
    LProcessResult result = LProcessResultFailure;
    int32_t bitsPerPixel = 0;
};

// Runs the loader over the bytes in memory, with a silent job unless the test passes its own. The
// bit count is read from the record only after Process returns, because the loader fills it in
// while running.
Decoded DecodeBmp(const std::vector<uint8_t>& bytes, LImageBuffer& target, LProcessInterface* job = nullptr)
{
    LInputStreamBuffer stream(bytes.data(), bytes.size());
    LProcessBMPLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.target = &target;
    LProcessInterfaceVoid quiet;
    Decoded decoded;
    decoded.result = Process(job ? *job : quiet, record);
    decoded.bitsPerPixel = record.bitsPerPixel;
    return decoded;
}


// Gives each channel its own step per pixel, so swapped channels or shifted pixels show up in a
// comparison. The values wrap at 256: the alpha of pixel 7 is 7 * 37 + 1 = 260, stored as 4.
// Without alpha the pixels are opaque, as a format with no alpha channel would return them.
void FillPattern(LImageBuffer& buffer, bool withAlpha)
{
    LImageIterator it(buffer, LImageScanOrder0);
    for (uint32_t i = 0; it.IsValid(); it.Next(), ++i)
        it.Write(LPixelColour(withAlpha ? uint8_t(i * 37 + 1) : 255, uint8_t(i * 11), uint8_t(i * 53 + 7), uint8_t(255 - i)));
}

// The selector picks the file's pixel format: in these tests 0 gives 24 bits, 1 gives 32 bits and
// 2 is refused. Callers that pass no result pointer have to notice a failure from the returned
// bytes.
std::vector<uint8_t> SaveBmp(const LImageBuffer& source, int32_t selector, LProcessResult* result = nullptr)
{
    LImageEncodeSettings settings;
    settings.bmp.pixelFormat = selector;
    LSizedArray<unsigned char> out;
    const LProcessResult r = LImage::Save(source, out, LImage::EncodingBMP, settings);
    if (result) *result = r;
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

// Reads a little-endian word. Each byte is widened before its shift, because a byte promoted to
// int could overflow at 24 places. The caller must make sure that four bytes exist at the offset.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

// The fourth byte of a plain 32-bit file is judged over the whole picture: if it is zero
// everywhere, the picture loads opaque, otherwise the stored values count as alpha.
TEST(CodecBmp, ThirtyTwoBitWithoutAlphaLoadsOpaque)
{
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitCount = 32;
    // Bottom row first: blue, green, red, fourth byte.
    spec.pixels = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
    LImageBuffer image;
    Decoded d = DecodeBmp(BuildBmp(spec), image);
    ASSERT_EQ(d.result, LProcessResultSuccess);
    EXPECT_EQ(d.bitsPerPixel, 32);
    EXPECT_EQ(image.pixelFormat, B8G8R8A8);
    // The first stored pixel, 10, 20, 30, is the bottom left one, so it appears at (0, 1) as red
    // 0x1E, green 0x14, blue 0x0A.
    EXPECT_EQ(ColourAt(image, 0, 1).value, 0xFF1E140Au);
    EXPECT_EQ(ColourAt(image, 1, 0).value, 0xFF030201u);
    EXPECT_EQ(image.pixelsPerMetreX, 2835);

    // Byte 7 is the fourth byte of the second stored pixel, which is (1, 1) in the picture.
    spec.pixels[7] = 9;  // one pixel with alpha: every alpha stays as stored
    LImageBuffer withAlpha;
    ASSERT_EQ(DecodeBmp(BuildBmp(spec), withAlpha).result, LProcessResultSuccess);
    EXPECT_EQ(ColourAt(withAlpha, 0, 1).GetAlpha(), 0);
    EXPECT_EQ(ColourAt(withAlpha, 1, 1).GetAlpha(), 9);
}

TEST(CodecBmp, SixteenBitDefaultsToFiveFiveFive)
{
    BmpSpec spec;
    spec.width = 2;
    spec.bitCount = 16;
    // The words are 0x7FFF, all 15 colour bits set, and 0x4210, which holds 16 in each channel; 16
    // of 31 scales to 132, or 0x84.
    spec.pixels = {0xFF, 0x7F, 0x10, 0x42};
    LImageBuffer image;
    ASSERT_EQ(DecodeBmp(BuildBmp(spec), image).result, LProcessResultSuccess);
    EXPECT_EQ(ColourAt(image, 0, 0).value, 0xFFFFFFFFu);
    EXPECT_EQ(ColourAt(image, 1, 0).value, 0xFF848484u);
}

TEST(CodecBmp, BitFieldsAfterFortyByteHeaderDecode)
{
    // 5-6-5 masks after a 40-byte header: pure red, pure green.
    BmpSpec spec;
    spec.width = 2;
    spec.bitCount = 16;
    spec.compression = 3;
    spec.masks = {0xF800, 0x07E0, 0x001F};
    // Little-endian words 0xF800 and 0x07E0, each filling exactly one mask.
    spec.pixels = {0x00, 0xF8, 0xE0, 0x07};
    LImageBuffer image;
    ASSERT_EQ(DecodeBmp(BuildBmp(spec), image).result, LProcessResultSuccess);
    EXPECT_EQ(ColourAt(image, 0, 0).value, 0xFFFF0000u);
    EXPECT_EQ(ColourAt(image, 1, 0).value, 0xFF00FF00u);

    // The same masks inside a 56-byte header, with alpha in a 32-bit file.
    BmpSpec wide;
    wide.headerSize = 56;
    wide.bitCount = 32;
    wide.compression = 3;
    wide.masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
    // The word is 0x33221180. Its lowest byte is alpha 0x80, followed by red 0x11, green 0x22 and
    // blue 0x33, so the expected colour does not follow the usual byte order.
    wide.pixels = {0x80, 0x11, 0x22, 0x33};
    LImageBuffer image32;
    ASSERT_EQ(DecodeBmp(BuildBmp(wide), image32).result, LProcessResultSuccess);
    EXPECT_EQ(ColourAt(image32, 0, 0).value, 0x80112233u);
}

// Every way of decoding a bit field (whole bytes, tables, bit by bit) gives what the mask code
// reads from the same word, and a channel without a mask its fixed value.
TEST(CodecBmp, BitFieldLayoutsDecodeAsTheMaskCodeReads)
{
    // The masks go into the file in the order red, green, blue, alpha, and a zero mask means that
    // the channel is absent.
    struct Case {
        const char* what;
        uint16_t bits;
        uint32_t masks[4];  // red, green, blue, alpha
    } cases[] = {
        {"blue green red alpha bytes", 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
        {"the same without alpha", 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}},
        {"red green blue alpha bytes", 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
        {"alpha first", 32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}},
        {"ten bits a channel", 32, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
        {"twelve and thirteen bits", 32, {0xFFF00000, 0x000FFF80, 0x0000007F, 0}},
        {"broken masks", 32, {0x00F0F000, 0x0F000F00, 0x000000FF, 0x30000000}},
        {"no green", 32, {0x00FF0000, 0, 0x000000FF, 0xFF000000}},
        {"five six five", 16, {0xF800, 0x07E0, 0x001F, 0}},
        {"four four four four", 16, {0x0F00, 0x00F0, 0x000F, 0xF000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmpSpec spec;
        spec.headerSize = 56;
        spec.width = 7;
        spec.height = 3;
        spec.bitCount = c.bits;
        spec.compression = 3;
        spec.masks.assign(c.masks, c.masks + 4);
        std::vector<uint32_t> words;
        // A fixed seed makes the words the same on every run, so a failing pixel can be
        // reproduced.
        uint32_t seed = 99;
        for (int y = 0; y < spec.height; ++y) {
            for (int x = 0; x < spec.width; ++x) {
                seed = seed * 1103515245u + 12345u;
                // The low bits of such a generator repeat quickly, so 16-bit words come from the
                // upper half and 32-bit words mix the low bits into the higher ones.
                const uint32_t word = c.bits == 16 ? seed >> 16 : seed ^ (seed << 7);
                words.push_back(word);
                // Stores the word lowest byte first. The row is then padded to four bytes: seven
                // 16-bit pixels take 14 bytes and get 2 more. Testing the total size is enough,
                // because every earlier row already ended on a multiple of four.
                for (int b = 0; b < c.bits / 8; ++b) spec.pixels.push_back(uint8_t(word >> (8 * b)));
            }
            while (spec.pixels.size() % 4) spec.pixels.push_back(0);
        }
        LImageBuffer image;
        ASSERT_EQ(DecodeBmp(BuildBmp(spec), image).result, LProcessResultSuccess);
        LCODEC_DIB_MaskCode code[4];
        for (int k = 0; k < 4; ++k) code[k].Set(c.masks[k]);
        bool anyAlpha = false;
        // Repeats the whole-picture alpha rule for the expected values: alpha counts only if some
        // pixel reads nonzero through the alpha mask.
        for (uint32_t w : words) anyAlpha = anyAlpha || (c.masks[3] && code[3].Read(w));
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x) {
                const uint32_t w = words[size_t(y) * size_t(spec.width) + size_t(x)];
                // Rows are stored bottom first, so stored row 0 is compared with picture row 2.
                const LPixelColour p = ColourAt(image, x, spec.height - 1 - y);
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y << " word " << std::hex << w);
                EXPECT_EQ(p.GetRed(), code[0].IsEmpty() ? 0 : code[0].Read(w));
                EXPECT_EQ(p.GetGreen(), code[1].IsEmpty() ? 0 : code[1].Read(w));
                EXPECT_EQ(p.GetBlue(), code[2].IsEmpty() ? 0 : code[2].Read(w));
                // Alpha is compared at 32 bits only. Without an alpha mask, or with one that reads
                // zero throughout, 255 is expected.
                if (c.bits == 32) {
                    EXPECT_EQ(p.GetAlpha(), c.masks[3] && anyAlpha ? code[3].Read(w) : 255);
                }
            }
    }
}

// Checks that a channel of any width is scaled to 0..255. Five bits holding 16 give 16 * 255 / 31
// = 131.6, so the expected 132 rules out plain truncation, and an eight-bit channel passes through
// unchanged.
TEST(CodecBmp, MaskReadScalesChannels)
{
    LCODEC_DIB_MaskCode five;
    five.Set(0x7C00);
    EXPECT_EQ(five.Read(0x7C00), 255);
    EXPECT_EQ(five.Read(16u << 10), 132);
    LCODEC_DIB_MaskCode eight;
    eight.Set(0xFF0000);
    EXPECT_EQ(eight.Read(0xAB0000), 0xAB);
    LCODEC_DIB_MaskCode wide;  // 24 bits: no overflow
    wide.Set(0xFFFFFF00u);
    EXPECT_EQ(wide.Read(0xFFFFFF00u), 255);
}

TEST(CodecBmp, PalettedRowsDecode)
{
    // 1 bit, 9 pixels wide (two bytes + padding); 4 bit; 8 bit.
    struct Case {
        // The 1-bit row shows that the highest bit is the leftmost pixel: 0xA5 is 10100101, and
        // the ninth pixel is the top bit of 0x80. Likewise, the high nibble comes first at 4 bits.
        const char* name;
        uint16_t bits;
        int32_t width;
        std::vector<uint8_t> row;
        std::vector<int> expected;  // palette indices
    } cases[] = {
        {"1 bit", 1, 9, {0xA5, 0x80, 0, 0}, {1, 0, 1, 0, 0, 1, 0, 1, 1}},
        {"4 bit", 4, 3, {0x12, 0x30, 0, 0}, {1, 2, 3}},
        {"8 bit", 8, 3, {2, 0, 1, 0}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec;
        spec.width = c.width;
        spec.bitCount = c.bits;
        spec.coloursUsed = 4;
        // Entries are blue, green, red and an unused byte, so entry 2 is red and entry 3 is blue.
        // The unused byte is 0, yet the colours must load opaque.
        spec.palette = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
        spec.pixels = c.row;
        LImageBuffer image;
        ASSERT_EQ(DecodeBmp(BuildBmp(spec), image).result, LProcessResultSuccess);
        const uint32_t colours[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF0000FFu};
        for (int x = 0; x < c.width; ++x) EXPECT_EQ(ColourAt(image, x, 0).value, colours[c.expected[x]]) << x;
    }
}

// With the 12-byte header, palette entries take three bytes instead of four. Reading them with the
// wrong size would shift the second colour. The pixel byte 0x40 is 01000000, so the indices are 0
// and 1.
TEST(CodecBmp, CoreHeaderWithThreeBytePalette)
{
    BmpSpec spec;
    spec.headerSize = 12;
    spec.width = 2;
    spec.bitCount = 1;
    spec.palette = {0, 0, 0xFF, 0, 0xFF, 0};  // red, green
    spec.pixels = {0x40, 0, 0, 0};
    LImageBuffer image;
    Decoded d = DecodeBmp(BuildBmp(spec), image);
    ASSERT_EQ(d.result, LProcessResultSuccess);
    EXPECT_EQ(d.bitsPerPixel, 1);
    EXPECT_EQ(ColourAt(image, 0, 0).value, 0xFFFF0000u);
    EXPECT_EQ(ColourAt(image, 1, 0).value, 0xFF00FF00u);
}

// A negative height means that the first stored row is the top one, so 1, 2, 3 must appear at y =
// 0 instead of at the bottom.
TEST(CodecBmp, TopDownRowsLoadFirstRowOnTop)
{
    BmpSpec spec;
    spec.height = -2;
    spec.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    LImageBuffer image;
    ASSERT_EQ(DecodeBmp(BuildBmp(spec), image).result, LProcessResultSuccess);
    EXPECT_EQ(ColourAt(image, 0, 0).value, 0xFF030201u);
    EXPECT_EQ(ColourAt(image, 0, 1).value, 0xFF060504u);
}

// A nonzero first byte is a run length. After a zero, 0 ends the line, 1 ends the bitmap, 2 moves
// the position by the next two bytes, and larger counts introduce literal indices padded to an
// even number of bytes. In the first case 3, 1 fills the bottom row with index 1, and 0, 3, 2, 0,
// 1, 0 puts 2, 0, 1 in the top row, its last 0 being padding.
TEST(CodecBmp, RunLengthStreams)
{
    const std::vector<uint8_t> palette = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0};
    struct Case {
        const char* name;
        uint16_t bits;
        uint32_t compression;
        int32_t height;
        std::vector<uint8_t> data;
        bool ok;
        // In the delta case, 1, 2 writes index 2 at the bottom left, leaving x at 1. The move 1, 1
        // leads to x = 2 in the top row, where the next run writes. Pixels skipped by a move are
        // allowed, whereas a line or bitmap that ends too early is a failure.
        std::vector<int> expected;  // 3 x 2 indices, top row first; -1 means not written (black)
    } cases[] = {
        {"rle8 runs and absolute", 8, 1, 2, {3, 1, 0, 0, 0, 3, 2, 0, 1, 0, 0, 0, 0, 1}, true, {2, 0, 1, 1, 1, 1}},
        {"rle4 nibbles", 4, 2, 2, {3, 0x12, 0, 0, 0, 3, 0x21, 0x20, 0, 0, 0, 1}, true, {2, 1, 2, 1, 2, 1}},
        {"rle8 delta", 8, 1, 2, {1, 2, 0, 2, 1, 1, 1, 2, 0, 1}, true, {-1, -1, 2, 2, -1, -1}},
        {"line ends early", 8, 1, 2, {2, 1, 0, 0, 3, 1, 0, 0, 0, 1}, false, {}},
        {"no end of bitmap", 8, 1, 2, {3, 1, 0, 0, 3, 1, 0, 0}, false, {}},
        {"run past the width", 8, 1, 2, {4, 1, 0, 0, 0, 1}, false, {}},
        {"index beyond palette", 8, 1, 2, {3, 7, 0, 0, 3, 1, 0, 1}, false, {}},
        {"early end of bitmap", 8, 1, 2, {3, 1, 0, 0, 0, 1}, false, {}},
        {"top-down rle", 8, 1, -2, {3, 1, 0, 0, 3, 1, 0, 1}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec;
        spec.width = 3;
        spec.height = c.height;
        spec.bitCount = c.bits;
        spec.compression = c.compression;
        spec.coloursUsed = 3;
        spec.palette = palette;
        spec.pixels = c.data;
        LImageBuffer image;
        const LProcessResult result = DecodeBmp(BuildBmp(spec), image).result;
        ASSERT_EQ(result, c.ok ? LProcessResultSuccess : LProcessResultFailure);
        // After a failure the buffer's contents are not examined.
        if (!c.ok) continue;
        const uint32_t colours[3] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u};
        for (int i = 0; i < 6; ++i) {
            const uint32_t want = c.expected[i] < 0 ? 0xFF000000u : colours[c.expected[i]];
            EXPECT_EQ(ColourAt(image, i % 3, i / 3).value, want) << i;
        }
    }
}

// Each malformed file must give a failure, both from the loader itself and from LImage::Load.
TEST(CodecBmp, HostileHeadersFailCleanly)
{
    BmpSpec good;
    good.width = 2;
    good.height = 2;
    // Two 24-bit pixels take 6 bytes, padded to 8, so two rows need 16.
    good.pixels = std::vector<uint8_t>(16, 0x55);
    const std::vector<uint8_t> valid = BuildBmp(good);
    {
        // The base file has to decode first; otherwise the cases derived from it could fail for
        // some unrelated reason.
        LImageBuffer image;
        ASSERT_EQ(DecodeBmp(valid, image).result, LProcessResultSuccess);
    }

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The whole file has 70 bytes: 14 of file header, 40 of info header and 16 of pixels. The cuts
    // fall within and right at the end of both headers, and 69 lacks only the last byte.
    for (size_t cut : {0, 1, 5, 13, 14, 17, 30, 53, 54, 60, 69}) {
        cases.push_back({"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + long(cut))});
    }
    // Changes a fresh copy of the good file, so no case inherits the damage of another.
    auto with = [&](const char* name, auto change) {
        BmpSpec s = good;
        change(s);
        cases.push_back({name, BuildBmp(s)});
    };
    with("wider than 30,000", [](BmpSpec& s) { s.width = 30001; });
    with("taller than 30,000", [](BmpSpec& s) { s.height = 30001; });
    // Each side is within the limit of 30,000, but the product is 400,000,000, above 2^28 =
    // 268,435,456.
    with("more than 2^28 pixels", [](BmpSpec& s) { s.width = 20000; s.height = 20000; });
    // This height cannot be negated in 32 bits, so it must be refused before it is treated as a
    // top-down height.
    with("most negative height", [](BmpSpec& s) { s.height = INT32_MIN; });
    with("negative width", [](BmpSpec& s) { s.width = -2; });
    with("zero height", [](BmpSpec& s) { s.height = 0; });
    with("offset before the tables end", [](BmpSpec& s) { s.offsetAdjust = -4; });
    with("offset beyond the file", [](BmpSpec& s) { s.offsetAdjust = 1000; });
    with("compression 4", [](BmpSpec& s) { s.compression = 4; });
    with("bit count 2", [](BmpSpec& s) { s.bitCount = 2; });
    with("257 colours", [](BmpSpec& s) { s.bitCount = 8; s.coloursUsed = 257; });
    with("rle8 at 24 bits", [](BmpSpec& s) { s.compression = 1; });
    with("bit fields at 24 bits", [](BmpSpec& s) { s.compression = 3; s.masks = {0xFF0000, 0xFF00, 0xFF}; });
    // 0xF800 and 0x0FE0 share the bit 0x0800.
    with("overlapping masks", [](BmpSpec& s) { s.bitCount = 16; s.compression = 3; s.masks = {0xF800, 0x0FE0, 0x1F}; });
    with("16-bit masks wider than the word", [](BmpSpec& s) { s.bitCount = 16; s.compression = 3; s.masks = {0xF8000, 0x07E0, 0x1F}; });
    with("header size 13", [](BmpSpec& s) { s.headerSize = 13; });
    // The second pixel of the first stored row uses index 1, while the table has the single entry
    // 0.
    with("index not below colours used", [](BmpSpec& s) {
        s.bitCount = 8;
        s.coloursUsed = 1;
        s.palette = {0, 0, 0, 0};
        s.pixels = {0, 1, 0, 0, 0, 0, 0, 0};
    });
    with("colour table past the pixel offset", [](BmpSpec& s) {
        s.bitCount = 8;
        s.coloursUsed = 2;
        s.palette = {0, 0, 0, 0, 1, 1, 1, 1};
        s.pixels = std::vector<uint8_t>(8, 0);
        // Two entries of four bytes make 8, so the stated pixel offset falls back to where the
        // colour table begins.
        s.offsetAdjust = -8;
    });
    with("truncated pixel rows", [](BmpSpec& s) { s.pixels.resize(12); });
    with("truncated 8-bit rows", [](BmpSpec& s) {
        s.bitCount = 8;
        s.coloursUsed = 1;
        s.palette = {0, 0, 0, 0};
        s.pixels = {0, 0, 0, 0};
    });
    cases.push_back({"not BM", valid});
    // Alters the copy inside the list; the valid bytes stay as they were.
    cases.back().bytes[0] = 'X';

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageBuffer image;
        EXPECT_EQ(DecodeBmp(c.bytes, image).result, LProcessResultFailure);
        // Through the memory front end: no picture, no bits per pixel.
        LImageBuffer viaFrontEnd;
        EXPECT_EQ(LImage::Load(viaFrontEnd, c.bytes.data(), c.bytes.size(), LImage::EncodingBMP), 0);
    }
}

// A stop request in the middle of decoding must come back as stopped and not as a failure, so
// callers can tell the two apart.
TEST(CodecBmp, DecodeStopsWhenAsked)
{
    BmpSpec spec;
    spec.width = 4;
    spec.height = 200;
    // Four 24-bit pixels fill 12 bytes exactly, so these rows have no padding.
    spec.pixels = std::vector<uint8_t>(12 * 200, 1);
    RecordingJob job;
    job.stopAfterChecks = 3;
    LImageBuffer image;
    EXPECT_EQ(DecodeBmp(BuildBmp(spec), image, &job).result, LProcessResultStopped);
    ASSERT_FALSE(job.statuses.empty());
    EXPECT_EQ(job.statuses[0], "Decoding BMP image");
}

TEST(CodecBmp, SaveWritesTheStatedHeaders)
{
    LImageBuffer source(LImageFormat(B8G8R8A8, 3, 2, false), true);
    ASSERT_TRUE(source.IsValid());
    FillPattern(source, true);

    LProcessResult result;
    std::vector<uint8_t> wide = SaveBmp(source, 1, &result);
    ASSERT_EQ(result, LProcessResultSuccess);
    // The pixels start after a 14-byte file header and a 124-byte info header, 138 in all. Six
    // pixels of four bytes add 24.
    ASSERT_EQ(wide.size(), 138u + 4 * 3 * 2);
    EXPECT_EQ(wide[0], 'B');
    EXPECT_EQ(U32At(wide, 2), 138u + 24);
    EXPECT_EQ(U32At(wide, 10), 138u);
    EXPECT_EQ(U32At(wide, 14), 124u);
    EXPECT_EQ(U32At(wide, 14 + 16), 3u);        // bit fields
    EXPECT_EQ(U32At(wide, 14 + 20), 24u);       // image size
    // The alpha mask: the highest byte of each stored word.
    EXPECT_EQ(U32At(wide, 14 + 52), 0xFF000000u);
    EXPECT_EQ(U32At(wide, 14 + 56), 0x73524742u);

    std::vector<uint8_t> narrow = SaveBmp(source, 0, &result);
    ASSERT_EQ(result, LProcessResultSuccess);
    EXPECT_EQ(U32At(narrow, 10), 54u);
    EXPECT_EQ(U32At(narrow, 14), 40u);
    EXPECT_EQ(narrow.size(), 54u + 12 * 2);  // rows of 9 bytes padded to 12

    std::vector<uint8_t> rejected = SaveBmp(source, 2, &result);
    EXPECT_EQ(result, LProcessResultFailure);
}

// A fully transparent pixel contributes nothing to a 24-bit file, so what is stored is the
// background alone, 254 in each channel with these settings. The file has 54 header bytes, 3 pixel
// bytes and 1 of padding.
TEST(CodecBmp, TwentyFourBitSaveComposesOverBackground)
{
    LImageBuffer source(LImageFormat(B8G8R8A8, 1, 1, false), true);
    ASSERT_EQ(source.Clear(LPixelColour(0x00000000u)), LProcessResultSuccess);
    std::vector<uint8_t> file = SaveBmp(source, 0);
    ASSERT_EQ(file.size(), 58u);
    EXPECT_EQ(file[54], 254);
    EXPECT_EQ(file[55], 254);
    EXPECT_EQ(file[56], 254);
}

// Saves and reloads each picture, then compares every pixel and both resolutions. The horizontal
// and vertical resolutions differ so that a swap would be noticed, and rows of 5 pixels need
// padding at 24 bits.
TEST(CodecBmp, RoundTripsKeepPixelsAndResolution)
{
    struct Case {
        const char* name;
        pixelformat_t format;
        int32_t selector;
        bool alpha;
    } cases[] = {
        {"24-bit from B8G8R8", B8G8R8, 0, false},
        {"32-bit from B8G8R8A8", B8G8R8A8, 1, true},
        {"32-bit from B8G8R8", B8G8R8, 1, false},
        {"32-bit from R8G8B8A8", R8G8B8A8, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageFormat format(c.format, 5, 3, true);
        format.SetDefaultAlignment();
        format.pixelsPerMetreX = 2835;
        format.pixelsPerMetreY = 3937;
        LImageBuffer source(format, true);
        ASSERT_TRUE(source.IsValid());
        FillPattern(source, c.alpha);
        std::vector<uint8_t> file = SaveBmp(source, c.selector);
        ASSERT_FALSE(file.empty());
        LImageBuffer back;
        // Load returns the bit count of the file, which depends on the selector and not on the
        // source's format.
        ASSERT_EQ(LImage::Load(back, file.data(), file.size(), LImage::EncodingBMP), c.selector == 0 ? 24 : 32);
        EXPECT_EQ(back.pixelsPerMetreX, 2835);
        EXPECT_EQ(back.pixelsPerMetreY, 3937);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(ColourAt(back, x, y).value, ColourAt(source, x, y).value) << x << "," << y;
    }
}

// On Linux, writes to /dev/full fail with a "no space" error, which makes a failed save
// repeatable. The save must return failure and report exactly one error; systems without the
// device skip the test.
TEST(CodecBmp, ShortWriteIsAnError)
{
    const int descriptor = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) GTEST_SKIP() << "no /dev/full";
    LImageBuffer source(LImageFormat(B8G8R8A8, 200, 200, false), true);
    ASSERT_TRUE(source.IsValid());
    LOutputStreamFile stream(descriptor);
    LProcessImageSave<LOutputStreamFile> record;
    record.source = &source;
    record.codec = LImageCodec(kLImageCodecBMP);
    LImageEncodeSettings settings;
    record.settings = &settings;
    record.stream = &stream;
    RecordingJob job;
    EXPECT_EQ(Process(job, record), LProcessResultFailure);
    ASSERT_EQ(job.errors.size(), 1u);
    EXPECT_EQ(job.errors[0], "The image could not be saved");
}

/*
 * Compares pixel format conversions with known bytes, for whole buffers through
 * LConvertPixelFormat and for bare rows through ConvertPixels. The tables kProbe and kExpected are
 * indexed by the numeric value of pixelformat_t, so their order must follow that enumeration.
 * Targets are often filled with a pattern beforehand, which shows bits or bytes that a conversion
 * left alone. Further tests cover refused pairs and sizes, opposite row orders, and rows of many
 * lengths, some converted in place.
 */
#include "llib/graphics/pixelformatconvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One probe pixel per colour format: red 200, green 100, blue 50 and alpha 0x80 where the
// format holds them at 8 bits; 5-6-5 red 25, green 50, blue 6; 5-5-5 red 25, green 12, blue 6
// (bit 15 set for B5G5R5A1, clear for B5G5R5X1).
struct Probe { std::vector<uint8_t> bytes; };
// The 16-bit entries are little-endian words. For 5-6-5, 25 << 11 | 50 << 5 | 6 is 0xCE46, stored
// as 0x46, 0xCE. For 5-5-5, 25 << 10 | 12 << 5 | 6 is 0x6586, and bit 15 makes it 0xE586.
const Probe kProbe[7] = {
    {{0x32, 0x64, 0xC8, 0x80}}, {{0x32, 0x64, 0xC8}}, {{0x46, 0xCE}}, {{0x86, 0xE5}},
    {{0x86, 0x65}},             {{0xC8, 0x64, 0x32, 0x80}}, {{0xC8, 0x64, 0x32}},
};

// Expected target bytes, rows by source format, columns by target format. A B5G5R5X1 target
// starts out filled with 0x55 bytes, so its bit 15 is clear unless the word is copied.
const std::vector<uint8_t> kExpected[7][7] = {
    {{0x32, 0x64, 0xC8, 0x80}, {0x32, 0x64, 0xC8}, {0x26, 0xCB}, {0x86, 0xE5}, {0x86, 0x65}, {0xC8, 0x64, 0x32, 0x80}, {0xC8, 0x64, 0x32}},
    {{0x32, 0x64, 0xC8, 0xFF}, {0x32, 0x64, 0xC8}, {0x26, 0xCB}, {0x86, 0xE5}, {0x86, 0x65}, {0xC8, 0x64, 0x32, 0xFF}, {0xC8, 0x64, 0x32}},
    {{0x31, 0xCB, 0xCE, 0xFF}, {0x31, 0xCB, 0xCE}, {0x46, 0xCE}, {0x26, 0xE7}, {0x26, 0x67}, {0xCE, 0xCB, 0x31, 0xFF}, {0xCE, 0xCB, 0x31}},
    {{0x31, 0x63, 0xCE, 0xFF}, {0x31, 0x63, 0xCE}, {0x06, 0xCB}, {0x86, 0xE5}, {0x86, 0xE5}, {0xCE, 0x63, 0x31, 0xFF}, {0xCE, 0x63, 0x31}},
    {{0x31, 0x63, 0xCE, 0xFF}, {0x31, 0x63, 0xCE}, {0x06, 0xCB}, {0x86, 0x65}, {0x86, 0x65}, {0xCE, 0x63, 0x31, 0xFF}, {0xCE, 0x63, 0x31}},
    {{0x32, 0x64, 0xC8, 0x80}, {0x32, 0x64, 0xC8}, {0x26, 0xCB}, {0x86, 0xE5}, {0x86, 0x65}, {0xC8, 0x64, 0x32, 0x80}, {0xC8, 0x64, 0x32}},
    {{0x32, 0x64, 0xC8, 0xFF}, {0x32, 0x64, 0xC8}, {0x26, 0xCB}, {0x86, 0xE5}, {0x86, 0x65}, {0xC8, 0x64, 0x32, 0xFF}, {0xC8, 0x64, 0x32}},
};

// A buffer of width pixels, each pixel the given bytes.
void Fill(LImageBuffer& b, pixelformat_t f, int width, int height, const std::vector<uint8_t>& pixel, bool bottomUp = false)
{
    // The pixel's byte count has to equal the format's pixel size, since it also sets the step
    // along the row. Rows are filled in memory order, which makes no difference while all pixels
    // are alike.
    b.AllocateNewBuffer(LImageFormat(f, width, height, bottomUp));
    ASSERT_TRUE(b.IsValid());
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) memcpy(b.GetData() + r * b.rowBytes + x * pixel.size(), pixel.data(), pixel.size());
}

// Joins the first two bytes, low byte first, into the first pixel's 16-bit word.
uint32_t Word(const LImageBuffer& b)
{
    return uint32_t(b.GetData()[0] | b.GetData()[1] << 8);
}

// Converts a single pixel and returns its bytes as a number, first byte lowest. A B8G8R8A8 result
// thus reads as 0xAARRGGBB.
uint32_t ConvertOne(pixelformat_t from, std::vector<uint8_t> bytes, pixelformat_t to)
{
    LImageBuffer src, dst;
    Fill(src, from, 1, 1, bytes);
    dst.AllocateNewBuffer(LImageFormat(to, 1, 1, false));
    memset(dst.GetData(), 0, 4);
    EXPECT_TRUE(LConvertPixelFormat(dst, src));
    // Formats of two or three bytes fill just the lower part; starting from 0 keeps the upper
    // bytes out of the comparison.
    uint32_t v = 0;
    memcpy(&v, dst.GetData(), LPixelFormatGetBytesPerPixel(to));
    return v;
}

}  // namespace

TEST(PixelFormatConvert, EveryColourPairGivesTheKnownBytes)
{
    // Runs the 49 pairs of colour formats, a format to itself included.
    for (int s = 0; s < 7; ++s)
        for (int t = 0; t < 7; ++t) {
            SCOPED_TRACE(testing::Message() << "source " << s << " target " << t);
            // Eleven pixels: the unrolled body and its tail both run.
            LImageBuffer src, dst;
            Fill(src, pixelformat_t(s), 11, 2, kProbe[s].bytes);
            dst.AllocateNewBuffer(LImageFormat(pixelformat_t(t), 11, 2, false));
            // Gives B5G5R5X1 targets a clear bit 15 in advance. It turns up set just for the
            // B5G5R5A1 source, whose word is copied whole: 0xE586.
            memset(dst.GetData(), 0x55, size_t(dst.rowBytes) * 2);
            ASSERT_TRUE(LConvertPixelFormat(dst, src));
            // Widening repeats a channel's high bits below it: 5-bit 25 becomes 25 << 3 | 25 >> 2
            // = 206 or 0xCE, and 6-bit 50 becomes 50 << 2 | 50 >> 4 = 203 or 0xCB. Narrowing drops
            // the low bits, so 100 becomes 25 in six bits.
            const std::vector<uint8_t>& want = kExpected[s][t];
            for (int r = 0; r < 2; ++r)
                for (int x = 0; x < 11; ++x) {
                    const uint8_t* p = dst.GetData() + r * dst.rowBytes + x * want.size();
                    ASSERT_EQ(std::vector<uint8_t>(p, p + want.size()), want) << "pixel " << x << " row " << r;
                }
        }
}

TEST(PixelFormatConvert, EdgeValues)
{
    struct Case { const char* what; pixelformat_t from; std::vector<uint8_t> bytes; pixelformat_t to; uint32_t value; };
    // The green case traces as 0x0160 >> 5 = 11, then 11 << 2 | 11 >> 4 = 44 or 0x2C. The two
    // alpha cases sit on either side of the threshold for the single alpha bit.
    const Case kCases[] = {
        {"565 white", B5G6R5, {0xFF, 0xFF}, B8G8R8A8, 0xFFFFFFFF},
        {"565 green 11 replicates to 44", B5G6R5, {0x60, 0x01}, B8G8R8A8, 0xFF002C00},
        {"alpha 0x80 sets bit 15", B8G8R8A8, {0x00, 0x00, 0xFF, 0x80}, B5G5R5A1, 0xFC00},
        {"alpha 0x7F clears bit 15", B8G8R8A8, {0x00, 0x00, 0xFF, 0x7F}, B5G5R5A1, 0x7C00},
        {"transparent 5-5-5 gives alpha 0", B5G5R5A1, {0xFF, 0x7F}, B8G8R8A8, 0x00FFFFFF},
        {"RGBA to RGB drops alpha", R8G8B8A8, {0x10, 0x20, 0x30, 0x40}, R8G8B8, 0x302010},
        {"RGB to BGR keeps red as red", R8G8B8, {0xF0, 0x20, 0x30}, B8G8R8, 0xF02030},
        {"RGB to 5-5-5 keeps red as red", R8G8B8, {0xF8, 0x00, 0x00}, B5G5R5X1, 0x7C00},
        {"BGR to RGBA reverses", B8G8R8, {0x01, 0x02, 0x03}, R8G8B8A8, 0xFF010203},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ConvertOne(c.from, c.bytes, c.to), c.value);
    }
}

TEST(PixelFormatConvert, FiveFiveFiveTargetKeepsItsTopBit)
{
    LImageBuffer src, dst;
    Fill(src, B8G8R8, 3, 1, {0xFF, 0xFF, 0xFF});
    dst.AllocateNewBuffer(LImageFormat(B5G5R5X1, 3, 1, false));
    // This is the counterpart of the 0x55 filling in the table test: the unused bit must keep what
    // the target held, whether set or clear.
    memset(dst.GetData(), 0xAA, 6);  // bit 15 set in every word
    ASSERT_TRUE(LConvertPixelFormat(dst, src));
    // White alone would be 0x7FFF; the old bit 15 makes it 0xFFFF.
    EXPECT_EQ(Word(dst), 0xFFFFu);
}

TEST(PixelFormatConvert, DifferentSizesAreRefusedAndTheTargetKept)
{
    LImageBuffer src, dst;
    Fill(src, B8G8R8A8, 4, 4, {1, 2, 3, 4});
    // Just one row more than the source, which is already enough for a refusal.
    Fill(dst, B8G8R8, 4, 5, {9, 9, 9});
    EXPECT_FALSE(LConvertPixelFormat(dst, src));
    EXPECT_EQ(dst.GetData()[0], 9);
    // Row 4, byte 3 * 3 + 2 = 11 is the last byte of the last pixel, so both ends of the target
    // are checked.
    EXPECT_EQ(dst.GetData()[4 * dst.rowBytes + 11], 9);
    // The outer parentheses are needed because the comma between the template arguments would
    // otherwise split the macro's argument.
    EXPECT_FALSE((LConvertPixelFormatRGB<LPFB8G8R8, LPFB8G8R8A8>(dst, src)));
}

TEST(PixelFormatConvert, IndexedFormatsOnlyCopyToThemselves)
{
    LImageBuffer src, dst, copy;
    Fill(src, I8, 5, 2, {7});
    dst.AllocateNewBuffer(LImageFormat(B8G8R8A8, 5, 2, false));
    // Indexed pixels are refused as a source for colour here, and as a target further down.
    EXPECT_FALSE(LConvertPixelFormat(dst, src));
    copy.AllocateNewBuffer(LImageFormat(I8, 5, 2, false));
    ASSERT_TRUE(LConvertPixelFormat(copy, src));
    // The last pixel of the second row, so the copy has to reach the end of the buffer.
    EXPECT_EQ(copy.GetData()[copy.rowBytes + 4], 7);
    LImageBuffer nibbles, from;
    Fill(from, B8G8R8A8, 5, 2, {1, 2, 3, 4});
    nibbles.AllocateNewBuffer(LImageFormat(I4, 5, 2, false));
    EXPECT_FALSE(LConvertPixelFormat(nibbles, from));
    // Such pairs have a null entry in the table, so code that takes a function from it directly
    // must test the entry before calling.
    EXPECT_EQ(LPFConvertFunc[I8][B8G8R8A8], nullptr);
    EXPECT_EQ(LPFConvertFunc[B8G8R8A8][I4], nullptr);
}

TEST(PixelFormatConvert, OppositeOrientationsKeepThePictureUpright)
{
    for (pixelformat_t to : {B8G8R8A8, B8G8R8, B5G6R5, R8G8B8A8}) {
        SCOPED_TRACE(to);
        // The source is stored bottom-up and the target top-down, so copying rows in memory order
        // would turn the picture over.
        LImageBuffer src(LImageFormat(B8G8R8, 2, 3, true), true);
        // The six pixels get red 0, 40, 80 and so on up to 200. The steps are multiples of 8, so
        // they stay distinct when reduced to five bits.
        for (LImageIterator it(src, LImageScanOrder0); it.IsValid(); it.Next())
            it.Write(LPixelColour(0xFF, uint8_t(it.GetIndex() * 40), 0, 0));
        LImageBuffer dst(LImageFormat(to, 2, 3, false), false);  // memory made by the conversion
        ASSERT_TRUE(LConvertPixelFormat(dst, src));
        // Both iterators go in picture order, which makes the comparison independent of how the
        // rows are stored. The loop tests just the first one, relying on equal sizes.
        LImageConstIterator a(src, LImageScanOrder0), b(dst, LImageScanOrder0);
        // Shifting by 3 compares the five high bits, which is as much red as B5G6R5 can hold.
        for (; a.IsValid(); a.Next(), b.Next()) EXPECT_EQ(b.Read().GetRed() >> 3, a.Read().GetRed() >> 3);
    }
}

TEST(PixelFormatConvert, RGBtoRGBARefusesOtherFormats)
{
    LImageBuffer src, dst;
    Fill(src, B5G6R5, 2, 2, {0, 0});
    dst.AllocateNewBuffer(LImageFormat(B8G8R8A8, 2, 2, false));
    // LConvertPixelFormat handles this pair, but the function for RGB to RGBA turns down a 16-bit
    // source.
    EXPECT_FALSE(LConvertPixelFormatRGBtoRGBA(dst, src));
    LImageBuffer invalid;
    // A source buffer that was not allocated gives false as well.
    EXPECT_FALSE(LConvertPixelFormat(dst, invalid));
}

// The red-blue exchanges work by words over whole rows: every width, so that each tail length
// after the last full group is covered, in place as well.
TEST(PixelFormatConvert, RedBlueSwapsEveryRowLength)
{
    for (unsigned long width = 1; width <= 11; ++width) {
        SCOPED_TRACE(width);
        // The vectors hold exactly the row's bytes, with no padding behind the last pixel.
        std::vector<uint8_t> rgb(3 * width), bgr(3 * width), rgba(4 * width), bgra(4 * width);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(7 * i + 1);
        // Later values wrap past 255, but the odd factor 11 keeps the bytes of a row distinct, so
        // a byte taken from the wrong place shows.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(11 * i + 3);
        ConvertPixels(reinterpret_cast<LPFB8G8R8*>(bgr.data()), reinterpret_cast<const LPFR8G8B8*>(rgb.data()), width);
        ConvertPixels(reinterpret_cast<LPFB8G8R8A8*>(bgra.data()), reinterpret_cast<const LPFR8G8B8A8*>(rgba.data()),
                      width);
        // The first and third bytes trade places; green, and alpha where there is one, stay where
        // they are.
        for (unsigned long x = 0; x < width; ++x) {
            EXPECT_EQ(bgr[3 * x], rgb[3 * x + 2]);
            EXPECT_EQ(bgr[3 * x + 1], rgb[3 * x + 1]);
            EXPECT_EQ(bgr[3 * x + 2], rgb[3 * x]);
            EXPECT_EQ(bgra[4 * x], rgba[4 * x + 2]);
            EXPECT_EQ(bgra[4 * x + 1], rgba[4 * x + 1]);
            EXPECT_EQ(bgra[4 * x + 2], rgba[4 * x]);
            EXPECT_EQ(bgra[4 * x + 3], rgba[4 * x + 3]);
        }
        // Back again, in place.
        ConvertPixels(reinterpret_cast<LPFR8G8B8*>(bgr.data()), reinterpret_cast<const LPFB8G8R8*>(bgr.data()), width);
        // Exchanging red and blue twice restores the original, so the in-place result can be
        // compared with the untouched rgb.
        EXPECT_EQ(bgr, rgb);
    }
}

// Dropping alpha goes four pixels a step with stores past the step: every width and both
// orders, into a target of exactly the row's bytes (a guard byte after it stays), and in place.
TEST(PixelFormatConvert, AlphaDropsEveryRowLength)
{
    for (unsigned long width = 1; width <= 13; ++width) {
        SCOPED_TRACE(width);
        std::vector<uint8_t> bgra(4 * width);
        for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = uint8_t(13 * i + 5);
        // Each target has one byte beyond the row; if it is no longer 0xEE, a store ran too far.
        std::vector<uint8_t> bgr(3 * width + 1, 0xEE), rgb(3 * width + 1, 0xEE);
        ConvertPixels(reinterpret_cast<LPFB8G8R8*>(bgr.data()), reinterpret_cast<const LPFB8G8R8A8*>(bgra.data()), width);
        ConvertPixels(reinterpret_cast<LPFR8G8B8*>(rgb.data()), reinterpret_cast<const LPFB8G8R8A8*>(bgra.data()), width);
        for (unsigned long x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(bgr[3 * x + c], bgra[4 * x + c]);
                // The colours come out in reverse order here, so target byte 0 comes from source
                // byte 2.
                EXPECT_EQ(rgb[3 * x + c], bgra[4 * x + 2 - c]);
            }
        EXPECT_EQ(bgr.back(), 0xEE);
        EXPECT_EQ(rgb.back(), 0xEE);
        // In place, the target takes three bytes a pixel while the source takes four. The wide
        // stores must therefore not run over source pixels that have not been read yet.
        std::vector<uint8_t> same = bgra;
        ConvertPixels(reinterpret_cast<LPFR8G8B8*>(same.data()), reinterpret_cast<const LPFB8G8R8A8*>(same.data()), width);
        // Compares the 3 * width converted bytes and leaves out the guard byte of rgb. What
        // remains behind them in the shared buffer is not checked.
        EXPECT_EQ(std::vector<uint8_t>(same.begin(), same.begin() + long(3 * width)),
                  std::vector<uint8_t>(rgb.begin(), rgb.end() - 1));
    }
}

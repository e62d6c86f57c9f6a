/*
 * Checks that image iterators walk a buffer in picture coordinates whichever way up its rows are
 * stored, and that pixel formats convert to and from 32-bit colours with exact values. Most tests
 * fill a tiny buffer with colours or bytes that identify their place, then compare what an
 * iterator reads, or the bytes it leaves behind, with a table. The last tests turn to rows in
 * storage order, where orientation plays no part, and to the conversion from hue, saturation and
 * lightness to RGB.
 */
#include "llib/graphics/imageiterator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Alpha and blue are constant, so two marks differ only when their coordinates do, as long as
// these stay below 256.
LPixelColour Mark(int x, int y)
{
    return LPixelColour(0xFF, uint8_t(x), uint8_t(y), 0x77);
}

// A 3 x 2 picture, (x, y) named by red = x and green = y, stored either way up.
void MakePicture(LImageBuffer& b, bool bottomUp)
{
    b.AllocateNewBuffer(LImageFormat(B8G8R8A8, 3, 2, bottomUp));
    // The bytes are laid down by hand, not through LImageIterator, so the scan orders are checked
    // against a layout the iterator had no part in. With bottomUp, picture row 0 lands in stored
    // row 1.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Stored row of picture row y.
            uint8_t* p = b.GetData() + (bottomUp ? 1 - y : y) * b.rowBytes + 4 * x;
            const LPixelColour c = Mark(x, y);
            p[0] = c.GetBlue();
            p[1] = c.GetGreen();
            p[2] = c.GetRed();
            p[3] = c.GetAlpha();
        }
}

// Stores the word low byte first, as the 16-bit formats expect, and returns the colour by value,
// so it outlives the local buffer.
LPixelColour ReadWord(pixelformat_t format, uint16_t word)
{
    LImageBuffer b(LImageFormat(format, 1, 1, false), true);
    b.GetData()[0] = uint8_t(word);
    b.GetData()[1] = uint8_t(word >> 8);
    return LImageConstIterator(b, LImageScanOrder0).Read();
}

}  // namespace

TEST(ImageIterator, EveryScanOrderVisitsThePictureInItsOrder)
{
    struct Step { int x, y; };
    struct Case { int order; int perLine; Step visits[6]; };
    // Orders that run along columns have two pixels per line, the picture's height, and the others
    // three, its width. The visits are in picture coordinates, so the same table must hold for
    // both orientations.
    static const Case kCases[] = {
        {0, 3, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {1, 2, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        {2, 3, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {3, 2, {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}},
        {4, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {5, 3, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}},
        {6, 2, {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}}},
        {7, 3, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},
    };
    for (bool bottomUp : {false, true}) {
        LImageBuffer b;
        MakePicture(b, bottomUp);
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << "order " << c.order << (bottomUp ? " bottom-up" : " top-down"));
            LImageConstIterator it(b, LImageScanOrder(c.order));
            EXPECT_EQ(it.GetPixelCount(), 6u);
            EXPECT_EQ(it.GetPixelsPerLine(), c.perLine);
            for (const Step& s : c.visits) {
                ASSERT_TRUE(it.IsValid());
                EXPECT_EQ(it.Read(), Mark(s.x, s.y)) << s.x << "," << s.y;
                it.Next();
            }
            EXPECT_FALSE(it.IsValid());
            // Walking back retraces the same pixels.
            for (int i = 5; i >= 0; --i) {
                // Six calls of Next leave the iterator one past the last pixel, so Prev must come
                // before the first read.
                it.Prev();
                ASSERT_TRUE(it.IsValid());
                EXPECT_EQ(it.Read(), Mark(c.visits[i].x, c.visits[i].y));
            }
            // Seek by (position in line, line) lands where the walk would.
            for (int i = 0; i < 6; ++i) {
                it.Seek(i % c.perLine, i / c.perLine);
                EXPECT_EQ(it.Read(), Mark(c.visits[i].x, c.visits[i].y));
            }
        }
    }
}

TEST(ImageIterator, RectangleOfABottomUpBufferIsInPictureTerms)
{
    LImageBuffer b(LImageFormat(B8G8R8A8, 4, 5, true), true);
    for (LImageIterator it(b, LImageScanOrder0); it.IsValid(); it.Next())
        it.Write(LPixelColour(it.GetIndex()));  // picture order: index = y * 4 + x
    // The rectangle starts at index 2 * 4 + 1 = 9 and each picture row adds 4. Taking stored rows
    // 2 to 4 instead would walk up the picture and give 9, 10, 5, 6, 1, 2.
    LImageConstIterator r(b, 1, 2, 2, 3, LImageScanOrder0);
    std::vector<uint32_t> seen;
    for (; r.IsValid(); r.Next()) seen.push_back(r.Read().value);
    EXPECT_EQ(seen, (std::vector<uint32_t>{9, 10, 13, 14, 17, 18}));
}

TEST(ImageIterator, WritingInATurnedOrderRotatesThePicture)
{
    LImageBuffer src;
    MakePicture(src, false);
    // Width and height are swapped: a line of order 1 is a source column of two pixels, and it
    // fills one row of the target.
    LImageBuffer turned(LImageFormat(B8G8R8A8, 2, 3, false), true);
    LImageConstIterator in(src, LImageScanOrder1);  // a quarter turn
    LImageIterator out(turned, LImageScanOrder0);
    for (; in.IsValid(); in.Next(), out.Next()) out.Write(in.Read());
    // The top row of the turned picture is the right column of the source, top first.
    EXPECT_EQ(LImageConstIterator(turned, 0, 0, 1, 1, LImageScanOrder0).Read(), Mark(2, 0));
    EXPECT_EQ(LImageConstIterator(turned, 1, 0, 1, 1, LImageScanOrder0).Read(), Mark(2, 1));
    EXPECT_EQ(LImageConstIterator(turned, 0, 2, 1, 1, LImageScanOrder0).Read(), Mark(0, 0));
}

TEST(ImageIterator, RectangleOutsideTheBufferIsInvalid)
{
    LImageBuffer b(LImageFormat(B8G8R8A8, 4, 4, false), true);
    struct Rect { int x, y, w, h; };
    // In turn: columns up to 5 of 4, rows up to 5 of 4, a negative origin, no width and a negative
    // height.
    for (const Rect& r : {Rect{1, 0, 4, 1}, Rect{0, 3, 1, 2}, Rect{-1, 0, 1, 1}, Rect{0, 0, 0, 1}, Rect{0, 0, 1, -1}}) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.w << "x" << r.h);
        LImageIterator it(b, r.x, r.y, r.w, r.h, LImageScanOrder0);
        EXPECT_FALSE(it.IsValid());
        EXPECT_EQ(it.GetPixelCount(), 0u);
        EXPECT_EQ(it.Read().value, 0xFFFF00FFu);
        it.Write(LPixelColour(0));  // no current pixel: nothing happens
    }
    LImageBuffer empty;
    EXPECT_FALSE(LImageConstIterator(empty, LImageScanOrder0).IsValid());
}

TEST(ImageIterator, PrevAtTheStartLeavesTheIteratorInvalid)
{
    LImageBuffer b;
    MakePicture(b, false);
    LImageConstIterator it(b, LImageScanOrder0);
    // The two ends differ: Prev recovers from running past the last pixel, but Next does not
    // recover from stepping before the first.
    it.Prev();
    EXPECT_FALSE(it.IsValid());
    it.Next();
    EXPECT_FALSE(it.IsValid());
    it.Seek(5, 5);
    EXPECT_FALSE(it.IsValid());
}

TEST(ImageIterator, GetReadsUntilTheEnd)
{
    LImageBuffer b;
    MakePicture(b, true);
    LImageConstIterator it(b, LImageScanOrder0);
    LPixelColour out[10];
    EXPECT_EQ(it.Get(out, 4), 4u);
    EXPECT_EQ(out[3], Mark(0, 1));
    // Only two of the six pixels are left, so the count returned is short, and they overwrite the
    // array from index 0.
    EXPECT_EQ(it.Get(out, 10), 2u);
    EXPECT_EQ(out[1], Mark(2, 1));
}

TEST(ImageIterator, SixteenBitReads)
{
    struct Case { pixelformat_t format; uint16_t word; uint32_t colour; };
    // 0x0160 holds 11 in the six green bits, and 11 * 255 / 63 = 44.5 rounds to 45, or 0x2D. The
    // top bit gives alpha 0 or 255 in B5G5R5A1, while B5G5R5X1 reads as opaque with it clear.
    static const Case kCases[] = {
        {B5G6R5, 0xFFFF, 0xFFFFFFFF},
        {B5G6R5, 0x0160, 0xFF002D00},  // green 11 reads 45
        {B5G6R5, 0xF800, 0xFFFF0000},
        {B5G5R5A1, 0x7FFF, 0x00FFFFFF},
        {B5G5R5A1, 0xFFFF, 0xFFFFFFFF},
        {B5G5R5X1, 0x7FFF, 0xFFFFFFFF},
        {B5G5R5X1, 0x0003, 0xFF000019},  // blue 3 reads 25
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " word " << std::hex << c.word);
        EXPECT_EQ(ReadWord(c.format, c.word).value, c.colour);
    }
}

TEST(ImageIterator, ChannelExpansionRoundsToNearest)
{
    // Repeating the high bits in the low ones would not pass: 3 would become 24, where 3 * 255 /
    // 31 = 24.7 needs 25.
    for (unsigned v = 0; v < 32; ++v)
        EXPECT_EQ(LPixelExpand5Rounded(v), unsigned(std::floor(v * 255.0 / 31 + 0.5))) << v;
    for (unsigned v = 0; v < 64; ++v)
        EXPECT_EQ(LPixelExpand6Rounded(v), unsigned(std::floor(v * 255.0 / 63 + 0.5))) << v;
}

TEST(ImageIterator, ByteFormatsAndIndexedReadsAndWrites)
{
    struct Case { pixelformat_t format; uint8_t bytes[4]; uint32_t colour; };
    static const Case kCases[] = {
        {B8G8R8A8, {0x11, 0x22, 0x33, 0x44}, 0x44332211},
        {R8G8B8A8, {0x11, 0x22, 0x33, 0x44}, 0x44112233},
        {B8G8R8, {0x11, 0x22, 0x33}, 0xFF332211},
        {R8G8B8, {0x11, 0x22, 0x33}, 0xFF112233},
        {I8, {0x9A}, 0x0000009A},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.format);
        LImageBuffer b(LImageFormat(c.format, 1, 1, false), true);
        const unsigned n = LPixelFormatGetBytesPerPixel(c.format);
        memcpy(b.GetData(), c.bytes, n);
        EXPECT_EQ(LImageConstIterator(b, LImageScanOrder0).Read().value, c.colour);
        // The bytes are wiped first, so the comparison can only succeed if Write puts them all
        // back.
        memset(b.GetData(), 0, n);
        LImageIterator(b, LImageScanOrder0).Write(LPixelColour(c.colour));
        EXPECT_EQ(memcmp(b.GetData(), c.bytes, n), 0);
    }
    LImageBuffer nibble(LImageFormat(I4, 2, 1, false), true);
    EXPECT_EQ(LImageConstIterator(nibble, LImageScanOrder0).Read().value, 0xFFFF00FFu);
}

TEST(ImageIterator, SixteenBitWritesTruncate)
{
    struct Case { pixelformat_t format; uint32_t colour; uint16_t word; };
    // Rounding would fail the third case, since 7 * 31 / 255 = 0.85 would give 1 where 7 >> 3
    // gives 0. Alpha 0x7F leaves the top bit of B5G5R5A1 clear and 0xFF sets it.
    static const Case kCases[] = {
        {B5G5R5A1, 0xFFFF0000, 0xFC00},
        {B5G5R5A1, 0x7FFF0000, 0x7C00},
        {B5G5R5X1, 0x80070707, 0x8000},
        {B5G6R5, 0xFF0C0C0C, 0x0861},  // 12 >> 3 = 1, 12 >> 2 = 3
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        LImageBuffer b(LImageFormat(c.format, 1, 1, false), true);
        LImageIterator(b, LImageScanOrder0).Write(LPixelColour(c.colour));
        EXPECT_EQ(uint16_t(b.GetData()[0] | b.GetData()[1] << 8), c.word);
    }
}

TEST(ImageScanlineIterator, VisitsStoredRowsInStorageOrder)
{
    LImageBuffer b(LImageFormat(B8G8R8, 2, 3, true), true);
    // The mark goes in byte 1 because the second constructor argument below is an offset in bytes,
    // not pixels. The buffer is bottom-up, yet the rows are expected as 0, 1, 2.
    for (int r = 0; r < 3; ++r) b.GetData()[r * b.rowBytes + 1] = uint8_t(r);
    std::vector<int> rows;
    for (LImageScanlineConstIterator it(b, 1); it.IsValid(); it.Next()) rows.push_back(*it.GetRow());
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));
    LImageBuffer empty;
    LImageScanlineIterator none(empty);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.first, nullptr);
}

TEST(ColourRGB, FromHLS)
{
    struct Case { double h, s, l; uint8_t r, g, b; };
    static const Case kCases[] = {
        {0, 1, 0.5, 255, 0, 0},
        {1.0 / 3, 1, 0.5, 0, 255, 0},
        {2.0 / 3, 1, 0.5, 0, 0, 255},
        {0.3, 0.7, 1.0, 255, 255, 255},
        {0.6, 0.2, 0.0, 0, 0, 0},
        {0.5, 0, 0.5, 128, 128, 128},
        {1.25, 1, 0.5, 128, 255, 0},  // the same hue as 0.25
        {0.25, 1, 0.5, 128, 255, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.l);
        LColourRGB rgb;
        // The initialiser takes hue, saturation, lightness in that order. Hue counts in whole
        // turns, so 1.25 equals 0.25, which is halfway from yellow to green: red is 127.5 and
        // rounds to 128.
        rgb = LColourHLS{c.h, c.s, c.l};
        EXPECT_EQ(rgb.red, c.r);
        EXPECT_EQ(rgb.green, c.g);
        EXPECT_EQ(rgb.blue, c.b);
    }
}

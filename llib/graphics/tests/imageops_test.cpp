/*
 * Tests operations on whole images: nearest and smooth resizing, clipped copying, removal of
 * alpha, and flips. Sources are mostly painted with colours that encode position, so after an
 * operation each result pixel can be compared with the source pixel it should have come from. Both
 * sides are read through the same one-pixel iterator, which hides storage order and pixel format.
 * Result codes are checked as well, since success, failure and a stop requested by the job are
 * distinct outcomes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codec_testsupport.h"
#include "llib/graphics/flip.h"
#include "llib/graphics/imageprocess.h"

namespace {

LPixelColour At(const LImageBuffer& b, int x, int y)
{
    LImageConstIterator it(b, x, y, 1, 1, LImageScanOrder0);
    return it.Read();
}

// Pixel (x, y) gets a colour that encodes its position.
void Number(LImageBuffer& b)
{
    // Steps of 8 keep neighbours distinct even in five-bit channels, where 8 >> 3 = 1 and 16 >> 3
    // = 2. Coordinates above 31 would wrap round in the byte.
    LImageIterator it(b, LImageScanOrder0);
    for (int i = 0; it.IsValid(); it.Next(), ++i)
        it.Write(LPixelColour(255, uint8_t((i % b.widthPixels) * 8), uint8_t((i / b.widthPixels) * 8), 0));
}

std::vector<int32_t> Table(int32_t count, double extent)
{
    std::vector<int32_t> t(static_cast<size_t>(count));
    LImgProScaleNe::BuildTable(t.data(), count, extent, 0.0);
    return t;
}

}  // namespace

TEST(ImageOps, NearestNeighbourTables)
{
    // Each entry is the source index under the centre of a target pixel, floor((i + 0.5) * extent
    // / count). For 2 entries over 3 the centres are 0.75 and 2.25, which gives 0 and 2.
    EXPECT_EQ(Table(4, 2), (std::vector<int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(Table(2, 4), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Table(2, 3), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(Table(5, 3), (std::vector<int32_t>{0, 0, 1, 2, 2}));
}

TEST(ImageOps, NearestScaleTakesCentreSamples)
{
    for (pixelformat_t format : {B8G8R8A8, B8G8R8, B5G6R5}) {
        SCOPED_TRACE(format);
        LImageBuffer source;
        LImage::New(source, 3, 2, format);
        Number(source);
        LImageBuffer destination;
        LProcessInterfaceVoid job;
        ASSERT_EQ(LImage::Resize(job, source, destination, 5, 4, false, LImage::ResizeFilterNearest),
                  LProcessResultSuccess);
        // The same centre rule worked out by hand: column 2 of 5 has its centre at 2.5 * 3 / 5 =
        // 1.5, so it takes source column 1.
        const int columns[5] = {0, 0, 1, 2, 2};
        const int rows[4] = {0, 0, 1, 1};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(At(destination, x, y), At(source, columns[x], rows[y]));
    }
}

TEST(ImageOps, ResizeTargetSizes)
{
    struct Case {
        int32_t sw, sh, w, h;
        bool keep;
        int32_t tw, th;
    } cases[] = {
        {400, 200, 100, 100, true, 100, 50},
        {1000, 1, 100, 100, true, 100, 1},  // fits inside the box
        {1, 1000, 100, 100, true, 1, 100},
        {400, 200, 30, 70, false, 30, 70},
        {10, 10, 1000, 500, true, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " into " << c.w << "x" << c.h);
        int32_t tw = 0, th = 0;
        LImage::ResizeTargetSize(c.sw, c.sh, c.w, c.h, c.keep, tw, th);
        EXPECT_EQ(tw, c.tw);
        EXPECT_EQ(th, c.th);
    }
}

TEST(ImageOps, ResizeResults)
{
    LImageBuffer source;
    LImage::New(source, 8, 4, B8G8R8A8);
    Number(source);
    LProcessInterfaceVoid quiet;
    LImageBuffer destination;
    // The destination starts with a picture, to show that a resize to zero width succeeds and
    // discards it.
    LImage::New(destination, 2, 2, B8G8R8A8);
    EXPECT_EQ(LImage::Resize(quiet, source, destination, 0, 5, false, LImage::ResizeFilterNearest),
              LProcessResultSuccess);
    EXPECT_FALSE(destination.IsValid());
    EXPECT_EQ(destination.pixelFormat, PixelFormatNone);

    RecordingJob stopped;
    stopped.stopAfterChecks = 0;
    EXPECT_EQ(LImage::Resize(stopped, source, destination, 4, 2, false, LImage::ResizeFilterNearest),
              LProcessResultStopped);

    // No scaler ran: a failure, not a success with unscaled pixels.
    EXPECT_EQ(LImage::Resize(quiet, source, destination, 4, 2, false, LImage::ResizeFilter(7)),
              LProcessResultFailure);
    // R8G8B8 is refused, although nearest scaling accepts B8G8R8, which has the same pixel size.
    LImageBuffer rgb;
    LImage::New(rgb, 4, 4, R8G8B8);
    EXPECT_EQ(LImage::Resize(quiet, rgb, destination, 2, 2, false, LImage::ResizeFilterNearest),
              LProcessResultFailure);
}

TEST(ImageOps, SmoothResizeAveragesAndKeepsAlphaStraight)
{
    LImageBuffer source;
    LImage::New(source, 4, 4, B8G8R8A8);
    // Left half opaque red, right half transparent green.
    LImageIterator it(source, LImageScanOrder0);
    for (int i = 0; it.IsValid(); it.Next(), ++i)
        it.Write(i % 4 < 2 ? LPixelColour(0xFFFF0000u) : LPixelColour(0x0000FF00u));
    LImageBuffer small;
    LProcessInterfaceVoid job;
    ASSERT_EQ(LImage::Resize(job, source, small, 1, 1, false, LImage::ResizeFilterSmooth), LProcessResultSuccess);
    // Half the pixels are opaque, so alpha averages 127.5. Colours must be weighted by alpha: a
    // plain average would mix in the hidden green and halve the red.
    const LPixelColour c = At(small, 0, 0);
    EXPECT_NEAR(c.GetAlpha(), 128, 2);
    EXPECT_EQ(c.GetRed(), 255);  // transparent green does not tint it
    EXPECT_EQ(c.GetGreen(), 0);

    // A flat picture must stay exactly flat, so the filter weights have to add up to one
    // everywhere, borders included, even at uneven ratios such as 7 / 3.
    LImageBuffer flat;
    LImage::New(flat, 3, 3, B8G8R8);
    ASSERT_EQ(flat.Clear(LPixelColour(0xFF336699u)), LProcessResultSuccess);
    LImageBuffer big;
    ASSERT_EQ(LImage::Resize(job, flat, big, 7, 5, false, LImage::ResizeFilterSmooth), LProcessResultSuccess);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(At(big, x, y).value, 0xFF336699u);
}

TEST(ImageOps, CopyClipsToBothBuffers)
{
    LImageBuffer source;
    LImage::New(source, 4, 4, B8G8R8A8);
    Number(source);
    // Whatever is cut from one side is cut from the other too. In the second case source column -1
    // is dropped, so the target starts at 3 instead of 2, and columns 3 and 4 are written.
    struct Case {
        const char* name;
        int dstX, dstY, srcX, srcY, w, h;
        int copiedX, copiedY, copiedW, copiedH;  // destination rectangle written
    } cases[] = {
        {"inside", 1, 1, 0, 0, 2, 2, 1, 1, 2, 2},
        {"source left and above", 2, 2, -1, -1, 3, 3, 3, 3, 2, 2},
        {"destination left and above", -1, -2, 0, 0, 4, 4, 0, 0, 3, 2},
        {"past both", 3, 3, 2, 2, 5, 5, 3, 3, 2, 2},
        {"outside", 10, 0, 0, 0, 2, 2, 0, 0, 0, 0},
        {"entirely left of the source", 0, 0, -5, 0, 3, 3, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageBuffer destination;
        LImage::New(destination, 5, 5, B8G8R8A8);
        ASSERT_EQ(destination.Clear(LPixelColour(0u)), LProcessResultSuccess);
        // A copy with nothing left after clipping still counts as success.
        EXPECT_EQ(LImage::Copy(source, destination, c.dstX, c.dstY, c.srcX, c.srcY, c.w, c.h),
                  LProcessResultSuccess);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool inside = x >= c.copiedX && x < c.copiedX + c.copiedW && y >= c.copiedY &&
                                    y < c.copiedY + c.copiedH;
                // Undoes the offset to find the source pixel: in the second case x = 3 gives 3 - 2
                // - 1 = 0. At runs only for the inside pixels, so the source is not read beyond
                // its edge.
                const LPixelColour want =
                    inside ? At(source, x - c.dstX + c.srcX, y - c.dstY + c.srcY) : LPixelColour(0u);
                EXPECT_EQ(At(destination, x, y), want) << x << "," << y;
            }
    }
}

TEST(ImageOps, CopyConvertsFormats)
{
    LImageBuffer source;
    LImage::New(source, 2, 1, R8G8B8A8);
    LImageIterator it(source, LImageScanOrder0);
    it.Write(LPixelColour(0x80102030u));
    it.Next();
    it.Write(LPixelColour(0xFFA0B0C0u));
    LImageBuffer destination;
    // The two formats differ only in the places of red and blue, so a raw byte copy would read
    // back as 0x80302010. Alpha 0x80 must come through as it is, without blending.
    LImage::New(destination, 2, 1, B8G8R8A8);
    EXPECT_EQ(LImage::Copy(source, destination, 0, 0, 0, 0, 2, 1), LProcessResultSuccess);
    EXPECT_EQ(At(destination, 0, 0).value, 0x80102030u);
    EXPECT_EQ(At(destination, 1, 0).value, 0xFFA0B0C0u);
}

TEST(ImageOps, DeleteAlphaMakesOpaque)
{
    LImageBuffer source;
    LImage::New(source, 3, 1, B8G8R8A8);
    LImageIterator it(source, LImageScanOrder0);
    it.Write(LPixelColour(0x00000000u));
    it.Next();
    it.Write(LPixelColour(0xFF123456u));
    it.Next();
    it.Write(LPixelColour(0x80FF0000u));
    source.pixelsPerMetreX = 2835;

    LImageBuffer white;
    // Blends over white: alpha 128 leaves 127 parts of 255 of the background, so green and blue of
    // the red pixel become 0x7F. The resolution is carried over as well.
    ASSERT_TRUE(LImage::DeleteAlpha(source, white, 0xFFFFFF));
    EXPECT_EQ(At(white, 0, 0).value, 0xFFFFFFFFu);
    EXPECT_EQ(At(white, 1, 0).value, 0xFF123456u);
    EXPECT_EQ(At(white, 2, 0).value, 0xFFFF7F7Fu);
    EXPECT_EQ(white.pixelsPerMetreX, 2835);

    LImageBuffer kept;
    // With -1 there is no background to blend with: the colour channels stay as stored and only
    // alpha is set to 255, so half-transparent red turns into full red.
    ASSERT_TRUE(LImage::DeleteAlpha(source, kept, -1));
    EXPECT_EQ(At(kept, 0, 0).value, 0xFF000000u);
    EXPECT_EQ(At(kept, 2, 0).value, 0xFFFF0000u);
}

TEST(ImageOps, FlipsInPlaceAndIntoAnotherBuffer)
{
    for (pixelformat_t format : {B8G8R8A8, B8G8R8, B5G6R5, R8G8B8A8}) {
        SCOPED_TRACE(format);
        for (bool bottomUp : {false, true}) {
            // The odd size gives each flip a middle row or column that has to stay in place.
            LImageFormat f(format, 3, 3, bottomUp);
            f.SetDefaultAlignment();
            LImageBuffer source(f, true);
            Number(source);
            struct Mode {
                int32_t mode;
                bool mirrorX, mirrorY;
            } modes[] = {{1, true, false}, {2, false, true}, {3, true, true}};
            for (const Mode& m : modes) {
                SCOPED_TRACE(m.mode);
                LImageBuffer into(f, true);
                ASSERT_EQ(LImgProFlip(m.mode).ProcessImage(into, source), LProcessResultSuccess);
                LImageBuffer inPlace(f, true);
                // Works on a copy, because source must stay unflipped as the reference for both
                // results.
                ASSERT_TRUE(LImageBufferCopy(inPlace, source));
                ASSERT_EQ(LImgProFlip(m.mode).ProcessImage(inPlace), LProcessResultSuccess);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x) {
                        const LPixelColour want = At(source, m.mirrorX ? 2 - x : x, m.mirrorY ? 2 - y : y);
                        EXPECT_EQ(At(into, x, y), want);
                        EXPECT_EQ(At(inPlace, x, y), want);
                    }
            }
        }
    }
}

TEST(ImageOps, FlipRefusals)
{
    LImageBuffer row;
    LImage::New(row, 3, 1, B8G8R8);
    // Whether a single row can be flipped vertically depends on the format: B8G8R8 refuses, and
    // B8G8R8A8 of the same size succeeds.
    EXPECT_EQ(LImgProFlip(2).ProcessImage(row), LProcessResultFailure);
    LImageBuffer wide;
    LImage::New(wide, 3, 1, B8G8R8A8);
    EXPECT_EQ(LImgProFlip(2).ProcessImage(wide), LProcessResultSuccess);
    // Modes run from 0 to 3; 0 is accepted, and 4 is a failure.
    EXPECT_EQ(LImgProFlip(4).ProcessImage(wide), LProcessResultFailure);
    EXPECT_EQ(LImgProFlip(0).ProcessImage(wide), LProcessResultSuccess);
    LImageBuffer rgb;
    LImage::New(rgb, 2, 2, R8G8B8);
    EXPECT_EQ(LImgProFlip(1).ProcessImage(rgb), LProcessResultFailure);
}

TEST(ImageOps, StoppedApplyLeavesDestination)
{
    LImageBuffer source;
    LImage::New(source, 2, 2, B8G8R8A8);
    Number(source);
    LImageBuffer destination;
    LImage::New(destination, 2, 2, B8G8R8A8);
    // This colour has alpha 0x12, while the source pixels all have 255, so any pixel written
    // before the stop would show.
    ASSERT_EQ(destination.Clear(LPixelColour(0x12345678u)), LProcessResultSuccess);
    RecordingJob job;
    job.stopAfterChecks = 0;
    EXPECT_EQ(LApplyImageProcess(destination, source, LImgProScaleNe(), job), LProcessResultStopped);
    EXPECT_EQ(At(destination, 1, 1).value, 0x12345678u);
}

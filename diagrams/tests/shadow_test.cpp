// The page shadow drawn on a transparent picture: band profiles, the one-device-pixel gap
// between corners and bands, the corner profile and the anti-aliasing switch.
#include <gtest/gtest.h>

#include <cmath>

#include "llib/gtk/imagebufferpainter.h"
#include "shadow.h"

namespace {

class Canvas {
public:
    Canvas(int w, int h) : buffer(LImageFormat(B8G8R8A8, w, h, false), true)
    {
        buffer.ClearBlackTransparent();
        painter = new LImageBufferPainterDirect(buffer);
    }
    ~Canvas() { delete painter; }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    LPaintContext& ctx() { return painter->context; }
    int Alpha(int x, int y)
    {
        delete painter;
        painter = nullptr;
        return buffer.GetData()[uint64_t(y) * buffer.rowBytes + 4 * uint64_t(x) + 3];
    }

    LImageBuffer buffer;
    LImageBufferPainterDirect* painter = nullptr;
};

TEST(PageShadow, BandsFadeOutwardAndLeaveTheBoxClear)
{
    Canvas c(60, 60);
    LGuiColorAlpha black(0, 0, 0, 50);
    DrawShadowForRect(c.ctx(), LBoundingBox2T<float>(15, 15, 45, 45), 0, 0, black, 5, 5);
    // Just outside an edge the factor is 0.8 (t = 0.1), at the outer rim about 0.04.
    EXPECT_NEAR(c.Alpha(30, 14), 40, 3);   // top
    EXPECT_NEAR(c.Alpha(30, 10), 2, 2);    // top, outer rim
    EXPECT_NEAR(c.Alpha(30, 45), 40, 3);   // bottom
    EXPECT_NEAR(c.Alpha(14, 30), 40, 3);   // left
    EXPECT_NEAR(c.Alpha(45, 30), 40, 3);   // right
    EXPECT_NEAR(c.Alpha(47, 30), 15, 3);   // right, t = 0.5: factor 0.3
    EXPECT_EQ(c.Alpha(30, 30), 0);         // inside the box
    EXPECT_EQ(c.Alpha(30, 8), 0);          // beyond the blur
}

TEST(PageShadow, ADevicePixelGapSeparatesCornersFromBands)
{
    struct Case {
        const char* what;
        float scale;
        int gapColumn;  // device pixel between the top-left corner and the top band
        int row;
    };
    // Box (15, 15, 45, 45), radius 5: the corner ends at x = 20, the band starts one device pixel later.
    const Case cases[] = {
        {"scale 1", 1, 20, 12},
        {"scale 2", 2, 40, 24},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Canvas c(int(60 * k.scale), int(60 * k.scale));
        LMatrix<float> m;
        m.m00 = m.m11 = k.scale;
        LPaintSurface::TransformReset(c.ctx(), m);
        LGuiColorAlpha black(0, 0, 0, 50);
        DrawShadowForRect(c.ctx(), LBoundingBox2T<float>(15, 15, 45, 45), 0, 0, black, 5, 5);
        EXPECT_GT(c.Alpha(k.gapColumn - 1, k.row), 0);
        EXPECT_EQ(c.Alpha(k.gapColumn, k.row), 0);
        EXPECT_GT(c.Alpha(k.gapColumn + 1, k.row), 0);
    }
}

TEST(PageShadow, CornersShowTheBandProfileBetweenTheirRadii)
{
    // Radius 1 and blur 8 as the template thumbnails use it: the corner's stops sit at 8/9 of
    // the way in, so a corner pixel matches a band pixel at the same distance from the edge.
    Canvas c(80, 80);
    LGuiColorAlpha black(0, 0, 0, 200);
    DrawShadowForRect(c.ctx(), LBoundingBox2T<float>(20, 20, 60, 60), 0, 0, black, 8, 1);
    // Pixel (18, 18): its centre is 2.5 sqrt 2 from the corner centre (21, 21), 2.54 past the
    // inner radius.
    const float t = (2.5f * std::sqrt(2.0f) - 1) / 8;
    const float bandY = 20 - t * 8;  // the band point as far out
    const int bandAlpha = c.Alpha(40, int(bandY));
    const int cornerAlpha = c.Alpha(18, 18);
    EXPECT_GT(cornerAlpha, 60);
    EXPECT_NEAR(cornerAlpha, bandAlpha, 8);
}

TEST(PageShadow, AntiAliasingIsOnAfterwards)
{
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        Canvas c(40, 40);
        c.ctx().antialias = before;
        LGuiColorAlpha black(0, 0, 0, 50);
        DrawShadowForRect(c.ctx(), LBoundingBox2T<float>(10, 10, 30, 30), 0, 0, black, 5, 5);
        EXPECT_TRUE(c.ctx().antialias);
    }
}

TEST(PageShadow, OffsetMovesTheShadow)
{
    Canvas c(60, 60);
    LGuiColorAlpha black(0, 0, 0, 50);
    DrawShadowForRect(c.ctx(), LBoundingBox2T<float>(15, 15, 45, 45), 3, 4, black, 5, 5);
    EXPECT_NEAR(c.Alpha(30, 18), 40, 3);
    EXPECT_EQ(c.Alpha(30, 12), 0);
}

}  // namespace

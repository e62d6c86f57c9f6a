/*
 * Checks what a solid or transparent brush sets as the source of a cairo context, how gradient
 * brushes fill their stops, and which data copied brushes share. Colour channels hold 16 bits of
 * which the high byte counts, while alpha runs from 0 to 255. The gradient tests draw nothing:
 * they change a brush through ChangeColor or SetBlend and read its public stop fields. The last
 * test covers the order in which a matrix combines rotation and translation.
 */
#include "llib/gui/brush.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The source is read after Restore, so the callers rely on Restore leaving it in place. A new
// cairo context starts with opaque black, so a brush that set nothing would show up as alpha 1.
void SourceOf(const LGuiBrush& brush, double& r, double& g, double& b, double& a)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    brush.Apply(cr);
    brush.Restore(cr);
    cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

TEST(GuiBrush, ApplySetsTheHighBytesOver255)
{
    double r, g, b, a;
    SourceOf(LGuiSolidBrush(LGuiColorAlpha(0xFF00, 0x8000, 0, 128)), r, g, b, a);
    EXPECT_NEAR(r, 1.0, 1e-6);
    // 0x8000 has the high byte 128, and 128 / 255 is 0.50196.
    EXPECT_NEAR(g, 0.50196, 1e-5);
    EXPECT_NEAR(b, 0.0, 1e-9);
    EXPECT_NEAR(a, 0.50196, 1e-5);
    // The low byte of a channel does not count.
    SourceOf(LGuiSolidBrush(LGuiColorAlpha(0x80FF, 0, 0, 255)), r, g, b, a);
    // Dividing the whole 0x80FF by 65535 would give 0.5039 and miss the tolerance.
    EXPECT_NEAR(r, 0.50196, 1e-5);
    SourceOf(LGuiTransparentBrush(), r, g, b, a);
    EXPECT_EQ(a, 0.0);
}

TEST(GuiBrush, NewBrushesHaveTheirDefaults)
{
    LGuiBrushGradientLinear linear;
    EXPECT_EQ(linear.kind, LGuiBrushKindGradientLinear);
    EXPECT_EQ(linear.stopCount, 2u);
    EXPECT_EQ(linear.stopPositions[0], 0.0f);
    EXPECT_EQ(linear.stopPositions[1], 1.0f);
    for (const LGuiColorAlpha& c : linear.stopColours) {
        EXPECT_EQ(c.red | c.green | c.blue, 0);
        EXPECT_EQ(c.alpha, 255);
    }
    EXPECT_EQ(LGuiBrushGradientRadial().kind, LGuiBrushKindGradientRadial);
    EXPECT_EQ(LGuiTextureBrush().kind, LGuiBrushKindTexture);
    const LGuiTransparentBrush clear;
    EXPECT_EQ(clear.colour.red | clear.colour.green | clear.colour.blue | clear.colour.alpha, 0);
}

TEST(GuiBrush, SetBlendTruncatesBetweenTheEndColours)
{
    LGuiBrushGradientLinear brush;
    brush.ChangeColor(LGuiColorAlpha(0, 0, 0, 0), LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
    const float factors[3] = {0, 0.5f, 1};
    // The middle position differs from its factor, so a blend that mixed the colours by position
    // would fail.
    const float positions[3] = {0, 0.25f, 1};
    ASSERT_TRUE(brush.SetBlend(factors, positions, 3));
    EXPECT_EQ(brush.stopCount, 3u);
    // Half of 255 is 127.5, cut to 127. The channel is then 127 << 8, or 0x7F00; halving 0xFF00
    // directly would give 0x7F80.
    const int expect[3] = {0, 127, 255};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(brush.stopColours[i].red, expect[i] << 8);
        EXPECT_EQ(brush.stopColours[i].green, expect[i] << 8);
        EXPECT_EQ(brush.stopColours[i].blue, expect[i] << 8);
        EXPECT_EQ(brush.stopColours[i].alpha, expect[i]);
        EXPECT_EQ(brush.stopPositions[i], positions[i]);
    }
    LGuiBrushGradientRadial radial;
    // A count of zero is accepted and removes the two default stops.
    ASSERT_TRUE(radial.SetBlend(factors, positions, 0));
    EXPECT_EQ(radial.stopCount, 0u);
}

TEST(GuiBrush, MoreThanTwentyStopsAreRefused)
{
    LGuiColorAlpha colours[21];
    float positions[21] = {};
    LGuiBrushGradientLinear brush;
    // A marker that shows whether a refused call wrote to the stops before returning false.
    brush.stopColours[0] = LGuiColorAlpha(0x1200, 0, 0);
    EXPECT_FALSE(brush.ChangeColor(colours, positions, 21));
    EXPECT_FALSE(brush.SetBlend(positions, positions, 21));
    EXPECT_EQ(brush.stopCount, 2u);
    EXPECT_EQ(brush.stopColours[0].red, 0x1200);
    EXPECT_TRUE(brush.ChangeColor(colours, positions, 20));
    EXPECT_EQ(brush.stopCount, 20u);
}

TEST(GuiBrush, NoStopsMeansNoStopBeforeTheFirst)
{
    LGuiBrushGradientLinear brush;
    brush.colour = LGuiColorAlpha(0x1100, 0x2200, 0x3300, 44);
    brush.stopColours[0] = LGuiColorAlpha(0x4000, 0x4000, 0x4000, 200);
    // With no stops, an index of count minus one would be -1 and land in front of the array.
    brush.stopCount = 0;
    brush.ChangeColor(LGuiColorAlpha(0x8000, 0, 0, 255), LGuiColorAlpha(0, 0x8000, 0, 255));
    EXPECT_EQ(brush.stopColours[0].red, 0x8000);
    EXPECT_EQ(brush.colour.red, 0x1100);  // the field before the stops is untouched
    EXPECT_EQ(brush.colour.alpha, 44);
    const float factors[2] = {0, 1};
    ASSERT_TRUE(brush.SetBlend(factors, factors, 2));
    EXPECT_EQ(brush.stopColours[0].red, 0x8000);  // stop 0 serves as both ends
    EXPECT_EQ(brush.stopColours[1].red, 0x8000);
    EXPECT_EQ(brush.stopColours[1].green, 0);
}

TEST(GuiBrush, BrushesAreCopiedByValue)
{
    LGuiBrushGradientRadial a;
    a.radiusX = 5;
    LGuiBrushGradientRadial b = a;
    b.stopColours[1] = LGuiColorAlpha(0xFF00, 0, 0);
    b.radiusX = 7;
    EXPECT_EQ(a.stopColours[1].red, 0);
    EXPECT_EQ(a.radiusX, 5);

    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    LGuiImage image;
    image.CreateFromCGImage(picture, nullptr);
    // This gives up the test's own reference, so the image has to keep the surface alive from here
    // on.
    cairo_surface_destroy(picture);
    LGuiTextureBrush original(image, 0.5f);
    {
        LGuiTextureBrush copy = original;
        // Copies share one surface, whereas each gradient brush above holds its own stops.
        EXPECT_EQ(copy.image.GetSurface(), original.image.GetSurface());
    }
    int w = 0, h = 0;
    original.image.GetSize(w, h);  // still alive after the copy is gone
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
}

TEST(Matrix, PreRotateAppliesTheRotationFirst)
{
    LMatrix<float> m;
    EXPECT_EQ(m.m00, 1);
    EXPECT_EQ(m.m33, 1);
    EXPECT_EQ(m.m30, 0);
    m.m30 = 10;  // a translation
    // Rotating last would move (1, 0) to (11, 0) and then turn it to (0, 11). Points are row
    // vectors, so the translation sits in row 3.
    m.PreRotateAboutZ(float(M_PI / 2));
    // (1, 0) turns to (0, 1), then moves by (10, 0).
    const float x = 1, y = 0;
    EXPECT_NEAR(x * m.m00 + y * m.m10 + m.m30, 10, 1e-5);
    EXPECT_NEAR(x * m.m01 + y * m.m11 + m.m31, 1, 1e-5);
    EXPECT_NEAR(m.m10, -1, 1e-6);
    EXPECT_EQ(m.m30, 10);
    EXPECT_EQ(m.m22, 1);
}

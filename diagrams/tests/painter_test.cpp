// The surface painter on an off-screen picture: gradient fills against reference pictures
// computed from the gradient formulas, dash patterns, transforms, images and text colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../llib/gtk/tests/golden.h"
#include "brush.h"
#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_png.h"
#include "llib/graphics/vectorimage.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "sitecanvas.h"
#include "stroke.h"

namespace {

// The colour of a pixel of a B8G8R8A8 or B8G8R8 picture, either row order.
LPixelColour PixelAt(const LImageBuffer& image, int x, int y)
{
    // A bottom-up picture stores its last row first: with a height of 32, y = 0 is found in stored
    // row 31.
    const int row = image.bottomUp ? image.heightPixels - 1 - y : y;
    const uint8_t* p = image.GetData() + uint64_t(row) * image.rowBytes;
    if (image.pixelFormat == B8G8R8A8) {
        p += 4 * uint64_t(x);
        // The bytes lie blue, green, red, alpha, and the colour takes alpha first, hence the
        // reversed indices.
        return LPixelColour(p[3], p[2], p[1], p[0]);
    }
    p += 3 * uint64_t(x);
    // Three-byte pixels carry no alpha, so 255 is filled in and they compare equal to opaque
    // colours.
    return LPixelColour(255, p[2], p[1], p[0]);
}

using Canvas = SiteCanvas;

// Channels are 16 bits wide with the visible value in the high byte, so 0xFF00 is read back from a
// picture as 0xFF.
const LGuiColorAlpha kRed(0xFF00, 0, 0);
const LGuiColorAlpha kBlue(0, 0, 0xFF00);

// A figure of half-size (32, 16) centred on the 64 x 32 canvas, drawn in its own frame.
void FillFigure(Canvas& canvas, const KDBrush& brush)
{
    // Moves the origin to the middle of the canvas. The frame from (-32, -16) to (32, 16) then
    // covers x 0 to 64 and y 0 to 32, which is the whole picture.
    LMatrix<float> centre;
    centre.m30 = 32;
    centre.m31 = 16;
    canvas.painter->TransformReset(centre);
    LGraphicsPath frame;
    frame.AddRectangle(-32, -16, 64, 32);
    brush.FillPath(*canvas.painter, frame, Vec2<float>(32, 16));
}

TEST(SurfacePainter, LinearGradientMatchesItsReference)
{
    Canvas canvas(64, 32);
    KDLinearGradientBrush brush;
    brush.geometry[0] = -1;
    brush.geometry[1] = 0;
    brush.geometry[2] = 1;
    brush.geometry[3] = 0;
    brush.AppendStop(0, kRed);
    brush.AppendStop(1, kBlue);
    FillFigure(canvas, brush);
    canvas.Finish();
    EXPECT_TRUE(VGGoldenMatches(canvas.buffer, "gradient-linear", 4));
}

TEST(SurfacePainter, EllipticalRadialGradientMatchesItsReference)
{
    Canvas canvas(64, 32);
    KDRadialGradientBrush brush;
    // Centred, the second point as far out as the radius, so the stops keep their places.
    brush.geometry[0] = 0;
    brush.geometry[1] = 0;
    brush.geometry[2] = 2 * std::sqrt(2.0f);
    brush.geometry[3] = 0;
    brush.AppendStop(0.5f, kRed);
    brush.AppendStop(1.0f, kBlue);
    FillFigure(canvas, brush);
    canvas.Finish();
    EXPECT_TRUE(VGGoldenMatches(canvas.buffer, "gradient-radial", 6));
}

TEST(SurfacePainter, LongDashAtWidthTwoIsTwentyOnEightOff)
{
    Canvas canvas(130, 20);
    KDStroke stroke;
    stroke.fWidth = 2;
    stroke.nDash = kKDDashLongDash;
    stroke.pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
    LLineStyle style;
    // The style is taken only after the width and dash are set, because it is what carries the
    // dash pattern into DrawPath.
    stroke.GetLineStyle(style);
    LGraphicsPath line;
    line.AddLine(2, 10, 120, 10);
    stroke.pBrush->DrawPath(*canvas.painter, line, Vec2<float>(1, 1), stroke.fWidth, &style);
    canvas.Finish();

    std::vector<int> runs;  // alternating dark and light run lengths from x = 2
    bool dark = true;
    int length = 0;
    for (int x = 2; x < 120; ++x) {
        // Black ink on a white ground: the halfway threshold gives each softened edge pixel to one
        // side or the other.
        const bool d = PixelAt(canvas.buffer, x, 10).GetRed() < 128;
        if (d == dark) {
            ++length;
        } else {
            // A run is stored only when the shade changes, so the one still open at x = 119 is
            // left out. With a period of 28, dashes start at 2, 30, 58, 86 and 114; the last is
            // cut to 6 pixels by the line's end and never enters the list.
            runs.push_back(length);
            dark = d;
            length = 1;
        }
    }
    // Stops the test here if there are too few runs, as the indexing below would go past the end.
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0], 20);
    EXPECT_EQ(runs[1], 8);
    EXPECT_EQ(runs[2], 20);
    EXPECT_EQ(runs[3], 8);
    // The dash is as thick as the line: rows 9 and 10 are covered, 8 and 11 are not.
    EXPECT_LT(PixelAt(canvas.buffer, 5, 9).GetRed(), 128);
    EXPECT_GT(PixelAt(canvas.buffer, 5, 11).GetRed(), 128);
}

TEST(SurfacePainter, SolidFillFollowsTheTransformAndUnknownTypesDrawNothing)
{
    Canvas canvas(40, 20);
    LMatrix<float> shift;
    // Puts the square's 0 to 10 at x 20 to 30. The probe at (25, 5) is inside it, (5, 5) is where
    // it would lie had the shift been ignored, and (25, 15) is below it.
    shift.m30 = 20;
    canvas.painter->TransformReset(shift);
    LGraphicsPath square;
    square.AddRectangle(0, 0, 10, 10);
    LBrushInfo red;
    red.type = kLBrushInfoSolid;
    red.colour = kRed;
    canvas.painter->FillPath(red, square);
    LBrushInfo none;
    none.type = 9;
    none.colour = kBlue;
    LGraphicsPath all;
    // After the shift this covers the entire 40 x 20 canvas, so a fill with the unknown type would
    // turn every probe blue, the red square included.
    all.AddRectangle(-20, 0, 40, 20);
    canvas.painter->FillPath(none, all);
    canvas.painter->DrawPath(none, all, 4, nullptr);
    // No Finish call is made here: the first probe goes through canvas.At and the later ones read
    // the buffer directly, so keep them in this order.
    EXPECT_EQ(canvas.At(25, 5), LPixelColour(0xFFFF0000u));
    EXPECT_EQ(PixelAt(canvas.buffer, 5, 5), LPixelColour(0xFFFFFFFFu));
    EXPECT_EQ(PixelAt(canvas.buffer, 25, 15), LPixelColour(0xFFFFFFFFu));
}

TEST(SurfacePainter, DrawsBitmapsIntoTheirRectangle)
{
    LImageBuffer image(LImageFormat(B8G8R8A8, 2, 2, false), true);
    ASSERT_TRUE(image.IsValid());
    (void)image.Clear(LPixelColour(0xFF0000FFu));
    Canvas canvas(20, 20);
    // The 2 x 2 picture is stretched to cover pixels 4 to 11 both ways, which leaves (2, 2) and
    // (13, 8) white.
    canvas.painter->DrawImage(image, 4, 4, 8, 8);
    canvas.painter->DrawRotatedImage(image, 14, 14, 4, 4);
    EXPECT_EQ(canvas.At(8, 8), LPixelColour(0xFF0000FFu));
    EXPECT_EQ(PixelAt(canvas.buffer, 15, 15), LPixelColour(0xFF0000FFu));
    EXPECT_EQ(PixelAt(canvas.buffer, 2, 2), LPixelColour(0xFFFFFFFFu));
    EXPECT_EQ(PixelAt(canvas.buffer, 13, 8), LPixelColour(0xFFFFFFFFu));
}

TEST(SurfacePainter, DrawsVectorImagesIntoTheirWholeUnitBox)
{
    static const char kSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
                               "viewBox=\"0 0 10 10\"><rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
                               "fill=\"#0000ff\"/></svg>";
    LVectorImage image;
    // One less than the array's size, so the string's closing zero is not parsed as part of the
    // SVG.
    LInputStreamBuffer stream(kSvg, sizeof kSvg - 1);
    LProcessInterfaceVoid job;
    ASSERT_EQ(LVectorImageLoadSVG(job, stream, image, 96), LProcessResultSuccess);
    Canvas canvas(20, 20);
    canvas.painter->DrawImage(image, 4, 4, 8.9f, 8.9f);  // an 8 by 8 box at (4, 4)
    canvas.painter->DrawImage(image, 14, 14, 0.5f, 6);    // cut to nothing: nothing drawn
    // The renderer's scale and the translation were undone: a bitmap drawn next lands where it
    // is asked to.
    LImageBuffer red(LImageFormat(B8G8R8A8, 1, 1, false), true);
    (void)red.Clear(LPixelColour(0xFFFF0000u));
    // Had the 4 pixel translation stayed in force, this single red pixel would miss (0, 0) and the
    // last check would find white there.
    canvas.painter->DrawImage(red, 0, 0, 1, 1);
    EXPECT_EQ(canvas.At(5, 5), LPixelColour(0xFF0000FFu));
    // These two probes pin the cut from 8.9 to 8: the box ends with pixel 11, whereas rounding up
    // to 9 would colour pixel 12 too.
    EXPECT_EQ(PixelAt(canvas.buffer, 11, 11), LPixelColour(0xFF0000FFu));
    EXPECT_EQ(PixelAt(canvas.buffer, 12, 12), LPixelColour(0xFFFFFFFFu));
    EXPECT_EQ(PixelAt(canvas.buffer, 3, 5), LPixelColour(0xFFFFFFFFu));
    EXPECT_EQ(PixelAt(canvas.buffer, 15, 16), LPixelColour(0xFFFFFFFFu));
    EXPECT_EQ(PixelAt(canvas.buffer, 0, 0), LPixelColour(0xFFFF0000u));
}

TEST(SurfacePainter, OpaqueTextColourGetsFullAlpha)
{
    Canvas canvas(4, 4);
    // Starts from an alpha of 10, so the 255 checked below can only come from the SetTextColor
    // call.
    canvas.surface->context.textColour = LGuiColorAlpha(0, 0, 0, 10);
    canvas.painter->SetTextColor(LGuiColorRef(0x1200, 0x3400, 0x5600));
    EXPECT_EQ(canvas.surface->context.textColour.alpha, 255);
    EXPECT_EQ(canvas.surface->context.textColour.green, 0x3400);
    // A colour with an alpha of its own keeps it: 40 stays 40 and is not raised to 255.
    canvas.painter->SetTextColor(LGuiColorAlpha(1, 2, 3, 40));
    EXPECT_EQ(canvas.surface->context.textColour.alpha, 40);
}

}  // namespace

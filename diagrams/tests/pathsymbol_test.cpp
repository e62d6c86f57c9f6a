// Bounding, painting and hit-testing symbols drawn from fill and stroke paths, and the palette
// icons.
#include <gtest/gtest.h>

#include "brush.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"
#include "stroke.h"
#include "testobjects.h"

namespace {

// The half-size rectangle of a symbol in its own frame.
LGraphicsPath Frame(const KDSymbol& s)
{
    // Spans -vHalfSize to +vHalfSize around the origin: a half-size of (10, 5) gives the rectangle
    // at (-10, -5), 20 wide and 10 high. The symbol's position and rotation are left out, as
    // painting and hit-testing apply them to the path.
    LGraphicsPath p;
    p.AddRectangle(-s.vHalfSize.x, -s.vHalfSize.y, 2 * s.vHalfSize.x, 2 * s.vHalfSize.y);
    return p;
}

// Gives back a new black stroke that the caller hands to a symbol's pStroke. The brush has to stay
// a KDSolidBrush, because the line-art test casts pBrush to that type to change its colour.
KDStroke* Stroke(float width)
{
    KDStroke* s = new KDStroke;
    s->fWidth = width;
    s->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
    return s;
}

// Half of the stroke's width lies inside the outline, and the fill shrinks to end at that inner
// edge. With width 4 and half-size (10, 5) the scales are (10 - 2) / 10 = 0.8 and (5 - 2) / 5 =
// 0.6, so each axis has a factor of its own.
TEST(PathSymbol, FillInsideTheStrokeIsScaled)
{
    struct Case {
        const char* what;
        float strokeWidth;  // 0: no stroke
        float kx, ky;
    };
    const Case cases[] = {
        {"stroke 4 on half-size (10, 5)", 4, 0.8f, 0.6f},
        {"no stroke", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSymbol s;
        s.vHalfSize = Vec2<float>(10, 5);
        s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        if (c.strokeWidth > 0) s.pStroke = Stroke(c.strokeWidth);
        float kx, ky;
        KDPathSymbolFillScale(&s, kx, ky);
        EXPECT_FLOAT_EQ(kx, c.kx);
        EXPECT_FLOAT_EQ(ky, c.ky);

        RecordingPainter painter;
        const LGraphicsPath frame = Frame(s);
        // The view is the identity and the symbol sits at its default place, so the recorded
        // bounds can be read in symbol units: right 10 * 0.8 = 8 and bottom 5 * 0.6 = 3 for the
        // stroked case.
        KDDrawPathSymbol(painter, Mat2<float>(), &s, &frame, &frame, false);
        const RecordingPainter::Call* fill = painter.First("FillPath");
        // An assertion rather than an expectation, since the next lines read through the pointer.
        ASSERT_NE(fill, nullptr);
        EXPECT_FLOAT_EQ(fill->bounds.right, 10 * c.kx);
        EXPECT_FLOAT_EQ(fill->bounds.bottom, 5 * c.ky);
        EXPECT_EQ(painter.Count("DrawPath"), c.strokeWidth > 0 ? 1 : 0);
    }
}

// Pins the order of the two transforms. Applying the view before the figure would take (1, 0) to
// (7, 0), then (0, 7), then (10, 27), instead of the expected (25, 42).
TEST(PathSymbol, PaintSetsFigureTimesViewFirst)
{
    TestSymbol s;
    s.vPosition = Vec2<float>(10, 20);
    // A quarter turn, given as cosine 0 and sine 1: it takes (1, 0) to (0, 1).
    ASSERT_TRUE(s.SetRotation(Rot2<float>(0, 1)));
    s.pFillBrush = new KDSolidBrush;
    RecordingPainter painter;
    const LGraphicsPath frame = Frame(s);
    KDDrawPathSymbol(painter, Mat2<float>::FromScaleTranslation(2, 2, 5, 0), &s, &frame, nullptr, false);
    ASSERT_FALSE(painter.calls.empty());
    // The transform has to be in place before anything is painted, so it is the very first
    // recorded call that must carry it.
    ASSERT_EQ(painter.calls[0].what, "TransformReset");
    const LMatrix<float>& m = painter.calls[0].transform;
    // (1, 0) of the frame: rotated to (0, 1), moved to (10, 21), then scaled and shifted.
    EXPECT_FLOAT_EQ(1 * m.m00 + 0 * m.m10 + m.m30, 25);
    // Points are row vectors here: the translation sits in m30 and m31, and y is 2 * 21 + 0 = 42.
    EXPECT_FLOAT_EQ(1 * m.m01 + 0 * m.m11 + m.m31, 42);
}

// A stroke path counts towards the bounds when there is a stroke to draw along it. Without one,
// the box is that of the fill path, however far the other path reaches.
TEST(PathSymbol, TwoPathBoundsOfAFillWithoutStrokeAreTheFillsBounds)
{
    TestSymbol s;
    s.pFillBrush = new KDSolidBrush;
    LGraphicsPath fill, stroke;
    fill.AddRectangle(0, 0, 10, 4);
    // Much larger than the fill path, so that a result taken from the wrong path cannot pass by
    // chance.
    stroke.AddRectangle(-50, -50, 100, 100);
    const LBoundingBox2T<float> b = KDComputePathSymbolBounds(&s, &fill, &stroke, true);
    EXPECT_FLOAT_EQ(b.left, 0);
    EXPECT_FLOAT_EQ(b.right, 10);
    EXPECT_FLOAT_EQ(b.bottom, 4);

    // Now the stroke path counts, widened by half the stroke's width on each side: -50 - 1 = -51
    // and 50 + 1 = 51.
    s.pStroke = Stroke(2);
    const LBoundingBox2T<float> widened = KDComputePathSymbolBounds(&s, &fill, &stroke, false);
    EXPECT_FLOAT_EQ(widened.left, -51);
    EXPECT_FLOAT_EQ(widened.right, 51);
}

// The overload with one path uses it for fill and stroke alike. A stroke 4 wide moves the left
// edge from 0 to -2, half its width.
TEST(PathSymbol, OnePathBoundsAreWidenedByTheStroke)
{
    TestSymbol s;
    LGraphicsPath path;
    path.AddRectangle(0, 0, 10, 10);
    EXPECT_FLOAT_EQ(KDComputePathSymbolBounds(&s, &path, false).left, 0);
    s.pStroke = Stroke(4);
    EXPECT_FLOAT_EQ(KDComputePathSymbolBounds(&s, &path, false).left, -2);
    // A null path is accepted and gives a box whose right edge is 0, even with a stroke set and
    // text asked for.
    EXPECT_EQ(KDComputePathSymbolBounds(&s, nullptr, true).right, 0);
}

// The last argument of the bounds, painting and hit-test functions says whether the symbol's text
// takes part. Note the two frames in use: the path for the bounds is in document coordinates,
// while the paths for painting and hit-testing are in the symbol's own.
TEST(PathSymbol, TextCountsOnlyWithText)
{
    TestSymbol s(kKDObjectTypeSymbol);
    s.vPosition = Vec2<float>(100, 100);
    s.vHalfSize = Vec2<float>(20, 10);
    s.pText = new LRichTextArea;
    s.pText->AlterText(0, 0, "label");
    s.LayoutText();
    LGraphicsPath path;
    path.AddRectangle(95, 98, 10, 4);  // in document coordinates, inside the text's box
    const LBoundingBox2T<float> with = KDComputePathSymbolBounds(&s, &path, true);
    const LBoundingBox2T<float> without = KDComputePathSymbolBounds(&s, &path, false);
    EXPECT_FLOAT_EQ(without.left, 95);
    // The text's box is the symbol's box less half a unit at either side: 100 - 20 + 0.5 = 80.5
    // and 100 + 20 - 0.5 = 119.5. It encloses the path's 95 to 105 and so decides the result.
    EXPECT_FLOAT_EQ(with.left, 80.5f);
    EXPECT_FLOAT_EQ(with.right, 119.5f);

    RecordingPainter painter;
    const LGraphicsPath frame = Frame(s);
    KDDrawPathSymbol(painter, Mat2<float>(), &s, &frame, nullptr, false);
    EXPECT_EQ(painter.Count("DrawText"), 0);
    // The same painter records on, so the count of 1 below belongs to this second drawing alone.
    KDDrawPathSymbol(painter, Mat2<float>(), &s, &frame, nullptr, true);
    ASSERT_EQ(painter.Count("DrawText"), 1);
    // Compares the first five characters, so that anything recorded after the label does not
    // matter.
    EXPECT_EQ(painter.First("DrawText")->text.substr(0, 5), "label");

    // Inside the text bounds but outside both paths: a hit only with text.
    TestSymbol& t = s;
    // Placed at (100, 100) this path covers 99 to 101, which leaves the tested point (115, 100) 14
    // units outside it but within the text's 80.5 to 119.5.
    const LGraphicsPath small = [] {
        LGraphicsPath p;
        p.AddRectangle(-1, -1, 2, 2);
        return p;
    }();
    EXPECT_FALSE(KDPathSymbolOverlapPoint(Vec2<float>(115, 100), Mat2<float>(), &t, &small, nullptr, false));
    EXPECT_TRUE(KDPathSymbolOverlapPoint(Vec2<float>(115, 100), Mat2<float>(), &t, &small, nullptr, true));
}

// For the text type an empty text suppresses fill and stroke too, although both are set here. The
// bounds still cover the half-size.
TEST(PathSymbol, ATextSymbolWithoutTextPaintsNothingButKeepsItsBounds)
{
    TestSymbol s(kKDObjectTypeText);
    s.vHalfSize = Vec2<float>(10, 5);
    s.pFillBrush = new KDSolidBrush;
    s.pStroke = Stroke(1);
    RecordingPainter painter;
    const LGraphicsPath frame = Frame(s);
    KDDrawPathSymbol(painter, Mat2<float>(), &s, &frame, &frame, true);
    EXPECT_TRUE(painter.calls.empty());
    const LBoundingBox2T<float> b = KDComputePathSymbolBounds(&s, &frame, &frame, true);
    // Inequalities, because the stroke may push the box out beyond the half-size.
    EXPECT_LE(b.left, -10);
    EXPECT_GE(b.bottom, 5);
}

// In line art the fill path is painted in the stroke's colour. The fill brush is red and the
// stroke green, so the recorded colour tells which one was used.
TEST(PathSymbol, LineArtUsesTheStrokeColourForBothPaths)
{
    TestSymbol s;
    s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    s.pStroke = Stroke(1);
    static_cast<KDSolidBrush*>(s.pStroke->pBrush)->colour = LGuiColorAlpha(0, 0xFF00, 0);
    RecordingPainter painter;
    const LGraphicsPath frame = Frame(s);
    KDDrawPathSymbolStroke(painter, Mat2<float>(), &s, &frame, &frame, false);
    ASSERT_NE(painter.First("FillPath"), nullptr);
    EXPECT_EQ(painter.First("FillPath")->brush.colour.green, 0xFF00);
    ASSERT_NE(painter.First("DrawPath"), nullptr);
    EXPECT_EQ(painter.First("DrawPath")->brush.colour.green, 0xFF00);

    // Without a stroke the fill brush fills and nothing is stroked.
    delete s.pStroke;
    // The pointer must be cleared after the delete: the next drawing looks at it to choose between
    // the stroke's colour and the fill brush.
    s.pStroke = nullptr;
    // A fresh painter, as the first one still holds the calls of the stroked drawing.
    RecordingPainter second;
    KDDrawPathSymbolStroke(second, Mat2<float>(), &s, &frame, &frame, false);
    EXPECT_EQ(second.First("FillPath")->brush.colour.red, 0xFF00);
    EXPECT_EQ(second.Count("DrawPath"), 0);
}

// The inside of a fill path can be hit although no brush would paint it. The half-size is
// TestSymbol's default, and the two points need it to lie between 0.5 and 2 across.
TEST(PathSymbol, HitInsideTheFillPathWithoutAFillBrush)
{
    TestSymbol s;
    s.vPosition = Vec2<float>(50, 50);
    const LGraphicsPath frame = Frame(s);
    EXPECT_TRUE(KDPathSymbolOverlapPoint(Vec2<float>(50.5f, 49.5f), Mat2<float>(), &s, &frame, nullptr, false));
    EXPECT_FALSE(KDPathSymbolOverlapPoint(Vec2<float>(52, 50), Mat2<float>(), &s, &frame, nullptr, false));
}

// The tested outline is the wider of the stroke itself and 8 view units, 4 on either side of the
// line. In symbol units that is 8 / scale: 16 at scale 0.5 and 2 at scale 4, but 0.5 at scale 16,
// where the stroke's own width of 1 wins.
TEST(PathSymbol, ThinLinesAreHitWithinFourViewUnits)
{
    struct Case {
        float scale;
        float halfWidth;  // of the tested outline, in symbol units
    };
    // A stroke 1 wide: outline width 16 at scale 0.5, 2 at scale 4, its own 1 at scale 16.
    const Case cases[] = {{0.5f, 8}, {4, 1}, {16, 0.5f}};
    TestSymbol s;
    s.pStroke = Stroke(1);
    LGraphicsPath line;
    line.AddLine(-10, 0, 10, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(c.scale, c.scale, 0, 0);
        // Takes the distance from the line in symbol units and converts it to view units, in which
        // the hit test expects its point. At x = 0 the point is opposite the middle of the line,
        // away from its ends.
        auto hit = [&](float dy) {
            return KDPathSymbolOverlapPoint(Vec2<float>(0, dy * c.scale), view, &s, nullptr, &line, false);
        };
        // One tenth inside and one tenth outside the limit: at scale 4 a distance of 0.9 hits and
        // 1.1 misses.
        EXPECT_TRUE(hit(c.halfWidth * 0.9f));
        EXPECT_FALSE(hit(c.halfWidth * 1.1f));
    }
}

TEST(PathSymbolIcon, OutlineOnlyWithoutFillOrLabel)
{
    LImageBuffer buffer(LImageFormat(B8G8R8A8, 40, 40, false), true);
    buffer.ClearBlackTransparent();
    {
        // The inner block ends the painter's life before the pixels are read from the buffer.
        LImageBufferPainterDirect painter(buffer);
        LGraphicsPath outline;
        outline.AddRectangle(-0.5f, -0.5f, 1, 1);
        KDDrawPathSymbolIcon(painter.context, 40, 40, &outline, nullptr, nullptr, 10, LGuiColorAlpha(0, 0, 0));
    }
    auto at = [&](int x, int y) {
        // Rows are stepped by rowBytes, not by 4 * width, as a row may be padded. The bytes lie in
        // the order blue, green, red, alpha, while the colour is built from alpha down to blue.
        const uint8_t* p = buffer.GetData() + uint64_t(y) * buffer.rowBytes + 4 * uint64_t(x);
        return LPixelColour(p[3], p[2], p[1], p[0]);
    };
    // The outline maps to the square (10, 10) - (30, 30), stroked 2 wide in the icon colour.
    EXPECT_EQ(at(10, 20), LPixelColour(255, 100, 130, 255));
    // A stroke 2 wide along y = 30 covers rows 29 and 30 completely, just as the one along x = 10
    // covers columns 9 and 10. Both probes therefore see the plain colour without a blended edge.
    EXPECT_EQ(at(20, 29), LPixelColour(255, 100, 130, 255));
    EXPECT_EQ(at(20, 20).GetAlpha(), 0);  // nothing filled
    EXPECT_EQ(at(3, 3).GetAlpha(), 0);
}

}  // namespace

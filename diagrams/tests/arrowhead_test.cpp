// Arrow heads: names, pull-back distances, outlines, how each kind is drawn, bounds and hits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "arrowhead.h"
#include "llib/gui/graphicspath.h"
#include "testobjects.h"

namespace {

// With the default tip and direction the head points right and extends left from x = 100. The size
// s already includes the line width's share, and d is passed as a unit vector.
KDArrowInfo Head(KDArrowType type, float s, Vec2<float> tip = {100, 50}, Vec2<float> d = {1, 0})
{
    KDArrowInfo info;
    info.type = type;
    info.size = s;
    info.position = tip;
    info.direction = d;
    return info;
}

// A name's position in the list is its arrow code, so renumbering the codes breaks this test.
TEST(ArrowHead, NamesOfEveryCode)
{
    const char* names[] = {"None",          "Lines",         "Solid Triangle", "Outlined Triangle",
                           "Solid Diamond", "Outlined Diamond", "Outlined Circle", "Opened Circle",
                           "One",           "Zero to One",   "One Mandatory",  "Many",
                           "Zero To Many",  "One To Many",   "Solid Circle",   "Circle Cross",
                           "Outlined Square", "Solid Square", "Line Up",       "Line Down"};
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(KDGetArrowHeadName(i), names[i]);
    }
    // 20 is the first code past the list; it and negative codes get the fallback text instead of
    // an out-of-range read.
    EXPECT_STREQ(KDGetArrowHeadName(20), "Unknown arrow head type");
    EXPECT_STREQ(KDGetArrowHeadName(-1), "Unknown arrow head type");
}

// The distance is a factor of the kind times s. Code 4, the solid diamond, gives 1.75 x 8 = 14,
// and code 9 gives 2 x 8 = 16; a factor of 0 means no pull-back.
TEST(ArrowHead, PullBackOfEveryCode)
{
    // In units of s.
    const float factors[20] = {0, 0, 1, 1, 1.75f, 1.75f, 1, 0.8f, 0, 2, 0, 0, 2, 0, 1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(KDGetArrowHeadName(i));
        EXPECT_FLOAT_EQ(KDGetArrowheadEnding(i, 8), factors[i] * 8);
    }
    // A code outside the list counts as no pull-back.
    EXPECT_EQ(KDGetArrowheadEnding(25, 8), 0);
    // Arrow size 6 with a line 1 wide: s = 6 + 2 x 1.
    EXPECT_FLOAT_EQ(KDGetArrowheadEnding(kKDArrowSolidDiamond, 6 + 2 * 1), 14);
}

TEST(ArrowHead, OutlinesFollowTheDirection)
{
    // Pointing right at (100, 50): the head lies to the left of the tip.
    struct Case {
        KDArrowType type;
        float s;
        Vec2<float> d;
        // Left, top, right and bottom of the outline without any stroke width.
        LBoundingBox2T<float> bare;
    };
    // A solid triangle of size 10 is 10 long and reaches 4 to each side, so pointing right it
    // covers x 90 to 100 and y 46 to 54; pointing down, the two extents swap axes. The diamond of
    // size 8 is 1.75 x 8 = 14 long, from 86 to 100. The line-up head stays above the line, y 48 to
    // 50, even when the direction is reversed.
    const Case cases[] = {
        {kKDArrowSolidTriangle, 10, {1, 0}, {90, 46, 100, 54}},
        {kKDArrowSolidTriangle, 10, {0, 1}, {96, 40, 104, 50}},
        {kKDArrowSolidDiamond, 8, {1, 0}, {86, 45.8f, 100, 54.2f}},
        {kKDArrowOutlinedCircle, 10, {-1, 0}, {100, 45, 110, 55}},
        {kKDArrowZeroToMany, 4, {1, 0}, {92, 48, 100, 52}},
        {kKDArrowOne, 4, {1, 0}, {98, 48, 98, 52}},
        {kKDArrowOneMandatory, 4, {1, 0}, {96, 48, 98, 52}},
        {kKDArrowLineUp, 4, {1, 0}, {96, 48, 100, 50}},
        {kKDArrowLineUp, 4, {-1, 0}, {100, 48, 104, 50}},
        {kKDArrowLineDown, 4, {1, 0}, {96, 50, 100, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KDGetArrowHeadName(c.type)) + " d.x " + std::to_string(c.d.x));
        LGraphicsPath path;
        KDMakeArrowHeadPath(path, Head(c.type, c.s, {100, 50}, c.d));
        const LBoundingBox2T<float> b = path.GetBounds();
        EXPECT_NEAR(b.left, c.bare.left, 1e-3);
        EXPECT_NEAR(b.top, c.bare.top, 1e-3);
        EXPECT_NEAR(b.right, c.bare.right, 1e-3);
        EXPECT_NEAR(b.bottom, c.bare.bottom, 1e-3);
    }
}

// A square turned with the direction would have a box about 14.1 wide here instead of 10. Its
// centre is expected near (96.46, 46.46), as 5 x 0.7071 is about 3.54.
TEST(ArrowHead, SquaresStayParallelToTheAxesOnADiagonal)
{
    // Makes (h, h) a unit vector; another length would change how far back the square's centre
    // lies.
    const float h = std::sqrt(0.5f);
    LGraphicsPath path;
    KDMakeArrowHeadPath(path, Head(kKDArrowSolidSquare, 10, {100, 50}, {h, h}));
    const LBoundingBox2T<float> b = path.GetBounds();
    // Side 10, centred 5 back along the diagonal.
    EXPECT_NEAR(b.right - b.left, 10, 1e-4);
    EXPECT_NEAR(b.bottom - b.top, 10, 1e-4);
    EXPECT_NEAR((b.left + b.right) / 2, 100 - 5 * h, 1e-4);
    EXPECT_NEAR((b.top + b.bottom) / 2, 50 - 5 * h, 1e-4);
}

TEST(ArrowHead, PartsStartFiguresOfTheirOwn)
{
    // A line left open in the path is not joined to the head.
    LGraphicsPath path;
    // Ends at x = 92, just where this head begins: it is 2 x 4 = 8 long, measured back from the
    // tip at 100. Even with the ends touching, the figures must stay separate.
    path.AddLine(0, 50, 92, 50);
    KDMakeArrowHeadPath(path, Head(kKDArrowZeroToMany, 4));
    int starts = 0;
    // The comparison adds 1 for each segment that starts a figure.
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) starts += s->type == LGraphicsPathSegmentStart;
    EXPECT_EQ(starts, 5);  // the line, then the circle, the stem and two crow's-foot lines
}

// Solid heads are filled on the painter straight away, whereas outlined heads are added to the
// caller's path. The path staying empty shows that a solid head is not stroked along with the line
// as well.
TEST(ArrowHead, SolidKindsAreFilledAtOnceAndLeaveThePathAlone)
{
    const KDArrowType solid[] = {kKDArrowSolidTriangle, kKDArrowSolidDiamond, kKDArrowSolidCircle,
                                 kKDArrowSolidSquare};
    for (KDArrowType t : solid) {
        SCOPED_TRACE(KDGetArrowHeadName(t));
        RecordingPainter painter;
        LGraphicsPath path;
        LBrushInfo brush;
        brush.type = kLBrushInfoSolid;
        KDDrawArrowhead(painter, path, Head(t, 8), brush, 2, nullptr, false);
        EXPECT_EQ(painter.Count("FillPath"), 1);
        EXPECT_EQ(painter.Count("DrawPath"), 0);
        EXPECT_TRUE(path.IsEmpty());
    }
}

TEST(ArrowHead, OutlinedKindsAreAppendedAndOnlySomeArePulledBack)
{
    struct Case {
        // Whether drawing shifts the head back from the tip, compared with its plain outline.
        KDArrowType type;
        bool adjusted;
    };
    const Case cases[] = {
        {kKDArrowLines, true},         {kKDArrowOutlinedTriangle, true}, {kKDArrowOutlinedDiamond, true},
        {kKDArrowOutlinedCircle, true}, {kKDArrowCircleCross, true},     {kKDArrowOutlinedSquare, true},
        {kKDArrowLineUp, true},        {kKDArrowLineDown, true},         {kKDArrowOpenedCircle, false},
        {kKDArrowOne, false},          {kKDArrowZeroToOne, false},       {kKDArrowOneMandatory, false},
        {kKDArrowMany, false},         {kKDArrowZeroToMany, false},      {kKDArrowOneToMany, false},
    };
    LLineStyle style;
    for (const Case& c : cases) {
        SCOPED_TRACE(KDGetArrowHeadName(c.type));
        RecordingPainter painter;
        LGraphicsPath path;
        LBrushInfo brush;
        const KDArrowInfo info = Head(c.type, 8);
        KDDrawArrowhead(painter, path, info, brush, 4, &style, false);
        // Nothing is painted yet; the head waits in the path for the caller to stroke it.
        EXPECT_TRUE(painter.calls.empty());
        ASSERT_FALSE(path.IsEmpty());
        LGraphicsPath plain;
        KDMakeArrowHeadPath(plain, info);
        // The head points right, so moving it back lowers its right edge and gives a positive
        // shift. Kinds that are not adjusted must match the plain outline, with a shift of 0.
        const float shift = plain.GetBounds().right - path.GetBounds().right;
        if (c.adjusted)
            EXPECT_GT(shift, 0.5f);
        else
            EXPECT_FLOAT_EQ(shift, 0);
    }
}

// The head is appended to a path that already holds the line, and the shift may touch the appended
// part alone. Shifting the whole path would move the line's start at x = 0 to the left of 0.
TEST(ArrowHead, PullBackMovesTheHeadNotTheLine)
{
    LGraphicsPath path;
    path.AddLine(0, 50, 92, 50);
    path.figureOpen = 0;
    RecordingPainter painter;
    LBrushInfo brush;
    KDDrawArrowhead(painter, path, Head(kKDArrowOutlinedTriangle, 8), brush, 2, nullptr, false);
    EXPECT_FLOAT_EQ(path.first->points[0].x, 0);
    EXPECT_FLOAT_EQ(path.GetBounds().left, 0);
}

TEST(ArrowHead, NoneAndUnknownCodesDrawAndHitNothing)
{
    // No head, the first code past the known ones, and a negative code all take the same course.
    for (KDArrowType t : {KDArrowType(kKDArrowNone), KDArrowType(20), KDArrowType(-3)}) {
        SCOPED_TRACE(t);
        RecordingPainter painter;
        LGraphicsPath path;
        LBrushInfo brush;
        KDDrawArrowhead(painter, path, Head(t, 8), brush, 2, nullptr, false);
        EXPECT_TRUE(painter.calls.empty());
        EXPECT_TRUE(path.IsEmpty());
        const LBoundingBox2T<float> b = KDArrowheadBounds(Head(t, 8), 2, nullptr);
        // The box is zero at the origin, not an empty box at the tip (100, 50).
        EXPECT_EQ(b.left, 0);
        EXPECT_EQ(b.right, 0);
        // The point is the tip itself and the tolerance 5, so a hit here could not be missed for
        // lack of reach.
        EXPECT_FALSE(KDIsOverlapArrowhead(Vec2<float>(100, 50), Head(t, 8), 2, nullptr, 5));
    }
}

// The solid triangle keeps its bare extent, x 90 to 100, despite the line width of 4. The outlined
// one must grow by more than 0.5 at both ends; the limits are loose so that they don't fix the
// exact amount.
TEST(ArrowHead, BoundsAreStrokedExceptForTheSolidTriangle)
{
    const LBoundingBox2T<float> solid = KDArrowheadBounds(Head(kKDArrowSolidTriangle, 10), 4, nullptr);
    EXPECT_NEAR(solid.left, 90, 1e-4);
    EXPECT_NEAR(solid.right, 100, 1e-4);
    const LBoundingBox2T<float> outlined = KDArrowheadBounds(Head(kKDArrowOutlinedTriangle, 10), 4, nullptr);
    EXPECT_LT(outlined.left, 89.5f);
    EXPECT_GT(outlined.right, 100.5f);
}

// The solid triangle takes hits inside its area: at x = 95 it reaches down to y = 52, so (95, 53)
// misses. The solid diamond counts its outline too: (95.78, 47.12) is about 0.3 outside the edge
// and hits, while (96.2, 46.4) is about 1.1 outside and misses. The solid circle and square answer
// on their outlines alone, so their centres, 5 from the edge, miss.
TEST(ArrowHead, HitTests)
{
    struct Case {
        const char* what;
        KDArrowType type;
        Vec2<float> point;
        bool hit;
    };
    // s = 10 at (100, 50) pointing right; width 0.5, tolerance 1.
    const Case cases[] = {
        {"inside a solid triangle", kKDArrowSolidTriangle, {95, 50}, true},
        {"just outside a solid triangle", kKDArrowSolidTriangle, {95, 53}, false},
        {"inside a solid diamond", kKDArrowSolidDiamond, {91, 50}, true},
        {"just outside a solid diamond, on its outline", kKDArrowSolidDiamond, {95.78f, 47.12f}, true},
        {"farther outside a solid diamond", kKDArrowSolidDiamond, {96.2f, 46.4f}, false},
        {"inside a solid circle, far from its outline", kKDArrowSolidCircle, {95, 50}, false},
        {"on a solid circle's outline", kKDArrowSolidCircle, {95, 45.2f}, true},
        {"inside a solid square, far from its outline", kKDArrowSolidSquare, {95, 50}, false},
        {"on a line of the lines head", kKDArrowLines, {95, 48}, true},
        {"between the lines", kKDArrowLines, {96, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KDIsOverlapArrowhead(c.point, Head(c.type, 10), 0.5f, nullptr, 1), c.hit);
    }
}

}  // namespace

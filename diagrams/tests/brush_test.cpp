// Fill brushes and line styles: the stop tables handed to the painter, gradient geometry for a
// half-size, copies, and the dash patterns of strokes.
#include <gtest/gtest.h>

#include <cmath>

#include "brush.h"
#include "llib/gui/graphicspath.h"
#include "stroke.h"
#include "testobjects.h"

namespace {

// Feeds gradient, solid and stroke objects with small known values and checks the descriptions and
// draw calls that come out. A gradient brush turns its stop list into a framed table, then scales
// its relative geometry by the half-size of the shape. Painting is checked through a recording
// painter, which keeps the brush, bounds and width of each call. Distinct grey levels, one per
// stop number, let a test tell which stop an entry came from.
LGuiColorAlpha Grey(int i)
{
    return LGuiColorAlpha(uint16_t(i << 8), uint16_t(i << 8), uint16_t(i << 8));
}

// Compares all four channels exactly, alpha included, since colours are expected to pass through
// without rounding.
bool SameColour(const LGuiColorAlpha& a, const LGuiColorAlpha& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

const LGuiColorAlpha kRed(0xFF00, 0, 0);
const LGuiColorAlpha kBlue(0, 0, 0xFF00);

// The table holds the stops plus one entry at 0 with the first colour and one at 1 with the last
// colour used. Stops after the eighteenth are ignored, so 25 stops give 18 + 2 = 20 entries and
// the closing entry has grey 18, not 25.
TEST(GradientStops, FramedAndCutAtEighteen)
{
    struct Case {
        const char* what;
        int stops;
        uint32_t entries;
        int lastColour;  // grey level of the closing entry
    };
    const Case cases[] = {
        {"1 stop", 1, 3, 1},
        {"2 stops", 2, 4, 2},
        {"18 stops", 18, 20, 18},
        {"25 stops use the first 18", 25, 20, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KDLinearGradientBrush brush;
        // Positions rise in steps of 0.02 and reach at most 0.5, so no stop coincides with the
        // framing entries at 0 and 1.
        for (int i = 1; i <= c.stops; ++i) brush.AppendStop(0.02f * i, Grey(i));
        LBrushInfo info;
        KDMakeStopPoints(info, brush.lstStops);
        ASSERT_EQ(info.stopCount, c.entries);
        EXPECT_EQ(info.stopOffsets[0], 0.0f);
        EXPECT_TRUE(SameColour(info.stopColours[0], Grey(1)));
        // Checks only the entries between the two framing ones; with 20 entries that is 1 to 18,
        // where the entry number equals the stop number.
        for (uint32_t i = 1; i + 1 < c.entries; ++i) {
            EXPECT_FLOAT_EQ(info.stopOffsets[i], 0.02f * i);
            EXPECT_TRUE(SameColour(info.stopColours[i], Grey(int(i))));
        }
        EXPECT_EQ(info.stopOffsets[c.entries - 1], 1.0f);
        EXPECT_TRUE(SameColour(info.stopColours[c.entries - 1], Grey(c.lastColour)));
    }
}

// With a single stop the first and last colour are the same, so the framing entries at 0 and 1
// repeat it and the fill is one flat colour.
TEST(GradientStops, OneRedStopGivesThreeRedEntries)
{
    KDLinearGradientBrush brush;
    brush.AppendStop(0.3f, kRed);
    LBrushInfo info;
    brush.ComputeGraphicsBrush(info, Vec2<float>(10, 10));
    ASSERT_EQ(info.stopCount, 3u);
    const float positions[] = {0, 0.3f, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(info.stopOffsets[i], positions[i]);
        EXPECT_TRUE(SameColour(info.stopColours[i], kRed));
    }
}

TEST(GradientStops, EmptyListLeavesTheDescriptionAlone)
{
    LList<KDGradientStop> none;
    LBrushInfo info;
    // An arbitrary mark: an empty list must return before it writes a count, even a count of zero.
    info.stopCount = 7;
    KDMakeStopPoints(info, none);
    EXPECT_EQ(info.stopCount, 7u);
}

// Sorting relinks or reorders the list in place; the stops are appended as 0.8, 0.1, 0.5 so that
// neither the given nor the reversed order would pass.
TEST(GradientStops, SortOrdersByPosition)
{
    KDLinearGradientBrush brush;
    brush.AppendStop(0.8f, kBlue);
    brush.AppendStop(0.1f, kRed);
    brush.AppendStop(0.5f, Grey(7));
    brush.lstStops.Sort();
    EXPECT_FLOAT_EQ(brush.lstStops.head->position, 0.1f);
    EXPECT_FLOAT_EQ(brush.lstStops.head->next->position, 0.5f);
    EXPECT_FLOAT_EQ(brush.lstStops.head->next->next->position, 0.8f);
}

// The geometry is two points in units of the half-size, x before y. With a half-size of (20, 8),
// the end point (1, 0.5) becomes (20, 4).
TEST(LinearGradient, GeometryScalesWithTheHalfSize)
{
    KDLinearGradientBrush brush;
    brush.geometry[0] = -1;
    brush.geometry[1] = 0;
    brush.geometry[2] = 1;
    brush.geometry[3] = 0.5f;
    brush.AppendStop(0, kRed);
    brush.AppendStop(1, kBlue);
    LBrushInfo info;
    brush.ComputeGraphicsBrush(info, Vec2<float>(20, 8));
    EXPECT_EQ(info.type, kLBrushInfoLinear);
    EXPECT_FLOAT_EQ(info.geometry[0], -20);
    EXPECT_FLOAT_EQ(info.geometry[1], 0);
    EXPECT_FLOAT_EQ(info.geometry[2], 20);
    EXPECT_FLOAT_EQ(info.geometry[3], 4);
    EXPECT_EQ(info.stopCount, 4u);
}

// Two equal end points give no direction to blend along. The table shrinks to two entries, both
// with the first colour, and the later stops are dropped.
TEST(LinearGradient, CoincidentEndsFillWithTheFirstColour)
{
    KDLinearGradientBrush brush;
    brush.geometry[0] = brush.geometry[2] = 0.25f;
    brush.geometry[1] = brush.geometry[3] = -0.5f;
    brush.AppendStop(0.2f, kRed);
    brush.AppendStop(0.6f, kBlue);
    LBrushInfo info;
    brush.ComputeGraphicsBrush(info, Vec2<float>(4, 4));
    ASSERT_EQ(info.stopCount, 2u);
    EXPECT_TRUE(SameColour(info.stopColours[0], kRed));
    EXPECT_TRUE(SameColour(info.stopColours[1], kRed));
    EXPECT_EQ(info.stopOffsets[1], 1.0f);
    // The shared point is 0.25 x 4 = 1 along x; the second point ends up at 2.
    EXPECT_FLOAT_EQ(info.geometry[0], 1);
    EXPECT_FLOAT_EQ(info.geometry[2], 2);  // moved one unit so the gradient has a direction
}

// R is twice the distance from the centre to the farthest corner of the unit box, and k is the
// distance between the two points divided by R. A stop at p moves to p x k + (1 - k). Off-centre,
// R = 2 x 2.5 = 5 and k = 1 / 5, so 0.25 becomes 0.85 and 0.75 becomes 0.95. The framing entries
// stay at 0 and 1.
TEST(RadialGradient, InnerStopsMoveByTheSecondPointsDistance)
{
    struct Case {
        const char* what;
        float cx, cy, fx, fy;
        float k;  // expected distance ratio
    };
    // R for a centre at the origin, where the farthest corner is the square root of 2 away.
    const float r00 = 2 * std::sqrt(2.0f);
    const Case cases[] = {
        {"centre and second point at the origin", 0, 0, 0, 0, 0},
        {"second point 1 to the right", 0, 0, 1, 0, 1 / r00},
        {"off-centre", 0.5f, -1, 0.5f, 0, 1 / (2 * std::sqrt(1.5f * 1.5f + 4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KDRadialGradientBrush brush;
        brush.geometry[0] = c.cx;
        brush.geometry[1] = c.cy;
        brush.geometry[2] = c.fx;
        brush.geometry[3] = c.fy;
        brush.AppendStop(0.25f, kRed);
        brush.AppendStop(0.75f, kBlue);
        LBrushInfo info;
        brush.ComputeGraphicsBrush(info, Vec2<float>(10, 5));
        // Worked out in units of the half-size, so it is scaled by each axis separately below: in
        // the off-centre case R = 5 gives radii 50 and 25.
        const float R = 2 * std::sqrt((std::fabs(c.cx) + 1) * (std::fabs(c.cx) + 1) +
                                      (std::fabs(c.cy) + 1) * (std::fabs(c.cy) + 1));
        EXPECT_EQ(info.type, kLBrushInfoRadial);
        ASSERT_EQ(info.stopCount, 4u);
        EXPECT_EQ(info.stopOffsets[0], 0.0f);
        // When both points coincide k is 0, and every inner stop lands on 1.
        EXPECT_NEAR(info.stopOffsets[1], 0.25f * c.k + (1 - c.k), 1e-5);
        EXPECT_NEAR(info.stopOffsets[2], 0.75f * c.k + (1 - c.k), 1e-5);
        EXPECT_EQ(info.stopOffsets[3], 1.0f);
        EXPECT_FLOAT_EQ(info.geometry[0], c.cx * 10);
        EXPECT_FLOAT_EQ(info.geometry[1], c.cy * 5);
        EXPECT_FLOAT_EQ(info.geometry[2], R * 10);
        EXPECT_FLOAT_EQ(info.geometry[3], R * 5);
    }
}

// A clone must have stop nodes of its own, otherwise deleting one brush would take the stops from
// the other.
TEST(GradientBrush, CloneIsDeepAndEqual)
{
    KDRadialGradientBrush brush;
    brush.geometry[2] = 0.7f;
    brush.AppendStop(0.1f, kRed);
    brush.AppendStop(0.9f, kBlue);
    KDBrush* clone = brush.MakeClone();
    ASSERT_EQ(clone->GetBrushType(), kKDBrushRadial);
    KDRadialGradientBrush* copy = static_cast<KDRadialGradientBrush*>(clone);
    EXPECT_EQ(copy->geometry[2], 0.7f);
    ASSERT_NE(copy->lstStops.head, nullptr);
    EXPECT_NE(copy->lstStops.head, brush.lstStops.head);
    EXPECT_EQ(copy->lstStops.GetCount(), 2u);
    EXPECT_FLOAT_EQ(copy->lstStops.head->next->position, 0.9f);

    // Copying over a brush with stops replaces them.
    KDLinearGradientBrush target;
    for (int i = 0; i < 5; ++i) target.AppendStop(0.1f * i, kRed);
    // Copying works across gradient kinds, here from radial to linear. The five old stops must go,
    // or the target would end with seven.
    brush.CopyTo(&target);
    EXPECT_EQ(target.lstStops.GetCount(), 2u);
    delete clone;
}

// A gradient without stops has no colour to paint with, so the plain fill, the scaled fill and the
// outline must all return before they reach the painter.
TEST(GradientBrush, WithoutStopsDrawsNothing)
{
    KDLinearGradientBrush linear;
    KDRadialGradientBrush radial;
    LGraphicsPath path;
    path.AddRectangle(0, 0, 4, 4);
    RecordingPainter painter;
    // The casts give the list one common element type; the two brush classes would not deduce to
    // one.
    for (KDGradientBrush* b : {static_cast<KDGradientBrush*>(&linear), static_cast<KDGradientBrush*>(&radial)}) {
        b->FillPath(painter, path, Vec2<float>(2, 2));
        b->FillPath(painter, path, Vec2<float>(2, 2), 0.5f, 0.5f);
        b->DrawPath(painter, path, Vec2<float>(2, 2), 1, nullptr);
    }
    EXPECT_TRUE(painter.calls.empty());
}

// The scale factors apply to the path around its origin: left goes from -10 to -8 with 0.8, bottom
// from 5 to 3 with 0.6. The caller's path is only read, since it may be drawn again at another
// scale.
TEST(SolidBrush, ScaledFillUsesAScaledCopy)
{
    KDSolidBrush brush(kRed);
    LGraphicsPath path;
    path.AddRectangle(-10, -5, 20, 10);
    RecordingPainter painter;
    brush.FillPath(painter, path, Vec2<float>(10, 5), 0.8f, 0.6f);
    const RecordingPainter::Call* fill = painter.First("FillPath");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->brush.type, kLBrushInfoSolid);
    EXPECT_TRUE(SameColour(fill->brush.colour, kRed));
    EXPECT_FLOAT_EQ(fill->bounds.left, -8);
    EXPECT_FLOAT_EQ(fill->bounds.bottom, 3);
    EXPECT_FLOAT_EQ(path.GetBounds().left, -10);  // the original is untouched

    brush.DrawPath(painter, path, Vec2<float>(10, 5), 3, nullptr);
    const RecordingPainter::Call* draw = painter.First("DrawPath");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->width, 3);
}

// The path shrinks but the gradient does not. The start point stays at -1 x 10 = -10 although the
// filled shape now begins at -5, so a scaled fill shows the inner part of the full-size gradient.
TEST(GradientBrush, ScaledFillComputesTheGradientForTheUnscaledHalfSize)
{
    KDLinearGradientBrush brush;
    brush.geometry[0] = -1;
    brush.geometry[2] = 1;
    brush.AppendStop(0, kRed);
    LGraphicsPath path;
    path.AddRectangle(-10, -5, 20, 10);
    RecordingPainter painter;
    brush.FillPath(painter, path, Vec2<float>(10, 5), 0.5f, 0.5f);
    const RecordingPainter::Call* fill = painter.First("FillPath");
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->brush.geometry[0], -10);
    EXPECT_FLOAT_EQ(fill->bounds.left, -5);
}

// One cap value serves both ends of the line, while the dash cap depends on the dash alone and is
// 1 just for dash 1. Values outside the known dashes, here 6 and -1, fall back to a solid line.
TEST(Stroke, LineStyleFromDash)
{
    struct Case {
        int32_t dash;
        int32_t dashCap, dashType;
    };
    const Case cases[] = {
        {0, 0, 0}, {1, 1, 2}, {2, 0, 2}, {3, 0, 1}, {4, 0, 3}, {5, 0, 5}, {6, 0, 0}, {-1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dash);
        KDStroke stroke;
        stroke.nCap = 2;
        stroke.nJoin = 1;
        stroke.nDash = c.dash;
        LLineStyle style;
        // A leftover value, so that the cases expecting 0 prove that the dash cap is written and
        // not merely left alone.
        style.dashCap = 7;
        stroke.GetLineStyle(style);
        EXPECT_EQ(style.startCap, 2);
        EXPECT_EQ(style.endCap, 2);
        EXPECT_EQ(style.lineJoin, 1);
        EXPECT_EQ(style.dashCap, c.dashCap);
        EXPECT_EQ(style.dashStyle, c.dashType);
        EXPECT_EQ(style.miterLimit, 10);
        // The long dash is the one style described by its own lengths, 10 on and 4 off; for the
        // others the count must be 0.
        if (c.dash == kKDDashLongDash) {
            ASSERT_EQ(style.customDashCount, 2u);
            EXPECT_EQ(style.customDashPattern[0], 10.0f);
            EXPECT_EQ(style.customDashPattern[1], 4.0f);
        } else {
            EXPECT_EQ(style.customDashCount, 0u);
        }
    }
}

TEST(Stroke, CopyToReplacesOrDropsTheBrush)
{
    KDStroke withBrush;
    withBrush.fWidth = 3;
    withBrush.nDash = 4;
    withBrush.pBrush = new KDSolidBrush(kBlue);
    KDStroke bare;
    bare.fWidth = 2;

    KDStroke target;
    target.pBrush = new KDSolidBrush(kRed);
    // A source without a brush removes the target's brush instead of leaving the red one in place.
    bare.CopyTo(&target);
    EXPECT_EQ(target.pBrush, nullptr);
    EXPECT_EQ(target.fWidth, 2);

    withBrush.CopyTo(&target);
    ASSERT_NE(target.pBrush, nullptr);
    // The brush is cloned, as each stroke owns its own and a shared one would be deleted twice.
    EXPECT_NE(target.pBrush, withBrush.pBrush);
    EXPECT_TRUE(SameColour(static_cast<KDSolidBrush*>(target.pBrush)->colour, kBlue));
    EXPECT_EQ(target.nDash, 4);

    // Self-copy needs its own check: dropping the target's brush first would also destroy the
    // source to clone from.
    withBrush.CopyTo(&withBrush);  // onto itself keeps its brush
    ASSERT_NE(withBrush.pBrush, nullptr);
}

}  // namespace

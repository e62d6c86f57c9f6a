// Stroke-to-outline: outlines against cairo's own stroke rasterisation, hit tests and bounds of
// stroked paths (caps, joins, miter limits, dashes, width 0) and bad coordinates.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "../pathstroke.h"
#include "llib/gui/graphicspath.h"

namespace {

typedef LPointTemplate<float> P;

// Side of the square canvas in pixels. Nothing sets a cairo transform, so path coordinates are
// pixels too, and the points the shapes below pass through stay under 96.
const int kSize = 96;

// Coverage of every pixel (A8) of what draw paints in opaque white.
std::vector<int> Coverage(const std::function<void(cairo_t*)>& draw)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    // An A8 surface stores alpha alone, so the alpha of 1 is what makes a fully covered pixel read
    // 255; the colour components have no effect. Pixels nothing was drawn on keep the 0 the
    // surface is created with.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    draw(cr);
    cairo_destroy(cr);
    // The pixels are read straight from memory below, so any pending drawing has to be written out
    // first.
    cairo_surface_flush(surface);
    std::vector<int> out(size_t(kSize) * kSize);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows in the surface may be padded, so reading steps by the stride while out is packed at
    // kSize values a row.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) out[size_t(y) * kSize + x] = data[y * stride + x];
    // The data pointer belongs to the surface, so it can be released only after the copy.
    cairo_surface_destroy(surface);
    return out;
}

void AppendPath(cairo_t* cr, const LGraphicsPath& path)
{
    // The caller owns the path CreateCGPath returns. cairo_append_path copies it into the context,
    // so it can be destroyed straight away.
    cairo_path_t* native = path.CreateCGPath();
    cairo_append_path(cr, native);
    cairo_path_destroy(native);
}

// A named recipe for a path. build adds to whatever path it is given, so the tests pass a fresh
// one for each shape.
struct Shape {
    const char* name;
    std::function<void(LGraphicsPath&)> build;
};

// The names are more than labels: ExtentsWithoutAnOutlineMatchTheOutlineBox searches them for
// "curve", "tight" and "loop" to decide which shapes may be left to the outline. Renaming an entry
// can change what that test demands.
const Shape kShapes[] = {
    {"acute corner",
     [](LGraphicsPath& p) {
         // The corner at (80.1, 30.4) is about 24 degrees, so its miter length is 1 / sin(12
         // degrees), or about 4.8 widths. A limit of 10 keeps the spike, while limits of 2 and 4
         // bevel it.
         P pts[] = {{10.3f, 20.2f}, {80.1f, 30.4f}, {15.6f, 48.7f}};
         p.AddLines(pts, 3);
     }},
    {"closed triangle",
     [](LGraphicsPath& p) {
         P pts[] = {{20.2f, 15.1f}, {75.5f, 30.3f}, {30.7f, 80.9f}};
         p.AddLines(pts, 3);
         p.CloseFigure();
     }},
    {"rectangle", [](LGraphicsPath& p) { p.AddRectangle(15.5f, 20.25f, 60.1f, 45.3f); }},
    {"ellipse", [](LGraphicsPath& p) { p.AddEllipse(48.2f, 47.7f, 30.3f, 18.1f); }},
    {"s curve",
     [](LGraphicsPath& p) {
         p.AddBezier(P(12.5f, 80.2f), P(100.0f, 90.0f), P(-10.0f, 5.0f), P(84.3f, 15.7f));
     }},
    {"tight arc and line",
     [](LGraphicsPath& p) {
         p.AddArc(30.3f, 30.2f, 12.0f, 8.0f, 0, 300);
         p.LineTo(P(80.4f, 70.6f));
     }},
    {"line back on itself",
     [](LGraphicsPath& p) {
         // The two slopes are 0.1537 and 0.1530, so the path turns almost exactly half round. The
         // miter there would be thousands of widths long, far over each limit in kPens.
         P pts[] = {{15.2f, 40.4f}, {78.3f, 50.1f}, {30.6f, 42.8f}};
         p.AddLines(pts, 3);
     }},
    {"two figures",
     [](LGraphicsPath& p) {
         p.AddLine(10.1f, 10.3f, 85.2f, 12.4f);
         p.AddRectangle(30.5f, 40.5f, 20.0f, 30.0f);
     }},
};

// Cap is 0 flat, 1 square, 2 round; join is 0 miter, 1 bevel, 2 round, as CairoCap and CairoJoin
// map them. miterLimit matters only with join 0.
struct Pen {
    const char* name;
    float width;
    int cap, join;
    float miterLimit;
};

const Pen kPens[] = {
    {"flat miter 10", 9, 0, 0, 10}, {"square bevel", 7.5f, 1, 1, 10}, {"round round", 11, 2, 2, 10},
    {"flat miter 2", 8, 0, 0, 2},   {"thin round", 1.5f, 2, 0, 4},
};

// Turns a table entry into the pen the LPathStroke functions take. Only a miter join hands its
// limit on and the other joins get 0, whereas the cairo comparison on shapes fills its own pen and
// passes the limit through for every join.
LPathStrokePen StrokePen(const Pen& pen)
{
    LPathStrokePen p;
    p.width = pen.width;
    p.cap = pen.cap;
    p.join = pen.join;
    p.miterLimit = pen.join == 0 ? pen.miterLimit : 0;
    return p;
}

// The outline of the whole path, flattened and stroked.
LPathStrokeOutline WholeOutline(const LGraphicsPath& path, const LPathStrokePen& pen)
{
    // One tolerance, derived from the width, serves both steps: curves are flattened into figures,
    // then the figures become polygons. The point query test computes the same value for its own
    // call, so both answers rest on equally fine geometry.
    const double tolerance = LPathStrokeTolerance(pen.width);
    std::vector<LPathStrokeFigure> figures;
    LPathStrokeFlatten(path.first, tolerance, figures);
    LPathStrokeOutline outline;
    LPathStrokeBuildOutline(figures, pen, tolerance, outline);
    return outline;
}

// Any number other than 1 or 2 falls through to a flat (butt) cap.
cairo_line_cap_t CairoCap(int cap)
{
    return cap == 1 ? CAIRO_LINE_CAP_SQUARE : cap == 2 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT;
}

// Any number other than 1 or 2 falls through to a miter join.
cairo_line_join_t CairoJoin(int join)
{
    return join == 1 ? CAIRO_LINE_JOIN_BEVEL : join == 2 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER;
}

// Our outline filled against cairo's stroke of the same path and pen: close coverage everywhere,
// and every pixel centre inside our outline touched by cairo's stroke, every one outside it not
// fully covered by cairo.
void ExpectAgreement(const std::vector<int>& cairoStroke, const std::vector<int>& oursFilled,
                     const LPathStrokeOutline& outline)
{
    int worst = 0, wrongCentres = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const size_t i = size_t(y) * kSize + x;
            worst = std::max(worst, std::abs(cairoStroke[i] - oursFilled[i]));
            // Pixel x covers x to x + 1, so its centre lies at x + 0.5.
            bool in = outline.Contains(x + 0.5, y + 0.5);
            // Only the extremes count as wrong. A pixel cairo covers partly, say 128 of 255, may
            // have its centre on either side of the edge, so it passes whichever way Contains
            // answers.
            if ((in && cairoStroke[i] == 0) || (!in && cairoStroke[i] == 255)) {
                // The first three wrong pixels are printed, but counting goes on so that the check
                // after the loops shows the total.
                if (++wrongCentres <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " in=" << in;
            }
        }
    }
    EXPECT_EQ(wrongCentres, 0);
    // Coverage may differ by 40 of 255, about 16 percent of a pixel, which leaves room for
    // flattened curves and antialiasing but not for a misplaced edge or cap.
    EXPECT_LE(worst, 40) << "largest coverage difference";
}

}  // namespace

// Each shape and pen is drawn in two ways, by cairo's own stroke and by filling what
// CreateCGPathStroke returns. A third outline, built directly from the flattened figures, answers
// the pixel centre queries in ExpectAgreement.
TEST(PathStroke, OutlineMatchesCairoStrokeOnShapesAndPens)
{
    for (const Shape& shape : kShapes) {
        LGraphicsPath path;
        shape.build(path);
        for (const Pen& pen : kPens) {
            SCOPED_TRACE(std::string(shape.name) + " / " + pen.name);
            LLineStyle style;
            // Only the start cap is set, yet cairo puts its cap on both ends of an open figure, so
            // the comparison expects this one value to show at both ends.
            style.startCap = pen.cap;
            style.lineJoin = pen.join;
            style.miterLimit = pen.miterLimit;
            std::vector<int> reference = Coverage([&](cairo_t* cr) {
                AppendPath(cr, path);
                cairo_set_line_width(cr, pen.width);
                cairo_set_line_cap(cr, CairoCap(pen.cap));
                cairo_set_line_join(cr, CairoJoin(pen.join));
                cairo_set_miter_limit(cr, pen.miterLimit);
                cairo_stroke(cr);
            });
            std::vector<int> ours = Coverage([&](cairo_t* cr) {
                cairo_path_t* outline = path.CreateCGPathStroke(pen.width, &style);
                cairo_append_path(cr, outline);
                cairo_path_destroy(outline);
                // Parts of an outline may overlap, for instance where a path doubles back.
                // Even-odd filling would cut holes there; winding keeps overlaps of the same
                // direction solid.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                cairo_fill(cr);
            });
            std::vector<LPathStrokeFigure> figures;
            LPathStrokeFlatten(path.first, LPathStrokeTolerance(pen.width), figures);
            LPathStrokePen strokePen;
            strokePen.width = pen.width;
            strokePen.cap = pen.cap;
            strokePen.join = pen.join;
            strokePen.miterLimit = pen.miterLimit;
            LPathStrokeOutline outline;
            // The figures were flattened with the pen's tolerance, but the outline is built with 0
            // here, unlike in WholeOutline, which passes the same tolerance to both steps.
            LPathStrokeBuildOutline(figures, strokePen, 0, outline);
            ExpectAgreement(reference, ours, outline);
        }
    }
}

TEST(PathStroke, DashedOutlineMatchesCairoDashes)
{
    // A dash of length 0 leaves only its caps: {0, 8} with phase 3 puts the first round dot 5
    // units along the path. An odd count swaps dashes and gaps on each repeat, so {10, 3, 2} runs
    // 10 on, 3 off, 2 on, 10 off, 3 on, 2 off.
    struct Case {
        const char* name;
        std::vector<double> dashes;
        double phase;
        int cap;
        bool closed;
    } cases[] = {
        {"dash flat", {12, 4}, 0, 0, false},
        {"dots round", {0, 8}, 3, 2, false},
        {"dots square", {0, 9}, 0, 1, false},
        {"dash-dot odd count", {10, 3, 2}, 5, 0, false},
        {"closed, dash over the start", {14, 5}, 9, 0, true},
        {"closed, long dash", {500, 5}, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LGraphicsPath path;
        P pts[] = {{12.2f, 20.3f}, {80.7f, 24.1f}, {60.2f, 75.6f}, {20.4f, 60.3f}};
        path.AddLines(pts, 4);
        // Closed, the figure is about 207.5 long. With {14, 5} and phase 9 the path starts with 5
        // units of a dash left and comes back 7.5 units into another ((207.5 + 9) mod 19), so one
        // dash runs across the start. The dash of 500 never reaches its gap.
        if (c.closed) path.CloseFigure();
        const double width = 4.5;
        std::vector<int> reference = Coverage([&](cairo_t* cr) {
            AppendPath(cr, path);
            cairo_set_line_width(cr, width);
            cairo_set_line_cap(cr, CairoCap(c.cap));
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, 10);
            cairo_set_dash(cr, c.dashes.data(), int(c.dashes.size()), c.phase);
            cairo_stroke(cr);
        });
        std::vector<LPathStrokeFigure> figures;
        LPathStrokeFlatten(path.first, LPathStrokeTolerance(width), figures);
        // The join stays at its default, which has to act as a miter to match the cairo reference
        // above.
        LPathStrokePen pen;
        pen.width = width;
        pen.cap = c.cap;
        pen.miterLimit = 10;
        // The pen takes a bare pointer and a count, so the vector has to stay alive and unchanged
        // until the outline is built.
        pen.dashes = c.dashes.data();
        pen.dashCount = c.dashes.size();
        pen.dashPhase = c.phase;
        LPathStrokeOutline outline;
        LPathStrokeBuildOutline(figures, pen, 0, outline);
        std::vector<int> ours = Coverage([&](cairo_t* cr) {
            for (const auto& polygon : outline.polygons) {
                // Reads the first point unchecked, so each polygon must hold at least one. The
                // inner loop draws to that point again, which adds a line of no length and does
                // not alter the fill.
                cairo_move_to(cr, polygon[0].x, polygon[0].y);
                for (const auto& p : polygon) cairo_line_to(cr, p.x, p.y);
                cairo_close_path(cr);
            }
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
        });
        ExpectAgreement(reference, ours, outline);
    }
}

TEST(PathStroke, HitTestsFollowJoinsCapsAndWidth)
{
    LGraphicsPath corner;  // a right angle at (20, 0), turning down
    P pts[] = {{0, 0}, {20, 0}, {20, 20}};
    corner.AddLines(pts, 3);
    LGraphicsPath line;
    line.AddLine(0, 0, 100, 0);
    auto styled = [](int cap, int join, float limit, int dashStyle = 0, int dashCap = 0) {
        LLineStyle s;
        s.startCap = cap;
        s.lineJoin = join;
        s.miterLimit = limit;
        s.dashStyle = dashStyle;
        s.dashCap = dashCap;
        return s;
    };
    // A right angle has a miter length of 1 / sin(45 degrees), about 1.41 widths, so a limit of 10
    // keeps the tip and 1.2 bevels it.
    const LLineStyle miter = styled(0, 0, 10), miterShort = styled(0, 0, 1.2f), bevel = styled(0, 1, 10),
                     round = styled(0, 2, 10), square = styled(1, 0, 10), roundCap = styled(2, 0, 10),
                     dashed = styled(0, 0, 10, 1), dashedRound = styled(0, 0, 10, 1, 1);
    // Width 4 reaches 2 to each side, so the miter tip is (22, -2) and the bevel runs from (20,
    // -2) to (22, 0). The probe (21.3, -1.3) lies beyond that bevel but 1.84 from the corner,
    // inside a round join; (21.9, -1.9) is 2.69 away, inside the miter alone. A null style means
    // flat caps and bevelled joins. In the last dashed case the start cap is flat, so the hit
    // beyond the end comes from the dash cap.
    struct Case {
        const char* name;
        const LGraphicsPath* path;
        const LLineStyle* style;
        float x, y, width;
        bool in;
    } cases[] = {
        {"miter tip", &corner, &miter, 21.9f, -1.9f, 4, true},
        {"miter over its limit is bevelled", &corner, &miterShort, 21.9f, -1.9f, 4, false},
        {"no style: bevelled", &corner, nullptr, 21.9f, -1.9f, 4, false},
        {"bevel cuts the corner", &corner, &bevel, 21.3f, -1.3f, 4, false},
        {"round join reaches its radius", &corner, &round, 21.3f, -1.3f, 4, true},
        {"round join not beyond it", &corner, &round, 21.9f, -1.9f, 4, false},
        {"inside of the corner", &corner, &bevel, 18.5f, 1.5f, 4, true},
        {"flat cap ends at the point", &line, nullptr, -0.5f, 0, 4, false},
        {"square cap reaches half the width", &line, &square, -1.8f, 1.8f, 4, true},
        {"round cap is round", &line, &roundCap, -1.8f, 1.8f, 4, false},
        {"round cap on the axis", &line, &roundCap, -1.9f, 0, 4, true},
        {"dashes do not matter: a gap hits", &line, &dashed, 14, 0, 4, true},
        {"round dash cap rounds the line", &line, &dashedRound, -1.9f, 0, 4, true},
        {"half the width either side", &line, nullptr, 50, 1.9f, 4, true},
        {"not beyond", &line, nullptr, 50, 2.1f, 4, false},
        {"width 0 hits nothing", &line, nullptr, 50, 0, 0, false},
        {"negative width hits nothing", &line, &roundCap, 50, 0, -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path->IsPointInOutline(c.x, c.y, c.width, c.style), c.in);
    }
}

// The point query strokes only what comes near the point: it answers as the whole outline does
// for every shape and pen, on a grid that falls across every edge, cap and join at odd places.
TEST(PathStroke, PointQueryAgreesWithTheWholeOutline)
{
    for (const Shape& shape : kShapes) {
        LGraphicsPath path;
        shape.build(path);
        for (const Pen& pen : kPens) {
            SCOPED_TRACE(std::string(shape.name) + ", " + pen.name);
            const LPathStrokePen p = StrokePen(pen);
            const double tolerance = LPathStrokeTolerance(pen.width);
            const LPathStrokeOutline outline = WholeOutline(path, p);
            int differ = 0, inside = 0;
            // The step of 1.7 from 0.3 gives 57 samples each way, landing at varying offsets
            // within the pixels.
            for (double y = 0.3; y < kSize; y += 1.7)
                for (double x = 0.3; x < kSize; x += 1.7) {
                    const bool whole = outline.Contains(x, y);
                    inside += whole;
                    // differ grows only when the two answers disagree, because && stops before the
                    // increment otherwise.
                    if (LPathStrokeContains(path.first, p, tolerance, x, y) != whole && ++differ <= 3)
                        ADD_FAILURE() << "at " << x << "," << y << " the whole outline says " << whole;
                }
            EXPECT_EQ(differ, 0);
            // Guards against a hollow pass in which both sides answer false at every point.
            EXPECT_GT(inside, 0);
        }
    }
}

TEST(PathStroke, StrokeBoundsFollowCapsJoinsAndWidth)
{
    LGraphicsPath line;
    line.AddLine(0, 0, 100, 0);
    LGraphicsPath spike;  // a sharp turn at (40, 0)
    P pts[] = {{0, 0}, {40, 0}, {0, 10}};
    spike.AddLines(pts, 3);
    auto styled = [](int cap, int join, float limit) {
        LLineStyle s;
        s.startCap = cap;
        s.lineJoin = join;
        s.miterLimit = limit;
        return s;
    };
    // The spike's miter length is 1 / sin(7 degrees), about 8.2 widths, which lies between the two
    // limits.
    const LLineStyle square = styled(1, 0, 10), round = styled(2, 2, 10), miter10 = styled(0, 0, 10),
                     miter5 = styled(0, 0, 5), bevel = styled(0, 1, 10);
    // The spike's miter reaches 2 / sin(7 degrees) = 16.4 past the corner; a limit of 5 bevels it.
    struct Case {
        const char* name;
        const LGraphicsPath* path;
        const LLineStyle* style;
        float width;
        // The second line of the spike runs along (-40, 10), so half the width of 4 offsets it by
        // (0.49, 1.94). That gives left -0.49 and bottom 11.94 at its end (0, 10), and right 40.49
        // at a bevelled corner. The miter tip is 16.4 away along the bisector, at x = 56.24.
        float left, top, right, bottom;
    } cases[] = {
        {"flat", &line, nullptr, 4, 0, -2, 100, 2},
        {"square caps", &line, &square, 4, -2, -2, 102, 2},
        {"round caps", &line, &round, 4, -2, -2, 102, 2},
        {"width 0: the line itself", &line, &square, 0, 0, 0, 100, 0},
        {"miter within its limit", &spike, &miter10, 4, -0.49f, -2.0f, 56.24f, 11.94f},
        {"miter over its limit", &spike, &miter5, 4, -0.49f, -2.0f, 40.49f, 11.94f},
        {"bevel", &spike, &bevel, 4, -0.49f, -2.0f, 40.49f, 11.94f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LBoundingBox2T<float> b = c.path->GetBounds(c.width, c.style);
        EXPECT_NEAR(b.left, c.left, 0.05);
        EXPECT_NEAR(b.top, c.top, 0.05);
        EXPECT_NEAR(b.right, c.right, 0.05);
        EXPECT_NEAR(b.bottom, c.bottom, 0.05);
    }
}

TEST(PathStroke, BoundsOfCurvesIgnoreControlPointsAndText)
{
    LGraphicsPath path;
    path.AddBezier(P(0, 0), P(0, 100), P(100, 100), P(100, 0));  // peaks at y = 75
    LBoundingBox2T<float> b = path.GetBounds(2, nullptr);
    // Half the width of 2 is added to the peak of 75. A box around the control points would reach
    // 100 before the pen was counted.
    EXPECT_NEAR(b.bottom, 76, 0.05);
    EXPECT_NEAR(b.top, 0, 0.05);  // flat caps across the vertical ends
    EXPECT_NEAR(b.left, -1, 0.05);
    EXPECT_NEAR(b.right, 101, 0.05);
    // Text segments add nothing to the stroke's bounds.
    LFontAttributes font;
    snprintf(font.name, sizeof font.name, "%s", "DejaVu Sans");
    font.size = 40;
    // Were the text counted, the box would stretch towards 500 instead of ending near 101 and 76.
    path.AddString("Text far away", font, LDrawTextFormat(), P(500, 500));
    LBoundingBox2T<float> withText = path.GetBounds(2, nullptr);
    EXPECT_FLOAT_EQ(withText.right, b.right);
    EXPECT_FLOAT_EQ(withText.bottom, b.bottom);
}

TEST(PathStroke, EmptyDegenerateAndBadInput)
{
    LGraphicsPath empty;
    // An empty path reports zeros through GetBounds, whereas LPathStrokeExtents marks nothing
    // drawn by a left greater than its right, as the last test checks.
    LBoundingBox2T<float> none = empty.GetBounds(4, nullptr);
    EXPECT_EQ(none.left, 0);
    EXPECT_EQ(none.right, 0);
    EXPECT_FALSE(empty.IsPointInOutline(0, 0, 4, nullptr));
    cairo_path_t* nothing = empty.CreateCGPathStroke(4, nullptr);
    // Stops the test here on null, since the next check reads through the pointer.
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->num_data, 0);
    cairo_path_destroy(nothing);

    // A line of no length: a round pen leaves a dot, a flat one nothing.
    LGraphicsPath dot;
    // The round dot has radius 2, so a point 1.5 from its centre hits. With flat caps even the
    // centre itself does not.
    dot.AddLine(10, 10, 10, 10);
    LLineStyle roundCap;
    roundCap.startCap = 2;
    EXPECT_TRUE(dot.IsPointInOutline(11.5f, 10, 4, &roundCap));
    EXPECT_FALSE(dot.IsPointInOutline(10, 10, 4, nullptr));

    // Coordinates that are not numbers are left out; the rest of the path still strokes.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LGraphicsPath bad;
    // With the two bad points left out, one line from (0, 0) to (50, 0) remains, and (25, 1) is
    // within its half width of 2.
    P pts[] = {{0, 0}, {nan, 5}, {50, 0}, {inf, inf}};
    bad.AddLines(pts, 4);
    // One bad control point drops the whole curve, including its good end at (80, 0); that is why
    // the right edge below is 60.
    bad.AddBezier(P(60, 0), P(nan, nan), P(70, 0), P(80, 0));
    EXPECT_TRUE(bad.IsPointInOutline(25, 1, 4, nullptr));
    LBoundingBox2T<float> b = bad.GetBounds(4, nullptr);
    EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.right) && std::isfinite(b.top) && std::isfinite(b.bottom));
    EXPECT_NEAR(b.right, 60, 0.01);  // the line to the curve's start stays
    EXPECT_FALSE(bad.IsPointInOutline(25, 1, nan, nullptr));

    // A figure whose start is not a number begins at its first good point instead of carrying
    // on the figure before it.
    LGraphicsPath broken;
    broken.AddLine(0, 0, 10, 0);
    // If the bad start were merely skipped, the polyline would join on to (10, 0), and the line
    // from there to (50, 50) would pass exactly through the probe (30, 25).
    const P badStart(nan, nan);
    broken.AppendSegment(LGraphicsPathSegmentStart, &badStart, 1);
    const P after[] = {{50, 50}, {60, 50}};
    broken.AppendSegment(LGraphicsPathSegmentPolyline, after, 2);
    EXPECT_FALSE(broken.IsPointInOutline(30, 25, 4, nullptr));
    EXPECT_TRUE(broken.IsPointInOutline(55, 50, 4, nullptr));
    EXPECT_TRUE(broken.IsPointInOutline(5, 0, 4, nullptr));
}

// Bounds worked out without an outline give the outline's box, for every shape and pen and a few
// figures of odd make (loops, reversals, dots, points that are not numbers, lines after a close);
// only curves bending tighter than the pen is wide are left to the outline.
TEST(PathStroke, ExtentsWithoutAnOutlineMatchTheOutlineBox)
{
    // Being constexpr lets the lambdas below use it without a capture.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Shape> shapes(std::begin(kShapes), std::end(kShapes));
    shapes.push_back({"loop back to the start, closed", [](LGraphicsPath& p) {
                          p.AddBezier(P(20, 20), P(90, 10), P(80, 80), P(20, 20));
                          p.CloseFigure();
                      }});
    shapes.push_back({"closed there and back", [](LGraphicsPath& p) {
                          p.AddLine(20.5f, 30.5f, 70.2f, 60.1f);
                          p.CloseFigure();
                      }});
    shapes.push_back({"dot, then a line after a close", [](LGraphicsPath& p) {
                          p.AddLine(40, 40, 40, 40);
                          p.CloseFigure();
                          const P to(60.3f, 20.7f);  // a line with no start of its own
                          p.AppendSegment(LGraphicsPathSegmentLine, &to, 1);
                      }});
    shapes.push_back({"bad points and a curve from no point (a loose end)", [](LGraphicsPath& p) {
                          const P start(nan, 3);
                          p.AppendSegment(LGraphicsPathSegmentStart, &start, 1);
                          const P curve[3] = {P(10, 80), P(50, 95), P(85, 60)};
                          p.AppendSegment(LGraphicsPathSegmentBezier, curve, 3);
                          const P more[2] = {P(nan, nan), P(80, 20)};
                          p.AppendSegment(LGraphicsPathSegmentPolyline, more, 2);
                      }});
    shapes.push_back({"rounded box of arcs", [](LGraphicsPath& p) {
                          p.AddArc(20, 20, 24, 24, 180, 90);
                          p.AddArc(52, 20, 24, 24, 270, 90);
                          p.AddArc(52, 52, 24, 24, 0, 90);
                          p.AddArc(20, 52, 24, 24, 90, 90);
                          p.CloseFigure();
                      }});
    // Counts the cases answered without an outline, so the test cannot pass by LPathStrokeExtents
    // declining all of them.
    int measured = 0;
    for (const Shape& shape : shapes) {
        LGraphicsPath path;
        shape.build(path);
        for (const Pen& pen : kPens) {
            SCOPED_TRACE(std::string(shape.name) + ", " + pen.name);
            const LPathStrokePen p = StrokePen(pen);
            const double tolerance = LPathStrokeTolerance(pen.width);
            const LPathStrokeOutline outline = WholeOutline(path, p);
            double l, t, r, b, wl, wt, wr, wb;
            const bool drawn = outline.GetBounds(wl, wt, wr, wb);
            // Lines, and curves of a radius well above half of every pen's width, are measured.
            const std::string name = shape.name;
            // The decision rests on the shape's name alone, so a new shape with a tight bend needs
            // one of these three words in its name. The widest pen is 11, so a bend counts as
            // tight below a radius of 5.5.
            const bool gentle = name.find("curve") == std::string::npos && name.find("tight") == std::string::npos &&
                                name.find("loop") == std::string::npos;
            // False means the extents were not worked out, which is accepted only for shapes that
            // are not gentle.
            if (!LPathStrokeExtents(path.first, p, l, t, r, b)) {
                EXPECT_FALSE(gentle);
                continue;
            }
            ++measured;
            // The box is empty exactly when the outline draws nothing. The edges are compared only
            // after this, as an empty box has none that mean anything.
            ASSERT_EQ(l <= r, drawn);
            if (!drawn) continue;
            // Round parts are polygons inside their circle in the outline.
            const double near = 0.02 + 2 * tolerance;
            EXPECT_NEAR(l, wl, near);
            EXPECT_NEAR(t, wt, near);
            EXPECT_NEAR(r, wr, near);
            EXPECT_NEAR(b, wb, near);
        }
    }
    EXPECT_GT(measured, 0);

    // A curve bending tighter than half the width is left to the outline; the path's bounds are
    // still the outline's.
    LGraphicsPath tight;
    // The arc's radius is no more than 4, under half of the wide pen's 10 but well over half of
    // the thin pen's 1, so only the wide pen is declined.
    tight.AddArc(40, 40, 4, 4, 0, 120);
    LPathStrokePen wide;
    wide.width = 10;
    double l, t, r, b;
    EXPECT_FALSE(LPathStrokeExtents(tight.first, wide, l, t, r, b));
    LPathStrokePen thin;
    thin.width = 1;
    EXPECT_TRUE(LPathStrokeExtents(tight.first, thin, l, t, r, b));
    const LBoundingBox2T<float> box = tight.GetBounds(10, nullptr);
    EXPECT_LT(box.left, 40);
    // The arc itself gets no lower than 44, so passing 45 shows that the pen's width was counted.
    EXPECT_GT(box.bottom, 45);

    // Nothing drawn: an empty box.
    LGraphicsPath alone;
    const P start(5, 5);
    alone.AppendSegment(LGraphicsPathSegmentStart, &start, 1);
    // A figure with only a start still counts as measured: the call returns true and reports
    // emptiness through the edges, not through its result.
    ASSERT_TRUE(LPathStrokeExtents(alone.first, thin, l, t, r, b));
    EXPECT_GT(l, r);
}

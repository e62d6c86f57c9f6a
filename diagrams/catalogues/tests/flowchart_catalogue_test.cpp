// The 32 kinds of the Flowchart catalogue: one table of what each kind must be, checked against
// cairo, the painted pixels, degenerate sizes, the label paint, the palette icons and a save and
// load, then the worked values of the outlines.
#include <gtest/gtest.h>

#include "catalogues/symbol_flowchart.h"
#include "catalogue_checks.h"
#include "pathsymbol.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- The outlines as cairo draws them ---

struct OChord {
    // R is the radius and th half the angle the arc spans, in degrees. The defaults describe a
    // chord with no arc, which OChordArc draws as a straight line.
    double R = 0, th = 0;
    bool flat = true;
};

// Takes half the chord length a and the arc's height s. From a² + (R - s)² = R² follows R = (a² +
// s²) / 2s; for a = 9 and s = 2 that is 85 / 4 = 21.25, and th = atan2(9, 19.25) = 25.06 degrees.
OChord OChordOf(double a, double s)
{
    OChord c;
    // A height of zero would divide by zero below, so zero and negative heights keep the flat
    // default.
    if (s <= 0) return c;
    c.R = (a * a + s * s) / (2 * s);
    // atan2 rather than asin: once s exceeds a, c.R - s turns negative and the half angle must
    // pass 90 degrees.
    c.th = std::atan2(a, c.R - s) * 180 / M_PI;
    c.flat = false;
    return c;
}

// x and y are the top left corner of the square around the full circle, start and sweep are in
// degrees. A flat chord ignores all four and uses from and to, so callers must give end points
// that match the ends of the arc.
void OChordArc(cairo_t* cr, const OChord& c, double x, double y, double start, double sweep, P from, P to)
{
    if (c.flat) {
        cairo_line_to(cr, from.x, from.y);
        cairo_line_to(cr, to.x, to.y);
        return;
    }
    OracleRayArc(cr, x, y, 2 * c.R, 2 * c.R, start, sweep);
}

// The move starts a new subpath, so the line never joins what was drawn before it. Anything added
// afterwards continues from (x1, y1), which ODisplay, ODelay and OMultiDocLines rely on.
void OLine(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

void OCircle(cairo_t* cr, double cx, double cy, double r)
{
    // cairo_arc draws a line from the current point to the start of the arc if there is one; a new
    // subpath prevents that stray line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Here and in the outlines below, w and h are half sizes around a centre at the origin, with y
// growing downwards.
void ORect(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

void OEllipse(cairo_t* cr, float w, float h)
{
    OracleRayArc(cr, -w, -h, 2 * w, 2 * h, 0, 360);
    cairo_close_path(cr);
}

void OStartEnd(cairo_t* cr, float w, float h)
{
    // The cap is h wide, but at most half of w. At 18 x 10 that gives r = 9, so the caps are
    // half-ellipses 9 wide and 10 high; at 18 x 5 they are true half circles of radius 5.
    const double r = std::min(double(h), 0.5 * w);
    // Angles grow clockwise on screen, so the left cap runs from its bottom at 90 degrees round to
    // its top, and the right cap from its top at -90 down to its bottom.
    OracleRayArc(cr, -w, -h, 2 * r, 2 * h, 90, 180);
    cairo_line_to(cr, w - r, -h);
    OracleRayArc(cr, w - 2 * r, -h, 2 * r, 2 * h, -90, 180);
    cairo_line_to(cr, -(w - r), h);
    cairo_close_path(cr);
}

void ODecision(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(0, -h), P(w, 0), P(0, h), P(-w, 0)});
}

void OSubProcessLines(cairo_t* cr, float w, float h)
{
    // The two bars are measured by whichever side is tighter, so they stay near the edges in flat
    // symbols as well as narrow ones.
    const double d = std::min(0.17 * w, 0.3 * h);
    ORect(cr, w, h);
    OLine(cr, -(w - d), -h, -(w - d), h);
    OLine(cr, w - d, -h, w - d, h);
}

// The wave from (right, h - s) up over a crest to the middle and down to (left, h - s).
void OWave(cairo_t* cr, const OChord& c, double left, double right, double h, double s)
{
    const double mid = (left + right) / 2;
    OChordArc(cr, c, (mid + right) / 2 - c.R, h - 2 * s, c.th - 90, -2 * c.th, P(right, h - s), P(mid, h - s));
    OChordArc(cr, c, (left + mid) / 2 - c.R, h - 2 * c.R, 90 - c.th, 2 * c.th, P(mid, h - s), P(left, h - s));
}

void ODocument(cairo_t* cr, float w, float h)
{
    // The limit 0.5 * w equals the half chord given to OChordOf, so s never exceeds it and no arc
    // grows beyond a half circle.
    const double s = std::min(0.5 * w, 0.2 * h);
    // Left open at (w, h - s), the point where the wave begins; closing the path after the wave
    // draws the left side.
    OraclePolygon(cr, {P(-w, h - s), P(-w, -h), P(w, -h), P(w, h - s)}, false);
    OWave(cr, OChordOf(0.5 * w, s), -w, w, h, s);
    cairo_close_path(cr);
}

void OInputOutput(cairo_t* cr, float w, float h)
{
    // The slanted sides run between 0.7 w and w, so their midpoints lie at 0.85 w, where kSlanted5
    // puts its side anchors.
    OraclePolygon(cr, {P(-0.7f * w, -h), P(w, -h), P(0.7f * w, h), P(-w, h)});
}

void OExternalData(cairo_t* cr, float w, float h)
{
    const double s = std::min(0.5 * w, 0.2 * h);
    // The chord is the full height, so its half length is h: at 18 x 10 with s = 2, R = 104 / 4 =
    // 26.
    const OChord c = OChordOf(h, s);
    // Both sides bow to the left. The left one touches -w at mid-height with its ends s further
    // in; the right one has its ends at w and its innermost point at w - s, which is 16 at the
    // default size.
    OChordArc(cr, c, -w, -c.R, c.th - 180, -2 * c.th, P(-w + s, -h), P(-w + s, h));
    OChordArc(cr, c, w - s, -c.R, 180 - c.th, 2 * c.th, P(w, h), P(w, -h));
    cairo_close_path(cr);
}

void ODatabase(cairo_t* cr, float w, float h)
{
    const double s = std::min(0.5 * w, 0.2 * h);
    const OChord c = OChordOf(h, s);
    OChordArc(cr, c, -w, -c.R, c.th - 180, -2 * c.th, P(-w + s, -h), P(-w + s, h));
    // Unlike External Data, the right side bows outwards: its circle ends at x = w, so the bulge
    // touches 18 while the corners stay at 16.
    OChordArc(cr, c, w - 2 * c.R, -c.R, c.th, -2 * c.th, P(w - s, h), P(w - s, -h));
    cairo_close_path(cr);
}

void ODatabaseLines(cairo_t* cr, float w, float h)
{
    const double s = std::min(0.5 * w, 0.2 * h);
    const OChord c = OChordOf(h, s);
    ODatabase(cr, w, h);
    // The rim starts on its own, otherwise a line would run to it from where the closed outline
    // ended.
    cairo_new_sub_path(cr);
    // The mirror image of the right side through the same two corners, so its innermost point is
    // at w - 2s = 14 at the default size.
    OChordArc(cr, c, w - 2 * s, -c.R, 180 - c.th, 2 * c.th, P(w - s, h), P(w - s, -h));
}

void ODisk(cairo_t* cr, float w, float h)
{
    const double e = std::min(0.2 * w, 0.3 * h);
    // The upper half of the top ellipse from right to left, then the lower half of the bottom one
    // from left to right. The arc calls and the final close supply the straight sides between
    // them.
    OracleRayArc(cr, -w, -h, 2 * w, 2 * e, 0, -180);
    OracleRayArc(cr, -w, h - 2 * e, 2 * w, 2 * e, -180, -180);
    cairo_close_path(cr);
}

void ODiskLines(cairo_t* cr, float w, float h)
{
    const double e = std::min(0.2 * w, 0.3 * h);
    // The whole top ellipse is drawn here, whereas the fill outline takes just its upper half. The
    // last arc repeats the lower half of that ellipse 2e - e = e further down, which makes the
    // second rim.
    OracleRayArc(cr, -w, -h, 2 * w, 2 * e, 0, 360);
    OLine(cr, -w, e - h, -w, h - e);
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -w, h - 2 * e, 2 * w, 2 * e, -180, -180);
    cairo_line_to(cr, w, e - h);
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -w, e - h, 2 * w, 2 * e, 0, 180);
}

void OManualInput(cairo_t* cr, float w, float h)
{
    // The top edge rises from -0.5 h at the left to -h at the right, so its middle is at -0.75 h,
    // where the top anchor of the table lies.
    OraclePolygon(cr, {P(-w, -0.5f * h), P(-w, h), P(w, h), P(w, -h)});
}

void OCard(cairo_t* cr, float w, float h)
{
    const float c = 0.5f * std::min(w, h);
    OraclePolygon(cr, {P(-w, c - h), P(c - w, -h), P(w, -h), P(w, h), P(-w, h)});
}

void ODisplay(cairo_t* cr, float w, float h)
{
    const double s = std::min(0.5 * w, 0.3 * h);
    const OChord c = OChordOf(h, s);
    // Starts at the left tip and goes to the bottom of the left slant. The arc then continues the
    // same subpath along the bottom, and closing returns from the top left corner to the tip.
    OLine(cr, -w, 0, s - w, h);
    OChordArc(cr, c, w - 2 * c.R, -c.R, c.th, -2 * c.th, P(w - s, h), P(w - s, -h));
    cairo_line_to(cr, s - w, -h);
    cairo_close_path(cr);
}

void OManualOperation(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(-w, -h), P(w, -h), P(0.7f * w, h), P(-0.7f * w, h)});
}

void OPreparation(cairo_t* cr, float w, float h)
{
    // Limiting d to half of w keeps the left and right corners of the top and bottom edges from
    // crossing in narrow symbols.
    const float d = std::min(0.5f * w, 0.3f * h);
    OraclePolygon(cr, {P(-w, 0), P(d - w, h), P(w - d, h), P(w, 0), P(w - d, -h), P(d - w, -h)});
}

void OInternalLines(cairo_t* cr, float w, float h)
{
    // d1 places the vertical line and d2 the horizontal one, each with its own limits: min(3.06,
    // 3) = 3 and min(1.8, 2) = 1.8 at 18 x 10.
    const double d1 = std::min(0.17 * w, 0.3 * h), d2 = std::min(0.1 * w, 0.2 * h);
    ORect(cr, w, h);
    OLine(cr, d1 - w, -h, d1 - w, h);
    OLine(cr, -w, d2 - h, w, d2 - h);
}

void OSequential(cairo_t* cr, float w, float h)
{
    // The circle takes its radius from h and touches the left side, so its centre moves with the
    // proportions: -8 at 18 x 10, but +7 at 5 x 12.
    OCircle(cr, h - w, 0, h);
}

void OSequentialLines(cairo_t* cr, float w, float h)
{
    OCircle(cr, h - w, 0, h);
    // The tail leaves the circle at its lowest point and ends at the bottom right corner of the
    // box.
    OLine(cr, h - w, h, w, h);
}

void OPunchedTape(cairo_t* cr, float w, float h)
{
    const double s = std::min(0.5 * w, 0.2 * h);
    const OChord c = OChordOf(0.5 * w, s);
    // The top edge runs from left to right, first dipping to -h + s and then cresting at -h - s.
    // The crest lies above the nominal box, so at 18 x 10 the path reaches y = -12. OWave then
    // brings the bottom edge back from right to left.
    OChordArc(cr, c, -0.5 * w - c.R, -h - 2 * c.R + s, 90 + c.th, -2 * c.th, P(-w, -h), P(0, -h));
    OChordArc(cr, c, 0.5 * w - c.R, -h - s, -90 - c.th, 2 * c.th, P(0, -h), P(w, -h));
    OWave(cr, c, -w, w, h, s);
    cairo_close_path(cr);
}

void OExtract(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(0, -h), P(w, h), P(-w, h)});
}

void OMerge(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(-w, -h), P(w, -h), P(0, h)});
}

void OSort(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(0, -h), P(-w, 0), P(0, h), P(w, 0)});
    OLine(cr, -w, 0, w, 0);
}

// The half height is left unnamed because the shape does not depend on it. The diagonals end on
// the circle at 45 degrees, w * sqrt(0.5) from each axis, or 7.07 for w = 10.
void OSumming(cairo_t* cr, float w, float)
{
    const double d = w * std::sqrt(0.5);
    OCircle(cr, 0, 0, w);
    OLine(cr, d, d, -d, -d);
    OLine(cr, -d, d, d, -d);
}

void OOr(cairo_t* cr, float w, float h)
{
    // The circle and the horizontal stroke follow w, the vertical stroke follows h, so they meet
    // on the circle only while the two half sizes are equal.
    OCircle(cr, 0, 0, w);
    OLine(cr, -w, 0, w, 0);
    OLine(cr, 0, -h, 0, h);
}

void OOffPage(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(-w, -h), P(-w, 0), P(0, h), P(w, 0), P(w, -h)});
}

void OCollate(cairo_t* cr, float w, float h)
{
    // The order of the corners makes the outline cross itself at the centre, leaving two triangles
    // that meet there; the areas to the left and right of the crossing stay outside.
    OraclePolygon(cr, {P(-w, -h), P(w, -h), P(-w, h), P(w, h)});
}

void OParallel(cairo_t* cr, float w, float h)
{
    for (double x : {0.0, -0.5, 0.5}) {
        // The sign of e sets which side corner comes first: the left one for the middle and left
        // diamonds, the right one for the right diamond. This is the order of the points in the
        // table, for example (10, 0) before (6, 0) at w = 16.
        const double c = x * w, e = (x > 0 ? 0.125 : -0.125) * w;
        OraclePolygon(cr, {P(c, -0.25f * h), P(c + e, 0), P(c, 0.25f * h), P(c - e, 0)});
    }
    OLine(cr, -w, -h, w, -h);
    OLine(cr, -w, h, w, h);
}

void OAnnotation1(cairo_t* cr, float w, float h)
{
    // The figure stays open, so the right side is not stroked, while a fill still closes it and
    // covers the whole box.
    OraclePolygon(cr, {P(w, -h), P(-w, -h), P(-w, h), P(w, h)}, false);
}

void OAnnotation2(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(w, -h), P(0, -h), P(0, h), P(w, h)}, false);
    OLine(cr, -w, 0, 0, 0);
}

void OLoopLimit(cairo_t* cr, float w, float h)
{
    // With c at most 0.7 w, the top edge keeps at least 0.6 w of its length however narrow the
    // symbol gets.
    const float c = std::min(0.7f * w, 0.5f * h);
    OraclePolygon(cr, {P(-w, -0.3f * h), P(c - w, -h), P(w - c, -h), P(w, -0.3f * h), P(w, h), P(-w, h)});
}

// The fill is built from areas that touch without overlapping: the strip above the front sheet,
// the front sheet with its wave, and the strip to its right. The front sheet is 1.7 w wide, which
// makes the quarter width for its wave 0.425 w.
void OMultiDoc(cairo_t* cr, float w, float h)
{
    const double s = std::min(0.425 * w, 0.2 * h);
    OraclePolygon(cr, {P(-w, -0.6f * h), P(-0.8f * w, -h), P(w, -h), P(w, -0.6f * h)}, false);
    cairo_line_to(cr, -w, -0.6 * h);
    cairo_line_to(cr, 0.7 * w, -0.6 * h);
    OWave(cr, OChordOf(0.425 * w, s), -w, 0.7 * w, h, s);
    OraclePolygon(cr, {P(0.7f * w, -0.6f * h), P(w, -0.6f * h), P(w, 0.6f * h), P(0.7f * w, 0.8f * h)}, false);
}

void OMultiDocLines(cairo_t* cr, float w, float h)
{
    const double s = std::min(0.425 * w, 0.2 * h);
    OraclePolygon(cr, {P(-0.9f * w, -0.8f * h), P(0.85f * w, -0.8f * h), P(0.85f * w, 0.7f * h)}, false);
    OraclePolygon(cr, {P(-0.8f * w, -h), P(w, -h), P(w, 0.6f * h)}, false);
    // This slant and the next one pass through the corners of the middle sheet as well: (-0.9 w,
    // -0.8 h) and (0.85 w, 0.7 h) are their midpoints.
    OLine(cr, -w, -0.6 * h, -0.8 * w, -h);
    OLine(cr, 0.7 * w, 0.8 * h, w, 0.6 * h);
    // Drawn last of the straight lines because the wave continues from its right end, and closing
    // the path must come back to its left end to draw the front sheet's left side.
    OLine(cr, -w, -0.6 * h, 0.7 * w, -0.6 * h);
    OWave(cr, OChordOf(0.425 * w, s), -w, 0.7 * w, h, s);
    cairo_close_path(cr);
}

void OTransfer(cairo_t* cr, float w, float h)
{
    // The head begins at x = -m, so its length is w + m = min(2w, h). At 15 x 10 it is 10 long; at
    // 4 x 10 it takes the full width of 8 and the shaft has no length left.
    const float m = std::min(w, h - w), t = 0.45f * h;
    OraclePolygon(cr, {P(w, 0), P(-m, h), P(-m, t), P(-w, t), P(-w, -t), P(-m, -t), P(-m, -h)});
}

void ODelay(cairo_t* cr, float w, float h)
{
    const double r = std::min(double(h), 0.5 * w);
    // The left side is drawn upwards so that the arc call can continue along the top edge, and the
    // close returns along the bottom.
    OLine(cr, -w, h, -w, -h);
    OracleRayArc(cr, w - 2 * r, -h, 2 * r, 2 * h, -90, 180);
    cairo_close_path(cr);
}

// --- The table ---

const std::vector<A> kPlain5 = {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};
const std::vector<A> kBox9 = {A(0, 0, 15), A(-1, -1, 5), A(-1, 1, 9), A(1, -1, 6), A(1, 1, 10),
                              A(0, -1, 4), A(0, 1, 8),   A(-1, 0, 1), A(1, 0, 2)};
// The last four anchors are the midpoints of the slanted edges, not corners of the box.
const std::vector<A> kDiamond9 = {A(0, 0, 15),         A(0, -1, 4),        A(-1, 0, 1),
                                  A(1, 0, 2),          A(0, 1, 8),         A(-0.5f, -0.5f, 5),
                                  A(-0.5f, 0.5f, 9),   A(0.5f, -0.5f, 6),  A(0.5f, 0.5f, 10)};
// The bottom anchors sit at 0.8 h, the height where the wave starts, crosses its middle and ends:
// y = 8 at the default size.
const std::vector<A> kSheet9 = {A(0, 0, 15), A(-1, -1, 5),   A(-1, 0.8f, 9), A(1, -1, 6), A(1, 0.8f, 10),
                                A(0, -1, 4), A(0, 0.8f, 8),  A(-1, 0, 1),    A(1, 0, 2)};
const std::vector<A> kSlanted5 = {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8), A(-0.85f, 0, 1), A(0.85f, 0, 2)};
const std::vector<A> kRing4 = {A(0, 1, 8), A(0, -1, 4), A(1, 0, 2), A(-1, 0, 1)};

LBoundingBox2T<float> Box(float l, float t, float r, float b)
{
    return LBoundingBox2T<float>(l, t, r, b);
}

// The half size 18 x 10 less a margin of 0.5 on each side. The other text boxes in the table keep
// the same 0.5 from the line or side that limits them.
const LBoundingBox2T<float> kBase18 = Box(-17.5f, -9.5f, 17.5f, 9.5f);

// One row for each kind, in the order of their indices, because Kind looks a row up by its
// position. The table is built on first use and then lives until the program ends, so references
// and pointers to its rows stay valid.
const std::vector<PathKindExpect>& Kinds()
{
    // The point list is given for outlines made of straight lines; rows with curves leave it empty
    // and rely on the cairo functions and the worked values below. Half sizes, text boxes and
    // points are all in local units.
    static const std::vector<PathKindExpect> kinds = {
        {1, 0, "Start/End", 18, 10, kPlain5, 0, kBase18, {}, OStartEnd, nullptr, true},
        {1, 1, "Decision", 18, 10, kDiamond9, 0, kBase18, {P(0, -10), P(18, 0), P(0, 10), P(-18, 0)}, ODecision,
         nullptr, true},
        {1, 2, "Process", 18, 10, kBox9, 0, kBase18, {P(-18, -10), P(18, -10), P(18, 10), P(-18, 10)}, ORect,
         nullptr, true},
        // d = 3: 0.3 h is below 0.17 w = 3.06.
        {1, 3, "SubProcess", 18, 10, kBox9, 0, Box(-14.5f, -9.5f, 14.5f, 9.5f),
         {P(-18, -10), P(18, -10), P(18, 10), P(-18, 10), P(-15, -10), P(-15, 10), P(15, -10), P(15, 10)}, ORect,
         OSubProcessLines, true},
        {1, 4, "Document", 18, 10, kSheet9, 0, kBase18, {}, ODocument, nullptr, true},
        {1, 5, "Input/Output", 18, 10, kSlanted5, 0, Box(-12.1f, -6.5f, 12.1f, 6.5f),
         {P(-12.6f, -10), P(18, -10), P(12.6f, 10), P(-18, 10)}, OInputOutput, nullptr, true},
        {1, 6, "External Data", 18, 10,
         {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1 - 2.0f / 18, 0, 2)}, 0, kBase18, {},
         OExternalData, nullptr, true},
        {1, 7, "Database", 18, 10, kPlain5, 0, Box(-15.5f, -9.5f, 13.5f, 9.5f), {}, ODatabase, ODatabaseLines, true},
        {1, 8, "Disk Storage", 18, 10, kPlain5, 0, kBase18, {}, ODisk, ODiskLines, true},
        {1, 9, "Manual Input", 18, 10,
         {A(0, 0, 15), A(-1, -0.5f, 5), A(-1, 1, 9), A(1, -1, 6), A(1, 1, 10), A(0, -0.75f, 4), A(0, 1, 8),
          A(-1, 0, 1), A(1, 0, 2)},
         0, kBase18, {P(-18, -5), P(-18, 10), P(18, 10), P(18, -10)}, OManualInput, nullptr, true},
        // The cut runs from (-18, -5) to (-13, -10).
        {1, 10, "Punched Card", 18, 10,
         {A(0, 0, 15), A(-1, 1, 9), A(1, -1, 6), A(1, 1, 10), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)}, 0,
         kBase18, {P(-18, -5), P(-13, -10), P(18, -10), P(18, 10), P(-18, 10)}, OCard, nullptr, true},
        {1, 11, "Display", 18, 10, kPlain5, 0, Box(-15.5f, -9.5f, 15.5f, 9.5f), {}, ODisplay, nullptr, true},
        {1, 12, "Manual Operation", 18, 10, kSlanted5, 0, Box(-12.1f, -6.5f, 12.1f, 6.5f),
         {P(-18, -10), P(18, -10), P(12.6f, 10), P(-12.6f, 10)}, OManualOperation, nullptr, true},
        {1, 13, "Preparation", 18, 10, kPlain5, 0, Box(-14.5f, -9.5f, 14.5f, 9.5f),
         {P(-18, 0), P(-15, 10), P(15, 10), P(18, 0), P(15, -10), P(-15, -10)}, OPreparation, nullptr, true},
        // d1 = 3, d2 = 1.8.
        {1, 14, "Internal Storage", 18, 10, kBox9, 0, Box(-14.5f, -7.7f, 17.5f, 9.5f),
         {P(-18, -10), P(18, -10), P(18, 10), P(-18, 10), P(-15, -10), P(-15, 10), P(-18, -8.2f), P(18, -8.2f)},
         ORect, OInternalLines, true},
        {1, 15, "Sequential Storage", 18, 10,
         {A(10.0f / 18 - 1, 0, 15), A(10.0f / 18 - 1, -1, 4), A(10.0f / 18 - 1, 1, 8), A(-1, 0, 1),
          A(20.0f / 18 - 1, 0, 2)},
         0, Box(-17.5f, -9.5f, 1.5f, 9.5f), {}, OSequential, OSequentialLines, true},
        {1, 16, "Punched Tape", 18, 10, {A(0, 0, 15), A(0, -1, 4), A(0, 0.8f, 8), A(-1, 0, 1), A(1, 0, 2)}, 0,
         kBase18, {}, OPunchedTape, nullptr, true},
        {1, 17, "Connector", 9, 9, kPlain5, kExpectDimensionLocked, Box(-8.5f, -8.5f, 8.5f, 8.5f), {}, OEllipse,
         nullptr, true},
        {1, 18, "Extract or Measurement", 18, 10,
         {A(0, -1, 4), A(-1, 1, 9), A(1, 1, 10), A(-0.5f, 0, 5), A(0.5f, 0, 6), A(0, 1, 8), A(0, 0.33f, 15)}, 0,
         kBase18, {P(0, -10), P(18, 10), P(-18, 10)}, OExtract, nullptr, true},
        // Deliberate masks: 4 at the bottom apex, 8 on the top edge.
        {1, 19, "Merge or Storage", 16, 10,
         {A(0, 1, 4), A(-1, -1, 9), A(1, -1, 10), A(-0.5f, 0, 5), A(0.5f, 0, 6), A(0, 1, 8), A(0, -1, 8),
          A(0, -0.33f, 15)},
         0, Box(-15.5f, -9.5f, 15.5f, 9.5f), {P(-16, -10), P(16, -10), P(0, 10)}, OMerge, nullptr, true},
        {1, 20, "Sort", 18, 10, kDiamond9, 0, kBase18,
         {P(0, -10), P(-18, 0), P(0, 10), P(18, 0), P(-18, 0), P(18, 0)}, OSort, nullptr, true},
        {1, 21, "Summing Junction", 10, 10, kRing4, 0, Box(-9.5f, -9.5f, 9.5f, 9.5f), {}, OSumming, nullptr, true},
        {1, 22, "Or", 10, 10, kRing4, 0, Box(-9.5f, -9.5f, 9.5f, 9.5f), {}, OOr, nullptr, true},
        {1, 23, "Off Page Reference", 12, 10,
         {A(0, 0, 15), A(-1, 0, 9), A(1, 0, 10), A(-1, -1, 5), A(1, -1, 6), A(0, 1, 8), A(0, -1, 4)}, 0,
         Box(-11.5f, -9.5f, 11.5f, 9.5f), {P(-12, -10), P(-12, 0), P(0, 10), P(12, 0), P(12, -10)}, OOffPage, nullptr,
         true},
        {1, 24, "Collate", 10, 15, {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8)}, 0, Box(-9.5f, -14.5f, 9.5f, 14.5f),
         {P(-10, -15), P(10, -15), P(-10, 15), P(10, 15)}, OCollate, nullptr, true},
        {1, 25, "Parallel Mode", 16, 10,
         {A(0, 0, 15), A(-1, -1, 5), A(1, -1, 6), A(-1, 1, 9), A(1, 1, 10), A(0, -1, 4), A(0, 1, 8)},
         kExpectOwnStyle, Box(-15.5f, -9.5f, 15.5f, 9.5f),
         {P(0, -2.5f), P(-2, 0), P(0, 2.5f), P(2, 0), P(-8, -2.5f), P(-10, 0), P(-8, 2.5f), P(-6, 0), P(8, -2.5f),
          P(10, 0), P(8, 2.5f), P(6, 0), P(-16, -10), P(16, -10), P(-16, 10), P(16, 10)},
         OParallel, nullptr, true},
        {1, 26, "Annotation 1", 10, 12,
         {A(-1, -1, 5), A(-1, 0, 1), A(-1, 1, 9), A(0, 1, 8), A(1, 1, 10), A(1, 0, 2), A(1, -1, 6), A(0, -1, 4)}, 0,
         Box(-9.5f, -11.5f, 9.5f, 11.5f), {P(10, -12), P(-10, -12), P(-10, 12), P(10, 12)}, OAnnotation1, nullptr,
         true},
        {1, 27, "Annotation 2", 10, 12,
         {A(1, -1, 6), A(0, -1, 4), A(-1, 0, 1), A(0, 1, 8), A(1, 1, 10), A(1, 0, 2)}, 0,
         Box(-9.5f, -11.5f, 9.5f, 11.5f), {P(10, -12), P(0, -12), P(0, 12), P(10, 12), P(-10, 0), P(0, 0)},
         OAnnotation2, nullptr, true},
        // c = 5; deliberate: anchor 3 at y = +0.3.
        {1, 28, "Loop Limit", 18, 10,
         {A(-1, -0.3f, 1), A(-0.7f, -1, 5), A(0.7f, -1, 6), A(1, 0.3f, 2), A(1, 1, 10), A(-1, 1, 9)}, 0, kBase18,
         {P(-18, -3), P(-13, -10), P(13, -10), P(18, -3), P(18, 10), P(-18, 10)}, OLoopLimit, nullptr, true},
        {1, 29, "Multi Document", 18, 10, kSheet9, kExpectNoAutoAnchor, kBase18, {}, OMultiDoc, OMultiDocLines, true},
        // m = -5: the head runs from x = 5 to the tip at 15.
        {1, 30, "Transfer", 15, 10, {A(-1, 0, 1), A(1, 0, 2)}, 0, Box(-14.5f, -9.5f, 14.5f, 9.5f),
         {P(15, 0), P(5, 10), P(5, 4.5f), P(-15, 4.5f), P(-15, -4.5f), P(5, -4.5f), P(5, -10)}, OTransfer, nullptr,
         true},
        {1, 31, "Delay", 18, 10, kPlain5, 0, kBase18, {}, ODelay, nullptr, true},
    };
    return kinds;
}

// The index is not range checked; the first test asserts the table's size before it looks rows up
// this way.
const PathKindExpect& Kind(unsigned index)
{
    return Kinds()[index];
}

// The path the node strokes at a half-size, unrotated.
std::vector<P> StrokedPoints(unsigned index, Vec2<float> size)
{
    PathKindObject o(Kind(index));
    o.symbol->vHalfSize = size;
    return PathPoints(PathKindStrokedPath(o));
}

bool Near(P p, float x, float y, float tolerance = 1e-4f)
{
    return std::fabs(p.x - x) <= tolerance && std::fabs(p.y - y) <= tolerance;
}

}  // namespace

using FlowchartCatalogue = PathKindTest;

TEST_F(FlowchartCatalogue, EveryKindHasItsDefaultsAnchorsAndOverrides)
{
    // Fatal on purpose: with fewer rows the loop below would read past the end of the table.
    ASSERT_EQ(Kinds().size(), 32u);
    for (unsigned i = 0; i < 32; ++i) EXPECT_EQ(Kind(i).index, i);
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
    for (const PathKindExpect& k : Kinds()) {
        if (k.outline.empty()) continue;
        PathKindObject o(k);
        ExpectOutlinePoints(k, PathKindStrokedPath(o));
    }
}

TEST_F(FlowchartCatalogue, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect& k : Kinds()) ExpectMatchesOracle(k);
}

TEST_F(FlowchartCatalogue, BoundsCoverEveryPaintedPixel)
{
    for (const PathKindExpect& k : Kinds()) ExpectBoundsCoverPaint(k);
}

// At a half size of zero the chord heights become zero too, and the radius formula would divide
// zero by zero without the flat case.
TEST_F(FlowchartCatalogue, ZeroHalfSizeGivesFiniteAnswers)
{
    for (const PathKindExpect& k : Kinds()) ExpectFiniteWhenDegenerate(k);
}

TEST_F(FlowchartCatalogue, LabelIsPaintedOncePerPaint)
{
    for (const PathKindExpect& k : Kinds()) ExpectOneTextPaint(k);
}

// --- Worked values ---

TEST_F(FlowchartCatalogue, ChordArcsAtTheDefaultSize)
{
    struct Case {
        const char* what;
        float a, s, radius, theta;
    };
    const Case cases[] = {
        {"Document and Punched Tape", 9, 2, 21.25f, 25.0576f},
        {"External Data", 10, 2, 26, 22.6199f},
        {"Multi Document", 0.425f * 18, 2, 15.6306f, 29.3027f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KDChordArc arc = KDMakeChordArc(c.a, c.s);
        EXPECT_FALSE(arc.flat);
        EXPECT_NEAR(arc.radius, c.radius, 1e-4);
        EXPECT_NEAR(arc.theta, c.theta, 1e-4);
    }
    // No height of arc: the straight chord, not an unbounded circle.
    for (float s : {0.0f, -1.0f}) EXPECT_TRUE(KDMakeChordArc(9, s).flat);
    EXPECT_TRUE(KDMakeChordArc(0, 0).flat);
}

// Complements the cairo comparison with coordinates that can be verified by hand: the extent shows
// how far the curves reach, and the listed points show that they bend the right way.
TEST_F(FlowchartCatalogue, WavesAndCurvedSidesReachTheirExtremes)
{
    struct Case {
        unsigned index;
        LBoundingBox2T<float> tight;      // the stroked path's own extent
        std::vector<P> on;                // points on the stroked lines
    };
    const Case cases[] = {
        // The wave of amplitude 2 around y = 8: up to 6 at x = 9, down to 10 at x = -9.
        {4, Box(-18, -10, 18, 10), {P(9, 6), P(-9, 10), P(0, 8), P(18, 8), P(-18, 8)}},
        // The top wave crests at -12 and dips to -8; the bottom one spans 6 to 10.
        {16, Box(-18, -12, 18, 10), {P(-9, -8), P(9, -12), P(9, 6), P(-9, 10)}},
        // Concave right side: innermost at x = 16.
        {6, Box(-18, -10, 18, 10), {P(16, 0), P(-18, 0), P(-16, -10), P(-16, 10)}},
        // The rim of the right end at x = 14, the text box stops at 13.5.
        {7, Box(-18, -10, 18, 10), {P(14, 0), P(18, 0), P(-18, 0)}},
        // e = 3: the top ellipse spans -10 to -4, the second rim dips to -1.
        {8, Box(-18, -10, 18, 10), {P(0, -4), P(0, -1), P(0, 10), P(-18, 0)}},
        // s = 3: the slants end 3 in, the right side bulges to 18.
        {11, Box(-18, -10, 18, 10), {P(-15, 10), P(-15, -10), P(18, 0), P(-18, 0)}},
        // The front sheet from -18 to 12.6, its wave ending at y = 8.
        {29, Box(-18, -10, 18, 10), {P(12.6f, 8), P(-18, 8), P(12.6f, -6), P(-18, -6), P(-16.2f, -8)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kind(c.index).name);
        PathKindObject o(Kind(c.index));
        const LGraphicsPath path = PathKindStrokedPath(o);
        const LBoundingBox2T<float> b = path.GetBounds(0, nullptr);
        EXPECT_NEAR(b.left, c.tight.left, 0.02);
        EXPECT_NEAR(b.top, c.tight.top, 0.02);
        EXPECT_NEAR(b.right, c.tight.right, 0.02);
        EXPECT_NEAR(b.bottom, c.tight.bottom, 0.02);
        // The line width of 0.2 allows for small deviations of the curve while still telling a
        // crest from a trough, which lie 4 units apart in the waves.
        for (const P& p : c.on) EXPECT_TRUE(path.IsPointInOutline(p.x, p.y, 0.2f, nullptr)) << p.x << "," << p.y;
    }
}

// The circle's centre is not the symbol's centre, so the anchors, the text and the hit test must
// all follow h - w through resizing and rotation.
TEST_F(FlowchartCatalogue, SequentialStorageFollowsItsCircle)
{
    PathKindObject o(Kind(15));
    KDSymbol& s = *o.symbol;
    s.vPosition = Vec2<float>(0, 0);
    // The circle's centre, top, bottom, left and right, in the order of the row's anchors, with
    // the centre at 10 - 18 = -8.
    const P expected[] = {P(-8, 0), P(-8, -10), P(-8, 10), P(-18, 0), P(2, 0)};
    for (unsigned i = 0; i < 5; ++i) {
        const Vec2<float> a = s.GetSceneAnchor(i);
        EXPECT_NEAR(a.x, expected[i].x, 1e-5) << i;
        EXPECT_NEAR(a.y, expected[i].y, 1e-5) << i;
    }
    EXPECT_EQ(s.GetTextBoxPosition(), Vec2<float>(-8, 0));
    // Taller than wide: the circle reaches past the right side and the tail runs back left.
    s.vHalfSize = Vec2<float>(5, 12);
    // The centre is at 12 - 5 = 7 and the radius is 12, so the right anchor lies at 19, far
    // outside the half width of 5.
    EXPECT_NEAR(s.GetSceneAnchor(4).x, 19, 1e-5);
    const std::vector<P> points = StrokedPoints(15, Vec2<float>(5, 12));
    EXPECT_TRUE(Near(points[points.size() - 2], 7, 12));
    EXPECT_TRUE(Near(points.back(), 5, 12));

    // A quarter turn moves the square with the circle's centre, its sides still upright.
    s.vHalfSize = Vec2<float>(18, 10);
    s.vPosition = Vec2<float>(100, 100);
    // The quarter turn takes the local centre (-8, 0) to (0, -8). The text square of half side 9.5
    // therefore spans -17.5 to 1.5 vertically, and the centre appears in the scene at (100, 92).
    ASSERT_TRUE(s.SetRotation(Rot2<float>(0, 1)));
    const LBoundingBox2T<float> square = s.GetTextBoxWithRotation();
    EXPECT_NEAR(square.left, -9.5f, 1e-5);
    EXPECT_NEAR(square.top, -17.5f, 1e-5);
    EXPECT_NEAR(square.right, 9.5f, 1e-5);
    EXPECT_NEAR(square.bottom, 1.5f, 1e-5);
    const Vec2<float> centre = s.GetSceneAnchor(0);
    EXPECT_NEAR(centre.x, 100, 1e-4);
    EXPECT_NEAR(centre.y, 92, 1e-4);
    // Painted there, untransformed but for the position.
    PathKindSetText(s, "label");
    RecordingPainter recorder;
    o.node->Paint(recorder, Mat2<float>(), nullptr);
    // Keeps the last transform that was set; the pointer refers into recorder.calls, which is not
    // changed after this point.
    const RecordingPainter::Call* last = nullptr;
    for (const RecordingPainter::Call& c : recorder.calls)
        if (c.what == "TransformReset") last = &c;
    ASSERT_NE(last, nullptr);
    // An identity matrix apart from the translation shows that the label is not turned with the
    // symbol.
    EXPECT_FLOAT_EQ(last->transform.m00, 1);
    EXPECT_FLOAT_EQ(last->transform.m01, 0);
    EXPECT_FLOAT_EQ(last->transform.m30, 100);
    EXPECT_FLOAT_EQ(last->transform.m31, 100);
    // The text counts for the bounds and the hit test where it is painted.
    const LBoundingBox2T<float> bounds = o.node->ComputeSceneBounds();
    // The circle itself would reach from 90 to 110, so edges at 90.5 and 109.5 belong to the text
    // square.
    EXPECT_NEAR(bounds.left, 100 - 9.5f, 1e-3);
    EXPECT_NEAR(bounds.right, 100 + 9.5f, 1e-3);
    EXPECT_NEAR((bounds.top + bounds.bottom) / 2, 92, 1e-3);
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(100, 92), Mat2<float>(), nullptr));
}

TEST_F(FlowchartCatalogue, SequentialStorageTextStaysInsideTheBoundsAtAQuarterTurn)
{
    // The pixel check at 90 degrees, with text: the fixture covers 0 and 30.
    for (const Rot2<float>& r : {Rot2<float>(0, 1), Rot2<float>(0, -1), Rot2<float>(-1, 0)}) {
        PathKindObject o(Kind(15));
        KDSymbol& s = *o.symbol;
        ASSERT_TRUE(s.SetRotation(r));
        s.pStroke = PathKindStroke(1);
        PathKindSetText(s, kOverflowingText);
        // Scaled by 3 and shifted to the middle of the canvas, so paint that leaves the bounds on
        // any side can still land on a pixel and be counted.
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(3, 3, 200, 200);
        PathKindCanvas canvas(400, 400);
        PaintNode(*o.node, canvas, view);
        // The bounds are taken to pixels with the same view as the painting; the one pixel of
        // slack below absorbs antialiased edges.
        const LBoundingBox2T<float> b = KDTransformBox(view, o.node->ComputeSceneBounds());
        int outside = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                if (canvas.Alpha(x, y) && (x < b.left - 1 || x > b.right + 1 || y < b.top - 1 || y > b.bottom + 1))
                    ++outside;
        EXPECT_EQ(outside, 0);
    }
}

// At 0.6 x 0.3 the margin of 0.5 exceeds what is left of many sides, so those edges must stop at
// zero. For Process the width keeps 0.6 - 0.5 = 0.1 while the height, 0.3 - 0.5, is clamped to 0.
TEST_F(FlowchartCatalogue, TextBoxesOfTinySymbols)
{
    struct Case {
        unsigned index;
        Vec2<float> size;
        LBoundingBox2T<float> box;
    };
    const Case cases[] = {
        {5, Vec2<float>(0.6f, 0.3f), Box(0, 0, 0, 0)},
        {12, Vec2<float>(0.6f, 0.3f), Box(0, 0, 0, 0)},
        // Right and bottom not clamped: a box with no area.
        {14, Vec2<float>(0.6f, 0.3f), Box(-0.01f, 0, 0.1f, -0.2f)},
        {3, Vec2<float>(0.6f, 0.3f), Box(-0.01f, 0, 0.01f, 0)},  // d = 0.09
        {2, Vec2<float>(0.6f, 0.3f), Box(-0.1f, 0, 0.1f, 0)},  // the base box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kind(c.index).name);
        PathKindObject o(Kind(c.index));
        o.symbol->vHalfSize = c.size;
        const LBoundingBox2T<float> b = o.symbol->GetTextBox();
        EXPECT_NEAR(b.left, c.box.left, 1e-5);
        EXPECT_NEAR(b.top, c.box.top, 1e-5);
        EXPECT_NEAR(b.right, c.box.right, 1e-5);
        EXPECT_NEAR(b.bottom, c.box.bottom, 1e-5);
    }
}

// Sizes away from the defaults bring out which half size each shape depends on and which branch of
// its limits applies.
TEST_F(FlowchartCatalogue, OutlinesAtOtherSizes)
{
    // An Or at 20 x 10: circle of radius 20, vertical stroke over +-10 only.
    {
        PathKindObject o(Kind(22));
        o.symbol->vHalfSize = Vec2<float>(20, 10);
        const LGraphicsPath path = PathKindStrokedPath(o);
        const LBoundingBox2T<float> b = path.GetBounds(0, nullptr);
        EXPECT_NEAR(b.top, -20, 1e-3);
        EXPECT_NEAR(b.right, 20, 1e-3);
        const std::vector<P> points = PathPoints(path);
        // The vertical stroke is the last figure of the path, so its two ends are the last two
        // points.
        EXPECT_TRUE(Near(points[points.size() - 2], 0, -10));
        EXPECT_TRUE(Near(points.back(), 0, 10));
    }
    // A Summing Junction draws from w alone.
    {
        const std::vector<P> points = StrokedPoints(21, Vec2<float>(20, 10));
        const float d = 0.70710677f * 20;
        // The diagonals are the last four points: the first starts at (d, d) and the second ends
        // at (d, -d).
        EXPECT_TRUE(Near(points[points.size() - 4], d, d));
        EXPECT_TRUE(Near(points.back(), d, -d));
    }
    // Transfer shorter than half its height: all head, no shaft.
    {
        const std::vector<P> points = StrokedPoints(30, Vec2<float>(4, 10));
        ASSERT_GE(points.size(), 3u);
        EXPECT_TRUE(Near(points[0], 4, 0));
        for (size_t i = 1; i < points.size(); ++i) EXPECT_NEAR(points[i].x, -4, 1e-4) << i;
    }
    // Start/End: caps of radius h when w >= 2h, else half-ellipses of radius w/2.
    {
        const std::vector<P> wide = StrokedPoints(0, Vec2<float>(18, 5));
        EXPECT_TRUE(Near(wide[0], -13, 5));
        const std::vector<P> narrow = StrokedPoints(0, Vec2<float>(8, 10));
        EXPECT_TRUE(Near(narrow[0], -4, 10));
    }
    // Manual Input keeps its slope at any size.
    {
        const std::vector<P> points = StrokedPoints(9, Vec2<float>(3, 40));
        // Half of 40 gives -20 on the left and the full 40 gives -40 on the right, regardless of
        // the narrow width.
        EXPECT_TRUE(Near(points[0], -3, -20));
        EXPECT_TRUE(Near(points[3], 3, -40));
    }
}

// Many of the points lie just beside a line, where a wrongly closed or filled stroke would show:
// (-5, 0.5) is next to the spur of Annotation 2, and (7.2, 7.2) is 10.18 from the centre, just
// beyond the Summing Junction's circle of radius 10.
TEST_F(FlowchartCatalogue, OpenFiguresFillAsClosedAndLinesAddNoArea)
{
    struct Case {
        unsigned index;
        P point;  // local
        bool hit;
    };
    const Case cases[] = {
        {26, P(-5, 0), true},  {26, P(8, 10), true},   {26, P(9.9f, 0), true},  // the whole bracket box
        {27, P(5, 0), true},   {27, P(5, -11), true},  {27, P(-5, 0.5f), false}, {27, P(-5, 6), false},
        {24, P(0, -12), true}, {24, P(0, 12), true},   {24, P(-8, 0), false},    {24, P(8, 0), false},
        {22, P(0, 5), true},   {22, P(0, 10.5f), false}, {22, P(10.5f, 0.5f), false},
        {21, P(9, 0), true},   {21, P(7.2f, 7.2f), false},
        {20, P(0, 9), true},   {20, P(17, 2), false},
        {25, P(0, 0), true},   {25, P(0, -5), false},  {25, P(-12, -9.5f), false}, {25, P(-8, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Kind(c.index).name) + " at " + std::to_string(c.point.x) + "," +
                     std::to_string(c.point.y));
        PathKindObject o(Kind(c.index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        o.symbol->vPosition = Vec2<float>(50, 50);
        // Eight pixels per unit puts the sampled pixel well clear of the edges, even for points
        // half a unit outside; with the symbol at (50, 50) all points fit on the canvas of 900.
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(8, 8, 0, 0);
        EXPECT_EQ(o.node->TestOverlapPoint(view.Transform(Vec2<float>(50 + c.point.x, 50 + c.point.y)), view, nullptr),
                  c.hit);
        // What is hit is what is filled.
        PathKindCanvas canvas(900, 900);
        PaintNode(*o.node, canvas, view);
        const Vec2<float> px = view.Transform(Vec2<float>(50 + c.point.x, 50 + c.point.y));
        EXPECT_EQ(canvas.Alpha(int(px.x), int(px.y)) != 0, c.hit);
    }
}

TEST_F(FlowchartCatalogue, ParallelModeStrokeGradientAndIcon)
{
    PathKindObject o(Kind(25));
    KDSymbol& s = *o.symbol;
    ASSERT_NE(s.pStroke, nullptr);
    EXPECT_FLOAT_EQ(s.pStroke->fWidth, 0.4f);
    EXPECT_EQ(s.pStroke->nDash, 0);
    EXPECT_EQ(s.pStroke->nCap, 0);
    EXPECT_EQ(s.pStroke->nJoin, 0);
    ASSERT_NE(s.pStroke->pBrush, nullptr);
    ASSERT_EQ(s.pStroke->pBrush->GetBrushType(), kKDBrushSolid);
    EXPECT_EQ(static_cast<KDSolidBrush*>(s.pStroke->pBrush)->colour, LGuiColorAlpha(0, 0, 0, 255));
    EXPECT_EQ(s.pFillBrush, nullptr);
    EXPECT_EQ(s.pText, nullptr);
    // Clears the flags first, so that the changed state tested below can come only from
    // SetDefaultFill.
    s.ClearStates();
    s.SetDefaultFill();
    EXPECT_NE(s.nStates & kKDStateChanged, 0u);
    ExpectTopDownGradient(s.pFillBrush);
    // A fatal failure inside the helper ends just the helper, so the test has to stop here itself
    // before it goes on to use the brush.
    if (HasFatalFailure()) return;
    // Again: one brush, the former one replaced.
    s.SetDefaultFill();
    EXPECT_EQ(s.pFillBrush->GetBrushType(), kKDBrushLinear);

    // The icon's diamonds are solid: the middle diamond's centre is painted.
    PathKindCanvas canvas(48, 36);
    {
        LImageBufferPainterDirect surface(canvas.buffer);
        o.factory->DrawIcon(surface.context, 48, 36);
    }
    EXPECT_NE(canvas.Alpha(24, 18), 0);
    EXPECT_EQ(canvas.Alpha(24, 13), 0);  // between the top line and the diamond
}

// States the two exceptions by index, independently of the flags in the table: 29 alone has
// automatic anchors off, and 17 alone has its dimensions locked.
TEST_F(FlowchartCatalogue, OnlyMultiDocumentKeepsItsAnchorsAfterAnEdit)
{
    for (const PathKindExpect& k : Kinds()) {
        PathKindObject o(k);
        EXPECT_EQ(o.symbol->IsAutoAnchorEnabled(), k.index != 29) << k.name;
        EXPECT_EQ(o.symbol->IsDimensionLocked(), k.index == 17) << k.name;
    }
}

// Compares the icon sheets of group 1 with its 32 kinds, once for each theme; the helper passes
// the theme to the lambda.
TEST_F(FlowchartCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("FlowchartCatalogue.IconsMatchTheirReferences", [](bool dark) {
        ExpectIconSheetsMatch(1, 32, "flowchart", dark);
    });
}

// --- Files ---

using FlowchartCatalogueFiles = CatalogueFiles;

TEST_F(FlowchartCatalogueFiles, EveryKindSurvivesSaveAndLoad)
{
    std::vector<const PathKindExpect*> kinds;
    // Taking addresses is fine here because the rows belong to the static table and outlive this
    // vector.
    for (const PathKindExpect& k : Kinds()) kinds.push_back(&k);
    ExpectKindsSurviveSaveAndLoad(kinds);
}

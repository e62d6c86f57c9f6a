// The 33 Chemistry Drawing kinds: one table of what each must be, checked against cairo, the
// painted pixels, the label paint and the icons; then the formulas' text, the rings' vertices and
// fills, the text rings' marks, the bonds' fills and hits, the files and the main window.
#include <gtest/gtest.h>

#include "catalogues/symbol_chemistry.h"
#include "catalogue_checks.h"
#include "llib/gen/darktheme.h"
#include "pathsymbol.h"

#include "../../tests/createtest.h"
#include "../../tests/editfiguretest.h"

namespace {

using A = KDAnchor;
using P = LPointTemplate<float>;

// --- The outlines as cairo draws them, from the coordinates in units of the half-size ---

struct UL {
    // Both ends of one line in units of the half-size, so -1 and 1 are the edges of the box and y
    // grows downwards as in cairo. With a half-size of 14, an x of -0.75 lands on -10.5.
    double x1, y1, x2, y2;
};

// Scales both ends of a line and draws it as a line of its own. Lines that share an end are
// therefore listed with that point twice, as the three strokes of OActOn3 are.
void OLines(cairo_t* cr, float w, float h, std::initializer_list<UL> lines)
{
    for (const UL& l : lines) OracleLine(cr, l.x1 * w, l.y1 * h, l.x2 * w, l.y2 * h);
}

// Runs through the lines as one outline: the first start opens the figure, and each later start is
// reached by a drawn edge. The gaps between bonds thus become edges, and the five lines of
// kPentagonBonds give a ten-cornered outline. The lines must go round in one direction, each
// starting near the end of the one before, or the outline crosses itself.
void OChain(cairo_t* cr, float w, float h, std::initializer_list<UL> lines, bool closed)
{
    bool first = true;
    for (const UL& l : lines) {
        if (first)
            cairo_move_to(cr, l.x1 * w, l.y1 * h);
        else
            cairo_line_to(cr, l.x1 * w, l.y1 * h);
        cairo_line_to(cr, l.x2 * w, l.y2 * h);
        first = false;
    }
    // An open chain differs from a closed one only when stroked, because cairo_fill closes open
    // figures by itself.
    if (closed) cairo_close_path(cr);
}

// The closing edge runs from the last point back to the first, so the first point need not be
// repeated. OBenzene4 does repeat it, which makes its closing edge zero-length.
void OPoly(cairo_t* cr, float w, float h, std::initializer_list<std::pair<double, double>> points)
{
    cairo_new_sub_path(cr);
    bool first = true;
    for (const auto& p : points) {
        if (first)
            cairo_move_to(cr, p.first * w, p.second * h);
        else
            cairo_line_to(cr, p.first * w, p.second * h);
        first = false;
    }
    cairo_close_path(cr);
}

// The corners are the upper left ones of the boxes around the marks, and mw and mh are the full
// width and height in units of the half-size: 0.25 at a half-size of 14 is a mark 3.5 wide. The
// arc starts at -310 degrees, the same as 50, and sweeps 260 to -50, which leaves a gap of 100
// degrees around the +x axis.
void OMarks(cairo_t* cr, float w, float h, std::initializer_list<std::pair<double, double>> corners, double mw,
            double mh)
{
    for (const auto& c : corners) {
        // Drops the current point. A cairo arc added while there is one is joined to it by a
        // straight line, which would tie the mark to the figure before it.
        cairo_new_sub_path(cr);
        OracleRayArc(cr, c.first * w, c.second * h, mw * w, mh * h, -310, 260);
    }
}

// Takes exactly four points: the start, two control points and the end. They are read without a
// check of the list's length. Because it begins with a move, two calls in a row make two figures
// even where their ends meet, as at the tip of a brace.
void OCurve(cairo_t* cr, float w, float h, std::initializer_list<std::pair<double, double>> p)
{
    const auto* q = p.begin();
    cairo_move_to(cr, q[0].first * w, q[0].second * h);
    cairo_curve_to(cr, q[1].first * w, q[1].second * h, q[2].first * w, q[2].second * h, q[3].first * w,
                   q[3].second * h);
}

// Rings.
void OBenzene(cairo_t* cr, float w, float h)
{
    // These are not the exact corners of a regular hexagon, where 0.8660254 and 0.5 would stand.
    // They are what repeated turning in single precision gives, so the fourth corner is
    // (-0.0015924573, -0.9999986) and not (0, -1). Tidying the numbers would move the outline away
    // from the one that the vertex test compares exactly.
    OPoly(cr, w, h, {{0, 1}, {-0.86575985, 0.5004596}, {-0.8665557, -0.49908027}, {-0.0015924573, -0.9999986},
                     {0.8649617, -0.5018376}, {0.86734927, 0.49769965}});
}
void OBenzene2(cairo_t* cr, float w, float h)
{
    // The corners of OBenzene with (x, y) taken to (y, -x): (-0.86575985, 0.5004596) becomes
    // (0.5004596, 0.86575985). The rounding drift is carried over with them.
    OPoly(cr, w, h, {{1, 0}, {0.5004596, 0.86575985}, {-0.49908027, 0.8665557}, {-0.9999986, 0.0015924573},
                     {-0.5018376, -0.8649617}, {0.49769965, -0.86734927}});
    // The second strokes of the double bonds, set inside the ring along alternate edges: upper
    // left, upper right and bottom.
    OLines(cr, w, h, {{-0.325, -0.65, -0.75, 0}, {0.325, -0.65, 0.75, 0}, {-0.35, 0.65, 0.35, 0.65}});
}
void OCyclopentane(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {{-0.6, -1}, {0.6, -1}, {1, 0.2}, {0, 1}, {-1, 0.2}});
}
void OBenzene3(cairo_t* cr, float w, float h)
{
    // Two fused rings drawn as one ten-cornered outline. The bond they share is the first of the
    // lines that follow, so the fill is a single polygon and not two that meet.
    OPoly(cr, w, h, {{-0.5, -1}, {-1, -0.5}, {-1, 0.5}, {-0.5, 1}, {0, 0.5}, {0.5, 1}, {1, 0.5}, {1, -0.5}, {0.5, -1},
                     {0, -0.5}});
    OLines(cr, w, h, {{0, 0.5, 0, -0.5}, {-0.9, -0.375, -0.5, -0.75}, {-0.9, 0.375, -0.5, 0.75},
                      {-0.1, -0.35, -0.1, 0.35}, {0.9, -0.375, 0.5, -0.75}, {0.9, 0.375, 0.5, 0.75}});
}
void OBenzene4(cairo_t* cr, float w, float h)
{
    // Three fused rings as one outline. The last point repeats the first, which gives 15 points
    // for 14 corners and a closing edge of no length; Benzene4ClosesWithAZeroLengthSegment relies
    // on that count.
    OPoly(cr, w, h, {{0.2, -1}, {-0.2, -1}, {-0.4, -0.4}, {-0.8, -0.4}, {-1, 0.4}, {-0.8, 1}, {-0.4, 1}, {-0.2, 0.4},
                     {0.2, 0.4}, {0.4, 1}, {0.8, 1}, {1, 0.4}, {0.8, -0.4}, {0.4, -0.4}, {0.2, -1}});
    OLines(cr, w, h, {{-0.4, -0.4, -0.2, 0.4}, {0.2, 0.4, 0.4, -0.4}, {0.17, -0.775, -0.17, -0.775},
                      {-0.725, -0.25, -0.875, 0.3}, {0.15, 0.2, 0.3, -0.4}, {-0.475, -0.25, -0.325, 0.3},
                      {-0.75, 0.775, -0.45, 0.775}, {0.75, 0.775, 0.45, 0.775}, {0.75, -0.2, 0.875, 0.35}});
}
void OBenzene5(cairo_t* cr, float w, float h)
{
    // The two middle rings share one ten-cornered outline. The rings above and below are polygons
    // of their own that reuse its corners, such as (0, -0.175) and (0.5, -0.425), so they touch it
    // along edges without covering any of its area.
    OPoly(cr, w, h, {{-0.5, -0.425}, {-1, -0.175}, {-1, 0.175}, {-0.5, 0.425}, {0, 0.175}, {0.5, 0.425}, {1, 0.175},
                     {1, -0.175}, {0.5, -0.425}, {0, -0.175}});
    OLines(cr, w, h, {{0, 0.175, 0, -0.175}});
    OPoly(cr, w, h, {{0.5, -0.425}, {0.5, -0.75}, {0, -1}, {-0.5, -0.75}, {-0.5, -0.425}, {0, -0.175}});
    OPoly(cr, w, h, {{0.5, 0.425}, {0.5, 0.75}, {0, 1}, {-0.5, 0.75}, {-0.5, 0.425}, {0, 0.175}});
    OLines(cr, w, h, {{-0.9, 0.15, -0.9, -0.15}, {-0.4, -0.45, -0.4, -0.75}, {-0.4, 0.75, -0.4, 0.45},
                      {0.1, 0.15, 0.1, -0.15}, {0.4, -0.675, 0, -0.875}, {0.9, -0.1, 0.5, -0.3}, {0.5, 0.3, 0.9, 0.1},
                      {0.4, 0.7, 0, 0.9}});
}
void OBenzene6(cairo_t* cr, float w, float h)
{
    // Built like OBenzene5, with the left pair as one outline and two more rings on the right.
    // Each of those shares one edge with the pair, the upper one that from (0.2, -0.4) to (0.6,
    // -0.2).
    OPoly(cr, w, h, {{-0.6, -0.4}, {-1, -0.2}, {-1, 0.2}, {-0.6, 0.4}, {-0.2, 0.2}, {0.2, 0.4}, {0.6, 0.2}, {0.6, -0.2},
                     {0.2, -0.4}, {-0.2, -0.2}});
    OLines(cr, w, h, {{-0.2, 0.2, -0.2, -0.2}});
    OPoly(cr, w, h, {{0.2, -0.4}, {0.2, -0.8}, {0.6, -1}, {1, -0.8}, {1, -0.4}, {0.6, -0.2}});
    OPoly(cr, w, h, {{0.2, 0.4}, {0.2, 0.8}, {0.6, 1}, {1, 0.8}, {1, 0.4}, {0.6, 0.2}});
    OLines(cr, w, h, {{-0.9, -0.125, -0.6, -0.28}, {-0.9, 0.125, -0.6, 0.28}, {-0.1, -0.15, -0.1, 0.15},
                      {0.2, -0.3, 0.5, -0.15}, {0.2, 0.3, 0.5, 0.15}, {0.9, -0.75, 0.9, -0.45}, {0.9, 0.75, 0.9, 0.45},
                      {0.6, -0.875, 0.3, -0.725}, {0.6, 0.875, 0.3, 0.725}});
}
void OBenzene7(cairo_t* cr, float w, float h)
{
    // Two rings that do not touch. The first line in the list below is the bond that runs between
    // them, from (-0.2, 0.4) to (0.2, -0.4).
    OPoly(cr, w, h, {{-0.6, 0.2}, {-1, 0.4}, {-1, 0.8}, {-0.6, 1}, {-0.2, 0.8}, {-0.2, 0.4}});
    OPoly(cr, w, h, {{0.2, -0.4}, {0.2, -0.8}, {0.6, -1}, {1, -0.8}, {1, -0.4}, {0.6, -0.2}});
    OLines(cr, w, h, {{-0.2, 0.4, 0.2, -0.4}, {-0.6, 0.35, -0.9, 0.5}, {-0.6, 0.85, -0.9, 0.7},
                      {-0.3, 0.45, -0.3, 0.75}, {0.3, -0.7, 0.6, -0.85}, {0.3, -0.5, 0.6, -0.35},
                      {0.9, -0.75, 0.9, -0.45}});
}

// Text rings: the filled areas, then the stroked lines and marks.
void OHexagonFill(cairo_t* cr, float w, float h)
{
    // The bonds go round the ring in one direction here, since OChain turns the gap from the end
    // of one to the start of the next into an edge. The corners where the marks sit are cut off
    // that way, for example from (-0.7, -0.6) to (-0.85, -0.3).
    OChain(cr, w, h, {{-0.15, -0.85, -0.7, -0.6}, {-0.85, -0.3, -0.85, 0.3}, {-0.7, 0.6, -0.15, 0.85},
                      {0.15, 0.85, 0.7, 0.6}, {0.85, 0.3, 0.85, -0.3}, {0.7, -0.6, 0.15, -0.85}},
           true);
}
void OHexagonStroke(cairo_t* cr, float w, float h)
{
    // The same six bonds as in the fill, but as separate lines, so their order and direction are
    // free and some run the other way.
    OLines(cr, w, h, {{-0.15, -0.85, -0.7, -0.6}, {-0.85, -0.3, -0.85, 0.3}, {-0.7, 0.6, -0.15, 0.85},
                      {0.7, 0.6, 0.15, 0.85}, {0.85, -0.3, 0.85, 0.3}, {0.15, -0.85, 0.7, -0.6}});
    OMarks(cr, w, h, {{-0.1, -1}, {-0.95, -0.6}, {-0.1, 0.8}, {0.75, -0.6}, {-0.95, 0.35}, {0.75, 0.35}}, 0.25, 0.25);
}
// Listed in order round the ring, because the same lines serve both as a chain for the fill and as
// single strokes. The list refers to an array that lives as long as this constant does; a list
// made inside a function could not be handed out like this.
const std::initializer_list<UL> kPentagonBonds = {{-0.25, -0.875, 0.25, -0.875}, {0.55, -0.7, 0.9, 0.1},
                                                  {0.85, 0.45, 0.15, 0.925},     {-0.15, 0.925, -0.85, 0.45},
                                                  {-0.9, 0.1, -0.55, -0.7}};
void OPentagonFill(cairo_t* cr, float w, float h)
{
    OChain(cr, w, h, kPentagonBonds, true);
}
void OPentagonStroke(cairo_t* cr, float w, float h)
{
    OLines(cr, w, h, kPentagonBonds);
    OMarks(cr, w, h, {{-0.55, -1}, {0.35, -1}, {0.85, 0.15}, {-0.1, 0.85}, {-1, 0.15}}, 0.25, 0.25);
}
// A six-membered ring fused to a marked five-membered one: the ring, its four bonds, the marks
// and the inner lines.
struct FusedTextRing {
    std::initializer_list<std::pair<double, double>> six;
    // The chain must start and end on two neighbouring corners of the six-membered ring. The fill
    // closes it with a straight edge between them, and that edge is the one the two rings share:
    // in kPentagon2 from (-0.1, 0.3) back to (0.2, -0.35).
    std::initializer_list<UL> bonds;
    // Upper left corners of the boxes that OFusedStroke draws at 0.16 by 0.195. The order must
    // match that in kMarkBoxes and in the path builder, since the marks are compared one by one.
    std::initializer_list<std::pair<double, double>> marks;
    std::initializer_list<UL> inner;
};
const FusedTextRing kPentagon2 = {{{-0.1, -1}, {-0.7, -1}, {-1, -0.35}, {-0.7, 0.3}, {-0.1, 0.3}, {0.2, -0.35}},
                                  {{0.2, -0.35, 0.7, -0.25},
                                   {0.85, -0.05, 0.9, 0.35},
                                   {0.775, 0.65, 0.45, 0.9},
                                   {0.25, 0.82, -0.1, 0.3}},
                                  {{0.75, -0.3}, {0.8, 0.45}, {0.28, 0.82}},
                                  {{-0.2, -0.8, -0.6, -0.8}, {-0.775, -0.3, -0.6, 0.1}, {-0.025, -0.3, -0.2, 0.1}}};
const FusedTextRing kPentagon3 = {{{0.7, -0.4}, {0.1, -0.4}, {-0.2, 0.35}, {0.1, 1}, {0.7, 1}, {1, 0.35}},
                                  {{0.1, -0.4, -0.25, -0.8},
                                   {-0.5, -0.85, -0.85, -0.55},
                                   {-0.9, -0.25, -0.75, 0.125},
                                   {-0.575, 0.32, -0.2, 0.35}},
                                  {{-0.45, -1}, {-1, -0.5}, {-0.75, 0.2}},
                                  {{0.6, -0.2, 0.2, -0.2}, {0, 0.4, 0.2, 0.85}, {0.8, 0.4, 0.6, 0.85}}};

// The ring and the five-membered chain, left open.
template <const FusedTextRing* R>
void OFusedFill(cairo_t* cr, float w, float h)
{
    // The ring is a template parameter, not an argument, so each instance has the plain (cr, w, h)
    // form that the table takes as a function pointer.
    OPoly(cr, w, h, R->six);
    cairo_new_sub_path(cr);
    // Left open on purpose, as the kind's own chain is. Filling adds the missing edge, while a
    // stroke would show the gap.
    OChain(cr, w, h, R->bonds, false);
}
template <const FusedTextRing* R>
void OFusedStroke(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, R->six);
    OLines(cr, w, h, R->bonds);
    // At the default half-size of 22 by 18 these fractions give marks of 3.52 by 3.51, so they
    // look round although the box is not square.
    OMarks(cr, w, h, R->marks, 0.16, 0.195);
    OLines(cr, w, h, R->inner);
}

// Bonds, arrows and brackets.
void OLine(cairo_t* cr, float w, float h)
{
    OLines(cr, w, h, {{-1, 0, 1, 0}});
}
void ODoubleLine(cairo_t* cr, float w, float h)
{
    OLines(cr, w, h, {{-1, 1, 1, 1}, {-1, -1, 1, -1}});
}
void OActOn(cairo_t* cr, float w, float h)
{
    OLines(cr, w, h, {{1, 0, -0.5, 0}});
    // The head's base stands at x = -0.5, just where the shaft ends, so the shaft does not run
    // into the filled triangle. At the default 8 by 3 the head is 4 long and 4.2 high.
    OPoly(cr, w, h, {{-1, 0}, {-0.5, -0.7}, {-0.5, 0.7}});
}
void OActOn2(cairo_t* cr, float w, float h)
{
    OLines(cr, w, h, {{0, 1, 0, -0.7}});
    OPoly(cr, w, h, {{-0.7, -0.7}, {0.7, -0.7}, {0, -1}});
}
void OActOn3(cairo_t* cr, float w, float h)
{
    // Three separate lines that all start at the tip (1, 0). They are not joined there, which
    // ActOn3IsThreeLinesAndActOn4TwoJoinedFigures checks on the kind's own path.
    OLines(cr, w, h, {{1, 0, -1, 0}, {1, 0, 0.4, -0.7}, {1, 0, 0.4, 0.7}});
}
void OActOn4(cairo_t* cr, float w, float h)
{
    // Drawn by hand and not with OLines, because each half arrow is one figure of three points:
    // the barb continues the shaft, so the stroke has a join at the tip.
    cairo_move_to(cr, w, -0.6 * h);
    cairo_line_to(cr, -w, -0.6 * h);
    cairo_line_to(cr, -0.4 * w, -h);
    cairo_move_to(cr, -w, 0.6 * h);
    cairo_line_to(cr, w, 0.6 * h);
    cairo_line_to(cr, 0.4 * w, h);
}
void OActOn5(cairo_t* cr, float w, float h)
{
    OLines(cr, w, h, {{1, 1, 1, -1}, {1, -1, -0.85, -1}, {-0.85, -1, -0.85, 1}, {-1, 0.43, -0.85, 1},
                      {-0.7, 0.43, -0.85, 1}});
}
void OActOn6(cairo_t* cr, float w, float h)
{
    // The control points at 1.2 and -1.2 lie outside the box, and the arch follows them a little
    // way: near its start it reaches about 1.012 w on the right. On the left it ends at -0.8 and
    // stays inside.
    OCurve(cr, w, h, {{1, 1}, {1.2, -1}, {-1.2, -1}, {-0.8, 1}});
    OLines(cr, w, h, {{-1, 0.43, -0.8, 1}, {-0.7, 0.43, -0.8, 1}});
}
void OBoldBond(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
}
void OActivator(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {{-1, 1}, {1, 1}, {0, -1}});
}
void OLeftBrace(cairo_t* cr, float w, float h)
{
    // The upper and lower halves are two curves that meet at the tip (-1, 0). The control point at
    // -1.1 lifts the upper one slightly over the box, to about -1.007 h close to its start.
    OCurve(cr, w, h, {{1, -1}, {-1.9, -1.1}, {0.95, -0.15}, {-1, 0}});
    OCurve(cr, w, h, {{-1, 0}, {0.95, 0.15}, {-1.9, 1.1}, {1, 1}});
}
void ORightBrace(cairo_t* cr, float w, float h)
{
    OCurve(cr, w, h, {{-1, -1}, {1.9, -1.1}, {-0.95, -0.15}, {1, 0}});
    OCurve(cr, w, h, {{1, 0}, {-0.95, 0.15}, {1.9, 1.1}, {-1, 1}});
}
void OLeftRounded(cairo_t* cr, float w, float h)
{
    // Halfway along, this curve lies at 0.25 * -0.5 + 0.75 * -1 = -0.875 w, so the back of the
    // bracket does not touch the left edge of the box.
    OCurve(cr, w, h, {{-0.5, -1}, {-1, -0.55}, {-1, 0.55}, {-0.5, 1}});
    OLines(cr, w, h, {{-0.5, -1, 1, -1}, {-0.5, 1, 1, 1}});
}
void ORightRounded(cairo_t* cr, float w, float h)
{
    OCurve(cr, w, h, {{0.5, -1}, {1, -0.55}, {1, 0.55}, {0.5, 1}});
    OLines(cr, w, h, {{0.5, -1, -1, -1}, {0.5, 1, -1, 1}});
}
void OLeftParenthesis(cairo_t* cr, float w, float h)
{
    // Halfway along, x is 0.25 * 1 + 0.75 * -1.8 = -1.1, so the bow passes the edge of the box by
    // a tenth of the half-width. The bracket test counts on that reach.
    OCurve(cr, w, h, {{1, -1}, {-1.8, -0.45}, {-1.8, 0.45}, {1, 1}});
}
void ORightParenthesis(cairo_t* cr, float w, float h)
{
    OCurve(cr, w, h, {{-1, -1}, {1.8, -0.45}, {1.8, 0.45}, {-1, 1}});
}

// The kinds that keep the base box: its outline stroked along with what they draw (the base
// bounds grow by half the line on every side).
template <KDOracleBuild Drawn>
void OBoxAnd(cairo_t* cr, float w, float h)
{
    // Drawn is a template parameter so that each instance fits the table's function pointer. The
    // box goes in first, so the stroked extents of this oracle are at least those of the box, even
    // for a kind whose own curves stay well inside it.
    OracleRect(cr, w, h);
    cairo_new_sub_path(cr);
    Drawn(cr, w, h);
}

LBoundingBox2T<float> Inset(float w, float h)
{
    // The half-size box drawn in by half a unit on each side: 14 by 14 gives -13.5 to 13.5. Both
    // half-sizes must exceed 0.5, or the box turns empty or inside out; the thinnest kind, Bold
    // Bond with a height of 1, still leaves -0.5 to 0.5.
    return LBoundingBox2T<float>(-(w - 0.5f), -(h - 0.5f), w - 0.5f, h - 0.5f);
}

// Shared by Benzene and the Hexagon Text Ring. The positions are rounded to 0.87 and 0.5 and so
// lie close to the drawn corners, not on them. The order counts too: the vertex test reads anchor
// 1 as (0.87, 0.5).
const std::vector<A> kBenzeneAnchors = {A(0, -1, 4),       A(0.87f, 0.5f, 10),  A(0.87f, -0.5f, 6), A(-0.87f, 0.5f, 9),
                                        A(-0.87f, -0.5f, 5), A(0, 1, 8), A(0, 0, 15)};

// What the table of a ring, a text ring or a kind with its own outline says.
PathKindExpect Own(unsigned index, const char* name, float w, float h, std::vector<A> anchors, KDOracleBuild fill,
                   KDOracleBuild stroke = nullptr)
{
    // A separate stroke oracle is passed just for the text rings, where the stroked lines and
    // marks differ from the filled area. The last value says whether a fill is expected to be
    // painted: true here, !strokeOnly in Boxed and false in Formula.
    return {36, index, name, w, h, std::move(anchors), 0, Inset(w, h), {}, fill, stroke, true};
}

// A kind with the base box's bounds and hits; only stroked when strokeOnly.
PathKindExpect Boxed(unsigned index, const char* name, float w, float h, KDOracleBuild stroke, bool strokeOnly)
{
    // The fill oracle is the plain box, whatever the kind draws, because a filled kind of this
    // sort takes its bounds and hits from the base box. The drawn shape comes in through the
    // stroke oracle, which callers wrap in OBoxAnd.
    PathKindExpect k{36, index, name, w, h, {}, 0, Inset(w, h), {}, OracleHalfSizeBox, stroke, !strokeOnly};
    k.baseHit = true;
    return k;
}

PathKindExpect Formula(unsigned index, const char* name, float w)
{
    // The formulas share a half-height of 4 and differ only in width. They are marked as having a
    // style of their own since they are created with a text but with neither fill nor line.
    PathKindExpect k{36, index, name, w, 4, {}, kExpectOwnStyle, Inset(w, 4), {}, OracleHalfSizeBox, nullptr, false};
    k.baseHit = true;
    k.paintsLine = false;  // a formula paints its text alone
    return k;
}

std::vector<PathKindExpect> MakeKinds()
{
    // Entries stand in the order of their indices, without gaps, because the flags below are set
    // by position in this list. The kinds given strokeOnly, 24 and 27 to 32, are the ones that the
    // bracket test expects to paint no fill; the two lists must change together.
    std::vector<PathKindExpect> kinds = {
        Own(0, "Benzene", 14, 14, kBenzeneAnchors, OBenzene),
        Own(1, "Benzene 2", 15, 15,
            {A(0.5f, -0.875f, 6), A(-0.5f, -0.875f, 5), A(1, 0, 2), A(-1, 0, 1), A(0.5f, 0.875f, 10),
             A(-0.5f, 0.875f, 9), A(0, 0, 15)},
            OBenzene2),
        Own(2, "Cyclopentane", 14, 14,
            {A(0.6f, -1, 6), A(-0.6f, -1, 5), A(1, 0.2f, 2), A(-1, 0.2f, 1), A(0, 1, 8), A(0, 0, 15)}, OCyclopentane),
        Own(3, "Hexagon Text Ring", 14, 14, kBenzeneAnchors, OHexagonFill, OHexagonStroke),
        Own(4, "Pentagon Text Ring", 14, 14,
            {A(0.55f, -0.7f, 6), A(-0.55f, -0.7f, 5), A(1, 0.3f, 2), A(-1, 0.3f, 1), A(0, 1, 8), A(0, 0, 15)},
            OPentagonFill, OPentagonStroke),
        Own(5, "Benzene 3", 24, 14,
            {A(-0.5f, -1, 5), A(-1, -0.5f, 5), A(-1, 0.5f, 9), A(-0.5f, 1, 9), A(0, 0.5f, 8), A(0.5f, -1, 6),
             A(1, -0.5f, 6), A(1, 0.5f, 10), A(0.5f, 1, 10), A(0, -0.5f, 4)},
            OBenzene3),
        Own(6, "Benzene 4", 32, 18,
            {A(0.2f, -1, 6), A(-0.2f, -1, 5), A(-0.4f, -0.4f, 1), A(-0.8f, -0.4f, 1), A(-1, 0.4f, 1), A(-0.8f, 1, 9),
             A(-0.4f, 1, 9), A(-0.2f, 0.4f, 4), A(0.2f, 0.4f, 4), A(0.8f, 1, 10), A(0.4f, 1, 10), A(1, 0.4f, 2),
             A(0.4f, -0.4f, 2), A(0.8f, -0.4f, 2)},
            OBenzene4),
        Own(7, "Benzene 5", 24, 30,
            {A(0, -1, 4), A(-0.5f, -0.75f, 5), A(-0.5f, -0.425f, 5), A(-1, -0.175f, 1), A(-1, 0.175f, 1),
             A(-0.5f, 0.75f, 9), A(-0.5f, 0.425f, 9), A(0, 1, 8), A(0.5f, -0.75f, 6), A(0.5f, -0.425f, 6),
             A(1, -0.175f, 2), A(1, 0.175f, 2), A(0.5f, 0.75f, 10), A(0.5f, 0.425f, 10)},
            OBenzene5),
        Own(8, "Benzene 6", 30, 30,
            {A(-0.6f, -0.4f, 5), A(-1, -0.2f, 5), A(-1, 0.2f, 9), A(-0.6f, 0.4f, 9), A(-0.2f, 0.2f, 8),
             A(0.2f, 0.4f, 10), A(0.6f, 0.2f, 2), A(0.6f, -0.2f, 2), A(0.2f, -0.4f, 1), A(-0.2f, -0.2f, 9),
             A(0.2f, -0.8f, 4), A(0.6f, -1, 6), A(1, -0.8f, 6), A(1, -0.4f, 6), A(0.2f, 0.8f, 10), A(0.6f, 1, 8),
             A(1, 0.8f, 10), A(1, 0.4f, 10)},
            OBenzene6),
        Own(9, "Benzene 7", 28, 30,
            {A(-0.6f, 0.2f, 9), A(-1, 0.4f, 1), A(-1, 0.8f, 1), A(-0.6f, 1, 9), A(-0.2f, 0.8f, 10),
             A(-0.2f, 0.4f, 10), A(0.6f, -0.2f, 6), A(0.2f, -0.4f, 1), A(0.2f, -0.8f, 1), A(0.6f, -1, 6),
             A(1, -0.8f, 6), A(1, -0.4f, 6)},
            OBenzene7),
        Own(10, "Pentagon Text Ring 2", 22, 18,
            {A(-0.1f, -1, 5), A(-0.7f, -1, 5), A(-1, -0.35f, 1), A(-0.7f, 0.3f, 9), A(-0.1f, 0.3f, 8),
             A(0.2f, -0.35f, 2), A(0.8f, -0.2f, 2), A(0.8f, 0.5f, 2), A(0.35f, 0.9f, 10)},
            OFusedFill<&kPentagon2>, OFusedStroke<&kPentagon2>),
        Own(11, "Pentagon Text Ring 3", 22, 18,
            {A(0.7f, -0.4f, 6), A(0.1f, -0.4f, 5), A(-0.2f, 0.35f, 1), A(0.1f, 1, 9), A(0.7f, 1, 8), A(1, 0.35f, 2),
             A(-0.4f, -1, 5), A(-1, -0.5f, 1), A(-0.75f, 0.2f, 9)},
            OFusedFill<&kPentagon3>, OFusedStroke<&kPentagon3>),
        Own(12, "Line", 10, 4, {}, OLine),
        Boxed(13, "Double Line", 10, 4, OBoxAnd<ODoubleLine>, false),
        Formula(14, "Hydrogen", 5),
        Formula(15, "Methylene", 8),
        Formula(16, "Methyl Group", 8),
        Formula(17, "Nitrogen Dioxide", 8),
        Formula(18, "Amino Group", 8),
        Own(19, "Act on", 8, 3, {}, OActOn),
        Own(20, "Act on 2", 3, 8, {}, OActOn2),
        Own(21, "Act on 3", 8, 3, {}, OActOn3),
        Boxed(22, "Act on 4", 12, 5, OBoxAnd<OActOn4>, false),
        Boxed(23, "Act on 5", 12, 5, OBoxAnd<OActOn5>, false),
        Boxed(24, "Act on 6", 12, 8, OBoxAnd<OActOn6>, true),
        Own(25, "Bold Bond", 8, 1, {}, OBoldBond),
        Boxed(26, "Activator", 4, 4, OBoxAnd<OActivator>, false),
        Boxed(27, "Left Brace", 6, 20, OBoxAnd<OLeftBrace>, true),
        Boxed(28, "Right Brace", 6, 20, OBoxAnd<ORightBrace>, true),
        Boxed(29, "Left Rounded Bracket", 8, 20, OBoxAnd<OLeftRounded>, true),
        Boxed(30, "Right Rounded Bracket", 8, 20, OBoxAnd<ORightRounded>, true),
        Boxed(31, "Left Parenthesis", 4, 20, OBoxAnd<OLeftParenthesis>, true),
        Boxed(32, "Right Parenthesis", 4, 20, OBoxAnd<ORightParenthesis>, true),
    };
    // The two solid arrow heads and the bold bond are created with a black fill, unlike the other
    // outline kinds, so their style is not checked as the common default.
    for (unsigned i : {19u, 20u, 25u}) kinds[i].flags |= kExpectOwnStyle;
    // Narrow kinds give fewer grid points inside their bounds.
    for (PathKindExpect& k : kinds) k.hitPoints = 100;
    return kinds;
}

const std::vector<PathKindExpect>& Kinds()
{
    // Built once, on first use. All() hands out pointers to the elements, so the vector has to
    // outlive the tests and must not be changed after it is built.
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

std::vector<const PathKindExpect*> All()
{
    return PathKindPointers(Kinds());
}

KDSymbolFactory* Kind(unsigned index)
{
    // 36 is the number of the Chemistry Drawing catalogue. An index past the last kind gives null,
    // which the first test checks with 33.
    return KDSymbolLibrary::GetFactory(36, index);
}

// The figures of a path: each figure's points, and whether it is closed.
struct Figure {
    std::vector<P> points;
    bool closed = false;
};

// Splits a path at its start segments. Control points are kept along with the end points, so a
// figure of one cubic curve has 4 points, and a closed hexagon has 6 because closing adds none.
// Tests tell curves, lines and polygons apart by these counts.
std::vector<Figure> Figures(const LGraphicsPath& path)
{
    std::vector<Figure> out;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        // The test for an empty list covers a path that does not open with a start segment;
        // without it, out.back() would be called on an empty vector.
        if (s->type == LGraphicsPathSegmentStart || out.empty()) out.emplace_back();
        if (s->type == LGraphicsPathSegmentClose) {
            out.back().closed = true;
            continue;
        }
        for (uint64_t i = 0; i < s->pointCount; ++i) out.back().points.push_back(s->points[i]);
    }
    return out;
}

// The path of a ring kind at a half-size, built as its node builds it.
LGraphicsPath Stroked(unsigned index, Vec2<float> size)
{
    // A fresh object is made for each call, so the size set here cannot leak into a test's own
    // symbol. The size must be set before the path is asked for. A half-size of (1, 1) gives the
    // coordinates in the units of the tables above.
    PathKindObject o(Kind(index));
    o.symbol->vHalfSize = size;
    return PathKindStrokedPath(o);
}

// Even-odd inside of a closed polygon.
bool InsidePolygon(const std::vector<P>& poly, float x, float y)
{
    // Counts the edges crossed by a ray from the point towards +x; each crossing flips the answer.
    // In a square from -1 to 1 the origin crosses the right edge but not the left one, so it is
    // inside.
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P& a = poly[i];
        const P& b = poly[j];
        // Comparing both ends with > counts a corner that lies on the ray once, not twice. It also
        // skips horizontal edges, so the division by b.y - a.y cannot be by zero. For an empty
        // polygon j wraps round, but the loop does not run.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace

using ChemistryCatalogue = PathKindTest;

TEST_F(ChemistryCatalogue, EveryKindHasItsDefaultsAndAnchors)
{
    // Stops here when an entry is lost from the table, since the loops over Kinds() would
    // otherwise pass without having looked at that kind.
    ASSERT_EQ(Kinds().size(), 33u);
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
    EXPECT_EQ(Kind(33), nullptr);
    EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(36), "Chemistry Drawing");
}

TEST_F(ChemistryCatalogue, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect& k : Kinds()) ExpectMatchesOracle(k);
}

TEST_F(ChemistryCatalogue, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    for (const PathKindExpect& k : Kinds()) {
        ExpectBoundsCoverPaint(k);
        ExpectOneTextPaint(k);
        ExpectFiniteWhenDegenerate(k);
    }
}

// --- Formulas ---

namespace {

struct FormulaCase {
    // nameLength is both the length of the name and the position where the subscript starts: 2 in
    // "CH2" splits it into "CH" and "2".
    unsigned index;
    const char* text;
    unsigned nameLength;  // 0: no subscript
};
const FormulaCase kFormulas[] = {{14, "H", 0}, {15, "CH2", 2}, {16, "CH3", 2}, {17, "NO2", 2}, {18, "NH2", 2}};

// The size commands of a text: (position, half-points).
std::vector<std::pair<uint64_t, int32_t>> SizeRuns(const LRichTextArea& text)
{
    // Lists the commands as stored, without working out what they add up to. Two texts that look
    // the same can differ here, so this suits new texts and comparisons before and after an edit.
    std::vector<std::pair<uint64_t, int32_t>> out;
    for (const LTextFormatCommand* c = text.text.commands.head; c; c = c->next)
        if (c->type == LTextFormatSize) out.emplace_back(c->position, c->value);
    return out;
}

// The size in half-points in force at each byte, by the commands in order.
std::vector<int32_t> SizesByPosition(const LRichTextArea& text)
{
    // Each size command overwrites everything from its position to the end, so a later command
    // wins. For "CH2", (0, 36) gives 36 36 36 and (2, 26) then makes it 36 36 26. Bytes before the
    // first command stay 0. Texts with the same sizes but different command lists compare equal,
    // which is what the file test needs.
    std::vector<int32_t> sizes(text.GetStringLength(), 0);
    for (const LTextFormatCommand* c = text.text.commands.head; c; c = c->next)
        if (c->type == LTextFormatSize)
            for (uint64_t p = c->position; p < sizes.size(); ++p) sizes[p] = c->value;
    return sizes;
}

std::vector<int32_t> ExpectedSizes(const FormulaCase& c)
{
    std::vector<int32_t> sizes(strlen(c.text), 36);
    // Sizes are in half-points: 36 is 18 points and 26 is 13. Without a subscript p starts at the
    // end, so the loop does nothing and the whole text stays at 36.
    for (size_t p = c.nameLength ? c.nameLength : sizes.size(); p < sizes.size(); ++p) sizes[p] = 26;
    return sizes;
}

std::vector<std::pair<uint64_t, int32_t>> ExpectedRuns(const FormulaCase& c)
{
    std::vector<std::pair<uint64_t, int32_t>> runs = {{0, 36}};
    if (c.nameLength) runs.emplace_back(c.nameLength, 26);
    return runs;
}

}  // namespace

TEST_F(ChemistryCatalogue, FormulasHoldTheirNameAt18PointsAndTheSubscriptAt13OnOneBaseline)
{
    for (const FormulaCase& c : kFormulas) {
        SCOPED_TRACE(c.text);
        PathKindObject o(Kind(c.index));
        const LRichTextArea* text = o.symbol->pText;
        ASSERT_NE(text, nullptr);
        // The string is built from the buffer and the length, so the comparison does not depend on
        // a terminating zero in the text's buffer.
        EXPECT_EQ(std::string(text->text.text.GetBuffer(), text->GetStringLength()), c.text);
        EXPECT_TRUE(SizeRuns(*text) == ExpectedRuns(c));
        EXPECT_TRUE(o.symbol->IsContainingTextOnly());
        EXPECT_TRUE(o.symbol->HasDefaultText());
        EXPECT_EQ(o.symbol->pFillBrush, nullptr);
        EXPECT_EQ(o.symbol->pStroke, nullptr);
        // The defaults of a new text besides the size.
        const LFormattedTextStateIndependent start = text->GetStateIndependent(0);
        EXPECT_STREQ(start.fontName, "Lucida Grande");
        EXPECT_EQ(start.bold, 0);
        EXPECT_EQ(start.italic, 0);
        EXPECT_EQ(start.underline, 0);
        EXPECT_EQ(text->horizontalAlignment, LAlignmentXCentre);
        EXPECT_EQ(text->verticalAlignment, LAlignmentYMiddle);
        // Laid out and painted: one line, the subscript's characters at 13 points standing on the
        // name's baseline.
        o.symbol->LayoutText();
        // The layout fills in the lines and segments that are read below, so it has to come before
        // them.
        RecordingPainter painter;
        o.node->Paint(painter, Mat2<float>(), nullptr);
        EXPECT_EQ(painter.Count("FillPath") + painter.Count("DrawPath"), 0);
        ASSERT_EQ(text->lineCount, 1u);
        // Rebuilds the size at each position from the segments as laid out, starting from 0. A
        // character that no segment covers keeps 0 and fails the comparison at the end of the
        // loop.
        std::vector<int32_t> sizes(text->GetStringLength(), 0);
        float baseline = 0;
        for (uint64_t i = 0; i < text->segments.size; ++i) {
            const LRichTextAreaSegment& s = text->segments[i];
            for (uint32_t p = s.start; p < s.end && p < sizes.size(); ++p) sizes[p] = s.state.size;
            // The first segment sets the baseline for the rest. As the same line's ascent is added
            // each time, the check comes down to the segments having the same y: a subscript moved
            // down would show here.
            if (i == 0) baseline = s.y + text->lines[0].ascent;
            EXPECT_EQ(s.line, 0u);
            EXPECT_FLOAT_EQ(s.y + text->lines[0].ascent, baseline);
        }
        for (size_t p = 0; p < sizes.size(); ++p)
            EXPECT_EQ(sizes[p], c.nameLength && p >= c.nameLength ? 26 : 36) << "position " << p;
    }
}

TEST_F(ChemistryCatalogue, DefaultTextKeepsLongNamesWhole)
{
    // A name far longer than any formula: the text must come to 300 + 2 = 302 bytes and the size
    // change must sit at 300, so a name cut to some fixed length would be noticed.
    const std::string name(300, 'C');
    // The caller owns the text that is returned, hence the unique_ptr; in the resize test below it
    // is handed to a symbol instead.
    std::unique_ptr<LRichTextArea> text(CreateChemistryDefaultText(name.c_str(), "12"));
    EXPECT_EQ(text->GetStringLength(), 302u);
    const auto runs = SizeRuns(*text);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], (std::pair<uint64_t, int32_t>(300, 26)));
    std::unique_ptr<LRichTextArea> none(CreateChemistryDefaultText("H", nullptr));
    EXPECT_EQ(SizeRuns(*none).size(), 1u);
}

TEST_F(ChemistryCatalogue, FormulaBoundsAndHitsAreTheBaseBoxAndTheText)
{
    PathKindObject o(Kind(15));
    KDSymbol& s = *o.symbol;
    // With a half-size of 8 by 4 the base box now runs from 42 to 58 and from 36 to 44. Placing
    // the symbol away from the origin shows that bounds and hits follow its position, while
    // GetTextBounds is relative to it.
    s.vPosition = Vec2<float>(50, 40);
    s.LayoutText();
    const LBoundingBox2T<float> text = s.GetTextBounds();
    ASSERT_TRUE(KDIsValidBox(text));
    // Text alone: the text's box, hit only there.
    LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    ExpectBoxNear(b, LBoundingBox2T<float>(50 + text.left, 40 + text.top, 50 + text.right, 40 + text.bottom));
    const Mat2<float> view;
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(50, 40), view, nullptr));
    const Vec2<float> corner(50 - 7.9f, 40 - 3.9f);  // inside the half-size box, outside the text
    // Makes sure that the point really lies left of the text. If the text grew to fill the box,
    // the miss expected next would no longer say anything about the box.
    ASSERT_LT(corner.x, 50 + text.left);
    EXPECT_FALSE(o.node->TestOverlapPoint(corner, view, nullptr));
    // With a fill, the whole box; painted without it all the same.
    s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    b = o.node->ComputeSceneBounds();
    // The left and right edges of the base box, 50 - 8 and 50 + 8, with a small allowance for
    // rounding. Inequalities are used because the text may reach further than the box.
    EXPECT_LE(b.left, 42 + 1e-4f);
    EXPECT_GE(b.right, 58 - 1e-4f);
    EXPECT_TRUE(o.node->TestOverlapPoint(corner, view, nullptr));
    s.pStroke = PathKindStroke(1);
    RecordingPainter painter;
    o.node->Paint(painter, view, nullptr);
    EXPECT_EQ(painter.Count("FillPath") + painter.Count("DrawPath"), 0);
    EXPECT_EQ(painter.Count("DrawText"), 2);  // "CH" at 18 points, "2" at 13
}

TEST_F(ChemistryCatalogue, FormulaIconRunsAndColour)
{
    for (const FormulaCase& c : kFormulas) {
        SCOPED_TRACE(c.text);
        // The name has to be copied, as it is followed directly by the subscript in c.text. The
        // subscript can point into c.text because it runs to the end. "H" has a nameLength of 0,
        // so its single character is taken instead.
        const std::string name(c.text, c.nameLength ? c.nameLength : 1);
        const char* subscript = c.nameLength ? c.text + c.nameLength : nullptr;
        KDChemistryIconRun runs[2];
        // The fractional sizes show that positions are cut and not rounded: 0.5 * 35.9 = 17.95
        // gives 17, and 0.2 * 47.9 = 9.58 gives 9, where rounding would give 18 and 10.
        ASSERT_EQ(KDChemistryTextIconRuns(name.c_str(), subscript, 47.9f, 35.9f, runs), subscript ? 2u : 1u);
        EXPECT_STREQ(runs[0].text, name.c_str());
        EXPECT_FLOAT_EQ(runs[0].points, 8.5f);
        EXPECT_EQ(runs[0].x, 0);
        EXPECT_EQ(runs[0].y, 17);  // 0.5 * 35.9, cut
        EXPECT_EQ(runs[0].width, 47);
        EXPECT_EQ(runs[0].height, 35);
        // A formula without a subscript fills in one run, so runs[1] holds nothing to compare.
        if (!subscript) continue;
        EXPECT_STREQ(runs[1].text, subscript);
        EXPECT_FLOAT_EQ(runs[1].points, 6.375f);
        EXPECT_EQ(runs[1].x, 9);   // 0.2 * 47.9
        EXPECT_EQ(runs[1].y, 19);  // 0.55 * 35.9
        EXPECT_EQ(runs[1].width, 47);
        EXPECT_EQ(runs[1].height, 35);
    }
    // Drawn: black text, the font and colour left on the context; white in the dark theme.
    PathKindCanvas canvas(48, 36);
    {
        LImageBufferPainterDirect surface(canvas.buffer);
        // Starts with red on the context, so the colour found after drawing must have been set by
        // DrawIcon and cannot be one that was there already.
        surface.context.textColour = LGuiColorAlpha(0xFF00, 0, 0, 255);
        Kind(15)->DrawIcon(surface.context, 48, 36);
        const bool dark = LDarkThemeIsEnabledGlobal();
        EXPECT_TRUE(surface.context.textColour ==
                    (dark ? LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255) : LGuiColorAlpha(0, 0, 0, 255)));
    }
    int inked = 0, top = 36;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 48; ++x)
            if (canvas.Alpha(x, y) > 128) {
                // Counts the pixels that are more than half opaque and keeps the highest row among
                // them. With too little ink the position check would mean nothing, so the count is
                // checked first.
                ++inked;
                top = std::min(top, y);
            }
    EXPECT_GT(inked, 10);
    EXPECT_GE(top, 17);  // the name's top at half the height
}

// Fitting shrinks a text that no longer fits its box: a ring's text shrinks with the ring, while a
// formula, which is its text alone, keeps its sizes.
TEST_F(ChemistryCatalogue, ResizeWithFitTextShrinksRingTextAndLeavesFormulaSizes)
{
    // Both symbols go through the same drag in the same document with fitting switched on, so the
    // one difference between them is the kind. The sizes are recorded before the drags.
    EditFigureFixture f;
    f.main.autoFitText = true;
    KDSymbol* formula = Kind(15)->CreateSymbol();
    KDSymbol* ring = Kind(0)->CreateSymbol();
    ring->pText = CreateChemistryDefaultText("Ring text of a few words", nullptr);
    formula->vPosition = Vec2<float>(0, 0);
    ring->vPosition = Vec2<float>(100, 0);
    KDObject* objects[] = {formula, ring};
    f.doc->Append(objects, 2, nullptr);
    f.editor->UpdateDocument();
    const auto formulaBefore = SizeRuns(*formula->pText);
    const auto ringBefore = SizeRuns(*ring->pText);
    for (KDSymbol* s : {formula, ring}) {
        SCOPED_TRACE(s == formula ? "formula" : "ring");
        ASSERT_NE(f.Edit(s), nullptr);
        const Vec2<float> half = s->vHalfSize;
        const Vec2<float> corner = s->vPosition + half;
        // Drags the lower right handle to a fifth of the way from the centre to the corner. For
        // the ring at (100, 0) with a half-size of 14 that is from (114, 14) to (102.8, 2.8).
        const Vec2<float> to = s->vPosition + half * 0.2f;
        f.DragHandle(f.P(corner.x, corner.y), f.P(to.x, to.y));
        // Shows that the drag took hold; without it, the formula's unchanged sizes could simply
        // mean that nothing was resized.
        EXPECT_LT(s->vHalfSize.x, half.x);
    }
    EXPECT_TRUE(SizeRuns(*formula->pText) == formulaBefore);
    EXPECT_EQ(formula->pText->GetStringLength(), 3u);
    const auto ringAfter = SizeRuns(*ring->pText);
    ASSERT_FALSE(ringAfter.empty());
    EXPECT_LT(ringAfter.front().second, ringBefore.front().second);
    EXPECT_EQ(ring->pText->GetStringLength(), 24u);
}

// --- Rings ---

TEST_F(ChemistryCatalogue, BenzeneVerticesAreTheSinglePrecisionRotation)
{
    const Vec2<float> size(14, 14);
    const std::vector<Figure> figures = Figures(Stroked(0, size));
    ASSERT_EQ(figures.size(), 1u);
    ASSERT_TRUE(figures[0].closed);
    const float want[6][2] = {{0, 1},
                              {-0.86575985f, 0.5004596f},
                              {-0.8665557f, -0.49908027f},
                              {-0.0015924573f, -0.9999986f},
                              {0.8649617f, -0.5018376f},
                              {0.86734927f, 0.49769965f}};
    ASSERT_EQ(figures[0].points.size(), 6u);
    for (unsigned k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // Compared for equality, not closeness. The product is formed in single precision, so the
        // path must hold exactly these rounded corners multiplied by the half-size.
        EXPECT_EQ(figures[0].points[k].x, 14 * want[k][0]);
        EXPECT_EQ(figures[0].points[k].y, 14 * want[k][1]);
    }
    // The anchor beside, not on, its vertex, at every half-size.
    PathKindObject o(Kind(0));
    // The second size is far from square, which shows that anchor and corner scale together in x
    // and y. The distance between them is 0.87 - 0.86734927 = 0.00265073 of the half-width, about
    // 0.037 at 14.
    for (const Vec2<float>& s : {Vec2<float>(14, 14), Vec2<float>(40, 9)}) {
        const std::vector<Figure> at = Figures(Stroked(0, s));
        const P vertex = at[0].points[5];
        EXPECT_FLOAT_EQ(vertex.x, s.x * 0.86734927f);
        EXPECT_NEAR(o.symbol->GetAnchorPosition(1).x * s.x - vertex.x, 0.00265073f * s.x, 1e-5f * s.x);
        EXPECT_EQ(o.symbol->GetAnchorPosition(1), Vec2<float>(0.87f, 0.5f));
    }
    // Benzene 2 turns from (1, 0).
    const std::vector<Figure> two = Figures(Stroked(1, Vec2<float>(1, 1)));
    EXPECT_EQ(two[0].points[3].x, -0.9999986f);
    EXPECT_EQ(two[0].points[3].y, 0.0015924573f);
}

TEST_F(ChemistryCatalogue, Benzene4ClosesWithAZeroLengthSegment)
{
    const std::vector<Figure> figures = Figures(Stroked(6, Vec2<float>(32, 18)));
    ASSERT_FALSE(figures.empty());
    ASSERT_TRUE(figures[0].closed);
    // 14 corners plus the repeated first one; the close segment adds no point of its own in
    // Figures.
    ASSERT_EQ(figures[0].points.size(), 15u);
    EXPECT_EQ(figures[0].points.front().x, figures[0].points.back().x);
    EXPECT_EQ(figures[0].points.front().y, figures[0].points.back().y);
    // The outline, the two bonds shared by neighbouring rings and the seven inner strokes, each
    // line a figure of its own.
    EXPECT_EQ(figures.size(), 1u + 2u + 7u);
}

TEST_F(ChemistryCatalogue, FusedRingsFillOnlyTheirPolygonsWhichNeverOverlap)
{
    struct Case {
        unsigned index;
        unsigned polygons, lines;
    };
    // The counts follow from the tables at the top: kind 7, for instance, has three polygons and 1
    // + 8 lines. A bond moved from the line list into a polygon, or the other way, changes them.
    for (const Case& c : {Case{5, 1, 6}, Case{6, 1, 9}, Case{7, 3, 9}, Case{8, 3, 10}, Case{9, 2, 7}}) {
        SCOPED_TRACE(c.index);
        PathKindObject o(Kind(c.index));
        PathKindBare(*o.symbol);
        const Vec2<float> size = o.symbol->vHalfSize;
        const std::vector<Figure> figures = Figures(Stroked(c.index, size));
        std::vector<std::vector<P>> polygons;
        unsigned lines = 0;
        for (const Figure& f : figures) {
            if (f.closed) {
                polygons.push_back(f.points);
            } else {
                ++lines;
                EXPECT_EQ(f.points.size(), 2u);
            }
        }
        EXPECT_EQ(polygons.size(), c.polygons);
        EXPECT_EQ(lines, c.lines);
        // No point lies inside two polygons.
        int inside = 0;
        // Samples a grid of about 81 by 81 points over the half-size box.
        for (float y = -size.y; y <= size.y; y += size.y / 40)
            for (float x = -size.x; x <= size.x; x += size.x / 40) {
                int n = 0;
                // The small shift keeps the samples off corners and shared edges, where it would
                // be down to rounding which of two touching polygons takes the point.
                for (const auto& p : polygons) n += InsidePolygon(p, x + 0.013f, y + 0.017f);
                EXPECT_LE(n, 1) << x << "," << y;
                inside += n;
            }
        // Without this, polygons that no sample falls into would pass the overlap check.
        EXPECT_GT(inside, 100);
        // A fill paints exactly what cairo fills of the closed polygons alone.
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        const float scale = 3;
        // The picture is square and leaves 4 pixels on each side of the longer axis. Benzene 3 at
        // 24 by 14 gives 2 * 24 * 3 + 8 = 152, with the symbol's centre at 76.
        const int side = int(2 * std::max(size.x, size.y) * scale) + 8;
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(scale, scale, side / 2.0f, side / 2.0f);
        PathKindCanvas painted(side, side);
        PaintNode(*o.node, painted, view);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        cairo_t* cr = cairo_create(surface);
        // Translating before scaling keeps the offset in pixels, as in the view matrix above. In
        // the other order it would be multiplied by the scale and the two pictures would not line
        // up.
        cairo_translate(cr, side / 2.0, side / 2.0);
        cairo_scale(cr, scale, scale);
        for (const auto& p : polygons) {
            cairo_new_sub_path(cr);
            for (size_t i = 0; i < p.size(); ++i) (i ? cairo_line_to : cairo_move_to)(cr, p[i].x, p[i].y);
            cairo_close_path(cr);
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        // Cairo may still hold drawing back, so the surface is flushed before its bytes are read
        // directly.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int differ = 0, filled = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // The pixel's alpha: ARGB32 stores it in the top byte, which is the last of the
                // four on a little-endian machine. Rows are stepped by the stride because cairo
                // may pad them.
                const int want = data[y * stride + 4 * x + 3];
                filled += want > 128;
                differ += std::abs(int(painted.Alpha(x, y)) - want) > 16;
            }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        EXPECT_GT(filled, 200);
        // Allows one differing pixel for each 200 filled ones, and a pixel counts as differing
        // only when its alpha is off by more than 16 of 255.
        EXPECT_LE(differ, filled / 200);  // the two may round an edge pixel apart
    }
}

TEST_F(ChemistryCatalogue, AClickInsideAnyRingHitsWithoutAFill)
{
    for (unsigned index : {0u, 1u, 2u, 5u, 6u, 7u, 8u, 9u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kind(index));
        PathKindBare(*o.symbol);
        o.symbol->vHalfSize = Vec2<float>(40, 40);
        int hits = 0;
        for (const Figure& f : Figures(Stroked(index, Vec2<float>(40, 40)))) {
            if (!f.closed) continue;
            P c(0, 0);
            // Takes the mean of the corners as a point within the outline. Fused outlines have
            // inward corners, where such a mean could fall outside, so the assertion below
            // confirms it before it is used.
            for (const P& p : f.points) c = P(c.x + p.x / float(f.points.size()), c.y + p.y / float(f.points.size()));
            ASSERT_TRUE(InsidePolygon(f.points, c.x, c.y));
            EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(c.x, c.y), Mat2<float>(), nullptr));
            ++hits;
        }
        // A ring whose path had no closed figure would skip the loop body altogether, so at least
        // one hit is required.
        EXPECT_GT(hits, 0);
        EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(-39.5f, -39.5f), Mat2<float>(), nullptr));
    }
}

// --- Text rings ---

namespace {

// The stroke path and the fill path of a text ring at a half-size, as its builder makes them.
void TextRingPaths(unsigned index, Vec2<float> size, LGraphicsPath& stroke, LGraphicsPath& fill)
{
    // Fills both paths with the builder that belongs to the kind. Anything other than 3, 4 and 10
    // is treated as 11, so callers must pass one of the four text rings.
    switch (index) {
    case 3: KDChemistryHexagonPathMake(stroke, fill, size); break;
    case 4: KDChemistryPentagonPathMake(stroke, fill, size); break;
    case 10: KDChemistryPentagon2PathMake(stroke, fill, size); break;
    default: KDChemistryPentagon3PathMake(stroke, fill, size); break;
    }
}

// The marks of a text ring: their boxes in units of the half-size.
struct MarkBoxes {
    unsigned index;
    // Upper left corners in the order in which the builder adds the marks; the test pairs them
    // with the figures by position. They repeat the corners passed to OMarks and have to be
    // changed along with those.
    std::vector<std::pair<float, float>> corners;
    float w, h;
};
const MarkBoxes kMarkBoxes[] = {
    {3, {{-0.1f, -1}, {-0.95f, -0.6f}, {-0.1f, 0.8f}, {0.75f, -0.6f}, {-0.95f, 0.35f}, {0.75f, 0.35f}}, 0.25f, 0.25f},
    {4, {{-0.55f, -1}, {0.35f, -1}, {0.85f, 0.15f}, {-0.1f, 0.85f}, {-1, 0.15f}}, 0.25f, 0.25f},
    {10, {{0.75f, -0.3f}, {0.8f, 0.45f}, {0.28f, 0.82f}}, 0.16f, 0.195f},
    {11, {{-0.45f, -1}, {-1, -0.5f}, {-0.75f, 0.2f}}, 0.16f, 0.195f},
};

}  // namespace

TEST_F(ChemistryCatalogue, TextRingMarksAreCShapesOpenTowardsPlusX)
{
    for (const MarkBoxes& m : kMarkBoxes) {
        SCOPED_TRACE(m.index);
        // Unequal half-sizes turn the marks into ellipses, so that an arc cut at the wrong kind of
        // angle shows up; on a circle the two kinds agree.
        const Vec2<float> size(20, 10);
        LGraphicsPath stroke, fill;
        TextRingPaths(m.index, size, stroke, fill);
        // The marks are the figures with curves, in their order.
        std::vector<Figure> marks;
        for (const Figure& f : Figures(stroke))
            if (f.points.size() > 2) marks.push_back(f);
        // The six-membered rings of kinds 10 and 11 also have more than two points, but they are
        // closed, while the marks are open arcs.
        marks.erase(std::remove_if(marks.begin(), marks.end(), [](const Figure& f) { return f.closed; }), marks.end());
        ASSERT_EQ(marks.size(), m.corners.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            SCOPED_TRACE(i);
            const float rx = m.w * size.x / 2, ry = m.h * size.y / 2;
            const float cx = m.corners[i].first * size.x + rx, cy = m.corners[i].second * size.y + ry;
            const P first = marks[i].points.front(), last = marks[i].points.back();
            // From 50 degrees (lower right) to 310 (upper right): the gap faces +x.
            const float c50 = std::cos(50 * float(M_PI) / 180), s50 = std::sin(50 * float(M_PI) / 180);
            // The arc ends where a ray at 50 degrees meets the ellipse, which is not the ellipse's
            // own parameter 50. With rx = 2.5 and ry = 1.25, t comes to about 67 degrees, and the
            // end at (0.97, 1.15) from the centre does lie in the direction of 50 degrees.
            const float t = std::atan2(s50 / ry, c50 / rx);
            EXPECT_NEAR(first.x, cx + rx * std::cos(t), 1e-3f);
            EXPECT_NEAR(first.y, cy + ry * std::sin(t), 1e-3f);
            EXPECT_NEAR(last.x, cx + rx * std::cos(t), 1e-3f);
            EXPECT_NEAR(last.y, cy - ry * std::sin(t), 1e-3f);
            EXPECT_GT(first.x, cx);
            // It passes the left end of its ellipse.
            float left = first.x;
            for (const P& p : marks[i].points) left = std::min(left, p.x);
            EXPECT_LE(left, cx - rx + 1e-3f);
        }
        // The fill path takes in no mark: lines through the bond ends alone.
        for (const LGraphicsPathSegment* s = fill.first; s; s = s->next)
            EXPECT_TRUE(s->type == LGraphicsPathSegmentStart || s->type == LGraphicsPathSegmentLine ||
                        s->type == LGraphicsPathSegmentPolyline || s->type == LGraphicsPathSegmentClose)
                << s->type;
    }
}

TEST_F(ChemistryCatalogue, MarksPastTheBoxCountInTheBoundsOnlyWithALine)
{
    struct Case {
        unsigned index;
        // Worked out from the mark boxes. For kind 3 the lowest box ends at 0.8 + 0.25 = 1.05. The
        // arc stops short of its box on the right: 0.75 + 0.125 + 0.125 * cos 50 = 0.955.
        float right, bottom;  // how far the marks reach, in units of the half-size; their gap faces +x
    };
    for (const Case& c : {Case{3, 0.955f, 1.05f}, Case{4, 1.055f, 1.1f}}) {
        SCOPED_TRACE(c.index);
        PathKindObject o(Kind(c.index));
        PathKindBare(*o.symbol);
        const Vec2<float> size = o.symbol->vHalfSize;
        LGraphicsPath stroke, fill;
        TextRingPaths(c.index, size, stroke, fill);
        const LBoundingBox2T<float> marks = stroke.GetBoundsFlattened(0.001f);
        EXPECT_NEAR(marks.bottom, c.bottom * size.y, 0.05f);  // the arcs' curves bulge a little
        EXPECT_NEAR(marks.right, c.right * size.x, 0.05f);
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        const LBoundingBox2T<float> filled = o.node->ComputeSceneBounds();
        // The fill path follows the bond ends, which go down no further than 0.85 h in kind 3 and
        // 0.925 h in kind 4. With a fill alone the marks are not painted and must not enlarge the
        // bounds.
        EXPECT_LT(filled.bottom, size.y);
        o.symbol->pStroke = PathKindStroke(0.5f);
        const LBoundingBox2T<float> lined = o.node->ComputeSceneBounds();
        EXPECT_GE(lined.bottom, c.bottom * size.y);
        EXPECT_GE(lined.right, c.right * size.x);
    }
}

TEST_F(ChemistryCatalogue, LeftOpenChainsFillAsClosedAndHitInside)
{
    struct Case {
        unsigned index;
        float x, y;  // inside the five-membered ring, in units of the half-size
    };
    // One point in the five-membered part of each, away from the six-membered ring, so neither the
    // hit nor the paint can come from the closed polygon.
    for (const Case& c : {Case{10, 0.5f, 0.3f}, Case{11, -0.55f, -0.3f}}) {
        SCOPED_TRACE(c.index);
        PathKindObject o(Kind(c.index));
        PathKindBare(*o.symbol);
        const Vec2<float> size = o.symbol->vHalfSize;
        const Vec2<float> p(c.x * size.x, c.y * size.y);
        EXPECT_TRUE(o.node->TestOverlapPoint(p, Mat2<float>(), nullptr));
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(4, 4, 100, 100);
        PathKindCanvas canvas(200, 200);
        PaintNode(*o.node, canvas, view);
        // For kind 10 the point is (11, 5.4), which the view puts at pixel (144, 121). Full
        // opacity there means that the open chain was filled as if closed.
        EXPECT_EQ(canvas.Alpha(int(100 + 4 * p.x), int(100 + 4 * p.y)), 255);
        // Outside both rings nothing is filled.
        EXPECT_EQ(canvas.Alpha(int(100 + 4 * 0.95f * size.x * (c.index == 10 ? -1 : 1)), int(100 - 4 * 0.95f * size.y)),
                  0);
    }
}

TEST_F(ChemistryCatalogue, TextRingIconsShowTheStrokePathAlone)
{
    struct Case {
        unsigned index;
        Vec2<float> iconSize;
    };
    // The half-sizes at which the icons build their paths. The expected picture is drawn from the
    // same builder at these sizes, so any change of proportion or an added fill shows as differing
    // bytes.
    for (const Case& c : {Case{3, {0.5f, 0.5f}}, Case{4, {0.5f, 0.5f}}, Case{10, {0.5f, 0.4f}},
                          Case{11, {0.5f, 0.45f}}}) {
        SCOPED_TRACE(c.index);
        PathKindCanvas icon(48, 36), expected(48, 36);
        {
            // The block ends the painter's life before the pixels are compared.
            LImageBufferPainterDirect surface(icon.buffer);
            Kind(c.index)->DrawIcon(surface.context, 48, 36);
        }
        {
            LGraphicsPath stroke, fill;
            TextRingPaths(c.index, c.iconSize, stroke, fill);
            LImageBufferPainterDirect surface(expected.buffer);
            KDDrawPathSymbolIcon(surface.context, 48, 36, &stroke, LLineStyle());
        }
        EXPECT_EQ(memcmp(icon.buffer.GetData(), expected.buffer.GetData(), size_t(icon.buffer.rowBytes) * 36), 0);
    }
}

// --- Bonds, arrows and brackets ---

TEST_F(ChemistryCatalogue, ArrowHeadsAndTheBoldBondAreBornBlack)
{
    // Goes through all the kinds, so a black fill given to another one by mistake is caught as
    // well as one that is lost.
    for (unsigned index = 0; index < 33; ++index) {
        SCOPED_TRACE(index);
        PathKindObject o(Kind(index));
        const bool black = index == 19 || index == 20 || index == 25;
        if (!black) {
            EXPECT_EQ(o.symbol->pFillBrush, nullptr);
            continue;
        }
        ASSERT_NE(o.symbol->pFillBrush, nullptr);
        ASSERT_EQ(o.symbol->pFillBrush->GetBrushType(), kKDBrushSolid);
        EXPECT_TRUE(static_cast<const KDSolidBrush*>(o.symbol->pFillBrush)->colour == LGuiColorAlpha(0, 0, 0, 255));
        const KDBrush* born = o.symbol->pFillBrush;
        o.symbol->SetDefaultFill();
        // Compares the pointers: asking for the default fill must leave the existing brush in
        // place, not swap it for an equal one.
        EXPECT_EQ(o.symbol->pFillBrush, born);
    }
}

TEST_F(ChemistryCatalogue, PlacingKeepsTheBlackFill)
{
    CreateFixture f;
    f.main.snapToGrid = false;
    f.main.autoConnect = false;
    // The editor's old default is deleted by hand because a raw pointer is overwritten. The new
    // one is white, so a black fill after placing cannot have come from it.
    delete f.editor->defaultSymbolFill;
    f.editor->defaultSymbolFill = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00));
    // Kind 21 is the counter-check: it has no fill of its own and must take the editor's white
    // one, which shows that the default is applied at all.
    for (unsigned index : {19u, 20u, 25u, 21u}) {
        SCOPED_TRACE(index);
        f.editor->FinishOperation();
        f.editor->SetTool(kKDToolSymbol);
        auto* op = new CreateSymbolOperation(Kind(index));
        f.editor->InstallOperation(op, false);
        f.editor->Moving(f.At(10, 5));
        // The symbol is picked up before the release, which finishes the placing, so the operation
        // is not touched afterwards.
        KDSymbol* s = op->symbol;
        f.Release(f.At(10, 5));
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->pFillBrush, nullptr);
        ASSERT_EQ(s->pFillBrush->GetBrushType(), kKDBrushSolid);
        const LGuiColorAlpha want = index == 21 ? LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00) : LGuiColorAlpha(0, 0, 0, 255);
        EXPECT_TRUE(static_cast<const KDSolidBrush*>(s->pFillBrush)->colour == want);
    }
}

TEST_F(ChemistryCatalogue, BracketsAndTheCurvedArrowNeverPaintAFillWhichOnlyWidensTheBox)
{
    for (unsigned index : {24u, 27u, 28u, 29u, 30u, 31u, 32u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kind(index));
        PathKindBare(*o.symbol);
        o.symbol->vPosition = Vec2<float>(30, 30);
        const Vec2<float> size = o.symbol->vHalfSize;
        // With no fill and no line there is nothing to show, so the bounds are not a valid box and
        // the centre is not hit.
        EXPECT_FALSE(KDIsValidBox(o.node->ComputeSceneBounds()));
        EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(30, 30), Mat2<float>(), nullptr));
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        // A fill brings in the plain base box although it is not painted. For kind 24, 12 by 8 at
        // (30, 30), that is 18 to 42 across and 22 to 38 down.
        ExpectBoxNear(o.node->ComputeSceneBounds(),
                      LBoundingBox2T<float>(30 - size.x, 30 - size.y, 30 + size.x, 30 + size.y));
        EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(30, 30), Mat2<float>(), nullptr));
        o.symbol->pStroke = PathKindStroke(0.5f);
        RecordingPainter painter;
        o.node->Paint(painter, Mat2<float>(), nullptr);
        EXPECT_EQ(painter.Count("FillPath"), 0);
        EXPECT_GT(painter.Count("DrawPath"), 0);
    }
    // The parentheses bow out to 1.1 w, the arch to about 1.012 w: the bounds take them in.
    struct Reach {
        unsigned index;
        float left, right;
    };
    for (const Reach& r : {Reach{31, -1.1f, 1}, Reach{32, -1, 1.1f}, Reach{24, -1.0f, 1.012f}}) {
        SCOPED_TRACE(r.index);
        PathKindObject o(Kind(r.index));
        PathKindBare(*o.symbol);
        o.symbol->pStroke = PathKindStroke(0.1f);
        const Vec2<float> size = o.symbol->vHalfSize;
        const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
        // The outer one of curve and box counts, plus half the line of 0.1. For kind 31 with a
        // half-width of 4 that is -4.4 - 0.05 = -4.45, with 0.12 allowed either way.
        EXPECT_NEAR(b.left, std::min(r.left * size.x, -size.x) - 0.05f, 0.03f * size.x);
        EXPECT_NEAR(b.right, std::max(r.right * size.x, size.x) + 0.05f, 0.03f * size.x);
    }
}

TEST_F(ChemistryCatalogue, LineHitsOnlyOnItsLine)
{
    PathKindObject o(Kind(12));
    PathKindBare(*o.symbol);
    // The fill is there to show that it makes no difference: points off the line miss although the
    // base box would contain some of them.
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->pStroke = PathKindStroke(0.5f);
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(10, 10, 0, 0);  // a band of 0.8 units
    EXPECT_TRUE(o.node->TestOverlapPoint(view.Transform(Vec2<float>(5, 0.3f)), view, nullptr));
    EXPECT_FALSE(o.node->TestOverlapPoint(view.Transform(Vec2<float>(5, 2)), view, nullptr));
    EXPECT_FALSE(o.node->TestOverlapPoint(view.Transform(Vec2<float>(0, -3)), view, nullptr));
    // Deleted and set to null, so the symbol does not keep a pointer to a freed stroke. With the
    // line gone, a point right beside it misses even though the fill remains.
    delete o.symbol->pStroke;
    o.symbol->pStroke = nullptr;
    EXPECT_FALSE(o.node->TestOverlapPoint(view.Transform(Vec2<float>(5, 0.1f)), view, nullptr));
}

TEST_F(ChemistryCatalogue, ActOn3IsThreeLinesAndActOn4TwoJoinedFigures)
{
    struct Case {
        unsigned index;
        std::vector<size_t> points;  // of each figure
    };
    // Three points mean two joined strokes or a triangle, and four a curve with its control
    // points. Kind 24 is thus the arch and two barbs, and kind 19 a shaft and a head.
    for (const Case& c : {Case{21, {2, 2, 2}}, Case{22, {3, 3}}, Case{23, {2, 2, 2, 2, 2}}, Case{24, {4, 2, 2}},
                          Case{19, {2, 3}}, Case{29, {4, 2, 2}}}) {
        SCOPED_TRACE(c.index);
        const std::vector<Figure> figures = Figures(Stroked(c.index, Vec2<float>(10, 10)));
        ASSERT_EQ(figures.size(), c.points.size());
        for (size_t i = 0; i < figures.size(); ++i) EXPECT_EQ(figures[i].points.size(), c.points[i]) << i;
    }
    const std::vector<Figure> three = Figures(Stroked(21, Vec2<float>(10, 10)));
    for (const Figure& f : three) {
        EXPECT_EQ(f.points[0].x, 10);
        EXPECT_EQ(f.points[0].y, 0);
    }
}

// --- Pictures ---

TEST_F(ChemistryCatalogue, KindsMatchTheirReferencePicture)
{
    const int cell = 110, columns = 11, rows = 3;
    LImageBuffer sheet(LImageFormat(B8G8R8A8, columns * cell, rows * cell, false), true);
    sheet.ClearBlackTransparent();
    {
        LImageBufferPainterDirect surface(sheet);
        KDSurfacePainter painter(surface.context);
        for (unsigned i = 0; i < 33; ++i) {
            PathKindObject o(Kind(i));
            ASSERT_NE(o.node, nullptr);
            // Gives a line to the kinds created without one so that they can be seen. The formulas
            // get one too, but they paint their text alone.
            if (!o.symbol->pStroke) o.symbol->pStroke = PathKindStroke(0.5f);
            o.symbol->LayoutText();
            // Places the kinds row by row, 11 to a row, each in the middle of its cell: kind 12 is
            // centred at (165, 165). At a scale of 1.5 the largest half-size, 32, takes 48 of the
            // 55 pixels from the centre to the cell's edge.
            const float x = float(i % columns) * cell + cell / 2.0f, y = float(i / columns) * cell + cell / 2.0f;
            o.node->Paint(painter, Mat2<float>::FromScaleTranslation(1.5f, 1.5f, x, y), nullptr);
        }
    }
    const ::testing::AssertionResult matched =
        VGGoldenMatches(sheet, "../../../catalogues/tests/data/golden/kinds-chemistry", 24, 40);
    EXPECT_TRUE(matched);
}

TEST_F(ChemistryCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("ChemistryCatalogue.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(36, 33, "chemistry", dark); });
}

// --- Files ---

using ChemistryFiles = CatalogueFiles;

TEST_F(ChemistryFiles, EveryKindSurvivesSaveAndLoad)
{
    ExpectKindsSurviveSaveAndLoad(All());
    ExpectKindsSurviveSaveAndLoad(All(), true);
}

TEST_F(ChemistryFiles, FormulaSizeRunsAreSavedAndRead)
{
    for (const FormulaCase& c : kFormulas) {
        SCOPED_TRACE(c.text);
        ExpectKeptOverTwoRounds(
            Kind(c.index), [](KDDocumentManager&, KDSymbol&) {},
            [&](const KDSymbol& s) {
                ASSERT_NE(s.pText, nullptr);
                EXPECT_EQ(std::string(s.pText->text.text.GetBuffer(), s.pText->GetStringLength()), c.text);
                // Compares the size in force at each byte and not the list of commands, so the
                // stored form may differ as long as the text reads the same.
                EXPECT_TRUE(SizesByPosition(*s.pText) == ExpectedSizes(c));
            });
    }
}

TEST_F(ChemistryFiles, DeletedFormulaTextStaysDeleted)
{
    for (const FormulaCase& c : kFormulas) ExpectRemovedDefaultTextStaysRemoved(36, c.index);
}

TEST_F(ChemistryFiles, BlackFillComesBackWhenStoredWithout)
{
    for (unsigned index : {19u, 20u, 25u}) {
        SCOPED_TRACE(index);
        ExpectKeptOverTwoRounds(
            Kind(index),
            [](KDDocumentManager&, KDSymbol& s) {
                // Removes the fill before saving. The check that follows then finds a solid brush
                // again after loading, so for these kinds a missing fill is not kept as missing.
                delete s.pFillBrush;
                s.pFillBrush = nullptr;
            },
            [](const KDSymbol& s) {
                ASSERT_NE(s.pFillBrush, nullptr);
                EXPECT_EQ(s.pFillBrush->GetBrushType(), kKDBrushSolid);
            });
    }
}

TEST_F(ChemistryFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    ExpectPlaceholdersLoadAsRealKinds(All());
}

// --- In the main window ---

using ChemistryUserPath = CatalogueUserPath;

// Two boards: the 33 kinds in one grid of cells as large as the largest ring do not fit the view
// at the check's smallest zoom.
TEST_F(ChemistryUserPath, RingsAndBracketsPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    // Together with the list in the next test this takes in each index from 0 to 32 once. A new
    // kind has to be added to one of the two to go through the main window.
    ExpectUserPath(36, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 27, 28, 29, 30, 31, 32}, "chemistry-rings");
}

TEST_F(ChemistryUserPath, BondsArrowsAndFormulasPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(36, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}, "chemistry-bonds");
}

// The 28 path-drawn kinds of the General Shapes, Arrows, Organizational Chart and Block Diagram
// catalogues: one table of what each kind must be, checked against cairo, the painted pixels,
// degenerate sizes, the label paint, the palette icons and a save and load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "catalogues/symbol_arrow.h"
#include "catalogues/symbol_basic.h"
#include "catalogues/symbol_orgchart.h"
#include "llib/gen/darktheme.h"
#include "pathsymbol.h"
#include "catalogue_checks.h"
#include "pathkind_fixture.h"

#include "../../../llib/gen/tests/support/testsupport.h"
#include "../../tests/vgdtest.h"

namespace {

using P = LPointTemplate<float>;

// --- The outlines as cairo draws them ---

void ORect(cairo_t* cr, float w, float h)
{
    // Here and in the functions below, w and h are half sizes around a centre at the origin, so
    // the full box is 2w by 2h with its top-left corner at (-w, -h).
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

void OEllipse(cairo_t* cr, float w, float h)
{
    OracleRayArc(cr, -w, -h, 2 * w, 2 * h, 0, 360);
    cairo_close_path(cr);
}

void OTriangle(cairo_t* cr, float w, float h)
{
    // y grows downwards, as in cairo's default axes: -h is the top, so the apex comes first and
    // the base lies at +h.
    OraclePolygon(cr, {P(0, -h), P(-w, h), P(w, h)});
}

void ODiamond(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(0, -h), P(w, 0), P(0, h), P(-w, 0)});
}

void OParallelogram(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(-w / 2, -h), P(w, -h), P(w / 2, h), P(-w, h)});
}

void OTrapezoid(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(-w / 2, -h), P(w / 2, -h), P(w, h), P(-w, h)});
}

// The factor is a share of the smaller half size, as the expected corners in
// RoundedRectangleCorners show: 0.2 gives a radius of 2 at 16 x 10 but 1 at 40 x 5.
void ORounded(cairo_t* cr, float w, float h, float factor)
{
    OracleRoundedRect(cr, w, h, factor);
}

void ORounded20(cairo_t* cr, float w, float h)
{
    ORounded(cr, w, h, 0.2f);
}

void ORounded25(cairo_t* cr, float w, float h)
{
    ORounded(cr, w, h, 0.25f);
}

// The n vertices sit at equal angles on the ellipse with half axes w and h, so the polygon
// stretches with its box. With y downwards, growing angles run clockwise on screen. For the
// pentagon at 16 x 10, k = 1 gives -90 + 72 = -18 degrees, hence (15.217, -3.090), the second
// point of its table row.
void ORegular(cairo_t* cr, float w, float h, int n, double startDegrees)
{
    std::vector<P> p;
    for (int k = 0; k < n; ++k) {
        const double a = (startDegrees + 360.0 * k / n) * M_PI / 180;
        p.push_back(P(float(w * std::cos(a)), float(h * std::sin(a))));
    }
    OraclePolygon(cr, p);
}

void OPentagon(cairo_t* cr, float w, float h)
{
    // Starting at -90 degrees puts the first vertex at the top, (0, -h), which the vertex order of
    // kPentagon11 also assumes.
    ORegular(cr, w, h, 5, -90);
}

void OHexagon(cairo_t* cr, float w, float h)
{
    // Starting at 0 degrees puts the first vertex at the right, (w, 0), the order kHexagon13 and
    // the outline in the table follow.
    ORegular(cr, w, h, 6, 0);
}

void OCross(cairo_t* cr, float w, float h)
{
    // The two diagonals are added separately, so no edge joins the end of one to the start of the
    // other; such an edge would enclose an area.
    OraclePolygon(cr, {P(-w, -h), P(w, h)}, false);
    OraclePolygon(cr, {P(w, -h), P(-w, h)}, false);
}

void OCrossFilled(cairo_t* cr, float w, float h)
{
    // The arms are cut an eighth of the half size from each corner and meet in notches as far from
    // the centre. At 12 x 12 both values are 1.5, so the first point is (-12, -10.5) and the
    // notches are points 2, 5, 8 and 11.
    const float a = w / 8, b = h / 8;
    OraclePolygon(cr, {P(-w, -h + b), P(-w + a, -h), P(0, -b), P(w - a, -h), P(w, -h + b), P(a, 0), P(w, h - b),
                       P(w - a, h), P(0, b), P(-w + a, h), P(-w, h - b), P(-a, 0)});
}

void OCheck(cairo_t* cr, float w, float h)
{
    cairo_move_to(cr, w, -h);
    // In both curves the second control point equals the end point, so the other control point
    // alone bends them. The table lists such a repeated point once, which is why its outline has
    // five points: start, (0, 0), (-3, 12), (-4, 6) and (-12, 3).
    cairo_curve_to(cr, 0, 0, -0.25 * w, h, -0.25 * w, h);
    cairo_curve_to(cr, -w / 3.0, 0.5 * h, -w, 0.25 * h, -w, 0.25 * h);
}

void OCheckFilled(cairo_t* cr, float w, float h)
{
    // The constants are fractions of the half size, so the mark stretches with its box: at 12 x 12
    // the first point is (-12, 0.306 * 12) = (-12, 3.672).
    OraclePolygon(cr, {P(-w, 0.306f * h), P(-0.215f * w, h), P(w, -0.92f * h), P(0.87f * w, -h),
                       P(-0.272f * w, 0.694f * h), P(-0.7944f * w, 0.3266f * h)});
}

// The left-pointing arrow in its own length c and breadth a, turned by quarter turns.
void OArrow(cairo_t* cr, float w, float h, int turns)
{
    // After an odd number of quarter turns the arrow lies along y, so its length comes from h and
    // its breadth from w.
    const bool across = turns % 2 == 1;
    const double c = across ? h : w, a = across ? w : h;
    // m is where the head ends and the shaft begins. The head is as long as the half breadth a,
    // from -c to a - c, but stops at the back edge c when the arrow is too short for that. For 15
    // x 10: m = min(15, 10 - 15) = -5 and s = 4.5, so the head spans -15 to -5 and the shaft is 9
    // wide.
    const double m = std::min(c, a - c), s = 0.45 * a;
    const double x[] = {-c, m, m, c, c, m, m}, y[] = {0, -a, -s, -s, s, s, a};
    std::vector<P> p;
    for (int i = 0; i < 7; ++i) {
        double px = x[i], py = y[i];
        // Each turn maps (x, y) to (-y, x), clockwise on screen. The tip (-c, 0) goes to (0, -c),
        // then (c, 0), then (0, c): left, up, right, down. In the 10 x 15 up arrow the head corner
        // (-5, -10) becomes (10, -5).
        for (int t = 0; t < turns; ++t) {
            const double q = px;
            px = -py;
            py = q;
        }
        p.push_back(P(float(px), float(py)));
    }
    OraclePolygon(cr, p);
}

void OArrowLeft(cairo_t* cr, float w, float h)
{
    OArrow(cr, w, h, 0);
}
void OArrowUp(cairo_t* cr, float w, float h)
{
    OArrow(cr, w, h, 1);
}
void OArrowRight(cairo_t* cr, float w, float h)
{
    OArrow(cr, w, h, 2);
}
void OArrowDown(cairo_t* cr, float w, float h)
{
    OArrow(cr, w, h, 3);
}

void ODoubleFrames(cairo_t* cr, float w, float h)
{
    // Both insets use the smaller half size, so the gap between the frames is the same on all
    // sides: 0.12 * 10 = 1.2 at 18 x 10. The inner frame is added first, the order
    // DoubleRectangleInsetAndStrokedBounds expects from the real path.
    const float t = 0.12f * std::min(w, h);
    cairo_rectangle(cr, -(w - t), -(h - t), 2 * (w - t), 2 * (h - t));
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

// --- The table ---

using A = KDAnchor;
// Anchor positions are fractions of the half size, so (-1, -1) is the top-left corner at any size.
// In the third value 1 is left, 2 right, 4 top and 8 bottom, added together: a top-left corner has
// 1 + 4 = 5 and the centre 15. The last four anchors lie halfway between a corner and the middle
// of the top or bottom side and carry that corner's mask.
const std::vector<A> kRect13 = {A(0, 0, 15),    A(-1, -1, 5),   A(-1, 1, 9),    A(1, -1, 6),  A(1, 1, 10),
                                A(0, -1, 4),    A(0, 1, 8),     A(-1, 0, 1),    A(1, 0, 2),   A(-0.5f, -1, 5),
                                A(0.5f, -1, 6), A(-0.5f, 1, 9), A(0.5f, 1, 10)};
// The corners of the box are left out because ovals and rounded rectangles do not reach them.
const std::vector<A> kCentre5 = {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};
const std::vector<A> kSquare9 = {A(0, 0, 15), A(-1, -1, 5), A(-1, 1, 9), A(1, -1, 6), A(1, 1, 10),
                                 A(0, -1, 4), A(0, 1, 8),   A(-1, 0, 1), A(1, 0, 2)};
const std::vector<A> kBox8 = {A(-1, -1, 5), A(-1, 1, 9), A(1, -1, 6), A(1, 1, 10),
                              A(0, -1, 4),  A(0, 1, 8),  A(-1, 0, 1), A(1, 0, 2)};
const std::vector<A> kSides4 = {A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};
// The centre, the vertices with their masks, then the middles of the sides from those vertices.
std::vector<A> PolygonAnchors(const std::vector<P>& v, const std::vector<uint32_t>& vertexMasks,
                              const std::vector<uint32_t>& middleMasks)
{
    // The order matters, since tests address anchors by index: 0 is the centre, 1 to n the
    // vertices, n + 1 to 2n the sides. Both mask lists need one entry for each vertex.
    std::vector<A> out = {A(0, 0, 15)};
    for (size_t i = 0; i < v.size(); ++i) out.push_back(A(v[i].x, v[i].y, vertexMasks[i]));
    for (size_t i = 0; i < v.size(); ++i) {
        const P& a = v[i];
        // The modulo closes the polygon: the last side runs from the last vertex back to the
        // first. Side i starts at vertex i, and middleMasks follows the same numbering.
        const P& b = v[(i + 1) % v.size()];
        out.push_back(A((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, middleMasks[i]));
    }
    return out;
}
// The vertices lie on the unit circle, clockwise from the top. The top vertex has mask 7, every
// direction but down. The side between vertices 2 and 3 is the bottom one, with mask 8.
const std::vector<A> kPentagon11 = PolygonAnchors(
    {P(0, -1), P(0.95105654f, -0.30901697f), P(0.58778524f, 0.80901706f), P(-0.58778536f, 0.809017f),
     P(-0.9510566f, -0.30901712f)},
    {7, 14, 10, 9, 13}, {6, 10, 8, 9, 5});
// Side 0 runs from (1, 0) to (0.5, 0.866), so its middle is (0.75, 0.433), with mask 10: right and
// bottom.
const std::vector<A> kHexagon13 = PolygonAnchors(
    {P(1, 0), P(0.5f, 0.8660254f), P(-0.5f, 0.8660254f), P(-1, 0), P(-0.5f, -0.8660255f), P(0.5f, -0.8660253f)},
    {2, 10, 9, 1, 5, 6}, {10, 8, 9, 5, 4, 6});

LBoundingBox2T<float> Box(float l, float t, float r, float b)
{
    return LBoundingBox2T<float>(l, t, r, b);
}

// Sizes here are half sizes, and boxes and outlines are in local coordinates at that size. Many
// text boxes are the half size less 0.5 on each side, as 16 x 10 gives 15.5 x 9.5. The up and down
// arrows keep to their shaft, 0.45 * 10 = 4.5, and the double rectangles also give up the frame
// inset: 18 - 1.2 - 0.5 = 16.3.
const std::vector<PathKindExpect>& Kinds()
{
    // Built on the first call, which comes from a running test, so the anchor lists above are
    // already initialised. The table lives until the process ends, so pointers and references to
    // its rows stay valid.
    static const std::vector<PathKindExpect> kinds = {
        // General Shapes
        {0, 0, "Rectangle", 16, 10, kRect13, 0, Box(-15.5f, -9.5f, 15.5f, 9.5f),
         {P(-16, -10), P(16, -10), P(16, 10), P(-16, 10)}, ORect, nullptr, true},
        {0, 1, "Oval", 16, 10, kCentre5, 0, Box(-15.5f, -9.5f, 15.5f, 9.5f), {}, OEllipse, nullptr, true},
        {0, 2, "Triangle", 16, 10,
         {A(0, 0.33333334f, 15), A(-1, 1, 9), A(1, 1, 10), A(0, -1, 4), A(-0.5f, 0, 5), A(0.5f, 0, 6), A(0, 1, 8)}, 0,
         Box(-15.5f, -9.5f, 15.5f, 9.5f), {P(0, -10), P(-16, 10), P(16, 10)}, OTriangle, nullptr, true},
        {0, 3, "Diamond", 16, 10,
         {A(0, 0, 15), A(0, -1, 4), A(-1, 0, 1), A(1, 0, 2), A(0, 1, 8), A(-0.5f, -0.5f, 5), A(-0.5f, 0.5f, 9),
          A(0.5f, -0.5f, 6), A(0.5f, 0.5f, 10)},
         0, Box(-15.5f, -9.5f, 15.5f, 9.5f), {P(0, -10), P(16, 0), P(0, 10), P(-16, 0)}, ODiamond, nullptr, true},
        {0, 4, "Parallelogram", 16, 10,
         {A(0, 0, 15), A(-0.75f, 0, 1), A(0.75f, 0, 2), A(0.25f, -1, 4), A(-0.25f, 1, 8)}, 0,
         Box(-15.5f, -9.5f, 15.5f, 9.5f), {P(-8, -10), P(16, -10), P(8, 10), P(-16, 10)}, OParallelogram, nullptr,
         true},
        {0, 5, "Trapezoid", 16, 10,
         {A(0, 0, 15), A(-0.5f, -1, 5), A(0.5f, -1, 6), A(-1, 1, 9), A(1, 1, 10), A(-0.75f, 0, 1), A(0.75f, 0, 2),
          A(0, -1, 4), A(0, 1, 8)},
         0, Box(-15.5f, -9.5f, 15.5f, 9.5f), {P(-8, -10), P(8, -10), P(16, 10), P(-16, 10)}, OTrapezoid, nullptr,
         true},
        {0, 6, "Rounded Rectangle", 16, 10, kCentre5, 0, Box(-14.8f, -9.5f, 14.8f, 9.5f), {}, ORounded20, nullptr,
         true},
        {0, 7, "Pentagon", 16, 10, kPentagon11, 0, Box(-15.5f, -9.5f, 15.5f, 9.5f),
         {P(0, -10), P(15.216905f, -3.0901697f), P(9.404564f, 8.0901706f), P(-9.404566f, 8.09017f),
          P(-15.216906f, -3.0901712f)},
         OPentagon, nullptr, true},
        {0, 8, "Hexagon", 16, 10, kHexagon13, 0, Box(-15.5f, -9.5f, 15.5f, 9.5f),
         {P(16, 0), P(8, 8.660254f), P(-8, 8.660254f), P(-16, 0), P(-8, -8.660255f), P(8, -8.660253f)}, OHexagon,
         nullptr, true},
        {0, 9, "Square", 12, 12, kSquare9, kExpectDimensionLocked, Box(-11.5f, -11.5f, 11.5f, 11.5f),
         {P(-12, -12), P(12, -12), P(12, 12), P(-12, 12)}, ORect, nullptr, true},
        {0, 10, "Circle", 12, 12, kCentre5, kExpectDimensionLocked, Box(-11.5f, -11.5f, 11.5f, 11.5f), {}, OEllipse,
         nullptr, true},
        {0, 11, "Cross", 12, 12, {A(0, 0, 15), A(-1, -1, 5), A(-1, 1, 9), A(1, -1, 6), A(1, 1, 10)},
         kExpectFillNotEditable, Box(-11.5f, -11.5f, 11.5f, 11.5f), {P(-12, -12), P(12, 12), P(12, -12), P(-12, 12)},
         OCross, nullptr, true},
        {0, 12, "Filled Cross", 12, 12,
         {A(0.125f, 0, 2), A(-0.125f, 0, 1), A(0, 0.125f, 8), A(0, -0.125f, 4), A(-1, -1, 5), A(-1, 1, 9),
          A(1, -1, 6), A(1, 1, 10)},
         0, Box(-11.5f, -11.5f, 11.5f, 11.5f),
         {P(-12, -10.5f), P(-10.5f, -12), P(0, -1.5f), P(10.5f, -12), P(12, -10.5f), P(1.5f, 0), P(12, 10.5f),
          P(10.5f, 12), P(0, 1.5f), P(-10.5f, 12), P(-12, 10.5f), P(-1.5f, 0)},
         OCrossFilled, nullptr, true},
        {0, 13, "Check", 12, 12, {A(0, 0, 15)}, kExpectFillNotEditable, Box(-11.5f, -11.5f, 11.5f, 11.5f),
         {P(12, -12), P(0, 0), P(-3, 12), P(-4, 6), P(-12, 3)}, OCheck, nullptr, false},
        {0, 14, "Filled Check", 12, 12, {A(0, 0, 15)}, 0, Box(-11.5f, -11.5f, 11.5f, 11.5f),
         {P(-12, 3.672f), P(-2.58f, 12), P(12, -11.04f), P(10.44f, -12), P(-3.264f, 8.328f), P(-9.5328f, 3.9192f)},
         OCheckFilled, nullptr, true},
        // Arrows
        {5, 0, "Left Arrow", 15, 10, {A(-1, 0, 1), A(1, 0, 2)}, 0, Box(-14.5f, -9.5f, 14.5f, 9.5f),
         {P(-15, 0), P(-5, -10), P(-5, -4.5f), P(15, -4.5f), P(15, 4.5f), P(-5, 4.5f), P(-5, 10)}, OArrowLeft,
         nullptr, true},
        {5, 1, "Right Arrow", 15, 10, {A(-1, 0, 1), A(1, 0, 2)}, 0, Box(-14.5f, -9.5f, 14.5f, 9.5f),
         {P(15, 0), P(5, 10), P(5, 4.5f), P(-15, 4.5f), P(-15, -4.5f), P(5, -4.5f), P(5, -10)}, OArrowRight, nullptr,
         true},
        {5, 2, "Up Arrow", 10, 15, {A(0, -1, 4), A(0, 1, 8)}, 0, Box(-4.5f, -14.5f, 4.5f, 14.5f),
         {P(0, -15), P(10, -5), P(4.5f, -5), P(4.5f, 15), P(-4.5f, 15), P(-4.5f, -5), P(-10, -5)}, OArrowUp, nullptr,
         true},
        {5, 3, "Down Arrow", 10, 15, {A(0, -1, 4), A(0, 1, 8)}, 0, Box(-4.5f, -14.5f, 4.5f, 14.5f),
         {P(0, 15), P(-10, 5), P(-4.5f, 5), P(-4.5f, -15), P(4.5f, -15), P(4.5f, 5), P(10, 5)}, OArrowDown, nullptr,
         true},
        // Organizational Chart
        {6, 0, "Rectangle", 18, 10, kBox8, 0, Box(-17.5f, -9.5f, 17.5f, 9.5f),
         {P(-18, -10), P(18, -10), P(18, 10), P(-18, 10)}, ORect, nullptr, true},
        {6, 1, "Rounded Rectangle", 18, 10, kSides4, 0, Box(-17.5f, -9.5f, 17.5f, 9.5f), {}, ORounded25, nullptr,
         true},
        {6, 2, "Double Rectangle", 18, 10, kBox8, 0, Box(-16.3f, -8.3f, 16.3f, 8.3f), {}, ORect, ODoubleFrames, true},
        // Block Diagram
        {7, 0, "Rectangle", 18, 10, kBox8, 0, Box(-17.5f, -9.5f, 17.5f, 9.5f),
         {P(-18, -10), P(18, -10), P(18, 10), P(-18, 10)}, ORect, nullptr, true},
        {7, 1, "Rounded Rectangle", 18, 10, kSides4, 0, Box(-17.5f, -9.5f, 17.5f, 9.5f), {}, ORounded25, nullptr,
         true},
        {7, 2, "Double Rectangle", 18, 10, kBox8, 0, Box(-16.3f, -8.3f, 16.3f, 8.3f), {}, ORect, ODoubleFrames, true},
        {7, 3, "Square", 12, 12, kSquare9, kExpectDimensionLocked, Box(-11.5f, -11.5f, 11.5f, 11.5f),
         {P(-12, -12), P(12, -12), P(12, 12), P(-12, 12)}, ORect, nullptr, true},
        {7, 4, "Oval", 18, 10, kCentre5, 0, Box(-17.5f, -9.5f, 17.5f, 9.5f), {}, OEllipse, nullptr, true},
        {7, 5, "Circle", 12, 12, kCentre5, 0, Box(-11.5f, -11.5f, 11.5f, 11.5f), {}, OEllipse, nullptr, true},
    };
    return kinds;
}

}  // namespace

using BasicCatalogues = PathKindTest;

TEST_F(BasicCatalogues, EveryKindHasItsDefaultsAnchorsAndOverrides)
{
    // 15 + 4 + 3 + 6 rows. The tests loop over the table, so a lost row would otherwise just go
    // unchecked.
    ASSERT_EQ(Kinds().size(), 28u);
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
    for (const PathKindExpect& k : Kinds()) {
        // Rows without points are the ovals, circles, rounded rectangles and double rectangles.
        // The corners of the rounded ones and the frames of the double ones have their points
        // checked in tests of their own.
        if (k.outline.empty()) continue;
        PathKindObject o(k);
        ExpectOutlinePoints(k, PathKindStrokedPath(o));
    }
}

TEST_F(BasicCatalogues, FactoryIsNullWithoutItsCatalogueArray)
{
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(KindName(k));
        PathKindObject o(k);
        ASSERT_NE(o.symbol, nullptr);
        KDSymbolFactory** kept = KDSymbolLibrary::pInst->arFactories[k.catalogue];
        // Until the array is put back this catalogue is broken for the whole process, so the check
        // in between must be an EXPECT: a failing ASSERT would return before the restore.
        KDSymbolLibrary::pInst->arFactories[k.catalogue] = nullptr;
        EXPECT_EQ(o.symbol->GetFactory(), nullptr);
        KDSymbolLibrary::pInst->arFactories[k.catalogue] = kept;
        // The same symbol finds its factory again, so the null answer was not remembered: the
        // lookup goes through the library on each call.
        EXPECT_EQ(o.symbol->GetFactory(), o.factory);
    }
    // This has to come after the loop, which reads and writes the library's arrays. An object made
    // once the library is gone simply has no factory.
    KDSymbolLibrary::Shutdown();
    PathKindObject orphan(Kinds()[0]);
    EXPECT_EQ(orphan.factory, nullptr);
}

TEST_F(BasicCatalogues, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect& k : Kinds()) ExpectMatchesOracle(k);
}

TEST_F(BasicCatalogues, BoundsCoverEveryPaintedPixel)
{
    for (const PathKindExpect& k : Kinds()) ExpectBoundsCoverPaint(k);
}

TEST_F(BasicCatalogues, ZeroHalfSizeGivesFiniteAnswers)
{
    for (const PathKindExpect& k : Kinds()) ExpectFiniteWhenDegenerate(k);
}

TEST_F(BasicCatalogues, LabelIsPaintedOncePerPaint)
{
    for (const PathKindExpect& k : Kinds()) ExpectOneTextPaint(k);
}

TEST_F(BasicCatalogues, FillPaintFollowsTheKind)
{
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(KindName(k));
        PathKindObject o(k);
        ASSERT_NE(o.node, nullptr);
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        // The Cross also counts as painting its fill: the call is made, though
        // CrossFillsNothingVisible shows that no pixel changes.
        EXPECT_EQ(recorder.Count("FillPath"), k.paintsFill ? 1 : 0);
        EXPECT_EQ(recorder.Count("DrawPath"), 0);  // no stroke, no line
    }
}

TEST_F(BasicCatalogues, CrossFillsNothingVisible)
{
    // Row 11 is the Cross because the General Shapes rows come first and in index order; the name
    // check catches a reordered table.
    PathKindObject o(Kinds()[11]);
    ASSERT_STREQ(o.factory->GetName(), "Cross");
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    PathKindCanvas canvas(120, 120);
    // The scale of 4 turns the half size 12 into 48 pixels, so a symbol at the origin covers 12 to
    // 108 of the 120 pixels and nothing it paints is cut off.
    PaintNode(*o.node, canvas, Mat2<float>::FromScaleTranslation(4, 4, 60, 60));
    int painted = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) painted += canvas.Alpha(x, y) != 0;
    // The path holds just two straight lines, which enclose no area, so filling it leaves each
    // pixel transparent.
    EXPECT_EQ(painted, 0);
    // Nor is it hit inside without a stroke.
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(60, 40), Mat2<float>::FromScaleTranslation(4, 4, 60, 60),
                                          nullptr));
}

TEST_F(BasicCatalogues, UnfilledSymbolsAreHitInside)
{
    struct Case {
        unsigned catalogue, index;
        Vec2<float> point;  // local, inside the outline but off its lines
    };
    // The points keep clear of the lines, whose stroke is 0.2 wide. The inner frame of the double
    // rectangle is at x = 16.8 and the outer at 18, so 17.5 touches neither. At y = -0.5 the long
    // stroke of the Filled Check runs from about x = 2.7 to 5.3, around the tested 4.
    const Case cases[] = {
        {0, 1, Vec2<float>(3, 2)},     // Oval
        {0, 14, Vec2<float>(4, -0.5f)}, // Filled Check, on its long stroke
        {6, 2, Vec2<float>(17.5f, 0)}, // Double Rectangle, between the frames
        {6, 2, Vec2<float>(0, 0)},     // and inside the inner one
        {7, 2, Vec2<float>(-17.5f, 9.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.catalogue) + "/" + std::to_string(c.index));
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(c.catalogue, c.index);
        KDSymbol* s = f->CreateSymbol();
        KDNode* node = f->CreateNode(s);
        // No fill brush is set, so a hit between the lines must come from the shape itself. The
        // node already exists here and refers to the symbol, so it sees the stroke and position
        // set afterwards.
        s->pStroke = PathKindStroke(0.2f);
        s->vPosition = Vec2<float>(100, 50);
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(16, 16, 0, 0);
        // The local point is moved by the symbol's position and then through the view: (3, 2)
        // becomes (103, 52) in the scene and (1648, 832) in the view.
        const Vec2<float> at = view.Transform(s->vPosition + c.point);
        EXPECT_TRUE(node->TestOverlapPoint(at, view, nullptr));
        // Well outside the box it misses.
        EXPECT_FALSE(node->TestOverlapPoint(view.Transform(s->vPosition + Vec2<float>(40, 40)), view, nullptr));
        // The node refers to the symbol, so it is deleted first.
        delete node;
        delete s;
    }
}

// --- Worked values ---

TEST_F(BasicCatalogues, RoundedRectangleCorners)
{
    struct Case {
        unsigned catalogue, index;
        Vec2<float> size;
        float topFrom;  // the straight top edge runs from x = topFrom to -topFrom
    };
    const Case cases[] = {
        {0, 6, Vec2<float>(16, 10), -14},    // radius 2
        {0, 6, Vec2<float>(40, 5), -39},     // radius 1
        {6, 1, Vec2<float>(18, 10), -15.5f}, // radius 2.5
        {7, 1, Vec2<float>(18, 10), -15.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.catalogue) + "/" + std::to_string(c.index));
        const PathKindExpect* k = nullptr;
        // The pointer goes into the static table, so it stays valid after the loop; a case without
        // a row ends the test at the assert below.
        for (const PathKindExpect& e : Kinds())
            if (e.catalogue == c.catalogue && e.index == c.index) k = &e;
        ASSERT_NE(k, nullptr);
        PathKindObject o(*k);
        o.symbol->vHalfSize = c.size;
        const std::vector<P> points = PathPoints(PathKindStrokedPath(o));
        ASSERT_GE(points.size(), 3u);
        // The path starts on the top edge just after the top-left corner and runs right: at 16 x
        // 10 from (-14, -10) to (14, -10).
        EXPECT_FLOAT_EQ(points[0].x, c.topFrom);
        EXPECT_FLOAT_EQ(points[0].y, -c.size.y);
        EXPECT_FLOAT_EQ(points[1].x, -c.topFrom);
        // The first corner ends a radius below the top, on the right edge.
        const float radius = c.size.x + c.topFrom;
        // The corner's end is searched for, not indexed, so the test does not depend on how many
        // control points the corner uses. For 16 x 10 the radius is 16 - 14 = 2 and the point
        // sought is (16, -8).
        bool reached = false;
        for (const P& p : points) reached = reached || (std::fabs(p.x - c.size.x) < 1e-4f &&
                                                        std::fabs(p.y - (radius - c.size.y)) < 1e-4f);
        EXPECT_TRUE(reached);
    }
}

TEST_F(BasicCatalogues, TriangleCentreAnchorSitsAThirdBelowTheCentre)
{
    KDSymbol* s = KDSymbolLibrary::GetFactory(0, 2)->CreateSymbol();
    // The average of the vertices' y, (-1 + 1 + 1) / 3, is a third, so this is the centroid and
    // not the middle of the box. The literal is the float nearest to 1/3, so the exact comparison
    // holds.
    EXPECT_EQ(s->GetAnchorPosition(0).y, 0.33333334f);
    // With the symbol at the origin the scene anchor is the anchor times the default half size: 10
    // / 3 in y.
    s->vPosition = Vec2<float>(0, 0);
    const Vec2<float> scene = s->GetSceneAnchor(0);
    EXPECT_FLOAT_EQ(scene.x, 0);
    EXPECT_FLOAT_EQ(scene.y, 10.0f / 3);
    delete s;
}

TEST_F(BasicCatalogues, PentagonVertexAnchorsLieOnTheOutlineAtAnySize)
{
    // One wide and one narrow size: an anchor scaled by the wrong axis, or by one factor for both,
    // would leave the outline.
    for (const Vec2<float>& size : {Vec2<float>(16, 10), Vec2<float>(3, 40)}) {
        LGraphicsPath path;
        MakePentagonPath(path, size);
        const std::vector<P> points = PathPoints(path);
        ASSERT_EQ(points.size(), 5u);
        KDSymbol* s = KDSymbolLibrary::GetFactory(0, 7)->CreateSymbol();
        s->vHalfSize = size;
        for (unsigned v = 0; v < 5; ++v) {
            // Anchor 0 is the centre, so vertex v is anchor 1 + v, in the same order as the path's
            // points.
            const Vec2<float> a = s->MapToDocument(s->GetAnchorPosition(1 + v));
            EXPECT_FLOAT_EQ(a.x, points[v].x);
            EXPECT_FLOAT_EQ(a.y, points[v].y);
        }
        // The bottom side's middle is well above the box's bottom edge.
        EXPECT_NEAR(s->GetAnchorPosition(8).y, 0.809f, 1e-3);
        // Anchor 8 is 1 + 5 + 2, the middle of side 2. The two x values it averages differ in
        // their last digits, which leaves about -6e-8 instead of 0, hence the tolerance.
        EXPECT_NEAR(s->GetAnchorPosition(8).x, 0, 1e-6);
        delete s;
    }
}

TEST_F(BasicCatalogues, FilledCrossNotchesAtAnEighth)
{
    LGraphicsPath path;
    MakeCrossFilledPath(path, Vec2<float>(12, 12));
    const std::vector<P> points = PathPoints(path);
    ASSERT_EQ(points.size(), 12u);
    // Every third point is a notch, 12 / 8 = 1.5 from the centre: top, right, bottom and left in
    // turn.
    EXPECT_FLOAT_EQ(points[2].y, -1.5f);
    EXPECT_FLOAT_EQ(points[5].x, 1.5f);
    EXPECT_FLOAT_EQ(points[8].y, 1.5f);
    EXPECT_FLOAT_EQ(points[11].x, -1.5f);
}

TEST_F(BasicCatalogues, ArrowHeadLengthFollowsTheBreadth)
{
    struct Case {
        const char* what;
        Vec2<float> size;
        SimpleArrowDirection direction;
        std::vector<P> outline;
    };
    // For the broad arrow the length is 10 and the breadth 15, so the head ends at min(10, 15 -
    // 10) = 5 and the shaft's half width is 0.45 * 15 = 6.75. In the degenerate one 10 - 5 equals
    // the half length 5, the back edge itself.
    const Case cases[] = {
        // As long as half its breadth: all head, the shaft points on the back edge.
        {"degenerate", Vec2<float>(5, 10), SimpleArrowDirectionLeft,
         {P(-5, 0), P(5, -10), P(5, -4.5f), P(5, -4.5f), P(5, 4.5f), P(5, 4.5f), P(5, 10)}},
        // A long arrow keeps its 10 mm head.
        {"long", Vec2<float>(100, 10), SimpleArrowDirectionLeft,
         {P(-100, 0), P(-90, -10), P(-90, -4.5f), P(100, -4.5f), P(100, 4.5f), P(-90, 4.5f), P(-90, 10)}},
        // Broader than long, still pointing left.
        {"broad", Vec2<float>(10, 15), SimpleArrowDirectionLeft,
         {P(-10, 0), P(5, -15), P(5, -6.75f), P(10, -6.75f), P(10, 6.75f), P(5, 6.75f), P(5, 15)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LGraphicsPath path;
        MakeArrowPath(path, c.size, c.direction);
        std::vector<P> got;
        // The raw segment points are read so that repeated ones are counted: the degenerate arrow
        // must still have seven points, with (5, -4.5) and (5, 4.5) twice each. The count also
        // requires that the path does not repeat its start at the end.
        for (const LGraphicsPathSegment* s = path.first; s; s = s->next)
            for (uint64_t i = 0; i < s->pointCount; ++i) got.push_back(s->points[i]);
        ASSERT_EQ(got.size(), c.outline.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.outline[i].x, 1e-5);
            EXPECT_NEAR(got[i].y, c.outline[i].y, 1e-5);
        }
    }
}

TEST_F(BasicCatalogues, TextBoxesAtSmallSizes)
{
    struct Case {
        unsigned catalogue, index;
        Vec2<float> size;
        LBoundingBox2T<float> box;
    };
    // An up arrow 0.3 high would have 0.3 - 0.5 = -0.2 as its half height, which turns top and
    // bottom round unless they are put in order. A double rectangle of 0.5 has 0.5 - 0.06 - 0.5 =
    // -0.06 left and must collapse to an empty box at the centre. The rounded rectangle of 40 x 5
    // keeps 0.925 of its width and 0.95 of its height.
    const Case cases[] = {
        {5, 2, Vec2<float>(10, 0.3f), Box(-4.5f, -0.2f, 4.5f, 0.2f)},  // ordered, not (0.2, -0.2)
        {5, 3, Vec2<float>(10, 0.3f), Box(-4.5f, -0.2f, 4.5f, 0.2f)},
        {6, 2, Vec2<float>(0.5f, 0.5f), Box(0, 0, 0, 0)},
        {7, 2, Vec2<float>(0.5f, 0.5f), Box(0, 0, 0, 0)},
        {6, 2, Vec2<float>(18, 10), Box(-16.3f, -8.3f, 16.3f, 8.3f)},
        {0, 6, Vec2<float>(40, 5), Box(-37, -4.75f, 37, 4.75f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.catalogue) + "/" + std::to_string(c.index));
        KDSymbol* s = KDSymbolLibrary::GetFactory(c.catalogue, c.index)->CreateSymbol();
        s->vHalfSize = c.size;
        const LBoundingBox2T<float> b = s->GetTextBox();
        EXPECT_NEAR(b.left, c.box.left, 1e-5);
        EXPECT_NEAR(b.top, c.box.top, 1e-5);
        EXPECT_NEAR(b.right, c.box.right, 1e-5);
        EXPECT_NEAR(b.bottom, c.box.bottom, 1e-5);
        delete s;
    }
}

TEST_F(BasicCatalogues, DoubleRectangleInsetAndStrokedBounds)
{
    for (unsigned catalogue : {6u, 7u}) {
        SCOPED_TRACE(catalogue);
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(catalogue, 2);
        KDSymbol* s = f->CreateSymbol();
        // The cast is unchecked and holds only while this factory makes a KDFigureNode; it is
        // needed for the bounds call below.
        KDFigureNode* node = static_cast<KDFigureNode*>(f->CreateNode(s));
        s->pStroke = PathKindStroke(2);
        RecordingPainter recorder;
        node->Paint(recorder, Mat2<float>(), nullptr);
        // Both frames are drawn as one path in a single call, not one call for each frame.
        ASSERT_EQ(recorder.Count("DrawPath"), 1);
        // Without a fill the bounds are the stroked outer frame.
        const LBoundingBox2T<float> b = node->ComputeSceneBounds();
        // Half of the stroke width 2 lies outside the outer frame: -18 - 1 = -19 and 10 + 1 = 11.
        EXPECT_NEAR(b.left, -19, 1e-4);
        EXPECT_NEAR(b.bottom, 11, 1e-4);
        LGraphicsPath frames;
        MakeCommonDoubleRectangleLinePath(frames, Vec2<float>(18, 10), 0.12f);
        const std::vector<P> points = PathPoints(frames);
        // Four points for each frame, so point 4 is the first corner of the outer one.
        ASSERT_EQ(points.size(), 8u);
        EXPECT_FLOAT_EQ(points[0].x, -16.8f);  // the inner frame first, inset 1.2
        EXPECT_FLOAT_EQ(points[0].y, -8.8f);
        EXPECT_FLOAT_EQ(points[4].x, -18);
        delete node;
        delete s;
    }
}

TEST_F(BasicCatalogues, IconCornersLandOnTheBoxCorners)
{
    // The diagonal from (-1, -1) to (1, 1) runs from corner to corner of a 32 x 24 icon.
    PathKindCanvas canvas(32, 24);
    {
        // The block ends the painter before the pixels are read below.
        LImageBufferPainterDirect surface(canvas.buffer);
        LGraphicsPath diagonal;
        diagonal.AddLine(-1, -1, 1, 1);
        KDDrawPathSymbolIcon(surface.context, 32, 24, &diagonal, LLineStyle());
    }
    // The two axes need different scales, 16 and 12. One scale for both would make the line miss
    // the corners of an icon that is not square. The blank top-right pixel shows that the line is
    // not simply covering everything.
    EXPECT_NE(canvas.Alpha(0, 0), 0);
    EXPECT_NE(canvas.Alpha(31, 23), 0);
    EXPECT_NE(canvas.Alpha(16, 12), 0);
    EXPECT_EQ(canvas.Alpha(31, 0), 0);
}

TEST_F(BasicCatalogues, IconsMatchTheirReferences)
{
    // The theme is decided once a process: the dark icons are drawn in a child of their own.
    const bool dark = getenv("VG_ICONS_DARK") != nullptr;
    // The child runs this same test with the variable set, so it takes the other branch and starts
    // no further child. The name passed must stay equal to this test's own, or the dark icons go
    // unchecked.
    if (!dark) {
        const VGTestChildResult child =
            VGTestRunWithVariable("BasicCatalogues.IconsMatchTheirReferences", "VG_ICONS_DARK", "1");
        EXPECT_TRUE(child.passed) << child.output;
    } else {
        // The reader has to be in place before the first question about the theme, which settles
        // the answer for the process.
        LDarkThemeSetVariantReader([] { return true; });
    }
    const bool themed = LDarkThemeIsEnabledGlobal() == dark;
    LDarkThemeSetVariantReader(nullptr);
    // Another test may have settled the theme earlier, and icons in the wrong theme would not
    // match these references. The child has already run by now, so the dark sheets are checked
    // even when the light ones are skipped.
    if (!themed) GTEST_SKIP() << "the theme of this process was decided before";
    // The number after the catalogue is how many kinds of it the table holds; a kind added there
    // needs the count raised here and a new reference.
    ExpectIconSheetsMatch(0, 15, "basic", dark);
    ExpectIconSheetsMatch(5, 4, "arrow", dark);
    ExpectIconSheetsMatch(6, 3, "orgchart", dark);
    ExpectIconSheetsMatch(7, 6, "block", dark);
}

// --- Files ---

using BasicCatalogueFiles = CatalogueFiles;

TEST_F(BasicCatalogueFiles, EveryKindSurvivesSaveAndLoad)
{
    KDDocumentManager doc;
    float x = 10;
    for (const PathKindExpect& k : Kinds()) {
        KDSymbol* s = KDSymbolLibrary::GetFactory(k.catalogue, k.index)->CreateSymbol();
        s->vPosition = Vec2<float>(x, 20);
        // The widest half size saved is 18 + 1.5 = 19.5, so neighbours 40 apart do not overlap.
        x += 40;
        // Not the defaults: a file's values win.
        s->vHalfSize = Vec2<float>(k.w + 1.5f, k.h * 0.5f);
        // Append takes an array of KDObject pointers, so the symbol needs a variable of that exact
        // type; the address of s has another type.
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
    }
    const std::string path = Path("kinds.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    // Both lists are walked in step with the table, which relies on the children keeping the order
    // in which they were appended.
    const KDObject* a = doc.pFirstChild;
    const KDObject* b = loaded.pFirstChild;
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(KindName(k));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->GetObjectType(), kKDObjectTypeSymbol);
        const KDSymbol* before = static_cast<const KDSymbol*>(a);
        const KDSymbol* after = static_cast<const KDSymbol*>(b);
        // The casts above are unchecked and would accept a placeholder as well, so this shows that
        // the real kind was created.
        EXPECT_EQ(dynamic_cast<const KDPlaceholderSymbol*>(after), nullptr);
        ASSERT_NE(after->GetFactory(), nullptr);
        EXPECT_EQ(after->GetFactory()->GetCatalogueIndex(), k.catalogue);
        EXPECT_EQ(after->GetFactory()->GetIndexInCatalogue(), k.index);
        EXPECT_EQ(after->vHalfSize, before->vHalfSize);
        EXPECT_EQ(after->vPosition, before->vPosition);
        // The counts must agree before the loop uses one index for both symbols.
        ASSERT_EQ(after->GetAnchorCount(), before->GetAnchorCount());
        for (unsigned i = 0; i < after->GetAnchorCount(); ++i) {
            EXPECT_EQ(after->GetAnchorPosition(i), before->GetAnchorPosition(i));
            EXPECT_EQ(after->GetAnchorDirection(i), before->GetAnchorDirection(i));
        }
        // The private stream is empty: a header and nothing else.
        LSizedArray<unsigned char> bytes;
        {
            // The symbol's own Save is called on a fresh stream, so the bytes hold what the kind
            // itself adds and not its size or position. They are counted after the writer is
            // closed and the stream is gone.
            LOutputStreamByteArray stream(bytes);
            LSDFWriter<LOutputStreamByteArray> w;
            ASSERT_TRUE(w.Open(stream, kKDStreamApplicationId, kKDStreamVersion));
            after->Save(w);
            w.Close();
        }
        EXPECT_EQ(bytes.size, 28u);
        a = a->pNextSibling;
        b = b->pNextSibling;
    }
    // One loaded object was used up for each row, so anything left would be a symbol the saved
    // document never had.
    EXPECT_EQ(b, nullptr);
    // Saving what was loaded gives the same bytes.
    const std::string again = Path("again.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(again.c_str(), &loaded, nullptr));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files in full.
    EXPECT_TRUE(ReadFile(path) == ReadFile(again));
}

TEST_F(BasicCatalogueFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    // The same table serves as the list of kinds that must replace their placeholders; the
    // pointers go into static storage and outlive the call.
    ExpectPlaceholdersLoadAsRealKinds(PathKindPointers(Kinds()));
}

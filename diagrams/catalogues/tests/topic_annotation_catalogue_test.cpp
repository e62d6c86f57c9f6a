// The five Brainstorming Diagram topics and the eleven Annotations kinds: one table of what each
// kind must be, checked against cairo, the painted pixels, degenerate sizes, the label paint, the
// palette icons and a save and load, then what each installs and the worked values.
#include <gtest/gtest.h>

#include "catalogues/symbol_annotation.h"
#include "catalogues/symbol_brainstorm.h"
#include "catalogues/symbol_flowchart.h"
#include "documentview.h"
#include "catalogue_checks.h"
#include "pathsymbol.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- The outlines as cairo draws them ---

void ORect(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

void OEllipse(cairo_t* cr, float w, float h)
{
    // The arc takes a box as left, top, width and height, then a start angle and a sweep in
    // degrees, so a sweep of 360 traces the whole ellipse inscribed in the box from (-w, -h) to
    // (w, h).
    OracleRayArc(cr, -w, -h, 2 * w, 2 * h, 0, 360);
    cairo_close_path(cr);
}

// The angle of the ray from the origin to (x, y), between -180 and 180 degrees, with y first as in
// atan2. Positive angles lie below the x axis, because y grows downwards here: Degrees(8, 9.6) is
// 39.81.
double Degrees(double y, double x)
{
    return std::atan2(y, x) * 180 / M_PI;
}

void OTalkingRight(cairo_t* cr, float w, float h)
{
    // (0.6, 0.8) and (0.8, 0.6) lie on the unit circle, so both points lie on the ellipse once
    // scaled by w and h. At 16 by 10 t6 is 39.81 and t8 is 25.11, which makes the sweep 25.11 -
    // 39.81 + 360 = 345.30 degrees and leaves a gap of 14.70 degrees for the tail.
    const double t6 = Degrees(0.8 * h, 0.6 * w), t8 = Degrees(0.6 * h, 0.8 * w);
    OracleRayArc(cr, -w, -h, 2 * w, 2 * h, t6, t8 - t6 + 360);
    cairo_line_to(cr, 0.8 * w, 0.6 * h);
    cairo_line_to(cr, w, h);
    // The edge between the corner and the arc's start is run there, back, and there again by the
    // close. The extra two passes cancel in the fill, but the path points must come in this order
    // to agree with the points checked in TalkingBubbleTailsAndArcs.
    cairo_line_to(cr, 0.6 * w, 0.8 * h);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
}

void OTalkingLeft(cairo_t* cr, float w, float h)
{
    // Mirrored in x, the two rays change order, so the arc starts at t8. At 16 by 10 t8 is 154.89
    // and t6 is 140.19, again a sweep of 345.30 degrees, and the gap now lies at the lower left.
    const double t6 = Degrees(0.8 * h, -0.6 * w), t8 = Degrees(0.6 * h, -0.8 * w);
    OracleRayArc(cr, -w, -h, 2 * w, 2 * h, t8, t6 - t8 + 360);
    cairo_line_to(cr, -0.6 * w, 0.8 * h);
    cairo_line_to(cr, -w, h);
    cairo_line_to(cr, -0.8 * w, 0.6 * h);
    cairo_line_to(cr, -w, h);
    cairo_close_path(cr);
}

// Draws the first half of a rounded box, clockwise on the screen, from the left end of the top
// edge to (w - r, h) on the bottom edge. The figure stays open there so that the caller can put a
// tail into the bottom edge; OBubbleBoxBottom must follow to close it.
void OBubbleBoxTop(cairo_t* cr, double w, double h, double r)
{
    const double d = 2 * r;
    cairo_move_to(cr, -(w - r), -h);
    cairo_line_to(cr, w - r, -h);
    OracleRayArc(cr, w - d, -h, d, d, -90, 90);
    cairo_line_to(cr, w, h - r);
    OracleRayArc(cr, w - d, h - d, d, d, 0, 90);
}

// Goes on from the caller's tail to the left end of the bottom edge, up the left side and back to
// the start made by OBubbleBoxTop. The caller passes in from the x at which its tail came back to
// the bottom edge, so the first line has no length.
void OBubbleBoxBottom(cairo_t* cr, double w, double h, double r, double from)
{
    const double d = 2 * r;
    cairo_line_to(cr, from, h);
    cairo_line_to(cr, -(w - r), h);
    OracleRayArc(cr, -w, h - d, d, d, 90, 90);
    cairo_line_to(cr, -w, -(h - r));
    OracleRayArc(cr, -w, -h, d, d, 180, 90);
    cairo_close_path(cr);
}

void OTalking2Right(cairo_t* cr, float w, float h)
{
    // Taking the smaller half size keeps the radius within both directions: at 16 by 10 it is 4,
    // which leaves straight edges from -12 to 12 across and from -6 to 6 down.
    const double r = 0.4 * std::min(w, h);
    OBubbleBoxTop(cr, w, h, r);
    cairo_line_to(cr, 0.7 * w, h);
    cairo_line_to(cr, 0.5 * w, h);
    // The two curves meet in the tip at 1.6 times the half height, outside the box. At 16 by 10 it
    // is (3.2, 16), so bounds taken from the half size alone would cut it off.
    cairo_curve_to(cr, 0.5 * w, 1.2 * h, 0.4 * w, 1.4 * h, 0.2 * w, 1.6 * h);
    cairo_curve_to(cr, 0.2 * w, 1.4 * h, 0.2 * w, 1.1 * h, 0, h);
    OBubbleBoxBottom(cr, w, h, r, 0);
}

void OTalking2Left(cairo_t* cr, float w, float h)
{
    const double r = 0.4 * std::min(w, h);
    OBubbleBoxTop(cr, w, h, r);
    // The outline still runs clockwise, so along the bottom edge it moves from right to left: the
    // tail leaves the edge at x = 0 and returns at -0.5w, the value handed to OBubbleBoxBottom.
    cairo_line_to(cr, 0, h);
    cairo_curve_to(cr, -0.2 * w, 1.2 * h, -0.2 * w, 1.4 * h, -0.2 * w, 1.6 * h);
    cairo_curve_to(cr, -0.4 * w, 1.4 * h, -0.5 * w, 1.1 * h, -0.5 * w, h);
    OBubbleBoxBottom(cr, w, h, r, -0.5 * w);
}

// A closed chain of twelve curves, each row holding two control points and an end in units of u
// and v. Each curve begins where the one before ended, and the last returns to the start at (0.8,
// 0.8), so a changed end also changes the shape of the next curve.
void OCloud(cairo_t* cr, double u, double v)
{
    const double k[12][6] = {
        {0.8, 1.3, 0.6, 1.3, 0.4, 1.2},    {0.3, 1.6, 0.1, 1.6, 0, 1.6},       {-0.1, 1.6, -0.2, 1.6, -0.4, 1.2},
        {-0.6, 1.3, -0.8, 1.3, -0.8, 0.8}, {-1.3, 0.7, -1.3, 0.3, -1.2, 0},    {-1.3, -0.3, -1.3, -0.7, -0.8, -0.8},
        {-0.8, -1.3, -0.6, -1.3, -0.4, -1.2}, {-0.3, -1.6, -0.2, -1.6, 0, -1.6}, {0.1, -1.6, 0.2, -1.6, 0.4, -1.2},
        {0.6, -1.3, 0.8, -1.3, 0.8, -0.8}, {1.3, -0.7, 1.3, -0.3, 1.2, 0},     {1.3, 0.3, 1.3, 0.7, 0.8, 0.8},
    };
    cairo_move_to(cr, 0.8 * u, 0.8 * v);
    for (const auto& c : k) cairo_curve_to(cr, c[0] * u, c[1] * v, c[2] * u, c[3] * v, c[4] * u, c[5] * v);
    cairo_close_path(cr);
}

void OThinking(cairo_t* cr, float w, float h, bool right)
{
    // The largest control coordinates of the cloud are 1.3 and 1.6, so these divisions bring them
    // to exactly w and h. A curve stays within the hull of its points, which keeps the cloud
    // inside its box; at 16 by 10 u is 12.31 and v is 6.25.
    const double u = w / 1.3, v = h / 1.6;
    // The scale of the trail follows the box's squared diagonal over its height: at 16 by 10 it is
    // 0.1 * (256 + 100) / 10 = 3.56. It needs a height other than 0.
    const double s = 0.1 * (double(w) * w + double(h) * h) / h;
    OCloud(cr, u, v);
    // Separates the trail from the cloud, which would otherwise be joined to the first ellipse by
    // a line. The four ellipses get no such break between them and form one figure.
    cairo_new_sub_path(cr);
    const double boxes[4][4] = {{0, 0, 0.6, 0.6}, {0.3, 0.4, 0.6, 0.4}, {0.8, 0.6, 0.4, 0.3}, {1.2, 0.8, 0.3, 0.2}};
    for (const auto& b : boxes) {
        // Each row gives an ellipse's offset from (0.8u, 0.8v) and its size, in units of s. At 16
        // by 10 the first spans x from 9.85 to 9.85 + 0.6 * 3.56 = 11.98.
        const double x = 0.8 * u + b[0] * s, width = b[2] * s;
        // Mirroring turns the right edge into the left one, hence -(x + width), which is -11.98
        // for the first ellipse at 16 by 10. The start angle stays 0, so the left trail also
        // begins each ellipse at its rightmost point.
        OracleRayArc(cr, right ? x : -(x + width), 0.8 * v + b[1] * s, width, b[3] * s, 0, 360);
    }
}

void OThinkingRight(cairo_t* cr, float w, float h)
{
    OThinking(cr, w, h, true);
}

void OThinkingLeft(cairo_t* cr, float w, float h)
{
    OThinking(cr, w, h, false);
}

void ONote(cairo_t* cr, float w, float h)
{
    // The sheet has its lower left corner cut off from (-0.7w, h) to (-w, 0.4h). The second
    // polygon is the folded triangle standing on that cut, at 10 by 16 through (-7, 16), (-7, 6.4)
    // and (-10, 6.4); its points run the opposite way round, which decides what the fill covers.
    OraclePolygon(cr, {P(-w, -h), P(w, -h), P(w, h), P(-0.7f * w, h), P(-w, 0.4f * h)});
    OraclePolygon(cr, {P(-0.7f * w, h), P(-0.7f * w, 0.4f * h), P(-w, 0.4f * h)}, false);
}

// The meeting of the lines a-b and c-d.
P Meet(P a, P b, P c, P d)
{
    // Writes each line as a * x + b * y = c and solves the pair by determinants, so the lines must
    // not be parallel. For the star at 16 by 16, the line from the top tip to the lower right one
    // and the horizontal one give det = -1024 and meet at (4.16, -3.2).
    const double a1 = b.y - a.y, b1 = a.x - b.x, c1 = a1 * a.x + b1 * a.y;
    const double a2 = d.y - c.y, b2 = c.x - d.x, c2 = a2 * c.x + b2 * c.y;
    const double det = a1 * b2 - a2 * b1;
    return P(float((b2 * c1 - b1 * c2) / det), float((a1 * c2 - a2 * c1) / det));
}

void OStar(cairo_t* cr, float w, float h)
{
    // The five tips, clockwise from the top. The outline alternates between a tip and the inner
    // corner at which two of the long lines joining the tips cross, ten points in all, starting at
    // the top.
    const P o[5] = {P(0, -h), P(w, -0.2f * h), P(0.65f * w, h), P(-0.65f * w, h), P(-w, -0.2f * h)};
    OraclePolygon(cr, {o[0], Meet(o[0], o[2], o[4], o[1]), o[1], Meet(o[0], o[2], o[1], o[3]), o[2],
                       Meet(o[1], o[3], o[2], o[4]), o[3], Meet(o[2], o[4], o[3], o[0]), o[4],
                       Meet(o[3], o[0], o[4], o[1])});
}

void OPlus(cairo_t* cr, float w, float h)
{
    // Half the thickness of both bars comes from the smaller half size, so the bars stay equally
    // thick in a box that is not square: at (30, 10) it is 1.
    const float c = 0.1f * std::min(w, h);
    OraclePolygon(cr, {P(-c, -h), P(c, -h), P(c, -c), P(w, -c), P(w, c), P(c, c), P(c, h), P(-c, h), P(-c, c),
                       P(-w, c), P(-w, -c), P(-c, -c)});
}

void OInfinity(cairo_t* cr, float w, float h)
{
    cairo_move_to(cr, -0.5 * w, -0.6 * h);
    cairo_curve_to(cr, 0, -0.6 * h, 0, 0.6 * h, 0.5 * w, 0.6 * h);
    // The negative sweep runs from the bottom of the right loop through its rightmost point to its
    // top, where the second crossing curve begins. The left loop sweeps the other way, and its end
    // at (-0.5w, -0.6h) is the start of the figure.
    OracleRayArc(cr, 0, -0.6 * h, w, 1.2 * h, 90, -180);
    cairo_line_to(cr, 0.5 * w, -0.6 * h);
    cairo_curve_to(cr, 0, -0.6 * h, 0, 0.6 * h, -0.5 * w, 0.6 * h);
    OracleRayArc(cr, -w, -0.6 * h, w, 1.2 * h, 90, 180);
    cairo_close_path(cr);
}

void OExclamation(cairo_t* cr, float w, float h)
{
    // Widths and the dot take the smaller half size, while the bar's ends take the height. At (4,
    // 10) m is 4, the bar ends at y = 5, and the dot of radius 1.6 is centred at 8.4, so it just
    // touches the bottom edge at 10.
    const float m = std::min(w, h);
    OraclePolygon(cr, {P(-0.6f * m, -h), P(0.6f * m, -h), P(0.4f * m, 0.5f * h), P(-0.4f * m, 0.5f * h)});
    // cairo_arc draws a line from the current point to the arc's start, so without a new sub path
    // the bar and the dot would be joined.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, h - 0.4 * m, 0.4 * m, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// --- The tables ---

const std::vector<A> kBox9 = {A(0, 0, 15), A(-1, -1, 5), A(-1, 1, 9), A(1, -1, 6), A(1, 1, 10),
                              A(0, -1, 4), A(0, 1, 8),   A(-1, 0, 1), A(1, 0, 2)};
// An anchor is a position in half sizes and a direction made of bits that add up: 1 at the left
// side, 2 at the right, 4 at the top and 8 at the bottom, so the upper left corner has 4 + 1 = 5
// and the centre has all four, 15.
const std::vector<A> kSides4 = {A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};
// The order is that of kBox9; the corner anchors alone differ, pulled in to 0.9 of the half width
// because the box has rounded corners.
const std::vector<A> kTalking2 = {A(0, 0, 15),  A(-0.9f, -1, 5), A(-0.9f, 1, 9), A(0.9f, -1, 6), A(0.9f, 1, 10),
                                  A(0, -1, 4),  A(0, 1, 8),      A(-1, 0, 1),    A(1, 0, 2)};

LBoundingBox2T<float> Box(float l, float t, float r, float b)
{
    return LBoundingBox2T<float>(l, t, r, b);
}

const char* const kTopic = "Topic - Drag onto the page, and then press tab or right-click to add subtopics";
const LBoundingBox2T<float> kTopicBox = Box(-19.5f, -9.5f, 19.5f, 9.5f);
const LBoundingBox2T<float> kWide16 = Box(-15.5f, -9.5f, 15.5f, 9.5f);

const std::vector<PathKindExpect>& Topics()
{
    // A row starts with the catalogue and the index within it, followed by the name, half size,
    // anchors and flags. An empty list of outline points marks a curved kind, whose points are not
    // compared one by one; its shape is checked against the cairo function in the same row.
    static const std::vector<PathKindExpect> kinds = {
        {8, 0, kTopic, 20, 10, kBox9, kExpectOwnStyle, kTopicBox, {P(-20, -10), P(20, -10), P(20, 10), P(-20, 10)},
         ORect, nullptr, true},
        {8, 1, kTopic, 20, 10, kSides4, kExpectOwnStyle, kTopicBox, {}, OEllipse, nullptr, true},
        // Painted: the bar; measured and hit: the whole box.
        {8, 2, kTopic, 20, 10, {A(-1, 0.8f, 1), A(1, 0.8f, 2)}, kExpectOwnStyle, kTopicBox,
         {P(-20, 9.5f), P(20, 9.5f), P(20, 10), P(-20, 10)}, ORect, nullptr, true},
        {8, 3, kTopic, 20, 10, kBox9, kExpectOwnStyle, kTopicBox, {P(-20, -10), P(20, -10), P(20, 10), P(-20, 10)},
         ORect, nullptr, true},
        {8, 4, kTopic, 20, 10, kSides4, kExpectOwnStyle, kTopicBox, {}, OEllipse, nullptr, true},
    };
    return kinds;
}

const std::vector<PathKindExpect>& Annotations()
{
    const unsigned f = kExpectNoAutoAnchor;
    // Static, as in Topics(), because All() hands out pointers into the vector; a vector built
    // anew on each call would leave those pointers dangling.
    static const std::vector<PathKindExpect> kinds = {
        {9, 0, "Talking Bubble Left", 16, 10,
         {A(0, 0, 15), A(-1, 1, 9), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)}, f, kWide16, {}, OTalkingLeft,
         nullptr, true},
        {9, 1, "Talking Bubble Right", 16, 10,
         {A(0, 0, 15), A(1, 1, 10), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)}, f, kWide16, {},
         OTalkingRight, nullptr, true},
        {9, 2, "Talking Bubble2 Left", 16, 10, kTalking2, f, kWide16, {}, OTalking2Left, nullptr, true},
        {9, 3, "Talking Bubble2 Right", 16, 10, kTalking2, f, kWide16, {}, OTalking2Right, nullptr, true},
        {9, 4, "Thinking Bubble Left", 16, 10,
         {A(0, 0, 15), A(-1, 0, 1), A(1, 0, 2), A(0, -1, 4), A(0, 1, 8), A(-1, 0.9f, 9)}, f, kWide16, {},
         OThinkingLeft, nullptr, true},
        {9, 5, "Thinking Bubble Right", 16, 10,
         {A(0, 0, 15), A(-1, 0, 1), A(1, 0, 2), A(0, -1, 4), A(0, 1, 8), A(1, 0.9f, 10)}, f, kWide16, {},
         OThinkingRight, nullptr, true},
        {9, 6, "Note Sticker", 10, 16,
         {A(0, 0, 15), A(-1, -1, 5), A(1, -1, 6), A(1, 1, 10), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)}, f,
         Box(-9.5f, -15.5f, 9.5f, 15.5f),
         {P(-10, -16), P(10, -16), P(10, 16), P(-7, 16), P(-10, 6.4f), P(-7, 16), P(-7, 6.4f), P(-10, 6.4f)}, ONote,
         nullptr, true},
        {9, 7, "Star", 16, 16,
         {A(0, 0, 15), A(-0.65f, 1, 9), A(0.65f, 1, 10), A(0, -1, 4), A(-1, -0.2f, 1), A(1, -0.2f, 2)}, f,
         Box(-15.5f, -15.5f, 15.5f, 15.5f),
         {P(0, -16), P(4.16f, -3.2f), P(16, -3.2f), P(6.4235294f, 3.7647059f), P(10.4f, 16), P(0, 8.4363636f),
          P(-10.4f, 16), P(-6.4235294f, 3.7647059f), P(-16, -3.2f), P(-4.16f, -3.2f)},
         OStar, nullptr, true},
        {9, 8, "Plus", 16, 16, {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)}, f,
         Box(-15.5f, -15.5f, 15.5f, 15.5f),
         {P(-1.6f, -16), P(1.6f, -16), P(1.6f, -1.6f), P(16, -1.6f), P(16, 1.6f), P(1.6f, 1.6f), P(1.6f, 16),
          P(-1.6f, 16), P(-1.6f, 1.6f), P(-16, 1.6f), P(-16, -1.6f), P(-1.6f, -1.6f)},
         OPlus, nullptr, true},
        {9, 9, "Infinity", 16, 10,
         {A(0, 0, 15), A(-0.5f, -0.6f, 5), A(-0.5f, 0.6f, 9), A(0.5f, -0.6f, 6), A(0.5f, 0.6f, 10), A(-1, 0, 1),
          A(1, 0, 2)},
         f, kWide16, {}, OInfinity, nullptr, true},
        {9, 10, "Exclamation", 4, 10, {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8)}, f, Box(-3.5f, -9.5f, 3.5f, 9.5f), {},
         OExclamation, nullptr, true},
    };
    return kinds;
}

std::vector<const PathKindExpect*> All()
{
    std::vector<const PathKindExpect*> all;
    for (const PathKindExpect& k : Topics()) all.push_back(&k);
    for (const PathKindExpect& k : Annotations()) all.push_back(&k);
    return all;
}

// True if both coordinates are within the tolerance. A coordinate that is not a number fails the
// comparison, so a broken path is not taken for a match.
bool Near(P p, float x, float y, float tolerance = 1e-3f)
{
    return std::fabs(p.x - x) <= tolerance && std::fabs(p.y - y) <= tolerance;
}

// Runs a path builder directly at a given half size, without a symbol, and returns the points in
// the order in which the builder added them. The tests index into that order.
std::vector<P> BuiltPoints(void (*build)(LGraphicsPath&, const Vec2<float>&), Vec2<float> size)
{
    LGraphicsPath path;
    build(path, size);
    return PathPoints(path);
}

}  // namespace

using TopicAndAnnotationCatalogues = PathKindTest;

TEST_F(TopicAndAnnotationCatalogues, EveryKindHasItsDefaultsAnchorsAndOverrides)
{
    // The counts are asserted first because other tests index these tables, for example
    // Topics()[2] and Annotations()[4].
    ASSERT_EQ(Topics().size(), 5u);
    ASSERT_EQ(Annotations().size(), 11u);
    for (const PathKindExpect* k : All()) ExpectKindDefaults(*k);
    for (const PathKindExpect* k : All()) {
        if (k->outline.empty()) continue;
        PathKindObject o(*k);
        ExpectOutlinePoints(*k, PathKindStrokedPath(o));
    }
}

TEST_F(TopicAndAnnotationCatalogues, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect* k : All()) ExpectMatchesOracle(*k);
}

TEST_F(TopicAndAnnotationCatalogues, BoundsCoverEveryPaintedPixel)
{
    for (const PathKindExpect* k : All()) ExpectBoundsCoverPaint(*k);
}

TEST_F(TopicAndAnnotationCatalogues, FlatThinkingBubbleTrailStaysInsideTheBounds)
{
    // s grows as w^2 / h: the trail of a flat bubble reaches far below and beside its box.
    for (unsigned index : {4u, 5u}) {
        PathKindObject o(Annotations()[index]);
        KDSymbol& s = *o.symbol;
        // At (30, 2) s is 45.2. The trail starts at (18.46, 1) and its last ellipse ends 1.5s
        // across and 1.0s down from there, at about (86.3, 46.2), far outside a box of 30 by 2.
        s.vHalfSize = Vec2<float>(30, 2);
        s.pStroke = PathKindStroke(1);
        s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        EXPECT_NEAR(KDThinkingBubbleTrail(s.vHalfSize), 0.1f * (900 + 4) / 2, 1e-3);
        // With the symbol at the origin, this view puts the end of the right trail at x = 200 + 2
        // * 86.3 = 372.6 and y = 100 + 2 * 46.2 = 192.4, within the canvas. Paint beyond the
        // canvas could not be counted as outside.
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(2, 2, 200, 100);
        PathKindCanvas canvas(400, 400);
        PaintNode(*o.node, canvas, view);
        const LBoundingBox2T<float> b = KDTransformBox(view, o.node->ComputeSceneBounds());
        EXPECT_GT(b.bottom, 100 + 2 * 40);
        int outside = 0, painted = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) {
                if (!canvas.Alpha(x, y)) continue;
                ++painted;
                // One pixel of tolerance on each side allows for the partly covered pixels along
                // an edge.
                if (x < b.left - 1 || x > b.right + 1 || y < b.top - 1 || y > b.bottom + 1) ++outside;
            }
        // Without any paint the count of pixels outside would be 0 as well and prove nothing.
        EXPECT_GT(painted, 0);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(TopicAndAnnotationCatalogues, ZeroHalfSizeGivesFiniteAnswers)
{
    for (const PathKindExpect* k : All()) ExpectFiniteWhenDegenerate(*k);
    // The trail's scale divides by the height, so a height of 0 has to be treated apart; the
    // answer expected is exactly 0, not infinity.
    EXPECT_EQ(KDThinkingBubbleTrail(Vec2<float>(10, 0)), 0);
}

TEST_F(TopicAndAnnotationCatalogues, LabelIsPaintedOncePerPaint)
{
    for (const PathKindExpect* k : All()) ExpectOneTextPaint(*k);
}

// --- Brainstorming Diagram ---

TEST_F(TopicAndAnnotationCatalogues, TopicsStartWithTheirTextStrokeAndFill)
{
    for (const PathKindExpect& k : Topics()) {
        SCOPED_TRACE(k.index);
        PathKindObject o(k);
        const KDSymbol& s = *o.symbol;
        ASSERT_NE(s.pText, nullptr);
        EXPECT_EQ(s.pText->GetStringLength(), 33u);
        EXPECT_EQ(s.pText->horizontalAlignment, LAlignmentXCentre);
        // The topic with index 2 has its shape along the bottom of its box, and its text is
        // aligned to the bottom; the other four centre theirs.
        EXPECT_EQ(s.pText->verticalAlignment, k.index == 2 ? LAlignmentYBottom : LAlignmentYMiddle);
        EXPECT_NE(s.nStates & kKDStateTextChanged, 0u);
        const bool stroked = k.index <= 2;
        ASSERT_EQ(s.pStroke != nullptr, stroked);
        if (stroked) {
            EXPECT_FLOAT_EQ(s.pStroke->fWidth, 1);
            EXPECT_EQ(s.pStroke->nDash, 0);
            // The brush type is asserted before the cast, since a static_cast to another kind of
            // brush would read fields that are not there.
            ASSERT_EQ(s.pStroke->pBrush->GetBrushType(), kKDBrushSolid);
            const LGuiColorAlpha c = static_cast<const KDSolidBrush*>(s.pStroke->pBrush)->colour;
            EXPECT_EQ(c, LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 1));
        }
        if (k.index == 2) {
            ASSERT_NE(s.pFillBrush, nullptr);
            ASSERT_EQ(s.pFillBrush->GetBrushType(), kKDBrushSolid);
            EXPECT_EQ(static_cast<const KDSolidBrush*>(s.pFillBrush)->colour,
                      LGuiColorAlpha(65 << 8, 120 << 8, 230 << 8, 255));
        } else {
            EXPECT_EQ(s.pFillBrush, nullptr);
        }
    }
}

TEST_F(TopicAndAnnotationCatalogues, DefaultTextIsTopicAtTwelveAndTheHintAtEightPoints)
{
    LRichTextArea* text = CreateDefaultText();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->text.text.GetBuffer(), "Topic\nPress Tab to add a subtopic");
    text->FindSegments(100, 100);
    // The newline at index 5 already carries the hint's size: indices 0 to 4 are the word Topic at
    // 24, and 5 to 32 are at 16.
    for (uint64_t i = 0; i < 33; ++i) EXPECT_EQ(text->GetState(i).size, i < 5 ? 24 : 16) << i;  // half-points
    delete text;
}

TEST_F(TopicAndAnnotationCatalogues, OnlyTopicRectangleAndOvalTakeTheGradient)
{
    for (const PathKindExpect& k : Topics()) {
        SCOPED_TRACE(k.index);
        PathKindObject o(k);
        KDSymbol& s = *o.symbol;
        // Kept so that the kinds without a gradient can be compared by pointer: SetDefaultFill
        // must leave the very same brush, the solid one for index 2 and none for 3 and 4.
        const KDBrush* before = s.pFillBrush;
        s.SetDefaultFill();
        if (k.index <= 1) {
            ASSERT_NE(s.pFillBrush, nullptr);
            ASSERT_EQ(s.pFillBrush->GetBrushType(), kKDBrushLinear);
            const auto* g = static_cast<const KDLinearGradientBrush*>(s.pFillBrush);
            EXPECT_EQ(g->geometry[1], -1);
            EXPECT_EQ(g->geometry[3], 1);
            ASSERT_NE(g->lstStops.head, nullptr);
            EXPECT_EQ(g->lstStops.head->position, 0);
            EXPECT_EQ(g->lstStops.head->colour, LGuiColorAlpha(193 << 8, 234 << 8, 255 << 8, 255));
            ASSERT_NE(g->lstStops.head->next, nullptr);
            EXPECT_EQ(g->lstStops.head->next->position, 1);
        } else {
            EXPECT_EQ(s.pFillBrush, before);
        }
    }
}

TEST_F(TopicAndAnnotationCatalogues, TopicLinePaintsItsBarButIsHitInItsWholeBox)
{
    PathKindObject o(Topics()[2]);
    KDSymbol& s = *o.symbol;
    // The text is removed so that the bar is the only thing painted; otherwise the rows found
    // below would include the text. The stale flag goes with the change, as the text bounds were
    // worked out for the old text.
    delete s.pText;
    s.pText = nullptr;
    s.bTextBoundsStale = true;
    s.vPosition = Vec2<float>(25, 15);
    // At a scale of 8 the symbol, centred at (25, 15), covers pixels 40 to 360 across and 40 to
    // 200 down, well inside the canvas.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(8, 8, 0, 0);
    PathKindCanvas canvas(400, 260);
    PaintNode(*o.node, canvas, view);
    // Only the bar: from y = 9.5 to 10 in the symbol, 0.5 mm thick (with its half stroke).
    int top = 1000, bottom = -1;
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 400; ++x)
            if (canvas.Alpha(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Half the stroke width of 1 lies outside the bar on each side, so the rows expected are (15 +
    // 9.5 - 0.5) * 8 = 192 and (15 + 10 + 0.5) * 8 = 204, give or take two pixels.
    EXPECT_NEAR(top, (15 + 9.5 - 0.5) * 8, 2);
    EXPECT_NEAR(bottom, (15 + 10 + 0.5) * 8, 2);
    // A click high in the box, far from the bar.
    EXPECT_TRUE(o.node->TestOverlapPoint(view.Transform(Vec2<float>(25, 8)), view, nullptr));
    // The box ends at y = 15 + 10 = 25, so a point at 30 misses it even with the stroke.
    EXPECT_FALSE(o.node->TestOverlapPoint(view.Transform(Vec2<float>(25, 30)), view, nullptr));
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    // The bounds take in the whole box and half the stroke, not just the bar: the top is at 4.5.
    EXPECT_NEAR(b.top, 15 - 10 - 0.5f, 1e-4);
    // The bar scales with the height.
    const std::vector<P> bar = PathPoints(PathKindStrokedPath(o));
    EXPECT_TRUE(Near(bar[0], -20, 9.5f));
}

TEST_F(TopicAndAnnotationCatalogues, CaptionedTopicIcons)
{
    // The caption sits in the middle of the cell over the solid shape, and the outline topics
    // leave their inside unfilled away from the caption.
    for (unsigned index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        PathKindCanvas canvas(64, 48);
        {
            // The painter has a block of its own, so it is destroyed before the pixels are read
            // below.
            LImageBufferPainterDirect surface(canvas.buffer);
            KDSymbolLibrary::GetFactory(8, index)->DrawIcon(surface.context, 64, 48);
        }
        int inside = 0;
        for (int y = 14; y < 34; ++y)
            for (int x = 8; x < 56; ++x) inside += canvas.Alpha(x, y) != 0;
        EXPECT_GT(inside, 0);  // the caption at least
        // The pixel at (10, 16) is inside the shape but away from the caption: painted for the
        // filled rectangle, empty for the topic that is an outline only.
        if (index == 0) {
            EXPECT_NE(canvas.Alpha(10, 16), 0);
        }
        if (index == 3) {
            EXPECT_EQ(canvas.Alpha(10, 16), 0);
        }
    }
}

TEST_F(TopicAndAnnotationCatalogues, TopicCaptionFollowsTheBackingScale)
{
    struct Options : KDMainWindowOptions {
        void UpdateDocumentWindow() override {}
    } options;
    // The width of the caption inside an outline-only topic, from its leftmost to its rightmost
    // painted column away from the outline.
    auto captionWidth = [](double scale, Options& o) {
        o.backingScale = scale;
        // The icon code finds the scale through this global. It is cleared again before the lambda
        // returns, as the options are a local of the test and must not be reached after it.
        KDMainWindowOptions::pInstance = &o;
        PathKindCanvas canvas(160, 120);
        {
            LImageBufferPainterDirect surface(canvas.buffer);
            KDSymbolLibrary::GetFactory(8, 3)->DrawIcon(surface.context, 160, 120);
        }
        KDMainWindowOptions::pInstance = nullptr;
        int left = 1000, right = -1;
        for (int y = 40; y < 80; ++y)
            for (int x = 24; x < 136; ++x)
                if (canvas.Alpha(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // If nothing was painted the result is -1 - 1000 = -1001, which the check for more than 10
        // below catches before the ratio can mislead.
        return right - left;
    };
    const int one = captionWidth(1, options), two = captionWidth(2, options);
    EXPECT_GT(one, 10);
    // The ratio is compared rather than the widths, since those depend on the font; the wide
    // tolerance covers the rounding to whole pixels.
    EXPECT_NEAR(double(two) / one, 2, 0.3);
}

// --- Annotations ---

TEST_F(TopicAndAnnotationCatalogues, TalkingBubbleTailsAndArcs)
{
    const Vec2<float> size(16, 10);
    const std::vector<P> right = BuiltPoints(KDTalkingBubblePathRightMake, size);
    // The arc starts exactly at P6, a ray angle of 39.81 degrees, and ends at P8.
    EXPECT_TRUE(Near(right.front(), 9.6f, 8));
    EXPECT_NEAR(std::atan2(8.0, 9.6) * 180 / M_PI, 39.81, 0.01);
    EXPECT_NEAR(std::atan2(6.0, 12.8) * 180 / M_PI, 25.11, 0.01);
    // size() is unsigned, so with fewer than four points the index size() - 4 would wrap round to
    // a huge number.
    ASSERT_GE(right.size(), 4u);
    EXPECT_TRUE(Near(right[right.size() - 4], 12.8f, 6));
    EXPECT_TRUE(Near(right[right.size() - 3], 16, 10));
    EXPECT_TRUE(Near(right[right.size() - 2], 9.6f, 8));
    EXPECT_TRUE(Near(right.back(), 16, 10));
    // The left one is the exact mirror.
    const std::vector<P> left = BuiltPoints(KDTalkingBubblePathLeftMake, size);
    EXPECT_TRUE(Near(left.front(), -12.8f, 6));
    EXPECT_TRUE(Near(left[left.size() - 4], -9.6f, 8));
    EXPECT_TRUE(Near(left.back(), -16, 10));

    // Bubble 2: corner radius 4, the tail tip 6 below the box, inside the scene bounds.
    const std::vector<P> two = BuiltPoints(KDTalkingBubble2PathRightMake, size);
    EXPECT_TRUE(Near(two[0], -12, -10));
    EXPECT_TRUE(Near(two[1], 12, -10));
    bool tip = false;
    for (const P& p : two) tip = tip || Near(p, 3.2f, 16);
    EXPECT_TRUE(tip);
    // Deliberate: the left tail is not its mirror; its tip at (-3.2, 16), its control points
    // swapped in height.
    const std::vector<P> twoLeft = BuiltPoints(KDTalkingBubble2PathLeftMake, size);
    bool leftTip = false, swapped = false;
    for (const P& p : twoLeft) {
        leftTip = leftTip || Near(p, -3.2f, 16);
        // (-8, 11) is (-0.5w, 1.1h), the last control point before the left tail returns to the
        // edge. A mirror of the right tail would have (-8, 12) there, from its point at (0.5w,
        // 1.2h).
        swapped = swapped || Near(p, -8, 11);
    }
    EXPECT_TRUE(leftTip);
    EXPECT_TRUE(swapped);
    for (unsigned index : {2u, 3u}) {
        PathKindObject o(Annotations()[index]);
        // At the origin, scene coordinates equal the symbol's own, so the bottom can be compared
        // directly with the tip's y of 16.
        o.symbol->vPosition = Vec2<float>(0, 0);
        EXPECT_GE(o.node->ComputeSceneBounds().bottom, 16 - 1e-4f);
    }
}

TEST_F(TopicAndAnnotationCatalogues, ThinkingBubbleCloudAndTrail)
{
    const Vec2<float> size(16, 10);
    EXPECT_NEAR(size.x / 1.3f, 12.31f, 0.01f);
    EXPECT_FLOAT_EQ(size.y / 1.6f, 6.25f);
    EXPECT_NEAR(KDThinkingBubbleTrail(size), 3.56f, 1e-5);
    LGraphicsPath path;
    KDThinkingBubblePathRightMake(path, size);
    // The trail figure: it starts at the first ellipse's rightmost point and joins the second
    // one's rightmost point with a straight line.
    const LGraphicsPathSegment* start = nullptr;
    unsigned starts = 0;
    // The cloud is the first figure, so the second start segment opens the trail. The counter goes
    // up at start segments alone, because && stops at any other type.
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next)
        if (s->type == LGraphicsPathSegmentStart && ++starts == 2) start = s;
    ASSERT_NE(start, nullptr);
    // The first ellipse ends at 9.846 + 0.6 * 3.56 = 11.98 across, and its middle is at 5 + 0.3 *
    // 3.56 = 6.068 down.
    EXPECT_TRUE(Near(start->points[0], 11.98f, 6.068f, 0.01f));
    const LGraphicsPathSegment* join = nullptr;
    for (const LGraphicsPathSegment* s = start->next; s && !join; s = s->next)
        if (s->type == LGraphicsPathSegmentLine) join = s;
    ASSERT_NE(join, nullptr);
    // The second ellipse starts 0.3s across and 0.4s down, so its rightmost point is (9.846 + 0.9
    // * 3.56, 5 + 0.6 * 3.56) = (13.05, 7.136).
    EXPECT_TRUE(Near(join->points[0], 13.05f, 7.136f, 0.01f));
    // Left open, and the first ellipse fills (9.85, 5) to (11.98, 7.14).
    const LGraphicsPathSegment* last = path.first;
    while (last->next) last = last->next;
    EXPECT_NE(last->type, LGraphicsPathSegmentClose);
    EXPECT_TRUE(path.IsPointInside(10.9f, 6.07f));
    EXPECT_TRUE(path.IsPointInOutline(9.846f, 6.07f, 0.05f, nullptr));
    EXPECT_TRUE(path.IsPointInOutline(10.9f, 5.0f, 0.05f, nullptr));
    EXPECT_TRUE(path.IsPointInOutline(10.9f, 7.136f, 0.05f, nullptr));
}

TEST_F(TopicAndAnnotationCatalogues, PlusExclamationAndNoteGeometry)
{
    // Plus at (30, 10): both bars 2 thick, from the smaller component.
    const std::vector<P> plus = BuiltPoints(KDPlusPathMake, Vec2<float>(30, 10));
    EXPECT_TRUE(Near(plus[0], -1, -10));
    EXPECT_TRUE(Near(plus[3], 30, -1));
    // Exclamation at (4, 10): bar from -10 to 5, 4.8 wide at the top, 3.2 at the bottom; dot of
    // radius 1.6 at (0, 8.4).
    LGraphicsPath bang;
    KDExclamationPathMake(bang, Vec2<float>(4, 10));
    const std::vector<P> e = PathPoints(bang);
    EXPECT_TRUE(Near(e[0], -2.4f, -10));
    EXPECT_TRUE(Near(e[1], 2.4f, -10));
    EXPECT_TRUE(Near(e[2], 1.6f, 5));
    EXPECT_TRUE(Near(e[3], -1.6f, 5));
    const LBoundingBox2T<float> b = bang.GetBounds(0, nullptr);
    EXPECT_NEAR(b.bottom, 10, 1e-3);
    EXPECT_TRUE(bang.IsPointInside(0, 8.4f));
    EXPECT_TRUE(bang.IsPointInside(1.5f, 8.4f));
    // y = 6.7 lies in the gap between the end of the bar at 5 and the top of the dot at 8.4 - 1.6
    // = 6.8.
    EXPECT_FALSE(bang.IsPointInside(0, 6.7f));
    // The note's fold lies inside the sheet and winds the other way, so by the non-zero rule the
    // fill leaves the folded corner out; the stroke draws its two edges.
    LGraphicsPath note;
    KDNoteStickerPathMake(note, Vec2<float>(10, 16));
    // At y = 10 the cut edge is at x = -10 + 3 * (3.6 / 9.6) = -8.875, so x = -8 lies within the
    // fold, between the cut and the fold's edge at -7. The point (-9.8, 15.8) further down is
    // beyond the cut, outside the sheet altogether.
    EXPECT_FALSE(note.IsPointInside(-8, 10));
    EXPECT_TRUE(note.IsPointInside(-6, 10));
    EXPECT_TRUE(note.IsPointInOutline(-7, 10, 0.05f, nullptr));
    EXPECT_FALSE(note.IsPointInside(-9.8f, 15.8f));
    // The infinity sign's crossing strokes end at the diagonal anchors.
    const std::vector<P> inf = BuiltPoints(KDInfinityPathMake, Vec2<float>(16, 10));
    EXPECT_TRUE(Near(inf[0], -8, -6));
    // The start gives one point and each curve three, so index 3 is the end of the first crossing
    // curve.
    EXPECT_TRUE(Near(inf[3], 8, 6));
}

TEST_F(TopicAndAnnotationCatalogues, AnnotationsNeverAdjustTheirAnchors)
{
    for (const PathKindExpect& k : Annotations()) {
        PathKindObject o(k);
        EXPECT_FALSE(o.symbol->IsAutoAnchorEnabled()) << k.name;
        EXPECT_EQ(o.symbol->pStroke, nullptr);
    }
    for (const PathKindExpect& k : Topics()) {
        PathKindObject o(k);
        EXPECT_TRUE(o.symbol->IsAutoAnchorEnabled()) << k.index;
    }
}

TEST_F(TopicAndAnnotationCatalogues, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("TopicAndAnnotationCatalogues.IconsMatchTheirReferences", [](bool dark) {
        ExpectIconSheetsMatch(8, 5, "brainstorm", dark);
        ExpectIconSheetsMatch(9, 11, "annotation", dark);
    });
}

// --- Files ---

using TopicAndAnnotationFiles = CatalogueFiles;

TEST_F(TopicAndAnnotationFiles, EveryKindSurvivesSaveAndLoad)
{
    ExpectKindsSurviveSaveAndLoad(All());
}

TEST_F(TopicAndAnnotationFiles, RemovedTopicTextStaysRemoved)
{
    // Removed (no text at all) and emptied (a text of no characters), for each topic kind.
    for (const PathKindExpect& k : Topics()) ExpectRemovedDefaultTextStaysRemoved(8, k.index);
    // A kind without a default text writes no text chunk for no text: a file of a plain
    // annotation without text reads back without one.
    KDDocumentManager doc;
    KDObject* o = KDSymbolLibrary::GetFactory(9, 7)->CreateSymbol();
    // Index 7 is the star, a kind that starts without text, so nothing has to be removed before
    // saving.
    doc.Append(&o, 1, nullptr);
    const std::string path = Path("star.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    EXPECT_EQ(loaded.pFirstChild->pText, nullptr);
}

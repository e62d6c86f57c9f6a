// The Logic Gates kinds: their rows checked against cairo, the gates' geometry at the default
// size, what the curved-back gates fill and where they are hit, pictures and icons, files and
// the main window.
#include <gtest/gtest.h>

#include "catalogue_checks.h"
#include "catalogues/symbol_logicgate.h"
#include "llib/gtk/imagebufferpainter.h"
#include "painter.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- cairo outlines ---

void OL(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

// A lead drawn there and back: closing returns to the start along the same line, so it adds no
// area to a fill.
void OC(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    OL(cr, x1, y1, x2, y2);
    cairo_close_path(cr);
}

// Shared by the buffer and the inverter, which differ in where the output lead ends. At 18 x 12
// the triangle's back is at -9.9 and its tip at 9.9; the lead stops at 9.9 for the buffer and at
// 0.75 * 18 = 13.5 for the inverter, leaving room for the bubble.
void OTriangleGate(cairo_t* cr, float w, float h, double lead)
{
    OL(cr, -w, 0, -0.55 * w, 0);
    OC(cr, w, 0, lead * w, 0);
    OraclePolygon(cr, {P(-0.55f * w, -h), P(-0.55f * w, h), P(0.55f * w, 0)});
}

void OBuffer(cairo_t* cr, float w, float h)
{
    OTriangleGate(cr, w, h, 0.55);
}

void OInverter(cairo_t* cr, float w, float h)
{
    OTriangleGate(cr, w, h, 0.75);
    // Both radii are shares of the width, so the bubble stays round when the height changes. It
    // spans 0.55 w to 0.75 w, from the triangle's tip to the lead's end.
    OracleEllipse(cr, 0.65 * w, 0, 0.1 * w, 0.1 * w);
}

// `lead` is where the output lead starts and `control` where the front's control points stand,
// both as shares of w. The front starts and ends at x = 0, so its apex lies at three quarters of
// `control`: 0.675 w for 0.9 and 0.6 w for 0.8.
void OFlatBack(cairo_t* cr, float w, float h, double lead, double control)
{
    OL(cr, -w, -0.35 * h, -0.7 * w, -0.35 * h);
    OL(cr, -w, 0.35 * h, -0.7 * w, 0.35 * h);
    OL(cr, lead * w, 0, w, 0);
    cairo_move_to(cr, -0.7 * w, -0.7 * h);
    cairo_line_to(cr, -0.7 * w, 0.7 * h);
    cairo_line_to(cr, 0, 0.7 * h);
    cairo_curve_to(cr, control * w, 0.7 * h, control * w, -0.7 * h, 0, -0.7 * h);
    cairo_close_path(cr);
    // Goes over part of the top edge again as a figure of its own, from -1.8 to -12.15 at w = 18.
    // It lies on the closed outline and changes neither its area nor its bounds.
    OL(cr, -0.1 * w, -0.7 * h, -0.675 * w, -0.7 * h);
}

void OAND(cairo_t* cr, float w, float h)
{
    // The lead starts at 0.7 w and the apex is at 0.675 w, which leaves a gap of 0.45 at w = 18
    // that a test below checks.
    OFlatBack(cr, w, h, 0.7, 0.9);
}

void ONAND(cairo_t* cr, float w, float h)
{
    // Here the apex at 0.6 w touches the bubble, which spans 0.6 w to 0.8 w, and the lead goes on
    // from there.
    OFlatBack(cr, w, h, 0.8, 0.8);
    OracleEllipse(cr, 0.7 * w, 0, 0.1 * w, 0.1 * w);
}

// The curved back from (-x w, -0.7 h) bulging right by 0.15 w.
void OBack(cairo_t* cr, float w, float h, double x)
{
    // Drawn from top to bottom, which leaves the current point at the lower end for OFront to
    // continue from. At w = 18 the middle of the curve is at -9.9 for x = 0.7 and at -12.6 for x =
    // 0.85.
    cairo_move_to(cr, -x * w, -0.7 * h);
    cairo_curve_to(cr, (-x + 0.2) * w, -0.7 * h, (-x + 0.2) * w, 0.7 * h, -x * w, 0.7 * h);
}

// The bottom edge, the front to the tip and the top edge, joined to the current point.
void OFront(cairo_t* cr, float w, float h, double tip)
{
    // Needs a current point, or cairo would take this first line as a move. It ends at -0.675 w, a
    // little right of the back's upper end at -0.7 w; a fill closes that gap by itself.
    cairo_line_to(cr, -0.675 * w, 0.7 * h);
    cairo_line_to(cr, -0.1 * w, 0.7 * h);
    cairo_curve_to(cr, 0.3 * w, 0.6 * h, 0.4 * w, 0.5 * h, tip * w, 0);
    cairo_curve_to(cr, 0.4 * w, -0.5 * h, 0.3 * w, -0.6 * h, -0.1 * w, -0.7 * h);
    cairo_line_to(cr, -0.675 * w, -0.7 * h);
}

// What the line draws: leads, back, front and the optional bubble and second back, each started by
// its own move. Because back and front are separate figures here, fills are described by
// OCurvedBody instead.
void OCurvedLines(cairo_t* cr, float w, float h, double lead, double tip, bool bubble, bool second)
{
    OL(cr, -w, -0.35 * h, -0.575 * w, -0.35 * h);
    OL(cr, -w, 0.35 * h, -0.575 * w, 0.35 * h);
    OL(cr, lead * w, 0, w, 0);
    OBack(cr, w, h, 0.7);
    // Breaks the front off from the back. OFront's first line then goes to this same point and has
    // no length.
    cairo_move_to(cr, -0.675 * w, 0.7 * h);
    OFront(cr, w, h, tip);
    if (bubble) OracleEllipse(cr, 0.7 * w, 0, 0.1 * w, 0.1 * w);
    if (second) OBack(cr, w, h, 0.85);
}

// The body in one run, back and then front, so that it encloses an area. Leads and a second back
// are absent, which lets an OR and an XOR share one body, and likewise a NOR and an XNOR.
void OCurvedBody(cairo_t* cr, float w, float h, double tip, bool bubble)
{
    OBack(cr, w, h, 0.7);
    OFront(cr, w, h, tip);
    if (bubble) OracleEllipse(cr, 0.7 * w, 0, 0.1 * w, 0.1 * w);
}

// Without a bubble the tip and the lead meet at 0.7 w. With one, the tip draws back to 0.6 w and
// the lead to 0.8 w, the bubble's two sides.
void OORLines(cairo_t* cr, float w, float h) { OCurvedLines(cr, w, h, 0.7, 0.7, false, false); }
void ONORLines(cairo_t* cr, float w, float h) { OCurvedLines(cr, w, h, 0.8, 0.6, true, false); }
void OXORLines(cairo_t* cr, float w, float h) { OCurvedLines(cr, w, h, 0.7, 0.7, false, true); }
void OXNORLines(cairo_t* cr, float w, float h) { OCurvedLines(cr, w, h, 0.8, 0.6, true, true); }
void OORBody(cairo_t* cr, float w, float h) { OCurvedBody(cr, w, h, 0.7, false); }
void ONORBody(cairo_t* cr, float w, float h) { OCurvedBody(cr, w, h, 0.6, true); }

// --- The rows ---

const std::vector<A> kTriangle = {A(-1, 0, 1), A(1, 0, 2), A(-0.55f, -1, 5), A(-0.55f, 1, 9)};
// Positions are shares of the half size: at 18 x 12 the input leads are at y = +-4.2 and the
// back's corners at (-12.6, +-8.4). Anchor 4 lies partway along the output lead at 13.5 and anchor
// 5 at its end.
const std::vector<A> kSix = {A(-1, -0.35f, 5), A(-1, 0.35f, 9), A(-0.7f, -0.7f, 4),
                             A(-0.7f, 0.7f, 8), A(0.75f, 0, 2), A(1, 0, 2)};
// Lacks the anchor partway along the output lead, so the lead's end is number 4 here and 5 in
// kSix.
const std::vector<A> kFive = {A(-1, -0.35f, 5), A(-1, 0.35f, 9), A(-0.7f, -0.7f, 4), A(-0.7f, 0.7f, 8), A(1, 0, 2)};

// The flat-back gates' front has its control points far out (at 0.9 w for an apex at 0.675 w):
// their plain bounds, turned, pass cairo's by the share slack of the size.
PathKindExpect Row(unsigned index, const char* name, std::vector<A> anchors, KDOracleBuild fill,
                   KDOracleBuild lines = nullptr, float slack = 0)
{
    // The default box of 18 x 12 drawn in by 0.5 on each side. A row that passes no `lines` has
    // one outline for fill and line alike; the curved-back gates pass two.
    const LBoundingBox2T<float> text(-17.5f, -11.5f, 17.5f, 11.5f);
    PathKindExpect k{14, index, name, 18, 12, std::move(anchors), 0, text, {}, fill, lines, true};
    k.iconW = 0.85f;
    k.iconH = 0.55f;
    k.boundsSlack = slack;
    return k;
}

const std::vector<PathKindExpect>& Kinds()
{
    // Kept after the first call, so the pointers the file test takes stay good. The position of a
    // row must be its index, as the tests name their cases through Kinds()[index].
    static const std::vector<PathKindExpect> kinds = {
        Row(0, "Buffer", kTriangle, OBuffer),
        Row(1, "NOT", kTriangle, OInverter),
        Row(2, "AND", kSix, OAND, nullptr, 0.25f),
        Row(3, "OR", kSix, OORBody, OORLines),
        Row(4, "NAND", kFive, ONAND, nullptr, 0.25f),
        Row(5, "NOR", kFive, ONORBody, ONORLines),
        Row(6, "XOR", kSix, OORBody, OXORLines),
        Row(7, "XNOR", kFive, ONORBody, OXNORLines),
    };
    return kinds;
}

std::vector<unsigned> Indices()
{
    // Has to match Kinds(); a further gate also changes the 8 in the icon test and in the check
    // that one past the last has no factory.
    return {0, 1, 2, 3, 4, 5, 6, 7};
}

KDSymbolFactory* Factory(unsigned index)
{
    return KDSymbolLibrary::GetFactory(14, index);
}

}  // namespace

using LogicGateCatalogue = PathKindTest;

TEST_F(LogicGateCatalogue, EveryGateHasItsDefaults)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
    EXPECT_EQ(KDMakeLogicGateFactory(8), nullptr);
}

TEST_F(LogicGateCatalogue, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect& k : Kinds()) ExpectMatchesOracle(k);
}

TEST_F(LogicGateCatalogue, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    for (const PathKindExpect& k : Kinds()) {
        ExpectBoundsCoverPaint(k);
        ExpectOneTextPaint(k);
        ExpectFiniteWhenDegenerate(k);
    }
}

// --- Geometry at the default size ---

namespace {


// The bounds of the path's lines and curves themselves, control points left out.
LBoundingBox2T<float> Tight(const LGraphicsPath& path)
{
    return path.GetBounds(0, nullptr);
}

LBoundingBox2T<float> Box(float l, float t, float r, float b)
{
    return LBoundingBox2T<float>(l, t, r, b);
}

}  // namespace

TEST_F(LogicGateCatalogue, GatesHaveTheirGeometryAtTheDefaultSize)
{
    // Left empty, so that KDIsValidBox turns it down and the case using it has its points checked
    // without its bounds.
    const LBoundingBox2T<float> any;
    struct Case {
        const char* what;
        LGraphicsPath path;
        std::vector<P> points;      // each among the path's points
        LBoundingBox2T<float> box;  // the path's tight bounds; empty: not checked
    };
    // The numbers are the outlines' shares of 18 and 12: 0.55 * 18 = 9.9, 0.7 * 12 = 8.4, 0.35 *
    // 12 = 4.2. The inverter at 18 x 30 changes the height alone, so its triangle grows while the
    // bubble must stay put.
    const Case cases[] = {
        {"Buffer: triangle and leads", BuiltPath(KDLogicGateBufferPathMake, 18, 12),
         {P(-18, 0), P(-9.9f, 0), P(18, 0), P(9.9f, 0), P(-9.9f, -12), P(-9.9f, 12)}, Box(-18, -12, 18, 12)},
        {"NOT: bubble about (11.7, 0) of radius 1.8, lead from 13.5", BuiltPath(KDLogicGateInverterPathMake, 18, 12),
         {P(11.7f, -1.8f), P(13.5f, 0), P(11.7f, 1.8f), P(9.9f, 0), P(18, 0)}, Box(-18, -12, 18, 12)},
        {"NOT at 18 x 30: taller triangle, same bubble", BuiltPath(KDLogicGateInverterPathMake, 18, 30),
         {P(-9.9f, -30), P(-9.9f, 30), P(11.7f, -1.8f), P(11.7f, 1.8f), P(13.5f, 0)}, Box(-18, -30, 18, 30)},
        {"AND: back at -12.6, apex 12.15, lead from 12.6", BuiltPath(KDLogicGateANDPathMake, 18, 12),
         {P(-12.6f, -8.4f), P(-12.6f, 8.4f), P(12.6f, 0), P(18, 0), P(-18, -4.2f), P(-18, 4.2f)},
         Box(-18, -8.4f, 18, 8.4f)},
        {"NAND: bubble between the apex at 10.8 and the lead", BuiltPath(KDLogicGateNANDPathMake, 18, 12),
         {P(12.6f, -1.8f), P(14.4f, 0), P(10.8f, 0), P(18, 0)}, any},
        {"OR body: back and front only", BuiltPathPair(KDLogicGateORPathMake, 18, 12),
         {P(-12.6f, -8.4f), P(-12.6f, 8.4f), P(12.6f, 0), P(-1.8f, 8.4f)}, Box(-12.6f, -8.4f, 12.6f, 8.4f)},
        {"NOR body: front tip at 10.8 and the bubble", BuiltPathPair(KDLogicGateNORPathMake, 18, 12),
         {P(10.8f, 0), P(12.6f, -1.8f), P(14.4f, 0)}, Box(-12.6f, -8.4f, 14.4f, 8.4f)},
        {"XOR lines: second back 2.7 behind the first", BuiltPath(KDLogicGateXORLinePathMake, 18, 12),
         {P(-15.3f, -8.4f), P(-15.3f, 8.4f), P(-10.35f, -4.2f), P(12.6f, 0)}, Box(-18, -8.4f, 18, 8.4f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const P& p : c.points) EXPECT_TRUE(HasPointNear(c.path, p)) << p.x << ", " << p.y;
        if (KDIsValidBox(c.box)) ExpectBoxNear(Tight(c.path), c.box, 1e-3f);
    }
    // The AND's front reaches 12.15 at its apex, 0.45 short of the output lead.
    LGraphicsPath front;
    // The whole path's bounds reach 18 through the output lead and cannot show the apex, so the
    // front is rebuilt alone. Its control points at 0.9 * 18 = 16.2 put the apex at 0.75 * 16.2 =
    // 12.15; the last check ties this copy to the real path by finding the same control point
    // there.
    front.AddBezier(P(0, 8.4f), P(16.2f, 8.4f), P(16.2f, -8.4f), P(0, -8.4f));
    EXPECT_NEAR(Tight(front).right, 12.15f, 1e-3);
    EXPECT_TRUE(HasPointNear(BuiltPath(KDLogicGateANDPathMake, 18, 12), P(16.2f, 8.4f)));
}

TEST_F(LogicGateCatalogue, AnchorsLieOnTheLeadsAndTheBackCorners)
{
    struct Case {
        unsigned index;
        std::vector<std::pair<unsigned, P>> anchors;
    };
    // Pairs of an anchor's number and its place at the default size. The output's end is anchor 5
    // for the OR but 4 for the NAND and NOR, whose lists are one shorter.
    const Case cases[] = {
        {0, {{2, P(-9.9f, -12)}, {3, P(-9.9f, 12)}}},
        {2, {{0, P(-18, -4.2f)}, {1, P(-18, 4.2f)}, {2, P(-12.6f, -8.4f)}, {3, P(-12.6f, 8.4f)}, {4, P(13.5f, 0)}}},
        {3, {{0, P(-18, -4.2f)}, {1, P(-18, 4.2f)}, {5, P(18, 0)}}},
        {4, {{0, P(-18, -4.2f)}, {1, P(-18, 4.2f)}, {4, P(18, 0)}}},
        {5, {{0, P(-18, -4.2f)}, {1, P(-18, 4.2f)}, {4, P(18, 0)}}},
        {6, {{0, P(-18, -4.2f)}, {1, P(-18, 4.2f)}}},
        {7, {{0, P(-18, -4.2f)}, {1, P(-18, 4.2f)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kinds()[c.index].name);
        PathKindObject o(Factory(c.index));
        ASSERT_NE(o.symbol, nullptr);
        for (const auto& a : c.anchors) {
            const Vec2<float> v = o.symbol->GetSceneAnchor(a.first);
            EXPECT_NEAR(v.x, a.second.x, 1e-4) << "anchor " << a.first;
            EXPECT_NEAR(v.y, a.second.y, 1e-4) << "anchor " << a.first;
        }
    }
}

// --- Fills and hits ---

namespace {

const LGuiColorAlpha kRed(0xFF00, 0, 0), kBlue(0, 0, 0xFF00);

// A gate of the index, bare but for the fill and stroke asked for.
struct Gate {
    // As no old brush or stroke is deleted here, this relies on PathKindBare having removed them.
    // The very thin line keeps the hit band narrow enough to probe gaps of a few tenths of a unit.
    Gate(unsigned index, bool fill, bool stroke) : o(Factory(index))
    {
        PathKindBare(*o.symbol);
        if (fill) o.symbol->pFillBrush = new KDSolidBrush(kRed);
        if (stroke) o.symbol->pStroke = PathKindStroke(0.02f);
    }
    // In a view of 100 pixels a unit, so that the line's hit band is 0.08 wide.
    bool Hit(P p)
    {
        // The hit test takes view pixels, so the point is scaled by the same 100 as the view:
        // (12.6, 0) is asked as (1260, 0). The gate must stay at the origin for this to hold.
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(100, 100, 0, 0);
        return o.node->TestOverlapPoint(Vec2<float>(100 * p.x, 100 * p.y), view, nullptr);
    }
    PathKindObject o;
};

}  // namespace

TEST_F(LogicGateCatalogue, CurvedBackGatesFillTheirBodyAndNeverTheirLeads)
{
    for (unsigned index : {3u, 5u, 6u, 7u}) {
        SCOPED_TRACE(Kinds()[index].name);
        PathKindObject o(Factory(index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(kRed);
        o.symbol->pStroke = PathKindStroke(1);
        delete o.symbol->pStroke->pBrush;
        o.symbol->pStroke->pBrush = new KDSolidBrush(kBlue);
        RecordingPainter r;
        o.node->Paint(r, Mat2<float>(), nullptr);
        // Exactly one fill and one stroke, each with its own path. The assertions also make sure
        // that First() below has a call to return.
        ASSERT_EQ(r.Count("FillPath"), 1);
        ASSERT_EQ(r.Count("DrawPath"), 1);
        const RecordingPainter::Call& fill = *r.First("FillPath");
        EXPECT_EQ(fill.brush.colour.red, 0xFF00);
        // The back's ends at -12.6 bound it on the left: no lead and no second back in it.
        EXPECT_GE(fill.bounds.left, -12.6f - 1e-3f);
        // 14.4 is the bubble's right side, 0.8 * 18, the furthest a NOR's or XNOR's body goes; the
        // OR and XOR bodies end at 12.6. A lead in the fill would reach 18 and fail.
        EXPECT_LE(fill.bounds.right, 14.4f + 1e-3f);
        // Looks at the points as well as the bounds, control points included, so a stray start
        // point on a lead would be noticed.
        for (const P& p : fill.points) EXPECT_GE(p.x, -12.6f - 1e-3f);
        // The line draws everything, the leads' outer ends among it.
        const RecordingPainter::Call& line = *r.First("DrawPath");
        EXPECT_EQ(line.brush.colour.blue, 0xFF00);
        EXPECT_NEAR(line.bounds.left, -18, 1e-4);
        EXPECT_NEAR(line.bounds.right, 18, 1e-4);
    }
}

TEST_F(LogicGateCatalogue, ORAndXORFillTheirBodyAloneAndXORLeavesTheBandBetweenItsBacks)
{
    // Filled red, no line, four pixels a unit about (100, 60).
    for (unsigned index : {3u, 6u}) {
        SCOPED_TRACE(Kinds()[index].name);
        PathKindObject o(Factory(index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(kRed);
        PathKindCanvas canvas(200, 120);
        PaintNode(*o.node, canvas, Mat2<float>::FromScaleTranslation(4, 4, 100, 60));
        // Turns units into pixels, cutting off fractions: (-11.5, 0) becomes (54, 60). At y = 0
        // the first back is at -9.9 and an XOR's second at -12.6, so -9 is in the body, -11.5
        // between the backs and -13.5 behind both.
        auto at = [&](float x, float y) { return canvas.Alpha(int(100 + 4 * x), int(60 + 4 * y)); };
        EXPECT_EQ(at(0, 0), 255);
        EXPECT_EQ(at(-9, 0), 255) << "just right of the back";
        EXPECT_EQ(at(-11.5f, 0), 0) << "left of the back, in the band of an XOR";
        EXPECT_EQ(at(-11.5f, -4), 0) << "the band, higher up";
        EXPECT_EQ(at(-13.5f, 0), 0) << "behind an XOR's second back";
        EXPECT_EQ(at(-16, -4.2f), 0) << "on an input lead";
        EXPECT_EQ(at(16, 0), 0) << "on the output lead";
    }
}

TEST_F(LogicGateCatalogue, BubbleGatesAreHitInsideTheirBubbleWhateverTheFill)
{
    struct Case {
        const char* what;
        P point;
        bool bare, lined;  // hit without fill and line, and with a line alone
    };
    // The two lead points are 0.02 off their lines at y = -4.2 and 0, inside the 0.04 that the
    // band extends to each side. The point beside the bubble is 2.5 above or below a centre whose
    // radius is 1.8, clear of bubble and lead.
    const Case cases[] = {
        {"bubble's centre", P(12.6f, 0), true, true},
        {"inside the body", P(0, 0), true, true},
        {"on an input lead", P(-16, -4.18f), false, true},
        {"on the output lead", P(16.5f, 0.02f), false, true},
        {"beside the bubble", P(12.6f, 2.5f), false, false},
    };
    for (unsigned index : {4u, 5u, 7u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Kinds()[index].name) + ": " + c.what);
            // A new gate for each check. The fill alone is held to the same result as the bare
            // gate: inside body and bubble a hit needs no fill, and a fill must not make the leads
            // hit.
            EXPECT_EQ(Gate(index, false, false).Hit(c.point), c.bare);
            EXPECT_EQ(Gate(index, false, true).Hit(c.point), c.lined);
            EXPECT_EQ(Gate(index, true, false).Hit(c.point), c.bare);
        }
    }
}

TEST_F(LogicGateCatalogue, TheANDBodyStopsShortOfItsOutputLead)
{
    struct Case {
        P point;
        bool hit;
    };
    // Lined 0.02 wide: the hit band is 0.08 wide at 100 pixels a unit.
    const Case cases[] = {{P(12.1f, 0), true}, {P(12.3f, 0), false}, {P(12.5f, 0), false}, {P(12.7f, 0), true}};
    // The apex is at 12.15 and the lead starts at 12.6. So 12.1 is in the body, 12.3 is 0.15 past
    // the apex, 12.5 is 0.1 short of the lead and 12.7 is on it; both misses are further off than
    // the band's 0.04.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        EXPECT_EQ(Gate(2, false, true).Hit(c.point), c.hit);
    }
}

// --- Pictures and icons ---

namespace {

// The painted pixels' box of the kind's icon in a cell of 200 x 200.
LBoundingBox2T<float> IconInk(unsigned index)
{
    LImageBuffer cell(LImageFormat(B8G8R8A8, 200, 200, false), true);
    cell.ClearBlackTransparent();
    {
        // The scope ends the surface before the pixels are read below.
        LImageBufferPainterDirect surface(cell);
        Factory(index)->DrawIcon(surface.context, 200, 200);
    }
    LBoundingBox2T<float> box;
    // Reads the fourth byte of each pixel, the alpha in B8G8R8A8, and skips faint edge pixels at
    // 128 or less. A pixel adds a box one wide and one high, so right and bottom lie just past the
    // last painted one. With nothing painted the box stays empty.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (cell.GetData()[uint64_t(y) * cell.rowBytes + 4 * uint64_t(x) + 3] > 128)
                box = KDUniteBoxes(box, Box(float(x), float(y), float(x + 1), float(y + 1)));
    return box;
}

}  // namespace

TEST_F(LogicGateCatalogue, IconsAreBuiltAtTheirFlatterHalfSize)
{
    // 0.85 x 0.55 of a cell of 200: the leads span 15 to 185, the triangle 45 to 155 and a
    // two-input body 61.5 to 138.5; the line is 2 wide.
    for (unsigned index : Indices()) {
        SCOPED_TRACE(Kinds()[index].name);
        // Half the icon's height is 0.55 * 100 = 55. The triangles of kinds 0 and 1 use the whole
        // of it, the two-input bodies 0.7 of it: 38.5.
        const float half = index <= 1 ? 55 : 38.5f;
        const LBoundingBox2T<float> ink = IconInk(index);
        EXPECT_NEAR(ink.left, 15, 1.5);
        EXPECT_NEAR(ink.right, 185, 1.5);
        EXPECT_NEAR(ink.top, 100 - half, 3);
        EXPECT_NEAR(ink.bottom, 100 + half, 3);
    }
}

TEST_F(LogicGateCatalogue, GatesMatchTheirPicture)
{
    // Filled and lined 1.5 wide, four pixels a unit, in cells of 170 x 120, four to a row.
    LImageBuffer sheet(LImageFormat(B8G8R8A8, 4 * 170, 2 * 120, false), true);
    sheet.ClearBlackTransparent();
    {
        LImageBufferPainterDirect surface(sheet);
        KDSurfacePainter painter(surface.context);
        for (unsigned i : Indices()) {
            PathKindObject o(Factory(i));
            PathKindBare(*o.symbol);
            o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xC000, 0x4000));
            o.symbol->pStroke = PathKindStroke(1.5f);
            // Column and row come from the index: gate 6 is in column 2 of row 1, centred at (2 *
            // 170 + 85, 120 + 60) = (425, 180). At four pixels a unit a gate takes 72 x 48 of the
            // 85 x 60 pixels to each side.
            const float cx = float(i % 4) * 170 + 85, cy = float(i / 4) * 120 + 60;
            o.node->Paint(painter, Mat2<float>::FromScaleTranslation(4, 4, cx, cy), nullptr);
        }
    }
    EXPECT_TRUE(VGGoldenMatches(sheet, "../../../catalogues/tests/data/golden/kinds-logicgate", 24, 16));
}

TEST_F(LogicGateCatalogue, IconsMatchTheirReferences)
{
    // The name given must follow the test's own if it is renamed, and 8 is the number of gates in
    // the catalogue.
    ExpectIconsInBothThemes("LogicGateCatalogue.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(14, 8, "logicgate", dark); });
}

// --- Files and the main window ---

using LogicGateFiles = CatalogueFiles;

TEST_F(LogicGateFiles, EveryGateSurvivesSaveAndLoadAndReplacesItsPlaceholder)
{
    // The pointers lead into the list kept by Kinds(), which outlives the three checks that use
    // them.
    const std::vector<const PathKindExpect*> kinds = PathKindPointers(Kinds());
    ExpectKindsSurviveSaveAndLoad(kinds);
    ExpectKindsSurviveSaveAndLoad(kinds, true);
    ExpectPlaceholdersLoadAsRealKinds(kinds);
}

using LogicGateUserPath = CatalogueUserPath;

TEST_F(LogicGateUserPath, EveryGatePlacedTypedJoinedSavedAndExported)
{
    ExpectUserPath(14, Indices(), "logicgate");
}

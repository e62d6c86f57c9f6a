// The Ladder Diagrams kinds: their rows checked against cairo, the box hit test, the plates,
// brackets and circles at their sizes, the bracket outputs' two passes with their label on top,
// pictures and icons, files and the main window.
#include <gtest/gtest.h>

#include <typeinfo>

#include "catalogue_checks.h"
#include "catalogues/symbol_ladder.h"
#include "llib/gtk/imagebufferpainter.h"
#include "painter.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- cairo outlines ---

void OL(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    // The move starts a new sub-path, so segments from successive calls stay apart and are not
    // joined end to end.
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

// The leads run from the box's sides to +-0.4 w: at 10 x 8, from -10 to -4 and from 10 to 4. The
// height goes unused, but the parameter stays because BracketRow takes this function as a
// KDOracleBuild for the plain output.
void OLeads(cairo_t* cr, float w, float)
{
    OL(cr, -w, 0, -0.4 * w, 0);
    OL(cr, w, 0, 0.4 * w, 0);
    // Closes the right lead alone, the current sub-path, by running back along itself to (w, 0).
    // It encloses no area, and whatever is added next must begin with its own move.
    cairo_close_path(cr);
}

// Two upright plates at +-0.4 w, each 0.8 h tall: at 10 x 8, x = -4 and 4 with y from -3.2 to 3.2.
void OContact(cairo_t* cr, float w, float h)
{
    OL(cr, -0.4 * w, -0.4 * h, -0.4 * w, 0.4 * h);
    OL(cr, 0.4 * w, -0.4 * h, 0.4 * w, 0.4 * h);
    OLeads(cr, w, h);
}

void OContactN(cairo_t* cr, float w, float h)
{
    // The order of the points matters: down the left plate, up the diagonal, down the right plate.
    // Swapping the last two would turn the diagonal into a line along the feet.
    OraclePolygon(cr, {P(-0.4f * w, -0.4f * h), P(-0.4f * w, 0.4f * h), P(0.4f * w, -0.4f * h), P(0.4f * w, 0.4f * h)},
                  false);
    OLeads(cr, w, h);
}

void OOutputNLines(cairo_t* cr, float w, float h)
{
    // At 10 x 8 the slash runs from (-2.45, 3.2) to (3, -2.4), the two points the geometry test
    // looks for in the built path.
    OL(cr, -0.245 * w, 0.4 * h, 0.3 * w, -0.3 * h);
    OLeads(cr, w, h);
}

// The arcs take a box (left, top, width, height), a start angle and a sweep. The first is centred
// at (0.05 w, 0) with radii 0.35 w and 0.45 h and goes from 65 to 65 - 115 = -50 degrees; the
// second is centred at (-0.05 w, 0.0125 h) with radii 0.35 w and 0.4375 h and goes from 112 to
// 232. The new sub-paths keep cairo from drawing a line from the current point to an arc's start.
void OBrackets(cairo_t* cr, float w, float h)
{
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -0.3 * w, -0.45 * h, 0.7 * w, 0.9 * h, 65, -115);
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -0.4 * w, -0.425 * h, 0.7 * w, 0.875 * h, 112, 120);
}

// Both radii come from the width, so the shape stays a circle at whatever height. At 20 x 4 the
// radius is 8, twice the half height, and the outline stands out of the box above and below.
void OOutput2(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0, 0, 0.4 * w, 0.4 * w);
    OLeads(cr, w, h);
}

void OOutputN2(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0, 0, 0.4 * w, 0.4 * w);
    // Unlike the circle, the slash follows both sizes: at 20 x 4 it goes from (-6, 2) to (8,
    // -1.6).
    OL(cr, -0.3 * w, 0.5 * h, 0.4 * w, -0.4 * h);
    OLeads(cr, w, h);
}

// --- The rows ---

const std::vector<A> kPlates = {A(-1, 0, 1), A(1, 0, 2), A(-0.4f, -0.4f, 4), A(0.4f, -0.4f, 4), A(-0.4f, 0.4f, 8),
                                A(0.4f, 0.4f, 8)};
// The first two numbers of an anchor are shares of the half width and half height. The bracket
// kinds have their upper and lower anchors at 0.3 of the width, where the plates have theirs at
// 0.4.
const std::vector<A> kBrackets = {A(-1, 0, 1), A(1, 0, 2), A(-0.3f, -0.4f, 4), A(0.3f, -0.4f, 4), A(-0.3f, 0.4f, 8),
                                  A(0.3f, 0.4f, 8)};
const std::vector<A> kCircle = {A(0, 0, 15), A(-1, 0, 1), A(1, 0, 2), A(0, -0.5f, 4), A(0, 0.5f, 8)};

// Builds the expectation shared by the ladder kinds: catalogue 13 and a default half size of 10 x
// 8. The initialiser is positional, so it depends on the order of PathKindExpect's fields.
PathKindExpect Row(unsigned index, const char* name, std::vector<A> anchors, unsigned flags, KDOracleBuild outline)
{
    // The text box is the default box drawn in by 0.5 on each side: 10 - 0.5 = 9.5 and 8 - 0.5 =
    // 7.5.
    const LBoundingBox2T<float> text(-9.5f, -7.5f, 9.5f, 7.5f);
    PathKindExpect k{13, index, name, 10, 8, std::move(anchors), flags, text, {}, outline, nullptr, true};
    k.iconW = 0.8f;
    k.iconH = 0.45f;
    return k;
}

// A bracket output: its lines painted, then filled again in the line colour, the brackets stroked
// in it.
PathKindExpect BracketRow(unsigned index, const char* name, KDOracleBuild lines)
{
    // Starts from the common row and replaces what differs. The same outline serves as the painted
    // path and as the part filled in the line colour, while the brackets are a stroke of their
    // own. paintsFill is off because leads and a slash enclose no area for a fill to show in.
    PathKindExpect k = Row(index, name, kBrackets, kExpectFillNotEditable, lines);
    k.lineSolid = lines;
    k.lineStroke = OBrackets;
    k.paintsFill = false;
    k.iconW = k.iconH = 0.7f;
    return k;
}

const std::vector<PathKindExpect>& Kinds()
{
    // Built on the first call and kept for the whole run, so references and pointers into it stay
    // good between tests. A row's position must equal its index, because tests look names up with
    // Kinds()[index]. Rows 3 and 5 share a name, which the reload test below expects, so the index
    // and not the name tells them apart.
    static const std::vector<PathKindExpect> kinds = {
        Row(0, "Contact", kPlates, kExpectFillNotEditable, OContact),
        Row(1, "Contact (N)", kPlates, kExpectFillNotEditable, OContactN),
        BracketRow(2, "Output (N)", OOutputNLines),
        Row(3, "Output (N) 2", kCircle, 0, OOutputN2),
        BracketRow(4, "Output", OLeads),
        Row(5, "Output (N) 2", kCircle, 0, OOutput2),
    };
    return kinds;
}

std::vector<unsigned> Indices()
{
    // Must list the same indices as Kinds(). A further kind also changes the count given to the
    // icon test and the index that EveryKindHasItsDefaults expects to have no factory.
    return {0, 1, 2, 3, 4, 5};
}

KDSymbolFactory* Factory(unsigned index)
{
    // The same catalogue number as in Row(); the two have to agree, or the rows would be checked
    // against another catalogue's kinds.
    return KDSymbolLibrary::GetFactory(13, index);
}

// Fill and line share no colour channel, so looking at red or blue alone tells which of the two a
// recorded call used.
const LGuiColorAlpha kRed(0xFF00, 0, 0), kBlue(0, 0, 0xFF00);

// A kind of the index, bare but for the fill and the line asked for (a line 0.5 wide).
struct Rung {
    // The symbol is stripped first and then given what was asked for. The assignments to
    // pFillBrush and pStroke delete nothing, so they rely on PathKindBare having left both empty.
    Rung(unsigned index, bool fill, bool stroke) : o(Factory(index))
    {
        PathKindBare(*o.symbol);
        if (fill) o.symbol->pFillBrush = new KDSolidBrush(kRed);
        if (stroke) {
            o.symbol->pStroke = PathKindStroke(0.5f);
            // The stroke arrives with its own brush setting, which is deleted before the blue one
            // takes its place.
            delete o.symbol->pStroke->pBrush;
            o.symbol->pStroke->pBrush = new KDSolidBrush(kBlue);
        }
    }
    PathKindObject o;
};

}  // namespace

using LadderCatalogue = PathKindTest;

TEST_F(LadderCatalogue, EveryKindHasItsDefaults)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
    // Index 6 is one past the last kind, where the maker has to answer null.
    EXPECT_EQ(KDMakeLadderFactory(6), nullptr);
}

TEST_F(LadderCatalogue, BoundsAgreeWithCairo)
{
    // The hit test takes the box, not the outline: it has a test of its own below.
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(KindName(k));
        // Style 0 has fill and line, style 1 the line alone and style 2 the fill alone.
        for (int style = 0; style < 3; ++style) {
            // The second size is taller than wide, which shows up an outline that takes a width
            // for a height or the reverse.
            for (const Vec2<float>& size : {Vec2<float>(10, 8), Vec2<float>(7, 13)}) {
                for (float angle : {0.0f, 30.0f}) {
                    SCOPED_TRACE(std::to_string(style) + " at " + std::to_string(size.x) + "x" +
                                 std::to_string(size.y) + ", " + std::to_string(int(angle)));
                    // A fresh symbol for each combination, so that no size, turn or brush carries
                    // over from the one before.
                    Rung r(k.index, style != 1, style != 2);
                    KDSymbol& s = *r.o.symbol;
                    s.vHalfSize = size;
                    s.vPosition = Vec2<float>(40, 30);
                    const float rad = angle * float(M_PI) / 180;
                    ASSERT_TRUE(s.SetRotation(Rot2<float>(std::cos(rad), std::sin(rad))));
                    const LBoundingBox2T<float> got = r.o.node->ComputeSceneBounds();
                    const LBoundingBox2T<float> want = OracleBounds(k, s);
                    // Plain bounds count control points, a circle's standing out when turned.
                    const float cover = s.pStroke ? 0.05f : 0.02f, slack = 0.15f * std::max(size.x, size.y) + 0.02f;
                    // The bounds may fall short of cairo's by no more than cover, a rounding
                    // allowance that is a little larger with a line. These four lines check that
                    // nothing drawn is left out.
                    EXPECT_LE(got.left, want.left + cover);
                    EXPECT_LE(got.top, want.top + cover);
                    EXPECT_GE(got.right, want.right - cover);
                    EXPECT_GE(got.bottom, want.bottom - cover);
                    // In the other direction the bounds may be too large by slack: 0.15 * 10 +
                    // 0.02 = 1.52 at 10 x 8, and 0.15 * 13 + 0.02 = 1.97 at 7 x 13. Without this
                    // limit a hugely oversized box would pass.
                    EXPECT_GE(got.left, want.left - slack);
                    EXPECT_GE(got.top, want.top - slack);
                    EXPECT_LE(got.right, want.right + slack);
                    EXPECT_LE(got.bottom, want.bottom + slack);
                }
            }
        }
    }
}

TEST_F(LadderCatalogue, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    for (const PathKindExpect& k : Kinds()) {
        ExpectBoundsCoverPaint(k);
        ExpectOneTextPaint(k);
        ExpectFiniteWhenDegenerate(k);
    }
}

TEST_F(LadderCatalogue, AClickAnywhereInTheBoxSelectsWhateverTheFill)
{
    struct Case {
        const char* what;
        P local;     // in the symbol's frame, at the default size
        bool bare;   // hit without fill and line
        bool lined;  // hit with a line alone: a band 2 units each side of the box's edge at a scale of 2
    };
    // The box ends at x = 10 and y = 8, so a band of 2 units reaches 12 and 10. Thus (10.5, 0) and
    // (0, 9.8) are 0.5 and 1.8 outside and hit with a line, while (12.5, 0) and (-3, 10.4) are 2.5
    // and 2.4 outside and miss.
    const Case cases[] = {
        {"between the plates", P(0, 0), true, true},
        {"in a corner of the box", P(9.8f, -7.8f), true, true},
        {"below the element", P(-2, 6), true, true},
        {"just outside the box", P(10.5f, 0), false, true},
        {"within the edge's band", P(0, 9.8f), false, true},
        {"beyond the band", P(12.5f, 0), false, false},
        {"beyond the band below", P(-3, 10.4f), false, false},
    };
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(2, 2, 5, 7);
    for (unsigned index : Indices()) {
        for (float angle : {0.0f, 30.0f}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(Kinds()[index].name) + ", " + c.what + " at " + std::to_string(int(angle)));
                for (int style = 0; style < 3; ++style) {
                    Rung r(index, style == 1, style == 2);
                    const float rad = angle * float(M_PI) / 180;
                    ASSERT_TRUE(r.o.symbol->SetRotation(Rot2<float>(std::cos(rad), std::sin(rad))));
                    r.o.symbol->vPosition = Vec2<float>(30, 20);
                    // The figure matrix is applied first and the view second, taking the point
                    // from the symbol's frame through the document to pixels. Unturned, (10.5, 0)
                    // becomes (40.5, 20) and then (2 * 40.5 + 5, 2 * 20 + 7) = (86, 47).
                    const Vec2<float> point =
                        r.o.symbol->GetFigureMatrix().Multiply(view).Transform(Vec2<float>(c.local.x, c.local.y));
                    // Style 1 is held to the bare result: a fill must not change where a ladder
                    // kind is hit.
                    EXPECT_EQ(r.o.node->TestOverlapPoint(point, view, nullptr), style == 2 ? c.lined : c.bare)
                        << (style == 0 ? "bare" : style == 1 ? "filled" : "lined");
                }
            }
        }
    }
}

// --- Geometry ---

namespace {


LGraphicsPath Brackets(float w, float h)
{
    // The maker fills two paths in one call; the lines are dropped here because the callers
    // compare the brackets alone.
    LGraphicsPath arcs, lines;
    KDLadderOutputNPathMake(arcs, lines, Vec2<float>(w, h));
    return arcs;
}

LBoundingBox2T<float> Box(float l, float t, float r, float b)
{
    return LBoundingBox2T<float>(l, t, r, b);
}

// The first and last points of each figure.
std::vector<std::pair<P, P>> FigureEnds(const LGraphicsPath& path)
{
    // A start segment opens a pair with both ends on its point, and each later segment that has
    // points moves the second end to its last one, a curve's end and not a control point. Segments
    // without points leave the pair as it is.
    std::vector<std::pair<P, P>> out;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentStart) out.push_back({s->points[0], s->points[0]});
        if (s->pointCount && !out.empty()) out.back().second = s->points[s->pointCount - 1];
    }
    return out;
}

// Where a ray from the centre at the angle meets the ellipse.
P RayPoint(float cx, float cy, float rx, float ry, float degrees)
{
    // The angle is that of the ray, not the ellipse's parameter, hence the division by the radius
    // in that direction. For the right bracket at 10 x 8 and 65 degrees this gives about (2.01,
    // 3.25); the parameter form would give (1.98, 3.26), too far off for the tolerance of 1e-3.
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double r = 1 / std::sqrt(c * c / (rx * rx) + s * s / (ry * ry));
    return P(float(cx + r * c), float(cy + r * s));
}

void ExpectPointNear(P got, P want)
{
    EXPECT_NEAR(got.x, want.x, 1e-3) << "want (" << want.x << ", " << want.y << ")";
    EXPECT_NEAR(got.y, want.y, 1e-3) << "want (" << want.x << ", " << want.y << ")";
}

}  // namespace

TEST_F(LadderCatalogue, PlatesCirclesAndSlashesHaveTheirProportions)
{
    struct Case {
        const char* what;
        LGraphicsPath path;
        std::vector<P> points;      // each among the path's points
        LBoundingBox2T<float> box;  // the tight bounds of its lines and curves
    };
    // The expected points are the outlines' shares multiplied out. The sizes 20 x 4 and 10 x 20
    // separate width from height: the radius is 0.4 * 20 = 8 in the first and stays 0.4 * 10 = 4
    // in the second.
    const Case cases[] = {
        {"Contact: plates at x = -4 and 4, leads from the edges", BuiltPath(KDLadderContactPathMake, 10, 8),
         {P(-10, 0), P(-4, 0), P(-4, -3.2f), P(-4, 3.2f), P(4, -3.2f), P(4, 3.2f), P(10, 0), P(4, 0)},
         Box(-10, -3.2f, 10, 3.2f)},
        {"Contact (N): the diagonal from the left foot to the right top", BuiltPath(KDLadderContactNPathMake, 10, 8),
         {P(-4, -3.2f), P(-4, 3.2f), P(4, -3.2f), P(4, 3.2f), P(-10, 0), P(10, 0)}, Box(-10, -3.2f, 10, 3.2f)},
        {"Output (N) 2 at 20 x 4: radius 8, slash from (-6, 2) to (8, -1.6)", BuiltPath(KDLadderOutputN2PathMake, 20, 4),
         {P(0, -8), P(8, 0), P(0, 8), P(-8, 0), P(-6, 2), P(8, -1.6f), P(-20, 0), P(20, 0)}, Box(-20, -8, 20, 8)},
        {"Output (N) 2 at 10 x 20 keeps radius 4", BuiltPath(KDLadderOutput2PathMake, 10, 20),
         {P(0, -4), P(4, 0), P(0, 4), P(-4, 0)}, Box(-10, -4, 10, 4)},
        {"Output (N) slash", BuiltPath(KDLadderOutputNLinePathMake, 10, 8), {P(-2.45f, 3.2f), P(3, -2.4f)},
         Box(-10, -2.4f, 10, 3.2f)},
        {"Output leads alone", BuiltPath(KDLadderOutputLinePathMake, 10, 8), {P(-10, 0), P(-4, 0), P(10, 0), P(4, 0)},
         Box(-10, 0, 10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const P& p : c.points) EXPECT_TRUE(HasPointNear(c.path, p)) << p.x << ", " << p.y;
        ExpectBoxNear(c.path.GetBounds(0, nullptr), c.box, 1e-3f);
    }
    // The Contact (N)'s polyline runs down the left plate, up the diagonal and down the right one.
    const std::vector<P> n = PathPoints(BuiltPath(KDLadderContactNPathMake, 10, 8));
    // HasPointNear above says nothing of order, so the polyline's first four points are compared
    // one by one; the assertion guards the indexing.
    ASSERT_GE(n.size(), 4u);
    ExpectPointNear(n[0], P(-4, -3.2f));
    ExpectPointNear(n[1], P(-4, 3.2f));
    ExpectPointNear(n[2], P(4, -3.2f));
    ExpectPointNear(n[3], P(4, 3.2f));
    // On the circle at the default size: anchors 3 and 4.
    PathKindObject circle(Factory(5));
    ExpectPointNear(P(circle.symbol->GetSceneAnchor(3).x, circle.symbol->GetSceneAnchor(3).y), P(0, -4));
    ExpectPointNear(P(circle.symbol->GetSceneAnchor(4).x, circle.symbol->GetSceneAnchor(4).y), P(0, 4));
}

TEST_F(LadderCatalogue, BracketsAreTwoArcsMeetingTheLeads)
{
    for (const Vec2<float>& size : {Vec2<float>(10, 8), Vec2<float>(20, 6)}) {
        const float w = size.x, h = size.y;
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const LGraphicsPath arcs = Brackets(w, h);
        const std::vector<std::pair<P, P>> figures = FigureEnds(arcs);
        // Stops the test before figures[0] and figures[1] are read if the path holds another
        // number of figures.
        ASSERT_EQ(figures.size(), 2u);
        // The right one from 65 degrees back to -50, the left one from 112 on to 232.
        ExpectPointNear(figures[0].first, RayPoint(0.05f * w, 0, 0.35f * w, 0.45f * h, 65));
        ExpectPointNear(figures[0].second, RayPoint(0.05f * w, 0, 0.35f * w, 0.45f * h, -50));
        ExpectPointNear(figures[1].first, RayPoint(-0.05f * w, 0.0125f * h, 0.35f * w, 0.4375f * h, 112));
        ExpectPointNear(figures[1].second, RayPoint(-0.05f * w, 0.0125f * h, 0.35f * w, 0.4375f * h, 232));
        // They reach the leads' inner ends at +-0.4 w and stay open (no close marker).
        const LBoundingBox2T<float> tight = arcs.GetBounds(0, nullptr);
        // The right arc passes through 0 degrees, where it reaches 0.05 w + 0.35 w = 0.4 w; the
        // left one passes through 180 and reaches -0.4 w. At w = 10 that is 4 and -4, give or take
        // 0.1.
        EXPECT_NEAR(tight.right, 0.4f * w, 1e-2f * w);
        EXPECT_NEAR(tight.left, -0.4f * w, 1e-2f * w);
        for (const LGraphicsPathSegment* s = arcs.first; s; s = s->next) EXPECT_NE(s->type, LGraphicsPathSegmentClose);
        // Both brackets serve both outputs.
        LGraphicsPath plain, lines;
        // The maker of the plain output is compared by its number of points, not by their
        // positions.
        KDLadderOutputPathMake(plain, lines, size);
        EXPECT_EQ(PathPoints(plain).size(), PathPoints(arcs).size());
    }
}

// --- What the passes draw ---

TEST_F(LadderCatalogue, BracketOutputsDrawTheirLinesThenTheBracketsInTheLineColourAndTheLabelOnTop)
{
    for (unsigned index : {2u, 4u}) {
        SCOPED_TRACE(Kinds()[index].name);
        Rung r(index, true, true);
        PathKindSetText(*r.o.symbol, "label");
        RecordingPainter rec;
        r.o.node->Paint(rec, Mat2<float>(), nullptr);
        std::vector<const RecordingPainter::Call*> paths;
        // firstText starts past the last call, so std::min finds the earliest text. With no text
        // at all it would still lie after lastPath, which is why the number of texts is checked as
        // well.
        size_t lastPath = 0, firstText = rec.calls.size(), texts = 0;
        for (size_t i = 0; i < rec.calls.size(); ++i) {
            const std::string& what = rec.calls[i].what;
            if (what == "FillPath" || what == "DrawPath") {
                paths.push_back(&rec.calls[i]);
                lastPath = i;
            }
            if (what == "DrawText") {
                firstText = std::min(firstText, i);
                ++texts;
            }
        }
        const LGraphicsPath arcs = Brackets(10, 8);
        LGraphicsPath lines;
        (index == 2 ? KDLadderOutputNLinePathMake : KDLadderOutputLinePathMake)(lines, Vec2<float>(10, 8));
        ASSERT_EQ(paths.size(), 4u);
        // The lines filled red (nothing shows) and lined blue, filled blue again, then the brackets.
        EXPECT_EQ(paths[0]->what, "FillPath");
        EXPECT_EQ(paths[0]->brush.colour.red, 0xFF00);
        EXPECT_EQ(paths[1]->what, "DrawPath");
        EXPECT_EQ(paths[2]->what, "FillPath");
        EXPECT_EQ(paths[2]->brush.colour.blue, 0xFF00);
        EXPECT_EQ(paths[3]->what, "DrawPath");
        EXPECT_EQ(paths[3]->brush.colour.blue, 0xFF00);
        // The fills take the path scaled in by half the line; the strokes take it as built.
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(paths[i]->points.size(), PathPoints(lines).size());
        // The view is the identity, so recorded bounds are in the symbol's units and can be
        // compared with the built paths directly. The strokes are checked by bounds, the fills by
        // their number of points.
        ExpectBoxNear(paths[1]->bounds, lines.GetBounds(), 1e-4f);
        ExpectBoxNear(paths[3]->bounds, arcs.GetBounds(), 1e-4f);
        // Painted once, over the brackets.
        EXPECT_GT(texts, 0u);
        EXPECT_GT(firstText, lastPath);
    }
}

TEST_F(LadderCatalogue, OnlyTheCircleKindsShowAFill)
{
    // Filled red without a line, four pixels a unit about (60, 40): a fill (as a file may hold)
    // shows in the circle kinds' circle, not between the others' plates.
    for (unsigned index : Indices()) {
        SCOPED_TRACE(Kinds()[index].name);
        const bool circle = index == 3 || index == 5;
        Rung r(index, true, false);
        EXPECT_EQ(r.o.symbol->IsFillEditable(), circle);
        PathKindCanvas canvas(120, 80);
        PaintNode(*r.o.node, canvas, Mat2<float>::FromScaleTranslation(4, 4, 60, 40));
        // Pixel (64, 44) is one unit right of and below the centre, well inside a circle of radius
        // 4. Pixel (80, 60) is 5 units off each way, about 7.1 from the centre: outside the circle
        // but still inside the 10 x 8 box.
        EXPECT_EQ(canvas.Alpha(60 + 4, 40 + 4), circle ? 255 : 0);
        EXPECT_EQ(canvas.Alpha(60 + 20, 40 + 20), 0);
    }
}

// --- Pictures and icons ---

TEST_F(LadderCatalogue, KindsMatchTheirPicture)
{
    // Filled, lined 1.5 wide and labelled, six pixels a unit, in cells of 140 x 120.
    LImageBuffer sheet(LImageFormat(B8G8R8A8, 6 * 140, 120, false), true);
    sheet.ClearBlackTransparent();
    {
        // The inner scope ends the painter and its surface before the sheet's pixels are compared
        // below.
        LImageBufferPainterDirect surface(sheet);
        KDSurfacePainter painter(surface.context);
        for (unsigned i : Indices()) {
            PathKindObject o(Factory(i));
            PathKindBare(*o.symbol);
            o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xC000, 0x4000));
            o.symbol->pStroke = PathKindStroke(1.5f);
            // Each kind is centred in its cell, kind 2 at (2 * 140 + 70, 60) = (350, 60). A half
            // size of 10 x 8 takes 60 x 48 pixels of the 70 x 60 on each side, which leaves room
            // for the line.
            o.node->Paint(painter, Mat2<float>::FromScaleTranslation(6, 6, float(i) * 140 + 70, 60), nullptr);
        }
    }
    EXPECT_TRUE(VGGoldenMatches(sheet, "../../../catalogues/tests/data/golden/kinds-ladder", 24, 16));
}

TEST_F(LadderCatalogue, IconsMatchTheirReferences)
{
    // The string repeats the suite's and the test's names, so a rename has to change both places.
    ExpectIconsInBothThemes("LadderCatalogue.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(13, 6, "ladder", dark); });
}

// --- Files and the main window ---

using LadderFiles = CatalogueFiles;

TEST_F(LadderFiles, EveryKindSurvivesSaveAndLoadAndReplacesItsPlaceholder)
{
    const std::vector<const PathKindExpect*> kinds = PathKindPointers(Kinds());
    ExpectKindsSurviveSaveAndLoad(kinds);
    ExpectKindsSurviveSaveAndLoad(kinds, true);
    ExpectPlaceholdersLoadAsRealKinds(kinds);
}

TEST_F(LadderFiles, TheTwoOutputsNamedAlikeReloadAsTheirOwnKinds)
{
    KDDocumentManager doc;
    // Put in as 5 and then 3, against the order of the catalogue. Finding a kind by name alone
    // would give both the same factory and fail the comparison below.
    for (unsigned index : {5u, 3u}) {
        KDObject* o = Factory(index)->CreateSymbol();
        doc.Append(&o, 1, nullptr);
    }
    const std::string path = Path("outputs.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    const KDObject* a = doc.pFirstChild;
    const KDObject* b = loaded.pFirstChild;
    // The two lists are walked in step, and both pointers are asserted before they are read. After
    // two steps b must be null, so the loaded document holds exactly two objects.
    for (int i = 0; i < 2; ++i, a = a->pNextSibling, b = b->pNextSibling) {
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        const KDSymbol& before = *static_cast<const KDSymbol*>(a);
        const KDSymbol& after = *static_cast<const KDSymbol*>(b);
        ASSERT_NE(after.GetFactory(), nullptr);
        EXPECT_STREQ(after.GetFactory()->GetName(), "Output (N) 2");
        EXPECT_EQ(after.GetFactory(), before.GetFactory());
        // typeid on a reference gives the object's real class, so this compares what was actually
        // created and not just the factory it points to.
        EXPECT_EQ(typeid(after), typeid(before));
    }
    EXPECT_EQ(b, nullptr);
    const KDSymbol& first = *static_cast<const KDSymbol*>(loaded.pFirstChild);
    const KDSymbol& second = *static_cast<const KDSymbol*>(loaded.pFirstChild->pNextSibling);
    // Guards the comparison above against passing trivially: the two kinds must differ from each
    // other, not merely match their originals.
    EXPECT_NE(typeid(first), typeid(second));
    EXPECT_NE(first.GetFactory()->GetIndexInCatalogue(), second.GetFactory()->GetIndexInCatalogue());
}

using LadderUserPath = CatalogueUserPath;

TEST_F(LadderUserPath, EveryKindPlacedTypedJoinedSavedAndExported)
{
    ExpectUserPath(13, Indices(), "ladder");
}

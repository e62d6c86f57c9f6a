// The path-drawn UML kinds: one table of what each kind must be, checked against cairo, the
// painted pixels, degenerate sizes and the label paint; then the worked values of the outlines
// and text boxes, the kinds painted in the line colour, the dimension lock, the bars' anchors that
// follow their width, Accept Event's notch anchor, the Time Signal and its label, default texts
// kept removed over save and load, the stored forms, and the user's road in the main window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "catalogues/symbol_uml_paths.h"
#include "blob_fixture.h"
#include "catalogue_checks.h"
#include "handles_fixture.h"
#include "clipboardstream.h"
#include "connector.h"
#include "documentfile.h"
#include "llib/gen/sdf.h"
#include "stroke.h"

#include "../../tests/editfiguretest.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;
using Box = LBoundingBox2T<float>;

// --- The outlines as cairo draws them ---

void OComponent(cairo_t* cr, float w, float h)
{
    // The body's left edge lies a quarter of the half-width in from -w, so that the two tabs can
    // stick out past it. At w = 20 it is at -15 while the tabs reach -20.
    const float x = -0.75f * w;
    // One walk round the silhouette: along the top, down the right side, back along the bottom,
    // then up the left side and out round each tab. The tabs' inner halves lie inside the body and
    // add nothing to the area, so they are left out here.
    OraclePolygon(cr, {P(x, -h), P(w, -h), P(w, h), P(x, h), P(x, 0.75f * h), P(-w, 0.75f * h), P(-w, 0.25f * h),
                       P(x, 0.25f * h), P(x, -0.25f * h), P(-w, -0.25f * h), P(-w, -0.75f * h), P(x, -0.75f * h)});
}

// The strokes differ from the silhouette because the tabs are drawn whole, across the body's edge,
// and the edge behind them is not drawn.
void OComponentLines(cairo_t* cr, float w, float h)
{
    const float x = -0.75f * w;
    // The false leaves the polygon open. It starts at the upper tab's top and ends at the lower
    // tab's bottom, so the left edge between them is missing; the next line puts back the piece
    // between the two tabs.
    OraclePolygon(cr, {P(x, -0.75f * h), P(x, -h), P(w, -h), P(w, h), P(x, h), P(x, 0.75f * h)}, false);
    OracleLine(cr, x, 0.25f * h, x, -0.25f * h);
    // Cairo takes a corner and a size. At 20 x 10 the upper tab runs from x -20 to -10 and from y
    // -7.5 to -2.5, astride the body's edge at -15.
    cairo_rectangle(cr, -w, -0.75f * h, 0.5f * w, 0.5f * h);
    cairo_rectangle(cr, -w, 0.25f * h, 0.5f * w, 0.5f * h);
}

void OPackage(cairo_t* cr, float w, float h)
{
    // The tab ends at -0.4w and the body's top is at -0.7h. At 20 x 10 that puts the step at (-8,
    // -7).
    OraclePolygon(cr, {P(-w, -h), P(-0.4f * w, -h), P(-0.4f * w, -0.7f * h), P(w, -0.7f * h), P(w, h), P(-w, h)});
}

void OPackageLines(cairo_t* cr, float w, float h)
{
    // The body is 1.7h high because it runs from -0.7h down to h. As a whole rectangle it also has
    // the line under the tab, which the silhouette must not have.
    cairo_rectangle(cr, -w, -0.7f * h, 2 * w, 1.7f * h);
    OraclePolygon(cr, {P(-w, -0.7f * h), P(-w, -h), P(-0.4f * w, -h), P(-0.4f * w, -0.7f * h)}, false);
}

void ONode(cairo_t* cr, float w, float h)
{
    // The depth comes from the smaller half-axis, so a long node does not get deeper: 20 x 10 and
    // 40 x 10 both give 2.5. The top and side faces lie outside the half-size, up to w + d on the
    // right and -h - d at the top.
    const float d = 0.25f * std::min(w, h);
    OraclePolygon(cr, {P(-w, -h), P(-w + d, -h - d), P(w + d, -h - d), P(w + d, h - d), P(w, h), P(-w, h)});
}

void ONodeLines(cairo_t* cr, float w, float h)
{
    const float d = 0.25f * std::min(w, h);
    // Left open from the front's bottom right corner to its top left one, since the front
    // rectangle below draws those two sides. The single line then joins the front's top right
    // corner to the back one.
    OraclePolygon(cr, {P(-w, -h), P(-w + d, -h - d), P(w + d, -h - d), P(w + d, h - d), P(w, h)}, false);
    OracleLine(cr, w, -h, w + d, -h - d);
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

void ONote(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(-w, -h), P(0.7f * w, -h), P(w, -0.4f * h), P(w, h), P(-w, h)});
}

void ONoteLines(cairo_t* cr, float w, float h)
{
    // The closed outline already has the slanted cut from (0.7w, -h) to (w, -0.4h). The open
    // polygon adds the two inner sides of the folded corner, which meet at (0.7w, -0.4h).
    ONote(cr, w, h);
    OraclePolygon(cr, {P(0.7f * w, -h), P(0.7f * w, -0.4f * h), P(w, -0.4f * h)}, false);
}

float OSignal(float w, float h)
{
    // The depth of the point or notch, limited by both axes. At 20 x 10 it is min(10, 3) = 3, at 4
    // x 40 it is min(2, 12) = 2. The limit of half the half-width keeps a narrow signal from
    // folding over itself.
    return std::min(0.5f * w, 0.3f * h);
}

void OSendSignal(cairo_t* cr, float w, float h)
{
    const float k = OSignal(w, h);
    // The point is at (w, 0) and the shoulders are k back from it, at x = 17 for 20 x 10.
    OraclePolygon(cr, {P(-w, h), P(w - k, h), P(w, 0), P(w - k, -h), P(-w, -h)});
}

void OAcceptEvent(cairo_t* cr, float w, float h)
{
    const float k = OSignal(w, h);
    // The right side is straight and the notch is cut into the left one, to x = k - w, which is
    // -17 at 20 x 10.
    OraclePolygon(cr, {P(-w, h), P(w, h), P(w, -h), P(-w, -h), P(k - w, 0)});
}

void OCircleW(cairo_t* cr, float w, float)
{
    // The radius is the half-width alone. The height is ignored, so a flattened kind still gives a
    // full circle.
    OracleCircle(cr, 0, 0, w);
}

void OFlowEnd(cairo_t* cr, float w, float)
{
    // The cosine of 45 degrees times the radius, so that both strokes of the cross end on the
    // circle.
    const float c = 0.70710677f * w;
    OracleCircle(cr, 0, 0, w);
    OracleLine(cr, c, c, -c, -c);
    OracleLine(cr, -c, c, c, -c);
}

void OEndDisc(cairo_t* cr, float w, float)
{
    // The inner disc has 0.8 of the radius: 4.8 for the default half-size of 6.
    OracleCircle(cr, 0, 0, 0.8f * w);
}

void ODiamond(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(0, -h), P(w, 0), P(0, h), P(-w, 0)});
}

void ORounded(cairo_t* cr, float w, float h)
{
    OracleRoundedRect(cr, w, h, 0.2f);
}

void OOffPage(cairo_t* cr, float w, float h)
{
    ORounded(cr, w, h);
    // Four strokes form a rake near the left edge: the left tine, the crossbar, the right tine,
    // then the handle. The handle runs through the crossbar at x = -0.75w, halfway between the
    // tines, and up to -0.4h.
    OracleLine(cr, -0.9f * w, 0.15f * h, -0.9f * w, -0.15f * h);
    OracleLine(cr, -0.9f * w, -0.15f * h, -0.6f * w, -0.15f * h);
    OracleLine(cr, -0.6f * w, -0.15f * h, -0.6f * w, 0.15f * h);
    OracleLine(cr, -0.75f * w, 0.15f * h, -0.75f * w, -0.4f * h);
}

void OHistory(cairo_t* cr, float w, float)
{
    // The uprights of the H are at +-0.3w and just as high, since the height is ignored here too.
    // At w = 6 that is 1.8.
    const float a = 0.3f * w;
    OracleCircle(cr, 0, 0, w);
    OracleLine(cr, a, a, a, -a);
    OracleLine(cr, -a, a, -a, -a);
    OracleLine(cr, -a, 0, a, 0);
}

void OExpansion(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    // Three dividers make four cells of equal width, each half a half-width wide.
    for (float x : {-0.5f * w, 0.0f, 0.5f * w}) OracleLine(cr, x, -h, x, h);
}

void OOptionLoop(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    // The tab's lower right corner is cut off between (-0.55w, -0.9h) and (-0.5w, -0.95h). The
    // polygon stays open on the left because that side runs along the frame. At 65 x 60 the cut
    // goes from (-35.75, -54) to (-32.5, -57).
    OraclePolygon(cr, {P(-w, -0.9f * h), P(-0.55f * w, -0.9f * h), P(-0.5f * w, -0.95f * h), P(-0.5f * w, -h),
                       P(-w, -h)},
                  false);
}

std::vector<A> Anchors(const KDAnchor* a, unsigned n)
{
    // Copies n anchors from a plain array. The count is not checked, so it must not pass the
    // array's length.
    return std::vector<A>(a, a + n);
}

// The base text box of a half-size.
Box Base(float w, float h)
{
    // The half-size box drawn in by 0.5 on each side: 20 x 10 gives -19.5, -9.5, 19.5, 9.5. With a
    // half-size below 0.5 the sides would cross, so the small sizes are tested with boxes written
    // out by hand.
    return Box(0.5f - w, 0.5f - h, w - 0.5f, h - 0.5f);
}

// Anchor positions are in units of the half-size, so they stretch with the figure. The third
// number is a sum of sides: 1 left, 2 right, 4 top, 8 bottom. A top left corner is therefore 5 and
// a centre anchor 15.
const std::vector<A> kCircle = {A(0, 1, 8), A(0, -1, 4), A(1, 0, 2), A(-1, 0, 1)};

// Built once, at the first call, and shared by the tests through the reference. Tests may keep
// pointers to its rows, since the list is not changed afterwards.
const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = [] {
        const std::vector<A> nine = Anchors(kKDAnchorSet9, 9);
        const std::vector<A> five = Anchors(kKDPathKindCentreAnchors, 5);
        const std::vector<A> twelve = Anchors(kKDTwelvePointAnchors, 12);
        // The four edge middles without the centre. The order counts, as connectors refer to an
        // anchor by its index.
        const std::vector<A> edge = {A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};
        const std::vector<A> six = {A(-1, -1, 5), A(-1, 1, 9), A(1, -1, 6), A(1, 1, 10), A(0, -1, 4), A(0, 1, 8)};
        // The three top anchors and the three bottom ones come first because Accept Event copies
        // just these six. A change to the order here changes that list too.
        const std::vector<A> send = {A(-0.5f, -1, 4), A(0, -1, 4), A(0.5f, -1, 4), A(-0.5f, 1, 8),
                                     A(0, 1, 8),      A(0.5f, 1, 8), A(-1, 0, 1),  A(1, 0, 2)};
        // Accept Event has no anchor in the middle of its left side, where the notch is cut in.
        // That leaves seven in the table; the eighth depends on the size and is added by the
        // layout.
        std::vector<A> accept(send.begin(), send.begin() + 6);
        accept.push_back(A(1, 0, 2));
        const unsigned locked = kExpectDimensionLocked;
        const unsigned lineColour = kExpectDimensionLocked | kExpectFillNotEditable;
        // Each row starts with the catalogue, the index, the name and the default half-size. An
        // empty point list skips the outline comparison. Text boxes that are not Base follow the
        // outline: Component starts right of its tabs, at -10 + 0.5, Package below its tab, at -7
        // + 0.5, and Note ends before its fold, at 14 - 0.5. Both signals keep their depth of 3
        // clear on both sides, at 17 - 0.5.
        std::vector<PathKindExpect> rows{
            {2, 4, "Component", 20, 10,
             {A(0, 0, 15), A(-0.75f, -1, 5), A(-0.75f, 1, 9), A(1, -1, 6), A(1, 1, 10), A(0, -1, 4), A(0, 1, 8),
              A(-0.75f, 0, 1), A(1, 0, 2), A(-1, -0.5f, 1), A(-1, 0.5f, 1)},
             0, Box(-9.5f, -9.5f, 19.5f, 9.5f),
             // The tabs span x from -20 to -10, y from -7.5 to -2.5 and from 2.5 to 7.5.
             {P(-15, -7.5f), P(-15, -10), P(20, -10), P(20, 10), P(-15, 10), P(-15, 7.5f), P(-15, 2.5f),
              P(-15, -2.5f), P(-20, -7.5f), P(-10, -7.5f), P(-10, -2.5f), P(-20, -2.5f), P(-20, 2.5f), P(-10, 2.5f),
              P(-10, 7.5f), P(-20, 7.5f)},
             OComponent, OComponentLines, true},
            {2, 5, "Package", 20, 10,
             {A(0, 0, 15), A(-1, -1, 5), A(-1, -0.7f, 1), A(-1, 0, 1), A(-1, 0.5f, 1), A(-1, 1, 9), A(1, -0.7f, 6),
              A(1, 0, 2), A(1, 0.5f, 2), A(1, 1, 10), A(0, -0.7f, 4), A(0.5f, -0.7f, 4), A(-0.5f, 1, 8), A(0, 1, 8),
              A(0.5f, 1, 8)},
             0, Box(-19.5f, -6.5f, 19.5f, 9.5f),
             {P(-20, -7), P(20, -7), P(20, 10), P(-20, 10), P(-20, -7), P(-20, -10), P(-8, -10), P(-8, -7)}, OPackage,
             OPackageLines, true},
            {2, 6, "Node", 20, 10, nine, 0, Base(20, 10),
             {P(-20, -10), P(-17.5f, -12.5f), P(22.5f, -12.5f), P(22.5f, 7.5f), P(20, 10), P(20, -10),
              P(22.5f, -12.5f), P(-20, -10), P(20, -10), P(20, 10), P(-20, 10)},
             ONode, ONodeLines, true},
            {2, 7, "Note", 20, 10,
             {A(0, 0, 15), A(-1, -1, 5), A(-1, 1, 9), A(1, 1, 10), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)},
             0, Box(-19.5f, -9.5f, 13.5f, 9.5f),
             {P(-20, -10), P(14, -10), P(20, -4), P(20, 10), P(-20, 10), P(14, -10), P(14, -4), P(20, -4)}, ONote,
             ONoteLines, true},
            {2, 8, "Use Case", 20, 10, five, 0, Base(20, 10), {}, OracleEllipse, nullptr, true},
            {2, 10, "Send Signal", 20, 10, send, 0, Box(-16.5f, -9.5f, 16.5f, 9.5f),
             {P(-20, 10), P(17, 10), P(20, 0), P(17, -10), P(-20, -10)}, OSendSignal, nullptr, true},
            {2, 11, "Accept Event", 20, 10, accept, 0, Box(-16.5f, -9.5f, 16.5f, 9.5f),
             {P(-20, 10), P(20, 10), P(20, -10), P(-20, -10), P(-17, 0)}, OAcceptEvent, nullptr, true},
            {2, 12, "Start", 5, 5, kCircle, lineColour, Base(5, 5), {}, OCircleW, nullptr, true, OCircleW},
            {2, 13, "End", 6, 6, kCircle, lineColour, Base(6, 6), {}, OCircleW, nullptr, true, OEndDisc, OCircleW},
            {2, 14, "Flow End", 6, 6, kCircle, locked, Base(6, 6), {}, OCircleW, OFlowEnd, true},
            {2, 15, "Join", 18, 1.6f, {A(0, 1, 8), A(-0.5f, -1, 4), A(0.5f, -1, 4)}, kExpectFillNotEditable,
             Base(18, 1.6f), {}, OracleRect, nullptr, true, OracleRect},
            {2, 16, "Fork", 18, 1.6f, {A(0, -1, 4), A(-0.5f, 1, 8), A(0.5f, 1, 8)}, kExpectFillNotEditable,
             Base(18, 1.6f), {}, OracleRect, nullptr, true, OracleRect},
            {2, 17, "Branch/Merge", 10, 10, {A(0, -1, 4), A(-1, 0, 1), A(1, 0, 2), A(0, 1, 8)}, locked, Base(10, 10),
             {P(0, -10), P(10, 0), P(0, 10), P(-10, 0)}, ODiamond, nullptr, true},
            {2, 18, "Action", 20, 10, twelve, 0, Base(20, 10), {}, ORounded, nullptr, true},
            {2, 28, "Off Page Activity", 20, 10, edge, kExpectOwnStyle, Base(20, 10), {}, OOffPage, nullptr, true},
            {2, 29, "History Pseudostate", 6, 6, kCircle, locked, Base(6, 6), {}, OHistory, nullptr, true},
            {2, 31, "Container", 45, 30, nine, kExpectOwnStyle, Base(45, 30),
             {P(-45, -30), P(45, -30), P(45, 30), P(-45, 30)}, OracleRect, nullptr, true},
            {2, 32, "Expansion Node", 15, 4, six, 0, Base(15, 4),
             {P(-15, -4), P(15, -4), P(15, 4), P(-15, 4), P(-7.5f, -4), P(-7.5f, 4), P(0, -4), P(0, 4), P(7.5f, -4),
              P(7.5f, 4)},
             OExpansion, nullptr, true},
            // Hit inside the whole frame, although only the tab is filled.
            {2, 33, "Option Loop", 65, 60, six, kExpectOwnStyle, Base(65, 60),
             {P(-65, -60), P(65, -60), P(65, 60), P(-65, 60), P(-65, -54), P(-35.75f, -54), P(-32.5f, -57),
              P(-32.5f, -60), P(-65, -60)},
             OOptionLoop, OOptionLoop, true},
        };
        // Circles and ellipses of four Beziers.
        for (PathKindExpect& k : rows)
            if (k.index == 8 || k.index == 12 || k.index == 13 || k.index == 14 || k.index == 29) k.curveSlack = 0.15f;
        return rows;
    }();
    return kinds;
}

// The kinds that the table checks leave to tests of their own: the composite Time Signal and the
// Interrupting Edge, hit as a plain rectangle.
const std::vector<PathKindExpect>& OwnKinds()
{
    // The order is relied on: the tests below take the Time Signal as entry 0 and the Interrupting
    // Edge as entry 1. Neither has a cairo outline, so neither can go through the comparison with
    // cairo.
    static const std::vector<PathKindExpect> kinds = {
        {2, 19, "Time Signal", 10, 15, {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8)}, 0, Base(10, 15),
         {P(-10, 15), P(10, 15), P(0, 0), P(-10, -15), P(10, -15), P(0, 0)}, nullptr, nullptr, true},
        {2, 30, "Interrupting Edge", 6, 3, {A(0, 0, 15)}, kExpectFillNotEditable, Base(6, 3),
         {P(-6, -3), P(6, -3), P(-6, 2.7f), P(6, 2.7f), P(5.4f, 2.4f), P(6, 2.7f), P(5.4f, 3)}, nullptr, nullptr,
         true},
    };
    return kinds;
}

KDSymbolFactory* Kind(unsigned index)
{
    return KDSymbolLibrary::GetFactory(2, index);
}

// Gives an empty string for a null symbol, a symbol without a text and a text without a buffer. A
// removed text and an emptied one therefore read the same, which the save and load checks below
// count on.
std::string TextOf(const KDSymbol* s)
{
    return s && s->pText && s->pText->text.text.GetBuffer() ? s->pText->text.text.GetBuffer() : std::string();
}

std::vector<P> StrokedAt(unsigned index, Vec2<float> size)
{
    return PathKindStrokedAt(Kind(index), size);
}

// Each axis is compared on its own, so the tolerance is a small square. A coordinate that is not a
// number fails both comparisons and so counts as not near.
bool Near(P p, float x, float y, float tolerance = 1e-4f)
{
    return std::fabs(p.x - x) <= tolerance && std::fabs(p.y - y) <= tolerance;
}

// Asks whether a point occurs anywhere in the path and says nothing of order or repeats. Tests
// that depend on the order use Near on a given index instead.
bool Has(const std::vector<P>& points, float x, float y)
{
    for (const P& p : points)
        if (Near(p, x, y)) return true;
    return false;
}


// A symbol of the catalogue top-level in a document of its own, synced as the editor does.
struct PathDoc : CompositeObject {
    explicit PathDoc(unsigned index, Vec2<float> at = Vec2<float>(40, 30)) : CompositeObject(Kind(index))
    {
        // The default position of (40, 30) is part of several expected values below, such as 30 -
        // 1.6 for the top of a Fork.
        if (symbol) symbol->vPosition = at;
    }
};

// What a resize by the handles does to a figure's half-size.
void Resize(KDSymbol& s, float w, float h)
{
    // The size alone is not enough: the flags mark the figure as resized and its text as out of
    // date. Callers still have to sync before they read anchors, connectors or children.
    s.SetHalfSize(Vec2<float>(w, h));
    s.nFigureStates |= kKDFigureStateResized;
    s.nStates |= kKDStateChanged | kKDStateTextChanged;
}

std::vector<unsigned char> Blob(const KDSymbol& s)
{
    // Saves the symbol by itself, without a document round it, so that a test can look at its
    // chunks or read it back directly.
    return VgdStream([&s](VgdWriter& w) { s.Save(w); });
}


}  // namespace

using UMLPaths = PathKindTest;

// --- The table ---

TEST_F(UMLPaths, EveryKindHasItsDefaultsAnchorsAndOverrides)
{
    for (const std::vector<PathKindExpect>* list : {&Kinds(), &OwnKinds()}) {
        for (const PathKindExpect& k : *list) {
            ExpectKindDefaults(k);
            // Use Case and Flow End, for example, have no points listed. Their shapes are left to
            // the comparison with cairo.
            if (k.outline.empty()) continue;
            PathKindObject o(k);
            ExpectOutlinePoints(k, PathKindStrokedPath(o));
        }
    }
}

TEST_F(UMLPaths, BoundsAndHitsAgreeWithCairo)
{
    // Runs over this list only, since the rows of OwnKinds have no outline to draw with cairo.
    for (const PathKindExpect& k : Kinds()) {
        // Left to tests of their own: cairo measures the stroke of a circle as small as Start's
        // up to 0.07 wide of it, and the bars are too thin for the grid of points.
        if (k.index == 12 || k.index == 15 || k.index == 16) continue;
        ExpectMatchesOracle(k);
    }
}

TEST_F(UMLPaths, BoundsCoverEveryPaintedPixel)
{
    for (const PathKindExpect& k : Kinds()) ExpectBoundsCoverPaint(k);
    ExpectBoundsCoverPaint(OwnKinds()[1]);
    // The Time Signal's label is a child symbol with a node of its own, so its paint has to be
    // gathered from two nodes. The check for a single node would miss it.
    ExpectCompositeBoundsCoverPaint(KindName(OwnKinds()[0]), Kind(19));
}

TEST_F(UMLPaths, ZeroHalfSizeGivesFiniteAnswers)
{
    // A half-size of zero is where quotients break down. The notch anchor of Accept Event, (k - w)
    // / w, would be 0 / 0.
    for (const std::vector<PathKindExpect>* list : {&Kinds(), &OwnKinds()})
        for (const PathKindExpect& k : *list) ExpectFiniteWhenDegenerate(k);
}

TEST_F(UMLPaths, LabelIsPaintedOncePerPaint)
{
    // Several kinds paint their fill and their lines as separate shapes. The label must still come
    // out once, not once for each shape.
    for (const PathKindExpect& k : Kinds()) ExpectOneTextPaint(k);
    ExpectOneTextPaint(OwnKinds()[1]);
    ExpectCompositeOneTextPaint(KindName(OwnKinds()[0]), Kind(19));
}

TEST_F(UMLPaths, NodesThatKeepTextEditingOffTheSymbol)
{
    for (unsigned i : {4u, 8u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 28u, 29u, 30u, 31u, 32u, 33u}) {
        SCOPED_TRACE(i);
        PathKindObject o(Kind(i));
        ASSERT_NE(o.node, nullptr);
        // These six refuse a text of their own. For the Time Signal that is because its words
        // belong to the child label, which is edited as a separate symbol.
        const bool fixed = i == 12 || i == 13 || i == 14 || i == 15 || i == 16 || i == 19;
        EXPECT_EQ(o.node->IsTextEditable(), !fixed);
    }
}

// --- Worked values ---

TEST_F(UMLPaths, TextBoxesAtOtherSizes)
{
    // Component's box runs from 0.5 - 0.5w to w - 0.5; the two meet at 1/6 when w = 2/3, and
    // anything smaller collapses the whole box to zero. Package and Note swap top and bottom
    // instead: at h = 0.5 Package has 0.5 - 0.35 = 0.15 above and 0 below. A width that would be
    // negative becomes 0, as for Note at w = 0.5, where the right side would be 0.35 - 0.5.
    ExpectTextBoxes(2, {
        {"component just wide enough", 4, Vec2<float>(2.0f / 3, 10), Box(1.0f / 6, -9.5f, 1.0f / 6, 9.5f)},
        {"component below a half-width of 2/3", 4, Vec2<float>(0.66f, 10), Box(0, 0, 0, 0)},
        {"component below a half-height of 0.5", 4, Vec2<float>(20, 0.49f), Box(0, 0, 0, 0)},
        {"package top and bottom swapped when 1.7h < 1", 5, Vec2<float>(20, 0.5f), Box(-19.5f, 0, 19.5f, 0.15f)},
        {"note narrower than its fold: no negative width", 7, Vec2<float>(0.5f, 10), Box(0, -9.5f, 0, 9.5f)},
        {"note flat: swapped", 7, Vec2<float>(20, 0.2f), Box(-19.5f, -0.3f, 13.5f, 0.3f)},
        {"send signal 4 x 40: k = 2", 10, Vec2<float>(4, 40), Box(-1.5f, -39.5f, 1.5f, 39.5f)},
        {"send signal 0.5 x 10: k = 0.25", 10, Vec2<float>(0.5f, 10), Box(0, -9.5f, 0, 9.5f)},
        {"accept event 0.5 x 10", 11, Vec2<float>(0.5f, 10), Box(0, -9.5f, 0, 9.5f)},
    });
}

TEST_F(UMLPaths, NoteOfNegativeTextWidthIsLaidOutAtWidthZero)
{
    PathKindObject o(Kind(7));
    // At w = 0.3 the sides would be 0.2 and 0.21 - 0.5 = -0.29, a width of -0.49. The size is set
    // before the text, so that the text is laid out with it.
    o.symbol->vHalfSize = Vec2<float>(0.3f, 10);
    PathKindSetText(*o.symbol, "a few words");
    EXPECT_FLOAT_EQ(o.symbol->pText->layoutWidth, 0);
    // Breaking lines at width zero must still come to an end with a usable height, as other layout
    // is computed from it.
    EXPECT_TRUE(std::isfinite(o.symbol->pText->GetHeight()));
}

TEST_F(UMLPaths, OutlinesFollowTheHalfSize)
{
    // Node: the depth is a quarter of the smaller half-axis; the bounds take in the faces.
    for (const Vec2<float>& size : {Vec2<float>(20, 10), Vec2<float>(40, 10)}) {
        SCOPED_TRACE(size.x);
        const std::vector<P> node = StrokedAt(6, size);
        // Both sizes have 10 as the smaller half-axis, so the depth stays 2.5 and the back corner
        // is at x = 22.5 and then 42.5. A depth taken from the width would fail at the second
        // size.
        EXPECT_TRUE(Has(node, size.x + 2.5f, -12.5f));
        PathKindObject o(Kind(6));
        o.symbol->vHalfSize = size;
        // The object has no line, so the bounds can be compared with the bare outline, without an
        // allowance for half a line width.
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        const Box b = o.node->ComputeSceneBounds();
        EXPECT_NEAR(b.right, size.x + 2.5f, 1e-4);
        EXPECT_NEAR(b.top, -12.5f, 1e-4);
    }
    // Send Signal 4 x 40: the point is 2 deep.
    EXPECT_TRUE(Has(StrokedAt(10, Vec2<float>(4, 40)), 2, 40));
    // Action: corner radius 0.2 min(w, h).
    struct Rounded {
        Vec2<float> size;
        float r;
    };
    // The second case shows that the smaller axis decides: 0.2 * min(100, 5) = 1, not 20.
    for (const Rounded& c : {Rounded{Vec2<float>(20, 10), 2}, Rounded{Vec2<float>(100, 5), 1}}) {
        SCOPED_TRACE(c.size.x);
        const std::vector<P> p = StrokedAt(18, c.size);
        ASSERT_GE(p.size(), 2u);
        // The path starts where the top left corner ends and runs along the top edge, so its first
        // two points give the radius directly. For 20 x 10 they are (-18, -10) and (18, -10).
        EXPECT_TRUE(Near(p[0], -(c.size.x - c.r), -c.size.y));
        EXPECT_TRUE(Near(p[1], c.size.x - c.r, -c.size.y));
        EXPECT_TRUE(Has(p, c.size.x, -(c.size.y - c.r)));
    }
    // Off Page Activity: radius 2, the rake from x -18 to -12, its handle from y 1.5 up to -4.
    const std::vector<P> rake = StrokedAt(28, Vec2<float>(20, 10));
    // The rounded frame comes first in the path, so point 0 shows its radius: -(20 - 2). The
    // rake's points come later and are looked up without regard to order.
    EXPECT_TRUE(Near(rake[0], -18, -10));
    for (const P& p : {P(-18, 1.5f), P(-18, -1.5f), P(-12, -1.5f), P(-12, 1.5f), P(-15, 1.5f), P(-15, -4)})
        EXPECT_TRUE(Has(rake, p.x, p.y)) << p.x << "," << p.y;
    // History Pseudostate: the H at +-1.8, and a circle of radius w whatever the height.
    const std::vector<P> h = StrokedAt(29, Vec2<float>(6, 6));
    for (const P& p : {P(1.8f, 1.8f), P(1.8f, -1.8f), P(-1.8f, 1.8f), P(-1.8f, -1.8f), P(-1.8f, 0), P(1.8f, 0)})
        EXPECT_TRUE(Has(h, p.x, p.y)) << p.x << "," << p.y;
    const std::vector<P> flat = StrokedAt(29, Vec2<float>(6, 2));
    for (const P& p : {P(6, 0), P(0, 6), P(-6, 0), P(0, -6)}) EXPECT_TRUE(Has(flat, p.x, p.y)) << p.x << "," << p.y;
    // Option Loop 65 x 60: the tab from -65 to -32.5, 6 deep.
    const std::vector<P> loop = StrokedAt(33, Vec2<float>(65, 60));
    EXPECT_TRUE(Has(loop, -32.5f, -60));
    EXPECT_TRUE(Has(loop, -65, -54));
}

TEST_F(UMLPaths, OptionLoopIsHitAtItsCentreAlthoughOnlyItsTabIsFilled)
{
    PathKindObject o(Kind(33));
    PathKindBare(*o.symbol);
    o.symbol->pStroke = PathKindStroke(1);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    const Mat2<float> view;
    // The view is the identity, so the points are in the figure's own units. The centre is far
    // from the tab and from each line, so a hit there can only come from the frame's inside; x =
    // 80 is well past the edge at 65.
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 0), view, nullptr));
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(80, 0), view, nullptr));
    // Only the tab is filled.
    RecordingPainter recorder;
    o.node->Paint(recorder, view, nullptr);
    const RecordingPainter::Call* fill = recorder.First("FillPath");
    ASSERT_NE(fill, nullptr);
    // Drawn half a line width inside its outline.
    EXPECT_NEAR(fill->bounds.right, -32.5f * 64.5f / 65, 1e-3);
    EXPECT_NEAR(fill->bounds.bottom, -54 * 59.5f / 60, 1e-3);
}

TEST_F(UMLPaths, InterruptingEdgeIsHitAsItsRectangleAndBoundedAroundItsArrowhead)
{
    PathKindObject o(Kind(30));
    o.symbol->pStroke = PathKindStroke(2);
    // The plain figure's bounds with half the stroke, grown where the arrowhead's mitred tip
    // passes them.
    const Box b = o.node->ComputeSceneBounds();
    EXPECT_LE(b.left, -7);
    EXPECT_LE(b.top, -4);
    EXPECT_GE(b.bottom, 4);
    EXPECT_GT(b.right, 7.1f) << "the tip's mitre reaches past x = 7";
    ExpectBoundsCoverPaint(OwnKinds()[1]);
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(10, 10, 100, 100);
    // Hit tests take view coordinates. This turns a point of the figure into one, so (6, 0)
    // becomes (160, 100).
    const auto at = [&](float x, float y) { return view.Transform(Vec2<float>(x, y)); };
    // Without a fill the base figure is hit on its stroke band only, not on the zigzag.
    EXPECT_TRUE(o.node->TestOverlapPoint(at(6, 0), view, nullptr));
    // The zigzag's diagonal passes x = 0 at y = -0.15, so this point is about 0.95 from it and
    // lies within the painted line, which is 1 wide to each side. It must still miss, as the hit
    // shape is the rectangle.
    EXPECT_FALSE(o.node->TestOverlapPoint(at(0, 0.9f), view, nullptr));
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    // The same kind of inner point counts once there is a fill, because the whole rectangle is
    // then hit. The point at x = 9 stays outside even with the line's half width added.
    EXPECT_TRUE(o.node->TestOverlapPoint(at(-4, 1.5f), view, nullptr));
    EXPECT_FALSE(o.node->TestOverlapPoint(at(9, 0), view, nullptr));
}

// --- Painted in the line colour ---

// The radius of a circle path as painted (half its bounds' width).
float Radius(const LBoundingBox2T<float>& b)
{
    // Half the width of the bounds is the radius only for a path that is a full circle. The
    // outline is made of curves, hence the loose tolerance of the callers.
    return (b.right - b.left) / 2;
}

TEST_F(UMLPaths, StartAndEndPaintDiscsInTheLineColour)
{
    // Two colours that cannot be mistaken for each other, so that the recorded brush tells which
    // of the two was used.
    const LGuiColorAlpha line(0, 0x8000, 0xFF00, 255), fill(0xFF00, 0, 0, 255);
    struct Case {
        const char* what;
        unsigned index;
        bool stroke;
        float disc;  // the filled disc's radius
        float ring;  // the stroked ring's radius; 0 for none
    };
    // With a line, the disc is scaled to fit inside it: Start gives 5 - 1 = 4, and End 0.8 * (6 -
    // 1) = 4. The End's ring stays at the full radius of 6, so its line is centred on the outline.
    // Without a line nothing is scaled: 5 for Start and 0.8 * 6 = 4.8 for End.
    const Case cases[] = {
        {"start with a 2-wide line", 12, true, 4, 0},
        {"start without a line: the fill, unscaled", 12, false, 5, 0},
        {"end with a 2-wide line", 13, true, 4, 6},
        {"end without a line", 13, false, 4.8f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathKindObject o(Kind(c.index));
        o.symbol->pFillBrush = new KDSolidBrush(fill);
        if (c.stroke) {
            o.symbol->pStroke = PathKindStroke(2);
            // The cast is unchecked and relies on the helper's stroke having a solid brush.
            static_cast<KDSolidBrush*>(o.symbol->pStroke->pBrush)->colour = line;
        }
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        ASSERT_EQ(recorder.Count("FillPath"), 1);
        const RecordingPainter::Call* disc = recorder.First("FillPath");
        EXPECT_NEAR(Radius(disc->bounds), c.disc, 0.05f);
        // The line colour wins whenever there is a line. The fill colour appears only as the
        // replacement when there is none.
        EXPECT_EQ(disc->brush.colour, c.stroke ? line : fill);
        // Without a line End has no ring at all, and Start has none in either case.
        ASSERT_EQ(recorder.Count("DrawPath"), c.ring > 0 ? 1 : 0);
        if (c.ring > 0) {
            const RecordingPainter::Call* ring = recorder.First("DrawPath");
            EXPECT_NEAR(Radius(ring->bounds), c.ring, 0.05f);
            EXPECT_EQ(ring->brush.colour, line);
            EXPECT_FLOAT_EQ(ring->width, 2);
        }
    }
    // With neither, only the text.
    PathKindObject bare(Kind(12));
    // A text is given so that the paint has something to show. It proves that painting went on
    // after finding neither line nor fill.
    PathKindSetText(*bare.symbol, "x");
    RecordingPainter recorder;
    bare.node->Paint(recorder, Mat2<float>(), nullptr);
    EXPECT_EQ(recorder.Count("FillPath") + recorder.Count("DrawPath"), 0);
    EXPECT_GT(recorder.Count("DrawText"), 0);
}

TEST_F(UMLPaths, BarsAreFilledInTheLineColourAndTheirFillShowsOnlyWithoutALine)
{
    const LGuiColorAlpha line(0, 0x8000, 0xFF00, 255), fill(0xFF00, 0, 0, 255);
    for (unsigned index : {15u, 16u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kind(index));
        o.symbol->pFillBrush = new KDSolidBrush(fill);
        o.symbol->pStroke = PathKindStroke(1);
        static_cast<KDSolidBrush*>(o.symbol->pStroke->pBrush)->colour = line;
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        ASSERT_EQ(recorder.Count("FillPath"), 1);
        EXPECT_EQ(recorder.Count("DrawPath"), 0) << "no outline";
        const RecordingPainter::Call* bar = recorder.First("FillPath");
        // The bar has both a line and a fill here, and the single filled shape takes the line's
        // colour. The fill's own colour does not show at all.
        EXPECT_EQ(bar->brush.colour, line);
        // Half a line width inside the half-size box.
        EXPECT_NEAR(bar->bounds.right, 17.5f, 1e-4);
        EXPECT_NEAR(bar->bounds.bottom, 1.1f, 1e-4);
        // The stroke is deleted by hand and the pointer cleared before the next paint, which would
        // otherwise read freed memory.
        delete o.symbol->pStroke;
        o.symbol->pStroke = nullptr;
        RecordingPainter plain;
        o.node->Paint(plain, Mat2<float>(), nullptr);
        ASSERT_EQ(plain.Count("FillPath"), 1);
        EXPECT_EQ(plain.First("FillPath")->brush.colour, fill);
        // Without a line there is nothing to make room for, so the bar fills its whole half-width
        // of 18 instead of 17.5.
        EXPECT_NEAR(plain.First("FillPath")->bounds.right, 18, 1e-4);
        // Bounds and hits: the bar itself.
        const Box b = o.node->ComputeSceneBounds();
        ExpectBoxNear(b, Box(-18, -1.6f, 18, 1.6f));
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(10, 10, 0, 0);
        // The bar is 1.6 high to each side, so y = 1 is inside and y = 3 outside. The view
        // enlarges ten times, which keeps the two points clearly apart.
        EXPECT_TRUE(o.node->TestOverlapPoint(view.Transform(Vec2<float>(17, 1)), view, nullptr));
        EXPECT_FALSE(o.node->TestOverlapPoint(view.Transform(Vec2<float>(17, 3)), view, nullptr));
    }
    // A Start's bounds reach its radius plus half the line.
    PathKindObject start(Kind(12));
    start.symbol->pStroke = PathKindStroke(2);
    const Box b = start.node->ComputeSceneBounds();
    EXPECT_NEAR(b.right, 6, 0.02f);
    EXPECT_NEAR(b.top, -6, 0.02f);
}

// --- Dimension lock ---

using UMLPathsHandles = CatalogueHandles<2>;

TEST_F(UMLPathsHandles, LockedKindsScaleBothAxesByOneFactor)
{
    struct Case {
        const char* what;
        unsigned index;
        Vec2<float> size;
    };
    const Case cases[] = {
        {"branch/merge", 17, Vec2<float>(10, 10)},
        {"history pseudostate", 29, Vec2<float>(6, 6)},
        {"start", 12, Vec2<float>(5, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KDSymbol* s = Place(c.index, c.size);
        // The handles belong to a figure being edited, so the drag makes sense only once editing
        // has started.
        ASSERT_NE(Edit(s), nullptr);
        // The right handle dragged out by the width, the left edge kept: twice as wide.
        DragHandle(Handle(*s, c.size.x, 0), Handle(*s, 3 * c.size.x, 0));
        // For Branch/Merge the left edge stays at -10 and the right one goes to 30: a width of 40
        // and a half-width of 20. The lock gives the height the same factor of 2, although the
        // handle moved sideways only.
        EXPECT_NEAR(s->vHalfSize.x, 2 * c.size.x, 1e-3);
        EXPECT_NEAR(s->vHalfSize.y, 2 * c.size.y, 1e-3);
    }
    // A free kind does not.
    KDSymbol* free = Place(18, Vec2<float>(20, 10));
    ASSERT_NE(Edit(free), nullptr);
    DragHandle(Handle(*free, 20, 0), Handle(*free, 60, 0));
    // From -20 to 60 is a width of 80, so the half-width doubles to 40 while the height stays at
    // 10.
    EXPECT_NEAR(free->vHalfSize.x, 40, 1e-3);
    EXPECT_NEAR(free->vHalfSize.y, 10, 1e-3);
}

// --- Join and Fork ---

TEST_F(UMLPaths, BarAnchorsFollowTheHalfWidth)
{
    struct Case {
        float w;
        std::vector<float> xs;
    };
    // The cases fit two flows for each full 10 of half-width and never fewer than two: 19.99 gives
    // 2, 20 gives 4 and 39.9 gives 6. They sit in the middle of equal shares of the bar, so four
    // flows are at -0.75, -0.25, 0.25 and 0.75.
    const Case cases[] = {
        {18, {-0.5f, 0.5f}},
        {9.99f, {-0.5f, 0.5f}},
        {0.1f, {-0.5f, 0.5f}},
        {19.99f, {-0.5f, 0.5f}},
        {20, {-0.75f, -0.25f, 0.25f, 0.75f}},
        {39.9f, {-5.0f / 6, -0.5f, -1.0f / 6, 1.0f / 6, 0.5f, 5.0f / 6}},
    };
    for (unsigned index : {15u, 16u}) {
        const bool fork = index == 16;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(index) + " at " + std::to_string(c.w));
            PathDoc d(index);
            Resize(*d.symbol, c.w, 1.6f);
            d.Sync();
            const KDSymbol& s = *d.symbol;
            // Anchor 0 is the single flow on the other side of the bar, so there is one more
            // anchor than there are positions listed.
            ASSERT_EQ(s.GetAnchorCount(), c.xs.size() + 1);
            // A Fork takes its single flow in at the top and sends the others out at the bottom; a
            // Join is the reverse. Anchor 0 keeps its place at each width, which makes it a stable
            // target for connectors.
            EXPECT_EQ(s.GetAnchorPosition(0), Vec2<float>(0, fork ? -1 : 1));
            EXPECT_EQ(s.GetAnchorDirection(0), fork ? 4u : 8u);
            for (unsigned i = 0; i < c.xs.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_NEAR(s.GetAnchorPosition(i + 1).x, c.xs[i], 1e-6);
                EXPECT_EQ(s.GetAnchorPosition(i + 1).y, fork ? 1 : -1);
                EXPECT_EQ(s.GetAnchorDirection(i + 1), fork ? 8u : 4u);
            }
        }
    }
}

TEST_F(UMLPaths, BarWidthsFromAFileCapTheAnchorCount)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float w;
        unsigned count;
    };
    // Converting a float too large for the integer type, or one that is not a number, is undefined
    // in C++, so the width has to be limited before the flows are counted. Values without a
    // sensible width fall back to two flows and three anchors. The last case stays below the
    // limit: 2 * 499 + 1 = 999.
    const Case cases[] = {
        {"ten million", 1e7f, kKDUMLBarMaxFlows + 1},
        {"past 2^31", 3e9f, kKDUMLBarMaxFlows + 1},
        {"the largest float", std::numeric_limits<float>::max(), kKDUMLBarMaxFlows + 1},
        {"infinite", inf, kKDUMLBarMaxFlows + 1},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 3},
        {"negative", -50, 3},
        {"just under the cap", 4999.5f, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A bar on its own, outside a document, whose layout is called directly. Nothing on the
        // way can correct the width first.
        KDSymbolUMLJoin join;
        join.vHalfSize.x = c.w;  // as a file holds it, unchecked
        join.ComputeLayout();
        EXPECT_EQ(join.GetAnchorCount(), c.count);
        for (unsigned i = 0; i < join.GetAnchorCount(); ++i) {
            EXPECT_TRUE(std::isfinite(join.GetAnchorPosition(i).x));
            // However many flows there are, they have to stay on the bar, which spans -1 to 1 in
            // units of the half-width.
            EXPECT_GE(join.GetAnchorPosition(i).x, -1);
            EXPECT_LE(join.GetAnchorPosition(i).x, 1);
        }
    }
}

TEST_F(UMLPaths, NarrowedForkMovesAConnectorPastItsAnchorsToAnchorZero)
{
    PathDoc d(16);
    Resize(*d.symbol, 35, 1.6f);
    d.Sync();
    // A half-width of 35 holds three full tens, so six flows and anchor 0. The connector can
    // therefore be attached to anchor 5, which the narrowed bar will not have.
    ASSERT_EQ(d.symbol->GetAnchorCount(), 7u);
    KDConnector* k = new KDConnector;
    d.doc.SetConnectorType(k, kKDConnectorStraight);
    // Append takes an array of KDObject pointers. The address of a KDConnector pointer does not
    // convert to that, so a variable of the base type is needed.
    KDObject* o = k;
    d.doc.Append(&o, 1, nullptr);
    d.doc.SetConnectionA(k, d.symbol, 5);
    d.Sync();
    ASSERT_GE(k->arPoints.size, 2u);
    // Anchor 5 is the fifth flow, at 0.5 of the half-width: x = 40 + 17.5. This shows that the
    // connector really started there before the bar shrinks.
    EXPECT_NEAR(k->arPoints[0].x, d.symbol->GetSceneAnchor(5).x, 1e-4);
    Resize(*d.symbol, 18, 1.6f);
    d.Sync();
    ASSERT_EQ(d.symbol->GetAnchorCount(), 3u);
    // The stored index itself is rewritten, not just the end point. Widening the bar again would
    // therefore not take the connector back to anchor 5. Asking the symbol for an anchor past its
    // list follows another rule, checked below: the last anchor answers.
    EXPECT_EQ(k->nAnchorA, 0u);
    // Anchor 0 of a Fork is the middle of its top edge, here (40, 28.4).
    EXPECT_NEAR(k->arPoints[0].x, 40, 1e-4);
    EXPECT_NEAR(k->arPoints[0].y, 30 - 1.6f, 1e-4);
    // Past the list: the last anchor answers.
    EXPECT_EQ(d.symbol->GetAnchorPosition(5), d.symbol->GetAnchorPosition(2));
    EXPECT_EQ(d.symbol->GetAnchorDirection(5), d.symbol->GetAnchorDirection(2));
}

TEST_F(UMLPaths, BarsRebuildTheirAnchorsAtEverySync)
{
    // A tall Join keeps its anchors: only the half-width counts.
    PathDoc d(15);
    d.Sync();
    // A height far above the width would add flows if the layout used the longer side.
    Resize(*d.symbol, 18, 200);
    d.Sync();
    ASSERT_EQ(d.symbol->GetAnchorCount(), 3u);
    EXPECT_EQ(d.symbol->GetAnchorPosition(1), Vec2<float>(-0.5f, -1));
    // An anchor added by hand to a Fork is gone after the next sync.
    PathDoc f(16);
    f.Sync();
    const KDAnchor extra[] = {{0, -1, 4}, {-0.5f, 1, 8}, {0.5f, 1, 8}, {0.9f, 0, 2}};
    // The layout owns a bar's list and builds it anew from the half-width, so anchors set from
    // outside last only until the next sync.
    f.symbol->SetAnchors(extra, 4);
    f.Sync();
    EXPECT_EQ(f.symbol->GetAnchorCount(), 3u);
    // A bar left alone is not marked changed by its layout.
    f.symbol->ComputeLayout();
    // If the layout set this flag even when the anchors came out the same, each sync would leave
    // the bar looking changed.
    EXPECT_EQ(f.symbol->nStates & kKDStateChanged, 0u);
}

// --- Accept Event ---

TEST_F(UMLPaths, AcceptEventGainsItsNotchAnchorAtTheFirstSync)
{
    PathDoc d(11);
    // A new symbol has only the seven anchors that do not depend on its size.
    ASSERT_EQ(d.symbol->GetAnchorCount(), 7u);
    d.Sync();
    ASSERT_EQ(d.symbol->GetAnchorCount(), 8u);
    // The notch is at k - w = 3 - 20 = -17, and divided by the half-width that is -0.85.
    EXPECT_NEAR(d.symbol->GetAnchorPosition(7).x, -0.85f, 1e-6);
    EXPECT_EQ(d.symbol->GetAnchorPosition(7).y, 0);
    EXPECT_EQ(d.symbol->GetAnchorDirection(7), 1u);
    Resize(*d.symbol, 40, 10);
    d.Sync();
    // The depth is still min(20, 3) = 3, so the anchor moves to -37 / 40 = -0.925. A fixed
    // fraction would leave it off the notch.
    EXPECT_NEAR(d.symbol->GetAnchorPosition(7).x, -0.925f, 1e-6);
    // Another list is replaced by the eight at the next sync.
    d.symbol->SetAnchors(kKDAnchorSet9, 9);
    d.Sync();
    ASSERT_EQ(d.symbol->GetAnchorCount(), 8u);
    // Index 6 is the right edge again and the notch comes last. The first seven keep their numbers
    // when the eighth is added, so connectors stay where they were.
    EXPECT_EQ(d.symbol->GetAnchorPosition(6), Vec2<float>(1, 0));
    // No width: finite.
    d.symbol->vHalfSize = Vec2<float>(0, 10);
    // The layout is called directly, as only its arithmetic at w = 0 is of interest.
    d.symbol->ComputeLayout();
    EXPECT_TRUE(std::isfinite(d.symbol->GetAnchorPosition(7).x));
}

// --- Time Signal ---

TEST_F(UMLPaths, TimeSignalLabelSitsCentredUnderTheHourglassAndTurnsWithIt)
{
    PathDoc d(19);
    d.Sync();
    KDSymbolUMLTime* t = dynamic_cast<KDSymbolUMLTime*>(d.symbol);
    ASSERT_NE(t, nullptr);
    KDSymbolUMLChild* label = t->Label();
    // The label must exist after the first sync without anyone having added it.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(TextOf(label), "Time signal");
    EXPECT_EQ(label->pParent, t);
    EXPECT_EQ(label->GetFactory(), GetUMLChildFactory());
    EXPECT_EQ(label->pFillBrush, nullptr);
    EXPECT_FLOAT_EQ(label->vHalfSize.x, 10);
    // The label's height comes from its text and font, so the test takes it as found and measures
    // the positions against it.
    const float hl = label->vHalfSize.y;
    EXPECT_GT(hl, 1);
    EXPECT_NEAR(label->vPosition.x, 40, 1e-4);
    // The label's centre is its own half-height below the hourglass's bottom edge, so the two
    // touch without overlapping.
    EXPECT_NEAR(label->vPosition.y, 30 + 15 + hl, 1e-4);
    // Moved, resized and turned: the label follows, its size untouched.
    Resize(*t, 20, 25);
    t->vPosition = Vec2<float>(100, 80);
    const float r = 30 * float(M_PI) / 180;
    ASSERT_TRUE(t->SetRotation(Rot2<float>(std::cos(r), std::sin(r))));
    // The position and rotation were set directly, so the flags have to be set by hand for the
    // sync to carry them over to the label.
    t->nFigureStates |= kKDFigureStateMoved | kKDFigureStateRotated;
    d.Sync();
    // The hourglass is now twice as wide, but the label keeps its own size; only its place and its
    // angle follow.
    EXPECT_FLOAT_EQ(label->vHalfSize.x, 10);
    EXPECT_NEAR(label->vHalfSize.y, hl, 1e-4);
    EXPECT_FLOAT_EQ(label->rRotation.c, t->rRotation.c);
    EXPECT_FLOAT_EQ(label->rRotation.s, t->rRotation.s);
    // Turning the label's position back into the hourglass's own axes removes the move and the
    // rotation. What remains is straight below the centre, at 25 + hl.
    const Vec2<float> local = t->GetFigureMatrix().InverseTransform(label->vPosition);
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 25 + hl, 1e-3);
}

TEST_F(UMLPaths, AClickInTheTimeSignalLabelHitsBothNodes)
{
    PathDoc d(19);
    d.Sync();
    KDSymbolUMLTime* t = static_cast<KDSymbolUMLTime*>(d.symbol);
    KDSymbolUMLChild* label = t->Label();
    ASSERT_NE(label, nullptr);
    // One node for the hourglass and one for its label, in that order.
    ASSERT_EQ(d.nodes.size(), 2u);
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(2, 2, 10, 10);
    // Eight units to the right of the label's centre, still inside its half-width of 10.
    const Vec2<float> inLabel = view.Transform(label->vPosition + Vec2<float>(8, 0));
    EXPECT_TRUE(d.nodes[0]->TestOverlapPoint(inLabel, view, nullptr));
    EXPECT_TRUE(d.nodes[1]->TestOverlapPoint(inLabel, view, nullptr));
    // This point is 30 above the centre, while the hourglass reaches only 15 up.
    EXPECT_FALSE(d.nodes[0]->TestOverlapPoint(view.Transform(Vec2<float>(40, 0)), view, nullptr));
    // The bounds take in the label.
    const Box b = d.nodes[0]->ComputeSceneBounds();
    EXPECT_GE(b.bottom, label->vPosition.y + label->vHalfSize.y);
    EXPECT_LE(b.left, label->vPosition.x - label->vHalfSize.x);
}

TEST_F(UMLPaths, TimeSignalStoresOneLabelRecord)
{
    PathDoc d(19);
    d.Sync();
    KDSymbolUMLTime* t = static_cast<KDSymbolUMLTime*>(d.symbol);
    // The text and the width both differ from the defaults, so a label made anew at loading could
    // not pass for the stored one.
    t->Label()->pText->AlterText(0, t->Label()->pText->GetStringLength(), "after 3 s");
    KDCompositeSize(*t->Label(), 14, t->Label()->vHalfSize.y);
    d.Sync();
    const std::vector<unsigned char> blob = Blob(*t);
    // The label is the only thing stored beyond what each symbol has, in a single record with the
    // id 0x8000.
    EXPECT_EQ(BlobChunkIds(blob), (std::vector<uint16_t>{0x8000}));
    LInputStreamBuffer stream(blob.data(), blob.size());
    LSDFReader<LInputStreamBuffer> reader;
    ASSERT_TRUE(reader.Open(stream, kKDStreamApplicationId));
    // The symbol is read between opening and closing the reader, and the blob has to live at least
    // as long, because the stream reads from its memory.
    KDSymbol* read = Kind(19)->CreateSymbol(reader);
    reader.Close();
    ASSERT_NE(read, nullptr);
    KDSymbolUMLTime* back = dynamic_cast<KDSymbolUMLTime*>(read);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->Label(), nullptr);
    EXPECT_EQ(TextOf(back->Label()), "after 3 s");
    EXPECT_FLOAT_EQ(back->Label()->vHalfSize.x, 14);
    // The label has to be linked into the tree as the first child as well as being known to the
    // symbol. Otherwise it would be there but not be laid out or painted.
    EXPECT_EQ(back->pFirstChild, back->Label());
    EXPECT_EQ(back->Label()->nSiblingIndex, 0);
    // This symbol was not put into a document, so the test has to delete it.
    delete read;
}

TEST_F(UMLPaths, TimeSignalBlobsWithoutOrWithOddRecordsStillGiveOneLabel)
{
    struct Case {
        const char* what;
        std::function<void(VgdWriter&)> write;
        std::string text;
    };
    // Without a record the label is still made, but empty. The default words belong to a newly
    // placed symbol; if loading supplied them, a deleted label would come back.
    const Case cases[] = {
        {"empty", [](VgdWriter&) {}, ""},
        {"other chunks only",
         [](VgdWriter& w) {
             // Ids other than 0x8000 must not be taken for a label, nor stop the symbol from being
             // read.
             w.WriteInt(0x8001, 7);
             w.WriteFloat(0x8010, 3);
         },
         ""},
        {"the record twice: the later one counts",
         [](VgdWriter& w) {
             // Two labels saved under one id. The second must replace the first and not become
             // another child beside it.
             KDSymbolUMLChild a, b;
             PathKindSetText(a, "first");
             PathKindSetText(b, "second");
             KDSaveChildSymbol(w, &a, 0x8000);
             KDSaveChildSymbol(w, &b, 0x8000);
         },
         "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> blob = VgdStream(c.write);
        LInputStreamBuffer stream(blob.data(), blob.size());
        LSDFReader<LInputStreamBuffer> reader;
        ASSERT_TRUE(reader.Open(stream, kKDStreamApplicationId));
        // Made without a factory, so that the symbol can come from the stream instead. It then
        // goes into the document, which lays it out at the sync.
        CompositeObject d(nullptr);
        d.symbol = Kind(19)->CreateSymbol(reader);
        reader.Close();
        ASSERT_NE(d.symbol, nullptr);
        KDObject* o = d.symbol;
        d.doc.Append(&o, 1, nullptr);
        KDSymbolUMLTime* t = static_cast<KDSymbolUMLTime*>(d.symbol);
        ASSERT_NE(t->Label(), nullptr);
        EXPECT_EQ(t->pFirstChild, t->Label());
        // No sibling after the label means that there is exactly one child, even where two records
        // were read.
        EXPECT_EQ(t->pFirstChild->pNextSibling, nullptr);
        EXPECT_EQ(TextOf(t->Label()), c.text);
        d.Sync();
        const Vec2<float> local = t->GetFigureMatrix().InverseTransform(t->Label()->vPosition);
        // The label is placed by the layout, so a stream that says nothing of its position still
        // puts it right below the hourglass.
        EXPECT_NEAR(local.y, t->vHalfSize.y + t->Label()->vHalfSize.y, 1e-3);
    }
}

// --- Files ---

using UMLPathsFiles = CatalogueFiles;

TEST_F(UMLPathsFiles, EveryKindSurvivesSaveAndLoad)
{
    // The pointers stay valid because both lists are static and are not changed after they are
    // built.
    std::vector<const PathKindExpect*> kinds;
    for (const PathKindExpect& k : Kinds()) kinds.push_back(&k);
    for (const PathKindExpect& k : OwnKinds()) kinds.push_back(&k);
    ExpectKindsSurviveSaveAndLoad(kinds);
}

TEST_F(UMLPathsFiles, RemovedDefaultTextsStayRemovedOverTwoRounds)
{
    struct Case {
        const char* what;
        unsigned index;
        std::function<void(KDDocumentManager&, KDSymbol&)> edit;
        std::function<void(const KDSymbol&)> check;
    };
    // Removing leaves no text object, whereas emptying leaves one of length zero. They are stored
    // from different states, yet neither may bring the default words back.
    const auto remove = [](KDDocumentManager&, KDSymbol& s) {
        delete s.pText;
        s.pText = nullptr;
    };
    const auto empty = [](KDDocumentManager&, KDSymbol& s) { s.pText->AlterText(0, s.pText->GetStringLength(), ""); };
    const auto none = [](const KDSymbol& s) { EXPECT_EQ(TextOf(&s), ""); };
    std::vector<Case> cases;
    // Off Page Activity, Container and Option Loop are run through both edits.
    for (unsigned index : {28u, 31u, 33u}) {
        cases.push_back({"removed", index, remove, none});
        cases.push_back({"emptied", index, empty, none});
    }
    cases.push_back({"time signal label deleted", 19,
                     [](KDDocumentManager& doc, KDSymbol& s) {
                         KDObject* label = s.pFirstChild;
                         // The order matters: the label is marked, then unlinked from its parent,
                         // and only then deleted. Deleting it first would leave the parent with a
                         // pointer to freed memory.
                         label->nStates |= kKDStateDeleted;
                         KDDocumentManager::DetachMarkedRecursive(&doc);
                         delete label;
                     },
                     [](const KDSymbol& s) {
                         const KDSymbolUMLTime* t = dynamic_cast<const KDSymbolUMLTime*>(&s);
                         ASSERT_NE(t, nullptr);
                         // Loading makes the label anew although it was deleted before saving, so
                         // the test looks for an empty text, not for a missing label.
                         ASSERT_NE(t->Label(), nullptr);
                         EXPECT_EQ(TextOf(t->Label()), "");
                     }});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.index));
        // The second round saves what the first one loaded. It catches a default text that is
        // filled in at loading and would be stored from then on.
        ExpectKeptOverTwoRounds(Kind(c.index), c.edit, c.check);
    }
}

// --- In the main window ---

using UMLPathsUserPath = CatalogueUserPath;

// In three boards, so that each fits the view at a zoom where its anchors stand apart.
TEST_F(UMLPathsUserPath, StructuralAndSignalKindsPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    // Together the three tests name each index of Kinds and OwnKinds once. A new kind has to be
    // added to one of these lists as well as to the table.
    ExpectUserPath(2, {4, 5, 6, 7, 8, 10, 11, 12, 13, 14}, "uml-paths-shapes");
}

TEST_F(UMLPathsUserPath, ActivityKindsPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(2, {15, 16, 17, 18, 19, 28, 29, 30, 32}, "uml-paths-activity");
}

TEST_F(UMLPathsUserPath, FramesPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    // These two are far larger than the others, 90 x 60 and 130 x 120 in full, and would force a
    // smaller zoom on a shared board.
    ExpectUserPath(2, {31, 33}, "uml-paths-frames");
}

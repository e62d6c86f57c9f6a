// The Business Processes gateways and framed events (message, timer, escalation, conditional,
// link and the frame's own kinds): defaults, cairo, painted pixels, degenerate sizes and the
// label; what each paints, step by step; the markers' geometry; pictures and icons; a save and
// load.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <sstream>

#include "catalogues/symbol_bpmn_events.h"
#include "bpmn_testing.h"
#include "catalogue_checks.h"
#include "documentview.h"
#include "pathsymbol.h"

#include "../../../llib/gtk/tests/golden.h"
#include "../../../llib/gtk/tests/paintcontrol_fixture.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;
using Box = LBoundingBox2T<float>;

// The nine points are in units of the half-size: the centre, the four tips and the four edge
// midpoints. The third value is a set of bits by side, 1 left, 2 right, 4 top and 8 bottom, so an
// edge midpoint carries the sum of its two sides: the upper left one has 1 + 4 = 5, and the centre
// has all four, 15. A new point has to follow the same sum.
const std::vector<A> kDiamondAnchors = {{0, 0, 15},        {0, -1, 4},       {-1, 0, 1},
                                        {1, 0, 2},         {0, 1, 8},        {-0.5f, -0.5f, 5},
                                        {-0.5f, 0.5f, 9},  {0.5f, -0.5f, 6}, {0.5f, 0.5f, 10}};
// The circles keep the four tip points of the diamonds with the same side bits, but have no centre
// point and no diagonal ones.
const std::vector<A> kCircleAnchors = {{0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};

// Draws the reference outline straight with cairo, for the comparison with the kind's own bounds
// and hits. The half-sizes are the distances from the centre to the tips, so the polygon touches
// the middle of each side of the box.
void ODiamond(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {{0, -h}, {w, 0}, {0, h}, {-w, 0}});
}

// Ignores the half-height, since a circle's radius is its half-width. Cairo flattens curves to
// within its tolerance, 0.1 by default. Lowering it to 0.001 keeps the flattening out of the
// comparison.
void OCircle(cairo_t* cr, float w, float)
{
    cairo_set_tolerance(cr, 0.001);
    OracleCircle(cr, 0, 0, w);
}

struct Named {
    unsigned index;
    const char* name;
};

// The indices are the kinds' places in catalogue 10 and have to agree with the library. Kinds()
// adds these seven first, and the test of the bare gateways walks the same list.
const Named kGateways[] = {{7, "Exclusive"}, {8, "Event Based"}, {9, "Parallel"}, {10, "Inclusive"},
                           {11, "Exclusive Event Based"}, {12, "Complex"}, {13, "Inclusive Event Based"}};
// The trigger table in Kinds() refers to these names by position, so the order is fixed: 0 is
// Standard, 2 Non-Interrupting, 7 End. Inserting a name in the middle would rename kinds without
// changing any index.
const char* const kVariantNames[] = {"Standard", "Interrupting", "Non-Interrupting", "Catching",
                                     "Boundary Interrupting", "Boundary Non-Interrupting", "Throwing", "End",
                                     "Start"};

// Builds the table once, on first use, and hands out the same vector afterwards, so pointers and
// references into it stay good for the whole run. It holds 7 gateways, 3 general kinds, 60 framed
// kinds on a diamond, Terminate and 60 on a circle, 131 in all, in rising index order. The
// catalogue's indices 0 to 6 and 14 to 25 are left out.
const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = [] {
        std::vector<PathKindExpect> out;
        // Turns an index, a name and the choice of frame into a full expectation: a circle is 12
        // by 12 with locked dimensions, a diamond 18 by 10 without the lock. The frame also picks
        // the anchors and the cairo outline, so the two cannot disagree.
        auto add = [&](unsigned index, const char* name, bool circle) {
            const float w = circle ? 12 : 18, h = circle ? 12 : 10;
            out.push_back({10, index, name, w, h, circle ? kCircleAnchors : kDiamondAnchors,
                           circle ? unsigned(kExpectDimensionLocked) : 0u,
                           Box(-w + 0.5f, -h + 0.5f, w - 0.5f, h - 0.5f), {}, circle ? OCircle : ODiamond, nullptr,
                           true});
            // Four Beziers' control points stand out of a turned circle.
            out.back().curveSlack = circle ? 0.15f : 0;
        };
        for (const Named& g : kGateways) add(g.index, g.name, false);
        add(26, "General Start", false);
        add(27, "General Intermediate", false);
        add(28, "General End", false);
        // Both frames name their kinds alike.
        static std::vector<std::string> names;
        // The room is taken up front because add() is given a pointer into a stored string. A
        // reallocation would move short strings and leave pointers taken earlier dangling. The two
        // rounds push 2 x 60 = 120 names, within the 128, so a longer trigger table needs a larger
        // reserve.
        names.reserve(128);
        // Each row lists the variants that exist for a trigger, and its length is the number of
        // catalogue indices it takes. Both the order of the rows and the order inside a row count,
        // because the indices are handed out by counting and not written down.
        const struct {
            const char* trigger;
            std::vector<int> variants;  // into kVariantNames
        } triggers[] = {{"Message", {0, 1, 2, 3, 4, 5, 6, 7}},
                        {"Timer", {0, 1, 2, 3, 4, 5}},
                        {"Escalation", {1, 2, 4, 5, 6, 7}},
                        {"Conditional", {0, 1, 2, 3, 4, 5}},
                        {"Link", {3, 6}},
                        {"Error", {1, 4, 7}},
                        {"Cancel", {4, 7}},
                        {"Compensation", {1, 4, 6, 7}},
                        {"Signal", {0, 1, 2, 3, 4, 5, 6, 7}},
                        {"Multiple", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                        {"Parallel Multiple", {0, 1, 2, 3, 4, 5}}};
        // The diamond round starts at 29 and the circle round at 90, each counting up one index
        // per variant. Message takes 29 to 36 with its eight variants, so Timer starts at 37 and
        // its Non-Interrupting kind is 39. The round ends at 88, or at 149 for circles.
        for (int frame = 0; frame < 2; ++frame) {
            unsigned index = frame ? 90 : 29;
            for (const auto& t : triggers)
                for (int v : t.variants) {
                    names.push_back(std::string(t.trigger) + " " + kVariantNames[v]);
                    add(index++, names.back().c_str(), frame == 1);
                }
            // Terminate has a diamond kind alone. It fills index 89, the gap between the last
            // counted diamond, 88, and the first circle, 90.
            if (!frame) add(89, "Terminate", false);
        }
        return out;
    }();
    return kinds;
}

std::vector<const PathKindExpect*> All()
{
    return PathKindPointers(Kinds());
}

// The kinds of the gateways, the frames' own and the first five triggers; the error, cancel,
// compensation, signal, multiple and parallel multiple kinds.
bool IsLaterTrigger(unsigned index)
{
    // The split follows from the counts: the first five triggers take 8 + 6 + 6 + 6 + 2 = 28
    // indices, so the later ones begin at 29 + 28 = 57 for diamonds and 90 + 28 = 118 for circles.
    // Terminate, 89, lies between the two ranges and counts with the first group.
    return (index >= 57 && index <= 88) || index >= 118;
}

// Returns one half of the table in rising index order, 67 kinds by default and 64 for the later
// triggers. The golden pictures and icon sheets place their cells in this order, so a change to
// the order or the split moves cells in the references.
std::vector<unsigned> Indices(bool later = false)
{
    std::vector<unsigned> out;
    for (const PathKindExpect& k : Kinds())
        if (IsLaterTrigger(k.index) == later) out.push_back(k.index);
    return out;
}

// Holds for the kinds of this table, where the circles are exactly the indices from 90 up.
bool IsCircle(unsigned index)
{
    return index >= 90;
}

// An index that is not in the table yields the first kind, Exclusive, and reports nothing. Callers
// therefore pass indices that Kinds() contains.
const PathKindExpect& KindAt(unsigned index)
{
    for (const PathKindExpect& k : Kinds())
        if (k.index == index) return k;
    return Kinds().front();
}

// The figures of a path: the points of each, curves' control points included.
std::vector<std::vector<P>> Figures(const LGraphicsPath& path)
{
    // A start segment opens a new figure, and the other segments add their points to the figure
    // last opened. The second condition opens one for a path whose first segment is no start, so
    // that back() has something to refer to. Control points of an ellipse made of four Beziers
    // stay within its box, which is why the tests may measure rings by these points.
    std::vector<std::vector<P>> out;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentStart || out.empty()) out.emplace_back();
        for (uint64_t i = 0; i < s->pointCount; ++i) out.back().push_back(s->points[i]);
    }
    return out;
}

// Tells whether the figure with this number was ended by a close segment. The count n includes the
// figure being read, so n - 1 is its number. A figure that runs to the end of the path without a
// close gives false, and so does a number the path does not have.
bool Closed(const LGraphicsPath& path, unsigned figure)
{
    unsigned n = 0;
    bool open = false;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentStart) {
            // The next figure begins while the one asked about is still open, so no later close
            // can belong to it.
            if (open && n - 1 == figure) return false;
            ++n;
            open = true;
        }
        if (s->type == LGraphicsPathSegmentClose) {
            if (n - 1 == figure) return true;
            open = false;
        }
    }
    return false;
}

// Compares point by point, so the starting corner and the direction round the polygon count as
// well as the shape. A wrong number of points ends this helper, not the calling test. The default
// tolerance suits sizes of 10 to 40 units, and the checks in icon units pass a smaller one.
void ExpectPoints(const std::vector<P>& got, const std::vector<P>& want, float tolerance = 1e-4f)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tolerance) << "point " << i;
    }
}

// The colour channels run to 0xFF00 while alpha runs to 255. In the painted pictures a full
// channel is looked for as 255.
const LGuiColorAlpha kYellow(0xFF00, 0xFF00, 0, 255), kRed(0xFF00, 0, 0, 255), kBlue(0, 0, 0xFF00, 255),
    kBlack(0, 0, 0, 255), kWhite(0xFF00, 0xFF00, 0xFF00, 255);

// Takes the stroke that PathKindStroke makes and recolours its brush in place. The cast holds as
// long as that stroke carries a solid brush.
KDStroke* Line(float width, const LGuiColorAlpha& colour)
{
    KDStroke* s = PathKindStroke(width);
    static_cast<KDSolidBrush*>(s->pBrush)->colour = colour;
    return s;
}

}  // namespace

using BPMNFrames = PathKindTest;

// --- Every kind ---

TEST_F(BPMNFrames, EveryKindHasItsPairNameDefaultsAndAnchors)
{
    // The counts guard the table itself. If a variant is added to a trigger, the indices after it
    // shift, and this fails before the comparisons by kind become hard to read.
    ASSERT_EQ(Kinds().size(), 131u);
    EXPECT_EQ(Indices().size(), 67u);
    for (const PathKindExpect* k : All()) ExpectKindDefaults(*k);
    EXPECT_STREQ(KDSymbolLibrary::GetFactory(10, 13)->GetName(), "Inclusive Event Based");
}

TEST_F(BPMNFrames, FramedBoundsAndHitsFollowTheFrameAsCairoDoes)
{
    // Bounds and hits take the frame alone: one kind of each way of drawing it. (The clock of
    // Timer circles follows the half-height, which only a stretch off the lock moves out.)
    for (unsigned index : {29u, 42u, 47u, 90u, 92u, 95u}) ExpectMatchesOracle(KindAt(index));
}

// One kind of each recipe that paints beyond the frame's own outline or inside it alone.
TEST_F(BPMNFrames, BoundsCoverEveryPaintedPixel)
{
    for (unsigned index : {7u, 8u, 13u, 27u, 36u, 47u, 65u, 82u, 88u, 95u, 98u, 117u, 118u, 143u})
        ExpectBoundsCoverPaint(KindAt(index));
}

TEST_F(BPMNFrames, ZeroHalfSizeOrNoSymbolDrawsNothingAndFailsNothing)
{
    for (unsigned index : {7u, 8u, 13u, 27u, 36u, 39u, 47u, 55u, 57u, 65u, 82u, 89u, 92u, 98u, 103u, 110u, 117u,
                           122u, 143u, 149u})
        ExpectFiniteWhenDegenerate(KindAt(index));
    for (const PathKindExpect* k : All()) {
        SCOPED_TRACE(KindName(*k));
        // Without a symbol the factory gives no node at all. The steps below cover the other case,
        // a node that exists and has lost its symbol.
        KDFigureNode* node = static_cast<KDFigureNode*>(KDSymbolLibrary::GetFactory(10, k->index)->CreateNode(nullptr));
        EXPECT_EQ(node, nullptr);
        PathKindObject o(*k);
        // With the symbol detached the node has to give an empty box, miss a point at its centre
        // and paint nothing. The pointer is put back at the end, so that the holder goes out of
        // scope as it was built.
        o.node->object = nullptr;
        ExpectBox(o.node->ComputeSceneBounds(), 0, 0, 0, 0, 0);
        EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(0, 0), Mat2<float>(), nullptr));
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        EXPECT_TRUE(recorder.calls.empty());
        o.node->object = o.symbol;
    }
}

TEST_F(BPMNFrames, LabelIsPaintedOncePerPaint)
{
    for (const PathKindExpect* k : All()) ExpectOneTextPaint(*k);
}

TEST_F(BPMNFrames, DiamondsTakeTheGradientAndCirclesKeepTheirFill)
{
    for (const PathKindExpect* k : All()) {
        SCOPED_TRACE(KindName(*k));
        PathKindObject o(*k);
        KDBrush* before = new KDSolidBrush(kRed);
        o.symbol->pFillBrush = before;
        // The state bits are cleared first, so that a change bit seen afterwards can come from
        // SetDefaultFill alone.
        o.symbol->nStates = 0;
        o.symbol->SetDefaultFill();
        // For a circle the very same brush object has to be in place and the symbol unmarked. For
        // a diamond the old brush is not looked at again, because a gradient has taken its place.
        if (IsCircle(k->index)) {
            EXPECT_EQ(o.symbol->pFillBrush, before);
            EXPECT_EQ(o.symbol->nStates & kKDStateChanged, 0u);
            EXPECT_TRUE(o.symbol->IsDimensionLocked());
        } else {
            ExpectTopDownGradient(o.symbol->pFillBrush);
            EXPECT_NE(o.symbol->nStates & kKDStateChanged, 0u);
        }
    }
}

using BPMNFramesFiles = CatalogueFiles;

TEST_F(BPMNFramesFiles, EveryKindSurvivesSaveAndLoadRotatedStyledAndWithText)
{
    KDSymbolLibrary::Init();
    ExpectKindsSurviveSaveAndLoad(All(), true);
    KDSymbolLibrary::Shutdown();
}

// --- What each kind paints ---

// What Paint does, in order, for a symbol with a yellow fill and a red line 3 wide. Steps: S a
// symbol draw (yellow fill, red line), L a fill only, C a stroke-colour draw (red fill, red
// line), T the red line alone, W a white fill, B<w> a black line, D<w> a dashed black line; each
// on a path named by its box: f frame, e event ring, o outer ring (or a merged path as large),
// i inner circle, c outer circle, m marker, p the event-based polygon; K a black fill.
struct PaintRow {
    unsigned index;
    const char* steps;
    // For the event-based gateways this box is the larger of their rings and is reached by the
    // letter r. For the other kinds the letter m reaches it.
    Box marker;
    Box polygon = Box();
};

const Box kEnvelope(-3.6f, -2, 3.6f, 2), kCircleEnvelope(-7.2f, -3.6f, 7.2f, 3.6f);
// The diamond's clock is not symmetrical: its tick at 3 reaches 0.3 x 18 = 5.4 to the right, its
// tick at 9 starts at 0.25 x 18 = 4.5 to the left. The circle's box is that of the ring round the
// clock's face.
const Box kDiamondClock(-4.5f, -5, 5.4f, 5), kCircleClock(-7.8f, -7.8f, 7.8f, 7.8f);
const Box kArrowhead(-3.6f, -3, 3.6f, 3), kCircleArrowhead(-6.6f, -7.2f, 6.6f, 5.4f);
const Box kSheet(-1.8f, -4, 1.8f, 4), kCircleSheet(-4.2f, -6, 4.2f, 6);
const Box kArrow(-3.6f, -2, 3.6f, 2), kCircleArrow(-4.8f, -3.6f, 6, 3.6f);
const Box kNone;
const Box kBolt(-4.05f, -3.5f, 3.6f, 3), kCircleBolt(-5.4f, -5.4f, 5.4f, 5.4f);
const Box kCross(-3.6f, -3.5f, 3.6f, 3.5f), kCircleCross(-4.8f, -5.4f, 4.8f, 5.4f);
// Throwing kinds have their two triangles set apart by a gap, so on a diamond they span 4.5 to
// each side and not 3.6, while being lower, 1.5 and not 2.
const Box kRewind(-3.6f, -2, 3.6f, 2), kRewindThrowing(-4.5f, -1.5f, 4.5f, 1.5f);
const Box kCircleRewind(-4.8f, -3.6f, 4.8f, 3.6f), kCircleRewindThrowing(-5.4f, -3.6f, 5.4f, 3.6f);
const Box kTriangle(-3.6f, -4, 3.6f, 2.5f), kCircleTriangle(-5.4f, -5.4f, 5.4f, 4.2f);
const Box kPentagon(-4.05f, -4, 4.05f, 3), kCirclePentagon(-6.6f, -6.6f, 6.6f, 6);
const Box kStar(-4.5f, -4, 4.5f, 4), kCircleStar(-7.8f, -7.2f, 7.8f, 7.2f);
const Box kPlus(-4.5f, -4, 4.5f, 4), kCirclePlus(-7.2f, -7.2f, 7.2f, 7.2f);

// One row per kind of Kinds(). Kind 39, "S:f S:e S:m D.5:o", stands for seven calls: a fill and a
// red line for the frame, the event ring and the clock, then a dashed black line on the outer
// ring. Rows with kNone have no marker step, since where such a kind has a marker it is merged
// into the ring's path and the ring's box covers it.
const PaintRow kPaintRows[] = {
    {7, "L:f T:m B1:m B.5:f", Box(-5.4f, -3, 5.4f, 3)},
    {8, "L:f T:r W:p B1:r B.5:p B.5:f", Box(-7.2f, -7.2f, 7.2f, 7.2f), Box(-4.5f, -4, 4.5f, 3)},
    {9, "L:f T:m B1:m B.5:f", Box(-5.4f, -6, 5.4f, 6)},
    {10, "L:f T:m B1:m B.5:f", Box(-5.4f, -5.4f, 5.4f, 5.4f)},
    {11, "L:f T:r W:p B1:r B.5:p B.5:f", Box(-7.2f, -7.2f, 7.2f, 7.2f), Box(-4.5f, -4, 4.5f, 3)},
    {12, "L:f T:m B1:m B.5:f", Box(-7.2f, -6, 7.2f, 6)},
    {13, "L:f T:r W:p B1:r B.5:p B.5:f", Box(-7.2f, -7.2f, 7.2f, 7.2f), Box(-6, -5, 6, 5)},
    {26, "S:f S:e", kNone},
    {27, "S:f S:e", kNone},
    {28, "S:f B1:e", kNone},
    {29, "S:f S:e", kNone},
    {30, "S:f S:e", kNone},
    {31, "S:f S:m D.5:e", kEnvelope},
    {32, "S:f S:o", kNone},
    {33, "S:f S:o", kNone},
    {34, "S:f S:m D.5:o", kEnvelope},
    {35, "S:f S:o C:m", kEnvelope},
    {36, "S:f C:m B1:e", kEnvelope},
    {37, "S:f S:o", kNone},
    {38, "S:f S:o", kNone},
    {39, "S:f S:e S:m D.5:o", kDiamondClock},
    {40, "S:f S:o S:m B.5:e", kDiamondClock},
    {41, "S:f S:o S:m B.5:e", kDiamondClock},
    {42, "S:f S:m D.5:e D.5:o", kDiamondClock},
    {43, "S:f S:e S:m", kArrowhead},
    {44, "S:f S:m D.5:e", kArrowhead},
    {45, "S:f S:o S:e S:m", kArrowhead},
    {46, "S:f S:m D.5:e D.5:o", kArrowhead},
    {47, "S:f C:m B.5:e B.5:o", kArrowhead},
    {48, "S:f C:m B1:e", kArrowhead},
    {49, "S:f S:e S:m", kSheet},
    {50, "S:f S:e S:m", kSheet},
    {51, "S:f S:m D.5:e", kSheet},
    {52, "S:f S:o S:e S:m", kSheet},
    {53, "S:f S:o S:e S:m", kSheet},
    {54, "S:f S:m D.5:e D.5:o", kSheet},
    {55, "S:f S:o S:m", kArrow},
    {56, "S:f S:o C:m", kArrow},
    {57, "S:f S:e S:m", kBolt},
    {58, "S:f S:o S:e S:m", kBolt},
    {59, "S:f C:m B1:e", kBolt},
    {60, "S:f S:o S:e S:m", kCross},
    {61, "S:f C:m B1:e", kCross},
    {62, "S:f S:e S:m", kRewind},
    {63, "S:f S:o S:e S:m", kRewind},
    {64, "S:f S:o S:e C:m", kRewindThrowing},
    {65, "S:f S:m B1:e K:m", kRewindThrowing},
    {66, "S:f S:e S:m", kTriangle},
    {67, "S:f S:e S:m", kTriangle},
    {68, "S:f S:m D.5:e", kTriangle},
    {69, "S:f S:o S:e S:m", kTriangle},
    {70, "S:f S:o S:e S:m", kTriangle},
    {71, "S:f S:m D.5:o D.5:e", kTriangle},
    {72, "S:f S:o S:e C:m", kTriangle},
    {73, "S:f C:m B1:e", kTriangle},
    {74, "S:f S:e S:m", kPentagon},
    {75, "S:f S:e S:m", kPentagon},
    {76, "S:f S:m D.5:e", kPentagon},
    {77, "S:f S:o S:e S:m", kPentagon},
    {78, "S:f S:o S:e S:m", kPentagon},
    {79, "S:f S:m D.5:o D.5:e", kPentagon},
    {80, "S:f S:o S:e C:m", kPentagon},
    {81, "S:f C:m B1:e", kPentagon},
    {82, "S:f S:o C:m", kStar},
    {83, "S:f S:e S:m", kPlus},
    {84, "S:f S:e S:m", kPlus},
    {85, "S:f S:m D.5:e", kPlus},
    {86, "S:f S:o S:e S:m", kPlus},
    {87, "S:f S:o S:e S:m", kPlus},
    {88, "S:f S:m D.5:o D.5:e", kPlus},
    {89, "S:f S:o C:m", Box(-4.5f, -4.5f, 4.5f, 4.5f)},
    {90, "S:c B.5:m", kCircleEnvelope},
    {91, "S:c B.5:m", kCircleEnvelope},
    {92, "L:c D.5:c B.5:m", kCircleEnvelope},
    {93, "S:c B.5:i B.5:m", kCircleEnvelope},
    {94, "S:c B.5:i B.5:m", kCircleEnvelope},
    {95, "L:c D.5:i D.5:c B.5:m", kCircleEnvelope},
    {96, "S:c C:m B.5:i", kCircleEnvelope},
    {97, "S:c C:m", kCircleEnvelope},
    {98, "S:i B.5:m", kCircleClock},
    {99, "S:i B.5:m", kCircleClock},
    {100, "L:i D.5:i B.5:m", kCircleClock},
    {101, "S:c B.5:i B.5:m", kCircleClock},
    {102, "S:c B.5:i B.5:m", kCircleClock},
    {103, "L:c D.5:i D.5:c B.5:m", kCircleClock},
    {104, "S:c B.5:m", kCircleArrowhead},
    {105, "L:c D.5:c B.5:m", kCircleArrowhead},
    {106, "S:c B.5:i B.5:m", kCircleArrowhead},
    {107, "L:c D.5:i D.5:c B.5:m", kCircleArrowhead},
    {108, "S:c C:m B.5:i", kCircleArrowhead},
    {109, "S:c C:m", kCircleArrowhead},
    {110, "S:c B.5:m", kCircleSheet},
    {111, "S:c B.5:m", kCircleSheet},
    {112, "L:c D.5:c B.5:m", kCircleSheet},
    {113, "S:c B.5:i B.5:m", kCircleSheet},
    {114, "S:c B.5:i B.5:m", kCircleSheet},
    {115, "L:c D.5:i D.5:c B.5:m", kCircleSheet},
    {116, "S:c B.5:i B.5:m", kCircleArrow},
    {117, "S:c C:m B.5:i", kCircleArrow},
    {118, "S:c B.5:m", kCircleBolt},
    {119, "S:c B.5:i B.5:m", kCircleBolt},
    {120, "S:c C:m", kCircleBolt},
    {121, "S:c B.5:i B.5:m", kCircleCross},
    {122, "S:c C:m", kCircleCross},
    {123, "S:c B.5:m", kCircleRewind},
    {124, "S:c B.5:i B.5:m", kCircleRewind},
    {125, "S:c C:m B.5:i", kCircleRewindThrowing},
    {126, "S:c C:m", kCircleRewindThrowing},
    {127, "S:c B.5:m", kCircleTriangle},
    {128, "S:c B.5:m", kCircleTriangle},
    {129, "L:c D.5:c B.5:m", kCircleTriangle},
    {130, "S:c B.5:i B.5:m", kCircleTriangle},
    {131, "S:c B.5:i B.5:m", kCircleTriangle},
    {132, "L:c D.5:i D.5:c B.5:m", kCircleTriangle},
    {133, "S:c C:m B.5:i", kCircleTriangle},
    {134, "S:c C:m", kCircleTriangle},
    {135, "S:c B.5:m", kCirclePentagon},
    {136, "S:c B.5:m", kCirclePentagon},
    {137, "L:c D.5:c B.5:m", kCirclePentagon},
    {138, "S:c B.5:i B.5:m", kCirclePentagon},
    {139, "S:c B.5:i B.5:m", kCirclePentagon},
    {140, "L:c D.5:i D.5:c B.5:m", kCirclePentagon},
    {141, "S:c C:m B.5:i", kCirclePentagon},
    {142, "S:c C:m", kCirclePentagon},
    {143, "S:c C:m", kCircleStar},
    {144, "S:c B.5:m", kCirclePlus},
    {145, "S:c B.5:m", kCirclePlus},
    {146, "L:c D.5:c B.5:m", kCirclePlus},
    {147, "S:c B.5:i B.5:m", kCirclePlus},
    {148, "S:c B.5:i B.5:m", kCirclePlus},
    {149, "L:c D.5:i D.5:c B.5:m", kCirclePlus},
};

// One fill or line as the painter should record it. The dash is 1 for a dashed line and 0 for a
// solid one. For fills the width and dash are placeholders and are not compared.
struct Expected {
    std::string what;
    LGuiColorAlpha colour;
    float width;
    int dash;
    Box box;
};

std::vector<Expected> ExpectedCalls(const PaintRow& row)
{
    // The ring boxes are written out for the default sizes. On a diamond the event ring is 0.3 x
    // 18 = 5.4 by 0.54 x 10 = 5.4, so it looks round there, and the outer one is 0.35 x 18 = 6.3
    // by 0.63 x 10 = 6.3. The circle's inner ring is 0.9 x 12 = 10.8. A path letter that is not
    // listed makes at() throw.
    const std::map<char, Box> boxes = {{'f', Box(-18, -10, 18, 10)},
                                       {'e', Box(-5.4f, -5.4f, 5.4f, 5.4f)},
                                       {'o', Box(-6.3f, -6.3f, 6.3f, 6.3f)},
                                       {'r', row.marker},
                                       {'i', Box(-10.8f, -10.8f, 10.8f, 10.8f)},
                                       {'c', Box(-12, -12, 12, 12)},
                                       {'m', row.marker},
                                       {'p', row.polygon}};
    // The symbol's fills are scaled inside its 3-wide line.
    const float w = IsCircle(row.index) ? 12 : 18, h = IsCircle(row.index) ? 12 : 10;
    // Half of the 3-wide line, 1.5, is taken off the frame's half-size, and the resulting factor
    // applies to whichever path is filled. On a diamond it is 16.5 / 18 across and 8.5 / 10 down,
    // so an envelope of 3.6 by 2 is filled as 3.3 by 1.7. A marker is thus shrunk by the frame's
    // factor and not by 1.5 on each side.
    const float kx = (w - 1.5f) / w, ky = (h - 1.5f) / h;
    auto inside = [&](const Box& b) { return Box(kx * b.left, ky * b.top, kx * b.right, ky * b.bottom); };
    std::vector<Expected> out;
    std::istringstream in(row.steps);
    std::string step;
    while (in >> step) {
        const char op = step[0];
        const size_t colon = step.find(':');
        const Box box = boxes.at(step[colon + 1]);
        // A colon right after the letter means that no width is given. In "B.5:f" the colon is at
        // 3, and the two characters between give 0.5. In "S:f" it is at 1, and the width stays 0.
        const float width = colon > 1 ? std::stof(step.substr(1, colon - 1)) : 0;
        switch (op) {
        case 'S':
            out.push_back({"FillPath", kYellow, 0, 0, inside(box)});
            out.push_back({"DrawPath", kRed, 3, 0, box});
            break;
        case 'L': out.push_back({"FillPath", kYellow, 0, 0, inside(box)}); break;
        // Differs from S in the fill alone: the marker is filled in the line's colour, and that
        // fill is shrunk in the same way.
        case 'C':
            out.push_back({"FillPath", kRed, 0, 0, inside(box)});
            out.push_back({"DrawPath", kRed, 3, 0, box});
            break;
        case 'T': out.push_back({"DrawPath", kRed, 3, 0, box}); break;
        // The white and the black fills cover the path at its full size. They do not go through
        // inside(), unlike the fills made with the symbol's brush or its line colour.
        case 'W': out.push_back({"FillPath", kWhite, 0, 0, box}); break;
        case 'K': out.push_back({"FillPath", kBlack, 0, 0, box}); break;
        case 'B': out.push_back({"DrawPath", kBlack, width, 0, box}); break;
        case 'D': out.push_back({"DrawPath", kBlack, width, 1, box}); break;
        }
    }
    return out;
}

TEST_F(BPMNFrames, EachKindPaintsItsStepsInOrder)
{
    // Compares the number of rows only, so two rows for one kind and none for another would pass
    // here. Each row has its own index.
    ASSERT_EQ(sizeof kPaintRows / sizeof kPaintRows[0], Kinds().size());
    for (const PaintRow& row : kPaintRows) {
        SCOPED_TRACE(KindName(KindAt(row.index)));
        PathKindObject o(KindAt(row.index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(kYellow);
        o.symbol->pStroke = Line(3, kRed);
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        // Text and other calls are dropped, and the order among fills and lines is kept. The
        // pointers stay good because the recorder is not painted to again.
        std::vector<const RecordingPainter::Call*> got;
        for (const RecordingPainter::Call& c : recorder.calls)
            if (c.what == "FillPath" || c.what == "DrawPath") got.push_back(&c);
        const std::vector<Expected> want = ExpectedCalls(row);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            const RecordingPainter::Call& c = *got[i];
            EXPECT_EQ(c.what, want[i].what);
            EXPECT_EQ(c.brush.type, uint32_t(kLBrushInfoSolid));
            EXPECT_EQ(c.brush.colour, want[i].colour);
            if (c.what == "DrawPath") {
                EXPECT_FLOAT_EQ(c.width, want[i].width);
                ASSERT_TRUE(c.hasStyle);
                EXPECT_EQ(c.style.dashStyle, want[i].dash);
                // The black lines are drawn in a plain style of their own: flat caps, mitred joins
                // with a limit of 10 and no custom dashes. The symbol's own lines are checked for
                // width and dash alone.
                if (want[i].colour == kBlack) {
                    EXPECT_EQ(c.style.startCap, 0);
                    EXPECT_EQ(c.style.lineJoin, 0);
                    EXPECT_FLOAT_EQ(c.style.miterLimit, 10);
                    EXPECT_EQ(c.style.customDashCount, 0u);
                }
            }
            ExpectBox(c.bounds, want[i].box.left, want[i].box.top, want[i].box.right, want[i].box.bottom, 0.02f);
        }
    }
}

// The gateways' black lines are painted whatever the symbol's style, the outline last: a bare
// gateway is bounded by its black diamond (half the 0.5 line, and the miters, beyond it).
TEST_F(BPMNFrames, GatewaysBlackLinesBoundABareGatewayAndTheOutlineComesLast)
{
    for (const Named& g : kGateways) {
        SCOPED_TRACE(g.name);
        PathKindObject o(KindAt(g.index));
        PathKindBare(*o.symbol);
        const Box b = o.node->ComputeSceneBounds();
        ASSERT_TRUE(KDIsValidBox(b));
        // Half of the 0.5 line alone reaches 18.25 and 10.25, and the limits leave a hundredth for
        // rounding. The mitre at the side tip goes further: the half angle there has a tangent of
        // 10 / 18, about 29 degrees, so the tip lies 0.25 / sin 29 = 0.52 out, at about 18.52.
        // That is why the right side is also held below 19.
        EXPECT_LE(b.left, -18.24f);
        EXPECT_LE(b.top, -10.24f);
        EXPECT_GE(b.right, 18.24f);
        EXPECT_LE(b.right, 19);
        EXPECT_GE(b.bottom, 10.24f);
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        ASSERT_FALSE(recorder.calls.empty());
        const RecordingPainter::Call& last = recorder.calls.back();
        EXPECT_EQ(last.what, "DrawPath");
        EXPECT_FLOAT_EQ(last.width, 0.5f);
        EXPECT_EQ(last.brush.colour, kBlack);
        ExpectPoints(last.points, {{0, -10}, {18, 0}, {0, 10}, {-18, 0}});
        // Shown at every style: the bounds take the text and the line too.
        o.symbol->pStroke = Line(3, kRed);
        EXPECT_GE(o.node->ComputeSceneBounds().right, 18.24f);
    }
}

// --- Geometry ---

TEST_F(BPMNFrames, GatewayMarkersAtTheDefaultSize)
{
    const Vec2<float> half(18, 10);
    {
        LGraphicsPath outline, marker;
        // The arms of the X end at 0.3 of each half-size, 5.4 and 3, so it leans with the diamond
        // and is no square cross.
        KDExclusivePathMake(outline, marker, half);
        ExpectPoints(Figures(outline)[0], {{0, -10}, {18, 0}, {0, 10}, {-18, 0}});
        EXPECT_TRUE(Closed(outline, 0));
        const auto f = Figures(marker);
        ASSERT_EQ(f.size(), 2u);
        ExpectPoints(f[0], {{-5.4f, -3}, {5.4f, 3}});
        ExpectPoints(f[1], {{-5.4f, 3}, {5.4f, -3}});
        EXPECT_TRUE(Closed(marker, 0));
        // The X is two separate figures: the first is closed, the second is left open at the end
        // of the path. Closing a line of two points joins its ends where an open one has caps, so
        // the difference can show with thick lines.
        EXPECT_EQ(marker.figureOpen, 1);
    }
    {
        LGraphicsPath outline, marker;
        KDParallelPathMake(outline, marker, half);
        const auto f = Figures(marker);
        ASSERT_EQ(f.size(), 2u);
        ExpectPoints(f[0], {{0, -6}, {0, 6}});
        ExpectPoints(f[1], {{-5.4f, 0}, {5.4f, 0}});
    }
    {
        LGraphicsPath outline, marker;
        KDInclusivePathMake(outline, marker, half);
        // Given by 0.3 of the half-width and 0.54 of the half-height, which are both 5.4 at this
        // size. At another ratio of the sides the ring becomes an ellipse.
        ExpectBox(PointsBox(Figures(marker)[0]), -5.4f, -5.4f, 5.4f, 5.4f);
    }
    {
        LGraphicsPath outline, marker;
        KDComplexPathMake(outline, marker, half);
        const auto f = Figures(marker);
        ASSERT_EQ(f.size(), 4u);
        ExpectPoints(f[0], {{-7.2f, -4}, {7.2f, 4}});
        ExpectPoints(f[1], {{-7.2f, 4}, {7.2f, -4}});
        ExpectPoints(f[2], {{0, -6}, {0, 6}});
        ExpectPoints(f[3], {{-7.2f, 0}, {7.2f, 0}});
        // The second diagonal stays open while the upright stroke after it is closed, and both are
        // checked because a stroke's ends depend on it.
        EXPECT_FALSE(Closed(marker, 1));
        EXPECT_TRUE(Closed(marker, 2));
    }
    {
        LGraphicsPath outline, polygon, rings;
        KDEventBasedPathMake(outline, polygon, rings, half);
        const auto r = Figures(rings);
        ASSERT_EQ(r.size(), 2u);
        ExpectBox(PointsBox(r[0]), -7.2f, -7.2f, 7.2f, 7.2f);
        ExpectBox(PointsBox(r[1]), -5.4f, -5.4f, 5.4f, 5.4f);
        ExpectPoints(Figures(polygon)[0], {{0, -4}, {-4.5f, -1.5f}, {-3.6f, 3}, {3.6f, 3}, {4.5f, -1.5f}});
        EXPECT_TRUE(Closed(polygon, 0));
    }
    // The plus polygon follows the half-height alone.
    for (float w : {18.0f, 40.0f, 5.0f}) {
        LGraphicsPath outline, polygon, rings;
        KDParallelEventBasedPathMake(outline, polygon, rings, Vec2<float>(w, 10));
        // With a half-height of 10 the arms reach 0.6 x 10 = 6 sideways and 0.5 x 10 = 5 up and
        // down, and are 2 thick. The three widths have to give the same twelve points, whether the
        // diamond is 5 or 40 wide.
        ExpectPoints(Figures(polygon)[0], {{-1, -5}, {-1, -1}, {-6, -1}, {-6, 1}, {-1, 1}, {-1, 5},
                                           {1, 5}, {1, 1}, {6, 1}, {6, -1}, {1, -1}, {1, -5}});
        // One ring here, where the plain event-based builder makes two.
        EXPECT_EQ(Figures(rings).size(), 1u);
    }
}

TEST_F(BPMNFrames, StretchedDiamondBoundsAndHitsItsDiamondAndCirclesTheirCircle)
{
    // Hits are asked in view coordinates at four pixels a unit, so the helper below sends the
    // symbol's own coordinates through the view first.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(4, 4, 0, 0);
    auto hit = [&](PathKindObject& o, float x, float y) {
        return o.node->TestOverlapPoint(view.Transform(Vec2<float>(x, y)), view, nullptr);
    };
    for (unsigned index : {29u, 39u, 52u}) {
        SCOPED_TRACE(index);
        PathKindObject o(KindAt(index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(kYellow);
        o.symbol->vHalfSize = Vec2<float>(40, 10);
        const Box b = o.node->ComputeSceneBounds();
        EXPECT_NEAR(b.top, -10, 0.3f);
        EXPECT_NEAR(b.right, 40, 0.6f);
        // A point is inside when |x| / 40 + |y| / 10 is below 1. The first gives 0.95 and the
        // second 0.9, both hits. The third gives 0.75 + 0.6 = 1.35 and misses, though it lies
        // within the box.
        EXPECT_TRUE(hit(o, 38, 0));
        EXPECT_TRUE(hit(o, 0, -9));
        EXPECT_FALSE(hit(o, 30, 6));  // inside the half-size box, outside the diamond
    }
    {
        LGraphicsPath event, outer, marker, frame;
        // The rings stretch with the diamond into ellipses: 0.3 x 40 = 12 wide while the height
        // stays 5.4, and 0.35 x 40 = 14 while it stays 6.3.
        KDConditionalStandardGatewayPathMake(event, outer, marker, frame, Vec2<float>(40, 10));
        ExpectBox(PointsBox(Figures(event)[0]), -12, -5.4f, 12, 5.4f);
        ExpectBox(PointsBox(Figures(outer)[0]), -14, -6.3f, 14, 6.3f);
    }
    // Kinds 98 to 100 paint their circle at 0.9 of the half-width, 10.8, and the others here at
    // the full 12. All five have to be hit at 11.4 and have bounds near 12.25, so hits and bounds
    // follow the frame and not the ring that is painted. The point (11, 11) is 15.6 from the
    // centre.
    for (unsigned index : {90u, 98u, 99u, 100u, 112u}) {
        SCOPED_TRACE(index);
        PathKindObject o(KindAt(index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(kYellow);
        EXPECT_FALSE(hit(o, 11, 11));  // between the circle and its square
        EXPECT_TRUE(hit(o, 11.4f, 0)); // between 0.9w and w
        EXPECT_TRUE(hit(o, 0, -11.4f));
        ExpectBox(o.node->ComputeSceneBounds(), -12.25f, -12.25f, 12.25f, 12.25f, 0.3f);
    }
}

TEST_F(BPMNFrames, MarkersAtTheDefaultSizes)
{
    const Vec2<float> diamond(18, 10), circle(12, 12);
    {
        LGraphicsPath marker, frame, ring;
        // The envelope is two closed figures, the body and the flap. The flap is a triangle whose
        // point sits at the centre of the symbol and whose upper corners stop short of the body's,
        // at 0.15 of the half-width against 0.2.
        KDMessageNonInterruptingGatewayPathMake(marker, frame, ring, diamond);
        const auto f = Figures(marker);
        ASSERT_EQ(f.size(), 2u);
        ExpectPoints(f[0], {{-3.6f, -2}, {3.6f, -2}, {3.6f, 2}, {-3.6f, 2}});
        ExpectPoints(f[1], {{-2.7f, -2}, {2.7f, -2}, {0, 0}});
        EXPECT_TRUE(Closed(marker, 0) && Closed(marker, 1));
        LGraphicsPath inner, outer, envelope;
        KDMessageStandardEventPathMake(inner, outer, envelope, circle);
        const auto g = Figures(envelope);
        ExpectPoints(g[0], {{-7.2f, -3.6f}, {7.2f, -3.6f}, {7.2f, 3.6f}, {-7.2f, 3.6f}});
        ExpectPoints(g[1], {{-5.4f, -3.6f}, {5.4f, -3.6f}, {0, 0}});
        ExpectBox(PointsBox(Figures(inner)[0]), -10.8f, -10.8f, 10.8f, 10.8f);
        ExpectBox(PointsBox(Figures(outer)[0]), -12, -12, 12, 12);
        // The merged event path: ring, body, flap and, catching, the outer ring.
        LGraphicsPath event, frame2;
        KDMessageCatchingGatewayPathMake(event, frame2, diamond);
        // Four figures in a single path: two rings, the body and the flap. They are filled and
        // lined in one go, which is why the catching kind has a single step after its frame.
        EXPECT_EQ(Figures(event).size(), 4u);
    }
    {
        LGraphicsPath event, outer, clock, frame;
        KDTimerNonInterruptingGatewayPathMake(event, outer, clock, frame, diamond);
        const auto f = Figures(clock);
        ASSERT_EQ(f.size(), 10u);
        // Two hands, then the ticks at 12, 6, 3 and 9, then the four at the corners. The ticks at
        // 3 and 9 do not mirror each other, 5.4 to 4.5 against 4.5 to 3.6, so swapping a sign in
        // the builder shows up here.
        const std::vector<std::vector<P>> want = {
            {{0, 0}, {0, -3.5f}},       {{0, 0}, {3.6f, 0}},        {{0, -5}, {0, -4}},
            {{0, 5}, {0, 4}},           {{5.4f, 0}, {4.5f, 0}},     {{-4.5f, 0}, {-3.6f, 0}},
            {{-3.6f, -3.5f}, {-2.7f, -3}}, {{3.6f, -3.5f}, {2.7f, -3}}, {{-3.6f, 3.5f}, {-2.7f, 3}},
            {{3.6f, 3.5f}, {2.7f, 3}}};
        for (size_t i = 0; i < 10; ++i) ExpectPoints(f[i], want[i]);
        EXPECT_EQ(clock.figureOpen, 0);
        LGraphicsPath inner, outer2, face;
        KDTimerStandardEventPathMake(inner, outer2, face, circle);
        const auto g = Figures(face);
        // The circle's clock has its round face as figure 0, followed by the same two hands and
        // eight ticks, so the figure numbers are one higher than on the diamond.
        ASSERT_EQ(g.size(), 11u);
        ExpectBox(PointsBox(g[0]), -7.8f, -7.8f, 7.8f, 7.8f);
        ExpectPoints(g[1], {{0, 0}, {0, -4.2f}});
        ExpectPoints(g[2], {{0, 0}, {3.6f, 0}});
        ExpectPoints(g[3], {{0, -7.8f}, {0, -6}});
        ExpectPoints(g[6], {{-7.8f, 0}, {-6, 0}});
        ExpectPoints(g[10], {{6, 5.4f}, {4.8f, 3.6f}});
        // Stretched, the hand to 3 grows and the hand to 12 stays.
        LGraphicsPath marker, frame3;
        // The standard builder merges both rings with the clock, hence 2 + 10 figures. At twice
        // the width the hand to 3 reaches 0.2 x 36 = 7.2, while the hand to 12 keeps 0.35 x 10 =
        // 3.5, because it depends on the height alone.
        KDTimerStandardGatewayPathMake(marker, frame3, Vec2<float>(36, 10));
        const auto s = Figures(marker);
        ASSERT_EQ(s.size(), 12u);
        ExpectBox(PointsBox(s[0]), -10.8f, -5.4f, 10.8f, 5.4f);
        ExpectBox(PointsBox(s[1]), -12.6f, -6.3f, 12.6f, 6.3f);
        ExpectPoints(s[2], {{0, 0}, {0, -3.5f}});
        ExpectPoints(s[3], {{0, 0}, {7.2f, 0}});
    }
    {
        LGraphicsPath event, outer, marker, frame;
        KDEscalationInterruptingGatewayPathMake(event, outer, marker, frame, diamond);
        // The arrowhead starts at its notch in the centre of the symbol and runs left, top, right.
        // The notch makes it concave, so it is no plain triangle.
        ExpectPoints(Figures(marker)[0], {{0, 0}, {-3.6f, 3}, {0, -3}, {3.6f, 3}});
        EXPECT_TRUE(Closed(marker, 0));
        ExpectBox(PointsBox(Figures(event)[0]), -5.4f, -5.4f, 5.4f, 5.4f);
        ExpectBox(PointsBox(Figures(outer)[0]), -6.3f, -6.3f, 6.3f, 6.3f);
        LGraphicsPath inner, outer2, head;
        KDEscalationInterruptingEventPathMake(inner, outer2, head, circle);
        ExpectPoints(Figures(head)[0], {{0, 0}, {-6.6f, 5.4f}, {0, -7.2f}, {6.6f, 5.4f}});
    }
    {
        LGraphicsPath event, outer, marker, frame;
        KDConditionalStandardGatewayPathMake(event, outer, marker, frame, diamond);
        const auto f = Figures(marker);
        ASSERT_EQ(f.size(), 5u);
        // The sheet's outline comes first and is followed by its four lines of writing, which
        // start on the left edge and stop at 0.05 x 18 = 0.9, short of the right one. Their
        // heights are 0.35 and 0.15 of the half-height, above and below the centre.
        ExpectPoints(f[0], {{-1.8f, -4}, {1.8f, -4}, {1.8f, 4}, {-1.8f, 4}});
        const float ys[] = {-3.5f, -1.5f, 1.5f, 3.5f};
        for (int i = 0; i < 4; ++i) ExpectPoints(f[1 + i], {{-1.8f, ys[i]}, {0.9f, ys[i]}});
        EXPECT_EQ(marker.figureOpen, 1);
        LGraphicsPath inner, outer2, sheet;
        KDConditionalStandardEventPathMake(inner, outer2, sheet, circle);
        ExpectPoints(Figures(sheet)[0], {{-4.2f, -6}, {4.2f, -6}, {4.2f, 6}, {-4.2f, 6}});
        ExpectPoints(Figures(sheet)[1], {{-4.2f, -4.2f}, {1.8f, -4.2f}});
        // The icon's sheet, before the mapping.
        LGraphicsPath iconInner, iconOuter, iconSheet;
        // Icons call the same builders with half-sizes below 1. With 0.6 by 0.5 the sheet takes
        // both, 0.35 x 0.6 = 0.21 by 0.5 x 0.5 = 0.25, while the circle takes the width for both
        // axes and comes out as 0.6 by 0.6.
        KDConditionalStandardEventPathMake(iconInner, iconOuter, iconSheet, Vec2<float>(0.6f, 0.5f));
        ExpectPoints(Figures(iconSheet)[0], {{-0.21f, -0.25f}, {0.21f, -0.25f}, {0.21f, 0.25f}, {-0.21f, 0.25f}}, 1e-6f);
        ExpectBox(PointsBox(Figures(iconOuter)[0]), -0.6f, -0.6f, 0.6f, 0.6f, 1e-5f);
    }
    {
        LGraphicsPath rings, marker, frame;
        // Both rings come back in one path, so they are filled and lined together. The arrow is a
        // path of its own, which lets the throwing kind fill it in the line's colour.
        KDLinkCatchingGatewayPathMake(rings, marker, frame, diamond);
        EXPECT_EQ(Figures(rings).size(), 2u);
        ExpectPoints(Figures(marker)[0],
                     {{-3.6f, 1}, {1.8f, 1}, {1.8f, 2}, {3.6f, 0}, {1.8f, -2}, {1.8f, -1}, {-3.6f, -1}});
        LGraphicsPath inner, outer, arrow;
        KDLinkStandardEventPathMake(inner, outer, arrow, circle);
        ExpectPoints(Figures(arrow)[0],
                     {{-4.8f, 1.2f}, {2.4f, 1.2f}, {2.4f, 3.6f}, {6, 0}, {2.4f, -3.6f}, {2.4f, -1.2f}, {-4.8f, -1.2f}});
    }
    {
        LGraphicsPath event, frame;
        KDGeneralIntermediateGatewayPathMake(event, frame, diamond);
        // The second ellipse lies inside the first, 3.6 against 5.4, within the same path. The
        // picture test relies on both being filled as one area.
        const auto f = Figures(event);
        ASSERT_EQ(f.size(), 2u);
        ExpectBox(PointsBox(f[1]), -3.6f, -3.6f, 3.6f, 3.6f);
        LGraphicsPath ring, disc, frame2;
        KDTerminateGatewayPathMake(ring, disc, frame2, diamond);
        ExpectBox(PointsBox(Figures(disc)[0]), -4.5f, -4.5f, 4.5f, 4.5f);
    }
}

// --- Pictures ---

// A fill and a line to paint the kinds with.
struct SheetStyle {
    LGuiColorAlpha fill;
    float width;
    LGuiColorAlpha line;
};
const std::vector<SheetStyle> kYellowRedAndBlue = {{kYellow, 1, kRed}, {kYellow, 3, kBlue}};

// The kinds at four pixels a unit, a run of cells per style (a yellow fill with a red line, the
// same fill with a blue line 3 wide, unless told).
struct Sheet {
    // A cell is 40 units square at 4 pixels a unit, 160 pixels. A diamond 36 units wide leaves 2
    // units free at each side for its line.
    static constexpr int kCell = 40 * 4;
    static constexpr int kColumns = 10;

    // Paints the whole sheet on construction: the styles one after another and the kinds within
    // each, with the cell number running on, so a new style does not start a new row. The number
    // of rows is needed before the image exists and is therefore worked out in the initializer.
    explicit Sheet(const std::vector<unsigned>& kinds, const std::vector<SheetStyle>& styles = kYellowRedAndBlue)
        : image(LImageFormat(B8G8R8A8, kColumns * kCell, Rows(kinds, styles) * kCell, false), true)
    {
        image.ClearBlackTransparent();
        LImageBufferPainterDirect surface(image);
        KDSurfacePainter painter(surface.context);
        int cell = 0;
        for (int style = 0; style < int(styles.size()); ++style)
            for (unsigned index : kinds) {
                PathKindObject o(KindAt(index));
                PathKindBare(*o.symbol);
                o.symbol->pFillBrush = new KDSolidBrush(styles[size_t(style)].fill);
                o.symbol->pStroke = Line(styles[size_t(style)].width, styles[size_t(style)].line);
                o.symbol->vPosition = Vec2<float>(20, 20);
                // Noted so that At() can find a kind by its style and index, without knowing the
                // order of the cells.
                places[{style, index}] = cell;
                o.node->Paint(painter, View(cell), nullptr);
                ++cell;
            }
    }
    // Rounds up to whole rows. Two styles of 67 kinds are 134 cells and need (134 + 9) / 10 = 14
    // rows, the last one partly empty.
    static int Rows(const std::vector<unsigned>& kinds, const std::vector<SheetStyle>& styles)
    {
        return (int(styles.size() * kinds.size()) + kColumns - 1) / kColumns;
    }
    // Moves the four-fold scale to the cell's corner. Cell 12 is in column 2 of row 1, so its
    // corner is at pixel (320, 160).
    static Mat2<float> View(int cell)
    {
        return Mat2<float>::FromScaleTranslation(4, 4, float(cell % kColumns * kCell), float(cell / kColumns * kCell));
    }
    // The pixel at a local point of a kind in a style, as (r, g, b, a).
    std::array<int, 4> At(int style, unsigned index, float x, float y) const
    {
        // The symbol sits at (20, 20) in its cell, so a local point is shifted by that before the
        // view is applied. In cell 0 the point (5.4, 0) falls on pixel 101.6, 80, which is cut to
        // (101, 80). The bytes are in the order blue, green, red, alpha and are turned round on
        // return.
        const Vec2<float> p = View(places.at({style, index})).Transform(Vec2<float>(20 + x, 20 + y));
        const uint8_t* px = image.GetData() + uint64_t(p.y) * image.rowBytes + 4 * uint64_t(p.x);
        return {px[2], px[1], px[0], px[3]};
    }

    LImageBuffer image;
    std::map<std::pair<int, unsigned>, int> places;
};

// Allows less than 40 off in each channel, which leaves room for smoothed edges, and asks for an
// alpha above 200, so a nearly transparent pixel does not pass as black.
bool Is(const std::array<int, 4>& px, int r, int g, int b)
{
    return std::abs(px[0] - r) < 40 && std::abs(px[1] - g) < 40 && std::abs(px[2] - b) < 40 && px[3] > 200;
}

TEST_F(BPMNFrames, PicturesWithAYellowFillAndRedOrThickBlueLines)
{
    const Sheet sheet(Indices());
    EXPECT_TRUE(VGGoldenMatches(sheet.image, "../../../catalogues/tests/data/golden/bpmn-frames-styled", 24, 40));
    // Message Standard: the ring and the envelope yellow, edged red.
    EXPECT_TRUE(Is(sheet.At(0, 29, 0, 4), 255, 255, 0));
    // This point is on the envelope and below the flap's tip, which sits at the centre. It shows
    // that ring and envelope, one path, leave no hole where they overlap.
    EXPECT_TRUE(Is(sheet.At(0, 29, 0, 1), 255, 255, 0));
    EXPECT_TRUE(Is(sheet.At(0, 29, 5.4f, 0), 255, 0, 0));
    EXPECT_TRUE(Is(sheet.At(0, 29, 3.6f, 1), 255, 0, 0));
    // Non-Interrupting: the envelope as Standard's, the ring a black dashed line only.
    EXPECT_TRUE(Is(sheet.At(0, 31, 3.6f, 1), 255, 0, 0));
    int red = 0, black = 0;
    // Goes round the ring in 120 steps of 3 degrees. A dashed line has gaps, so the count asks for
    // some black points and not all. No red at any of them shows that the symbol's own line was
    // not drawn on the ring.
    for (int a = 0; a < 360; a += 3) {
        const float r = float(a * M_PI / 180);
        const auto px = sheet.At(0, 31, 5.4f * std::cos(r), 5.4f * std::sin(r));
        red += Is(px, 255, 0, 0);
        black += Is(px, 0, 0, 0);
    }
    EXPECT_EQ(red, 0);
    EXPECT_GT(black, 10);
    // Throwing and End: a red envelope; End's ring black and unfilled.
    for (unsigned index : {35u, 36u}) EXPECT_TRUE(Is(sheet.At(0, index, -2, 1.5f), 255, 0, 0)) << index;
    EXPECT_TRUE(Is(sheet.At(0, 36, 0, 4), 255, 255, 0));
    EXPECT_TRUE(Is(sheet.At(0, 36, 5.4f, 0), 0, 0, 0));
    EXPECT_TRUE(Is(sheet.At(0, 36, -5.4f, 0), 0, 0, 0));
    // A non-interrupting circle with the thick blue line: outlined by the dashed black line
    // alone; a standard one shows the blue line.
    int blue = 0;
    for (int a = 0; a < 360; a += 3) {
        const float r = float(a * M_PI / 180);
        blue += Is(sheet.At(1, 92, 12 * std::cos(r), 12 * std::sin(r)), 0, 0, 255);
    }
    EXPECT_EQ(blue, 0);
    // The line is 3 wide round a radius of 12, so it covers 10.5 to 13.5. The points at 12 and
    // 12.9 both lie in it, and the second is beyond the frame itself.
    EXPECT_TRUE(Is(sheet.At(1, 90, 12, 0), 0, 0, 255));
    EXPECT_TRUE(Is(sheet.At(1, 90, 0, 12.9f), 0, 0, 255));
    // General Intermediate fills both ellipses as one area; the inner ring an outline.
    EXPECT_TRUE(Is(sheet.At(0, 27, 0, 4.5f), 255, 255, 0));
    EXPECT_TRUE(Is(sheet.At(0, 27, 0, 1), 255, 255, 0));
    // Yellow on both sides of this radius and red on it: the inner ring adds a line and cuts
    // nothing out of the fill.
    EXPECT_TRUE(Is(sheet.At(0, 27, 3.6f, 0), 255, 0, 0));
    // The circle's markers stay thin black whatever the line; the diamond's take it.
    EXPECT_TRUE(Is(sheet.At(1, 110, -4.2f, 0), 0, 0, 0));
    EXPECT_TRUE(Is(sheet.At(1, 49, -1.8f, 0), 0, 0, 255));
    // Timer Standard (circle): the 0.9w circle carries the line.
    EXPECT_TRUE(Is(sheet.At(1, 98, 10.8f, 0), 0, 0, 255));
}

// --- Icons ---

void ExpectFramesIconSheets(bool dark)
{
    const std::vector<unsigned> kinds = Indices();
    // The event-based gateways' polygon: white on the light theme, black on the dark one.
    ExpectBPMNIconSheet(kinds, "bpmn-frames", dark, [&](const LImageBuffer& sheet, int w, int h) {
        for (unsigned index : {8u, 11u, 13u}) {
            // A kind's cell on the sheet is its place in the list, not its catalogue index. The
            // probe takes the middle of that cell, raised by a twentieth of its height. Black and
            // white are equal in all channels, so the byte order does not matter.
            const size_t i = size_t(std::find(kinds.begin(), kinds.end(), index) - kinds.begin());
            const int x = int(i) * w + w / 2, y = h / 2 - int(0.05 * h);
            const uint8_t* px = sheet.GetData() + uint64_t(y) * sheet.rowBytes + 4 * uint64_t(x);
            const int want = dark ? 0 : 255;
            EXPECT_NEAR(px[0], want, 30) << index;
            EXPECT_NEAR(px[1], want, 30) << index;
            EXPECT_NEAR(px[2], want, 30) << index;
        }
    });
}

TEST_F(BPMNFrames, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("BPMNFrames.IconsMatchTheirReferences", ExpectFramesIconSheets);
    // The second run is asked for by a run at scale 1 that is not the dark one. The run at scale
    // two does not meet the condition and so starts no further one.
    if (VGTestScale() == 1 && !getenv("VG_ICONS_DARK")) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

// Icon pixels at points in icon units (-1 ... 1) of an 80 x 64 cell on the light theme: k
// black, p the palette colour, n nothing.
TEST_F(BPMNFrames, IconsShowTheirMarkersFilledOrOutlined)
{
    struct Probe {
        unsigned index;
        float x, y;
        char want;
    };
    const Probe probes[] = {
        {7, -0.2f, -0.1125f, 'k'}, {7, 0.5f, 0, 'p'},  // the X over the filled diamond
        {28, 0.24f, 0, 'k'},    {28, 0, 0, 'p'},        // General End's ring 2 wide
        {29, -0.1f, 0.05f, 'p'}, {35, -0.1f, 0.05f, 'k'}, {36, -0.1f, 0.05f, 'k'},  // the envelope
        {90, -0.2f, 0.08f, 'n'}, {96, -0.2f, 0.08f, 'p'}, {97, -0.2f, 0.08f, 'p'},
        {98, -0.1f, 0.2f, 'n'},  {110, 0.15f, 0, 'n'},
        {47, 0, -0.06f, 'k'},   {56, -0.1f, 0, 'k'},    // filled arrowhead and arrow
    };
    if (LDarkThemeIsEnabledGlobal()) GTEST_SKIP() << "the palette colour of the light theme";
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.index) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        // The cell is 80 by 64 and the icon's units go from -1 to 1, so a unit is 40 pixels across
        // and 32 down. The first probe, (-0.2, -0.1125), lands on pixel (32, 28).
        PathKindCanvas canvas(80, 64);
        {
            // The painter lives in a block of its own, so that it is gone and its drawing finished
            // before the pixels are read.
            LImageBufferPainterDirect surface(canvas.buffer);
            KDSymbolLibrary::GetFactory(10, p.index)->DrawIcon(surface.context, 80, 64);
        }
        const int x = int((p.x + 1) * 40), y = int((p.y + 1) * 32);
        const uint8_t* px = canvas.buffer.GetData() + uint64_t(y) * canvas.buffer.rowBytes + 4 * uint64_t(x);
        const std::array<int, 4> got = {px[2], px[1], px[0], px[3]};
        if (p.want == 'n') {
            // Nothing may have been painted here, so alpha has to be exactly 0. The circle icons
            // are lined without a fill, and their inside stays clear.
            EXPECT_EQ(got[3], 0);
        } else if (p.want == 'k') {
            EXPECT_TRUE(Is(got, 0, 0, 0)) << got[0] << "," << got[1] << "," << got[2] << "," << got[3];
        } else {
            EXPECT_TRUE(Is(got, 100, 130, 255)) << got[0] << "," << got[1] << "," << got[2] << "," << got[3];
        }
    }
}

// Message End's icon is Message Throwing's: two rings and a filled envelope.
TEST_F(BPMNFrames, MessageEndIconEqualsTheThrowingOne)
{
    auto draw = [](unsigned index) {
        PathKindCanvas canvas(80, 64);
        LImageBufferPainterDirect surface(canvas.buffer);
        KDSymbolLibrary::GetFactory(10, index)->DrawIcon(surface.context, 80, 64);
        return std::vector<uint8_t>(canvas.buffer.GetData(), canvas.buffer.GetData() + 64 * canvas.buffer.rowBytes);
    };
    // Whole icons are compared byte for byte, so the kinds that share a drawing must match
    // exactly. The unequal pairs show that the comparison can tell icons apart: dashed against
    // solid rings, and a throwing circle with its inner ring against an end one without.
    EXPECT_EQ(draw(35), draw(36));
    EXPECT_NE(draw(34), draw(36));
    EXPECT_EQ(draw(29), draw(30));
    EXPECT_EQ(draw(90), draw(91));
    EXPECT_NE(draw(96), draw(97));
}

// --- The error, cancel, compensation, signal, multiple and parallel multiple kinds ---

namespace {

// A diamond builder's marker, or a circle builder's, at a half-size.
using DiamondMake = void (*)(LGraphicsPath&, LGraphicsPath&, LGraphicsPath&, LGraphicsPath&, const Vec2<float>&);
using CircleMake = void (*)(LGraphicsPath&, LGraphicsPath&, LGraphicsPath&, const Vec2<float>&);

// Runs a builder that gives event ring, outer ring, marker and frame in that order, and checks on
// the way what these builders share: one frame figure, rings at 0.3 by 0.54 and 0.35 by 0.63 of
// the half-size, and a close on each marker figure. The caller gets the marker's figures and
// compares just their points.
std::vector<std::vector<P>> DiamondMarker(DiamondMake make, const Vec2<float>& half = Vec2<float>(18, 10))
{
    LGraphicsPath event, outer, marker, frame;
    make(event, outer, marker, frame, half);
    EXPECT_EQ(Figures(frame).size(), 1u);
    EXPECT_EQ(Figures(event).size(), 1u);
    ExpectBox(PointsBox(Figures(event)[0]), -0.3f * half.x, -0.54f * half.y, 0.3f * half.x, 0.54f * half.y, 1e-3f);
    ExpectBox(PointsBox(Figures(outer)[0]), -0.35f * half.x, -0.63f * half.y, 0.35f * half.x, 0.63f * half.y, 1e-3f);
    for (size_t i = 0; i < Figures(marker).size(); ++i) EXPECT_TRUE(Closed(marker, unsigned(i))) << i;
    return Figures(marker);
}

std::vector<std::vector<P>> CircleMarker(CircleMake make, const Vec2<float>& half = Vec2<float>(12, 12))
{
    LGraphicsPath inner, outer, marker;
    make(inner, outer, marker, half);
    ExpectBox(PointsBox(Figures(inner)[0]), -0.9f * half.x, -0.9f * half.x, 0.9f * half.x, 0.9f * half.x, 1e-3f);
    ExpectBox(PointsBox(Figures(outer)[0]), -half.x, -half.x, half.x, half.x, 1e-3f);
    for (size_t i = 0; i < Figures(marker).size(); ++i) EXPECT_TRUE(Closed(marker, unsigned(i))) << i;
    return Figures(marker);
}

}  // namespace

TEST_F(BPMNFrames, LaterTriggersMarkersAtTheDefaultSizes)
{
    // Error: the bolt; the circle's ends at (-0.6, 0.6), not on the axis.
    ExpectPoints(DiamondMarker(KDErrorInterruptingGatewayPathMake)[0],
                 {{-4.05f, 3}, {-1.8f, -2}, {0.9f, 0}, {3.6f, -3.5f}, {1.8f, 2}, {-0.9f, 0}});
    ExpectPoints(CircleMarker(KDErrorStandardEventPathMake)[0],
                 {{-5.4f, 5.4f}, {-1.2f, -4.2f}, {0.6f, 0}, {5.4f, -5.4f}, {1.2f, 4.2f}, {-0.6f, 0.6f}});
    // Cancel: both twelve-point crosses.
    ExpectPoints(DiamondMarker(KDCancelBoundaryInterruptingGatewayPathMake)[0],
                 {{-0.9f, 0}, {-3.6f, -2.5f}, {-2.7f, -3.5f}, {0, -1}, {2.7f, -3.5f}, {3.6f, -2.5f}, {0.9f, 0},
                  {3.6f, 2.5f}, {2.7f, 3.5f}, {0, 1}, {-2.7f, 3.5f}, {-3.6f, 2.5f}});
    // The cross is one outline of twelve points, so its two bars share their middle and nothing is
    // covered twice. The waist points at (-1.2, 0) and (1.2, 0) are nearer the centre than those
    // at (0, -1.8) and (0, 1.8).
    ExpectPoints(CircleMarker(KDCancelStandardEventPathMake)[0],
                 {{-1.2f, 0}, {-4.8f, -4.2f}, {-3.6f, -5.4f}, {0, -1.8f}, {3.6f, -5.4f}, {4.8f, -4.2f}, {1.2f, 0},
                  {4.8f, 4.2f}, {3.6f, 5.4f}, {0, 1.8f}, {-3.6f, 5.4f}, {-4.8f, 4.2f}});
    // Compensation: four pairs of triangles; the first two diamond builders alike.
    for (DiamondMake make : {KDCompensationInterruptingGatewayPathMake, KDCompensationBoundaryInterruptingGatewayPathMake}) {
        const auto f = DiamondMarker(make);
        ASSERT_EQ(f.size(), 2u);
        // The two triangles meet at the centre: the left one ends with its upright side at x = 0,
        // where the right one has its tip.
        ExpectPoints(f[0], {{-3.6f, 0}, {0, -2}, {0, 2}});
        ExpectPoints(f[1], {{0, 0}, {3.6f, -2}, {3.6f, 2}});
    }
    {
        const auto f = DiamondMarker(KDCompensationThrowingGatewayPathMake);
        ASSERT_EQ(f.size(), 2u);
        // The throwing form leaves a gap of 1.8 between the triangles, from -0.9 to 0.9, so two
        // solid triangles stay apart.
        ExpectPoints(f[0], {{-4.5f, 0}, {-0.9f, -1.5f}, {-0.9f, 1.5f}});
        ExpectPoints(f[1], {{0.9f, 0}, {4.5f, -1.5f}, {4.5f, 1.5f}});
        const auto g = CircleMarker(KDCompensationStandardEventPathMake);
        ASSERT_EQ(g.size(), 2u);
        ExpectPoints(g[0], {{-4.8f, 0}, {-0.6f, -3.6f}, {-0.6f, 3.6f}});
        ExpectPoints(g[1], {{0.6f, 0}, {4.8f, -3.6f}, {4.8f, 3.6f}});
        const auto t = CircleMarker(KDCompensationThrowingEventPathMake);
        ASSERT_EQ(t.size(), 2u);
        ExpectPoints(t[0], {{-5.4f, 0}, {-1.2f, -3.6f}, {-1.2f, 3.6f}});
        ExpectPoints(t[1], {{1.2f, 0}, {5.4f, -3.6f}, {5.4f, 3.6f}});
    }
    // Signal: the triangle widens with w alone.
    ExpectPoints(DiamondMarker(KDSignalStandardGatewayPathMake)[0], {{0, -4}, {-3.6f, 2.5f}, {3.6f, 2.5f}});
    ExpectPoints(DiamondMarker(KDSignalStandardGatewayPathMake, Vec2<float>(36, 10))[0],
                 {{0, -4}, {-7.2f, 2.5f}, {7.2f, 2.5f}});
    ExpectPoints(CircleMarker(KDSignalStandardEventPathMake)[0], {{0, -5.4f}, {-5.4f, 4.2f}, {5.4f, 4.2f}});
    // Multiple: pentagons and stars.
    ExpectPoints(DiamondMarker(KDMultipleStandardGatewayPathMake)[0],
                 {{0, -4}, {-4.05f, -0.5f}, {-2.7f, 3}, {2.7f, 3}, {4.05f, -0.5f}});
    // Twice the width doubles the x values and leaves the y values alone: 0.225 x 36 = 8.1 against
    // 0.225 x 18 = 4.05. A pentagon drawn from an angle and one radius would not pass.
    ExpectPoints(DiamondMarker(KDMultipleStandardGatewayPathMake, Vec2<float>(36, 10))[0],
                 {{0, -4}, {-8.1f, -0.5f}, {-5.4f, 3}, {5.4f, 3}, {8.1f, -0.5f}});
    ExpectPoints(CircleMarker(KDMultipleStandardEventPathMake)[0],
                 {{0, -6.6f}, {-6.6f, -1.2f}, {-3, 6}, {3, 6}, {6.6f, -1.2f}});
    ExpectPoints(CircleMarker(KDMultipleStartEventPathMake)[0],
                 {{0, -7.2f}, {-3.6f, -3.6f}, {-7.8f, -3.6f}, {-5.4f, 0}, {-7.8f, 3.6f}, {-3.6f, 3.6f}, {0, 7.2f},
                  {3.6f, 3.6f}, {7.8f, 3.6f}, {5.4f, 0}, {7.8f, -3.6f}, {3.6f, -3.6f}});
    {
        // The Start diamond builds no event ring.
        LGraphicsPath outer, star, frame;
        // Takes three paths where the other diamond builders take four, so it does not fit
        // DiamondMake, and its ring, star and close are checked by hand.
        KDMultipleStartGatewayPathMake(outer, star, frame, Vec2<float>(18, 10));
        ExpectBox(PointsBox(Figures(outer)[0]), -6.3f, -6.3f, 6.3f, 6.3f, 1e-3f);
        ExpectPoints(Figures(star)[0], {{0, -4}, {-1.8f, -2}, {-4.5f, -2}, {-2.7f, 0}, {-4.5f, 2}, {-1.8f, 2}, {0, 4},
                                        {1.8f, 2}, {4.5f, 2}, {2.7f, 0}, {4.5f, -2}, {1.8f, -2}});
        EXPECT_TRUE(Closed(star, 0));
    }
    // Parallel multiple: the plus, its upright bar 2.34 wide at 18 x 10 and 4.68 at 36 x 10.
    ExpectPoints(DiamondMarker(KDParallelMultipleStandardGatewayPathMake)[0],
                 {{-1.17f, -4}, {-1.17f, -1}, {-4.5f, -1}, {-4.5f, 1}, {-1.17f, 1}, {-1.17f, 4}, {1.17f, 4},
                  {1.17f, 1}, {4.5f, 1}, {4.5f, -1}, {1.17f, -1}, {1.17f, -4}});
    {
        // Points 0 and 11 are the upper corners of the upright bar, so their distance is its
        // width, 2 x 0.065 x 36 = 4.68. The level bar, between points 2 and 3, stays 2 thick
        // because it follows the height. The reach is 0.25 x 36 = 9 sideways and 0.4 x 10 = 4
        // down.
        const auto f = DiamondMarker(KDParallelMultipleStandardGatewayPathMake, Vec2<float>(36, 10))[0];
        EXPECT_NEAR(f[11].x - f[0].x, 4.68f, 1e-4f);
        EXPECT_NEAR(f[3].y - f[2].y, 2, 1e-4f);
        EXPECT_NEAR(f[8].x, 9, 1e-4f);
        EXPECT_NEAR(f[6].y, 4, 1e-4f);
    }
    ExpectPoints(CircleMarker(KDParallelMultipleStandardEventPathMake)[0],
                 {{-1.5f, -7.2f}, {-1.5f, -1.5f}, {-7.2f, -1.5f}, {-7.2f, 1.5f}, {-1.5f, 1.5f}, {-1.5f, 7.2f},
                  {1.5f, 7.2f}, {1.5f, 1.5f}, {7.2f, 1.5f}, {7.2f, -1.5f}, {1.5f, -1.5f}, {1.5f, -7.2f}});
    // Icon points before the mapping.
    ExpectPoints(DiamondMarker(KDSignalStandardGatewayPathMake, Vec2<float>(0.8f, 0.45f))[0],
                 {{0, -0.18f}, {-0.16f, 0.1125f}, {0.16f, 0.1125f}}, 1e-6f);
    {
        // Unequal half-sizes show which one each measure takes: 0.125 x 0.6 = 0.075 and 0.6 x 0.6
        // = 0.36 across, 0.125 x 0.5 = 0.0625 and 0.6 x 0.5 = 0.3 up and down. At 12 by 12 these
        // could not be told apart. The plus thus follows the height, though the rings of the same
        // kind do not.
        const auto f = CircleMarker(KDParallelMultipleStandardEventPathMake, Vec2<float>(0.6f, 0.5f))[0];
        EXPECT_NEAR(f[0].x, -0.075f, 1e-6f);  // a
        EXPECT_NEAR(f[1].y, -0.0625f, 1e-6f);  // b
        EXPECT_NEAR(f[0].y, -0.3f, 1e-6f);    // V
        EXPECT_NEAR(f[2].x, -0.36f, 1e-6f);   // H
        const auto d = DiamondMarker(KDParallelMultipleStandardGatewayPathMake, Vec2<float>(0.8f, 0.45f))[0];
        EXPECT_NEAR(d[0].x, -0.052f, 1e-6f);
        EXPECT_NEAR(d[1].y, -0.045f, 1e-6f);
        EXPECT_NEAR(d[0].y, -0.18f, 1e-6f);
        EXPECT_NEAR(d[2].x, -0.2f, 1e-6f);
    }
}

// Filled even-odd (a fill rule under which only a simple polygon fills whole), the cross, the
// stars, the pentagons and the plus signs cover their centre and the strip along their closing
// edge.
TEST_F(BPMNFrames, LaterMarkersFillWholeAsSimplePolygons)
{
    const struct {
        const char* name;
        std::vector<std::vector<P>> figures;
    } markers[] = {
        {"cross", DiamondMarker(KDCancelBoundaryInterruptingGatewayPathMake)},
        {"circle cross", CircleMarker(KDCancelStandardEventPathMake)},
        {"pentagon", DiamondMarker(KDMultipleStandardGatewayPathMake)},
        {"circle pentagon", CircleMarker(KDMultipleStandardEventPathMake)},
        {"circle star", CircleMarker(KDMultipleStartEventPathMake)},
        {"plus", DiamondMarker(KDParallelMultipleStandardGatewayPathMake)},
        {"circle plus", CircleMarker(KDParallelMultipleStandardEventPathMake)},
    };
    // The largest marker reaches 7.8 units, 62 pixels at this scale, so all of them fit in the
    // 200-pixel canvas round its middle at (100, 100).
    constexpr float kScale = 8;
    for (const auto& m : markers) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.figures.size(), 1u);
        const std::vector<P>& pts = m.figures[0];
        LGraphicsPath path;
        // The path is built anew from the points alone and closed here, so the fill tests the
        // outline itself and not how the builder put its segments together.
        path.AddLines(pts.data(), unsigned(pts.size()));
        path.CloseFigure();
        path.Scale(kScale, kScale);
        path.Translate(100, 100);
        PathKindCanvas canvas(200, 200);
        {
            LImageBufferPainterDirect surface(canvas.buffer);
            LPaintSurface::FillPath(surface.context, LGuiColorRef(0, 0, 0), path);
        }
        auto covered = [&](P p) {
            const int x = int(std::floor(100 + kScale * p.x)), y = int(std::floor(100 + kScale * p.y));
            return canvas.buffer.GetData()[uint64_t(y) * canvas.buffer.rowBytes + 4 * uint64_t(x) + 3] > 200;
        };
        EXPECT_TRUE(covered({0.01f, 0.01f})) << "the centre";
        // Along the closing edge, a little inside (the side the polygon winds towards).
        const P a = pts.back(), b = pts.front();
        // Twice the signed area by the shoelace sum. Its sign alone is used, to tell which way
        // round the points run.
        float area = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const P& p = pts[i];
            const P& q = pts[(i + 1) % pts.size()];
            area += p.x * q.y - q.x * p.y;
        }
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        const float side = area > 0 ? 1.0f : -1.0f;
        // The edge's direction turned by a quarter towards the inside. For the diamond's pentagon
        // the closing edge runs from (4.05, -0.5) to (0, -4) and the area is negative, so the
        // result is about (-0.65, 0.76): left and down, towards the centre. Without the sign the
        // probes would fall outside for outlines that run the other way.
        const P inward(-side * (b.y - a.y) / len, side * (b.x - a.x) / len);
        for (float t : {0.25f, 0.5f, 0.75f}) {
            // The step inwards is 0.3 units, 2.4 pixels at this scale, which takes the probe clear
            // of the smoothed edge.
            const P at(a.x + t * (b.x - a.x) + 0.3f * inward.x, a.y + t * (b.y - a.y) + 0.3f * inward.y);
            EXPECT_TRUE(covered(at)) << "closing edge at " << t;
        }
    }
}

TEST_F(BPMNFrames, LaterPicturesWithTheirColourCases)
{
    const LGuiColorAlpha kGreen(0, 0xFF00, 0, 255);
    const Sheet sheet(Indices(true), {{kYellow, 1, kRed}, {kYellow, 3, kBlue}, {kRed, 2, kGreen}});
    // Within a pixel of a point: thin lines fall across pixels.
    auto Near = [&](int style, unsigned index, float x, float y, int r, int g, int b) {
        // A quarter of a unit is one pixel on the sheet, so the nine tries are the pixel itself
        // and its neighbours. One match is enough, which makes this fit to show that a colour is
        // there but not that it is absent.
        for (float dx : {0.0f, -0.25f, 0.25f})
            for (float dy : {0.0f, -0.25f, 0.25f})
                if (Is(sheet.At(style, index, x + dx, y + dy), r, g, b)) return true;
        return false;
    };
    EXPECT_TRUE(VGGoldenMatches(sheet.image, "../../../catalogues/tests/data/golden/bpmn-events-styled", 24, 40));
    // 61 with a red fill: red inside its black 1.0 ring.
    EXPECT_TRUE(Near(2, 61, 0, 4.5f, 255, 0, 0));
    EXPECT_TRUE(Near(2, 61, 5.4f, 0, 0, 0, 0));
    EXPECT_TRUE(Near(2, 61, -5.4f, 0, 0, 0, 0));
    // 65 with a red line: black triangles edged red, a black ring.
    EXPECT_TRUE(Near(0, 65, -2.5f, 0, 0, 0, 0));
    EXPECT_TRUE(Near(0, 65, 3, 0, 0, 0, 0));
    // The left triangle's upper edge runs from (-4.5, 0) to (-0.9, -1.5) and is at y = -0.7 for
    // this x. The probe lies about 0.3 outside it, within the outer half of the 1-wide red line.
    // The black fill that comes last covers the full triangle and with it the line's inner half,
    // so red is left on the outside alone.
    EXPECT_TRUE(Near(0, 65, -2.82f, -1.03f, 255, 0, 0));
    EXPECT_TRUE(Near(0, 65, 0, 5.4f, 0, 0, 0));
    // Kinds 64 and 126 show their triangles solid in the line's colour.
    EXPECT_TRUE(Near(0, 64, -2.5f, 0, 255, 0, 0));
    EXPECT_TRUE(Near(0, 126, -3, 0, 255, 0, 0));
    // 82 with a 2-wide green line: a green star and a green outer ring; 81 keeps its event ring
    // black 1.0 and fills its pentagon green.
    EXPECT_TRUE(Near(2, 82, 0, 0, 0, 255, 0));
    EXPECT_TRUE(Near(2, 82, 0, -3, 0, 255, 0));
    EXPECT_TRUE(Near(2, 82, 6.3f, 0, 0, 255, 0));
    EXPECT_TRUE(Near(2, 81, 0, 0, 0, 255, 0));
    EXPECT_TRUE(Near(2, 81, 0, 5.4f, 0, 0, 0));
    // Between the pentagon's foot at 3 and the ring at 5.4, where the symbol's own red fill shows.
    EXPECT_TRUE(Near(2, 81, 0, 4.5f, 255, 0, 0));
    // 118 with a 3-wide blue line: the circle blue, the bolt's outline black 0.5.
    EXPECT_TRUE(Near(1, 118, 12, 0, 0, 0, 255));
    // These two points are the middles of two slanted edges of the bolt, (0.6, 0) to (5.4, -5.4)
    // and (-0.6, 0.6) to (-5.4, 5.4). They find the thin line away from the corners.
    EXPECT_TRUE(Near(1, 118, 3, -2.7f, 0, 0, 0));
    EXPECT_TRUE(Near(1, 118, -3, 3, 0, 0, 0));
    // 59 and 120: the bolt solid in the line colour; 57 in the fill, edged with the line.
    EXPECT_TRUE(Near(0, 59, -1.5f, -0.6f, 255, 0, 0));
    EXPECT_TRUE(Near(0, 120, -1.2f, -0.7f, 255, 0, 0));
    EXPECT_TRUE(Near(1, 57, -4.05f, 3, 0, 0, 255));
    EXPECT_TRUE(Near(0, 57, -1.5f, -0.6f, 255, 255, 0));
}

// --- Their icons ---

void ExpectLaterIconSheets(bool dark)
{
    ExpectBPMNIconSheet(Indices(true), "bpmn-events", dark);
    // The whole catalogue's palette.
    ExpectIconSheetsMatch(10, 150, "bpmn-all", dark);
}

TEST_F(BPMNFrames, LaterIconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("BPMNFrames.LaterIconsMatchTheirReferences", ExpectLaterIconSheets);
}

namespace {

// An icon painted into a cell of 160 x 128 on the light theme.
struct Icon {
    // The cell is twice as large each way as in the probes further up, so that two rings close
    // together can be told apart. The painter ends with the constructor, and the pixels are final
    // once the icon exists.
    explicit Icon(unsigned index) : canvas(160, 128)
    {
        LImageBufferPainterDirect surface(canvas.buffer);
        KDSymbolLibrary::GetFactory(10, index)->DrawIcon(surface.context, 160, 128);
    }
    // The pixel at a point in icon units (-1 ... 1), as (r, g, b, a).
    std::array<int, 4> At(float x, float y) const
    {
        // A unit is 80 pixels across and 64 down, so (0.24, 0) is pixel (99, 64). The cell holds
        // units from -1 up to but not including 1.
        const int px = int((x + 1) * 80), py = int((y + 1) * 64);
        const uint8_t* p = canvas.buffer.GetData() + uint64_t(py) * canvas.buffer.rowBytes + 4 * uint64_t(px);
        return {p[2], p[1], p[0], p[3]};
    }
    // Mostly black at a point or at a pixel beside it: a thin ring falls across pixels.
    bool BlackNear(float x, float y) const
    {
        // Alpha less blue is the measure: full black gives 255 - 0, the palette colour 255 - 255 =
        // 0 and an empty pixel 0. Anything above 140 is therefore mostly black ink, whatever lies
        // beneath it.
        for (float dx : {0.0f, -1 / 80.0f, 1 / 80.0f})
            for (float dy : {0.0f, -1 / 64.0f, 1 / 64.0f}) {
                const std::array<int, 4> px = At(x + dx, y + dy);
                if (px[3] - px[2] > 140) return true;  // premultiplied: black ink over the blue
            }
        return false;
    }
    // How much black lies within two pixels of a ring of radii (rx, ry) in icon units: the
    // line's width times its length, times the dash's share.
    double InkAlong(float rx, float ry) const
    {
        // Adds up the black share of each pixel near the ring, so a smoothed edge counts in part.
        // The sum grows with the line's width, and the tests use it as a ratio of two icons, where
        // the ring's length cancels out.
        double ink = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 160; ++x) {
                const double u = (x + 0.5) / 80 - 1, v = (y + 0.5) / 64 - 1;
                // This is 1 on the ring, less inside and more outside. Times the smaller half-axis
                // in pixels it gives a rough distance from the ring. For the outer diamond ring
                // the axes are 22.4 and 18.1 pixels, and the smaller one is taken.
                const double r = std::hypot(u / rx, v / ry);
                const double gap = std::abs(r - 1) * std::min(rx * 80, ry * 64);
                if (gap > 2.2) continue;
                const uint8_t* p = canvas.buffer.GetData() + uint64_t(y) * canvas.buffer.rowBytes + 4 * uint64_t(x);
                ink += (p[3] - p[0]) / 255.0;  // premultiplied: the palette colour is fully blue
            }
        return ink;
    }
    std::vector<uint8_t> Bytes() const
    {
        return std::vector<uint8_t>(canvas.buffer.GetData(), canvas.buffer.GetData() + 128 * canvas.buffer.rowBytes);
    }
    PathKindCanvas canvas;
};

}  // namespace

TEST_F(BPMNFrames, LaterIconsDepartWhereTheirKindsSay)
{
    if (LDarkThemeIsEnabledGlobal()) GTEST_SKIP() << "the palette colour of the light theme";
    // Diamond rings in icon units: event (0.24, 0.243), outer (0.28, 0.2835).
    const float ex = 0.24f, ey = 0.243f, ox = 0.28f, oy = 0.2835f;
    // 62 strokes the event ring (Interrupting icons stroke the outer one, as 57 does).
    EXPECT_TRUE(Icon(62).BlackNear(ex, 0));
    // The extra 0.01 moves the probe away from the ring that is expected, out beyond the outer
    // radius here and in below the event radius further down. Otherwise the neighbouring pixels
    // that BlackNear() tries could touch the wrong ring.
    EXPECT_FALSE(Icon(62).BlackNear(ox + 0.01f, 0));
    EXPECT_TRUE(Icon(57).BlackNear(ox, 0));
    EXPECT_FALSE(Icon(57).BlackNear(ex - 0.01f, 0));
    // 59 and 61: the outer ring alone, 2 wide; 65 the event ring alone, 2 wide.
    const double thin = Icon(57).InkAlong(ox, oy);
    for (unsigned index : {59u, 61u}) {
        SCOPED_TRACE(index);
        // Compares with kind 57, whose ring is 1.15 wide: 2 / 1.15 is 1.74, and the margin of 0.25
        // keeps that well away from the 1.0 of an equal width. Both sums are taken along the same
        // ring, so its length drops out.
        EXPECT_NEAR(Icon(index).InkAlong(ox, oy) / thin, 2 / 1.15, 0.25);
        EXPECT_FALSE(Icon(index).BlackNear(ex - 0.01f, 0));
    }
    EXPECT_NEAR(Icon(65).InkAlong(ex, ey) / Icon(62).InkAlong(ex, ey), 2 / 1.15, 0.25);
    EXPECT_FALSE(Icon(65).BlackNear(ox + 0.01f, 0));
    // 68 and 76 dash the outer ring 1.0 wide, 85 1.15 wide.
    const double dashed = Icon(85).InkAlong(ox, oy);
    for (unsigned index : {68u, 76u}) {
        SCOPED_TRACE(index);
        // Both rings are dashed, so the gaps cancel out as well and 1 / 1.15 = 0.87 is left. The
        // margin has to be below 0.13, or equal widths would pass.
        EXPECT_NEAR(Icon(index).InkAlong(ox, oy) / dashed, 1 / 1.15, 0.07);
        // Two indices back is the Standard kind of the same trigger, 66 and 74, whose ring is
        // solid. The dashes have to leave less ink than that.
        EXPECT_LT(Icon(index).InkAlong(ox, oy), Icon(index - 2).InkAlong(ox, oy));
    }
    // The End icons of 73 and 81 are the Throwing ones; Standard and Interrupting alike.
    EXPECT_EQ(Icon(72).Bytes(), Icon(73).Bytes());
    EXPECT_EQ(Icon(80).Bytes(), Icon(81).Bytes());
    // Each index here is a Standard or a Catching kind, and the next one is its Interrupting or
    // Boundary Interrupting fellow, which shares the icon.
    for (unsigned index : {66u, 69u, 74u, 77u, 83u, 86u, 127u, 130u, 135u, 138u, 144u, 147u})
        EXPECT_EQ(Icon(index).Bytes(), Icon(index + 1).Bytes()) << index;
    EXPECT_NE(Icon(133).Bytes(), Icon(134).Bytes());
    EXPECT_NE(Icon(142).Bytes(), Icon(143).Bytes());
    // Filled markers: 64's triangles and 82's star black; 63's triangles only outlined.
    EXPECT_TRUE(Icon(64).BlackNear(-0.1f, 0));
    EXPECT_TRUE(Icon(82).BlackNear(0, 0));
    // This point is in the middle of the left triangle. The palette colour there shows that the
    // triangle is filled like the rest, where kind 64 has it black.
    EXPECT_TRUE(Is(Icon(63).At(-0.08f, 0), 100, 130, 255));
    // Circle kinds: 120's bolt filled in the palette colour, 118's outlined only.
    EXPECT_TRUE(Is(Icon(120).At(-0.0625f, -0.039f), 100, 130, 255));
    // The same point of the bolt as for 120. An alpha of 0 shows that neither the bolt nor the
    // circle behind it is filled in this icon.
    EXPECT_EQ(Icon(118).At(-0.0625f, -0.039f)[3], 0);
}

// --- The whole catalogue ---

namespace {

// Every kind of catalogue 10 at its default size and look (its default fill, a black line and
// a label), ten to a row, at the display's scale.
void PaintCatalogueSheet(LImageBuffer& image)
{
    // The cell is 48 units, scaled with the display, so the run at scale two paints the same
    // layout on an image twice as large and needs a reference of its own.
    const double scale = VGTestScale();
    const int cell = int(48 * scale), columns = 10;
    image.ClearBlackTransparent();
    LImageBufferPainterDirect surface(image);
    KDSurfacePainter painter(surface.context);
    for (unsigned i = 0; i < 150; ++i) {
        PathKindObject o(KDSymbolLibrary::GetFactory(10, i));
        // A kind that cannot be made is reported, and its cell stays empty. The loop goes on, so
        // one failure does not hide the other kinds or shift their cells.
        if (!o.symbol || !o.node) {
            ADD_FAILURE() << "no kind " << i;
            continue;
        }
        o.symbol->SetDefaultFill();
        // The symbol's present stroke is deleted before the pointer is overwritten, since it would
        // otherwise leak.
        delete o.symbol->pStroke;
        o.symbol->pStroke = PathKindStroke(1);
        // Half of the 48-unit cell, so each kind is centred. Kind 27 goes to column 7 of row 2,
        // with its corner at (336, 96) at scale 1.
        o.symbol->vPosition = Vec2<float>(24, 24);
        const float s = float(scale);
        o.node->Paint(painter,
                      Mat2<float>::FromScaleTranslation(s, s, float(int(i) % columns * cell), float(int(i) / columns * cell)),
                      nullptr);
    }
}

}  // namespace

TEST_F(BPMNFrames, TheWholeCatalogueAtItsDefaultSizes)
{
    for (unsigned i = 0; i < 150; ++i) {
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(10, i);
        ASSERT_NE(f, nullptr) << i;
        // A placeholder factory is not null, so the check above would let it through. The cast
        // finds indices that are listed but have no real kind behind them.
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(f), nullptr) << i;
    }
    const std::string name = std::string("../../../catalogues/tests/data/golden/bpmn-catalogue") +
                             (VGTestScale() == 2 ? "-x2" : "");
    const int cell = int(48 * VGTestScale());
    // Fifteen rows of ten cells hold the 150 kinds exactly. A larger catalogue needs more rows
    // here and a higher bound in the loops.
    LImageBuffer sheet(LImageFormat(B8G8R8A8, 10 * cell, 15 * cell, false), true);
    PaintCatalogueSheet(sheet);
    EXPECT_TRUE(VGGoldenMatches(sheet, name.c_str(), 24, 40));
    if (VGTestScale() == 1) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST_F(BPMNFramesFiles, EveryKindOfTheCatalogueSurvivesSaveAndLoad)
{
    // The library is brought up before its factories are asked for kinds and shut down after the
    // files have been read back.
    KDSymbolLibrary::Init();
    std::vector<PathKindExpect> kinds;
    for (unsigned i = 0; i < 150; ++i) {
        KDSymbol* s = KDSymbolLibrary::GetFactory(10, i)->CreateSymbol();
        ASSERT_NE(s, nullptr) << i;
        // Starts from zeroes and takes name and size from the library itself, so this covers all
        // 150 kinds, also those the table in Kinds() leaves out. It shows that what a kind starts
        // with survives the file, not that its defaults are right.
        PathKindExpect k{};
        k.catalogue = 10;
        k.index = i;
        k.name = KDSymbolLibrary::GetFactory(10, i)->GetName();
        k.w = s->vHalfSize.x;
        k.h = s->vHalfSize.y;
        kinds.push_back(k);
        // CreateSymbol() hands the symbol over to the caller. It is needed for its half-size alone
        // and is deleted once that has been copied.
        delete s;
    }
    ExpectKindsSurviveSaveAndLoad(PathKindPointers(kinds), true);
    KDSymbolLibrary::Shutdown();
}

// --- The user's road ---

using BPMNFramesUserPath = CatalogueUserPath;

// The gateways, the frames' own kinds and the message, timer, escalation, conditional and link
// events; the rest of the catalogue's kinds in the next case and in the catalogue's own.
TEST_F(BPMNFramesUserPath, EveryKindPlacedTypedJoinedSavedAndExported)
{
    ExpectUserPath(10, Indices(), "bpmn-frames");
}

TEST_F(BPMNFramesUserPath, EveryLaterKindPlacedTypedJoinedSavedAndExported)
{
    ExpectUserPath(10, Indices(true), "bpmn-events");
}

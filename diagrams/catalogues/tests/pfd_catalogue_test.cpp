// The Process Flow kinds drawn so far (the markers, the mixers and the towers): one table of what
// each must be, checked against cairo, the painted pixels, the label paint and the icons; then
// the edge cases of single kinds, every slot's name, and the files.
#include <gtest/gtest.h>

#include "catalogues/symbol_pfd.h"
#include "catalogue_checks.h"
#include "pfd_fixture.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

LBoundingBox2T<float> Inset(float w, float h)
{
    return LBoundingBox2T<float>(-(w - 0.5f), -std::max(0.0f, h - 0.5f), w - 0.5f, std::max(0.0f, h - 0.5f));
}

const std::vector<A> kLR = {A(-1, 0, 1), A(1, 0, 2)};
const std::vector<A> kBTRL = {A(0, 1, 8), A(0, -1, 4), A(1, 0, 2), A(-1, 0, 1)};
const std::vector<A> kTB = {A(0, -1, 4), A(0, 1, 8)};
const std::vector<A> kTower = {A(-1, 0, 1), A(1, 0, 2), A(0, 1, 8), A(0, -1, 4)};

constexpr unsigned kFree = kExpectNoAutoAnchor;
constexpr unsigned kLocked = kExpectNoAutoAnchor | kExpectDimensionLocked;

PathKindExpect Row(unsigned index, const char* name, float w, float h, std::vector<A> anchors, unsigned flags,
                   KDOracleBuild fill, std::vector<P> outline = {})
{
    return PathKindExpect{21, index, name, w, h, std::move(anchors), flags, Inset(w, h), std::move(outline), fill,
                          nullptr, true};
}

std::vector<PathKindExpect> MakeKinds()
{
    std::vector<PathKindExpect> kinds = {
        Row(0, "Flow Direction 1", 6, 4, kLR, kFree, OFlowDirection, {P(-6, -4), P(-6, 4), P(6, 0)}),
        Row(1, "Flow Direction 2", 6, 4, kLR, kFree, OFlowDirection),
        Row(2, "Valve", 6, 4, {A(0, 0, 15), A(-1, 0, 1), A(1, 0, 2)}, kFree, OValve,
            {P(-6, -4), P(-6, 4), P(6, -4), P(6, 4)}),
        Row(3, "Feed Stock", 7, 7, kBTRL, kLocked, ODisc),
        Row(4, "Products", 4, 4, kBTRL, kLocked, ODisc),
        Row(5, "Liquid Flow", 12, 5, {A(-0.6f, 0, 1), A(0.6f, 0, 2)}, kFree, OLiquidFlow,
            {P(-12, -5), P(-7.2f, 0), P(-12, 5), P(12, 5), P(7.2f, 0), P(12, -5)}),
        Row(6, "Weight Flow", 12, 5, kLR, kFree, OWeightFlow),
        Row(7, "Gas Flow", 14, 5, {A(-0.8f, 0, 1), A(0.8f, 0, 2)}, kFree, OGasFlow),
        Row(8, "Pressure", 7, 7, kBTRL, kLocked, ODisc),
        Row(9, "Temperature", 14, 7, {A(-1, -1, 5), A(1, -1, 6), A(-1, 1, 9), A(1, 1, 10)}, kFree, OracleRect),
        Row(10, "Propeller", 12, 12, kTB, kFree, OPropeller),
        Row(11, "Agitator", 12, 12, {A(0, -1, 4), A(0, 1, 8), A(-0.55f, 0, 1), A(0.55f, 0, 2)}, kFree, OAgitator),
        Row(12, "Mixer", 20, 10, {A(-1, -0.7f, 1), A(1, 0.5f, 2)}, kFree, OMixer),
        Row(13, "Drum Mixer", 20, 10, {A(-1, -0.8f, 1), A(-1, -0.2f, 1), A(0.9f, 0.7f, 10)}, kFree, ODrumMixer),
        Row(14, "Helical Mixer", 20, 10, {A(-1, -0.9f, 1), A(0.9f, 0.85f, 10)}, kFree, OHelicalMixer),
        Row(15, "Inline Mixer", 20, 14, {A(-1, 0.85f, 1), A(1, 0.85f, 2)}, kFree, OInlineMixer),
        Row(16, "Jet Mixer", 25, 14, {A(-1, 0, 1), A(1, 0, 2), A(-0.2f, 1, 8)}, kFree, OJetMixer),
        Row(17, "Ribbon Blender", 14, 14, {A(-0.9f, -1, 4), A(0.9f, 1, 8)}, kFree, ORibbonBody),
        Row(18, "Roll Blender", 14, 14, kTB, kFree, ORollBlender),
        Row(19, "Static Mixer", 20, 4, kLR, kFree, OStaticMixer),
        Row(20, "Mixing Tee", 18, 12, {A(-1, -0.6f, 1), A(1, -0.6f, 2), A(0, 1, 8)}, kFree, OMixingTee),
        Row(21, "Rotary Feeder", 8, 16, kTB, kLocked, ORotaryFeeder),
        Row(35, "Tower", 8, 20, kTower, kLocked, OTower),
        Row(36, "Tower 2", 4, 20, {A(-0.9f, 0, 1), A(0.9f, 0, 2), A(0, 1, 8), A(0, -1, 4)}, kLocked, OTower2),
        Row(37, "Packed Columns", 8, 20, kTower, kLocked, OPackedColumns),
        Row(38, "Plate Columns", 8, 20, kTower, kLocked, OPlateColumns),
        Row(39, "Sanctioned Columns", 8, 20, kTower, kLocked, OSanctionedColumns),
        Row(40, "Disk & Donut Columns", 8, 20, kTower, kLocked, ODiskAndDonutColumns),
    };
    for (PathKindExpect& k : kinds) {
        if (k.index == 3) {
            k.passes = {{OFeedStockCore, OFeedStockCore, false}, {OFeedStockCore, ODisc, false}};
        } else if (k.index == 17) {
            k.passes = {{ORibbon, ORibbon, false}};
        }
    }
    // Thin along one axis: fewer grid points fall near them.
    for (PathKindExpect& k : kinds)
        if (k.index == 19 || k.index == 36 || (k.index >= 35 && k.index <= 40) || k.index == 21) k.hitPoints = 500;
    // Circles and ellipses of four Beziers: their control points stand out when turned.
    for (PathKindExpect& k : kinds) k.curveSlack = 0.15f;
    return kinds;
}

const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

const PathKindExpect& Kind(unsigned index)
{
    for (const PathKindExpect& k : Kinds())
        if (k.index == index) return k;
    ADD_FAILURE() << "no row " << index;
    return Kinds()[0];
}

std::vector<unsigned> BuiltSlots()
{
    std::vector<unsigned> out;
    for (const PathKindExpect& k : Kinds()) out.push_back(k.index);
    return out;
}

// The paths the node hands the painter, in order: what each call fills or strokes.
std::vector<RecordingPainter::Call> PaintCalls(PathKindObject& o)
{
    RecordingPainter r;
    o.node->Paint(r, Mat2<float>(), nullptr);
    std::vector<RecordingPainter::Call> out;
    for (const RecordingPainter::Call& c : r.calls)
        if (c.what == "FillPath" || c.what == "DrawPath") out.push_back(c);
    return out;
}

// The box of a recorded path's points, control points included (those of a circle stay within
// its radius).
LBoundingBox2T<float> PointsBox(const std::vector<LPointTemplate<float>>& points)
{
    LBoundingBox2T<float> box(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const LPointTemplate<float>& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace

using PFDCatalogue = PathKindTest;

TEST_F(PFDCatalogue, EveryKindHasItsDefaultsAndAnchors)
{
    for (const PathKindExpect& k : Kinds()) {
        ExpectKindDefaults(k);
        PathKindObject o(k);
        if (!k.outline.empty()) ExpectOutlinePoints(k, PathKindStrokedPath(o));
    }
}

// Row by row: each row's cairo and pixel checks are a case of their own.
class PFDKind : public PathKindTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(PFDKind, BoundsAndHitsAgreeWithCairo)
{
    ExpectMatchesOracle(Kinds()[GetParam()]);
}

TEST_P(PFDKind, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    const PathKindExpect& k = Kinds()[GetParam()];
    ExpectBoundsCoverPaint(k);
    ExpectOneTextPaint(k);
    ExpectFiniteWhenDegenerate(k);
}

INSTANTIATE_TEST_SUITE_P(Rows, PFDKind, ::testing::Range<size_t>(0, 28));

TEST_F(PFDCatalogue, TheTableHoldsEveryKindDrawn)
{
    EXPECT_EQ(Kinds().size(), 28u);
}

TEST_F(PFDCatalogue, MarkersWithADefaultFillArePlacedBlack)
{
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(k.name);
        PathKindObject o(k);
        o.symbol->SetDefaultFill();
        const bool black = k.index == 0 || k.index == 3 || k.index == 4;
        ASSERT_EQ(o.symbol->pFillBrush != nullptr, black);
        if (!black) continue;
        ASSERT_EQ(o.symbol->pFillBrush->GetBrushType(), kKDBrushSolid);
        EXPECT_EQ(static_cast<const KDSolidBrush*>(o.symbol->pFillBrush)->colour, LGuiColorAlpha(0, 0, 0, 255));
        // Given again, the fill is replaced, not added.
        o.symbol->SetDefaultFill();
        EXPECT_EQ(static_cast<const KDSolidBrush*>(o.symbol->pFillBrush)->colour, LGuiColorAlpha(0, 0, 0, 255));
    }
}

TEST_F(PFDCatalogue, FeedStockDrawsItsCirclesFromTheWidthAndIsHitOnTheOuterDisc)
{
    PathKindObject o(Kind(3));
    o.symbol->vHalfSize = Vec2<float>(7, 4);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
    o.symbol->pStroke = PathKindStroke(1);
    const std::vector<RecordingPainter::Call> calls = PaintCalls(o);
    // The core filled and stroked, then filled again under the ring stroked (the fills shrunk
    // by half the line, the strokes at their radii).
    ASSERT_EQ(calls.size(), 4u);
    const char* what[] = {"FillPath", "DrawPath", "FillPath", "DrawPath"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(calls[i].what, what[i]) << i;
    ExpectBoxNear(PointsBox(calls[1].points), LBoundingBox2T<float>(-3.5f, -3.5f, 3.5f, 3.5f), 1e-4f);
    ExpectBoxNear(PointsBox(calls[3].points), LBoundingBox2T<float>(-7, -7, 7, 7), 1e-4f);
    EXPECT_EQ(PointsBox(calls[0].points).right, PointsBox(calls[2].points).right);
    PathKindBare(*o.symbol);
    const Mat2<float> view;
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 6.9f), view, nullptr));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(4.9f, 4.9f), view, nullptr));
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(5.1f, 5.1f), view, nullptr));
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(0, 7.2f), view, nullptr));
}

TEST_F(PFDCatalogue, AgitatorCornersTurnIntoHalfCirclesFromTwoAndAHalfWidths)
{
    struct Case {
        float w, h, r;
    };
    // r = min(0.5w, 0.2h): the top edge of the drive box runs from -0.5w + r to 0.5w - r.
    for (const Case& c : {Case{12, 12, 2.4f}, Case{4, 9.9f, 1.98f}, Case{4, 10, 2}, Case{4, 16, 2}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        LGraphicsPath path;
        KDPFDAgitatorPathMake(path, Vec2<float>(c.w, c.h));
        const std::vector<P> points = PathPoints(path);
        // The box's first point follows the two blades' 13 points each.
        ASSERT_GT(points.size(), 28u);
        EXPECT_NEAR(points[26].x, -0.5f * c.w + c.r, 1e-4);
        EXPECT_NEAR(points[26].y, -c.h, 1e-4);
        // Where the straight part has gone, the next point is the first corner's.
        if (0.5f * c.w - c.r > 1e-4f) {
            EXPECT_NEAR(points[27].x, 0.5f * c.w - c.r, 1e-4);
        } else {
            EXPECT_NEAR(points[27].y, -c.h, 1e-4);  // the corner's first control point
            EXPECT_GT(points[27].x, 0);
        }
    }
}

TEST_F(PFDCatalogue, TowerCornersAndTowerTwoReach)
{
    LGraphicsPath tower;
    KDPFDTowerPathMake(tower, Vec2<float>(8, 20));
    const std::vector<P> t = PathPoints(tower);
    // Starts at the top edge's right end; the close marker draws the edge back from its left end.
    ASSERT_FALSE(t.empty());
    EXPECT_NEAR(t.front().x, 3.2f, 1e-5);
    EXPECT_NEAR(t.front().y, -20, 1e-5);
    EXPECT_NEAR(t.back().x, -3.2f, 1e-5);
    EXPECT_NEAR(t.back().y, -20, 1e-5);
    // The right side's straight part, from the first corner's end to the second's start.
    const auto on = [&](float x, float y) {
        for (const P& p : t)
            if (std::fabs(p.x - x) < 1e-4f && std::fabs(p.y - y) < 1e-4f) return true;
        return false;
    };
    EXPECT_TRUE(on(8, -15.2f));
    EXPECT_TRUE(on(8, 15.2f));
    EXPECT_TRUE(on(-3.2f, 20));
    struct Reach {
        Vec2<float> size;
        float top, bottom;
    };
    for (const Reach& r : {Reach{Vec2<float>(4, 20), -19, 19}, Reach{Vec2<float>(0.2f, 0.6f), -0.57f, 0.73f}}) {
        LGraphicsPath t2;
        KDPFDTower2PathMake(t2, r.size);
        OracleContext o;
        o.Build(OTower2, Mat2<float>(), r.size.x, r.size.y);
        const LBoundingBox2T<float> tight = OracleExtents(o, false, 0);
        EXPECT_NEAR(tight.top, r.top, 1e-3);
        EXPECT_NEAR(tight.bottom, r.bottom, 1e-3);
        const LBoundingBox2T<float> ours = t2.GetBounds();
        EXPECT_LE(ours.top, r.top + 1e-3f);
        EXPECT_GE(ours.bottom, r.bottom - 1e-3f);
    }
}

TEST_F(PFDCatalogue, RibbonBlenderPaintsItsRibbonOverTheBodyAndHitsOnlyTheBody)
{
    PathKindObject o(Kind(17));
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->pStroke = PathKindStroke(1);
    const std::vector<RecordingPainter::Call> calls = PaintCalls(o);
    ASSERT_EQ(calls.size(), 4u);
    // The body (its arrows reach the half-size), then the ribbon within 0.8w by 0.25h.
    EXPECT_NEAR(PointsBox(calls[1].points).top, -14, 1e-4);
    EXPECT_NEAR(PointsBox(calls[3].points).left, -0.8f * 14, 1e-3);
    EXPECT_NEAR(PointsBox(calls[3].points).right, 0.8f * 14, 1e-3);
    EXPECT_LE(PointsBox(calls[3].points).bottom, 0.25f * 14 + 1e-3f);
    // Outside the body, where nothing is drawn, no hit.
    PathKindBare(*o.symbol);
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(0, 40), Mat2<float>::FromScaleTranslation(4, 4, 0, 0), nullptr));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 4), Mat2<float>(), nullptr));
}

// While the text is edited in place the node's bounds, paint and hits leave it out; the edge of
// the text box hits.
TEST_F(PFDCatalogue, HiddenTextTakesNoPartAndTheTextBoxEdgeHits)
{
    PathKindObject o(Kind(9));
    PathKindBare(*o.symbol);
    PathKindSetText(*o.symbol, kOverflowingText);
    const LBoundingBox2T<float> shown = o.node->ComputeSceneBounds();
    const LBoundingBox2T<float> box = o.symbol->GetTextBoundsWithRotation();
    const Mat2<float> view;
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(box.left, box.top), view, nullptr));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(box.right, box.bottom), view, nullptr));
    o.node->textVisible = false;
    const LBoundingBox2T<float> hidden = o.node->ComputeSceneBounds();
    EXPECT_LT(shown.top, hidden.top);
    ExpectBoxNear(hidden, LBoundingBox2T<float>(-14, -7, 14, 7));
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(box.left, box.top), view, nullptr));
    RecordingPainter r;
    o.node->Paint(r, view, nullptr);
    EXPECT_EQ(r.Count("DrawText"), 0);
}

TEST_F(PFDCatalogue, EverySlotHasItsName)
{
    ASSERT_EQ(KDSymbolLibrary::GetFactoryCount(21), 81u);
    EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(21), "Process Flow");
    const std::vector<unsigned> built = BuiltSlots();
    for (unsigned i = 0; i < 81; ++i) {
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(21, i);
        ASSERT_NE(f, nullptr) << i;
        EXPECT_STREQ(f->GetName(), kPFDNames[i]) << i;
        EXPECT_EQ(f->GetCatalogueIndex(), 21u);
        EXPECT_EQ(f->GetIndexInCatalogue(), i);
        const bool placeholder = dynamic_cast<KDPlaceholderSymbolFactory*>(f) != nullptr;
        EXPECT_EQ(placeholder, std::find(built.begin(), built.end(), i) == built.end()) << i;
    }
    EXPECT_STREQ(KDSymbolLibrary::GetFactory(21, 43)->GetName(), "Packed  Columns2");
    EXPECT_STREQ(KDSymbolLibrary::GetFactory(21, 54)->GetName(), "Rotary Drum Drye or Kiln");
    EXPECT_STREQ(KDSymbolLibrary::GetFactory(21, 48)->GetName(), "Dessicant");
    EXPECT_EQ(KDSymbolLibrary::GetFactory(21, 81), nullptr);
}

TEST_F(PFDCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("PFDCatalogue.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(21, 41, "pfd", dark); });
}

// --- Files ---

using PFDFiles = CatalogueFiles;

TEST_F(PFDFiles, EveryKindSurvivesSaveAndLoadTurnedAndLabelled)
{
    ExpectKindsSurviveSaveAndLoad(PathKindPointers(Kinds()), true);
}

TEST_F(PFDFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    ExpectPlaceholdersLoadAsRealKinds(PathKindPointers(Kinds()));
}

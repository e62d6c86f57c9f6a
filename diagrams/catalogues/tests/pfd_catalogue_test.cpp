// The Process Flow kinds: one table of what each must be, checked against cairo, the painted
// pixels, the label paint and the icons; then the edge cases of single kinds, every slot's name,
// the files, the sheet through the SVG writer and the user's road through the catalogue.
#include <gtest/gtest.h>

#include "catalogues/symbol_pfd.h"
#include "catalogue_checks.h"
#include "kind_sheet_export.h"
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
const std::vector<A> kTBLR = {A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};
const std::vector<A> kRotaryFilter = {A(-1, -0.9f, 1), A(0.7f, -0.4f, 2), A(0, 1, 8)};
const std::vector<A> kMill = {A(-1, -0.8f, 1), A(1, 0.3f, 2)};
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
        Row(22, "Kettle", 18, 25, {A(-1, -0.93f, 1), A(0, -1, 4), A(0.6f, 0.9f, 8)}, kLocked, OKettle),
        Row(23, "Agitated Kettle", 18, 25, {A(-1, -1, 1), A(0, -1, 4), A(0.6f, 0.9f, 8)}, kLocked, OKettle),
        Row(24, "Jacketed Kettle", 18, 20,
            {A(-1, -0.93f, 1), A(-1, -0.1f, 1), A(0.9f, 0.2f, 2), A(0, -1, 4), A(0, 1, 8)}, kLocked, OJacketedKettle),
        Row(25, "Kettle-Jacketed", 8, 8, kTower, kLocked, OKettleJacketedJacket),
        Row(26, "Rotary Calciner", 23, 13, {A(-0.75f, -1, 4), A(-1, -0.2f, 1), A(0.9f, 1, 8)}, kFree, ORotaryCalciner),
        Row(27, "Centrifuge", 18, 15,
            {A(-0.6f, -0.85f, 1), A(0.6f, -0.85f, 2), A(-0.6f, -0.45f, 1), A(0.6f, -0.45f, 2), A(-0.45f, 0.1f, 1),
             A(0.45f, 0.1f, 2), A(0, 0.9f, 8)},
            kFree, OCentrifuge),
        Row(28, "Solid Bowl Centrifuge", 18, 12, {A(-0.85f, -1, 4), A(-0.85f, 1, 8), A(0.85f, 1, 8)}, kFree,
            OSolidBowlCentrifuge),
        Row(29, "Vertical Centrifuge", 18, 15, {A(-0.7f, -0.9f, 1), A(1, 0.9f, 2), A(-0.1f, 1, 8)}, kFree,
            OVerticalCentrifuge),
        Row(30, "Rack Classifier", 40, 10, {A(-1, 0.5f, 1), A(1, -0.5f, 2), A(-0.6f, -0.55f, 8)}, kFree,
            ORackClassifier),
        Row(31, "Agitated Batch Crystallizer", 18, 25,
            {A(-1, -0.95f, 1), A(-1, -0.05f, 1), A(0.6f, 0.9f, 2), A(1, 0.3f, 2)}, kLocked, OCrystallizerVessel),
        Row(32, "Vacuum Crystallizer", 30, 35, {A(-1, 0.9f, 1), A(0.65f, -0.95f, 2), A(1, 0, 2), A(0.65f, 0.95f, 2)},
            kLocked, OVacuumCrystallizer),
        Row(33, "Pachuca Crystallizer", 30, 35, {A(-1, 0.9f, 1), A(0.45f, -0.95f, 2), A(0.95f, 0.9f, 2)}, kLocked,
            OPachucaVessel),
        Row(34, "Cyclone", 15, 13, {A(-1, -0.4f, 1), A(0.7f, -0.9f, 2), A(0.7f, 0.9f, 2)}, kFree, OCyclone),
        Row(35, "Tower", 8, 20, kTower, kLocked, OTower),
        Row(36, "Tower 2", 4, 20, {A(-0.9f, 0, 1), A(0.9f, 0, 2), A(0, 1, 8), A(0, -1, 4)}, kLocked, OTower2),
        Row(37, "Packed Columns", 8, 20, kTower, kLocked, OPackedColumns),
        Row(38, "Plate Columns", 8, 20, kTower, kLocked, OPlateColumns),
        Row(39, "Sanctioned Columns", 8, 20, kTower, kLocked, OSanctionedColumns),
        Row(40, "Disk & Donut Columns", 8, 20, kTower, kLocked, ODiskAndDonutColumns),
        Row(41, "Adsorption Columns", 8, 20, kTower, kLocked, OAdsorptionColumns),
        Row(42, "Packed Adsorption Columns", 8, 20, kTower, kLocked, OPackedAdsorptionColumns),
        Row(43, "Packed  Columns2", 8, 20, kTower, kLocked, OPackedColumns2),
        Row(44, "Column With Trays", 8, 20, kTower, kLocked, OColumnWithTrays),
        Row(45, "Adsorption", 12, 8, kTB, kLocked, OAdsorption),
        Row(46, "Catalytic Reactor", 8, 10, kTower, kLocked, OCatalyticReactor),
        Row(47, "Autoclave", 8, 10, kTower, kLocked, OAutoclave),
        Row(48, "Dessicant", 20, 8, kLR, kFree, ODessicantVessel),
        Row(49, "Batch Dryer", 12, 14, kTBLR, kFree, OBatchDryer),
        Row(50, "Adsorption 2", 10, 16, kTBLR, kFree, OAdsorption2),
        Row(51, "Rotary Dryer", 25, 13, {A(-0.8f, -0.975f, 4), A(-1, -0.1f, 1), A(1, 0.1f, 2), A(0.9f, 1, 8)}, kFree,
            ORotaryDryer),
        Row(52, "Spray Dryer", 15, 14, {A(-1, -0.1f, 1), A(1, -0.9f, 2), A(0.1f, -1, 4), A(0.1f, 1, 8)}, kFree,
            OSprayDryer),
        Row(53, "Continuous Tunnel Dryer", 20, 5, kLR, kFree, OTunnelDryer),
        Row(54, "Rotary Drum Drye or Kiln", 25, 15, {A(-1, -0.6f, 1), A(1, 0.6f, 2)}, kFree, OKiln),
        Row(55, "Rotary Film Dryer or Flaker", 20, 8, kLR, kLocked, OFlakerSolids),
        Row(56, "Evaporator", 10, 18, kTower, kLocked, OEvaporator),
        Row(57, "Evaporator2", 10, 18, kTower, kLocked, OEvaporator2),
        Row(58, "Centrifugal Extractor", 18, 12,
            {A(-0.85f, 0.8f, 1), A(-0.85f, -0.8f, 1), A(1, -0.5f, 2), A(1, 0.5f, 2)}, kLocked, OCentrifugalExtractor),
        Row(59, "Extractor", 16, 8, {A(-1, -0.7f, 1), A(1, -0.7f, 2)}, kLocked, OExtractor),
        Row(60, "Screener", 20, 15, {A(-1, -0.9f, 1), A(1, 0.9f, 2)}, kFree, OScreener),
        Row(61, "Filter", 12, 10, {A(0, 1, 8), A(0, -1, 4)}, kFree, OFilter),
        Row(62, "Bag Filter", 12, 20, {A(-1, -0.35f, 1), A(1, -0.9f, 2), A(0.3f, 1, 8)}, kLocked, OBagFilter),
        Row(63, "Filter Press", 25, 15, {A(-1, -0.75f, 1), A(1, 0.25f, 2), A(1, 0.85f, 2)}, kFree, OFilterPress),
        Row(64, "Electrical Precipitator", 16, 20, {A(-1, -0.4f, 1), A(1, 0.6f, 2)}, kFree, OElectricalPrecipitator),
        Row(65, "Rotary Filter", 20, 15, kRotaryFilter, kLocked, ORotaryFilterTrough),
        Row(66, "Rotary Vacuum Filter", 20, 15, kRotaryFilter, kLocked, ORotaryVacuumSolid),
        Row(67, "Precipitator", 25, 15, {A(-1, -0.6f, 1), A(1, -0.6f, 2), A(-0.1f, 0.9f, 2)}, kFree, OPrecipitator),
        Row(68, "Hydroscreen", 13, 18, {A(-1, -0.925f, 1), A(1, 1, 2), A(1, 0.25f, 2)}, kLocked, OHydroscreen),
        Row(69, "Scrubber", 15, 20, {A(-1, -0.45f, 1), A(-1, 0.05f, 1), A(0.5f, -0.9f, 2), A(0, 1, 8)}, kLocked,
            OScrubber),
        Row(70, "Settler Thickener", 15, 20, {A(-0.9f, -0.9f, 1), A(0.2f, 0.9f, 2), A(1, -0.45f, 2)}, kFree,
            OSettlerThickener),
        Row(71, "Thickener", 18, 20, {A(-1, -0.2f, 1), A(0, 1, 8), A(1, -0.8f, 2)}, kFree | kExpectFillNotEditable,
            OThickener),
        Row(72, "Settler", 20, 15, {A(-1, -0.8f, 1), A(1, 0.9f, 2)}, kFree, OSettler),
        Row(73, "Drum Settler", 20, 15, {A(-0.5f, -1, 4), A(0.1f, 1, 8), A(0.6f, 1, 8)}, kFree, ODrumSettler),
        Row(74, "Roll Crusher", 15, 15, kTB, kLocked, ORollCrusherCasing),
        Row(75, "Roll Crusher 2", 13, 10, kTB, kLocked, ORollCrusher2Lines),
        Row(76, "Jaw Crusher", 16, 18, kTB, kLocked, OJawCrusherCasing),
        Row(77, "Rod Mill", 18, 12, kMill, kFree, ORodMill),
        Row(78, "Ball Mill", 15, 20, kTB, kLocked, OBallMillDrum),
        Row(79, "Autogenous Grinder", 12, 12, kMill, kFree, OAutogenousGrinder),
        Row(80, "Grinder", 10, 17, {A(-0.2f, -1, 4), A(-0.2f, 1, 8), A(1, 0.5f, 2)}, kLocked, OGrinder),
    };
    for (PathKindExpect& k : kinds) {
        if (k.index == 3) {
            k.passes = {{OFeedStockCore, OFeedStockCore, false}, {OFeedStockCore, ODisc, false}};
        } else if (k.index == 17) {
            k.passes = {{ORibbon, ORibbon, false}};
        } else if (k.index == 23) {
            k.passes = {{OKettleAgitator, OKettleAgitator, false}};
        } else if (k.index == 25) {
            k.passes = {{OKettleJacketedVessel, OKettleJacketedVessel, false}};
        } else if (k.index == 48) {
            k.passes = {{ODessicantGranules, ODessicantGranules, true}};
        } else if (k.index == 55) {
            k.stroke = OFlakerLines;
        } else if (k.index == 65) {
            k.passes = {{ORotaryFilterMain, ORotaryFilterMain, false}, {nullptr, ORotaryFilterArc, false}};
        } else if (k.index == 66) {
            k.stroke = ORotaryVacuumOutline;
        } else if (k.index == 74) {
            k.passes = {{ORollCrusherRolls, ORollCrusherRolls, false}};
        } else if (k.index == 75) {
            k.passes = {{ORollCrusher2Rolls, ORollCrusher2Lines, false}};
        } else if (k.index == 76) {
            k.passes = {{OJawCrusherJaws, OJawCrusherJaws, false}};
        } else if (k.index == 78) {
            k.passes = {{OBallMillBalls, OBallMillBalls, false}};
        } else if (k.index == 31) {
            k.passes = {{OCrystallizerAgitator, OCrystallizerAgitator, false}};
        } else if (k.index == 33) {
            k.passes = {{OPachucaAgitator, OPachucaAgitator, false}};
        }
        // Bounds and clicks of the half-size box, the bounds grown to the ink outside it.
        if (k.index == 23 || k.index == 25 || k.index == 31 || k.index == 33 || k.index == 59 || k.index == 65 ||
            k.index == 66)
            k.baseHit = k.baseBounds = true;
    }
    // Thin along one axis: fewer grid points fall near them.
    for (PathKindExpect& k : kinds)
        if (k.index == 19 || k.index == 30 || k.index == 36 || k.index == 53 || (k.index >= 35 && k.index <= 44) ||
            k.index == 21)
            k.hitPoints = 500;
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

INSTANTIATE_TEST_SUITE_P(Rows, PFDKind, ::testing::Range<size_t>(0, 81));

TEST_F(PFDCatalogue, TheTableHoldsEveryKindDrawn)
{
    EXPECT_EQ(Kinds().size(), 81u);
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

// The index of the first point at (x, y), or -1.
int PointIndex(const std::vector<P>& points, float x, float y, float tolerance = 1e-4f)
{
    for (size_t i = 0; i < points.size(); ++i)
        if (std::fabs(points[i].x - x) < tolerance && std::fabs(points[i].y - y) < tolerance) return int(i);
    return -1;
}

TEST_F(PFDCatalogue, KettleSidesMeetTheDishedBottomAndAFlatKettleHasAFlatterOffCentreBottom)
{
    LGraphicsPath kettle;
    KDPFDKettlePathMake(kettle, Vec2<float>(18, 25));
    const std::vector<P> k = PathPoints(kettle);
    // The top edge, the right side down to the bottom's start at 0 degrees, its lowest point,
    // its end at 180 degrees; the discharge line starts 0.3 below.
    EXPECT_EQ(PointIndex(k, 10.8f, 11.1f), 2);
    EXPECT_GE(PointIndex(k, 0, 14.7f), 3);
    EXPECT_GE(PointIndex(k, -10.8f, 11.1f), 4);
    EXPECT_GE(PointIndex(k, 0, 15), 0);
    // 30 x 10: a = 6, m = 3, R = 7.5, t = atan2(6, 4.5); the arc's ends lie symmetric about its
    // centre x = -0.48w + 2.4R = 3.6, and it spans less than a half turn.
    LGraphicsPath flat;
    KDPFDKettlePathMake(flat, Vec2<float>(30, 10));
    const std::vector<P> f = PathPoints(flat);
    const int feed = PointIndex(f, -30, -9.25f);
    ASSERT_GT(feed, 3);
    const P start = f[2], end = f[size_t(feed) - 1];
    EXPECT_NEAR(0.5f * (start.x + end.x), -0.48f * 30 + 2.4f * 7.5f, 1e-3);
    EXPECT_NEAR(start.y, end.y, 1e-3);
    const double t = std::atan2(6.0, 4.5);
    // The ellipse about (3.6, 10.5) with radii 22.5 and 7.5, at the ray angle 90 - t.
    const double c = std::cos(M_PI / 2 - t), sn = std::sin(M_PI / 2 - t);
    const double r = 1 / std::sqrt(c * c / (22.5 * 22.5) + sn * sn / (7.5 * 7.5));
    EXPECT_NEAR(start.x, 3.6 + r * c, 1e-3);
    EXPECT_NEAR(start.y, 10.5 + r * sn, 1e-3);
}

TEST_F(PFDCatalogue, AgitatedKettleTurnsItsAgitatorAboutTheCentreBeforeTheShift)
{
    const Vec2<float> size(18, 25);
    LGraphicsPath agitator, kettle, plain, own;
    KDPFDAgitatedKettlePathMake(agitator, kettle, size);
    KDPFDKettlePathMake(plain, size);
    EXPECT_EQ(PathPoints(kettle).size(), PathPoints(plain).size());
    KDPFDAgitatorPathMake(own, Vec2<float>(9, 12.5f));
    const std::vector<P> turned = PathPoints(agitator), base = PathPoints(own);
    ASSERT_EQ(turned.size(), base.size());
    const float c = std::cos(40 * float(M_PI) / 180), sn = std::sin(40 * float(M_PI) / 180);
    for (size_t i = 0; i < base.size(); ++i) {
        EXPECT_NEAR(turned[i].x, base[i].x * c - base[i].y * sn + 9, 1e-3) << i;
        EXPECT_NEAR(turned[i].y, base[i].x * sn + base[i].y * c - 10, 1e-3) << i;
    }
}

// The agitated kettle's drive box reaches past its half-size box (to about x = 19.5 at w = 18):
// the bounds take it in, clicks keep the box; with neither fill nor stroke the bounds are the
// ink's alone.
TEST_F(PFDCatalogue, BoxBoundedKindsGrowTheirBoundsToTheInkAndKeepTheBoxForClicks)
{
    PathKindObject o(Kind(23));
    PathKindBare(*o.symbol);
    o.symbol->pStroke = PathKindStroke(1);
    LGraphicsPath agitator, kettle;
    KDPFDAgitatedKettlePathMake(agitator, kettle, Vec2<float>(18, 25));
    OracleContext cairo;
    cairo.Build(OKettleAgitator, Mat2<float>(), 18, 25);
    const LBoundingBox2T<float> ink = OracleExtents(cairo, false, 0);
    EXPECT_NEAR(ink.right, 19.5f, 0.3f);
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    EXPECT_GE(b.right, ink.right + 0.5f - 0.02f);
    EXPECT_LE(b.left, -18.5f);
    EXPECT_LE(b.top, -25.5f);
    EXPECT_GE(b.bottom, 25.5f);
    // 20 pixels a unit: the stroke's band of max(half the line, 8 / scale) is 0.5 wide.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(20, 20, 0, 0);
    const auto hit = [&](float x, float y) {
        return o.node->TestOverlapPoint(Vec2<float>(20 * x, 20 * y), view, nullptr);
    };
    EXPECT_FALSE(hit(19.2f, -10));  // on the drive box, outside the half-size box
    EXPECT_TRUE(hit(18.3f, 0));
    EXPECT_FALSE(hit(0, 0));
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    EXPECT_TRUE(hit(-17, 20));  // the box, where nothing is drawn
    EXPECT_FALSE(hit(19.2f, -10));
    PathKindBare(*o.symbol);
    const LBoundingBox2T<float> bare = o.node->ComputeSceneBounds();
    EXPECT_NEAR(bare.bottom, 0.975f * 25, 1e-3);  // the discharge arrow, inside the box
    EXPECT_NEAR(bare.left, -18, 1e-3);
    EXPECT_NEAR(bare.right, 0.6f * 18, 1e-3);  // the agitator, painted in neither way, adds nothing
    EXPECT_FALSE(hit(0, 0));
}

// The batch crystallizer's drive box stands 0.1h above the top edge, into its bounds but not its
// clicks; the Pachuca's hangs upside down, down to the bottom edge.
TEST_F(PFDCatalogue, CrystallizerAgitatorsStandAboveTheTopAndHangUpsideDown)
{
    LGraphicsPath agitator, vessel;
    KDPFDAgitatedCrystallizerPathMake(agitator, vessel, Vec2<float>(18, 25));
    const LBoundingBox2T<float> above = agitator.GetBounds();
    EXPECT_NEAR(above.top, -1.1f * 25, 1e-3);
    ExpectBoxNear(vessel.GetBounds(), LBoundingBox2T<float>(-18, -25, 18, 0.95f * 25), 1e-3f);
    PathKindObject o(Kind(31));
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    EXPECT_LE(o.node->ComputeSceneBounds().top, -1.1f * 25 + 1e-3f);
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(20, 20, 0, 0);
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(0, 20 * -26.5f), view, nullptr));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(20 * 17, 20 * 24), view, nullptr));

    LGraphicsPath basin, hung;
    KDPFDPachucaCrystallizerPathMake(basin, hung, Vec2<float>(30, 35));
    OracleContext cairo;
    cairo.Build(OPachucaAgitator, Mat2<float>(), 30, 35);
    const LBoundingBox2T<float> ink = OracleExtents(cairo, false, 0);
    EXPECT_NEAR(ink.bottom, 35, 1e-3);                    // the drive box at the bottom edge
    EXPECT_NEAR(ink.left, -0.21f * 30, 1e-3);             // the blades, wider than the box
    EXPECT_NEAR(ink.top, -0.1f * 35, 1e-3);               // the blades and shaft, up
    const LBoundingBox2T<float> ours = hung.GetBounds();
    EXPECT_NEAR(ours.bottom, 35, 1e-3);
}

TEST_F(PFDCatalogue, ColumnsReactorAndAutoclavePassTheirPoints)
{
    LGraphicsPath columns;
    KDPFDAdsorptionColumnsPathMake(columns, Vec2<float>(8, 20));
    const std::vector<P> c = PathPoints(columns);
    EXPECT_GE(PointIndex(c, -8, -14), 0);
    EXPECT_GE(PointIndex(c, 0, -14), 0);
    EXPECT_GE(PointIndex(c, -3.2f, -10), 0);
    EXPECT_GE(PointIndex(c, 3.2f, -10), 0);
    EXPECT_GE(PointIndex(c, 8, -15.2f), 0);
    // Crosses of 0.4w, each 0.32w on from the last.
    LGraphicsPath reactor;
    KDPFDCatalyticReactorPathMake(reactor, Vec2<float>(8, 10));
    const std::vector<P> r = PathPoints(reactor);
    const float spans[][2] = {{-8, -4.8f},     {-5.44f, -2.24f}, {-2.88f, 0.32f},
                              {-0.32f, 2.88f}, {2.24f, 5.44f},   {4.8f, 8}};
    for (const auto& span : spans) {
        SCOPED_TRACE(span[0]);
        EXPECT_GE(PointIndex(r, span[0], -3, 1e-3f), 0);
        EXPECT_GE(PointIndex(r, span[1], 3, 1e-3f), 0);
        EXPECT_GE(PointIndex(r, span[0], 3, 1e-3f), 0);
        EXPECT_GE(PointIndex(r, span[1], -3, 1e-3f), 0);
    }
    EXPECT_GE(PointIndex(r, 8, -2, 1e-3f), 0);  // the heads are half circles of radius 8
    LGraphicsPath autoclave;
    KDPFDAutoclavePathMake(autoclave, Vec2<float>(8, 10));
    const std::vector<P> a = PathPoints(autoclave);
    const P through[] = {P(0.1892f, -9.8785f), P(6.8f, -2),  P(6.8f, 2),  P(0.1892f, 9.8785f),
                         P(-0.1892f, 9.8785f), P(-6.8f, 2), P(-6.8f, -2), P(-0.1892f, -9.8785f)};
    for (const P& p : through) EXPECT_GE(PointIndex(a, p.x, p.y, 1e-3f), 0) << p.x << "," << p.y;
    EXPECT_GE(PointIndex(a, -8, -0.35f * 10, 1e-4f), 0);  // the bands, past the outline
    // The column icons: tower radius 0.6 x 0.2.
    LGraphicsPath icon;
    KDPFDTowerPathMake(icon, Vec2<float>(0.2f, 0.6f));
    EXPECT_NEAR(PathPoints(icon).front().x, 0.2f - 0.12f, 1e-6);
}

// The granules are sized by min(w, h) = 8: squares of 0.8, circles of 0.48. They are filled
// in the line colour, in the fill colour without a line, not at all without either, and are
// hit only through the vessel that holds them.
TEST_F(PFDCatalogue, DessicantGranulesTakeTheLineColourOrTheFillOrNothing)
{
    LGraphicsPath vessel, granules;
    KDPFDDessicantPathMake(vessel, granules, Vec2<float>(20, 8));
    ExpectBoxNear(vessel.GetBounds(), LBoundingBox2T<float>(-20, -8, 20, 8), 1e-4f);
    const std::vector<P> g = PathPoints(granules);
    EXPECT_GE(PointIndex(g, -2.4f, -3.2f), 0);
    EXPECT_GE(PointIndex(g, -2.4f + 0.8f, -3.2f + 0.8f), 0);
    EXPECT_GE(PointIndex(g, -0.26f * 20 + 0.48f, -0.23f * 8, 1e-3f), 0);  // a circle starts at 0 degrees
    const LGuiColorAlpha line(0, 0x8000, 0, 255), fill(0xFF00, 0, 0, 255);
    struct Case {
        const char* what;
        bool fill, stroke;
        int granuleFills;
        LGuiColorAlpha colour;
    };
    for (const Case& c : {Case{"both", true, true, 1, line}, Case{"fill alone", true, false, 1, fill},
                          Case{"neither", false, false, 0, line}}) {
        SCOPED_TRACE(c.what);
        PathKindObject o(Kind(48));
        PathKindBare(*o.symbol);
        if (c.fill) o.symbol->pFillBrush = new KDSolidBrush(fill);
        if (c.stroke) {
            o.symbol->pStroke = PathKindStroke(1);
            static_cast<KDSolidBrush*>(o.symbol->pStroke->pBrush)->colour = line;
        }
        const std::vector<RecordingPainter::Call> calls = PaintCalls(o);
        std::vector<const RecordingPainter::Call*> granuleFills;
        for (const RecordingPainter::Call& call : calls)
            if (call.what == "FillPath" && PointsBox(call.points).right < 0.6f * 20 - 0.5f)
                granuleFills.push_back(&call);
        ASSERT_EQ(int(granuleFills.size()), c.granuleFills);
        if (c.granuleFills) {
            EXPECT_EQ(granuleFills[0]->brush.colour, c.colour);
        }
    }
    // A point on a granule square hits through the vessel (its inside counts without a fill).
    PathKindObject o(Kind(48));
    PathKindBare(*o.symbol);
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(-2.0f, -2.8f), Mat2<float>(), nullptr));
}

TEST_F(PFDCatalogue, RotaryDryerAnchorsAndTheFlakerFillsOnlyItsDrumAndArrowheads)
{
    PathKindObject dryer(Kind(51));
    const Vec2<float> at[] = {Vec2<float>(-20, -12.675f), Vec2<float>(-25, -1.3f), Vec2<float>(25, 1.3f),
                              Vec2<float>(22.5f, 13)};
    ASSERT_EQ(dryer.symbol->GetAnchorCount(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_NEAR(dryer.symbol->GetSceneAnchor(i).x, at[i].x, 1e-4) << i;
        EXPECT_NEAR(dryer.symbol->GetSceneAnchor(i).y, at[i].y, 1e-4) << i;
    }
    LGraphicsPath stroke, fill;
    KDPFDFlakerPathMake(stroke, fill, Vec2<float>(20, 8));
    const std::vector<P> lines = PathPoints(stroke);
    EXPECT_GE(PointIndex(lines, 5.6f, 0), 0);  // the drum, radius 0.7h
    EXPECT_GE(PointIndex(lines, 8.4f, 0, 1e-3f), 0);
    EXPECT_GE(PointIndex(lines, -0.1f, 8, 1e-3f), 0);
    EXPECT_GE(PointIndex(lines, -8.6f, 0, 1e-3f), 0);
    EXPECT_GE(PointIndex(lines, 8.6f, 0, 1e-3f), 0);  // the product pipe starts 0.2 past the trough
    ExpectBoxNear(fill.GetBounds(), LBoundingBox2T<float>(-14, -5.6f, 20, 5.6f), 1e-3f);
    // Filled, the drum and the arrowheads alone: below the drum, above the trough, no hit but
    // near the trough's line.
    PathKindObject flaker(Kind(55));
    PathKindBare(*flaker.symbol);
    flaker.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    flaker.symbol->pStroke = PathKindStroke(1);
    const std::vector<RecordingPainter::Call> calls = PaintCalls(flaker);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].what, "FillPath");
    EXPECT_LE(PointsBox(calls[0].points).bottom, 5.6f);
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(20, 20, 0, 0);
    EXPECT_FALSE(flaker.node->TestOverlapPoint(Vec2<float>(0, 20 * 6.8f), view, nullptr));
    EXPECT_TRUE(flaker.node->TestOverlapPoint(Vec2<float>(0, 20 * 3), view, nullptr));
    EXPECT_TRUE(flaker.node->TestOverlapPoint(Vec2<float>(20 * -0.1f, 20 * 7.9f), view, nullptr));
}

TEST_F(PFDCatalogue, ExtractorsAndEvaporatorsMeetTheirPoints)
{
    // 16 x 8: R = 3.2, the sides down to y = 2.4, the bottom at (0, 6.4); the inlet ends on the
    // left side.
    LGraphicsPath extractor;
    KDPFDExtractorPathMake(extractor, Vec2<float>(16, 8));
    const std::vector<P> e = PathPoints(extractor);
    EXPECT_EQ(PointIndex(e, 6.4f, 2.4f, 1e-3f), 2);
    EXPECT_GE(PointIndex(e, 0, 6.4f, 1e-3f), 3);
    EXPECT_GE(PointIndex(e, -6.4f, 2.4f, 1e-3f), 3);
    EXPECT_GE(PointIndex(e, -6.4f, -5.6f, 1e-3f), 0);
    LGraphicsPath icon;
    KDPFDExtractorPathMake(icon, Vec2<float>(0.6f, 0.4f));
    EXPECT_GE(PointIndex(PathPoints(icon), 0, 0.22f, 1e-4f), 0);
    // Its bounds and clicks are the half-size box's: filled, a point beside the vessel hits.
    PathKindObject o(Kind(59));
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0.7f * 16, 0.5f * 8), Mat2<float>(), nullptr));
    ExpectBoxNear(o.node->ComputeSceneBounds(), LBoundingBox2T<float>(-16, -8, 16, 8), 1e-3f);

    // The side anchors of "Evaporator2" stand 0.12w outside its outline, which crosses y = 0 at
    // +-0.88w.
    LGraphicsPath evaporator;
    KDPFDEvaporator2PathMake(evaporator, Vec2<float>(10, 18));
    EXPECT_TRUE(evaporator.IsPointInside(8.7f, 0));
    EXPECT_FALSE(evaporator.IsPointInside(8.9f, 0));
    EXPECT_TRUE(evaporator.IsPointInside(-8.7f, 0));
    EXPECT_FALSE(evaporator.IsPointInside(-8.9f, 0));
    PathKindObject two(Kind(57));
    EXPECT_EQ(two.symbol->GetSceneAnchor(0), Vec2<float>(-10, 0));
    EXPECT_EQ(two.symbol->GetSceneAnchor(1), Vec2<float>(10, 0));
}

// The casing of radius 8.4 filled solid leaves its two small triangles clear (even-odd).
TEST_F(PFDCatalogue, CentrifugalExtractorFillLeavesItsTrianglesClear)
{
    LGraphicsPath casing;
    KDPFDCentrifugalExtractorPathMake(casing, Vec2<float>(18, 12));
    const std::vector<P> c = PathPoints(casing);
    EXPECT_EQ(PointIndex(c, 0, -8.4f), 0);
    EXPECT_GE(PointIndex(c, 8.4f, 0), 0);
    EXPECT_GE(PointIndex(c, 7.65f, -3.24f, 1e-3f), 0);
    EXPECT_GE(PointIndex(c, 2.25f, 0.3f, 1e-3f), 0);
    PathKindObject o(Kind(58));
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->vPosition = Vec2<float>(20, 15);
    PathKindCanvas canvas(160, 120);
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(4, 4, 0, 0);
    PaintNode(*o.node, canvas, view);
    // The upper triangle's centroid (-3.24, -2.8), the lower's (-3.24, 2.8), a point of the casing
    // between them.
    EXPECT_EQ(canvas.Alpha(int(4 * (20 - 3.24f)), int(4 * (15 - 2.8f))), 0);
    EXPECT_EQ(canvas.Alpha(int(4 * (20 - 3.24f)), int(4 * (15 + 2.8f))), 0);
    EXPECT_EQ(canvas.Alpha(int(4 * 20), int(4 * 15)), 255);
}

TEST_F(PFDCatalogue, FilterPressPlatesAndPrecipitatorWiresStandEvenly)
{
    LGraphicsPath press;
    KDPFDFilterPressPathMake(press, Vec2<float>(25, 15));
    const std::vector<P> p = PathPoints(press);
    for (int i = 0; i < 7; ++i) {
        const float x = -11.25f + 3.75f * float(i);
        SCOPED_TRACE(x);
        const int top = PointIndex(p, x, -15, 1e-3f);
        ASSERT_GE(top, 0);
        EXPECT_NEAR(p[size_t(top) + 1].x, x, 1e-3);
        EXPECT_NEAR(p[size_t(top) + 1].y, 3.75f, 1e-3);
    }
    LGraphicsPath precipitator;
    KDPFDElectricalPrecipitatorPathMake(precipitator, Vec2<float>(16, 20));
    const std::vector<P> q = PathPoints(precipitator);
    for (int i = 0; i < 7; ++i) {
        const float y = -15 + 5 * float(i);
        SCOPED_TRACE(y);
        const int left = PointIndex(q, -6.4f, y, 1e-3f);
        ASSERT_GE(left, 0);
        EXPECT_NEAR(q[size_t(left) + 1].x, 6.4f, 1e-3);
        EXPECT_NEAR(q[size_t(left) + 1].y, y, 1e-3);
    }
}

// Trough (the lower half of the circle of radius 12 about (0, -3)), then the drum of radius 7.5
// and its arrows, then the rotation arc about (10.2, -7.5), stroked alone; the box gives bounds
// and clicks, so with neither fill nor line only the text hits.
TEST_F(PFDCatalogue, RotaryFilterPaintsTroughDrumThenTheArcUnfilled)
{
    LGraphicsPath main, trough, arc;
    KDPFDRotaryFilterPathMake(main, trough, arc, Vec2<float>(20, 15));
    ExpectBoxNear(trough.GetBounds(), LBoundingBox2T<float>(-12, -3, 12, 9), 1e-3f);
    EXPECT_EQ(PointIndex(PathPoints(main), 0, -10.5f), 0);  // the drum, from its top
    ExpectBoxNear(arc.GetBounds(), LBoundingBox2T<float>(6, -10.5f, 14.4f, -7.5f), 1e-3f);
    PathKindObject o(Kind(65));
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->pStroke = PathKindStroke(1);
    const std::vector<RecordingPainter::Call> calls = PaintCalls(o);
    const char* what[] = {"FillPath", "DrawPath", "FillPath", "DrawPath", "DrawPath"};
    ASSERT_EQ(calls.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(calls[i].what, what[i]) << i;
    EXPECT_NEAR(PointsBox(calls[1].points).bottom, 9, 1e-3);      // the trough
    EXPECT_NEAR(PointsBox(calls[3].points).top, -15, 1e-3);       // the feed arrow, with the drum
    EXPECT_NEAR(PointsBox(calls[4].points).right, 14.4f, 1e-3);   // the arc
    PathKindBare(*o.symbol);
    const Mat2<float> view;
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(0, -3), view, nullptr));
    PathKindSetText(*o.symbol, "label");
    const LBoundingBox2T<float> box = o.symbol->GetTextBoundsWithRotation();
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0.5f * (box.left + box.right), 0.5f * (box.top + box.bottom)),
                                         view, nullptr));
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(-19, 14), view, nullptr));  // an empty corner of the box
}

TEST_F(PFDCatalogue, SettlersSpanTheirBoxesAndTheThickenerTankIsOpen)
{
    PathKindObject thickener(Kind(71));
    EXPECT_FALSE(thickener.symbol->IsFillEditable());
    EXPECT_TRUE(PathKindObject(Kind(70)).symbol->IsFillEditable());
    // Stroked without a fill, no line across the tank's top between its walls at +-0.45w.
    PathKindBare(*thickener.symbol);
    thickener.symbol->pStroke = PathKindStroke(1);
    thickener.symbol->vPosition = Vec2<float>(20, 22);
    PathKindCanvas canvas(160, 200);
    PaintNode(*thickener.node, canvas, Mat2<float>::FromScaleTranslation(4, 4, 0, 0));
    for (float x : {-0.4f * 18, -0.2f * 18, 0.2f * 18, 0.4f * 18})
        EXPECT_EQ(canvas.Alpha(int(4 * (20 + x)), 8), 0) << x;
    EXPECT_GT(canvas.Alpha(int(4 * (20 - 0.45f * 18)), 12), 0);  // the left wall

    LGraphicsPath settler;
    KDPFDSettlerThickenerPathMake(settler, Vec2<float>(15, 20));
    const std::vector<P> s = PathPoints(settler);
    ExpectBoxNear(PointsBox(std::vector<P>(s.begin(), s.begin() + 5)), LBoundingBox2T<float>(-15, -13, 9, 13), 1e-4f);
    EXPECT_GE(PointIndex(s, -3, -18), 0);
    LGraphicsPath drum;
    KDPFDDrumSettlerPathMake(drum, Vec2<float>(20, 15));
    OracleContext cairo;
    cairo.Build(ODrumSettler, Mat2<float>(), 20, 15);
    const LBoundingBox2T<float> ink = OracleExtents(cairo, false, 0);
    EXPECT_NEAR(ink.left, -17, 1e-3);
    EXPECT_NEAR(ink.right, 17, 1e-3);
    EXPECT_GE(PointIndex(PathPoints(drum), 7, 0), 0);  // the baffle's top
}

TEST_F(PFDCatalogue, CrushersAndMillsPlaceTheirMovingParts)
{
    LGraphicsPath casing, rolls;
    KDPFDRollCrusherPathMake(casing, rolls, Vec2<float>(15, 15));
    ExpectBoxNear(rolls.GetBounds(), LBoundingBox2T<float>(-11.25f, -4.5f, 11.25f, 4.5f), 1e-4f);
    EXPECT_GE(PointIndex(PathPoints(rolls), -6.75f, -4.5f), 0);
    EXPECT_GE(PointIndex(PathPoints(rolls), 6.75f, -4.5f), 0);
    // "Roll Crusher 2" filled without a line: only the rolls are painted.
    PathKindObject two(Kind(75));
    PathKindBare(*two.symbol);
    two.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    const std::vector<RecordingPainter::Call> calls = PaintCalls(two);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "FillPath");
    ExpectBoxNear(PointsBox(calls[0].points), LBoundingBox2T<float>(-4.75f, -6.5f, 4.75f, -3.5f), 1e-4f);
    LGraphicsPath drum, balls;
    KDPFDBallMillPathMake(drum, balls, Vec2<float>(15, 20));
    const std::vector<P> b = PathPoints(balls);
    for (float x : {-7.5f, 7.5f, 0.0f}) EXPECT_GE(PointIndex(b, x, 1), 0) << x;  // tops of radius 3 about y = 4
    EXPECT_GE(PointIndex(PathPoints(drum), 0, -12), 0);
    LGraphicsPath grinder, none;
    KDPFDGrinderPathMake(grinder, none, Vec2<float>(10, 17));
    EXPECT_TRUE(none.IsEmpty());
    const std::vector<P> g = PathPoints(grinder);
    EXPECT_EQ(PointIndex(g, -2, -6.5f), 0);
    EXPECT_GE(PointIndex(g, -9, -6.8f), 0);   // the upper plate's inner edge
    EXPECT_GE(PointIndex(g, -9, 6.8f), 0);    // the lower plate's
    PathKindObject o(Kind(80));
    PathKindBare(*o.symbol);
    PathKindSetText(*o.symbol, "label");
    ExpectNodePaintsTextOnce(*o.node);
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
                            [](bool dark) { ExpectIconSheetsMatch(21, 81, "pfd", dark); });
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

// The 81 kinds as a sheet, labelled, filled and stroked, through the SVG writer.
class PFDExport : public KindSheetExport {
protected:
    void SetUp() override
    {
        KindSheetExport::SetUp();
        // Cells as large as the largest kind, so that no kind covers its neighbour.
        Place(21, 81, 80);
    }
};

TEST_F(PFDExport, SheetSVGIsValidAndRendersAsOnTheCanvas)
{
    ExpectSVGRendersAsTheCanvas(1.5f);
}

// --- In the main window ---

using PFDUserPath = CatalogueUserPath;

// The markers, mixers and towers on one board.
TEST_F(PFDUserPath, MarkersMixersAndTowersPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(21, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 35, 36, 37, 38,
                        39, 40},
                   "pfd-markers-mixers-towers");
}

// The vessels: kettles, centrifuges, crystallizers, the cyclone, and the columns, reactors and
// autoclave on the towers.
TEST_F(PFDUserPath, KettlesCentrifugesCrystallizersAndColumnsPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(21, {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 41, 42, 43, 44, 45, 46, 47},
                   "pfd-vessels-columns");
}

// Dryers, evaporators and extractors, filters, settlers, crushers and mills.
TEST_F(PFDUserPath, DryersFiltersSettlersCrushersAndMillsPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(21, {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64,
                        65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80},
                   "pfd-dryers-filters-mills");
}

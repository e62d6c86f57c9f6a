// The Value Stream Mapping path kinds: one table of what each must be, checked against cairo, the
// painted pixels, the label paint and the icons; then each kind's own geometry, text boxes, paint
// roles and hits, the reference pictures and the files.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "catalogues/symbol_vsm.h"
#include "catalogue_checks.h"
#include "graph_kinds_fixture.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "vsm_fixture.h"
#include "../../tests/editgrouptest.h"
#include "../../tests/vgdtest.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

LBoundingBox2T<float> Inset(float w, float h)
{
    // The default text box lies half a unit inside the half-size: 18 x 14 gives -17.5, -13.5,
    // 17.5, 13.5. The height is clamped, so a flat symbol gets an empty box and not one with its
    // top below its bottom.
    return LBoundingBox2T<float>(-(w - 0.5f), -std::max(0.0f, h - 0.5f), w - 0.5f, std::max(0.0f, h - 0.5f));
}

// Positions are multiples of the half-size. In this list the third value, the direction, is 1 on
// the left, 2 on the right, 4 at the top and 8 at the bottom, and a corner has the sum of its two
// sides: the upper left is 4 + 1 = 5.
const std::vector<A> kBox8 = {A(-1, -1, 5), A(-1, 1, 9), A(1, -1, 6), A(1, 1, 10),
                              A(0, -1, 4),  A(0, 1, 8),  A(-1, 0, 1), A(1, 0, 2)};
// The same eight anchors as kBox8 in another order. The lists stay separate so that each row
// states the order of its own kind.
const std::vector<A> kRack = {A(-1, -1, 5), A(-1, 1, 9), A(0, 1, 8),  A(1, 1, 10),
                              A(1, 0, 2),   A(1, -1, 6), A(0, -1, 4), A(-1, 0, 1)};
// The corners and the middles of the two long edges; the open ends of the lane have no anchor.
const std::vector<A> kLane = {A(-1, -1, 5), A(0, -1, 4), A(1, -1, 6), A(-1, 1, 9), A(0, 1, 8), A(1, 1, 10)};
const std::vector<A> kRL = {A(1, 0, 2), A(-1, 0, 1)};

// Each set of flags extends the one before: own style, then no automatic anchors, then a locked
// dimension.
constexpr unsigned kStyled = kExpectOwnStyle;
constexpr unsigned kFree = kExpectOwnStyle | kExpectNoAutoAnchor;
constexpr unsigned kLocked = kFree | kExpectDimensionLocked;

// Fills the fields that the rows have in common; MakeKinds changes the exceptions afterwards. The
// initialiser is positional, so its order must follow the members of PathKindExpect. A kind with a
// single outline leaves stroke null.
PathKindExpect Row(unsigned index, const char* name, float w, float h, std::vector<A> anchors, unsigned flags,
                   KDOracleBuild fill, KDOracleBuild stroke = nullptr)
{
    return PathKindExpect{kKDVSMCatalogue, index, name, w, h, std::move(anchors), flags, Inset(w, h), {}, fill,
                          stroke, true};
}

// Builds the table in two steps: one Row for each kind with its size, anchors, flags and outlines,
// then a loop that overrides the text boxes, passes and line outlines of the kinds that differ.
// The first argument of a row is the catalogue index, not its position: 1, 3 and 4 have no row, so
// Customer/Supplier has index 2 but is the second entry.
std::vector<PathKindExpect> MakeKinds()
{
    std::vector<PathKindExpect> kinds = {
        Row(0, "Boat Shipment", 18, 14,
            {A(0, -1, 4), A(-0.4f, 0, 5), A(0.4f, 0, 6), A(-0.6f, 1, 9), A(0.6f, 1, 10), A(0, 1, 8), A(-1, 0.65f, 9),
             A(1, 0.65f, 10)},
            kFree, OBoat),
        Row(2, "Customer/Supplier", 18, 10,
            {A(0.3f, -1, 4), A(-1, 0, 1), A(1, 0, 2), A(0, 1, 8), A(-0.4f, -1, 4), A(1, -1, 4), A(-1, 1, 9),
             A(1, 1, 10)},
            kFree, OCustomer),
        Row(5, "Work Cell", 12, 10, {A(0, -1, 4), A(-1, 0, 1), A(1, 0, 2), A(0, -0.2f, 8), A(-0.7f, 1, 8), A(0.7f, 1, 8)},
            kFree, OWorkCell),
        Row(6, "Inventory Box", 18, 15,
            {A(-1, 1, 9), A(1, 1, 10), A(0, -1, 4), A(-0.5f, 0, 5), A(0.5f, 0, 6), A(0, 1, 8)}, kStyled, OInventory),
        Row(7, "Push Arrow", 18, 6, {A(-1, 0, 1), A(1, 0, 2)}, kFree, OPushArrow),
        Row(8, "Supermarket", 12, 14, kRack, kFree, OSupermarket),
        Row(9, "Material Pull", 16, 15, {A(-1, 0, 1), A(0.95f, 0, 2), A(0, -1, 4), A(0, 1, 8)}, kLocked, OPullA,
            OPullHead),
        Row(10, "FIFO Lane", 18, 7, kLane, kFree, OFIFOLane),
        Row(11, "Safety Stock", 6, 14, kRack, kStyled, OSafetyStock),
        Row(12, "Truck Shipment", 30, 14, {A(0, -1, 4), A(-1, 0, 1), A(0, 0.75f, 8), A(1, 0, 2)}, kFree, OTruckA,
            OTruckB),
        Row(13, "Production Control", 18, 12, kBox8, kStyled, OracleRect),
        Row(14, "Other Information", 18, 12, kBox8, kStyled, OracleRect),
        Row(15, "Go See Production", 20, 12,
            {A(0.55f, 1, 10), A(-0.35f, 1, 9), A(0.9f, 0.2f, 2), A(-0.7f, 0.2f, 1), A(0.1f, 0.2f, 15)}, kFree, OGoSee),
        Row(16, "Kaizen Burst", 18, 12, {A(-1, 0, 1), A(1, 0, 2), A(0, -1, 4), A(0, 1, 8)}, kFree, OKaizen),
        Row(17, "Kanban Post", 12, 14,
            {A(0, 0.1f, 15), A(-1, -1, 5), A(-1, 0.1f, 1), A(1, -1, 6), A(1, 0.1f, 2), A(-1, 1, 9), A(0, 1, 8),
             A(1, 1, 10)},
            kFree, OKanbanPost),
        Row(18, "Load Leveling", 18, 8, kBox8, kFree, OLoadLeveling),
        Row(19, "Move by Forklift", 16, 15,
            {A(-0.5f, -1, 4), A(-1, -0.1f, 1), A(-0.4f, 0.6f, 8), A(1, 0.25f, 2), A(0.3f, -0.1f, 2)}, kFree,
            OForkliftA, OForkliftB),
        Row(20, "MRP/ERP", 12, 14, {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)}, kFree, OMRPB,
            OMRPA),
        Row(21, "Operator", 16, 15, {A(0, 0, 15), A(-1, 0, 1), A(1, 0, 2), A(0, -0.7f, 4), A(0, 1, 8)}, kLocked,
            OOperatorA, OOperatorB),
        Row(22, "Quality Problem", 10, 14,
            {A(-1, 0, 1), A(1, 0, 2), A(0, -1, 4), A(0, 1, 8), A(-0.8f, -0.8f, 5), A(0.8f, -0.8f, 6),
             A(-0.8f, 0.8f, 9), A(0.8f, 0.8f, 10)},
            kFree, OQuality),
        Row(23, "Verbal Information", 8, 15, {A(0, -1, 4), A(0, 1, 8)}, kLocked, OVerbalB, OVerbalA),
        Row(24, "FIFO Sequence", 18, 7, kLane, kFree, OFIFOSequenceB, OFIFOSequenceA),
        Row(25, "Production Kanban", 18, 14, {A(1, -0.2f, 2), A(-0.9f, 1, 9)}, kFree, OProductionB, OProductionA),
        Row(26, "Withdrawal Kanban", 18, 14, {A(1, -0.2f, 2), A(-0.9f, 1, 9)}, kFree, OWithdrawalB, OProductionA),
        Row(27, "Signal Kanban", 18, 14, {A(1, -0.5f, 2), A(-0.9f, 1, 9)}, kFree, OSignalB, OSignalA),
        Row(28, "Sequence Pull Ball", 16, 16, {A(0, 1, 8), A(0, -1, 4), A(1, 0, 2), A(-1, 0, 1)}, kLocked, OBallOuter,
            OBallInner),
        Row(29, "Rail Shipment", 18, 6,
            {A(-0.85f, -0.3f, 1), A(0.85f, -0.3f, 2), A(-0.5f, -1, 5), A(0.5f, -1, 6), A(-1, 1, 9), A(1, 1, 10),
             A(0, 1, 8)},
            kFree, ORail),
        Row(30, "Air Freight", 30, 16, {A(-0.85f, 0, 1), A(1, 0, 2), A(0, -0.7f, 4), A(0, 0.7f, 8)}, kFree,
            OAirFreight),
        Row(31, "Warehouse", 18, 14, kBox8, kStyled, OWarehouse),
        Row(32, "Timeline", 40, 10,
            {A(-1, 1, 9), A(-0.8f, -1, 5), A(-0.2f, 1, 9), A(0.2f, -1, 6), A(0.5f, 1, 10), A(1, -1, 6)}, kFree,
            OracleRect),
        Row(33, "Cross-Dock", 18, 16, kBox8, kStyled, OCrossDockA, OCrossDockB),
        Row(34, "Orders", 18, 14, kBox8, kStyled, OOrders),
        Row(35, "Batched Kanban", 24, 12, kRL, kFree, OBatchedB, OBatchedA),
        Row(36, "Control Center", 12, 14,
            {A(-0.75f, -1, 5), A(-1, 0.9f, 9), A(0.75f, -1, 6), A(1, 0.9f, 10), A(0, -1, 4), A(0, 1, 8),
             A(-0.75f, 0, 1), A(0.75f, 0, 2)},
            kFree, OControlCenter),
        Row(37, "Shipments", 18, 4, kRL, kFree, OShipments),
    };
    // Taken by reference, since a copy would lose the changes. The switch goes by catalogue index,
    // so rows can be moved without touching it.
    for (PathKindExpect& k : kinds) {
        switch (k.index) {
        case 7:
            k.lineSolid = k.lineStroke = OPushStripes;
            break;
        case 9:
            // The head is filled and the arc is stroked, the same split that
            // MaterialPullHeadTakesTheFill reads from the recorded paints.
            k.passes = {{OPullHead, OPullA, false}};
            break;
        case 12:
            // The text stays over the cargo box, whose right edge is at 0.2w. With the inset width
            // the limit is 0.2 * 29.5 = 5.9.
            k.textBox = LBoundingBox2T<float>(-29.5f, -13.5f, 0.2f * 29.5f, 13.5f);
            k.passes = {{nullptr, OTruckA, false}};
            k.lineSolid = k.lineStroke = OTruckB;
            break;
        case 19:
            // The top, -1.5, is -0.1 * 15, the line across the body in OForkliftA. The bottom, 12,
            // is 0.8 * 15, and the right edge is 0.2 * 15.5 = 3.1.
            k.textBox = LBoundingBox2T<float>(-15.5f, -1.5f, 0.2f * 15.5f, 12);
            k.passes = {{OForkliftB, OForkliftA, false}};
            k.lineSolid = OForkliftB;
            break;
        case 21:
            k.passes = {{OOperatorB, OOperatorA, false}};
            break;
        case 24:
            k.passes = {{OFIFOSequenceA, OFIFOSequenceA, false}};
            k.lineSolid = k.lineStroke = OFIFOSequenceB;
            break;
        case 25:
        case 26:
        case 27:
            // The card is half as wide as the symbol, so the inset width is halved too: 17.5 / 2 =
            // 8.75. The bottom is 0 because the card's lower edge lies on the middle line.
            k.textBox = LBoundingBox2T<float>(-8.75f, -13.5f, 8.75f, 0);
            // Takes the outline from the row itself, which lets the three cards share this branch
            // although each has its own shape.
            k.passes = {{nullptr, k.fill, false}};
            break;
        case 28:
            k.passes = {{nullptr, OBallOuter, false}};
            k.lineSolid = k.lineStroke = OBallInner;
            break;
        case 32:
            // The row's outline is the full rectangle, but what is stroked is the stepped line.
            // The hit test for points between the steps depends on this difference.
            k.passes = {{nullptr, OTimeline, false}};
            break;
        case 33:
            k.passes = {{OCrossDockB, OCrossDockA, false}};
            break;
        case 34:
            // The top, 1.4, is 0.1 * 14, the upper edge of the lower box in OOrders, which keeps
            // the text clear of the lines above.
            k.textBox = LBoundingBox2T<float>(-17.5f, 1.4f, 17.5f, 13.5f);
            break;
        }
        // Ellipses, arcs and Beziers: their control points stand out when turned.
        k.curveSlack = 0.15f;
        // Thin along one axis: fewer grid points fall near them.
        if (k.index == 7 || k.index == 37 || k.index == 29) k.hitPoints = 500;
    }
    return kinds;
}

// Built on first use and kept for the whole run, so the references and pointers handed out by Kind
// and All stay valid.
const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

// Searches by catalogue index, whereas Kinds()[i] takes a row position. A missing index is
// reported as a failure, and the first row is returned so that the caller still has a valid
// reference.
const PathKindExpect& Kind(unsigned index)
{
    for (const PathKindExpect& k : Kinds())
        if (k.index == index) return k;
    ADD_FAILURE() << "no row " << index;
    return Kinds()[0];
}

// Needs an initialised symbol library; VSMAnchorEdits, which does not use the shared fixture,
// calls Init itself.
KDSymbolFactory* Factory(unsigned index)
{
    return KDSymbolLibrary::GetFactory(kKDVSMCatalogue, index);
}

std::vector<const PathKindExpect*> All()
{
    return PathKindPointers(Kinds());
}

// Returns a new stroke with a brush of its own, both from the heap, for a test to put on a
// symbol's pStroke. Cap and join keep the defaults of KDStroke.
KDStroke* ColouredStroke(float width, const LGuiColorAlpha& colour, int32_t dash = kKDDashSolid)
{
    KDStroke* s = new KDStroke;
    s->fWidth = width;
    s->nDash = dash;
    s->pBrush = new KDSolidBrush(colour);
    return s;
}

// Two unlike colours, so that a recorded paint shows whether it took the brush of the line or that
// of the fill.
const LGuiColorAlpha kRed(0xFF00, 0, 0, 255);
const LGuiColorAlpha kBlue(0, 0, 0xFF00, 255);

// Compares each coordinate by itself, so the tolerance applies per axis and not to the distance.
void ExpectNearPoint(const P& got, float x, float y, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
}

}  // namespace

using VSMKinds = PathKindTest;

TEST_F(VSMKinds, TheTableHoldsEveryPathKind)
{
    // A new row changes this count, and the upper end of the range that instantiates VSMKind has
    // to change with it.
    EXPECT_EQ(Kinds().size(), 35u);
    // Goes over the whole catalogue and not the table, so the indices without a row are checked
    // for a real factory as well.
    for (unsigned i = 0; i < kKDVSMKindCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(Factory(i), nullptr);
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(Factory(i)), nullptr);
    }
}

TEST_F(VSMKinds, EveryKindHasItsDefaultsAndAnchors)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
}

TEST_F(VSMKinds, EveryKindStartsWithAThinBlackLineNoFillAndItsLabel)
{
    struct Label {
        unsigned index;
        const char* text;
        float points;
    };
    // Only these twelve kinds start with a text. ADeletedDefaultTextStaysDeleted lists the same
    // indices, so a kind that gains or loses its label changes both places.
    const Label labels[] = {{2, "Customer", 14},  {12, "Frequency", 14}, {13, "Production Control", 14},
                            {14, "Other Information", 14}, {16, "Kaizen Burst", 14}, {22, "Q", 18},
                            {24, "FIFO", 14},     {25, "P", 18},  {26, "Q", 18}, {27, "S", 18},
                            {30, "Frequency", 14}, {34, "IN", 14}};
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(KindName(k));
        PathKindObject o(k);
        ASSERT_NE(o.symbol, nullptr);
        EXPECT_EQ(o.symbol->pFillBrush, nullptr);
        ASSERT_NE(o.symbol->pStroke, nullptr);
        EXPECT_FLOAT_EQ(o.symbol->pStroke->fWidth, 0.7f);
        EXPECT_EQ(o.symbol->pStroke->nDash, kKDDashSolid);
        EXPECT_EQ(o.symbol->pStroke->nCap, 0);
        EXPECT_EQ(o.symbol->pStroke->nJoin, 0);
        const auto* brush = dynamic_cast<const KDSolidBrush*>(o.symbol->pStroke->pBrush);
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->colour, LGuiColorAlpha(0, 0, 0, 255));
        // Stays null for a kind missing from the list, and the kind must then report no default
        // text and have a null pText.
        const Label* label = nullptr;
        for (const Label& l : labels)
            if (l.index == k.index) label = &l;
        EXPECT_EQ(o.symbol->HasDefaultText(), label != nullptr);
        if (!label) {
            EXPECT_EQ(o.symbol->pText, nullptr);
            continue;
        }
        ASSERT_NE(o.symbol->pText, nullptr);
        const LRichTextArea& t = *o.symbol->pText;
        EXPECT_EQ(std::string(t.text.text.GetBuffer(), t.GetStringLength()), label->text);
        EXPECT_EQ(t.verticalAlignment, LAlignmentYMiddle);
        EXPECT_EQ(t.GetStateIndependent(0).alignmentX, LAlignmentXCentre);
        // Sends the expected points through SetFontSize and compares the stored sizes, so the test
        // does not depend on the unit the text uses. One character is inserted first to give the
        // size something to apply to.
        LRichTextArea reference;
        reference.AlterText(0, 0, "x");
        reference.SetFontSize(label->points, 0, LRichTextArea::kEnd);
        EXPECT_EQ(t.GetStateIndependent(0).size, reference.GetStateIndependent(0).size);
        // The last character is checked besides the first, so a size set on only part of the label
        // fails.
        EXPECT_EQ(t.GetStateIndependent(t.GetStringLength() - 1).size, reference.GetStateIndependent(0).size);
    }
}

// Row by row: each row's cairo and pixel checks are a case of their own.
class VSMKind : public PathKindTest, public ::testing::WithParamInterface<size_t> {};

// The parameter is a position in Kinds(), not a catalogue index: parameter 2 is Work Cell, whose
// index is 5.
TEST_P(VSMKind, BoundsAndHitsAgreeWithCairo)
{
    ExpectMatchesOracle(Kinds()[GetParam()]);
}

TEST_P(VSMKind, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    const PathKindExpect& k = Kinds()[GetParam()];
    ExpectBoundsCoverPaint(k);
    ExpectOneTextPaint(k);
    ExpectFiniteWhenDegenerate(k);
}

// The end is exclusive, so the positions are 0 to 34. It must not exceed the number of rows,
// because the tests index the vector without a bounds check.
INSTANTIATE_TEST_SUITE_P(Rows, VSMKind, ::testing::Range<size_t>(0, 35));

// --- Geometry at the default sizes ---

TEST_F(VSMKinds, PushArrowPointsRightWithItsHeadClampedInShortArrows)
{
    struct Case {
        Vec2<float> size;
        std::vector<P> points;
    };
    const Case cases[] = {
        // Tip, head corner, shaft corners, head corner; the head base at x = 12.
        {{18, 6}, {P(18, 0), P(12, 6), P(12, 2.7f), P(-18, 2.7f), P(-18, -2.7f), P(12, -2.7f), P(12, -6)}},
        // Taller than twice its width: the head base at x = -w, the head the whole length.
        {{4, 10}, {P(4, 0), P(-4, 10), P(-4, 4.5f), P(-4, -4.5f), P(-4, -10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.x) + " x " + std::to_string(c.size.y));
        LGraphicsPath path;
        KDVSMPushArrowPathMake(path, c.size);
        const std::vector<P> got = PathPoints(path);
        // At least as many points, because the path may hold more than the listed corners, such as
        // a repeated start.
        ASSERT_GE(got.size(), c.points.size());
        for (const P& want : c.points) {
            bool found = false;
            // Looks for each corner anywhere in the path, so neither direction nor order matters;
            // only the first point, the tip, has a fixed place. The shaft corners come from 0.45h:
            // 0.45 * 6 = 2.7 and 0.45 * 10 = 4.5.
            for (const P& g : got) found = found || (std::fabs(g.x - want.x) < 1e-4f && std::fabs(g.y - want.y) < 1e-4f);
            EXPECT_TRUE(found) << want.x << ", " << want.y;
        }
        ExpectNearPoint(got[0], c.size.x, 0);
    }
}

TEST_F(VSMKinds, FIFOLaneAndSafetyStockLinesSitWhereTheyBelong)
{
    LGraphicsPath lane;
    KDVSMFIFOPathMake(lane, Vec2<float>(18, 7));
    const std::vector<std::vector<P>> f = GraphFigures(lane);
    // The figures come in drawing order: box, ellipse, triangle, then the two rails. The indices
    // below rely on it.
    ASSERT_EQ(f.size(), 5u);
    // The box to x = -7.2, the ellipse about (0.9, 0) with radii 4.5 and 4.2, the triangle.
    ExpectNearPoint(f[0][0], -18, -4.2f);
    ExpectNearPoint(f[0][2], -7.2f, 4.2f);
    // The extremes of the figure's points give the centre and the radii: 0.05 * 18 = 0.9, 0.25 *
    // 18 = 4.5 and 0.6 * 7 = 4.2.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const P& p : f[1]) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    EXPECT_NEAR((left + right) / 2, 0.9f, 1e-4);
    EXPECT_NEAR((right - left) / 2, 4.5f, 1e-4);
    EXPECT_NEAR((bottom - top) / 2, 4.2f, 1e-4);
    ExpectNearPoint(f[2][0], 18, -4.2f);
    ExpectNearPoint(f[2][1], 7.2f, -4.2f);
    ExpectNearPoint(f[2][2], 12.6f, 4.2f);
    for (size_t i : {3u, 4u}) {
        ASSERT_EQ(f[i].size(), 2u);
        // The rails lie at 0.95 * 7 = 6.65 above and below the middle; the absolute value accepts
        // them in either order. Equal y at both ends shows that each is level.
        EXPECT_NEAR(std::fabs(f[i][0].y), 6.65f, 1e-4);
        EXPECT_NEAR(f[i][1].y, f[i][0].y, 1e-6);
    }
    LGraphicsPath stock;
    KDVSMSafetyStockPathMake(stock, Vec2<float>(6, 14));
    const std::vector<std::vector<P>> s = GraphFigures(stock);
    // The outline and two shelf lines, which lie at 0.35 * 14 = 4.9 on either side of the middle.
    ASSERT_EQ(s.size(), 3u);
    ExpectNearPoint(s[1][0], -6, -4.9f);
    ExpectNearPoint(s[1][1], 6, -4.9f);
    ExpectNearPoint(s[2][0], -6, 4.9f);
}

TEST_F(VSMKinds, KaizenBurstIsDesignedInUnitsOfAOneThreeByOneSixHalfSize)
{
    LGraphicsPath path;
    KDVSMKaizenBurstPathMake(path, Vec2<float>(18, 12));
    const std::vector<std::vector<P>> f = GraphFigures(path);
    ASSERT_EQ(f.size(), 1u);
    // Each curve four points (its start, joined, then its controls and end): twelve curves.
    ASSERT_EQ(f[0].size(), 12u * 4);
    // The same units as in OKaizen: 18 / 1.3 is about 13.85, and 12 / 1.6 is 7.5.
    const float u = 18 / 1.3f, v = 12 / 1.6f;
    ExpectNearPoint(f[0][0], 0.8f * u, 0.8f * v);
    // With four points to a curve, curve n, counted from one, ends at index 4n - 1, so the second
    // ends at 7 and the fifth at 19. The eleventh starts at 40, which puts its first control point
    // at 41.
    ExpectNearPoint(f[0][7], 0, 1.6f * v);           // the end of the second curve: the bottom
    ExpectNearPoint(f[0][19], -1.2f * u, 0);         // the end of the fifth: the left
    ExpectNearPoint(f[0][41], 1.3f * u, -0.7f * v);  // the eleventh's first control point
    ExpectNearPoint(f[0].back(), 0.8f * u, 0.8f * v);
}

TEST_F(VSMKinds, WithdrawalKanbanHatchesEndOnTheCornersOfItsCard)
{
    LGraphicsPath a, b;
    KDVSMWithdrawalKanbanPathMake(a, b, Vec2<float>(18, 14));
    const std::vector<std::vector<P>> f = GraphFigures(b);
    // The card, seven hatches, five hatches, the arrow head.
    ASSERT_EQ(f.size(), 14u);
    for (size_t i = 1; i <= 12; ++i) ASSERT_EQ(f[i].size(), 2u) << i;
    // From the card's left edge to its bottom edge, the last corner to corner.
    for (size_t i = 1; i <= 7; ++i) {
        EXPECT_NEAR(f[i][0].x, -9, 1e-4);
        EXPECT_NEAR(f[i][1].y, 0, 1e-4);
    }
    // The seventh hatch is k = 6 in OWithdrawalB. At 18 x 14 the card spans x from -9 to 9 and y
    // from -14 to 0, so the line is its diagonal.
    ExpectNearPoint(f[7][0], -9, -14);
    ExpectNearPoint(f[7][1], 9, 0);
    // From the top edge to the right edge, the last on the cut corner.
    ExpectNearPoint(f[8][0], -6.3f, -14);
    // The first of the second group starts at -0.35 * 18 = -6.3 on the top edge and ends at -0.15
    // * 14 = -2.1 on the right edge.
    ExpectNearPoint(f[8][1], 9, -2.1f);
    ExpectNearPoint(f[12][0], 4.5f, -14);
    // The cut corner runs from 0.25 * 18 = 4.5 on the top edge to -0.75 * 14 = -10.5 on the right
    // edge, and the last hatch lies exactly on it.
    ExpectNearPoint(f[12][1], 9, -10.5f);
    // The card's cut corner starts at 0.75h.
    ExpectNearPoint(f[0][3], 9, -10.5f);
    // A: the route in from the right edge and down the left to the head.
    const std::vector<std::vector<P>> route = GraphFigures(a);
    ASSERT_EQ(route.size(), 3u);
    // The route enters at y = -0.25 * 14 = -3.5. Its third piece ends at (-0.9 * 18, 0.9 * 14) =
    // (-16.2, 12.6), the middle of the base of the arrow head.
    ExpectNearPoint(route[0][0], 18, -3.5f);
    ExpectNearPoint(route[2][1], -16.2f, 12.6f);
}

TEST_F(VSMKinds, MRPLidIsTwoCircularArcsAndHalfCirclesWhenNarrow)
{
    // 12 x 14: c = 2.8, R = 27.11, t = 26.3 degrees; the front edge dips to y = -8.4.
    LGraphicsPath a, b;
    KDVSMMRPPathMake(a, b, Vec2<float>(12, 14));
    const std::vector<std::vector<P>> f = GraphFigures(a);
    // The body is the first figure and the lid's back edge the second. Both start at the lid's
    // left end, which is how front() can be compared with the same point.
    ASSERT_EQ(f.size(), 2u);
    ExpectNearPoint(f[0].front(), -12, -11.2f, 1e-3f);  // the front edge starts at (-w, -h + c)
    ExpectNearPoint(f[1].front(), -12, -11.2f, 1e-3f);  // and so does the back edge
    ExpectNearPoint(f[1].back(), 12, -11.2f, 1e-3f);
    // The front edge is lowest at -h + 2c = -14 + 5.6 = -8.4, so the two probes lie 0.1 on either
    // side of it.
    EXPECT_TRUE(a.IsPointInside(0, -8.3f));   // the body, under the front edge
    EXPECT_FALSE(a.IsPointInside(0, -8.5f));  // between the lid's edges
    EXPECT_FALSE(a.IsPointInside(0, -11.1f));
    // The open back arc is closed by its chord at y = -11.2 when tested for inside. The point at
    // -13.8 lies between the arc and the chord, while -11.1 is just below the chord and so
    // outside.
    EXPECT_TRUE(a.IsPointInside(0, -13.8f));  // under the back edge's curve
    // The silhouette: from the back edge's top to the bottom curve.
    EXPECT_TRUE(b.IsPointInside(0, -13.9f));
    EXPECT_FALSE(b.IsPointInside(0, -14.1f));
    EXPECT_TRUE(b.IsPointInside(0, 13.9f));
    EXPECT_FALSE(b.IsPointInside(0, 14.1f));
    EXPECT_TRUE(b.IsPointInside(-11.9f, 0));
    EXPECT_FALSE(b.IsPointInside(-12.1f, 0));
    // Narrower than a fifth of its height: two half circles of radius w under the top edge.
    LGraphicsPath na, nb;
    // With w = 2 below 0.2 * 14 = 2.8, the lid gets c = R = 2 and t = 90, and both edges have
    // their centre at (0, -12).
    KDVSMMRPPathMake(na, nb, Vec2<float>(2, 14));
    const std::vector<std::vector<P>> n = GraphFigures(na);
    ASSERT_EQ(n.size(), 2u);
    // Every end of the arcs must lie at distance 2 from the common centre (0, -12).
    for (const P& p : {n[0].front(), n[1].front(), n[1].back()}) EXPECT_NEAR(std::hypot(p.x, p.y + 12), 2, 1e-3);
    EXPECT_TRUE(na.IsPointInside(0, -13.9f));
    // The front half circle is lowest at y = -10, so this point is just inside the body. The next
    // one is about 2.7 from the centre, outside the circle of radius 2, and shows that the top
    // corners stay empty.
    EXPECT_TRUE(na.IsPointInside(0, -9.9f));
    EXPECT_FALSE(na.IsPointInside(1.9f, -13.9f));
}

TEST_F(VSMKinds, OrdersLinesStepDownByATenthInSinglePrecision)
{
    LGraphicsPath path;
    KDVSMOrdersPathMake(path, Vec2<float>(18, 14));
    const std::vector<std::vector<P>> f = GraphFigures(path);
    // Twelve lines and the box, which comes last.
    ASSERT_EQ(f.size(), 13u);
    float s = 1;
    // Steps s by adding -0.1f again and again, so that rounding gathers as in a running
    // single-precision sum, where OOrders multiplies instead. The eleventh line is therefore
    // compared with zero within a tolerance and not exactly.
    for (size_t i = 0; i < 12; ++i, s += -0.1f) {
        ASSERT_EQ(f[i].size(), 2u);
        ExpectNearPoint(f[i][0], -18, -s * 14, 1e-5f);
        ExpectNearPoint(f[i][1], 18, -s * 14, 1e-5f);
    }
    EXPECT_NEAR(f[10][0].y, 0, 1e-5);
    // The last line lies on the top edge of the box under the sheets.
    EXPECT_NEAR(f[11][0].y, 1.4f, 1e-5);
    ExpectNearPoint(f[12][0], -18, 1.4f);
}

TEST_F(VSMKinds, RailShipmentWheelsFollowTheWidth)
{
    struct Case {
        Vec2<float> size;
        float radius;
    };
    // Doubling the width doubles the radius from 1.8 to 3.6, while doubling the height leaves it
    // at 1.8.
    for (const Case& c : {Case{{18, 6}, 1.8f}, Case{{36, 6}, 3.6f}, Case{{18, 12}, 1.8f}}) {
        SCOPED_TRACE(std::to_string(c.size.x) + " x " + std::to_string(c.size.y));
        LGraphicsPath path;
        KDVSMRailShipmentPathMake(path, c.size);
        const std::vector<std::vector<P>> f = GraphFigures(path);
        // The figures are a car, the coupling, the second car, four wheels and the track, so the
        // wheels start at index 3. The order of xs must follow the order in which they are drawn.
        ASSERT_EQ(f.size(), 8u);
        const float xs[] = {-0.7f, -0.3f, 0.7f, 0.3f};
        for (size_t i = 0; i < 4; ++i) {
            float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
            for (const P& p : f[3 + i]) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
            EXPECT_NEAR((right - left) / 2, c.radius, 1e-4);
            EXPECT_NEAR((bottom - top) / 2, c.radius, 1e-4);
            EXPECT_NEAR((left + right) / 2, xs[i] * c.size.x, 1e-4);
            EXPECT_NEAR((top + bottom) / 2, 0.65f * c.size.y, 1e-4);
        }
    }
}

TEST_F(VSMKinds, AirFreightHasTwentyPointsWithTheNoseTwice)
{
    LGraphicsPath path;
    KDVSMAirFreightPathMake(path, Vec2<float>(30, 16));
    const std::vector<std::vector<P>> f = GraphFigures(path);
    ASSERT_EQ(f.size(), 1u);
    // Eighteen corners, the nose a second time, and the start repeated at the end: 18 + 1 + 1 =
    // 20.
    ASSERT_EQ(f[0].size(), 20u);
    ExpectNearPoint(f[0][9], 30, 0);
    ExpectNearPoint(f[0][10], 30, 0);
    ExpectNearPoint(f[0][19], f[0][0].x, f[0][0].y);
    ExpectNearPoint(f[0][0], -25.5f, 0);
}

TEST_F(VSMKinds, ShipmentsIconPointsUpAndToTheRight)
{
    PathKindCanvas canvas(48, 36);
    {
        // The painter has a block of its own, so it is gone before the pixels are read.
        LImageBufferPainterDirect surface(canvas.buffer);
        Factory(37)->DrawIcon(surface.context, 48, 36);
    }
    // The tip, (0.7, 0) of the icon turned by -45 degrees, lands up and to the right; unturned it
    // would lie on the middle line at the right.
    EXPECT_NE(canvas.Alpha(35, 9), 0);
    // The icon is 48 x 36, so its middle line is y = 18. An unturned arrow would paint here, which
    // is why the pixel must stay empty.
    EXPECT_EQ(canvas.Alpha(40, 18), 0);
}

// --- Text boxes ---

TEST_F(VSMKinds, OwnTextBoxesKeepTheTextInItsPlace)
{
    // The sizes differ from the defaults for most kinds, which shows that the boxes follow the
    // half-size. At 20 x 10 the truck's right edge is 0.2 * 19.5 = 3.9 and the top for the orders
    // is 0.1 * 10 = 1. At 10 x 8 the card's half width is 9.5 / 2 = 4.75. The forklift keeps its
    // default size.
    ExpectTextBoxes(kKDVSMCatalogue,
                    {{"truck: over the cargo box", 12, {20, 10}, {-19.5f, -9.5f, 3.9f, 9.5f}},
                     {"card: above the card's lower edge", 25, {10, 8}, {-4.75f, -7.5f, 4.75f, 0}},
                     {"signal card: the same box", 27, {10, 8}, {-4.75f, -7.5f, 4.75f, 0}},
                     {"forklift: the body under the cab line", 19, {16, 15}, {-15.5f, -1.5f, 3.1f, 12}},
                     {"orders: below the order lines", 34, {20, 10}, {-19.5f, 1, 19.5f, 9.5f}}});
}

TEST_F(VSMKinds, FittedTextSitsAtTheTopMiddleOrBottomOfItsBox)
{
    struct Case {
        unsigned index;
        LAlignmentY alignment;
        float top, bottom;  // NaN: follows from the text's height
    };
    // Marks an edge that depends on the height of the text. The isnan tests below skip it, since a
    // comparison with NaN would fail.
    const float any = NAN;
    const Case cases[] = {
        {25, LAlignmentYBottom, any, 0},         {25, LAlignmentYTop, -13.5f, any},
        {26, LAlignmentYBottom, any, 0},         {19, LAlignmentYTop, -1.5f, any},
        {19, LAlignmentYBottom, any, 12},        {34, LAlignmentYTop, 1.4f, any},
        {12, LAlignmentYBottom, any, 13.5f},     {12, LAlignmentYTop, -13.5f, any},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " alignment " + std::to_string(int(c.alignment)));
        PathKindObject o(Kind(c.index));
        // The forklift has no default text, so it gets one here; the other kinds in the list keep
        // theirs.
        if (!o.symbol->pText) o.symbol->pText = CreateVSMText("Lot");
        o.symbol->pText->verticalAlignment = c.alignment;
        // The alignment was written straight into the text, so the bounds are marked stale for
        // LayoutText to place it afresh.
        o.symbol->bTextBoundsStale = true;
        o.symbol->LayoutText();
        const LBoundingBox2T<float> box = o.symbol->GetTextBox();
        const LBoundingBox2T<float> text = o.symbol->GetTextBounds();
        // The text bounds take the full width of the box whatever the alignment; only top and
        // bottom depend on the text.
        EXPECT_NEAR(text.left, box.left, 1e-5);
        EXPECT_NEAR(text.right, box.right, 1e-5);
        // Makes sure that there is a line of text with some height, so the edge checks are not met
        // by an empty area.
        EXPECT_GT(text.bottom - text.top, 5);
        if (!std::isnan(c.top)) EXPECT_NEAR(text.top, c.top, 1e-4);
        if (!std::isnan(c.bottom)) EXPECT_NEAR(text.bottom, c.bottom, 1e-4);
        // The kind keeps its size.
        EXPECT_EQ(o.symbol->vHalfSize, Vec2<float>(Kind(c.index).w, Kind(c.index).h));
    }
    // Middle: the card's "P" centred in the card.
    PathKindObject card(Kind(25));
    card.symbol->LayoutText();
    const LBoundingBox2T<float> text = card.symbol->GetTextBounds();
    // The card's text box runs from -13.5 to 0, so its middle is -6.75.
    EXPECT_NEAR((text.top + text.bottom) / 2, -6.75f, 1e-4);
}

// --- Painting ---

TEST_F(VSMKinds, LoadLevelingFillCoversItsWholeBox)
{
    PathKindObject o(Kind(18));
    // PathKindBare removes the fill and the line, so the only path paint that follows comes from
    // the brush set next.
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(kRed);
    const std::vector<RecordingPainter::Call> calls = NodePathPaints(*o.node);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "FillPath");
    // The expected box is the full half-size of 18 x 8, without the inset that the text box has.
    ExpectBoxNear(calls[0].bounds, LBoundingBox2T<float>(-18, -8, 18, 8));
    EXPECT_EQ(calls[0].points.size(), 4u);  // the box alone, not the ellipses
}

TEST_F(VSMKinds, KanbanConnectingLinesAreDashedInTheLineColourWhateverTheCardsDash)
{
    for (unsigned index : {25u, 26u, 27u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kind(index));
        LGraphicsPath a, b;
        // Picks the builder that matches the index. Its first path is the connecting route, and
        // the bounds of that path identify the second paint below.
        KDPathPairBuilder build = index == 25   ? KDVSMProductionKanbanPathMake
                                  : index == 26 ? KDVSMWithdrawalKanbanPathMake
                                                : KDVSMSignalKanbanPathMake;
        build(a, b, o.symbol->vHalfSize);
        const LBoundingBox2T<float> route = a.GetBounds();
        // A dotted red card: the card and its head dotted, the lines dashed, both red at 1.3.
        PathKindBare(*o.symbol);
        o.symbol->pStroke = ColouredStroke(1.3f, kRed, kKDDashRoundDot);
        std::vector<RecordingPainter::Call> calls = NodePathPaints(*o.node);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].what, "DrawPath");
        // The card takes the stroke's own dash, recorded as 2 for round dots and 0 for solid. The
        // route is recorded as 1 in both cases, with the width and the colour of the stroke.
        EXPECT_EQ(calls[0].style.dashStyle, 2);
        EXPECT_EQ(calls[1].what, "DrawPath");
        ExpectBoxNear(calls[1].bounds, route);
        EXPECT_TRUE(calls[1].hasStyle);
        EXPECT_EQ(calls[1].style.dashStyle, 1);
        EXPECT_FLOAT_EQ(calls[1].width, 1.3f);
        EXPECT_EQ(calls[1].brush.colour, kRed);
        // A solid card: the lines stay dashed.
        o.symbol->pStroke->nDash = kKDDashSolid;
        calls = NodePathPaints(*o.node);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].style.dashStyle, 0);
        EXPECT_EQ(calls[1].style.dashStyle, 1);
        // A line without a brush, or none at all: no connecting lines, whatever the fill.
        o.symbol->pFillBrush = new KDSolidBrush(kBlue);
        delete o.symbol->pStroke->pBrush;
        // Cleared right after the delete, so that nothing painting or deleting the stroke later
        // meets a dangling brush.
        o.symbol->pStroke->pBrush = nullptr;
        calls = NodePathPaints(*o.node);
        for (const RecordingPainter::Call& c : calls) EXPECT_NE(c.what, "DrawPath");
        delete o.symbol->pStroke;
        o.symbol->pStroke = nullptr;
        calls = NodePathPaints(*o.node);
        // Without a stroke only the blue fill of the card remains: neither the route nor the arrow
        // head is painted.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].what, "FillPath");
    }
}

TEST_F(VSMKinds, CrossDockFillsItsBuildingAndStrokesTheFlowCurve)
{
    PathKindObject o(Kind(33));
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(kRed);
    o.symbol->pStroke = ColouredStroke(1, kBlue);
    const std::vector<RecordingPainter::Call> calls = NodePathPaints(*o.node);
    ASSERT_EQ(calls.size(), 2u);
    LGraphicsPath a, b;
    KDVSMCrossDockPathMake(a, b, o.symbol->vHalfSize);
    EXPECT_EQ(calls[0].what, "FillPath");
    // The recorded paths are recognised by their number of points: the fill has as many as the
    // building, and the line has as many as the building with the curve. The last check makes sure
    // that the two counts differ.
    EXPECT_EQ(calls[0].points.size(), PathPoints(b).size());
    EXPECT_EQ(calls[1].what, "DrawPath");
    EXPECT_EQ(calls[1].points.size(), PathPoints(a).size());
    EXPECT_GT(PathPoints(a).size(), PathPoints(b).size());
}

TEST_F(VSMKinds, ForkliftWheelsTakeTheLineColourElseTheFill)
{
    struct Case {
        const char* what;
        bool fill, stroke;
        // The line's colour wins when both brushes are there, and the fill's is used only without
        // a line.
        int wheels;  // 0 none, 1 in the line's colour, 2 in the fill's
    };
    const Case cases[] = {{"line and fill", true, true, 1},
                          {"line alone", false, true, 1},
                          {"fill alone", true, false, 2},
                          {"neither", false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathKindObject o(Kind(19));
        PathKindBare(*o.symbol);
        if (c.fill) o.symbol->pFillBrush = new KDSolidBrush(kRed);
        if (c.stroke) o.symbol->pStroke = ColouredStroke(1, kBlue);
        const std::vector<RecordingPainter::Call> calls = NodePathPaints(*o.node);
        // The wheels: a fill of two circles after the body's fill and line.
        const RecordingPainter::Call* wheels = nullptr;
        // The wheels are found by position: their top is at (0.8 - 0.2) * 15 = 9, while the fill
        // of the body starts far above 8.
        for (const RecordingPainter::Call& call : calls)
            if (call.what == "FillPath" && call.bounds.top > 8) wheels = &call;
        if (!c.wheels) {
            EXPECT_EQ(wheels, nullptr);
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_NE(wheels, nullptr);
        EXPECT_EQ(wheels->brush.colour, c.wheels == 1 ? kBlue : kRed);
        // The wheels are painted last, over the body's fill and line. The body ends at 0.6 * 15 =
        // 9, so the loop below uses a limit of 9.1 to show that no outline reaches down to the
        // wheels.
        EXPECT_EQ(&calls.back(), wheels);
        // Never outlined.
        for (const RecordingPainter::Call& call : calls)
            if (call.what == "DrawPath") EXPECT_LT(call.bounds.bottom, 9.1f);
    }
}

TEST_F(VSMKinds, MaterialPullHeadTakesTheFill)
{
    PathKindObject o(Kind(9));
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(kRed);
    o.symbol->pStroke = ColouredStroke(1, kBlue);
    const std::vector<RecordingPainter::Call> calls = NodePathPaints(*o.node);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "FillPath");
    EXPECT_EQ(calls[0].brush.colour, kRed);
    EXPECT_LT(calls[0].points.size(), 5u);  // the head's three corners
    // The head begins at 0.7 * 16 = 11.2 and the arc at -16, so the two limits tell the paths
    // apart.
    EXPECT_GT(calls[0].bounds.left, 10);
    EXPECT_EQ(calls[1].what, "DrawPath");
    EXPECT_LT(calls[1].bounds.left, -15);  // the arc
}

TEST_F(VSMKinds, UnfilledCardsAndForkliftBoundTheirHeadsAndWheels)
{
    // Painted by the card's line and the forklift's line colour, outside the lines' own paths.
    for (unsigned index : {25u, 26u, 27u, 19u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kind(index));
        const LBoundingBox2T<float> bounds = o.node->ComputeSceneBounds();
        // The card's arrow head and the forklift's wheels both reach down to y = h, further than
        // the stroked route or body, so bounds taken from the line alone would be too short.
        EXPECT_GE(bounds.bottom, o.symbol->vHalfSize.y);
        if (index != 19) EXPECT_LE(bounds.top, -o.symbol->vHalfSize.y);
    }
}

TEST_F(VSMKinds, SequencePullBallCirclesFollowTheWidthAlone)
{
    // A file may give it two half-sizes: the ring's radius is w, the disc's 0.8w.
    PathKindObject o(Kind(28));
    PathKindBare(*o.symbol);
    // The size is written straight into the symbol, which gets two different half-sizes although
    // the kind is locked.
    o.symbol->vHalfSize = Vec2<float>(10, 4);
    o.symbol->pStroke = ColouredStroke(1, kBlue);
    const std::vector<RecordingPainter::Call> calls = NodePathPaints(*o.node);
    // The ring's line, the disc's fill and the disc's line, in this order. With no fill brush set,
    // the disc takes the colour of the line.
    ASSERT_EQ(calls.size(), 3u);
    ExpectBoxNear(calls[0].bounds, LBoundingBox2T<float>(-10, -10, 10, 10), 1e-3f);  // the ring
    EXPECT_EQ(calls[1].what, "FillPath");                                              // the disc, in the line colour
    EXPECT_EQ(calls[1].brush.colour, kBlue);
    EXPECT_NEAR(calls[2].bounds.right, 8, 1e-3);
}

// --- Hits ---

TEST_F(VSMKinds, TimelineOrdersAndCrossDockAreHitWhereTheyEncloseNothing)
{
    struct Case {
        const char* what;
        unsigned index;
        Vec2<float> point;  // in the symbol's frame
        bool hits;
    };
    // The sheets of the orders are 1.4 apart: -12.6 is on a line, and -13.3 lies midway between
    // two, 0.7 from each and beyond the 0.4 that the band reaches on either side. For the
    // timeline, half-size 40 x 10, (39, 9) is in a corner away from most of the line, and x = 42
    // is outside.
    const Case cases[] = {
        {"timeline between its steps", 32, {-20, 0}, true},
        {"timeline in a corner", 32, {39, 9}, true},
        {"timeline outside", 32, {42, 0}, false},
        {"orders in the lower box", 34, {0, 8}, true},
        {"orders between two sheets", 34, {0, -13.3f}, false},
        {"orders on a sheet", 34, {0, -12.6f}, true},
        {"cross-dock inside its building", 33, {-10, 8}, true},
        {"cross-dock outside", 33, {20, 0}, false},
    };
    // Ten pixels a unit: the line band is 0.8 units wide.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(10, 10, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathKindObject o(Kind(c.index));
        // Without a fill, a hit inside the outline cannot be owed to a painted area.
        ASSERT_EQ(o.symbol->pFillBrush, nullptr);
        // The point is scaled by ten like the view, since the hit test takes view coordinates
        // while the table uses those of the symbol.
        EXPECT_EQ(o.node->TestOverlapPoint(Vec2<float>(c.point.x * 10, c.point.y * 10), view, nullptr), c.hits);
    }
}

// --- Anchors kept through edits ---

TEST_F(VSMKinds, OnlyTheBoxLikeKindsLetAnEditMoveTheirAnchors)
{
    for (const PathKindExpect& k : Kinds()) {
        PathKindObject o(k);
        // These seven indices are the rows flagged kStyled, written out again so that a wrong flag
        // in the table does not go along with the same error in the symbol.
        const bool keeps = k.index != 6 && k.index != 11 && k.index != 13 && k.index != 14 && k.index != 31 &&
                           k.index != 33 && k.index != 34;
        EXPECT_EQ(o.symbol->IsAutoAnchorEnabled(), !keeps) << k.name;
        EXPECT_EQ(o.symbol->IsDimensionLocked(), k.index == 9 || k.index == 21 || k.index == 23 || k.index == 28)
            << k.name;
    }
}

// Resizing with the anchor-adding feature on: kinds that keep their anchors keep them, the
// box-like ones gain the widened box's.
TEST(VSMAnchorEdits, AResizeLeavesTheAnchorsOfKindsThatKeepThem)
{
    // A plain TEST has no fixture to start the library, so Init comes before any factory is asked
    // for, and Shutdown ends the test.
    KDSymbolLibrary::Init();
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(KindName(k));
        // A new document and editor for each kind, so no selection or anchor carries over from the
        // kind before.
        EditGroupFixture f;
        VgdVariantRecord variant("VELLUMGRAPHAddanchorson");
        KDSymbol* s = Factory(k.index)->CreateSymbol();
        s->vPosition = Vec2<float>(0, 0);
        KDObject* o = s;
        f.doc->Append(&o, 1, nullptr);
        f.editor->UpdateDocument();
        // Copies the anchors, because the drag may change the symbol's own array.
        const std::vector<KDAnchor> before(s->arAnchors.data, s->arAnchors.data + s->arAnchors.size);
        ASSERT_NE(f.Edit(s), nullptr);
        // The corner (1, 1) of the half-size, mapped to the document, is where the resize handle
        // is taken. The drag moves it outwards by three half-sizes.
        const Vec2<float> corner = s->MapToDocument(Vec2<float>(1, 1));
        f.DragHandle(f.P(corner.x, corner.y), f.P(corner.x + 3 * k.w, corner.y + 3 * k.h));
        // Confirms that the drag really resized the symbol; otherwise unchanged anchors would
        // prove nothing.
        ASSERT_GT(s->vHalfSize.x, 1.5f * k.w);
        if (k.flags & kExpectNoAutoAnchor) {
            ASSERT_EQ(s->arAnchors.size, before.size());
            for (size_t i = 0; i < before.size(); ++i) {
                EXPECT_EQ(s->arAnchors[i].position, before[i].position) << i;
                EXPECT_EQ(s->arAnchors[i].direction, before[i].direction) << i;
            }
        } else if (k.index != 6 && k.index != 11) {
            EXPECT_GT(s->arAnchors.size, before.size());
        }
    }
    KDSymbolLibrary::Shutdown();
}

// --- Pictures ---

TEST_F(VSMKinds, KindsMatchTheirReferencePicture)
{
    // Seven columns by five rows give 35 cells, one for each row of the table, on a sheet of 770 x
    // 550 pixels. Another kind needs another row of cells, and a changed order of the table moves
    // the pictures.
    const int cell = 110, columns = 7, rows = 5;
    LImageBuffer sheet(LImageFormat(B8G8R8A8, columns * cell, rows * cell, false), true);
    sheet.ClearBlackTransparent();
    {
        LImageBufferPainterDirect surface(sheet);
        KDSurfacePainter painter(surface.context);
        for (size_t i = 0; i < Kinds().size(); ++i) {
            PathKindObject o(Kinds()[i]);
            ASSERT_NE(o.node, nullptr);
            // Lays out the label before painting, so that the picture includes it in its place.
            o.symbol->LayoutText();
            // The centre of the cell: the kind in position 8 goes to column 1, row 1, centred on
            // (165, 165).
            const float x = float(i % columns) * cell + cell / 2.0f, y = float(i / columns) * cell + cell / 2.0f;
            o.node->Paint(painter, Mat2<float>::FromScaleTranslation(1.4f, 1.4f, x, y), nullptr);
        }
    }
    const ::testing::AssertionResult matched =
        VGGoldenMatches(sheet, "../../../catalogues/tests/data/golden/kinds-vsm", 24, 40);
    EXPECT_TRUE(matched);
}

// --- Files ---

using VSMKindFiles = CatalogueFiles;

TEST_F(VSMKindFiles, EveryKindSurvivesSaveAndLoad)
{
    ExpectKindsSurviveSaveAndLoad(All());
    ExpectKindsSurviveSaveAndLoad(All(), true);
}

TEST_F(VSMKindFiles, ADeletedDefaultTextStaysDeleted)
{
    // The twelve kinds that start with a label. Removing the text must be kept through the file,
    // so that loading does not bring the default back.
    for (unsigned index : {2u, 12u, 13u, 14u, 16u, 22u, 24u, 25u, 26u, 27u, 30u, 34u}) {
        SCOPED_TRACE(index);
        ExpectRemovedDefaultTextStaysRemoved(kKDVSMCatalogue, index);
    }
}

TEST_F(VSMKindFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    ExpectPlaceholdersLoadAsRealKinds(All());
}

TEST_F(VSMKindFiles, ADocumentOfEveryKindRoundTripsByteForByte)
{
    KDDocumentManager doc;
    // Covers the whole catalogue and not only the table, so the kinds without a row are saved too.
    for (unsigned i = 0; i < kKDVSMKindCount; ++i) {
        KDSymbol* s = Factory(i)->CreateSymbol();
        ASSERT_NE(s, nullptr);
        // Places eight symbols to a line, 60 apart across and 50 down, so that each has its own
        // position.
        s->vPosition = Vec2<float>(float(i % 8) * 60, float(i / 8) * 50);
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
    }
    doc.BeginSync();
    const std::string first = Path("every.vgd"), second = Path("again.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(first.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(first.c_str(), &loaded, nullptr, nullptr));
    unsigned count = 0;
    // The running count doubles as the expected catalogue index, so the loaded symbols must keep
    // the order in which they were added.
    for (KDObject* o = loaded.pFirstChild; o; o = o->pNextSibling, ++count) {
        // The cast needs no check because the document was filled with symbols only.
        const KDSymbol* s = static_cast<const KDSymbol*>(o);
        EXPECT_EQ(s->GetFactory(), Factory(count)) << count;
    }
    // Catches symbols lost at the end, which the loop alone would not notice.
    EXPECT_EQ(count, kKDVSMKindCount);
    ASSERT_TRUE(KDSaveDocumentFile(second.c_str(), &loaded, nullptr));
    // Saves the loaded document again and compares the bytes, so a value that is lost or altered
    // in loading shows even where no test names it.
    EXPECT_EQ(ReadFile(first), ReadFile(second));
}

// --- In the main window ---

using VSMKindsUserPath = CatalogueUserPath;

// Three boards: the 35 kinds in one grid of cells as large as the Timeline do not fit the view at
// the check's smallest zoom.
TEST_F(VSMKindsUserPath, ShipmentsSitesAndInventoryPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    // The three lists together hold each index of the table once: 12, 12 and 11 make 35. A new
    // kind has to be added to one of them, and each board has a name of its own.
    ExpectUserPath(kKDVSMCatalogue, {0, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, "vsm-sites");
}

TEST_F(VSMKindsUserPath, InformationKanbansAndPeoplePlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(kKDVSMCatalogue, {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}, "vsm-kanbans");
}

TEST_F(VSMKindsUserPath, TransportStorageAndTimelinePlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(kKDVSMCatalogue, {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37}, "vsm-transport");
}

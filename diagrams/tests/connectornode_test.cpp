// The connector's scene node: bounds with the label, what it paints (line, heads, labels), what
// it hits and which operation a selected connector gets.
#include <gtest/gtest.h>

#include <memory>

#include "brush.h"
#include "connector.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "stroke.h"
#include "testobjects.h"
#include "vgdtest.h"

namespace {

// A connector of the type through the points, stroked black 0.5 wide, labelled by its type.
std::unique_ptr<KDConnector> Make(KDConnectorType type, std::vector<Vec2<float>> points,
                                  KDArrowType arrowB = kKDArrowSolidTriangle)
{
    // The type decides the label, and the stroke and its brush are plain pointers. A test that
    // wants another brush or no stroke deletes the old one first.
    std::unique_ptr<KDConnector> k(new KDConnector);
    k->SetConnectorType(type);
    // Only the second end can get a head from this helper; a test that needs one at the start sets
    // nArrowA itself.
    k->nArrowA = kKDArrowNone;
    k->nArrowB = arrowB;
    k->arPoints.SetSize(points.size());
    for (size_t i = 0; i < points.size(); ++i) k->arPoints[i] = points[i];
    k->pStroke = new KDStroke;
    k->pStroke->fWidth = 0.5f;
    k->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
    return k;
}

float LabelWidth(const KDConnector& k)
{
    // The text is laid out first, since the width is read from that layout.
    k.pText->FindSegments(20, 20);
    return k.pText->GetWidth();
}

const Mat2<float> kIdentity(1, 0, 0, 1, 0, 0);

// The first segment's direction picks one side, and the bounds grow there by the label's width, or
// by its height for a flat segment. With a first segment of no length there is no direction, and
// the bounds stay those of the connector, even though a later segment is 60 long.
TEST(ConnectorNode, BoundsGrowForTheLabelUnlessTheFirstTwoPointsCoincide)
{
    struct Case {
        const char* what;
        std::vector<Vec2<float>> points;
        // Also the index into the expected boxes below, so their order has to match these numbers.
        int grows;  // 1 right, 2 left, 3 up, 4 down, 0 none
    };
    const Case cases[] = {
        {"steep, downwards", {{0, 0}, {0, 60}}, 1},
        {"steep, upwards", {{0, 60}, {0, 0}}, 2},
        {"flat, rightwards", {{0, 0}, {60, 0}}, 3},
        {"flat, leftwards", {{60, 0}, {0, 0}}, 4},
        {"first two points coincide", {{0, 0}, {0, 0}, {0, 60}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KDConnector> k = Make(kKDConnectorStraightYes, c.points, kKDArrowNone);
        ASSERT_GT(LabelWidth(*k), 1);
        // Read after the width check above, which has laid out the text.
        const float h = k->pText->GetHeight();
        KDConnectorNode node(k.get(), nullptr);
        const LBoundingBox2T<float> base = k->ComputeBounds(), b = node.ComputeSceneBounds();
        const float w = LabelWidth(*k);
        const LBoundingBox2T<float> expected[] = {
            base,
            {base.left, base.top, base.right + w, base.bottom},
            {base.left - w, base.top, base.right, base.bottom},
            {base.left, base.top - h, base.right, base.bottom},
            {base.left, base.top, base.right, base.bottom + h},
        };
        const LBoundingBox2T<float>& e = expected[c.grows];
        EXPECT_FLOAT_EQ(b.left, e.left);
        EXPECT_FLOAT_EQ(b.top, e.top);
        EXPECT_FLOAT_EQ(b.right, e.right);
        EXPECT_FLOAT_EQ(b.bottom, e.bottom);
    }
}

// A flat line needs no shift. A diagonal one shifts by half the width, 14 / 2 = 7, with the sign
// set by the slope: down right and up left lean the same way and both give 7. For steep lines the
// sign follows the direction instead, 5 down and -5 up.
TEST(ConnectorNode, TheStraightLabelShiftsSideways)
{
    struct Case {
        const char* what;
        Vec2<float> b;  // a is (0, 0)
        float w, shift;
    };
    const Case cases[] = {
        {"flat", {50, 10}, 4, 0},          {"steep down", {10, 50}, 4, 5},    {"steep up", {-10, -50}, 4, -5},
        {"down right", {50, 50}, 14, 7},   {"up left", {-50, -50}, 14, 7},    {"down left", {-50, 50}, 14, -7},
        {"up right", {50, -50}, 14, -7},
    };
    for (const Case& c : cases) EXPECT_EQ(KDStraightLabelShift(Vec2<float>(0, 0), c.b, c.w), c.shift) << c.what;
}

// The first call has to be the transform to the bounds centre, because the painting that follows
// is relative to it.
TEST(ConnectorNode, PaintsLineHeadAndLabelAroundTheBoundsCentre)
{
    // With this variant the node paints its label itself. The record is a named local so that it
    // lasts to the end of the test; a temporary would be gone after this line.
    const VgdVariantRecord labelsOnConnectors("VELLUMGRAPHMoveconnectortextv2off");
    std::unique_ptr<KDConnector> k = Make(kKDConnectorStraightYes, {{0, 0}, {60, 0}});
    KDConnectorNode node(k.get(), nullptr);
    RecordingPainter p;
    node.Paint(p, kIdentity, nullptr);
    ASSERT_FALSE(p.calls.empty());
    const LBoundingBox2T<float> b = k->ComputeBounds();
    EXPECT_EQ(p.calls[0].what, "TransformReset");
    // m30 is the horizontal translation of the matrix.
    EXPECT_FLOAT_EQ(p.calls[0].transform.m30, (b.left + b.right) / 2);
    EXPECT_EQ(p.Count("FillPath"), 1);  // the solid head
    EXPECT_EQ(p.Count("DrawPath"), 1);
    EXPECT_GT(p.Count("DrawText"), 0);
    // The text is the label that the type brings with it; no test sets it.
    EXPECT_EQ(p.First("DrawText")->text, "Yes");

    // Tails that coincide: no label.
    std::unique_ptr<KDConnector> dot = Make(kKDConnectorStraightNo, {{5, 5}, {5, 5}}, kKDArrowNone);
    KDConnectorNode dotNode(dot.get(), nullptr);
    RecordingPainter q;
    dotNode.Paint(q, kIdentity, nullptr);
    EXPECT_EQ(q.Count("DrawText"), 0);
}

// Both ends are given solid heads, so a connector that shows them fills two paths. The straight
// one is the control: without it, a count of 0 for the other three could also mean that these
// heads are never filled.
TEST(ConnectorNode, FamilyTreeAndParticipationNeverShowHeads)
{
    for (KDConnectorType type : {kKDConnectorFamilyTreeMarried, kKDConnectorFamilyTreeDivorced, kKDConnectorParticipation,
                                 kKDConnectorStraight}) {
        SCOPED_TRACE(type);
        std::unique_ptr<KDConnector> k = Make(type, {{0, 0}, {60, 0}});
        k->nArrowA = kKDArrowSolidDiamond;
        KDConnectorNode node(k.get(), nullptr);
        RecordingPainter p;
        node.Paint(p, kIdentity, nullptr);
        EXPECT_EQ(p.Count("FillPath"), type == kKDConnectorStraight ? 2 : 0);
        EXPECT_EQ(p.Count("DrawPath"), 1);
    }
}

// A gradient with no stops has no colour to paint with, so line and head are both left out. The
// label does not depend on the stroke's brush and still appears.
TEST(ConnectorNode, AGradientWithoutStopsPaintsNoLineButTheLabel)
{
    const VgdVariantRecord labelsOnConnectors("VELLUMGRAPHMoveconnectortextv2off");
    std::unique_ptr<KDConnector> k = Make(kKDConnectorStraightYes, {{0, 0}, {60, 0}});
    // The brush is held by a plain pointer, so the old one has to be deleted before it is
    // replaced.
    delete k->pStroke->pBrush;
    k->pStroke->pBrush = new KDLinearGradientBrush;
    KDConnectorNode node(k.get(), nullptr);
    RecordingPainter p;
    node.Paint(p, kIdentity, nullptr);
    EXPECT_EQ(p.Count("DrawPath"), 0);
    EXPECT_EQ(p.Count("FillPath"), 0);
    EXPECT_GT(p.Count("DrawText"), 0);
}

// What the node paints by its line's brush and its label: without either it paints nothing,
// not even a transform; a label alone still comes, around the bounds centre.
TEST(ConnectorNode, PaintsTheLineAndTheLabelItHasAndNothingWithout)
{
    // The transform count follows from the other two: 1 if a line or a visible label is painted,
    // otherwise 0. A label that exists but is hidden counts as none.
    const VgdVariantRecord labelsOnConnectors("VELLUMGRAPHMoveconnectortextv2off");
    enum Brush { kNone, kSolid, kStoplessGradient };
    struct Case {
        Brush brush;
        bool label, textVisible;
        int transforms, lines, texts;  // texts: -1 some
    };
    const Case cases[] = {
        {kSolid, true, true, 1, 1, -1},          {kSolid, false, true, 1, 1, 0},
        {kSolid, true, false, 1, 1, 0},          {kNone, true, true, 1, 0, -1},
        {kNone, false, true, 0, 0, 0},           {kNone, true, false, 0, 0, 0},
        {kStoplessGradient, true, true, 1, 0, -1}, {kStoplessGradient, false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.brush << " label " << c.label << " visible " << c.textVisible);
        std::unique_ptr<KDConnector> k = Make(c.label ? kKDConnectorStraightYes : kKDConnectorStraight, {{0, 0}, {60, 0}});
        delete k->pStroke->pBrush;
        // The cast gives the branches a common type; without it the solid and the gradient brush
        // would be two unrelated pointer types and the expression would not compile.
        k->pStroke->pBrush = c.brush == kSolid             ? static_cast<KDBrush*>(new KDSolidBrush(LGuiColorAlpha(0, 0, 0)))
                             : c.brush == kStoplessGradient ? new KDLinearGradientBrush
                                                            : nullptr;
        KDConnectorNode node(k.get(), nullptr);
        node.textVisible = c.textVisible;
        RecordingPainter p;
        node.Paint(p, kIdentity, nullptr);
        EXPECT_EQ(p.Count("TransformReset"), c.transforms);
        EXPECT_EQ(p.Count("DrawPath"), c.lines);
        // How many calls one label takes is left open, so -1 asks only for at least one.
        if (c.texts < 0)
            EXPECT_GT(p.Count("DrawText"), 0);
        else
            EXPECT_EQ(p.Count("DrawText"), c.texts);
        if (c.transforms) {
            const LBoundingBox2T<float> b = k->ComputeBounds();
            // Holds for a label without a line too: the centre comes from the connector's bounds
            // and not from what is painted.
            EXPECT_FLOAT_EQ(p.calls[0].transform.m30, (b.left + b.right) / 2);
        }
        if (!c.transforms) EXPECT_TRUE(p.calls.empty());
    }
}

// The counterpart of the tests with the "off" variant: the same kinds of labelled connector paint
// their line once and no text, so a label is not painted twice when the texts carry it.
TEST(ConnectorNode, WithLabelsInTextsTheNodePaintsNone)
{
    VgdVariantRecord variant("VELLUMGRAPHMoveconnectortextv2on");
    for (KDConnectorType type : {kKDConnectorStraightYes, kKDConnectorOrthogonalNo, kKDConnectorManualInformation}) {
        std::unique_ptr<KDConnector> k = Make(type, {{0, 0}, {80, 0}});
        KDConnectorNode node(k.get(), nullptr);
        RecordingPainter p;
        node.Paint(p, kIdentity, nullptr);
        EXPECT_EQ(p.Count("DrawText"), 0) << type;
        EXPECT_EQ(p.Count("DrawPath"), 1) << type;
    }
}

// The segments are tried from the start. In these cases one of 1.5 label widths is too short and
// one of 3 is long enough. The label starts one width along the segment, 4 above a horizontal one
// or 6 beside a vertical one; on a slanted one it goes to the middle.
TEST(ConnectorNode, TheOrthogonalLabelGoesOnTheFirstLongEnoughSegment)
{
    const VgdVariantRecord labelsOnConnectors("VELLUMGRAPHMoveconnectortextv2off");
    // These three equal points serve only to measure the label; each case replaces them.
    std::unique_ptr<KDConnector> k = Make(kKDConnectorOrthogonalYes, {{0, 0}, {0, 0}, {0, 0}});
    const float w = LabelWidth(*k);
    ASSERT_GT(w, 1);
    struct Case {
        const char* what;
        std::vector<Vec2<float>> points;
        bool shown;
        Vec2<float> at;
    };
    // All lengths are multiples of the measured width w, so the cases hold for whatever font is in
    // use. In the fourth, the first segment is only w long, so the label goes to the second, which
    // starts at (w, 0): one width down and 6 to the right gives (w + 6, w).
    const Case cases[] = {
        {"all too short", {{0, 0}, {1.5f * w, 0}, {1.5f * w, 1.5f * w}}, false, {}},
        {"horizontal, rightwards", {{0, 0}, {3 * w, 0}, {3 * w, 40}}, true, {w, -4}},
        {"horizontal, leftwards", {{0, 0}, {-3 * w, 0}, {-3 * w, 40}}, true, {-w, -4}},
        {"vertical second, downwards", {{0, 0}, {w, 0}, {w, 5 * w}}, true, {w + 6, 1 * w}},
        {"vertical, upwards, first leftwards", {{0, 0}, {0, -4 * w}, {-10, -4 * w}}, true, {-6, -w}},
        {"slanted", {{0, 0}, {3 * w, 3 * w}}, true, {1.5f * w, 1.5f * w}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        k->arPoints.SetSize(c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) k->arPoints[i] = c.points[i];
        KDConnectorNode node(k.get(), nullptr);
        RecordingPainter p;
        node.Paint(p, kIdentity, nullptr);
        EXPECT_EQ(p.Count("DrawText") > 0, c.shown);
        // Without a label there is no position to compare.
        if (!c.shown) continue;
        // The label's own transform: a translation to its position.
        const RecordingPainter::Call* last = nullptr;
        // The line's transform is recorded first and the label's after it, so the last one found
        // is the label's.
        for (const RecordingPainter::Call& call : p.calls)
            if (call.what == "TransformReset") last = &call;
        ASSERT_NE(last, nullptr);
        EXPECT_NEAR(last->transform.m30, c.at.x, 1e-3);
        EXPECT_NEAR(last->transform.m31, c.at.y, 1e-3);
    }
}

// The reach is measured on the screen and does not grow with the zoom: at scale 2, view y = -8 is
// document y = -4. Exactly 8 still hits and 8.1 does not, both beside the line and beyond its end.
TEST(ConnectorNode, TheLineHitsWithinEightViewPixels)
{
    std::unique_ptr<KDConnector> k = Make(kKDConnectorStraight, {{0, 0}, {100, 0}}, kKDArrowNone);
    KDConnectorNode node(k.get(), nullptr);
    struct Case {
        float scale;
        Vec2<float> view;
        bool hit;
    };
    for (const Case& c : {Case{1, {50, 8}, true}, Case{1, {50, 8.1f}, false}, Case{2, {100, -8}, true},
                          Case{2, {100, -8.1f}, false}, Case{1, {-8, 0}, true}, Case{1, {-8.1f, 0}, false}}) {
        const Mat2<float> v(c.scale, 0, 0, c.scale, 0, 0);
        EXPECT_EQ(node.TestOverlapPoint(c.view, v, nullptr), c.hit) << c.scale << " " << c.view.x << "," << c.view.y;
    }
    // The curve, through its control points.
    std::unique_ptr<KDConnector> curve = Make(kKDConnectorCurve, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, kKDArrowNone);
    KDConnectorNode curveNode(curve.get(), nullptr);
    // The middle of this curve is at y = 0.75 * 100 = 75, so (50, 80) is 5 away and hits, while
    // (50, 90) is 15 away and misses. It is also only 10 from the control points' line at y = 100,
    // which must not count as the curve.
    EXPECT_TRUE(curveNode.TestOverlapPoint(Vec2<float>(50, 80), kIdentity, nullptr));
    EXPECT_FALSE(curveNode.TestOverlapPoint(Vec2<float>(50, 90), kIdentity, nullptr));
}

TEST(ConnectorNode, HeadsHitWithinEightViewPixelsScaledToTheDocument)
{
    // The outline is hit within a band as wide as the tolerance: 8 view pixels in document units.
    std::unique_ptr<KDConnector> k = Make(kKDConnectorStraight, {{0, 0}, {100, 0}}, kKDArrowOutlinedTriangle);
    delete k->pStroke;
    k->pStroke = nullptr;  // tip (100, 0), base at x = 97 from y = -1.2 to 1.2
    KDConnectorNode node(k.get(), nullptr);
    // Out from the middle of the lower side, beyond the line's reach.
    const Vec2<float> middle(98.5f, 0.6f), normal(0.37139f, 0.92848f);
    const Mat2<float> four(4, 0, 0, 4, 0, 0), eight(8, 0, 0, 8, 0, 0);
    const Vec2<float> out = middle + normal * 0.9f, near = middle + normal * 0.47f;
    EXPECT_TRUE(node.TestOverlapPoint(four.Transform(out), four, nullptr));    // band +-1 mm
    EXPECT_FALSE(node.TestOverlapPoint(eight.Transform(out), eight, nullptr)); // band +-0.5 mm
    // At scale 8 the line reaches 1 unit, and this point is at y = 0.6 + 0.47 * 0.92848 = 1.036,
    // just outside it. Only the head can be hit here, 0.47 being inside its half band of 0.5.
    EXPECT_TRUE(node.TestOverlapPoint(eight.Transform(near), eight, nullptr));
    // Family-tree connectors show no heads, so there is none to hit.
    k->nConnectorType = kKDConnectorFamilyTreeMarried;
    EXPECT_FALSE(node.TestOverlapPoint(eight.Transform(near), eight, nullptr));
}

// The label's area counts for hits only while the connector has a head and the label is visible;
// each condition is taken away in turn at the same point.
TEST(ConnectorNode, ALabelIsHitWherePaintedAndOnlyWithHeads)
{
    const VgdVariantRecord labelsOnConnectors("VELLUMGRAPHMoveconnectortextv2off");
    std::unique_ptr<KDConnector> k = Make(kKDConnectorStraightYes, {{0, 0}, {100, 0}});
    KDConnectorNode node(k.get(), nullptr);
    LBoundingBox2T<float> label;
    // The box is in document units, so the points taken from it go through the view transform
    // before the hit test.
    ASSERT_TRUE(node.GetLabelBox(label));
    // Around the bounds centre, lifted above the line.
    EXPECT_GT(label.left, 30);
    EXPECT_LT(label.right, 70);
    EXPECT_LT(label.bottom, 1);
    const Mat2<float> two(2, 0, 0, 2, 0, 0);  // the line reaches 4 mm
    const Vec2<float> inside((label.left + label.right) / 2, label.top + 0.5f);
    // Makes sure that the point is out of the line's reach, 8 / 2 = 4 units at this scale;
    // otherwise the hit below could be the line's.
    ASSERT_LT(inside.y, -4);
    EXPECT_TRUE(node.TestOverlapPoint(two.Transform(inside), two, nullptr));
    // The fixed text box around the document origin is no label.
    EXPECT_FALSE(node.TestOverlapPoint(two.Transform(Vec2<float>(-6, -9)), two, nullptr));
    // Without heads only the line is hit.
    k->nArrowB = kKDArrowNone;
    EXPECT_FALSE(node.TestOverlapPoint(two.Transform(inside), two, nullptr));
    // A hidden label is not hit.
    k->nArrowB = kKDArrowSolidTriangle;
    // The head is put back just before, so that only the hidden label can explain the miss.
    node.textVisible = false;
    EXPECT_FALSE(node.TestOverlapPoint(two.Transform(inside), two, nullptr));
}

// The lock is read when the operation is asked for: the node exists before the connector is
// locked, and the same node gives both answers.
TEST(ConnectorNode, ALockedConnectorAsksForTheSelectOperation)
{
    // Static, because the lambdas below capture nothing and could not reach an ordinary local. It
    // keeps its contents if the test is run again in the same process, hence the clear.
    static std::vector<std::string> asked;
    asked.clear();
    // The factory is global and shared with other tests, so it is saved here and put back at the
    // end. The checks in between are EXPECTs, which do not leave the test early and so cannot skip
    // the restore.
    const KDConnectorOperationFactory saved = gKDConnectorOperationFactory;
    gKDConnectorOperationFactory.editConnector = [](KDConnectorNode*) -> KDOperation* {
        asked.push_back("edit");
        return nullptr;
    };
    gKDConnectorOperationFactory.selectConnector = [](KDConnectorNode*) -> KDOperation* {
        asked.push_back("select");
        return nullptr;
    };
    std::unique_ptr<KDConnector> k = Make(kKDConnectorStraight, {{0, 0}, {100, 0}});
    KDConnectorNode node(k.get(), nullptr);
    k->bLocked = true;
    // The factory's null is passed straight on; which of the two functions was called shows only
    // in the list.
    EXPECT_EQ(node.CreateEditOperation(), nullptr);
    k->bLocked = false;
    EXPECT_EQ(node.CreateEditOperation(), nullptr);
    gKDConnectorOperationFactory = saved;
    EXPECT_EQ(asked, (std::vector<std::string>{"select", "edit"}));
    EXPECT_FALSE(node.IsTextEditable());
}

}  // namespace

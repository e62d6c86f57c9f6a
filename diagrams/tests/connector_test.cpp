// Connectors: scene anchors, leaving directions, bounds, kinds and the UML notation, snapshots
// for undo and attached texts.
#include <gtest/gtest.h>

#include <vector>

#include "arrowhead.h"
#include "brush.h"
#include "connector.h"
#include "documentmanager.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "testobjects.h"

namespace {

// Checks connectors at three levels: geometry worked out from a connector's own points, the
// changes a document manager makes when the kind is switched, and the links to symbols and texts.
// The geometry tests fill a bare connector through MakeConnector; no document holds it, so the
// test deletes it. Tests that need joined ends use KindDoc, whose Add connects two fixed symbols
// and then clears the change states, so that what a test sees afterwards comes from its own calls.
KDConnector* MakeConnector(KDConnectorType type, const std::vector<Vec2<float>>& points)
{
    KDConnector* k = new KDConnector;
    k->nConnectorType = type;
    k->arPoints.SetSize(points.size());
    for (size_t i = 0; i < points.size(); ++i) k->arPoints[i] = points[i];
    return k;
}

TEST(Connector, MiddleSceneAnchorByKind)
{
    struct Case {
        const char* name;
        KDConnectorType type;
        std::vector<Vec2<float>> points;
        Vec2<float> expected;
    };
    // The first route is 20 long, so half of it ends on the corner (10, 0); the second is 40 long
    // and its half lies at x = 20, before the corner. The curve is a cubic Bezier: x = (0 + 3*0 +
    // 3*8 + 8) / 8 = 4 and y = (0 + 3*8 + 3*8 + 0) / 8 = 6. A straight connector ignores its inner
    // point (50, 50). One point or an unknown kind gives the origin, not the point or the ends'
    // midpoint.
    const Case cases[] = {
        {"orthogonal walks half the length", kKDConnectorOrthogonal, {{0, 0}, {10, 0}, {10, 10}}, {10, 0}},
        {"orthogonal, first segment longer", kKDConnectorOrthogonalNo, {{0, 0}, {30, 0}, {30, 10}}, {20, 0}},
        {"curve at t = 0.5", kKDConnectorCurve, {{0, 0}, {0, 8}, {8, 8}, {8, 0}}, {4, 6}},
        {"straight takes the ends' midpoint", kKDConnectorStraight, {{0, 0}, {50, 50}, {10, 0}}, {5, 0}},
        {"single point", kKDConnectorOrthogonal, {{3, 4}}, {0, 0}},
        {"unknown kind", 30, {{2, 2}, {4, 4}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KDConnector* k = MakeConnector(c.type, c.points);
        // Index 2 asks for the middle; 0 and 1 are the start and the end.
        const Vec2<float> m = k->GetSceneAnchor(2);
        EXPECT_NEAR(m.x, c.expected.x, 1e-4);
        EXPECT_NEAR(m.y, c.expected.y, 1e-4);
        delete k;
    }
}

TEST(Connector, EndSceneAnchorsAreFirstAndLastPoint)
{
    KDConnector* k = MakeConnector(kKDConnectorOrthogonal, {{1, 2}, {5, 2}, {5, 9}});
    EXPECT_EQ(k->GetSceneAnchor(0), Vec2<float>(1, 2));
    EXPECT_EQ(k->GetSceneAnchor(1), Vec2<float>(5, 9));
    delete k;
    // Without points there is no last one to read, and the answer is the origin.
    KDConnector empty;
    EXPECT_EQ(empty.GetSceneAnchor(1), Vec2<float>(0, 0));
}

TEST(Connector, LongRouteReadFromAFileHasRightBoundsAndMiddle)
{
    // A staircase of 200 points, 199 unit segments: (0, 0), (1, 0), (1, 1), (2, 1), ...
    std::vector<Vec2<float>> stairs;
    // The integer divisions make x and y grow in turn: i = 1 gives (1, 0), i = 2 gives (1, 1) and
    // the last, i = 199, gives (100, 99).
    for (int i = 0; i < 200; ++i) stairs.emplace_back(float((i + 1) / 2), float(i / 2));
    KDConnector* k = MakeConnector(kKDConnectorOrthogonal, stairs);
    // The last segment runs level into (100, 99), so a head there could reach below 99 and spoil
    // the check of the bottom.
    k->nArrowB = kKDArrowNone;
    const Vec2<float> m = k->GetSceneAnchor(2);
    // Half of 199 is 99.5: 99 whole segments lead to point 99 at (50, 49), and half of the next
    // one, which goes down, adds 0.5 to y.
    EXPECT_NEAR(m.x, 50, 1e-3);
    EXPECT_NEAR(m.y, 49.5, 1e-3);
    const LBoundingBox2T<float> b = k->ComputeBounds();
    EXPECT_NEAR(b.left, 0, 1e-3);
    EXPECT_NEAR(b.top, 0, 1e-3);
    EXPECT_NEAR(b.right, 100, 1e-3);
    EXPECT_NEAR(b.bottom, 99, 1e-3);
    delete k;
}

TEST(Connector, BoundsCoverTheLineAndTheHead)
{
    KDConnector* k = MakeConnector(kKDConnectorStraight, {{0, 0}, {10, 0}});
    k->nArrowB = kKDArrowSolidTriangle;
    const LBoundingBox2T<float> b = k->ComputeBounds();
    // The expected head is described by hand: its tip at the end point, pointing along the line.
    // The line itself is flat, so the top and bottom of the connector's box must come from this
    // head, while its right edge stays at the tip.
    KDArrowInfo head;
    head.type = kKDArrowSolidTriangle;
    head.size = 3;
    head.position = Vec2<float>(10, 0);
    head.direction = Vec2<float>(1, 0);
    const LBoundingBox2T<float> h = KDArrowheadBounds(head, 0, nullptr);
    EXPECT_NEAR(b.left, 0, 1e-4);
    EXPECT_NEAR(b.right, 10, 1e-3);
    EXPECT_NEAR(b.top, h.top, 1e-4);
    EXPECT_NEAR(b.bottom, h.bottom, 1e-4);

    // A horizontal line without heads still has some height.
    k->nArrowB = kKDArrowNone;
    const LBoundingBox2T<float> flat = k->ComputeBounds();
    EXPECT_GT(flat.bottom - flat.top, 0);
    delete k;

    // A connector with no points gives a box of no width instead of reading a missing point.
    KDConnector none;
    const LBoundingBox2T<float> e = none.ComputeBounds();
    EXPECT_EQ(e.right - e.left, 0);
}

TEST(Connector, ArrowDirectionsSkipADoubledLastPoint)
{
    // The last segment has no length and so no direction; the end must use the one before it, (0,
    // 10) to (10, 10), which gives (1, 0). The start direction points out of the line, from the
    // second point to the first: (0, -1).
    KDConnector* k = MakeConnector(kKDConnectorOrthogonal, {{0, 0}, {0, 10}, {10, 10}, {10, 10}});
    // The start needs a head here, since without one its direction is the zero vector, as the end
    // of this test shows.
    k->nArrowA = kKDArrowLines;
    const Vec2<float> a = k->ComputeArrowDirectionA();
    const Vec2<float> b = k->ComputeArrowDirectionB();
    EXPECT_NEAR(a.x, 0, 1e-6);
    EXPECT_NEAR(a.y, -1, 1e-6);
    EXPECT_NEAR(b.x, 1, 1e-6);
    EXPECT_NEAR(b.y, 0, 1e-6);
    // Family-tree kinds draw to the end point whatever the head.
    k->nConnectorType = kKDConnectorFamilyTreeMarried;
    EXPECT_EQ(k->ComputeArrowTailB(b), Vec2<float>(10, 10));
    k->nArrowA = kKDArrowNone;
    EXPECT_EQ(k->ComputeArrowDirectionA(), Vec2<float>(0, 0));
    delete k;
}

TEST(ConnectorAnchorDirection, PicksTheAllowedSideNearestTheLine)
{
    struct Case {
        const char* name;
        unsigned mask;
        Vec2<float> to;
        Rot2<float> rotation;
        Vec2<float> expected;
    };
    // Bit 2 is the right side and 8 the bottom, while 5 joins left and top; y grows downwards. For
    // a line towards (5, 1), left scores -5 and top -1 as dot products, so top wins with mask 5.
    // An empty mask falls back to left. The rotation is given as cosine and sine and is snapped to
    // quarter turns: (0.8, 0.6) is about 37 degrees and counts as no turn.
    const Case cases[] = {
        {"any side", 15, {5, 1}, {1, 0}, {1, 0}},
        {"left or top", 5, {5, 1}, {1, 0}, {0, -1}},
        {"no side allowed", 0, {5, 1}, {1, 0}, {-1, 0}},
        {"bottom only", 8, {-5, -5}, {1, 0}, {0, 1}},
        {"right turned by 90 degrees points down", 2, {5, 1}, {0, 1}, {0, 1}},
        {"a slight turn snaps to none", 2, {5, 1}, {0.8f, 0.6f}, {1, 0}},
        {"turned half round", 2, {5, 1}, {-1, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2<float> d = ComputeAnchorDirection(c.mask, Vec2<float>(0, 0), c.to, c.rotation);
        EXPECT_NEAR(d.x, c.expected.x, 1e-6);
        EXPECT_NEAR(d.y, c.expected.y, 1e-6);
    }
}

struct KindDoc {
    KindDoc()
    {
        a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
        b = AddAnchoredSymbol(doc, {100, 20}, kKDAnchorLeft);
    }
    // Adds a connector from a's anchor to b's and returns it; the document holds it from then on,
    // so tests do not delete it.
    KDConnector* Add(KDConnectorType type)
    {
        KDConnector* k = new KDConnector;
        doc.SetConnectorType(k, type);
        doc.SetConnectionA(k, a, 0);
        doc.SetConnectionB(k, b, 0);
        // Append takes the address of an array of KDObject pointers, and a KDConnector** does not
        // convert to that, hence the extra variable.
        KDObject* o = k;
        doc.Append(&o, 1, nullptr);
        doc.BeginSync();
        // The states left by building are cleared last, after BeginSync.
        KDDocumentManager::ClearStatesRecursive(&doc);
        return k;
    }
    KDDocumentManager doc;
    TestSymbol* a;
    TestSymbol* b;
};

TEST(ConnectorKind, ChangesFollowTheNotation)
{
    struct Step {
        KDConnectorType type;
        KDArrowType arrowA, arrowB;
        int dash;  // -1: no stroke expected
        size_t points;
    };
    struct Case {
        const char* name;
        KDConnectorType from;
        std::vector<Step> steps;
    };
    // Each step continues from the one before. The connector starts without a stroke: kind 16 has
    // to make one for its dashes, and going back to 1 keeps that stroke but turns it solid. Kinds
    // that need no notation leave the pointer null. Straight kinds have 2 points, orthogonal ones
    // and curves 4.
    const Case cases[] = {
        {"to Return and back", kKDConnectorStraight, {{16, 0, 1, kKDDashDash, 2}, {1, 0, 2, kKDDashSolid, 2}}},
        {"to a family-tree kind", kKDConnectorStraight, {{9, 0, 2, -1, 2}}},
        {"orthogonal to orthogonal Yes keeps the route", kKDConnectorOrthogonal, {{7, 0, 2, -1, 4}}},
        {"orthogonal to straight", kKDConnectorOrthogonal, {{1, 0, 2, -1, 2}}},
        {"straight to orthogonal is routed at once", kKDConnectorStraight, {{2, 0, 2, -1, 4}}},
        {"to a curve", kKDConnectorStraight, {{3, 0, 2, -1, 4}}},
        {"between UML kinds", kKDConnectorStraight, {{18, 5, 1, kKDDashSolid, 2}, {24, 0, 3, kKDDashDash, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindDoc d;
        KDConnector* k = d.Add(c.from);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.type);
            d.doc.UpdateConnectorType(k, s.type);
            EXPECT_EQ(k->nConnectorType, s.type);
            EXPECT_EQ(k->nArrowA, s.arrowA);
            EXPECT_EQ(k->nArrowB, s.arrowB);
            if (s.dash < 0) {
                EXPECT_EQ(k->pStroke, nullptr);
            } else {
                ASSERT_NE(k->pStroke, nullptr);
                EXPECT_EQ(k->pStroke->nDash, s.dash);
            }
            // Counted before the next BeginSync, so the new route must already be there when
            // UpdateConnectorType returns.
            EXPECT_EQ(k->arPoints.size, s.points);
            EXPECT_FALSE(k->bRouteAdjusted);
            d.doc.BeginSync();
            KDDocumentManager::ClearStatesRecursive(&d.doc);
        }
    }
}

TEST(ConnectorKind, OrthogonalToOrthogonalOnlyMarksUnsaved)
{
    KindDoc d;
    KDConnector* k = d.Add(kKDConnectorOrthogonal);
    // The bend is moved to x = 70 and the route marked as adjusted, so a new routing or a reset of
    // the flag would show.
    d.doc.SetConnectorPoint(k, 1, Vec2<float>(70, 0));
    d.doc.SetConnectorPoint(k, 2, Vec2<float>(70, 20));
    k->bRouteAdjusted = true;
    KDDocumentManager::ClearStatesRecursive(&d.doc);
    // These are reset after the setup, which changes the document too; otherwise the checks could
    // not tell who cleared bSaved.
    d.doc.bSaved = true;
    d.doc.nPageStates = 0;
    d.doc.UpdateConnectorType(k, kKDConnectorOrthogonalYes);
    EXPECT_FALSE(d.doc.bSaved);
    EXPECT_TRUE(k->bRouteAdjusted);
    EXPECT_EQ(d.doc.nPageStates, 0u);
    EXPECT_TRUE(SameRoute(Points(k), {{0, 0}, {70, 0}, {70, 20}, {100, 20}}));
}

TEST(ConnectorKind, UMLStrokeKeepsWidthAndColour)
{
    KindDoc d;
    KDConnector* k = d.Add(kKDConnectorStraight);
    k->pStroke = new KDStroke;
    k->pStroke->fWidth = 2.5f;
    k->pStroke->nDash = kKDDashDashDot;
    k->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(10, 20, 30, 255));
    // Of the existing stroke just the dash is replaced, from dash-dash-dot to dash-dash; the width
    // and the brush stay.
    d.doc.UpdateConnectorType(k, kKDConnectorDependency);
    ASSERT_NE(k->pStroke, nullptr);
    EXPECT_FLOAT_EQ(k->pStroke->fWidth, 2.5f);
    EXPECT_EQ(k->pStroke->nDash, kKDDashDash);
    ASSERT_NE(k->pStroke->pBrush, nullptr);
    EXPECT_EQ(static_cast<KDSolidBrush*>(k->pStroke->pBrush)->colour.red, 10);
    // Leaving for a non-UML kind makes the line solid and the arrows the defaults.
    d.doc.UpdateConnectorType(k, kKDConnectorStraight);
    EXPECT_EQ(k->pStroke->nDash, kKDDashSolid);
    EXPECT_FLOAT_EQ(k->pStroke->fWidth, 2.5f);
    EXPECT_EQ(k->nArrowA, kKDArrowNone);
    EXPECT_EQ(k->nArrowB, kKDArrowSolidTriangle);
}

TEST(ConnectorKind, LabelledKindsGetTheirBoldLabel)
{
    KDDocumentManager doc;
    // This connector is never appended to the document, so the test frees it itself.
    KDConnector* k = new KDConnector;
    doc.SetConnectorType(k, kKDConnectorStraightYes);
    ASSERT_NE(k->pText, nullptr);
    EXPECT_STREQ(k->pText->text.text.GetBuffer(), "Yes");
    const LFormattedTextStateIndependent state = k->pText->GetStateIndependent(0);
    EXPECT_EQ(state.size, 24);  // half-points
    EXPECT_NE(state.bold, 0);
    EXPECT_EQ(k->pText->horizontalAlignment, LAlignmentXCentre);
    EXPECT_EQ(k->pText->verticalAlignment, LAlignmentYMiddle);
    EXPECT_TRUE(k->nStates & kKDStateTextChanged);
    // An unlabelled kind keeps the label.
    doc.SetConnectorType(k, kKDConnectorFamilyTreeMarried);
    ASSERT_NE(k->pText, nullptr);
    EXPECT_STREQ(k->pText->text.text.GetBuffer(), "Yes");
    delete k;

    // A null label means the kind has none. Kind 13 sits between two labelled kinds, so having a
    // label does not follow from a range of numbers.
    const struct {
        KDConnectorType type;
        const char* label;
    } labels[] = {{6, "No"}, {11, "1"}, {12, "N"}, {14, "dispatch"}, {16, "return"}, {20, "Use"},
                  {21, "Extends"}, {28, "Daily"}, {1, nullptr}, {13, nullptr}, {29, nullptr}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.type);
        if (l.label)
            EXPECT_STREQ(KDGetConnectorLabel(l.type), l.label);
        else
            EXPECT_EQ(KDGetConnectorLabel(l.type), nullptr);
    }
}

TEST(ConnectorKind, SetConnectorTypeResetsTheRouteFromItsEnds)
{
    KDDocumentManager doc;
    KDConnector* k = MakeConnector(kKDConnectorOrthogonal, {{1, 1}, {5, 1}, {5, 9}});
    doc.SetConnectorType(k, kKDConnectorCurve);
    // The old corner (5, 1) is dropped. A curve takes each end twice, its inner control points
    // lying on the ends, and a straight line then keeps the outer two.
    EXPECT_TRUE(SameRoute(Points(k), {{1, 1}, {1, 1}, {5, 9}, {5, 9}}));
    doc.SetConnectorType(k, kKDConnectorStraight);
    EXPECT_TRUE(SameRoute(Points(k), {{1, 1}, {5, 9}}));
    // Out of range: neither route nor type changes.
    doc.SetConnectorType(k, 30);
    EXPECT_EQ(k->nConnectorType, kKDConnectorStraight);
    EXPECT_EQ(k->arPoints.size, 2u);
    delete k;
}

TEST(ConnectorManager, SetConnectionPostsOnlyOnChange)
{
    KDDocumentManager doc;
    TestSymbol s;
    KDConnector k;
    // A null connector is ignored and does not mark the document as changed.
    doc.SetConnectionA(nullptr, &s, 1);
    EXPECT_TRUE(doc.bSaved);
    doc.SetConnectionA(&k, &s, 1);
    EXPECT_EQ(k.pSymbolA, &s);
    EXPECT_EQ(k.nAnchorA, 1u);
    EXPECT_TRUE(k.nStates & kKDStateChanged);
    doc.bSaved = true;
    k.nStates = 0;
    // The same symbol and anchor again: with both marks reset just before, neither may come back.
    doc.SetConnectionA(&k, &s, 1);
    EXPECT_TRUE(doc.bSaved);
    EXPECT_EQ(k.nStates, 0u);
}

TEST(ConnectorManager, CaptureAndRestoreBringBackRouteAndEnds)
{
    KindDoc d;
    KDConnector* k = d.Add(kKDConnectorOrthogonal);
    k->bRouteAdjusted = true;
    KDConnectorInfo info;
    d.doc.CaptureConnector(k, info);
    const std::vector<Vec2<float>> before = Points(k);

    // Everything the snapshot covers is altered: the start, the number of points, a position and
    // the flag. Restoring must therefore also grow the route back from 2 points. The connector is
    // not passed in, since the snapshot carries it.
    d.doc.SetConnectionA(k, nullptr, kKDNoAnchor);
    d.doc.SetConnectorPointCount(k, 2);
    d.doc.SetConnectorPoint(k, 0, Vec2<float>(-1, -1));
    k->bRouteAdjusted = false;

    d.doc.RestoreConnector(info);
    EXPECT_EQ(k->pSymbolA, d.a);
    EXPECT_EQ(k->nAnchorA, 0u);
    EXPECT_TRUE(k->bRouteAdjusted);
    EXPECT_TRUE(SameRoute(Points(k), before));
}

TEST(ConnectorManager, CaptureConnectorsFiltersRootChildren)
{
    KindDoc d;
    KDConnector* ab = d.Add(kKDConnectorStraight);
    KDConnector* free = d.Add(kKDConnectorStraight);
    d.doc.SetConnectionA(free, nullptr, kKDNoAnchor);
    d.doc.SetConnectionB(free, nullptr, kKDNoAnchor);
    free->bRouteAdjusted = true;
    // A connector inside a group is not a root child.
    TestSymbol* group = new TestSymbol(kKDObjectTypeGroup, "g");
    KDObject* g = group;
    d.doc.Append(&g, 1, nullptr);
    KDConnector* inner = new KDConnector;
    // This end would match the search for b below if children of groups were looked at.
    inner->pSymbolA = d.b;
    KDObject* i = inner;
    d.doc.Append(&i, 1, group);

    LSizedArray<KDConnectorInfo> infos;
    // A symbol matches at either end, so ab is found through its end B. The next call has no
    // symbol but asks for adjusted routes, and its result replaces this one instead of being added
    // to it.
    d.doc.CaptureConnectors(infos, d.b, false);
    ASSERT_EQ(infos.size, 1u);
    EXPECT_EQ(infos[0].pConnector, ab);
    d.doc.CaptureConnectors(infos, nullptr, true);
    ASSERT_EQ(infos.size, 1u);
    EXPECT_EQ(infos[0].pConnector, free);

    LSizedArray<KDConnector*> found(1, 1);
    found[0] = nullptr;
    // Both conditions must hold: ab is joined to a but not adjusted, free is adjusted but not
    // joined.
    d.doc.FindConnectors(d.a, found, true);
    // None passes: the array is as it was.
    EXPECT_EQ(found.size, 1u);
    EXPECT_EQ(found[0], nullptr);
    // With no condition both root connectors come back in the order they were added, and the old
    // null entry is gone.
    d.doc.FindConnectors(nullptr, found, false);
    ASSERT_EQ(found.size, 2u);
    EXPECT_EQ(found[0], ab);
    EXPECT_EQ(found[1], free);
}

TEST(ConnectorManager, DetachTextUnlinksWithoutFreeing)
{
    KDDocumentManager doc;
    KDConnector* k = MakeConnector(kKDConnectorStraight, {{0, 0}, {10, 0}});
    TestSymbol t1(kKDObjectTypeText, "1"), t2(kKDObjectTypeText, "2"), stranger(kKDObjectTypeText, "s");
    t1.vPosition = Vec2<float>(2, 3);
    doc.AttachText(k, &t1, 0);
    doc.AttachText(k, &t2, 1);
    ASSERT_NE(t1.link, nullptr);
    // The offset runs from the anchor to the text: (2, 3) - (0, 0) for t1 at the start, (0, 0) -
    // (10, 0) for t2 at the end. New links go to the front of the list, so t2's comes first.
    EXPECT_EQ(t1.link->vOffset, Vec2<float>(2, 3));
    EXPECT_EQ(t2.link->vOffset, Vec2<float>(-10, 0));
    EXPECT_EQ(k->pFirstLink, t2.link);

    k->DetachText(&stranger);
    // The pointer is kept because detaching clears t1.link but does not free the link, which is
    // left to the caller.
    KDLink* link = t1.link;
    k->DetachText(&t1);
    EXPECT_EQ(t1.link, nullptr);
    EXPECT_EQ(k->pFirstLink, t2.link);
    EXPECT_EQ(k->pFirstLink->pNext, nullptr);
    delete link;
    delete k;
}

}  // namespace

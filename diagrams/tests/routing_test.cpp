// Connector routing: the routes of the orthogonal, curve and zigzag kinds rebuilt from their
// ends, lost ends, hand-adjusted routes and attached texts following the connector.
#include <gtest/gtest.h>

#include <vector>

#include "arrowhead.h"
#include "connector.h"
#include "documentmanager.h"
#include "stroke.h"
#include "testobjects.h"

namespace {

// The points of a connector in document coordinates, from end A to end B, with both ends included.
typedef std::vector<Vec2<float>> Route;

// Finishes a synchronisation the way the editor does.
void Sync(KDDocumentManager& doc)
{
    // BeginSync() already brings the routes up to date. Clearing the marks comes last, so that the
    // next call sees just the changes made after this one.
    doc.BeginSync();
    KDDocumentManager::DetachMarkedRecursive(&doc);
    KDDocumentManager::ClearStatesRecursive(&doc);
}

// Moves the symbol directly and sets the marks for the change itself. The next synchronisation
// works from them and Sync() clears them.
void Drag(KDSymbol* s, const Vec2<float>& by)
{
    s->vPosition = s->vPosition + by;
    s->nStates |= kKDStateChanged;
    s->nFigureStates |= kKDFigureStateMoved;
}

// The route leaves each end by a stub of 5 units in a direction its anchor allows, and the stubs
// are joined with right angles. Facing ends turn halfway, at (5 + 95) / 2 = 50. Two ends that
// leave to the right meet at 100 + 5 = 105. If the stubs pass each other, at 5 and -55, the cross
// run lies halfway in height, at y = 10.
TEST(ConnectorRouting, OrthogonalRoutesBetweenAnchors)
{
    // For each end its position and the side by which the route may leave, then the whole route
    // wanted.
    struct Case {
        const char* name;
        Vec2<float> a;
        unsigned maskA;
        Vec2<float> b;
        unsigned maskB;
        Route expected;
    };
    const Case cases[] = {
        {"facing, offset", {0, 0}, kKDAnchorRight, {100, 20}, kKDAnchorLeft, {{0, 0}, {50, 0}, {50, 20}, {100, 20}}},
        {"facing, in line", {0, 0}, kKDAnchorRight, {100, 0}, kKDAnchorLeft, {{0, 0}, {100, 0}}},
        {"bottom to left", {0, 0}, kKDAnchorBottom, {100, 50}, kKDAnchorLeft, {{0, 0}, {0, 50}, {100, 50}}},
        {"same direction", {0, 0}, kKDAnchorRight, {100, 40}, kKDAnchorRight, {{0, 0}, {105, 0}, {105, 40}, {100, 40}}},
        {"opposite, stubs overlap",
         {0, 0},
         kKDAnchorRight,
         {-50, 20},
         kKDAnchorLeft,
         {{0, 0}, {5, 0}, {5, 10}, {-55, 10}, {-55, 20}, {-50, 20}}},
        {"right angle behind the stub",
         {0, 0},
         kKDAnchorBottom,
         {100, 50},
         kKDAnchorRight,
         {{0, 0}, {0, 5}, {105, 5}, {105, 50}, {100, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so no symbols or marks are left from the one before.
        KDDocumentManager doc;
        TestSymbol* a = AddAnchoredSymbol(doc, c.a, c.maskA);
        TestSymbol* b = AddAnchoredSymbol(doc, c.b, c.maskB);
        KDConnector* k = AddConnector(doc, kKDConnectorOrthogonal, a, b);
        Sync(doc);
        EXPECT_TRUE(SameRoute(Points(k), c.expected));
    }
}

// The stub at B grows by the length the arrowhead takes up, so it ends at 95 - gB. The turn stays
// halfway between the stubs and moves left: with an ending of 4, for example, it would be at (5 +
// 91) / 2 = 48 instead of 50.
TEST(ConnectorRouting, ArrowHeadLengthensTheEndStub)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 20}, kKDAnchorLeft);
    KDConnector* k = AddConnector(doc, kKDConnectorOrthogonal, a, b);
    k->nArrowB = kKDArrowSolidTriangle;
    k->fArrowSizeB = 3;
    k->pStroke = new KDStroke;
    k->pStroke->fWidth = 1;
    Sync(doc);
    // The stroke width counts twice in the head's size.
    const float gB = KDGetArrowheadEnding(kKDArrowSolidTriangle, 3 + 2 * 1);
    // With an ending of 0 the turn would be at 50, the same as without an arrow, and the test
    // would prove nothing.
    ASSERT_GT(gB, 0);
    const float middle = (5 + (95 - gB)) / 2;
    EXPECT_TRUE(SameRoute(Points(k), {{0, 0}, {middle, 0}, {middle, 20}, {100, 20}}));
}

// A curve has four points: an end, its control point, the other control point and the other end.
// For free ends 100 apart the control points lie 40 from their own ends, at 40 and 60.
TEST(ConnectorRouting, CurveControlPointsLeaveTowardsTheOtherEnd)
{
    KDDocumentManager doc;
    KDConnector* k = AddConnector(doc, kKDConnectorCurve, nullptr, nullptr);
    ASSERT_EQ(k->arPoints.size, 4u);
    // Index 3 is end B. End A stays at the origin, where the new connector starts.
    doc.SetConnectorPoint(k, 3, Vec2<float>(100, 0));
    Sync(doc);
    EXPECT_TRUE(SameRoute(Points(k), {{0, 0}, {40, 0}, {60, 0}, {100, 0}}));
}

// A curve changed by hand is not rebuilt when an end moves. The control point next to the moved
// end shifts by the same amount, from (60, 0) to (60, 10), while the one set by hand stays at (30,
// -20).
TEST(ConnectorRouting, AdjustedCurveKeepsItsShapeAndTheControlPointFollows)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 0}, kKDAnchorLeft);
    KDConnector* k = AddConnector(doc, kKDConnectorCurve, a, b);
    Sync(doc);
    ASSERT_TRUE(SameRoute(Points(k), {{0, 0}, {40, 0}, {60, 0}, {100, 0}}));
    doc.SetConnectorPoint(k, 1, Vec2<float>(30, -20));
    // The flag marks the route as shaped by hand. It is set before the synchronisation, so that
    // the new control point survives it.
    k->bRouteAdjusted = true;
    Sync(doc);

    Drag(b, {0, 10});
    Sync(doc);
    EXPECT_TRUE(k->bRouteAdjusted);
    EXPECT_TRUE(SameRoute(Points(k), {{0, 0}, {30, -20}, {60, 10}, {100, 10}}));
}

// The zigzag takes 20 units in the middle of the line, 10 on each side: at length 40 it runs from
// 10 to 30, with its peaks at (15, 5) and (25, -5). A line of exactly 20 has no room left at its
// ends and stays straight.
TEST(ConnectorRouting, ZigzagOnlyBeyondTwentyUnits)
{
    struct Case {
        float length;
        Route expected;
    };
    const Case cases[] = {
        {40, {{0, 0}, {10, 0}, {15, 5}, {25, -5}, {30, 0}, {40, 0}}},
        {15, {{0, 0}, {15, 0}}},
        {20, {{0, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        KDDocumentManager doc;
        KDConnector* k = AddConnector(doc, kKDConnectorElectronicInformation, nullptr, nullptr);
        // This kind starts with two points, so index 1 is the far end.
        doc.SetConnectorPoint(k, 1, Vec2<float>(c.length, 0));
        Sync(doc);
        EXPECT_TRUE(SameRoute(Points(k), c.expected));
    }
}

// Losing its symbol frees the end but leaves it where it was. While it was tied to the bottom
// anchor the route went down first. Afterwards that restriction is gone and the route is the one
// of two facing sides.
TEST(ConnectorRouting, DeletedEndBecomesFreeAndLeavesAnyWay)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorBottom);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 20}, kKDAnchorLeft);
    KDConnector* k = AddConnector(doc, kKDConnectorOrthogonal, a, b);
    Sync(doc);
    ASSERT_TRUE(SameRoute(Points(k), {{0, 0}, {0, 20}, {100, 20}}));

    KDObject* gone[] = {a};
    doc.Detach(gone, 1);
    // Finds that the symbol has left the document, clears the connection and lays the route again,
    // without waiting for a synchronisation.
    doc.UpdateConnector(k);
    EXPECT_EQ(k->pSymbolA, nullptr);
    EXPECT_EQ(k->nAnchorA, kKDNoAnchor);
    // A free end may leave in any direction: now the right side faces B.
    EXPECT_TRUE(SameRoute(Points(k), {{0, 0}, {50, 0}, {50, 20}, {100, 20}}));
    Sync(doc);
    // Detaching leaves the symbol to the caller, so the test deletes it, after the
    // synchronisation.
    delete a;
}

// An end cannot stay joined to a symbol that has no anchors left. It becomes free and keeps its
// last position.
TEST(ConnectorRouting, SymbolWithoutAnchorsCutsTheEndLoose)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 0}, kKDAnchorLeft);
    KDConnector* k = AddConnector(doc, kKDConnectorStraight, a, b);
    Sync(doc);
    doc.SetAnchorCount(b, 0);
    Sync(doc);
    EXPECT_EQ(k->pSymbolB, nullptr);
    EXPECT_EQ(k->nAnchorB, kKDNoAnchor);
    EXPECT_TRUE(SameRoute(Points(k), {{0, 0}, {100, 0}}));
}

// Index 7 is beyond the symbol's anchors. The end falls back to anchor 0, and the route ends
// there.
TEST(ConnectorRouting, AnchorIndexOutOfRangeIsReset)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 0}, kKDAnchorLeft);
    KDConnector* k = AddConnector(doc, kKDConnectorStraight, a, b);
    doc.SetConnectionB(k, b, 7);
    Sync(doc);
    EXPECT_EQ(k->nAnchorB, 0u);
    EXPECT_TRUE(SameRoute(Points(k), {{0, 0}, {100, 0}}));
}

// A synchronisation without changes must leave the saved flag alone, or a document would count as
// changed without any edit.
TEST(ConnectorRouting, NothingChangedWritesNothing)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 20}, kKDAnchorLeft);
    KDConnector* k = AddConnector(doc, kKDConnectorOrthogonal, a, b);
    Sync(doc);
    doc.bSaved = true;
    Sync(doc);
    EXPECT_TRUE(doc.bSaved);

    Drag(b, {0, 10});
    // Called on its own, to show that this step alone writes the new route and clears the flag.
    // Drag() touches nothing but the symbol.
    doc.BeginSync();
    EXPECT_FALSE(doc.bSaved);
    EXPECT_TRUE(SameRoute(Points(k), {{0, 0}, {50, 0}, {50, 30}, {100, 30}}));
    KDDocumentManager::ClearStatesRecursive(&doc);
}

// For a straight connector the hand-made flag lasts until an end moves. A synchronisation without
// movement keeps it.
TEST(ConnectorRouting, HandAdjustedStraightRouteIsDroppedWhenAnEndMoves)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 0}, kKDAnchorLeft);
    KDConnector* k = AddConnector(doc, kKDConnectorStraight, a, b);
    Sync(doc);
    // The number of points is set first, so that all three indexes exist when they are written.
    doc.SetConnectorPointCount(k, 3);
    doc.SetConnectorPoint(k, 0, Vec2<float>(0, 0));
    doc.SetConnectorPoint(k, 1, Vec2<float>(50, 30));
    doc.SetConnectorPoint(k, 2, Vec2<float>(100, 0));
    k->bRouteAdjusted = true;
    Sync(doc);
    EXPECT_TRUE(k->bRouteAdjusted);

    Drag(b, {0, 10});
    Sync(doc);
    EXPECT_FALSE(k->bRouteAdjusted);
    // A straight connector keeps its inner points; its end follows.
    EXPECT_TRUE(SameRoute(Points(k), {{0, 0}, {50, 30}, {100, 10}}));
}

// Here, unlike with a straight connector, the flag outlives the move. The last bend takes the new
// height of end B, from (70, 20) to (70, 30), which keeps the last segment level. A rebuilt route
// would turn at x = 50 again.
TEST(ConnectorRouting, HandAdjustedOrthogonalRouteIsKeptAndItsLastBendFollows)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 20}, kKDAnchorLeft);
    KDConnector* k = AddConnector(doc, kKDConnectorOrthogonal, a, b);
    Sync(doc);
    // The user moved the middle segment to x = 70.
    doc.SetConnectorPoint(k, 1, Vec2<float>(70, 0));
    doc.SetConnectorPoint(k, 2, Vec2<float>(70, 20));
    k->bRouteAdjusted = true;
    Sync(doc);

    Drag(b, {0, 10});
    Sync(doc);
    EXPECT_TRUE(k->bRouteAdjusted);
    EXPECT_TRUE(SameRoute(Points(k), {{0, 0}, {70, 0}, {70, 30}, {100, 30}}));
}

// Attaching stores the text's distance from the middle of the route, and each rebuilt route puts
// the text at the middle plus that distance. The middle is (50, 0) at first, so the text at (50,
// -5) gets the offset (0, -5). Later it is 10 - 5 = 5 down.
TEST(ConnectorRouting, AttachedTextKeepsItsOffsetFromTheMiddle)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 0}, kKDAnchorLeft);
    KDConnector* k = AddConnector(doc, kKDConnectorStraight, a, b);
    Sync(doc);
    TestSymbol* text = new TestSymbol(kKDObjectTypeText, "t");
    text->vPosition = Vec2<float>(50, -5);
    KDObject* o = text;
    doc.Append(&o, 1, nullptr);
    doc.AttachText(k, text, 2);
    // The text and the connector share one link object, which the offset is read from next.
    ASSERT_EQ(text->link, k->pFirstLink);
    EXPECT_EQ(k->pFirstLink->vOffset, Vec2<float>(0, -5));
    Sync(doc);

    Drag(b, {0, 20});
    Sync(doc);
    // The middle moved to (50, 10).
    EXPECT_FLOAT_EQ(text->vPosition.x, 50);
    EXPECT_FLOAT_EQ(text->vPosition.y, 5);
}

// A file may hold fewer points than the type needs. The synchronisation must bring the route up to
// at least four points for a curve and two for the others, with both ends on their anchors.
TEST(ConnectorRouting, ShortRouteReadFromAFileIsRebuilt)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 20}, kKDAnchorLeft);
    for (KDConnectorType type : {kKDConnectorOrthogonal, kKDConnectorCurve, kKDConnectorStraight}) {
        SCOPED_TRACE(type);
        // Built by hand rather than with AddConnector(), to get a route of a single point that
        // lies on neither anchor.
        KDConnector* k = new KDConnector;
        k->nConnectorType = type;
        k->arPoints.SetSize(1);
        k->arPoints[0] = Vec2<float>(3, 3);
        doc.SetConnectionA(k, a, 0);
        doc.SetConnectionB(k, b, 0);
        KDObject* o = k;
        doc.Append(&o, 1, nullptr);
        Sync(doc);
        // Checked as an assertion, because the lines below index the first and last point.
        ASSERT_GE(k->arPoints.size, type == kKDConnectorCurve ? 4u : 2u);
        EXPECT_EQ(k->arPoints[0], Vec2<float>(0, 0));
        EXPECT_EQ(k->arPoints[k->arPoints.size - 1], Vec2<float>(100, 20));
    }
}

}  // namespace

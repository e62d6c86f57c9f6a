// Groups: the frame around the children, the layout record that moves, scales and turns them
// with the group, degenerate groups and the group's scene node.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "brush.h"
#include "connector.h"
#include "documentmanager.h"
#include "node.h"
#include "symbol_helper.h"
#include "testobjects.h"
#include "textsymbol.h"

namespace {

// Compares to within 1e-4, enough for one layout. The tests that repeat layouts need exact
// equality and use EXPECT_EQ on the coordinates instead. The argument v is evaluated twice, so it
// must have no side effects.
#define EXPECT_VEC(v, ex, ey)              \
    do {                                   \
        EXPECT_NEAR((v).x, (ex), 1e-4);    \
        EXPECT_NEAR((v).y, (ey), 1e-4);    \
    } while (0)

// Groups the objects (appended to the root first) the way the editor does.
KDSymbolHelperGroup* Group(KDDocumentManager& doc, std::vector<KDObject*> objects)
{
    // Only objects without a parent are appended, so a group made by an earlier call can be passed
    // in again and nested, as NestedCountsAndOrder does.
    for (KDObject* o : objects)
        if (!o->pParent) doc.Append(&o, 1, nullptr);
    KDSymbolHelperGroup* group = new KDSymbolHelperGroup;
    // The children move into the group before Init, because Init takes the frame and the layout
    // record from them. Tests read both right after this call, without a layout in between.
    doc.ChangeParent(objects.data(), unsigned(objects.size()), group, nullptr);
    group->Init();
    // Append takes the address of a KDObject pointer, and the address of a pointer to the derived
    // class would not convert to that.
    KDObject* g = group;
    doc.Append(&g, 1, nullptr);
    return group;
}

// The box has no parent yet; Group appends it. Its half size is the default of TestSymbol, which
// the expected frames below take as 1 by 1.
TestSymbol* Box(float x, float y)
{
    TestSymbol* s = new TestSymbol;
    s->vPosition = Vec2<float>(x, y);
    return s;
}

// Two boxes side by side with a gap between them: the left covers x -1 to 1, the right 9 to 11.
// The document is left with no change flags, so a test sees only the effects of what it changes
// itself.
struct TwoBoxes {
    TwoBoxes()
    {
        left = Box(0, 0);
        right = Box(10, 0);
        group = Group(doc, {left, right});
        KDDocumentManager::ClearStatesRecursive(&doc);
    }
    void Layout()
    {
        // The flag is set by hand because the tests write the group's fields directly.
        // ComputeLayout then runs on the group alone, without the document's synchronisation, and
        // passes the frame on to the children.
        group->nStates |= kKDStateChanged;
        group->ComputeLayout();
    }
    KDDocumentManager doc;
    TestSymbol* left;
    TestSymbol* right;
    KDSymbolHelperGroup* group;
};

TEST(Group, FrameAndRecordFromTheChildren)
{
    TwoBoxes t;
    // The boxes together span x -1 to 11 and y -1 to 1, which gives the centre (5, 0) and the half
    // size (6, 1).
    EXPECT_VEC(t.group->vPosition, 5, 0);
    EXPECT_VEC(t.group->vHalfSize, 6, 1);
    EXPECT_EQ(t.group->nFigureChildren, 2u);
    ASSERT_EQ(t.group->arChildPosition.size, 2u);
    // The record is kept relative to the frame: the offset from its centre divided by its half
    // size. The left box gives (0 - 5) / 6 = -5/6, and its half width 1 gives 1/6; its full height
    // gives 1.
    EXPECT_VEC(t.group->arChildPosition[0], -5.0f / 6, 0);
    EXPECT_VEC(t.group->arChildPosition[1], 5.0f / 6, 0);
    EXPECT_VEC(t.group->arChildHalfSize[0], 1.0f / 6, 1);
    EXPECT_VEC(t.group->arChildHalfSize[1], 1.0f / 6, 1);
}

TEST(Group, ResizingScalesTheChildren)
{
    TwoBoxes t;
    // Doubling the frame about the unchanged centre 5 puts the left box at 5 - 5/6 * 12 = -5 and
    // the right one at 15. The half sizes become 1/6 * 12 = 2 and 1 * 2 = 2.
    t.group->vHalfSize = Vec2<float>(12, 2);
    t.Layout();
    EXPECT_VEC(t.left->vPosition, -5, 0);
    EXPECT_VEC(t.right->vPosition, 15, 0);
    EXPECT_VEC(t.left->vHalfSize, 2, 2);
    EXPECT_VEC(t.right->vHalfSize, 2, 2);
    EXPECT_TRUE(t.left->nFigureStates & kKDFigureStateResized);
    EXPECT_TRUE(t.left->nStates & kKDStateTextChanged);
    // One layout of the group must lay out each child once, not once for the move and again for
    // the new size.
    EXPECT_EQ(t.left->layouts, 1);
}

TEST(Group, RotatingTurnsTheChildren)
{
    TwoBoxes t;
    // Cosine 0 and sine 1 make a quarter turn. The left box's offset (-5, 0) from the centre
    // becomes (0, -5), so it lands at (5, -5), and it takes on the turn itself.
    ASSERT_TRUE(t.group->SetRotation(Rot2<float>(0, 1)));
    t.Layout();
    EXPECT_VEC(t.left->vPosition, 5, -5);
    EXPECT_VEC(t.right->vPosition, 5, 5);
    EXPECT_NEAR(t.left->rRotation.c, 0, 1e-6);
    EXPECT_NEAR(t.left->rRotation.s, 1, 1e-6);
    EXPECT_TRUE(t.right->nFigureStates & kKDFigureStateRotated);
}

TEST(Group, ChildHalfSizeNeverBelowTheMinimum)
{
    TwoBoxes t;
    // The record would give the child a half width of 1/6 * 0.3 = 0.05, so the minimum has to
    // replace it. The height is scaled by 1 and stays as it was.
    t.group->vHalfSize = Vec2<float>(0.3f, 1);
    t.Layout();
    EXPECT_FLOAT_EQ(t.left->vHalfSize.x, kKDMinHalfSize);
    EXPECT_FLOAT_EQ(t.left->vHalfSize.y, 1);
}

TEST(Group, ConnectorOnlyGroupSpansItsPoints)
{
    struct Case {
        const char* name;
        Vec2<float> from, to;
        Vec2<float> position, halfSize;
    };
    const Case cases[] = {
        {"away from the origin", {2, 2}, {12, 6}, {7, 4}, {5, 2}},
        // A point at the origin counts like any other.
        {"from the origin", {0, 0}, {10, 4}, {5, 2}, {5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KDDocumentManager doc;
        KDConnector* k = new KDConnector;
        k->nConnectorType = kKDConnectorStraight;
        k->arPoints.SetSize(2);
        k->arPoints[0] = c.from;
        k->arPoints[1] = c.to;
        // With no symbol in the group the frame can come only from the points. From (2, 2) to (12,
        // 6) the centre is (7, 4) and the half size (5, 2), which puts the ends at the corners
        // (-1, -1) and (1, 1) of the record.
        KDSymbolHelperGroup* g = Group(doc, {k});
        EXPECT_VEC(g->vPosition, c.position.x, c.position.y);
        EXPECT_VEC(g->vHalfSize, c.halfSize.x, c.halfSize.y);
        ASSERT_EQ(g->arConnectorEnds.size, 2u);
        EXPECT_VEC(g->arConnectorEnds[0], -1, -1);
        EXPECT_VEC(g->arConnectorEnds[1], 1, 1);
    }
}

// The record divides by the frame's half size, so a frame with no extent along an axis would give
// infinite or undefined ends. The minimum half size prevents that: the vertical line has no width,
// the repeated points have neither width nor height.
TEST(Group, DegenerateGroupsStayFinite)
{
    struct Case {
        const char* name;
        std::vector<Vec2<float>> points;  // empty: a group without children
    };
    const Case cases[] = {
        {"no children", {}},
        {"one repeated point at the origin", {{0, 0}, {0, 0}}},
        {"one repeated point", {{3, 4}, {3, 4}}},
        {"a vertical line", {{3, 0}, {3, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KDDocumentManager doc;
        KDSymbolHelperGroup* g;
        KDConnector* k = nullptr;
        if (c.points.empty()) {
            // Init has to cope with a group that has nothing to measure, so the helper that moves
            // children in is bypassed.
            g = new KDSymbolHelperGroup;
            g->Init();
            KDObject* o = g;
            doc.Append(&o, 1, nullptr);
        } else {
            k = new KDConnector;
            k->nConnectorType = kKDConnectorStraight;
            k->arPoints.SetSize(c.points.size());
            for (size_t i = 0; i < c.points.size(); ++i) k->arPoints[i] = c.points[i];
            g = Group(doc, {k});
        }
        EXPECT_GE(g->vHalfSize.x, kKDMinHalfSize);
        EXPECT_GE(g->vHalfSize.y, kKDMinHalfSize);
        for (uint64_t i = 0; i < g->arConnectorEnds.size; ++i) {
            EXPECT_TRUE(std::isfinite(g->arConnectorEnds[i].x));
            EXPECT_TRUE(std::isfinite(g->arConnectorEnds[i].y));
        }
        // Moving the group moves the points with it.
        g->vPosition = g->vPosition + Vec2<float>(1, 1);
        // The position was written directly, so the flag must be set before the layout will carry
        // the points along.
        g->nStates |= kKDStateChanged;
        g->ComputeLayout();
        if (k) {
            EXPECT_VEC(k->arPoints[0], c.points[0].x + 1, c.points[0].y + 1);
            EXPECT_VEC(k->arPoints[k->arPoints.size - 1], c.points.back().x + 1, c.points.back().y + 1);
        }
        // Re-measuring after a child change stays finite too.
        KDDocumentManager::ClearStatesRecursive(&doc);
        // Called directly, this takes the frame from the children again, the opposite direction to
        // ComputeLayout, which places the children from the frame.
        g->ComputeDimensions();
        EXPECT_TRUE(std::isfinite(g->vPosition.x) && std::isfinite(g->vPosition.y));
        EXPECT_GE(g->vHalfSize.x, kKDMinHalfSize);
    }
}

TEST(Group, MovingAChildGrowsTheFrameAndKeepsTheOthers)
{
    // The quarter turn checks that the frame is measured along the group's own axes and not along
    // the document's.
    for (const Rot2<float> rotation : {Rot2<float>(1, 0), Rot2<float>(0, 1)}) {
        SCOPED_TRACE(rotation.s);
        TwoBoxes t;
        if (rotation.s != 0) {
            ASSERT_TRUE(t.group->SetRotation(rotation));
            t.Layout();
            // Clears the marks left by the turn, so that the synchronisation below finds the right
            // box as the only change.
            KDDocumentManager::ClearStatesRecursive(&t.doc);
        }
        const Vec2<float> leftBefore = t.left->vPosition;
        const Vec2<float> hsBefore = t.left->vHalfSize;
        // Ten units further along the group's own x axis.
        const Vec2<float> along(rotation.c * 10, rotation.s * 10);
        const Vec2<float> target = t.right->vPosition + along;
        t.right->vPosition = target;
        t.right->nStates |= kKDStateChanged;
        t.right->nFigureStates |= kKDFigureStateMoved;
        // The synchronisation has to notice the changed child and remake the group's frame. Along
        // the group's axis the boxes now reach from -1 to 21, hence the half size 11. The frame's
        // centre shifts, yet neither child may be moved or scaled by it.
        t.doc.BeginSync();
        EXPECT_VEC(t.group->vHalfSize, 11, 1);
        EXPECT_VEC(t.left->vPosition, leftBefore.x, leftBefore.y);
        EXPECT_VEC(t.left->vHalfSize, hsBefore.x, hsBefore.y);
        EXPECT_VEC(t.right->vPosition, target.x, target.y);
        EXPECT_NEAR(t.right->rRotation.s, rotation.s, 1e-6);
    }
}

// Rounds of layouts: first changed in place, then second, then the group and both marked
// changed as a paste or an open marks them. The round after whose layout holds() is false, or -1.
int LayOutRounds(KDDocumentManager& doc, KDObject* group, KDObject* first, KDObject* second, int rounds,
                 const std::function<bool()>& holds = nullptr)
{
    // Rounds go in threes: 0 marks first, 1 marks second, 2 marks the group and both. Thirty
    // rounds therefore give ten of each kind. No moved or resized flag is set, since the geometry
    // does not change.
    for (int round = 0; round < rounds; ++round) {
        if (round % 3 == 2) {
            for (KDObject* o : {group, first, second}) o->nStates |= kKDStateChanged;
        } else {
            (round % 3 ? second : first)->nStates |= kKDStateChanged;
        }
        doc.BeginSync();
        // Checked straight after the layout, so a failure names the round that caused it. Without
        // a predicate the result is always -1.
        if (holds && !holds()) return round;
        KDDocumentManager::ClearStatesRecursive(&doc);
    }
    return -1;
}

// A child that changes in place gives the group its frame again, and a paste or an open marks
// the group and its children changed as they are: the children keep their own geometry to the
// last bit however often either happens.
TEST(Group, FramesMadeFromTheChildrenLeaveTheirGeometryExactlyAsItWas)
{
    // The second rotation is a true unit rotation (0.36 + 0.64 = 1) whose products do not come out
    // even in floats, so rounding would show.
    for (const Rot2<float> rotation : {Rot2<float>(1, 0), Rot2<float>(0.6f, 0.8f)}) {
        SCOPED_TRACE(rotation.s);
        KDDocumentManager doc;
        TestSymbol* a = Box(30.0000305f, -7.1f);
        TestSymbol* b = Box(-3.3f, 12.7f);
        b->vHalfSize = Vec2<float>(2.35f, 0.7f);
        KDSymbolHelperGroup* group = Group(doc, {a, b});
        if (rotation.s != 0) {
            // The turn is laid out before the geometry is noted down, because it does move the
            // children. Only the rounds after it must leave them alone.
            ASSERT_TRUE(group->SetRotation(rotation));
            group->nStates |= kKDStateChanged;
            doc.BeginSync();
        }
        KDDocumentManager::ClearStatesRecursive(&doc);
        const Vec2<float> positions[] = {a->vPosition, b->vPosition};
        const Vec2<float> halves[] = {a->vHalfSize, b->vHalfSize};
        const Rot2<float> turns[] = {a->rRotation, b->rRotation};
        // No predicate is passed, so this call only runs the rounds; the exact comparisons below
        // decide the test. A tolerance would hide an error that grows a little with each round.
        EXPECT_EQ(LayOutRounds(doc, group, b, a, 30), -1);
        const TestSymbol* boxes[] = {a, b};
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(boxes[k]->vPosition.x, positions[k].x);
            EXPECT_EQ(boxes[k]->vPosition.y, positions[k].y);
            EXPECT_EQ(boxes[k]->vHalfSize.x, halves[k].x);
            EXPECT_EQ(boxes[k]->vHalfSize.y, halves[k].y);
            EXPECT_EQ(boxes[k]->rRotation.c, turns[k].c);
            EXPECT_EQ(boxes[k]->rRotation.s, turns[k].s);
        }
    }
}

// The same for a connector routed by hand far from the origin, where the record gives its ends
// back a few units in the last place away: it keeps its points and its route.
TEST(Group, ConnectorsFoundWhereTheyWerePlacedKeepTheirRouteExactly)
{
    for (const Rot2<float> rotation : {Rot2<float>(1, 0), Rot2<float>(0.6f, 0.8f)}) {
        SCOPED_TRACE(rotation.s);
        KDDocumentManager doc;
        TestSymbol* a = Box(2411.37f, -1733.9f);
        KDConnector* k = new KDConnector;
        k->SetConnectorType(kKDConnectorOrthogonal);
        const Vec2<float> route[] = {{2433.71f, -1702.13f}, {2987.03f, -1111.57f}};
        k->arPoints.SetSize(2);
        k->arPoints[0] = route[0];
        k->arPoints[1] = route[1];
        // Marks the route as set by hand. A layout that takes the ends as moved clears the mark,
        // which makes it the sign of an unwanted reroute.
        k->bRouteAdjusted = true;
        KDSymbolHelperGroup* group = Group(doc, {a, k});
        if (rotation.s != 0) {
            ASSERT_TRUE(group->SetRotation(rotation));
            group->nStates |= kKDStateChanged;
            doc.BeginSync();
            // The turn really moves the ends, so the mark must be gone here. It is set again to
            // give the rounds below something to lose.
            ASSERT_FALSE(k->bRouteAdjusted);
            k->bRouteAdjusted = true;
        }
        KDDocumentManager::ClearStatesRecursive(&doc);
        // Copied with its count, since the turn may have left the orthogonal connector with a
        // different route from the two points set above.
        const std::vector<Vec2<float>> points(k->arPoints.data, k->arPoints.data + k->arPoints.size);
        ASSERT_EQ(LayOutRounds(doc, group, k, a, 30, [k] { return k->bRouteAdjusted; }), -1);
        EXPECT_TRUE(k->bRouteAdjusted);
        ASSERT_EQ(k->arPoints.size, points.size());
        for (size_t e = 0; e < points.size(); ++e) {
            EXPECT_EQ(k->arPoints[e].x, points[e].x);
            EXPECT_EQ(k->arPoints[e].y, points[e].y);
        }
    }
}

TEST(Group, ConnectorChildFollowsTheGroup)
{
    KDDocumentManager doc;
    TestSymbol* s = Box(0, 0);
    KDConnector* k = new KDConnector;
    k->nConnectorType = kKDConnectorStraight;
    k->arPoints.SetSize(2);
    k->arPoints[0] = Vec2<float>(1, 0);
    k->arPoints[1] = Vec2<float>(9, 0);
    // Set only so that the test can see it cleared: a group that really moves must drop the
    // adjusted route, unlike one laid out where it already was.
    k->bRouteAdjusted = true;
    KDSymbolHelperGroup* g = Group(doc, {s, k});
    KDDocumentManager::ClearStatesRecursive(&doc);
    g->vPosition = g->vPosition + Vec2<float>(0, 5);
    g->nStates |= kKDStateChanged;
    g->nFigureStates |= kKDFigureStateMoved;
    doc.BeginSync();
    EXPECT_VEC(k->arPoints[0], 1, 5);
    EXPECT_VEC(k->arPoints[1], 9, 5);
    EXPECT_FALSE(k->bRouteAdjusted);
    EXPECT_VEC(s->vPosition, 0, 5);
}

TEST(Group, NestedCountsAndOrder)
{
    KDDocumentManager doc;
    TestSymbol* a = new TestSymbol(kKDObjectTypeSymbol, "a");
    std::vector<KDObject*> inner = {new TestSymbol(kKDObjectTypeSymbol, "b"), new TestSymbol(kKDObjectTypeSymbol, "c"),
                                    new TestSymbol(kKDObjectTypeSymbol, "d")};
    KDSymbolHelperGroup* nested = Group(doc, inner);
    KDSymbolHelperGroup* outer = Group(doc, {a, nested});
    // Only the leaves count: a and the three inside the nested group. The nested group itself is
    // left out, or there would be 5. The order is depth first, so d comes last.
    EXPECT_EQ(outer->GetChildCountNested(), 4u);
    LVector<KDObject*> leaves;
    outer->GetChildrenNested(leaves);
    ASSERT_EQ(leaves.size, 4u);
    EXPECT_EQ(leaves[0], a);
    EXPECT_EQ(leaves[3], inner[2]);
    EXPECT_TRUE(outer->HasAnchor());

    LSizedArray<KDObject*> children;
    // Hands back the direct children, a and the nested group, not the four leaves, and empties the
    // group's count and layout record.
    outer->Uninit(children);
    EXPECT_EQ(children.size, 2u);
    EXPECT_EQ(outer->nFigureChildren, 0u);
    EXPECT_EQ(outer->arChildPosition.size, 0u);
}

TEST(Group, FactoryBelongsToNoCatalogue)
{
    KDSymbolHelperGroupFactory* f = KDSymbolHelperGroupFactory::Get();
    EXPECT_STREQ(f->GetName(), "Group");
    EXPECT_EQ(f->GetCatalogueIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(f->GetIndexInCatalogue(), 0xFFFFFFFFu);
    EXPECT_EQ(f->GetType(), 1);
    KDSymbol* s = f->CreateSymbol();
    EXPECT_EQ(s->GetObjectType(), kKDObjectTypeGroup);
    EXPECT_EQ(s->GetFactory(), f);
    EXPECT_EQ(s->GetAnchorCount(), 0u);
    // This symbol never entered a document, so the test has to delete it.
    delete s;
}

TEST(GroupNode, WithoutFillIsHitOnlyThroughItsChildren)
{
    KDDocumentManager doc;
    KDTextSymbol* left = new KDTextSymbol;
    KDTextSymbol* right = new KDTextSymbol;
    right->vPosition = Vec2<float>(10, 0);
    KDSymbolHelperGroup* g = Group(doc, {left, right});
    KDNode* node = g->GetFactory()->CreateNode(g);
    ASSERT_NE(node, nullptr);
    // The scene is built by hand here, so each child's node must be inserted under the group's
    // node. Hits on an unfilled group are found through these.
    node->InsertChild(KDTextSymbolFactory::Get()->CreateNode(left), nullptr);
    node->InsertChild(KDTextSymbolFactory::Get()->CreateNode(right), nullptr);
    const Mat2<float> view;
    EXPECT_TRUE(node->TestOverlapPoint(Vec2<float>(10, 0), view, nullptr));
    // The point (5, 0) lies inside the group's frame but in the gap between the two texts.
    EXPECT_FALSE(node->TestOverlapPoint(Vec2<float>(5, 0), view, nullptr));
    EXPECT_FALSE(node->IsTextEditable());
    // Without fill or stroke the group's bounds are its members': measured first, as the
    // synchronisation does, they are what a parent that unites its children's bounds sees.
    for (KDSceneNode* c = node->firstChild; c; c = c->next) c->bounds = c->ComputeSceneBounds();
    node->bounds = node->ComputeSceneBounds();
    EXPECT_NEAR(node->bounds.left, -1, 1e-4);
    EXPECT_NEAR(node->bounds.right, 11, 1e-4);
    KDSceneNode root;
    root.InsertChild(node, nullptr);
    // Works down from the root and also fills the hierarchy bounds of the group's node, which are
    // read below.
    root.ComputeHierarchyBounds();
    EXPECT_NEAR(root.hierarchyBounds.left, -1, 1e-4) << "the scene covers the group: it is painted and hit";
    EXPECT_NEAR(root.hierarchyBounds.right, 11, 1e-4);
    const LBoundingBox2T<float> all = node->hierarchyBounds;
    EXPECT_NEAR(all.left, -1, 1e-4);
    EXPECT_NEAR(all.right, 11, 1e-4);
    // The root is a local that outlives the node deleted at the end of the test, so it must let go
    // of it first or it would be left pointing at freed memory.
    root.firstChild = nullptr;

    // The same node must now be hit in the gap, so the fill has to be looked up at the time of the
    // test and not only when the node is made.
    g->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
    EXPECT_TRUE(node->TestOverlapPoint(Vec2<float>(5, 0), view, nullptr));
    delete node;
}

}  // namespace

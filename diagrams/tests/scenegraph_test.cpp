// The scene graph: incremental synchronisation with merged invalidation, z-order of hits and
// rectangle lists, the pick slop, the figure defaults (stroke band, empty figures), re-parenting
// and reordering, and the node factory of connectors.
#include <gtest/gtest.h>

#include <cmath>

#include "connector.h"
#include "painter.h"
#include "scenetest.h"
#include "symbol_helper.h"
#include "testobjects.h"

namespace {

// The cast is unchecked. It holds for SceneSymbol objects because their factory's CreateNode makes
// a CountingNode; do not call it for groups or connectors. An object without a node gives null,
// which the cast keeps.
CountingNode* Counting(KDSceneNode* root, const KDObject* o)
{
    return static_cast<CountingNode*>(NodeOf(root, o));
}

// AddRect takes a centre and half-sizes, so b covers 35..45 by 5..15 before the move and 35..45 by
// 25..35 after it. The counters show which nodes were recomputed, and the recorded rectangles show
// what would be repainted.
TEST(SceneSync, OneChangedObjectRecomputesOnlyItsNodeWithOneMergedInvalidation)
{
    KDDocumentManager doc;
    SceneSymbol* a = AddRect(doc, 10, 10, 5, 5);
    SceneSymbol* b = AddRect(doc, 40, 10, 5, 5);
    SceneSymbol* c = AddRect(doc, 70, 10, 5, 5);
    TestView view(&doc);
    view.Sync(doc);
    ASSERT_NE(Counting(view.root, b), nullptr);
    // The first sync computed each node's bounds and may have invalidated areas, so counters and
    // record are both cleared to leave only the effects of the second sync.
    for (const SceneSymbol* s : {a, b, c}) Counting(view.root, s)->computed = 0;
    view.invalidated.clear();

    const Mat2<float> v = view.GetViewTransform();
    const LBoundingBox2T<float> before = KDTransformBox(v, LBoundingBox2T<float>(35, 5, 45, 15));
    b->vPosition = Vec2<float>(40, 30);
    // The position is written straight into the object, so the test has to set the changed flag
    // itself. Sync clears the flags again at its end.
    b->nStates |= kKDStateChanged;
    view.Sync(doc);

    EXPECT_EQ(Counting(view.root, a)->computed, 0);
    EXPECT_EQ(Counting(view.root, b)->computed, 1);
    EXPECT_EQ(Counting(view.root, c)->computed, 0);
    ASSERT_EQ(view.invalidated.size(), 1u);
    const LBoundingBox2T<float> after = KDTransformBox(v, LBoundingBox2T<float>(35, 25, 45, 35));
    const LBoundingBox2T<float>& r = view.invalidated[0];
    // The move is straight down: the old area supplies the top edge and the new area the bottom
    // edge. One rectangle has to reach both, which is what merging the two invalidations means.
    EXPECT_LE(r.left, before.left);
    EXPECT_LE(r.top, before.top);
    EXPECT_GE(r.right, after.right);
    EXPECT_GE(r.bottom, after.bottom);
    // Nothing beyond the two areas and the pixel of margin.
    EXPECT_GE(r.left, before.left - 2);
    EXPECT_LE(r.bottom, after.bottom + 2);
}

// After the detach the object has no place in the document, so the area to repaint can only come
// from what the previous sync left behind: 5..15 on both axes, for the rectangle centred at 10,
// 10.
TEST(SceneSync, RemovedObjectLosesItsNodeAndRepaintsItsLastArea)
{
    KDDocumentManager doc;
    SceneSymbol* a = AddRect(doc, 10, 10, 5, 5);
    AddRect(doc, 100, 100, 5, 5);
    TestView view(&doc);
    view.Sync(doc);
    view.invalidated.clear();
    KDObject* o = a;
    doc.Detach(&o, 1);
    view.Sync(doc);
    EXPECT_EQ(NodeOf(view.root, a), nullptr);
    ASSERT_EQ(view.invalidated.size(), 1u);
    const LBoundingBox2T<float> last = KDTransformBox(view.GetViewTransform(), LBoundingBox2T<float>(5, 5, 15, 15));
    EXPECT_LE(view.invalidated[0].left, last.left);
    EXPECT_GE(view.invalidated[0].bottom, last.bottom);
    // Detach hands the object back without freeing it, so the test deletes it, and only after the
    // last lookup by its address.
    delete a;
}

// Both the append and the detach fall between two syncs, so the scene sees neither state by
// itself. The second sync must not build a node for an object that has already left.
TEST(SceneSync, ObjectAppendedAndDetachedBeforeASyncGetsNoNode)
{
    KDDocumentManager doc;
    AddRect(doc, 100, 100, 5, 5);
    TestView view(&doc);
    view.Sync(doc);
    SceneSymbol* a = AddRect(doc, 10, 10, 5, 5);
    KDObject* o = a;
    doc.Detach(&o, 1);
    view.Sync(doc);
    EXPECT_EQ(NodeOf(view.root, a), nullptr);
    // The object is freed as an undone creation would free it: no node may still point at it.
    delete a;
    // This sync runs after the object's memory is gone. A node left over from the earlier one
    // would be followed here, and the count below would give 2 instead of the 1 for the rectangle
    // at 100, 100.
    view.Sync(doc);
    unsigned nodes = 0;
    for (KDSceneNode* c = view.root->firstChild; c; c = c->next) ++nodes;
    EXPECT_EQ(nodes, 1u);
}

// The back rectangle spans x from -10 to 10 and the front one from -5 to 15. So x = 2 lies in both
// and x = -8 only in the back one. The later sibling is in front, and both the point test and the
// rectangle list start from the front.
TEST(SceneHit, LaterOfTwoOverlappingSiblingsIsHitAndListedFirst)
{
    KDDocumentManager doc;
    SceneSymbol* back = AddRect(doc, 0, 0, 10, 10);
    SceneSymbol* front = AddRect(doc, 5, 0, 10, 10);
    TestView view(&doc);
    view.Sync(doc);
    const Mat2<float> v = view.GetViewTransform();
    const Vec2<float> overlap = v.Transform(Vec2<float>(2, 0));
    KDNode* hit = static_cast<KDNode*>(view.TestOverlapPoint(view.root, overlap, v, nullptr));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object, front);
    EXPECT_EQ(static_cast<KDNode*>(view.GetOverlappingSymbol(overlap, nullptr))->object, front);
    // Only the back one is under this point.
    hit = static_cast<KDNode*>(view.TestOverlapPoint(view.root, v.Transform(Vec2<float>(-8, 0)), v, nullptr));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object, back);

    LList<LListableRef<KDNode>> touched;
    view.TestOverlapRect<KDNode>(touched, KDTransformBox(v, LBoundingBox2T<float>(-1, -1, 1, 1)), false,
                                 static_cast<void*>(nullptr));
    ASSERT_EQ(touched.GetCount(), 2u);
    EXPECT_EQ(touched.head->ref->object, front);
    EXPECT_EQ(touched.head->next->ref->object, back);
    // Inside mode takes only what lies wholly within the box.
    LList<LListableRef<KDNode>> inside;
    // The box of -11..11 encloses the back rectangle entirely, but the front one runs on to x = 15
    // and is left out, although the box touches it.
    view.TestOverlapRect<KDNode>(inside, KDTransformBox(v, LBoundingBox2T<float>(-11, -11, 11, 11)), true,
                                 static_cast<void*>(nullptr));
    ASSERT_EQ(inside.GetCount(), 1u);
    EXPECT_EQ(inside.head->ref->object, back);
}

// With an identity view one millimetre is one pixel, so the right edge is at 10: x = 18 is 8
// pixels outside and x = 19 is 9.
TEST(SceneHit, EightPixelsOutsideReachesTheNodeTestNineDoNot)
{
    KDDocumentManager doc;
    SceneSymbol* s = AddRect(doc, 0, 0, 10, 10);
    TestView view(&doc);
    view.Sync(doc);
    CountingNode* node = Counting(view.root, s);
    // With the node's own test forced to say yes, only the check made before it can reject a
    // point. The tested counter staying at 1 shows that the two far points never reached the node.
    node->alwaysHit = true;
    const Mat2<float> v(1, 0, 0, 1, 0, 0);
    EXPECT_EQ(view.TestOverlapPoint(view.root, Vec2<float>(18, 0), v, nullptr), node);
    EXPECT_EQ(node->tested, 1);
    EXPECT_EQ(view.TestOverlapPoint(view.root, Vec2<float>(19, 0), v, nullptr), nullptr);
    EXPECT_EQ(view.TestOverlapPoint(view.root, Vec2<float>(0, -19), v, nullptr), nullptr);
    EXPECT_EQ(node->tested, 1);
}

// A connector can be hit like any other object, yet GetOverlappingSymbol passes over it. The same
// point, halfway along a line from 0 to 50, is put to both calls to show the difference.
TEST(SceneHit, ConnectorsGetConnectorNodesAndAreNeverTheOverlappingSymbol)
{
    KDDocumentManager doc;
    KDConnector* k = new KDConnector;
    doc.SetConnectorType(k, kKDConnectorStraight);
    doc.SetConnectorPointCount(k, 2);
    doc.SetConnectorPoint(k, 0, Vec2<float>(0, 0));
    doc.SetConnectorPoint(k, 1, Vec2<float>(50, 0));
    KDObject* o = k;
    doc.Append(&o, 1, nullptr);
    TestView view(&doc);
    view.Sync(doc);
    ASSERT_NE(dynamic_cast<KDConnectorNode*>(view.root->firstChild), nullptr);
    const Mat2<float> v = view.GetViewTransform();
    const Vec2<float> onLine = v.Transform(Vec2<float>(25, 0));
    KDNode* hit = static_cast<KDNode*>(view.TestOverlapPoint(view.root, onLine, v, nullptr));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object, k);
    EXPECT_EQ(view.GetOverlappingSymbol(onLine, nullptr), nullptr);
}

struct BandCase {
    const char* what;
    // Zoom is in pixels per millimetre; the half-size, used for both axes, and the stroke width
    // are in millimetres.
    float zoom, halfSize, strokeWidth;
    Vec2<float> local;  // point in the figure's frame, millimetres
    bool hit;
};

TEST(FigureNode, StrokeBandIsAtLeastEightScreenPixelsEachSide)
{
    const BandCase cases[] = {
        {"on the outline", 4, 10, 0.2f, {10, 0}, true},
        {"2 mm outside at 4 px/mm", 4, 10, 0.2f, {11.9f, 0}, true},
        {"beyond the band outside", 4, 10, 0.2f, {12.1f, 0}, false},
        {"2 mm inside", 4, 10, 0.2f, {8.1f, 3}, true},
        {"inside the band is a miss", 4, 10, 0.2f, {7.9f, 0}, false},
        {"centre is a miss", 4, 10, 0.2f, {0, 0}, false},
        {"small figure at 1 px/mm is hit everywhere", 1, 1.5f, 0.2f, {0, 0}, true},
        {"wide stroke sets the band", 4, 10, 6, {7.1f, 0}, true},
        {"inside a wide band is a miss", 4, 10, 6, {6.9f, 0}, false},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The figure gets a stroke but no fill, so its interior does not count as a hit by itself.
        // It needs no document or scene, as the node is made and asked directly.
        SceneSymbol s;
        s.vHalfSize = Vec2<float>(c.halfSize, c.halfSize);
        s.pStroke = new KDStroke;
        s.pStroke->fWidth = c.strokeWidth;
        KDFigureNode node(&s);
        const Mat2<float> view(c.zoom, 0, 0, c.zoom, 0, 0);
        EXPECT_EQ(node.TestOverlapPoint(view.Transform(c.local), view, nullptr), c.hit);
    }
}

TEST(FigureNode, WithoutFillStrokeOrTextIsNeverPaintedHitOrSelected)
{
    KDDocumentManager doc;
    SceneSymbol* bare = AddRect(doc, 0, 0, 10, 10);
    // AddRect gives each rectangle a fill; taking it away leaves nothing to show. The pointer is
    // cleared as well, so that nothing uses the deleted brush.
    delete bare->pFillBrush;
    bare->pFillBrush = nullptr;
    TestView view(&doc);
    view.Sync(doc);
    KDNode* node = NodeOf(view.root, bare);
    // The object still gets a node; it is the node's bounds that are invalid. The checks below use
    // the whole 400 by 300 view and the figure's centre, so a miss cannot come from looking in the
    // wrong place.
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(KDIsValidBox(node->bounds));
    RecordingPainter painter;
    const Mat2<float> v = view.GetViewTransform();
    view.Draw(view.root, painter, LBoundingBox2T<float>(0, 0, 400, 300), v, nullptr);
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_EQ(view.TestOverlapPoint(view.root, v.Transform(Vec2<float>(0, 0)), v, nullptr), nullptr);
    LList<LListableRef<KDNode>> list;
    view.TestOverlapRect<KDNode>(list, LBoundingBox2T<float>(0, 0, 400, 300), false, static_cast<void*>(nullptr));
    EXPECT_EQ(list.head, nullptr);
}

// The clip is -10..10 under an identity view. The second rectangle covers 995..1005, so only the
// first may produce a fill.
TEST(SceneDraw, SubtreesOutsideTheClipAreNotVisited)
{
    KDDocumentManager doc;
    AddRect(doc, 0, 0, 5, 5);
    AddRect(doc, 1000, 1000, 5, 5);
    TestView view(&doc);
    view.Sync(doc);
    RecordingPainter painter;
    const Mat2<float> v(1, 0, 0, 1, 0, 0);
    view.Draw(view.root, painter, LBoundingBox2T<float>(-10, -10, 10, 10), v, nullptr);
    EXPECT_EQ(painter.Count("FillPath"), 1);
}

// The object itself stays the same while its node is replaced. The old node's address is not used
// after the second sync, because that node may no longer exist.
TEST(SceneSync, MovingToAnotherGroupGivesANewNodeInTheSameSync)
{
    KDDocumentManager doc;
    KDSymbolHelperGroup* g1 = new KDSymbolHelperGroup;
    KDSymbolHelperGroup* g2 = new KDSymbolHelperGroup;
    KDObject* groups[] = {g1, g2};
    doc.Append(groups, 2, nullptr);
    SceneSymbol* s = AddRect(doc, 0, 0, 5, 5, g1);
    AddRect(doc, 30, 0, 5, 5, g2);
    TestView view(&doc);
    view.Sync(doc);
    KDNode* oldNode = NodeOf(view.root, s);
    ASSERT_NE(oldNode, nullptr);
    KDNode* g1Node = NodeOf(view.root, g1);
    KDNode* g2Node = NodeOf(view.root, g2);
    ASSERT_EQ(g1Node->firstChild, oldNode);

    KDObject* o = s;
    doc.ChangeParent(&o, 1, g2, nullptr);
    view.Sync(doc);
    EXPECT_EQ(g1Node->firstChild, nullptr);
    KDNode* moved = NodeOf(g2Node, s);
    ASSERT_NE(moved, nullptr);
    // The new node must be complete after this one sync: attached to the view and with its bounds
    // computed, not left for a later pass.
    EXPECT_EQ(moved->view, &view);
    EXPECT_FALSE(moved->boundsDirty);
    // Behind the group's earlier child in the object order, so second in the node list too.
    EXPECT_EQ(static_cast<KDNode*>(g2Node->firstChild->next), moved);
}

// The end of the sibling list is the front, so a, b, c becomes b, c, a. Each child is recomputed
// once, b and c included, although no rectangle changed its position or size.
TEST(SceneSync, BringToFrontRelinksInSiblingOrderAndResyncsEveryChild)
{
    KDDocumentManager doc;
    SceneSymbol* a = AddRect(doc, 0, 0, 5, 5);
    SceneSymbol* b = AddRect(doc, 20, 0, 5, 5);
    SceneSymbol* c = AddRect(doc, 40, 0, 5, 5);
    TestView view(&doc);
    view.Sync(doc);
    for (const SceneSymbol* s : {a, b, c}) Counting(view.root, s)->computed = 0;
    KDObject* o = a;
    doc.MoveToFront(&o, 1);
    view.Sync(doc);
    const KDSceneNode* n = view.root->firstChild;
    EXPECT_EQ(static_cast<const KDNode*>(n)->object, b);
    EXPECT_EQ(static_cast<const KDNode*>(n->next)->object, c);
    EXPECT_EQ(static_cast<const KDNode*>(n->next->next)->object, a);
    for (const SceneSymbol* s : {a, b, c}) EXPECT_EQ(Counting(view.root, s)->computed, 1);
}

TEST(SceneSync, ChildrenWithClashingIndicesAreKeptWhenReordered)
{
    KDDocumentManager doc;
    SceneSymbol* a = AddRect(doc, 0, 0, 5, 5);
    SceneSymbol* b = AddRect(doc, 20, 0, 5, 5);
    TestView view(&doc);
    view.Sync(doc);
    // Two children claiming one place, one out of range: none may be lost.
    a->nSiblingIndex = 0;
    b->nSiblingIndex = 0;
    view.root->SyncChildrenOrder();
    EXPECT_EQ(view.root->firstChild->next->next, nullptr);
    b->nSiblingIndex = -7;
    view.root->SyncChildrenOrder();
    ASSERT_NE(view.root->firstChild->next, nullptr);
    EXPECT_NE(NodeOf(view.root, a), nullptr);
    EXPECT_NE(NodeOf(view.root, b), nullptr);
}

// The list grows from last, to first and last, to first, last and middle. The stranger serves only
// as an unknown position and is never inserted, so the node called middle ends up at the end.
TEST(SceneNode, InsertChildPlacesByBeforeAndPassesTheView)
{
    TestView view(nullptr);
    KDSceneNode parent;
    parent.view = &view;
    KDSceneNode* first = new KDSceneNode;
    KDSceneNode* last = new KDSceneNode;
    KDSceneNode* middle = new KDSceneNode;
    KDSceneNode stranger;
    parent.InsertChild(last, nullptr);
    parent.InsertChild(first, last);
    parent.InsertChild(middle, &stranger);  // not a child: at the end
    EXPECT_EQ(parent.firstChild, first);
    EXPECT_EQ(first->next, last);
    EXPECT_EQ(last->next, middle);
    EXPECT_EQ(middle->view, &view);
}

}  // namespace

// Editing a selected connector: its handles and hints, end drags that re-attach or free an end,
// curve control points, segment drags with their stubs, body drags and arrow-key nudges, and the
// grey handles of a locked connector.
#include <gtest/gtest.h>

#include "connectortest.h"
#include "sitecanvas.h"

namespace {

// The hint texts are compared with the last entry of the main window's hints, so they must match
// character for character.
const char kSegment[] = "[Edit Connector] Click and Drag to adjust the segment";
const char kControl[] = "[Edit Connector] Click and Drag to adjust the control point";
const char kEnd[] = "[Edit Connector] Click and Drag to move the end point";
const char kBody[] = "[Edit Connector] Move the cursor to one of the handles";

using Points = std::vector<Vec2<float>>;

// The edit operation of the connector, installed by the editor's selection.
EditConnectorOperation* Edit(ConnectorFixture& f, KDConnector* k)
{
    // Whatever operation is still running ends first, so a test can call this again for a second
    // connector.
    f.editor->FinishOperation();
    KDConnectorNode* node = f.NodeOfConnector(k);
    KDOperation* op = node->CreateEditOperation();
    KDNode* n = node;
    f.editor->SetSelection(&n, 1);
    f.editor->InstallOperation(op, true);
    // The cast gives null when the node hands out another kind of operation, so a caller that is
    // not sure of the kind has to check the result.
    return dynamic_cast<EditConnectorOperation*>(op);
}

// Hover, press, move and release on the operation itself.
void DragHandle(ConnectorFixture& f, EditConnectorOperation* op, const Vec2<float>& from, const Vec2<float>& to)
{
    // Works on the operation directly, in the order a pointer gives: hover, press, move, release.
    // A failed ASSERT leaves only this helper, so the calling test goes on and fails at its own
    // checks.
    KDEditor* e = f.editor.get();
    op->Moving(e, EditorFixture::At(from.x, from.y));
    ASSERT_EQ(op->BeginMove(e, EditorFixture::At(from.x, from.y)), kKDOperationKeep);
    op->Moving(e, EditorFixture::At(to.x, to.y));
    (void)op->EndMove(e);
}

Points PointsOf(const KDConnector* k)
{
    // Copies the points, so a list taken before a drag stays as it was while the connector
    // changes.
    return Points(k->arPoints.data, k->arPoints.data + k->arPoints.size);
}

// Handle codes: 1 and 2 are the ends, 3 and 4 the control points of a curve, and from 5 on one per
// segment. Segment i therefore has code 5 + i, which the segment tests below rely on.
TEST(ConnectorEdit, HandlesAndCodesFollowTheType)
{
    struct Case {
        KDConnectorType type;
        Points points;
        std::vector<unsigned> codes;
    };
    Points twelve;
    // Gives (0, 0), (0, 30), (20, 0), (20, 30) and so on up to (100, 0), (100, 30): eleven
    // segments, of which the first ten get codes 5 to 14.
    for (int i = 0; i < 12; ++i) twelve.push_back(Vec2<float>(float(i % 2 == 0 ? i * 10 : (i - 1) * 10), float(i % 2 == 0 ? 0 : 30)));
    const Case cases[] = {
        {kKDConnectorStraight, {{0, 0}, {50, 20}}, {1, 2}},
        {kKDConnectorStraightYes, {{0, 0}, {50, 20}}, {1, 2}},
        {kKDConnectorCurve, {{0, 0}, {20, -20}, {40, -20}, {60, 0}}, {1, 2, 3, 4}},
        {kKDConnectorOrthogonal, {{0, 0}, {30, 0}, {30, 40}, {60, 40}}, {1, 2, 5, 6, 7}},
        {kKDConnectorRoundedOrthogonal, {{0, 0}, {30, 0}}, {1, 2, 5}},
        // Twelve points: every segment but the last.
        {kKDConnectorOrthogonalNo, twelve, {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        ConnectorFixture f;
        KDConnector* k = f.Free(c.type, c.points);
        EditConnectorOperation* op = Edit(f, k);
        ASSERT_NE(op, nullptr);
        // Twelve is the most any case here needs: two ends and ten segments.
        Vec2<float> at[12];
        unsigned codes[12];
        const unsigned n = op->ComputeScreenHandles(at, f.editor->view->GetViewTransform(), codes);
        EXPECT_EQ(std::vector<unsigned>(codes, codes + n), c.codes) << "type " << c.type;
        // Handles come back in view coordinates, so the document point goes through the fixture's
        // mapping before it is compared.
        EXPECT_EQ(at[0], EditorFixture::At(c.points[0].x, c.points[0].y));
        EXPECT_EQ(op->GetOperationType(), kKDOperationEditConnector);
    }
}

// Each pointer position lies slightly off its handle, which shows that a handle has a reach: (1,
// 1) for the end at (0, 0), and (21, -39) for the control point at (20, -40).
TEST(ConnectorEdit, HoverShowsTheHintOfTheHandleUnderThePointer)
{
    ConnectorFixture f;
    KDConnector* curve = f.Free(kKDConnectorCurve, {{0, 0}, {20, -40}, {40, -40}, {60, 0}});
    EditConnectorOperation* op = Edit(f, curve);
    KDEditor* e = f.editor.get();
    op->Moving(e, EditorFixture::At(1, 1));
    EXPECT_EQ(f.main.hints.back(), kEnd);
    op->Moving(e, EditorFixture::At(21, -39));
    EXPECT_EQ(f.main.hints.back(), kControl);
    // No handle is near (30, 30), and the curve itself is not there either; the body hint is what
    // remains when no handle is hit.
    op->Moving(e, EditorFixture::At(30, 30));
    EXPECT_EQ(f.main.hints.back(), kBody);
    // The same handle again shows nothing new.
    const size_t shown = f.main.hints.size();
    op->Moving(e, EditorFixture::At(31, 30));
    EXPECT_EQ(f.main.hints.size(), shown);

    // Two points make one segment, from (0, 80) to (40, 80). Its handle is at the middle, (20,
    // 80), and the pointer comes 2 below it.
    KDConnector* orthogonal = f.Free(kKDConnectorOrthogonal, {{0, 80}, {40, 80}});
    op = Edit(f, orthogonal);
    op->Moving(e, EditorFixture::At(20, 82));
    EXPECT_EQ(f.main.hints.back(), kSegment);
}

// Anchor numbers used here: 5 is the top, 7 the left and 8 the right side of a shape. The shapes
// reach 10 from their centre, so a's right anchor is at (10, 0) and b's left one at (70, 0).
TEST(ConnectorEdit, AnEndReattachesToAnotherAnchorOrStaysFreeOnTheOtherEndsAnchor)
{
    ConnectorFixture f;
    // Snapping has to be on for the free end below to land on the snapped position rather than on
    // the raw pointer.
    f.main.snapToGrid = true;
    SceneSymbol* a = f.Shape(0, 0);
    SceneSymbol* b = f.Shape(80, 0);
    SceneSymbol* c = f.Shape(80, 60);
    KDConnector* k = f.Free(kKDConnectorStraight, {{10, 0}, {70, 0}});
    f.doc->SetConnectionA(k, a, 8);
    f.doc->SetConnectionB(k, b, 7);
    f.editor->UpdateDocument();
    EditConnectorOperation* op = Edit(f, k);
    // The drop is 1 above the anchor at (80, 50); the end still takes the anchor, not the
    // pointer's place.
    DragHandle(f, op, {70, 0}, {80, 49});  // c's top anchor
    EXPECT_EQ(k->pSymbolB, c);
    EXPECT_EQ(k->nAnchorB, 5u);
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Move Connector"}));
    // The sites offered during the drag are emptied by the release, so none are left over for the
    // next drag.
    EXPECT_EQ(op->sites->size, 0u);

    // Onto the start's own anchor: free, at the snapped pointer.
    DragHandle(f, op, {80, 50}, {10.4f, 0.3f});
    EXPECT_EQ(k->pSymbolB, nullptr);
    // Snap changes its argument in place, so the expected point starts as the raw pointer and is
    // then passed through the editor's own snapping.
    Vec2<float> snapped(10.4f, 0.3f);
    f.editor->Snap(snapped);
    EXPECT_EQ(k->arPoints[k->arPoints.size - 1], snapped);
    EXPECT_EQ(f.Stack().size(), 2u);

    // Two drags made two commands. The first undo takes back the freeing of the end, the second
    // the move to c, which must bring back both the symbol and its anchor number.
    f.editor->Undo();
    f.editor->Undo();
    EXPECT_EQ(k->pSymbolB, b);
    EXPECT_EQ(k->nAnchorB, 7u);
}

// The same drop point, (70, 0), is used twice: a top-level connector joins the symbol there, and a
// connector inside the group must not.
TEST(ConnectorEdit, AnEndReattachesOnlyToSymbolsInsideItsOwnContainer)
{
    ConnectorFixture f;
    SceneSymbol* outside = f.Shape(80, 0);
    SceneSymbol* m1 = nullptr;
    SceneSymbol* m2 = nullptr;
    KDSymbolHelperGroup* group = f.GroupOfTwo(0, 60, &m1, &m2);
    m1->SetAnchors(kKDAnchorSet9, 9);
    m2->SetAnchors(kKDAnchorSet9, 9);
    KDConnector* k = f.Free(kKDConnectorStraight, {{0, -40}, {40, -40}});
    EditConnectorOperation* op = Edit(f, k);
    DragHandle(f, op, {40, -40}, {70, 0});  // outside's left anchor: joins it
    EXPECT_EQ(k->pSymbolB, outside);
    // A connector inside the group ignores the symbol outside it.
    KDConnector* inner = new KDConnector;
    f.doc->SetConnectorType(inner, kKDConnectorStraight);
    // The drag below presses at (40, 80), the same numbers as this second point, so the group
    // leaves the coordinates as they are given here.
    f.doc->SetConnectorPoint(inner, 0, Vec2<float>(-20, 80));
    f.doc->SetConnectorPoint(inner, 1, Vec2<float>(40, 80));
    KDObject* o = inner;
    f.doc->Append(&o, 1, group);
    f.editor->UpdateDocument();
    // This operation is built on the stack and driven by hand, without being installed in the
    // editor; the node is looked up in the scene after the update that follows the append.
    EditConnectorOperation inGroup(static_cast<KDConnectorNode*>(NodeOf(f.editor->view->root, inner)));
    ASSERT_NE(inGroup.node, nullptr);
    DragHandle(f, &inGroup, {40, 80}, {70, 0});
    EXPECT_EQ(inner->pSymbolB, nullptr);
}

// The start is held by an anchor and may not follow the segment, so moving the first segment has
// to insert points between the two.
TEST(ConnectorEdit, TheFirstSegmentOfAFourPointOrthogonalConnectorGetsAStub)
{
    ConnectorFixture f;
    SceneSymbol* a = f.Shape(0, 0);
    KDConnector* k = f.Free(kKDConnectorOrthogonal, {{10, 0}, {40, 0}, {40, 50}, {80, 50}});
    f.doc->SetConnectionA(k, a, 8);
    k->bRouteAdjusted = true;
    f.editor->UpdateDocument();
    EditConnectorOperation* op = Edit(f, k);
    // (25, 0) is the middle of the first segment, which runs from x = 10 to x = 40; the drag goes
    // 12 down.
    DragHandle(f, op, {25, 0}, {25, 12});
    // Two points are added to the four: (10, 0), (15, 0), (15, 12), (40, 12), (40, 50), (80, 50).
    ASSERT_EQ(k->arPoints.size, 6u);
    // The drag began on code 5. With two points inserted before it, the dragged segment is now
    // number 2, from (15, 12) to (40, 12), so its code has become 5 + 2 = 7 and the drag can go on
    // with the same segment.
    EXPECT_EQ(op->handle, 7u);
    EXPECT_EQ(k->arPoints[0], Vec2<float>(10, 0));  // still on the anchor
    EXPECT_EQ(k->arPoints[1], Vec2<float>(15, 0));  // a stub of 5
    EXPECT_EQ(k->arPoints[2], Vec2<float>(15, 12));
    EXPECT_EQ(k->arPoints[3], Vec2<float>(40, 12));
    EXPECT_EQ(k->nStartStubs, 1u);
    EXPECT_EQ(k->pSymbolA, a);
    EXPECT_TRUE(k->bRouteAdjusted);
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Move Connector"}));
}

// A stub would bring the eleven points to thirteen. Here the count stays the same and both points
// of the segment move; the start is free, so no anchor holds it back.
TEST(ConnectorEdit, WithElevenPointsTheFirstSegmentItselfMovesWithoutAStub)
{
    ConnectorFixture f;
    Points route;
    // Integer division builds a staircase with steps of 30: (-150, -140), (-120, -140), (-120,
    // -110), (-90, -110) and so on to (0, 10).
    for (int i = 0; i < 11; ++i) route.push_back(Vec2<float>(float((i + 1) / 2 * 30 - 150), float(i / 2 * 30 - 140)));
    KDConnector* k = f.Free(kKDConnectorOrthogonal, route);
    ASSERT_EQ(k->arPoints[0].y, k->arPoints[1].y);  // a horizontal first segment
    EditConnectorOperation* op = Edit(f, k);
    const Vec2<float> middle = (route[0] + route[1]) * 0.5f;
    // Moves up by 7 from (-135, -140), so points 0 and 1 go to y = -147. Point 2 stays at y =
    // -110, and the second segment grows from 30 to 37.
    DragHandle(f, op, middle, {middle.x, middle.y - 7});
    EXPECT_EQ(k->arPoints.size, 11u);
    EXPECT_EQ(op->handle, 5u);
    EXPECT_EQ(k->arPoints[0], Vec2<float>(route[0].x, route[0].y - 7));
    EXPECT_EQ(k->arPoints[1], Vec2<float>(route[1].x, route[1].y - 7));
    EXPECT_EQ(k->arPoints[2], route[2]);
    EXPECT_EQ(k->nStartStubs, 0u);
}

// Drawing and hit testing differ on purpose here: the segment from (40, 0) to (40, 6) is too short
// to show its square, yet its middle still answers with code 6, the second segment.
TEST(ConnectorEdit, TheInvisibleHandleOfAShortSegmentCanStillBeGrabbed)
{
    ConnectorFixture f;
    KDConnector* k = f.Free(kKDConnectorOrthogonal, {{0, 0}, {40, 0}, {40, 6}, {80, 6}});
    EditConnectorOperation* op = Edit(f, k);
    // On grey paper: a white square at the long first segment's middle, none at the short one's.
    SiteCanvas canvas(400, 300, 0xFF808080u);
    f.editor->Draw(canvas.Context(), f.editor->view->GetViewTransform());
    const Vec2<float> shortMiddle = EditorFixture::At(40, 3), longMiddle = EditorFixture::At(20, 0);
    EXPECT_EQ(canvas.At(int(longMiddle.x), int(longMiddle.y)).GetRed(), 255);
    // The limit of 200 lies between the paper's grey, 128, and the white of a handle, 255; it also
    // allows for the connector's line covering this pixel.
    EXPECT_LT(canvas.At(int(shortMiddle.x), int(shortMiddle.y)).GetRed(), 200);
    EXPECT_EQ(op->HitTest(shortMiddle, f.editor->view->GetViewTransform()), 6u);
}

// A body drag moves all points by the pointer's way since the press. From (10, 0) to (15, 20) that
// is (5, 20), so the points do not jump to the pointer.
TEST(ConnectorEdit, OnlyFreeConnectorsMoveByTheBodyKeepingTheirOffset)
{
    ConnectorFixture f;
    KDConnector* k = f.Free(kKDConnectorStraight, {{0, 0}, {40, 0}});
    EditConnectorOperation* op = Edit(f, k);
    KDEditor* e = f.editor.get();
    // The press is 10 from the nearer end and 10 from the middle, with no hover before it, and it
    // takes the body rather than a handle.
    ASSERT_EQ(op->BeginMove(e, EditorFixture::At(10, 0)), kKDOperationKeep);
    op->Moving(e, EditorFixture::At(15, 20));
    EXPECT_EQ(PointsOf(k), (Points{{5, 20}, {45, 20}}));
    // A body drag ends the operation, while a press and release on an end handle keeps it running,
    // as APressAndReleaseWithoutMovementRecordsNothing shows.
    EXPECT_EQ(op->EndMove(e), kKDOperationFinish);
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Move Connector"}));

    SceneSymbol* a = f.Shape(-60, 20);
    KDConnector* joined = f.Free(kKDConnectorStraight, {{-50, 20}, {-10, 60}});
    f.doc->SetConnectionA(joined, a, 8);
    f.editor->UpdateDocument();
    const Points before = PointsOf(joined);
    op = Edit(f, joined);
    // Taken from the points after the update, so that the press is on the line wherever the
    // attached end has been placed.
    const Vec2<float> on = (joined->arPoints[0] + joined->arPoints[1]) * 0.5f;
    // The press on a joined connector is accepted all the same; it is the move that has no effect,
    // so the attachment is never torn off by the body.
    ASSERT_EQ(op->BeginMove(e, EditorFixture::At(on.x, on.y)), kKDOperationKeep);
    op->Moving(e, EditorFixture::At(on.x + 10, on.y + 10));
    (void)op->EndMove(e);
    EXPECT_EQ(PointsOf(joined), before);
    // A press away from the connector cancels so that the editor selects anew.
    EXPECT_EQ(op->BeginMove(e, EditorFixture::At(150, -120)), kKDOperationCancel);
}

// Input moves the connector by 1 at once, and InputEnd is what records the command. Both have to
// be called for a nudge that can be undone.
TEST(ConnectorEdit, ArrowKeysNudgeOnlyAFreeTopLevelConnector)
{
    ConnectorFixture f;
    KDConnector* k = f.Free(kKDConnectorStraight, {{0, 0}, {40, 0}});
    EditConnectorOperation* op = Edit(f, k);
    KDEditor* e = f.editor.get();
    const LKey right(LKeySpecial(kLVKRightArrow), false), up(LKeySpecial(kLVKUpArrow), false);
    EXPECT_EQ(op->Input(e, right), kKDOperationKeep);
    EXPECT_EQ(PointsOf(k), (Points{{1, 0}, {41, 0}}));
    EXPECT_EQ(op->InputEnd(e, right), kKDOperationKeep);
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Move Connector"}));
    // With Shift or Command the arrow is left to others, and the connector does not move: the next
    // check still counts from (1, 0).
    EXPECT_EQ(op->Input(e, LKey(LKeySpecial(kLVKRightArrow) | kLKeyShift, false)), kKDOperationNotHandled);
    EXPECT_EQ(op->Input(e, LKey(LKeySpecial(kLVKRightArrow) | kLKeyCommand, false)), kKDOperationNotHandled);
    EXPECT_EQ(op->Input(e, up), kKDOperationKeep);
    EXPECT_EQ(op->InputEnd(e, up), kKDOperationKeep);
    EXPECT_EQ(PointsOf(k), (Points{{1, -1}, {41, -1}}));
    // Each completed press is its own command, so one undo takes back the step up and leaves the
    // step to the right.
    f.editor->Undo();
    EXPECT_EQ(PointsOf(k), (Points{{1, 0}, {41, 0}}));

    SceneSymbol* a = f.Shape(-60, 40);
    KDConnector* joined = f.Free(kKDConnectorStraight, {{-50, 40}, {0, 60}});
    f.doc->SetConnectionA(joined, a, 8);
    f.editor->UpdateDocument();
    op = Edit(f, joined);
    const Points before = PointsOf(joined);
    const size_t commands = f.Stack().size();
    const LKey left(LKeySpecial(kLVKLeftArrow), false);
    // The press is swallowed although nothing moves; the release then finds no nudge to record and
    // reports it as not handled.
    EXPECT_EQ(op->Input(e, left), kKDOperationKeep);
    EXPECT_EQ(op->InputEnd(e, left), kKDOperationNotHandled);
    EXPECT_EQ(PointsOf(joined), before);
    EXPECT_EQ(f.Stack().size(), commands);
}

// Runs through the view's key events instead of the operation, so the route from view to operation
// is covered too.
TEST(ConnectorEdit, AHeldArrowKeyRecordsOneCommandWhenReleased)
{
    ConnectorFixture f;
    KDConnector* k = f.Free(kKDConnectorOrthogonal, {{0, 0}, {20, 0}, {20, 30}, {40, 30}});
    Edit(f, k);
    KDDocumentView* view = f.editor->view;
    const LKey right(LKeySpecial(kLVKRightArrow), false), down(LKeySpecial(kLVKDownArrow), false);
    // The press and four repeats move it once each; nothing is recorded while the key is down.
    EXPECT_TRUE(view->EvKeyDown(right));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(view->EvKeyRepeat(right));
    EXPECT_EQ(PointsOf(k), (Points{{5, 0}, {25, 0}, {25, 30}, {45, 30}}));
    EXPECT_TRUE(f.Stack().empty());
    // A second arrow pressed and released meanwhile joins the same nudge.
    EXPECT_TRUE(view->EvKeyDown(down));
    (void)view->EvKeyUp(down);
    // The release of the down arrow must not record while the right arrow is still held; the
    // command waits for the last key.
    EXPECT_TRUE(f.Stack().empty());
    EXPECT_TRUE(view->EvKeyUp(right));
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Move Connector"}));
    // Five steps to the right and one down, all in the one command.
    EXPECT_EQ(PointsOf(k), (Points{{5, 1}, {25, 1}, {25, 31}, {45, 31}}));
    // Releasing again records nothing more; the next press starts a new nudge.
    (void)view->EvKeyUp(right);
    EXPECT_EQ(f.Stack().size(), 1u);
    EXPECT_TRUE(view->EvKeyDown(right));
    EXPECT_TRUE(view->EvKeyUp(right));
    EXPECT_EQ(f.Stack().size(), 2u);
    // The first undo takes back the single later step, the second the whole nudge of (5, 1).
    f.editor->Undo();
    f.editor->Undo();
    EXPECT_EQ(PointsOf(k), (Points{{0, 0}, {20, 0}, {20, 30}, {40, 30}}));
}

// The key is still down when the operation ends, so the pending move has to be settled by the way
// it ends: a finish keeps it as a command, a cancel restores the points and records nothing.
TEST(ConnectorEdit, ANudgeStillHeldIsRecordedOnFinishAndPutBackOnCancel)
{
    struct Case {
        const char* what;
        bool cancel;
        Points after;
        size_t commands;
    };
    const Case cases[] = {
        {"finish records the nudge", false, {{0, 2}, {40, 2}}, 1},
        {"cancel puts it back", true, {{0, 0}, {40, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectorFixture f;
        KDConnector* k = f.Free(kKDConnectorStraight, {{0, 0}, {40, 0}});
        Edit(f, k);
        const LKey down(LKeySpecial(kLVKDownArrow), false);
        EXPECT_TRUE(f.editor->view->EvKeyDown(down));
        // One press and one repeat make two steps, hence y = 2 in the finished case.
        EXPECT_TRUE(f.editor->view->EvKeyRepeat(down));
        if (c.cancel)
            f.editor->CancelOperation();
        else
            f.editor->FinishOperation();
        EXPECT_EQ(PointsOf(k), c.after);
        EXPECT_EQ(f.Stack().size(), c.commands);
        // The release after the operation ended records nothing.
        (void)f.editor->view->EvKeyUp(down);
        EXPECT_EQ(f.Stack().size(), c.commands);
    }
}

// Keeps the nudge and the drag apart: if the press did not record the pending nudge, one undo
// would take back both.
TEST(ConnectorEdit, APressWhileAnArrowIsHeldRecordsTheNudgeFirst)
{
    ConnectorFixture f;
    KDConnector* k = f.Free(kKDConnectorStraight, {{0, 0}, {40, 0}});
    EditConnectorOperation* op = Edit(f, k);
    KDEditor* e = f.editor.get();
    const LKey right(LKeySpecial(kLVKRightArrow), false);
    EXPECT_EQ(op->Input(e, right), kKDOperationKeep);
    // The nudge has already moved the end from 40 to 41, so this is where its handle is now.
    op->Moving(e, EditorFixture::At(41, 0));
    ASSERT_EQ(op->BeginMove(e, EditorFixture::At(41, 0)), kKDOperationKeep);
    op->Moving(e, EditorFixture::At(50, 20));
    (void)op->EndMove(e);
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Move Connector", "Move Connector"}));
    // The press has already recorded the nudge, so the late release of the arrow has nothing left
    // to record.
    EXPECT_EQ(op->InputEnd(e, right), kKDOperationNotHandled);
    EXPECT_EQ(f.Stack().size(), 2u);
    f.editor->Undo();
    EXPECT_EQ(PointsOf(k), (Points{{1, 0}, {41, 0}}));
    f.editor->Undo();
    EXPECT_EQ(PointsOf(k), (Points{{0, 0}, {40, 0}}));
}

// A command that changes nothing would give the user an undo step without effect, so a click on a
// handle leaves the stack empty.
TEST(ConnectorEdit, APressAndReleaseWithoutMovementRecordsNothing)
{
    ConnectorFixture f;
    KDConnector* k = f.Free(kKDConnectorStraight, {{0, 0}, {40, 0}});
    EditConnectorOperation* op = Edit(f, k);
    KDEditor* e = f.editor.get();
    op->Moving(e, EditorFixture::At(40, 0));
    ASSERT_EQ(op->BeginMove(e, EditorFixture::At(40, 0)), kKDOperationKeep);
    EXPECT_EQ(op->EndMove(e), kKDOperationKeep);
    EXPECT_TRUE(f.Stack().empty());
}

TEST(ConnectorEdit, CancelPutsTheConnectorBackAsItWasAtThePress)
{
    ConnectorFixture f;
    KDConnector* k = f.Free(kKDConnectorCurve, {{0, 0}, {20, -40}, {40, -40}, {60, 0}});
    EditConnectorOperation* op = Edit(f, k);
    KDEditor* e = f.editor.get();
    op->Moving(e, EditorFixture::At(20, -40));
    ASSERT_EQ(op->BeginMove(e, EditorFixture::At(20, -40)), kKDOperationKeep);
    op->Moving(e, EditorFixture::At(25, -60));
    // The drag changes the connector itself while it runs, not a preview; that is why a cancel has
    // to restore the points.
    EXPECT_EQ(k->arPoints[1], Vec2<float>(25, -60));
    f.editor->CancelOperation();
    EXPECT_EQ(PointsOf(k), (Points{{0, 0}, {20, -40}, {40, -40}, {60, 0}}));
    EXPECT_TRUE(f.Stack().empty());
}

// The operation accepts press and release but changes nothing, and it passes arrow keys on as not
// handled.
TEST(ConnectorEdit, ALockedConnectorShowsGreyHandlesAndNeverChanges)
{
    ConnectorFixture f;
    KDConnector* k = f.Free(kKDConnectorStraight, {{0, 0}, {40, 0}});
    // Locked before the operation is created, since the lock decides at that moment which kind the
    // node hands out.
    k->bLocked = true;
    KDOperation* op = f.NodeOfConnector(k)->CreateEditOperation();
    ASSERT_NE(dynamic_cast<SelectConnectorOperation*>(op), nullptr);
    KDNode* n = f.NodeOfConnector(k);
    f.editor->SetSelection(&n, 1);
    f.editor->InstallOperation(op, true);
    KDEditor* e = f.editor.get();
    EXPECT_EQ(op->BeginMove(e, EditorFixture::At(40, 0)), kKDOperationKeep);
    op->Moving(e, EditorFixture::At(80, 30));
    EXPECT_EQ(op->EndMove(e), kKDOperationKeep);
    EXPECT_EQ(op->Input(e, LKey(LKeySpecial(kLVKRightArrow), false)), kKDOperationNotHandled);
    EXPECT_EQ(PointsOf(k), (Points{{0, 0}, {40, 0}}));
    SiteCanvas canvas(400, 300);
    f.editor->Draw(canvas.Context(), f.editor->view->GetViewTransform());
    // Lies in the handle of the end at (40, 0), which is drawn in the grey (150, 150, 150).
    const LPixelColour grey = canvas.At(240, 150);
    EXPECT_EQ(grey.GetRed(), 150);
    EXPECT_EQ(grey.GetGreen(), 150);
    EXPECT_EQ(grey.GetBlue(), 150);
}

}  // namespace

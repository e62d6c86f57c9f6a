// The edit group operation: the selection box, resizing and rotating members together, clicks
// handed back to the editor, key moves, undo to the saved bytes, Cancel, drop to delete, hints,
// and a box without extent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editgrouptest.h"
#include "llib/gui/richtextarea.h"

namespace {

constexpr float kPi = 3.14159265f;
const LKey kLeft(0x7B000000u, false);

// The turn is built as a cosine and sine pair, so 90 degrees is about (0, 1).
Rot2<float> Degrees(float d)
{
    return Rot2<float>(std::cos(d * kPi / 180), std::sin(d * kPi / 180));
}

// The rotation is written after the rectangle has been added, so another UpdateDocument is needed
// before its bounds are read.
SceneSymbol* Rotated(EditGroupFixture& f, float x, float y, float w, float h, float degrees)
{
    SceneSymbol* s = AddRect(*f.doc, x, y, w, h);
    s->rRotation = Degrees(degrees);
    f.editor->UpdateDocument();
    return s;
}

// The axis-aligned bounds of a figure's rotated frame.
LBoundingBox2T<float> Aabb(const KDFigure* f)
{
    const float c = std::fabs(f->rRotation.c), s = std::fabs(f->rRotation.s);
    // Each extent is the sum of both half-sizes projected on that axis. A 5 x 3 figure at 30
    // degrees has ex = 0.866 * 5 + 0.5 * 3 = 5.83 and ey = 0.5 * 5 + 0.866 * 3 = 5.10. The
    // absolute values above keep this right for turns beyond 90 degrees.
    const float ex = c * f->vHalfSize.x + s * f->vHalfSize.y, ey = s * f->vHalfSize.x + c * f->vHalfSize.y;
    return LBoundingBox2T<float>(f->vPosition.x - ex, f->vPosition.y - ey, f->vPosition.x + ex, f->vPosition.y + ey);
}

// Works out the expected box from the members' own frames, independently of
// ComputeSelectionBounds, and compares centre and half-size with the operation's.
void ExpectBoxIsUnion(const EditGroupOperation& op, const KDFigure* a, const KDFigure* b)
{
    const LBoundingBox2T<float> x = Aabb(a), y = Aabb(b);
    const float l = std::min(x.left, y.left), t = std::min(x.top, y.top), r = std::max(x.right, y.right),
                d = std::max(x.bottom, y.bottom);
    EXPECT_NEAR(op.boxPosition.x, (l + r) / 2, 1e-3);
    EXPECT_NEAR(op.boxPosition.y, (t + d) / 2, 1e-3);
    EXPECT_NEAR(op.boxHalfSize.x, (r - l) / 2, 1e-3);
    EXPECT_NEAR(op.boxHalfSize.y, (d - t) / 2, 1e-3);
}

// The size is applied after the text is inserted, over the range from 0 to the end, so that it
// covers every character.
LRichTextArea Label(const char* s, float points)
{
    LRichTextArea t;
    t.AlterText(0, 0, s);
    t.SetFontSize(points, 0, LRichTextArea::kEnd);
    return t;
}

// Returns -1 for an object without text. The size is cut to whole points, so a change that stays
// within one point does not show.
int SizeOf(const KDObject* o)
{
    return o->pText ? int(o->pText->GetStateIndependent(0).size) : -1;
}

}  // namespace

TEST(EditGroup, MultipleSelectionsGetTheOperations)
{
    EditGroupFixture f;
    SceneSymbol* a = f.Rect(0, 0, 5, 5);
    SceneSymbol* b = f.Rect(20, 0, 5, 5);
    ASSERT_NE(f.EditGroup({a, b}), nullptr);
    // The lock takes effect at the next selection, so the same two objects are selected again. One
    // locked member is enough to lock the whole group.
    b->bLocked = true;
    KDOperation* op = f.SelectObjects({a, b});
    ASSERT_NE(op, nullptr);
    EXPECT_NE(dynamic_cast<SelectGroupOperation*>(op), nullptr);
    EXPECT_EQ(f.editor->lockState, kKDSelectionLocked);
    op = f.SelectObjects({b});
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetOperationType(), kKDOperationSelectFigure);
}

TEST(EditGroup, SelectionBoxOfUnrotatedRotatedAndMixedMembers)
{
    {
        SCOPED_TRACE("unrotated");
        EditGroupFixture f;
        SceneSymbol* a = f.Rect(0, 0, 5, 5);
        SceneSymbol* b = f.Rect(20, 0, 5, 5);
        EditGroupOperation* op = f.EditGroup({a, b});
        ASSERT_NE(op, nullptr);
        // The members span -5 to 5 and 15 to 25 in x, so the union runs from -5 to 25: centre 10,
        // half-size 15.
        EXPECT_NEAR(op->boxPosition.x, 10, 1e-4);
        EXPECT_NEAR(op->boxPosition.y, 0, 1e-4);
        EXPECT_NEAR(op->boxHalfSize.x, 15, 1e-4);
        EXPECT_NEAR(op->boxHalfSize.y, 5, 1e-4);
    }
    {
        SCOPED_TRACE("both at 30 degrees: a box turned with them that hugs them");
        EditGroupFixture f;
        const Rot2<float> r = Degrees(30);
        SceneSymbol* a = Rotated(f, 0, 0, 5, 5, 30);
        // The second member sits 20 units along the turned x axis, at about (17.3, 10). Seen in
        // the turned frame this is the layout of the first case, so the half-sizes are again 15
        // and 5.
        SceneSymbol* b = Rotated(f, 20 * r.c, 20 * r.s, 5, 5, 30);
        EditGroupOperation* op = f.EditGroup({a, b});
        ASSERT_NE(op, nullptr);
        EXPECT_NEAR(op->boxRotation.c, r.c, 1e-4);
        EXPECT_NEAR(op->boxRotation.s, r.s, 1e-4);
        EXPECT_NEAR(op->boxHalfSize.x, 15, 1e-3);
        EXPECT_NEAR(op->boxHalfSize.y, 5, 1e-3);
        EXPECT_NEAR(op->boxPosition.x, 10 * r.c, 1e-3);
        EXPECT_NEAR(op->boxPosition.y, 10 * r.s, 1e-3);
    }
    {
        SCOPED_TRACE("30 and 40 degrees: the union, also after a quarter turn that the box keeps");
        EditGroupFixture f;
        SceneSymbol* a = Rotated(f, 0, 0, 5, 3, 30);
        SceneSymbol* b = Rotated(f, 30, 10, 5, 3, 40);
        EditGroupOperation* op = f.EditGroup({a, b});
        ASSERT_NE(op, nullptr);
        // Members at different angles share no frame, so the box starts out unrotated.
        EXPECT_NEAR(op->boxRotation.c, 1, 1e-6);
        ExpectBoxIsUnion(*op, a, b);
        // Cosine 0 and sine 1 make a quarter turn, which takes the members from 30 and 40 degrees
        // to 120 and 130.
        op->SetRotation(Rot2<float>(0, 1), f.editor.get());
        op->Update(f.editor.get());
        EXPECT_NEAR(a->rRotation.c, Degrees(120).c, 1e-4);
        EXPECT_NEAR(b->rRotation.s, Degrees(130).s, 1e-4);
        ExpectBoxIsUnion(*op, a, b);
        // The box holds on to the turn it was given, although it started out without one.
        EXPECT_NEAR(op->boxRotation.c, 0, 1e-6);
        EXPECT_NEAR(op->boxRotation.s, 1, 1e-6);
    }
    // Both vectors start at 3, so the zeros expected below prove that an empty selection writes
    // its outputs and does not merely leave them.
    Vec2<float> p(3, 3), h(3, 3);
    Rot2<float> r;
    ComputeSelectionBounds(nullptr, 0, p, h, r);
    EXPECT_EQ(p, Vec2<float>(0, 0));
    EXPECT_EQ(h, Vec2<float>(0, 0));
}

TEST(EditGroup, SideDragDoublesWidthsAndDistancesAlongTheBox)
{
    EditGroupFixture f;
    SceneSymbol* a = f.Rect(0, 0, 5, 5);
    SceneSymbol* b = f.Rect(20, 0, 5, 5);
    auto* locked = new LockedRatioSymbol;
    locked->vPosition = Vec2<float>(10, 0);
    // Placed in the middle and smaller than the others, so the box is still that of a and b, from
    // -5 to 25.
    locked->vHalfSize = Vec2<float>(2, 2);
    locked->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0xFF00, 0));
    KDObject* o = locked;
    f.doc->Append(&o, 1, nullptr);
    f.editor->UpdateDocument();
    EditGroupOperation* op = f.EditGroup({a, b, locked});
    ASSERT_NE(op, nullptr);
    ASSERT_NEAR(op->boxHalfSize.x, 15, 1e-4);
    const Vec2<float> from = f.HandleAt(kKDHandleRight);
    // The left side stays at -5 and the right one goes from 25 to 55, so the width grows from 30
    // to 60: a factor of 2 along x and 1 along y.
    f.DragHandle(from, f.P(55, 0));
    const float centre = f.GroupOp()->boxPosition.x;
    EXPECT_NEAR(f.GroupOp()->boxHalfSize.x, 30, 1e-3);
    EXPECT_NEAR(a->vHalfSize.x, 10, 1e-3);
    EXPECT_NEAR(a->vHalfSize.y, 5, 1e-3);
    EXPECT_NEAR(b->vHalfSize.x, 10, 1e-3);
    // The centre is now 25 and the members lie at 5 and 45, so their distances from it have
    // doubled from 10 to 20.
    EXPECT_NEAR(centre - a->vPosition.x, 20, 1e-3);
    EXPECT_NEAR(b->vPosition.x - centre, 20, 1e-3);
    EXPECT_NEAR(locked->vHalfSize.x, 4, 1e-3);
    // This member cannot be stretched along one axis alone, so its height takes the factor of the
    // width as well: 2 becomes 4 on both.
    EXPECT_NEAR(locked->vHalfSize.y, 4, 1e-3);
    EXPECT_EQ(f.editor->commands.nCount, 1u);
    EXPECT_STREQ(f.Newest(), "Move / Resize / Rotate multiple objects");
}

TEST(EditGroup, QuarterTurnAboutTheCentreTurnsMembersAndConnectors)
{
    EditGroupFixture f;
    SceneSymbol* a = f.Rect(-10, 0, 4, 2);
    SceneSymbol* b = f.Rect(10, 0, 4, 2);
    KDConnector* c = f.Line({{-10, 8}, {10, 8}});
    // Set here so that the test can see the rotation clear it.
    c->bRouteAdjusted = true;
    EditGroupOperation* op = f.EditGroup({a, b, c});
    ASSERT_NE(op, nullptr);
    const Vec2<float> centre = op->boxPosition;
    const Vec2<float> pivot = f.HandleAt(kKDHandlePivot);
    // Ending level with the pivot and 80 pixels to its right makes the turn exactly 90 degrees;
    // the distance itself does not affect the angle.
    f.DragHandle(f.HandleAt(kKDHandleRotate), pivot + Vec2<float>(80, 0));
    EXPECT_NEAR(a->rRotation.c, 0, 1e-4);
    EXPECT_NEAR(a->rRotation.s, 1, 1e-4);
    EXPECT_NEAR(b->rRotation.s, 1, 1e-4);
    // (x, y) about the centre becomes (-y, x).
    auto turned = [&](Vec2<float> p) {
        const Vec2<float> d = p - centre;
        return centre + Vec2<float>(-d.y, d.x);
    };
    const Vec2<float> wantA = turned(Vec2<float>(-10, 0)), wantC = turned(Vec2<float>(-10, 8));
    EXPECT_NEAR(a->vPosition.x, wantA.x, 1e-3);
    EXPECT_NEAR(a->vPosition.y, wantA.y, 1e-3);
    EXPECT_NEAR(c->arPoints[0].x, wantC.x, 1e-3);
    EXPECT_NEAR(c->arPoints[0].y, wantC.y, 1e-3);
    // A hand-adjusted route belongs to the old orientation, so the flag must be off after the
    // turn.
    EXPECT_FALSE(c->bRouteAdjusted);
    EXPECT_EQ(f.editor->commands.nCount, 1u);
}

TEST(EditGroup, ClickWithoutMoveAndModifierClickGoBackToTheEditor)
{
    struct Case {
        const char* what;
        unsigned modifiers;
        bool move;
    };
    const Case cases[] = {{"click", 0, false}, {"Shift-click", kKDGestureAdd, false},
                          {"Ctrl-click", kKDGestureToggle, false}, {"within 3 pixels", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditGroupFixture f;
        SceneSymbol* a = f.Rect(0, 0, 5, 5);
        SceneSymbol* b = f.Rect(20, 0, 5, 5);
        EditGroupOperation* op = f.EditGroup({a, b});
        ASSERT_NE(op, nullptr);
        const Vec2<float> p = f.P(2, 2);
        // The modifiers are set before the hover and the press, because BeginMove decides by them
        // whether to take the press at all.
        f.View().heldModifiers = c.modifiers;
        (void)op->Moving(f.editor.get(), p);
        const int press = op->BeginMove(f.editor.get(), p);
        EXPECT_EQ(press, c.modifiers ? kKDOperationNotHandled : kKDOperationKeep);
        if (c.move) {
            // A shift of 3 pixels on each axis still counts as a click. The operation keeps the
            // gesture, but no member may move.
            EXPECT_EQ(op->Moving(f.editor.get(), p + Vec2<float>(3, -3)), kKDOperationKeep);
        }
        // The refused release is what lets the editor treat the gesture as a click, even where the
        // press itself had been kept.
        EXPECT_EQ(op->EndMove(f.editor.get()), kKDOperationNotHandled);
        EXPECT_EQ(f.editor->commands.nCount, 0u);
        EXPECT_NEAR(a->vPosition.x, 0, 1e-6);
        f.View().heldModifiers = 0;
    }
    // Through the editor a plain click selects the member under the pointer.
    EditGroupFixture f;
    SceneSymbol* a = f.Rect(0, 0, 5, 5);
    SceneSymbol* b = f.Rect(20, 0, 5, 5);
    ASSERT_NE(f.EditGroup({a, b}), nullptr);
    // The hover comes first, as it would with a real pointer, so the operation knows what lies
    // under it when the click arrives.
    f.editor->Moving(f.P(20, 0));
    f.Click(f.P(20, 0));
    ASSERT_EQ(f.editor->selection.size, 1u);
    EXPECT_EQ(f.editor->selection[0]->object, b);
}

TEST(EditGroup, HeldLeftMovesEverySelectedObjectAndRecordsOneCommand)
{
    EditGroupFixture f;
    SceneSymbol* inner = nullptr;
    KDSymbolHelperGroup* group = f.GroupOfTwo(0, 0, &inner);
    SceneSymbol* top = f.Rect(0, 30, 5, 5);
    // One member sits inside a helper group and the other directly in the document, so the move
    // has to reach objects with different parents.
    EditGroupOperation* op = f.EditGroup({inner, top});
    ASSERT_NE(op, nullptr);
    ASSERT_NE(inner->pParent, f.doc);
    // Each key press moves the members by one unit, so three presses give -3. No command is
    // recorded while the key is held.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.editor->Input(kLeft));
    EXPECT_NEAR(inner->vPosition.x, -3, 1e-4);
    EXPECT_NEAR(top->vPosition.x, -3, 1e-4);
    EXPECT_EQ(f.editor->commands.nCount, 0u);
    // The release gathers all three steps into a single command, so one Undo takes back the whole
    // movement.
    EXPECT_EQ(op->InputEnd(f.editor.get(), kLeft), kKDOperationKeep);
    EXPECT_EQ(f.editor->commands.nCount, 1u);
    EXPECT_STREQ(f.Newest(), "Move / Resize / Rotate multiple objects");
    EXPECT_EQ(op->Input(f.editor.get(), LKey('a', false)), kKDOperationNotHandled);
    (void)group;
}

TEST(EditGroup, UndoAndRedoGiveTheSavedBytes)
{
    for (bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "key move" : "drag");
        EditGroupFixture f;
        SceneSymbol* a = f.Rect(0, 0, 5, 5);
        SceneSymbol* b = f.Rect(30, 10, 5, 5);
        // One anchor on each facing side, right on a and left on b, gives the connector an end to
        // hold on both.
        a->arAnchors.SetSize(1);
        a->arAnchors[0] = KDAnchor(1, 0, 2);
        b->arAnchors.SetSize(1);
        b->arAnchors[0] = KDAnchor(-1, 0, 1);
        // Joined to both members but not selected itself. Its points appear in the saved bytes, so
        // undo has to bring them back along with the frames.
        KDConnector* joined = f.Line({{5, 0}, {25, 10}}, true, a, b);
        KDConnector* free = f.Line({{0, 20}, {30, 25}});
        EditGroupOperation* op = f.EditGroup({a, b, free});
        ASSERT_NE(op, nullptr);
        // Taken after the selection has been made, so any difference found later comes from the
        // move alone.
        const std::string before = f.Bytes();
        if (byKeys) {
            for (int i = 0; i < 2; ++i) EXPECT_TRUE(f.editor->Input(kLeft));
            (void)op->InputEnd(f.editor.get(), kLeft);
        } else {
            f.DragHandle(f.P(2, 2), f.P(12, 7));
        }
        ASSERT_EQ(f.editor->commands.nCount, 1u);
        const std::string after = f.Bytes();
        // If the move had changed nothing, the two comparisons below would pass without proving
        // anything.
        ASSERT_NE(before, after);
        f.editor->Undo();
        EXPECT_EQ(f.Bytes(), before);
        f.editor->Redo();
        EXPECT_EQ(f.Bytes(), after);
        (void)joined;
    }
}

TEST(EditGroup, CancelRestoresFramesTextStylesAndConnectors)
{
    for (bool rotate : {false, true}) {
        SCOPED_TRACE(rotate ? "rotation" : "resize with text rescaled");
        EditGroupFixture f;
        // Lets a resize change the font size, so that Cancel has a text style to restore as well
        // as the frames.
        f.main.autoSizeText = true;
        SceneSymbol* a = f.Rect(0, 0, 10, 5);
        SceneSymbol* b = f.Rect(30, 0, 10, 5);
        a->pText = new LRichTextArea(Label("label", 12));
        KDConnector* c = f.Line({{0, 20}, {30, 20}});
        c->bRouteAdjusted = true;
        f.editor->UpdateDocument();
        const int size = SizeOf(a);
        EditGroupOperation* op = f.EditGroup({a, b, c});
        ASSERT_NE(op, nullptr);
        const std::string before = f.Bytes();
        const Vec2<float> from = f.HandleAt(rotate ? kKDHandleRotate : kKDHandleBottom);
        f.editor->Moving(from);
        // The button is pressed but never released, so Cancel meets the operation in the middle of
        // its drag.
        f.Press(from);
        // Texts follow the box of the step before, so a resize takes two steps to show.
        f.editor->Moving(rotate ? f.HandleAt(kKDHandlePivot) + Vec2<float>(80, 0) : from + Vec2<float>(0, 100));
        f.editor->Moving(rotate ? f.HandleAt(kKDHandlePivot) + Vec2<float>(80, 0) : from + Vec2<float>(0, 200));
        ASSERT_NE(f.Bytes(), before);
        if (!rotate) {
            // Makes sure that the text really was rescaled before Cancel is asked to bring its
            // size back.
            ASSERT_NE(SizeOf(a), size);
        }
        f.editor->CancelOperation();
        EXPECT_EQ(SizeOf(a), size);
        EXPECT_NEAR(a->rRotation.c, 1, 1e-6);
        EXPECT_TRUE(c->bRouteAdjusted);
        // The byte comparison covers whatever is saved with the document, beyond the few fields
        // checked by name above.
        EXPECT_EQ(f.Bytes(), before);
        EXPECT_EQ(f.editor->commands.nCount, 0u);
    }
}

TEST(EditGroup, DropOffTheLeftEdgeDeletesAndUndoBringsThemBack)
{
    EditGroupFixture f;
    SceneSymbol* a = f.Rect(0, 0, 5, 5);
    SceneSymbol* b = f.Rect(20, 0, 5, 5);
    ASSERT_NE(f.EditGroup({a, b}), nullptr);
    f.editor->Moving(f.P(2, 2));
    f.Press(f.P(2, 2));
    // Five pixels beyond the left edge of the view. The cursor announces the deletion already
    // during the drag; the objects go only on release.
    f.editor->Moving(Vec2<float>(-5, 150));
    EXPECT_EQ(f.editor->view->cursorResource, kKDCursorDropDelete);
    f.Release(Vec2<float>(-5, 150));
    EXPECT_EQ(f.doc->pFirstChild, nullptr);
    // With its members gone the operation has nothing left to act on, so the editor must have
    // dropped it.
    EXPECT_EQ(f.editor->operation, nullptr);
    f.editor->Undo();
    // Undo brings back the very same object and not a copy, so the pointers a and b can be used
    // again here. Their positions are those from before the drag.
    ASSERT_EQ(f.doc->pFirstChild, a);
    EXPECT_NEAR(a->vPosition.x, 0, 1e-4);
    EXPECT_NEAR(b->vPosition.x, 20, 1e-4);
}

TEST(EditGroup, HoverHints)
{
    EditGroupFixture f;
    SceneSymbol* a = f.Rect(0, 0, 5, 5);
    SceneSymbol* b = f.Rect(20, 0, 5, 5);
    ASSERT_NE(f.EditGroup({a, b}), nullptr);
    struct Case {
        int code;
        const char* hint;
    };
    const Case cases[] = {
        {kKDHandleBottomRight, "[Edit Group] Click and Drag to resize"},
        {kKDHandleRotate, "[Edit Group] Click and Drag to rotate"},
        {kKDHandlePivot, "[Edit Group] Click and Drag to move the rotation center"},
        {kKDHandleBody, "[Edit Group] Click and Drag to move"},
        {0, "[Edit Group] Move the cursor to one of the handles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        // Body and empty space are not handles with a fixed place, so they get points of their
        // own: (20, 2) lies inside b and (10, 40) is well below the box.
        const Vec2<float> at = c.code == kKDHandleBody ? f.P(20, 2) : c.code == 0 ? f.P(10, 40) : f.HandleAt(c.code);
        f.editor->Moving(at);
        // Calling back() on an empty vector is undefined, so the test stops here if no hint was
        // given.
        ASSERT_FALSE(f.main.hints.empty());
        EXPECT_EQ(f.main.hints.back(), c.hint);
        EXPECT_EQ(f.GroupOp()->handles.currentHandle, c.code);
    }
}

TEST(EditGroup, BoxWithoutExtentWritesOnlyFiniteValues)
{
    EditGroupFixture f;
    KDConnector* c1 = f.Line({{0, 0}, {20, 0}}, false);
    KDConnector* c2 = f.Line({{0, 10}, {20, 10}}, false);
    EditGroupOperation* op = f.EditGroup({c1, c2});
    ASSERT_NE(op, nullptr);
    // The drags run one after another on the same document, so each starts from what the last one
    // left. The right handle comes first because its checks below rely on the untouched lines.
    for (int code : {kKDHandleRight, kKDHandleBottomRight, kKDHandleBottom, kKDHandlePivot, kKDHandleRotate}) {
        SCOPED_TRACE(code);
        // Fetched anew in each round, since the release of the round before may have left another
        // operation in place.
        op = f.GroupOp();
        ASSERT_NE(op, nullptr);
        const Vec2<float> from = f.HandleAt(code);
        f.editor->Moving(from);
        // Set by hand after the hover. Where the box has no extent several handles can share a
        // point, and the hover might settle on a different one than the case under test.
        op->handles.currentHandle = code;
        f.Press(from);
        f.editor->Moving(from + Vec2<float>(40, 30));
        f.Release(from + Vec2<float>(40, 30));
        for (KDConnector* c : {c1, c2})
            for (uint64_t i = 0; i < c->arPoints.size; ++i) {
                EXPECT_TRUE(std::isfinite(c->arPoints[i].x));
                EXPECT_TRUE(std::isfinite(c->arPoints[i].y));
            }
        // A scale computed by dividing by a zero extent would give infinity or NaN, which would
        // then spread from the box to every point.
        EXPECT_TRUE(std::isfinite(f.GroupOp()->boxPosition.x) && std::isfinite(f.GroupOp()->boxHalfSize.y));
        if (code == kKDHandleRight) {
            // The resize happened along x, and the lines kept their distance across.
            EXPECT_GT(c1->arPoints[1].x - c1->arPoints[0].x, 21);
            // The lines started 20 long and 10 apart: the length must have grown past 21, while
            // the gap, which lies across the drag, stays at 10.
            EXPECT_NEAR(c2->arPoints[0].y - c1->arPoints[0].y, 10, 1e-3);
        }
    }
}

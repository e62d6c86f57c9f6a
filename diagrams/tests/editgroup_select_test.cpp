// The select-only operations of locked selections: presses that keep or end the selection,
// clicks and releases handed to the editor, the repaint area, and the frames as drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "../../llib/gtk/tests/golden.h"
#include "editgrouptest.h"
#include "sitecanvas.h"
#include "vgdtest.h"

TEST(SelectOnly, LockedFigureKeepsItsSelectionAndNeverMoves)
{
    EditGroupFixture f;
    SceneSymbol* s = f.Rect(0, 0, 10, 10);
    // The lock is set before selecting, because the selection decides which operation is created.
    s->bLocked = true;
    KDOperation* op = f.SelectObjects({s});
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->GetOperationType(), kKDOperationSelectFigure);
    // The operation is called directly first, to see its return values, and then driven through
    // the editor, where the same drag must leave position, selection and command stack alone.
    EXPECT_EQ(op->BeginMove(f.editor.get(), f.P(3, 3)), kKDOperationKeep);
    EXPECT_EQ(op->Moving(f.editor.get(), f.P(20, 20)), kKDOperationKeep);
    EXPECT_EQ(op->EndMove(f.editor.get()), kKDOperationKeep);
    f.editor->Moving(f.P(3, 3));
    f.Drag(f.P(3, 3), f.P(20, 20));
    EXPECT_NEAR(s->vPosition.x, 0, 1e-6);
    EXPECT_NEAR(s->vPosition.y, 0, 1e-6);
    ASSERT_EQ(f.editor->selection.size, 1u);
    EXPECT_EQ(f.editor->selection[0]->object, s);
    EXPECT_EQ(f.editor->commands.nCount, 0u);
    ASSERT_NE(f.editor->operation, nullptr);
    // The figure ends at 10, so (40, 40) is a press outside it, which ends the operation.
    EXPECT_EQ(f.editor->operation->BeginMove(f.editor.get(), f.P(40, 40)), kKDOperationFinish);
}

TEST(SelectOnly, ModifierClicksAndEveryReleaseGoToTheEditor)
{
    EditGroupFixture f;
    SceneSymbol* a = f.Rect(0, 0, 5, 5);
    SceneSymbol* b = f.Rect(20, 0, 5, 5);
    SceneSymbol* c = f.Rect(0, 30, 5, 5);
    b->bLocked = true;
    KDOperation* op = f.SelectObjects({a, b});
    auto* select = dynamic_cast<SelectGroupOperation*>(op);
    ASSERT_NE(select, nullptr);
    // With a modifier held, even a press on a member is refused, which leaves the editor to change
    // the selection.
    for (unsigned modifier : {kKDGestureAdd, kKDGestureToggle}) {
        SCOPED_TRACE(modifier);
        f.View().heldModifiers = modifier;
        EXPECT_EQ(select->BeginMove(f.editor.get(), f.P(2, 2)), kKDOperationNotHandled);
        EXPECT_EQ(select->EndMove(f.editor.get()), kKDOperationNotHandled);
    }
    f.View().heldModifiers = 0;
    // (20, 2) lies inside b. A plain press there is kept and marks the body handle, yet the
    // release is still passed on, and the handle goes back to 0.
    EXPECT_EQ(select->BeginMove(f.editor.get(), f.P(20, 2)), kKDOperationKeep);
    EXPECT_EQ(select->handles.currentHandle, kKDHandleBody);
    EXPECT_EQ(select->EndMove(f.editor.get()), kKDOperationNotHandled);
    EXPECT_EQ(select->handles.currentHandle, 0);
    // (10, 40) is below the selected figures, so the press ends the selection.
    EXPECT_EQ(select->BeginMove(f.editor.get(), f.P(10, 40)), kKDOperationFinish);
    // The editor takes the Shift-click: the third object joins the selection.
    f.Click(f.P(0, 30), kKDGestureAdd);
    EXPECT_EQ(f.editor->selection.size, 3u);
    EXPECT_NEAR(a->vPosition.x, 0, 1e-6);
    (void)c;
}

TEST(SelectOnly, StrokedFigureRepaintsItsBoundsGrownByStrokeAndFivePixels)
{
    EditGroupFixture f;
    f.editor->view->zoom = 3;
    SceneSymbol* s = f.Rect(0, 0, 10, 10);
    s->pStroke = new KDStroke;
    s->pStroke->fWidth = 2;
    s->bLocked = true;
    f.editor->UpdateDocument();
    KDOperation* op = f.SelectObjects({s});
    ASSERT_NE(op, nullptr);
    const Mat2<float> view = f.editor->view->GetViewTransform();
    ASSERT_NEAR(view.a, 3, 1e-6);
    // Earlier repaints are dropped, so the last entry read below comes from this Update.
    f.View().invalidated.clear();
    op->Update(f.editor.get());
    ASSERT_FALSE(f.View().invalidated.empty());
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const LBoundingBox2T<float> b = f.Node(s)->ComputeSceneBounds();
    x0 = b.left, y0 = b.top, x1 = b.right, y1 = b.bottom;
    // The bounds are taken to view pixels first, since the margin is counted in pixels and not in
    // document units.
    TransformBounds(view, x0, y0, x1, y1);
    // The margin of 11 is the stroke width times the zoom plus five pixels: 2 * 3 + 5. The lower
    // edges round down and the upper ones up, so the area never shrinks in rounding.
    const LBoundingBox2T<float>& r = f.View().invalidated.back();
    // The view widens every repaint to whole pixels and one more.
    EXPECT_EQ(r.left, std::floor(x0 - 11) - 1);
    EXPECT_EQ(r.top, std::floor(y0 - 11) - 1);
    EXPECT_EQ(r.right, std::ceil(x1 + 11) + 1);
    EXPECT_EQ(r.bottom, std::ceil(y1 + 11) + 1);
}

TEST(SelectOnly, FramesAndHandlesMatchTheirReferences)
{
    // Lives through the whole loop, so the three references are all drawn under this one setting.
    const VgdVariantRecord noLockIcon("VELLUMGRAPHShowlocksymboliconoff");
    struct Case {
        const char* name;
        bool group;
        bool locked;
    };
    // Locking b is what turns the group from an edit group into a select group; the single-figure
    // case selects b alone.
    const Case cases[] = {{"editgroup/selectgroup", true, true},
                          {"editgroup/selectfigure", false, true},
                          {"editgroup/editgroup", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditGroupFixture f;
        SceneSymbol* a = f.Rect(-12, 0, 8, 6);
        SceneSymbol* b = f.Rect(14, 4, 6, 8);
        b->bLocked = c.locked;
        KDConnector* line = f.Line({{-12, 12}, {14, 18}});
        std::vector<KDObject*> objects = {a, b, line};
        if (!c.group) objects = {b};
        KDOperation* op = f.SelectObjects(objects);
        ASSERT_NE(op, nullptr);
        // The view is fixed here instead of taken from the editor: scale 2, with the document
        // origin at (80, 55), the middle of the 160 x 110 canvas.
        const Mat2<float> view(2, 0, 0, 2, 80, 55);
        SiteCanvas canvas(160, 110, 0xFF6080A0u);
        op->Draw(f.editor.get(), canvas.Context(), view);
        canvas.Finish();
        EXPECT_TRUE(VGGoldenMatches(canvas.buffer, c.name, 8, 20));
    }
}

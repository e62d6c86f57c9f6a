// The edit figure operation in a window under the X server, driven by xdotool: a corner drag, a
// rotation-handle drag and a held arrow key, each awaited by the state it causes.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>

#include "../../llib/gtk/tests/keys_testing.h"
#include "createtest.h"
#include "operationtypes.h"
#include "viewwindow.h"

namespace {

struct FigureWindow {
    ViewWindowPlacement placement;
    CreateFixture f{"", false};
    SceneSymbol* box = nullptr;

    // A 20 x 20 mm box at the view's middle, selected with the real edit operation.
    bool Ready()
    {
        if (!placement.Ready(*f.editor->view)) return false;
        f.main.snapToGrid = false;
        f.main.snapToObjects = false;
        gKDFigureOperationFactory.editFigure = [](KDNode* n, unsigned mask) -> KDOperation* {
            return KDEditFigureOperation(static_cast<KDFigureNode*>(n), mask);
        };
        int w = 0, h = 0;
        f.editor->view->QueryViewSize(w, h);
        f.editor->view->zoom = 4;
        f.editor->UpdateDocument();
        const Vec2<float> middle = f.editor->view->GetViewTransform().InverseTransform(Vec2<float>(w / 2.f, h / 2.f));
        box = f.Rect(middle.x, middle.y, 10, 10);
        KDNode* n = NodeOf(f.editor->view->root, box);
        f.editor->Select(&n, 1, kKDSelectReplace);
        return f.editor->operation && f.editor->operation->GetOperationType() == kKDOperationEditFigure;
    }
    int Handle() const
    {
        KDOperation* op = f.editor->operation;
        return op && op->GetOperationType() == kKDOperationEditFigure
                   ? static_cast<EditFigureOperation*>(op)->handles.currentHandle
                   : -1;
    }
    // The pointer over a point of the box's local frame (millimetres), screenDy pixels lower.
    bool MoveTo(float lx, float ly, float screenDy = 0)
    {
        const Vec2<float> p = f.editor->view->GetViewTransform().Transform(box->MapToDocument(Vec2<float>(lx, ly)));
        return placement.MoveToView(p + Vec2<float>(0, screenDy));
    }
};

}  // namespace

TEST(EditFigureGui, CornerAndRotationHandleDrags)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    FigureWindow w;
    ASSERT_TRUE(w.Ready());
    // The bottom-right corner, dragged outward.
    ASSERT_TRUE(w.MoveTo(1, 1));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.Handle() == kKDHandleBottomRight; })) << w.Handle();
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    ASSERT_TRUE(w.MoveTo(1.2f, 1.2f));
    ASSERT_TRUE(w.MoveTo(1.4f, 1.4f));
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.f.editor->commands.nCount == 1; }));
    EXPECT_GT(w.box->vHalfSize.x, 11);
    EXPECT_NEAR(w.box->vHalfSize.x, w.box->vHalfSize.y, 1e-3);
    // The rotation handle, 20 points above the top, dragged to the right of the centre.
    const float s = float(w.placement.pixelsPerPoint);
    ASSERT_TRUE(w.MoveTo(0, -1, -20 * s));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.Handle() == kKDHandleRotate; })) << w.Handle();
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    ASSERT_TRUE(w.MoveTo(0.5f, -1));
    ASSERT_TRUE(w.MoveTo(1.5f, 0));
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.f.editor->commands.nCount == 2; }));
    EXPECT_GT(w.box->rRotation.s, 0.5f);
    EXPECT_EQ(w.f.Stack(), (std::vector<std::string>{"Move / Resize / Rotate", "Move / Resize / Rotate"}));
}

TEST(EditFigureGui, HeldArrowKeyRepeatsAndRecordsOneCommand)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    FigureWindow w;
    ASSERT_TRUE(w.Ready());
    const float start = w.box->vPosition.x;
    ASSERT_TRUE(Xdo({"keydown", "Right"}));
    // The press and at least two auto-repeats.
    const bool repeated = VGTestWaitFor([&] { return w.box->vPosition.x >= start + 3 - 1e-3f; });
    ASSERT_TRUE(Xdo({"keyup", "Right"}));
    ASSERT_TRUE(repeated);
    ASSERT_TRUE(VGTestWaitFor([&] { return w.f.editor->commands.nCount == 1; }));
    EXPECT_EQ(w.f.Stack(), std::vector<std::string>{"Move / Resize / Rotate"});
    w.f.editor->Undo();
    EXPECT_NEAR(w.box->vPosition.x, start, 1e-4);
}

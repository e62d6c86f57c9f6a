// The edit group operation in a window under the X server, driven by xdotool: a body drag and a
// held arrow key, each awaited by the state it causes. Screen points come from the paint
// widget's own origin on the screen.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <string>

#include "../../llib/gtk/tests/keys_testing.h"
#include "createtest.h"
#include "operationtypes.h"
#include "viewwindow.h"

namespace {

// Wraps a real window and a two-member selection. Ready() has to succeed before a or b is used, as
// both are null until then.
struct GroupWindow {
    ViewWindowPlacement placement;
    CreateFixture f{"", false};
    SceneSymbol* a = nullptr;
    SceneSymbol* b = nullptr;

    // Two 16 x 16 mm boxes beside the view's middle, selected together.
    bool Ready()
    {
        if (!placement.Ready(*f.editor->view)) return false;
        // Snapping would pull the members off the pointer's path and spoil the distances that the
        // tests compare.
        f.main.snapToGrid = false;
        f.main.snapToObjects = false;
        // Both services are cleared before Select; the type check in Op() then shows that an edit
        // group operation is still what the selection gets.
        gKDEditorServices.selectGroup = nullptr;
        gKDEditorServices.editGroup = nullptr;
        int w = 0, h = 0;
        f.editor->view->QueryViewSize(w, h);
        // The zoom is set before the middle is computed, because the view transform used for it
        // depends on the zoom.
        f.editor->view->zoom = 4;
        f.editor->UpdateDocument();
        const Vec2<float> middle = f.editor->view->GetViewTransform().InverseTransform(Vec2<float>(w / 2.f, h / 2.f));
        // Centres 12 to either side with half-size 8 leave a gap of 8 between the boxes.
        a = f.Rect(middle.x - 12, middle.y, 8, 8);
        b = f.Rect(middle.x + 12, middle.y, 8, 8);
        KDNode* nodes[] = {NodeOf(f.editor->view->root, a), NodeOf(f.editor->view->root, b)};
        f.editor->Select(nodes, 2, kKDSelectReplace);
        return Op() != nullptr;
    }
    EditGroupOperation* Op() const
    {
        KDOperation* op = f.editor->operation;
        // The operation type is checked before the static_cast, so another operation gives null
        // instead of a wrong pointer.
        return op && op->GetOperationType() == kKDOperationEditGroup ? static_cast<EditGroupOperation*>(op) : nullptr;
    }
    // Puts the pointer on a document point.
    bool PointAt(float x, float y)
    {
        return placement.MoveToView(f.editor->view->GetViewTransform().Transform(Vec2<float>(x, y)));
    }
    // Returns -1 without an edit group operation, distinct from 0, which means that no handle is
    // under the pointer.
    int Handle() const { return Op() ? Op()->handles.currentHandle : -1; }
};

}  // namespace

TEST(EditGroupGui, BodyDragMovesEveryMemberAndRecordsOneCommand)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    GroupWindow w;
    ASSERT_TRUE(w.Ready());
    const Vec2<float> startA = w.a->vPosition, startB = w.b->vPosition;
    ASSERT_TRUE(w.PointAt(startA.x + 2, startA.y + 2));
    // Input sent by xdotool arrives asynchronously. Waiting for the body handle makes sure that
    // the hover has been processed before the button goes down.
    ASSERT_TRUE(VGTestWaitFor([&] { return w.Handle() == kKDHandleBody; })) << w.Handle();
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    // The first move covers 3 units, 12 pixels at zoom 4, enough to count as a drag; the second
    // brings the total to 10.
    ASSERT_TRUE(w.PointAt(startA.x + 5, startA.y + 2));
    ASSERT_TRUE(w.PointAt(startA.x + 12, startA.y + 2));
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.f.editor->commands.nCount == 1; }));
    EXPECT_EQ(w.f.Stack(), std::vector<std::string>{"Move / Resize / Rotate multiple objects"});
    // The pointer stands on whole pixels, each 0.25 units wide at this zoom, hence the wide
    // tolerance. Both members get the same offset, so they are compared with each other far more
    // tightly.
    EXPECT_NEAR(w.a->vPosition.x - startA.x, 10, 0.5);
    EXPECT_NEAR(w.b->vPosition.x - startB.x, w.a->vPosition.x - startA.x, 1e-4);
    w.f.editor->Undo();
    EXPECT_NEAR(w.a->vPosition.x, startA.x, 1e-4);
    EXPECT_NEAR(w.b->vPosition.x, startB.x, 1e-4);
}

TEST(EditGroupGui, HeldLeftArrowMovesEveryMemberAndRecordsOneCommand)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    GroupWindow w;
    ASSERT_TRUE(w.Ready());
    const float startA = w.a->vPosition.x, startB = w.b->vPosition.x;
    ASSERT_TRUE(Xdo({"keydown", "Left"}));
    // The press and at least two auto-repeats.
    const bool repeated = VGTestWaitFor([&] { return w.a->vPosition.x <= startA - 3 + 1e-3f; });
    // The key is released before the result is asserted, so a failed wait does not leave it held
    // down.
    ASSERT_TRUE(Xdo({"keyup", "Left"}));
    ASSERT_TRUE(repeated);
    // The command appears only once the release has been handled, so it is awaited as well.
    ASSERT_TRUE(VGTestWaitFor([&] { return w.f.editor->commands.nCount == 1; }));
    EXPECT_EQ(w.f.Stack(), std::vector<std::string>{"Move / Resize / Rotate multiple objects"});
    // The number of repeats varies from run to run, so only equal movement of both members is
    // checked, not a fixed distance.
    EXPECT_NEAR(w.b->vPosition.x - startB, w.a->vPosition.x - startA, 1e-4);
    w.f.editor->Undo();
    EXPECT_NEAR(w.a->vPosition.x, startA, 1e-4);
    EXPECT_NEAR(w.b->vPosition.x, startB, 1e-4);
}

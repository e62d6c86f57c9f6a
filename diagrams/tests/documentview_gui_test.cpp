// The document view in a window under the X server, driven by xdotool: panning with the space
// bar and a drag, panning with the middle button, and a space typed into an operation that
// captures keys. Every case waits for the view's state, never for a fixed time, and runs on a
// display of its own, where no other test moves the pointer or takes the keyboard.
#include <gtest/gtest.h>

#include "../../llib/gtk/tests/keys_testing.h"
#include "scenetest.h"
#include "viewwindow.h"

namespace {

// A shown window whose paint control is a document view over a recording editor, with the
// pointer over the window's middle.
struct ViewWindow : ViewWindowPlacement {
    KDDocumentManager doc;
    RecordingEditor editor;
    KDDocumentView view{&doc, &editor};

    bool Ready() { return ViewWindowPlacement::Ready(view); }
};

// Space, press, drag, release, space up, each awaited in the view.
void PanWithSpace(ViewWindow& w)
{
    // X pixels are the view's pixels at either scale factor.
    ASSERT_TRUE(Xdo({"keydown", "space"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.view.IsSpaceHeld(); }));
    EXPECT_EQ(w.view.shownCursor, kKDCursorPanReady);
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.view.panning; }));
    EXPECT_EQ(w.view.shownCursor, kKDCursorPanning);
    ASSERT_TRUE(w.MoveBy(40, 20));  // stays inside the view at either scale
    ASSERT_TRUE(VGTestWaitFor([&] { return w.view.panX >= 39.5f; }));
    EXPECT_NEAR(w.view.panY, 20, 1);
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !w.view.panning; }));
    EXPECT_EQ(w.view.shownCursor, kKDCursorPanReady);
    ASSERT_TRUE(Xdo({"keyup", "space"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !w.view.IsSpaceHeld(); }));
    EXPECT_EQ(w.view.shownCursor, KDDocumentView::kKDShownCursorArrow);
    // The editor saw none of it.
    for (const std::string& c : w.editor.calls) EXPECT_NE(c.rfind("BeginMove", 0), 0u) << c;
}

TEST(DocumentViewGui, SpaceAndDragPans)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    ReleaseInput release;
    ViewWindow w;
    ASSERT_TRUE(w.Ready());
    PanWithSpace(w);
}

TEST(DocumentViewGui, MiddleButtonPans)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    ReleaseInput release;
    ViewWindow w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(Xdo({"mousedown", "2"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.view.panning; }));
    EXPECT_EQ(w.view.shownCursor, kKDCursorPanning);
    ASSERT_TRUE(w.MoveBy(-30, 10));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.view.panX <= -29.5f; }));
    ASSERT_TRUE(Xdo({"mouseup", "2"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !w.view.panning; }));
    EXPECT_EQ(w.view.shownCursor, KDDocumentView::kKDShownCursorArrow);
}

TEST(DocumentViewGui, SpaceReachesAnOperationThatCapturesKeys)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    ReleaseInput release;
    ViewWindow w;
    ProbeOperation op;
    op.capturing = true;
    w.editor.operation = &op;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(Xdo({"key", "space"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !op.keys.empty(); }));
    EXPECT_EQ(op.keys[0], 32u);
    EXPECT_FALSE(w.view.IsSpaceHeld());
    EXPECT_NE(w.view.shownCursor, kKDCursorPanReady);
    w.editor.operation = nullptr;
}

}  // namespace

// The editor in a window under the X server, driven by xdotool: a click selects, a band selects
// what it encloses, Shift-click adds and Ctrl-click toggles, with the modifiers read live from
// the keyboard. Every case waits for the selection, never for a fixed time.
#include <gtest/gtest.h>

#include "../../llib/gtk/tests/keys_testing.h"
#include "editortest.h"
#include "viewwindow.h"

namespace {

// Two rectangles, A at the view's middle and B 40 view pixels right of it.
struct EditorWindow {
    ViewWindowPlacement placement;
    EditorFixture f{false};

    bool Ready()
    {
        f.Rect(0, 0);
        f.Rect(40, 0);
        if (!placement.Ready(*f.editor->view)) return false;
        f.editor->UpdateDocument();
        return true;
    }
    // Pointer offsets are view pixels, which are X pixels at either scale factor.
    bool ClickAt(int dx, int dy)
    {
        return placement.MoveBy(dx, dy) && Xdo({"click", "1"});
    }
    std::string Where()
    {
        int vw = 0, vh = 0;
        f.editor->view->QueryViewSize(vw, vh);
        return "pressed at " + std::to_string(f.editor->pressPoint.x) + "," + std::to_string(f.editor->pressPoint.y) +
               " in a view of " + std::to_string(vw) + " x " + std::to_string(vh);
    }
    bool Selected(const std::vector<std::string>& names)
    {
        return VGTestWaitFor([&] {
            std::vector<std::string> got = f.Selection();
            std::sort(got.begin(), got.end());
            return got == names;
        });
    }
};

TEST(EditorGui, ClickBandShiftAndControlSelect)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    // Scale 1 only: under GDK_SCALE=2 a press reaches the view in points while its size is in pixels.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    EditorWindow w;
    ASSERT_TRUE(w.Ready());

    ASSERT_TRUE(w.ClickAt(40, 0));
    ASSERT_TRUE(w.Selected({"B"})) << w.Where();
    EXPECT_EQ(w.f.OperationName(), "edit B");

    // A band from above left of A to below right of B.
    ASSERT_TRUE(w.placement.MoveBy(-30, -30));
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.f.editor->rubberBand; }));
    ASSERT_TRUE(w.placement.MoveBy(70, 30));
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(w.Selected({"A", "B"}));

    ASSERT_TRUE(w.ClickAt(0, 0));
    ASSERT_TRUE(w.Selected({"A"}));
    ASSERT_TRUE(Xdo({"keydown", "shift"}));
    ASSERT_TRUE(w.ClickAt(40, 0));
    ASSERT_TRUE(w.Selected({"A", "B"}));
    ASSERT_TRUE(Xdo({"keyup", "shift", "keydown", "ctrl"}));
    ASSERT_TRUE(w.ClickAt(0, 0));
    ASSERT_TRUE(w.Selected({"B"}));
    ASSERT_TRUE(Xdo({"keyup", "ctrl"}));
    EXPECT_FALSE(w.f.editor->IsAutoScrollTimerRunning());
}

}  // namespace

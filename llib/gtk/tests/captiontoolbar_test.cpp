// The caption toolbar: its view in the window's header bar, the width per button, the tips with
// the shortcut from the key table, clicks, disabled buttons, and the tip text kept as a copy.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chrome_fixture.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/tooltip.h"
#include "llib/gui/captiontoolbar.h"

namespace {

// Drives a caption toolbar with synthetic pointer events and checks what the user would see and
// what the window receives. A fixture builds the window, fills the toolbar and shows the window;
// painting then gives the buttons their boxes, and only after that can events be aimed at them.
// The table here supplies the shortcut text in the tips, matched by command. Command 1106 is
// absent from it on purpose of one case, the tip without a shortcut.
const LKeyToCommandMap kShortcuts[] = {
    {LKey(kLKeyCommand | 'o', false), 1002},
    {LKey(kLKeyCommand | 's', false), 1005},
    {LKey(kLKeyCommand | 'z', false), 1105},
};

struct CaptionFixture {
    VGChromeWindow window;
    LCaptionToolbar toolbar;
    int scale = 1;

    CaptionFixture()
    {
        // Window sizes are given in pixels, so the 400 x 200 points are multiplied: at scale 2 the
        // call gets 800 x 400.
        scale = int(VGTestScale());
        window.CreateCocoaWindow(400 * scale, 200 * scale,
                                 kLWindowStyleTitled | kLWindowStyleClosable | kLWindowStyleMiniaturizable, false,
                                 nullptr);
        gtk_window_set_accept_focus(GTK_WINDOW(window.pNativeWindow), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(window.pNativeWindow), FALSE);
        window.bControlsReady = true;
        // The count must follow the length of kShortcuts. Init comes before AddButton, which adds
        // nothing without it, and before ShowWindow, because Init on a shown window without a
        // header bar makes no view.
        toolbar.Init(window, kShortcuts, 3);
        toolbar.AddButton(689, 1005, "Save Diagram");
        toolbar.AddButton(687, 1105, "Undo last change");
        toolbar.AddButton(688, 1106, "Redo last change");
        window.ShowWindow(true);
    }
    // Runs before the members are destroyed, so the view is taken down while both toolbar and
    // window still exist.
    ~CaptionFixture() { toolbar.DestroyPaintControl(); }
    GtkWidget* View() const { return toolbar.hView; }
    [[nodiscard]] bool Ready()
    {
        // GTK reports a width of 1 until a widget has been allocated, so mapped alone is not
        // enough.
        return VGTestWaitFor([this] {
            GtkWidget* v = View();
            return v && gtk_widget_get_mapped(v) && gtk_widget_get_allocated_width(v) > 1;
        }) && VGTestSettle();
    }
    // Paints once so that the buttons have their boxes.
    void Paint()
    {
        // A failed assertion here leaves Paint only, not the calling test.
        ASSERT_TRUE(VGTestSettle());
        VGDarkRendering picture(View(), scale);
    }
    // Counts from 0 along the linked list and gives null past the end. With i = 1 the loop steps
    // once and stops at the second button.
    LCaptionToolbarButton* Button(int i) const
    {
        LCaptionToolbarButton* b = toolbar.pFirstButton;
        while (b && i-- > 0) b = b->next;
        return b;
    }
    // Aims at the middle of a button's box, so Paint must have run since the button was added.
    // Boxes are in pixels and events in points: at scale 2, a box at x = 0 with width 40 gives (0
    // + 20 + 0.5) / 2 = 10.25.
    void Event(GdkEventType type, const LCaptionToolbarButton* b)
    {
        static guint32 time = 600000;
        // The static clock moves on a second per event and is shared by all fixtures, so stamps
        // never go backwards.
        time += 1000;
        const double x = (b->x + b->width / 2 + 0.5) / scale, y = (b->y + b->height / 2 + 0.5) / scale;
        if (type == GDK_MOTION_NOTIFY)
            VGTestMotion(View(), x, y, time);
        else
            VGTestButton(View(), type, 1, x, y, time, type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0);
    }
};

}  // namespace

TEST(CaptionToolbar, SitsInTheHeaderBarTwentyTwoPointsPerButton)
{
    VG_REQUIRE_GTK();
    CaptionFixture f;
    ASSERT_TRUE(f.Ready());
    GtkWidget* bar = gtk_window_get_titlebar(GTK_WINDOW(f.window.pNativeWindow));
    ASSERT_TRUE(bar && GTK_IS_HEADER_BAR(bar));
    EXPECT_EQ(gtk_widget_get_parent(f.View()), bar);
    EXPECT_EQ(f.toolbar.ButtonCount(), 3);
    double x, y, w, h;
    ASSERT_TRUE(LViewGetFrame(f.View(), x, y, w, h));
    // Three buttons at 22 points make 66. The frame is in points and stays 66 at scale 2, unlike
    // the boxes below, which become 40 wide and 44 apart.
    EXPECT_EQ(w, 66);
    EXPECT_EQ(gtk_widget_get_allocated_width(f.View()), 66);
    EXPECT_EQ(LCaptionToolbarCocoaViewIdForWindow(f.window), kLCaptionToolbarId);
    EXPECT_EQ(LCaptionToolbarCocoaViewForWindow(f.window), f.View());
    f.Paint();
    // Buttons 20 x k square, 22 points apart.
    EXPECT_EQ(f.Button(0)->width, 20 * f.scale);
    EXPECT_EQ(f.Button(1)->x - f.Button(0)->x, 22 * f.scale);
    // Hidden for full screen and back.
    LCaptionToolbarShowForWindow(f.window, false);
    EXPECT_FALSE(gtk_widget_get_visible(f.View()));
    LCaptionToolbarShowForWindow(f.window, true);
    EXPECT_TRUE(gtk_widget_get_visible(f.View()));
    // A shown window keeps its title bar: a second toolbar finds the same header bar.
    LCaptionToolbar second;
    second.Init(f.window, nullptr, 0);
    EXPECT_EQ(gtk_widget_get_parent(second.hView), bar);
    second.DestroyPaintControl();
    VGRunAtScaleTwo();
}

TEST(CaptionToolbar, TipsCarryTheShortcutAndClicksSendTheCommand)
{
    VG_REQUIRE_GTK();
    CaptionFixture f;
    ASSERT_TRUE(f.Ready());
    f.Paint();
    f.Event(GDK_MOTION_NOTIFY, f.Button(0));
    ASSERT_TRUE(f.toolbar.pTip->isShown());
    EXPECT_STREQ(f.toolbar.pTip->text(), "Save Diagram (Ctrl+S)");
    EXPECT_TRUE(f.Button(0)->hot);
    // Redo has no shortcut in the table: its text alone.
    f.Event(GDK_MOTION_NOTIFY, f.Button(2));
    EXPECT_STREQ(f.toolbar.pTip->text(), "Redo last change");
    EXPECT_FALSE(f.Button(0)->hot);
    // Press on one enabled button, release on another: the second's command, then
    // EnableControls (SendCommand).
    f.window.commands.clear();
    // Emptied together with the commands, so the last entry can only come from this click.
    f.window.enabledAfter.clear();
    f.Event(GDK_BUTTON_PRESS, f.Button(0));
    EXPECT_TRUE(f.Button(0)->pressed);
    f.Event(GDK_BUTTON_RELEASE, f.Button(1));
    EXPECT_EQ(f.window.Ids(), std::vector<int>{1105});
    ASSERT_FALSE(f.window.enabledAfter.empty());
    // The window stores the latest command each time EnableControls runs, or 0 if there is none;
    // 1105 therefore shows that the command arrived first.
    EXPECT_EQ(f.window.enabledAfter.back(), 1105);
    f.toolbar.EvMouseOut();
    EXPECT_FALSE(f.toolbar.pTip->isShown());
    VGRunAtScaleTwo();
}

TEST(CaptionToolbar, ADisabledButtonNeitherPressesNorSendsAndHidesTheTip)
{
    VG_REQUIRE_GTK();
    CaptionFixture f;
    ASSERT_TRUE(f.Ready());
    f.Paint();
    VGDarkRendering enabled(f.View(), f.scale);
    f.Event(GDK_MOTION_NOTIFY, f.Button(1));
    ASSERT_TRUE(f.toolbar.pTip->isShown());
    // The pointer leaves before the second picture, so both are taken with no pointer over the
    // toolbar.
    f.toolbar.EvMouseOut();
    f.toolbar.EnableButton(1105, false);
    f.toolbar.EnableButton(4242, false);  // unknown: ignored
    EXPECT_FALSE(f.Button(1)->enabled);
    VGDarkRendering disabled(f.View(), f.scale);
    // The disabled image differs from the enabled one, and only in the second button.
    const LCaptionToolbarButton* b = f.Button(1);
    int changed = 0, elsewhere = 0;
    for (int y = 0; y < enabled.Height(); ++y)
        for (int x = 0; x < enabled.Width(); ++x) {
            const bool differs = enabled.Pixel(x, y) != disabled.Pixel(x, y);
            // Only the column decides: the button's x range, right edge excluded, counts as
            // changed at every height.
            if (x >= b->x && x < b->x + b->width)
                changed += differs;
            else
                elsewhere += differs;
        }
    EXPECT_GT(changed, 10);
    EXPECT_EQ(elsewhere, 0);
    // The tip is first shown over an enabled button, so that its absence afterwards is the
    // disabled button's doing.
    f.Event(GDK_MOTION_NOTIFY, f.Button(0));
    ASSERT_TRUE(f.toolbar.pTip->isShown());
    f.Event(GDK_MOTION_NOTIFY, f.Button(1));
    EXPECT_FALSE(f.toolbar.pTip->isShown());
    f.window.commands.clear();
    f.Event(GDK_BUTTON_PRESS, f.Button(1));
    EXPECT_FALSE(f.Button(1)->pressed);
    f.Event(GDK_BUTTON_RELEASE, f.Button(1));
    EXPECT_TRUE(f.window.commands.empty());
}

TEST(CaptionToolbar, TheTipTextIsACopyOfTheCallers)
{
    VG_REQUIRE_GTK();
    CaptionFixture f;
    ASSERT_TRUE(f.Ready());
    {
        // The inner block frees the buffer before the tip is read, so a toolbar that kept the
        // pointer would fail here.
        std::unique_ptr<char[]> buffer(new char[64]);
        strcpy(buffer.get(), "Open Diagram");
        f.toolbar.AddButton(689, 1002, buffer.get());
        // The caller reuses its buffer, then frees it.
        strcpy(buffer.get(), "Something else entirely");
    }
    // The fourth button was added after the window was shown and has no box until this paint.
    f.Paint();
    f.Event(GDK_MOTION_NOTIFY, f.Button(3));
    ASSERT_TRUE(f.toolbar.pTip->isShown());
    EXPECT_STREQ(f.toolbar.pTip->text(), "Open Diagram (Ctrl+O)");
    f.toolbar.EvMouseOut();
}

TEST(CaptionToolbar, NothingBeforeInitOrOnAShownWindow)
{
    VG_REQUIRE_GTK();
    LCaptionToolbar early;
    early.AddButton(689, 1005, "Save Diagram");
    early.EnableButton(1005, false);
    EXPECT_EQ(early.ButtonCount(), 0);
    VGChromeWindow shown;
    shown.Open(true);
    ASSERT_TRUE(VGTestWaitShown(shown.pNativeWindow));
    LCaptionToolbar late;
    // Unlike the second toolbar in the first test, this one meets a shown window that has no
    // header bar to join.
    late.Init(shown, kShortcuts, 3);
    EXPECT_EQ(late.hView, nullptr);
    late.AddButton(689, 1005, "Save Diagram");
    EXPECT_EQ(late.ButtonCount(), 0);
}

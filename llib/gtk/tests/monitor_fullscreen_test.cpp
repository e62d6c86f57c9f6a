// The full-screen presentation window: entering covers the main screen without a frame, and
// leaving puts back the frame, caption, style, movability and presentation options.
#include <gtest/gtest.h>

#include <string>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/fullscreen.h"
#include "llib/gui/fullscreenwindow.h"

namespace {

// Puts a window into full-screen presentation and back, and compares its state before and after.
// Take copies that state into a plain value, which stays fixed while the window changes. Style and
// options change during the calls themselves, but the size follows through the main loop, so tests
// wait for it after Enter and again after Exit. The presentation options belong to the application
// and outlive a window, so tests that check them set them first.
struct Snapshot {
    int x = 0, y = 0, width = 0, height = 0;
    unsigned long style = 0;
    std::string caption;
    bool movable = true;
    unsigned long options = 0;
};

Snapshot Take(VGTestWindow& window)
{
    Snapshot s;
    // The position is in GTK's units while the client size below is in device pixels, so compare
    // each only with its own kind.
    gtk_window_get_position(GTK_WINDOW(window.pNativeWindow), &s.x, &s.y);
    window.GetClientSize(s.width, s.height);
    s.style = LCocoaWindowImplGetStyleMask(window.pNativeWindow);
    char caption[260];
    LMacWindow::GetCaption(window.hView, caption, sizeof caption);
    s.caption = caption;
    s.movable = LCocoaWindowIsMovable(window.pNativeWindow);
    s.options = LApplicationGetPresentationOptions();
    return s;
}

GdkRectangle MainScreen()
{
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // A display need not name a primary monitor; the first one stands in then.
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle frame;
    gdk_monitor_get_geometry(monitor, &frame);
    return frame;
}

// Monitor geometry comes in GTK's units and the client size in pixels, hence the factor: 1920 x
// 1080 at scale 2 must give 3840 x 2160. Only the size is compared, not the position.
bool CoversMainScreen(VGTestWindow& window)
{
    GdkRectangle screen = MainScreen();
    double scale = window.GetBackingScaleFactor();
    int width = 0;
    int height = 0;
    window.GetClientSize(width, height);
    return width == int(screen.width * scale) && height == int(screen.height * scale);
}

// Returns void because ASSERT_TRUE needs that in a helper.
void OpenTitled(VGTestWindow& window)
{
    window.Open();
    window.SetCaption("Slides");
    // The move comes only after mapping, so that the window manager's first placing does not
    // override it.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(window.pNativeWindow) != FALSE; }, 5000));
    window.MoveWindowPixels(40, 60);
    ASSERT_TRUE(VGTestWaitShown(window.pNativeWindow));
}

}  // namespace

TEST(FullScreenWindow, EnterCoversTheScreenAndExitRestoresEverything)
{
    VG_REQUIRE_GTK();
    // Where the frame goes back to is the window manager's: other tests' windows on a shared
    // display change it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    VGTestWindow window;
    OpenTitled(window);
    // Where the frame goes back to is where the window manager put it first.
    ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow));
    // A known start value, so that the 10 seen after Enter comes from Enter and the 0 after Exit
    // is a restored value.
    LApplicationSetPresentationOptions(0);
    Snapshot before = Take(window);
    ASSERT_EQ(before.caption, "Slides");

    LFullscreenWindow presenter;
    // The presenter holds a plain pointer; the window is declared earlier and therefore outlives
    // it.
    presenter.pWindow = &window;
    presenter.Enter(false);
    EXPECT_TRUE(presenter.bEntered);
    EXPECT_EQ(LApplicationGetPresentationOptions(), 10u);
    EXPECT_EQ(LCocoaWindowImplGetStyleMask(window.pNativeWindow), unsigned(kLWindowStyleBorderless));
    // While presenting, the native window carries an entry under this key; Exit has to remove it
    // again, which is checked below.
    EXPECT_NE(LAssociatedData::getData(window.pNativeWindow, kFullscreenWindowKey), 0);
    ASSERT_TRUE(VGTestWaitFor([&] { return CoversMainScreen(window); }, 5000));
    EXPECT_FALSE(LCocoaWindowIsMovable(window.pNativeWindow));

    presenter.Exit();
    EXPECT_FALSE(presenter.bEntered);
    // Takes a fresh snapshot on each poll, because the old size returns only once the window
    // manager has answered.
    ASSERT_TRUE(VGTestWaitFor([&] {
        Snapshot now = Take(window);
        return now.width == before.width && now.height == before.height;
    }, 5000));
    Snapshot after = Take(window);
    EXPECT_EQ(after.style, before.style);
    EXPECT_EQ(after.caption, "Slides");
    EXPECT_TRUE(after.movable);
    EXPECT_EQ(after.options, 0u);
    EXPECT_EQ(LAssociatedData::getData(window.pNativeWindow, kFullscreenWindowKey), 0);
    // The frame's place once the window manager has met every request of the exit.
    ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow));
    // Taken again because the position in the earlier snapshot may date from before the last move.
    after = Take(window);
    EXPECT_EQ(after.x, before.x) << "the frame goes back where it was";
    EXPECT_EQ(after.y, before.y) << "the frame goes back where it was";
}

TEST(FullScreenWindow, SecondEnterAndSecondExitDoNothing)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    OpenTitled(window);
    // Differs from both 0 and the presentation's own value, so a restore from the wrong source
    // shows up.
    LApplicationSetPresentationOptions(4);
    Snapshot before = Take(window);
    LFullscreenWindow presenter;
    presenter.pWindow = &window;
    presenter.Enter(true);
    ASSERT_TRUE(VGTestWaitFor([&] { return CoversMainScreen(window); }, 5000));
    // Entering again must not take the screen-sized frame as the one to restore.
    presenter.Enter(true);
    presenter.Exit();
    presenter.Exit();
    EXPECT_EQ(LApplicationGetPresentationOptions(), 4u) << "not the presentation's own options";
    EXPECT_TRUE(VGTestWaitFor([&] {
        Snapshot now = Take(window);
        return now.width == before.width && now.height == before.height;
    }, 5000));
    EXPECT_EQ(Take(window).style, before.style);
    // The options are shared by the whole process; put them back for the tests that follow.
    LApplicationSetPresentationOptions(0);
}

TEST(FullScreenWindow, ExitBeforeTheQueuedFrameChangeKeepsTheFrame)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    OpenTitled(window);
    Snapshot before = Take(window);
    LFullscreenWindow presenter;
    presenter.pWindow = &window;
    presenter.Enter(false);
    // No main loop runs between the two calls, so the frame change queued by Enter is still
    // pending when Exit is called.
    presenter.Exit();
    // Gives the queued change its chance to run. If it were still applied, the window would end up
    // screen-sized with nothing left to undo it.
    ASSERT_TRUE(VGTestSettle());
    Snapshot after = Take(window);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_TRUE(after.movable);
}

TEST(FullScreenWindow, NothingWithoutAWindow)
{
    VG_REQUIRE_GTK();
    LApplicationSetPresentationOptions(0);
    LFullscreenWindow presenter;
    // With no window set, Enter must return before touching the application's options, and Exit
    // must cope with never having entered.
    presenter.Enter(false);
    EXPECT_FALSE(presenter.bEntered);
    EXPECT_EQ(LApplicationGetPresentationOptions(), 0u);
    presenter.Exit();
    EXPECT_FALSE(presenter.bEntered);
}

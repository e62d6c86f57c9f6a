// The window delegate: child windows, iconifying, full-screen exits with deferred actions.
#include <gtest/gtest.h>

#include "../windowimpl.h"
#include "gtktest.h"

// The link between windows is kept on both sides: a list in the parent, and a parent pointer plus
// the toolkit's transient-for in the child. Closing the parent must clear the child's side and
// leave the children themselves open, or they would point at a window that is gone.
TEST(WindowDelegate, ClosingAWindowDetachesItsChildWindows)
{
    VG_REQUIRE_GTK();
    VGTestWindow parent, first, second;
    parent.Open();
    first.Open();
    second.Open();
    LCocoaWindowImplAddChildWindow(parent.pNativeWindow, first.pNativeWindow);
    LCocoaWindowImplAddChildWindow(parent.pNativeWindow, second.pNativeWindow);
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(first.pNativeWindow)), GTK_WINDOW(parent.pNativeWindow));
    EXPECT_EQ(g_slist_length(LCocoaWindowImplGet(parent.pNativeWindow)->childWindows), 2u);
    // Only the parent is closed here. The test objects of both children live on, so their native
    // windows can still be asked.
    parent.DestroyCommon();
    for (VGTestWindow* child : {&first, &second}) {
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(child->pNativeWindow)), nullptr);
        EXPECT_EQ(LCocoaWindowImplGet(child->pNativeWindow)->parentWindow, nullptr);
        EXPECT_TRUE(child->IsWindowValid());
    }
}

TEST(WindowDelegate, IconifiedWindowIsNotReallyVisible)
{
    VG_REQUIRE_GTK();
    struct Window : VGTestWindow {
        int hides = 0, shows = 0;
        void EvHide() override { ++hides; }
        void EvShow() override { ++shows; }
    } window;
    window.Open();
    // Iconified once the window manager has met the show's requests: an activation it meets
    // later gives the window back before the toolkit has seen it hidden.
    ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow));
    gtk_window_iconify(GTK_WINDOW(window.pNativeWindow));
    // The window manager iconifies in its own time, so the state is waited for. The hide event
    // must have come before visibility is asked.
    ASSERT_TRUE(VGTestWaitFor([&] { return window.hides == 1; }));
    EXPECT_FALSE(LMacWindow::IsWindowReallyVisible(window.hView));
    EXPECT_FALSE(window.IsWindowVisible());
    gtk_window_deiconify(GTK_WINDOW(window.pNativeWindow));
    EXPECT_TRUE(VGTestWaitFor([&] { return window.shows == 1; }));
    EXPECT_TRUE(LMacWindow::IsWindowReallyVisible(window.hView));
}

// Full screen is granted by the window manager, so the request is made once the window is mapped
// and its effect is waited for. False means it was not reached in time, and the callers then skip
// their test.
static bool EnterFullScreen(VGTestWindow& window)
{
    if (!VGTestWaitFor([&] { return gtk_widget_get_mapped(window.pNativeWindow) != 0; })) return false;
    gtk_window_fullscreen(GTK_WINDOW(window.pNativeWindow));
    return VGTestWaitFor([&] { return window.IsWindowInFullScreen(); });
}

TEST(WindowDelegate, CloseInFullScreenWaitsForTheExit)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    if (!EnterFullScreen(window)) GTEST_SKIP() << "the window manager offers no full screen";
    // The test's own reference keeps the widget's memory alive past its destruction, since the
    // window object lets go of its view in Close and the handler below is still awaited.
    GtkWidget* native = GTK_WIDGET(g_object_ref(window.pNativeWindow));
    struct Seen {
        bool destroyed = false;
        // Starts as true, so the final check passes only if the destroy handler has run and found
        // full screen already off.
        bool fullScreenAtDestroy = true;
    } seen;
    g_signal_connect(native, "destroy", G_CALLBACK(+[](GtkWidget* w, gpointer s) {
                         Seen* seen = static_cast<Seen*>(s);
                         seen->destroyed = true;
                         seen->fullScreenAtDestroy = LCocoaWindowImplGet(w)->fullScreen;
                     }),
                     &seen);
    // Close takes effect in two stages: the window object loses its view at once, while the native
    // window stays until full screen has been left.
    window.Close(kCmdOk);
    EXPECT_EQ(window.hView, nullptr);
    EXPECT_FALSE(seen.destroyed);  // the close waits for the end of the exit
    EXPECT_TRUE(VGTestWaitFor([&] { return seen.destroyed; }));
    EXPECT_FALSE(seen.fullScreenAtDestroy);
    g_object_unref(native);
}

TEST(WindowDelegate, HideInFullScreenHidesAfterTheExit)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    if (!EnterFullScreen(window)) GTEST_SKIP() << "the window manager offers no full screen";
    // The hide is put off in the same way: right after the call the widget is still visible, and
    // it goes once the exit from full screen is over.
    window.ShowWindow(false);
    EXPECT_TRUE(gtk_widget_get_visible(window.pNativeWindow));
    EXPECT_TRUE(VGTestWaitFor([&] { return !gtk_widget_get_visible(window.pNativeWindow); }));
    EXPECT_FALSE(window.IsWindowInFullScreen());
}

TEST(WindowDelegate, KeyStatusChangesReachTheWindow)
{
    VG_REQUIRE_GTK();
    struct Window : VGTestWindow {
        int activations = 0, deactivations = 0;
        void EvActivate() override { ++activations; }
        void EvDeactivate() override { ++deactivations; }
    } window;
    window.Open(false);
    // The two commands are stored with the native window under the activation keys. A change of
    // key status must send them in addition to calling the virtual methods.
    LAssociatedData::setData(71, window.pNativeWindow, kLHandleCommandActiveWindow);
    LAssociatedData::setData(72, window.pNativeWindow, kLHandleCommandDeactiveWindow);
    // The notifications are called directly, so the test needs neither the focus nor a window
    // manager that hands it out.
    window.pWindowManager->windowDidBecomeKey();
    window.pWindowManager->windowDidResignKey();
    EXPECT_EQ(window.activations, 1);
    EXPECT_EQ(window.deactivations, 1);
    // Stops the test if the count is wrong, because the next two lines index the list.
    ASSERT_EQ(window.commands.size(), 2u);
    EXPECT_EQ(window.commands[0].first, 71);
    EXPECT_EQ(window.commands[1].first, 72);
}

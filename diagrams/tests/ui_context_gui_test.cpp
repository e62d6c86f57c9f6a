// A right click on the document view, made on the display's own pointer: the context menu opens
// at the pointer, the point kept for what the menu places is the pointer's, and the open style
// pop-up closes.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../llib/gtk/tests/keys_testing.h"
#include "llib/gtk/modelessdialog.h"
#include "ui_view_testing.h"

namespace {

bool VGHaveXdotool()
{
    gchar* path = g_find_program_in_path("xdotool");
    g_free(path);
    return path != nullptr;
}

// Runs xdotool with the arguments without waiting for it.
bool VGXdotoolAsync(std::initializer_list<std::string> arguments)
{
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<gchar*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return g_spawn_async(nullptr, argv.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH), nullptr, nullptr, nullptr,
                         nullptr);
}

// What the shown menu looked like; the menu is closed once it is seen on the screen.
struct SeenMenu {
    GtkWidget* menu = nullptr;
    bool shown = false;
    int x = 0, y = 0;
    bool popupClosedBefore = false;
    LModelessDialog* popup = nullptr;
};
SeenMenu gSeen;

gboolean VGWatchMenu(gpointer)
{
    if (!gSeen.menu) return G_SOURCE_REMOVE;
    GtkWidget* top = gtk_widget_get_toplevel(gSeen.menu);
    if (!top || !gtk_widget_get_mapped(top)) return G_SOURCE_CONTINUE;
    GdkWindow* window = gtk_widget_get_window(top);
    if (!window) return G_SOURCE_CONTINUE;
    gdk_window_get_origin(window, &gSeen.x, &gSeen.y);
    gSeen.shown = true;
    gtk_menu_popdown(GTK_MENU(gSeen.menu));
    gSeen.menu = nullptr;
    return G_SOURCE_REMOVE;
}

// Lets the menu show, and watches for it on the screen.
bool VGWatchAndShow(MainDialog&, LPopupMenu& menu)
{
    gSeen.menu = menu.hMenu;
    gSeen.popupClosedBefore = gSeen.popup && !gSeen.popup->IsWindowValid();
    g_timeout_add(10, VGWatchMenu, nullptr);
    return false;
}

}  // namespace

TEST_F(ViewTest, RightClickOpensTheMenuAtThePointerAndClosesThePopups)
{
    if (!VGHaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // The real pointer moves: the display is this case's own.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    LModelessDialog* popup = new LModelessDialog;
    ASSERT_TRUE(popup->OpenBlank(w->hView));
    w->pFillDialog = popup;  // the window deletes it
    ASSERT_TRUE(VGTestWaitFor([popup] { return popup->IsWindowValid(); }));
    gSeen = SeenMenu{};
    gSeen.popup = popup;
    w->pPopupMenuHook = VGWatchAndShow;

    // The middle of the document view, on the screen.
    GtkWidget* view = Editor().view->hView;
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(VGTestWaitFor([view] { return gtk_widget_get_mapped(view); }));
    // The window's last layout allocated: the view's place is read from it.
    ASSERT_TRUE(VGTestNextFrame(view));
    GdkWindow* viewWindow = gtk_widget_get_window(view);
    int ox = 0, oy = 0;
    gdk_window_get_origin(viewWindow, &ox, &oy);
    GtkAllocation a;
    gtk_widget_get_allocation(view, &a);
    const bool own = gtk_widget_get_has_window(view);
    const int px = ox + (own ? 0 : a.x) + a.width / 2;
    const int py = oy + (own ? 0 : a.y) + a.height / 2;
    ASSERT_TRUE(VGXdotoolAsync({"mousemove", std::to_string(px), std::to_string(py), "click", "3"}));
    ASSERT_TRUE(VGTestWaitFor([] { return gSeen.shown; }));
    EXPECT_TRUE(gSeen.popupClosedBefore);
    EXPECT_FALSE(popup->IsWindowValid());
    // At the pointer, within the menu's own frame.
    EXPECT_LE(std::abs(gSeen.x - px), 12);
    EXPECT_LE(std::abs(gSeen.y - py), 12);
    // The point kept for Paste and the pop-ups opened from the menu is the pointer's, in pixels.
    const int scale = gtk_widget_get_scale_factor(view);
    EXPECT_LE(std::abs(w->contextMenuX - px * scale), scale);
    EXPECT_LE(std::abs(w->contextMenuY - py * scale), scale);
    w->pPopupMenuHook = nullptr;
}

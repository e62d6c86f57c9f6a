// Windows a new user meets on a screen of 1920 x 1080, reached with the display's own pointer and
// keys: Properties opened from the context menu low on the screen and turned to its tallest
// page lies whole on the work area, and the zoom list's tip leaves its open list alone.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../../llib/gtk/tests/dark_testing.h"
#include "../../llib/gtk/tests/golden.h"
#include "../../llib/gtk/tests/keys_testing.h"
#include "context_menu_testing.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/statusbar.h"
#include "pointer_testing.h"
#include "ui_style_testing.h"

namespace {

bool VGHaveXdotool()
{
    gchar* path = g_find_program_in_path("xdotool");
    g_free(path);
    return path != nullptr;
}

// The frame the window manager gives a window, and the work area of its monitor, in points.
struct VGPlacement {
    GdkRectangle frame{0, 0, 0, 0}, area{0, 0, 0, 0};
    bool Inside() const
    {
        return frame.x >= area.x && frame.y >= area.y && frame.x + frame.width <= area.x + area.width &&
               frame.y + frame.height <= area.y + area.height;
    }
    std::string Text() const
    {
        auto rect = [](const GdkRectangle& r) {
            return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + " x " +
                   std::to_string(r.height);
        };
        return "frame " + rect(frame) + ", work area " + rect(area);
    }
};
VGPlacement VGPlacementOf(GtkWidget* native)
{
    VGPlacement p;
    GdkWindow* window = gtk_widget_get_window(native);
    if (!window) return p;
    gdk_window_get_frame_extents(window, &p.frame);
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(window), window))
        gdk_monitor_get_workarea(monitor, &p.area);
    return p;
}

// Takes the context menu's item of a command with the keys once the menu is up.
struct VGMenuChoice {
    GtkWidget* menu = nullptr;
    int command = 0;
    bool keysSent = false, shown = false, done = false;
    int ticks = 0;
};
VGMenuChoice gChoice;

gboolean VGChooseTick(gpointer)
{
    VGMenuChoice& c = gChoice;
    if (!c.menu) return G_SOURCE_REMOVE;
    if (++c.ticks > 1000 || (c.keysSent && !vgcontext::Up(c.menu))) {
        if (vgcontext::Up(c.menu)) gtk_menu_popdown(GTK_MENU(c.menu));
        c.menu = nullptr;
        c.done = true;
        return G_SOURCE_REMOVE;
    }
    if (c.keysSent || !vgcontext::Up(c.menu)) return G_SOURCE_CONTINUE;
    c.shown = true;
    GtkWidget* item = LCocoaMenuImpl::findFirstItem(c.menu, c.command);
    const int place = item ? vgcontext::KeyPlace(c.menu, item) : -1;
    // The first Down picks the first item.
    if (place < 0 || !Xdo({"key", "Down"}) || !vgcontext::KeysTo(place, "Return")) c.ticks = 1000;
    c.keysSent = true;
    return G_SOURCE_CONTINUE;
}

bool VGChooseHook(MainDialog&, LPopupMenu& menu)
{
    gChoice.menu = menu.hMenu;
    g_timeout_add(10, VGChooseTick, nullptr);
    return false;  // shown, and driven from there
}

class WindowsPointerTest : public StyleTest {
protected:
    // The window with its blank document, placed, active and laid out.
    bool OpenPlaced()
    {
        // As a first start leaves it: maximized, the status bar at the screen's bottom.
        (void)LUserSettingSetString("MainWindow", "Maximized", "1");
        // The dark look's selected tabs take their green, not a colour drawn by lot.
        if (!Open({"LLIBClrseltabon"})) return false;
        GtkWidget* canvas = editor->view->GetPaintView();
        return VGTestWaitMainActive(*w) && VGTestWaitFor([canvas] { return gtk_widget_get_mapped(canvas); }) &&
               VGTestNextFrame(canvas);
    }
    void LinePageCase(const char* caseName, bool dark);
    // A right click at the screen point, then the context menu's item of command with the keys.
    bool ChooseFromContextMenu(int sx, int sy, int command)
    {
        gChoice = VGMenuChoice{};
        gChoice.command = command;
        w->pPopupMenuHook = VGChooseHook;
        const bool clicked = VGPointerTo(sx, sy) && Xdo({"click", "3"});
        const bool ended = clicked && VGTestWaitFor([] { return gChoice.done; }, 20000);
        w->pPopupMenuHook = nullptr;
        return ended && gChoice.shown;
    }
};

}  // namespace

// A shape low in the view, Properties from its context menu, then the Line page, the tallest:
// the window lies whole on the work area, the page shown whole. The case of each look runs at
// each scale in a display of its own: the look is taken once per process.
void WindowsPointerTest::LinePageCase(const char* caseName, bool dark)
{
    if (!VGHaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) {
        for (const char* scale : {"1", "2"}) {
            std::vector<std::pair<std::string, std::string>> variables = {{"GDK_SCALE", scale}};
            if (dark) variables.emplace_back(kVGDarkVariable, "1");
            const VGTestChildResult child = VGTestRunInFullSizePrivateDisplayWith(caseName, variables);
            EXPECT_TRUE(child.passed) << "at scale " << scale << ": " << child.output;
        }
        return;
    }
    if (dark) LDarkThemeSetVariantReader([] { return true; });
    ASSERT_TRUE(OpenPlaced());
    ASSERT_EQ(w->IsDarkThemeOn(), dark);
    KDDocumentView& view = *editor->view;
    GtkWidget* canvas = view.GetPaintView();
    const int scale = gtk_widget_get_scale_factor(canvas);
    // A document point 40 points above the middle of the view's bottom edge.
    const float px = float(gtk_widget_get_allocated_width(canvas) / 2 * scale);
    const float py = float((gtk_widget_get_allocated_height(canvas) - 40) * scale);
    const Vec2<float> low = view.GetViewTransform().InverseTransform(Vec2<float>(px, py));
    SceneSymbol* rect = Rect(low.x, low.y);
    Select({rect});
    ASSERT_TRUE(VGTestNextFrame(canvas));
    int sx = 0, sy = 0;
    ASSERT_TRUE(VGDocumentScreenPoint(view, rect->vPosition, sx, sy));
    ASSERT_TRUE(ChooseFromContextMenu(sx, sy, 3011)) << "no context menu at " << sx << "," << sy;

    ASSERT_TRUE(VGTestWaitFor([this] {
        return editor->propertiesDialog && editor->propertiesDialog->pNativeWindow &&
               gtk_widget_get_mapped(editor->propertiesDialog->pNativeWindow);
    }));
    KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
    GtkWidget* native = dialog->pNativeWindow;
    ASSERT_TRUE(VGTestWaitPlaced(native));
    EXPECT_TRUE(VGPlacementOf(native).Inside()) << "as opened: " << VGPlacementOf(native).Text();

    // The Line tab, clicked.
    KDStylePage* line = dialog->TabPage("Line");
    ASSERT_NE(line, nullptr);
    GtkWidget* tabs = LMacWindow::GetControlHandle(dialog->hView, kKDPropertiesTabBar);
    ASSERT_NE(tabs, nullptr);
    const LTab* lineTab = nullptr;
    for (unsigned i = 0; LTab* t = dialog->tabBar.GetTabAtIndex(i); ++i)
        if (reinterpret_cast<KDStylePage*>(uintptr_t(t->dataTag)) == line) lineTab = t;
    ASSERT_NE(lineTab, nullptr);
    int tx = 0, ty = 0;
    ASSERT_TRUE(VGControlScreenPoint(tabs, (lineTab->rcTab.left + lineTab->rcTab.right) / 2 / scale,
                                     (lineTab->rcTab.top + lineTab->rcTab.bottom) / 2 / scale, tx, ty));
    ASSERT_TRUE(VGClickAt(tx, ty));

    // Settled: the page is up, the window has its size and the window manager has placed it.
    const int top = KDPageUnits(KDMainWindowScale()).RoundH(1.8);
    const int height = int(double(line->ComputeHeightPixels() + top) / scale + 0.5);
    ASSERT_TRUE(VGTestWaitFor([&] {
        return dialog->CurrentPage() == line && gtk_widget_get_mapped(line->hView) &&
               gtk_widget_get_allocated_height(dialog->hView) == height;
    })) << "the Line page's window, " << height << " points high";
    ASSERT_TRUE(VGTestWaitPlaced(native));
    const VGPlacement placed = VGPlacementOf(native);
    EXPECT_TRUE(placed.Inside()) << "on the Line page: " << placed.Text();

    // The whole window as the toolkit draws it: its background, its title bar when it draws one.
    LImageBuffer picture;
    ASSERT_TRUE(VGTestNextFrame(native));
    const int width = gtk_widget_get_allocated_width(native) * scale;
    const int client = gtk_widget_get_allocated_height(native) * scale;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, client);
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(native, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    picture.AllocateNewBuffer(LImageFormat(B8G8R8A8, width, client, false));
    for (int row = 0; row < client; ++row)
        memcpy(picture.GetData() + row * picture.rowBytes,
               cairo_image_surface_get_data(surface) + row * cairo_image_surface_get_stride(surface), size_t(4 * width));
    cairo_surface_destroy(surface);
    const std::string name = std::string("chrome/properties-line") + (dark ? "-dark" : "") + (scale == 2 ? "@2x" : "");
    EXPECT_TRUE(VGGoldenMatches(picture, name.c_str(), 24, 8 * scale * scale));
    dialog->Close();
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

TEST_F(WindowsPointerTest, PropertiesOpenedLowLiesWholeOnTheScreenOnItsLinePage)
{
    VG_REQUIRE_GTK();
    LinePageCase("WindowsPointerTest.PropertiesOpenedLowLiesWholeOnTheScreenOnItsLinePage", false);
}

TEST_F(WindowsPointerTest, PropertiesOpenedLowInTheDarkLookLiesWholeOnTheScreenOnItsLinePage)
{
    VG_REQUIRE_GTK();
    LinePageCase("WindowsPointerTest.PropertiesOpenedLowInTheDarkLookLiesWholeOnTheScreenOnItsLinePage", true);
}

namespace {

// A tooltip of the toolkit on the screen.
bool VGTipShown()
{
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* window = GTK_WIDGET(w->data);
        const char* name = gtk_widget_class_get_css_name(GTK_WIDGET_GET_CLASS(window));
        if (name && strcmp(name, "tooltip") == 0 && gtk_widget_get_mapped(window)) shown = true;
    }
    g_list_free(windows);
    return shown;
}

}  // namespace

// The zoom list's tip goes when a click opens the list and stays away while it is open, the
// pointer resting on the list's button; the list closed, the tip is there again.
TEST_F(WindowsPointerTest, ZoomListTipLeavesItsOpenListAlone)
{
    VG_REQUIRE_GTK();
    if (!VGHaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToFullSizePrivateDisplay(false);
    ASSERT_TRUE(OpenPlaced());
    GtkWidget* list = LMacWindow::GetControlHandle(w->hView, kLStatusBarListId);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(gtk_widget_get_has_tooltip(list));
    ASSERT_TRUE(VGTestWaitFor([list] { return gtk_widget_is_sensitive(list); }));
    int sx = 0, sy = 0;
    ASSERT_TRUE(VGControlScreenPoint(list, gtk_widget_get_allocated_width(list) / 2,
                                     gtk_widget_get_allocated_height(list) / 2, sx, sy));
    ASSERT_TRUE(VGPointerTo(sx, sy));
    ASSERT_TRUE(Xdo({"click", "1"}));
    GtkWidget* menu = GTK_WIDGET(gtk_menu_button_get_popup(GTK_MENU_BUTTON(list)));
    ASSERT_TRUE(VGTestWaitFor([menu] { return vgcontext::Up(menu); })) << "the open list";
    // The pointer rests on the list's button while the list is open; the tip's own timers have
    // had their time.
    ASSERT_TRUE(VGTestPassTimerDue(1500));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_FALSE(gtk_widget_get_has_tooltip(list)) << "the button offers its tip over the open list";
    EXPECT_FALSE(VGTipShown()) << "a tip over the open list";
    ASSERT_TRUE(Xdo({"key", "Escape"}));
    ASSERT_TRUE(VGTestWaitFor([menu] { return !vgcontext::Up(menu); }));
    EXPECT_TRUE(gtk_widget_get_has_tooltip(list));
}

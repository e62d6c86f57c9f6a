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
#include "dialogs/printpreviewdialog.h"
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
    // Placed as above, with a shape selected: the ribbon's Print button is enabled.
    bool OpenPlacedWithASelection()
    {
        if (!OpenPlaced()) return false;
        Select({Rect()});
        return VGTestSettle();
    }
    void LinePageCase(const char* caseName, bool dark);
    // Properties opened over the selected shape from its context menu, shown and placed; null
    // (the failure noted) when it does not come up.
    KDObjectPropertiesDialog* PropertiesFromContextMenu(SceneSymbol* shape)
    {
        int sx = 0, sy = 0;
        EXPECT_TRUE(VGTestNextFrame(editor->view->GetPaintView()));
        if (!VGDocumentScreenPoint(*editor->view, shape->vPosition, sx, sy) || !ChooseFromContextMenu(sx, sy, 3011)) {
            ADD_FAILURE() << "no context menu at " << sx << "," << sy;
            return nullptr;
        }
        const bool shown = VGTestWaitFor([this] {
            return editor->propertiesDialog && editor->propertiesDialog->pNativeWindow &&
                   gtk_widget_get_mapped(editor->propertiesDialog->pNativeWindow);
        });
        EXPECT_TRUE(shown) << "no Properties";
        if (!shown || !VGTestWaitPlaced(editor->propertiesDialog->pNativeWindow)) return nullptr;
        return editor->propertiesDialog;
    }
    void TitleBarDragsCase(const char* caseName, bool dark);
    // The case run in a full-size display of its own at each scale, in the look given.
    static void RunInBothScales(const char* caseName, bool dark)
    {
        for (const char* scale : {"1", "2"}) {
            std::vector<std::pair<std::string, std::string>> variables = {{"GDK_SCALE", scale}};
            if (dark) variables.emplace_back(kVGDarkVariable, "1");
            const VGTestChildResult child = VGTestRunInFullSizePrivateDisplayWith(caseName, variables);
            EXPECT_TRUE(child.passed) << "at scale " << scale << ": " << child.output;
        }
    }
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
    if (!VGTestInPrivateDisplay()) return RunInBothScales(caseName, dark);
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
    KDObjectPropertiesDialog* dialog = PropertiesFromContextMenu(rect);
    ASSERT_NE(dialog, nullptr);
    GtkWidget* native = dialog->pNativeWindow;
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

// The shown labels' texts of a widget and what it holds, appended to text.
void VGLabelText(GtkWidget* widget, gpointer text)
{
    if (GTK_IS_LABEL(widget) && gtk_widget_get_mapped(widget))
        *static_cast<std::string*>(text) += gtk_label_get_text(GTK_LABEL(widget));
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), VGLabelText, text);
}

// A tooltip of the toolkit on the screen; its text into text when given.
bool VGTipShown(std::string* text = nullptr)
{
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* window = GTK_WIDGET(w->data);
        const char* name = gtk_widget_class_get_css_name(GTK_WIDGET_GET_CLASS(window));
        if (name && strcmp(name, "tooltip") == 0 && gtk_widget_get_mapped(window)) {
            shown = true;
            if (text) VGLabelText(window, text);
        }
    }
    g_list_free(windows);
    return shown;
}

// The text of the tooltip on the screen; empty when none is shown.
std::string VGShownTipText()
{
    std::string text;
    (void)VGTipShown(&text);
    return text;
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

namespace {

// The middle of the title bar the window manager draws above a window's client area.
bool VGTitleBarPoint(GtkWidget* native, int& sx, int& sy)
{
    GdkWindow* window = gtk_widget_get_window(native);
    if (!window) return false;
    // A title bar of the toolkit's own (the dark look's) lies inside the window.
    GtkWidget* bar = gtk_window_get_titlebar(GTK_WINDOW(native));
    if (bar && gtk_widget_get_mapped(bar))
        return VGControlScreenPoint(bar, gtk_widget_get_allocated_width(bar) / 2,
                                    gtk_widget_get_allocated_height(bar) / 2, sx, sy);
    GdkRectangle frame{0, 0, 0, 0};
    gdk_window_get_frame_extents(window, &frame);
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    if (oy - frame.y < 6) return false;
    const int scale = gtk_widget_get_scale_factor(native);
    sx = (frame.x + frame.width / 2) * scale;
    sy = (frame.y + oy) / 2 * scale;
    return true;
}

// Whether a lies above b in the window manager's stacking order.
bool VGAboveInStack(GtkWidget* a, GtkWidget* b)
{
    GdkWindow* wa = gtk_widget_get_window(a);
    GdkWindow* wb = gtk_widget_get_window(b);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GList* stack = wa && wb ? gdk_screen_get_window_stack(gdk_window_get_screen(wa)) : nullptr;
    G_GNUC_END_IGNORE_DEPRECATIONS
    int ia = -1, ib = -1, i = 0;  // bottom to top
    for (GList* l = stack; l; l = l->next, ++i) {
        if (l->data == wa) ia = i;
        if (l->data == wb) ib = i;
    }
    g_list_free_full(stack, g_object_unref);
    return ib >= 0 && ia > ib;
}

}  // namespace

// Properties dragged by its title bar through the window manager as a hand drags it, press,
// moves in steps, release, again and again: it stays shown, the editor's own, where it was put.
// The case of each look runs at each scale in a display of its own.
void WindowsPointerTest::TitleBarDragsCase(const char* caseName, bool dark)
{
    if (!VGHaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return RunInBothScales(caseName, dark);
    if (dark) LDarkThemeSetVariantReader([] { return true; });
    ASSERT_TRUE(OpenPlaced());
    ASSERT_EQ(w->IsDarkThemeOn(), dark);
    KDDocumentView& view = *editor->view;
    SceneSymbol* rect = Rect(60, 60);
    Select({rect});
    KDObjectPropertiesDialog* dialog = PropertiesFromContextMenu(rect);
    ASSERT_NE(dialog, nullptr);
    GtkWidget* native = dialog->pNativeWindow;
    int sx = 0, sy = 0;
    const int scale = gtk_widget_get_scale_factor(native);
    for (int drag = 0; drag < 8; ++drag) {
        SCOPED_TRACE("drag " + std::to_string(drag + 1));
        // Every other drag starts from the canvas: a click on the shape there first.
        if (drag % 2 == 1) {
            ASSERT_TRUE(VGDocumentScreenPoint(view, rect->vPosition, sx, sy));
            ASSERT_TRUE(VGUserClick(sx, sy));
            ASSERT_TRUE(VGTestSettle());
            ASSERT_EQ(editor->propertiesDialog, dialog) << "Properties closed by the click on the shape";
        }
        int ax = 0, ay = 0;
        ASSERT_TRUE(VGTitleBarPoint(native, ax, ay)) << "no title bar";
        GdkRectangle before{0, 0, 0, 0};
        gdk_window_get_frame_extents(gtk_widget_get_window(native), &before);
        // Right and down, then back.
        const int dx = (drag % 2 ? -90 : 90) * scale, dy = (drag % 2 ? -40 : 40) * scale;
        ASSERT_TRUE(VGPointerTo(ax - 3, ay) && VGHold(50) && VGPointerTo(ax, ay) && VGHold(50));
        ASSERT_TRUE(Xdo({"mousedown", "1"}) && VGHold(100));
        for (int i = 1; i <= 8; ++i) ASSERT_TRUE(VGPointerTo(ax + dx * i / 8, ay + dy * i / 8) && VGHold(30));
        ASSERT_TRUE(VGHold(100) && Xdo({"mouseup", "1"}) && VGHold(100));
        ASSERT_TRUE(VGTestWaitFor([&] {
            GdkRectangle now{0, 0, 0, 0};
            if (GdkWindow* window = gtk_widget_get_window(native)) gdk_window_get_frame_extents(window, &now);
            return std::abs((now.x - before.x) * scale - dx) <= 2 * scale &&
                   std::abs((now.y - before.y) * scale - dy) <= 2 * scale;
        })) << "the window did not follow the drag: " << VGPlacementOf(native).Text();
        ASSERT_TRUE(VGTestWaitPlaced(native));
        ASSERT_TRUE(VGTestSettle());
        ASSERT_EQ(editor->propertiesDialog, dialog) << "Properties closed";
        ASSERT_TRUE(dialog->IsWindowValid());
        EXPECT_TRUE(gtk_widget_get_visible(native) && gtk_widget_get_mapped(native)) << "Properties hidden";
        GdkWindow* window = gtk_widget_get_window(native);
        EXPECT_TRUE(window && gdk_window_is_viewable(window) &&
                    !(gdk_window_get_state(window) & (GDK_WINDOW_STATE_WITHDRAWN | GDK_WINDOW_STATE_ICONIFIED)));
        EXPECT_TRUE(VGAboveInStack(native, w->pNativeWindow)) << "Properties under the main window";
    }
    // Quick presses and releases on the right part of a title bar the window manager draws,
    // short of its close button, where a minimize button would lie: the window stays shown.
    GtkWidget* ownBar = gtk_window_get_titlebar(GTK_WINDOW(native));
    if (!(ownBar && gtk_widget_get_mapped(ownBar))) {
        for (int offset = 36; offset <= 52; offset += 4) {
            SCOPED_TRACE("quick press " + std::to_string(offset) + " pixels from the right end");
            int ax = 0, ay = 0;
            ASSERT_TRUE(VGTitleBarPoint(native, ax, ay));
            GdkRectangle frame{0, 0, 0, 0};
            gdk_window_get_frame_extents(gtk_widget_get_window(native), &frame);
            ASSERT_TRUE(VGUserClick((frame.x + frame.width) * scale - offset, ay));
            ASSERT_TRUE(VGTestPassTimerDue(300));
            ASSERT_TRUE(VGTestSettle());
            ASSERT_EQ(editor->propertiesDialog, dialog) << "Properties closed";
            GdkWindow* window = gtk_widget_get_window(native);
            EXPECT_TRUE(window && gdk_window_is_viewable(window) &&
                        !(gdk_window_get_state(window) & (GDK_WINDOW_STATE_WITHDRAWN | GDK_WINDOW_STATE_ICONIFIED)))
                << "Properties hidden";
            if (window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED)) break;
        }
    }
    dialog->Close();
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

TEST_F(WindowsPointerTest, PropertiesStaysShownThroughDragsByItsTitleBar)
{
    VG_REQUIRE_GTK();
    TitleBarDragsCase("WindowsPointerTest.PropertiesStaysShownThroughDragsByItsTitleBar", false);
}

TEST_F(WindowsPointerTest, PropertiesStaysShownThroughDragsByItsTitleBarInTheDarkLook)
{
    VG_REQUIRE_GTK();
    TitleBarDragsCase("WindowsPointerTest.PropertiesStaysShownThroughDragsByItsTitleBarInTheDarkLook", true);
}


// The pointer brought over a cell of the side panel in steps and resting there: the cell's
// name shows as a tip, and another cell's name once the pointer rests on that one.
TEST_F(WindowsPointerTest, SidePanelCellsShowTheirNamesAsTips)
{
    VG_REQUIRE_GTK();
    if (!VGHaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToFullSizePrivateDisplay(true);
    ASSERT_TRUE(OpenPlaced());
    KDSymbolPanel* panel = w->SidePanel();
    ASSERT_NE(panel, nullptr);
    panel->Command(kKDCommandCatalogueFirst + 1, 0);
    ASSERT_TRUE(VGTestSettle());
    const double scale = w->GetBackingScaleFactor();
    struct Cell {
        KDPanelGrid* grid;
        int position;
    } const cells[] = {{&panel->symbols, 1}, {&panel->symbols, 4}, {&panel->connectors, 0}};
    for (const Cell& c : cells) {
        KDPanelGrid& grid = *c.grid;
        const std::string name = grid.EntryName(unsigned(c.position));
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        GtkWidget* view = grid.GetPaintView();
        ASSERT_TRUE(VGTestWaitFor([view] { return gtk_widget_get_mapped(view); }));
        const int x = int(grid.CellWidth() * ((c.position % 3) + 0.5) / scale);
        const int y = int(grid.CellHeight() * ((c.position / 3) + 0.5) / scale);
        int sx = 0, sy = 0;
        ASSERT_TRUE(VGControlScreenPoint(view, x, y, sx, sy));
        // In from the left, in steps, then at rest.
        for (int i = 4; i >= 0; --i) ASSERT_TRUE(VGPointerTo(sx - i * int(6 * scale), sy + i) && VGHold(30));
        EXPECT_TRUE(VGTestWaitFor([&] { return VGShownTipText() == name; }, 5000))
            << "tip shown: \"" << VGShownTipText() << "\", hovered " << grid.hovered;
        // A click on the cell, as a user picks the shape: the next cells still name themselves.
        ASSERT_TRUE(VGUserClick(sx, sy));
    }
    // Away from the panel the tip goes.
    int cx = 0, cy = 0;
    GtkWidget* canvas = editor->view->GetPaintView();
    ASSERT_TRUE(VGControlScreenPoint(canvas, gtk_widget_get_allocated_width(canvas) / 2, 40, cx, cy));
    ASSERT_TRUE(VGPointerTo(cx, cy));
    EXPECT_TRUE(VGTestWaitFor([] { return VGShownTipText().empty(); }, 5000));
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

namespace {

// What a case's print preview saw while it was up: the tip on the screen then.
struct VGPreviewVisit {
    bool shown = false;
    std::string tip;
} gPreviewVisit;

}  // namespace

// The pointer brought onto the ribbon's Print button until its tip shows, then a click: the
// preview runs modally with no tip over it, and none shows once it has closed, the pointer
// still there; moved off the button and back, the pointer brings the tip again.
TEST_F(WindowsPointerTest, RibbonTipGoesWhenItsButtonRunsAModalPanel)
{
    VG_REQUIRE_GTK();
    if (!VGHaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToFullSizePrivateDisplay(false);
    ASSERT_TRUE(OpenPlacedWithASelection());
    ASSERT_TRUE(w->IsToolBarItemEnabled(1011));
    int sx = 0, sy = 0, height = 0;
    ASSERT_TRUE(VGRibbonButtonScreenPoint(*w, 1011, sx, sy, &height));
    auto comeOnto = [&] {
        for (int i = 4; i >= 0; --i)
            if (!VGPointerTo(sx + i * 8, sy + i * 20) || !VGHold(30)) return false;
        return VGTestWaitFor([] { return !VGShownTipText().empty(); }, 5000);
    };
    ASSERT_TRUE(comeOnto()) << "no tip on the Print button";
    gPreviewVisit = VGPreviewVisit{};
    gKDPrintPreviewShownHook = [](KDPrintPreviewDialog&) {
        gPreviewVisit.shown = true;
        // The tip's own timers have had their time over the preview.
        (void)VGTestPassTimerDue(1500);
        (void)VGTestSettle();
        gPreviewVisit.tip = VGShownTipText();
        (void)Xdo({"key", "Escape"});
    };
    // The preview runs modally within the click's last pause, or soon after it.
    const bool clicked = VGUserClick(sx, sy) && VGTestWaitFor([] { return gPreviewVisit.shown; });
    gKDPrintPreviewShownHook = nullptr;
    ASSERT_TRUE(clicked) << "no preview";
    EXPECT_EQ(gPreviewVisit.tip, "") << "a tip over the preview";
    ASSERT_TRUE(VGTestPassTimerDue(1500));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(VGShownTipText(), "") << "a tip once the preview closed";
    ASSERT_TRUE(VGPointerTo(sx, sy + height * 3) && VGHold(100));
    EXPECT_TRUE(comeOnto()) << "no tip on coming back";
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

// The pointer brought from the control below the ribbon onto the Print button in one move, as a
// quick hand does, and resting there: the button's tip shows.
TEST_F(WindowsPointerTest, RibbonTipShowsWhenOneMoveBringsThePointerOntoItsButton)
{
    VG_REQUIRE_GTK();
    if (!VGHaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToFullSizePrivateDisplay(false);
    ASSERT_TRUE(OpenPlacedWithASelection());
    int sx = 0, sy = 0;
    ASSERT_TRUE(VGRibbonButtonScreenPoint(*w, 1011, sx, sy));
    // Below the ribbon, on the control under it, at rest.
    for (int i = 4; i >= 2; --i) ASSERT_TRUE(VGPointerTo(sx + i * 8, sy + i * 20) && VGHold(30));
    ASSERT_TRUE(VGTestSettle());
    ASSERT_TRUE(VGPointerTo(sx, sy));
    EXPECT_TRUE(VGTestWaitFor([] { return VGShownTipText().rfind("Preview and print", 0) == 0; }, 5000))
        << "tip shown: \"" << VGShownTipText() << "\"";
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

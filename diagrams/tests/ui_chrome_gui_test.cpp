// The chrome of the started main window as the user sees it: the status bar after the window
// is shrunk and grown back and at the sizes the program is tried at, a menu of the menu bar,
// the Font, Fill and Arrow pages of Properties, the Page Setup pop-up and the main window in
// both looks under a dark desktop theme, each compared with its reference picture at scale one
// and two.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../../llib/gtk/tests/dark_testing.h"
#include "../../llib/gtk/tests/golden.h"
#include "../../llib/gtk/tests/keys_testing.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "catalogues/symbol_graph.h"
#include "dialogs/arrowdialog.h"
#include "dialogs/fontdialog.h"
#include "dialogs/pagedialog.h"
#include "dialogs/printpreviewdialog.h"
#include "documentview.h"
#include "llib/gtk/imageselection.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/pulldown.h"
#include "llib/gtk/statusbar.h"
#include "llib/gtk/window.h"
#include "llib/gui/richtextarea.h"
#include "pointer_testing.h"
#include "symbollib.h"
#include "ui_style_testing.h"

namespace {

// Part of a window's content view, in points, drawn the way the toolkit draws it into a
// picture of device pixels, once the window's next frame has laid it out.
void VGRenderArea(GtkWidget* view, int x, int y, int w, int h, int scale, LImageBuffer& picture)
{
    EXPECT_TRUE(VGTestNextFrame(view)) << "no frame laid the view out";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -x, -y);
    gtk_widget_draw(view, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    picture.AllocateNewBuffer(LImageFormat(B8G8R8A8, w * scale, h * scale, false));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int row = 0; row < h * scale; ++row)
        memcpy(picture.GetData() + row * picture.rowBytes, data + row * cairo_image_surface_get_stride(surface),
               size_t(4) * size_t(w * scale));
    cairo_surface_destroy(surface);
}

std::string VGGoldenName(const char* name)
{
    return std::string("chrome/") + name + (VGTestScale() == 2 ? "@2x" : "");
}

// A control's frame in the window's pixels.
struct VGFrame {
    double x = 0, y = 0, w = 0, h = 0;
};
VGFrame VGControlFrame(LWindow& window, int id, double scale)
{
    VGFrame f;
    if (GtkWidget* view = LMacWindow::GetControlHandle(window.hView, id)) LViewGetFrame(view, f.x, f.y, f.w, f.h);
    return VGFrame{f.x * scale, f.y * scale, f.w * scale, f.h * scale};
}

class ChromeTest : public StyleTest {
protected:
    // The main window resized to width x height pixels, its layout followed. At twice the size
    // the screen holds no such window (the smallest is 125 by 40 characters): the layout the
    // resize runs is run at that size, again if a late allocation of the real window ran its own.
    static bool ResizeTo(MainDialog& w, int width, int height)
    {
        const int s = int(w.GetBackingScaleFactor());
        // Nor does a screen as wide as the window hold it with the window manager's borders.
        GdkRectangle area{0, 0, 0, 0};
        GdkDisplay* display = gdk_display_get_default();
        GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
        if (!monitor) monitor = gdk_display_get_monitor(display, 0);
        if (monitor) gdk_monitor_get_workarea(monitor, &area);
        const bool framed = gtk_window_get_decorated(GTK_WINDOW(w.pNativeWindow));
        if (s == 2 || width + (framed ? 10 : 0) > area.width || height + (framed ? 60 : 0) > area.height) {
            for (int attempt = 0; attempt < 5; ++attempt) {
                w.LayoutControls(width, height);
                if (!VGTestSettle()) return false;
                if (w.painter.GetWidth() == width) return true;
            }
            return false;
        }
        // A window the window manager maximised, or that opened full screen from the settings
        // another program's case left, takes no size.
        gtk_window_unfullscreen(GTK_WINDOW(w.pNativeWindow));
        gtk_window_unmaximize(GTK_WINDOW(w.pNativeWindow));
        gtk_window_resize(GTK_WINDOW(w.pNativeWindow), width, height);
        return VGTestWaitFor([&] {
            int cw = 0, ch = 0;
            w.GetClientSize(cw, ch);
            return cw == width && ch == height && w.painter.GetWidth() == cw;
        }) && VGTestSettle();
    }
    static std::string ClientSize(MainDialog& w)
    {
        int cw = 0, ch = 0;
        w.GetClientSize(cw, ch);
        return std::to_string(cw) + " x " + std::to_string(ch);
    }
    // The width the window's layout last gave the status bar.
    static int StripWidth(MainDialog& w) { return w.painter.GetWidth(); }

    // Properties opened over the selection, turned to its page of that name, shown and laid out.
    KDStylePage* PropertiesPage(const char* name)
    {
        w->ShowProperties();
        KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
        EXPECT_NE(dialog, nullptr);
        KDStylePage* page = dialog ? dialog->TabPage(name) : nullptr;
        EXPECT_NE(page, nullptr) << name;
        if (!page) return nullptr;
        for (unsigned i = 0; LTab* t = dialog->tabBar.GetTabAtIndex(i); ++i)
            if (reinterpret_cast<KDStylePage*>(uintptr_t(t->dataTag)) == page) dialog->tabBar.SelectTabAtIndex(i);
        dialog->Command(kKDPropertiesTabPicked, 0);
        EXPECT_EQ(dialog->CurrentPage(), page);
        EXPECT_TRUE(VGTestWaitFor([page] { return gtk_widget_get_mapped(page->hView); }));
        EXPECT_TRUE(VGTestSettle());
        return page;
    }
    // The whole page against its reference picture: a page shows no changing text, a handful of
    // pixels may differ.
    void ExpectPagePicture(KDStylePage& page, const char* name)
    {
        const int scale = int(w->GetBackingScaleFactor());
        LImageBuffer picture;
        VGRenderArea(page.hView, 0, 0, page.ComputeWidthPixels() / scale, page.ComputeHeightPixels() / scale, scale,
                     picture);
        EXPECT_TRUE(VGGoldenMatches(picture, VGGoldenName(name).c_str(), 24, 8 * scale * scale));
    }

    // The status bar's slider is drawn within the frame it was given, and that within the strip.
    void ExpectSliderInsideTheStrip(MainDialog& w)
    {
        GtkWidget* slider = LMacWindow::GetControlHandle(w.hView, kLStatusBarSliderId);
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(VGTestNextFrame(slider));
        double fx = 0, fy = 0, fw = 0, fh = 0, sx = 0, sy = 0, sw = 0, sh = 0;
        LViewGetFrame(slider, fx, fy, fw, fh);
        LViewGetFrame(w.painter.hView, sx, sy, sw, sh);
        GtkAllocation a;
        gtk_widget_get_allocation(slider, &a);
        EXPECT_LE(a.height, int(std::lround(fh))) << "the slider is taller than its frame";
        int top = 0, left = 0;
        ASSERT_TRUE(gtk_widget_translate_coordinates(slider, w.hView, 0, 0, &left, &top));
        EXPECT_GE(top, int(sy));
        EXPECT_LE(top + a.height, int(std::lround(sy + sh))) << "the slider reaches below the status bar";
    }

    // The zoom row lies inside the window, left to right: list, zoom-out, slider, zoom-in; the
    // list shows the view's zoom.
    void ExpectZoomRow(MainDialog& w, const char* when)
    {
        SCOPED_TRACE(when);
        const double s = w.GetBackingScaleFactor();
        const int cw = StripWidth(w);
        const LStatusBarPart& part = w.parts[w.nZoomPart];
        ASSERT_NE(part.pZoomIn, nullptr);
        ASSERT_NE(part.pZoomOut, nullptr);
        EXPECT_EQ(w.PartLeft(w.nZoomPart) + part.width, cw);
        EXPECT_EQ(part.width, w.StatusBarGetZoomControlWidthPixels());
        const VGFrame list = VGControlFrame(w, kLStatusBarListId, s);
        const VGFrame slider = VGControlFrame(w, kLStatusBarSliderId, s);
        EXPECT_GE(list.x, w.PartLeft(w.nZoomPart));
        EXPECT_LE(list.x + list.w, part.pZoomOut->x);
        EXPECT_LE(part.pZoomOut->x + part.pZoomOut->width, slider.x + 1);
        EXPECT_GT(slider.w, 20 * s);
        EXPECT_LE(slider.x + slider.w, part.pZoomIn->x + 1);
        EXPECT_LE(part.pZoomIn->x + part.pZoomIn->width, cw);
        // Within a percent: the window's own layout truncates, the zoom commands round.
        const int pixelsPerInch = int(72 * s);
        const double percent = w.currentDocumentWindow->editor.view->zoom * 25.4 / pixelsPerInch * 100;
        EXPECT_NEAR(w.StatusBarGetZoomPosition(), std::clamp(percent, 10.0, 800.0), 1.0);
        char shown[260] = {};
        w.PDLGetText(kLStatusBarListId, shown);
        EXPECT_EQ(std::string(shown), std::to_string(w.StatusBarGetZoomPosition()) + "%");
    }

    // The ribbon and the status bar of the main window at 1100 x 750 in the look the child was
    // started with, against the references of that look.
    void ExpectLookUnderADarkDesktopTheme();
};

}  // namespace

TEST_F(ChromeTest, StatusBarFollowsTheWindowThroughAShrinkAndAGrow)
{
    VG_REQUIRE_GTK();
    if (!VGRunAtScaleTwo()) return;
    (void)LUserSettingSetString("MainWindow", "Maximized", "0");
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ResizeTo(*w, 1600, 1000)) << ClientSize(*w);
    ExpectZoomRow(*w, "at 1600 x 1000");
    ASSERT_TRUE(ResizeTo(*w, 1100, 750)) << ClientSize(*w);
    ExpectZoomRow(*w, "shrunk to 1100 x 750");
    ASSERT_TRUE(ResizeTo(*w, 1600, 1000)) << ClientSize(*w);
    ExpectZoomRow(*w, "grown back to 1600 x 1000");

    // The right end of the strip: the zoom part and a little of the text part.
    const int scale = int(w->GetBackingScaleFactor());
    double sx = 0, sy = 0, sw = 0, sh = 0;
    LViewGetFrame(w->painter.hView, sx, sy, sw, sh);
    const int zoomPoints = w->StatusBarGetZoomControlWidthPixels() / scale;
    LImageBuffer picture;
    VGRenderArea(w->hView, int(sx + sw) - zoomPoints - 40, int(sy), zoomPoints + 40, int(sh), scale, picture);
    EXPECT_TRUE(VGGoldenMatches(picture, VGGoldenName("statusbar-zoom").c_str(), 24, picture.widthPixels * 2));
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

// Only items given a check state show a check box: the Edit menu's commands show none, an item
// checked through the menu operations shows its mark.
TEST_F(ChromeTest, MenuItemsShowACheckBoxOnlyWhenTheyCanBeChecked)
{
    VG_REQUIRE_GTK();
    if (!VGRunAtScaleTwo()) return;
    ASSERT_TRUE(Open());
    GtkWidget* edit = LMainMenu::theMainMenu.GetMenuByCaption("Edit");
    ASSERT_NE(edit, nullptr);
    w->EnableControls();
    gtk_menu_popup_at_widget(GTK_MENU(edit), w->hView, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
    GtkWidget* top = gtk_widget_get_toplevel(edit);
    ASSERT_TRUE(VGTestWaitFor([top] { return gtk_widget_get_mapped(top); }));
    ASSERT_TRUE(VGTestNextFrame(top));
    const int scale = int(w->GetBackingScaleFactor());
    LImageBuffer picture;
    VGRenderArea(top, 0, 0, gtk_widget_get_allocated_width(top), gtk_widget_get_allocated_height(top), scale, picture);
    EXPECT_TRUE(VGGoldenMatches(picture, VGGoldenName("menu-edit").c_str(), 24, picture.widthPixels * 2));

    // Cut checked: its mark is drawn, Copy beside it stays as it was.
    GList* items = gtk_container_get_children(GTK_CONTAINER(edit));
    GtkWidget* cut = GTK_WIDGET(items->data);
    GtkWidget* copy = GTK_WIDGET(items->next->data);
    g_list_free(items);
    // Dark pixels in the item's first 24 points, where the check box goes.
    auto inkAtLeft = [scale](GtkWidget* item) {
        LImageBuffer p;
        VGRenderArea(item, 0, 0, gtk_widget_get_allocated_width(item), gtk_widget_get_allocated_height(item), scale, p);
        int ink = 0;
        for (int y = 0; y < p.heightPixels; ++y)
            for (int x = 0; x < 24 * scale && x < p.widthPixels; ++x) {
                const unsigned char* px = p.GetData() + y * p.rowBytes + 4 * x;
                ink += px[3] > 128 && px[0] < 128 ? 1 : 0;
            }
        return ink;
    };
    const int plainCut = inkAtLeft(cut), plainCopy = inkAtLeft(copy);
    w->CheckMenuItem(1102, true);
    ASSERT_TRUE(VGTestSettle());
    EXPECT_GT(inkAtLeft(cut), plainCut + 4 * scale);
    EXPECT_EQ(inkAtLeft(copy), plainCopy);
    gtk_menu_popdown(GTK_MENU(edit));
}

// The six alignment buttons of the Font page show their pictures; bold, italic and underline
// show their letters so.
TEST_F(ChromeTest, FontPageOfPropertiesShowsItsButtonPictures)
{
    VG_REQUIRE_GTK();
    if (!VGRunAtScaleTwo()) return;
    ASSERT_TRUE(Open());
    SceneSymbol* rect = Rect();
    rect->pText = new LRichTextArea;
    Select({rect});
    KDStylePage* page = PropertiesPage("Font");
    ASSERT_NE(page, nullptr);
    static const struct {
        int id;
        bool bold, italic, underline;
    } kStyled[] = {{kKDFontBold, true, false, false}, {kKDFontItalic, false, true, false},
                   {kKDFontUnderline, false, false, true}};
    for (const auto& b : kStyled) {
        SCOPED_TRACE(b.id);
        LGuiFont font;
        LMacWindow::GetControlFont(LMacWindow::GetControlHandle(page->hView, b.id), font);
        EXPECT_EQ(font.IsBold(), b.bold);
        EXPECT_EQ(font.IsItalic(), b.italic);
        EXPECT_EQ(font.underline, b.underline);
    }
    ExpectPagePicture(*page, "font-page");
}

// A chosen radio button of the Fill page shows a dot, never a check box's tick.
TEST_F(ChromeTest, FillPageOfPropertiesShowsRadioButtons)
{
    VG_REQUIRE_GTK();
    if (!VGRunAtScaleTwo()) return;
    ASSERT_TRUE(Open());
    Select({Rect()});
    KDStylePage* page = PropertiesPage("Fill");
    ASSERT_NE(page, nullptr);
    ExpectPagePicture(*page, "fill-page");
}

// The Arrow page's two buttons are push buttons, framed as buttons.
TEST_F(ChromeTest, ArrowPageOfPropertiesShowsPushButtons)
{
    VG_REQUIRE_GTK();
    if (!VGRunAtScaleTwo()) return;
    ASSERT_TRUE(Open());
    Select({Connector(2)});
    KDStylePage* page = PropertiesPage("Arrow");
    ASSERT_NE(page, nullptr);
    ExpectPagePicture(*page, "arrow-page");
}

// The Page Setup pop-up's sliders keep a track the knob moves along, each inside its frame.
TEST_F(ChromeTest, PageSetupPopupShowsItsSlidersWhole)
{
    VG_REQUIRE_GTK();
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(VGTestWaitMainActive(*w));
    w->CmPage();
    KDPageDialog* dialog = static_cast<KDPageDialog*>(w->pPageDialog);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsWindowValid());
    ASSERT_TRUE(VGTestWaitShown(dialog->pNativeWindow));
    ASSERT_TRUE(dialog->IsWindowValid());
    ASSERT_TRUE(VGTestNextFrame(dialog->hView));
    const int scale = int(w->GetBackingScaleFactor());
    for (LEditSliderDouble* pair : {&dialog->bleedSlider, &dialog->scaleSlider}) {
        SCOPED_TRACE(pair == &dialog->bleedSlider ? "bleed" : "scale");
        GtkWidget* slider = LMacWindow::GetControlHandle(pair->hView, LEditSlider::kSlider);
        ASSERT_NE(slider, nullptr);
        double x = 0, y = 0, fw = 0, fh = 0;
        LViewGetFrame(slider, x, y, fw, fh);
        GdkRectangle track;
        gtk_range_get_range_rect(GTK_RANGE(slider), &track);
        // Half a knob at each end, no more.
        EXPECT_GE(track.width, int(fw) - 18) << "frame " << fw;
        EXPECT_LE(gtk_widget_get_allocated_height(slider), int(std::lround(fh)));
    }
    int width = 0, height = 0;
    dialog->GetClientSize(width, height);
    LImageBuffer picture;
    VGRenderArea(dialog->hView, 0, 0, width / scale, height / scale, scale, picture);
    EXPECT_TRUE(VGGoldenMatches(picture, VGGoldenName("page-setup").c_str(), 24, picture.widthPixels * 2));
}

// At the sizes the program is tried at the zoom row's slider lies whole inside the status bar.
TEST_F(ChromeTest, StatusBarShowsItsWholeSliderAtTheSizesTried)
{
    VG_REQUIRE_GTK();
    if (!VGRunAtScaleTwo()) return;
    (void)LUserSettingSetString("MainWindow", "Maximized", "0");
    ASSERT_TRUE(Open());
    const int scale = int(w->GetBackingScaleFactor());
    static const struct {
        int width, height;
        const char* name;
    } kSizes[] = {{1100, 750, "statusbar-1100x750"}, {1920, 1080, "statusbar-1920x1080"}};
    // The layout run at a size the real window cannot take puts the status bar at the window's
    // own bottom, under the documents laid out taller: without its frame a window as wide as the
    // screen fits it and takes the size.
    gtk_window_set_decorated(GTK_WINDOW(w->pNativeWindow), FALSE);
    ASSERT_TRUE(VGTestWindowManagerRoundTrip());
    for (const auto& size : kSizes) {
        SCOPED_TRACE(size.name);
        LImageBuffer picture;
        // A size the real window cannot take is a layout of that size only: the toolkit's next
        // layout of the window at its own size undoes it. The picture counts once the layout and
        // the zoom it shows are still the ones asked for after it was taken.
        for (int attempt = 0;; ++attempt) {
            ASSERT_LT(attempt, 5) << "the window kept its own size: " << ClientSize(*w);
            ASSERT_TRUE(ResizeTo(*w, size.width, size.height)) << ClientSize(*w);
            // The zoom follows the window's width through every size the window manager passed
            // it on the way, so the picture is taken at one zoom.
            w->CmZoom(100);
            ASSERT_TRUE(VGTestWaitFor([&] { return w->StatusBarGetZoomPosition() == 100; }));
            ASSERT_TRUE(VGTestSettle());
            // The strip's right end: the zoom part and the end of the text part, once the toolkit
            // has put the strip where the layout of that size did.
            double sx = 0, sy = 0, sw = 0, sh = 0;
            LViewGetFrame(w->painter.hView, sx, sy, sw, sh);
            ASSERT_TRUE(VGTestWaitFor([&] {
                int left = 0, top = 0;
                return gtk_widget_translate_coordinates(w->painter.hView, w->hView, 0, 0, &left, &top) &&
                       top == int(std::lround(sy)) &&
                       gtk_widget_get_allocated_width(w->painter.hView) == int(std::lround(sw));
            }));
            const int points = w->StatusBarGetZoomControlWidthPixels() / scale + 120;
            VGRenderArea(w->hView, int(sx + sw) - points, int(sy), points, int(sh), scale, picture);
            if (w->painter.GetWidth() == size.width && w->StatusBarGetZoomPosition() == 100) break;
        }
        ExpectSliderInsideTheStrip(*w);
        EXPECT_TRUE(VGGoldenMatches(picture, VGGoldenName(size.name).c_str(), 24, picture.widthPixels * 2));
    }
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

// The five view toggles at the end of the hint bar show a picture, on and off.
TEST_F(ChromeTest, ViewTogglesOfTheHintBarShowTheirPictures)
{
    VG_REQUIRE_GTK();
    if (!VGRunAtScaleTwo()) return;
    ASSERT_TRUE(Open());
    ASSERT_TRUE(VGTestSettle());
    const int scale = int(w->GetBackingScaleFactor());
    // Pixels of the drawings' blue inks, which no button face has.
    auto bluePixels = [scale](GtkWidget* button) {
        // A toggle lays the hint bar out again: its size is read after the next frame.
        EXPECT_TRUE(VGTestNextFrame(button));
        LImageBuffer p;
        VGRenderArea(button, 0, 0, gtk_widget_get_allocated_width(button), gtk_widget_get_allocated_height(button),
                     scale, p);
        int blue = 0;
        for (int y = 0; y < p.heightPixels; ++y)
            for (int x = 0; x < p.widthPixels; ++x) {
                const unsigned char* px = p.GetData() + y * p.rowBytes + 4 * x;  // B, G, R, A
                blue += px[3] > 128 && px[0] > px[2] + 60 ? 1 : 0;
            }
        return blue;
    };
    for (int id : {1700, 1701, 1702, 1703, 1704}) {
        GtkWidget* button = LMacWindow::GetControlHandle(w->hView, id);
        ASSERT_NE(button, nullptr) << id;
        for (const char* state : {"as started", "toggled"}) {
            SCOPED_TRACE(std::to_string(id) + " " + state);
            ASSERT_TRUE(VGTestWaitFor([button] { return gtk_widget_get_mapped(button); }));
            EXPECT_GT(bluePixels(button), 20 * scale * scale);
            w->Command(id, 0);
            ASSERT_TRUE(VGTestSettle());
        }
    }
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

// Under a dark desktop theme each look stays as it is: the light look's ribbon keeps its dark
// captions on light faces and its status bar dark text, the dark look its own greys. Each look
// at each scale runs in a child of its own, started with the theme; the ribbon and the status
// bar are compared, the strips whose texts the theme could make unreadable.
namespace {

bool VGUnderADarkDesktopTheme()
{
    const char* theme = getenv("GTK_THEME");
    return theme && strcmp(theme, "Adwaita:dark") == 0;
}

void VGRunEachScaleUnderADarkDesktopTheme(const char* testName, bool darkLook)
{
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        std::vector<std::pair<std::string, std::string>> variables = {{"GTK_THEME", "Adwaita:dark"},
                                                                      {"GDK_SCALE", scale}};
        if (darkLook) variables.emplace_back(kVGDarkVariable, "1");
        // A screen that holds the window at both scales.
        const VGTestChildResult child = VGTestRunInFullSizePrivateDisplayWith(testName, variables);
        EXPECT_TRUE(child.passed) << child.output;
    }
}

}  // namespace

void ChromeTest::ExpectLookUnderADarkDesktopTheme()
{
    const bool dark = getenv(kVGDarkVariable) != nullptr;
    if (dark) LDarkThemeSetVariantReader([] { return true; });
    (void)LUserSettingSetString("MainWindow", "Maximized", "0");
    // The dark look's selected tab takes its green, not a colour drawn by lot.
    ASSERT_TRUE(Open({"LLIBClrseltabon"}));
    ASSERT_EQ(w->IsDarkThemeOn(), dark);
    Select({Rect()});
    // The window manager places the window first: a resize asked before may be lost to the
    // size it gives the window at its placement.
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    const int scale = int(w->GetBackingScaleFactor());
    gtk_window_unfullscreen(GTK_WINDOW(w->pNativeWindow));
    gtk_window_unmaximize(GTK_WINDOW(w->pNativeWindow));
    gtk_window_resize(GTK_WINDOW(w->pNativeWindow), 1100, 750);
    ASSERT_TRUE(VGTestWaitFor([&] {
        int cw = 0, ch = 0;
        w->GetClientSize(cw, ch);
        return cw == 1100 * scale && ch == 750 * scale && w->painter.GetWidth() == cw;
    })) << ClientSize(*w);
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    const VGFrame ribbon = VGControlFrame(*w, kMainRibbon, 1);
    ASSERT_GT(ribbon.h, 0);
    double sx = 0, sy = 0, sw = 0, sh = 0;
    LViewGetFrame(w->painter.hView, sx, sy, sw, sh);
    ASSERT_GT(sh, 0);
    const struct {
        const char* part;
        int y, h;
    } strips[] = {{"ribbon", 0, int(std::lround(ribbon.y + ribbon.h))}, {"statusbar", int(sy), int(std::lround(sh))}};
    for (const auto& strip : strips) {
        SCOPED_TRACE(strip.part);
        LImageBuffer picture;
        VGRenderArea(w->hView, 0, strip.y, 1100, strip.h, scale, picture);
        const std::string name = std::string(strip.part) + (dark ? "-dark" : "-light") + "-look-dark-desktop";
        EXPECT_TRUE(VGGoldenMatches(picture, VGGoldenName(name.c_str()).c_str(), 24, picture.widthPixels * 2));
    }
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

TEST_F(ChromeTest, MainWindowKeepsTheLightLookUnderADarkDesktopTheme)
{
    VG_REQUIRE_GTK();
    if (!VGUnderADarkDesktopTheme())
        return VGRunEachScaleUnderADarkDesktopTheme("ChromeTest.MainWindowKeepsTheLightLookUnderADarkDesktopTheme",
                                                    false);
    ExpectLookUnderADarkDesktopTheme();
}

TEST_F(ChromeTest, MainWindowKeepsTheDarkLookUnderADarkDesktopTheme)
{
    VG_REQUIRE_GTK();
    if (!VGUnderADarkDesktopTheme())
        return VGRunEachScaleUnderADarkDesktopTheme("ChromeTest.MainWindowKeepsTheDarkLookUnderADarkDesktopTheme",
                                                    true);
    ExpectLookUnderADarkDesktopTheme();
}

// A chart selected on the Graph tab, its values, keys and axis titles hidden with clicks on the
// Value, Key and Axis buttons: the three show their pictures for showing them again.
TEST_F(ChromeTest, GraphTogglesShowTheirOffPicturesOnceClicked)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToFullSizePrivateDisplay(true);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(VGTestWaitMainActive(*w) && VGTestWaitPlaced(w->pNativeWindow));
    w->SetTabToolBarCurSel(4);
    KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(35, 0);
    ASSERT_NE(factory, nullptr);
    KDSymbolGraph* chart = dynamic_cast<KDSymbolGraph*>(factory->CreateSymbol());
    ASSERT_NE(chart, nullptr);
    chart->vPosition = Vec2<float>(100, 80);
    KDObject* o = chart;
    Doc().Append(&o, 1, nullptr);
    editor->UpdateDocument();
    chart->ShowValues(true);
    Select({chart});
    ASSERT_TRUE(VGTestSettle());
    const int scale = int(w->GetBackingScaleFactor());
    int left = 1 << 30, right = 0, top = 0, height = 0;
    for (int command : {5011, 5010, 5007}) {
        SCOPED_TRACE(command);
        int x = 0, y = 0, iw = 0, ih = 0;
        // Enabled, and laid out on the tab just made current.
        ASSERT_TRUE(VGTestWaitFor([&] {
            return w->IsToolBarItemEnabled(command) && w->GetTabbedToolBarControlBounds(command, x, y, iw, ih) && iw > 0;
        }));
        left = std::min(left, x);
        right = std::max(right, x + iw);
        top = y;
        height = ih;
        int sx = 0, sy = 0;
        ASSERT_TRUE(VGControlScreenPoint(w->hView, (x + iw / 2) / scale, (y + ih / 2) / scale, sx, sy));
        ASSERT_TRUE(VGUserClick(sx, sy));
    }
    ASSERT_TRUE(VGTestWaitFor([&] {
        return !chart->AreValuesVisible() && !chart->AreKeysVisible() && !chart->AreAxisTitlesVisible();
    }));
    // Off the ribbon, that no item is drawn hot.
    int cx = 0, cy = 0;
    GtkWidget* canvas = editor->view->GetPaintView();
    ASSERT_TRUE(VGControlScreenPoint(canvas, gtk_widget_get_allocated_width(canvas) - 20,
                                     gtk_widget_get_allocated_height(canvas) - 20, cx, cy));
    ASSERT_TRUE(VGPointerTo(cx, cy) && VGHold(100));
    ASSERT_TRUE(VGTestSettle());
    LImageBuffer picture;
    VGRenderArea(w->hView, left / scale, top / scale, (right - left) / scale, height / scale, scale, picture);
    const std::string name = std::string("chrome/graph-toggles-off") + (scale == 2 ? "@2x" : "");
    EXPECT_TRUE(VGGoldenMatches(picture, name.c_str(), 24, 8 * scale * scale));
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

// The arrow-head picker opened with a click on the Arrow page's second "Change": every kind
// shows whole with its label, the last row too, without scrolling.
TEST_F(ChromeTest, ArrowHeadPickerShowsEveryKindWithItsLabel)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToFullSizePrivateDisplay(true);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(VGTestWaitMainActive(*w) && VGTestWaitPlaced(w->pNativeWindow));
    Select({Connector(2)});
    auto* page = dynamic_cast<KDArrowDialogEm*>(PropertiesPage("Arrow"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(VGTestWaitPlaced(editor->propertiesDialog->pNativeWindow));
    GtkWidget* change = LMacWindow::GetControlHandle(page->hView, kKDArrowChangeB);
    ASSERT_NE(change, nullptr);
    int sx = 0, sy = 0;
    ASSERT_TRUE(VGControlScreenPoint(change, gtk_widget_get_allocated_width(change) / 2,
                                     gtk_widget_get_allocated_height(change) / 2, sx, sy));
    ASSERT_TRUE(VGUserClick(sx, sy));
    ASSERT_TRUE(VGTestWaitFor([page] {
        return page->pPicker && page->pPicker->pNativeWindow && gtk_widget_get_mapped(page->pPicker->pNativeWindow);
    }));
    KDArrowHeadSelection* picker = page->pPicker;
    ASSERT_TRUE(VGTestWaitPlaced(picker->pNativeWindow));
    GtkWidget* list = LMacWindow::GetControlHandle(picker->hView, kKDArrowPickerList);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(VGTestNextFrame(list));
    LImageSelectionList* items = LImageSelectionList::FromControl(*picker, kKDArrowPickerList);
    ASSERT_NE(items, nullptr);
    const int scale = int(w->GetBackingScaleFactor());
    const int shown = gtk_widget_get_allocated_height(list) * scale;
    for (int k = 0; k < 20; ++k) {
        LRectangle cell, icon, label;
        ASSERT_TRUE(items->GetItemRectangles(k, cell, icon, label));
        EXPECT_LE(label.bottom, shown) << KDGetArrowHeadName(k) << "'s label is cut";
    }
    LImageBuffer picture;
    VGRenderArea(picker->hView, 0, 0, gtk_widget_get_allocated_width(picker->hView),
                 gtk_widget_get_allocated_height(picker->hView), scale, picture);
    EXPECT_TRUE(VGGoldenMatches(picture, VGGoldenName("arrow-picker").c_str(), 24, 8 * scale * scale));
    picker->Close(LFourCharCode("ok  "));
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

namespace {

// The print preview's "PDF..." and OK buttons as drawn while the preview is up.
LImageBuffer gPreviewButtons;
bool gPreviewButtonsDrawn = false;

}  // namespace

// The print preview opened with a click on the ribbon's Print button, the pointer away from its
// buttons: "PDF..." is framed as a push button, as OK beside it.
TEST_F(ChromeTest, PrintPreviewShowsPDFAsAPushButton)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToFullSizePrivateDisplay(true);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(VGTestWaitMainActive(*w) && VGTestWaitPlaced(w->pNativeWindow));
    Select({Rect()});
    ASSERT_TRUE(VGTestSettle());
    const int scale = int(w->GetBackingScaleFactor());
    int sx = 0, sy = 0;
    ASSERT_TRUE(VGRibbonButtonScreenPoint(*w, 1011, sx, sy));
    gPreviewButtonsDrawn = false;
    gKDPrintPreviewShownHook = [](KDPrintPreviewDialog& d) {
        const int s = int(d.GetBackingScaleFactor());
        int px = 0, py = 0, pw = 0, ph = 0, ox = 0, oy = 0, ow = 0, oh = 0;
        d.GetControlPixels(kKDPreviewPDF, px, py, pw, ph);
        d.GetControlPixels(kCmdOk, ox, oy, ow, oh);
        // Framed by a few points of the dialog's face.
        const int m = 4 * s, left = std::min(px, ox) - m, top = std::min(py, oy) - m;
        VGRenderArea(d.hView, left / s, top / s, (std::max(px + pw, ox + ow) + m - left) / s,
                     (std::max(py + ph, oy + oh) + m - top) / s, s, gPreviewButtons);
        gPreviewButtonsDrawn = true;
        (void)Xdo({"key", "Escape"});
    };
    const bool shown = VGUserClick(sx, sy) && VGTestWaitFor([] { return gPreviewButtonsDrawn; });
    gKDPrintPreviewShownHook = nullptr;
    ASSERT_TRUE(shown) << "no preview";
    EXPECT_TRUE(VGGoldenMatches(gPreviewButtons, VGGoldenName("print-preview-pdf-ok").c_str(), 24, 8 * scale * scale));
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

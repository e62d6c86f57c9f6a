// The main window and its dialogs in the dark look, as the user sees them: the titles the window
// manager shows, a readable title bar, the whole status bar, the title bar's buttons across
// closing and opening documents, and the Preferences sheet. The look is taken once per process:
// each case runs in a child of its own.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../../llib/gen/tests/support/testsupport.h"
#include "../../llib/gtk/tests/dark_testing.h"
#include "../../llib/gtk/tests/keys_testing.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "dialogs/objectpropertiesdialog.h"
#include "dialogs/setdlg.h"
#include "editor.h"
#include "documentwindow.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/statusbar.h"
#include "llib/gtk/window.h"
#include "llib/gui/captiontoolbar.h"
#include "uitest.h"

namespace {

// In the parent: runs the case again in a child with the dark look, on a display of its own
// (real keys are typed), and answers false. In the child: turns the look on and answers true.
bool VGInDarkChild(const char* testName)
{
    if (!getenv(kVGDarkVariable)) {
        const VGTestChildResult child = VGTestRunInPrivateDisplayWith(testName, {{kVGDarkVariable, "1"}});
        EXPECT_TRUE(child.passed) << child.output;
        return false;
    }
    LDarkThemeSetVariantReader([] { return true; });
    return true;
}

// The mean grey of a widget's pixels as the toolkit draws it.
int VGMeanGrey(GtkWidget* widget)
{
    const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    if (w <= 0 || h <= 0) return -1;
    VGDarkRendering drawn(widget, 1);
    long sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) sum += (drawn.Channel(x, y, 0) + drawn.Channel(x, y, 1) + drawn.Channel(x, y, 2)) / 3;
    return int(sum / (long(w) * h));
}

// The pixels a widget draws with any cover, on a transparent canvas.
int VGInkedPixels(GtkWidget* widget)
{
    return VGDarkRendering(widget, 1).Lit();
}

// The title the window manager reads (_NET_WM_NAME).
std::string VGManagerTitle(GtkWidget* native)
{
    GdkWindow* window = gtk_widget_get_window(native);
    if (!window) return "";
    GdkAtom type = GDK_NONE;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    if (!gdk_property_get(window, gdk_atom_intern_static_string("_NET_WM_NAME"),
                          gdk_atom_intern_static_string("UTF8_STRING"), 0, 1024, FALSE, &type, &format, &length, &data))
        return "";
    std::string text(reinterpret_cast<const char*>(data), size_t(length));
    g_free(data);
    return text;
}

int gVGWPresses = 0;

// Counts the presses of W (the first and every repeat) before the toolkit handles them.
void VGCountWPresses(GdkEvent* event, gpointer)
{
    if (event->type == GDK_KEY_PRESS && (event->key.keyval == GDK_KEY_w || event->key.keyval == GDK_KEY_W))
        ++gVGWPresses;
    gtk_main_do_event(event);
}

void VGType(const char* keys)
{
    const std::string command = std::string("xdotool key --clearmodifiers ") + keys;
    ASSERT_EQ(system(command.c_str()), 0) << command;
    ASSERT_TRUE(VGTestSettle());
}

std::string VGCustomTitle(GtkWidget* native)
{
    GtkWidget* bar = gtk_window_get_titlebar(GTK_WINDOW(native));
    GtkWidget* label = bar && GTK_IS_HEADER_BAR(bar) ? gtk_header_bar_get_custom_title(GTK_HEADER_BAR(bar)) : nullptr;
    if (label && GTK_IS_LABEL(label)) return gtk_label_get_text(GTK_LABEL(label));
    const char* title = bar && GTK_IS_HEADER_BAR(bar) ? gtk_header_bar_get_title(GTK_HEADER_BAR(bar)) : nullptr;
    return title ? title : "";
}

class DarkLookTest : public MainDialogTest {};

}  // namespace

TEST_F(DarkLookTest, MainWindowKeepsItsTitleItsStatusBarAndItsTitleBarButtons)
{
    VG_REQUIRE_GTK();
    if (!VGInDarkChild("DarkLookTest.MainWindowKeepsItsTitleItsStatusBarAndItsTitleBarButtons")) return;
    // As a first start leaves it: maximized.
    (void)LUserSettingSetString("MainWindow", "Maximized", "1");
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->IsDarkThemeOn());
    ASSERT_TRUE(VGTestSettle());
    GtkWidget* native = w->pNativeWindow;
    const std::string title = VGManagerTitle(native);
    EXPECT_FALSE(title.empty()) << "the window manager's title";
    EXPECT_EQ(VGCustomTitle(native), title);

    // The title bar wears the dark grey under its white caption.
    GtkWidget* bar = gtk_window_get_titlebar(GTK_WINDOW(native));
    ASSERT_NE(bar, nullptr);
    EXPECT_LT(VGMeanGrey(bar), 110);

    // Without a document the strip lies wholly inside the window, its zoom-in button too.
    auto stripInside = [w](const char* when) {
        SCOPED_TRACE(when);
        const int s = int(w->GetBackingScaleFactor());
        int height = 0, width = 0;
        double x = 0, y = 0, sw = 0, sh = 0;
        // The window manager's maximize may still be reaching the layout: the strip follows the
        // window's last allocation.
        (void)VGTestWaitFor([&] {
            height = gtk_widget_get_allocated_height(w->hView) * s;
            width = gtk_widget_get_allocated_width(w->hView) * s;
            LViewGetFrame(w->painter.hView, x, y, sw, sh);
            return int((y + sh) * s) == height && int(sw * s) == width;
        }, 5000);
        EXPECT_EQ(int((y + sh) * s), height);
        EXPECT_EQ(int(sw * s), width);
        const LStatusBarPart& part = w->parts[w->nZoomPart];
        ASSERT_NE(part.pZoomIn, nullptr);
        EXPECT_LE(part.pZoomIn->x + part.pZoomIn->width, width);
    };
    stripInside("before any document");

    // The title bar's Save, Undo and Redo stay there when the last document closes and when
    // one opens again.
    auto buttonsShown = [w](const char* when) {
        SCOPED_TRACE(when);
        GtkWidget* view = LCaptionToolbarCocoaViewForWindow(*w);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(VGTestSettle());
        EXPECT_TRUE(gtk_widget_get_mapped(view));
        EXPECT_GE(gtk_widget_get_allocated_width(view), 3 * 20);
        EXPECT_EQ(w->captionToolbar.ButtonCount(), 3);
        // Still the main window's control, and its pictures drawn.
        EXPECT_EQ(w->captionToolbar.hView, view);
        EXPECT_EQ(VGInkedPixels(view), VGInkedPixels(view)) << "drawn the same twice";
        EXPECT_GT(VGInkedPixels(view), 3 * 20);
    };
    buttonsShown("as started");
    ASSERT_TRUE(VGTestWaitFor([native] { return gtk_window_is_active(GTK_WINDOW(native)); }));
    VGType("ctrl+w");
    buttonsShown("after Ctrl+W without a document");
    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    buttonsShown("with a document");
    {
        // The properties tool window's title reads as the main window's does.
        SCOPED_TRACE("properties");
        w->ShowProperties();
        KDObjectPropertiesDialog* properties = w->currentDocumentWindow->editor.propertiesDialog;
        ASSERT_NE(properties, nullptr);
        ASSERT_TRUE(VGTestWaitFor([properties] { return gtk_widget_get_mapped(properties->pNativeWindow); }));
        ASSERT_TRUE(VGTestSettle());
        GtkWidget* title = gtk_window_get_titlebar(GTK_WINDOW(properties->pNativeWindow));
        if (title) {
            EXPECT_LT(VGMeanGrey(title), 110);
        }
        EXPECT_FALSE(VGManagerTitle(properties->pNativeWindow).empty());
        properties->Close();
        ASSERT_TRUE(VGTestSettle());
    }
    const std::string path = documentsFolder + "/kept.vgd";
    ASSERT_TRUE(w->currentDocumentWindow->SetPath(path.c_str()));
    ASSERT_TRUE(w->currentDocumentWindow->Save());
    VGType("ctrl+w");
    ASSERT_TRUE(VGTestWaitFor([w] { return w->currentDocumentWindow == nullptr; }));
    buttonsShown("after the last document closed");
    stripInside("after the last document closed");
    ASSERT_TRUE(w->LoadDocument(path.c_str()));
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    buttonsShown("after a document opened again");

    // Ctrl+W held down closes the document once; its repeats do not quit the program.
    gVGWPresses = 0;
    gdk_event_handler_set(VGCountWPresses, nullptr, nullptr);
    ASSERT_EQ(system("xdotool keydown ctrl+w"), 0);
    EXPECT_TRUE(VGTestWaitFor([] { return gVGWPresses >= 3; })) << "the display repeats the key";
    ASSERT_EQ(system("xdotool keyup ctrl+w"), 0);
    gdk_event_handler_set(reinterpret_cast<GdkEventFunc>(reinterpret_cast<void (*)()>(gtk_main_do_event)), nullptr,
                          nullptr);
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(w->currentDocumentWindow, nullptr);
    ASSERT_NE(w->hView, nullptr);
    EXPECT_TRUE(w->IsWindowVisible());
    buttonsShown("after Ctrl+W was held");
}

namespace {

std::function<void(KDSettingsSheet&)> gVGSheetScript;

}  // namespace

// Preferences in the dark look: its title shows, and its tab view is as dark as the controls on
// its pages.
TEST_F(DarkLookTest, PreferencesShowItsTitleAndADarkTabView)
{
    VG_REQUIRE_GTK();
    if (!VGInDarkChild("DarkLookTest.PreferencesShowItsTitleAndADarkTabView")) return;
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    bool ran = false;
    gVGSheetScript = [&](KDSettingsSheet& sheet) {
        ran = true;
        EXPECT_EQ(VGManagerTitle(sheet.pNativeWindow), "Vellumgraph Preferences");
        EXPECT_EQ(VGCustomTitle(sheet.pNativeWindow), "Vellumgraph Preferences");
        ASSERT_NE(sheet.hTabView, nullptr);
        EXPECT_TRUE(gtk_style_context_has_class(gtk_widget_get_style_context(sheet.hTabView), "ldark"));
        EXPECT_LT(VGMeanGrey(sheet.hTabView), 110);
        sheet.SendCommand(kCmdCancel);
    };
    KDSettingsSheet::pReadyHook = [](KDSettingsSheet& s) { gVGSheetScript(s); };
    EXPECT_FALSE(KDOpenSettingsDialog(w->hView, 0));
    KDSettingsSheet::pReadyHook = nullptr;
    gVGSheetScript = nullptr;
    EXPECT_TRUE(ran);
}


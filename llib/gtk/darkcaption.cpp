// The dark theme of a window: its permission, the dark set-up of layout-built dialogs, turning
// it off, and the caption view that replaces the native title.
#include "llib/gtk/darkcaption.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "darkcontrolsimpl.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/window.h"
#include "windowimpl.h"

// Switches a window's dark look on and off and puts a label into the header bar in place of the
// native title. DarkThemeInitLXA records the permission, styles the native window, builds the
// caption label and then walks the child controls; DisableDarkTheme takes this back and goes on to
// the owner window. While the label stands in a header bar, the GTK title is kept empty, and a
// notify::title handler moves a new title into the label and the window manager's name. The header
// bar, the label's frame and the kept title hang on the GTK objects as keyed data.
static const char* const kLDarkCaptionBarKey = "LDarkCaptionBar";      // native window -> its title bar
static const char* const kLDarkCaptionFrameKey = "LDarkCaptionFrame";  // caption view -> its frame
static const char* const kLDarkCaptionTitleHookKey = "LDarkCaptionTitleHook";

static LDarkCaptionToolbarReader sLDarkCaptionToolbarReader = nullptr;

// The reader reports the left edge and width of a caption tool bar to ResizeCaptionFrame. With
// null the caption is placed as if there were no tool bar.
void LDarkCaptionSetToolbarReader(LDarkCaptionToolbarReader reader)
{
    sLDarkCaptionToolbarReader = reader;
}

struct LDarkCaptionFrame {
    double x, y, w, h;
};

bool LDarkCaptionViewGetFrame(GtkWidget* captionView, double& x, double& y, double& w, double& h)
{
    // Cleared first so that a missing frame reads as zeros; ResizeCaptionFrame does not look at
    // the result and relies on this.
    x = y = w = h = 0;
    auto* frame = captionView ? static_cast<LDarkCaptionFrame*>(g_object_get_data(G_OBJECT(captionView), kLDarkCaptionFrameKey))
                              : nullptr;
    if (!frame) return false;
    x = frame->x;
    y = frame->y;
    w = frame->w;
    h = frame->h;
    return true;
}

// The frame is allocated once per label and overwritten in place afterwards; the label owns it and
// releases it through g_free.
static void LDarkCaptionSetFrame(GtkWidget* captionView, double x, double y, double w, double h)
{
    auto* frame = static_cast<LDarkCaptionFrame*>(g_object_get_data(G_OBJECT(captionView), kLDarkCaptionFrameKey));
    if (!frame) {
        frame = g_new0(LDarkCaptionFrame, 1);
        g_object_set_data_full(G_OBJECT(captionView), kLDarkCaptionFrameKey, frame, g_free);
    }
    *frame = {x, y, w, h};
}

const char* LDarkCaptionViewGetText(GtkWidget* captionView)
{
    return captionView && GTK_IS_LABEL(captionView) ? gtk_label_get_text(GTK_LABEL(captionView)) : "";
}

// --- Child controls ---

void LDarkThemeInitChildControls(GtkWidget* view, bool on)
{
    if (!view || !GTK_IS_CONTAINER(view)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(view));
    for (GList* item = children; item; item = item->next) {
        GtkWidget* child = GTK_WIDGET(item->data);
        // Embedded windows decide for themselves.
        if (LIsCocoaWindowContentView(child)) {
            // An embedded window's content view gets just the style class. The walk does not enter
            // it, so the dark flags of its controls stay as they are.
            LViewSetStyleClass(child, "ldark", on);
            continue;
        }
        LViewEnableDarkTheme(child, on);
        LDarkThemeInitChildControls(child, on);
    }
    g_list_free(children);
}

// --- Permission ---

bool LMacWindow::IsDarkThemeEnabled() const
{
    // The permission alone is not enough: a window can hold it while the global switch is off, and
    // turns dark in this test once the switch is on.
    return LDarkThemeIsEnabledGlobal() && bDarkThemeAllowed;
}

static void LDarkSetNativeLook(GtkWidget* native, bool dark)
{
    LViewSetStyleClass(native, "ldark", dark);
}

// A repeated call returns at once unless the window was built from a layout, in which case the
// whole set-up runs again. The permission is stored before the global switch is tested, so it is
// kept even when nothing is styled yet.
void LMacWindow::DarkThemeInitLXA()
{
    if (bDarkThemeAllowed && !bBuiltFromLayout) return;
    bDarkThemeAllowed = true;
    if (!LDarkThemeIsEnabledGlobal()) return;
    GtkWidget* native = GetCocoaWindow(hView);
    if (bHasNativeWindow) {
        LDarkSetNativeLook(pNativeWindow, true);
    } else {
        // An embedded window finds its host through the child of the top-level window. If the host
        // has no permission, the embedded window gives its own back and leaves before any styling.
        LWindow* host = native ? GetThisProperty(gtk_bin_get_child(GTK_BIN(native))) : nullptr;
        if (host && host != this && !host->bDarkThemeAllowed) {
            bDarkThemeAllowed = false;
            return;
        }
    }
    LCocoaWindowContentViewSetDarkBackground(hView, true);
    if (native) LCocoaWindowImplSetStyleMask(native, LCocoaWindowImplGetStyleMask(native) | kLWindowStyleTexturedBackground);
    // An embedded window shares its host's title bar: the host's caption view stays.
    if (bHasNativeWindow && native && (LCocoaWindowImplGetStyleMask(native) & kLWindowStyleTitled)) {
        // The old label has to go first, because DarkThemeWindowCaptionViewAdd returns without
        // doing anything while pDarkCaptionView is set.
        DarkThemeWindowCaptionViewRemove();
        DarkThemeWindowCaptionViewAdd();
    }
    // Comes after the content view's background, since LViewEnableDarkTheme takes a control's flag
    // from the darkBackground of the content view around it.
    LDarkThemeInitChildControls(hView, true);
}

void LMacWindow::DisableDarkTheme()
{
    // This test also ends the climb through the owners: the permission is cleared before the owner
    // is called, so a window reached a second time returns here.
    if (!bDarkThemeAllowed) return;
    GtkWidget* native = GetCocoaWindow(hView);
    if (bHasNativeWindow) LDarkSetNativeLook(pNativeWindow, false);
    LCocoaWindowContentViewSetDarkBackground(hView, false);
    // Must precede the gtk_window_set_title below. With the permission gone,
    // LDarkCaptionTitleChanged ignores that title instead of taking it into the label and emptying
    // it again.
    bDarkThemeAllowed = false;
    if (pDarkCaptionView && native) {
        gtk_widget_hide(pDarkCaptionView);
        const char* kept = gtk_label_get_text(GTK_LABEL(pDarkCaptionView));
        // The label owns the string behind kept, and both branches below drop or overwrite it, so
        // a copy is taken first. An empty label falls back on captionText.
        char* text = g_strdup(kept && *kept ? kept : captionText.GetBuffer());
        if (auto* bar = static_cast<GtkWidget*>(LAssociatedData::getDataDirect(native, kLDarkCaptionBarKey))) {
            // The header bar holds the label, so taking it out as custom title lets it go;
            // pDarkCaptionView is therefore cleared in this branch.
            gtk_header_bar_set_custom_title(GTK_HEADER_BAR(bar), nullptr);
            gtk_style_context_remove_class(gtk_widget_get_style_context(bar), "ldark");
            gtk_header_bar_set_title(GTK_HEADER_BAR(bar), text);
            pDarkCaptionView = nullptr;
        } else {
            // Without a header bar the label still belongs to the native window, so it is emptied
            // and pDarkCaptionView stays valid for a later DarkThemeWindowCaptionViewRemove.
            gtk_label_set_text(GTK_LABEL(pDarkCaptionView), "");
        }
        gtk_window_set_title(GTK_WINDOW(native), text);
        g_free(text);
    }
    if (hView) LDarkThemeInitChildControls(hView, false);
    LWindow* owner = GetRealParent();
    if (owner && owner != this) owner->DisableDarkTheme();
}

// --- The caption view ---

static const char* const kLDarkCaptionManagerTitleKey = "LDarkCaptionManagerTitle";

// While the caption view shows the title the toolkit's title stays empty (the title bar would
// size itself by it), but the window manager and the task list still name the window.
static void LDarkCaptionSetManagerTitle(GtkWidget* native, const char* text)
{
    // The text is copied because a window that is not realised has no GdkWindow to name yet. The
    // realize handler reads the latest copy then, and the hook flag keeps it from being connected
    // twice.
    g_object_set_data_full(G_OBJECT(native), kLDarkCaptionManagerTitleKey, g_strdup(text ? text : ""), g_free);
    if (!g_object_get_data(G_OBJECT(native), "LDarkCaptionManagerTitleHook")) {
        g_signal_connect_after(native, "realize", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                                   const char* kept = static_cast<const char*>(
                                       g_object_get_data(G_OBJECT(w), kLDarkCaptionManagerTitleKey));
                                   if (kept && *kept) gdk_window_set_title(gtk_widget_get_window(w), kept);
                               }),
                               nullptr);
        g_object_set_data(G_OBJECT(native), "LDarkCaptionManagerTitleHook", GINT_TO_POINTER(1));
    }
    if (GdkWindow* window = gtk_widget_get_window(native)) gdk_window_set_title(window, text ? text : "");
}

// SetCaption changes the native title: while the caption view is in use it takes the text.
static void LDarkCaptionTitleChanged(GObject* object, GParamSpec*, gpointer)
{
    GtkWindow* native = GTK_WINDOW(object);
    const char* title = gtk_window_get_title(native);
    // The handler empties the title itself further down, which raises notify::title again; that
    // nested call ends here.
    if (!title || !*title) return;
    LWindow* window = LCocoaWindow::GetThisProperty(gtk_bin_get_child(GTK_BIN(native)));
    if (!window || !window->pDarkCaptionView || !window->IsDarkThemeEnabled()) return;
    // Without a header bar of our own the native title is what the user reads, so it must keep its
    // text.
    if (!LAssociatedData::getDataDirect(native, kLDarkCaptionBarKey)) return;
    window->captionText = title;
    gtk_label_set_text(GTK_LABEL(window->pDarkCaptionView), title);
    // title points into the window's own storage, which setting the title to an empty string
    // releases, so the text is copied before that.
    const std::string kept = title;
    gtk_window_set_title(native, "");
    LDarkCaptionSetManagerTitle(GTK_WIDGET(native), kept.c_str());
    window->ResizeCaptionFrame();
}

void LMacWindow::DarkThemeWindowCaptionViewAdd()
{
    GtkWidget* native = GetCocoaWindow(hView);
    if (pDarkCaptionView || !native || !bHasNativeWindow) return;
    // Must happen before the native title is emptied below, or a caption known just to GTK would
    // be lost.
    if (captionText.GetLength() == 0) {
        const char* title = gtk_window_get_title(GTK_WINDOW(native));
        if (title) captionText = title;
    }
    GtkWidget* label = gtk_label_new(captionText.GetBuffer());
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    gtk_label_set_xalign(GTK_LABEL(label), 0.5);
    gtk_label_set_selectable(GTK_LABEL(label), FALSE);
    // The caption is as wide as its frame, whatever its text.
    gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
    gtk_style_context_add_class(gtk_widget_get_style_context(label), "ldarkcaption");
    GdkRGBA white = {1, 1, 1, 1};
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_override_color(label, GTK_STATE_FLAG_NORMAL, &white);
    G_GNUC_END_IGNORE_DEPRECATIONS

    int fw = 0, fh = 0;
    GetWindowSize(fw, fh);
    // Sizes come in pixels and frames are kept in points: 800 pixels at scale 2 give W = 400 and a
    // frame from 65 to 335, 270 wide.
    const double scale = GetBackingScaleFactor();
    const double W = fw / scale;
    LDarkCaptionSetFrame(label, 65, 3, W - 130, 17);

    // The title bar of a window can only be replaced before it is realised; a window shown
    // already keeps its native title so that its caption stays readable.
    auto* bar = static_cast<GtkWidget*>(LAssociatedData::getDataDirect(native, kLDarkCaptionBarKey));
    if (!bar && !gtk_widget_get_realized(native)) {
        bar = gtk_header_bar_new();
        gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
        gtk_window_set_titlebar(GTK_WINDOW(native), bar);
        // Remembering the bar on the native window lets a later call reuse it after the label was
        // removed, when the window may be realised already.
        LAssociatedData::setDataDirect(bar, native, kLDarkCaptionBarKey);
        gtk_widget_show(bar);
    }
    // The native window stays while labels come and go, so the mark prevents a second handler when
    // the caption view is built again.
    if (!g_object_get_data(G_OBJECT(native), kLDarkCaptionTitleHookKey)) {
        g_signal_connect(native, "notify::title", G_CALLBACK(LDarkCaptionTitleChanged), nullptr);
        g_object_set_data(G_OBJECT(native), kLDarkCaptionTitleHookKey, GINT_TO_POINTER(1));
    }
    if (bar) {
        gtk_style_context_add_class(gtk_widget_get_style_context(bar), "ldark");
        gtk_header_bar_set_custom_title(GTK_HEADER_BAR(bar), label);
        gtk_widget_show(label);
        pDarkCaptionView = label;
        gtk_window_set_title(GTK_WINDOW(native), "");
        LDarkCaptionSetManagerTitle(native, captionText.GetBuffer());
    } else {
        // Kept by the native window, out of sight.
        LAssociatedData::setDataDirect(label, native, "LDarkCaptionLabel");
        pDarkCaptionView = label;
    }
    ResizeCaptionFrame();
}

void LMacWindow::DarkThemeWindowCaptionViewRemove()
{
    if (!pDarkCaptionView) return;
    GtkWidget* native = GetCocoaWindow(hView);
    if (GtkWidget* parent = gtk_widget_get_parent(pDarkCaptionView)) {
        if (GTK_IS_HEADER_BAR(parent))
            gtk_header_bar_set_custom_title(GTK_HEADER_BAR(parent), nullptr);
        else
            gtk_container_remove(GTK_CONTAINER(parent), pDarkCaptionView);
    }
    // Drops the label that was stored out of sight because there was no header bar; with a header
    // bar nothing is stored under this key.
    if (native) LAssociatedData::setDataDirect(nullptr, native, "LDarkCaptionLabel");
    pDarkCaptionView = nullptr;
}

// With W = 400 and a text of 100 the frame is x = 65, w = 270. A text of 300 exceeds 270 and gets
// min(302, 335) = 302. A tool bar at 10, 150 wide, ends at 160, past the centred start of 150, so
// the frame becomes x = 160, w = min(100, 185) = 100.
void LMacWindow::ResizeCaptionFrame()
{
    if (!pDarkCaptionView) return;
    double x, y, w, h;
    LDarkCaptionViewGetFrame(pDarkCaptionView, x, y, w, h);
    // A fresh layout measures the whole text; the label's own layout may already be shortened with
    // an ellipsis to fit its present width.
    PangoLayout* layout = gtk_widget_create_pango_layout(pDarkCaptionView, gtk_label_get_text(GTK_LABEL(pDarkCaptionView)));
    int textWidth = 0;
    pango_layout_get_pixel_size(layout, &textWidth, nullptr);
    g_object_unref(layout);
    int fw = 0, fh = 0;
    GetWindowSize(fw, fh);
    const double W = fw / GetBackingScaleFactor();
    const double tw = textWidth;
    x = 65;
    w = W - 130;
    if (tw > W - 130) w = std::min(tw + 2, W - 65);
    // A caption tool bar reaching past where a centred caption starts pushes the caption right.
    double bx = 0, bw = 0;
    if (sLDarkCaptionToolbarReader && sLDarkCaptionToolbarReader(*this, bx, bw) && bx + bw > (W - tw) / 2) {
        x = bx + bw;
        w = std::min(tw, W - bw - 65);
    }
    LDarkCaptionSetFrame(pDarkCaptionView, x, y, w, h);
    // The request asks for the text only: a request of the frame's width, which follows the
    // window's, would widen the title bar with it and never let the window settle.
    const double request = std::min(w, tw + 2);
    // In a very narrow window w turns negative, for example W = 60 gives W - 65 = -5. The request
    // is then 0, because GTK reads -1 as unset.
    gtk_widget_set_size_request(pDarkCaptionView, request > 0 ? int(request) : 0, -1);
}

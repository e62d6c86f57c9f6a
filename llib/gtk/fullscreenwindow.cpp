// Full-screen presentation of a top-level window: borderless over the main screen, pinned,
// above the panels, minimised while the application is in the background; everything it
// changed is put back on leaving.
#include "llib/gui/fullscreenwindow.h"

#include <gtk/gtk.h>

#include "llib/gtk/fullscreen.h"
#include "llib/gui/captiontoolbar.h"
#include "windowimpl.h"

// --- Presentation options and movability ---

static unsigned long gLPresentationOptions = 0;

unsigned long LApplicationGetPresentationOptions()
{
    return gLPresentationOptions;
}

void LApplicationSetPresentationOptions(unsigned long options)
{
    gLPresentationOptions = options;
}

static const char* const kLWindowPinnedKey = "lwindow-pinned";

static void LWindowApplyMovable(GtkWidget* native)
{
    GdkWindow* window = gtk_widget_get_window(native);
    // Before the widget is realised there is no GdkWindow to restrict; the realize handler repeats
    // the call once there is one.
    if (!window) return;
    bool pinned = g_object_get_data(G_OBJECT(native), kLWindowPinnedKey) != nullptr;
    // With GDK_FUNC_ALL set, the other bits are the functions taken away.
    gdk_window_set_functions(window, pinned ? GdkWMFunction(GDK_FUNC_ALL | GDK_FUNC_MOVE) : GDK_FUNC_ALL);
}

static void LWindowOnRealize(GtkWidget* native, gpointer)
{
    LWindowApplyMovable(native);
}

void LCocoaWindowSetMovable(GtkWidget* native, bool movable)
{
    if (!native || !GTK_IS_WINDOW(native)) return;
    // The marker key has the handler connected once per widget, however often the window is pinned
    // and released.
    if (!g_object_get_data(G_OBJECT(native), "lwindow-pinned-watch")) {
        g_signal_connect(native, "realize", G_CALLBACK(LWindowOnRealize), nullptr);
        g_object_set_data(G_OBJECT(native), "lwindow-pinned-watch", GINT_TO_POINTER(1));
    }
    // Storing null removes the key, so pinned means that the key is present; a window never passed
    // here counts as movable.
    g_object_set_data(G_OBJECT(native), kLWindowPinnedKey, movable ? nullptr : GINT_TO_POINTER(1));
    LWindowApplyMovable(native);
}

bool LCocoaWindowIsMovable(GtkWidget* native)
{
    return native && g_object_get_data(G_OBJECT(native), kLWindowPinnedKey) == nullptr;
}

// --- Presentation ---

static GdkRectangle LFullscreenMainScreenFrame()
{
    GdkRectangle frame = {0, 0, 0, 0};
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    // A display may report no primary monitor, and then its first one is used; without a display
    // the frame stays 0, 0, 0, 0.
    if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
    if (monitor) gdk_monitor_get_geometry(monitor, &frame);
    return frame;
}

// Queued after the style change, so that the borderless window takes the screen's frame.
static gboolean LFullscreenApplyFrame(gpointer data)
{
    LFullscreenWindow* self = static_cast<LFullscreenWindow*>(data);
    // Returning G_SOURCE_REMOVE destroys this source, so its id is cleared first; otherwise Exit
    // or the next Enter would try to remove a source that is gone.
    self->nPendingFrame = 0;
    LMacWindow* window = self->pWindow;
    GtkWidget* native = window ? window->pNativeWindow : nullptr;
    if (!native) return G_SOURCE_REMOVE;
    GdkRectangle frame = LFullscreenMainScreenFrame();
    double scale = window->GetBackingScaleFactor();
    gtk_window_move(GTK_WINDOW(native), frame.x, frame.y);
    // The move takes the monitor's geometry as it is, but the size is multiplied by the backing
    // scale: a 1920 by 1080 frame at scale 2 is passed as 3840 by 2160.
    window->SizeDialogPixels(int(frame.width * scale), int(frame.height * scale));
    LCocoaWindowSetMovable(native, false);
    return G_SOURCE_REMOVE;
}

// The window follows the application: out of the way while another program is in front.
static void LFullscreenOnActivity(bool active, void* data)
{
    LFullscreenWindow* self = static_cast<LFullscreenWindow*>(data);
    LMacWindow* window = self->pWindow;
    if (!window || !window->IsWindowValid() || !window->pNativeWindow) return;
    if (active)
        gtk_window_deiconify(GTK_WINDOW(window->pNativeWindow));
    else
        gtk_window_iconify(GTK_WINDOW(window->pNativeWindow));
}

static bool LFullscreenKeptAbove(GtkWidget* native)
{
    GdkWindow* window = gtk_widget_get_window(native);
    return window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ABOVE);
}

// Reads the current presentation options, so callers set or restore them first. Enter has just set
// both hide bits and raises the window with saved false; on leaving, options of 0 and a window
// that was not kept above before lower it again.
static void LFullscreenApplyOptions(GtkWidget* native, bool saved)
{
    unsigned long hides = kLPresentationHideDock | kLPresentationHideMenuBar;
    gtk_window_set_keep_above(GTK_WINDOW(native), (LApplicationGetPresentationOptions() & hides) != 0 || saved);
}

LFullscreenWindow::~LFullscreenWindow()
{
    // The idle source and the activity observer both hold a raw pointer to this object, so they
    // must be gone before its memory is.
    Exit();
}

void LFullscreenWindow::Enter(bool)
{
    // A second Enter would overwrite the saved values with the full-screen ones, and Exit would
    // then have nothing to go back to.
    if (!pWindow || bEntered) return;
    GtkWidget* native = pWindow->pNativeWindow;
    if (!native || !pWindow->hView) return;

    gtk_window_get_position(GTK_WINDOW(native), &savedX, &savedY);
    pWindow->GetClientSize(savedClientWidth, savedClientHeight);
    LWindow* top = pWindow->GetRealParent();
    bParentInSystemFullScreen = top && top->IsWindowInFullScreen();
    // The window manager's own full screen would hold the frame.
    if (bParentInSystemFullScreen && top == pWindow) gtk_window_unfullscreen(GTK_WINDOW(native));

    savedPresentationOptions = LApplicationGetPresentationOptions();
    LApplicationSetPresentationOptions(kLPresentationHideDock | kLPresentationHideMenuBar);
    // Read before the next call raises the window, or the saved state could be the full-screen
    // one.
    savedKeepAbove = LFullscreenKeptAbove(native);
    LFullscreenApplyOptions(native, false);

    LMacWindow::GetCaption(pWindow->hView, szSavedCaption, sizeof szSavedCaption);
    if (pWindow->IsDarkThemeOn()) pWindow->DarkThemeWindowCaptionViewRemove();
    LCaptionToolbarShowForWindow(*pWindow, false);
    LAssociatedData::setData(1, native, kFullscreenWindowKey);

    savedStyleMask = LCocoaWindowImplGetStyleMask(native);
    if (nPendingFrame) g_source_remove(nPendingFrame);
    nPendingFrame = g_idle_add(LFullscreenApplyFrame, this);
    LCocoaWindowImplSetStyleMask(native, kLWindowStyleBorderless);

    LApplicationAddActivityObserver(LFullscreenOnActivity, this);
    bObserving = true;
    bEntered = true;
}

void LFullscreenWindow::Exit()
{
    if (!pWindow || !bEntered) return;
    // If the main loop has not been idle since Enter, the frame change is still queued and would
    // stretch the window over the screen after its old size was put back.
    if (nPendingFrame) {
        g_source_remove(nPendingFrame);
        nPendingFrame = 0;
    }
    if (bObserving) {
        LApplicationRemoveActivityObserver(this);
        bObserving = false;
    }
    // Restored even when the native window is gone, as the options are shared by the whole
    // application, and ahead of LFullscreenApplyOptions, which reads them.
    LApplicationSetPresentationOptions(savedPresentationOptions);
    GtkWidget* native = pWindow->pNativeWindow;
    if (native) {
        // The old style comes back before the position and size, which were measured with it in
        // place.
        LCocoaWindowImplSetStyleMask(native, savedStyleMask);
        LFullscreenApplyOptions(native, savedKeepAbove);
        LWindow* top = pWindow->GetRealParent();
        // The flag dates from Enter, so system full screen returns only where it was on then,
        // including when the top window is this one.
        if (bParentInSystemFullScreen && top && top->pNativeWindow) gtk_window_fullscreen(GTK_WINDOW(top->pNativeWindow));
        if (pWindow->IsDarkThemeOn()) pWindow->DarkThemeWindowCaptionViewAdd();
        LCaptionToolbarShowForWindow(*pWindow, true);
        pWindow->SetCaption(szSavedCaption);
        LCocoaWindowSetMovable(native, true);
        gtk_window_move(GTK_WINDOW(native), savedX, savedY);
        pWindow->SizeDialogPixels(savedClientWidth, savedClientHeight);
        LAssociatedData::setData(0, native, kFullscreenWindowKey);
    }
    // Cleared without a native window too, so that a later Enter saves and starts afresh.
    bEntered = false;
}

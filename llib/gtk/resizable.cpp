// Resizable windows: size-change reports from the native window, relayout and minimum size.
#include "llib/gtk/resizable.h"

#include <cmath>

#include "llib/gtk/eventqueue.h"
#include "windowimpl.h"

static const char* const kLResizableStateKey = "LResizableState";
static const char* const kLMinimumSizeKey = "LMinimumSizePoints";

// --- Edges and frames ---

int LResizableEdgeCode(const LCocoaRect& p, const LCocoaRect& n)
{
    bool sameOrigin = p.x == n.x && p.y == n.y;
    if (p.width == n.width) return sameOrigin ? kLResizeEdgeTop : kLResizeEdgeBottom;
    if (p.height == n.height) return sameOrigin ? kLResizeEdgeRight : kLResizeEdgeLeft;
    bool xChanged = p.x != n.x;
    bool yChanged = p.y != n.y;
    bool rightChanged = p.x + p.width != n.x + n.width;
    bool topChanged = p.y + p.height != n.y + n.height;
    if (xChanged && yChanged) return kLResizeEdgeBottomLeft;
    if (rightChanged && yChanged) return kLResizeEdgeBottomRight;
    if (xChanged) return topChanged ? kLResizeEdgeTopLeft : kLResizeEdgeNone;
    if (rightChanged && topChanged) return kLResizeEdgeTopRight;
    return kLResizeEdgeNone;
}

static GdkMonitor* LResizableMonitor(GtkWidget* native)
{
    GdkDisplay* display = native ? gtk_widget_get_display(native) : gdk_display_get_default();
    if (!display) return nullptr;
    GdkWindow* window = native ? gtk_widget_get_window(native) : nullptr;
    if (window) return gdk_display_get_monitor_at_window(display, window);
    return gdk_display_get_primary_monitor(display) ? gdk_display_get_primary_monitor(display)
                                                     : gdk_display_get_monitor(display, 0);
}

// The frame in points from the top-left of the display.
static GdkRectangle LResizableTopFrame(GtkWidget* native)
{
    GdkRectangle frame = {0, 0, 0, 0};
    GdkWindow* window = native ? gtk_widget_get_window(native) : nullptr;
    if (window) {
        gdk_window_get_frame_extents(window, &frame);
    } else if (native) {
        gtk_window_get_position(GTK_WINDOW(native), &frame.x, &frame.y);
        gtk_window_get_size(GTK_WINDOW(native), &frame.width, &frame.height);
    }
    return frame;
}

LCocoaRect LResizableNativeFrame(GtkWidget* native)
{
    LCocoaRect rect;
    GdkRectangle frame = LResizableTopFrame(native);
    LCocoaRect screen = LMacWindow::GetScreenFrame(native);
    rect.x = frame.x - screen.x;
    rect.width = frame.width;
    rect.height = frame.height;
    rect.y = screen.height - (frame.y - screen.y + frame.height);
    return rect;
}

// --- LResizable ---

LResizable::~LResizable()
{
    // A handler that goes first must not stay known to the delegate.
    if (pOwnerWindow && pOwnerWindow->pWindowManager && pOwnerWindow->pWindowManager->resizableHandler() == this)
        pOwnerWindow->pWindowManager->setResizableHandler(nullptr);
}

void LResizable::GetMinSizePixels(int& width, int& height) const
{
    width = nMinWidth;
    height = nMinHeight;
}

void LResizable::HandleResizingWithMessage(LWindow& window, int messageId)
{
    if (&window == pOwnerWindow) nResizeMessage = messageId;
}

bool LResizable::IsOwnerNativeWindow(GtkWidget* nativeWindow) const
{
    if (!pOwnerWindow || !pOwnerWindow->IsWindowValid()) return false;
    return nativeWindow && LMacWindow::GetCocoaWindow(pOwnerWindow->hView) == nativeWindow;
}

void LResizable::EvWindowDidResize(GtkWidget* nativeWindow, LCocoaRect previous)
{
    if (!IsOwnerNativeWindow(nativeWindow)) return;
    LWindow& owner = *pOwnerWindow;
    if (nResizeMessage >= 0 && LResizableMonitor(nativeWindow)) {
        LCocoaRect current = LResizableNativeFrame(nativeWindow);
        int edge = LResizableEdgeCode(previous, current);
        double scale = owner.GetBackingScaleFactor();
        LCocoaRect screen = LMacWindow::GetScreenFrame(nativeWindow);
        RECT rect;
        rect.left = int(current.x * scale);
        rect.top = int(scale * (screen.height - (current.y + current.height)));
        rect.right = rect.left + int(current.width * scale);
        rect.bottom = rect.top + int(current.height * scale);
        RECT sent = rect;
        (void)LIOSEventHandler::Send(owner.hView, nResizeMessage, edge, reinterpret_cast<long>(&rect));
        if (!owner.IsWindowValid()) return;
        if (rect.left != sent.left || rect.top != sent.top || rect.right != sent.right || rect.bottom != sent.bottom)
            owner.MoveWindowPixels(rect.left + int(screen.x * scale), rect.top + int(screen.y * scale),
                                   rect.right - rect.left, rect.bottom - rect.top, false);
    }
    // The layout follows the content's size: a title bar drawn by the program that settles at
    // another height changes it while the frame keeps its size.
    int width = 0;
    int height = 0;
    owner.GetClientSize(width, height);
    if (width != nLastWidth || height != nLastHeight) {
        if (RelayoutControls(owner)) {
            nLastWidth = width;
            nLastHeight = height;
        }
    }
    if (pOwnerWindow) pOwnerWindow->RedrawWindow();
}

bool LResizable::EvWindowShouldZoom(GtkWidget* nativeWindow, LCocoaRect)
{
    return IsOwnerNativeWindow(nativeWindow);
}

void LResizable::EvWindowWillMiniaturize(GtkWidget*) {}

bool LResizable::RelayoutControls(LWindow& window)
{
    if (!window.IsReadyToCallLayoutControls() || !window.IsWindowValid()) return false;
    GtkWidget* native = LMacWindow::GetCocoaWindow(window.hView);
    GdkMonitor* monitor = LResizableMonitor(native);
    if (native && monitor && gtk_widget_get_mapped(native) && window.bHasNativeWindow) {
        GdkRectangle visible;
        gdk_monitor_get_workarea(monitor, &visible);
        GdkRectangle frame = LResizableTopFrame(native);
        bool inside = frame.x >= visible.x && frame.y >= visible.y && frame.x + frame.width <= visible.x + visible.width &&
                      frame.y + frame.height <= visible.y + visible.height;
        if (!inside) {
            double scale = window.GetBackingScaleFactor();
            window.MoveWindowPixels(int(std::lround(frame.x * scale)), int(std::lround(frame.y * scale)),
                                    int(std::lround(frame.width * scale)), int(std::lround(frame.height * scale)), true);
        }
    }
    int width = 0;
    int height = 0;
    window.GetClientSize(width, height);
    // The window's layout-in-progress flag: a modal run is refused while it is raised. Kept
    // raised across a nested layout.
    const bool wasNotResizing = window.bNotResizing;
    window.bNotResizing = false;
    LayoutControls(width, height);
    window.bNotResizing = wasNotResizing;
    return true;
}

// --- Hooks on the native window ---

namespace {
struct LResizableState {
    GtkWidget* native;          // not referenced
    LCocoaRect previous;        // frame before the last size change
    int width;                  // content size last seen, points
    int height;
    int scale;
    guint idle;
    int configuredWidth;        // size of the last configure event
    int configuredHeight;
};
}  // namespace

static void LResizableStateFree(gpointer data)
{
    LResizableState* state = static_cast<LResizableState*>(data);
    if (state->idle) g_source_remove(state->idle);
    delete state;
}

static LResizable* LResizableHandlerOf(GtkWidget* native)
{
    LMacWindowManager* manager = LMacWindowManagerForWindow(native);
    return manager ? manager->resizableHandler() : nullptr;
}

static gboolean LResizableDidResize(gpointer data)
{
    LResizableState* state = static_cast<LResizableState*>(data);
    state->idle = 0;
    LCocoaRect previous = state->previous;
    state->previous = LResizableNativeFrame(state->native);
    if (LResizable* handler = LResizableHandlerOf(state->native)) handler->EvWindowDidResize(state->native, previous);
    return G_SOURCE_REMOVE;
}

// The content view got a new size: the handler hears of it once the layout pass is over.
static void LResizableOnAllocate(GtkWidget* content, GdkRectangle* allocation, gpointer data)
{
    LResizableState* state = static_cast<LResizableState*>(data);
    (void)content;
    if (allocation->width == state->width && allocation->height == state->height) return;
    state->width = allocation->width;
    state->height = allocation->height;
    if (!state->idle) state->idle = g_idle_add_full(G_PRIORITY_HIGH_IDLE, LResizableDidResize, state, nullptr);
}

// A move without a size change: the frame before the next resize is the moved one.
static gboolean LResizableOnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    LResizableState* state = static_cast<LResizableState*>(data);
    if (event->width == state->configuredWidth && event->height == state->configuredHeight) {
        if (!state->idle) state->previous = LResizableNativeFrame(state->native);
    } else {
        state->configuredWidth = event->width;
        state->configuredHeight = event->height;
    }
    return FALSE;
}

static void LResizableOnScale(GObject*, GParamSpec*, gpointer data)
{
    LResizableState* state = static_cast<LResizableState*>(data);
    int scale = gtk_widget_get_scale_factor(state->native);
    if (scale == state->scale) return;
    state->scale = scale;
    LResizable* handler = LResizableHandlerOf(state->native);
    if (handler && handler->pOwnerWindow) (void)handler->RelayoutControls(*handler->pOwnerWindow);
}

void LMacWindow::ResizableHandlerSet(LResizable* handler)
{
    if (!pWindowManager || !pNativeWindow || !hView) return;
    pWindowManager->setResizableHandler(handler);
    if (!handler || g_object_get_data(G_OBJECT(pNativeWindow), kLResizableStateKey)) return;
    LResizableState* state = new LResizableState{pNativeWindow, LResizableNativeFrame(pNativeWindow), -1, -1,
                                                 gtk_widget_get_scale_factor(pNativeWindow), 0, -1, -1};
    g_object_set_data_full(G_OBJECT(pNativeWindow), kLResizableStateKey, state, LResizableStateFree);
    g_signal_connect_object(hView, "size-allocate", G_CALLBACK(+[](GtkWidget* w, GdkRectangle* a, gpointer native) {
                                LResizableState* s = static_cast<LResizableState*>(
                                    g_object_get_data(G_OBJECT(native), kLResizableStateKey));
                                if (s) LResizableOnAllocate(w, a, s);
                            }),
                            pNativeWindow, G_CONNECT_AFTER);
    g_signal_connect(pNativeWindow, "notify::scale-factor", G_CALLBACK(LResizableOnScale), state);
    g_signal_connect(pNativeWindow, "configure-event", G_CALLBACK(LResizableOnConfigure), state);
}

void LMacWindow::MinimumSizeSet(int width, int height)
{
    if (!pNativeWindow) return;
    double scale = GetBackingScaleFactor();
    GdkGeometry geometry = {};
    geometry.min_width = int(width / scale);
    geometry.min_height = int(height / scale);
    gtk_window_set_geometry_hints(GTK_WINDOW(pNativeWindow), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    double* stored = g_new(double, 2);
    stored[0] = width / scale;
    stored[1] = height / scale;
    g_object_set_data_full(G_OBJECT(pNativeWindow), kLMinimumSizeKey, stored, g_free);
}

void LMacWindow::GetWindowMinSizePixels(int& width, int& height) const
{
    width = height = 0;
    GtkWidget* native = GetCocoaWindow(hView);
    const double* stored = native ? static_cast<const double*>(g_object_get_data(G_OBJECT(native), kLMinimumSizeKey)) : nullptr;
    if (!stored) return;
    double scale = GetBackingScaleFactor();
    width = int(std::lround(stored[0] * scale));
    height = int(std::lround(stored[1] * scale));
}

// Resizable windows: size-change reports from the native window, relayout and minimum size.
#include "llib/gtk/resizable.h"

#include <algorithm>
#include <cmath>

#include "llib/gtk/eventqueue.h"
#include "windowimpl.h"

static const char* const kLResizableStateKey = "LResizableState";
static const char* const kLMinimumSizeKey = "LMinimumSizePoints";

// --- Edges and frames ---

namespace {
// What a window's configure events told of it: its content and the window manager's borders
// around it, read when each came. Frames built from these all come from one state, whatever
// the window manager has done since.
struct LResizableState {
    GtkWidget* native;          // not referenced
    GdkRectangle content;       // content of the last configure event, points from the display's top left
    GtkBorder borders;          // the window manager's frame around it, points
    GdkRectangle judged;        // the content the next size change is judged from
    int width;                  // content view's size last seen, points
    int height;
    int scale;
    guint idle;
};
}  // namespace

static LResizableState* LResizableStateOf(GtkWidget* native)
{
    return static_cast<LResizableState*>(g_object_get_data(G_OBJECT(native), kLResizableStateKey));
}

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

// The content's place and size at the display now, in points from its top left.
static GdkRectangle LResizableContentNow(GtkWidget* native)
{
    GdkRectangle content = {0, 0, 0, 0};
    GdkWindow* window = native ? gtk_widget_get_window(native) : nullptr;
    if (window) {
        gdk_window_get_origin(window, &content.x, &content.y);
        gdk_window_get_geometry(window, nullptr, nullptr, &content.width, &content.height);
    } else if (native) {
        gtk_window_get_position(GTK_WINDOW(native), &content.x, &content.y);
        gtk_window_get_size(GTK_WINDOW(native), &content.width, &content.height);
    }
    return content;
}

// The frame in points from the top-left of the display.
static GdkRectangle LResizableTopFrame(GtkWidget* native)
{
    GdkWindow* window = native ? gtk_widget_get_window(native) : nullptr;
    if (!window) return LResizableContentNow(native);
    GdkRectangle frame = {0, 0, 0, 0};
    gdk_window_get_frame_extents(window, &frame);
    return frame;
}

GtkBorder LWindowManagerBorderPixels(GtkWidget* native, bool* isPublished)
{
    GtkBorder borders = {0, 0, 0, 0};
    if (isPublished) *isPublished = false;
    GdkWindow* window = native ? gtk_widget_get_window(native) : nullptr;
    if (!window) return borders;
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    // The length in bytes: four values of 32 bits, handed back as longs.
    const bool published = gdk_property_get(window, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                                            gdk_atom_intern_static_string("CARDINAL"), 0, 16, FALSE, &type, &format,
                                            &length, &data) &&
                           format == 32 && length == int(4 * sizeof(long));
    if (published) {
        const long* extents = reinterpret_cast<const long*>(data);
        borders.left = gint16(extents[0]);
        borders.right = gint16(extents[1]);
        borders.top = gint16(extents[2]);
        borders.bottom = gint16(extents[3]);
    }
    g_free(data);
    if (isPublished) *isPublished = published;
    if (published) return borders;
    const int scale = gdk_window_get_scale_factor(window);
    const GdkRectangle frame = LResizableTopFrame(native);
    const GdkRectangle content = LResizableContentNow(native);
    borders.left = gint16(scale * std::max(content.x - frame.x, 0));
    borders.top = gint16(scale * std::max(content.y - frame.y, 0));
    borders.right = gint16(scale * std::max(frame.x + frame.width - content.x - content.width, 0));
    borders.bottom = gint16(scale * std::max(frame.y + frame.height - content.y - content.height, 0));
    return borders;
}

// The window manager's borders around the content in whole points that hold them.
static GtkBorder LResizableBorders(GtkWidget* native)
{
    GtkBorder borders = LWindowManagerBorderPixels(native);
    GdkWindow* window = native ? gtk_widget_get_window(native) : nullptr;
    const int scale = window ? gdk_window_get_scale_factor(window) : 1;
    borders.left = gint16((borders.left + scale - 1) / scale);
    borders.right = gint16((borders.right + scale - 1) / scale);
    borders.top = gint16((borders.top + scale - 1) / scale);
    borders.bottom = gint16((borders.bottom + scale - 1) / scale);
    return borders;
}

// The frame around a content rectangle.
static GdkRectangle LResizableAround(const GdkRectangle& content, const GtkBorder& borders)
{
    return GdkRectangle{content.x - borders.left, content.y - borders.top, content.width + borders.left + borders.right,
                        content.height + borders.top + borders.bottom};
}

// A frame in points from the top-left of the display, in points from the bottom left of the
// window's screen.
static LCocoaRect LResizableScreenFrame(GtkWidget* native, const GdkRectangle& frame)
{
    LCocoaRect rect;
    LCocoaRect screen = LMacWindow::GetScreenFrame(native);
    rect.x = frame.x - screen.x;
    rect.width = frame.width;
    rect.height = frame.height;
    rect.y = screen.height - (frame.y - screen.y + frame.height);
    return rect;
}

LCocoaRect LResizableNativeFrame(GtkWidget* native)
{
    if (const LResizableState* state = native ? LResizableStateOf(native) : nullptr)
        return LResizableScreenFrame(native, LResizableAround(state->content, state->borders));
    return LResizableScreenFrame(native, LResizableTopFrame(native));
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
    // The frame before and the frame after, with the same borders.
    LCocoaRect previous = LResizableScreenFrame(state->native, LResizableAround(state->judged, state->borders));
    state->judged = state->content;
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

// The content's place and size as the event gives them, not as the display has them by now.
// An event of the size last judged moved the window, or repeats it: the next size change is
// judged from there.
static gboolean LResizableOnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    LResizableState* state = static_cast<LResizableState*>(data);
    state->content = GdkRectangle{event->x, event->y, event->width, event->height};
    state->borders = LResizableBorders(state->native);
    if (event->width == state->judged.width && event->height == state->judged.height) state->judged = state->content;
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
    // Until the first configure event, the content is where the toolkit asked for it.
    const GdkRectangle content = LResizableContentNow(pNativeWindow);
    LResizableState* state = new LResizableState{pNativeWindow, content, LResizableBorders(pNativeWindow), content,
                                                 -1, -1, gtk_widget_get_scale_factor(pNativeWindow), 0};
    g_object_set_data_full(G_OBJECT(pNativeWindow), kLResizableStateKey, state, LResizableStateFree);
    g_signal_connect_object(hView, "size-allocate", G_CALLBACK(+[](GtkWidget* w, GdkRectangle* a, gpointer native) {
                                LResizableState* s = LResizableStateOf(GTK_WIDGET(native));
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

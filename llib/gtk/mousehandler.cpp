// Mouse handlers, event conversion, direct mode, the shared capture and the pointer position.
#include "llib/gtk/mousehandler.h"

#include <cmath>
#include <cstdlib>

#include <gtk/gtk.h>

#include "llib/gtk/paintcontrolscrollview.h"
#include "llib/gtk/tooltip.h"
#include "llib/gui/guiimage.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/viewbase.h"
#include "windowimpl.h"

// Key that MouseHandlerInit looks up in the view's associated data. Data found there selects
// direct mode, an application-wide monitor reporting screen pixels; without it the handler hangs
// on the view's LCocoaViewBase and gets view pixels. The choice is made during MouseHandlerInit,
// so the data must be set before that call.
const char* const kHandleMouseEventsDirectly = "kHandleMouseEventsDirectly";

// --- Application-wide event monitors ---

namespace {

typedef bool (*LEventMonitorProc)(GdkEvent* event, void* data);  // true consumes the event

// Node of a singly linked list. The pointer LEventMonitorAdd answers is also the token that
// LEventMonitorRemove takes and deletes.
struct LEventMonitor {
    LEventMonitorProc proc;
    void* data;
    LEventMonitor* next;
};

LEventMonitor* gMonitors = nullptr;
// GDK has one event handler for the whole process, so it is installed with the first monitor. It
// stays in place when the list becomes empty and then just passes events on.
bool gMonitorHandlerInstalled = false;

// Stands in for GTK's own event handler, so it has to call gtk_main_do_event itself; without that
// no widget would receive events. A monitor that answers true ends the walk and the event goes no
// further.
void LEventMonitorDispatch(GdkEvent* event, gpointer)
{
    for (LEventMonitor* m = gMonitors; m;) {
        LEventMonitor* next = m->next;  // a monitor may remove itself
        if (m->proc(event, m->data)) return;
        m = next;
    }
    gtk_main_do_event(event);
}

LEventMonitor* LEventMonitorAdd(LEventMonitorProc proc, void* data)
{
    if (!gMonitorHandlerInstalled) {
        gdk_event_handler_set(LEventMonitorDispatch, nullptr, nullptr);
        gMonitorHandlerInstalled = true;
    }
    // The old head becomes the next link, so the newest monitor sees an event first. One added
    // while an event is being dispatched is not asked about that event.
    LEventMonitor* monitor = new LEventMonitor{proc, data, gMonitors};
    gMonitors = monitor;
    return monitor;
}

void LEventMonitorRemove(LEventMonitor* monitor)
{
    // The walk holds the address of the link rather than the node, so removing the head needs no
    // special case. A pointer that is not in the list changes nothing.
    for (LEventMonitor** p = &gMonitors; *p; p = &(*p)->next)
        if (*p == monitor) {
            *p = monitor->next;
            delete monitor;
            return;
        }
}

// The widget an event belongs to (its GdkWindow's owner).
GtkWidget* LEventWidget(GdkEvent* event)
{
    return event ? gtk_get_event_widget(event) : nullptr;
}

// False for event types that carry no screen position; x and y are then not to be used.
bool LEventRootPosition(GdkEvent* event, double& x, double& y)
{
    return gdk_event_get_root_coords(event, &x, &y) != FALSE;
}

// The origin of view on the screen, in points.
bool LViewRootOrigin(GtkWidget* view, double& x, double& y)
{
    // Set first so that a view without a window still yields 0, 0 together with the false answer.
    x = y = 0;
    GdkWindow* window = view ? gtk_widget_get_window(view) : nullptr;
    if (!window) return false;
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    x = ox;
    y = oy;
    // A widget without its own window reports the window of its parent, so its allocation inside
    // that window must be added. A window at 100, 200 and an allocation at 10, 20 give 110, 220.
    if (!gtk_widget_get_has_window(view)) {
        GtkAllocation a;
        gtk_widget_get_allocation(view, &a);
        x += a.x;
        y += a.y;
    }
    return true;
}

// The event's position in view's coordinates (points).
bool LEventPositionInView(GdkEvent* event, GtkWidget* view, double& px, double& py)
{
    px = py = 0;
    if (!event || !view) return false;
    double ex = 0, ey = 0;
    GdkWindow* own = gtk_widget_get_window(view);
    // The event's own coordinates count from the window it was sent to, so they can be taken as
    // they are only when that is the view's own window.
    if (own && gtk_widget_get_has_window(view) && event->any.window == own && gdk_event_get_coords(event, &ex, &ey)) {
        px = ex;
        py = ey;
        return true;
    }
    // The difference of two screen positions works for an event sent to another window too: a
    // pointer at 150, 240 and a view at 110, 220 give 40, 20.
    double rx, ry, ox, oy;
    if (LEventRootPosition(event, rx, ry) && LViewRootOrigin(view, ox, oy)) {
        px = rx - ox;
        py = ry - oy;
        return true;
    }
    // No screen position: through the toolkit's coordinate translation of the event's widget.
    GtkWidget* source = LEventWidget(event);
    if (source && gdk_event_get_coords(event, &ex, &ey)) {
        // The translation takes whole numbers, so the fraction is split off and added back: of
        // 12.75 the 12 is translated and 0.75 added to the result.
        int tx = 0, ty = 0;
        if (gtk_widget_translate_coordinates(source, view, int(std::floor(ex)), int(std::floor(ey)), &tx, &ty)) {
            px = tx + (ex - std::floor(ex));
            py = ty + (ey - std::floor(ey));
            return true;
        }
    }
    return true;  // a missing window gives 0, 0
}

bool LEventIsPrecise(GdkEvent* event)
{
    // The physical source device is asked, because the logical pointer of the event stands for all
    // the mice and touchpads together.
    GdkDevice* device = gdk_event_get_source_device(event);
    if (!device) return false;
    GdkInputSource source = gdk_device_get_source(device);
    return source == GDK_SOURCE_TOUCHPAD || source == GDK_SOURCE_TRACKPOINT || source == GDK_SOURCE_TOUCHSCREEN;
}

// Vertical and horizontal deltas, positive up (away from the user) and to the left.
void LEventScrollDeltas(GdkEvent* event, double& dy, double& dx, bool& precise)
{
    dx = dy = 0;
    precise = false;
    if (!event || event->type != GDK_SCROLL) return;
    switch (event->scroll.direction) {
    case GDK_SCROLL_UP: dy = 1; break;
    case GDK_SCROLL_DOWN: dy = -1; break;
    case GDK_SCROLL_LEFT: dx = 1; break;
    case GDK_SCROLL_RIGHT: dx = -1; break;
    // GDK counts smooth deltas positive downwards and to the right, hence the minus signs. Only
    // this case can be precise; the four step directions count as whole wheel notches.
    case GDK_SCROLL_SMOOTH:
        dy = -event->scroll.delta_y;
        dx = -event->scroll.delta_x;
        precise = LEventIsPrecise(event);
        break;
    }
}

}  // namespace

// Rounds away from zero, so that a small move is not lost, and multiplies wheel notches by 8. A
// precise -0.2 gives -1, a coarse 1 gives 8, and a coarse 0.5 is first rounded up to 1 and also
// gives 8.
int LMouseWheelDelta(double delta, bool precise)
{
    float d = float(delta);
    float rounded = d < 0 ? std::floor(d) : std::ceil(d);
    if (!precise) rounded *= 8;
    return int(rounded);
}

// Counts presses in a row. The state is static and so shared by all handlers and views, and each
// call with an event advances it, so a press must be counted exactly once. Null answers 0 and
// leaves the state alone.
int LMouseClickCount(const GdkEventButton* event)
{
    static guint lastButton = 0;
    static guint32 lastTime = 0;
    static double lastX = 0, lastY = 0;
    static int count = 0;
    if (!event) return 0;
    // These values stay in force when there are no settings to read.
    int doubleTime = 400, distance = 5;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-double-click-time", &doubleTime, "gtk-double-click-distance", &distance, nullptr);
    // The test for event->time not lying before lastTime keeps the unsigned subtraction from
    // wrapping to a huge value. Screen coordinates make presses in different windows comparable.
    // With a limit of 400, presses of one button at 1000, 1300 and 1600 on one spot count 1, 2, 3;
    // a next one at 2100 starts again at 1.
    bool inRow = count > 0 && event->button == lastButton && event->time >= lastTime &&
                 event->time - lastTime <= guint32(doubleTime) && std::fabs(event->x_root - lastX) <= distance &&
                 std::fabs(event->y_root - lastY) <= distance;
    count = inRow ? count + 1 : 1;
    lastButton = event->button;
    lastTime = event->time;
    lastX = event->x_root;
    lastY = event->y_root;
    return count;
}

// --- LMouseHandler ---

LMouseHandler::~LMouseHandler()
{
    // The monitor, the shared capture and the view base can each hold a plain pointer to this
    // handler, so they must let go before it disappears.
    MouseHandlerDestroy();
}

namespace {

// Direct mode: every pointer event of the captured native window, in screen pixels.
struct LDirectMonitor {
    LMouseHandler* handler;
    GtkWidget* native;  // not referenced; cleared when destroyed
    // Stays 0 when there was no native window to connect to.
    gulong destroyHandler;
    LEventMonitor* monitor;
};

// After this LDirectMonitorProc ignores every event, and MouseHandlerDestroy does not try to
// disconnect from a widget that is gone.
void LDirectMonitorNativeDestroyed(GtkWidget*, gpointer data)
{
    static_cast<LDirectMonitor*>(data)->native = nullptr;
}

// Watches without consuming: whatever it does with an event, it answers false and the widgets
// still get it.
bool LDirectMonitorProc(GdkEvent* event, void* data)
{
    LDirectMonitor* direct = static_cast<LDirectMonitor*>(data);
    // GDK's additional double and triple press events fall under default, so a double click
    // arrives here as plain presses.
    switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_SCROLL: break;
    default: return false;
    }
    GtkWidget* widget = LEventWidget(event);
    // The monitor hears the events of the whole program, so those of other top-level windows are
    // sorted out here.
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    if (!direct->native || top != direct->native) return false;
    if (!LCocoaWindowImplIsEnabled(direct->native) || !gtk_window_is_active(GTK_WINDOW(direct->native))) return false;
    LMouseHandler* handler = direct->handler;
    LWindow* window = handler->pWindow;
    if (!window || !window->IsWindowValid()) return false;
    double sx, sy;
    if (!LEventRootPosition(event, sx, sy)) return false;
    double scale = LMacWindow::GetBackingScaleFactor(nullptr);
    if (scale == 0) return false;
    // Screen points become pixels by the scale: 100.5 at scale 2 gives 201.
    int x = int(sx * scale), y = int(sy * scale);
    // Reached only by pointer events that passed all the tests above, so those of other or
    // inactive windows leave the hover timer running.
    LCocoaViewBase::invalidateHoverTimer();
    switch (event->type) {
    case GDK_BUTTON_PRESS:
        if (event->button.button == 1) handler->EvLButtonDown(x, y);
        if (event->button.button == 3) handler->EvRButtonDown(x, y);
        break;
    case GDK_BUTTON_RELEASE:
        if (event->button.button == 1) handler->EvLButtonUp(x, y);
        if (event->button.button == 3) handler->EvRButtonUp(x, y);
        break;
    case GDK_MOTION_NOTIFY: handler->EvMouseMove(x, y); break;
    case GDK_ENTER_NOTIFY: handler->EvMouseIn(); break;
    case GDK_LEAVE_NOTIFY: handler->EvMouseOut(); break;
    case GDK_SCROLL: {
        double dy, dx;
        bool precise;
        LEventScrollDeltas(event, dy, dx, precise);
        // The vertical delta wins; a horizontal one is reported only when there is none. Rounding
        // is to the nearest here, unlike LMouseWheelDelta: a precise 0.2 gives 0, while a notch
        // still gives 8.
        if (dy != 0)
            handler->EvMouseWheel(x, y, int(std::lround(precise ? dy : dy * 8)));
        else if (dx != 0)
            handler->EvMouseHWheel(x, y, int(std::lround(precise ? dx : dx * 8)));
        break;
    }
    default: break;
    }
    return false;  // passed on unchanged
}

}  // namespace

void LMouseHandler::MouseHandlerInit(LWindow& window)
{
    GtkWidget* view = window.hView;
    // A window without a view cannot be handled: pWindow becomes null, which makes
    // MousePositionGet refuse every event.
    if (!view) {
        pWindow = nullptr;
        return;
    }
    pWindow = &window;
    hView = view;
    if (LAssociatedData::getData(view, kHandleMouseEventsDirectly)) {
        // A repeated call keeps the monitor it has; a second one would deliver each event twice.
        if (pEventMonitor) return;
        // Owned through pEventMonitor and deleted in MouseHandlerDestroy. A null native window is
        // allowed, but then no event matches.
        LDirectMonitor* direct = new LDirectMonitor{this, window.pNativeWindow, 0, nullptr};
        if (direct->native)
            direct->destroyHandler =
                g_signal_connect(direct->native, "destroy", G_CALLBACK(LDirectMonitorNativeDestroyed), direct);
        direct->monitor = LEventMonitorAdd(LDirectMonitorProc, direct);
        pEventMonitor = direct;
        return;
    }
    if (LCocoaViewBase* base = LCocoaViewBase::Attach(view, &window)) base->setMouseHandler(this);
}

// Undoes MouseHandlerInit and gives up a capture. It may be called more than once, since each part
// tests and then clears its own state.
void LMouseHandler::MouseHandlerDestroy()
{
    if (pEventMonitor) {
        LDirectMonitor* direct = static_cast<LDirectMonitor*>(pEventMonitor);
        // The monitor goes before the struct is deleted, because the monitor's data points to it.
        LEventMonitorRemove(direct->monitor);
        if (direct->native && direct->destroyHandler) g_signal_handler_disconnect(direct->native, direct->destroyHandler);
        delete direct;
        pEventMonitor = nullptr;
    }
    // A capture held by another handler is left alone.
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == this)
        LCocoaMouseCaptureImpl::sharedMouseCapture().releaseCapture();
    if (pWindow || hView) {
        // The view is kept in a local because both fields are cleared before the view base is
        // touched; a call coming back in then finds nothing to do.
        GtkWidget* view = hView;
        hView = nullptr;
        pWindow = nullptr;
        if (LCocoaViewBase* base = LCocoaViewBase::Get(view))
            if (base->mouseHandler() == this) base->setMouseHandler(nullptr);
    }
}

bool LMouseHandler::MousePositionGet(GdkEvent* event, int& x, int& y) const
{
    // Callers get 0, 0 whenever the answer is false for want of a window or an event.
    x = y = 0;
    if (!pWindow || !event) return false;
    GtkWidget* view = hView;
    double px = 0, py = 0;
    // The answer is not needed: without a position px and py stay 0.
    LEventPositionInView(event, view, px, py);
    double scale = LMacWindow::GetBackingScaleFactor(pWindow->hView);
    // The pixel the pointer is over: no offset, rounded down also left of and above the view.
    x = int(std::floor(px * scale));
    y = int(std::floor(py * scale));
    // For the window's content view a point above its top edge answers false, so the callers drop
    // the event, although x and y are filled in already.
    if (view && view == pWindow->hView && LIsCocoaWindowContentView(view)) return py >= 0;
    return true;
}

// Turns a press into one of three calls: with Ctrl held a right press, on the second click in a
// row a double click, otherwise a left press. Three quick clicks thus give down, double, down. The
// answer is false in every case.
bool LMouseHandler::EvMouseDown(GdkEvent* event)
{
    int x, y;
    if (!MousePositionGet(event, x, y)) return false;
    GdkModifierType state = GdkModifierType(0);
    gdk_event_get_state(event, &state);
    // Counted before Ctrl is looked at, so a Ctrl press is part of the run too. Events other than
    // a plain press count as 1 and leave the run as it is.
    int clicks = event->type == GDK_BUTTON_PRESS ? LMouseClickCount(&event->button) : 1;
    if (state & GDK_CONTROL_MASK)
        EvRButtonDown(x, y);
    else if (clicks == 2)
        EvDoubleClick(x, y);
    else
        EvLButtonDown(x, y);
    return false;
}

bool LMouseHandler::EvMouseUp(GdkEvent* event)
{
    int x, y;
    if (MousePositionGet(event, x, y)) EvLButtonUp(x, y);
    return false;
}

bool LMouseHandler::EvRightMouseDown(GdkEvent* event)
{
    int x, y;
    // The count is dropped on purpose: the call records the right button, so left, right, left in
    // quick succession is not taken for a double click. It comes before the position test so that
    // a refused press breaks the run as well.
    if (event && event->type == GDK_BUTTON_PRESS) (void)LMouseClickCount(&event->button);
    if (MousePositionGet(event, x, y)) EvRButtonDown(x, y);
    return false;
}

bool LMouseHandler::EvRightMouseUp(GdkEvent* event)
{
    int x, y;
    if (MousePositionGet(event, x, y)) EvRButtonUp(x, y);
    return false;
}

bool LMouseHandler::EvMouseMoved(GdkEvent* event)
{
    int x, y;
    if (MousePositionGet(event, x, y)) EvMouseMove(x, y);
    return false;
}

bool LMouseHandler::EvMouseHover(GdkEvent* event)
{
    int x, y;
    if (MousePositionGet(event, x, y)) EvMouseHover(x, y);
    return false;
}

bool LMouseHandler::EvMouseWheel(GdkEvent* event)
{
    int x, y;
    if (!MousePositionGet(event, x, y)) return false;
    double dy, dx;
    bool precise;
    LEventScrollDeltas(event, dy, dx, precise);
    // A diagonal scroll sends only its vertical part.
    if (dy != 0)
        EvMouseWheel(x, y, LMouseWheelDelta(dy, precise));
    else if (dx != 0)
        EvMouseHWheel(x, y, LMouseWheelDelta(dx, precise));
    return false;
}

// --- Capture ---

LCocoaMouseCaptureImpl& LCocoaMouseCaptureImpl::sharedMouseCapture()
{
    // Never deleted, so handlers destroyed late, while the program exits, can still ask it for the
    // capture.
    static LCocoaMouseCaptureImpl* shared = new LCocoaMouseCaptureImpl();
    return *shared;
}

// Gives back the grab and forgets the view but keeps pCapture, so getCapture goes on naming the
// handler until releaseCapture.
void LCocoaMouseCaptureImpl::OnViewDestroyed(GtkWidget*, void* self)
{
    LCocoaMouseCaptureImpl* capture = static_cast<LCocoaMouseCaptureImpl*>(self);
    // The capture stays until released; only the view goes.
    if (capture->bGrabbed) {
        if (GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default())) gdk_seat_ungrab(seat);
        capture->bGrabbed = false;
    }
    capture->pView = nullptr;
    // The signal connection dies with the widget; 0 keeps releaseCapture from disconnecting it
    // again.
    capture->destroyHandler = 0;
}

// Replaces any capture and answers the handler that had it, or null. The old one is released
// first, since there is one grab and one destroy connection to keep track of.
LMouseHandler* LCocoaMouseCaptureImpl::setCapture(LMouseHandler* handler, GtkWidget* view)
{
    LMouseHandler* previous = pCapture;
    if (pCapture) releaseCapture();
    pCapture = handler;
    pView = view;
    // Without a view the handler is recorded as the capture, but nothing is grabbed.
    if (!view) return previous;
    destroyHandler = g_signal_connect(view, "destroy", G_CALLBACK(OnViewDestroyed), this);
    // Every pointer event goes to the view's window, inside the program or not.
    GdkWindow* window = gtk_widget_get_window(view);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    // A window that is not viewable cannot be grabbed. The capture holds all the same, just
    // without events from outside.
    if (window && seat && gdk_window_is_viewable(window)) {
        // A grab delivers the moves outside the view to an X window of the view's own.
        gdk_window_ensure_native(window);
        // FALSE for owner events sends everything to this window, even what happens over other
        // windows of the program. bGrabbed keeps the outcome, so that a grab which failed is never
        // undone.
        bGrabbed = gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, gtk_get_current_event(),
                                 nullptr, nullptr) == GDK_GRAB_SUCCESS;
    }
    return previous;
}

// May be called with nothing captured, as each part is tested before it is undone.
void LCocoaMouseCaptureImpl::releaseCapture()
{
    if (bGrabbed) {
        if (GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default())) gdk_seat_ungrab(seat);
        bGrabbed = false;
    }
    if (pView && destroyHandler) g_signal_handler_disconnect(pView, destroyHandler);
    destroyHandler = 0;
    pView = nullptr;
    pCapture = nullptr;
}

void LMacWindowSetCapture(LMacWindow& window)
{
    LCocoaViewBase* base = LCocoaViewBase::Get(window.hView);
    LMouseHandler* handler = base ? base->mouseHandler() : nullptr;
    // Setting a capture that is already held would release the grab and take it again, so it is
    // skipped.
    if (!handler || LMacWindowIsCaptured(window)) return;
    LCocoaMouseCaptureImpl::sharedMouseCapture().setCapture(handler, window.hView);
}

// Compares handlers, not views: the window counts as captured when the handler on its view is the
// one that has the capture.
bool LMacWindowIsCaptured(const LMacWindow& window)
{
    LCocoaViewBase* base = LCocoaViewBase::Get(window.hView);
    LMouseHandler* capture = LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture();
    return capture && base && base->mouseHandler() == capture;
}

void LMouseGetPosition(LPoint& point)
{
    point.x = point.y = 0;
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    // Without a display, seat or pointer the point stays 0, 0.
    if (!pointer) return;
    int sx = 0, sy = 0;
    gdk_device_get_position(pointer, nullptr, &sx, &sy);
    double scale = LMacWindow::GetBackingScaleFactor(nullptr);
    // Rounded to the nearest pixel by adding a half: 101 at scale 1.5 is 151.5 and gives 152.
    point.x = int(scale * sx + 0.5);
    point.y = int(scale * sy + 0.5);
}

// --- Click regions ---

namespace {

// Sets the cursor on every top-level window of the screen's list; null takes a window's own cursor
// away again.
void LSetTopLevelCursor(GdkCursor* cursor)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return;
    GList* windows = gdk_screen_get_toplevel_windows(gdk_display_get_default_screen(display));
    for (GList* w = windows; w; w = w->next) gdk_window_set_cursor(GDK_WINDOW(w->data), cursor);
    // Frees the list alone; the windows in it are not ours.
    g_list_free(windows);
}

void LSetPointingHandCursor()
{
    LGuiCursor::bHidden = false;
    GdkDisplay* display = gdk_display_get_default();
    GdkCursor* cursor = display ? gdk_cursor_new_from_name(display, "pointer") : nullptr;
    // Second choice for themes that have no cursor by that name.
    if (!cursor && display) cursor = gdk_cursor_new_for_display(display, GDK_HAND2);
    LSetTopLevelCursor(cursor);
    // The windows hold references of their own, so ours can go at once.
    if (cursor) g_object_unref(cursor);
}

}  // namespace

// The right and bottom edges are outside: x 10 with width 20 covers 10 to 29, so regions that
// touch do not overlap.
static bool LMouseClickRegionContains(const LMouseClickRegions::Region* r, int x, int y)
{
    return x >= r->x && y >= r->y && x < r->x + r->width && y < r->y + r->height;
}

LMouseClickRegions::LMouseClickRegions()
{
    tip.pTooltip = new LCocoaTooltipImpl("", 1);
}

LMouseClickRegions::~LMouseClickRegions()
{
    delete tip.pTooltip;
    tip.pTooltip = nullptr;
    LGuiCursor::Restore();
    while (pRegions) {
        Region* next = pRegions->next;
        delete pRegions;
        pRegions = next;
    }
    // Unregisters before the base destructor does; the call made there then finds nothing left.
    MouseHandlerDestroy();
}

// The control's rectangle is read once, now, and copied into the region, so it does not follow a
// control that moves later. Without a window the region keeps width and height 0 and contains no
// point.
void LMouseClickRegions::AddMouseClickControl(int controlId, int clickCommand, int hoverCommand)
{
    int x = 0, y = 0, w = 0, h = 0;
    if (LWindow* window = pClickWindow ? pClickWindow : pWindow) window->GetControlPixels(controlId, x, y, w, h);
    // Put in front, so the region added last lies on top for clicks and hovering.
    pRegions = new Region{controlId, x, y, w, h, clickCommand, hoverCommand, pRegions};
}

// With a native window the position is read again from the event being handled.
void LMouseClickRegions::CurrentPosition(int& x, int& y) const
{
    if (!pClickWindow || !pClickWindow->pNativeWindow) return;
    // GTK hands out a copy of the event, which must be freed on the way out. Where there is none,
    // x and y stay as the caller passed them.
    GdkEvent* event = gtk_get_current_event();
    if (!event) return;
    int cx, cy;
    if (MousePositionGet(event, cx, cy)) {
        x = cx;
        y = cy;
    }
    gdk_event_free(event);
}

void LMouseClickRegions::EvLButtonDown(int x, int y)
{
    if (!pClickWindow) return;
    CurrentPosition(x, y);
    // The first region hit takes the click, even when others lie beneath it.
    for (Region* r = pRegions; r; r = r->next)
        if (LMouseClickRegionContains(r, x, y)) {
            pClickWindow->PostCommand(r->clickCommand);
            return;
        }
}

// Tracks the pointer with two fields: bInside tells whether the last move was over a region, and
// nCurrentRegion names the region whose hover command was posted last, 0 for none.
void LMouseClickRegions::EvMouseMove(int x, int y)
{
    if (!pClickWindow) return;
    CurrentPosition(x, y);
    bool wasInside = bInside;
    bInside = false;
    // Leaving the current region hides the tip that belongs to it.
    for (Region* r = pRegions; r; r = r->next)
        if (r->controlId == nCurrentRegion && nCurrentRegion != 0 && !LMouseClickRegionContains(r, x, y)) {
            pClickWindow->TrackableTipHide(tip);
            break;
        }
    // Only the topmost region under the point counts, as for clicks: overlapping regions
    // would otherwise take turns and post their hover commands on every move.
    for (Region* r = pRegions; r; r = r->next) {
        if (LMouseClickRegionContains(r, x, y)) {
            LSetPointingHandCursor();
            bInside = true;
            // Posted once on entering: moves within region 5 stay silent, and going straight from
            // 5 to 7 posts the command of 7 once.
            if (r->controlId != nCurrentRegion) {
                if (r->hoverCommand != 0) pClickWindow->PostCommand(r->hoverCommand);
                nCurrentRegion = r->controlId;
            }
            break;
        }
    }
    // Forgetting the region on leaving makes a return to it count as a new entry, so its hover
    // command is posted again.
    if (wasInside && !bInside) {
        LGuiCursor::Restore();
        nCurrentRegion = 0;
    }
}

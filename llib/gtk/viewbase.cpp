// The view family's state and event wiring: mouse events to the bound handler (with the shared
// capture, hover timer and dragging state), keys of paint-control views to their control.
#include "llib/gtk/viewbase.h"

#include "llib/gtk/dragdrop.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/mousehandler.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gtk/paintcontrolview.h"
#include "windowimpl.h"

namespace {

// Attach stores the state on the widget under this key and Get looks it up by the same key, so a
// widget that never went through Attach yields null.
const char* const kLViewBaseStateKey = "LCocoaViewBase:state";

// One hover is pending at a time for the whole family. The timer id, view and event are set
// together in mouseMoved and cleared together; an id of 0 means that nothing is pending.
guint gHoverTimer = 0;
GtkWidget* gHoverView = nullptr;  // not referenced; cleared when destroyed
GdkEvent* gHoverEvent = nullptr;  // owned copy of the last move
// Set while a drag is under way. Other views check it in mouseEntered and mouseExited and then
// keep their handlers from seeing the crossing.
GtkWidget* gCurrentDraggedView = nullptr;  // not referenced; cleared when destroyed

}  // namespace

// Whether a point of the view's window (in GTK points) lies on the view.
static bool LViewCoversWindowPoint(GtkWidget* view, double x, double y)
{
    GtkAllocation a;
    gtk_widget_get_allocation(view, &a);
    // A widget without its own window draws in its parent's, so its allocation origin must come
    // off first. With an allocation of 100 by 50 at (30, 20), window point (45, 60) becomes (15,
    // 40) and is inside; (130, 60) becomes (100, 40) and is outside, since the right and bottom
    // edges are excluded.
    if (!gtk_widget_get_has_window(view)) {
        x -= a.x;
        y -= a.y;
    }
    return x >= 0 && y >= 0 && x < a.width && y < a.height;
}

// The GTK signal callbacks. The user data is the LCocoaViewBase that Connect passed, and each
// result goes back to GTK, where TRUE ends the handling of the event and FALSE lets it go on to
// enclosing widgets.
struct LCocoaViewBaseAccess {
    static gboolean ButtonPress(GtkWidget*, GdkEventButton* event, gpointer state)
    {
        LCocoaViewBase* self = static_cast<LCocoaViewBase*>(state);
        // GDK sends double and triple presses in addition to the plain ones, so passing them on
        // would report the same click twice.
        if (event->type != GDK_BUTTON_PRESS) return FALSE;  // click counts are our own
        GdkEvent* e = reinterpret_cast<GdkEvent*>(event);
        if (event->button == 1) return self->mouseDown(e);
        if (event->button == 3) return self->rightMouseDown(e);
        if (event->button == 2) MiddleButton(self, e, true);
        return FALSE;
    }
    // The middle button reaches paint controls only.
    static void MiddleButton(LCocoaViewBase* self, GdkEvent* e, bool down)
    {
        LPaintControl* control = LCocoaPaintControlImplGetPaintControl(self->hView);
        LMouseHandler* handler = self->mouseHandler();
        int x = 0, y = 0;
        // x and y count only when MousePositionGet succeeds; without a position the control gets
        // no event.
        if (!control || !handler || !self->active() || !handler->MousePositionGet(e, x, y)) return;
        if (down)
            control->EvMButtonDown(x, y);
        else
            control->EvMButtonUp(x, y);
    }
    static gboolean ButtonRelease(GtkWidget*, GdkEventButton* event, gpointer state)
    {
        LCocoaViewBase* self = static_cast<LCocoaViewBase*>(state);
        GdkEvent* e = reinterpret_cast<GdkEvent*>(event);
        if (event->button == 1) return self->mouseUp(e);
        if (event->button == 3) return self->rightMouseUp(e);
        if (event->button == 2) MiddleButton(self, e, false);
        return FALSE;
    }
    static gboolean Motion(GtkWidget*, GdkEventMotion* event, gpointer state)
    {
        LCocoaViewBase* self = static_cast<LCocoaViewBase*>(state);
        GdkEvent* e = reinterpret_cast<GdkEvent*>(event);
        // A move with the left or right button held is a drag. The middle button is left out of
        // the mask, so moving with it alone held still counts as a plain move.
        if (event->state & (GDK_BUTTON1_MASK | GDK_BUTTON3_MASK)) return self->mouseDragged(e);
        return self->mouseMoved(e);
    }
    static gboolean Crossing(GtkWidget*, GdkEventCrossing* event, gpointer state)
    {
        LCocoaViewBase* self = static_cast<LCocoaViewBase*>(state);
        // Moves into or out of a child view stay inside; grabs are not moves.
        if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
        // Ungrab crossings pass here because the pointer may really have changed views during the
        // grab. For paint controls LViewBaseIsGrabCrossing drops them later.
        if (event->mode != GDK_CROSSING_NORMAL && event->mode != GDK_CROSSING_UNGRAB) return FALSE;
        // A leave that reports the pointer still over the view (its window made native under the
        // pointer by a capture) is no exit.
        if (event->type == GDK_LEAVE_NOTIFY && event->window == gtk_widget_get_window(self->hView) &&
            LViewCoversWindowPoint(self->hView, event->x, event->y))
            return FALSE;
        GdkEvent* e = reinterpret_cast<GdkEvent*>(event);
        return event->type == GDK_ENTER_NOTIFY ? self->mouseEntered(e) : self->mouseExited(e);
    }
    static gboolean Scroll(GtkWidget*, GdkEventScroll* event, gpointer state)
    {
        return static_cast<LCocoaViewBase*>(state)->scrollWheel(reinterpret_cast<GdkEvent*>(event));
    }
    static gboolean KeyPress(GtkWidget*, GdkEventKey* event, gpointer state)
    {
        return static_cast<LCocoaViewBase*>(state)->keyDown(reinterpret_cast<GdkEvent*>(event));
    }
    static gboolean KeyRelease(GtkWidget*, GdkEventKey* event, gpointer state)
    {
        return static_cast<LCocoaViewBase*>(state)->keyUp(reinterpret_cast<GdkEvent*>(event));
    }
    static gboolean FocusChange(GtkWidget* view, GdkEventFocus* event, gpointer state)
    {
        LCocoaViewBase* self = static_cast<LCocoaViewBase*>(state);
        // Focus changes of a window's content view are not reported to the key handler from here.
        if (LIsCocoaWindowContentView(view) || !self->pKeyHandler) return FALSE;
        if (event->in)
            self->pKeyHandler->HandleFocusIn();
        else
            self->pKeyHandler->HandleFocusOut();
        return FALSE;
    }
    static void Destroy(GtkWidget* view, gpointer state)
    {
        // The state outlives this signal, as it is freed with the widget's data. Every pointer to
        // an outside object is therefore cleared here, so that a late event finds no handler and
        // active() is false.
        LCocoaViewBase* self = static_cast<LCocoaViewBase*>(state);
        // The hover and drag globals hold no reference to the view, so they must let go of it
        // before its memory can be reused.
        if (gHoverView == view) LCocoaViewBase::invalidateHoverTimer();
        if (gCurrentDraggedView == view) gCurrentDraggedView = nullptr;
        if (LMouseHandler* handler = self->pMouseHandler) handler->MouseHandlerDestroy();
        self->pMouseHandler = nullptr;
        self->pKeyHandler = nullptr;
        self->pDragSource = nullptr;
        self->pDropTarget = nullptr;
        self->pDragDropHandler = nullptr;
        LViewSetDropTarget(view, nullptr);
        LViewSetDragDropHandler(view, nullptr);
        self->pWindow = nullptr;
    }
};

// --- State ---

LCocoaViewBase::~LCocoaViewBase() = default;

// Destroy notifier for the object data set in Attach: the widget owns its state, and nothing else
// should delete it.
void LCocoaViewBase::Free(void* state)
{
    delete static_cast<LCocoaViewBase*>(state);
}

LCocoaViewBase* LCocoaViewBase::Get(GtkWidget* view)
{
    if (!view) return nullptr;
    return static_cast<LCocoaViewBase*>(g_object_get_data(G_OBJECT(view), kLViewBaseStateKey));
}

LCocoaViewBase* LCocoaViewBase::Attach(GtkWidget* view, LWindow* window)
{
    if (!view) return nullptr;
    // Attaching twice is allowed and gives the same state, so signals are connected once. A window
    // fills an empty pWindow but does not replace one already set.
    if (LCocoaViewBase* state = Get(view)) {
        if (window && !state->pWindow) state->pWindow = window;
        return state;
    }
    // A container without a window of its own gets one, so that its free areas take events.
    if (GTK_IS_FIXED(view) && !gtk_widget_get_has_window(view) && !gtk_widget_get_realized(view))
        gtk_widget_set_has_window(view, TRUE);
    LCocoaViewBase* state = new LCocoaViewBase(view);
    state->pWindow = window;
    // A key handler given to the widget before it joined the family stays its handler.
    state->pKeyHandler = LViewGetKeyHandler(view);
    // The state is stored before Connect, so Get already finds it when the first signal arrives.
    g_object_set_data_full(G_OBJECT(view), kLViewBaseStateKey, state, Free);
    state->Connect();
    return state;
}

void LCocoaViewBase::Connect()
{
    // GTK delivers these events only to widgets that ask for them; a handler connected below
    // without its mask bit could stay silent.
    gtk_widget_add_events(hView, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                     GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                     GDK_FOCUS_CHANGE_MASK);
    g_signal_connect(hView, "button-press-event", G_CALLBACK(LCocoaViewBaseAccess::ButtonPress), this);
    g_signal_connect(hView, "button-release-event", G_CALLBACK(LCocoaViewBaseAccess::ButtonRelease), this);
    g_signal_connect(hView, "motion-notify-event", G_CALLBACK(LCocoaViewBaseAccess::Motion), this);
    g_signal_connect(hView, "enter-notify-event", G_CALLBACK(LCocoaViewBaseAccess::Crossing), this);
    g_signal_connect(hView, "leave-notify-event", G_CALLBACK(LCocoaViewBaseAccess::Crossing), this);
    g_signal_connect(hView, "scroll-event", G_CALLBACK(LCocoaViewBaseAccess::Scroll), this);
    g_signal_connect(hView, "key-press-event", G_CALLBACK(LCocoaViewBaseAccess::KeyPress), this);
    g_signal_connect(hView, "key-release-event", G_CALLBACK(LCocoaViewBaseAccess::KeyRelease), this);
    g_signal_connect(hView, "focus-in-event", G_CALLBACK(LCocoaViewBaseAccess::FocusChange), this);
    g_signal_connect(hView, "focus-out-event", G_CALLBACK(LCocoaViewBaseAccess::FocusChange), this);
    g_signal_connect(hView, "destroy", G_CALLBACK(LCocoaViewBaseAccess::Destroy), this);
}

bool LCocoaViewBase::pointerInside() const
{
    GdkWindow* window = gtk_widget_get_window(hView);
    // For a view without its own window, the window tested is the parent's and can be viewable
    // while the view is hidden, hence the separate mapped test.
    if (!window || !gdk_window_is_viewable(window) || !gtk_widget_get_mapped(hView)) return false;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(hView));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return false;
    double x = 0, y = 0;
    gdk_window_get_device_position_double(window, pointer, &x, &y, nullptr);
    return LViewCoversWindowPoint(hView, x, y);
}

void LCocoaViewBase::setMouseHandler(LMouseHandler* handler)
{
    if (handler == pMouseHandler) return;
    // Drops a hover armed for the old handler, which would otherwise be delivered to the new one.
    if (gHoverView == hView) invalidateHoverTimer();
    pMouseHandler = handler;
    // GDK sends no crossing for a pointer that already rests on the view, so the entry is made up
    // here. The null event makes mouseEntered skip the grab test and the follow-up move.
    if (handler && pointerInside()) mouseEntered(nullptr);
}

void LCocoaViewBase::setKeyHandler(LKeyHandler* handler)
{
    // A handler already set is not replaced by a different one: with A bound, B is ignored until
    // null has cleared A. Null is accepted at any time.
    if (handler == pKeyHandler || !handler || !pKeyHandler) pKeyHandler = handler;
}

void LCocoaViewBase::setOpaque(bool opaque)
{
    _opaque = opaque;
}

bool LCocoaViewBase::isEnabled() const
{
    // A paint control keeps its own enabled state; for other views GTK's sensitivity decides,
    // which also takes in the parents.
    if (LIsCocoaPaintControlImpl(hView)) return LCocoaPaintControlImplIsEnabled(hView);
    return gtk_widget_is_sensitive(hView);
}

bool LCocoaViewBase::acceptsFirstResponder() const
{
    return pMouseHandler || pKeyHandler || LIsCocoaPaintControlImpl(hView);
}

bool LCocoaViewBase::active() const
{
    return pMouseHandler && isEnabled();
}

GtkWidget* LCocoaViewBase::draggedView()
{
    return gCurrentDraggedView;
}

void LCocoaViewBase::invalidateHoverTimer()
{
    // May be called with nothing pending. The source must be removed along with the globals, or it
    // would still fire and cut short a hover armed later.
    if (gHoverTimer) g_source_remove(gHoverTimer);
    gHoverTimer = 0;
    gHoverView = nullptr;
    if (gHoverEvent) gdk_event_free(gHoverEvent);
    gHoverEvent = nullptr;
}

bool LCocoaViewBase::fireHoverTimer()
{
    if (!gHoverTimer) return false;
    // The source goes first, because the direct call below bypasses the main loop and its
    // G_SOURCE_REMOVE result reaches nobody.
    g_source_remove(gHoverTimer);
    HoverTimerFired(nullptr);
    return true;
}

gboolean LCocoaViewBase::HoverTimerFired(gpointer)
{
    // The globals are emptied before the handler runs. It may then arm or cancel a hover itself
    // without freeing the event it is being given, which the local variable now owns.
    gHoverTimer = 0;
    LCocoaViewBase* self = Get(gHoverView);
    GdkEvent* event = gHoverEvent;
    gHoverEvent = nullptr;
    gHoverView = nullptr;
    if (self && self->active() && self->pMouseHandler->bHover) self->pMouseHandler->EvMouseHover(event);
    if (event) gdk_event_free(event);
    return G_SOURCE_REMOVE;
}

// --- Mouse ---

bool LCocoaViewBase::mouseDown(GdkEvent* event)
{
    LCocoaViewCategory::loseEditControlFocus(hView);
    // A new press starts with no drag, so a view left over from an earlier one cannot silence
    // crossings.
    gCurrentDraggedView = nullptr;
    if (acceptsFirstResponder() && gtk_widget_get_can_focus(hView) && !gtk_widget_has_focus(hView))
        gtk_widget_grab_focus(hView);
    if (active()) {
        // Marks that the press began on this view; mouseUp and mouseDragged without a capture
        // reach the handler only when it is set.
        bMouseDown = true;
        pMouseHandler->EvMouseDown(event);
    }
    return false;
}

bool LCocoaViewBase::rightMouseDown(GdkEvent* event)
{
    LCocoaViewCategory::loseEditControlFocus(hView);
    gCurrentDraggedView = nullptr;
    if (active()) {
        bMouseDown = true;
        pMouseHandler->EvRightMouseDown(event);
    }
    return false;
}

bool LCocoaViewBase::mouseUp(GdkEvent* event)
{
    // A capture takes the release whichever view GTK delivered it to, and this view's own handler
    // is not called separately.
    if (LMouseHandler* capture = LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture()) {
        gCurrentDraggedView = nullptr;
        bMouseDown = false;
        capture->EvMouseUp(event);
        // TRUE stops the event here. An enclosing view of the family would otherwise find the same
        // capture and send it the release again.
        return true;
    }
    if (bMouseDown && active()) {
        bMouseDown = false;
        pMouseHandler->EvMouseUp(event);
    }
    // mouseExited holds back EvMouseOut during a drag, and it is made up for here. Press, drag off
    // the view, release: the handler gets EvMouseUp, then EvMouseOut. If the pointer came back
    // before the release, bMouseIn is true and no out is sent.
    if (bMouseDragging) {
        gCurrentDraggedView = nullptr;
        bMouseDragging = false;
        if (!bMouseIn && pMouseHandler) pMouseHandler->EvMouseOut();
    }
    return false;
}

bool LCocoaViewBase::rightMouseUp(GdkEvent* event)
{
    if (LMouseHandler* capture = LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture()) {
        bMouseDown = false;
        capture->EvRightMouseUp(event);
        return true;
    }
    if (bMouseDown && active()) {
        bMouseDown = false;
        pMouseHandler->EvRightMouseUp(event);
    }
    if (bMouseDragging) {
        gCurrentDraggedView = nullptr;
        bMouseDragging = false;
        if (!bMouseIn && pMouseHandler) pMouseHandler->EvMouseOut();
    }
    return false;
}

bool LCocoaViewBase::mouseDragged(GdkEvent* event)
{
    if (LMouseHandler* capture = LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture()) {
        gCurrentDraggedView = hView;
        capture->EvMouseMoved(event);
        return true;
    }
    // Without a capture, a drag that began on another view is ignored, since bMouseDown is not set
    // here.
    if (bMouseDown && active()) {
        bMouseDragging = true;
        gCurrentDraggedView = hView;
        // Without a drag source of its own the nearest enclosing view that has one is dragged.
        if (!pDragSource)
            for (GtkWidget* w = gtk_widget_get_parent(hView); w; w = gtk_widget_get_parent(w)) {
                LCocoaViewBase* outer = Get(w);
                // The walk stops at a window's content view that has a drag source and passes over
                // other ancestors. If none matches, this view stays the dragged one.
                if (outer && outer->pDragSource && LIsCocoaWindowContentView(w)) {
                    gCurrentDraggedView = w;
                    break;
                }
            }
        pMouseHandler->EvMouseMoved(event);
    }
    return false;
}

bool LCocoaViewBase::mouseMoved(GdkEvent* event)
{
    if (active()) {
        if (pMouseHandler->bHover) {
            // Each move restarts the wait, so a hover needs 400 ms without movement: moves at 0
            // and 300 ms give one hover, at about 700 ms.
            invalidateHoverTimer();
            gHoverView = hView;
            // GTK keeps the event only for the length of the signal, so the timer needs its own
            // copy.
            gHoverEvent = event ? gdk_event_copy(event) : nullptr;
            gHoverTimer = g_timeout_add(400, HoverTimerFired, nullptr);
        }
        pMouseHandler->EvMouseMoved(event);
    }
    return false;
}

// A grab taken or released elsewhere moves no pointer: for a paint control it is no crossing.
static bool LViewBaseIsGrabCrossing(GtkWidget* view, GdkEvent* event)
{
    // A null event comes from setMouseHandler and counts as a real entry.
    if (!event || (event->type != GDK_ENTER_NOTIFY && event->type != GDK_LEAVE_NOTIFY)) return false;
    const GdkCrossingMode mode = event->crossing.mode;
    return LIsCocoaPaintControlImpl(view) && (mode == GDK_CROSSING_GRAB || mode == GDK_CROSSING_UNGRAB);
}

bool LCocoaViewBase::mouseEntered(GdkEvent* event)
{
    if (LViewBaseIsGrabCrossing(hView, event)) return false;
    if (active()) {
        // Recorded even when another view is being dragged and the handler is told nothing, so
        // that the flag follows the pointer.
        bMouseIn = true;
        if (gCurrentDraggedView && gCurrentDraggedView != hView) return true;
        pMouseHandler->EvMouseIn();
        // GDK reports a move that crosses into a view as the crossing alone (and folds the moves
        // queued behind it into it): the point entered is where the pointer rests until it moves.
        if (event && !(event->crossing.state & (GDK_BUTTON1_MASK | GDK_BUTTON3_MASK))) mouseMoved(event);
    }
    return false;
}

bool LCocoaViewBase::mouseExited(GdkEvent* event)
{
    if (LViewBaseIsGrabCrossing(hView, event)) return false;
    if (active()) {
        bMouseIn = false;
        if (gCurrentDraggedView && gCurrentDraggedView != hView) return true;
        // The pointer has left, so a hover still waiting for this view must not fire.
        if (gHoverView == hView) invalidateHoverTimer();
        if (!bMouseDragging) pMouseHandler->EvMouseOut();
    }
    return false;
}

bool LCocoaViewBase::scrollWheel(GdkEvent* event)
{
    if (active()) pMouseHandler->EvMouseWheel(event);
    return false;  // an enclosing scroll view may scroll too
}

// --- Keys ---

// The input-method client that composes with the control's keys: the control's own, else the
// window's, whichever has an input-method control in focus; null when none has.
LKeyHandler* LCocoaViewBase::paintControlComposer(LPaintControl* control)
{
    // Asked anew for each key event, as the input-method focus can move between two keys.
    if (LKeyHandler* own = control->GetIMEKeyHandler())
        if (own->IMEControlHasFocus()) return own;
    LWindow* window = pWindow ? pWindow : control->pWindow;
    LKeyHandler* handler = window ? LKeyHandlerForWindow(*window) : nullptr;
    return handler && handler->IMEControlHasFocus() ? handler : nullptr;
}

bool LCocoaViewBase::paintControlKeyDown(GdkEvent* event)
{
    LPaintControl* control = LCocoaPaintControlImplGetPaintControl(hView);
    if (!control) return false;
    GdkEventKey* keyEvent = &event->key;
    LKeyHandler* composer = paintControlComposer(control);
    if (keyEvent->is_modifier) {
        // The input method follows the modifiers too (Ctrl+Shift+U sequences).
        if (composer) (void)composer->ComposeKeyPress(keyEvent);
        return false;
    }
    LKey key = LKeyFromRawKeyEvent(keyEvent);
    // GDK 3 does not flag auto-repeat; it shows as further presses of the same hardware key with
    // no release between. Code 38 pressed twice gives a key down, then EvKeyRepeat. If 39 follows,
    // it becomes the held key, and releasing 38 leaves it so. Repeats return before the composer
    // sees them.
    if (nHeldKeycode != 0 && keyEvent->hardware_keycode == nHeldKeycode) return control->EvKeyRepeat(key);
    nHeldKeycode = keyEvent->hardware_keycode;
    // An input-method control in focus composes with the key first.
    if (composer) {
        bool composing = composer->ComposeKeyPress(keyEvent);
        // Read after each key, even one the composer did not take, because such a key can still
        // end a composition.
        bHasMarkedText = composer->HasMarkedText();
        if (composing) return true;
    }
    if (control->EvKeyDown(key)) return true;
    // The control has declined the key as a command. With the command modifier held it must not
    // turn into typed text either.
    if (key.GetModifiers() & kLKeyCommand) return false;
    // A UTF-8 character takes at most four bytes, so eight leave room for the terminator.
    char text[8] = {};
    key.GetCharUTF8(text);
    return control->EvChar(text);
}

// The content view hands keys to its handler itself.
bool LCocoaViewBase::keyDown(GdkEvent* event)
{
    if (!event || event->type != GDK_KEY_PRESS) return false;
    // Paint controls branch off first: their keys go to the control, not to pKeyHandler.
    if (LIsCocoaPaintControlImpl(hView)) return paintControlKeyDown(event);
    if (LIsCocoaWindowContentView(hView) || !pKeyHandler || !isEnabled()) return false;
    return pKeyHandler->HandleKeyPress(&event->key);
}

bool LCocoaViewBase::keyUp(GdkEvent* event)
{
    if (!event || event->type != GDK_KEY_RELEASE) return false;
    if (!LIsCocoaPaintControlImpl(hView)) {
        if (LIsCocoaWindowContentView(hView) || !pKeyHandler || !isEnabled()) return false;
        return pKeyHandler->HandleKeyRelease(&event->key);
    }
    GdkEventKey* keyEvent = &event->key;
    // Cleared before the composer or a missing control can end the method; otherwise the next
    // press of this key would be taken for a repeat.
    if (keyEvent->hardware_keycode == nHeldKeycode) nHeldKeycode = 0;
    LPaintControl* control = LCocoaPaintControlImplGetPaintControl(hView);
    if (!control) return false;
    if (LKeyHandler* composer = paintControlComposer(control)) {
        // Releases go through the same call as presses, and one that the composer takes does not
        // reach the control.
        bool composing = composer->ComposeKeyPress(keyEvent);
        bHasMarkedText = composer->HasMarkedText();
        if (composing) return true;
    }
    if (keyEvent->is_modifier) return false;
    return control->EvKeyUp(LKeyFromRawKeyEvent(keyEvent));
}

// --- The family's own view class ---

G_DEFINE_TYPE(LCocoaViewBaseView, l_cocoa_view_base, GTK_TYPE_DRAWING_AREA)

// Tab passes over the view.
static gboolean l_cocoa_view_base_focus(GtkWidget*, GtkDirectionType)
{
    // FALSE tells GTK that the focus was not taken, so keyboard traversal moves on to the next
    // widget.
    return FALSE;
}

static void l_cocoa_view_base_class_init(LCocoaViewBaseViewClass* klass)
{
    GTK_WIDGET_CLASS(klass)->focus = l_cocoa_view_base_focus;
}

static void l_cocoa_view_base_init(LCocoaViewBaseView* self)
{
    // The view can still be given the focus directly, which mouseDown relies on when it calls
    // gtk_widget_grab_focus.
    gtk_widget_set_can_focus(GTK_WIDGET(self), TRUE);
}

GtkWidget* LCocoaViewBaseNew(double x, double y, double w, double h, LWindow* window)
{
    // A new widget has a floating reference, which the container it is added to takes over.
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_view_base_get_type(), nullptr));
    LViewSetFrame(view, x, y, w, h);
    // The window may be null; paintControlComposer then falls back on the control's own window.
    LCocoaViewBase::Attach(view, window);
    return view;
}

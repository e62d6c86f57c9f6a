// Modeless dialogs: floating panels beside their parent, with auto-close when the user turns
// to the parent window.
#include "llib/gtk/modelessdialog.h"

#include "windowimpl.h"

// --- Auto-close observers ---

struct LModelessDialogObservers {
    // The three checks make repeated triggers harmless: nothing is sent once auto-close is off,
    // the view is gone or a close is under way. The parent's destroy, minimize and resize handlers
    // all cancel through here.
    static void SendCancel(LModelessDialog* dialog)
    {
        if (dialog->bAutoCloseOnFocusLost && dialog->hView && !dialog->bClosing) dialog->SendCommand(kCmdCancel);
    }

    static void ParentWillClose(GtkWidget*, gpointer dialog)
    {
        LModelessDialog* self = static_cast<LModelessDialog*>(dialog);
        SendCancel(self);
        // The parent is gone: nothing more to observe on it.
        self->RemoveAutoCloseObservers();
    }

    static gboolean ParentStateChanged(GtkWidget*, GdkEventWindowState* event, gpointer dialog)
    {
        // Both masks are needed. The new state alone still holds the iconified bit when something
        // else changes on a minimized parent; the changed mask limits the cancel to the moment of
        // minimizing.
        if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED))
            SendCancel(static_cast<LModelessDialog*>(dialog));
        // FALSE lets the parent's other handlers see the event too.
        return FALSE;
    }

    // A change of the parent's size stands for the start of a live resize.
    static gboolean ParentConfigured(GtkWidget*, GdkEventConfigure* event, gpointer dialog)
    {
        LModelessDialog* self = static_cast<LModelessDialog*>(dialog);
        // A width of -1 means no size is known yet, so the first configure only records one. After
        // that a pure move compares equal and is ignored, while 800x600 turning into 801x600
        // cancels.
        bool resized = self->parentWidth >= 0 && (event->width != self->parentWidth || event->height != self->parentHeight);
        // Stored before the cancel, because closing the dialog resets both fields to -1 and a
        // later write would undo that.
        self->parentWidth = event->width;
        self->parentHeight = event->height;
        if (resized) SendCancel(self);
        return FALSE;
    }

    // A press ends the hold; on the parent it is a click outside. The cancel is posted: the
    // closing panel lets its gestures go.
    static void ParentPressed(GtkGestureMultiPress*, gint, gdouble, gdouble, gpointer dialog)
    {
        LModelessDialog* self = static_cast<LModelessDialog*>(dialog);
        // Without a hold a press on the parent needs no action here: EvDeactivate handles the loss
        // of focus. During a hold EvDeactivate returns early, so this press has to bring the
        // cancel instead.
        if (!self->bHoldingFocusReturn) return;
        self->bHoldingFocusReturn = false;
        if (self->bAutoCloseOnFocusLost && self->hView && !self->bClosing) self->PostCommand(kCmdCancel);
    }

    // A press inside the dialog shows that the user is back in it, so the next deactivation may
    // close it again.
    static void OwnPressed(GtkGestureMultiPress*, gint, gdouble, gdouble, gpointer dialog)
    {
        static_cast<LModelessDialog*>(dialog)->bHoldingFocusReturn = false;
    }

    static GtkGesture* WatchPresses(GtkWidget* native, GCallback pressed, LModelessDialog* dialog)
    {
        // The widget does not own the gesture; the caller gets the reference and
        // RemoveAutoCloseObservers drops it. The "pressed" handler goes away with the gesture, so
        // its id is not kept.
        GtkGesture* gesture = gtk_gesture_multi_press_new(native);
        // Button 0 stands for any button, so a right or middle press ends the hold as well.
        gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(gesture), 0);
        // In the capture phase the window sees the press before its child widgets, which could
        // otherwise consume it.
        gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(gesture), GTK_PHASE_CAPTURE);
        g_signal_connect(gesture, "pressed", pressed, dialog);
        return gesture;
    }

    // Covers a native window that is destroyed without going through Close; the handlers on the
    // parent must not outlive it with a pointer to this dialog.
    static void OwnWillClose(GtkWidget*, gpointer dialog)
    {
        static_cast<LModelessDialog*>(dialog)->RemoveAutoCloseObservers();
    }
};

// May be called repeatedly and in any state: each pointer and id is cleared once released, so a
// second call finds nothing to do. Close, the destructor, both destroy handlers and
// ApplyAutoCloseOnFocusLost rely on this.
void LModelessDialog::RemoveAutoCloseObservers()
{
    bHoldingFocusReturn = false;
    for (GtkGesture** gesture : {&pParentPress, &pOwnPress}) {
        if (*gesture) g_object_unref(*gesture);
        *gesture = nullptr;
    }
    if (pObservedParent) {
        for (unsigned long& id : parentObservers) {
            // A widget being destroyed may already have dropped its handlers, and disconnecting an
            // unknown id makes GLib warn. The reference taken in ApplyAutoCloseOnFocusLost keeps
            // the object valid for this check.
            if (id && g_signal_handler_is_connected(pObservedParent, id)) g_signal_handler_disconnect(pObservedParent, id);
            id = 0;
        }
        g_object_unref(pObservedParent);
        pObservedParent = nullptr;
    }
    if (pObservedSelf) {
        if (selfObserver && g_signal_handler_is_connected(pObservedSelf, selfObserver))
            g_signal_handler_disconnect(pObservedSelf, selfObserver);
        selfObserver = 0;
        g_object_unref(pObservedSelf);
        pObservedSelf = nullptr;
    }
    parentWidth = parentHeight = -1;
}

// --- Placement on the work area ---

// A floating window lies wholly on the work area of its monitor: when it shows and whenever its
// size changes. A pure move is the user's and stays.
struct LModelessDialogPlacement {
    static constexpr const char* kShownSizeKey = "LModelessShownSize";

    // Computes one shift per axis and moves only if one is needed. On a work area from 0 to 1920,
    // a frame at x 1800 that is 400 wide ends at 2200, so dx is -280 and it lands at 1520.
    static void KeepOnWorkArea(GtkWidget* native)
    {
        GdkWindow* window = gtk_widget_get_window(native);
        GdkDisplay* display = window ? gdk_window_get_display(window) : nullptr;
        GdkMonitor* monitor = display ? gdk_display_get_monitor_at_window(display, window) : nullptr;
        if (!monitor) return;
        GdkRectangle area, frame;
        gdk_monitor_get_workarea(monitor, &area);
        gdk_window_get_frame_extents(window, &frame);
        int dx = 0, dy = 0;
        if (frame.x + frame.width > area.x + area.width) dx = area.x + area.width - (frame.x + frame.width);
        // The left edge is checked after the right one, so it wins when the frame is wider than
        // the area: 2000 wide at x 0 first gives dx -80, then 0. The vertical pair keeps the top
        // edge in the same way.
        if (frame.x + dx < area.x) dx = area.x - frame.x;
        if (frame.y + frame.height > area.y + area.height) dy = area.y + area.height - (frame.y + frame.height);
        if (frame.y + dy < area.y) dy = area.y - frame.y;
        if (!dx && !dy) return;
        int x = 0, y = 0;
        // The shift is added to GTK's own window position, as the frame extents include the
        // decorations and may start at another point.
        gtk_window_get_position(GTK_WINDOW(native), &x, &y);
        gtk_window_move(GTK_WINDOW(native), x + dx, y + dy);
    }

    static gboolean Mapped(GtkWidget* native, GdkEvent*, gpointer)
    {
        GdkWindow* window = gtk_widget_get_window(native);
        if (!window) return FALSE;
        // The result is ignored on purpose: each show is placed, even at an unchanged size.
        // Recording the size keeps a following configure of the same size from counting as a
        // resize.
        RememberSize(native, gdk_window_get_width(window), gdk_window_get_height(window));
        KeepOnWorkArea(native);
        return FALSE;
    }

    static gboolean Configured(GtkWidget* native, GdkEventConfigure* event, gpointer)
    {
        // Sizes set before the window is mapped are left to Mapped, which places it once it shows.
        if (!gtk_widget_get_mapped(native)) return FALSE;
        if (!RememberSize(native, event->width, event->height)) return FALSE;
        KeepOnWorkArea(native);
        return FALSE;
    }

    // True when the size differs from the one remembered.
    static bool RememberSize(GtkWidget* native, int width, int height)
    {
        // Packs both sizes into one pointer value: 400x300 becomes 26214700, plus 1. The added 1
        // keeps 0x0 from becoming a null pointer, which GObject data treats as no entry.
        intptr_t size = (intptr_t(width) << 16 | (height & 0xFFFF)) + 1;
        if (reinterpret_cast<intptr_t>(g_object_get_data(G_OBJECT(native), kShownSizeKey)) == size) return false;
        g_object_set_data(G_OBJECT(native), kShownSizeKey, reinterpret_cast<gpointer>(size));
        return true;
    }

    static void Watch(GtkWidget* native)
    {
        // The size entry doubles as the mark of a watched window, so running a dialog again on the
        // same window does not connect the handlers twice.
        if (!native || !GTK_IS_WINDOW(native) || g_object_get_data(G_OBJECT(native), kShownSizeKey)) return;
        // The value 1 equals a packed 0x0, so any real size counts as a change.
        g_object_set_data(G_OBJECT(native), kShownSizeKey, reinterpret_cast<gpointer>(intptr_t(1)));
        gtk_widget_add_events(native, GDK_STRUCTURE_MASK);
        g_signal_connect(native, "map-event", G_CALLBACK(Mapped), nullptr);
        g_signal_connect(native, "configure-event", G_CALLBACK(Configured), nullptr);
    }
};

// --- LModelessDialog ---

LModelessDialog::LModelessDialog()
{
    bUsePanel = true;
}

// A dialog still open is closed with kCmdOk, not as a cancel. The observers are removed again
// afterwards because Close may have been skipped, and their handlers hold a raw pointer to this
// object.
LModelessDialog::~LModelessDialog()
{
    if (hView && !bClosing) Close(kCmdOk);
    RemoveAutoCloseObservers();
}

bool LModelessDialog::OpenBlank(GtkWidget* parentView)
{
    return OpenBlank(parentView, false);
}

bool LModelessDialog::OpenBlank(GtkWidget* parentView, bool startHidden)
{
    // Must be set before Run, which hands it to RunFloating.
    bShowWhenRun = !startHidden;
    CreateCocoaWindow(0, 0, kLWindowStyleTitled | kLWindowStyleClosable, true, parentView);
    return Run(GetThisProperty(parentView), LCocoaDialogCenterScreen);
}

bool LModelessDialog::OpenBlankPopup(GtkWidget* parentView)
{
    CreatePopupWindow(0, 0, true, true, parentView);
    return Run(GetThisProperty(parentView), LCocoaDialogCenterScreen);
}

bool LModelessDialog::OpenBlankThinFrame(GtkWidget* parentView)
{
    // OpenBlankPopup leaves this flag alone, so the hidden start set here is what Run sees.
    bShowWhenRun = false;
    return OpenBlankPopup(parentView);
}

bool LModelessDialog::OpenBlankToolWindow(GtkWidget* parentView, bool resizable)
{
    unsigned long style = resizable ? (kLWindowStyleTitled | kLWindowStyleClosable | kLWindowStyleMiniaturizable |
                                       kLWindowStyleResizable)
                                    : (kLWindowStyleTitled | kLWindowStyleClosable);
    CreateCocoaWindow(0, 0, style, true, parentView);
    // The panel settings need the native window, so they follow its creation.
    LCocoaPanelImplSetFloatingPanel(pNativeWindow, true);
    LCocoaPanelImplSetHidesOnDeactivate(pNativeWindow, false);
    bShowWhenRun = false;
    return Run(GetThisProperty(parentView), LCocoaDialogCenterParent);
}

// Before the dialog runs only the flag is stored, and Run applies it later. On an open dialog the
// change takes effect at once.
void LModelessDialog::SetAutoCloseOnFocusLost(bool on)
{
    if (bAutoCloseOnFocusLost == on) return;
    bAutoCloseOnFocusLost = on;
    if (hView && !bClosing) ApplyAutoCloseOnFocusLost();
}

void LModelessDialog::SetBecomesKeyOnlyIfNeeded(bool on)
{
    LCocoaPanelImplSetBecomesKeyOnlyIfNeeded(pNativeWindow, on);
}

void LModelessDialog::HoldThroughFocusReturn()
{
    // The parent's gesture must exist because a press is what normally ends the hold; without the
    // observers the dialog would go on ignoring deactivation.
    if (bAutoCloseOnFocusLost && pParentPress && hView && !bClosing) bHoldingFocusReturn = true;
}

bool LModelessDialog::HoldsKeysForInput() const
{
    return hView && LCocoaPanelImplHoldsKeysForInput(pNativeWindow);
}

void LModelessDialog::ApplyAutoCloseOnFocusLost()
{
    GtkWidget* parentNative = hView ? GetCocoaWindow(GetParentHandle(hView)) : nullptr;
    // A parent that is the dialog's own window is not observed, or resizing the dialog would
    // cancel it. When the flag is off the observers stay connected, but SendCancel and
    // ParentPressed check the flag themselves.
    if (bAutoCloseOnFocusLost && parentNative && pNativeWindow && parentNative != pNativeWindow) {
        // Comes first: it releases the previous set and resets the parent size, which would wipe
        // the values stored below.
        RemoveAutoCloseObservers();
        pObservedParent = GTK_WIDGET(g_object_ref(parentNative));
        parentObservers[0] = g_signal_connect(parentNative, "destroy", G_CALLBACK(LModelessDialogObservers::ParentWillClose), this);
        parentObservers[1] =
            g_signal_connect(parentNative, "window-state-event", G_CALLBACK(LModelessDialogObservers::ParentStateChanged), this);
        parentObservers[2] =
            g_signal_connect(parentNative, "configure-event", G_CALLBACK(LModelessDialogObservers::ParentConfigured), this);
        // The size the parent has now: its next configure may already be the user's resize.
        if (GdkWindow* window = gtk_widget_get_window(parentNative)) {
            parentWidth = gdk_window_get_width(window);
            parentHeight = gdk_window_get_height(window);
        }
        pObservedSelf = GTK_WIDGET(g_object_ref(pNativeWindow));
        selfObserver = g_signal_connect(pNativeWindow, "destroy", G_CALLBACK(LModelessDialogObservers::OwnWillClose), this);
        pParentPress = LModelessDialogObservers::WatchPresses(parentNative, G_CALLBACK(LModelessDialogObservers::ParentPressed), this);
        pOwnPress = LModelessDialogObservers::WatchPresses(pNativeWindow, G_CALLBACK(LModelessDialogObservers::OwnPressed), this);
    }
    LCocoaPanelImplSetAutoCloseOnFocusLost(pNativeWindow, bAutoCloseOnFocusLost);
}

bool LModelessDialog::Run(LWindow* parent, LCocoaDialogCenterMode mode)
{
    // Connected before RunFloating so that the map event of the first show is caught.
    if (bHasNativeWindow) LModelessDialogPlacement::Watch(pNativeWindow);
    bool running = RunFloating(parent, mode, bShowWhenRun);
    if (running) ApplyAutoCloseOnFocusLost();
    return running;
}

void LModelessDialog::Close(int code)
{
    if (hView) {
        // Switched off before the base class closes, so that a deactivation caused by the closing
        // does not make EvDeactivate send another cancel.
        SetAutoCloseOnFocusLost(false);
        RemoveAutoCloseObservers();
    }
    LMacWindow::Close(code);
}

void LModelessDialog::Close()
{
    Close(kCmdCancel);
}

// A menu of the dialog's own (an open list) that holds the keyboard: the dialog is still in use.
static bool LModelessOwnMenuOpen(GtkWidget* native)
{
    if (!native || !GTK_IS_WINDOW(native)) return false;
    // A window without a group of its own shares GTK's default group, so the grab may belong to
    // another window. The walk below finds out whether it leads back to this one.
    GtkWidget* grab = gtk_window_group_get_current_grab(gtk_window_get_group(GTK_WINDOW(native)));
    if (grab && GTK_IS_WINDOW(grab)) grab = gtk_bin_get_child(GTK_BIN(grab));
    // A submenu is attached to an item of its parent menu.
    for (GtkWidget* menu = grab; menu && GTK_IS_MENU(menu);) {
        // Climbs from submenu to item to parent menu until a menu is attached to a widget inside
        // the dialog. An attach widget that is neither in the dialog nor a menu item ends the walk
        // with false.
        GtkWidget* attach = gtk_menu_get_attach_widget(GTK_MENU(menu));
        if (!attach) return false;
        if (gtk_widget_get_toplevel(attach) == native) return true;
        menu = GTK_IS_MENU_ITEM(attach) ? gtk_widget_get_parent(attach) : nullptr;
    }
    return false;
}

void LModelessDialog::EvDeactivate()
{
    if (!bAutoCloseOnFocusLost || bHoldingFocusReturn || LModelessOwnMenuOpen(pNativeWindow)) return;
    GtkWidget* top = hView ? gtk_widget_get_toplevel(hView) : nullptr;
    // The focus is dropped first, so a focused control loses it before the window is hidden and
    // the cancel is handled.
    if (top && GTK_IS_WINDOW(top)) gtk_window_set_focus(GTK_WINDOW(top), nullptr);
    ShowWindow(false);
    SendCommand(kCmdCancel);
}

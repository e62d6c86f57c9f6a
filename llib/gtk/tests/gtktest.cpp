#include "gtktest.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>

#include "llib/gtk/eventqueue.h"
#include "llib/gtk/window.h"

bool VGTestGtkInit()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        // No accessibility bus in the tests.
        g_setenv("NO_AT_BRIDGE", "1", TRUE);
        ready = LToolkitInit(nullptr, nullptr);
    });
    return ready;
}

bool VGTestWaitFor(const std::function<bool()>& cond, unsigned int ms)
{
    // A worker that only sets a flag wakes nothing: a short tick makes the loop look again.
    guint tick = g_timeout_add(5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    LEventQueueRunUntilStopConditionOrTimeout([&cond]() { return cond(); }, true, ms);
    g_source_remove(tick);
    return cond();
}

bool VGTestSettle(unsigned int ms)
{
    const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
    for (int round = 0; round < 3; ++round) {
        if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
        bool reached = false;
        // The loop runs a source only when no source of a higher priority is ready.
        const guint last = g_idle_add_full(G_PRIORITY_LOW, [](gpointer r) -> gboolean {
            *static_cast<bool*>(r) = true;
            return G_SOURCE_REMOVE;
        }, &reached, nullptr);
        const gint64 left = (end - g_get_monotonic_time()) / 1000;
        LEventQueueRunUntilStopConditionOrTimeout([&reached]() { return reached; }, true,
                                                  unsigned(left > 0 ? left : 0));
        if (!reached) {
            g_source_remove(last);
            return false;
        }
    }
    return true;
}

bool VGTestPassTimerDue(unsigned int ms)
{
    bool passed = false;
    const guint sentinel = g_timeout_add(ms, [](gpointer p) -> gboolean {
        *static_cast<bool*>(p) = true;
        return G_SOURCE_REMOVE;
    }, &passed);
    if (!VGTestWaitFor([&passed] { return passed; }, ms + 15000)) g_source_remove(sentinel);
    return passed;
}

bool VGTestNextFrame(GtkWidget* widget, unsigned int ms)
{
    if (!VGTestSettle(ms)) return false;
    GdkFrameClock* clock = widget ? gtk_widget_get_frame_clock(widget) : nullptr;
    if (!clock) return false;
    bool painted = false;
    const gulong handler = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](bool* p) { *p = true; }), &painted);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    VGTestWaitFor([&painted] { return painted; }, ms);
    g_signal_handler_disconnect(clock, handler);
    return painted;
}

void VGTestClipboardRoundTrip()
{
    // The owner answers requests in the order they were made.
    g_free(gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)));
    VGTestSettle();
}

// Whether the display server shows the window, or the window manager has taken it and keeps it
// minimised. GDK reports a top-level shown as soon as it asks for the map; under a window
// manager the server maps it only once the manager has framed and placed it.
static bool VGTestServerMapped(GdkWindow* window)
{
    if (!GDK_IS_X11_WINDOW(window) || (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED)) return true;
    GdkDisplay* display = gdk_window_get_display(window);
    XWindowAttributes attributes;
    gdk_x11_display_error_trap_push(display);
    const Status got = XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), &attributes);
    gdk_x11_display_error_trap_pop_ignored(display);
    return got && attributes.map_state == IsViewable;
}

bool VGTestWaitShown(GtkWidget* window, unsigned int ms)
{
    const bool shown = VGTestWaitFor([window] {
        GdkWindow* w = gtk_widget_get_window(window);
        return w && gtk_widget_get_mapped(window) && !(gdk_window_get_state(w) & GDK_WINDOW_STATE_WITHDRAWN);
    }, ms);
    return VGTestSettle(ms) && shown;
}

void VGTestPump(unsigned int ms)
{
    LEventQueueRunUntilStopConditionOrTimeout([]() { return false; }, true, ms);
}

void VGTestKey(GtkWidget* native, GdkEventType type, guint keyval, guint state)
{
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(native)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.state = state;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count) &&
        count > 0)
        event->key.hardware_keycode = guint16(keys[0].keycode);
    g_free(keys);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (seat) gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gtk_widget_event(native, event);
    gdk_event_free(event);
}

void VGTestKeyPress(GtkWidget* native, guint keyval, GdkModifierType state)
{
    gtk_widget_realize(native);
    VGTestKey(native, GDK_KEY_PRESS, keyval, state);
}

GType VGTestContainerType(const char* name)
{
    GType type = g_type_from_name(name);
    if (type) return type;
    GTypeQuery query;
    g_type_query(GTK_TYPE_BOX, &query);
    GTypeInfo info = {};
    info.class_size = guint16(query.class_size);
    info.instance_size = guint16(query.instance_size);
    return g_type_register_static(GTK_TYPE_BOX, name, &info, GTypeFlags(0));
}

VGTestClipboardLock::VGTestClipboardLock()
{
    // Opened without truncating; the lock, not the content, is what counts.
    fd = open("/tmp/vg-test-clipboard.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            fd = -1;
            return;
        }
    }
}

VGTestClipboardLock::~VGTestClipboardLock()
{
    if (fd < 0) return;
    (void)flock(fd, LOCK_UN);
    close(fd);
}


bool VGFrameExtents(GdkWindow* window, long extents[4])
{
    GdkAtom type = GDK_NONE;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    const bool got = gdk_property_get(window, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                                      gdk_atom_intern_static_string("CARDINAL"), 0, 16, FALSE, &type, &format, &length,
                                      &data) &&
                     format == 32 && length == 4 * int(sizeof(long));
    if (got)
        for (int i = 0; i < 4; ++i) extents[i] = reinterpret_cast<long*>(data)[i];
    g_free(data);
    return got;
}

bool VGTestWaitServerSizeUnhandled(GdkWindow* window, int width, int height)
{
    const gint64 end = g_get_monotonic_time() + 15 * G_TIME_SPAN_SECOND;
    for (;;) {
        // A round trip each time: the events it reads stay queued.
        int w = 0, h = 0;
        gdk_window_get_geometry(window, nullptr, nullptr, &w, &h);
        if (w == width && h == height) return true;
        if (g_get_monotonic_time() >= end) return false;
    }
}

// The answer to a probe's request for its frame extents: the property the window manager sets.
static GdkFilterReturn VGTestFrameExtentsAnswer(GdkXEvent* xevent, GdkEvent*, gpointer data)
{
    const XEvent* event = static_cast<const XEvent*>(xevent);
    std::pair<Window, bool>* probe = static_cast<std::pair<Window, bool>*>(data);
    if (event->type == PropertyNotify && event->xproperty.window == probe->first &&
        event->xproperty.atom == gdk_x11_get_xatom_by_name_for_display(gdk_display_get_default(), "_NET_FRAME_EXTENTS"))
        probe->second = true;
    return GDK_FILTER_CONTINUE;
}

bool VGTestWindowManagerRoundTrip(unsigned int ms)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkScreen* screen = display ? gdk_display_get_default_screen(display) : nullptr;
    if (!screen || !GDK_IS_X11_SCREEN(screen) ||
        !gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
        return VGTestSettle(ms);
    // A window of its own that the manager never sees mapped: the only change it makes to it is
    // the answer.
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Window root = GDK_WINDOW_XID(gdk_screen_get_root_window(screen));
    std::pair<Window, bool> probe(XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0), false);
    XSelectInput(x, probe.first, PropertyChangeMask);
    gdk_window_add_filter(nullptr, VGTestFrameExtentsAnswer, &probe);
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe.first;
    request.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    XSendEvent(x, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(x);
    const bool answered = VGTestWaitFor([&probe] { return probe.second; }, ms);
    gdk_window_remove_filter(nullptr, VGTestFrameExtentsAnswer, &probe);
    XDestroyWindow(x, probe.first);
    // What the manager did before it answered reached the display's queue before the answer.
    return VGTestSettle(ms) && answered;
}

void VGTestSendConfigureAnswer(GtkWidget* window)
{
    GdkWindow* native = gtk_widget_get_window(window);
    if (!native || !GDK_IS_X11_WINDOW(native)) return;
    Display* x = GDK_WINDOW_XDISPLAY(native);
    const Window xid = GDK_WINDOW_XID(native);
    Window root = None, child = None;
    int rootX = 0, rootY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(x, xid, &root, &rootX, &rootY, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(x, xid, root, 0, 0, &rootX, &rootY, &child))
        return;
    XEvent event = {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = xid;
    event.xconfigure.window = xid;
    event.xconfigure.x = rootX;
    event.xconfigure.y = rootY;
    event.xconfigure.width = int(width);
    event.xconfigure.height = int(height);
    XSendEvent(x, xid, False, StructureNotifyMask, &event);
    XFlush(x);
}

static bool VGTestWaitPlacedHeld(GtkWidget* window);

bool VGTestWaitPlaced(GtkWidget* window)
{
    // A window closed meanwhile (a pop-up that lost the focus) is not placed.
    if (!window) return false;
    g_object_ref(window);
    const bool placed = VGTestWaitPlacedHeld(window) && !gtk_widget_in_destruction(window);
    g_object_unref(window);
    return placed;
}

static bool VGTestWaitPlacedHeld(GtkWidget* window)
{
    if (!VGTestWaitShown(window)) return false;
    if (!VGTestWaitFor([window] { return VGTestServerMapped(gtk_widget_get_window(window)); })) return false;
    for (int round = 0; round < 200; ++round) {
        GdkWindow* native = gtk_widget_get_window(window);
        if (!native) return false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const int w0 = gdk_window_get_width(native), h0 = gdk_window_get_height(native);
        gdk_window_get_origin(native, &x0, &y0);
        // Every request made so far (the map, moves and resizes of this window and of those it
        // follows) has been met once the manager answers one made after them.
        if (!VGTestWindowManagerRoundTrip()) return false;
        gdk_window_get_origin(native, &x1, &y1);
        // The layout that follows the window manager's last change is that of the next frame.
        if (x0 == x1 && y0 == y1 && w0 == gdk_window_get_width(native) && h0 == gdk_window_get_height(native))
            return VGTestNextFrame(window);
    }
    return false;
}

GtkDialog* VGShownMessageDialog(VGMessageDialogTexts& texts)
{
    texts = VGMessageDialogTexts();
    GtkDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item && !found; item = item->next) {
        if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_mapped(GTK_WIDGET(item->data))) continue;
        found = GTK_DIALOG(item->data);
        gchar* text = nullptr;
        gchar* secondary = nullptr;
        g_object_get(found, "text", &text, "secondary-text", &secondary, nullptr);
        texts.headline = text ? text : "";
        texts.message = secondary ? secondary : "";
        g_free(text);
        g_free(secondary);
        for (int response = 1; response <= 3; ++response)
            if (GtkWidget* button = gtk_dialog_get_widget_for_response(found, response)) {
                const char* label = gtk_button_get_label(GTK_BUTTON(button));
                texts.buttons.push_back(label ? label : "");
                texts.responses.push_back(response);
            }
    }
    g_list_free(windows);
    return found;
}

#include "gtktest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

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

// The sanitizer build: full stacks for leaks, and the one-time caches of fontconfig and the
// toolkit's start-up are not leaks of ours.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:gtk_init_check\n"
           "leak:gdk_display_manager_open_display\n";
}

// The ThreadSanitizer build: GLib, GTK and fontconfig are not instrumented, so their own
// locking is invisible and their internal hand-overs look like races.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libglib-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "race:libgtk-3.so\n"
           "race:libgdk-3.so\n"
           "race:libfontconfig.so\n"
           "race:libpango-1.0.so\n"
           "race:libcairo.so\n";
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

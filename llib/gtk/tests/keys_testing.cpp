/*
 * Builds GDK key events, switches the keyboard layout and runs tests in X displays of their own.
 * Characters and key values are read from the default display's keymap at the moment of the call,
 * so that display must be open and an event reflects the layout in force when it was built. The
 * private-display runners all end in one function, which starts Xvfb, reads the display number it
 * reports, starts openbox there, runs the named test in a child process and then stops both
 * servants in reverse order. The deferring functions start nothing themselves: they hand a runner
 * and a label to VGTestDeferToRunner.
 */
#include "keys_testing.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <glib/gstdio.h>

#include "gtktest.h"

static GdkKeymap* VGTestKeymap()
{
    return gdk_keymap_get_for_display(gdk_display_get_default());
}

gunichar VGTestKeyTranslate(unsigned int evdev, unsigned int state)
{
    guint keyval = 0;
    // Group 0 is the display's first layout. The result is 0 both when the position has no key
    // value and when its key value has no character, as with the arrows.
    if (!gdk_keymap_translate_keyboard_state(VGTestKeymap(), evdev + 8, GdkModifierType(state), 0, &keyval, nullptr,
                                             nullptr, nullptr))
        return 0;
    return gdk_keyval_to_unicode(keyval);
}

VGTestKeyEvent::VGTestKeyEvent(GdkEventType type, unsigned int evdev, unsigned int state, GtkWidget* target)
{
    event = gdk_event_new(type);
    GdkWindow* window = nullptr;
    if (target) {
        // A widget may have no GdkWindow before it is realized. Without a target, or if there is
        // still no window, the root window stands in.
        gtk_widget_realize(target);
        window = gtk_widget_get_window(target);
    }
    if (!window) window = gdk_get_default_root_window();
    // gdk_event_free drops a reference to the window, so the event must own one.
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = state;
    event->key.hardware_keycode = guint16(evdev + 8);
    event->key.group = 0;
    // Stays 0 if the position translates to nothing; the event is still built, with that empty key
    // value.
    guint keyval = 0;
    (void)gdk_keymap_translate_keyboard_state(VGTestKeymap(), evdev + 8, GdkModifierType(state), 0, &keyval, nullptr,
                                              nullptr, nullptr);
    event->key.keyval = keyval;
    // The modifier key values lie in one run from Shift_L to Hyper_R, with Ctrl, Caps Lock, Alt
    // and Super between them.
    event->key.is_modifier = gdk_keyval_to_unicode(keyval) == 0 && keyval >= GDK_KEY_Shift_L && keyval <= GDK_KEY_Hyper_R;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (seat) gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
}

VGTestKeyEvent::~VGTestKeyEvent()
{
    // Also releases the window reference; pointers got from key() or raw() end here.
    gdk_event_free(event);
}

void VGTestSendKey(GtkWidget* native, GdkEventType type, unsigned int evdev, unsigned int state)
{
    VGTestKeyEvent event(type, evdev, state, native);
    // Handed straight to the widget, not through the X server or GTK's focus routing, and handled
    // before the call returns, so the local event lives long enough.
    gtk_widget_event(native, event.raw());
}

// --- Child runs ---

static const char* const kVGTestPrivateDisplayVariable = "VG_TEST_PRIVATE_DISPLAY";

bool VGTestInPrivateDisplay()
{
    // Only the variable's presence counts, not its value. It is set for the child in
    // VGTestRunInDisplayOfSize.
    return getenv(kVGTestPrivateDisplayVariable) != nullptr;
}

// Starts openbox on a display and waits until it manages windows; its process id, or 0.
static GPid VGTestStartWindowManager(const std::string& display)
{
    gchar* openbox = g_find_program_in_path("openbox");
    // Without openbox the run goes on with no window manager; VGTestStop ignores a 0.
    if (!openbox) return 0;
    g_free(openbox);
    gchar* marker = g_build_filename(g_get_tmp_dir(), "vg-wm-XXXXXX", nullptr);
    // g_mkstemp makes a unique name by creating the file. The file is removed again at once,
    // because its reappearance is the signal that openbox has run the touch command.
    const int fd = g_mkstemp(marker);
    if (fd >= 0) close(fd);
    g_unlink(marker);
    const std::string startup = std::string("touch ") + marker;
    char program[] = "openbox";
    char startupFlag[] = "--startup";
    char* argv[] = {program, startupFlag, const_cast<char*>(startup.c_str()), nullptr};
    // g_environ_setenv takes over the list and returns it, perhaps moved, so only the returned
    // pointer is freed. The display is set for openbox alone, not for this process.
    char** environment = g_environ_setenv(g_get_environ(), "DISPLAY", display.c_str(), TRUE);
    GPid pid = 0;
    if (!g_spawn_async(nullptr, argv, environment,
                       GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                   G_SPAWN_STDERR_TO_DEV_NULL),
                       nullptr, nullptr, &pid, nullptr))
        pid = 0;
    g_strfreev(environment);
    // openbox runs the start-up command once it has taken the screen.
    for (int i = 0; pid && i < 2000 && !g_file_test(marker, G_FILE_TEST_EXISTS); ++i) g_usleep(5000);
    g_unlink(marker);
    g_free(marker);
    return pid;
}

static void VGTestStop(GPid pid)
{
    if (!pid) return;
    kill(pid, SIGTERM);
    // The process was spawned with G_SPAWN_DO_NOT_REAP_CHILD, so it must be collected here or it
    // would stay as a zombie.
    waitpid(pid, nullptr, 0);
    g_spawn_close_pid(pid);
}

// A private display whose screen is size ("1024x768").
static VGTestChildResult VGTestRunInDisplayOfSize(const char* testName, const char* screenSize,
                                                  const std::vector<std::pair<std::string, std::string>>& more)
{
    VGTestChildResult result;
    char xvfb[] = "Xvfb";
    // With -displayfd the server picks a free display number itself and writes it to the given
    // descriptor, here its standard output, which is the pipe read below. Runs side by side thus
    // need not agree on numbers.
    char displayFd[] = "-displayfd";
    char one[] = "1";
    char noListen[] = "-nolisten";
    char tcp[] = "tcp";
    char screen[] = "-screen";
    char zero[] = "0";
    // Xvfb wants the colour depth as a third part: "1024x768" becomes "1024x768x24".
    std::string size = std::string(screenSize) + "x24";
    char* argv[] = {xvfb, displayFd, one, noListen, tcp, screen, zero, &size[0], nullptr};
    GPid pid = 0;
    gint out = -1;
    GError* error = nullptr;
    if (!g_spawn_async_with_pipes(nullptr, argv, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                                                      G_SPAWN_STDERR_TO_DEV_NULL),
                                  nullptr, nullptr, &pid, nullptr, &out, nullptr, &error)) {
        // A machine without Xvfb skips the test instead of failing it.
        result.skipped = true;
        result.output = std::string("no private display: ") + (error ? error->message : "");
        if (error) g_error_free(error);
        return result;
    }
    // The server writes its display number once it accepts clients.
    std::string number;
    for (;;) {
        struct pollfd p = {out, POLLIN, 0};
        // Up to 20 seconds for each byte. "99" and a newline give "99"; a server that exits early
        // closes the pipe, read returns 0 and the number stays empty.
        if (poll(&p, 1, 20000) <= 0) break;
        char c = 0;
        if (read(out, &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(out);
    if (number.empty()) {
        result.skipped = true;
        result.output = "the private display did not start";
    } else {
        const GPid wm = VGTestStartWindowManager(":" + number);
        std::vector<std::pair<std::string, std::string>> variables = {{"DISPLAY", ":" + number},
                                                                      {kVGTestPrivateDisplayVariable, "1"}};
        variables.insert(variables.end(), more.begin(), more.end());
        result = VGTestRunChild(testName, variables);
        // The window manager goes first, while its display still exists. The server is stopped
        // below on both paths, also when it never reported a number.
        VGTestStop(wm);
    }
    VGTestStop(pid);
    return result;
}

VGTestChildResult VGTestRunInPrivateDisplayWith(const char* testName,
                                                const std::vector<std::pair<std::string, std::string>>& more)
{
    return VGTestRunInDisplayOfSize(testName, "1024x768", more);
}

VGTestChildResult VGTestRunInPrivateDisplay(const char* testName)
{
    return VGTestRunInPrivateDisplayWith(testName, {});
}

static VGTestChildResult VGTestRunInPrivateDisplayAtScaleTwo(const char* testName)
{
    // A runner is called with a test name only, so the scale is fixed in a function of its own.
    return VGTestRunInPrivateDisplayWith(testName, {{"GDK_SCALE", "2"}});
}

void VGTestDeferToPrivateDisplay(bool alsoAtScaleTwo)
{
    VGTestDeferToRunner("a private display", VGTestRunInPrivateDisplay);
    if (alsoAtScaleTwo) VGTestDeferToRunner("a private display at GDK_SCALE=2", VGTestRunInPrivateDisplayAtScaleTwo);
}

VGTestChildResult VGTestRunInFullSizePrivateDisplayWith(const char* testName,
                                                        const std::vector<std::pair<std::string, std::string>>& more)
{
    bool scaleTwo = false;
    // Only the exact value "2" counts: 3840x2160 pixels at two per point are again 1920 x 1080
    // points. Any other scale keeps the smaller screen.
    for (const auto& variable : more) scaleTwo = scaleTwo || (variable.first == "GDK_SCALE" && variable.second == "2");
    return VGTestRunInDisplayOfSize(testName, scaleTwo ? "3840x2160" : "1920x1080", more);
}

static VGTestChildResult VGTestRunInFullSizeDisplay(const char* testName)
{
    return VGTestRunInFullSizePrivateDisplayWith(testName, {});
}

static VGTestChildResult VGTestRunInFullSizeDisplayAtScaleTwo(const char* testName)
{
    return VGTestRunInFullSizePrivateDisplayWith(testName, {{"GDK_SCALE", "2"}});
}

void VGTestDeferToFullSizePrivateDisplay(bool alsoAtScaleTwo)
{
    VGTestDeferToRunner("a private display of 1920 x 1080", VGTestRunInFullSizeDisplay);
    if (alsoAtScaleTwo)
        VGTestDeferToRunner("a private display of 1920 x 1080 points at GDK_SCALE=2", VGTestRunInFullSizeDisplayAtScaleTwo);
}

// --- Layouts ---

static bool VGTestSetLayout(const char* layout)
{
    char program[] = "setxkbmap";
    // Inherits this process's environment, so setxkbmap changes the display DISPLAY names, for
    // every client on it.
    char* argv[] = {program, const_cast<char*>(layout), nullptr};
    gint status = 0;
    if (!g_spawn_sync(nullptr, argv, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                          G_SPAWN_STDERR_TO_DEV_NULL),
                      nullptr, nullptr, nullptr, nullptr, &status, nullptr))
        return false;
    // Starting the program is not enough: it must also have exited with status 0.
    return g_spawn_check_wait_status(status, nullptr);
}

VGTestLayoutGuard::VGTestLayoutGuard(const char* layout)
{
    gunichar before = VGTestKeyTranslate(kEvdevY, 0);
    if (!VGTestSetLayout(layout)) return;
    // GDK learns of the new keymap from display events, which can arrive after setxkbmap has
    // ended, so the character is watched until it differs. From US to "de" it goes from 'y' to
    // 'z'; a layout that keeps 'y' there leaves changed false.
    changed = VGTestWaitFor([before] { return VGTestKeyTranslate(kEvdevY, 0) != before; }, 3000);
}

VGTestLayoutGuard::~VGTestLayoutGuard()
{
    // Returns to US, not to whatever was set before, and does so even if changed is false. The
    // wait keeps later code from still reading the old layout.
    if (!VGTestSetLayout("us")) return;
    (void)VGTestWaitFor([] { return VGTestKeyTranslate(kEvdevY, 0) == 'y'; }, 3000);
}

// The xdotool commands of the GUI tests: pointer moves, buttons and keys faked through XTest on
// GDK's own connection, with xdotool's own pauses, so that a test's hundreds of steps cost no
// process each.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "viewwindow.h"

namespace {

// One step of a command line, checked whole before any is sent.
struct XdoStep {
    enum Kind { Move, Button, Key, Type } kind;
    int x = 0, y = 0;        // Move
    unsigned button = 0;     // Button
    int repeat = 1;          // Button: clicks; 0 for a press or a release alone
    bool down = true;        // Button when repeat is 0: a press, else a release
    std::vector<KeySym> keys;  // Key: one combination, its modifiers first
    bool press = true, release = true;  // Key: which of the two it sends
    std::string text;        // Type
};

bool IsCommand(const std::string& word)
{
    for (const char* c : {"mousemove", "mousedown", "mouseup", "click", "key", "keydown", "keyup", "type"})
        if (word == c) return true;
    return false;
}

bool ParseNumber(const std::string& text, int& value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < -100000 || v > 100000) return false;
    value = int(v);
    return true;
}

// "ctrl+shift+u" as keysyms, with xdotool's names of the modifiers.
bool ParseCombination(const std::string& combination, std::vector<KeySym>& keys)
{
    size_t from = 0;
    while (from <= combination.size()) {
        size_t plus = combination.find('+', from);
        if (plus == std::string::npos) plus = combination.size();
        std::string name = combination.substr(from, plus - from);
        if (name == "ctrl" || name == "control") name = "Control_L";
        else if (name == "shift") name = "Shift_L";
        else if (name == "alt") name = "Alt_L";
        else if (name == "super") name = "Super_L";
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol) return false;
        keys.push_back(sym);
        from = plus + 1;
    }
    return !keys.empty();
}

bool Parse(const std::vector<std::string>& args, std::vector<XdoStep>& steps)
{
    size_t i = 0;
    while (i < args.size()) {
        const std::string& command = args[i++];
        XdoStep step;
        if (command == "mousemove") {
            step.kind = XdoStep::Move;
            if (i < args.size() && args[i] == "--sync") ++i;  // every line waits for the server
            if (i + 1 >= args.size() || !ParseNumber(args[i], step.x) || !ParseNumber(args[i + 1], step.y))
                return false;
            i += 2;
        } else if (command == "mousedown" || command == "mouseup" || command == "click") {
            step.kind = XdoStep::Button;
            step.repeat = command == "click" ? 1 : 0;
            step.down = command == "mousedown";
            if (command == "click" && i < args.size() && args[i] == "--repeat") {
                if (i + 1 >= args.size() || !ParseNumber(args[i + 1], step.repeat) || step.repeat < 1) return false;
                i += 2;
            }
            int button = 0;
            if (i >= args.size() || !ParseNumber(args[i], button) || button < 1 || button > 9) return false;
            step.button = unsigned(button);
            ++i;
        } else if (command == "key" || command == "keydown" || command == "keyup") {
            // As in xdotool, a key command takes the words up to the next command.
            bool any = false;
            while (i < args.size() && !IsCommand(args[i])) {
                XdoStep key;
                key.kind = XdoStep::Key;
                key.press = command != "keyup";
                key.release = command != "keydown";
                if (!ParseCombination(args[i++], key.keys)) return false;
                steps.push_back(key);
                any = true;
            }
            if (!any) return false;
            continue;
        } else if (command == "type") {
            step.kind = XdoStep::Type;
            if (i >= args.size()) return false;
            step.text = args[i++];
        } else {
            return false;
        }
        steps.push_back(step);
    }
    return !steps.empty();
}

// The key and whether Shift is held for it, from the keyboard's mapping; false when no key
// gives the keysym at the first two levels.
bool KeyOf(Display* d, KeySym sym, KeyCode& code, bool& shifted)
{
    code = XKeysymToKeycode(d, sym);
    if (code == 0) return false;
    if (XkbKeycodeToKeysym(d, code, 0, 0) == sym) {
        shifted = false;
        return true;
    }
    if (XkbKeycodeToKeysym(d, code, 0, 1) == sym) {
        shifted = true;
        return true;
    }
    return false;
}

// Every keysym of the line has a key.
bool Typeable(Display* d, const std::vector<XdoStep>& steps)
{
    KeyCode code;
    bool shifted;
    for (const XdoStep& s : steps) {
        if (s.kind == XdoStep::Key)
            for (KeySym k : s.keys)
                if (XKeysymToKeycode(d, k) == 0) return false;
        if (s.kind == XdoStep::Type)
            for (unsigned char c : s.text)
                if (c < 0x20 || c > 0x7E || !KeyOf(d, c == ' ' ? XK_space : KeySym(c), code, shifted)) return false;
    }
    return true;
}

// What was sent reaches the server before the pause, so that what follows bears a later time.
void Pause(Display* d, int ms)
{
    XSync(d, False);
    const timespec pause{0, long(ms) * 1000000L};
    nanosleep(&pause, nullptr);
}

void Send(Display* d, const XdoStep& s)
{
    switch (s.kind) {
    case XdoStep::Move: XTestFakeMotionEvent(d, -1, s.x, s.y, CurrentTime); break;
    case XdoStep::Button:
        if (s.repeat == 0) {
            XTestFakeButtonEvent(d, s.button, s.down, CurrentTime);
        } else {
            // A click holds the button as long as xdotool's does, and clicks follow one another
            // 100 ms apart. The view tells clicks apart by the server's times, so the server
            // keeps the pauses (XTest's delays): a test process slowed by load between its
            // requests would stretch pauses of its own past the double-click time.
            for (int n = 0; n < s.repeat; ++n) {
                XTestFakeButtonEvent(d, s.button, True, n > 0 ? 100 : CurrentTime);
                XTestFakeButtonEvent(d, s.button, False, 12);
            }
        }
        break;
    case XdoStep::Key:
        if (s.press)
            for (KeySym k : s.keys) XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), True, CurrentTime);
        if (s.release)
            for (auto k = s.keys.rbegin(); k != s.keys.rend(); ++k)
                XTestFakeKeyEvent(d, XKeysymToKeycode(d, *k), False, CurrentTime);
        Pause(d, 12);  // xdotool's pause between keystrokes
        break;
    case XdoStep::Type: {
        const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
        for (unsigned char c : s.text) {
            KeyCode code = 0;
            bool shifted = false;
            (void)KeyOf(d, c == ' ' ? XK_space : KeySym(c), code, shifted);
            if (shifted) XTestFakeKeyEvent(d, shift, True, CurrentTime);
            XTestFakeKeyEvent(d, code, True, CurrentTime);
            XTestFakeKeyEvent(d, code, False, CurrentTime);
            if (shifted) XTestFakeKeyEvent(d, shift, False, CurrentTime);
            Pause(d, 12);
        }
        break;
    }
    }
}

Display* TestDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    Display* d = gdk_x11_display_get_xdisplay(display);
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(d, &event, &error, &major, &minor) ? d : nullptr;
}

}  // namespace

bool Xdo(const std::vector<std::string>& args)
{
    std::vector<XdoStep> steps;
    Display* d = TestDisplay();
    if (d && Parse(args, steps) && Typeable(d, steps)) {
        for (const XdoStep& s : steps) Send(d, s);
        XSync(d, False);
        return true;
    }
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return VGRunTool(all, nullptr, false, 30000) == 0;
}

namespace {

struct XdoReleases {
    GtkWidget* widget;
    int count;
};

gboolean XdoCountRelease(GSignalInvocationHint*, guint n, const GValue* values, gpointer data)
{
    XdoReleases* r = static_cast<XdoReleases*>(data);
    if (n < 2 || g_value_get_object(&values[0]) != r->widget) return TRUE;
    const GdkEvent* event = static_cast<const GdkEvent*>(g_value_get_boxed(&values[1]));
    if (event && event->type == GDK_BUTTON_RELEASE && event->button.button == 1) ++r->count;
    return TRUE;
}

}  // namespace

bool XdoClickTaken(GtkWidget* widget)
{
    // The hook runs as the release is handed to the widget; the wait looks once that is over.
    XdoReleases releases{widget, 0};
    const guint signal = g_signal_lookup("button-release-event", GTK_TYPE_WIDGET);
    const gulong hook = g_signal_add_emission_hook(signal, 0, XdoCountRelease, &releases, nullptr);
    const bool taken = Xdo({"click", "1"}) && VGTestWaitFor([&] { return releases.count > 0; });
    g_signal_remove_emission_hook(signal, hook);
    return taken;
}

// A document view shown in a window under the X server and driven by xdotool: the window, the
// view's middle on the screen, and the pointer moves relative to it.
#pragma once

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../llib/gen/tests/toolrun.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "documentview.h"

inline bool HaveXdotool()
{
    return VGRunTool({"sh", "-c", "command -v xdotool >/dev/null"}) == 0;
}

// The pointer, button and key commands of xdotool (mousemove [--sync] x y, click [--repeat n] b,
// mousedown b, mouseup b, key/keydown/keyup combos, type text) given straight to the display
// server through XTest on the toolkit's own connection: no process and no polling sleep for each
// step, and the round trip that ends them means the server has done them (what --sync waits
// for). False when a command is not one of these, or a key is not on the keyboard map: xdotool
// then does the whole list.
struct VGXTestStep {
    enum Kind { kMove, kButton, kKey } kind;
    int x = 0, y = 0;        // kMove
    unsigned code = 0;       // the button or key code
    bool press = true;
};

inline bool VGXTestKeyCodes(Display* x, const std::string& combo, std::vector<unsigned>& codes)
{
    size_t begin = 0;
    while (begin <= combo.size()) {
        const size_t end = std::min(combo.find('+', begin), combo.size());
        std::string name = combo.substr(begin, end - begin);
        if (name == "ctrl") name = "Control_L";
        else if (name == "shift") name = "Shift_L";
        else if (name == "alt") name = "Alt_L";
        else if (name == "super") name = "Super_L";
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol) return false;
        const KeyCode code = XKeysymToKeycode(x, sym);
        // Only a key whose first level gives the symbol: xdotool picks the level itself.
        if (!code || XkbKeycodeToKeysym(x, code, 0, 0) != sym) return false;
        codes.push_back(code);
        begin = end + 1;
    }
    return !codes.empty();
}

inline bool VGXTestSteps(Display* x, const std::vector<std::string>& args, std::vector<VGXTestStep>& steps)
{
    static const char* const kCommands[] = {"mousemove", "click", "mousedown", "mouseup", "key", "keydown", "keyup", "type"};
    auto isCommand = [](const std::string& a) {
        for (const char* c : kCommands)
            if (a == c) return true;
        return false;
    };
    auto number = [](const std::string& a, int& out) {
        if (a.find_first_of("0123456789") == std::string::npos || a.find_first_not_of("-0123456789") != std::string::npos ||
            a.find('-', 1) != std::string::npos)
            return false;
        out = std::stoi(a);
        return true;
    };
    size_t i = 0;
    while (i < args.size()) {
        const std::string& command = args[i++];
        if (command == "mousemove") {
            if (i < args.size() && args[i] == "--sync") ++i;
            VGXTestStep s{VGXTestStep::kMove};
            if (i + 1 >= args.size() || !number(args[i], s.x) || !number(args[i + 1], s.y)) return false;
            i += 2;
            steps.push_back(s);
        } else if (command == "click" || command == "mousedown" || command == "mouseup") {
            int repeat = 1, button = 0;
            if (command == "click" && i < args.size() && args[i] == "--repeat") {
                if (i + 1 >= args.size() || !number(args[i + 1], repeat) || repeat < 1) return false;
                i += 2;
            }
            if (i >= args.size() || !number(args[i], button) || button < 1 || button > 9) return false;
            ++i;
            for (int r = 0; r < repeat; ++r) {
                if (command != "mouseup") steps.push_back({VGXTestStep::kButton, 0, 0, unsigned(button), true});
                if (command != "mousedown") steps.push_back({VGXTestStep::kButton, 0, 0, unsigned(button), false});
            }
        } else if (command == "key" || command == "keydown" || command == "keyup") {
            size_t combos = 0;
            for (; i < args.size() && !isCommand(args[i]); ++i, ++combos) {
                std::vector<unsigned> codes;
                if (!VGXTestKeyCodes(x, args[i], codes)) return false;
                if (command != "keyup")
                    for (unsigned c : codes) steps.push_back({VGXTestStep::kKey, 0, 0, c, true});
                if (command != "keydown")
                    for (size_t k = codes.size(); k-- > 0;) steps.push_back({VGXTestStep::kKey, 0, 0, codes[k], false});
            }
            if (!combos) return false;
        } else if (command == "type") {
            if (i >= args.size()) return false;
            const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
            for (unsigned char c : args[i]) {
                // Printable ASCII is its own keysym.
                if (c < 0x20 || c > 0x7e) return false;
                const KeySym sym = c == ' ' ? XK_space : KeySym(c);
                const KeyCode code = XKeysymToKeycode(x, sym);
                if (!code) return false;
                bool shifted = false;
                if (XkbKeycodeToKeysym(x, code, 0, 1) == sym && XkbKeycodeToKeysym(x, code, 0, 0) != sym) shifted = true;
                else if (XkbKeycodeToKeysym(x, code, 0, 0) != sym) return false;
                if (shifted && !shift) return false;
                if (shifted) steps.push_back({VGXTestStep::kKey, 0, 0, shift, true});
                steps.push_back({VGXTestStep::kKey, 0, 0, code, true});
                steps.push_back({VGXTestStep::kKey, 0, 0, code, false});
                if (shifted) steps.push_back({VGXTestStep::kKey, 0, 0, shift, false});
            }
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

inline bool VGXTestDo(const std::vector<std::string>& args)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x, &event, &error, &major, &minor)) return false;
    std::vector<VGXTestStep> steps;
    if (!VGXTestSteps(x, args, steps)) return false;
    for (const VGXTestStep& s : steps) {
        switch (s.kind) {
        case VGXTestStep::kMove: XTestFakeMotionEvent(x, DefaultScreen(x), s.x, s.y, CurrentTime); break;
        case VGXTestStep::kButton: XTestFakeButtonEvent(x, s.code, s.press, CurrentTime); break;
        case VGXTestStep::kKey: XTestFakeKeyEvent(x, s.code, s.press, CurrentTime); break;
        }
    }
    XSync(x, False);
    return true;
}

inline bool Xdo(const std::vector<std::string>& args)
{
    if (VGXTestDo(args)) return true;
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return VGRunTool(all) == 0;
}

// Releases whatever a failed case may have left held.
struct ReleaseInput {
    ~ReleaseInput() { (void)Xdo({"keyup", "space", "keyup", "shift", "keyup", "ctrl", "mouseup", "1", "mouseup", "2"}); }
};

// The window; the view is bound to it by Ready, with the pointer over the window's middle.
struct ViewWindowPlacement {
    VGPaintWindow window{10, 10, 300, 200};
    int screenX = 0, screenY = 0;  // the window's middle on the screen, in X pixels
    double pixelsPerPoint = 1;     // X pixels per GTK point
    Vec2<float> middleView;        // the window's middle in view pixels
    std::string xid;

    bool Ready(KDDocumentView& view)
    {
        if (!window.WaitMapped()) return false;
        view.Init(window.window, 100);
        if (!view.hView) return false;
        GtkWidget* paint = window.PaintView();
        gtk_widget_grab_focus(paint);
        GtkWidget* top = gtk_widget_get_toplevel(paint);
        // Placed from the origin of the window's content: the window manager's frame around it
        // is not part of it.
        if (!VGTestWaitPlaced(top)) return false;
        // The window's middle: the view covers it, and a drag of 40 pixels stays inside both.
        const int tx = gtk_widget_get_allocated_width(top) / 2, ty = gtk_widget_get_allocated_height(top) / 2;
        int px = 0, py = 0;
        if (!gtk_widget_translate_coordinates(top, paint, tx, ty, &px, &py) || px < 0 || py < 0) return false;
        GdkWindow* native = gtk_widget_get_window(top);
        int ox = 0, oy = 0;
        gdk_window_get_origin(native, &ox, &oy);
        pixelsPerPoint = gdk_window_get_scale_factor(native);
        screenX = int((ox + tx) * pixelsPerPoint);
        screenY = int((oy + ty) * pixelsPerPoint);
        middleView = Vec2<float>(float(px * pixelsPerPoint), float(py * pixelsPerPoint));
        xid = std::to_string(gdk_x11_window_get_xid(native));
        (void)Xdo({"windowfocus", xid});
        // Away first: a synchronous move to where the pointer already is would wait for ever.
        (void)Xdo({"mousemove", "0", "0"});
        if (!MoveBy(0, 0)) return false;
        return VGTestWaitFor([&] { return gtk_widget_has_focus(paint) != 0; });
    }
    bool MoveBy(int dx, int dy)
    {
        return Xdo({"mousemove", "--sync", std::to_string(screenX + dx), std::to_string(screenY + dy)});
    }
    // The pointer over a point of the view, in view pixels (X pixels at either scale factor).
    bool MoveToView(const Vec2<float>& v)
    {
        return MoveBy(int(std::lround(v.x - middleView.x)), int(std::lround(v.y - middleView.y)));
    }
};

// A document view shown in a window under the X server and driven by xdotool: the window, the
// view's middle on the screen, and the pointer moves relative to it.
#pragma once

#include <gdk/gdkx.h>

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

// One xdotool command line (commands may follow one another, as xdotool chains them). The
// pointer, button and key commands the tests send are faked at once in this process through the
// XTest extension, each line ending when the server has taken it in; any other runs xdotool, and
// one that hangs fails after 30 s.
bool Xdo(const std::vector<std::string>& args);

// A left click where the pointer is; true once widget has taken the release. The window manager
// holds a click on a window until it has run its own bindings (focus, raise) while keys pass at
// once: a key sent after the click without this wait can reach the window first.
bool XdoClickTaken(GtkWidget* widget);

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

// A document view shown in a window under the X server and driven by xdotool: the window, the
// view's middle on the screen, and the pointer moves relative to it.
#pragma once

#include <gdk/gdkx.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../llib/gen/tests/toolrun.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "documentview.h"

inline bool HaveXdotool()
{
    return VGRunTool({"sh", "-c", "command -v xdotool >/dev/null"}) == 0;
}

inline bool Xdo(const std::vector<std::string>& args)
{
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
    std::string xid;

    bool Ready(KDDocumentView& view)
    {
        if (!window.WaitMapped()) return false;
        view.Init(window.window, 100);
        if (!view.hView) return false;
        GtkWidget* paint = window.PaintView();
        gtk_widget_grab_focus(paint);
        GtkWidget* top = gtk_widget_get_toplevel(paint);
        // The window's middle: the view covers it, and a drag of 40 pixels stays inside both.
        int px = 0, py = 0;
        if (!gtk_widget_translate_coordinates(top, paint, gtk_widget_get_allocated_width(top) / 2,
                                              gtk_widget_get_allocated_height(top) / 2, &px, &py) ||
            px < 0 || py < 0)
            return false;
        const int tx = gtk_widget_get_allocated_width(top) / 2, ty = gtk_widget_get_allocated_height(top) / 2;
        xid = std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(top)));
        // The X window's own size gives the pixels per point, whatever the scale factor.
        std::string geometry;
        if (VGRunTool({"xdotool", "getwindowgeometry", "--shell", xid}, &geometry) != 0) return false;
        auto field = [&](const char* name) {
            const size_t at = geometry.find(std::string("\n") + name + "=");
            return at == std::string::npos ? -1.0 : atof(geometry.c_str() + at + strlen(name) + 2);
        };
        const double x = field("X"), y = field("Y"), width = field("WIDTH"), height = field("HEIGHT");
        if (width <= 0 || height <= 0) return false;
        pixelsPerPoint = width / gtk_widget_get_allocated_width(top);
        screenX = int(x + tx * width / gtk_widget_get_allocated_width(top));
        screenY = int(y + ty * height / gtk_widget_get_allocated_height(top));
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
};

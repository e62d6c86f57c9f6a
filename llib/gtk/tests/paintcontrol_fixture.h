// Shared parts of the paint-control, view and mouse tests: a control that records what reaches
// it, windows holding one, synthesized pointer events, and runs of a test at scale factor 2.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/mousehandler.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/viewbase.h"

class VGRecordingControl : public LPaintControl {
public:
    std::vector<std::string> log;
    int paints = 0;
    double paintX = 0, paintY = 0, paintW = 0, paintH = 0;
    struct PaintRect {
        double x, y, w, h;
    };
    std::vector<PaintRect> paintRects;  // every paint's rectangle, in order
    int sizes = 0;
    std::vector<bool> shows;
    bool fill = false;  // Paint fills everything opaque red

    ~VGRecordingControl() override { DestroyPaintControl(); }

    void Add(const std::string& what, int x, int y) { log.push_back(what + " " + std::to_string(x) + "," + std::to_string(y)); }
    void EvMouseIn() override { log.push_back("In"); }
    void EvMouseOut() override { log.push_back("Out"); }
    void EvMouseMove(int x, int y) override { Add("Move", x, y); }
    void EvMouseHover(int x, int y) override { Add("Hover", x, y); }
    void EvLButtonDown(int x, int y) override { Add("LDown", x, y); }
    void EvLButtonUp(int x, int y) override { Add("LUp", x, y); }
    void EvRButtonDown(int x, int y) override { Add("RDown", x, y); }
    void EvRButtonUp(int x, int y) override { Add("RUp", x, y); }
    void EvDoubleClick(int x, int y) override { Add("DoubleClick", x, y); }
    void EvMouseWheel(int, int, int delta) override { log.push_back("Wheel " + std::to_string(delta)); }
    void EvMouseHWheel(int, int, int delta) override { log.push_back("HWheel " + std::to_string(delta)); }
    bool keyDownResult = false;
    bool EvKeyDown(LKey key) override
    {
        log.push_back("KeyDown " + std::to_string(key.GetCode()));
        return keyDownResult;
    }
    bool EvKeyRepeat(LKey key) override
    {
        log.push_back("KeyRepeat " + std::to_string(key.GetCode()));
        return true;
    }
    bool EvKeyUp(LKey key) override
    {
        log.push_back("KeyUp " + std::to_string(key.GetCode()));
        return true;
    }
    bool EvChar(const char* text) override
    {
        log.push_back(std::string("Char ") + text);
        return true;
    }
    bool EvFocusSet() override
    {
        log.push_back("FocusSet");
        return true;
    }
    bool EvFocusLost() override
    {
        log.push_back("FocusLost");
        return true;
    }
    void EvSize() override { ++sizes; }
    void EvShow(bool show) override { shows.push_back(show); }
    void Paint(LPaintContext& ctx) override
    {
        ++paints;
        paintX = ctx.paintX;
        paintY = ctx.paintY;
        paintW = ctx.paintWidth;
        paintH = ctx.paintHeight;
        paintRects.push_back({paintX, paintY, paintW, paintH});
        if (fill && ctx.cg) {
            cairo_set_source_rgb(ctx.cg, 1, 0, 0);
            cairo_paint(ctx.cg);
        }
    }

    // Entries of the log that start with prefix.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& e : log)
            if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
        return out;
    }
};

// The pixels of the part of widget inside its top-level window as the X server shows them, row
// by row; width (device pixels) is set. Empty when the server gives none.
inline std::vector<unsigned long> VGTestShownPixels(GtkWidget* widget, int& width)
{
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* native = gtk_widget_get_window(top);
    std::vector<unsigned long> pixels;
    int x = 0, y = 0;
    if (!native || !gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y)) return pixels;
    const int w = std::min(x + gtk_widget_get_allocated_width(widget), gdk_window_get_width(native)) - x;
    const int h = std::min(y + gtk_widget_get_allocated_height(widget), gdk_window_get_height(native)) - y;
    if (w <= 0 || h <= 0) return pixels;
    // Read from the server at the window's scale: one pixel a device pixel.
    GdkPixbuf* shown = gdk_pixbuf_get_from_window(native, x, y, w, h);
    if (!shown) return pixels;
    width = gdk_pixbuf_get_width(shown);
    const int rows = gdk_pixbuf_get_height(shown), stride = gdk_pixbuf_get_rowstride(shown);
    const int channels = gdk_pixbuf_get_n_channels(shown);
    const guchar* data = gdk_pixbuf_read_pixels(shown);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < width; ++i) {
            const guchar* p = data + size_t(j) * size_t(stride) + size_t(i) * size_t(channels);
            pixels.push_back((unsigned long)(p[0]) << 16 | (unsigned long)(p[1]) << 8 | p[2]);
        }
    g_object_unref(shown);
    return pixels;
}

// Where two pictures of width pixels differ: their count and the first; empty when they do not.
inline std::string VGTestPixelDifference(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b,
                                         int width)
{
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    int n = 0, first = -1;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && n++ == 0) first = int(i);
    if (n == 0) return "";
    char line[160];
    snprintf(line, sizeof line, "%d pixels differ, the first at (%d, %d): %06lx, repainted %06lx", n, first % width,
             first / width, a[size_t(first)], b[size_t(first)]);
    return line;
}

// A shown window (300 x 200 points) ready to paint, with one paint control of id 100.
struct VGPaintWindow {
    VGTestWindow window;
    GtkWidget* view = nullptr;

    explicit VGPaintWindow(int x = 10, int y = 10, int w = 100, int h = 50, LPaintControlFlags flags = LPaintControlFlags())
    {
        window.Open(false);
        window.bControlsReady = true;
        view = LMacWindowAddPaintControl(window, 100, x, y, w, h, flags);
        window.ShowWindow(true);
    }
    ~VGPaintWindow() { window.DestroyCommon(); }

    // The paint view (the document view for a scrollable control).
    GtkWidget* PaintView() const
    {
        return LIsCustomCocoaScrollView(view) ? LCustomCocoaScrollViewDocumentView(view) : view;
    }
    bool WaitMapped() const
    {
        return VGTestWaitFor([this] {
            GdkWindow* w = gtk_widget_get_window(PaintView());
            return w && gdk_window_is_viewable(w) && gtk_widget_get_allocated_width(PaintView()) > 1;
        });
    }
};

inline double VGTestScale()
{
    const char* scale = getenv("GDK_SCALE");
    return scale && atoi(scale) == 2 ? 2 : 1;
}

// Runs the current test again under GDK_SCALE=2, in the one child that serves every case of
// this program asking for it, after the program's cases; true (a failure there is reported
// then, named). Inside that child (VGTestScale() == 2) it does nothing.
inline bool VGRunAtScaleTwo()
{
    if (VGTestScale() == 2) return true;
    VGTestDeferToChild("GDK_SCALE", "2");
    return true;
}

// --- Synthesized pointer events, delivered through the toolkit's own dispatch ---

inline GdkDevice* VGTestPointer()
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

inline void VGTestFillPointer(GdkEvent* event, GtkWidget* view, double x, double y, double* ex, double* ey,
                              double* rx, double* ry)
{
    GdkWindow* window = gtk_widget_get_window(view);
    event->any.window = GDK_WINDOW(g_object_ref(window));
    event->any.send_event = TRUE;
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    *ex = x;
    *ey = y;
    *rx = ox + x;
    *ry = oy + y;
    if (GdkDevice* pointer = VGTestPointer()) gdk_event_set_device(event, pointer);
}

// x, y in points of view's window; time in milliseconds.
inline void VGTestButton(GtkWidget* view, GdkEventType type, guint button, double x, double y, guint32 time,
                         guint state = 0)
{
    GdkEvent* event = gdk_event_new(type);
    VGTestFillPointer(event, view, x, y, &event->button.x, &event->button.y, &event->button.x_root,
                      &event->button.y_root);
    event->button.button = button;
    event->button.time = time;
    event->button.state = state;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

inline void VGTestClick(GtkWidget* view, double x, double y, guint32 time, guint state = 0)
{
    VGTestButton(view, GDK_BUTTON_PRESS, 1, x, y, time, state);
    VGTestButton(view, GDK_BUTTON_RELEASE, 1, x, y, time + 10, state | GDK_BUTTON1_MASK);
}

inline void VGTestMotion(GtkWidget* view, double x, double y, guint32 time, guint state = 0)
{
    GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
    VGTestFillPointer(event, view, x, y, &event->motion.x, &event->motion.y, &event->motion.x_root,
                      &event->motion.y_root);
    event->motion.time = time;
    event->motion.state = state;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

inline void VGTestCrossing(GtkWidget* view, GdkEventType type, double x, double y, guint32 time, guint state = 0)
{
    GdkEvent* event = gdk_event_new(type);
    VGTestFillPointer(event, view, x, y, &event->crossing.x, &event->crossing.y, &event->crossing.x_root,
                      &event->crossing.y_root);
    event->crossing.time = time;
    event->crossing.state = state;
    event->crossing.mode = GDK_CROSSING_NORMAL;
    event->crossing.detail = GDK_NOTIFY_ANCESTOR;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

inline void VGTestScroll(GtkWidget* view, GdkScrollDirection direction, double x, double y, guint32 time)
{
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    VGTestFillPointer(event, view, x, y, &event->scroll.x, &event->scroll.y, &event->scroll.x_root,
                      &event->scroll.y_root);
    event->scroll.direction = direction;
    event->scroll.time = time;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// Windows for the tests that read the screen: an undecorated top-level window painted in
// squares of 10 points by a function of the square's position, placed at a point.
#pragma once

#include <cstdint>
#include <functional>

#include <gtk/gtk.h>

#include "gtktest.h"
#include "llib/gui/geometry.h"
#include "paintcontrol_fixture.h"

struct VGPaintedWindow {
    GtkWidget* window = nullptr;
    std::function<uint32_t(int x, int y, int width)> colour;  // 0xRRGGBB, points

    VGPaintedWindow(std::function<uint32_t(int, int, int)> colour_, int x, int y, int w, int h)
        : colour(std::move(colour_))
    {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
        gtk_window_set_default_size(GTK_WINDOW(window), w, h);
        gtk_window_move(GTK_WINDOW(window), x, y);
        gtk_widget_set_app_paintable(window, TRUE);
        g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer data) -> gboolean {
                             const VGPaintedWindow* self = static_cast<VGPaintedWindow*>(data);
                             const int w = gtk_widget_get_allocated_width(widget);
                             const int h = gtk_widget_get_allocated_height(widget);
                             for (int y = 0; y < h; y += 10)
                                 for (int x = 0; x < w; x += 10) {
                                     const uint32_t c = self->colour(x, y, w);
                                     cairo_set_source_rgb(cr, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0,
                                                          (c & 0xFF) / 255.0);
                                     cairo_rectangle(cr, x, y, 10, 10);
                                     cairo_fill(cr);
                                 }
                             return TRUE;
                         }),
                         this);
        gtk_widget_show(window);
    }
    ~VGPaintedWindow() { gtk_widget_destroy(window); }
    VGPaintedWindow(const VGPaintedWindow&) = delete;
    VGPaintedWindow& operator=(const VGPaintedWindow&) = delete;

    // Shown, placed by the window manager and painted.
    bool Ready() { return VGTestWaitShown(window) && VGTestWaitPlaced(window) && VGTestNextFrame(window); }
    // The screen pixel of the point (dx, dy) points inside the window.
    LPoint At(int dx, int dy) const
    {
        int ox = 0, oy = 0;
        gdk_window_get_origin(gtk_widget_get_window(window), &ox, &oy);
        const double s = VGTestScale();
        return LPoint(int((ox + dx) * s), int((oy + dy) * s));
    }
};

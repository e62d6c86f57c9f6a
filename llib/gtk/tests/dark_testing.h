// Helpers of the dark-look tests: a cairo canvas read pixel by pixel, the dark variant chosen
// through the variant record inside a child run, and a window acting as the focused one.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ftw.h>

#include <cairo.h>
#include <glib.h>
#include <gtk/gtk.h>

#include "llib/gen/darktheme.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/graphics/imagebuffer.h"

// Set in the child runs of the dark tests.
inline const char* const kVGDarkVariable = "VG_TEST_DARK_THEME";

// An ARGB32 picture of width x height pixels, transparent until drawn on.
struct VGDarkCanvas {
    cairo_surface_t* surface;
    cairo_t* cr;

    VGDarkCanvas(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr(cairo_create(surface))
    {
        cairo_set_line_width(cr, 1);
    }
    ~VGDarkCanvas()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    VGDarkCanvas(const VGDarkCanvas&) = delete;
    VGDarkCanvas& operator=(const VGDarkCanvas&) = delete;

    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }
    void Fill(int grey)
    {
        cairo_save(cr);
        cairo_set_source_rgb(cr, grey / 255.0, grey / 255.0, grey / 255.0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // 0xAARRGGBB, premultiplied.
    uint32_t Pixel(int x, int y)
    {
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        uint32_t value;
        memcpy(&value, row + 4 * x, 4);
        return value;
    }
    // Channel 0 blue, 1 green, 2 red, 3 alpha.
    int Channel(int x, int y, int channel) { return int(Pixel(x, y) >> (8 * channel) & 0xFF); }
    int Grey(int x, int y) { return Channel(x, y, 1); }
    int Alpha(int x, int y) { return Channel(x, y, 3); }
    // How many pixels are not fully transparent.
    int Lit()
    {
        int n = 0;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) n += Pixel(x, y) != 0;
        return n;
    }
    // Whether two canvases of one size hold the same pixels.
    bool Same(VGDarkCanvas& other)
    {
        if (other.Width() != Width() || other.Height() != Height()) return false;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (Pixel(x, y) != other.Pixel(x, y)) return false;
        return true;
    }
    // The brightest green in a box.
    int Lightest(int x0, int y0, int x1, int y1)
    {
        int best = 0;
        for (int y = y0; y < y1 && y < Height(); ++y)
            for (int x = x0; x < x1 && x < Width(); ++x) best = std::max(best, Grey(x, y));
        return best;
    }
    void Image(LImageBuffer& picture)
    {
        cairo_surface_flush(surface);
        picture.AllocateNewBuffer(LImageFormat(B8G8R8A8, Width(), Height(), false));
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < Height(); ++y)
            memcpy(picture.GetData() + y * picture.rowBytes, data + y * cairo_image_surface_get_stride(surface),
                   size_t(4) * Width());
    }
};

// The widget drawn the way the toolkit draws it, into a canvas of its size in device pixels.
struct VGDarkRendering : VGDarkCanvas {
    explicit VGDarkRendering(GtkWidget* widget, int scale)
        : VGDarkCanvas(gtk_widget_get_allocated_width(widget) * scale, gtk_widget_get_allocated_height(widget) * scale)
    {
        cairo_surface_set_device_scale(surface, scale, scale);
        cairo_destroy(cr);
        cr = cairo_create(surface);
        gtk_widget_draw(widget, cr);
    }
    // Pixels are device pixels whatever the scale.
};

// Inside a child run (kVGDarkVariable set): the installation's variant record holds the dark
// key, the reader the program installs reads it, and the look is on. Once per process.
inline bool VGDarkChildReady()
{
    if (!getenv(kVGDarkVariable)) return false;
    static const bool ready = [] {
        // A settings folder of the child's own, so that the record written here stays here.
        static char* folder = g_dir_make_tmp("vg-dark-XXXXXX", nullptr);
        if (!folder) return false;
        setenv("XDG_CONFIG_HOME", folder, 1);
        std::atexit([] {
            nftw(folder, [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 8,
                 FTW_DEPTH | FTW_PHYS);
        });
        if (!LUserSettingSetString("Software", "SVar", "VELLUMGRAPHDarkv2on")) return false;
        LDarkThemeSetVariantReader([] { return LSVariant("VELLUMGRAPHDarkv2on", "VELLUMGRAPHDarkv2off"); });
        return LDarkThemeIsEnabledGlobal();
    }();
    return ready;
}

// Makes a native window act as the one with the keyboard focus (test windows never take it).
inline void VGTestFocusWindow(GtkWidget* native)
{
    gtk_widget_realize(native);
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(native)));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = TRUE;
    gtk_widget_send_focus_change(native, event);
    gdk_event_free(event);
}

// A pointer event at a point of view (points), delivered to target, one of view's parts.
inline void VGDarkPointer(GtkWidget* target, GtkWidget* view, GdkEventType type, double x, double y)
{
    GdkWindow* viewWindow = gtk_widget_get_window(view);
    GdkWindow* targetWindow = gtk_widget_get_window(target);
    int vx = 0, vy = 0, tx = 0, ty = 0;
    gdk_window_get_origin(viewWindow, &vx, &vy);
    gdk_window_get_origin(targetWindow, &tx, &ty);
    if (!gtk_widget_get_has_window(view)) {
        GtkAllocation a;
        gtk_widget_get_allocation(view, &a);
        vx += a.x;
        vy += a.y;
    }
    const double rx = vx + x, ry = vy + y;
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(targetWindow));
    event->any.send_event = TRUE;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (seat) gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    switch (type) {
    case GDK_MOTION_NOTIFY:
        event->motion.x = rx - tx;
        event->motion.y = ry - ty;
        event->motion.x_root = rx;
        event->motion.y_root = ry;
        break;
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
        event->crossing.x = rx - tx;
        event->crossing.y = ry - ty;
        event->crossing.x_root = rx;
        event->crossing.y_root = ry;
        event->crossing.mode = GDK_CROSSING_NORMAL;
        event->crossing.detail = GDK_NOTIFY_ANCESTOR;
        break;
    default:
        event->button.x = rx - tx;
        event->button.y = ry - ty;
        event->button.x_root = rx;
        event->button.y_root = ry;
        event->button.button = 1;
        break;
    }
    gtk_widget_event(target, event);
    gdk_event_free(event);
}

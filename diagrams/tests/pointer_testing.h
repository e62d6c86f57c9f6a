// Real pointer events for the main-window cases that run in a display of their own: screen
// points of controls and of document points, and clicks and drags made there with xdotool.
#pragma once

#include <gtk/gtk.h>

#include <cmath>
#include <string>

#include "documentview.h"
#include "viewwindow.h"

// The screen point (X pixels) of a point of a control, given in GTK points.
inline bool VGControlScreenPoint(GtkWidget* control, int x, int y, int& sx, int& sy)
{
    if (!control || !gtk_widget_get_window(control)) return false;
    GtkWidget* top = gtk_widget_get_toplevel(control);
    int tx = 0, ty = 0;
    if (!gtk_widget_translate_coordinates(control, top, x, y, &tx, &ty)) return false;
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    const int scale = gtk_widget_get_scale_factor(top);
    sx = (ox + tx) * scale;
    sy = (oy + ty) * scale;
    return true;
}

// The screen point over a document point of the view.
inline bool VGDocumentScreenPoint(KDDocumentView& view, const Vec2<float>& point, int& sx, int& sy)
{
    GtkWidget* paint = view.GetPaintView();
    if (!paint) return false;
    const Vec2<float> p = view.GetViewTransform().Transform(point);
    const float scale = float(gtk_widget_get_scale_factor(paint));
    return VGControlScreenPoint(paint, int(std::lround(p.x / scale)), int(std::lround(p.y / scale)), sx, sy);
}

inline bool VGPointerTo(int sx, int sy)
{
    return Xdo({"mousemove", "--sync", std::to_string(sx), std::to_string(sy)});
}

inline bool VGClickAt(int sx, int sy)
{
    return VGPointerTo(sx, sy) && Xdo({"click", "1"});
}

// Press over from, move over to in steps, release: a drag as a hand makes it.
inline bool VGDragOnScreen(int fromX, int fromY, int toX, int toY, int steps = 4)
{
    if (!VGPointerTo(fromX, fromY) || !Xdo({"mousedown", "1"})) return false;
    for (int i = 1; i <= steps; ++i)
        if (!VGPointerTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps)) return false;
    return Xdo({"mouseup", "1"});
}

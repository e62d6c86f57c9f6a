// What the toolkit benchmarks share: the toolkit started at a window scale, a window holding one
// paint control, and a pump of pending events.
#pragma once

#include <benchmark/benchmark.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/window.h"

class VGBenchWindow : public LWindow {};

inline void VGBenchPump()
{
    for (int i = 0; i < 500 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

// Starts the toolkit and sets the display's window scale; false (the run skipped) when there is
// no display, or no X11 display to set a scale other than 1 on.
inline bool VGBenchStartAtScale(benchmark::State& state, int scale)
{
    if (!LToolkitInit(nullptr, nullptr)) {
        state.SkipWithError("no display");
        return false;
    }
    GdkDisplay* display = gdk_display_get_default();
    if (scale != 1 && !GDK_IS_X11_DISPLAY(display)) {
        state.SkipWithError("no X11 display to set the scale on");
        return false;
    }
    if (GDK_IS_X11_DISPLAY(display)) gdk_x11_display_set_window_scale(display, scale);
    return true;
}

// Puts the display's window scale back to 1.
inline void VGBenchResetScale()
{
    GdkDisplay* display = gdk_display_get_default();
    if (GDK_IS_X11_DISPLAY(display)) gdk_x11_display_set_window_scale(display, 1);
}

// Shows a window of width x height points (at the scale) with a paint control of id 100 at its
// top-left corner, and answers the control.
inline GtkWidget* VGBenchShowPaintWindow(VGBenchWindow& window, int width, int height, int scale, int controlWidth,
                                        int controlHeight)
{
    window.CreateCocoaWindow(width * scale, height * scale, kLWindowStyleTitled, false, nullptr);
    window.bControlsReady = true;
    GtkWidget* view = LMacWindowAddPaintControl(window, 100, 0, 0, controlWidth, controlHeight, LPaintControlFlags());
    window.ShowWindow(true);
    VGBenchPump();
    return view;
}

// Monitors in pixels: the size and rectangle of a monitor by index, or of the monitor showing a
// view. Index 0 is the whole desktop; n from 1 up is the n-th screen, the main screen first.
// Main thread only.
#pragma once

#include "llib/graphics/imagebuffer.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// Integer pixel rectangle: left, top, right, bottom.
struct LRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class LMonitorInfo {
public:
    // The usable area (without panels) of the screen of the view's window, else of the main
    // screen, in pixels measured from the top; zeros without a screen.
    static void GetMonitorRect(GtkWidget* view, LRectangle& rect);
    // n = 0: (0, 0, width, height) of the desktop; n >= 1: the n-th screen's frame in pixels,
    // with y measured up from the main screen's bottom edge; zeros for other n.
    static void GetMonitorRect(int n, LRectangle& rect);
    // n >= 1, or 0 with one screen: that screen's size in pixels; 0 with two or more: the
    // size of the union of the screens that mirror no other. Outputs untouched for n < 0 or
    // beyond the number of screens.
    static void GetMonitorResolution(int n, int& width, int& height);
    // A format of the monitor's size with the default row alignment; no pixel layout.
    static LImageFormat GetMonitorImageFormat(int n);
};

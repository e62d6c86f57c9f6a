// The screens as the monitor queries see them, and the arithmetic of those queries over a
// list of screens (so that layouts no display offers can be worked through).
#pragma once

#include "llib/gui/monitorinfo.h"

// One screen: frame and usable area in points, origin at the top-left of the desktop, and
// the backing scale factor.
struct LMonitorScreen {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double visibleX = 0;
    double visibleY = 0;
    double visibleWidth = 0;
    double visibleHeight = 0;
    int scale = 1;
};

// Fills at most capacity screens of the default display, the main screen first; the number
// written.
int LMonitorScreensGet(LMonitorScreen* screens, int capacity);
// Tests put screens of their own in place of the display's; null: the display's.
extern int (*gLMonitorScreensGetHook)(LMonitorScreen* screens, int capacity);

void LMonitorResolutionOf(const LMonitorScreen* screens, int count, int n, int& width, int& height);
void LMonitorRectOf(const LMonitorScreen* screens, int count, int n, LRectangle& rect);
// The usable area of one screen in pixels, measured from the top.
void LMonitorVisibleRectOf(const LMonitorScreen& screen, LRectangle& rect);

// Monitor sizes and rectangles in pixels, from the display's monitors.
#include <algorithm>

#include <gtk/gtk.h>

#include "llib/gtk/monitor.h"

// --- Screens of the display ---

static void LMonitorScreenFrom(GdkMonitor* monitor, LMonitorScreen& screen)
{
    GdkRectangle frame;
    GdkRectangle visible;
    gdk_monitor_get_geometry(monitor, &frame);
    gdk_monitor_get_workarea(monitor, &visible);
    screen.x = frame.x;
    screen.y = frame.y;
    screen.width = frame.width;
    screen.height = frame.height;
    screen.visibleX = visible.x;
    screen.visibleY = visible.y;
    screen.visibleWidth = visible.width;
    screen.visibleHeight = visible.height;
    // Kept at 1 or more because the sizes are multiplied by it later; the geometry and work area
    // themselves are in unscaled units.
    screen.scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
}

static GdkMonitor* LMonitorMain(GdkDisplay* display)
{
    // A display need not name a primary monitor; the first one then stands in. The result is null
    // when there is no monitor at all.
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    return primary ? primary : gdk_display_get_monitor(display, 0);
}

// When set, it replaces the display query entirely, and its return value is passed on as the count
// unchecked.
int (*gLMonitorScreensGetHook)(LMonitorScreen* screens, int capacity) = nullptr;

int LMonitorScreensGet(LMonitorScreen* screens, int capacity)
{
    if (gLMonitorScreensGetHook) return gLMonitorScreensGetHook(screens, capacity);
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !screens || capacity <= 0) return 0;
    GdkMonitor* main = LMonitorMain(display);
    if (!main) return 0;
    int written = 0;
    // The main screen always goes first here, since LMonitorRectOf measures from entry 0. With
    // monitors A, B and C and B as primary, the order is B, A, C.
    LMonitorScreenFrom(main, screens[written++]);
    int n = gdk_display_get_n_monitors(display);
    for (int i = 0; i < n && written < capacity; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor && monitor != main) LMonitorScreenFrom(monitor, screens[written++]);
    }
    return written;
}

// --- Arithmetic ---

struct LMonitorPixelFrame {
    double left;
    double top;
    double right;
    double bottom;
};

static LMonitorPixelFrame LMonitorPixels(const LMonitorScreen& s)
{
    // Position and size are both multiplied by the screen's own scale: 1280 wide at x 1920 with
    // scale 2 spans 3840 to 6400.
    return {s.x * s.scale, s.y * s.scale, (s.x + s.width) * s.scale, (s.y + s.height) * s.scale};
}

// A screen that shows the same part of the desktop as an earlier one mirrors it.
static bool LMonitorMirrors(const LMonitorScreen* screens, int index)
{
    // Looks only at earlier entries, so the first screen of a mirrored group still counts and just
    // its copies are skipped.
    for (int i = 0; i < index; ++i)
        if (screens[i].x == screens[index].x && screens[i].y == screens[index].y &&
            screens[i].width == screens[index].width && screens[i].height == screens[index].height)
            return true;
    return false;
}

void LMonitorResolutionOf(const LMonitorScreen* screens, int count, int n, int& width, int& height)
{
    // Screens are numbered from 1, and 0 means the whole desktop. A number out of range leaves
    // width and height untouched, so callers must set them beforehand.
    if (!screens || n < 0 || n > count || count <= 0) return;
    if (n > 0 || count < 2) {
        // With a single screen, 0 and 1 both select entry 0.
        const LMonitorScreen& s = screens[std::max(n - 1, 0)];
        width = int(s.width * s.scale);
        height = int(s.height * s.scale);
        return;
    }
    bool any = false;
    LMonitorPixelFrame all = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        if (LMonitorMirrors(screens, i)) continue;
        LMonitorPixelFrame f = LMonitorPixels(screens[i]);
        // The first screen seeds the box. Starting from the zeros instead would stretch it to the
        // origin: a desktop from x 100 to 2020 would measure 2020 rather than 1920.
        if (!any) {
            all = f;
            any = true;
            continue;
        }
        all.left = std::min(all.left, f.left);
        all.top = std::min(all.top, f.top);
        all.right = std::max(all.right, f.right);
        all.bottom = std::max(all.bottom, f.bottom);
    }
    width = int(all.right - all.left);
    height = int(all.bottom - all.top);
}

void LMonitorRectOf(const LMonitorScreen* screens, int count, int n, LRectangle& rect)
{
    // Reset first, so a number out of range yields a default rectangle and not the caller's old
    // values.
    rect = LRectangle();
    if (!screens || n < 0) return;
    if (n == 0) {
        int width = 0;
        int height = 0;
        LMonitorResolutionOf(screens, count, 0, width, height);
        rect.right = width;
        rect.bottom = height;
        return;
    }
    if (n > count) return;
    const LMonitorScreen& s = screens[n - 1];
    // Measured up from the main screen's bottom edge.
    double mainBottom = screens[0].y + screens[0].height;
    // With a main screen 1080 high at y 0 and a second one 1024 high at y 0, y is 1080 - 1024 =
    // 56. At scale 1 the second screen's rectangle then runs from top 56 to bottom 1080.
    double y = mainBottom - (s.y + s.height);
    rect.left = int(s.x * s.scale);
    rect.top = int(y * s.scale);
    rect.right = int((s.x + s.width) * s.scale);
    rect.bottom = int((y + s.height) * s.scale);
}

void LMonitorVisibleRectOf(const LMonitorScreen& s, LRectangle& rect)
{
    rect.left = int(s.visibleX * s.scale);
    rect.top = int(s.visibleY * s.scale);
    // Built on the already truncated left edge, so the width is exactly the scaled visible width
    // cut to an integer.
    rect.right = rect.left + int(s.visibleWidth * s.scale);
    rect.bottom = rect.top + int(s.visibleHeight * s.scale);
}

// --- LMonitorInfo ---

static const int kLMonitorMaxScreens = 32;

void LMonitorInfo::GetMonitorRect(GtkWidget* view, LRectangle& rect)
{
    rect = LRectangle();
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return;
    GdkMonitor* monitor = nullptr;
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    // Only a realized toplevel has a GdkWindow to locate. A null or unrealized view falls back to
    // the main monitor.
    GdkWindow* window = top && gtk_widget_get_realized(top) ? gtk_widget_get_window(top) : nullptr;
    if (window) monitor = gdk_display_get_monitor_at_window(display, window);
    if (!monitor) monitor = LMonitorMain(display);
    if (!monitor) return;
    LMonitorScreen screen;
    LMonitorScreenFrom(monitor, screen);
    LMonitorVisibleRectOf(screen, rect);
}

void LMonitorInfo::GetMonitorRect(int n, LRectangle& rect)
{
    LMonitorScreen screens[kLMonitorMaxScreens];
    // Entries beyond count are not filled in, so count has to travel with the array. Screens past
    // the array's capacity cannot be selected by number.
    int count = LMonitorScreensGet(screens, kLMonitorMaxScreens);
    LMonitorRectOf(screens, count, n, rect);
}

void LMonitorInfo::GetMonitorResolution(int n, int& width, int& height)
{
    LMonitorScreen screens[kLMonitorMaxScreens];
    int count = LMonitorScreensGet(screens, kLMonitorMaxScreens);
    LMonitorResolutionOf(screens, count, n, width, height);
}

LImageFormat LMonitorInfo::GetMonitorImageFormat(int n)
{
    LImageFormat format;
    // Start at zero because GetMonitorResolution writes nothing for an unknown screen; the format
    // then reports 0 by 0.
    int width = 0;
    int height = 0;
    GetMonitorResolution(n, width, height);
    format.widthPixels = width;
    format.heightPixels = height;
    format.SetDefaultAlignment();
    return format;
}

// Monitor queries: the arithmetic over screen layouts, and the display's own monitors at scale
// 1 and 2 and, where the display can be split, over two monitors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/monitor.h"
#include "llib/gtk/window.h"

namespace {

// Checks monitor queries on two levels: plain functions over made-up screen arrays, and
// LMonitorInfo against the monitors GDK reports. Made-up screens are given in points with y
// counting down, and their visible area equals the full one unless a test changes it. Index 0
// means the whole desktop and screens count from 1. The display tests start themselves again in a
// child process, one for another scale and one for a display it may split.
LMonitorScreen Screen(double x, double y, double w, double h, int scale = 1)
{
    LMonitorScreen s;
    s.x = s.visibleX = x;
    s.y = s.visibleY = y;
    s.width = s.visibleWidth = w;
    s.height = s.visibleHeight = h;
    s.scale = scale;
    return s;
}

// Preset in the output variables; no real width or height is negative, so finding it again proves
// that the query wrote nothing.
const int kUntouched = -7;

}  // namespace

TEST(MonitorInfo, ResolutionOverScreenLayouts)
{
    const LMonitorScreen sideBySide[] = {Screen(0, 0, 1920, 1080), Screen(1920, 0, 1920, 1080)};
    // Both screens cover the same area, so the desktop is their union, 1920 wide, and not the sum
    // of 3840.
    const LMonitorScreen mirrored[] = {Screen(0, 0, 1920, 1080), Screen(0, 0, 1920, 1080)};
    const LMonitorScreen retina[] = {Screen(0, 0, 1440, 900, 2)};
    // Across, the union runs from -100 to -100 + 1280 = 1180, which is 1280 wide; down, from 0 to
    // 768 + 1024 = 1792.
    const LMonitorScreen stacked[] = {Screen(0, 0, 1024, 768), Screen(-100, 768, 1280, 1024)};
    struct Case {
        const char* what;
        const LMonitorScreen* screens;
        // Kept apart from the array so that the case without screens can pass 0 along with a valid
        // pointer.
        int count;
        int n;
        int width, height;
    };
    const Case cases[] = {
        {"two side by side: the whole desktop", sideBySide, 2, 0, 3840, 1080},
        {"two side by side: the second", sideBySide, 2, 2, 1920, 1080},
        {"one mirrored onto the other", mirrored, 2, 0, 1920, 1080},
        {"index 3 of two screens", sideBySide, 2, 3, kUntouched, kUntouched},
        {"negative index", sideBySide, 2, -1, kUntouched, kUntouched},
        {"one screen at scale 2, desktop", retina, 1, 0, 2880, 1800},
        {"one screen at scale 2, by index", retina, 1, 1, 2880, 1800},
        {"no screens", retina, 0, 0, kUntouched, kUntouched},
        {"stacked and shifted: the union", stacked, 2, 0, 1280, 1792},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, or the result of the case before could pass for a new one.
        int width = kUntouched;
        int height = kUntouched;
        LMonitorResolutionOf(c.screens, c.count, c.n, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(MonitorInfo, RectanglesOfScreens)
{
    // The second screen hangs below the main one and further left.
    const LMonitorScreen screens[] = {Screen(0, 0, 1920, 1080), Screen(-200, 1080, 1024, 768)};
    struct Case {
        const char* what;
        int n;
        LRectangle rect;
    };
    const Case cases[] = {
        {"desktop", 0, {0, 0, 2120, 1848}},
        {"main screen", 1, {0, 0, 1920, 1080}},
        {"below the main screen: y counts up from its bottom", 2, {-200, -768, 824, 0}},
        {"beyond the screens", 3, {0, 0, 0, 0}},
        {"negative", -2, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with values other than zero, because an index out of range must clear the
        // rectangle, whereas the resolution query leaves its outputs alone.
        LRectangle rect{1, 2, 3, 4};
        LMonitorRectOf(screens, 2, c.n, rect);
        EXPECT_EQ(rect.left, c.rect.left);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.right, c.rect.right);
        EXPECT_EQ(rect.bottom, c.rect.bottom);
    }
}

TEST(MonitorInfo, UsableAreaOfAScaledScreen)
{
    // A 2x laptop screen with a 25-point menu bar.
    LMonitorScreen s = Screen(0, 0, 1440, 900, 2);
    s.visibleY = 25;
    s.visibleHeight = 875;
    LRectangle rect;
    // Edges are multiplied by the scale: the top 25 becomes 50, and the bottom 25 + 875 = 900
    // becomes 1800. Here y counts down, unlike in the rectangle by index.
    LMonitorVisibleRectOf(s, rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right, 2880);
    EXPECT_EQ(rect.bottom, 1800);
}

// The queries agree with the display's monitors; run again at scale 2.
TEST(MonitorInfo, DisplayMonitorsInPixels)
{
    VG_REQUIRE_GTK();
    // GDK reads GDK_SCALE when it opens the display, so another scale needs a new process. The
    // check keeps the child from starting a child of its own.
    if (!VGTestInChild()) {
        VGTestChildResult child = VGTestRunWithVariable("MonitorInfo.DisplayMonitorsInPixels", "GDK_SCALE", "2");
        EXPECT_TRUE(child.passed || child.skipped) << child.output;
    }
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* main = gdk_display_get_primary_monitor(display);
    if (!main) main = gdk_display_get_monitor(display, 0);
    ASSERT_NE(main, nullptr);
    GdkRectangle frame;
    gdk_monitor_get_geometry(main, &frame);
    int scale = gdk_monitor_get_scale_factor(main);

    int width = kUntouched;
    int height = kUntouched;
    LMonitorInfo::GetMonitorResolution(1, width, height);
    // GDK gives the geometry in its own units; the query answers in device pixels.
    EXPECT_EQ(width, frame.width * scale);
    EXPECT_EQ(height, frame.height * scale);
    int count = gdk_display_get_n_monitors(display);
    width = height = kUntouched;
    // As screens count from 1, count is still a valid index and count + 1 is the first one beyond
    // the end.
    LMonitorInfo::GetMonitorResolution(count + 1, width, height);
    EXPECT_EQ(width, kUntouched);

    LImageFormat format = LMonitorInfo::GetMonitorImageFormat(1);
    EXPECT_EQ(format.GetWidthPixels(), frame.width * scale);
    EXPECT_EQ(format.GetHeightPixels(), frame.height * scale);

    VGTestWindow window;
    window.Open();
    LRectangle usable;
    LMonitorInfo::GetMonitorRect(window.hView, usable);
    // Only bounds are checked, because panels of the desktop may take a part of the monitor that
    // the test cannot know.
    EXPECT_GE(usable.left, frame.x * scale);
    EXPECT_GE(usable.top, frame.y * scale);
    EXPECT_LE(usable.right, (frame.x + frame.width) * scale);
    EXPECT_LE(usable.bottom, (frame.y + frame.height) * scale);
    EXPECT_GT(usable.right - usable.left, 0);
    LRectangle whole;
    LMonitorInfo::GetMonitorRect(0, whole);
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    // Not an equality: with more monitors the desktop reaches further than the main one.
    EXPECT_GE(whole.right, frame.width * scale);
}

// Runs a program found on the search path, discards its output and waits for it. True only when it
// could be started and ended with status 0, so a missing program counts as a failure.
static bool MonitorTestRun(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // GLib wants non-const pointers. They point into the caller's strings, which stay alive
    // throughout the call.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // The argument vector has to end with a null pointer.
    argv.push_back(nullptr);
    gint status = 0;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr,
                      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                      nullptr, nullptr, nullptr, &status, nullptr))
        return false;
    return g_spawn_check_wait_status(status, nullptr);
}

// Two side-by-side monitors made with xrandr in a display of its own.
TEST(MonitorInfo, TwoMonitorsSideBySide)
{
    VG_REQUIRE_GTK();
    // The outer process only starts the child and passes on its result; everything below this
    // block runs in the child, whose monitors may be changed freely.
    if (!VGTestInChild()) {
        VGTestChildResult child = VGTestRunInPrivateDisplay("MonitorInfo.TwoMonitorsSideBySide");
        if (child.skipped) GTEST_SKIP() << child.output;
        EXPECT_TRUE(child.passed) << child.output;
        return;
    }
    GdkDisplay* display = gdk_display_get_default();
    GdkRectangle frame;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, 0), &frame);
    // Rounds down: a width of 1281 gives two halves of 640, which is why the desktop is compared
    // with 2 * half and not with the full width.
    int half = frame.width / 2;
    // The form is pixels/millimetres for width and height, then the offset. A 1280 x 800 display
    // gives 640/100x800/100+0+0 on the left and 640/100x800/100+640+0 on the right.
    std::string left = std::to_string(half) + "/100x" + std::to_string(frame.height) + "/100+0+0";
    std::string right = std::to_string(half) + "/100x" + std::to_string(frame.height) + "/100+" + std::to_string(half) + "+0";
    // The asterisk makes the left monitor the primary one, and "none" ties no output to it. The
    // right one is tried only if the left was made.
    bool made = MonitorTestRun({"xrandr", "--setmonitor", "*VGLeft", left, "none"}) &&
                MonitorTestRun({"xrandr", "--setmonitor", "VGRight", right, "none"});
    // GDK learns of the new monitors through events, so its count changes only while the main loop
    // runs.
    if (!made || !VGTestWaitFor([&] { return gdk_display_get_n_monitors(display) == 2; }, 3000))
        GTEST_SKIP() << "xrandr cannot split this display into two monitors";
    int width = 0;
    int height = 0;
    LMonitorInfo::GetMonitorResolution(0, width, height);
    EXPECT_EQ(width, 2 * half);
    EXPECT_EQ(height, frame.height);
    LMonitorInfo::GetMonitorResolution(2, width, height);
    EXPECT_EQ(width, half);
    LRectangle rect;
    LMonitorInfo::GetMonitorRect(2, rect);
    // The right monitor starts where the left one ends.
    EXPECT_EQ(rect.left, half);
    EXPECT_EQ(rect.right, 2 * half);
}

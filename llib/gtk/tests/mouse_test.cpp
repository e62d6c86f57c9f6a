// Mouse handling: click sequences, the Ctrl mapping, wheel deltas, hover, dragging out of a
// view, positions at scale factor 2, and the capture with the real pointer.
#include "paintcontrol_fixture.h"
#include "llib/gtk/tooltip.h"
#include "../../gen/tests/toolrun.h"

#include <cmath>
#include <functional>

namespace {

struct MouseSetup {
    VGPaintWindow w{0, 0, 100, 50};
    VGRecordingControl control;
    GtkWidget* view = nullptr;

    bool Ready()
    {
        control.Init(w.window, 100);
        view = w.view;
        if (!w.WaitMapped() || !VGTestWaitShown(w.window.pNativeWindow)) return false;
        // The window manager may still move the window: clicks in a row need a fixed place.
        int lastX = -1, lastY = -1;
        for (int i = 0; i < 30; ++i) {
            int x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(view), &x, &y);
            if (x == lastX && y == lastY) return true;
            lastX = x;
            lastY = y;
            if (!VGTestSettle()) return false;
        }
        return false;
    }
};

}  // namespace

TEST(MouseHandler, DoubleAndTripleClicksAndCtrlClick)
{
    VG_REQUIRE_GTK();
    MouseSetup m;
    ASSERT_TRUE(m.Ready());
    // Clicks count in a row at one screen place: a run during which the window manager moved
    // the window is run again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        gdk_window_get_origin(gtk_widget_get_window(m.view), &x0, &y0);
        m.control.log.clear();
        const guint32 t = 100000 + 100000 * guint32(attempt);
        VGTestClick(m.view, 5, 5, t);
        VGTestButton(m.view, GDK_BUTTON_PRESS, 1, 5, 5, t + 100);
        VGTestButton(m.view, GDK_2BUTTON_PRESS, 1, 5, 5, t + 100);
        VGTestButton(m.view, GDK_BUTTON_RELEASE, 1, 5, 5, t + 110, GDK_BUTTON1_MASK);
        VGTestButton(m.view, GDK_BUTTON_PRESS, 1, 5, 5, t + 200);
        VGTestButton(m.view, GDK_3BUTTON_PRESS, 1, 5, 5, t + 200);
        VGTestButton(m.view, GDK_BUTTON_RELEASE, 1, 5, 5, t + 210, GDK_BUTTON1_MASK);
        // Long after: a single click again; with Ctrl it is a right press and a left release.
        VGTestClick(m.view, 7, 8, t + 5000);
        VGTestClick(m.view, 7, 8, t + 10000, GDK_CONTROL_MASK);
        // Right button, and a middle button that no handler operation takes.
        VGTestButton(m.view, GDK_BUTTON_PRESS, 3, 9, 9, t + 15000);
        VGTestButton(m.view, GDK_BUTTON_RELEASE, 3, 9, 9, t + 15010, GDK_BUTTON3_MASK);
        VGTestButton(m.view, GDK_BUTTON_PRESS, 2, 9, 9, t + 20000);
        VGTestButton(m.view, GDK_BUTTON_RELEASE, 2, 9, 9, t + 20010, GDK_BUTTON2_MASK);
        gdk_window_get_origin(gtk_widget_get_window(m.view), &x1, &y1);
        if (x0 == x1 && y0 == y1) break;
    }
    // Only the buttons: tests in parallel may move the real pointer over the window.
    std::vector<std::string> buttons;
    for (const std::string& e : m.control.log)
        if (e.find("Down") != std::string::npos || e.find("Up") != std::string::npos || e.find("Double") == 0)
            buttons.push_back(e);
    EXPECT_EQ(buttons, (std::vector<std::string>{"LDown 5,5", "LUp 5,5", "DoubleClick 5,5", "LUp 5,5", "LDown 5,5",
                                                 "LUp 5,5", "LDown 7,8", "LUp 7,8", "RDown 7,8", "LUp 7,8", "RDown 9,9",
                                                 "RUp 9,9"}));
}

TEST(MouseHandler, WheelDeltas)
{
    struct Case {
        double delta;
        bool precise;
        int expected;
    };
    const Case cases[] = {{1.0, false, 8}, {-1.0, false, -8}, {0.3, true, 1}, {-0.3, true, -1},
                          {2.5, true, 3},  {0.3, false, 8},   {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.delta << " precise " << c.precise);
        EXPECT_EQ(LMouseWheelDelta(c.delta, c.precise), c.expected);
    }
}

TEST(MouseHandler, WheelNotchesReachTheControl)
{
    VG_REQUIRE_GTK();
    MouseSetup m;
    ASSERT_TRUE(m.Ready());
    m.control.log.clear();
    VGTestScroll(m.view, GDK_SCROLL_UP, 5, 5, 1000);
    VGTestScroll(m.view, GDK_SCROLL_DOWN, 5, 5, 1001);
    VGTestScroll(m.view, GDK_SCROLL_LEFT, 5, 5, 1002);
    VGTestScroll(m.view, GDK_SCROLL_RIGHT, 5, 5, 1003);
    std::vector<std::string> wheels = m.control.Only("Wheel");
    for (const std::string& e : m.control.Only("HWheel")) wheels.push_back(e);
    EXPECT_EQ(wheels, (std::vector<std::string>{"Wheel 8", "Wheel -8", "HWheel 8", "HWheel -8"}));
}

TEST(MouseHandler, OneHoverAfterThePointerStops)
{
    VG_REQUIRE_GTK();
    MouseSetup m;
    ASSERT_TRUE(m.Ready());
    m.control.log.clear();
    VGTestMotion(m.view, 3, 3, 1000);
    VGTestMotion(m.view, 6, 4, 1150);
    EXPECT_TRUE(m.control.Only("Hover").empty());  // still moving: the timer started again
    // The hover timer's action, run now: the hover is at the last move, and nothing more is due.
    ASSERT_TRUE(LCocoaViewBase::fireHoverTimer());
    EXPECT_EQ(m.control.Only("Hover"), (std::vector<std::string>{"Hover 6,4"}));
    EXPECT_FALSE(LCocoaViewBase::fireHoverTimer());
    EXPECT_EQ(m.control.Only("Hover"), (std::vector<std::string>{"Hover 6,4"}));

    // Without the hover flag: none.
    m.control.mouseHandler.bHover = false;
    m.control.log.clear();
    VGTestMotion(m.view, 8, 8, 3000);
    EXPECT_FALSE(LCocoaViewBase::fireHoverTimer());
    EXPECT_EQ(m.control.log, (std::vector<std::string>{"Move 8,8"}));
}

// A move that enters the view comes as the crossing alone: the point entered is a move there,
// and the pointer at rest there hovers; a crossing with a button held (a drag) is no move.
TEST(MouseHandler, TheEnteredPointIsAMove)
{
    VG_REQUIRE_GTK();
    MouseSetup m;
    ASSERT_TRUE(m.Ready());
    VGTestCrossing(m.view, GDK_LEAVE_NOTIFY, 200, 20, 900);
    m.control.log.clear();
    VGTestCrossing(m.view, GDK_ENTER_NOTIFY, 12, 7, 1000);
    EXPECT_EQ(m.control.Only("In"), (std::vector<std::string>{"In"}));
    EXPECT_EQ(m.control.Only("Move"), (std::vector<std::string>{"Move 12,7"}));
    ASSERT_TRUE(LCocoaViewBase::fireHoverTimer());
    EXPECT_EQ(m.control.Only("Hover"), (std::vector<std::string>{"Hover 12,7"}));

    VGTestCrossing(m.view, GDK_LEAVE_NOTIFY, 200, 20, 2000);
    m.control.log.clear();
    VGTestCrossing(m.view, GDK_ENTER_NOTIFY, 30, 9, 3000, GDK_BUTTON1_MASK);
    EXPECT_EQ(m.control.Only("In"), (std::vector<std::string>{"In"}));
    EXPECT_TRUE(m.control.Only("Move").empty());
    EXPECT_FALSE(LCocoaViewBase::fireHoverTimer());
}

TEST(MouseHandler, LeavingWhileDraggingReportsOutAfterTheRelease)
{
    VG_REQUIRE_GTK();
    MouseSetup m;
    ASSERT_TRUE(m.Ready());
    VGTestCrossing(m.view, GDK_ENTER_NOTIFY, 5, 5, 900);
    m.control.log.clear();
    VGTestButton(m.view, GDK_BUTTON_PRESS, 1, 5, 5, 1000);
    VGTestMotion(m.view, 50, 20, 1010, GDK_BUTTON1_MASK);
    VGTestCrossing(m.view, GDK_LEAVE_NOTIFY, 150, 20, 1020, GDK_BUTTON1_MASK);
    VGTestMotion(m.view, 150, 20, 1030, GDK_BUTTON1_MASK);  // outside and not captured: dropped
    VGTestButton(m.view, GDK_BUTTON_RELEASE, 1, 150, 20, 1040, GDK_BUTTON1_MASK);
    EXPECT_EQ(m.control.log, (std::vector<std::string>{"LDown 5,5", "Move 50,20", "LUp 150,20", "Out"}));

    // A disabled view delivers nothing.
    LCocoaPaintControlImplSetEnabled(m.view, false);
    m.control.log.clear();
    VGTestClick(m.view, 5, 5, 9000);
    VGTestMotion(m.view, 6, 6, 9100);
    EXPECT_TRUE(m.control.log.empty());
}

TEST(MouseHandler, PositionsArePixelsOfThePointedPoint)
{
    VG_REQUIRE_GTK();
    double s = VGTestScale();
    {
        MouseSetup m;
        ASSERT_TRUE(m.Ready());
        m.control.log.clear();
        VGTestClick(m.view, 10, 20, 50000);
        VGTestClick(m.view, 10.75, 20.25, 60000);
        std::string a = std::to_string(int(10 * s)) + "," + std::to_string(int(20 * s));
        std::string b = std::to_string(int(std::floor(10.75 * s))) + "," + std::to_string(int(std::floor(20.25 * s)));
        EXPECT_EQ(m.control.log, (std::vector<std::string>{"LDown " + a, "LUp " + a, "LDown " + b, "LUp " + b}));
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(MouseHandler, CaptureKeepsReportingMovesOutsideTheView)
{
    VG_REQUIRE_GTK();
    gchar* found = g_find_program_in_path("xdotool");
    if (!found) GTEST_SKIP() << "xdotool is not installed";
    // The real pointer is the display's: other tests on a shared one move it too.
    if (!VGTestInPrivateDisplay()) {
        g_free(found);
        return VGTestDeferToPrivateDisplay();
    }
    std::string xdotool = found;
    g_free(found);
    auto move = [&xdotool](int x, int y) {
        return VGRunTool({xdotool, "mousemove", std::to_string(x), std::to_string(y)}) == 0;
    };
    // A corner of the screen of its own, away from the windows of other tests; the pointer
    // is parked in the far corner afterwards.
    GdkRectangle screen = {0, 0, 640, 480};
    if (GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default()))
        gdk_monitor_get_geometry(monitor, &screen);
    VGTestWindow window;
    window.Open(false);
    window.bControlsReady = true;
    gtk_window_move(GTK_WINDOW(window.pNativeWindow), screen.width - 320, screen.height - 290);
    GtkWidget* view = LMacWindowAddPaintControl(window, 100, 0, 0, 100, 50, LPaintControlFlags());
    window.ShowWindow(true);
    VGRecordingControl control;
    control.Init(window, 100);
    ASSERT_TRUE(VGTestWaitFor([&] {
        GdkWindow* w = gtk_widget_get_window(view);
        return w && gdk_window_is_viewable(w);
    }));
    ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow));
    // The window manager may still frame and move the window: take an origin that held across
    // a move of the pointer into the view.
    int ox = 0, oy = 0;
    auto lastMoveIs = [&control](const std::string& expected) {
        const std::vector<std::string> moves = control.Only("Move");
        return !moves.empty() && moves.back() == expected;
    };
    bool arrived = false;
    for (int attempt = 0; attempt < 10 && !arrived; ++attempt) {
        gdk_window_get_origin(gtk_widget_get_window(view), &ox, &oy);
        const int x = 20 + attempt % 2;
        ASSERT_TRUE(move(ox + x, oy + 20));
        arrived = VGTestWaitFor([&] { return lastMoveIs("Move " + std::to_string(x) + ",20"); }, 3000);
        if (!arrived) ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow));
    }
    ASSERT_TRUE(arrived) << "the pointer never arrived where it was sent";

    control.SetCapture();
    EXPECT_TRUE(gdk_display_device_is_grabbed(gdk_display_get_default(), VGTestPointer()));
    ASSERT_TRUE(move(ox + 250, oy + 30));  // right of the view
    EXPECT_TRUE(VGTestWaitFor([&] { return lastMoveIs("Move 250,30"); }, 5000));
    ASSERT_TRUE(move(ox + 5, oy + 260));  // below the window
    EXPECT_TRUE(VGTestWaitFor([&] { return lastMoveIs("Move 5,260"); }, 5000));

    control.ReleaseCapture();
    ASSERT_TRUE(VGTestSettle());
    control.log.clear();
    ASSERT_TRUE(move(ox + 260, oy + 40));
    // Once the server has the pointer there, every move it caused has been sent to us before.
    ASSERT_TRUE(VGTestWaitFor([&] {
        int px = 0, py = 0;
        gdk_device_get_position(VGTestPointer(), nullptr, &px, &py);
        return px == ox + 260 && py == oy + 40;
    }, 5000));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_TRUE(control.Only("Move").empty());
    EXPECT_TRUE(move(screen.width - 2, screen.height - 2));
    control.DestroyPaintControl();
    window.DestroyCommon();
}

TEST(MouseClickRegions, ClicksAndHoversPostCommands)
{
    VG_REQUIRE_GTK();
    VGPaintWindow w(0, 0, 100, 50);
    double s = VGTestScale();
    // Region 1 at (0, 0, 100, 50) points, region 2 over its right half and beyond.
    ASSERT_NE(LMacWindowAddPaintControl(w.window, 101, 50, 0, 100, 50, LPaintControlFlags()), nullptr);
    LMouseClickRegions regions;
    regions.MouseHandlerInit(w.window);
    regions.pClickWindow = &w.window;
    regions.AddMouseClickControl(100, 1001, 2001);
    regions.AddMouseClickControl(101, 1002, 2002);
    ASSERT_NE(regions.pRegions, nullptr);
    EXPECT_EQ(regions.pRegions->width, int(100 * s));

    auto posted = [&w](size_t count) { return VGTestWaitFor([&] { return w.window.commands.size() >= count; }, 3000); };
    regions.EvLButtonDown(int(75 * s), 10);  // both: the one added last
    ASSERT_TRUE(posted(1));
    EXPECT_EQ(w.window.commands.back().first, 1002);
    regions.EvLButtonDown(int(10 * s), 10);
    ASSERT_TRUE(posted(2));
    EXPECT_EQ(w.window.commands.back().first, 1001);
    regions.EvLButtonDown(int(10 * s), int(80 * s));  // none
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(w.window.commands.size(), 2u);

    w.window.commands.clear();
    regions.EvMouseMove(int(10 * s), 10);
    regions.EvMouseMove(int(80 * s), 10);
    regions.EvMouseMove(int(90 * s), 12);  // within region 2: nothing more
    regions.EvMouseMove(int(120 * s), 12);
    ASSERT_TRUE(posted(2));
    ASSERT_TRUE(VGTestSettle());
    ASSERT_EQ(w.window.commands.size(), 2u);
    EXPECT_EQ(w.window.commands[0].first, 2001);
    EXPECT_EQ(w.window.commands[1].first, 2002);
    EXPECT_EQ(regions.nCurrentRegion, 101);
    GdkWindow* top = gtk_widget_get_window(w.window.pNativeWindow);
    EXPECT_NE(gdk_window_get_cursor(top), nullptr);  // the pointing hand

    // The handler's tip, shown by its owner over region 2, stays while the pointer is in it
    // and hides once it leaves.
    ASSERT_NE(regions.tip.pTooltip, nullptr);
    EXPECT_STREQ(regions.tip.pTooltip->text(), "");
    w.window.TrackableTipShow(regions.tip, nullptr, "Open the page", int(100 * s), int(100 * s), nullptr);
    ASSERT_TRUE(regions.tip.pTooltip->isShown());
    regions.EvMouseMove(int(95 * s), 12);
    EXPECT_TRUE(regions.tip.pTooltip->isShown());
    regions.EvMouseMove(int(10 * s), int(80 * s));  // off every region: the arrow again
    EXPECT_FALSE(regions.tip.pTooltip->isShown());
    EXPECT_EQ(gdk_window_get_cursor(top), nullptr);
    EXPECT_EQ(regions.nCurrentRegion, 0);
}

TEST(MouseHandler, WindowCaptureAndItsRelease)
{
    VG_REQUIRE_GTK();
    VGPaintWindow w;
    LMouseHandler windowHandler;
    EXPECT_FALSE(LMacWindowIsCaptured(w.window));
    LMacWindowSetCapture(w.window);  // no handler bound yet: nothing
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), nullptr);
    windowHandler.MouseHandlerInit(w.window);
    EXPECT_EQ(windowHandler.hView, w.window.hView);
    LMacWindowSetCapture(w.window);
    EXPECT_TRUE(LMacWindowIsCaptured(w.window));
    // A paint control taking the capture replaces the window's.
    VGRecordingControl control;
    control.Init(w.window, 100);
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().setCapture(&control.mouseHandler, w.view), &windowHandler);
    EXPECT_FALSE(LMacWindowIsCaptured(w.window));
    LMacWindowSetCapture(w.window);
    EXPECT_TRUE(LMacWindowIsCaptured(w.window));
    // Destroying the handler releases its capture and detaches it.
    windowHandler.MouseHandlerDestroy();
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), nullptr);
    EXPECT_EQ(LCocoaViewBase::Get(w.window.hView)->mouseHandler(), nullptr);
    EXPECT_EQ(windowHandler.pWindow, nullptr);
    // Without a view handle the handler stays unbound.
    VGTestWindow closed;
    LMouseHandler unbound;
    unbound.MouseHandlerInit(closed);
    EXPECT_EQ(unbound.pWindow, nullptr);
    int x = 1, y = 1;
    EXPECT_FALSE(unbound.MousePositionGet(nullptr, x, y));
}

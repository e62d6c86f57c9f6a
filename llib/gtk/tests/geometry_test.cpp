// Window and control geometry in pixels at scale factors 1 and 2, and the window size settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gen/settings.h"
#include "llib/gui/captiontoolbar.h"

namespace {

// Lets a test choose the window style and whether the window is shown at once. Tests that add
// controls or restore settings first pass false for show and call ShowWindow themselves, so the
// window is complete when it first appears.
class GeometryWindow : public VGTestWindow {
public:
    void OpenStyled(unsigned long style, bool show)
    {
        CreateCocoaWindow(400, 300, style, false, nullptr);
        // These two hints ask the window manager not to give the window the keyboard focus. They
        // are set before ShowWindow because the second one is looked at when the window is mapped.
        gtk_window_set_accept_focus(GTK_WINDOW(pNativeWindow), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(pNativeWindow), FALSE);
        // Takes off the handlers of "notify::is-active" whose user data is pWindowManager. Signal,
        // detail and data must match together, so handlers for other properties or with other data
        // stay connected. The closure and function arguments are null because the mask leaves them
        // out.
        g_signal_handlers_disconnect_matched(pNativeWindow,
                                             GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DETAIL | G_SIGNAL_MATCH_DATA),
                                             g_signal_lookup("notify", G_TYPE_OBJECT), g_quark_from_static_string("is-active"),
                                             nullptr, nullptr, pWindowManager);
        if (show) ShowWindow(true);
    }
};

const unsigned long kResizableStyle = kLWindowStyleTitled | kLWindowStyleClosable | kLWindowStyleResizable;

// Settings sections of their own per scale: the child run at scale 2 may run beside these.
std::string Section(const char* name, const LMacWindow& window)
{
    // The scale ends the name: "Store" gives KeysGeometryStore1 in the normal run and
    // KeysGeometryStore2 in the child, so neither reads sizes the other wrote.
    return std::string("KeysGeometry") + name + std::to_string(int(window.GetBackingScaleFactor()));
}

// Takes the frame in points. Exact comparison works because pixels divided by 1 or 2 give whole or
// half points, which a double holds without rounding.
void ExpectFrame(GtkWidget* view, double x, double y, double w, double h)
{
    double fx, fy, fw, fh;
    LViewGetFrame(view, fx, fy, fw, fh);
    EXPECT_DOUBLE_EQ(fx, x);
    EXPECT_DOUBLE_EQ(fy, y);
    EXPECT_DOUBLE_EQ(fw, w);
    EXPECT_DOUBLE_EQ(fh, h);
}

// The child run sets the scale; the test checks that it took.
void ExpectScaleOfRun(const LMacWindow& window)
{
    const char* variable = getenv("GDK_SCALE");
    // Without this check, a child that ignored the variable would repeat the tests at scale 1 and
    // still pass.
    EXPECT_EQ(window.GetBackingScaleFactor(), variable ? atoi(variable) : 1);
}

}  // namespace

TEST(Geometry, MoveControlPixelsGivesPoints)
{
    VG_REQUIRE_GTK();
    GeometryWindow window;
    window.OpenStyled(kLWindowStyleTitled, false);
    ExpectScaleOfRun(window);
    const double s = window.GetBackingScaleFactor();
    window.AddPushButton(100, "Go", 0, 0, 50, 20);
    GtkWidget* view = LMacWindow::GetControlHandle(window.hView, 100);
    ASSERT_NE(view, nullptr);
    // The odd 21 matters at scale 2: it becomes 10.5 points, and a frame kept in whole points
    // could not give 21 pixels back below.
    window.MoveControlPixels(view, 10, 21, 100, 40);
    ExpectFrame(view, 10 / s, 21 / s, 100 / s, 40 / s);  // (5, 10.5, 50, 20) at scale 2
    int x, y, w, h;
    window.GetControlPixels(100, x, y, w, h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 21);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 40);
    RECT rect;
    window.GetControlRectPixels(100, rect);
    // Right and bottom hold the width and the height here, not the far edges: the control starts
    // at x = 10, yet right is 100 and not 110.
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(rect.bottom, 40);
    window.SetControlHeightPixels(100, 30);
    // Only the height changes; position and width must come through the call as they were.
    ExpectFrame(view, 10 / s, 21 / s, 100 / s, 30 / s);
    // Unknown ids: zeros, and no move anywhere.
    window.GetControlPixels(4242, x, y, w, h);
    EXPECT_EQ(x + y + w + h, 0);
    window.MoveControlPixels(4242, 1, 2, 3, 4);
    // The known button is checked again to show that a move aimed at an unknown id does not land
    // on another control.
    ExpectFrame(view, 10 / s, 21 / s, 100 / s, 30 / s);
    window.Close();
}

TEST(Geometry, ButtonFramesWidenToTheirDrawnEdges)
{
    VG_REQUIRE_GTK();
    GeometryWindow window;
    window.OpenStyled(kLWindowStyleTitled, false);
    ExpectScaleOfRun(window);
    const int s = int(window.GetBackingScaleFactor());
    LButtonFlags toggle;
    toggle.bToggle = true;
    window.AddButton(1, "Check", toggle, 0, 0, 80, 20);
    window.AddPushButton(2, "Push", 0, 0, 80, 20);
    // The type is set after the button is added and before it is moved, since the growth of the
    // frame checked below depends on the type.
    LCocoaButtonImplSetTypePushButton(LMacWindow::GetControlHandle(window.hView, 2));
    window.AddPushButton(3, "Cool", 0, 0, 80, 20);
    LCocoaButtonImplSetTypeCoolButton(LMacWindow::GetControlHandle(window.hView, 3));
    struct Case {
        const char* what;
        int id;
        int f, d;  // width and height the frame grows by at scale 1
    };
    // At scale 1: check box (100, 50, 80, 20) -> (98, 49, 84, 23), push button -> (94, 49, 92, 23).
    const Case cases[] = {{"check box", 1, 4, 3}, {"push button", 2, 12, 3}, {"cool button", 3, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.MoveControlPixels(c.id, 100, 50, 80, 20);
        int x, y, w, h;
        window.GetControlPixels(c.id, x, y, w, h);
        EXPECT_EQ(x, 100 - s * (c.f / 2));
        // The division drops the half, so an odd growth goes mostly below: with d = 3 the frame
        // starts 1 higher and ends 2 lower. At scale 2 the check box asked for at (100, 50, 80,
        // 20) reads (96, 48, 88, 26).
        EXPECT_EQ(y, 50 - s * (c.d / 2));
        EXPECT_EQ(w, 80 + s * c.f);
        EXPECT_EQ(h, 20 + s * c.d);
    }
    window.Close();
}

TEST(Geometry, MoveWindowKeepsTheFrameOnScreen)
{
    VG_REQUIRE_GTK();
    GeometryWindow window;
    window.OpenStyled(kResizableStyle, true);
    ExpectScaleOfRun(window);
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(window.pNativeWindow) != FALSE; }));
    // A window manager frames the window a little after it is shown.
    (void)VGTestWaitFor([&] { return LMacWindow::GetTitleBarHeightPixels(window.hView) > 0; }, 2000);
    ASSERT_TRUE(VGTestWaitShown(window.pNativeWindow));
    const double s = window.GetBackingScaleFactor();
    GdkRectangle visible;
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_display_get_default(),
                                                            gtk_widget_get_window(window.pNativeWindow));
    gdk_monitor_get_workarea(monitor, &visible);
    // The work area comes from GDK in points, while the window calls take pixels, so its far edges
    // are scaled first.
    const int right = int((visible.x + visible.width) * s);
    const int bottom = int((visible.y + visible.height) * s);
    // Asked to hang over the bottom-right corner, the window is pulled back inside.
    window.MoveWindowPixels(right - 50, bottom - 40, int(300 * s), int(200 * s), true);
    EXPECT_EQ(window.iPlacement, 3);
    int w, h;
    window.GetClientSize(w, h);
    // The frame asked for includes the window manager's side borders, so the client width may fall
    // short of it, here by at most 10 points.
    EXPECT_LE(w, int(300 * s));
    EXPECT_GE(w, int(290 * s)) << "no more than the window manager's borders less";
    // The title bar counts towards the 200 points of height, and the client area gets what is
    // left.
    EXPECT_EQ(h, int(200 * s) - LMacWindow::GetTitleBarHeightPixels(window.hView));
    EXPECT_TRUE(VGTestWaitFor([&] {
        RECT rect;
        window.GetWindowRect(rect);
        // At scale 1 the frame asked for would end 250 pixels past the right edge and 160 past the
        // bottom. The last condition also wants it pulled back just to the edge, not somewhere far
        // inside.
        return rect.right <= right + 1 && rect.bottom <= bottom + 1 && rect.right > right - 10;
    }, 5000));
    RECT rect;
    // Checked again outside the wait, so that a failure prints the actual edges and not just that
    // the wait ran out.
    window.GetWindowRect(rect);
    EXPECT_LE(rect.right, right + 1);
    EXPECT_LE(rect.bottom, bottom + 1);
    int x, y;
    window.GetWindowPosition(x, y);
    EXPECT_NEAR(x, rect.left, 1);
    EXPECT_NEAR(y, rect.top, 1);
    window.Close();
}

// A title bar that the toolkit draws lies inside the frame asked for, with its margins: a
// window asked to fill the work area fits it, and its layout does not push it out again.
TEST(Geometry, MoveWindowCountsTheToolkitsTitleBarInTheFrame)
{
    VG_REQUIRE_GTK();
    GeometryWindow window;
    window.OpenStyled(kResizableStyle, false);
    // Added while the window is still hidden, so that the window already has this title bar when
    // it is first mapped.
    ASSERT_NE(LCaptionToolbarCocoaViewAdd(900, window), nullptr);
    window.ShowWindow(true);
    ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow));
    const double s = window.GetBackingScaleFactor();
    window.MoveWindowPixels(int(100 * s), int(80 * s), int(600 * s), int(400 * s), true);
    // The second wait lets the layout that follows the move finish; a layout that made the window
    // larger again would show in the rectangle read next.
    ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow));
    RECT rect;
    window.GetWindowRect(rect);
    // One point of tolerance, which is s pixels.
    EXPECT_NEAR(rect.right - rect.left, 600 * s, s);
    EXPECT_NEAR(rect.bottom - rect.top, 400 * s, s);
    window.Close();
}

// The window manager has made a new size of the window that the toolkit has not yet been told
// of: the window moved then still comes out at the size asked, the manager's borders around it.
TEST(Geometry, MoveWindowWhileAResizeIsUntoldKeepsTheSizeAsked)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* what;
        int grow;  // points added to both sides of the window by the untold resize
        bool keepOnScreen;
    };
    const Case cases[] = {
        {"grown", 120, true},
        {"grown, not kept on screen", 120, false},
        {"shrunk", -60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryWindow window;
        window.OpenStyled(kResizableStyle, true);
        ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow));
        GdkWindow* native = gtk_widget_get_window(window.pNativeWindow);
        // Filled with the left, right, top and bottom borders in pixels, as the sums below use
        // them: the first two come off the width, the last two off the height.
        long extents[4] = {};
        if (!VGFrameExtents(native, extents)) {
            // GTEST_SKIP returns from the whole test, so the window is closed first and the
            // remaining cases are not run either.
            window.Close();
            GTEST_SKIP() << "the window manager publishes no borders";
        }
        const int width = gdk_window_get_width(native);
        const int height = gdk_window_get_height(native);
        gdk_window_resize(native, width + c.grow, height + c.grow);
        // GDK buffers its requests. The flush sends the resize out without handling events, so the
        // new size is made while the toolkit still holds the old one.
        gdk_display_flush(gdk_window_get_display(native));
        ASSERT_TRUE(VGTestWaitServerSizeUnhandled(native, width + c.grow, height + c.grow));
        // The case rests on this gap between server and toolkit. Had the event been handled
        // already, the move below would be an ordinary one and prove nothing.
        ASSERT_EQ(gdk_window_get_width(native), width) << "the toolkit was told already";

        const double s = window.GetBackingScaleFactor();
        const int askedWidth = int(360 * s);
        const int askedHeight = int(260 * s);
        window.MoveWindowPixels(int(100 * s), int(80 * s), askedWidth, askedHeight, c.keepOnScreen);
        // The borders in the whole points that hold them.
        const int contentWidth = askedWidth - int(s * std::ceil((extents[0] + extents[1]) / s));
        // Borders are rounded up to whole points because GTK sizes windows in points. At scale 2,
        // borders of 3 pixels together take ceil(1.5) = 2 points, or 4 pixels, so a width of 720
        // leaves 716 for the content.
        const int contentHeight = askedHeight - int(s * std::ceil((extents[2] + extents[3]) / s));
        int w, h;
        // Read straight after the move, before the waiting below: the size asked for has to be
        // known at once and not only when the events arrive.
        window.GetClientSize(w, h);
        EXPECT_EQ(w, contentWidth);
        EXPECT_EQ(h, contentHeight);

        // Once every event is handled, the window has the size asked: the manager's size is gone.
        ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow));
        window.GetClientSize(w, h);
        EXPECT_EQ(w, contentWidth);
        EXPECT_EQ(h, contentHeight);
        RECT rect;
        window.GetWindowRect(rect);
        // Rounding the borders up can leave the frame less than a point short: in the example
        // above, 716 + 3 = 719 instead of 720.
        EXPECT_NEAR(rect.right - rect.left, askedWidth, s);
        EXPECT_NEAR(rect.bottom - rect.top, askedHeight, s);
        window.Close();
    }
}

// Moved as soon as it is shown, before the window manager has framed it: once the manager has
// put its borders around the window, the frame has the size asked.
TEST(Geometry, MoveWindowBeforeTheManagerFramesItKeepsTheSizeAsked)
{
    VG_REQUIRE_GTK();
    GeometryWindow window;
    window.OpenStyled(kResizableStyle, true);
    const double s = window.GetBackingScaleFactor();
    const int askedWidth = int(360 * s);
    const int askedHeight = int(260 * s);
    // No wait comes between showing and moving, on purpose: the borders may not be known yet, so
    // the size has to be put right once they are.
    window.MoveWindowPixels(int(100 * s), int(80 * s), askedWidth, askedHeight, true);
    ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow));
    long extents[4] = {};
    // Read only after the wait, because the borders are published when the manager has framed the
    // window.
    if (!VGFrameExtents(gtk_widget_get_window(window.pNativeWindow), extents)) {
        window.Close();
        GTEST_SKIP() << "the window manager publishes no borders";
    }
    int w, h;
    window.GetClientSize(w, h);
    EXPECT_EQ(w, askedWidth - int(s * std::ceil((extents[0] + extents[1]) / s)));
    EXPECT_EQ(h, askedHeight - int(s * std::ceil((extents[2] + extents[3]) / s)));
    RECT rect;
    window.GetWindowRect(rect);
    EXPECT_NEAR(rect.right - rect.left, askedWidth, s);
    EXPECT_NEAR(rect.bottom - rect.top, askedHeight, s);
    window.Close();
}

TEST(GeometrySettings, StoreThenRestoreKeepsTheContentSize)
{
    VG_REQUIRE_GTK();
    GeometryWindow first;
    first.OpenStyled(kResizableStyle, true);
    ExpectScaleOfRun(first);
    const double s = first.GetBackingScaleFactor();
    // A status bar: the stored height leaves it out, the restore adds it again.
    first.AddPushButton(800, "", 0, 270 * int(s), 400 * int(s), 30 * int(s));
    // The button with id 800 has to count as the status bar. Otherwise the stored height would be
    // 250 points and not the 220 expected below.
    ASSERT_EQ(LMacWindow::GetStatusBarHeightPixels(first.hView), int(30 * s));
    first.SizeDialogPixels(int(360 * s), int(250 * s));
    // Mapping and resizing finish some time after the calls, and storing earlier could record the
    // opening size of 400 by 300.
    ASSERT_TRUE(VGTestWaitFor([&] {
        int w, h;
        first.GetClientSize(w, h);
        return gtk_widget_get_mapped(first.pNativeWindow) && w == int(360 * s) && h == int(250 * s);
    }));
    const std::string section = Section("Store", first);
    first.WindowSizeSettingsStore(section.c_str());
    EXPECT_EQ(LUserSettingGet<int>(section.c_str(), "Width", -1), int(360 * s));
    // 250 - 30 = 220 points, which at scale 2 is 500 - 60 = 440 pixels.
    EXPECT_EQ(LUserSettingGet<int>(section.c_str(), "Height", -1), int(220 * s));
    EXPECT_EQ(LUserSettingGet<int>(section.c_str(), "Maximized", -1), 0);
    first.Close();

    GeometryWindow second;
    second.OpenStyled(kResizableStyle, false);
    // Only the height of this bar matters. It must exist before the restore, which adds it to the
    // stored height.
    second.AddPushButton(800, "", 0, 0, 10, 30 * int(s));
    // The defaults of 500 by 400 differ from the stored size, so a restore that missed the
    // settings would fail the checks below.
    second.WindowSizeSettingsRestore(section.c_str(), 500, 400, 100, 100, false);
    second.ShowWindow(true);
    ASSERT_TRUE(VGTestWaitShown(second.pNativeWindow));
    int w, h;
    second.GetClientSizeMinusToolbarMinusStatusBar(w, h);
    EXPECT_EQ(w, int(360 * s));
    EXPECT_EQ(h, int(220 * s));
    second.Close();
}

TEST(GeometrySettings, StoredSizesAreKeptInBounds)
{
    VG_REQUIRE_GTK();
    GeometryWindow window;
    window.OpenStyled(kResizableStyle, false);
    ExpectScaleOfRun(window);
    const std::string section = Section("Bounds", window);
    GdkRectangle visible;
    // A display may name no primary monitor; its first monitor is used then.
    gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default())
                                 ? gdk_display_get_primary_monitor(gdk_display_get_default())
                                 : gdk_display_get_monitor(gdk_display_get_default(), 0),
                             &visible);
    const int vw = int(visible.width * window.GetBackingScaleFactor());
    struct Case {
        const char* what;
        const char* width;
        int expected;
    };
    const Case cases[] = {
        {"width 0 gives the minimum", "0", 250},
        {"below the minimum gives the minimum", "120", 250},
        {"not a number gives the minimum", "wide", 250},
        {"a width in range stays", "300", 300},
        {"wider than the screen gives the visible width", "100000", vw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings are written as text, which is how a width that is not a number can be stored at
        // all.
        ASSERT_TRUE(LUserSettingSetString(section.c_str(), "Width", c.width));
        ASSERT_TRUE(LUserSettingSetString(section.c_str(), "Height", "200"));
        // The default width is 400 and the minimum 250. A bad width must therefore give the
        // minimum, not fall back to the default as a missing one might.
        window.WindowSizeSettingsRestore(section.c_str(), 400, 300, 250, 150, false);
        int w, h;
        window.GetClientSize(w, h);
        EXPECT_EQ(w, c.expected);
        // The height lies above its minimum of 150 and must stay at 200 whatever happens to the
        // width.
        EXPECT_EQ(h, 200);
    }
    window.Close();
}

TEST(GeometrySettings, MaximizedRestoresMaximizedAndIgnoresThePosition)
{
    VG_REQUIRE_GTK();
    GeometryWindow window;
    window.OpenStyled(kResizableStyle, false);
    ExpectScaleOfRun(window);
    const std::string section = Section("Maximized", window);
    ASSERT_TRUE(LUserSettingSetString(section.c_str(), "Maximized", "1"));
    ASSERT_TRUE(LUserSettingSetString(section.c_str(), "X", "321"));
    ASSERT_TRUE(LUserSettingSetString(section.c_str(), "Y", "123"));
    window.WindowSizeSettingsRestore(section.c_str(), 400, 300, 100, 100, false);
    window.ShowWindow(true);
    EXPECT_TRUE(VGTestWaitFor([&] { return gtk_window_is_maximized(GTK_WINDOW(window.pNativeWindow)) != FALSE; }))
        << "needs a window manager on the display";
    int x, y;
    window.GetWindowPosition(x, y);
    // Only both coordinates together would show that the stored position was used; a maximized
    // window could match one of them by chance.
    EXPECT_FALSE(x == 321 && y == 123);
    window.WindowSizeSettingsStore(section.c_str());
    EXPECT_EQ(LUserSettingGet<int>(section.c_str(), "Maximized", -1), 1);

    // "0" wins over the default; the position is used again.
    ASSERT_TRUE(LUserSettingSetString(section.c_str(), "Maximized", "0"));
    // Storing the maximized window may have replaced the position, so both values are written
    // again for the second window.
    ASSERT_TRUE(LUserSettingSetString(section.c_str(), "X", "321"));
    ASSERT_TRUE(LUserSettingSetString(section.c_str(), "Y", "123"));
    GeometryWindow plain;
    plain.OpenStyled(kResizableStyle, false);
    // The last argument makes maximized the default, which the stored "0" has to override.
    plain.WindowSizeSettingsRestore(section.c_str(), 400, 300, 100, 100, true);
    plain.ShowWindow(true);
    ASSERT_TRUE(VGTestWaitShown(plain.pNativeWindow));
    // The window manager places the frame after the map: its move is awaited as long as a busy
    // manager may take.
    (void)VGTestWaitFor([&] {
        plain.GetWindowPosition(x, y);
        return std::abs(x - 321) <= 2 && std::abs(y - 123) <= 2;
    });
    EXPECT_FALSE(gtk_window_is_maximized(GTK_WINDOW(plain.pNativeWindow)));
    plain.GetWindowPosition(x, y);
    // The result of the wait is dropped because these checks report the coordinates when the
    // window has not arrived. Two pixels of play are allowed for the manager's placing.
    EXPECT_NEAR(x, 321, 2);
    EXPECT_NEAR(y, 123, 2);
    plain.Close();
    window.Close();
}

// The cases above once more in a run at scale factor 2.
TEST(Geometry, ScaleFactorTwo)
{
    VG_REQUIRE_GTK();
    if (VGTestInChild()) GTEST_SKIP() << "the child run itself";
    // The filter lists the cases by name and leaves this test out, as its own skip in the child
    // would put "SKIPPED" into the output checked below.
    VGTestChildResult child =
        VGTestRunWithVariable("Geometry.MoveControlPixelsGivesPoints:Geometry.ButtonFrames*:Geometry.MoveWindow*:GeometrySettings.*",
                              "GDK_SCALE", "2");
    EXPECT_TRUE(child.passed) << child.output;
    // googletest counts a run with skipped tests as passed. Searching the output catches a child
    // in which a case did not really run at scale 2.
    EXPECT_EQ(child.output.find("SKIPPED"), std::string::npos) << child.output;
}

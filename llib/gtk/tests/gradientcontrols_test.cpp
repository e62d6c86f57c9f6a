// The gradient direction panel and stop preview driven by real pointer events: snapping,
// clamping, the order of their messages, adding, selecting and deleting stops, and what the
// preview paints.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dark_testing.h"
#include "gtktest.h"
#include "llib/gtk/timers.h"
#include "llib/gui/gradientcontrols.h"
#include "paintcontrol_fixture.h"

namespace {

enum : int { kStart = 11, kMove = 12, kEnd = 13, kSelect = 21, kChange = 22, kStopEnd = 23, kDelete = 24 };

class GradientWindow : public VGTestWindow, public LInterWinMessageHandler {
public:
    std::vector<int> messages;
    void EvInterWinMessage(int id, long, long) override { messages.push_back(id); }
};

guint32 gTime = 900000;

// A shown window holding one control of the size in device pixels.
template <class Control>
struct GradientFixture {
    GradientWindow window;
    GtkWidget* view = nullptr;
    int scale = 1;
    Control& control;

    GradientFixture(Control& c, int widthPixels, int heightPixels) : control(c)
    {
        scale = int(VGTestScale());
        window.Open(false);
        window.bControlsReady = true;
        view = LMacWindowAddPaintControl(window, 100, 0, 0, widthPixels / scale, heightPixels / scale,
                                         LPaintControlFlags());
        window.ShowWindow(true);
        window.HandleInterWinMessage(window, 0);
        control.owner = &window;
    }
    ~GradientFixture()
    {
        control.DestroyPaintControl();
        window.DestroyCommon();
    }
    [[nodiscard]] bool Ready()
    {
        if (!VGTestWaitFor([this] {
                GdkWindow* w = gtk_widget_get_window(view);
                return w && gdk_window_is_viewable(w) && gtk_widget_get_allocated_width(view) > 1;
            }))
            return false;
        control.Init(window, 100);
        return control.GetWidth() > 0;
    }
    void Button(GdkEventType type, guint button, int x, int y, guint state = 0)
    {
        VGTestButton(view, type, button, (x + 0.5) / scale, (y + 0.5) / scale, gTime += 1000, state);
    }
    void Press(int x, int y, guint button = 1) { Button(GDK_BUTTON_PRESS, button, x, y); }
    void Release(int x, int y, guint button = 1)
    {
        Button(GDK_BUTTON_RELEASE, button, x, y, button == 1 ? GDK_BUTTON1_MASK : GDK_BUTTON3_MASK);
    }
    void Move(int x, int y, bool held = false)
    {
        VGTestMotion(view, (x + 0.5) / scale, (y + 0.5) / scale, gTime += 10, held ? GDK_BUTTON1_MASK : 0);
    }
};

}  // namespace

// --- Direction ---

TEST(GradientDirection, EndPointSnapsClampsAndReportsInOrder)
{
    VG_REQUIRE_GTK();
    LGradientDirectionControl control(kStart, kMove, kEnd);
    GradientFixture<LGradientDirectionControl> f(control, 110, 110);
    ASSERT_TRUE(f.Ready());
    control.startX = 0, control.startY = 0.5f;
    control.endX = 1, control.endY = 0.5f;
    // The inner panel is 100 pixels square from (5, 5).
    f.Move(5 + 100, 5 + 50);
    EXPECT_EQ(control.hoverTarget, 2);
    f.Press(5 + 100, 5 + 50);
    EXPECT_EQ(control.dragTarget, 2);
    f.Move(5 + 57, 5 + 58, true);  // within 10 pixels of the centre on both axes
    EXPECT_FLOAT_EQ(control.endX, 0.5f);
    EXPECT_FLOAT_EQ(control.endY, 0.5f);
    f.Move(5 + 57, 5 + 80, true);  // near the centre across only
    EXPECT_FLOAT_EQ(control.endX, 0.57f);
    EXPECT_FLOAT_EQ(control.endY, 0.8f);
    f.Move(5 + 73, 5 + 300, true);  // below the panel
    EXPECT_FLOAT_EQ(control.endX, 0.73f);
    EXPECT_FLOAT_EQ(control.endY, 1.0f);
    f.Move(-200, 5 + 30, true);  // left of it
    EXPECT_FLOAT_EQ(control.endX, 0.0f);
    EXPECT_FLOAT_EQ(control.endY, 0.3f);
    f.Release(-200, 5 + 30);
    EXPECT_EQ(f.window.messages, (std::vector<int>{kStart, kMove, kMove, kMove, kMove, kEnd}));
    EXPECT_EQ(control.dragTarget, 0);
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), nullptr);
    // The start point stayed.
    EXPECT_FLOAT_EQ(control.startX, 0);
    EXPECT_FLOAT_EQ(control.startY, 0.5f);
    // A press on no point drags nothing and says nothing.
    f.window.messages.clear();
    f.Move(5 + 30, 5 + 90);
    f.Press(5 + 30, 5 + 90);
    f.Move(5 + 40, 5 + 95, true);
    f.Release(5 + 40, 5 + 95);
    EXPECT_TRUE(f.window.messages.empty());
}

// --- Stops ---

namespace {

LGradientControlStopPoint* Stop(float position, int r, int g, int b)
{
    LGradientControlStopPoint* s = new LGradientControlStopPoint;
    s->position = position;
    s->colour = LGuiColorAlpha(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8));
    return s;
}

// Geometry of the preview for the fixture's window.
struct StopGeometry {
    int L, mh, top, gh, m;
    StopGeometry(const LWindow& w, int height)
    {
        L = int(1.67 * w.fCharWidthPixels + 0.5);
        mh = int(0.31 * w.fCharHeightPixels + 0.5);
        top = mh + 3;
        gh = height - 2 * mh - 6;
        m = top;
    }
    int MarkerY(float position) const { return int(position * gh + m); }
};

// A shown stop control of 60 x 200 pixels and its geometry.
struct StopFixture {
    LGradientStopControl control{kSelect, kChange, kStopEnd, kDelete};
    GradientFixture<LGradientStopControl> f{control, 60, 200};
    int w = 0;
    StopGeometry g{f.window, 0};
    [[nodiscard]] bool Ready()
    {
        if (!f.Ready()) return false;
        w = control.GetWidth();
        g = StopGeometry(f.window, control.GetHeight());
        return true;
    }
};

}  // namespace

TEST(GradientStops, PreviewPaintsInPositionOrder)
{
    VG_REQUIRE_GTK();
    StopFixture s;
    ASSERT_TRUE(s.Ready());
    auto& control = s.control;
    auto& f = s.f;
    const StopGeometry g = s.g;
    {
        control.AddStop(Stop(0.3f, 255, 0, 0));
        VGDarkRendering r(f.view, f.scale);
        for (int y : {g.top + 2, g.top + g.gh / 2, g.top + g.gh - 3}) {
            EXPECT_EQ(r.Channel(10, y, 2), 255) << y;
            EXPECT_EQ(r.Channel(10, y, 0), 0) << y;
        }
    }
    control.ClearStops();
    control.AddStop(Stop(0.8f, 0, 0, 255));
    control.AddStop(Stop(0.2f, 255, 0, 0));
    VGDarkRendering r(f.view, f.scale);
    EXPECT_EQ(r.Channel(10, g.top + 2, 2), 255);  // the 0.2 stop's red at the top
    EXPECT_EQ(r.Channel(10, g.top + 2, 0), 0);
    EXPECT_EQ(r.Channel(10, g.top + g.gh - 3, 0), 255);  // the 0.8 stop's blue at the bottom
    EXPECT_EQ(r.Channel(10, g.top + g.gh - 3, 2), 0);
    ASSERT_NE(control.stops.head, nullptr);
    EXPECT_FLOAT_EQ(control.stops.head->position, 0.2f);  // sorted by the paint
}

TEST(GradientStops, ClicksSelectAddAndRightClicksDelete)
{
    VG_REQUIRE_GTK();
    StopFixture s;
    ASSERT_TRUE(s.Ready());
    auto& control = s.control;
    auto& f = s.f;
    const int w = s.w;
    const StopGeometry g = s.g;
    LGradientControlStopPoint* low = Stop(0.8f, 0, 0, 255);
    LGradientControlStopPoint* high = Stop(0.2f, 255, 0, 0);
    control.AddStop(low);
    control.AddStop(high);
    ASSERT_EQ(control.selected, low);  // the first added

    // A click on a marker selects its stop and adds none.
    f.Move(w - 3, g.MarkerY(0.2f));
    ASSERT_EQ(control.hovered, high);
    f.Press(w - 3, g.MarkerY(0.2f));
    f.Release(w - 3, g.MarkerY(0.2f));
    EXPECT_EQ(control.selected, high);
    EXPECT_EQ(control.stops.GetCount(), 2u);
    EXPECT_EQ(f.window.messages, (std::vector<int>{kSelect, kStopEnd}));

    // A click in the preview adds a stop there, selects it, then a drag moves it.
    f.window.messages.clear();
    control.newStopColour = LGuiColorAlpha(0, 255 << 8, 0, 10);
    f.Move(10, g.MarkerY(0.5f));
    f.Press(10, g.MarkerY(0.5f));
    EXPECT_EQ(control.stops.GetCount(), 3u);
    ASSERT_NE(control.selected, nullptr);
    EXPECT_EQ(control.selected, control.stops.head);
    EXPECT_NEAR(control.selected->position, 0.5f, 0.01f);
    EXPECT_EQ(control.selected->colour.alpha, 255);
    f.Move(10, g.MarkerY(0.75f), true);
    EXPECT_NEAR(control.selected->position, 0.75f, 0.01f);
    f.Move(10, 1000, true);
    EXPECT_FLOAT_EQ(control.selected->position, 1.0f);
    f.Release(10, 1000);
    EXPECT_EQ(f.window.messages, (std::vector<int>{kSelect, kChange, kChange, kChange, kStopEnd}));
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), nullptr);

    // A click in the margin above the preview adds nothing.
    f.window.messages.clear();
    f.Move(10, 1);
    f.Press(10, 1);
    f.Release(10, 1);
    EXPECT_EQ(control.stops.GetCount(), 3u);
    EXPECT_TRUE(f.window.messages.empty());

    // A right click on a marker deletes its stop.
    f.Move(w - 3, g.MarkerY(0.8f));
    ASSERT_EQ(control.hovered, low);
    f.Press(w - 3, g.MarkerY(0.8f), 3);
    f.Release(w - 3, g.MarkerY(0.8f), 3);
    EXPECT_EQ(control.stops.GetCount(), 2u);
    EXPECT_EQ(control.hovered, nullptr);
    EXPECT_EQ(f.window.messages, (std::vector<int>{kDelete}));
}

TEST(GradientStops, LimitsOfTheList)
{
    VG_REQUIRE_GTK();
    StopFixture s;
    ASSERT_TRUE(s.Ready());
    auto& control = s.control;
    auto& f = s.f;
    const int w = s.w;
    const StopGeometry g = s.g;

    // Eighteen stops take no more.
    for (int i = 0; i < 18; ++i) control.AddStop(Stop(i / 17.0f, i * 10, 0, 0));
    f.Move(10, g.MarkerY(0.51f));
    f.Press(10, g.MarkerY(0.51f));
    f.Release(10, g.MarkerY(0.51f));
    EXPECT_EQ(control.stops.GetCount(), 18u);
    EXPECT_TRUE(f.window.messages.empty());
    {
        VGDarkRendering r(f.view, f.scale);  // eighteen stops and both ends fit the brush
        EXPECT_EQ(r.Alpha(10, g.top + g.gh / 2), 255);
    }

    // The last stop is never deleted by a right click.
    control.ClearStops();
    control.AddStop(Stop(0.4f, 0, 0, 0));
    f.Move(w - 3, g.MarkerY(0.4f));
    ASSERT_NE(control.hovered, nullptr);
    f.Press(w - 3, g.MarkerY(0.4f), 3);
    f.Release(w - 3, g.MarkerY(0.4f), 3);
    EXPECT_EQ(control.stops.GetCount(), 1u);
    EXPECT_TRUE(f.window.messages.empty());

    // Deleting the selected stop selects the list's first.
    LGradientControlStopPoint* second = Stop(0.9f, 0, 0, 0);
    control.AddStop(second);
    LGradientControlStopPoint* selected = control.selected;
    ASSERT_NE(selected, second);
    EXPECT_EQ(control.DeleteStop(selected), second);
    EXPECT_EQ(control.selected, control.stops.head);
    EXPECT_EQ(control.DeleteStop(second), nullptr);
    EXPECT_EQ(control.stops.head, nullptr);
}

// --- Dark look ---

// The child run is started by ColorDarkLook.ChildRun.
TEST(GradientDarkChild, PanelAndDisabledPreviewGreys)
{
    if (!getenv(kVGDarkVariable)) GTEST_SKIP() << "runs in the dark child";
    VG_REQUIRE_GTK();
    ASSERT_TRUE(VGDarkChildReady());
    {
        LGradientDirectionControl control(kStart, kMove, kEnd);
        GradientFixture<LGradientDirectionControl> f(control, 110, 110);
        ASSERT_TRUE(f.Ready());
        control.endX = control.endY = 1;
        for (int enabled = 1; enabled >= 0; --enabled) {
            LCocoaPaintControlImplSetEnabled(f.view, enabled != 0);
            control.bDimWhenDisabled = false;
            VGDarkRendering r(f.view, f.scale);
            EXPECT_EQ(r.Grey(80, 20), enabled ? 200 : 128);
        }
    }
    {
        StopFixture s;
        ASSERT_TRUE(s.Ready());
        auto& control = s.control;
        auto& f = s.f;
        control.AddStop(Stop(0.5f, 255, 0, 0));
        control.bDimWhenDisabled = false;
        LCocoaPaintControlImplSetEnabled(f.view, false);
        VGDarkRendering r(f.view, f.scale);
        EXPECT_EQ(r.Grey(10, 100), 128);
    }
}

// Track bars, scroll bars and progress bars: values, ranges, the commands they send and their
// dark look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/progressbar.h"
#include "llib/gtk/scrollbar.h"
#include "llib/gtk/tooltip.h"
#include "llib/gtk/trackbar.h"

namespace {

// Waits until GTK has mapped the native window and the wrapper also reports it visible. The result
// is false if that does not happen in time.
bool WaitMapped(VGTestWindow& window)
{
    return VGTestWaitFor([&] { return gtk_widget_get_mapped(window.pNativeWindow) && window.IsWindowVisible(); });
}

// Counts the recorded commands whose first member is the id. The second member is ignored.
int CountOf(const VGTestWindow& window, int id)
{
    int n = 0;
    for (const auto& c : window.commands) n += c.first == id;
    return n;
}

// The input window a range widget receives its pointer events on.
GdkWindow* EventWindowOf(GtkWidget* widget)
{
    GdkWindow* parent = gtk_widget_get_window(widget);
    if (!parent) return nullptr;
    // GDK keeps the owning widget as a window's user data, so the child whose owner is this widget
    // is the one that takes its input. The list belongs to GDK and must not be freed.
    for (GList* c = gdk_window_peek_children(parent); c; c = c->next) {
        gpointer owner = nullptr;
        gdk_window_get_user_data(GDK_WINDOW(c->data), &owner);
        if (owner == widget) return GDK_WINDOW(c->data);
    }
    // With no input window of its own, the widget is reached through the window it is drawn on,
    // and SendPointer then has to shift the coordinates.
    return parent;
}

// A pointer event at (x, y) in the widget's allocation.
void SendPointer(GtkWidget* widget, GdkEventType type, double x, double y, guint32 time)
{
    GdkWindow* window = EventWindowOf(widget);
    ASSERT_NE(window, nullptr);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    // Coordinates of the event window, which lies at the allocation unless it is the parent's.
    double wx = x, wy = y;
    // In the parent's window the point must include the widget's place. With an allocation at (10,
    // 40), the point (5, 5) becomes (15, 45).
    if (window == gtk_widget_get_window(widget)) {
        wx += a.x;
        wy += a.y;
    }
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference to the window, so the event needs one of its own. Without
    // it the widget's window would lose a reference with each event.
    event->any.window = GDK_WINDOW(g_object_ref(window));
    event->any.send_event = TRUE;
    if (type == GDK_MOTION_NOTIFY) {
        event->motion.x = wx;
        event->motion.y = wy;
        event->motion.x_root = ox + wx;
        event->motion.y_root = oy + wy;
        event->motion.time = time;
        // The button is reported as held during the motion, which makes it a drag and not a hover.
        event->motion.state = GDK_BUTTON1_MASK;
    } else {
        event->button.x = wx;
        event->button.y = wy;
        event->button.x_root = ox + wx;
        event->button.y_root = oy + wy;
        event->button.time = time;
        event->button.button = 1;
        // GDK reports the state just before the event: no button is down yet at a press, while
        // button 1 still is at a release.
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    }
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    // GTK uses an event's device to find grabs, so a made-up event needs the seat's pointer too.
    if (seat) gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    // The event is dispatched directly, without the queue, so its handlers have run when this
    // returns.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// Drags the knob of a horizontal slider from its left end to the right.
void DragKnob(GtkWidget* slider, guint32 time)
{
    int start = 0, end = 0;
    gtk_range_get_slider_range(GTK_RANGE(slider), &start, &end);
    const double y = gtk_widget_get_allocated_height(slider) / 2.0;
    // The press lands in the middle of the knob. Pressing the trough beside it would not start a
    // drag of the knob from its present place.
    double x = (start + end) / 2.0;
    SendPointer(slider, GDK_BUTTON_PRESS, x, y, time);
    // Four moves of 30 pixels carry the knob 120 pixels. With a start time of 1000 they are
    // stamped 1020 to 1080 and the release 1200, so time runs forward throughout.
    for (int i = 1; i <= 4; ++i) {
        x += 30;
        SendPointer(slider, GDK_MOTION_NOTIFY, x, y, time + 20 * i);
        VGTestSettle();
    }
    SendPointer(slider, GDK_BUTTON_RELEASE, x, y, time + 200);
}

// A shown window with one horizontal track bar, ready to be dragged. Open must succeed before
// slider is used. The pointer is borrowed from the window and is not valid after DestroyCommon.
struct TrackBarWindow {
    VGTestWindow window;
    GtkWidget* slider = nullptr;

    bool Open(const LTrackBarFlags& flags = LTrackBarFlags())
    {
        window.Open(true);
        window.AddHTrackBar(1, flags);
        window.MoveControlPixels(1, 10, 40, 250, 30);
        window.TBInit(1, 0, 100);
        // Changes during a drag arrive as command 501 and the end of the drag as 502, so the tests
        // can tell them apart in the command list.
        window.HandleHTBChange(1, 501);
        window.HandleHTBEnd(1, 502);
        slider = LMacWindow::GetControlHandle(window.hView, 1);
        // Being mapped is not enough: a GTK widget is one pixel wide until it is laid out, and the
        // knob's range would mean nothing. Hence the wait for a real width.
        return slider && WaitMapped(window) &&
               VGTestWaitFor([&] { return gtk_widget_get_mapped(slider) && gtk_widget_get_allocated_width(slider) > 100; });
    }
};

// Stands in for the system's dark mode setting and answers that it is on.
bool ReadDarkOn()
{
    return true;
}

}  // namespace

// --- Track bars ---

TEST(TrackBar, VerticalSliderShowsTheInvertedValue)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddHTrackBar(1);
    window.AddHTrackBar(2);
    GtkWidget* vertical = LMacWindow::GetControlHandle(window.hView, 1);
    GtkWidget* horizontal = LMacWindow::GetControlHandle(window.hView, 2);
    ASSERT_TRUE(LIsCocoaTrackBarImpl(vertical));
    double x, y, w, h;
    LViewGetFrame(vertical, x, y, w, h);
    EXPECT_EQ(y, -300);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 20);
    // The direction follows the frame. At 500 by 20 the bar is horizontal, and the move to 20 by
    // 200 below makes it vertical.
    EXPECT_FALSE(LCocoaTrackBarImplIsVertical(vertical));
    window.MoveControlPixels(1, 10, 10, 20, 200);
    ASSERT_TRUE(LCocoaTrackBarImplIsVertical(vertical));
    struct Case {
        int min, max, pos, native;
    };
    // A vertical bar stores min + max - pos, so 8 in 5..25 is kept as 5 + 25 - 8 = 22. The ends
    // swap: 0 in 0..10 becomes 10.
    const Case kCases[] = {{0, 10, 3, 7}, {0, 10, 0, 10}, {0, 10, 10, 0}, {5, 25, 8, 22}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " at " + std::to_string(c.pos));
        window.TBSetRange(1, c.min, c.max);
        window.TBSetRange(2, c.min, c.max);
        window.TBSetPosition(1, c.pos);
        window.TBSetPosition(2, c.pos);
        EXPECT_EQ(LCocoaTrackBarImplGetValue(vertical), c.native);
        // Reading inverts again, so callers see the position they set whatever the direction. The
        // horizontal bar beside it stores the position unchanged.
        EXPECT_EQ(window.TBGetPosition(1), c.pos);
        EXPECT_EQ(LCocoaTrackBarImplGetValue(horizontal), c.pos);
        EXPECT_EQ(window.TBGetPosition(2), c.pos);
    }
    // Programmatic changes send nothing; other classes and unknown ids answer 0.
    EXPECT_TRUE(window.commands.empty());
    // Id 3 exists but is no track bar, so setting a position on it must do nothing and reading
    // must give 0, as for an id that was never added.
    window.AddProgressBar(3);
    window.TBSetPosition(3, 5);
    EXPECT_EQ(window.TBGetPosition(3), 0);
    EXPECT_EQ(window.TBGetPosition(4242), 0);
    window.DestroyCommon();
}

// Drags once with the bar enabled and once disabled, and judges both by the recorded commands.
TEST(TrackBar, DragSendsChangesThenOneEnd)
{
    VG_REQUIRE_GTK();
    TrackBarWindow t;
    ASSERT_TRUE(t.Open());
    DragKnob(t.slider, 1000);
    // The end command may come later than the release event, so it is waited for before the counts
    // are taken.
    ASSERT_TRUE(VGTestWaitFor([&] { return CountOf(t.window, 502) > 0; }, 3000));
    // Four moves were sent but two changes are enough, since moves may be merged on the way.
    EXPECT_GE(CountOf(t.window, 501), 2);
    EXPECT_EQ(CountOf(t.window, 502), 1);
    // The end command comes after every change.
    EXPECT_EQ(t.window.commands.back().first, 502);
    EXPECT_GT(t.window.TBGetPosition(1), 0);

    // A disabled track bar sends neither.
    t.window.commands.clear();
    LMacWindow::EnableControl(t.slider, false);
    // The second drag starts at 5000, later than the last time stamp of the first.
    DragKnob(t.slider, 5000);
    // Waits for pending work first. An empty list checked too early would prove nothing.
    ASSERT_TRUE(VGTestSettle());
    EXPECT_TRUE(t.window.commands.empty());
    t.window.DestroyCommon();
}

// Sends the press, the move and the release separately, because the bubble has to be looked at
// while the button is still down.
TEST(TrackBar, ValueBubbleFollowsTheDragAndHidesOnRelease)
{
    VG_REQUIRE_GTK();
    TrackBarWindow t;
    LTrackBarFlags flags;
    // The flag is read when the control is added, so it must be set before Open.
    flags.bShowValueTip = true;
    ASSERT_TRUE(t.Open(flags));
    EXPECT_TRUE(LCocoaTrackBarImplShowToolTip(t.slider));
    LCocoaTooltipImpl* tip = LCocoaTrackBarImplValueTip(t.slider);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isBubbleShape());
    int start = 0, end = 0;
    gtk_range_get_slider_range(GTK_RANGE(t.slider), &start, &end);
    const double y = gtk_widget_get_allocated_height(t.slider) / 2.0;
    SendPointer(t.slider, GDK_BUTTON_PRESS, (start + end) / 2.0, y, 1000);
    SendPointer(t.slider, GDK_MOTION_NOTIFY, (start + end) / 2.0 + 60, y, 1050);
    ASSERT_TRUE(VGTestWaitFor([&] { return tip->isShown(); }, 3000));
    EXPECT_TRUE(LCocoaTrackBarImplIsTracking(t.slider));
    // The bubble shows the position as a plain decimal number, the same one TBGetPosition returns.
    EXPECT_EQ(std::string(tip->text()), std::to_string(t.window.TBGetPosition(1)));
    SendPointer(t.slider, GDK_BUTTON_RELEASE, (start + end) / 2.0 + 60, y, 1100);
    // There is no wait here: the release itself must hide the bubble and end tracking.
    EXPECT_FALSE(tip->isShown());
    EXPECT_FALSE(LCocoaTrackBarImplIsTracking(t.slider));
    t.window.DestroyCommon();
}

// --- Scroll bars ---

TEST(ScrollBar, IntegerModelOverTheNativePosition)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddHScrollBar(1);
    GtkWidget* bar = LMacWindow::GetControlHandle(window.hView, 1);
    ASSERT_TRUE(LIsCocoaScrollBarImpl(bar));
    window.SBInit(1, 0, 100);
    window.SBSetThumb(1, 10);
    // The knob's share is the thumb divided by the range, here 10 / 100.
    EXPECT_DOUBLE_EQ(LCocoaScrollBarImplKnobProportion(bar), 0.1);
    struct Case {
        int pos;
        double native;
        int back;
    };
    // The native position is pos / (range - thumb), so 45 gives 45 / 90 = 0.5 and 90 gives 1.
    // Positions are first limited to the range: 200 becomes 100, which is 100 / 90 natively and
    // reads back as 100, and -7 becomes 0.
    const Case kCases[] = {{45, 0.5, 45}, {0, 0, 0}, {90, 1, 90}, {200, 100.0 / 90, 100}, {-7, 0, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pos);
        window.SBSetPosition(1, c.pos);
        EXPECT_DOUBLE_EQ(LCocoaScrollBarImplPosition(bar), c.native);
        EXPECT_EQ(window.SBGetPosition(1), c.back);
    }
    // A range with a minimum: positions are offset by it.
    window.SBSetRange(1, 10, 110);
    // The thumb is still 10, so the native position is (55 - 10) / (100 - 10) = 0.5.
    window.SBSetPosition(1, 55);
    EXPECT_DOUBLE_EQ(LCocoaScrollBarImplPosition(bar), 0.5);
    EXPECT_EQ(window.SBGetPosition(1), 55);
    EXPECT_TRUE(window.commands.empty());
    EXPECT_EQ(window.SBGetPosition(4242), 0);
    window.DestroyCommon();
}

// When the thumb is as long as the range, nothing is left to scroll and the divisor of the native
// position would be zero. Such a bar keeps the position it had.
TEST(ScrollBar, ThumbEqualToTheRangeIgnoresSetPosition)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddVScrollBar(1);
    GtkWidget* bar = LMacWindow::GetControlHandle(window.hView, 1);
    window.SBInit(1, 0, 100);
    window.SBSetThumb(1, 10);
    window.SBSetPosition(1, 45);
    window.SBSetThumb(1, 100);
    // The 0.5 from position 45 must survive this call, since range minus thumb is now 0.
    window.SBSetPosition(1, 80);
    EXPECT_DOUBLE_EQ(LCocoaScrollBarImplPosition(bar), 0.5);
    EXPECT_DOUBLE_EQ(LCocoaScrollBarImplKnobProportion(bar), 1);
    // An empty range gives a full knob, not a division by zero.
    window.SBSetRange(1, 5, 5);
    window.SBSetThumb(1, 0);
    EXPECT_DOUBLE_EQ(LCocoaScrollBarImplKnobProportion(bar), 1);
    window.DestroyCommon();
}

// Checks the frames new bars get, then a user's move. The bar's direction comes from how it was
// added and its thickness from the system's scroll bar width.
TEST(ScrollBar, FramesAndTheMoveCommand)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddHScrollBar(1);
    window.AddVScrollBar(2);
    GtkWidget* h = LMacWindow::GetControlHandle(window.hView, 1);
    GtkWidget* v = LMacWindow::GetControlHandle(window.hView, 2);
    // Frames are in points while the width is given in pixels, so it is divided by the scale
    // factor.
    const double thickness = LMacWindow::GetScrollBarWidthPixels() / LMacWindow::GetBackingScaleFactor(nullptr);
    double x, y, w, hh;
    LViewGetFrame(h, x, y, w, hh);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -300);
    EXPECT_EQ(w, 500);
    EXPECT_DOUBLE_EQ(hh, thickness);
    LViewGetFrame(v, x, y, w, hh);
    EXPECT_EQ(y, 0);
    EXPECT_DOUBLE_EQ(w, thickness);
    EXPECT_EQ(hh, 500);
    EXPECT_FALSE(LCocoaScrollBarImplIsVertical(h));
    EXPECT_TRUE(LCocoaScrollBarImplIsVertical(v));
    EXPECT_TRUE(gtk_widget_is_sensitive(v));

    window.SBInit(2, 0, 100);
    window.SBSetThumb(2, 20);
    window.HandleVSBChange(2, 701);
    window.HandleHSBChange(1, 702);
    // A quarter of the free travel is 0.25 * (100 - 20) = 20, the position read back below. Only
    // the moved bar's command 701 is sent, not the other bar's 702.
    LCocoaScrollBarImplUserMove(v, 0.25);
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0], std::make_pair(701, 0));
    EXPECT_EQ(window.SBGetPosition(2), 20);
    window.DestroyCommon();
}

// The parent run just starts a child process with the variable set, and the child does the checks.
// The dark mode reader is process-wide and is not put back here, so it must not be set among the
// other tests.
TEST(ScrollBar, DarkLookFollowsTheBarsDirection)
{
    VG_REQUIRE_GTK();
    if (!getenv("VG_TEST_DARK_THEME")) {
        VGTestChildResult child =
            VGTestRunWithVariable("ScrollBar.DarkLookFollowsTheBarsDirection", "VG_TEST_DARK_THEME", "1");
        EXPECT_TRUE(child.passed) << child.output;
        // A child that skipped the test also counts as passed, so its output is searched for a
        // skip as well.
        EXPECT_EQ(child.output.find("SKIPPED"), std::string::npos) << child.output;
        return;
    }
    LDarkThemeSetVariantReader(&ReadDarkOn);
    ASSERT_TRUE(LDarkThemeIsEnabledGlobal());
    VGTestWindow window;
    window.Open(false);
    window.AddHScrollBar(1);
    window.AddVScrollBar(2);
    window.AddHTrackBar(3);
    GtkWidget* h = LMacWindow::GetControlHandle(window.hView, 1);
    GtkWidget* v = LMacWindow::GetControlHandle(window.hView, 2);
    EXPECT_TRUE(LCocoaScrollBarImplIsDark(h));
    EXPECT_FALSE(LCocoaScrollBarImplIsDarkVertical(h));
    EXPECT_TRUE(LCocoaScrollBarImplIsDark(v));
    EXPECT_TRUE(LCocoaScrollBarImplIsDarkVertical(v));
    EXPECT_TRUE(LCocoaTrackBarImplIsDark(LMacWindow::GetControlHandle(window.hView, 3)));

    // The knob is drawn along the bar: on a vertical bar it spans the width, not the height.
    window.SBInit(2, 0, 100);
    // A thumb of 10 in 100 makes the knob about a tenth of the bar. At position 0 it lies at the
    // top, where the first pixel below is taken.
    window.SBSetThumb(2, 10);
    window.MoveControlPixels(2, 0, 0, int(LMacWindow::GetScrollBarWidthPixels()), 200);
    window.ShowWindow(true);
    ASSERT_TRUE(WaitMapped(window));
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_allocated_height(v) > 100; }));
    const int w = gtk_widget_get_allocated_width(v);
    const int hh = gtk_widget_get_allocated_height(v);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, hh);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(v, cr);
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly.
    cairo_surface_flush(surface);
    auto grey = [&](int x, int y) {
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        // Each pixel takes four bytes in this format. Byte 1 is green, which is enough for a grey,
        // where all channels are equal.
        return int(row[x * 4 + 1]);
    };
    EXPECT_EQ(grey(w / 2, 5), 100);       // the knob at the top
    EXPECT_EQ(grey(w / 2, hh - 5), 64);   // the track at the bottom
    // The surface is released after the last use of grey, which reads its memory.
    cairo_surface_destroy(surface);
    window.DestroyCommon();
}

// --- Progress bars ---

TEST(ProgressBar, FractionFillsTheBarAndIndeterminateToggles)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddProgressBar(1);
    GtkWidget* bar = LMacWindow::GetControlHandle(window.hView, 1);
    ASSERT_TRUE(LIsCocoaProgressBarImpl(bar));
    double x, y, w, h;
    LViewGetFrame(bar, x, y, w, h);
    EXPECT_EQ(y, -300);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 30);
    window.PBSetProgress(1, 0.25);
    // The control's own value runs from 0 to 100 while callers and GTK use 0 to 1, so 0.25 is kept
    // as 25.
    EXPECT_DOUBLE_EQ(LCocoaProgressBarImplValue(bar), 25);
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), 0.25);
    window.PBSetProgressIndeterminateOn(1);
    EXPECT_TRUE(LCocoaProgressBarImplIsIndeterminate(bar));
    window.PBSetProgressIndeterminateOff(1);
    EXPECT_FALSE(LCocoaProgressBarImplIsIndeterminate(bar));
    // Indeterminate mode must not lose the fraction: it is shown again when the mode ends.
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), 0.25);
    // Out of range fractions stay within the bar; other classes are ignored.
    window.PBSetProgress(1, 3.0);
    EXPECT_DOUBLE_EQ(LCocoaProgressBarImplValue(bar), 100);
    window.AddHScrollBar(2);
    // Id 2 is a scroll bar and 4242 does not exist. Both calls have to return without touching
    // anything.
    window.PBSetProgress(2, 0.5);
    window.PBSetProgressIndeterminateOn(4242);
    window.DestroyCommon();
}

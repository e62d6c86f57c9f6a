// Tool tips with shortcuts, bubble and trackable tips, the tip window's placement, and the
// dark theme of a window with its caption view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/list.h"
#include "llib/gtk/darkcaption.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/tooltip.h"
#include "llib/gui/geometry.h"

namespace {

// GTK returns an allocated copy, or null where there is no tool tip. Null is read as an empty
// string, so a cleared tip can be compared like any other, and the copy is freed here.
std::string TooltipOf(GtkWidget* view)
{
    gchar* text = gtk_widget_get_tooltip_text(view);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

bool WaitMapped(VGTestWindow& window)
{
    return VGTestWaitFor([&] { return gtk_widget_get_mapped(window.pNativeWindow) && window.IsWindowVisible(); });
}

// The window manager may still move a new window: screen positions need a fixed place.
bool WaitSettled(VGTestWindow& window)
{
    if (!WaitMapped(window) || !VGTestWaitShown(window.pNativeWindow)) return false;
    int lastX = -1, lastY = -1;
    // The window counts as settled when two looks in a row, with the events settled in between,
    // find the same origin. After 30 looks that differ it gives up and returns false.
    for (int i = 0; i < 30; ++i) {
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(window.pNativeWindow), &x, &y);
        if (x == lastX && y == lastY) return true;
        lastX = x;
        lastY = y;
        if (!VGTestSettle()) return false;
    }
    return false;
}

// A display may name no primary monitor, in which case the first one is taken. The screen's x and
// y need not be 0, so the cases add them to the points they work out.
GdkRectangle MainScreen()
{
    GdkRectangle screen = {0, 0, 0, 0};
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    gdk_monitor_get_geometry(monitor, &screen);
    return screen;
}

// A control on a popup window of its own, at a screen rectangle in points (popups are placed
// exactly, window manager or not).
struct PopupControl {
    GtkWidget* window = nullptr;
    GtkWidget* control = nullptr;
    int x, y, w, h;

    PopupControl(int x_, int y_, int w_, int h_) : x(x_), y(y_), w(w_), h(h_)
    {
        window = gtk_window_new(GTK_WINDOW_POPUP);
        control = gtk_event_box_new();
        // The popup takes its size from this request of its only child, so the control fills the
        // window and lies on the screen at exactly x, y, w, h.
        gtk_widget_set_size_request(control, w, h);
        gtk_container_add(GTK_CONTAINER(window), control);
        gtk_window_move(GTK_WINDOW(window), x, y);
        gtk_widget_show_all(window);
    }
    ~PopupControl() { gtk_widget_destroy(window); }
    bool Ready() const
    {
        // Placement and layout happen some time after the show. The expected anchors are computed
        // from x, y, w and h, so a case must not go on until the real origin and allocation agree
        // with them.
        return VGTestWaitFor([this] {
            GdkWindow* native = gtk_widget_get_window(window);
            if (!native || !gdk_window_is_viewable(native)) return false;
            int ox = 0, oy = 0;
            gdk_window_get_origin(native, &ox, &oy);
            return ox == x && oy == y && gtk_widget_get_allocated_width(control) == w &&
                   gtk_widget_get_allocated_height(control) == h;
        });
    }
};

// A button press delivered to a native window the way the toolkit delivers one.
void PressIn(GtkWidget* native)
{
    GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
    // The event owns a reference to its window and drops it in gdk_event_free, so one is added for
    // it here.
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(native)));
    event->button.button = 1;
    event->button.send_event = TRUE;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (seat) gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    // The dispatch happens inside this call, so a case can check the tip on the next line without
    // waiting.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// Sends the focus event straight to the window, so the active state follows without the window
// manager taking part. The widget is realized first, because the event needs its native window.
void FocusChange(GtkWidget* native, bool in)
{
    gtk_widget_realize(native);
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(native)));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = in;
    gtk_widget_send_focus_change(native, event);
    gdk_event_free(event);
}

// Restores the tip's 10-second delay however the case ends.
struct AutoHideDelay {
    // The setter is static, so a changed delay would carry over to the tips of later cases.
    explicit AutoHideDelay(unsigned int ms) { LCocoaTooltipImpl::setAutoHideMilliseconds(ms); }
    ~AutoHideDelay() { LCocoaTooltipImpl::setAutoHideMilliseconds(10000); }
};

}  // namespace

// --- Tool tips ---

TEST(TipToolTip, ShortcutOfTheCommandFollowsTheText)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddButton(7, "Save");
    window.AddButton(8, "Other");
    GtkWidget* save = LMacWindow::GetControlHandle(window.hView, 7);
    GtkWidget* other = LMacWindow::GetControlHandle(window.hView, 8);
    ASSERT_NE(save, nullptr);
    // Command 7 stands second, so the count decides whether it is found: with 2 the tip ends in
    // "(Ctrl+S)", with 1 the search stops after the entry for command 9.
    const LKeyToCommandMap map[2] = {{LKey(kLKeyCommand | 'O', false), 9}, {LKey(kLKeyCommand | 'S', false), 7}};
    LMacWindow::LToolTip tip;

    window.UpdateTool(tip, 7, "Save the document", nullptr, map, 2);
    EXPECT_EQ(TooltipOf(save), "Save the document (Ctrl+S)");
    // No entry for the command: the text alone; no table at all: the same.
    window.UpdateTool(tip, 8, "Other thing", nullptr, map, 2);
    EXPECT_EQ(TooltipOf(other), "Other thing");
    window.UpdateTool(tip, 7, "Plain", nullptr, nullptr, 0);
    EXPECT_EQ(TooltipOf(save), "Plain");
    // Entries past the count are not read.
    window.UpdateTool(tip, 7, "Counted", nullptr, map, 1);
    EXPECT_EQ(TooltipOf(save), "Counted");
    // A null text clears the tool tip; an unknown id changes nothing.
    window.UpdateTool(tip, 7, nullptr, nullptr, map, 2);
    EXPECT_EQ(TooltipOf(save), "");
    window.UpdateTool(tip, 4242, "Nobody", nullptr, map, 2);
    window.DestroyCommon();
}

TEST(TipToolTip, LongTextIsCutAtACharacterWithinTheBuffer)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddButton(7, "Save");
    GtkWidget* save = LMacWindow::GetControlHandle(window.hView, 7);
    std::string text;
    for (int i = 0; i < 200; ++i) text += "\xC3\xA9";  // 400 bytes of "é"
    const LKeyToCommandMap map[1] = {{LKey(kLKeyCommand | 'S', false), 7}};
    LMacWindow::LToolTip tip;
    window.UpdateTool(tip, 7, text.c_str(), nullptr, map, 1);
    const std::string shown = TooltipOf(save);
    // The limit of 259 bytes is odd and each character here takes two bytes, so a cut between
    // characters lands on 258. A cut at 259 would leave half a character, which the UTF-8 check
    // below would catch.
    EXPECT_LE(shown.size(), 259u);
    EXPECT_GE(shown.size(), 258u);
    EXPECT_TRUE(g_utf8_validate(shown.c_str(), -1, nullptr));
    EXPECT_EQ(shown.compare(0, 10, text, 0, 10), 0);
    window.DestroyCommon();
}

// --- The tip window ---

TEST(TipWindow, PlacesAroundAControlThatFitsOnTheScreen)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    const GdkRectangle screen = MainScreen();
    // The second argument picks the shape: 1 is the bubble with an arrow, 0 the plain one.
    LCocoaTooltipImpl tip("Hello", 1);
    double w, h;
    tip.getSizeWithArrow(1, w, h);
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 10);
    // Arrow sides by place, and a point in the middle of the screen keeps place 0.
    const int kSides[8] = {3, 1, 2, 6, 4, 5, 7, 8};
    for (int place = 0; place < 8; ++place) EXPECT_EQ(LTooltipArrowSideForPlace(place), kSides[place]);
    // Places run from 0 to 7, and a number outside them gives side 0, which is no arrow.
    EXPECT_EQ(LTooltipArrowSideForPlace(9), 0);
    // The last argument says where y is counted from: true means the top of the screen, false the
    // bottom.
    tip.moveToPoint(screen.x + screen.width / 2.0, screen.y + screen.height / 2.0, true);
    EXPECT_EQ(tip.tooltipPlace(), 0);
    double fx, fy, fw, fh;
    tip.getFrame(fx, fy, fw, fh);
    // At place 0 the top left corner of the frame is the point itself.
    EXPECT_DOUBLE_EQ(fx, screen.x + screen.width / 2.0);
    EXPECT_DOUBLE_EQ(fy, screen.y + screen.height / 2.0);
    // Near the bottom right corner the tip goes above and to the left.
    tip.moveToPoint(screen.x + screen.width - 2, screen.y + screen.height - 2, true);
    EXPECT_EQ(tip.tooltipPlace(), 5);
    tip.getFrame(fx, fy, fw, fh);
    EXPECT_LE(fx + fw, screen.x + screen.width);
    EXPECT_LE(fy + fh, screen.y + screen.height);
    // y counted from the bottom of the screen.
    tip.moveToPoint(screen.x + 100, 100, false);
    // The anchor is kept as counted from the top: on a screen 1080 points high that starts at 0, a
    // y of 100 from the bottom becomes 980.
    EXPECT_DOUBLE_EQ(tip.anchorY(), screen.y + screen.height - 100);
    window.DestroyCommon();
}

// An empty text gives a size of 0 by 0 even when an arrow is asked for, and moveToPoint leaves the
// anchor where it was, at 0, 0.
TEST(TipWindow, WithoutTextItIsNeverMoved)
{
    VG_REQUIRE_GTK();
    LCocoaTooltipImpl tip("", 1);
    tip.moveToPoint(300, 200, true);
    EXPECT_EQ(tip.anchorX(), 0);
    EXPECT_EQ(tip.anchorY(), 0);
    double w, h;
    tip.getSizeWithArrow(1, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Invalid UTF-8 is taken as no text.
    tip.setText("\xFF\xFE");
    EXPECT_FALSE(tip.hasText());
}

TEST(TipWindow, ShowNeedsAVisibleParentAndAClickHidesIt)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    LCocoaTooltipImpl tip("Hint", 1);
    tip.setParentWindow(window.pNativeWindow);
    tip.moveToPoint(200, 200, true);
    tip.show();
    // The parent has been created but not shown, so show() has no effect. The same call succeeds
    // below once the parent is mapped.
    EXPECT_FALSE(tip.isShown());
    window.ShowWindow(true);
    ASSERT_TRUE(WaitMapped(window));
    tip.show();
    EXPECT_TRUE(tip.isShown());
    ASSERT_NE(tip.panel(), nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(tip.panel()));
    // A mouse press in the parent window hides the tip.
    PressIn(window.pNativeWindow);
    EXPECT_FALSE(tip.isShown());
    EXPECT_FALSE(gtk_widget_get_visible(tip.panel()));
    window.DestroyCommon();
}

TEST(TipWindow, AtAControlBelowThenAboveThenLeftThenRightThenAtItsCentre)
{
    VG_REQUIRE_GTK();
    const GdkRectangle S = MainScreen();
    LCocoaTooltipImpl tip("Hello", 1);
    double tw, th;
    tip.getSizeWithArrow(1, tw, th);
    // The tip must be narrow against the screen, or the cases that expect it beside or below a
    // control would have no room for it.
    ASSERT_LT(tw, S.width / 4);
    struct Case {
        const char* what;
        int x, y, w, h;
        int place;
        double ax, ay;  // expected anchor, relative to the control's top left
    };
    const int cw = 80, ch = 24;
    // For the first case on a 1920 by 1080 screen at 0, 0, the control is at 920, 528. Adding the
    // relative anchor of 40, 24 gives 960, 552, the middle of its bottom edge.
    const Case cases[] = {
        {"middle of the screen: below, arrow up", S.x + S.width / 2 - cw / 2, S.y + S.height / 2 - ch / 2, cw, ch, 1,
         cw / 2.0, double(ch)},
        {"at the bottom edge: above, arrow down", S.x + S.width / 2 - cw / 2, S.y + S.height - ch, cw, ch, 4, cw / 2.0, 0},
        {"tall at the right edge: to its left", S.x + S.width - cw, S.y - 10, cw, S.height + 20, 7, 0,
         (S.height + 20) / 2.0},
        {"tall at the left edge: to its right", S.x, S.y - 10, cw, S.height + 20, 6, double(cw), (S.height + 20) / 2.0},
        {"covering the screen: its centre, place 6 kept", S.x - 10, S.y - 10, S.width + 20, S.height + 20, 6,
         (S.width + 20) / 2.0, (S.height + 20) / 2.0},
        {"centre near the right edge: first fit of 0 to 5", S.x - 10, S.y - 10, 2 * S.width, S.height + 20, 2,
         double(S.width), (S.height + 20) / 2.0},
    };
    // The sides are tried as places 1, 4, 7 and 6. When none fits, the control's centre is the
    // anchor and place 6, the last one tried, stays if it fits there. In the last case the centre
    // is 10 points from the screen's right edge, so 6 does not fit and the search from 0 upwards
    // ends at 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PopupControl control(c.x, c.y, c.w, c.h);
        ASSERT_TRUE(control.Ready());
        // The tip object is shared by the cases and remembers its place, so each case starts again
        // from 0.
        tip.setTooltipPlace(0);
        tip.moveToControl(control.control);
        EXPECT_EQ(tip.tooltipPlace(), c.place);
        EXPECT_EQ(tip.arrowSide(), LTooltipArrowSideForPlace(c.place));
        EXPECT_DOUBLE_EQ(tip.anchorX(), c.x + c.ax);
        EXPECT_DOUBLE_EQ(tip.anchorY(), c.y + c.ay);
        double fx, fy, fw, fh;
        tip.getFrame(fx, fy, fw, fh);
        EXPECT_GE(fx, S.x);
        EXPECT_GE(fy, S.y);
        EXPECT_LE(fx + fw, S.x + S.width);
        EXPECT_LE(fy + fh, S.y + S.height);
    }
}

// The place chosen by one move is the first one tried by the next, so a tip following the pointer
// does not jump while its place still fits.
TEST(TipWindow, APointSearchStartsFromThePreviousPlaceAndFallsBackToZero)
{
    VG_REQUIRE_GTK();
    const GdkRectangle S = MainScreen();
    LCocoaTooltipImpl tip("Hello", 1);
    // A place that fits is kept.
    tip.setTooltipPlace(4);
    tip.moveToPoint(S.x + S.width / 2.0, S.y + S.height / 2.0, true);
    EXPECT_EQ(tip.tooltipPlace(), 4);
    // Place 6 at the right edge does not fit: the first fit of 0 to 5 is taken.
    tip.setTooltipPlace(6);
    tip.moveToPoint(S.x + S.width - 2, S.y + S.height / 2.0, true);
    // Place 6 puts the tip to the right of the point, and only 2 points are left there.
    EXPECT_EQ(tip.tooltipPlace(), 2);
    // A tip taller than the screen fits nowhere: place 0.
    std::string tall;
    for (int i = 0; i < 400; ++i) tall += "line\n";
    tip.setText(tall.c_str());
    tip.setTooltipPlace(5);
    tip.moveToPoint(S.x + S.width / 2.0, S.y + S.height / 2.0, true);
    EXPECT_EQ(tip.tooltipPlace(), 0);
}

TEST(TipWindow, SizesFollowTheArrowSideAndTheMaximumWidth)
{
    VG_REQUIRE_GTK();
    LCocoaTooltipImpl tip("A tip text that is long enough to wrap at a narrow width", 1);
    double w0, h0;
    // Side 0 has no arrow, so this is the size of the body alone, against which the others are
    // measured.
    tip.getSizeWithArrow(0, w0, h0);
    ASSERT_GT(w0, 0);
    struct Side {
        int side;
        double dw, dh;
    };
    // The arrow takes 7 points. It adds to the height at the top and bottom sides 1 and 4, to the
    // width at 7 and 8, and to both at the corner sides 2, 3, 5 and 6. Side 9 does not exist and
    // adds nothing.
    const Side sides[] = {{1, 0, 7}, {4, 0, 7}, {2, 7, 7}, {3, 7, 7}, {5, 7, 7}, {6, 7, 7}, {7, 7, 0}, {8, 7, 0}, {9, 0, 0}};
    for (const Side& s : sides) {
        SCOPED_TRACE(s.side);
        double w, h;
        tip.getSizeWithArrow(s.side, w, h);
        EXPECT_DOUBLE_EQ(w, w0 + s.dw);
        EXPECT_DOUBLE_EQ(h, h0 + s.dh);
    }
    // At most twice the margin (5) changes nothing; above it the text wraps at w - 10.
    tip.setMaxWidthPts(10);
    double w, h;
    tip.getSizeWithArrow(0, w, h);
    EXPECT_DOUBLE_EQ(w, w0);
    // A maximum of 110 leaves 110 - 10 = 100 points for the text, which then needs more lines: the
    // tip gets narrower and taller.
    tip.setMaxWidthPts(110);
    tip.getSizeWithArrow(0, w, h);
    EXPECT_LE(w, 110);
    EXPECT_GT(h, h0);
    // The plain shape has no arrow and a margin of 2.
    LCocoaTooltipImpl plain("A tip text that is long enough to wrap at a narrow width", 0);
    double pw, ph, pw1, ph1;
    plain.getSizeWithArrow(0, pw, ph);
    plain.getSizeWithArrow(1, pw1, ph1);
    // The margin is 2 instead of 5, which is 3 points less on each of two sides, hence 6 in all.
    EXPECT_DOUBLE_EQ(pw, w0 - 6);
    // Asking the plain shape for side 1 adds no height, where the bubble would add 7.
    EXPECT_DOUBLE_EQ(ph1, ph);
}

TEST(TipWindow, DrawsTheBodyAndArrowAndNothingWithoutText)
{
    VG_REQUIRE_GTK();
    const GdkRectangle S = MainScreen();
    LCocoaTooltipImpl tip("Hello", 1);
    tip.setTooltipPlace(1);
    tip.moveToPoint(S.x + S.width / 2.0, S.y + S.height / 2.0, true);
    ASSERT_EQ(tip.arrowSide(), 1);
    ASSERT_NE(tip.panel(), nullptr);
    double fx, fy, fw, fh;
    tip.getFrame(fx, fy, fw, fh);
    // Draws the panel into a fresh image and returns one pixel. A new image is all zero, so a
    // result of 0 means that nothing was drawn there.
    auto render = [&](int x, int y) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(fw) + 2, int(fh) + 2);
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(tip.panel(), cr);
        cairo_destroy(cr);
        // Cairo must finish its pending drawing before the image memory is read directly.
        cairo_surface_flush(surface);
        uint32_t pixel;
        // A row takes the stride, which may be more than four bytes per pixel. The format stores
        // each pixel as a 32-bit number in the machine's own byte order, so the copy reads as
        // alpha, red, green, blue from the top byte down.
        memcpy(&pixel, cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + 4 * x, 4);
        cairo_surface_destroy(surface);
        return pixel;
    };
    // Drawing needs the tip on the screen.
    VGTestWindow parent;
    parent.Open(true);
    ASSERT_TRUE(WaitMapped(parent));
    tip.setParentWindow(parent.pNativeWindow);
    tip.show();
    // GTK draws a widget only while it is mapped, so without this wait the image could stay empty.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(tip.panel()); }));
    // The body is grey 235 inside its margin; the arrow rises from the middle of its top; the
    // corners beside the arrow stay clear.
    EXPECT_EQ(render(3, 7 + 3), 0xFFEBEBEBu);
    // The shift leaves only the alpha byte, so this asks that the arrow is opaque and says nothing
    // of its colour.
    EXPECT_EQ(render(int(fw / 2), 3) >> 24, 0xFFu);
    EXPECT_EQ(render(1, 1), 0u);
    tip.setText("");
    // The tip is still shown here, so it is the missing text that leaves the same pixels clear.
    EXPECT_EQ(render(3, 7 + 3), 0u);
    EXPECT_EQ(render(int(fw / 2), 3), 0u);
    tip.hide();
    parent.DestroyCommon();
}

TEST(TipWindow, HidesAfterItsDelayAClickInAnyWindowOrTheParentLosingFocus)
{
    VG_REQUIRE_GTK();
    // Also fails if an earlier case left the delay changed.
    EXPECT_EQ(LCocoaTooltipImpl::autoHideMilliseconds(), 10000u);
    VGTestWindow parent;
    parent.Open(true);
    VGTestWindow other;
    other.Open(true);
    ASSERT_TRUE(WaitMapped(parent));
    ASSERT_TRUE(WaitMapped(other));
    LCocoaTooltipImpl tip("Hint", 1);
    tip.setParentWindow(parent.pNativeWindow);
    tip.moveToPoint(200, 200, true);
    {
        // The short delay lasts only for this block. Later shows have 10 seconds again, so what
        // hides the tip there is the press or the focus change and not the timer.
        AutoHideDelay shortDelay(30);
        tip.show();
        ASSERT_TRUE(tip.isShown());
        EXPECT_TRUE(tip.isTimerArmed());
        EXPECT_TRUE(VGTestWaitFor([&] { return !tip.isShown(); }));
        EXPECT_FALSE(tip.isTimerArmed());
        EXPECT_FALSE(gtk_widget_get_visible(tip.panel()));
    }
    // A press in another window of the program.
    tip.show();
    ASSERT_TRUE(tip.isShown());
    EXPECT_TRUE(tip.isTimerArmed());
    PressIn(other.pNativeWindow);
    EXPECT_FALSE(tip.isShown());
    // Hiding for another reason has to stop the timer as well, or it could cut short the next
    // show.
    EXPECT_FALSE(tip.isTimerArmed());
    // The parent losing the focus.
    FocusChange(parent.pNativeWindow, true);
    ASSERT_TRUE(gtk_window_is_active(GTK_WINDOW(parent.pNativeWindow)));
    tip.show();
    ASSERT_TRUE(tip.isShown());
    FocusChange(parent.pNativeWindow, false);
    EXPECT_FALSE(tip.isShown());
    // A hidden parent: show does nothing.
    parent.ShowWindow(false);
    ASSERT_TRUE(VGTestWaitFor([&] { return !gtk_widget_get_visible(parent.pNativeWindow); }));
    tip.show();
    EXPECT_FALSE(tip.isShown());
    other.DestroyCommon();
    parent.DestroyCommon();
}

// --- Bubble tips of a window ---

TEST(TipBubble, TitleGivesTwoLinesTitleFirst)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(true);
    ASSERT_TRUE(WaitMapped(window));
    // The scale comes from the environment because the last case of these tests runs this one
    // again in a child process with GDK_SCALE set to 2.
    const char* scale = getenv("GDK_SCALE");
    EXPECT_EQ(window.GetBackingScaleFactor(), scale ? atoi(scale) : 1);
    window.BubbleTipShow(window.bubbleTip, window.hView, "Body text", 200, 200, 0, "Title", false);
    ASSERT_NE(window.bubbleTip.pTooltip, nullptr);
    EXPECT_STREQ(window.bubbleTip.pTooltip->text(), "Title\r\nBody text");
    EXPECT_TRUE(window.bubbleTip.pTooltip->isShown());
    EXPECT_EQ(window.bubbleTip.hTarget, window.hView);
    // Without a title the text alone.
    window.BubbleTipShow(window.bubbleTip, window.hView, "Only", 200, 200, 0, "", false);
    EXPECT_STREQ(window.bubbleTip.pTooltip->text(), "Only");
    // The anchor is the point in points.
    const double s = window.GetBackingScaleFactor();
    // The caller's point is in pixels: at scale 2, a position of 200 gives an anchor of 100.
    EXPECT_DOUBLE_EQ(window.bubbleTip.pTooltip->anchorX(), 200 / s);
    window.BubbleTipHide(window.bubbleTip);
    // Hiding drops the target but keeps the tip window, which the next show uses again.
    EXPECT_EQ(window.bubbleTip.hTarget, nullptr);
    EXPECT_FALSE(window.bubbleTip.pTooltip->isShown());
    window.DestroyCommon();
}

TEST(TipBubble, ATitleAndALongTextAreJoinedWhole)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(true);
    ASSERT_TRUE(WaitMapped(window));
    window.AddPushButton(5, "Target", 20, 20, 80, 24);
    std::string text;
    for (int i = 0; i < 200; ++i) text += "\xC3\xA9";  // 400 bytes of "é"
    // This makes 5 + 2 + 400 = 407 bytes, well past the 259 at which a tool tip is cut. A bubble
    // tip must keep them all.
    const std::string joined = "Title\r\n" + text;
    window.BubbleTipShow(window.bubbleTip, window.hView, text.c_str(), 100, 100, 0, "Title", false);
    EXPECT_EQ(std::string(window.bubbleTip.pTooltip->text()), joined);
    // The control-id form joins the same way.
    window.BubbleTipShow(window.bubbleTip, 5, text.c_str(), 0, "Title");
    EXPECT_EQ(std::string(window.bubbleTip.pTooltip->text()), joined);
    // Two lines: taller than the text alone.
    double w2, h2;
    window.bubbleTip.pTooltip->getSizeWithArrow(0, w2, h2);
    window.BubbleTipShow(window.bubbleTip, 5, "Title", 0, nullptr);
    double w1, h1;
    window.bubbleTip.pTooltip->getSizeWithArrow(0, w1, h1);
    // The factor is 1.5 and not 2, because the margins are counted once in either height.
    EXPECT_GT(h2, 1.5 * h1);
    window.DestroyCommon();
}

TEST(TipBubble, PointsAtTheControlOfAnId)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(true);
    window.AddPushButton(5, "Search", 20, 20, 80, 24);
    // The window's origin is read only after the tip was placed, so the window must have stopped
    // moving before the show.
    ASSERT_TRUE(WaitSettled(window));
    GtkWidget* button = LMacWindow::GetControlHandle(window.hView, 5);
    // Until GTK has laid a widget out its allocated width is 1, so a larger one means that the
    // button has its place.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_allocated_width(button) > 1; }));
    window.BubbleTipShow(window.bubbleTip, 5, "Please enter keywords to search for", 0, nullptr);
    LCocoaTooltipImpl* tip = window.bubbleTip.pTooltip;
    EXPECT_EQ(window.bubbleTip.hTarget, button);
    EXPECT_TRUE(tip->isShown());
    // Below the control, arrow up, anchored at the middle of its bottom edge.
    int ox = 0, oy = 0, tx = 0, ty = 0;
    gdk_window_get_origin(gtk_widget_get_window(window.pNativeWindow), &ox, &oy);
    gtk_widget_translate_coordinates(button, window.pNativeWindow, 0, 0, &tx, &ty);
    EXPECT_EQ(tip->tooltipPlace(), 1);
    EXPECT_EQ(tip->arrowSide(), 1);
    // The anchor is the window's origin, plus the button's offset in it, plus half its width or
    // its full height. With an origin of 100, 50, an offset of 20, 20 and a size of 80 by 24, that
    // is 160, 94.
    EXPECT_DOUBLE_EQ(tip->anchorX(), ox + tx + gtk_widget_get_allocated_width(button) / 2.0);
    EXPECT_DOUBLE_EQ(tip->anchorY(), oy + ty + gtk_widget_get_allocated_height(button));
    // An unknown id hides the tip and leaves no target.
    window.BubbleTipShow(window.bubbleTip, 4242, "Nothing", 0, nullptr);
    EXPECT_EQ(window.bubbleTip.hTarget, nullptr);
    EXPECT_FALSE(tip->isShown());
    window.DestroyCommon();
}

TEST(TipBubble, MovingWhileTheWindowIsHiddenHidesIt)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(true);
    ASSERT_TRUE(WaitMapped(window));
    window.BubbleTipShow(window.bubbleTip, window.hView, "Tip", 100, 100, 0, nullptr, false);
    // Makes sure the tip was up, or the check at the end would pass without the move having done
    // anything.
    ASSERT_TRUE(window.bubbleTip.pTooltip->isShown());
    window.ShowWindow(false);
    // BubbleTipMove goes by the window's visibility, so the hiding must have taken effect before
    // the move.
    ASSERT_TRUE(VGTestWaitFor([&] { return !window.IsWindowVisible(); }));
    window.BubbleTipMove(window.bubbleTip, 120, 120);
    EXPECT_FALSE(window.bubbleTip.pTooltip->isShown());
    window.DestroyCommon();
}

TEST(TipBubble, FontFactorAndAbsolutePoints)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(true);
    ASSERT_TRUE(WaitMapped(window));
    const double s = window.GetBackingScaleFactor();
    window.BubbleTipShow(window.bubbleTip, window.hView, "Sized", 100, 100, 0, "", 0.8, false);
    // The font size is rounded to whole pixels before it is divided by the scale. A character
    // height of 17 gives 13.6, plus 0.5 is 14.1, cut to 14 pixels, which at scale 2 are 7 points.
    EXPECT_DOUBLE_EQ(window.bubbleTip.pTooltip->fontSizePts(), int(0.8 * window.fCharHeightPixels + 0.5) / s);
    // Absolute placement: whole points.
    window.BubbleTipShowAbsolute("Absolute", 301, 151, 0, nullptr, false);
    EXPECT_STREQ(window.bubbleTip.pTooltip->text(), "Absolute");
    // The odd coordinates bring out the cut to whole points: at scale 2, 301 gives 150.5 and so
    // 150, and 151 gives 75.
    EXPECT_DOUBLE_EQ(window.bubbleTip.pTooltip->anchorX(), double(int(301 / s)));
    EXPECT_DOUBLE_EQ(window.bubbleTip.pTooltip->anchorY(), double(int(151 / s)));
    EXPECT_TRUE(window.bubbleTip.pTooltip->isShown());
    window.DestroyCommon();
}

TEST(TipBubble, ClosedOrDetachedWindowsDoNothing)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    // No view yet.
    window.BubbleTipShowAbsolute("x", 10, 10, 0, nullptr, false);
    // A record gets its tip window when it is constructed, so there is one to ask even before the
    // window is opened.
    EXPECT_FALSE(window.bubbleTip.pTooltip->hasText());
    window.Open(true);
    ASSERT_TRUE(WaitMapped(window));
    window.bClosing = true;
    window.BubbleTipShowAbsolute("x", 10, 10, 0, nullptr, false);
    EXPECT_FALSE(window.bubbleTip.pTooltip->isShown());
    window.bClosing = false;
    // A record without tip window is skipped.
    LMacWindow::BubbleTip empty;
    // The record made its own tip window, so it is deleted by hand here. The pointer is then
    // cleared, because null is how the window code sees that there is none.
    delete empty.pTooltip;
    empty.pTooltip = nullptr;
    window.BubbleTipShow(empty, window.hView, "x", 10, 10, 0, nullptr, false);
    EXPECT_EQ(empty.hTarget, nullptr);
    window.DestroyCommon();
}

TEST(TipBubble, RecordsInAVectorKeepTheirTipWindows)
{
    VG_REQUIRE_GTK();
    LMacWindow::BubbleTip a;
    LCocoaTooltipImpl* tip = a.pTooltip;
    // A move hands over the same tip window instead of making another, so a pointer taken earlier,
    // like the one in tip, stays valid.
    LMacWindow::BubbleTip b(std::move(a));
    EXPECT_EQ(b.pTooltip, tip);
    LMacWindow::BubbleTip c;
    c = std::move(b);
    EXPECT_EQ(c.pTooltip, tip);
    EXPECT_NE(b.pTooltip, nullptr);  // the moved-from record holds the fresh one

    // Growing a vector keeps each kept record's tip window and gives new slots their own.
    LVector<LMacWindow::BubbleTip> tips;
    tips.SetSize(2);
    LCocoaTooltipImpl* first = tips[0].pTooltip;
    LCocoaTooltipImpl* second = tips[1].pTooltip;
    tips.SetSize(9);
    EXPECT_EQ(tips[0].pTooltip, first);
    EXPECT_EQ(tips[1].pTooltip, second);
    // Slots 2 to 8 are the seven new ones. Each must have a bubble of its own and not share the
    // one of the first slot.
    for (uint64_t i = 2; i < tips.GetSize(); ++i) {
        ASSERT_NE(tips[i].pTooltip, nullptr);
        EXPECT_NE(tips[i].pTooltip, first);
        EXPECT_TRUE(tips[i].pTooltip->isBubbleShape());
    }
}

// --- Trackable tips ---

TEST(TipTrackable, ShowsAtTheScreenPointOfAClientPoint)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(true);
    ASSERT_TRUE(WaitSettled(window));
    LMacWindow::TrackableTip tip;
    window.TrackableTipShow(tip, nullptr, "no window yet", 5, 5, nullptr);  // no tip window: nothing
    // Unlike a bubble record, a trackable one starts without a tip window, and the caller supplies
    // it. Shape 0 is the plain one without an arrow.
    tip.pTooltip = new LCocoaTooltipImpl("", 0);
    const double s = window.GetBackingScaleFactor();
    // The window manager may still move the window: take a show it did not move across.
    LPoint p;
    for (int attempt = 0; attempt < 20; ++attempt) {
        p.x = 40;
        p.y = 30;
        window.ClientToScreen(window.hView, &p);
        window.TrackableTipShowDialog(tip, 0, "Click to visit our website", 40, 30, nullptr);
        LPoint after;
        after.x = 40;
        after.y = 30;
        window.ClientToScreen(window.hView, &after);
        // The same client point maps to the same screen point before and after the show, so p is
        // the position the tip was given. Otherwise the events are settled and the show is tried
        // again, at most 20 times.
        if (after.x == p.x && after.y == p.y) break;
        ASSERT_TRUE(VGTestSettle());
    }
    // The screen point is in pixels and the anchor in whole points: at scale 2, an x of 341 gives
    // 170.
    EXPECT_EQ(tip.pTooltip->anchorX(), double(int(p.x / s)));
    EXPECT_EQ(tip.pTooltip->anchorY(), double(int(p.y / s)));
    EXPECT_TRUE(tip.pTooltip->isShown());
    EXPECT_STREQ(tip.pTooltip->text(), "Click to visit our website");
    window.TrackableTipHide(tip);
    EXPECT_FALSE(tip.pTooltip->isShown());
    window.DestroyCommon();
}

// --- Dark theme and caption ---

namespace {

// A fixed answer for LDarkThemeSetVariantReader, so the dark cases get the dark theme whatever the
// desktop is set to.
bool ReadDarkOn()
{
    return true;
}

// The dark answer is taken once per process: dark cases run in a child of their own.
bool InDarkChild()
{
    // Only the presence of the variable counts, not its value.
    return getenv("VG_TEST_DARK_THEME") != nullptr;
}

void RunDarkChild(const char* name)
{
    VGTestChildResult child = VGTestRunWithVariable(name, "VG_TEST_DARK_THEME", "1");
    EXPECT_TRUE(child.passed) << child.output;
    // A skipped test does not make a googletest run fail, so the output is searched for the word
    // to keep a skipped child from counting as a pass.
    EXPECT_EQ(child.output.find("SKIPPED"), std::string::npos) << child.output;
}

// This is a macro because its return, and the one in ASSERT_TRUE, must leave the test itself. In
// the parent it runs the named test in a child and ends. In the child it sets the reader before
// the first question about the theme, whose answer is then kept. The name must be the full name of
// the test it stands in, since the child runs the test of that name.
#define VG_DARK_CHILD(name)                                 \
    do {                                                    \
        if (!InDarkChild()) {                               \
            RunDarkChild(name);                             \
            return;                                         \
        }                                                   \
        LDarkThemeSetVariantReader(&ReadDarkOn);            \
        ASSERT_TRUE(LDarkThemeIsEnabledGlobal());           \
    } while (0)

}  // namespace

TEST(DarkCaption, InitLXAChangesNothingForAPlainWindow)
{
    VG_REQUIRE_GTK();
    VG_DARK_CHILD("DarkCaption.InitLXAChangesNothingForAPlainWindow");
    VGTestWindow window;
    window.bDarkThemeAllowed = false;  // as made light, then the window is opened light
    window.Open(false);
    // Dark is allowed only after the opening, so no caption view exists yet, and one that appears
    // later is the work of DarkThemeInitLXA.
    window.bDarkThemeAllowed = true;
    window.DarkThemeInitLXA();
    EXPECT_EQ(window.pDarkCaptionView, nullptr);
    EXPECT_FALSE(reinterpret_cast<LCocoaWindowContentView*>(window.hView)->darkBackground);
    // Built from a layout: the full set-up.
    window.bBuiltFromLayout = true;
    window.SetCaption("Layout dialog");
    window.DarkThemeInitLXA();
    EXPECT_TRUE(window.IsDarkThemeEnabled());
    EXPECT_TRUE(reinterpret_cast<LCocoaWindowContentView*>(window.hView)->darkBackground);
    EXPECT_TRUE(LCocoaWindowImplGetStyleMask(window.pNativeWindow) & kLWindowStyleTexturedBackground);
    ASSERT_NE(window.pDarkCaptionView, nullptr);
    EXPECT_STREQ(LDarkCaptionViewGetText(window.pDarkCaptionView), "Layout dialog");
    // The caption view draws the text now, so the native title is empty. GetCaption must still
    // return the caption and not that empty title.
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window.pNativeWindow)), "");
    char caption[260];
    LMacWindow::GetCaption(window.hView, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Layout dialog");
    window.DestroyCommon();
}

TEST(DarkCaption, ATitledDarkWindowGetsItsCaptionViewWhenMade)
{
    VG_REQUIRE_GTK();
    VG_DARK_CHILD("DarkCaption.ATitledDarkWindowGetsItsCaptionViewWhenMade");
    VGTestWindow titled;
    titled.Open(false);
    EXPECT_NE(titled.pDarkCaptionView, nullptr);
    titled.SetCaption("Made dark");
    EXPECT_STREQ(LDarkCaptionViewGetText(titled.pDarkCaptionView), "Made dark");
    titled.DestroyCommon();

    VGTestWindow borderless;
    // A borderless window has no title bar for a caption view to replace, so none is made although
    // dark is allowed.
    borderless.CreateCocoaWindow(200, 100, kLWindowStyleBorderless, false, nullptr);
    EXPECT_EQ(borderless.pDarkCaptionView, nullptr);
    borderless.DestroyCommon();

    VGTestWindow light;
    // This must be set before Open, because that is where the caption view is made.
    light.bDarkThemeAllowed = false;
    light.Open(false);
    EXPECT_EQ(light.pDarkCaptionView, nullptr);
    light.DestroyCommon();
}

TEST(DarkCaption, WideCaptionGrowsUpToWidthMinus65)
{
    VG_REQUIRE_GTK();
    VG_DARK_CHILD("DarkCaption.WideCaptionGrowsUpToWidthMinus65");
    VGTestWindow window;
    window.Open(false);
    window.SetCaption("Short");
    window.DarkThemeWindowCaptionViewAdd();
    ASSERT_NE(window.pDarkCaptionView, nullptr);
    int fw = 0, fh = 0;
    window.GetWindowSize(fw, fh);
    // The window size comes in pixels and the caption frame in points.
    const double W = fw / window.GetBackingScaleFactor();
    double x, y, w, h;
    ASSERT_TRUE(LDarkCaptionViewGetFrame(window.pDarkCaptionView, x, y, w, h));
    EXPECT_DOUBLE_EQ(x, 65);
    // The frame keeps 65 points free on both sides: a window 400 points wide gives a caption of
    // 270. The long caption below gives up the right margin only and gets 335.
    EXPECT_DOUBLE_EQ(w, W - 130);
    EXPECT_DOUBLE_EQ(h, 17);
    // A caption wider than W - 130 widens to at most W - 65, still from x = 65.
    window.SetCaption("A caption that is far too long to fit in the title bar of a window of this size at all");
    EXPECT_STREQ(LDarkCaptionViewGetText(window.pDarkCaptionView),
                 "A caption that is far too long to fit in the title bar of a window of this size at all");
    ASSERT_TRUE(LDarkCaptionViewGetFrame(window.pDarkCaptionView, x, y, w, h));
    EXPECT_DOUBLE_EQ(x, 65);
    EXPECT_DOUBLE_EQ(w, W - 65);
    // A caption tool bar reaching past the centred caption's start: the caption follows it.
    static double sBarWidth = 0;
    // The reader is a lambda without captures, as a plain function pointer needs, so it takes the
    // bar's width from a static that the case can change between two calls.
    LDarkCaptionSetToolbarReader([](const LMacWindow&, double& bx, double& bw) {
        bx = 0;
        bw = sBarWidth;
        return true;
    });
    window.SetCaption("Mid");
    // Measures the text with the view's own font, since a centred caption starts at (W - tw) / 2
    // and the bar's width is chosen around that point.
    PangoLayout* layout = gtk_widget_create_pango_layout(window.pDarkCaptionView, "Mid");
    int tw = 0;
    pango_layout_get_pixel_size(layout, &tw, nullptr);
    g_object_unref(layout);
    sBarWidth = (W - tw) / 2 - 1;  // ends short of the caption: no change
    window.ResizeCaptionFrame();
    ASSERT_TRUE(LDarkCaptionViewGetFrame(window.pDarkCaptionView, x, y, w, h));
    EXPECT_DOUBLE_EQ(x, 65);
    EXPECT_DOUBLE_EQ(w, W - 130);
    // With W = 400 and a text 30 wide the caption starts at 185. A bar of 184 ends before it,
    // while this one of 195 covers it: x becomes 195 and the width the smaller of 30 and 400 - 195
    // - 65 = 140.
    sBarWidth = (W - tw) / 2 + 10;
    window.ResizeCaptionFrame();
    ASSERT_TRUE(LDarkCaptionViewGetFrame(window.pDarkCaptionView, x, y, w, h));
    EXPECT_DOUBLE_EQ(x, sBarWidth);
    EXPECT_DOUBLE_EQ(w, std::min(double(tw), W - sBarWidth - 65));
    // The reader is not tied to one window, so it is taken out again before other captions are
    // placed.
    LDarkCaptionSetToolbarReader(nullptr);

    // Adding again changes nothing; removing forgets it.
    GtkWidget* caption = window.pDarkCaptionView;
    window.DarkThemeWindowCaptionViewAdd();
    EXPECT_EQ(window.pDarkCaptionView, caption);
    window.DarkThemeWindowCaptionViewRemove();
    EXPECT_EQ(window.pDarkCaptionView, nullptr);
    window.DestroyCommon();
}

TEST(DarkCaption, DisableOnAnEmbeddedPageTurnsTheHostLight)
{
    VG_REQUIRE_GTK();
    VG_DARK_CHILD("DarkCaption.DisableOnAnEmbeddedPageTurnsTheHostLight");
    VGTestWindow host;
    host.Open(false);
    host.SetCaption("Host");
    host.DarkThemeWindowCaptionViewAdd();
    ASSERT_NE(host.pDarkCaptionView, nullptr);
    // An embedded page: a content view of its own inside the host's.
    VGTestWindow page;
    // The page has no native window, only a view. The extra reference belongs to the page, so the
    // view lives on when it is taken out of the host and is released by the g_object_unref at the
    // end.
    page.hView = GTK_WIDGET(g_object_ref(LCocoaWindowContentViewNew(100, 80, &page)));
    // Ties the view to the page by a bare pointer. It is set back to 0 before the view is
    // released, because the page is a local object.
    LAssociatedData::setData(reinterpret_cast<intptr_t>(&page), page.hView, kAssociatedLWindowKey);
    gtk_fixed_put(GTK_FIXED(host.hView), page.hView, 0, 0);
    EXPECT_TRUE(page.IsDarkThemeEnabled());
    EXPECT_EQ(page.GetRealParent(), &host);

    // The call on the page reaches the host through GetRealParent: both turn light, and the host's
    // background and title change with them.
    page.DisableDarkTheme();
    EXPECT_FALSE(page.IsDarkThemeEnabled());
    EXPECT_FALSE(host.IsDarkThemeEnabled());
    EXPECT_FALSE(reinterpret_cast<LCocoaWindowContentView*>(host.hView)->darkBackground);
    // The host's native title shows the caption again.
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(host.pNativeWindow)), "Host");
    // Once light, a second call does nothing.
    page.DisableDarkTheme();

    LAssociatedData::setData(0, page.hView, kAssociatedLWindowKey);
    gtk_container_remove(GTK_CONTAINER(host.hView), page.hView);
    g_object_unref(page.hView);
    // The reference was given up on the line above, so the page must not keep the pointer.
    page.hView = nullptr;
    host.DestroyCommon();
}

// --- Scale factor 2 ---

TEST(TipScaleTwo, TipsBarsAndTabsAtScaleTwo)
{
    VG_REQUIRE_GTK();
    if (VGTestInChild()) GTEST_SKIP() << "the child run itself";
    // GTK reads GDK_SCALE when it starts, so the scale cannot be changed here and the listed tests
    // run again in a new process. The filter leaves this test out, and the check above stops it in
    // a child in any case.
    VGTestChildResult child = VGTestRunWithVariable(
        "TipBubble.*:TipTrackable.*:TipWindow.*:TrackBar.*:ScrollBar.IntegerModel*:ScrollBar.Frames*:TabControl.*",
        "GDK_SCALE", "2");
    EXPECT_TRUE(child.passed) << child.output;
    EXPECT_EQ(child.output.find("SKIPPED"), std::string::npos) << child.output;
}

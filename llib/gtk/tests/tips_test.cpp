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

GdkRectangle MainScreen()
{
    GdkRectangle screen = {0, 0, 0, 0};
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    gdk_monitor_get_geometry(monitor, &screen);
    return screen;
}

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
    LCocoaTooltipImpl tip("Hello", 1);
    double w, h;
    tip.getSizeWithArrow(1, w, h);
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 10);
    // Arrow sides by place, and a point in the middle of the screen keeps place 0.
    const int kSides[8] = {3, 1, 2, 6, 4, 5, 7, 8};
    for (int place = 0; place < 8; ++place) EXPECT_EQ(LTooltipArrowSideForPlace(place), kSides[place]);
    EXPECT_EQ(LTooltipArrowSideForPlace(9), 0);
    tip.moveToPoint(screen.x + screen.width / 2.0, screen.y + screen.height / 2.0, true);
    EXPECT_EQ(tip.tooltipPlace(), 0);
    double fx, fy, fw, fh;
    tip.getFrame(fx, fy, fw, fh);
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
    EXPECT_DOUBLE_EQ(tip.anchorY(), screen.y + screen.height - 100);
    window.DestroyCommon();
}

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
    EXPECT_FALSE(tip.isShown());
    window.ShowWindow(true);
    ASSERT_TRUE(WaitMapped(window));
    tip.show();
    EXPECT_TRUE(tip.isShown());
    ASSERT_NE(tip.panel(), nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(tip.panel()));
    // A mouse press in the parent window hides the tip.
    GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window.pNativeWindow)));
    event->button.button = 1;
    event->button.send_event = TRUE;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (seat) gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
    EXPECT_FALSE(tip.isShown());
    EXPECT_FALSE(gtk_widget_get_visible(tip.panel()));
    window.DestroyCommon();
}

// --- Bubble tips of a window ---

TEST(TipBubble, TitleGivesTwoLinesTitleFirst)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(true);
    ASSERT_TRUE(WaitMapped(window));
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
    EXPECT_DOUBLE_EQ(window.bubbleTip.pTooltip->anchorX(), 200 / s);
    window.BubbleTipHide(window.bubbleTip);
    EXPECT_EQ(window.bubbleTip.hTarget, nullptr);
    EXPECT_FALSE(window.bubbleTip.pTooltip->isShown());
    window.DestroyCommon();
}

TEST(TipBubble, PointsAtTheControlOfAnId)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(true);
    window.AddPushButton(5, "Search", 20, 20, 80, 24);
    ASSERT_TRUE(WaitSettled(window));
    GtkWidget* button = LMacWindow::GetControlHandle(window.hView, 5);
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
    ASSERT_TRUE(window.bubbleTip.pTooltip->isShown());
    window.ShowWindow(false);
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
    EXPECT_DOUBLE_EQ(window.bubbleTip.pTooltip->fontSizePts(), int(0.8 * window.fCharHeightPixels + 0.5) / s);
    // Absolute placement: whole points.
    window.BubbleTipShowAbsolute("Absolute", 301, 151, 0, nullptr, false);
    EXPECT_STREQ(window.bubbleTip.pTooltip->text(), "Absolute");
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
    EXPECT_FALSE(window.bubbleTip.pTooltip->hasText());
    window.Open(true);
    ASSERT_TRUE(WaitMapped(window));
    window.bClosing = true;
    window.BubbleTipShowAbsolute("x", 10, 10, 0, nullptr, false);
    EXPECT_FALSE(window.bubbleTip.pTooltip->isShown());
    window.bClosing = false;
    // A record without tip window is skipped.
    LMacWindow::BubbleTip empty;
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
    tip.pTooltip = new LCocoaTooltipImpl("", 0);
    const double s = window.GetBackingScaleFactor();
    LPoint p;
    p.x = 40;
    p.y = 30;
    window.ClientToScreen(window.hView, &p);
    window.TrackableTipShowDialog(tip, 0, "Click to visit our website", 40, 30, nullptr);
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

bool ReadDarkOn()
{
    return true;
}

// The dark answer is taken once per process: dark cases run in a child of their own.
bool InDarkChild()
{
    return getenv("VG_TEST_DARK_THEME") != nullptr;
}

void RunDarkChild(const char* name)
{
    VGTestChildResult child = VGTestRunWithVariable(name, "VG_TEST_DARK_THEME", "1");
    EXPECT_TRUE(child.passed) << child.output;
    EXPECT_EQ(child.output.find("SKIPPED"), std::string::npos) << child.output;
}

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
    borderless.CreateCocoaWindow(200, 100, kLWindowStyleBorderless, false, nullptr);
    EXPECT_EQ(borderless.pDarkCaptionView, nullptr);
    borderless.DestroyCommon();

    VGTestWindow light;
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
    const double W = fw / window.GetBackingScaleFactor();
    double x, y, w, h;
    ASSERT_TRUE(LDarkCaptionViewGetFrame(window.pDarkCaptionView, x, y, w, h));
    EXPECT_DOUBLE_EQ(x, 65);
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
    LDarkCaptionSetToolbarReader([](const LMacWindow&, double& bx, double& bw) {
        bx = 0;
        bw = sBarWidth;
        return true;
    });
    window.SetCaption("Mid");
    PangoLayout* layout = gtk_widget_create_pango_layout(window.pDarkCaptionView, "Mid");
    int tw = 0;
    pango_layout_get_pixel_size(layout, &tw, nullptr);
    g_object_unref(layout);
    sBarWidth = (W - tw) / 2 - 1;  // ends short of the caption: no change
    window.ResizeCaptionFrame();
    ASSERT_TRUE(LDarkCaptionViewGetFrame(window.pDarkCaptionView, x, y, w, h));
    EXPECT_DOUBLE_EQ(x, 65);
    EXPECT_DOUBLE_EQ(w, W - 130);
    sBarWidth = (W - tw) / 2 + 10;
    window.ResizeCaptionFrame();
    ASSERT_TRUE(LDarkCaptionViewGetFrame(window.pDarkCaptionView, x, y, w, h));
    EXPECT_DOUBLE_EQ(x, sBarWidth);
    EXPECT_DOUBLE_EQ(w, std::min(double(tw), W - sBarWidth - 65));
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
    page.hView = GTK_WIDGET(g_object_ref(LCocoaWindowContentViewNew(100, 80, &page)));
    LAssociatedData::setData(reinterpret_cast<intptr_t>(&page), page.hView, kAssociatedLWindowKey);
    gtk_fixed_put(GTK_FIXED(host.hView), page.hView, 0, 0);
    EXPECT_TRUE(page.IsDarkThemeEnabled());
    EXPECT_EQ(page.GetRealParent(), &host);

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
    page.hView = nullptr;
    host.DestroyCommon();
}

// --- Scale factor 2 ---

TEST(TipScaleTwo, TipsBarsAndTabsAtScaleTwo)
{
    VG_REQUIRE_GTK();
    if (VGTestInChild()) GTEST_SKIP() << "the child run itself";
    VGTestChildResult child = VGTestRunWithVariable(
        "TipBubble.*:TipTrackable.*:TipWindow.*:TrackBar.*:ScrollBar.IntegerModel*:ScrollBar.Frames*:TabControl.*",
        "GDK_SCALE", "2");
    EXPECT_TRUE(child.passed) << child.output;
    EXPECT_EQ(child.output.find("SKIPPED"), std::string::npos) << child.output;
}

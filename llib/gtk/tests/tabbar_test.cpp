// The document tab bar: layout numbers, commands from real pointer events, scrolling with its
// repeat and snap driven tick by tick, closing, tooltips, long texts, and painting (reference
// pictures and pixel probes; the dark look in a child run).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dark_testing.h"
#include "golden.h"
#include "gtktest.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/gui/tabbar.h"
#include "paintcontrol_fixture.h"
#include "../../gen/tests/toolrun.h"

namespace {

// The main window's use of the bar: it closes the tab whose closing is asked for.
class TabBarWindow : public VGTestWindow {
public:
    LTabBar* bar = nullptr;  // not owned
    std::vector<std::string> log;

    void Command(int id, int detail) override
    {
        std::string entry = std::to_string(id);
        if (bar && id == 10100) entry += " selected " + std::to_string(bar->GetSelectedTabIndex());
        if (bar && id == 10101 && bar->pCloseRequestTab) {
            entry += std::string(" close ") + bar->pCloseRequestTab->text.GetBuffer();
            bar->RemoveTab(*bar->pCloseRequestTab);
        }
        log.push_back(entry);
        VGTestWindow::Command(id, detail);
    }
};

// Pins the toolkit's theme for the control colours; the previous one comes back afterwards.
class PinAdwaita {
public:
    PinAdwaita()
    {
        g_object_get(gtk_settings_get_default(), "gtk-theme-name", &previous, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
    }
    ~PinAdwaita()
    {
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", previous, nullptr);
        g_free(previous);
    }

private:
    char* previous = nullptr;
};

guint32 gClickTime = 500000;

// A shown window with a bar of widthPoints x heightPixels (device pixels at any scale), set
// up as the main window sets it up.
struct TabBarFixture {
    TabBarWindow window;
    GtkWidget* view = nullptr;
    LTabBar bar;
    int scale = 1;

    explicit TabBarFixture(int widthPoints = 300, int heightPixels = 40, bool mainWindowSettings = true)
    {
        scale = int(VGTestScale());
        window.Open(false);
        window.bControlsReady = true;
        view = LMacWindowAddPaintControl(window, 100, 0, 0, widthPoints, heightPixels / scale, LPaintControlFlags());
        window.ShowWindow(true);
        window.bar = &bar;
        if (!mainWindowSettings) return;
        bar.nSelectionCommand = 10100;
        bar.nCloseCommand = 10101;
        bar.nNewTabCommand = 1002;
        bar.nNewTabControlCommand = 1001;
        bar.bMiddleClickCloses = true;
        bar.closeShortcut = LKey(kLKeyCommand | 'w', false);
    }
    ~TabBarFixture()
    {
        bar.DestroyPaintControl();
        window.DestroyCommon();
    }
    [[nodiscard]] bool Ready(bool buttons = true)
    {
        if (!VGTestWaitFor([this] {
                GdkWindow* w = gtk_widget_get_window(view);
                return w && gdk_window_is_viewable(w) && gtk_widget_get_allocated_width(view) > 1;
            }))
            return false;
        bar.Init(window, 100);
        if (buttons) {
            bar.ShowCloseButtons(true);
            bar.ShowNewTabButton(true);
        }
        return bar.GetWidth() > 0 && bar.GetHeight() > 0;
    }
    // Pointer events at device pixels of the bar.
    void Button(GdkEventType type, guint button, int x, int y, guint state = 0)
    {
        gClickTime += 1000;  // never a double click by accident
        VGTestButton(view, type, button, (x + 0.5) / scale, (y + 0.5) / scale, gClickTime, state);
    }
    void Press(int x, int y, guint button = 1) { Button(GDK_BUTTON_PRESS, button, x, y); }
    void Release(int x, int y, guint button = 1, guint state = 0)
    {
        Button(GDK_BUTTON_RELEASE, button, x, y, state | (button == 1 ? GDK_BUTTON1_MASK : GDK_BUTTON2_MASK));
    }
    void Move(int x, int y) { VGTestMotion(view, (x + 0.5) / scale, (y + 0.5) / scale, gClickTime += 10); }
    static int CentreX(const LTabRect& r) { return (r.left + r.right) / 2; }
    static int CentreY(const LTabRect& r) { return (r.top + r.bottom) / 2; }
    std::string Tooltip() const
    {
        gchar* text = gtk_widget_get_tooltip_text(view);
        std::string out = text ? text : "";
        g_free(text);
        return out;
    }
    // Enough tabs to scroll.
    void AddTabs(int count)
    {
        for (int i = 0; i < count; ++i) bar.AddTab(("Document " + std::to_string(i + 1)).c_str(), 100 + i);
    }
};

int Round(double x)
{
    return int(x + 0.5);
}

// The bar as the toolkit draws it, in device pixels.
struct BarPicture : VGDarkRendering {
    explicit BarPicture(TabBarFixture& f) : VGDarkRendering(f.view, f.scale) {}
    // Channel values r, g, b of a pixel.
    std::vector<int> RGB(int x, int y) { return {Channel(x, y, 2), Channel(x, y, 1), Channel(x, y, 0)}; }
};

// The toolkit style's base colour, which the light look paints the bar with.
LGuiColor LTabStyleColourForTest(GtkWidget* view)
{
    GdkRGBA c = {0, 0, 0, 1};
    if (!gtk_style_context_lookup_color(gtk_widget_get_style_context(view), "theme_base_color", &c)) return LGuiColor();
    return LGuiColor(uint16_t(int(c.red * 255) << 8), uint16_t(int(c.green * 255) << 8), uint16_t(int(c.blue * 255) << 8));
}

std::vector<int> RGBOf(const LGuiColor& c)
{
    return {c.red >> 8, c.green >> 8, c.blue >> 8};
}

}  // namespace

// --- Layout ---

TEST(TabBar, LayoutNumbersAtHeightForty)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    const int pad = int(8 * f.scale + 0.5);
    LTab* first = f.bar.AddTab("Alpha", 1);
    LTab* second = f.bar.AddTab("Beta", 2);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(f.bar.SetTabSuperscriptText(*second, "2"));
    f.bar.SelectTab(*first);
    EXPECT_EQ(f.bar.GetHeight(), 40);

    // The selected tab stands at t05 = 2, the others at t15 = 6; both t78 = 31 high.
    EXPECT_EQ(first->rcTab.top, 2);
    EXPECT_EQ(first->rcTab.bottom, 33);
    EXPECT_EQ(second->rcTab.top, 6);
    EXPECT_EQ(second->rcTab.bottom, 37);
    // Texts: from t10 below the top, t10 above the bottom; the selected one centred higher.
    EXPECT_EQ(second->rcText.top, 4 + 6);
    EXPECT_EQ(second->rcText.bottom, 37 - 4);
    EXPECT_EQ(first->rcText.top, 4 + 2 + (6 - 2) / 2);
    // Tabs start at h/2 and touch.
    EXPECT_EQ(first->rcTab.left, 20);
    EXPECT_EQ(second->rcTab.left, first->rcTab.right);
    // Widths: pad + text + (superscript + round1(0.1h)) + E + pad, E = 21.
    EXPECT_EQ(first->width, pad + f.bar.GetTabTextWidth("Alpha") + 21 + pad);
    EXPECT_EQ(second->width, pad + f.bar.GetTabTextWidth("Beta") + f.bar.GetTabSuperscriptTextWidth("2") + 4 + 21 + pad);
    EXPECT_EQ(first->rcTab.right - first->rcTab.left, first->width);
    // Close box: E wide, pad from the right edge, the text's height.
    EXPECT_EQ(second->rcClose.right, second->rcTab.right - pad);
    EXPECT_EQ(second->rcClose.right - second->rcClose.left, 21);
    EXPECT_EQ(second->rcClose.top, second->rcText.top);
    // Superscript: round1(0.1h) after the text's right.
    EXPECT_EQ(second->rcSuperscript.left, second->rcText.right + 4);
    EXPECT_EQ(second->rcText.right, second->rcTab.left + pad + f.bar.GetTabTextWidth("Beta") + pad / 2);
    // New-tab button: side round(0.7h) = 28 centred above the baseline B = 36, after the tabs.
    EXPECT_EQ(f.bar.rcNewTab.right - f.bar.rcNewTab.left, 28);
    EXPECT_EQ(f.bar.rcNewTab.top, (36 - 28) / 2);
    EXPECT_EQ(f.bar.rcNewTab.left, 20 + first->width + second->width + pad);
    EXPECT_GT(f.bar.GetTabTextWidth("Alpha"), 10 * f.scale);
    VGRunAtScaleTwo();
}

TEST(TabBar, ATabWiderThanTheAreaShowsFromItsLeftEdge)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    f.AddTabs(3);
    f.bar.bFixedTabWidth = true;
    f.bar.iFixedTabWidth = f.bar.GetWidth() * 2;
    f.bar.LayoutTabs();
    f.bar.SelectTabAtIndex(1);
    EXPECT_EQ(f.bar.pSelectedTab->rcTab.left, 20);
    EXPECT_TRUE(f.bar.IsScrollingRequired());
}

// --- Tabs and selection ---

TEST(TabBar, OnlyAClickOnAnotherTabSendsTheSelection)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    LTab* a = f.bar.AddTab("One", 1);
    LTab* b = f.bar.AddTab("Two", 2);
    EXPECT_EQ(f.bar.GetSelectedTabIndex(), -1);
    f.bar.SelectTab(*a);
    f.bar.SelectTabAtIndex(1);
    f.bar.SelectTabWithDataTag(1);
    f.bar.SelectTabWithDataTag(99);
    f.bar.SelectTabAtIndex(7);
    EXPECT_EQ(f.bar.pSelectedTab, a);
    EXPECT_TRUE(f.window.log.empty());

    // A click on the other tab: the selection command once, the tab selected by then; the
    // pre-selection command is 0 and not sent.
    f.Press(f.CentreX(b->rcText), f.CentreY(b->rcText));
    f.Release(f.CentreX(b->rcText), f.CentreY(b->rcText));
    EXPECT_EQ(f.window.log, (std::vector<std::string>{"10100 selected 1"}));
    EXPECT_EQ(f.bar.pPressedTab, nullptr);
    // A click on the selected tab sends nothing.
    f.Press(f.CentreX(b->rcText), f.CentreY(b->rcText));
    f.Release(f.CentreX(b->rcText), f.CentreY(b->rcText));
    EXPECT_EQ(f.window.log.size(), 1u);
    // A set pre-selection command goes first, with the old selection still in place.
    f.bar.nPreSelectionCommand = 77;
    f.Press(f.CentreX(a->rcText), f.CentreY(a->rcText));
    f.Release(f.CentreX(a->rcText), f.CentreY(a->rcText));
    EXPECT_EQ(f.window.log, (std::vector<std::string>{"10100 selected 1", "77", "10100 selected 0"}));
}

TEST(TabBar, PressOnTheSelectedTabOnlyScrollsItIntoView)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    f.AddTabs(12);
    LTab* last = f.bar.GetTabAtIndex(11);
    f.bar.SelectTab(*last);
    const int areaRight = f.bar.GetScrollingTabAreaRight();
    EXPECT_EQ(last->rcTab.right, areaRight);
    // Scrolled back a little: the selected tab is cut at the right.
    f.bar.iScrollOffset += 30;
    f.bar.LayoutTabs();
    ASSERT_TRUE(f.bar.IsTabScrolledOffscreenPartially(*last));
    f.Press(last->rcTab.left + 5, f.CentreY(last->rcText));
    f.Release(last->rcTab.left + 5, f.CentreY(last->rcText));
    EXPECT_EQ(last->rcTab.right, areaRight);
    EXPECT_TRUE(f.window.log.empty());
}

TEST(TabBar, RemovingTabsKeepsSelectionAndOffsetSound)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    f.AddTabs(12);
    f.bar.SelectTabAtIndex(3);
    f.bar.RemoveTab(*f.bar.GetTabAtIndex(3));
    EXPECT_EQ(f.bar.pSelectedTab, nullptr);
    EXPECT_EQ(f.bar.GetSelectedTabIndex(), -1);

    // Scrolled to the end: removing the last tab pulls the offset back to the new end.
    f.bar.SelectTab(*f.bar.GetTabAtIndex(10));
    const int before = f.bar.iScrollOffset;
    ASSERT_EQ(before, -f.bar.GetMaxScrollOffset());
    f.bar.RemoveTabWithDataTag(111);
    EXPECT_GT(f.bar.iScrollOffset, before);
    EXPECT_EQ(f.bar.iScrollOffset, -f.bar.GetMaxScrollOffset());
    f.bar.RemoveTabWithDataTag(12345);  // no such tab
    LTab stranger;                      // not the bar's: left alone
    f.bar.RemoveTab(stranger);
    EXPECT_TRUE(f.bar.SetTabSuperscriptTextAtIndex(99, "x"));
    EXPECT_EQ(f.bar.GetTabAtIndex(9)->dataTag, 110u);
    EXPECT_EQ(f.bar.GetTabAtIndex(10), nullptr);

    f.bar.RemoveAllTabs();
    EXPECT_EQ(f.bar.pFirstTab, nullptr);
    EXPECT_EQ(f.bar.iScrollOffset, 0);
}

TEST(TabBar, SameTextChangesNothingAndNewTextRelayouts)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    LTab* tab = f.bar.AddTab("Report", 1);
    const int width = tab->width;
    tab->width = -1;  // a relayout would put the true width back
    ASSERT_TRUE(f.bar.SetTabText(*tab, "Report"));
    ASSERT_TRUE(f.bar.SetTabSuperscriptText(*tab, ""));
    f.bar.ClearTabSuperscriptText(*tab);
    EXPECT_EQ(tab->width, -1);
    ASSERT_TRUE(f.bar.SetTabText(*tab, "Report, revised"));
    EXPECT_GT(tab->width, width);
    ASSERT_TRUE(f.bar.SetTabSuperscriptTextAtIndex(0, "*"));
    EXPECT_STREQ(tab->superscript.GetBuffer(), "*");
    f.bar.ClearTabSuperscriptTextAtIndex(0);
    EXPECT_TRUE(tab->superscript.IsEmpty());
}

TEST(TabBar, LongTextsAreKeptWhole)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    // 400 bytes of two-byte characters: a 260-byte field would have cut one in half.
    std::string name;
    while (name.size() < 400) name += "\xC3\xA9";
    LTab* tab = f.bar.AddTab(name.c_str(), 1);
    ASSERT_TRUE(tab);
    EXPECT_EQ(std::string(tab->text.GetBuffer()), name);
    const std::string superscript = name + "!";
    ASSERT_TRUE(f.bar.SetTabSuperscriptText(*tab, superscript.c_str()));
    EXPECT_EQ(std::string(tab->superscript.GetBuffer()), superscript);
    std::string renamed = "x" + name;
    ASSERT_TRUE(f.bar.SetTabText(*tab, renamed.c_str()));
    EXPECT_EQ(std::string(tab->text.GetBuffer()), renamed);
    // The tooltip the owner sets shows whole while the tab is hot.
    f.bar.AddTab("Short", 2);
    tab->tooltip = renamed.c_str();
    f.Move(tab->rcText.left + 2, f.CentreY(tab->rcText));
    EXPECT_EQ(f.bar.pHotTab, tab);
    EXPECT_EQ(f.Tooltip(), renamed);
}

// --- Scrolling ---

TEST(TabBar, HoldRepeatsTenPixelsPerTickThenSnapsToAWholeTab)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    f.AddTabs(12);
    ASSERT_TRUE(f.bar.CanScrollRight());
    const int areaRight = f.bar.GetScrollingTabAreaRight();
    const int r09 = Round(0.9 * 40);
    const int x = areaRight - r09 / 2, y = 18;
    ASSERT_TRUE(f.bar.IsPointOverScrollButtonRight(x, y));

    // The press steps once and arms the repeat; each tick of it steps again. The ticks are
    // the handler's calls: nothing here runs the main loop.
    f.Press(x, y);
    EXPECT_EQ(f.bar.iScrollOffset, -10);
    EXPECT_TRUE(f.bar.repeatTimer.IsArmed());
    for (int tick = 1; tick <= 7; ++tick) {
        f.bar.EvTimer(1);
        EXPECT_EQ(f.bar.iScrollOffset, -10 - 10 * tick);
    }
    f.Release(x, y);
    EXPECT_FALSE(f.bar.bScrollRightHeld);
    EXPECT_EQ(f.bar.iScrollOffset, -80);

    // The first tick after the release starts a 500 ms snap to the tab after the last visible.
    f.bar.EvTimer(1);
    EXPECT_TRUE(f.bar.animationTimer.IsArmed());
    EXPECT_EQ(f.bar.uAnimationSteps, 50u);
    const int start = f.bar.iAnimationStart, target = f.bar.iAnimationTarget;
    EXPECT_EQ(start, -80);
    EXPECT_LT(target, start);
    for (unsigned step = 1; step <= 50; ++step) {
        f.bar.animationTimer.Stop();  // so that the call shows whether it arms the next step
        f.bar.EvTimer(2);
        float p = float(step) / 50 - 1;
        p = p * p * p + 1;
        EXPECT_EQ(f.bar.iScrollOffset, int(target * p + start * (1 - p))) << step;
        EXPECT_EQ(f.bar.animationTimer.IsArmed(), step < 50) << step;
    }
    EXPECT_EQ(f.bar.iScrollOffset, target);
    // Landed: some tab's right edge meets the area's right.
    bool aligned = false;
    for (LTab* t = f.bar.pFirstTab; t; t = t->next) aligned = aligned || t->rcTab.right == areaRight;
    EXPECT_TRUE(aligned);
    f.bar.animationTimer.Stop();
    f.bar.repeatTimer.Stop();
}

TEST(TabBar, SnapEasesOutAndLandsExactly)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    f.AddTabs(30);
    // A snap from 0 to -300 over 50 steps.
    f.bar.iAnimationStart = 0;
    f.bar.iAnimationTarget = -300;
    f.bar.uAnimationSteps = 50;
    f.bar.uAnimationStep = 1;
    std::vector<int> offsets;
    for (int i = 0; i < 50; ++i) {
        f.bar.EvTimer(2);
        offsets.push_back(f.bar.iScrollOffset);
    }
    EXPECT_EQ(offsets.front(), -17);
    EXPECT_EQ(offsets[24], -262);
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), -299), offsets.end());
    EXPECT_EQ(offsets.back(), -300);
    for (size_t i = 1; i < offsets.size(); ++i) EXPECT_LE(offsets[i], offsets[i - 1]);
    f.bar.animationTimer.Stop();
}

TEST(TabBar, DoubleClickOnAScrollButtonStepsOnce)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    f.AddTabs(12);
    const int x = f.bar.GetScrollingTabAreaRight() - 10;
    f.bar.EvDoubleClick(x, 18);
    EXPECT_EQ(f.bar.iScrollOffset, -10);
    EXPECT_FALSE(f.bar.repeatTimer.IsArmed());
    f.bar.EvDoubleClick(10, 18);  // now the left button shows
    EXPECT_EQ(f.bar.iScrollOffset, 0);
    f.bar.EvDoubleClick(100, 18);  // on a tab: nothing
    EXPECT_EQ(f.bar.iScrollOffset, 0);
}

TEST(TabBar, ReleaseAnywhereEndsTheHold)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    f.AddTabs(12);
    f.bar.SelectTabAtIndex(11);
    // Holding the left button until it vanishes at offset 0 and releasing there.
    f.bar.iScrollOffset = -10;
    f.bar.LayoutTabs();
    f.Press(10, 18);
    EXPECT_EQ(f.bar.iScrollOffset, 0);
    f.Release(10, 18);
    EXPECT_FALSE(f.bar.bScrollLeftHeld);
    f.bar.repeatTimer.Stop();
    f.bar.EvTimer(1);  // the snap, not another step
    EXPECT_FALSE(f.bar.repeatTimer.IsArmed());
    f.bar.animationTimer.Stop();
}

TEST(TabBar, RealTicksScrollAndSnapUntilTheTimersStop)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    f.AddTabs(20);
    const int x = f.bar.GetScrollingTabAreaRight() - 10;
    f.Press(x, 18);
    ASSERT_TRUE(VGTestWaitFor([&] { return f.bar.iScrollOffset <= -50; }));
    EXPECT_EQ(f.bar.iScrollOffset % 10, 0);
    f.Release(x, 18);
    ASSERT_TRUE(VGTestWaitFor([&] { return !f.bar.repeatTimer.IsArmed() && !f.bar.animationTimer.IsArmed(); }));
    EXPECT_EQ(f.bar.iScrollOffset, f.bar.iAnimationTarget);
}

TEST(TabBar, NoTickReachesADestroyedBar)
{
    VG_REQUIRE_GTK();
    for (bool snapping : {false, true}) {
        SCOPED_TRACE(snapping ? "during the snap" : "during the hold");
        TabBarFixture f;
        ASSERT_TRUE(f.Ready());
        f.AddTabs(20);
        LTabBar* bar = new LTabBar;
        bar->Init(f.window, 100);
        for (int i = 0; i < 20; ++i) bar->AddTab("Document with a long name", i);
        const int x = bar->GetScrollingTabAreaRight() - 10;
        bar->EvLButtonDown(x, 18);
        ASSERT_TRUE(VGTestWaitFor([&] { return bar->iScrollOffset <= -30; }));
        if (snapping) {
            bar->EvLButtonUp(x, 18);
            ASSERT_TRUE(VGTestWaitFor([&] { return bar->animationTimer.IsArmed(); }));
        }
        delete bar;
        EXPECT_TRUE(VGTestPassTimerDue(50));
    }
}

TEST(TabBar, RealPointerHoldsScrollsSnapsAndMiddleClickCloses)
{
    VG_REQUIRE_GTK();
    gchar* found = g_find_program_in_path("xdotool");
    if (!found) GTEST_SKIP() << "xdotool is not installed";
    // The real pointer is the display's: other tests on a shared one move it too.
    if (!VGTestInPrivateDisplay()) {
        g_free(found);
        return VGTestDeferToPrivateDisplay();
    }
    const std::string xdotool = found;
    g_free(found);
    auto tool = [&xdotool](std::vector<std::string> args) {
        args.insert(args.begin(), xdotool);
        return VGRunTool(args) == 0;
    };
    // The bottom left corner of the screen, away from the other tests' windows.
    GdkRectangle screen = {0, 0, 640, 480};
    if (GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default()))
        gdk_monitor_get_geometry(monitor, &screen);
    TabBarFixture f;
    gtk_window_move(GTK_WINDOW(f.window.pNativeWindow), 0, screen.height - 260);
    ASSERT_TRUE(f.Ready());
    // The origin is read once the window manager has placed the window where it was moved.
    ASSERT_TRUE(VGTestWaitPlaced(f.window.pNativeWindow));
    f.AddTabs(20);
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(f.view), &ox, &oy);
    auto moveTo = [&](int x, int y) {
        return tool({"mousemove", std::to_string(ox + x / f.scale), std::to_string(oy + y / f.scale)});
    };
    const int x = f.bar.GetScrollingTabAreaRight() - 10;
    ASSERT_TRUE(moveTo(x, 18));
    ASSERT_TRUE(VGTestWaitFor([&] { return f.bar.bScrollRightHot; }, 5000)) << "the pointer never arrived";
    ASSERT_TRUE(tool({"mousedown", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return f.bar.iScrollOffset <= -40; }, 5000));
    ASSERT_TRUE(tool({"mouseup", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !f.bar.bScrollRightHeld && !f.bar.repeatTimer.IsArmed() &&
                                           !f.bar.animationTimer.IsArmed(); }, 5000));
    EXPECT_EQ(f.bar.iScrollOffset, f.bar.iAnimationTarget);
    bool aligned = false;
    for (LTab* t = f.bar.pFirstTab; t; t = t->next) aligned = aligned || t->rcTab.right == f.bar.GetScrollingTabAreaRight();
    EXPECT_TRUE(aligned);

    // A middle click on a tab closes it.
    LTab* tab = f.bar.MapPointToTab(200, 20, false);
    ASSERT_TRUE(tab);
    const std::string closed = std::string("10101 close ") + tab->text.GetBuffer();
    const int tx = std::max(tab->rcText.left, 60) + 4, ty = f.CentreY(tab->rcText);
    ASSERT_EQ(f.bar.MapPointToTab(tx, ty, false), tab);
    // The first move only takes the hot look off the scroll button; the next one finds the tab.
    ASSERT_TRUE(moveTo(tx, ty));
    ASSERT_TRUE(VGTestWaitFor([&] { return !f.bar.bScrollRightHot; }, 5000));
    ASSERT_TRUE(moveTo(tx + 2 * f.scale, ty));
    ASSERT_TRUE(VGTestWaitFor([&] { return f.bar.pHotTab == tab; }, 5000));
    ASSERT_TRUE(tool({"click", "2"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !f.window.log.empty(); }, 5000));
    EXPECT_EQ(f.window.log, (std::vector<std::string>{closed}));
    EXPECT_TRUE(tool({"mousemove", std::to_string(screen.width - 2), std::to_string(screen.height - 2)}));
}

// --- Closing and the new-tab button ---

TEST(TabBar, CloseCommandsNeedPressAndReleaseOnTheSameTab)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    LTab* a = f.bar.AddTab("A", 1);
    LTab* b = f.bar.AddTab("B", 2);
    f.bar.AddTab("C", 3);
    // Down on A's cross, up on B's: nothing.
    f.Press(f.CentreX(a->rcClose), f.CentreY(a->rcClose));
    EXPECT_EQ(f.bar.pPressedCloseTab, a);
    f.Release(f.CentreX(b->rcClose), f.CentreY(b->rcClose));
    EXPECT_TRUE(f.window.log.empty());
    EXPECT_EQ(f.bar.pPressedCloseTab, nullptr);
    // Down and up on B's cross: B closes.
    f.Press(f.CentreX(b->rcClose), f.CentreY(b->rcClose));
    f.Release(f.CentreX(b->rcClose), f.CentreY(b->rcClose));
    EXPECT_EQ(f.window.log, (std::vector<std::string>{"10101 close B"}));

    // The middle button on a tab closes it; pressed on one and released on another it does not.
    LTab* c = f.bar.GetTabAtIndex(1);
    f.Press(f.CentreX(a->rcText), f.CentreY(a->rcText), 2);
    EXPECT_EQ(f.bar.pPressedCloseTab, a);
    {
        // Meanwhile its cross shows pressed.
        BarPicture picture(f);
        const std::vector<int> cross = picture.RGB(f.CentreX(a->rcClose), f.CentreY(a->rcClose));
        EXPECT_NEAR(cross[0], 255, 20);
        EXPECT_NEAR(cross[1], 128, 20);
        EXPECT_NEAR(cross[2], 0, 20);
    }
    f.Release(f.CentreX(c->rcText), f.CentreY(c->rcText), 2);
    EXPECT_EQ(f.window.log.size(), 1u);
    f.Press(f.CentreX(c->rcText), f.CentreY(c->rcText), 2);
    f.Release(f.CentreX(c->rcText), f.CentreY(c->rcText), 2);
    EXPECT_EQ(f.window.log, (std::vector<std::string>{"10101 close B", "10101 close C"}));
    // Without middle-click closing the middle button does nothing.
    f.bar.bMiddleClickCloses = false;
    f.Press(f.CentreX(a->rcText), f.CentreY(a->rcText), 2);
    f.Release(f.CentreX(a->rcText), f.CentreY(a->rcText), 2);
    EXPECT_EQ(f.window.log.size(), 2u);
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), nullptr);
}

TEST(TabBar, NewTabButtonSendsOnReleaseWithCtrlChoosingTheCommand)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    LTab* a = f.bar.AddTab("A", 1);
    const LTabRect n = f.bar.rcNewTab;
    f.Press(f.CentreX(a->rcText), f.CentreY(a->rcText));
    f.Release(f.CentreX(n), f.CentreY(n));
    f.Press(f.CentreX(n), f.CentreY(n));
    EXPECT_TRUE(f.bar.bNewTabPressed);
    f.Release(f.CentreX(n), f.CentreY(n), 1, GDK_CONTROL_MASK);
    EXPECT_FALSE(f.bar.bNewTabPressed);
    f.Release(n.right + 3, f.CentreY(n));  // beside it: nothing
    EXPECT_EQ(f.window.log, (std::vector<std::string>{"10100 selected 0", "1002", "1001"}));
}

TEST(TabBar, TooltipsOfCloseAndNewTabButtons)
{
    VG_REQUIRE_GTK();
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    LTab* a = f.bar.AddTab("A", 1);
    LTab* b = f.bar.AddTab("B", 2);
    f.bar.SelectTab(*a);
    f.Move(f.CentreX(a->rcClose), f.CentreY(a->rcClose));
    EXPECT_EQ(f.bar.pHotCloseTab, a);
    EXPECT_EQ(f.Tooltip(), "Close this tab (Ctrl+W)");
    f.Move(f.CentreX(b->rcClose), f.CentreY(b->rcClose));
    EXPECT_EQ(f.Tooltip(), "Close this tab");
    f.Move(f.CentreX(f.bar.rcNewTab), f.CentreY(f.bar.rcNewTab));
    EXPECT_EQ(f.Tooltip(), "Open a new tab");
    EXPECT_TRUE(f.bar.bNewTabHot);
    f.bar.EvMouseOut();
    EXPECT_EQ(f.Tooltip(), "");
    EXPECT_FALSE(f.bar.bNewTabHot);
}

// --- Painting ---

namespace {

// A bar of four tabs in the four states, with the close crosses in their three states.
void FourStates(TabBarFixture& f)
{
    f.bar.AddTab("Other", 1);
    LTab* selected = f.bar.AddTab("Selected", 2);
    LTab* hot = f.bar.AddTab("Hot", 3);
    LTab* pressed = f.bar.AddTab("Pressed", 4);
    f.bar.SetTabSuperscriptText(*hot, "3");
    f.bar.SelectTab(*selected);
    f.bar.pHotTab = hot;
    f.bar.pPressedTab = pressed;
    f.bar.pHotCloseTab = hot;
    f.bar.pPressedCloseTab = pressed;
}

}  // namespace

TEST(TabBar, PaintsTheStatesInOrderOfPrecedence)
{
    VG_REQUIRE_GTK();
    PinAdwaita theme;
    TabBarFixture f(400);
    ASSERT_TRUE(f.Ready());
    FourStates(f);
    // Pressed wins over selected, selected over hot.
    LTab* selected = f.bar.pSelectedTab;
    EXPECT_EQ(RGBOf(f.bar.GetTabTopColor(*selected)), (std::vector<int>{255, 255, 255}));
    f.bar.pPressedTab = selected;
    EXPECT_EQ(RGBOf(f.bar.GetTabTopColor(*selected)), (std::vector<int>{210, 231, 255}));
    f.bar.pPressedTab = f.bar.GetTabAtIndex(3);
    f.bar.pHotTab = selected;
    EXPECT_EQ(RGBOf(f.bar.GetTabTopColor(*selected)), (std::vector<int>{255, 255, 255}));
    f.bar.pHotTab = f.bar.GetTabAtIndex(2);

    BarPicture picture(f);
    LImageBuffer image;
    picture.Image(image);
    EXPECT_TRUE(VGGoldenMatches(image, f.scale == 2 ? "tabbar_states@2x" : "tabbar_states", 40, 60 * f.scale));
    // Probes just inside each tab's top edge.
    struct Probe {
        const char* what;
        int index;
        std::vector<int> rgb;
    };
    const std::vector<int> base = RGBOf(LTabStyleColourForTest(f.view));
    const Probe probes[] = {{"other", 0, base}, {"selected", 1, {255, 255, 255}}, {"hot", 2, {163, 201, 248}},
                            {"pressed", 3, {210, 231, 255}}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const LTab* tab = f.bar.GetTabAtIndex(unsigned(p.index));
        const std::vector<int> got = picture.RGB(tab->rcTab.left + 3, tab->rcTab.top + 1);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], p.rgb[c], 8) << c;
    }
    // Crosses: idle grey 150, hot (240, 50, 50), pressed (255, 128, 0), at their centres.
    const Probe crosses[] = {{"idle", 0, {150, 150, 150}}, {"hot", 2, {240, 50, 50}}, {"pressed", 3, {255, 128, 0}}};
    for (const Probe& p : crosses) {
        SCOPED_TRACE(p.what);
        const LTab* tab = f.bar.GetTabAtIndex(unsigned(p.index));
        const std::vector<int> got = picture.RGB(f.CentreX(tab->rcClose), f.CentreY(tab->rcClose));
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], p.rgb[c], 20) << c;
    }
    // The base line runs under the others and breaks around the selected tab.
    const int B = 40 - 4;
    EXPECT_LT(picture.Grey(f.bar.GetTabAtIndex(0)->rcTab.left + 5, B), 200);
    EXPECT_GT(picture.Grey(f.CentreX(selected->rcTab), B), 240);
    VGRunAtScaleTwo();
}

TEST(TabBar, EmptyBarShowsNoBaseLine)
{
    VG_REQUIRE_GTK();
    PinAdwaita theme;
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    BarPicture picture(f);
    const std::vector<int> base = RGBOf(LTabStyleColourForTest(f.view));
    for (int x : {2, 60, 150, 290}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(picture.RGB(x, 36), base);
        EXPECT_EQ(picture.RGB(x, 38), base);
    }
    // The plus sign of the new-tab button: two bars of (96, 100, 112) crossing at its centre.
    const LTabRect& n = f.bar.rcNewTab;
    EXPECT_EQ(picture.RGB(n.left + (n.right - n.left) / 2, n.top + (n.bottom - n.top) / 2), (std::vector<int>{96, 100, 112}));
    EXPECT_EQ(picture.RGB(n.left + 1, n.top + 1), base);
    LImageBuffer image;
    picture.Image(image);
    EXPECT_TRUE(VGGoldenMatches(image, f.scale == 2 ? "tabbar_empty@2x" : "tabbar_empty", 40, 10 * f.scale));
    VGRunAtScaleTwo();
}

TEST(TabBar, NewTabButtonCoversTheTabsRunningOnAndTheRightArrowSitsLeftOfIt)
{
    VG_REQUIRE_GTK();
    PinAdwaita theme;
    TabBarFixture f;
    ASSERT_TRUE(f.Ready());
    f.AddTabs(12);
    f.bar.SelectTabAtIndex(0);
    ASSERT_TRUE(f.bar.CanScrollRight());
    BarPicture picture(f);
    const LTabRect& n = f.bar.rcNewTab;
    const int pad = int(8 * f.scale + 0.5);
    const std::vector<int> base = RGBOf(LTabStyleColourForTest(f.view));
    // The cleared area left of the button and its own piece of base line.
    EXPECT_EQ(picture.RGB(n.left - pad + 1, 10), base);
    EXPECT_EQ(picture.RGB(n.left - pad + 1, 36), (std::vector<int>{128, 128, 128}));
    EXPECT_EQ(picture.RGB(f.bar.GetWidth() - 1, 36), (std::vector<int>{128, 128, 128}));
    // The right arrow, grey 190, at its centre left of the button.
    const int r09 = Round(0.9 * 40);
    const int arrowX = f.bar.GetWidth() - r09 / 2 - ((n.right - n.left) + 2 * pad);
    EXPECT_EQ(picture.RGB(arrowX, 18), (std::vector<int>{190, 190, 190}));
    LImageBuffer image;
    picture.Image(image);
    EXPECT_TRUE(VGGoldenMatches(image, f.scale == 2 ? "tabbar_scrolling@2x" : "tabbar_scrolling", 40, 60 * f.scale));
    VGRunAtScaleTwo();
}

TEST(TabBar, FixedWidthEndsTheTextInsideItsBoxAndKeepsTheSuperscript)
{
    VG_REQUIRE_GTK();
    PinAdwaita theme;
    TabBarFixture f;
    ASSERT_TRUE(f.Ready(false));
    f.bar.bFixedTabWidth = true;
    f.bar.iFixedTabWidth = 120;
    LTab* tab = f.bar.AddTab("A rather long document name", 1);
    ASSERT_TRUE(f.bar.SetTabSuperscriptText(*tab, "12"));
    ASSERT_EQ(tab->width, 120);
    BarPicture picture(f);
    auto ink = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = tab->rcText.top; y < tab->rcText.bottom; ++y) n += picture.Grey(x, y) < 128;
        return n;
    };
    EXPECT_GT(ink(tab->rcText.left, tab->rcText.right), 20);
    // The ellipsis sits at the end of the box.
    EXPECT_GT(ink(tab->rcText.right - 12, tab->rcText.right), 0);
    EXPECT_EQ(ink(tab->rcText.right + 1, tab->rcSuperscript.left), 0);
    EXPECT_GT(ink(tab->rcSuperscript.left, tab->rcSuperscript.left + f.bar.GetTabSuperscriptTextWidth("12")), 4);
}

// --- Dark look, in a child run with the variant record chosen ---

TEST(TabBar, DarkLookInAChildRun)
{
    VG_REQUIRE_GTK();
    if (VGTestInChild()) return;
    const VGTestChildResult run = VGTestRunChild("TabBarDark.*", {{kVGDarkVariable, "1"}});
    EXPECT_TRUE(run.passed) << run.output;
    EXPECT_EQ(run.output.find("[  SKIPPED ]"), std::string::npos) << run.output;
    const VGTestChildResult two = VGTestRunChild("TabBarDark.*", {{kVGDarkVariable, "1"}, {"GDK_SCALE", "2"}});
    EXPECT_TRUE(two.passed) << two.output;
    EXPECT_EQ(two.output.find("[  SKIPPED ]"), std::string::npos) << two.output;
}

TEST(TabBarDark, SelectedTabIsFlatGreenWithTheVariantOnAndGreyWithItOff)
{
    if (!getenv(kVGDarkVariable)) GTEST_SKIP() << "runs in the dark child";
    VG_REQUIRE_GTK();
    ASSERT_TRUE(VGDarkChildReady());
    struct Case {
        const char* record;
        std::vector<int> top, bottom;
    };
    const Case cases[] = {{"VELLUMGRAPHDarkv2onLLIBClrseltabon", {38, 122, 42}, {38, 122, 42}},
                          {"VELLUMGRAPHDarkv2onLLIBClrseltaboff", {100, 100, 100}, {75, 75, 75}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_TRUE(LUserSettingSetString("Software", "SVar", c.record));
        TabBarFixture f;
        ASSERT_TRUE(f.Ready());
        ASSERT_TRUE(f.window.IsDarkThemeEnabled());
        LTab* tab = f.bar.AddTab("Dark", 1);
        f.bar.AddTab("Other", 2);
        f.bar.SelectTab(*tab);
        BarPicture picture(f);
        const std::vector<int> top = picture.RGB(tab->rcTab.left + 3, tab->rcTab.top + 1);
        const std::vector<int> bottom = picture.RGB(tab->rcTab.left + 3, tab->rcTab.bottom - 6);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(top[i], c.top[i], 3) << i;
            EXPECT_NEAR(bottom[i], c.bottom[i], 8) << i;
        }
        // Background grey 75; the other tab grey 48.
        EXPECT_EQ(picture.RGB(2, 20), (std::vector<int>{75, 75, 75}));
        const LTab* other = f.bar.GetTabAtIndex(1);
        EXPECT_EQ(picture.RGB(other->rcTab.left + 3, other->rcTab.top + 3), (std::vector<int>{48, 48, 48}));
        LImageBuffer image;
        picture.Image(image);
        const std::string name = std::string(c.top[0] == 38 ? "tabbar_dark_green" : "tabbar_dark_grey") +
                                 (f.scale == 2 ? "@2x" : "");
        EXPECT_TRUE(VGGoldenMatches(image, name.c_str(), 40, 40 * f.scale));
    }
}

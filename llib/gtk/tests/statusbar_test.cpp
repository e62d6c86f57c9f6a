// The status bar: the strip's height and layout, the parts, the zoom steps and the list's items,
// the routing of the slider, list and buttons to the window, texts, and reference pictures in
// both looks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chrome_fixture.h"
#include "golden.h"
#include "llib/gtk/pulldown.h"
#include "llib/gtk/trackbar.h"

namespace {

// Drives a window's status bar and checks that three views of it agree: the bar's own fields, the
// GTK list and slider, and the command ids recorded by the window. A zoom change can come from the
// slider, the list, the painted buttons or a direct call, and ends in one stored position; changes
// by the user also send the zoom command. Recorded commands pile up, so tests clear them before
// the step they check. Parts and buttons count device pixels, hence the factor scale on sizes
// given in points. The looks are checked on rendered pixels and reference pictures, the dark one
// in child processes.
constexpr int kZoomCommand = 1302;
constexpr int kFitCommand = 1303;
// Given in rising order, though the list shows them from the largest down. The first and last are
// also the limits of the zoom, 10 and 800.
const int kPresets[] = {10, 25, 50, 100, 150, 200, 300, 400, 600, 800};

// A window with the main window's status bar: zoom controls in part 1, two parts.
struct StatusFixture {
    VGChromeWindow window;
    int scale = 1;

    explicit StatusFixture(bool zoom = true, int widthPoints = 640)
    {
        scale = int(VGTestScale());
        // The bars must exist before the zoom controls are added, and Relayout comes last because
        // it needs the width of those controls to place the part edges.
        window.OpenWithBars(widthPoints, 300, true, false);
        if (zoom)
            window.status.StatusBarAddZoomControlAndPDL(window, 1, kZoomCommand, kPresets, 10, kFitCommand, LKey());
        Relayout();
    }
    [[nodiscard]] bool Ready()
    {
        // Polls until the strip has a visible window and a real size. GTK widgets start with an
        // allocation of 1 by 1, so a width above 1 means that layout has happened.
        return VGTestWaitFor([this] {
                   GtkWidget* strip = Strip();
                   GdkWindow* w = strip ? gtk_widget_get_window(strip) : nullptr;
                   return w && gdk_window_is_viewable(w) && gtk_widget_get_allocated_width(strip) > 1;
               }) &&
               VGTestSettle();
    }
    void Relayout()
    {
        (void)window.RelayoutControls(window);
        int w = 0, h = 0;
        window.GetClientSize(w, h);
        const int z = window.status.StatusBarGetZoomControlWidthPixels();
        // The first part ends where the zoom controls begin and -1 gives the second the rest, so
        // part 1 is exactly z wide. A client 640 wide with z = 300 yields the edges 340 and -1.
        const int edges[] = {w - z, -1};
        window.status.StatusBarSetParts(2, edges);
    }
    GtkWidget* Strip() const { return LMacWindow::GetControlHandle(window.hView, kLStatusBarPainterId); }
    GtkWidget* Slider() const { return LMacWindow::GetControlHandle(window.hView, kLStatusBarSliderId); }
    GtkWidget* List() const { return LMacWindow::GetControlHandle(window.hView, kLStatusBarListId); }
    std::vector<std::string> Items() const
    {
        std::vector<std::string> out;
        // Reads the menu the user would see, not the bar's data, so a list that was not refreshed
        // shows up in the tests.
        GtkWidget* menu = LCocoaPullDownListImplGetMenu(List());
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* c = children; c; c = c->next) {
            GtkWidget* item = GTK_WIDGET(c->data);
            // Separators are menu items too, so they are sorted out first; otherwise they would be
            // read as entries with a label.
            if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
                out.push_back("-");
                continue;
            }
            if (!gtk_widget_get_visible(item)) continue;
            const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
            out.push_back(label ? label : "");
        }
        g_list_free(children);
        return out;
    }
    // Chooses an entry of the list as a click on it would.
    void Choose(const char* title)
    {
        const int index = LCocoaPullDownListImplFindItem(List(), title);
        // A failed ASSERT leaves just this helper, not the calling test, but it does keep a
        // negative index from reaching the menu lookup.
        ASSERT_GE(index, 0) << title;
        // Activating the item runs its handlers at once, without opening the menu.
        gtk_menu_item_activate(GTK_MENU_ITEM(LCocoaPullDownListImplGetMenuItem(List(), index)));
    }
    std::string LastItem() const
    {
        std::vector<std::string> items = Items();
        return items.empty() ? "" : items.back();
    }
    // A press and release at device pixels of the strip.
    void Click(int x, int y)
    {
        // The clock is shared by all fixtures and moves on by 1000 ms per click, so two clicks in
        // a row do not look like a double click.
        static guint32 time = 900000;
        time += 1000;
        // Aims at the middle of the pixel and converts to points. Pixel 21 at scale 2 becomes
        // 10.75, which lies inside that pixel and not on its border.
        VGTestClick(Strip(), (x + 0.5) / scale, (y + 0.5) / scale, time);
    }
};

}  // namespace

TEST(StatusBar, StripIsThirtyPointsAndLayoutTakesItOffTheHeight)
{
    VG_REQUIRE_GTK();
    StatusFixture f(false);
    ASSERT_TRUE(f.Ready());
    int w = 0, h = 0;
    f.window.GetClientSize(w, h);
    // The layout call changes its arguments in place, so it gets copies and the original size
    // stays available for the comparisons.
    int lw = w, lh = h;
    LStatusBar::StatusBarLayout(f.window.hView, lw, lh);
    EXPECT_EQ(lh, h - 30 * f.scale);
    EXPECT_EQ(f.window.status.painter.GetHeight(), 30 * f.scale);
    int x, y, sw, sh;
    f.window.GetControlPixels(kLStatusBarPainterId, x, y, sw, sh);
    EXPECT_EQ(x, 0);
    // The strip sits at the bottom: its top is the client height less its own height, the same
    // value that is left for the other controls.
    EXPECT_EQ(y, h - 30 * f.scale);
    EXPECT_EQ(sh, 30 * f.scale);
    EXPECT_EQ(LMacWindow::GetStatusBarHeightPixels(f.window.hView), 30 * f.scale);
    // The bar is found from the window's view; a window without the strip is left alone.
    EXPECT_EQ(LAssociatedData::getData(f.window.hView, kAssociatedStatusBarKey),
              reinterpret_cast<intptr_t>(&f.window.status));
    VGTestWindow plain;
    plain.Open(false);
    int pw = 100, ph = 100;
    LStatusBar::StatusBarLayout(plain.hView, pw, ph);
    EXPECT_EQ(ph, 100);
    plain.DestroyCommon();
    VGRunAtScaleTwo();
}

TEST(StatusBar, PartsTakeTheirEdgesAndTheZoomPartItsWidth)
{
    VG_REQUIRE_GTK();
    StatusFixture f;
    ASSERT_TRUE(f.Ready());
    LStatusBar& bar = f.window.status;
    const float cw = f.window.fCharWidthPixels, fh = f.window.fCharHeightPixels;
    const int e = bar.ZoomListWidthPixels();
    const int z = bar.StatusBarGetZoomControlWidthPixels();
    // Each product is rounded before the sum, and the order matters: for a height of 17, twice the
    // rounded 38.25 is 76, while rounding 76.5 once could give 77.
    EXPECT_EQ(z, VGRound(12 * cw) + 2 * VGRound(2.25 * fh) + 3 * VGRound(1.25 * cw) + e);
    // With the dialog units of 8 and 17 points at scale 1.
    if (cw == 8 && fh == 17) EXPECT_EQ(z, 96 + 76 + 30 + e);
    // The list is as wide as its contents need, up to a limit of 15 character widths, so the test
    // bounds it instead of naming a number.
    EXPECT_LE(e, VGRound(15 * cw));
    EXPECT_GT(e, 0);
    const int W = bar.painter.GetWidth();
    ASSERT_GT(W, z);
    EXPECT_EQ(bar.parts[0].width, W - z);
    EXPECT_EQ(bar.parts[1].width, z);
    // An edge below the previous one gives width 0; -1 takes the rest.
    const int edges[] = {300, 200, -1};
    bar.StatusBarSetParts(3, edges);
    EXPECT_EQ(bar.parts[0].width, 300);
    EXPECT_EQ(bar.parts[1].width, 0);
    // The last part starts at 300, the furthest edge so far, and not at the lower edge 200 given
    // just before it.
    EXPECT_EQ(bar.parts[2].width, W - 300);
    // More than eight parts are cut to eight; parts beyond the count keep their widths.
    const int many[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    bar.StatusBarSetParts(10, many);
    // The edges lie 10 apart, so each of the eight parts is 10 wide. The last two edges are
    // dropped.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bar.parts[i].width, 10) << i;
    VGRunAtScaleTwo();
}

TEST(StatusBar, ZoomRowIsLaidOutOverItsPart)
{
    VG_REQUIRE_GTK();
    StatusFixture f;
    ASSERT_TRUE(f.Ready());
    LStatusBar& bar = f.window.status;
    const float cw = f.window.fCharWidthPixels, fh = f.window.fCharHeightPixels;
    // Gap, button width and list width, all in pixels. Characters 8 wide give a gap of 10 and
    // buttons of 18.
    const int g = VGRound(1.25 * cw), b = VGRound(2.25 * cw), e = bar.ZoomListWidthPixels();
    const int x0 = bar.parts[0].width, pw = bar.parts[1].width;
    const LStatusBarZoomButton* out = bar.parts[1].pZoomOut;
    const LStatusBarZoomButton* in = bar.parts[1].pZoomIn;
    ASSERT_TRUE(out && in);
    // From the left the row holds a gap, the list, a gap and then this button. The other button is
    // placed from the right end, leaving 7 pixels free.
    EXPECT_EQ(out->x, x0 + 2 * g + e);
    EXPECT_EQ(in->x, x0 + pw - 7 - b);
    // For a character height of 17 the button starts at 6 and is 18 high, which leaves 6 below it
    // in a strip of 30.
    EXPECT_EQ(out->y, VGRound(0.36 * fh));
    EXPECT_EQ(out->width, b);
    EXPECT_EQ(out->height, VGRound(1.06 * fh));
    double lx, ly, lw, lh, sx, sy, sw, sh;
    ASSERT_TRUE(LViewGetFrame(f.List(), lx, ly, lw, lh));
    ASSERT_TRUE(LViewGetFrame(f.Slider(), sx, sy, sw, sh));
    // The widget frames are in points but the bar computes in pixels, so the expected values are
    // divided by the scale.
    const double k = f.scale;
    EXPECT_DOUBLE_EQ(lx, (x0 + g) / k);
    EXPECT_DOUBLE_EQ(lw, e / k);
    EXPECT_DOUBLE_EQ(sx, (x0 + 3 * g + e + b) / k);
    // The slider takes what is left between the buttons, with a gap on both sides. With units of 8
    // and 17 the part is 202 + e wide, so the slider gets 202 - 7 - 40 - 36 = 119 pixels whatever
    // the list's width.
    EXPECT_DOUBLE_EQ(sw, (pw - 7 - 4 * g - e - 2 * b) / k);
    // A zoom part at index 0 is never laid out.
    StatusFixture zero(false);
    ASSERT_TRUE(zero.Ready());
    zero.window.status.StatusBarAddZoomControlAndPDL(zero.window, 0, kZoomCommand, kPresets, 10, kFitCommand, LKey());
    double before[4], after[4];
    LViewGetFrame(zero.Slider(), before[0], before[1], before[2], before[3]);
    zero.Relayout();
    int cw2 = 0, ch2 = 0;
    zero.window.GetClientSize(cw2, ch2);
    LStatusBar::StatusBarLayout(zero.window.hView, cw2, ch2);
    LViewGetFrame(zero.Slider(), after[0], after[1], after[2], after[3]);
    // Both the new part edges and the layout call above ran in between, and neither may have moved
    // the slider.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i], after[i]) << i;
    VGRunAtScaleTwo();
}

TEST(StatusBar, ListReadsThePresetsThenFitThenTheCurrentZoom)
{
    VG_REQUIRE_GTK();
    StatusFixture f;
    ASSERT_TRUE(f.Ready());
    const std::vector<std::string> start = {"800%", "600%", "400%", "300%", "200%", "150%", "100%",
                                            "50%",  "25%",  "10%",  "-",    "Fit to View"};
    EXPECT_EQ(f.Items(), start);
    // Index 6 is "100%", counting from "800%" as 0, so the bar starts at 100. As that is a preset,
    // no extra entry follows "Fit to View" yet.
    EXPECT_EQ(f.window.PDLGetCurSel(kLStatusBarListId), 6);
    // Setting the position sends nothing and shows the current zoom after a separator.
    f.window.commands.clear();
    f.window.status.StatusBarSetZoomPosition(75, false);
    std::vector<std::string> expected = start;
    expected.push_back("-");
    expected.push_back("75%");
    EXPECT_EQ(f.Items(), expected);
    f.window.status.StatusBarSetZoomPosition(120, true);
    expected.back() = "120% (Auto)";
    // The entry for the current zoom is replaced, not added again: the list keeps its length when
    // 75 changes to 120.
    EXPECT_EQ(f.Items(), expected);
    EXPECT_EQ(f.window.status.StatusBarGetZoomPosition(), 120);
    f.window.status.StatusBarSetZoomPosition(5000, false);
    expected.back() = "800%";
    // 5000 is limited to the largest preset before it is stored and shown. The extra entry appears
    // even though "800%" is already among the presets.
    EXPECT_EQ(f.Items(), expected);
    EXPECT_EQ(f.window.status.StatusBarGetZoomPosition(), 800);
    EXPECT_TRUE(f.window.commands.empty());
    // Without presets: 100, 75, 50, 25 and 5, and no fit item with command -1.
    StatusFixture plain(false);
    ASSERT_TRUE(plain.Ready());
    plain.window.status.StatusBarAddZoomControlAndPDL(plain.window, 1, kZoomCommand, static_cast<const int*>(nullptr),
                                                      0, -1, LKey());
    EXPECT_EQ(plain.Items(), (std::vector<std::string>{"100%", "75%", "50%", "25%", "5%"}));
    // Without presets the limits come from the built-in list, so they run from 5 to 100.
    EXPECT_EQ(plain.window.status.nZoomMin, 5);
    EXPECT_EQ(plain.window.status.nZoomMax, 100);
}

TEST(StatusBar, ZoomInAndOutStepToTheNextTenWithinTheRange)
{
    VG_REQUIRE_GTK();
    StatusFixture f;
    ASSERT_TRUE(f.Ready());
    struct Case {
        int from;
        bool in;
        int to;
    };
    // A step goes to the next multiple of ten and does not simply add ten: 75 goes up to 80, not
    // 85, and 15 goes down to 10. At the limits 800 and 10 the value stays.
    const Case cases[] = {{75, true, 80}, {75, false, 70}, {80, true, 90}, {70, false, 60},
                          {800, true, 800}, {10, false, 10}, {795, true, 800}, {15, false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.in ? " in" : " out"));
        f.window.status.StatusBarSetZoomPosition(c.from, false);
        f.window.commands.clear();
        if (c.in)
            f.window.status.CmZoomIn();
        else
            f.window.status.CmZoomOut();
        EXPECT_EQ(f.window.status.StatusBarGetZoomPosition(), c.to);
        // The command is sent once even when the zoom is already at its limit and does not move.
        EXPECT_EQ(f.window.Ids(), std::vector<int>{kZoomCommand});
        EXPECT_EQ(f.LastItem(), std::to_string(c.to) + "%");
    }
}

TEST(StatusBar, SliderListAndButtonsSendTheZoomCommandOnce)
{
    VG_REQUIRE_GTK();
    StatusFixture f;
    ASSERT_TRUE(f.Ready());
    LStatusBar& bar = f.window.status;
    bar.StatusBarSetZoomPosition(100, false);
    f.window.commands.clear();
    // The slider reports to the bar, not as its own command.
    f.window.HandleHTBChange(kLStatusBarSliderId, 601);
    // Setting the value emits GTK's change signal before the call returns, so the command can be
    // checked straight away. The id 601 given for the slider above must not be recorded.
    gtk_range_set_value(GTK_RANGE(f.Slider()), 250);
    EXPECT_EQ(f.window.Ids(), std::vector<int>{kZoomCommand});
    EXPECT_EQ(f.LastItem(), "250%");
    // A list choice goes to the bar before the list's own command.
    f.window.commands.clear();
    f.Choose("50%");
    // The bar's command has to come first, so that the zoom is already up to date when the list's
    // own command arrives.
    EXPECT_EQ(f.window.Ids(), (std::vector<int>{kZoomCommand, kLStatusBarListId}));
    EXPECT_EQ(bar.StatusBarGetZoomPosition(), 50);
    EXPECT_EQ(f.LastItem(), "50%");
    // "Fit to View" sends its command and leaves the slider.
    f.window.commands.clear();
    f.Choose("Fit to View");
    EXPECT_EQ(f.window.Ids(), (std::vector<int>{kFitCommand, kLStatusBarListId}));
    // Fitting is left to whoever handles the command; the bar keeps 50 until it is given a new
    // position.
    EXPECT_EQ(bar.StatusBarGetZoomPosition(), 50);
    // A list of another id in the same window is not the bar's.
    f.window.AddPullDownList(700);
    // Text and value look just like an entry of the bar's list, so nothing but the control's id
    // can tell the two apart.
    f.window.PDLAddString(700, "150%", 150ul);
    f.window.commands.clear();
    GtkWidget* other = LMacWindow::GetControlHandle(f.window.hView, 700);
    gtk_menu_item_activate(GTK_MENU_ITEM(LCocoaPullDownListImplGetMenuItem(other, 0)));
    EXPECT_EQ(f.window.Ids(), std::vector<int>{700});
    EXPECT_EQ(bar.StatusBarGetZoomPosition(), 50);
    // The zoom buttons zoom on the press.
    const LStatusBarZoomButton* in = bar.parts[1].pZoomIn;
    const LStatusBarZoomButton* out = bar.parts[1].pZoomOut;
    f.window.commands.clear();
    // Clicks the middle of the button, in the same strip pixels that the button's fields use.
    f.Click(in->x + in->width / 2, in->y + in->height / 2);
    EXPECT_EQ(f.window.Ids(), std::vector<int>{kZoomCommand});
    EXPECT_EQ(bar.StatusBarGetZoomPosition(), 60);
    f.Click(out->x + out->width / 2, out->y + out->height / 2);
    // From 50 the first click went to 60, and this one brings it back to 50, so the disabled case
    // below starts from a known value.
    EXPECT_EQ(bar.StatusBarGetZoomPosition(), 50);
    // The release has to clear the pressed state, or the button would stay drawn as held down.
    EXPECT_FALSE(in->bPressed);
    // Disabled controls: clicks on the buttons do nothing.
    bar.StatusBarEnableZoomControl(false);
    // The list is a widget and turns insensitive, but the zoom buttons belong to the painted
    // strip, so the bar itself must refuse their clicks.
    EXPECT_FALSE(gtk_widget_get_sensitive(f.List()));
    f.window.commands.clear();
    f.Click(in->x + in->width / 2, in->y + in->height / 2);
    EXPECT_TRUE(f.window.commands.empty());
    EXPECT_EQ(bar.StatusBarGetZoomPosition(), 50);
    bar.StatusBarEnableZoomControl(true);
    VGRunAtScaleTwo();
}

TEST(StatusBar, TextsAreKeptWholeAndPaintedWithinTheirPart)
{
    VG_REQUIRE_GTK();
    VGPinAdwaita pin;
    StatusFixture f(false);
    ASSERT_TRUE(f.Ready());
    LStatusBar& bar = f.window.status;
    // 258 ASCII bytes, then a two-byte character across the old 259-byte cut, then more.
    std::string text(258, 'x');
    text += "\xC3\xA9 and the rest of a long status text";
    bar.StatusBarSetText(text.c_str(), 0);
    EXPECT_EQ(std::string(bar.parts[0].text.GetBuffer()), text);
    // Ignored: a null text, an index outside 0 to 7.
    bar.StatusBarSetText(nullptr, 0);
    bar.StatusBarSetText("far", 8);
    // Passing null leaves the old text in place; it does not clear it.
    EXPECT_EQ(std::string(bar.parts[0].text.GetBuffer()), text);
    // The count follows the highest text index set, not the edges: the fixture passed two edges,
    // yet with a text at 0 alone the count is 1. A text at index 2 raises it to 3.
    EXPECT_EQ(bar.nParts, 1);
    bar.StatusBarSetText("Second", 2);
    EXPECT_EQ(bar.nParts, 3);

    const int gap = VGRound(1.25 * f.window.fCharWidthPixels);
    // Part 1 is made exactly one gap wide, which leaves no room for text after its leading gap.
    // Part 2 begins at 200 points plus one gap.
    const int edges[] = {200 * f.scale, 200 * f.scale + gap, -1};
    bar.StatusBarSetParts(3, edges);
    bar.StatusBarSetText("Hidden text", 1);
    ASSERT_TRUE(VGTestSettle());
    // The strip is rendered once the layout has settled, so the picture shows the new parts and
    // texts.
    VGDarkRendering picture(f.Strip(), f.scale);
    // The long text ends inside part 0: nothing dark at the part's right edge.
    auto inkIn = [&](int x0, int x1) {
        int n = 0;
        // Starts at row 2 to leave out the line along the top. The light background is grey 200,
        // so a limit of 120 counts the text and not the ground.
        for (int y = 2; y < picture.Height(); ++y)
            for (int x = x0; x < x1 && x < picture.Width(); ++x) n += picture.Grey(x, y) < 120;
        return n;
    };
    EXPECT_GT(inkIn(gap, 200 * f.scale), 50);
    // This range covers the whole of part 1 and the leading gap of part 2. It catches both a long
    // text running over its edge and the hidden text being painted.
    EXPECT_EQ(inkIn(200 * f.scale, 200 * f.scale + 2 * gap), 0);
    // A part no wider than the gap shows no text; the next part starts after it.
    EXPECT_GT(inkIn(200 * f.scale + 2 * gap, 200 * f.scale + 2 * gap + 40 * f.scale), 10);
    VGRunAtScaleTwo();
}

TEST(StatusBar, PictureInTheLightLook)
{
    VG_REQUIRE_GTK();
    // The references used here show the light look, so a run with the dark variable set would
    // compare against the wrong picture.
    if (getenv(kVGDarkVariable)) GTEST_SKIP() << "light only";
    // The theme is pinned before the fixture creates its widgets and stays so until the test ends,
    // which keeps the pixels comparable.
    VGPinAdwaita pin;
    StatusFixture f(true, 500);
    ASSERT_TRUE(f.Ready());
    f.window.status.StatusBarSetText("Ready: 3 symbols selected", 0);
    ASSERT_TRUE(VGTestSettle());
    VGDarkRendering picture(f.Strip(), f.scale);
    // Flat grey 200 below the top line.
    EXPECT_EQ(picture.Grey(2, 20 * f.scale), 200);
    LImageBuffer image;
    picture.Image(image);
    // Each scale has its own reference, since the picture at scale 2 has twice as many pixels each
    // way.
    EXPECT_TRUE(VGGoldenMatches(image, f.scale == 2 ? "statusbar_light@2x" : "statusbar_light", 40, 80 * f.scale));
    VGRunAtScaleTwo();
}

TEST(StatusBar, DarkLookInAChildRun)
{
    VG_REQUIRE_GTK();
    // A child run must not start children of its own.
    if (VGTestInChild()) return;
    const VGTestChildResult run = VGTestRunChild("StatusBarDark.*:InfoBarDark.*", {{kVGDarkVariable, "1"}});
    EXPECT_TRUE(run.passed) << run.output;
    // The dark tests skip themselves when the variable is missing, and skipped tests still count
    // as passed. Searching the output makes sure that they really ran.
    EXPECT_EQ(run.output.find("[  SKIPPED ]"), std::string::npos) << run.output;
    // GDK takes the scale from the environment when it starts, so the second scale needs a process
    // of its own.
    const VGTestChildResult two =
        VGTestRunChild("StatusBarDark.*:InfoBarDark.*", {{kVGDarkVariable, "1"}, {"GDK_SCALE", "2"}});
    EXPECT_TRUE(two.passed) << two.output;
    EXPECT_EQ(two.output.find("[  SKIPPED ]"), std::string::npos) << two.output;
}

TEST(StatusBarDark, FlatGreyFortyEightWithLightText)
{
    // In a normal run this test steps aside; the child started by the test above sets the
    // variable.
    if (!getenv(kVGDarkVariable)) GTEST_SKIP() << "runs in the dark child";
    VG_REQUIRE_GTK();
    ASSERT_TRUE(VGDarkChildReady());
    VGPinAdwaita pin;
    StatusFixture f(true, 500);
    ASSERT_TRUE(f.Ready());
    ASSERT_TRUE(f.window.IsDarkThemeEnabled());
    f.window.status.StatusBarSetText("Ready: 3 symbols selected", 0);
    ASSERT_TRUE(VGTestSettle());
    VGDarkRendering picture(f.Strip(), f.scale);
    EXPECT_EQ(picture.Grey(2, 20 * f.scale), 48);
    // Row 0 is the line along the top, darker than the ground of 48.
    EXPECT_EQ(picture.Grey(2, 0), 32);
    // Counts light pixels in the left 150 points, where the text is. With units of 8 and 17 the
    // zoom part is at most 322 wide, so in 500 it starts no earlier than 178 and adds nothing to
    // the count.
    int light = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < 150 * f.scale; ++x) light += picture.Grey(x, y) > 150;
    EXPECT_GT(light, 20);
    LImageBuffer image;
    picture.Image(image);
    EXPECT_TRUE(VGGoldenMatches(image, f.scale == 2 ? "statusbar_dark@2x" : "statusbar_dark", 40, 80 * f.scale));
}

// The dark look of native controls: the cases of DarkLookChild run in child runs with the dark
// variant chosen through the variant record, once at scale 1 and once, with the painters'
// reference pictures, under GDK_SCALE=2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dark_sample.h"
#include "dark_testing.h"
#include "golden.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/combobox.h"
#include "llib/gtk/darkcaption.h"
#include "llib/gtk/darkcontrols.h"
#include "llib/gtk/groupbox.h"
#include "llib/gtk/input.h"
#include "llib/gtk/listview.h"
#include "llib/gtk/paintcontrolscrollview.h"
#include "llib/gtk/scrollbar.h"
#include "llib/gtk/statictext.h"
#include "llib/gtk/trackbar.h"
#include "llib/gtk/updown.h"
#include "llib/gui/darktheme.h"
#include "../windowimpl.h"

TEST(DarkLook, ChildRunsAtScaleOneAndTwo)
{
    VG_REQUIRE_GTK();
    // A child run executes the same test program, so without this a child that includes this case
    // would start children of its own.
    if (VGTestInChild()) return;
    // On a display of their own: the cases send pointer events placed from the window's origin,
    // and no other test's windows or pointer come in between there.
    const VGTestChildResult one = VGTestRunInPrivateDisplayWith("DarkLookChild.*", {{kVGDarkVariable, "1"}});
    EXPECT_TRUE(one.passed) << one.output;
    // GoogleTest counts a skipped case as passed, and the cases of DarkLookChild skip themselves
    // without the variable. The search for the marker keeps a run that did nothing from looking
    // like a success.
    EXPECT_EQ(one.output.find("[  SKIPPED ]"), std::string::npos) << one.output;
    // The painters' cases join in this second run alone: they need no dark child, so a plain run
    // of the program can cover them at scale 1, while scale 2 takes a process with GDK_SCALE set
    // from its start.
    const VGTestChildResult two = VGTestRunInPrivateDisplayWith("DarkLookChild.*:DarkPainter.*",
                                                                {{kVGDarkVariable, "1"}, {"GDK_SCALE", "2"}});
    EXPECT_TRUE(two.passed) << two.output;
    EXPECT_EQ(two.output.find("[  SKIPPED ]"), std::string::npos) << two.output;
}

namespace {

// A shown window of the dark variant holding one control of every kind.
class DarkLookChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp before a window exists; GoogleTest then passes over the case's
        // body but still runs TearDown, which is why that one checks hView.
        if (!getenv(kVGDarkVariable)) GTEST_SKIP() << "runs in the dark child";
        VG_REQUIRE_GTK();
        ASSERT_TRUE(VGDarkChildReady());
        scale = int(LMacWindow::GetBackingScaleFactor(nullptr));
    }
    void TearDown() override
    {
        if (window.hView) window.DestroyCommon();
        VGTestSettle();
    }

    void OpenSample(bool dark)
    {
        // This is the window's own permission. The process stays in the dark variant either way,
        // so OpenSample(false) gives a light window in a dark program.
        window.bDarkThemeAllowed = dark;
        window.Open(false);
        VGDarkSampleControls(window);
        window.ShowWindow(true);
        ASSERT_TRUE(VGTestWaitFor([&] {
            // Control 10 has the highest id of the sample. A GTK widget without an allocation
            // reports a width of 1, so a width above 50 shows that the layout has been done.
            GtkWidget* last = Control(10);
            return gtk_widget_get_mapped(window.pNativeWindow) && last && gtk_widget_get_allocated_width(last) > 50;
        }));
        // Pointer events are placed from the window's origin.
        ASSERT_TRUE(VGTestWaitPlaced(window.pNativeWindow)) << "the window kept moving";
    }

    GtkWidget* Control(int id) { return LMacWindow::GetControlHandle(window.hView, id); }

    VGTestWindow window;
    int scale = 1;
};

}  // namespace

TEST_F(DarkLookChild, VariantRecordChoosesTheLookAndIsKept)
{
    EXPECT_TRUE(LDarkThemeIsEnabledGlobal());
    char record[260];
    _LUserSettingGetString("Software", "SVar", "", record);
    EXPECT_STREQ(record, "VELLUMGRAPHDarkv2on");  // read, nothing drawn
}

TEST_F(DarkLookChild, SampleDialogRendersInThePalette)
{
    OpenSample(true);
    ASSERT_TRUE(window.IsDarkThemeEnabled());
    for (int id = 1; id <= 10; ++id) EXPECT_TRUE(LViewIsDarkThemeEnabled(Control(id))) << id;
    {
        VGDarkRendering push(Control(1), scale);
        EXPECT_EQ(push.Grey(0, push.Height() / 2), 32);  // the frame
        EXPECT_EQ(push.Grey(push.Width() / 2, 0), 32);
    }
    {
        // The idle box is grey 48 inside its black outline.
        VGDarkRendering check(Control(2), scale);
        // The box side is 1.75 character widths, rounded, and its distance from the left equals
        // its distance from the top. With a character width of 8 and a height of 20 pixels, s is
        // 14 and off is 3: the outline is at x = 3 and the fill starts at x = 4, read in row 10.
        const int s = int(1.75 * window.fCharWidthPixels + 0.5), off = (check.Height() - s) / 2;
        EXPECT_EQ(check.Grey(off, off + s / 2), 0);
        EXPECT_EQ(check.Grey(off + 1, off + s / 2), 48);
    }
    {
        // The title is grey 205 over the window's grey.
        VGDarkRendering group(Control(4), scale);
        // Glyph edges are blended, so the lightest pixel of the first text line is taken instead
        // of a fixed one.
        EXPECT_NEAR(group.Lightest(0, 0, group.Width(), int(window.fCharHeightPixels)), 205, 2);
    }
    {
        VGDarkRendering line(Control(5), scale);
        EXPECT_EQ(line.Grey(line.Width() / 2, 0), 32);
    }
    {
        VGDarkRendering pull(Control(6), scale);
        EXPECT_EQ(pull.Grey(pull.Width() / 4, pull.Height() / 2), 48);
    }
}

TEST_F(DarkLookChild, WindowWithoutTheFlagRendersLight)
{
    OpenSample(false);
    ASSERT_FALSE(window.IsDarkThemeEnabled());
    for (int id = 1; id <= 10; ++id) EXPECT_FALSE(LViewIsDarkThemeEnabled(Control(id))) << id;
    VGDarkRendering push(Control(1), scale);
    EXPECT_GT(push.Lightest(0, 0, push.Width(), push.Height()), 200);  // the toolkit's light button
    VGDarkRendering check(Control(2), scale);
    EXPECT_GT(check.Lightest(0, 0, check.Height(), check.Height()), 200);
}

TEST_F(DarkLookChild, ControlsJoinTheLookWhenTheWindowTurnsDarkAndAfter)
{
    OpenSample(false);
    GtkWidget* before = Control(1);
    ASSERT_FALSE(LViewIsDarkThemeEnabled(before));
    window.AddStatic(30, "Label", LStaticFlags(), 200, 130, 60, 20);
    double red, green, blue;
    EXPECT_FALSE(LCocoaTextStaticImplGetBackground(Control(30), red, green, blue));
    window.DarkThemeInitLXA();
    ASSERT_TRUE(window.IsDarkThemeEnabled());
    EXPECT_TRUE(LViewIsDarkThemeEnabled(before));
    ASSERT_TRUE(LCocoaTextStaticImplGetBackground(Control(30), red, green, blue));  // grey 75 behind white
    EXPECT_NEAR(green, 75 / 255.0, 1e-3);
    // A painter hangs on its widget as object data under the key of its kind, so a pointer there
    // means that one is attached.
    EXPECT_NE(g_object_get_data(G_OBJECT(before), "kControlDarkThemePushButtonKey"), nullptr);
    window.AddPushButton(20, "Later", 200, 160, 80, 24);
    EXPECT_TRUE(LViewIsDarkThemeEnabled(Control(20)));
    EXPECT_NE(g_object_get_data(G_OBJECT(Control(20)), "kControlDarkThemePushButtonKey"), nullptr);
    // And the window turned light again takes them all back.
    window.DisableDarkTheme();
    EXPECT_FALSE(LViewIsDarkThemeEnabled(before));
    EXPECT_EQ(g_object_get_data(G_OBJECT(before), "kControlDarkThemePushButtonKey"), nullptr);
}

TEST_F(DarkLookChild, EnablingTwiceKeepsOnePainterAndTheContentViewDecides)
{
    OpenSample(true);
    GtkWidget* push = Control(1);
    void* painter = g_object_get_data(G_OBJECT(push), "kControlDarkThemePushButtonKey");
    ASSERT_NE(painter, nullptr);
    LViewEnableDarkTheme(push, true);
    // The same pointer shows that the second call neither replaced the painter nor attached
    // another in its place.
    EXPECT_EQ(g_object_get_data(G_OBJECT(push), "kControlDarkThemePushButtonKey"), painter);
    LViewEnableDarkTheme(push, false);
    EXPECT_EQ(g_object_get_data(G_OBJECT(push), "kControlDarkThemePushButtonKey"), nullptr);

    // Under a content view without a dark background the flag stays off, and asking later
    // re-tries; a view outside any window turns dark at once.
    LCocoaWindowContentViewSetDarkBackground(window.hView, false);
    LViewEnableDarkTheme(push, true);
    EXPECT_FALSE(LViewIsDarkThemeEnabled(push));
    EXPECT_EQ(g_object_get_data(G_OBJECT(push), "kControlDarkThemePushButtonKey"), nullptr);
    LCocoaWindowContentViewSetDarkBackground(window.hView, true);
    LViewEnableDarkTheme(push, true);
    EXPECT_TRUE(LViewIsDarkThemeEnabled(push));
    // A new widget starts with a floating reference and this one gets no parent to take it, so the
    // test takes it and gives it back after the destroy.
    GtkWidget* loose = g_object_ref_sink(LCocoaButtonImplNew(0, 0, 40, 20, nullptr));
    LCocoaButtonImplSetTypeCheckBox(loose);
    LViewEnableDarkTheme(loose, true);
    EXPECT_TRUE(LViewIsDarkThemeEnabled(loose));
    EXPECT_NE(g_object_get_data(G_OBJECT(loose), "kControlDarkThemeCheckBoxKey"), nullptr);
    gtk_widget_destroy(loose);
    g_object_unref(loose);
}

TEST_F(DarkLookChild, StepperHotHalfFollowsThePointer)
{
    OpenSample(true);
    GtkWidget* stepper = LCocoaInputUpDownImplStepper(Control(8));
    auto* painter = static_cast<LUpDownDark*>(g_object_get_data(G_OBJECT(stepper), "kControlDarkThemeUpDownKey"));
    ASSERT_NE(painter, nullptr);
    // The halves are laid out once the stepper has its final size, which a busy machine gives late.
    double w = 0, h = 0;
    auto inside = [](const LGuiImageRect& r, double x, double y) {
        return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
    };
    // The size is read anew on each try, and w and h keep the values of the last one for the
    // events below. Both test points, at a quarter and three quarters of the height, must lie in
    // their halves: 5.5 and 16.5 for a height of 22.
    ASSERT_TRUE(VGTestWaitFor([&] {
        w = gtk_widget_get_allocated_width(stepper);
        h = gtk_widget_get_allocated_height(stepper);
        return painter->rcUp.height > 0 && inside(painter->rcUp, w / 2, h / 4) &&
               inside(painter->rcDown, w / 2, 3 * h / 4);
    })) << "the stepper's halves never matched its size";
    VGDarkPointer(stepper, stepper, GDK_ENTER_NOTIFY, w / 2, h / 4);
    EXPECT_TRUE(painter->bUpHot);
    EXPECT_FALSE(painter->bDownHot);
    VGDarkPointer(stepper, stepper, GDK_MOTION_NOTIFY, w / 2, 3 * h / 4);
    EXPECT_FALSE(painter->bUpHot);
    EXPECT_TRUE(painter->bDownHot);
    // The last motion was in the lower half, and no motion comes before this press, so the press
    // itself has to move the state to the upper half.
    VGDarkPointer(stepper, stepper, GDK_BUTTON_PRESS, w / 2, h / 4);
    EXPECT_TRUE(painter->bUpPressed);
    EXPECT_FALSE(painter->bDownHot);
    VGDarkPointer(stepper, stepper, GDK_LEAVE_NOTIFY, w + 5, h + 5);
    EXPECT_FALSE(painter->bUpHot || painter->bDownHot || painter->bUpPressed || painter->bDownPressed);
    VGDarkPointer(stepper, stepper, GDK_BUTTON_RELEASE, w + 5, h + 5);
}

TEST_F(DarkLookChild, ComboBoxArrowZoneAloneShowsPressed)
{
    OpenSample(true);
    GtkWidget* combo = Control(7);
    auto* painter = static_cast<LComboBoxDark*>(g_object_get_data(G_OBJECT(combo), "kControlDarkThemeComboBoxKey"));
    ASSERT_NE(painter, nullptr);
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo));
    const double w = gtk_widget_get_allocated_width(combo), h = gtk_widget_get_allocated_height(combo);
    // This press is on the text part, 10 units from the left edge; the later one is 5 units from
    // the right edge, on the arrow.
    VGDarkPointer(entry, combo, GDK_BUTTON_PRESS, 10, h / 2);
    EXPECT_FALSE(painter->bPressed);
    VGDarkPointer(entry, combo, GDK_BUTTON_RELEASE, 10, h / 2);
    VGDarkPointer(combo, combo, GDK_BUTTON_PRESS, w - 5, h / 2);
    EXPECT_TRUE(painter->bPressed);
    VGDarkPointer(combo, combo, GDK_BUTTON_RELEASE, w - 5, h / 2);
    EXPECT_FALSE(painter->bPressed);
}

TEST_F(DarkLookChild, ScrollViewCornerOnlyBetweenTwoScrollers)
{
    window.Open(true);
    struct Case {
        const char* what;
        // The view is 200 by 150. A document of 1000 by 1000 overflows both ways and needs two
        // scrollers; one of 50 by 1000 overflows downwards and needs one.
        int docW, docH;
        bool corner;
    } const cases[] = {{"both scrollers", 1000, 1000, true}, {"vertical only", 50, 1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GtkWidget* scroll = LCustomCocoaScrollViewNew(0, 0, 200, 150, 30);
        GtkWidget* document = gtk_drawing_area_new();
        gtk_widget_set_size_request(document, c.docW, c.docH);
        gtk_container_add(GTK_CONTAINER(scroll), document);
        gtk_fixed_put(GTK_FIXED(window.hView), scroll, 0, 0);
        gtk_widget_show_all(scroll);
        LViewEnableDarkTheme(scroll, true);
        ASSERT_TRUE(LViewIsDarkThemeEnabled(scroll));
        ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_allocated_width(scroll) >= 200; }));
        VGDarkRendering r(scroll, scale);
        // The point lies just inside the lower right corner. The comparison works both ways: grey
        // 75 has to be there with two scrollers and must not be there with one.
        EXPECT_EQ(r.Grey(r.Width() - 2, r.Height() - 2) == 75, c.corner);
        gtk_widget_destroy(scroll);
    }
}

TEST_F(DarkLookChild, DisabledSliderIsVeiledOverItsHueStrip)
{
    OpenSample(true);
    GtkWidget* slider = Control(10);
    ASSERT_TRUE(LCocoaTrackBarImplIsDark(slider));
    LCocoaTrackBarImplEnableHueFilling(slider, true);
    // Allocations are in GTK's units and the rendering is in pixels, hence the scale.
    const int y = gtk_widget_get_allocated_height(slider) * scale / 2;
    const int x = 30 * scale;
    int enabled[3], disabled[3];
    {
        VGDarkRendering r(slider, scale);
        for (int i = 0; i < 3; ++i) enabled[i] = r.Channel(x, y, i);
    }
    // Equal channels, a grey, would give 0 here; a pure red gives 255 + 255 = 510.
    EXPECT_GT(std::abs(enabled[2] - enabled[0]) + std::abs(enabled[1] - enabled[0]), 100);  // a strong hue
    window.EnableControl(slider, false);
    {
        VGDarkRendering r(slider, scale);
        for (int i = 0; i < 3; ++i) disabled[i] = r.Channel(x, y, i);
    }
    // The veil is grey 75 at alpha 150 of 255, so 105 parts of the old colour remain: a channel of
    // 255 becomes 149 and one of 0 becomes 44.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(disabled[i], (enabled[i] * 105 + 75 * 150) / 255, 3) << i;
}

TEST_F(DarkLookChild, ListTakesThePaletteFromTheStyleSheet)
{
    window.Open(true);
    static const LVColDynamicGlobal kColumns[] = {{"Name", 20, 0, false}, {nullptr, -1, 4, false}};
    window.AddList(40, LListFlags());
    window.LVInit(40, kColumns);
    window.MoveControlPixels(40, 0, 0, 200, 120);
    GtkWidget* list = window.ControlGetRealControlHandle(40);
    ASSERT_TRUE(GTK_IS_TREE_VIEW(list));
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_allocated_height(list) > 60; }));
    LDarkThemeInitChildControls(window.hView, true);  // as a dialog built from a layout does
    ASSERT_TRUE(LViewIsDarkThemeEnabled(list));
    VGDarkRendering r(list, scale);
    // No rows were added, so this point near the lower edge shows the list's empty ground.
    EXPECT_EQ(r.Grey(r.Width() / 2, r.Height() - 4), 48);
}

// A dark push button and check box with the keyboard focus draw the blue focus ring over their
// whole bounds, over what their painters draw; without the focus, none.
TEST_F(DarkLookChild, FocusedButtonsDrawTheRingOverTheirBounds)
{
    OpenSample(true);
    // The window has the keyboard, as the active window of the screen.
    GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
    // gdk_event_free gives back a reference to the event's window, so the event has to hold one of
    // its own.
    focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window.pNativeWindow)));
    focus->focus_change.in = TRUE;
    // Sending the event marks the window active without the help of a window manager; the focus of
    // a control inside it depends on that.
    gtk_widget_send_focus_change(window.pNativeWindow, focus);
    gdk_event_free(focus);
    ASSERT_TRUE(gtk_window_is_active(GTK_WINDOW(window.pNativeWindow)));
    const struct {
        int id;
        const char* golden;
    } cases[] = {{1, "dark_focus_push"}, {2, "dark_focus_check"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        GtkWidget* view = Control(c.id);
        ASSERT_NE(view, nullptr);
        // Draws the control anew on each call, so the same check serves before and after the focus
        // arrives. The channels run blue, green, red, so the test asks for a strong blue with
        // little of the other two.
        const auto ringAtLeftEdge = [&] {
            VGDarkRendering drawn(view, scale);
            const int y = drawn.Height() / 2;
            return drawn.Channel(0, y, 0) > 200 && drawn.Channel(0, y, 1) < 60 && drawn.Channel(0, y, 2) < 60;
        };
        // In the second round the focus is still on the first control; clearing it gives both
        // rounds the same start.
        gtk_window_set_focus(GTK_WINDOW(window.pNativeWindow), nullptr);
        EXPECT_FALSE(ringAtLeftEdge()) << "no ring without the focus";
        // As after Tab: the focus shows.
        gtk_window_set_focus_visible(GTK_WINDOW(window.pNativeWindow), TRUE);
        // Having the focus is not enough: gtk_widget_has_visible_focus also asks for the window's
        // focus-visible flag, set just above.
        gtk_widget_grab_focus(view);
        ASSERT_TRUE(gtk_widget_has_visible_focus(view));
        EXPECT_TRUE(ringAtLeftEdge()) << "the ring along the bounds";
        VGDarkRendering drawn(view, scale);
        LImageBuffer picture;
        drawn.Image(picture);
        const std::string golden = std::string(c.golden) + (scale == 2 ? "@2x" : "");
        // The last limit grows with the picture's area: 80 by 24 pixels give 42, and 160 by 48
        // give 157.
        EXPECT_TRUE(VGGoldenMatches(picture, golden.c_str(), 40, (drawn.Width() * drawn.Height()) / 50 + 4));
    }
}

// Static texts, group boxes and separators: layout flags, colours, reading texts back, the
// frames of the adding forms, and the order of group boxes among the other controls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../staticsupport.h"
#include "../windowimpl.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/groupbox.h"
#include "llib/gtk/hyperlink.h"
#include "llib/gtk/statictext.h"
#include "static_fixture.h"

namespace {

// Builds statics, links, group boxes and separators through a VGStaticsWindow under integer ids,
// then compares the GTK widgets behind them with what was asked for. Window calls go in by id;
// results come back through View(id), which hands the widget to the impl accessors, Pango or the
// style context. Tests that read a text layout first wait until the label is mapped and settled,
// as line breaks and offsets depend on the allocated size. Frames are expected in points while the
// calls ending in Pixels take device pixels, so numbers are multiplied or divided by the backing
// scale factor. The dark look is tested by running the same test again in a child process.
const char kLongText[] = "The quick brown fox jumps over the lazy dog and keeps on running far away";

}  // namespace

TEST(StaticText, EllipsisModesShapeTheLayout)
{
    VG_REQUIRE_GTK();
    struct Case {
        int ellipsis;
        PangoEllipsizeMode mode;
        bool oneLine;
    };
    const Case cases[] = {
        {0, PANGO_ELLIPSIZE_NONE, false},
        {1, PANGO_ELLIPSIZE_MIDDLE, true},
        {2, PANGO_ELLIPSIZE_END, true},
    };
    VGStaticsWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ellipsis);
        // The mode also serves as id offset and row number: the labels get ids 100, 101 and 102
        // and start at pixel rows 10, 70 and 130.
        const int id = 100 + c.ellipsis;
        LStaticFlags flags;
        flags.nEllipsis = c.ellipsis;
        window.AddStatic(id, kLongText, flags);
        // The width of 120 points is too small for the long text on one line, and the height
        // leaves room for a second one. Scaling both keeps the wrapping the same at scale 2.
        window.MoveControlPixels(id, 10, 10 + 60 * c.ellipsis, int(120 * window.GetBackingScaleFactor()),
                                 int(50 * window.GetBackingScaleFactor()));
        ASSERT_TRUE(window.WaitMapped(id));
        ASSERT_TRUE(VGTestSettle());
        GtkLabel* label = GTK_LABEL(window.View(id));
        EXPECT_EQ(gtk_label_get_ellipsize(label), c.mode);
        PangoLayout* layout = gtk_label_get_layout(label);
        // Pango reports here whether the text was really shortened, not just which mode is set, so
        // a label wide enough for the whole text would fail the test for modes 1 and 2.
        EXPECT_EQ(pango_layout_is_ellipsized(layout), c.oneLine);
        if (c.oneLine)
            EXPECT_EQ(pango_layout_get_line_count(layout), 1);
        else
            EXPECT_GT(pango_layout_get_line_count(layout), 1);
        // The text itself is kept whole.
        char text[260];
        // The dots exist in the Pango layout alone; reading back must return the stored text,
        // whichever mode is on.
        window.GetStaticText(id, text);
        EXPECT_STREQ(text, kLongText);
    }
}

TEST(StaticText, BottomAlignmentOnlyThroughTheUnplacedForm)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    const double s = window.GetBackingScaleFactor();
    LStaticFlags flags;
    flags.nVertAlign = 2;
    window.AddStatic(1, "Low", flags);
    window.MoveControlPixels(1, 0, 0, int(100 * s), int(60 * s));
    // The same flags go to both forms. The one with a frame is expected to drop the alignment,
    // which then reads back as 0 instead of 2.
    window.AddStatic(2, "High", flags, 120, 0, 100, 60);
    ASSERT_TRUE(window.WaitMapped(1));
    ASSERT_TRUE(window.WaitMapped(2));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(LCocoaTextStaticImplGetVAlign(window.View(1)), 2);
    EXPECT_EQ(LCocoaTextStaticImplGetVAlign(window.View(2)), 0);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        GtkWidget* view = window.View(id);
        GtkAllocation allocation;
        gtk_widget_get_allocation(view, &allocation);
        int x = 0, y = 0;
        gtk_label_get_layout_offsets(GTK_LABEL(view), &x, &y);
        PangoRectangle ink, logical;
        // The logical rectangle is used because it covers the full line height. The ink rectangle
        // would depend on the letters, such as the missing descender in "Low".
        pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(view)), &ink, &logical);
        const int top = y - allocation.y;
        if (id == 1)
            EXPECT_NEAR(top + logical.height, allocation.height, 1);
        else
            EXPECT_NEAR(top, 0, 1);
    }
}

TEST(StaticText, BackgroundFollowsTheBrushAlphaAndColourTheHighBytes)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddStatic(1, "Text");
    GtkWidget* view = window.View(1);
    double r, g, b;
    EXPECT_FALSE(LCocoaTextStaticImplGetBackground(view, r, g, b));
    // Channels have 16 bits and are cut to their high byte: 0xFF00 becomes 255, 0x8000 becomes 128
    // and 0x00FF becomes 0. Dividing by 65535 instead would miss the tolerance for green and blue.
    window.SetStaticTextBackgroundColor(1, LGuiSolidBrush(LGuiColorAlpha(0xFF00, 0x8000, 0x00FF)));
    ASSERT_TRUE(LCocoaTextStaticImplGetBackground(view, r, g, b));
    EXPECT_NEAR(r, 1.0, 1e-6);
    EXPECT_NEAR(g, 128 / 255.0, 1e-6);
    EXPECT_NEAR(b, 0.0, 1e-6);  // only the high byte counts
    window.SetStaticTextBackgroundColor(1, LGuiTransparentBrush());
    // A transparent brush removes the background altogether, so the getter reports none again
    // rather than a black one.
    EXPECT_FALSE(LCocoaTextStaticImplGetBackground(view, r, g, b));

    window.SetStaticTextColor(1, LGuiColor(0x1000, 0x2000, 0x30FF));
    GdkRGBA colour;
    // The colour is read from the style context, so this tests what the label is really drawn
    // with. 0x30FF counts as 48, its low byte being dropped.
    gtk_style_context_get_color(gtk_widget_get_style_context(view), gtk_widget_get_state_flags(view), &colour);
    EXPECT_NEAR(colour.red, 16 / 255.0, 1e-3);
    EXPECT_NEAR(colour.green, 32 / 255.0, 1e-3);
    EXPECT_NEAR(colour.blue, 48 / 255.0, 1e-3);

    // Other classes and unknown ids are left alone.
    window.AddPushButton(2, "Push", 0, 0, 80, 21);
    window.SetStaticTextBackgroundColor(2, LGuiSolidBrush(LGuiColorAlpha(0xFF00, 0, 0)));
    window.SetStaticTextColor(4242, LGuiColor(0, 0, 0));
    // Id 2 belongs to a push button, so the static's setter must not touch it; the caption still
    // reads "Push" below.
    window.SetStaticText(2, "Changed");
    char text[260];
    EXPECT_STREQ(window.GetButtonText(2, text), "Push");
}

TEST(StaticText, GetStaticTextReadsStaticsLinksAndButtonsOnly)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddStatic(1, "Static");
    window.AddHyperLink(2, "Link");
    window.AddPushButton(3, "Button", 0, 0, 80, 21);
    window.AddGroup(4, "Group");
    window.AddComboBox(5, 0, 0, 100);
    window.CBSetText(5, "Combo");
    struct Case {
        int id;
        const char* text;
    };
    // The group and the combo box do have a text, yet they read as empty, just like the unknown id
    // 4242.
    const Case cases[] = {{1, "Static"}, {2, "Link"}, {3, "Button"}, {4, ""}, {5, ""}, {4242, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The old content shows that an empty result was really written: a call that returned
        // early without touching the buffer would leave "stale" behind.
        char text[260] = "stale";
        EXPECT_STREQ(window.GetStaticText(c.id, text), c.text);
    }
    window.SetStaticText(1, "New text");
    char text[260];
    EXPECT_STREQ(window.GetStaticText(1, text), "New text");
}

TEST(StaticText, LongTextIsCutOnACharacterBoundary)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    // 258 ASCII bytes and a two-byte character: the character would end at byte 260.
    std::string text(258, 'a');
    text += "\xC3\xA9";
    window.AddStatic(1, text.c_str());
    char buffer[260];
    window.GetStaticText(1, buffer);
    // The buffer holds 259 bytes and the terminator. A plain cut there would keep the first half
    // of the two-byte character and leave invalid UTF-8, so the whole character goes and 258 bytes
    // remain.
    EXPECT_EQ(std::string(buffer), std::string(258, 'a'));
    // Invalid UTF-8 sets an empty text rather than garbage.
    window.SetStaticText(1, "\xFF\xFE");
    EXPECT_STREQ(window.GetStaticText(1, buffer), "");
}

TEST(Statics, FramesOfTheAddingForms)
{
    VG_REQUIRE_GTK();
    {
        // The inner block destroys this window before the run at scale two starts.
        VGStaticsWindow window;
        const double s = window.GetBackingScaleFactor();
        EXPECT_EQ(s, VGStaticsScale());
        // One line is 1.23 character heights, rounded to a whole number: a height of 17 gives
        // 20.91 and so 21.
        const double line = int(1.23 * window.fCharHeightPixels + 0.5);
        window.AddStatic(1, "Unplaced");
        // Controls added without a frame are parked above the top edge until they are moved. Even
        // the ones 30 high end at -270.
        VGExpectFrame(window.View(1), 0, -300, 8, line);
        window.AddStatic(2, "Placed", LStaticFlags(), 10, 20, 30, 17);
        VGExpectFrame(window.View(2), 10, 20, 30, 17);
        window.AddHLine(3);
        VGExpectFrame(window.View(3), 0, -300, 500, 30);
        window.AddHLine(4, 5, 6, 70);
        VGExpectFrame(window.View(4), 5, 6, 70, 1);
        window.AddPullDownList(5);
        VGExpectFrame(window.View(5), 0, -300, 500, 30);
        window.AddPullDownList(6, 10, 40, 120, 21);
        VGExpectFrame(window.View(6), 10, 40, 120, 24);  // three points taller
        window.AddComboBox(7, 10, 70, 150);
        // The form takes no height. The 24 is the 21 seen in the dark look plus the same three
        // points that the pull-down list gains.
        VGExpectFrame(window.View(7), 10, 70, 150, 24);
        window.AddGroup(8, "Group");
        // Unlike the other unplaced controls, a group box starts with an empty frame at the
        // origin.
        VGExpectFrame(window.View(8), 0, 0, 0, 0);
        window.AddHyperLink(9, "Link");
        VGExpectFrame(window.View(9), 0, -300, 8, line);
        // Pixels against points: at scale 2 the first is half the size of the second.
        window.AddHyperLink(10, "Pixels", "https://example.org", 200, 100, 80, 20);
        // At scale 2 this expects 100, 50, 40 and 10 from the numbers passed in.
        VGExpectFrame(window.View(10), 200 / s, 100 / s, 80 / s, 20 / s);
        window.AddHyperLinkWithStyle(11, "Points", "https://example.org", 0, 200, 100, 80, 20);
        VGExpectFrame(window.View(11), 200, 100, 80, 20);
        // Pictures take client pixels.
        window.AddBitmap(12, 20, 40, 64, 32);
        VGExpectFrame(window.View(12), 20 / s, 40 / s, 64 / s, 32 / s);
        // Moving a combo box is the window's control move.
        window.MoveComboBoxPixels(7, 0, 0, 100, 30);
        int x, y, w, h;
        window.GetControlPixels(7, x, y, w, h);
        // The extra three points apply to the width as well, and come back in pixels: 103 at scale
        // 1 and 106 at scale 2.
        EXPECT_EQ(w, 100 + 3 * int(s));
    }
    EXPECT_TRUE(VGStaticsRunAtScaleTwo());
}

TEST(GroupBox, RadioButtonsBeforeAndAfterFormSeparateGroups)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddRadioButton(1, "One", 10, 10, 80, 20);
    window.AddRadioButton(2, "Two", 10, 30, 80, 20);
    window.AddGroup(3, "Choices", 0, 0, 200, 100);
    window.AddRadioButton(4, "Three", 10, 60, 80, 20);
    // Radio buttons that exclude each other share a parent widget, so comparing parents shows the
    // grouping. The group box added between ids 2 and 4 ends the first run.
    GtkWidget* one = gtk_widget_get_parent(window.View(1));
    EXPECT_EQ(gtk_widget_get_parent(window.View(2)), one);
    EXPECT_NE(gtk_widget_get_parent(window.View(4)), one);
    window.SetRadioCheck(1, true);
    window.SetRadioCheck(4, true);
    // Checking button 4 must leave button 1 checked, which holds only if they are in different
    // groups.
    EXPECT_TRUE(window.GetRadioCheck(1));
    EXPECT_TRUE(window.GetRadioCheck(4));
}

TEST(GroupBox, LiesBehindEveryOtherControl)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddStatic(1, "Label", LStaticFlags(), 20, 20, 100, 20);
    window.AddGroup(2, "Group", 0, 0, 200, 100);
    GList* children = gtk_container_get_children(GTK_CONTAINER(window.hView));
    ASSERT_NE(children, nullptr);
    // The box was added last but must come first in the child list, or it would cover the label.
    EXPECT_EQ(GTK_WIDGET(children->data), window.View(2));
    // GTK hands over the list but not the widgets in it, so just the list is freed.
    g_list_free(children);
    const double s = window.GetBackingScaleFactor();
    // The label is found over the box; the box where nothing else is.
    EXPECT_EQ(window.GetControlAtPoint(int(30 * s), int(25 * s)), 1);
    // The label keeps its place.
    VGExpectFrame(window.View(1), 20, 20, 100, 20);
}

TEST(GroupBox, EmptyTitleHidesTheTitle)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddGroup(1, "Options", 0, 0, 200, 100);
    GtkWidget* view = window.View(1);
    ASSERT_TRUE(LIsCocoaGroupImpl(view));
    char title[260];
    LCocoaGroupImplGetTitle(view, title);
    EXPECT_STREQ(title, "Options");
    EXPECT_NE(gtk_frame_get_label_widget(GTK_FRAME(view)), nullptr);
    LCocoaGroupImplSetTitle(view, "");
    // An empty title takes the label widget out of the frame instead of leaving a blank one, and
    // the title getter has to cope with that.
    EXPECT_EQ(gtk_frame_get_label_widget(GTK_FRAME(view)), nullptr);
    LCocoaGroupImplGetTitle(view, title);
    EXPECT_STREQ(title, "");
    // Disabling through the window reaches the box.
    EXPECT_TRUE(LCocoaGroupImplIsEnabled(view));
    LMacWindow::EnableControl(view, false);
    EXPECT_FALSE(LCocoaGroupImplIsEnabled(view));
}

TEST(GroupBox, SeparatorOrientationFollowsItsFrame)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddVLine(1);
    const double s = window.GetBackingScaleFactor();
    window.MoveControlPixels(1, 10, 10, int(1 * s), int(80 * s));
    EXPECT_FALSE(LCocoaSeparatorImplIsHorizontal(window.View(1)));
    // Although added as a vertical line, the separator turns horizontal once its frame is wider
    // than high: 1 by 80 is vertical, 80 by 1 horizontal.
    window.MoveControlPixels(1, 10, 10, int(80 * s), int(1 * s));
    EXPECT_TRUE(LCocoaSeparatorImplIsHorizontal(window.View(1)));
}

TEST(Statics, DarkThemeLooks)
{
    if (!getenv("VG_STATICS_DARK")) {
        VG_REQUIRE_GTK();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Without the variable this is the parent run. It starts this very test by its full name
        // with the variable set, and returns before the dark half below.
        const VGTestChildResult child = VGTestRunWithVariable(name.c_str(), "VG_STATICS_DARK", "1");
        EXPECT_TRUE(child.passed) << child.output;
        // A skipped child has no failures, so passing alone would not show that the dark checks
        // ran.
        EXPECT_FALSE(child.skipped) << child.output;
        return;
    }
    // In the child run the dark variant is on from the first question.
    LDarkThemeSetVariantReader([] { return true; });
    // The order matters: the reader above is installed before GTK is required and before a window
    // exists.
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    ASSERT_TRUE(window.IsDarkThemeOn());
    window.AddStatic(1, "Dark");
    GtkWidget* view = window.View(1);
    double r, g, b;
    // No brush was set here. The background comes from the dark look itself, where a light static
    // has none.
    ASSERT_TRUE(LCocoaTextStaticImplGetBackground(view, r, g, b));
    EXPECT_NEAR(r, 75 / 255.0, 1e-6);
    GdkRGBA colour;
    gtk_style_context_get_color(gtk_widget_get_style_context(view), gtk_widget_get_state_flags(view), &colour);
    EXPECT_NEAR(colour.red, 1, 1e-3);
    EXPECT_NEAR(colour.blue, 1, 1e-3);
    EXPECT_TRUE(LStaticsIsDark(view));
    window.AddPullDownList(2, 10, 40, 120, 21);
    VGExpectFrame(window.View(2), 10, 40, 120, 21);  // no extra height
    window.AddComboBox(3, 10, 70, 150);
    VGExpectFrame(window.View(3), 10, 70, 150, 21);
    window.AddHyperLink(4, "Link");
    LCocoaHyperLinkImplGetColor(window.View(4), r, g, b);
    EXPECT_NEAR(r, 141 / 255.0, 1e-9);
    EXPECT_NEAR(g, 178 / 255.0, 1e-9);
    EXPECT_NEAR(b, 229 / 255.0, 1e-9);
    LMacWindow::EnableControl(window.View(4), false);
    LCocoaHyperLinkImplGetColor(window.View(4), r, g, b);
    // Disabling the link changes the colour it reports, so the red channel moves from 141 to 160.
    EXPECT_NEAR(r, 160 / 255.0, 1e-9);
    // A window that does not allow the dark theme stays light.
    VGStaticsWindow light;
    // The reader still answers true, so this flag alone keeps the window light. It is cleared
    // before the static is added.
    light.bDarkThemeAllowed = false;
    light.AddStatic(1, "Light");
    EXPECT_FALSE(LCocoaTextStaticImplGetBackground(light.View(1), r, g, b));
}

// Buttons, check boxes and radio groups: kinds, states, commands, the standard button row and
// the width measurements, at scale factors 1 and 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gui/guiimage.h"

namespace {

// A rectangle in whole pixels, unlike view frames, which are fractional points.
struct PixelRect {
    int x, y, w, h;
};

// The rectangle layout code asked for: a push button's frame holds a margin of 6 points at the
// sides, 1 above and 2 below.
PixelRect PushButtonRect(GtkWidget* view, int s)
{
    double x, y, w, h;
    LViewGetFrame(view, x, y, w, h);
    // Takes the margins off again: 6 points on the left, 12 in width, 1 at the top and 3 in
    // height. At scale 2 a frame of (10, 20, 108, 24) gives x = 20 + 12 = 32, y = 40 + 2 = 42, w =
    // 216 - 24 = 192 and h = 48 - 6 = 42.
    return {int(std::lround(x * s)) + 6 * s, int(std::lround(y * s)) + s, int(std::lround(w * s)) - 12 * s,
            int(std::lround(h * s)) - 3 * s};
}

// Finds a control's view by its id. The view stays owned by the window.
GtkWidget* Control(const LMacWindow& window, int id)
{
    return LMacWindow::GetControlHandle(window.hView, id);
}

bool HasClass(GtkWidget* view, const char* name)
{
    return gtk_style_context_has_class(gtk_widget_get_style_context(view), name);
}

// The colour the title of a button is drawn in.
GdkRGBA TitleColour(GtkWidget* button)
{
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
    GdkRGBA colour = {};
    GtkStyleContext* style = gtk_widget_get_style_context(label);
    // The colour is read from the label, not the button, and for the label's current state, since
    // the style can differ between states.
    gtk_style_context_get_color(style, gtk_style_context_get_state(style), &colour);
    return colour;
}

bool IsBlue(const GdkRGBA& c)
{
    // Channels run from 0 to 1. The green band matters: (0, 0.48, 1) passes, while pure blue (0,
    // 0, 1) does not.
    return c.blue > 0.9 && c.red < 0.1 && c.green > 0.4 && c.green < 0.55;
}

}  // namespace

// Works out the expected rectangles from the character size and compares them with the frames
// after the margins are removed.
TEST(Button, LayoutPutsOkRightmostCancelLeftOfItAndHelpAtTheMargin)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddOkCancelHelp();
    const int s = int(window.GetBackingScaleFactor());
    const double ux = window.fCharWidthPixels, uy = window.fCharHeightPixels;
    // H is the height of the row, B the space beneath it, M the side margin and G the gap between
    // buttons. Adding 0.5 before truncation rounds to the nearest pixel: with uy = 20, H is 24.6
    // rounded to 25 and B is 18.8 rounded to 19.
    const int H = int(1.23 * uy + 0.5), B = int(0.94 * uy + 0.5), M = int(2 * ux + 0.5), G = int(1.25 * ux + 0.5);
    const int w = 500 * s, h = 300 * s;
    // x moves only the help button; OK and Cancel keep to w.
    window.LayoutOkCancelHelp(20 * s, 0, w, h);
    const int T = h - H - B;

    PixelRect ok = PushButtonRect(Control(window, kCmdOk), s);
    PixelRect cancel = PushButtonRect(Control(window, kCmdCancel), s);
    PixelRect help = PushButtonRect(Control(window, kCmdHelp), s);
    // The row is built from the right: OK ends at the margin, and Cancel ends one gap before OK
    // starts.
    EXPECT_EQ(ok.x + ok.w, w - M);
    EXPECT_EQ(ok.w, 96 * s);  // "OK" is narrower than the minimum
    EXPECT_EQ(cancel.x + cancel.w, ok.x - G);
    EXPECT_EQ(cancel.w, 96 * s);
    EXPECT_EQ(help.x, 20 * s + M);
    // The help button is as wide as it is high.
    EXPECT_EQ(help.w, H);
    for (const PixelRect& r : {ok, cancel, help}) {
        EXPECT_EQ(r.y, T);
        EXPECT_EQ(r.h, H);
    }
    window.Close();
}

// Lays out a row with a long Cancel caption and no OK button. The layout must use the measured
// width and close up the place of the absent button.
TEST(Button, LongCaptionsWidenTheirButtonAndMissingButtonsLeaveNoGap)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddButton(kCmdCancel, "Cancel and forget every change made so far");
    window._SetButtonStyleCancel(kCmdCancel);
    const int s = int(window.GetBackingScaleFactor());
    const int M = int(2 * window.fCharWidthPixels + 0.5);
    const int w = 700 * s;
    window.LayoutOkCancelHelp(0, 0, w, 300 * s);
    PixelRect cancel = PushButtonRect(Control(window, kCmdCancel), s);
    const int measured = window.MeasureButtonWidthPixels(kCmdCancel);
    // The caption must exceed the minimum of 96 points, or the equality checks below would hold
    // even if measuring did nothing.
    EXPECT_GT(measured, 96 * s);
    EXPECT_EQ(window.MeasureCancelButtonWidthPixels(), measured);
    EXPECT_EQ(cancel.w, measured);
    EXPECT_EQ(cancel.x + cancel.w, w - M);  // no OK button: Cancel takes the right edge
    // Without an OK button its measurement is the minimum.
    EXPECT_EQ(window.MeasureOkButtonWidthPixels(), 96 * s);
    window.Close();
}

TEST(Button, StandardButtonsCarryTheirKeysAndKinds)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    // The argument replaces the OK caption alone. Cancel keeps its own, and the help button has
    // none.
    window.AddOkCancelHelp("Save");
    char text[260];
    EXPECT_STREQ(window.GetButtonText(kCmdOk, text), "Save");
    EXPECT_STREQ(window.GetButtonText(kCmdCancel, text), "Cancel");
    EXPECT_STREQ(window.GetButtonText(kCmdHelp, text), "");
    // The key equivalents are the characters for Return and Escape. They are what lets a key
    // pressed in the window reach a button.
    EXPECT_STREQ(LCocoaButtonImplGet(Control(window, kCmdOk))->keyEquivalent, "\r");
    EXPECT_STREQ(LCocoaButtonImplGet(Control(window, kCmdCancel))->keyEquivalent, "\x1b");
    EXPECT_TRUE(LCocoaButtonImplIsPushButton(Control(window, kCmdOk)));
    EXPECT_TRUE(LCocoaButtonImplIsHelpButton(Control(window, kCmdHelp)));
    // Return in the window clicks OK once.
    window.ShowWindow(true);
    // A key event needs a native window to be delivered to, so the window has to be realized
    // first.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_realized(window.pNativeWindow); }));
    VGTestKeyPress(window.pNativeWindow, GDK_KEY_Return);
    int okCount = 0;
    // The matches are counted, because the key could otherwise click the default button twice,
    // once through focus and once through its key equivalent.
    for (const auto& c : window.commands) okCount += c.first == kCmdOk;
    EXPECT_EQ(okCount, 1);
}

// Adds one button per row and reads back what the flags and the text led to.
TEST(Button, FlagsChooseKindAndImagePlacement)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    struct Case {
        const char* what;
        int id;
        const char* text;
        int imageType;
        bool toggle;
        int align;
        int kind;           // button type
        int imagePosition;  // kLImage...
        bool leftText;
    };
    // With a picture and text, alignment 2 puts the picture above and 0 or 1 puts it on the left.
    // Without text only the picture is shown, and the left-text class stays off even for alignment
    // 0. In the last row the help id wins over the toggle flag.
    const Case cases[] = {
        {"plain", 1, "Plain", 0, false, 1, kLButtonTypeMomentaryPushIn, kLImageNone, false},
        {"toggle", 2, "Toggle", 0, true, 1, kLButtonTypePushOnPushOff, kLImageNone, false},
        {"left text", 3, "Left", 0, false, 0, kLButtonTypeMomentaryPushIn, kLImageNone, true},
        {"image only", 4, "", 1, false, 0, kLButtonTypeMomentaryPushIn, kLImageOnly, false},
        {"image only whatever the alignment", 5, "", 2, false, 2, kLButtonTypeMomentaryPushIn, kLImageOnly, false},
        {"image left of left text", 6, "Text", 2, false, 0, kLButtonTypeMomentaryPushIn, kLImageLeft, true},
        {"text below image", 7, "Text", 1, false, 2, kLButtonTypeMomentaryPushIn, kLImageAbove, false},
        {"image left of centred text", 8, "Text", 1, false, 1, kLButtonTypeMomentaryPushIn, kLImageLeft, false},
        {"unknown image type acts as none", 9, "Text", 5, false, 1, kLButtonTypeMomentaryPushIn, kLImageNone, false},
        {"help id", kCmdHelp, "", 0, true, 1, kLButtonTypeMomentaryLight, kLImageNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LButtonFlags flags;
        flags.nImageType = c.imageType;
        flags.bToggle = c.toggle;
        flags.nTextAlign = c.align;
        window.AddButton(c.id, c.text, flags);
        LCocoaButtonImpl* button = LCocoaButtonImplGet(Control(window, c.id));
        // The lookup gives null for a view that is not a button, and the members are read directly
        // below.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->_buttonType, c.kind);
        EXPECT_EQ(button->imagePosition, c.imagePosition);
        EXPECT_EQ(HasClass(Control(window, c.id), "lleft"), c.leftText);
    }
    EXPECT_TRUE(LCocoaButtonImplIsHelpButton(Control(window, kCmdHelp)));
    window.Close();
}

TEST(Button, AddingAtARectangleAddsTheInset)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddButton(1, "Inset", LButtonFlags(), 10, 20, 80, 21);
    double x, y, w, h;
    LViewGetFrame(Control(window, 1), x, y, w, h);
    // e = 4: two to the left, y unchanged, four wider and higher.
    EXPECT_DOUBLE_EQ(x, 8);
    EXPECT_DOUBLE_EQ(y, 20);
    EXPECT_DOUBLE_EQ(w, 84);
    EXPECT_DOUBLE_EQ(h, 25);
    // Check boxes take their rectangle as it is.
    window.AddCheckBox(2, "Box", 10, 50, 80, 21);
    LViewGetFrame(Control(window, 2), x, y, w, h);
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(w, 80);
    window.Close();
}

// Covers both ways a check can change: a click changes it and reports, while SetCheck changes it
// silently.
TEST(Button, CheckBoxClicksToggleAndSendOneCommandWhileSetCheckSendsNone)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    window.AddCheckBox(10, "Remember me");
    GtkWidget* box = Control(window, 10);
    ASSERT_TRUE(LCocoaButtonImplIsCheckBox(box));
    EXPECT_FALSE(window.GetCheck(10));
    // Raises the clicked signal just as a user's click would, without pointer events, and its
    // handlers have run on return.
    gtk_button_clicked(GTK_BUTTON(box));
    EXPECT_TRUE(window.GetCheck(10));
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0], std::make_pair(10, 0));
    window.SetCheck(10, false);
    EXPECT_FALSE(window.GetCheck(10));
    EXPECT_EQ(window.commands.size(), 1u);
    // A disabled box neither changes nor reports.
    LMacWindow::EnableControl(box, false);
    // GTK emits this signal even for an insensitive widget, so the box's own handler has to refuse
    // the click.
    gtk_button_clicked(GTK_BUTTON(box));
    EXPECT_EQ(window.commands.size(), 1u);
    // A push button has no state to change.
    window.AddPushButton(11, "Push", 10, 40, 80, 21);
    gtk_button_clicked(GTK_BUTTON(Control(window, 11)));
    EXPECT_FALSE(window.GetCheck(11));
    // One command came from the check box and one from the push button, which reports clicks
    // although its state stays off.
    EXPECT_EQ(window.commands.size(), 2u);
}

// The three-state answer is numbered differently from the internal state: off is 0 in both, on is
// reported as 2, and the internal -1 for mixed is reported as 1.
TEST(Button, TriStateReportsTwoForOnAndOneForMixed)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddCheckBox(20, "Some");
    GtkWidget* box = Control(window, 20);
    EXPECT_EQ(window.GetCheckTriState(20), 0);
    window.SetCheck(20, true);
    EXPECT_EQ(window.GetCheckTriState(20), 2);
    LCocoaButtonImplSetState(box, -1);
    EXPECT_EQ(window.GetCheckTriState(20), 1);
    // A mixed box does not count as checked in the two-state query.
    EXPECT_FALSE(window.GetCheck(20));
    // A click on a mixed box turns it on.
    gtk_button_clicked(GTK_BUTTON(box));
    EXPECT_EQ(window.GetCheckTriState(20), 2);
    // Not a button.
    GtkWidget* label = gtk_label_new("x");
    // The tag gives the label an id, so the lookup finds a view of the wrong class. Id 4242 finds
    // no view at all, and both must give the same answers.
    LCocoaViewCategory::setTag(label, 21);
    gtk_fixed_put(GTK_FIXED(window.hView), label, 0, 0);
    for (int id : {21, 4242}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(window.GetCheckTriState(id), -1);
        EXPECT_FALSE(window.GetCheck(id));
        // There is nothing to read back here: the call has to come through without harm.
        window.SetCheck(id, true);
        EXPECT_EQ(window.MeasureCheckBoxWidthPixels(id), 0);
    }
    window.Close();
}

// The caption colour has to follow the state whichever way it changes, so both clicks and SetCheck
// are tried.
TEST(Button, ToggleCaptionIsBlueWhileOn)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    LButtonFlags toggle;
    toggle.bToggle = true;
    window.AddButton(30, "Bold", toggle);
    GtkWidget* button = Control(window, 30);
    EXPECT_FALSE(IsBlue(TitleColour(button)));
    gtk_button_clicked(GTK_BUTTON(button));
    EXPECT_TRUE(window.GetCheck(30));
    EXPECT_TRUE(IsBlue(TitleColour(button)));
    gtk_button_clicked(GTK_BUTTON(button));
    EXPECT_FALSE(window.GetCheck(30));
    EXPECT_FALSE(IsBlue(TitleColour(button)));
    window.SetCheck(30, true);
    EXPECT_TRUE(IsBlue(TitleColour(button)));
    window.SetCheck(30, false);
    EXPECT_FALSE(IsBlue(TitleColour(button)));
    // The two clicks account for both commands. The SetCheck calls changed the colour but sent
    // nothing.
    EXPECT_EQ(window.commands.size(), 2u);
}

// The pixels of a drawn button close to a colour.
static int PixelsNear(GtkWidget* button, double red, double green, double blue)
{
    const int w = gtk_widget_get_allocated_width(button), h = gtk_widget_get_allocated_height(button);
    // A button without a size still gets a surface of one pixel. The loops then have nothing to
    // visit and the count is 0.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(button, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows may be padded, so the next row is found by the stride and not by four times the width.
    const int stride = cairo_image_surface_get_stride(surface);
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + y * stride + x * 4;  // B, G, R, A
            // A pixel counts if it is nearly opaque and each channel is less than 40 away from the
            // wanted value. For a red of 0.8, which is 204, that admits 165 to 243, with green and
            // blue below 40. Faint pixels at the edges of letters fall outside.
            if (p[3] > 200 && std::abs(p[2] - red * 255) < 40 && std::abs(p[1] - green * 255) < 40 &&
                std::abs(p[0] - blue * 255) < 40)
                ++count;
        }
    cairo_surface_destroy(surface);
    return count;
}

// Judges the colour by the pixels actually drawn. After each change the next frame is awaited,
// since an earlier picture would still show the old look.
TEST(Button, TextColourPaintsTheWholeTitleAndFollowsNewTitles)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    window.AddPushButton(60, "Colour", 10, 10, 160, 30);
    window.AddPushButton(61, "Plain", 10, 50, 160, 30);
    LButtonFlags toggle;
    toggle.bToggle = true;
    window.AddButton(62, "Bold", toggle, 10, 90, 160, 30);
    GtkWidget* coloured = Control(window, 60);
    GtkWidget* plain = Control(window, 61);
    GtkWidget* check = Control(window, 62);
    // Before layout the buttons have no useful size and the pixel counts would all be 0.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_allocated_width(plain) > 50; }));
    ASSERT_TRUE(VGTestNextFrame(plain));
    // The baseline: no red yet, so any red found later comes from the colour set below.
    ASSERT_EQ(PixelsNear(coloured, 0.8, 0, 0), 0);

    LCocoaButtonImplSetTextColor(coloured, 0.8, 0, 0);
    ASSERT_TRUE(VGTestNextFrame(coloured));
    const int red = PixelsNear(coloured, 0.8, 0, 0);
    EXPECT_GT(red, 20) << "the title is drawn in the colour";
    EXPECT_EQ(PixelsNear(plain, 0.8, 0, 0), 0) << "other buttons keep their own colour";
    // A longer title is red all along: more red pixels.
    window.SetButtonText(60, "Colour Colour");
    ASSERT_TRUE(VGTestNextFrame(coloured));
    // Twice the text should give about twice the red. Half as much again is required, so 40 pixels
    // before means more than 60 now. Colouring just the first word would fail.
    EXPECT_GT(PixelsNear(coloured, 0.8, 0, 0), red * 3 / 2);
    // A new colour replaces the old one.
    LCocoaButtonImplSetTextColor(coloured, 0, 0.6, 0);
    ASSERT_TRUE(VGTestNextFrame(coloured));
    EXPECT_EQ(PixelsNear(coloured, 0.8, 0, 0), 0);
    EXPECT_GT(PixelsNear(coloured, 0, 0.6, 0), 20);

    // A toggle set on takes its own blue over a set colour.
    LCocoaButtonImplSetTextColor(check, 0.8, 0, 0);
    EXPECT_FALSE(IsBlue(TitleColour(check)));
    ASSERT_TRUE(VGTestNextFrame(check));
    EXPECT_GT(PixelsNear(check, 0.8, 0, 0), 10);
    window.SetCheck(62, true);
    ASSERT_TRUE(VGTestNextFrame(check));
    // The blue replaces the set colour completely while the toggle is on.
    EXPECT_EQ(PixelsNear(check, 0.8, 0, 0), 0);
    EXPECT_TRUE(IsBlue(TitleColour(check)));
    // Buttons of other kinds and unknown views are left alone.
    LCocoaButtonImplSetTextColor(nullptr, 1, 0, 0);
    LCocoaButtonImplSetTextColor(window.hView, 1, 0, 0);
    window.Close();
}

TEST(Button, CheckBoxWidthIsItsTextPlusThreeCharacters)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddCheckBox(40, "Show hidden files");
    // A check box can be measured by the static text call too, which gives the width of its
    // caption without the box.
    const int text = window.MeasureStaticTextWidthPixels(40);
    EXPECT_GT(text, 0);
    EXPECT_EQ(text, window.MeasureTextWidth(40, "Show hidden files"));
    // Three average characters make room for the box, rounded to the nearest pixel: a character
    // width of 7.5 adds 22.5, which becomes 23.
    EXPECT_EQ(window.MeasureCheckBoxWidthPixels(40), text + int(3 * window.fCharWidthPixels + 0.5));
    window.Close();
}

// Depends on pictures installed beside the program, so it is skipped where they are absent.
TEST(Button, ImageFromANumberedResource)
{
    VG_REQUIRE_GTK();
    char folder[260];
    if (!LGuiGetResourceFolder(folder)) GTEST_SKIP() << "no resources folder";
    LGuiCocoaImage probe;
    // Loading the picture directly first separates a missing resource, which skips the test, from
    // a button that fails to show it.
    if (!probe.LoadFromResource("90001")) GTEST_SKIP() << "no picture 90001";
    VGTestWindow window;
    window.Open(false);
    LButtonFlags flags;
    flags.nImageType = 1;
    window.AddButton(50, "", flags);
    // The number stands for the resource named by the same digits, "90001".
    window.SetButtonImage(50, 90001);
    GtkWidget* image = gtk_button_get_image(GTK_BUTTON(Control(window, 50)));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(image));
    // An unknown number keeps the picture; an unknown id does nothing.
    window.SetButtonImageIcon(50, 1);
    // The pointers are compared: the same image widget must still be in place, not an equal new
    // one.
    EXPECT_EQ(gtk_button_get_image(GTK_BUTTON(Control(window, 50))), image);
    window.SetButtonImage(4242, 90001);
    window.Close();
}

TEST(Radio, SetRadioItemInBothOrders)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddRadioButtonGroup(5, "Five");
    window.AddRadioButton(6, "Six");
    window.AddRadioButton(7, "Seven");
    window.SetRadioCheck(5, true);
    // Setting a radio button this way does not clear the others, so 5 and 7 are both on here.
    window.SetRadioCheck(7, true);
    // The arguments are the first id, the last id and the one to set. Every button from 5 to 7 is
    // turned off except 6.
    window.SetRadioItem(5, 7, 6);
    EXPECT_FALSE(window.GetRadioCheck(5));
    EXPECT_TRUE(window.GetRadioCheck(6));
    EXPECT_FALSE(window.GetRadioCheck(7));
    // last before first: nothing changes.
    window.SetRadioItem(7, 5, 5);
    EXPECT_FALSE(window.GetRadioCheck(5));
    EXPECT_TRUE(window.GetRadioCheck(6));
    window.Close();
}

// Setting by program acts on one button and ignores the group, so two can be on at once. Exclusive
// choice comes from clicks or from SetRadioItem.
TEST(Radio, SetCheckLeavesTheOthersAlone)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddRadioButton(1, "One");  // the first radio button starts a group
    window.AddRadioButton(2, "Two");
    window.SetCheck(1, true);
    window.SetCheck(2, true);
    EXPECT_TRUE(window.GetCheck(1));
    EXPECT_TRUE(window.GetCheck(2));
    EXPECT_EQ(window.GetCheckTriState(2), 2);
    window.SetCheck(1, false);
    EXPECT_FALSE(window.GetCheck(1));
    EXPECT_TRUE(window.GetCheck(2));
    window.Close();
}

// Builds two groups, turns on the first button of each and clicks the second of group A. Only
// group A may change.
TEST(Radio, ClickTurnsOffOnlyItsOwnGroup)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    window.AddRadioButtonGroup(1, "A1");
    window.AddRadioButton(2, "A2");
    window.AddRadioButtonGroup(3, "B1");
    window.AddRadioButton(4, "B2");
    GtkWidget* a2 = Control(window, 2);
    ASSERT_TRUE(LCocoaButtonImplIsRadioButton(a2));
    // The buttons live in separate group views.
    EXPECT_NE(gtk_widget_get_parent(a2), gtk_widget_get_parent(Control(window, 4)));
    EXPECT_TRUE(LIsCocoaRadioButtonGroupImpl(gtk_widget_get_parent(a2)));
    // SetRadioItem goes by ids, so each call is given the range of its own group.
    window.SetRadioItem(1, 2, 1);
    window.SetRadioItem(3, 4, 3);
    gtk_button_clicked(GTK_BUTTON(a2));
    EXPECT_FALSE(window.GetCheck(1));
    EXPECT_TRUE(window.GetCheck(2));
    EXPECT_TRUE(window.GetCheck(3));
    EXPECT_FALSE(window.GetCheck(4));
    // Only the clicked button reports. Button 1 was turned off by the same click and sends
    // nothing.
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0], std::make_pair(2, 0));
    // Clicking the button that is on keeps it on.
    gtk_button_clicked(GTK_BUTTON(a2));
    EXPECT_TRUE(window.GetCheck(2));
    // The second click changes no state but still sends its command, so a handler must expect
    // repeats.
    EXPECT_EQ(window.commands.size(), 2u);
}

// Adding the radio button puts a group view into the window after the push button. The search by
// point has to look past that view to reach the button, and inside it to reach the radio button.
TEST(Radio, GroupsLetControlsBeneathBeFound)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    const int s = int(window.GetBackingScaleFactor());
    window.AddPushButton(90, "Beneath", 100, 100, 80, 21);
    window.AddRadioButton(91, "Radio", 10, 10, 80, 20);
    // Points are in pixels while the controls were placed in points, hence the scale. In points,
    // (120, 110) lies in the push button's 100..180 by 100..121 and (20, 15) in the radio button's
    // 10..90 by 10..30.
    EXPECT_EQ(window.GetControlAtPoint(120 * s, 110 * s), 90);
    EXPECT_EQ(window.GetControlAtPoint(20 * s, 15 * s), 91);
    window.Close();
}

TEST(Button, ScaleFactorTwo)
{
    VG_REQUIRE_GTK();
    // The filter below also matches this test, so without the skip each child would start another
    // child.
    if (VGTestInChild()) GTEST_SKIP() << "the child run itself";
    // GDK reads the variable when it starts, so another scale needs a new process. The child
    // repeats all the button and radio tests at scale 2.
    VGTestChildResult child = VGTestRunWithVariable("Button.*:Radio.*", "GDK_SCALE", "2");
    EXPECT_TRUE(child.passed) << child.output;
}

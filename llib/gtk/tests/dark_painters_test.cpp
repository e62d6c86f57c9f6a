// The dark look's primitives on a bare image surface, and its painters drawn into pictures of
// their own and compared with reference pictures at scale 1 and under GDK_SCALE=2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "dark_testing.h"
#include "golden.h"
#include "gtktest.h"
#include "llib/gtk/input.h"
#include "llib/gtk/statictext.h"
#include "llib/gtk/updown.h"
#include "llib/gui/darktheme.h"
#include "paintcontrol_fixture.h"
#include "../windowimpl.h"

namespace {

// Right and bottom lie outside the area: Rect(2, 2, 14, 12) covers columns 2 to 13 and rows 2 to
// 11.
RECT Rect(int l, int t, int r, int b)
{
    RECT rect;
    rect.left = l;
    rect.top = t;
    rect.right = r;
    rect.bottom = b;
    return rect;
}

}  // namespace

// --- Primitives ---

TEST(DarkPrimitives, RadiusWithinEpsilonOfZeroIsAPlainRectangle)
{
    struct Case {
        // 1.1e-7 lies just below the float epsilon of about 1.19e-7. It is tried with both signs,
        // so the comparison has to go by the size of the radius and not by its sign.
        float radius;
        bool plain;
    } const cases[] = {{0.0f, true}, {1.1e-7f, true}, {-1.1e-7f, true}, {3.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        VGDarkCanvas fill(20, 16);
        // The colour components have 16 bits and their high bytes reach the picture: 0xC800,
        // 0x6400 and 0x3200 become C8, 64 and 32 in the opaque pixel 0xFFC86432.
        LDarkThemeFillRounded(fill.cr, Rect(2, 2, 14, 12), LGuiColorAlpha(0xC800, 0x6400, 0x3200), c.radius);
        // The corner pixel is covered only by a plain rectangle.
        EXPECT_EQ(fill.Pixel(2, 2) == 0xFFC86432u, c.plain);
        EXPECT_EQ(fill.Pixel(8, 7), 0xFFC86432u);
        EXPECT_EQ(fill.Pixel(14, 7), 0u);  // right and bottom are exclusive
        EXPECT_EQ(fill.Pixel(8, 12), 0u);

        VGDarkCanvas frame(20, 16);
        LDarkThemeDrawFrameRounded(frame.cr, Rect(2, 2, 14, 12), kLDarkGrey32, c.radius);
        EXPECT_EQ(frame.Pixel(2, 2) == 0xFF202020u, c.plain);
        EXPECT_EQ(frame.Pixel(8, 2), 0xFF202020u);   // the edges' own pixels, not half of two
        EXPECT_EQ(frame.Pixel(13, 7), 0xFF202020u);
        EXPECT_EQ(frame.Pixel(8, 11), 0xFF202020u);
        EXPECT_EQ(frame.Pixel(8, 7), 0u);
    }
}

TEST(DarkPrimitives, GradientRunsTopToBottomAndStopsAtItsEnds)
{
    VGDarkCanvas canvas(10, 40);
    LDarkThemeDrawGradient(canvas.cr, Rect(0, 10, 10, 30), kLDarkGrey92, kLDarkGrey64, true);
    // The rectangle has 20 rows and a row is coloured by its middle, so row 10 is already 1/40 of
    // the way, 92 - 28 / 40 = 91.3, and row 29 comes to 64.7. The slack of 2 covers that.
    EXPECT_NEAR(canvas.Grey(5, 10), 92, 2);
    EXPECT_NEAR(canvas.Grey(5, 29), 64, 2);
    EXPECT_EQ(canvas.Pixel(5, 5), 0u);  // no extension past the ends
    EXPECT_EQ(canvas.Pixel(5, 35), 0u);
}

TEST(DarkPrimitives, EmptyTextDrawsNothing)
{
    VG_REQUIRE_GTK();
    VGDarkCanvas canvas(60, 20);
    LGuiFont font;
    LDarkThemeDrawTextShadow(canvas.cr, Rect(0, 0, 60, 20), "", kLDarkWhite, kLDarkGrey48, LStaticFlags(), font);
    LDarkThemeDrawTextShadow(canvas.cr, Rect(0, 0, 60, 20), nullptr, kLDarkWhite, kLDarkGrey48, LDrawTextFormat(),
                             font);
    EXPECT_EQ(canvas.Lit(), 0);
}

TEST(DarkPrimitives, ShadowIsOnePixelRightAndDownUnderTheText)
{
    VG_REQUIRE_GTK();
    LGuiFont font;
    font.CocoaFontCreate(nullptr, 13, true, false, 0);
    const LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap);
    VGDarkCanvas text(60, 24), shadowed(60, 24);
    // The text alone serves as the mask: its coverage tells the loop below where the shadow must
    // lie. Both canvases need the same rectangle, format and font for this.
    LDarkThemeDrawText(text.cr, Rect(2, 2, 58, 22), "Ok", kLDarkWhite, format, font);
    LDarkThemeDrawTextShadow(shadowed.cr, Rect(2, 2, 58, 22), "Ok", kLDarkWhite, kLDarkGrey48, format, font);
    ASSERT_GT(text.Lit(), 10);
    int shadowOnly = 0;
    for (int y = 0; y + 1 < 24; ++y)
        for (int x = 0; x + 1 < 60; ++x) {
            // A fully covered text pixel casts a full shadow one step right and down. If (10, 8)
            // has alpha 255 and (11, 9) is free of text, the shadow at (11, 9) must be 0xFF303030,
            // where 0x30 is 48. Partly covered edge pixels are left out, as their blend has no
            // fixed value.
            const int below = text.Alpha(x + 1, y + 1), here = text.Alpha(x, y);
            // Where only the shadow lies it is grey 48, the text's coverage moved by (1, 1).
            if (below == 0 && here == 255) {
                EXPECT_EQ(shadowed.Pixel(x + 1, y + 1), 0xFF303030u) << x << "," << y;
                ++shadowOnly;
            }
            // The text itself stays on top.
            if (here == 255) {
                EXPECT_EQ(shadowed.Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
            }
        }
    EXPECT_GT(shadowOnly, 3);
}

// --- Painters ---

namespace {

// A shown dark window at the process's scale whose controls the painters read.
class DarkPainter : public ::testing::Test {
protected:
    void SetUp() override
    {
        VG_REQUIRE_GTK();
        window.Open(false);
        scale = int(LMacWindow::GetBackingScaleFactor(window.hView));
    }
    void TearDown() override
    {
        if (window.hView) window.DestroyCommon();
    }

    // Draws into a picture of w x h points through draw(context, bounds in pixels) and compares
    // it with the reference of that name (suffixed for scale 2).
    void Expect(const char* name, int w, int h, const std::function<void(cairo_t*, const RECT&)>& draw)
    {
        SCOPED_TRACE(name);
        VGDarkCanvas canvas(w * scale, h * scale);
        canvas.Fill(75);  // the dark window's background
        draw(canvas.cr, Rect(0, 0, w * scale, h * scale));
        const std::string golden = std::string("dark_") + name + (scale == 2 ? "@2x" : "");
        LImageBuffer picture;
        canvas.Image(picture);
        // The last limit grows with the number of pixels: a 16 by 16 picture gives 9, and the same
        // one at scale 2 gives 1024 / 50 + 4 = 24.
        EXPECT_TRUE(VGGoldenMatches(picture, golden.c_str(), 40, (w * h * scale * scale) / 50 + 4));
    }

    GtkWidget* Control(int id) { return LMacWindow::GetControlHandle(window.hView, id); }

    VGTestWindow window;
    int scale = 1;
};

}  // namespace

TEST_F(DarkPainter, PushButtonStates)
{
    window.AddPushButton(1, "Push", 0, 0, 80, 24);
    GtkWidget* view = Control(1);
    // This painter is built by the test and not hung on the button as object data, so its hot and
    // pressed flags are set by hand below.
    LButtonDark painter(view);
    ASSERT_EQ(painter.kind, LButtonDark::kPush);
    struct Case {
        const char* name;
        bool hot, pressed, enabled;
    } const cases[] = {
        {"push_idle", false, false, true},
        {"push_hot", true, false, true},
        {"push_pressed", true, true, true},
        {"push_disabled", true, true, false},  // idle colours, grey text, the veil
    };
    for (const Case& c : cases) {
        painter.bHot = c.hot;
        painter.bPressed = c.pressed;
        // Whether the button is enabled is read from the widget, not from a flag of the painter.
        // The disabled case leaves hot and pressed set to show that they no longer count.
        gtk_widget_set_sensitive(view, c.enabled);
        Expect(c.name, 80, 24, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, r); });
    }
    // The veil is grey 75 at alpha 150 over the idle gradient: 75 + (92 - 75) * 105 / 255 at the top.
    VGDarkCanvas canvas(80 * scale, 24 * scale);
    // The loop ended with the disabled case, so the button is still insensitive here and the veil
    // is drawn.
    painter.DrawPushButton(canvas.cr, Rect(0, 0, 80 * scale, 24 * scale));
    // Row 1 is just under the frame, where the gradient has dropped to about 91: 75 + 16 * 105 /
    // 255 is 81 in whole numbers. The frame's grey 32 comes out as 13 + 44 = 57 under the same
    // veil.
    EXPECT_NEAR(canvas.Grey(40 * scale, 1), 75 + (91 - 75) * 105 / 255, 2);
    EXPECT_NEAR(canvas.Grey(0, 12 * scale), 32 * 105 / 255 + 75 * 150 / 255, 1);
}

TEST_F(DarkPainter, CoolButtonImagePositionsAndDefaultBlue)
{
    window.AddButton(2, "Cool", LButtonFlags(), 0, 0, 96, 48);
    GtkWidget* view = Control(2);
    ASSERT_TRUE(LCocoaButtonImplSetImageWithResourceID(view, 307));
    LButtonDark painter(view);
    ASSERT_EQ(painter.kind, LButtonDark::kCool);
    struct Case {
        const char* name;
        int position;
    } const cases[] = {{"cool_only", 1}, {"cool_left", 2}, {"cool_right", 3}, {"cool_below", 4}, {"cool_above", 5}};
    for (const Case& c : cases) {
        // The position is set on the button and the one painter reads it at each Draw, so it need
        // not be rebuilt.
        LCocoaButtonImplSetImagePosition(view, c.position);
        Expect(c.name, 96, 48, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, r); });
    }
    // The return key makes this the default button. It is set after the loop, so the five pictures
    // above keep the normal colours.
    LCocoaButtonImplSetKeyEquivalent(view, "\r");
    LCocoaButtonImplSetImagePosition(view, 2);
    Expect("cool_default", 96, 48, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, r); });
    VGDarkCanvas canvas(96 * scale, 48 * scale);
    painter.Draw(canvas.cr, Rect(0, 0, 96 * scale, 48 * scale));
    EXPECT_NEAR(canvas.Channel(48 * scale, 1, 2), 87, 3);  // the default blue's top, red channel
    EXPECT_NEAR(canvas.Channel(48 * scale, 1, 0), 223, 3);
    // A button the painter has no kind for draws nothing.
    window.AddButton(3, "", LButtonFlags(), 0, 0, 20, 20);
    // The type is changed before the painter is built, since the painter takes its kind from the
    // button it is given.
    LCocoaButtonImplSetTypeDisclosureTriangle(Control(3));
    LButtonDark none(Control(3));
    EXPECT_EQ(none.kind, LButtonDark::kNone);
    VGDarkCanvas empty(20, 20);
    none.Draw(empty.cr, Rect(0, 0, 20, 20));
    EXPECT_EQ(empty.Lit(), 0);
}

TEST_F(DarkPainter, HelpButtonSmallerThanItsCircleUsesItsExtent)
{
    window.AddHelp(0, 0);
    LButtonDark painter(Control(kCmdHelp));
    ASSERT_EQ(painter.kind, LButtonDark::kHelp);
    Expect("help_small", 16, 16, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, r); });
    Expect("help_wide", 40, 24, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, r); });
}

TEST_F(DarkPainter, CheckBoxStatesAndMixedWinsOverChecked)
{
    window.AddCheckBox(4, "Check", 0, 0, 100, 20);
    GtkWidget* view = Control(4);
    LCheckBoxDark painter(view);
    struct Case {
        const char* name;
        int state;  // 0 off, 1 on, -1 mixed
        bool hot;
    } const cases[] = {{"check_off", 0, false}, {"check_hot", 0, true}, {"check_on", 1, false},
                       {"check_mixed", -1, false}};
    for (const Case& c : cases) {
        // The state is set on the widget and read by the painter when it draws, while hot is the
        // painter's own flag.
        LCocoaButtonImplSetState(view, c.state);
        painter.bHot = c.hot;
        Expect(c.name, 100, 20, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, r); });
    }
    // A mixed box reports itself checked to the toolkit and still shows the mixed mark.
    LCocoaButtonImplSetState(view, -1);
    // GTK's active flag has two values, so asking the toggle button alone cannot tell mixed from
    // checked. The state set as -1 reads back as 1 from GetCheckTriState.
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(view)));
    EXPECT_EQ(window.GetCheckTriState(4), 1);
}

TEST_F(DarkPainter, RadioAndPullDown)
{
    window.AddRadioButton(5, "Radio", 0, 0, 100, 20);
    GtkWidget* radio = Control(5);
    LRadioButtonDark dot(radio);
    Expect("radio_off", 100, 20, [&](cairo_t* cr, const RECT& r) { dot.Draw(cr, r); });
    // The painter is kept and just the widget changes, so the second picture shows that the state
    // is read on each Draw.
    LCocoaButtonImplSetState(radio, 1);
    Expect("radio_on", 100, 20, [&](cairo_t* cr, const RECT& r) { dot.Draw(cr, r); });

    window.AddPullDownList(6, 0, 0, 120, 22);
    window.PDLAddString(6, "First");
    window.PDLSetCurSel(6, 0);
    GtkWidget* list = Control(6);
    LPullDownListDark pull(list);
    struct Case {
        const char* name;
        bool hot, pressed, enabled;
    } const cases[] = {{"pulldown_idle", false, false, true},
                       {"pulldown_hot", true, false, true},
                       {"pulldown_pressed", true, true, true},  // pressed wins over hot
                       {"pulldown_disabled", false, false, false}};
    for (const Case& c : cases) {
        pull.bHot = c.hot;
        pull.bPressed = c.pressed;
        gtk_widget_set_sensitive(list, c.enabled);
        Expect(c.name, 120, 22, [&](cairo_t* cr, const RECT& r) { pull.DrawPopUpButton(cr, r); });
    }
}

TEST_F(DarkPainter, ComboBoxShowsNoTextWhileEdited)
{
    // Keyboard focus needs a mapped window, so this case shows the one that SetUp left hidden.
    window.ShowWindow(true);
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(window.pNativeWindow); }, 5000));
    window.AddComboBox(7, 0, 0, 120);
    window.CBSetText(7, "Typed");
    GtkWidget* combo = Control(7);
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_allocated_width(combo) > 100; }, 5000));
    LComboBoxDark painter(combo, false);
    const int h = 21;
    Expect("combo_idle", 120, h, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, "Typed", r); });
    painter.bPressed = painter.bHot = true;
    Expect("combo_pressed", 120, h, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, "Typed", r); });
    painter.bPressed = painter.bHot = false;
    // Being edited: the text field draws the text, the painter none.
    VGDarkCanvas idle(120 * scale, h * scale), editing(120 * scale, h * scale), blank(120 * scale, h * scale);
    painter.Draw(idle.cr, "Typed", Rect(0, 0, 120 * scale, h * scale));
    painter.Draw(blank.cr, "", Rect(0, 0, 120 * scale, h * scale));
    VGTestFocusWindow(window.pNativeWindow);
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo));
    gtk_window_set_focus(GTK_WINDOW(window.pNativeWindow), entry);
    ASSERT_TRUE(gtk_widget_has_focus(entry));
    // The text is passed exactly as for idle; the focus in the entry is the one difference, and
    // the result has to equal the canvas drawn with an empty text.
    painter.Draw(editing.cr, "Typed", Rect(0, 0, 120 * scale, h * scale));
    // Guards the next check: if the text never showed, the edited canvas would match the blank one
    // for the wrong reason.
    EXPECT_FALSE(idle.Same(blank));
    EXPECT_TRUE(editing.Same(blank));
    gtk_window_set_focus(GTK_WINDOW(window.pNativeWindow), nullptr);
}

TEST_F(DarkPainter, StepperHalvesAndSmallSize)
{
    window.AddInputUpDown(8, LInputFlags(), 0, 0, 80);
    GtkWidget* stepper = LCocoaInputUpDownImplStepper(Control(8));
    LUpDownDark painter(stepper);
    Expect("stepper_idle", 13, 22, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, r); });
    painter.bUpHot = true;
    // Each half has its own flags, so one picture can hold a hot upper half and a pressed lower
    // half.
    painter.bDownPressed = true;
    Expect("stepper_up_hot_down_pressed", 13, 22, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, r); });
    painter.bDownHot = true;  // hot wins over pressed
    Expect("stepper_both_hot", 13, 22, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, r); });
    painter.bUpHot = painter.bDownHot = painter.bDownPressed = false;
    // Below its preferred size the body is inset by one pixel across and none along.
    VGDarkCanvas small(9 * scale, 18 * scale);
    // This canvas is not filled, so a pixel the painter leaves alone stays 0. That shows the
    // inset: column 0 is untouched, column 1 is painted, and the top row is painted too. The inset
    // is one pixel at scale 2 as well, not one point.
    painter.Draw(small.cr, Rect(0, 0, 9 * scale, 18 * scale));
    EXPECT_EQ(small.Pixel(0, 9 * scale), 0u);
    EXPECT_NE(small.Pixel(1, 9 * scale), 0u);
    EXPECT_NE(small.Pixel(4 * scale, 0), 0u);
    Expect("stepper_small", 9, 18, [&](cairo_t* cr, const RECT& r) { painter.Draw(cr, r); });
}

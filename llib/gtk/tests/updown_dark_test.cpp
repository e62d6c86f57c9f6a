// Up-down inputs in the dark theme: the field's dark look and the stepper's dark painting.
#include "input_fixture.h"
#include "llib/gtk/darkcaption.h"
#include "../windowimpl.h"

// Renders the stepper of a dark up-down and reads grey values back from the pixels, along with the
// text colour of the field. The first test starts with the dark theme on and compares enabled,
// disabled and disallowed states; the second starts light and switches an existing control over
// and back. Both wait for the stepper to be mapped and laid out before painting, since the sampled
// positions come from its allocated size.
TEST(UpDown, DarkThemePaintsFieldAndStepper)
{
    // The checks run only where this returns true; elsewhere the test ends here.
    if (!VGInDarkChild("VG_UPDOWN_DARK")) return;
    VG_REQUIRE_GTK();
    VGInputWindow w;
    ASSERT_TRUE(w.window.IsDarkThemeOn());
    w.window.AddInputUpDown(50, LInputFlags(), 10, 10, 80);
    GtkWidget* updown = w.Control(50);
    ASSERT_TRUE(LCocoaInputUpDownImplIsDark(updown));
    GtkWidget* stepper = LCocoaInputUpDownImplStepper(updown);
    GtkWidget* field = LCocoaInputUpDownImplTextField(updown);
    VGTestWaitFor([&] { return gtk_widget_get_mapped(stepper) && gtk_widget_get_allocated_height(stepper) > 10; }, 5000);
    int lightest, darkest;
    GdkRectangle all = {0, 0, gtk_widget_get_allocated_width(stepper), gtk_widget_get_allocated_height(stepper)};
    {
        VGRendering r(stepper);
        r.Extremes(all, lightest, darkest);
        // Integer division keeps the sample in the upper half near the left edge: a height of 22
        // gives y = 5 - 3 = 2.
        EXPECT_NEAR(r.Grey(2, all.height / 4 - 3), 86, 2);  // the upper half's gradient beside the arrow
    }
    EXPECT_GE(lightest, 250);
    EXPECT_EQ(darkest, 0);  // the frame
    GdkRGBA colour;
    gtk_style_context_get_color(gtk_widget_get_style_context(field), gtk_widget_get_state_flags(field), &colour);
    EXPECT_NEAR(colour.green, 1, 1e-3);
    w.window.UDEnable(50, false);
    {
        // Painted anew, because the disabled look has to be measured after UDEnable.
        VGRendering r(stepper);
        r.Extremes(all, lightest, darkest);
    }
    EXPECT_NEAR(lightest, 149, 2);  // white arrows under the grey veil
    gtk_style_context_get_color(gtk_widget_get_style_context(field), gtk_widget_get_state_flags(field), &colour);
    // Disabled text drops from full white to 160 of 255, about 0.63.
    EXPECT_NEAR(colour.green, 160 / 255.0, 1e-2);
    // A window that does not allow the dark theme keeps the light look.
    VGInputWindow light;
    // Cleared before the up-down is added, so the control is created under this setting.
    light.window.bDarkThemeAllowed = false;
    light.window.AddInputUpDown(50, LInputFlags(), 10, 10, 80);
    EXPECT_FALSE(LCocoaInputUpDownImplIsDark(light.Control(50)));
}

TEST(UpDown, DarkPaintingTurnedOnLaterByTheWindow)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    w.window.AddInputUpDown(50, LInputFlags(), 10, 10, 80);
    GtkWidget* updown = w.Control(50);
    GtkWidget* stepper = LCocoaInputUpDownImplStepper(updown);
    EXPECT_FALSE(LCocoaInputUpDownImplIsDark(updown));
    VGTestWaitFor([&] { return gtk_widget_get_mapped(stepper) && gtk_widget_get_allocated_height(stepper) > 10; }, 5000);
    LCocoaWindowContentViewSetDarkBackground(w.window.hView, true);  // as a window turning dark does
    // The control already exists, so it has to change its look in place rather than at creation.
    LDarkThemeInitChildControls(w.window.hView, true);
    EXPECT_TRUE(LCocoaInputUpDownImplIsDark(updown));
    VGRendering r(stepper);
    // Same point and same grey as in the first test: a late switch must paint like a control that
    // was dark from the start.
    EXPECT_NEAR(r.Grey(2, gtk_widget_get_allocated_height(stepper) / 4 - 3), 86, 2);
    LDarkThemeInitChildControls(w.window.hView, false);
    EXPECT_FALSE(LCocoaInputUpDownImplIsDark(updown));
}

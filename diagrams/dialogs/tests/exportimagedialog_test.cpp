// The export dialog on screen: the background choice by format, the radio group and the
// swatch, the layout in pixels at scale 1 and 2, what OK stores, and Enter in the resolution field.
#include <gtest/gtest.h>

#include "../../../llib/gtk/tests/keys_testing.h"
#include "../../../llib/gtk/tests/paintcontrol_fixture.h"
#include "../../tests/pointer_testing.h"
#include "dialogs/exportimagedialog.h"
#include "llib/gtk/updown.h"
#include "dialogtest.h"

namespace {

// These tests open the export dialog modally and drive it through a script that ends it by Close,
// a posted OK or real key presses. Control states and geometry are checked inside the script; the
// modal result, the dialog's members and the stored settings are checked once OpenModal has
// returned. The settings are the shared state: one test writes the colour before opening, and
// others read back what OK stored.
class ExportImageDialogTest : public VGDialogTest {};
using ScriptedExport = VGScriptedDialog<KDExportImageDialog>;

TEST_F(ExportImageDialogTest, BackgroundChoiceFollowsTheFormat)
{
    VG_REQUIRE_GTK();
    ASSERT_TRUE(LUserSettingSetString("Settings", "ExportImageColorR", "10"));
    ASSERT_TRUE(LUserSettingSetString("Settings", "ExportImageColorG", "20"));
    ASSERT_TRUE(LUserSettingSetString("Settings", "ExportImageColorB", "30"));
    for (const char* path : {"/x/a.JPG", "/x/a.PNG", "/x/a.Tiff"}) {
        // Mixed-case extensions show whether matching ignores case. Inside the loop the function's
        // own answer is the expected value, so this part checks that the dialog agrees with it;
        // the fixed answers come after the loop.
        SCOPED_TRACE(path);
        const bool transparency = KDExportImageAllowsTransparency(path);
        ScriptedExport dialog("", "", transparency);
        dialog.script = [transparency](ScriptedExport& d) {
            EXPECT_EQ(d.GetRadioCheck(kKDExportImageColour), !transparency);
            EXPECT_EQ(d.GetRadioCheck(kKDExportImageTransparent), transparency);
            EXPECT_EQ(d.Enabled(kKDExportImageTransparent), transparency);
            EXPECT_EQ(d.Enabled(kKDExportImageSwatch), !transparency);
            // Colour channels hold 16 bits and the settings 8, so the high byte is compared: a
            // stored 10 must come back as 10 after the shift.
            EXPECT_EQ(d.swatch.colour.red >> 8, 10);
            EXPECT_EQ(d.swatch.colour.green >> 8, 20);
            EXPECT_EQ(d.swatch.colour.blue >> 8, 30);
            // GTK returns a newly allocated string, or null when there is no tooltip; hence the
            // fallback to "" and the g_free.
            gchar* tip = gtk_widget_get_tooltip_text(d.Control(kKDExportImageSwatch));
            EXPECT_STREQ(tip ? tip : "", "Background Color");
            g_free(tip);
            char caption[260] = {};
            LWindow::GetCaption(d.hView, caption, sizeof caption);
            EXPECT_STREQ(caption, "Export Image");
            char ok[260] = {};
            EXPECT_STREQ(d.GetButtonText(kCmdOk, ok), "Export");
            d.Close(kCmdCancel);
        };
        EXPECT_FALSE(dialog.OpenModal(nullptr));
    }
    // Only the last extension counts, and it must match in full: "a.svg.jpg" is a JPEG, "jpg2" is
    // not, and the dot in the directory "x.png" gives "a" no extension.
    EXPECT_FALSE(KDExportImageAllowsTransparency("/x/a.svg.jpg"));
    EXPECT_TRUE(KDExportImageAllowsTransparency("/x/a.jpg2"));
    EXPECT_FALSE(KDExportImageAllowsTransparency("/x.png/a"));
}

TEST_F(ExportImageDialogTest, RadioGroupEnablesTheSwatch)
{
    VG_REQUIRE_GTK();
    ScriptedExport dialog("Twitter Post", "Post", true);
    dialog.script = [](ScriptedExport& d) {
        char caption[260] = {};
        LWindow::GetCaption(d.hView, caption, sizeof caption);
        EXPECT_STREQ(caption, "Twitter Post");
        char ok[260] = {};
        EXPECT_STREQ(d.GetButtonText(kCmdOk, ok), "Post");
        gtk_button_clicked(GTK_BUTTON(d.Control(kKDExportImageColour)));
        // The swatch is usable only while the colour choice is on, so it must become enabled here
        // and disabled again after the click on the transparent choice.
        EXPECT_TRUE(VGTestWaitFor([&] { return d.Enabled(kKDExportImageSwatch); }));
        EXPECT_FALSE(d.GetRadioCheck(kKDExportImageTransparent));
        gtk_button_clicked(GTK_BUTTON(d.Control(kKDExportImageTransparent)));
        EXPECT_TRUE(VGTestWaitFor([&] { return !d.Enabled(kKDExportImageSwatch); }));
        d.Close(kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
}

TEST_F(ExportImageDialogTest, OkStoresTheSettings)
{
    VG_REQUIRE_GTK();
    // Background "0" stands for transparent and "1" for colour. The last case expects "1" without
    // a click, because a format without transparency opens with colour already chosen.
    const struct {
        bool transparency, chooseColour;
        const char* background;
    } cases[] = {{true, false, "0"}, {true, true, "1"}, {false, false, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        ScriptedExport dialog("", "", c.transparency);
        const bool chooseColour = c.chooseColour;
        dialog.script = [chooseColour](ScriptedExport& d) {
            d.UDSetInt(kKDExportImageResolution, 150);
            d.UDSetInt(kKDExportImageMargin, 12);
            // Each channel is stored as its high byte: 0x0100 gives "1", 0x8000 gives "128" and
            // 0xFF00 gives "255". The colour is stored even when the background is transparent.
            d.swatch.colour = LGuiColor(0x0100, 0x8000, 0xFF00);
            if (chooseColour) gtk_button_clicked(GTK_BUTTON(d.Control(kKDExportImageColour)));
            d.PostCommand(kCmdOk);
        };
        ASSERT_TRUE(dialog.OpenModal(nullptr));
        EXPECT_EQ(dialog.resolution, 150);
        EXPECT_EQ(dialog.margin, 12);
        EXPECT_EQ(Setting("ExportImageDPI"), "150");
        EXPECT_EQ(Setting("ExportImageMargin"), "12");
        EXPECT_EQ(Setting("ExportImageBackground"), c.background);
        EXPECT_EQ(Setting("ExportImageColorR"), "1");
        EXPECT_EQ(Setting("ExportImageColorG"), "128");
        EXPECT_EQ(Setting("ExportImageColorB"), "255");
    }
    // The stored values open the next dialog.
    KDExportImageSettings stored;
    stored.Load();
    EXPECT_EQ(stored.resolution, 150);
    EXPECT_EQ(stored.margin, 12);
    // Loading shifts the stored byte back up and leaves the low byte zero: 128 becomes 0x8000, not
    // 0x8080.
    EXPECT_EQ(stored.colour[1], 0x8000);
}

TEST_F(ExportImageDialogTest, LayoutInPixels)
{
    VG_REQUIRE_GTK();
    ScriptedExport dialog("", "", true);
    dialog.script = [](ScriptedExport& d) {
        const double s = d.GetBackingScaleFactor();
        const double lh = d.fCharHeightPixels;
        // Scaled distances are truncated and text heights rounded. Where the truncation happens
        // matters at fractional scales: at 1.25, 2 * T(10 * s) is 24, while T(20 * s) is 25.
        const auto T = [](double v) { return int(v); };
        const auto R = [](double v) { return int(v + 0.5); };
        // The height of a text row, on which the later positions build: a line height of 16 gives
        // 19.68, so 20 pixels.
        const int a = R(1.23 * lh);
        const auto rect = [](int x, int y, int w, int h) {
            return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
        };
        EXPECT_EQ(d.Rect(kKDExportImageResolutionLabel), rect(T(20 * s), 2 * T(10 * s), T(160 * s), a));
        EXPECT_EQ(d.Rect(kKDExportImageMargin),
                  rect(T(160 * s) + T(60 * s), a + 3 * T(10 * s), T(80 * s), R(1.29 * lh)));
        EXPECT_EQ(d.Rect(kKDExportImageBackgroundLabel), rect(T(20 * s), 2 * a + 4 * T(10 * s), T(160 * s), a));
        // With a = 20 at scale 1 the row starts at 110 and the swatch side is 30. The swatch is
        // taller than its row, so the offset (20 - 30) / 2 is negative and centres it at y = 105.
        const int row = 3 * a + 5 * T(10 * s), side = T(1.5 * a);
        EXPECT_EQ(d.Rect(kKDExportImageColour), rect(2 * T(20 * s), row, 3 * a, a));
        EXPECT_EQ(d.Rect(kKDExportImageSwatch),
                  rect(3 * a + 2 * T(20 * s) + T(10 * s), row + (a - side) / 2, side, side));
        // This button starts 50 points beyond the swatch: with a = 20 at scale 1, x is 60 + 40 +
        // 30 + 50 = 180.
        EXPECT_EQ(d.Rect(kKDExportImageTransparent),
                  rect(3 * a + 2 * T(20 * s) + side + T(50 * s), row, 5 * a, a));
        int w = 0, h = 0;
        d.GetClientSize(w, h);
        EXPECT_EQ(w, int(320 * s));
        EXPECT_EQ(h, int(220 * s));
        d.Close(kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
    EXPECT_TRUE(VGRunAtScaleTwo());
}

}  // namespace

// A resolution typed over the one shown, and Enter in the field: the dialog ends as with OK, with
// the typed value.
TEST_F(ExportImageDialogTest, EnterInTheResolutionFieldExports)
{
    VG_REQUIRE_GTK();
    // The keys and clicks are sent by the external xdotool program, so the test is skipped without
    // it.
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    ScriptedExport dialog("", "", true);
    std::string why;
    dialog.script = [&why](ScriptedExport& d) {
        // The up-down control is a composite; focus and typing concern the text field inside it.
        GtkWidget* field = LCocoaInputUpDownImplTextField(d.Control(kKDExportImageResolution));
        int sx = 0, sy = 0;
        // The pause returns its success, so it can stand between the input steps of the conditions
        // below.
        const auto pause = [] { return VGTestPassTimerDue(100); };
        // The chain stops at the first step that fails and names it in why. Its order matters: the
        // field must be mapped in an active window before its screen point is taken, and it must
        // have the focus before keys are sent. Ctrl+A selects the old number so that the typed
        // digits replace it.
        if (!VGTestWaitFor([&] { return gtk_window_is_active(GTK_WINDOW(d.pNativeWindow)) && field && gtk_widget_get_mapped(field); }) ||
            !VGControlScreenPoint(field, gtk_widget_get_allocated_width(field) / 2,
                                  gtk_widget_get_allocated_height(field) / 2, sx, sy))
            why = "no field shown";
        else if (!VGPointerTo(sx, sy) || !pause() || !Xdo({"mousedown", "1"}) || !pause() || !Xdo({"mouseup", "1"}) ||
                 !VGTestWaitFor([&] { return gtk_widget_has_focus(field); }))
            why = "the field takes no focus";
        else if (!Xdo({"key", "ctrl+a"}) || !pause() || !Xdo({"type", "1"}) || !pause() || !Xdo({"type", "5"}) ||
                 !pause() || !Xdo({"type", "0"}) || !pause() || !Xdo({"key", "Return"}))
            why = "keys";
        else if (!VGTestWaitFor([&] { return !d.IsWindowValid(); }, 5000))
            why = "Enter left the dialog open";
        // After a failed step the dialog may still be open, and OpenModal would then not return.
        // If Enter has already closed it, there is nothing left to cancel.
        if (!why.empty() && d.IsWindowValid()) d.Close(kCmdCancel);
    };
    EXPECT_TRUE(dialog.OpenModal(nullptr)) << "the dialog's result is OK";
    EXPECT_EQ(why, "");
    EXPECT_EQ(dialog.resolution, 150);
    EXPECT_EQ(Setting("ExportImageDPI"), "150");
}

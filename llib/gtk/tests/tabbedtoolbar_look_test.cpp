// The tabbed toolbar's looks against reference pictures, light here and at GDK_SCALE=2, dark in
// child runs of the dark variant at both scales.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "golden.h"
#include "paintcontrol_fixture.h"
#include "ribbon_fixture.h"

namespace {

// The toolkit's own theme for the system colours of the pictures, restored afterwards.
class PinAdwaita {
public:
    PinAdwaita()
    {
        g_object_get(gtk_settings_get_default(), "gtk-theme-name", &saved, "gtk-application-prefer-dark-theme",
                     &savedDark, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", "gtk-application-prefer-dark-theme",
                     FALSE, nullptr);
    }
    ~PinAdwaita()
    {
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", saved, "gtk-application-prefer-dark-theme",
                     savedDark, nullptr);
        g_free(saved);
    }
    PinAdwaita(const PinAdwaita&) = delete;
    PinAdwaita& operator=(const PinAdwaita&) = delete;

private:
    gchar* saved = nullptr;
    gboolean savedDark = FALSE;
};

// Every look of one picture: current, hot and plain tabs; pressed, hot, menu-open, checked
// and greyed buttons; split and whole arrows; then, narrowed, the chevron.
void ExpectLooks(const char* look)
{
    PinAdwaita theme;
    VGRibbon ribbon(720);
    ribbon.Paint();
    LTabbedToolBarPrivate& impl = ribbon.Impl();
    auto setStates = [&] {
        impl.hotTab = 2;
        ribbon.Item(kCmdSave).pressed = true;
        ribbon.Item(kCmdGrid).hot = true;
        ribbon.window.SetToolBarItemCheck(kCmdLeft, true);
        ribbon.Item(kCmdShapes).menuOpen = true;
        ribbon.Item(kCmdColour).pressed = true;
        ribbon.window.EnableToolBarItem(kCmdPrint, false);
    };
    setStates();
    const int s = ribbon.scale;
    const std::string suffix = s == 2 ? "@2x" : "";
    {
        VGDarkCanvas canvas(impl.GetWidth(), impl.GetHeight());
        ribbon.Paint(&canvas);
        LImageBuffer picture;
        canvas.Image(picture);
        const int pixels = impl.GetWidth() * impl.GetHeight();
        EXPECT_TRUE(VGGoldenMatches(picture, (std::string("ribbon_") + look + "_states" + suffix).c_str(), 48,
                                    pixels / 40));
    }
    ASSERT_TRUE(ribbon.Resize(300));
    ribbon.Paint();
    ASSERT_FALSE(ribbon.Chevron().hidden);
    // The pointer's crossing of the resized window, handled when it comes, clears the hover and
    // press states: they are set again once it has been.
    ASSERT_TRUE(VGTestSettle());
    setStates();
    ribbon.Chevron().hot = true;
    VGDarkCanvas canvas(impl.GetWidth(), impl.GetHeight());
    ribbon.Paint(&canvas);
    LImageBuffer picture;
    canvas.Image(picture);
    const int pixels = impl.GetWidth() * impl.GetHeight();
    EXPECT_TRUE(
        VGGoldenMatches(picture, (std::string("ribbon_") + look + "_chevron" + suffix).c_str(), 48, pixels / 40));
}

}  // namespace

TEST(TabbedToolBarLook, LightLooks)
{
    VG_REQUIRE_GTK();
    if (getenv(kVGDarkVariable)) GTEST_SKIP() << "light only";
    // The looks hold hover and press states: on a display of their own no other test's pointer
    // or windows change them.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    ExpectLooks("light");
}

TEST(TabbedToolBarLook, DarkLooksInChildRuns)
{
    VG_REQUIRE_GTK();
    if (VGTestInChild()) return;
    const VGTestChildResult one = VGTestRunInPrivateDisplayWith("TabbedToolBarDark.*", {{kVGDarkVariable, "1"}});
    EXPECT_TRUE(one.passed) << one.output;
    EXPECT_EQ(one.output.find("[  SKIPPED ]"), std::string::npos) << one.output;
    const VGTestChildResult two =
        VGTestRunInPrivateDisplayWith("TabbedToolBarDark.*", {{kVGDarkVariable, "1"}, {"GDK_SCALE", "2"}});
    EXPECT_TRUE(two.passed) << two.output;
    EXPECT_EQ(two.output.find("[  SKIPPED ]"), std::string::npos) << two.output;
}

TEST(TabbedToolBarDark, DarkLooks)
{
    if (!getenv(kVGDarkVariable)) GTEST_SKIP() << "runs in the dark child";
    VG_REQUIRE_GTK();
    ASSERT_TRUE(VGDarkChildReady());
    ExpectLooks("dark");
    // The dark colours: the tab row and the current tab's fill.
    VGRibbon ribbon(720);
    VGDarkCanvas canvas(ribbon.Impl().GetWidth(), ribbon.Impl().GetHeight());
    ribbon.Paint(&canvas);
    EXPECT_EQ(canvas.Pixel(2, 1), 0xFF303030u);
    const LTabbedToolBarTabInternal& home = ribbon.Tab(1);
    EXPECT_EQ(canvas.Pixel(home.x + 4 * ribbon.scale, ribbon.Impl().sizes.tabRowHeight - 3 * ribbon.scale),
              0xFF4B4B4Bu);
}

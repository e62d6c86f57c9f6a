// The info bar: its height, the window growing and shrinking by it, the layout above the status
// bar, clicks on its buttons and cross, button widths, the message's place, texts kept whole,
// and reference pictures with 0 and 3 buttons in both looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chrome_fixture.h"
#include "golden.h"
#include "keys_testing.h"
#include "llib/gen/settings.h"
#include "testmainwindow.h"

namespace {

struct InfoFixture {
    VGChromeWindow window;
    int scale = 1;

    explicit InfoFixture(int widthPoints = 500)
    {
        scale = int(VGTestScale());
        window.OpenWithBars(widthPoints, 300, true, true);
    }
    [[nodiscard]] bool Ready()
    {
        return VGTestWaitShown(window.pNativeWindow) && VGTestWaitPlaced(window.pNativeWindow);
    }
    GtkWidget* View() const { return LMacWindow::GetControlHandle(window.hView, kLInfoBarId); }
    int ClientHeight() const
    {
        int w = 0, h = 0;
        window.GetClientSize(w, h);
        return h;
    }
    // Waits until the client area is h pixels high.
    [[nodiscard]] bool WaitHeight(int h)
    {
        return VGTestWaitFor([&] { return ClientHeight() == h; }, 5000);
    }
    // Paints the bar once so that the buttons have their rectangles. The bar shown again keeps
    // its old size until the next frame lays it out: the picture is taken after that frame.
    void PaintOnce()
    {
        ASSERT_TRUE(VGTestWaitFor([this] {
            GtkWidget* v = View();
            return v && gtk_widget_get_mapped(v) && gtk_widget_get_allocated_width(v) > 1;
        }));
        ASSERT_TRUE(VGTestNextFrame(View()));
        VGDarkRendering picture(View(), scale);
    }
    void Button(GdkEventType type, int x, int y)
    {
        static guint32 time = 700000;
        time += 1000;
        VGTestButton(View(), type, 1, (x + 0.5) / scale, (y + 0.5) / scale, time,
                     type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0);
    }
    void Move(int x, int y)
    {
        static guint32 time = 800000;
        VGTestMotion(View(), (x + 0.5) / scale, (y + 0.5) / scale, time += 10, GDK_BUTTON1_MASK);
    }
    static int CX(const RECT& r) { return (r.left + r.right) / 2; }
    static int CY(const RECT& r) { return (r.top + r.bottom) / 2; }
};

}  // namespace

TEST(InfoBar, ShowingGrowsTheWindowOnceAndHidingShrinksIt)
{
    VG_REQUIRE_GTK();
    // Window sizes are the window manager's: run where openbox manages them.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    InfoFixture f;
    ASSERT_TRUE(f.Ready());
    LInfoBar<VGChromeWindow>& bar = f.window.info;
    const int H = bar.GetBarHeight();
    EXPECT_EQ(H, VGRound(2.375 * f.window.fCharHeightPixels));
    // With the dialog unit of 17 points at scale 1.
    if (f.window.fCharHeightPixels == 17) EXPECT_EQ(H, 40);
    const int h0 = f.ClientHeight();
    EXPECT_FALSE(gtk_widget_get_visible(f.View()));
    EXPECT_EQ(bar.GetWindowHeightAjustment(), 0);
    bar.Show("A message", "Open", 501, nullptr, 0, nullptr, 0, -1);
    ASSERT_TRUE(f.WaitHeight(h0 + H)) << f.ClientHeight();
    bar.Show("Another message", "Open", 501, nullptr, 0, nullptr, 0, -1);
    // Shown again, the window does not grow again (the window manager may answer late).
    EXPECT_TRUE(VGTestSettle());
    EXPECT_TRUE(f.WaitHeight(h0 + H)) << f.ClientHeight();
    EXPECT_EQ(std::string(bar.message.GetBuffer()), "Another message");
    EXPECT_EQ(bar.GetWindowHeightAjustment(), H);
    // The bar sits directly above the status bar; the rest is left above it.
    ASSERT_TRUE(f.window.RelayoutControls(f.window));
    int x, y, w, h;
    f.window.GetControlPixels(kLInfoBarId, x, y, w, h);
    EXPECT_EQ(y, h0 + H - 30 * f.scale - H);
    EXPECT_EQ(h, H);
    EXPECT_EQ(f.window.laidOutHeight, h0 + H - 30 * f.scale - H);
    EXPECT_TRUE(gtk_widget_get_visible(f.View()));
    bar.Hide();
    ASSERT_TRUE(f.WaitHeight(h0)) << f.ClientHeight();
    bar.Hide();
    EXPECT_TRUE(VGTestSettle());
    EXPECT_TRUE(f.WaitHeight(h0)) << f.ClientHeight();
    EXPECT_FALSE(gtk_widget_get_visible(f.View()));
}

TEST(InfoBar, AButtonHidesTheBarThenSendsItsCommand)
{
    VG_REQUIRE_GTK();
    InfoFixture f;
    ASSERT_TRUE(VGTestWaitShown(f.window.pNativeWindow));
    LInfoBar<VGChromeWindow>& bar = f.window.info;
    struct Case {
        int button;  // 0-2, 3 the cross
        int closeCommand;
        std::vector<int> sent;
    };
    const Case cases[] = {{0, -1, {501}}, {2, -1, {503}}, {3, -1, {}}, {3, 0, {}}, {3, 509, {509}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        bar.Show("Choose", "One", 501, "Two", 502, "Three", 503, c.closeCommand);
        ASSERT_TRUE(f.window.RelayoutControls(f.window));
        f.PaintOnce();
        f.window.commands.clear();
        f.window.enabledAfter.clear();
        const RECT& r = c.button < 3 ? bar.buttons[c.button].rect : bar.closeButton.rect;
        f.Button(GDK_BUTTON_PRESS, f.CX(r), f.CY(r));
        EXPECT_TRUE(f.window.commands.empty());
        f.Button(GDK_BUTTON_RELEASE, f.CX(r), f.CY(r));
        EXPECT_FALSE(bar.IsShown());
        EXPECT_EQ(f.window.Ids(), c.sent);
        // Sent with SendCommand: EnableControls follows the command.
        if (!c.sent.empty()) {
            ASSERT_FALSE(f.window.enabledAfter.empty());
            EXPECT_EQ(f.window.enabledAfter.back(), c.sent.back());
        }
    }
}

TEST(InfoBar, ReleaseOffThePressedButtonDoesNothing)
{
    VG_REQUIRE_GTK();
    InfoFixture f;
    ASSERT_TRUE(VGTestWaitShown(f.window.pNativeWindow));
    LInfoBar<VGChromeWindow>& bar = f.window.info;
    bar.Show("Choose", "One", 501, "Two", 502, nullptr, 0, -1);
    ASSERT_TRUE(f.window.RelayoutControls(f.window));
    f.PaintOnce();
    f.window.commands.clear();
    const RECT one = bar.buttons[0].rect, two = bar.buttons[1].rect;
    // Press, move off and release elsewhere.
    f.Button(GDK_BUTTON_PRESS, f.CX(one), f.CY(one));
    EXPECT_EQ(bar.nPressedId, 501);
    f.Move(2, 2);
    f.Button(GDK_BUTTON_RELEASE, 2, 2);
    // Press on one button, release over another.
    f.Button(GDK_BUTTON_PRESS, f.CX(one), f.CY(one));
    f.Button(GDK_BUTTON_RELEASE, f.CX(two), f.CY(two));
    EXPECT_TRUE(bar.IsShown());
    EXPECT_TRUE(f.window.commands.empty());
    EXPECT_EQ(bar.nPressedId, -1);
    EXPECT_EQ(bar.nHotId, -1);
    bar.Hide();
}

TEST(InfoBar, ButtonsHaveTheirMinimumWidthAndTheMessageIsCentred)
{
    VG_REQUIRE_GTK();
    InfoFixture f;
    ASSERT_TRUE(VGTestWaitShown(f.window.pNativeWindow));
    LInfoBar<VGChromeWindow>& bar = f.window.info;
    const float cw = f.window.fCharWidthPixels;
    bar.Show("Short", "A", 501, "A much longer button text here", 502, nullptr, 0, -1);
    ASSERT_TRUE(f.window.RelayoutControls(f.window));
    f.PaintOnce();
    const int narrow = bar.buttons[0].rect.right - bar.buttons[0].rect.left;
    const int wide = bar.buttons[1].rect.right - bar.buttons[1].rect.left;
    EXPECT_EQ(narrow, VGRound(15 * cw));
    EXPECT_GT(wide, VGRound(15 * cw));
    // The message and the buttons are centred together left of the cross.
    const int left = int(bar.messageX);
    const int right = bar.buttons[1].rect.right;
    EXPECT_NEAR(left, bar.closeButton.rect.left - right, 2);
    EXPECT_FALSE(bar.messageWraps);
    // Without buttons the message alone is centred there.
    bar.Show("Only a message", nullptr, 0, nullptr, 0, nullptr, 0, -1);
    f.PaintOnce();
    EXPECT_NEAR(bar.messageX + bar.messageWidth / 2, bar.closeButton.rect.left / 2.0, 1.5);
    // A message wider than its room wraps within the bar's height.
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "wrapping words ";
    bar.Show(longText.c_str(), "One", 501, nullptr, 0, nullptr, 0, -1);
    f.PaintOnce();
    EXPECT_TRUE(bar.messageWraps);
    EXPECT_LE(bar.messageHeight, bar.GetHeight() - 1);
    bar.Hide();
}

TEST(InfoBar, TextsAreKeptWhole)
{
    VG_REQUIRE_GTK();
    InfoFixture f;
    LInfoBar<VGChromeWindow>& bar = f.window.info;
    std::string text(258, 'm');
    text += "\xE2\x82\xAC tail";  // a three-byte character across the old cut
    bar.Show(text.c_str(), text.c_str(), 501, nullptr, 7, nullptr, 0, -1);
    EXPECT_EQ(std::string(bar.message.GetBuffer()), text);
    EXPECT_EQ(std::string(bar.buttons[0].text.GetBuffer()), text);
    EXPECT_EQ(bar.buttons[1].text.GetLength(), 0u);
    EXPECT_EQ(bar.buttons[1].command, 7);
    EXPECT_EQ(bar.closeButton.command, 0);
    bar.Hide();
}

namespace {

void InfoBarPictures(const char* look)
{
    VGPinAdwaita pin;
    InfoFixture f(700);
    ASSERT_TRUE(VGTestWaitShown(f.window.pNativeWindow));
    LInfoBar<VGChromeWindow>& bar = f.window.info;
    struct Case {
        const char* name;
        int buttons;
    };
    for (const Case c : {Case{"infobar0", 0}, Case{"infobar3", 3}}) {
        SCOPED_TRACE(c.name);
        if (c.buttons)
            bar.Show("The document was recovered.", "Keep", 501, "Discard", 502, "Show", 503, -1);
        else
            bar.Show("The document was recovered.", nullptr, 0, nullptr, 0, nullptr, 0, -1);
        ASSERT_TRUE(f.window.RelayoutControls(f.window));
        f.PaintOnce();
        VGDarkRendering picture(f.View(), f.scale);
        // Yellow at the top below the line, deeper at the bottom.
        const int mid = picture.Width() / 2;
        EXPECT_NEAR(picture.Channel(3, 2, 2), 255, 3);
        EXPECT_NEAR(picture.Channel(3, picture.Height() - 1, 0), 62, 12);
        EXPECT_EQ(picture.Grey(mid, 0), 145);
        LImageBuffer image;
        picture.Image(image);
        const std::string name = std::string(c.name) + look + (f.scale == 2 ? "@2x" : "");
        EXPECT_TRUE(VGGoldenMatches(image, name.c_str(), 40, 80 * f.scale));
    }
    bar.Hide();
}

}  // namespace

TEST(InfoBar, PicturesWithoutAndWithButtons)
{
    VG_REQUIRE_GTK();
    if (getenv(kVGDarkVariable)) GTEST_SKIP() << "light only";
    InfoBarPictures("");
    VGRunAtScaleTwo();
}

TEST(InfoBarDark, PicturesWithoutAndWithButtons)
{
    if (!getenv(kVGDarkVariable)) GTEST_SKIP() << "runs in the dark child";
    VG_REQUIRE_GTK();
    ASSERT_TRUE(VGDarkChildReady());
    InfoBarPictures("_dark");
}

TEST(InfoBar, TheMainWindowStoresItsHeightWithoutTheBar)
{
    VG_REQUIRE_GTK();
    VGTestMainWindow window;
    const int scale = int(VGTestScale());
    window.CreateCocoaWindow(400 * scale, 300 * scale, kLWindowStyleTitled | kLWindowStyleResizable, false, nullptr);
    window.infoBar.Init();
    window.infoBar.Show("Stored without the bar", nullptr, 0, nullptr, 0, nullptr, 0, -1);
    const int H = window.infoBar.GetBarHeight();
    ASSERT_EQ(window.infoBar.GetWindowHeightAjustment(), H);
    window.WindowSizeSettingsStore("InfoBarStore");
    const int stored = LUserSettingGet<int>("InfoBarStore", "Height", -1);
    window.LMacWindow::WindowSizeSettingsStore("InfoBarStore");
    EXPECT_EQ(stored, LUserSettingGet<int>("InfoBarStore", "Height", -1) - H);
    window.infoBar.Hide();
    EXPECT_EQ(window.infoBar.GetWindowHeightAjustment(), 0);
    (void)LUserSettingDeleteItem("InfoBarStore", "Height");
    window.DestroyCommon();
}

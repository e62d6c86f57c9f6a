// The first-run help overlay (the first-runs rule, its button, its tips, closing and telling the
// owner), the logo background and the cool-button container.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dark_testing.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gen/settings.h"
#include "llib/graphics/image.h"
#include "llib/gtk/eventqueue.h"
#include "llib/gtk/tooltip.h"
#include "llib/gui/coolbuttoncontainer.h"
#include "llib/gui/helpoverlay.h"
#include "llib/gui/logobackground.h"
#include "paintcontrol_fixture.h"

namespace {

// An owner window that records the inter-window messages it receives.
class OwnerWindow : public VGTestWindow, public LInterWinMessageHandler {
public:
    // Ids in the order they arrive; the two other arguments are dropped, so the tests can compare
    // the whole list and catch a missing, extra or repeated notice.
    std::vector<int> messages;
    void EvInterWinMessage(int id, long, long) override { messages.push_back(id); }
};

// The six tips the main window shows.
const LHelpOverlayBubbleTipInfo kSixTips[6] = {
    {"Choose a symbol library", 0.04f, 0.12f},
    {"Add or modify\n the text", 0.31f, 0.093f},
    {"Print and \npreview your diagram", 0.19f, 0.093f},
    {"Click to toggle the page view, auto-connect, grid, zoom in or out of your project, and snap to grid or object",
     0.97f, 0.955f},
    {"Create a connector", 0.06f, 0.85f},
    {"Use the canvas to create your chart using symbols, connectors and text", 0.6f, 0.6f},
};

// Blue, green, red of a picture's pixel (top-down coordinates).
std::vector<int> LogoBGR(const LImageBuffer& logo, int x, int y)
{
    // A bottom-up picture stores its last row first, so the row is mirrored: with a height of 10,
    // y = 0 reads stored row 9. A top-down picture uses y as it stands.
    const uint64_t row = logo.bottomUp ? uint64_t(logo.GetHeightPixels() - 1 - y) : uint64_t(y);
    // Rows are stepped by rowBytes, which may include padding, and columns by the format's own
    // pixel size, so pictures of different layouts can be compared with each other.
    const uint8_t* p = logo.GetData() + row * logo.rowBytes + LPixelFormatGetBytesPerPixel(logo.GetPixelFormat()) * uint64_t(x);
    return {p[0], p[1], p[2]};
}

// "Settings"/"Runs" for the case, removed afterwards; the process-wide flag starts cleared.
struct RunsSetting {
    explicit RunsSetting(const char* value)
    {
        // The flag lives as long as the process, so one left set by an earlier case would make the
        // next case refuse whatever its setting says.
        LHelpOverlayWindow::ResetShownForTest();
        EXPECT_TRUE(LUserSettingSetString("Settings", "Runs", value));
    }
    ~RunsSetting()
    {
        (void)LUserSettingSetString("Settings", "Runs", "");
        // Cleared once more because a case may end with the flag set, and tests that follow in
        // this process would inherit it.
        LHelpOverlayWindow::ResetShownForTest();
    }
};

}  // namespace

// --- The first runs ---

TEST(HelpOverlay, ShownOnceAndOnlyDuringTheFirstThreeRuns)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* runs;
        bool first;
    };
    // An empty setting counts as a first run. The limit lies between 3, which still shows the
    // overlay, and 4, which does not.
    const Case cases[] = {{"", true}, {"0", true}, {"3", true}, {"4", false}, {"12", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        // Built anew in each turn of the loop, so every case begins with a cleared flag and its
        // own value.
        RunsSetting runs(c.runs);
        EXPECT_EQ(LHelpOverlayWindow::ShouldShowHelpOverlay(), c.first);
        // Once shown, never again in the process, whatever the setting; a refusal marks nothing.
        EXPECT_FALSE(LHelpOverlayWindow::ShouldShowHelpOverlay());
        // With "0" the setting alone would allow the overlay, so the next answer depends on the
        // flag. After "3" the first call has set it and the answer is false; after "4" both calls
        // refused without setting it, so the answer is now true.
        EXPECT_TRUE(LUserSettingSetString("Settings", "Runs", "0"));
        EXPECT_EQ(LHelpOverlayWindow::ShouldShowHelpOverlay(), !c.first);
    }
}

// --- The surface ---

TEST(HelpOverlay, ButtonSizeAndTipFontFollowTheOverlaySize)
{
    const double U = 8, V = 17;  // round(60 U) = 480, round(30 V) = 510
    struct Case {
        int W, H;
        bool small;
        int bw, bh;
    };
    // One side below its limit is enough for the small button: 479 fails on width alone and 509 on
    // height alone. 480 x 510 meets both limits exactly and already gets the large one.
    const Case cases[] = {
        {479, 800, true, 240, 38}, {800, 509, true, 240, 38}, {480, 510, false, 464, 102}, {1200, 800, false, 464, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
        int l, t, r, b;
        bool small;
        LHelpOverlay::ButtonRect(c.W, c.H, U, V, l, t, r, b, small);
        EXPECT_EQ(small, c.small);
        EXPECT_EQ(r - l, c.bw);
        EXPECT_EQ(b - t, c.bh);
        // The integer division puts an odd spare pixel on the right: 479 - 240 = 239 gives a left
        // edge of 119, with 120 pixels remaining on the other side.
        EXPECT_EQ(l, (c.W - c.bw) / 2);
        EXPECT_EQ(t, (c.H - c.bh) / 2);
    }
    // round(170.6 U) = 1365, round(58.4 V) = 993: 1.3 only above both.
    EXPECT_EQ(LHelpOverlayWindow::TipFontFactor(1366, 994, U, V), 1.3);
    // Here a size equal to the limit still gives the lower factor, unlike the button rule above,
    // where a size equal to the limit already counts as large.
    EXPECT_EQ(LHelpOverlayWindow::TipFontFactor(1365, 994, U, V), 1.0);
    EXPECT_EQ(LHelpOverlayWindow::TipFontFactor(1366, 993, U, V), 1.0);
    EXPECT_EQ(LHelpOverlayWindow::TipFontFactor(1100, 700, U, V), 1.0);
}

TEST(HelpOverlay, ThePointerOnTheButtonsEdgesIsOverIt)
{
    VG_REQUIRE_GTK();
    LHelpOverlay surface(750, false);
    bool small;
    // The surface is never opened here, so the test writes the button's rectangle straight into
    // its fields. With these units it is 464 x 102, from (368, 349) to (832, 451).
    LHelpOverlay::ButtonRect(1200, 800, 8, 17, surface.left, surface.top, surface.right, surface.bottom, small);
    struct Move {
        int x, y;
        bool hot;
    };
    // The moves alternate between off and on the button, so each one has to change the hot state.
    // Right and bottom belong to the button: x = 832 is over it and 833 is not.
    const Move moves[] = {{surface.left - 1, surface.top, false},  {surface.right, surface.bottom, true},
                          {surface.right + 1, surface.bottom, false}, {surface.left, surface.top, true},
                          {surface.left, surface.bottom + 1, false}, {surface.right, surface.top, true}};
    for (const Move& m : moves) {
        SCOPED_TRACE(std::to_string(m.x) + "," + std::to_string(m.y));
        surface.EvMouseMove(m.x, m.y);
        EXPECT_EQ(surface.hot, m.hot);
    }
    // The last case leaves the pointer on the button; this takes it off again before the surface
    // is destroyed.
    surface.EvMouseMove(-5, -5);
}

TEST(HelpOverlay, ThePictureIsBlurredOnlyWithTheFlag)
{
    VG_REQUIRE_GTK();
    LImageBuffer loaded;
    // Without the sharp picture there is nothing to compare the blurred one with, so the test
    // stops here.
    ASSERT_GT(LImage::LoadResource(loaded, 750, LImage::EncodingPNG), 0) << "picture 750";
    LHelpOverlay blurred(750, true);
    ASSERT_EQ(blurred.blurred.GetWidthPixels(), loaded.GetWidthPixels());
    ASSERT_EQ(blurred.blurred.GetHeightPixels(), loaded.GetHeightPixels());
    ASSERT_EQ(blurred.blurred.GetPixelFormat(), B8G8R8A8);
    // The blur softens the picture's edges: pixels differ from the sharp ones.
    const int w = loaded.GetWidthPixels(), h = loaded.GetHeightPixels();
    int changed = 0;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            const std::vector<int> sharp = LogoBGR(loaded, x, y), soft = LogoBGR(blurred.blurred, x, y);
            // Adds one for each sampled pixel whose blue, green or red differs at all; alpha is
            // not compared.
            changed += sharp != soft;
        }
    // Every second pixel in both directions gives about w * h / 4 samples, and more than one in a
    // hundred must differ. For 800 x 600 that is 120000 samples and a threshold of 1200.
    EXPECT_GT(changed, w * h / 4 / 100);
    LHelpOverlay plain(750, false);
    EXPECT_FALSE(plain.plain.IsEmpty());
    EXPECT_FALSE(plain.blurred.IsValid());
    // A missing picture leaves both empty.
    LHelpOverlay missing(123456, true);
    EXPECT_FALSE(missing.blurred.IsValid());
}

// --- The window ---

TEST(HelpOverlay, ShowsTheSixTipsAndAClickClosesItAndTellsTheOwner)
{
    VG_REQUIRE_GTK();
    // The tips hide when their window stops being active: on a shared display other tests'
    // windows take the activation.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    OwnerWindow owner;
    owner.Open(true);
    // Makes the owner the handler of its own window's messages. This comes before the overlay
    // opens, so that the closing notice reaches EvInterWinMessage.
    owner.HandleInterWinMessage(owner, 0);
    ASSERT_TRUE(VGTestWaitFor([&] { return owner.IsWindowVisible(); }));
    const double s = owner.GetBackingScaleFactor();
    // The overlay takes its area in pixels: at scale 2 this is 1400 x 1000 at (80, 60).
    const int W = int(700 * s), H = int(500 * s), L = int(40 * s), T = int(30 * s);
    LHelpOverlayWindow overlay(owner, kSixTips, 6, 6003, 750, W, H, L, T, true);
    ASSERT_TRUE(overlay.Open(owner.hView));
    // The tips appear some time after Open. The count is tested first, so tips[5] is not read
    // before it exists.
    ASSERT_TRUE(VGTestWaitFor([&] { return overlay.tips.GetSize() == 6 && overlay.tips[5].pTooltip->isShown(); }));
    // The window and its surface cover the given area.
    int cw = 0, ch = 0;
    overlay.GetClientSize(cw, ch);
    EXPECT_EQ(cw, W);
    EXPECT_EQ(ch, H);
    EXPECT_EQ(overlay.pOverlay->GetWidth(), W);
    EXPECT_EQ(overlay.pOverlay->GetHeight(), H);
    // Each tip points at its fractions of the area, in points of the screen.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const LCocoaTooltipImpl* tip = overlay.tips[uint64_t(i)].pTooltip;
        EXPECT_STREQ(tip->text(), kSixTips[i].text);
        EXPECT_TRUE(tip->isShown());
        EXPECT_DOUBLE_EQ(tip->anchorX(), (int(W * kSixTips[i].xFraction) + L) / s);
        // The fraction is cut to a whole pixel before the offset is added, and only the sum is
        // turned into points. At scale 1 the second tip gets 500 * 0.093 = 46.5, cut to 46, plus
        // 30, which is 76.
        EXPECT_DOUBLE_EQ(tip->anchorY(), (int(H * kSixTips[i].yFraction) + T) / s);
        EXPECT_DOUBLE_EQ(tip->fontSizePts(), int(1.0 * overlay.fCharHeightPixels + 0.5) / s) << "factor 1.0 here";
    }
    // Below round(30 V) pixels high: the small button, its font 1.5 times the system font.
    ASSERT_TRUE(VGTestWaitFor([&] { return overlay.pOverlay->bFontMade; }));
    int l, t, r, b;
    bool small = false;
    LHelpOverlay::ButtonRect(W, H, overlay.fCharWidthPixels, overlay.fCharHeightPixels, l, t, r, b, small);
    // The outcome depends on the system font, so it is computed: at scale 1 a character height of
    // 17 gives a limit of 510 and the small button, while 16 gives 480 and the large one.
    EXPECT_EQ(small, H < int(30 * overlay.fCharHeightPixels + 0.5));
    EXPECT_EQ(overlay.pOverlay->left, l);
    EXPECT_EQ(overlay.pOverlay->bottom, b);
    LGuiFont expected;
    // The factor includes the scale because the surface is measured in pixels: the small button at
    // scale 2 asks for 3.0.
    expected.CreateFromControl(nullptr, float((small ? 1.5 : 2.5) * s), nullptr, 2, 0, 0, 0);
    EXPECT_FLOAT_EQ(overlay.pOverlay->buttonFont.GetPointSize(), expected.GetPointSize());
    EXPECT_TRUE(overlay.pOverlay->buttonFont.IsBold());
    // A click anywhere on the surface closes the window; the owner hears 6003.
    overlay.pOverlay->EvLButtonDown(3, 3);
    EXPECT_TRUE(VGTestWaitFor([&] { return !overlay.IsWindowValid(); }));
    // Comparing the whole list also proves that the notice came once and that no other message
    // came with it.
    EXPECT_EQ(owner.messages, std::vector<int>{6003});
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(overlay.tips[uint64_t(i)].pTooltip->isShown());
    // A second close request does nothing.
    overlay.EvInterWinMessage(LHelpOverlayWindow::kMessageClose, 0, 0);
    // The object outlives its window, so both calls reach an overlay that has already closed and
    // must not notify the owner again.
    overlay.EvLButtonDown(1, 1);
    EXPECT_EQ(owner.messages.size(), 1u);
    owner.DestroyCommon();
}

TEST(HelpOverlay, MessageThreeThousandClosesIt)
{
    VG_REQUIRE_GTK();
    // The overlay closes when its owner stops being active, as other tests' windows make it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    OwnerWindow owner;
    owner.Open(true);
    owner.HandleInterWinMessage(owner, 0);
    // With a count of 2 only the first two entries of the array are used.
    LHelpOverlayWindow overlay(owner, kSixTips, 2, 6003, 752, 400, 300, 10, 10, false);
    ASSERT_TRUE(overlay.Open(owner.hView));
    ASSERT_TRUE(VGTestWaitFor([&] { return overlay.tips.GetSize() == 2; }));
    // Send answers true for an ignored message too, so the next check has to show that the window
    // is still open.
    EXPECT_TRUE(LIOSEventHandler::Send(overlay.LMacWindow::hView, 1234, 0, 0)) << "other messages are ignored";
    EXPECT_TRUE(overlay.IsWindowValid());
    // The close request goes through the event handler here, while the test above calls the method
    // directly; the owner must hear the same single notice.
    EXPECT_TRUE(LIOSEventHandler::Send(overlay.LMacWindow::hView, LHelpOverlayWindow::kMessageClose, 0, 0));
    EXPECT_TRUE(VGTestWaitFor([&] { return !overlay.IsWindowValid(); }));
    EXPECT_EQ(owner.messages, std::vector<int>{6003});
    owner.DestroyCommon();
}

// --- The logo background ---

namespace {

// The logo background drawn into a grey-free transparent picture of w x h pixels.
struct LogoPicture : VGDarkCanvas {
    LogoPicture(const LImageBuffer& logo, int w, int h) : VGDarkCanvas(w, h)
    {
        // The context needs only the canvas's cairo handle, which the base class has already
        // created. The drawing is finished when the constructor returns.
        LPaintContext ctx;
        ctx.cg = cr;
        DrawQNVLogoImageBackgroundOffsetTemplate<LPaintSurface>(ctx, 0, 0, w, h, logo);
    }
    // Blue, green, red of a pixel.
    std::vector<int> BGR(int x, int y) { return {Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2)}; }
};


// Shared by the light and dark tests: the logo picks its picture from the current look, and the
// caller passes the grey that goes with it.
void LogoCases(int grey)
{
    LQnvLogoBackground logo;
    ASSERT_TRUE(logo.IsValid()) << "picture " << (grey == 75 ? 701 : 704);
    const int lw = logo.GetWidthPixels(), lh = logo.GetHeightPixels();
    const std::vector<int> flat = {grey, grey, grey};
    {
        SCOPED_TRACE("exactly the logo's size: the whole logo, no grey");
        LogoPicture picture(logo, lw, lh);
        int off = 0;
        for (int y = 0; y < lh; ++y)
            for (int x = 0; x < lw; ++x) {
                const std::vector<int> got = picture.BGR(x, y), want = LogoBGR(logo, x, y);
                // Counts the channels that are off by more than 2, so a wrong picture gives one
                // failure with a total instead of one for each pixel.
                for (int c = 0; c < 3; ++c) off += std::abs(got[c] - want[c]) > 2;
            }
        EXPECT_EQ(off, 0);
    }
    {
        SCOPED_TRACE("one pixel short: only grey");
        // Each picture is one pixel short in one direction and has 20 to spare in the other, so a
        // logo that checked only one side would show up.
        LogoPicture narrow(logo, lw - 1, lh + 20);
        LogoPicture low(logo, lw + 20, lh - 1);
        for (LogoPicture* p : {&narrow, &low})
            for (int y = 0; y < p->Height(); y += 3)
                for (int x = 0; x < p->Width(); x += 3) ASSERT_EQ(p->BGR(x, y), flat) << x << "," << y;
    }
    {
        SCOPED_TRACE("larger: grey with the logo in the bottom-right corner");
        // The spare 50 columns and 40 rows lie to the left and above, so the logo's pixel (0, 0)
        // lands on (50, 40) and its last one on (lw + 49, lh + 39).
        LogoPicture large(logo, lw + 50, lh + 40);
        EXPECT_EQ(large.BGR(0, 0), flat);
        // Column 49 is the last grey one beside the logo, and row 39 in the next check is the last
        // grey one above it.
        EXPECT_EQ(large.BGR(49, lh + 39), flat);
        EXPECT_EQ(large.BGR(lw + 49, 39), flat);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(large.BGR(50, 40)[c], LogoBGR(logo, 0, 0)[c], 2);
            EXPECT_NEAR(large.BGR(lw + 49, lh + 39)[c], LogoBGR(logo, lw - 1, lh - 1)[c], 2);
            EXPECT_NEAR(large.BGR(50 + lw / 3, 40 + lh / 2)[c], LogoBGR(logo, lw / 3, lh / 2)[c], 2);
        }
    }
}

}  // namespace

TEST(LogoBackground, LightGreyAndTheLogoWhenItFits)
{
    VG_REQUIRE_GTK();
    LogoCases(128);
}

TEST(LogoBackgroundDark, DarkGreyAndTheDarkLogo)
{
    VG_REQUIRE_GTK();
    if (!VGDarkChildReady()) {
        // The look is fixed for the process, so the test is handed to a child started with the
        // dark variable set, and the cases run there.
        VGTestDeferToChild(kVGDarkVariable, "1", true);
        return;
    }
    LogoCases(75);
}

TEST(LogoBackground, TheControlPaintsItsWholeArea)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.bControlsReady = true;
    LQnvLogoBackgroundControl control;
    ASSERT_TRUE(control.pLogo->IsValid());
    const int lw = control.pLogo->GetWidthPixels(), lh = control.pLogo->GetHeightPixels();
    // The widget must exist before Init, which ties the control to it by the id 120. Its 10 x 10
    // size is provisional and is replaced below.
    GtkWidget* view = LMacWindowAddPaintControl(window, 120, 0, 0, 10, 10, LPaintControlFlags());
    control.Init(window, 120);
    // Thirty pixels more than the logo each way leave a grey strip at the top and left, where (2,
    // 2) is read, and put the logo's last pixel on the view's last pixel.
    window.MoveControlPixels(120, 0, 0, lw + 30, lh + 30);
    window.ShowWindow(true);
    ASSERT_TRUE(VGTestWaitFor([&] { return control.GetWidth() == lw + 30 && gtk_widget_get_mapped(view); }));
    VGDarkRendering picture(view, int(window.GetBackingScaleFactor()));
    EXPECT_EQ(picture.Grey(2, 2), 128);
    EXPECT_NEAR(picture.Grey(lw + 29, lh + 29), LogoBGR(*control.pLogo, lw - 1, lh - 1)[1], 2);
    // The control lets go of its view while the window that holds the view still exists.
    control.DestroyPaintControl();
    window.DestroyCommon();
}

// --- Cool buttons drawn by their window ---

TEST(CoolButtonContainer, DrawsOnlyForAControlOfTheWindow)
{
    VG_REQUIRE_GTK();
    struct Recorder : LCoolButtonContainer {
        using LCoolButtonContainer::LCoolButtonContainer;
        std::vector<int> drawn;
        // The width from the latest context, kept because the context is gone once the call
        // returns.
        double w = 0;
        void CoolButtonCustomDraw(LPaintContext& ctx, int id) override
        {
            drawn.push_back(id);
            w = ctx.paintWidth;
        }
    };
    VGTestWindow window;
    window.Open(false);
    window.AddButton(41, "Cool");
    VGDarkCanvas canvas(50, 20);
    Recorder none;
    EXPECT_FALSE(none.EvCoolButtonCustomDraw(41, canvas.cr, 0, 0, 50, 20)) << "no window";
    Recorder recorder(&window);
    // The window is known but has no control 99, so the container refuses before it reaches the
    // drawing hook.
    EXPECT_FALSE(recorder.EvCoolButtonCustomDraw(99, canvas.cr, 0, 0, 50, 20)) << "no control with that id";
    EXPECT_TRUE(recorder.drawn.empty());
    EXPECT_EQ(canvas.Lit(), 0);
    EXPECT_TRUE(recorder.EvCoolButtonCustomDraw(41, canvas.cr, 0, 0, 50, 20));
    EXPECT_EQ(recorder.drawn, std::vector<int>{41});
    // The caller gives the size in points and the hook sees pixels: a width of 50 arrives as 100
    // at scale 2.
    EXPECT_DOUBLE_EQ(recorder.w, 50 * window.GetBackingScaleFactor());
    // The default draws nothing.
    LCoolButtonContainer plain(&window);
    // True means that the control was found and the hook was called, not that something was drawn.
    EXPECT_TRUE(plain.EvCoolButtonCustomDraw(41, canvas.cr, 0, 0, 50, 20));
    EXPECT_EQ(canvas.Lit(), 0);
    window.DestroyCommon();
}

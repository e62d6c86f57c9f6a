// The colour picker's conversions and controls: RGB and HSV both ways over every colour, colour
// equality, the colour box's messages from real pointer events and its pictures in every mode,
// the gradient track bar, the swatch and the system colour chooser's modal run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <glib/gstdio.h>

#include "dark_testing.h"
#include "golden.h"
#include "gtktest.h"
#include "llib/gtk/timers.h"
#include "llib/gui/colorpicker.h"
#include "llib/gui/colorpickerdlg.h"
#include "paintcontrol_fixture.h"

namespace {

typedef LColorPickerDialogAdvanced Picker;

// What the window of a control hears: inter-window messages and commands.
class PickerWindow : public VGTestWindow, public LInterWinMessageHandler {
public:
    std::vector<std::array<long, 3>> messages;
    // Only records what arrives, so a case can compare the exact order and arguments of the
    // messages a control sends.
    void EvInterWinMessage(int id, long a, long b) override { messages.push_back({id, a, b}); }
};

// Event time in milliseconds, shared by the fixtures so that it keeps rising from case to case. A
// press moves it by 1000, which keeps two presses from being taken for a double click; other
// events move it by 10.
guint32 gTime = 800000;

// A shown window holding one control of widthPixels x heightPixels (device pixels).
struct ControlFixture {
    PickerWindow window;
    GtkWidget* view = nullptr;
    int scale = 1;

    // GTK lays out in logical pixels, so the device size is divided by the scale and rounded up:
    // 201 device pixels at scale 2 become 101 logical ones. The control is added under id 100,
    // which Ready uses to attach to it.
    ControlFixture(int widthPixels, int heightPixels)
    {
        scale = int(VGTestScale());
        window.Open(false);
        window.bControlsReady = true;
        view = LMacWindowAddPaintControl(window, 100, 0, 0, (widthPixels + scale - 1) / scale,
                                         (heightPixels + scale - 1) / scale, LPaintControlFlags());
        window.ShowWindow(true);
        // The window is handed itself as the message handler, so what its control sends ends up in
        // messages.
        window.HandleInterWinMessage(window, 0);
    }
    // The controls are declared after the fixture, or are members of a derived one, so they are
    // destroyed before the window is.
    ~ControlFixture() { window.DestroyCommon(); }
    // Waits until the widget is on screen and has a real size, as GTK reports a width of 1 before
    // the first layout. Only then is the control attached, and a width of 0 counts as failure.
    [[nodiscard]] bool Ready(LPaintControl& control)
    {
        if (!VGTestWaitFor([this] {
                GdkWindow* w = gtk_widget_get_window(view);
                return w && gdk_window_is_viewable(w) && gtk_widget_get_allocated_width(view) > 1;
            }))
            return false;
        control.Init(window, 100);
        return control.GetWidth() > 0;
    }
    int U() const { return int(window.fCharWidthPixels + 0.5); }
    // Pointer events at device pixels of the control.
    void Press(int x, int y, guint button = 1)
    {
        // Adding 0.5 aims at the middle of a device pixel, so the conversion back cannot slip to a
        // neighbour. Pixel 41 at scale 2 is sent as 20.75, which is 41.5 in device pixels and
        // truncates to 41.
        VGTestButton(view, GDK_BUTTON_PRESS, button, (x + 0.5) / scale, (y + 0.5) / scale, gTime += 1000);
    }
    void Release(int x, int y, guint button = 1)
    {
        // In GDK the state of an event describes the buttons just before it, so a release still
        // carries the mask of its own button.
        VGTestButton(view, GDK_BUTTON_RELEASE, button, (x + 0.5) / scale, (y + 0.5) / scale, gTime += 10,
                     button == 1 ? GDK_BUTTON1_MASK : GDK_BUTTON3_MASK);
    }
    // The button mask is what sets a drag apart from Hover, which sends the same motion without
    // it.
    void Drag(int x, int y) { VGTestMotion(view, (x + 0.5) / scale, (y + 0.5) / scale, gTime += 10, GDK_BUTTON1_MASK); }
    void Hover(int x, int y) { VGTestMotion(view, (x + 0.5) / scale, (y + 0.5) / scale, gTime += 10); }
    void Picture(LImageBuffer& image)
    {
        VGDarkRendering r(view, scale);
        r.Image(image);
    }
};

// The box as the dialog lays it out: S = round(38 U).
struct BoxFixture : ControlFixture {
    LColorPickerBox box;
    // S is the side of the square, xOff and yOff are the margins around the drawing, and sx and sw
    // are the strip's left edge and width, with sx counted from xOff.
    int S = 0, xOff = 0, yOff = 0, sx = 0, sw = 0;

    // Control width for a character width of u pixels. For u = 8 it is 16 + 304 + 8 + 24 + 60 =
    // 412.
    static int Width(int u) { return 2 * u + 38 * u + u + 3 * u + int(7.5 * u + 0.5); }
    // The size is needed before the window exists, so a character width of 8 pixels per scale step
    // is assumed here. Ready then measures with the window's real width. The base is built first,
    // then the box.
    explicit BoxFixture(LGuiColorRef colour = LGuiColorRef(200 << 8, 100 << 8, 50 << 8), int mode = kLColorModeHue)
        : ControlFixture(Width(8 * int(VGTestScale())), 17 + 38 * 8 * int(VGTestScale()) + 20), box(colour, mode)
    {
    }
    [[nodiscard]] bool Ready()
    {
        if (!ControlFixture::Ready(box)) return false;
        // The box's constructor leaves boxSize at 0, and with no dialog to lay it out the fixture
        // has to set it before the first paint.
        box.boxSize = S = int(38 * window.fCharWidthPixels + 0.5);
        xOff = 2 * U();
        yOff = int(2 * window.fCharHeightPixels + 0.5) / 2;
        sx = S + U();
        // What remains of the width after the right margin and sx: at 412 pixels and a unit of 8
        // that is 412 - (60 + 312) = 40.
        sw = box.GetWidth() - (int(7.5 * window.fCharWidthPixels + 0.5) + sx);
        // The offsets come from the first paint.
        box.Update();
        // Comparing the offsets here means a layout that differs from the fixture's arithmetic
        // stops the case at once, before pointer positions built on it miss their targets.
        return VGTestNextFrame(view) && box.xOffset == xOff && box.yOffset == yOff;
    }
};

// The reference rgb_to_hsv of Python's colorsys, in double arithmetic.
void ReferenceHSV(int r8, int g8, int b8, double& h, double& s, double& v)
{
    const double r = r8 / 255.0, g = g8 / 255.0, b = b8 / 255.0;
    const double mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
    v = mx;
    // Greys, black included, have no range to divide by, so hue and saturation are set to 0 here.
    if (mx == mn) {
        h = s = 0;
        return;
    }
    const double range = mx - mn;
    s = range / mx;
    const double rc = (mx - r) / range, gc = (mx - g) / range, bc = (mx - b) / range;
    // Exact comparison is sound because mx is a copy of one of the three values. For 255, 0, 1 the
    // red branch gives 0.99608 - 1 = -0.00392, a sixth of that is -0.00065, and adding 1 gives
    // 0.99935.
    if (r == mx)
        h = bc - gc;
    else if (g == mx)
        h = 2.0 + rc - bc;
    else
        h = 4.0 + gc - rc;
    h = std::fmod(h / 6.0, 1.0);
    // fmod keeps the sign of its first argument, unlike Python's % operator, so negative hues are
    // brought back into the range from 0 to 1 by hand.
    if (h < 0) h += 1.0;
}

// Channels are 16 bits wide with the 8-bit value in the high byte, so the shift gives values that
// compare directly with 0 to 255.
std::array<int, 3> RGB(const LGuiColor& c)
{
    return {c.red >> 8, c.green >> 8, c.blue >> 8};
}

}  // namespace

// --- Conversions and equality ---

TEST(ColorConversion, KnownColoursBothWays)
{
    struct Case {
        int r, g, b;
        float h, s;
        int v;
    } cases[] = {{255, 0, 0, 0, 1, 255}, {0, 255, 0, 1 / 3.0f, 1, 255}, {128, 128, 128, 0, 0, 128},
                 {0, 0, 255, 2 / 3.0f, 1, 255}, {0, 0, 0, 0, 0, 0}, {255, 0, 1, 0.99934641f, 1, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        // Values outside the valid range, so an output the conversion fails to write is noticed.
        float h = -1, s = -1;
        unsigned char v = 0;
        Picker::RGBtoHSV(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), h, s, v);
        EXPECT_NEAR(h, c.h, 1e-6);
        EXPECT_NEAR(s, c.s, 1e-6);
        EXPECT_EQ(v, c.v);
    }
    // Half of 255 is 127.5, and the expected 128 requires rounding where truncation would give
    // 127.
    EXPECT_EQ(RGB(Picker::HSVtoRGB(0, 0, 0.5f)), (std::array<int, 3>{128, 128, 128}));
    // Hue 1 is hue 0.
    EXPECT_EQ(RGB(Picker::HSVtoRGB(1, 1, 1)), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(RGB(Picker::HSVtoRGB(0.5f, 1, 1)), (std::array<int, 3>{0, 255, 255}));
}

TEST(ColorConversion, EveryColourAgreesWithTheReferenceAndComesBack)
{
    int worst = 0;
    // The loops cover 16,777,216 colours. Counting failures and checking once keeps a fault from
    // printing a message for each colour.
    long mismatches = 0, roundTripFailures = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                float h, s;
                unsigned char v;
                Picker::RGBtoHSV(uint8_t(r), uint8_t(g), uint8_t(b), h, s, v);
                double rh, rs, rv;
                ReferenceHSV(r, g, b, rh, rs, rv);
                // Hue wraps: 0 and 1 are the same hue.
                double dh = std::fabs(h - rh);
                // Takes the shorter way round the hue circle: 0.9999999 against 0 differs by
                // 0.0000001 and not by almost 1.
                dh = std::min(dh, 1 - dh);
                if (dh > 2e-6 || std::fabs(s - rs) > 2e-6 || v != int(std::lround(rv * 255))) ++mismatches;
                // RGBtoHSV gives the value as 0 to 255 while HSVtoRGB takes 0 to 1, hence the
                // division.
                const LGuiColor back = Picker::HSVtoRGB(h, s, v / 255.0f);
                const int off = std::max(std::abs((back.red >> 8) - r),
                                         std::max(std::abs((back.green >> 8) - g), std::abs((back.blue >> 8) - b)));
                // Kept only for the failure message, where it tells a rounding slip of 1 from a
                // wrong branch.
                worst = std::max(worst, off);
                roundTripFailures += off != 0;
            }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(roundTripFailures, 0) << "worst channel off by " << worst;
}

TEST(ColorConversion, EqualityIgnoresLowBytesNotAlpha)
{
    const LGuiColorAlpha a(0x1200, 0x3400, 0x5600, 200);
    // 0x1200 and 0x12FF share the high byte 0x12, so they are the same colour. The next two lines
    // show that one step in alpha, or one in a high byte, makes them differ.
    EXPECT_TRUE(a == LGuiColorAlpha(0x12FF, 0x3401, 0x5680, 200));
    EXPECT_FALSE(a == LGuiColorAlpha(0x1200, 0x3400, 0x5600, 201));
    EXPECT_FALSE(a == LGuiColorAlpha(0x1300, 0x3400, 0x5600, 200));
}

// --- Colour box ---

TEST(ColorPickerBox, ConstructorDerivesTheHSVScales)
{
    LColorPickerBox box(LGuiColorRef(0, 255 << 8, 0), kLColorModeRed);
    // The box keeps hue in degrees and saturation and value in percent, so pure green, a third of
    // the way round, is 120, 100 and 100.
    EXPECT_EQ(box.hue, 120);
    EXPECT_EQ(box.saturation, 100);
    EXPECT_EQ(box.value, 100);
    EXPECT_EQ(box.dragTarget, -1);
    EXPECT_EQ(box.boxSize, 0);
}

TEST(ColorPickerBox, ClicksAndDragsSendSquareAndStripMessages)
{
    VG_REQUIRE_GTK();
    BoxFixture f;
    ASSERT_TRUE(f.Ready());
    // A reference to the window's own list, so clear() below starts a new count for the next
    // gesture.
    auto& got = f.window.messages;
    const int S = f.S;
    ASSERT_EQ(S, 38 * f.U());

    // A click alone: one message for the square, one for the strip.
    f.Press(f.xOff + 10, f.yOff + 20);
    f.Release(f.xOff + 10, f.yOff + 20);
    f.Press(f.xOff + f.sx + 3, f.yOff + 30);
    f.Release(f.xOff + f.sx + 3, f.yOff + 30);
    // Two clicks give two messages, so a release without movement sends nothing. Message 1 carries
    // x and y within the square, message 2 the strip's y and a 0.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::array<long, 3>{1, 10, 20}));
    EXPECT_EQ(got[1], (std::array<long, 3>{2, 30, 0}));
    EXPECT_EQ(f.box.dragTarget, -1);
    EXPECT_FALSE(f.box.capturing);

    // From the square into the strip: still the square, x clamped.
    got.clear();
    f.Press(f.xOff + 100, f.yOff + 50);
    f.Drag(f.xOff + f.sx + 5, f.yOff + 60);
    f.Release(f.xOff + f.sx + 5, f.yOff + 60);
    ASSERT_EQ(got.size(), 2u);
    // The press chose the square and the drag keeps to it. The strip position lies beyond the
    // square, so x stops at S - 1 while y follows the pointer.
    EXPECT_EQ(got[1], (std::array<long, 3>{1, S - 1, 60}));

    // Starting just right of S + round(U) / 2: the strip, even over the square.
    got.clear();
    // With a unit of 8, S is 304 and the press lands at 309. That is still left of the strip,
    // which starts at 312, but past the point where the choice between square and strip changes.
    const int gap = S + f.U() / 2 + 1;
    f.Press(f.xOff + gap, f.yOff + 40);
    f.Drag(f.xOff + 50, f.yOff + 70);
    f.Drag(f.xOff + 50, f.yOff + S - 1);
    f.Drag(f.xOff + 50, f.yOff + S + 10);
    f.Release(f.xOff + 50, f.yOff + S + 10);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], (std::array<long, 3>{2, 40, 0}));
    EXPECT_EQ(got[1], (std::array<long, 3>{2, 70, 0}));
    EXPECT_EQ(got[2], (std::array<long, 3>{2, S - 1, 0}));
    // S + 10 is held to S - 1. The message is sent again although its value has not changed.
    EXPECT_EQ(got[3], (std::array<long, 3>{2, S - 1, 0}));

    // A move without the button sends nothing.
    got.clear();
    f.Hover(f.xOff + 20, f.yOff + 20);
    EXPECT_TRUE(got.empty());
    // A capture left behind after the release would keep taking the pointer events of other
    // controls.
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), nullptr);
    VGRunAtScaleTwo();
}

TEST(ColorPickerBox, PicturesOfEveryMode)
{
    VG_REQUIRE_GTK();
    struct Case {
        int mode;
        const char* name;
    } cases[] = {{kLColorModeHue, "colorbox_hue"},         {kLColorModeSaturation, "colorbox_saturation"},
                 {kLColorModeValue, "colorbox_value"},     {kLColorModeRed, "colorbox_red"},
                 {kLColorModeGreen, "colorbox_green"},     {kLColorModeBlue, "colorbox_blue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All modes start from the same colour, so the pictures differ through the mode alone.
        BoxFixture f(LGuiColorRef(200 << 8, 100 << 8, 50 << 8), c.mode);
        ASSERT_TRUE(f.Ready());
        LImageBuffer image;
        f.Picture(image);
        // Each scale has its own reference picture, with @2x in the name of the larger one.
        const std::string name = std::string(c.name) + (f.scale == 2 ? "@2x" : "");
        EXPECT_TRUE(VGGoldenMatches(image, name.c_str(), 24, 200 * f.scale));
    }
    VGRunAtScaleTwo();
}

TEST(ColorPickerBox, MissingMarkerPictureDrawsTheTriangle)
{
    VG_REQUIRE_GTK();
    char* empty = g_dir_make_tmp("vg-colorbox-XXXXXX", nullptr);
    ASSERT_NE(empty, nullptr);
    std::array<int, 2> alphas[2];
    for (int missing = 0; missing < 2; ++missing) {
        // The box loads its marker while it is being constructed. The variable therefore points to
        // the empty folder only around that line, and is removed before anything else can look for
        // resources.
        if (missing) setenv("VELLUMGRAPH_RESOURCES", empty, 1);
        BoxFixture f;
        unsetenv("VELLUMGRAPH_RESOURCES");
        EXPECT_EQ(f.box.marker.IsValid(), missing == 0);
        ASSERT_TRUE(f.Ready());
        VGDarkRendering r(f.view, f.scale);
        // Hue 200,100,50 sits at ly = trunc(k * hue255).
        const int ly = int(f.S / 255.0 * int(std::floor(f.box.hue * 0.7083333 + 0.5)));
        const int x = f.xOff + f.sx + f.sw, y = f.yOff + ly;
        // The first value takes the stronger of two neighbouring columns, so the outline is found
        // in whichever it falls. The second looks at the marker's middle.
        alphas[missing] = {std::max(r.Alpha(x + 19, y), r.Alpha(x + 20, y)), r.Alpha(x + 4 + 6, y)};
    }
    g_rmdir(empty);
    g_free(empty);
    EXPECT_EQ(alphas[0][0], 0);     // the picture ends before the triangle's far edge
    EXPECT_GT(alphas[0][1], 200);   // and fills its middle
    EXPECT_GT(alphas[1][0], 60);    // the triangle's outline
    EXPECT_EQ(alphas[1][1], 0);     // with nothing inside
}

// --- Track bar ---

TEST(ColorTrackBar, DragsSetTheValueAndSendOnce)
{
    VG_REQUIRE_GTK();
    ControlFixture f(200, 20);
    LColorTrackBar bar;
    // An unusual id lets the counter below pick this bar's commands out of whatever else the
    // window receives.
    bar.commandId = 4711;
    ASSERT_TRUE(f.Ready(bar));
    ASSERT_EQ(bar.GetWidth(), 200);
    bar.SetRange(0, 360);
    auto sent = [&] {
        int n = 0;
        for (auto& c : f.window.commands) n += c.first == 4711;
        return n;
    };
    // A click without movement changes nothing.
    f.Press(50, 10);
    f.Release(50, 10);
    EXPECT_EQ(bar.value, 0);
    EXPECT_EQ(sent(), 0);
    f.Press(40, 10);
    f.Drag(100, 10);
    // The value follows the pointer's position, not the distance dragged: 100 of 200 pixels is
    // half of 360, so 180. The 60 pixels moved would have given 108.
    EXPECT_FLOAT_EQ(bar.value, 180);
    EXPECT_EQ(sent(), 1);
    f.Drag(100, 12);  // the same value: nothing
    EXPECT_EQ(sent(), 1);
    f.Drag(500, 10);  // beyond the end: the maximum
    EXPECT_FLOAT_EQ(bar.value, 360);
    f.Release(500, 10);
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), nullptr);
    VGRunAtScaleTwo();
}

TEST(ColorTrackBar, EmptyRangeDrawsNoThumbAndIgnoresDrags)
{
    VG_REQUIRE_GTK();
    ControlFixture f(200, 20);
    LColorTrackBar bar;
    bar.commandId = 9;
    ASSERT_TRUE(f.Ready(bar));
    bar.SetRange(0, 10);
    int thumb[2];
    for (int empty = 0; empty < 2; ++empty) {
        // With equal ends there is no span to place a thumb in or to turn a pointer position into
        // a value. The value itself moves to 5, the only one left, and the drag below must not
        // change it.
        if (empty) bar.SetRange(5, 5);
        VGDarkRendering r(f.view, f.scale);
        // At the start of the range the thumb stands at the left end and covers this pixel, as the
        // first pass proves. The second pass can then take 0 to mean that no thumb was drawn.
        thumb[empty] = r.Alpha(3, 1);
    }
    EXPECT_GT(thumb[0], 200);
    EXPECT_EQ(thumb[1], 0);
    f.Press(10, 10);
    f.Drag(150, 10);
    f.Release(150, 10);
    EXPECT_EQ(bar.value, 5);
    EXPECT_TRUE(f.window.commands.empty());
}

TEST(ColorTrackBar, GradientTakesAtMostTwentyColours)
{
    LColorTrackBar bar;
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(bar.GradientColorAdd(LGuiColorRef(uint16_t(i << 8), 0, 0), i / 19.0f));
    // The twenty-first colour is refused and reported as false. Colours and positions stay equally
    // long, and the last entry is still the one from i = 19, so nothing was overwritten.
    EXPECT_FALSE(bar.GradientColorAdd(LGuiColorRef(0xFF00, 0, 0), 1));
    ASSERT_EQ(bar.gradientColours.GetSize(), 20u);
    EXPECT_EQ(bar.gradientPositions.GetSize(), 20u);
    EXPECT_EQ(bar.gradientColours[19].red, 19 << 8);
    EXPECT_EQ(bar.gradientColours[19].alpha, 255);
}

// --- Swatch ---

TEST(ColorSwatch, SplitLabelsCheckerSelectionAndClick)
{
    VG_REQUIRE_GTK();
    ControlFixture f(120, 60);
    LColorSwatchControl swatch;
    ASSERT_TRUE(f.Ready(swatch));
    const int w = swatch.GetWidth(), h = swatch.GetHeight();
    {
        // "New" over (200, 50, 50) is written in (0, 255, 255).
        swatch.split = true;
        swatch.colour = LGuiColorAlpha(200 << 8, 50 << 8, 50 << 8);
        swatch.secondColour = LGuiColorAlpha(20 << 8, 20 << 8, 200 << 8);
        VGDarkRendering r(f.view, f.scale);
        int cyan = 0;
        // Looks only at the upper left ninth, inside the border, where the first label stands.
        // Channel 2 is red, 1 green and 0 blue. A few matching pixels are enough, as the exact
        // shape of the letters depends on the font.
        for (int y = 2; y < h / 3; ++y)
            for (int x = 3; x < w / 3; ++x)
                cyan += r.Channel(x, y, 2) < 60 && r.Channel(x, y, 1) > 200 && r.Channel(x, y, 0) > 200;
        EXPECT_GT(cyan, 3);
    }
    {
        // Not split: a see-through colour shows the checkerboard, an opaque one hides it.
        swatch.split = false;
        // Cells are a fifth of the width: at 120 pixels the samples fall at 12 and 36, the middles
        // of two neighbours. Taking the larger and the smaller leaves open which of them is the
        // light one.
        const int cell = w / 5;
        for (int alpha : {0, 255}) {
            swatch.colour = LGuiColorAlpha(0, 0, 255 << 8, uint8_t(alpha));
            VGDarkRendering r(f.view, f.scale);
            const int a = r.Grey(cell / 2, h / 2), b = r.Grey(cell + cell / 2, h / 2);
            if (alpha == 0) {
                EXPECT_EQ(std::max(a, b), 255);
                EXPECT_EQ(std::min(a, b), 223);
            } else {
                EXPECT_EQ(a, 0);
                EXPECT_EQ(b, 0);
            }
        }
    }
    {
        // The focus frame is round(0.5 U) wide, the plain frame 2.
        swatch.colour = LGuiColorAlpha(0, 255 << 8, 0);
        // Read from the current theme so that the check does not depend on a particular one; the
        // tolerance of 1 below allows for rounding.
        const LGuiColor focus = LColorFromStyle(swatch.GetPaintView(), "theme_selected_bg_color");
        // Half of the frame's width lies inside the control. With a unit of 8 the frame is 4 wide
        // and this gives column 1, the last one it covers. The plain frame reaches column 0 only,
        // so column 1 then shows the swatch's green.
        const int inside = int(0.5 * f.window.fCharWidthPixels + 0.5) / 2 - 1;
        for (int selected = 0; selected < 2; ++selected) {
            swatch.selected = selected != 0;
            VGDarkRendering r(f.view, f.scale);
            if (selected) {
                EXPECT_NEAR(r.Channel(inside, h / 2, 2), focus.red >> 8, 1);
                EXPECT_NEAR(r.Channel(inside, h / 2, 1), focus.green >> 8, 1);
                EXPECT_NEAR(r.Channel(inside, h / 2, 0), focus.blue >> 8, 1);
                EXPECT_EQ(r.Channel(inside + 2, h / 2, 1), 255);
            } else {
                EXPECT_EQ(r.Channel(inside, h / 2, 1), 255);
            }
        }
    }
    // A click posts the control's id.
    f.Press(30, 30);
    f.Release(30, 30);
    // A posted command arrives through the main loop and not during the release, so the case has
    // to wait for it. 100 is the id the fixture gave the control.
    EXPECT_TRUE(VGTestWaitFor([&] {
        for (auto& c : f.window.commands)
            if (c.first == 100) return true;
        return false;
    }));
    VGRunAtScaleTwo();
}

// --- System colour chooser ---

TEST(ColorPickerDelegate, ModalRunEndsWithTheChosenColour)
{
    VG_REQUIRE_GTK();
    GtkWidget* panel = gtk_color_chooser_dialog_new("Colours", nullptr);
    const GdkRGBA rgba = {1.0, 0.5, 0.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(panel), &rgba);
    LCocoaColorPickerDelegate delegate(panel);
    EXPECT_FALSE(delegate.isClosed());
    EXPECT_EQ(delegate.getChosenColor(), nullptr);
    // RunModal blocks until the dialog is answered, so the answer has to be queued first and is
    // delivered from within its loop.
    g_idle_add(
        [](gpointer p) -> gboolean {
            gtk_dialog_response(GTK_DIALOG(p), GTK_RESPONSE_OK);
            return G_SOURCE_REMOVE;
        },
        panel);
    delegate.RunModal();
    EXPECT_TRUE(delegate.isClosed());
    ASSERT_NE(delegate.getChosenColor(), nullptr);
    EXPECT_EQ(delegate.getChosenColor()->red >> 8, 255);
    // One half of 65535 is 32767.5. Cut to 32767 its high byte is 127, whereas rounding up to
    // 32768 would give 128.
    EXPECT_EQ(delegate.getChosenColor()->green >> 8, 127);
    EXPECT_EQ(delegate.getChosenColor()->blue >> 8, 0);
    EXPECT_FALSE(gtk_widget_get_visible(panel));
    // The modal run only hides the panel, so destroying it is left to the code that created it.
    gtk_widget_destroy(panel);
}

// --- Dark look ---

TEST(ColorDarkLook, ChildRun)
{
    VG_REQUIRE_GTK();
    // Keeps a child process from starting children of its own.
    if (VGTestInChild()) return;
    const VGTestChildResult child = VGTestRunChild("ColorDarkChild.*:GradientDarkChild.*", {{kVGDarkVariable, "1"}});
    EXPECT_TRUE(child.passed) << child.output;
    // A child whose cases were all skipped would still report success, so its output is searched
    // for Google Test's skip mark.
    EXPECT_EQ(child.output.find("[  SKIPPED ]"), std::string::npos) << child.output;
}

TEST(ColorDarkChild, BoxAndBarPaintOnTheDarkGrey)
{
    // In an ordinary run the variable is not set and the case steps aside; ChildRun sets it for
    // the process it starts.
    if (!getenv(kVGDarkVariable)) GTEST_SKIP() << "runs in the dark child";
    VG_REQUIRE_GTK();
    ASSERT_TRUE(VGDarkChildReady());
    {
        BoxFixture f;
        ASSERT_TRUE(f.Ready());
        VGDarkRendering r(f.view, f.scale);
        // This point lies in the margin outside the square, so it shows the background, which must
        // be painted opaque and not left clear.
        EXPECT_EQ(r.Grey(2, 2), 75);
        EXPECT_EQ(r.Alpha(2, 2), 255);
    }
    {
        ControlFixture f(200, 20);
        LColorTrackBar bar;
        ASSERT_TRUE(f.Ready(bar));
        VGDarkRendering r(f.view, f.scale);
        // The top row at mid-width lies outside the gradient and away from the thumb, which rests
        // at the left end.
        EXPECT_EQ(r.Grey(100, 0), 75);
        EXPECT_EQ(r.Grey(3, 1), 255);  // the thumb is white
    }
}

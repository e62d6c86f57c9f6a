// Screen capture: the root window as ImageMagick reads it, allocation and scaling of the target,
// the pointer from XFixes at its hot spot, and the highlight while a button is held. Cases that
// read what is on the screen or hold the pointer run in a display of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <glib/gstdio.h>

#include "../../gen/tests/toolrun.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/graphics/imageiterator.h"
#include "llib/gtk/monitor.h"
#include "llib/gtk/mousehandler.h"
#include "llib/gtk/screencapture.h"
#include "paintcontrol_fixture.h"
#include "screen_fixture.h"

namespace {

// Returns the pixel as 0xAARRGGBB, so callers mask with 0xFFFFFF when opacity does not matter. It
// builds an iterator over a 1 × 1 area for each call, which is enough for tests but slow for large
// images.
uint32_t PixelAt(const LImageBuffer& image, int x, int y)
{
    LImageConstIterator it(image, x, y, 1, 1, LImageScanOrder0);
    return it.Read().value;
}

// A uniform background: any other colour in a capture taken inside this window was drawn by the
// capture itself.
uint32_t Grey(int, int, int)
{
    return 0x808080;
}

// Left half red, right half blue.
uint32_t Halves(int x, int, int w)
{
    // The width comes from the window's allocation in points, so the border stays in the middle at
    // any scale: with 200, squares starting at 0 to 90 are red and those at 100 to 190 blue.
    return x < w / 2 ? 0xC81E28 : 0x1428D2;
}

// A few colours in tens of points.
uint32_t Bands(int x, int y, int)
{
    static const uint32_t kColours[] = {0x0C2238, 0xFFFFFF, 0x000000, 0x3CB43C, 0xD21428, 0x7F7F7F};
    // The index moves by one per square to the right and by two per row, so adjacent squares
    // always differ. The square at (10, 10) has index 1 + 2 = 3, the green one. A capture shifted
    // by a whole square would therefore show.
    return kColours[(x / 10 + 2 * (y / 10)) % 6];
}

// Right and bottom are exclusive: Rect(10, 20, 110, 70) covers 100 × 50 pixels.
LRectangle Rect(int left, int top, int right, int bottom)
{
    LRectangle r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

TEST(ScreenCapture, AnEmptyImageIsAllocatedAtTheRectangleSize)
{
    VG_REQUIRE_GTK();
    if (!LScreenCaptureAvailable()) GTEST_SKIP() << "no X11 display";
    LImageBuffer image;
    ASSERT_TRUE(LCoreGraphicsCaptureScreenshot(image, LMacScreenCaptureFlags(), Rect(10, 20, 110, 70)));
    EXPECT_EQ(image.pixelFormat, B8G8R8A8);
    EXPECT_EQ(image.widthPixels, 100);
    EXPECT_EQ(image.heightPixels, 50);
    // 100 pixels of 4 bytes, with no padding at the end of the row.
    EXPECT_EQ(image.rowBytes, 400u);
    EXPECT_FALSE(image.bottomUp);
    EXPECT_EQ(PixelAt(image, 99, 49) >> 24, 0xFFu);  // opaque
    // An empty rectangle captures nothing.
    LImageBuffer none;
    EXPECT_FALSE(LCoreGraphicsCaptureScreenshot(none, LMacScreenCaptureFlags(), Rect(5, 5, 5, 50)));
}

TEST(ScreenCapture, TheWholeScreenIsTheRootWindowWhateverMonitorZeroSays)
{
    VG_REQUIRE_GTK();
    if (!LScreenCaptureAvailable()) GTEST_SKIP() << "no X11 display";
    GdkWindow* root = gdk_get_default_root_window();
    // GDK gives the size in points; the scale turns it into the pixels the image is measured in.
    const int width = int(gdk_window_get_width(root) * VGTestScale());
    const int height = int(gdk_window_get_height(root) * VGTestScale());
    // Monitor 0 names only a corner of the root window.
    gLMonitorScreensGetHook = [](LMonitorScreen* screens, int capacity) {
        if (capacity < 1) return 0;
        screens[0] = LMonitorScreen();
        screens[0].width = screens[0].visibleWidth = 300;
        screens[0].height = screens[0].visibleHeight = 200;
        return 1;
    };
    LImageBuffer image;
    LGetScreenCaptureAllMonitors(image);
    // The hook is global, so it is cleared before the first ASSERT, which would leave the test at
    // once and keep the false monitor in place for later tests.
    gLMonitorScreensGetHook = nullptr;
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.widthPixels, width);
    EXPECT_EQ(image.heightPixels, height);
    EXPECT_EQ(image.pixelFormat, B8G8R8A8);
    VGRunAtScaleTwo();
}

TEST(ScreenCapture, RootMatchesImportAtSampledPixels)
{
    VG_REQUIRE_GTK();
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    VGPaintedWindow window(Bands, 100, 120, 240, 160);
    // The window must be placed and painted before At reads its origin and before the capture
    // reads its pixels.
    ASSERT_TRUE(window.Ready());
    LImageBuffer image;
    LGetScreenCaptureAllMonitors(image);
    ASSERT_TRUE(image.IsValid());
    char* folder = g_dir_make_tmp("vg-capture-XXXXXX", nullptr);
    ASSERT_NE(folder, nullptr);
    const std::string file = std::string(folder) + "/root.png";
    // ImageMagick reads the screen a moment after our own capture, so the comparison relies on the
    // picture staying still between the two.
    ASSERT_EQ(VGRunTool({"import", "-window", "root", file}), 0);
    const LPoint o = window.At(0, 0);
    // Most samples lie in the middle of a 10-point square, away from its edges; (2, 2) and the one
    // 300 to the right lie outside the 240-point window.
    const std::vector<LPoint> samples = {{o.x + 5, o.y + 5},   {o.x + 15, o.y + 5},  {o.x + 25, o.y + 15},
                                         {o.x + 35, o.y + 35}, {o.x + 55, o.y + 25}, {o.x + 235, o.y + 155},
                                         {2, 2},               {o.x + 300, o.y + 10}};
    for (const LPoint& p : samples) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        std::string out;
        char format[64];
        // The doubled percent sign leaves one for ImageMagick: the point (105, 125) gives
        // %[pixel:p{105,125}].
        snprintf(format, sizeof format, "%%[pixel:p{%d,%d}]", p.x, p.y);
        ASSERT_EQ(VGRunTool({"convert", file, "-format", format, "info:"}, &out), 0);
        const uint32_t ours = PixelAt(image, p.x, p.y);
        char expected[64];
        // The alpha byte is dropped, so 0xFF0C2238 becomes srgb(12,34,56).
        snprintf(expected, sizeof expected, "srgb(%u,%u,%u)", ours >> 16 & 0xFF, ours >> 8 & 0xFF, ours & 0xFF);
        // ImageMagick names some colours: those are checked by their values.
        if (out == "white") out = "srgb(255,255,255)";
        if (out == "black") out = "srgb(0,0,0)";
        EXPECT_EQ(out, expected);
    }
    // Checks against the painted colour itself, so two readings that agree on a wrong picture
    // cannot pass.
    EXPECT_EQ(PixelAt(image, o.x + 5, o.y + 5), 0xFF0C2238u);
    // The file goes first because g_rmdir removes only an empty folder.
    g_unlink(file.c_str());
    g_rmdir(folder);
    g_free(folder);
}

TEST(ScreenCapture, ALargerRectangleIsScaledIntoTheImage)
{
    VG_REQUIRE_GTK();
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    const double s = VGTestScale();
    // Dividing by the scale keeps the window at 200 × 100 pixels: at scale two it is 100 × 50
    // points.
    VGPaintedWindow window(Halves, 60, 60, int(200 / s), int(100 / s));
    ASSERT_TRUE(window.Ready());
    const LPoint o = window.At(0, 0);
    LImageBuffer image;
    LImageFormat format(B8G8R8A8, 100, 50, false);
    format.SetDefaultAlignment();
    // The image already has a buffer, so the capture must keep its 100 × 50 size and halve the 200
    // × 100 rectangle to fit.
    image.AllocateNewBuffer(format);
    ASSERT_TRUE(image.IsValid());
    ASSERT_TRUE(LCoreGraphicsCaptureScreenshot(image, LMacScreenCaptureFlags(), Rect(o.x, o.y, o.x + 200, o.y + 100)));
    EXPECT_EQ(image.widthPixels, 100);
    EXPECT_EQ(image.heightPixels, 50);
    // Pixel 20 comes from about 40 in the window, in the red half, and pixel 80 from about 160, in
    // the blue half.
    EXPECT_EQ(PixelAt(image, 20, 25) & 0xFFFFFFu, 0xC81E28u);
    EXPECT_EQ(PixelAt(image, 80, 25) & 0xFFFFFFu, 0x1428D2u);
    // A rectangle partly off the screen: the part beyond is black.
    GdkWindow* root = gdk_get_default_root_window();
    const int right = int(gdk_window_get_width(root) * s);
    LImageBuffer edge;
    // The rectangle is 20 wide and its last 10 columns lie past the right edge, so column 15 is
    // off the screen. It must come out opaque black, not transparent.
    ASSERT_TRUE(LCoreGraphicsCaptureScreenshot(edge, LMacScreenCaptureFlags(), Rect(right - 10, 0, right + 10, 10)));
    EXPECT_EQ(PixelAt(edge, 15, 5), 0xFF000000u);
}

// The pointer parked over the grey window; false when it never arrived.
bool MovePointer(const LPoint& p)
{
    if (VGRunTool({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y)}) != 0) return false;
    // The tool's exit does not prove that the pointer has moved, so the position is polled until
    // it matches.
    return VGTestWaitFor([&] {
        LPoint now;
        LMouseGetPosition(now);
        return now.x == p.x && now.y == p.y;
    });
}

int HeldButtons()
{
    GdkModifierType mask = GdkModifierType(0);
    gdk_device_get_state(VGTestPointer(), gdk_get_default_root_window(), nullptr, &mask);
    // Bit 1 stands for the left button and bit 2 for the right, the coding used by Case::held;
    // both together give 3.
    return ((mask & GDK_BUTTON1_MASK) ? 1 : 0) | ((mask & GDK_BUTTON3_MASK) ? 2 : 0);
}

TEST(ScreenCapture, PointerAndHighlightFollowTheFlags)
{
    VG_REQUIRE_GTK();
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    VGPaintedWindow window(Grey, 100, 100, 300, 240);
    ASSERT_TRUE(window.Ready());
    const LPoint o = window.At(0, 0);
    const LPoint pointer(o.x + 150, o.y + 120);
    ASSERT_TRUE(MovePointer(pointer));
    ASSERT_TRUE(VGTestSettle());
    // 120 × 120 pixels with the pointer at (60, 60) of the image. The rectangle stays inside the
    // grey window, so nothing else can colour it.
    const LRectangle rect = Rect(pointer.x - 60, pointer.y - 60, pointer.x + 60, pointer.y + 60);
    auto capture = [&](bool cursor, bool highlight, LImageBuffer& image) {
        LMacScreenCaptureFlags flags;
        flags.showCursor = cursor;
        flags.highlightClicks = highlight;
        // Without this a reused image would keep its buffer and the capture would be scaled into
        // it instead of allocated at the rectangle's size.
        image.Destroy();
        return LCoreGraphicsCaptureScreenshot(image, flags, rect);
    };
    auto notGrey = [](const LImageBuffer& image) {
        int n = 0;
        for (int y = 0; y < image.heightPixels; ++y)
            for (int x = 0; x < image.widthPixels; ++x) n += (PixelAt(image, x, y) & 0xFFFFFF) != 0x808080;
        return n;
    };

    LImageBuffer plain;
    ASSERT_TRUE(capture(false, true, plain));  // highlight without cursor draws nothing either
    EXPECT_EQ(notGrey(plain), 0);

    LImageBuffer cursor;
    int hotX = 0, hotY = 0;
    ASSERT_TRUE(LMacScreenCapture::GetImageOfCursor(cursor, hotX, hotY));
    ASSERT_GT(cursor.widthPixels, 0);
    LImageBuffer shown;
    ASSERT_TRUE(capture(true, false, shown));
    EXPECT_GT(notGrey(shown), 0);
    // Every opaque pixel of the pointer's picture lands with its hot spot on the pointer.
    int compared = 0;
    for (int y = 0; y < cursor.heightPixels; ++y)
        for (int x = 0; x < cursor.widthPixels; ++x) {
            const uint32_t c = PixelAt(cursor, x, y);
            // Puts the hot spot on (60, 60): with hotX 4, column 10 of the cursor falls on column
            // 66 of the capture.
            const int ix = 60 - hotX + x, iy = 60 - hotY + y;
            // Partly transparent pixels would blend with the grey and so not match exactly, and
            // those outside the 120 × 120 capture have nothing to be compared with.
            if ((c >> 24) != 0xFF || ix < 0 || iy < 0 || ix >= 120 || iy >= 120) continue;
            EXPECT_EQ(PixelAt(shown, ix, iy), c) << x << "," << y;
            ++compared;
        }
    // Guards against a pass in which no pixel was compared at all.
    EXPECT_GT(compared, 0);

    // While a button is held, a ring of radius 20 round the pointer; its colour tells the button.
    struct Case {
        const char* what;
        std::vector<const char*> buttons;
        int held;
    };
    const Case cases[] = {{"left", {"1"}, 1}, {"right", {"3"}, 2}, {"both", {"1", "3"}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* b : c.buttons) ASSERT_EQ(VGRunTool({"xdotool", "mousedown", b}), 0);
        EXPECT_TRUE(VGTestWaitFor([&] { return HeldButtons() == c.held; }));
        LImageBuffer ring;
        const bool captured = capture(true, true, ring);
        // The buttons are released before the capture's result is asserted, since a failed ASSERT
        // returns at once and would leave them held down.
        for (const char* b : c.buttons) EXPECT_EQ(VGRunTool({"xdotool", "mouseup", b}), 0);
        ASSERT_TRUE(captured);
        // Left of the pointer, clear of the arrow: the ring's outer line.
        const uint32_t p = PixelAt(ring, 60 - 20, 60);
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        EXPECT_NE(p & 0xFFFFFF, 0x808080u);
        // One button gives a dark neutral grey for left or a mainly green ring for right; both
        // give a mainly red one.
        const bool asked = c.held == 1 ? r < 0x80 && r == g && g == b : c.held == 2 ? g > r && g > b : r > g && r > b;
        EXPECT_TRUE(asked) << std::hex << p;
        // The next case waits for an exact set of buttons, so this one must be seen to be released
        // first.
        EXPECT_TRUE(VGTestWaitFor([&] { return HeldButtons() == 0; }));
    }
    ASSERT_TRUE(MovePointer(LPoint(2, 2)));
}

}  // namespace

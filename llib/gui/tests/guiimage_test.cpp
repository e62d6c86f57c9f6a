/*
 * Tests loading pictures by resource name, drawing them through cairo, the looks of a button
 * bitmap, and cursors. Most picture tests load or build an image, draw it into a small canvas with
 * DrawAndRead and compare one pixel or the size, which together tell which file or surface was
 * used. The resources folder comes from an environment variable that the fixture sets before a
 * test and removes after it. The cursor tests on windows need a display and are skipped without
 * one; the cursor state is static, so the order of their calls matters.
 */
#include "llib/gui/guiimage.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Points the resources folder at the source tree, whose resources/ holds the test pictures
// (made by scripts/make-test-pictures.py).
class GuiImageTest : public testing::Test {
protected:
    void SetUp() override { setenv("VELLUMGRAPH_RESOURCES", VG_SOURCE_DIR, 1); }
    // Also undoes the change of tests that point the variable at a missing folder halfway through.
    void TearDown() override { unsetenv("VELLUMGRAPH_RESOURCES"); }
};

// Channels run from 0 to 255. They are signed, so differences between them can be taken directly.
struct Pixel { int r, g, b, a; };

// Draws the image into a transparent canvas and reads one pixel (straight alpha).
Pixel DrawAndRead(const LGuiCocoaImage& image, LGuiImageRect destination, int x, int y, double opacity = 1,
                  LGuiImageRect source = {}, double scale = 1)
{
    // A new cairo surface is fully transparent, so a pixel with alpha 0 was not drawn on. The
    // canvas limits x and y to 0 to 39.
    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    cairo_t* cr = cairo_create(canvas);
    // Has to come before Draw. The destination is then in scaled units, while x and y below still
    // count canvas pixels.
    cairo_scale(cr, scale, scale);
    image.Draw(cr, destination, source, opacity);
    cairo_destroy(cr);
    cairo_surface_flush(canvas);
    // The stride is in bytes, so the row is found before the cast and x then counts whole pixels.
    // ARGB32 is one 32-bit word in native byte order, so the shifts below hold on either byte
    // order.
    const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(canvas) +
                                                         y * cairo_image_surface_get_stride(canvas))[x];
    cairo_surface_destroy(canvas);
    const int a = p >> 24;
    // Cairo stores colours multiplied by alpha; this undoes it with rounding. With a = 128 and v =
    // 41 the result is (41 * 255 + 64) / 128 = 82. Alpha 0 would divide by zero and gives 0.
    auto straight = [a](int v) { return a ? (v * 255 + a / 2) / a : 0; };
    return {straight((p >> 16) & 255), straight((p >> 8) & 255), straight(p & 255), a};
}

Pixel Centre(const LGuiCocoaImage& image)
{
    int w = 0, h = 0;
    image.GetSize(w, h);
    // Drawn at its own size, so no scaling blends neighbouring colours. The centre must fall
    // within the 40 by 40 canvas.
    return DrawAndRead(image, {0, 0, double(w), double(h)}, w / 2, h / 2);
}

void ExpectSize(const LGuiCocoaImage& image, int w, int h)
{
    // Starting from -1 makes a GetSize that writes nothing fail for real sizes.
    int iw = -1, ih = -1;
    image.GetSize(iw, ih);
    EXPECT_EQ(iw, w);
    EXPECT_EQ(ih, h);
}

// The caller owns the surface and has to destroy it.
cairo_surface_t* Flat(int size, double r, double g, double b)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

std::string WriteFile(const char* name, const std::vector<unsigned char>& bytes)
{
    const std::string path = testing::TempDir() + name;
    FILE* f = fopen(path.c_str(), "wb");
    // The data pointer of an empty vector may be null, so nothing is written then; the file still
    // exists with length 0.
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

}  // namespace

TEST_F(GuiImageTest, CocoaImageTriesTiffThenIcnsThenPng)
{
    // One image serves all the loads, so a success has to replace the picture held before. The
    // sizes tell the files apart: 5 for the tiff, 4 for the png, 16 for the icns.
    LGuiCocoaImage image;
    ASSERT_TRUE(image.LoadFromResource("90001"));  // tiff, png, cur and jpg exist: the tiff wins
    ExpectSize(image, 5, 5);
    EXPECT_EQ(Centre(image).r, 200);
    ASSERT_TRUE(image.LoadFromResource("90002"));  // png and jpg: the png
    ExpectSize(image, 4, 4);
    ASSERT_TRUE(image.LoadFromResource("90004"));  // icns only
    ExpectSize(image, 16, 16);
    EXPECT_EQ(Centre(image).b, 210);
    EXPECT_FALSE(image.LoadFromResource("90003"));  // jpg only: not a format of this loader
    ExpectSize(image, 16, 16);                      // the held picture is kept
    EXPECT_FALSE(image.LoadFromResource("no-such-picture"));
    EXPECT_FALSE(image.LoadFromResource(""));
}

TEST_F(GuiImageTest, JpgLoaderTriesCurIcnsTiffPngJpg)
{
    struct Case { const char* name; int size; Pixel centre; };
    const Case kCases[] = {
        {"90001", 7, {20, 40, 210, 255}},    // the cur file
        {"90002", 4, {30, 180, 60, 255}},    // png before jpg
        {"90003", 8, {200, 200, 200, 255}},  // only the jpg
        {"90004", 16, {20, 40, 210, 255}},   // only the icns
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LGuiJPG image;
        ASSERT_TRUE(image.LoadFromResource(c.name));
        ExpectSize(image, c.size, c.size);
        const Pixel p = Centre(image);
        // The tolerance of 2 leaves room for the lossy jpg.
        EXPECT_NEAR(p.r, c.centre.r, 2);
        EXPECT_NEAR(p.g, c.centre.g, 2);
        EXPECT_NEAR(p.b, c.centre.b, 2);
        EXPECT_EQ(p.a, 255);
        EXPECT_FALSE(image.LoadFromResource("99999"));
        ExpectSize(image, c.size, c.size);
    }
}

TEST_F(GuiImageTest, IconKnowsItsWidth)
{
    LGuiIcon icon(90002);
    EXPECT_EQ(icon.GetWidth(), 4);
    // Unlike the image loaders above, an icon that fails to load gives up its old picture and
    // reports width 0.
    EXPECT_FALSE(icon.LoadFromResource(99999));
    EXPECT_EQ(icon.GetWidth(), 0);
    EXPECT_TRUE(icon.IsEmpty());
    EXPECT_TRUE(icon.LoadFromResource(90010));
    EXPECT_EQ(icon.GetWidth(), 16);
}

TEST_F(GuiImageTest, MissingResourcesFolderLoadsNothing)
{
    // Replaces the folder that SetUp has just set; the last argument, 1, allows the overwrite.
    setenv("VELLUMGRAPH_RESOURCES", (testing::TempDir() + "no-such-folder").c_str(), 1);
    LGuiJPG image;
    EXPECT_FALSE(image.LoadFromResource("90001"));
    EXPECT_TRUE(image.IsEmpty());
}

TEST(GuiImage, DrawingScalesOpacityAndSource)
{
    LGuiImage empty;
    EXPECT_EQ(DrawAndRead(empty, {0, 0, 10, 10}, 5, 5).a, 0);  // draws nothing

    // Left half red, right half blue.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 2, 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 2, 0, 2, 2);
    cairo_fill(cr);
    cairo_destroy(cr);
    LGuiImage image;
    image.CreateFromCGImage(s, nullptr);
    // The test lets go of its reference here, so the draws below work only if the image holds its
    // own.
    cairo_surface_destroy(s);

    // Four columns spread over 40 pixels, so x = 5 falls in source column 0, which is red, and x =
    // 35 in column 3, which is blue.
    EXPECT_EQ(DrawAndRead(image, {0, 0, 40, 20}, 5, 10).r, 255);   // scaled up: left is red
    EXPECT_EQ(DrawAndRead(image, {0, 0, 40, 20}, 35, 10).b, 255);  // right is blue
    EXPECT_EQ(DrawAndRead(image, {0, 0, 40, 20}, 20, 30).a, 0);    // outside the rectangle
    EXPECT_NEAR(DrawAndRead(image, {0, 0, 4, 2}, 1, 1, 0.5).a, 128, 1);
    // With the source rectangle ignored, x = 2 of 10 would fall in column 0 of the whole picture
    // and be red.
    EXPECT_EQ(DrawAndRead(image, {0, 0, 10, 10}, 2, 2, 1, {2, 0, 2, 2}).b, 255);  // the right half only
}

TEST(GuiImage, SecondResolutionServesDenseDestinations)
{
    // Different colours show which surface was drawn: red for the 2 by 2 one, green for the 4 by 4
    // one.
    cairo_surface_t* one = Flat(2, 1, 0, 0);
    cairo_surface_t* two = Flat(4, 0, 1, 0);
    LGuiCocoaImage image;
    image.CreateFromCGImage(one, two);
    image.CreateFromCGImage(nullptr, nullptr);  // nothing given: nothing changes
    cairo_surface_destroy(one);
    cairo_surface_destroy(two);
    ExpectSize(image, 2, 2);
    EXPECT_EQ(DrawAndRead(image, {0, 0, 2, 2}, 1, 1).r, 255);
    // At scale 2 the 2 by 2 destination covers 4 by 4 canvas pixels, so the larger surface is
    // chosen.
    EXPECT_EQ(DrawAndRead(image, {0, 0, 2, 2}, 1, 1, 1, {}, 2.0).g, 255);
}

TEST_F(GuiImageTest, ButtonLooksAreBuiltOnce)
{
    LGuiBitmapEnabledDisabled bitmap;
    ASSERT_TRUE(bitmap.LoadFromResource(90010));  // red 200, 30, 40
    cairo_surface_t* first = bitmap.source.GetSurface();
    // The same pointer: the normal look shares the source's surface instead of copying it.
    EXPECT_EQ(bitmap.normal.GetSurface(), first);
    const Pixel disabled = Centre(bitmap.disabled);
    EXPECT_NEAR(disabled.a, 128, 1);
    EXPECT_NEAR(disabled.r, 82, 2);  // 0.3 * 200 + 0.59 * 30 + 0.11 * 40
    EXPECT_EQ(disabled.r, disabled.g);
    EXPECT_EQ(disabled.g, disabled.b);
    const Pixel pressed = Centre(bitmap.pressed);
    EXPECT_EQ(pressed.a, 255);
    EXPECT_LT(pressed.r, 200);
    EXPECT_LT(std::abs(pressed.r - pressed.g), 200 - 30);  // less colour than the source

    // With the folder gone, a load can succeed only without reading the file.
    setenv("VELLUMGRAPH_RESOURCES", (testing::TempDir() + "no-such-folder").c_str(), 1);
    EXPECT_TRUE(bitmap.LoadFromResource(90010));  // already loaded: not read again
    EXPECT_EQ(bitmap.source.GetSurface(), first);
    bitmap.Invalidate();
    EXPECT_TRUE(bitmap.source.IsEmpty());
    EXPECT_TRUE(bitmap.disabled.IsEmpty());
    // After Invalidate the file has to be read again, which fails in the missing folder.
    EXPECT_FALSE(bitmap.LoadFromResource(90010));
}

TEST_F(GuiImageTest, CursorFileGivesItsHotSpot)
{
    int x = -1, y = -1;
    ASSERT_TRUE(LGuiCursor::GetCursorFileHotspot(VG_SOURCE_DIR "/resources/cur/90010.cur", x, y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 11);
}

TEST(GuiCursor, BadCursorFilesGiveNoHotSpot)
{
    // reserved, type, count, then width, height, colours, reserved, hot x, hot y.
    struct Case { const char* what; std::vector<unsigned char> bytes; bool ok; };
    // Two-byte numbers have the low byte first: 2, 0 at offset 2 is type 2, and 5, 0 at offset 10
    // is a hot x of 5. Each failing case departs from the first in one way: type 1, count 0, an
    // end after offset 10, or no bytes at all.
    const Case kCases[] = {
        {"cursor", {0, 0, 2, 0, 1, 0, 16, 16, 0, 0, 5, 0, 6, 0}, true},
        {"icon", {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 5, 0, 6, 0}, false},
        {"no images", {0, 0, 2, 0, 0, 0, 16, 16, 0, 0, 5, 0, 6, 0}, false},
        {"cut short", {0, 0, 2, 0, 1, 0, 16, 16, 0, 0, 5}, false},
        {"empty", {}, false},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteFile(("hotspot" + std::to_string(n++) + ".cur").c_str(), c.bytes);
        int x = -1, y = -1;
        EXPECT_EQ(LGuiCursor::GetCursorFileHotspot(path.c_str(), x, y), c.ok);
        if (c.ok) {
            EXPECT_EQ(x, 5);
            EXPECT_EQ(y, 6);
        }
    }
    int x = 0, y = 0;
    EXPECT_FALSE(LGuiCursor::GetCursorFileHotspot((testing::TempDir() + "missing.cur").c_str(), x, y));
    EXPECT_FALSE(LGuiCursor::GetCursorFileHotspot(testing::TempDir().c_str(), x, y));  // a folder
    EXPECT_FALSE(LGuiCursor::GetCursorFileHotspot("", x, y));
}

TEST_F(GuiImageTest, CursorIsSetOnTopLevelWindows)
{
    g_setenv("NO_AT_BRIDGE", "1", TRUE);  // no accessibility bus for a test window
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Realizing creates the GdkWindow without showing it; before that, gtk_widget_get_window gives
    // null.
    gtk_widget_realize(window);
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    ASSERT_NE(gdkWindow, nullptr);

    // Set beforehand so that the check below sees SetResource clear it.
    LGuiCursor::bHidden = true;
    LGuiCursor::SetResource(90010);
    EXPECT_FALSE(LGuiCursor::bHidden);
    EXPECT_NE(gdk_window_get_cursor(gdkWindow), nullptr);
    LGuiCursor::Restore();
    EXPECT_EQ(gdk_window_get_cursor(gdkWindow), nullptr);
    LGuiCursor::SetResource(90011);  // an icon file: hot spot (0, 0), the picture still serves
    EXPECT_NE(gdk_window_get_cursor(gdkWindow), nullptr);
    LGuiCursor::SetAsDefault(window);
    EXPECT_EQ(gdk_window_get_cursor(gdkWindow), nullptr);
    gtk_widget_destroy(window);
}

// A drag sets its cursor at every step: the cursor shown is kept, not read and made again, and
// set anew once something else has changed it.
TEST_F(GuiImageTest, CursorSetAgainWhileShownIsKept)
{
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(window);
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    ASSERT_NE(gdkWindow, nullptr);

    LGuiCursor::SetResource(90010);
    GdkCursor* first = gdk_window_get_cursor(gdkWindow);
    ASSERT_NE(first, nullptr);
    LGuiCursor::SetResource(90010);
    // The same pointer means that the cursor was neither built nor set a second time.
    EXPECT_EQ(gdk_window_get_cursor(gdkWindow), first);
    LGuiCursor::SetResource(90011);
    GdkCursor* other = gdk_window_get_cursor(gdkWindow);
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, first);
    LGuiCursor::Restore();
    // 90011 was also the last one asked for, but Restore has taken it off the window, so it must
    // be set again rather than taken as still shown.
    LGuiCursor::SetResource(90011);
    EXPECT_NE(gdk_window_get_cursor(gdkWindow), nullptr);
    LGuiCursor::SetAsDefault(window);
    // Asking for the same cursor must also end the hidden state.
    LGuiCursor::bHidden = true;
    LGuiCursor::SetResource(90011);
    EXPECT_NE(gdk_window_get_cursor(gdkWindow), nullptr);
    EXPECT_FALSE(LGuiCursor::bHidden);
    gtk_widget_destroy(window);
}

TEST(GuiImage, BuildTreeServesTheResourcesInPlace)
{
    unsetenv("VELLUMGRAPH_RESOURCES");
    char folder[260];
    ASSERT_TRUE(LGuiGetResourceFolder(folder));
    struct stat st;
    EXPECT_EQ(stat((std::string(folder) + "/png/90001.png").c_str(), &st), 0) << folder;
}

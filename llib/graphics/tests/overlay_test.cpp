/*
 * Checks where LImgProOverlay places an overlay and how it blends it into an image. Buffers are
 * made by MakeImage and filled as raw pixels; the process then runs through LApplyImageProcess or
 * through ProcessImage with a named pixel type, and the tests read back op.x, op.y and the pixels.
 * The position comes from the OverlayEffect settings or from explicit fields on the process. The
 * fixture must therefore redirect the settings folder before a test writes or reads a setting, and
 * it puts the environment back afterwards.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/graphics/imageiterator.h"
#include "llib/graphics/overlay.h"

namespace {

// Each test reads settings from a folder of its own.
class Overlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vg-overlay-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // A variable that was not set gets no entry in saved; TearDown tells "unset" from "set to
        // empty" by that.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            if (const char* value = getenv(name)) saved[name] = value;
        setenv("HOME", root.c_str(), 1);
        // Both variables are redirected, so the settings path ends up below root whether it is
        // derived from HOME or from XDG_CONFIG_HOME.
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    }
    void TearDown() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const auto found = saved.find(name);
            // Restores the old value where there was one and removes the variable where there was
            // none.
            if (found != saved.end())
                setenv(name, found->second.c_str(), 1);
            else
                unsetenv(name);
        }
        (void)LFile::DeleteFolderTree(root.c_str());
    }
    void Set(const char* key, const char* value) { ASSERT_TRUE(LUserSettingSetString("OverlayEffect", key, value)); }

    std::string root;
    std::map<std::string, std::string> saved;
};

// Builds a top-down image with default row alignment, so a row may be longer than its pixels and
// code must step by rowBytes. The assertion leaves just this helper when it fails, not the calling
// test.
void MakeImage(LImageBuffer& image, pixelformat_t format, int width, int height)
{
    LImageFormat f(format, width, height, false);
    f.SetDefaultAlignment();
    image.AllocateNewBuffer(f);
    ASSERT_TRUE(image.IsValid());
}

// Gives direct access to a pixel: the row is found in bytes, then x counts in units of T. T has to
// match the image's format, and x and y must lie inside, as neither is checked. Row 0 is the first
// in memory, which is the top for images from MakeImage.
template <class T>
T& At(LImageBuffer& image, int x, int y)
{
    return reinterpret_cast<T*>(image.GetData() + uint64_t(y) * image.rowBytes)[x];
}

void FillBGRA(LImageBuffer& image, LPFB8G8R8A8 p)
{
    for (int y = 0; y < image.heightPixels; ++y)
        for (int x = 0; x < image.widthPixels; ++x) At<LPFB8G8R8A8>(image, x, y) = p;
}

// Compares all four bytes, so a difference in alpha counts too.
bool Same(const LPFB8G8R8A8& a, const LPFB8G8R8A8& b) { return memcmp(&a, &b, 4) == 0; }

}  // namespace

TEST_F(Overlay, DefaultsLandAtTheBottomRight)
{
    LImageBuffer image, cursor;
    MakeImage(image, B8G8R8A8, 100, 50);
    MakeImage(cursor, B8G8R8A8, 32, 32);
    FillBGRA(image, {0, 0, 255, 255});      // opaque red
    FillBGRA(cursor, {255, 0, 0, 128});     // blue, half transparent
    // No settings have been written at this point, so the built-in defaults decide: right and
    // bottom aligned, no margin, full opacity.
    LImgProOverlay op(cursor);
    LApplyImageProcess(image, op);
    // The process stores the position it used: 100 - 32 = 68 across and 50 - 32 = 18 down.
    EXPECT_EQ(op.x, 68);
    EXPECT_EQ(op.y, 18);
    // Blue becomes 255 * 128 / 255 = 128 and red keeps 255 * 127 / 255 = 127. The alpha of the
    // result is 255.
    const LPFB8G8R8A8 blended = {128, 0, 127, 255};
    EXPECT_TRUE(Same(At<LPFB8G8R8A8>(image, 68, 18), blended));
    EXPECT_TRUE(Same(At<LPFB8G8R8A8>(image, 99, 49), blended));
    // One pixel left of the corner, and then one above it, still hold the image's red. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_TRUE(Same(At<LPFB8G8R8A8>(image, 67, 18), (LPFB8G8R8A8{0, 0, 255, 255})));
    EXPECT_TRUE(Same(At<LPFB8G8R8A8>(image, 68, 17), (LPFB8G8R8A8{0, 0, 255, 255})));
}

// One set of OverlayEffect settings with the two sizes and the position expected from them; keys
// left out keep their defaults.
struct PlacementCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> settings;
    int width, height, overlayWidth, overlayHeight;
    int x, y;
};

TEST_F(Overlay, SettingsPlaceTheOverlay)
{
    // Centring rounds down: (101 - 30) / 2 = 35. Margins are percentages of the image and move the
    // overlay inwards from the aligned edge: 10 percent of 100 gives 100 - 32 - 10 = 58 on the
    // right. With OverrideAlign on, the position stays at (0, 0), where the same sizes otherwise
    // give (68, 18).
    const PlacementCase cases[] = {
        {"centred across", {{"HorizontalAlign", "1"}}, 101, 40, 30, 10, 35, 30},
        {"top left with margins", {{"HorizontalAlign", "0"}, {"VerticalAlign", "0"}, {"MarginXPercent", "10"},
                                   {"MarginYPercent", "25"}}, 100, 40, 8, 8, 10, 10},
        {"right with a margin", {{"MarginXPercent", "10"}}, 100, 50, 32, 32, 58, 18},
        {"alignment above 2 is 2", {{"HorizontalAlign", "7"}, {"VerticalAlign", "1"}}, 100, 50, 32, 32, 68, 9},
        {"override keeps the aligned position", {{"OverrideAlign", "yes"}}, 100, 50, 32, 32, 0, 0},
        {"override \"0\" is off", {{"OverrideAlign", "0"}}, 100, 50, 32, 32, 68, 18},
        {"override empty is off", {{"OverrideAlign", ""}}, 100, 50, 32, 32, 68, 18},
        {"override \"9\" is on", {{"OverrideAlign", "9"}}, 100, 50, 32, 32, 0, 0},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings outlast a loop round, so keys from the case before are removed first. The
        // result is ignored because a key may not be there.
        for (const char* key : {"HorizontalAlign", "VerticalAlign", "MarginXPercent", "MarginYPercent", "OverrideAlign"})
            (void)LUserSettingDeleteItem("OverlayEffect", key);
        for (const auto& s : c.settings) Set(s.first, s.second);
        LImageBuffer image, overlay;
        MakeImage(image, B8G8R8, c.width, c.height);
        MakeImage(overlay, B8G8R8, c.overlayWidth, c.overlayHeight);
        // Made and run after the settings are stored, so that they take effect.
        LImgProOverlay op(overlay);
        EXPECT_EQ(op.ProcessImage<LPFB8G8R8>(image), LProcessResultSuccess);
        EXPECT_EQ(op.x, c.x);
        EXPECT_EQ(op.y, c.y);
    }
}

TEST_F(Overlay, NegativeExplicitPositionClipsTheLeftColumns)
{
    // With 64 columns the image cuts the overlay on the left alone; with 16 it cuts it on both
    // sides.
    for (int imageWidth : {64, 16}) {
        SCOPED_TRACE(imageWidth);
        LImageBuffer image, overlay;
        MakeImage(image, B8G8R8A8, imageWidth, 4);
        MakeImage(overlay, B8G8R8A8, 32, 2);
        FillBGRA(image, {0, 0, 0, 255});
        // Each overlay column carries its own blue value, starting at 1, so it can be told from
        // the image's black.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 32; ++x) At<LPFB8G8R8A8>(overlay, x, y) = {uint8_t(x + 1), 0, 0, 255};
        LImgProOverlay op(overlay);
        op.useExplicitX = op.useExplicitY = true;
        op.explicitX = -10;
        op.explicitY = 1;
        LApplyImageProcess(image, op);
        // Ten of the 32 columns fall off the left, leaving 22; the narrow image has room for 16 of
        // these.
        const int drawn = imageWidth == 64 ? 22 : 16;
        for (int x = 0; x < imageWidth; ++x) {
            // Image column 0 shows overlay column 10, whose blue is 11, hence x + 11.
            EXPECT_EQ(At<LPFB8G8R8A8>(image, x, 1).b, x < drawn ? x + 11 : 0) << x;
            EXPECT_EQ(At<LPFB8G8R8A8>(image, x, 0).b, 0) << x;
        }
        EXPECT_EQ(At<LPFB8G8R8A8>(image, 3, 3).b, 0);  // below the overlay's two rows
    }
}

TEST_F(Overlay, ZeroOpacityOnlyMakesTheRectangleOpaque)
{
    LImageBuffer image, overlay;
    MakeImage(image, B8G8R8A8, 4, 4);
    MakeImage(overlay, B8G8R8A8, 2, 2);
    FillBGRA(image, {10, 20, 30, 40});
    FillBGRA(overlay, {200, 200, 200, 255});
    LImgProOverlay op(overlay);
    op.alpha = 0;
    LApplyImageProcess(image, op);
    // The 2 x 2 overlay lies at (2, 2). Its colours have no weight, yet covered pixels get alpha
    // 255 in place of 40, while (1, 1) outside keeps 40.
    EXPECT_TRUE(Same(At<LPFB8G8R8A8>(image, 3, 3), (LPFB8G8R8A8{10, 20, 30, 255})));
    EXPECT_TRUE(Same(At<LPFB8G8R8A8>(image, 1, 1), (LPFB8G8R8A8{10, 20, 30, 40})));

    LImageBuffer word, overlay16;
    MakeImage(word, B5G5R5X1, 2, 1);
    MakeImage(overlay16, B5G5R5X1, 2, 1);
    At<LPFB5G5R5X1>(word, 0, 0).Set(0x1234);
    At<LPFB5G5R5X1>(word, 1, 0).Set(0x1234);
    At<LPFB5G5R5X1>(overlay16, 0, 0).Set(0x7FFF);
    At<LPFB5G5R5X1>(overlay16, 1, 0).Set(0x7FFF);
    LImgProOverlay op16(overlay16);
    op16.alpha = 0;
    LApplyImageProcess(word, op16);
    // The same rule on a 16-bit word: the colour bits stay and bit 15 is set, 0x1234 | 0x8000 =
    // 0x9234.
    EXPECT_EQ(At<LPFB5G5R5X1>(word, 0, 0).Get(), 0x9234);
}

TEST_F(Overlay, SixteenBitPixelsBlendOnWidenedChannels)
{
    LImageBuffer image, overlay;
    MakeImage(image, B5G5R5A1, 2, 1);
    MakeImage(overlay, B5G5R5A1, 2, 1);
    At<LPFB5G5R5A1>(image, 0, 0).Set(0x001F);    // blue, top bit clear
    At<LPFB5G5R5A1>(image, 1, 0).Set(0x001F);
    At<LPFB5G5R5A1>(overlay, 0, 0).Set(0x7C00);  // red without alpha: ignored
    At<LPFB5G5R5A1>(overlay, 1, 0).Set(0xFC00);  // opaque red
    LImgProOverlay op(overlay);
    LApplyImageProcess(image, op);
    // The overlay pixel has no alpha, so blue stays; bit 15 is still set because the pixel lies
    // under the overlay.
    EXPECT_EQ(At<LPFB5G5R5A1>(image, 0, 0).Get(), 0x801F);
    EXPECT_EQ(At<LPFB5G5R5A1>(image, 1, 0).Get(), 0xFC00);

    LImageBuffer rgb565, over565;
    MakeImage(rgb565, B5G6R5, 1, 1);
    MakeImage(over565, B5G6R5, 1, 1);
    At<LPFB5G6R5>(rgb565, 0, 0).Set(0x0000);
    At<LPFB5G6R5>(over565, 0, 0).Set(0xFFFF);
    LImgProOverlay half(over565);
    // B5G6R5 holds no alpha of its own, so the opacity of 128 is the whole weight.
    half.alpha = 128;
    LApplyImageProcess(rgb565, half);
    // 255 × 128 ÷ 255 = 128 per channel: red and blue 16 of 31, green 32 of 63.
    EXPECT_EQ(At<LPFB5G6R5>(rgb565, 0, 0).Get(), 16 << 11 | 32 << 5 | 16);
}

TEST_F(Overlay, TwoBufferFormWritesOnlyTheCoveredRectangle)
{
    LImageBuffer source, destination, overlay;
    MakeImage(source, R8G8B8A8, 6, 6);
    MakeImage(destination, R8G8B8A8, 8, 8);
    MakeImage(overlay, R8G8B8A8, 2, 2);
    memset(source.GetData(), 0, source.rowBytes * 6);
    // The 0x55 filling marks destination pixels that were not written; source pixels would be 0.
    memset(destination.GetData(), 0x55, destination.rowBytes * 8);
    memset(overlay.GetData(), 0xFF, overlay.rowBytes * 2);
    LImgProOverlay op(overlay);
    ASSERT_EQ(op.ProcessImage<LPFR8G8B8A8>(destination, source), LProcessResultSuccess);
    // The source gives 6 - 2 = 4, while the destination's width of 8 would have given 6.
    EXPECT_EQ(op.x, 4);  // from the source's size
    EXPECT_EQ(At<LPFR8G8B8A8>(destination, 4, 4).r, 255);
    EXPECT_EQ(At<LPFR8G8B8A8>(destination, 3, 4).r, 0x55);
    // The overlay covers columns and rows 4 and 5, so (6, 6) lies just past it.
    EXPECT_EQ(At<LPFR8G8B8A8>(destination, 6, 6).r, 0x55);

    LImageBuffer small;
    // One column narrower than the source is enough to be refused, whereas the larger 8 x 8
    // destination was accepted.
    MakeImage(small, R8G8B8A8, 5, 6);
    EXPECT_EQ(op.ProcessImage<LPFR8G8B8A8>(small, source), LProcessResultFailure);
}

TEST_F(Overlay, RefusesMismatchedFormatsAndDrawsNothingOutside)
{
    LImageBuffer image, overlay, empty;
    MakeImage(image, B8G8R8A8, 8, 8);
    MakeImage(overlay, B8G8R8, 4, 4);
    FillBGRA(image, {1, 2, 3, 4});
    memset(overlay.GetData(), 0xFF, overlay.rowBytes * 4);

    LImgProOverlay wrongOverlay(overlay);
    // Here the pixel type fits the image but not the overlay; the next call has it the other way
    // round.
    EXPECT_EQ(wrongOverlay.ProcessImage<LPFB8G8R8A8>(image), LProcessResultFailure);
    EXPECT_EQ(wrongOverlay.ProcessImage<LPFB8G8R8>(image), LProcessResultFailure);  // image is B8G8R8A8

    LImgProOverlay none(empty);
    // An overlay without pixels counts as success with nothing to draw, unlike an empty image,
    // which fails at the end of this test.
    EXPECT_EQ(none.ProcessImage<LPFB8G8R8A8>(image), LProcessResultSuccess);

    LImageBuffer overlay32;
    MakeImage(overlay32, B8G8R8A8, 4, 4);
    FillBGRA(overlay32, {255, 255, 255, 255});
    LImgProOverlay outside(overlay32);
    outside.useExplicitX = outside.useExplicitY = true;
    // Three of these touch an edge exactly: row 8 is the first below the image, and a 4 x 4
    // overlay at -4 ends just before pixel 0.
    for (auto position : {std::pair<int, int>{9, 0}, {0, 8}, {-4, 0}, {0, -4}}) {
        outside.explicitX = position.first;
        outside.explicitY = position.second;
        EXPECT_EQ(outside.ProcessImage<LPFB8G8R8A8>(image), LProcessResultSuccess);
    }
    // One comparison covers all the calls above. Alpha is still 4, so not even the step that makes
    // covered pixels opaque has run.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_TRUE(Same(At<LPFB8G8R8A8>(image, x, y), (LPFB8G8R8A8{1, 2, 3, 4})));
    EXPECT_EQ(none.ProcessImage<LPFB8G8R8A8>(empty), LProcessResultFailure);
}

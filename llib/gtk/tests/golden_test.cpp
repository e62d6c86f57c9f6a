// The reference-picture comparison itself: a picture differing beyond the tolerance fails, one
// within it passes, and a missing reference or another size is reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "golden.h"
#include "llib/graphics/imageiterator.h"

namespace {

// The checkerboard of the paint tests: squares of 16 in red and blue, blue first.
void Checkerboard(LImageBuffer& picture, int width, int height)
{
    picture.AllocateNewBuffer(LImageFormat(B8G8R8A8, width, height, false));
    LImageIterator it(picture, LImageScanOrder0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, it.Next()) {
            bool second = ((x / 16) + (y / 16)) % 2 == 0;
            it.Write(LPixelColour(second ? 0xFF0000FFu : 0xFFFF0000u));
        }
}

bool Updating()
{
    const char* update = getenv("VG_UPDATE_GOLDEN");
    return update && strcmp(update, "1") == 0;
}

}  // namespace

TEST(GoldenPicture, ToleranceDecidesAndMistakesAreReported)
{
    if (Updating()) GTEST_SKIP() << "references are being rewritten";
    LImageBuffer picture;
    Checkerboard(picture, 40, 20);
    ASSERT_TRUE(picture.IsValid());
    EXPECT_TRUE(VGGoldenMatches(picture, "checkerboard", 0));

    // One pixel off by 6 in blue: within a tolerance of 8, not of 0 unless one pixel is allowed.
    uint8_t* p = picture.GetData() + 3 * picture.rowBytes + 4 * 5;
    p[0] = uint8_t(p[0] - 6);  // a blue square
    EXPECT_TRUE(VGGoldenMatches(picture, "checkerboard", 8));
    EXPECT_FALSE(VGGoldenMatches(picture, "checkerboard", 0));
    EXPECT_TRUE(VGGoldenMatches(picture, "checkerboard", 0, 1));

    LImageBuffer smaller;
    Checkerboard(smaller, 39, 20);
    EXPECT_FALSE(VGGoldenMatches(smaller, "checkerboard", 255));
    EXPECT_FALSE(VGGoldenMatches(picture, "no-such-reference", 255));
}

// The copying image-buffer painter over targets of several layouts: what it was not asked to
// draw keeps its straight colours (within the rounding of premultiplied alpha), what it drew
// arrives on Flush, and whole rows or single pixels give the same result.
#include <gtest/gtest.h>

#include <cstdlib>

#include "llib/graphics/imageiterator.h"
#include "llib/gtk/imagebufferpainter.h"

namespace {

struct LayoutCase {
    const char* what;
    pixelformat_t format;
    bool bottomUp;
};

const LayoutCase kLayouts[] = {
    {"top-down 32-bit", B8G8R8A8, false},
    {"bottom-up 32-bit", B8G8R8A8, true},
    {"24-bit", B8G8R8, false},
};

// Opaque, half and barely covered pixels, and one fully transparent.
const LPixelColour kPixels[4] = {LPixelColour(0xFF204080u), LPixelColour(0x80C08040u), LPixelColour(0x10FFFFFFu),
                                 LPixelColour(0x00123456u)};

LPixelColour At(const LImageBuffer& b, int x, int y)
{
    LImageConstIterator it(b, LImageScanOrder0);
    for (int i = 0; i < y * b.widthPixels + x; ++i) it.Next();
    return it.Read();
}

bool Near(LPixelColour a, LPixelColour b, int tolerance)
{
    return std::abs(a.GetAlpha() - b.GetAlpha()) <= tolerance && std::abs(a.GetRed() - b.GetRed()) <= tolerance &&
           std::abs(a.GetGreen() - b.GetGreen()) <= tolerance && std::abs(a.GetBlue() - b.GetBlue()) <= tolerance;
}

}  // namespace

TEST(ImageBufferPainterCopy, KeepsWhatItDidNotDrawAndWritesWhatItDrewOnFlush)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.what);
        LImageBuffer target(LImageFormat(c.format, 5, 2, c.bottomUp), true);
        ASSERT_TRUE(target.IsValid());
        {
            LImageIterator it(target, LImageScanOrder0);
            for (int i = 0; it.IsValid(); it.Next(), ++i) it.Write(kPixels[i % 4]);
        }
        LImageBuffer before(LImageFormat(c.format, 5, 2, c.bottomUp), true);
        ASSERT_TRUE(LImageBufferCopy(before, target));

        LImageBufferPainter painter(target);
        LPaintSurface::FillRect(painter.GetPaintContext(), LGuiSolidBrush(LGuiColorAlpha(0xFF00, 0, 0)), 4, 1, 1, 1);
        EXPECT_TRUE(Near(At(target, 4, 1), At(before, 4, 1), 0)) << "drawn before Flush";
        painter.Flush();

        const bool alpha = c.format == B8G8R8A8;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                const LPixelColour got = At(target, x, y);
                if (x == 4 && y == 1) {
                    EXPECT_TRUE(Near(got, LPixelColour(0xFFFF0000u), 0));
                    continue;
                }
                const LPixelColour was = At(before, x, y);
                if (alpha && was.GetAlpha() == 0) {
                    EXPECT_EQ(got.GetAlpha(), 0);  // a transparent pixel has no colour to keep
                } else {
                    // Low alpha keeps fewer steps of colour through premultiplication.
                    EXPECT_TRUE(Near(got, was, alpha && was.GetAlpha() < 32 ? 8 : 1));
                }
            }
    }
}

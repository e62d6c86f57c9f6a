// The rulers: the label step that follows the zoom, the first label before the visible start,
// the print-area band, the ticks and labels as painted in both looks and at both scales, and
// the hint and guide start of the mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../llib/gtk/tests/golden.h"
#include "../../llib/gtk/tests/gtktest.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "editortest.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebufferpainter.h"
#include "operationtypes.h"
#include "ruler.h"

namespace {

const double kZoom100 = 72 / 25.4;  // pixels per millimetre at 100 %

KDRulerView View(int unit, double origin = 70, double zoom = kZoom100, int length = 700, int thickness = 18)
{
    KDRulerView v;
    v.unit = unit;
    v.origin = origin;
    v.zoom = zoom;
    v.length = length;
    v.thickness = thickness;
    v.labelSpacing = 70;
    v.fineSpacing = 35;
    return v;
}

struct RGB {
    int r, g, b;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const RGB& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

RGB At(const LImageBuffer& picture, int x, int y)
{
    const int row = picture.bottomUp ? picture.heightPixels - 1 - y : y;
    const uint8_t* p = picture.GetData() + uint64_t(row) * picture.rowBytes + 4 * uint64_t(x);
    return RGB{p[2], p[1], p[0]};
}

void Paint(const KDRulerView& view, bool horizontal, bool dark, LImageBuffer& picture)
{
    const int w = horizontal ? view.length : view.thickness, h = horizontal ? view.thickness : view.length;
    picture.Destroy();
    picture.AllocateNewBuffer(LImageFormat(B8G8R8A8, w, h, false));
    (void)picture.Clear(LPixelColour(0xFF000000u));
    LImageBufferPainterDirect surface(picture);
    surface.context.paintWidth = w;
    surface.context.paintHeight = h;
    KDRulerPaint(surface.context, view, horizontal, dark);
}

}  // namespace

TEST(RulerScale, StepFollowsZoomAndUnit)
{
    struct Case {
        const char* what;
        int unit;
        int step;
    } const cases[] = {
        {"millimetres: u = 24.69, labels every 20", 2, 20},
        {"inches: u = 0.97, one inch", 1, 1},
        {"points: n = 70, labels every 100", 0, 100},
        {"centimetres: u = 2.47, labels every 2", 3, 2},
        {"an index outside 0 to 3 is millimetres", 9, 20},
        {"a negative index is millimetres", -1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KDRulerScale s = KDRulerComputeScale(View(c.unit));
        ASSERT_TRUE(s.valid);
        EXPECT_EQ(s.step, c.step);
    }
    // Zoomed in, the step shrinks to the next round number: 800 % gives u = 3.09 mm, step 5.
    EXPECT_EQ(KDRulerComputeScale(View(2, 70, 8 * kZoom100)).step, 5);
    // Zoomed far out, the step grows: 10 % gives u = 246.9 mm, step 200.
    EXPECT_EQ(KDRulerComputeScale(View(2, 70, 0.1 * kZoom100)).step, 200);
}

TEST(RulerScale, FirstLabelLiesOneStepBeforeTheVisibleStart)
{
    // Value 0 at pixel 100: the ruler starts at -35.28 mm, so -20 is the first visible label
    // and -40, partly cut off, is drawn as well.
    const KDRulerScale s = KDRulerComputeScale(View(2, 100));
    EXPECT_EQ(s.first, -40);
    EXPECT_EQ(s.last, int(std::trunc((700 - 100) / kZoom100)));
    EXPECT_EQ(s.stepPixels, KDRulerPixel(View(2, 100), -20) - KDRulerPixel(View(2, 100), -40));
    // Value 0 left of the ruler: positive labels only.
    const KDRulerScale right = KDRulerComputeScale(View(2, -300));
    EXPECT_EQ(right.first, 80);
    // Unusable numbers paint no labels.
    EXPECT_FALSE(KDRulerComputeScale(View(2, 0, 0)).valid);
    EXPECT_FALSE(KDRulerComputeScale(View(2, NAN)).valid);
    EXPECT_FALSE(KDRulerComputeScale(View(2, 0, INFINITY)).valid);
}

TEST(RulerScale, BandIsClampedToTheRuler)
{
    KDRulerView v = View(2, 100);
    v.pageView = true;
    struct Case {
        const char* what;
        double start, end;
        int left, right;
    } const cases[] = {
        {"inside", 10, 100, 100 + int(10 * kZoom100), 100 + int(100 * kZoom100)},
        {"starting left of the ruler", -100, 50, 0, 100 + int(50 * kZoom100)},
        {"scrolled out to the left", -500, -300, 0, 0},
        {"scrolled out to the right", 1000, 2000, 700, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v.bandStart = c.start;
        v.bandEnd = c.end;
        int left = -1, right = -1;
        KDRulerBandPixels(v, left, right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

TEST(RulerPaint, BackgroundBandAndTicks)
{
    VG_REQUIRE_GTK();
    KDRulerView v = View(2, 70);
    LImageBuffer picture;
    const int T = v.thickness, h = T / 2;
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const RGB white = dark ? RGB{65, 65, 65} : RGB{255, 255, 255};
        const RGB grey = dark ? RGB{25, 25, 25} : RGB{192, 192, 192};
        const RGB ink = dark ? RGB{255, 255, 255} : RGB{128, 128, 128};
        // Page view off: no band, the whole ruler in the plain background.
        v.pageView = false;
        v.bandStart = 50;
        v.bandEnd = 100;
        Paint(v, true, dark, picture);
        const int between = KDRulerPixel(v, 21);  // between the 2 mm ticks, below the labels
        EXPECT_EQ(At(picture, between, T - 3), white);
        EXPECT_EQ(At(picture, KDRulerPixel(v, 75), T - 3 - 0), white);

        // Page view on: grey, with the band from 50 to 100 millimetres white.
        v.pageView = true;
        Paint(v, true, dark, picture);
        EXPECT_EQ(At(picture, KDRulerPixel(v, 21), T - 3), grey);
        EXPECT_EQ(At(picture, KDRulerPixel(v, 75), T - 3), white);
        // The major tick at 20 from h + 2, the half tick at 30 from h + 4, the tenth at 22 from h + 6.
        const int x20 = KDRulerPixel(v, 20), x30 = KDRulerPixel(v, 30), x22 = KDRulerPixel(v, 22);
        EXPECT_EQ(At(picture, x20, h + 2), ink);
        EXPECT_EQ(At(picture, x20, h + 1), grey);
        EXPECT_EQ(At(picture, x30, h + 4), ink);
        EXPECT_EQ(At(picture, x30, h + 3), grey);
        EXPECT_EQ(At(picture, x22, h + 6), ink);
        EXPECT_EQ(At(picture, x22, h + 5), grey);
        // The border.
        EXPECT_EQ(At(picture, 300, 0), ink);
        EXPECT_EQ(At(picture, 0, h), ink);

        // Scrolled out of sight, the band collapses and is not drawn.
        v.bandStart = -500;
        v.bandEnd = -400;
        Paint(v, true, dark, picture);
        EXPECT_EQ(At(picture, KDRulerPixel(v, 21), T - 3), grey);
    }
}

TEST(RulerPaint, InchesShowSixteenths)
{
    VG_REQUIRE_GTK();
    const KDRulerView v = View(1, 70);
    LImageBuffer picture;
    Paint(v, true, false, picture);
    const int h = v.thickness / 2;
    auto tickTop = [&](double inches) {
        const int x = KDRulerPixel(v, 0) + int(std::trunc(inches * 25.4 * kZoom100)) - 0;
        int top = v.thickness;
        for (int y = v.thickness - 1; y > h; --y)
            if (At(picture, x, y) == (RGB{128, 128, 128})) top = y;
        return top - h;
    };
    EXPECT_EQ(tickTop(1.0 / 16), 8);
    EXPECT_EQ(tickTop(2.0 / 16), 6);
    EXPECT_EQ(tickTop(4.0 / 16), 5);
    EXPECT_EQ(tickTop(8.0 / 16), 4);
}

TEST(RulerPaint, PicturesInBothLooks)
{
    VG_REQUIRE_GTK();
    const int scale = int(VGTestScale());
    for (bool dark : {false, true}) {
        for (bool horizontal : {true, false}) {
            const std::string name = std::string("ruler/") + (horizontal ? "horizontal" : "vertical") +
                                     (dark ? "-dark" : "") + (scale == 2 ? "-2x" : "");
            SCOPED_TRACE(name);
            KDRulerView v = View(2, 70 * scale, kZoom100 * scale, 400 * scale, 18 * scale);
            v.labelSpacing = 70 * scale;
            v.fineSpacing = 35 * scale;
            v.pageView = true;
            v.bandStart = 20;
            v.bandEnd = 110;
            LImageBuffer picture;
            Paint(v, horizontal, dark, picture);
            EXPECT_TRUE(VGGoldenMatches(picture, name.c_str(), 40, picture.widthPixels * 3));
        }
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(RulerPaint, VerticalLabelsReadUpwards)
{
    VG_REQUIRE_GTK();
    // One label, "8": drawn upright its ink is taller than wide; turned it is wider than tall.
    KDRulerView v = View(2, -10 * kZoom100 + 200, kZoom100, 400, 36);
    v.labelSpacing = 70;
    LImageBuffer picture;
    Paint(v, false, false, picture);
    const int y = KDRulerPixel(v, 0);
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int py = y - 35; py < y + 35; ++py)
        for (int px = 1; px < v.thickness / 2; ++px)
            if (At(picture, px, py).r < 60) {
                minX = std::min(minX, px), maxX = std::max(maxX, px);
                minY = std::min(minY, py), maxY = std::max(maxY, py);
            }
    ASSERT_GE(maxX, 0) << "no label ink next to the tick";
    // The label lies along the ruler, centred on the tick, within its X(10) box.
    EXPECT_GT(maxY - minY, 0);
    EXPECT_LE(minY, y);
    EXPECT_GE(maxY, y - 35);
}

// --- Mouse ---

TEST(RulerMouse, HintsAndGuideStart)
{
    EditorFixture f;
    KDHorizotalRulerControl top(f.editor.get());
    KDVerticalRulerControl left(f.editor.get());
    const std::string hint = "Click and drag to create a guide line.";
    struct Case {
        int tool;
        bool topShows, topRestores;
    } const cases[] = {
        {kKDToolSelect, true, true},       {kKDToolText, true, true},
        {kKDToolConnector, true, true},    {kKDToolSymbol, true, true},
        {kKDToolAddAnchor, false, false},  {kKDToolDeleteAnchor, false, false},
        {kKDToolMoveAnchor, false, false}, {kKDToolFillImage, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        f.editor->tool = c.tool;
        f.main.hints.clear();
        top.EvMouseIn();
        EXPECT_EQ(f.main.hints.size(), c.topShows ? 1u : 0u);
        if (c.topShows) EXPECT_EQ(f.main.hints.back(), hint);
        f.main.hints.clear();
        top.EvMouseOut();
        EXPECT_EQ(f.main.hints.size(), c.topRestores ? 1u : 0u);
        if (c.topRestores) EXPECT_NE(f.main.hints.back(), hint);
        // The left ruler answers every tool.
        f.main.hints.clear();
        left.EvMouseIn();
        left.EvMouseOut();
        ASSERT_EQ(f.main.hints.size(), 2u);
        EXPECT_EQ(f.main.hints[0], hint);
        EXPECT_NE(f.main.hints[1], hint);
    }
    // Without a native main window no hint is shown.
    f.editor->tool = kKDToolSelect;
    f.main.nativeWindow = nullptr;
    f.main.hints.clear();
    top.EvMouseIn();
    EXPECT_TRUE(f.main.hints.empty());

    // A press ends the operation in progress and starts a guide of the ruler's direction.
    top.EvLButtonDown(10, 5);
    ASSERT_NE(dynamic_cast<CreateGuideOperation*>(f.editor->operation), nullptr);
    top.EvLButtonUp(10, 5);
    left.EvLButtonDown(5, 10);
    ASSERT_NE(dynamic_cast<CreateGuideOperation*>(f.editor->operation), nullptr);
    left.EvLButtonUp(5, 10);
}

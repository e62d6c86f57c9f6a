// Paint context, transform and clip stacks, brushes, line styles, drawing operations, image
// painters and the cairo image bridge, checked on pixels rendered off screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "llib/graphics/imageiterator.h"
#include "llib/gtk/imagebridge.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gtk/textdraw.h"
#include "llib/gui/graphicspath.h"

#include "golden.h"

namespace {

// Colour channels have 16 bits with 0xFF00 as the full value, while alpha has 8 bits and is opaque
// at 255 when left out.
const LGuiColorAlpha kRed(0xFF00, 0, 0);
const LGuiColorAlpha kBlue(0, 0, 0xFF00);
const LGuiColorAlpha kBlack(0, 0, 0);
const LGuiColorAlpha kWhite(0xFF00, 0xFF00, 0xFF00);

// A white top-down BGRA canvas with a direct painter over it.
class Canvas {
public:
    // The buffer is made and cleared before the painter takes it over. The false asks for top-down
    // rows, which At relies on when it computes an address.
    Canvas(int w, int h) : buffer(LImageFormat(B8G8R8A8, w, h, false), true)
    {
        (void)buffer.Clear(LPixelColour(0xFFFFFFFFu));
        painter = new LImageBufferPainterDirect(buffer);
    }
    ~Canvas() { delete painter; }
    // A copy would hold the same painter pointer and delete it a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Valid until Finish, which deletes the painter and with it the context; after that only At
    // and buffer may be used.
    LPaintContext& ctx() { return painter->context; }
    // Ends the painting: the pixels are straight again.
    void Finish()
    {
        delete painter;
        painter = nullptr;
    }
    // Flushes cairo first while the painter lives, so that pending drawing has reached the memory.
    // Bytes are stored blue, green, red, alpha and the colour takes alpha first, hence the
    // reversed order. For translucent pixels call Finish before, as the memory holds premultiplied
    // values until then.
    LPixelColour At(int x, int y)
    {
        if (painter) cairo_surface_flush(cairo_get_target(ctx().cg));
        const uint8_t* p = buffer.GetData() + uint64_t(y) * buffer.rowBytes + 4 * uint64_t(x);
        return LPixelColour(p[3], p[2], p[1], p[0]);
    }

    LImageBuffer buffer;
    LImageBufferPainterDirect* painter = nullptr;
};

::testing::AssertionResult Near(LPixelColour got, LPixelColour want, int tolerance = 3)
{
    auto d = [](int a, int b) { return std::abs(a - b); };
    // Alpha and the three colours must each lie within the tolerance by themselves: at 3, a
    // channel of 0x7C passes for 0x7F and 0x7B does not.
    if (d(got.GetAlpha(), want.GetAlpha()) <= tolerance && d(got.GetRed(), want.GetRed()) <= tolerance &&
        d(got.GetGreen(), want.GetGreen()) <= tolerance && d(got.GetBlue(), want.GetBlue()) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[80];
    snprintf(text, sizeof text, "got %08X want %08X", unsigned(got.value), unsigned(want.value));
    return ::testing::AssertionFailure() << text;
}

cairo_matrix_t Ctm(LPaintContext& ctx)
{
    cairo_matrix_t m;
    cairo_get_matrix(ctx.cg, &m);
    return m;
}

// Compares with a small absolute tolerance, which is enough for rounding after a few
// multiplications but would not do for infinite or very large entries.
bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    const double e = 1e-9;
    return std::fabs(a.xx - b.xx) < e && std::fabs(a.yx - b.yx) < e && std::fabs(a.xy - b.xy) < e &&
           std::fabs(a.yy - b.yy) < e && std::fabs(a.x0 - b.x0) < e && std::fabs(a.y0 - b.y0) < e;
}

// Takes a point (x, y) to (sx * x + tx, sy * y + ty): ScaleMatrix(2, 3, 5, 7) sends (1, 1) to (7,
// 10). The other entries keep what the default constructor gave them.
LMatrix<float> ScaleMatrix(float sx, float sy, float tx = 0, float ty = 0)
{
    LMatrix<float> m;
    m.m00 = sx;
    m.m11 = sy;
    m.m30 = tx;
    m.m31 = ty;
    return m;
}

// Gives a surface a size without a window behind it; the logical extents in the scale test are
// divided into this width and height.
class SizedSurface : public LPaintSurface {
public:
    SizedSurface(int w, int h)
    {
        width = w;
        height = h;
    }
};

}  // namespace

// --- Context and transform stack ---

TEST(PaintContext, StartsWithTheDocumentedDefaults)
{
    LPaintContext ctx;
    EXPECT_EQ(ctx.textColour.alpha, 255);
    EXPECT_FLOAT_EQ(ctx.outlineWidth, 1.5f);
    EXPECT_TRUE(ctx.antialias);
    EXPECT_FALSE(ctx.exactPixel);
    EXPECT_NE(ctx.font.font, nullptr);
    int w = -1, h = -1;
    // Both outputs start at -1, so the zeros below show that the call writes them even for a
    // context with nothing to draw on.
    ctx.GetClientAreaDimensions(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(PaintContext, SetFontConvertsMillimetresAndDefaultsToTwelvePoints)
{
    // Ten millimetres are 10 * 72 / 25.4 = 28.346 points. A missing or unknown unit gives 12
    // points whatever size was asked for, so the 10 in those rows must not come through.
    struct Case {
        float size;
        int32_t unit;
        float points;
    } cases[] = {{10, LFontUnitMillimetre, 28.346457f}, {10, LFontUnitNone, 12}, {10, 7, 12}, {9, LFontUnitPoints, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        LPaintContext ctx;
        LFontAttributes a;
        snprintf(a.name, sizeof a.name, "%s", "DejaVu Sans");
        a.size = c.size;
        a.unitKind = c.unit;
        a.style = LFontStyleUnderline;
        ctx.SetFont(a);
        EXPECT_NEAR(ctx.font.GetPointSize(), c.points, 1e-3);
        EXPECT_TRUE(ctx.font.underline);
        // SetFont keeps the font it replaces, here the one the fresh context began with.
        EXPECT_NEAR(ctx.previousFont.GetPointSize(), kLGuiSystemFontSize, 1e-3);
    }
}

TEST(PaintTransform, PushChangePushPopTwiceRestoresTheStart)
{
    Canvas canvas(10, 10);
    LPaintContext& ctx = canvas.ctx();
    // The start is deliberately not the identity, so a pop that merely reset the matrix would be
    // noticed.
    LPaintSurface::Transform(ctx, ScaleMatrix(2, 3, 5, 7));
    cairo_matrix_t start = Ctm(ctx);
    LPaintSurface::TransformStackPush(ctx);
    LPaintSurface::Transform(ctx, ScaleMatrix(4, 4, 1, 1));
    LPaintSurface::TransformStackPush(ctx);
    LPaintSurface::Transform(ctx, ScaleMatrix(0.5f, 2));
    LPaintSurface::TransformStackPop(ctx);
    LPaintSurface::TransformStackPop(ctx);
    EXPECT_TRUE(SameMatrix(Ctm(ctx), start));
    LPaintSurface::TransformStackPop(ctx);  // empty: nothing
    EXPECT_TRUE(SameMatrix(Ctm(ctx), start));
}

TEST(PaintTransform, ASingularTransformIsPushedSoPopsStayBalanced)
{
    Canvas canvas(10, 10);
    LPaintContext& ctx = canvas.ctx();
    LPaintSurface::TransformStackPush(ctx);  // identity
    // Passed straight to cairo, a zero scale would put the context into an error state that it
    // never leaves, and later drawing would do nothing. The status check below shows that this was
    // kept away from it.
    LPaintSurface::Transform(ctx, ScaleMatrix(0, 0));
    LPaintSurface::TransformStackPush(ctx);  // the zero scale
    LPaintSurface::TransformReset(ctx, ScaleMatrix(3, 3));
    // Brings back the zero scale. If the push had skipped it, this pop would already return the
    // identity and the next one would find the stack empty.
    LPaintSurface::TransformStackPop(ctx);
    LMatrix<float> m;
    LPaintSurface::TransformGet(ctx, m);
    EXPECT_NEAR(m.m00, 0, 1e-6);
    EXPECT_EQ(cairo_status(ctx.cg), CAIRO_STATUS_SUCCESS);
    LPaintSurface::TransformStackPop(ctx);
    LMatrix<float> identity;
    LPaintSurface::TransformGet(ctx, m);
    EXPECT_EQ(m.m00, 1);
    EXPECT_EQ(m.m11, 1);
    // Two pushes and two pops leave nothing behind; an empty stack is a null pointer.
    EXPECT_EQ(ctx.transformStack, nullptr);
    // The context still draws.
    LPaintSurface::FillRect(ctx, LGuiSolidBrush(kRed), 0, 0, 2, 2);
    EXPECT_TRUE(Near(canvas.At(1, 1), 0xFFFF0000u));
}

TEST(PaintTransform, UserTransformIsRelativeToTheBaseTransform)
{
    // A view at twice the density: the base transform scales by 2.
    Canvas canvas(8, 8);
    LPaintContext& ctx = canvas.ctx();
    cairo_matrix_init_scale(&ctx.baseTransform, 2, 2);
    // Assigning baseTransform does not touch cairo's own matrix; the reset is what puts it into
    // effect.
    LPaintSurface::TransformReset(ctx);
    LMatrix<float> m;
    LPaintSurface::TransformGet(ctx, m);
    // The caller sees 1 although cairo's matrix holds 2, because the base is taken out of the
    // answer.
    EXPECT_EQ(m.m00, 1);
    // The unit square from 1 to 2 becomes 2 to 4 on the device, so exactly the pixels 2 and 3 are
    // red in each direction.
    LPaintSurface::FillRect(ctx, LGuiSolidBrush(kRed), 1, 1, 1, 1);
    EXPECT_TRUE(Near(canvas.At(2, 2), 0xFFFF0000u));
    EXPECT_TRUE(Near(canvas.At(3, 3), 0xFFFF0000u));
    EXPECT_TRUE(Near(canvas.At(1, 1), 0xFFFFFFFFu));
    EXPECT_TRUE(Near(canvas.At(4, 4), 0xFFFFFFFFu));
    // One device pixel at scale 2 is half a user unit under a user scale of 2.
    LPaintSurface::Transform(ctx, ScaleMatrix(2, 2));
    LPaintSurface::ApplyLineStyle(ctx, 0, nullptr);
    EXPECT_DOUBLE_EQ(cairo_get_line_width(ctx.cg), 0.5);
}

// TransformReset sets in one step the matrix that resetting to the base and then transforming
// gave, bit for bit, for bases and transforms that are plain, fractional, rotated, collapsing,
// not finite or far away; a context that cannot be set any more keeps what it had.
TEST(PaintTransform, ResetSetsWhatResettingThenTransformingSets)
{
    const double inf = INFINITY;
    const cairo_matrix_t bases[] = {
        {1, 0, 0, 1, 0, 0},    {2, 0, 0, 2, 0, 0},   {1.25, 0, 0, 1.25, -0.3, 7.7}, {0, 1, -1, 0, 5, 5},
        {0, 0, 0, 0, 3, 4},    {inf, 0, 0, 1, 0, 0}, {1, 0, 0, 1, inf, 0},          {1e-30, 0, 0, 1e-30, 0, 0},
    };
    // The arguments come in the order of cairo's own fields xx, yx, xy, yy, x0, y0, so a transform
    // reads like the bases above.
    auto matrix = [](float a, float b, float c, float d, float tx, float ty) {
        LMatrix<float> m;
        m.m00 = a;
        m.m01 = b;
        m.m10 = c;
        m.m11 = d;
        m.m30 = tx;
        m.m31 = ty;
        return m;
    };
    const LMatrix<float> transforms[] = {
        matrix(1, 0, 0, 1, 0, 0),          matrix(0.2834646f, 0, 0, 0.2834646f, 960.3f, 540.7f),
        matrix(0.7f, 0.7f, -0.7f, 0.7f, 1, 2), matrix(0, 0, 0, 0, 1, 1),
        matrix(1e30f, 0, 0, 1e-30f, 0, 0), matrix(1, 0, 0, 1, 1e9f, -1e9f),
    };
    // Eight bases, six transforms and both states of the context make 96 pairs, and the trace
    // names the one that fails.
    for (const cairo_matrix_t& base : bases)
        for (const LMatrix<float>& m : transforms)
            for (bool broken : {false, true}) {
                SCOPED_TRACE(testing::Message() << base.xx << " " << base.x0 << " / " << m.m00 << " " << m.m30
                                                << (broken ? " broken" : ""));
                Canvas one(4, 4), two(4, 4);
                for (Canvas* c : {&one, &two}) {
                    c->ctx().baseTransform = base;
                    // Both contexts first get a matrix that is neither the base nor the result, so
                    // a reset that changed nothing would show, and a broken context has something
                    // to keep.
                    LPaintSurface::Transform(c->ctx(), ScaleMatrix(3, 3, 1, 1));
                    if (broken) cairo_scale(c->ctx().cg, 0, 0);  // an error cairo keeps
                }
                LPaintSurface::TransformReset(one.ctx(), m);
                // The reference: the same result reached in two separate steps on the second
                // context.
                LPaintSurface::NativeTransformReset(two.ctx());
                LPaintSurface::NativeTransform(two.ctx(), m);
                const cairo_matrix_t a = Ctm(one.ctx()), b = Ctm(two.ctx());
                // Compared as bytes because some of these products are not numbers, which never
                // compare equal to themselves. The bytes also tell 0 from -0.
                EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);
                EXPECT_EQ(cairo_status(one.ctx().cg), cairo_status(two.ctx().cg));
            }
}

// --- Clips ---
// --- Clips ---

TEST(PaintClip, PopKeepsTheTransformAndResetRemovesEveryClip)
{
    Canvas canvas(20, 20);
    LPaintContext& ctx = canvas.ctx();
    LPaintSurface::ClipStackPush(ctx);
    // Changed inside the clip level on purpose: cairo_restore brings back the matrix together with
    // the clip, so the pop has to carry the current matrix across it.
    LPaintSurface::Transform(ctx, ScaleMatrix(2, 2));
    cairo_matrix_t changed = Ctm(ctx);
    LPaintSurface::ClipStackPop(ctx);
    EXPECT_TRUE(SameMatrix(Ctm(ctx), changed));
    EXPECT_EQ(ctx.clipDepth, 0u);
    LPaintSurface::ClipStackPop(ctx);  // at depth 0: nothing
    EXPECT_EQ(ctx.clipDepth, 0u);

    // Back to one unit per pixel, so the square below covers pixels 0 to 4.
    LPaintSurface::TransformReset(ctx);
    LGraphicsPath square;
    square.AddRectangle(0, 0, 5, 5);
    LPaintSurface::ClipIntersect(ctx, square);
    // Intersecting opens a level of its own, without a push by the caller, and so can be undone by
    // a pop or by ClipReset.
    EXPECT_EQ(ctx.clipDepth, 1u);
    LPaintSurface::FillRect(ctx, LGuiSolidBrush(kRed), 0, 0, 20, 20);
    EXPECT_TRUE(Near(canvas.At(2, 2), 0xFFFF0000u));
    EXPECT_TRUE(Near(canvas.At(10, 10), 0xFFFFFFFFu));
    LPaintSurface::ClipReset(ctx);
    EXPECT_EQ(ctx.clipDepth, 0u);
    // Painted in another colour, since (10, 10) stayed white under the clip and turns blue only if
    // no level is left.
    LPaintSurface::FillRect(ctx, LGuiSolidBrush(kBlue), 0, 0, 20, 20);
    EXPECT_TRUE(Near(canvas.At(10, 10), 0xFF0000FFu));
}

// --- Scales ---

TEST(PaintScale, ScaleModesAndLogicalExtents)
{
    Canvas canvas(10, 10);
    LPaintContext& ctx = canvas.ctx();
    SizedSurface surface(400, 300);
    // In these cases modes 1 and 3 keep y pointing down and 0 and 2 turn it up; 0 and 1 scale each
    // axis by itself, 2 and 3 use one size for both. Extents of 800 by 200 on 400 by 300 give 400
    // / 800 = 0.5 and 300 / 200 = 1.5 in mode 1, but 300 / 800 = 0.375 on both axes in modes 2 and
    // 3.
    struct Case {
        bool extents;
        float a, b;
        int mode;
        double xx, yy;
    } cases[] = {
        {false, 2, 4, 3, 0.5, 0.5},   {false, 2, 4, 1, 0.5, 0.25},  {true, 800, 200, 3, 0.375, 0.375},
        {true, 800, 200, 1, 0.5, 1.5}, {true, 800, 200, 2, 0.375, -0.375}, {false, 2, 4, 0, 0.5, -0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case starts at the base again; otherwise the previous case's scale would be
        // reported as the old one instead of 1.
        LPaintSurface::TransformReset(ctx);
        float oldX = 0, oldY = 0;
        if (c.extents)
            surface.SetScaleFromLogicalExtents(ctx, int(c.a), int(c.b), oldX, oldY, c.mode);
        else
            surface.SetScale(ctx, c.a, c.b, oldX, oldY, c.mode);
        EXPECT_FLOAT_EQ(oldX, 1);
        EXPECT_FLOAT_EQ(oldY, 1);
        cairo_matrix_t m = Ctm(ctx);
        EXPECT_NEAR(m.xx, c.xx, 1e-6);
        EXPECT_NEAR(m.yy, c.yy, 1e-6);
    }
    // Zero factors and extents change nothing and leave the outputs alone.
    LPaintSurface::TransformReset(ctx);
    // A value that no scale here produces, so a write to an output is noticed.
    float oldX = 42, oldY = 42;
    surface.SetScale(ctx, 0, 2, oldX, oldY, 3);
    surface.SetScaleFromLogicalExtents(ctx, 0, 2, oldX, oldY, 3);
    EXPECT_EQ(oldX, 42);
    EXPECT_TRUE(SameMatrix(Ctm(ctx), ctx.baseTransform));
    // A surface without a size (an image painter) collapses the drawing but keeps cairo usable.
    SizedSurface unsized(0, 0);
    // The width of 0 over 100 units is a scale of zero, which cairo itself would refuse with a
    // lasting error.
    unsized.SetScaleFromLogicalExtents(ctx, 100, 100, oldX, oldY, 1);
    EXPECT_EQ(cairo_status(ctx.cg), CAIRO_STATUS_SUCCESS);
    LPaintSurface::TransformReset(ctx);
    float sx = 0, sy = 0;
    LPaintSurface::Transform(ctx, ScaleMatrix(4, 2));
    // The answer is in units per pixel, the inverse of the matrix: a factor of 4 reads as 0.25 and
    // a factor of 2 as 0.5.
    surface.GetScale(ctx, sx, sy);
    EXPECT_FLOAT_EQ(sx, 0.25f);
    EXPECT_FLOAT_EQ(sy, 0.5f);
}

// --- Line styles ---

TEST(PaintLineStyle, DashTable)
{
    float custom[25];
    for (int i = 0; i < 25; ++i) custom[i] = 1;
    // Flat patterns are multiples of the width: 3w on and w off for a dash, w and w for a dot.
    // Round and square caps add half a width at each end, so dashes lose w, gaps gain w and the
    // phase moves back by w / 2. At width 2 and offset 3, {6, 2} becomes {4, 4} and phase 3
    // becomes 2.
    struct Case {
        const char* name;
        int dashStyle, startCap;
        float width, offset;
        std::vector<double> dashes;
        double phase;
    } cases[] = {
        {"dash round", 1, 2, 2, 3, {4, 4}, 2},
        {"dash flat", 1, 0, 2, 3, {6, 2}, 3},
        {"dot round", 2, 2, 2, 0, {0, 4}, 3},  // -1 taken into the 4-unit period
        {"dash-dot flat", 3, 0, 1, 0, {3, 1, 1, 1}, 0},
        {"dash-dot-dot flat", 4, 0, 1, 0.5f, {3, 1, 1, 1, 1, 1}, 0.5},
        {"dash square", 1, 1, 1, 0, {2, 2}, 3.5},
        {"solid", 0, 2, 2, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(4, 4);
        LLineStyle style;
        style.dashStyle = c.dashStyle;
        style.startCap = c.startCap;
        style.dashOffset = c.offset;
        LPaintSurface::ApplyLineStyle(canvas.ctx(), c.width, &style);
        int n = cairo_get_dash_count(canvas.ctx().cg);
        // Asserted, because the loop below indexes the expected list by cairo's count.
        ASSERT_EQ(n, int(c.dashes.size()));
        std::vector<double> dashes(n);
        double phase = 0;
        cairo_get_dash(canvas.ctx().cg, dashes.data(), &phase);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(dashes[i], c.dashes[i], 0.002) << i;
        // A solid line has no pattern, so its phase means nothing.
        if (n) {
            EXPECT_NEAR(phase, c.phase, 0.002);
        }
    }
    // A custom pattern uses at most 20 entries; with caps dashes are shortened and gaps
    // lengthened by the width.
    for (int i = 0; i < 25; ++i) custom[i] = float(i + 2);
    // The entries are 2, 3, 4 and so on, times the width 2. Flat, the first is 4, the second 6 and
    // the twentieth 21 * 2 = 42. With round caps the dash drops to 4 - 2 = 2 and the gaps grow to
    // 6 + 2 = 8 and 42 + 2 = 44.
    for (int cap : {0, 2}) {
        SCOPED_TRACE(cap);
        Canvas canvas(4, 4);
        LLineStyle style;
        style.dashStyle = 5;
        style.startCap = cap;
        style.customDashPattern = custom;
        style.customDashCount = 25;
        LPaintSurface::ApplyLineStyle(canvas.ctx(), 2, &style);
        ASSERT_EQ(cairo_get_dash_count(canvas.ctx().cg), 20);
        double dashes[20];
        cairo_get_dash(canvas.ctx().cg, dashes, nullptr);
        EXPECT_DOUBLE_EQ(dashes[0], cap ? 2 : 4);
        EXPECT_DOUBLE_EQ(dashes[1], cap ? 8 : 6);
        EXPECT_DOUBLE_EQ(dashes[19], cap ? 44 : 42);
    }
}

TEST(PaintLineStyle, WidthZeroIsOneDevicePixel)
{
    Canvas canvas(40, 10);
    LPaintContext& ctx = canvas.ctx();
    LPaintSurface::Transform(ctx, ScaleMatrix(4, 4));
    LPaintSurface::ApplyLineStyle(ctx, 0, nullptr);
    EXPECT_DOUBLE_EQ(cairo_get_line_width(ctx.cg), 0.25);
    // Drawn: exactly one row of device pixels.
    ctx.exactPixel = true;
    // Under the scale of 4, y = 1.125 is 4.5 on the device, the middle of row 4, and the width of
    // 0.25 is one pixel. Exact pixels switch off the half-pixel shift, which would move the line
    // off that row.
    LPaintSurface::DrawLine(ctx, 0.0f, 1.125f, 10.0f, 1.125f, LGuiSolidBrush(kBlack), 0, nullptr);
    EXPECT_TRUE(Near(canvas.At(20, 4), 0xFF000000u));
    EXPECT_TRUE(Near(canvas.At(20, 3), 0xFFFFFFFFu));
    EXPECT_TRUE(Near(canvas.At(20, 5), 0xFFFFFFFFu));
    // Ends the painting before the buffer is compared, so that it holds finished pixels with
    // straight alpha.
    canvas.Finish();
    EXPECT_TRUE(VGGoldenMatches(canvas.buffer, "width-zero-under-4x", 8));
}

TEST(PaintLineStyle, DashedLineLeavesGaps)
{
    Canvas canvas(40, 6);
    LLineStyle style;
    style.dashStyle = 1;  // flat: 3w on, w off
    LPaintSurface::DrawLine(canvas.ctx(), 0.0f, 2.0f, 40.0f, 2.0f, LGuiSolidBrush(kBlack), 2, &style);
    // With the half-pixel offset the stroke covers rows 2 and 3 from x = 0.5.
    for (int x : {2, 4, 10, 12})
        EXPECT_TRUE(Near(canvas.At(x, 2), 0xFF000000u)) << x;
    // At width 2 the pattern is 6 on and 2 off. Starting at 0.5, the gaps run from 6.5 to 8.5 and
    // from 14.5 to 16.5, so pixels 7 and 15 lie wholly inside them.
    for (int x : {7, 15})
        EXPECT_TRUE(Near(canvas.At(x, 2), 0xFFFFFFFFu)) << x;
}

TEST(PaintLineStyle, DashStylesMatchTheirReference)
{
    // One line per dash style, flat caps on the left and round caps on the right.
    const float custom[] = {4, 2, 3, 2};
    Canvas canvas(160, 64);
    for (int dashStyle = 0; dashStyle <= 5; ++dashStyle) {
        for (int cap : {0, 2}) {
            LLineStyle style;
            style.dashStyle = dashStyle;
            style.startCap = cap;
            style.customDashPattern = custom;
            style.customDashCount = 4;
            // Each style has a row of its own, 10 apart from y = 6 to 56. The two halves run from
            // 4 to 76 and from 84 to 156, which leaves room for the round caps between them.
            const float x = cap ? 84.0f : 4.0f, y = 6.0f + 10.0f * float(dashStyle);
            LPaintSurface::DrawLine(canvas.ctx(), x, y, x + 72, y, LGuiSolidBrush(kBlack), 3, &style);
        }
    }
    // Solid rows are unbroken; flat dashes (3w on, w off) leave a gap at 9..12 from the start.
    EXPECT_TRUE(Near(canvas.At(40, 6), 0xFF000000u));
    // With the half-pixel shift the first gap runs from 13.5 to 16.5 on the canvas, so pixel 14 is
    // untouched.
    EXPECT_TRUE(Near(canvas.At(4 + 10, 16), 0xFFFFFFFFu, 8));
    canvas.Finish();
    EXPECT_TRUE(VGGoldenMatches(canvas.buffer, "dash-styles", 8, 4));
}

// --- Lines, fills and patterns ---

TEST(PaintDraw, IntegerLineLandsOnPixelCentres)
{
    Canvas canvas(16, 4);
    LPaintContext& ctx = canvas.ctx();
    // This form of DrawLine takes no brush, so it strokes with the source, width and cap set on
    // cairo here.
    cairo_set_source_rgb(ctx.cg, 0, 0, 0);
    cairo_set_line_width(ctx.cg, 1);
    cairo_set_line_cap(ctx.cg, CAIRO_LINE_CAP_BUTT);
    LPaintSurface::DrawLine(ctx, 0, 0, 10, 0);
    // Starts at 1 because the shifted line begins at 0.5 and covers just half of pixel 0.
    for (int x = 1; x < 10; ++x) EXPECT_TRUE(Near(canvas.At(x, 0), 0xFF000000u)) << x;
    EXPECT_TRUE(Near(canvas.At(5, 1), 0xFFFFFFFFu));
    // Exact pixels: the line straddles rows -1 and 0 and row 0 is only half covered.
    ctx.exactPixel = true;
    LPaintSurface::DrawLine(ctx, 0, 2, 10, 2);
    // Half a row of black over white leaves 255 * 0.5, about 127, in each colour, and the pixel
    // stays opaque.
    EXPECT_TRUE(Near(canvas.At(5, 2), LPixelColour(255, 127, 127, 127), 2));
    canvas.Finish();
    EXPECT_TRUE(VGGoldenMatches(canvas.buffer, "line-on-pixel-centres", 8));
}

TEST(PaintDraw, LinearGradientExtendsAtBothEnds)
{
    Canvas canvas(100, 4);
    LGuiBrushGradientLinear brush;
    // The ramp spans 20 to 80 inside a rectangle from 0 to 100. Pixels 5 and 95 lie outside it and
    // take the end colours, and 50 is the middle, with half of each.
    brush.startX = 20;
    brush.endX = 80;
    brush.ChangeColor(kRed, kBlue);
    LPaintSurface::FillRect(canvas.ctx(), brush, 0, 0, 100, 4);
    EXPECT_TRUE(Near(canvas.At(5, 1), 0xFFFF0000u));
    EXPECT_TRUE(Near(canvas.At(95, 1), 0xFF0000FFu));
    EXPECT_TRUE(Near(canvas.At(50, 1), LPixelColour(255, 127, 0, 127), 4));
    canvas.Finish();
    EXPECT_TRUE(VGGoldenMatches(canvas.buffer, "linear-gradient-extends", 8));
}

TEST(PaintDraw, RadialBrushPaintsAnEllipseWithStopZeroAtTheRim)
{
    Canvas canvas(160, 100);
    LGuiBrushGradientRadial brush;
    brush.centreX = 80;
    brush.centreY = 50;
    brush.radiusX = 50;
    brush.radiusY = 25;
    brush.ChangeColor(kRed, kBlue);
    // The rectangle is larger than the ellipse, so the area beyond the rim is filled as well:
    // (140, 50) is 60 from the centre against a radius of 50, and (80, 85) is 35 against 25.
    LPaintSurface::FillRect(canvas.ctx(), brush, 10, 10, 140, 80);
    EXPECT_TRUE(Near(canvas.At(80, 50), 0xFF0000FFu, 8));            // centre: stop 1
    EXPECT_TRUE(Near(canvas.At(140, 50), 0xFFFF0000u));               // beyond the rim: stop 0
    EXPECT_TRUE(Near(canvas.At(80, 85), 0xFFFF0000u));
    // Measured at pixel centres these are 25.5 / 50 = 0.51 and 12.5 / 25 = 0.5 of the way out,
    // nearly equal, which holds only if the gradient is squeezed along with the ellipse. The
    // tolerance takes up the difference.
    LPixelColour halfX = canvas.At(105, 50), halfY = canvas.At(80, 62);  // half way on each radius
    EXPECT_TRUE(Near(halfX, halfY, 12));
    EXPECT_TRUE(Near(halfX, LPixelColour(255, 127, 0, 127), 12));
    EXPECT_TRUE(Near(canvas.At(5, 5), 0xFFFFFFFFu));                  // clipped to the rectangle
    canvas.Finish();
    EXPECT_TRUE(VGGoldenMatches(canvas.buffer, "radial-ellipse", 8));
}

TEST(PaintDraw, TexturePaintsTheTexturesOwnColours)
{
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(tile);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    LGuiImage image;
    image.CreateFromCGImage(tile, nullptr);
    // The test gives up its own reference before drawing, so the image must keep the pixels alive
    // by itself.
    cairo_surface_destroy(tile);
    Canvas canvas(10, 10);
    LGuiTextureBrush brush(image);
    LPaintSurface::FillRect(canvas.ctx(), brush, 0, 0, 10, 10);
    // Lies outside the first 4 by 4 tile, so it is green only if the texture repeats.
    EXPECT_TRUE(Near(canvas.At(7, 7), 0xFF00FF00u));
}

TEST(PaintDraw, CheckerPatternPixelsAreExact)
{
    Canvas canvas(40, 20);
    LGuiColorRef a(0xFF00, 0, 0), b(0, 0, 0xFF00);
    LPaintSurface::FillRectCheckerPattern(canvas.ctx(), 0, 0, 40, 20, 0, a, b, 0, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Cells are 16 pixels wide and high and the one at the origin has the second colour,
            // b. The canvas cuts the last column to 8 pixels and the last row to 4, so partial
            // cells are checked too.
            bool second = (y < 16 && (x < 16 || x >= 32)) || (y >= 16 && x >= 16 && x < 32);
            LPixelColour want = second ? 0xFF0000FFu : 0xFFFF0000u;
            // Asserted, so that a shifted pattern reports one pixel instead of hundreds.
            ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
        }
    }
    canvas.Finish();
    EXPECT_TRUE(VGGoldenMatches(canvas.buffer, "checkerboard", 0));
}

TEST(PaintDraw, EvenOddAndWindingFillsDiffer)
{
    LGraphicsPath path;
    path.AddRectangle(0, 0, 30, 30);
    path.AddRectangle(10, 10, 10, 10);  // same direction
    // Mode 0 is even-odd and 1 is winding. The point (15, 15) lies in both rectangles: two
    // crossings are even and leave a hole, while two turns in the same direction add up to 2 and
    // fill it.
    for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(mode);
        Canvas canvas(30, 30);
        path.SetFillMode(mode);
        LPaintSurface::FillPath(canvas.ctx(), LGuiSolidBrush(kBlack), path);
        EXPECT_TRUE(Near(canvas.At(5, 5), 0xFF000000u));
        EXPECT_TRUE(Near(canvas.At(15, 15), mode == 1 ? 0xFF000000u : 0xFFFFFFFFu));
        canvas.Finish();
        EXPECT_TRUE(VGGoldenMatches(canvas.buffer, mode == 1 ? "fill-winding" : "fill-even-odd", 8));
    }
}

// A rectangle is filled and stroked without a cairo path of its own: the pixels are those of
// its copied cairo path, at zooms and fractions where the 1/256 cut of the copy shows.
TEST(PaintDraw, RectangleDrawsAsItsCopiedCairoPath)
{
    // The cases take in negative positions, a negative height and positions a fraction of the
    // 1/256 step away from a whole value. In the last one the width of 0.001 at scale 0.7 is
    // 0.0007 pixels, far below that step of about 0.0039.
    const struct {
        float x, y, w, h, scale, tx, ty;
    } cases[] = {
        {10, 7, 8, 5, 0.2834646f, 0.3f, 0.7f},     // the 10 % view
        {-4.001f, 2.5039f, 8, -5.0013f, 2.8346457f, 17.1f, 3.9f},
        {0.0013f, 0.0021f, 3.9997f, 2.0019f, 11.338583f, 0.5f, 0.25f},
        {100.1f, 50.3f, 0.001f, 20, 0.7f, -60, -20},  // thinner than the cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        for (int stroke = 0; stroke < 2; ++stroke) {
            Canvas drawn(64, 48), copied(64, 48);
            LGraphicsPath path;
            path.AddRectangle(c.x, c.y, c.w, c.h);
            for (Canvas* canvas : {&drawn, &copied})
                LPaintSurface::TransformReset(canvas->ctx(), ScaleMatrix(c.scale, c.scale, c.tx, c.ty));
            if (stroke)
                LPaintSurface::DrawPath(drawn.ctx(), LGuiSolidBrush(kBlue), path, 0.9f);
            else
                LPaintSurface::FillPath(drawn.ctx(), LGuiSolidBrush(kBlue), path);
            cairo_t* cr = copied.ctx().cg;
            // The reference side: the path is copied into cairo's form, appended under the same
            // matrix and drawn with plain cairo calls. The copy is owned here and freed once cairo
            // has taken it.
            cairo_path_t* native = path.CreateCGPath();
            cairo_new_path(cr);
            cairo_append_path(cr, native);
            cairo_path_destroy(native);
            cairo_set_source_rgba(cr, 0, 0, 1, 1);
            if (stroke) {
                cairo_set_line_width(cr, 0.9);
                cairo_stroke(cr);
            } else {
                // The rule makes no difference to a single rectangle, which is filled under both.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_fill(cr);
            }
            // Differences are counted and reported once per case, and inked guards against two
            // canvases that agree because both are empty.
            int differing = 0, inked = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    differing += drawn.At(x, y).value != copied.At(x, y).value;
                    inked += drawn.At(x, y).value != 0xFFFFFFFFu;
                }
            EXPECT_EQ(differing, 0) << (stroke ? "stroke" : "fill");
            // The thin rectangle may vanish when filled, so ink is not demanded of it there, but
            // its stroke of width 0.9 must show.
            if (stroke || std::fabs(c.w) > 0.01f) EXPECT_GT(inked, 0);
        }
    }
    // Any other path still draws: a rectangle with a corner off its line.
    LGraphicsPath skewed;
    // The last corner is at x = 3 where a rectangle would have 2, so the shape must go through the
    // general path.
    const LPointTemplate<float> corners[] = {{2, 2}, {12, 2}, {12, 9}, {3, 9}};
    skewed.AddLines(corners, 4);
    skewed.CloseFigure();
    Canvas canvas(16, 12);
    LPaintSurface::FillPath(canvas.ctx(), LGuiSolidBrush(kBlack), skewed);
    EXPECT_TRUE(Near(canvas.At(7, 5), 0xFF000000u));
}

// A solid box filled straight onto the image has the pixels cairo's fill of its copied path
// gives, over translucent and opaque pixels, at fractions, zooms, flips, device scales and
// offsets, clipped or not, within a clip scope (which looks at the image once) or not, and in a
// group pushed within the scope; where it cannot, cairo fills it.
TEST(PaintDraw, ABoxFilledOnTheImageHasCairosPixels)
{
    // A fixed seed, so that with the same library case n is the same box in each run and the trace
    // is enough to find it again.
    std::mt19937 random(131);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto integer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    const int w = 37, h = 29;
    // The counter is read as a difference, because earlier tests in the same process may have
    // raised it.
    const uint64_t before = LPaintBoxesFilledOnImage();
    int cases = 0;
    for (int n = 0; n < 3000; ++n) {
        SCOPED_TRACE(n);
        cairo_surface_t* surfaces[2];
        for (cairo_surface_t*& s : surfaces) s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        const bool opaque = integer(0, 3) == 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The surface holds premultiplied pixels, in which no colour may exceed alpha:
                // with alpha 100 each channel is drawn from 0 to 100. Both surfaces get the same
                // value.
                const uint32_t a = opaque ? 255 : uint32_t(integer(0, 255));
                uint32_t v = a << 24;
                for (int shift = 0; shift < 24; shift += 8) v |= uint32_t(integer(0, int(a))) << shift;
                for (cairo_surface_t* s : surfaces)
                    reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                                size_t(y) * size_t(cairo_image_surface_get_stride(s)))[x] = v;
            }
        const double deviceScale = integer(0, 3) == 0 ? 2 : 1;
        const int offsetX = integer(0, 2) == 0 ? integer(-6, 6) : 0, offsetY = integer(-3, 3);
        const int clip = integer(0, 3);  // none, one rectangle, two, one at a fraction
        const int cx = integer(-4, w), cy = integer(-4, h), cw = integer(0, w), ch = integer(0, h);
        const double sx = uniform(0.05, 12) * (integer(0, 4) == 0 ? -1 : 1), sy = uniform(0.05, 12);
        const double tx = uniform(-10, w), ty = uniform(-10, h);
        const float bx = float(uniform(-2, 2) * w / sx), by = float(uniform(-1, 1) * h / sy);
        // Sizes are chosen in device pixels and divided by the zoom. Two boxes in three are at
        // most 2 pixels wide, where partly covered edges matter most; the others reach 0.2 * 37 =
        // 7.4. A negative factor gives boxes that run backwards.
        const float bw = float(uniform(-1, 1) * (integer(0, 2) ? 2 : 0.2 * w) / std::fabs(sx));
        const float bh = float(uniform(-1, 1) * (integer(0, 2) ? 2 : 0.2 * h) / sy);
        const LGuiColorAlpha colour(uint16_t(integer(0, 0xFFFF)), uint16_t(integer(0, 0xFFFF)),
                                    uint16_t(integer(0, 0xFFFF)), integer(0, 5) == 0 ? uint8_t(integer(0, 254)) : 255);
        // One case in twenty adds instead of painting over and one in twenty has no antialiasing,
        // both of which must still match cairo.
        const int other = integer(0, 19);  // 0 another operator, 1 no antialiasing
        // Every other case within a scope, every sixth in a group pushed within it.
        const bool scoped = n % 2 == 1, grouped = n % 6 == 5;
        uint64_t roadBefore = 0;
        LGraphicsPath path;
        path.AddRectangle(bx, by, bw, bh);
        // Surface 0 is painted through LPaintSurface and surface 1 by cairo alone, with the same
        // scale, offset, clip and matrix on both.
        for (int i = 0; i < 2; ++i) {
            cairo_surface_set_device_scale(surfaces[i], deviceScale, deviceScale);
            cairo_surface_set_device_offset(surfaces[i], offsetX, offsetY);
            cairo_t* cr = cairo_create(surfaces[i]);
            if (clip) {
                cairo_identity_matrix(cr);
                // The clip is chosen in device pixels, so the offset and the scale are taken out
                // again: pixel 10 with offset 4 and scale 2 is given as 3, and 3 * 2 + 4 = 10.
                const double k = 1 / deviceScale;
                cairo_rectangle(cr, (cx - offsetX) * k, (cy - offsetY) * k, cw * k, ch * k);
                if (clip == 2) cairo_rectangle(cr, (cx - offsetX) * k + 9, (cy - offsetY) * k + 3, cw * k, ch * k);
                if (clip == 3) cairo_rectangle(cr, (cx - offsetX) * k + 0.5, 0, 3.25, h);
                LPaintNoteClip();
                cairo_clip(cr);
            }
            cairo_matrix_t m = {sx, 0, 0, sy, tx, ty};
            // Replaces the matrix whole, including the identity the clip was built under; the clip
            // keeps its place on the device.
            cairo_set_matrix(cr, &m);
            if (other == 0)
                cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
            else if (other == 1)
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            LPaintContext ctx;
            ctx.cg = cr;
            auto fill = [&] {
                if (i == 0) {
                    LPaintSurface::FillPath(ctx, LGuiSolidBrush(colour), path);
                    return;
                }
                // cairo's own fill of the copied path.
                cairo_set_source_rgba(cr, LGuiColorComponent(colour.red), LGuiColorComponent(colour.green),
                                      LGuiColorComponent(colour.blue), LGuiAlphaComponent(colour.alpha));
                cairo_new_path(cr);
                cairo_path_t* native = path.CreateCGPath();
                cairo_append_path(cr, native);
                cairo_path_destroy(native);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_fill(cr);
            };
            // Read for surface 0 alone, so a failure message can tell whether its box went
            // straight to the image or through cairo.
            if (i == 0) roadBefore = LPaintBoxesFilledOnImage();
            {
                // The scope belongs to surface 0. The surrounding block ends it while the cairo
                // context still exists.
                std::unique_ptr<LPaintTextClipScope> scope(i == 0 && scoped ? new LPaintTextClipScope(ctx) : nullptr);
                fill();
                // Within a scope once more, from what it kept of the image, or in a group, another
                // image, of which half shows: a box put on the image under it would show whole.
                if (scoped) {
                    if (grouped) cairo_push_group(cr);
                    fill();
                    if (grouped) {
                        cairo_pop_group_to_source(cr);
                        cairo_paint_with_alpha(cr, 0.5);
                    }
                }
            }
            // The context outlives cairo_destroy until the end of the loop body, so its pointer is
            // cleared first and cannot refer to a destroyed object.
            ctx.cg = nullptr;
            cairo_destroy(cr);
            cairo_surface_flush(surfaces[i]);
        }
        const int differing = VGTestDifferingRows(surfaces[0], surfaces[1], w, h);
        EXPECT_EQ(differing, 0) << "box " << bx << " " << by << " " << bw << " " << bh << " scale " << sx << " "
                                << sy << " " << tx << " " << ty << " clip " << clip << " device " << deviceScale << " "
                                << offsetX << " " << offsetY << " road " << (LPaintBoxesFilledOnImage() - roadBefore);
        for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
        ++cases;
        // Stops at the first difference, after both surfaces are released, rather than report
        // thousands of later cases.
        if (differing) break;
    }
    // Most boxes took the straight road.
    EXPECT_GT(LPaintBoxesFilledOnImage() - before, uint64_t(cases / 3));
}

// Within a clip scope a box put on the image sets cairo's source only where it is not the box's
// colour already: boxes of a few colours among cairo's own fills with whatever source is left,
// sources set, saved and restored, groups pushed and scopes begun and ended draw what cairo draws
// with the source set for every box.
TEST(PaintDraw, BoxesOnTheImageLeaveCairosSourceAsSettingItWould)
{
    std::mt19937 random(133);
    auto integer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    const LGuiColorAlpha colours[] = {LGuiColorAlpha(0xFF00, 0, 0), LGuiColorAlpha(0, 0xFF00, 0),
                                      LGuiColorAlpha(0, 0, 0xFF00), LGuiColorAlpha(0x80FF, 0x8000, 0x7F00)};
    const int w = 24, h = 16;
    const uint64_t before = LPaintBoxesFilledOnImage();
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        struct Step {
            int kind, colour, x, y, bw, bh;
        };
        // Both surfaces replay one list of 1 to 24 steps, so any difference comes from the way the
        // boxes are drawn.
        std::vector<Step> steps(size_t(integer(1, 24)));
        for (Step& st : steps)
            st = {integer(0, 5), integer(0, 3), integer(-2, w), integer(-2, h), integer(1, 6), integer(1, 5)};
        cairo_surface_t* surfaces[2];
        for (int i = 0; i < 2; ++i) {
            surfaces[i] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_t* cr = cairo_create(surfaces[i]);
            // White is also the source that is left afterwards, so a plain fill in the first step
            // has the same defined colour on both surfaces.
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            LPaintContext ctx;
            ctx.cg = cr;
            // The scope is opened on surface 0 alone, where boxes go through FillRectangle.
            std::unique_ptr<LPaintTextClipScope> scope(i == 0 ? new LPaintTextClipScope(ctx) : nullptr);
            auto source = [&](const LGuiColorAlpha& c) {
                cairo_set_source_rgba(cr, LGuiColorComponent(c.red), LGuiColorComponent(c.green),
                                      LGuiColorComponent(c.blue), 1);
            };
            auto fill = [&](const Step& st) {
                cairo_rectangle(cr, st.x, st.y, st.bw, st.bh);
                cairo_fill(cr);
            };
            // On surface 1 the source is set for each box. On surface 0 FillRectangle must leave
            // the same source behind, as the plain fills that follow would otherwise differ in
            // colour.
            auto box = [&](const Step& st) {
                const LGuiColorAlpha& c = colours[st.colour];
                if (i == 0) {
                    LPaintSurface::FillRectangle(ctx, c, float(st.x), float(st.y), float(st.bw), float(st.bh));
                    return;
                }
                source(c);
                fill(st);
            };
            for (const Step& st : steps) {
                switch (st.kind) {
                case 0: box(st); break;
                case 1: fill(st); break;  // with the source left
                case 2: source(colours[(st.colour + 1) % 4]); break;
                case 3:
                    // The source set between save and restore is dropped again, so knowledge of
                    // the colour gained in here must not be relied on after the restore.
                    cairo_save(cr);
                    source(colours[(st.colour + 2) % 4]);
                    fill(st);
                    cairo_restore(cr);
                    break;
                case 4:
                    cairo_push_group(cr);
                    // The box lands in the group, and popping makes the group itself the source,
                    // so the next box cannot count on its own colour still being set, even if it
                    // is the same one.
                    box(st);
                    cairo_pop_group_to_source(cr);
                    cairo_paint(cr);
                    break;
                default:
                    // The new scope is constructed before reset deletes the old one, so the two
                    // overlap for a moment and the older one ends second.
                    if (scope) scope.reset(new LPaintTextClipScope(ctx));
                    break;
                }
                // After each step comes one box in a fixed colour and one fill with the source it
                // left, so a wrong source shows in the step that caused it.
                box(steps.front());
                fill(steps.back());
            }
            scope.reset();
            ctx.cg = nullptr;
            cairo_destroy(cr);
            cairo_surface_flush(surfaces[i]);
        }
        const int differing = VGTestDifferingRows(surfaces[0], surfaces[1], w, h);
        EXPECT_EQ(differing, 0);
        for (cairo_surface_t* surface : surfaces) cairo_surface_destroy(surface);
        if (differing) break;
    }
    // Each step ends with at least one box, and 200 lists of 12.5 steps on average make about
    // 2500, so well over a thousand can be asked for.
    EXPECT_GT(LPaintBoxesFilledOnImage() - before, uint64_t(1000));
}

TEST(PaintDraw, RoundedBoxWithoutCornersIsARectangle)
{
    LGraphicsPath path;
    // With the four corner flags off the radius of 2 has no effect and the bounds are those of the
    // plain box.
    LPaintSurface::GetRoundedBoxPath(path, 0, 0, 10, 5, 2, false, false, false, false);
    LBoundingBox2T<float> box = path.GetBounds();
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 5);
    EXPECT_TRUE(path.figureOpen);
    Canvas canvas(20, 20);
    // A radius of 6 leaves pixel (0, 0) outside the arc, while (10, 0) lies on the straight part
    // of the top edge.
    LPaintSurface::FillRoundedBox(canvas.ctx(), LGuiColorRef(0, 0, 0), 0, 0, 20, 20, 6, true, true, true, true);
    EXPECT_TRUE(Near(canvas.At(0, 0), 0xFFFFFFFFu));
    EXPECT_TRUE(Near(canvas.At(10, 10), 0xFF000000u));
    EXPECT_TRUE(Near(canvas.At(10, 0), 0xFF000000u));
}

TEST(PaintDraw, GradientStrokeFollowsThePath)
{
    Canvas canvas(30, 30);
    LGraphicsPath path;
    path.AddLine(0, 15, 30, 15);
    LGuiBrushGradientLinear brush;
    brush.endX = 30;
    // Both ends are red, so the check depends on where the stroke lies and not on the position
    // along the gradient.
    brush.ChangeColor(kRed, kRed);
    LPaintSurface::DrawPath(canvas.ctx(), brush, path, 4);
    EXPECT_TRUE(Near(canvas.At(15, 14), 0xFFFF0000u));
    EXPECT_TRUE(Near(canvas.At(15, 5), 0xFFFFFFFFu));
}

TEST(PaintGradient, StopFunctionHardEdgesAndEnds)
{
    LGuiGradientStops stops;
    LGuiColorAlpha colours[4] = {kRed, kRed, kBlue, kBlue};
    // Two stops share the position 0.5, which makes a hard edge; exactly on it the earlier stop,
    // red, decides.
    float positions[4] = {0, 0.5f, 0.5f, 1};
    ASSERT_TRUE(stops.ChangeColor(colours, positions, 4));
    // The callback writes the channels from 0 to 1, with red at index 0 and blue at 2.
    double out[4];
    LPaintSurface::_GradientStopCallback(stops, 0.5, out);
    EXPECT_NEAR(out[0], 1, 1e-6);  // the first of the two stops
    EXPECT_NEAR(out[2], 0, 1e-6);
    LPaintSurface::_GradientStopCallback(stops, 0.75, out);
    EXPECT_NEAR(out[2], 1, 1e-6);
    EXPECT_NEAR(out[0], 0, 1e-6);
    // A list that ends below 1 keeps its last colour beyond it.
    float shortPositions[2] = {0, 0.5f};
    LGuiColorAlpha two[2] = {kRed, kBlue};
    ASSERT_TRUE(stops.ChangeColor(two, shortPositions, 2));
    // 0.9 lies past the last stop at 0.5, so there is no following stop to blend with.
    LPaintSurface::_GradientStopCallback(stops, 0.9, out);
    EXPECT_NEAR(out[2], 1, 1e-6);
    EXPECT_NEAR(out[0], 0, 1e-6);
}

// --- Images and clearing ---

TEST(PaintImage, DrawImageBlendsAndRestoresAlphaAndTransform)
{
    LImageBuffer image(LImageFormat(B8G8R8A8, 2, 2, false), true);
    (void)image.Clear(LPixelColour(0xFF000000u));
    Canvas canvas(10, 10);
    LPaintContext& ctx = canvas.ctx();
    LPaintSurface::Transform(ctx, ScaleMatrix(1, 1, 1, 0));
    cairo_matrix_t before = Ctm(ctx);
    // A value other than 1 and other than the image's own 0.5, so both a failure to restore it and
    // a wrong mixture of the two are visible.
    ctx.globalAlpha = 0.75f;
    LPaintSurface::DrawImage(ctx, image, 0, 0, 4, 4, 0.5f, LImageInterpolationDefault);
    EXPECT_TRUE(SameMatrix(Ctm(ctx), before));
    EXPECT_FLOAT_EQ(ctx.globalAlpha, 0.75f);
    // Black at 0.5 over white gives 127. Multiplied by the context's 0.75 it would be 0.375 and
    // leave about 159, so the opacity passed in stands in place of the context's while the image
    // is drawn.
    EXPECT_TRUE(Near(canvas.At(2, 2), LPixelColour(255, 127, 127, 127), 2));
    EXPECT_TRUE(Near(canvas.At(6, 2), 0xFFFFFFFFu));
    // Empty targets and flat gradients draw nothing and leave the context usable.
    LPaintSurface::DrawImage(ctx, image, 0, 0, 0, 4, 1, LImageInterpolationDefault);
    LGuiBrushGradientRadial flat;
    flat.radiusX = 5;
    LPaintSurface::FillRect(ctx, flat, 0, 0, 10, 10);
    // An error in cairo stays with the context, so checking the status once covers both calls
    // above.
    EXPECT_EQ(cairo_status(ctx.cg), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(Near(canvas.At(6, 2), 0xFFFFFFFFu));
}

TEST(PaintImage, ClearMakesThePaintRectangleOneColour)
{
    Canvas canvas(6, 6);
    LPaintSurface::FillRect(canvas.ctx(), LGuiSolidBrush(kRed), 0, 0, 6, 6);
    // Replaces the pixels instead of blending: half-transparent blue painted over the red would
    // have stayed opaque and mixed.
    LPaintSurface::Clear(canvas.ctx(), LGuiColorAlpha(0, 0, 0xFF00, 128));
    canvas.Finish();
    // Read after Finish, when the premultiplied blue of 128 has been turned back into a straight
    // 255.
    EXPECT_TRUE(Near(canvas.At(3, 3), LPixelColour(128, 0, 0, 255), 1));
}

// --- Painters ---

TEST(ImagePainter, OnePixelLandsAtRowZero)
{
    // Runs with both row orders, because cairo draws from the top down while the buffer may be
    // stored the other way round.
    for (bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp);
        LImageBuffer buffer(LImageFormat(B8G8R8A8, 2, 2, bottomUp), true);
        (void)buffer.Clear(LPixelColour(0xFFFFFFFFu));
        {
            // The drawing reaches the buffer when the painter is destroyed at the end of this
            // block, so the checks come after it.
            LImageBufferPainter painter(buffer);
            LPaintSurface::FillRect(painter.context, LGuiSolidBrush(kRed), 0, 0, 1, 1);
        }
        LImageConstIterator it(buffer, LImageScanOrder0);
        EXPECT_EQ(it.Read(), LPixelColour(0xFFFF0000u));  // picture row 0, column 0
        for (int i = 1; i < 4; ++i) {
            it.Next();
            EXPECT_EQ(it.Read(), LPixelColour(0xFFFFFFFFu)) << i;
        }
        // In a bottom-up buffer the top row of the picture is stored last. The bytes are blue,
        // green, red, alpha, so red has 0 at index 0 and 255 at index 2.
        const uint8_t* stored = bottomUp ? buffer.GetLastScanLine() : buffer.GetData();
        EXPECT_EQ(stored[0], 0);
        EXPECT_EQ(stored[2], 255);
        EXPECT_EQ(stored[3], 255);
    }
}

TEST(ImagePainter, CopyPainterWritesOnFlushDirectPainterAtOnce)
{
    LImageBuffer buffer(LImageFormat(B8G8R8A8, 4, 4, false), true);
    (void)buffer.Clear(LPixelColour(0xFFFFFFFFu));
    {
        LImageBufferPainter painter(buffer);
        LPaintSurface::FillRect(painter.context, LGuiSolidBrush(kBlue), 0, 0, 4, 4);
        EXPECT_EQ(buffer.GetData()[2], 255);  // still white
        painter.Flush();
        EXPECT_EQ(buffer.GetData()[2], 0);
        // A second flush with nothing drawn in between must not convert or damage the pixels
        // already written.
        painter.Flush();
        EXPECT_EQ(buffer.GetData()[0], 255);
        // Not flushed by hand: the destructor writes it, as the red found after the block shows.
        LPaintSurface::FillRect(painter.context, LGuiSolidBrush(kRed), 0, 0, 4, 4);
    }
    EXPECT_EQ(buffer.GetData()[2], 255);
    EXPECT_EQ(buffer.GetData()[0], 0);
    LImageBufferPainterDirect direct(buffer);
    LPaintSurface::FillRect(direct.context, LGuiSolidBrush(kBlue), 0, 0, 4, 4);
    // The direct painter has no copy to write back, so flushing cairo is enough and the buffer
    // changes while the painter is alive.
    cairo_surface_flush(cairo_get_target(direct.context.cg));
    EXPECT_EQ(buffer.GetData()[0], 255);
}

TEST(ImagePainter, StraightAlphaInStraightAlphaOut)
{
    LImageBuffer buffer(LImageFormat(B8G8R8A8, 2, 1, false), true);
    uint8_t* p = buffer.GetData();
    // A half-transparent pixel with three different colours and a fully transparent one, in the
    // order blue, green, red, alpha.
    const uint8_t pixels[8] = {40, 120, 200, 128, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) p[i] = pixels[i];
    {
        LImageBufferPainter painter(buffer);
        LPaintSurface::FillRect(painter.context, LGuiSolidBrush(LGuiColorAlpha(0xFF00, 0, 0, 128)), 1, 0, 1, 1);
    }
    // Going through premultiplied values loses a little: 200 at alpha 128 is stored as 100 and
    // comes back as 199, hence the tolerance of 2. Alpha is not converted and must match exactly.
    EXPECT_NEAR(p[0], 40, 2);
    EXPECT_NEAR(p[1], 120, 2);
    EXPECT_NEAR(p[2], 200, 2);
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(p[6], 255);  // red at half alpha on transparent: straight red, alpha 128
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(p[7], 128);
    {
        // Nothing is drawn, yet constructing and destroying the painter converts the pixels to
        // premultiplied and back, and they must survive that.
        LImageBufferPainterDirect direct(buffer);
    }
    EXPECT_NEAR(p[2], 200, 2);
    EXPECT_EQ(p[6], 255);
}

TEST(ImagePainter, DirectPainterOverOtherFormatsDrawsNothing)
{
    // This format has three bytes per pixel and no alpha, which the direct painter cannot offer to
    // cairo in place.
    LImageBuffer buffer(LImageFormat(B8G8R8, 3, 3, false), true);
    (void)buffer.Clear(LPixelColour(0xFF102030u));
    {
        LImageBufferPainterDirect painter(buffer);
        // No cairo context is made, so the drawing functions must accept a null one, as the next
        // call checks.
        EXPECT_EQ(painter.context.cg, nullptr);
        LPaintSurface::FillRect(painter.context, LGuiSolidBrush(kRed), 0, 0, 3, 3);
    }
    LImageConstIterator it(buffer, LImageScanOrder0);
    EXPECT_EQ(it.Read(), LPixelColour(0xFF102030u));
    // The copy painter takes any format.
    {
        LImageBufferPainter painter(buffer);
        LPaintSurface::FillRect(painter.context, LGuiSolidBrush(kRed), 0, 0, 3, 3);
    }
    LImageConstIterator again(buffer, LImageScanOrder0);
    EXPECT_EQ(again.Read(), LPixelColour(0xFFFF0000u));
}

// --- Image bridge ---

TEST(ImageBridge, EncodesInPictureOrderWithPremultipliedPixels)
{
    // Bottom-up on purpose: the surface must begin with the top of the picture, though the buffer
    // stores that row last.
    LImageBuffer buffer(LImageFormat(B8G8R8A8, 1, 2, true), true);
    LImageIterator it(buffer, LImageScanOrder0);
    it.Write(LPixelColour(128, 255, 0, 0));  // top: red, half alpha
    it.Next();
    it.Write(LPixelColour(255, 0, 0, 255));  // bottom: blue
    LCGImageRefReader reader;
    cairo_surface_t* s = reader.CreateImageRefFromImageBuffer(buffer, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(s), CAIRO_FORMAT_ARGB32);
    const uint8_t* d = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // Read as whole 32-bit values because ARGB32 is defined in the machine's own byte order. The
    // second row is found by the stride, which may be more than the 4 bytes of one pixel.
    uint32_t top = *reinterpret_cast<const uint32_t*>(d), bottom = *reinterpret_cast<const uint32_t*>(d + stride);
    // Alpha 128 is 0x80, and red is premultiplied by it: 255 * 128 / 255 = 128, again 0x80.
    EXPECT_EQ(top, 0x80800000u);
    EXPECT_EQ(bottom, 0xFF0000FFu);

    LImageBuffer back;
    LProcessInterfaceVoid job;
    EXPECT_EQ(reader.GetImageBufferFromImageRef(job, back, s), LProcessResultSuccess);
    EXPECT_EQ(back.pixelFormat, B8G8R8A8);
    // The way back always builds top-down here, whatever the order of the buffer the surface came
    // from.
    EXPECT_FALSE(back.bottomUp);
    LImageConstIterator r(back, LImageScanOrder0);
    EXPECT_EQ(r.Read(), LPixelColour(128, 255, 0, 0));
    cairo_surface_destroy(s);

    // Opaque: alpha ignored; other formats go through their iterator.
    LImageBuffer rgb(LImageFormat(B8G8R8, 2, 1, false), true);
    (void)rgb.Clear(LPixelColour(0xFF336699u));
    s = reader.CreateImageRefFromImageBuffer(rgb, true);
    ASSERT_NE(s, nullptr);
    // The top byte is masked off, as just the colour counts for an opaque image.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s)) & 0xFFFFFFu, 0x336699u);
    cairo_surface_destroy(s);
}

TEST(ImageBridge, FailuresAndStops)
{
    LCGImageRefReader reader;
    LImageBuffer empty;
    // A buffer without pixels gives a null surface, and setting an image from it reports false and
    // leaves the image empty.
    EXPECT_EQ(reader.CreateImageRefFromImageBuffer(empty, false), nullptr);
    LGuiImage image;
    EXPECT_FALSE(LGuiImageSetFromImageBuffer(image, empty, false));
    EXPECT_TRUE(image.IsEmpty());

    // Asks to stop at the first question, so the conversion ends before it has produced anything.
    class Stopped : public LProcessInterfaceVoid {
    public:
        bool IsToStop() override { return true; }
    } stopped;
    // Differs from the 3 by 3 surface in size and format, so the checks below can tell that a
    // stopped conversion left the target alone.
    LImageBuffer kept(LImageFormat(B8G8R8, 1, 1, false), true);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 3);
    EXPECT_EQ(reader.GetImageBufferFromImageRef(stopped, kept, s), LProcessResultStopped);
    EXPECT_EQ(kept.pixelFormat, B8G8R8);
    EXPECT_EQ(kept.widthPixels, 1);
    cairo_surface_destroy(s);

    // A1 surfaces are drawn through cairo.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 2, 2);
    LProcessInterfaceVoid job;
    // The same target is used again and is now replaced, taking the width of the new surface.
    EXPECT_EQ(reader.GetImageBufferFromImageRef(job, kept, mask), LProcessResultSuccess);
    EXPECT_EQ(kept.widthPixels, 2);
    cairo_surface_destroy(mask);

    LImageBuffer one(LImageFormat(B8G8R8A8, 1, 1, false), true);
    (void)one.Clear(LPixelColour(0xFF00FF00u));
    // The image that refused the empty buffer above accepts a valid one afterwards.
    EXPECT_TRUE(LGuiImageSetFromImageBuffer(image, one, false));
    int w = 0, h = 0;
    image.GetSize(w, h);
    EXPECT_EQ(w, 1);
}

TEST(PaintDraw, SolidPathDrawsItsTextGradientPathDoesNot)
{
    LFontAttributes f;
    snprintf(f.name, sizeof f.name, "%s", "DejaVu Sans");
    f.size = 30;
    f.unitKind = LFontUnitPoints;
    LGraphicsPath path;
    path.AddString("HH", f, LDrawTextFormat(), LPointTemplate<float>(2, 2));
    // Counts the dark pixels by their green channel; the drawing is black on white, so any one
    // colour would do.
    auto inked = [](Canvas& canvas) {
        int dark = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x)
                if (canvas.At(x, y).GetGreen() < 128) ++dark;
        return dark;
    };
    Canvas filled(80, 50);
    LPaintSurface::FillPath(filled.ctx(), LGuiSolidBrush(kBlack), path);
    Canvas stroked(80, 50);
    LPaintSurface::DrawPath(stroked.ctx(), LGuiSolidBrush(kBlack), path, 1);
    Canvas gradient(80, 50);
    LGuiBrushGradientLinear brush;
    brush.ChangeColor(kBlack, kBlack);
    // A gradient stroke follows only the lines of the path and leaves its text out. Both stops are
    // black, so any text drawn would be counted.
    LPaintSurface::DrawPath(gradient.ctx(), brush, path, 1);
    EXPECT_GT(inked(filled), 100);
    EXPECT_GT(inked(stroked), 50);
    // An outline of width 1 leaves the inside of the thick strokes white, so it must have less ink
    // than the filled letters.
    EXPECT_LT(inked(stroked), inked(filled));
    EXPECT_EQ(inked(gradient), 0);
    // The text moves with the path's text matrix.
    path.Translate(30, 0);
    Canvas moved(80, 50);
    LPaintSurface::FillPath(moved.ctx(), LGuiSolidBrush(kBlack), path);
    int leftInk = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 30; ++x)
            if (moved.At(x, y).GetGreen() < 128) ++leftInk;
    EXPECT_EQ(leftInk, 0);
}

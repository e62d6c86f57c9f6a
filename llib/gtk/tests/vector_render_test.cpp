// Rendering vector images: raster sizes, pixels of small fixtures, brushes and line styles as the
// paint context gets them, path conversions, job control, agreement with rsvg-convert, and the
// SVG rasteriser of the image front end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <algorithm>

#include "llib/graphics/image.h"
#include "../../gen/tests/toolrun.h"
#include "llib/graphics/vectorimagewriter.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/recordingsurface.h"
#include "llib/gtk/vectorrender.h"
#include "llib/gui/graphicspath.h"
#include "../../gen/tests/scratchfolder.h"


namespace {

// Colours are written as alpha, red, green, blue from the top byte down. Comparing with this
// constant by == checks the white colour of an uncovered pixel as well as its alpha of 0.
const LPixelColour kTransparentWhite(0x00FFFFFFu);
const LPixelColour kRed(0xFFFF0000u);
const LPixelColour kBlue(0xFF0000FFu);

// Counts the progress reports; stops when asked for the nth time (0: never).
class CountingJob : public LProcessInterfaceVoid {
public:
    explicit CountingJob(int stopAt_ = 0) : stopAt(stopAt_) {}
    // With stopAt 0 the count is not touched and the answer stays no. With 4, the first three
    // questions get no and the fourth yes; later ones get yes as well, because the test is >= and
    // not ==.
    bool IsToStop() override { return stopAt > 0 && ++asked >= stopAt; }
    void SetProgress(double fraction) override
    {
        ++reports;
        last = fraction;
    }
    int stopAt;
    int asked = 0;
    int reports = 0;
    double last = 0;
};

// An image of w by h units that is w by h pixels at 96 dots per inch.
void PixelSized(LVectorImage& image, float w, float h)
{
    image.width = w;
    image.height = h;
    // Only the size of the view box is set here; a test that needs another origin sets viewBox[0]
    // and viewBox[1] afterwards.
    image.viewBox[2] = w;
    image.viewBox[3] = h;
    // An inch is 25.4 mm, so at 96 dots per inch one unit becomes one pixel and a test can use the
    // same numbers for drawing and for reading pixels.
    image.millimetresPerUnitX = image.millimetresPerUnitY = 25.4f / 96;
    // Depth 32 gives a B8G8R8A8 buffer. `At` steps four bytes per pixel and would read wrong
    // places in the three-byte buffer that depth 0 gives.
    image.bitDepth = 32;
}

// Builds a rect on the heap for a test to hand to LVectorImage::Append; the tests do not delete it
// themselves. Colour channels are 16-bit values with full strength at 0xFF00, while alpha runs to
// 255.
LVectorImageRect* FilledRect(float x, float y, float w, float h, const LGuiColorAlpha& colour)
{
    LVectorImageRect* r = new LVectorImageRect();
    r->x.value = x;
    r->y.value = y;
    r->width.value = w;
    r->height.value = h;
    // Without a stroke the rect covers exactly its own pixels. A stroke is centred on the edge and
    // would paint half its width outside, which the exact pixel checks would see.
    r->stroke.brush.type = kLBrushInfoNone;
    r->fill.brush.type = kLBrushInfoSolid;
    r->fill.brush.colour = colour;
    return r;
}

// Reads one pixel straight from the buffer, which must have four bytes per pixel and hold (x, y),
// as nothing is checked here. Rows lie rowBytes apart. The bytes are stored blue, green, red,
// alpha, hence the reversed order handed to the colour.
LPixelColour At(const LImageBuffer& b, int x, int y)
{
    const uint8_t* p = b.GetData() + uint64_t(y) * b.rowBytes + 4 * uint64_t(x);
    return LPixelColour(p[3], p[2], p[1], p[0]);
}

::testing::AssertionResult Near(LPixelColour got, LPixelColour want, int tolerance = 8)
{
    // Channels are compared one by one, alpha included, so a tolerance of 0 asks for the same
    // colour exactly and a tolerance of 8 allows 8 steps in all four at once.
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.GetAlpha(), want.GetAlpha()) <= tolerance && d(got.GetRed(), want.GetRed()) <= tolerance &&
        d(got.GetGreen(), want.GetGreen()) <= tolerance && d(got.GetBlue(), want.GetBlue()) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[80];
    snprintf(text, sizeof text, "got %08X want %08X", unsigned(got.value), unsigned(want.value));
    return ::testing::AssertionFailure() << text;
}

// Renders at the image's own size, since the default save data asks for no other. A failed
// assertion leaves only this helper, so the calling test carries on; tests that depend on the size
// assert it before reading pixels.
void Rasterise(const LVectorImage& image, LImageBuffer& out)
{
    LProcessInterfaceVoid job;
    ASSERT_EQ(LVectorImageSaveImageBuffer(job, out, image, LVectorImageImageBufferSaveData()), LProcessResultSuccess);
}

// Makes one path command from its numbers in the order SVG writes them, for example rx, ry,
// rotation, large flag, sweep flag, x, y for an arc.
LVectorImagePathCommand* Command(LVectorImagePathCommandType type, std::initializer_list<float> values)
{
    LVectorImagePathCommand* c = new LVectorImagePathCommand();
    c->type = type;
    // A close command has no numbers and keeps its parameter array as constructed. Otherwise the
    // capacity is set first and the size by hand, before the elements are written.
    if (values.size()) {
        c->parameters.SetArrayCapacity(values.size());
        c->parameters.size = values.size();
        uint64_t i = 0;
        for (float v : values) c->parameters[i++] = v;
    }
    return c;
}

// Flattens the segment list into its stored points in order, control points of curves included.
// `types` gets one entry per segment, even for one without points such as a close, so the two
// lists need not be equally long.
std::vector<LPointTemplate<float> > AllPoints(const LGraphicsPath& path, std::vector<int>* types = nullptr)
{
    std::vector<LPointTemplate<float> > points;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (types) types->push_back(s->type);
        for (uint64_t i = 0; i < s->pointCount; ++i) points.push_back(s->points[i]);
    }
    return points;
}

int RunTool(std::initializer_list<const char*> args)
{
    return VGRunTool(std::vector<std::string>(args.begin(), args.end()));
}

TEST(VectorRaster, SizesFollowTheImageAndTheRequest)
{
    // A4 at 96 dpi is 793.7 pixels wide, so 793; 793 * 297 / 210 is 1121.5, giving 1121, where 297
    // mm alone would be 1122.5. Into 100 by 100 the height decides: 100 * 210 / 297 is 70.7, so
    // 70. For the limit, 12247 squared is 149,989,009 and 12248 squared passes 150 million. The
    // tiny image comes to 0.004 pixels and still gets one.
    struct Case {
        const char* name;
        float w, h, vx, vy, vw, vh, mm;
        // A request of 0 by 0 means the natural size; otherwise the request is a box the picture
        // must fit into with its proportions kept.
        int reqW, reqH;
        bool ok;
        int expectW, expectH;
    } cases[] = {
        {"A4 natural", 210, 297, 0, 0, 210, 297, 1, 0, 0, true, 793, 1121},
        {"A4 into 100 by 100", 210, 297, 0, 0, 210, 297, 1, 100, 100, true, 70, 100},
        {"pixel limit", 100, 100, 0, 0, 100, 100, 1, 20000, 20000, true, 12247, 12247},
        {"zero view box", 100, 100, 0, 0, 0, 0, 1, 0, 0, true, 377, 377},
        {"width 0, no view box", 0, 100, 0, 0, 0, 0, 1, 0, 0, false, 0, 0},
        {"tiny", 0.001f, 0.001f, 0, 0, 0.001f, 0.001f, 1, 0, 0, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LVectorImage image;
        image.width = c.w;
        image.height = c.h;
        image.viewBox[0] = c.vx;
        image.viewBox[1] = c.vy;
        image.viewBox[2] = c.vw;
        image.viewBox[3] = c.vh;
        image.millimetresPerUnitX = image.millimetresPerUnitY = c.mm;
        LVectorImageImageBufferSaveData data;
        data.width = c.reqW;
        data.height = c.reqH;
        // Values no case expects, so a call that succeeds without setting the sizes is noticed.
        int w = -1, h = -1;
        EXPECT_EQ(LVectorImageComputeImageBufferSize(image, data, w, h), c.ok);
        // When the computation fails, only its answer is checked; nothing is asked of the two
        // sizes then.
        if (c.ok) {
            EXPECT_EQ(w, c.expectW);
            EXPECT_EQ(h, c.expectH);
        }
    }
}

TEST(VectorRaster, BufferHasTheComputedSizeAndDepth)
{
    struct Case {
        // The depth of the image picks the buffer's format: 32 gives one with alpha, 0 one of
        // three bytes per pixel.
        uint32_t bitDepth;
        pixelformat_t format;
    } cases[] = {{32, B8G8R8A8}, {0, B8G8R8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitDepth);
        LVectorImage image;
        image.width = 210;
        image.height = 297;
        image.viewBox[2] = 210;
        image.viewBox[3] = 297;
        image.bitDepth = c.bitDepth;
        LImageBuffer out;
        LProcessInterfaceVoid job;
        ASSERT_EQ(LVectorImageSaveImageBuffer(job, out, image, LVectorImageImageBufferSaveData()),
                  LProcessResultSuccess);
        EXPECT_EQ(out.widthPixels, 793);
        EXPECT_EQ(out.heightPixels, 1121);
        EXPECT_EQ(out.pixelFormat, c.format);
    }
}

TEST(VectorRaster, EmptyViewBoxFailsAndLeavesTheBufferAlone)
{
    LVectorImage image;  // width 0, no view box
    // A buffer that already holds a picture size of its own. If the failing call had begun to
    // allocate, the 3 by 2 size checked below would be gone.
    LImageBuffer out(LImageFormat(B8G8R8A8, 3, 2, false), true);
    LProcessInterfaceVoid job;
    EXPECT_EQ(LVectorImageSaveImageBuffer(job, out, image, LVectorImageImageBufferSaveData()), LProcessResultFailure);
    EXPECT_EQ(out.widthPixels, 3);
    EXPECT_EQ(out.heightPixels, 2);
    EXPECT_TRUE(out.IsValid());
}

TEST(VectorRaster, UncoveredPixelsStayTransparentWhite)
{
    LVectorImage image;
    PixelSized(image, 40, 20);
    // The rect fills the left half, pixels 0 to 19, so (10, 10) is well inside and (30, 10) well
    // outside, away from the edge.
    image.Append(FilledRect(0, 0, 20, 20, LGuiColorAlpha(0xFF00, 0, 0)));
    LImageBuffer out;
    Rasterise(image, out);
    ASSERT_EQ(out.widthPixels, 40);
    EXPECT_TRUE(Near(At(out, 10, 10), kRed, 0));
    EXPECT_EQ(At(out, 30, 10), kTransparentWhite);
}

// Every pixel of rows whose width is no multiple of four, with opaque, faded and uncovered
// stretches starting and ending anywhere: uncovered ones transparent white, faded ones back in
// straight alpha, opaque ones as painted.
TEST(VectorRaster, EveryPixelComesBackInStraightAlpha)
{
    // Alpha 0x80 is the 128 given to the faded rects below. In straight alpha the colour channel
    // stays at full 0xFF; premultiplied it would have come back as about half.
    const LPixelColour fadedBlue(0x800000FFu), fadedRed(0x80FF0000u);
    const LGuiColorAlpha red(0xFF00, 0, 0);
    LVectorImage image;
    PixelSized(image, 13, 2);
    image.Append(FilledRect(4, 0, 2, 2, red));
    image.Append(FilledRect(8, 0, 1, 2, LGuiColorAlpha(0, 0, 0xFF00, 128)));
    image.Append(FilledRect(10, 0, 1, 2, LGuiColorAlpha(0xFF00, 0, 0, 128)));
    // Sits directly beside the faded pixel at x = 10 in the first row, so an opaque and a faded
    // pixel with nothing between them must not affect each other.
    image.Append(FilledRect(11, 0, 1, 1, red));
    image.Append(FilledRect(0, 1, 4, 1, red));
    image.Append(FilledRect(12, 1, 1, 1, red));
    LImageBuffer out;
    Rasterise(image, out);
    ASSERT_EQ(out.widthPixels, 13);
    ASSERT_EQ(out.heightPixels, 2);
    const LPixelColour W = kTransparentWhite, R = kRed, b = fadedBlue, r = fadedRed;
    // Indexed by row, then column. The rects two pixels high show in both rows: red at 4 and 5,
    // faded blue at 8, faded red at 10. Red at 11 is in the first row only, red at 0 to 3 and at
    // 12 in the second only.
    const LPixelColour want[2][13] = {{W, W, W, W, R, R, W, W, b, W, r, R, W},
                                      {R, R, R, R, R, R, W, W, b, W, r, W, R}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 13; ++x) EXPECT_EQ(At(out, x, y), want[y][x]) << x << ", " << y;
}

TEST(VectorRaster, UnequalCornerRadiiGiveEllipticCorners)
{
    // Take the pixel's centre (1.5, 1.5). With radii 4 and 4 it gives (2.5/4)² twice, 0.78, inside
    // the ellipse. With 4 and 10 it gives (2.5/4)² + (8.5/10)², 1.11, outside. The pair is tried
    // both ways round, so using one radius for both directions would fail.
    struct Case {
        float rx, ry;
        bool cornerPixelFilled;
    } cases[] = {{0, 0, true}, {4, 4, true}, {4, 10, false}, {10, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rx << "," << c.ry);
        LVectorImage image;
        PixelSized(image, 100, 60);
        LVectorImageRect* r = FilledRect(0, 0, 100, 60, LGuiColorAlpha(0xFF00, 0, 0));
        r->rx.value = c.rx;
        r->ry.value = c.ry;
        image.Append(r);
        LImageBuffer out;
        Rasterise(image, out);
        // The pixel from (1, 1) to (2, 2) lies mostly inside a corner of radius 4, mostly
        // outside one of radii 4 and 10.
        if (c.cornerPixelFilled)
            EXPECT_GT(At(out, 1, 1).GetAlpha(), 128);
        else
            EXPECT_LT(At(out, 1, 1).GetAlpha(), 64);
        // Past x = 4 or y = 4 the corner with one radius of 4 is over, so this pixel is filled in
        // all four cases.
        EXPECT_TRUE(Near(At(out, 6, 6), kRed));
        EXPECT_TRUE(Near(At(out, 50, 30), kRed, 0));
        // Every edge is straight between the corners.
        EXPECT_TRUE(Near(At(out, 50, 0), kRed));
        EXPECT_TRUE(Near(At(out, 99, 30), kRed));
    }
}

TEST(VectorRaster, PolygonIsClosedAndPolylineIsNot)
{
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "polygon" : "polyline");
        LVectorImage image;
        PixelSized(image, 60, 60);
        // The three corners of a right triangle, linked by hand. The missing side runs from
        // (50,50) back to (10,10), straight through the pixel (30,30) that tells the two shapes
        // apart.
        LList<LPointListableTemplate<float> > pts;
        pts.head = new LPointListableTemplate<float>(10, 10);
        pts.head->next = new LPointListableTemplate<float>(50, 10);
        pts.head->next->next = new LPointListableTemplate<float>(50, 50);
        // Both branches are cast to the common base, as the conditional operator needs one type
        // for two unrelated pointers.
        LVectorImageShape* shape = closed ? static_cast<LVectorImageShape*>(new LVectorImagePolygon(pts))
                                          : static_cast<LVectorImageShape*>(new LVectorImagePolyline(pts));
        // Three units wide, the first edge covers y from 8.5 to 11.5 and so the whole of pixel row
        // 10. The fill is switched off because it would also colour the diagonal and hide a
        // missing edge.
        shape->stroke.width = 3;
        shape->fill.brush.type = kLBrushInfoNone;
        image.Append(shape);
        LImageBuffer out;
        Rasterise(image, out);
        EXPECT_GT(At(out, 30, 10).GetAlpha(), 200);  // first edge
        // The closing edge runs along the diagonal.
        if (closed)
            EXPECT_GT(At(out, 30, 30).GetAlpha(), 200);
        else
            EXPECT_EQ(At(out, 30, 30).GetAlpha(), 0);
    }
}

TEST(VectorRender, GradientStopsArePaddedAtBothEndsAndKeptInOrder)
{
    // The stops begin at 0.25 and end at 0.75, so the brush must gain one at 0 with the first
    // colour and one at 1 with the last: four stops from two.
    LBrushInfo info;
    info.stopCount = 2;
    info.stopOffsets[0] = 0.25f;
    info.stopOffsets[1] = 0.75f;
    info.stopColours[0] = LGuiColorAlpha(0xFF00, 0, 0);
    info.stopColours[1] = LGuiColorAlpha(0, 0, 0xFF00);

    info.type = kLBrushInfoLinear;
    LGuiBrush* linear = LVectorImageCreateGuiBrush(info, LVectorImageGradientSpreadPad);
    // The fatal checks come before the casts and the array reads below, which rely on a brush of
    // the linear kind with four stops.
    ASSERT_NE(linear, nullptr);
    ASSERT_EQ(linear->kind, LGuiBrushKindGradientLinear);
    const auto* l = static_cast<const LGuiBrushGradientLinear*>(linear);
    ASSERT_EQ(l->stopCount, 4u);
    const float linearOffsets[4] = {0, 0.25f, 0.75f, 1};
    const uint16_t linearRed[4] = {0xFF00, 0xFF00, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(l->stopPositions[i], linearOffsets[i]) << i;
        EXPECT_EQ(l->stopColours[i].red, linearRed[i]) << i;
    }
    EXPECT_EQ(l->spread, 1);
    // The brush returned belongs to the caller, so each one made in these tests is deleted after
    // its checks.
    delete linear;

    // The same stops are used again with only the type changed. The blue values must rise from
    // start to end as stored; a radial brush that reversed its stops would begin with blue.
    info.type = kLBrushInfoRadial;
    LGuiBrush* radial = LVectorImageCreateGuiBrush(info, LVectorImageGradientSpreadPad);
    ASSERT_NE(radial, nullptr);
    const auto* r = static_cast<const LGuiBrushGradientRadial*>(radial);
    ASSERT_EQ(r->stopCount, 4u);
    // Radial stops count from the rim in the brush and in the paint context alike.
    const uint16_t radialBlue[4] = {0, 0, 0xFF00, 0xFF00};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(r->stopPositions[i], linearOffsets[i]) << i;
        EXPECT_EQ(r->stopColours[i].blue, radialBlue[i]) << i;
    }
    delete radial;
}

// Goes through the inputs that select a brush: the spread method, the brush type and the number of
// stops. Pad and reflect share the flag 1, and only repeat gives 0.
TEST(VectorRender, BrushKindsAndSpreadFlags)
{
    LBrushInfo info;
    info.type = kLBrushInfoLinear;
    struct Case {
        LVectorImageGradientSpreadMethodType spread;
        int flag;
    } cases[] = {{LVectorImageGradientSpreadPad, 1}, {LVectorImageGradientSpreadReflect, 1},
                 {LVectorImageGradientSpreadRepeat, 0}};
    for (const Case& c : cases) {
        LGuiBrush* b = LVectorImageCreateGuiBrush(info, c.spread);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(static_cast<LGuiBrushGradientLinear*>(b)->spread, c.flag) << c.spread;
        delete b;
    }
    // Types for which no gradient brush is made must give null, including numbers far outside the
    // known kinds.
    for (uint32_t type : {0u, 4u, 99u}) {
        info.type = type;
        EXPECT_EQ(LVectorImageCreateGuiBrush(info, LVectorImageGradientSpreadPad), nullptr) << type;
    }
    // A gradient without stops paints opaque black.
    info.type = kLBrushInfoLinear;
    info.stopCount = 0;
    LGuiBrush* b = LVectorImageCreateGuiBrush(info, LVectorImageGradientSpreadPad);
    const auto* g = static_cast<const LGuiBrushGradientLinear*>(b);
    // Two stops stand in for none. Alpha 255 is full strength here, whereas a colour channel
    // reaches its full strength at 0xFF00.
    ASSERT_EQ(g->stopCount, 2u);
    EXPECT_EQ(g->stopColours[0].red, 0);
    EXPECT_EQ(g->stopColours[0].alpha, 255);
    delete b;
    // 20 stored stops still fit the brush's 20.
    info.stopCount = 20;
    // The offsets run from 0 to 19/19, exactly 1, so no padding is needed at either end. Extra end
    // stops would make 22 and exceed the 20 places.
    for (int i = 0; i < 20; ++i) info.stopOffsets[i] = i / 19.0f;
    b = LVectorImageCreateGuiBrush(info, LVectorImageGradientSpreadPad);
    EXPECT_EQ(static_cast<const LGuiBrushGradientLinear*>(b)->stopCount, 20u);
    delete b;
}

TEST(VectorRaster, PaddedGradientIsSolidOutsideItsStops)
{
    LVectorImage image;
    PixelSized(image, 100, 10);
    // The colour given here has no effect, because the brush is turned into a gradient just below.
    LVectorImageRect* r = FilledRect(0, 0, 100, 10, LGuiColorAlpha());
    LBrushInfo& b = r->fill.brush;
    b.type = kLBrushInfoLinear;
    // The gradient line ends at x = 100, so offsets read as pixels: the stops lie at 25 and 75.
    // Pixels 5 and 20 come before the first stop and 95 after the last, where the colour must be
    // solid.
    b.geometry[2] = 100;
    b.stopCount = 2;
    b.stopOffsets[0] = 0.25f;
    b.stopOffsets[1] = 0.75f;
    b.stopColours[0] = LGuiColorAlpha(0xFF00, 0, 0);
    b.stopColours[1] = LGuiColorAlpha(0, 0, 0xFF00);
    image.Append(r);
    LImageBuffer out;
    Rasterise(image, out);
    EXPECT_TRUE(Near(At(out, 5, 5), kRed));
    EXPECT_TRUE(Near(At(out, 20, 5), kRed));
    EXPECT_TRUE(Near(At(out, 95, 5), kBlue));
    // Halfway between the stops red and blue are each near 128; asking for more than 80 leaves
    // room for differences in interpolation.
    const LPixelColour mid = At(out, 50, 5);
    EXPECT_GT(mid.GetRed(), 80);
    EXPECT_GT(mid.GetBlue(), 80);
}

TEST(VectorRaster, ClipPathClipsBitmaps)
{
    LVectorImage image;
    PixelSized(image, 100, 60);
    LVectorImageRect* r = FilledRect(0, 0, 100, 60, LGuiColorAlpha(0xFF00, 0, 0));
    // The clip lets the left half of the red rect through. The blue rect appended next has no clip
    // and covers x = 75, so it shows whether the first clip was removed again.
    r->clipPath.AddRectangle(0, 0, 50, 60);
    image.Append(r);
    image.Append(FilledRect(0, 50, 100, 10, LGuiColorAlpha(0, 0, 0xFF00)));  // unclipped
    LImageBuffer out;
    Rasterise(image, out);
    EXPECT_TRUE(Near(At(out, 25, 30), kRed, 0));
    EXPECT_EQ(At(out, 75, 30), kTransparentWhite);
    // The clip ended with its element.
    EXPECT_TRUE(Near(At(out, 75, 55), kBlue, 0));
}

// Dash lengths are stored in user units but the line style counts them in line widths: with a
// width of 2, the dashes 6 and 3 become 3 and 1.5.
TEST(VectorRender, CustomDashesReachTheLineStyleInLineWidths)
{
    LVectorImageStrokeInfo stroke;
    stroke.width = 2;
    stroke.dashStyle = 5;
    stroke.lineCap = 2;
    stroke.lineJoin = 1;
    stroke.miterLimit = 7;
    LSizedArray<float> dashes(2, 2);
    dashes[0] = 6;
    dashes[1] = 3;
    stroke.SetDashArray(dashes);
    LLineStyle style;
    LSizedArray<float> storage;
    LVectorImageLineStyleFromStroke(stroke, style, storage);
    ASSERT_EQ(style.customDashCount, 2u);
    EXPECT_FLOAT_EQ(style.customDashPattern[0], 3);
    EXPECT_FLOAT_EQ(style.customDashPattern[1], 1.5f);
    // The one line cap of the stroke goes to both ends of the line, while the cap of the dashes
    // stays 0.
    EXPECT_EQ(style.startCap, 2);
    EXPECT_EQ(style.endCap, 2);
    EXPECT_EQ(style.dashCap, 0);
    EXPECT_EQ(style.lineJoin, 1);
    EXPECT_EQ(style.dashStyle, 5);
    EXPECT_FLOAT_EQ(style.miterLimit, 7);
}

TEST(VectorPath, RelativeLineAndCloseMakeAClosedFigure)
{
    // Traced: the move to (10,10), the line to (15,10), the close back to (10,10), the relative
    // move to (10,15), the line to (11,15). If the close left the current point at (15,10), the
    // second figure would start at (15,15).
    LVectorImagePath element;
    element.Append(Command(LVectorImagePathCommandMoveTo, {10, 10}));
    element.Append(Command(LVectorImagePathCommandLineToRelative, {5, 0}));
    element.Append(Command(LVectorImagePathCommandCloseRelative, {}));
    // After z the current point is the move point again.
    element.Append(Command(LVectorImagePathCommandMoveToRelative, {0, 5}));
    element.Append(Command(LVectorImagePathCommandLineToRelative, {1, 0}));
    LGraphicsPath path;
    // Puts something into the target first, so that leftovers of an earlier outline would show up
    // as a wrong first point.
    path.AddRectangle(0, 0, 1, 1);  // replaced
    LVectorImagePathConvertToGraphicsPath(element, path);
    std::vector<int> types;
    const auto points = AllPoints(path, &types);
    ASSERT_GE(points.size(), 4u);
    EXPECT_FLOAT_EQ(points[0].x, 10);
    EXPECT_FLOAT_EQ(points[1].x, 15);
    EXPECT_FLOAT_EQ(points[1].y, 10);
    EXPECT_NE(std::find(types.begin(), types.end(), LGraphicsPathSegmentClose), types.end());
    ASSERT_GE(points.size(), 2u);
    // Counted from the end, so the check holds whether or not the close segment stores points of
    // its own.
    EXPECT_FLOAT_EQ(points[points.size() - 2].x, 10);
    EXPECT_FLOAT_EQ(points[points.size() - 2].y, 15);
    EXPECT_FLOAT_EQ(points.back().x, 11);
}

TEST(VectorPath, ArcAfterMoveStartsAtTheMovePoint)
{
    LVectorImagePath element;
    element.Append(Command(LVectorImagePathCommandMoveTo, {0, 0}));
    // Radii of 10 over a distance of 20 leave exactly a half circle, with its centre at (10,0).
    element.Append(Command(LVectorImagePathCommandArc, {10, 10, 0, 0, 1, 20, 0}));
    LGraphicsPath path;
    LVectorImagePathConvertToGraphicsPath(element, path);
    const auto points = AllPoints(path);
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points.front().x, 0, 1e-3);
    EXPECT_NEAR(points.front().y, 0, 1e-3);
    EXPECT_NEAR(points.back().x, 20, 1e-3);
    EXPECT_NEAR(points.back().y, 0, 1e-3);
    // A half circle through (10, ±10).
    const LBoundingBox2T<float> box = path.GetBounds();
    // Only the height is measured, not on which side of the line the arc bulges.
    EXPECT_NEAR(std::fabs(box.bottom - box.top), 10, 1.5);
}

TEST(VectorPath, RectanglePathGivesMoveThreeLinesAndClose)
{
    LGraphicsPath path;
    // The arguments are x, y, width and height. Three lines are enough for four sides because the
    // close draws the last one back to (1,2).
    path.AddRectangle(1, 2, 3, 4);
    LVectorImagePath element;
    LVectorImagePathAddGraphicsPath(element, path);
    std::string letters;
    for (const LVectorImagePathCommand* c = element.commands.head; c; c = c->next)
        letters += LVectorImageGetSVGCommand(c->type);
    EXPECT_EQ(letters, "MLLLZ");
    ASSERT_NE(element.commands.head, nullptr);
    EXPECT_FLOAT_EQ(element.commands.head->parameters[0], 1);
    EXPECT_FLOAT_EQ(element.commands.head->parameters[1], 2);
}

// Paths of more commands than one block takes keep every command in order with its own values,
// with a store and without.
TEST(VectorPath, LongPathsConvertWholeInOrder)
{
    LGraphicsPath path;
    std::vector<LPointTemplate<float>> points;
    // 150 points make one move and 149 lines. With 70 pairs of line and curve and the close, that
    // is 291 commands in all.
    for (int i = 0; i < 150; ++i) points.push_back(LPointTemplate<float>(float(i), float(2 * i)));
    path.AddLines(points.data(), points.size());
    // Each curve comes with a line to its start, as the path adds it.
    std::string wanted = "M" + std::string(149, 'L');
    for (int i = 0; i < 70; ++i) wanted += "LC";
    wanted += "Z";
    std::vector<float> values;
    for (const LPointTemplate<float>& p : points) values.insert(values.end(), {p.x, p.y});
    LPointTemplate<float> at = points.back();
    for (int i = 0; i < 70; ++i) {
        // The points differ from one round to the next, so a swapped or lost command changes the
        // value list even where the letters stay the same. The first curve, for example, runs from
        // (149,298) to (152,0.5).
        const LPointTemplate<float> c1(at.x + 1, -float(i)), c2(at.x + 2, float(i)), end(at.x + 3, 0.5f);
        path.AddBezier(at, c1, c2, end);
        // Eight numbers per round: two for the line to the curve's start, then six for the curve's
        // two control points and its end.
        values.insert(values.end(), {at.x, at.y, c1.x, c1.y, c2.x, c2.y, end.x, end.y});
        at = end;
    }
    path.CloseFigure();
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "in a store" : "own blocks");
        // Declared before the element and therefore destroyed after it, so commands that live in
        // the store do not vanish while the element still links to them.
        LVectorImagePathStore store;
        LVectorImagePath element;
        LVectorImagePathAddGraphicsPath(element, path, stored ? &store : nullptr);
        std::string letters;
        std::vector<float> got;
        for (const LVectorImagePathCommand* c = element.commands.head; c; c = c->next) {
            letters += LVectorImageGetSVGCommand(c->type);
            got.insert(got.end(), c->parameters.data, c->parameters.data + c->parameters.size);
            // The comparison works both ways: the command without a successor must be the one
            // `last` points to, and no earlier one may be.
            EXPECT_EQ(c->next == nullptr, c == element.last);
        }
        EXPECT_EQ(letters, wanted);
        // Exact equality is right here, since the values are carried over without arithmetic.
        EXPECT_EQ(got, values);
    }
}

// Checks when a job is asked and told during rendering: once per element, after it is drawn, with
// the question about stopping coming before the progress report.
TEST(VectorRender, ExecuteReportsProgressAndHonoursStop)
{
    LVectorImage empty;
    PixelSized(empty, 10, 10);
    LImageBuffer out;
    CountingJob job;
    ASSERT_EQ(LVectorImageSaveImageBuffer(job, out, empty, LVectorImageImageBufferSaveData()), LProcessResultSuccess);
    EXPECT_EQ(job.reports, 0);

    LVectorImage image;
    PixelSized(image, 10, 10);
    // Four rects one pixel wide, side by side, so each pixel of the first row tells whether its
    // own element was drawn.
    for (int i = 0; i < 4; ++i) image.Append(FilledRect(float(i), 0, 1, 1, LGuiColorAlpha()));
    CountingJob all;
    ASSERT_EQ(LVectorImageSaveImageBuffer(all, out, image, LVectorImageImageBufferSaveData()), LProcessResultSuccess);
    EXPECT_EQ(all.reports, 4);
    // The fraction reaches 1 with the last element, not before it.
    EXPECT_NEAR(all.last, 1, 1e-9);

    // A stop answered after the last element still counts as stopped.
    CountingJob last(4);
    // The fourth question is answered yes, so the result is stopped although all four rects are
    // painted, and the fourth report is left out.
    EXPECT_EQ(LVectorImageSaveImageBuffer(last, out, image, LVectorImageImageBufferSaveData()), LProcessResultStopped);
    EXPECT_EQ(last.reports, 3);
    // A stop after the first element leaves the rest undrawn.
    CountingJob first(1);
    EXPECT_EQ(LVectorImageSaveImageBuffer(first, out, image, LVectorImageImageBufferSaveData()), LProcessResultStopped);
    // The buffer is filled even when the job stops. The first rect is there because the question
    // follows its drawing. Pixel 3 is clear although the run before painted it in the same buffer,
    // so each run starts from a blank picture.
    EXPECT_GT(At(out, 0, 0).GetAlpha(), 200);
    EXPECT_EQ(At(out, 3, 0).GetAlpha(), 0);
}

TEST(VectorRender, ViewBoxOriginAndScaleMapOntoTheSurface)
{
    // A view box from (50, 50) of 100 by 100 units onto 200 by 200 pixels.
    LVectorImage image;
    PixelSized(image, 100, 100);
    // The origin is moved after the size was set. With a scale of 2, the rect from 50 to 100 units
    // lands on pixels 0 to 100: 5 and 95 are inside, 105 is outside. Ignoring the origin would
    // shift it to start at pixel 100.
    image.viewBox[0] = 50;
    image.viewBox[1] = 50;
    image.Append(FilledRect(50, 50, 50, 50, LGuiColorAlpha(0xFF00, 0, 0)));
    LImageBuffer out;
    LProcessInterfaceVoid job;
    LVectorImageImageBufferSaveData data;
    data.width = 200;
    data.height = 200;
    ASSERT_EQ(LVectorImageSaveImageBuffer(job, out, image, data), LProcessResultSuccess);
    ASSERT_EQ(out.widthPixels, 200);
    EXPECT_TRUE(Near(At(out, 5, 5), kRed, 0));
    EXPECT_TRUE(Near(At(out, 95, 95), kRed, 0));
    EXPECT_EQ(At(out, 105, 105).GetAlpha(), 0);
}

TEST(VectorRender, TextAnchorEndStartsAtXLessTheWidth)
{
    LFontAttributes font;
    strcpy(font.name, "DejaVu Sans");
    font.size = 20;
    font.unitKind = LFontUnitPoints;
    LVectorImage image;
    PixelSized(image, 300, 100);
    LVectorImageText* t = new LVectorImageText(font, LVectorImageTextAnchorEnd);
    t->stroke.brush.type = kLBrushInfoNone;
    t->fill.brush.type = kLBrushInfoSolid;
    // The segment is placed at x = 100, y = 50 without rotation. With the end anchor, 100 is where
    // the text must finish.
    t->Append(new LVectorImageTextSegment("Width", 100, 50, 0));
    image.Append(t);

    // Recorded, the segment's text lands translated by x - width.
    LProcessInterfaceVoid job;
    // The writer serves as a recorder here: rendering into it leaves a list of elements that can
    // be inspected, and the test reads that list without closing the writer.
    LVectorImageWriter writer(job, "", 300, 100, 96);
    LVectorImageImageBufferSaveData data;
    data.width = 300;
    data.height = 100;
    ASSERT_EQ(LVectorImageSaveSurfaceRender(job, writer, image, data), LProcessResultSuccess);
    ASSERT_NE(writer.first, nullptr);
    ASSERT_EQ(writer.first->type, LVectorImageElementTypeText);

    // A single pixel is enough, as the painter is needed only for a paint context in which the
    // text can be measured with the same font.
    LImageBuffer probe(LImageFormat(B8G8R8A8, 1, 1, false), true);
    LImageBufferPainter painter(probe);
    painter.GetPaintContext().SetFont(font);
    float w = 0, h = 0;
    // The box of 1000 by 1000 is far larger than the word, so it puts no limit on the measured
    // width.
    LPaintSurface::MeasureText(painter.GetPaintContext(), w, h, "Width", LBoundingBox2T<float>(0, 0, 1000, 1000),
                               LDrawTextFormat());
    // A width near 0 would make the start and the end anchor give the same position, and the
    // checks below would prove nothing.
    ASSERT_GT(w, 10);
    EXPECT_NEAR(writer.first->transform.m30, 100 - w, 1e-3);

    // Drawn, the ink ends near x = 100 and starts near 100 - width.
    LImageBuffer out;
    Rasterise(image, out);
    // The starting values lie outside the 300-pixel picture on the opposite sides, so a picture
    // without any ink fails both checks below.
    int minX = 1000, maxX = -1;
    for (int y = 0; y < out.heightPixels; ++y)
        for (int x = 0; x < out.widthPixels; ++x)
            if (At(out, x, y).GetAlpha() > 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    // Ink does not reach exactly to the measured edges, since glyphs have some space at their
    // sides; hence the few pixels of tolerance.
    EXPECT_NEAR(maxX, 100, 4);
    EXPECT_NEAR(minX, 100 - w, 4);
}

TEST(VectorRender, RecordedShapesLeaveStrokeAfterFill)
{
    LVectorImage image;
    PixelSized(image, 50, 50);
    // The first rect has a stroke and no fill and must give one path. The second has both and must
    // give two, the fill before the stroke, so that the stroke lies on top.
    LVectorImageRect* strokeOnly = FilledRect(0, 0, 10, 10, LGuiColorAlpha());
    strokeOnly->fill.brush.type = kLBrushInfoNone;
    strokeOnly->stroke.brush.type = kLBrushInfoSolid;
    image.Append(strokeOnly);
    LVectorImageRect* both = FilledRect(0, 0, 10, 10, LGuiColorAlpha(0xFF00, 0, 0));
    both->stroke.brush.type = kLBrushInfoSolid;
    both->clipPath.AddRectangle(0, 0, 1, 1);  // recorded with both of its paths
    image.Append(both);

    LProcessInterfaceVoid job;
    LVectorImageWriter writer(job, "", 50, 50, 96);
    ASSERT_EQ(LVectorImageSaveSurfaceRender(job, writer, image, LVectorImageImageBufferSaveData()),
              LProcessResultSuccess);
    std::vector<const LVectorImagePath*> paths;
    for (const LVectorImageElement* e = writer.first; e; e = e->next) {
        // The type is asserted before the cast to a path on the next line, which does no check of
        // its own.
        ASSERT_EQ(e->type, LVectorImageElementTypePath);
        paths.push_back(static_cast<const LVectorImagePath*>(e));
    }
    ASSERT_EQ(paths.size(), 3u);
    // The clip belongs to the second rect alone, so it must be on both paths recorded from it and
    // not on the path of the rect before.
    EXPECT_TRUE(paths[0]->clipPath.IsEmpty());
    EXPECT_FALSE(paths[1]->clipPath.IsEmpty());
    EXPECT_FALSE(paths[2]->clipPath.IsEmpty());
    EXPECT_EQ(paths[0]->fill.brush.type, kLBrushInfoNone);
    EXPECT_EQ(paths[0]->stroke.brush.type, kLBrushInfoSolid);
    EXPECT_EQ(paths[1]->fill.brush.type, kLBrushInfoSolid);
    EXPECT_EQ(paths[1]->stroke.brush.type, kLBrushInfoNone);
    EXPECT_EQ(paths[2]->stroke.brush.type, kLBrushInfoSolid);
}

// Our raster against rsvg-convert's, for what both read the same way.
TEST(VectorRaster, AgreesWithRsvgOnTheCommonSubset)
{
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert missing";
    LVectorImage image;
    PixelSized(image, 120, 90);

    image.Append(FilledRect(5, 5, 40, 30, LGuiColorAlpha(0xFF00, 0x8000, 0)));
    LVectorImageCircle* c = new LVectorImageCircle();
    c->cx.value = 80;
    c->cy.value = 25;
    c->r.value = 18;
    c->stroke.width = 3;
    c->stroke.brush.colour = LGuiColorAlpha(0, 0x6400, 0);
    c->fill.brush.type = kLBrushInfoRadial;
    // For a radial brush the first two numbers are the centre and the next two the radii, here
    // those of the circle itself.
    c->fill.brush.geometry[0] = 80;
    c->fill.brush.geometry[1] = 25;
    c->fill.brush.geometry[2] = 18;
    c->fill.brush.geometry[3] = 18;
    c->fill.brush.stopCount = 2;
    c->fill.brush.stopOffsets[0] = 0;
    c->fill.brush.stopOffsets[1] = 1;
    // Offset 0 is the rim for a radial gradient, so this circle is yellow at its edge and blue in
    // the middle.
    c->fill.brush.stopColours[0] = LGuiColorAlpha(0xFF00, 0xFF00, 0);
    c->fill.brush.stopColours[1] = LGuiColorAlpha(0, 0, 0xFF00);
    image.Append(c);

    LVectorImageEllipse* e = new LVectorImageEllipse();
    e->cx.value = 30;
    e->cy.value = 65;
    e->rx.value = 22;
    e->ry.value = 12;
    e->stroke.brush.type = kLBrushInfoNone;
    e->fill.brush.type = kLBrushInfoLinear;
    // The gradient line runs from x = 8 to x = 52, which is the ellipse's centre 30 less and plus
    // its radius of 22.
    e->fill.brush.geometry[0] = 8;
    e->fill.brush.geometry[2] = 52;
    e->fill.brush.stopCount = 2;
    e->fill.brush.stopOffsets[1] = 1;
    e->fill.brush.stopColours[0] = LGuiColorAlpha(0xFF00, 0, 0);
    e->fill.brush.stopColours[1] = LGuiColorAlpha(0, 0, 0xFF00);
    // rotated about its centre by 20 degrees
    const float a = 20 * 3.14159265f / 180;
    e->transform.m00 = std::cos(a);
    e->transform.m01 = std::sin(a);
    e->transform.m10 = -std::sin(a);
    e->transform.m11 = std::cos(a);
    // These two terms keep the centre in place. For x: 30 cos a - 65 sin a from the rotation, plus
    // this value, gives 30 again; the next line does the same for y and 65.
    e->transform.m30 = 30 - 30 * std::cos(a) + 65 * std::sin(a);
    e->transform.m31 = 65 - 30 * std::sin(a) - 65 * std::cos(a);
    image.Append(e);

    LVectorImagePath* p = new LVectorImagePath();
    p->Append(Command(LVectorImagePathCommandMoveTo, {70, 55}));
    p->Append(Command(LVectorImagePathCommandLineTo, {110, 55}));
    p->Append(Command(LVectorImagePathCommandCubic, {115, 70, 100, 85, 85, 80}));
    p->Append(Command(LVectorImagePathCommandQuadratic, {70, 75, 70, 55}));
    p->Append(Command(LVectorImagePathCommandClose, {}));
    p->stroke.width = 2;
    p->stroke.lineJoin = 2;
    p->fill.brush.type = kLBrushInfoSolid;
    // An alpha of 200 out of 255 brings a partly transparent fill into the comparison.
    p->fill.brush.colour = LGuiColorAlpha(0x8000, 0, 0x8000, 200);
    image.Append(p);

    // Held in a named variable, so the folder lasts until the end of the test, while the files in
    // it are written and read.
    const VGScratchFolder scratch("vg_vecrender_");
    const std::string& dir = scratch.path;
    const std::string svg = dir + "/subset.svg", png = dir + "/subset.png";
    LProcessInterfaceVoid job;
    // The other program sees the picture through our SVG writer, so a difference below can come
    // from the written text as well as from our drawing.
    ASSERT_EQ(LVectorImageSaveSVG(job, svg.c_str(), image), LProcessResultSuccess);
    ASSERT_EQ(RunTool({"rsvg-convert", "-w", "120", "-h", "90", "-o", png.c_str(), svg.c_str()}), 0);
    LImageBuffer theirs;
    ASSERT_GT(LImage::Load(job, theirs, png.c_str(), 0), 0);
    ASSERT_EQ(theirs.widthPixels, 120);
    ASSERT_EQ(theirs.heightPixels, 90);
    // The loop below reads four bytes per pixel in the order blue, green, red, alpha, and needs
    // this format and the size checked above.
    ASSERT_EQ(theirs.pixelFormat, B8G8R8A8);

    LImageBuffer ours;
    Rasterise(image, ours);
    ASSERT_EQ(ours.widthPixels, 120);
    ASSERT_EQ(ours.heightPixels, 90);

    // Edges may differ by antialiasing: a pixel counts as different beyond 40 per channel, and
    // only a thin share of the picture may differ.
    int different = 0;
    double sum = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint8_t* a8 = theirs.GetData() + uint64_t(y) * theirs.rowBytes + 4 * uint64_t(x);
            const LPixelColour o = At(ours, x, y);
            const int alpha = a8[3];
            // Compare premultiplied colours: transparent pixels agree whatever their colour.
            const int d[4] = {std::abs(a8[2] * alpha / 255 - o.GetRed() * o.GetAlpha() / 255),
                              std::abs(a8[1] * alpha / 255 - o.GetGreen() * o.GetAlpha() / 255),
                              std::abs(a8[0] * alpha / 255 - o.GetBlue() * o.GetAlpha() / 255),
                              std::abs(alpha - o.GetAlpha())};
            // A pixel counts by its worst channel, so one strongly wrong channel is not averaged
            // away by three good ones.
            const int m = std::max(std::max(d[0], d[1]), std::max(d[2], d[3]));
            sum += m;
            if (m > 40) ++different;
        }
    // A fiftieth of the 10,800 pixels is 216. The mean checked next catches a slight shift over
    // the whole picture, which no single pixel would show.
    EXPECT_LT(different, 120 * 90 / 50) << "pixels beyond the tolerance";
    EXPECT_LT(sum / (120 * 90), 4.0) << "mean difference";
}

TEST(VectorRasteriser, ImageFrontEndLoadsSvgFiles)
{
    // Has to come before the load, because it gives the image front end its way of reading SVG.
    LVectorImageInstallRasteriser();
    const VGScratchFolder scratch("vg_vecrender_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/front.svg";
    {
        // The stream lives in a block of its own, so the file is flushed and closed before it is
        // loaded.
        std::ofstream f(path);
        f << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
             "<rect x='0' y='0' width='20' height='30' fill='#ff0000'/></svg>";
    }
    LImageBuffer out;
    LProcessInterfaceVoid job;
    // On success the loader returns the bit depth, 32 for a picture with alpha. With no size asked
    // for, the 40 by 30 of the file is the pixel size.
    EXPECT_EQ(LImage::Load(job, out, path.c_str(), 0), 32);
    ASSERT_EQ(out.widthPixels, 40);
    ASSERT_EQ(out.heightPixels, 30);
    ASSERT_EQ(out.pixelFormat, B8G8R8A8);
    EXPECT_TRUE(Near(At(out, 5, 5), kRed, 0));
    EXPECT_EQ(At(out, 30, 5).GetAlpha(), 0);
}

}  // namespace

// Groups fade what they hold as a whole, nested as deep as drawings go; past a depth that only
// hostile input reaches the innermost fold into the paints, and groups left open by a model
// still fade. The drawing ends balanced.
TEST(VectorRaster, FadedGroupsNestDeeplyAndEndBalanced)
{
    // The two rects overlap from x = 10 to 20. Faded together they show one layer: 255 * 0.5,
    // about 128. Faded separately, the overlap lets through 0.5 * 0.5 of what is behind, so its
    // alpha is 255 * 0.75, about 191.
    struct Case {
        const char* what;
        int depth;      // nested groups opened by the first rect
        float inner;    // the innermost one's opacity, the others' being 1
        bool closed;    // the second rect ends them all
        int alpha;      // of the overlap of the two rects
    } cases[] = {
        {"one group", 1, 0.5f, true, 128},  // the overlap shows one layer, not two
        {"thirty-two deep", 32, 0.5f, true, 128},
        {"deeper folds into the paints", 33, 0.5f, true, 191},  // two layers of 0.5
        {"left open", 3, 0.5f, false, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LVectorImage image;
        PixelSized(image, 30, 20);
        LVectorImageRect* first = FilledRect(0, 0, 20, 20, LGuiColorAlpha(0xFF00, 0, 0));
        first->groupOpacities.SetArrayCapacity(uint64_t(c.depth));
        first->groupOpacities.size = uint64_t(c.depth);
        // Only the innermost group fades. The others are at 1 and add depth without changing the
        // colour, so the expected alpha does not depend on how many there are.
        for (int i = 0; i < c.depth; ++i) first->groupOpacities[uint64_t(i)] = i + 1 == c.depth ? c.inner : 1;
        image.Append(first);
        LVectorImageRect* second = FilledRect(10, 0, 20, 20, LGuiColorAlpha(0xFF00, 0, 0));
        // Groups opened by the first rect end after the second is drawn, so both lie inside. In
        // the open case nothing ends them, and the renderer has to finish them at the end of the
        // picture.
        if (c.closed) second->groupsClosed = uint32_t(c.depth);
        image.Append(second);
        LImageBuffer out;
        Rasterise(image, out);
        EXPECT_NEAR(At(out, 15, 10).GetAlpha(), c.alpha, 2);
        // Here the first rect lies alone, so fading the group and fading the paint give the same
        // 128 in every case.
        EXPECT_NEAR(At(out, 5, 10).GetAlpha(), 128, 2);
    }
    // Nested groups of 0.5 multiply.
    LVectorImage image;
    PixelSized(image, 30, 20);
    LVectorImageRect* rect = FilledRect(0, 0, 20, 20, LGuiColorAlpha(0xFF00, 0, 0));
    rect->groupOpacities.SetArrayCapacity(3);
    rect->groupOpacities.size = 3;
    for (uint64_t i = 0; i < 3; ++i) rect->groupOpacities[i] = 0.5f;
    // One element can open and close its groups, as they open before it is drawn and end after it.
    // The result is 255 * 0.5 * 0.5 * 0.5, about 32.
    rect->groupsClosed = 3;
    image.Append(rect);
    LImageBuffer out;
    Rasterise(image, out);
    EXPECT_NEAR(At(out, 5, 10).GetAlpha(), 32, 2);
}

// Each group drawn apart costs pixels: past a budget of many whole pictures, later groups fold
// into their paints instead of being drawn apart.
TEST(VectorRaster, FadedGroupsStopBeingDrawnApartPastAPixelBudget)
{
    // 64 by 64 pixels: the budget of 1024 pictures is spent after 1024 groups.
    LVectorImage image;
    PixelSized(image, 64, 64);
    // Somewhat more than the 1024 groups the budget covers, so that the last group is well past
    // it.
    constexpr int kGroups = 1100;
    for (int i = 0; i < kGroups; ++i) {
        for (int k = 0; k < 2; ++k) {
            LVectorImageRect* rect = FilledRect(float(k * 10), 0, 20, 20, LGuiColorAlpha(0xFF00, 0, 0));
            // The first rect of a pair opens the group and the second closes it, so the groups
            // follow one another and the nesting depth stays at one. The effect seen is then due
            // to the budget and not to the depth.
            if (k == 0) {
                rect->groupOpacities.SetArrayCapacity(1);
                rect->groupOpacities.size = 1;
                // All groups but the last have opacity 0 and leave no trace, whether drawn apart
                // or folded. What the pixel below shows is the last group alone; drawn apart it
                // would be 128.
                rect->groupOpacities[0] = i + 1 == kGroups ? 0.5f : 0.0f;
            } else {
                rect->groupsClosed = 1;
            }
            image.Append(rect);
        }
    }
    LImageBuffer out;
    Rasterise(image, out);
    EXPECT_NEAR(At(out, 15, 10).GetAlpha(), 191, 2);  // the last group folded: two layers of 0.5
}

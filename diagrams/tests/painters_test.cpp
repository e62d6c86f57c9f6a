// One scene through the four painters: the surface and print painters on an ARGB32 picture, the
// PDF painter checked through qpdf and pdftoppm against the surface tile, and the vector-image
// painter rendered by rsvg-convert; the writers' text colour copy, empty texts, vector images in
// a box, and rich text whose layout runs past its text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "../../llib/gen/tests/toolrun.h"
#include "llib/gen/papersize.h"
#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/image.h"
#include "llib/graphics/vectorimage.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/pdf.h"
#include "llib/gtk/recordingsurface.h"
#include "llib/gtk/textdraw.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "brush.h"
#include "painter.h"
#include "scenetest.h"
#include "testobjects.h"
#include "../../llib/gen/tests/scratchfolder.h"
#include "../../llib/gtk/tests/golden.h"

namespace {

bool HaveTool(const char* name)
{
    return VGRunTool({"sh", "-c", std::string("command -v ") + name + " >/dev/null"}) == 0;
}

// Blue, green, red, alpha of a pixel of a 24- or 32-bit picture.
struct Px {
    int b, g, r, a;
};
Px At(const LImageBuffer& image, int x, int y)
{
    const unsigned bpp = LPixelFormatGetBytesPerPixel(image.pixelFormat);
    const int row = image.bottomUp ? image.heightPixels - 1 - y : y;
    const uint8_t* p = image.GetData() + uint64_t(row) * image.rowBytes + bpp * uint64_t(x);
    return Px{p[0], p[1], p[2], bpp == 4 ? p[3] : 255};
}
bool IsRed(const Px& p)
{
    return p.r > 200 && p.g < 70 && p.b < 70;
}
bool IsBlue(const Px& p)
{
    return p.b > 200 && p.r < 70 && p.g < 70;
}

// The page: 70 x 50 mm with a 5 mm bleed, so tiles are 60 x 40. A red rectangle, a blue stroked
// one and a labelled one.
struct Scene {
    KDDocumentManager doc;
    TestView view{&doc};
    Scene()
    {
        doc.fPageWidth = 70;
        doc.fPageHeight = 50;
        doc.fBleed = 5;
        AddRect(doc, 20, 15, 10, 5);
        SceneSymbol* framed = AddRect(doc, 45, 25, 8, 6, nullptr, LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00));
        framed->pStroke = new KDStroke;
        framed->pStroke->fWidth = 1;
        framed->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0xFF00));
        framed->pText = new LRichTextArea;
        framed->pText->AlterText(0, 0, "Hi");
        view.Sync(doc);
    }
};

// Two pixels per millimetre: a tile is 140 x 100 pixels with its bleed.
const Mat2<float> kTileMatrix(2, 0, 0, 2, 0, 0);
const int kTileW = 140, kTileH = 100;

// The tile painted on a white ARGB32 picture through a surface or print painter.
template <class Painter>
void PaintTile(Scene& scene, LImageBuffer& picture)
{
    (void)picture.Clear(LPixelColour(0xFFFFFFFFu));
    LImageBufferPainterDirect surface(picture);
    Painter painter(surface.context);
    scene.view.DrawTile(painter, 0, 0, kTileMatrix);
}

// Pixels differing by more than tolerance in some colour channel, over the common area.
int CountDifferent(const LImageBuffer& a, const LImageBuffer& b, int w, int h, int tolerance)
{
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Px p = At(a, x, y), q = At(b, x, y);
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance)
                ++n;
        }
    return n;
}

TEST(Painters, SurfaceAndPrintPaintersDrawTheSameTile)
{
    Scene scene;
    LImageBuffer screen(LImageFormat(B8G8R8A8, kTileW, kTileH, false), true);
    LImageBuffer print(LImageFormat(B8G8R8A8, kTileW, kTileH, false), true);
    PaintTile<KDSurfacePainter>(scene, screen);
    PaintTile<KDPrintPainter>(scene, print);
    EXPECT_TRUE(IsRed(At(screen, 40, 30)));
    EXPECT_TRUE(IsBlue(At(screen, 90 - 16, 50)));  // the frame's left edge at x = 37 mm
    EXPECT_FALSE(IsRed(At(screen, 70, 30)));
    EXPECT_EQ(At(screen, 5, 90).r, 255);
    EXPECT_EQ(CountDifferent(screen, print, kTileW, kTileH, 0), 0);
}

TEST(Painters, PdfPageMatchesTheSurfaceTileAndPassesQpdf)
{
    if (!HaveTool("pdftoppm") || !HaveTool("qpdf")) GTEST_SKIP() << "pdftoppm or qpdf missing";
    Scene scene;
    LImageBuffer screen(LImageFormat(B8G8R8A8, kTileW, kTileH, false), true);
    PaintTile<KDSurfacePainter>(scene, screen);

    const VGScratchFolder scratch("vg_painters_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/tile.pdf";
    {
        LPDFWriter writer(path.c_str(), kLPaperSizeA4, 0, 72);
        ASSERT_TRUE(writer.IsOpen());
        writer.BeginPage();
        KDPainterTemplate<LPDFWriter> painter(writer);
        scene.view.DrawTile(painter, 0, 0, kTileMatrix);
        writer.EndPage();
        ASSERT_TRUE(writer.Close());
    }
    std::string report;
    EXPECT_EQ(VGRunTool({"qpdf", "--check", path}, &report), 0) << report;
    ASSERT_EQ(VGRunTool({"pdftoppm", "-r", "72", "-png", "-singlefile", path, dir + "/page"}), 0);
    LImageBuffer page;
    LProcessInterfaceVoid job;
    ASSERT_GT(LImage::Load(job, page, (dir + "/page.png").c_str(), 0), 0);
    ASSERT_GE(page.widthPixels, kTileW);
    EXPECT_TRUE(IsRed(At(page, 40, 30)));
    // Edges and glyphs are rasterised by another library: a few pixels may differ.
    EXPECT_LE(CountDifferent(screen, page, kTileW, kTileH, 60), kTileW * kTileH / 50);
}

TEST(Painters, VectorOutputRendersInRsvg)
{
    if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert missing";
    Scene scene;
    const VGScratchFolder scratch("vg_painters_");
    const std::string& dir = scratch.path;
    const std::string svg = dir + "/tile.svg";
    LProcessInterfaceVoid job;
    {
        LVectorImageWriter writer(job, svg.c_str(), kTileW, kTileH, 96);
        KDPainterTemplate<LVectorImageWriter> painter(writer);
        scene.view.DrawTile(painter, 0, 0, kTileMatrix);
        ASSERT_EQ(writer.Close(), LProcessResultSuccess);
    }
    ASSERT_EQ(VGRunTool({"rsvg-convert", "-o", dir + "/tile.png", svg}), 0);
    LImageBuffer picture;
    ASSERT_GT(LImage::Load(job, picture, (dir + "/tile.png").c_str(), 0), 0);
    EXPECT_TRUE(IsRed(At(picture, 40, 30)));
    EXPECT_FALSE(IsRed(At(picture, 70, 60)));
}

const char kBlueSquare[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
                           "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#0000ff\"/></svg>";

TEST(Painters, VectorImageFillsItsWholeUnitBoxAndRestoresTheTransform)
{
    if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert missing";
    LProcessInterfaceVoid job;
    LVectorImage image;
    LInputStreamBuffer stream(kBlueSquare, sizeof kBlueSquare - 1);
    ASSERT_EQ(LVectorImageLoadSVG(job, stream, image, 96), LProcessResultSuccess);
    const VGScratchFolder scratch("vg_painters_");
    const std::string& dir = scratch.path;
    const std::string svg = dir + "/image.svg";
    {
        LVectorImageWriter writer(job, svg.c_str(), 80, 80, 96);
        KDPainterTemplate<LVectorImageWriter> painter(writer);
        LMatrix<float> start;
        start.m30 = 0.5f;
        painter.TransformReset(start);
        painter.DrawImage(image, 10, 20, 30.7f, 40.2f);
        EXPECT_EQ(writer.currentTransform.m30, 0.5f);
        EXPECT_EQ(writer.currentTransform.m31, 0);
        EXPECT_EQ(writer.currentTransform.m00, 1);
        ASSERT_EQ(writer.Close(), LProcessResultSuccess);
    }
    ASSERT_EQ(VGRunTool({"rsvg-convert", "-o", dir + "/image.png", svg}), 0);
    LImageBuffer picture;
    ASSERT_GT(LImage::Load(job, picture, (dir + "/image.png").c_str(), 0), 0);
    // 30 x 40 at (10.5, 20): blue from x 11 to 40, y 20 to 59.
    EXPECT_TRUE(IsBlue(At(picture, 12, 21)));
    EXPECT_TRUE(IsBlue(At(picture, 39, 58)));
    EXPECT_FALSE(IsBlue(At(picture, 42, 40)));
    EXPECT_FALSE(IsBlue(At(picture, 25, 61)));
    EXPECT_FALSE(IsBlue(At(picture, 8, 40)));
}

TEST(Painters, PdfTextUsesThePaintersAlphaAndEmptyTextDrawsNothing)
{
    if (!HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
    const VGScratchFolder scratch("vg_painters_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/text.pdf";
    {
        LPDFWriter writer(path.c_str(), kLPaperSizeA4, 0, 72);
        ASSERT_TRUE(writer.IsOpen());
        writer.BeginPage();
        KDPainterTemplate<LPDFWriter> painter(writer);
        painter.TransformReset(LMatrix<float>());
        LFontAttributes font;
        snprintf(font.name, sizeof font.name, "DejaVu Sans");
        font.size = 60;
        font.unitKind = 1;
        painter.SetFont(font);
        painter.SetTextColor(LGuiColorAlpha(0, 0, 0, 128));
        EXPECT_EQ(writer.paintContext.textColour.alpha, 255);
        EXPECT_EQ(painter.textColour.alpha, 128);
        painter.DrawText("\xE2\x96\x88", 1, LPointTemplate<float>(10, 10));  // a full block
        painter.DrawText("\xE2\x96\x88", 0, LPointTemplate<float>(200, 10));
        writer.EndPage();
        ASSERT_TRUE(writer.Close());
    }
    ASSERT_EQ(VGRunTool({"pdftoppm", "-r", "72", "-png", "-singlefile", path, dir + "/page"}), 0);
    LImageBuffer page;
    LProcessInterfaceVoid job;
    ASSERT_GT(LImage::Load(job, page, (dir + "/page.png").c_str(), 0), 0);
    int darkest = 255, darkestEmpty = 255;
    for (int y = 10; y < 90; ++y) {
        for (int x = 10; x < 80; ++x) darkest = std::min(darkest, At(page, x, y).g);
        for (int x = 200; x < 280; ++x) darkestEmpty = std::min(darkestEmpty, At(page, x, y).g);
    }
    EXPECT_NEAR(darkest, 127, 12);
    EXPECT_EQ(darkestEmpty, 255);
}

TEST(Painters, VectorWriterTakesTheTextColourAndRecordsNoEmptyText)
{
    LProcessInterfaceVoid job;
    LVectorImageWriter writer(job, "", 10, 10, 96);
    KDPainterTemplate<LVectorImageWriter> painter(writer);
    painter.SetTextColor(LGuiColorRef(0x12FF, 0x3400, 0x56AB));
    EXPECT_EQ(writer.textBrush.colour.red, 0x1200);
    EXPECT_EQ(writer.textBrush.colour.blue, 0x5600);
    EXPECT_EQ(writer.textBrush.colour.alpha, 255);
    painter.SetTextColor(LGuiColorAlpha(0x1000, 0x2000, 0x3000, 77));
    EXPECT_EQ(writer.textBrush.colour.alpha, 77);
    painter.DrawText("abc", 0, LPointTemplate<float>(1, 1));
    EXPECT_EQ(writer.first, nullptr);
    painter.DrawText("abc", 3, LPointTemplate<float>(1, 1));
    EXPECT_NE(writer.first, nullptr);
    // Transform concatenates with the new matrix applying first.
    LMatrix<float> scale, shift;
    scale.m00 = scale.m11 = 2;
    shift.m30 = 5;
    painter.TransformReset(scale);
    painter.Transform(shift);
    EXPECT_EQ(writer.currentTransform.m30, 10);
    EXPECT_EQ(writer.currentTransform.m00, 2);
}

// Each segment is drawn in its own font, also where segments of one font follow one another
// and where a font comes back after another: a table of formats over one text, wrapped to lines
// of a few characters so that most fonts span several segments.
TEST(RichTextPaint, EachSegmentIsDrawnInItsOwnFont)
{
    struct FontsPainter : RecordingPainter {
        void SetFont(const LFontAttributes& font) override { current = font; }
        void DrawText(const char* text, unsigned long characters, LPointTemplate<float>) override
        {
            texts.emplace_back(text, characters);
            fonts.push_back(current);
        }
        LFontAttributes current;
        std::vector<std::pair<std::string, unsigned long>> texts;
        std::vector<LFontAttributes> fonts;
    };
    LRichTextArea text;
    text.AlterText(0, 0, "one two three four five six seven eight nine ten");
    text.SetBold(true, 4, 13);
    text.SetFontSize(20, 8, 18);
    text.SetItalic(true, 19, 23);
    text.SetUnderline(true, 24, 27);
    text.SetFontName("DejaVu Serif", 28, 33);
    text.SetBold(true, 40, 44);
    for (float width : {1.0f, 30.0f, 400.0f}) {
        SCOPED_TRACE(width);
        FontsPainter painter;
        text.Paint(painter, LBoundingBox2T<float>(0, 0, width, 200));
        ASSERT_EQ(painter.texts.size(), painter.fonts.size());
        ASSERT_GE(text.segments.size, painter.texts.size());
        size_t drawn = 0;
        for (uint64_t i = 0; i < text.segments.size; ++i) {
            const LRichTextAreaSegment& segment = text.segments[i];
            if (segment.start == segment.end) continue;
            ASSERT_LT(drawn, painter.fonts.size());
            const LFontAttributes want = text.TextSegmentToFontAttributes(segment);
            const LFontAttributes& got = painter.fonts[drawn];
            EXPECT_STREQ(got.name, want.name) << "segment " << i;
            EXPECT_EQ(got.size, want.size) << "segment " << i;
            EXPECT_EQ(got.unitKind, want.unitKind) << "segment " << i;
            EXPECT_EQ(got.style, want.style) << "segment " << i;
            ++drawn;
        }
        EXPECT_EQ(drawn, painter.texts.size());
        if (width < 10) EXPECT_GT(drawn, 20u);
    }
}

TEST(RichTextPaint, DrawsEachSegmentAndStopsAtOnePastTheText)
{
    LRichTextArea text;
    text.AlterText(0, 0, "Hello wide world");
    const LBoundingBox2T<float> box(0, 0, 200, 20);
    RecordingPainter all;
    text.Paint(all, box);
    ASSERT_GE(all.Count("DrawText"), 1);
    EXPECT_EQ(all.Count("SetFont"), all.Count("DrawText"));

    // The cached layout is reused for the same box: a segment that starts past the text ends
    // the painting there.
    ASSERT_GE(text.segments.size, 1u);
    text.segments[0].start = uint32_t(text.GetStringLength() + 3);
    text.segments[0].end = text.segments[0].start + 2;
    RecordingPainter stopped;
    text.Paint(stopped, box);
    EXPECT_EQ(stopped.Count("DrawText"), 0);
}

// A solid figure's rectangle filled without a path object has the pixels of the path's fill, at
// device scales 1 and 2, zooms, fractions, flips and turns, clipped or not, on and over the
// picture's edges, opaque or not; a gradient takes the path as before.
TEST(Painters, RectangleWithoutAPathHasThePathsPixels)
{
    std::mt19937 random(131);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto integer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    const int w = 41, h = 31;
    const uint64_t before = LPaintBoxesFilledOnImage();
    for (int n = 0; n < 2000; ++n) {
        SCOPED_TRACE(n);
        const double deviceScale = n % 2 ? 2 : 1;
        const int clip = integer(0, 3);  // none, one rectangle, two, one at a fraction
        const int cx = integer(-4, w), cy = integer(-4, h), cw = integer(0, w), ch = integer(0, h);
        // The view: a zoom of 0.1, 1 or 8 (or any), flipped now and then, turned now and then.
        const double zooms[] = {0.1, 1, 8, uniform(0.02, 20)};
        const double zoom = zooms[integer(0, 3)] * (integer(0, 5) == 0 ? -1 : 1);
        const float turn = integer(0, 7) == 0 ? float(uniform(-3.2, 3.2)) : 0;
        const float tx = float(uniform(-10, w + 10)), ty = float(uniform(-10, h + 10));
        // Half sizes of every kind: a screen's worth, sub-pixel, none, and far beyond cairo's range.
        const int size = integer(0, 9);
        Vec2<float> half(float(uniform(0, 3) * w / std::fabs(zoom)), float(uniform(0, 3) * h / std::fabs(zoom)));
        if (size == 0) half = Vec2<float>(float(uniform(0, 0.6) / std::fabs(zoom)), half.y);
        if (size == 1) half = Vec2<float>(0, half.y);
        if (size == 2) half = Vec2<float>(half.x, 3e7f);
        const LGuiColorAlpha colour(uint16_t(integer(0, 0xFFFF)), uint16_t(integer(0, 0xFFFF)),
                                    uint16_t(integer(0, 0xFFFF)), integer(0, 4) == 0 ? uint8_t(integer(0, 254)) : 255);
        KDSolidBrush solid(colour);
        KDLinearGradientBrush gradient;
        gradient.AppendStop(0, colour);
        gradient.AppendStop(1, LGuiColorAlpha(0, 0, 0xFFFF));
        const KDBrush& brush = integer(0, 9) == 0 ? static_cast<const KDBrush&>(gradient) : solid;
        const Mat2<float> view(float(zoom) * std::cos(turn), float(zoom) * std::sin(turn),
                               -float(zoom) * std::sin(turn), float(zoom) * std::cos(turn), tx, ty);
        cairo_surface_t* surfaces[2];
        for (cairo_surface_t*& s : surfaces) s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t a = n % 3 ? 255 : uint32_t(integer(0, 255));
                uint32_t v = a << 24;
                for (int shift = 0; shift < 24; shift += 8) v |= uint32_t(integer(0, int(a))) << shift;
                for (cairo_surface_t* s : surfaces)
                    reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                                size_t(y) * size_t(cairo_image_surface_get_stride(s)))[x] = v;
            }
        for (int i = 0; i < 2; ++i) {
            cairo_surface_mark_dirty(surfaces[i]);
            cairo_surface_set_device_scale(surfaces[i], deviceScale, deviceScale);
            cairo_t* cr = cairo_create(surfaces[i]);
            if (clip) {
                const double k = 1 / deviceScale;
                cairo_rectangle(cr, cx * k, cy * k, cw * k, ch * k);
                if (clip == 2) cairo_rectangle(cr, cx * k + 9, cy * k + 3, cw * k, ch * k);
                if (clip == 3) cairo_rectangle(cr, cx * k + 0.5, 0, 3.25, h);
                LPaintNoteClip();
                cairo_clip(cr);
            }
            LPaintContext ctx;
            ctx.cg = cr;
            {
                KDSurfacePainter painter(ctx);
                LPaintTextClipScope labels(ctx);
                painter.TransformReset(view.ToLMatrix());
                if (i == 0) {
                    brush.FillRectangle(painter, half);
                } else {
                    // The path road.
                    LGraphicsPath path;
                    path.SetRectangle(-half.x, -half.y, 2 * half.x, 2 * half.y);
                    brush.FillPath(painter, path, half, 1, 1);
                }
            }
            ctx.cg = nullptr;
            cairo_destroy(cr);
            cairo_surface_flush(surfaces[i]);
        }
        const int differing = VGTestDifferingRows(surfaces[0], surfaces[1], w, h);
        EXPECT_EQ(differing, 0) << "half " << half.x << " " << half.y << " zoom " << zoom << " turn " << turn
                                << " at " << tx << " " << ty << " clip " << clip << " device " << deviceScale;
        for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
        if (differing) break;
    }
    // Many took the road straight onto the image.
    EXPECT_GT(LPaintBoxesFilledOnImage() - before, uint64_t(200));
}

}  // namespace

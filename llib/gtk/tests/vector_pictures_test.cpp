// Icons and pictures of our own (subpaths and arcs; gradients in bounding-box and user-space
// units, radial stop order, spread methods; skews, clip paths and percentage colours):
// rasterised by us and by rsvg-convert they agree; one drawing looks the same on the screen,
// in our PDF and in our SVG.
#include <gtest/gtest.h>

#include <string>

#include "llib/gen/stream.h"
#include "llib/graphics/imageiterator.h"
#include "llib/graphics/vectorimagewriter.h"
#include "llib/gtk/pdf.h"
#include "llib/gtk/recordingsurface.h"
#include "llib/gtk/vectorrender.h"
#include "vector_compare.h"

namespace {

bool LoadText(const std::string& text, LVectorImage& image)
{
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    return LVectorImageLoadSVG(job, stream, image, 96) == LProcessResultSuccess;
}

// The picture over opaque white, as a PDF viewer shows a page.
void OverWhite(LImageBuffer& picture)
{
    LImageIterator it(picture, LImageScanOrder0);
    for (; it.IsValid(); it.Next()) {
        const LPixelColour c = it.Read();
        const int a = c.GetAlpha();
        auto over = [a](int v) { return uint8_t((v * a + 255 * (255 - a) + 127) / 255); };
        it.Write(LPixelColour(255, over(c.GetRed()), over(c.GetGreen()), over(c.GetBlue())));
    }
}

// The top-left w by h pixels of a picture.
bool TopLeft(const LImageBuffer& from, int w, int h, LImageBuffer& out)
{
    if (from.widthPixels < w || from.heightPixels < h) return false;
    LImageFormat format(B8G8R8A8, w, h, false);
    format.SetDefaultAlignment();
    out.AllocateNewBuffer(format);
    LImageIterator to(out, LImageScanOrder0);
    LImageConstIterator it(from, LImageScanOrder0);
    for (int y = 0; y < from.heightPixels && y < h; ++y)
        for (int x = 0; x < from.widthPixels; ++x, it.Next())
            if (x < w) {
                to.Write(it.Read());
                to.Next();
            }
    return true;
}

LPixelColour At(const LImageBuffer& b, int x, int y)
{
    LImageConstIterator it(b, LImageScanOrder0);
    for (int i = 0; i < y * b.widthPixels + x; ++i) it.Next();
    return it.Read();
}

}  // namespace

namespace {

struct PictureCase {
    const char* file;  // below the test data folder
    int width, height;  // the raster size; 0: the picture's own
};

// Small icons (a 16-unit view box, several subpaths, arcs right after moves, packed arc
// flags) at 256 x 256, and pictures of 200 x 120 at their own size.
const PictureCase kPictures[] = {
    {"icons/square-check", 256, 256},         {"icons/circle-x", 256, 256},
    {"icons/digit-one-square", 256, 256},     {"icons/packed-flags", 256, 256},
    {"icons/stroked-arcs", 256, 256},         {"icons/rounded-ring", 256, 256},
    {"pictures/bbox-linear", 0, 0},           {"pictures/bbox-linear-diagonal", 0, 0},
    {"pictures/bbox-radial-ellipse", 0, 0},   {"pictures/user-space", 0, 0},
    {"pictures/spread-pad", 0, 0},            {"pictures/spread-reflect", 0, 0},
    {"pictures/spread-repeat", 0, 0},         {"pictures/skew-x", 0, 0},
    {"pictures/skew-y-scaled-group", 0, 0},   {"pictures/clip-outside-defs", 0, 0},
    {"pictures/clip-rule-nonzero", 0, 0},     {"pictures/rgb-percent", 0, 0},
};

}  // namespace

TEST(VectorPictures, AgreeWithRsvg)
{
    if (!VGToolAvailable("rsvg-convert")) GTEST_SKIP() << "rsvg-convert missing";
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(VG_TEST_DATA) + "/" + c.file + ".svg";
        LProcessInterfaceVoid job;
        LVectorImage image;
        ASSERT_EQ(LVectorImageFileLoad(job, path.c_str(), image), LProcessResultSuccess);
        LVectorImageImageBufferSaveData data;
        data.width = c.width;
        data.height = c.height;
        LImageBuffer ours, theirs;
        ASSERT_EQ(LVectorImageSaveImageBuffer(job, ours, image, data), LProcessResultSuccess);
        ASSERT_TRUE(VGRsvgRaster(path, ours.widthPixels, ours.heightPixels, theirs));
        EXPECT_TRUE(VGRastersAgree(ours, theirs, 0.01, 2.0));
    }
}

// A linear gradient, a radial one (white at its centre) and a clip path.
const char* const kDrawing =
    "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='120' viewBox='0 0 200 120'><defs>"
    "<linearGradient id='l' x1='0' y1='0' x2='1' y2='0'><stop offset='0' stop-color='#ff8000'/>"
    "<stop offset='1' stop-color='#0040ff'/></linearGradient>"
    "<radialGradient id='r'><stop offset='0' stop-color='#ffffff'/><stop offset='1' stop-color='#008000'/>"
    "</radialGradient><clipPath id='c'><circle cx='50' cy='60' r='45'/></clipPath></defs>"
    "<rect x='0' y='0' width='100' height='120' fill='url(#l)' clip-path='url(#c)'/>"
    "<ellipse cx='150' cy='60' rx='45' ry='55' fill='url(#r)'/></svg>";

TEST(VectorPictures, OneDrawingOnTheScreenInPdfAndInSvg)
{
    if (!VGToolAvailable("rsvg-convert") || !VGToolAvailable("pdftoppm")) GTEST_SKIP() << "tools missing";
    LVectorImage image;
    ASSERT_TRUE(LoadText(kDrawing, image));
    LProcessInterfaceVoid job;
    LVectorImageImageBufferSaveData data;
    data.width = 200;
    data.height = 120;

    LImageBuffer screen;
    ASSERT_EQ(LVectorImageSaveImageBuffer(job, screen, image, data), LProcessResultSuccess);
    // The radial gradient is white at its centre and green at its rim.
    EXPECT_GT(At(screen, 150, 60).GetRed(), 230);
    EXPECT_LT(At(screen, 150, 8).GetRed(), 60);

    const VGScratchFolder scratch("vg_vector_compare_");
    const std::string& dir = scratch.path;
    const std::string pdf = dir + "/drawing.pdf", svg = dir + "/drawing.svg";
    {
        LPDFWriter writer(pdf.c_str(), kLPaperSizeA4, 0, 72);
        writer.BeginPage();
        LVectorImageImageBufferSaveData page = data;
        page.dpi = 72;
        EXPECT_EQ(LVectorImageSaveSurfaceRender(job, writer, image, page), LProcessResultSuccess);
        writer.EndPage();
        ASSERT_TRUE(writer.Close());
    }
    {
        LVectorImageWriter writer(job, svg.c_str(), 200, 120, 96);
        EXPECT_EQ(LVectorImageSaveSurfaceRender(job, writer, image, data), LProcessResultSuccess);
        ASSERT_EQ(writer.Close(), LProcessResultSuccess);
    }

    LImageBuffer fromSvg;
    ASSERT_TRUE(VGRsvgRaster(svg, 200, 120, fromSvg));
    {
        SCOPED_TRACE("SVG read back by rsvg-convert");
        EXPECT_TRUE(VGRastersAgree(screen, fromSvg, 0.01, 2.0));
    }

    LImageBuffer page, fromPdf;
    ASSERT_TRUE(VGPdfRaster(pdf, 72, page));
    ASSERT_TRUE(TopLeft(page, 200, 120, fromPdf));
    LImageBuffer screenOnWhite;
    ASSERT_TRUE(LImageBufferAllocateAndCopy(screenOnWhite, screen));
    OverWhite(screenOnWhite);
    {
        SCOPED_TRACE("PDF read back by pdftoppm");
        // Poppler draws clip edges without antialiasing: the rims of the two figures, some 600
        // pixels, may differ more.
        EXPECT_TRUE(VGRastersAgree(screenOnWhite, fromPdf, 0.035, 6.0));
    }
}

// The SVG text of a vector image with a radial gradient as documents stored it before radial
// stops were counted from the rim in the model: it keeps its white centre.
TEST(VectorPictures, StoredRadialGradientKeepsItsLook)
{
    const std::string stored =
        "<?xml version='1.0' standalone='no'?>\r\n<svg width='26.458334mm' height='26.458334mm' "
        "viewBox='0.000000 0.000000 100.000000 100.000000' xmlns='http://www.w3.org/2000/svg' "
        "xmlns:xlink='http://www.w3.org/1999/xlink' version='1.1'><defs><radialGradient "
        "id='RadialGradient000001' gradientUnits='userSpaceOnUse' cx='50.000000' cy='50.000000' r='40.000000' "
        "spreadMethod='pad'><stop offset='0.000000' stop-color='#ffffff' stop-opacity='1.000000'/><stop "
        "offset='1.000000' stop-color='#008000' stop-opacity='1.000000'/></radialGradient></defs><g "
        "transform='matrix(1.000000,0.000000,0.000000,1.000000,0.000000,0.000000)'><circle cx='50.000000' "
        "cy='50.000000' r='40.000000' stroke='none' fill='url(#RadialGradient000001)' fill-rule='nonzero' "
        "fill-opacity='1.000000'/></g></svg>";
    LVectorImage image;
    ASSERT_TRUE(LoadText(stored, image));
    LProcessInterfaceVoid job;
    LImageBuffer picture;
    ASSERT_EQ(LVectorImageSaveImageBuffer(job, picture, image, LVectorImageImageBufferSaveData()),
              LProcessResultSuccess);
    const LPixelColour centre = At(picture, 50, 50), rim = At(picture, 50, 12);
    EXPECT_GT(centre.GetRed(), 240);
    EXPECT_GT(centre.GetBlue(), 240);
    EXPECT_LT(rim.GetRed(), 40);
    EXPECT_GT(rim.GetGreen(), 100);

    // Written again and read back, it is the same picture.
    LStringLongTemplate<char> again;
    ASSERT_EQ(LVectorImageSaveSVG(job, again, image), LProcessResultSuccess);
    LVectorImage reread;
    ASSERT_TRUE(LoadText(again.GetBuffer(), reread));
    LImageBuffer second;
    ASSERT_EQ(LVectorImageSaveImageBuffer(job, second, reread, LVectorImageImageBufferSaveData()),
              LProcessResultSuccess);
    EXPECT_TRUE(VGRastersAgree(picture, second, 0.0, 0.5));
}

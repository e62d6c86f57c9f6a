// Raster export: image sizes from resolution, margin and scale; the background; straight alpha
// in the file; the size checks before anything is allocated; every writable format read back by
// ImageMagick; what a cancelled or failed export leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "llib/gen/settings.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"
#include "llib/gtk/imagebufferpainter.h"
#include "painter.h"
#include "ui_export_fixture.h"

namespace {

// A test sets the dialog's answer, calls an export, then reads what the host recorded (jobs,
// notices, alerts) and the file. The records pile up over several exports within one test.
class ExportImageTest : public ExportTest {
protected:
    // Answers the dialog with these values.
    void Answer(int dpi, int margin, bool colour, uint16_t r = 0xFF00, uint16_t g = 0xFF00, uint16_t b = 0xFF00)
    {
        // The lambda copies the values because the dialog is opened by the export, after Answer
        // has returned. Returning true accepts the dialog. Colour channels carry the 8-bit value
        // in their high byte, so 0xFF00 reads back as 255.
        host.imageDialog = [=](KDExportImageDialog& d) {
            d.resolution = dpi;
            d.margin = margin;
            d.colourBackground = colour;
            d.colour[0] = r;
            d.colour[1] = g;
            d.colour[2] = b;
            return true;
        };
    }
};

TEST_F(ExportImageTest, SizesFollowResolutionMarginAndScale)
{
    // Each side is rounded up before the margin is added. Margin 10 adds 20 pixels, but margin 0
    // still adds 2, so the last term is not simply twice the margin.
    const struct {
        int dpi, margin;
        float scale;
        const char* size;
    } cases[] = {
        {72, 0, 1, "286 144"},    // ceil(283.46) + 2, ceil(141.73) + 2
        {72, 10, 1, "304 162"},   // 284 + 20, 142 + 20
        {300, 0, 1, "1184 593"},  // ceil(1181.1) + 2, ceil(590.55) + 2
        {72, 0, 2, "569 286"},    // ceil(566.93) + 2, ceil(283.46) + 2
    };
    // The size comes from the extent of the shapes, so the offset 20, 30 must not show in it. 100
    // mm at 72 dpi is 100 / 25.4 * 72 = 283.46 pixels.
    AddRectangle(20, 30, 100, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, margin " + std::to_string(c.margin));
        Document().fScale = c.scale;
        Answer(c.dpi, c.margin, true);
        const std::string path = Out("size.png");
        ASSERT_TRUE(KDExportImage(host, path.c_str(), "", ""));
        EXPECT_EQ(ImageSize(path), c.size);
    }
    // The four exports write to the same path, yet each one adds its own job and its own notice.
    EXPECT_EQ(host.jobs, std::vector<std::string>(4, "Exporting Image"));
    EXPECT_EQ(host.notices.size(), 4u);
    EXPECT_TRUE(host.alerts.empty());
}

TEST_F(ExportImageTest, MarginPutsTheDiagramInFromTheCorner)
{
    AddRectangle(20, 30, 100, 50, LGuiColorAlpha(0, 0, 0xFF00));
    Answer(72, 10, true, 0xFF00, 0xFF00, 0xFF00);
    const std::string path = Out("margin.png");
    ASSERT_TRUE(KDExportImage(host, path.c_str(), "", ""));
    // With a margin of 10 the shape begins at pixel 10. The samples at 9 and 11 lie on either side
    // of that edge and leave out the pixel on it.
    EXPECT_EQ(Pixel(path, 9, 9), "255,255,255,255");
    EXPECT_EQ(Pixel(path, 11, 11), "0,0,255,255");
    EXPECT_EQ(Pixel(path, 291, 149), "0,0,255,255");  // 10 + 283.46 across, 10 + 141.73 down
    // The shape ends at 293.46 across and 151.73 down, so 295, 153 is background again, still
    // inside the 304 by 162 picture.
    EXPECT_EQ(Pixel(path, 295, 153), "255,255,255,255");
    EXPECT_EQ(Mode(path), CreationMode());
    // The status names the file without its folder.
    EXPECT_EQ(host.job.status, std::vector<std::string>{"Exporting \"margin.png\"..."});
}

TEST_F(ExportImageTest, TransparentPNGHoldsStraightAlpha)
{
    // Unlike the colour channels, alpha is given in 8 bits: 128 is about half.
    AddRectangle(0, 0, 100, 50, LGuiColorAlpha(0xFF00, 0, 0, 128));
    Answer(72, 10, false);
    const std::string path = Out("clear.png");
    ASSERT_TRUE(KDExportImage(host, path.c_str(), "", ""));
    // Only the text after the last comma, the alpha, is compared, because the colour of a fully
    // transparent pixel means nothing.
    EXPECT_EQ(Pixel(path, 2, 2).substr(Pixel(path, 2, 2).rfind(',') + 1), "0");
    const std::string inside = Pixel(path, 100, 60);
    // Straight alpha: the red stays full; premultiplied it would read about 128.
    EXPECT_TRUE(inside == "255,0,0,128" || inside == "255,0,0,127") << inside;
}

// The colour type in a PNG file's header: 2 for RGB, 6 for RGB with alpha.
int PNGColourType(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return -1;
    // The colour type is at offset 25: 8 bytes of signature, 4 of chunk length, 4 of chunk type, 4
    // each for width and height, then 1 for the bit depth.
    unsigned char header[26] = {};
    const size_t n = fread(header, 1, sizeof header, f);
    fclose(f);
    // A missing or short file gives -1, which matches no colour type, so the caller's comparison
    // fails instead of reading bytes that were not in the file.
    return n == sizeof header ? header[25] : -1;
}

TEST_F(ExportImageTest, OpaqueBackgroundsAreWrittenAsRGBAndTransparentOnesAsRGBA)
{
    // The alpha of 200 makes the background show through, so the opaque file has to hold blended
    // colours and cannot pass by merely dropping the alpha channel.
    AddRectangle(0, 0, 100, 50, LGuiColorAlpha(0xFF00, 0, 0, 200));
    AddRectangle(40, 20, 60, 40, LGuiColorAlpha(0, 0x8000, 0xFF00));
    const std::string opaque = Out("opaque.png"), clear = Out("clear.png");
    Answer(72, 10, true);
    ASSERT_TRUE(KDExportImage(host, opaque.c_str(), "", ""));
    Answer(72, 10, false);
    ASSERT_TRUE(KDExportImage(host, clear.c_str(), "", ""));
    EXPECT_EQ(PNGColourType(opaque), 2);
    EXPECT_EQ(PNGColourType(clear), 6);
    // The comparison below goes pixel by pixel and only means something for pictures of equal
    // size.
    ASSERT_EQ(ImageSize(opaque), ImageSize(clear));
    // The transparent picture laid on white is the opaque one, to rounding at the edges.
    const std::string largest =
        Tool({"convert", opaque, "(", clear, "-background", "white", "-flatten", ")", "-compose", "difference",
              "-composite", "-format", "%[fx:int(255*maxima+0.5)]", "info:"});
    // std::stoi throws on an empty string, so a run of the tool that printed nothing has to stop
    // the test here.
    ASSERT_FALSE(largest.empty());
    // The number is the largest difference found anywhere, on a scale of 0 to 255.
    EXPECT_LE(std::stoi(largest), 2);
    EXPECT_EQ(Pixel(opaque, 2, 2), "255,255,255,255");
    EXPECT_EQ(Pixel(clear, 2, 2).substr(Pixel(clear, 2, 2).rfind(',') + 1), "0");
}

// The export draws in place on its picture; the file holds what drawing on a working copy of
// the cleared picture and writing it back gives, pixel for pixel, on both backgrounds.
TEST_F(ExportImageTest, InPlaceDrawingGivesThePictureOfTheCopyPainter)
{
    AddRectangle(0, 0, 100, 50, LGuiColorAlpha(0xFF00, 0, 0, 128));
    // This shape overlaps the first, and its fill and stroke are translucent as well, so pixels
    // get blended several times and a difference in blending between the two ways of drawing can
    // show.
    KDSymbol* framed = AddRectangle(30, 10, 40, 30, LGuiColorAlpha(0, 0x8000, 0xFF00, 200));
    framed->pStroke = new KDStroke;
    framed->pStroke->fWidth = 1.5f;
    framed->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 160));
    // The stroke was set directly on the symbol, so the document is updated before the scene
    // bounds are read. The expected size and the matrix below both depend on them.
    window->editor.UpdateDocument();
    KDDocumentView& view = *window->editor.view;
    const LBoundingBox2T<float> bounds = view.GetSceneBounds();
    // Pixels per millimetre: 72 dpi times 0.03937 inches per millimetre is 2.8346, times the
    // document's scale.
    const float k = float(72 * 0.0393700787) * Document().fScale;
    // This repeats the export's own sizing for a margin of 10. A width of 100 mm gives 283.46,
    // rounded up to 284, plus 20 makes 304.
    const int width = int(std::ceil(double((bounds.right - bounds.left) * k))) + 20;
    const int height = int(std::ceil(double((bounds.bottom - bounds.top) * k))) + 20;
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "opaque" : "transparent");
        // Three different channel values make swapped channels visible. In 8 bits they are FF, C0
        // and 80, the opaque clear colour used for the copy below.
        Answer(72, 10, colour, 0xFF00, 0xC000, 0x8000);
        const std::string path = Out("inplace.png");
        ASSERT_TRUE(KDExportImage(host, path.c_str(), "", ""));
        LImageBuffer written;
        LProcessInterfaceVoid job;
        ASSERT_NE(LImage::Load(job, written, path.c_str(), 1000), 0);
        // The iterators below advance in step, so with different sizes they would compare
        // unrelated pixels.
        ASSERT_EQ(written.widthPixels, width);
        ASSERT_EQ(written.heightPixels, height);

        LImageBuffer copied(LImageFormat(B8G8R8A8, width, height, false), true);
        // The value reads as alpha, red, green, blue. The transparent picture starts as white with
        // alpha 0.
        ASSERT_EQ(copied.Clear(LPixelColour(colour ? 0xFFFFC080u : 0x00FFFFFFu)), LProcessResultSuccess);
        {
            // The inner block destroys both painters before the pixels are compared, since the
            // drawing is done on a working copy that must first be written back to the picture.
            LImageBufferPainter surface(copied);
            KDSurfacePainter painter(surface.GetPaintContext());
            // The clip box is the whole picture. The matrix scales by k and takes the left top
            // corner of the bounds to 10, 10: k * left + 10 - k * left = 10.
            view.Draw(view.GetRootNode(), painter, LBoundingBox2T<float>(0, 0, float(width), float(height)),
                      Mat2<float>(k, 0, 0, k, 10 - k * bounds.left, 10 - k * bounds.top), nullptr);
        }
        LImageConstIterator got(written, LImageScanOrder0), want(copied, LImageScanOrder0);
        int differing = 0;
        for (; got.IsValid() && want.IsValid(); got.Next(), want.Next()) {
            const LPixelColour g = got.Read(), w = want.Read();
            // A transparent pixel has no colour to compare.
            const bool same = w.GetAlpha() == 0 ? g.GetAlpha() == 0 : g == w;
            // Every differing pixel is counted, but only the first three are printed, so a wholly
            // wrong picture does not flood the log.
            if (!same && ++differing <= 3) ADD_FAILURE() << std::hex << g.value << " for " << w.value;
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(ExportImageTest, TransparencyDependsOnTheExtension)
{
    AddRectangle(0, 0, 10, 10);
    // The mixed case shows that case is ignored. The jpg2 row shows that the whole extension is
    // compared: matching only its first letters would treat it as JPG and refuse transparency.
    const struct {
        const char* name;
        bool transparency;
    } cases[] = {{"a.JPG", false}, {"a.PNG", true}, {"a.Tiff", true}, {"a.tif", true},
                 {"a.gif", true},  {"a.bmp", true}, {"a.jpg2", true}, {"a.tga", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host notes the transparency flag when the dialog opens, so cancelling is enough to
        // test it and no picture has to be made.
        host.imageDialog = [](KDExportImageDialog&) { return false; };
        EXPECT_FALSE(KDExportImage(host, Out(c.name).c_str(), "", ""));
        EXPECT_EQ(host.imageTransparency, c.transparency);
        EXPECT_FALSE(Exists(Out(c.name)));
    }
    // A cancelled dialog ends the export before a job starts, so there is nothing to report
    // either.
    EXPECT_TRUE(host.jobs.empty());
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(ExportImageTest, VectorPathsOpenNoDialog)
{
    AddRectangle(0, 0, 100, 50);
    ASSERT_TRUE(KDExportImage(host, Out("a.svg").c_str(), "", ""));
    EXPECT_TRUE(Exists(Out("a.svg")));
    // Not written here: the answer says so.
    EXPECT_FALSE(KDExportImage(host, Out("b.EMF").c_str(), "", ""));
    EXPECT_FALSE(Exists(Out("b.EMF")));
    EXPECT_EQ(host.imageDialogs, 0);
    // The job starts for the EMF path too; the failure comes only after that.
    EXPECT_EQ(host.jobs, (std::vector<std::string>{"Exporting Vector Image", "Exporting Vector Image"}));
}

TEST_F(ExportImageTest, EmptyDiagramIsRefused)
{
    // The dialog would be accepted, so the refusal can only come from the empty document.
    Answer(72, 0, true);
    EXPECT_FALSE(KDExportImage(host, Out("empty.png").c_str(), "", ""));
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].text, "Can not export empty diagram.");
    EXPECT_EQ(host.alerts[0].caption, "Export Image");
    EXPECT_EQ(host.alerts[0].style, 2);
    EXPECT_FALSE(Exists(Out("empty.png")));
    EXPECT_TRUE(host.jobs.empty());
}

TEST_F(ExportImageTest, TooLargeForTheHeapIsRefusedIn64Bits)
{
    AddRectangle(0, 0, 100, 50);
    const struct {
        const char* what;
        int dpi;
        float scale;
        // The free memory the host reports, in bytes. A need equal to it is still refused, as the
        // first row shows; one byte more lets the export through.
        uint64_t heap;
        bool refused;
    } cases[] = {
        // 286 x 144 x 16 = 658,944 bytes: the limit is strict.
        {"just below the need", 72, 1, 658944, true},
        {"just above the need", 72, 1, 658945, false},
        // 393,703 x 196,853 x 16 is about 1.24e12: wrapped to 32 bits it would look small.
        {"wraps in 32 bits", 1000, 100, uint64_t(1) << 40, true},
    };
    // In the last row the need is above 2^40, about 1.1e12. A product cut to 32 bits stays below
    // 4.3e9 and would wrongly pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The host keeps alerts from earlier rows, and the check below expects exactly one.
        host.alerts.clear();
        Document().fScale = c.scale;
        host.freeHeap = c.heap;
        Answer(c.dpi, 0, true);
        const std::string path = Out("large.png");
        // The second row leaves a file at this path, which would make the third row's check for a
        // missing file fail.
        std::remove(path.c_str());
        EXPECT_EQ(KDExportImage(host, path.c_str(), "", ""), !c.refused);
        if (c.refused) {
            ASSERT_EQ(host.alerts.size(), 1u);
            EXPECT_EQ(host.alerts[0].text, "Image is too large, please reduce dpi and try again.");
            EXPECT_FALSE(Exists(path));
        }
        else {
            EXPECT_TRUE(host.alerts.empty());
            EXPECT_TRUE(Exists(path));
        }
    }
}

TEST_F(ExportImageTest, PathTooLongIsAnErrorNotACut)
{
    AddRectangle(0, 0, 10, 10);
    Answer(72, 0, true);
    // The name alone has 284 characters. The export has to answer with an alert before any job
    // starts, instead of going on with a shortened path.
    const std::string path = Path(std::string(280, 'p') + ".png");
    EXPECT_FALSE(KDExportImage(host, path.c_str(), "", ""));
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].caption, "Export Image");
    EXPECT_TRUE(host.jobs.empty());
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(ExportImageTest, EveryWritableFormatReadsBack)
{
    AddRectangle(0, 0, 40, 20, LGuiColorAlpha(0, 0x8000, 0));
    Answer(72, 0, true);
    const LImageCodecVetoerDefault vetoer;
    int formats = 0;
    for (const LImageCodecFileExtInfo& row : arImageCodecFileExtInfo) {
        // The validity test comes first because the codec's id is then used as an index into the
        // codec table.
        if (!row.codec.IsValid() || !arImageCodecInfo[row.codec.id].canSave ||
            !vetoer.IsEnabled(row.codec, kLImageIOTypeSave))
            continue;
        SCOPED_TRACE(row.extension);
        const std::string path = Out(std::string("all") + row.extension);
        ASSERT_TRUE(KDExportImage(host, path.c_str(), "", "")) << (host.job.errors.empty() ? "" : host.job.errors.back());
        // 40 mm is 113.39 pixels, so 114 + 2 = 116; 20 mm is 56.69, so 57 + 2 = 59.
        EXPECT_EQ(ImageSize(path), "116 59");
        ++formats;
    }
    // Without this lower bound the test would pass even if every row were skipped.
    EXPECT_GE(formats, 5);
}

TEST_F(ExportImageTest, FailedEncodeLeavesTheOldFile)
{
    AddRectangle(0, 0, 100, 50);
    Answer(72, 0, true);
    const std::string path = Write("out/old.png", "previous bytes");
    // Set only after the old file has been written, so that the failure meets the export alone.
    FailWrites();
    EXPECT_FALSE(KDExportImage(host, path.c_str(), "", ""));
    // The hook is not tied to any object, so it is removed at once; left in place it would reach
    // writes made after this test.
    LOutputStreamFileSetWriteHook(nullptr, nullptr);
    EXPECT_EQ(Read("out/old.png"), "previous bytes");
    EXPECT_FALSE(host.job.errors.empty());
    EXPECT_TRUE(host.notices.empty());
    // Nothing is left beside it.
    EXPECT_EQ(Tool({"ls", "-A", Path("out")}), "old.png\n");
}

TEST_F(ExportImageTest, StopBeforeEncodingWritesNothing)
{
    AddRectangle(0, 0, 100, 50);
    Answer(72, 0, true);
    host.job.stopAfter = 0;
    EXPECT_FALSE(KDExportImage(host, Out("stopped.png").c_str(), "", ""));
    EXPECT_FALSE(Exists(Out("stopped.png")));
    // Stopping is the user's choice and not an error, so it raises no alert, and without a file
    // there is no notice.
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(ExportImageTest, WithoutDocumentNothingHappens)
{
    host.window = nullptr;
    EXPECT_FALSE(KDExportImage(host, Out("none.png").c_str(), "", ""));
    EXPECT_EQ(host.imageDialogs, 0);
    // This call returns nothing, so its doing nothing shows only in the empty job list and the
    // empty folder below.
    KDExportPDF(host, Out("none.pdf").c_str(), true);
    EXPECT_FALSE(KDExportVector(host, Out("none.svg").c_str()));
    EXPECT_TRUE(host.jobs.empty());
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_EQ(Tool({"ls", "-A", Path("out")}), "");
}

TEST_F(ExportImageTest, NoticeCarriesTheFolderButtonWithItsVariant)
{
    AddRectangle(0, 0, 10, 10);
    Answer(72, 0, true);
    ASSERT_TRUE(KDExportImage(host, Out("a.png").c_str(), "", ""));
    // The variant is set between two exports in the same host, so it must be looked up for each
    // export and not remembered from the first.
    host.variants["VELLUMGRAPHExportopenfolderon"] = true;
    ASSERT_TRUE(KDExportImage(host, Out("b.png").c_str(), "", ""));
    EXPECT_EQ(host.notices, (std::vector<bool>{false, true}));
}

}  // namespace

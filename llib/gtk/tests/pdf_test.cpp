// The PDF surface: page sizes and document information as pdfinfo reads them, the top-left user
// space checked on pixels from pdftoppm, transforms, qpdf's structure check, and files that
// cannot be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "llib/graphics/image.h"
#include "../../gen/tests/toolrun.h"
#include "llib/gtk/pdf.h"
#include "llib/gtk/vectorrender.h"
#include "llib/gui/graphicspath.h"
#include "../../gen/tests/scratchfolder.h"


namespace {

// The shell's own lookup decides: exit status 0 means the tool is on the path, and the output is
// thrown away. The name goes into the command as it stands, so it has to be one plain word. Tests
// call this first and skip where a tool is missing.
bool HaveTool(const char* name)
{
    const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// Runs a tool with an argument vector; its standard output, and its exit status in status.
std::string Capture(std::vector<const char*> args, int& status)
{
    std::string out;
    // The status of the latest run replaces the earlier one, so one variable serves several calls
    // as long as each is checked before the next.
    status = VGRunTool(std::vector<std::string>(args.begin(), args.end()), &out);
    return out;
}

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, which a comparison with expected content then catches.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The value of one "Name: value" line of pdfinfo's report, without the padding.
std::string Field(const std::string& info, const std::string& name)
{
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line)) {
        // The colon is part of the match, so a name fits only as a whole: "Pages" looks for
        // "Pages:" and passes over the line "Page size: ...".
        if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
        // The search starts behind the colon. For "Pages:    1" it starts at index 6 and finds the
        // "1"; a line with nothing but blanks there gives npos and so an empty value.
        const size_t start = line.find_first_not_of(' ', name.size() + 1);
        return start == std::string::npos ? "" : line.substr(start);
    }
    // A missing field looks the same as an empty one; both fail a comparison with real text.
    return "";
}

// Writes a one-page document; false when the writer reports a failure.
bool WritePage(const std::string& path, LPaperSizeID paper, LPaperSizeOrientation orientation)
{
    LPDFWriter writer(path.c_str(), paper, orientation, 72);
    if (!writer.IsOpen()) return false;
    writer.BeginPage();
    writer.EndPage();
    // Close() has the last word on success, because a writer that opened can still fail while the
    // document is completed.
    return writer.Close();
}

TEST(PdfWriter, PageSizesAndDocumentInformation)
{
    if (!HaveTool("pdfinfo")) GTEST_SKIP() << "pdfinfo missing";
    struct Case {
        LPaperSizeID paper;
        LPaperSizeOrientation orientation;
        const char* size;
    } cases[] = {
        {kLPaperSizeA4, 0, "595 x 841 pts"},
        {kLPaperSizeA4, 1, "841 x 595 pts"},
        {0, 0, "595 x 841 pts"},  // unknown id: A4
    };
    const VGScratchFolder scratch("vg_pdf_");
    const std::string& dir = scratch.path;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << "/" << c.orientation);
        // Each case writes over the same file, so the document must be closed before pdfinfo reads
        // it and before the next case starts.
        const std::string path = dir + "/info.pdf";
        ASSERT_TRUE(WritePage(path, c.paper, c.orientation));
        int status = 0;
        const std::string info = Capture({"pdfinfo", path.c_str()}, status);
        EXPECT_EQ(status, 0);
        // Just the beginning is compared, since pdfinfo may put the paper's name after the size.
        EXPECT_EQ(Field(info, "Page size").substr(0, strlen(c.size)), c.size) << info;
        EXPECT_EQ(Field(info, "Title"), "QNV PDF File");
        EXPECT_EQ(Field(info, "Creator"), "QNV Software");
        EXPECT_EQ(Field(info, "Pages"), "1");
    }
    // The page size is known from construction on, already turned for orientation 1, and closing
    // without having begun a page still succeeds.
    LPDFWriter writer((dir + "/size.pdf").c_str(), kLPaperSizeA4, 1, 72);
    EXPECT_FLOAT_EQ(writer.pageWidth, 841);
    EXPECT_FLOAT_EQ(writer.pageHeight, 595);
    EXPECT_TRUE(writer.Close());
}

TEST(PdfWriter, TransformGetReturnsWhatTransformResetSet)
{
    const VGScratchFolder scratch("vg_pdf_");
    const std::string& dir = scratch.path;
    LPDFWriter writer((dir + "/t.pdf").c_str(), kLPaperSizeA4, 0, 72);
    ASSERT_TRUE(writer.IsOpen());
    writer.BeginPage();
    // The scales differ from each other and the two off-diagonal values differ in sign, so swapped
    // or transposed members cannot pass unnoticed.
    LMatrix<float> m;
    m.m00 = 2;
    m.m01 = 0.5f;
    m.m10 = -0.5f;
    m.m11 = 3;
    m.m30 = 10;
    m.m31 = 20;
    writer.TransformReset(m);
    LMatrix<float> got;
    writer.TransformGet(got);
    EXPECT_NEAR(got.m00, 2, 1e-5);
    EXPECT_NEAR(got.m01, 0.5, 1e-5);
    EXPECT_NEAR(got.m10, -0.5, 1e-5);
    EXPECT_NEAR(got.m11, 3, 1e-5);
    EXPECT_NEAR(got.m30, 10, 1e-4);
    EXPECT_NEAR(got.m31, 20, 1e-4);
    writer.EndPage();
    EXPECT_TRUE(writer.Close());
}

TEST(PdfWriter, FilledRectangleLandsTopLeftAndTheFilePassesQpdf)
{
    if (!HaveTool("pdftoppm") || !HaveTool("qpdf")) GTEST_SKIP() << "pdftoppm or qpdf missing";
    const VGScratchFolder scratch("vg_pdf_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/rect.pdf";
    {
        LPDFWriter writer(path.c_str(), kLPaperSizeA4, 0, 72);
        ASSERT_TRUE(writer.IsOpen());
        writer.BeginPage();
        // With a default matrix the path's numbers are positions on the page, counted from its top
        // left; the pixel checks below depend on that.
        writer.TransformReset(LMatrix<float>());
        LGraphicsPath rect;
        rect.AddRectangle(0, 0, 100, 50);
        LBrushInfo red;
        red.type = kLBrushInfoSolid;
        // Colour channels are 16 bits wide here: the high byte 0xFF of 0xFF00 becomes a value near
        // 255 in the 8-bit page image.
        red.colour = LGuiColorAlpha(0xFF00, 0, 0);
        writer.FillPath(red, rect);
        // Brush type 0 draws nothing.
        LBrushInfo none;
        // It covers the same rectangle on purpose: if this fill painted, it could hide the red
        // that the samples look for.
        writer.FillPath(none, rect);
        writer.EndPage();
        EXPECT_TRUE(writer.Close());
    }
    int status = 0;
    Capture({"qpdf", "--check", path.c_str()}, status);
    EXPECT_EQ(status, 0);
    const std::string prefix = dir + "/page";
    // At 72 dots per inch one pixel is one point, so user space coordinates serve as pixel
    // coordinates. With -singlefile the output is the prefix plus ".png", without a page number.
    Capture({"pdftoppm", "-r", "72", "-png", "-singlefile", path.c_str(), prefix.c_str()}, status);
    ASSERT_EQ(status, 0);
    LImageBuffer page;
    LProcessInterfaceVoid job;
    ASSERT_GT(LImage::Load(job, page, (prefix + ".png").c_str(), 0), 0);
    // An A4 page has about 841 rows at this resolution. Checking the height first also keeps the
    // sample near the bottom edge inside the buffer.
    ASSERT_GE(page.heightPixels, 800);
    auto red = [&](int x, int y) {
        const unsigned bpp = LPixelFormatGetBytesPerPixel(page.pixelFormat);
        // Rows are stepped by rowBytes, not by width times bpp, because a row may end in padding.
        // The casts keep the offset in 64 bits.
        const uint8_t* p = page.GetData() + uint64_t(y) * page.rowBytes + bpp * uint64_t(x);
        // B, G, R in memory for both 24 and 32 bits.
        return p[2] > 200 && p[1] < 60 && p[0] < 60;
    };
    // The samples stay 5 pixels away from the edges at x = 100 and y = 50, two inside and two
    // outside, so smoothing along an edge cannot change the result.
    EXPECT_TRUE(red(5, 5));
    EXPECT_TRUE(red(95, 45));
    EXPECT_FALSE(red(105, 25));
    EXPECT_FALSE(red(50, 55));
    // PDF's native origin is at the bottom left; without the turn to a top-left origin the
    // rectangle would show up here.
    EXPECT_FALSE(red(5, page.heightPixels - 5));
}

TEST(PdfWriter, VectorImageRendersIntoThePage)
{
    if (!HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
    const VGScratchFolder scratch("vg_pdf_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/image.pdf";
    LVectorImage image;
    image.width = image.height = 100;
    image.viewBox[2] = image.viewBox[3] = 100;
    // 25.4 mm to the inch over 72 makes one unit one point, so the image is 100 by 100 points
    // before scaling.
    image.millimetresPerUnitX = image.millimetresPerUnitY = 25.4f / 72;
    LVectorImageRect* r = new LVectorImageRect();
    r->width.value = 50;
    r->height.value = 100;
    // Without a stroke, the fill alone can colour the sampled pixels.
    r->stroke.brush.type = kLBrushInfoNone;
    r->fill.brush.type = kLBrushInfoSolid;
    r->fill.brush.colour = LGuiColorAlpha(0, 0, 0xFF00);
    r->clipPath.AddRectangle(0, 0, 10, 10);  // applied in PDF as on the screen
    image.Append(r);
    {
        LPDFWriter writer(path.c_str(), kLPaperSizeA4, 0, 72);
        writer.BeginPage();
        writer.TransformReset(LMatrix<float>());
        LVectorImageImageBufferSaveData data;
        // 200 over the 100 units of the view box is a scale of 2: the rectangle becomes 100 by 200
        // pixels and its clip 20 by 20.
        data.width = 200;
        data.height = 200;
        data.dpi = 72;
        LProcessInterfaceVoid job;
        EXPECT_EQ(LVectorImageSaveSurfaceRender(job, writer, image, data), LProcessResultSuccess);
        writer.EndPage();
        ASSERT_TRUE(writer.Close());
    }
    int status = 0;
    const std::string prefix = dir + "/image";
    Capture({"pdftoppm", "-r", "72", "-png", "-singlefile", path.c_str(), prefix.c_str()}, status);
    ASSERT_EQ(status, 0);
    LImageBuffer page;
    LProcessInterfaceVoid job;
    ASSERT_GT(LImage::Load(job, page, (prefix + ".png").c_str(), 0), 0);
    auto blue = [&](int x, int y) {
        const unsigned bpp = LPixelFormatGetBytesPerPixel(page.pixelFormat);
        const uint8_t* p = page.GetData() + uint64_t(y) * page.rowBytes + bpp * uint64_t(x);
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    };
    // 50 by 100 units at twice the size, clipped to the top-left 10 by 10 units.
    EXPECT_TRUE(blue(10, 10));
    // This point and the next lie inside the scaled rectangle but outside its clip, so they fail
    // if the clip is ignored. (110, 50) lies outside the rectangle even without a clip.
    EXPECT_FALSE(blue(50, 50));
    EXPECT_FALSE(blue(90, 190));
    EXPECT_FALSE(blue(110, 50));
}

TEST(PdfWriter, FileThatCannotBeCreatedIsReported)
{
    const VGScratchFolder scratch("vg_pdf_");
    const std::string& dir = scratch.path;
    LPDFWriter writer((dir + "/no/such/folder/x.pdf").c_str(), kLPaperSizeA4, 0, 72);
    EXPECT_FALSE(writer.IsOpen());
    // Drawing on a writer without a file does nothing and does not crash.
    writer.BeginPage();
    LGraphicsPath rect;
    rect.AddRectangle(0, 0, 10, 10);
    LBrushInfo brush;
    // The brush is solid because one of type 0 would draw nothing even with a file, and the call
    // would then prove little.
    brush.type = kLBrushInfoSolid;
    writer.FillPath(brush, rect);
    writer.DrawTextGenericTypographic("x", LPointTemplate<float>(0, 0), brush);
    writer.EndPage();
    // The failure is still reported at the end, so a caller that checks only Close() learns of it
    // too.
    EXPECT_FALSE(writer.Close());

    LPDFWriter empty("", kLPaperSizeA4, 0, 72);
    EXPECT_FALSE(empty.IsOpen());
}

TEST(PdfWriter, FailedWriteKeepsTheOldFile)
{
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const VGScratchFolder scratch("vg_pdf_");
    const std::string& dir = scratch.path;
    const std::string ro = dir + "/ro";
    ASSERT_EQ(mkdir(ro.c_str(), 0700), 0);
    const std::string path = ro + "/old.pdf";
    {
        std::ofstream old(path);
        old << "old";
    }
    // The folder loses its write permission while old.pdf keeps its own. Opening the old file in
    // place would still work, so the refusal expected below holds for a writer that has to create
    // a new entry in the folder.
    ASSERT_EQ(chmod(ro.c_str(), 0500), 0);
    {
        LPDFWriter writer(path.c_str(), kLPaperSizeA4, 0, 72);
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_FALSE(writer.Close());
    }
    // These checks do not end the test when they fail, so the folder's permissions are restored
    // either way; its contents cannot be deleted without them.
    EXPECT_EQ(ReadFile(path), "old");
    (void)chmod(ro.c_str(), 0700);
}

TEST(PdfWriter, DestructorCompletesTheDocument)
{
    if (!HaveTool("qpdf")) GTEST_SKIP() << "qpdf missing";
    const VGScratchFolder scratch("vg_pdf_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/dtor.pdf";
    {
        LPDFWriter writer(path.c_str(), kLPaperSizeLetter, 0, 72);
        writer.BeginPage();
        LBrushInfo green;
        green.type = kLBrushInfoLinear;
        green.colour = LGuiColorAlpha(0, 0xFF00, 0);
        writer.paintContext.SetFont(LFontAttributes());
        // The characters &, < and > have a meaning in markup; the text has to reach the page
        // literally, neither parsed nor escaped.
        writer.DrawTextGenericTypographic("Hello & <PDF>", LPointTemplate<float>(20, 20), green);
        // The page is left open: the writer ends it.
    }
    int status = 0;
    // qpdf exits with 0 only when it finds neither errors nor warnings, so an unfinished document
    // would fail here.
    Capture({"qpdf", "--check", path.c_str()}, status);
    EXPECT_EQ(status, 0);
    // A condition instead of a skip: the structure check above still counts where pdftotext is
    // missing.
    if (HaveTool("pdftotext")) {
        const std::string text = Capture({"pdftotext", path.c_str(), "-"}, status);
        EXPECT_NE(text.find("Hello & <PDF>"), std::string::npos) << text;
    }
}

}  // namespace

// A picture drawn on several pages (a photo over page tiles) is one image object of the file;
// another picture, or the same memory with other pixels, is one more.
TEST(PdfWriter, PictureDrawnOnManyPagesIsEmbeddedOnce)
{
    if (!HaveTool("qpdf")) GTEST_SKIP() << "qpdf missing";
    const VGScratchFolder scratch("vg_pdf_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/pictures.pdf";
    // Both pictures have the same size and format, so neither of these can tell them apart.
    LImageBuffer photo, other;
    photo.AllocateNewBuffer(LImageFormat(B8G8R8A8, 64, 32, false));
    other.AllocateNewBuffer(LImageFormat(B8G8R8A8, 64, 32, false));
    ASSERT_TRUE(photo.IsValid() && other.IsValid());
    // Opaque grey pixels, so that no soft mask joins the image objects.
    auto fill = [](LImageBuffer& b, uint8_t v) {
        for (int y = 0; y < b.heightPixels; ++y)
            for (int x = 0; x < b.widthPixels; ++x) {
                uint8_t* p = b.GetData() + uint64_t(y) * b.rowBytes + 4 * uint64_t(x);
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
    };
    fill(photo, 0x80);
    fill(other, 0x40);
    {
        LPDFWriter writer(path.c_str(), kLPaperSizeA4, 0, 72);
        ASSERT_TRUE(writer.IsOpen());
        for (int page = 0; page < 4; ++page) {
            writer.BeginPage();
            // The picture moves left by 100 per page, from 0 to -300, so each page shows another
            // part of it. A new position must not lead to a new image object.
            LPaintSurface::DrawImage(writer.paintContext, photo, -100.0f * page, 0, 400, 200, 1.0f,
                                     LImageInterpolationLow);
            if (page == 3) LPaintSurface::DrawImage(writer.paintContext, other, 0, 300, 64, 32, 1.0f,
                                                    LImageInterpolationLow);
            writer.EndPage();
            // The same memory with new pixels is not the picture drawn before.
            if (page == 1) fill(photo, 0x20);
        }
        ASSERT_TRUE(writer.Close());
    }
    int status = 0;
    // The qdf form without object streams writes each object's dictionary as plain text, which
    // makes the search below possible.
    const std::string text = Capture({"qpdf", "--qdf", "--object-streams=disable", path.c_str(), "-"}, status);
    ASSERT_EQ(status, 0);
    size_t images = 0;
    for (size_t at = text.find("/Subtype /Image"); at != std::string::npos; at = text.find("/Subtype /Image", at + 1))
        ++images;
    // Five draws leave three objects: the photo at 0x80 on pages 0 and 1, the same memory at 0x20
    // on pages 2 and 3, and the other picture at 0x40.
    EXPECT_EQ(images, 3u);
}

// PDF and SVG export: one page per tile in column order, the paper's full height on every page,
// the one-page road, a stop between pages, failures that leave the old file and say so, and
// the SVG's size, validity and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ui_export_fixture.h"

namespace {

// Each test fills the fixture's document with rectangles, runs one export against the fake host
// and then judges both sides: the alerts, notices and jobs the host recorded, and the written file
// as outside tools read it. The SVG tests derive from this class too, so a change here reaches
// them as well.
class ExportPDFTest : public ExportTest {
protected:
    // qpdf ends with 0 only for a file without errors or warnings, so a PDF it merely warns about
    // fails here too.
    bool Valid(const std::string& pdf)
    {
        std::string report;
        return VGRunTool({"qpdf", "--check", pdf}, &report, true) == 0;
    }
    // The tile size follows from the bleed on both sides of the paper: 279 - 2 * 5 = 269 mm wide
    // and 216 - 2 * 5 = 206 mm high. The positions in the tests below are chosen for these
    // numbers.
    void LetterLandscape()
    {
        Document().SetPaperSize(18);
        Document().fBleed = 5;
        Document().fScale = 1;
    }
};

// Points per millimetre. A page rendered at 72 dots per inch has one pixel per point, so
// millimetres times kK give a pixel index.
constexpr float kK = 72 / 25.4f;

TEST_F(ExportPDFTest, TilesBecomePagesDownEachColumn)
{
    LetterLandscape();
    // Tiles are 269 x 206 mm: blue in (0, 0), red in (1, 0), green in (0, 2).
    AddRectangle(10, 10, 20, 20, LGuiColorAlpha(0, 0, 0xFF00));
    AddRectangle(300, 10, 20, 20, LGuiColorAlpha(0xFF00, 0, 0));
    // The lowest edge is at 520 mm, which needs three rows of 206, and the rightmost at 320 mm,
    // which needs two columns of 269. That makes the six pages expected below, three of them
    // blank.
    AddRectangle(10, 500, 20, 20, LGuiColorAlpha(0, 0xFF00, 0));
    const std::string pdf = Out("tiles.pdf");
    KDExportPDF(host, pdf.c_str(), true);
    ASSERT_TRUE(host.alerts.empty());
    EXPECT_EQ(host.jobs, std::vector<std::string>{"Exporting PDF"});
    EXPECT_EQ(host.notices, std::vector<bool>{false});
    ASSERT_TRUE(Valid(pdf));
    EXPECT_EQ(Info(pdf, "Pages"), "6");
    // Column 0 rows 0-2 are pages 1-3, column 1 pages 4-6.
    const int expected[6] = {2, -1, 1, 0, -1, -1};
    // expected holds the one colour channel a page may show, and -1 matches no channel, so a blank
    // page must have none. Page 4 expects 0, red, because column 1 starts there.
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // 18 dots per inch are enough, as a 20 mm square still covers about 14 pixels each way.
        const PageImage image = Render(pdf, page, 18);
        ASSERT_GT(image.width, 0);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(image.Count(channel) > 0, expected[page - 1] == channel) << "channel " << channel;
    }
    EXPECT_EQ(Mode(pdf), CreationMode());
}

TEST_F(ExportPDFTest, PagesKeepThePapersFullHeight)
{
    LetterLandscape();
    // The rectangle's bottom edge lies on the tile's bottom edge: 584 points down the page,
    // below a page 30 points short of the paper.
    AddRectangle(20, 204.5f, 50, 1.5f, LGuiColorAlpha(0xFF00, 0, 0));
    AddRectangle(20, 20, 5, 5, LGuiColorAlpha(0xFF00, 0, 0));
    const std::string pdf = Out("letter.pdf");
    KDExportPDF(host, pdf.c_str(), true);
    ASSERT_TRUE(Valid(pdf));
    EXPECT_EQ(Info(pdf, "Page size").substr(0, 9), "790 x 612");
    const PageImage page = Render(pdf, 1, 72);
    ASSERT_EQ(page.height, 612);
    // The rectangle covers 204.5 to 206 mm, about 579.7 to 583.9 points. 205.2 mm falls on pixel
    // row 581, inside it, and 206.5 mm on row 585, just below it, where the paper must be white.
    const int y = int(205.2f * kK);
    EXPECT_EQ(page.At(int(40 * kK), y), "255,0,0");
    EXPECT_EQ(page.At(int(40 * kK), int(206.5f * kK)), "255,255,255");
}

TEST_F(ExportPDFTest, StopKeepsTheWrittenPagesWithoutMessage)
{
    LetterLandscape();
    // The rectangle ends at 510 mm both ways, so a full export would have two columns of three
    // rows. Six pages leave room for a stop after the second.
    AddRectangle(10, 10, 500, 500);
    host.job.stopAfter = 2;
    const std::string pdf = Out("stopped.pdf");
    KDExportPDF(host, pdf.c_str(), true);
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_TRUE(host.notices.empty());
    ASSERT_TRUE(Valid(pdf));
    EXPECT_EQ(Info(pdf, "Pages"), "2");
    // ls -A also lists names that begin with a dot, so a temporary file left beside the result
    // would show up here.
    EXPECT_EQ(Tool({"ls", "-A", Path("out")}), "stopped.pdf\n");
}

TEST_F(ExportPDFTest, FailuresAreReportedAndKeepTheOldFile)
{
    AddRectangle(10, 10, 50, 50);
    const std::string old = Write("out/old.pdf", "previous bytes");
    const struct {
        const char* what;
        std::string path;
        bool failWrites;
    } cases[] = {
        {"folder missing", Path("missing/a.pdf"), false},
        {"writes fail over a file", old, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The host is shared by the cases, so the count of one alert below holds only if the
        // previous case's alert is gone.
        host.alerts.clear();
        if (c.failWrites) FailWrites();
        KDExportPDF(host, c.path.c_str(), true);
        // The hook is taken off before the first assertion, because a failing ASSERT leaves the
        // test at once and later tests would inherit it.
        LOutputStreamFileSetWriteHook(nullptr, nullptr);
        ASSERT_EQ(host.alerts.size(), 1u);
        EXPECT_EQ(host.alerts[0].caption, "Export PDF");
        EXPECT_EQ(host.alerts[0].text,
                  "Export failed. Please check that the file is not in use by another application.");
        EXPECT_EQ(host.alerts[0].style, 2);
        EXPECT_TRUE(host.notices.empty());
    }
    EXPECT_EQ(Read("out/old.pdf"), "previous bytes");
    EXPECT_EQ(Tool({"ls", "-A", Path("out")}), "old.pdf\n");
}

TEST_F(ExportPDFTest, NoticeOnlyWhenAskedAndButtonOnlyWithItsVariant)
{
    AddRectangle(10, 10, 50, 50);
    KDExportPDF(host, Out("quiet.pdf").c_str(), false);
    EXPECT_TRUE(host.notices.empty());
    EXPECT_TRUE(Valid(Out("quiet.pdf")));
    // The variant is set only after the quiet export. The list compared below then holds exactly
    // one entry, from the second export, and its true stands for the button.
    host.variants["VELLUMGRAPHExportopenfolderon"] = true;
    KDExportPDF(host, Out("loud.pdf").c_str(), true);
    EXPECT_EQ(host.notices, std::vector<bool>{true});
}

TEST_F(ExportPDFTest, OnePageScalesFromTheBleedCorner)
{
    LetterLandscape();
    Document().bFitToOnePage = true;
    host.variants["VELLUMGRAPHOnepagepdfon"] = true;
    // With W = 279 and b = 5 the rectangle is 538 mm wide and is drawn 269 mm wide and 10 mm high.
    // Its own position (100, 50) must drop out: it starts at the bleed corner, at 5 mm both ways.
    const float W = Document().fPageWidth, b = Document().fBleed;
    // Twice as wide as the page less the bleed, and low: drawn at half size.
    AddRectangle(100, 50, 2 * (W - 2 * b), 20, LGuiColorAlpha(0, 0, 0xFF00));
    const std::string pdf = Out("one.pdf");
    KDExportPDF(host, pdf.c_str(), true);
    EXPECT_TRUE(host.jobs.empty());  // no progress dialog on this road
    ASSERT_TRUE(Valid(pdf));
    EXPECT_EQ(Info(pdf, "Pages"), "1");
    const PageImage page = Render(pdf, 1, 72);
    const int left = int(std::lround(b * kK)), right = int(std::lround((W - b) * kK));
    const int top = int(std::lround(b * kK)), bottom = int(std::lround((b + 10) * kK));
    // The samples lie two or three pixels off the computed edges, since the edge pixels themselves
    // may be blended or rounded either way.
    EXPECT_EQ(page.At(left + 2, top + 2), "0,0,255");
    EXPECT_EQ(page.At(right - 2, bottom - 2), "0,0,255");
    EXPECT_EQ(page.At(left - 3, top + 2), "255,255,255");
    EXPECT_EQ(page.At(right + 3, top + 2), "255,255,255");
    EXPECT_EQ(page.At(left + 2, bottom + 3), "255,255,255");
    EXPECT_EQ(host.notices.size(), 1u);
}

TEST_F(ExportPDFTest, OnePageWithoutExtentIsOneBlankPage)
{
    // With no objects there is no width to scale to the page, and the export must still write a
    // valid file with one page.
    Document().bFitToOnePage = true;
    host.variants["VELLUMGRAPHOnepagepdfon"] = true;
    const std::string pdf = Out("blank.pdf");
    KDExportPDF(host, pdf.c_str(), true);
    ASSERT_TRUE(Valid(pdf));
    EXPECT_EQ(Info(pdf, "Pages"), "1");
    const PageImage page = Render(pdf, 1, 18);
    for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(page.Count(channel), 0);
}

// --- SVG ---

class ExportSVGTest : public ExportPDFTest {
protected:
    // Read takes a path relative to root, so svg must lie below it; the cut also drops the slash.
    // The 9 is the length of the searched text up to the opening quote. A file without the
    // attribute gives an empty string, which makes the callers' parse fail.
    std::string ViewBox(const std::string& svg)
    {
        const std::string text = Read(svg.substr(root.size() + 1));
        const size_t at = text.find("viewBox='");
        if (at == std::string::npos) return "";
        return text.substr(at + 9, text.find('\'', at + 9) - at - 9);
    }
};

TEST_F(ExportSVGTest, SizedToTheDiagramInPoints)
{
    AddRectangle(20, 30, 100, 50, LGuiColorAlpha(0, 0, 0xFF00));
    // 100 x 50 mm are 283.46 x 141.73 points, and the file gives whole points rounded up: 284 x
    // 142. At scale 2 they are 566.9 x 283.46, so 567 x 284.
    const struct {
        float scale;
        float width, height;
    } cases[] = {{1, 284, 142}, {2, 567, 284}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Document().fScale = c.scale;
        const std::string svg = Out("a.svg");
        EXPECT_TRUE(KDExportVector(host, svg.c_str()));
        float x = -1, y = -1, w = 0, h = 0;
        ASSERT_EQ(sscanf(ViewBox(svg).c_str(), "%f %f %f %f", &x, &y, &w, &h), 4) << ViewBox(svg);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(VGRunTool({"xmllint", "--noout", "--nonet", svg}), 0);
        const std::string png = Out("a.png");
        ASSERT_EQ(VGRunTool({"rsvg-convert", "-o", png, svg}), 0);
        // Comparing only the first six characters accepts a blue of 250 to 255, which leaves room
        // for the renderer's rounding.
        EXPECT_EQ(Pixel(png, 20, 20).substr(0, 6), "0,0,25");
    }
    EXPECT_EQ(host.notices, (std::vector<bool>{false, false}));
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_EQ(Mode(Out("a.svg")), CreationMode());
}

TEST_F(ExportSVGTest, FailuresAlertAndLeaveNoFile)
{
    AddRectangle(0, 0, 100, 50);
    const std::string old = Write("out/old.svg", "previous bytes");
    const struct {
        const char* what;
        std::string path;
        bool failWrites;
    } cases[] = {
        {"emf is not written here", Out("b.EMF"), false},
        {"writes fail over a file", old, true},
        {"folder missing", Path("missing/c.svg"), false},
    };
    // Every case must return false and raise one alert, whatever the cause. The style is 1 here,
    // where the PDF export uses 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.alerts.clear();
        if (c.failWrites) FailWrites();
        EXPECT_FALSE(KDExportVector(host, c.path.c_str()));
        LOutputStreamFileSetWriteHook(nullptr, nullptr);
        ASSERT_EQ(host.alerts.size(), 1u);
        EXPECT_EQ(host.alerts[0].caption, "Exporting Vector Image");
        EXPECT_EQ(host.alerts[0].text,
                  "Export failed. Please check that the file is not in use by another application.");
        EXPECT_EQ(host.alerts[0].style, 1);
    }
    EXPECT_TRUE(host.notices.empty());
    EXPECT_EQ(Read("out/old.svg"), "previous bytes");
    EXPECT_EQ(Tool({"ls", "-A", Path("out")}), "old.svg\n");
}

// Numbers in files never take the user's decimal comma.
TEST_F(ExportSVGTest, DecimalCommaLocaleWritesPoints)
{
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the storage the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale";
    AddRectangle(0.5f, 0.5f, 33.3f, 10.1f);
    const std::string svg = Out("comma.svg");
    EXPECT_TRUE(KDExportVector(host, svg.c_str()));
    const std::string pdf = Out("comma.pdf");
    KDExportPDF(host, pdf.c_str(), false);
    // The locale belongs to the whole process, so it is put back before the checks and before
    // other tests run.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(VGRunTool({"xmllint", "--noout", "--nonet", svg}), 0);
    EXPECT_EQ(ViewBox(svg).find(','), std::string::npos) << ViewBox(svg);
    EXPECT_TRUE(Valid(pdf));
}

}  // namespace

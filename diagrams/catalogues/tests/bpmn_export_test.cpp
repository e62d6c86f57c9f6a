// Every kind of the Business Processes catalogue written out with a label, a fill and a line:
// the PDF page checked by qpdf, read by pdftotext and rendered by pdftocairo, the SVG checked by
// xmllint and rendered by rsvg-convert, both compared with the canvas's own painting.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "kind_sheet_export.h"

namespace {

constexpr unsigned kKinds = 150;

class BPMNExport : public KindSheetExport {
protected:
    void SetUp() override
    {
        KindSheetExport::SetUp();
        Place(10, kKinds);
    }
};

TEST_F(BPMNExport, PDFPageIsValidHoldsEachLabelOnceAndLooksAsOnTheCanvas)
{
    Document().bFitToOnePage = true;
    host.variants["VELLUMGRAPHOnepagepdfon"] = true;
    const std::string pdf = Out("kinds.pdf");
    KDExportPDF(host, pdf.c_str(), false);
    ASSERT_TRUE(host.alerts.empty());
    std::string report;
    EXPECT_EQ(VGRunTool({"qpdf", "--check", pdf}, &report, true), 0) << report;
    EXPECT_EQ(Info(pdf, "Pages"), "1");
    // In the content's order, so that a label wrapped in a small kind stays together.
    std::string text;
    ASSERT_EQ(VGRunTool({"pdftotext", "-raw", pdf, "-"}, &text, true), 0);
    std::string flat;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) flat += c;
    for (unsigned i = 0; i < kKinds; ++i) {
        const std::string label = Label(i);
        const size_t first = flat.find(label);
        EXPECT_NE(first, std::string::npos) << label;
        if (first != std::string::npos) {
            EXPECT_EQ(flat.find(label, first + 1), std::string::npos) << label << " twice";
        }
    }
    // Rendered at 150 dpi, then again at the canvas's scale.
    const std::string base = Path("out/page");
    ASSERT_EQ(VGRunTool({"pdftocairo", "-png", "-r", "150", "-singlefile", pdf, base}), 0);
    const Drawn first = Drawn::Load(base + ".png");
    ASSERT_GT(first.width, 100);
    const Drawn canvas = Canvas(3);
    const double dpi = 150.0 * canvas.width / first.width;
    ASSERT_EQ(VGRunTool({"pdftocairo", "-png", "-r", std::to_string(dpi), "-singlefile", pdf, base}), 0);
    EXPECT_TRUE(Alike(Drawn::Load(base + ".png"), canvas, 0.06));
}

TEST_F(BPMNExport, SVGIsValidAndRendersAsOnTheCanvas)
{
    ExpectSVGRendersAsTheCanvas();
}

}  // namespace

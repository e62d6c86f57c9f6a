// Printing through the print dialog to the print-to-file printer: tile pages down each column,
// the page range and blank pages by the tiles' own numbering, the one fitted page, the scale,
// and page setups that leave no room for a page.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/printpreviewview.h"
#include "editor.h"
#include "ui.h"
#include "ui_print_fixture.h"

namespace {

// Prints prepared documents to PDF files and compares the pages, with the print dialog answered by
// a recorder. A test sets the output file and the answers before calling KDPrintDocument, then
// checks the return value, how often the dialog was shown and what reached the file. Passing a
// fitted preview view in place of nullptr switches from numbered tiles to a single page. A page
// setup without room ends before the dialog, while a range of only blank tiles is found empty
// after it. Output names differ from case to case, because whether a file exists is itself a
// result.
TEST_F(PrintTest, TilePagesFollowTheNumberingInRangeAndSkip)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* what;
        bool tile01, skip;
        int first, last;
        std::vector<std::string> tiles;
    };
    // Tiles are numbered from 1 in this order, so tile 2 is c0 r1 and tile 4 is the top of the
    // second column.
    const std::vector<std::string> all = {"c0 r0", "c0 r1", "c0 r2", "c1 r0", "c1 r1", "c1 r2"};
    // With tile01 false, tile 2 is blank, and a first and last of 0 leave the range unset. A
    // skipped tile keeps its number: range 2 to 4 drops tile 2 and prints tiles 3 and 4, c0 r2 and
    // c1 r0, without pulling in tile 5.
    const Case cases[] = {
        {"every page, down each column", true, false, 0, 0, all},
        {"pages 2 to 4", true, false, 2, 4, {"c0 r1", "c0 r2", "c1 r0"}},
        {"blank tile printed when not skipped", false, false, 0, 0,
         {"c0 r0", "blank", "c0 r2", "c1 r0", "c1 r1", "c1 r2"}},
        {"blank tile skipped, numbering kept", false, true, 0, 0, {"c0 r0", "c0 r2", "c1 r0", "c1 r1", "c1 r2"}},
        {"blank tile skipped inside a range", false, true, 2, 4, {"c0 r2", "c1 r0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDocument();
        TiledDocument(c.tile01);
        KDEditor& editor = window->editor;
        // Two columns of three rows make 6 pages, and the blank tile counts too.
        ASSERT_EQ(KDPrintPageCount(editor), 6);
        editor.skipBlankPages = c.skip;
        // A file of its own: an existing one would make the dialog ask before replacing it.
        const std::string pdf = Out(std::string(c.what) + ".pdf");
        VGPrintToFile(pdf);
        vgprint::PrintAnswers answers;
        answers.first = c.first;
        answers.last = c.last;
        ASSERT_TRUE(KDPrintDocument(editor, true, nullptr, nullptr));
        EXPECT_EQ(answers.shown, 1);
        EXPECT_EQ(editor.printSettings.orientation, 1);
        EXPECT_EQ(editor.printSettings.paperSize, 18);
        ASSERT_TRUE(WaitForFile(pdf));
        EXPECT_EQ(PrintedTiles(pdf), c.tiles);
        // 792 x 612 points are 11 x 8.5 inches, Letter in landscape. The first 9 characters hold
        // just these numbers and cut off whatever pdfinfo adds.
        EXPECT_EQ(Info(pdf, "Page size").substr(0, 9), "792 x 612");
    }
}

TEST_F(PrintTest, RangeOfOnlySkippedPagesPrintsNothing)
{
    VG_REQUIRE_GTK();
    TiledDocument(false);
    KDEditor& editor = window->editor;
    editor.skipBlankPages = true;
    const std::string pdf = Out("none.pdf");
    VGPrintToFile(pdf);
    vgprint::PrintAnswers answers;
    // Tile 2 is the blank one, so the range holds nothing to print. The dialog is still shown
    // once, since the range is known only from its answer.
    answers.first = answers.last = 2;
    EXPECT_FALSE(KDPrintDocument(editor, true, nullptr, nullptr)) << "nothing was printed";
    EXPECT_EQ(answers.shown, 1);
    // No sheet comes out: the file is never written.
    EXPECT_FALSE(Exists(pdf));
}

TEST_F(PrintTest, FittedPrintIsOnePageWhateverTheRange)
{
    VG_REQUIRE_GTK();
    // First 0 prints without a range; first 2 asks for pages 2 to 4, which the single fitted page
    // must ignore.
    for (int first : {0, 2}) {
        SCOPED_TRACE(first);
        FreshDocument();
        TiledDocument();
        KDEditor& editor = window->editor;
        KDPrintPreviewView fitView(editor.view, editor.document);
        // Fitting is requested on the view handed to KDPrintDocument; the document is left as it
        // is.
        fitView.fit = true;
        const std::string pdf = Out("fit" + std::to_string(first) + ".pdf");
        VGPrintToFile(pdf);
        vgprint::PrintAnswers answers;
        answers.first = first;
        answers.last = first ? 4 : 0;
        ASSERT_TRUE(KDPrintDocument(editor, true, &fitView, nullptr));
        ASSERT_TRUE(WaitForFile(pdf));
        EXPECT_EQ(Info(pdf, "Pages"), "1");
        // Every bar is on the page, the longest scaled down with the diagram.
        const PageImage page = Render(pdf, 1, 36);
        const int run = page.LongestBlueRun();
        EXPECT_GT(run, 0);
        // At 36 pixels per inch, 48 mm unscaled would be 48 * 36 / 25.4 = 68.03 pixels, cut to 68.
        // A shorter run shows that the diagram was reduced.
        EXPECT_LT(run, int(48 * 36 / 25.4f));
    }
}

TEST_F(PrintTest, ScaleIsThePointsPerMillimetreCutToFourDecimals)
{
    const struct {
        int dpi;
        float scale;
    } cases[] = {{72, 2.8346f}, {300, 11.811f}, {0, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(KDPrintScale(c.dpi), c.scale) << c.dpi;
}

TEST_F(PrintTest, NoRoomOnThePaperPrintsNothing)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* what;
        float bleed, scale;
    };
    // Letter landscape is 279 x 216 mm.
    const Case cases[] = {
        {"bleed of half the height", 108, 1},
        {"bleed of more than half the width", 140, 1},
        {"scale 0", 5, 0},
        {"scale not a number", 5, std::nanf("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDocument();
        TiledDocument();
        Document().fBleed = c.bleed;
        Document().fScale = c.scale;
        // Scale and bleed are written straight into the document, so the change has to be flagged
        // by hand.
        Document().nPageStates |= kKDPageStateChanged;
        KDEditor& editor = window->editor;
        EXPECT_FALSE(KDPrintHasRoom(Document()));
        EXPECT_EQ(KDPrintPageCount(editor), 0);
        const std::string pdf = Out(std::string(c.what) + ".pdf");
        VGPrintToFile(pdf);
        vgprint::PrintAnswers answers;
        EXPECT_FALSE(KDPrintDocument(editor, true, nullptr, nullptr));
        // The count stays at 0 here, unlike for a range of blank tiles, where the dialog comes
        // first.
        EXPECT_EQ(answers.shown, 0);
        // The fitted page has nothing to divide by: no page at all.
        KDPrintPreviewView fitView(editor.view, editor.document);
        fitView.fit = true;
        Mat2<float> matrix;
        EXPECT_FALSE(fitView.FitMatrix(Mat2<float>(), matrix));
        EXPECT_FALSE(KDPrintDocument(editor, true, &fitView, nullptr));
        // The same recorder covers both prints of this case, so 0 holds for the tiled and the
        // fitted one.
        EXPECT_EQ(answers.shown, 0);
        EXPECT_FALSE(Exists(pdf));
    }
}

TEST_F(PrintTest, SettingsAreResetForEveryPrint)
{
    TiledDocument();
    KDEditor& editor = window->editor;
    // Values that differ from the expected ones, so that the checks below pass only if the reset
    // really writes these fields.
    editor.printSettings.copies = 4;
    editor.printSettings.firstPage = 3;
    editor.printSettings.paperSizeSet = true;
    editor.printSettings.orientation = 1;
    KDPrintResetSettings(editor, false);
    const LPrintSettings& s = editor.printSettings;
    EXPECT_EQ(s.orientation, 0);
    EXPECT_EQ(s.paperSize, 18);
    EXPECT_EQ(s.copies, 1);
    EXPECT_EQ(s.firstPage, 1);
    // 65535 is the largest unsigned 16-bit number; with first page 1 it leaves the range open.
    EXPECT_EQ(s.lastPage, 65535);
    EXPECT_FALSE(s.paperSizeSet || s.printableSizeSet);
    EXPECT_FLOAT_EQ(s.paperWidth, 1.0f);
    EXPECT_FLOAT_EQ(s.printableHeight, 1.0f);
}

}  // namespace

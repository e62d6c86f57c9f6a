// Quick Print and the print preview from the started main window: disabled items explain
// themselves, an empty document opens nothing, fit to one page prints one page, and the
// preview opens over the current document with the fit flag of the variant.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../../llib/gen/tests/toolrun.h"
#include "brush.h"
#include "dialogs/printpreviewdialog.h"
#include "documentmanager.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gtk/tooltip.h"
#include "symbol.h"
#include "symbollib.h"
#include "ui_documents_testing.h"
#include "ui_print_fixture.h"
#include "ui_view_testing.h"
#include "uitest.h"

namespace {

// Drives the print commands of a started main window and reads the outcome from recorders: alert
// answers, print dialog answers, and the preview and pop-up hooks. A recorder has to be in place
// before its command runs, since the dialogs are answered while the command is working. Hooks are
// plain pointers that outlive a test body, so a test sets them back to nullptr after use. Diagram
// content goes in through AddRectangle, which needs a current document, and printed output is
// judged by the page count that Pages reads from the PDF.
class QuickPrintTest : public MainDialogTest {
protected:
    // Looks up the current document window on each call, so the reference follows CmNewBlank. A
    // document has to be open first, because the pointer is dereferenced unchecked.
    KDEditor& Editor() { return window->currentDocumentWindow->editor; }
    // A filled rectangle over (x, y)-(x + w, y + h) millimetres in the current document.
    void AddRectangle(float x, float y, float w, float h)
    {
        KDSymbol* s = KDSymbolLibrary::GetFactory(0, 0)->CreateSymbol();
        s->SetHalfSize(Vec2<float>(w / 2, h / 2));
        // The position is the centre of the symbol, not its corner: (10, 10, 600, 500) gives half
        // sizes 300 and 250 around (310, 260).
        s->vPosition = Vec2<float>(x + w / 2, y + h / 2);
        KDObject* o = s;
        Editor().document->Append(&o, 1, nullptr);
        Editor().UpdateDocument();
        // Refreshes the toolbar after the append, as the print items are disabled for an empty
        // document.
        window->EnableControls();
    }
    std::string Pages(const std::string& pdf)
    {
        // Returns an empty string when pdfinfo fails or prints no page line, which lets a caller
        // poll until the PDF is complete. "Pages:" has 6 characters, so the search for the number
        // starts just behind the colon: "Pages:   1" gives "1".
        std::string out;
        if (VGRunTool({"pdfinfo", pdf}, &out) != 0) return "";
        const size_t at = out.find("Pages:");
        if (at == std::string::npos) return "";
        const size_t start = out.find_first_not_of(' ', at + 6);
        return out.substr(start, out.find('\n', start) - start);
    }
};

TEST_F(QuickPrintTest, DisabledItemsExplainThemselves)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    const struct {
        void (MainDialog::*command)();
        const char* tool;
    } cases[] = {{&MainDialog::CmPrint, "Quick Print"}, {&MainDialog::CmPrintPreview, "Print Preview"}};
    // No document is open in this first round, so the answer is an alert naming the tool, not the
    // catalogue tip of the second round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        uidoc::AlertAnswers answers({"Cancel"});
        (w->*c.command)();
        EXPECT_TRUE(answers.Saw("Tool Not Enabled", std::string("Open an existing project or add a new diagram to "
                                                                 "start using the ") + c.tool + " tool"));
    }
    // An empty document: the tip at the catalogue, and no print dialog.
    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    vgprint::PrintAnswers answers;
    static int previews = 0;
    // The counter is static so that the captureless hook below can reach it, and a static keeps
    // its value if the test is repeated in one process, hence the reset.
    previews = 0;
    gKDPrintPreviewShownHook = [](KDPrintPreviewDialog& d) {
        ++previews;
        d.Close(kCmdCancel);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_FALSE(w->IsToolBarItemEnabled(c.command == &MainDialog::CmPrint ? 1007 : 1011));
        (w->*c.command)();
        EXPECT_NE(w->catalogueTip.hTarget, nullptr);
        ASSERT_NE(w->catalogueTip.pTooltip, nullptr);
        EXPECT_EQ(std::string(w->catalogueTip.pTooltip->text()),
                  std::string("Click and drag objects to the diagram to use the ") + c.tool + " tool");
        // Takes the tip down so that the next command has to raise its own.
        w->BubbleTipHide(w->catalogueTip);
    }
    gKDPrintPreviewShownHook = nullptr;
    EXPECT_EQ(answers.shown, 0);
    EXPECT_EQ(previews, 0);
}

TEST_F(QuickPrintTest, FitToOnePagePrintsOnePage)
{
    MainDialog* w = Start({"VELLUMGRAPHOnepagepdfon"});
    ASSERT_NE(w, nullptr);
    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    AddRectangle(10, 10, 600, 500);
    // Proves that the rectangle needs several tiles before the fit flag is set; otherwise one
    // printed page would show nothing about fitting.
    ASSERT_GT(KDPrintPageCount(Editor()), 1);
    Editor().document->bFitToOnePage = true;
    const std::string pdf = documentsFolder + "/quick.pdf";
    VGPrintToFile(pdf);
    vgprint::PrintAnswers answers;
    // Pages 2 to 4 do not exist in a fitted print, yet the one page must still come out.
    answers.first = 2;
    answers.last = 4;
    w->CmPrint();
    EXPECT_EQ(answers.shown, 1);
    // The file can appear after CmPrint has returned, so the test polls until pdfinfo can read a
    // page count.
    ASSERT_TRUE(VGTestWaitFor([&] { return !Pages(pdf).empty(); }));
    EXPECT_EQ(Pages(pdf), "1");
    // The settings object is shared beyond this test, so the page range chosen here would
    // otherwise carry over to later prints.
    gtk_print_settings_set_print_pages(LPrintSharedSettings(), GTK_PRINT_PAGES_ALL);
}

TEST_F(QuickPrintTest, PreviewOpensWithTheVariantsFit)
{
    // The document asks for one page in both rounds, so only the variant can make the difference
    // in the preview's fit flag.
    for (bool variant : {true, false}) {
        SCOPED_TRACE(variant);
        MainDialog* w = variant ? Start({"VELLUMGRAPHOnepagepdfon"}) : Start();
        ASSERT_NE(w, nullptr);
        w->CmNewBlank();
        AddRectangle(10, 10, 20, 20);
        Editor().document->bFitToOnePage = true;
        static bool fit = false;
        static int previews = 0;
        previews = 0;
        gKDPrintPreviewShownHook = [](KDPrintPreviewDialog& d) {
            ++previews;
            // Copied before the dialog is closed. fit is still true from the first round when the
            // second begins, so the hook has to write false for that round to pass.
            fit = d.fit;
            d.Close(kCmdCancel);
        };
        w->CmPrintPreview();
        gKDPrintPreviewShownHook = nullptr;
        EXPECT_EQ(previews, 1);
        EXPECT_EQ(fit, variant);
        Stop();
    }
}

std::vector<std::string> gMenuTitles;
std::string gQuickPrintLabel;
// Copies the titles and the label into globals while the menu is at hand, because the test
// compares them only after CmPrintMenu has returned.
bool RecordPrintMenu(MainDialog&, LPopupMenu& menu)
{
    gMenuTitles = VGMenuTitles(menu.hMenu);
    gQuickPrintLabel = VGMenuItem(menu.hMenu, 1007).label;
    return true;
}

TEST_F(QuickPrintTest, PrintMenuOffersPreviewThenQuickPrint)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->pPopupMenuHook = RecordPrintMenu;
    // Emptied so that a hook that is not called fails the comparison with the two titles.
    gMenuTitles.clear();
    w->CmPrintMenu();
    w->pPopupMenuHook = nullptr;
    EXPECT_EQ(gMenuTitles, (std::vector<std::string>{"Preview and Print", "Quick Print"}));
    EXPECT_EQ(gQuickPrintLabel, "Ctrl+P");
}

TEST_F(QuickPrintTest, NoRoomOnThePaperSaysSo)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->CmNewBlank();
    AddRectangle(10, 10, 20, 20);
    // Scale 0 leaves no page to lay the diagram on although the document holds an object. The
    // field is written directly, so the page state is flagged as changed as well.
    Editor().document->fScale = 0;
    Editor().document->nPageStates |= kKDPageStateChanged;
    // Two recorders run side by side: the alert must appear and the print dialog must not.
    vgprint::PrintAnswers printed;
    uidoc::AlertAnswers answers({"OK"});
    w->CmPrint();
    EXPECT_TRUE(answers.Saw("Quick Print", "No page to output"));
    EXPECT_EQ(printed.shown, 0);
}

}  // namespace

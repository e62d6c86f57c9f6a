// The print preview on screen: page navigation, fit to one page, paper and orientation and
// bleed applied to the document and put back by Cancel, the bleed's unit and range, the print
// with its one undo step and its stored choice, the PDF, a page setup without room, and the
// preview's picture.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../../llib/gen/tests/smallfilesystem.h"
#include "../../../llib/gtk/tests/golden.h"
#include "../../tests/ui_print_fixture.h"
#include "commands_style.h"
#include "dialogs/printpreviewdialog.h"
#include "dialogtest.h"
#include "editor.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/tooltip.h"
#include "llib/unix/file.h"
#include "ui.h"

namespace {

using ScriptedPreview = VGScriptedDialog<KDPrintPreviewDialog>;

// The save panel's answer: the path the case sets here.
std::string target;
// Stands in for the save panel. The dialog calls it when a PDF path is needed, so a case must set
// target before it presses the PDF button. Returning true accepts the path.
bool SaveToTarget(KDPrintPreviewDialog&, char* path)
{
    // The bound of 260 counts the terminator: a longer target is cut, not overrun, provided the
    // caller's buffer holds 260 characters like the text buffers in these cases.
    snprintf(path, 260, "%s", target.c_str());
    return true;
}

class PrintPreviewTest : public PrintTest {
protected:
    // The buffer starts zeroed and the result is copied into a string, so a comparison after a
    // later click does not read changed text.
    static std::string Label(ScriptedPreview& d)
    {
        char text[260] = {};
        return d.GetStaticText(kKDPreviewPageLabel, text);
    }
    // The signal is emitted synchronously, so the dialog's handlers have run when Click returns
    // and a case can check the result on its next line.
    static void Click(ScriptedPreview& d, int id) { gtk_button_clicked(GTK_BUTTON(d.Control(id))); }
    // Types text into the bleed input's field.
    static void TypeBleed(ScriptedPreview& d, const char* text)
    {
        // The text field of the bleed input has the id one above the input's own. A failed ASSERT
        // returns from this helper alone, and the calling script continues.
        GtkWidget* field = d.Control(kKDPreviewBleed + 1);
        ASSERT_NE(field, nullptr);
        gtk_entry_set_text(GTK_ENTRY(field), text);
    }
    static std::string Setting(const char* section, const char* key)
    {
        char value[260] = {};
        _LUserSettingGetString(section, key, "<none>", value);
        return value;
    }
};

// The tiled document has two columns of three rows, and pages count down a column first:
// zero-based column 1, row 2 is 1 * 3 + 2 + 1 = page 6.
TEST_F(PrintPreviewTest, NavigationRunsDownTheColumns)
{
    VG_REQUIRE_GTK();
    TiledDocument();
    ScriptedPreview dialog(window->editor, nullptr);
    dialog.script = [](ScriptedPreview& d) {
        char caption[260] = {};
        LWindow::GetCaption(d.hView, caption, sizeof caption);
        EXPECT_STREQ(caption, "Print Preview");
        EXPECT_EQ(Label(d), "Page 1 / 6");
        EXPECT_FALSE(d.Enabled(kKDPreviewFirst));
        EXPECT_FALSE(d.Enabled(kKDPreviewPrevious));
        EXPECT_TRUE(d.Enabled(kKDPreviewSkipBlank));
        char ok[260] = {};
        EXPECT_STREQ(d.GetButtonText(kCmdOk, ok), "Print...");
        // Five steps from page 1 end on the last page, crossing from the bottom of column 0 to the
        // top of column 1 on the way.
        for (int i = 0; i < 5; ++i) Click(d, kKDPreviewNext);
        EXPECT_EQ(Label(d), "Page 6 / 6");
        EXPECT_EQ(d.view.column, 1u);
        EXPECT_EQ(d.view.row, 2u);
        EXPECT_FALSE(d.Enabled(kKDPreviewNext));
        EXPECT_FALSE(d.Enabled(kKDPreviewLast));
        // One step back stays in column 1 and goes up from row 2 to row 1, which is page 1 * 3 + 1
        // + 1 = 5.
        Click(d, kKDPreviewPrevious);
        EXPECT_EQ(Label(d), "Page 5 / 6");
        EXPECT_EQ(d.view.row, 1u);
        Click(d, kKDPreviewFirst);
        EXPECT_EQ(d.view.column, 0u);
        EXPECT_EQ(d.view.row, 0u);
        Click(d, kKDPreviewLast);
        EXPECT_EQ(Label(d), "Page 6 / 6");
        d.Close(kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
}

TEST_F(PrintPreviewTest, FitShowsOnePageAndLocksTheNavigation)
{
    VG_REQUIRE_GTK();
    TiledDocument();
    ScriptedPreview dialog(window->editor, nullptr);
    dialog.script = [](ScriptedPreview& d) {
        // Moving to page 3 first makes the return to page 1 visible, both when fit is switched on
        // and when it is switched off again.
        Click(d, kKDPreviewNext);
        Click(d, kKDPreviewNext);
        gtk_button_clicked(GTK_BUTTON(d.Control(kKDPreviewFit)));
        EXPECT_TRUE(d.fit && d.view.fit);
        EXPECT_EQ(Label(d), "Page 1 / 1");
        for (int id : {kKDPreviewFirst, kKDPreviewPrevious, kKDPreviewNext, kKDPreviewLast, kKDPreviewSkipBlank})
            EXPECT_FALSE(d.Enabled(id)) << id;
        // The same button switches fit off. The six tiles come back, but the earlier position on
        // page 3 does not: the view starts at column 0, row 0.
        gtk_button_clicked(GTK_BUTTON(d.Control(kKDPreviewFit)));
        EXPECT_FALSE(d.view.fit);
        EXPECT_EQ(Label(d), "Page 1 / 6");
        EXPECT_EQ(d.view.column, 0u);
        EXPECT_EQ(d.view.row, 0u);
        EXPECT_TRUE(d.Enabled(kKDPreviewNext));
        EXPECT_TRUE(d.Enabled(kKDPreviewSkipBlank));
        d.Close(kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
}

TEST_F(PrintPreviewTest, OrientationSwapsThePageAndCancelRestoresEverything)
{
    VG_REQUIRE_GTK();
    TiledDocument();
    KDDocumentManager& doc = Document();
    // Marked as saved beforehand, so the case can see the preview clear the flag on a change and
    // Cancel set it again.
    doc.bSaved = true;
    ScriptedPreview dialog(window->editor, nullptr);
    dialog.script = [&doc](ScriptedPreview& d) {
        EXPECT_TRUE(d.GetRadioCheck(kKDPreviewLandscape));
        Click(d, kKDPreviewNext);
        Click(d, kKDPreviewNext);
        // Page 3 is chosen on purpose: it also exists among the four portrait tiles, so the later
        // jump to page 1 comes from the changed count, not from a page that is gone.
        EXPECT_EQ(Label(d), "Page 3 / 6");
        // Portrait swaps 279 x 216 into 216 x 279. The bleed of 5 is taken off both sides, so a
        // tile measures 216 - 10 = 206 by 279 - 10 = 269.
        gtk_button_clicked(GTK_BUTTON(d.Control(kKDPreviewPortrait)));
        EXPECT_FALSE(d.landscape);
        EXPECT_FLOAT_EQ(doc.fPageWidth, 216);
        EXPECT_FLOAT_EQ(doc.fPageHeight, 279);
        EXPECT_FALSE(doc.bSaved);
        // Portrait tiles of 206 x 269 mm: 2 x 2, and the count changed, so back to page 1.
        EXPECT_EQ(d.editor->view->columnEnd - d.editor->view->columnBegin, 2);
        EXPECT_EQ(Label(d), "Page 1 / 4");
        EXPECT_EQ(d.view.column, 0u);
        EXPECT_EQ(d.view.row, 0u);
        // A3 keeps the count: the page stays.
        Click(d, kKDPreviewNext);
        // The entry is found by its item data, which holds the document's paper size number, and
        // not by its position in the list. The change command is then sent by hand after the
        // selection is set.
        const int count = d.PDLGetCount(kKDPreviewPaperList);
        for (int i = 0; i < count; ++i)
            if (d.PDLGetItemData(kKDPreviewPaperList, i) == 4) d.PDLSetCurSel(kKDPreviewPaperList, i);
        d.Command(kKDPreviewPaperChanged, 0);
        EXPECT_EQ(doc.nPaperSize, 4);
        EXPECT_FLOAT_EQ(doc.fPageWidth, 297);
        EXPECT_EQ(Label(d), "Page 2 / 4");
        // With two rows to a column, page 2 is column 0, row 1.
        EXPECT_EQ(d.view.row, 1u);
        // The bleed reaches the document as soon as it is typed, before a button is pressed.
        // Cancel therefore has to put values back, not just drop them.
        TypeBleed(d, "12");
        EXPECT_FLOAT_EQ(doc.fBleed, 12);
        Click(d, kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
    // Cancel has to undo four separate changes: paper, orientation, bleed and the saved flag. The
    // page count of 6 shows that the tiling follows the restored values too.
    EXPECT_EQ(doc.nPaperSize, 18);
    EXPECT_FLOAT_EQ(doc.fPageWidth, 279);
    EXPECT_FLOAT_EQ(doc.fPageHeight, 216);
    EXPECT_FLOAT_EQ(doc.fBleed, 5);
    EXPECT_TRUE(doc.bSaved);
    EXPECT_EQ(KDPrintPageCount(window->editor), 6);
    // Changes tried out in the preview leave no undo step when it is cancelled.
    EXPECT_EQ(window->editor.commands.nCount, 0u);
    // The size is kept for the next preview.
    EXPECT_NE(Setting("PrintPreviewDialog", "Width"), "<none>");
    EXPECT_NE(Setting("PrintPreviewDialog", "Height"), "<none>");
}

TEST_F(PrintPreviewTest, PaperListHoldsTheASizesThenTheUSSizes)
{
    VG_REQUIRE_GTK();
    TiledDocument();
    ScriptedPreview dialog(window->editor, nullptr);
    dialog.script = [](ScriptedPreview& d) {
        std::vector<std::string> names;
        const int count = d.PDLGetCount(kKDPreviewPaperList);
        const int selected = d.PDLGetCurSel(kKDPreviewPaperList);
        // The selected entry is checked before the loop below, because the loop moves the
        // selection.
        EXPECT_EQ(d.PDLGetItemData(kKDPreviewPaperList, selected), 18u);
        for (int i = 0; i < count; ++i) {
            char text[260] = {};
            // PDLGetText takes no index and reads the current entry, so each entry is selected
            // before its text is read. Comparing whole vectors then checks order and number
            // together.
            d.PDLSetCurSel(kKDPreviewPaperList, i);
            d.PDLGetText(kKDPreviewPaperList, text);
            names.push_back(text);
        }
        const std::vector<std::string> expected = {"A0", "A1", "A2", "A3", "A4", "A5", "A6",
                                                   "Statement", "Letter", "Legal", "Tabloid"};
        EXPECT_EQ(names, expected);
        d.Close(kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
}

TEST_F(PrintPreviewTest, BleedInInchesAndItsRange)
{
    VG_REQUIRE_GTK();
    TiledDocument();
    ScriptedPreview dialog(window->editor, nullptr);
    // Unit 1 gives inches, as the label below shows. It is set before the dialog opens, so label,
    // range and step are built from it, while the document keeps its bleed in millimetres.
    dialog.unit = 1;
    KDDocumentManager& doc = Document();
    bool printed = false;
    // Takes the place of the real printing and reports success, so an accepted "Print..." ends the
    // dialog with true without a print job.
    dialog.pPrintHook = [](KDPrintPreviewDialog&, KDPrintPreviewView*) { return true; };
    dialog.script = [&doc, &printed](ScriptedPreview& d) {
        char text[260] = {};
        EXPECT_STREQ(d.GetStaticText(kKDPreviewBleedLabel, text), "Bleed (in):");
        d.GetEditText(kKDPreviewBleed + 1, text);
        // The document's 5 mm are 5 / 25.4 = 0.197 inches, shown with two decimals as 0.20.
        EXPECT_DOUBLE_EQ(atof(text), 0.20) << text;
        EXPECT_DOUBLE_EQ(d.bleedInput.minimum, 0);
        EXPECT_DOUBLE_EQ(d.bleedInput.maximum, 2.0);
        EXPECT_NEAR(d.bleedInput.step, 0.0667, 0.0001);
        // Zero is the lower limit and still accepted. It also gives the document a known value, so
        // the refused 3 that follows can be seen to change nothing.
        TypeBleed(d, "0");
        EXPECT_FLOAT_EQ(doc.fBleed, 0);
        TypeBleed(d, "3");
        EXPECT_FLOAT_EQ(doc.fBleed, 0);  // refused
        ASSERT_NE(d.bubbleTip.pTooltip, nullptr);
        EXPECT_NE(d.bubbleTip.hTarget, nullptr);
        EXPECT_STREQ(d.bubbleTip.pTooltip->text(), "Enter a number between 0.0 and 2.0");
        // The bubble is hidden first, so finding a target again after the press on "Print..."
        // proves that the press itself brought it back.
        d.BubbleTipHide(d.bubbleTip);
        Click(d, kCmdOk);
        // Copied between the two presses, so the check after the dialog speaks of the refused
        // press and not of the accepted one.
        printed = d.printed;
        EXPECT_TRUE(d.IsWindowValid());  // "Print..." refused too
        EXPECT_NE(d.bubbleTip.hTarget, nullptr);
        TypeBleed(d, "0.5");
        // 0.5 inches * 25.4 = 12.7 millimetres.
        EXPECT_NEAR(doc.fBleed, 12.7f, 0.001f);
        Click(d, kCmdOk);
    };
    EXPECT_TRUE(dialog.OpenModal(nullptr));
    EXPECT_FALSE(printed);
}

TEST_F(PrintPreviewTest, PrintRecordsOnePageSetupStepAndTheSkipChoice)
{
    VG_REQUIRE_GTK();
    TiledDocument();
    KDEditor& editor = window->editor;
    const std::string pdf = Out("preview.pdf");
    VGPrintToFile(pdf);
    // Decides through cancel how the print dialog ends and counts in shown how often it appeared.
    // It outlives both previews, so the count runs on from 1 to 2.
    vgprint::PrintAnswers answers;
    (void)LUserSettingSetString("Settings", "SkipBlankPages", "0");
    {
        // A cancelled print dialog keeps the preview open; the choice is stored all the same.
        ScriptedPreview dialog(editor, nullptr);
        // The choice is stored when "Print..." is pressed, whatever the print dialog answers.
        // Cancelling the preview afterwards does not take it back, which sets the skip choice
        // apart from the page setup.
        dialog.script = [&answers](ScriptedPreview& d) {
            EXPECT_FALSE(d.GetCheck(kKDPreviewSkipBlank));
            gtk_button_clicked(GTK_BUTTON(d.Control(kKDPreviewSkipBlank)));
            EXPECT_TRUE(d.skipBlankPages);
            answers.cancel = true;
            Click(d, kCmdOk);
            EXPECT_TRUE(d.IsWindowValid());
            EXPECT_EQ(Setting("Settings", "SkipBlankPages"), "1");
            d.Close(kCmdCancel);
        };
        EXPECT_FALSE(dialog.OpenModal(nullptr));
        EXPECT_EQ(answers.shown, 1);
        EXPECT_TRUE(editor.skipBlankPages);
    }
    answers.cancel = false;
    ScriptedPreview dialog(editor, nullptr);
    // The second preview starts from the stored choice, so the box is checked. Clicking it
    // switches skipping off again, and the PDF has all six pages.
    dialog.script = [](ScriptedPreview& d) {
        EXPECT_TRUE(d.GetCheck(kKDPreviewSkipBlank));
        gtk_button_clicked(GTK_BUTTON(d.Control(kKDPreviewSkipBlank)));
        TypeBleed(d, "8");
        Click(d, kCmdOk);
    };
    EXPECT_TRUE(dialog.OpenModal(nullptr));
    EXPECT_EQ(answers.shown, 2);
    EXPECT_EQ(Setting("Settings", "SkipBlankPages"), "0");
    EXPECT_FALSE(editor.skipBlankPages);
    // The file is waited for before its page count is read. A missing file ends the case here.
    ASSERT_TRUE(WaitForFile(pdf));
    EXPECT_EQ(Info(pdf, "Pages"), "6");
    EXPECT_EQ(editor.printSettings.orientation, 1);
    // One step, which puts the old bleed back.
    ASSERT_EQ(editor.commands.nCount, 1u);
    EXPECT_STREQ(editor.commands.ppCommands[0]->GetName(), "Page Setup");
    EXPECT_FLOAT_EQ(Document().fBleed, 8);
    // The step holds the page setup from before the preview: Undo returns the bleed from 8 to 5
    // and leaves the unchanged width at 279. Redo sets 8 again.
    editor.Undo();
    EXPECT_FLOAT_EQ(Document().fBleed, 5);
    EXPECT_FLOAT_EQ(Document().fPageWidth, 279);
    editor.Redo();
    EXPECT_FLOAT_EQ(Document().fBleed, 8);
}

TEST_F(PrintPreviewTest, PDFKeepsThePapersFullHeightAndFailureKeepsThePreviewOpen)
{
    VG_REQUIRE_GTK();
    TiledDocument();
    {
        target = Out("preview.pdf");
        ScriptedPreview dialog(window->editor, nullptr);
        dialog.pExportHost = &host;
        dialog.pSavePanelHook = SaveToTarget;
        // The script does not close the dialog, because a successful export does that. OpenModal
        // still returns false, since nothing was printed.
        dialog.script = [](ScriptedPreview& d) { Click(d, kKDPreviewPDF); };
        EXPECT_FALSE(dialog.OpenModal(nullptr));
        EXPECT_FALSE(dialog.IsWindowValid());
        EXPECT_TRUE(host.alerts.empty());
        EXPECT_EQ(host.jobs, std::vector<std::string>{"Exporting PDF"});
        EXPECT_EQ(Info(target, "Pages"), "6");
        // The paper's full height, not 30 points less.
        EXPECT_EQ(Info(target, "Page size").substr(0, 9), "790 x 612");
        // The tiles come out in the order of the preview's navigation, down column 0 and then down
        // column 1.
        EXPECT_EQ(PrintedTiles(target), (std::vector<std::string>{"c0 r0", "c0 r1", "c0 r2", "c1 r0", "c1 r1",
                                                                  "c1 r2"}));
        // The folder of the exported file is remembered as the default folder.
        EXPECT_EQ(Setting("Settings", "DefaultFolder"), Path("out"));
    }
    {
        // The fitted preview writes its one page.
        target = Out("fit.pdf");
        ScriptedPreview dialog(window->editor, nullptr);
        dialog.pExportHost = &host;
        dialog.pSavePanelHook = SaveToTarget;
        dialog.script = [](ScriptedPreview& d) {
            gtk_button_clicked(GTK_BUTTON(d.Control(kKDPreviewFit)));
            Click(d, kKDPreviewPDF);
        };
        EXPECT_FALSE(dialog.OpenModal(nullptr));
        // Fit puts the drawing on one page, but the paper stays the same: 279 mm * 72 / 25.4 =
        // 790.9 and 216 mm give 612.3 points, reported as whole points 790 x 612.
        EXPECT_EQ(Info(target, "Pages"), "1");
        EXPECT_EQ(Info(target, "Page size").substr(0, 9), "790 x 612");
    }
    target = Out("no-such-folder/x.pdf");
    ScriptedPreview dialog(window->editor, nullptr);
    dialog.pExportHost = &host;
    dialog.pSavePanelHook = SaveToTarget;
    dialog.script = [this](ScriptedPreview& d) {
        Click(d, kKDPreviewPDF);
        EXPECT_TRUE(d.IsWindowValid());
        // The host is shared by the three exports, so exactly one alert also shows that the two
        // successful ones raised none. The ASSERT guards the reads of alerts[0].
        ASSERT_EQ(host.alerts.size(), 1u);
        EXPECT_EQ(host.alerts[0].caption, "Export PDF");
        EXPECT_EQ(host.alerts[0].text,
                  "Export failed. Please check that the file is not in use by another application.");
        EXPECT_EQ(host.alerts[0].style, kLAlertStyleInformational);
        d.Close(kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
    EXPECT_FALSE(Exists(target));
}

// The low-disk question, noted and answered with Cancel.
class LowDiskNoted : public LFileUserInterface {
public:
    // The current interface is read in the initialiser list, before the body replaces it. In the
    // other order the destructor would reinstall this object after its end.
    LowDiskNoted() : previous(LFileGetUserInterface()) { LFileSetUserInterface(this); }
    ~LowDiskNoted() override { LFileSetUserInterface(previous); }
    bool RunOpenPanel(_GtkWidget*, const LFileOpenPanelRequest&, LStringLongTemplate<char>&, int&) override
    {
        return false;
    }
    int RunDialogMenu(_GtkWidget*, const char*, const char*, const char* message, const LFileDialogChoice*,
                      int) override
    {
        // A null message is noted as an empty string, so the number of entries still equals the
        // number of questions asked.
        messages.push_back(message ? message : "");
        return -1;
    }
    // Forwarded to the earlier interface, so the export job really runs. Without one, the job is
    // not started and counts as failed.
    LProcessResult RunProgressDialog(_GtkWidget* view, const char* title, LProcessResult (*job)(LProcessInterface&, void*),
                                     void* data) override
    {
        return previous ? previous->RunProgressDialog(view, title, job, data) : LProcessResultFailure;
    }
    void RevealInFileManager(const char*) override {}

    // Borrowed, not owned: it is put back by the destructor and not deleted.
    LFileUserInterface* previous;
    std::vector<std::string> messages;
};

// On a 1 MB file system the PDF is written without a question; once the file system is full,
// the question names the folder and Cancel writes nothing and keeps the preview.
TEST_F(PrintPreviewTest, PDFAsksForRoomOnlyWhenTheFileCannotFit)
{
    VG_REQUIRE_GTK();
    TiledDocument();
    const VGSmallFileSystem fs(Out("small"), "1m");
    // Mounting depends on the rights of the machine running the tests, so a refusal skips the case
    // and does not fail it.
    if (!fs.mounted) GTEST_SKIP() << "a 1 MB file system cannot be mounted here: " << fs.error;
    const std::string& small = fs.at;
    // Installed before the first preview and destroyed after the last one, so questions from both
    // exports land in the same list.
    LowDiskNoted space;
    {
        target = small + "/preview.pdf";
        ScriptedPreview dialog(window->editor, nullptr);
        dialog.pExportHost = &host;
        dialog.pSavePanelHook = SaveToTarget;
        dialog.script = [](ScriptedPreview& d) {
            Click(d, kKDPreviewPDF);
            // Written, the preview has closed; refused, it is closed here.
            if (d.IsWindowValid()) d.Close(kCmdCancel);
        };
        EXPECT_FALSE(dialog.OpenModal(nullptr));
        EXPECT_TRUE(space.messages.empty());
        EXPECT_EQ(Info(target, "Pages"), "6");
    }
    // Filled after the first export, which needed the room. If filling fails, the second file
    // could still fit and the checks below would mean nothing, hence the ASSERT.
    ASSERT_TRUE(fs.Fill("filler"));
    // A new name, because preview.pdf exists by now and would hide whether the refused export
    // wrote something.
    target = small + "/full.pdf";
    ScriptedPreview dialog(window->editor, nullptr);
    dialog.pExportHost = &host;
    dialog.pSavePanelHook = SaveToTarget;
    dialog.script = [&](ScriptedPreview& d) {
        Click(d, kKDPreviewPDF);
        EXPECT_TRUE(d.IsWindowValid());
        d.Close(kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
    EXPECT_EQ(space.messages,
              std::vector<std::string>{"Save failed due to insufficient free space. There is not enough room for the "
                                       "file in \"" + small + "\"."});
    EXPECT_FALSE(Exists(target));
}

TEST_F(PrintPreviewTest, NoRoomOnThePaperHasNoPageToOutput)
{
    VG_REQUIRE_GTK();
    TiledDocument();
    // A bleed of 140 on both sides takes 280, more than the width of 279 and the height of 216, so
    // no printable area is left.
    Document().fBleed = 140;
    // The field is written directly here, so the change flag has to be set by hand as well.
    Document().nPageStates |= kKDPageStateChanged;
    target = Out("none.pdf");
    ScriptedPreview dialog(window->editor, nullptr);
    dialog.pExportHost = &host;
    dialog.pSavePanelHook = SaveToTarget;
    dialog.script = [](ScriptedPreview& d) {
        EXPECT_EQ(Label(d), "No page to output");
        EXPECT_FALSE(d.Enabled(kCmdOk));
        EXPECT_FALSE(d.Enabled(kKDPreviewNext));
        gtk_button_clicked(GTK_BUTTON(d.Control(kKDPreviewFit)));
        EXPECT_EQ(Label(d), "No page to output");
        // The button is disabled, so the command is sent straight to the dialog: its handler has
        // to refuse as well, not just the button.
        d.Command(kCmdOk, 0);
        EXPECT_TRUE(d.IsWindowValid());
        Click(d, kKDPreviewPDF);
        EXPECT_TRUE(d.IsWindowValid());
        d.Close(kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
    EXPECT_FALSE(Exists(target));
}

// The preview's control at a fixed size, painted into a picture.
class SizedPreview : public KDPrintPreviewView {
public:
    SizedPreview(KDDocumentView* view, KDDocument* document, int w, int h) : KDPrintPreviewView(view, document)
    {
        // The size is set directly, so the control can be painted without being placed in a
        // window.
        width = w;
        height = h;
    }
};

TEST_F(PrintPreviewTest, PageIsCentredOnGrey)
{
    VG_REQUIRE_GTK();
    TiledDocument();
    KDEditor& editor = window->editor;
    const int w = 320, h = 200;
    for (bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "fit" : "tile");
        SizedPreview preview(editor.view, editor.document, w, h);
        preview.fit = fit;
        preview.column = 1;
        preview.row = 2;
        // Cleared to opaque black first, so a spot the preview leaves unpainted reads as 0,0,0 and
        // cannot pass for the grey or the white.
        LImageBuffer picture(LImageFormat(B8G8R8A8, w, h, false), true);
        (void)picture.Clear(LPixelColour(0xFF000000u));
        {
            // The painter's scope ends before the picture is read.
            LImageBufferPainterDirect surface(picture);
            preview.Prepaint(surface.context);
        }
        // Takes y from the top. In a bottom-up picture of 200 rows, y = 14 is stored in row 200 -
        // 1 - 14 = 185. Bytes lie as blue, green, red, alpha, so they are read backwards to give
        // red first.
        const auto rgb = [&picture](int x, int y) {
            const int row = picture.bottomUp ? picture.heightPixels - 1 - y : y;
            const uint8_t* p = picture.GetData() + uint64_t(row) * picture.rowBytes + 4 * uint64_t(x);
            return std::to_string(p[2]) + "," + std::to_string(p[1]) + "," + std::to_string(p[0]);
        };
        // At least 15 pixels of grey on the tighter axis: the page is 170 pixels high.
        EXPECT_EQ(rgb(w / 2, 14), "172,172,172");
        // Of 200 rows, 15 at the top and 15 at the bottom stay grey, so the page covers rows 15 to
        // 184. Rows 14 and 185 are the nearest grey ones.
        EXPECT_EQ(rgb(w / 2, h - 15), "172,172,172");
        EXPECT_EQ(rgb(w / 2, 16), "255,255,255");
        EXPECT_EQ(rgb(2, h / 2), "172,172,172");
        EXPECT_TRUE(VGGoldenMatches(picture, fit ? "printpreview/fit" : "printpreview/tile", 8, 40));
    }
}

}  // namespace

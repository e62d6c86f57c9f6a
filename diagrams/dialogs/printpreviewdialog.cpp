/*
 * Shows a modal print preview that writes paper, orientation and bleed into the live document as
 * they change, then prints it or exports a PDF. The constructor keeps the opening values; CmOk
 * turns them into one undo step before printing, and CmCancel writes them back. Each page setup
 * edit goes through the document, UpdateDocument and UpdatePageCount, in that order, because the
 * page count depends on the updated document. currentPage picks the tile the view draws, unless
 * fit shows the diagram as a single page. The unit and paper list helpers here also serve the page
 * setup pop-up.
 */
#include "dialogs/printpreviewdialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "document.h"
#include "documentmanager.h"
#include "documentview.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/file.h"
#include "llib/gen/papersize.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/filepanel.h"
#include "llib/gtk/input.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/pdf.h"
#include "llib/gtk/statictext.h"
#include "llib/gtk/tooltip.h"
#include "llib/unix/file.h"
#include "commands_style.h"
#include "painter.h"
#include "ui.h"
#include "ui_export.h"

// Called with the dialog from EvWindowReady once the base class has done its part; null means no
// call.
void (*gKDPrintPreviewShownHook)(KDPrintPreviewDialog& dialog) = nullptr;

static const char kKDExportFailedText[] =
    "Export failed. Please check that the file is not in use by another application.";

// --- Units and the paper list ---

const char* KDUnitName(int unit)
{
    // Unit 2 and unknown values fall through to millimetres. The three unit functions must agree
    // on this numbering.
    switch (unit) {
    case 0: return "Pt";
    case 1: return "in";
    case 3: return "cm";
    default: return "mm";
    }
}

double KDUnitPerMillimetre(int unit)
{
    // Multiply millimetres by this to get the display unit, and divide to go back: 25.4 mm gives
    // 72 points or 1 inch.
    switch (unit) {
    case 0: return 72.0 / 25.4;
    case 1: return 1.0 / 25.4;
    case 3: return 0.1;
    default: return 1.0;
    }
}

double KDBleedMaximum(int unit)
{
    // The limit is one physical length in each unit: 2 inches, 144 points, 50.8 mm and 5.08 cm are
    // the same. A changed limit has to change in all four.
    switch (unit) {
    case 0: return 144.0;
    case 1: return 2.0;
    case 3: return 5.08;
    default: return 50.8;
    }
}

void KDFillPaperSizeList(LMacWindow& window, int id, int paper)
{
    int selected = -1;
    // One pass over the sizes for each category keeps the A sizes together ahead of the US ones.
    for (int category : {int(LPaperCategoryA), int(LPaperCategoryUS)}) {
        if (category == LPaperCategoryUS) window.PDLAddSeparator(id);
        LPaperSizeIterator it;
        // The iterator starts before the first size, so Next() has to run ahead of the first
        // validity test.
        for (it.Next(); it.IsValid(); it.Next()) {
            const LPaperSizeID size = it.GetPaperSize();
            // A7 and the second Tabloid row stay out of the list.
            if (it.GetPaperCategory() != category || size == 8 || size == 20) continue;
            // The size id travels as item data, and callers read it back from there, because the
            // row index says nothing about the paper.
            const int index = window.PDLAddString(id, it.GetDisplayName(), (unsigned long)size);
            if (size == paper) selected = index;
        }
    }
    // A paper that is not listed leaves the selection untouched.
    if (selected >= 0) window.PDLSetCurSel(id, selected);
}

// --- The host of the PDF ---

namespace {
// The PDF job over the preview: its alerts and progress open over the preview.
class KDPreviewExportHost : public KDExportHost {
public:
    KDPreviewExportHost(KDPrintPreviewDialog& dialog_) : dialog(dialog_) {}
    KDDocumentWindow* ExportDocumentWindow() override
    {
        return dialog.editor ? dialog.editor->documentWindow : nullptr;
    }
    GtkWidget* ExportParentView() override { return dialog.hView; }
    // The caller's buffer is terminated here, so it reads as empty text and not as leftover
    // content.
    void ExportTabText(char* text) override { text[0] = 0; }
    void ExportShowDone(bool) override {}

    KDPrintPreviewDialog& dialog;
};
}  // namespace

// --- Construction ---

KDPrintPreviewDialog::KDPrintPreviewDialog(KDEditor& editor_, MainDialog* main)
    : editor(&editor_), document(editor_.document), view(editor_.view, editor_.document), mainWindow(main)
{
    paper = document->nPaperSize;
    // A square page counts as landscape here, as its height does not exceed its width.
    landscape = !(document->fPageHeight > document->fPageWidth);
    bleed = document->fBleed;
    pageCount = KDPrintPageCount(editor_);
    // These copies stay unchanged for the life of the dialog: MakeUndoCommand compares against
    // them and CmCancel restores them. The saved flag is among them because an edit clears it in
    // the document.
    openingPaper = paper;
    openingLandscape = landscape;
    openingBleed = bleed;
    openingSaved = document->bSaved;
    fit = LSVariantApp(kKDOnePagePDFOn, kKDOnePagePDFOff) && document->bFitToOnePage;
    char stored[260] = {};
    _LUserSettingGetString("Settings", "SkipBlankPages", "", stored);
    // An empty setting or one starting with 0 means off; anything else, such as the "1" that CmOk
    // stores, means on.
    skipBlankPages = stored[0] && stored[0] != '0';
    // The view keeps its own copy of fit, so wherever fit changes both must be set.
    view.fit = fit;
    if (main) unit = main->nUnits;
}

KDPrintPreviewDialog::~KDPrintPreviewDialog()
{
    view.DestroyPaintControl();
}

bool KDPrintPreviewDialog::OpenModal(GtkWidget* parent)
{
    (void)Open(parent, "PrintPreviewDialog", 120, 40, 100, 27, 0, 0);
    // Tells whether a print went through, not how the dialog closed: Cancel and a finished PDF
    // export both give false.
    return printed;
}

void KDPrintPreviewDialog::InitDialog()
{
    SetCaption("Print Preview");
    const bool dark = LDarkThemeIsEnabledGlobal();
    (void)LMacWindowAddPaintControl(*this, kKDPreviewView);
    view.Init(*this, kKDPreviewView);
    static const struct {
        int id, image, darkImage;
        const char* tip;
    } kNavigation[] = {
        {kKDPreviewFirst, 472, 554, "Go to the first page"},
        {kKDPreviewPrevious, 473, 555, "Go to the previous page"},
        {kKDPreviewNext, 474, 556, "Go to the next page"},
        {kKDPreviewLast, 475, 557, "Go to the last page"},
    };
    LButtonFlags image;
    image.nImageType = 1;
    LToolTip tip;
    for (const auto& n : kNavigation) {
        AddButton(n.id, image);
        SetButtonImage(n.id, dark ? n.darkImage : n.image);
        UpdateTool(tip, n.id, n.tip, nullptr, nullptr, 0);
    }
    LStaticFlags centred;
    centred.nAlign = 1;
    centred.nVertAlign = 1;
    AddStatic(kKDPreviewPageLabel, "", centred);
    if (!dark) AddVLine(kKDPreviewLine);
    AddGroup(kKDPreviewPaperGroup, "Paper");
    AddStatic(kKDPreviewSizeLabel, "Size:");
    AddPullDownList(kKDPreviewPaperList);
    HandlePDLSelChange(kKDPreviewPaperList, kKDPreviewPaperChanged);
    AddGroup(kKDPreviewOrientationGroup, "Orientation");
    AddRadioButton(kKDPreviewPortrait, "Portrait");
    AddRadioButton(kKDPreviewLandscape, "Landscape");
    UpdateOrientation();
    char label[260];
    snprintf(label, sizeof label, "Bleed (%s):", KDUnitName(unit));
    AddStatic(kKDPreviewBleedLabel, label);
    LInputFlags number;
    number.bNumberOnly = true;
    AddInputUpDown(kKDPreviewBleed, number);
    bleedInput.Init(*this, kKDPreviewBleed);
    const double maximum = KDBleedMaximum(unit);
    bleedInput.SetMinValue(0);
    bleedInput.SetMaxValue(maximum);
    // Thirty steps span the whole range in any unit, for example about 1.69 mm or 0.07 inch a
    // step.
    bleedInput.SetStep(maximum / 30);
    bleedInput.SetDecimalFormat(*this, 2);
    bleedInput.SetValue(*this, bleed * KDUnitPerMillimetre(unit));
    bleedInput.HandleChange(*this, kKDPreviewBleedChanged);
    AddCheckBox(kKDPreviewFit, "Fit diagram to page");
    SetCheck(kKDPreviewFit, fit);
    AddCheckBox(kKDPreviewSkipBlank, "Skip printing blank pages");
    SetCheck(kKDPreviewSkipBlank, skipBlankPages);
    // Skipping blanks has a meaning just for two or more tiled pages; UpdatePageCount and the fit
    // toggle apply the same condition.
    EnableControl(GetControlHandle(hView, kKDPreviewSkipBlank), pageCount >= 2 && !fit);
    // A push button like OK beside it; the layout gives it its place.
    AddPushButton(kKDPreviewPDF, "PDF...", 0, -300, 500, 30);
    AddOkCancelHelp("Print...");
    FillPageSizeList();
    InitPageControls();
    // From here Command handles the dialog's own controls. Earlier bleed and paper notifications,
    // which filling the controls may raise, are dropped so they cannot rewrite the document.
    initialised = true;
    int w = 0, h = 0;
    GetClientSize(w, h);
    LayoutControls(w, h);
}

void KDPrintPreviewDialog::EvWindowReady()
{
    LResizableDialog::EvWindowReady();
    if (gKDPrintPreviewShownHook) gKDPrintPreviewShownHook(*this);
}

void KDPrintPreviewDialog::InitPageControls()
{
    UpdatePageNumberText();
    if (!fit) ShowCurrentTile();
    EnableControls();
}

void KDPrintPreviewDialog::FillPageSizeList()
{
    KDFillPaperSizeList(*this, kKDPreviewPaperList, paper);
}

// --- Layout ---

void KDPrintPreviewDialog::LayoutControls(int width, int height)
{
    const double cw = fCharWidthPixels, lh = fCharHeightPixels;
    const double s = GetBackingScaleFactor();
    const auto R = [](double v) { return int(v + 0.5); };
    const int m = int(10 * s);
    const int row = R(1.23 * lh), inputRow = R(1.29 * lh);
    const int column = R(57 * cw);
    const int settingsX = width - m - column;
    // The OK, Cancel and Help row along the bottom; "PDF..." left of OK, as wide as it.
    LayoutOkCancelHelp(m, m, width - 2 * m, height - 2 * m);
    int okX = 0, okY = 0, okW = 0, okH = 0;
    GetControlPixels(kCmdOk, okX, okY, okW, okH);
    int cancelX = 0, cancelY = 0, cancelW = 0, cancelH = 0;
    GetControlPixels(kCmdCancel, cancelX, cancelY, cancelW, cancelH);
    // OK and Cancel may stand in either order, so the PDF button goes left of whichever comes
    // first. With left at 300, a margin of 10 and an OK width of 80 it starts at 210 and ends 10
    // short of it.
    const int left = std::min(okX, cancelX);
    MoveControlPixels(kKDPreviewPDF, left - m - okW, okY, okW, okH);
    // Falls back to a row at the bottom edge when the OK button reports no usable position.
    const int buttonsTop = okY > 0 ? okY : height - m - row;

    // The settings column.
    int y = m;
    const int inner = column - 2 * m;
    const int groupTop = y;
    y += row + m / 2;
    MoveControlPixels(kKDPreviewSizeLabel, settingsX + m, y, inner, row);
    y += row;
    MoveControlPixels(kKDPreviewPaperList, settingsX + m, y, inner, inputRow);
    y += inputRow + m;
    const int orientationTop = y;
    y += row + m / 2;
    MoveControlPixels(kKDPreviewPortrait, settingsX + 2 * m, y, inner - 2 * m, row);
    y += row;
    MoveControlPixels(kKDPreviewLandscape, settingsX + 2 * m, y, inner - 2 * m, row);
    y += row + m;
    // The frame is placed after its contents, since its height is known once y has passed them.
    // The Paper group below works the same way and encloses this one.
    MoveControlPixels(kKDPreviewOrientationGroup, settingsX + m, orientationTop, inner, y - orientationTop);
    y += m / 2;
    MoveControlPixels(kKDPreviewBleedLabel, settingsX + m, y, inner, row);
    y += row;
    MoveControlPixels(kKDPreviewBleed, settingsX + m, y, inner / 2, inputRow);
    y += inputRow + m;
    MoveControlPixels(kKDPreviewPaperGroup, settingsX, groupTop, column, y - groupTop);
    y += m;
    MoveControlPixels(kKDPreviewFit, settingsX, y, column, row);
    y += row + m / 2;
    MoveControlPixels(kKDPreviewSkipBlank, settingsX, y, column, row);
    MoveControlPixels(kKDPreviewLine, settingsX - m, m, 1, buttonsTop - 2 * m);

    // The preview and the navigation row under it.
    const int previewWidth = settingsX - 2 * m - m;
    const int navigationY = buttonsTop - m - inputRow;
    // A very small window would give a zero or negative size, so both sides are held to at least
    // one pixel.
    MoveControlPixels(kKDPreviewView, m, m, previewWidth > 1 ? previewWidth : 1,
                      navigationY - 2 * m > 1 ? navigationY - 2 * m : 1);
    view.UpdateSize();
    // Kept for LayoutPageControls, which centres the navigation row under the preview.
    previewLeft = m;
    previewRight = m + previewWidth;
    navigationTop = navigationY;
    LayoutPageControls();
}

void KDPrintPreviewDialog::LayoutPageControls()
{
    const double cw = fCharWidthPixels;
    const auto R = [](double v) { return int(v + 0.5); };
    const int button = R(3.9 * cw), gap = R(0.25 * cw), label = R(12.5 * cw);
    const int h = R(1.29 * fCharHeightPixels);
    // Four buttons and the label make five items with four gaps between them. With buttons of 31,
    // a label of 100 and gaps of 2 the total is 232; under a preview from 10 to 580 the row starts
    // at 179.
    const int total = 4 * button + label + 4 * gap;
    int x = previewLeft + (previewRight - previewLeft - total) / 2;
    for (int id : {kKDPreviewFirst, kKDPreviewPrevious}) {
        MoveControlPixels(id, x, navigationTop, button, h);
        x += button + gap;
    }
    MoveControlPixels(kKDPreviewPageLabel, x, navigationTop, label, h);
    x += label + gap;
    for (int id : {kKDPreviewNext, kKDPreviewLast}) {
        MoveControlPixels(id, x, navigationTop, button, h);
        x += button + gap;
    }
}

// --- State ---

void KDPrintPreviewDialog::EnableControls()
{
    // Command still gets here after CmPDFExport has called Close, so a null window must be
    // tolerated.
    if (!hView) return;
    const auto enable = [this](int id, bool on) { EnableControl(GetControlHandle(hView, id), on); };
    enable(kKDPreviewFirst, currentPage > 0 && !fit);
    enable(kKDPreviewPrevious, currentPage > 0 && !fit);
    // currentPage counts from 0, so on the last of 5 pages 4 + 1 < 5 fails and Next is disabled.
    // Fit mode has one page and disables all four buttons.
    enable(kKDPreviewNext, currentPage + 1 < pageCount && !fit);
    enable(kKDPreviewLast, currentPage + 1 < pageCount && !fit);
    enable(kCmdOk, pageCount != 0);
}

void KDPrintPreviewDialog::UpdatePageNumberText()
{
    char text[260];
    // Tested ahead of fit, so an empty diagram does not claim to have page 1 of 1.
    if (pageCount == 0)
        snprintf(text, sizeof text, "No page to output");
    else if (fit)
        snprintf(text, sizeof text, "%s 1 / 1", "Page");
    else
        snprintf(text, sizeof text, "%s %d / %d", "Page", currentPage + 1, pageCount);
    SetStaticText(kKDPreviewPageLabel, text);
}

void KDPrintPreviewDialog::ShowCurrentTile()
{
    const int rows = editor && editor->view ? editor->view->rowEnd - editor->view->rowBegin : 0;
    // Also guards the division below against a missing view or an empty row range.
    if (rows <= 0 || currentPage < 0) {
        view.column = view.row = 0;
        return;
    }
    // Pages run down a column before moving right. With 3 rows, page index 4 is column 1, row 1.
    view.column = unsigned(currentPage / rows);
    view.row = unsigned(currentPage % rows);
}

void KDPrintPreviewDialog::UpdateOrientation()
{
    SetRadioCheck(kKDPreviewPortrait, !landscape);
    SetRadioCheck(kKDPreviewLandscape, landscape);
}

// The paper and orientation written into the document, which then follows them.
static void KDPreviewApplyPaper(KDDocument& document, int paper, bool landscape)
{
    double w = 0, h = 0;
    LPaperSizeGetPhysicalDimensionsMm(LPaperSizeID(paper), w, h);
    // The swap for landscape is unconditional, so it relies on the size coming with its short side
    // first: A4 at 210 x 297 becomes 297 x 210.
    if (landscape) std::swap(w, h);
    document.nPaperSize = paper;
    document.fPageWidth = float(w);
    document.fPageHeight = float(h);
    document.nPageStates |= kKDPageStateChanged;
    // A changed page setup is a change to save.
    document.bSaved = false;
}

void KDPrintPreviewDialog::UpdatePaperSize()
{
    // The document is written first, then the editor updated, then the pages counted. Counting
    // earlier would use the old paper.
    KDPreviewApplyPaper(*document, paper, landscape);
    editor->UpdateDocument();
    UpdatePageCount();
}

void KDPrintPreviewDialog::UpdatePageCount()
{
    const int count = KDPrintPageCount(*editor);
    // A new count means a new tiling, where the old index may point to another tile or past the
    // end, so the preview returns to the first page. With an equal count the user stays on the
    // same page.
    if (count != pageCount) {
        pageCount = count;
        currentPage = 0;
    }
    if (currentPage >= pageCount) currentPage = 0;
    if (!fit) ShowCurrentTile();
    EnableControl(GetControlHandle(hView, kKDPreviewSkipBlank), pageCount >= 2 && !fit);
    view.Update();
    UpdatePageNumberText();
}

bool KDPrintPreviewDialog::CheckPaperBleed()
{
    // Reads the value without clamping, so an entry out of range is noticed and not quietly
    // replaced. In inches 2.5 fails against the maximum of 2 and brings up the tip. Callers must
    // stop on false.
    const double value = UDGetDoubleUnclamped(kKDPreviewBleed);
    if (value >= bleedInput.minimum && value <= bleedInput.maximum) return true;
    char text[260];
    snprintf(text, sizeof text, "Enter a number between %.1f and %.1f", bleedInput.minimum, bleedInput.maximum);
    BubbleTipShow(bubbleTip, kKDPreviewBleed, text, 0, nullptr);
    return false;
}

// --- Commands ---

void KDPrintPreviewDialog::Command(int id, int detail)
{
    if (!initialised) {
        if (id != kKDPreviewBleedChanged && id != kKDPreviewPaperChanged) LResizableDialog::Command(id, detail);
        return;
    }
    switch (id) {
    case kKDPreviewFirst:
    case kKDPreviewPrevious:
    case kKDPreviewNext:
    case kKDPreviewLast:
        if (id == kKDPreviewFirst) currentPage = 0;
        if (id == kKDPreviewPrevious && currentPage > 0) --currentPage;
        if (id == kKDPreviewNext && currentPage + 1 < pageCount) ++currentPage;
        // Without the test, an empty diagram would set the index to -1.
        if (id == kKDPreviewLast && pageCount != 0) currentPage = pageCount - 1;
        UpdatePageNumberText();
        if (!fit) ShowCurrentTile();
        view.Update();
        break;
    case kKDPreviewPortrait:
    case kKDPreviewLandscape:
        // True just when the picked orientation differs from the current one: in portrait, picking
        // Landscape compares false with false. Picking the same one again only refreshes the radio
        // marks and leaves the document alone.
        if (landscape == (id == kKDPreviewPortrait)) {
            landscape = id == kKDPreviewLandscape;
            UpdateOrientation();
            UpdatePaperSize();
        }
        else {
            UpdateOrientation();
        }
        break;
    case kKDPreviewFit:
        // Changes the preview and what gets output, not the document's own fit flag. The tile
        // returns to the first one, so leaving fit mode starts at page 1.
        fit = !fit;
        SetCheck(kKDPreviewFit, fit);
        currentPage = 0;
        view.column = view.row = 0;
        UpdatePageNumberText();
        view.fit = fit;
        view.Update();
        EnableControl(GetControlHandle(hView, kKDPreviewSkipBlank), pageCount >= 2 && !fit);
        break;
    case kKDPreviewPDF: CmPDFExport(); break;
    case kKDPreviewSkipBlank:
        skipBlankPages = !skipBlankPages;
        SetCheck(kKDPreviewSkipBlank, skipBlankPages);
        break;
    case kKDPreviewPaperChanged: {
        const int index = PDLGetCurSel(kKDPreviewPaperList);
        if (index < 0) break;
        const int chosen = int(PDLGetItemData(kKDPreviewPaperList, index));
        // Ignores the paper already in use and entries without a positive size id, so neither
        // marks the document as changed.
        if (chosen != paper && chosen > 0) {
            paper = chosen;
            UpdatePaperSize();
        }
        break;
    }
    case kKDPreviewBleedChanged:
        // While the entry is out of range the document keeps its last valid bleed and the tip
        // stays up. A valid one is converted back to millimetres: 0.5 inch is stored as 12.7.
        if (CheckPaperBleed()) {
            BubbleTipHide(bubbleTip);
            bleed = float(UDGetDoubleUnclamped(kKDPreviewBleed) / KDUnitPerMillimetre(unit));
            document->fBleed = bleed;
            document->nPageStates |= kKDPageStateChanged;
            document->bSaved = false;
            editor->UpdateDocument();
            UpdatePageCount();
        }
        break;
    // Returns directly, skipping the refresh of the navigation buttons below.
    default: LResizableDialog::Command(id, detail); return;
    }
    EnableControls();
}

void KDPrintPreviewDialog::MakeUndoCommand()
{
    // Nothing is added when the opening values are back in place, even after edits in between.
    // Exact comparison of the bleed works because an untouched one is still the same copy.
    if (paper == openingPaper && landscape == openingLandscape && bleed == openingBleed) return;
    double w = 0, h = 0;
    LPaperSizeGetPhysicalDimensionsMm(LPaperSizeID(openingPaper), w, h);
    // The opening page sides are rebuilt from the paper and orientation, as no width or height was
    // kept. The command takes the height before the width.
    if (openingLandscape) std::swap(w, h);
    editor->commands.Add(new SetPaperCommand(editor->document, openingPaper, float(h), float(w), openingBleed));
    if (mainWindow) mainWindow->EnableControls();
}

bool KDPrintPreviewDialog::CmOk()
{
    if (!CheckPaperBleed() || pageCount == 0) return false;
    MakeUndoCommand();
    // Set before printing, because the print job receives the editor and not this dialog.
    editor->skipBlankPages = skipBlankPages;
    // A null view asks for the tiled pages; otherwise the view itself is handed over to draw the
    // single fitted page.
    KDPrintPreviewView* fitView = fit ? &view : nullptr;
    const bool done = pPrintHook ? pPrintHook(*this, fitView) : KDPrintDocument(*editor, landscape, fitView, hView);
    // The choice is kept whatever became of the print.
    (void)LUserSettingSetString("Settings", "SkipBlankPages", skipBlankPages ? "1" : "0");
    if (!done) return false;
    printed = true;
    return true;
}

bool KDPrintPreviewDialog::CmCancel()
{
    BubbleTipHide(bubbleTip);
    paper = openingPaper;
    landscape = openingLandscape;
    KDPreviewApplyPaper(*document, paper, landscape);
    bleed = openingBleed;
    document->fBleed = bleed;
    document->nPageStates |= kKDPageStateChanged;
    // Must follow KDPreviewApplyPaper, which clears the flag. Otherwise cancelling would leave an
    // untouched document marked as unsaved.
    document->bSaved = openingSaved;
    editor->UpdateDocument();
    UpdatePageCount();
    return true;
}

void KDPrintPreviewDialog::CmHelp()
{
    if (gLMacWindowServices.openHelpPage) gLMacWindowServices.openHelpPage(hView, "printpreviewdlg");
}

// --- PDF ---

bool KDPrintPreviewDialog::WritePDF(const char* path)
{
    KDPreviewExportHost ownHost(*this);
    KDExportHost& host = pExportHost ? *pExportHost : ownHost;
    // Every page keeps the paper's full height, so no strip of a tile is lost.
    LPDFWriter writer(path, LPaperSizeID(paper), landscape ? 1 : 0, 72);
    if (!writer.IsOpen()) {
        host.ExportAlert(kKDExportFailedText, "Export PDF", kLAlertStyleInformational);
        return false;
    }
    // Starts as success because the fitted page is drawn directly, without a job that could report
    // a result.
    LProcessResult result = LProcessResultSuccess;
    if (fit) {
        writer.BeginPage();
        KDPainterTemplate<LPDFWriter> painter(writer);
        // The view draws in millimetres, and the matrix scales both axes to the points of the PDF
        // page.
        view.Draw(painter, Mat2<float>(kKDPointsPerMillimetre, 0, 0, kKDPointsPerMillimetre, 0, 0));
        writer.EndPage();
    }
    else {
        KDExportPDFData data;
        data.editor = editor;
        data.writer = &writer;
        // The data and the writer are locals reached by reference, so the job has to finish before
        // ExportRunJob returns.
        result = host.ExportRunJob("Exporting PDF", [&data](LProcessInterface& job) { return Process(job, data); });
    }
    // A stopped job keeps the pages written so far.
    const bool closed = writer.Close();
    if (result == LProcessResultFailure || !closed) {
        host.ExportAlert(kKDExportFailedText, "Export PDF", kLAlertStyleInformational);
        return false;
    }
    // A stopped job gives false without an alert, so CmPDFExport leaves the preview open.
    return result == LProcessResultSuccess;
}

void KDPrintPreviewDialog::CmPDFExport()
{
    if (!CheckPaperBleed() || pageCount == 0) return;
    char path[kLFilePathSize] = {};
    char folder[kLFilePathSize] = {};
    if (pSavePanelHook) {
        // The hook stands in for the save panel: it fills the path, and false means the user
        // backed out.
        if (!pSavePanelHook(*this, path)) return;
    }
    else {
        char documents[kLFilePathSize] = {};
        // The documents folder is just the default for when no export folder has been stored yet.
        if (!LFile::GetUserDocumentsFolder(documents)) documents[0] = 0;
        (void)LUserSettingGetString("Settings", "DefaultFolder", documents, folder);
        KDDocumentWindow* window = editor->documentWindow;
        char name[kLFilePathSize] = {};
        if (window && window->path[0] && LFile::_GetFileNameFromPath(name, window->path))
            (void)LFile::_MakeFilePath(path, folder, name, "");
        // Label and pattern are separated by a NUL, and the literal's own terminator adds a second
        // one to end the list.
        static const char kFilter[] = "PDF File (.pdf)\0*.pdf\0";
        if (!LFile::BrowseSaveFilePathOverwrite(hView, path, "Export PDF", folder, kFilter, "pdf")) return;
    }
    // From here folder holds the chosen place, which is remembered for the next export and also
    // checked for room.
    if (!LFile::_GetFolderFromPath(folder, path)) folder[0] = 0;
    (void)LUserSettingSetString("Settings", "DefaultFolder", folder);
    // Asked only when the file cannot fit: a PDF needs at least a block.
    const int room = KDAskForRoom(hView, folder, 0);
    if (room == LFileLowDiskSpaceDialog::kDoNotSave) return;
    if (room == LFileLowDiskSpaceDialog::kChooseOtherLocation) {
        // Starts over with a new panel, which opens in the folder just stored. The return after it
        // keeps the rejected path from being written.
        CmPDFExport();
        return;
    }
    if (!WritePDF(path)) return;
    // Written: the preview closes, the document keeping its page setup.
    BubbleTipHide(bubbleTip);
    Close(kCmdCancel);
}

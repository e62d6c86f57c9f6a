// Printing, the print preview and the page setup pop-up.
#include <climits>
#include <cmath>
#include <cstdint>

#include "dialogs/pagedialog.h"
#include "dialogs/printpreviewdialog.h"
#include "dialogs/printpreviewview.h"
#include "document.h"
#include "documentmanager.h"
#include "documentview.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/variant.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/print.h"
#include "painter.h"
#include "ui.h"

// CmPrint shows this both when the bleed leaves no room on the page and when the tile range is
// empty.
static const char kKDNoPageText[] = "No page to output";

// --- Page producers ---

float KDPrintScale(int dpi)
{
    // 393.700787 / 10000 is 1 / 25.4, so the result is dots per millimetre, cut to four decimals:
    // 300 dpi gives 118110.2, truncated to 118110, and a scale of 11.811.
    return float(std::trunc(double(dpi) * 393.700787) / 10000.0);
}

bool KDPrintHasRoom(const KDDocument& document)
{
    // The bleed comes off both edges: a width of 210 with a bleed of 5 leaves 200, while a bleed
    // of 105 leaves 0 and counts as no room.
    const double w = double(document.fPageWidth) - 2.0 * document.fBleed;
    const double h = double(document.fPageHeight) - 2.0 * document.fBleed;
    // Infinity would pass the comparisons with zero, so finiteness is tested on its own.
    return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0 && std::isfinite(document.fScale) &&
           document.fScale > 0;
}

// Zero means there is nothing to print: no document, no view, no room or an empty tile range.
// PrintingFunction relies on this, since it divides by the row count once the result is known not
// to be zero.
int KDPrintPageCount(KDEditor& editor)
{
    if (!editor.document || !editor.view || !KDPrintHasRoom(*editor.document)) return 0;
    // The update comes before the tile range is read, so the count belongs to the updated
    // document.
    editor.UpdateDocument();
    const KDDocumentView& view = *editor.view;
    // The end is exclusive: columns 1 to 3 are 2 columns, and with 3 rows they make 6 pages.
    // Widening before the subtraction keeps the difference from overflowing an int.
    const int64_t columns = int64_t(view.columnEnd) - view.columnBegin;
    const int64_t rows = int64_t(view.rowEnd) - view.rowBegin;
    if (columns <= 0 || rows <= 0) return 0;
    const int64_t count = columns * rows;
    // A grid of 50000 by 50000 would be 2500000000 pages, so the count is held at INT_MAX.
    return count > INT_MAX ? INT_MAX : int(count);
}

// Discards whatever an earlier print job left in the editor's settings. The page range set here is
// a wide default, which KDPrintDocument narrows when it prints tiles.
void KDPrintResetSettings(KDEditor& editor, bool landscape)
{
    LPrintSettings& s = editor.printSettings;
    s.printableWidth = s.printableHeight = 1.0f;
    s.printableSizeSet = false;
    s.paperWidth = s.paperHeight = 1.0f;
    s.paperSizeSet = false;
    s.leftMargin = s.topMargin = 0;
    s.orientation = landscape ? 1 : 0;
    s.paperSize = editor.document ? LPaperSizeID(editor.document->nPaperSize) : kLPaperSizeInvalid;
    s.copies = 1;
    s.firstPage = 1;
    s.lastPage = 65535;
}

static void KDPrintWhitePage(LPrintSurface& surface)
{
    LPaintSurface::FillRect(surface.paintContext, LGuiSolidBrush(LGuiColorAlpha(0xFFFF, 0xFFFF, 0xFFFF, 255)), 0, 0,
                            float(surface.GetWidth()), float(surface.GetHeight()));
}

// Prints the editor's tiles within the page range of its settings. Having nothing to print counts
// as success; false means that a page could not be started or ended, and the remaining pages are
// then given up.
bool PrintingFunction(LPrintSurface& surface, KDEditor* editor)
{
    if (!editor || !editor->view) return true;
    const int count = KDPrintPageCount(*editor);
    if (count == 0) return true;
    KDDocumentView& view = *editor->view;
    const int rows = view.rowEnd - view.rowBegin;
    const float s = KDPrintScale(surface.resolution);
    const Mat2<float> matrix(s, 0, 0, s, 0, 0);
    KDPrintPainter painter(surface.paintContext);
    // Page p is tile ((p - 1) / rows, (p - 1) mod rows): down the first column, then the next.
    // Walking the range rather than the grid keeps a huge grid from looping for ever.
    const int first = editor->printSettings.firstPage < 1 ? 1 : editor->printSettings.firstPage;
    // The range in the settings can be wider than the document: a last page of 65535 with 6 tiles
    // becomes 6.
    const int last = editor->printSettings.lastPage > count ? count : editor->printSettings.lastPage;
    for (int page = first; page <= last && page > 0; ++page) {
        // With 3 rows, page 5 is column 4 / 3 = 1 and row 4 % 3 = 1. Both count from 0.
        const unsigned c = unsigned((page - 1) / rows), r = unsigned((page - 1) % rows);
        // A skipped tile keeps its number.
        if (editor->skipBlankPages && view.IsTileBlank(c, r)) continue;
        // The page starts after the blank test, so a skipped tile uses no sheet.
        if (surface.StartPage() != 0) return false;
        KDPrintWhitePage(surface);
        view.DrawTile(painter, c, r, matrix);
        if (surface.EndPage() != 0) return false;
        if (page == INT_MAX) break;
    }
    return true;
}

// The one-page counterpart of the tile producer: it ignores the page range and lets the preview
// view draw everything on a single sheet at the printer's scale.
bool PrintingFunction(LPrintSurface& surface, KDPrintPreviewView* view)
{
    if (!view || !view->document || !KDPrintHasRoom(*view->document)) return true;
    if (surface.StartPage() != 0) return false;
    KDPrintWhitePage(surface);
    const float s = KDPrintScale(surface.resolution);
    KDSurfacePainter painter(surface.paintContext);
    view->Draw(painter, Mat2<float>(s, 0, 0, s, 0, 0));
    return surface.EndPage() == 0;
}

bool KDPrintDocument(KDEditor& editor, bool landscape, KDPrintPreviewView* fitView, GtkWidget* parent)
{
    // Without room for a page the dialog is not even shown.
    if (!editor.document || !KDPrintHasRoom(*editor.document)) return false;
    // This must come before the range is set below, as it writes the range too.
    KDPrintResetSettings(editor, landscape);
    // The view decides which producer runs: with one, a single fitted page; without one, the
    // editor's tiles from 1 to the page count.
    if (fitView) {
        LPrintFunctionTemplate<KDPrintPreviewView> function(PrintingFunction, fitView);
        return LPrinter::PrintToPrinterWithSettingsV(parent, editor.printSettings, function);
    }
    editor.printSettings.firstPage = 1;
    editor.printSettings.lastPage = KDPrintPageCount(editor);
    if (editor.printSettings.lastPage == 0) return false;
    LPrintFunctionTemplate<KDEditor> function(PrintingFunction, &editor);
    return LPrinter::PrintToPrinterWithSettingsV(parent, editor.printSettings, function);
}

// --- Quick Print ---

void MainDialog::CmPrint()
{
    KDEditor* editor = ToolEditor(1007);
    if (!editor || !editor->document || !editor->document->pFirstChild) return;
    editor->Finish();
    KDDocument& document = *editor->document;
    KDPrintPreviewView fitView(editor->view, editor->document);
    fitView.fit = true;
    // Fitting needs both the variant and the document's own setting.
    const bool fit = LSVariantApp(kKDOnePagePDFOn, kKDOnePagePDFOff) && document.bFitToOnePage;
    editor->UpdateDocument();
    // A fitted print uses one page whatever the tile range, so only the unfitted one needs a tile
    // count above zero.
    if (!KDPrintHasRoom(document) || (!fit && KDPrintPageCount(*editor) == 0)) {
        LAlert::DisplayOkInfo(hView, kKDNoPageText, "Quick Print");
        return;
    }
    // Cancelling the print dialog ends the command; nothing is reported either way.
    (void)KDPrintDocument(*editor, document.fPageWidth > document.fPageHeight, fit ? &fitView : nullptr, hView);
}

// --- Print preview ---

void MainDialog::CmPrintPreview()
{
    KDEditor* editor = ToolEditor(1011);
    if (!editor || !editor->document || !editor->document->pFirstChild) return;
    editor->Finish();
    KDPrintPreviewDialog dialog(*editor, this);
    (void)dialog.OpenModal(hView);
}

void MainDialog::CmPrintMenu()
{
    LPopupMenu menu;
    menu.Create(this, "");
    // The items show their shortcuts from the main window's key table.
    menu.pKeyMap = keyMap;
    // The table lists 1007 under the command key with P and has no entry for 1011.
    menu.nKeyMapCount = kKeyMapCount;
    menu.AppendMenuItem(1011, "Preview and Print");
    menu.AppendMenuItem(1007, "Quick Print");
    DisplayPopUpMenuAtToolBarControlLeftAlign(menu, 1011);
    menu.Release();
}

// --- Page setup ---

void MainDialog::CmPage()
{
    if (!IsToolBarItemEnabled(3000)) {
        ShowToolNotEnabledDialog("Open an existing project or add a new diagram to start using the Page tool");
        return;
    }
    if (GetCurrentTab() != 1) SetTabToolBarCurSel(1);
    if (!currentDocumentWindow) return;
    CloseModeless();
    // The old pop-up may be inside one of its own handlers: it goes when this window does.
    if (pPageDialog) {
        if (pPageDialog->IsWindowValid()) pPageDialog->Close();
        DeleteChildWindowSafe(pPageDialog);
        pPageDialog = nullptr;
    }
    KDPageDialog* dialog = new KDPageDialog(this);
    // The slot is filled before the window opens, so a dialog that fails to open is still held
    // here and is replaced on the next call.
    pPageDialog = dialog;
    if (!dialog->OpenBlankThinFrame(hView)) return;
    dialog->pEditor = &currentDocumentWindow->editor;
    dialog->UpdateControlValues();
    const double s = GetBackingScaleFactor();
    // The width scales with the display, 290 becoming 435 at a factor of 1.5, while the dialog
    // works out its own height in pixels.
    const int width = int(290 * s);
    const int height = dialog->ComputeHeightPixels();
    dialog->SizeDialogPixels(width, height);
    int x = 0, y = 0;
    ComputeToolBarPopupPos(3000, x, y, width);
    dialog->MoveWindowPixels(x, y);
    dialog->LayoutControls(width);
    // Showing comes last, once size, position and layout are settled.
    dialog->ShowWindow(true);
}

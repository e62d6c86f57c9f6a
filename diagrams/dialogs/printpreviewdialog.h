// The print preview: the document page by page as it prints, with the paper, orientation and
// bleed changed on the document while it is open, fit to one page, blank pages left out, and
// then a print or a PDF. Cancel puts the opening page setup back; a print records it as one
// "Page Setup" undo step.
#pragma once

#include "dialogs/printpreviewview.h"
#include "llib/gtk/decimalinput.h"
#include "llib/gtk/resizabledialog.h"

class KDDocument;
class KDEditor;
class KDExportHost;
class MainDialog;

inline constexpr char kKDOnePagePDFOn[] = "VELLUMGRAPHOnepagepdfon";
inline constexpr char kKDOnePagePDFOff[] = "VELLUMGRAPHOnepagepdfoff";

// Control ids and commands.
enum : int {
    kKDPreviewView = 1000,
    kKDPreviewSizeLabel = 1001,
    kKDPreviewPaperList = 1002,
    kKDPreviewFirst = 1100,
    kKDPreviewPrevious = 1101,
    kKDPreviewNext = 1102,
    kKDPreviewLast = 1103,
    kKDPreviewPageLabel = 1104,
    kKDPreviewOrientationGroup = 1107,
    kKDPreviewPortrait = 1108,
    kKDPreviewLandscape = 1109,
    kKDPreviewBleedLabel = 1111,
    kKDPreviewBleed = 1112,
    kKDPreviewPaperGroup = 1114,
    kKDPreviewFit = 1115,
    kKDPreviewPDF = 1116,
    kKDPreviewLine = 1118,
    kKDPreviewSkipBlank = 1119,
    kKDPreviewPaperChanged = 2000,
    kKDPreviewBleedChanged = 2002,
};

// The display unit's name and the factor from millimetres to it (index 0 "Pt", 1 "in", 2 "mm",
// 3 "cm", any other millimetres).
const char* KDUnitName(int unit);
[[nodiscard]] double KDUnitPerMillimetre(int unit);
// The bleed's largest value in the unit: the equivalent of 2 inches.
[[nodiscard]] double KDBleedMaximum(int unit);
// The paper lists of the preview and the page pop-up: A0 to A6, a separator, Statement, Letter,
// Legal, Tabloid; each entry carries its paper id.
void KDFillPaperSizeList(LMacWindow& window, int id, int paper);

class KDPrintPreviewDialog : public LResizableDialog {
public:
    KDPrintPreviewDialog(KDEditor& editor, MainDialog* main);
    ~KDPrintPreviewDialog() override;
    KDPrintPreviewDialog(const KDPrintPreviewDialog&) = delete;
    KDPrintPreviewDialog& operator=(const KDPrintPreviewDialog&) = delete;

    // Modal over parent at 120 x 40 layout units (at least 100 x 27), its size kept under
    // "PrintPreviewDialog". True when it printed.
    bool OpenModal(GtkWidget* parent);

    void InitDialog() override;
    void EvWindowReady() override;
    void InitPageControls();
    void LayoutControls(int width, int height) override;
    void LayoutPageControls();
    void EnableControls() override;
    void Command(int id, int detail) override;
    bool CmOk() override;
    bool CmCancel() override;
    void CmHelp() override;
    void CmPDFExport();
    // Writes the PDF at path as the preview shows it; false (after the alert) when it failed.
    [[nodiscard]] bool WritePDF(const char* path);
    void UpdateOrientation();
    void UpdatePaperSize();
    // The bleed input's value lies in its range; else the bubble tip and false.
    [[nodiscard]] bool CheckPaperBleed();
    void UpdatePageCount();
    void UpdatePageNumberText();
    void FillPageSizeList();
    void MakeUndoCommand();
    // Points the view at the current page's tile.
    void ShowCurrentTile();

    KDEditor* editor = nullptr;      // not owned
    KDDocument* document = nullptr;  // not owned
    KDPrintPreviewView view;
    LDecimalInputControl bleedInput;
    int paper = 0;
    bool landscape = true;
    float bleed = 0;  // millimetres
    int currentPage = 0;
    int pageCount = 0;
    int openingPaper = 0;
    bool openingLandscape = true;
    float openingBleed = 0;
    bool fit = false;
    bool skipBlankPages = false;
    MainDialog* mainWindow = nullptr;  // not owned; may be null
    int unit = 2;                      // the display unit of the bleed
    bool openingSaved = true;          // the document's saved flag at opening, for Cancel
    bool printed = false;
    bool initialised = false;          // the controls exist; their changes count from then on
    int previewLeft = 0, previewRight = 0, navigationTop = 0;  // pixels, from the last layout

    // Test seams: what a print, the save panel and the PDF's host do. Null: the real ones.
    bool (*pPrintHook)(KDPrintPreviewDialog& dialog, KDPrintPreviewView* fitView) = nullptr;
    bool (*pSavePanelHook)(KDPrintPreviewDialog& dialog, char* path) = nullptr;
    KDExportHost* pExportHost = nullptr;  // not owned
};

// Called with every preview once it is on screen (tests answer it from there); null for none.
extern void (*gKDPrintPreviewShownHook)(KDPrintPreviewDialog& dialog);

#pragma once
// The application's main window: it owns the open documents (one document window per tab),
// routes every command, key, timer, dropped file and clipboard request, and lays out the
// ribbon, the tab bar, the side panel, the hint bar and the status bar.
#include <cstdint>
#include <memory>

#include "connector.h"
#include "documentview.h"
#include "llib/gtk/clipboard.h"
#include "llib/gtk/dragdrop.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/timers.h"
#include "llib/gen/process.h"
#include "llib/graphics/imagecodec.h"
#include "llib/gui/captiontoolbar.h"
#include "llib/gui/fullscreenwindow.h"
#include "llib/gui/helplinks.h"
#include "llib/gui/logobackground.h"
#include "llib/gui/mainwindow.h"
#include "llib/gui/tabbar.h"
#include "vmath2.h"

class KDDocumentWindow;
class KDEditor;
class KDSymbolPanel;
class KDPanelSplitter;
class KDStatusBarIcon;
class KDGraphingPanel;
class LHelpOverlayWindow;
class LModelessDialog;
class LVectorImage;
class LImageBuffer;
struct LDroppedFileData;

class MainDialog : public LMainWindow,
                   public KDMainWindowOptions,
                   public LTimerHandler,
                   public LDragDropHandler,
                   public LClipboardRenderHandler,
                   public LInterWinMessageHandler {
public:
    // --- Main window: start-up, settings, welcome, quit; commands, enabling; keys ---

    // Builds no native window; MainWindowInit does, then calls InitDialog.
    MainDialog();
    ~MainDialog() override;
    MainDialog(const MainDialog&) = delete;
    MainDialog& operator=(const MainDialog&) = delete;

    // Start-up and shut-down.
    void InitDialog() override;
    void EvWindowReady() override;
    void DestroyDialog() override;
    // The quit sequence: false stops the quit.
    bool CmCancel() override;
    void EvShow() override;
    void EvHide() override;
    // 6010: a proposed window rectangle (a RECT*) is cut to the monitor's height.
    void EvInterWinMessage(int id, long data1, long data2) override;
    // 2000: the welcome dialog once the window has a size.
    void EvTimer(int id) override;
    // The options dialog (1200), then the settings it writes are read again.
    void CmSettings() override;
    // The main menu of the Find variant (with or without "Find") with its shortcut labels.
    void InstallMainMenu();
    void ShowWelcomeDialog();
    void ShowHelpOverlay();
    void CloseModeless() override;
    // Pending edits of the open pop-ups become undo commands; the editor's operation ends.
    void FinishPendingAction();
    void UpdateDocumentWindow() override;
    void UpdateDocumentWindowAfterPan() override;
    void UpdateDocumentWindow(bool viewShown);
    void SetZoomDisplay(int percent) override;
    // Registers the program as the handler of ".vgd" files; false when the desktop refused.
    static bool OnInstall();
    // The editor settings of the options dialog; the view toggles are read at start only.
    void ReadSettings();
    void ReadViewToggles();
    void WriteViewToggles();

    // Commands and the enabled state of every menu, ribbon and caption item.
    void Command(int id, int detail) override;
    void EnableControls() override;
    // The document that commands act on, its editor; null without one.
    KDDocumentWindow* CurrentDocument() const { return currentDocumentWindow; }
    KDEditor* CurrentEditor() const;
    // Ribbon tabs 10001, 10002, 10004, 10005.
    void CmRibbonTab(int id);
    // The help page, the forum, the FAQ and the tutorials (8000-8003).
    void OpenHelpOrWebPage(int id);
    // Zoom in (3201) and out (3202) by steps of ten per cent.
    void CmZoomStep(bool in);
    // The menu item and (or) the ribbon item of a command.
    void EnableCommand(int command, bool menu, bool ribbon, bool on);

    // Keys.
    bool EvKeyDown(LKey key) override;
    bool EvKeyRepeat(LKey key) override;
    bool EvKeyUp(LKey key) override;
    bool EvChar(const char* text) override;
    void EvIMEChanged(const LKeyIMEEventData& data) override;
    bool IMEControlHasFocus() override;
    // The page setup, font, fill, line or arrow pop-up is open.
    [[nodiscard]] bool IsStylePopupOpen() const;
    // The main window is the focused top-level window.
    [[nodiscard]] bool IsKeyWindow() const;

    void CmNewDiagramMenu();

    // --- Chart commands of the "Graph" tab and the template chooser's openers (ui_graph.cpp) ---
    void CmCopyChartToClipboard();
    void CmChangeGraphBackground();
    void CmEditGraphTitle();
    void CmToggleAxisTitles();
    void CmSwitchGraphAxes();
    void CmShowGraphFontStyle();
    void CmToggleGraphKeys();
    void CmToggleGraphValues();
    void CmLoadGraphData();
    void CmEditGraphData();
    void CmOpenGraphTemplates();
    void CmChangeGraphType(int type);
    void EnableGraphToolbarItems();
    void UpdateGraphToolbarItemImage();
    void SelectLastCreatedGraph();
    // Closes the chart data pop-up when its chart or document has gone; run after every command.
    void CloseGraphDataDialogIfChartGone();

    // --- The chart panel in the side panel's place (ui_graphpanel.cpp) ---
    // Built, hidden, with the side panel; its window goes with the window's contents, the
    // object with the window.
    void InitChartPanel();
    void DestroyChartPanel();
    void DeleteChartPanel();
    // Shows or hides the panel's window.
    void ShowChartPanel(bool show);
    // Places the panel in the side panel's rectangle (client pixels).
    void LayoutChartPanel(int x, int y, int width, int height);
    // The "Graph" tab became current with a document: catalogue 35, nothing selected.
    void SelectChartPanelCatalogue();
    // Shows or hides the side panel, noting it (ui_documents.cpp).
    void ShowSidePanel(bool show);

    // --- Clipboard, property copy and paste, arrange and edit commands, find ---
    void CmSelectAll();
    void CmDelete();
    void CmUndo();
    void CmRedo();
    void CmFront();
    void CmBack();
    void CmGroup();
    void CmUngroup();
    void CmLock();
    void CmUnlock();
    void AlignSelectedShapes(int alignment);
    void SpaceSelectedObjects(bool horizontal);
    void CmCenterObjects();
    void CmDuplicate();
    void CmCopy();
    void CmCut();
    void CmPaste();
    void CmTextCopy();
    void Paste(bool atContextPoint, bool plainText, bool fromPasteboard);
    void CmPropertiesCopy();
    void CmPropertiesPaste();
    void CmFindSymbolText();
    // Writes the objects as the clipboard bytes and promises "VellumgraphClipboardData".
    void CopyObjectsToClipboard(const LSizedArray<KDObject*>& objects);
    void TextPaste(bool atContextPoint, bool plainText);
    void ImagePaste(bool atContextPoint);
    bool EvClipboardRender(LClipboardFormat format, const char* type) override;
    void EvClipboardRenderAll() override;
    // The figures of the selection, in selection order, that are unlocked and not connector
    // labels; kept in arrangeShapes until the next call.
    void GetSelectedShapes();
    LSizedArray<KDObject*> arrangeShapes;  // objects not owned
    // What the clipboard offers the paste commands, as last seen: the private diagram data
    // ("VellumgraphClipboardData"), rich text, text, an image. Read again after the clipboard's
    // owner changes or this process changed it, so that asking does not wait on the clipboard
    // (and run its nested main loop) every time.
    [[nodiscard]] bool ClipboardHasDiagramData() const;
    [[nodiscard]] bool ClipboardHasRTF() const;
    [[nodiscard]] bool ClipboardHasText() const;
    [[nodiscard]] bool ClipboardHasImage() const;
    void EvClipboardChanged() override;
    struct ClipboardState {
        bool known = false;  // false: read the clipboard at the next question
        bool diagramData = false, rtf = false, text = false, image = false;
        unsigned long localChanges = 0;  // LClipboardLocalChangeCount when read
        // The question on its way to the clipboard's owner, asked at that change count; its
        // answer is dropped with the state.
        std::shared_ptr<MainDialog*> asking;
        unsigned long askedAt = 0;
    };
    // Waits for the clipboard's answer when the state is not known (a paste reads the clipboard
    // anyway); the questions above never wait.
    void ClipboardStateSettle();
    mutable ClipboardState clipboardState;
    LCocoaPasteBoard clipboardMonitor{this};  // watches from the first question on

    // --- Context menus; view toggles, zoom, guides, snapping; symbol-specific commands ---
    void CmToggleSnapGrid();
    void CmToggleSnapObject();
    void CmToggleGrid();
    void CmTogglePageView();
    void CmToggleAutoConnect();
    void CmZoom(int percent);
    void CmFitToWindow();
    void CmZoomMenu();
    void CmToggleGuides();
    void CmDeleteGuides();
    [[nodiscard]] bool IsSnapping() const;
    [[nodiscard]] bool IsSnappingOrthogonal() const;
    void EditSwimlane(int action);
    void EditWireframeTab(bool remove);
    void CmAddSubSymbols();
    void CmTitleTextMenu();
    void CmChangeDefaultText(int choice);
    // A view toggle's image and tip on its ribbon item.
    void ApplyToggleLook(int item, bool on);
    // The document view's right click at a screen point: the point is kept for the paste and
    // the pop-ups opened from the menu; with a document, the selection's menu is shown.
    void ShowContextMenu(int x, int y) override;
    // The menu of the guide under the pointer.
    void ShowGuideContextMenu() override;
    // The menus' items, each into a new menu (for the current document, selection, clipboard
    // and catalogue).
    void BuildContextMenu(LPopupMenu& menu);
    void BuildGuideContextMenu(LPopupMenu& menu);
    void BuildZoomMenu(LPopupMenu& menu);
    void BuildTitleTextMenu(LPopupMenu& menu);
    // The catalogue's own first item ("Add Subtopic", "Add Ancestor") with its separator.
    void AddCatalogueSpecificItemsToContextMenu(LPopupMenu& menu);
    // Screen pixels for a pop-up of this size opened from the context menu.
    void ComputeContextPopupPos(int& x, int& y, int width, int height);
    [[nodiscard]] bool IsUniformTextSizeEnabled() const;
    // Test seam: sees every context menu and every menu under a ribbon item before it shows;
    // true keeps it from showing.
    bool (*pPopupMenuHook)(MainDialog& window, LPopupMenu& menu) = nullptr;

    // --- Printing, print preview, page setup ---
    void CmPrint();
    void CmPrintPreview();
    void CmPrintMenu();
    void CmPage();

    // --- Style pop-ups and the object properties dialog ---
    void ShowStyleFill(int from);
    void ShowStyleLine(int from);
    void ShowStyleFont(int from);
    void ShowStyleArrow(int from);
    void ShowProperties();
    void ShowTextOptions();
    // The common steps of the four openers: false, after telling the user why, when the ribbon
    // item of command is disabled; otherwise the editor to open over.
    KDEditor* StylePopupEditor(int command);
    // Replaces the pop-up of a slot (the old one is deleted later) and opens the new one by
    // origin; load: the page loads after it got the editor.
    void OpenStylePopup(class KDStylePopup* popup, LModelessDialog*& slot, int command, int from, bool load);
    // The pending drags of the open style pop-ups and of the properties dialog's pages become
    // undo commands.
    void FinishStylePopupDrags();
    // Test seam: runs in place of the options dialog of the text options (page asked for).
    bool (*pTextOptionsHook)(MainDialog& window, unsigned long page) = nullptr;

    // --- Font, arrow and transformation pages; options dialog; rulers ---

    // Controls and owned windows.
    LTabBar tabBar;                          // control 1002
    LQnvLogoBackgroundControl logoBackground;  // control 1000
    KDDocumentWindow* pDocuments = nullptr;  // owned; newest first, linked through next
    // The pop-ups, each owned: page setup, font, fill, find text, line, arrow.
    LModelessDialog* pPageDialog = nullptr;
    LModelessDialog* pFontDialog = nullptr;
    LModelessDialog* pFillDialog = nullptr;
    LModelessDialog* pFindTextDialog = nullptr;
    LModelessDialog* pLineDialog = nullptr;
    LModelessDialog* pArrowDialog = nullptr;
    KDPanelSplitter* pPanelSplitter = nullptr;   // owned; control 1003
    KDPanelSplitter* pHintBarLine = nullptr;     // owned; control 1004
    KDStatusBarIcon* pHintBarBackground = nullptr;  // owned; control 1005
    LModelessDialog* pGraphDataDialog = nullptr;  // owned
    KDGraphingPanel* pGraphingPanel = nullptr;    // owned; hidden
    float pasteOffset = 0;
    Vec2<float> lastPasteOffset = Vec2<float>(0, 0);
    int nNewDocumentCount = 0;
    bool bShowWelcome = true;
    bool bZoomToFit = false;
    bool bGraphAxisTitles = true;
    bool bGraphKeys = true;
    bool bGraphValues = false;
    int nGraphType = 0;
    int nUnits = 2;
    int contextMenuX = 0, contextMenuY = 0;  // screen pixels
    uint8_t* pClipboardBytes = nullptr;  // owned
    unsigned long nClipboardBytes = 0;
    uint8_t* pDuplicateBytes = nullptr;  // owned
    unsigned long nDuplicateBytes = 0;
    LHelpLinks helpLinks;
    bool bRecoveryDone = false;
    LCaptionToolbar captionToolbar;
    int nHintBarHeight = 0;
    int nHintBarWidth = 0;  // pixels, as last laid out
    LFullscreenWindow fullScreen;
    LHelpOverlayWindow* pHelpOverlay = nullptr;  // owned
    bool bWelcomeShownByTimer = false;  // the welcome timer has run its dialog
    bool bWindowReady = false;          // the start-up arguments have been handled
    bool bKeyTakenByEditor = false;     // the editor consumed the key whose character follows

    // Test seams: the quit question, the welcome dialog and the save of the quit sequence.
    // Null: the alert, the choice dialog and SaveDocument.
    int (*pAskSaveHook)(MainDialog& window, const char* text, bool withCheckBox, bool& checked) = nullptr;
    int (*pWelcomeHook)(MainDialog& window, bool& showAgain) = nullptr;
    bool (*pSaveHook)(MainDialog& window, KDDocumentWindow* document) = nullptr;
    // Sees each command of the table with its handler's name first; true keeps it from running.
    bool (*pCommandHook)(MainDialog& window, int id, const char* handler) = nullptr;

    // --- Documents: layout and hint bar, full screen; tabs, new and open; image import;
    //     saving and closing ---

    // Layout of the window's children, the hint bar and its toggles, full screen.
    void LayoutControls(int width, int height) override;
    void InitButtonforNewStsBar();
    void SetImageforNewStsBar();
    void UpdateToolTipforNewStsBar();
    void HideNewStatusBar();
    void LayoutNewStatusBar(int left, int top, int right, int height);
    // The hint bar's height for text over width pixels.
    int HintBarHeight(const char* text, int width);
    // A hint in the hint bar; null: the product's name and version in the status bar.
    void ShowHints(const char* text);
    void CmToggleFullScreenMode();

    // Documents and their tabs; new, open, recovery.
    // The next new-document name, at most 259 bytes.
    void GetNewDocumentName(char* name);
    KDDocumentWindow* CreateDocument(const char* name);
    void SetCurrentDocument(KDDocumentWindow* window);
    void UpdateTabsSuperscript();
    void CmNew();
    void CmNewBlank();
    void CmOpen();
    // False when the file cannot be read or the user declined it; an already open file is true.
    [[nodiscard]] bool LoadDocument(const char* path);
    void EvLoadFile(const char* path) override;
    void EvRecentFileOpen(const char* path) override;
    void EvDropFiles(LDroppedFileData& data);
    using LMainWindow::EvRunArguments;
    void EvRunArguments(const char* const* argv, int argc) override;
    void TryRecoverAutoSave();
    void CmTabNext();
    void CmTabLast();
    void CmDocumentSaved();
    void CmDocumentUnsaved();
    // A document's saved (10201) or changed (10202) news: its own tab's mark follows.
    void PostDocumentCommand(KDDocumentWindow* window, int id) override;
    // The dropped paths in order (EvDropFiles after the drop's list is read).
    void DropFiles(const char* const* paths, unsigned count);

    // Image import.
    // True when a symbol made from the file follows the cursor for placing.
    [[nodiscard]] bool ImportImage(const char* path);
    [[nodiscard]] bool IsValidImage(const char* path);

    // Saving and closing.
    // True when the document is saved afterwards or there was nothing to save.
    [[nodiscard]] bool SaveDocument(KDDocumentWindow* window);
    // The save panel with a default extension ("vgd", "png", "pdf"); true when what was chosen
    // was written.
    [[nodiscard]] bool ExportDocument(const char* extension);
    // True when the user cancelled and the document stays open.
    [[nodiscard]] bool CloseDocument(KDDocumentWindow* window);
    // Takes a document window out of the tabs and the list and deletes it; no question asked.
    void RemoveDocumentWindow(KDDocumentWindow* window);
    void CmClose();
    void CmTabClose();
    void CmSaveMenu();
    void CmOpenExportFolder();
    void ShowToolNotEnabledDialog(const char* message);

    // The side panel's catalogue while the panel itself is not built (-1: none given yet) and
    // whether it is shown.
    int sidePanelCatalogue = -1;
    bool sidePanelShown = false;
    int sidePanelRect[4] = {};  // x, y, width, height in client pixels, as last laid out
    // The chart panel is shown in the side panel's place.
    bool chartPanelShown = false;
    // The hint text on show; the text's wrapped height is measured from it.
    LStringLongTemplate<char> hintText;

    // --- Ribbon items and tooltips, pop-up placement; tools and the connector choice ---

    // The ribbon's tabs for the light or the dark look, as control 1001.
    void InitToolBarItems();
    void InitDarkThemeToolBarItems();
    // The main menu with its key equivalents.
    void InitPopupMenu();
    // Why a disabled item is disabled; false: the item's own tip (and shortcut).
    bool TabbedToolBarToolTipGet(char* text, int command) override;
    // Screen pixels for a pop-up of width under the item of command.
    void ComputeToolBarPopupPos(unsigned short command, int& x, int& y, int width);
    // Shows the menu with its left edge at the bottom-left corner of the item of command, unless
    // the pop-up hook takes it.
    void DisplayPopUpMenuAtToolBarControlLeftAlign(class LPopupMenu& menu, int command);

    // Tools.
    void CmToolPointer();
    void CmToolConnector();
    void CmToolText();
    void CmToolImage();
    void CmClipArt();
    void CmToolAnchor();
    void CmToolDeleteAnchor();
    void CmToolMoveAnchor();
    // The default connector kind: the ribbon's menu, its commands and the context menu's.
    void CmConnectorMenu();
    void CmChangeDefaultConnector(int32_t type);  // a KDConnectorType
    void CmContextConnectorType(int32_t type);
    // False, with nothing changed, for a kind the current catalogue does not offer.
    [[nodiscard]] bool SetDefaultConnectorType(int32_t type);
    // The connector menu's items for the current catalogue, the default checked.
    void BuildConnectorMenu(class LPopupMenu& menu);
    // The editor a tool command acts on; null, after the tool's explanation, when its item is
    // disabled or no document is open.
    KDEditor* ToolEditor(int command);
    // The side panel and its current catalogue.
    KDSymbolPanel* SidePanel() const;
    int CurrentCatalogue() const;
    // The side panel, hidden, and the two splitters' painters, once the registries exist; the
    // panel's window goes with the window's contents, the objects with the window.
    void InitSidePanel();
    void DestroySidePanel();
    void DeleteSidePanel();
    LMacWindow::BubbleTip catalogueTip;  // the tip pointing at the catalogue (control 1006)
    KDSymbolPanel* pSymbolPanel = nullptr;  // owned


    // --- Export: raster images, PDF, SVG; e-mail and sharing ---

    // A raster image of the current diagram; the export dialog asks for resolution, margin and
    // background (caption and OK text empty for the defaults). ".svg" and ".emf" go to
    // ExportVector. True when the vector file or the image was written.
    bool ExportImage(const char* path, const char* caption, const char* okText);
    // The current diagram as a PDF, one page per page tile or all on one page; notice asks for
    // the "Export done." info bar.
    void ExportPDF(const char* path, bool notice);
    // The current diagram as one SVG picture sized to its bounds.
    void ExportVector(const char* path);
    // Command 10203: the diagram as an e-mail attachment.
    void CmSendEmail();
    // Command 1025: the diagram as a PNG posted to the social network.
    void CmShareDocumentTwitter();
};

// --- Main window: start-up, settings, welcome, quit; commands, enabling; keys ---

// The shortcuts, searched from the first entry (first equal key wins), and the two that repeat
// while held.
constexpr unsigned long kKeyMapCount = 70;
constexpr unsigned long kRepeatKeyMapCount = 2;
extern const LKeyToCommandMap keyMap[kKeyMapCount];
extern const LKeyToCommandMap repeatKeyMap[kRepeatKeyMapCount];

// The main menu's "File" and "Edit" menus, with and without "Find".
extern const LMenuItem arMainMenu[];
extern const unsigned long kMainMenuCount;
extern const LMenuItem arMainMenuNoFind[];
extern const unsigned long kMainMenuNoFindCount;

// The main window's control ids, its timer and its resize message.
enum : int {
    kMainLogoBackground = 1000,
    kMainRibbon = 1001,
    kMainTabBar = 1002,
    kMainPanelSplitter = 1003,
    kMainHintBarLine = 1004,
    kMainHintBarBackground = 1005,
    kMainCatalogueAnchor = 1006,
    kMainHintBarText = 1801,
    kMainWelcomeTimer = 2000,
    kMainResizeMessage = 6010,
};

// The Find variant is on: the menu has "Find" and 1015 runs.
[[nodiscard]] bool MainDialogFindVariantOn();
// The name of the handler the table gives an id; null for an id outside it.
const char* MainDialogCommandHandlerName(int id);
// The zoom percentage one step in or out from percent.
[[nodiscard]] int MainDialogZoomStep(int percent, bool in);
// A window frame of this size (pixels) takes the help overlay.
[[nodiscard]] bool MainDialogHelpOverlayFits(int frameWidth, int frameHeight);


// --- Documents: layout and hint bar, full screen; tabs, new and open; image import;
//     saving and closing ---

// The codec filters of image import and of the writable formats: SVG besides the registry's.
class KDImageImportVetoer : public LImageCodecVetoer {
public:
    bool IsEnabled(LImageCodec codec, LImageIOType direction) const override;
};
class KDImageCodecVetoer : public LImageCodecVetoer {
public:
    bool IsEnabled(LImageCodec codec, LImageIOType direction) const override;
};

// The raster load job: the file's picture into image (emptied when the load fails).
struct KDLoadImageData {
    LImageBuffer* image = nullptr;  // not owned
    const char* path = nullptr;
};
LProcessResult Process(LProcessInterface& job, KDLoadImageData& data);
// The vector load job (SVG only).
struct KDLoadVectorData {
    LVectorImage* image = nullptr;  // not owned
    const char* path = nullptr;
};
LProcessResult Process(LProcessInterface& job, KDLoadVectorData& data);

// The save panel for one document window, as ExportDocument does for the current one.
[[nodiscard]] bool KDExportDocument(MainDialog& window, KDDocumentWindow* document, const char* extension);
// The shared end of New and New Blank once the document exists: its catalogue type from
// "CurrentCatalogType", made current, Full Screen enabled, the splitter shown.
void KDMakeNewDocumentCurrent(MainDialog& window, KDDocumentWindow* document);
// The "Warning" question asked before a file of a later version is read; true for Continue.
[[nodiscard]] bool KDContinueLaterVersion(GtkWidget* parent, const char* path);
// The unsaved mark of one document's tab.
void KDMarkTabSaved(MainDialog& window, KDDocumentWindow* document);
void KDMarkTabUnsaved(MainDialog& window, KDDocumentWindow* document);
// For tests: answers the free bytes of a folder in place of the file system (null: asks it).
extern uint64_t (*gKDFreeSpaceQuery)(const char* folder);
// While a file of bytes does not fit in folder, the low-disk-space dialog, naming the folder.
// Its answer kDoNotSave or kChooseOtherLocation, else kTryAgain once the file fits.
[[nodiscard]] int KDAskForRoom(GtkWidget* view, const char* folder, uint64_t bytes);

// --- Ribbon items and tooltips, pop-up placement; tools and the connector choice ---

// The ribbon's tab list for a look and the three variants: a static table ending with a record
// whose name is null.
const LTabbedToolBarTab* KDRibbonTabs(bool dark, bool clipart, bool titleText, bool helpTab);

// The caption toolbar's buttons, in the order they are added.
struct KDCaptionButton {
    int image;
    int command;
    const char* tip;
};
extern const KDCaptionButton kKDCaptionButtons[3];

// One connector kind: its menu commands, the catalogue that offers it (-1 any) and the images
// the "Connector" item takes.
struct KDConnectorKind {
    const char* name;
    int menuCommand;
    int contextCommand;
    int catalogue;
    int lightImage;
    int darkImage;
};
// The kind of a type 1 ... 29; null for any other.
const KDConnectorKind* KDConnectorKindOf(int32_t type);
// The type of a ribbon-menu command (2101-2113, 2301-2316) or of a context-menu command
// (1115-1145); 0 for any other command.
int32_t KDConnectorTypeOfMenuCommand(int command);
int32_t KDConnectorTypeOfContextCommand(int command);
// The explanation of a disabled tool: the alert's text without a document, the bubble tip's
// with one (null when the tool has none).
const char* KDToolNotEnabledText(int command, bool withDocument);
// "Settings" / "ImageFolder", by default the user's Pictures folder (260 bytes).
bool KDImageFolderGet(char* folder);
// Where a pop-up of width opens under an item whose bottom-left corner is (left, bottom) on the
// screen: moved left when it would end less than 10 pixels inside the window's right edge.
void KDToolBarPopupPos(int left, int bottom, int windowRight, int width, int& x, int& y);

// --- Clipboard, property copy and paste, arrange and edit commands, find ---

// Why an edit command (copy, cut, paste, copy text, group, ungroup, lock, unlock, delete, to
// front, to back, select all) or a chart command of the "Graph" tab cannot run: situation 0 no
// document (the alert's text), 1 the document has objects (the ribbon item's bubble tip; "" when
// there is none), 2 the document is empty (the catalogue's bubble tip). text holds 260 bytes;
// null for another command.
const char* KDEditCommandNotEnabledText(int command, int situation, char* text);
// The editor of a command of that table whose ribbon item is enabled; otherwise the command
// explains itself by its texts and the answer is null.
KDEditor* MainDialogEnabledEditor(MainDialog& main, int command);

// --- Context menus; view toggles, zoom, guides, snapping; symbol-specific commands ---

// Where a pop-up of width x height opens from the context point (cx, cy), with the window's
// right and bottom edges and its horizontal layout unit: moved back inside those edges.
void KDContextPopupPos(int cx, int cy, double unitX, int windowRight, int windowBottom, int width, int height,
                       int& x, int& y);
// Catalogues and kinds the context menu and the Tab key treat apart.
constexpr unsigned kKDBrainstormCatalogue = 8;
constexpr unsigned kKDFamilyTreeCatalogue = 11;
constexpr unsigned kKDFamilyTreePersonIndex = 8;
// The object is a symbol whose factory reports the catalogue and, unless index is 0xFFFFFFFF,
// that index in it.
[[nodiscard]] bool KDIsSymbolOfKind(const KDObject* object, unsigned catalogue, unsigned index = 0xFFFFFFFF);

// --- Printing, print preview, page setup ---

class LPrintSurface;
class KDDocument;
class KDPrintPreviewView;

// Printer units per scene millimetre at dpi: the points per millimetre cut to four decimals.
[[nodiscard]] float KDPrintScale(int dpi);
// The page setup leaves room for a page: paper less twice the bleed on both axes and a scale
// above 0, every value a number.
[[nodiscard]] bool KDPrintHasRoom(const KDDocument& document);
// Columns x rows of the editor's tile grid (after UpdateDocument); 0 when there is no room.
[[nodiscard]] int KDPrintPageCount(KDEditor& editor);
// The editor's print settings as every print starts them: orientation from landscape, the
// document's paper, one copy, pages 1 to 65535.
void KDPrintResetSettings(KDEditor& editor, bool landscape);
// The page producers: one page per tile in the settings' range (blank tiles left out when the
// editor asks), and the whole diagram fitted onto one page. False when a page could not be begun.
bool PrintingFunction(LPrintSurface& surface, KDEditor* editor);
bool PrintingFunction(LPrintSurface& surface, KDPrintPreviewView* view);
// Resets the settings and prints through the print dialog over parent: with fitView the one
// fitted page, else the tile pages 1 to the page count. True when a job was printed.
bool KDPrintDocument(KDEditor& editor, bool landscape, KDPrintPreviewView* fitView, GtkWidget* parent);

// --- Style pop-ups and the object properties dialog ---

// The texts that explain a disabled style item (3002 fill, 3003 line, 3004 font, 3006 arrow):
// situation 0 no document (the alert), 1 an empty document (the catalogue's bubble tip, null
// for the arrow), 2 objects but no usable selection (the item's bubble tip). Null for other
// commands.
const char* KDStyleNotEnabledText(int command, int situation);

// --- Font, arrow and transformation pages; options dialog; rulers ---
// The options sheet "Vellumgraph Preferences" over parent, page 0 (General) to 2 (Text) in
// front; true after OK (the settings are written then). A page above 2 opens nothing.
bool KDOpenSettingsDialog(GtkWidget* parent, unsigned long page);

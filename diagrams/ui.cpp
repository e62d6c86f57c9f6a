// The main window's life: the members' first values, the start-up that builds menus, bars,
// tabs and the catalogue registry, the editor settings, the welcome dialog and the help
// overlay, the quit sequence that settles every open document, and the shut-down. Commands
// are in ui_commands.cpp, keys in ui_keys.cpp.
#include "ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "connectorlib.h"
#include "dialogs/fontdialog.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/modelessdialog.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gui/dialogmenu.h"
#include "llib/gui/helpoverlay.h"
#include "llib/gui/monitorinfo.h"
#include "llib/unix/installer.h"
#include "symbollib.h"

// --- Settings ---

// A boolean setting: "0" is off, any other text is on, and a missing (or empty) one keeps
// absent.
static bool MainDialogSettingIsOn(const char* name, bool absent)
{
    char value[260];
    (void)LUserSettingGetString("Settings", name, "", value);
    if (!value[0]) return absent;
    return strcmp(value, "0") != 0;
}

static void MainDialogSettingWriteBool(const char* name, bool on)
{
    (void)LUserSettingSetString("Settings", name, on ? "1" : "0");
}

void MainDialog::ReadViewToggles()
{
    showGrid = MainDialogSettingIsOn("ShowGrid", true);
    snapToGrid = MainDialogSettingIsOn("SnapGrid", true);
    snapToObjects = MainDialogSettingIsOn("SnapObject", true);
    autoConnect = MainDialogSettingIsOn("AutoConnect", true);
    pageView = MainDialogSettingIsOn("PageView", true);
}

void MainDialog::WriteViewToggles()
{
    MainDialogSettingWriteBool("ShowGrid", showGrid);
    MainDialogSettingWriteBool("SnapGrid", snapToGrid);
    MainDialogSettingWriteBool("SnapObject", snapToObjects);
    MainDialogSettingWriteBool("AutoConnect", autoConnect);
    MainDialogSettingWriteBool("PageView", pageView);
}

void MainDialog::ReadSettings()
{
    autoSave = MainDialogSettingIsOn("AutoSave", autoSave);
    autoSaveInterval = LUserSettingGet<int>("Settings", "AutoSaveInterval", autoSaveInterval);
    autoSizeText = MainDialogSettingIsOn("AutoSizeText", autoSizeText);
    autoFitText = MainDialogSettingIsOn("AutoFitText", autoFitText);
    gridDistance = LUserSettingGet<float>("Settings", "SnapGridDistance", gridDistance);
    snapAngle = LUserSettingGet<int>("Settings", "SnapAngle", snapAngle);
    nUnits = LUserSettingGet<int>("Settings", "Units", 2);
}

// --- Construction ---

MainDialog::MainDialog()
{
    autoSaveInterval = 1;
    KDMainWindowOptions::pInstance = this;
    snprintf(tabBar.szCloseTooltip, sizeof tabBar.szCloseTooltip, "%s", "Close this tab (Ctrl + W or Ctrl + F4)");
    snprintf(tabBar.szNewTabTooltip, sizeof tabBar.szNewTabTooltip, "%s", "Create New Blank Page (Ctrl + B)");
    fullScreen.savedPresentationOptions = LApplicationGetPresentationOptions();
}

// Takes a document window out of the list and off its tab and tears it down; its deletion
// waits for the main window's own.
MainDialog::~MainDialog()
{
    delete pHelpOverlay;
    pHelpOverlay = nullptr;
    fullScreen.Exit();
    delete[] pDuplicateBytes;
    delete[] pClipboardBytes;
    pDuplicateBytes = pClipboardBytes = nullptr;
    for (LModelessDialog** dialog :
         {&pGraphDataDialog, &pArrowDialog, &pLineDialog, &pFindTextDialog, &pFillDialog, &pFontDialog, &pPageDialog}) {
        delete *dialog;
        *dialog = nullptr;
    }
    while (KDDocumentWindow* window = pDocuments) {
        pDocuments = window->next;
        window->next = nullptr;
        if (window->hView) window->DestroyCommon();
        delete window;
    }
    currentDocumentWindow = nullptr;
    DeleteChartPanel();
    DeleteSidePanel();
    DeleteQueuedChildren();
    if (KDMainWindowOptions::pInstance == this) KDMainWindowOptions::pInstance = nullptr;
}

KDEditor* MainDialog::CurrentEditor() const
{
    return currentDocumentWindow ? &currentDocumentWindow->editor : nullptr;
}

// --- Start-up ---

// The help entries of the Help menu.
static const LHelpLinksData kMainDialogHelpLinks[] = {
    {"Video Tutorials", "+chart/tutorial"},
    {nullptr, nullptr},
};

void MainDialog::InitDialog()
{
    nativeWindow = pNativeWindow;
    backingScale = GetBackingScaleFactor();
    // 1. Becoming the active window gives the document view the keyboard focus.
    if (pNativeWindow) LAssociatedData::setData(100, pNativeWindow, kLHandleCommandActiveWindow);
    // 2. The view toggles.
    ReadViewToggles();
    // 3. The main menu, then the ribbon.
    InitPopupMenu();
    if (LDarkThemeIsEnabledGlobal())
        InitDarkThemeToolBarItems();
    else
        InitToolBarItems();
    // 4. Save, Undo and Redo in the title bar.
    captionToolbar.Init(*this, keyMap, kKeyMapCount);
    for (const KDCaptionButton& button : kKDCaptionButtons)
        captionToolbar.AddButton(button.image, button.command, button.tip);
    // The menu bar shares the title bar with it.
    PlaceMenuBarInTitleBar();
    // 5. The toggles that start off.
    const struct {
        bool on;
        int item;
    } toggles[] = {{autoConnect, 4002}, {pageView, 4003}, {showGrid, 4000}, {snapToGrid, 1109}, {snapToObjects, 1114}};
    for (const auto& t : toggles)
        if (!t.on) ApplyToggleLook(t.item, false);
    // 6. Full screen waits for a document.
    EnableToolBarItem(6000, false);
    // 7.
    helpLinks.Init(*this, kMainDialogHelpLinks);
    // 8. Shortcut texts of the tips, and the drop-downs.
    TabbedToolBarInitShortCutKeys(keyMap, kKeyMapCount);
    HandleToolBarItemDropdown(*this, 1005, 2200);
    HandleToolBarItemDropdown(*this, 2001, 2100);
    if (LSVariantApp("VELLUMGRAPHTitletexton", "VELLUMGRAPHTitletextoff")) HandleToolBarItemDropdown(*this, 2002, 28102);
    for (int command : {3000, 3004, 3002, 3013, 3003, 3006}) HandleToolBarItemDropdownWhole(*this, command);
    // 9. The tab bar, hidden until a document opens.
    LMacWindowAddPaintControl(*this, kMainTabBar);
    ShowControl(kMainTabBar, false);
    tabBar.Init(*this, kMainTabBar);
    tabBar.nSelectionCommand = 10100;
    tabBar.nCloseCommand = 10101;
    tabBar.bMiddleClickCloses = true;
    tabBar.nNewTabCommand = 1002;
    tabBar.nNewTabControlCommand = 1001;
    tabBar.closeShortcut = LKey(kLKeyCommand | 'W', false);
    tabBar.ShowCloseButtons(true);
    tabBar.ShowNewTabButton(true);
    // 10. The logo background, the splitters, the hint bar.
    LMacWindowAddPaintControl(*this, kMainLogoBackground);
    logoBackground.Init(*this, kMainLogoBackground);
    for (int id : {kMainPanelSplitter, kMainHintBarLine, kMainHintBarBackground}) {
        LMacWindowAddPaintControl(*this, id);
        ShowControl(id, false);
    }
    AddStatic(kMainHintBarText, "");
    InitButtonforNewStsBar();
    ShowHints(nullptr);
    // 11. Every symbol and connector factory exists from here on.
    KDSymbolLibrary::Init();
    KDConnectorLibrary::Init();
    // In-place text edits show the font pop-up as their own font window.
    gKDMakeFontPage = KDMakeEditFontWindow;
    // 12. The side panel, then the anchor of the bubble tips that point at the catalogue.
    InitSidePanel();
    InitChartPanel();
    LMacWindowAddPaintControl(*this, kMainCatalogueAnchor);
    ShowControl(kMainCatalogueAnchor, false);
    // 13.
    TimerInit(*this);
    DragDropInit(*this);
    ClipboardRenderInit(*this);
    fullScreen.pWindow = this;
    // 15. The zoom controls of the status bar.
    static const int kPresets[] = {10, 25, 50, 100, 150, 200, 300, 400, 600, 800};
    StatusBarAddZoomControlAndPDL(*this, 1, 1302, kPresets, int(sizeof kPresets / sizeof kPresets[0]), 1303, LKey());
    if (nZoomPart >= 0) {
        LStatusBarPart& part = parts[nZoomPart];
        if (part.pZoomOut) snprintf(part.pZoomOut->tooltip, sizeof part.pZoomOut->tooltip, "%s", "Zoom Out (Ctrl+-)");
        if (part.pZoomIn) snprintf(part.pZoomIn->tooltip, sizeof part.pZoomIn->tooltip, "%s", "Zoom In (Ctrl++)");
    }
    StatusBarSetZoomPosition(100, false);
    // 16. The editor settings; document numbers start again.
    if (bShowWelcome) bShowWelcome = MainDialogSettingIsOn("Welcome", true);
    ReadSettings();
    const int legacyPoints = LUserSettingGet<int>("Settings", "SnapDistance", -1);
    if (legacyPoints != -1) {
        gridDistance = float(legacyPoints / 72.0 * 25.4);
        (void)LUserSettingDeleteItem("Settings", "SnapDistance");
    }
    (void)LUserSettingSetString("Settings", "AutoNumber", "0");
}

void MainDialog::EvWindowReady()
{
    HandleResizingWithMessage(*this, kMainResizeMessage);
    HandleInterWinMessage(*this, kMainResizeMessage);
    // The start-up arguments have been handled by now.
    bWindowReady = true;
    if (bShowWelcome) TimerSet(kMainWelcomeTimer, 50);
}

void MainDialog::EvInterWinMessage(int id, long, long data2)
{
    if (id != kMainResizeMessage || !data2) return;
    RECT* proposed = reinterpret_cast<RECT*>(data2);
    LRectangle monitor;
    LMonitorInfo::GetMonitorRect(hView, monitor);
    const int monitorHeight = monitor.bottom - monitor.top;
    if (monitorHeight > 0 && proposed->bottom - proposed->top > monitorHeight)
        proposed->bottom = proposed->top + monitorHeight;
}

// --- Showing, hiding, the pop-ups ---

void MainDialog::EvShow()
{
    CloseModeless();
    KDEditor* editor = CurrentEditor();
    if (editor && editor->operation) (void)editor->CheckOperation(editor->operation->HandleCommand(editor, 102));
}

void MainDialog::EvHide()
{
    CloseModeless();
    if (KDEditor* editor = CurrentEditor()) (void)editor->HandleCommand(103);
}

void MainDialog::CloseModeless()
{
    for (LModelessDialog* dialog : {pPageDialog, pFontDialog, pFillDialog, pLineDialog, pArrowDialog})
        if (dialog && dialog->IsWindowValid()) dialog->Close();
    if (pGraphDataDialog && pGraphDataDialog->IsWindowValid()) pGraphDataDialog->Close();
}

void MainDialog::FinishPendingAction()
{
    FinishStylePopupDrags();
    if (KDEditor* editor = CurrentEditor()) editor->FinishOperation();
}

bool MainDialog::IsStylePopupOpen() const
{
    for (const LModelessDialog* dialog : {pPageDialog, pFontDialog, pFillDialog, pLineDialog, pArrowDialog})
        if (dialog && dialog->IsWindowValid()) return true;
    return false;
}

void MainDialog::UpdateDocumentWindow()
{
    UpdateDocumentWindow(false);
}

void MainDialog::UpdateDocumentWindowAfterPan()
{
    UpdateDocumentWindow(true);
}

// viewShown: the view shows its content already (a pan moved its pixels, a page-grid change
// invalidated what it changed), and the window's redraw leaves its area to it. The document
// window is redrawn, not the main window around it: nothing outside it changed.
void MainDialog::UpdateDocumentWindow(bool viewShown)
{
    KDDocumentWindow* window = currentDocumentWindow;
    if (!window) return;
    bZoomToFit = false;
    window->RelayoutWindow();
    const int pixelsPerInch = int(72 * GetBackingScaleFactor());
    KDDocumentView* view = window->editor.view;
    const double zoom = view ? view->zoom : 0;
    if (zoom > pixelsPerInch / 25.4 * 0.3) {
        if (viewShown && view->hView && window->hView)
            LCocoaPaintControlImplRedrawAround(view->GetPaintView(), window->hView);
        else
            window->RedrawWindow();
    }
    if (pixelsPerInch > 0) StatusBarSetZoomPosition(int(std::lround(zoom * 25.4 / pixelsPerInch * 100)), false);
}

// The current document's zoom changed without a zoom command (its window was resized).
void MainDialog::SetZoomDisplay(int percent)
{
    StatusBarSetZoomPosition(percent, false);
}

// --- Welcome and help overlay ---

void MainDialog::EvTimer(int id)
{
    if (id != kMainWelcomeTimer || !bShowWelcome) return;
    int width = 0, height = 0;
    GetClientSize(width, height);
    if (width > 0 && height > 0 && IsWindowVisible() && !IsWindowMiniaturized()) {
        bShowWelcome = false;
        bWelcomeShownByTimer = true;
        ShowWelcomeDialog();
        return;
    }
    TimerSet(kMainWelcomeTimer, 50);
}

void MainDialog::ShowWelcomeDialog()
{
    static const LDialogMenuItem kChoices[] = {
        {1001, "Create New", "Create a new diagram."},
        {1003, "Open a File", "Open an existing Vellumgraph diagram."},
        {2000, "Getting Started", "Open the Vellumgraph help document."},
        {0, nullptr, nullptr},
    };
    bool showAgain = true;
    int choice = -1;
    if (pWelcomeHook) {
        choice = pWelcomeHook(*this, showAgain);
    } else {
        LDialogMenu dialog(hView, "Welcome to Vellumgraph Diagram Flowchart Software", "How would you like to begin?",
                           "Please select an option.", kChoices, 1001, false);
        dialog.bShowCheckBox = true;
        dialog.bChecked = true;
        choice = dialog.Run();
        showAgain = dialog.bChecked;
    }
    MainDialogSettingWriteBool("Welcome", showAgain);
    switch (choice) {
    case 1001:
        CmNew();
        ShowHelpOverlay();
        break;
    case 1003:
        CmOpen();
        break;
    case 2000:
        LOpenHelpPage(hView, "index");
        break;
    default:
        ShowHelpOverlay();
        break;
    }
}

bool MainDialogHelpOverlayFits(int frameWidth, int frameHeight)
{
    return frameWidth > 1099 && frameHeight > 699;
}

void MainDialog::ShowHelpOverlay()
{
    if (IsWindowMiniaturized()) return;
    int width = 0, height = 0;
    GetWindowSize(width, height);
    if (!MainDialogHelpOverlayFits(width, height)) return;
    const bool dark = LDarkThemeIsEnabledGlobal();
    const bool wanted = dark ? LSVariantApp("VELLUMGRAPHHelpoverlaydarkon", "VELLUMGRAPHHelpoverlaydarkoff")
                             : LSVariantApp("VELLUMGRAPHHelpoverlaylighton", "VELLUMGRAPHHelpoverlaylightoff");
    if (!wanted) return;
    const bool outlined = dark ? LSVariantApp("VELLUMGRAPHHelpoverlayoutlinedarkon", "VELLUMGRAPHHelpoverlayoutlinedarkoff")
                               : LSVariantApp("VELLUMGRAPHHelpoverlayoutlinelighton", "VELLUMGRAPHHelpoverlayoutlinelightoff");
    const int picture = dark ? (outlined ? 751 : 749) : (outlined ? 752 : 750);
    static const LHelpOverlayBubbleTipInfo kTips[] = {
        {"Click to switch symbol libraries", 0.04f, 0.12f},
        {"Add or modify\n the text", 0.31f, 0.093f},
        {"Print and \npreview your diagram", 0.19f, 0.093f},
        {"Click to toggle the page view, auto-connect, grid, zoom in or out of your project, and snap to grid or object",
         0.97f, 0.955f},
        {"Create a connector", 0.06f, 0.85f},
        {"Use the canvas to create your chart using symbols, connectors and text", 0.6f, 0.6f},
    };
    int left = 0, top = 0;
    GetWindowPosition(left, top);
    delete pHelpOverlay;
    pHelpOverlay = new LHelpOverlayWindow(*this, kTips, 6, 6003, picture, width, height, left, top, false);
    if (LHelpOverlayWindow::ShouldShowHelpOverlay()) (void)pHelpOverlay->Open(hView);
}

// --- Options ---

void MainDialog::CmSettings()
{
    if (!KDOpenSettingsDialog(hView, 0)) return;
    ReadSettings();
    autoConnect = MainDialogSettingIsOn("AutoConnect", autoConnect);
    const bool dark = IsDarkThemeOn();
    SetToolBarItemImage(4002, autoConnect ? (dark ? 590 : 427) : (dark ? 591 : 428));
    SetToolBarItemTip(4002, autoConnect ? "Turn off auto connect new symbols" : "Turn on auto connect new symbols");
    (void)RelayoutControls(*this);
    UpdateDocumentWindow();
}

bool MainDialog::OnInstall()
{
    return LInstaller::SetDefaultApplicationForFileExtension("vgd");
}

// --- Quitting ---

// The question for one unsaved document: 1 save, 2 cancel, 3 discard.
static int MainDialogAskSave(MainDialog& main, const char* name, bool withCheckBox, bool& checked)
{
    char text[600];
    snprintf(text, sizeof text, "Save changes to  %s?", name);
    if (main.pAskSaveHook) return main.pAskSaveHook(main, text, withCheckBox, checked);
    static const char kCaption[] = "Vellumgraph Diagram Flowchart Software";
    if (!withCheckBox) return LAlertWithButtonText::DisplayYesNoCancel(main.hView, text, kCaption, "Save", "Discard", "Cancel");
    return LAlertWithButtonTextAndCheckBox::DisplayYesNoCancel(main.hView, text, kCaption,
                                                               "Repeat this action for all open files", checked, "Save",
                                                               "Discard", "Cancel");
}

// The file part of a tab's text.
static const char* MainDialogFilePart(const char* text)
{
    const char* slash = strrchr(text, '/');
    return slash ? slash + 1 : text;
}

bool MainDialog::CmCancel()
{
    const uint64_t received = nArgumentsReceived;
    int toVisit = 0;
    for (KDDocumentWindow* w = pDocuments; w; w = w->next) ++toVisit;
    bool repeat = false;
    int repeated = 0;
    while (KDDocumentWindow* window = pDocuments) {
        LTab* tab = tabBar.GetTabWithDataTag(reinterpret_cast<unsigned long>(window));
        if (tab && bEndingWithoutQuestions) {
            // Ended from outside: unsaved work is left in an up-to-date recovery copy.
            if (!window->editor.document->bSaved) (void)window->AutoSave();
        } else if (tab) {
            SetCurrentDocument(window);
            if (!window->editor.document->bSaved) {
                int answer = repeated;
                if (!repeat) {
                    bool checked = false;
                    const char* name = MainDialogFilePart(tab->text.GetBuffer());
                    answer = MainDialogAskSave(*this, name, toVisit > 1, checked);
                    if (checked && toVisit > 1) {
                        repeat = true;
                        repeated = answer;
                    }
                }
                if (answer == 3) {
                    window->DeleteAutoSave();
                } else if (answer == 1) {
                    // A save that fails keeps the document open, unsaved, with its autosave copy.
                    const bool saved = pSaveHook ? pSaveHook(*this, window) : SaveDocument(window);
                    if (!saved || !window->editor.document->bSaved) return false;
                } else {
                    return false;
                }
            }
        }
        RemoveDocumentWindow(window);
        --toVisit;
        // A file handed over while a question was up ends the quit: it stays open.
        if (nArgumentsReceived != received && !bEndingWithoutQuestions) {
            if (!currentDocumentWindow) SetCurrentDocument(pDocuments);
            EnableControls();
            return false;
        }
    }
    SetCurrentDocument(nullptr);
    currentDocumentWindow = nullptr;
    if (fullScreen.bEntered) fullScreen.Exit();
    return true;
}

void MainDialog::DestroyDialog()
{
    // Documents still open at this point lose their views with the window's.
    for (KDDocumentWindow* window = pDocuments; window; window = window->next)
        if (window->hView) window->DestroyCommon();
    DestroyChartPanel();
    DestroySidePanel();
    TimerDestroy(*this);
    DragDropDestroy(*this);
    KDSymbolLibrary::Shutdown();
    KDConnectorLibrary::Shutdown();
    TabbedToolBarDestroy();
    ClipboardRenderDestroy(*this);
    WriteViewToggles();
}

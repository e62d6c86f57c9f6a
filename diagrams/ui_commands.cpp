// The main window's commands: the main menu's table, the one dispatch that hands every id to
// its handler, and the enabled, checked and pressed state of the menu, ribbon and caption
// items that the toolkit asks for after each command.
#include <cstring>

#include "connector.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/gtk/clipboard.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/openwebpage.h"
#include "llib/gui/helpoverlay.h"
#include "llib/net/twitter.h"
#include "llib/qnv/webaddresses.h"
#include "symbol.h"
#include "symbollib.h"
#include "ui.h"

// --- The main menu ---

// The two menus share everything but "Find": the File menu, the head of the Edit menu up to
// "Duplicate", and its tail from the separator after it.
#define KD_MAIN_MENU_FILE                                                                                  \
    {-1, "File", -1}, {1001, "New...", -1}, {1002, "New Blank Diagram", -1}, {1003, "Open...", -1},        \
        {9049, "Open Recent Project", -1}, {1004, "Close", -1}, {0, nullptr, -1}, {1005, "Save", -1},      \
        {1006, "Save As...", -1}, {0, nullptr, -1}, {1012, "Copy Chart to Clipboard", -1},                 \
        {0, nullptr, -1}, {1008, "Export Image...", -1}, {1009, "Export PDF...", -1},                      \
        {10203, "Email Chart...", -1}, {-1, "Share Chart", -1}, {1025, "Share on Twitter...", 707},        \
        {-1, nullptr, -1}, {0, nullptr, -1}, {1007, "Quick Print...", -1}, {1011, "Print...", -1},         \
        {3000, "Page Setup", -1}, {0, nullptr, -1}, {-1, nullptr, -1}
// Opens the "Edit" submenu with a -1 row that has text, but doesn't close it. The closing row {-1,
// nullptr, -1} is the last of KD_MAIN_MENU_EDIT_TAIL, so the head must be followed by the tail or
// the menu's nesting is left unbalanced.
#define KD_MAIN_MENU_EDIT_HEAD                                                                             \
    {-1, "Edit", -1}, {1102, "Cut", -1}, {1101, "Copy", -1}, {1110, "Copy Text", -1}, {1103, "Paste", -1}, \
        {1013, "Duplicate", -1}
// Starts with the separator that follows "Duplicate" and ends with the row that closes the submenu
// opened by the head. Neither macro ends in a comma, so the arrays below supply the commas between
// the pieces.
#define KD_MAIN_MENU_EDIT_TAIL                                                                             \
    {0, nullptr, -1}, {1014, "Center Selected Object(s)", -1}, {1104, "Delete", -1}, {0, nullptr, -1},    \
        {1105, "Undo", -1}, {1106, "Redo", -1}, {0, nullptr, -1}, {1010, "Select All", -1},                \
        {0, nullptr, -1}, {1400, "Group", -1}, {1401, "Ungroup", -1}, {1402, "Lock", -1},                  \
        {1403, "Unlock", -1}, {-1, nullptr, -1}

const LMenuItem arMainMenu[] = {KD_MAIN_MENU_FILE, KD_MAIN_MENU_EDIT_HEAD, {1015, "Find", -1}, KD_MAIN_MENU_EDIT_TAIL};
const unsigned long kMainMenuCount = sizeof arMainMenu / sizeof arMainMenu[0];

// Without the Find variant: the same, less "Find" (the separator after "Duplicate" stays).
const LMenuItem arMainMenuNoFind[] = {KD_MAIN_MENU_FILE, KD_MAIN_MENU_EDIT_HEAD, KD_MAIN_MENU_EDIT_TAIL};
const unsigned long kMainMenuNoFindCount = sizeof arMainMenuNoFind / sizeof arMainMenuNoFind[0];

// The rows add up to 24 for File, 6 for the Edit head and 14 for its tail: 44 without "Find" and
// 45 with it. Only the counts are compared, so a row replaced by another would still pass.
static_assert(sizeof arMainMenu / sizeof arMainMenu[0] == sizeof arMainMenuNoFind / sizeof arMainMenuNoFind[0] + 1,
              "the two menus differ by Find alone");

// Asked when the menu is installed and again when command 1015 runs, so both places follow the
// same variant.
bool MainDialogFindVariantOn()
{
    return LSVariantApp("VELLUMGRAPHFindsymboltexton", "VELLUMGRAPHFindsymboltextoff");
}

// Both menus are installed with the same keyMap, so leaving "Find" out of the table doesn't by
// itself stop id 1015 from arriving. The handler of 1015 checks the variant for that reason.
void MainDialog::InstallMainMenu()
{
    if (MainDialogFindVariantOn())
        SetMenu(arMainMenu, kMainMenuCount, keyMap, kKeyMapCount);
    else
        SetMenu(arMainMenuNoFind, kMainMenuNoFindCount, keyMap, kKeyMapCount);
}

// --- The command table ---

namespace {

// One row: the ids first to last go to one handler, named as the handler is.
struct MainDialogCommandRow {
    // Both ends are inclusive, and a row for a single id repeats it. Ranges must not overlap,
    // because the search stops at the first row that matches.
    int first;
    int last;
    // Handed to pCommandHook and returned by MainDialogCommandHandlerName. It isn't unique: 1109
    // and 1700, for example, carry the same name because they run the same handler.
    const char* handler;
    // A plain function pointer, so the lambdas in the table can't capture anything. What a handler
    // needs has to come from the window or the id.
    void (*run)(MainDialog& window, int id);
};

bool MainDialogHasDocument(const MainDialog& window)
{
    return window.currentDocumentWindow != nullptr;
}

void MainDialogFocusView(MainDialog& window, int)
{
    // Focus moves only if there is an editor, it has a view and the view has its native handle;
    // otherwise the command does nothing.
    KDEditor* editor = window.CurrentEditor();
    if (editor && editor->view && editor->view->hView) LMacWindow::SetFocus(editor->view->hView);
}

void MainDialogZoomPreset(MainDialog& window, int id)
{
    // Indexed by id - 3101, so 3101 gives 10, 3104 gives 100 and 3110 gives 800. The ten entries
    // match the ten ids of the row 3101 to 3110; widening that row without adding entries here
    // would read past the end.
    static const int kPresets[] = {10, 25, 50, 100, 150, 200, 300, 400, 600, 800};
    const int percent = kPresets[id - 3101];
    window.StatusBarSetZoomPosition(percent, false);
    window.CmZoom(percent);
}

void MainDialogTabSelected(MainDialog& window, int)
{
    // Must come before SetCurrentDocument, while CurrentEditor still refers to the document being
    // left.
    if (KDEditor* editor = window.CurrentEditor()) editor->Finish();
    LTab* tab = window.tabBar.pSelectedTab;
    // The tab's dataTag carries the document window's pointer as a number. With no tab selected
    // the current document becomes null, a state the other commands have to cope with.
    window.SetCurrentDocument(tab ? reinterpret_cast<KDDocumentWindow*>(tab->dataTag) : nullptr);
}

void MainDialogOverlayClosed(MainDialog& window, int)
{
    // The window owns the overlay. Clearing the pointer right after the delete keeps later code
    // from using or deleting the freed object.
    delete window.pHelpOverlay;
    window.pHelpOverlay = nullptr;
    // The qualified name calls the base class's CmOpen and bypasses any override in MainDialog,
    // such as the one behind the "Open..." command. It runs only when this window isn't the key
    // window and still has a native window.
    if (!window.IsKeyWindow() && window.pNativeWindow) window.LMainWindow::CmOpen();
}

// Alignment codes of 1601 to 1606.
constexpr int kMainDialogAlignments[] = {0, 5, 1, 2, 4, 3};

// Searched from the top, one row per id or run of ids. Where a row spans several ids, the handler
// subtracts the first to get an index or code: 1602 becomes index 1 in kMainDialogAlignments,
// which holds 5, and 5052 becomes graph type 2. Changing the start of such a range means changing
// the subtraction too. Ids in the gaps, such as 1128 or 10003, have no row and go on to the base
// class.
const MainDialogCommandRow kMainDialogCommands[] = {
    {100, 100, "FocusView", MainDialogFocusView},
    {1001, 1001, "CmNew", [](MainDialog& w, int) { w.CmNew(); }},
    {1002, 1002, "CmNewBlank", [](MainDialog& w, int) { w.CmNewBlank(); }},
    {1003, 1003, "CmOpen", [](MainDialog& w, int) { w.CmOpen(); }},
    {1004, 1004, "CmClose", [](MainDialog& w, int) { w.CmClose(); }},
    {1005, 1005, "SaveDocument", [](MainDialog& w, int) { (void)w.SaveDocument(w.currentDocumentWindow); }},
    {1006, 1006, "ExportDocument vgd", [](MainDialog& w, int) { (void)w.ExportDocument("vgd"); }},
    {1007, 1007, "CmPrint", [](MainDialog& w, int) { w.CmPrint(); }},
    {1008, 1008, "ExportDocument png", [](MainDialog& w, int) { (void)w.ExportDocument("png"); }},
    {1009, 1009, "ExportDocument pdf", [](MainDialog& w, int) { (void)w.ExportDocument("pdf"); }},
    {1010, 1010, "CmSelectAll", [](MainDialog& w, int) { w.CmSelectAll(); }},
    {1011, 1011, "CmPrintPreview", [](MainDialog& w, int) { w.CmPrintPreview(); }},
    {1012, 1012, "CmCopyChartToClipboard", [](MainDialog& w, int) { w.CmCopyChartToClipboard(); }},
    {1013, 1013, "CmDuplicate", [](MainDialog& w, int) { w.CmDuplicate(); }},
    {1014, 1014, "CmCenterObjects", [](MainDialog& w, int) { w.CmCenterObjects(); }},
    {1015, 1015, "CmFindSymbolText",
     [](MainDialog& w, int) {
         // Id 1015 is swallowed without effect when the variant is off; it has a row, so it
         // doesn't reach the base class either.
         if (MainDialogFindVariantOn()) w.CmFindSymbolText();
     }},
    {1025, 1025, "CmShareDocumentTwitter", [](MainDialog& w, int) { w.CmShareDocumentTwitter(); }},
    {1101, 1101, "CmCopy", [](MainDialog& w, int) { w.CmCopy(); }},
    {1102, 1102, "CmCut", [](MainDialog& w, int) { w.CmCut(); }},
    {1103, 1103, "CmPaste", [](MainDialog& w, int) { w.CmPaste(); }},
    {1104, 1104, "CmDelete", [](MainDialog& w, int) { w.CmDelete(); }},
    {1105, 1105, "CmUndo", [](MainDialog& w, int) { w.CmUndo(); }},
    {1106, 1106, "CmRedo", [](MainDialog& w, int) { w.CmRedo(); }},
    {1107, 1107, "CmFront", [](MainDialog& w, int) { w.CmFront(); }},
    {1108, 1108, "CmBack", [](MainDialog& w, int) { w.CmBack(); }},
    {1109, 1109, "CmToggleSnapGrid", [](MainDialog& w, int) { w.CmToggleSnapGrid(); }},
    {1700, 1700, "CmToggleSnapGrid", [](MainDialog& w, int) { w.CmToggleSnapGrid(); }},
    {1110, 1110, "CmTextCopy", [](MainDialog& w, int) { w.CmTextCopy(); }},
    {1111, 1111, "Paste true false true", [](MainDialog& w, int) { w.Paste(true, false, true); }},
    {1112, 1112, "Paste true true true", [](MainDialog& w, int) { w.Paste(true, true, true); }},
    {1113, 1113, "Paste false true true", [](MainDialog& w, int) { w.Paste(false, true, true); }},
    {1114, 1114, "CmToggleSnapObject", [](MainDialog& w, int) { w.CmToggleSnapObject(); }},
    {1704, 1704, "CmToggleSnapObject", [](MainDialog& w, int) { w.CmToggleSnapObject(); }},
    {1115, 1127, "CmContextConnectorType",
     [](MainDialog& w, int id) {
         // The check is needed here because this row and the next act on the current document's
         // connectors, and the id is only converted once a document is known to be there.
         if (MainDialogHasDocument(w)) w.CmContextConnectorType(KDConnectorTypeOfContextCommand(id));
     }},
    {1130, 1145, "CmContextConnectorType",
     [](MainDialog& w, int id) {
         if (MainDialogHasDocument(w)) w.CmContextConnectorType(KDConnectorTypeOfContextCommand(id));
     }},
    {1200, 1200, "CmSettings", [](MainDialog& w, int) { w.CmSettings(); }},
    {1302, 1302, "CmZoom", [](MainDialog& w, int) { w.CmZoom(w.StatusBarGetZoomPosition()); }},
    {1303, 1303, "CmFitToWindow", [](MainDialog& w, int) { w.CmFitToWindow(); }},
    {1400, 1400, "CmGroup", [](MainDialog& w, int) { w.CmGroup(); }},
    {1401, 1401, "CmUngroup", [](MainDialog& w, int) { w.CmUngroup(); }},
    {1402, 1402, "CmLock", [](MainDialog& w, int) { w.CmLock(); }},
    {1403, 1403, "CmUnlock", [](MainDialog& w, int) { w.CmUnlock(); }},
    {1404, 1404, "CmToggleAutoConnect", [](MainDialog& w, int) { w.CmToggleAutoConnect(); }},
    {1702, 1702, "CmToggleAutoConnect", [](MainDialog& w, int) { w.CmToggleAutoConnect(); }},
    {4002, 4002, "CmToggleAutoConnect", [](MainDialog& w, int) { w.CmToggleAutoConnect(); }},
    {1601, 1606, "AlignSelectedShapes",
     [](MainDialog& w, int id) { w.AlignSelectedShapes(kMainDialogAlignments[id - 1601]); }},
    {1607, 1607, "SpaceSelectedObjects true", [](MainDialog& w, int) { w.SpaceSelectedObjects(true); }},
    {1608, 1608, "SpaceSelectedObjects false", [](MainDialog& w, int) { w.SpaceSelectedObjects(false); }},
    {1701, 1701, "CmToggleGrid", [](MainDialog& w, int) { w.CmToggleGrid(); }},
    {4000, 4000, "CmToggleGrid", [](MainDialog& w, int) { w.CmToggleGrid(); }},
    {1703, 1703, "CmTogglePageView", [](MainDialog& w, int) { w.CmTogglePageView(); }},
    {4003, 4003, "CmTogglePageView", [](MainDialog& w, int) { w.CmTogglePageView(); }},
    {1901, 1903, "EditSwimlane", [](MainDialog& w, int id) { w.EditSwimlane(id - 1901); }},
    {1904, 1904, "EditWireframeTab false", [](MainDialog& w, int) { w.EditWireframeTab(false); }},
    {1905, 1905, "EditWireframeTab true", [](MainDialog& w, int) { w.EditWireframeTab(true); }},
    {2000, 2000, "CmToolPointer", [](MainDialog& w, int) { w.CmToolPointer(); }},
    {2001, 2001, "CmToolConnector", [](MainDialog& w, int) { w.CmToolConnector(); }},
    {2002, 2002, "CmToolText",
     [](MainDialog& w, int) {
         // The setting is stored before CmToolText runs, so the value is already in place when the
         // tool is chosen. With the variant off the stored value is left as it was.
         if (LSVariantApp("VELLUMGRAPHTitletexton", "VELLUMGRAPHTitletextoff"))
             (void)LUserSettingSetString("Settings", "TitleText", "2");
         w.CmToolText();
     }},
    {2003, 2003, "CmToolImage", [](MainDialog& w, int) { w.CmToolImage(); }},
    {2004, 2004, "CmToolAnchor", [](MainDialog& w, int) { w.CmToolAnchor(); }},
    {2005, 2005, "CmToolDeleteAnchor", [](MainDialog& w, int) { w.CmToolDeleteAnchor(); }},
    {2006, 2006, "CmToolMoveAnchor", [](MainDialog& w, int) { w.CmToolMoveAnchor(); }},
    {2100, 2100, "CmConnectorMenu", [](MainDialog& w, int) { w.CmConnectorMenu(); }},
    {2101, 2113, "CmChangeDefaultConnector",
     [](MainDialog& w, int id) { w.CmChangeDefaultConnector(KDConnectorTypeOfMenuCommand(id)); }},
    {2301, 2316, "CmChangeDefaultConnector",
     [](MainDialog& w, int id) { w.CmChangeDefaultConnector(KDConnectorTypeOfMenuCommand(id)); }},
    {2200, 2200, "CmSaveMenu", [](MainDialog& w, int) { w.CmSaveMenu(); }},
    {3000, 3000, "CmPage", [](MainDialog& w, int) { w.CmPage(); }},
    {3002, 3002, "ShowStyleFill 1", [](MainDialog& w, int) { w.ShowStyleFill(1); }},
    {3003, 3003, "ShowStyleLine 1", [](MainDialog& w, int) { w.ShowStyleLine(1); }},
    {3004, 3004, "ShowStyleFont 1", [](MainDialog& w, int) { w.ShowStyleFont(1); }},
    {3006, 3006, "ShowStyleArrow 1", [](MainDialog& w, int) { w.ShowStyleArrow(1); }},
    {3007, 3007, "ShowStyleFill 2", [](MainDialog& w, int) { w.ShowStyleFill(2); }},
    {3008, 3008, "ShowStyleLine 2", [](MainDialog& w, int) { w.ShowStyleLine(2); }},
    {3009, 3009, "ShowStyleFont 2", [](MainDialog& w, int) { w.ShowStyleFont(2); }},
    {3010, 3010, "ShowStyleArrow 2", [](MainDialog& w, int) { w.ShowStyleArrow(2); }},
    {3011, 3011, "ShowProperties", [](MainDialog& w, int) { w.ShowProperties(); }},
    {3012, 3012, "ShowTextOptions", [](MainDialog& w, int) { w.ShowTextOptions(); }},
    {3013, 3013, "CmZoomMenu", [](MainDialog& w, int) { w.CmZoomMenu(); }},
    {3101, 3110, "CmZoom preset", MainDialogZoomPreset},
    {3201, 3201, "CmZoom in", [](MainDialog& w, int) { w.CmZoomStep(true); }},
    {3202, 3202, "CmZoom out", [](MainDialog& w, int) { w.CmZoomStep(false); }},
    {5005, 5005, "CmChangeGraphBackground", [](MainDialog& w, int) { w.CmChangeGraphBackground(); }},
    {5006, 5006, "CmEditGraphTitle", [](MainDialog& w, int) { w.CmEditGraphTitle(); }},
    {5007, 5007, "CmToggleAxisTitles", [](MainDialog& w, int) { w.CmToggleAxisTitles(); }},
    {5008, 5008, "CmSwitchGraphAxes", [](MainDialog& w, int) { w.CmSwitchGraphAxes(); }},
    {5009, 5009, "CmShowGraphFontStyle", [](MainDialog& w, int) { w.CmShowGraphFontStyle(); }},
    {5010, 5010, "CmToggleGraphKeys", [](MainDialog& w, int) { w.CmToggleGraphKeys(); }},
    {5011, 5011, "CmToggleGraphValues", [](MainDialog& w, int) { w.CmToggleGraphValues(); }},
    {5012, 5012, "CmLoadGraphData", [](MainDialog& w, int) { w.CmLoadGraphData(); }},
    {5013, 5013, "CmEditGraphData", [](MainDialog& w, int) { w.CmEditGraphData(); }},
    {5014, 5014, "CmOpenGraphTemplates", [](MainDialog& w, int) { w.CmOpenGraphTemplates(); }},
    {5050, 5055, "CmChangeGraphType", [](MainDialog& w, int id) { w.CmChangeGraphType(id - 5050); }},
    {6000, 6000, "CmToggleFullScreenMode", [](MainDialog& w, int) { w.CmToggleFullScreenMode(); }},
    {6001, 6001, "CmClipArt", [](MainDialog& w, int) { w.CmClipArt(); }},
    {6002, 6002, "CmOpenExportFolder", [](MainDialog& w, int) { w.CmOpenExportFolder(); }},
    {6003, 6003, "HelpOverlayClosed", MainDialogOverlayClosed},
    {7000, 7000, "CmAddSubSymbols", [](MainDialog& w, int) { w.CmAddSubSymbols(); }},
    {8000, 8003, "OpenHelpOrWebPage", [](MainDialog& w, int id) { w.OpenHelpOrWebPage(id); }},
    {10001, 10002, "CmRibbonTab", [](MainDialog& w, int id) { w.CmRibbonTab(id); }},
    {10004, 10005, "CmRibbonTab", [](MainDialog& w, int id) { w.CmRibbonTab(id); }},
    {10100, 10100, "SetCurrentDocument", MainDialogTabSelected},
    {10101, 10101, "CmTabClose", [](MainDialog& w, int) { w.CmTabClose(); }},
    {10102, 10102, "CmTabNext", [](MainDialog& w, int) { w.CmTabNext(); }},
    {10103, 10103, "CmTabLast", [](MainDialog& w, int) { w.CmTabLast(); }},
    {10201, 10201, "CmDocumentSaved", [](MainDialog& w, int) { w.CmDocumentSaved(); }},
    {10202, 10202, "CmDocumentUnsaved", [](MainDialog& w, int) { w.CmDocumentUnsaved(); }},
    {10203, 10203, "CmSendEmail", [](MainDialog& w, int) { w.CmSendEmail(); }},
    {10300, 10300, "CmPropertiesCopy", [](MainDialog& w, int) { w.CmPropertiesCopy(); }},
    {10301, 10301, "CmPropertiesPaste", [](MainDialog& w, int) { w.CmPropertiesPaste(); }},
    {10310, 10310, "CmToggleGuides", [](MainDialog& w, int) { w.CmToggleGuides(); }},
    {10311, 10311, "CmDeleteGuides", [](MainDialog& w, int) { w.CmDeleteGuides(); }},
    {28100, 28100, "CmNewDiagramMenu", [](MainDialog& w, int) { w.CmNewDiagramMenu(); }},
    {28101, 28101, "CmPrintMenu", [](MainDialog& w, int) { w.CmPrintMenu(); }},
    {28102, 28102, "CmTitleTextMenu", [](MainDialog& w, int) { w.CmTitleTextMenu(); }},
    {28103, 28105, "CmChangeDefaultText", [](MainDialog& w, int id) { w.CmChangeDefaultText(id - 28103); }},
};

// Linear search that returns the first matching row, or null for an id that no row covers. The
// pointer refers to the constant table, so it stays valid and must not be freed.
const MainDialogCommandRow* MainDialogFindCommand(int id)
{
    for (const MainDialogCommandRow& row : kMainDialogCommands)
        if (id >= row.first && id <= row.last) return &row;
    return nullptr;
}

}  // namespace

// Looks up the name without running anything. The result is a string literal from the table, or
// null if the id isn't handled there.
const char* MainDialogCommandHandlerName(int id)
{
    const MainDialogCommandRow* row = MainDialogFindCommand(id);
    return row ? row->handler : nullptr;
}

// --- Dispatch ---

void MainDialog::Command(int id, int detail)
{
    // Done before any other test, so the info bar also goes away for a command that is then
    // dropped, taken by the hook or unknown to the table.
    infoBar.Hide();
    // A command arriving with Ctrl held while the editor scrolls a drag would act mid-gesture.
    if (KDEditor* editor = CurrentEditor())
        if (editor->IsAutoScrollTimerRunning() && LKeyHandler::IsKeyPressed(LKey(kLKeyCommand, false))) return;
    if (const MainDialogCommandRow* row = MainDialogFindCommand(id)) {
        // A hook that returns true has taken the command, and the row's handler doesn't run. It is
        // asked only for ids in the table, and after the drag check above, so it never sees a
        // command dropped there.
        if (pCommandHook && pCommandHook(*this, id, row->handler)) return;
        row->run(*this, id);
        return;
    }
    // Help links are tried only after the table, so a row covering one of these ids would win. If
    // helpLinks declines the id, it still goes to the base class.
    if (id >= kCmdHelpLinkFirst && id <= kCmdHelpLinkLast && helpLinks._HandleCommand(id)) return;
    // The only use of detail: handlers in the table get the id alone.
    LMainWindow::Command(id, detail);
}

// 8000 opens the help page directly; 8001 to 8003 each build a web address first. The row in the
// command table must stay within these four ids, since another id would open nothing.
void MainDialog::OpenHelpOrWebPage(int id)
{
    if (id == 8000) {
        LOpenHelpPage(hView, "index");
        return;
    }
    char url[600];
    // Stays false if the id matches none of the cases or the address can't be made, for instance
    // within the 600 characters of url, and then the unfilled buffer is never read.
    bool made = false;
    if (id == 8001) made = LQNVMakeWebAddress(url, sizeof url, kLQNVHostForum, "/forum/171-vellumgraph/", nullptr);
    if (id == 8002) made = LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/chart/faq.html", nullptr);
    if (id == 8003) made = LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/chart/tutorial.html", nullptr);
    if (made) (void)LOpenWebPage(url);
}

// Steps to the next multiple of ten rather than adding a flat ten. Stepping in, 100 and 105 both
// give 110; stepping out, 105 gives 100 and 100 gives 90. No upper or lower limit is applied here.
int MainDialogZoomStep(int percent, bool in)
{
    if (in) return percent / 10 * 10 + 10;
    // A remainder means the value lies between two tens, and dropping it is the whole step. On an
    // exact ten the remainder is 0, so a full 10 is taken off instead.
    const int rest = percent % 10;
    return percent - (rest ? rest : 10);
}

void MainDialog::CmZoomStep(bool in)
{
    // Without a document the status bar's zoom position is left untouched as well.
    if (!currentDocumentWindow) return;
    StatusBarSetZoomPosition(MainDialogZoomStep(StatusBarGetZoomPosition(), in), false);
    // Reads the position back instead of reusing the computed step, so the view gets the value the
    // status bar now holds.
    CmZoom(StatusBarGetZoomPosition());
}

// --- Enabled states ---

// What the selection holds, over every object the editor reports.
struct MainDialogSelectionFacts {
    // Comes from the size of editor.selection, while the flags below come from the list that
    // FetchSelection fills.
    unsigned n = 0;
    // At least one selected object is a direct child of the document. It doesn't mean that all of
    // them are.
    bool topLevel = false;
    bool compositeChild = false;  // a child picked out of a composite symbol
    // The selection's lock state allows editing and no operation is capturing keys, as during text
    // entry.
    bool editable = false;
    bool anyConnector = false;
    // Decided by the last connector in the list alone, not by any earlier ones.
    bool familyTreeConnector = false;
    bool anyImage = false;
    bool anyText = false;
    bool anyGroup = false;
    // With a mixed selection this and anyLocked are both true; with nothing selected both are
    // false. So !anyLocked alone doesn't prove that something is selected.
    bool anyUnlocked = false;
    bool anyLocked = false;
    // True for any object whose parent isn't the document, which includes a child picked out of a
    // composite symbol.
    bool anyInsideGroup = false;
    bool fillEditable = false;
    bool strokeEditable = false;
    // The symbol tool is active and its create operation is under way, so fill can be chosen
    // before the symbol exists.
    bool placing = false;
    int tool = 0;
    // Set, like lastIsFirstChild, only when exactly one object is selected. EnableControls uses
    // the pair to switch off CmFront and CmBack for an object already at that end of its parent's
    // children.
    bool lastIsLastChild = false;
    bool lastIsFirstChild = false;
};

// The object, one of its parts or, for a group, a member at any depth has rich text.
static bool MainDialogHasText(const KDObject* object, int depth)
{
    // The depth limit bounds the recursion. Text nested more than 256 levels down counts as
    // absent.
    if (!object || depth > 256) return false;
    if (object->pText) return true;
    for (const KDObject* child = object->pFirstChild; child; child = child->pNextSibling)
        if (MainDialogHasText(child, depth + 1)) return true;
    return false;
}

// Gathers the facts in one pass over the selection and changes nothing in the document, so
// EnableControls can test plain flags instead of walking the objects for each item.
static MainDialogSelectionFacts MainDialogFacts(KDEditor& editor)
{
    MainDialogSelectionFacts f;
    KDObject* root = editor.document;
    LSizedArray<KDObject*> objects;
    editor.FetchSelection(objects);
    f.n = unsigned(editor.selection.GetSize());
    // Keys typed into text belong to the running operation. Treating the selection as not editable
    // meanwhile switches off the items that depend on it, such as Copy Text, CmFront and CmBack.
    const bool textEditing = editor.operation && editor.operation->IsCapturingKeys();
    f.editable = !textEditing && editor.lockState == kKDSelectionEditable;
    f.tool = editor.tool;
    f.placing = editor.tool == kKDToolSymbol && editor.operation &&
                editor.operation->GetOperationType() == kKDOperationCreateSymbol;
    const KDObject* lastConnector = nullptr;
    for (uint64_t i = 0; i < objects.GetSize(); ++i) {
        KDObject* object = objects[i];
        if (!object) continue;
        const int type = object->GetObjectType();
        if (object->pParent == root) f.topLevel = true;
        // The parent has to be a figure and not the document itself. A member of a plain group
        // therefore counts as inside a group but not as a composite child, unless KDIsFigureType
        // accepts groups.
        if (object->pParent && object->pParent != root && KDIsFigureType(object->pParent->GetObjectType()))
            f.compositeChild = true;
        if (type == kKDObjectTypeConnector) {
            f.anyConnector = true;
            // Overwritten by each connector in turn, which is why the last one decides the family
            // tree flag after the loop.
            lastConnector = object;
        } else if (type == kKDObjectTypeImage ||
                   (type == kKDObjectTypeSymbol && static_cast<KDSymbol*>(object)->IsImage())) {
            // Covers both image objects and symbols that report themselves as images.
            f.anyImage = true;
        }
        if (MainDialogHasText(object, 0)) f.anyText = true;
        if (type == kKDObjectTypeGroup) f.anyGroup = true;
        if (object->bLocked)
            f.anyLocked = true;
        else
            f.anyUnlocked = true;
        if (object->pParent != root) f.anyInsideGroup = true;
        if (object->IsFillEditable()) f.fillEditable = true;
        if (object->IsStrokeEditable()) f.strokeEditable = true;
    }
    if (lastConnector) {
        const KDConnectorType kind = static_cast<const KDConnector*>(lastConnector)->nConnectorType;
        f.familyTreeConnector = kind == 9 || kind == 10;
    }
    // The entry can be null, as in the loop above, and its parent is read next, so both are
    // checked first.
    if (objects.GetSize() == 1 && objects[0] && objects[0]->pParent) {
        f.lastIsLastChild = objects[0]->pParent->pLastChild == objects[0];
        f.lastIsFirstChild = objects[0]->pParent->pFirstChild == objects[0];
    }
    return f;
}

// Menu item and ribbon item of the same command.
void MainDialog::EnableCommand(int command, bool menu, bool ribbon, bool on)
{
    if (menu) EnableMenuItem(command, on);
    if (ribbon) EnableToolBarItem(command, on);
}

// Sets the state of the items from scratch on each call. Items that don't need a document come
// first, then the case without an editor, which switches the rest off and returns, then the states
// that depend on the document, selection, clipboard and undo stack. Where an item is set twice,
// the later call wins.
void MainDialog::EnableControls()
{
    CloseGraphDataDialogIfChartGone();
    // These toggles stay available without a document, so they are set before the early return.
    for (int id : {4002, 4003, 4000, 1109, 1114}) EnableToolBarItem(id, true);
    EnableMenuItem(1404, true);
    CheckMenuItem(1404, autoConnect);
    KDEditor* editor = CurrentEditor();
    if (!editor) {
        // The menu and ribbon have separate lists because they don't offer the same commands: the
        // tools 2000 to 2006 are only on the ribbon list, and Undo and Redo are on the menu list
        // and the caption toolbar. A new command that needs a document belongs in the lists of the
        // places where it appears.
        static const int kMenuOff[] = {1004, 1006, 1008, 1009, 10203, 1012, 1007, 1011, 1025, 1005, 1102, 1013, 1015,
                                       1014, 1101, 1110, 1103, 1104, 1105, 1106, 1010, 1400, 1401, 1402, 1403, 3000};
        static const int kRibbonOff[] = {1005, 1007, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 6001, 3013, 1011,
                                         1102, 1101, 1110, 1103, 1104, 1010, 1400, 1401, 1402, 1403, 1107, 1108,
                                         3000, 3002, 3003, 3004, 3006};
        for (int id : kMenuOff) EnableMenuItem(id, false);
        for (int id : kRibbonOff) EnableToolBarItem(id, false);
        for (int id : {1005, 1105, 1106}) captionToolbar.EnableButton(id, false);
        ShowHints(nullptr);
        EnableGraphToolbarItems();
        return;
    }
    // Undoes what the branch above switched off, since items keep their state between calls.
    EnableMenuItem(1004, true);
    EnableMenuItem(1006, true);
    // Item 1007 is only provisionally on here; the test for an empty document below overrules it.
    // The ribbon's 1005 stays on for any open document, while the menu and caption versions follow
    // the unsaved state.
    for (int id : {1005, 1007, 2000, 2001, 2002, 2003, 6001, 3013}) EnableToolBarItem(id, true);

    const MainDialogSelectionFacts f = MainDialogFacts(*editor);
    const bool empty = !editor->document || !editor->document->pFirstChild;
    for (int id : {2004, 2005, 2006}) EnableToolBarItem(id, !empty);
    for (int id : {1007, 1011, 1010}) EnableCommand(id, true, true, !empty);
    for (int id : {1008, 1009, 10203, 1012}) EnableMenuItem(id, !empty);
    // Without the application's credentials a post can only fail: the item says why instead.
    const bool twitter = LTwitterIsConfigured();
    EnableMenuItem(1025, !empty && twitter);
    // The tooltip is set in both cases, so an earlier message disappears once the credentials are
    // there.
    SetMenuItemToolTipText(1025, twitter ? "" : kLTwitterNotConfiguredMessage);
    // These menu items go by topLevel alone. The ribbon's 1102 and 1104 are set further down by a
    // different test, on locks and groups.
    for (int id : {1013, 1102, 1104}) EnableMenuItem(id, f.topLevel);
    // Copy of a picked child copies its whole composite.
    EnableMenuItem(1101, f.topLevel || f.compositeChild);
    EnableToolBarItem(1101, f.topLevel || f.compositeChild);
    EnableMenuItem(1015, true);
    EnableMenuItem(1014, f.anyUnlocked);
    EnableCommand(1110, true, true, f.anyText && f.editable && f.n == 1);
    // Diagram data and images can be pasted whatever is selected. Plain text needs at most one
    // selected object and no group among the selection.
    const bool paste = ClipboardHasDiagramData() || ClipboardHasImage() ||
                       (ClipboardHasText() && f.n <= 1 && !f.anyGroup);
    EnableCommand(1103, true, true, paste);
    const KDCommandStack& stack = editor->commands;
    const bool canUndo = stack.nCurrent != -1;
    // nCurrent is the index of the last applied command, or -1 for none. With three commands,
    // nCurrent 2 gives 3 == 3 and no redo, while nCurrent 0 gives 1 != 3 and redo is on. An empty
    // stack has -1 + 1 == 0, so both are off. Widening to 64 bits keeps the sum and comparison
    // free of overflow and sign trouble.
    const bool canRedo = int64_t(stack.nCurrent) + 1 != int64_t(stack.nCount);
    EnableMenuItem(1105, canUndo);
    captionToolbar.EnableButton(1105, canUndo);
    EnableMenuItem(1106, canRedo);
    captionToolbar.EnableButton(1106, canRedo);
    // Grouping needs two or more objects, none locked and all directly in the document.
    EnableCommand(1400, true, true, f.n >= 2 && !f.anyLocked && !f.anyInsideGroup);
    // The two flags may come from different objects: a locked group selected with an unlocked
    // shape also enables the item.
    EnableCommand(1401, true, true, f.anyGroup && f.anyUnlocked);
    const bool unlockedOutsideGroups = f.anyUnlocked && !f.anyInsideGroup;
    EnableCommand(1402, true, true, unlockedOutsideGroups);
    EnableToolBarItem(1104, unlockedOutsideGroups);
    EnableToolBarItem(1102, unlockedOutsideGroups);
    EnableCommand(1403, true, true, f.anyLocked);
    // A single object that is already the last child has nowhere further to go. With several
    // selected the item stays on, even if one of them is last.
    EnableToolBarItem(1107, f.editable && f.topLevel && !(f.n == 1 && f.lastIsLastChild));
    EnableToolBarItem(1108, f.editable && f.topLevel && !(f.n == 1 && f.lastIsFirstChild));
    EnableCommand(3000, true, true, true);
    EnableToolBarItem(3013, true);
    const bool arrowByConnector = (f.anyConnector && f.editable) || f.familyTreeConnector;
    // A family tree connector always switches arrows off, even when the connector tool is active.
    // Another editable connector switches them on, and without either the active tool decides.
    EnableToolBarItem(3006, arrowByConnector ? !f.familyTreeConnector : f.tool == kKDToolConnector);
    EnableToolBarItem(3002, f.editable && (f.fillEditable || f.placing));
    const bool lineByObject = f.anyImage || (f.editable && f.strokeEditable);
    // A selected image switches the line style off whatever the tool. Otherwise an editable stroke
    // switches it on, and failing that the connector or symbol tool does, so the style can be set
    // before drawing.
    EnableToolBarItem(3003, lineByObject ? !f.anyImage : (f.tool == kKDToolConnector || f.tool == kKDToolSymbol));
    EnableToolBarItem(3004, (f.anyText && f.editable) || f.tool == kKDToolText);
    // A missing document counts as nothing to save.
    const bool unsaved = editor->document && !editor->document->bSaved;
    EnableMenuItem(1005, unsaved);
    captionToolbar.EnableButton(1005, unsaved);
    // Each check is set from the current tool, on or off, so the item of the previous tool is
    // released in the same pass.
    SetToolBarItemCheck(2000, f.tool == kKDToolSelect);
    SetToolBarItemCheck(2002, f.tool == kKDToolText);
    SetToolBarItemCheck(2001, f.tool == kKDToolConnector);
    SetToolBarItemCheck(2004, f.tool == kKDToolAddAnchor);
    SetToolBarItemCheck(2005, f.tool == kKDToolDeleteAnchor);
    SetToolBarItemCheck(2006, f.tool == kKDToolMoveAnchor);
    EnableGraphToolbarItems();
}

// The main window's tool commands (select, text, connector, anchors, image, clipart) and the
// default connector kind with its menu.
#include <cstring>
#include <utility>

#include "documentwindow.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/graphics/imagecodec.h"
#include "llib/gtk/clipartdlg.h"
#include "llib/gtk/menu.h"
#include "llib/qnv/usagestats.h"
#include "llib/unix/file.h"
#include "operationtypes.h"
#include "panelsplitter.h"
#include "symbolpanel.h"
#include "textsymbol.h"
#include "ui.h"

// --- The connector kinds ---

static const KDConnectorKind kConnectorKinds[] = {
    {"Straight", 2101, 1115, -1, 512, 563},
    {"Orthogonal", 2102, 1116, -1, 510, 560},
    {"Curve", 2103, 1117, -1, 513, 564},
    {"Rounded Orthogonal", 2104, 1118, -1, 514, 562},
    {"Straight Yes", 2105, 1119, 1, 512, 563},
    {"Straight No", 2106, 1120, 1, 512, 563},
    {"Orthogonal Yes", 2107, 1121, 1, 510, 560},
    {"Orthogonal No", 2108, 1122, 1, 510, 560},
    {"Family Tree Married", 2109, 1123, 11, 515, 565},
    {"Family Tree Divorced", 2110, 1124, 11, 516, 566},
    {"One", 2111, 1125, 3, 512, 563},
    {"Many", 2112, 1126, 3, 512, 563},
    {"Participation", 2113, 1127, 3, 512, 563},
    {"Found Message 1", 2301, 1130, 2, 512, 563},
    {"Found Message 2", 2302, 1131, 2, 512, 563},
    {"Return", 2303, 1132, 2, 512, 563},
    {"Association 1", 2304, 1133, 2, 512, 563},
    {"Aggregation 1", 2305, 1134, 2, 512, 563},
    {"Composition 1", 2306, 1135, 2, 512, 563},
    {"Dependency", 2307, 1136, 2, 512, 563},
    {"Generalization", 2308, 1137, 2, 512, 563},
    {"Association 2", 2309, 1138, 2, 512, 563},
    {"Inner Class", 2310, 1139, 2, 512, 563},
    {"Implementation", 2311, 1140, 2, 512, 563},
    {"Aggregation 2", 2312, 1141, 2, 512, 563},
    {"Composition 2", 2313, 1142, 2, 512, 563},
    {"Association 3", 2314, 1143, 2, 512, 563},
    {"Manual Information", 2315, 1144, 19, 512, 563},
    {"Electronic Information", 2316, 1145, 19, 512, 563},
};
// A type is a one-based position in this table, and the functions below repeat 29 as a literal
// bound. Adding a row means raising those bounds along with this count, and inserting one in the
// middle renumbers the types after it.
static_assert(sizeof kConnectorKinds / sizeof kConnectorKinds[0] == 29, "29 connector kinds");

// Type 1 gives row 0, "Straight", and type 29 the last row. Zero, negative and larger values give
// null, which callers use as the test for a valid type. The result points into the static table,
// so nobody frees it.
const KDConnectorKind* KDConnectorKindOf(int32_t type)
{
    if (type < 1 || type > 29) return nullptr;
    return &kConnectorKinds[type - 1];
}

// The inverse of KDConnectorKindOf for the first command column: 2105 is found at index 4 and
// gives type 5. An unknown command gives 0, which KDConnectorKindOf in turn rejects, so the result
// can be passed on unchecked.
int32_t KDConnectorTypeOfMenuCommand(int command)
{
    for (int i = 0; i < 29; ++i)
        if (kConnectorKinds[i].menuCommand == command) return i + 1;
    return 0;
}

// The same search over the second command column, where 1119 also leads to type 5. The two columns
// hold different numbers for the same row, so a command has to go to the lookup for its own
// column.
int32_t KDConnectorTypeOfContextCommand(int command)
{
    for (int i = 0; i < 29; ++i)
        if (kConnectorKinds[i].contextCommand == command) return i + 1;
    return 0;
}

// --- Tools ---

namespace {

struct KDToolTexts {
    int command;
    const char* alert;   // without a document, or when the item is disabled
    const char* bubble;  // with a document open: a tip at the catalogue instead; null when none
};

// The first five rows have no bubble: with a document open, choosing one of these tools while its
// item is disabled does nothing visible.
const KDToolTexts kToolTexts[] = {
    {2000, "Open an existing project or add a new diagram to start using the Select tool", nullptr},
    {2001, "Open an existing project or add a new diagram to start using the Connector tool", nullptr},
    {2002, "Open an existing project or add a new diagram to start using the Text tool", nullptr},
    {2003, "Open an existing project or add a new diagram to start using the Image tool", nullptr},
    {6001, "Open an existing project or add a new diagram to start using the Clipart tool", nullptr},
    {2004, "Open an existing project or add a new diagram to start using the Add Anchor tool",
     "Click and drag objects to the diagram to use the Add Anchor tool"},
    {2005, "Add objects to the diagram to use the Delete Anchor tool",
     "Click and drag objects to the diagram to use the Delete Anchor tool"},
    {2006, "Add objects to the diagram to use the Move Anchor tool",
     "Click and drag objects to the diagram to use the Move Anchor tool"},
    {1007, "Open an existing project or add a new diagram to start using the Quick Print tool",
     "Click and drag objects to the diagram to use the Quick Print tool"},
    {1011, "Open an existing project or add a new diagram to start using the Print Preview tool",
     "Click and drag objects to the diagram to use the Print Preview tool"},
};

// Null means the command has no texts at all, which differs from a row whose bubble is null. Both
// callers keep the two cases apart by testing the row before reading it.
const KDToolTexts* KDToolTextsOf(int command)
{
    for (const KDToolTexts& t : kToolTexts)
        if (t.command == command) return &t;
    return nullptr;
}

}  // namespace

// Null can come back for a known command too: 2000 with a document has no bubble, while 2004 with
// a document gives its "Click and drag" tip.
const char* KDToolNotEnabledText(int command, bool withDocument)
{
    const KDToolTexts* t = KDToolTextsOf(command);
    if (!t) return nullptr;
    return withDocument ? t->bubble : t->alert;
}

// The common gate of the tool commands. It hands out the editor when a document window exists and
// the command's ribbon item is enabled. Otherwise it has already shown whatever message applies,
// so callers return on null without a word of their own. The editor belongs to the window and must
// not be kept beyond it.
KDEditor* MainDialog::ToolEditor(int command)
{
    if (currentDocumentWindow && IsToolBarItemEnabled(command)) return &currentDocumentWindow->editor;
    const KDToolTexts* t = KDToolTextsOf(command);
    if (!t) return nullptr;
    if (!currentDocumentWindow) {
        ShowToolNotEnabledDialog(t->alert);
    } else if (t->bubble) {
        BubbleTipShow(catalogueTip, kMainCatalogueAnchor, t->bubble, 0, nullptr);
    }
    return nullptr;
}

void MainDialog::CmToolPointer()
{
    KDEditor* editor = ToolEditor(2000);
    if (!editor) return;
    // Reached after the gate, so full screen mode is left when the tool can really be used and
    // stays on otherwise.
    if (fullScreen.bEntered) CmToggleFullScreenMode();
    editor->Cancel();
}

void MainDialog::CmToolText()
{
    KDEditor* editor = ToolEditor(2002);
    if (!editor) return;
    editor->Finish();
    editor->SetTool(kKDToolText);
    editor->Cancel();
    // The text operation is created after Cancel and installed once FinishOperation has ended the
    // one before it, so neither call can take away the new operation. The closing SetTool comes
    // last so that the editor ends on the text tool whatever the calls in between did.
    KDOperation* op = KDCreateSymbolOperation(KDTextSymbolFactory::Get());
    editor->FinishOperation();
    editor->InstallOperation(op, false);
    editor->SetTool(kKDToolText);
}

void MainDialog::CmToolConnector()
{
    KDEditor* editor = ToolEditor(2001);
    if (!editor) return;
    // This runs before ClearSelection below, while the selected connectors can still be reached.
    editor->UpdateConnectorTypeSelected(defaultConnectorType);
    editor->FinishOperation();
    editor->InstallOperation(KDCreateConnectorOperation(editor, defaultConnectorType), false);
    editor->ClearSelection();
    editor->SetTool(kKDToolConnector);
}

// The order shared by the three anchor tools. The factory is passed as a function, not as a
// finished operation, so that the new operation is built after the old one has been finished. The
// tool is set last, when its operation is already in place.
static void KDArmAnchorTool(KDEditor& editor, KDOperation* (*make)(KDEditor*), int tool)
{
    editor.FinishOperation();
    editor.InstallOperation(make(&editor), false);
    editor.ClearSelection();
    editor.SetTool(tool);
}

void MainDialog::CmToolAnchor()
{
    if (KDEditor* editor = ToolEditor(2004)) KDArmAnchorTool(*editor, KDCreateAnchorOperation, kKDToolAddAnchor);
}

void MainDialog::CmToolDeleteAnchor()
{
    if (KDEditor* editor = ToolEditor(2005)) KDArmAnchorTool(*editor, KDDeleteAnchorOperation, kKDToolDeleteAnchor);
}

void MainDialog::CmToolMoveAnchor()
{
    if (KDEditor* editor = ToolEditor(2006)) KDArmAnchorTool(*editor, KDMoveAnchorOperation, kKDToolMoveAnchor);
}

// Fills folder with the remembered image folder, with the user's Pictures folder handed to the
// lookup as the fallback. The buffer must hold kLFilePathSize characters. False means that neither
// source gave a folder.
bool KDImageFolderGet(char* folder)
{
    char pictures[kLFilePathSize] = {};
    // A failed lookup may leave anything in the buffer, so it is emptied before it serves as the
    // fallback.
    if (!LFile::GetUserPicturesFolder(pictures)) pictures[0] = 0;
    (void)_LUserSettingGetString("Settings", "ImageFolder", pictures, folder);
    return folder[0] != 0;
}

void MainDialog::CmToolImage()
{
    // Here the gate serves as a permission check; the image comes in through ImportImage, and no
    // operation is installed on the editor.
    if (!ToolEditor(2003)) return;
    LStringLongTemplate<char> filter;
    LImageCodecFilterList list;
    // What image import reads, SVG pictures included.
    const KDImageImportVetoer readable;
    // If the list of readable formats can't be built, the dialog gets an empty filter, not a
    // partly filled one.
    if (!list.Init(filter, kLImageIOTypeLoad, readable)) filter.Clear();
    char folder[kLFilePathSize] = {};
    if (!KDImageFolderGet(folder)) folder[0] = 0;
    char path[kLFilePathSize] = {};
    // Cancelling returns before the setting is written, so the remembered folder changes when a
    // file was picked and not through mere browsing.
    if (!LFile::BrowseReadFilePath(hView, path, "Select Image", folder, filter.GetBuffer(), nullptr, nullptr, nullptr,
                                   nullptr))
        return;
    (void)LUserSettingSetString("Settings", "ImageFolder", folder);
    (void)ImportImage(path);
}

void MainDialog::CmClipArt()
{
    if (!ToolEditor(6001)) return;
    LClipartDialog browser;
    char path[kLFilePathSize] = {};
    if (browser.Open(hView, path, nullptr)) (void)ImportImage(path);
}

// --- The default connector ---

int MainDialog::CurrentCatalogue() const
{
    // Without a panel object the stored catalogue answers, so the connector rules below also work
    // before InitSidePanel and after DeleteSidePanel.
    return pSymbolPanel ? pSymbolPanel->GetCatalogue() : sidePanelCatalogue;
}

bool MainDialog::SetDefaultConnectorType(int32_t type)
{
    const KDConnectorKind* kind = KDConnectorKindOf(type);
    if (!kind) return false;
    // A negative catalogue fits everywhere; other kinds need their own one open. Type 9 has
    // catalogue 11, so it is refused while catalogue 2 is current. A refusal leaves the image, the
    // default and the tool untouched.
    if (kind->catalogue >= 0 && kind->catalogue != CurrentCatalogue()) return false;
    SetToolBarItemImage(2001, LDarkThemeIsEnabledGlobal() ? kind->darkImage : kind->lightImage);
    // Stored first: the connector tool takes its cursor and hint from the default.
    LAppUsageStatsChoice("connector", type);
    defaultConnectorType = type;
    // Setting the tool that is already active makes it pick up the new default; another active
    // tool is left alone.
    if (currentDocumentWindow && currentDocumentWindow->editor.tool == kKDToolConnector)
        currentDocumentWindow->editor.SetTool(kKDToolConnector);
    return true;
}

void MainDialog::CmChangeDefaultConnector(int32_t type)
{
    if (!currentDocumentWindow || currentDocumentWindow->editor.autoScroll) return;
    if (!SetDefaultConnectorType(type)) return;
    // CmToolConnector reads defaultConnectorType, so it must follow the successful change above.
    CmToolConnector();
    if (KDSymbolPanel* panel = SidePanel()) {
        // The panel's list counts from zero, the types from one: type 3 selects entry 2.
        panel->connectors.SyncSelection(type - 1);
        panel->UpdateConnectors();
    }
}

void MainDialog::CmContextConnectorType(int32_t type)
{
    if (!currentDocumentWindow || !KDConnectorKindOf(type)) return;
    // The selected connectors get the type even if SetDefaultConnectorType then refuses it because
    // it belongs to another catalogue; in that case just the default stays as it was.
    currentDocumentWindow->editor.UpdateConnectorTypeSelected(type);
    (void)SetDefaultConnectorType(type);
}

void MainDialog::BuildConnectorMenu(LPopupMenu& menu)
{
    // The kind is read without a null test, so add must be given types from 1 to 29, as both loops
    // do.
    auto add = [&](int32_t type) {
        const KDConnectorKind* kind = KDConnectorKindOf(type);
        menu.AppendMenuItem(kind->menuCommand, kind->name);
    };
    // The first four kinds have catalogue -1 and are offered everywhere. The rest depend on the
    // open catalogue: with 11 the menu gains types 9 and 10 and has six items.
    for (int32_t type = 1; type <= 4; ++type) add(type);
    const int catalogue = CurrentCatalogue();
    for (int32_t type = 5; type <= 29; ++type)
        if (KDConnectorKindOf(type)->catalogue == catalogue) add(type);
    if (const KDConnectorKind* current = KDConnectorKindOf(defaultConnectorType))
        menu.CheckMenuItem(current->menuCommand, true);
}

void MainDialog::CmConnectorMenu()
{
    LPopupMenu menu;
    menu.Create(this, "");
    menu.pKeyMap = keyMap;
    menu.nKeyMapCount = kKeyMapCount;
    BuildConnectorMenu(menu);
    DisplayPopUpMenuAtToolBarControlLeftAlign(menu, 2001);
    menu.Release();
}

// --- The side panel ---

KDSymbolPanel* MainDialog::SidePanel() const
{
    return pSymbolPanel;
}

// May be called again at any time: the panel and both splitters are made just where their pointer
// is still null. A new panel starts hidden.
void MainDialog::InitSidePanel()
{
    if (!pSymbolPanel) {
        pSymbolPanel = new KDSymbolPanel(this);
        pSymbolPanel->Init(*this);
        pSymbolPanel->ShowWindow(false);
    }
    // The pairs hold the addresses of the member pointers, so that the loop stores the new objects
    // in the members themselves.
    for (auto [splitter, id] : {std::pair<KDPanelSplitter**, int>{&pPanelSplitter, kMainPanelSplitter},
                                std::pair<KDPanelSplitter**, int>{&pHintBarLine, kMainHintBarLine}}) {
        if (*splitter) continue;
        *splitter = new KDPanelSplitter;
        (*splitter)->Init(*this, id);
    }
}

// Closes the panel's window but keeps the object, so SidePanel still returns it afterwards.
void MainDialog::DestroySidePanel()
{
    if (pSymbolPanel && pSymbolPanel->hView) pSymbolPanel->Destroy();
}

void MainDialog::DeleteSidePanel()
{
    for (KDPanelSplitter** splitter : {&pPanelSplitter, &pHintBarLine}) {
        if (*splitter) (*splitter)->DestroyPaintControl();
        delete *splitter;
        *splitter = nullptr;
    }
    // The window has to go while its object still exists. Nulling the pointers afterwards makes a
    // second call harmless and lets InitSidePanel build everything anew.
    DestroySidePanel();
    delete pSymbolPanel;
    pSymbolPanel = nullptr;
}

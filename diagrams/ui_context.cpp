// The document view's context menu for the current selection, the guide menu, and where the
// pop-ups opened from the context menu are placed.
#include <cstdio>

#include "catalogueedit.h"
#include "catalogues/symbol_graph.h"
#include "connector.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/variant.h"
#include "symbol.h"
#include "symbol_helper.h"
#include "ui.h"

// --- Pop-up placement ---

void KDContextPopupPos(int cx, int cy, double unitX, int windowRight, int windowBottom, int width, int height,
                       int& x, int& y)
{
    // Opens ten width units to the right of the click, rounded to the nearest pixel: a unitX of
    // 7.26 gives 72.6, so the offset is 73.
    x = cx + int(10 * unitX + 0.5);
    y = cy;
    // Only the right and bottom edges are checked, and an overrun moves the pop-up back until it
    // ends on that edge. With cx 900, unitX 7 and width 300, x starts at 970; against a right edge
    // of 1000 it becomes 700.
    if (x + width > windowRight) x = windowRight - width;
    if (y + height > windowBottom) y = windowBottom - height;
}

// Works from the position ShowContextMenu stored last, so a pop-up opened by a menu command lands
// beside the click that opened the menu. That position and the window frame have to be in the same
// coordinates.
void MainDialog::ComputeContextPopupPos(int& x, int& y, int width, int height)
{
    RECT frame{};
    GetWindowRect(frame);
    KDContextPopupPos(contextMenuX, contextMenuY, fCharWidthPixels, frame.right, frame.bottom, width, height, x, y);
}

// --- What the selection holds ---

bool KDIsSymbolOfKind(const KDObject* object, unsigned catalogue, unsigned index)
{
    // The type test has to come before the cast below, since only symbols have a factory to ask.
    if (!object || object->GetObjectType() != kKDObjectTypeSymbol) return false;
    const KDSymbolFactory* factory = static_cast<const KDSymbol*>(object)->GetFactory();
    if (!factory || factory->GetCatalogueIndex() != catalogue) return false;
    // An index of 0xFFFFFFFF accepts every symbol of the catalogue; any other value must match
    // exactly.
    return index == 0xFFFFFFFF || factory->GetIndexInCatalogue() == index;
}

namespace {

// Connector types count from 1, so arrays indexed by type need one slot more than this, while the
// hint table is read with type - 1.
constexpr unsigned kMainContextConnectorTypes = 29;

// A snapshot of the selection and clipboard, gathered once per menu so that all items are decided
// from the same state. The object pointers are borrowed from the document.
struct MainContextFacts {
    unsigned n = 0;
    bool documentEmpty = true;
    unsigned unlockedFigures = 0;
    bool anyConnector = false;
    // Indexed by connector type; slot 0 stays false.
    bool kindsPresent[kMainContextConnectorTypes + 1] = {};
    bool anyText = false;
    bool anyLocked = false;
    bool anyUnlocked = false;
    // True when a selected object's parent is not the document root; Lock and Group are then
    // disabled.
    bool anyInsideGroup = false;
    bool singleGroup = false;
    bool canPaste = false;
    bool hasRTF = false;
    bool selectionEditable = false;
    // This and the next flag are set only for a single selected object. They turn off Bring to
    // Front or Send to Back when the object is already at that end of its parent's children.
    bool lastIsLastChild = false;
    bool lastIsFirstChild = false;
    KDObject* only = nullptr;           // the one selected object, or null
    KDSymbol* swimlane = nullptr;       // the first selected swimlane symbol
    KDSymbol* tabBar = nullptr;         // the first selected website tab bar
    KDSymbolGraph* chart = nullptr;     // the last selected chart
};

void MainContextNoteConnector(MainContextFacts& f, const KDConnector* connector)
{
    f.anyConnector = true;
    const KDConnectorType type = connector->nConnectorType;
    // A type outside 1 to 29 still counts as a connector but leaves no mark, which keeps the write
    // inside the array.
    if (type >= 1 && type <= KDConnectorType(kMainContextConnectorTypes)) f.kindsPresent[type] = true;
}

// The private diagram format, an image, or text where a text paste has a place.
bool MainContextCanPaste(const MainDialog& main, const MainContextFacts& f)
{
    if (main.ClipboardHasDiagramData() || main.ClipboardHasImage()) return true;
    return main.ClipboardHasText() && f.n < 2 && !f.anyLocked && !f.singleGroup;
}

// Walks the selection once to collect the flags, then derives the facts that depend on the whole
// of it. The paste test comes near the end because it reads flags set earlier.
MainContextFacts MainContextGather(const MainDialog& main, KDEditor& editor)
{
    MainContextFacts f;
    KDObject* root = editor.document;
    f.documentEmpty = !root || !root->pFirstChild;
    f.n = unsigned(editor.selection.GetSize());
    LSizedArray<KDObject*> objects;
    editor.FetchSelection(objects);
    LSizedArray<KDConnector*> inner;
    for (uint64_t i = 0; i < objects.GetSize(); ++i) {
        KDObject* object = objects[i];
        if (!object) continue;
        const int type = object->GetObjectType();
        // Locked figures are left out of this count, which decides whether the align and spacing
        // submenus appear.
        if (KDIsFigureType(type) && !object->bLocked) ++f.unlockedFigures;
        if (type == kKDObjectTypeConnector) {
            MainContextNoteConnector(f, static_cast<KDConnector*>(object));
        } else if (type == kKDObjectTypeGroup) {
            // Connectors inside a selected group count like directly selected ones, so a group can
            // bring up the Connector Type submenu. The flags are only ever set, so noting a
            // connector twice changes nothing.
            static_cast<KDSymbolHelperGroup*>(object)->GetConnectors(inner);
            for (uint64_t c = 0; c < inner.GetSize(); ++c)
                if (inner[c]) MainContextNoteConnector(f, inner[c]);
        } else if (type == kKDObjectTypeSymbol) {
            KDSymbol* symbol = static_cast<KDSymbol*>(object);
            if (!f.swimlane && KDIsSymbolOfKind(symbol, kKDSwimlaneCatalogue)) f.swimlane = symbol;
            if (!f.tabBar && KDIsSymbolOfKind(symbol, kKDWebsiteCatalogue, kKDWebsiteTabBarIndex)) f.tabBar = symbol;
            if (symbol->IsGraphSymbol()) f.chart = static_cast<KDSymbolGraph*>(symbol);
        }
        if (object->pText) f.anyText = true;
        if (object->bLocked)
            f.anyLocked = true;
        else
            f.anyUnlocked = true;
        if (object->pParent != root) f.anyInsideGroup = true;
    }
    if (objects.GetSize() == 1 && objects[0]) {
        f.only = objects[0];
        if (KDObject* parent = f.only->pParent) {
            f.lastIsLastChild = parent->pLastChild == f.only;
            f.lastIsFirstChild = parent->pFirstChild == f.only;
        }
    }
    f.singleGroup = f.n <= 1 && f.only && f.only->GetObjectType() == kKDObjectTypeGroup;
    // While the running operation captures the keys, as in text editing, the Properties and Text
    // Options items stay disabled whatever the lock state.
    const bool textEditing = editor.operation && editor.operation->IsCapturingKeys();
    f.selectionEditable = !textEditing && editor.lockState == kKDSelectionEditable;
    // Must follow the loop and singleGroup, because pasting text depends on the count, the locks
    // and whether a lone group is selected.
    f.canPaste = MainContextCanPaste(main, f);
    f.hasRTF = main.ClipboardHasRTF();
    return f;
}

// One item with its key equivalent (code 0: none).
void MainContextAdd(LPopupMenu& menu, int command, const char* text, unsigned key, bool enabled)
{
    LKey shortcut;
    shortcut.nCode = key;
    if (key)
        menu.AppendMenuItemWithShortcut(command, text, shortcut);
    else
        LCocoaMenuImpl::addItem(menu.hMenu, command, text);
    // The item is addressed by its command, so it has to be in the menu before it can be enabled
    // or disabled.
    menu.EnableMenuItem(command, enabled);
}

constexpr unsigned kCmd = kLKeyCommand;
constexpr unsigned kShift = kLKeyShift;

// The key hints the connector kinds carry in their texts, by type - 1.
const char* const kMainContextConnectorHints[kMainContextConnectorTypes] = {
    "Shift + S", "Shift + O", "Shift + C", "Shift + R", "Shift + Y", "Shift + N", "Shift + T", "Shift + H",
    "Shift + M", "Shift + D", "Shift + E", "Shift + A", "Shift + P", "Alt + F",   "Alt + O",   "Alt + R",
    "Alt + A",   "Alt + E",   "Alt + C",   "Alt + D",   "Alt + G",   "Alt + S",   "Alt + I",   "Alt + M",
    "Alt + T",   "Alt + P",   "Alt + L",   "Shift + U", "Shift + V",
};

// Whether the kind's item is checked for the kinds present.
bool MainContextKindChecked(const bool (&present)[kMainContextConnectorTypes + 1], int type)
{
    // A kind can be checked only if it is present. Types 1 to 4 exclude one another: with 1 and 3
    // selected neither is checked, while with 1 and 12 both are.
    if (!present[type]) return false;
    const bool basic = present[1] || present[2] || present[3] || present[4];
    if (type <= 4) {
        for (int other = 1; other <= 4; ++other)
            if (other != type && present[other]) return false;
        return true;
    }
    // Types 9 and 10 give way to any of types 1 to 4 and to each other: 9 with 1 leaves only 1
    // checked, and 9 with 10 leaves neither.
    if (type == 9) return !basic && !present[10];
    if (type == 10) return !basic && !present[9];
    return true;
}

struct MainContextSubItem {
    int command;
    const char* text;
};

void MainContextFill(MainDialog& main, LPopupMenu& sub, const MainContextSubItem* items, unsigned count)
{
    sub.Create(&main, "");
    for (unsigned i = 0; i < count; ++i) LCocoaMenuImpl::addItem(sub.hMenu, items[i].command, items[i].text);
}

// The submenu goes into the menu under its title, followed by a separator.
void MainContextAttach(LPopupMenu& menu, LPopupMenu& sub, const char* title)
{
    menu.AppendSubMenu(sub, title);
    // The local submenu is released only after it has been appended, so callers need no cleanup of
    // their own.
    sub.Release();
    menu.AppendMenuSeparator();
}

void MainContextSubmenu(MainDialog& main, LPopupMenu& menu, const char* title, const MainContextSubItem* items,
                        unsigned count)
{
    LPopupMenu sub;
    MainContextFill(main, sub, items, count);
    MainContextAttach(menu, sub, title);
}

void MainContextConnectorMenu(MainDialog& main, LPopupMenu& menu, const MainContextFacts& f)
{
    LPopupMenu sub;
    sub.Create(&main, "");
    const int catalogue = main.CurrentCatalogue();
    for (int type = 1; type <= int(kMainContextConnectorTypes); ++type) {
        const KDConnectorKind* kind = KDConnectorKindOf(type);
        // A negative catalogue marks a kind offered everywhere; the others appear only while their
        // own catalogue is current.
        if (kind->catalogue >= 0 && kind->catalogue != catalogue) continue;
        char text[260];
        // A name too long for the buffer is cut off, still terminated, and may lose its hint.
        snprintf(text, sizeof text, "%s  (%s)", kind->name, kMainContextConnectorHints[type - 1]);
        LCocoaMenuImpl::addItem(sub.hMenu, kind->contextCommand, text);
        sub.CheckMenuItem(kind->contextCommand, MainContextKindChecked(f.kindsPresent, type));
    }
    MainContextAttach(menu, sub, "Connector Type");
}

void MainContextArrangement(MainDialog& main, LPopupMenu& menu)
{
    static const MainContextSubItem kVertical[] = {{1601, "Left edge"}, {1602, "Center"}, {1603, "Right edge"}};
    static const MainContextSubItem kHorizontal[] = {{1604, "Top edge"}, {1605, "Center"}, {1606, "Bottom edge"}};
    // The commands here run 1608 then 1607, so an item's position can't be used to work out its
    // command.
    static const MainContextSubItem kSpace[] = {{1608, "Vertical"}, {1607, "Horizontal"}};
    MainContextSubmenu(main, menu, "Vertically align", kVertical, 3);
    MainContextSubmenu(main, menu, "Horizontally align", kHorizontal, 3);
    MainContextSubmenu(main, menu, "Evenly space shapes", kSpace, 2);
}

// The chart's kind: its index in the Graph Types catalogue (0 when it reports none).
int MainContextChartKind(const KDSymbolGraph* chart)
{
    KDSymbolFactory* factory = chart->GetFactory();
    if (!factory || factory->GetCatalogueIndex() != kKDGraphCatalogue) return 0;
    const unsigned index = factory->GetIndexInCatalogue();
    // Zero doubles as the fallback, so a chart with an index above 5 is treated like the first
    // kind.
    return index <= 5 ? int(index) : 0;
}

// Adds at most one submenu, even for a mixed selection: a swimlane wins over a tab bar, and a tab
// bar over a chart.
void MainContextSymbolMenu(MainDialog& main, LPopupMenu& menu, const MainContextFacts& f)
{
    if (f.swimlane) {
        static const MainContextSubItem kLanes[] = {
            {1901, "Add 1 Swimlane"}, {1902, "Delete 1 Swimlane"}, {1903, "All lanes equal width"}};
        MainContextSubmenu(main, menu, "Edit Swimlane", kLanes, 3);
        return;
    }
    if (f.tabBar) {
        static const MainContextSubItem kTabs[] = {{1904, "Add Tab"}, {1905, "Delete Tab"}};
        MainContextSubmenu(main, menu, "Edit Wireframe Tab", kTabs, 2);
        return;
    }
    if (!f.chart) return;
    static const MainContextSubItem kCharts[] = {{5050, "Column Graph"}, {5051, "Bar Graph"},
                                                 {5052, "Pie Chart"},    {5053, "Doughnut Graph"},
                                                 {5054, "Line Graph"},   {5055, "Scatter Graph"}};
    const int k = MainContextChartKind(f.chart);
    // A bar graph is kind 0 with its axes switched, so k = 0 with switched axes checks item 1,
    // "Bar Graph". k itself stays 0 for the grouping below.
    const int checked = k == 0 && f.chart->AreAxesSwitched() ? 1 : k;
    LPopupMenu sub;
    MainContextFill(main, sub, kCharts, 6);
    // Pie and doughnut charts change only into each other, the others only among themselves.
    const bool round = k == 2 || k == 3;
    for (int i = 0; i < 6; ++i) {
        // Enables an item when it is on the same side as the chart: k = 2 leaves 5052 and 5053
        // enabled, k = 0 leaves 5050, 5051, 5054 and 5055. The commands must stay consecutive and
        // in table order for 5050 + i to hit the right item.
        sub.EnableMenuItem(5050 + i, (i == 2 || i == 3) == round);
        sub.CheckMenuItem(5050 + i, i == checked);
    }
    // Building the menu also records the checked kind in the dialog, with the bar graph already
    // told apart from the column graph.
    main.nGraphType = checked;
    MainContextAttach(menu, sub, "Change Graph Type");
}

}  // namespace

// --- The menus ---

void MainDialog::AddCatalogueSpecificItemsToContextMenu(LPopupMenu& menu)
{
    KDEditor* editor = CurrentEditor();
    if (!editor || editor->selection.GetSize() != 1) return;
    LSizedArray<KDObject*> objects;
    editor->FetchSelection(objects);
    if (objects.GetSize() != 1 || !objects[0] || objects[0]->GetObjectType() != kKDObjectTypeSymbol) return;
    const int catalogue = CurrentCatalogue();
    const char* text = nullptr;
    // Any single symbol qualifies while the brainstorm catalogue is current, whereas the family
    // tree also requires the person symbol. Both texts send the same command, 7000, so its handler
    // has to tell the cases apart itself.
    if (catalogue == int(kKDBrainstormCatalogue)) {
        text = "Add Subtopic";
    } else if (catalogue == int(kKDFamilyTreeCatalogue) &&
               KDIsSymbolOfKind(objects[0], kKDFamilyTreeCatalogue, kKDFamilyTreePersonIndex)) {
        text = "Add Ancestor";
    }
    if (!text) return;
    MainContextAdd(menu, 7000, text, LKeySpecial(kLVKTab), true);
    menu.AppendMenuSeparator();
}

// Gathers the facts first, then adds items from top to bottom. Unavailable commands are mostly
// shown disabled; a few are left out when they have no meaning for the selection.
void MainDialog::BuildContextMenu(LPopupMenu& menu)
{
    KDEditor* editor = CurrentEditor();
    if (!editor) return;
    const MainContextFacts f = MainContextGather(*this, *editor);
    const bool any = f.n > 0;
    AddCatalogueSpecificItemsToContextMenu(menu);

    MainContextAdd(menu, 1102, "Cut", kCmd | 'X', any);
    MainContextAdd(menu, 1101, "Copy", kCmd | 'C', any);
    MainContextAdd(menu, 1111, "Paste", kCmd | 'V', f.canPaste);
    MainContextAdd(menu, 10300, "Copy Properties", 0, f.n == 1 && !f.singleGroup);
    MainContextAdd(menu, 10301, "Paste Properties", 0, any && f.canPaste);
    // Left out when no selected object has text, and shown disabled when several objects are
    // selected.
    if (any && f.anyText) MainContextAdd(menu, 1110, "Copy Text", 0, f.n == 1);
    MainContextAdd(menu, 1013, "Duplicate", kCmd | 'D', any);
    MainContextAdd(menu, 1014, "Center Selected Object(s)", kCmd | kShift | 'C', f.anyUnlocked);
    if (f.hasRTF) MainContextAdd(menu, 1112, "Paste without formatting", 0, f.canPaste);
    // One unlocked object is enough to enable this, even if others in the selection are locked.
    MainContextAdd(menu, 1104, "Delete", kCmd | LKeySpecial(kLVKDelete), any && f.anyUnlocked);
    menu.AppendMenuSeparator();
    const KDCommandStack& stack = editor->commands;
    MainContextAdd(menu, 1105, "Undo", kCmd | 'Z', stack.nCurrent != -1);
    // nCurrent is the position of the last command done, -1 for none. With three commands,
    // nCurrent 2 gives 3 == 3 and no redo, while nCurrent 0 gives 1 and enables it; an empty stack
    // gives 0 == 0. The casts make the sum and comparison run in signed 64 bits.
    MainContextAdd(menu, 1106, "Redo", kCmd | kShift | 'Z', int64_t(stack.nCurrent) + 1 != int64_t(stack.nCount));
    menu.AppendMenuSeparator();
    MainContextAdd(menu, 1010, "Select All", kCmd | 'A', !f.documentEmpty);
    MainContextAdd(menu, 1012, "Copy Chart to Clipboard", 0, !f.documentEmpty);
    // Everything below acts on selected objects, so a click on empty space ends the menu here.
    if (!any) return;

    menu.AppendMenuSeparator();
    MainContextAdd(menu, 1402, "Lock", 'L', f.anyUnlocked && !f.anyInsideGroup);
    MainContextAdd(menu, 1403, "Unlock", kShift | 'L', f.anyLocked);
    // Group and Ungroup share one place: a lone group gets Ungroup, any other selection gets
    // Group, enabled from two objects up.
    if (!f.singleGroup)
        MainContextAdd(menu, 1400, "Group", 'G', f.n > 1 && !f.anyLocked && !f.anyInsideGroup);
    else
        MainContextAdd(menu, 1401, "Ungroup", kShift | 'G', f.anyUnlocked);
    menu.AppendMenuSeparator();
    MainContextAdd(menu, 1107, "Bring to Front", LKeySpecial(kLVKPageUp),
                   !f.anyLocked && !(f.n == 1 && f.lastIsLastChild));
    MainContextAdd(menu, 1108, "Send to Back", LKeySpecial(kLVKPageDown),
                   !f.anyLocked && !(f.n == 1 && f.lastIsFirstChild));
    menu.AppendMenuSeparator();

    // One locked object hides the connector submenu altogether, whereas the arrangement submenus
    // need only two unlocked figures.
    if (f.anyConnector && !f.anyLocked) MainContextConnectorMenu(*this, menu, f);
    if (f.unlockedFigures >= 2) MainContextArrangement(*this, menu);
    MainContextSymbolMenu(*this, menu, f);

    MainContextAdd(menu, 3011, "Properties...", 0, f.selectionEditable);
    if (LSVariantApp("VELLUMGRAPHPopuptextoptionson", "VELLUMGRAPHPopuptextoptionsoff"))
        MainContextAdd(menu, 3012, "Text Options...", 0, f.selectionEditable);
}

// Both items are always enabled, because ShowGuideContextMenu opens this menu only over a
// highlighted guide.
void MainDialog::BuildGuideContextMenu(LPopupMenu& menu)
{
    MainContextAdd(menu, 10310, "Hide all guide lines", kCmd | 'H', true);
    MainContextAdd(menu, 10311, "Delete all guide lines", 0, true);
}

// Built, shown at the pointer (unless the test seam takes it) and released; the style pop-ups
// close first when asked.
static void MainContextShow(MainDialog& main, void (MainDialog::*build)(LPopupMenu&), bool closeModeless)
{
    LPopupMenu menu;
    menu.Create(&main, "");
    (main.*build)(menu);
    if (closeModeless) main.CloseModeless();
    // A hook that returns true takes the place of the display. It receives a local menu that is
    // released right afterwards, so it must not keep a reference to it.
    if (!main.pPopupMenuHook || !main.pPopupMenuHook(main, menu)) main.DisplayPopupMenu(menu, false);
    menu.Release();
}

void MainDialog::ShowContextMenu(int x, int y)
{
    // Stored before the menu is built, and even without a document window, because
    // ComputeContextPopupPos reads the position later.
    contextMenuX = x;
    contextMenuY = y;
    if (!currentDocumentWindow) return;
    MainContextShow(*this, &MainDialog::BuildContextMenu, true);
}

// Stores no position, so ComputeContextPopupPos keeps using the one from the last ShowContextMenu,
// and the style pop-ups stay open.
void MainDialog::ShowGuideContextMenu()
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->view || !editor->view->highlightedGuide) return;
    MainContextShow(*this, &MainDialog::BuildGuideContextMenu, false);
}

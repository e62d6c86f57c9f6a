// The main window's ribbon: its tabs and items for both looks and the feature variants, the
// tooltips of disabled items, and where pop-ups open under an item.
#include <cstdio>
#include <cstring>
#include <new>

#include "llib/gen/darktheme.h"
#include "llib/gen/variant.h"
#include "llib/gtk/menu.h"
#include "ui.h"

// --- The item tables ---

namespace {

// One ribbon item as the tables give it; both looks share the row.
struct KDRibbonRow {
    // KDMakeItem takes the kind as a separate argument, so a tab can override this one, as Home
    // does for its Text row.
    uint8_t kind;
    // Zero in separators. The other ids are the ones the tooltip and pop-up code below look items
    // up by.
    int32_t command;
    const char* caption;
    // The look picks one of the two; rows whose picture suits both repeat the number.
    int16_t lightImage, darkImage;
    const char* tip;
};

constexpr uint8_t kButton = LToolBar::kItemButton;
constexpr uint8_t kSplit = LToolBar::kItemDropDown;
constexpr uint8_t kSeparator = LToolBar::kItemSeparator;
constexpr uint8_t kCheck = LToolBar::kItemCheck;
constexpr uint8_t kWhole = LToolBar::kItemDropDownWhole;
constexpr uint8_t kCheckSplit = LToolBar::kItemCheckDropDown;

#define KD_SEPARATOR {kSeparator, 0, nullptr, 0, 0, nullptr}

// The Clipart row is left out without its variant; the Text row's kind follows the other one.
constexpr int kHomeClipartRow = 10;
// Both indexes count every row of kHomeRows from 0, separators included. A row added or removed
// above them must shift them, and the check on the table's size does not notice a mere change of
// order.
constexpr int kHomeTextRow = 11;

const KDRibbonRow kHomeRows[] = {
    {kButton, 1001, "New", 482, 570, "New Diagram"},
    {kButton, 1002, "New Blank", 494, 494, "New Blank Diagram"},
    {kButton, 1003, "Open", 495, 571, "Open Diagram"},
    {kSplit, 1005, "Save", 500, 500, "Save Diagram"},
    KD_SEPARATOR,
    {kButton, 1007, "Quick Print", 498, 498, "Print Diagram"},
    {kButton, 1011, "Print", 499, 499, "Preview and print diagram"},
    KD_SEPARATOR,
    {kCheck, 2000, "Select", 339, 573, "Select and manipulate objects"},
    {kButton, 2003, "Image", 508, 508, "Insert image from file"},
    {kButton, 6001, "Clipart", 511, 511, "Open the clipart browser to insert an image"},
    {kCheckSplit, 2002, "Text", 509, 574, "Add text/Select and modify text"},
    {kWhole, 3004, "Font", 501, 568, "Font style"},
    KD_SEPARATOR,
    {kCheckSplit, 2001, "Connector", 510, 560, "Create/Change a connector"},
    {kWhole, 3006, "Arrow", 505, 558, "Arrow head style"},
    {kWhole, 3003, "Line", 504, 569, "Line style"},
    KD_SEPARATOR,
    {kWhole, 3002, "Fill", 502, 567, "Filling style"},
    KD_SEPARATOR,
    {kButton, 1107, "To Front", 506, 506, "Bring selected object to front"},
    {kButton, 1108, "To Back", 507, 507, "Send selected object to back"},
    KD_SEPARATOR,
    {kWhole, 3000, "Page Setup", 497, 572, "Page Setup"},
    {kWhole, 3013, "Zoom", 503, 575, "Zoom Position"},
    KD_SEPARATOR,
};
// Home with the clipart button fills kTabCapacity exactly, so a further row needs a larger
// capacity as well as a new number here.
static_assert(sizeof kHomeRows / sizeof kHomeRows[0] == 26, "Home has 26 items with the clipart button");

const KDRibbonRow kEditRows[] = {
    {kButton, 1102, "Cut", 490, 581, "Cut the selected object(s) to the clipboard"},
    {kButton, 1101, "Copy", 489, 579, "Copy the selected object(s) to the clipboard"},
    {kButton, 1110, "Copy Text", 493, 580, "Copy the selected object's text to the clipboard"},
    {kButton, 1103, "Paste", 491, 586, "Paste the contents of the clipboard into the chart"},
    KD_SEPARATOR,
    {kButton, 1104, "Delete", 492, 582, "Delete the selected object(s)"},
    KD_SEPARATOR,
    {kButton, 1010, "Select All", 488, 587, "Select all the objects from the active diagram"},
    KD_SEPARATOR,
    {kButton, 1400, "Group", 487, 583, "Group the selected objects"},
    {kButton, 1401, "Ungroup", 486, 588, "Ungroup the selected group(s)"},
    {kButton, 1402, "Lock", 357, 584, "Lock the selected object(s)"},
    {kButton, 1403, "Unlock", 485, 589, "Unlock the selected object(s)"},
    KD_SEPARATOR,
    {kCheck, 2004, "Add Anchor", 484, 576, "Add an anchor to symbol"},
    {kCheck, 2005, "Delete Anchor", 442, 577, "Delete anchor from a symbol"},
    {kCheck, 2006, "Move Anchor", 443, 578, "Move existing anchor to target position"},
    KD_SEPARATOR,
    {kButton, 1200, "Preferences", 483, 483, "Application Settings"},
};
// KDRibbonTabs passes 19 as a literal count, and this check keeps the two in step. The View and
// Graph checks below do the same for 7 and 10.
static_assert(sizeof kEditRows / sizeof kEditRows[0] == 19, "Edit has 19 items");

const KDRibbonRow kViewRows[] = {
    {kButton, 4003, "Page View", 476, 596, "Turn off page view"},
    {kButton, 4000, "Grid View", 477, 594, "Hide grid"},
    {kButton, 1109, "Grid Snap", 478, 592, "Turn off snap to grid"},
    {kButton, 1114, "Object Snap", 479, 479, "Turn off Snap to object"},
    {kButton, 4002, "Auto Connect", 480, 590, "Turn off auto connect new symbols"},
    {kButton, 6000, "Full Screen", 481, 547, "Enter Full screen"},
    KD_SEPARATOR,
};
static_assert(sizeof kViewRows / sizeof kViewRows[0] == 7, "View has 7 items");

const KDRibbonRow kGraphRows[] = {
    {kButton, 5014, "Templates", 522, 522, "Use existing graph templates"},
    {kButton, 5012, "Import Data", 523, 523, "Upload CSV file to load graph data"},
    {kButton, 5013, "Edit Data", 524, 524, "Edit current graph data"},
    {kButton, 5006, "Title", 529, 529, "Set graph title"},
    {kButton, 5010, "Key", 531, 541, "Hide keys"},
    {kButton, 5011, "Value", 533, 543, "Hide Values"},
    {kButton, 5007, "Axis", 526, 536, "Hide axis titles"},
    {kButton, 5008, "Switch", 525, 535, "Switch row/column"},
    {kButton, 5009, "Font", 530, 540, "Display font options for selected text"},
    {kButton, 5005, "Background", 528, 538, "Change graph background color"},
};
static_assert(sizeof kGraphRows / sizeof kGraphRows[0] == 10, "Graph has 10 items");

// KDRibbonTabs takes four rows from here by a literal count, so adding or removing a row means
// changing that number too.
const KDRibbonRow kHelpRows[] = {
    {kButton, 8000, "Help", 322, 322, "Help Contents (F1)"},
    {kButton, 8001, "Forum", 321, 321, "Community Forum"},
    {kButton, 8002, "FAQ", 320, 320, "FAQ Page"},
    {kButton, 8003, "Tutorials", 324, 324, "Open video tutorials webpage"},
};

#undef KD_SEPARATOR

// The longest tab sets this limit. Neither KDMakeItem nor KDFillTab checks it while writing.
constexpr int kTabCapacity = 26;

// Storage for one tab's items; the records have no default constructor, so each is made in
// place from its row.
struct KDRibbonItems {
    // The bytes are raw but aligned for the records, which are constructed here one by one and
    // stay until the program ends.
    alignas(LToolBar::ToolBarItem) unsigned char bytes[kTabCapacity * sizeof(LToolBar::ToolBarItem)];
    // Only the entries that KDMakeItem has already made may be read through this pointer; the
    // tab's item count says how many there are.
    LToolBar::ToolBarItem* Items() { return reinterpret_cast<LToolBar::ToolBarItem*>(bytes); }
};

// The built tables of one look and variant choice; the toolbar copies what it is given.
struct KDRibbonBuilt {
    bool built = false;
    KDRibbonItems home, edit, view, graph, help;
    // Five tabs at most and the closing empty entry.
    LTabbedToolBarTab tabs[6];
};

// The toolbar's records want writable pointers, but the texts are string literals, so nothing may
// write through the result.
char* KDMutable(const char* text)
{
    return const_cast<char*>(text);
}

// Constructs the record in place, taking the image for the look in use and the caption for both
// the name and the label text.
void KDMakeItem(LToolBar::ToolBarItem* item, const KDRibbonRow& row, bool dark, uint8_t kind)
{
    new (item) LToolBar::ToolBarItem{kind, row.command, dark ? row.darkImage : row.lightImage, row.caption,
                                     KDMutable(row.caption), KDMutable(row.tip), false, false};
}

// Returns the count it was given, so that one expression in a tab's entry both fills the items and
// supplies their number.
int KDFillTab(KDRibbonItems& items, const KDRibbonRow* rows, int count, bool dark)
{
    for (int i = 0; i < count; ++i) KDMakeItem(items.Items() + i, rows[i], dark, rows[i].kind);
    return count;
}

}  // namespace

const LTabbedToolBarTab* KDRibbonTabs(bool dark, bool clipart, bool titleText, bool helpTab)
{
    // Sixteen choices at most; each is built once and stays for the program's life.
    static KDRibbonBuilt cache[16];
    // Each choice is one bit of the index: the dark look with clipart and the help tab, but
    // without the title text, is 8 + 4 + 1 = 13.
    KDRibbonBuilt& t = cache[(dark ? 8 : 0) | (clipart ? 4 : 0) | (titleText ? 2 : 0) | (helpTab ? 1 : 0)];
    if (t.built) return t.tabs;
    int homeCount = 0;
    // The loop index follows the rows while homeCount follows the slots. Without clipart they part
    // after row 9: the Text row, number 11, lands in slot 10 and Home ends with 25 items.
    for (int i = 0; i < int(sizeof kHomeRows / sizeof kHomeRows[0]); ++i) {
        if (i == kHomeClipartRow && !clipart) continue;
        // Without its variant the Text item loses its drop-down half and is a plain check item.
        const uint8_t kind = i == kHomeTextRow && !titleText ? kCheck : kHomeRows[i].kind;
        KDMakeItem(t.home.Items() + homeCount++, kHomeRows[i], dark, kind);
    }
    int n = 0;
    t.tabs[n++] = {10001, "Home", t.home.Items(), homeCount};
    t.tabs[n++] = {10002, "Edit", t.edit.Items(), KDFillTab(t.edit, kEditRows, 19, dark)};
    t.tabs[n++] = {10004, "View", t.view.Items(), KDFillTab(t.view, kViewRows, 7, dark)};
    t.tabs[n++] = {10005, "Graph", t.graph.Items(), KDFillTab(t.graph, kGraphRows, 10, dark)};
    if (helpTab) t.tabs[n++] = {10006, "Help", t.help.Items(), KDFillTab(t.help, kHelpRows, 4, dark)};
    // No tab count is returned, so this empty entry marks the end. It is the sixth entry with the
    // help tab and the fifth without it.
    t.tabs[n] = {0, nullptr, nullptr, 0};
    // Set only after everything is filled, since the early return above hands the tables out on
    // this flag alone.
    t.built = true;
    return t.tabs;
}

// The second number is the command, with the same ids for save, undo and redo as in the main
// window's key table.
const KDCaptionButton kKDCaptionButtons[3] = {
    {689, 1005, "Save Diagram"},
    {687, 1105, "Undo last change"},
    {688, 1106, "Redo last change"},
};

// --- Building the ribbon ---

static const LTabbedToolBarTab* KDRibbonTabsForVariants(bool dark)
{
    // The variants are asked on every call, so a changed answer selects another cached table and
    // leaves the tables already built as they were.
    const bool clipart = LSVariantApp("VELLUMGRAPHCliparton", "VELLUMGRAPHClipartoff");
    const bool titleText = LSVariantApp("VELLUMGRAPHTitletexton", "VELLUMGRAPHTitletextoff");
    const bool helpTab = LSVariantApp("VELLUMGRAPHHelptabon", "VELLUMGRAPHHelptaboff");
    return KDRibbonTabs(dark, clipart, titleText, helpTab);
}

void MainDialog::InitToolBarItems()
{
    TabbedToolBarInit(*this, KDRibbonTabsForVariants(false), nullptr, 0, 1001);
}

void MainDialog::InitDarkThemeToolBarItems()
{
    TabbedToolBarInit(*this, KDRibbonTabsForVariants(true), nullptr, 0, 1001);
}

void MainDialog::InitPopupMenu()
{
    InstallMainMenu();
}

// --- Tooltips of disabled items ---

bool MainDialog::TabbedToolBarToolTipGet(char* text, int command)
{
    struct Why {
        int command;
        const char* text;
    };
    static const Why kWhy[] = {
        {1107, "To use the ToFront tool add two or more objects to the diagram and select object(s)"},
        {1108, "To use the ToBack tool add two or more objects to the diagram and select object(s)"},
        {3002, "To use the Fill tool select shape(s) from the diagram"},
        {3003, "To use the Line tool select object(s) from the diagram"},
        {3004, "To use the Font tool select shape(s) with text, from the diagram"},
        {3006, "To use the Arrow tool select connector(s) from the diagram"},
    };
    // The text is emptied first, so each return below leaves the caller a valid string.
    text[0] = 0;
    // False with an empty text means the item is enabled and there is no reason to give.
    if (IsToolBarItemEnabled(command)) return false;
    // The reasons below speak of objects in a diagram, so without a document the text stays empty
    // although the item is disabled.
    if (!currentDocumentWindow) return true;
    for (const Why& why : kWhy)
        if (why.command == command) {
            // The caller's buffer must hold at least 260 characters, as that is the bound given
            // here and not the buffer's real size.
            snprintf(text, 260, "%s", why.text);
            break;
        }
    // A disabled command without an entry also ends here, with true and an empty text.
    return true;
}

// --- Pop-ups under an item ---

void KDToolBarPopupPos(int left, int bottom, int windowRight, int width, int& x, int& y)
{
    x = left;
    y = bottom;
    // Keeps ten pixels free at the window's right edge: with left 900, width 290 and a window
    // ending at 1000, 1190 passes 990 and x becomes 700.
    if (x + width > windowRight - 10) x = windowRight - 10 - width;
}

void MainDialog::ComputeToolBarPopupPos(unsigned short command, int& x, int& y, int width)
{
    // The item's bounds are in the window's pixels, the toolbar lying at its left edge.
    int left = 0, top = 0, w = 0, h = 0;
    // If the toolbar gives no bounds, zeros are used and the pop-up opens at the window's client
    // origin.
    if (!GetTabbedToolBarControlBounds(command, left, top, w, h)) left = top = w = h = 0;
    LPoint origin(0, 0);
    // The item's bounds are relative to the window, but the frame and the resulting position are
    // on the screen, so the client origin is converted and added.
    ClientToScreen(hView, &origin);
    RECT frame{};
    GetWindowRect(frame);
    KDToolBarPopupPos(origin.x + left, origin.y + top + h, frame.right, width, x, y);
}

void MainDialog::DisplayPopUpMenuAtToolBarControlLeftAlign(LPopupMenu& menu, int command)
{
    // A hook that returns true has dealt with the menu, and nothing is displayed here.
    if (pPopupMenuHook && pPopupMenuHook(*this, menu)) return;
    int x = 0, y = 0, w = 0, h = 0;
    // Unlike ComputeToolBarPopupPos there is no fallback position: without bounds the menu does
    // not open.
    if (!GetTabbedToolBarControlBounds(command, x, y, w, h)) return;
    // The point stays in the window's coordinates, just under the item, and is not converted to
    // the screen first.
    DisplayPopupMenuAtPointLeftAlign(menu, LPoint(x, y + h));
}

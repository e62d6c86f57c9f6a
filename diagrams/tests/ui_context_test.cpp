// The document view's context menu read as data for selections, clipboards, catalogues and
// variants; the guide menu; where pop-ups opened from the context menu go.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../llib/gtk/tests/keys_testing.h"
#include "ui_view_testing.h"

// --- Pop-up placement ---

TEST(ContextPopupPos, ShiftsRightAndStaysInsideTheWindow)
{
    // One placement: the kept point (cx, cy), the width of a unit, the pop-up's size, and the
    // corner expected. The shift of ten units is rounded before the edges are applied: 8.05 gives
    // 80.5, so 81 and x 181, while 8.04 gives 80.4, so 80 and x 180.
    struct Case {
        const char* what;
        int cx, cy;
        double unit;
        int width, height;
        int x, y;
    };
    // The window ends at x 1000 and y 800.
    const Case cases[] = {
        {"ten units to the right", 100, 200, 8, 300, 200, 180, 200},
        {"a fraction of a unit rounds half up", 100, 200, 8.05, 300, 200, 181, 200},
        {"just below a half stays", 100, 200, 8.04, 300, 200, 180, 200},
        {"pulled back to the right edge", 900, 200, 8, 300, 200, 700, 200},
        {"pulled back to the bottom edge", 100, 700, 8, 300, 200, 180, 600},
        {"ending exactly at both edges stays", 620, 600, 8, 300, 200, 700, 600},
        {"both edges at once, double unit", 950, 790, 16, 500, 300, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int x = 0, y = 0;
        // A corner is pulled back only when the pop-up would cross an edge. 900 + 80 + 300 is
        // 1280, past 1000, so x becomes 1000 - 300 = 700; 620 + 80 + 300 is exactly 1000 and
        // stays. The height works likewise without a shift: 700 + 200 passes 800, so y becomes
        // 600.
        KDContextPopupPos(c.cx, c.cy, c.unit, 1000, 800, c.width, c.height, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

namespace {

// The editing block's items with their keys.
struct BlockItem {
    int command;
    // Compared exactly with the key text the menu shows, so an empty string demands that the item
    // shows no key at all.
    const char* label;
};
// The items are looked up by command, so the order of this table is not what fixes the order in
// the menu; a test that cares for order has to read the titles.
const BlockItem kEditingBlock[] = {
    {1102, "Ctrl+X"}, {1101, "Ctrl+C"}, {1111, "Ctrl+V"},        {10300, ""},        {10301, ""},
    {1013, "Ctrl+D"}, {1014, "Ctrl+Shift+C"}, {1104, "Ctrl+BackSpace"}, {1105, "Ctrl+Z"},
    {1106, "Ctrl+Shift+Z"}, {1010, "Ctrl+A"}, {1012, ""},
};

// The factories are members, not locals of a test, so they exist before a test's body starts and
// are still there while TearDown runs.
class ContextMenuTest : public ViewTest {
protected:
    VGViewTestFactory<VGTestPlainKind> plain{0, 500};
    VGViewTestFactory<VGTestPool> pools{kKDSwimlaneCatalogue, 0};
    VGViewTestFactory<VGTestTabBar> tabBars{kKDWebsiteCatalogue, kKDWebsiteTabBarIndex};
    // Made for catalogue 11, where the item at the top of the menu depends on the symbol being a
    // person; a plain symbol there gets none.
    VGViewTestFactory<VGTestPlainKind> persons{11, 8};
    VGViewTestFactory<VGTestPlainKind> topics{8, 0};
};

}  // namespace

TEST_F(ContextMenuTest, EmptySpaceShowsTheEditingBlockOnly)
{
    // Paste follows the clipboard, which other test programs fill on the shared display.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    // The empty pass has to come first: both passes share one document, and the symbol added in
    // the second stays in it.
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty document" : "document with a symbol");
        if (!empty) Add(plain, 50, 50);
        // The second pass is about a symbol that is present but not selected, so whatever adding
        // it did to the selection is undone here.
        Editor().ClearSelection();
        auto m = ContextMenu();
        for (const BlockItem& item : kEditingBlock) {
            SCOPED_TRACE(item.command);
            const VGMenuItemState s = (*m)[item.command];
            EXPECT_TRUE(s.present);
            EXPECT_EQ(s.label, item.label);
            // Commands 1010 and 1012 work on the whole document and need only a symbol in it. The
            // others need a selection or, for 1111, something on the clipboard, so they stay
            // disabled in both passes.
            const bool documentWide = item.command == 1010 || item.command == 1012;
            EXPECT_EQ(s.enabled, documentWide && !empty);
        }
        // Nothing of the selection's part, no "Copy Text", no plain paste without RTF.
        for (int command : {1110, 1112, 1402, 1403, 1400, 1401, 1107, 1108, 3011, 3012})
            EXPECT_FALSE((*m)[command].present) << command;
        // The two ends of the list show that nothing stands before or after the editing block,
        // which looking up known commands could not show.
        const std::vector<std::string> titles = VGMenuTitles(m->menu.hMenu);
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles.front(), "Cut");
        EXPECT_EQ(titles.back(), "Copy Chart to Clipboard");
    }
}

// A lock leaves the item that removes it (1403) usable and disables those that would change the
// symbol. The disabled ones must still be present, which is why presence and state are checked
// apart.
TEST_F(ContextMenuTest, OneLockedSymbol)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    VGTestPlainKind* a = Add(plain, 50, 50);
    VGTestPlainKind* b = Add(plain, 150, 50);
    KDConnector* k = Connect(a, 1, b, 0);
    a->bLocked = true;
    Select({a});
    auto m = ContextMenu();
    EXPECT_TRUE((*m)[1403].enabled);
    // The symbol is the first of its siblings, so 1107 would be enabled but for the lock. Paste
    // (1111) is left out because its state depends on the real clipboard, which this test does not
    // control.
    for (int command : {1402, 1104, 1014, 1107, 1108}) {
        EXPECT_TRUE((*m)[command].present) << command;
        EXPECT_FALSE((*m)[command].enabled) << command;
    }
    EXPECT_EQ((*m)[1402].label, "L");
    EXPECT_EQ((*m)[1403].label, "Shift+L");
    EXPECT_EQ((*m)[1107].label, "Page Up");
    EXPECT_EQ((*m)[1108].label, "Page Down");
    EXPECT_EQ(Submenu(m->menu, "Connector Type"), nullptr);

    // With a connector selected beside it there is still none.
    Select({a, k});
    auto both = ContextMenu();
    EXPECT_EQ(Submenu(both->menu, "Connector Type"), nullptr);
    EXPECT_FALSE((*both)[1115].present);
}

// The place among the siblings follows the order of adding: the symbol added last is already in
// front, so only 1108 is enabled for it, and the first one is at the back, so only 1107 is.
TEST_F(ContextMenuTest, FrontAndBackFollowTheSiblingPlace)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    VGTestPlainKind* first = Add(plain, 50, 50);
    VGTestPlainKind* last = Add(plain, 150, 50);
    struct Case {
        KDObject* object;
        bool front, back;
    };
    for (const Case& c : {Case{last, false, true}, Case{first, true, false}}) {
        Select({c.object});
        auto m = ContextMenu();
        EXPECT_EQ((*m)[1107].enabled, c.front);
        EXPECT_EQ((*m)[1108].enabled, c.back);
        // A single symbol: "Group" shows, disabled; "Ungroup" does not.
        EXPECT_TRUE((*m)[1400].present);
        EXPECT_FALSE((*m)[1400].enabled);
        EXPECT_FALSE((*m)[1401].present);
    }
    // With both ends selected neither command is blocked, though each symbol alone would block one
    // of them. Two symbols are also what enables 1400.
    Select({first, last});
    auto two = ContextMenu();
    EXPECT_TRUE((*two)[1107].enabled);
    EXPECT_TRUE((*two)[1108].enabled);
    EXPECT_TRUE((*two)[1400].enabled);
}

// The clipboard's state is written by hand, so the test needs no display of its own. Text needs at
// most one selected symbol to go to, and rich text follows the same rule; diagram data and images
// can be pasted whatever is selected.
TEST_F(ContextMenuTest, PasteItemsFollowTheClipboard)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    VGTestPlainKind* a = Add(plain, 50, 50);
    VGTestPlainKind* b = Add(plain, 150, 50);
    struct Case {
        const char* what;
        bool diagram, rtf, text, image;
        int selected;
        bool paste, plainPresent;
    };
    const Case cases[] = {
        {"text alone, two selected", false, false, true, false, 2, false, false},
        {"text alone, one selected", false, false, true, false, 1, true, false},
        {"text alone, nothing selected", false, false, true, false, 0, true, false},
        {"diagram data, two selected", true, false, false, false, 2, true, false},
        {"diagram data, nothing selected", true, false, false, false, 0, true, false},
        {"an image, two selected", false, false, false, true, 2, true, false},
        {"rich text, one selected", false, true, true, false, 1, true, true},
        {"rich text, two selected", false, true, true, false, 2, false, true},
        {"nothing", false, false, false, false, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marks the state as already read, so the menu goes by the flags set next. All four flags
        // are written in each pass, so nothing is left over from the case before.
        w->clipboardState.known = true;
        w->clipboardState.diagramData = c.diagram;
        w->clipboardState.rtf = c.rtf;
        w->clipboardState.text = c.text;
        w->clipboardState.image = c.image;
        if (c.selected == 0) Editor().ClearSelection();
        if (c.selected == 1) Select({a});
        if (c.selected == 2) Select({a, b});
        auto m = ContextMenu();
        EXPECT_EQ((*m)[1111].enabled, c.paste);
        // Command 10301 needs a target as well as something to paste: text with nothing selected
        // enables 1111 but not this one.
        EXPECT_EQ((*m)[10301].enabled, c.paste && c.selected > 0);
        // The plain paste appears only when the clipboard has rich text, even where it cannot be
        // used: with two symbols selected it is present but disabled.
        EXPECT_EQ((*m)[1112].present, c.plainPresent);
        if (c.plainPresent) EXPECT_EQ((*m)[1112].enabled, c.paste);
    }
}

TEST_F(ContextMenuTest, TextOptionsOnlyWithItsVariant)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "variant on" : "variant off");
        // The variant is passed in at the start, so each pass starts the program anew and stops it
        // at its end.
        MainDialog* w = on ? StartWithDocument(0, {"VELLUMGRAPHPopuptextoptionson"}) : StartWithDocument(0);
        ASSERT_NE(w, nullptr);
        VGTestPlainKind* a = Add(plain, 50, 50);
        Select({a});
        auto m = ContextMenu();
        EXPECT_TRUE((*m)[3011].present);
        EXPECT_TRUE((*m)[3011].enabled);
        EXPECT_EQ((*m)[3012].present, on);
        if (on) EXPECT_TRUE((*m)[3012].enabled);
        const std::vector<std::string> titles = VGMenuTitles(m->menu.hMenu);
        EXPECT_EQ(titles.back(), on ? "Text Options..." : "Properties...");
        // The menu is let go before the window it was built for is stopped; the pointer would
        // otherwise release it only at the end of the pass, after Stop.
        m.reset();
        Stop();
    }
}

TEST_F(ContextMenuTest, ConnectorKindsByCatalogueAndCheckMarks)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    KDConnector* s1 = AddFreeConnector(kKDConnectorStraight, 10);
    KDConnector* s2 = AddFreeConnector(kKDConnectorStraight, 40);
    KDConnector* curve = AddFreeConnector(kKDConnectorCurve, 70);
    KDConnector* married = AddFreeConnector(kKDConnectorFamilyTreeMarried, 100);

    struct Case {
        const char* what;
        int catalogue;
        std::vector<KDObject*> selection;
        std::vector<int> commands;
        std::vector<int> checked;
    };
    // The commands follow the connector types, 1115 being type 1. The flowchart catalogue adds
    // types 5 to 8 (1119 to 1122) to the four basic ones, and the family tree adds 9 and 10 (1123
    // and 1124).
    const std::vector<int> basic = {1115, 1116, 1117, 1118};
    const std::vector<int> flowchart = {1115, 1116, 1117, 1118, 1119, 1120, 1121, 1122};
    const std::vector<int> family = {1115, 1116, 1117, 1118, 1123, 1124};
    // A check mark needs agreement among the basic kinds: two straight ones check 1115, and a
    // curve beside them clears it. A married connector alone checks 1123, but beside a straight
    // one the mark goes to 1115.
    const Case cases[] = {
        {"general shapes: four kinds", 0, {s1, s2}, basic, {1115}},
        {"flowchart: eight kinds", 1, {s1, s2}, flowchart, {1115}},
        {"two straight and a curve: no basic kind", 0, {s1, s2, curve}, basic, {}},
        {"married alone", 11, {married}, family, {1123}},
        {"married with a straight one", 11, {married, s1}, family, {1115}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCatalogue(c.catalogue);
        // The cast is needed because the table is const while SetSelection takes a plain pointer
        // array. The array must only be read, or the case itself would change.
        Editor().SetSelection(const_cast<KDObject**>(c.selection.data()), unsigned(c.selection.size()));
        auto m = ContextMenu();
        GtkWidget* sub = Submenu(m->menu, "Connector Type");
        ASSERT_NE(sub, nullptr);
        std::vector<int> commands, checked;
        // The range runs from type 1 to type 29 (1116 + 29 = 1145). Absent commands are skipped,
        // so the lists compare the exact set offered, sorted by number and not by place in the
        // menu.
        for (int command = 1115; command <= 1145; ++command) {
            const VGMenuItemState s = VGMenuItem(sub, command);
            if (!s.present) continue;
            commands.push_back(command);
            if (s.checked) checked.push_back(command);
        }
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(checked, c.checked);
    }
    // The texts carry their key hints; the ids follow the types.
    SetCatalogue(2);
    Select({s1});
    auto m = ContextMenu();
    GtkWidget* sub = Submenu(m->menu, "Connector Type");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(VGMenuItem(sub, 1115).title, "Straight  (Shift + S)");
    EXPECT_EQ(VGMenuItem(sub, 1130).title, "Found Message 1  (Alt + F)");
    for (int type = 1; type <= 29; ++type) {
        // The numbers have a gap after type 13: that type is 1127, but type 14 is 1130, so 1128
        // and 1129 belong to no type. The reverse lookup has to follow the same gap.
        const int command = type <= 13 ? 1114 + type : 1116 + type;
        EXPECT_EQ(KDConnectorTypeOfContextCommand(command), type);
        EXPECT_EQ(VGMenuItem(sub, command).present, type <= 4 || (type >= 14 && type <= 27)) << type;
    }
    // Picking an item changes the connector.
    w->Command(1117, 0);
    // Command 1117 is type 3, and the connector was straight before; it is the only one selected,
    // so it is the one that changes.
    EXPECT_EQ(s1->nConnectorType, kKDConnectorCurve);
}

TEST_F(ContextMenuTest, ArrangementSubmenusNeedTwoUnlockedFigures)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    VGTestPlainKind* a = Add(plain, 50, 50);
    VGTestPlainKind* b = Add(plain, 150, 50);
    Select({a});
    // The temporary menu lives until the end of this statement, enough for a comparison with null.
    // Where a submenu is read further on, the menu has to be held in a variable.
    EXPECT_EQ(Submenu(ContextMenu()->menu, "Vertically align"), nullptr);
    Select({a, b});
    auto m = ContextMenu();
    struct Sub {
        const char* title;
        std::vector<std::string> items;
        std::vector<int> commands;
    };
    // The vertical spacing has the higher number, 1608, yet comes first in the menu. Titles are
    // compared in order, while the commands are checked for presence only.
    const Sub subs[] = {
        {"Vertically align", {"Left edge", "Center", "Right edge"}, {1601, 1602, 1603}},
        {"Horizontally align", {"Top edge", "Center", "Bottom edge"}, {1604, 1605, 1606}},
        {"Evenly space shapes", {"Vertical", "Horizontal"}, {1608, 1607}},
    };
    for (const Sub& s : subs) {
        SCOPED_TRACE(s.title);
        GtkWidget* sub = Submenu(m->menu, s.title);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(VGMenuTitles(sub), s.items);
        for (int command : s.commands) EXPECT_TRUE(VGMenuItem(sub, command).present);
    }
    // A locked one leaves one unlocked figure.
    b->bLocked = true;
    // A new menu is built here, since the one held in m was made before the lock. What counts is
    // the number of unlocked figures, not the number selected.
    EXPECT_EQ(Submenu(ContextMenu()->menu, "Horizontally align"), nullptr);
}

TEST_F(ContextMenuTest, SymbolSubmenuByPriority)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    VGViewTestFactory<VGTestChart> columns{35, 0};
    VGTestPool* pool = Add(pools, 50, 50);
    VGTestTabBar* bar = Add(tabBars, 150, 50);
    VGTestChart* chart = Add(columns, 250, 50);
    struct Case {
        const char* what;
        std::vector<KDObject*> selection;
        const char* shown;
    };
    // The selections are listed in the reverse of the priority, chart first, so a menu that simply
    // took the first selected symbol would fail the first two cases.
    const Case cases[] = {
        {"pool before tab bar and chart", {chart, bar, pool}, "Edit Swimlane"},
        {"tab bar before chart", {chart, bar}, "Edit Wireframe Tab"},
        {"chart alone", {chart}, "Change Graph Type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor().SetSelection(const_cast<KDObject**>(c.selection.data()), unsigned(c.selection.size()));
        auto m = ContextMenu();
        // Exactly one of the three submenus may be there: the expected one must be found and the
        // other two must be missing.
        for (const char* title : {"Edit Swimlane", "Edit Wireframe Tab", "Change Graph Type"})
            EXPECT_EQ(Submenu(m->menu, title) != nullptr, std::string(title) == c.shown) << title;
    }
    Select({pool});
    auto m = ContextMenu();
    EXPECT_EQ(VGMenuTitles(Submenu(m->menu, "Edit Swimlane")),
              (std::vector<std::string>{"Add 1 Swimlane", "Delete 1 Swimlane", "All lanes equal width"}));
    Select({bar});
    auto t = ContextMenu();
    EXPECT_EQ(VGMenuTitles(Submenu(t->menu, "Edit Wireframe Tab")),
              (std::vector<std::string>{"Add Tab", "Delete Tab"}));
}

TEST_F(ContextMenuTest, ChartKindsEnabledAndChecked)
{
    MainDialog* w = StartWithDocument(35);
    ASSERT_NE(w, nullptr);
    VGViewTestFactory<VGTestChart> columns{35, 0}, pies{35, 2}, doughnuts{35, 3}, lines{35, 4};
    struct Case {
        const char* what;
        VGViewTestFactory<VGTestChart>* kind;
        bool switched;
        // The command expected to carry the check mark; the kind number is this minus 5050, so a
        // doughnut's 5053 is kind 3.
        int checked;
    };
    const Case cases[] = {
        {"pie", &pies, false, 5052},
        {"doughnut", &doughnuts, false, 5053},
        {"column", &columns, false, 5050},
        {"column with exchanged axes", &columns, true, 5051},
        {"line", &lines, false, 5054},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VGTestChart* chart = Add(*c.kind, 50, 50);
        // Exchanged axes make the same column chart count as another kind: the mark moves from
        // 5050 to 5051.
        chart->bAxesSwitched = c.switched;
        Select({chart});
        // Building the menu also sets the window's kind. Starting from -1, which is no kind, shows
        // that the value read afterwards was set for this chart.
        w->nGraphType = -1;
        auto m = ContextMenu();
        GtkWidget* sub = Submenu(m->menu, "Change Graph Type");
        ASSERT_NE(sub, nullptr);
        // Pies and doughnuts can change only into each other, so just 5052 and 5053 are enabled
        // for them; for the other charts it is those two that are disabled.
        const bool round = c.kind == &pies || c.kind == &doughnuts;
        for (int command = 5050; command <= 5055; ++command) {
            const VGMenuItemState s = VGMenuItem(sub, command);
            EXPECT_EQ(s.enabled, (command == 5052 || command == 5053) == round) << command;
            EXPECT_EQ(s.checked, command == c.checked) << command;
        }
        EXPECT_EQ(w->nGraphType, c.checked - 5050);
    }
}

TEST_F(ContextMenuTest, CatalogueItemForOneSymbolAtTheTop)
{
    MainDialog* w = StartWithDocument(8);
    ASSERT_NE(w, nullptr);
    VGTestPlainKind* topic = Add(topics, 50, 50);
    VGTestPlainKind* person = Add(persons, 150, 50);
    VGTestPlainKind* other = Add(plain, 250, 50);
    struct Case {
        const char* what;
        int catalogue;
        std::vector<KDObject*> selection;
        const char* first;  // null: the editing block comes first
    };
    // In catalogue 8 any single symbol gets the item, in catalogue 11 only a person does, and in
    // catalogue 0 even a topic gets none.
    const Case cases[] = {
        {"brainstorming, one topic", 8, {topic}, "Add Subtopic"},
        {"brainstorming, any symbol", 8, {other}, "Add Subtopic"},
        {"brainstorming, two symbols", 8, {topic, other}, nullptr},
        {"family tree, a person", 11, {person}, "Add Ancestor"},
        {"family tree, not a person", 11, {other}, nullptr},
        {"general shapes", 0, {topic}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The catalogue is switched after the symbols were made, so the item depends on the one
        // now in use and not only on where a symbol came from.
        SetCatalogue(c.catalogue);
        Editor().SetSelection(const_cast<KDObject**>(c.selection.data()), unsigned(c.selection.size()));
        auto m = ContextMenu();
        const std::vector<std::string> titles = VGMenuTitles(m->menu.hMenu);
        ASSERT_GE(titles.size(), 2u);
        if (!c.first) {
            EXPECT_EQ(titles[0], "Cut");
            // Both catalogues use command 7000 for their item, so its absence rules out either of
            // them.
            EXPECT_FALSE((*m)[7000].present);
            continue;
        }
        EXPECT_EQ(titles[0], c.first);
        EXPECT_EQ(titles[1], "-");
        EXPECT_EQ((*m)[7000].label, "Tab");
    }
}

// --- Showing ---

namespace {

// The hook receives only the window and the menu, so it leaves its results in these globals. A
// test sets the count to zero before it relies on it; the titles stay those of the last menu
// recorded.
int gShownMenus = 0;
std::vector<std::string> gShownTitles;

// Answering true keeps the menu off the screen, so the test does not wait for a user. The titles
// are copied as text and can be read after the menu is gone.
bool VGRecordMenu(MainDialog&, LPopupMenu& menu)
{
    ++gShownMenus;
    gShownTitles = VGMenuTitles(menu.hMenu);
    return true;
}

}  // namespace

TEST_F(ContextMenuTest, RightClickKeepsThePointAndShowsTheMenu)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->pPopupMenuHook = VGRecordMenu;
    gShownMenus = 0;
    // Without a document the point is kept and nothing shows.
    w->ShowContextMenu(321, 123);
    EXPECT_EQ(w->contextMenuX, 321);
    EXPECT_EQ(w->contextMenuY, 123);
    EXPECT_EQ(gShownMenus, 0);

    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    w->ShowContextMenu(400, 300);
    EXPECT_EQ(gShownMenus, 1);
    EXPECT_EQ(gShownTitles.front(), "Cut");
    int x = 0, y = 0;
    // The size of 10 by 10 is small enough that no edge pulls the pop-up back, so the bare shift
    // from the kept point shows. With a character width of 8.05, x would be 400 + 81 = 481.
    w->ComputeContextPopupPos(x, y, 10, 10);
    EXPECT_EQ(x, 400 + int(10 * w->fCharWidthPixels + 0.5));
    EXPECT_EQ(y, 300);
}

TEST_F(ContextMenuTest, GuideMenuOnAGuideThatHitsNoObject)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    w->pPopupMenuHook = VGRecordMenu;
    gShownMenus = 0;
    KDDocumentView& view = *Editor().view;
    KDGuide* guide = new KDGuide;
    guide->bActive = true;
    view.guides.AddHead(guide);
    // No guide under the pointer: no guide menu.
    view.highlightedGuide = nullptr;
    w->ShowGuideContextMenu();
    EXPECT_EQ(gShownMenus, 0);

    // The highlighted guide decides whether a guide menu opens. It is set by hand here, in place
    // of a pointer moving over the guide, and the click then lands where no object is.
    view.highlightedGuide = guide;
    (void)Editor().Popup(5, 5);
    // One menu in total: the earlier call without a highlighted guide added nothing to the count.
    EXPECT_EQ(gShownMenus, 1);
    EXPECT_EQ(gShownTitles, (std::vector<std::string>{"Hide all guide lines", "Delete all guide lines"}));
    LPopupMenu menu;
    menu.Create(w, "");
    // The hook keeps titles only, so the menu is built once more, directly, to read its key text
    // and its enabled state. This one is never shown, and the test releases it itself.
    w->BuildGuideContextMenu(menu);
    EXPECT_EQ(VGMenuItem(menu.hMenu, 10310).label, "Ctrl+H");
    EXPECT_TRUE(VGMenuItem(menu.hMenu, 10311).enabled);
    menu.Release();
    view.highlightedGuide = nullptr;
}

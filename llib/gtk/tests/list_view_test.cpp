// The list view under a real window: rows, cells, selection restore, sorting, column layout
// and widths in the settings, clicks and drags.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "gtktest.h"
#include "llib/gen/settings.h"
#include "llib/gtk/listsorter.h"
#include "llib/gtk/listview.h"
#include "paintcontrol_fixture.h"

namespace {

// Control id of the list under test. The edit and drag handlers get it back, as in "start 100".
const int kList = 100;

// The null title ends the table. The second value is the width in characters, and the last one
// marks the column that takes the width left over by the others.
const LVColDynamicGlobal kThreeColumns[] = {
    {"Name", 12, 0, false},
    {"Size", 8, 1, false},
    {"Kind", 10, 0, true},
    {nullptr, -1, 4, false},
};

// A window with one list of the given columns, 300 x 150 points.
struct ListWindow {
    VGTestWindow w;
    // Both pointers are looked up, not owned: the struct never deletes them.
    LCocoaListViewImpl* view = nullptr;
    LCocoaListViewManager* m = nullptr;

    explicit ListWindow(const LVColDynamicGlobal* cols = kThreeColumns, const char* settings = nullptr,
                        LListFlags flags = LListFlags())
    {
        // The order matters: the list goes into an open window, and LVInit is what gives it a
        // manager, so view and m are read last.
        w.Open();
        w.AddList(kList, flags);
        // MoveControlPixels takes pixels, so the points are multiplied by the scale: at scale 2
        // the list is 600 x 300 pixels.
        double s = LMacWindow::GetBackingScaleFactor(w.hView);
        w.MoveControlPixels(kList, 0, 0, int(300 * s), int(150 * s));
        w.LVInit(kList, cols, settings);
        view = ScrollableControlGetImplById<LCocoaListViewImpl>(w, kList);
        // Stays null when the id finds no list view, which a test can assert before it goes on.
        m = view ? view->manager : nullptr;
    }
    // Lets queued reloads run.
    void Settle()
    {
        // The result is dropped, so a reload that is still queued at the time limit shows only in
        // the expectations that follow.
        VGTestWaitFor([&] { return !m->isReloadQueued(); }, 5000);
    }
    // Reads the texts from the manager in row order, so that a sort, an insert or a deletion can
    // be compared as one vector.
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> out;
        for (int row = 0; row < m->rowCount(); ++row) {
            char text[260];
            m->getItemText(text, row, column);
            out.push_back(text);
        }
        return out;
    }
    bool Realized()
    {
        // Waits for the bin window as well, because the click, drag and hover tests take their
        // coordinates and events from it.
        return VGTestWaitFor([&] {
            return gtk_widget_get_realized(view->widget()) && gtk_tree_view_get_bin_window(GTK_TREE_VIEW(view->widget()));
        });
    }
};

// Returns a new surface whose reference belongs to the caller, who must destroy it.
cairo_surface_t* Picture()
{
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
}

}  // namespace

TEST(ListView, AddRowSpreadsTextsOverColumnsAndRefusesAnEmptyRow)
{
    VG_REQUIRE_GTK();
    // Twelve columns for eleven texts, so that both the last text and the first cell left without
    // one can be checked.
    std::vector<LVColDynamicGlobal> cols;
    static const char* const kTitles[] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11"};
    for (const char* t : kTitles) cols.push_back({t, 4, 0, false});
    // LVInit gets a bare pointer without a length, so the end entry has to be pushed too.
    cols.push_back({nullptr, -1, 4, false});
    ListWindow l(cols.data());
    ASSERT_NE(l.m, nullptr);
    EXPECT_EQ(l.w.LVAddRow(kList, "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9", "t10", nullptr), 0);
    EXPECT_EQ(l.w.LVAddRow(kList, "only", nullptr), 1);
    // The list of texts ends before it begins: no row is added and the answer is -1 instead of a
    // row index.
    EXPECT_EQ(l.w.LVAddRow(kList, nullptr), -1);
    EXPECT_EQ(l.m->rowCount(), 2);
    char text[260];
    l.m->getItemText(text, 0, 10);
    EXPECT_STREQ(text, "t10");
    l.m->getItemText(text, 0, 11);
    EXPECT_STREQ(text, "");
    l.m->getItemText(text, 1, 1);
    EXPECT_STREQ(text, "");
    // The eleventh text is a cell update: it carries the row's first-column data.
    l.m->setItemData(77, 0, 0);
    l.w.LVSetColumnString(kList, 0, 11, "late");
    EXPECT_EQ(l.m->getItemData(0, 11), 77u);
    // Out of range: ignored, nothing lost.
    l.w.LVSetColumnString(kList, 5, 0, "nowhere");
    // The twelve columns have the indices 0 to 11, so 12 is the first one outside.
    l.w.LVSetColumnString(kList, 0, 12, "nowhere");
    EXPECT_EQ(l.m->rowCount(), 2);
    EXPECT_STREQ(l.w.LVGetString(kList, 0, text), "t0");
}

TEST(ListView, InsertRowPlacesOrAppendsAndShowsImageZero)
{
    VG_REQUIRE_GTK();
    ListWindow l;
    cairo_surface_t* a = Picture();
    cairo_surface_t* b = Picture();
    l.m->setIcon(a);
    l.m->setIcon(b);
    l.w.LVAddRow(kList, "first", nullptr);
    l.w.LVAddRow(kList, "second", nullptr);
    struct Case {
        int index;
        const char* text;
        int answer;
        std::vector<std::string> order;
    };
    // The cases build on each other, and each order holds the rows of the case before. Index 2
    // equals the row count and appends. Index 99 lies beyond the four rows and appends as well, so
    // the answer is the real row 4 and not 99.
    const Case cases[] = {
        {2, "appended", 2, {"first", "second", "appended"}},
        {0, "front", 0, {"front", "first", "second", "appended"}},
        {99, "far", 4, {"front", "first", "second", "appended", "far"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(l.w.LVInsertRow(kList, c.index, c.text, "more", nullptr), c.answer);
        EXPECT_EQ(l.Column(0), c.order);
        EXPECT_EQ(l.m->getItemImage(c.answer, 0, false), 0);
        char text[260];
        l.m->getItemText(text, c.answer, 1);
        EXPECT_STREQ(text, "more");
    }
    // As with LVAddRow, an insert without any text is refused, even at a valid index.
    EXPECT_EQ(l.w.LVInsertRow(kList, 0, nullptr), -1);
    // Rows added without an image show none.
    EXPECT_EQ(l.m->getItemImage(1, 0, false), -1);
    // Gives back the references that Picture() handed to this test.
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
}

TEST(ListView, GetStringCutsLongTextsAt259Bytes)
{
    VG_REQUIRE_GTK();
    ListWindow l;
    std::string longText(400, 'x');
    l.w.LVAddRow(kList, longText.c_str(), nullptr);
    char text[260];
    l.w.LVGetString(kList, 0, text);
    // 259 characters and the terminator fill the 260-byte buffer exactly.
    EXPECT_EQ(std::string(text), std::string(259, 'x'));
    // Only row 0 exists. An absent row, and below it an id without a list, answer an empty string
    // and not null, so callers can use the result directly.
    EXPECT_STREQ(l.w.LVGetString(kList, 3, text), "");
    EXPECT_STREQ(l.w.LVGetString(kList + 1, 0, text), "");
}

TEST(ListView, SelectionFollowsItsRowsThroughReloads)
{
    VG_REQUIRE_GTK();
    ListWindow l;
    // From here on a change of selection arrives in w.commands as command 500.
    l.w.HandleLVSelChange(kList, 500);
    for (const char* t : {"a", "b", "c"}) l.w.LVAddRow(kList, t, nullptr);
    // A reload left over from adding the rows runs first, so that the selection is made in a
    // settled view.
    l.Settle();
    l.w.LVSetCurSel(kList, 1);
    EXPECT_EQ(l.w.LVGetFirstSel(kList), 1);
    int sent = 0;
    // Other commands land in the same log, so only entries with the id 500 are counted.
    for (auto& c : l.w.commands) sent += c.first == 500;
    EXPECT_EQ(sent, 1);
    // A row inserted above moves the selected row down; the selection goes with it.
    l.w.LVInsertRow(kList, 0, "z", nullptr);
    l.w.LVAddRow(kList, "y", nullptr);
    l.Settle();
    // The rows are now z, a, b, c, y. The selected b has gone from 1 to 2 because of the insert at
    // the top; the row added at the end moves nothing.
    EXPECT_EQ(l.w.LVGetFirstSel(kList), 2);
    EXPECT_EQ(l.w.LVGetSelCount(kList), 1);
    // Reloads restore without telling the window.
    int after = 0;
    for (auto& c : l.w.commands) after += c.first == 500;
    EXPECT_EQ(after, 1);
    // An index of -1 takes the selection away.
    l.w.LVSetCurSel(kList, -1);
    EXPECT_EQ(l.w.LVGetFirstSel(kList), -1);
    // Selects a row again, so that LVClear has a selection to drop along with the rows.
    l.w.LVSetCurSel(kList, 3);
    l.w.LVClear(kList);
    EXPECT_EQ(l.w.LVGetFirstSel(kList), -1);
    EXPECT_EQ(l.w.LVGetSelCount(kList), 0);
}

namespace {
// Counts the comparisons and leaves the answer to the base class, which shows that the manager
// asks the sorter it was given and does not compare by itself.
struct CountingSorter : LListViewSorter {
    int calls = 0;
    int LVCompareFunc(LListViewSorter* sorter, const char* a, const char* b) override
    {
        ++calls;
        return LListViewSorter::LVCompareFunc(sorter, a, b);
    }
};
}  // namespace

TEST(ListView, SortsInNaturalOrderBothWaysAndKeepsOrderForUnknownKeys)
{
    VG_REQUIRE_GTK();
    ListWindow l;
    for (const char* t : {"file10", "file2", "File1", "file02b"}) l.w.LVAddRow(kList, t, nullptr);
    l.Settle();
    l.w.LVSetCurSel(kList, 0);  // file10
    CountingSorter sorter;
    // The base comparison reads the sort direction through this pointer, so it has to be set
    // before the descending sort.
    sorter.pListManager = l.m;
    l.m->setLvSorter(&sorter);
    l.m->sortRowsUsingColumn(0, true);
    // Digits compare as numbers: 1, 2, 02, 10. The leading zero does not bring file02b ahead of
    // file2, and the capital F does not matter.
    EXPECT_EQ(l.Column(0), (std::vector<std::string>{"File1", "file2", "file02b", "file10"}));
    EXPECT_TRUE(l.m->isSortAscending());
    EXPECT_EQ(l.m->getSortColumn(), 0);
    // file10 was selected as row 0 and ends as row 3; the selection goes with the row and not with
    // the index.
    EXPECT_EQ(l.w.LVGetFirstSel(kList), 3);
    l.m->sortRowsUsingColumn(0, false);
    EXPECT_EQ(l.Column(0), (std::vector<std::string>{"file10", "file02b", "file2", "File1"}));
    EXPECT_GT(sorter.calls, 0);

    const std::vector<std::string> before = l.Column(0);
    // The list has the columns 0 to 2. A sort by column 7 leaves the rows in the descending order
    // of the sort before.
    l.m->sortRowsUsingColumn(7, true);
    EXPECT_EQ(l.Column(0), before);
    l.view->setSortDescriptors({LSortDescriptor{"Bogus", true}});
    EXPECT_EQ(l.Column(0), before);
    // After an unknown identifier the sort column is the column count, here 3, an index that no
    // column has.
    EXPECT_EQ(l.m->getSortColumn(), l.m->columnCount());
}

TEST(ListView, SortsWithoutSorterCaseInsensitiveWithNumbers)
{
    VG_REQUIRE_GTK();
    LListFlags flags;
    flags.bSortableHeader = true;
    // No sorter is set in this test, so the manager has to order the rows with its own comparison.
    ListWindow l(kThreeColumns, nullptr, flags);
    for (const char* t : {"b10", "B9", "a", "b1"}) l.w.LVAddRow(kList, t, "x", nullptr);
    l.Settle();
    l.m->sortRowsUsingColumn(0);
    // 9 is below 10 as a number, and B counts as b. A plain byte comparison would give B9, a, b1,
    // b10.
    EXPECT_EQ(l.Column(0), (std::vector<std::string>{"a", "b1", "B9", "b10"}));
}

TEST(ListView, ColumnWidthsGoToTheSettingsNumberedFromOne)
{
    VG_REQUIRE_GTK();
    const char* section = "ListViewWidthTest";
    {
        // The inner block destroys this window before the second one is made, so the width found
        // there can only have come from the settings.
        ListWindow l(kThreeColumns, section);
        l.m->setColumnWidth(123.25, 0);
        l.m->setColumnWidth(140.5, 2);
        // Hides Size, which leaves Name and Kind as the first and second visible columns.
        l.m->showHideColumn(1, true);
        // Stored with a decimal point whatever the user's locale.
        bool comma = std::setlocale(LC_NUMERIC, "de_DE.utf8") != nullptr;
        // German number format would write 123,25. Where that locale is not installed, setlocale
        // returns null and changes nothing, and the save runs under the current locale.
        l.m->saveColumnWidths(section);
        // The locale belongs to the whole process, so it is put back before other code formats
        // numbers.
        if (comma) std::setlocale(LC_NUMERIC, "C");
    }
    char value[260];
    ASSERT_TRUE(LUserSettingGetString(section, "ColumnWidth1", "", value));
    // 123.25 and 140.5 are exact binary fractions, so the stored digits can be compared character
    // for character.
    EXPECT_STREQ(value, "123.2500000000000000");
    // The hidden column is skipped: the third column is the second visible one.
    ASSERT_TRUE(LUserSettingGetString(section, "ColumnWidth2", "", value));
    EXPECT_STREQ(value, "140.5000000000000000");
    EXPECT_FALSE(LUserSettingTestExists(section, "ColumnWidth3"));
    ListWindow again(kThreeColumns, section);
    EXPECT_DOUBLE_EQ(again.m->getColumnWidth(0), 123.25);
}

TEST(ListView, ColumnLayoutMatchesWholeTitlesAndSharesTheRest)
{
    VG_REQUIRE_GTK();
    // "Name" begins "Names": each definition still finds its own column.
    const LVColDynamicGlobal cols[] = {
        {"Names", 20, 0, false},
        {"Name", 10, 0, false},
        {"Notes", 5, 0, true},
        {nullptr, -1, 4, false},
    };
    ListWindow l(cols);
    ASSERT_TRUE(l.Realized());
    // The width to share out is the widget's allocated width, so the layout has to be finished
    // before LVAdjustColumns reads it.
    ASSERT_TRUE(VGTestSettle());
    l.w.LVAdjustColumns(kList, cols);
    // The identifier is the title, an underscore and the definition's index. The minimum is 8 per
    // character less 12, so 20 characters give 148 and 10 give 68.
    EXPECT_DOUBLE_EQ(l.view->tableColumnWithIdentifier("Names_0")->minWidth, 20 * 8 - 12);
    EXPECT_DOUBLE_EQ(l.view->tableColumnWithIdentifier("Name_1")->minWidth, 10 * 8 - 12);
    // The dynamic column takes what the fixed ones leave.
    double fixed = 20 + std::max(l.m->getColumnWidth(0), 148.0) + 12 + std::max(l.m->getColumnWidth(1), 68.0) + 12;
    double width = gtk_widget_get_allocated_width(l.view->widget());
    // Each column costs its width plus 12, and 20 more are set aside. With both fixed columns at
    // their minimum that is 20 + 160 + 80 = 260, so a widget 300 wide leaves 300 - 260 - 12 = 28
    // for Notes, which is also its minimum of 5 * 8 - 12.
    EXPECT_NEAR(l.m->getColumnWidth(2), std::max(5 * 8.0 - 12, width - fixed - 12), 0.01);
}

TEST(ListView, FindsRowsByTextPrefixAndData)
{
    VG_REQUIRE_GTK();
    ListWindow l;
    l.w.LVAddRow(kList, "Alpha", "one", nullptr);
    l.w.LVAddRow(kList, "Alphabet", "two", nullptr);
    l.w.LVAddRow(kList, "Al", "three", nullptr);
    l.m->setItemData(9, 2, 1);
    // The whole text has to match, so Alpha and Alphabet are passed over although they begin with
    // Al.
    EXPECT_EQ(l.m->findRowWithText("Al", 0, 0), 2);
    // The last argument is the row to start from. A negative one finds nothing, although row 2
    // holds the text.
    EXPECT_EQ(l.m->findRowWithText("Al", 0, -2), -1);
    // The last flag ignores case: "alph" finds Alpha with it and nothing without it.
    EXPECT_EQ(l.m->findRowWithTextPartialMatch("alph", 0, 0, true), 0);
    EXPECT_EQ(l.m->findRowWithTextPartialMatch("alph", 0, 0, false), -1);
    EXPECT_EQ(l.m->findRowWithTextPartialMatch("Alphab", 0, 0, false), 1);
    // A shorter cell never matches a longer search.
    EXPECT_EQ(l.m->findRowWithTextPartialMatch("Alphabets", 0, 0, false), -1);
    // A list of columns to search ends with -1. TWO is found in column 1 of row 1 because the last
    // flag of the call ignores case.
    const int columns[] = {1, 0, -1};
    EXPECT_EQ(l.m->findRowWithText("TWO", columns, 0, false, true), 1);
    EXPECT_EQ(l.m->findRowWithData(9, 1, 0), 2);
    // The search starts past the last row, so the data in row 2 is not reached.
    EXPECT_EQ(l.m->findRowWithData(9, 1, 3), -1);
    // Deletes by whole text as well: Alpha stays, although Alphabet begins with it.
    l.m->deleteRowWithText("Alphabet");
    l.Settle();
    EXPECT_EQ(l.Column(0), (std::vector<std::string>{"Alpha", "Al"}));
}

TEST(ListView, IteratorDeletesKeepTheOtherRowsSelected)
{
    VG_REQUIRE_GTK();
    ListWindow l;
    l.w.HandleLVSelChange(kList, 501);
    for (const char* t : {"r0", "r1", "r2", "r3", "r4"}) l.w.LVAddRow(kList, t, nullptr);
    l.Settle();
    l.view->selectRowIndexes({0, 2, 4}, false);
    // Drops what the selection above has sent, so that only the deletion and the end of the
    // iteration are counted.
    l.w.commands.clear();
    std::vector<NSTreeNode*> selected = l.m->createSelectedRowsArray();
    ASSERT_EQ(selected.size(), 3u);
    // The position counts in the array of selected rows and not in the list: entry 1 of r0, r2, r4
    // is r2.
    LListViewRowIterator it;
    it.position = 1;  // r2, not the lowest selected: r0 must keep its selection
    l.m->deleteRowUsingIterator(&it, &selected);
    EXPECT_EQ(l.Column(0), (std::vector<std::string>{"r0", "r1", "r3", "r4"}));
    // With r2 gone, r4 moves up from row 4 to row 3, and both remaining rows keep their selection.
    EXPECT_EQ(l.view->selectedRowIndexes(), (std::vector<int>{0, 3}));
    EXPECT_TRUE(l.w.commands.empty());
    // The window hears of the change once, here, and not at each deletion. A loop over the
    // selected rows must therefore end with this call.
    l.m->endSelectedRowsIteration(selected);
    int sent = 0;
    for (auto& c : l.w.commands) sent += c.first == 501;
    EXPECT_EQ(sent, 1);
    // Neither a position beyond the four rows nor a null iterator deletes anything, also when no
    // array is passed.
    LListViewRowIterator past;
    past.position = 9;
    l.m->deleteRowUsingIterator(&past, nullptr);
    l.m->deleteRowUsingIterator(nullptr, nullptr);
    EXPECT_EQ(l.m->rowCount(), 4);
}

TEST(ListView, ColumnOperationsAndDropDownMarks)
{
    VG_REQUIRE_GTK();
    ListWindow l;
    // Each entry names a definition: the view shows definition 2 first, then 0 and 1.
    const int order[] = {2, 0, 1};
    l.m->rearrangeColumns(3, order);
    EXPECT_EQ(l.view->tableColumns[0]->identifier, "Kind_2");
    EXPECT_EQ(l.view->tableColumns[1]->identifier, "Name_0");
    // Column indices still name definitions, whatever the view order.
    l.m->setColumnWidth(90, 0);
    EXPECT_DOUBLE_EQ(l.view->tableColumns[1]->width, 90);
    // The -1 ends the table. Entry 7 lies beyond the three columns, and entry 0 marks no column
    // either.
    const int32_t outside[][2] = {{7, 0}, {0, 0}, {-1, 0}};
    l.m->setDropDownColumns(outside);
    for (LOutlineTableColumn* c : l.view->tableColumns) EXPECT_FALSE(c->dropDown);
    const int32_t second[][2] = {{1, 0}, {-1, 0}};
    l.m->setDropDownColumns(second);
    // Entry 1 marks Name_0, which stands second in the view since the columns were rearranged.
    EXPECT_TRUE(l.view->tableColumns[1]->dropDown);
    l.m->setHasCheckboxColumn(true);
    // The check box column goes in front, so the other columns each move up by one position in the
    // view.
    EXPECT_EQ(l.view->tableColumns[0]->identifier, "LV_CHECKBOX_COLUMN");
    l.w.LVAddRow(kList, "x", nullptr);
    l.m->changeCheckState(0, true);
    EXPECT_TRUE(l.m->isRowChecked(0));
    // There is only row 0; a row that does not exist counts as unchecked.
    EXPECT_FALSE(l.m->isRowChecked(5));
}

TEST(ListView, RearrangeBeforeTheListIsInAWindowDoesNothing)
{
    VG_REQUIRE_GTK();
    LCocoaListViewImpl* view = LCocoaListViewImpl::Create(nullptr);
    GtkWidget* widget = view->widget();
    // No container takes the widget, so the test sinks the floating reference and holds it. This
    // keeps the widget's memory valid through gtk_widget_destroy until the unref.
    g_object_ref_sink(widget);
    LCocoaListViewManager* manager = new LCocoaListViewManager(view, kThreeColumns, nullptr, nullptr);
    view->setManager(manager);
    const int order[] = {2, 1, 0};
    manager->rearrangeColumns(3, order);
    EXPECT_EQ(view->tableColumns[0]->identifier, "Name_0");
    gtk_widget_destroy(widget);
    g_object_unref(widget);
}

namespace {
// Writes each call with its arguments as one text, so that order and content are compared
// together.
struct RecordingEdits : LListViewEditHandler {
    std::vector<std::string> log;
    void EvBeginEdit(int id) override { log.push_back("begin " + std::to_string(id)); }
    void EvEndEdit(int id, const char* text) override { log.push_back("end " + std::to_string(id) + " " + text); }
};
}  // namespace

TEST(ListView, EditsAndCheckBoxesReachTheirListenersWithoutChangingTheRows)
{
    VG_REQUIRE_GTK();
    LListFlags flags;
    flags.bEditable = true;
    ListWindow l(kThreeColumns, nullptr, flags);
    for (const char* t : {"a", "b"}) l.w.LVAddRow(kList, t, nullptr);
    l.Settle();
    RecordingEdits edits;
    l.m->setEditHandler(&edits);
    LOutlineTableColumn* name = l.view->tableColumnWithIdentifier("Name_0");
    ASSERT_NE(name, nullptr);
    // The list flag does not open every column for editing: Name_0 takes edits, Size_1 does not.
    EXPECT_TRUE(name->editable);
    EXPECT_FALSE(l.view->tableColumnWithIdentifier("Size_1")->editable);
    // Emits the renderer's own signal in place of a user's edit. The row is given as a path text,
    // so "1" is row b. No editor was opened, which is why the log has an end without a begin.
    g_signal_emit_by_name(name->textRenderer, "edited", "1", "typed");
    EXPECT_EQ(edits.log, (std::vector<std::string>{"end 100 typed"}));
    // The listener decides what the row keeps.
    EXPECT_EQ(l.Column(0), (std::vector<std::string>{"a", "b"}));

    l.m->setHasCheckboxColumn(true);
    l.m->setCheckStateChangeCommand(520);
    LOutlineTableColumn* checks = l.view->tableColumnWithIdentifier(kLVCheckboxColumnID);
    ASSERT_NE(checks, nullptr);
    l.w.commands.clear();
    // Unlike an edited text, the new check state is kept by the row at once, and the window gets
    // the command a single time.
    g_signal_emit_by_name(checks->toggleRenderer, "toggled", "1");
    EXPECT_TRUE(l.m->isRowChecked(1));
    EXPECT_FALSE(l.m->isRowChecked(0));
    ASSERT_EQ(l.w.commands.size(), 1u);
    EXPECT_EQ(l.w.commands[0].first, 520);
    // A hidden check box cannot be clicked.
    l.m->showCheck(0, false);
    // Row 0 is still unchecked, so this signal would check it if its box were showing.
    g_signal_emit_by_name(checks->toggleRenderer, "toggled", "0");
    EXPECT_FALSE(l.m->isRowChecked(0));
}

namespace {
// Builds a button event that the caller must free. gdk_event_free drops a reference to the event's
// window, so one is taken here to balance it.
GdkEvent* Press(GdkWindow* window, GdkEventType type, guint button, guint32 time, double x, double y)
{
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.button = button;
    event->button.time = time;
    event->button.x = x;
    event->button.y = y;
    gdk_event_set_device(event, VGTestPointer());
    return event;
}
}  // namespace

TEST(ListView, DoubleClickPostsClickThenDoubleClickAndUnsetIdsPostNothing)
{
    VG_REQUIRE_GTK();
    ListWindow l;
    for (const char* t : {"a", "b"}) l.w.LVAddRow(kList, t, nullptr);
    l.Settle();
    ASSERT_TRUE(l.Realized());
    l.w.HandleLVDoubleClick(kList, 601);
    l.m->setClickCommand(600);
    GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(l.view->widget()));
    l.w.commands.clear();
    // Only the distances between the times count: 50 ms makes the two presses one double click,
    // and the press of button 3 comes well after it.
    const guint32 t = 100000;
    // GDK reports a double click as press, press, double press. The four events yield just 600 and
    // 601: the second press posts no further click, and button 3 has no command set.
    for (GdkEvent* e : {Press(bin, GDK_BUTTON_PRESS, 1, t, 5, 5), Press(bin, GDK_BUTTON_PRESS, 1, t + 50, 5, 5),
                        Press(bin, GDK_2BUTTON_PRESS, 1, t + 50, 5, 5), Press(bin, GDK_BUTTON_PRESS, 3, t + 2000, 5, 5)}) {
        l.m->getClickHandler()->handleMouseDown(&e->button);
        gdk_event_free(e);
    }
    // A press on the header (another window of the view) posts nothing.
    GdkEvent* header = Press(gtk_widget_get_window(l.view->widget()), GDK_BUTTON_PRESS, 1, t + 5000, 5, 5);
    EXPECT_FALSE(l.m->getClickHandler()->handleMouseDown(&header->button));
    gdk_event_free(header);
    // The commands are posted, so they arrive only after the event loop has run.
    ASSERT_TRUE(VGTestSettle());
    std::vector<int> ids;
    for (auto& c : l.w.commands)
        if (c.first != kCmdWindowReady) ids.push_back(c.first);
    EXPECT_EQ(ids, (std::vector<int>{600, 601}));
}

namespace {
// Moves are not logged, as their number is not part of the order under test.
struct RecordingDrag : LListViewDragHandler {
    std::vector<std::string> log;
    void EvDragDrop(int id, int row) override { log.push_back("drop " + std::to_string(id) + " " + std::to_string(row)); }
    void EvDragStart(int id) override { log.push_back("start " + std::to_string(id)); }
    void EvDragEnd(int id, int, int) override { log.push_back("end " + std::to_string(id)); }
    void EvDragMove(int, int, int) override {}
};
}  // namespace

TEST(ListView, DragEndingAboveOrBelowTheRowsReportsTheEdges)
{
    VG_REQUIRE_GTK();
    ListWindow l;
    for (const char* t : {"a", "b", "c"}) l.w.LVAddRow(kList, t, nullptr);
    l.Settle();
    ASSERT_TRUE(l.Realized());
    ASSERT_TRUE(VGTestSettle());
    RecordingDrag drag;
    l.m->setLvDragHandler(&drag);
    // Where the window manager keeps the window: the ends are given in screen points.
    ASSERT_TRUE(VGTestWaitPlaced(l.w.pNativeWindow));
    GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(l.view->widget()));
    int ox = 0, oy = 0;
    // rectOfRow answers in bin window coordinates and dragEnded takes screen points, so the
    // window's origin is added to each y.
    gdk_window_get_origin(bin, &ox, &oy);
    GdkRectangle row1;
    ASSERT_TRUE(l.view->rectOfRow(1, row1));
    struct Case {
        double y;  // screen y
        int row;
    };
    // A point above the rows reports row 0, the middle of row 1 reports 1, and a point below the
    // last row reports 3, the row count, which stands for the end of the list.
    const Case cases[] = {
        {oy - 10.0, 0},
        {oy + row1.y + row1.height / 2.0, 1},
        {oy + 140.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        drag.log.clear();
        l.m->dragBegan({0});
        // The shared pointer is set only while a drag is running: dragBegan points it at the
        // handler and dragEnded puts it back to null.
        EXPECT_EQ(LListViewDragHandler::pCurrentHandler, &drag);
        l.m->dragEnded(ox + 20, c.y);
        EXPECT_EQ(drag.log, (std::vector<std::string>{"start 100", "drop 100 " + std::to_string(c.row), "end 100"}));
        EXPECT_EQ(LListViewDragHandler::pCurrentHandler, nullptr);
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(ListView, OperationsOnOtherIdsDoNothing)
{
    VG_REQUIRE_GTK();
    VGTestWindow w;
    w.Open();
    w.AddButton(7, "Button");
    w.AddList(kList, LListFlags());
    // No manager yet: data operations do nothing.
    EXPECT_EQ(w.LVAddRow(kList, "a", nullptr), -1);
    // Id 7 is a button. LVInit does not turn it into a list, and the calls after it answer as for
    // an unknown id.
    w.LVInit(7, kThreeColumns);
    EXPECT_EQ(w.LVAddRow(7, "a", nullptr), -1);
    EXPECT_EQ(w.LVGetFirstSel(7), -1);
    EXPECT_EQ(w.LVGetSelCount(99), 0);
    w.LVInit(kList, kThreeColumns);
    EXPECT_EQ(w.LVAddRow(kList, "a", nullptr), 0);
    // Takes the manager away again, so the call that has just answered 0 goes back to -1.
    w.LVDestroy(kList);
    EXPECT_EQ(w.LVAddRow(kList, "a", nullptr), -1);
}

namespace {
struct RecordingHover : LListViewMouseHoverHandler {
    std::vector<std::string> log;
    void EvHoverNone() override { log.push_back("none"); }
    void EvHoverExit() override { log.push_back("exit"); }
    void EvHover(int row, int column, LPoint) override
    {
        log.push_back("hover " + std::to_string(row) + " " + std::to_string(column));
    }
};

// Emits the signal directly on the widget, so the handlers have run when this returns and no event
// loop is needed.
gboolean SendMotion(GtkWidget* view, GdkWindow* window, double x, double y)
{
    GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
    event->motion.window = GDK_WINDOW(g_object_ref(window));
    event->motion.x = x;
    event->motion.y = y;
    gdk_event_set_device(event, VGTestPointer());
    gboolean handled = FALSE;
    g_signal_emit_by_name(view, "motion-notify-event", &event->motion, &handled);
    gdk_event_free(event);
    return handled;
}
}  // namespace

TEST(ListView, HoverReportsTheCellUnderThePointer)
{
    VG_REQUIRE_GTK();
    ListWindow l;
    for (const char* t : {"a", "b"}) l.w.LVAddRow(kList, t, "x", nullptr);
    l.Settle();
    ASSERT_TRUE(l.Realized());
    // The columns get their widths in the frame's layout: the cell is measured after it.
    ASSERT_TRUE(VGTestNextFrame(l.view->widget()));
    RecordingHover hover;
    l.view->setMouseHoverHandler(&hover);
    GdkRectangle cell;
    ASSERT_TRUE(l.view->rectOfCell(1, 1, cell));
    GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(l.view->widget()));
    // Two points in from the left edge and at half height, so the spot belongs to row 1, column 1.
    SendMotion(l.view->widget(), bin, cell.x + 2, cell.y + cell.height / 2.0);
    // Below both rows but still in the view: this counts as no cell and not as leaving the list.
    SendMotion(l.view->widget(), bin, 5, 140);
    // Without a handler the third motion is not reported, so the log ends with two entries.
    l.view->setMouseHoverHandler(nullptr);
    SendMotion(l.view->widget(), bin, cell.x + 2, cell.y + 2);
    EXPECT_EQ(hover.log, (std::vector<std::string>{"hover 1 1", "none"}));
}

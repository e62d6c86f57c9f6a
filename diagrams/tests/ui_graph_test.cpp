// The chart commands of the "Graph" tab: which items a selection enables and how disabled ones
// explain themselves, the visibility toggles and their looks, the kind change with its one undo
// step, the pop-ups under their items, the diagram copied whole, the graph templates and New
// through the template chooser.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "brush.h"
#include "clipboardstream.h"
#include "dialogs/editgraphdatadialog.h"
#include "dialogs/filldialog.h"
#include "dialogs/fontdialog.h"
#include "graphingpanel.h"
#include "operationtypes.h"
#include "../../llib/gtk/tests/keys_testing.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "stroke.h"
#include "ui_documents_testing.h"
#include "ui_edit_testing.h"
#include "ui_graph_testing.h"

namespace {

// EnabledItems reports in this order, so the expected lists in the enabling test must keep it too.
const int kGraphItems[] = {5014, 5012, 5013, 5006, 5010, 5011, 5007, 5008, 5009, 5005};

// The items of kGraphItems enabled now, in that order.
std::vector<int> EnabledItems(const MainDialog& w)
{
    std::vector<int> on;
    for (int id : kGraphItems)
        if (w.IsToolBarItemEnabled(id)) on.push_back(id);
    return on;
}

// A table of two series over two categories.
void SalesTable(LSizedArray<GraphData>& rows)
{
    const char* const cells[3][3] = {{"Categories", "Sales", "Costs"}, {"Q1", "10", "4"}, {"Q2", "7", "9"}};
    // The size is written directly, so the capacity has to be there before the rows are touched.
    rows.SetArrayCapacity(3);
    rows.size = 3;
    for (unsigned r = 0; r < 3; ++r) {
        rows[r].SetLabel(cells[r][0]);
        // The first cell of a row is its label and the others are its values, so values index 0
        // holds column 1. The first row carries the series names in the same way.
        for (unsigned c = 1; c < 3; ++c) rows[r].values.Add(cells[r][c]);
    }
}

// Flattens the chart's table to one line per row, such as "Q1,10,4", so that two tables can be
// compared with a single EXPECT_EQ that also prints the difference.
std::vector<std::string> TableOf(const KDSymbolGraph& chart)
{
    LSizedArray<GraphData> rows;
    chart.ReadGraphData(rows);
    std::vector<std::string> out;
    for (uint64_t r = 0; r < rows.size; ++r) {
        std::string line = rows[r].label;
        for (uint64_t v = 0; v < rows[r].values.GetCount(); ++v) line += std::string(",") + rows[r].values.Get(v);
        out.push_back(line);
    }
    return out;
}

std::string TextOf(const KDObject* o)
{
    // A null object, an object without a text area and a text area without a buffer all read as an
    // empty string, so callers need no checks of their own.
    return o && o->pText && o->pText->text.text.GetBuffer() ? o->pText->text.text.GetBuffer() : "";
}

void SetText(KDObject* o, const char* text)
{
    // An object may have no text area yet. The range from 0 to the full length makes the call
    // replace the old text instead of adding to it.
    if (!o->pText) o->pText = new LRichTextArea;
    o->pText->AlterText(0, o->pText->GetStringLength(), text);
}

int TabCount(const MainDialog& w)
{
    int n = 0;
    for (const LTab* t = w.tabBar.pFirstTab; t; t = t->next) ++n;
    return n;
}

KDSymbolGraph* AsChart(KDObject* o)
{
    // The order matters: the object type must be known to be a symbol before the cast that asks
    // whether it is a graph. Anything else, null included, gives null.
    return o && o->GetObjectType() == kKDObjectTypeSymbol && static_cast<KDSymbol*>(o)->IsGraphSymbol()
               ? static_cast<KDSymbolGraph*>(o)
               : nullptr;
}

}  // namespace

// --- Enabling and the disabled items' texts ---

TEST_F(GraphCommandsTest, TheSelectionDecidesWhichItemsAreEnabled)
{
    if (!Open(false)) GTEST_SKIP() << "no display";
    w->EnableControls();
    // Without a document only the template chooser and the data import stay on, because both can
    // make a document themselves.
    EXPECT_EQ(EnabledItems(*w), (std::vector<int>{5014, 5012})) << "no document";
    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    // The window was opened without a document, so the fixture's editor has to be pointed at the
    // new one by hand before the selection is used.
    editor = &w->currentDocumentWindow->editor;
    ASSERT_TRUE(GraphTab());

    KDSymbolGraph* column = Chart(kGraphColumn, 60, 60);
    KDSymbolGraph* pie = Chart(kGraphPie, 200, 60);
    KDSymbolGraph* doughnut = Chart(kGraphDoughnut, 340, 60);
    KDSymbolGraph* line = Chart(kGraphLine, 60, 200);
    KDSymbolGraph* grouped = Chart(kGraphColumn, 200, 200);
    KDSymbolGraph* locked = Chart(kGraphBar, 340, 200);
    ASSERT_TRUE(column && pie && doughnut && line && grouped && locked);
    locked->bLocked = true;
    // The grouped chart shares a group with a second chart.
    KDSymbolGraph* partner = Chart(kGraphPie, 200, 320);
    // Two charts are grouped so that the tested one gets a parent other than the document, which
    // the assertion below confirms.
    Select({grouped, partner});
    editor->GroupSelected();
    ASSERT_NE(grouped->pParent, &Doc());

    const std::vector<int> all = {5014, 5012, 5013, 5006, 5010, 5011, 5007, 5008, 5009, 5005};
    // Everything except 5007 and 5008, the axis titles and the axis switch, since pies and
    // doughnuts have no axes.
    const std::vector<int> round = {5014, 5012, 5013, 5006, 5010, 5011, 5009, 5005};
    const std::vector<int> none = {5014, 5012};
    // Three rules show in the table. The last chart of the selection decides about the axes, a
    // chart inside a group leaves only the font item on besides the two permanent ones, and one
    // locked chart turns off the items for the whole selection.
    const struct {
        const char* name;
        std::vector<KDObject*> selection;
        std::vector<int> enabled;
    } cases[] = {
        {"nothing selected", {}, none},
        {"a column chart", {column}, all},
        {"a line chart", {line}, all},
        {"a pie chart", {pie}, round},
        {"a doughnut chart", {doughnut}, round},
        // The last top-level chart decides whether the axes' items are on.
        {"a column then a pie", {column, pie}, round},
        {"a pie then a column", {pie, column}, all},
        {"a chart inside a group", {grouped}, {5014, 5012, 5009}},
        {"a locked chart", {locked}, none},
        {"a chart and a locked chart", {column, locked}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KDNode*> nodes;
        // The editor selects nodes of its view, not objects, so each object is first looked up in
        // the view's tree.
        for (KDObject* o : c.selection) nodes.push_back(NodeOf(editor->view->root, o));
        if (nodes.empty())
            editor->ClearSelection();
        else
            editor->SetSelection(nodes.data(), unsigned(nodes.size()));
        // Stops here if the selection was not taken over, so that a wrong selection is not
        // mistaken for a wrong enabling rule.
        ASSERT_EQ(editor->selection.size, c.selection.size());
        w->EnableControls();
        EXPECT_EQ(EnabledItems(*w), c.enabled);
    }
}

TEST_F(GraphCommandsTest, DisabledItemsExplainThemselves)
{
    if (!Open(false)) GTEST_SKIP() << "no display";
    // The commands are tried in three states: no document, an empty document, and a document whose
    // chart is not selected. Only the third uses the text in withObjects; the texts of the first
    // two are built from the tool's name. The Background text is worded differently from the
    // others and is compared exactly.
    const struct {
        int command;
        const char* tool;
        const char* withObjects;
    } cases[] = {
        {5013, "Edit Data", "Add or select a graph from the diagram to use the Edit Data tool"},
        {5011, "Value", "Add or select a graph from the diagram to use the Value tool"},
        {5010, "Key", "Add or select a graph from the diagram to use the Key tool"},
        {5007, "Axis", "Add or select a graph from the diagram to use the Axis tool"},
        {5006, "Title", "Add or select a graph from the diagram to use the Title tool"},
        {5008, "Switch", "Add or select a graph from the diagram to use the Switch tool"},
        {5009, "Font", "Add or select a graph from the diagram to use the Font tool"},
        {5005, "Background", "Add or select a graph to the diagram to use the Background tool"},
    };
    w->EnableControls();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        uidoc::AlertAnswers answers({"Cancel"});
        w->Command(c.command, 0);
        EXPECT_TRUE(answers.Saw("Tool Not Enabled", std::string("Open an existing project or add a new diagram to "
                                                                 "start using the ") + c.tool + " tool"));
    }
    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    editor = &w->currentDocumentWindow->editor;
    ASSERT_TRUE(GraphTab());
    w->EnableControls();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " in an empty document");
        w->Command(c.command, 0);
        EXPECT_EQ(TipText(w->catalogueTip), std::string("Click and drag the graph to the diagram to use the ") +
                                                c.tool + " tool");
        // The tip is hidden after each case so that the next case cannot pass on text left over
        // from this one.
        w->BubbleTipHide(w->catalogueTip);
    }
    KDSymbolGraph* chart = Chart(kGraphColumn);
    ASSERT_NE(chart, nullptr);
    Select({});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " with nothing selected");
        // The explanation is only due for a disabled item, so the case first makes sure that the
        // item is off.
        ASSERT_FALSE(w->IsToolBarItemEnabled(c.command));
        w->Command(c.command, 0);
        EXPECT_EQ(TipText(w->bubbleTip), c.withObjects);
    }
    // After all those commands no dialog may exist and the keys must still be visible: a disabled
    // item explains itself and does nothing else.
    EXPECT_EQ(w->pFontDialog, nullptr);
    EXPECT_EQ(w->pFillDialog, nullptr);
    EXPECT_EQ(w->pGraphDataDialog, nullptr);
    EXPECT_TRUE(chart->AreKeysVisible());
}

// --- The toggles ---

TEST_F(GraphCommandsTest, TogglesHideWhatTheChartShowsAndTheItemOffersToShowIt)
{
    if (!Open()) GTEST_SKIP() << "no display";
    // Pointers to members let one loop drive three commands. Each row names the chart's setter and
    // getter, the main window's flag, and the image and tip for both states. The dark image is the
    // light one plus 10, as in 533 and 543.
    const struct {
        int command;
        const char* name;
        void (KDSymbolGraph::*show)(bool);
        bool (KDSymbolGraph::*visible)();
        bool MainDialog::*flag;
        int onImage, onDark;
        const char* onTip;
        int offImage, offDark;
        const char* offTip;
    } cases[] = {
        {5011, "values", &KDSymbolGraph::ShowValues, &KDSymbolGraph::AreValuesVisible, &MainDialog::bGraphValues, 533,
         543, "Hide Values", 534, 544, "Show Values"},
        {5010, "keys", &KDSymbolGraph::ShowKeys, &KDSymbolGraph::AreKeysVisible, &MainDialog::bGraphKeys, 531, 541,
         "Hide keys", 532, 542, "Show keys"},
        {5007, "axis titles", &KDSymbolGraph::ShowAxisTitles, &KDSymbolGraph::AreAxisTitlesVisible,
         &MainDialog::bGraphAxisTitles, 526, 536, "Hide axis titles", 527, 537, "Show axis titles"},
    };
    const bool dark = w->IsDarkThemeOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KDSymbolGraph* chart = Chart(kGraphColumn);
        ASSERT_NE(chart, nullptr);
        (chart->*c.show)(true);
        // The flag is first set wrong on purpose. If it is true after the selection, the selection
        // must have refreshed it from the chart.
        w->*c.flag = false;
        Select({chart});
        // The flag and the look follow the selected chart.
        EXPECT_TRUE(w->*c.flag);
        EXPECT_EQ(Image(c.command), dark ? c.onDark : c.onImage);
        EXPECT_EQ(Tip(c.command), c.onTip);
        // Marked as saved so that the command's change to the document can be seen. The same trick
        // is used in the tests below.
        Doc().bSaved = true;
        w->Command(c.command, 0);
        // The item's image and tip are read only after the controls have been updated for the
        // chart's new state.
        w->EnableControls();
        EXPECT_FALSE((chart->*c.visible)());
        EXPECT_FALSE(w->*c.flag);
        EXPECT_EQ(Image(c.command), dark ? c.offDark : c.offImage);
        EXPECT_EQ(Tip(c.command), c.offTip);
        EXPECT_FALSE(Doc().bSaved);
        // A toggle changes the document, so it counts as unsaved, yet it adds nothing to the undo
        // list; pressing the item again is the way back.
        EXPECT_EQ(Steps(), 0) << "no undo step";
        w->Command(c.command, 0);
        EXPECT_TRUE((chart->*c.visible)());
    }
}

TEST_F(GraphCommandsTest, SwitchSwapsTheAxesBothWaysWithoutAnUndoStep)
{
    if (!Open()) GTEST_SKIP() << "no display";
    KDSymbolGraph* chart = Chart(kGraphColumn);
    ASSERT_NE(chart, nullptr);
    Select({chart});
    ASSERT_FALSE(chart->AreAxesSwitched());
    Doc().bSaved = true;
    w->Command(5008, 0);
    EXPECT_TRUE(chart->AreAxesSwitched());
    EXPECT_FALSE(Doc().bSaved);
    // A second press has to restore the first state exactly, because with no undo step the command
    // is its own reverse.
    w->Command(5008, 0);
    EXPECT_FALSE(chart->AreAxesSwitched());
    EXPECT_EQ(Steps(), 0);
}

TEST_F(GraphCommandsTest, TitleStartsEditingTheChartsText)
{
    if (!Open()) GTEST_SKIP() << "no display";
    KDSymbolGraph* chart = Chart(kGraphColumn);
    ASSERT_NE(chart, nullptr);
    Select({chart});
    // Checked first, so that the operation found after the command is known to come from it.
    ASSERT_EQ(editor->operation, nullptr);
    w->Command(5006, 0);
    ASSERT_NE(editor->operation, nullptr);
    EXPECT_TRUE(editor->operation->IsCapturingKeys());
    // Ends the text editing that the command began, so that no operation is still running when the
    // test closes its window.
    editor->FinishOperation();
}

// --- Another kind of chart ---

TEST_F(GraphCommandsTest, ColumnToPieKeepsWhatTheChartShowsAndOneUndoBringsTheColumnBack)
{
    if (!Open()) GTEST_SKIP() << "no display";
    LSizedArray<GraphData> rows;
    SalesTable(rows);
    KDSymbolGraph* column = Chart(kGraphColumn, 130, 95, &rows);
    ASSERT_NE(column, nullptr);
    SetText(column, "Quarterly");
    // The chart holds its brush and stroke by plain pointers, so the old ones are deleted before
    // they are replaced or they would leak.
    delete column->pFillBrush;
    column->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x1000, 0x8000, 0x2000, 200));
    delete column->pStroke;
    column->pStroke = new KDStroke;
    column->pStroke->fWidth = 0.7f;
    column->pStroke->nDash = 2;
    column->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0xFFFF, 0, 0, 255));
    // One colour for each of the table's two series.
    const LGuiColorAlpha colours[2] = {LGuiColorAlpha(0x1111, 0x2222, 0x3333, 255),
                                       LGuiColorAlpha(0x4444, 0x5555, 0x6666, 255)};
    column->WriteGraphColor(colours, 2);
    column->ShowValues(true);
    column->ShowKeys(false);
    editor->UpdateDocument();
    // Taken before the change, as the reference for both the new pie and the column that undo
    // brings back. It has three rows, the series names and two categories.
    const std::vector<std::string> table = TableOf(*column);
    ASSERT_EQ(table.size(), 3u);
    Select({column});
    w->nGraphType = 0;  // as the context menu records it for a column chart

    w->Command(5052, 0);
    const std::vector<KDObject*> after = TopLevel();
    ASSERT_EQ(after.size(), 1u);
    KDSymbolGraph* pie = AsChart(after[0]);
    ASSERT_NE(pie, nullptr);
    // The change makes a new object and does not alter the old one, so everything checked below
    // has to have been carried over.
    ASSERT_NE(pie, column);
    EXPECT_TRUE(KDIsSymbolOfKind(pie, 35, kGraphPie));
    EXPECT_EQ(TableOf(*pie), table);
    LSizedArray<LGuiColorAlpha> read;
    pie->ReadGraphColor(read);
    // The pie may hold more colours than were written. Only the first two have to match.
    ASSERT_GE(read.size, 2u);
    EXPECT_TRUE(read[0] == colours[0] && read[1] == colours[1]);
    EXPECT_EQ(TextOf(pie), "Quarterly");
    ASSERT_NE(pie->pFillBrush, nullptr);
    ASSERT_EQ(pie->pFillBrush->GetBrushType(), kKDBrushSolid);
    EXPECT_TRUE(static_cast<KDSolidBrush*>(pie->pFillBrush)->colour == LGuiColorAlpha(0x1000, 0x8000, 0x2000, 200));
    ASSERT_NE(pie->pStroke, nullptr);
    EXPECT_FLOAT_EQ(pie->pStroke->fWidth, 0.7f);
    EXPECT_EQ(pie->pStroke->nDash, 2);
    EXPECT_FLOAT_EQ(pie->vPosition.x, 130);
    EXPECT_FLOAT_EQ(pie->vPosition.y, 95);
    EXPECT_TRUE(pie->AreValuesVisible());
    EXPECT_FALSE(pie->AreKeysVisible());
    EXPECT_EQ(editor->selection.size, 0u);
    // Removing the column and adding the pie have to count as one step, or a single undo would
    // leave the document half changed.
    EXPECT_EQ(Steps(), 1);
    EXPECT_FALSE(Doc().bSaved);

    w->CmUndo();
    std::vector<KDObject*> undone = TopLevel();
    ASSERT_EQ(undone.size(), 1u);
    // The same object comes back, not a copy of it. The undo list therefore has to keep the
    // removed column alive, and redo likewise returns the same pie.
    EXPECT_EQ(undone[0], column);
    EXPECT_EQ(TableOf(*column), table);
    EXPECT_EQ(TextOf(column), "Quarterly");
    w->CmRedo();
    undone = TopLevel();
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_EQ(undone[0], pie);
}

TEST_F(GraphCommandsTest, ALockedOrGroupedChartGetsTheNewChartAndLosesNothing)
{
    if (!Open()) GTEST_SKIP() << "no display";
    KDSymbolGraph* locked = Chart(kGraphColumn, 60, 60);
    KDSymbolGraph* grouped = Chart(kGraphLine, 220, 60);
    KDSymbolGraph* partner = Chart(kGraphLine, 220, 200);
    ASSERT_TRUE(locked && grouped && partner);
    Select({grouped, partner});
    editor->GroupSelected();
    KDObject* group = grouped->pParent;
    ASSERT_NE(group, &Doc());
    // A locked chart may not be replaced and a grouped one must not be torn from its group, so in
    // both cases the command adds a new chart and leaves the old one alone.
    locked->bLocked = true;
    const struct {
        const char* name;
        KDSymbolGraph* chart;
        int command;
        unsigned kind;
    } cases[] = {{"locked", locked, 5054, kGraphLine}, {"grouped", grouped, 5055, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, because each adds a chart. The locked chart and the group
        // make two, then there are three, then four.
        const size_t before = TopLevel().size();
        Select({c.chart});
        ASSERT_EQ(editor->selection.size, 1u);
        // -1 matches no kind, so the command cannot be skipped as a change to the kind the chart
        // already has.
        w->nGraphType = -1;
        w->Command(c.command, 0);
        const std::vector<KDObject*> after = TopLevel();
        ASSERT_EQ(after.size(), before + 1);
        // The new chart comes last among the top-level objects.
        EXPECT_TRUE(KDIsSymbolOfKind(after.back(), 35, c.kind));
        EXPECT_NE(c.chart->pParent, nullptr);
    }
    // Both charts and the partner must still hang where they were before the two commands.
    EXPECT_EQ(locked->pParent, &Doc());
    EXPECT_EQ(grouped->pParent, group);
    EXPECT_EQ(partner->pParent, group);
}

TEST_F(GraphCommandsTest, TheRecordedKindOrAnotherSelectionChangesNothing)
{
    if (!Open()) GTEST_SKIP() << "no display";
    KDSymbolGraph* pie = Chart(kGraphPie, 60, 60);
    KDSymbolGraph* other = Chart(kGraphDoughnut, 220, 60);
    ASSERT_TRUE(pie && other);
    Select({pie});
    // 2 is the recorded number of the pie, the kind that command 5052 asks for, so there is
    // nothing to change.
    w->nGraphType = 2;
    w->Command(5052, 0);
    // Here the kind does differ from the recorded one, but two charts are selected, and the
    // command acts only on a single one.
    Select({pie, other});
    w->nGraphType = 2;
    w->Command(5053, 0);
    const std::vector<KDObject*> all = TopLevel();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], pie);
    EXPECT_EQ(all[1], other);
    EXPECT_EQ(Steps(), 0);
}

// --- The pop-ups ---

TEST_F(GraphCommandsTest, FontAndFillOpenUnderTheirItemsAtTheirSizes)
{
    // The pop-ups close when they lose the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    if (!Open()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(VGTestWaitMainActive(*w));
    KDSymbolGraph* chart = Chart(kGraphColumn);
    ASSERT_NE(chart, nullptr);
    Select({chart});
    // Sizes in points are multiplied by this factor to get the pixels that the window reports.
    const double s = w->GetBackingScaleFactor();
    for (int item : {5009, 5005}) {
        SCOPED_TRACE(item);
        w->Command(item, 0);
        // Both dialogs are checked by the same code: they derive from the same pop-up class and
        // differ only in the page they hold.
        LModelessDialog* popup = item == 5009 ? w->pFontDialog : w->pFillDialog;
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->IsWindowValid());
        KDStylePage* page = static_cast<KDStylePopup*>(popup)->pPage;
        ASSERT_NE(page, nullptr);
        int cw = 0, ch = 0;
        popup->GetClientSize(cw, ch);
        EXPECT_EQ(cw, int(std::lround(320 * s)));
        // The width is fixed at 320 points, while the height is whatever the page computes for
        // itself.
        EXPECT_EQ(ch, page->ComputeHeightPixels());
        int ex = 0, ey = 0, x = 0, y = 0;
        // The expected place depends on the pop-up's real width, so it is worked out after the
        // client size has been read.
        w->ComputeToolBarPopupPos(item, ex, ey, cw);
        // Windows stand on whole toolkit pixels: at scale 2 an odd pixel moves by one. The
        // position is the window manager's once it has met the request.
        ASSERT_TRUE(VGTestWaitPlaced(popup->pNativeWindow));
        ASSERT_TRUE(popup->IsWindowValid()) << "the pop-up closed";
        popup->GetWindowPosition(x, y);
        // The tolerance is 0 at scale 1, so the place must be exact there, and one pixel at scale
        // 2.
        EXPECT_NEAR(x, ex, s - 1);
        EXPECT_NEAR(y, ey, s - 1);
        // The Graph tab stays current.
        EXPECT_EQ(w->GetCurrentTab(), 4);
    }
    // Opening one closes the other.
    EXPECT_FALSE(w->pFontDialog->IsWindowValid());
    w->CloseModeless();
    VGRunAtScaleTwo();
}

TEST_F(GraphCommandsTest, TheDataPopupIsEightHundredPointsWideAboveItsItem)
{
    // Away from the screen's edges, so that the pop-up stands where it is put.
    if (!Open(true, [](MainDialog&) {
            static const char* const kPlace[][2] = {
                {"X", "300"}, {"Y", "40"}, {"Width", "1300"}, {"Height", "700"}, {"Maximized", "0"}};
            for (const auto& kv : kPlace) (void)LUserSettingSetString("MainWindow", kv[0], kv[1]);
        }))
        GTEST_SKIP() << "no display";
    KDSymbolGraph* chart = Chart(kGraphColumn);
    ASSERT_NE(chart, nullptr);
    Select({chart});
    w->Command(5013, 0);
    ASSERT_NE(w->pGraphDataDialog, nullptr);
    ASSERT_TRUE(w->pGraphDataDialog->IsWindowValid());
    KDEditGraphDataDialog* dialog = static_cast<KDEditGraphDataDialog*>(w->pGraphDataDialog);
    EXPECT_EQ(dialog->pChart, chart);
    EXPECT_EQ(dialog->pEditor, editor);
    // The chart's data is edited with at most twelve categories and twelve series.
    EXPECT_EQ(dialog->nCategoryLimit, 12u);
    EXPECT_EQ(dialog->nSeriesLimit, 12u);
    const double s = w->GetBackingScaleFactor();
    int cw = 0, ch = 0;
    dialog->GetClientSize(cw, ch);
    EXPECT_EQ(cw, int(800 * s));
    // The 34 points are cut to whole pixels before they are multiplied, so the result can differ
    // from scaling the total. At a factor of 1.25 it is 24 * 42 = 1008, not 1020.
    EXPECT_EQ(ch, 24 * int(34 * s));
    int ex = 0, ey = 0, x = 0, y = 0;
    // The pop-up is lined up with item 5014 although 5013 opens it, and then raised by the height
    // of the tool bar so that it stands above the items.
    w->ComputeToolBarPopupPos(5014, ex, ey, cw);
    ey -= w->GetTabbedToolBarHeight();
    // The window manager frames the window once it is mapped: once it has placed it, the frame,
    // title bar included, stands at the point asked for. Read while the manager is still
    // framing, the position can be either side of the frame.
    ASSERT_TRUE(VGTestWaitPlaced(dialog->pNativeWindow));
    dialog->GetWindowPosition(x, y);
    // A pop-up that would stand off the screen is kept on it.
    GdkRectangle area;
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_display_get_default(),
                                                                gtk_widget_get_window(dialog->pNativeWindow)),
                             &area);
    RECT frame{};
    dialog->GetWindowRect(frame);
    // The place is compared only if the whole frame fits there; otherwise the pop-up was moved and
    // no fixed position can be expected. The work area is in toolkit pixels and is scaled to match
    // the window's pixels.
    if (ex >= 0 && ey >= 0 && ey + (frame.bottom - frame.top) <= (area.y + area.height) * s) {
        EXPECT_NEAR(x, ex, s - 1);
        EXPECT_NEAR(y, ey, s - 1);
    }
    // A second opening replaces it.
    w->Command(5013, 0);
    EXPECT_NE(w->pGraphDataDialog, dialog);
    // The old dialog object is still read after its window has closed, so closing the window must
    // not free the object at once.
    EXPECT_FALSE(dialog->IsWindowValid());
    w->CloseModeless();
    VGRunAtScaleTwo();
}

// --- The diagram on the clipboard ---

TEST_F(GraphCommandsTest, CopyChartCopiesTheWholeDiagramAndNothingFromAnEmptyOne)
{
    // The clipboard is the display's: no other test program may take it in between.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    if (!Open()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(VGTestWaitMainActive(*w));
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    w->Command(1012, 0);
    // With nothing in the document the command must put nothing on the clipboard.
    EXPECT_EQ(w->nClipboardBytes, 0u);
    KDSymbolGraph* chart = Chart(kGraphColumn, 60, 60);
    KDSymbolGraph* pie = Chart(kGraphPie, 220, 60);
    ASSERT_TRUE(chart && pie);
    SetText(pie, "Share");
    // Only one of the two charts is selected, yet both have to arrive: the command ignores the
    // selection.
    Select({chart});
    w->Command(1012, 0);
    ASSERT_GT(w->nClipboardBytes, 0u);
    // Pasting into a separate document shows that the copied bytes are complete on their own and
    // need nothing from the document they came from.
    KDDocumentManager other;
    LSizedArray<KDObject*> pasted;
    ASSERT_EQ(KDPasteObjectsFromBuffer(&other, w->pClipboardBytes, w->nClipboardBytes, Vec2<float>(), pasted),
              kKDPasteDone);
    ASSERT_EQ(pasted.size, 2u);
    EXPECT_TRUE(KDIsSymbolOfKind(pasted[0], 35, kGraphColumn));
    EXPECT_TRUE(KDIsSymbolOfKind(pasted[1], 35, kGraphPie));
    EXPECT_EQ(TextOf(pasted[1]), "Share");
}

// --- Data from a file ---

TEST_F(GraphCommandsTest, ImportDataMakesADocumentWhenNoneIsOpenAndArmsTheColumnChart)
{
    if (!Open(false)) GTEST_SKIP() << "no display";
    ASSERT_NE(w->pGraphingPanel, nullptr);
    const std::string csv = documentsFolder + "/sales.csv";
    // The stream is a temporary that closes at the end of this statement, so the file is fully
    // written before the import reads it.
    std::ofstream(csv) << "Categories,Jan,Feb\nNorth,3,5\nSouth,4,1\n";

    // A cancelled panel makes nothing.
    {
        uidoc::PanelAnswers panels;
        w->Command(5012, 0);
        EXPECT_EQ(panels.seen.size(), 1u);
    }
    EXPECT_EQ(w->currentDocumentWindow, nullptr);

    {
        uidoc::PanelAnswers panels;
        panels.steps.push_back(uidoc::OpenStep(csv));
        uidoc::AlertAnswers alerts;
        w->Command(5012, 0);
        EXPECT_TRUE(alerts.seen.empty());
    }
    KDDocumentWindow* made = w->currentDocumentWindow;
    ASSERT_NE(made, nullptr);
    // The import places nothing. It only arms the operation that will create the chart, so the
    // document is still empty.
    EXPECT_EQ(made->editor.document->pFirstChild, nullptr);
    auto* armed = dynamic_cast<CreateSymbolOperation*>(made->editor.operation);
    ASSERT_NE(armed, nullptr);
    // The operation has to carry the library's own column factory, because that is the object into
    // which the file's table was loaded.
    EXPECT_EQ(armed->factory, KDSymbolLibrary::GetFactory(35, kGraphColumn));
    auto* column = dynamic_cast<KDSymbolGraphFactory*>(KDSymbolLibrary::GetFactory(35, kGraphColumn));
    ASSERT_NE(column, nullptr);
    // The factory holds the file's table as the reader gives it.
    LSizedArray<GraphData> expected;
    LStringLongTemplate<char> message;
    // The expected table comes from the same reader, so this test covers the way from file to
    // factory and not the parsing.
    ASSERT_TRUE(KDReadGraphCSVFile(csv.c_str(), expected, message));
    ASSERT_EQ(column->arRows.size, expected.size);
    for (uint64_t r = 0; r < expected.size; ++r) {
        EXPECT_STREQ(column->arRows[r].label, expected[r].label);
        ASSERT_EQ(column->arRows[r].values.GetCount(), expected[r].values.GetCount());
        for (uint64_t v = 0; v < expected[r].values.GetCount(); ++v)
            EXPECT_STREQ(column->arRows[r].values.Get(v), expected[r].values.Get(v));
    }
    // The factory belongs to the library and outlives this window. Without clearing its table, the
    // next column chart made by any test in the process would start with the sales data.
    column->LoadGraphData(nullptr, 0);
    made->editor.CancelOperation();

    // With a document open, no new one is made.
    {
        uidoc::PanelAnswers panels;
        panels.steps.push_back(uidoc::OpenStep(csv));
        w->Command(5012, 0);
    }
    EXPECT_EQ(w->currentDocumentWindow, made);
    EXPECT_EQ(TabCount(*w), 1);
    // The second import filled the factory again, so it has to be cleared again.
    column->LoadGraphData(nullptr, 0);
}

// --- Graph templates and New ---

TEST_F(GraphCommandsTest, GraphTemplatesOpenInANewTabWithTheLastChartSelectedOnlyForCharts)
{
    if (!Open(false)) GTEST_SKIP() << "no display";
    const std::string charts = WriteTemplate("Sales_1.0.vgd", 35, {kGraphColumn, kGraphPie, kGraphLine});
    // This template also holds charts, but its catalogue is 2 and not 35. It shows that the
    // catalogue decides about the selection, not the contents.
    const std::string other = WriteTemplate("Flow_1.0.vgd", 2, {kGraphColumn, kGraphPie});
    GraphChooserAnswer chooser;
    chooser.ExpectCancelMakesNothing(*w, 5014, false, 20);

    chooser.path = charts;
    w->Command(5014, 0);
    KDDocumentWindow* first = w->currentDocumentWindow;
    ASSERT_NE(first, nullptr);
    editor = &first->editor;
    std::vector<KDObject*> all = TopLevel();
    ASSERT_EQ(all.size(), 3u);
    // Just the last of the three charts is selected, ready for the chart commands.
    ASSERT_EQ(editor->selection.size, 1u);
    EXPECT_EQ(editor->selection[0]->object, all[2]);
    EXPECT_STREQ(first->path, "") << "a template keeps no path";
    EXPECT_TRUE(w->IsToolBarItemEnabled(6000));

    chooser.path = other;
    w->Command(5014, 0);
    ASSERT_NE(w->currentDocumentWindow, first);
    editor = &w->currentDocumentWindow->editor;
    EXPECT_EQ(TopLevel().size(), 2u);
    EXPECT_EQ(editor->selection.size, 0u);
    EXPECT_EQ(TabCount(*w), 2);

    // A file that is no document: the alert, and the new empty document stays.
    const std::string broken = documentsFolder + "/Broken_1.0.vgd";
    // The bytes are no valid header, so loading fails after the new document has already been
    // made.
    std::ofstream(broken) << "not a diagram";
    chooser.path = broken;
    {
        uidoc::AlertAnswers answers;
        w->Command(5014, 0);
        EXPECT_TRUE(answers.Saw("Error", "File " + broken + " can not be opened."));
    }
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    editor = &w->currentDocumentWindow->editor;
    EXPECT_EQ(Doc().pFirstChild, nullptr);
    // The failed load still leaves its empty tab behind, next to the two from the good templates.
    EXPECT_EQ(TabCount(*w), 3);
}

TEST_F(GraphCommandsTest, NewAsksTheChooserAndLoadsTheTemplateUnderTheNewName)
{
    if (!Open(false)) GTEST_SKIP() << "no display";
    const std::string charts = WriteTemplate("Sales_1.0.vgd", 35, {kGraphColumn, kGraphPie});
    GraphChooserAnswer chooser;
    chooser.ExpectCancelMakesNothing(*w, 1001, true, 0);

    chooser.path = "";
    w->Command(1001, 0);
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    editor = &w->currentDocumentWindow->editor;
    EXPECT_EQ(Doc().pFirstChild, nullptr) << "the blank entry";

    // The chooser wrote the graphs' catalogue; the new document takes it and its last chart is
    // selected.
    (void)LUserSettingSetString("Settings", "CurrentCatalogType", "35");
    chooser.path = charts;
    w->Command(1001, 0);
    KDDocumentWindow* loaded = w->currentDocumentWindow;
    ASSERT_NE(loaded, nullptr);
    editor = &loaded->editor;
    const std::vector<KDObject*> all = TopLevel();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(Doc().nCatalogueType, 35);
    ASSERT_EQ(editor->selection.size, 1u);
    EXPECT_EQ(editor->selection[0]->object, all[1]);
    EXPECT_STREQ(loaded->path, "");
    // The tab shows the new document's name, not the template's.
    const LTab* tab = w->tabBar.GetTabAtIndex(unsigned(w->tabBar.GetSelectedTabIndex()));
    ASSERT_NE(tab, nullptr);
    // A tab without a text buffer counts as having an empty name, which then fails the check below
    // and does not crash.
    const std::string name = tab->text.GetBuffer() ? tab->text.GetBuffer() : "";
    EXPECT_NE(name.find("Untitled_"), std::string::npos) << name;
}

TEST_F(GraphCommandsTest, ATemplateOfALaterVersionAsksFirstAndCancelKeepsTheBlankDocument)
{
    if (!Open(false)) GTEST_SKIP() << "no display";
    struct Case {
        int command;
        int version;
        const char* answer;
        bool loads;
    };
    // Version 5 loads without a question and 6 is the first that asks, so the two sit on either
    // side of the limit. Cancel is tried through New and through the template command, which must
    // behave alike.
    const Case cases[] = {
        {1001, 5, "Continue", true}, {1001, 6, "Continue", true}, {1001, 6, "Cancel", false}, {5014, 7, "Cancel", false}};
    GraphChooserAnswer chooser;
    chooser.ok = true;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " version " + std::to_string(c.version) + " " + c.answer);
        // The counter gives each case a file of its own, such as Later0_1.0.vgd, so no case sees a
        // header patched by an earlier one.
        chooser.path = WriteTemplate(("Later" + std::to_string(n++) + "_1.0.vgd").c_str(), 35, {kGraphColumn});
        std::string bytes = uidoc::ReadFile(chooser.path);
        // The two bytes written next are at offsets 10 and 11, so the file has to be longer than
        // that. Version 6 is stored as 6 followed by 0.
        ASSERT_GT(bytes.size(), 12u);
        bytes[10] = char(c.version & 0xFF);  // the header's application version, little endian
        bytes[11] = char(c.version >> 8);
        ASSERT_TRUE(uidoc::WriteFile(chooser.path, bytes));
        const int tabs = TabCount(*w);
        uidoc::AlertAnswers answers({c.answer});
        w->Command(c.command, 0);
        const std::string question = "File \"" + chooser.path +
                                     "\" was created by a later version of Vellumgraph. It may not be loaded "
                                     "correctly. Do you want to continue?";
        // Compared in both directions: the question must appear from version 6 on and must not
        // appear for version 5, where the prepared answer stays unused.
        EXPECT_EQ(answers.Saw("Warning", question), c.version >= 6);
        // Cancel counts as a template that cannot be read: the alert, and the new document stays empty.
        EXPECT_EQ(answers.Saw("Error", "File " + chooser.path + " can not be opened."), !c.loads);
        // The tab is made before the template is read, so even a cancelled load adds one.
        EXPECT_EQ(TabCount(*w), tabs + 1);
        ASSERT_NE(w->currentDocumentWindow, nullptr);
        editor = &w->currentDocumentWindow->editor;
        EXPECT_EQ(TopLevel().size(), c.loads ? 1u : 0u);
    }
}

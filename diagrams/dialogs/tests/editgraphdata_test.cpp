// The chart data dialog and its command: the fields a column chart and a pie open with, the
// validation messages at their inputs, the category and series lists, OK with and without a
// change, undo and redo of table, colours and axis titles, the window's size and layout, the
// label inputs' byte limit, and a chart that leaves its document behind the open window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../llib/gtk/tests/paintcontrol_fixture.h"
#include "../../catalogues/tests/graph_fixture.h"
#include "../../tests/editortest.h"
#include "../../tests/uitest.h"
#include "dialogs/colorcontrols.h"
#include "dialogs/editgraphdatadialog.h"
#include "llib/gtk/tooltip.h"
#include "documentwindow.h"
#include "editor.h"

namespace {

// The dialog with what the tests read of it.
class GraphDataDialog : public KDEditGraphDataDialog {
public:
    using KDEditGraphDataDialog::KDEditGraphDataDialog;
    // Looks the id up under the dialog's own view. The result can be null, which is why the
    // helpers below test it before they ask GTK anything.
    GtkWidget* Control(int id) const { return LWindow::GetControlHandle(hView, id); }
    // An id without a control counts as disabled, so a plain EXPECT_FALSE cannot tell a missing
    // control from a disabled one. This is the widget's own sensitive flag; an insensitive parent
    // does not change it.
    bool Enabled(int id) const { return Control(id) && gtk_widget_get_sensitive(Control(id)); }
    // As with Enabled, a missing control gives false and the flag is the widget's own, whether or
    // not its parents are shown.
    bool Visible(int id) const { return Control(id) && gtk_widget_get_visible(Control(id)); }
    std::string Text(int id)
    {
        LStringLongTemplate<char> text;
        GetEditText(id, text);
        return text.GetBuffer();
    }
    std::string Tooltip(int id) const
    {
        // GTK returns a newly allocated copy of the tooltip, or null when there is none. It is
        // copied into the string before g_free, which accepts null.
        gchar* tip = Control(id) ? gtk_widget_get_tooltip_text(Control(id)) : nullptr;
        std::string out = tip ? tip : "";
        g_free(tip);
        return out;
    }
    // Empty when the dialog holds no bubble tip, so a comparison with an expected message fails
    // cleanly instead of reading through null.
    std::string Tip() const { return bubbleTip.pTooltip ? bubbleTip.pTooltip->text() : ""; }
    // The target is tested first because Control gives null for an unknown id, and two nulls would
    // otherwise count as a match.
    bool TipAt(int id) const { return bubbleTip.hTarget && bubbleTip.hTarget == Control(id); }
    void Choose(int list, int entry)
    {
        // The selection has to be set before the command is sent, so that the dialog handles the
        // command with the new entry already current.
        PDLSetCurSel(list, entry);
        Command(list, 0);
    }
    // Inserts text at the end of an input as typing does, through its formatter.
    void Type(int id, const char* text)
    {
        // Only edits in the focused input count as the user's.
        gtk_window_set_focus(GTK_WINDOW(pNativeWindow), Control(id));
        GtkEditable* e = GTK_EDITABLE(Control(id));
        // GTK counts editable positions in characters, not bytes, hence g_utf8_strlen: after an
        // "é" of two bytes the end is at 1, not 2. The insertion raises the entry's insert-text
        // signal, where a handler can refuse the text.
        gint at = gint(g_utf8_strlen(gtk_entry_get_text(GTK_ENTRY(e)), -1));
        gtk_editable_insert_text(e, text, -1, &at);
    }
    // OK as the button sends it; true when the window closed.
    bool Ok()
    {
        // A refused input leaves the window open, so false here means that OK was turned down and
        // Tip and TipAt can be asked for the reason.
        Command(kCmdOk, 0);
        return !IsWindowValid();
    }
};

// Flattens a row to its label followed by its values, for instance {"Jan", "24"} for one category
// of a chart with one series.
std::vector<std::string> Row(const GraphData& row)
{
    std::vector<std::string> out = {row.label};
    for (uint64_t k = 0; k < row.values.GetCount(); ++k) out.push_back(row.values[k]);
    return out;
}

// Reads the chart's table as plain strings. Row 0 is the header, "Categories" and then the series
// names, and the categories follow from row 1. The strings are copies, so a result kept from
// before an edit can be compared with the chart afterwards.
std::vector<std::vector<std::string>> Table(const KDSymbolGraph* chart)
{
    LSizedArray<GraphData> rows;
    chart->ReadGraphData(rows);
    std::vector<std::vector<std::string>> out;
    for (uint64_t r = 0; r < rows.size; ++r) out.push_back(Row(rows[r]));
    return out;
}

// Reads the colours afresh from the chart on each call. An index past the stored colours gives (1,
// 2, 3, 4) instead of reading outside the array.
LGuiColorAlpha SeriesColour(const KDSymbolGraph* chart, unsigned i)
{
    LSizedArray<LGuiColorAlpha> colours;
    chart->ReadGraphColor(colours);
    return i < colours.size ? colours[i] : LGuiColorAlpha(1, 2, 3, 4);
}

// Takes channels of 0 to 255, while the colours handed to the swatches hold them shifted left by
// 8: a pick of 10 << 8 is compared here as 10.
bool SameColour(const LGuiColorAlpha& a, int r, int g, int b)
{
    return a == GraphColour(r, g, b);
}

// Joins the names of the steps up to and including nCurrent, so undone steps waiting for a redo
// are left out. The result is empty when nCurrent is below 0; two steps would read "A, B".
std::string Names(const KDCommandStack& s)
{
    std::string out;
    for (int i = 0; i <= s.nCurrent; ++i) out += std::string(out.empty() ? "" : ", ") + s.ppCommands[i]->GetName();
    return out;
}

// The answer of the replaced colour picker; a test sets it before it clicks a swatch. It is a
// global because the picker is a plain function pointer, so the lambda put there cannot capture
// the fixture.
LGuiColor gPickedColour;

// A chart of the catalogue (index 0 column, 2 pie) in an editor's document, and the dialog on it
// over a shown test window.
class EditGraphDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VGTestGtkInit()) GTEST_SKIP() << "no display";
        KDSymbolLibrary::Init();
        savedPicker = gKDColorBoxPicker;
        // Returning true stands for a confirmed choice, so a click on a swatch finishes at once
        // without a colour window. The pointer is global, which is why the old one is kept and put
        // back in TearDown.
        gKDColorBoxPicker = [](LWindow&, LGuiColor& c) {
            c = gPickedColour;
            return true;
        };
        host.Open(false);
    }
    void TearDown() override
    {
        // The order matters: the dialog was built on the fixture's editor and chart, so it goes
        // before them, and the library is shut down after the document that holds its symbols.
        dialog.reset();
        fixture.reset();
        if (host.hView) host.DestroyCommon();
        gKDColorBoxPicker = savedPicker;
        KDSymbolLibrary::Shutdown();
    }
    // Replaces the current document by a new one with a single chart. Any dialog, editor or chart
    // from an earlier call is gone afterwards. With a table the chart is built from it, otherwise
    // from the factory's default data.
    KDSymbolGraph* Make(unsigned index, GraphTable* table = nullptr)
    {
        // One editor fixture at a time: it installs the editor's services.
        dialog.reset();
        // The old fixture is destroyed before the new one is built; assigning straight away would
        // construct the second while the first still exists.
        fixture.reset();
        fixture = std::make_unique<EditorFixture>();
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(35, index);
        if (table) factory->LoadGraphData(table->rows.data, table->rows.size);
        chart = dynamic_cast<KDSymbolGraph*>(factory->CreateSymbol());
        // The factory is the library's and outlives this call. Clearing the loaded table lets the
        // next chart made from it start with the default data again.
        if (table) factory->LoadGraphData(nullptr, 0);
        // Append takes an array of KDObject pointers. The address of a KDSymbolGraph pointer does
        // not convert to that, so a variable of the base type is needed.
        KDObject* o = chart;
        fixture->doc->Append(&o, 1, nullptr);
        fixture->editor->UpdateDocument();
        return chart;
    }
    // Makes the chart and shows a dialog on it. The reference is valid until the next Open or
    // Make, which destroys the dialog behind it; a test that opens twice must go on with the
    // second reference.
    GraphDataDialog& Open(unsigned index, GraphTable* table = nullptr)
    {
        Make(index, table);
        dialog = std::make_unique<GraphDataDialog>(fixture->editor.get(), chart, 12, 12);
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(KDOpenEditGraphDataDialog(host, *dialog, 0, 0));
        return *dialog;
    }
    KDEditor& Editor() { return *fixture->editor; }

    // Members are destroyed in reverse order, so even without TearDown the dialog would go before
    // the fixture and the fixture before the host window.
    VGTestWindow host;
    std::unique_ptr<EditorFixture> fixture;
    std::unique_ptr<GraphDataDialog> dialog;
    KDSymbolGraph* chart = nullptr;  // owned by the document
    bool (*savedPicker)(LWindow&, LGuiColor&) = nullptr;
};

// The default chart's values in month order: 24 belongs to Jan and 28 to Dec. A column chart shows
// them in one field, a pie shows one per slice.
const char* const kDefaultValues = "24 96 72 48 100 50 10 33 57 81 86 28";

}  // namespace

TEST_F(EditGraphDataTest, TheDefaultColumnChartOpensWithItsTable)
{
    GraphDataDialog& d = Open(0);
    char caption[64];
    LMacWindow::GetCaption(d.hView, caption, sizeof caption);
    EXPECT_STREQ(caption, "Edit Graph Data");
    EXPECT_EQ(d.PDLGetCount(kKDGraphDataCategoryList), 11);
    // The category list starts at 2, so entry n means n + 2 categories: 11 entries cover 2 to 12,
    // and entry 10 is the twelve months.
    EXPECT_EQ(d.PDLGetCurSel(kKDGraphDataCategoryList), 10);
    EXPECT_EQ(d.PDLGetCount(kKDGraphDataSeriesList), 12);
    // The series list of a column chart starts at 1, so entry 0 is one series and the 12 entries
    // cover 1 to 12.
    EXPECT_EQ(d.PDLGetCurSel(kKDGraphDataSeriesList), 0);
    const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "June", "July", "Aug", "Sept", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(d.Text(kKDGraphDataCategoryLabel + i), kMonths[i]);
        EXPECT_TRUE(d.Enabled(kKDGraphDataCategoryLabel + i));
    }
    EXPECT_EQ(d.Text(kKDGraphDataSeriesValues), kDefaultValues);
    EXPECT_EQ(d.Text(kKDGraphDataSeriesName), "Apples");
    EXPECT_EQ(d.Tooltip(kKDGraphDataSeriesValues), "Space-separated graph values per category");
    ASSERT_EQ(d.arSwatches.size, 12u);
    const LGuiColor first = d.arSwatches[0].GetColor();
    // Swatch colours carry 16 bits a channel; the shift brings them down to the 0 to 255 range.
    EXPECT_EQ(first.red >> 8, 65);
    EXPECT_EQ(first.green >> 8, 120);
    EXPECT_EQ(first.blue >> 8, 230);
    EXPECT_TRUE(d.Visible(kKDGraphDataSeriesColor));
    // Only the first series slot is in use.
    for (int i = 1; i < 12; ++i) {
        EXPECT_FALSE(d.Enabled(kKDGraphDataSeriesValues + i));
        EXPECT_FALSE(d.Enabled(kKDGraphDataSeriesName + i));
        EXPECT_FALSE(d.Visible(kKDGraphDataSeriesColor + i));
    }
}

TEST_F(EditGraphDataTest, APieOpensWithOneNumberFieldPerSlice)
{
    GraphDataDialog& d = Open(2);
    EXPECT_TRUE(d.bCircular);
    // A pie has no separate categories to edit: each slice takes its label from the name column
    // and its number from the values column, so the whole category part is disabled.
    EXPECT_FALSE(d.Enabled(kKDGraphDataCategoryList));
    EXPECT_FALSE(d.Enabled(kKDGraphDataCategoryCountText));
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(d.Enabled(kKDGraphDataCategoryLabel + i));
        EXPECT_FALSE(d.Enabled(kKDGraphDataCategoryLabelText + i));
    }
    // The series list counts slices from 2.
    EXPECT_EQ(d.PDLGetCount(kKDGraphDataSeriesList), 11);
    char first[260];
    // Moves the selection just to read the first entry's text. Entry 10, which is 10 + 2 = 12
    // slices, is put back before the fields are checked.
    d.PDLSetCurSel(kKDGraphDataSeriesList, 0);
    d.PDLGetText(kKDGraphDataSeriesList, first);
    EXPECT_STREQ(first, "2");
    d.PDLSetCurSel(kKDGraphDataSeriesList, 10);
    // One value and one label per slice, all twelve in use.
    EXPECT_EQ(d.Text(kKDGraphDataSeriesValues), "24");
    EXPECT_EQ(d.Text(kKDGraphDataSeriesValues + 11), "28");
    EXPECT_EQ(d.Text(kKDGraphDataSeriesName), "Jan");
    EXPECT_EQ(d.Text(kKDGraphDataSeriesName + 5), "June");
    EXPECT_TRUE(d.Enabled(kKDGraphDataSeriesValues + 11));
    EXPECT_EQ(d.Tooltip(kKDGraphDataSeriesValues), "Input single graph value per category");
    // The value fields take numbers only.
    d.Type(kKDGraphDataSeriesValues, "x");
    // The digit is accepted and lands at the end, turning 96 into 965, while the letter typed into
    // the first field is refused and leaves 24.
    d.Type(kKDGraphDataSeriesValues + 1, "5");
    EXPECT_EQ(d.Text(kKDGraphDataSeriesValues), "24");
    EXPECT_EQ(d.Text(kKDGraphDataSeriesValues + 1), "965");

    // OK without a change adds nothing; then one slice changed is one command in the pie's form.
    const auto before = Table(chart);
    // Takes back the digit typed above. With 96 in place again the fields match the chart, so OK
    // closes the window without adding a command.
    d.SetEditText(kKDGraphDataSeriesValues + 1, "96");
    EXPECT_TRUE(d.Ok());
    EXPECT_EQ(Editor().commands.nCount, 0u);
    EXPECT_EQ(Table(chart), before);
}

TEST_F(EditGraphDataTest, APieSliceChangeAndFewerSlices)
{
    GraphDataDialog& d = Open(2);
    d.Choose(kKDGraphDataSeriesList, 1);  // 3 slices
    EXPECT_TRUE(d.Enabled(kKDGraphDataSeriesValues + 2));
    EXPECT_FALSE(d.Enabled(kKDGraphDataSeriesValues + 3));
    d.SetEditText(kKDGraphDataSeriesValues + 1, "30");
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(Names(Editor().commands), "Edit Graph Data");
    // In a pie's table the header lists the slice labels, and each slice then has a row with its
    // single value. The second value is the edited 30 instead of 96, and the nine slices after Mar
    // are gone.
    EXPECT_EQ(Table(chart), (std::vector<std::vector<std::string>>{
                                {"Categories", "Jan", "Feb", "Mar"}, {"Jan", "24"}, {"Feb", "30"}, {"Mar", "72"}}));
    EXPECT_EQ(chart->arLegendEntries.size, 3u);
}

// Each case starts from a new chart and dialog, fills the inputs with valid data and then spoils
// one field, so the tip can only come from that field.
TEST_F(EditGraphDataTest, EachRefusalIsABubbleTipAtItsInput)
{
    struct Case {
        const char* what;
        // Entry 1 in each case, hence three categories and the three numbers in "5 6 7" and "1 2
        // 3".
        int categoryEntry;  // list 100: entry + 2 categories
        int seriesEntry;    // list 140: entry + 1 series
        int field;
        const char* text;
        int tipAt;
        const char* message;
    };
    const int V = kKDGraphDataSeriesValues;
    // Values are whole numbers above zero: a sign or a decimal point counts as not a number.
    // 100001 is the first value past the limit. The twenty-digit number does not fit in 64 bits
    // and must still be reported as too large, not wrap round to something smaller.
    static const Case kCases[] = {
        {"two numbers for 3 categories", 1, 0, V, "5 6", V,
         "Invalid format. Please verify that number of space-separated values (2) is equal to number of categories (3)."},
        {"two spaces between numbers", 1, 0, V, "5  6 7", V,
         "Invalid format. Please verify that all input values are separated by single space only."},
        {"a minus sign", 1, 0, V, "-5 6 7", V, "One or more input values is/are not a number."},
        {"a decimal point", 1, 0, V, "5 2.5 7", V, "One or more input values is/are not a number."},
        {"a decimal point in the last value", 1, 0, V, "5 6 2.5", V, "One or more input values is/are not a number."},
        {"100001", 1, 0, V, "5 100001 7", V, "One or more input exceeds maximum allowed value (100000)."},
        {"twenty digits", 1, 0, V, "5 6 99999999999999999999", V,
         "One or more input exceeds maximum allowed value (100000)."},
        {"zero", 1, 0, V, "5 0 7", V, "Input value should be non-zero."},
        {"an empty values line", 1, 0, V, "", V, "Missing data value(s)."},
        {"a values line of spaces", 1, 0, V, "   ", V, "Missing data value(s)."},
        {"an empty category label", 1, 0, kKDGraphDataCategoryLabel + 2, "", kKDGraphDataCategoryLabel + 2,
         "Missing data label."},
        {"an empty legend label", 1, 0, kKDGraphDataSeriesName, "", kKDGraphDataSeriesName, "Missing legend label."},
        {"the second series' values", 1, 1, V + 1, "1 2", V + 1,
         "Invalid format. Please verify that number of space-separated values (2) is equal to number of categories (3)."},
        {"the second series' name", 1, 1, kKDGraphDataSeriesName + 1, "", kKDGraphDataSeriesName + 1,
         "Missing legend label."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        GraphDataDialog& d = Open(0);
        const auto before = Table(chart);
        d.Choose(kKDGraphDataCategoryList, c.categoryEntry);
        d.Choose(kKDGraphDataSeriesList, c.seriesEntry);
        // Both value rows and the second name are made valid even when one series is chosen; the
        // second row then lies outside the used ones and has no say.
        d.SetEditText(V, "5 6 7");
        d.SetEditText(V + 1, "1 2 3");
        d.SetEditText(kKDGraphDataSeriesName + 1, "Pears");
        // Has to come last, because it overwrites one of the valid texts set above.
        d.SetEditText(c.field, c.text);
        EXPECT_FALSE(d.Ok());
        EXPECT_EQ(d.Tip(), c.message);
        EXPECT_TRUE(d.TipAt(c.tipAt));
        // A refused OK leaves no trace: no command on the stack and the same table in the chart.
        EXPECT_EQ(Editor().commands.nCount, 0u);
        EXPECT_EQ(Table(chart), before);
    }
}

TEST_F(EditGraphDataTest, SpacesAroundTheValuesAreDropped)
{
    GraphDataDialog& d = Open(0);
    d.Choose(kKDGraphDataCategoryList, 1);
    // The single-space rule applies between the numbers. Blanks at either end, the tab included,
    // are removed first, so this reads as "5 6 7" and gives three values for the three categories
    // of entry 1.
    d.SetEditText(kKDGraphDataSeriesValues, "  5 6 7\t ");
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(Table(chart), (std::vector<std::vector<std::string>>{
                                {"Categories", "Apples"}, {"Jan", "5"}, {"Feb", "6"}, {"Mar", "7"}}));
}

TEST_F(EditGraphDataTest, FiveCategoriesWantFiveValues)
{
    GraphDataDialog& d = Open(0);
    // Entry 3 is 3 + 2 = 5 categories, so labels 0 to 4 stay enabled. The values field still holds
    // the twelve defaults, which is why the first OK is refused with 12 against 5.
    d.Choose(kKDGraphDataCategoryList, 3);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(d.Enabled(kKDGraphDataCategoryLabel + i), i < 5) << i;
        EXPECT_EQ(d.Enabled(kKDGraphDataCategoryLabelText + i), i < 5) << i;
    }
    EXPECT_FALSE(d.Ok());
    EXPECT_EQ(d.Tip(),
              "Invalid format. Please verify that number of space-separated values (12) is equal to number of "
              "categories (5).");
    d.SetEditText(kKDGraphDataSeriesValues, "1 2 3 4 5");
    ASSERT_TRUE(d.Ok());
    const auto table = Table(chart);
    // One header row and five categories, so May is at index 5.
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[5], (std::vector<std::string>{"May", "5"}));
    EXPECT_EQ(chart->arCategoryLabels.size, 5u);
}

TEST_F(EditGraphDataTest, TheSeriesListShowsAndHidesRowsAndSwatches)
{
    GraphDataDialog& d = Open(0);
    // Goes up, to the maximum and back to one, so that rows are switched off again as well as on.
    for (int entry : {2, 11, 0}) {
        SCOPED_TRACE(entry);
        d.Choose(kKDGraphDataSeriesList, entry);
        for (int i = 0; i < 12; ++i) {
            // Entry n means n + 1 series, so rows 0 to n are in use: entry 2 enables three rows.
            const bool on = i <= entry;
            EXPECT_EQ(d.Enabled(kKDGraphDataSeriesValuesText + i), on) << i;
            EXPECT_EQ(d.Enabled(kKDGraphDataSeriesValues + i), on) << i;
            EXPECT_EQ(d.Enabled(kKDGraphDataSeriesName + i), on) << i;
            EXPECT_EQ(d.Visible(kKDGraphDataSeriesColor + i), on) << i;
        }
    }
    // Two series: the new one's name, values and colour go into the table.
    d.Choose(kKDGraphDataSeriesList, 1);
    d.SetEditText(kKDGraphDataSeriesName + 1, "Pears");
    d.SetEditText(kKDGraphDataSeriesValues + 1, "1 2 3 4 5 6 7 8 9 10 11 12");
    ASSERT_TRUE(d.Ok());
    const auto table = Table(chart);
    EXPECT_EQ(table[0], (std::vector<std::string>{"Categories", "Apples", "Pears"}));
    EXPECT_EQ(table[12], (std::vector<std::string>{"Dec", "28", "12"}));
    // One bar for each pair of category and series: 12 x 2 = 24.
    EXPECT_EQ(chart->arValueFields.size, 24u);
    // The test picks no colour for the second series, so this is the one its slot starts with.
    EXPECT_EQ(GraphFill(chart->arLegendEntries[1]), GraphColour(247, 181, 82));
}

TEST_F(EditGraphDataTest, AColourChangeAloneIsOneCommand)
{
    GraphDataDialog& d = Open(0);
    // The same colour picked again changes nothing.
    gPickedColour = LGuiColor(65 << 8, 120 << 8, 230 << 8);
    // The click asks the replaced picker, which hands back gPickedColour. The dialog compares the
    // answer with the swatch's colour, so confirming the same colour does not count as a change.
    d.arSwatches[0].EvLButtonDown(1, 1);
    EXPECT_FALSE(d.bColorsChanged);
    gPickedColour = LGuiColor(10 << 8, 20 << 8, 30 << 8);
    d.arSwatches[0].EvLButtonDown(1, 1);
    EXPECT_TRUE(d.bColorsChanged);
    // Picked colours stay in the dialog until OK, so Cancel has nothing to restore in the chart.
    EXPECT_TRUE(SameColour(SeriesColour(chart, 0), 65, 120, 230)) << "nothing changes before OK";
    // The counter is read just before OK, so a rise afterwards belongs to the command.
    const int refreshes = fixture->main.controlRefreshes;
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(Names(Editor().commands), "Edit Graph Data");
    EXPECT_GT(fixture->main.controlRefreshes, refreshes);
    EXPECT_TRUE(SameColour(SeriesColour(chart, 0), 10, 20, 30));
    // The chart has one series with twelve bars, and all of them must take the new colour, not
    // just the legend entry.
    ASSERT_EQ(chart->arValueFields.size, 12u);
    for (uint64_t i = 0; i < chart->arValueFields.size; ++i)
        EXPECT_EQ(GraphFill(chart->arValueFields[i]), GraphColour(10, 20, 30));
    EXPECT_EQ(Table(chart)[1], (std::vector<std::string>{"Jan", "24"}));
    // The old parts left the document with its update.
    for (KDObject* c = chart->pFirstChild; c; c = c->pNextSibling) EXPECT_EQ(c->nStates & kKDStateDeleted, 0u);
}

TEST_F(EditGraphDataTest, OkWithoutAChangeAddsNothing)
{
    GraphDataDialog& d = Open(0);
    // A label typed and typed back is no change either.
    d.SetEditText(kKDGraphDataCategoryLabel, "January");
    // What counts is the table at the time of OK, not whether a field was edited on the way.
    d.SetEditText(kKDGraphDataCategoryLabel, "Jan");
    const int refreshes = fixture->main.controlRefreshes;
    EXPECT_TRUE(d.Ok());
    EXPECT_EQ(Editor().commands.nCount, 0u);
    // With nothing to apply, OK does not refresh the main window's controls either.
    EXPECT_EQ(fixture->main.controlRefreshes, refreshes);
    // Cancel adds none.
    GraphDataDialog& again = Open(0);
    // A valid edit that OK would accept, so the unchanged table below is due to Cancel alone.
    again.SetEditText(kKDGraphDataSeriesValues, "1 2 3 4 5 6 7 8 9 10 11 12");
    again.Command(kCmdCancel, 0);
    EXPECT_FALSE(again.IsWindowValid());
    EXPECT_EQ(Editor().commands.nCount, 0u);
    EXPECT_EQ(Table(chart)[1], (std::vector<std::string>{"Jan", "24"}));
}

TEST_F(EditGraphDataTest, AStoredTableBeyondTheListsIsKeptByAPlainOk)
{
    // Only a file gives a chart more than twelve series or categories; the dialog shows twelve.
    {
        SCOPED_TRACE("13 series");
        // Three categories by thirteen series with the value c + k + 1. The last row shown is k =
        // 11, which gives 12, 13 and 14.
        GraphTable table = GraphTable::Grid(3, 13, [](unsigned c, unsigned k) { return c + k + 1; });
        GraphDataDialog& d = Open(0, &table);
        EXPECT_EQ(d.PDLGetCurSel(kKDGraphDataSeriesList), 11);
        EXPECT_EQ(d.Text(kKDGraphDataSeriesValues + 11), "12 13 14");
        const auto before = Table(chart);
        // Twelve of the thirteen series are shown. An OK without an edit must not take the shown
        // part for the whole table, or the last series would be lost.
        EXPECT_TRUE(d.Ok());
        EXPECT_EQ(Editor().commands.nCount, 0u);
        EXPECT_EQ(Table(chart), before) << "the thirteenth series stays";
    }
    {
        SCOPED_TRACE("13 categories");
        GraphTable table = GraphTable::Grid(13, 1, [](unsigned c, unsigned) { return c + 1; });
        GraphDataDialog& d = Open(0, &table);
        EXPECT_EQ(d.PDLGetCurSel(kKDGraphDataCategoryList), 10);
        // The values field keeps all thirteen numbers while the list stops at entry 10, twelve
        // categories. The two counts disagree, so OK is refused and the stored table stays as it
        // is.
        EXPECT_EQ(d.Text(kKDGraphDataSeriesValues), "1 2 3 4 5 6 7 8 9 10 11 12 13");
        const auto before = Table(chart);
        EXPECT_FALSE(d.Ok()) << "thirteen values for twelve categories";
        EXPECT_EQ(Editor().commands.nCount, 0u);
        EXPECT_EQ(Table(chart), before);
    }
}

TEST_F(EditGraphDataTest, UndoAndRedoBringBackTableColoursAndAxisTitles)
{
    GraphDataDialog& d = Open(0);
    ASSERT_TRUE(chart->pXAxisTitle && chart->pYAxisTitle);
    std::unique_ptr<LRichTextArea> x(KDSymbolGraph::CreateGraphDefaultText("Months", 12));
    std::unique_ptr<LRichTextArea> y(KDSymbolGraph::CreateGraphDefaultText("Sales", 12));
    // The titles are set with the dialog already open, so those that survive OK must be the
    // chart's current ones. The unique_ptrs keep ownership of the two texts and free them at the
    // end of the test, while the chart lives on until TearDown.
    chart->SetAxisTitles(x.get(), y.get());
    const auto before = Table(chart);
    // Entry 0 is two categories. Jan keeps its label, the second becomes Q2, and the two values 7
    // and 9 match the count.
    d.Choose(kKDGraphDataCategoryList, 0);
    d.SetEditText(kKDGraphDataCategoryLabel + 1, "Q2");
    d.SetEditText(kKDGraphDataSeriesValues, "7 9");
    d.SetEditText(kKDGraphDataSeriesName, "Plums");
    gPickedColour = LGuiColor(1 << 8, 2 << 8, 3 << 8);
    d.arSwatches[0].EvLButtonDown(1, 1);
    ASSERT_TRUE(d.Ok());
    const std::vector<std::vector<std::string>> after = {{"Categories", "Plums"}, {"Jan", "7"}, {"Q2", "9"}};
    struct Step {
        const char* what;
        // Null in the first step, which checks the state OK left before anything is undone.
        void (KDEditor::*action)();
        bool edited;
    };
    static const Step kSteps[] = {
        {"after OK", nullptr, true},
        {"undone", &KDEditor::Undo, false},
        {"redone", &KDEditor::Redo, true},
        {"undone again", &KDEditor::Undo, false},
    };
    // The second undo follows a redo, so it also shows that redoing left the old state in the
    // command intact.
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.what);
        if (s.action) (Editor().*s.action)();
        EXPECT_EQ(Table(chart), s.edited ? after : before);
        EXPECT_EQ(chart->arCategoryLabels.size, s.edited ? 2u : 12u);
        EXPECT_EQ(SameColour(SeriesColour(chart, 0), 1, 2, 3), s.edited);
        EXPECT_EQ(GraphFill(chart->arLegendEntries[0]), s.edited ? GraphColour(1, 2, 3) : GraphColour(65, 120, 230));
        // The titles are looked up anew in each step, as applying or undoing the edit may rebuild
        // the chart's parts. They were not edited, so the same texts are expected on both sides.
        ASSERT_TRUE(chart->pXAxisTitle && chart->pYAxisTitle);
        EXPECT_EQ(GraphText(chart->pXAxisTitle), "Months");
        EXPECT_EQ(GraphText(chart->pYAxisTitle), "Sales");
    }
}

TEST_F(EditGraphDataTest, TheCommandMadeWithoutAChartHoldsNothing)
{
    // Without an editor and a chart, Execute and Undo have nothing to work on and must simply
    // return. The sum being 0 means that all four arrays are empty.
    std::unique_ptr<KDCommand> command(KDEditGraphCommandUndo(nullptr, nullptr, 0, nullptr));
    EXPECT_STREQ(command->GetName(), "Edit Graph Data");
    command->Execute();
    command->Undo();
    const auto* edit = static_cast<EditGraphCommand*>(command.get());
    EXPECT_EQ(edit->arOldRows.size + edit->arNewRows.size + edit->arOldColors.size + edit->arNewColors.size, 0u);
}

TEST_F(EditGraphDataTest, WindowSizeAndLayout)
{
    GraphDataDialog& d = Open(0);
    const int s = int(VGTestScale());
    int w = 0, h = 0;
    d.GetClientSize(w, h);
    EXPECT_EQ(w, 800 * s);
    EXPECT_EQ(h, 816 * s);
    // Rows are the window's text height x 1.23: 16 pixels give 20, 32 give 39.
    const int R = int(d.fCharHeightPixels * 1.23 + 0.5);
    ASSERT_EQ(R, s == 1 ? 20 : 39) << "the table below is for a 16-pixel text height a scale step";
    struct Place {
        int id;
        int at1[4];  // x, y, w, h at scale 1
        int at2[4];  // at scale 2
    };
    // Rows follow each other at the row height plus 8 pixels a scale step: 20 + 8 = 28 at scale 1
    // and 39 + 16 = 55 at scale 2. Label 5 is thus at 44 + 5 x 28 = 184, or 87 + 5 x 55 = 362.
    // Labels 6 to 11 form a second column that starts again at the first row's height.
    static const Place kPlaces[] = {
        {kKDGraphDataCategoryCountText, {20, 16, 160, 20}, {40, 32, 320, 39}},
        // A pull-down list's frame takes the toolkit's bezel: 3 points out left and right, 3 down.
        {kKDGraphDataCategoryList, {177, 16, 166, 23}, {354, 32, 332, 45}},
        {kKDGraphDataCategoryLabelText + 0, {20, 44, 160, 20}, {40, 87, 320, 39}},
        {kKDGraphDataCategoryLabel + 0, {180, 44, 160, 20}, {360, 87, 320, 39}},
        {kKDGraphDataCategoryLabel + 1, {180, 72, 160, 20}, {360, 142, 320, 39}},
        {kKDGraphDataCategoryLabelText + 5, {20, 184, 160, 20}, {40, 362, 320, 39}},
        {kKDGraphDataCategoryLabel + 5, {180, 184, 160, 20}, {360, 362, 320, 39}},
        {kKDGraphDataCategoryLabelText + 6, {441, 44, 160, 20}, {882, 87, 320, 39}},
        {kKDGraphDataCategoryLabel + 6, {603, 44, 160, 20}, {1206, 87, 320, 39}},
        {kKDGraphDataCategoryLabel + 11, {603, 184, 160, 20}, {1206, 362, 320, 39}},
        {kKDGraphDataSeriesCountText, {20, 232, 160, 20}, {40, 456, 320, 39}},
        {kKDGraphDataSeriesList, {177, 232, 166, 23}, {354, 456, 332, 45}},
        {kKDGraphDataSeriesValuesText + 0, {20, 260, 160, 20}, {40, 511, 320, 39}},
        {kKDGraphDataSeriesValues + 0, {180, 260, 280, 20}, {360, 511, 560, 39}},
        {kKDGraphDataSeriesName + 0, {495, 260, 160, 20}, {990, 511, 320, 39}},
        {kKDGraphDataSeriesColor + 0, {675, 260, 23, 20}, {1350, 511, 44, 39}},
        {kKDGraphDataSeriesValues + 1, {180, 288, 280, 20}, {360, 566, 560, 39}},
        {kKDGraphDataSeriesValues + 11, {180, 568, 280, 20}, {360, 1116, 560, 39}},
        {kKDGraphDataSeriesColor + 11, {675, 568, 23, 20}, {1350, 1116, 44, 39}},
    };
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.id);
        const int* want = s == 1 ? p.at1 : p.at2;
        int x = 0, y = 0, cw = 0, ch = 0;
        d.GetControlPixels(p.id, x, y, cw, ch);
        EXPECT_EQ(x, want[0]);
        EXPECT_EQ(y, want[1]);
        EXPECT_EQ(cw, want[2]);
        EXPECT_EQ(ch, want[3]);
    }
    // OK and Cancel stand along the bottom right below the last series row, OK rightmost.
    int okX = 0, okY = 0, okW = 0, okH = 0, cancelX = 0, cancelY = 0, cancelW = 0, cancelH = 0;
    d.GetControlPixels(kCmdOk, okX, okY, okW, okH);
    d.GetControlPixels(kCmdCancel, cancelX, cancelY, cancelW, cancelH);
    // The last series row starts at 568 or 1116 and is R high, so OK must begin below that row's
    // lower edge.
    EXPECT_GT(okY, (s == 1 ? 568 : 1116) + R);
    EXPECT_LT(okY + okH, 816 * s - 8 * s);
    EXPECT_LT(okX + okW, 800 * s);
    // The right edge of OK may be at most four character widths from the window's edge.
    EXPECT_GT(okX + okW, 800 * s - 4 * int(d.fCharWidthPixels));
    EXPECT_EQ(cancelY, okY);
    // Compares the middle of Cancel with the left edge of OK, so button frames that touch or
    // overlap slightly still pass.
    EXPECT_LT(cancelX + cancelW / 2, okX);
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST_F(EditGraphDataTest, LabelAndNameInputsTakeAtMost259Bytes)
{
    GraphDataDialog& d = Open(0);
    // The casts give the braced list one element type; an enumerator plus 7 is already an int.
    for (int id : {int(kKDGraphDataCategoryLabel), kKDGraphDataCategoryLabel + 7, int(kKDGraphDataSeriesName)}) {
        SCOPED_TRACE(id);
        const std::string full(258, 'a');
        d.SetEditText(id, full.c_str());
        // 258 + 2 = 260 bytes is over the limit, so the character is refused whole and not cut in
        // half. The single-byte "b" then fits as byte 259, and "c" is refused.
        d.Type(id, "\xC3\xA9");  // two bytes would make 260
        EXPECT_EQ(d.Text(id), full);
        d.Type(id, "b");
        EXPECT_EQ(d.Text(id), full + "b");
        d.Type(id, "c");
        EXPECT_EQ(d.Text(id).size(), 259u);
    }
    // A label of 259 bytes reaches the table whole.
    const std::string name(259, 'n');
    d.SetEditText(kKDGraphDataSeriesName, name.c_str());
    d.SetEditText(kKDGraphDataCategoryLabel, std::string(259, 'a').c_str());
    // The loop left a long text in this label; it gets its month back before OK.
    d.SetEditText(kKDGraphDataCategoryLabel + 7, "Aug");
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(Table(chart)[0][1], name);
    EXPECT_EQ(Table(chart)[1][0], std::string(259, 'a'));
}

// --- A chart that leaves its document behind the open window ---

namespace {

// Any later step: its arrival drops the redo tail.
class NoOpCommand : public KDCommand {
public:
    const char* GetName() const override { return "Nothing"; }
    void Execute() override {}
    void Undo() override {}
};

// Uses the main window's fixture, because these cases need a real document window that can be
// closed and an editor with its own undo history.
class EditGraphDataGoneTest : public MainDialogTest {};

}  // namespace

// Takes the chart away in three ways while two dialogs are open on it. One dialog then gets OK
// with an edit waiting, the other gets CloseIfChartGone; both must close without touching the
// chart.
TEST_F(EditGraphDataGoneTest, TheDialogClosesAndOkWritesNothing)
{
    VG_REQUIRE_GTK();
    enum How { kDeleted, kCreationUndone, kDocumentClosed };
    struct Case {
        const char* what;
        How how;
    };
    static const Case kCases[] = {
        {"deleted", kDeleted},
        {"its creation undone and the chart freed", kCreationUndone},
        {"its document closed", kDocumentClosed},
    };
    MainDialog* w = Start();
    ASSERT_TRUE(w);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        w->CmNewBlank();
        KDDocumentWindow* window = w->currentDocumentWindow;
        ASSERT_TRUE(window);
        KDEditor* editor = w->CurrentEditor();
        ASSERT_TRUE(editor);
        auto* made = dynamic_cast<KDSymbolGraph*>(KDSymbolLibrary::GetFactory(35, 0)->CreateSymbol());
        ASSERT_TRUE(made);
        editor->document->Insert(made, nullptr, nullptr);
        editor->UpdateDocument();
        // The chart is already in the document; the command records its creation so that the
        // second case can undo it.
        editor->commands.Add(new CreateSymbolCommand(editor->document, made));

        // One window is left open with an edit for OK, the other is closed by the check.
        GraphDataDialog pressed(editor, made, 12, 12), checked(editor, made, 12, 12);
        ASSERT_TRUE(KDOpenEditGraphDataDialog(*w, pressed, 0, 0));
        ASSERT_TRUE(KDOpenEditGraphDataDialog(*w, checked, 0, 0));
        // Valid and different from the defaults, so with the chart still in place this OK would
        // add a command. The unchanged step count below is therefore due to the missing chart.
        pressed.SetEditText(kKDGraphDataSeriesValues, "1 2 3 4 5 6 7 8 9 10 11 12");
        checked.CloseIfChartGone();
        EXPECT_TRUE(checked.IsWindowValid()) << "the chart is still there";
        EXPECT_TRUE(checked.IsChartInDocument());

        switch (c.how) {
        case kDeleted:
            {
                KDObject* o = made;
                editor->SetSelection(&o, 1);
            }
            // A deleted chart is out of the document but kept for undo, so its table can still be
            // read below.
            editor->Delete();
            break;
        case kCreationUndone:
            editor->Undo();
            // The undone creation is now in the redo tail. Adding a step drops that tail and the
            // chart with it, so the open dialogs are left with a pointer to a freed object.
            editor->commands.Add(new NoOpCommand);
            made = nullptr;  // freed with the creation step
            break;
        case kDocumentClosed:
            w->RemoveDocumentWindow(window);
            break;
        }
        // Closing the document takes its editor along, so the editor is not read in that case.
        const uint32_t steps = c.how == kDocumentClosed ? 0 : editor->commands.nCount;
        // In the second case the chart is already freed at this point, so the answer must not come
        // from reading the chart itself.
        EXPECT_FALSE(pressed.IsChartInDocument());
        EXPECT_TRUE(pressed.Ok()) << "OK closes the window";
        if (c.how != kDocumentClosed) {
            EXPECT_EQ(editor->commands.nCount, steps) << "and adds no step";
        }
        if (c.how == kDeleted) {
            // Jan still has its default 24, not the 1 waiting in the dialog's values field.
            EXPECT_EQ(Table(made)[1], (std::vector<std::string>{"Jan", "24"}));
        }
        checked.CloseIfChartGone();
        EXPECT_FALSE(checked.IsWindowValid());
        // The check clears both pointers as it closes the window, so the repeated call below finds
        // nothing to follow.
        EXPECT_EQ(checked.pChart, nullptr);
        EXPECT_EQ(checked.pEditor, nullptr);
        checked.CloseIfChartGone();  // nothing left to check
        if (c.how == kDeleted) {
            // OK added no step, so this undo takes back the deletion itself, and the chart returns
            // with its old table.
            editor->Undo();
            EXPECT_EQ(Table(made)[1], (std::vector<std::string>{"Jan", "24"}));
        }
    }
}

// The chart panel and the CSV import: the file checks and the table they build, the lock, the
// open panel with several files and its alerts, the panel's painting, hover, tooltips and
// scrolling, arming the editor, and the main window's showing of the panel for the Graph tab.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../llib/gen/tests/support/testsupport.h"
#include "../../llib/gtk/tests/keys_testing.h"
#include "documentwindow.h"
#include "editor.h"
#include "graphingpanel_testing.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/settings.h"
#include "operationtypes.h"
#include "symbolpanel.h"
#include "uitest.h"
#include "viewwindow.h"

using namespace graphpanel;

namespace {

// The alert texts are compared whole, so their spacing counts, down to the blank after the line
// break here.
const char* const kLocked =
    "Your CSV file is currently open on another program.\n Please close it and retry importing.";
// The 12 includes the column of row labels: eleven categories are the most a file can have, and
// Grid(2, 12), with 13 cells in a row, gets this message.
const char* const kTooManyColumns =
    "Loaded CSV file has too many columns. Maximum supported is only 12. Please edit or load another file.";
// The categories row counts as one of the 12, so Grid(11, 11) still passes while Grid(12, 3), with
// 13 lines, does not.
const char* const kTooManyRows =
    "Loaded CSV file has too many rows. Maximum supported is only 12. Please edit or load another file.";
// This is also the answer to files with no usable table at all: an empty one, one with blank lines
// only, a categories row alone, or a label or line too long to read.
const char* const kRowLength =
    "Please verify that all rows have identical number of entries. \n\nExpected format: \n\n[Categories] "
    "[Category 1] ... [Category N] \n[Data Label 1] [Data 1] ... [Data N]\n ...\n[Data Label M] [Data 1] ... "
    "[Data N]";

// The message quotes the cell as it stands in the file, so "1e3" or "2 3" must come back
// unchanged.
std::string Invalid(const std::string& cell)
{
    return "Loaded CSV file contains invalid graph value (" + cell + "). Please edit and retry importing.";
}

// A file of rows series and columns categories; value of series s at category c is 10 s + c.
std::string Grid(int series, int categories)
{
    // Grid(2, 3) gives "Categories,C1,C2,C3", "S1,11,12,13" and "S2,21,22,23". Since a value tells
    // its series and category, a swapped row or column shows up in the comparison. With both
    // arguments from 1 to 11 the file is within the limits.
    std::string text = "Categories";
    for (int c = 1; c <= categories; ++c) text += ",C" + std::to_string(c);
    text += "\n";
    for (int s = 1; s <= series; ++s) {
        text += "S" + std::to_string(s);
        for (int c = 1; c <= categories; ++c) text += "," + std::to_string(10 * s + c);
        text += "\n";
    }
    return text;
}

// The outcome of one import in standard types, which the assertions can compare and print.
struct ReadResult {
    bool accepted = false;
    std::string message;
    std::vector<std::string> table;
};

// Starts with an empty table each time, so nothing of an earlier read can show in the result. A
// message that was never set has a null buffer and is turned into "", which lets callers compare
// it directly.
ReadResult Read(const std::string& path)
{
    LSizedArray<GraphData> table;
    LStringLongTemplate<char> message;
    ReadResult r;
    r.accepted = KDReadGraphCSVFile(path.c_str(), table, message);
    r.message = message.GetBuffer() ? message.GetBuffer() : "";
    r.table = TableText(table);
    return r;
}

}  // namespace

// --- The checks and the table ---

TEST(GraphCSVImport, TwelveByTwelveBecomesTheTableByColumns)
{
    // The file has a line per series, but the table has a row per category: the first row holds
    // the series names, and row c holds the values of category c over all series. The last value
    // of C11 is that of S11, 10 * 11 + 11 = 121.
    TempFolder folder;
    const ReadResult r = Read(folder.Write("grid.csv", Grid(11, 11)));
    ASSERT_TRUE(r.accepted) << r.message;
    EXPECT_EQ(r.message, "");
    ASSERT_EQ(r.table.size(), 12u);
    EXPECT_EQ(r.table[0], "Categories: S1 S2 S3 S4 S5 S6 S7 S8 S9 S10 S11");
    EXPECT_EQ(r.table[1], "C1: 11 21 31 41 51 61 71 81 91 101 111");
    EXPECT_EQ(r.table[11], "C11: 21 31 41 51 61 71 81 91 101 111 121");
}

TEST(GraphCSVImport, CaseTable)
{
    // One file text with the outcome expected of it; the table is left empty for refused files,
    // where it is not compared.
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // empty: accepted
        std::vector<std::string> table;
    };
    // Four cells, so a data row must have a label and three values to match; "B,1,2" is one short
    // and "A,1,2,3,4" one over.
    const std::string labels = "Categories,Jan,Feb,Mar\n";
    // Values must be whole numbers from 1 to 100000, written in digits alone. The rule covers the
    // cells beyond the first row and first column, so "1,2,3" over "4,5,6" passes with 1, 2, 3 and
    // 4 as names. With several bad cells the message names the first, here "x" out of x, y, z. An
    // empty cell in the categories row ends that row, so "Categories,Jan,,Feb" counts two cells
    // and "A,1" matches it.
    const Case cases[] = {
        {"thirteen rows", Grid(12, 3), kTooManyRows, {}},
        {"thirteen categories", Grid(2, 12), kTooManyColumns, {}},
        {"zero", labels + "A,1,0,3\n", Invalid("0"), {}},
        {"negative", labels + "A,1,-1,3\n", Invalid("-1"), {}},
        {"fraction", labels + "A,12.5,2,3\n", Invalid("12.5"), {}},
        {"exponent", labels + "A,1,2,1e3\n", Invalid("1e3"), {}},
        {"above the limit", labels + "A,1,100001,3\n", Invalid("100001"), {}},
        {"beyond 64 bits", labels + "A,99999999999999999999999,2,3\n", Invalid("99999999999999999999999"), {}},
        {"inner blank", labels + "A,1,2 3,3\n", Invalid("2 3"), {}},
        {"first offending cell", labels + "A,x,y,z\n", Invalid("x"), {}},
        {"leading zeros and the limit", labels + "A,007,100000,1\n", "",
         {"Categories: A", "Jan: 007", "Feb: 100000", "Mar: 1"}},
        {"numbers as names", "1,2,3\n4,5,6\n", "", {"1: 4", "2: 5", "3: 6"}},
        {"quoted cells and blank lines", "Categories,\"Jan, early\",Feb\n\n\"A \"\"x\"\"\",1,2\n", "",
         {"Categories: A \"x\"", "Jan, early: 1", "Feb: 2"}},
        {"short row", labels + "A,1,2,3\nB,1,2\n", kRowLength, {}},
        {"long row", labels + "A,1,2,3,4\n", kRowLength, {}},
        {"empty middle cell", labels + "A,1,,3\n", kRowLength, {}},
        {"empty cell ends the categories row", "Categories,Jan,,Feb\nA,1\n", "", {"Categories: A", "Jan: 1"}},
        {"categories row alone", labels, kRowLength, {}},
        {"one cell in the first row", "Categories\nA\n", kRowLength, {}},
        {"empty file", "", kRowLength, {}},
        {"blank lines only", "\n\n\n", kRowLength, {}},
        {"label too long to keep", "Categories," + std::string(300, 'L') + "\nA,1\n", kRowLength, {}},
        {"line too long to read", labels + "A,1,2,3\n" + std::string(9000, ' ') + "\n", kRowLength, {}},
    };
    TempFolder folder;
    // Numbers the files, so each case reads a file of its own: case0.csv, case1.csv and so on.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = Read(folder.Write("case" + std::to_string(n++) + ".csv", c.text));
        EXPECT_EQ(r.accepted, c.message.empty());
        EXPECT_EQ(r.message, c.message);
        if (c.message.empty()) {
            EXPECT_EQ(r.table, c.table);
        }
    }
}

TEST(GraphCSVImport, LeadingZerosReadAsTheNumber)
{
    // The table may keep "007" as text, as the case table above shows; what matters here is that
    // the chart built from it holds the number 7.
    GraphRegistry registry;
    TempFolder folder;
    LSizedArray<GraphData> table;
    LStringLongTemplate<char> message;
    ASSERT_TRUE(KDReadGraphCSVFile(folder.Write("z.csv", "Categories,Jan\nA,007\n").c_str(), table, message));
    // The factory carries the table to the symbol: LoadGraphData must come before CreateSymbol,
    // which builds the chart from what the factory holds at that moment.
    KDSymbolFactory* column = KDSymbolLibrary::GetFactory(35, 0);
    column->LoadGraphData(table.data, table.size);
    KDSymbol* chart = column->CreateSymbol();
    ASSERT_NE(chart, nullptr);
    auto* graph = static_cast<KDSymbolGraph*>(chart);
    // Two rows: the series names, then Jan. Value 0 of row 1 belongs to series A. Base 10 is given
    // outright, because base 0 would take the leading zeros for octal.
    ASSERT_EQ(graph->arDataRows.size, 2u);
    EXPECT_EQ(strtoll(graph->arDataRows[1].values.Get(0), nullptr, 10), 7);
    // The symbol was never put into a document, so it has to be deleted here.
    delete chart;
}

TEST(GraphCSVImport, AnInvalidValueMessageIsCutTo259Bytes)
{
    TempFolder folder;
    // The cell fits the reader (259 bytes) but not the message.
    const std::string cell(200, 'x');
    // A two-byte character across the cut: the message ends before it.
    const std::string accented = std::string(212, 'x') + "\xC3\xA9" + std::string(10, 'y');
    // The text before the cell is 46 bytes long. With the 201-byte cell the full message would be
    // 46 + 201 + 35 = 282 bytes and is cut at 259. With the accented cell, 46 + 212 = 258 bytes
    // come before the two-byte character, which would take bytes 259 and 260, so the message has
    // to stop at 258.
    for (const std::string& value : {cell + "a", accented}) {
        const ReadResult r = Read(folder.Write("long.csv", "Categories,Jan\nA," + value + "\n"));
        EXPECT_FALSE(r.accepted);
        EXPECT_LE(r.message.size(), 259u);
        // Compares with the same length of the full message: what remains must be its unchanged
        // beginning, with no mark added for the cut.
        EXPECT_EQ(r.message, Invalid(value).substr(0, r.message.size()));
        // The lower bound allows for the one byte given up to keep the character whole; a message
        // cut much shorter would fail.
        EXPECT_GE(r.message.size(), 258u);
        EXPECT_TRUE(g_utf8_validate(r.message.c_str(), -1, nullptr));
    }
}

TEST(GraphCSVImport, ByteOrderMarkAndUTF16ReadLikeTheirUTF8Twin)
{
    TempFolder folder;
    // The text has CR LF line ends and a character outside ASCII, so a stray CR in the last cell
    // of a line or a wrong decoding would change the table.
    const std::string text = "Categories,Jan,F\xC3\xA9v\r\nApples,1,2\r\nPears,3,4\r\n";
    const ReadResult plain = Read(folder.Write("plain.csv", text));
    ASSERT_TRUE(plain.accepted) << plain.message;
    EXPECT_EQ(plain.table, (std::vector<std::string>{"Categories: Apples Pears", "Jan: 1 3", "F\xC3\xA9v: 2 4"}));
    EXPECT_EQ(Read(folder.Write("bom.csv", "\xEF\xBB\xBF" + text)).table, plain.table);
    // FF FE is the byte order mark of little-endian UTF-16.
    std::string utf16 = "\xFF\xFE";
    glong written = 0;
    gunichar2* units = g_utf8_to_utf16(text.c_str(), -1, nullptr, &written, nullptr);
    ASSERT_NE(units, nullptr);
    // Writes the low byte of each unit first, whatever the byte order of the machine: "C" becomes
    // 43 00 and the accented e becomes E9 00.
    for (glong i = 0; i < written; ++i) {
        utf16 += char(units[i] & 0xFF);
        utf16 += char(units[i] >> 8);
    }
    g_free(units);
    const ReadResult wide = Read(folder.Write("utf16.csv", utf16));
    EXPECT_TRUE(wide.accepted) << wide.message;
    EXPECT_EQ(wide.table, plain.table);
}

TEST(GraphCSVImport, ARefusedFileLeavesTheTableAsItWas)
{
    TempFolder folder;
    LSizedArray<GraphData> table;
    LStringLongTemplate<char> message;
    ASSERT_TRUE(KDReadGraphCSVFile(folder.Write("good.csv", Grid(2, 2)).c_str(), table, message));
    const std::vector<std::string> before = TableText(table);
    // One file with too many rows, one with a bad value and one without data rows, so the refusal
    // comes from three different checks. The same table goes through all three calls, and a caller
    // may therefore keep using its old table after a failure.
    const std::string refused[] = {Grid(12, 2), "Categories,Jan\nA,0\n", "Categories,Jan\n"};
    for (const std::string& bad : refused) {
        EXPECT_FALSE(KDReadGraphCSVFile(folder.Write("bad.csv", bad).c_str(), table, message));
        EXPECT_EQ(TableText(table), before);
    }
}

TEST(GraphCSVImport, AnExclusiveLockElsewhereIsRefusedAtOnce)
{
    TempFolder folder;
    const std::string path = folder.Write("held.csv", Grid(2, 2));
    // A second open file description holds the exclusive lock, as another program would.
    const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // flock ties a lock to the open file description, not to the process, so this second open
    // conflicts with the importer's own although both are in one process.
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    // The steady clock is not moved by changes to the system time, so the measured wait cannot
    // jump.
    const auto start = std::chrono::steady_clock::now();
    const ReadResult held = Read(path);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(held.accepted);
    EXPECT_EQ(held.message, kLocked);
    // The reader's own lock would have waited 5 s: the import does not wait for the lock.
    EXPECT_LT(waited, std::chrono::seconds(4));
    // A shared lock elsewhere does not stand in the way.
    ASSERT_EQ(flock(other, LOCK_SH | LOCK_NB), 0);
    // Calling flock again on a descriptor that holds a lock converts that lock, so the file needs
    // no unlocking in between.
    EXPECT_TRUE(Read(path).accepted);
    close(other);
    // Nor does the file stay locked after the import.
    const int after = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(after, 0);
    // An exclusive lock that may not wait is granted only when nobody else holds any lock on the
    // file, a shared one included. The first holder was closed above, so a failure would point to
    // the import.
    EXPECT_EQ(flock(after, LOCK_EX | LOCK_NB), 0);
    close(after);
    // A file that cannot be opened gets the same message as a locked one.
    EXPECT_EQ(Read(folder.path + "/missing.csv").message, kLocked);
}

// --- The open panel and the alerts ---

namespace {

// The Documents folder and the stored folder of one case.
struct FolderSettings {
    // Stands in for the user's Documents folder, where the open panel starts as long as no folder
    // is stored.
    TempFolder documents;
    std::string saved;
    // Tells a variable that was unset from one set to an empty string, so the destructor can bring
    // back either state.
    bool had = false;
    FolderSettings()
    {
        const char* d = getenv("XDG_DOCUMENTS_DIR");
        had = d != nullptr;
        // Copied before setenv below, which may make the pointer from getenv invalid.
        if (d) saved = d;
        setenv("XDG_DOCUMENTS_DIR", documents.path.c_str(), 1);
        (void)LUserSettingDeleteItem("Settings", "GraphDefaultFolder");
    }
    // Deletes the stored folder, so the next case does not start its panel in a temporary folder
    // of this one. The variable is put back before the members are destroyed, so it does not name
    // the documents folder once that is gone.
    ~FolderSettings()
    {
        (void)LUserSettingDeleteItem("Settings", "GraphDefaultFolder");
        if (had)
            setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
    }
    // Returns an empty string when nothing is stored.
    static std::string Stored()
    {
        char folder[260] = {};
        (void)_LUserSettingGetString("Settings", "GraphDefaultFolder", "", folder);
        return folder;
    }
};

}  // namespace

TEST(GraphCSVOpen, OfSeveralFilesTheLastBuildsAndItsFolderIsStored)
{
    VG_REQUIRE_GTK();
    FolderSettings settings;
    GraphPanelHost p;
    TempFolder files;
    const std::vector<std::string> paths = {files.Write("a.csv", Grid(2, 2)), files.Write("b.csv", Grid(3, 4)),
                                            files.Write("c.csv", Grid(1, 5))};
    // Receives the paths in the order in which the panel handed them over. That order need not be
    // the one of the list, so the expected table is read from given.back() and not from c.csv by
    // name.
    std::vector<std::string> given;
    uidoc::PanelAnswers panels;
    // One step for one panel: the second OpenCSVFile below finds no step left, and its panel
    // counts as cancelled.
    panels.steps.push_back(OpenSeveralStep(paths, &given));
    uidoc::AlertAnswers alerts;
    LSizedArray<GraphData> table;
    EXPECT_TRUE(p.panel.OpenCSVFile(table));
    ASSERT_EQ(panels.seen.size(), 1u);
    // No folder is stored yet, so the panel starts in the Documents folder set up by
    // FolderSettings.
    EXPECT_EQ(panels.seen[0].folder, settings.documents.path);
    EXPECT_EQ(panels.seen[0].title, "Open");
    ASSERT_EQ(given.size(), 3u);
    EXPECT_EQ(TableText(table), Read(given.back()).table);
    EXPECT_EQ(FolderSettings::Stored(), files.path);
    EXPECT_TRUE(alerts.seen.empty());

    // The next panel starts in the stored folder; cancelling it imports nothing.
    EXPECT_FALSE(p.panel.OpenCSVFile(table));
    ASSERT_EQ(panels.seen.size(), 2u);
    EXPECT_EQ(panels.seen[1].folder, files.path);
    // The cancelled call gets the table of the first import and has to leave it alone.
    EXPECT_EQ(TableText(table), Read(given.back()).table);
    EXPECT_TRUE(alerts.seen.empty());
}

// The refused file lies between two good ones. The import has to fail as a whole, neither falling
// back on a.csv nor going on to succeed with c.csv, and the user sees a single alert.
TEST(GraphCSVOpen, ARefusedFileCancelsTheImportAfterOneAlert)
{
    VG_REQUIRE_GTK();
    FolderSettings settings;
    GraphPanelHost p;
    TempFolder files;
    struct Case {
        std::string bad;
        std::string message;
        bool locked;
    };
    // The locked case uses a valid grid, so nothing but the lock can refuse it.
    const Case cases[] = {
        {"Categories,Jan\nA,0\n", Invalid("0"), false},
        {Grid(12, 2), kTooManyRows, false},
        {Grid(2, 2), kLocked, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::vector<std::string> paths = {files.Write("a.csv", Grid(2, 2)), files.Write("b.csv", c.bad),
                                                files.Write("c.csv", Grid(2, 3))};
        // Opened before the import and kept open during it; -1 marks the cases without a lock.
        const int other = c.locked ? open(paths[1].c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (c.locked) {
            ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
        }
        uidoc::PanelAnswers panels;
        panels.steps.push_back(OpenSeveralStep(paths, nullptr));
        uidoc::AlertAnswers alerts;
        LSizedArray<GraphData> table;
        EXPECT_FALSE(p.panel.OpenCSVFile(table));
        // Closing gives up the lock. It comes before the ASSERT below, which could leave the case
        // and the descriptor open.
        if (other >= 0) close(other);
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].caption, "Load CSV File");
        EXPECT_EQ(alerts.seen[0].text, c.message);
        EXPECT_EQ(alerts.seen[0].buttons, (std::vector<std::string>{"OK"}));
        // The folder is stored although the import failed, so a retry starts where the user picked
        // the files.
        EXPECT_EQ(FolderSettings::Stored(), files.path);
    }
}

// --- The panel on its own ---

namespace {

// In the order of catalogue 35: the index of a name is the index of its factory and of its cell in
// the list, so 0 is the column graph and 2 the pie.
const char* const kKindNames[] = {"Column Graph", "Bar Graph",  "Pie Chart",
                                  "Doughnut Graph", "Line Graph", "Scatter Plot"};

// Dark() and the painting case must use the same variable name, since the look of the current run
// is read from it.
const char* kDarkVariable = "VG_TEST_GRAPHPANEL_DARK";

bool Dark()
{
    return vgpanel::Dark(kDarkVariable);
}

}  // namespace

TEST(GraphPanel, SixKindsInOneColumnWithTheirNamesAsTooltips)
{
    VG_REQUIRE_GTK();
    GraphPanelHost p;
    KDGraphingList& list = p.panel.list;
    EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(35), "Graph Types");
    EXPECT_EQ(p.panel.title.catalogue, 35);
    EXPECT_EQ(list.catalogue, 35u);
    EXPECT_EQ(list.entryCount, 6u);
    EXPECT_EQ(list.columnCount, 1u);
    // -1 stands for no cell, both for the selection and for the hover.
    EXPECT_EQ(list.selected, -1);
    EXPECT_EQ(list.hovered, -1);
    // The layout is given in panel units that X() and Y() turn into pixels, so the numbers hold at
    // any scale. The title is 2 units high and the list begins right below it.
    const int cw = list.CellWidth(), ch = list.CellHeight(), t = p.Y(2.0f);
    EXPECT_EQ(cw, p.X(28.0f));
    EXPECT_EQ(ch, p.Y(6.1f));
    int x, y, w, h;
    p.Control(kKDGraphingTitleId, x, y, w, h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, p.width, t}));
    p.Control(kKDGraphingListId, x, y, w, h);
    // The list starts 2 pixels from the left but keeps the full panel width.
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{2, t, p.width, p.height - t}));
    EXPECT_FALSE(p.Shown(kKDGraphingScrollBarId));

    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kKindNames[i]);
        // Cell i covers y from i * ch to (i + 1) * ch - 1, so this is its middle. The move sets
        // the hovered cell, and the hover event that follows brings up the tooltip.
        list.EvMouseMove(cw / 2, i * ch + ch / 2);
        EXPECT_EQ(list.hovered, i);
        list.EvMouseHover(cw / 2, i * ch + ch / 2);
        EXPECT_EQ(p.Tooltip(kKDGraphingListId), kKindNames[i]);
    }
    // Below the last icon: no hover and no tooltip; right of the column likewise.
    list.EvMouseMove(cw / 2, 6 * ch + 1);
    EXPECT_EQ(list.hovered, -1);
    EXPECT_EQ(p.Tooltip(kKDGraphingListId), "");
    // Back onto the first icon in between, so the -1 after the next move must come from that move
    // and is not left over from the one before.
    list.EvMouseMove(cw / 2, ch / 2);
    EXPECT_EQ(list.hovered, 0);
    list.EvMouseMove(cw + 1, ch / 2);
    EXPECT_EQ(list.hovered, -1);
    list.EvMouseMove(cw / 2, ch / 2);
    list.EvMouseHover(cw / 2, ch / 2);
    list.EvMouseOut();
    EXPECT_EQ(list.hovered, -1);
    EXPECT_EQ(p.Tooltip(kKDGraphingListId), "");
    // A press without a main window selects the kind and arms nothing.
    list.EvMouseMove(cw / 2, 3 * ch + 1);
    // One pixel below the top of the fourth cell, so index 3 is expected; a hit test off by a row
    // would give 2 or 4.
    list.EvLButtonDown(cw / 2, 3 * ch + 1);
    EXPECT_EQ(p.panel.SelectedKind(), 3);
    // Showing the catalogue again clears the selection.
    p.panel.ShowGraphCatalogue();
    EXPECT_EQ(p.panel.SelectedKind(), -1);
    // The check of the scale keeps the run at scale two from starting another one.
    if (VGTestScale() == 1) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST(GraphPanel, TheScrollBarShowsOnlyWhenTheRowsDoNotFit)
{
    VG_REQUIRE_GTK();
    GraphPanelHost p(200);
    KDGraphingList& list = p.panel.list;
    const int ch = list.CellHeight(), t = p.Y(2.0f), bar = LMacWindow::GetScrollBarWidthPixels();
    // The premise of the case: if six rows fitted under the title, the checks below would say
    // nothing about the bar.
    ASSERT_GT(6 * ch, p.height - t);
    EXPECT_TRUE(p.Shown(kKDGraphingScrollBarId));
    int x, y, w, h;
    p.Control(kKDGraphingScrollBarId, x, y, w, h);
    // The bar begins one pixel further right than its width alone would put it, and spans the full
    // height, beside the title as well as the list. Both of those give up its width.
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{p.width - bar + 1, 0, bar, p.height}));
    p.Control(kKDGraphingListId, x, y, w, h);
    EXPECT_EQ(w, p.width - bar);
    p.Control(kKDGraphingTitleId, x, y, w, h);
    EXPECT_EQ(w, p.width - bar);

    // The bar's position scrolls the list, and the hit test with it.
    p.panel.SBSetPosition(kKDGraphingScrollBarId, ch + 3);
    p.panel.Command(kKDGraphingScrollBarId, 0);
    // With an offset of ch + 3, the list's top pixel shows content line ch + 3, which lies 3
    // pixels into the second cell; the hover at y = 0 must therefore give index 1, not 0.
    EXPECT_EQ(list.scrollOffset, ch + 3);
    list.EvMouseMove(10, 0);
    EXPECT_EQ(list.hovered, 1);

    // Tall enough again: no bar, no scrolling.
    p.panel.MovePixels(0, 0, p.width, t + 6 * ch);
    // The height t + 6 * ch is the exact fit, the smallest without a bar. The offset has to return
    // to 0, or the first icon would stay out of view with no bar to bring it back.
    EXPECT_FALSE(p.Shown(kKDGraphingScrollBarId));
    EXPECT_EQ(list.scrollOffset, 0);
    p.Control(kKDGraphingListId, x, y, w, h);
    EXPECT_EQ(w, p.width);
    if (VGTestScale() == 1) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST(GraphPanel, CatalogueCommandsAndLookUpsOutsideTheCatalogue)
{
    VG_REQUIRE_GTK();
    GraphPanelHost p;
    KDGraphingList& list = p.panel.list;
    // A marker: it survives if the command leaves the list alone and is cleared if the catalogue
    // is loaded again.
    list.selected = 2;
    // The catalogue shown already: nothing changes.
    p.panel.Command(kKDCommandCatalogueFirst + 35, 0);
    EXPECT_EQ(list.selected, 2);
    p.panel.Command(kKDCommandCatalogueFirst + 1, 0);
    // The command number is the first catalogue command plus the catalogue, so + 1 switches the
    // title and the list together to catalogue 1 and drops the selection.
    EXPECT_EQ(p.panel.title.catalogue, 1);
    EXPECT_EQ(list.catalogue, 1u);
    EXPECT_EQ(list.selected, -1);
    EXPECT_EQ(list.entryCount, KDSymbolLibrary::GetFactoryCount(1));
    // The form with one argument looks in the catalogue the list shows, the form with two names
    // its catalogue. The latter still finds chart kinds while catalogue 1 is shown. Index 6 is one
    // past the last of the six kinds and gives null, as does a negative index.
    EXPECT_EQ(list.GetCatalogueObject(-1), nullptr);
    EXPECT_EQ(list.GetCatalogueObject(35u, 6), nullptr);
    EXPECT_EQ(list.GetCatalogueObject(37u, 0), nullptr);
    EXPECT_EQ(list.GetCatalogueObject(35u, 5), KDSymbolLibrary::GetFactory(35, 5));
    char recorded[260] = {};
    (void)_LUserSettingGetString("UsageStatsChoice", "graphtype", "", recorded);
    // Looking up a chart kind also records its index as the usage choice, here 5 for the scatter
    // plot.
    EXPECT_STREQ(recorded, "5");
}

TEST(GraphPanelPaint, TitleIconsHoverAndSelectionInBothLooks)
{
    VG_REQUIRE_GTK();
    vgpanel::AlsoDark(kDarkVariable);
    const bool dark = Dark();
    GraphPanelHost p;
    LImageBuffer picture;
    PaintInto(p.panel.title, picture);
    const RGB background = dark ? RGB{150, 150, 150} : RGB{192, 192, 192};
    const RGB ink = dark ? RGB{255, 255, 255} : RGB{0, 0, 0};
    EXPECT_EQ(At(picture, 1, 1), background);
    // "Graph Types" in the text colour, starting near 2.17 units from the left.
    int inked = 0, first = picture.widthPixels;
    // Counts the pixels of exactly the text colour and finds the leftmost one. Blended pixels at
    // the edges of letters do not count, which is one reason the start is compared with a
    // tolerance of 3 pixels. Without any text, first would stay at the picture's width.
    for (int y = 0; y < picture.heightPixels; ++y)
        for (int x = 0; x < picture.widthPixels; ++x)
            if (At(picture, x, y) == ink) {
                ++inked;
                first = std::min(first, x);
            }
    EXPECT_GT(inked, 30);
    EXPECT_NEAR(first, p.X(2.17f), 3);

    KDGraphingList& list = p.panel.list;
    // The states are set directly, without events, and on different cells, so the hover gradient
    // and the selection frame can be checked apart from each other.
    list.hovered = 1;
    list.selected = 2;
    PaintInto(list, picture);
    const int cw = list.CellWidth(), ch = list.CellHeight();
    const RGB blank = dark ? RGB{75, 75, 75} : RGB{255, 255, 255};
    EXPECT_EQ(At(picture, cw / 2, 6 * ch + 4), blank);
    // Six icons, one per row.
    for (int i = 0; i < 6; ++i) {
        // Leaves out 4 pixels on each side, so the selection frame and the neighbouring cells do
        // not count as part of an icon.
        int drawn = 0;
        for (int y = i * ch + 4; y < (i + 1) * ch - 4; ++y)
            for (int x = 4; x < cw - 4; ++x) drawn += At(picture, x, y) == blank ? 0 : 1;
        EXPECT_GT(drawn, 20) << kKindNames[i];
    }
    // The hovered cell's gradient runs from its top to its bottom.
    const RGB high = At(picture, 3, ch), low = At(picture, 3, 2 * ch - 1);
    // Column 3 is read at the top and bottom lines of the cell. In the light look green falls from
    // 255 to 218 and blue from 255 to 127; in the dark look green rises from 64 to 175 while blue
    // stays at 64.
    EXPECT_NEAR(high.g, dark ? 64 : 255, 4);
    EXPECT_NEAR(high.b, dark ? 64 : 255, 4);
    EXPECT_NEAR(low.g, dark ? 175 : 218, 6);
    EXPECT_NEAR(low.b, dark ? 64 : 127, 6);
    // The selected cell's frame: 2 pixels from (1, 1), in both looks.
    const RGB frame{255, 180, 0};
    // One point on each side of the frame: left at x = 1, top at 2 * ch + 1, right at cw - 2 and
    // bottom at 3 * ch - 1.
    EXPECT_EQ(At(picture, 1, 2 * ch + ch / 2), frame);
    EXPECT_EQ(At(picture, cw / 2, 2 * ch + 1), frame);
    EXPECT_EQ(At(picture, cw - 2, 2 * ch + ch / 2), frame);
    EXPECT_EQ(At(picture, cw / 2, 3 * ch - 1), frame);
    // The same column in the first cell, which is not selected, must not have the frame's colour.
    EXPECT_FALSE(At(picture, 1, ch / 2) == frame);
    // The run at scale two is started from the light look alone, so the dark run does not start it
    // again.
    if (VGTestScale() == 1 && !dark) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

// --- In the main window ---

namespace {

// A window that is null or has no view yet counts as hidden. GTK's flag is the widget's own: it
// says nothing about whether a parent is shown or the widget is already laid out.
bool Visible(LMacWindow* window)
{
    return window && window->hView && gtk_widget_get_visible(window->hView);
}

constexpr int kGraphTab = 4;
constexpr int kHomeTab = 1;
constexpr int kEditTab = 2;

// The panel a document shows beside it on a tab: the chart panel on the Graph tab, else the
// side panel; none without a document or in full screen.
bool PanelsFollowTab(MainDialog& w, int tab)
{
    // Without a document, or in full screen, a matching tab is enough for true. The cases that
    // expect no panel therefore have to check the hidden ones themselves.
    if (w.GetCurrentTab() != tab) return false;
    if (!w.CurrentDocument() || w.fullScreen.bEntered) return true;
    return tab == kGraphTab ? Visible(w.pGraphingPanel) : Visible(w.SidePanel());
}

// The tab of the ribbon, once the window shows what goes with it.
bool SelectTab(MainDialog& w, int tab)
{
    // The panels may change only once events have been handled, so the condition is polled. The
    // result is false if it is not met in time, and callers assert on it.
    w.SetTabToolBarCurSel(tab);
    return VGTestWaitFor([&] { return PanelsFollowTab(w, tab); });
}

CreateSymbolOperation* ArmedCreation(MainDialog& w)
{
    // Null without a document, without an operation, or when the operation is of another kind, so
    // a case can test for "nothing armed" and "something else armed" alike.
    KDDocumentWindow* d = w.CurrentDocument();
    return d ? dynamic_cast<CreateSymbolOperation*>(d->editor.operation) : nullptr;
}

}  // namespace

// The main window's cases keep the catalogue and usage settings they change.
class GraphPanelMainWindow : public MainDialogTest {
protected:
    // As members of the fixture they exist before the body of the case runs and last until after
    // TearDown, so changes made while the window closes are covered too.
    SettingKept catalogue{"Settings", "CurrentCatalogType"};
    SettingKept choice{"UsageStatsChoice", "graphtype"};
};

TEST_F(GraphPanelMainWindow, TheGraphTabShowsThePanelInTheSidePanelsPlace)
{
    VG_REQUIRE_GTK();
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->pGraphingPanel, nullptr);
    KDGraphingPanel& panel = *w->pGraphingPanel;
    // Without a document neither panel shows.
    ASSERT_TRUE(SelectTab(*w, kGraphTab));
    EXPECT_FALSE(Visible(&panel));
    EXPECT_FALSE(w->chartPanelShown);

    ASSERT_TRUE(SelectTab(*w, kHomeTab));
    w->CmNewBlank();
    ASSERT_TRUE(VGTestWaitFor([&] { return PanelsFollowTab(*w, kHomeTab); }));
    EXPECT_TRUE(Visible(w->SidePanel()));
    EXPECT_FALSE(Visible(&panel));
    // Planted so that the -1 expected below proves that entering the tab loads the catalogue
    // afresh.
    panel.list.selected = 4;
    ASSERT_TRUE(SelectTab(*w, kGraphTab));
    EXPECT_TRUE(Visible(&panel));
    EXPECT_TRUE(w->chartPanelShown);
    EXPECT_FALSE(Visible(w->SidePanel()));
    EXPECT_FALSE(w->sidePanelShown);
    EXPECT_EQ(panel.title.catalogue, 35);
    EXPECT_EQ(panel.list.catalogue, 35u);
    EXPECT_EQ(panel.list.entryCount, 6u);
    EXPECT_EQ(panel.SelectedKind(), -1);
    EXPECT_EQ(panel.list.hovered, -1);
    // In the side panel's rectangle, once laid out.
    GtkAllocation box;
    const double s = w->GetBackingScaleFactor();
    (void)VGTestWaitFor([&] {
        // The allocation is in GTK points, the side panel's rectangle in pixels, hence the factor:
        // at scale 2, 150 points are 300 pixels. The wait's own result is ignored, because the
        // comparisons after it report any difference with its numbers.
        gtk_widget_get_allocation(panel.hView, &box);
        return std::abs(box.width * s - w->sidePanelRect[2]) <= 1 && std::abs(box.height * s - w->sidePanelRect[3]) <= 1;
    });
    EXPECT_NEAR(box.x * s, w->sidePanelRect[0], 1);
    EXPECT_NEAR(box.y * s, w->sidePanelRect[1], 1);
    EXPECT_NEAR(box.width * s, w->sidePanelRect[2], 1);
    EXPECT_NEAR(box.height * s, w->sidePanelRect[3], 1);

    // A document made current while the tab is on shows the catalogue afresh.
    panel.list.selected = 3;
    w->CmNewBlank();
    // The tab does not change here, so the panel's visibility alone would be true at once; the
    // cleared selection shows that the new document has taken effect.
    ASSERT_TRUE(VGTestWaitFor([&] { return PanelsFollowTab(*w, kGraphTab) && panel.SelectedKind() == -1; }));
    EXPECT_TRUE(Visible(&panel));
    EXPECT_FALSE(Visible(w->SidePanel()));
    EXPECT_EQ(panel.SelectedKind(), -1);

    // Full screen hides it; leaving shows it again.
    w->CmToggleFullScreenMode();
    ASSERT_TRUE(VGTestWaitFor([&] { return !Visible(&panel); }));
    w->CmToggleFullScreenMode();
    ASSERT_TRUE(VGTestWaitFor([&] { return Visible(&panel); }));

    // Another tab brings the side panel back; the chart catalogue there becomes the first.
    w->SidePanel()->SetCatalogue(35);
    ASSERT_TRUE(SelectTab(*w, kEditTab));
    EXPECT_FALSE(Visible(&panel));
    EXPECT_TRUE(Visible(w->SidePanel()));
    // On the Edit tab the side panel still has catalogue 35. After the later change from Graph to
    // Home it reads 0.
    EXPECT_EQ(w->SidePanel()->GetCatalogue(), 35);
    ASSERT_TRUE(SelectTab(*w, kGraphTab));
    ASSERT_TRUE(SelectTab(*w, kHomeTab));
    EXPECT_FALSE(Visible(&panel));
    EXPECT_TRUE(Visible(w->SidePanel()));
    EXPECT_EQ(w->SidePanel()->GetCatalogue(), 0);

    // Closing the last document hides it.
    ASSERT_TRUE(SelectTab(*w, kGraphTab));
    EXPECT_TRUE(Visible(&panel));
    // Two documents are open by now. Closing one leaves the other current and the panel visible;
    // the second close takes the panel away.
    w->CmClose();
    ASSERT_TRUE(VGTestWaitFor([&] { return PanelsFollowTab(*w, kGraphTab); }));
    EXPECT_TRUE(Visible(&panel));
    w->CmClose();
    ASSERT_TRUE(VGTestWaitFor([&] { return w->CurrentDocument() == nullptr; }));
    EXPECT_FALSE(Visible(&panel));
    EXPECT_FALSE(w->chartPanelShown);
    if (VGTestScale() == 1) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST_F(GraphPanelMainWindow, AClickArmsTheKindWithTheDefaultTableAndAnImportWithItsOwn)
{
    VG_REQUIRE_GTK();
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    KDGraphingPanel& panel = *w->pGraphingPanel;
    // Without a document nothing is armed.
    panel.MakeCatalogueObject(35, 2, nullptr, 0);
    // The call above came before any document existed. With one open and the Graph tab shown,
    // there must still be no creation waiting from it.
    w->CmNewBlank();
    ASSERT_TRUE(SelectTab(*w, kGraphTab));
    ASSERT_EQ(ArmedCreation(*w), nullptr);

    // An import before any click arms the column chart with the imported table.
    TempFolder files;
    LSizedArray<GraphData> table;
    LStringLongTemplate<char> message;
    ASSERT_TRUE(KDReadGraphCSVFile(files.Write("t.csv", Grid(2, 3)).c_str(), table, message));
    // SelectedKind() is -1 as nothing was clicked; the panel takes that as kind 0, the column
    // graph.
    panel.MakeCatalogueObject(35, panel.SelectedKind(), table.data, table.size);
    CreateSymbolOperation* armed = ArmedCreation(*w);
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ(armed->factory, KDSymbolLibrary::GetFactory(35, 0));
    auto* column = dynamic_cast<KDSymbolGraphFactory*>(KDSymbolLibrary::GetFactory(35, 0));
    ASSERT_NE(column, nullptr);
    // The table sits in the factory while the creation is armed, and the chart placed later is
    // built from it.
    EXPECT_EQ(TableText(column->arRows), TableText(table));
    EXPECT_EQ(w->CurrentDocument()->editor.tool, int(kKDToolSymbol));

    // A click on "Pie Chart": the pie with the default table, the choice recorded.
    KDGraphingList& list = panel.list;
    const int ch = list.CellHeight();
    // The press follows a move to the same point, as it would with a real pointer.
    list.EvMouseMove(10, 2 * ch + ch / 2);
    list.EvLButtonDown(10, 2 * ch + ch / 2);
    EXPECT_EQ(panel.SelectedKind(), 2);
    char recorded[260] = {};
    (void)_LUserSettingGetString("UsageStatsChoice", "graphtype", "", recorded);
    EXPECT_STREQ(recorded, "2");
    armed = ArmedCreation(*w);
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ(armed->factory, KDSymbolLibrary::GetFactory(35, 2));
    auto* pie = dynamic_cast<KDSymbolGraphFactory*>(KDSymbolLibrary::GetFactory(35, 2));
    ASSERT_NE(pie, nullptr);
    // No rows in the factory stands for the default table: the click must not carry over the table
    // imported before it.
    EXPECT_EQ(pie->arRows.size, 0u);

    // The next import arms the kind last clicked with its table.
    panel.MakeCatalogueObject(35, panel.SelectedKind(), table.data, table.size);
    armed = ArmedCreation(*w);
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ(armed->factory, KDSymbolLibrary::GetFactory(35, 2));
    // The pie's factory was empty after the click, so these rows can only come from this import.
    EXPECT_EQ(TableText(pie->arRows), TableText(table));
    // A press on no icon selects nothing and arms nothing new.
    list.EvMouseMove(10, 6 * ch + 2);
    list.EvLButtonDown(10, 6 * ch + 2);
    EXPECT_EQ(panel.SelectedKind(), -1);
    // The factories belong to the symbol library and outlive the case. Loading null with size 0
    // empties them, so later cases get the default table again.
    for (unsigned k = 0; k < 6; ++k) KDSymbolLibrary::GetFactory(35, k)->LoadGraphData(nullptr, 0);
}

// --- With the pointer (xdotool, in a display of its own) ---

namespace {

// Clicks at a point of a widget (its points) through the X server.
struct PointerOnWindow {
    // The top-level window; all pointer positions are given relative to it.
    GtkWidget* top = nullptr;
    std::string xid;
    int scale = 1;

    // The window must be realized, or it has no X window to take the id from. The pointer is
    // parked in the screen's corner, so that a later move has to enter the widget from outside.
    explicit PointerOnWindow(GtkWidget* window) : top(window)
    {
        xid = std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(top)));
        scale = gtk_widget_get_scale_factor(top);
        (void)Xdo({"windowfocus", xid});
        (void)Xdo({"mousemove", "0", "0"});
    }
    // A jump gives only the crossing: the last pixel is a move inside the widget.
    bool MoveTo(GtkWidget* widget, int x, int y) const
    {
        // Turns the widget's coordinates into those of the window; it fails when the two are not
        // in the same realized window.
        int tx = 0, ty = 0;
        if (!gtk_widget_translate_coordinates(widget, top, x, y, &tx, &ty)) return false;
        // Goes to the point one GTK unit to the left first, then to the point itself. xdotool
        // counts pixels, so at scale 2 a target of x = 30 is reached by way of 58 and then 60.
        for (int dx : {-1, 0})
            if (!Xdo({"mousemove", "--window", xid, "--sync", std::to_string((tx + dx) * scale),
                      std::to_string(ty * scale)}))
                return false;
        return true;
    }
    // Does not press if the move failed, since the click would land wherever the pointer happens
    // to be. Button 1 is the left one.
    bool Click(GtkWidget* widget, int x, int y) const { return MoveTo(widget, x, y) && Xdo({"click", "1"}); }
};

// Walks the document's direct children, so a chart inside a group is not found. The object type is
// tested before the cast to KDSymbol, and IsGraphSymbol before the cast to KDSymbolGraph; the
// order of the tests keeps both casts valid.
std::vector<KDSymbolGraph*> Charts(KDDocumentWindow& d)
{
    std::vector<KDSymbolGraph*> out;
    for (KDObject* o = d.editor.document ? d.editor.document->pFirstChild : nullptr; o; o = o->pNextSibling)
        if (o->GetObjectType() == 3 && static_cast<KDSymbol*>(o)->IsGraphSymbol())
            out.push_back(static_cast<KDSymbolGraph*>(o));
    return out;
}

}  // namespace

TEST_F(GraphPanelMainWindow, PressesOnThePagePlaceTheClickedKindThenTheImportedTable)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    // Scale one only: at twice the size the private display's screen leaves the page no room
    // beside the panel (the panel's scale-two geometry is checked without real events).
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    // OpenCSVFile stores the folder it read from; this clears that setting before and after the
    // case.
    FolderSettings settings;
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->CmNewBlank();
    ASSERT_TRUE(SelectTab(*w, kGraphTab));
    KDGraphingPanel& panel = *w->pGraphingPanel;
    KDDocumentWindow& d = *w->CurrentDocument();
    GtkWidget* page = d.editor.view->GetPaintView();
    // The presses below go to (60, 60) and (150, 150), so the page has to be mapped and more than
    // 200 points wide and high first.
    ASSERT_TRUE(VGTestWaitFor([&] {
        return gtk_widget_get_mapped(page) && gtk_widget_get_allocated_width(page) > 200 &&
               gtk_widget_get_allocated_height(page) > 200;
    }));
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    GtkWidget* list = LMacWindow::GetControlHandle(panel.hView, kKDGraphingListId);
    ASSERT_NE(list, nullptr);
    PointerOnWindow pointer(w->pNativeWindow);
    // The list measures its cells in pixels, while the pointer takes widget points, hence the
    // division.
    const int s = pointer.scale;
    const int cw = panel.list.CellWidth() / s, ch = panel.list.CellHeight() / s;

    // Hovering shows the name; a click on "Pie Chart" arms the pie.
    ASSERT_TRUE(pointer.MoveTo(list, cw / 2, 2 * ch + ch / 2));
    // Events from the X server arrive with a delay. Waiting for the hover shows that the move has
    // reached the list before the button goes down.
    ASSERT_TRUE(VGTestWaitFor([&] { return panel.list.hovered == 2; }));
    ASSERT_TRUE(pointer.Click(list, cw / 2, 2 * ch + ch / 2));
    ASSERT_TRUE(VGTestWaitFor([&] { return panel.SelectedKind() == 2 && ArmedCreation(*w); }));
    // Below the last icon, when the window is tall enough to show it, the hover goes.
    if (6 * ch + 6 < gtk_widget_get_allocated_height(list)) {
        ASSERT_TRUE(pointer.MoveTo(list, cw / 2, 6 * ch + 4));
        ASSERT_TRUE(VGTestWaitFor([&] { return panel.list.hovered == -1; }));
    }

    // A press on the page places a pie with the default table.

    ASSERT_TRUE(pointer.Click(page, 60, 60));
    ASSERT_TRUE(VGTestWaitFor([&] { return Charts(d).size() == 1; }));
    KDSymbolGraph* pie = Charts(d)[0];
    EXPECT_EQ(pie->GetFactory(), KDSymbolLibrary::GetFactory(35, 2));
    // Row 0 holds the series names, so row 1 is the first category; "Jan" belongs to the default
    // table.
    ASSERT_GE(pie->arDataRows.size, 2u);
    EXPECT_STREQ(pie->arDataRows[1].label, "Jan");

    // An import arms the kind last clicked with the file's table.
    TempFolder files;
    const std::string path = files.Write("fruit.csv", "Categories,North,South,East\nApples,3,4,5\n");
    uidoc::PanelAnswers panels;
    panels.steps.push_back(OpenSeveralStep({path}, nullptr));
    LSizedArray<GraphData> table;
    // Opening the file just fills the table. The chart is armed by the separate
    // MakeCatalogueObject call, which has to follow before the page is pressed.
    ASSERT_TRUE(panel.OpenCSVFile(table));
    panel.MakeCatalogueObject(35, panel.SelectedKind(), table.data, table.size);
    ASSERT_TRUE(pointer.Click(page, 150, 150));
    ASSERT_TRUE(VGTestWaitFor([&] { return Charts(d).size() == 2; }));
    // Takes whichever chart is not the pie, so the case does not depend on where the document puts
    // a new object among its children.
    KDSymbolGraph* imported = Charts(d)[0] == pie ? Charts(d)[1] : Charts(d)[0];
    EXPECT_EQ(imported->GetFactory(), KDSymbolLibrary::GetFactory(35, 2));
    // The placed chart has to hold the imported rows itself, not just the factory it came from.
    EXPECT_EQ(TableText(imported->arDataRows), TableText(table));
    for (unsigned k = 0; k < 6; ++k) KDSymbolLibrary::GetFactory(35, k)->LoadGraphData(nullptr, 0);
}

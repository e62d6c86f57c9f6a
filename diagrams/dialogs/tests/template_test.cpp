// The template chooser: its category list, the grid's captions and order, template ids, what OK
// stores, the blank entry, the double click, the placeholder picture, and a package server that
// is down.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "../../../llib/gtk/tests/golden.h"
#include "../../tests/ui_documents_testing.h"
#include "dialogtest.h"
#include "llib/gtk/imageselection.h"
#include "llib/gtk/listview.h"
#include "llib/gtk/outlineview.h"
#include "template_fixture.h"

namespace {

using ScriptedChooser = VGScriptedDialog<KDTemplateDialog>;

// Fixture for tests that open the chooser. The hook set in SetUp stands in for the package check
// and counts its calls; the server-down test clears it so that its fills ask the server.
class TemplateChooser : public VGTemplateTest {
protected:
    void SetUp() override
    {
        VGTemplateTest::SetUp();
        KDTemplateEmbeddedDlg::pPackageCheckHook = [](KDTemplateEmbeddedDlg&) { ++packageChecks; };
        packageChecks = 0;
    }
    void TearDown() override
    {
        // Hooks are globals or statics that outlive a test, so one left set would drive the next
        // test's dialog.
        KDTemplateEmbeddedDlg::pPackageCheckHook = nullptr;
        gKDTemplateChooserShownHook = nullptr;
        VGTemplateTest::TearDown();
    }
    // Returns once the script has closed the dialog, which is why the tests can read bAccepted
    // right after it. Open's own result is not used.
    static void Run(ScriptedChooser& dialog) { (void)dialog.Open(nullptr, "Vellumgraph", 126, 42, 126, 20, 0, 0); }
    // The captions in grid order, the blank entry included. A grid without its control gives an
    // empty vector, which fails a comparison instead of crashing.
    static std::vector<std::string> Captions(KDTemplateEmbeddedDlg& grid)
    {
        std::vector<std::string> captions;
        LImageSelectionList* list = LImageSelectionList::FromControl(grid, kKDTemplateGrid);
        if (!list) return captions;
        for (int i = 0; i < grid.ISLGetCount(kKDTemplateGrid); ++i) captions.push_back(list->GetItemText(i));
        return captions;
    }
    // A missing list control gives -1, which can't be mistaken for an empty list. The null parent
    // makes GTK count the top-level rows.
    static int RowCount(ScriptedChooser& d)
    {
        auto* list = ScrollableControlGetImplById<LCocoaListViewImpl>(d, kKDTemplateCategoryList);
        if (!list) return -1;
        return gtk_tree_model_iter_n_children(gtk_tree_view_get_model(GTK_TREE_VIEW(list->widget())), nullptr);
    }
    static std::string Setting(const char* section, const char* key)
    {
        char value[260] = {};
        (void)_LUserSettingGetString(section, key, "<none>", value);
        return value;
    }
    // Selects a category row as the user does and waits for the grid to refill.
    static void ChooseRow(ScriptedChooser& d, int row, size_t items)
    {
        // The script selects the row and then runs the refill command itself.
        d.LVSetCurSel(kKDTemplateCategoryList, row);
        d.CmShowSelectedDiagramTemplates();
        const std::string folder = kKDTemplateCategories[row].folder;
        // All three conditions are needed: the old category may hold the same number of items, and
        // the control may still lag behind the grid's own items. The count includes the blank
        // entry, so one document means 2. A failed ASSERT leaves this helper only; the calling
        // script goes on.
        ASSERT_TRUE(VGTestWaitFor([&] {
            return d.grid.items.size() == items && folder == d.grid.szFolder &&
                   d.grid.ISLGetCount(kKDTemplateGrid) == int(items);
        }));
    }
    // Static because the package check hook is a lambda without captures and has no fixture object
    // to reach.
    static inline int packageChecks = 0;
};

TEST_F(TemplateChooser, ListsEveryCategoryUnderItsColumn)
{
    VG_REQUIRE_GTK();
    ScriptedChooser d(true, 0);
    d.script = [](ScriptedChooser& d) {
        char caption[260];
        LMacWindow::GetCaption(d.hView, caption, sizeof caption);
        EXPECT_STREQ(caption, "Select Template");
        // Fatal, because the loop below indexes the list by row.
        ASSERT_EQ(RowCount(d), 21);
        for (int row = 0; row < 21; ++row) {
            char text[260];
            EXPECT_STREQ(d.LVGetString(kKDTemplateCategoryList, row, text), kKDTemplateCategories[row].text);
        }
        // The loop compares the list with the table alone; this literal pins the table's text too,
        // with its two leading spaces.
        EXPECT_STREQ(kKDTemplateCategories[0].text, "  Flowcharts");
        auto* list = ScrollableControlGetImplById<LCocoaListViewImpl>(d, kKDTemplateCategoryList);
        ASSERT_NE(list, nullptr);
        GtkTreeViewColumn* column = gtk_tree_view_get_column(GTK_TREE_VIEW(list->widget()), 0);
        ASSERT_NE(column, nullptr);
        EXPECT_STREQ(gtk_tree_view_column_get_title(column), "Templates and Examples");
        // A null second column shows that the list has exactly one.
        EXPECT_EQ(gtk_tree_view_get_column(GTK_TREE_VIEW(list->widget()), 1), nullptr);
        // No row was selected by the script, so this is the category the chooser opens with.
        EXPECT_EQ(std::string(d.grid.szFolder), "flowchart");
        d.Close(kCmdCancel);
    };
    Run(d);
    EXPECT_FALSE(d.bAccepted);
    // One opening without a category change is one fill, and so one check.
    EXPECT_EQ(packageChecks, 1);
}

// The button row stands in its strip under the list and the grid: a gap above it, the bottom
// margin below, OK and Cancel at the right margin.
TEST_F(TemplateChooser, ButtonRowFillsTheStripUnderTheGrid)
{
    VG_REQUIRE_GTK();
    ScriptedChooser d(true, 0);
    d.script = [](ScriptedChooser& d) {
        int width = 0, height = 0;
        d.GetClientSize(width, height);
        int lx = 0, ly = 0, lw = 0, lh = 0, ox = 0, oy = 0, ow = 0, oh = 0, cx = 0, cy = 0, cw = 0, ch = 0;
        d.GetControlPixels(kKDTemplateCategoryList, lx, ly, lw, lh);
        d.GetControlPixels(kCmdOk, ox, oy, ow, oh);
        d.GetControlPixels(kCmdCancel, cx, cy, cw, ch);
        // Adding 0.5 before the cast rounds to the nearest pixel: a character height of 16 gives
        // 15.04, so 15. The margin below is rounded the same way, and a character width of 8 gives
        // 16.
        const int gap = int(0.94 * d.fCharHeightPixels + 0.5);
        const int margin = int(2 * d.fCharWidthPixels + 0.5);
        // The buttons' frames hold a few pixels of margin around their bezels.
        const int above = oy - (ly + lh), below = height - (oy + oh);
        EXPECT_NEAR(above, gap, 3) << "the gap above the row";
        EXPECT_NEAR(below, gap, 3) << "the bottom margin below it";
        EXPECT_EQ(cy, oy);
        EXPECT_LE(width - (ox + ow), margin) << "OK at the right margin";
        // Cancel stands to the left of OK. Their frames may overlap by up to 5 pixels, since each
        // holds some margin around its bezel.
        EXPECT_LT(cx + cw, ox + 6);
        d.Close(kCmdCancel);
    };
    Run(d);
}

TEST_F(TemplateChooser, GraphChooserShowsGraphsAlone)
{
    VG_REQUIRE_GTK();
    PutDocument("graph", "Pie Chart 1_1.0.vgd", 297, 210);
    // The false argument asks for the graph row alone instead of the 21 categories; 20 is the
    // diagram type passed along with it.
    ScriptedChooser d(false, 20);
    d.script = [](ScriptedChooser& d) {
        ASSERT_EQ(RowCount(d), 1);
        char text[260];
        EXPECT_STREQ(d.LVGetString(kKDTemplateCategoryList, 0, text), "Graphs");
        EXPECT_EQ(std::string(d.grid.szFolder), "graph");
        EXPECT_EQ(Captions(d.grid), (std::vector<std::string>{"Blank Diagram", "Pie Chart 1"}));
        // Index 0 is the blank entry, so the first template is at 1.
        d.grid.ISLSetCurSel(kKDTemplateGrid, 1);
        d.Command(kCmdOk, 0);
    };
    Run(d);
    EXPECT_TRUE(d.bAccepted);
    // The stored catalogue differs from the type 20 that the dialog was given. The id below comes
    // from the file name without its version, "Pie Chart 1".
    EXPECT_EQ(Setting("Settings", "CurrentCatalogType"), "35");
    EXPECT_EQ(Setting("UsageStatsChoice", "templateId"), "90");
}

TEST_F(TemplateChooser, CaptionsAreCutAtTheVersionAndSortedInByteOrder)
{
    VG_REQUIRE_GTK();
    // Zeta.VGD checks that the extension matches in either case, and notes.txt that other files
    // stay out. The two Hiring Process files differ only in version, so they share a caption but
    // must keep an entry each.
    for (const char* name : {"b.vgd", "Plan_2020_1.0.vgd", "Hiring Process_1.0.0.vgd", "Zeta.VGD", "Hiring Process_2.0.vgd",
                             "notes.txt"})
        Put("flowchart", name, "x");
    // A directory named like a template must not be listed.
    std::filesystem::create_directories(Folder("flowchart") + "/Folder.vgd");
    ScriptedChooser d(true, 0);
    d.script = [this](ScriptedChooser& d) {
        // Byte order puts capitals before small letters, so "b" comes last. The blank entry is not
        // sorted in; it stays at the head.
        EXPECT_EQ(Captions(d.grid), (std::vector<std::string>{"Blank Diagram", "Hiring Process", "Hiring Process",
                                                              "Plan_2020", "Zeta", "b"}));
        ASSERT_EQ(d.grid.GetItemCount(), 6);
        EXPECT_STREQ(d.grid.GetItemPath(0), "");
        // Captions and paths share one index: caption 3 is "Plan_2020", and path 3 is the full
        // path with the version still in the file name.
        EXPECT_EQ(std::string(d.grid.GetItemPath(3)), Folder("flowchart") + "/Plan_2020_1.0.vgd");
        // The blank entry is selected after a fill, so pressing OK at once means a blank diagram.
        EXPECT_EQ(d.grid.ISLGetCurSel(kKDTemplateGrid), 0);
        d.Close(kCmdCancel);
    };
    Run(d);
}

TEST_F(TemplateChooser, MissingFolderGivesTheBlankEntryAlone)
{
    VG_REQUIRE_GTK();
    ScriptedChooser d(true, 0);
    d.script = [](ScriptedChooser& d) {
        // This test puts nothing under flowchart. A folder that can't be listed is no error for
        // the fill: the blank entry is still there to choose.
        EXPECT_EQ(Captions(d.grid), std::vector<std::string>{"Blank Diagram"});
        EXPECT_EQ(d.grid.GetItemCount(), 1);
        d.Close(kCmdCancel);
    };
    Run(d);
}

TEST(TemplateIds, FileNamesMatchTheTableByTheirStem)
{
    // Names come without their extension. The last underscore and what follows are dropped, then
    // the rest must equal a file name in the table: "Sale Approval_1_2" is searched as "Sale
    // Approval_1" and fails. Not found is -1, since 0 is a real id.
    static const struct {
        const char* name;
        int id;
    } kCases[] = {
        {"Org Chart Template_1.2", 19},
        {"Org Chart Template", 19},
        {"ER database_1.0", 11},
        {"ER Database_1.0", -1},  // the display name is not searched
        {"Cisco Network -Two-line Phone_2", 63},
        {"Cisco Network - Two-line Phone_2", -1},
        {"Cab Booking - Swimlane_1", 0},
        {"Chemistry 4_1.0", 105},
        {"Sale Approval_1_2", -1},  // only the last underscore goes
        {"Unknown_1", -1},
        {"", -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KDGetTemplateID(c.name), c.id);
    }
    // An id is the row number in this table. Rows 11 and 63 show display names that differ from
    // the file names by a capital and by a space, which is why the cases above tell them apart.
    EXPECT_STREQ(arFileDisplayNameTable[11].displayName, "ER Database");
    EXPECT_STREQ(arFileDisplayNameTable[63].displayName, "Cisco Network - Two-line Phone");
    EXPECT_STREQ(arFileDisplayNameTable[101].fileName, "Line Graph 2");
}

TEST(TemplateCaptions, CutBeforeTheFirstUnderscoreAndDigitInDigitOrder)
{
    // The cut needs an underscore with a digit right after it, so "A_x_3" passes over the first
    // underscore and "Trailing_" stays whole. Digits are tried in order: in "Plan_2020_1.0" the
    // "_1" is found before the "_2" that stands earlier, while "Plan_2020" has only "_2" and is
    // cut to "Plan".
    static const struct {
        const char* name;
        const char* caption;
    } kCases[] = {
        {"Hiring Process_1.0.0", "Hiring Process"}, {"Plan_2020_1.0", "Plan_2020"}, {"Plan_2020", "Plan"},
        {"A_x_3", "A_x"},                           {"No Version", "No Version"},  {"Trailing_", "Trailing_"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KDTemplateCaption(c.name), c.caption);
    }
}

// OK stores the row's catalogue; Mind Map leaves the setting as it was.
TEST_F(TemplateChooser, OkStoresTheCatalogueAndTheTemplateId)
{
    VG_REQUIRE_GTK();
    PutDocument("MindMap", "Mind Map_1.0.vgd", 210, 297);
    PutDocument("org", "Org Chart Template_1.2.vgd", 210, 297);
    // Row 8 expects "5" because that is the value seeded before each pass and Mind Map doesn't
    // change it. Row 4 must replace it with "6".
    static const struct {
        int row;
        const char* catalogue;
        const char* id;
    } kCases[] = {{8, "5", "33"}, {4, "6", "19"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(LUserSettingSetString("Settings", "CurrentCatalogType", "5"));
        // No case expects -7, so an id left unwritten can't pass for a stored one.
        ASSERT_TRUE(LUserSettingSetString("UsageStatsChoice", "templateId", "-7"));
        ScriptedChooser d(true, 0);
        d.script = [&c](ScriptedChooser& d) {
            // Two items: the blank entry and the one document put in that folder.
            ChooseRow(d, c.row, 2);
            d.grid.ISLSetCurSel(kKDTemplateGrid, 1);
            d.Command(kCmdOk, 0);
        };
        Run(d);
        EXPECT_TRUE(d.bAccepted);
        EXPECT_EQ(Setting("Settings", "CurrentCatalogType"), c.catalogue);
        EXPECT_EQ(Setting("UsageStatsChoice", "templateId"), c.id);
    }
}

TEST_F(TemplateChooser, BlankEntryRecordsNoIdAndGivesAnEmptyPath)
{
    VG_REQUIRE_GTK();
    PutDocument("flowchart", "Hiring Process_1.0.vgd", 210, 297);
    ASSERT_TRUE(LUserSettingSetString("UsageStatsChoice", "templateId", "-7"));
    // KDOpenTemplateChooser builds its own dialog, so no script can be given; the shown hook
    // presses OK instead. The selection is untouched and still on the blank entry.
    gKDTemplateChooserShownHook = [](KDTemplateDialog& d) { d.Command(kCmdOk, 0); };
    LWindow parent;
    // The old text shows that the path is really overwritten with an empty string, not just left
    // alone.
    char path[260] = "stale";
    EXPECT_TRUE(KDOpenTemplateChooser(parent, true, 0, path, sizeof path));
    EXPECT_STREQ(path, "");
    // The blank entry has no template id to record, so the seeded value stays. The catalogue of
    // the selected row is stored all the same.
    EXPECT_EQ(Setting("UsageStatsChoice", "templateId"), "-7");
    EXPECT_EQ(Setting("Settings", "CurrentCatalogType"), "1");
    // Cancel gives false.
    gKDTemplateChooserShownHook = [](KDTemplateDialog& d) { d.Close(kCmdCancel); };
    EXPECT_FALSE(KDOpenTemplateChooser(parent, true, 0, path, sizeof path));
}

TEST_F(TemplateChooser, DoubleClickActsAsOk)
{
    VG_REQUIRE_GTK();
    const std::string chosen = PutDocument("flowchart", "Hiring Process_1.0.vgd", 210, 297);
    gKDTemplateChooserShownHook = [](KDTemplateDialog& d) {
        // The grid's double click sends its command; the command acts as OK.
        LImageSelectionList* list = LImageSelectionList::FromControl(d.grid, kKDTemplateGrid);
        EXPECT_TRUE(list && list->pClickHandler);
        // EXPECT_TRUE doesn't stop the hook, so the pointers are tested again before use.
        if (list && list->pClickHandler)
            EXPECT_EQ(list->pClickHandler->doubleClickCommand, kKDTemplateGridDoubleClick);
        // The command carries no row; what OK takes is the grid's selection, so it is set first.
        d.grid.ISLSetCurSel(kKDTemplateGrid, 1);
        // Sent to the grid, not to the dialog: the embedded grid has to pass it on for the chooser
        // to close as accepted.
        d.grid.Command(kKDTemplateGridDoubleClick, 0);
    };
    LWindow parent;
    char path[260] = {};
    EXPECT_TRUE(KDOpenTemplateChooser(parent, true, 0, path, sizeof path));
    EXPECT_EQ(std::string(path), chosen);
    EXPECT_EQ(Setting("UsageStatsChoice", "templateId"), "5");
}

TEST_F(TemplateChooser, HookAnswersWithoutOpening)
{
    // This hook replaces the whole chooser, so no window opens and GTK isn't required. It writes
    // its arguments into the path: false and 20 become "graphs-20", which shows that both arrive
    // unchanged.
    gKDTemplateChooserHook = [](bool all, KDDiagramType type, char* path, size_t size) {
        snprintf(path, size, "%s-%d", all ? "all" : "graphs", type);
        return true;
    };
    LWindow parent;
    char path[260] = {};
    EXPECT_TRUE(KDOpenTemplateChooser(parent, false, 20, path, sizeof path));
    // The fixture's TearDown doesn't reset this hook, so the test does.
    gKDTemplateChooserHook = nullptr;
    EXPECT_STREQ(path, "graphs-20");
}

TEST(TemplatePlaceholder, MatchesItsReference)
{
    VG_REQUIRE_GTK();
    // ux = 8: S = 142, m = 16, t = 7.
    LImageBuffer picture;
    KDTemplateEmbeddedDlg::DrawPlaceholder(picture, 142, 16, 7);
    // Fatal, because the comparison below needs the pixels.
    ASSERT_NE(picture.GetData(), nullptr);
    EXPECT_TRUE(VGGoldenMatches(picture, "templates/placeholder", 8, 20));
}

// Every fill asks the server again; the user is told of the failure once per opening, whatever
// the categories chosen meanwhile.
TEST_F(TemplateChooser, ServerDownTellsTheConnectionErrorOncePerOpeningAndListsLocalTemplates)
{
    VG_REQUIRE_GTK();
    // Without the hook each fill really asks the server, here at an address where none answers.
    KDTemplateEmbeddedDlg::pPackageCheckHook = nullptr;
    ASSERT_TRUE(LUserSettingSetString(kKDTemplateServerSection, kKDTemplateServerKey, ClosedBase().c_str()));
    PutDocument("flowchart", "Local_1.0.vgd", 210, 297);
    PutDocument("org", "Org Chart Template_1.2.vgd", 210, 297);
    // Declared outside the loop, so the alerts add up over both openings.
    uidoc::AlertAnswers answers;
    // The fill's progress dialog and alert run modal loops of their own; the chooser counts as
    // shown once its grid is filled. There the user picks two more categories.
    static std::vector<std::vector<std::string>> shown;
    gKDTemplateChooserShownHook = [](KDTemplateDialog& d) {
        shown.push_back(Captions(d.grid));
        // Row 4 has a local document and row 1 has none, so the two refills must end with two
        // entries and one.
        for (int row : {4, 1}) {
            // Taken before the change: the old fill is already finished, so waiting for bFilling
            // to be false would succeed at once. A new generation proves that the refill began.
            const uint32_t before = d.grid.fillGeneration;
            d.LVSetCurSel(kKDTemplateCategoryList, row);
            d.CmShowSelectedDiagramTemplates();
            const std::string folder = kKDTemplateCategories[row].folder;
            // EXPECT, so a timeout still lets the hook go on and close the dialog.
            EXPECT_TRUE(VGTestWaitFor([&] {
                return d.grid.fillGeneration != before && !d.grid.bFilling && folder == d.grid.szFolder;
            })) << "row " << row;
            shown.push_back(Captions(d.grid));
        }
        d.Close(kCmdCancel);
    };
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        // The vector is static, since the hook captures nothing, and would otherwise keep the
        // first opening's captions.
        shown.clear();
        KDTemplateDialog d(true, 0);
        (void)d.Open(nullptr, "Vellumgraph", 126, 42, 126, 20, 0, 0);
        EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{
                             {"Blank Diagram", "Local"}, {"Blank Diagram", "Org Chart Template"}, {"Blank Diagram"}}));
        // Three fills per opening but one alert: 1 after the first opening, 2 after the second. A
        // new dialog may tell the error again.
        ASSERT_EQ(answers.seen.size(), size_t(opening));
        EXPECT_TRUE(answers.Saw(kKDConnectionErrorCaption, kKDConnectionErrorText));
    }
}

}  // namespace

// The main window's tools and the default connector kind: the connector item's menu and
// commands, the context menu's kinds, the connector tool on a selection, the texts of disabled
// tools, the image tool's open panel and folder, and the side panel arming the editor.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../llib/gtk/tabbedtoolbarimpl.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "connector.h"
#include "connectorlib.h"
#include "documentwindow.h"
#include "operationtypes.h"
#include "symbollib.h"
#include "symbolpanel.h"
#include "ui_documents_testing.h"
#include "uitest.h"

namespace {

// The helpers go through the window that Start leaves in the fixture, and Editor() follows its
// current document unchecked. A test has to start the window and open a document before it uses
// them.
class ToolsTest : public MainDialogTest {
protected:
    // A started window with one new document, the side panel on the catalogue.
    MainDialog* StartWithDocument(int catalogue)
    {
        MainDialog* w = Start();
        // A null result passes the failed start on to the test, which asserts on it before
        // touching anything else. The check on the document further down only records a failure,
        // so the window is returned even then.
        if (!w) return nullptr;
        w->CmNewBlank();
        EXPECT_NE(w->currentDocumentWindow, nullptr);
        SetCatalogue(catalogue);
        return w;
    }
    void SetCatalogue(int catalogue)
    {
        // With a side panel the change takes the panel's own path, so its grids follow. Without
        // one the window's field is all there is to set.
        if (KDSymbolPanel* panel = window->SidePanel())
            panel->SetCatalogue(catalogue);
        else
            window->sidePanelCatalogue = catalogue;
        // Written last because a change of catalogue can itself move the default:
        // AnotherCatalogueResetsTheConnectorAndCancelsTheArmedEntry sees it become 1. Tests thus
        // begin from kind 2, orthogonal, whichever catalogue they ask for.
        window->defaultConnectorType = 2;
    }
    KDEditor& Editor() const { return window->currentDocumentWindow->editor; }
    int ConnectorImage() const
    {
        // Command 2001 is looked up by its place in the ribbon, tab and then item, and the image
        // is read from that item. When the ribbon has no such item the result is -1.
        int tab = 0, item = 0;
        if (!window->pImpl->GetCommandIndex(2001, tab, item)) return -1;
        return window->pImpl->tabs[tab].items[item].imageId;
    }
    // A free straight-line connector of the type in the current document.
    KDConnector* AddConnector(KDConnectorType type, float y)
    {
        // The connector is built on the document directly: kind, point count, then the points,
        // which need the count first. It runs from (10, y) to (60, y + 20) and is attached to no
        // shape.
        KDDocumentManager* doc = Editor().document;
        KDConnector* k = new KDConnector;
        doc->SetConnectorType(k, type);
        doc->SetConnectorPointCount(k, 2);
        doc->SetConnectorPoint(k, 0, Vec2<float>(10, y));
        doc->SetConnectorPoint(k, 1, Vec2<float>(60, y + 20));
        k->bRouteAdjusted = true;
        KDObject* o = k;
        doc->Append(&o, 1, nullptr);
        Editor().UpdateDocument();
        return k;
    }
    // Asks the menu for each kind from 1 to 29 in turn, so the result is in the order of the kinds
    // and not of the menu. Items that are no connector kind go unnoticed here, which is why the
    // menu test also compares the item count.
    std::vector<int> MenuCommands(LPopupMenu& menu) const
    {
        std::vector<int> out;
        for (int type = 1; type <= 29; ++type)
            if (LCocoaMenuImpl::findFirstItem(menu.hMenu, KDConnectorKindOf(type)->menuCommand))
                out.push_back(KDConnectorKindOf(type)->menuCommand);
        return out;
    }
};

}  // namespace

// --- The connector kinds ---

TEST(ConnectorKinds, CommandsAndCataloguesOfTheTable)
{
    // Kinds run from 1 to 29; the numbers just outside give null rather than a neighbouring entry.
    EXPECT_EQ(KDConnectorKindOf(0), nullptr);
    EXPECT_EQ(KDConnectorKindOf(30), nullptr);
    struct Case {
        int type, menu, context, catalogue;
    };
    // Both command ranges run in step with the kind but have a gap after 13. Kind 9 is 2101 + 8 =
    // 2109 in the menu and 1115 + 8 = 1123 in the context menu; kind 27 is 2301 + 13 = 2314 and
    // 1130 + 13 = 1143. A catalogue of -1 marks a kind that belongs to no single catalogue.
    const Case cases[] = {{1, 2101, 1115, -1}, {4, 2104, 1118, -1}, {5, 2105, 1119, 1},  {13, 2113, 1127, 3},
                          {14, 2301, 1130, 2}, {27, 2314, 1143, 2}, {28, 2315, 1144, 19}, {9, 2109, 1123, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(KDConnectorKindOf(c.type)->menuCommand, c.menu);
        EXPECT_EQ(KDConnectorKindOf(c.type)->contextCommand, c.context);
        EXPECT_EQ(KDConnectorKindOf(c.type)->catalogue, c.catalogue);
        EXPECT_EQ(KDConnectorTypeOfMenuCommand(c.menu), c.type);
        EXPECT_EQ(KDConnectorTypeOfContextCommand(c.context), c.type);
    }
    // The gaps between the ranges are no kinds.
    for (int command : {2100, 2114, 2300, 2317, 1128, 1129, 1146}) {
        // Zero can stand for "no kind" because the kinds start at 1. Each number goes to both
        // lookups, so a menu command must not pass for a context command either.
        EXPECT_EQ(KDConnectorTypeOfMenuCommand(command), 0);
        EXPECT_EQ(KDConnectorTypeOfContextCommand(command), 0);
    }
    EXPECT_STREQ(KDConnectorKindOf(3)->name, "Curve");
    EXPECT_STREQ(KDConnectorKindOf(29)->name, "Electronic Information");
}

TEST_F(ToolsTest, ShiftYNeedsTheFlowchartCatalogue)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    // The image is kept to show that a refused command leaves the ribbon item alone, along with
    // the default kind and the tool.
    const int before = ConnectorImage();
    w->Command(2105, 0);  // Shift+Y: Straight Yes
    EXPECT_EQ(w->defaultConnectorType, 2);
    EXPECT_EQ(ConnectorImage(), before);
    EXPECT_NE(Editor().tool, kKDToolConnector);

    // This also sets the default back to 2, so the 5 expected below can only come from the
    // command.
    SetCatalogue(1);
    w->Command(2105, 0);
    EXPECT_EQ(w->defaultConnectorType, 5);
    EXPECT_EQ(Editor().tool, kKDToolConnector);
    EXPECT_NE(dynamic_cast<CreateConnectorOperation*>(Editor().operation), nullptr);
    EXPECT_EQ(ConnectorImage(), 512);
    // The basic kinds go in any catalogue, each with its own image.
    w->Command(2103, 0);
    EXPECT_EQ(w->defaultConnectorType, 3);
    EXPECT_EQ(ConnectorImage(), 513);
    // Only a run at scale one asks for the run at scale two, so the second run does not ask for
    // another.
    if (VGTestScale() == 1) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST_F(ToolsTest, ConnectorMenuListsTheCataloguesKindsWithTheDefaultChecked)
{
    MainDialog* w = StartWithDocument(11);
    ASSERT_NE(w, nullptr);
    struct Case {
        int catalogue;
        std::vector<int> commands;
    };
    // Catalogue 2 has the four basic kinds and the fourteen commands from 2301 to 2314, 18 in all,
    // the same number the panel's connector grid shows for it.
    std::vector<int> uml = {2101, 2102, 2103, 2104};
    for (int c = 2301; c <= 2314; ++c) uml.push_back(c);
    const Case cases[] = {
        {11, {2101, 2102, 2103, 2104, 2109, 2110}},
        {0, {2101, 2102, 2103, 2104}},
        {1, {2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108}},
        {3, {2101, 2102, 2103, 2104, 2111, 2112, 2113}},
        {19, {2101, 2102, 2103, 2104, 2315, 2316}},
        {2, uml},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogue);
        // Besides the catalogue this restores default kind 2, which is why 2102 is the checked
        // item in each case and 2101 is not.
        SetCatalogue(c.catalogue);
        LPopupMenu menu;
        menu.Create(w, "");
        // The key map is handed over before the menu is built, and the shortcut text compared
        // below is read from the built item.
        menu.pKeyMap = keyMap;
        menu.nKeyMapCount = kKeyMapCount;
        w->BuildConnectorMenu(menu);
        EXPECT_EQ(MenuCommands(menu), c.commands);
        // Catches what MenuCommands cannot see: a separator, a foreign item or a kind listed twice
        // would make the count larger than the list.
        EXPECT_EQ(LCocoaMenuImpl::getItemCount(menu.hMenu), int(c.commands.size()));
        GtkWidget* orthogonal = LCocoaMenuImpl::findFirstItem(menu.hMenu, 2102);
        ASSERT_NE(orthogonal, nullptr);
        EXPECT_TRUE(LCocoaMenuImpl::isItemChecked(orthogonal));
        EXPECT_FALSE(LCocoaMenuImpl::isItemChecked(LCocoaMenuImpl::findFirstItem(menu.hMenu, 2101)));
        char label[260];
        LCocoaMenuImpl::getItemShortcutLabel(LCocoaMenuImpl::findFirstItem(menu.hMenu, 2101), label);
        EXPECT_STREQ(label, "Shift+S");
        menu.Release();
    }
}

TEST_F(ToolsTest, ContextMenuKindChangesTheSelectedConnectorsInOneStep)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    // The two start with different kinds, so the undo at the end must give each its own kind back
    // and cannot pass by setting one value for both.
    KDConnector* a = AddConnector(1, 10);
    KDConnector* b = AddConnector(2, 50);
    KDObject* both[2] = {a, b};
    Editor().SetSelection(both, 2);
    // Read after the connectors are added and selected, so only what the command itself records is
    // counted.
    const uint32_t steps = Editor().commands.nCount;
    // Context commands count from 1115 for kind 1, so 1117 is kind 3.
    w->Command(1117, 0);  // Curve
    EXPECT_EQ(a->nConnectorType, 3);
    EXPECT_EQ(b->nConnectorType, 3);
    EXPECT_EQ(Editor().commands.nCount, steps + 1);
    EXPECT_EQ(w->defaultConnectorType, 3);
    // The context menu changes the selection and the default kind but does not arm drawing, unlike
    // the same kind chosen by its menu command.
    EXPECT_NE(Editor().tool, kKDToolConnector);
    Editor().Undo();
    EXPECT_EQ(a->nConnectorType, 1);
    EXPECT_EQ(b->nConnectorType, 2);
}

TEST_F(ToolsTest, ConnectorToolTurnsTheSelectionIntoTheDefaultKind)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    KDConnector* k = AddConnector(1, 10);
    KDObject* one = k;
    Editor().SetSelection(&one, 1);
    ASSERT_EQ(w->defaultConnectorType, 2);
    // The tool command goes by the state of its ribbon item; a disabled item would lead to an
    // explanation instead of the tool, as DisabledToolsExplainThemselves shows for other tools.
    w->EnableToolBarItem(2001, true);
    w->CmToolConnector();
    // The selected connector takes the default kind first, then the selection is emptied and the
    // tool is armed for drawing the next one.
    EXPECT_EQ(k->nConnectorType, 2);
    EXPECT_EQ(Editor().tool, kKDToolConnector);
    EXPECT_EQ(Editor().selection.size, 0u);
    auto* op = dynamic_cast<CreateConnectorOperation*>(Editor().operation);
    ASSERT_NE(op, nullptr);
}

TEST_F(ToolsTest, DefaultConnectorIsOrthogonalAfterARestart)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    // Kind 1 is chosen because it differs from the starting value: a 2 after the restart then
    // shows that the choice was not carried over.
    w->Command(2101, 0);
    EXPECT_EQ(w->defaultConnectorType, 1);
    Stop();
    // The old pointer belongs to the stopped window, so it is replaced before anything is read
    // again.
    w = Start();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->defaultConnectorType, 2);
}

TEST_F(ToolsTest, NothingChangesWithoutADocumentOrWhileScrolling)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    // No document is open yet, so there is no editor to arm; the call has to return with the
    // default unchanged.
    w->CmChangeDefaultConnector(1);
    EXPECT_EQ(w->defaultConnectorType, 2);
    w->CmNewBlank();
    SetCatalogue(0);
    // Set by hand to put the editor in the state it has while scrolling, without a real drag. It
    // is cleared before the range checks below, so that those refusals come from the number alone.
    Editor().autoScroll = true;
    w->CmChangeDefaultConnector(1);
    EXPECT_EQ(w->defaultConnectorType, 2);
    Editor().autoScroll = false;
    EXPECT_FALSE(w->SetDefaultConnectorType(0));
    EXPECT_FALSE(w->SetDefaultConnectorType(30));
    EXPECT_EQ(w->defaultConnectorType, 2);
}

// --- Tools without their item ---

TEST(ToolTexts, AlertsAndBubbleTips)
{
    struct Case {
        int command;
        const char* alert;
        const char* bubble;
    };
    // A null bubble means the tool has an alert text only. The alerts differ too: Add Anchor asks
    // for a document, while Delete Anchor and Move Anchor ask for objects in it.
    const Case cases[] = {
        {2000, "Open an existing project or add a new diagram to start using the Select tool", nullptr},
        {2003, "Open an existing project or add a new diagram to start using the Image tool", nullptr},
        {6001, "Open an existing project or add a new diagram to start using the Clipart tool", nullptr},
        {2004, "Open an existing project or add a new diagram to start using the Add Anchor tool",
         "Click and drag objects to the diagram to use the Add Anchor tool"},
        {2005, "Add objects to the diagram to use the Delete Anchor tool",
         "Click and drag objects to the diagram to use the Delete Anchor tool"},
        {2006, "Add objects to the diagram to use the Move Anchor tool",
         "Click and drag objects to the diagram to use the Move Anchor tool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_STREQ(KDToolNotEnabledText(c.command, false), c.alert);
        const char* bubble = KDToolNotEnabledText(c.command, true);
        if (c.bubble)
            EXPECT_STREQ(bubble, c.bubble);
        else
            EXPECT_EQ(bubble, nullptr);
    }
    // A command that is not one of these tools has no text, so a caller must expect null here as
    // well.
    EXPECT_EQ(KDToolNotEnabledText(1005, false), nullptr);
}

TEST_F(ToolsTest, DisabledToolsExplainThemselves)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    {
        uidoc::AlertAnswers answers({"Cancel"});
        w->CmToolText();
        EXPECT_TRUE(answers.Saw("Tool Not Enabled",
                                "Open an existing project or add a new diagram to start using the Text tool"));
    }
    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    // With a document open but the item disabled, the tool must stay as it was and the tip must
    // have a target. Enabling the item again then lets the same call arm the tool.
    w->EnableToolBarItem(2005, false);
    const int tool = Editor().tool;
    w->CmToolDeleteAnchor();
    EXPECT_EQ(Editor().tool, tool);
    EXPECT_NE(w->catalogueTip.hTarget, nullptr);
    // Taken down before the second call, so that no tip is left over from the refused one.
    w->BubbleTipHide(w->catalogueTip);
    w->EnableToolBarItem(2005, true);
    w->CmToolDeleteAnchor();
    EXPECT_EQ(Editor().tool, kKDToolDeleteAnchor);
    EXPECT_NE(dynamic_cast<DeleteAnchorOperation*>(Editor().operation), nullptr);
}

TEST_F(ToolsTest, ImageToolOpensThePicturesFolderAndRemembersTheChoice)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->CmNewBlank();
    (void)LUserSettingDeleteItem("Settings", "ImageFolder");
    char pictures[kLFilePathSize] = {};
    ASSERT_TRUE(LFile::GetUserPicturesFolder(pictures));
    char folder[kLFilePathSize] = {};
    // The setting was deleted just before, so this reads the fallback, the user's pictures folder.
    ASSERT_TRUE(KDImageFolderGet(folder));
    EXPECT_STREQ(folder, pictures);

    // mkdtemp writes the real name over the X's, so this has to be a writable array; afterwards it
    // holds the path that the remembered folder is compared with.
    char dir[] = "/tmp/vg-image-tool-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string picture = std::string(dir) + "/dot.svg";
    ASSERT_TRUE(uidoc::WriteFile(picture, "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                                          "<rect width='4' height='4' fill='red'/></svg>"));
    w->EnableToolBarItem(2003, true);
    {
        uidoc::PanelAnswers panels;
        // The answer names a file, and what is remembered is the folder it lies in. The panel
        // itself must still have opened in the pictures folder, since its folder is decided before
        // the choice.
        panels.steps.push_back(uidoc::OpenStep(picture));
        w->CmToolImage();
        ASSERT_EQ(panels.seen.size(), 1u);
        EXPECT_EQ(panels.seen[0].title, "Select Image");
        EXPECT_EQ(panels.seen[0].folder, pictures);
    }
    ASSERT_TRUE(KDImageFolderGet(folder));
    EXPECT_STREQ(folder, dir);
    (void)LUserSettingDeleteItem("Settings", "ImageFolder");
    (void)remove(picture.c_str());
    (void)rmdir(dir);
}

// --- The side panel with a document ---

namespace {

class PanelToolsTest : public ToolsTest {
protected:
    // Clean-up runs from the inside out: recovery copies while the documents still exist, then the
    // test's own panel while the window it was built on is still there, and the base class last.
    void TearDown() override
    {
        // The panel's first click leaves a recovery copy that the next start would offer.
        for (KDDocumentWindow* d = window ? window->pDocuments : nullptr; d; d = d->next) d->DeleteAutoSave();
        if (local) {
            local->Destroy();
            delete local;
            local = nullptr;
        }
        ToolsTest::TearDown();
    }
    // The window's side panel; before the window embeds one, a panel of the test in its place.
    KDSymbolPanel& Panel()
    {
        // The embedded panel is looked for on each call, and the substitute is built only once and
        // kept until TearDown.
        if (KDSymbolPanel* embedded = window->SidePanel()) return *embedded;
        if (!local) {
            local = new KDSymbolPanel(window);
            local->Init(*window, 300, 900);
        }
        return *local;
    }
    // Unlike SetCatalogue this sends the panel the command a user's choice would send and does not
    // touch the default kind afterwards, so tests can see what the change itself does to it.
    void Choose(int catalogue)
    {
        Panel().Command(kKDCommandCatalogueFirst + catalogue, 0);
        if (!window->SidePanel()) window->sidePanelCatalogue = catalogue;
    }
    // Cells lie three to a row and are hit 3 pixels inside their corner. Position 4 is column 1,
    // row 1, so the point is (CellWidth + 3, CellHeight + 3).
    void ClickCell(KDPanelGrid& grid, int position)
    {
        const int x = (position % 3) * grid.CellWidth() + 3, y = (position / 3) * grid.CellHeight() + 3;
        // The move has to come first: the press acts on the entry the pointer was last moved over,
        // not on its own coordinates.
        grid.EvMouseMove(x, y);
        grid.EvLButtonDown(x, y);
    }
    KDSymbolPanel* local = nullptr;
};

}  // namespace

TEST_F(PanelToolsTest, GridCellsArmTheEditor)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    Choose(1);
    ClickCell(Panel().symbols, 2);
    auto* create = dynamic_cast<CreateSymbolOperation*>(Editor().operation);
    ASSERT_NE(create, nullptr);
    // The cell's position is also the index of the factory within the catalogue, so position 2
    // gives GetFactory(1, 2).
    EXPECT_EQ(create->factory, KDSymbolLibrary::GetFactory(1, 2));
    EXPECT_EQ(Editor().tool, kKDToolSymbol);

    ClickCell(Panel().connectors, 4);  // Straight Yes
    auto* connect = dynamic_cast<CreateConnectorOperation*>(Editor().operation);
    ASSERT_NE(connect, nullptr);
    // Cells count from 0 and kinds from 1, and flowchart's kinds are 1 to 8 without a gap, so
    // position 4 is kind 5.
    EXPECT_EQ(connect->type, 5);
    EXPECT_EQ(w->defaultConnectorType, 5);
    EXPECT_EQ(Editor().tool, kKDToolConnector);
    EXPECT_EQ(Panel().connectors.selected, 4);
    if (VGTestScale() == 1) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST_F(PanelToolsTest, ClickBesideTheEntriesArmsNothingButAutosavesOnce)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    Choose(1);
    KDDocumentWindow* untouched = w->currentDocumentWindow;
    KDPanelGrid& grid = Panel().connectors;
    grid.EvMouseMove(3 * grid.CellWidth() + 4, 3);  // right of the third column
    // The point (0, 0) lies in the first cell, yet nothing may be armed, because the pointer was
    // last moved to a place beside the columns.
    grid.EvLButtonDown(0, 0);
    EXPECT_EQ(grid.selected, -1);
    EXPECT_EQ(Editor().operation, nullptr);
    EXPECT_EQ(Editor().tool, kKDToolSelect);
    // An untouched document has nothing to recover: no copy of it is written.
    EXPECT_TRUE(untouched->panelAutosaveDone);
    EXPECT_EQ(untouched->autosavePath[0], 0);

    // The flag belongs to the document and not to the panel, so a new document starts with it
    // unset and gets its own first click.
    w->CmNewBlank();
    KDDocumentWindow* document = w->currentDocumentWindow;
    ASSERT_NE(document, untouched);
    ASSERT_FALSE(document->panelAutosaveDone);
    // Gives the document something worth recovering; without it the click would set the flag but
    // write no file, as with the first one.
    document->editor.document->MarkUnsaved();
    grid.EvMouseMove(3 * grid.CellWidth() + 4, 3);
    grid.EvLButtonDown(0, 0);
    EXPECT_TRUE(document->panelAutosaveDone);
    ASSERT_NE(document->autosavePath[0], 0);
    // The copy is written once: a removed one is not written again by the next click.
    ASSERT_EQ(remove(document->autosavePath), 0);
    ClickCell(Panel().symbols, 0);
    // Shows that the click did reach the grid, so the missing file below is not merely the result
    // of a click that went nowhere.
    EXPECT_NE(Editor().operation, nullptr);
    FILE* again = fopen(document->autosavePath, "rb");
    EXPECT_EQ(again, nullptr);
    if (again) fclose(again);
}

TEST_F(PanelToolsTest, AnotherCatalogueResetsTheConnectorAndCancelsTheArmedEntry)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    Choose(1);
    w->Command(2105, 0);
    ASSERT_EQ(w->defaultConnectorType, 5);
    ClickCell(Panel().symbols, 0);
    ASSERT_NE(Editor().operation, nullptr);
    Choose(2);
    // Kind 5 belongs to flowchart alone, and after the change the default is 1, not the 2 that
    // SetCatalogue would leave.
    EXPECT_EQ(w->defaultConnectorType, 1);
    EXPECT_EQ(Editor().operation, nullptr);
    EXPECT_EQ(Editor().tool, kKDToolSelect);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "CurrentCatalogType", -1), 2);
    EXPECT_EQ(Editor().document->nCatalogueType, 2);
    // Four basic kinds and fourteen of the catalogue's own.
    EXPECT_EQ(Panel().connectors.entryCount, 18u);
    // The same catalogue again: nothing is reset.
    w->Command(2103, 0);
    ASSERT_EQ(w->defaultConnectorType, 3);
    Choose(2);
    EXPECT_EQ(w->defaultConnectorType, 3);
    // Command 2103 armed connector drawing, and choosing the current catalogue again must not
    // cancel it.
    EXPECT_NE(Editor().operation, nullptr);
}

TEST_F(PanelToolsTest, ChangingTheDefaultHighlightsItInTheConnectorGrid)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    if (!w->SidePanel()) GTEST_SKIP() << "the window has no side panel of its own yet";
    Choose(3);  // ER
    w->CmChangeDefaultConnector(13);
    // The grid for catalogue 3 shows kinds 1 to 4 and then 11, 12 and 13, so kind 13 is at
    // position 6, counted from 0.
    EXPECT_EQ(Panel().connectors.selected, 6);
    w->CmChangeDefaultConnector(6);  // Flowchart's Straight No: refused, highlight kept
    EXPECT_EQ(w->defaultConnectorType, 13);
    EXPECT_EQ(Panel().connectors.selected, 6);
}

// --- Connecting shapes ---

namespace {

// A process box of the flowchart catalogue at (x, y) in the current document.
KDSymbol* AddProcess(KDEditor& editor, float x, float y)
{
    KDSymbolFactory* process = KDSymbolLibrary::GetFactory(1, 2);
    // A missing factory gives null, which the caller has to check before using the box.
    if (!process) return nullptr;
    KDSymbol* s = process->CreateSymbol();
    s->vPosition = Vec2<float>(x, y);
    KDObject* o = s;
    // Appended straight to the document and not through the canvas, so the caller must run
    // UpdateDocument once its boxes are in place.
    editor.document->Append(&o, 1, nullptr);
    return s;
}

// The view-pixel distance from a point to the nearest anchor of a symbol (on the larger axis).
float NearestAnchorDistance(KDEditor& editor, KDSymbol* s, const Vec2<float>& at)
{
    const Mat2<float> v = editor.view->GetViewTransform();
    const Vec2<float> p = v.Transform(at);
    // A symbol without anchors keeps this starting value and so counts as far from any anchor.
    float nearest = 1e9f;
    for (unsigned i = 0; i < s->GetAnchorCount(); ++i) {
        const Vec2<float> q = v.Transform(s->GetSceneAnchor(i));
        // Taking the larger axis makes the reach a square: an anchor 5 pixels across and 14 down
        // is 14 away. The nearest anchor decides.
        nearest = std::min(nearest, std::max(std::fabs(q.x - p.x), std::fabs(q.y - p.y)));
    }
    return nearest;
}

}  // namespace

TEST_F(ToolsTest, ADragFromInsideOneShapeToInsideAnotherJoinsThem)
{
    MainDialog* w = StartWithDocument(1);
    ASSERT_NE(w, nullptr);
    KDEditor& editor = Editor();
    KDSymbol* a = AddProcess(editor, 60, 60);
    KDSymbol* b = AddProcess(editor, 170, 100);
    ASSERT_TRUE(a && b);
    editor.UpdateDocument();
    // Inside each box, further from every anchor than the dots' own reach.
    const Vec2<float> from = a->vPosition + Vec2<float>(a->vHalfSize.x * 0.45f, a->vHalfSize.y * 0.35f);
    // Measured from the centre, the start lies down and to the right in the first box and the end
    // up and to the left in the second, so each point is on the side facing the other box.
    const Vec2<float> to = b->vPosition - Vec2<float>(b->vHalfSize.x * 0.45f, b->vHalfSize.y * 0.35f);
    // Guards the test itself: if a point came within 12 pixels of an anchor, the join could come
    // from hitting that anchor and would say nothing about the inside of the shape.
    ASSERT_GT(NearestAnchorDistance(editor, a, from), 12);
    ASSERT_GT(NearestAnchorDistance(editor, b, to), 12);

    w->CmToolConnector();
    const Mat2<float> v = editor.view->GetViewTransform();
    const Vec2<float> p = v.Transform(from), q = v.Transform(to), m = (p + q) * 0.5f;
    // The handlers are called in the order of a real drag: hover, press, a move halfway, a move to
    // the target, release. They take view pixels, hence the transformed points.
    editor.view->EvMouseMove(int(p.x), int(p.y));
    editor.view->EvLButtonDown(int(p.x), int(p.y));
    editor.view->EvMouseMove(int(m.x), int(m.y));
    editor.view->EvMouseMove(int(q.x), int(q.y));
    editor.view->EvLButtonUp(int(q.x), int(q.y));
    ASSERT_EQ(editor.selection.size, 1u);
    KDObject* made = editor.selection[0]->object;
    // The kind of object is checked before the cast below, which does no checking of its own.
    ASSERT_EQ(made->GetObjectType(), kKDObjectTypeConnector);
    KDConnector* k = static_cast<KDConnector*>(made);
    EXPECT_EQ(k->pSymbolA, a);
    EXPECT_EQ(k->pSymbolB, b);

    // Moving the second box takes the end along.
    b->vPosition = b->vPosition + Vec2<float>(30, 40);
    // The position was written directly, so the box has to be marked as moved by hand for the
    // update to bring the connector along.
    b->nFigureStates |= kKDFigureStateMoved;
    editor.UpdateDocument();
    ASSERT_EQ(k->pSymbolB, b);
    // The anchor index is read after the update, so the end is compared with the anchor the
    // connector holds now.
    const Vec2<float> end = k->arPoints[k->arPoints.size - 1], anchor = b->GetSceneAnchor(k->nAnchorB);
    EXPECT_NEAR(end.x, anchor.x, 1e-3);
    EXPECT_NEAR(end.y, anchor.y, 1e-3);
    VGRunAtScaleTwo();
}

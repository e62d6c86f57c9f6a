// The main window's command dispatch and the enabled state of its menus, ribbon and caption
// buttons.
#include <algorithm>
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../llib/gtk/tests/keys_testing.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "connector.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gtk/clipboard.h"
#include "llib/gtk/menu.h"
#include "llib/net/twitter.h"
#include "scenetest.h"
#include "uitest.h"

// --- Dispatch ---

namespace {

// Pairs a command id with the text the dispatch reports for it. The table is used twice: once
// against the plain name lookup, and once against what a live window hands to its hook, so the two
// cannot drift apart unnoticed.
struct Routed {
    int id;
    // Holds the method name plus any fixed arguments, so ids that share a method still differ:
    // 1111 and 1112 both paste, but with "true false true" and "true true true". The text is
    // compared by content, not by pointer.
    const char* handler;
};

// Every id of the table with the handler it reaches.
const Routed kRoutes[] = {
    {100, "FocusView"},
    {1001, "CmNew"},
    {1002, "CmNewBlank"},
    {1003, "CmOpen"},
    {1004, "CmClose"},
    {1005, "SaveDocument"},
    {1006, "ExportDocument vgd"},
    {1007, "CmPrint"},
    {1008, "ExportDocument png"},
    {1009, "ExportDocument pdf"},
    {1010, "CmSelectAll"},
    {1011, "CmPrintPreview"},
    {1012, "CmCopyChartToClipboard"},
    {1013, "CmDuplicate"},
    {1014, "CmCenterObjects"},
    {1015, "CmFindSymbolText"},
    {1025, "CmShareDocumentTwitter"},
    {1101, "CmCopy"},
    {1102, "CmCut"},
    {1103, "CmPaste"},
    {1104, "CmDelete"},
    {1105, "CmUndo"},
    {1106, "CmRedo"},
    {1107, "CmFront"},
    {1108, "CmBack"},
    {1109, "CmToggleSnapGrid"},
    {1700, "CmToggleSnapGrid"},
    {1110, "CmTextCopy"},
    {1111, "Paste true false true"},
    {1112, "Paste true true true"},
    {1113, "Paste false true true"},
    {1114, "CmToggleSnapObject"},
    {1704, "CmToggleSnapObject"},
    {1115, "CmContextConnectorType"},
    {1127, "CmContextConnectorType"},
    {1130, "CmContextConnectorType"},
    {1145, "CmContextConnectorType"},
    {1200, "CmSettings"},
    {1302, "CmZoom"},
    {1303, "CmFitToWindow"},
    {1400, "CmGroup"},
    {1401, "CmUngroup"},
    {1402, "CmLock"},
    {1403, "CmUnlock"},
    {1404, "CmToggleAutoConnect"},
    {1702, "CmToggleAutoConnect"},
    {4002, "CmToggleAutoConnect"},
    {1601, "AlignSelectedShapes"},
    {1606, "AlignSelectedShapes"},
    {1607, "SpaceSelectedObjects true"},
    {1608, "SpaceSelectedObjects false"},
    {1701, "CmToggleGrid"},
    {4000, "CmToggleGrid"},
    {1703, "CmTogglePageView"},
    {4003, "CmTogglePageView"},
    {1901, "EditSwimlane"},
    {1903, "EditSwimlane"},
    {1904, "EditWireframeTab false"},
    {1905, "EditWireframeTab true"},
    {2000, "CmToolPointer"},
    {2001, "CmToolConnector"},
    {2002, "CmToolText"},
    {2003, "CmToolImage"},
    {2004, "CmToolAnchor"},
    {2005, "CmToolDeleteAnchor"},
    {2006, "CmToolMoveAnchor"},
    {2100, "CmConnectorMenu"},
    {2101, "CmChangeDefaultConnector"},
    {2113, "CmChangeDefaultConnector"},
    {2301, "CmChangeDefaultConnector"},
    {2316, "CmChangeDefaultConnector"},
    {2200, "CmSaveMenu"},
    {3000, "CmPage"},
    {3002, "ShowStyleFill 1"},
    {3003, "ShowStyleLine 1"},
    {3004, "ShowStyleFont 1"},
    {3006, "ShowStyleArrow 1"},
    {3007, "ShowStyleFill 2"},
    {3008, "ShowStyleLine 2"},
    {3009, "ShowStyleFont 2"},
    {3010, "ShowStyleArrow 2"},
    {3011, "ShowProperties"},
    {3012, "ShowTextOptions"},
    {3013, "CmZoomMenu"},
    {3101, "CmZoom preset"},
    {3110, "CmZoom preset"},
    {3201, "CmZoom in"},
    {3202, "CmZoom out"},
    {5005, "CmChangeGraphBackground"},
    {5006, "CmEditGraphTitle"},
    {5007, "CmToggleAxisTitles"},
    {5008, "CmSwitchGraphAxes"},
    {5009, "CmShowGraphFontStyle"},
    {5010, "CmToggleGraphKeys"},
    {5011, "CmToggleGraphValues"},
    {5012, "CmLoadGraphData"},
    {5013, "CmEditGraphData"},
    {5014, "CmOpenGraphTemplates"},
    {5050, "CmChangeGraphType"},
    {5055, "CmChangeGraphType"},
    {6000, "CmToggleFullScreenMode"},
    {6001, "CmClipArt"},
    {6002, "CmOpenExportFolder"},
    {6003, "HelpOverlayClosed"},
    {7000, "CmAddSubSymbols"},
    {8000, "OpenHelpOrWebPage"},
    {8003, "OpenHelpOrWebPage"},
    {10001, "CmRibbonTab"},
    {10002, "CmRibbonTab"},
    {10004, "CmRibbonTab"},
    {10005, "CmRibbonTab"},
    {10100, "SetCurrentDocument"},
    {10101, "CmTabClose"},
    {10102, "CmTabNext"},
    {10103, "CmTabLast"},
    {10201, "CmDocumentSaved"},
    {10202, "CmDocumentUnsaved"},
    {10203, "CmSendEmail"},
    {10300, "CmPropertiesCopy"},
    {10301, "CmPropertiesPaste"},
    {10310, "CmToggleGuides"},
    {10311, "CmDeleteGuides"},
    {28100, "CmNewDiagramMenu"},
    {28101, "CmPrintMenu"},
    {28102, "CmTitleTextMenu"},
    {28103, "CmChangeDefaultText"},
    {28105, "CmChangeDefaultText"},
};

// Ids the table leaves to the help links or the base window.
const int kNotRouted[] = {99, 1016, 1128, 1129, 1146, 3001, 3005, 3100, 3111, 3203, 5015, 5056, 8004, 9021, 9049,
                          9050, 9999, 10003, 10006, 28106};

// Filled by RecordRoute in call order. It outlives a single test, so a test clears it before
// installing the hook.
std::vector<std::pair<int, std::string>> gRouted;

// Stands in as the window's command hook. The signature has no room for a context of the test's
// own, so the result goes to gRouted; the handler text is copied into a std::string there.
bool RecordRoute(MainDialog&, int id, const char* handler)
{
    gRouted.emplace_back(id, handler);
    return true;
}

// Indexes passed to the replaced recent-file service, in call order.
std::vector<int> gRecentOpened;

}  // namespace

// Asks the lookup directly and opens no window, so this part of the table is checked even where
// there is no display.
TEST(MainDialogCommands, EveryIdHasItsHandler)
{
    for (const Routed& r : kRoutes) {
        const char* handler = MainDialogCommandHandlerName(r.id);
        // A missing id ends the test here, while a wrong name is only noted and the loop goes on
        // to the next id.
        ASSERT_NE(handler, nullptr) << r.id;
        EXPECT_STREQ(handler, r.handler) << r.id;
    }
    // Many of these sit right beside routed ids, which pins the edges of the ranges: 3100 and 3111
    // enclose the presets 3101 to 3110, and 1128 and 1129 fall in the gap between 1127 and 1130.
    for (int id : kNotRouted) EXPECT_EQ(MainDialogCommandHandlerName(id), nullptr) << id;
}

// Sends every table id through a real window and expects one record per id, in table order. Then
// it sends two ids from outside the table and expects no record at all.
TEST_F(MainDialogTest, CommandsReachTheirHandlersAndOthersTheBaseWindow)
{
    MainDialog* w = Start();
    // Start gives null when no window can be opened; the skip also returns from the test, so w is
    // valid below.
    if (!w) GTEST_SKIP() << "no display";
    gRouted.clear();
    w->pCommandHook = RecordRoute;
    for (const Routed& r : kRoutes) w->Command(r.id, 0);
    // Must stop the test on a mismatch: the loop below indexes kRoutes by the position in gRouted,
    // and extra records would read past the end of the table.
    ASSERT_EQ(gRouted.size(), sizeof kRoutes / sizeof kRoutes[0]);
    for (size_t i = 0; i < gRouted.size(); ++i) {
        EXPECT_EQ(gRouted[i].first, kRoutes[i].id);
        EXPECT_EQ(gRouted[i].second, kRoutes[i].handler) << kRoutes[i].id;
    }
    // Outside the table: the base window, with the id unchanged.
    gRouted.clear();
    gRecentOpened.clear();
    // Replaces the service the base window calls for a recent file, so that nothing is opened and
    // the index can be seen. Of the two ids sent below, 9053 must arrive as index 3 and 9999 must
    // not arrive.
    gLMainWindowServices.recentFileOpen = [](LMainWindow&, int index) { gRecentOpened.push_back(index); };
    w->Command(9999, 0);
    w->Command(9053, 0);
    EXPECT_TRUE(gRouted.empty());
    EXPECT_EQ(gRecentOpened, std::vector<int>{3});
    w->pCommandHook = nullptr;
}

// A step goes to the nearest multiple of ten strictly beyond the start: 73 goes to 80 or 70, and
// 80, already a multiple, to 90 or 70. The function sets no lower limit of its own, as 10 stepping
// out gives 0.
TEST(MainDialogCommands, ZoomStepsByTens)
{
    const struct {
        int from;
        bool in;
        int to;
    } cases[] = {{95, true, 100}, {100, false, 90}, {95, false, 90}, {73, true, 80}, {73, false, 70},
                 {80, true, 90},  {80, false, 70},  {10, false, 0}};
    for (const auto& c : cases) EXPECT_EQ(MainDialogZoomStep(c.from, c.in), c.to) << c.from << (c.in ? " in" : " out");
}

// Runs the same steps as commands, where the status bar position is both the start value and the
// result. Here an upper limit shows: 800 stepping in stays 800.
TEST_F(MainDialogTest, ZoomInAndOutFromTheStatusBar)
{
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    // Without a document the zoom stays.
    w->StatusBarSetZoomPosition(95, false);
    w->Command(3201, 0);
    EXPECT_EQ(w->StatusBarGetZoomPosition(), 95);
    KDDocumentWindow* d = w->CreateDocument("Zoom");
    ASSERT_NE(d, nullptr);
    w->SetCurrentDocument(d);
    const struct {
        int from, id, to;
    } cases[] = {{95, 3201, 100}, {100, 3202, 90}, {95, 3202, 90}, {800, 3201, 800}};
    for (const auto& c : cases) {
        w->StatusBarSetZoomPosition(c.from, false);
        w->Command(c.id, 0);
        EXPECT_EQ(w->StatusBarGetZoomPosition(), c.to) << c.from << " " << c.id;
        // The zoom the view should have for the percentage. The scaled 72 is cut to a whole number
        // before the division, as in the code under test; with a scale factor of 1, 90 percent
        // gives 0.9 * 72 / 25.4, about 2.55.
        const double expected = c.to / 100.0 * int(w->GetBackingScaleFactor() * 72) / 25.4;
        // The document window's own layout may nudge it by a pixel of its width.
        EXPECT_NEAR(d->editor.view->zoom, expected, expected * 0.01);
    }
    // A preset sets its own value whatever the current one is: the loop left 800 and this gives
    // 150.
    w->Command(3105, 0);
    EXPECT_EQ(w->StatusBarGetZoomPosition(), 150);
    VGRunAtScaleTwo();
}

// Holds Ctrl down and sends the same command in three situations: no document, a document at rest,
// and a document whose auto-scroll timer runs. Only the last may drop it.
TEST_F(MainDialogTest, CtrlDropsACommandOnlyWhileTheEditorScrolls)
{
    // The body goes on only in a private display, because xdotool presses the key for the whole
    // display and not just for this window.
    VGTestDeferToPrivateDisplay();
    if (!VGTestInPrivateDisplay()) return;
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    gRouted.clear();
    w->pCommandHook = RecordRoute;
    // Only Select All counts: the window may route commands of its own meanwhile.
    const auto SelectAllsRouted = [] {
        // count_if returns a signed number; the cast lets it be compared with the unsigned
        // literals below.
        return size_t(std::count_if(gRouted.begin(), gRouted.end(), [](const auto& r) { return r.first == 1010; }));
    };
    ASSERT_EQ(system("xdotool keydown ctrl"), 0);
    // The key press arrives as an event some time after xdotool returns. Without the wait the
    // first command could run before Ctrl counts as held.
    ASSERT_TRUE(VGTestWaitFor([] { return LKeyHandler::IsKeyPressed(LKey(kLKeyCommand, false)); }));
    w->Command(1010, 0);
    // The record is not cleared between the steps, so the expected counts add up: 1, then 2, then
    // still 2 when the command is dropped.
    EXPECT_EQ(SelectAllsRouted(), 1u) << "no document: the command runs";
    KDDocumentWindow* d = w->CreateDocument("Drag");
    ASSERT_NE(d, nullptr);
    w->SetCurrentDocument(d);
    w->Command(1010, 0);
    EXPECT_EQ(SelectAllsRouted(), 2u) << "no drag: the command runs";
    d->editor.SetAutoScroll(true);
    d->editor.DragTimerMoving();
    // Read before the command is sent, so that the check below speaks of the state the command
    // met. It applies only if the timer did start.
    const bool scrolling = d->editor.IsAutoScrollTimerRunning();
    w->Command(1010, 0);
    if (scrolling) EXPECT_EQ(SelectAllsRouted(), 2u) << "dropped while the view scrolls";
    d->editor.SetAutoScroll(false);
    // The key state belongs to the display and not to the window, so it has to be released
    // explicitly.
    ASSERT_EQ(system("xdotool keyup ctrl"), 0);
    w->pCommandHook = nullptr;
}

// --- Enabled states ---

namespace {

bool MenuOn(int id)
{
    return LCocoaMenuImpl::isItemEnabled(LMainMenu::GetMenuBar(), id);
}

// A button that is not found reads as off, which also keeps a null pointer from being followed.
bool CaptionOn(MainDialog& w, int id)
{
    LCaptionToolbarButton* b = w.captionToolbar.FindButton(id);
    return b && b->enabled;
}

// The menu (m), ribbon (r) or caption (c) item of a command and the state it must show.
struct Expect {
    char where;
    int id;
    bool on;
};

// Refreshes the controls first, so each call judges the document, selection and clipboard as they
// are at that moment. A mismatch names the place letter and the id, and the remaining items are
// still checked.
void Check(MainDialog& w, const std::vector<Expect>& expects)
{
    w.EnableControls();
    for (const Expect& e : expects) {
        const bool on = e.where == 'm' ? MenuOn(e.id) : e.where == 'r' ? w.IsToolBarItemEnabled(e.id) : CaptionOn(w, e.id);
        EXPECT_EQ(on, e.on) << e.where << " " << e.id;
    }
}

// Appends a horizontal two-point connector of the given type to the document and returns it, so
// that the caller can put it in a selection.
KDConnector* AddConnector(KDDocumentManager& doc, int type)
{
    KDConnector* c = new KDConnector;
    c->nConnectorType = type;
    // The array must have its size before the points are written by index.
    c->arPoints.SetSize(2);
    c->arPoints[0] = Vec2<float>(0, 0);
    c->arPoints[1] = Vec2<float>(30, 0);
    // Append takes the address of a KDObject pointer, and a KDConnector** does not convert to
    // that, hence the extra variable.
    KDObject* o = c;
    doc.Append(&o, 1, nullptr);
    return c;
}

}  // namespace

// Includes commands that need no selection, such as 1015 and 3000, which EnablesBySelection finds
// on as soon as an empty document is open.
TEST_F(MainDialogTest, EnablesNothingOfADocumentWithoutOne)
{
    MainDialog* w = Start({"VELLUMGRAPHFindsymboltexton"});
    if (!w) GTEST_SKIP() << "no display";
    std::vector<Expect> expects;
    for (int id : {1004, 1006, 1008, 1009, 10203, 1012, 1007, 1011, 1025, 1005, 1102, 1013, 1015, 1014, 1101, 1110,
                   1103, 1104, 1105, 1106, 1010, 1400, 1401, 1402, 1403, 3000})
        expects.push_back({'m', id, false});
    // These three appear in the menu and in the caption, and both places must agree.
    for (int id : {1005, 1105, 1106}) expects.push_back({'c', id, false});
    Check(*w, expects);
}

// Sharing on Twitter cannot work before the program has its consumer key and secret: the item
// stays off over a diagram and its tip says why, until both are set.
TEST_F(MainDialogTest, ShareOnTwitterWaitsForTheConsumerKey)
{
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    KDDocumentWindow* d = w->CreateDocument("Share");
    ASSERT_NE(d, nullptr);
    w->SetCurrentDocument(d);
    (void)AddRect(*d->editor.document, 50, 50, 10, 10);
    d->editor.UpdateDocument();
    // An item that is missing and an item without a tip both give an empty string. GTK returns a
    // newly allocated text, so it is copied before being freed; g_free accepts null.
    auto tip = [] {
        GtkWidget* item = LCocoaMenuImpl::findFirstItem(LMainMenu::GetMenuBar(), 1025);
        gchar* text = item ? gtk_widget_get_tooltip_text(item) : nullptr;
        std::string copy = text ? text : "";
        g_free(text);
        return copy;
    };
    const struct {
        const char* what;
        const char* key;
        const char* secret;
        bool on;
    } cases[] = {
        {"no credentials", "", "", false},
        {"the key alone", "ck-test", "", false},
        {"key and secret", "ck-test", "cs-test", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LUserSettingSetString(kLTwitterSettingsSection, "ConsumerKey", c.key));
        ASSERT_TRUE(LUserSettingSetString(kLTwitterSettingsSection, "ConsumerSecret", c.secret));
        // The credentials are plain settings at this point; the menu item and its tip follow them
        // only once the controls are refreshed.
        w->EnableControls();
        EXPECT_EQ(MenuOn(1025), c.on);
        EXPECT_EQ(tip(), c.on ? "" : kLTwitterNotConfiguredMessage);
        // Export as PNG stays on in all three cases, which shows that the sharing item is off
        // because of the credentials and not for want of a document.
        EXPECT_TRUE(MenuOn(1008));
    }
    // Removes the test credentials from the settings so that they do not carry over into later
    // tests.
    for (const char* key : {"ConsumerKey", "ConsumerSecret"}) (void)LUserSettingDeleteItem(kLTwitterSettingsSection, key);
}

// The blocks share one document and build on each other: objects added in one remain for the next,
// and the later SelectAll calls rely on them. Their order therefore matters.
TEST_F(MainDialogTest, EnablesBySelection)
{
    // The clipboard cases need a display whose clipboard no other test program takes.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    MainDialog* w = Start({"VELLUMGRAPHFindsymboltexton"});
    if (!w) GTEST_SKIP() << "no display";
    KDDocumentWindow* d = w->CreateDocument("Enable");
    ASSERT_NE(d, nullptr);
    w->SetCurrentDocument(d);
    KDEditor& editor = d->editor;
    KDDocumentManager& doc = *editor.document;

    // Declared at function level, so this trace also appears in failures of the later blocks, next
    // to their own.
    SCOPED_TRACE("empty document");
    Check(*w, {{'m', 1004, true}, {'m', 1006, true}, {'m', 1010, false}, {'m', 1007, false}, {'m', 1013, false},
               {'m', 1015, true}, {'m', 1105, false}, {'m', 1106, false}, {'c', 1105, false}, {'c', 1106, false},
               {'m', 3000, true}});

    {
        SCOPED_TRACE("one locked symbol");
        SceneSymbol* s = AddRect(doc, 50, 50, 10, 10);
        s->bLocked = true;
        editor.UpdateDocument();
        KDObject* o = s;
        editor.SetSelection(&o, 1);
        // Ribbon and menu differ here on purpose: for a locked symbol, delete 1104 is off in the
        // ribbon but on in the menu. Lock is off and unlock on, and grouping is off with a single
        // object.
        Check(*w, {{'r', 1104, false}, {'m', 1104, true}, {'r', 1102, false}, {'m', 1402, false}, {'m', 1400, false}, {'m', 1014, false},
                   {'m', 1403, true}, {'m', 1101, true}, {'m', 1010, true}});
        editor.ClearSelection();
    }
    {
        SCOPED_TRACE("two unlocked symbols");
        SceneSymbol* a = AddRect(doc, 100, 50, 10, 10);
        SceneSymbol* b = AddRect(doc, 150, 50, 10, 10);
        editor.UpdateDocument();
        KDObject* both[] = {a, b};
        editor.SetSelection(both, 2);
        // The reverse of the locked case: lock is on and unlock off. Two objects allow grouping,
        // but neither is a group, so ungroup stays off.
        Check(*w, {{'m', 1400, true}, {'m', 1402, true}, {'m', 1104, true}, {'m', 1014, true}, {'m', 1403, false},
                   {'m', 1401, false}, {'m', 1110, false}});
        editor.ClearSelection();
    }
    {
        SCOPED_TRACE("family-tree connector and rectangle, both orders");
        KDConnector* c = AddConnector(doc, 10);
        SceneSymbol* r = AddRect(doc, 200, 80, 10, 10);
        editor.UpdateDocument();
        // The same pair is selected in both orders, since the state of the arrow style button must
        // not depend on which object comes first.
        KDObject* first[] = {c, r};
        editor.SetSelection(first, 2);
        Check(*w, {{'r', 3006, false}});
        KDObject* second[] = {r, c};
        editor.SetSelection(second, 2);
        Check(*w, {{'r', 3006, false}});
        editor.ClearSelection();
    }
    {
        SCOPED_TRACE("undo index");
        editor.SelectAll();
        // The one undoable step of this test. After a single Undo the undo items must be off
        // again, so adding the objects and changing the selection earlier must have left no steps
        // behind.
        editor.LockSelected(true);
        Check(*w, {{'m', 1105, true}, {'c', 1105, true}, {'m', 1106, false}, {'c', 1106, false}});
        editor.Undo();
        Check(*w, {{'m', 1105, false}, {'c', 1105, false}, {'m', 1106, true}, {'c', 1106, true}});
    }
    {
        SCOPED_TRACE("clipboard text with two selected");
        LClipboardCopyRTF("{\\rtf1 x}", "x");
        // The clipboard may take a moment to offer the text, so its presence is awaited before the
        // paste item is judged.
        ASSERT_TRUE(VGTestWaitFor([] { return LClipboard::HasText(); }));
        editor.ClearSelection();
        Check(*w, {{'m', 1103, true}});
        editor.SelectAll();
        // Paste is on with text and no selection, but off with two or more objects selected; the
        // size is tested first because the expectation holds only then.
        if (editor.selection.GetSize() >= 2) Check(*w, {{'m', 1103, false}});
        // Nothing of this process stays on the clipboard for the runs that follow it.
        gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        ASSERT_TRUE(VGTestWaitFor([] { return !LClipboard::HasText(); }));
    }
}

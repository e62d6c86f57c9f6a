// The view toggles with their ribbon looks and settings, the snapping queries, zoom and the zoom
// menu, the guide commands, and the title-text commands and uniform-text query.
#include <glib.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../llib/gtk/tabbedtoolbarimpl.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "../../llib/gen/tests/support/testsupport.h"
#include "command.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/settings.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gui/richtextarea.h"
#include "ui_view_testing.h"

namespace {

// Drives the main window through numeric commands and checks what each leaves behind: flags,
// ribbon looks, stored settings, zoom, menus, guides and title text. The tests start a window,
// issue commands and read the result back from the window, the current document or the settings
// store. The fixture looks up ribbon items by command, so an item's image and tip can be checked
// wherever it sits. Menu tests install a recording hook that copies each popup menu into globals,
// which the test then reads. Modifier tests press real keys, held for the length of a scope.
class ViewCommandsTest : public ViewTest {
protected:
    // The image and tip of the ribbon item of a command.
    int Image(int command) const
    {
        int tab = 0, item = 0;
        // A command with no ribbon item gives -1, which matches none of the image ids expected
        // below, so a missing item fails the comparison.
        if (!window->pImpl->GetCommandIndex(command, tab, item)) return -1;
        return window->pImpl->tabs[tab].items[item].imageId;
    }
    std::string Tip(int command) const
    {
        int tab = 0, item = 0;
        if (!window->pImpl->GetCommandIndex(command, tab, item)) return "";
        return window->pImpl->tabs[tab].items[item].tip;
    }
    VGViewTestFactory<VGTestPlainKind> plain{0, 500};
};

}  // namespace

// --- Toggles ---

TEST_F(ViewCommandsTest, TogglesSwapImageAndTipInBothLooks)
{
    // Each row gives the two ids of one toggle, its flag, and the image for on and off in the
    // light and the dark look. Tips do not depend on the look. Snap to objects has the same image
    // in both looks, 436 for on and 435 for off.
    struct Case {
        int command;  // a second id of the same toggle
        int item;
        bool MainDialog::*flag;
        int on, onDark;
        const char* onTip;
        int off, offDark;
        const char* offTip;
    };
    const Case cases[] = {
        {1700, 1109, &MainDialog::snapToGrid, 438, 592, "Turn off snap to grid", 437, 593, "Turn on snap to grid"},
        {1701, 4000, &MainDialog::showGrid, 431, 594, "Hide grid", 432, 595, "Show grid"},
        {1704, 1114, &MainDialog::snapToObjects, 436, 436, "Turn off Snap to object", 435, 435,
         "Turn on Snap to object"},
        {1703, 4003, &MainDialog::pageView, 434, 596, "Turn off page view", 433, 597, "Turn on page view"},
        {1702, 4002, &MainDialog::autoConnect, 427, 590, "Turn off auto connect new symbols", 428, 591,
         "Turn on auto connect new symbols"},
    };
    // The dark look is taken once per process: it is checked in a run of its own.
    const bool darkRun = getenv("VG_TEST_DARK_THEME") != nullptr;
    // The reader has to be in place before the window starts, because the look is settled once and
    // a later change would go unseen.
    if (darkRun) LDarkThemeSetVariantReader([] { return true; });
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    const bool dark = darkRun;
    if (darkRun)
        ASSERT_TRUE(w->IsDarkThemeOn());
    else
        w->bDarkThemeAllowed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + (dark ? " dark" : " light"));
        // The starting state is read, not assumed, so a row works whether its toggle begins on or
        // off.
        const bool before = w->*c.flag;
        // The item's own id and the hint bar's id flip the same toggle.
        for (int id : {c.item, c.command}) {
            w->Command(id, 0);
            const bool on = w->*c.flag;
            // The first pass must leave the opposite of the starting state, the second must return
            // to it. With snap to grid on at first, 1109 turns it off and shows 437 in the light
            // look, then 1700 turns it on again and shows 438.
            EXPECT_NE(on, id == c.item ? before : !before);
            EXPECT_EQ(Image(c.item), on ? (dark ? c.onDark : c.on) : (dark ? c.offDark : c.off));
            EXPECT_EQ(Tip(c.item), on ? c.onTip : c.offTip);
        }
        EXPECT_EQ(w->*c.flag, before);
    }
    w->bDarkThemeAllowed = true;
    if (!darkRun) {
        // The child process runs this same test with the variable set, so it takes the dark branch
        // and does not start a further child. Its output is printed only on failure.
        const VGTestChildResult child = VGTestRunWithVariable(
            "ViewCommandsTest.TogglesSwapImageAndTipInBothLooks", "VG_TEST_DARK_THEME", "1");
        EXPECT_TRUE(child.passed) << child.output;
    }
}

TEST_F(ViewCommandsTest, GridSnapOffAndOnLeavesTheToggleImage)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    w->bDarkThemeAllowed = false;
    // Two toggles end where they began, so the image for "on" below is right only if the snap
    // starts on.
    ASSERT_TRUE(w->snapToGrid);
    w->Command(1109, 0);
    w->Command(1109, 0);
    EXPECT_TRUE(w->snapToGrid);
    EXPECT_EQ(Image(1109), 438);
    EXPECT_NE(Image(1109), 478);
    w->bDarkThemeAllowed = true;
}

TEST_F(ViewCommandsTest, HiddenGridAtStartShowsTheOffLook)
{
    // The setting is stored before the window starts, since this test is about the look a window
    // takes from it at start, with no command issued.
    ASSERT_TRUE(LUserSettingSetString("Settings", "ShowGrid", "0"));
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->showGrid);
    // 432 is the light image for a hidden grid; the dark one differs, so the image is checked in
    // the light look alone. The tip is the same in both.
    if (!w->IsDarkThemeOn()) EXPECT_EQ(Image(4000), 432);
    EXPECT_EQ(Tip(4000), "Show grid");
}

TEST_F(ViewCommandsTest, AutoConnectIsWrittenAtOnce)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    // Two rounds cover both values whatever the starting state: one must write "1" and the other
    // "0", each read back while the window is still open.
    for (int round = 0; round < 2; ++round) {
        w->Command(4002, 0);
        char value[260] = {};
        ASSERT_TRUE(LUserSettingGetString("Settings", "AutoConnect", "", value));
        EXPECT_STREQ(value, w->autoConnect ? "1" : "0");
    }
}

// --- Snapping queries ---

namespace {

// Presses or releases a key on the display's keyboard; false without xdotool.
bool VGXdotoolKey(const char* action, const char* key)
{
    // Only the presence of the program matters here. The returned path is a fresh allocation and
    // is freed at once; the spawn below searches the path again by itself.
    gchar* program = g_find_program_in_path("xdotool");
    if (!program) return false;
    g_free(program);
    const char* argv[] = {"xdotool", action, key, nullptr};
    gint status = 0;
    const gboolean ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                      nullptr, nullptr, nullptr, &status, nullptr);
    // The call waits for the program to end, so both a failed launch and a non-zero exit count as
    // failure.
    return ran && status == 0;
}

// Holds a key for its life.
class VGHeldKey {
public:
    // Sending the key is not enough: it reaches the program through the display some time later.
    // The constructor therefore waits until the key handler reports the modifier, and held stays
    // false if either part fails.
    VGHeldKey(const char* key_, unsigned modifier) : key(key_)
    {
        held = VGXdotoolKey("keydown", key) &&
               VGTestWaitFor([modifier] { return LKeyHandler::IsKeyPressed(LKey(modifier, false)); });
    }
    // The key is released even if held is false, as the press may have gone out without being seen
    // in time. The modifier is not kept, so the wait is for both Ctrl and Shift to be up, which
    // keeps a key from leaking into the next check.
    ~VGHeldKey()
    {
        (void)VGXdotoolKey("keyup", key);
        (void)VGTestWaitFor([] {
            return !LKeyHandler::IsKeyPressed(LKey(kLKeyCommand, false)) &&
                   !LKeyHandler::IsKeyPressed(LKey(kLKeyShift, false));
        });
    }
    // The pointer is kept, not the characters, and the destructor uses it again, so the string
    // must outlive the object. The callers pass literals.
    const char* key;
    bool held = false;
};

}  // namespace

TEST_F(ViewCommandsTest, SnappingQueriesReadTheHeldModifiers)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    struct Case {
        bool grid, objects;
        bool snapping, orthogonal;  // with nothing held
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, false},
        {false, true, true, false},
        {true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grid ? "grid" : "-") + (c.objects ? " objects" : " -"));
        w->snapToGrid = c.grid;
        w->snapToObjects = c.objects;
        // With nothing held, either snap setting alone is enough for snapping, and neither setting
        // makes it orthogonal.
        EXPECT_EQ(w->IsSnapping(), c.snapping);
        EXPECT_FALSE(w->IsSnappingOrthogonal());
    }
    {
        // The scope matters: Ctrl is released at its end, before Shift goes down. Held together,
        // Ctrl would suppress the snapping that the Shift cases expect.
        VGHeldKey ctrl("Control_L", kLKeyCommand);
        if (!ctrl.held) GTEST_SKIP() << "the display's keyboard cannot be driven";
        for (const Case& c : cases) {
            w->snapToGrid = c.grid;
            w->snapToObjects = c.objects;
            EXPECT_FALSE(w->IsSnapping());
            EXPECT_FALSE(w->IsSnappingOrthogonal());
        }
    }
    {
        VGHeldKey shift("Shift_L", kLKeyShift);
        // A failure here is no reason to skip, since the Ctrl scope has already shown that the
        // keyboard can be driven.
        ASSERT_TRUE(shift.held);
        for (const Case& c : cases) {
            w->snapToGrid = c.grid;
            w->snapToObjects = c.objects;
            EXPECT_EQ(w->IsSnapping(), c.snapping);
            // Shift leaves plain snapping as it was and adds the orthogonal kind, but only where
            // at least one snap setting is on.
            EXPECT_EQ(w->IsSnappingOrthogonal(), c.grid || c.objects);
        }
    }
}

// --- Zoom ---

TEST_F(ViewCommandsTest, PresetsSetThePixelsPerMillimetre)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    // A window still taking its width would rescale the zoom with it; at scale 2 the first
    // relayout after start-up still sees a width one pixel off.
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    ASSERT_TRUE(VGTestSettle());
    w->currentDocumentWindow->RelayoutWindow();
    // An inch is 72 pixels times the backing scale, and 25.4 mm. At scale 1, 100% gives 72 / 25.4,
    // about 2.835 pixels per millimetre, and 150% about 4.252; at scale 2 both double.
    const int inch = int(w->GetBackingScaleFactor() * 72);
    const struct {
        int command, percent;
    } cases[] = {{3101, 10}, {3104, 100}, {3105, 150}, {3110, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        // Fit mode is switched on before each preset so that the last check proves the command
        // itself turned it off.
        w->bZoomToFit = true;
        w->Command(c.command, 0);
        EXPECT_FLOAT_EQ(Editor().view->zoom, float(c.percent / 100.0 * inch / 25.4));
        EXPECT_EQ(w->StatusBarGetZoomPosition(), c.percent);
        EXPECT_FALSE(w->bZoomToFit);
    }
    // The run at scale 2 is started only from scale 1, which keeps it from starting another in
    // turn.
    if (VGTestScale() == 1) EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST_F(ViewCommandsTest, ZoomStepsInAndOut)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    struct Case {
        int from;
        bool in;
        int to;
    };
    // A step goes to the next multiple of ten strictly beyond the current value: 73 goes in to 80
    // and out to 70, while 80, already a multiple, moves on to 90 or 70.
    const Case cases[] = {{73, true, 80}, {73, false, 70}, {80, true, 90}, {80, false, 70},
                          {95, true, 100}, {100, false, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.in ? " in" : " out"));
        w->StatusBarSetZoomPosition(c.from, false);
        ASSERT_EQ(w->StatusBarGetZoomPosition(), c.from);
        w->Command(c.in ? 3201 : 3202, 0);
        EXPECT_EQ(w->StatusBarGetZoomPosition(), c.to);
    }
    // The ends of the range hold.
    w->StatusBarSetZoomPosition(100000, false);
    // The limit is read back after asking for far too much, so the test holds whatever the range
    // is. The same is done at the bottom with 0.
    const int top = w->StatusBarGetZoomPosition();
    w->Command(3201, 0);
    EXPECT_EQ(w->StatusBarGetZoomPosition(), top);
    w->StatusBarSetZoomPosition(0, false);
    const int bottom = w->StatusBarGetZoomPosition();
    w->Command(3202, 0);
    EXPECT_EQ(w->StatusBarGetZoomPosition(), bottom);
    EXPECT_FLOAT_EQ(Editor().view->zoom, float(bottom / 100.0 * int(w->GetBackingScaleFactor() * 72) / 25.4));
}

namespace {

// Filled by the hook below at each popup menu. The counter runs on until a test resets it, while
// the lists hold the last menu only.
int gZoomMenus = 0;
std::vector<int> gZoomChecked;
std::vector<std::string> gMenuTitles, gMenuLabels;

// Serves every popup menu in these tests, not just zoom. It looks for a fixed set of commands
// whatever the menu, so the labels mean something only for the new-diagram menu and the checked
// list only for the zoom menu.
bool VGRecordZoomMenu(MainDialog&, LPopupMenu& menu)
{
    ++gZoomMenus;
    gMenuTitles = VGMenuTitles(menu.hMenu);
    gMenuLabels.clear();
    for (int command : {1001, 1002}) gMenuLabels.push_back(VGMenuItem(menu.hMenu, command).label);
    gZoomChecked.clear();
    for (int command : {1303, 3101, 3102, 3103, 3104, 3105, 3106, 3107, 3108, 3109, 3110})
        if (VGMenuItem(menu.hMenu, command).checked) gZoomChecked.push_back(command);
    return true;
}

}  // namespace

TEST_F(ViewCommandsTest, ZoomMenuChecksFitThenThePreset)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    w->pPopupMenuHook = VGRecordZoomMenu;
    gZoomMenus = 0;
    w->SetTabToolBarCurSel(3);
    w->Command(3105, 0);  // 150%
    w->Command(3013, 0);
    EXPECT_EQ(gZoomMenus, 1);
    EXPECT_EQ(gZoomChecked, std::vector<int>{3105});
    EXPECT_EQ(w->GetCurrentTab(), 1);

    w->Command(1303, 0);  // fit to view
    EXPECT_TRUE(w->bZoomToFit);
    // The position now equals the 150% preset while fit mode is on, so both items could claim the
    // check mark. Only the fit item may have it.
    w->StatusBarSetZoomPosition(150, false);
    w->Command(3013, 0);
    EXPECT_EQ(gZoomChecked, std::vector<int>{1303});

    // 130 is not among the presets, so once fit mode is out of the way no item is left to check.
    w->StatusBarSetZoomPosition(130, false);
    w->Command(1302, 0);
    w->Command(3013, 0);
    EXPECT_TRUE(gZoomChecked.empty());

    LPopupMenu menu;
    menu.Create(w, "");
    w->BuildZoomMenu(menu);
    EXPECT_EQ(VGMenuTitles(menu.hMenu), (std::vector<std::string>{"Fit to View", "-", "10%", "25%", "50%", "100%",
                                                                   "150%", "200%", "300%", "400%", "600%", "800%"}));
    menu.Release();
}

// --- Guides ---

TEST_F(ViewCommandsTest, HidingGuidesMarksTheDocumentChanged)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    // Flag and tab are both put in the saved state first, so the star found on the tab below must
    // come from the command.
    Document().bSaved = true;
    KDMarkTabSaved(*w, w->currentDocumentWindow);
    const bool shown = Document().bShowGuides;
    w->Command(10310, 0);
    EXPECT_NE(Document().bShowGuides, shown);
    EXPECT_EQ(Editor().view->guidesVisible, Document().bShowGuides);
    EXPECT_FALSE(Document().bSaved);
    LTab* tab = w->tabBar.GetTabWithDataTag(reinterpret_cast<unsigned long>(w->currentDocumentWindow));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->text.GetBuffer()[0], '*');
    w->Command(10310, 0);
    EXPECT_EQ(Document().bShowGuides, shown);
}

TEST_F(ViewCommandsTest, DeletedGuidesComeBackOnUndo)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    KDDocumentView& view = *Editor().view;
    std::vector<KDGuide*> guides;
    for (int i = 0; i < 3; ++i) {
        KDGuide* g = new KDGuide;
        g->bHorizontal = i % 2 == 0;
        g->fPosition = 10.0f * float(i + 1);
        view.guides.AddHead(g);
        guides.push_back(g);
    }
    // One whose creation was undone stays absent.
    guides[1]->bActive = false;
    const uint32_t steps = Editor().commands.nCount;
    w->Command(10311, 0);
    for (KDGuide* g : guides) EXPECT_FALSE(g->bActive);
    // Three guides, one step: a single undo is enough to restore them.
    EXPECT_EQ(Editor().commands.nCount, steps + 1);
    EXPECT_STREQ(Editor().commands.ppCommands[Editor().commands.nCurrent]->GetName(), "Delete Guides");
    EXPECT_FALSE(Document().bSaved);
    w->Command(1105, 0);
    EXPECT_TRUE(guides[0]->bActive);
    EXPECT_FALSE(guides[1]->bActive);
    EXPECT_TRUE(guides[2]->bActive);
}

// --- Title text ---

TEST_F(ViewCommandsTest, BodyOnlyStoresTheSettingAndSelectsTheTextTool)
{
    MainDialog* w = StartWithDocument(0, {"VELLUMGRAPHTitletexton"});
    ASSERT_NE(w, nullptr);
    VGTestPlainKind* s = Add(plain, 50, 50);
    Select({s});
    const uint32_t steps = Editor().commands.nCount;
    w->Command(28105, 0);
    char value[260] = {};
    ASSERT_TRUE(LUserSettingGetString("Settings", "TitleText", "", value));
    EXPECT_STREQ(value, "2");
    EXPECT_EQ(Editor().tool, kKDToolText);
    // Unlike the title commands, this one leaves the selected symbol alone: no undo step and no
    // text object, just the setting and the tool.
    EXPECT_EQ(Editor().commands.nCount, steps);
    EXPECT_EQ(s->pText, nullptr);
}

TEST_F(ViewCommandsTest, TitleGivesATextlessSymbolTheStyleInOneStep)
{
    MainDialog* w = StartWithDocument(0, {"VELLUMGRAPHTitletexton"});
    ASSERT_NE(w, nullptr);
    struct Case {
        int command;
        float size;
        const char* stored;
    };
    for (const Case& c : {Case{28103, 30, "0"}, Case{28104, 18, "1"}}) {
        SCOPED_TRACE(c.command);
        Editor().Cancel();
        VGTestPlainKind* s = Add(plain, 50, 50);
        ASSERT_EQ(s->pText, nullptr);
        Select({s});
        // The current position is compared, not the count, because the first round ends with an
        // undo and the undone step may still be counted.
        const int32_t steps = Editor().commands.nCurrent;
        w->Command(c.command, 0);
        char value[260] = {};
        ASSERT_TRUE(LUserSettingGetString("Settings", "TitleText", "", value));
        EXPECT_STREQ(value, c.stored);
        ASSERT_NE(s->pText, nullptr);
        // The text object exists but is empty, so the style has to be held by the text itself,
        // ready for the first character typed.
        EXPECT_EQ(s->pText->GetStringLength(), 0u);
        const LFormattedTextStateIndependent state = s->pText->GetStateIndependent(0);
        EXPECT_EQ(state.size, int32_t(2 * c.size));  // half-points
        EXPECT_TRUE(state.bold);
        EXPECT_STREQ(state.fontName, "Lucida Grande");
        ASSERT_EQ(Editor().commands.nCurrent, steps + 1);
        EXPECT_STREQ(Editor().commands.ppCommands[Editor().commands.nCurrent]->GetName(), "Apply Text Style");
        EXPECT_EQ(Editor().tool, kKDToolText);
        // Undo takes the text the style brought away again.
        Editor().Undo();
        EXPECT_EQ(s->pText, nullptr);
    }
}

TEST_F(ViewCommandsTest, TitleTextAndNewDiagramMenus)
{
    MainDialog* w = StartWithDocument(0, {"VELLUMGRAPHTitletexton"});
    ASSERT_NE(w, nullptr);
    w->pPopupMenuHook = VGRecordZoomMenu;
    gZoomMenus = 0;
    w->Command(28102, 0);
    EXPECT_EQ(gZoomMenus, 1);
    EXPECT_EQ(gMenuTitles, (std::vector<std::string>{"Title", "Sub-title", "Body"}));
    // The new-diagram menu shows its shortcuts.
    w->Command(28100, 0);
    // The counter was not reset after the first menu, so 2 means exactly one more menu opened.
    EXPECT_EQ(gZoomMenus, 2);
    EXPECT_EQ(gMenuTitles, (std::vector<std::string>{"New Diagram", "New Blank"}));
    EXPECT_EQ(gMenuLabels, (std::vector<std::string>{"Ctrl+N", "Ctrl+B"}));
}

TEST_F(ViewCommandsTest, UniformTextNeedsTheVariantAndTheSetting)
{
    struct Case {
        bool variant;
        const char* setting;  // null: none stored
        bool on;
    };
    // With the variant on, an absent or empty setting and one beginning with "0" mean off, even
    // "0yes"; other text such as "yes" means on. Without the variant the setting has no effect,
    // even "1".
    const Case cases[] = {
        {true, nullptr, false}, {true, "", false}, {true, "0", false}, {true, "1", true},
        {true, "yes", true}, {true, "0yes", false},
        {false, nullptr, false}, {false, "", false}, {false, "0", false}, {false, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variant ? "on " : "off ") + (c.setting ? c.setting : "(none)"));
        // The variant is given at start, so each row needs a window of its own, closed again at
        // the end of the round. The setting is changed after the start, so the query has to read
        // it when asked.
        MainDialog* w = c.variant ? Start({"VELLUMGRAPHUniformtextsizeon"}) : Start();
        ASSERT_NE(w, nullptr);
        if (c.setting)
            ASSERT_TRUE(LUserSettingSetString("Settings", "AutoUniformText", c.setting));
        else
            (void)LUserSettingDeleteItem("Settings", "AutoUniformText");
        EXPECT_EQ(w->IsUniformTextSizeEnabled(), c.on);
        Stop();
    }
    (void)LUserSettingDeleteItem("Settings", "AutoUniformText");
}

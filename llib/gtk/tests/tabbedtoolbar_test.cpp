// The tabbed toolbar: sizes, the model its tables build, layout and overflow, the mouse, the
// chevron menu, tooltips and the reset timer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "llib/gtk/menu.h"
#include "llib/gui/mainwindow.h"
#include "paintcontrol_fixture.h"
#include "ribbon_fixture.h"
#include "../../gen/tests/toolrun.h"

namespace {

// Drives a tabbed toolbar through a fixture window and checks its geometry, item states and the
// commands the window receives. The usual path is to build a ribbon, paint it so that positions
// are laid out, feed press, move and release at those positions, then read item flags and the
// window's command counts. After a resize or a model change the tests paint again before reading
// positions. Tab changes reach the window during the call, while button commands go through the
// message queue, so tests wait or settle before counting them. Some tests swap a static hook that
// shows the chevron menu and must put it back.
std::vector<std::string> MenuTitles(GtkWidget* menu)
{
    std::vector<std::string> titles;
    for (int i = 0; i < LCocoaMenuImpl::getItemCount(menu); ++i) {
        char title[260] = {};
        // A failed title lookup and an empty title both give "-", so one string is pushed per
        // entry and index i of the result is entry i of the menu.
        if (!LCocoaMenuImpl::getItemTitleAtIndex(menu, i, title)) {
            titles.push_back("-");
            continue;
        }
        titles.push_back(title[0] ? title : "-");
    }
    return titles;
}

}  // namespace

// --- Sizes ---

TEST(TabbedToolBar, SizesFollowTheScaleFactor)
{
    VG_REQUIRE_GTK();
    LTabbedToolBar bare;
    // A toolbar that was never attached to a window still reports a height, 75, without scaling.
    EXPECT_EQ(bare.GetTabbedToolBarHeight(), 75);

    VGRibbon ribbon;
    const int s = ribbon.scale;
    // The two heights are written out because they are not exact doubles: twice 85 would be 170,
    // but the toolbar is 169 pixels high at scale two.
    EXPECT_EQ(ribbon.window.GetTabbedToolBarHeight(), s == 2 ? 169 : 85);
    EXPECT_EQ(ribbon.Impl().GetHeight(), s == 2 ? 169 : 85);
    ribbon.Paint();
    // "Home" is shorter than the minimum.
    const int p = ribbon.Impl().MapCharacterUnitsToPixelsX(0.4f);
    // The minimum of 74 is scaled and the padding of 0.4 character units is added on both sides.
    // At scale one with p at 3 the tab is 74 + 6 = 80 wide.
    EXPECT_EQ(ribbon.Tab(1).width, 74 * s + 2 * p);
    EXPECT_EQ(ribbon.Tab(1).x, 4 * s);
    // The same gap of 4 scaled pixels stands before the first drawn tab and between tabs: with a
    // width of 80 at scale one, tab 2 starts at 4 + 80 + 4 = 88.
    EXPECT_EQ(ribbon.Tab(2).x, ribbon.Tab(1).x + ribbon.Tab(1).width + 4 * s);
    // The window core's scale-change call reaches the toolbar recorded on the window's view.
    ASSERT_NE(gLMacWindowServices.scaleFactorChanged, nullptr);
    // The sizes are first set for a scale that the expected heights do not cover, so the height
    // below can only be right if the callback has recomputed them.
    ribbon.Impl().UpdateToolBarSizesForScale(3);
    gLMacWindowServices.scaleFactorChanged(ribbon.window);
    EXPECT_EQ(ribbon.window.GetTabbedToolBarHeight(), s == 2 ? 169 : 85);
    // The cast compares pointers of the base type, since the fixture's window is itself the
    // toolbar through inheritance.
    EXPECT_EQ(LTabbedToolBar::GetFromWindow(ribbon.window), static_cast<LTabbedToolBar*>(&ribbon.window));
    EXPECT_TRUE(VGRunAtScaleTwo());
}

// --- Model ---

TEST(TabbedToolBar, ModelOfTheTables)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon;
    LTabbedToolBarPrivate& impl = ribbon.Impl();
    // The caller's three tabs sit at indexes 1 to 3, between the File entry at 0 and an unnamed
    // last entry at 4, so a caller's tab index is shifted by one.
    ASSERT_EQ(impl.tabs.size, 5u);
    EXPECT_STREQ(impl.tabs[0].name, "File");
    EXPECT_TRUE(impl.tabs[0].notSelectable);
    EXPECT_FALSE(impl.tabs[4].hasName);
    EXPECT_EQ(ribbon.window.GetCurrentTab(), 1);
    EXPECT_STREQ(impl.tabs[1].name, "Home");
    for (int t = 1; t <= 3; ++t) {
        SCOPED_TRACE(t);
        const LTabbedToolBarTabInternal& tab = impl.tabs[t];
        // Three entries are appended after the caller's items: the related-programs button, a
        // spacer and the chevron. In a tab of 12 items they are at 9, 10 and 11.
        const int c = tab.itemCount - 3;
        EXPECT_EQ(tab.items[c].command, 98);
        EXPECT_STREQ(tab.items[c].text, "QNV Suite");
        EXPECT_STREQ(tab.items[c].tip, "Browse the other products that QNV produces");
        EXPECT_EQ(tab.items[c].imageId, 709);
        EXPECT_EQ(tab.items[c + 1].typeMask, int(TypeMaskSpacer));
        EXPECT_TRUE(tab.items[c + 2].chevron);
        EXPECT_TRUE(tab.items[c + 2].hidden);
        EXPECT_STREQ(tab.items[c + 2].tip, "Show the hidden options");
    }
    // Selecting tab 0 only repaints; selecting the current one sends nothing.
    ribbon.window.SetTabToolBarCurSel(0);
    ribbon.window.SetTabToolBarCurSel(1);
    EXPECT_EQ(ribbon.window.GetCurrentTab(), 1);
    EXPECT_TRUE(ribbon.window.commands.empty());
    // A tab change is sent, at once, with the window's EnableControls after it.
    const int enables = ribbon.window.enableCount;
    ribbon.window.SetTabToolBarCurSel(3);
    // Counted before any messages are handled, which is what shows that the change was sent and
    // not posted.
    ASSERT_EQ(ribbon.window.commands.size(), 1u);
    EXPECT_EQ(ribbon.window.commands[0].first, kCmdTabView);
    EXPECT_GT(ribbon.window.enableCount, enables);
    ASSERT_TRUE(VGTestSettle());
    // Still one after the queue has run, so the tab command is not posted a second time.
    EXPECT_EQ(ribbon.window.CountOf(kCmdTabView), 1);
    // An index beyond the five tabs is ignored and the current tab stays as it was.
    ribbon.window.SetTabToolBarCurSel(99);
    EXPECT_EQ(ribbon.window.GetCurrentTab(), 3);
}

// A table whose single entry is all zeros adds no caller tab. Only the File entry and the unnamed
// last one remain, so the code must cope with having no items to lay out, hit or look up.
TEST(TabbedToolBar, ZeroCallerTabsKeepTheReservedEntries)
{
    VG_REQUIRE_GTK();
    static const LTabbedToolBarTab none[1] = {{0, nullptr, nullptr, 0}};
    VGRibbon ribbon(600, none);
    ASSERT_EQ(ribbon.Impl().tabs.size, 2u);
    EXPECT_STREQ(ribbon.Impl().tabs[0].name, "File");
    EXPECT_FALSE(ribbon.Impl().tabs[1].hasName);
    ribbon.Paint();  // nothing to draw, nothing to crash on
    ribbon.Click(100, ribbon.ButtonY());
    EXPECT_FALSE(ribbon.window.IsToolBarItemEnabled(kCmdSave));
    int x = 0, y = 0, w = 0, h = 0;
    // The lookup reports an unknown command through its return value, so a caller has to test that
    // before using the four numbers.
    EXPECT_FALSE(ribbon.window.GetTabbedToolBarControlBounds(kCmdSave, x, y, w, h));
}

// Two items of tab 3 share one command. The setters for grey, tip, check and picture stop at the
// first match, whereas the two drop-down calls mark both items.
TEST(TabbedToolBar, OnlyTheFirstOfTwinItemsReacts)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon;
    LTabbedToolBar& bar = ribbon.window;
    LToolBarItemInternal& first = ribbon.Tab(3).items[0];
    LToolBarItemInternal& second = ribbon.Tab(3).items[1];
    // The twins are on tab 3 while tab 1 is current: the setters also reach items on tabs that are
    // not showing.
    bar.EnableToolBarItem(kCmdTwin, false);
    bar.SetToolBarItemTip(kCmdTwin, "New tip");
    bar.SetToolBarItemCheck(kCmdTwin, true);
    bar.SetToolBarItemImage(kCmdTwin, 319);
    EXPECT_TRUE(first.greyed);
    EXPECT_STREQ(first.tip, "New tip");
    EXPECT_TRUE(first.checked);
    EXPECT_EQ(first.imageId, 319);
    EXPECT_FALSE(second.greyed);
    EXPECT_STREQ(second.tip, "Second");
    EXPECT_FALSE(second.checked);
    EXPECT_EQ(second.imageId, 709);
    // The query reads the first match as well: the first twin is greyed and the second is not, and
    // the answer is "not enabled".
    EXPECT_FALSE(bar.IsToolBarItemEnabled(kCmdTwin));
    bar.HandleToolBarItemDropdown(ribbon.window, kCmdTwin, 77);
    EXPECT_EQ(first.dropDownCommand, 77);
    EXPECT_EQ(second.dropDownCommand, 77);
    bar.HandleToolBarItemDropdownWhole(ribbon.window, kCmdTwin);
    // A whole drop-down is stored as an item whose drop-down command equals its own command. A
    // different value, such as the 77 above, means a split button with a separate arrow.
    EXPECT_EQ(first.dropDownCommand, kCmdTwin);
    EXPECT_EQ(second.dropDownCommand, kCmdTwin);
    // Long texts are cut at 259 bytes.
    const std::string longTip(400, 'x');
    bar.SetToolBarItemTip(kCmdSave, longTip.c_str());
    // Of the 400 bytes 141 are dropped; strlen leaves out the terminating zero, which needs a byte
    // of its own.
    EXPECT_EQ(strlen(ribbon.Item(kCmdSave, 1).tip), 259u);
}

TEST(TabbedToolBar, CheckAndRadioStates)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon;
    LTabbedToolBar& bar = ribbon.window;
    bar.SetToolBarItemCheck(kCmdLeft, true);
    EXPECT_TRUE(ribbon.Item(kCmdLeft).checked);
    // A radio item is unchecked only by checking another.
    bar.SetToolBarItemCheck(kCmdLeft, false);
    EXPECT_TRUE(ribbon.Item(kCmdLeft).checked);
    // One call is enough to switch a radio group: checking Right clears Left.
    bar.SetToolBarItemCheck(kCmdRight, true);
    EXPECT_FALSE(ribbon.Item(kCmdLeft).checked);
    EXPECT_TRUE(ribbon.Item(kCmdRight).checked);
    bar.SetToolBarItemCheck(kCmdGrid, true);
    EXPECT_TRUE(ribbon.Item(kCmdGrid).checked);
    bar.SetToolBarItemCheck(kCmdGrid, false);
    EXPECT_FALSE(ribbon.Item(kCmdGrid).checked);
    // A plain button cannot be checked.
    bar.SetToolBarItemCheck(kCmdSave, true);
    EXPECT_FALSE(ribbon.Item(kCmdSave).checked);
}

TEST(TabbedToolBar, FirstKeyMapEntryOfACommandIsShown)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon;
    EXPECT_STREQ(ribbon.Item(kCmdSave).shortcutDescription, "Ctrl+S");
    EXPECT_STREQ(ribbon.Item(kCmdGrid).shortcutDescription, "Ctrl+G");
    // A command without a key has an empty description, not a null pointer, which EXPECT_STREQ
    // would tell apart.
    EXPECT_STREQ(ribbon.Item(kCmdPrint).shortcutDescription, "");
}

// --- Layout ---

TEST(TabbedToolBar, NarrowingShrinksTheLastTabThenOverflowsFromTheRight)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon(900);
    const int s = ribbon.scale;
    ribbon.Paint();
    const int homeWidth = ribbon.Tab(1).width;
    const int viewWidth = ribbon.Tab(3).width;
    EXPECT_TRUE(ribbon.Chevron().hidden);
    EXPECT_TRUE(ribbon.Item(98).drawn);

    // Just too narrow for the tabs: only the last one gives.
    LTabbedToolBarPrivate& impl = ribbon.Impl();
    // The canvas is never looked at. It only supplies a drawing context for measuring text, so its
    // size does not matter.
    VGDarkCanvas measure(10, 10);
    LPaintContext ctx;
    ctx.cg = measure.cr;
    // The width, in device pixels, at which the tabs still fit beside the help button with a gap
    // on each side of it.
    const int needed = impl.TabsWidth(ctx) + impl.HelpSize() + 2 * impl.HelpGap();
    // Resize takes logical units, hence the division. With 400 needed at scale two, (400 - 6) / 2
    // = 197 units give 394 pixels, 6 too few; rounding down can only make the window narrower.
    ASSERT_TRUE(ribbon.Resize((needed - 3 * s) / s));
    ribbon.Paint();
    EXPECT_EQ(ribbon.Tab(1).width, homeWidth);
    EXPECT_LT(ribbon.Tab(3).width, viewWidth);
    // Much too narrow: the last tab stops at its caption plus 8 pixels, then the one before it.
    ASSERT_TRUE(ribbon.Resize(120));
    ribbon.Paint();
    ctx.font = impl.tabFont;
    const int viewCaption = int(std::ceil(impl.CaptionWidth(ctx, "View", impl.tabFont)));
    // The caption width is rounded up before the margin is added, so a caption of 30.2 pixels
    // gives 31 + 8 = 39. The 8 is not multiplied by the scale.
    EXPECT_EQ(ribbon.Tab(3).width, viewCaption + 8);
    EXPECT_LT(ribbon.Tab(2).width, viewWidth);

    // Buttons leave from the right, the related-programs button first; the chevron takes the edge.
    int previousDrawn = 1000;
    // Guards against a loop that never gets narrow enough, in which case the overflow checks
    // inside it would pass without having run.
    bool sawChevron = false;
    for (int width = 900; width >= 150; width -= 40) {
        ASSERT_TRUE(ribbon.Resize(width));
        ribbon.Paint();
        int drawn = 0;
        const LTabbedToolBarTabInternal& tab = ribbon.Tab(1);
        // Leaves out the three appended entries, so only the caller's own items are counted.
        for (int i = 0; i < tab.itemCount - 3; ++i) drawn += tab.items[i].drawn;
        EXPECT_LE(drawn, previousDrawn);
        // The related-programs button is the first to leave, so its absence marks the widths at
        // which something has overflowed.
        if (!ribbon.Item(98).drawn) {
            sawChevron = true;
            EXPECT_FALSE(ribbon.Chevron().hidden);
            // The chevron ends one pixel short of the right edge: in a toolbar 300 pixels wide its
            // right side is at 299.
            EXPECT_EQ(ribbon.Chevron().x + ribbon.Chevron().width, ribbon.Impl().GetWidth() - 1);
        } else {
            EXPECT_TRUE(ribbon.Chevron().hidden) << width;
            EXPECT_EQ(drawn, 7) << width;  // every item but the empty one
        }
        // Once an item has left, every item right of it has left too.
        bool gone = false;
        // The bound takes in the related-programs button, at itemCount - 3, but not the spacer and
        // the chevron after it.
        for (int i = 0; i < tab.itemCount - 2; ++i) {
            const LToolBarItemInternal& item = tab.items[i];
            // Dividers and the empty button may be undrawn for reasons other than width, so they
            // say nothing about the order of leaving.
            if (item.IsSeparatorOrSpacer() || item.command == kCmdEmpty) continue;
            if (gone) {
                EXPECT_FALSE(item.drawn) << width << " item " << i;
            }
            gone = gone || !item.drawn;
        }
        previousDrawn = drawn;
    }
    EXPECT_TRUE(sawChevron);
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(TabbedToolBar, DividersWithNothingToDivideAndEmptyButtonsAreNotDrawn)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon;
    ribbon.Paint();
    // The empty button of Home has neither picture nor caption.
    EXPECT_FALSE(ribbon.Item(kCmdEmpty).drawn);
    EXPECT_FALSE(ribbon.Tab(1).items[2].hidden);  // between Grid and Left
    ribbon.window.SetTabToolBarCurSel(2);
    ribbon.Paint();
    const LTabbedToolBarTabInternal& insert = ribbon.Tab(2);
    EXPECT_TRUE(insert.items[0].hidden) << "before the first button";
    EXPECT_FALSE(insert.items[2].hidden) << "the related-programs button follows it";
    // Hiding every button right of a separator hides it too.
    ribbon.Impl().HideToolBarItem(30, true);
    // Both buttons have to go: with only command 30 hidden, the related-programs button would
    // still give the second separator something to divide.
    ribbon.Impl().HideToolBarItem(98, true);
    // Separators are judged again after a repaint, so their hidden flags are read only after it.
    ribbon.Paint();
    EXPECT_TRUE(insert.items[0].hidden);
    EXPECT_TRUE(insert.items[2].hidden);
}

// --- Mouse ---

TEST(TabbedToolBar, ButtonsPostOnlyWhenPressAndReleaseMeet)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon;
    ribbon.Paint();
    const int y = ribbon.ButtonY();
    LToolBarItemInternal& save = ribbon.Item(kCmdSave);
    const int inside = ribbon.CentreX(save), outside = save.x + save.width + 40;

    ribbon.Press(inside, y);
    EXPECT_TRUE(save.pressed);
    ribbon.Move(outside, y);
    // Leaving the button clears its pressed look but does not end the press: in the next sequence,
    // moving back in with the button still down presses it again.
    EXPECT_FALSE(save.pressed);
    ribbon.Release(outside, y);
    // Lets queued messages run first; without this a command posted by mistake would still be
    // waiting and the count of zero would prove nothing.
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(ribbon.window.CountOf(kCmdSave), 0);

    ribbon.Press(inside, y);
    ribbon.Move(outside, y);
    ribbon.Move(inside, y);
    EXPECT_TRUE(save.pressed);
    ribbon.Release(inside, y);
    EXPECT_FALSE(save.pressed);
    EXPECT_EQ(ribbon.window.CountOf(kCmdSave), 0) << "posted, not sent";
    ASSERT_TRUE(VGTestWaitFor([&] { return ribbon.window.CountOf(kCmdSave) == 1; }));

    // Greying changes the look only.
    ribbon.window.EnableToolBarItem(kCmdPrint, false);
    ribbon.Paint();
    ribbon.Click(ribbon.CentreX(ribbon.Item(kCmdPrint)), y);
    ASSERT_TRUE(VGTestWaitFor([&] { return ribbon.window.CountOf(kCmdPrint) == 1; }));

    // A check button toggles itself before the window hears of it; a checked radio posts again.
    ribbon.Click(ribbon.CentreX(ribbon.Item(kCmdGrid)), y);
    // Read straight after the click with no wait, so the toggle is seen before the posted command
    // is handled.
    EXPECT_TRUE(ribbon.Item(kCmdGrid).checked);
    ribbon.Click(ribbon.CentreX(ribbon.Item(kCmdLeft)), y);
    ribbon.Click(ribbon.CentreX(ribbon.Item(kCmdLeft)), y);
    EXPECT_TRUE(ribbon.Item(kCmdLeft).checked);
    ribbon.Click(ribbon.CentreX(ribbon.Item(kCmdRight)), y);
    EXPECT_FALSE(ribbon.Item(kCmdLeft).checked);
    EXPECT_TRUE(ribbon.Item(kCmdRight).checked);
    // Right is posted last. Once it has arrived, the earlier commands of Left and Grid have
    // arrived too and can be counted without waiting.
    ASSERT_TRUE(VGTestWaitFor([&] { return ribbon.window.CountOf(kCmdRight) == 1; }));
    EXPECT_EQ(ribbon.window.CountOf(kCmdLeft), 2);
    EXPECT_EQ(ribbon.window.CountOf(kCmdGrid), 1);
}

TEST(TabbedToolBar, DropDownsPostOnPress)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon;
    // A drop-down command different from the item's own splits Shapes into a main part and an
    // arrow, while the whole form makes all of Colour one drop-down.
    ribbon.window.HandleToolBarItemDropdown(ribbon.window, kCmdShapes, kCmdShapesMenu);
    ribbon.window.HandleToolBarItemDropdownWhole(ribbon.window, kCmdColour);
    ribbon.Paint();
    const int y = ribbon.ButtonY();
    LToolBarItemInternal& shapes = ribbon.Item(kCmdShapes);
    // The two points lie near the right and left ends of the same button, since the horizontal
    // position decides which part a press meets.
    const int arrowX = shapes.x + shapes.width - 3, mainX = shapes.x + 4;

    // The split arrow: its drop-down command on press, nothing on release.
    ribbon.Press(arrowX, y);
    EXPECT_TRUE(shapes.menuOpen);
    ribbon.Release(arrowX, y);
    ASSERT_TRUE(VGTestWaitFor([&] { return ribbon.window.CountOf(kCmdShapesMenu) == 1; }));
    // A release that wrongly posted something would show up here, before the counts are taken.
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(ribbon.window.CountOf(kCmdShapes), 0);
    EXPECT_EQ(ribbon.window.CountOf(kCmdShapesMenu), 1);
    // The reset timer closes the arrow's look.
    ASSERT_TRUE(VGTestWaitFor([&] { return !shapes.menuOpen; }));
    // The main part: its own command on release.
    ribbon.Press(mainX, y);
    EXPECT_TRUE(shapes.pressed);
    // Means something only because the wait above let the arrow's open look lapse first; otherwise
    // the flag could be left over from the earlier press.
    EXPECT_FALSE(shapes.menuOpen);
    ribbon.Release(mainX, y);
    ASSERT_TRUE(VGTestWaitFor([&] { return ribbon.window.CountOf(kCmdShapes) == 1; }));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(ribbon.window.CountOf(kCmdShapesMenu), 1);

    // The whole drop-down posts on press and looks pressed until the reset timer has fired.
    LToolBarItemInternal& colour = ribbon.Item(kCmdColour);
    ribbon.Press(ribbon.CentreX(colour), y);
    ribbon.Release(ribbon.CentreX(colour), y);
    // Unlike a plain button, this one stays pressed after the release, and the pending timer
    // checked next is what clears it.
    EXPECT_TRUE(colour.pressed);
    ASSERT_NE(ribbon.Impl().pResetTimer, nullptr);
    ASSERT_TRUE(VGTestWaitFor([&] { return ribbon.window.CountOf(kCmdColour) == 1; }));
    ASSERT_TRUE(VGTestWaitFor([&] { return !colour.pressed; }));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(ribbon.window.CountOf(kCmdColour), 1);
}

TEST(TabbedToolBar, TabsSelectOnlyWhenPressAndReleaseMeet)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon;
    ribbon.Paint();
    const int y = ribbon.TabY();
    const int insertX = ribbon.Tab(2).x + ribbon.Tab(2).width / 2;
    const int viewX = ribbon.Tab(3).x + ribbon.Tab(3).width / 2;
    ribbon.Press(insertX, y);
    // Pressed on one tab and released on another: neither is selected and no command goes out.
    ribbon.Release(viewX, y);
    EXPECT_EQ(ribbon.window.GetCurrentTab(), 1);
    EXPECT_TRUE(ribbon.window.commands.empty());
    // Hovering another tab makes it hot; a press clears that.
    ribbon.Move(viewX, y);
    EXPECT_EQ(ribbon.Impl().hotTab, 3);
    ribbon.Press(viewX, y);
    EXPECT_EQ(ribbon.Impl().hotTab, -1);
    // The release is half a character unit away from the press but still on the tab; the two need
    // to share the tab, not the pixel.
    ribbon.Release(viewX + ribbon.Impl().MapCharacterUnitsToPixelsX(0.5f), y);
    EXPECT_EQ(ribbon.window.GetCurrentTab(), 3);
    ASSERT_EQ(ribbon.window.commands.size(), 1u);
    EXPECT_EQ(ribbon.window.commands[0].first, kCmdTabView);
}

TEST(TabbedToolBar, ChevronMenuListsTheUndrawnItems)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon(900);
    ribbon.window.HandleToolBarItemDropdown(ribbon.window, kCmdShapes, kCmdShapesMenu);
    ribbon.window.SetToolBarItemCheck(kCmdRight, true);
    // Narrow enough that Shapes and everything right of it overflow.
    LToolBarItemInternal& shapes = ribbon.Item(kCmdShapes);
    ribbon.Paint();
    // Ends the window near the middle of Shapes, with 22 scaled pixels to spare, then converts to
    // logical units. If Shapes starts at 300 and is 60 wide at scale one, the width is 300 + 30 +
    // 22 = 352, less than the 360 it needs.
    const int width = (shapes.x + shapes.width / 2 + 22 * ribbon.scale) / ribbon.scale;
    ASSERT_TRUE(ribbon.Resize(width));
    ribbon.Paint();
    ASSERT_FALSE(ribbon.Chevron().hidden);
    ASSERT_TRUE(ribbon.Item(kCmdRight).drawn);
    ASSERT_FALSE(shapes.drawn);

    LPopupMenu menu;
    const int entries = ribbon.Impl().BuildChevronMenu(menu);
    // Five entries: Shapes, Colour, Print, one that is not compared by title, and the
    // related-programs button. The empty button adds no entry of its own.
    EXPECT_EQ(entries, 5);
    const std::vector<std::string> titles = MenuTitles(menu.hMenu);
    ASSERT_EQ(titles.size(), 5u);
    EXPECT_EQ(titles[0], "Shapes...");
    EXPECT_EQ(titles[1], "Colour");
    EXPECT_EQ(titles[2], "Print");
    EXPECT_EQ(titles[4], "QNV Suite");
    // A split item is listed under its drop-down command, so choosing it opens what the arrow
    // would; its main command is not in the menu.
    EXPECT_NE(LCocoaMenuImpl::findFirstItem(menu.hMenu, kCmdShapesMenu), nullptr);
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(menu.hMenu, kCmdShapes), nullptr);
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(menu.hMenu, kCmdRight), nullptr);
    menu.Release();

    // A checked item is checked in the menu; a press on the chevron shows it at the corner.
    ASSERT_TRUE(ribbon.Resize(width - 80));
    ribbon.Paint();
    // At this width Right has overflowed too, which is needed for its check mark to be looked for
    // in the menu.
    ASSERT_FALSE(ribbon.Item(kCmdRight).drawn);
    // These are static so that the lambda can use them without a capture. They outlive the test,
    // hence the clearing before use.
    static std::vector<std::string> shown;
    static bool rightChecked;
    static LPoint where;
    shown.clear();
    rightChecked = false;
    auto saved = LTabbedToolBarPrivate::pShowMenuRightAligned;
    // The replacement records the menu instead of showing it. Titles and check state are read
    // during the call, so nothing depends on the menu existing afterwards.
    LTabbedToolBarPrivate::pShowMenuRightAligned = [](LMacWindow&, LPopupMenu& m, const LPoint& point) {
        shown = MenuTitles(m.hMenu);
        GtkWidget* item = LCocoaMenuImpl::findFirstItem(m.hMenu, kCmdRight);
        rightChecked = item && LCocoaMenuImpl::isItemChecked(item);
        where = point;
    };
    ribbon.Press(ribbon.CentreX(ribbon.Chevron()), ribbon.ButtonY());
    ribbon.Release(ribbon.CentreX(ribbon.Chevron()), ribbon.ButtonY());
    // The hook is static, so it is restored before the next ASSERT, which could leave the test
    // early and let the replacement reach other tests.
    LTabbedToolBarPrivate::pShowMenuRightAligned = saved;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "Right");
    EXPECT_TRUE(rightChecked);
    EXPECT_EQ(where.x, ribbon.Impl().GetWidth());
    EXPECT_EQ(where.y, ribbon.window.GetTabbedToolBarHeight());
    // Once everything fits again the chevron is hidden and a press where it was opens nothing.
    const int chevronX = ribbon.CentreX(ribbon.Chevron());
    ASSERT_TRUE(ribbon.Resize(900));
    ribbon.Paint();
    EXPECT_TRUE(ribbon.Chevron().hidden);
    shown.clear();
    LTabbedToolBarPrivate::pShowMenuRightAligned = [](LMacWindow&, LPopupMenu& m, const LPoint&) {
        shown = MenuTitles(m.hMenu);
    };
    ribbon.Click(chevronX, ribbon.ButtonY());
    // The hidden chevron's stored position may differ from where it was last seen, so both places
    // are clicked.
    ribbon.Click(ribbon.CentreX(ribbon.Chevron()), ribbon.ButtonY());
    LTabbedToolBarPrivate::pShowMenuRightAligned = saved;
    EXPECT_TRUE(shown.empty());
}

TEST(TabbedToolBar, ToolTipsFollowThePointer)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon;
    ribbon.Paint();
    const int y = ribbon.ButtonY();
    ribbon.Move(ribbon.CentreX(ribbon.Item(kCmdSave)), y);
    EXPECT_EQ(ribbon.ToolTip(), "Save the diagram (Ctrl+S)");
    EXPECT_TRUE(ribbon.Item(kCmdSave).hot);
    ribbon.Move(ribbon.CentreX(ribbon.Item(kCmdPrint)), y);
    // The shortcut is added in brackets only when there is one, as for Save above; Print has none
    // and shows its bare tip.
    EXPECT_EQ(ribbon.ToolTip(), "Print the diagram");
    EXPECT_FALSE(ribbon.Item(kCmdSave).hot);
    ribbon.window.ownerTipCommand = kCmdGrid;
    ribbon.window.ownerTip = "The owner's word";
    ribbon.Move(ribbon.CentreX(ribbon.Item(kCmdGrid)), y);
    // The owner's text replaces the item's tip completely, and Grid's shortcut is not added to it.
    EXPECT_EQ(ribbon.ToolTip(), "The owner's word");
    // An empty owner text and an empty tip leave no tooltip.
    ribbon.window.ownerTip = "";
    ribbon.window.SetToolBarItemTip(kCmdGrid, "");
    // The pointer is already over Grid, so it goes to Save and back to make the toolbar ask for
    // the text again.
    ribbon.Move(ribbon.CentreX(ribbon.Item(kCmdSave)), y);
    ribbon.Move(ribbon.CentreX(ribbon.Item(kCmdGrid)), y);
    // Grid still has a shortcut, but without a tip it is not shown by itself.
    EXPECT_EQ(ribbon.ToolTip(), "");

    // The help button: its tip with the help key, and CmHelp on a click.
    int hx = 0, hy = 0, side = 0;
    ribbon.Impl().HelpRect(hx, hy, side);
    ribbon.Move(hx + side / 2, hy + side / 2);
    // The help key's label is the keys' own, as every shortcut label of the program.
    LStringLongTemplate<char> helpKey;
    LKey(0x3002F, false).GetDescription(helpKey);
    EXPECT_EQ(ribbon.ToolTip(), std::string("Show the program help pages (") + helpKey.GetBuffer() + ")");
    ribbon.Click(hx + side / 2, hy + side / 2);
    // Counted at once: help is called during the release and not posted.
    EXPECT_EQ(ribbon.window.helps, 1);
    ribbon.Press(hx + side / 2, hy + side / 2);
    ribbon.Release(hx - 20, hy + side / 2);
    EXPECT_EQ(ribbon.window.helps, 1);
    ribbon.Impl().EvMouseOut();
    EXPECT_EQ(ribbon.ToolTip(), "");
}

// The pointer itself, moved by xdotool over a button of a window in a corner of its own.
TEST(TabbedToolBar, RealClickPostsTheButtonsCommand)
{
    VG_REQUIRE_GTK();
    gchar* found = g_find_program_in_path("xdotool");
    if (!found) GTEST_SKIP() << "xdotool is not installed";
    // The real pointer is the display's: other tests on a shared one move it too.
    if (!VGTestInPrivateDisplay()) {
        // g_find_program_in_path returns an allocated string, which has to be freed on this early
        // way out as well; further down it is copied into a std::string first.
        g_free(found);
        return VGTestDeferToPrivateDisplay();
    }
    const std::string xdotool = found;
    g_free(found);
    VGRibbon ribbon(700);
    // Used if the display names no primary monitor, in which case GDK returns null.
    GdkRectangle screen = {0, 0, 1024, 768};
    if (GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default()))
        gdk_monitor_get_geometry(monitor, &screen);
    gtk_window_move(GTK_WINDOW(ribbon.window.pNativeWindow), 0, screen.height - 340);
    ASSERT_TRUE(VGTestWaitShown(ribbon.window.pNativeWindow));
    ASSERT_TRUE(VGTestNextFrame(ribbon.Impl().GetPaintView()));
    ASSERT_TRUE(ribbon.Item(kCmdSave).drawn);
    GtkWidget* view = ribbon.Impl().GetPaintView();
    // A move is only a request to the window system, so the origin is polled until it shows the
    // new place. On a screen 768 high the window goes to 428, below the middle at 384.
    ASSERT_TRUE(VGTestWaitFor([&] {
        int ox = 0, oy = 0;
        gdk_window_get_origin(gtk_widget_get_window(view), &ox, &oy);
        return oy > screen.height / 2;
    }));
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(view), &ox, &oy);
    const LToolBarItemInternal& save = ribbon.Item(kCmdSave);
    // Item positions are in device pixels and the window origin is in logical ones, so the former
    // are divided by the scale before they are added.
    const int px = ox + ribbon.CentreX(save) / ribbon.scale, py = oy + ribbon.ButtonY() / ribbon.scale;
    ASSERT_EQ(VGRunTool({xdotool, "mousemove", std::to_string(px), std::to_string(py)}), 0);
    // Clicking before the hover has been noticed could hit before the pointer's arrival is
    // handled, so the hot state is awaited first.
    ASSERT_TRUE(VGTestWaitFor([&] { return ribbon.Item(kCmdSave).hot; }, 5000)) << "the pointer never arrived";
    ASSERT_EQ(VGRunTool({xdotool, "click", "1"}), 0);
    EXPECT_TRUE(VGTestWaitFor([&] { return ribbon.window.CountOf(kCmdSave) == 1; }, 5000));
    ASSERT_EQ(VGRunTool({xdotool, "mousemove", std::to_string(screen.width - 1), std::to_string(0)}), 0);
}

// A window that goes first takes the toolbar's timer, capture and paint control with it.
TEST(TabbedToolBar, WindowClosingFirstLeavesNothingBehind)
{
    VG_REQUIRE_GTK();
    VGRibbonTables tables;
    // Declared outside the block so that it outlives the window, which is the reverse of the other
    // tests, where toolbar and window are one object.
    LTabbedToolBar toolbar;
    {
        VGTestWindow window;
        window.Open(false);
        window.bControlsReady = true;
        toolbar.TabbedToolBarInit(window, tables.tabs, nullptr, 0, kRibbonId);
        window.ShowWindow(true);
        int top = 0, width = 800, extra = 0;
        toolbar.TabbedToolBarLayout(top, width, extra);
        // The toolbar has no width until its view has been given its size, and the canvas below is
        // made from that size.
        ASSERT_TRUE(VGTestWaitFor([&] { return toolbar.pImpl->GetWidth() > 0; }));
        VGDarkCanvas canvas(toolbar.pImpl->GetWidth(), toolbar.pImpl->GetHeight());
        LPaintContext ctx;
        ctx.cg = canvas.cr;
        // Gives the items the positions that the mouse calls below use.
        toolbar.pImpl->Prepaint(ctx);
        // The whole drop-down arms the reset timer; Save holds the mouse capture.
        LTabbedToolBarTabInternal& home = toolbar.pImpl->tabs[1];
        const int y = toolbar.pImpl->sizes.tabRowHeight + 10;
        toolbar.pImpl->EvLButtonDown(home.items[6].x + home.items[6].width / 2, y);
        toolbar.pImpl->EvLButtonUp(home.items[6].x + home.items[6].width / 2, y);
        // There is no matching release, so the capture is still held when the window is destroyed.
        toolbar.pImpl->EvLButtonDown(home.items[0].x + 5, y);
        // Without a running timer here, finding none after the window has gone would prove
        // nothing.
        ASSERT_NE(toolbar.pImpl->pResetTimer, nullptr);
        window.DestroyCommon();
        EXPECT_EQ(toolbar.pImpl->pResetTimer, nullptr);
        EXPECT_EQ(toolbar.pImpl->pToolWindow, nullptr);
        EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), nullptr);
    }
    // Lets the timer's due time pass, so that one left running would fire now, with its window
    // gone.
    EXPECT_TRUE(VGTestPassTimerDue(400));
    // Operations on a toolbar without window do nothing.
    toolbar.SetTabToolBarCurSel(2);
    toolbar.EnableToolBarItem(kCmdSave, false);
    int top = 0, width = 100, extra = 0;
    toolbar.TabbedToolBarLayout(top, width, extra);
    // The layout call takes its numbers by reference; with no window it claims no height and top
    // stays 0.
    EXPECT_EQ(top, 0);
}

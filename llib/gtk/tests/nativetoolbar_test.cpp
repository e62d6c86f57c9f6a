// The window's own toolbar: items per record kind, hiding and showing items in place, clicks on
// the parts of a split button, check items, and command 9500 with the toolbar's height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chrome_fixture.h"
#include "llib/gtk/nativetoolbar.h"

namespace {

// The captions are arrays at namespace scope, so their addresses stay good for the whole run and
// each fixture can point its records at them.
char kOpen[] = "Open";
char kSave[] = "Save";
char kShapes[] = "Shapes";
char kColour[] = "Colour";
char kGrid[] = "Grid";
char kHelp[] = "Help";

// The destructor body deletes the toolbar before the window member is destroyed, so the toolbar
// does not outlive the window it was built on. Tests reach an item by its place in records, 0 to
// 7, or by its command: Shapes is 3 or 1200.
struct ToolbarFixture {
    VGChromeWindow window;
    LToolBar::ToolBarItem records[8] = {
        {LToolBar::kItemButton, 1002, 689, nullptr, kOpen, nullptr, false, false},
        {LToolBar::kItemSeparator, 0, 0, nullptr, nullptr, nullptr, false, false},
        {LToolBar::kItemButton, 1005, 689, nullptr, kSave, nullptr, false, false},
        {LToolBar::kItemDropDownSplit, 1200, 687, nullptr, kShapes, nullptr, false, false},
        {LToolBar::kItemDropDownWhole, 1300, 688, nullptr, kColour, nullptr, false, false},
        {LToolBar::kItemSpacer, 0, 0, nullptr, nullptr, nullptr, false, false},
        {LToolBar::kItemCheck, 1400, 689, nullptr, kGrid, nullptr, false, false},
        {LToolBar::kItemButton, 1500, 689, nullptr, kHelp, nullptr, false, false},
    };
    LCocoaToolbarImpl* toolbar = nullptr;
    int scale = 1;

    ToolbarFixture()
    {
        scale = int(VGTestScale());
        window.CreateCocoaWindow(700 * scale, 300 * scale, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        // Both hints are set before ShowWindow, so that mapping the test window does not take the
        // keyboard focus.
        gtk_window_set_accept_focus(GTK_WINDOW(window.pNativeWindow), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(window.pNativeWindow), FALSE);
        window.bControlsReady = true;
        toolbar = new LCocoaToolbarImpl(window, "VGToolbar");
        toolbar->setItems(records, 8);
        toolbar->createItems();
        window.ShowWindow(true);
    }
    ~ToolbarFixture() { delete toolbar; }
    // Waits for the split button to be mapped and wider than 1, since GTK gives a widget that has
    // had no layout yet an allocation of 1 by 1. Reading widths or clicking earlier would work on
    // a button without its real size.
    [[nodiscard]] bool Ready()
    {
        return VGTestWaitFor([this] {
            GtkWidget* b = toolbar->ItemAt(3) ? toolbar->ItemAt(3)->pButton : nullptr;
            return b && gtk_widget_get_mapped(b) && gtk_widget_get_allocated_width(b) > 1;
        }) && VGTestSettle();
    }
    // Turns a record index into the toolkit's current position. The two part ways once an item is
    // out of the toolbar: with record 3 hidden, record 4 sits at position 3.
    int Position(int index) const
    {
        GtkWidget* tool = toolbar->ToolItemAt(index);
        return tool ? gtk_toolbar_get_item_index(GTK_TOOLBAR(toolbar->pToolbar), GTK_TOOL_ITEM(tool)) : -1;
    }
    // The time is static and moves on by 1000 ms per click, across fixtures too, so two clicks are
    // never close enough to pass for a double click.
    void Click(LCocoaToolbarItemImpl* item, double x, double y = 20)
    {
        static guint32 time = 400000;
        time += 1000;
        VGTestClick(item->pButton, x, y, time);
    }
};

}  // namespace

TEST(NativeToolbar, ItemsFollowTheRecordKinds)
{
    VG_REQUIRE_GTK();
    ToolbarFixture f;
    ASSERT_TRUE(f.Ready());
    // Separators and spaces are the toolkit's, without an item object.
    EXPECT_EQ(f.toolbar->ItemAt(1), nullptr);
    ASSERT_TRUE(GTK_IS_SEPARATOR_TOOL_ITEM(f.toolbar->ToolItemAt(1)));
    EXPECT_TRUE(gtk_separator_tool_item_get_draw(GTK_SEPARATOR_TOOL_ITEM(f.toolbar->ToolItemAt(1))));
    EXPECT_EQ(f.toolbar->ItemAt(5), nullptr);
    ASSERT_TRUE(GTK_IS_SEPARATOR_TOOL_ITEM(f.toolbar->ToolItemAt(5)));
    // A spacer is a separator that draws no line and expands, which pushes the items after it to
    // the far end.
    EXPECT_FALSE(gtk_separator_tool_item_get_draw(GTK_SEPARATOR_TOOL_ITEM(f.toolbar->ToolItemAt(5))));
    EXPECT_TRUE(gtk_tool_item_get_expand(GTK_TOOL_ITEM(f.toolbar->ToolItemAt(5))));
    // Widths: 48 plain, 65 split, 58 whole, or the caption plus 8.
    struct Case {
        int index;
        int base;
    };
    // The base is a lower bound, because a long caption widens the button: a caption 60 wide makes
    // a plain button 68, not 48.
    for (const Case c : {Case{0, 48}, Case{3, 65}, Case{4, 58}}) {
        SCOPED_TRACE(c.index);
        LCocoaToolbarItemImpl* item = f.toolbar->ItemAt(c.index);
        ASSERT_NE(item, nullptr);
        EXPECT_GE(item->width, c.base);
        EXPECT_EQ(gtk_widget_get_allocated_width(item->pButton), int(item->width));
        EXPECT_EQ(gtk_widget_get_allocated_height(item->pButton), 42);
    }
    f.toolbar->setItemLabel(1002, "A much longer caption");
    EXPECT_GT(f.toolbar->ItemAt(0)->width, 48);
    // The identifier joins the toolbar's name, the caption and the command with underscores.
    char id[260];
    f.toolbar->getItemIdentifier(2, id);
    EXPECT_STREQ(id, "VGToolbar_Save_1005");
}

TEST(NativeToolbar, AHiddenItemComesBackAtItsPlace)
{
    VG_REQUIRE_GTK();
    ToolbarFixture f;
    ASSERT_TRUE(f.Ready());
    EXPECT_EQ(f.Position(3), 3);
    f.toolbar->showItem(1200, true);  // visible already: nothing
    EXPECT_EQ(gtk_toolbar_get_n_items(GTK_TOOLBAR(f.toolbar->pToolbar)), 8);
    f.toolbar->showItem(1200, false);
    EXPECT_FALSE(f.toolbar->isItemVisible(1200));
    EXPECT_EQ(gtk_toolbar_get_n_items(GTK_TOOLBAR(f.toolbar->pToolbar)), 7);
    EXPECT_EQ(f.Position(4), 3);
    f.toolbar->showItem(1005, false);
    f.toolbar->showItem(1200, true);
    // With Save (record 2) hidden as well, just records 0 and 1 stand before Shapes, so it returns
    // at position 2 and not at its record index 3.
    EXPECT_EQ(f.Position(3), 2);
    f.toolbar->showItem(1005, true);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.Position(i), i) << i;
}

TEST(NativeToolbar, SplitButtonArrowSendsTheDropDownCommand)
{
    VG_REQUIRE_GTK();
    ToolbarFixture f;
    ASSERT_TRUE(f.Ready());
    f.toolbar->setDropDownCommand(1200, 1201);
    f.toolbar->setDropDownCommand(1300, 1301);
    LCocoaToolbarItemImpl* split = f.toolbar->ItemAt(3);
    LCocoaToolbarItemImpl* whole = f.toolbar->ItemAt(4);
    // The left edge of the arrow part, with the content centred in the button: at width 65 it is
    // (65 - 49) / 2 + 36 = 44, so the clicks below land at 48 on the arrow and at 40 beside it.
    const double arrowLeft = int((split->width - 49) / 2) + 36;
    f.window.commands.clear();
    f.Click(split, arrowLeft + 4);
    f.Click(split, arrowLeft - 4);
    // This kind has no separate arrow, so a click near its left edge already sends 1301 and not
    // 1300.
    f.Click(whole, 5);
    f.Click(f.toolbar->ItemAt(0), 20);
    EXPECT_EQ(f.window.Ids(), (std::vector<int>{1201, 1200, 1301, 1002}));
    // A disabled item sends nothing.
    f.toolbar->enableItem(1002, false);
    EXPECT_FALSE(f.toolbar->isItemEnabled(1002));
    // Emptied again, or the four commands from above would hide whether the disabled button sent
    // one.
    f.window.commands.clear();
    f.Click(f.toolbar->ItemAt(0), 20);
    EXPECT_TRUE(f.window.commands.empty());
    // Selection of a check item.
    f.toolbar->selectItem(1400, true);
    EXPECT_TRUE(f.toolbar->isItemSelected(1400));
}

TEST(NativeToolbar, CommandToggleHidesAndShowsItAndTheHeightFollows)
{
    VG_REQUIRE_GTK();
    ToolbarFixture f;
    ASSERT_TRUE(f.Ready());
    // Kept for comparison, since showing the toolbar again must give back exactly this height and
    // not just some height above zero.
    const int shown = LToolBar::GetToolBarHeight(f.window.hView);
    EXPECT_GE(shown, 56 * f.scale);
    EXPECT_EQ(shown % f.scale, 0);
    f.window.Command(kCmdToggleToolBar, 0);
    EXPECT_FALSE(f.toolbar->isToolbarVisible());
    EXPECT_EQ(LToolBar::GetToolBarHeight(f.window.hView), 0);
    f.window.Command(kCmdToggleToolBar, 0);
    EXPECT_TRUE(f.toolbar->isToolbarVisible());
    EXPECT_EQ(LToolBar::GetToolBarHeight(f.window.hView), shown);
    // A window without one: 0, and the command does nothing.
    VGTestWindow plain;
    plain.Open(false);
    EXPECT_EQ(LToolBar::GetToolBarHeight(plain.hView), 0);
    plain.Command(kCmdToggleToolBar, 0);
    plain.DestroyCommon();
    VGRunAtScaleTwo();
}

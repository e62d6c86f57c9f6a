// The main window's ribbon: its tab tables for both looks and the feature variants, the
// drop-down commands, the caption buttons, the tooltips of disabled items, pop-up placement
// under an item, and the main menu with and without Find.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../llib/gtk/tabbedtoolbarimpl.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "uitest.h"

namespace {

// Checks the ribbon twice: as constant tables, without a window, and as live items in a started
// main window. The table tests ask KDRibbonTabs for a combination of look and variants and walk
// the result, a tab array that ends at the first entry with a null name. The window tests derive
// from RibbonTest, which finds items in the ribbon's private data and plays the pointer over them.
// Variants are fixed when the window starts, so a test that compares them stops the window and
// starts it again in each round.
int TabCount(const LTabbedToolBarTab* tabs)
{
    int n = 0;
    while (tabs[n].name) ++n;
    return n;
}

// Searches one tab and returns the first match, or null. Separators carry command 0, so looking
// for 0 would find a separator and not a button.
const LToolBar::ToolBarItem* FindItem(const LTabbedToolBarTab& tab, int command)
{
    for (int i = 0; i < tab.count; ++i)
        if (tab.items[i].command == command) return &tab.items[i];
    return nullptr;
}

}  // namespace

// --- Tables ---

TEST(RibbonTables, TabsFollowTheVariants)
{
    // Counts through the 8 combinations of three switches, one bit each: 5 is binary 101, clipart
    // and help on, title text off.
    for (int bits = 0; bits < 8; ++bits) {
        const bool clipart = bits & 1, titleText = bits & 2, help = bits & 4;
        SCOPED_TRACE("clipart " + std::to_string(clipart) + " title text " + std::to_string(titleText) + " help " +
                     std::to_string(help));
        const LTabbedToolBarTab* tabs = KDRibbonTabs(false, clipart, titleText, help);
        // Stops the test on a mismatch, because the loop below uses the tab number as an index
        // into the five expected rows. Help is the last row, so it is simply not reached when
        // there are four tabs.
        ASSERT_EQ(TabCount(tabs), help ? 5 : 4);
        const struct {
            int id;
            const char* name;
            int count;
        } expected[] = {{10001, "Home", clipart ? 26 : 25}, {10002, "Edit", 19}, {10004, "View", 7},
                        {10005, "Graph", 10}, {10006, "Help", 4}};
        for (int t = 0; t < TabCount(tabs); ++t) {
            EXPECT_EQ(tabs[t].command, expected[t].id);
            EXPECT_STREQ(tabs[t].name, expected[t].name);
            EXPECT_EQ(tabs[t].count, expected[t].count);
        }
        const LToolBar::ToolBarItem* text = FindItem(tabs[0], 2002);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->kind, titleText ? LToolBar::kItemCheckDropDown : LToolBar::kItemCheck);
        EXPECT_EQ(FindItem(tabs[0], 6001) != nullptr, clipart);
        // The Clipart button sits between Image and Text.
        const LToolBar::ToolBarItem* image = FindItem(tabs[0], 2003);
        // Both pointers lie in the same item array, so their distance is the distance in the
        // ribbon: Text is two places after Image with Clipart between them, otherwise one.
        EXPECT_EQ(image + (clipart ? 2 : 1), text);
    }
}

TEST(RibbonTables, DarkTablesDifferOnlyInImages)
{
    const LTabbedToolBarTab* light = KDRibbonTabs(false, true, true, true);
    const LTabbedToolBarTab* dark = KDRibbonTabs(true, true, true, true);
    ASSERT_EQ(TabCount(light), TabCount(dark));
    int differing = 0;
    for (int t = 0; light[t].name; ++t) {
        EXPECT_STREQ(light[t].name, dark[t].name);
        // Equal counts are a precondition for reading both item arrays with one index.
        ASSERT_EQ(light[t].count, dark[t].count);
        for (int i = 0; i < light[t].count; ++i) {
            const LToolBar::ToolBarItem& a = light[t].items[i];
            const LToolBar::ToolBarItem& b = dark[t].items[i];
            SCOPED_TRACE(std::string(light[t].name) + " #" + std::to_string(i + 1));
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.command, b.command);
            // A null text is compared as an empty one, since EXPECT_STREQ treats null and "" as
            // different.
            EXPECT_STREQ(a.text ? a.text : "", b.text ? b.text : "");
            EXPECT_STREQ(a.name ? a.name : "", a.text ? a.text : "");  // both caption fields
            EXPECT_STREQ(a.tip ? a.tip : "", b.tip ? b.tip : "");
            // Adds 1 for an item whose image number differs between the looks.
            differing += a.image != b.image;
            if (a.kind == LToolBar::kItemSeparator) {
                EXPECT_EQ(a.command, 0);
                EXPECT_EQ(a.text, nullptr);
            }
        }
    }
    // The exact total notices a dark image that is missing as well as one too many.
    EXPECT_EQ(differing, 35);
    // Equal numbers look the same in both looks.
    for (int command : {1005, 1007, 2003, 1114}) EXPECT_EQ(FindItem(light[command == 1114 ? 2 : 0], command)->image,
                                                           FindItem(dark[command == 1114 ? 2 : 0], command)->image);
    // Index 4 is the Help tab, which exists here because both tables were requested with help on.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(light[4].items[i].image, dark[4].items[i].image);
}

TEST(RibbonTables, CaptionButtonsInOrder)
{
    // Pairs of image number and command, from the first button to the last: save, undo, redo.
    const int expected[3][2] = {{689, 1005}, {687, 1105}, {688, 1106}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kKDCaptionButtons[i].image, expected[i][0]);
        EXPECT_EQ(kKDCaptionButtons[i].command, expected[i][1]);
    }
    EXPECT_STREQ(kKDCaptionButtons[0].tip, "Save Diagram");
    EXPECT_STREQ(kKDCaptionButtons[1].tip, "Undo last change");
    EXPECT_STREQ(kKDCaptionButtons[2].tip, "Redo last change");
}

TEST(RibbonTables, PopUpPositionUnderAnItem)
{
    struct Case {
        const char* what;
        int left, bottom, right, width, x;
    };
    // The pop-up must end at least 10 pixels before the right edge: 690 + 300 = 990 still fits
    // into 1000, while 691 would end at 991 and moves back to 690. Further overshoot gives the
    // same 690.
    const Case cases[] = {
        {"fits", 100, 80, 1000, 300, 100},
        {"ends exactly 10 inside", 690, 80, 1000, 300, 690},
        {"one pixel too wide", 691, 80, 1000, 300, 690},
        {"far over the edge", 900, 80, 1000, 300, 690},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at -1 so that an output left unwritten fails the comparison.
        int x = -1, y = -1;
        KDToolBarPopupPos(c.left, c.bottom, c.right, c.width, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.bottom);  // never moved
    }
}

// --- In the started window ---

namespace {

class RibbonTest : public MainDialogTest {
protected:
    // Reaches into the ribbon's implementation, as the tests need item positions and drop-down
    // commands.
    LTabbedToolBarPrivate* Ribbon() const { return window->pImpl; }
    // Searches the items of all tabs, shown or not, and returns null when there is no match. The
    // pointer leads into the ribbon's own storage, so fetch it anew after each Start.
    LToolBarItemInternal* Item(int command) const
    {
        for (uint64_t t = 0; t < Ribbon()->tabs.GetSize(); ++t)
            for (int i = 0; i < Ribbon()->tabs[t].itemCount; ++i)
                if (Ribbon()->tabs[t].items[i].command == command) return &Ribbon()->tabs[t].items[i];
        return nullptr;
    }
    // The ribbon's own tooltip after the pointer rests on the item of command (current tab).
    std::string HoverTip(int command)
    {
        LToolBarItemInternal* item = Item(command);
        // Items get their width only when the ribbon is laid out, and without it there is no
        // midpoint to point at. The marker text keeps an item that was not laid out apart from one
        // whose tooltip is empty.
        if (!item || !VGTestWaitFor([&] { return item->width > 0; })) return "<not laid out>";
        Ribbon()->EvMouseMove(item->x + item->width / 2, item->y + item->height / 2);
        GtkWidget* control = LMacWindow::GetControlHandle(window->hView, kMainRibbon);
        // GTK returns a copy that the caller must free; g_free accepts null, so the case without a
        // tooltip needs no branch.
        gchar* text = control ? gtk_widget_get_tooltip_text(control) : nullptr;
        std::string out = text ? text : "";
        g_free(text);
        // Moves the pointer off the ribbon, so that the next call enters its item afresh, even if
        // it is the same one.
        Ribbon()->EvMouseMove(-50, -50);
        return out;
    }
};

}  // namespace

TEST_F(RibbonTest, DropDownsSendTheirMenuCommands)
{
    for (bool titleText : {false, true}) {
        SCOPED_TRACE(titleText ? "title text on" : "title text off");
        MainDialog* w = titleText ? Start({"VELLUMGRAPHTitletexton"}) : Start();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(Ribbon(), nullptr);
        EXPECT_EQ(Item(1005)->dropDownCommand, 2200);
        EXPECT_EQ(Item(2001)->dropDownCommand, 2100);
        // Only the title text variant gives Text a menu; 0 means no drop-down. This matches the
        // table, where the item is a plain check button without the variant.
        EXPECT_EQ(Item(2002)->dropDownCommand, titleText ? 28102 : 0);
        // The ribbon is control 1001 of the window.
        EXPECT_NE(LMacWindow::GetControlHandle(w->hView, kMainRibbon), nullptr);
        // Closes this window so that the next round can start with other variants.
        Stop();
    }
}

TEST_F(RibbonTest, TooltipsOfEnabledAndDisabledItems)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    // Receives the reason for a disabled item. The return value tells who supplies the text: true
    // means that this buffer counts, even when empty, and false leaves the ribbon to show the
    // item's own tip.
    char text[260];
    // No document: a disabled item shows nothing.
    w->EnableToolBarItem(1107, false);
    EXPECT_TRUE(w->TabbedToolBarToolTipGet(text, 1107));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(HoverTip(1107), "");
    // An enabled item shows its own tip, with the shortcut when it has one.
    w->EnableToolBarItem(1005, true);
    EXPECT_FALSE(w->TabbedToolBarToolTipGet(text, 1005));
    EXPECT_EQ(HoverTip(1005), "Save Diagram (Ctrl+S)");
    w->EnableToolBarItem(1011, true);
    EXPECT_EQ(HoverTip(1011), "Preview and print diagram");

    // With a document open, the same command 1107 that gave an empty text above has to give a
    // reason.
    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    const struct {
        int command;
        const char* text;
    } reasons[] = {
        {1107, "To use the ToFront tool add two or more objects to the diagram and select object(s)"},
        {1108, "To use the ToBack tool add two or more objects to the diagram and select object(s)"},
        {3002, "To use the Fill tool select shape(s) from the diagram"},
        {3003, "To use the Line tool select object(s) from the diagram"},
        {3004, "To use the Font tool select shape(s) with text, from the diagram"},
        {3006, "To use the Arrow tool select connector(s) from the diagram"},
        {1102, ""},  // any other disabled item: nothing
    };
    for (const auto& r : reasons) {
        SCOPED_TRACE(r.command);
        // Disables the item explicitly, so that the expected text does not depend on the state a
        // blank document leaves it in.
        w->EnableToolBarItem(r.command, false);
        EXPECT_TRUE(w->TabbedToolBarToolTipGet(text, r.command));
        EXPECT_STREQ(text, r.text);
    }
    // An item that the narrowest window of the tests still shows.
    EXPECT_EQ(HoverTip(3004), "To use the Font tool select shape(s) with text, from the diagram");
    // Only the run at scale 1 starts the one at scale two, so the repeated test does not start yet
    // another.
    if (VGTestScale() == 1) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST_F(RibbonTest, PopUpUnderAnItemStaysInsideTheWindow)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    // An item near the left, which every window width shows.
    LToolBarItemInternal* open = Item(1003);
    ASSERT_NE(open, nullptr);
    // Bounds are meaningful only after layout, which a width above 0 shows.
    ASSERT_TRUE(VGTestWaitFor([&] { return open->width > 0; }));
    int left = 0, top = 0, iw = 0, ih = 0;
    ASSERT_TRUE(w->GetTabbedToolBarControlBounds(1003, left, top, iw, ih));
    // Where the window manager has put the window: it may still move it after the first show.
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    LPoint origin(0, 0);
    // Item bounds are relative to the view, while the pop-up position is in screen coordinates;
    // the view's origin on the screen links the two.
    w->ClientToScreen(w->hView, &origin);
    RECT frame{};
    w->GetWindowRect(frame);
    int x = 0, y = 0;
    // A pop-up 50 wide fits, so it starts at the item's left edge, directly under the item's
    // bottom.
    w->ComputeToolBarPopupPos(1003, x, y, 50);
    EXPECT_EQ(x, origin.x + left);
    EXPECT_EQ(y, origin.y + top + ih);
    w->ComputeToolBarPopupPos(1003, x, y, 5000);
    // 5000 is wider than the window, so the right end decides: it stays 10 inside the frame, even
    // though the left end then lies far outside. With the right edge at 1200, x would be -3810.
    EXPECT_EQ(x + 5000, frame.right - 10);
    EXPECT_EQ(y, origin.y + top + ih);
    if (VGTestScale() == 1) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST_F(RibbonTest, MainMenuHasFindOnlyWithItsVariant)
{
    for (bool find : {false, true}) {
        SCOPED_TRACE(find ? "find on" : "find off");
        MainDialog* w = find ? Start({"VELLUMGRAPHFindsymboltexton"}) : Start();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(LCocoaMenuImpl::findFirstItem(LMainMenu::GetMenuBar(), 1015) != nullptr, find);
        // Command 1013 must be there in both rounds. This shows that the menu bar was built, so a
        // missing 1015 is due to the variant and not to an empty menu.
        EXPECT_NE(LCocoaMenuImpl::findFirstItem(LMainMenu::GetMenuBar(), 1013), nullptr);
        Stop();
    }
}

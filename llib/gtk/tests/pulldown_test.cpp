// Pull-down lists: the index table, data values, choosing with and without commands, the menu
// commands, deleting and replacing entries, and shortcuts shown at entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "llib/gtk/keys.h"
#include "llib/gtk/pulldown.h"
#include "static_fixture.h"

namespace {

// These tests drive pull-down lists through two layers: the window's PDL calls, which name a list
// by its id, and the LCocoaPullDownListImpl functions, which take the view itself. Each test
// builds its own window, so no entries or commands carry over. User choices are played by
// activating menu items, and the commands the window records tell them apart from choices set by
// the program. The list id is also the command a choice sends until a test changes it.
const int kList = 300;

// The titles of the entries in index order.
std::vector<std::string> Titles(VGStaticsWindow& window, int id)
{
    std::vector<std::string> titles;
    GtkWidget* view = window.View(id);
    for (int i = 0, n = window.PDLGetCount(id); i < n; ++i) {
        // One buffer per pass, copied into the vector before the next title is read.
        char title[260];
        LCocoaPullDownListImplGetItemTitleAtIndex(view, i, title);
        titles.push_back(title);
    }
    return titles;
}

void AddEntries(VGStaticsWindow& window, std::initializer_list<const char*> titles)
{
    // Entries are added in order to the end, so in an empty list each title's index is its place
    // in the braces. No data value is given, so they carry the default one.
    for (const char* title : titles) window.PDLAddString(kList, title);
}

}  // namespace

TEST(PullDown, IndicesSkipSeparatorsAndCloseUpOnDelete)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddPullDownList(kList, 10, 10, 150, 21);
    EXPECT_EQ(window.PDLAddString(kList, "One"), 0);
    EXPECT_EQ(window.PDLAddString(kList, "Two"), 1);
    window.PDLAddSeparator(kList);
    // The separator takes a place in the menu but no index, so "Three" gets 2 although it is the
    // fourth item there.
    EXPECT_EQ(window.PDLAddString(kList, "Three"), 2);
    EXPECT_EQ(window.PDLGetCount(kList), 3);
    window.PDLDeleteItem(kList, 0);
    EXPECT_EQ(Titles(window, kList), (std::vector<std::string>{"Two", "Three"}));
    EXPECT_EQ(LCocoaPullDownListImplFindItem(window.View(kList), "Three"), 1);
    // The menu holds the entries and the separator, no title item.
    GList* children = gtk_container_get_children(GTK_CONTAINER(LCocoaPullDownListImplGetMenu(window.View(kList))));
    // Two entries and the separator remain after the deletion. GTK hands the caller the list but
    // not the widgets in it, so only the list is freed.
    EXPECT_EQ(g_list_length(children), 3u);
    g_list_free(children);
    // Unknown indices change nothing.
    window.PDLDeleteItem(kList, 5);
    window.PDLDeleteItem(kList, -1);
    EXPECT_EQ(window.PDLGetCount(kList), 2);
    // Only the separator goes: the menu drops from three children to two, the two entries that are
    // left.
    LCocoaPullDownListImplClearSeparators(window.View(kList));
    children = gtk_container_get_children(GTK_CONTAINER(LCocoaPullDownListImplGetMenu(window.View(kList))));
    EXPECT_EQ(g_list_length(children), 2u);
    g_list_free(children);
}

TEST(PullDown, InsertReplacingAnEntryOfTheSameTitleLeavesNoGap)
{
    VG_REQUIRE_GTK();
    // A title to insert into A, B, C, D, the index asked for, and the order expected afterwards.
    struct Case {
        const char* title;
        int index;
        std::vector<std::string> after;
    };
    // The index counts places in the list before the old entry leaves. For "B" at 3 the place is
    // the one in front of D; once the old B is gone, that is index 2 and the result is A, C, B, D.
    // The last row shows that an index out of range replaces nothing, so "A" appears twice.
    const Case cases[] = {
        {"B", 3, {"A", "C", "B", "D"}},  // the old B leaves from before the place
        {"D", 0, {"D", "A", "B", "C"}},  // from after the place
        {"C", 2, {"A", "B", "C", "D"}},  // in its own place
        {"E", 1, {"A", "E", "B", "C", "D"}},  // a new title
        {"A", 9, {"A", "B", "C", "D", "A"}},  // no such index: appended as by adding
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " at " + std::to_string(c.index));
        VGStaticsWindow window;
        window.AddPullDownList(kList);
        AddEntries(window, {"A", "B", "C", "D"});
        window.PDLSetCurSel(kList, 1);  // B
        GtkWidget* view = window.View(kList);
        // The returned index is where the entry ended up, which can differ from the one asked for,
        // as with "B" asked at 3 and placed at 2. The check below reads the title back from it.
        int index = LCocoaPullDownListImplInsertItem(view, c.title, c.index);
        EXPECT_EQ(Titles(window, kList), c.after);
        ASSERT_GE(index, 0);
        char title[260];
        LCocoaPullDownListImplGetItemTitleAtIndex(view, index, title);
        EXPECT_STREQ(title, c.title);
        // Every index names exactly one entry: each title is found at its own place.
        for (size_t i = 0; i < c.after.size(); ++i) {
            // A title that appears twice can't be found at both its places, so the two "A" of the
            // last row are left out.
            if (std::count(c.after.begin(), c.after.end(), c.after[i]) == 1) {
                EXPECT_EQ(LCocoaPullDownListImplFindItem(view, c.after[i].c_str()), int(i));
            }
        }
        // The chosen title stays chosen.
        window.PDLGetText(kList, title);
        // The choice follows the entry, not the number: "D" inserted at 0 moves B from index 1 to
        // 2, and B is still chosen. In the first row the chosen entry itself is the one replaced.
        EXPECT_STREQ(title, "B");
        EXPECT_EQ(LCocoaPullDownListImplGetMarkedItem(view), window.PDLGetCurSel(kList));
    }
}

TEST(PullDown, DataValuesDefaultToAllBitsSet)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddPullDownList(kList);
    window.PDLAddString(kList, "Plain");
    window.PDLAddString(kList, "With data", 42);
    // An entry added without a value reads as all bits set, while an entry or list that doesn't
    // exist reads as 0. A stored 0 therefore looks the same as a missing entry.
    EXPECT_EQ(window.PDLGetItemData(kList, 0), ~0UL);
    EXPECT_EQ(window.PDLGetItemData(kList, 1), 42UL);
    window.PDLSetItemData(kList, 0, 7);
    EXPECT_EQ(window.PDLGetItemData(kList, 0), 7UL);
    EXPECT_EQ(LCocoaPullDownListImplFindItemWithData(window.View(kList), 42), 1);
    // Unknown entries and ids.
    EXPECT_EQ(window.PDLGetItemData(kList, 2), 0UL);
    EXPECT_EQ(window.PDLGetItemData(4242, 0), 0UL);
    // An unknown list answers -1, which keeps it apart from an existing list with no entries,
    // whose count is 0.
    EXPECT_EQ(window.PDLGetCount(4242), -1);
    EXPECT_EQ(window.PDLGetCurSel(4242), -1);
    EXPECT_EQ(window.PDLAddString(4242, "x"), -1);
    // A title that is no UTF-8 is refused and the list stays as it was.
    EXPECT_EQ(window.PDLAddString(kList, "\xFF\xFE"), -1);
    EXPECT_EQ(window.PDLAddString(kList, nullptr), -1);
    EXPECT_EQ(window.PDLGetCount(kList), 2);
    // Filled beforehand so that the test can tell an emptied buffer from one that was never
    // written.
    char text[260] = "stale";
    window.PDLGetText(4242, text);
    EXPECT_STREQ(text, "");
}

TEST(PullDown, SettingTheChoiceSendsNothingChoosingAlwaysSends)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddPullDownList(kList, 10, 10, 150, 21);
    AddEntries(window, {"Red", "Green", "Blue"});
    GtkWidget* view = window.View(kList);
    // The choice is set once by index and once by title, as both forms have to stay silent.
    window.PDLSetCurSel(kList, 1);
    window.PDLSetCurSel(kList, "Blue");
    EXPECT_EQ(window.CommandCount(kList), 0);
    EXPECT_EQ(window.PDLGetCurSel(kList), 2);
    char title[260];
    LCocoaPullDownListImplGetButtonTitle(view, title);
    EXPECT_STREQ(title, "Blue");
    // Choosing the chosen entry sends again.
    gtk_menu_item_activate(GTK_MENU_ITEM(LCocoaPullDownListImplGetMenuItem(view, 2)));
    // The entry is already chosen here, yet a second command is sent, so a handler can't take a
    // command to mean that the choice changed.
    gtk_menu_item_activate(GTK_MENU_ITEM(LCocoaPullDownListImplGetMenuItem(view, 2)));
    EXPECT_EQ(window.CommandCount(kList), 2);
    gtk_menu_item_activate(GTK_MENU_ITEM(LCocoaPullDownListImplGetMenuItem(view, 0)));
    EXPECT_EQ(window.CommandCount(kList), 3);
    EXPECT_EQ(window.PDLGetCurSel(kList), 0);
    EXPECT_EQ(LCocoaPullDownListImplGetMarkedItem(view), 0);
    window.PDLGetText(kList, title);
    EXPECT_STREQ(title, "Red");
    // Another command, then none.
    window.HandlePDLSelChange(kList, 77);
    gtk_menu_item_activate(GTK_MENU_ITEM(LCocoaPullDownListImplGetMenuItem(view, 1)));
    EXPECT_EQ(window.CommandCount(77), 1);
    // Command 0 turns the sending off, but choosing still changes the selection. The record is
    // cleared first because it holds the earlier commands, and then checked as a whole so that a
    // command under another id would show too.
    window.HandlePDLSelChange(kList, 0);
    window.commands.clear();
    gtk_menu_item_activate(GTK_MENU_ITEM(LCocoaPullDownListImplGetMenuItem(view, 2)));
    EXPECT_TRUE(window.commands.empty());
    EXPECT_EQ(window.PDLGetCurSel(kList), 2);
}

TEST(PullDown, UnknownTitleChoosesTheFirstEntryMinusOneChoosesNone)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddPullDownList(kList);
    AddEntries(window, {"Small", "Large"});
    window.PDLSetCurSel(kList, 1);
    // The second entry is chosen beforehand, so ending at 0 shows that an unknown title moves the
    // choice to the first entry and does not leave it alone.
    window.PDLSetCurSel(kList, "Medium");
    EXPECT_EQ(window.PDLGetCurSel(kList), 0);
    // Clearing the choice also removes the mark in the menu and gives an empty text.
    window.PDLSetCurSel(kList, -1);
    EXPECT_EQ(window.PDLGetCurSel(kList), -1);
    EXPECT_EQ(LCocoaPullDownListImplGetMarkedItem(window.View(kList)), -1);
    char title[260] = "stale";
    window.PDLGetText(kList, title);
    EXPECT_STREQ(title, "");
}

TEST(PullDown, DeletingTheChosenEntryChoosesItsNeighbour)
{
    VG_REQUIRE_GTK();
    struct Case {
        int chosen;
        int deleted;
        const char* after;  // the chosen title afterwards
    };
    // The choice goes to the index before the deleted one, or to 0 when the first entry went.
    // Deleting C at 2 chooses B at 1; deleting A at 0 chooses B, which has moved up to 0. In the
    // third row D stays chosen while its index drops from 3 to 2.
    const Case cases[] = {
        {2, 2, "B"},   // the entry before
        {0, 0, "B"},   // the new first entry
        {3, 1, "D"},   // another entry: the chosen one stays
        {-1, 2, "B"},  // nothing chosen: as for the chosen one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chosen) + " " + std::to_string(c.deleted));
        VGStaticsWindow window;
        window.AddPullDownList(kList);
        AddEntries(window, {"A", "B", "C", "D"});
        window.PDLSetCurSel(kList, c.chosen);
        window.PDLDeleteItem(kList, c.deleted);
        char title[260];
        window.PDLGetText(kList, title);
        EXPECT_STREQ(title, c.after);
        // Moving the choice because of a deletion counts as the program's doing, so no command is
        // sent.
        EXPECT_EQ(window.CommandCount(kList), 0);
    }
    // The last entry leaves nothing to choose.
    VGStaticsWindow window;
    window.AddPullDownList(kList);
    AddEntries(window, {"Only"});
    window.PDLSetCurSel(kList, 0);
    window.PDLDeleteItem(kList, 0);
    EXPECT_EQ(window.PDLGetCount(kList), 0);
    EXPECT_EQ(window.PDLGetCurSel(kList), -1);
}

TEST(PullDown, MenuReportsOpeningAndClosingBeforeTheChoice)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddPullDownList(kList, 10, 10, 150, 21);
    AddEntries(window, {"First", "Second"});
    GtkWidget* view = window.View(kList);
    // Opening and closing get ids of their own, apart from the list id, so the order of all three
    // can be read from one record.
    LCocoaViewCategory::setCommandId(view, 501, keyCmdPDLDropDown);
    LCocoaViewCategory::setCommandId(view, 502, keyCmdPDLDropDownClosed);
    // The click below is sent to the view's event window, so the list has to be on the screen
    // first.
    ASSERT_TRUE(window.WaitMapped(kList));
    GtkWidget* menu = LCocoaPullDownListImplGetMenu(view);
    VGStaticsClick(VGStaticsEventWindowOf(view), 1, 5, 5);
    ASSERT_TRUE(VGTestWaitFor([&] { return LCocoaPullDownListImplIsMenuOpen(view); }));
    EXPECT_EQ(window.CommandCount(501), 1);
    // TRUE makes the menu shell close along with the activation, as it does when a user picks an
    // entry.
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), LCocoaPullDownListImplGetMenuItem(view, 1), TRUE);
    ASSERT_TRUE(VGTestWaitFor([&] { return !LCocoaPullDownListImplIsMenuOpen(view); }));
    std::vector<int> ids;
    for (const auto& c : window.commands) ids.push_back(c.first);
    // The closing command comes before the choice, so a handler for the closing must not expect
    // the new choice to have been announced yet.
    EXPECT_EQ(ids, (std::vector<int>{501, 502, kList}));
    EXPECT_EQ(window.PDLGetCurSel(kList), 1);
    // Dismissed without a choice: the mark stays on the chosen entry.
    VGStaticsClick(VGStaticsEventWindowOf(view), 1, 5, 5);
    ASSERT_TRUE(VGTestWaitFor([&] { return LCocoaPullDownListImplIsMenuOpen(view); }));
    // Closes the menu without activating an entry. The closing is reported again, making two for
    // 502, while the list's own command stays at one.
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    ASSERT_TRUE(VGTestWaitFor([&] { return !LCocoaPullDownListImplIsMenuOpen(view); }));
    EXPECT_EQ(window.CommandCount(502), 2);
    EXPECT_EQ(window.CommandCount(kList), 1);
    EXPECT_EQ(LCocoaPullDownListImplGetMarkedItem(view), 1);
}

TEST(PullDown, ShortcutShownWithItsModifiers)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddPullDownList(kList);
    AddEntries(window, {"Zoom in", "Zoom out"});
    // Command shows up as Control and Option as Alt, which GDK calls MOD1. The capital K is
    // reported as the lower-case key and does not add Shift to the request.
    window.PDLSetItemKey(kList, 0, LKey(kLKeyCommand | kLKeyOption | 'K', false));
    // There is no entry 7, so this key has to be dropped without touching the others; entry 1 is
    // checked below to have none.
    window.PDLSetItemKey(kList, 7, LKey(kLKeyCommand | 'x', false));
    unsigned int keyval = 0, mods = 0;
    ASSERT_TRUE(LCocoaPullDownListImplGetItemKey(window.View(kList), 0, keyval, mods));
    EXPECT_EQ(keyval, unsigned(GDK_KEY_k));  // shown in lower case
    // Masked to the two expected modifiers, so other bits in mods do not matter here; Super is
    // checked separately.
    EXPECT_EQ(mods & (GDK_CONTROL_MASK | GDK_MOD1_MASK), unsigned(GDK_CONTROL_MASK | GDK_MOD1_MASK));
    EXPECT_EQ(mods & GDK_SUPER_MASK, 0u);
    EXPECT_FALSE(LCocoaPullDownListImplGetItemKey(window.View(kList), 1, keyval, mods));
    // The label inside the menu item is read as well, because it is what the user sees; a key that
    // is stored but not displayed would fail here.
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(LCocoaPullDownListImplGetMenuItem(window.View(kList), 0)));
    ASSERT_TRUE(GTK_IS_ACCEL_LABEL(label));
    guint shownKey = 0;
    GdkModifierType shownMods;
    gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &shownKey, &shownMods);
    EXPECT_EQ(shownKey, unsigned(GDK_KEY_k));
}

TEST(PullDown, EnablingEntriesOneByOneOrAll)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddPullDownList(kList);
    AddEntries(window, {"A", "B"});
    GtkWidget* view = window.View(kList);
    LCocoaPullDownListImplEnableItemAtIndex(view, 1, false);
    EXPECT_TRUE(LCocoaPullDownListImplIsItemAtIndexEnabled(view, 0));
    EXPECT_FALSE(LCocoaPullDownListImplIsItemAtIndexEnabled(view, 1));
    // The menu item itself must be insensitive too, not just recorded as disabled, or the user
    // could still pick it.
    EXPECT_FALSE(gtk_widget_get_sensitive(LCocoaPullDownListImplGetMenuItem(view, 1)));
    // Index 2 is past the end, and an entry that doesn't exist counts as disabled.
    EXPECT_FALSE(LCocoaPullDownListImplIsItemAtIndexEnabled(view, 2));
    LCocoaPullDownListImplEnableAllItems(view, true);
    EXPECT_TRUE(LCocoaPullDownListImplIsItemAtIndexEnabled(view, 1));
}


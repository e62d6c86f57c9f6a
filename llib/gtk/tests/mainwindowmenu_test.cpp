// The main window's menu bar: the application menu, the application's table, the standard
// Window and Help menus that always end the bar, and the item operations by command id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtktest.h"
#include "llib/gtk/menu.h"
#include "testmainwindow.h"

namespace {

// Each test gets a new window whose bar holds just the application menu, and grows it with
// SetMenu. The bar, the help menu and the services are process-wide, so SetUp and TearDown have to
// put them back around the window's life.
class MainWindowMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VGTestGtkInit()) GTEST_SKIP() << "no display";
        saved = gLMainWindowServices;
        gLMainWindowServices = VGRecordingServices::Make();
        // The count is static and outlives a test, so it goes back to zero before the window is
        // made.
        LMainMenu::uRefCount = 0;
        window = new VGTestMainWindow;
        window->AddApplicationMenuItems();
    }
    void TearDown() override
    {
        // The bar keeps a pointer to the window in theMainMenu.pWindow, so it is released while
        // the window still exists. The services come back last, after the window's destructor has
        // run with the recording ones.
        LMainMenu::theMainMenu.Release();
        LMainMenu::SetHelpMenu(nullptr);
        delete window;
        window = nullptr;
        gLMainWindowServices = saved;
    }

    static GtkWidget* Bar() { return LMainMenu::GetMenuBar(); }

    // The titles of the bar's menus, in order.
    static std::vector<std::string> Menus()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < LCocoaMenuImpl::getItemCount(Bar()); ++i) {
            char title[260];
            if (LCocoaMenuImpl::getItemTitleAtIndex(Bar(), i, title)) titles.push_back(title);
        }
        return titles;
    }

    // Each entry of a menu: "-" for a separator, else the title and " [shortcut]" when it has one.
    static std::vector<std::string> Entries(GtkWidget* menu)
    {
        std::vector<std::string> entries;
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* l = children; l; l = l->next) {
            GtkWidget* item = GTK_WIDGET(l->data);
            if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
                entries.push_back("-");
                continue;
            }
            char title[260] = {};
            char label[260] = {};
            // The position counts separators too, because it comes from the full child list.
            int index = g_list_position(children, l);
            (void)LCocoaMenuImpl::getItemTitleAtIndex(menu, index, title);
            LCocoaMenuImpl::getItemShortcutLabel(item, label);
            // The title "Preferences..." with the label "Ctrl+," becomes "Preferences...
            // [Ctrl+,]"; an empty label adds no brackets.
            entries.push_back(std::string(title) + (label[0] ? std::string(" [") + label + "]" : ""));
        }
        g_list_free(children);
        return entries;
    }

    static GtkWidget* Menu(const char* title) { return LCocoaMenuImpl::getSubmenu(Bar(), title); }

    LMainWindowServices saved;
    VGTestMainWindow* window = nullptr;
};

// An entry with id -1 and a title opens a menu, and one with id -1 and no title closes it; the
// entries between are commands. These eight entries give File with 100 and 101, and Edit with 102
// and 103. The "&" and the text after the tab don't show up in the titles the tests read back.
const LMenuItem kTable[] = {
    {-1, "&File", 0}, {100, "Open\tCtrl+O", 0}, {101, "Save", 0}, {-1, nullptr, 0},
    {-1, "Edit", 0},  {102, "Cut", 0},          {103, "Copy", 0}, {-1, nullptr, 0},
};
constexpr unsigned long kTableCount = sizeof kTable / sizeof kTable[0];

const std::vector<std::string> kStandardBar = {"Vellumgraph", "File", "Edit", "Window", "Help"};

}  // namespace

TEST_F(MainWindowMenu, ApplicationMenuComesFirst)
{
    EXPECT_EQ(Menus(), std::vector<std::string>{"Vellumgraph"});
    EXPECT_EQ(Entries(Menu("Vellumgraph")),
              (std::vector<std::string>{"About Vellumgraph", "-", "Preferences... [Ctrl+,]", "-",
                                        "Hide Vellumgraph [Ctrl+H]", "-", "Quit Vellumgraph [Ctrl+Q]"}));
    EXPECT_EQ(LMainMenu::theMainMenu.pWindow, static_cast<LWindow*>(window));
}

TEST_F(MainWindowMenu, SetMenuTwiceGivesOneCopyOfEachMenu)
{
    window->SetMenu(kTable, kTableCount, nullptr, 0);
    // The second call has to replace File and Edit from the first; if it just added, the bar would
    // hold both twice.
    window->SetMenu(kTable, kTableCount, nullptr, 0);
    EXPECT_EQ(Menus(), kStandardBar);
    EXPECT_EQ(Entries(Menu("File")), (std::vector<std::string>{"Open", "Save"}));
    EXPECT_EQ(window->pRecentFileListWindow, window);
}

TEST_F(MainWindowMenu, EmptyTableStillEndsTheBarWithWindowAndHelp)
{
    window->SetMenu(kTable, kTableCount, nullptr, 0);
    LCocoaMenu late;
    late.Create(window, "Late");
    // Late goes in behind Help. The empty table that follows leaves File, Edit and Late where they
    // are and has to bring Window and Help back to the end.
    LCocoaMenuImpl::addSubmenu(Bar(), "Late", late.hMenu);
    late.Release();
    window->SetMenu(nullptr, 0, nullptr, 0);
    EXPECT_EQ(Menus(), (std::vector<std::string>{"Vellumgraph", "File", "Edit", "Late", "Window", "Help"}));
}

TEST_F(MainWindowMenu, TableWithItsOwnWindowAndHelpEndsWithTheStandardOnes)
{
    const LMenuItem table[] = {
        {-1, "File", 0}, {100, "Open", 0}, {-1, nullptr, 0}, {-1, "Window", 0}, {300, "Mine", 0},
        {-1, nullptr, 0}, {-1, "&Help", 0}, {301, "Mine too", 0}, {-1, nullptr, 0},
    };
    window->SetMenu(table, sizeof table / sizeof table[0], nullptr, 0);
    // The table's Window and Help give way to the standard menus, and their commands 300 and 301
    // go with them. "&Help" counts as Help despite the mnemonic mark. File is kept.
    EXPECT_EQ(Menus(), (std::vector<std::string>{"Vellumgraph", "File", "Window", "Help"}));
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(Bar(), 300), nullptr);
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(Bar(), 301), nullptr);
    EXPECT_EQ(LMainMenu::pHelpMenu, Menu("Help"));
}

TEST_F(MainWindowMenu, StandardMenusInOrder)
{
    window->SetMenu(kTable, kTableCount, nullptr, 0);
    EXPECT_EQ(Entries(Menu("Window")),
              (std::vector<std::string>{"-", "Maximize", "Minimize [Ctrl+M]", "Minimize All [Ctrl+Alt+M]", "-",
                                        "Bring All to Front", "Arrange in Front"}));
    EXPECT_EQ(Entries(Menu("Help")),
              (std::vector<std::string>{"Vellumgraph Diagram Flowchart Software Help [Ctrl+Shift+/]", "-",
                                        "Vellumgraph Home Page", "Technical Support Page",
                                        "Send Improvement Suggestion or Feedback", "Send Bug Report",
                                        "Sign up to Newsletter", "-", "Like QNV Software on Facebook",
                                        "Follow QNV Software on Twitter", "Get Vellumgraph on Phone/Tablet", "-",
                                        "QNV Software Home Page", "-", "Check for New Version"}));
    // Eleven ids for the eleven entries above that aren't separators, looked up inside the Help
    // menu rather than in the whole bar.
    const int helpIds[] = {9020, 3333, 3336, 3337, 3338, 3340, 9030, 9031, 9033, 3334, 9405};
    for (int id : helpIds) EXPECT_NE(LCocoaMenuImpl::findFirstItem(Menu("Help"), id), nullptr) << id;
    for (int id : {9030, 9031})
        EXPECT_TRUE(LCocoaMenuImpl::itemHasImage(LCocoaMenuImpl::findFirstItem(Bar(), id))) << "picture of " << id;
}

TEST_F(MainWindowMenu, RadioCheckLeavesOnlyTheCheckedItem)
{
    const LMenuItem table[] = {
        {-1, "View", 0}, {100, "A", 0}, {101, "B", 0}, {102, "C", 0}, {103, "D", 0}, {-1, nullptr, 0},
    };
    window->SetMenu(table, sizeof table / sizeof table[0], nullptr, 0);
    // Both ends of the range are checked first, so the radio call must clear 100 and 103 as well
    // as check 102, which shows that the range takes in its two ends.
    window->CheckMenuItem(100, true);
    window->CheckMenuItem(103, true);
    window->CheckMenuRadioItem(100, 103, 102);
    for (int id = 100; id <= 103; ++id)
        EXPECT_EQ(LCocoaMenuImpl::isItemChecked(LCocoaMenuImpl::findFirstItem(Bar(), id)), id == 102) << id;
    // With three arguments CheckMenuItem works like the radio call: the check moves from 102 to
    // 101.
    window->CheckMenuItem(100, 103, 101);
    for (int id = 100; id <= 103; ++id)
        EXPECT_EQ(LCocoaMenuImpl::isItemChecked(LCocoaMenuImpl::findFirstItem(Bar(), id)), id == 101) << id;
}

TEST_F(MainWindowMenu, EnableRangesAndEmptyRange)
{
    window->SetMenu(kTable, kTableCount, nullptr, 0);
    // The last id is below the first, so the range is empty and nothing is disabled.
    window->EnableMenuItemRange(101, 100, false);
    for (int id = 100; id <= 103; ++id) EXPECT_TRUE(LCocoaMenuImpl::isItemEnabled(Bar(), id)) << id;
    // Crosses from File (101) into Edit (102); the neighbours 100 and 103 stay enabled.
    window->EnableMenuItemRange(101, 102, false);
    window->EnableMenuItem(kCmdQuit, false);
    for (int id = 100; id <= 103; ++id)
        EXPECT_EQ(LCocoaMenuImpl::isItemEnabled(Bar(), id), id == 100 || id == 103) << id;
    EXPECT_FALSE(LCocoaMenuImpl::isItemEnabled(Bar(), kCmdQuit));
}

TEST_F(MainWindowMenu, ItemOperationsActOnTheWholeBar)
{
    window->SetMenu(kTable, kTableCount, nullptr, 0);
    const LKeyToCommandMap keys[] = {{LKey('s' | kLKeyCommand | kLKeyShift, false), 101}};
    window->SetMenuItemText(101, "Save &As...", keys, 1);
    // File starts as 100, 101. Inserting 110 before 101, 111 after it and a separator before 100
    // gives separator, 100, 110, 101, 111, the order checked below.
    window->InsertMenuItem(101, 110, "Before", 0);
    window->InsertMenuItemAfter(101, 111, "After", 0);
    window->InsertMenuItemSeparator(100);
    window->RemoveMenuItem(103);
    window->InsertMenuItem(9405, 112, "Last but one", 0);  // into the Help menu
    EXPECT_EQ(Entries(Menu("File")), (std::vector<std::string>{"-", "Open", "Before", "Save As... [Ctrl+Shift+S]", "After"}));
    EXPECT_EQ(Entries(Menu("Edit")), std::vector<std::string>{"Cut"});
    EXPECT_NE(LCocoaMenuImpl::findFirstItem(Menu("Help"), 112), nullptr);
    window->SetMenuItemToolTipText(100, "Opens a diagram");
    // GTK returns a new copy of the text, which the caller frees.
    gchar* tip = gtk_widget_get_tooltip_text(LCocoaMenuImpl::findFirstItem(Bar(), 100));
    EXPECT_STREQ(tip, "Opens a diagram");
    g_free(tip);
}

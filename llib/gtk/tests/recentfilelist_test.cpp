// The recent-file list: slots in the settings, moves to the head, the oldest dropped, gaps
// closed, the submenu of item 9049, and entries whose file has gone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../windowimpl.h"
#include "gtktest.h"
#include "llib/gen/settings.h"
#include "llib/gtk/menu.h"
#include "testmainwindow.h"

namespace {

// Checks the recent-file list from both its sides: the ten settings values File0 to File9, and the
// submenu made from them. A test writes the slots with SetSlots, acts through the window, and
// reads the result back with Slots and SubmenuItems. Adding and deleting work from the stored
// slots, so a test may change the settings and act at once; a test that needs the submenu to match
// beforehand calls RecentFileListLoad first. The fixture builds a small menu bar for the submenu
// and empties the slots before and after each test.
std::string Slot(int i)
{
    char name[16];
    snprintf(name, sizeof name, "File%d", i);
    LStringLongTemplate<char> value;
    (void)_LUserSettingGetString("RecentFileList", name, "", value);
    return value.GetBuffer();
}

// Always ten strings, with an empty one for a missing slot. Expected lists therefore have to go
// through Padded unless they are full.
std::vector<std::string> Slots()
{
    std::vector<std::string> slots;
    for (int i = 0; i < 10; ++i) slots.push_back(Slot(i));
    return slots;
}

// Slots beyond the given paths are deleted, so nothing from an earlier case remains; an empty
// vector clears the whole list.
void SetSlots(const std::vector<std::string>& paths)
{
    for (int i = 0; i < 10; ++i) {
        char name[16];
        snprintf(name, sizeof name, "File%d", i);
        if (i < int(paths.size()))
            (void)LUserSettingSetString("RecentFileList", name, paths[size_t(i)].c_str());
        else
            (void)LUserSettingDeleteItem("RecentFileList", name);
    }
}

std::vector<std::string> Padded(std::vector<std::string> paths)
{
    paths.resize(10);
    return paths;
}

class RecentFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a display no window is made and folder stays empty; TearDown has to cope with
        // both.
        if (!VGTestGtkInit()) GTEST_SKIP() << "no display";
        saved = gLMainWindowServices;
        VGMainLog().clear();
        SetSlots({});
        window = new VGTestMainWindow;
        window->AddApplicationMenuItems();
        // Item 9049 is what the submenu hangs from, so the menu must be set before the list is
        // loaded.
        const LMenuItem table[] = {{-1, "File", 0}, {9049, "Open Recent", 0}, {-1, nullptr, 0}};
        window->SetMenu(table, 3, nullptr, 0);
        window->RecentFileListLoad();
        char pattern[] = "/tmp/vg-recent-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        SetSlots({});
        // The menu is released while the window still exists, and the saved services are put back
        // only after the window is gone.
        LMainMenu::theMainMenu.Release();
        LMainMenu::SetHelpMenu(nullptr);
        delete window;
        gLMainWindowServices = saved;
        if (!folder.empty()) (void)system(("rm -rf '" + folder + "'").c_str());
    }

    // Returns null both when the item is missing and when it has no submenu.
    static GtkWidget* Submenu()
    {
        GtkWidget* item = LCocoaMenuImpl::findFirstItem(LMainMenu::GetMenuBar(), kCmdRecentFileMenu);
        return item ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) : nullptr;
    }

    // (command, title, enabled) of each submenu item.
    static std::vector<std::string> SubmenuItems()
    {
        std::vector<std::string> items;
        GtkWidget* menu = Submenu();
        if (!menu) return items;
        for (int i = 0; i < LCocoaMenuImpl::getItemCount(menu); ++i) {
            char title[260] = {};
            (void)LCocoaMenuImpl::getItemTitleAtIndex(menu, i, title);
            GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
            GtkWidget* item = GTK_WIDGET(g_list_nth_data(children, guint(i)));
            // Frees just the list cells. The widgets still belong to the menu, so item stays valid
            // for the next statement.
            g_list_free(children);
            items.push_back(std::to_string(LCocoaViewCategory::tag(item)) + " " + title +
                            (gtk_widget_get_sensitive(item) ? "" : " (off)"));
        }
        return items;
    }

    // The file is empty, because the list only cares whether it exists.
    std::string MakeFile(const char* name)
    {
        std::string path = folder + "/" + name;
        FILE* file = fopen(path.c_str(), "w");
        if (file) fclose(file);
        return path;
    }

    LMainWindowServices saved;
    VGTestMainWindow* window = nullptr;
    std::string folder;
};

// A full list, so adding one more path has to push one out.
const std::vector<std::string> kTen = {"/d/0", "/d/1", "/d/2", "/d/3", "/d/4", "/d/5", "/d/6", "/d/7", "/d/8", "/d/9"};

}  // namespace

// Moving /d/4 to the head shifts the four entries before it and loses none. Adding a new path to
// the full list drops the last one, /d/9. The submenu numbers its commands from 9050 for the first
// slot to 9059 for the tenth.
TEST_F(RecentFiles, AddingAnEntryMovesItToTheHead)
{
    SetSlots(kTen);
    window->RecentFileListAdd("/d/4");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"/d/4", "/d/0", "/d/1", "/d/2", "/d/3", "/d/5", "/d/6", "/d/7", "/d/8", "/d/9"}));
    window->RecentFileListAdd("/d/new");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"/d/new", "/d/4", "/d/0", "/d/1", "/d/2", "/d/3", "/d/5", "/d/6", "/d/7", "/d/8"}));
    ASSERT_EQ(SubmenuItems().size(), 10u);
    EXPECT_EQ(SubmenuItems()[0], "9050 /d/new");
    EXPECT_EQ(SubmenuItems()[9], "9059 /d/8");
}

// The submenu widget is compared by address: building it again would create a new widget, even
// with the same texts.
TEST_F(RecentFiles, AddingTheHeadAgainChangesNothing)
{
    SetSlots({"/d/a", "/d/b"});
    window->RecentFileListLoad();
    GtkWidget* before = Submenu();
    ASSERT_NE(before, nullptr);
    window->RecentFileListAdd("/d/a");
    EXPECT_EQ(Submenu(), before) << "the submenu was built again";
    EXPECT_EQ(Slots(), Padded({"/d/a", "/d/b"}));
}

// Covers the last, first and middle of three entries, then an empty slot (5) and indexes outside
// the ten slots (10 and -1), which must change nothing.
TEST_F(RecentFiles, DeletingClosesTheGap)
{
    struct Case {
        int index;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {2, {"/d/a", "/d/b"}}, {0, {"/d/b", "/d/c"}}, {1, {"/d/a", "/d/c"}}, {5, {"/d/a", "/d/b", "/d/c"}},
        {10, {"/d/a", "/d/b", "/d/c"}}, {-1, {"/d/a", "/d/b", "/d/c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SetSlots({"/d/a", "/d/b", "/d/c"});
        window->RecentFileListDeleteItem(c.index);
        EXPECT_EQ(Slots(), Padded(c.after));
    }
    // In a full list the last slot has nothing behind it to move up, so it has to end up empty.
    SetSlots(kTen);
    window->RecentFileListDeleteItem(9);
    EXPECT_EQ(Slots(), Padded({kTen.begin(), kTen.end() - 1}));
}

// The placeholder's command, 9060, lies just past the ten entries' commands, so it cannot be taken
// for one of them.
TEST_F(RecentFiles, EmptyListShowsOneDisabledPlaceholder)
{
    window->RecentFileListLoad();
    EXPECT_EQ(SubmenuItems(), std::vector<std::string>{"9060 No Recent Files (off)"});
}

TEST_F(RecentFiles, ChoosingAnEntryWhoseFileWentRemovesItWithoutOpening)
{
    std::string kept = MakeFile("kept.vgd");
    std::string gone = MakeFile("gone.vgd");
    std::string other = MakeFile("other.vgd");
    SetSlots({kept, gone, other});
    window->RecentFileListLoad();
    // Deleted only after loading, so the submenu still offers the file when it is chosen.
    unlink(gone.c_str());
    // The menu's command takes the main window's road to the list.
    window->Command(kCmdRecentFileFirst + 1, 0);
    EXPECT_FALSE(VGMainLogHas("EvRecentFileOpen " + gone));
    EXPECT_EQ(Slots(), Padded({kept, other}));
    EXPECT_EQ(SubmenuItems(), (std::vector<std::string>{"9050 " + kept, "9051 " + other}));
    // The same command now means another file: the gap has closed and the second slot holds other,
    // which is opened and moved to the head.
    window->Command(kCmdRecentFileFirst + 1, 0);
    EXPECT_TRUE(VGMainLogHas("EvRecentFileOpen " + other));
    EXPECT_EQ(Slots(), Padded({other, kept}));
}

// The path has 313 characters, more than the 260-character buffers used elsewhere. Adding it again
// has to find the stored entry; a shortened copy would not match and would leave a second entry.
TEST_F(RecentFiles, LongPathsAreKeptWhole)
{
    std::string deep = "/" + std::string(300, 'p') + "/diagram.vgd";
    SetSlots({"/d/a"});
    window->RecentFileListAdd(deep.c_str());
    window->RecentFileListAdd("/d/b");
    EXPECT_EQ(Slots(), Padded({"/d/b", deep, "/d/a"}));
    window->RecentFileListAdd(deep.c_str());
    EXPECT_EQ(Slots(), Padded({deep, "/d/b", "/d/a"}));
}

TEST_F(RecentFiles, WithoutAnOwnerNothingIsBuiltOrDeleted)
{
    window->pRecentFileListWindow = nullptr;
    SetSlots({"/d/a", "/d/b"});
    // Still the submenu from SetUp. The two slots written above must not show up in it, because
    // loading without an owner does nothing.
    GtkWidget* before = Submenu();
    window->RecentFileListLoad();
    window->RecentFileListDeleteItem(0);
    // The qualified name calls the list's own handler directly, bypassing any override in the
    // window class.
    window->LRecentFileList::EvRecentFileOpen(0);
    EXPECT_EQ(Submenu(), before);
    EXPECT_EQ(Slots(), Padded({"/d/a", "/d/b"}));
    EXPECT_FALSE(VGMainLogHas("EvRecentFileOpen /d/a"));
}

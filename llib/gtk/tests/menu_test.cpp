// Menus: texts, building from tables, shortcuts and their labels, item operations across the
// tree, the click path to a window, greying out during modal runs, and context menus.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/menu.h"

namespace {

// A fresh, empty main menu for each test, bound to no main window.
void FreshMainMenu()
{
    // These statics outlive a single test, so counts, menu position and help menu left by an
    // earlier test are cleared before a new bar is installed.
    LMainMenu::uRefCount = 0;
    LMainMenu::iChild = 0;
    LMainMenu::SetHelpMenu(nullptr);
    GtkWidget* menu = LCocoaMenuImpl::createMenu("", nullptr);
    // The main menu has to take hold of the widget before the handle below gives up the creator's
    // reference, because the tests keep using the bar through `LMainMenu::theMainMenu` after this
    // function returns.
    LMainMenu::SetMainMenu(menu);
    LCocoaMenu handle;
    handle.hMenu = menu;  // drops the creator's reference
}

std::string Title(GtkWidget* menu, int index)
{
    char title[260];
    // The marker text keeps a missing item apart from an item whose title is empty.
    if (!LCocoaMenuImpl::getItemTitleAtIndex(menu, index, title)) return "<none>";
    return title;
}

std::string MenuTitle(GtkWidget* menu)
{
    char title[260];
    LCocoaMenuImpl::getTitle(menu, title);
    return title;
}

// Returns the child at a zero-based position, separators included, or null when the position is
// past the end. The widget is borrowed from the menu, so callers must not release it.
GtkWidget* Nth(GtkWidget* menu, int index)
{
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    GList* node = g_list_nth(children, guint(index));
    GtkWidget* item = node ? GTK_WIDGET(node->data) : nullptr;
    // GTK hands out a new list but not new references to the children: freeing the list leaves the
    // item valid.
    g_list_free(children);
    return item;
}

// A window that is its own key handler and records both paths.
class KeyedWindow : public VGTestWindow, public LKeyHandler {
public:
    std::vector<unsigned int> keys;
    // Answers true for each key, so the key counts as handled and no command follows from it. The
    // override would hide the base class's other `EvKeyDown` overloads, which the using
    // declaration brings back.
    bool EvKeyDown(LKey key) override
    {
        keys.push_back(key.GetCode());
        return true;
    }
    using LKeyHandler::EvKeyDown;
};

// A command of -1 with text opens a submenu and -1 without text closes it; 0 without text is a
// separator. File takes entries 0 to 3 and Edit entries 4 to 6, so reading File ends at index 4
// and reading Edit at 7. The shortcut written after the tab in "Open" differs on purpose from the
// key map used in the table test.
const LMenuItem kSevenEntries[] = {
    {-1, "&File", 0}, {100, "Open\tCtrl+O", 0}, {0, nullptr, 0}, {-1, nullptr, 0},
    {-1, "Edit", 0},  {-3, "Undo", 0},          {-1, nullptr, 0},
};

}  // namespace

TEST(MenuText, PrepareDropsMarkersAndShortcutText)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A single & is dropped and a doubled one gives one &, read from left to right: in "&&&x" the
    // first two become "&", the third is a marker, and "&x" remains. A tab ends the text.
    const Case cases[] = {
        {"&File", "File"},          {"Save &As...", "Save As..."}, {"Fish && Chips", "Fish & Chips"},
        {"Open\tCtrl+O", "Open"},   {"trailing&", "trailing"},     {"", ""},
        {"&&&x", "&x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char out[260];
        LPrepareForMenuItem(out, c.in);
        EXPECT_STREQ(out, c.out);
    }
    char out[260];
    LPrepareForMenuItem(out, nullptr);
    EXPECT_STREQ(out, "");
    // 258 ASCII bytes and a two-byte character: the character does not fit and is dropped whole.
    std::string longText(258, 'a');
    // The hex escape ends at the "t" because that is no hex digit. With 258 bytes used, the
    // two-byte character would fill the 260-byte buffer and leave no room for the terminator.
    // Copying stops there, so "tail" is not added either.
    longText += "\xC3\xA9tail";
    LPrepareForMenuItem(out, longText.c_str());
    EXPECT_EQ(strlen(out), 258u);
}

TEST(MenuTable, SevenEntriesGiveFileAndEditOnce)
{
    VG_REQUIRE_GTK();
    FreshMainMenu();
    LCocoaMenu& bar = LMainMenu::theMainMenu;
    // The table's own text says Ctrl+O while this map says Ctrl+Shift+O for command 100. The label
    // checked below can therefore only come from the map.
    const LKeyToCommandMap map[] = {{LKey(kLKeyCommand | kLKeyShift | 'O', false), 100}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first build" : "rebuilt");
        // Both rounds start at position 0. In the second one File and Edit are already in the bar,
        // and the count of 2 shows they were replaced and not appended.
        LMainMenu::iChild = 0;
        // The return value is the index after the submenu's closing entry, which is where the next
        // call starts.
        EXPECT_EQ(LMenuAdd(bar, kSevenEntries, 0, 7, map, 1), 4);
        EXPECT_EQ(LMenuAdd(bar, kSevenEntries, 4, 7, map, 1), 7);
        ASSERT_EQ(LCocoaMenuImpl::getItemCount(bar.hMenu), 2) << "a rebuild replaces the menus";
        EXPECT_EQ(Title(bar.hMenu, 0), "File");
        EXPECT_EQ(Title(bar.hMenu, 1), "Edit");

        GtkWidget* file = LCocoaMenuImpl::getSubmenu(bar.hMenu, "File");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(MenuTitle(file), "File");
        ASSERT_EQ(LCocoaMenuImpl::getItemCount(file), 2);
        GtkWidget* open = Nth(file, 0);
        EXPECT_EQ(LCocoaViewCategory::tag(open), 100);
        EXPECT_EQ(Title(file, 0), "Open");
        // The entry with command 0 and no text became this separator; the closing -1 entry adds no
        // item, hence the count of 2.
        EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(Nth(file, 1)));
        char label[260];
        LCocoaMenuImpl::getItemShortcutLabel(open, label);
        EXPECT_STREQ(label, "Ctrl+Shift+O");
        unsigned int keyval = 0;
        unsigned int modifiers = 0;
        ASSERT_TRUE(LCocoaMenuImpl::getItemAccelerator(open, keyval, modifiers));
        // The accelerator holds the lower-case key value and carries Shift in the modifiers,
        // although the map was written with a capital O.
        EXPECT_EQ(keyval, unsigned(GDK_KEY_o));
        EXPECT_EQ(modifiers, unsigned(GDK_CONTROL_MASK | GDK_SHIFT_MASK));

        GtkWidget* edit = LCocoaMenuImpl::getSubmenu(bar.hMenu, "Edit");
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(LCocoaMenuImpl::getItemCount(edit), 1);
        EXPECT_EQ(LCocoaViewCategory::tag(Nth(edit, 0)), 3) << "-3 sends 3";
        EXPECT_EQ(Title(edit, 0), "Undo");
        EXPECT_FALSE(LCocoaMenuImpl::itemHasImage(Nth(edit, 0)));
    }
}

// Entries with text but command 0, or with a positive command but no text, are passed over without
// ending the build. The rest are placed by nesting: Five, Sub and Nine at the top, Six and Deeper
// in Sub, Eight in Deeper.
TEST(MenuTable, SkipsEntriesThatFitNoKind)
{
    VG_REQUIRE_GTK();
    LCocoaMenu menu;
    menu.Create(nullptr, "Menu");
    const LMenuItem items[] = {
        {0, "text but no command", 0}, {7, nullptr, 0}, {5, "Five", 0}, {-1, "Sub", 0}, {6, "Six", 0},
        {-1, "Deeper", 0},             {8, "Eight", 0}, {-1, nullptr, 0}, {-1, nullptr, 0}, {9, "Nine", 0},
    };
    // The index is passed by reference and shared by the nested levels. Each submenu consumes its
    // entries up to its own closing one, so the top level resumes at Nine and ends at 10.
    int index = 0;
    LMenuAddItems(menu, items, index, 10, nullptr, 0);
    EXPECT_EQ(index, 10);
    ASSERT_EQ(LCocoaMenuImpl::getItemCount(menu.hMenu), 3);
    EXPECT_EQ(Title(menu.hMenu, 0), "Five");
    EXPECT_EQ(Title(menu.hMenu, 1), "Sub");
    EXPECT_EQ(Title(menu.hMenu, 2), "Nine");
    GtkWidget* sub = LCocoaMenuImpl::getSubmenu(menu.hMenu, 1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(LCocoaMenuImpl::getItemCount(sub), 2);
    GtkWidget* deeper = LCocoaMenuImpl::getSubmenu(sub, "Deeper");
    ASSERT_NE(deeper, nullptr);
    EXPECT_NE(LCocoaMenuImpl::findFirstItem(menu.hMenu, 8), nullptr) << "found through two levels";
    EXPECT_EQ(LMainMenu::iChild, 0);
}

TEST(MenuShortcut, KeyEquivalents)
{
    VG_REQUIRE_GTK();
    // Key 1 with Shift must give "!", because the labels for shifted punctuation depend on which
    // characters share a key.
    if (VGTestKeyTranslate(kEvdev1, GDK_SHIFT_MASK) != '!') GTEST_SKIP() << "the display does not have a US layout";
    const unsigned long cmd = kLMenuModifierCommand;
    const unsigned long shift = kLMenuModifierShift;
    struct Case {
        const char* what;
        unsigned int code;
        const char* equivalent;
        unsigned long mask;
        const char* label;
        unsigned int keyval;
    };
    // For letters, Shift stays in the mask and the equivalent is lower case. For punctuation,
    // Shift is folded into the character: Shift with "/" gives "?" and a mask of Ctrl alone, while
    // the label still names the keys to press, "Ctrl+Shift+/". The Command flag shows as Ctrl,
    // Option as Alt and Control as Super. `kLVKDelete` is the BackSpace key, and
    // `kLVKForwardDelete` is Delete.
    const Case cases[] = {
        {"Ctrl+Shift+O", kLKeyCommand | kLKeyShift | 'O', "o", cmd | shift, "Ctrl+Shift+O", GDK_KEY_o},
        {"shifted punctuation keeps only Ctrl", kLKeyCommand | kLKeyShift | '!', "!", cmd, "Ctrl+!", GDK_KEY_exclam},
        {"unshifted punctuation and Shift shows both", kLKeyCommand | kLKeyShift | '/', "?", cmd, "Ctrl+Shift+/",
         GDK_KEY_question},
        {"F5", LKeySpecial(kLVKF5), "\xEF\x9C\x88", 0, "F5", GDK_KEY_F5},
        {"Forward Delete", LKeySpecial(kLVKForwardDelete), "\x7F", 0, "Delete", GDK_KEY_Delete},
        {"Delete", LKeySpecial(kLVKDelete) | kLKeyCommand, "\x08", cmd, "Ctrl+BackSpace", GDK_KEY_BackSpace},
        {"Alt and Super", kLKeyOption | kLKeyControl | 'k', "k", kLMenuModifierOption | kLMenuModifierControl,
         "Alt+Super+K", GDK_KEY_k},
        {"Up arrow", LKeySpecial(kLVKUpArrow) | kLKeyShift, "\xEF\x9C\x80", shift, "Shift+Up", GDK_KEY_Up},
    };
    LCocoaMenu menu;
    menu.Create(nullptr, "Keys");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LKey key(c.code, false);
        char equivalent[8];
        unsigned long mask = 0;
        LCocoaMenuImpl::getKeyEquivalentForLKey(key, equivalent, mask);
        EXPECT_STREQ(equivalent, c.equivalent);
        EXPECT_EQ(mask, c.mask);
        // The items all share command 1, so the checks use the returned widget; a lookup by
        // command would find the first one each time.
        GtkWidget* item = LCocoaMenuImpl::addItem(menu.hMenu, 1, "Item", key);
        char label[260];
        LCocoaMenuImpl::getItemShortcutLabel(item, label);
        EXPECT_STREQ(label, c.label);
        unsigned int keyval = 0;
        unsigned int modifiers = 0;
        EXPECT_TRUE(LCocoaMenuImpl::getItemAccelerator(item, keyval, modifiers));
        EXPECT_EQ(keyval, c.keyval);
    }
    // A context menu given the application's key table shows the same shortcuts.
    const LKeyToCommandMap keyMap[] = {{LKey(kLKeyCommand | 'c', false), 3}, {LKey(kLKeyCommand | 'v', false), 3}};
    LPopupMenu popup;
    popup.Create(nullptr, "Context");
    // The table is set before items are appended, so that appending can look up each command's
    // key. The array is declared ahead of the popup and therefore outlives it.
    popup.pKeyMap = keyMap;
    popup.nKeyMapCount = 2;
    popup.AppendMenuItem(3, "Copy");
    popup.AppendMenuItem(4, "No shortcut");
    char shown[260];
    LCocoaMenuImpl::getItemShortcutLabel(LCocoaMenuImpl::findFirstItem(popup.hMenu, 3), shown);
    EXPECT_STREQ(shown, "Ctrl+C") << "the first entry for the command";
    LCocoaMenuImpl::getItemShortcutLabel(LCocoaMenuImpl::findFirstItem(popup.hMenu, 4), shown);
    EXPECT_STREQ(shown, "");
    // A key of value 0 gives a plain item.
    menu.AppendMenuItemWithShortcut(2, "Plain", LKey());
    char label[260];
    LCocoaMenuImpl::getItemShortcutLabel(LCocoaMenuImpl::findFirstItem(menu.hMenu, 2), label);
    EXPECT_STREQ(label, "");
}

// Builds one tree in which command 10 occurs three times and 11 twice, then shows which operations
// act on every match and which stop at the first.
TEST(MenuItems, OperationsReachEveryItemOfTheTree)
{
    VG_REQUIRE_GTK();
    LCocoaMenu top;
    top.Create(nullptr, "Top");
    LCocoaMenu sub;
    sub.Create(nullptr, "Sub");
    LCocoaMenuImpl::addItem(sub.hMenu, 10, "Ten");
    LCocoaMenuImpl::addItem(sub.hMenu, 11, "Eleven");
    LCocoaMenuImpl::addItem(top.hMenu, 10, "Ten again");
    top.AppendSubMenu(sub, "&Sub");
    // Appending a submenu also affects the current popup window, a state shared by all menus, so
    // it is cleared before going on.
    LCocoaMenuImpl::setCurrentPopupMenuWindow(nullptr);
    // Attached a second time: a copy, so both holders keep a submenu of their own.
    LCocoaMenuImpl::addSubmenu(top.hMenu, "Copy", sub.hMenu);
    GtkWidget* copy = LCocoaMenuImpl::getSubmenu(top.hMenu, "Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sub.hMenu);
    EXPECT_EQ(LCocoaMenuImpl::getItemCount(copy), 2);

    GPtrArray* found = g_ptr_array_new();
    LCocoaMenuImpl::findItems(top.hMenu, 10, found);
    EXPECT_EQ(found->len, 3u) << "top level, submenu and its copy";
    // Frees the array with its pointer storage; the items it lists still belong to their menus.
    g_ptr_array_free(found, TRUE);

    // Enabling works on all matches: the call goes through the top menu, yet the item inside the
    // copy is greyed as well.
    LCocoaMenuImpl::enableItem(top.hMenu, 10, false);
    EXPECT_FALSE(LCocoaMenuImpl::isItemEnabled(copy, 10));
    EXPECT_TRUE(LCocoaMenuImpl::isItemEnabled(top.hMenu, 11));
    // A false result can mean either a greyed item or no item at all.
    EXPECT_FALSE(LCocoaMenuImpl::isItemEnabled(top.hMenu, 99)) << "no such item";
    // Renaming also reaches each match, and the marker is stripped on the way, so the copy reads
    // "Renamed".
    LCocoaMenuImpl::setItemTitle(top.hMenu, 11, "&Renamed");
    char title[260];
    ASSERT_TRUE(LCocoaMenuImpl::getItemTitle(copy, 11, title));
    EXPECT_STREQ(title, "Renamed");
    EXPECT_FALSE(LCocoaMenuImpl::getItemTitle(top.hMenu, 99, title));
    // A failed lookup empties the buffer; otherwise "Renamed" from the call above would still be
    // there.
    EXPECT_STREQ(title, "");

    // Inserted into the submenu that holds the reference item.
    EXPECT_EQ(LCocoaMenuImpl::insertItemAfterCommand(sub.hMenu, 12, 10, "Twelve"), LCocoaMenuImpl::findFirstItem(sub.hMenu, 10));
    // The order in the submenu is now 10, 12, 11. The insertion returned the reference item 10,
    // not the new one.
    EXPECT_EQ(LCocoaViewCategory::tag(Nth(sub.hMenu, 1)), 12);
    // With no item 99 in the tree there is no place to insert at, and the result is null.
    EXPECT_EQ(LCocoaMenuImpl::insertItemBeforeCommand(top.hMenu, 13, 99, "Nowhere"), nullptr);
    LCocoaMenuImpl::insertSeparatorBeforeCommand(sub.hMenu, 12);
    // The separator pushed 12 to position 2, giving 10, separator, 12, 11.
    EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(Nth(sub.hMenu, 1)));

    // Unlike enabling and renaming, checking changes a single item. The tree is searched in order,
    // so the 11 in Sub is met before the one in Copy.
    LCocoaMenuImpl::checkItem(top.hMenu, 11, true);
    EXPECT_TRUE(LCocoaMenuImpl::isItemChecked(LCocoaMenuImpl::findFirstItem(top.hMenu, 11)));
    EXPECT_FALSE(LCocoaMenuImpl::isItemChecked(LCocoaMenuImpl::findFirstItem(copy, 11))) << "only the first";

    // One call removes all three items with command 10, which is why the lookup finds nothing and
    // a second call reports false.
    EXPECT_TRUE(LCocoaMenuImpl::removeItem(top.hMenu, 10));
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(top.hMenu, 10), nullptr);
    EXPECT_FALSE(LCocoaMenuImpl::removeItem(top.hMenu, 10));
    // Items that send nothing carry the tag -1, as the last item added in this test does, so a
    // search for -1 must not match them.
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(top.hMenu, -1), nullptr) << "-1 names no item";

    // A title that is not UTF-8 keeps its valid part.
    LCocoaMenuImpl::addItem(top.hMenu, 20, "Bad \xFF title");
    ASSERT_TRUE(LCocoaMenuImpl::getItemTitle(top.hMenu, 20, title));
    EXPECT_TRUE(g_utf8_validate(title, -1, nullptr));
    // Only the part before the bad byte is fixed here, together with the result being valid UTF-8;
    // what takes the place of the bad byte is left open.
    EXPECT_EQ(std::string(title).substr(0, 4), "Bad ");

    // A menu of a negative command fires nothing and carries tag -1.
    GtkWidget* quiet = LCocoaMenuImpl::addItem(top.hMenu, -5, "Quiet");
    EXPECT_EQ(LCocoaViewCategory::tag(quiet), -1);

    LCocoaMenuImpl::removeSubmenu(top.hMenu, "Copy");
    EXPECT_EQ(LCocoaMenuImpl::getSubmenu(top.hMenu, "Copy"), nullptr);
}

// Looking up a caption prefers the registered help menu, then falls back to submenus and the
// menu's own title. Markers are ignored in both the caption and the titles.
TEST(MenuCaption, HelpAndOwnTitle)
{
    VG_REQUIRE_GTK();
    FreshMainMenu();
    LCocoaMenu help;
    help.Create(nullptr, "Help");
    LCocoaMenuImpl::addSubmenu(LMainMenu::theMainMenu.hMenu, "&Help", help.hMenu);
    LCocoaMenu view;
    view.Create(nullptr, "View");
    LCocoaMenuImpl::addSubmenu(LMainMenu::theMainMenu.hMenu, "View", view.hMenu);
    LCocoaMenu other;
    other.Create(nullptr, "Help");
    // This menu is never attached to the bar, so finding it shows that the registered help menu
    // wins over the bar's own Help submenu.
    LMainMenu::SetHelpMenu(other.hMenu);
    for (const char* caption : {"Help", "&Help"}) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(LMainMenu::theMainMenu.GetMenuByCaption(caption), other.hMenu) << "the application's help menu";
    }
    EXPECT_EQ(LMainMenu::theMainMenu.GetMenuByCaption("Vi&ew"), view.hMenu);
    EXPECT_EQ(view.GetMenuByCaption("View"), view.hMenu) << "its own title";
    EXPECT_EQ(LMainMenu::theMainMenu.GetMenuByCaption("Nothing"), nullptr);
    // Once nothing is registered, the same caption leads to the submenu attached to the bar.
    LMainMenu::SetHelpMenu(nullptr);
    EXPECT_EQ(LMainMenu::theMainMenu.GetMenuByCaption("Help"), help.hMenu);
}

TEST(MenuClick, MouseSendsTheCommandToTheBoundWindow)
{
    VG_REQUIRE_GTK();
    KeyedWindow window;
    window.Open();
    LCocoaMenu menu;
    menu.Create(&window, "Menu");
    // The item has a shortcut, but no key event is being handled when it is activated below, so
    // the choice counts as a click and goes out as a command.
    GtkWidget* item = LCocoaMenuImpl::addItem(menu.hMenu, 100, "Open", LKey(kLKeyCommand | 'c', false));
    // Opening the window may already have run enabling passes, so the check compares with this
    // count and not with zero.
    int enables = window.enableCount;
    gtk_widget_activate(item);
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0], std::make_pair(100, 0));
    EXPECT_GT(window.enableCount, enables) << "the control-enabling pass follows";
    EXPECT_TRUE(window.keys.empty());

    // A current popup window takes the command instead of the bound one.
    KeyedWindow other;
    other.Open();
    LCocoaMenuImpl::setCurrentPopupMenuWindow(&other);
    gtk_widget_activate(item);
    // The popup window is shared state and takes precedence for every menu, so it must be cleared
    // before `other` goes out of scope.
    LCocoaMenuImpl::setCurrentPopupMenuWindow(nullptr);
    EXPECT_EQ(window.commands.size(), 1u);
    ASSERT_EQ(other.commands.size(), 1u);
    EXPECT_EQ(other.commands[0].first, 100);
}

// An item chosen by its own shortcut is handed to the window's key handler as a key, and no
// command is sent. Any other key event that leads to the choice counts as a click and sends the
// command.
TEST(MenuClick, ShortcutGoesToTheWindowsKeyHandler)
{
    VG_REQUIRE_GTK();
    if (VGTestKeyTranslate(kEvdevC, 0) != 'c') GTEST_SKIP() << "the display does not have a US layout";
    KeyedWindow window;
    window.Open();
    LCocoaMenu menu;
    menu.Create(&window, "Menu");
    GtkWidget* item = LCocoaMenuImpl::addItem(menu.hMenu, 100, "Copy", LKey(kLKeyCommand | 'c', false));
    // The item is chosen while a key press is being handled, as a shortcut would choose it.
    // Events reach a window only once it is shown.
    GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Keeps the helper window from asking for the keyboard focus when it is shown.
    gtk_window_set_accept_focus(GTK_WINDOW(source), FALSE);
    gtk_widget_show(source);
    // Activating the item inside the handler makes the key press GTK's current event at that
    // moment. The unary plus turns the lambda into a plain function pointer, which the callback
    // cast needs, so the item travels as user data.
    g_signal_connect(source, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey*, gpointer chosen) -> gboolean {
                         gtk_widget_activate(GTK_WIDGET(chosen));
                         return TRUE;
                     }),
                     item);
    struct Case {
        const char* what;
        unsigned int evdev;
        unsigned int state;
        bool toKeyHandler;
    };
    // Both the key and the modifiers must match the item's accelerator. Return, and C without
    // Ctrl, fail that comparison and send command 100.
    const Case cases[] = {
        {"its own shortcut", kEvdevC, GDK_CONTROL_MASK, true},
        {"Return in an open menu", kEvdevReturn, 0, false},
        {"the letter without Ctrl", kEvdevC, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.commands.clear();
        window.keys.clear();
        VGTestKeyEvent event(GDK_KEY_PRESS, c.evdev, c.state, source);
        // Dispatches the event directly, so the results can be read on the next line without
        // running a main loop.
        gtk_main_do_event(event.raw());
        if (c.toKeyHandler) {
            EXPECT_TRUE(window.commands.empty());
            ASSERT_EQ(window.keys.size(), 1u);
            // The handler receives the letter as a capital, although the shortcut was given with a
            // small c.
            EXPECT_EQ(window.keys[0], kLKeyCommand | 'C');
        } else {
            EXPECT_TRUE(window.keys.empty());
            ASSERT_EQ(window.commands.size(), 1u);
            EXPECT_EQ(window.commands[0].first, 100);
        }
    }
    // GTK itself keeps a reference to a toplevel window, so it stays until destroyed explicitly.
    gtk_widget_destroy(source);
}

TEST(MenuClick, ClickAfterTheWindowIsGoneIsDropped)
{
    VG_REQUIRE_GTK();
    // Menu and item are declared outside the inner block because they must outlive the window they
    // are bound to.
    LCocoaMenu menu;
    GtkWidget* item = nullptr;
    // This second window shows that clicks still work afterwards, and that the dropped command is
    // not passed on to another window.
    KeyedWindow survivor;
    survivor.Open();
    LCocoaMenu other;
    other.Create(&survivor, "Other");
    GtkWidget* otherItem = LCocoaMenuImpl::addItem(other.hMenu, 200, "Other");
    {
        KeyedWindow window;
        window.Open();
        menu.Create(&window, "Menu");
        item = LCocoaMenuImpl::addItem(menu.hMenu, 100, "Open");
        // Appending a submenu makes the window the current popup window, outside any popup.
        LCocoaMenu sub;
        sub.Create(&window, "Sub");
        menu.AppendSubMenu(sub, "Sub");
        EXPECT_EQ(LCocoaMenuImpl::currentPopupMenuWindow(), &window);
        window.Close();
        // Closing finishes through the main loop, so the test waits for the view to go before the
        // block destroys the window object.
        ASSERT_TRUE(VGTestWaitFor([&] { return window.hView == nullptr; }, 5000));
    }
    // The window object no longer exists: neither its menu nor the stale popup state reach it.
    EXPECT_EQ(LCocoaMenuImpl::currentPopupMenuWindow(), nullptr);
    gtk_widget_activate(item);
    gtk_widget_activate(otherItem);
    // Two activations give one command: item 100 has no window left, while 200 reaches its own.
    ASSERT_EQ(survivor.commands.size(), 1u);
    EXPECT_EQ(survivor.commands[0].first, 200);
    LCocoaMenuImpl::setCurrentPopupMenuWindow(nullptr);
}

// Each modal run raises a count when it starts and lowers it when it ends. Only the steps from 0
// to 1 and from 1 to 0 change the bar, so two nested runs give one greying and one restoring.
TEST(MainMenu, NestedModalRunsGreyTheBarOnce)
{
    VG_REQUIRE_GTK();
    FreshMainMenu();
    LMainMenu::iChild = 0;
    LMenuAdd(LMainMenu::theMainMenu, kSevenEntries, 0, 7, nullptr, 0);
    LMenuAdd(LMainMenu::theMainMenu, kSevenEntries, 4, 7, nullptr, 0);
    GtkWidget* fileHolder = Nth(LMainMenu::theMainMenu.hMenu, 0);
    // Static because the callback has no captures. It keeps its content if the test is repeated in
    // one process, hence the clearing.
    static std::vector<bool> changes;
    changes.clear();
    g_signal_connect(fileHolder, "notify::sensitive", G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer) {
                         changes.push_back(gtk_widget_get_sensitive(GTK_WIDGET(object)) != FALSE);
                     }),
                     nullptr);

    static unsigned int innerCount;
    static bool innerGreyed;
    innerCount = 0;
    innerGreyed = false;
    VGTestDialog outer;
    // Runs while the outer dialog is modal. Opening the inner one blocks until it closes itself,
    // so the lines after it see the state with one run left.
    outer.onReady = [](VGTestDialog& d) {
        VGTestDialog inner;
        inner.onReady = [](VGTestDialog& i) {
            // Read inside the inner run, where both dialogs count, and compared after everything
            // has closed.
            innerCount = LMainMenu::uRefCount;
            innerGreyed = !gtk_widget_get_sensitive(Nth(LMainMenu::theMainMenu.hMenu, 1));
            i.Close(kCmdOk);
        };
        EXPECT_TRUE(inner.OpenBlankNonResizable(nullptr, 100, 60));
        EXPECT_EQ(LMainMenu::uRefCount, 1u) << "the outer run still greys the bar";
        EXPECT_FALSE(gtk_widget_get_sensitive(Nth(LMainMenu::theMainMenu.hMenu, 0)));
        d.Close(kCmdOk);
    };
    EXPECT_TRUE(outer.OpenBlankNonResizable(nullptr, 100, 60));
    EXPECT_EQ(innerCount, 2u);
    EXPECT_TRUE(innerGreyed);
    EXPECT_EQ(LMainMenu::uRefCount, 0u);
    EXPECT_TRUE(gtk_widget_get_sensitive(fileHolder));
    EXPECT_EQ(changes, (std::vector<bool>{false, true})) << "greyed once, restored once";

    // Never below zero.
    LMainMenu::EnableMenus();
    // An enabling call without a matching disabling one leaves the count at 0; wrapping the
    // unsigned value would make later runs miss the first step.
    EXPECT_EQ(LMainMenu::uRefCount, 0u);
    EXPECT_TRUE(gtk_widget_get_sensitive(fileHolder));
}

TEST(MainMenu, SubmenuAttachedWhileGreyedKeepsTheBarGrey)
{
    VG_REQUIRE_GTK();
    VGTestWindow mainWindow;
    mainWindow.Open();
    FreshMainMenu();
    GtkWidget* bar = LMainMenu::theMainMenu.hMenu;
    LCocoaMenuImpl::addItem(bar, 500, "Recent");
    // Two calls stand for two nested modal runs without opening any dialog.
    LMainMenu::DisableMenus();
    LMainMenu::DisableMenus();
    LCocoaMenu recent;
    recent.Create(nullptr, "Recent");
    LCocoaMenuImpl::addItem(recent.hMenu, 501, "One");
    // Item 500 gets the submenu and keeps its command and its title "Recent". Attaching must
    // neither change the count nor enable the item while the bar is grey.
    LMainMenu::SetSubMenuFromMainWindow(&mainWindow, 500, recent);
    EXPECT_EQ(LMainMenu::uRefCount, 2u);
    EXPECT_FALSE(LCocoaMenuImpl::isItemEnabled(bar, 500));
    EXPECT_EQ(LCocoaMenuImpl::getSubmenu(bar, "Recent"), recent.hMenu);
    LMainMenu::EnableMenus();
    EXPECT_FALSE(LCocoaMenuImpl::isItemEnabled(bar, 500)) << "one run is still on";
    LMainMenu::EnableMenus();
    // This also shows that item 500 still exists, since a missing item would report false just
    // like a greyed one.
    EXPECT_TRUE(LCocoaMenuImpl::isItemEnabled(bar, 500));

    // The attached submenu delivers to the main window.
    gtk_widget_activate(LCocoaMenuImpl::findFirstItem(bar, 501));
    ASSERT_EQ(mainWindow.commands.size(), 1u);
    EXPECT_EQ(mainWindow.commands[0].first, 501);
}

TEST(MainMenu, RangesAndChecks)
{
    VG_REQUIRE_GTK();
    VGTestWindow mainWindow;
    mainWindow.Open();
    FreshMainMenu();
    for (int id = 1; id <= 5; ++id) LCocoaMenuImpl::addItem(LMainMenu::theMainMenu.hMenu, id, "Item");
    LCocoaMenuImpl::addItem(LMainMenu::theMainMenu.hMenu, 9, "Outside");
    LMainMenu::CheckMenuItem(1, 5, 2);
    // Clears the whole range 1 to 5, whatever the call before left checked, and then checks 9 even
    // though it lies outside that range.
    LMainMenu::CheckMenuRadioItem(1, 5, 9);
    GtkWidget* bar = LMainMenu::theMainMenu.hMenu;
    for (int id : {1, 2, 3, 4, 5}) EXPECT_FALSE(LCocoaMenuImpl::isItemChecked(LCocoaMenuImpl::findFirstItem(bar, id))) << id;
    EXPECT_TRUE(LCocoaMenuImpl::isItemChecked(LCocoaMenuImpl::findFirstItem(bar, 9))) << "checked outside the range";
    // Changing the state of a GTK check item can emit the same signal as a click, so it must not
    // reach the window as a command.
    EXPECT_TRUE(mainWindow.commands.empty()) << "a state change is not a click";
    // Both ends belong to the range: 2 and 3 are greyed, while 1 stays enabled.
    LMainMenu::EnableMenuItemRange(2, 3, false);
    // A 0 ends the list, so 4 and 9 are greyed and the 1 behind it is never read.
    const int list[] = {4, 9, 0, 1};
    LMainMenu::EnableMenuItemList(list, false);
    for (int id : {1, 5}) EXPECT_TRUE(LCocoaMenuImpl::isItemEnabled(bar, id)) << id;
    for (int id : {2, 3, 4, 9}) EXPECT_FALSE(LCocoaMenuImpl::isItemEnabled(bar, id)) << id;
    const LKeyToCommandMap map[] = {{LKey(LKeySpecial(kLVKF5), false), 5}};
    LMainMenu::SetMenuShortcut(5, map, 1);
    // The map has no entry for command 4, which leaves that item without a shortcut.
    LMainMenu::SetMenuShortcut(4, map, 1);
    char label[260];
    LCocoaMenuImpl::getItemShortcutLabel(LCocoaMenuImpl::findFirstItem(bar, 5), label);
    EXPECT_STREQ(label, "F5");
    LCocoaMenuImpl::getItemShortcutLabel(LCocoaMenuImpl::findFirstItem(bar, 4), label);
    EXPECT_STREQ(label, "");
}

// Pure arithmetic on a given screen, so no display is needed. The menu keeps 10 from each edge.
TEST(MenuPopup, PlacedInsideTheScreen)
{
    const LCocoaRect screen{0, 0, 1024, 768};
    struct Case {
        const char* what;
        double x, y;
        double ex, ey;
    };
    const double w = 120;
    const double h = 200;
    // For the bottom case, 700 + 200 = 900 overshoots 768 by 132; moving up by 132 + 10 gives 558,
    // which is 768 - 10 - 200. On the right, the furthest position is 1024 - 10 - 120 = 894.
    const Case cases[] = {
        {"inside stays", 300, 300, 300, 300},
        {"3 from the left edge opens 10 from it", 3, 300, 10, 300},
        {"past the bottom moves up by the overshoot plus 10", 300, 700, 300, 768 - 10 - h},
        {"touching the right margin moves left", 1024 - 10 - w, 300, 1024 - 10 - w, 300},
        {"past the right edge", 1000, 300, 1024 - 10 - w, 300},
        {"above the top margin", 300, 4, 300, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LCocoaPoint p = LPopupMenu::PlaceInsideScreen(LCocoaPoint{c.x, c.y}, w, h, screen);
        EXPECT_DOUBLE_EQ(p.x, c.ex);
        EXPECT_DOUBLE_EQ(p.y, c.ey);
    }
    // A second screen to the right: its own edges count.
    LCocoaPoint p = LPopupMenu::PlaceInsideScreen(LCocoaPoint{1027, 300}, w, h, LCocoaRect{1024, 0, 800, 600});
    // The margin is counted from the screen's own left edge: 1027 is only 3 from 1024, so the menu
    // moves to 1034.
    EXPECT_DOUBLE_EQ(p.x, 1034);
}

// Shown for real in a display of its own: the pointer grab of a menu belongs to this test.
TEST(MenuPopup, OpensInsideTheScreenAndDeliversTheChoice)
{
    VG_REQUIRE_GTK();
    // The test starts itself again in a child process and takes over its result, skips included.
    // The name passed must equal this test's full name, so renaming the test means changing it
    // too.
    if (!VGTestInChild()) {
        VGTestChildResult child = VGTestRunInPrivateDisplay("MenuPopup.OpensInsideTheScreenAndDeliversTheChoice");
        if (child.skipped) GTEST_SKIP() << child.output;
        EXPECT_TRUE(child.passed) << child.output;
        return;
    }
    VGTestWindow window;
    window.Open();
    // Waits for the window to be on screen before its screen frame is read.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(window.pNativeWindow) != FALSE; }, 5000));
    LCocoaRect screen = LMacWindow::GetScreenFrame(window.pNativeWindow);
    ASSERT_GT(screen.width, 0);

    struct Case {
        const char* what;
        double x, y;
        bool left;  // expect x at the left margin
        bool bottom;
    };
    const Case cases[] = {
        {"3 points from the left edge", screen.x + 3, screen.y + 100, true, false},
        {"past the bottom", screen.x + 200, screen.y + screen.height - 5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LPopupMenu popup;
        popup.Create(&window, "Context");
        for (int id = 1; id <= 4; ++id) LCocoaMenuImpl::addItem(popup.hMenu, 700 + id, "Entry");
        // Static because the timer callback has no captures; the values are set anew for each
        // case.
        static GtkWidget* menu;
        static int originX, originY, height;
        menu = popup.hMenu;
        originX = originY = height = -1;
        window.commands.clear();
        // Reads where the menu opened, then picks its third entry.
        g_timeout_add(5, [](gpointer) -> gboolean {
            GtkWidget* top = gtk_widget_get_toplevel(menu);
            // The timer is armed before the menu opens and fires while `ShowPopupMenu` is running,
            // so it tries again until the menu is on screen.
            if (!gtk_widget_get_mapped(top)) return G_SOURCE_CONTINUE;
            gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
            height = gtk_widget_get_allocated_height(top);
            // Position 2 is the entry with command 703. The last argument closes the menu as well,
            // which lets the blocked call return.
            gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), Nth(menu, 2), TRUE);
            return G_SOURCE_REMOVE;
        }, nullptr);
        popup.ShowPopupMenu(&window, nullptr, LCocoaPoint{c.x, c.y}, true);
        ASSERT_EQ(window.commands.size(), 1u) << "delivered before the call returns";
        EXPECT_EQ(window.commands[0].first, 703);
        EXPECT_EQ(LCocoaMenuImpl::currentPopupMenuWindow(), nullptr);
        // Still -1 if the callback never got to measure the menu.
        ASSERT_GT(height, 0);
        if (c.left) {
            EXPECT_NEAR(originX, screen.x + 10, 1);
        }
        if (c.bottom) {
            // The bottom edge, not the top, has to be 10 above the screen's end; one pixel of
            // tolerance allows for rounding.
            EXPECT_NEAR(originY + height, screen.y + screen.height - 10, 1);
        }
    }
}

TEST(MenuText, StripAmpersandKeepsTabs)
{
    struct Case {
        const char* in;
        const char* strip;
        const char* prepare;
    };
    // Both functions treat & alike and differ only at a tab: for "&&\t&&" stripping gives "&",
    // tab, "&", while preparing stops at the tab and gives "&".
    const Case cases[] = {
        {"&Save", "Save", "Save"},
        {"Fish && Chips", "Fish & Chips", "Fish & Chips"},
        {"A&", "A", "A"},
        {"&Open...\tCmd+O", "Open...\tCmd+O", "Open..."},
        {"&&\t&&", "&\t&", "&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char out[260];
        LStripAmpersand(out, c.in);
        EXPECT_STREQ(out, c.strip);
        LPrepareForMenuItem(out, c.in);
        EXPECT_STREQ(out, c.prepare);
    }
    // Filled beforehand so that the check proves a null input clears the buffer.
    char out[260] = "junk";
    LStripAmpersand(out, nullptr);
    EXPECT_STREQ(out, "");
}

// The main window's menu bar: the application menu, the application's menus from its table,
// the standard Window and Help menus that end the bar, and the item operations by command id
// over the whole bar.
#include <cstring>

#include <gtk/gtk.h>

#include "llib/gtk/menu.h"
#include "llib/gui/mainwindow.h"
#include "llib/gui/recentfilelist.h"

namespace {

// The application menu. Services, Hide Others and Show All have nothing to act on here.
struct LMainWindowMenuRow {
    int command;  // 0: separator
    const char* text;
    unsigned int key;  // 0: none
};

const LMainWindowMenuRow kApplicationMenu[] = {
    {kCmdAbout, "About Vellumgraph", 0},
    {0, nullptr, 0},
    {kCmdPreferences, "Preferences...", ',' | kLKeyCommand},
    {0, nullptr, 0},
    {kCmdHideApplication, "Hide Vellumgraph", 'h' | kLKeyCommand},
    {0, nullptr, 0},
    {kCmdQuit, "Quit Vellumgraph", 'q' | kLKeyCommand},
};

const LMainWindowMenuRow kWindowMenu[] = {
    {0, nullptr, 0},
    {kCmdMaximize, "Maximize", 0},
    {kCmdMinimize, "Minimize", 'm' | kLKeyCommand},
    {kCmdMinimizeAll, "Minimize All", 'm' | kLKeyCommand | kLKeyOption},
    {0, nullptr, 0},
    {kCmdBringAllToFront, "Bring All to Front", 0},
    {kCmdArrangeInFront, "Arrange in Front", 0},
};

// Rows are appended in table order, so the table is the layout of the menu. Command 0 alone makes
// a row a separator; its text and key are then not read, which is why those rows can hold nullptr.
void LMainWindowMenuFill(LCocoaMenu& menu, const LMainWindowMenuRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!rows[i].command)
            menu.AppendMenuSeparator();
        else
            menu.AppendMenuItemWithShortcut(rows[i].command, rows[i].text, LKey(rows[i].key, false));
    }
}

// A new menu of the bar, bound to window; the bar's item holds it.
GtkWidget* LMainWindowMenuAppend(LWindow* window, const char* title, const LMainWindowMenuRow* rows, size_t count)
{
    // The wrapper is only needed while the menu is built. It is released after addSubmenu, once
    // the bar's item has its own hold, and the pointer is copied out beforehand because the caller
    // gets it back.
    LCocoaMenu menu;
    menu.Create(window, title);
    // Null rows give an empty menu that is still added to the bar.
    if (rows) LMainWindowMenuFill(menu, rows, count);
    GtkWidget* native = menu.hMenu;
    LCocoaMenuImpl::addSubmenu(LMainMenu::GetMenuBar(), title, native);
    menu.Release();
    return native;
}

}  // namespace

void LMainWindow::AddApplicationMenuItems()
{
    LCocoaMenu bar;
    bar.Create(this, "MainMenu");
    // The new bar has to be installed before the first menu is appended, since
    // LMainWindowMenuAppend finds its bar through GetMenuBar().
    LMainMenu::SetMainMenu(bar.hMenu);
    bar.Release();
    // A help menu recorded earlier does not belong to the new bar; AddStandardMenuItems records
    // the next one.
    LMainMenu::SetHelpMenu(nullptr);
    // The first menu of the bar carries the program's name.
    (void)LMainWindowMenuAppend(this, kLMainWindowProductName, kApplicationMenu,
                                sizeof kApplicationMenu / sizeof kApplicationMenu[0]);
}

// Builds the bar from left to right: application menu if there is no bar yet, then the table's
// menus, then Window and Help. With null items or a count of 0 the table step is skipped and only
// the standard menus are renewed.
void LMainWindow::SetMenu(const LMenuItem* items, unsigned long count, const LKeyToCommandMap* keys, unsigned long keyCount)
{
    if (!LMainMenu::GetMenuBar()) AddApplicationMenuItems();
    if (items && count > 0) {
        LMainMenu::iChild = 0;
        // The walk uses int indexes, so the count is capped first. A count of 3000000000 becomes
        // 2147483647; a plain conversion to 32 bits would make it negative and the loop would not
        // run.
        int total = count > 0x7FFFFFFFul ? 0x7FFFFFFF : int(count);
        for (int index = 0; index < total;) {
            int next = LMenuAdd(LMainMenu::theMainMenu, items, index, total, keys, keyCount);
            // LMenuAdd returns the index to go on from. If it comes back with 4 for index 4, the
            // same entry would be tried forever, so a result that does not advance ends the walk.
            if (next <= index) break;
            index = next;
        }
    }
    // Deleting comes after the table's menus are in, so that a Window or Help menu from the table
    // is caught too, and before the standard pair is appended, which would otherwise be removed
    // with them.
    MenuDeleteItems();
    AddStandardMenuItems();
    pRecentFileListWindow = this;
}

// Each lookup yields one menu, so the search is repeated after every removal until it finds none:
// two Help menus take three lookups.
void LMainWindow::MenuDeleteItems()
{
    GtkWidget* bar = LMainMenu::GetMenuBar();
    if (!bar) return;
    // Every menu of those titles goes, the application's own included.
    for (const char* title : {"Window", "Help"})
        while (GtkWidget* menu = LCocoaMenuImpl::getSubmenu(bar, title)) LCocoaMenuImpl::removeSubmenu(bar, menu);
    // The recorded help menu may be one of those just removed, so the record is cleared with them.
    LMainMenu::SetHelpMenu(nullptr);
}

// Appends without looking for menus of the same titles. Call MenuDeleteItems first, as SetMenu
// does, or the bar gets a second pair.
void LMainWindow::AddStandardMenuItems()
{
    if (!LMainMenu::GetMenuBar()) return;
    (void)LMainWindowMenuAppend(this, "Window", kWindowMenu, sizeof kWindowMenu / sizeof kWindowMenu[0]);

    // Help is built by hand because the row table has no place for a nested menu or for the extra
    // arguments of LMenuAddItem.
    LCocoaMenu help;
    help.Create(this, "Help");
    help.AppendMenuItemWithShortcut(kCmdHelpIndex, "Vellumgraph Diagram Flowchart Software Help",
                                    LKey('/' | kLKeyCommand | kLKeyShift, false));
    help.AppendMenuSeparator();
    help.AppendMenuItem(kCmdHomePage, "Vellumgraph Home Page");
    help.AppendMenuItem(kCmdSupportPage, "Technical Support Page");
    help.AppendMenuItem(kCmdSendFeedback, "Send Improvement Suggestion or Feedback");
    help.AppendMenuItem(kCmdBugReport, "Send Bug Report");
    help.AppendMenuItem(kCmdNewsletter, "Sign up to Newsletter");
    help.AppendMenuSeparator();
    LMenuAddItem(help, kCmdFacebookPage, "Like QNV Software on Facebook", nullptr, 0, 674);
    LMenuAddItem(help, kCmdTwitterPage, "Follow QNV Software on Twitter", nullptr, 0, 675);
    LCocoaMenu phone;
    phone.Create(this, "Get Vellumgraph on Phone/Tablet");
    phone.AppendMenuItem(kCmdAndroidPage, "Get on Android device");
    LCocoaMenuImpl::addSubmenu(help.hMenu, "Get Vellumgraph on Phone/Tablet", phone.hMenu);
    phone.Release();
    help.AppendMenuSeparator();
    help.AppendMenuItem(kCmdQNVWebPage, "QNV Software Home Page");
    help.AppendMenuSeparator();
    help.AppendMenuItem(kCmdCheckForUpdate, "Check for New Version");
    // Kept in a local because SetHelpMenu needs the pointer after the wrapper is released.
    GtkWidget* native = help.hMenu;
    LCocoaMenuImpl::addSubmenu(LMainMenu::GetMenuBar(), "Help", native);
    help.Release();
    LMainMenu::SetHelpMenu(native);
}

// --- Item operations over the whole bar ---

void LMainWindow::EnableMenuItem(int id, bool enable)
{
    LCocoaMenuImpl::enableItem(LMainMenu::GetMenuBar(), id, enable);
}

void LMainWindow::EnableMenuItemList(const int* ids, bool enable)
{
    LMainMenu::EnableMenuItemList(ids, enable);
}

void LMainWindow::EnableMenuItemRange(int first, int last, bool enable)
{
    LMainMenu::EnableMenuItemRange(first, last, enable);
}

void LMainWindow::CheckMenuItem(int id, bool checked)
{
    LCocoaMenuImpl::checkItem(LMainMenu::GetMenuBar(), id, checked);
}

void LMainWindow::CheckMenuItem(int first, int last, int checked)
{
    LMainMenu::CheckMenuItem(first, last, checked);
}

void LMainWindow::CheckMenuRadioItem(int first, int last, int checked)
{
    LMainMenu::CheckMenuRadioItem(first, last, checked);
}

void LMainWindow::SetMenuItemText(int id, const char* text)
{
    LCocoaMenuImpl::setItemTitle(LMainMenu::GetMenuBar(), id, text);
}

// The last argument is ignored; only the text changes.
void LMainWindow::SetMenuItemText(int id, const char* text, unsigned int)
{
    SetMenuItemText(id, text);
}

void LMainWindow::SetMenuItemText(int id, const char* text, const LKeyToCommandMap* keys, unsigned long keyCount)
{
    // Text and shortcut are set separately, both found by the item's id.
    SetMenuItemText(id, text);
    LMainMenu::SetMenuShortcut(id, keys, keyCount);
}

void LMainWindow::RemoveMenuItem(int id)
{
    (void)LCocoaMenuImpl::removeItem(LMainMenu::GetMenuBar(), id);
}

// The anchor comes first here but second in the helper: InsertMenuItem(10, 20, text) puts new item
// 20 before item 10.
void LMainWindow::InsertMenuItem(int before, int id, const char* text, unsigned int)
{
    (void)LCocoaMenuImpl::insertItemBeforeCommand(LMainMenu::GetMenuBar(), id, before, text);
}

void LMainWindow::InsertMenuItemAfter(int after, int id, const char* text, unsigned int)
{
    (void)LCocoaMenuImpl::insertItemAfterCommand(LMainMenu::GetMenuBar(), id, after, text);
}

void LMainWindow::InsertMenuItemSeparator(int before)
{
    LCocoaMenuImpl::insertSeparatorBeforeCommand(LMainMenu::GetMenuBar(), before);
}

void LMainWindow::InsertMenuItemSeparator(int before, int)
{
    InsertMenuItemSeparator(before);
}

void LMainWindow::SetMenuItemToolTipText(int id, const char* text)
{
    LCocoaMenuImpl::setItemToolTip(LMainMenu::GetMenuBar(), id, text);
}

// Every window of the program comes forward, the main window last so that it ends on top.
void LMainWindowPresentAll()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* main = LMainWindow::pInstance ? LMainWindow::pInstance->pNativeWindow : nullptr;
    for (GList* l = windows; l; l = l->next) {
        GtkWidget* window = GTK_WIDGET(l->data);
        // Hidden windows are skipped because gtk_window_present would show them, and popup windows
        // such as menus and tooltips because they are not of the toplevel type.
        if (window != main && gtk_widget_get_visible(window) && gtk_widget_is_toplevel(window) &&
            gtk_window_get_window_type(GTK_WINDOW(window)) == GTK_WINDOW_TOPLEVEL)
            gtk_window_present(GTK_WINDOW(window));
    }
    // Frees the list only; the windows in it belong to GTK.
    g_list_free(windows);
    if (main && gtk_widget_get_visible(main)) gtk_window_present(GTK_WINDOW(main));
}

void LMainWindowMenuServicesSet(LMainWindowServices& services)
{
    services.addApplicationMenuItems = [](LMainWindow& window) { window.AddApplicationMenuItems(); };
    services.recentFileListLoad = [](LMainWindow& window) { window.RecentFileListLoad(); };
    // The qualified name calls the LRecentFileList version directly, without virtual dispatch to
    // an override.
    services.recentFileOpen = [](LMainWindow& window, int index) { window.LRecentFileList::EvRecentFileOpen(index); };
}

// Does nothing unless the window has a GtkHeaderBar as its title bar; the menu bar then stays
// where it is. Repeated calls are harmless, as a bar already in place returns early.
void LMainWindow::PlaceMenuBarInTitleBar()
{
    GtkWidget* bar = LMainMenu::GetMenuBar();
    if (!bar || !pNativeWindow || !GTK_IS_WINDOW(pNativeWindow)) return;
    GtkWidget* title = gtk_window_get_titlebar(GTK_WINDOW(pNativeWindow));
    if (!title || !GTK_IS_HEADER_BAR(title)) return;
    if (GtkWidget* parent = gtk_widget_get_parent(bar)) {
        if (parent == title) return;
        // A GTK widget has one parent at a time, so the bar must leave the old container before it
        // is packed.
        gtk_container_remove(GTK_CONTAINER(parent), bar);
    }
    gtk_header_bar_pack_start(GTK_HEADER_BAR(title), bar);
    // Packing puts the bar after children already at the start; position 0 moves it ahead of them.
    gtk_container_child_set(GTK_CONTAINER(title), bar, "position", 0, nullptr);
    gtk_widget_show(bar);
}

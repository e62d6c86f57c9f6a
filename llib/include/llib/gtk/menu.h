// Menus: native menus (GTK menu shells) whose items are addressed by command id, the item's
// tag. LCocoaMenuImpl does every operation on a native menu and is the action of every item:
// a chosen item becomes Command(id, 0) for the window bound to its menu. LCocoaMenu is a
// handle to one native menu, LPopupMenu the same used as a context menu, LMainMenu the
// application's main menu (a menu bar) with the count that greys it out during modal runs.
// Main thread only.
#pragma once

#include <cstddef>

#include "llib/gtk/keys.h"
#include "llib/gtk/window.h"

struct _GPtrArray;
typedef struct _GPtrArray GPtrArray;

class LPaintControl;
class LGuiCocoaImage;

// One entry of a menu table read by LMenuAdd.
//   command > 0: an item sending it; -1 with text: opens a submenu; -1 without text: closes
//   the current one; 0 without text: a separator; <= -2 with text: an item sending -command,
//   shown without image. Other entries are skipped.
struct LMenuItem {
    int command;
    const char* text;  // "&" markers and everything from a tab on are dropped
    int imageId;       // resource picture shown left of the item when > 0
};

// Modifier masks of a key equivalent.
constexpr unsigned long kLMenuModifierShift = 0x20000;
constexpr unsigned long kLMenuModifierControl = 0x40000;  // the Super key
constexpr unsigned long kLMenuModifierOption = 0x80000;   // the Alt key
constexpr unsigned long kLMenuModifierCommand = 0x100000; // the Ctrl key

// Copies a caption into out (260 bytes) without single "&" markers ("&&" gives "&"); a null
// caption gives "". Always terminated, never half a character at the end.
void LStripAmpersand(char* out, const char* caption);
// LStripAmpersand, then cut at the first tab character.
void LPrepareForMenuItem(char* out, const char* text);

class LCocoaMenuImpl {
public:
    // A new menu with the prepared title; the caller owns the returned reference. The window
    // is not used.
    static GtkWidget* createMenu(const char* title, LWindow* window);
    // A new item (not yet in a menu): tag = command, enabled, no key equivalent. A negative
    // command gives tag -1 and an item that fires nothing.
    static GtkWidget* createItem(int command, const char* title);

    static GtkWidget* addItem(GtkWidget* menu, int command, const char* title);
    static GtkWidget* addItem(GtkWidget* menu, int command, const char* title, LKey shortcut);
    static GtkWidget* insertItem(GtkWidget* menu, int command, int index, const char* title);
    // Into the menu of the first item with the reference command, just before / after it;
    // returns the reference item, null when there is none.
    static GtkWidget* insertItemBeforeCommand(GtkWidget* menu, int command, int beforeCommand, const char* title);
    static GtkWidget* insertItemAfterCommand(GtkWidget* menu, int command, int afterCommand, const char* title);
    static void addSeparator(GtkWidget* menu);
    static void insertSeparator(GtkWidget* menu, int index);
    static void insertSeparatorBeforeCommand(GtkWidget* menu, int command);

    // Appends an item holding subMenu (tag -1); a submenu that already has a parent item is
    // copied first. Returns the holder.
    static GtkWidget* addSubmenu(GtkWidget* menu, const char* title, GtkWidget* subMenu);
    // Attaches subMenu (copied when it has a parent) to the first item with command and gives
    // it that item's title; the item, or null.
    static GtkWidget* addSubmenuToCommand(GtkWidget* menu, int command, GtkWidget* subMenu);
    static void removeSubmenu(GtkWidget* menu, GtkWidget* subMenu);
    static void removeSubmenu(GtkWidget* menu, const char* title);
    // Removes every item with command anywhere in the tree; true when one was found.
    static bool removeItem(GtkWidget* menu, int command);
    static void deleteItem(GtkWidget* menu, int command);

    static void setTitle(GtkWidget* menu, const char* title);
    static void getTitle(GtkWidget* menu, char* outputTitle /* 260 bytes */);
    static int getItemCount(GtkWidget* menu);
    static void clearMenu(GtkWidget* menu);
    static void setItemTitle(GtkWidget* menu, int command, const char* title);
    static void setItemTitleAtIndex(GtkWidget* menu, int index, const char* title);
    [[nodiscard]] static bool getItemTitle(GtkWidget* menu, int command, char* outputTitle /* 260 bytes */);
    [[nodiscard]] static bool getItemTitleAtIndex(GtkWidget* menu, int index, char* outputTitle /* 260 bytes */);
    // Images of one item (null removes); the checked / unchecked pair replaces the plain one
    // by the state.
    static void setItemImage(GtkWidget* item, const LGuiCocoaImage* image);
    static void setItemImage(GtkWidget* item, const LGuiCocoaImage* checkedImage, const LGuiCocoaImage* uncheckedImage);
    static void setItemImage(GtkWidget* menu, int command, const LGuiCocoaImage* image);
    static void setItemToolTip(GtkWidget* menu, int command, const char* tooltipText);

    // The key equivalent (UTF-8, 8 bytes) and the modifier mask of a key.
    static void getKeyEquivalentForLKey(LKey key, char* keyEquivalent, unsigned long& modifierMask);
    static void setItemShortcut(GtkWidget* menu, int command, LKey shortcut);

    static void enableItem(GtkWidget* menu, int command, bool isEnabled);
    static void showItem(GtkWidget* menu, int command, bool isVisible);
    static bool isItemEnabled(GtkWidget* menu, int command);
    // The direct items of one menu, not their submenus.
    static void enableItems(GtkWidget* menu, bool isEnabled);
    static void checkItem(GtkWidget* menu, int command, bool isChecked);

    static GtkWidget* getSubmenu(GtkWidget* menu, int index);
    static int getSubmenuIndex(GtkWidget* menu, int command);
    static GtkWidget* getSubmenu(GtkWidget* menu, const char* title);
    // Every item with command, depth first through submenus (GtkWidget pointers, not
    // referenced); nothing for -1 or a null array.
    static void findItems(GtkWidget* menu, int command, GPtrArray* menuItems);
    static GtkWidget* findFirstItem(GtkWidget* menu, int command);

    // The action of every item.
    static void handleItemClick(GtkWidget* item);

    static void setCurrentPopupMenuWindow(LWindow* window);
    static LWindow* currentPopupMenuWindow();
    static void setCurrentPopupMenuPaintControl(LPaintControl* control);
    static LPaintControl* currentPopupMenuPaintControl();
    // Items stay usable while a modal run is on.
    static bool worksWhenModal() { return true; }

    // --- What an item shows ---

    // The item's key equivalent ("" when none) and modifier mask.
    static void getItemKeyEquivalent(GtkWidget* item, char* keyEquivalent /* 8 bytes */, unsigned long& modifierMask);
    // The shortcut text drawn beside the item ("Ctrl+Shift+O"; "" when none), 260 bytes.
    static void getItemShortcutLabel(GtkWidget* item, char* output);
    // The GDK key value and modifier state the item's shortcut stands for; false when none.
    static bool getItemAccelerator(GtkWidget* item, unsigned int& keyval, unsigned int& gdkModifiers);
    static bool isItemChecked(GtkWidget* item);
    static bool itemHasImage(GtkWidget* item);
    // The menu an item lies in, or null.
    static GtkWidget* getItemMenu(GtkWidget* item);
};

// A handle to one native menu, bound to a window, with an optional shortcut table.
class LCocoaMenu {
public:
    LCocoaMenu() = default;
    ~LCocoaMenu();
    LCocoaMenu(const LCocoaMenu&) = delete;
    LCocoaMenu& operator=(const LCocoaMenu&) = delete;

    // A new native menu bound to window (which may be null).
    void Create(LWindow* window, const char* title);
    // With the shortcut the table has for id, else plain.
    void AppendMenuItem(int id, const char* text);
    // A key of value 0 falls back to AppendMenuItem.
    void AppendMenuItemWithShortcut(int id, const char* text, LKey key);
    void AppendMenuSeparator();
    // Appends popup's menu as a submenu; this menu's window becomes the current popup window.
    void AppendSubMenu(LCocoaMenu& popup, const char* title);
    void EnableMenuItem(int id, bool on);
    void CheckMenuItem(int id, bool on);
    // "Help" on the main menu gives the application's help menu when one is set; this menu's
    // own title gives this menu; else the submenu of the first direct item with the caption.
    GtkWidget* GetMenuByCaption(const char* caption) const;
    void Release();

    GtkWidget* hMenu = nullptr;                  // owned reference
    LWindow* pWindow = nullptr;                  // not owned
    const LKeyToCommandMap* pKeyMap = nullptr;   // not owned
    unsigned long nKeyMapCount = 0;
};

// A context menu: created, filled, shown (until it closes) and released by its owner.
class LPopupMenu : public LCocoaMenu {
public:
    // point: in view's coordinates (points, top-left), or screen points when isScreenPoint.
    // Returns when the menu has closed; a chosen item's command has been delivered by then.
    void ShowPopupMenu(LWindow* window, GtkWidget* view, LCocoaPoint point, bool isScreenPoint);

    // Where a menu of the given size opens for a requested screen point: at least 10 points
    // inside the screen frame, hanging down from the point.
    static LCocoaPoint PlaceInsideScreen(LCocoaPoint point, double menuWidth, double menuHeight, const LCocoaRect& screen);
};

class LMainMenu {
public:
    // The application's main menu (a menu bar) with the main window (LMainWindow::pInstance)
    // as its window.
    static LCocoaMenu theMainMenu;
    // Modal sessions that have greyed out the main menu.
    static unsigned int uRefCount;
    // Submenu depth while LMenuAdd runs.
    static int iChild;
    // The application's help menu, or null.
    static GtkWidget* pHelpMenu;

    // The menu becomes the main menu (a plain menu's items move into a new menu bar); the
    // previous one is released. The main window places the bar (GetMenuBar) in its window.
    static void SetMainMenu(GtkWidget* menu);
    static GtkWidget* GetMenuBar() { return theMainMenu.hMenu; }
    static void SetHelpMenu(GtkWidget* menu);
    // A modal run begins: raises the count when a main menu exists, greying out the bar when
    // it becomes 1.
    static void DisableMenus();
    // Lowers a non-zero count; at 0 the bar is enabled again.
    static void EnableMenus();
    // ids end with 0.
    static void EnableMenuItemList(const int* ids, bool on);
    static void EnableMenuItemRange(int first, int last, bool on);
    // Unchecks first..last, then checks id (also outside the range).
    static void CheckMenuItem(int first, int last, int id);
    static void CheckMenuRadioItem(int first, int last, int id);
    static void SetMenuShortcut(int id, const LKeyToCommandMap* map, unsigned long count);
    // popup's menu becomes the submenu of the main-menu item id; it and its submenus deliver
    // to mainWindow.
    static void SetSubMenuFromMainWindow(LWindow* mainWindow, int id, LCocoaMenu& popup);
};

// Adds the entry at index (an item, or a whole submenu up to its closing entry) and returns
// the index of the next unread entry.
int LMenuAdd(LCocoaMenu& menu, const LMenuItem* items, int index, int count, const LKeyToCommandMap* map,
             unsigned long mapCount);
// Adds consecutive entries of one level; index ends just past the closing entry.
void LMenuAddItems(LCocoaMenu& menu, const LMenuItem* items, int& index, int count, const LKeyToCommandMap* map,
                   unsigned long mapCount);
void LMenuAddItem(LCocoaMenu& menu, int id, const char* text, const LKeyToCommandMap* map, unsigned long mapCount,
                  int imageId);

struct LMainWindowServices;
// Fills the menu and recent-file entries of the main window's services.
void LMainWindowMenuServicesSet(LMainWindowServices& services);
// Every window of the program comes forward, the main window last.
void LMainWindowPresentAll();

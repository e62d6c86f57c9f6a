// Pull-down lists: a button showing the chosen entry that opens a menu of entries. Entries are
// addressed by their index (0-based, separators not counted); each carries a data value.
#pragma once

#include <cstdint>

#include "llib/gtk/window.h"

class LGuiCocoaImage;
class LKey;

// Command keys of the list (LCocoaViewCategory::setCommandId); losing the keyboard focus sends
// the one of "keyCmdTextFocusLost".
extern const char* const keyCmdPDLDropDown;        // the menu opens
extern const char* const keyCmdPDLDropDownClosed;  // the menu closes

constexpr uint64_t kLPullDownNoData = ~uint64_t(0);

// A window's status bar (kAssociatedStatusBarKey on the window's view) sees every choice in the
// window's pull-down lists, through LStatusBar::EvPullDownListMenuItemSelected, before the
// command goes out.

// The list view (a GtkMenuButton). Calls with an index that names no entry do nothing or
// answer -1, 0, "" or false.
bool LIsCocoaPullDownListImpl(GtkWidget* view);
GtkWidget* LCocoaPullDownListImplNew(double x, double y, double w, double h, LMacWindow* window);
// The tag becomes id.
void LCocoaPullDownListImplSetID(GtkWidget* view, int id);
// Each answers the new entry's index, or -1.
int LCocoaPullDownListImplAddItem(GtkWidget* view, const char* title);
int LCocoaPullDownListImplAddItemWithData(GtkWidget* view, const char* title, uint64_t data);
int LCocoaPullDownListImplAddItemWithImage(GtkWidget* view, const char* title, const LGuiCocoaImage& image,
                                           uint64_t data);
// The title drawn in the named font at the system size (lists of fonts).
int LCocoaPullDownListImplAddItemWithFont(GtkWidget* view, const char* title, const char* fontName);
// Before the entry with the index (appended when there is none). An entry of the same title
// is replaced; the indices stay without gaps. Answers the new entry's index.
int LCocoaPullDownListImplInsertItem(GtkWidget* view, const char* title, int index);
void LCocoaPullDownListImplAddItemSeparator(GtkWidget* view);
// After the entry with the index.
void LCocoaPullDownListImplInsertItemSeparatorAtIndex(GtkWidget* view, int index);
void LCocoaPullDownListImplClearSeparators(GtkWidget* view);
void LCocoaPullDownListImplDeleteItemAtIndex(GtkWidget* view, int index);
// Every menu item, the title item too.
void LCocoaPullDownListImplDeleteAllItems(GtkWidget* view);
int LCocoaPullDownListImplFindItem(GtkWidget* view, const char* title);
int LCocoaPullDownListImplFindItemWithData(GtkWidget* view, uint64_t data);
void LCocoaPullDownListImplSetItemData(GtkWidget* view, uint64_t data, int index);
uint64_t LCocoaPullDownListImplGetItemDataAtIndex(GtkWidget* view, int index);
void LCocoaPullDownListImplSetItemKey(GtkWidget* view, LKey key, int index);
// The shortcut shown at the entry: GDK key value and modifier mask; false without one.
bool LCocoaPullDownListImplGetItemKey(GtkWidget* view, int index, unsigned int& keyval, unsigned int& mods);
// 260-byte buffer.
void LCocoaPullDownListImplGetItemTitleAtIndex(GtkWidget* view, int index, char* buffer);
// The title the button shows, into a 260-byte buffer.
void LCocoaPullDownListImplGetButtonTitle(GtkWidget* view, char* buffer);
void LCocoaPullDownListImplUpdateTitle(GtkWidget* view);
// -1 chooses nothing.
void LCocoaPullDownListImplSelectAtIndex(GtkWidget* view, int index);
// The first entry of the title, else entry 0.
void LCocoaPullDownListImplSelectWithTitle(GtkWidget* view, const char* title);
int LCocoaPullDownListImplGetSelectedItem(GtkWidget* view);
void LCocoaPullDownListImplGetSelectedItemTitle(GtkWidget* view, char* buffer);
int LCocoaPullDownListImplGetItemCount(GtkWidget* view);
// The entry that carries the check mark, or -1.
int LCocoaPullDownListImplGetMarkedItem(GtkWidget* view);
void LCocoaPullDownListImplEnableItemAtIndex(GtkWidget* view, int index, bool enable);
void LCocoaPullDownListImplEnableAllItems(GtkWidget* view, bool enable);
bool LCocoaPullDownListImplIsItemAtIndexEnabled(GtkWidget* view, int index);
int LCocoaPullDownListImplSelectionChangeCommand(GtkWidget* view);
void LCocoaPullDownListImplSetSelectionChangeCommand(GtkWidget* view, int command);
// The menu, and the menu item of an entry (null when there is none).
GtkWidget* LCocoaPullDownListImplGetMenu(GtkWidget* view);
GtkWidget* LCocoaPullDownListImplGetMenuItem(GtkWidget* view, int index);
bool LCocoaPullDownListImplIsMenuOpen(GtkWidget* view);

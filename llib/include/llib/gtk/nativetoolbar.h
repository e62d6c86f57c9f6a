// The window's own toolbar: a row of picture buttons with captions at the top of the window's
// content view, built from the same item records as the tabbed toolbar. Separators (kind 6) and
// flexible spaces (kind 5) come from the toolkit; drop-down kinds get a button with an arrow
// (split: the arrow part sends the drop-down command; whole: every click does); check kinds
// fill their background while on. Clicks go to the window as commands. Main thread only.
#pragma once

#include <cstdint>

#include "llib/gtk/toolbar.h"
#include "llib/gtk/window.h"

class LCocoaToolbarItemImpl;

// The key the window's view keeps its toolbar under.
extern const char* const kLCocoaToolbarKey;

class LCocoaToolbarImpl {
public:
    // initWithWindow:toolbarID:; the toolbar is kept on the window's view.
    LCocoaToolbarImpl(LMacWindow& window, const char* toolbarID);
    ~LCocoaToolbarImpl();
    LCocoaToolbarImpl(const LCocoaToolbarImpl&) = delete;
    LCocoaToolbarImpl& operator=(const LCocoaToolbarImpl&) = delete;

    // The records stay the caller's.
    void setItems(const LToolBar::ToolBarItem* records, int count);
    // Puts the toolbar on the window and makes one item per record, in order.
    void createItems();
    void showToolbar(bool show);
    bool isToolbarVisible() const;
    void resetItems();
    void destroyToolbar();

    // By command.
    void enableItem(int command, bool enable);
    bool isItemEnabled(int command) const;
    // Hiding removes the item; showing puts it back at its place among the records.
    void showItem(int command, bool visible);
    bool isItemVisible(int command) const;
    void setItemLabel(int command, const char* label);
    void setItemTooltip(int command, const char* tooltip);
    void setItemIcon(int command, int icon);
    void selectItem(int command, bool selected);
    bool isItemSelected(int command) const;
    void setDropDownCommand(int command, int dropDownCommand);
    // The item's identifier: the toolbar's, then "_<text>_<command>".
    void getItemIdentifier(int index, char* out /* 260 bytes */) const;
    // Sends the item's command (the drop-down command for a split button's arrow).
    void handleItemClick(LCocoaToolbarItemImpl& item);

    LCocoaToolbarItemImpl* FindItem(int command) const;
    // The toolkit's widget of record i: an item, a separator or a space; null when removed.
    GtkWidget* ToolItemAt(int index) const;
    // The item object of record i, null for separators and spaces.
    LCocoaToolbarItemImpl* ItemAt(int index) const;

    LMacWindow* pWindow = nullptr;     // not owned
    GtkWidget* pToolbar = nullptr;     // referenced
    char szToolbarID[260] = {};
    const LToolBar::ToolBarItem* pRecords = nullptr;  // not owned
    int nRecords = 0;

private:
    struct Slot {
        GtkWidget* tool = nullptr;  // referenced while set
        LCocoaToolbarItemImpl* item = nullptr;  // owned
        bool shown = false;
    };
    void CreateItem(int index);
    void InsertSlot(int index);
    Slot* pSlots = nullptr;  // owned, one per record
};

// One button of the toolbar: its record, command, caption, icon and the drop-down state.
class LCocoaToolbarItemImpl {
public:
    LCocoaToolbarItemImpl(LCocoaToolbarImpl& owner, const LToolBar::ToolBarItem& record);
    ~LCocoaToolbarItemImpl();

    void setItemString(const char* text);
    void setIconID(int icon);
    void setEnabled(bool enabled);
    bool isDropDown() const;
    bool isDropDownWhole() const;
    bool isCheck() const;
    // The base width in points: 48, 58 for a whole and 65 for a split drop-down button.
    int BaseWidth() const;
    // What a press at x (points of the button) means: true for the arrow.
    bool IsArrowAt(double x) const;

    LCocoaToolbarImpl* pOwner = nullptr;
    const LToolBar::ToolBarItem* pRecord = nullptr;
    GtkWidget* pTool = nullptr;    // the GtkToolItem
    GtkWidget* pButton = nullptr;  // the drawn button
    GtkWidget* pLabel = nullptr;
    int commandID = -1;
    int iconID = -1;
    int dropDownCommand = -1;
    bool enabled = true;
    bool selected = false;
    bool clicked = false;
    bool arrowClicked = false;
    bool darkMode = false;
    double width = 48;  // points
    struct Images;
    Images* pImages = nullptr;  // owned
};

// The height in pixels of the toolbar of the window of view; 0 without one or while hidden.
int LToolBarGetHeight(GtkWidget* view);
// Command 9500: hides a shown toolbar and shows a hidden one.
void LToolBarToggle(GtkWidget* view);

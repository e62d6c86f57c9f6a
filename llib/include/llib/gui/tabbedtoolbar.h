// The tabbed ribbon toolbar of the main window: a row of tabs with, under it, the buttons of the
// current tab, a help button and the share-link bar in the tab row, and an overflow menu for
// the buttons that do not fit. The application describes it with static tables and addresses
// every button by its command id. Clicks come back to the window as commands: tab changes are
// sent at once, buttons, drop-downs and menu choices are posted. Main thread only.
#pragma once

#include <cstdint>

#include "llib/gtk/toolbar.h"

class LWindow;
class LMacWindow;
class LTabbedToolBarPrivate;
struct LKeyToCommandMap;

// The key a window's view carries its tabbed toolbar under.
extern const char* const kTabbedToolbarKey;

// One tab of the caller's table; the table ends with a record whose name is null.
struct LTabbedToolBarTab {
    int32_t command;  // sent to the window when the tab becomes current
    const char* name;
    LToolBar::ToolBarItem* items;  // not owned
    int32_t count;
};

// Commands of the ribbon's own buttons.
enum : int {
    kCmdTabbedToolBarRelatedPrograms = 98,
};

class LTabbedToolBar {
public:
    LTabbedToolBar();
    virtual ~LTabbedToolBar();
    LTabbedToolBar(const LTabbedToolBar&) = delete;
    LTabbedToolBar& operator=(const LTabbedToolBar&) = delete;

    // Builds the tabs, adds the paint control of controlId to the window and records this
    // toolbar on the window's view; keys (may be null) give the buttons their shortcuts.
    void TabbedToolBarInit(LWindow& window, const LTabbedToolBarTab* tabs, const LKeyToCommandMap* keys,
                           unsigned long keyCount, int controlId);
    // The implementation goes with the toolbar.
    void TabbedToolBarDestroy() {}
    void TabbedToolBarInitShortCutKeys(const LKeyToCommandMap* keys, unsigned long count);

    // Tab row plus button area, in pixels (75 until the first init).
    int GetTabbedToolBarHeight() const;
    // 1 for the caller's first tab.
    int GetCurrentTab() const;
    // 0 is ignored (the control still repaints).
    void SetTabToolBarCurSel(int index);

    // Greying changes the look only: a click on a greyed button still posts its command.
    void EnableToolBarItem(int command, bool enable);
    [[nodiscard]] bool IsToolBarItemEnabled(int command) const;
    void SetToolBarItemTip(int command, const char* tip);
    // A radio button cannot be unchecked; checking one unchecks the other of its tab.
    void SetToolBarItemCheck(int command, bool checked);
    void SetToolBarItemImage(int command, int imageId);
    // The arrow part of a split button posts dropDownCommand; every matching item is set.
    void HandleToolBarItemDropdown(LWindow& window, int command, int dropDownCommand);
    void HandleToolBarItemDropdownWhole(LWindow& window, int command);
    // Shows text in the window's bubble tip under every item of the current tab with command.
    void TabbedToolBarBubbleTipRun(int command, const char* text, const char* extra);
    // The first item of the current tab with command, in window pixels; false when none.
    [[nodiscard]] bool GetTabbedToolBarControlBounds(int command, int& x, int& y, int& w, int& h) const;
    // Places the control at (0, top) with width and the toolbar's height; top grows by it.
    void TabbedToolBarLayout(int& top, int& width, int& extra);

    // The owner's tooltip for a command (a 260-byte buffer); false: the button's own tip.
    virtual bool TabbedToolBarToolTipGet(char* buffer, int command);

    // The window's scale factor changed: the toolbar recorded on its view measures again.
    static void EvScaleFactorChange(LMacWindow& window);
    // The toolbar recorded on a window's view, or null.
    static LTabbedToolBar* GetFromWindow(LMacWindow& window);

    LTabbedToolBarPrivate* pImpl;  // owned
};

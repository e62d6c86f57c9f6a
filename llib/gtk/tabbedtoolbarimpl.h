// The tabbed toolbar's implementation: its model of tabs and items, the sizes and colours of
// its layout, and the paint control that lays out, paints and takes the mouse.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gui/darktheme.h"
#include "llib/gui/font.h"
#include "llib/gui/guiimage.h"
#include "llib/gui/sharelinkbar.h"
#include "llib/gui/tabbedtoolbar.h"

struct _GSource;
typedef struct _GSource GSource;

// Type mask bits of an item.
enum : int32_t {
    TypeMaskButton = 1,
    TypeMaskCheck = 2,
    TypeMaskRadio = 4,
    TypeMaskDropDown = 8,
    TypeMaskDropDownWhole = 16,
    TypeMaskSeparator = 32,
    TypeMaskSpacer = 64,
};

// A pen: the colour of the item's hot and menu-open frames.
struct LGuiPen {
    int32_t style = 0;
    LGuiColor colour;
    int32_t width = 1;
};

// Loads a numbered picture with its twice-as-fine rendering when there is one, and builds the
// disabled and pressed looks; false when there is no picture of that number.
bool LTabbedToolBarLoadPicture(LGuiBitmapEnabledDisabled& bitmap, int number);

class LToolBarItemInternal {
public:
    static int32_t TypeMaskGetFromItem(const LToolBar::ToolBarItem& item);
    // Texts are cut at 259 bytes (never inside a character); null gives "".
    void SetValues(int32_t command, int16_t image, const char* text, const char* tip, int32_t typeMask, bool hidden,
                   bool chevron);

    bool IsSeparatorOrSpacer() const { return (typeMask & (TypeMaskSeparator | TypeMaskSpacer)) != 0; }
    bool HasArrow() const { return (typeMask & (TypeMaskDropDown | TypeMaskDropDownWhole)) != 0; }
    bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }

    int32_t command = 0;
    int32_t dropDownCommand = 0;
    int16_t imageId = 0;
    char text[260] = {};
    char tip[260] = {};
    int32_t x = 0, width = 0, y = 0, height = 0;
    LGuiBitmapEnabledDisabled image;
    bool imageTried = false;  // the load was attempted since the last image change
    int32_t typeMask = 0;
    bool hot = false;
    bool pressed = false;
    bool menuOpen = false;
    bool tipShown = false;
    bool drawn = false;
    bool hidden = false;
    bool chevron = false;
    bool clicked = false;
    bool checked = false;
    bool greyed = false;
    LKey shortcut;
    char shortcutDescription[260] = {};
    LGuiPen framePen;
};

class LTabbedToolBarTabInternal {
public:
    int32_t command = 0;
    char name[260] = {};
    bool hasName = false;  // false for the end entry
    LVector<LToolBarItemInternal> items;
    int32_t itemCount = 0;
    int32_t x = 0;
    int32_t width = 0;
    int32_t shrink = 0;
    bool notSelectable = false;
    bool ownsName = true;
};

// What the ribbon measures for the window's scale factor.
struct LTabbedToolBarSizes {
    int32_t tabRowHeight = 25;
    int32_t tabTopMargin = 2;
    int32_t tabHeight = 23;
    int32_t minimumTabWidth = 74;
    int32_t tabGap = 4;
    int32_t buttonAreaHeight = 50;
    int32_t iconSize = 32;
    double scale = 1;
};

// The fixed colours of one look.
struct LTabbedToolBarColours {
    LGuiColor tabRowBackground, tabRowLine, separator, currentOutline, currentFill, hotOutline, hotFill, tabCaption;
    LGuiColor areaTop, areaBottom, areaLine, greyedCaption;
};

class LTabbedToolBarPrivate : public LPaintControlPrePaint {
public:
    explicit LTabbedToolBarPrivate(LTabbedToolBar& facade);
    ~LTabbedToolBarPrivate() override;
    // Lets go of the window: timer, capture, the paint control and the view's record.
    void LeaveWindow();
    static void WindowDestroyed(const char* name, void* object, void* self);

    // --- Model ---
    void Init(LWindow& window, const LTabbedToolBarTab* tabs, const LKeyToCommandMap* keys, unsigned long keyCount,
              int controlId);
    void InitShortCutKeys(const LKeyToCommandMap* keys, unsigned long count);
    // The first item with command in tab or a later one; false when none.
    bool GetCommandIndex(int command, int& tab, int& item) const;
    void TabToolBarUpdate(int index);
    void HideToolBarItem(int command, bool hide);
    void ShareLinkBarHide();
    void ShareLinkBarShow();
    bool IsTabSelectable(int index) const;
    int TabCount() const;  // entries before the end entry
    LTabbedToolBarTabInternal* CurrentTab();
    void UpdateItem(const LToolBarItemInternal& item);

    // --- Layout and painting ---
    void UpdateToolBarSizes();
    // The sizes and fonts for a scale factor s.
    void UpdateToolBarSizesForScale(double s);
    int ToolBarHeight() const { return sizes.tabRowHeight + sizes.buttonAreaHeight; }
    void Prepaint(LPaintContext& ctx) override;
    int HelpSize() const;
    int HelpGap() const;
    void HelpRect(int& x, int& y, int& side) const;
    float CaptionWidth(LPaintContext& ctx, const char* text, const LGuiFont& font) const;
    int TabWidth(LPaintContext& ctx, const LTabbedToolBarTabInternal& tab);
    int TabsWidth(LPaintContext& ctx);
    void FitTabs(LPaintContext& ctx);
    void DrawTab(LPaintContext& ctx, LTabbedToolBarTabInternal& tab, int index, int& nextX);
    void MeasureToolbarButton(LPaintContext& ctx, LToolBarItemInternal& item, bool fromRight, int& x);
    void LayoutToolbar(LPaintContext& ctx, LTabbedToolBarTabInternal& tab);
    void DrawToolbar(LPaintContext& ctx, LTabbedToolBarTabInternal& tab);
    void DrawButton(LPaintContext& ctx, LToolBarItemInternal& item);
    bool LoadItemImage(LToolBarItemInternal& item);
    void SystemColours(LGuiColor& controlText, LGuiColor& controlBackground) const;
    bool IsDark() const;

    // --- Interaction ---
    void EvLButtonDown(int x, int y) override;
    void EvDoubleClick(int x, int y) override { EvLButtonDown(x, y); }
    void EvLButtonUp(int x, int y) override;
    void EvMouseMove(int x, int y) override;
    void EvMouseOut() override;
    void EvRButtonDown(int x, int y) override;
    void EvSize() override { Update(); }
    void PaintControlCommand(int, int) override {}
    bool InButtonArea(int y) const;
    bool IsSplitArrowPart(const LToolBarItemInternal& item, int x) const;
    void OpenPopupMenu(int x, int y);
    void DepressToolbarButton(int x, int y);
    void SetToolTip(const char* text, const LKey* key);
    void RemoveToolTip();
    void ArmResetTimer();
    void EvResetTimer();
    static void ResetTimerAction(GSource* timer, void* self);
    // Fills menu with the current tab's undrawn items; the number of entries.
    int BuildChevronMenu(LPopupMenu& menu);
    void ShowChevronMenu();
    bool HelpContains(int x, int y) const;

    LTabbedToolBar& owner;
    LWindow* pToolWindow = nullptr;  // not owned
    LVector<LTabbedToolBarTabInternal> tabs;
    int32_t controlId = 0;
    LTabbedToolBarColours colours;
    LGuiFont tabFont;
    LGuiFont buttonFont;
    int32_t currentTab = 1;
    int32_t hotTab = -1;
    int32_t pressedTab = -1;
    LTabbedToolBarSizes sizes;
    LGuiBitmapEnabledDisabled helpImage;
    bool helpHover = false;
    bool helpPressed = false;
    bool helpPressedLook = false;
    bool helpTipShown = false;
    LToolBarItemInternal* pCapturedItem = nullptr;  // not owned
    LToolBarShareLinkBar shareLinkBar;
    bool bShareLinkBarChoice = true;
    int32_t tabsWidth = 0;  // of the last paint
    GSource* pResetTimer = nullptr;  // owned
    pthread_mutex_t timerMutex;      // recursive
    int64_t lastChevronClose = 0;    // monotonic microseconds
    int32_t measureCalls = 0;        // text measurements since construction
    bool bInitialised = false;
    bool bLeftDown = false;          // between a left press and its release

    // How menus are shown (tests replace them): at a client point, right edge there; at the pointer.
    static void (*pShowMenuRightAligned)(LMacWindow& window, LPopupMenu& menu, const LPoint& point);
    static void (*pShowMenuAtPointer)(LMacWindow& window, LPopupMenu& menu);
};

// The document tab bar: a painted strip of tabs, each with a text, an optional superscript and
// a close button, followed by a new-tab button. Tabs wider than the strip scroll with two
// scroll buttons that repeat while held and then glide to a whole tab. User actions reach the
// owner window as commands. Main thread only; all coordinates are the bar's device pixels.
#pragma once

#include <cstdint>

#include <pthread.h>

#include "llib/gen/stringlong.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gtk/timers.h"
#include "llib/gui/brush.h"

class LGraphicsPath;
class LImageBufferPainter;
class LTabBar;

// Tag of the tab bar's own timer records.
struct LTabBarTimer {};

// A one-shot main-loop timer of the bar: arming an installed timer moves its fire time.
template <>
struct LTimerCallBack<LTabBarTimer> {
    LTimerCallBack(LTabBar& bar, int id);
    ~LTimerCallBack();
    LTimerCallBack(const LTimerCallBack&) = delete;
    LTimerCallBack& operator=(const LTimerCallBack&) = delete;

    void Set(unsigned int ms);
    void Stop();
    bool IsArmed();
    static void TimerAction(GSource* timer, void* record);

    LTabBar& bar;                 // not owned
    GSource* timer = nullptr;     // owned; null while none is installed
    pthread_mutex_t mutex;        // recursive; guards timer
    int id;
};

struct LTabRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// One tab. Texts are kept whole, whatever their length.
struct LTab {
    LTab* next = nullptr;                   // owned by the bar
    LStringLongTemplate<char> text;
    LStringLongTemplate<char> tooltip;      // shown while the tab is hot; empty: none
    LStringLongTemplate<char> superscript;  // empty: none
    uint64_t dataTag = 0;
    bool closable = true;
    LTabRect rcTab;
    LTabRect rcText;
    LTabRect rcSuperscript;
    LTabRect rcClose;
    int width = 0;
};

class LTabBar : public LPaintControlPrePaint {
public:
    LTabBar();
    // Stops both timers before the tabs are freed.
    ~LTabBar() override;

    void Init(LWindow& window, int id) override;
    void EvMouseOut() override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvRButtonUp(int x, int y) override;
    void EvRButtonDown(int x, int y) override;
    void EvMButtonUp(int x, int y) override;
    void EvMButtonDown(int x, int y) override;
    void EvDoubleClick(int x, int y) override;
    void EvSize() override;
    void Prepaint(LPaintContext& ctx) override;

    // --- Tabs ---
    // Appends an unselected, closable tab; sends nothing. Null when memory runs out.
    LTab* AddTab(const char* text, unsigned long dataTag);
    void RemoveTab(LTab& tab);
    void RemoveTabWithDataTag(unsigned long dataTag);
    void RemoveAllTabs();
    LTab* GetTabWithDataTag(unsigned long dataTag) const;
    LTab* GetTabAtIndex(unsigned index) const;
    void SelectTab(LTab& tab);
    void SelectTabWithDataTag(unsigned long dataTag);
    void SelectTabAtIndex(unsigned index);
    int GetSelectedTabIndex() const;
    // False, with the tab unchanged, when memory for the text runs out.
    bool SetTabText(LTab& tab, const char* text);
    bool SetTabSuperscriptText(LTab& tab, const char* text);
    bool SetTabSuperscriptTextAtIndex(unsigned index, const char* text);
    void ClearTabSuperscriptText(LTab& tab);
    void ClearTabSuperscriptTextAtIndex(unsigned index);
    void ShowCloseButtons(bool show);
    void ShowNewTabButton(bool show);

    // --- Geometry and scrolling ---
    void LayoutTabs();
    int GetTabWidth(const LTab& tab) const;
    int GetTabTextWidth(const char* text) const;
    int GetTabSuperscriptTextWidth(const char* text) const;
    int GetTextWidth(const char* text, const char* fontName, int sizePixels) const;
    int GetScrollingTabAreaRight() const;
    bool IsScrollingRequired() const;
    int GetMaxScrollOffset() const;
    bool CanScrollRight() const;
    bool IsTabScrolledOffscreenPartially(const LTab& tab) const;
    void ClampScrollOffset();
    void ScrollLeft();
    void ScrollRight();
    void ScrollLeftUpdate();
    void ScrollRightUpdate();
    void ScrollToShowTab(const LTab& tab);
    void ScrollToShowTabAnimated(const LTab& tab, int milliseconds);
    LTab* GetFirstVisibleTab(int margin) const;
    LTab* GetLastVisibleTab(int margin) const;
    // 1: the scroll repeat, 2: the snap animation.
    void EvTimer(int id);

    // --- Hit tests ---
    bool IsPointOverScrollButton(int x, int y) const;
    bool IsPointOverScrollButtonLeft(int x, int y) const;
    bool IsPointOverScrollButtonRight(int x, int y) const;
    LTab* MapPointToTab(int x, int y, bool includeScrollButtons) const;
    LTab* MapPointToTabCloseButton(int x, int y) const;
    bool IsPointInNewTabButton(int x, int y) const;

    // --- Painting ---
    void DrawTab(LPaintContext& ctx, const LTab& tab);
    void DrawSelectedTab(LPaintContext& ctx);
    void FillTabBackground(LPaintContext& ctx, const LTab& tab);
    void DrawTabText(LPaintContext& ctx, const LTab& tab);
    void DrawTabSuperscriptText(LPaintContext& ctx, const LTab& tab);
    void DrawTabCloseButton(LPaintContext& ctx, const LTab& tab);
    void DrawNewTabButton(LPaintContext& ctx);
    void DrawScrollButtons(LPaintContext& ctx);
    void GetTabOutline(LGraphicsPath& path, const LTab& tab, bool inset) const;
    void GetSelectedTabOutlinePath(LGraphicsPath& path) const;
    void GetScrollButtonPathLeft(LGraphicsPath& path, bool fill) const;
    void GetScrollButtonPathRight(LGraphicsPath& path, bool fill) const;
    static void GetCloseButtonPath(LGraphicsPath& path, float centreX, float centreY, float size);
    static void GetScrollArrowPath(LGraphicsPath& path, float size, float centreX, float centreY, bool left);
    LGuiColor GetTabTopColor(const LTab& tab) const;
    LGuiColor GetTabBottomColor(const LTab& tab) const;
    LGuiColor GetTextColor(const LTab& tab) const;
    LGuiColor GetTabTopColor() const;
    LGuiColor GetTabBottomColor() const;
    LGuiColor GetTabBottomSelectedColor() const;

    // --- State ---
    LWindow* pOwner = nullptr;  // not owned; receives the commands
    int nControlId = 0;
    LTab* pFirstTab = nullptr;       // owned list
    LTab* pSelectedTab = nullptr;    // the following tab pointers are not owned
    LTab* pHotTab = nullptr;
    LTab* pPressedTab = nullptr;
    LTab* pCloseRequestTab = nullptr;
    LTab* pContextTab = nullptr;
    bool bSelectedTabVisible = true;
    bool bCloseButtonsShown = false;
    LTab* pHotCloseTab = nullptr;
    LTab* pPressedCloseTab = nullptr;
    char szCloseTooltip[260] = "Close this tab";
    bool bMiddleClickCloses = false;
    bool bScrollLeftHot = false, bScrollRightHot = false;
    bool bScrollLeftHeld = false, bScrollRightHeld = false;
    bool bScrollLeftRepeat = false, bScrollRightRepeat = false;
    int iScrollOffset = 0;
    float fTextSizeFactor = 0;  // 0: 1.3
    int iAnimationStart = 0, iAnimationTarget = 0;
    uint64_t uAnimationSteps = 0, uAnimationStep = 0;
    LTimerCallBack<LTabBarTimer> repeatTimer;     // id 1
    LTimerCallBack<LTabBarTimer> animationTimer;  // id 2
    LTabRect rcNewTab;
    char szNewTabTooltip[260] = "Open a new tab";
    bool bNewTabShown = false, bNewTabHot = false, bNewTabPressed = false;
    bool bFixedTabWidth = false;
    int iFixedTabWidth = 0;
    uint16_t nPreSelectionCommand = 0, nSelectionCommand = 0, nCloseCommand = 0, nContextCommand = 0;
    uint16_t nNewTabCommand = 0, nNewTabControlCommand = 0;
    LKey closeShortcut;

private:
    // The owner's character width rounded; 0 without an owner.
    int Pad() const;
    void Repaint();
    void SendOwnerCommand(uint16_t id, bool evenZero);
    // Sets the control's tooltip; null or empty clears it.
    void SetTooltip(const char* text);
    void UpdateNewTabButton();
    bool DarkLook() const;
    bool Enabled() const;
    LGuiColor Background() const;
    LGuiColor ControlBackground() const;
    void SetTabFont(LPaintContext& ctx, int sizePixels) const;
    int TextPixels() const;
    int SuperscriptPixels() const;
    void StartSnapAfterRelease(bool left);
    int TotalTabWidth() const;
    bool SetTabField(LStringLongTemplate<char>& field, const char* text);
    void ScrollUpdate(bool left);
    void ClearPressedTabs();
    void DrawTabWithOutline(LPaintContext& ctx, const LTab& tab, const LGraphicsPath& outline);

    LImageBuffer* pMeasureImage = nullptr;          // owned; the text measuring painter's image
    LImageBufferPainter* pMeasurePainter = nullptr;  // owned
    const LGuiFont& TabFont(const char* name, int sizePixels) const;
    struct FontSlot {
        LGuiFont font;
        float factor = -1;
        char name[32] = "";
    };
    mutable FontSlot fontSlots[2];
    mutable int nextFontSlot = 0;
};

// The share-link bar: four small picture buttons in the tab row of the tabbed toolbar, just left
// of its help button, that share the product on social networks or open the maker's page, with
// a context menu holding the same actions and the choice to hide or show the bar. The bar is
// not a control: the toolbar places it, paints it and hands it the mouse; it answers commands,
// which the main window gives to LToolBarShareLinkBarOrButton::HandleCommand. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gtk/menu.h"
#include "llib/gui/guiimage.h"

class LPaintControlPrePaint;
class LPaintContext;
class LMainWindow;

// Commands of the bar and its menu.
enum : int {
    kCmdShareLinkBarHide = 9301,
    kCmdShareLinkBarShow = 9302,
    kCmdShareFacebook = 9310,
    kCmdShareTwitter = 9311,
    kCmdShareLinkedIn = 9316,
    kCmdLikeOnFacebook = 9320,
};

class LToolBarShareLinkBar {
public:
    struct sLinkButton {
        int32_t command = 0;
        int32_t x = 0;  // from the bar's right edge; negative
        int32_t y = 0;  // from the bar's top
        bool hover = false;
        bool pressed = false;
        bool pressedLook = false;
        LGuiBitmapEnabledDisabled image;
        char tooltip[260] = {};
    };

    LToolBarShareLinkBar();
    ~LToolBarShareLinkBar();
    LToolBarShareLinkBar(const LToolBarShareLinkBar&) = delete;
    LToolBarShareLinkBar& operator=(const LToolBarShareLinkBar&) = delete;

    // Creates the buttons (rightmost first) and fills the context menu.
    void Init(LPaintControlPrePaint& owner);
    // True when the bar needs repainting.
    bool EvMouseMove(int x, int y);
    // True when the press lies on the shown bar.
    bool EvLButtonDown(int x, int y);
    // The command of the button pressed and released over itself, else -1.
    int EvLButtonUp(int x, int y);
    // True when the point lies on the bar's area, shown or not.
    bool EvRButtonDown(int x, int y) const;
    void Draw(LPaintContext& ctx);
    // The hovered button's tip (260 bytes); the buffer is left alone when none is hovered.
    void GetToolTip(char* buffer) const;
    void GetCurrentButtonPosition(RECT& r) const;
    // The offsets follow a new backing scale factor.
    void UpdateButtonsLayout();

    // The button index under a point, -1 off the bar.
    int HitTest(int x, int y) const;
    int Step() const;
    int ButtonSize() const;
    // Shown or hidden by the user's choice or for lack of room: the menu's Hide and Show entries
    // follow, and the bar's rectangle repaints.
    void SetShown(bool shown);
    // The same without the repaint, for the toolbar's own paint.
    void SetShownQuiet(bool shown);
    // Repaints the bar's rectangle.
    void Update();

    LPopupMenu menu;
    LPaintControlPrePaint* pOwner = nullptr;  // not owned
    bool bShown = true;
    int32_t right = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t buttonCount = 0;
    int32_t hoverIndex = -1;
    int32_t lastTooltipIndex = -1;
    int32_t pressedIndex = -1;
    LVector<sLinkButton> buttons;  // index 0 is the rightmost
    double layoutScale = 1.0;
};

// The share addresses, built from the product's address (percent-encoded, without scheme) and
// the networks' hosts and application id kept in the settings. False (out "") when the command
// is not a share command or the address would not fit in size bytes: nothing is cut.
[[nodiscard]] bool LShareLinkAddress(int command, const char* productEncoded, char* out, size_t size);

class LToolBarShareLinkBarOrButton {
public:
    // Hides or shows the bar of the window's tabbed toolbar, or opens a share page; false when
    // the command is none of the bar's.
    static bool HandleCommand(LMainWindow& window, int command);
};

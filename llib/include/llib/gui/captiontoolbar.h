// The caption toolbar: a row of small picture buttons in a window's title bar, after the
// window's own buttons. Hovering shows the button's tip, with the command's shortcut, in a
// bubble tip; a click sends the command to the window. The toolbar is a painted control (id
// 900) whose view sits in the window's header bar, which it shares with the dark caption. The
// title bar can only be replaced before the window is first shown: Init afterwards does
// nothing. Main thread only.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gtk/window.h"
#include "llib/gui/guiimage.h"

class LCaptionToolbar;
class LCocoaTooltipImpl;
struct LKeyToCommandMap;

enum : int { kLCaptionToolbarId = 900 };

// Kept on the native window: the toolbar's control id and its view.
extern const char* const kLWindowCaptionToolbarIdKey;
extern const char* const kLWindowCaptionToolbarViewKey;

class LCaptionToolbarButton : public LPaintSurface {
public:
    // Images of the resource picture; the tip text is copied.
    LCaptionToolbarButton(LCaptionToolbar& owner, int imageId, int command, const char* tooltip);

    void Paint(LPaintContext& ctx, int x, int y);
    void PaintHot(LPaintContext& ctx, int x, int y);
    void PaintDown(LPaintContext& ctx, int x, int y);
    void EvMouseMove();
    void EvMouseOut();
    void EvLButtonUp();
    // Edges included.
    bool Contains(int px, int py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }

    LCaptionToolbarButton* next = nullptr;
    LWindow* window = nullptr;  // receives the command
    int32_t command = 0;
    bool hot = false;
    bool pressed = false;
    bool enabled = true;
    LGuiBitmapEnabledDisabled images;
    int32_t x = 0, y = 0, width = 0, height = 0;
    LStringLongTemplate<char> tooltip;
    LCaptionToolbar* toolbar = nullptr;

private:
    void DrawImage(LPaintContext& ctx, const LGuiCocoaImage& image, int ix, int iy);
};

class LCaptionToolbar : public LPaintControl {
public:
    LCaptionToolbar();
    ~LCaptionToolbar() override;

    // Puts the view into the window's title bar and binds the control to it.
    void Init(LWindow& window, const LKeyToCommandMap* map, unsigned long count);
    void AddButton(int imageId, int command, const char* tooltip);
    void EnableButton(int command, bool enable);

    void PaintCaptionToolbar(LPaintContext& ctx);
    void Paint(LPaintContext& ctx) override { PaintCaptionToolbar(ctx); }
    void EvMouseMove(int x, int y) override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void UpdateToolTip(LCaptionToolbarButton* button);
    void UpdateToolTip(const char* text, int command, const RECT& where);

    // The button of a command (the last added), null when none.
    LCaptionToolbarButton* FindButton(int command) const;
    int ButtonCount() const;
    double Scale() const;

    const LKeyToCommandMap* pShortcuts = nullptr;  // not owned
    unsigned long nShortcuts = 0;
    LWindow* pOwner = nullptr;  // not owned
    LCaptionToolbarButton* pFirstButton = nullptr;  // owned list
    LCaptionToolbarButton* pTipButton = nullptr;
    GtkWidget* pCaptionView = nullptr;  // referenced while set
    LCocoaTooltipImpl* pTip = nullptr;  // owned
};

// +[LCaptionToolbarCocoaView add:toWindow:]: the view in the window's header bar, the id and
// the view recorded on the native window; null when the window has no title bar that can take it.
GtkWidget* LCaptionToolbarCocoaViewAdd(int id, LWindow& window);
int LCaptionToolbarCocoaViewIdForWindow(const LMacWindow& window);
GtkWidget* LCaptionToolbarCocoaViewForWindow(const LMacWindow& window);
// Hides the window's caption toolbar (full screen) or shows it again.
void LCaptionToolbarShowForWindow(const LMacWindow& window, bool show);

// The info bar: a yellow strip (control 9599) that a window shows along its bottom edge, above
// its status bar, with a message, up to three command buttons and a close cross. Showing it
// grows the window by the bar's height where the screen allows, hiding it shrinks the window
// back. A click on a button hides the bar, then sends the button's command to the window.
// Texts are kept whole. Lengths are device pixels. Main thread only.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gtk/resizable.h"
#include "llib/gtk/window.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"

enum : int { kLInfoBarId = 9599 };

struct LInfoBarButton {
    LStringLongTemplate<char> text;  // empty: no button
    int32_t command = -1;
    bool enabled = true;
    RECT rect;
};

struct LInfoBarCloseButton {
    int32_t command = -1;
    RECT rect;
};

// The colours of the bar's buttons and background.
class LInfoBarPainter {
public:
    LGuiColor outlineEnabled{155 << 8, 138 << 8, 50 << 8};
    LGuiColor outlineDisabled{185 << 8, 173 << 8, 111 << 8};
    LGuiColor textEnabled{0, 0, 0};
    LGuiColor textDisabled{185 << 8, 173 << 8, 111 << 8};
    LGuiColor face{245 << 8, 245 << 8, 245 << 8};
    LGuiColor backgroundTop{255 << 8, 245 << 8, 131 << 8};
    LGuiColor backgroundBottom{250 << 8, 235 << 8, 62 << 8};
};

// What the bar does for any owner; LInfoBar<T> gives it the owner's relayout.
class LInfoBarBase : public LPaintControlPrePaint {
public:
    ~LInfoBarBase() override;

    // Adds control 9599 to the owner, binds the bar to it and hides it.
    void Init();
    // Null texts leave their buttons empty; commands of 0 or below are never sent.
    void Show(const char* message, const char* text1, int command1, const char* text2, int command2,
              const char* text3, int command3, int closeCommand);
    void Hide();
    // While shown: the bar at (x, height - H), width wide, and H taken off height.
    void Layout(int& x, int& y, int& width, int& height);
    // H while shown, else 0.
    int GetWindowHeightAjustment() const;
    // H = round(2.375 fh).
    int GetBarHeight() const;
    bool IsShown() const { return bShown; }

    void EvMouseOut() override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void Prepaint(LPaintContext& ctx) override;

    int MeasureCommandButtonWidth(LPaintContext& ctx, const char* text) const;
    // The command of the button under the point (buttons 1 to 3, then the cross), -1 none.
    int HitTest(int x, int y) const;

    LWindow* pOwnerWindow = nullptr;  // not owned
    LMacWindow::LToolTip tooltip;
    bool bShown = false;
    LStringLongTemplate<char> message;
    LInfoBarButton buttons[3];
    LInfoBarCloseButton closeButton;
    int32_t nHotId = -1;
    int32_t nPressedId = -1;
    bool bTopLineDashed = false;
    LGuiColor topLineColour{145 << 8, 145 << 8, 145 << 8};
    int32_t nTopLineWidth = 1;
    LGuiFont font;
    LInfoBarPainter barPainter;
    // Where the message was drawn at the last paint.
    float messageX = 0, messageY = 0, messageWidth = 0, messageHeight = 0;
    bool messageWraps = false;

protected:
    virtual void RelayoutOwner() = 0;

private:
    void DrawButton(LPaintContext& ctx, int x, int width, LInfoBarButton& button);
    void DrawCloseButton(LPaintContext& ctx);
    bool ResizeAllowed() const;
    // The client height changed by delta where the screen and the window's state allow.
    void ResizeClient(int delta);
};

template <class T>
class LInfoBar : public LInfoBarBase {
public:
    // T is a window with a resizable part (LWindow and LResizable).
    void SetOwner(T* window)
    {
        owner = window;
        pOwnerWindow = window;
    }

    T* owner = nullptr;  // not owned

protected:
    void RelayoutOwner() override
    {
        if (owner) (void)owner->RelayoutControls(*owner);
    }
};

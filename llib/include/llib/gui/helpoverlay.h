// The first-run help overlay: a borderless window laid over the main window that shows a
// (blurred) picture of the program, bubble tips pointing at parts of the window and a red
// "Click to Get Started" button. A click anywhere closes it and tells the owner. Shown at most
// once per process, and only during the first runs. Main thread only.
#pragma once

#include "llib/gen/list.h"
#include "llib/gtk/modelessdialog.h"
#include "llib/gtk/mousehandler.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gtk/timers.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gui/font.h"
#include "llib/gui/guiimage.h"

// One tip of the caller's table (kept alive by the caller while the overlay exists).
struct LHelpOverlayBubbleTipInfo {
    const char* text;  // UTF-8, may hold line breaks
    float xFraction;   // anchor as a fraction of the overlay's width
    float yFraction;   // and of its height
};

// The painted surface: the picture scaled to the control and the centred button.
class LHelpOverlay : public LPaintControlPrePaint {
public:
    // pictureId: a numbered picture of the resources; blurred when blur is set.
    LHelpOverlay(int pictureId, bool blur);
    ~LHelpOverlay() override;

    void Prepaint(LPaintContext& ctx) override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int x, int y) override;

    // The button of a W x H control with dialog units U x V (pixels); small: the small layout.
    static void ButtonRect(int W, int H, double U, double V, int& left, int& top, int& right, int& bottom,
                           bool& small);

    int left = 0, top = 0, right = 0, bottom = 0;  // the button, recomputed at every paint
    bool hot = false;
    LImageBuffer blurred;  // the picture with blur
    LGuiJPG plain;         // the picture without
    LGuiFont buttonFont;   // made at the first paint
    bool bFontMade = false;
    bool blur;
};

class LHelpOverlayWindow : public LModelessDialog, public LInterWinMessageHandler, public LMouseHandler {
public:
    static constexpr int kIdSurface = 2500;
    static constexpr int kMessageClose = 3000;

    LHelpOverlayWindow(LWindow& owner, const LHelpOverlayBubbleTipInfo* tips, int count, int closeMessage,
                       int pictureId, int width, int height, int left, int top, bool blur);
    ~LHelpOverlayWindow() override;

    // False once shown in this process or when "Settings"/"Runs" is above 3; otherwise marks it
    // shown and answers true.
    static bool ShouldShowHelpOverlay();
    // Forgets that the overlay was shown (for tests).
    static void ResetShownForTest();

    // A blank borderless window over parent that closes when it loses the focus.
    bool Open(GtkWidget* parent);

    void InitDialog() override;
    void EvWindowReady() override;
    void DestroyDialog() override;
    void EvInterWinMessage(int message, long data1, long data2) override;
    void EvLButtonDown(int x, int y) override;

    // The font factor of the tips for an overlay of width x height pixels.
    static double TipFontFactor(int width, int height, double U, double V);

    LHelpOverlay* pOverlay;                         // owned
    LVector<LMacWindow::BubbleTip> tips;            // one per table row
    const LHelpOverlayBubbleTipInfo* pTipTable;     // not owned
    int nTips;
    int nWidth, nHeight, nLeft, nTop;               // the owner's area on the screen, pixels
    int nCloseMessage;
    LWindow& owner;                                 // not owned

private:
    void AddBubbleTips();
    // Closes the window unless it is already going.
    void CloseIfValid();
};

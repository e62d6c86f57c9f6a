// The tip window of the toolkit: a borderless floating popup that draws a rounded body around a
// text, with an arrow in the bubble shape. It places itself around a screen point or a control
// so that it stays on the main screen, and hides itself after 10 seconds, on a mouse click in
// any window of the program and when the parent window stops being active. Main thread only.
//
// Screen coordinates here are points (logical pixels) with y growing downward.
#pragma once

#include "llib/gen/stringlong.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// Where the tip lies relative to its anchor point (y downward): 0 below right, 1 below
// centred, 2 below left, 3 above right, 4 above centred, 5 above left, 6 right, 7 left.
enum LTooltipPlace : int {
    kLTooltipPlaceBelowRight = 0,
    kLTooltipPlaceBelow = 1,
    kLTooltipPlaceBelowLeft = 2,
    kLTooltipPlaceAboveRight = 3,
    kLTooltipPlaceAbove = 4,
    kLTooltipPlaceAboveLeft = 5,
    kLTooltipPlaceRight = 6,
    kLTooltipPlaceLeft = 7,
};

// Arrow sides of the tip body: 0 none, 1 top, 2 top-right, 3 top-left, 4 bottom,
// 5 bottom-right, 6 bottom-left, 7 left, 8 right.
int LTooltipArrowSideForPlace(int place);

class LCocoaTooltipImpl {
public:
    // shape 1: the bubble (arrow, rounded corners, margin 5); 0: the plain rectangle (margin 2).
    LCocoaTooltipImpl(const char* text, int bubbleTipShape);
    ~LCocoaTooltipImpl();
    LCocoaTooltipImpl(const LCocoaTooltipImpl&) = delete;
    LCocoaTooltipImpl& operator=(const LCocoaTooltipImpl&) = delete;

    // The native window (or any view in it) the tip belongs to; null detaches it.
    void setParentWindow(GtkWidget* window);
    GtkWidget* parentWindow() const { return pParent; }
    // UTF-8; null keeps the previous text. An empty text is a tip without text.
    void setText(const char* text);
    const char* text() const { return strText.GetBuffer(); }
    bool hasText() const { return strText.GetLength() > 0; }
    // A positive size in points becomes the font size.
    void setFontSizePts(double size);
    // The text wraps beyond w − 2 × margin points; w at most twice the margin is ignored.
    void setMaxWidthPts(double w);

    // Placement; nothing happens while the tip has no text. With topLeftOrigin false, y counts
    // from the bottom of the screen.
    void moveToPoint(double x, double y, bool topLeftOrigin);
    void moveToControl(GtkWidget* control);
    // (x, y) in the control's own points; records the control.
    void moveToPointAtControl(double x, double y, GtkWidget* control);
    void setTooltipPlace(int place) { iPlace = place; }

    // show works only while the parent window is visible.
    void show();
    void hide();
    bool isShown() const { return bIsShown; }
    // The auto-hide timer is armed (while shown).
    bool isTimerArmed() const { return uTimer != 0; }
    // The delay of the auto-hide timer for tips shown from now on; 10000 ms unless changed.
    static void setAutoHideMilliseconds(unsigned int ms);
    static unsigned int autoHideMilliseconds();

    // The tip's state, for layout code and tests.
    int tooltipPlace() const { return iPlace; }
    int arrowSide() const { return iArrowSide; }
    double anchorX() const { return fAnchorX; }
    double anchorY() const { return fAnchorY; }
    // The tip's frame on the screen in points, from the last placement.
    void getFrame(double& x, double& y, double& w, double& h) const;
    // The size of the tip with the arrow on a side (0 without text).
    void getSizeWithArrow(int side, double& w, double& h);
    GtkWidget* panel() const { return pPanel; }  // the popup window, null until first needed
    bool isBubbleShape() const { return bBubble; }
    double fontSizePts() const { return fFontSize; }

private:
    void EnsurePanel();
    void MeasureText(double& w, double& h);
    bool IsFit(int place);
    void UpdateTooltip();
    void BuildPath(void* cr, double& tx, double& ty);
    void ObserveParent(bool on);
    void RecordControl(GtkWidget* control);
    static int OnTimer(void* self);
    static void OnParentActive(void*, void*, void* self);
    static int OnDraw(GtkWidget* widget, void* cr, void* self);

    LStringLongTemplate<char> strText;
    GtkWidget* pPanel = nullptr;        // owned
    GtkWidget* pParent = nullptr;       // the parent's native window; referenced while set
    GtkWidget* pControl = nullptr;      // last control placed at; weak pointer
    bool bBubble = false;
    bool bIsShown = false;
    int iPlace = 0;
    int iArrowSide = 0;
    double fAnchorX = 0;
    double fAnchorY = 0;
    double fFrameX = 0;
    double fFrameY = 0;
    double fFrameW = 0;
    double fFrameH = 0;
    double fArrowSize = 0;
    double fTextMargin = 2;
    double fCornerRadius = 0;
    double fMaxTextWidth = 1000;
    double fFontSize = 11;
    unsigned int uTimer = 0;
    unsigned long ulActiveHandler = 0;
};

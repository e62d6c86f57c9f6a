// The status bar along the bottom of a window: a painted strip (control 800) of at most eight
// parts side by side, each with a line of text; one part may hold the zoom controls, a pull-down
// list (control 803), a zoom-out button, a slider (control 802) and a zoom-in button. A zoom
// change goes to the window as one command, after which the window reads the value from the
// bar. Lengths are device pixels unless a comment says points. Main thread only.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gui/font.h"
#include "llib/gui/guiimage.h"

class LStatusBar;
template <class T>
class LSizedArray;

// Control ids and the view key the bar is kept under.
enum : int {
    kLStatusBarPainterId = 800,
    kLStatusBarSliderId = 802,
    kLStatusBarListId = 803,
};
extern const char* const kAssociatedStatusBarKey;

class LStatusBarZoomButton {
public:
    // The pictures named by the numbers in decimal; 0 for hot or pressed takes the normal one.
    LStatusBarZoomButton(int normal, int hot, int pressed);

    // Edges included.
    bool Contains(int px, int py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }

    LGuiJPG imageNormal;
    LGuiJPG imageHot;
    LGuiJPG imagePressed;
    int32_t x = 0, y = 0, width = 0, height = 0;  // in the strip
    bool bHidden = false;
    bool bHot = false;
    bool bPressed = false;
    char tooltip[260] = {};
};

struct LStatusBarPart {
    LStatusBarPart() = default;
    ~LStatusBarPart();
    LStatusBarPart(const LStatusBarPart&) = delete;
    LStatusBarPart& operator=(const LStatusBarPart&) = delete;

    LStringLongTemplate<char> text;  // kept whole, whatever its length
    char tooltip[260] = {};
    int32_t width = 2000;
    LStatusBarZoomButton* pZoomOut = nullptr;  // owned
    LStatusBarZoomButton* pZoomIn = nullptr;   // owned
    LGuiImage icon;
    int32_t command = -1;  // sent on a release over the part; -1 none
};

class LStatusBarPainter : public LPaintControl {
public:
    ~LStatusBarPainter() override;

    void PainterInit(LWindow& window, int id);
    void EvMouseOut() override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvSize() override;
    void Paint(LPaintContext& ctx) override;

    LStatusBar* pStatusBar = nullptr;  // back pointer
    LGuiFont font;                     // the status font
    float fontSize = 0;
};

class LStatusBar {
public:
    enum : int { kMaxParts = 8 };

    LStatusBar();
    virtual ~LStatusBar();
    LStatusBar(const LStatusBar&) = delete;
    LStatusBar& operator=(const LStatusBar&) = delete;

    // Nothing for a null view or one without a window.
    void StatusBarInit(GtkWidget* hostView, int unused);
    // Places control 800 of the view's window along the bottom of width x height and takes its
    // height off height; other windows are left as they are.
    static void StatusBarLayout(GtkWidget* view, int& width, int& height);
    // Cumulative right edges in pixels, -1 for the rest; count is cut to 8.
    void StatusBarSetParts(int count, const int* rightEdges);
    void StatusBarSetText(const char* text, int index);
    // Without presets: 100, 75, 50, 25 and 5. fitCommand -1: no "Fit to View" item.
    void StatusBarAddZoomControlAndPDL(LWindow& window, int zoomPart, int zoomCommand, const LSizedArray<int>* presets,
                                       int fitCommand, LKey fitKey);
    void StatusBarAddZoomControlAndPDL(LWindow& window, int zoomPart, int zoomCommand, const int* presets,
                                       int presetCount, int fitCommand, LKey fitKey);
    void StatusBarAddZoomControl(LWindow& window, int zoomPart, int zoomCommand, int minimum, int maximum);
    // Clamped into the range; sends nothing.
    void StatusBarSetZoomPosition(int percent, bool automatic);
    int StatusBarGetZoomPosition() const;
    void StatusBarSetZoomPDL(int percent, bool automatic);
    void StatusBarEnableZoomControl(bool enable);
    int StatusBarGetZoomControlWidthPixels() const;

    // From the native controls of the window.
    void OnTrackBarValueChanged(GtkWidget* control);
    void EvPullDownListMenuItemSelected(GtkWidget* control);

    void CmZoomIn();
    void CmZoomOut();
    void LayoutZoom();
    void OnPainterMouseMove(int x, int y);
    void OnPainterMouseOut();
    void OnPainterLButtonDown(int x, int y);
    void OnPainterLButtonUp(int x, int y);

    // The window of the strip; null before StatusBarInit.
    LWindow* StatusBarWindow() const;
    // The part under x, -1 beyond every part.
    int PartAt(int x) const;
    // Left edge of a part: the sum of the widths before it.
    int PartLeft(int index) const;
    // e of the zoom layout: the list's width in pixels.
    int ZoomListWidthPixels() const;

    LStatusBarPainter painter;
    GtkWidget* hHostView = nullptr;  // not referenced
    LStatusBarPart parts[kMaxParts];
    int32_t nParts = 1;
    int32_t nZoomPart = -1;
    int32_t nZoomMin = -1;
    int32_t nZoomMax = -1;
    bool bPartTooltipShown = false;
    char szZoomText[260] = {};
    int32_t nCurrentZoomItem = -1;
    int32_t nZoomCommand = -1;
    // The last right edges given, laid again when the strip's width changes after them.
    int32_t nPartEdgeCount = 0;
    int32_t partEdges[kMaxParts] = {};

private:
    void StatusBarSend(int id);
    void SetStripTooltip(const char* text);
    void UpdateZoomButtonHover(LStatusBarZoomButton* button, int x, int y);
};

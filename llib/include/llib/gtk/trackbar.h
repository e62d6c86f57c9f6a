// Track bars: sliders whose value changes send a registered command to their window. A slider
// whose frame is taller than wide is vertical, with the minimum at the bottom.
#pragma once

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

class LMacWindow;
class LCocoaTooltipImpl;
struct LGuiColor;

// Creation flags of AddHTrackBar.
struct LTrackBarFlags {
    bool bShowValueTip = false;  // the value in a bubble while the knob is dragged
};

// Command keys of a track bar (LCocoaViewCategory::setCommandId).
extern const char* const keyCmdTrackBarChanged;  // every change of the value
extern const char* const keyCmdTrackBarEnd;      // the mouse was released

// The native slider: frame in points of the parent. Null window: the slider sends nothing.
GtkWidget* LCocoaTrackBarImplNew(double x, double y, double w, double h, LMacWindow* window);
bool LIsCocoaTrackBarImpl(GtkWidget* view);
void LCocoaTrackBarImplSetID(GtkWidget* view, int id);  // the tag only
bool LCocoaTrackBarImplIsVertical(GtkWidget* view);
// The native value, range and value bubble (without the vertical inversion).
double LCocoaTrackBarImplGetValue(GtkWidget* view);
void LCocoaTrackBarImplSetValue(GtkWidget* view, double value);  // sends nothing
void LCocoaTrackBarImplGetRange(GtkWidget* view, double& min, double& max);
void LCocoaTrackBarImplSetRange(GtkWidget* view, double min, double max);
void LCocoaTrackBarImplSetShowToolTip(GtkWidget* view, bool on);
bool LCocoaTrackBarImplShowToolTip(GtkWidget* view);
// The value bubble of the slider's cell, and whether the knob is being dragged.
LCocoaTooltipImpl* LCocoaTrackBarImplValueTip(GtkWidget* view);
bool LCocoaTrackBarImplIsTracking(GtkWidget* view);
// The knob's last drawn rectangle in the slider's coordinates (points).
void LCocoaTrackBarImplKnobBounds(GtkWidget* view, double& x, double& y, double& w, double& h);
// Dark painting of the slider.
void LCocoaTrackBarImplSetDark(GtkWidget* view, bool on);
bool LCocoaTrackBarImplIsDark(GtkWidget* view);
// What the dark bar is filled with: the hue strip when on, else the gradient from first to
// second when set, else grey.
void LCocoaTrackBarImplSetGradientColors(GtkWidget* view, const LGuiColor& first, const LGuiColor& second);
void LCocoaTrackBarImplEnableHueFilling(GtkWidget* view, bool on);

// Dark painting for the track bar with that id when the window paints dark; nothing otherwise.
void LDarkThemeTrackBarInit(LMacWindow& window, int id);

// In a window whose view carries a status bar (kAssociatedStatusBarKey), the slider with id 802
// reports its value changes to LStatusBar::OnTrackBarValueChanged instead of a command.

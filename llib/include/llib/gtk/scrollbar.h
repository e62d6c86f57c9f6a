// Stand-alone scroll bars: an integer model (minimum, maximum, thumb size) over the native
// position between 0 and 1 and the knob proportion.
#pragma once

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

class LMacWindow;

// Command key of a scroll bar: the bar was moved.
extern const char* const keyCmdScrollBarChanged;

// Frame in points of the parent. Null window: the bar sends nothing.
GtkWidget* LCocoaScrollBarImplNew(double x, double y, double w, double h, bool vertical, LMacWindow* window);
bool LIsCocoaScrollBarImpl(GtkWidget* view);
void LCocoaScrollBarImplSetID(GtkWidget* view, int id);
bool LCocoaScrollBarImplIsVertical(GtkWidget* view);
int LCocoaScrollBarImplMinValue(GtkWidget* view);
int LCocoaScrollBarImplMaxValue(GtkWidget* view);
int LCocoaScrollBarImplThumbSize(GtkWidget* view);
// The native position (may exceed 1 for a position past max − thumb) and knob proportion.
double LCocoaScrollBarImplPosition(GtkWidget* view);
double LCocoaScrollBarImplKnobProportion(GtkWidget* view);
// As a user's move: sets the native position and sends the change command.
void LCocoaScrollBarImplUserMove(GtkWidget* view, double position);
// Dark painting, drawn along the given direction.
void LCocoaScrollBarImplSetDark(GtkWidget* view, bool on, bool vertical);
bool LCocoaScrollBarImplIsDark(GtkWidget* view);
bool LCocoaScrollBarImplIsDarkVertical(GtkWidget* view);

// Dark painting, drawn along vertical, for the scroll bar with that id when the window paints
// dark; nothing otherwise.
void LDarkThemeScrollBarInit(LMacWindow& window, int id, bool vertical);

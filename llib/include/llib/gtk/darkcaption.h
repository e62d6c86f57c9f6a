// The caption view of a dark window: a white, centred label in the window's title bar that
// shows the window's caption in place of the native title.
#pragma once

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// The caption's frame in points of the window frame (origin top-left), as last laid out.
bool LDarkCaptionViewGetFrame(GtkWidget* captionView, double& x, double& y, double& w, double& h);
// The label's text; empty for other views.
const char* LDarkCaptionViewGetText(GtkWidget* captionView);
class LMacWindow;

// The caption tool bar of a window: its frame's left edge and width in points of the window
// frame; false when the window has none. Installed by the caption tool bar's component.
typedef bool (*LDarkCaptionToolbarReader)(const LMacWindow& window, double& x, double& w);
void LDarkCaptionSetToolbarReader(LDarkCaptionToolbarReader reader);

// Turns dark painting on or off for every control kind of the toolkit below view.
void LDarkThemeInitChildControls(GtkWidget* view, bool on);

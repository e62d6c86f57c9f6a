// Progress bars: a determinate value from 0 to 100, or an indeterminate animation.
#pragma once

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// Frame in points of the parent; determinate.
GtkWidget* LCocoaProgressBarImplNew(double x, double y, double w, double h);
bool LIsCocoaProgressBarImpl(GtkWidget* view);
void LCocoaProgressBarImplSetValue(GtkWidget* view, double value);  // 0 to 100
double LCocoaProgressBarImplValue(GtkWidget* view);
void LCocoaProgressBarImplEnableIndeterminate(GtkWidget* view, bool on);
bool LCocoaProgressBarImplIsIndeterminate(GtkWidget* view);

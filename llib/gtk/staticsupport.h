// Helpers shared by the static controls, pull-down lists and combo boxes: exact frame sizes,
// input windows for views that have no window of their own, per-view style rules, and adding a
// view to a window's content view.
#pragma once

#include <gtk/gtk.h>

#include "llib/gtk/window.h"
#include "llib/gen/charsets.h"

// Size requests answer the view's frame, so that GTK shows the control exactly at its frame.
void LStaticsInstallFrameSizing(GtkWidgetClass* widgetClass);

// An input-only window over the view's allocation, receiving the events in mask: the view
// class calls these from its realize, unrealize, map, unmap and size-allocate handlers.
void LStaticsInputWindowRealize(GtkWidget* view, int eventMask);
void LStaticsInputWindowUnrealize(GtkWidget* view);
void LStaticsInputWindowMap(GtkWidget* view);
void LStaticsInputWindowUnmap(GtkWidget* view);
void LStaticsInputWindowAllocate(GtkWidget* view);
GdkWindow* LStaticsInputWindow(GtkWidget* view);
// Null clears the cursor.
void LStaticsInputWindowSetCursor(GtkWidget* view, const char* cursorName);

// Replaces the view's own style rules (null: none).
void LStaticsSetViewCss(GtkWidget* view, const char* css);

// Rules for the classes lpulldown and lcombo, installed once for the screen.
void LStaticsInstallScreenCss();

// A value in points on the nearest backing pixel.
double LStaticsAlign(double points, double scale);

// Frame (x, y, w, h) in points with every edge on the nearest backing pixel.
void LStaticsAlignRect(double scale, double& x, double& y, double& w, double& h);

// Adds the view to the window's content view at its frame, shown; behind: below every other
// view. Without a content view the view is destroyed and false is answered.
bool LStaticsAddToContentView(LMacWindow& window, GtkWidget* view, bool behind);

// The control paints in the dark theme (read by the window's control moves).
void LStaticsMarkDark(GtkWidget* view);
bool LStaticsIsDark(GtkWidget* view);


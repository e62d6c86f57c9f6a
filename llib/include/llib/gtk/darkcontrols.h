// The dark look of the toolkit's native controls: the per-view dark flag, the hand-drawn group
// box, separator and scroll bar, and the set-up calls of the window's add-control operations.
#pragma once

#include "llib/gtk/window.h"

struct _cairo;
typedef struct _cairo cairo_t;

// Turns the view's dark look on or off. No change when the flag already has that value. On
// stores false under a content view without a dark background (asking again later re-tries);
// a view not yet in a window stores true. Then the view's class takes the look on or off.
void LViewEnableDarkTheme(GtkWidget* view, bool on);
// The view's dark flag ("kControlDarkThemeKey").
bool LViewIsDarkThemeEnabled(GtkWidget* view);

// Hand drawing in device pixels over the view's bounds R (left and top 0). Nothing unless the
// view's window is valid.
void LDarkThemeGroupDraw(cairo_t* ctx, GtkWidget* group, const RECT& r, const char* title);
void LDarkThemeHLineDraw(cairo_t* ctx, GtkWidget* view, const RECT& r);
void LDarkThemeScrollBarDraw(cairo_t* ctx, GtkWidget* scroller, const RECT& r);

// Dark set-up of the control with that id, when the dark look is on for the window.
void LDarkThemeButtonInit(LMacWindow& window, int id);
void LDarkThemeCheckBoxInit(LMacWindow& window, int id);
void LDarkThemeRadioInit(LMacWindow& window, int id);
void LDarkThemeGroupInit(LMacWindow& window, int id);
void LDarkThemeHLineInit(LMacWindow& window, int id);
void LDarkThemeInputInit(LMacWindow& window, int id);
// Only when the control exists.
void LDarkThemeComboBoxInit(LMacWindow& window, int id);
// Only when the window has its view.
void LDarkThemePullDownListInit(LMacWindow& window, int id);

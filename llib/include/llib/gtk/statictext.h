// Static texts: a label view added to a window by id, with its flag record.
#pragma once

#include "llib/gtk/window.h"
#include "llib/gui/brush.h"

// How a static text is laid out.
struct LStaticFlags {
    // 0: wraps at word boundaries; 1: one line, shortened in the middle; 2: one line, shortened
    // at the end.
    int nEllipsis = 0;
    // 0 left, 1 centre, 2 right; any other value keeps the view's alignment.
    int nAlign = 0;
    // 0 top, 1 centre, 2 bottom.
    int nVertAlign = 0;
};

// The static text view (a GtkLabel).
bool LIsCocoaTextStaticImpl(GtkWidget* view);
GtkWidget* LCocoaTextStaticImplNew(double x, double y, double w, double h, LMacWindow* window);
void LCocoaTextStaticImplSetText(GtkWidget* view, const char* text);
// 260-byte buffer.
void LCocoaTextStaticImplGetText(GtkWidget* view, char* buffer);
void LCocoaTextStaticImplSetVAlign(GtkWidget* view, int vAlign);
int LCocoaTextStaticImplGetVAlign(GtkWidget* view);
// Channels 0..1, opaque.
void LCocoaTextStaticImplSetTextColor(GtkWidget* view, double red, double green, double blue);
void LCocoaTextStaticImplSetBackground(GtkWidget* view, bool draws, double red, double green, double blue);
// Whether a background is drawn, and its colour.
bool LCocoaTextStaticImplGetBackground(GtkWidget* view, double& red, double& green, double& blue);

// Dark-theme set-up of a static text when the dark theme is on for the window: its dark
// painting, the text colour and the background colour of the brush.
void LDarkThemeStaticInit(LWindow& window, int id, const LStaticFlags& flags, LGuiColor text,
                          const LGuiBrush& background, LGuiColor unused);

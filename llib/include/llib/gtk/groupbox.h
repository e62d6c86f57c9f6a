// Group boxes (a titled frame around related controls) and separator lines.
#pragma once

#include "llib/gtk/window.h"

// Accepted by one AddGroup overload and not read.
struct LGroupBoxFlags {
    int nReserved = 0;
};

// The group box view (a GtkFrame).
bool LIsCocoaGroupImpl(GtkWidget* view);
GtkWidget* LCocoaGroupImplNew(double x, double y, double w, double h, const char* title);
// An empty title hides the title.
void LCocoaGroupImplSetTitle(GtkWidget* view, const char* title);
// The title into a 260-byte buffer; "" while hidden.
void LCocoaGroupImplGetTitle(GtkWidget* view, char* buffer);
void LCocoaGroupImplSetEnabled(GtkWidget* view, bool enabled);
bool LCocoaGroupImplIsEnabled(GtkWidget* view);

// The separator view: a line across the longer side of its frame.
bool LIsCocoaSeparatorImpl(GtkWidget* view);
GtkWidget* LCocoaSeparatorImplNew(double x, double y, double w, double h);
// Whether the line runs across (the frame is at least as wide as high).
bool LCocoaSeparatorImplIsHorizontal(GtkWidget* view);

// Whether the window manager may move a native window (the presentation mode pins it).
#pragma once

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// Applied at once when the window is realised, else when it is.
void LCocoaWindowSetMovable(GtkWidget* native, bool movable);
// True unless it was pinned.
bool LCocoaWindowIsMovable(GtkWidget* native);

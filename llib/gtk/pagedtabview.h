// The page strip shared by property sheets and wizards: a notebook held by its owner window.
#pragma once

#include <gtk/gtk.h>

// A referenced notebook without tag whose page switches call onSwitch before and onSwitched
// after the change, with owner as data; showTabs false hides the tabs and the border.
GtkWidget* LPagedTabViewNew(bool showTabs, GCallback onSwitch, GCallback onSwitched, gpointer owner);
// Disconnects owner, destroys the notebook when no window holds it, drops the reference.
void LPagedTabViewRelease(GtkWidget*& tabView, gpointer owner);

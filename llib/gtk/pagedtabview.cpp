/*
 * Creates and tears down a notebook that reports page switches to an owner; creation takes a
 * strong reference, which release gives back after removing the owner's handlers.
 */
#include "pagedtabview.h"

#include "llib/gtk/window.h"

GtkWidget* LPagedTabViewNew(bool showTabs, GCallback onSwitch, GCallback onSwitched, gpointer owner)
{
    GtkWidget* tabView = GTK_WIDGET(g_object_ref_sink(gtk_notebook_new()));
    if (showTabs) {
        gtk_notebook_set_scrollable(GTK_NOTEBOOK(tabView), TRUE);
    } else {
        gtk_notebook_set_show_tabs(GTK_NOTEBOOK(tabView), FALSE);
        gtk_notebook_set_show_border(GTK_NOTEBOOK(tabView), FALSE);
    }
    LCocoaViewCategory::setTag(tabView, -1);
    g_signal_connect(tabView, "switch-page", onSwitch, owner);
    g_signal_connect_after(tabView, "switch-page", onSwitched, owner);
    return tabView;
}

void LPagedTabViewRelease(GtkWidget*& tabView, gpointer owner)
{
    if (!tabView) return;
    g_signal_handlers_disconnect_by_data(tabView, owner);
    // A notebook still inside a parent is left for that container to destroy; only the extra
    // reference goes.
    if (!gtk_widget_get_parent(tabView)) gtk_widget_destroy(tabView);
    g_object_unref(tabView);
    tabView = nullptr;
}

// The dark branches of the toolkit's control classes: each class registers what its views do
// differently while their dark flag is on. Included by the toolkit's own sources.
#pragma once

#include <gtk/gtk.h>

#include "llib/gtk/darkcontrols.h"

// A control class's dark branch; every member may be null. Pointer positions are points in the
// view's own coordinates.
struct LDarkThemeClassHooks {
    // The class's own part of turning the look on or off (painters, colours, observers).
    void (*enableForView)(GtkWidget* view, bool on);
    // Hand drawing in device pixels over the view's bounds; replaces the toolkit's drawing, or
    // follows it when drawAfter is set.
    void (*draw)(GtkWidget* view, cairo_t* ctx, const RECT& bounds);
    bool drawAfter;
    void (*entered)(GtkWidget* view, double x, double y);
    void (*exited)(GtkWidget* view, double x, double y);
    void (*moved)(GtkWidget* view, double x, double y);
    void (*down)(GtkWidget* view, double x, double y);
    void (*up)(GtkWidget* view, double x, double y);
};

// The blue focus ring along the whole bounds (device pixels) of a dark control that has the focus.
void LDarkThemeDrawFocusRing(cairo_t* ctx, const RECT& bounds);

// Registers the dark branch of the class that getType names, and of its subclasses. Meant for
// a file-scope initialiser of the class's source; returns true.
bool LDarkThemeRegisterClass(GType (*getType)(), const LDarkThemeClassHooks* hooks);

// The painter kept on a view under key, or null. Setting one frees the one it replaces;
// the view frees the last one when it goes away.
template <class T>
T* LDarkThemePainter(GtkWidget* view, const char* key)
{
    return view ? static_cast<T*>(g_object_get_data(G_OBJECT(view), key)) : nullptr;
}
template <class T>
void LDarkThemeSetPainter(GtkWidget* view, const char* key, T* painter)
{
    if (!view) return;
    const GDestroyNotify free = [](gpointer p) { delete static_cast<T*>(p); };
    g_object_set_data_full(G_OBJECT(view), key, painter, painter ? free : nullptr);
}

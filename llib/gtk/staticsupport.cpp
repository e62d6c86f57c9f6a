// Helpers shared by the static controls, pull-down lists and combo boxes.
#include "staticsupport.h"

#include "llib/gtk/darkcontrols.h"

#include <cmath>
#include <cstring>

// Gives simple controls the pieces GTK does not: a fixed size taken from their frame, an input
// window, style rules of their own, pixel alignment and insertion into the content view.
// Per-widget state lives in object data under the two keys here, so the helpers work on widgets of
// different classes. The input window functions mirror the widget's life cycle: realize creates
// the window, map and unmap show and hide it, allocate moves it and unrealize destroys it. Calls
// outside that span find no window and do nothing.
static const char* const kLStaticsInputWindowKey = "LStaticsInputWindow";
static const char* const kLStaticsCssKey = "LStaticsCss";

// --- Exact frame sizes ---

static void LStaticsFrameSize(GtkWidget* view, int& w, int& h)
{
    double x, y, fw, fh;
    LViewGetFrame(view, x, y, fw, fh);
    // An empty or negative frame becomes 0, since GTK does not accept a negative size request.
    w = fw > 0 ? int(std::lround(fw)) : 0;
    h = fh > 0 ? int(std::lround(fh)) : 0;
}

static GtkSizeRequestMode LStaticsRequestMode(GtkWidget*)
{
    // Tells GTK that width and height do not depend on each other; the two for-size variants below
    // ignore the size they are given accordingly.
    return GTK_SIZE_REQUEST_CONSTANT_SIZE;
}

static void LStaticsPreferredWidth(GtkWidget* view, gint* minimum, gint* natural)
{
    int w, h;
    LStaticsFrameSize(view, w, h);
    *minimum = *natural = w;
}

static void LStaticsPreferredHeight(GtkWidget* view, gint* minimum, gint* natural)
{
    int w, h;
    LStaticsFrameSize(view, w, h);
    *minimum = *natural = h;
}

static void LStaticsPreferredHeightForWidth(GtkWidget* view, gint, gint* minimum, gint* natural)
{
    LStaticsPreferredHeight(view, minimum, natural);
}

static void LStaticsPreferredWidthForHeight(GtkWidget* view, gint, gint* minimum, gint* natural)
{
    LStaticsPreferredWidth(view, minimum, natural);
}

static void LStaticsPreferredHeightAndBaseline(GtkWidget* view, gint, gint* minimum, gint* natural, gint* minimumBaseline,
                                               gint* naturalBaseline)
{
    LStaticsPreferredHeight(view, minimum, natural);
    // -1 is GTK's value for no baseline. Either pointer may be null.
    if (minimumBaseline) *minimumBaseline = -1;
    if (naturalBaseline) *naturalBaseline = -1;
}

// Meant for a widget class's initialization. Minimum and natural size are both the frame, so GTK
// can neither shrink the control below it nor ask for more.
void LStaticsInstallFrameSizing(GtkWidgetClass* widgetClass)
{
    widgetClass->get_request_mode = LStaticsRequestMode;
    widgetClass->get_preferred_width = LStaticsPreferredWidth;
    widgetClass->get_preferred_height = LStaticsPreferredHeight;
    widgetClass->get_preferred_height_for_width = LStaticsPreferredHeightForWidth;
    widgetClass->get_preferred_width_for_height = LStaticsPreferredWidthForHeight;
    widgetClass->get_preferred_height_and_baseline_for_width = LStaticsPreferredHeightAndBaseline;
}

// --- Input windows ---

GdkWindow* LStaticsInputWindow(GtkWidget* view)
{
    return view ? static_cast<GdkWindow*>(g_object_get_data(G_OBJECT(view), kLStaticsInputWindowKey)) : nullptr;
}

void LStaticsInputWindowRealize(GtkWidget* view, int eventMask)
{
    // A second call must not replace the stored window, or the first would stay registered with no
    // way left to reach it.
    if (LStaticsInputWindow(view)) return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(view, &allocation);
    GdkWindowAttr attributes;
    memset(&attributes, 0, sizeof attributes);
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.x = allocation.x;
    attributes.y = allocation.y;
    // GDK windows need a size of at least 1 by 1, and the allocation may still be empty here.
    attributes.width = allocation.width > 0 ? allocation.width : 1;
    attributes.height = allocation.height > 0 ? allocation.height : 1;
    // Receives events without drawing, so the control's own painting in the parent window stays
    // visible.
    attributes.wclass = GDK_INPUT_ONLY;
    attributes.event_mask = gtk_widget_get_events(view) | eventMask;
    // Created in the parent's window, whose coordinates the allocation uses. The mask declares x
    // and y as set; the width and height are read regardless.
    GdkWindow* window = gdk_window_new(gtk_widget_get_parent_window(view), &attributes, GDK_WA_X | GDK_WA_Y);
    // Makes GTK deliver the window's events to this widget.
    gtk_widget_register_window(view, window);
    g_object_set_data(G_OBJECT(view), kLStaticsInputWindowKey, window);
}

void LStaticsInputWindowUnrealize(GtkWidget* view)
{
    GdkWindow* window = LStaticsInputWindow(view);
    if (!window) return;
    // The key is cleared first so that lookups find nothing from here on, and GTK requires the
    // window to be unregistered before it is destroyed.
    g_object_set_data(G_OBJECT(view), kLStaticsInputWindowKey, nullptr);
    gtk_widget_unregister_window(view, window);
    gdk_window_destroy(window);
}

void LStaticsInputWindowMap(GtkWidget* view)
{
    if (GdkWindow* window = LStaticsInputWindow(view)) gdk_window_show(window);
}

// A window left shown would go on catching the pointer over a control that is no longer visible.
void LStaticsInputWindowUnmap(GtkWidget* view)
{
    if (GdkWindow* window = LStaticsInputWindow(view)) gdk_window_hide(window);
}

void LStaticsInputWindowAllocate(GtkWidget* view)
{
    GdkWindow* window = LStaticsInputWindow(view);
    if (!window) return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(view, &allocation);
    gdk_window_move_resize(window, allocation.x, allocation.y, allocation.width > 0 ? allocation.width : 1,
                           allocation.height > 0 ? allocation.height : 1);
}

void LStaticsInputWindowSetCursor(GtkWidget* view, const char* cursorName)
{
    GdkWindow* window = LStaticsInputWindow(view);
    if (!window) return;
    GdkCursor* cursor = cursorName ? gdk_cursor_new_from_name(gdk_window_get_display(window), cursorName) : nullptr;
    // A null cursor makes the window use its parent's cursor again.
    gdk_window_set_cursor(window, cursor);
    // The window keeps its own reference, so the one from creation is given back.
    if (cursor) g_object_unref(cursor);
}

// --- Style rules ---

void LStaticsSetViewCss(GtkWidget* view, const char* css)
{
    if (!view) return;
    GtkStyleContext* context = gtk_widget_get_style_context(view);
    GtkCssProvider* old = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(view), kLStaticsCssKey));
    // Taken off the context while the object data still holds it; otherwise rules from earlier
    // calls would add up.
    if (old) gtk_style_context_remove_provider(context, GTK_STYLE_PROVIDER(old));
    if (!css) {
        g_object_set_data(G_OBJECT(view), kLStaticsCssKey, nullptr);
        return;
    }
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    // One above the priority of the screen-wide rules below, so a control's own rules win over
    // them.
    gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    // Hands the creation reference to the widget. Storing a new provider or a null releases the
    // previous one.
    g_object_set_data_full(G_OBJECT(view), kLStaticsCssKey, provider, g_object_unref);
}

void LStaticsInstallScreenCss()
{
    static GtkCssProvider* provider = nullptr;
    GdkScreen* screen = gdk_screen_get_default();
    // Installs the rules once per process. Without a default screen nothing is recorded, so a
    // later call tries again.
    if (provider || !screen) return;
    provider = gtk_css_provider_new();
    // Layout code gives these controls their frame: they may be as small as it.
    static const char kCss[] =
        "button.lpulldown { min-height: 0; min-width: 0; padding: 0 6px; }\n"
        "combobox.lcombo entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
        "combobox.lcombo button { min-height: 0; min-width: 0; padding: 0 4px; }\n";
    gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// --- Geometry and the content view ---

double LStaticsAlign(double points, double scale)
{
    if (scale <= 0) scale = 1;
    // Rounds to the nearest device pixel: 10.3 points at scale 2 are 20.6 pixels, which become 21
    // and so 10.5 points.
    return std::floor(points * scale + 0.5) / scale;
}

void LStaticsAlignRect(double scale, double& x, double& y, double& w, double& h)
{
    double left = LStaticsAlign(x, scale);
    double top = LStaticsAlign(y, scale);
    // The edges are aligned, not the size, so rectangles that touch still touch afterwards. At
    // scale 2, x 0.3 and w 10.4 give edges 0.5 and 10.5, hence a width of 10. This must read x and
    // w before they are overwritten below.
    double right = LStaticsAlign(x + w, scale);
    double bottom = LStaticsAlign(y + h, scale);
    x = left;
    y = top;
    w = right - left;
    h = bottom - top;
}

// Puts the view at its frame's position, on top or behind the views already there. On false the
// view has been destroyed, so the caller must not use it again.
bool LStaticsAddToContentView(LMacWindow& window, GtkWidget* view, bool behind)
{
    if (!window.hView || !GTK_IS_FIXED(window.hView)) {
        // A new widget's reference is floating; sinking it gives this code one of its own to
        // release after the destroy.
        g_object_ref_sink(view);
        gtk_widget_destroy(view);
        g_object_unref(view);
        return false;
    }
    GtkFixed* content = GTK_FIXED(window.hView);
    GList* others = behind ? gtk_container_get_children(GTK_CONTAINER(content)) : nullptr;
    // GtkFixed draws and hit-tests its children in the order they were put: the views already
    // there are put again after the new one.
    for (GList* item = others; item; item = item->next) {
        // Keeps each view alive between its removal and its return to the container; the loop
        // below releases it.
        g_object_ref(item->data);
        gtk_container_remove(GTK_CONTAINER(content), GTK_WIDGET(item->data));
    }
    double x, y, w, h;
    LViewGetFrame(view, x, y, w, h);
    gtk_fixed_put(content, view, int(std::lround(x)), int(std::lround(y)));
    gtk_widget_show_all(view);
    for (GList* item = others; item; item = item->next) {
        GtkWidget* other = GTK_WIDGET(item->data);
        double ox, oy, ow, oh;
        // Removal discards the place GtkFixed had stored, so it is taken from the view's frame
        // again.
        LViewGetFrame(other, ox, oy, ow, oh);
        gtk_fixed_put(content, other, int(std::lround(ox)), int(std::lround(oy)));
        g_object_unref(other);
    }
    // Frees the list itself; the views in it now belong to the container again.
    g_list_free(others);
    return true;
}

void LStaticsMarkDark(GtkWidget* view)
{
    LViewEnableDarkTheme(view, true);
}

bool LStaticsIsDark(GtkWidget* view)
{
    return LViewIsDarkThemeEnabled(view);
}


// Shared parts of the static-control, pull-down and combo-box tests: a shown window that records
// its commands, frames in points, and clicks delivered to a view's own input window.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gtktest.h"
#include "keys_testing.h"

// A shown window of 400 x 300 points.
class VGStaticsWindow : public VGTestWindow {
public:
    VGStaticsWindow()
    {
        CreateCocoaWindow(int(400 * GetBackingScaleFactor(nullptr)), int(300 * GetBackingScaleFactor(nullptr)),
                          kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        gtk_window_set_accept_focus(GTK_WINDOW(pNativeWindow), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(pNativeWindow), FALSE);
        g_signal_handlers_disconnect_matched(pNativeWindow,
                                             GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DETAIL | G_SIGNAL_MATCH_DATA),
                                             g_signal_lookup("notify", G_TYPE_OBJECT), g_quark_from_static_string("is-active"),
                                             nullptr, nullptr, pWindowManager);
        ShowWindow(true);
    }

    GtkWidget* View(int id) const { return GetControlHandle(hView, id); }

    bool WaitMapped(int id) const
    {
        return VGTestWaitFor([&] {
            GtkWidget* view = View(id);
            return view && gtk_widget_get_mapped(view) && gtk_widget_get_allocated_width(view) > 1;
        });
    }

    int CommandCount(int id) const
    {
        int n = 0;
        for (const auto& c : commands)
            if (c.first == id) ++n;
        return n;
    }
};

inline void VGExpectFrame(GtkWidget* view, double x, double y, double w, double h)
{
    double fx, fy, fw, fh;
    LViewGetFrame(view, fx, fy, fw, fh);
    EXPECT_DOUBLE_EQ(fx, x);
    EXPECT_DOUBLE_EQ(fy, y);
    EXPECT_DOUBLE_EQ(fw, w);
    EXPECT_DOUBLE_EQ(fh, h);
}

// A press and release of a mouse button at (x, y) points of window's coordinates.
inline void VGStaticsClick(GdkWindow* window, guint button, double x, double y)
{
    ASSERT_NE(window, nullptr);
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.send_event = TRUE;
        event->button.x = x;
        event->button.y = y;
        event->button.button = button;
        event->button.time = GDK_CURRENT_TIME;
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) gdk_event_set_device(event, pointer);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

// The input window a view keeps among its parent's windows (a button's event window), or null.
inline GdkWindow* VGStaticsEventWindowOf(GtkWidget* view)
{
    GdkWindow* parent = gtk_widget_get_parent_window(view);
    if (!parent) return nullptr;
    GdkWindow* found = nullptr;
    GList* children = gdk_window_get_children(parent);
    for (GList* item = children; item && !found; item = item->next) {
        gpointer owner = nullptr;
        gdk_window_get_user_data(GDK_WINDOW(item->data), &owner);
        if (owner == view && gdk_window_get_window_type(GDK_WINDOW(item->data)) == GDK_WINDOW_CHILD &&
            !gdk_window_has_native(GDK_WINDOW(item->data)))
            found = GDK_WINDOW(item->data);
    }
    g_list_free(children);
    return found;
}

inline double VGStaticsScale()
{
    const char* scale = getenv("GDK_SCALE");
    return scale && atoi(scale) == 2 ? 2 : 1;
}

// Runs the current test again under GDK_SCALE=2 with the program's other such cases, after
// them; true (a failure there is reported then, named), and at once inside that run.
inline bool VGStaticsRunAtScaleTwo()
{
    if (VGStaticsScale() == 2) return true;
    VGTestDeferToChild("GDK_SCALE", "2");
    return true;
}

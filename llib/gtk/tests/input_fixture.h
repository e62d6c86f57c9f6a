// Shared parts of the text-input, up-down and edit-view tests: a shown window that records its
// commands, whose keyboard focus is driven by the test (test windows never take the display's
// focus), and typing through the window's own key dispatch.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gen/darktheme.h"
#include "paintcontrol_fixture.h"
#include "llib/gtk/editview.h"
#include "llib/gtk/input.h"
#include "llib/gtk/tooltip.h"
#include "llib/gtk/updown.h"
#include "llib/gtk/window.h"

class VGInputWindow {
public:
    VGTestWindow window;

    VGInputWindow()
    {
        window.Open(true);
        VGTestWaitFor([&] { return gtk_widget_get_mapped(window.pNativeWindow); }, 5000);
        gtk_widget_realize(window.pNativeWindow);
        // The window acts as the one with the keyboard focus, so focus moves report.
        GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
        event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window.pNativeWindow)));
        event->focus_change.send_event = TRUE;
        event->focus_change.in = TRUE;
        gtk_widget_send_focus_change(window.pNativeWindow, event);
        gdk_event_free(event);
    }
    ~VGInputWindow() { VGTestSettle(); }
    VGInputWindow(const VGInputWindow&) = delete;
    VGInputWindow& operator=(const VGInputWindow&) = delete;

    GtkWidget* Control(int id) { return window.ControlGetRealControlHandle(id); }

    void Focus(GtkWidget* view) { gtk_window_set_focus(GTK_WINDOW(window.pNativeWindow), view); }
    void Focus(int id) { Focus(Control(id)); }
    // Takes the focus away from every control.
    void Unfocus() { gtk_window_set_focus(GTK_WINDOW(window.pNativeWindow), nullptr); }

    void Key(guint keyval, guint state = 0)
    {
        VGTestKey(window.pNativeWindow, GDK_KEY_PRESS, keyval, state);
        VGTestKey(window.pNativeWindow, GDK_KEY_RELEASE, keyval, state);
    }
    // Types ASCII text into the focused control.
    void Type(const char* text)
    {
        for (const char* p = text; *p; ++p) Key(gdk_unicode_to_keyval(guint32(static_cast<unsigned char>(*p))));
    }

    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& c : window.commands) ids.push_back(c.first);
        return ids;
    }
    void ClearCommands() { window.commands.clear(); }
    bool Sent(int id) const
    {
        for (const auto& c : window.commands)
            if (c.first == id) return true;
        return false;
    }

    std::string Text(int id)
    {
        LStringLongTemplate<char> text;
        window.GetEditText(id, text);
        return text.GetBuffer();
    }

    // The text of the window's bubble tip once it is shown ("" when none shows up).
    std::string WaitForTip()
    {
        VGTestWaitFor([&] { return window.bubbleTip.pTooltip && window.bubbleTip.hTarget; }, 2000);
        return window.bubbleTip.pTooltip && window.bubbleTip.hTarget ? window.bubbleTip.pTooltip->text() : "";
    }
};

// The clipboard holds text for the scope of the lock.
inline void VGInputSetClipboard(const char* text)
{
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text, -1);
    VGTestWaitFor([&] {
        gchar* now = gtk_clipboard_wait_for_text(clipboard);
        bool same = now && std::string(now) == text;
        g_free(now);
        return same;
    }, 3000);
}

// The widget as it paints itself.
struct VGRendering {
    cairo_surface_t* surface = nullptr;

    explicit VGRendering(GtkWidget* widget)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gtk_widget_get_allocated_width(widget),
                                             gtk_widget_get_allocated_height(widget));
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(widget, cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    ~VGRendering() { cairo_surface_destroy(surface); }
    VGRendering(const VGRendering&) = delete;
    VGRendering& operator=(const VGRendering&) = delete;

    // One channel (0 blue, 1 green, 2 red) of a pixel, 0..255.
    int Channel(int x, int y, int channel) const
    {
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return row[x * 4 + channel];
    }
    int Grey(int x, int y) const { return Channel(x, y, 1); }
    // The brightest and darkest green value inside a box.
    void Extremes(const GdkRectangle& box, int& lightest, int& darkest) const
    {
        lightest = 0;
        darkest = 255;
        int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        for (int y = std::max(0, box.y); y < std::min(h, box.y + box.height); ++y)
            for (int x = std::max(0, box.x); x < std::min(w, box.x + box.width); ++x) {
                lightest = std::max(lightest, Grey(x, y));
                darkest = std::min(darkest, Grey(x, y));
            }
    }
};

// Runs the calling test again in a child with the dark variant on; true in the child.
inline bool VGInDarkChild(const char* variable)
{
    if (getenv(variable)) {
        LDarkThemeSetVariantReader([] { return true; });
        return true;
    }
    // The child that runs every case asking for this variable comes after the program's cases;
    // there the case must run and pass.
    VGTestDeferToChild(variable, "1", true);
    return false;
}

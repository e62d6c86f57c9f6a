// The document view's context menu opened by a right click of the display's own pointer and, while
// it is up, read and used with the keys as a user may: down to a submenu, into it, down to one
// of its items and Return. For the cases that run in a display of their own.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "pointer_testing.h"
#include "ui_view_testing.h"

struct VGContextMenuSeen {
    bool shown = false;
    std::vector<std::string> titles;     // the menu's own items
    bool submenu = false;                // the submenu of that title was in the menu
    std::vector<std::string> items;      // its titles
    bool chosen = false;                 // the item was taken and the menu went
    int stage = 0, ticks = 0;            // how far the keys got, for a failure's message
};

namespace vgcontext {

struct Driver {
    GtkWidget* menu = nullptr;  // not owned: the menu while it is up
    const char* title = nullptr;
    int command = 0;
    int stage = 0;
    int ticks = 0;
    GtkWidget* parent = nullptr;  // the submenu's item
    VGContextMenuSeen seen;
    bool done = false;
};

inline Driver& Current()
{
    static Driver driver;
    return driver;
}

inline bool Up(GtkWidget* menu)
{
    GtkWidget* top = menu ? gtk_widget_get_toplevel(menu) : nullptr;
    return top && gtk_widget_get_mapped(top) && gtk_widget_get_mapped(menu);
}

// The place of an item among those the keys stop at (shown, enabled, not separators), or -1.
inline int KeyPlace(GtkWidget* menu, GtkWidget* item)
{
    int place = 0, found = -1;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* c = children; c && found < 0; c = c->next) {
        GtkWidget* w = GTK_WIDGET(c->data);
        if (w == item) found = place;
        if (!GTK_IS_SEPARATOR_MENU_ITEM(w) && gtk_widget_get_visible(w) && gtk_widget_get_sensitive(w)) ++place;
    }
    g_list_free(children);
    return found;
}

// The keys that move from the first item to the place, then the key that goes on.
inline bool KeysTo(int place, const char* last)
{
    std::vector<std::string> keys = {"key"};
    for (int i = 0; i < place; ++i) keys.push_back("Down");
    keys.push_back(last);
    return Xdo(keys);
}

inline void Finish(Driver& d)
{
    d.seen.stage = d.stage;
    d.seen.ticks = d.ticks;
    if (d.menu && Up(d.menu)) gtk_menu_popdown(GTK_MENU(d.menu));
    d.menu = nullptr;
    d.done = true;
}

// Runs inside the menu's own loop, every 10 ms while it is up.
inline gboolean Tick(gpointer)
{
    Driver& d = Current();
    if (!d.menu) return G_SOURCE_REMOVE;
    // Given up after 10 s: the menu goes, so that the case goes on to fail.
    if (++d.ticks > 1000) {
        Finish(d);
        return G_SOURCE_REMOVE;
    }
    if (d.stage == 2) {
        if (Up(d.menu)) return G_SOURCE_CONTINUE;
        d.seen.chosen = true;
        d.menu = nullptr;
        d.done = true;
        return G_SOURCE_REMOVE;
    }
    if (!Up(d.menu)) return G_SOURCE_CONTINUE;
    if (d.stage == 0) {
        d.seen.shown = true;
        d.seen.titles = VGMenuTitles(d.menu);
        GtkWidget* sub = LCocoaMenuImpl::getSubmenu(d.menu, d.title);
        d.parent = sub ? gtk_menu_get_attach_widget(GTK_MENU(sub)) : nullptr;
        d.seen.submenu = d.parent != nullptr;
        d.seen.items = VGMenuTitles(sub);
        const int place = d.parent ? KeyPlace(d.menu, d.parent) : -1;
        // The first Down picks the first item; Right opens the submenu on its first item.
        if (place < 0 || d.command == 0 || !Xdo({"key", "Down"}) || !KeysTo(place, "Right")) {
            Finish(d);
            return G_SOURCE_REMOVE;
        }
        d.stage = 1;
        return G_SOURCE_CONTINUE;
    }
    GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(d.parent));
    if (!Up(sub)) return G_SOURCE_CONTINUE;
    GtkWidget* item = LCocoaMenuImpl::findFirstItem(sub, d.command);
    const int place = item ? KeyPlace(sub, item) : -1;
    if (place < 0 || !KeysTo(place, "Return")) {
        Finish(d);
        return G_SOURCE_REMOVE;
    }
    d.stage = 2;
    return G_SOURCE_CONTINUE;
}

inline bool Hook(MainDialog&, LPopupMenu& menu)
{
    Driver& d = Current();
    d.menu = menu.hMenu;
    g_timeout_add(10, Tick, nullptr);
    return false;  // shown, and driven from there
}

}  // namespace vgcontext

// A right click at a screen point opens the context menu; with a command, that item of the
// submenu titled so is chosen with the keys, else the menu is closed once read.
inline VGContextMenuSeen VGUseContextMenu(MainDialog& w, int sx, int sy, const char* submenu, int command = 0)
{
    vgcontext::Driver& d = vgcontext::Current();
    d = vgcontext::Driver{};
    d.title = submenu;
    d.command = command;
    w.pPopupMenuHook = vgcontext::Hook;
    const bool clicked = VGPointerTo(sx, sy) && Xdo({"click", "3"});
    const bool ended = clicked && VGTestWaitFor([&] { return d.done; }, 20000);
    w.pPopupMenuHook = nullptr;
    EXPECT_TRUE(ended) << "no context menu at " << sx << "," << sy;
    return d.seen;
}

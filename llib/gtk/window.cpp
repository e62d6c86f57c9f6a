// The window family over GTK: native window and panel classes, content view, delegate, the
// window objects with their run modes, command routing, control operations by id, visibility,
// parents, captions and the standard dialog buttons.
#include "llib/gtk/window.h"
#include "llib/gtk/filepanel.h"
#include "llib/gtk/textmeasurement.h"
#include "llib/gtk/vectorrender.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#include <pango/pangocairo.h>

#include "llib/gen/charsets.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/settings.h"
#include "llib/gtk/editview.h"
#include "llib/gtk/eventqueue.h"
#include "llib/gtk/input.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/nativetoolbar.h"
#include "llib/gtk/paintcontrolscrollview.h"
#include "llib/gui/geometry.h"
#include "textundo.h"
#include "windowimpl.h"

// --- Keys and process-wide state ---

const char* const kAssociatedLWindowKey = "kAssociatedLWindowKey";
// Holds the parent window object as a bare pointer, without ownership. It can outlive the parent,
// so DestroyCommon compares it with what the parent's view names before it touches the object.
const char* const kAssociatedParentLWindowKey = "kAssociatedParentLWindowKey";
// Holds the parent's view with a reference, so the widget stays valid while the link exists.
// GetParentHandle returns this link ahead of any ancestor in the widget tree.
const char* const kAssociatedParentWindowHandleKey = "kAssociatedParentWindowHandleKey";
const char* const kLWindowAlreadyShownKey = "kLWindowAlreadyShownKey";
// Set on a view inside a tab; its value is the notebook page widget. IsWindowVisible walks up to
// the nearest view with this key and compares that page with the notebook's current one.
const char* const kTabViewItemKey = "kTabViewItemKey";
const char* const kDefaultCursorKey = "kDefaultCursorKey";
const char* const kControlContainerKey = "kControlContainerKey";
// A nonzero value marks a full-screen presentation window. Such a window may become key and main
// whatever its style mask and even while its enabled flag is off.
const char* const kFullscreenWindowKey = "kFullscreenWindowKey";
// This key and the next hold command ids on the native window, stored as integers. An id of 0
// means no command, since a missing entry also reads as 0.
const char* const kLHandleCommandActiveWindow = "kLHandleCommandActiveWindow";
const char* const kLHandleCommandDeactiveWindow = "kLHandleCommandDeactiveWindow";
const char* const kLHandleCommandActivateApp = "kLHandleCommandActivateApp";
const char* const kLHandleCommandDeactivateApp = "kLHandleCommandDeactivateApp";
// Posted by DestroyCommon with the window's view as the object, while the view still exists and
// still names its window. Observers must drop what they keep about the view here, because the
// window gives up its reference soon afterwards.
const char* const kLMacWindowDestroyNotification = "LMacWindowDestroyNotification";

static const char* const kLViewTagKey = "LViewTag";
static const char* const kLViewFrameKey = "LViewFrame";
static const char* const kLWindowManagerKey = "LMacWindowManager";
// Marks a top-level window whose edit focus was already taken away in this turn of the main loop.
// An idle callback removes the mark.
static const char* const kFirstResponderResignDoneKey = "LFirstResponderResignDone";
static const char* const kWindowSpecificQuarkName = "LWindowSpecificOps";

// Hooks filled in by other parts of the program. Each one may be null, so every call through this
// table tests the pointer first; a new call has to do the same.
LMacWindowServices gLMacWindowServices;

// Null until the style sheet is installed, so it also serves as the flag that the work is done.
static GtkCssProvider* gLToolkitCss = nullptr;

// Runs from LToolkitInit and again from each native window's creation. The first run that finds a
// screen does the work and later ones return at once, so a start without a screen is made good
// when the first window is created.
static void LToolkitInstallCss()
{
    GdkScreen* screen = gdk_screen_get_default();
    if (gLToolkitCss || !screen) return;
    gLToolkitCss = gtk_css_provider_new();
    // Frames given by layout code are honoured: buttons may be as small as their frame.
    static const char kCss[] =
        "button.lbutton { min-height: 0; min-width: 0; padding: 0 6px; }\n"
        // The frame of a native button holds a margin around its bezel.
        "button.lpush { margin: 1px 6px 2px 6px; }\n"
        "button.lcool { margin: 2px; }\n"
        "button.lcheck { margin: 1px 2px 2px 2px; }\n"
        // A toggle's caption is blue while it is on.
        "button.lcheck.lon label { color: rgb(0, 122, 255); }\n"
        "checkbutton.lradio check { border-radius: 100%; }\n"
        // A chosen radio button shows a dot, never the check box's tick.
        "checkbutton.lradio check:checked { -gtk-icon-source: image("
        "-gtk-recolor(url(\"resource:///org/gtk/libgtk/theme/Adwaita/assets/bullet-symbolic.svg\")),"
        " -gtk-recolor(url(\"resource:///org/gtk/libgtk/theme/Adwaita/assets/bullet-symbolic.symbolic.png\"))); }\n"
        // A track bar fits the frame it is given: a slim knob, room for half of it at each end.
        "scale.ltrack { min-height: 0; min-width: 0; padding: 0 8px; }\n"
        "scale.ltrack.vertical { padding: 8px 0; }\n"
        "scale.ltrack slider { min-height: 14px; min-width: 14px; margin: -7px; }\n"
        "window.ldark { background-color: rgb(75, 75, 75); }\n"
        // The dark title bar wears the window's grey, so that its white caption reads.
        "headerbar.ldark, .titlebar.ldark { background-image: none; background-color: rgb(75, 75, 75);"
        " border-color: rgb(48, 48, 48); box-shadow: none; color: #ffffff; }\n"
        "headerbar.ldark:backdrop, .titlebar.ldark:backdrop { background-color: rgb(75, 75, 75); color: rgb(205, 205, 205); }\n"
        "headerbar.ldark button { color: #ffffff; }\n";
    // The length of -1 says that the text ends at its null character.
    gtk_css_provider_load_from_data(gLToolkitCss, kCss, -1, nullptr);
    // Providers with a higher priority win. The settings priority is 400 and the application
    // priority 600, so the rules above at 600 override Adwaita, which goes in at 401, and Adwaita
    // in turn overrides the desktop's own theme.
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(gLToolkitCss),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Controls keep the light toolkit theme whatever the desktop's theme: the painted chrome
    // chooses its colours for it, and the dark look paints its own. The desktop's theme sits
    // at the settings' priority: this one goes just above it.
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(gtk_css_provider_get_named("Adwaita", nullptr)),
                                              GTK_STYLE_PROVIDER_PRIORITY_SETTINGS + 1);
}

// Must run before any other toolkit call. The order inside matters: the display is opened first,
// the number format is put back next, and then come the style sheet, the fonts and the installers
// that need a running toolkit.
bool LToolkitInit(int* argc, char*** argv)
{
    // Without a display nothing further is installed and the caller gets false. A successful call
    // also switches the process to the user's locale, so the LC_NUMERIC reset has to follow it;
    // otherwise 1.5 could be printed or parsed as 1,5.
    if (!gtk_init_check(argc, argv)) return false;
    // GTK takes the user's locale; numbers keep the C locale.
    setlocale(LC_NUMERIC, "C");
    LToolkitInstallCss();
    LControlFontInstall();
    // Rich text lays out through Pango from here on, and SVG pictures rasterise.
    LTextMeasurementInstall();
    LVectorImageInstallRasteriser();
    // The file operations ask the user through the toolkit's panels and dialogs.
    LFilePanelsInstall();
    return true;
}

// "Round" adds 0.5 and truncates; "truncate" drops the fraction.
static int LRoundHalf(double value)
{
    // The cast cuts toward zero, so 2.5 gives 3 and 2.4 gives 2, while -2.7 becomes -2.2 and gives
    // -2. For negative coordinates this differs from lround, which would give -3.
    return int(value + 0.5);
}

static int LTruncate(double value)
{
    return int(value);
}

// The same arithmetic as LRoundHalf, used for widths and heights, which are not negative.
static int LRoundPositive(double value)
{
    return int(value + 0.5);
}

// --- Associated data ---

void LAssociatedData::setData(intptr_t value, void* object, const char* key)
{
    // A null pointer or something that is not a GObject is ignored, so callers need no check. The
    // value is stored as a plain number with no release function: storing a pointer here does not
    // keep its target alive, and storing 0 amounts to removing the entry.
    if (!object || !G_IS_OBJECT(object)) return;
    g_object_set_data(G_OBJECT(object), key, reinterpret_cast<gpointer>(value));
}

// Returns 0 both for a missing entry and for a stored 0. Where the two must differ, the value
// needs an offset, as the view tags have.
intptr_t LAssociatedData::getData(void* object, const char* key)
{
    if (!object || !G_IS_OBJECT(object)) return 0;
    return reinterpret_cast<intptr_t>(g_object_get_data(G_OBJECT(object), key));
}

// The counted variant of setData. The value gets a reference that is dropped when the key is
// overwritten or the holder goes away. Passing null, or a value that is no GObject, clears the key
// and so releases what was there.
void LAssociatedData::setDataDirect(void* valueObject, void* object, const char* key)
{
    if (!object || !G_IS_OBJECT(object)) return;
    if (valueObject && G_IS_OBJECT(valueObject))
        g_object_set_data_full(G_OBJECT(object), key, g_object_ref(valueObject), g_object_unref);
    else
        g_object_set_data(G_OBJECT(object), key, nullptr);
}

// The result is borrowed: a caller that may overwrite the key, or destroy the holder, while still
// using the value must take its own reference first, as DestroyCommon does with the parent's view.
void* LAssociatedData::getDataDirect(void* object, const char* key)
{
    if (!object || !G_IS_OBJECT(object)) return nullptr;
    return g_object_get_data(G_OBJECT(object), key);
}

// --- Notifications ---

namespace {
// The name is a private copy freed with the entry. The context belongs to the registrant and is
// the handle by which the entry is removed.
struct LNotificationObserver {
    char* name;
    LNotificationCallback callback;
    void* context;
};
}  // namespace

static GPtrArray* gLNotificationObservers = nullptr;

void LNotificationCenter::AddObserver(const char* name, LNotificationCallback callback, void* context)
{
    if (!name || !callback) return;
    if (!gLNotificationObservers) gLNotificationObservers = g_ptr_array_new();
    LNotificationObserver* observer = new LNotificationObserver{g_strdup(name), callback, context};
    g_ptr_array_add(gLNotificationObservers, observer);
}

// Removes each entry with this context, whatever its name or callback. The walk runs backwards
// because removing an index shifts the later entries down, which a forward walk would then skip.
void LNotificationCenter::RemoveObserver(void* context)
{
    if (!gLNotificationObservers) return;
    for (guint i = gLNotificationObservers->len; i-- > 0;) {
        LNotificationObserver* observer = static_cast<LNotificationObserver*>(gLNotificationObservers->pdata[i]);
        if (observer->context != context) continue;
        g_ptr_array_remove_index(gLNotificationObservers, i);
        g_free(observer->name);
        delete observer;
    }
}

void LNotificationCenter::Post(const char* name, void* object)
{
    if (!gLNotificationObservers || !name) return;
    // Observers may remove themselves while called: work on a copy of the matching entries.
    GPtrArray* matching = g_ptr_array_new();
    // Entries are gathered in registration order, so observers are called in that order. One that
    // is added during the calls is not in the copy and waits for the next post.
    for (guint i = 0; i < gLNotificationObservers->len; ++i) {
        LNotificationObserver* observer = static_cast<LNotificationObserver*>(gLNotificationObservers->pdata[i]);
        if (strcmp(observer->name, name) == 0) g_ptr_array_add(matching, observer);
    }
    for (guint i = 0; i < matching->len; ++i) {
        LNotificationObserver* observer = static_cast<LNotificationObserver*>(matching->pdata[i]);
        bool stillThere = false;
        // Pointers are compared without being followed, since an earlier callback may have removed
        // and deleted this entry. Reading observer before the check could touch freed memory.
        for (guint k = 0; k < gLNotificationObservers->len; ++k)
            if (gLNotificationObservers->pdata[k] == observer) stillThere = true;
        if (stillThere) observer->callback(name, object, observer->context);
    }
    // TRUE frees the copied pointer array. The observers themselves stay with the global list.
    g_ptr_array_free(matching, TRUE);
}

// --- Application activity ---

namespace {
struct LActivityObserver {
    LApplicationActivityCallback callback;
    void* context;
};
}  // namespace

static GArray* gLActivityObservers = nullptr;
// The state last reported to observers. It starts as false, so the first window to become active
// produces a report of true.
static bool gLApplicationActive = false;
// The id of the pending idle callback, or 0 when none is waiting. It folds a burst of focus
// changes into one judgement.
static guint gLActivityIdle = 0;

// The program counts as active when one of its own window classes has the focus. Top-level windows
// of other GTK classes do not count.
bool LApplicationIsActive()
{
    bool active = false;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (LIsCocoaWindowImpl(widget) && gtk_window_is_active(GTK_WINDOW(widget))) active = true;
    }
    g_list_free(toplevels);
    return active;
}

static gboolean LApplicationActivitySettled(gpointer)
{
    // Cleared before the observers run, so that a focus change caused by one of them can schedule
    // a new judgement.
    gLActivityIdle = 0;
    bool active = LApplicationIsActive();
    // When focus merely moved from one window of the program to another, both states are true and
    // nobody is told. Without observers the state is still recorded, so that a later observer does
    // not get a report of an old change.
    if (active == gLApplicationActive || !gLActivityObservers) {
        gLApplicationActive = active;
        return G_SOURCE_REMOVE;
    }
    gLApplicationActive = active;
    // Copy: observers may register or leave while called.
    GArray* copy = g_array_copy(gLActivityObservers);
    for (guint i = 0; i < copy->len; ++i) {
        LActivityObserver entry = g_array_index(copy, LActivityObserver, i);
        // Entries are stored by value, so an entry is recognised by its callback and context
        // together. An observer that an earlier callback removed is skipped.
        bool stillThere = false;
        for (guint k = 0; k < gLActivityObservers->len; ++k) {
            LActivityObserver& e = g_array_index(gLActivityObservers, LActivityObserver, k);
            if (e.context == entry.context && e.callback == entry.callback) stillThere = true;
        }
        if (stillThere) entry.callback(active, entry.context);
    }
    g_array_free(copy, TRUE);
    return G_SOURCE_REMOVE;
}

static void LApplicationActivityChanged()
{
    // Focus moving between two of our windows goes out of one before it enters the other;
    // the state is judged once the events have settled.
    if (!gLActivityIdle) gLActivityIdle = g_idle_add(LApplicationActivitySettled, nullptr);
}

// Pairs are not checked for duplicates: the same pair added twice is called twice. The window
// manager object and the floating panels therefore keep a flag of their own to register once.
void LApplicationAddActivityObserver(LApplicationActivityCallback callback, void* context)
{
    if (!gLActivityObservers) gLActivityObservers = g_array_new(FALSE, FALSE, sizeof(LActivityObserver));
    LActivityObserver entry{callback, context};
    g_array_append_val(gLActivityObservers, entry);
}

// Drops each entry with this context, whatever its callback. The backward walk keeps the remaining
// indexes valid after a removal.
void LApplicationRemoveActivityObserver(void* context)
{
    if (!gLActivityObservers) return;
    for (guint i = gLActivityObservers->len; i-- > 0;)
        if (g_array_index(gLActivityObservers, LActivityObserver, i).context == context)
            g_array_remove_index(gLActivityObservers, i);
}

// --- Native window classes ---

G_DEFINE_TYPE(LCocoaWindowImpl, l_cocoa_window_impl, GTK_TYPE_WINDOW)
G_DEFINE_TYPE(LCocoaPanelImpl, l_cocoa_panel_impl, l_cocoa_window_impl_get_type())

bool LIsCocoaWindowImpl(GtkWidget* widget)
{
    // Panels pass this test too, because the panel class derives from the window class. A null
    // widget gives false.
    return widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, l_cocoa_window_impl_get_type());
}

bool LIsCocoaPanelImpl(GtkWidget* widget)
{
    return widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, l_cocoa_panel_impl_get_type());
}

// Test and cast in one step: null for anything that is not one of these windows. The setters below
// depend on it to ignore foreign or null widgets.
LCocoaWindowImpl* LCocoaWindowImplGet(GtkWidget* native)
{
    return LIsCocoaWindowImpl(native) ? reinterpret_cast<LCocoaWindowImpl*>(native) : nullptr;
}

LCocoaPanelImpl* LCocoaPanelImplGet(GtkWidget* native)
{
    return LIsCocoaPanelImpl(native) ? reinterpret_cast<LCocoaPanelImpl*>(native) : nullptr;
}

// Tells the toolkit whether the window may take the keyboard. The hint is not updated by itself:
// whatever changes the enabled flag, the style mask, the key flags of a panel or the input that
// holds the keys must call this afterwards.
static void LCocoaWindowImplApplyFocusRule(GtkWidget* native)
{
    gtk_window_set_accept_focus(GTK_WINDOW(native), LCocoaWindowImplCanBecomeKeyWindow(native));
}

// The native window is a GtkBin with a single child, which is the content view. Null for a null
// widget, for other widget classes and for a window whose content was already taken out.
static GtkWidget* LContentViewOf(GtkWidget* native)
{
    if (!native || !GTK_IS_BIN(native)) return nullptr;
    return gtk_bin_get_child(GTK_BIN(native));
}

// The ancestor counts as inside itself, so a view that has the focus directly passes as well. A
// null widget gives false.
static bool LWidgetIsInside(GtkWidget* widget, GtkWidget* ancestor)
{
    for (GtkWidget* w = widget; w; w = gtk_widget_get_parent(w))
        if (w == ancestor) return true;
    return false;
}

// Buttons of the window whose key equivalent is the pressed key, searched in view order.
static GtkWidget* LFindKeyEquivalentButton(GtkWidget* view, const char* key)
{
    // Walks the views depth first and returns the first match. gtk_widget_is_visible also looks at
    // the ancestors, so a default button on a hidden page does not answer Return.
    if (LIsCocoaButtonImpl(view)) {
        LCocoaButtonImpl* button = LCocoaButtonImplGet(view);
        if (strcmp(button->keyEquivalent, key) == 0 && gtk_widget_is_sensitive(view) && gtk_widget_is_visible(view))
            return view;
    }
    if (!GTK_IS_CONTAINER(view)) return nullptr;
    // The list is a new one and must be freed; the children in it are borrowed.
    GList* children = gtk_container_get_children(GTK_CONTAINER(view));
    GtkWidget* found = nullptr;
    for (GList* item = children; item && !found; item = item->next)
        found = LFindKeyEquivalentButton(GTK_WIDGET(item->data), key);
    g_list_free(children);
    return found;
}

static bool LCocoaWindowImplPerformKeyEquivalent(GtkWidget* native, GdkEventKey* event)
{
    // The default mask leaves out lock keys, so Return with Num Lock on still has mods equal to 0
    // and finds the default button.
    guint mods = event->state & gtk_accelerator_get_default_mod_mask();
    const char* key = nullptr;
    // Return and the keypad's Enter both look for a button marked with a carriage return, and
    // Escape looks for one marked with the escape character. With a modifier held, neither search
    // is made.
    if (mods == 0 && (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter)) key = "\r";
    if (mods == 0 && event->keyval == GDK_KEY_Escape) key = "\x1b";
    if (key) {
        GtkWidget* button = LFindKeyEquivalentButton(LContentViewOf(native), key);
        if (button) {
            // As a click: a check box or toggle changes its state first.
            gtk_button_clicked(GTK_BUTTON(button));
            return true;
        }
    }
    // Reached when no button took the key: the toolkit tries mnemonics and accelerators, such as
    // the shortcuts of a menu.
    return gtk_window_activate_key(GTK_WINDOW(native), event);
}

// Keys nobody in the view tree took: the content view's key handling, then Escape.
static bool LCocoaWindowImplKeyDown(GtkWidget* native, GdkEventKey* event, bool contentAsked)
{
    // contentAsked says that the key already passed through the content view on its way up from
    // the focus. Sending it again would run the view's key handler twice for one press.
    GtkWidget* content = LContentViewOf(native);
    if (content && !contentAsked && gtk_widget_event(content, reinterpret_cast<GdkEvent*>(event))) return true;
    // Escape ends here even when the window does not close on it, so it does not go on to the
    // toolkit's key bindings. Whether it closes the window is decided in cancel.
    if (event->keyval == GDK_KEY_Escape) {
        LMacWindowManager* manager = LMacWindowManagerForWindow(native);
        if (manager) manager->cancel(event);
        return true;
    }
    return false;
}

static bool LPanelKeysKeyPress(GtkWidget* native, GdkEventKey* event);

// Return in a one-line text field of a window with a default button: the field ends its editing,
// as Return ends it, and the default button is clicked.
static bool LReturnEndsFieldForDefault(GtkWidget* native, GtkWidget* focus)
{
    if (!GTK_IS_ENTRY(focus) || !LFindKeyEquivalentButton(LContentViewOf(native), "\r")) return false;
    // Activating the field runs the program's commands, which may destroy the window. The
    // reference keeps the object valid for the visibility test and the second search.
    g_object_ref(native);
    gtk_widget_activate(focus);
    // The field's commands may have closed the window or changed its buttons.
    GtkWidget* button = gtk_widget_get_visible(native) ? LFindKeyEquivalentButton(LContentViewOf(native), "\r") : nullptr;
    // The key counts as handled even if the button is gone by now, so that Return is not offered
    // to anything else.
    if (button) gtk_button_clicked(GTK_BUTTON(button));
    g_object_unref(native);
    return true;
}

// Replaces GtkWindow's own key handling to fix the order in which a key is offered: a panel's
// borrowed keys, the plain space key, the undo history of the focused control, key equivalents
// before or after the focus, the content view, and last the toolkit's bindings. The first taker
// ends the chain.
static gboolean l_cocoa_window_impl_key_press(GtkWidget* widget, GdkEventKey* event)
{
    if (LPanelKeysKeyPress(widget, event)) return TRUE;
    GtkWindow* window = GTK_WINDOW(widget);
    GtkWidget* content = LContentViewOf(widget);
    GtkWidget* focus = gtk_window_get_focus(window);
    // Worked out before anything handles the key, because a handler may move the focus and the
    // answer must describe the path that this event takes.
    bool contentAsked = focus && content && LWidgetIsInside(focus, content);
    guint mods = event->state & gtk_accelerator_get_default_mod_mask();
    // Space is never a key equivalent.
    if (event->keyval == GDK_KEY_space && mods == 0) {
        // Space goes to the focus and then to the content view, and TRUE is returned either way,
        // so neither a default button nor a binding of the window sees it.
        if (!gtk_window_propagate_key_event(window, event)) LCocoaWindowImplKeyDown(widget, event, contentAsked);
        return TRUE;
    }
    // Shortcuts with Ctrl or Alt are key equivalents first; other keys go to the focus first,
    // except Return on a focused button, which belongs to the default button.
    bool returnKey = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
    // Ctrl+S has a modifier and is tried as a shortcut before the focus sees it. A plain letter
    // goes to the focus first, so typing wins. Return on a focused Cancel button clicks the
    // default button instead.
    bool equivalentFirst = (mods & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0 ||
                           (returnKey && mods == 0 && focus && GTK_IS_BUTTON(focus));
    // Undo and redo in a text control with a history of its own are its own, ahead of the menus.
    if (focus && LTextUndoKeyOf(event) && LTextUndoHistoryOf(focus) &&
        LCocoaViewCategory::performKeyEquivalentCommon(focus, reinterpret_cast<GdkEvent*>(event)))
        return TRUE;
    // For these keys the equivalents are tried here and not again below; if nothing matches, the
    // key goes on to the focus as usual.
    if (equivalentFirst && LCocoaWindowImplPerformKeyEquivalent(widget, event)) return TRUE;
    // Must come before the key is propagated, or the field would take Return itself and the
    // default button would not be clicked.
    if (returnKey && mods == 0 && contentAsked && LReturnEndsFieldForDefault(widget, focus)) return TRUE;
    // Offers the key to the focus widget and then to its parents up to, but not including, this
    // window.
    if (gtk_window_propagate_key_event(window, event)) return TRUE;
    // Keys that the focus refused get their turn as equivalents now, such as Escape for a cancel
    // button when the focus does not use it.
    if (!equivalentFirst && LCocoaWindowImplPerformKeyEquivalent(widget, event)) return TRUE;
    if (LCocoaWindowImplKeyDown(widget, event, contentAsked)) return TRUE;
    // Focus moves and the other bindings of the window class.
    return gtk_bindings_activate_event(G_OBJECT(widget), event);
}

// Mirrors the press path without equivalents: the focus and its parents first, then the content
// view if the focus lies outside it and it has not been asked yet, then the bindings.
static gboolean l_cocoa_window_impl_key_release(GtkWidget* widget, GdkEventKey* event)
{
    if (gtk_window_propagate_key_event(GTK_WINDOW(widget), event)) return TRUE;
    GtkWidget* content = LContentViewOf(widget);
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    if (content && !(focus && LWidgetIsInside(focus, content)) && gtk_widget_event(content, reinterpret_cast<GdkEvent*>(event)))
        return TRUE;
    return gtk_bindings_activate_event(G_OBJECT(widget), event);
}

static void l_cocoa_window_impl_finalize(GObject* object)
{
    LCocoaWindowImpl* self = reinterpret_cast<LCocoaWindowImpl*>(object);
    // The destroy handler has normally emptied the list already, and freeing a null list does
    // nothing.
    g_slist_free(self->childWindows);
    self->childWindows = nullptr;
    // The group is released here and not on destroy, since it belongs to the object's memory and
    // is reused each time the window starts to work during modal runs.
    if (self->ownGroup) g_object_unref(self->ownGroup);
    self->ownGroup = nullptr;
    G_OBJECT_CLASS(l_cocoa_window_impl_parent_class)->finalize(object);
}

// GTK may run destroy more than once for one widget. Each step leaves its field empty, so a second
// pass finds nothing to do.
static void l_cocoa_window_impl_destroy(GtkWidget* widget)
{
    LCocoaWindowImpl* self = reinterpret_cast<LCocoaWindowImpl*>(widget);
    // Children are detached; a parent forgets this window.
    for (GSList* item = self->childWindows; item; item = item->next) {
        LCocoaWindowImpl* child = LCocoaWindowImplGet(GTK_WIDGET(item->data));
        // The links between windows are bare pointers. Without this a child would keep the address
        // of a destroyed parent and follow it when it is destroyed in turn.
        if (child) child->parentWindow = nullptr;
    }
    g_slist_free(self->childWindows);
    self->childWindows = nullptr;
    // The call also takes this window out of the parent's list and ends the transient relation. It
    // must happen while this widget still passes the class test.
    if (self->parentWindow) LCocoaWindowImplRemoveChildWindow(self->parentWindow, widget);
    GTK_WIDGET_CLASS(l_cocoa_window_impl_parent_class)->destroy(widget);
}

static void l_cocoa_window_impl_class_init(LCocoaWindowImplClass* klass)
{
    GTK_WIDGET_CLASS(klass)->key_press_event = l_cocoa_window_impl_key_press;
    GTK_WIDGET_CLASS(klass)->key_release_event = l_cocoa_window_impl_key_release;
    GTK_WIDGET_CLASS(klass)->destroy = l_cocoa_window_impl_destroy;
    G_OBJECT_CLASS(klass)->finalize = l_cocoa_window_impl_finalize;
}

static void l_cocoa_window_impl_init(LCocoaWindowImpl* self)
{
    // A new window is enabled, titled and closable at the normal level. CreateCocoaWindow replaces
    // the style mask right after the content view is in place.
    self->enabled = TRUE;
    self->styleMask = kLWindowStyleTitled | kLWindowStyleClosable;
    self->level = kLWindowLevelNormal;
    self->shadow = TRUE;
}

// Empty because panels inherit the key, destroy and finalize handlers of the window class; their
// differences lie in the flags that the shared functions read.
static void l_cocoa_panel_impl_class_init(LCocoaPanelImplClass*) {}

static void l_cocoa_panel_impl_init(LCocoaPanelImpl* self)
{
    // The default for panels. Floating ones switch it off, as they are meant to stay on screen
    // when the program loses the focus.
    self->hidesOnDeactivate = TRUE;
}

bool LCocoaWindowImplIsEnabled(GtkWidget* native)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    return self && self->enabled;
}

// The flag is separate from the toolkit's sensitivity: controls do not turn grey. It decides
// whether the window may take the keyboard, so the focus rule is applied at once.
void LCocoaWindowImplSetEnabled(GtkWidget* native, bool enabled)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    if (!self) return;
    self->enabled = enabled;
    LCocoaWindowImplApplyFocusRule(native);
}

static bool LIsFullscreenPresentationWindow(GtkWidget* native)
{
    return LAssociatedData::getData(native, kFullscreenWindowKey) != 0;
}

// --- Panels that take the keyboard only while one of their text inputs is typed into ---

namespace {
// State of a panel that borrows the keyboard. A non-null input means that it holds the keys now;
// the giver may be null even then, when no window of the program was active. Copying is forbidden
// because the destructor drops the references.
struct LPanelKeys {
    GtkWidget* input = nullptr;  // referenced: the input that holds the keys
    GtkWidget* giver = nullptr;  // referenced: the window that had them
    std::string text;            // the input's text when it took them

    LPanelKeys() = default;
    LPanelKeys(const LPanelKeys&) = delete;
    LPanelKeys& operator=(const LPanelKeys&) = delete;
    ~LPanelKeys() { Release(); }
    // May be called repeatedly, since the pointers are cleared. The saved text stays, because the
    // references are all that needs releasing.
    void Release()
    {
        if (input) g_object_unref(input);
        if (giver) g_object_unref(giver);
        input = giver = nullptr;
    }
};
const char* const kLPanelKeysKey = "LPanelKeys";
}  // namespace

// The presence of this record is itself the switch: a panel with a record takes the keyboard just
// for its inputs, one without it follows the ordinary rule.
static LPanelKeys* LPanelKeysOf(GtkWidget* native)
{
    return native && LIsCocoaPanelImpl(native) ? static_cast<LPanelKeys*>(g_object_get_data(G_OBJECT(native), kLPanelKeysKey))
                                               : nullptr;
}

// Drops the references when the panel is destroyed and not when its memory goes, so a panel that
// somebody still references does not keep the input and the other window alive.
static void LPanelKeysDestroyed(GtkWidget* native, gpointer)
{
    if (LPanelKeys* keys = LPanelKeysOf(native)) keys->Release();
}

void LCocoaPanelImplSetBecomesKeyOnlyIfNeeded(GtkWidget* native, bool on)
{
    // Returns when the panel is already in the wanted state. That keeps a second switch-on from
    // replacing the record and connecting the destroy handler twice.
    if (!LIsCocoaPanelImpl(native) || (LPanelKeysOf(native) != nullptr) == on) return;
    if (on) {
        g_object_set_data_full(G_OBJECT(native), kLPanelKeysKey, new LPanelKeys,
                               [](gpointer keys) { delete static_cast<LPanelKeys*>(keys); });
        g_signal_connect(native, "destroy", G_CALLBACK(LPanelKeysDestroyed), nullptr);
    } else {
        g_signal_handlers_disconnect_by_func(native, reinterpret_cast<gpointer>(LPanelKeysDestroyed), nullptr);
        // Clearing the entry deletes the record, whose destructor gives up the references.
        g_object_set_data(G_OBJECT(native), kLPanelKeysKey, nullptr);
    }
    LCocoaWindowImplApplyFocusRule(native);
}

bool LCocoaPanelImplHoldsKeysForInput(GtkWidget* native)
{
    LPanelKeys* keys = LPanelKeysOf(native);
    return keys && keys->input;
}

void LCocoaPanelImplTakeKeysForInput(GtkWidget* input, guint32 time)
{
    GtkWidget* native = input ? gtk_widget_get_toplevel(input) : nullptr;
    LPanelKeys* keys = LPanelKeysOf(native);
    // Taking the keys needs a panel with the record, no input that holds them already, and an
    // editable one-line entry. In other cases the call does nothing.
    if (!keys || keys->input || !GTK_IS_ENTRY(input) || !gtk_editable_get_editable(GTK_EDITABLE(input))) return;
    // An active panel already receives keys, so there is nothing to borrow and no window to return
    // them to.
    if (gtk_window_is_active(GTK_WINDOW(native))) return;
    GtkWidget* giver = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t && !giver; t = t->next)
        if (t->data != native && gtk_window_is_active(GTK_WINDOW(t->data))) giver = GTK_WIDGET(t->data);
    g_list_free(tops);
    // The references hold both widgets until the keys go back, however the input's editing ends.
    keys->input = GTK_WIDGET(g_object_ref(input));
    keys->giver = giver ? GTK_WIDGET(g_object_ref(giver)) : nullptr;
    keys->text = gtk_entry_get_text(GTK_ENTRY(input));
    // The record must name the input before this line: the focus rule reads it and now allows the
    // keyboard. Presenting the panel first would ask for the focus while the window still refuses
    // it.
    LCocoaWindowImplApplyFocusRule(native);
    // The time of the user's event is passed on, since window managers use it to decide whether a
    // request for the focus is recent enough.
    gtk_window_present_with_time(GTK_WINDOW(native), time);
}

// The keys go back to the window they came from, when the panel still has them.
static void LPanelGiveKeysBack(GtkWidget* native, LPanelKeys* keys, guint32 time)
{
    // Release drops the record's references, so the window to return to needs one of its own here.
    GtkWidget* giver = keys->giver ? GTK_WIDGET(g_object_ref(keys->giver)) : nullptr;
    // Read before the rule changes. If the user has already clicked into another window, the panel
    // is no longer active and the focus is left where the user put it.
    const bool active = gtk_window_is_active(GTK_WINDOW(native));
    keys->Release();
    LCocoaWindowImplApplyFocusRule(native);
    if (giver && active && gtk_widget_get_visible(giver)) gtk_window_present_with_time(GTK_WINDOW(giver), time);
    if (giver) g_object_unref(giver);
}

void LCocoaPanelImplInputEditingEnded(GtkWidget* input)
{
    GtkWidget* native = input ? gtk_widget_get_toplevel(input) : nullptr;
    LPanelKeys* keys = LPanelKeysOf(native);
    // The record's input is cleared as the keys go back, so a second notice that editing ended for
    // the same input finds no match and does nothing.
    if (keys && keys->input == input) LPanelGiveKeysBack(native, keys, gtk_get_current_event_time());
}

// Escape puts the input's text back and returns the keys; Tab returns them, which ends the
// input's editing.
static bool LPanelKeysKeyPress(GtkWidget* native, GdkEventKey* event)
{
    LPanelKeys* keys = LPanelKeysOf(native);
    // Shift is left out of the test because Shift+Tab arrives with it, usually as ISO_Left_Tab.
    // With Ctrl or Alt held the key is left to the normal handling.
    if (!keys || !keys->input || (event->state & gtk_accelerator_get_default_mod_mask() & ~GDK_SHIFT_MASK))
        return false;
    if (event->keyval == GDK_KEY_Escape) {
        // A copy is passed, so that the text does not depend on the record while the setter and
        // its handlers run.
        const std::string text = keys->text;
        LCocoaTextInputSetStringValue(keys->input, text.c_str());
    } else if (event->keyval != GDK_KEY_Tab && event->keyval != GDK_KEY_ISO_Left_Tab) {
        return false;
    }
    LPanelGiveKeysBack(native, keys, event->time);
    return true;
}

// The tests run from the strongest to the weakest: a full-screen presentation window may take the
// keyboard even when disabled, next comes a panel that holds keys for an input, then a frameless
// key or auto-closing panel, and last the style. A frameless panel with neither flag is refused;
// with one of them it is accepted while enabled.
bool LCocoaWindowImplCanBecomeKeyWindow(GtkWidget* native)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    if (!self) return false;
    if (LIsFullscreenPresentationWindow(native)) return true;
    if (LCocoaPanelImplHoldsKeysForInput(native)) return self->enabled;
    unsigned long style = self->styleMask;
    if (LCocoaPanelImpl* panel = LCocoaPanelImplGet(native)) {
        if ((panel->bAutoCloseOnFocusLost || panel->bIsKeyPanel) &&
            !(style & (kLWindowStyleTitled | kLWindowStyleResizable)))
            return self->enabled;
    }
    if (!self->enabled) return false;
    // Windows without a title bar or resizable frame do not take the keyboard by default.
    return (style & (kLWindowStyleTitled | kLWindowStyleResizable)) != 0;
}

// Follows the key rule with one difference: panels are refused, except those used for full-screen
// presentation. An auto-closing pop-up can therefore have the keyboard without being the main
// window.
bool LCocoaWindowImplCanBecomeMainWindow(GtkWidget* native)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    if (!self) return false;
    if (LIsFullscreenPresentationWindow(native)) return true;
    if (LIsCocoaPanelImpl(native)) return false;
    if (!self->enabled) return false;
    return (self->styleMask & (kLWindowStyleTitled | kLWindowStyleResizable)) != 0;
}

void LCocoaWindowImplSetLevel(GtkWidget* native, int level)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    if (!self) return;
    // The toolkit knows no levels, just above the others or not. The number is kept because
    // callers compare and restore it: RunFloating looks for the modal level, and auto-closing
    // panels go back to the level they had.
    self->level = level;
    gtk_window_set_keep_above(GTK_WINDOW(native), level > kLWindowLevelNormal);
}

int LCocoaWindowImplGetLevel(GtkWidget* native)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    return self ? self->level : kLWindowLevelNormal;
}

void LCocoaWindowImplSetStyleMask(GtkWidget* native, unsigned long styleMask)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    if (!self) return;
    // The full-screen bit describes a state, not a style. It is stripped here and added by the
    // getter from the fullScreen flag, so that storing a mask read earlier cannot fix an old
    // state.
    self->styleMask = styleMask & ~static_cast<unsigned long>(kLWindowStyleFullScreen);
    GtkWindow* window = GTK_WINDOW(native);
    gtk_window_set_decorated(window, (styleMask & kLWindowStyleTitled) != 0);
    gtk_window_set_deletable(window, (styleMask & kLWindowStyleClosable) != 0);
    gtk_window_set_resizable(window, (styleMask & kLWindowStyleResizable) != 0);
    // The content view has its own copy of the resizable bit, from which it reports its minimum
    // size. The content must therefore be in the window before the style is set, as it is in
    // CreateCocoaWindow.
    GtkWidget* content = LContentViewOf(native);
    if (content && G_TYPE_CHECK_INSTANCE_TYPE(content, l_cocoa_window_content_view_get_type()))
        reinterpret_cast<LCocoaWindowContentView*>(content)->resizable = (styleMask & kLWindowStyleResizable) != 0;
    LCocoaWindowImplApplyFocusRule(native);
}

unsigned long LCocoaWindowImplGetStyleMask(GtkWidget* native)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    if (!self) return 0;
    return self->styleMask | (self->fullScreen ? static_cast<unsigned long>(kLWindowStyleFullScreen) : 0);
}

// Keeps both directions of the link together: a child stands in one parent's list, once, and
// points back to that parent. Both are unowned pointers, which the destroy handler undoes.
void LCocoaWindowImplAddChildWindow(GtkWidget* native, GtkWidget* child)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    LCocoaWindowImpl* kid = LCocoaWindowImplGet(child);
    if (!self || !kid || native == child) return;
    // Leaving the former parent first keeps the child from standing in two lists; the old parent
    // would otherwise reset it when it is destroyed.
    if (kid->parentWindow && kid->parentWindow != native) LCocoaWindowImplRemoveChildWindow(kid->parentWindow, child);
    if (!g_slist_find(self->childWindows, child)) self->childWindows = g_slist_append(self->childWindows, child);
    kid->parentWindow = native;
    gtk_window_set_transient_for(GTK_WINDOW(child), GTK_WINDOW(native));
}

void LCocoaWindowImplRemoveChildWindow(GtkWidget* native, GtkWidget* child)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    LCocoaWindowImpl* kid = LCocoaWindowImplGet(child);
    if (!self || !kid) return;
    self->childWindows = g_slist_remove(self->childWindows, child);
    // Checked because the child may belong to another window by now; a late removal from the old
    // parent must not cut the new link.
    if (kid->parentWindow == native) {
        kid->parentWindow = nullptr;
        gtk_window_set_transient_for(GTK_WINDOW(child), nullptr);
    }
}

void LCocoaWindowImplSetWorksWhenModal(GtkWidget* native, bool on)
{
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    if (!self) return;
    // A modal run grabs the input of its window group; a window of its own group is not blocked.
    if (on) {
        // The group is created once and kept, so switching the setting off and on again does not
        // create another.
        if (!self->ownGroup) self->ownGroup = gtk_window_group_new();
        gtk_window_group_add_window(self->ownGroup, GTK_WINDOW(native));
    } else if (self->ownGroup) {
        gtk_window_group_remove_window(self->ownGroup, GTK_WINDOW(native));
    }
}

void LCocoaPanelImplSetAutoCloseOnFocusLost(GtkWidget* native, bool on)
{
    LCocoaPanelImpl* panel = LCocoaPanelImplGet(native);
    // A second switch-on would save the pop-up level as the level to return to. Returning when
    // nothing changes protects the saved value.
    if (!panel || bool(panel->bAutoCloseOnFocusLost) == on) return;
    panel->bAutoCloseOnFocusLost = on;
    panel->worksWhenModal = on;
    LCocoaWindowImplSetWorksWhenModal(native, on);
    if (on) {
        panel->iNonAutoCloseLevel = LCocoaWindowImplGetLevel(native);
        LCocoaWindowImplSetLevel(native, kLWindowLevelPopUpMenu);
    } else {
        // Goes back to the saved level if that is above 0 and to the floating level otherwise. A
        // panel saved with level 0 therefore comes back floating.
        LCocoaWindowImplSetLevel(native, panel->iNonAutoCloseLevel > 0 ? panel->iNonAutoCloseLevel
                                                                      : int(kLWindowLevelFloating));
    }
    LCocoaWindowImplApplyFocusRule(native);
}

bool LCocoaPanelImplIsAutoCloseOnFocusLost(GtkWidget* native)
{
    LCocoaPanelImpl* panel = LCocoaPanelImplGet(native);
    return panel && panel->bAutoCloseOnFocusLost;
}

static void LCocoaPanelImplAppActivity(bool active, void* context)
{
    GtkWidget* native = static_cast<GtkWidget*>(context);
    LCocoaPanelImpl* panel = LCocoaPanelImplGet(native);
    if (!panel) return;
    bool inFullScreen = reinterpret_cast<LCocoaWindowImpl*>(panel)->fullScreen;
    if (!active) {
        // In full screen the level is left alone, and wasVisible keeps its earlier value.
        if (inFullScreen) return;
        panel->wasVisible = gtk_widget_get_visible(native);
        if (panel->wasVisible) {
            // When the program loses the focus, the panel gives up staying above, so that it does
            // not cover other programs. Raising it once puts it on top of the ordinary windows at
            // that moment.
            LCocoaWindowImplSetLevel(native, kLWindowLevelNormal);
            GdkWindow* gdk = gtk_widget_get_window(native);
            if (gdk) gdk_window_raise(gdk);
        }
    } else if (panel->wasVisible && !inFullScreen) {
        // Restores the floating level if the panel was visible when the program went to the back.
        LCocoaWindowImplSetLevel(native, kLWindowLevelFloating);
    }
}

static void LCocoaPanelImplStopObserving(GtkWidget*, gpointer context)
{
    LApplicationRemoveActivityObserver(context);
}

void LCocoaPanelImplSetFloatingPanel(GtkWidget* native, bool on)
{
    LCocoaPanelImpl* panel = LCocoaPanelImplGet(native);
    if (!panel) return;
    panel->floatingPanel = on;
    LCocoaWindowImplSetLevel(native, on ? int(kLWindowLevelFloating) : int(kLWindowLevelNormal));
    // The appObserving flag keeps the activity observer and the destroy handler in step: both are
    // added once and both are removed. The handler is needed because the observer list holds the
    // bare address of the panel.
    if (on && !panel->appObserving) {
        panel->appObserving = TRUE;
        LApplicationAddActivityObserver(LCocoaPanelImplAppActivity, native);
        g_signal_connect(native, "destroy", G_CALLBACK(LCocoaPanelImplStopObserving), native);
    } else if (!on && panel->appObserving) {
        panel->appObserving = FALSE;
        LApplicationRemoveActivityObserver(native);
        g_signal_handlers_disconnect_by_func(native, reinterpret_cast<gpointer>(LCocoaPanelImplStopObserving), native);
    }
}

bool LCocoaPanelImplIsFloatingPanel(GtkWidget* native)
{
    LCocoaPanelImpl* panel = LCocoaPanelImplGet(native);
    return panel && panel->floatingPanel;
}

void LCocoaPanelImplSetHidesOnDeactivate(GtkWidget* native, bool on)
{
    LCocoaPanelImpl* panel = LCocoaPanelImplGet(native);
    if (panel) panel->hidesOnDeactivate = on;
}

void LCocoaPanelImplSetWorksWhenModal(GtkWidget* native, bool on)
{
    LCocoaPanelImpl* panel = LCocoaPanelImplGet(native);
    if (!panel) return;
    // Setting bIsKeyPanel as well lets a frameless panel take the keyboard. Together with the
    // window group of its own, this makes the panel usable while another window runs modally.
    panel->worksWhenModal = on;
    panel->bIsKeyPanel = on;
    LCocoaWindowImplSetWorksWhenModal(native, on);
    LCocoaWindowImplApplyFocusRule(native);
}

bool LCocoaPanelImplIsTopMost(GtkWidget* native)
{
    LCocoaPanelImpl* panel = LCocoaPanelImplGet(native);
    return panel && panel->isTopMost;
}

void LCocoaPanelImplSetIsTopMost(GtkWidget* native, bool on)
{
    LCocoaPanelImpl* panel = LCocoaPanelImplGet(native);
    if (panel) panel->isTopMost = on;
}

// --- Content view ---

G_DEFINE_TYPE(LCocoaWindowContentView, l_cocoa_window_content_view, GTK_TYPE_FIXED)

bool LIsCocoaWindowContentView(GtkWidget* widget)
{
    return widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, l_cocoa_window_content_view_get_type());
}

// The content view has the size of its frame whatever its controls need.
static void l_cocoa_window_content_view_preferred_width(GtkWidget* widget, gint* minimum, gint* natural)
{
    // GtkFixed would compute its size from its children; this answer replaces that with the frame,
    // so a control beyond the edge does not widen the window. A resizable view reports a minimum
    // of 1 so that the user can shrink it, while a fixed one reports its full width: 300.5 points
    // give 301 for both sizes.
    LCocoaWindowContentView* self = reinterpret_cast<LCocoaWindowContentView*>(widget);
    int width = LRoundPositive(self->frameWidth);
    *natural = width;
    *minimum = self->resizable ? 1 : width;
}

static void l_cocoa_window_content_view_preferred_height(GtkWidget* widget, gint* minimum, gint* natural)
{
    LCocoaWindowContentView* self = reinterpret_cast<LCocoaWindowContentView*>(widget);
    int height = LRoundPositive(self->frameHeight);
    *natural = height;
    *minimum = self->resizable ? 1 : height;
}

static void l_cocoa_window_content_view_size_allocate(GtkWidget* widget, GtkAllocation* allocation)
{
    LCocoaWindowContentView* self = reinterpret_cast<LCocoaWindowContentView*>(widget);
    GtkWidget* parent = gtk_widget_get_parent(widget);
    // A layout that leaves the view where it was (a control inside asked for it: a scroll bar's
    // range changed) redraws only what moved inside; the toolkit would redraw all of the view.
    GtkAllocation old;
    // Must be read before the parent class runs, because that call overwrites it.
    gtk_widget_get_allocation(widget, &old);
    gtk_widget_set_redraw_on_allocate(widget, old.x != allocation->x || old.y != allocation->y ||
                                                  old.width != allocation->width || old.height != allocation->height);
    // The content view of a native window follows the window's size.
    if (parent && GTK_IS_WINDOW(parent)) {
        // The comparison uses the rounded size so that a fractional frame survives: a width of
        // 300.5 is allocated as 301, which equals its rounded value, and 300.5 is kept. A real
        // change by the user is taken over as whole points.
        if (LRoundPositive(self->frameWidth) != allocation->width) self->frameWidth = allocation->width;
        if (LRoundPositive(self->frameHeight) != allocation->height) self->frameHeight = allocation->height;
    }
    GTK_WIDGET_CLASS(l_cocoa_window_content_view_parent_class)->size_allocate(widget, allocation);
}

// Keys that reach the content view go to its key handler first.
static gboolean l_cocoa_window_content_view_key_press(GtkWidget* widget, GdkEventKey* event)
{
    // An insensitive view does not pass keys to its handler, and the toolkit's default handling
    // follows. A handler that returns false leaves the key free to go on.
    LKeyHandler* handler = LViewGetKeyHandler(widget);
    if (handler && gtk_widget_is_sensitive(widget) && handler->HandleKeyPress(event)) return TRUE;
    return GTK_WIDGET_CLASS(l_cocoa_window_content_view_parent_class)->key_press_event(widget, event);
}

static gboolean l_cocoa_window_content_view_key_release(GtkWidget* widget, GdkEventKey* event)
{
    LKeyHandler* handler = LViewGetKeyHandler(widget);
    if (handler && gtk_widget_is_sensitive(widget) && handler->HandleKeyRelease(event)) return TRUE;
    return GTK_WIDGET_CLASS(l_cocoa_window_content_view_parent_class)->key_release_event(widget, event);
}

static void l_cocoa_window_content_view_class_init(LCocoaWindowContentViewClass* klass)
{
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    widgetClass->key_press_event = l_cocoa_window_content_view_key_press;
    widgetClass->key_release_event = l_cocoa_window_content_view_key_release;
    widgetClass->get_preferred_width = l_cocoa_window_content_view_preferred_width;
    widgetClass->get_preferred_height = l_cocoa_window_content_view_preferred_height;
    widgetClass->size_allocate = l_cocoa_window_content_view_size_allocate;
}

static void l_cocoa_window_content_view_init(LCocoaWindowContentView* self)
{
    self->frameWidth = 0;
    self->frameHeight = 0;
}

GtkWidget* LCocoaWindowContentViewNew(double widthPoints, double heightPoints, LMacWindow* owner)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_window_content_view_get_type(), nullptr));
    LCocoaWindowContentView* self = reinterpret_cast<LCocoaWindowContentView*>(view);
    self->frameWidth = widthPoints;
    self->frameHeight = heightPoints;
    // The view itself does not take the focus. Keys reach it by travelling up from a focused
    // control, or from the native window when the focus lies elsewhere.
    gtk_widget_set_can_focus(view, FALSE);
    (void)owner;
    // The new view carries the floating reference that adding it to a container takes over. A
    // caller that keeps it longer needs its own, as CreateCocoaWindow takes for hView.
    return view;
}

void LCocoaWindowContentViewSetDarkBackground(GtkWidget* view, bool on)
{
    if (!LIsCocoaWindowContentView(view)) return;
    reinterpret_cast<LCocoaWindowContentView*>(view)->darkBackground = on;
    gtk_widget_queue_draw(view);
}

// --- Views: tags, frames, hit tests ---

bool LViewIsKindOf(GtkWidget* view, const char* typeName)
{
    if (!view) return false;
    // The name is unknown to the type system until its class is registered. The answer is then
    // false, which is right, as no instance can exist yet.
    GType type = g_type_from_name(typeName);
    return type != 0 && G_TYPE_CHECK_INSTANCE_TYPE(view, type);
}

void LViewSetStyleClass(GtkWidget* view, const char* name, bool on)
{
    if (!view) return;
    GtkStyleContext* style = gtk_widget_get_style_context(view);
    if (on)
        gtk_style_context_add_class(style, name);
    else
        gtk_style_context_remove_class(style, name);
    gtk_widget_queue_draw(view);
}

// Tags are kept offset so that a stored 0 differs from no tag at all.
static const intptr_t kLTagOffset = intptr_t(1) << 32;

void LCocoaViewCategory::setTag(GtkWidget* view, int tag)
{
    if (!view) return;
    // Tag 0 is stored as 4294967296 and tag 5 as 4294967301, so neither is taken for an empty
    // entry. This needs pointers wider than 32 bits.
    LAssociatedData::setData(intptr_t(tag) + kLTagOffset, view, kLViewTagKey);
}

int LCocoaViewCategory::tag(GtkWidget* view)
{
    intptr_t value = LAssociatedData::getData(view, kLViewTagKey);
    // An untagged view gives -1, and so does a view that was given the tag -1; code that assigns
    // tags should not use that number.
    return value ? int(value - kLTagOffset) : -1;
}

namespace {
// The frame that layout code asked for, in fractional points. The toolkit's allocation holds whole
// numbers, so reading the frame back from there would lose the fraction.
struct LViewFrame {
    double x, y, w, h;
};
}  // namespace

// Gives the position relative to the parent view. True means that the frame is a known one, from
// the window, the superview or layout code; false means that it was read from the toolkit's
// allocation or that there is no view. The outputs are set in each case.
bool LViewGetFrame(GtkWidget* view, double& x, double& y, double& w, double& h)
{
    x = y = w = h = 0;
    if (!view) return false;
    if (LIsCocoaWindowContentView(view)) {
        LCocoaWindowContentView* self = reinterpret_cast<LCocoaWindowContentView*>(view);
        GtkWidget* parent = gtk_widget_get_parent(view);
        // The outermost content view starts at 0,0, and its size follows the native window. A
        // content view nested in another view falls through to its stored frame, which has a
        // position too.
        if (!parent || GTK_IS_WINDOW(parent)) {
            w = self->frameWidth;
            h = self->frameHeight;
            return true;
        }
    }
    // A radio group covers its superview.
    if (LIsCocoaRadioButtonGroupImpl(view)) {
        GtkWidget* parent = gtk_widget_get_parent(view);
        double px, py;
        // The group takes the size of its superview but keeps its own origin at 0,0, so its
        // buttons are placed as if they lay directly in the superview. Without a parent the size
        // stays 0.
        if (parent) LViewGetFrame(parent, px, py, w, h);
        return true;
    }
    LViewFrame* frame = static_cast<LViewFrame*>(g_object_get_data(G_OBJECT(view), kLViewFrameKey));
    if (frame) {
        x = frame->x;
        y = frame->y;
        w = frame->w;
        h = frame->h;
        return true;
    }
    GtkAllocation allocation;
    gtk_widget_get_allocation(view, &allocation);
    GtkWidget* parent = gtk_widget_get_parent(view);
    // A parent without a window of its own shares the coordinate system of the window around it,
    // so its origin is taken off: a child at 130 in a parent at 100 gives 30. In a parent with its
    // own window the child's position is already relative.
    if (parent && !gtk_widget_get_has_window(parent)) {
        GtkAllocation parentAllocation;
        gtk_widget_get_allocation(parent, &parentAllocation);
        allocation.x -= parentAllocation.x;
        allocation.y -= parentAllocation.y;
    }
    x = allocation.x;
    y = allocation.y;
    w = allocation.width;
    h = allocation.height;
    return false;
}

void LViewSetFrame(GtkWidget* view, double x, double y, double w, double h)
{
    if (!view) return;
    // A layout redraws all of the view and its parent: only a new size or place asks for one.
    if (LIsCocoaWindowContentView(view)) {
        LCocoaWindowContentView* self = reinterpret_cast<LCocoaWindowContentView*>(view);
        // The new size asks for a layout here because a content view reports its frame as its
        // preferred size; it gets no size request below.
        if (self->frameWidth != w || self->frameHeight != h) {
            self->frameWidth = w;
            self->frameHeight = h;
            gtk_widget_queue_resize(view);
        }
    }
    LViewFrame* frame = static_cast<LViewFrame*>(g_object_get_data(G_OBJECT(view), kLViewFrameKey));
    // The record is made once per view and rewritten later; g_free releases it with the view.
    if (!frame) {
        frame = g_new0(LViewFrame, 1);
        g_object_set_data_full(G_OBJECT(view), kLViewFrameKey, frame, g_free);
    }
    frame->x = x;
    frame->y = y;
    frame->w = w;
    frame->h = h;
    GtkWidget* parent = gtk_widget_get_parent(view);
    if (parent && GTK_IS_FIXED(parent)) {
        int cx = 0, cy = 0;
        gtk_container_child_get(GTK_CONTAINER(parent), view, "x", &cx, "y", &cy, nullptr);
        // The toolkit places children at whole numbers, so a move from 10.2 to 10.4 stays at 10
        // and needs no layout. The exact value is in the stored frame.
        if (cx != int(std::lround(x)) || cy != int(std::lround(y)))
            gtk_fixed_move(GTK_FIXED(parent), view, int(std::lround(x)), int(std::lround(y)));
    }
    if (!LIsCocoaWindowContentView(view))
        gtk_widget_set_size_request(view, int(std::lround(w > 0 ? w : 0)), int(std::lround(h > 0 ? h : 0)));
}

// Children in reverse order: the last added lies on top.
GtkWidget* LViewHitTest(GtkWidget* view, double x, double y)
{
    // A hidden view is not hit, and neither is anything inside it. The point is in the view's own
    // coordinates, in points.
    if (!view || !gtk_widget_get_visible(view)) return nullptr;
    if (GTK_IS_CONTAINER(view)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(view));
        GtkWidget* hit = nullptr;
        for (GList* item = g_list_last(children); item && !hit; item = item->prev) {
            GtkWidget* child = GTK_WIDGET(item->data);
            if (!gtk_widget_get_visible(child)) continue;
            double cx, cy, cw, ch;
            LViewGetFrame(child, cx, cy, cw, ch);
            // The right and bottom edges belong to the neighbour: a child at x 10 with width 20
            // takes 10 up to, but not including, 30. The point is shifted into the child's
            // coordinates for the next level. A null answer, as from a radio group, lets the loop
            // try what lies beneath.
            if (x >= cx && y >= cy && x < cx + cw && y < cy + ch) hit = LViewHitTest(child, x - cx, y - cy);
        }
        g_list_free(children);
        if (hit) return hit;
        // A radio group only holds its buttons: what lies beneath it shows through.
        if (LIsCocoaRadioButtonGroupImpl(view)) return nullptr;
    }
    return view;
}

// --- Views: commands ---

static char* LCommandAssocKey(const char* key)
{
    // The prefix keeps command names apart from other data on the widget. A null key means the
    // same as an empty one, the view's main command. The caller frees the result.
    return g_strconcat("LCommandAssoc:", key ? key : "", nullptr);
}

static void LCommandAssocFree(gpointer assoc)
{
    delete static_cast<LCommandAssoc*>(assoc);
}

void LCocoaViewCategory::setCommandId(GtkWidget* view, int id, const char* key)
{
    if (!view) return;
    char* name = LCommandAssocKey(key);
    LCommandAssoc* assoc = new LCommandAssoc;
    assoc->_commandId = id;
    // A previous association under the same key is deleted by the toolkit as it is replaced. The
    // name is needed for the length of this call, since GObject keeps its own copy of keys.
    g_object_set_data_full(G_OBJECT(view), name, assoc, LCommandAssocFree);
    g_free(name);
}

int LCocoaViewCategory::getCommandId(GtkWidget* view, const char* key)
{
    if (!view) return -1;
    char* name = LCommandAssocKey(key);
    LCommandAssoc* assoc = static_cast<LCommandAssoc*>(g_object_get_data(G_OBJECT(view), name));
    g_free(name);
    // The value -1 stands for no command, and sendCommand treats a negative id just so.
    return assoc ? assoc->_commandId : -1;
}

bool LCocoaViewCategory::sendCommandWithKey(GtkWidget* view, const char* key, LWindow* window)
{
    // A view without a command for this key still goes through sendCommand with -1, which
    // refreshes the window's controls.
    return sendCommand(view, getCommandId(view, key), 0, window);
}

bool LCocoaViewCategory::sendCommand(GtkWidget* view, int id, LWindow* window)
{
    return sendCommand(view, id, 0, window);
}

bool LCocoaViewCategory::sendCommand(GtkWidget* view, int id, int detail, LWindow* window)
{
    if (!window || !view) return false;
    GtkWidget* top = gtk_widget_get_toplevel(view);
    // A command runs just while the view sits in a real top-level window and the target window is
    // attached and not closing. This keeps signals that arrive during the teardown from starting
    // commands.
    if (!top || !GTK_IS_WINDOW(top)) return false;
    if (!window->hView || !gtk_widget_get_parent(window->hView) || window->bClosing) return false;
    if (id < 0) {
        // A control without a command may still have changed something on which the state of
        // others depends, so the controls are refreshed. False tells the caller that no command
        // was sent.
        if (window->IsWindowVisible()) window->EnableControls();
        return false;
    }
    window->Command(id, detail);
    // The command may have closed the window; its view is then gone and IsWindowVisible answers
    // false. The window object itself has to outlive its own command, since it is asked here
    // again.
    if (window->IsWindowVisible()) window->EnableControls();
    return true;
}

bool LCocoaViewCategory::postCommand(GtkWidget*, int id, LWindow* window)
{
    // A negative id is refused without refreshing the controls, unlike in sendCommand, because
    // nothing has run yet.
    if (!window || !window->hView || !gtk_widget_get_parent(window->hView) || id < 0 || window->bClosing)
        return false;
    window->PostCommand(id);
    return true;
}

static GtkWidget* LViewFocusWidget(GtkWidget* view)
{
    // Gives the focus widget of the window around the view, whether or not that window is the
    // active one. Null when the view is not in a window.
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    if (!top || !GTK_IS_WINDOW(top)) return nullptr;
    return gtk_window_get_focus(GTK_WINDOW(top));
}

static bool LViewIsTextControl(GtkWidget* widget)
{
    return widget && (GTK_IS_ENTRY(widget) || GTK_IS_TEXT_VIEW(widget));
}

namespace {
struct LDeferredKey {
    GtkWidget* view;  // referenced
    GdkEvent* event;  // owned
};
}  // namespace

// Sends the kept key to the view once the original event has been dealt with. The focus may have
// moved and the view may have left its parent since then, so both are tested again. The copy and
// the reference are released in either case.
static gboolean LDeferredKeyRun(gpointer data)
{
    LDeferredKey* deferred = static_cast<LDeferredKey*>(data);
    GtkWidget* focus = LViewFocusWidget(deferred->view);
    if (focus && LWidgetIsInside(focus, deferred->view) && gtk_widget_get_parent(deferred->view))
        gtk_widget_event(deferred->view, deferred->event);
    gdk_event_free(deferred->event);
    g_object_unref(deferred->view);
    delete deferred;
    return G_SOURCE_REMOVE;
}

static bool LEmitEditSignal(GtkWidget* focus, const char* signal)
{
    // The lookup avoids emitting a signal that the widget's class does not have, which GObject
    // would report with a warning.
    if (!g_signal_lookup(signal, G_OBJECT_TYPE(focus))) return false;
    g_signal_emit_by_name(focus, signal);
    return true;
}

bool LCocoaViewCategory::performKeyEquivalentCommon(GtkWidget* view, GdkEvent* keyEvent)
{
    if (!view || !keyEvent || keyEvent->type != GDK_KEY_PRESS) return false;
    GtkWidget* focus = LViewFocusWidget(view);
    // A view answers for the widget that has the focus, and just when that widget lies in it.
    // Another view that is offered the same key stays out of it.
    if (!focus || !LWidgetIsInside(focus, view)) return false;
    GdkEventKey* event = &keyEvent->key;
    guint mods = event->state & gtk_accelerator_get_default_mod_mask();
    guint key = event->keyval;
    const guint command = GDK_CONTROL_MASK;
    if (mods == command) {
        const char* signal = nullptr;
        if (key == GDK_KEY_x) signal = "cut-clipboard";
        if (key == GDK_KEY_c) signal = "copy-clipboard";
        if (key == GDK_KEY_v) signal = "paste-clipboard";
        // When the focus has no such signal, as with Ctrl+C on a button, the key falls through to
        // the tests below and ends unhandled.
        if (signal && g_signal_lookup(signal, G_OBJECT_TYPE(focus))) return LEmitEditSignal(focus, signal);
        if (key == GDK_KEY_a) {
            if (GTK_IS_EDITABLE(focus)) {
                // The end position -1 stands for the end of the text.
                gtk_editable_select_region(GTK_EDITABLE(focus), 0, -1);
                return true;
            }
            if (GTK_IS_TEXT_VIEW(focus)) {
                g_signal_emit_by_name(focus, "select-all", TRUE);
                return true;
            }
        }
        // The focus's own history undoes; the key is taken even when it has nothing to undo.
        if (key == GDK_KEY_z) {
            (void)LTextUndoPerform(focus, false);
            return true;
        }
    }
    // With Shift held the key usually arrives as the capital letter; the small one is accepted as
    // well, for instance when Caps Lock reverses the case.
    if (mods == (command | GDK_SHIFT_MASK) && (key == GDK_KEY_Z || key == GDK_KEY_z)) {
        (void)LTextUndoPerform(focus, true);
        return true;
    }
    // Other Ctrl and Alt combinations typed in a text control are offered to the content view's
    // key handler. For other kinds of focus the caller goes on with its own search.
    if (mods & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) {
        if (!LViewIsTextControl(focus)) return false;
        GtkWidget* content = LContentViewOf(gtk_widget_get_toplevel(view));
        return content && gtk_widget_event(content, keyEvent);
    }
    // Left unhandled so that the window's search for a cancel button, and its own Escape handling,
    // can run.
    if (key == GDK_KEY_Escape) return false;
    // A plain key is claimed at once and delivered later. The event is valid just during its
    // dispatch, so a copy is kept, and the view is referenced until then. The default priority
    // makes the callback run ahead of the toolkit's redraws, which have a lower one.
    LDeferredKey* deferred = new LDeferredKey{GTK_WIDGET(g_object_ref(view)), gdk_event_copy(keyEvent)};
    g_idle_add_full(G_PRIORITY_DEFAULT, LDeferredKeyRun, deferred, nullptr);
    return true;
}

static gboolean LFirstResponderGuardClear(gpointer data)
{
    GObject* native = G_OBJECT(data);
    g_object_set_data(native, kFirstResponderResignDoneKey, nullptr);
    g_object_unref(native);
    return G_SOURCE_REMOVE;
}

void LCocoaViewCategory::loseEditControlFocus(GtkWidget* view)
{
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    if (!top || !GTK_IS_WINDOW(top)) return;
    // After one call, further ones for the same window do nothing until the main loop has run the
    // callback queued below. Losing the focus is thus handled once, however many controls ask for
    // it in the same turn.
    if (g_object_get_data(G_OBJECT(top), kFirstResponderResignDoneKey)) return;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
    // Taking the focus away ends editing and commits the text.
    if (focus && LViewIsTextControl(focus)) gtk_window_set_focus(GTK_WINDOW(top), nullptr);
    g_object_set_data(G_OBJECT(top), kFirstResponderResignDoneKey, GINT_TO_POINTER(1));
    // The reference passed with the callback keeps the window valid until the mark is removed, and
    // the callback gives it up.
    g_idle_add_full(G_PRIORITY_DEFAULT, LFirstResponderGuardClear, g_object_ref(top), nullptr);
}

void LCocoaViewCategory::setDefaultCursor(GtkWidget* view, bool useCurrent)
{
    if (!view) return;
    GdkCursor* cursor = nullptr;
    GdkWindow* window = gtk_widget_get_window(view);
    // With useCurrent false, or before the view has a window, the cursor stays null. The stored
    // default is then cleared and the view shows the cursor of the window around it.
    if (useCurrent && window) cursor = gdk_window_get_cursor(window);
    LAssociatedData::setDataDirect(cursor, view, kDefaultCursorKey);
    // A view without its own window shares that of its parent, and setting a cursor there would
    // change it for the neighbours too.
    if (window && gtk_widget_get_has_window(view)) gdk_window_set_cursor(window, cursor);
}

void LCocoaViewCategory::setNeedsDisplay(GtkWidget* view)
{
    if (view) gtk_widget_queue_draw(view);
}

// --- Views: per-class behaviour ---

static const LWindowSpecificOps* LWindowSpecificOpsFor(GtkWidget* view)
{
    if (!view) return nullptr;
    GQuark quark = g_quark_from_static_string(kWindowSpecificQuarkName);
    // Starts at the view's own class and goes up through its ancestors; the nearest registered
    // table wins. Tables are not merged, so an entry left null in a subclass's table is not looked
    // up in the base class.
    for (GType type = G_OBJECT_TYPE(view); type; type = g_type_parent(type)) {
        gpointer ops = g_type_get_qdata(type, quark);
        if (ops) return static_cast<const LWindowSpecificOps*>(ops);
    }
    return nullptr;
}

void LWindowSpecific::RegisterOps(const char* typeName, const LWindowSpecificOps* ops)
{
    // The class must be registered with the type system before its operations are; otherwise the
    // call does nothing. The table is kept by address and must live as long as the program.
    GType type = g_type_from_name(typeName);
    if (!type) return;
    g_type_set_qdata(type, g_quark_from_static_string(kWindowSpecificQuarkName), const_cast<LWindowSpecificOps*>(ops));
}

// Passes through setLWindowRect with the present size, so that a class with its own placement code
// sees position changes too.
void LWindowSpecific::setLWindowOrigin(GtkWidget* view, double x, double y)
{
    double fx, fy, fw, fh;
    LViewGetFrame(view, fx, fy, fw, fh);
    setLWindowRect(view, x, y, fw, fh);
}

void LWindowSpecific::setLWindowSize(GtkWidget* view, double w, double h)
{
    double fx, fy, fw, fh;
    LViewGetFrame(view, fx, fy, fw, fh);
    setLWindowRect(view, fx, fy, w, h);
}

// Classes that must do more than store a frame register an operation; the others get the plain
// LViewSetFrame. An operation that wants the default as well has to call it itself.
void LWindowSpecific::setLWindowRect(GtkWidget* view, double x, double y, double w, double h)
{
    const LWindowSpecificOps* ops = LWindowSpecificOpsFor(view);
    if (ops && ops->setLWindowRect)
        ops->setLWindowRect(view, x, y, w, h);
    else
        LViewSetFrame(view, x, y, w, h);
}

void LWindowSpecific::setLWindowText(GtkWidget* view, const char* text)
{
    const LWindowSpecificOps* ops = LWindowSpecificOpsFor(view);
    if (ops && ops->setLWindowText) ops->setLWindowText(view, text);
}

void LWindowSpecific::getLWindowText(GtkWidget* view, char* buffer, size_t size)
{
    const LWindowSpecificOps* ops = LWindowSpecificOpsFor(view);
    if (ops && ops->getLWindowText) {
        ops->getLWindowText(view, buffer, size);
        return;
    }
    // Leaves an empty string for classes without text, so callers may read the buffer without
    // checking.
    if (buffer && size) buffer[0] = 0;
}

// Runs the view class's edit-mode operation, or passes the call on to the superview when the
// class has none.
static void LRunEditModeOp(GtkWidget* view, void (*LWindowSpecificOps::*op)(GtkWidget*), void (*self)(GtkWidget*))
{
    // The operation arrives as a pointer to a member of the table, which lets three entry points
    // share this search.
    const LWindowSpecificOps* ops = LWindowSpecificOpsFor(view);
    if (ops && ops->*op) {
        (ops->*op)(view);
        return;
    }
    GtkWidget* parent = view ? gtk_widget_get_parent(view) : nullptr;
    // Climbs one parent at a time through the public function until a class has the operation. It
    // stops below the top-level window, and then nothing happens.
    if (parent && !GTK_IS_WINDOW(parent)) self(parent);
}

void LWindowSpecific::startLWindowEditMode(GtkWidget* view)
{
    LRunEditModeOp(view, &LWindowSpecificOps::startLWindowEditMode, startLWindowEditMode);
}

void LWindowSpecific::finishLWindowEditMode(GtkWidget* view)
{
    LRunEditModeOp(view, &LWindowSpecificOps::finishLWindowEditMode, finishLWindowEditMode);
}

void LWindowSpecific::relayoutLWindowEditMode(GtkWidget* view)
{
    LRunEditModeOp(view, &LWindowSpecificOps::relayoutLWindowEditMode, relayoutLWindowEditMode);
}

void LWindowSpecific::adjustLWindowSize(GtkWidget* view)
{
    const LWindowSpecificOps* ops = LWindowSpecificOpsFor(view);
    if (ops && ops->adjustLWindowSize) ops->adjustLWindowSize(view);
}

GtkWidget* LWindowSpecific::getLWindowControlHandle(GtkWidget* view, int id)
{
    const LWindowSpecificOps* ops = LWindowSpecificOpsFor(view);
    return ops && ops->getLWindowControlHandle ? ops->getLWindowControlHandle(view, id) : nullptr;
}

GtkWidget* LWindowSpecific::getControlContainer(GtkWidget* view)
{
    GtkWidget* container = static_cast<GtkWidget*>(LAssociatedData::getDataDirect(view, kControlContainerKey));
    // A view without a separate container holds its controls itself, so callers get a usable
    // parent for any non-null view.
    return container ? container : view;
}

void LWindowSpecific::setControlContainer(GtkWidget* view, GtkWidget* container)
{
    LAssociatedData::setDataDirect(container, view, kControlContainerKey);
}

void LMacInvalidateHierarchy(GtkWidget* view)
{
    if (!view) return;
    gtk_widget_queue_draw(view);
    if (!GTK_IS_CONTAINER(view)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(view));
    for (GList* item = children; item; item = item->next) LMacInvalidateHierarchy(GTK_WIDGET(item->data));
    g_list_free(children);
}

void UpdateChildViewTooltips(GtkWidget* view)
{
    if (!view || !GTK_IS_CONTAINER(view)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(view));
    for (GList* item = children; item; item = item->next) {
        GtkWidget* child = GTK_WIDGET(item->data);
        // This is a new copy, so it stays valid while the tooltip is cleared and set again.
        // Setting the same text directly would leave the toolkit's state as it was; clearing it
        // first makes it take the text anew.
        gchar* tip = gtk_widget_get_tooltip_text(child);
        if (tip) {
            gtk_widget_set_tooltip_text(child, nullptr);
            gtk_widget_set_tooltip_text(child, tip);
            g_free(tip);
        }
        UpdateChildViewTooltips(child);
    }
    g_list_free(children);
}

// --- Window delegate ---

static const char kLCharacterSizeText[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

static double LScreenResolution()
{
    GdkScreen* screen = gdk_screen_get_default();
    double dpi = screen ? gdk_screen_get_resolution(screen) : -1;
    // The screen reports -1 while no resolution is set, and 96 dots per inch then serves as the
    // usual value.
    return dpi > 0 ? dpi : 96.0;
}

// The system font and its size in points (logical pixels); the caller frees the description.
static PangoFontDescription* LSystemFont(double& sizePoints)
{
    GtkSettings* settings = gtk_settings_get_default();
    gchar* name = nullptr;
    if (settings) g_object_get(settings, "gtk-font-name", &name, nullptr);
    PangoFontDescription* desc = pango_font_description_from_string(name ? name : "Sans 10");
    g_free(name);
    double size = pango_font_description_get_size(desc) / double(PANGO_SCALE);
    // A font size in print points becomes logical pixels: 10 points at 96 dots per inch give 10 *
    // 96 / 72 = 13.33. A size marked absolute is in pixels already and is left alone.
    if (!pango_font_description_get_size_is_absolute(desc)) size = size * LScreenResolution() / 72.0;
    if (size <= 0) size = 13;
    sizePoints = size;
    return desc;
}

// The manager is stored on the native window, so this is how callbacks that hold just the widget
// find it again. Null for windows that have none.
LMacWindowManager* LMacWindowManagerForWindow(GtkWidget* native)
{
    if (!native || !G_IS_OBJECT(native)) return nullptr;
    return static_cast<LMacWindowManager*>(g_object_get_data(G_OBJECT(native), kLWindowManagerKey));
}

static void LMacWindowManagerFree(gpointer manager)
{
    delete static_cast<LMacWindowManager*>(manager);
}

// Must be created with new: the native window takes ownership through its object data and deletes
// the manager when it goes away. Nobody else may delete it.
LMacWindowManager::LMacWindowManager(GtkWidget* nativeWindow, LMacWindow* window)
    : pNativeWindow(nativeWindow), pWindow(window)
{
    arrEmbeddedWindows = g_ptr_array_new();
    iScale = gtk_widget_get_scale_factor(nativeWindow);
    g_object_set_data_full(G_OBJECT(nativeWindow), kLWindowManagerKey, this, LMacWindowManagerFree);
    handlers[0] = g_signal_connect(nativeWindow, "delete-event", G_CALLBACK(OnDeleteEvent), this);
    handlers[1] = g_signal_connect(nativeWindow, "notify::is-active", G_CALLBACK(OnActiveChanged), this);
    handlers[2] = g_signal_connect(nativeWindow, "window-state-event", G_CALLBACK(OnStateEvent), this);
    handlers[3] = g_signal_connect(nativeWindow, "configure-event", G_CALLBACK(OnConfigure), this);
    handlers[4] = g_signal_connect(nativeWindow, "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);
    handlers[5] = g_signal_connect(nativeWindow, "destroy", G_CALLBACK(OnDestroy), this);
    // Comes last, because it needs the window object and the list of embedded windows, and copies
    // the measured sizes into the new window.
    updateCharacterSize();
}

LMacWindowManager::~LMacWindowManager()
{
    // The native window's destroy handler has usually done this before. The ids are then 0 and the
    // flag is false, so the second run passes over them.
    StopObserving();
    g_ptr_array_free(arrEmbeddedWindows, TRUE);
}

void LMacWindowManager::StopObserving()
{
    for (gulong& handler : handlers) {
        if (handler && g_signal_handler_is_connected(pNativeWindow, handler))
            g_signal_handler_disconnect(pNativeWindow, handler);
        handler = 0;
    }
    // The activity list holds this object's bare address, so it has to be taken off before the
    // object can go.
    if (bObservingApp) LApplicationRemoveActivityObserver(this);
    bObservingApp = false;
}

gboolean LMacWindowManager::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self)
{
    // The toolkit destroys its native windows itself.
    return !static_cast<LMacWindowManager*>(self)->windowShouldClose();
}

// The change is reported to the activity watch even if it repeats the state known here. The two
// window callbacks run just on a real change.
void LMacWindowManager::OnActiveChanged(GObject*, GParamSpec*, gpointer data)
{
    LMacWindowManager* self = static_cast<LMacWindowManager*>(data);
    bool active = gtk_window_is_active(GTK_WINDOW(self->pNativeWindow));
    LApplicationActivityChanged();
    if (active == self->bActive) return;
    self->bActive = active;
    if (active)
        self->windowDidBecomeKey();
    else
        self->windowDidResignKey();
}

// A shown window of the program that may be miniaturized and is not.
static bool LMiniaturizableWindowShown()
{
    bool shown = false;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t && !shown; t = t->next) {
        LCocoaWindowImpl* w = LCocoaWindowImplGet(GTK_WIDGET(t->data));
        // Looks for one window that is visible, not iconified and allowed to be. Tool windows
        // without that style bit do not count, so they cannot keep one another on screen.
        shown = w && (w->styleMask & kLWindowStyleMiniaturizable) && !w->iconified && gtk_widget_get_visible(GTK_WIDGET(t->data));
    }
    g_list_free(tops);
    return shown;
}

static gboolean LDeiconifyUnminiaturizable(gpointer data)
{
    GtkWidget* native = GTK_WIDGET(data);
    LCocoaWindowImpl* self = LCocoaWindowImplGet(native);
    // Judged in an idle callback, after the state event has been dealt with. If the user has
    // iconified the program's other windows as well, none is shown and the tool window stays down
    // with them.
    if (self && self->iconified && gtk_widget_get_visible(native) && LMiniaturizableWindowShown())
        gtk_window_deiconify(GTK_WINDOW(native));
    g_object_unref(native);
    return G_SOURCE_REMOVE;
}

gboolean LMacWindowManager::OnStateEvent(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    LMacWindowManager* self = static_cast<LMacWindowManager*>(data);
    LCocoaWindowImpl* native = LCocoaWindowImplGet(self->pNativeWindow);
    if (!native) return FALSE;
    // changed_mask has just the bits that differ, so an event about maximizing, for example,
    // passes both blocks untouched.
    if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
        bool iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
        // Set before the callbacks run, because IsWindowVisible and EvWindowDidResignKey read it.
        native->iconified = iconified;
        // A window the style keeps from being miniaturized (a tool window without a task-bar
        // entry), miniaturized by the window manager's own button while the program's windows
        // stay shown, comes back: nothing else would bring it back.
        if (iconified && !(native->styleMask & kLWindowStyleMiniaturizable))
            g_idle_add(LDeiconifyUnminiaturizable, g_object_ref(self->pNativeWindow));
        if (iconified)
            self->windowWillMiniaturize();
        else
            self->windowDidDeminiaturize();
    }
    if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) {
        if (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) {
            self->windowWillEnterFullScreen();
            native->fullScreen = TRUE;
            self->windowDidEnterFullScreen();
        } else {
            // When the program itself leaves full screen, toggleFullScreenOff has already made
            // this call. When the user does it through the window manager, the call is made up for
            // here, so both ways have the same sequence.
            if (!self->bTogglingFullScreenOut) self->windowWillExitFullScreen();
            // Cleared before the exit callback, so that the style mask no longer shows the
            // full-screen bit to code that runs from there.
            native->fullScreen = FALSE;
            self->windowDidExitFullScreen();
        }
    }
    return FALSE;
}

gboolean LMacWindowManager::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    LMacWindowManager* self = static_cast<LMacWindowManager*>(data);
    if (event->width != self->rcPreviousFrame.width || event->height != self->rcPreviousFrame.height) {
        // The first event after creation just records the frame, since the width is still 0. Later
        // a resize is reported, while a move by itself updates the record silently.
        if (self->rcPreviousFrame.width > 0) {
            self->windowWillResize();
            self->windowDidResize();
        }
    }
    self->rcPreviousFrame = GdkRectangle{event->x, event->y, event->width, event->height};
    return FALSE;
}

void LMacWindowManager::OnScaleChanged(GObject*, GParamSpec*, gpointer data)
{
    LMacWindowManager* self = static_cast<LMacWindowManager*>(data);
    int scale = gtk_widget_get_scale_factor(self->pNativeWindow);
    int old = self->iScale;
    // The new factor is stored before the callback, and the old one is handed on so that the
    // callback can tell a real change.
    self->iScale = scale;
    self->windowDidChangeBackingProperties(old, scale);
}

void LMacWindowManager::OnDestroy(GtkWidget*, gpointer self)
{
    static_cast<LMacWindowManager*>(self)->windowWillClose();
}

void LMacWindowManager::OnAppActivity(bool active, void* data)
{
    LMacWindowManager* self = static_cast<LMacWindowManager*>(data);
    // One observer serves both commands and picks the id by the new state. An id of 0 means that
    // no command was asked for in that direction.
    int id = active ? self->iActivateAppCommand : self->iDeactivateAppCommand;
    if (self->pWindow && id != 0) self->pWindow->SendCommand(id);
}

void LMacWindowManager::closeWindow()
{
    // Comes first: from here on, signals of the native window find no window object and do
    // nothing, although the native window may live on until full screen has ended.
    pWindow = nullptr;
    pResizableHandler = nullptr;
    if (LCocoaWindowImpl* native = LCocoaWindowImplGet(pNativeWindow)) {
        // RemoveChildWindow changes the list that is being walked, hence the copy.
        GSList* children = g_slist_copy(native->childWindows);
        for (GSList* item = children; item; item = item->next)
            LCocoaWindowImplRemoveChildWindow(pNativeWindow, GTK_WIDGET(item->data));
        g_slist_free(children);
    }
    if (isWindowInFullScreen() || bTogglingFullScreenOut) {
        // A window in full screen, or on its way out, is not destroyed now. The request is kept,
        // and RunDeferredExitAction finishes it once the window manager has confirmed the exit.
        bCloseOnExitingFromFullScreen = true;
        if (!bTogglingFullScreenOut) toggleFullScreenOff();
        return;
    }
    // The widget's address is kept in a local because destroying it can delete this object, and
    // its fields must not be read after that.
    GtkWidget* native = pNativeWindow;
    GtkWidget* content = LContentViewOf(native);
    // Taking the content out first spares it from being destroyed along with the window. The
    // window object holds its own reference to that view and gives it up itself.
    if (content) gtk_container_remove(GTK_CONTAINER(native), content);
    // This object goes with the native window.
    gtk_widget_destroy(native);
}

void LMacWindowManager::relayoutControls()
{
    // Resizable windows relayout their controls through their resizable handler.
}

void LMacWindowManager::addEmbeddedWindow(LMacWindow* window)
{
    // The entries are bare pointers, and updateCharacterSize writes through them, so an embedded
    // window has to be removed before it is deleted.
    if (window) g_ptr_array_add(arrEmbeddedWindows, window);
}

void LMacWindowManager::removeEmbeddedWindow(LMacWindow* window)
{
    g_ptr_array_remove(arrEmbeddedWindows, window);
}

// Measures the average character of the system font and copies the result into the window and its
// embedded windows. The points depend on the font alone, and the pixels follow the scale factor
// too, so they are computed anew on each call.
void LMacWindowManager::updateCharacterSize()
{
    if (!pWindow) return;
    double size = 0;
    PangoFontDescription* desc = LSystemFont(size);
    // Laying out the text is the costly part and is repeated just when the font size has changed.
    // A change of scale reuses the stored points.
    if (size != fSystemFontSizePoints) {
        fSystemFontSizePoints = size;
        pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
        PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        // With hinting off, the widths do not depend on the pixel grid, so the same font gives the
        // same number of points on each display.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, desc);
        pango_layout_set_text(layout, kLCharacterSizeText, -1);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        double width = logical.width / double(PANGO_SCALE);
        double height = logical.height / double(PANGO_SCALE);
        fCharWidthPoints = float(std::floor(width / 62.0 + 0.5));
        fCharHeightPoints = float(std::floor(height + 0.5));
        g_object_unref(layout);
        g_object_unref(context);
    }
    pango_font_description_free(desc);
    double scale = gtk_widget_get_scale_factor(pNativeWindow);
    if (scale < 1) scale = 1;
    // A width of 8 points becomes 16 pixels at scale 2.
    fCharWidthPixels = float(fCharWidthPoints * scale);
    fCharHeightPixels = float(fCharHeightPoints * scale);
    auto copyTo = [this](LMacWindow* window) {
        window->fCharWidthPixels = fCharWidthPixels;
        window->fCharHeightPixels = fCharHeightPixels;
        window->fCharWidthPoints = fCharWidthPoints;
        window->fCharHeightPoints = fCharHeightPoints;
    };
    copyTo(pWindow);
    for (guint i = 0; i < arrEmbeddedWindows->len; ++i) copyTo(static_cast<LMacWindow*>(arrEmbeddedWindows->pdata[i]));
}

void LMacWindowManager::handleAppActivation(int id)
{
    iActivateAppCommand = id;
    // The observer is shared with handleAppDeactivation, and the flag keeps it from being
    // registered twice, which would send each command twice.
    if (!bObservingApp) LApplicationAddActivityObserver(OnAppActivity, this);
    bObservingApp = true;
}

void LMacWindowManager::handleAppDeactivation(int id)
{
    iDeactivateAppCommand = id;
    if (!bObservingApp) LApplicationAddActivityObserver(OnAppActivity, this);
    bObservingApp = true;
}

// Escape closes a window just if closing by Escape was switched on, which RunModal and RunFloating
// do. It is sent as a cancel command, so CmCancel can still refuse.
void LMacWindowManager::cancel(GdkEventKey*)
{
    // The content view's key handling has had the key before it came here.
    if (_closeWindowByEsc && pWindow) pWindow->SendCommand(kCmdCancel);
}

// Asks for a new layout of each view below, so that sizes which depend on the scale are computed
// again.
void LMacWindowManager::notifySubviewsOfView(GtkWidget* view)
{
    if (!view || !GTK_IS_CONTAINER(view)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(view));
    for (GList* item = children; item; item = item->next) {
        GtkWidget* child = GTK_WIDGET(item->data);
        gtk_widget_queue_resize(child);
        notifySubviewsOfView(child);
    }
    g_list_free(children);
}

bool LMacWindowManager::isWindowInFullScreen() const
{
    return (LCocoaWindowImplGetStyleMask(pNativeWindow) & kLWindowStyleFullScreen) != 0;
}

void LMacWindowManager::toggleFullScreenOff()
{
    // Marks the exit as under way before the request is sent. Until the window manager answers,
    // closing, hiding, sizing and redrawing are put off.
    windowWillExitFullScreen();
    gtk_window_unfullscreen(GTK_WINDOW(pNativeWindow));
}

void LMacWindowManager::showWindow()
{
    GtkWidget* content = LContentViewOf(pNativeWindow);
    // Shown before the window, so that the window appears with its content already in it.
    if (content) gtk_widget_show(content);
    gtk_widget_show(pNativeWindow);
    gtk_window_present(GTK_WINDOW(pNativeWindow));
}

void LMacWindowManager::windowDidBecomeKey()
{
    // The order is the key handler, the window's own event, then the activation command. The
    // object is tested again before the command, as the event before it may have closed the
    // window.
    if (LKeyHandler* handler = LViewGetKeyHandler(LContentViewOf(pNativeWindow))) handler->HandleFocusIn();
    if (pWindow) pWindow->EvWindowDidBecomeKey();
    int id = int(LAssociatedData::getData(pNativeWindow, kLHandleCommandActiveWindow));
    if (pWindow && id != 0) pWindow->SendCommand(id);
}

void LMacWindowManager::windowDidResignKey()
{
    if (LKeyHandler* handler = LViewGetKeyHandler(LContentViewOf(pNativeWindow))) handler->HandleFocusOut();
    if (pWindow) {
        pWindow->EvWindowDidResignKey();
        // The command id is read after the window's event has run, so a handler there may still
        // change which command follows.
        int id = int(LAssociatedData::getData(pNativeWindow, kLHandleCommandDeactiveWindow));
        if (pWindow && id != 0) pWindow->SendCommand(id);
    }
    // Null names no particular window: whichever has the mouse capture loses it, even when this
    // window no longer has an object.
    if (gLMacWindowServices.releaseMouseCapture) gLMacWindowServices.releaseMouseCapture(nullptr);
}

bool LMacWindowManager::windowShouldClose()
{
    // Without a window object nobody can object, and the toolkit may destroy the native window
    // itself.
    if (!pWindow) return true;
    // Brings the window to the front first, so that a question asked by CmCancel appears over it.
    gtk_window_present(GTK_WINDOW(pNativeWindow));
    if (!pWindow->CmCancel()) return false;
    if (isWindowInFullScreen()) {
        // CmCancel has already agreed. The close is carried out after full screen has ended,
        // without asking again.
        bCloseOnExitingFromFullScreen = true;
        toggleFullScreenOff();
        return false;
    }
    pWindow->Close();
    // False even after a successful close: Close has destroyed the native window itself or ended
    // its modal run, so the toolkit's default action must not follow.
    return false;
}

void LMacWindowManager::windowWillClose()
{
    StopObserving();
    // Destroyed by someone else: the window object forgets its native window.
    if (pWindow && pWindow->pWindowManager == this) {
        pWindow->pWindowManager = nullptr;
        pWindow->pNativeWindow = nullptr;
    }
    pWindow = nullptr;
}

void LMacWindowManager::windowWillMiniaturize()
{
    if (pWindow) pWindow->EvHide();
}

void LMacWindowManager::windowDidDeminiaturize()
{
    if (pWindow) pWindow->EvShow();
}

bool LMacWindowManager::windowShouldZoom()
{
    return true;
}

void LMacWindowManager::windowWillResize() {}

void LMacWindowManager::windowDidResize() {}

void LMacWindowManager::windowDidChangeBackingProperties(double oldScale, double newScale)
{
    // Compares whole factors, so a notice without a real change does no work.
    if (int(oldScale) == int(newScale) || !pWindow) return;
    // The character sizes come first, since the hook and the new layout may use them. The window
    // is tested again before the redraw because the hook runs code of the program in between.
    updateCharacterSize();
    notifySubviewsOfView(LContentViewOf(pNativeWindow));
    if (gLMacWindowServices.scaleFactorChanged) gLMacWindowServices.scaleFactorChanged(*pWindow);
    relayoutControls();
    if (pWindow) pWindow->RedrawWindow();
}

void LMacWindowManager::windowWillEnterFullScreen() {}

static gboolean LRelayoutAfterFullScreen(gpointer data)
{
    // Runs one turn later, when the window has its full-screen size. The reference taken with the
    // callback keeps the widget, and the manager is looked up anew instead of being remembered.
    GtkWidget* native = GTK_WIDGET(data);
    LMacWindowManager* manager = LMacWindowManagerForWindow(native);
    if (manager) manager->relayoutControls();
    g_object_unref(native);
    return G_SOURCE_REMOVE;
}

void LMacWindowManager::windowDidEnterFullScreen()
{
    g_idle_add_full(G_PRIORITY_DEFAULT, LRelayoutAfterFullScreen, g_object_ref(pNativeWindow), nullptr);
}

void LMacWindowManager::windowWillExitFullScreen()
{
    bTogglingFullScreenOut = true;
}

static gboolean LDeferredExitAction(gpointer data)
{
    GtkWidget* native = GTK_WIDGET(data);
    LMacWindowManager* manager = LMacWindowManagerForWindow(native);
    // The window may have been destroyed between the exit and this callback. Acting on it then
    // would start the teardown a second time.
    if (manager && !gtk_widget_in_destruction(native)) manager->RunDeferredExitAction();
    g_object_unref(native);
    return G_SOURCE_REMOVE;
}

void LMacWindowManager::windowDidExitFullScreen()
{
    // Cleared before the deferred action runs, so that a close or resize made there takes effect
    // at once and is not put off again.
    bTogglingFullScreenOut = false;
    g_idle_add_full(G_PRIORITY_DEFAULT, LDeferredExitAction, g_object_ref(pNativeWindow), nullptr);
}

// Carries out what was asked for while the window was leaving full screen. One action runs per
// exit, in the order close, hide, new frame, redraw, since closing or hiding makes the others
// pointless.
void LMacWindowManager::RunDeferredExitAction()
{
    if (bCloseOnExitingFromFullScreen) {
        bCloseOnExitingFromFullScreen = false;
        // With a living window object the normal close runs, including its teardown. Without one,
        // closeWindow had detached the object earlier and just the native window is left to
        // destroy.
        if (pWindow && !pWindow->bClosing) {
            pWindow->Close();
        } else {
            GtkWidget* native = pNativeWindow;
            GtkWidget* content = LContentViewOf(native);
            if (content) gtk_container_remove(GTK_CONTAINER(native), content);
            gtk_widget_destroy(native);
        }
        return;
    }
    if (bHideOnExitingFromFullScreen) {
        bHideOnExitingFromFullScreen = false;
        gtk_widget_hide(pNativeWindow);
        return;
    }
    if (rcFrameAfterFullScreenExiting.width > 0 && rcFrameAfterFullScreenExiting.height > 0) {
        // Copied and cleared first, so that the frame is applied once and not again at the next
        // exit.
        GdkRectangle frame = rcFrameAfterFullScreenExiting;
        rcFrameAfterFullScreenExiting = GdkRectangle{0, 0, 0, 0};
        gtk_window_move(GTK_WINDOW(pNativeWindow), frame.x, frame.y);
        gtk_window_resize(GTK_WINDOW(pNativeWindow), frame.width, frame.height);
        return;
    }
    if (bRedrawOnExitingFromFullScreen) {
        bRedrawOnExitingFromFullScreen = false;
        if (pWindow && LMacWindow::IsWindowReallyVisible(pWindow->hView)) pWindow->RedrawWindow();
    }
}

int LMacWindowManager::willUseFullScreenPresentationOptions(int) const
{
    return 1030;
}

// --- Screens ---

static GdkMonitor* LMonitorForView(GtkWidget* view)
{
    // Prefers the monitor that shows the view's window, then the primary one, then the first. The
    // fallbacks serve windows not yet realized and displays that name no primary monitor. Null if
    // there is no display.
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return nullptr;
    if (view) {
        GtkWidget* top = gtk_widget_get_toplevel(view);
        GdkWindow* window = top ? gtk_widget_get_window(top) : nullptr;
        if (window) {
            GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, window);
            if (monitor) return monitor;
        }
    }
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

static GdkRectangle LVisibleFrame(GtkWidget* view)
{
    GdkRectangle frame = {0, 0, 0, 0};
    GdkMonitor* monitor = LMonitorForView(view);
    // The work area leaves out docks and panels, unlike the full geometry that GetScreenFrame
    // gives. Without a monitor the rectangle stays all zero.
    if (monitor) gdk_monitor_get_workarea(monitor, &frame);
    return frame;
}

// --- LCocoaWindow ---

LCocoaWindow::~LCocoaWindow()
{
    DeleteQueuedChildren();
    if (hView) {
        // The view may name another window object by now. The link is cleared just when it still
        // points here, so that a successor is not cut off.
        if (LAssociatedData::getData(hView, kAssociatedLWindowKey) == reinterpret_cast<intptr_t>(this))
            LAssociatedData::setData(0, hView, kAssociatedLWindowKey);
        g_object_unref(hView);
        hView = nullptr;
    }
}

// Each node is unlinked before it is deleted, because its destructor may run code that looks at or
// changes this list. The loop reads the head anew each time.
void LCocoaWindow::DeleteQueuedChildren()
{
    while (pDeleteChildList) {
        LWindowDeleteChildSafeListItemBase* node = pDeleteChildList;
        pDeleteChildList = node->next;
        delete node;
    }
}

// A plain window has nothing to close; LMacWindow does the work in its own version.
void LCocoaWindow::Close(int) {}

void LCocoaWindow::Close()
{
    // Closing without a code counts as cancelling, so a modal run ended this way returns false.
    Close(kCmdCancel);
}

void LCocoaWindow::SendCommand(int id)
{
    if (!hView) return;
    // The object is looked up through the view and not taken from this. Once the teardown has
    // cleared the link, commands are dropped silently.
    LWindow* window = GetThisProperty(hView);
    if (window) LIOSEventHandler::sendCommand(hView, id, 0, window);
}

void LCocoaWindow::PostCommand(int id)
{
    if (!hView) return;
    LWindow* window = GetThisProperty(hView);
    if (window) LIOSEventHandler::postCommand(hView, id, 0, window);
}

void LCocoaWindow::SendParentCommand(int id)
{
    // Commands go to the parent's view and from there to the window it names. With no parent, or
    // one already closed, nothing is sent.
    GtkWidget* parent = hView ? GetParentHandle(hView) : nullptr;
    LWindow* window = GetThisProperty(parent);
    if (window) LIOSEventHandler::sendCommand(parent, id, 0, window);
}

void LCocoaWindow::PostParentCommand(int id)
{
    GtkWidget* parent = hView ? GetParentHandle(hView) : nullptr;
    LWindow* window = GetThisProperty(parent);
    if (window) LIOSEventHandler::postCommand(parent, id, 0, window);
}

// Handles events for up to ms milliseconds and returns early when the window closes. The result
// says whether the window is still usable. The object must not be deleted by those events, since
// it is asked again afterwards.
bool LCocoaWindow::Wait(unsigned int ms)
{
    if (!hView) return false;
    LEventQueueRunUntilStopConditionOrTimeout([this]() { return !IsWindowValid(); }, true, ms);
    return IsWindowValid();
}

bool LCocoaWindow::IsWindowValid() const
{
    // A view without a parent was taken out of its window or not yet added, and bClosing covers
    // the time in which a modal run winds down.
    return hView && gtk_widget_get_parent(hView) && !bClosing;
}

GtkWidget* LCocoaWindow::GetParentHandle(GtkWidget* view)
{
    if (!view) return nullptr;
    // The parent set by SetParent wins, because a dialog's view is not inside its parent's view.
    // Embedded views without such a link find the nearest ancestor that has a window object or can
    // route commands.
    GtkWidget* direct = static_cast<GtkWidget*>(LAssociatedData::getDataDirect(view, kAssociatedParentWindowHandleKey));
    if (direct) return direct;
    for (GtkWidget* w = gtk_widget_get_parent(view); w; w = gtk_widget_get_parent(w))
        if (GetThisProperty(w) || LIOSEventHandler::canRouteCommands(w)) return w;
    return nullptr;
}

LWindow* LCocoaWindow::GetThisProperty(GtkWidget* view)
{
    // Gives the object the view names, without checking that it is alive. The teardown therefore
    // sets the link to 0 before the object goes.
    return reinterpret_cast<LWindow*>(LAssociatedData::getData(view, kAssociatedLWindowKey));
}

bool LCocoaWindow::SendInterWinMessage(GtkWidget* view, int id, long data1, long data2)
{
    return LIOSEventHandler::Send(view, id, data1, data2);
}

// --- Modal runs ---

namespace {
// One record for each modal run. It lives on the stack of RunModal and links to the run around it,
// so the head of the chain is the innermost one.
struct LModalSession {
    LMacWindow* window;
    bool stopped;
    int code;
    LModalSession* outer;
};
}  // namespace

static LModalSession* gLModalSessions = nullptr;

static void LModalSessionStop(LMacWindow* window, int code)
{
    for (LModalSession* session = gLModalSessions; session; session = session->outer) {
        // Looks for the innermost unfinished run of this window. A second stop leaves the code of
        // the first in place. An outer run that is stopped returns after the runs inside it have
        // ended, because their loops sit above it on the stack.
        if (session->window == window && !session->stopped) {
            session->stopped = true;
            session->code = code;
            // The loop in RunModal may be asleep waiting for an event, and it looks at the flag
            // just after waking.
            g_main_context_wakeup(nullptr);
            return;
        }
    }
}

// --- LMacWindow: creation, running, closing ---

LMacWindow::LMacWindow()
{
    // Starting values of 8 by 17 points, in pixels of the main display, so that layout code gets
    // usable numbers before the font has been measured: 16 by 34 at scale 2.
    double scale = GetBackingScaleFactor(nullptr);
    fCharWidthPixels = float(8 * scale);
    fCharHeightPixels = float(17 * scale);
}

LMacWindow::~LMacWindow()
{
    // A top-level window deleted while open is closed, so that nothing refers to this object.
    if (hView && bHasNativeWindow) DestroyCommon();
    DeleteQueuedChildren();
}

bool LMacWindow::IsDarkThemeOn() const
{
    return bDarkThemeAllowed && LDarkThemeIsEnabledGlobal();
}

void LMacWindow::CreateCocoaWindow(int widthPixels, int heightPixels, unsigned long styleMask, bool panel,
                                   GtkWidget* parentView)
{
    // Sizes come in pixels and are kept at 1 or more, as a toolkit window cannot be empty. They
    // are turned into points below: 800 pixels at scale 2 are 400 points.
    if (widthPixels <= 0) widthPixels = 1;
    if (heightPixels <= 0) heightPixels = 1;
    LToolkitInstallCss();
    double scale = GetBackingScaleFactor(parentView);
    double width = widthPixels / scale;
    double height = heightPixels / scale;
    GdkRectangle visible = LVisibleFrame(parentView);
    // A first position in the middle of the work area, computed from the content size without a
    // title bar. InitCommon or the window's own code may move it later.
    int x = int(std::lround(visible.x + visible.width / 2.0 - width / 2.0));
    int y = int(std::lround(visible.y + visible.height / 2.0 - height / 2.0));
    bool dark = IsDarkThemeOn();
    if (dark) styleMask |= kLWindowStyleTexturedBackground;

    bIsPanel = panel;
    GtkWidget* native = GTK_WIDGET(
        g_object_new(panel ? l_cocoa_panel_impl_get_type() : l_cocoa_window_impl_get_type(), "type", GTK_WINDOW_TOPLEVEL, nullptr));
    // Lets the window manager treat the panel as a tool window. The hint has to be set before the
    // window is shown.
    if (panel) gtk_window_set_type_hint(GTK_WINDOW(native), GDK_WINDOW_TYPE_HINT_UTILITY);
    GtkWidget* content = LCocoaWindowContentViewNew(width, height, this);
    // The content goes in before the style is set, because the style also tells the content view
    // whether it may shrink.
    gtk_container_add(GTK_CONTAINER(native), content);
    LCocoaWindowImplSetStyleMask(native, styleMask);
    gtk_window_set_default_size(GTK_WINDOW(native), LRoundPositive(width), LRoundPositive(height));
    gtk_window_move(GTK_WINDOW(native), x, y);
    pNativeWindow = native;
    pWindowManager = new LMacWindowManager(native, this);

    // The window object's own reference. The view thus outlives the native window during a
    // teardown and can still be asked for its parent.
    hView = GTK_WIDGET(g_object_ref(content));
    LAssociatedData::setData(reinterpret_cast<intptr_t>(this), hView, kAssociatedLWindowKey);
    bHasNativeWindow = true;
    // Links the view to its parent from the start. RunModal and RunFloating replace the link
    // through SetParent.
    LAssociatedData::setDataDirect(parentView, hView, kAssociatedParentWindowHandleKey);

    if (dark) {
        gtk_style_context_add_class(gtk_widget_get_style_context(native), "ldark");
        LCocoaWindowContentViewSetDarkBackground(content, true);
    }
    // A window that is a key handler receives the keys of its content view.
    if (LKeyHandler* handler = dynamic_cast<LKeyHandler*>(this)) handler->AttachKeyHandler(dynamic_cast<LWindow*>(this), hView);
    // A dark titled window shows its caption in a view of its own.
    if (dark && (styleMask & kLWindowStyleTitled)) DarkThemeWindowCaptionViewAdd();
    // Comes last: the view, the native window, the manager and the links are in place for the code
    // that overrides it.
    OnWindowHandleSet();
}

void LMacWindow::CreatePopupWindow(int widthPixels, int heightPixels, bool panel, bool shadow, GtkWidget* parentView)
{
    CreateCocoaWindow(widthPixels, heightPixels, kLWindowStyleBorderless, panel, parentView);
    if (LCocoaWindowImpl* native = LCocoaWindowImplGet(pNativeWindow)) native->shadow = shadow;
    // The level is set after creation, since it needs the native window, and it keeps the pop-up
    // above ordinary windows.
    LCocoaWindowImplSetLevel(pNativeWindow, kLWindowLevelPopUpMenu);
}

// The common start of modal and floating runs. InitDialog fills the window first, then it is
// placed, its controls are enabled and laid out, the focus is set, and at the end it is shown, so
// that the user does not see the steps.
void LMacWindow::InitCommon(LCocoaDialogCenterMode mode, bool show)
{
    // InitDialog may place the window itself; centring it or moving it with a size sets a nonzero
    // value here, and the default placement is then skipped.
    iPlacement = 0;
    InitDialog();
    // Posted and not sent, so that EvWindowReady runs from the event loop, after the rest of this
    // function has finished.
    PostCommand(kCmdWindowReady);
    if (iPlacement == 0) {
        if (mode == LCocoaDialogCenterScreen) CenterDialog();
        if (mode == LCocoaDialogCenterParent) CenterToParent();
    }
    EnableControls();
    // From here on, becoming the key window refreshes the controls. Before this point they may not
    // exist yet.
    bControlsReady = true;
    if (pWindowManager) pWindowManager->relayoutControls();
    // If InitDialog chose no control, the first one that takes the focus gets it, as if Tab had
    // been pressed.
    if (pNativeWindow && !gtk_window_get_focus(GTK_WINDOW(pNativeWindow)))
        gtk_widget_child_focus(pNativeWindow, GTK_DIR_TAB_FORWARD);
    // A window that InitDialog has already shown is left as it is, even if show is false.
    if (!IsWindowVisible()) ShowWindow(show);
}

// The native window that holds a window object's view.
static GtkWidget* LNativeWindowOf(LWindow* window)
{
    return window && window->hView ? LMacWindow::GetCocoaWindow(window->hView) : nullptr;
}

bool LMacWindow::RunModal(LWindow* parent, LCocoaDialogCenterMode mode)
{
    SetParent(parent);
    // The modal level is set before the window appears. RunFloating later recognises a modal
    // parent by it.
    if (pNativeWindow) LCocoaWindowImplSetLevel(pNativeWindow, kLWindowLevelModalPanel);
    InitCommon(mode, true);

    GtkWidget* parentNative = LNativeWindowOf(parent);
    // The parent may be closed by commands that run during the modal loop. The reference keeps its
    // native widget valid for the calls after the loop.
    if (parentNative) g_object_ref(parentNative);
    if (parentNative && pNativeWindow && parentNative != pNativeWindow) {
        // A parent that is disabled or hidden does not bring this window forward with it, so it is
        // presented by itself.
        if (!parent->IsWindowEnabled() || !parent->IsWindowVisible()) gtk_window_present(GTK_WINDOW(pNativeWindow));
        LCocoaWindowImplAddChildWindow(parentNative, pNativeWindow);
    }
    if (pWindowManager) pWindowManager->setCloseWindowByEsc(true);

    // The result if the loop is not entered because InitDialog has already closed the window.
    int code = kCmdCancel;
    if (!bClosing && hView && pNativeWindow) {
        bInModalLoop = true;
        if (gLMacWindowServices.modalSessionBegin) gLMacWindowServices.modalSessionBegin();
        // Pushes this run on top of the chain. The record must leave the chain again before this
        // function returns, as it is a local variable.
        LModalSession session{this, false, kCmdCancel, gLModalSessions};
        gLModalSessions = &session;
        // The native window can be destroyed while the loop runs. The reference makes it possible
        // to ask afterwards whether it still exists and to end its modal state.
        GtkWidget* native = GTK_WIDGET(g_object_ref(pNativeWindow));
        gtk_window_set_modal(GTK_WINDOW(native), TRUE);
        // Also ends when someone else destroys the native window.
        while (!session.stopped && hView && gtk_widget_get_parent(hView)) g_main_context_iteration(nullptr, TRUE);
        // Taken off before anything else runs, so that a late Close cannot write to a finished
        // run.
        gLModalSessions = session.outer;
        code = session.code;
        if (!gtk_widget_in_destruction(native)) gtk_window_set_modal(GTK_WINDOW(native), FALSE);
        g_object_unref(native);
        bInModalLoop = false;
        if (gLMacWindowServices.modalSessionEnd) gLMacWindowServices.modalSessionEnd();
    }
    if (parentNative) {
        if (pNativeWindow) LCocoaWindowImplRemoveChildWindow(parentNative, pNativeWindow);
        g_object_unref(parentNative);
    }
    // A close during the run just stopped the loop. The teardown happens here, where none of this
    // window's commands is running inside the loop any more.
    DestroyCommon();
    return code == kCmdOk;
}

bool LMacWindow::RunFloating(LWindow* parent, LCocoaDialogCenterMode mode, bool show)
{
    SetParent(parent);
    // The panel settings come before InitCommon, so that the window appears with the right level
    // from the start.
    if (bIsPanel && pNativeWindow) {
        LCocoaPanelImplSetFloatingPanel(pNativeWindow, true);
        LCocoaPanelImplSetHidesOnDeactivate(pNativeWindow, false);
    }
    InitCommon(mode, show);
    GtkWidget* parentNative = LNativeWindowOf(parent);
    if (parentNative && pNativeWindow && parentNative != pNativeWindow &&
        LCocoaWindowImplGetLevel(parentNative) == kLWindowLevelModalPanel) {
        // A modal parent blocks the other windows of its group. A panel opened from it gets a
        // group of its own and becomes its child, so it stays usable and above the parent.
        if (bIsPanel) LCocoaPanelImplSetWorksWhenModal(pNativeWindow, true);
        LCocoaWindowImplAddChildWindow(parentNative, pNativeWindow);
    }
    if (pWindowManager) pWindowManager->setCloseWindowByEsc(true);
    // Returns at once, while the window lives on. False means that InitDialog closed it.
    return hView && !bClosing;
}

// Has two ways: outside a modal run the window is torn down here, and inside one the loop is told
// to stop and RunModal tears the window down after it has ended. In the second case the object and
// its view still exist when this returns.
void LMacWindow::Close(int code)
{
    bClosing = true;
    LMacWindow* target = this;
    if (!bHasNativeWindow) {
        // An embedded view has no run of its own, so the window that contains it is asked. If that
        // window runs modally, its run ends with this code; if not, just the embedded view is
        // closed.
        LWindow* real = GetRealParent();
        if (real) target = real;
    }
    if (!target->bInModalLoop) {
        DestroyCommon();
        return;
    }
    LModalSessionStop(target, code);
    bInModalLoop = false;
    target->bInModalLoop = false;
}

// Safeguards the order of the teardown: commit the edited text, let the window clean up, tell
// observers, delete children, cut the links, close the native window, drop the view, and at the
// end enable the parent. Each step needs what the later ones take away.
void LMacWindow::DestroyCommon()
{
    bControlsReady = false;
    LWindow* parentWindow = nullptr;
    GtkWidget* parentHandle = nullptr;
    if (hView) {
        GtkWidget* top = gtk_widget_get_toplevel(hView);
        // Taking the focus away ends the editing and commits its text while the controls and the
        // window object still work.
        if (pNativeWindow)
            gtk_window_set_focus(GTK_WINDOW(pNativeWindow), nullptr);
        else if (top && GTK_IS_WINDOW(top) && LWidgetIsInside(gtk_window_get_focus(GTK_WINDOW(top)), hView))
            gtk_window_set_focus(GTK_WINDOW(top), nullptr);
        if (gLMacWindowServices.releaseMouseCapture) gLMacWindowServices.releaseMouseCapture(this);
        DestroyDialog();
    }
    // Tested again, since DestroyDialog runs the program's code and may itself have led to a
    // teardown.
    if (hView) {
        LNotificationCenter::Post(kLMacWindowDestroyNotification, hView);
        if (gLMacWindowServices.destroyPaintControls) gLMacWindowServices.destroyPaintControls(*this);
        // Both links to the parent are read before SetParent clears them, and the parent's view
        // gets a reference of its own to last until the end.
        parentWindow = reinterpret_cast<LWindow*>(LAssociatedData::getData(hView, kAssociatedParentLWindowKey));
        parentHandle = static_cast<GtkWidget*>(LAssociatedData::getDataDirect(hView, kAssociatedParentWindowHandleKey));
        if (parentHandle) g_object_ref(parentHandle);
    }
    DeleteQueuedChildren();
    if (hView) {
        LAssociatedData::setData(0, hView, kAssociatedLWindowKey);
        SetParent(nullptr);
    }
    // The fields are cleared before the manager is closed. Calls that come back during the closing
    // see a window without a native part and leave it alone.
    LMacWindowManager* manager = pWindowManager;
    pWindowManager = nullptr;
    pNativeWindow = nullptr;
    if (manager) manager->closeWindow();
    if (hView) {
        g_object_unref(hView);
        hView = nullptr;
    }
    pDarkCaptionView = nullptr;
    // Resets the object so that it can be created and run again.
    bClosing = false;
    // The parent is only touched while its view still names it as its window.
    if (parentHandle) {
        if (parentWindow && GetThisProperty(parentHandle) == parentWindow && parentWindow->IsWindowValid())
            EnableWindow(parentHandle, true);
        g_object_unref(parentHandle);
    }
}

// Handles the standard buttons; derived windows handle their own ids and pass the rest on. CmOk
// and CmCancel may refuse by returning false, and the window then stays open.
void LMacWindow::Command(int id, int)
{
    if (id == kCmdHelp) {
        CmHelp();
        return;
    }
    if (id == kCmdCancel) {
        if (CmCancel()) Close(kCmdCancel);
    } else if (id == kCmdOk) {
        // The text being edited is committed before CmOk reads it.
        GtkWidget* top = hView ? gtk_widget_get_toplevel(hView) : nullptr;
        if (top && GTK_IS_WINDOW(top)) gtk_window_set_focus(GTK_WINDOW(top), nullptr);
        if (CmOk()) Close(kCmdOk);
    } else if (id == kCmdWindowReady) {
        EvWindowReady();
    }
    if (id == kCmdToggleToolBar) LToolBarToggle(hView);
    // After a close the window counts as not visible, so its controls are not touched.
    if (IsWindowVisible()) EnableControls();
}

void LMacWindow::CmHelp()
{
    if (gLMacWindowServices.openHelpPage) gLMacWindowServices.openHelpPage(hView, "index");
}

static void LSettingSetInt(const char* section, const char* name, int value)
{
    char text[32];
    snprintf(text, sizeof text, "%d", value);
    (void)LUserSettingSetString(section, name, text);
}

void LMacWindow::WindowSizeSettingsStore(const char* section)
{
    if (!section || !IsWindowValid()) return;
    // The size and the position are stored for a maximized window as well. The restore reads the
    // flag and applies the size beneath it.
    bool maximized = pNativeWindow && IsWindowResizable() && gtk_window_is_maximized(GTK_WINDOW(pNativeWindow));
    (void)LUserSettingSetString(section, "Maximized", maximized ? "1" : "0");
    int x, y, w, h;
    GetWindowPosition(x, y);
    LSettingSetInt(section, "X", x);
    LSettingSetInt(section, "Y", y);
    // The height is stored without the status bar, because the restore adds the height of the bars
    // again. Storing the full height would make the window grow at each start.
    GetClientSizeMinusToolbarMinusStatusBar(w, h);
    LSettingSetInt(section, "Width", w);
    LSettingSetInt(section, "Height", h);
}

// value kept between low and high; a value at or below low gives low, the lower bound wins.
static int LClampLowWins(int value, int low, int high)
{
    // With low 300 and high 200, a value of 500 first drops to 200 and then rises to 300. The
    // order of the two lines is what makes the lower bound win.
    if (value > high) value = high;
    if (value <= low) value = low;
    return value;
}

void LMacWindow::WindowSizeSettingsRestore(const char* section, int defaultWidth, int defaultHeight, int minWidth,
                                           int minHeight, bool defaultMaximized)
{
    if (!section || !IsWindowValid()) return;
    double scale = GetBackingScaleFactor();
    GdkRectangle visible = LVisibleFrame(hView);
    // The work area is in points and the settings are in pixels, so it is scaled once here and the
    // limits below are all in pixels.
    int vx = LTruncate(visible.x * scale);
    int vy = LTruncate(visible.y * scale);
    int vw = LTruncate(visible.width * scale);
    int vh = LTruncate(visible.height * scale);
    // On a small screen the minimum gives way, so that the window can fit at all.
    if (minWidth > vw) minWidth = vw;
    if (minHeight > vh) minHeight = vh;
    int width = LClampLowWins(LUserSettingGet<int>(section, "Width", defaultWidth), minWidth, vw);
    int height = LClampLowWins(LUserSettingGet<int>(section, "Height", defaultHeight), minHeight, vh);
    // The stored height leaves the bars out. With a stored 600 and a status bar of 30 pixels the
    // client height becomes 630, which is limited again because the sum may exceed the screen.
    height += GetToolbarHeightPixels(hView) + GetStatusBarHeightPixels(hView);
    height = LClampLowWins(height, minHeight, vh);
    width = LClampLowWins(width, minWidth, vw);
    SizeDialogPixels(width, height);

    LStringLongTemplate<char> maximizedText;
    (void)_LUserSettingGetString(section, "Maximized", "", maximizedText);
    const char* text = maximizedText.GetBuffer();
    // The first character decides: 0 means no, any other character means yes, and an empty setting
    // takes the default.
    bool maximized = text[0] ? text[0] != '0' : defaultMaximized;
    // The size was set before, so leaving the maximized state brings back the stored size. The
    // position is not restored in this case.
    if (maximized) {
        if (pNativeWindow) gtk_window_maximize(GTK_WINDOW(pNativeWindow));
        return;
    }
    // In a work area from 0 to 1920 a window 800 wide may start between 0 and 1120. A window wider
    // than the area starts at its left edge.
    int x = LClampLowWins(LUserSettingGet<int>(section, "X", 200), vx, vx + vw - width);
    // The top stays inside the visible frame, the bottom above its bottom edge.
    int frameHeight = height + GetTitleBarHeightPixels(hView);
    int y = LClampLowWins(LUserSettingGet<int>(section, "Y", 200), vy, vy + vh - frameHeight);
    MoveWindowPixels(x, y);
    if (bControlsReady) ShowWindow(true);
}

void LMacWindow::EvWindowDidBecomeKey()
{
    // The window can become active while InitDialog is still building it, and its controls are
    // left alone until they are ready.
    if (bControlsReady) {
        EnableControls();
        RedrawWindow();
    }
    EvActivate();
}

void LMacWindow::EvWindowDidResignKey()
{
    LCocoaWindowImpl* native = LCocoaWindowImplGet(pNativeWindow);
    // An iconified window is not refreshed, as nothing of it is on screen. EvDeactivate runs in
    // either case.
    if (!native || !native->iconified) {
        EnableControls();
        RedrawWindow();
    }
    EvDeactivate();
}

// --- Controls by id ---

static bool LIsTagContainer(GtkWidget* view)
{
    // These two classes wrap controls that have their own ids, so the search by id looks into
    // them.
    return LViewIsKindOf(view, "LCocoaInputUpDownImpl") || LViewIsKindOf(view, "LCocoaRadioButtonGroupImpl");
}

// Looks at the direct children in container order and takes the first with the tag. With descend
// set it also looks one level into the wrapping classes, and not deeper, so controls of embedded
// windows are not found by their parent's ids.
static GtkWidget* LFindChildWithTag(GtkWidget* view, int id, bool descend)
{
    if (!view || !GTK_IS_CONTAINER(view)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(view));
    GtkWidget* found = nullptr;
    for (GList* item = children; item && !found; item = item->next) {
        GtkWidget* child = GTK_WIDGET(item->data);
        if (LCocoaViewCategory::tag(child) == id)
            found = child;
        else if (descend && LIsTagContainer(child))
            found = LFindChildWithTag(child, id, false);
    }
    g_list_free(children);
    return found;
}

GtkWidget* LMacWindow::GetControlHandle(GtkWidget* view, int id)
{
    if (!view) return nullptr;
    GtkWidget* found = LFindChildWithTag(view, id, true);
    if (found) return found;
    // If the view has no such control, its siblings are tried, without looking inside them. An
    // embedded view can in this way reach a control that lies beside it.
    GtkWidget* parent = gtk_widget_get_parent(view);
    return parent ? LFindChildWithTag(parent, id, false) : nullptr;
}

LWindow* LMacWindow::GetControlParent(GtkWidget* control)
{
    // The control itself is skipped, since it may have a window object of its own. The first
    // ancestor with one is the window it belongs to.
    for (GtkWidget* w = control ? gtk_widget_get_parent(control) : nullptr; w; w = gtk_widget_get_parent(w))
        if (LWindow* window = GetThisProperty(w)) return window;
    return nullptr;
}

GtkWidget* LMacWindow::ControlGetRealControlHandle(int id) const
{
    GtkWidget* control = GetControlHandle(hView, id);
    // A scrolling control is found by its scroll view, which has the tag. Text operations need the
    // control inside it, which may sit in a viewport that GTK has put between the two.
    if (control && GTK_IS_SCROLLED_WINDOW(control)) {
        GtkWidget* document = gtk_bin_get_child(GTK_BIN(control));
        if (document && GTK_IS_VIEWPORT(document)) document = gtk_bin_get_child(GTK_BIN(document));
        if (document) return document;
    }
    return control;
}

int LMacWindow::GetControlAtPoint(int x, int y) const
{
    if (!hView) return 0;
    double scale = GetBackingScaleFactor();
    // The point comes in pixels and the frames are in points. From the innermost view that is hit
    // the search goes outwards to the first view with a positive tag, so a click on a part of a
    // composite control gives the control's id.
    GtkWidget* hit = LViewHitTest(hView, x / scale, y / scale);
    for (GtkWidget* w = hit; w && w != hView; w = gtk_widget_get_parent(w)) {
        int tag = LCocoaViewCategory::tag(w);
        if (tag > 0) return tag;
    }
    return 0;
}

void LMacWindow::ShowControl(int id, bool show)
{
    _ShowControl(GetControlHandle(hView, id), show);
}

void LMacWindow::_ShowControl(GtkWidget* view, bool show)
{
    if (!view) return;
    gtk_widget_set_visible(view, show);
    LMacInvalidateHierarchy(view);
}

void LMacWindow::EnableControl(GtkWidget* view, bool enable)
{
    if (!view) return;
    gtk_widget_set_sensitive(view, enable);
    gtk_widget_queue_draw(view);
}

void LMacWindow::SetFocus(int id)
{
    GtkWidget* control = GetControlHandle(hView, id);
    if (!control) return;
    // A button of this kind does not take the focus; it becomes the one that Return presses
    // instead.
    if (LCocoaButtonImplIsCoolButton(control)) {
        LCocoaButtonImplSetKeyEquivalent(control, "\r");
        return;
    }
    GtkWidget* top = gtk_widget_get_toplevel(control);
    if (top && GTK_IS_WINDOW(top)) gtk_window_set_focus(GTK_WINDOW(top), control);
}

void LMacWindow::SetFocus(GtkWidget* view)
{
    if (!view) return;
    GtkWidget* top = gtk_widget_get_toplevel(view);
    if (!top || !GTK_IS_WINDOW(top)) return;
    // An active window is not activated again: the window manager may meet that request only
    // after it has activated a newer window (a pop-up just opened), and would take the focus
    // back from it.
    if (!gtk_window_is_active(GTK_WINDOW(top))) gtk_window_present(GTK_WINDOW(top));
    gtk_window_set_focus(GTK_WINDOW(top), view);
}

// Asks the toolkit's top-level windows for the active one and gives its focus widget. Null while
// another program is active.
GtkWidget* LMacWindow::GetFocus()
{
    GtkWidget* focus = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item && !focus; item = item->next)
        if (gtk_window_is_active(GTK_WINDOW(item->data))) focus = gtk_window_get_focus(GTK_WINDOW(item->data));
    g_list_free(toplevels);
    return focus;
}

// Moves the focus within the window and does not activate it, unlike SetFocus with a view, so a
// background window stays in the background.
void LMacWindow::_SetFocus(GtkWidget* view)
{
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    if (top && GTK_IS_WINDOW(top)) gtk_window_set_focus(GTK_WINDOW(top), view);
}

bool LMacWindow::IsControlFocus(int id) const
{
    return _IsControlFocus(GetControlHandle(hView, id));
}

bool LMacWindow::_IsControlFocus(GtkWidget* view) const
{
    if (!view) return false;
    // Labels and other plain widgets cannot have the focus. Containers are let through because one
    // of their children may have it.
    if (!LViewIsKindOf(view, "LCocoaViewBase") && !gtk_widget_get_can_focus(view) && !GTK_IS_CONTAINER(view))
        return false;
    GtkWidget* top = hView ? gtk_widget_get_toplevel(hView) : nullptr;
    if (!top || !GTK_IS_WINDOW(top)) return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
    // A composite input holds the focus in one of its parts.
    return focus && LWidgetIsInside(focus, view);
}

// The text of a text control as a new string; null for other views.
// The entry of a combo box stands for the combo box in text operations.
static GtkWidget* LTextFieldOf(GtkWidget* view)
{
    // GTK keeps the typed text of an editable combo box in its entry child; one without an entry
    // is passed on unchanged.
    if (view && GTK_IS_COMBO_BOX(view) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(view)))
        return gtk_bin_get_child(GTK_BIN(view));
    return view;
}

static char* LControlTextDup(GtkWidget* view)
{
    // The caller frees the result. Null means that the control has no text of its own, which
    // differs from an empty string.
    view = LTextFieldOf(view);
    if (!view) return nullptr;
    if (GTK_IS_TEXT_VIEW(view)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        return gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    }
    if (GTK_IS_ENTRY(view)) return g_strdup(gtk_entry_get_text(GTK_ENTRY(view)));
    if (GTK_IS_LABEL(view)) return g_strdup(gtk_label_get_text(GTK_LABEL(view)));
    return nullptr;
}

void LMacWindow::SetText(int id, const char* text)
{
    GtkWidget* view = ControlGetRealControlHandle(id);
    if (!view) return;
    if (!text) text = "";
    // The toolkit accepts valid UTF-8 alone. With other input the control keeps the text it had.
    if (!g_utf8_validate(text, -1, nullptr)) return;
    // Text set here is the program's, never typing: the controls' own setters say so.
    view = LTextFieldOf(view);
    // The edit view is tested first, so that its own setter is used whatever GTK class lies
    // beneath it.
    if (LIsCocoaEditViewImpl(view))
        LCocoaEditViewImplSetText(view, text);
    else if (GTK_IS_TEXT_VIEW(view))
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text, -1);
    else if (GTK_IS_ENTRY(view) || GTK_IS_LABEL(view))
        LTextFieldAdditions::setText(view, text);
}

// The buffer must have room for at least 260 bytes, because its size is not passed.
void LMacWindow::GetText(int id, char* buffer)
{
    GetText(id, buffer, 260);
}

char* LMacWindow::GetText(int id, char* buffer, size_t size)
{
    // Emptied first, so that a missing control leaves an empty string behind along with the null
    // result.
    if (buffer && size) buffer[0] = 0;
    GtkWidget* view = ControlGetRealControlHandle(id);
    if (!view) return nullptr;
    char* text = LControlTextDup(view);
    LCopyUTF8Cut(buffer, size, text);
    g_free(text);
    return buffer;
}

void LMacWindow::GetText(int id, LStringLongTemplate<char>& text)
{
    text.Clear();
    char* value = LControlTextDup(ControlGetRealControlHandle(id));
    if (value) text = value;
    g_free(value);
}

// --- Geometry ---

double LMacWindow::GetBackingScaleFactor(GtkWidget* view)
{
    double scale = 1;
    // Takes the factor of the window that holds the view. A view not yet in a window, or none at
    // all, gets that of the primary monitor. The result is at least 1, so callers may divide by
    // it.
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    if (top && GTK_IS_WINDOW(top)) {
        scale = gtk_widget_get_scale_factor(top);
    } else if (GdkMonitor* monitor = LMonitorForView(nullptr)) {
        scale = gdk_monitor_get_scale_factor(monitor);
    }
    return scale < 1 ? 1 : scale;
}

double LMacWindow::GetBackingScaleFactor() const
{
    return GetBackingScaleFactor(hView);
}

// The window's size in points as the toolkit sizes it.
static void LWindowFrameSize(LMacWindow& window, double& w, double& h)
{
    double x, y;
    LViewGetFrame(window.hView, x, y, w, h);
}

void LMacWindow::CenterDialog()
{
    if (!pNativeWindow) return;
    // Tells InitCommon that the window has been placed, so that the default centring is left out.
    iPlacement = 2;
    GdkRectangle visible = LVisibleFrame(hView);
    double w, h;
    LWindowFrameSize(*this, w, h);
    // In a work area of 1920 by 1040 at 0,0 a window of 400 by 300 goes to 760,370. The size is
    // that of the content, without the title bar.
    float x = float(visible.x) + float(visible.width) / 2.0f - float(w) / 2.0f;
    float y = float(visible.y) + float(visible.height) / 2.0f - float(h) / 2.0f;
    gtk_window_move(GTK_WINDOW(pNativeWindow), int(std::lround(x)), int(std::lround(y)));
}

void LMacWindow::CenterToParent()
{
    if (!pNativeWindow) return;
    GtkWidget* parentHandle = GetParentHandle(hView);
    GtkWidget* parentNative = GetCocoaWindow(parentHandle);
    if (!parentNative || parentNative == pNativeWindow) return;
    LCocoaWindowImpl* parent = LCocoaWindowImplGet(parentNative);
    // An iconified parent is brought back first, since the new window is placed over it.
    if (parent && parent->iconified) {
        gtk_window_deiconify(GTK_WINDOW(parentNative));
        SetWindowFocusNoTop(parentHandle);
    }
    iPlacement = 1;
    int px, py, pw, ph;
    gtk_window_get_position(GTK_WINDOW(parentNative), &px, &py);
    gtk_window_get_size(GTK_WINDOW(parentNative), &pw, &ph);
    double w, h;
    LWindowFrameSize(*this, w, h);
    GdkRectangle visible = LVisibleFrame(parentHandle);
    // Keeps the window in the visible area, and the near edge wins if it does not fit. With a
    // parent at 1800 that is 200 wide and a window of 400, the centred place is 1700; in an area
    // of 1920 the limit of 1520 is used.
    auto clamp = [](float candidate, float start, float size, float extent) {
        return candidate > start ? std::fmin(candidate, start + size - extent) : start;
    };
    float x = clamp(float(px) + float(pw) / 2.0f - float(w) / 2.0f, float(visible.x), float(visible.width), float(w));
    float y = clamp(float(py) + float(ph) / 2.0f - float(h) / 2.0f, float(visible.y), float(visible.height), float(h));
    gtk_window_move(GTK_WINDOW(pNativeWindow), int(std::lround(x)), int(std::lround(y)));
}

static GdkWindow* LNativeGdkWindow(GtkWidget* native)
{
    // Before the window is realized there is no window on the display to ask, so callers get null
    // and fall back to stored sizes.
    return native && gtk_widget_get_realized(native) ? gtk_widget_get_window(native) : nullptr;
}

// The top-left corner of view in ancestor's coordinates, in points, from the views' frames.
static bool LViewOriginIn(GtkWidget* view, GtkWidget* ancestor, double& x, double& y)
{
    // Adds the frames on the way up: a button at 10 in a group at 50 gives 60. False if the
    // ancestor is not above the view, and the sums are then of no use.
    x = y = 0;
    for (GtkWidget* v = view; v != ancestor; v = gtk_widget_get_parent(v)) {
        if (!v) return false;
        double fx, fy, fw, fh;
        LViewGetFrame(v, fx, fy, fw, fh);
        x += fx;
        y += fy;
    }
    return true;
}

// The top-left corner of view on the screen, in points.
static bool LViewScreenOrigin(GtkWidget* view, double& x, double& y)
{
    x = y = 0;
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    GdkWindow* window = top && gtk_widget_is_toplevel(top) ? LNativeGdkWindow(top) : nullptr;
    if (!window) return false;
    int ox = 0;
    int oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    // Frames count up to the window's outermost content view; what the toolkit puts between
    // it and the top-level window (the menu bar, a title bar drawn by the program) is counted
    // from where the toolkit placed the content view.
    GtkWidget* content = nullptr;
    // The loop does not stop at the first match, so the last content view found, the outermost
    // one, stays. Inner ones belong to embedded windows, and their frames are added like others.
    for (GtkWidget* v = view; v && v != top; v = gtk_widget_get_parent(v))
        if (LIsCocoaWindowContentView(v)) content = v;
    int cx = 0;
    int cy = 0;
    if (!content || !gtk_widget_get_realized(content) ||
        !gtk_widget_translate_coordinates(content, top, 0, 0, &cx, &cy)) {
        // Without a placed content view the frames are added up to the top-level window itself.
        content = top;
        cx = cy = 0;
    }
    double vx = 0;
    double vy = 0;
    if (!LViewOriginIn(view, content, vx, vy)) return false;
    // The origin on the screen, the content view's place in the window and the view's place in the
    // content make up the result.
    x = ox + cx + vx;
    y = oy + cy + vy;
    return true;
}

// Changes the unit from points to pixels; the point keeps its origin and is not moved to another
// view.
void LMacWindow::ConvertFromCocoaPoint(GtkWidget* view, LCocoaPoint point, int& x, int& y) const
{
    double scale = GetBackingScaleFactor(view);
    x = LRoundHalf(point.x * scale);
    y = LRoundHalf(point.y * scale);
}

LCocoaPoint LMacWindow::ConvertToCocoaPointScreen(int x, int y) const
{
    LCocoaPoint point;
    double scale = GetBackingScaleFactor();
    double ox = 0;
    // Gives the default point if the window is not on the screen yet.
    double oy = 0;
    // The client area of a top-level window starts at its content view.
    if (!LViewScreenOrigin(hView, ox, oy)) return point;
    point.x = ox + x / scale;
    point.y = oy + y / scale;
    return point;
}

LCocoaRect LMacWindow::GetScreenFrame(GtkWidget* nativeWindow)
{
    LCocoaRect frame;
    GdkMonitor* monitor = LMonitorForView(nativeWindow);
    // The whole monitor with the area under docks, as the conversion from the bottom edge needs
    // the true height.
    if (!monitor) return frame;
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    frame.x = geometry.x;
    frame.y = geometry.y;
    frame.width = geometry.width;
    frame.height = geometry.height;
    return frame;
}

LCocoaRect LMacWindow::ConvertToCocoaRectWindow(int x, int y, int w, int h, bool fromTop) const
{
    LCocoaRect screen = GetScreenFrame(pNativeWindow ? pNativeWindow : GetCocoaWindow(hView));
    double scale = GetBackingScaleFactor();
    // At scale 1 on a screen 1080 high, a rectangle at 100 from the bottom with height 200 has its
    // top at 1080 - 300 = 780. With fromTop set, y is used as it is.
    double top = y;
    // Screens count from the top here: only a rectangle measured from the bottom is turned.
    if (!fromTop) top = LRoundHalf(scale * screen.height) - (y + h);
    LCocoaRect rect;
    rect.x = x / scale;
    rect.y = top / scale;
    rect.width = w / scale;
    rect.height = h / scale;
    return rect;
}

void LMacWindow::ClientToScreen(GtkWidget* view, LPoint* point) const
{
    if (!point || !IsWindowValid() || !view) return;
    double ox = 0;
    double oy = 0;
    if (!LViewScreenOrigin(view, ox, oy)) return;
    double scale = GetBackingScaleFactor(view);
    // The sum is made in points and turned back into pixels: with the view at 100 points, x 20 at
    // scale 2 gives (100 + 10) * 2 = 220. If the view is not on the screen the point stays as it
    // was.
    point->x = LTruncate((ox + point->x / scale) * scale);
    point->y = LTruncate((oy + point->y / scale) * scale);
}

// --- Geometry: bar heights ---

int LMacWindow::GetToolbarHeightPixels(GtkWidget*)
{
    // The windows of this toolkit have no native tool bar.
    return 0;
}

int LMacWindow::GetStatusBarHeightPixels(GtkWidget* view)
{
    const int kStatusBarId = 800;
    GtkWidget* bar = view ? GetControlHandle(view, kStatusBarId) : nullptr;
    // A hidden bar takes up no room. A visible one counts as 30 points, which is 60 pixels at
    // scale 2, whatever its frame says.
    if (!bar || !gtk_widget_get_visible(bar)) return 0;
    return int(30 * GetBackingScaleFactor(view));
}

// Pixels of the display in the whole points that hold them.
static double LWholePointsHolding(int pixels, double scale)
{
    // The toolkit sizes windows in whole points, so a border that fills part of a point takes all
    // of it: 37 pixels at scale 2 are 18.5 points and count as 19.
    return pixels > 0 ? std::ceil(pixels / scale) : 0;
}

int LMacWindow::GetTitleBarHeightPixels(GtkWidget* view)
{
    // The view must be the one that names the window object. Embedded windows and windows not yet
    // realized give 0.
    LWindow* window = view ? GetThisProperty(view) : nullptr;
    if (!window || !window->bHasNativeWindow) return 0;
    if (!LNativeGdkWindow(window->pNativeWindow)) return 0;
    // Not the frame less the window: the toolkit may not yet have been told of the window's size.
    const GtkBorder borders = LWindowManagerBorderPixels(window->pNativeWindow);
    const double scale = GetBackingScaleFactor(view);
    // Top and bottom borders are added, so the result is what the frame is taller than the
    // content. The 19 points from 37 pixels come back as 38 pixels at scale 2.
    return LRoundHalf(scale * LWholePointsHolding(borders.top + borders.bottom, scale));
}

// The width of a regular scroll bar in points, measured once.
static int LScrollerWidthPoints()
{
    static int width = 0;
    if (width == 0) {
        GtkWidget* bar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
        // A new widget starts with a floating reference, which this call takes over. The bar is
        // destroyed and released after it has been measured.
        g_object_ref_sink(bar);
        int minimum = 0;
        int natural = 0;
        gtk_widget_get_preferred_width(bar, &minimum, &natural);
        gtk_widget_destroy(bar);
        g_object_unref(bar);
        // If the theme names no width, 15 points are used. The value is also the sign that
        // measuring is done, so it must not be 0.
        width = natural > 0 ? natural : 15;
    }
    return width;
}

int LMacWindow::GetScrollBarWidthPixels()
{
    return LRoundHalf(GetBackingScaleFactor(nullptr) * LScrollerWidthPoints());
}

int LMacWindow::GetScrollBarHeightPixels()
{
    return GetScrollBarWidthPixels();
}

// --- Geometry: controls ---

void LMacWindow::_GetControlGeometryPixels(GtkWidget* view, int& x, int& y, int& w, int& h) const
{
    // The outputs stay 0 if the view is not inside this window, so callers can use them without a
    // check.
    x = y = w = h = 0;
    if (!view || !hView) return;
    double scale = GetBackingScaleFactor();
    double ox = 0;
    double oy = 0;
    if (!LViewOriginIn(view, hView, ox, oy)) return;
    double fx, fy, fw, fh;
    LViewGetFrame(view, fx, fy, fw, fh);
    // Positions are rounded and sizes are cut: at scale 2 an x of 10.3 gives 21, while a width of
    // 50.3 gives 100.
    x = LRoundHalf(ox * scale);
    y = LRoundHalf(oy * scale) + GetToolbarHeightPixels(hView);
    w = LTruncate(fw * scale);
    h = LTruncate(fh * scale);
}

void LMacWindow::GetControlPixels(int id, int& x, int& y, int& w, int& h) const
{
    _GetControlGeometryPixels(GetControlHandle(hView, id), x, y, w, h);
}

void LMacWindow::GetControlRectPixels(int id, RECT& rect) const
{
    // Gives the size alone, with the left and top at 0. The position comes from GetControlPixels.
    rect = RECT();
    GtkWidget* view = GetControlHandle(hView, id);
    if (!view) return;
    double scale = GetBackingScaleFactor();
    double fx, fy, fw, fh;
    LViewGetFrame(view, fx, fy, fw, fh);
    rect.right = LTruncate(fw * scale);
    rect.bottom = LTruncate(fh * scale);
}

void LMacWindow::_GetControlAbsoluteScreenPositionPixels(GtkWidget* view, int& x, int& y) const
{
    int w, h;
    _GetControlGeometryPixels(view, x, y, w, h);
    LPoint point(x, y);
    // The position within the window is carried over to the screen as a client point of the
    // window's view. It stays relative to the window if that is not on the screen.
    ClientToScreen(hView, &point);
    x = point.x;
    y = point.y;
}

void LMacWindow::SetControlHeightPixels(int id, int h)
{
    GtkWidget* view = GetControlHandle(hView, id);
    if (!view) return;
    double fx, fy, fw, fh;
    LViewGetFrame(view, fx, fy, fw, fh);
    // The height is in pixels and is turned into points; the other three values go back as they
    // were read, so they do not shift through rounding.
    LViewSetFrame(view, fx, fy, fw, h / GetBackingScaleFactor());
    gtk_widget_queue_draw(view);
}

void LMacWindow::MoveControlPixels(GtkWidget* view, int x, int y, int w, int h)
{
    if (!view) return;
    // The counterpart of _GetControlGeometryPixels, which adds the tool bar's height; what is read
    // there can be passed in here unchanged.
    if (bHasNativeWindow) y -= GetToolbarHeightPixels(hView);
    double scale = GetBackingScaleFactor();
    LViewSetFrame(view, x / scale, y / scale, w / scale, h / scale);
    gtk_widget_queue_draw(view);
}

// Places a control so that what it draws fills the requested rectangle. Native controls keep a
// margin inside their frame, so the frame is enlarged by class first. Reading the geometry
// afterwards gives the enlarged frame and not the request.
void LMacWindow::MoveControlPixels(int id, int x, int y, int w, int h)
{
    GtkWidget* view = GetControlHandle(hView, id);
    if (!view) return;
    // A scroll view with its own object moves as that object decides.
    if (LIsCustomCocoaScrollView(view))
        if (LScrollView* object = LCustomCocoaScrollViewLlibScrollView(view)) {
            object->MoveScrollViewPixels(x, y, w, h);
            return;
        }
    int s = int(GetBackingScaleFactor());
    bool dark = LAssociatedData::getData(view, "kControlDarkThemeKey") != 0;
    LCocoaButtonImpl* button = LCocoaButtonImplGet(view);
    // Native controls draw inside their frame: the frame is widened to match the request.
    if (dark) {
        // Dark-theme controls draw their own frame.
    } else if (button) {
        // Buttons that paint themselves, and those of the excluded type and bezel, draw up to
        // their frame and are placed as asked.
        if (!button->bCustomDraw && button->_buttonType != 4 && button->bezelStyle != 6) {
            bool cool = LCocoaButtonImplIsCoolButton(view);
            bool small = cool || button->_buttonType == 1 || button->_buttonType == 3;
            int f = small ? 4 : 12;
            int d = cool ? 4 : 3;
            x -= s * (f / 2);
            y -= s * (d / 2);
            // The additions equal the margins in the style sheet: 6 at each side, 1 above and 2
            // below, or 2 all round for a cool button. At scale 1 an ordinary button asked for at
            // 20,10 with size 100 by 24 gets the frame 14,9 with size 112 by 27. As d / 2 is a
            // whole division, 3 gives 1 above.
            w += s * f;
            h += s * d;
        }
    } else if (LViewIsKindOf(view, "LCocoaComboBoxImpl")) {
        w += s * 3;
        h += s * 3;
    } else if (LViewIsKindOf(view, "LCocoaPullDownListImpl")) {
        x -= s * 3;
        w += s * 6;
        h += s * 3;
    } else if (LViewIsKindOf(view, "LCocoaVolumeSliderImpl")) {
        // Moves the slider down by half a character: a height of 17 pixels gives 8.5 + 0.5 and so
        // 9.
        y += LTruncate(fCharHeightPixels * 0.5 + 0.5);
    } else if (LViewIsKindOf(view, "LCocoaTabViewImpl")) {
        // The frame grows by 7 points at the left and the right, by 6 above and by the remaining
        // 10 below.
        x -= s * 7;
        y -= s * 6;
        w += s * 14;
        h += s * 16;
    } else if (LViewIsKindOf(view, "LCocoaGroupImpl")) {
        x -= (s * 6) / 2;
        w += s * 6;
    } else if (LViewIsKindOf(view, "LCocoaScrollBarImpl")) {
        // A bar thicker than the scroller is centred across.
        int sw = GetScrollBarWidthPixels();
        // The longer side tells the direction of the bar. The shift is half of the excess
        // thickness: 21 against a scroller of 15 gives 3.
        if (w > h) {
            if (h > sw) y -= (h - sw) / 2;
        } else if (w > sw) {
            x -= (w - sw) / 2;
        }
    }
    // The corrected rectangle is still in pixels; the overload for views turns it into points.
    MoveControlPixels(view, x, y, w, h);
}

// --- Geometry: window size and position ---

void LMacWindow::GetClientSize(int& width, int& height) const
{
    width = height = 0;
    if (!hView) return;
    double x, y, w, h;
    LViewGetFrame(hView, x, y, w, h);
    double scale = GetBackingScaleFactor();
    width = LRoundHalf(w * scale);
    height = LRoundHalf(h * scale);
    // For a top-level window the client area includes the tool bar, which lies above the view. An
    // embedded window has none of its own.
    if (bHasNativeWindow) height += GetToolbarHeightPixels(hView);
}

void LMacWindow::GetClientRect(RECT& rect) const
{
    rect = RECT();
    GetClientSize(rect.right, rect.bottom);
}

void LMacWindow::GetClientSizeMinusToolbarMinusStatusBar(int& width, int& height) const
{
    width = height = 0;
    if (!hView) return;
    double x, y, w, h;
    LViewGetFrame(hView, x, y, w, h);
    double scale = GetBackingScaleFactor();
    width = LRoundHalf(w * scale);
    // The view does not contain the tool bar, so just the status bar is taken off.
    // WindowSizeSettingsStore saves this height.
    height = LRoundHalf(h * scale) - GetStatusBarHeightPixels(hView);
}

void LMacWindow::GetWindowPosition(int& x, int& y) const
{
    x = y = 0;
    if (!hView) return;
    if (!bHasNativeWindow) {
        // An embedded window has no native position, so its origin is converted from its view. If
        // it is not on the screen the result is 0,0.
        LPoint point(0, 0);
        ClientToScreen(hView, &point);
        x = point.x;
        y = point.y;
        return;
    }
    if (!pNativeWindow) return;
    double scale = GetBackingScaleFactor();
    int px = 0;
    int py = 0;
    gtk_window_get_position(GTK_WINDOW(pNativeWindow), &px, &py);
    x = LRoundHalf(scale * px);
    y = LRoundHalf(scale * py);
}

// The native window's frame with its title bar, in points.
static GdkRectangle LNativeFrame(GtkWidget* native)
{
    GdkRectangle frame = {0, 0, 0, 0};
    if (!native) return frame;
    // A realized window is asked for the frame the window manager has put around it. Before that
    // just the planned position and size are known, without borders.
    if (GdkWindow* window = LNativeGdkWindow(native)) {
        gdk_window_get_frame_extents(window, &frame);
        return frame;
    }
    gtk_window_get_position(GTK_WINDOW(native), &frame.x, &frame.y);
    gtk_window_get_size(GTK_WINDOW(native), &frame.width, &frame.height);
    return frame;
}

void LMacWindow::GetWindowSize(int& width, int& height) const
{
    width = height = 0;
    if (!hView) return;
    double scale = GetBackingScaleFactor();
    if (bHasNativeWindow) {
        // Top-level windows report the size with their title bar, embedded ones the size of their
        // view.
        GdkRectangle frame = LNativeFrame(pNativeWindow);
        width = LRoundHalf(scale * frame.width);
        height = LRoundHalf(scale * frame.height);
        return;
    }
    double x, y, w, h;
    LViewGetFrame(hView, x, y, w, h);
    width = LTruncate(w * scale);
    height = LTruncate(h * scale);
}

void LMacWindow::GetWindowRect(GtkWidget* view, RECT* rect)
{
    LWindow* window = view ? GetThisProperty(view) : nullptr;
    // A null view or one that names no window leaves the rectangle untouched, so callers should
    // set it beforehand.
    if (!rect || !window) return;
    if (!window->bHasNativeWindow) {
        int x, y, w, h;
        window->GetWindowPosition(x, y);
        window->GetWindowSize(w, h);
        *rect = RECT{x, y, x + w, y + h};
        return;
    }
    // The native frame belongs to the view that the native window holds, so the rectangle is
    // filled in just for that one.
    if (view != window->hView) return;
    double scale = window->GetBackingScaleFactor();
    GdkRectangle frame = LNativeFrame(window->pNativeWindow);
    rect->left = LTruncate(frame.x * scale);
    rect->top = LTruncate(frame.y * scale);
    // Width and height are cut by themselves and then added, so the size does not vary with the
    // position of the window.
    rect->right = rect->left + LTruncate(frame.width * scale);
    rect->bottom = rect->top + LTruncate(frame.height * scale);
}

void LMacWindow::GetWindowRect(GtkWidget* view, RECT& rect)
{
    GetWindowRect(view, &rect);
}

void LMacWindow::GetWindowRect(RECT& rect) const
{
    GetWindowRect(hView, &rect);
}

// Sets the content size in points and lets the native window follow.
static void LWindowSetContentSize(LMacWindow& window, double w, double h)
{
    // The view's frame is set before the window is resized. A fixed view reports its frame as the
    // minimum size, and a window cannot become smaller than the old minimum.
    LViewSetFrame(window.hView, 0, 0, w, h);
    if (!window.pNativeWindow) return;
    GtkWindow* native = GTK_WINDOW(window.pNativeWindow);
    // A fixed-size window never gets smaller than its default size: the two go together.
    if (!gtk_window_get_resizable(native)) gtk_window_set_default_size(native, LRoundPositive(w), LRoundPositive(h));
    gtk_window_resize(native, LRoundPositive(w), LRoundPositive(h));
}

// Two doubles on the native window, the frame width and height in points that are to be applied
// once the borders are known. A later request for a content size removes them.
static const char* const kLAskedFrameSizeKey = "LAskedFrameSize";
// Set when the property handler is connected, so that repeated sizing does not connect it again.
static const char* const kLFrameExtentsWatchedKey = "LFrameExtentsWatched";

static void LWindowSetFrameSize(LMacWindow& window, double w, double h);

// The window manager has published its borders: a frame size asked before they were known is
// asked again.
static gboolean LWindowOnFrameExtents(GtkWidget* native, GdkEventProperty* event, gpointer)
{
    // Other properties of the window change often. Just the one in which the window manager
    // publishes its borders matters here.
    if (event->atom != gdk_atom_intern_static_string("_NET_FRAME_EXTENTS")) return FALSE;
    const double* asked = static_cast<const double*>(g_object_get_data(G_OBJECT(native), kLAskedFrameSizeKey));
    LMacWindowManager* manager = LMacWindowManagerForWindow(native);
    if (asked && manager && manager->llibWindow()) {
        // Copied to locals because the call below replaces or frees the stored array while it
        // works.
        const double w = asked[0];
        const double h = asked[1];
        LWindowSetFrameSize(*manager->llibWindow(), w, h);
    }
    return FALSE;
}

// Sizes the native window so that its frame has this size in points: the content less the
// window manager's borders, and a title bar the toolkit draws with its margins.
static void LWindowSetFrameSize(LMacWindow& window, double w, double h)
{
    // Works out how much of the asked frame the borders and title take and gives the rest to the
    // content. A frame of 800 by 600 with a title of 28 and no side borders leaves 800 by 572.
    // Before the window is realized both count as 0, and the request is kept.
    GtkWidget* native = window.pNativeWindow;
    const double scale = window.GetBackingScaleFactor();
    double title = 0;
    double borders = 0;
    bool published = false;
    if (LNativeGdkWindow(native)) {
        // Not the frame less the window: a size the manager has made and the toolkit not yet
        // been told of would count as borders.
        const GtkBorder frame = LWindowManagerBorderPixels(native, &published);
        borders = LWholePointsHolding(frame.left + frame.right, scale);
        title = LWholePointsHolding(frame.top + frame.bottom, scale);
        // Window and content are laid out in one pass: what lies between them is the toolkit's.
        GtkWidget* content = LContentViewOf(native);
        // The allocations say something just after the window has been laid out on the screen.
        if (content && gtk_widget_get_mapped(content)) {
            borders += std::fmax(gtk_widget_get_allocated_width(native) - gtk_widget_get_allocated_width(content), 0);
            title += std::fmax(gtk_widget_get_allocated_height(native) - gtk_widget_get_allocated_height(content), 0);
        }
    }
    if (published) {
        // With the real borders in hand the size is final, and the kept request would just undo
        // later sizing.
        g_object_set_data(G_OBJECT(native), kLAskedFrameSizeKey, nullptr);
    } else {
        // Until the manager publishes its borders, the frame asked is kept to be asked again.
        double* asked = g_new(double, 2);
        asked[0] = w;
        asked[1] = h;
        g_object_set_data_full(G_OBJECT(native), kLAskedFrameSizeKey, asked, g_free);
        if (!g_object_get_data(G_OBJECT(native), kLFrameExtentsWatchedKey)) {
            g_object_set_data(G_OBJECT(native), kLFrameExtentsWatchedKey, GINT_TO_POINTER(1));
            // The toolkit sends property changes just to windows that ask for them. A window
            // already realized needs the mask set on it directly as well.
            gtk_widget_add_events(native, GDK_PROPERTY_CHANGE_MASK);
            if (GdkWindow* gdk = gtk_widget_get_window(native))
                gdk_window_set_events(gdk, GdkEventMask(gdk_window_get_events(gdk) | GDK_PROPERTY_CHANGE_MASK));
            g_signal_connect(native, "property-notify-event", G_CALLBACK(LWindowOnFrameExtents), nullptr);
        }
    }
    // At least one pixel is left for the content, which is half a point at scale 2.
    LWindowSetContentSize(window, std::fmax(w - borders, 1 / scale), std::fmax(h - title, 1 / scale));
}

void LMacWindow::MoveWindowPixels(int x, int y, int w, int h, bool keepOnScreen)
{
    if (!hView) return;
    double scale = GetBackingScaleFactor();
    if (!bHasNativeWindow) {
        // An embedded window is placed in its parent and takes the frame as given. keepOnScreen
        // does not apply to it.
        LViewSetFrame(hView, x / scale, y / scale, w / scale, h / scale);
        return;
    }
    if (!pNativeWindow) return;
    LCocoaRect rect = ConvertToCocoaRectWindow(x, y, w, h, true);
    if (keepOnScreen) {
        GdkRectangle visible = LVisibleFrame(hView);
        // The size is limited first, because the limits for the position are worked out from it.
        rect.width = std::fmin(rect.width, visible.width);
        rect.height = std::fmin(rect.height, visible.height);
        // The inner minimum keeps the right edge in the area and the outer maximum the left one,
        // which wins. In an area of 1920 a window 800 wide asked for at 1500 goes to 1120.
        rect.x = std::fmax(std::fmin(rect.x, visible.x + visible.width - rect.width), double(visible.x));
        rect.y = std::fmax(std::fmin(rect.y, visible.y + visible.height - rect.height), double(visible.y));
        // Whole pixels, every edge moved inwards.
        double left = std::ceil(rect.x * scale) / scale;
        double top = std::ceil(rect.y * scale) / scale;
        double right = std::floor((rect.x + rect.width) * scale) / scale;
        double bottom = std::floor((rect.y + rect.height) * scale) / scale;
        rect = LCocoaRect{left, top, right - left, bottom - top};
    }
    // Records an explicit placement, so that InitCommon does not centre the window after
    // InitDialog has placed it here.
    iPlacement = 3;
    // The size here is that of the whole frame, title bar included, unlike in SizeDialogPixels,
    // where it is that of the content.
    LWindowSetFrameSize(*this, rect.width, rect.height);
    gtk_window_move(GTK_WINDOW(pNativeWindow), int(std::lround(rect.x)), int(std::lround(rect.y)));
}

// Moves without a size and without a limit to the screen. It leaves iPlacement alone, so inside
// InitDialog it does not prevent the default centring.
void LMacWindow::MoveWindowPixels(int x, int y)
{
    if (!hView) return;
    if (!bHasNativeWindow) {
        double fx, fy, fw, fh;
        LViewGetFrame(hView, fx, fy, fw, fh);
        double scale = GetBackingScaleFactor();
        LViewSetFrame(hView, x / scale, y / scale, fw, fh);
        return;
    }
    if (!pNativeWindow) return;
    LCocoaRect rect = ConvertToCocoaRectWindow(x, y, 0, 0, true);
    gtk_window_move(GTK_WINDOW(pNativeWindow), int(std::lround(rect.x)), int(std::lround(rect.y)));
}

void LMacWindow::MoveWindowPixelsDontRestrictToMainMonitor(int x, int y, int w, int h)
{
    MoveWindowPixels(x, y, w, h, false);
}

void LMacWindow::SizeDialogPixels(int w, int h)
{
    if (!hView) return;
    if (!bHasNativeWindow) {
        double fx, fy, fw, fh;
        LViewGetFrame(hView, fx, fy, fw, fh);
        double scale = GetBackingScaleFactor();
        LViewSetFrame(hView, fx, fy, w / scale, h / scale);
        return;
    }
    SizeDialogPixelsMac(w, h, false);
}

void LMacWindow::SizeWindowPixels(int w, int h)
{
    SizeDialogPixels(w, h);
}

void LMacWindow::SizeDialogPixelsMac(int w, int h, bool)
{
    if (!pNativeWindow || !hView) return;
    // Leaving full screen takes time, and the request marks the exit as under way, so the test
    // below stores the new size instead of applying it.
    if (IsWindowInFullScreen() && pWindowManager) pWindowManager->toggleFullScreenOff();
    if (w <= 0) w = 1;
    if (h <= 0) h = 1;
    double scale = GetBackingScaleFactor();
    // The top-left corner stays: the window grows and shrinks at its bottom.
    if (pWindowManager && pWindowManager->isWindowTogglingFullScreen()) {
        int x = 0;
        int y = 0;
        // The stored frame needs a position too, and the window's present one is used.
        gtk_window_get_position(GTK_WINDOW(pNativeWindow), &x, &y);
        pWindowManager->setWindowFrameOnExitingFullScreen(
            GdkRectangle{x, y, LRoundPositive(w / scale), LRoundPositive(h / scale)});
        return;
    }
    // A content size asked now wins over a frame size asked before the window was framed.
    g_object_set_data(G_OBJECT(pNativeWindow), kLAskedFrameSizeKey, nullptr);
    LWindowSetContentSize(*this, w / scale, h / scale);
}

// --- Visibility, parents, captions ---

// The view shown for an embedded window: its scroll view when it scrolls.
static GtkWidget* LShownView(const LMacWindow& window)
{
    // The nearest scroll view around the window is what appears and disappears on screen. Without
    // one the view itself is used.
    if ((window.bHScroll || window.bVScroll) && window.hView) {
        for (GtkWidget* w = gtk_widget_get_parent(window.hView); w; w = gtk_widget_get_parent(w))
            if (GTK_IS_SCROLLED_WINDOW(w)) return w;
    }
    return window.hView;
}

void LMacWindow::ShowWindow(bool show)
{
    if (!hView) return;
    if (!bHasNativeWindow) {
        GtkWidget* view = LShownView(*this);
        // Read before the change: tooltips and the whole content are renewed just when the view
        // really comes back, and a repeated show asks for a plain redraw.
        bool wasHidden = !gtk_widget_get_visible(view);
        gtk_widget_set_visible(view, show);
        if (show && wasHidden) {
            UpdateChildViewTooltips(hView);
            LMacInvalidateHierarchy(hView);
        }
        if (show) gtk_widget_queue_draw(view);
        return;
    }
    if (!pNativeWindow || !pWindowManager) return;
    if (show) {
        pWindowManager->showWindow();
        return;
    }
    // Hiding a window that is leaving full screen is put off until the exit is complete.
    if (pWindowManager->isWindowTogglingFullScreen()) {
        pWindowManager->hideWindowOnExitingFullScreen();
        return;
    }
    if (pWindowManager->isWindowInFullScreen()) {
        // The request to hide is stored before the exit is started, so that it is in place when
        // the exit finishes.
        pWindowManager->hideWindowOnExitingFullScreen();
        pWindowManager->toggleFullScreenOff();
        return;
    }
    gtk_widget_hide(pNativeWindow);
}

void LMacWindow::RedrawWindow()
{
    if (!hView) return;
    if (!bHasNativeWindow) {
        gtk_widget_queue_draw(LShownView(*this));
        return;
    }
    if (!pNativeWindow) return;
    // A redraw during the exit would be lost or done twice, so it is noted and made up for once
    // the window has its normal size.
    if (pWindowManager && pWindowManager->isWindowTogglingFullScreen()) {
        pWindowManager->redrawWindowOnExitingFullScreen();
        return;
    }
    gtk_widget_queue_draw(pNativeWindow);
}

// For a top-level window this means shown and not iconified. An embedded one has to be in the view
// tree, shown, and on the front page if it lies in a tab; one that scrolls is judged by its scroll
// view and the views above it.
bool LMacWindow::IsWindowVisible() const
{
    if (!hView) return false;
    if (bHasNativeWindow) {
        LCocoaWindowImpl* native = LCocoaWindowImplGet(pNativeWindow);
        return native && gtk_widget_get_visible(pNativeWindow) && !native->iconified;
    }
    if (bHScroll || bVScroll) {
        GtkWidget* scroll = LShownView(*this);
        if (!gtk_widget_get_parent(scroll)) return false;
        for (GtkWidget* w = scroll; w && !GTK_IS_WINDOW(w); w = gtk_widget_get_parent(w))
            if (!gtk_widget_get_visible(w)) return false;
        return true;
    }
    if (!gtk_widget_get_parent(hView) || !gtk_widget_get_visible(hView)) return false;
    for (GtkWidget* w = gtk_widget_get_parent(hView); w; w = gtk_widget_get_parent(w)) {
        // The nearest ancestor with a page entry decides. Its page must still be in a notebook and
        // be the current one.
        GtkWidget* page = static_cast<GtkWidget*>(LAssociatedData::getDataDirect(w, kTabViewItemKey));
        if (!page) continue;
        GtkWidget* notebook = gtk_widget_get_parent(page);
        if (!notebook || !GTK_IS_NOTEBOOK(notebook)) return false;
        return gtk_notebook_page_num(GTK_NOTEBOOK(notebook), page) ==
               gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook));
    }
    return true;
}

bool LMacWindow::IsWindowVisible(GtkWidget* view)
{
    LWindow* window = GetThisProperty(view);
    return window && window->IsWindowVisible();
}

// An embedded window counts as visible even while the window around it is iconified. This variant
// looks at that native window as well.
bool LMacWindow::IsWindowReallyVisible(GtkWidget* view)
{
    LWindow* window = GetThisProperty(view);
    if (window) {
        LCocoaWindowImpl* native = LCocoaWindowImplGet(GetCocoaWindow(window->hView));
        if (native && native->iconified) return false;
    }
    return IsWindowVisible(view);
}

bool LMacWindow::IsWindowEnabled() const
{
    if (!hView) return false;
    if (!bHasNativeWindow) return gtk_widget_get_sensitive(LShownView(*this));
    LCocoaWindowImpl* native = LCocoaWindowImplGet(pNativeWindow);
    if (!native || !native->enabled) return false;
    // While the program is active, just its active window counts as enabled. While it is not, a
    // window counts unless it has child windows, which stand for an open dialog.
    if (LApplicationIsActive()) return gtk_window_is_active(GTK_WINDOW(pNativeWindow));
    return native->childWindows == nullptr;
}

void LMacWindow::EnableWindow(GtkWidget* view, bool enable)
{
    // Works on the whole native window around the view, so naming an embedded view enables or
    // disables its top-level window.
    LCocoaWindowImplSetEnabled(GetCocoaWindow(view), enable);
}

bool LMacWindow::IsWindowResizable() const
{
    return (LCocoaWindowImplGetStyleMask(pNativeWindow) & kLWindowStyleResizable) != 0;
}

bool LMacWindow::IsWindowInFullScreen() const
{
    return pWindowManager && pWindowManager->isWindowInFullScreen();
}

void LMacWindow::SetParent(LWindow* parent)
{
    if (!hView) return;
    // Both links are set together, the object unowned and its view referenced. DestroyCommon uses
    // the view to find out whether the object is still the one named here. A null parent clears
    // both.
    LAssociatedData::setData(reinterpret_cast<intptr_t>(parent), hView, kAssociatedParentLWindowKey);
    LAssociatedData::setDataDirect(parent ? parent->hView : nullptr, hView, kAssociatedParentWindowHandleKey);
}

LWindow* LMacWindow::GetRealParent() const
{
    GtkWidget* native = GetCocoaWindow(hView);
    // The window object that owns the native window around this view. A top-level window gets
    // itself.
    return native ? GetThisProperty(LContentViewOf(native)) : nullptr;
}

GtkWidget* LMacWindow::GetCocoaWindow(GtkWidget* view)
{
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    // Null if the view is in no window, or in one that is not of these classes, such as a window
    // made by the toolkit.
    return LIsCocoaWindowImpl(top) ? top : nullptr;
}

void LMacWindow::SetCaption(const char* text)
{
    // A window without a title bar has no caption, and the call is ignored. Text that is not valid
    // UTF-8 is replaced by an empty caption.
    if (!pNativeWindow || !(LCocoaWindowImplGetStyleMask(pNativeWindow) & kLWindowStyleTitled)) return;
    if (!text || !g_utf8_validate(text, -1, nullptr)) text = "";
    // The dark look paints the caption itself and GetCaption reads it from this copy. The toolkit
    // gets the text too, as the window manager shows it in its lists.
    if (IsDarkThemeOn()) captionText = text;
    gtk_window_set_title(GTK_WINDOW(pNativeWindow), text);
}

void LMacWindow::GetCaption(GtkWidget* view, char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    // Emptied first, so that windows without a caption give an empty string.
    buffer[0] = 0;
    GtkWidget* native = GetCocoaWindow(view);
    if (!native || !(LCocoaWindowImplGetStyleMask(native) & kLWindowStyleTitled)) return;
    LWindow* window = GetThisProperty(view);
    if (window && window->IsDarkThemeOn()) {
        LCopyUTF8Cut(buffer, size, window->captionText.GetBuffer());
        return;
    }
    LCopyUTF8Cut(buffer, size, gtk_window_get_title(GTK_WINDOW(native)));
}

void LMacWindow::SetFloating()
{
    if (!LIsCocoaPanelImpl(pNativeWindow)) return;
    LCocoaPanelImplSetFloatingPanel(pNativeWindow, true);
    LCocoaPanelImplSetHidesOnDeactivate(pNativeWindow, false);
}

void LMacWindow::SetWindowFocusNoTop(GtkWidget* view)
{
    GtkWidget* native = GetCocoaWindow(view);
    if (!native) return;
    // A panel that was marked as topmost gives that up before it gets the focus, so that it does
    // not stay above the other windows.
    if (LCocoaPanelImplIsTopMost(native)) {
        LCocoaWindowImplSetLevel(native, kLWindowLevelNormal);
        LCocoaPanelImplSetIsTopMost(native, false);
    }
    gtk_window_present(GTK_WINDOW(native));
}

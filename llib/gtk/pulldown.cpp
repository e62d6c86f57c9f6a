// Pull-down lists: the entry model, its menu, the commands and the window operations.
#include "llib/gtk/pulldown.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "darkcontrolsimpl.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/statusbar.h"
#include "llib/gui/darktheme.h"
#include "llib/gui/guiimage.h"
#include "staticsupport.h"

// Builds a pull-down list on a GtkMenuButton whose popup is a menu of check items; a vector of
// items is the model that the menu, the marks and the button text follow. Slot 0 of a filled
// vector is a title item without a menu widget, and callers count entries from 0 without
// separators, so an index is translated to a position first. A pick in the menu updates the model
// and then notifies the status bar and the window, while selecting from code changes the same
// state silently. The window methods find the control by id and forward to these functions, and
// the hooks at the end connect dark painting.
const char* const keyCmdPDLDropDown = "keyCmdPDLDropDown";
const char* const keyCmdPDLDropDownClosed = "keyCmdPDLDropDownClosed";
static const char* const kLPDLFocusLostKey = "keyCmdTextFocusLost";

// --- Model ---

namespace {

// One menu item: the title item (first, not in the menu), an entry or a separator.
struct LPDLItem {
    std::string title;
    // An entry added without data keeps this constant, and FindItemWithData can match it like any
    // other value.
    uint64_t data = kLPullDownNoData;
    bool separator = false;
    bool enabled = true;
    bool marked = false;
    // A keyval of 0 means the entry has no key; mods is then 0 too.
    unsigned int keyval = 0;
    unsigned int mods = 0;
    GtkWidget* widget = nullptr;  // the menu item; not referenced (the menu holds it); null for the title item
};

}  // namespace

// GObject allocates this struct and runs no C++ constructors, so the vector is held by pointer,
// created in init and deleted in finalize. The parent must stay the first member, or the casts
// between widget and struct break.
struct LCocoaPullDownListImpl {
    GtkMenuButton parent;
    LMacWindow* pWindow;  // not owned
    int selectionChangeCommand;
    std::vector<LPDLItem*>* items;  // owned, with the items
    LPDLItem* chosen;               // not owned; null while nothing is chosen
    GtkWidget* menu;                // referenced
    GtkWidget* titleLabel;          // not referenced (child of the button)
    // Pairs the drop-down and closed commands: a repeated show or a hide without a show sends
    // nothing.
    gboolean bMenuOpen;
    // Above 0 while code sets check marks, so that the signals this causes are not taken for a
    // choice by the user.
    int syncingMarks;
};

struct LCocoaPullDownListImplClass {
    GtkMenuButtonClass parent_class;
};

G_DEFINE_TYPE(LCocoaPullDownListImpl, l_cocoa_pull_down_list_impl, GTK_TYPE_MENU_BUTTON)

bool LIsCocoaPullDownListImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_pull_down_list_impl_get_type());
}

static LCocoaPullDownListImpl* LPDLGet(GtkWidget* view)
{
    // The functions below start from this cast, so a null or foreign widget leads to their default
    // answer instead of a wrong cast.
    return LIsCocoaPullDownListImpl(view) ? reinterpret_cast<LCocoaPullDownListImpl*>(view) : nullptr;
}

// The position in the item list of the entry with the index; -1 when there is none.
static int LPDLPositionOfEntry(const LCocoaPullDownListImpl* self, int index)
{
    if (index < 0) return -1;
    const std::vector<LPDLItem*>& items = *self->items;
    int entry = 0;
    // Starts behind the title item and counts entries but not separators. With title, A,
    // separator, B, index 1 passes A, skips the separator and gives position 3.
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i]->separator) continue;
        if (entry == index) return int(i);
        ++entry;
    }
    return -1;
}

static LPDLItem* LPDLEntry(const LCocoaPullDownListImpl* self, int index)
{
    int position = LPDLPositionOfEntry(self, index);
    return position < 0 ? nullptr : (*self->items)[size_t(position)];
}

// The index of an entry; -1 for the title item, separators and unknown items.
static int LPDLIndexOf(const LCocoaPullDownListImpl* self, const LPDLItem* item)
{
    if (!item) return -1;
    const std::vector<LPDLItem*>& items = *self->items;
    int entry = 0;
    // The reverse of LPDLPositionOfEntry: in a list of title, A, separator, B, the item B gives 1.
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i]->separator) continue;
        if (items[i] == item) return entry;
        ++entry;
    }
    return -1;
}

static int LPDLCount(const LCocoaPullDownListImpl* self)
{
    int count = 0;
    const std::vector<LPDLItem*>& items = *self->items;
    for (size_t i = 1; i < items.size(); ++i)
        if (!items[i]->separator) ++count;
    return count;
}

// The check marks of the menu follow the model.
static void LPDLSyncMarks(LCocoaPullDownListImpl* self)
{
    // Changing a check item's state makes GTK emit "activate", the same signal as a click; the
    // raised counter makes LPDLItemActivated ignore it. A counter, unlike a flag, also survives
    // nested calls.
    ++self->syncingMarks;
    for (LPDLItem* item : *self->items)
        if (item->widget && GTK_IS_CHECK_MENU_ITEM(item->widget))
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item->widget), item->marked);
    --self->syncingMarks;
}

static void LPDLSetMark(LCocoaPullDownListImpl* self, LPDLItem* marked)
{
    // At most one item ends up marked; passing null clears every mark.
    for (LPDLItem* item : *self->items) item->marked = item == marked;
    LPDLSyncMarks(self);
}

static void LPDLRemoveWidget(LCocoaPullDownListImpl* self, LPDLItem* item)
{
    if (!item->widget) return;
    // The menu holds the reference to the widget, so after the removal the pointer may dangle and
    // is cleared at once.
    gtk_container_remove(GTK_CONTAINER(self->menu), item->widget);
    item->widget = nullptr;
}

// Removes the item at a position of the list; the chosen item is forgotten with it.
static void LPDLRemoveAt(LCocoaPullDownListImpl* self, size_t position)
{
    LPDLItem* item = (*self->items)[position];
    // Must happen before the delete below, as chosen points at the item without owning it.
    if (self->chosen == item) self->chosen = nullptr;
    LPDLRemoveWidget(self, item);
    self->items->erase(self->items->begin() + long(position));
    delete item;
}

// --- Choice, menu opening and closing ---

static void LPDLChoose(LCocoaPullDownListImpl* self, LPDLItem* item)
{
    GtkWidget* view = GTK_WIDGET(self);
    // Model, marks and button text are brought up to date before anyone is told, so a handler that
    // asks for the selection gets the new entry.
    self->chosen = item;
    LPDLSetMark(self, item);
    LCocoaPullDownListImplUpdateTitle(view);
    if (self->pWindow && self->pWindow->hView) {
        auto* statusBar =
            reinterpret_cast<LStatusBar*>(LAssociatedData::getData(self->pWindow->hView, kAssociatedStatusBarKey));
        if (statusBar) statusBar->EvPullDownListMenuItemSelected(view);
    }
    // The command starts as -1, so nothing is sent until a positive one is set. Picking the entry
    // that is already chosen sends it again.
    if (self->selectionChangeCommand > 0)
        LCocoaViewCategory::sendCommand(view, self->selectionChangeCommand, 0, static_cast<LWindow*>(self->pWindow));
}

static void LPDLItemActivated(GtkMenuItem* widget, gpointer data)
{
    LCocoaPullDownListImpl* self = static_cast<LCocoaPullDownListImpl*>(data);
    if (self->syncingMarks) return;
    // GTK has already toggled the check mark when this runs, so a click on the chosen entry would
    // leave it unmarked; LPDLChoose sets the mark again. A widget that is not in the list is
    // ignored.
    for (LPDLItem* item : *self->items) {
        if (item->widget == GTK_WIDGET(widget) && !item->separator) {
            LPDLChoose(self, item);
            return;
        }
    }
}

static const char* const kLPDLTipHiddenKey = "LPDLTipHidden";

static void LPDLMenuShown(GtkWidget*, gpointer data)
{
    LCocoaPullDownListImpl* self = static_cast<LCocoaPullDownListImpl*>(data);
    if (self->bMenuOpen) return;
    GtkWidget* view = GTK_WIDGET(self);
    // Sent before the flag is set, so a handler that asks IsMenuOpen at this moment still gets
    // false.
    LCocoaViewCategory::sendCommandWithKey(view, keyCmdPDLDropDown, static_cast<LWindow*>(self->pWindow));
    self->bMenuOpen = TRUE;
    // The button's tip never covers its open list: it goes, and comes back when the list closes.
    if (gtk_widget_get_has_tooltip(view)) {
        // Remembers that the tip was switched off here. Without the note, closing the list would
        // switch a tip on for a button that had none.
        g_object_set_data(G_OBJECT(view), kLPDLTipHiddenKey, GINT_TO_POINTER(1));
        gtk_widget_set_has_tooltip(view, FALSE);
        gtk_widget_trigger_tooltip_query(view);
    }
}

static void LPDLMenuHidden(GtkWidget*, gpointer data)
{
    LCocoaPullDownListImpl* self = static_cast<LCocoaPullDownListImpl*>(data);
    if (!self->bMenuOpen) return;
    // Cleared before the closed command goes out, so its handler already sees the list as closed.
    self->bMenuOpen = FALSE;
    GtkWidget* view = GTK_WIDGET(self);
    if (g_object_get_data(G_OBJECT(view), kLPDLTipHiddenKey)) {
        g_object_set_data(G_OBJECT(view), kLPDLTipHiddenKey, nullptr);
        gtk_widget_set_has_tooltip(view, TRUE);
    }
    // Dismissed without a choice, the check mark stays on the chosen entry.
    LCocoaViewCategory::sendCommandWithKey(GTK_WIDGET(self), keyCmdPDLDropDownClosed,
                                           static_cast<LWindow*>(self->pWindow));
}

static gboolean LPDLButtonPress(GtkWidget* view, GdkEventButton* event, gpointer)
{
    // GTK sends extra event types for double and triple clicks; the test leaves those out.
    // Returning FALSE lets the menu button handle the press and open its menu.
    if (event->type == GDK_BUTTON_PRESS) LCocoaViewCategory::loseEditControlFocus(view);
    return FALSE;
}

static gboolean LPDLFocusOut(GtkWidget* view, GdkEventFocus*, gpointer)
{
    LCocoaPullDownListImpl* self = reinterpret_cast<LCocoaPullDownListImpl*>(view);
    LCocoaViewCategory::sendCommandWithKey(view, kLPDLFocusLostKey, static_cast<LWindow*>(self->pWindow));
    return FALSE;
}

// --- The view ---

static void l_cocoa_pull_down_list_impl_finalize(GObject* object)
{
    LCocoaPullDownListImpl* self = reinterpret_cast<LCocoaPullDownListImpl*>(object);
    // The items are freed here and not in dispose, which still walks them and may run more than
    // once. The parent's finalize comes last because it frees the instance itself.
    for (LPDLItem* item : *self->items) delete item;
    delete self->items;
    self->items = nullptr;
    G_OBJECT_CLASS(l_cocoa_pull_down_list_impl_parent_class)->finalize(object);
}

static void l_cocoa_pull_down_list_impl_dispose(GObject* object)
{
    LCocoaPullDownListImpl* self = reinterpret_cast<LCocoaPullDownListImpl*>(object);
    if (self->menu) {
        // Disconnected first, so that hiding the menu during its destruction does not call back
        // into a control that is going away.
        g_signal_handlers_disconnect_by_data(self->menu, self);
        // The menu items die with the menu, so the model must drop its pointers to them before
        // that.
        for (LPDLItem* item : *self->items) item->widget = nullptr;
        GtkWidget* menu = self->menu;
        // The null makes a second dispose skip this block; the local pointer carries the menu
        // through its last steps.
        self->menu = nullptr;
        gtk_menu_button_set_popup(GTK_MENU_BUTTON(self), nullptr);
        gtk_widget_destroy(menu);
        // Gives back the reference taken with g_object_ref_sink in init.
        g_object_unref(menu);
    }
    G_OBJECT_CLASS(l_cocoa_pull_down_list_impl_parent_class)->dispose(object);
}

static void l_cocoa_pull_down_list_impl_class_init(LCocoaPullDownListImplClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = l_cocoa_pull_down_list_impl_finalize;
    G_OBJECT_CLASS(klass)->dispose = l_cocoa_pull_down_list_impl_dispose;
    LStaticsInstallFrameSizing(GTK_WIDGET_CLASS(klass));
}

static void l_cocoa_pull_down_list_impl_init(LCocoaPullDownListImpl* self)
{
    self->pWindow = nullptr;
    // Means no command; LPDLChoose sends values above 0 only.
    self->selectionChangeCommand = -1;
    self->items = new std::vector<LPDLItem*>;
    self->chosen = nullptr;
    self->bMenuOpen = FALSE;
    self->syncingMarks = 0;
    GtkWidget* view = GTK_WIDGET(self);
    gtk_style_context_add_class(gtk_widget_get_style_context(view), "lpulldown");
    // The button shows the chosen entry's title and an arrow.
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(self))) gtk_container_remove(GTK_CONTAINER(self), child);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    self->titleLabel = gtk_label_new("");
    // A title too long for the button ends in an ellipsis instead of asking for more width.
    gtk_label_set_ellipsize(GTK_LABEL(self->titleLabel), PANGO_ELLIPSIZE_END);
    gtk_label_set_xalign(GTK_LABEL(self->titleLabel), 0);
    gtk_box_pack_start(GTK_BOX(box), self->titleLabel, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(box), gtk_image_new_from_icon_name("pan-down-symbolic", GTK_ICON_SIZE_BUTTON), FALSE,
                     FALSE, 0);
    gtk_container_add(GTK_CONTAINER(self), box);
    gtk_widget_show_all(box);
    self->menu = gtk_menu_new();
    // A new menu has a floating reference; sinking it makes the control an owner, so the pointer
    // stays valid until dispose.
    g_object_ref_sink(self->menu);
    g_signal_connect(self->menu, "show", G_CALLBACK(LPDLMenuShown), self);
    g_signal_connect(self->menu, "hide", G_CALLBACK(LPDLMenuHidden), self);
    gtk_menu_button_set_popup(GTK_MENU_BUTTON(self), self->menu);
    g_signal_connect(self, "button-press-event", G_CALLBACK(LPDLButtonPress), nullptr);
    g_signal_connect(self, "focus-out-event", G_CALLBACK(LPDLFocusOut), nullptr);
}

GtkWidget* LCocoaPullDownListImplNew(double x, double y, double w, double h, LMacWindow* window)
{
    LStaticsInstallScreenCss();
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_pull_down_list_impl_get_type(), nullptr));
    // The window is not referenced, so it must stay valid as long as the control can send commands
    // to it.
    reinterpret_cast<LCocoaPullDownListImpl*>(view)->pWindow = window;
    LViewSetFrame(view, x, y, w, h);
    return view;
}

void LCocoaPullDownListImplSetID(GtkWidget* view, int id)
{
    if (LPDLGet(view)) LCocoaViewCategory::setTag(view, id);
}

// --- Entries ---

static GtkWidget* LPDLNewMenuItem(LCocoaPullDownListImpl* self, const char* title)
{
    // A check item lets the menu show which entry is chosen; LPDLSyncMarks skips widgets of other
    // kinds.
    GtkWidget* widget = gtk_check_menu_item_new_with_label(title);
    gtk_widget_show(widget);
    g_signal_connect(widget, "activate", G_CALLBACK(LPDLItemActivated), self);
    return widget;
}

static bool LPDLTitleOk(const char* title)
{
    // GTK labels need valid UTF-8, so a title that fails the test is refused before anything is
    // changed.
    return title && g_utf8_validate(title, -1, nullptr);
}

static void LPDLEnsureTitleItem(LCocoaPullDownListImpl* self)
{
    // Reserves slot 0 once. From then on, vector position p stands for menu slot p - 1, and the
    // insert functions count on that.
    if (!self->items->empty()) return;
    LPDLItem* titleItem = new LPDLItem;
    titleItem->data = kLPullDownNoData;
    self->items->push_back(titleItem);
}

int LCocoaPullDownListImplAddItem(GtkWidget* view, const char* title)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self || !LPDLTitleOk(title)) return -1;
    LPDLEnsureTitleItem(self);
    LPDLItem* item = new LPDLItem;
    item->title = title;
    item->widget = LPDLNewMenuItem(self, title);
    gtk_menu_shell_append(GTK_MENU_SHELL(self->menu), item->widget);
    self->items->push_back(item);
    LPDLSyncMarks(self);
    // The new entry is last, so its index is the count less one. Separators do not count: adding B
    // after A and a separator returns 1. A title that is already there is accepted again.
    return LPDLCount(self) - 1;
}

int LCocoaPullDownListImplAddItemWithData(GtkWidget* view, const char* title, uint64_t data)
{
    int index = LCocoaPullDownListImplAddItem(view, title);
    // A failed add gives index -1, for which LPDLEntry finds nothing, so the failure is passed on.
    LPDLItem* item = LPDLGet(view) ? LPDLEntry(LPDLGet(view), index) : nullptr;
    if (!item) return -1;
    item->data = data;
    return index;
}

int LCocoaPullDownListImplAddItemWithImage(GtkWidget* view, const char* title, const LGuiCocoaImage& image,
                                           uint64_t data)
{
    int index = LCocoaPullDownListImplAddItemWithData(view, title, data);
    LPDLItem* item = index >= 0 ? LPDLEntry(LPDLGet(view), index) : nullptr;
    // An empty image leaves an ordinary text entry, and a failed add returns its -1.
    if (!item || image.IsEmpty()) return index;
    // The picture before the title.
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->widget));
    // The label would be destroyed when the menu item lets go of it; this reference carries it
    // over into the box.
    g_object_ref(label);
    gtk_container_remove(GTK_CONTAINER(item->widget), label);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_surface(image.GetSurface()), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    g_object_unref(label);
    gtk_container_add(GTK_CONTAINER(item->widget), box);
    gtk_widget_show_all(box);
    return index;
}

int LCocoaPullDownListImplAddItemWithFont(GtkWidget* view, const char* title, const char* fontName)
{
    int index = LCocoaPullDownListImplAddItem(view, title);
    LPDLItem* item = index >= 0 ? LPDLEntry(LPDLGet(view), index) : nullptr;
    // A missing or invalid font name is no failure: the entry stays in the list with the normal
    // font.
    if (!item || !fontName || !g_utf8_validate(fontName, -1, nullptr)) return index;
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->widget));
    if (label && GTK_IS_LABEL(label)) {
        PangoAttrList* list = pango_attr_list_new();
        // The list takes over the attribute, and the label keeps its own reference to the list, so
        // only the list is released here.
        pango_attr_list_insert(list, pango_attr_family_new(fontName));
        gtk_label_set_attributes(GTK_LABEL(label), list);
        pango_attr_list_unref(list);
    }
    return index;
}

int LCocoaPullDownListImplInsertItem(GtkWidget* view, const char* title, int index)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self || !LPDLTitleOk(title)) return -1;
    LPDLItem* target = LPDLEntry(self, index);
    // An index that names no entry, such as one past the end, appends instead.
    if (!target) return LCocoaPullDownListImplAddItem(view, title);
    std::vector<LPDLItem*>& items = *self->items;
    // One entry per title: an entry of the same title leaves first, so that the indices that
    // follow it close up; the new entry goes before the entry the index named.
    bool replacedChosen = false;
    for (size_t i = 1; i < items.size(); ++i) {
        LPDLItem* old = items[i];
        if (old->separator || old->title != title) continue;
        // Noted before the removal, because LPDLRemoveAt clears chosen.
        replacedChosen = self->chosen == old;
        // If the entry to be replaced is the target itself, the item behind it takes that role, be
        // it an entry or a separator; with nothing behind it, the new entry goes to the end.
        if (old == target) target = i + 1 < items.size() ? items[i + 1] : nullptr;
        LPDLRemoveAt(self, i);
        break;
    }
    LPDLItem* item = new LPDLItem;
    item->title = title;
    item->widget = LPDLNewMenuItem(self, title);
    // Found again after the removal, since positions may have moved. With title, A, B, C,
    // inserting A at index 2 aims at C: the old A leaves, C stands at position 2, and the list
    // becomes title, B, A, C with result 1.
    int position = int(items.size());
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i] == target) position = int(i);
    // The title item is not in the menu, hence one less than the vector position.
    gtk_menu_shell_insert(GTK_MENU_SHELL(self->menu), item->widget, position - 1);
    items.insert(items.begin() + position, item);
    // The replacement has the same title, so the choice moves to it and the button text stays
    // right.
    if (replacedChosen) self->chosen = item;
    LPDLSetMark(self, self->chosen);
    return LPDLIndexOf(self, item);
}

static LPDLItem* LPDLNewSeparator()
{
    LPDLItem* item = new LPDLItem;
    item->separator = true;
    // Gets no "activate" handler, so a separator cannot be chosen.
    item->widget = gtk_separator_menu_item_new();
    gtk_widget_show(item->widget);
    return item;
}

void LCocoaPullDownListImplAddItemSeparator(GtkWidget* view)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self) return;
    LPDLEnsureTitleItem(self);
    LPDLItem* item = LPDLNewSeparator();
    gtk_menu_shell_append(GTK_MENU_SHELL(self->menu), item->widget);
    self->items->push_back(item);
}

void LCocoaPullDownListImplInsertItemSeparatorAtIndex(GtkWidget* view, int index)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    int position = self ? LPDLPositionOfEntry(self, index) : -1;
    if (position < 0) return;
    LPDLItem* item = LPDLNewSeparator();
    // The separator goes behind the entry that the index names. With title, A, B and index 0 the
    // position is 1: menu slot 1 and vector slot 2, between A and B.
    gtk_menu_shell_insert(GTK_MENU_SHELL(self->menu), item->widget, position);
    self->items->insert(self->items->begin() + position + 1, item);
}

void LCocoaPullDownListImplClearSeparators(GtkWidget* view)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self) return;
    // Runs backwards, so an erase moves just the items already visited, and ends at slot 1,
    // leaving the title item alone.
    for (size_t i = self->items->size(); i-- > 1;)
        if ((*self->items)[i]->separator) LPDLRemoveAt(self, i);
}

void LCocoaPullDownListImplDeleteItemAtIndex(GtkWidget* view, int index)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    int position = self ? LPDLPositionOfEntry(self, index) : -1;
    if (position < 0) return;
    // Read before the removal, which may clear chosen and shifts later indices.
    int chosen = LPDLIndexOf(self, self->chosen);
    LPDLRemoveAt(self, size_t(position));
    if (self->items->size() <= 1) return;
    // Deleting the chosen entry (or any entry while none is chosen) chooses its neighbour.
    if (index != chosen && self->chosen) return;
    if (!self->chosen) {
        // Deleting the chosen entry 2 selects entry 1; deleting entry 0 selects the one that moved
        // up to 0. The selection is made silently, without the change command.
        LCocoaPullDownListImplSelectAtIndex(view, index > 0 ? index - 1 : 0);
        return;
    }
}

void LCocoaPullDownListImplDeleteAllItems(GtkWidget* view)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self) return;
    while (!self->items->empty()) LPDLRemoveAt(self, self->items->size() - 1);
    self->chosen = nullptr;
    // The title item went with the rest, so this just empties the button; the next add creates a
    // new title item.
    LCocoaPullDownListImplUpdateTitle(view);
}

int LCocoaPullDownListImplFindItem(GtkWidget* view, const char* title)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self || !title) return -1;
    int entry = 0;
    for (size_t i = 1; i < self->items->size(); ++i) {
        const LPDLItem* item = (*self->items)[i];
        if (item->separator) continue;
        // Compares exactly, including case; of several entries with the same title the first one
        // is found.
        if (item->title == title) return entry;
        ++entry;
    }
    return -1;
}

int LCocoaPullDownListImplFindItemWithData(GtkWidget* view, uint64_t data)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self) return -1;
    int entry = 0;
    for (size_t i = 1; i < self->items->size(); ++i) {
        const LPDLItem* item = (*self->items)[i];
        if (item->separator) continue;
        // Data need not be unique; the first match counts.
        if (item->data == data) return entry;
        ++entry;
    }
    return -1;
}

void LCocoaPullDownListImplSetItemData(GtkWidget* view, uint64_t data, int index)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (LPDLItem* item = self ? LPDLEntry(self, index) : nullptr) item->data = data;
}

uint64_t LCocoaPullDownListImplGetItemDataAtIndex(GtkWidget* view, int index)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    LPDLItem* item = self ? LPDLEntry(self, index) : nullptr;
    // A missing entry gives 0, whereas an entry without data of its own gives kLPullDownNoData.
    return item ? item->data : 0;
}

void LCocoaPullDownListImplSetItemKey(GtkWidget* view, LKey key, int index)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    LPDLItem* item = self ? LPDLEntry(self, index) : nullptr;
    if (!item) return;
    char utf8[8] = {0};
    key.GetCharUTF8(utf8);
    // The letter is stored in lower case and Shift travels in the modifiers, so Command+Shift+S
    // becomes "s" with the Control and Shift masks. Invalid text gives 0, which means no key.
    gunichar ch = g_utf8_validate(utf8, -1, nullptr) ? g_unichar_tolower(g_utf8_get_char(utf8)) : 0;
    unsigned int modifiers = key.GetModifiers();
    unsigned int mods = 0;
    // Command maps to the Control key of GTK, Option to Mod1, and Control, whose usual place is
    // then taken, to Super.
    if (modifiers & kLKeyCommand) mods |= GDK_CONTROL_MASK;
    if (modifiers & kLKeyShift) mods |= GDK_SHIFT_MASK;
    if (modifiers & kLKeyOption) mods |= GDK_MOD1_MASK;
    if (modifiers & kLKeyControl) mods |= GDK_SUPER_MASK;
    item->keyval = ch ? gdk_unicode_to_keyval(ch) : 0;
    // Modifiers without a character are dropped, so a keyval of 0 is enough to tell that there is
    // no key.
    item->mods = item->keyval ? mods : 0;
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->widget));
    // This just displays the key beside the title and installs no accelerator. An entry with an
    // image has a box here instead of a label, so its key is stored but not displayed.
    if (label && GTK_IS_ACCEL_LABEL(label))
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), item->keyval, GdkModifierType(item->mods));
}

bool LCocoaPullDownListImplGetItemKey(GtkWidget* view, int index, unsigned int& keyval, unsigned int& mods)
{
    // Cleared first, so both outputs are 0 whenever the result is false.
    keyval = mods = 0;
    LCocoaPullDownListImpl* self = LPDLGet(view);
    LPDLItem* item = self ? LPDLEntry(self, index) : nullptr;
    if (!item || !item->keyval) return false;
    keyval = item->keyval;
    mods = item->mods;
    return true;
}

void LCocoaPullDownListImplGetItemTitleAtIndex(GtkWidget* view, int index, char* buffer)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    LPDLItem* item = self ? LPDLEntry(self, index) : nullptr;
    // The buffer must have room for the 260 bytes given as the limit; a missing entry copies an
    // empty title.
    LCopyUTF8Cut(buffer, 260, item ? item->title.c_str() : "");
}

void LCocoaPullDownListImplGetButtonTitle(GtkWidget* view, char* buffer)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    // Reads the text the button really displays, not the model.
    LCopyUTF8Cut(buffer, 260, self ? gtk_label_get_text(GTK_LABEL(self->titleLabel)) : "");
}

void LCocoaPullDownListImplUpdateTitle(GtkWidget* view)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self) return;
    const char* title = self->chosen ? self->chosen->title.c_str() : "";
    // The title item mirrors the button text. The pointer read above stays valid through this
    // assignment, because chosen is null or an entry behind slot 0.
    if (!self->items->empty()) self->items->front()->title = title;
    gtk_label_set_text(GTK_LABEL(self->titleLabel), title);
}

// --- Choosing ---

void LCocoaPullDownListImplSelectAtIndex(GtkWidget* view, int index)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self) return;
    // An index that names no entry, such as -1, clears the choice and empties the button. Unlike a
    // pick in the menu, this sends no command and tells no status bar.
    self->chosen = LPDLEntry(self, index);
    LCocoaPullDownListImplUpdateTitle(view);
    LPDLSetMark(self, self->chosen);
}

void LCocoaPullDownListImplSelectWithTitle(GtkWidget* view, const char* title)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self) return;
    int index = LCocoaPullDownListImplFindItem(view, title);
    // An unknown title falls back to the first entry; in a list without entries nothing is chosen.
    self->chosen = LPDLEntry(self, index >= 0 ? index : 0);
    LPDLSetMark(self, self->chosen);
    LCocoaPullDownListImplUpdateTitle(view);
}

int LCocoaPullDownListImplGetSelectedItem(GtkWidget* view)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    // Gives -1 while nothing is chosen, as after all items have been deleted.
    return self ? LPDLIndexOf(self, self->chosen) : -1;
}

void LCocoaPullDownListImplGetSelectedItemTitle(GtkWidget* view, char* buffer)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    LCopyUTF8Cut(buffer, 260, self && self->chosen ? self->chosen->title.c_str() : "");
}

int LCocoaPullDownListImplGetItemCount(GtkWidget* view)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    return self ? LPDLCount(self) : 0;
}

int LCocoaPullDownListImplGetMarkedItem(GtkWidget* view)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self) return -1;
    // Goes by the marks and not by chosen; LPDLSetMark is what keeps the two in step.
    for (LPDLItem* item : *self->items)
        if (item->marked) return LPDLIndexOf(self, item);
    return -1;
}

void LCocoaPullDownListImplEnableItemAtIndex(GtkWidget* view, int index, bool enable)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    LPDLItem* item = self ? LPDLEntry(self, index) : nullptr;
    if (!item) return;
    // The state is kept in the model as well, since IsItemAtIndexEnabled answers from there and
    // not from the widget.
    item->enabled = enable;
    gtk_widget_set_sensitive(item->widget, enable);
}

void LCocoaPullDownListImplEnableAllItems(GtkWidget* view, bool enable)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    if (!self) return;
    // Covers separators and the title item too; the latter has no widget, hence the test. Entries
    // added later start enabled regardless.
    for (LPDLItem* item : *self->items) {
        item->enabled = enable;
        if (item->widget) gtk_widget_set_sensitive(item->widget, enable);
    }
}

bool LCocoaPullDownListImplIsItemAtIndexEnabled(GtkWidget* view, int index)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    LPDLItem* item = self ? LPDLEntry(self, index) : nullptr;
    // A missing entry counts as disabled.
    return item && item->enabled;
}

int LCocoaPullDownListImplSelectionChangeCommand(GtkWidget* view)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    return self ? self->selectionChangeCommand : -1;
}

void LCocoaPullDownListImplSetSelectionChangeCommand(GtkWidget* view, int command)
{
    if (LCocoaPullDownListImpl* self = LPDLGet(view)) self->selectionChangeCommand = command;
}

GtkWidget* LCocoaPullDownListImplGetMenu(GtkWidget* view)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    // Handed out without an extra reference, and null once the control has been disposed.
    return self ? self->menu : nullptr;
}

GtkWidget* LCocoaPullDownListImplGetMenuItem(GtkWidget* view, int index)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    LPDLItem* item = self ? LPDLEntry(self, index) : nullptr;
    return item ? item->widget : nullptr;
}

bool LCocoaPullDownListImplIsMenuOpen(GtkWidget* view)
{
    LCocoaPullDownListImpl* self = LPDLGet(view);
    return self && self->bMenuOpen;
}

// --- Window operations ---

static GtkWidget* LPDLView(const LMacWindow& window, int id)
{
    GtkWidget* view = LMacWindow::GetControlHandle(window.hView, id);
    // A control of another kind under this id counts as missing, so the operations below then do
    // nothing or return their default.
    return LIsCocoaPullDownListImpl(view) ? view : nullptr;
}

static void LPDLAdd(LMacWindow& window, int id, double x, double y, double w, double h)
{
    GtkWidget* view = LCocoaPullDownListImplNew(x, y, w, h, &window);
    LCocoaPullDownListImplSetID(view, id);
    // The control's own id serves as the change command until HandlePDLSelChange sets another.
    LCocoaPullDownListImplSetSelectionChangeCommand(view, id);
    // The dark theme setup looks the control up by window and id, so it must wait until the view
    // has been added.
    if (!LStaticsAddToContentView(window, view, false)) return;
    LDarkThemePullDownListInit(window, id);
}

void LMacWindow::AddPullDownList(int id)
{
    if (!hView) return;
    LPDLAdd(*this, id, 0, -300, 500, 30);
}

void LMacWindow::AddPullDownList(int id, int x, int y, int w, int h)
{
    if (!hView) return;
    // Without the dark theme the control gets 3 units more height: 24 becomes 27, but stays 24 in
    // dark mode. The rectangle is adjusted for the screen scale after that.
    double fx = x, fy = y, fw = w, fh = h + (IsDarkThemeOn() ? 0 : 3);
    LStaticsAlignRect(GetBackingScaleFactor(), fx, fy, fw, fh);
    LPDLAdd(*this, id, fx, fy, fw, fh);
}

int LMacWindow::PDLAddString(int id, const char* text)
{
    return LCocoaPullDownListImplAddItem(LPDLView(*this, id), text);
}

int LMacWindow::PDLAddString(int id, const char* text, unsigned long data)
{
    return LCocoaPullDownListImplAddItemWithData(LPDLView(*this, id), text, data);
}

void LMacWindow::PDLAddSeparator(int id)
{
    LCocoaPullDownListImplAddItemSeparator(LPDLView(*this, id));
}

void LMacWindow::PDLDeleteItem(int id, int index)
{
    LCocoaPullDownListImplDeleteItemAtIndex(LPDLView(*this, id), index);
}

int LMacWindow::PDLGetCount(int id)
{
    GtkWidget* view = LPDLView(*this, id);
    // Tells a missing control, -1, from an empty list, 0; the function below would answer 0 for
    // both.
    return view ? LCocoaPullDownListImplGetItemCount(view) : -1;
}

int LMacWindow::PDLGetCurSel(int id)
{
    return LCocoaPullDownListImplGetSelectedItem(LPDLView(*this, id));
}

void LMacWindow::PDLSetCurSel(int id, int index)
{
    LCocoaPullDownListImplSelectAtIndex(LPDLView(*this, id), index);
}

void LMacWindow::PDLSetCurSel(int id, const char* text)
{
    LCocoaPullDownListImplSelectWithTitle(LPDLView(*this, id), text);
}

void LMacWindow::PDLGetText(int id, char* buffer)
{
    // The copy below writes into the buffer even without a control or a choice, so a null must be
    // stopped here.
    if (!buffer) return;
    LCocoaPullDownListImplGetSelectedItemTitle(LPDLView(*this, id), buffer);
}

unsigned long LMacWindow::PDLGetItemData(int id, int index)
{
    return LCocoaPullDownListImplGetItemDataAtIndex(LPDLView(*this, id), index);
}

void LMacWindow::PDLSetItemData(int id, int index, unsigned long data)
{
    // The arguments change places: data comes before the index in the function called. Both are
    // integers, so the compiler would not notice a mix-up.
    LCocoaPullDownListImplSetItemData(LPDLView(*this, id), data, index);
}

void LMacWindow::PDLSetItemKey(int id, int index, LKey key)
{
    LCocoaPullDownListImplSetItemKey(LPDLView(*this, id), key, index);
}

void LMacWindow::HandlePDLSelChange(int id, int command)
{
    // A command of 0 or less silences the control.
    LCocoaPullDownListImplSetSelectionChangeCommand(LPDLView(*this, id), command);
}

// --- Dark theme ---

static const char* const kControlDarkThemePullDownListKey = "kControlDarkThemePullDownListKey";

static LPullDownListDark* LPDLDark(GtkWidget* view)
{
    return LDarkThemePainter<LPullDownListDark>(view, kControlDarkThemePullDownListKey);
}

static void LPDLDarkEnable(GtkWidget* view, bool on)
{
    LDarkThemeSetPainter(view, kControlDarkThemePullDownListKey, on ? new LPullDownListDark(view) : nullptr);
}

static void LPDLDarkDraw(GtkWidget* view, cairo_t* ctx, const RECT& r)
{
    // Without a painter of this kind on the view nothing is drawn.
    if (LPullDownListDark* painter = LPDLDark(view)) painter->DrawPopUpButton(ctx, r);
}

// Hot follows the pointer, pressed the button; each change redraws.
static void LPDLDarkSet(GtkWidget* view, bool LPullDownListDark::*flag, bool on)
{
    // The member pointer picks the flag, so one function serves all four pointer hooks. The redraw
    // is queued even if there is no painter.
    if (LPullDownListDark* painter = LPDLDark(view)) painter->*flag = on;
    gtk_widget_queue_draw(view);
}

// The entries are matched to the fields by position, so their order must follow the struct: the
// first two lambdas set and clear hot, the last two set and clear pressed.
static const LDarkThemeClassHooks kLPDLDarkHooks = {
    LPDLDarkEnable,
    LPDLDarkDraw,
    false,
    [](GtkWidget* v, double, double) { LPDLDarkSet(v, &LPullDownListDark::bHot, true); },
    [](GtkWidget* v, double, double) { LPDLDarkSet(v, &LPullDownListDark::bHot, false); },
    nullptr,
    [](GtkWidget* v, double, double) { LPDLDarkSet(v, &LPullDownListDark::bPressed, true); },
    [](GtkWidget* v, double, double) { LPDLDarkSet(v, &LPullDownListDark::bPressed, false); },
};
// The variable exists for its initializer, which registers the hooks during static initialization.
// It passes the type function and not its result, so this line does not itself create the GObject
// type.
[[maybe_unused]] static const bool sLPDLDarkRegistered =
    LDarkThemeRegisterClass(l_cocoa_pull_down_list_impl_get_type, &kLPDLDarkHooks);

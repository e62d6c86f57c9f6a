// Menus over GTK menu shells: the item operations by command id, the click path to a window's
// Command, shortcut labels, context menus, the main menu bar and its greying out during modal
// runs, and the builder from flat tables.
#include "llib/gtk/menu.h"

#include <climits>
#include <cstring>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "llib/gen/charsets.h"
#include "llib/gtk/eventqueue.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gui/guiimage.h"
#include "llib/gui/mainwindow.h"
#include "textundo.h"
#include "windowimpl.h"

// --- Menu texts ---

void LStripAmpersand(char* out, const char* caption)
{
    if (!out) return;
    size_t n = 0;
    const char* p = caption ? caption : "";
    for (; *p && n < 259; ++p) {
        if (*p == '&') {
            if (p[1] != '&') continue;
            ++p;
        }
        out[n++] = *p;
    }
    // A text cut at the buffer's end loses its partial last character.
    if (n == 259 && (uint8_t(*p) & 0xC0) == 0x80) {
        while (n > 0 && (uint8_t(out[n - 1]) & 0xC0) == 0x80) --n;
        if (n > 0 && (uint8_t(out[n - 1]) & 0xC0) == 0xC0) --n;
    }
    out[n] = 0;
}

void LPrepareForMenuItem(char* out, const char* text)
{
    if (!out) return;
    LStripAmpersand(out, text);
    // What follows a tab is a shortcut hint.
    if (char* tab = strchr(out, '\t')) *tab = 0;
}

static void LMenuCopyText(char* out, const char* text)
{
    LCopyUTF8Cut(out, 260, text);
}

// A label text that is not UTF-8 shows its valid part, the rest replaced.
static void LMenuSetLabel(GtkWidget* label, const char* text)
{
    if (g_utf8_validate(text, -1, nullptr)) {
        gtk_label_set_text(GTK_LABEL(label), text);
        return;
    }
    gchar* valid = g_utf8_make_valid(text, -1);
    gtk_label_set_text(GTK_LABEL(label), valid);
    g_free(valid);
}

// --- Item and menu data ---

static const char* const kLMenuItemDataKey = "lmenu-item-data";
static const char* const kLMenuTitleKey = "lmenu-title";
static const char* const kLMenuBindingKey = "lmenu-window-binding";

struct LMenuItemData {
    char keyEquivalent[8] = {};
    unsigned long modifierMask = 0;
    bool fires = true;  // false for submenu holders and items made with a negative command
    GtkWidget* image = nullptr;  // not referenced: a child of the item
    GtkWidget* title = nullptr;
    GtkWidget* shortcut = nullptr;
    LGuiCocoaImage plainImage;
    LGuiCocoaImage checkedImage;
    LGuiCocoaImage uncheckedImage;
    bool stateImages = false;
    bool checkable = false;  // a check state was set: the item shows its check box
};

// The window a menu delivers to, and a weak reference to its view so that a click after the
// window is gone finds nothing.
struct LMenuBinding {
    LWindow* window = nullptr;  // not owned
    GWeakRef view;
    bool hadView = false;
};

static void LMenuBindingFree(gpointer data)
{
    LMenuBinding* binding = static_cast<LMenuBinding*>(data);
    g_weak_ref_clear(&binding->view);
    delete binding;
}

static void LMenuBindWindow(GtkWidget* menu, LWindow* window)
{
    if (!menu) return;
    LAssociatedData::setData(reinterpret_cast<intptr_t>(window), menu, kAssociatedParentLWindowKey);
    LMenuBinding* binding = new LMenuBinding;
    binding->window = window;
    g_weak_ref_init(&binding->view, window && window->hView ? G_OBJECT(window->hView) : nullptr);
    binding->hadView = window && window->hView;
    g_object_set_data_full(G_OBJECT(menu), kLMenuBindingKey, binding, LMenuBindingFree);
}

// The bound window while it still exists, else null.
static LWindow* LMenuBoundWindow(GtkWidget* menu)
{
    LMenuBinding* binding = menu ? static_cast<LMenuBinding*>(g_object_get_data(G_OBJECT(menu), kLMenuBindingKey)) : nullptr;
    if (!binding || !binding->window) return nullptr;
    if (!binding->hadView) return binding->window;
    GObject* view = G_OBJECT(g_weak_ref_get(&binding->view));
    if (!view) return nullptr;
    LWindow* window = LCocoaWindow::GetThisProperty(GTK_WIDGET(view));
    g_object_unref(view);
    return window == binding->window ? window : nullptr;
}

static LMenuItemData* LMenuItemDataOf(GtkWidget* item)
{
    return item ? static_cast<LMenuItemData*>(g_object_get_data(G_OBJECT(item), kLMenuItemDataKey)) : nullptr;
}

static void LMenuItemDataFree(gpointer data)
{
    delete static_cast<LMenuItemData*>(data);
}

// --- Item classes ---

// A command item: a check item (so that it can show a state mark) that does not toggle
// itself; activating it runs the click path. Its check box is drawn only once the item has
// been given a check state; an item with state pictures shows its state by them alone.
struct LCocoaMenuItemImpl {
    GtkCheckMenuItem parent;
};

struct LCocoaMenuItemImplClass {
    GtkCheckMenuItemClass parent_class;
};

G_DEFINE_TYPE(LCocoaMenuItemImpl, l_cocoa_menu_item_impl, GTK_TYPE_CHECK_MENU_ITEM)

// Set while a state change runs through the check item's own activation.
static bool gLMenuSettingState = false;

static void LCocoaMenuItemImplActivate(GtkMenuItem* item)
{
    if (gLMenuSettingState) {
        GTK_MENU_ITEM_CLASS(l_cocoa_menu_item_impl_parent_class)->activate(item);
        return;
    }
    if (gtk_menu_item_get_submenu(item)) return;
    LMenuItemData* data = LMenuItemDataOf(GTK_WIDGET(item));
    if (!data || !data->fires) return;
    LCocoaMenuImpl::handleItemClick(GTK_WIDGET(item));
}

static void LCocoaMenuItemImplDrawIndicator(GtkCheckMenuItem* item, cairo_t* cr)
{
    const LMenuItemData* data = LMenuItemDataOf(GTK_WIDGET(item));
    if (!data || !data->checkable || data->stateImages) return;
    GTK_CHECK_MENU_ITEM_CLASS(l_cocoa_menu_item_impl_parent_class)->draw_indicator(item, cr);
}

static void l_cocoa_menu_item_impl_class_init(LCocoaMenuItemImplClass* klass)
{
    GTK_MENU_ITEM_CLASS(klass)->activate = LCocoaMenuItemImplActivate;
    GTK_CHECK_MENU_ITEM_CLASS(klass)->draw_indicator = LCocoaMenuItemImplDrawIndicator;
}

static void l_cocoa_menu_item_impl_init(LCocoaMenuItemImpl*) {}

// GTK changes a check item's state by activating it: that must not count as a click.
static void LMenuSetChecked(GtkWidget* item, bool on)
{
    if (!item || !GTK_IS_CHECK_MENU_ITEM(item)) return;
    if (LMenuItemData* data = LMenuItemDataOf(item)) data->checkable = true;
    gLMenuSettingState = true;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), on);
    gLMenuSettingState = false;
}

static bool LMenuIsShell(GtkWidget* menu)
{
    return menu && GTK_IS_MENU_SHELL(menu);
}

// Builds the item's content: picture, title and shortcut text.
static GtkWidget* LMenuItemBuild(GtkWidget* item, int tag, bool fires, const char* title)
{
    LMenuItemData* data = new LMenuItemData;
    data->fires = fires;
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    data->image = gtk_image_new();
    gtk_widget_set_no_show_all(data->image, TRUE);
    char prepared[260];
    LPrepareForMenuItem(prepared, title);
    data->title = gtk_label_new(nullptr);
    LMenuSetLabel(data->title, prepared);
    gtk_label_set_xalign(GTK_LABEL(data->title), 0);
    gtk_widget_set_hexpand(data->title, TRUE);
    data->shortcut = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(data->shortcut), 1);
    gtk_style_context_add_class(gtk_widget_get_style_context(data->shortcut), "accelerator");
    gtk_widget_set_no_show_all(data->shortcut, TRUE);
    gtk_box_pack_start(GTK_BOX(box), data->image, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), data->title, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(box), data->shortcut, FALSE, FALSE, 0);
    gtk_widget_show(box);
    gtk_widget_show(data->title);
    gtk_container_add(GTK_CONTAINER(item), box);
    g_object_set_data_full(G_OBJECT(item), kLMenuItemDataKey, data, LMenuItemDataFree);
    LCocoaViewCategory::setTag(item, tag);
    gtk_widget_show(item);
    return item;
}

// An item holding a submenu: tag -1, fires nothing.
static GtkWidget* LMenuHolderNew(const char* title)
{
    return LMenuItemBuild(gtk_menu_item_new(), -1, false, title);
}

static bool LMenuIsOurItem(GtkWidget* item)
{
    return LMenuItemDataOf(item) != nullptr;
}

// --- Tree walks ---

// Direct items, in order; the caller frees the list.
static GList* LMenuChildren(GtkWidget* menu)
{
    return LMenuIsShell(menu) ? gtk_container_get_children(GTK_CONTAINER(menu)) : nullptr;
}

static GtkWidget* LMenuSubmenuOf(GtkWidget* item)
{
    return item && GTK_IS_MENU_ITEM(item) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) : nullptr;
}

static void LMenuCollect(GtkWidget* menu, int command, GPtrArray* out, bool firstOnly)
{
    GList* children = LMenuChildren(menu);
    for (GList* l = children; l; l = l->next) {
        if (firstOnly && out->len) break;
        GtkWidget* item = GTK_WIDGET(l->data);
        if (LMenuIsOurItem(item) && LCocoaViewCategory::tag(item) == command) g_ptr_array_add(out, item);
        if (firstOnly && out->len) break;
        if (GtkWidget* sub = LMenuSubmenuOf(item)) LMenuCollect(sub, command, out, firstOnly);
    }
    g_list_free(children);
}

static GtkWidget* LMenuNthChild(GtkWidget* menu, int index)
{
    if (index < 0) return nullptr;
    GList* children = LMenuChildren(menu);
    GList* node = g_list_nth(children, guint(index));
    GtkWidget* item = node ? GTK_WIDGET(node->data) : nullptr;
    g_list_free(children);
    return item;
}

static int LMenuIndexOf(GtkWidget* menu, GtkWidget* item)
{
    GList* children = LMenuChildren(menu);
    int index = g_list_index(children, item);
    g_list_free(children);
    return index;
}

GtkWidget* LCocoaMenuImpl::getItemMenu(GtkWidget* item)
{
    GtkWidget* parent = item ? gtk_widget_get_parent(item) : nullptr;
    return LMenuIsShell(parent) ? parent : nullptr;
}

// Whether item lies in root's tree.
static bool LMenuTreeContains(GtkWidget* root, GtkWidget* item)
{
    for (int depth = 0; item && depth < 64; ++depth) {
        GtkWidget* menu = LCocoaMenuImpl::getItemMenu(item);
        if (!menu) return false;
        if (menu == root) return true;
        item = GTK_IS_MENU(menu) ? gtk_menu_get_attach_widget(GTK_MENU(menu)) : nullptr;
    }
    return false;
}

// --- Copies ---

static void LMenuSetShortcutOn(GtkWidget* item, const char* keyEquivalent, unsigned long mask);
static void LMenuLabelBaseKey(GtkWidget* item, LKey key);
static void LMenuApplyImage(GtkWidget* item);

static GtkWidget* LMenuCopy(GtkWidget* menu);

static GtkWidget* LMenuCopyItem(GtkWidget* item)
{
    if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
        GtkWidget* separator = gtk_separator_menu_item_new();
        gtk_widget_show(separator);
        return separator;
    }
    LMenuItemData* data = LMenuItemDataOf(item);
    if (!data) return nullptr;
    int tag = LCocoaViewCategory::tag(item);
    const char* title = gtk_label_get_text(GTK_LABEL(data->title));
    GtkWidget* copy = G_TYPE_CHECK_INSTANCE_TYPE(item, l_cocoa_menu_item_impl_get_type())
                          ? LMenuItemBuild(GTK_WIDGET(g_object_new(l_cocoa_menu_item_impl_get_type(), nullptr)), tag,
                                           data->fires, title)
                          : LMenuHolderNew(title);
    LMenuItemData* copied = LMenuItemDataOf(copy);
    LMenuSetShortcutOn(copy, data->keyEquivalent, data->modifierMask);
    copied->plainImage = data->plainImage;
    copied->checkedImage = data->checkedImage;
    copied->uncheckedImage = data->uncheckedImage;
    copied->stateImages = data->stateImages;
    if (data->checkable) LMenuSetChecked(copy, gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)));
    LMenuApplyImage(copy);
    gtk_widget_set_sensitive(copy, gtk_widget_get_sensitive(item));
    gtk_widget_set_visible(copy, gtk_widget_get_visible(item));
    gchar* tip = gtk_widget_get_tooltip_text(item);
    if (tip) gtk_widget_set_tooltip_text(copy, tip);
    g_free(tip);
    if (GtkWidget* sub = LMenuSubmenuOf(item)) gtk_menu_item_set_submenu(GTK_MENU_ITEM(copy), LMenuCopy(sub));
    return copy;
}

// A deep copy with no extra reference: it belongs to the item it is attached to.
static GtkWidget* LMenuCopy(GtkWidget* menu)
{
    GtkWidget* copy = gtk_menu_new();
    const char* title = static_cast<const char*>(g_object_get_data(G_OBJECT(menu), kLMenuTitleKey));
    g_object_set_data_full(G_OBJECT(copy), kLMenuTitleKey, g_strdup(title ? title : ""), g_free);
    if (LMenuBinding* binding = static_cast<LMenuBinding*>(g_object_get_data(G_OBJECT(menu), kLMenuBindingKey))) {
        LWindow* window = LMenuBoundWindow(menu);
        if (window || !binding->hadView) LMenuBindWindow(copy, window);
    }
    GList* children = LMenuChildren(menu);
    for (GList* l = children; l; l = l->next)
        if (GtkWidget* item = LMenuCopyItem(GTK_WIDGET(l->data))) gtk_menu_shell_append(GTK_MENU_SHELL(copy), item);
    g_list_free(children);
    return copy;
}

// The submenu to attach: itself, or a copy when it already hangs at an item.
static GtkWidget* LMenuAttachable(GtkWidget* subMenu)
{
    if (!subMenu || !GTK_IS_MENU(subMenu)) return nullptr;
    return gtk_menu_get_attach_widget(GTK_MENU(subMenu)) ? LMenuCopy(subMenu) : subMenu;
}

// --- Creation ---

GtkWidget* LCocoaMenuImpl::createMenu(const char* title, LWindow*)
{
    GtkWidget* menu = gtk_menu_new();
    // The menu's popup window holds one reference; this one is the caller's.
    g_object_ref(menu);
    char prepared[260];
    LPrepareForMenuItem(prepared, title);
    g_object_set_data_full(G_OBJECT(menu), kLMenuTitleKey, g_strdup(prepared), g_free);
    return menu;
}

GtkWidget* LCocoaMenuImpl::createItem(int command, const char* title)
{
    GtkWidget* item = GTK_WIDGET(g_object_new(l_cocoa_menu_item_impl_get_type(), nullptr));
    return LMenuItemBuild(item, command < 0 ? -1 : command, command >= 0, title);
}

static GtkWidget* LMenuInsertAt(GtkWidget* menu, GtkWidget* item, int index)
{
    if (index < 0)
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    else
        gtk_menu_shell_insert(GTK_MENU_SHELL(menu), item, index);
    return item;
}

GtkWidget* LCocoaMenuImpl::addItem(GtkWidget* menu, int command, const char* title)
{
    if (!LMenuIsShell(menu)) return nullptr;
    return LMenuInsertAt(menu, createItem(command, title), -1);
}

GtkWidget* LCocoaMenuImpl::addItem(GtkWidget* menu, int command, const char* title, LKey shortcut)
{
    GtkWidget* item = addItem(menu, command, title);
    if (!item) return nullptr;
    char keyEquivalent[8];
    unsigned long mask = 0;
    getKeyEquivalentForLKey(shortcut, keyEquivalent, mask);
    LMenuSetShortcutOn(item, keyEquivalent, mask);
    LMenuLabelBaseKey(item, shortcut);
    return item;
}

GtkWidget* LCocoaMenuImpl::insertItem(GtkWidget* menu, int command, int index, const char* title)
{
    if (!LMenuIsShell(menu)) return nullptr;
    int count = getItemCount(menu);
    if (index < 0 || index > count) index = count;
    return LMenuInsertAt(menu, createItem(command, title), index);
}

static GtkWidget* LMenuInsertBeside(GtkWidget* menu, int command, int reference, const char* title, int after)
{
    GtkWidget* found = LCocoaMenuImpl::findFirstItem(menu, reference);
    GtkWidget* owner = LCocoaMenuImpl::getItemMenu(found);
    if (!owner) return nullptr;
    LMenuInsertAt(owner, LCocoaMenuImpl::createItem(command, title), LMenuIndexOf(owner, found) + after);
    return found;
}

GtkWidget* LCocoaMenuImpl::insertItemBeforeCommand(GtkWidget* menu, int command, int beforeCommand, const char* title)
{
    return LMenuInsertBeside(menu, command, beforeCommand, title, 0);
}

GtkWidget* LCocoaMenuImpl::insertItemAfterCommand(GtkWidget* menu, int command, int afterCommand, const char* title)
{
    return LMenuInsertBeside(menu, command, afterCommand, title, 1);
}

static GtkWidget* LMenuSeparatorNew()
{
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_widget_show(separator);
    return separator;
}

void LCocoaMenuImpl::addSeparator(GtkWidget* menu)
{
    if (LMenuIsShell(menu)) LMenuInsertAt(menu, LMenuSeparatorNew(), -1);
}

void LCocoaMenuImpl::insertSeparator(GtkWidget* menu, int index)
{
    if (!LMenuIsShell(menu)) return;
    int count = getItemCount(menu);
    if (index < 0 || index > count) index = count;
    LMenuInsertAt(menu, LMenuSeparatorNew(), index);
}

void LCocoaMenuImpl::insertSeparatorBeforeCommand(GtkWidget* menu, int command)
{
    GtkWidget* found = findFirstItem(menu, command);
    GtkWidget* owner = getItemMenu(found);
    if (owner) LMenuInsertAt(owner, LMenuSeparatorNew(), LMenuIndexOf(owner, found));
}

// --- Submenus ---

GtkWidget* LCocoaMenuImpl::addSubmenu(GtkWidget* menu, const char* title, GtkWidget* subMenu)
{
    if (!LMenuIsShell(menu)) return nullptr;
    GtkWidget* holder = LMenuHolderNew(title);
    if (GtkWidget* attach = LMenuAttachable(subMenu)) gtk_menu_item_set_submenu(GTK_MENU_ITEM(holder), attach);
    return LMenuInsertAt(menu, holder, -1);
}

GtkWidget* LCocoaMenuImpl::addSubmenuToCommand(GtkWidget* menu, int command, GtkWidget* subMenu)
{
    GtkWidget* item = findFirstItem(menu, command);
    LMenuItemData* data = LMenuItemDataOf(item);
    GtkWidget* attach = data ? LMenuAttachable(subMenu) : nullptr;
    if (!attach) return nullptr;
    g_object_set_data_full(G_OBJECT(attach), kLMenuTitleKey, g_strdup(gtk_label_get_text(GTK_LABEL(data->title))), g_free);
    // Attaching below the greyed-out main menu must leave the count as it was.
    unsigned int lowered = 0;
    GtkWidget* mainMenu = LMainMenu::theMainMenu.hMenu;
    bool inMain = mainMenu && LMenuTreeContains(mainMenu, item);
    if (inMain)
        while (LMainMenu::uRefCount > 0) {
            LMainMenu::EnableMenus();
            ++lowered;
        }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), attach);
    for (unsigned int i = 0; i < lowered; ++i) LMainMenu::DisableMenus();
    return item;
}

void LCocoaMenuImpl::removeSubmenu(GtkWidget* menu, GtkWidget* subMenu)
{
    if (!LMenuIsShell(menu) || !subMenu || !GTK_IS_MENU(subMenu)) return;
    GtkWidget* holder = gtk_menu_get_attach_widget(GTK_MENU(subMenu));
    if (holder && gtk_widget_get_parent(holder) == menu) gtk_widget_destroy(holder);
}

void LCocoaMenuImpl::removeSubmenu(GtkWidget* menu, const char* title)
{
    removeSubmenu(menu, getSubmenu(menu, title));
}

bool LCocoaMenuImpl::removeItem(GtkWidget* menu, int command)
{
    GPtrArray* items = g_ptr_array_new();
    findItems(menu, command, items);
    bool found = items->len > 0;
    // Collected first: destroying an item also destroys its submenu and the items in it.
    for (guint i = 0; i < items->len; ++i) g_object_ref(g_ptr_array_index(items, i));
    for (guint i = 0; i < items->len; ++i) {
        GtkWidget* item = GTK_WIDGET(g_ptr_array_index(items, i));
        if (!gtk_widget_in_destruction(item)) gtk_widget_destroy(item);
        g_object_unref(item);
    }
    g_ptr_array_free(items, TRUE);
    return found;
}

void LCocoaMenuImpl::deleteItem(GtkWidget* menu, int command)
{
    if (command == -1 || !LMenuIsShell(menu)) return;
    GList* children = LMenuChildren(menu);
    for (GList* l = children; l; l = l->next) {
        GtkWidget* item = GTK_WIDGET(l->data);
        if (LMenuIsOurItem(item) && LCocoaViewCategory::tag(item) == command)
            gtk_widget_destroy(item);
        else if (GtkWidget* sub = LMenuSubmenuOf(item))
            deleteItem(sub, command);
    }
    g_list_free(children);
}

// --- Titles and counts ---

void LCocoaMenuImpl::setTitle(GtkWidget* menu, const char* title)
{
    if (!LMenuIsShell(menu)) return;
    char prepared[260];
    LPrepareForMenuItem(prepared, title);
    g_object_set_data_full(G_OBJECT(menu), kLMenuTitleKey, g_strdup(prepared), g_free);
}

void LCocoaMenuImpl::getTitle(GtkWidget* menu, char* outputTitle)
{
    if (!outputTitle) return;
    const char* title = LMenuIsShell(menu) ? static_cast<const char*>(g_object_get_data(G_OBJECT(menu), kLMenuTitleKey)) : nullptr;
    LMenuCopyText(outputTitle, title);
}

int LCocoaMenuImpl::getItemCount(GtkWidget* menu)
{
    GList* children = LMenuChildren(menu);
    int count = int(g_list_length(children));
    g_list_free(children);
    return count;
}

void LCocoaMenuImpl::clearMenu(GtkWidget* menu)
{
    GList* children = LMenuChildren(menu);
    for (GList* l = children; l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
    g_list_free(children);
}

static void LMenuSetItemTitle(GtkWidget* item, const char* title)
{
    LMenuItemData* data = LMenuItemDataOf(item);
    if (!data) return;
    char prepared[260];
    LPrepareForMenuItem(prepared, title);
    LMenuSetLabel(data->title, prepared);
}

void LCocoaMenuImpl::setItemTitle(GtkWidget* menu, int command, const char* title)
{
    GPtrArray* items = g_ptr_array_new();
    findItems(menu, command, items);
    for (guint i = 0; i < items->len; ++i) LMenuSetItemTitle(GTK_WIDGET(g_ptr_array_index(items, i)), title);
    g_ptr_array_free(items, TRUE);
}

void LCocoaMenuImpl::setItemTitleAtIndex(GtkWidget* menu, int index, const char* title)
{
    LMenuSetItemTitle(LMenuNthChild(menu, index), title);
}

static bool LMenuGetItemTitle(GtkWidget* item, char* outputTitle)
{
    if (!outputTitle) return false;
    outputTitle[0] = 0;
    if (!item) return false;
    if (LMenuItemData* data = LMenuItemDataOf(item)) LMenuCopyText(outputTitle, gtk_label_get_text(GTK_LABEL(data->title)));
    return true;
}

bool LCocoaMenuImpl::getItemTitle(GtkWidget* menu, int command, char* outputTitle)
{
    return LMenuGetItemTitle(findFirstItem(menu, command), outputTitle);
}

bool LCocoaMenuImpl::getItemTitleAtIndex(GtkWidget* menu, int index, char* outputTitle)
{
    return LMenuGetItemTitle(LMenuNthChild(menu, index), outputTitle);
}

// --- Images and tips ---

static void LMenuApplyImage(GtkWidget* item)
{
    LMenuItemData* data = LMenuItemDataOf(item);
    if (!data) return;
    const LGuiCocoaImage* shown = &data->plainImage;
    if (data->stateImages) {
        bool on = GTK_IS_CHECK_MENU_ITEM(item) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item));
        shown = on ? &data->checkedImage : &data->uncheckedImage;
    }
    if (shown->IsEmpty()) {
        gtk_image_clear(GTK_IMAGE(data->image));
        gtk_widget_hide(data->image);
        return;
    }
    gtk_image_set_from_surface(GTK_IMAGE(data->image), shown->GetSurface());
    gtk_widget_show(data->image);
}

void LCocoaMenuImpl::setItemImage(GtkWidget* item, const LGuiCocoaImage* image)
{
    LMenuItemData* data = LMenuItemDataOf(item);
    if (!data) return;
    data->plainImage = image ? *image : LGuiCocoaImage();
    data->stateImages = false;
    LMenuApplyImage(item);
}

void LCocoaMenuImpl::setItemImage(GtkWidget* item, const LGuiCocoaImage* checkedImage, const LGuiCocoaImage* uncheckedImage)
{
    LMenuItemData* data = LMenuItemDataOf(item);
    if (!data) return;
    data->checkedImage = checkedImage ? *checkedImage : LGuiCocoaImage();
    data->uncheckedImage = uncheckedImage ? *uncheckedImage : LGuiCocoaImage();
    data->stateImages = true;
    LMenuApplyImage(item);
}

void LCocoaMenuImpl::setItemImage(GtkWidget* menu, int command, const LGuiCocoaImage* image)
{
    GPtrArray* items = g_ptr_array_new();
    findItems(menu, command, items);
    for (guint i = 0; i < items->len; ++i) setItemImage(GTK_WIDGET(g_ptr_array_index(items, i)), image);
    g_ptr_array_free(items, TRUE);
}

void LCocoaMenuImpl::setItemToolTip(GtkWidget* menu, int command, const char* tooltipText)
{
    GPtrArray* items = g_ptr_array_new();
    findItems(menu, command, items);
    for (guint i = 0; i < items->len; ++i)
        gtk_widget_set_tooltip_text(GTK_WIDGET(g_ptr_array_index(items, i)), tooltipText && *tooltipText ? tooltipText : nullptr);
    g_ptr_array_free(items, TRUE);
}

// --- Shortcuts ---

struct LMenuSpecialKey {
    uint8_t virtualKey;
    uint16_t character;  // the key equivalent
    unsigned int keyval; // what GDK calls it
    const char* name;    // as shortcut labels write it
};

static const LMenuSpecialKey kLMenuSpecialKeys[] = {
    {kLVKReturn, 0x0D, GDK_KEY_Return, "Return"},
    {kLVKEscape, 0x1B, GDK_KEY_Escape, "Escape"},
    {kLVKDelete, 0x08, GDK_KEY_BackSpace, "BackSpace"},
    {kLVKForwardDelete, 0x7F, GDK_KEY_Delete, "Delete"},
    {kLVKUpArrow, 0xF700, GDK_KEY_Up, "Up"},
    {kLVKDownArrow, 0xF701, GDK_KEY_Down, "Down"},
    {kLVKLeftArrow, 0xF702, GDK_KEY_Left, "Left"},
    {kLVKRightArrow, 0xF703, GDK_KEY_Right, "Right"},
    {kLVKHome, 0xF729, GDK_KEY_Home, "Home"},
    {kLVKEnd, 0xF72B, GDK_KEY_End, "End"},
    {kLVKPageUp, 0xF72C, GDK_KEY_Page_Up, "Page Up"},
    {kLVKPageDown, 0xF72D, GDK_KEY_Page_Down, "Page Down"},
    {kLVKHelp, 0xF746, GDK_KEY_Insert, "Insert"},
    {kLVKContextMenu, 0xF735, GDK_KEY_Menu, "Menu"},
    {kLVKF1, 0xF704, GDK_KEY_F1, "F1"},
    {kLVKF2, 0xF705, GDK_KEY_F2, "F2"},
    {kLVKF3, 0xF706, GDK_KEY_F3, "F3"},
    {kLVKF4, 0xF707, GDK_KEY_F4, "F4"},
    {kLVKF5, 0xF708, GDK_KEY_F5, "F5"},
    {kLVKF6, 0xF709, GDK_KEY_F6, "F6"},
    {kLVKF7, 0xF70A, GDK_KEY_F7, "F7"},
    {kLVKF8, 0xF70B, GDK_KEY_F8, "F8"},
    {kLVKF9, 0xF70C, GDK_KEY_F9, "F9"},
    {kLVKF10, 0xF70D, GDK_KEY_F10, "F10"},
    {kLVKF11, 0xF70E, GDK_KEY_F11, "F11"},
    {kLVKF12, 0xF70F, GDK_KEY_F12, "F12"},
    {kLVKF13, 0xF710, GDK_KEY_F13, "F13"},
    {kLVKF14, 0xF711, GDK_KEY_F14, "F14"},
    {kLVKF15, 0xF712, GDK_KEY_F15, "F15"},
    {kLVKF16, 0xF713, GDK_KEY_F16, "F16"},
    {kLVKF17, 0xF714, GDK_KEY_F17, "F17"},
    {kLVKF18, 0xF715, GDK_KEY_F18, "F18"},
    {kLVKF19, 0xF716, GDK_KEY_F19, "F19"},
    {kLVKF20, 0xF717, GDK_KEY_F20, "F20"},
};
static_assert(sizeof kLMenuSpecialKeys / sizeof kLMenuSpecialKeys[0] == 34, "14 named keys and F1 to F20");

void LCocoaMenuImpl::getKeyEquivalentForLKey(LKey key, char* keyEquivalent, unsigned long& modifierMask)
{
    modifierMask = 0;
    if (!keyEquivalent) return;
    keyEquivalent[0] = 0;
    unsigned int modifiers = key.GetModifiers();
    char character[260] = {};
    key.GetCharUTF8(character);
    if (key.IsAlphaChar())
        LCharsetsLowerCase(character);
    else if ((modifiers & kLKeyShift) && key.IsShiftableNonAlphaChar())
        // The character already implies Shift.
        modifiers &= ~kLKeyShift;
    LMenuCopyText(keyEquivalent, character);
    if (strlen(keyEquivalent) > 7) keyEquivalent[0] = 0;
    if (key.HasKeyCode()) {
        unsigned int virtualKey = key.GetCode() >> 24;
        for (const LMenuSpecialKey& s : kLMenuSpecialKeys)
            if (s.virtualKey == virtualKey) {
                keyEquivalent[g_unichar_to_utf8(s.character, keyEquivalent)] = 0;
                break;
            }
    }
    if (modifiers & kLKeyCommand) modifierMask |= kLMenuModifierCommand;
    if (modifiers & kLKeyShift) modifierMask |= kLMenuModifierShift;
    if (modifiers & kLKeyOption) modifierMask |= kLMenuModifierOption;
    if (modifiers & kLKeyControl) modifierMask |= kLMenuModifierControl;
}

static const LMenuSpecialKey* LMenuSpecialOfCharacter(gunichar ch)
{
    for (const LMenuSpecialKey& s : kLMenuSpecialKeys)
        if (s.character == ch) return &s;
    return nullptr;
}

// The label AppKit would draw from a key equivalent, in the desktop's style.
static void LMenuShortcutText(const char* keyEquivalent, unsigned long mask, char* out)
{
    out[0] = 0;
    if (!keyEquivalent || !*keyEquivalent) return;
    gunichar ch = g_utf8_get_char(keyEquivalent);
    LStringLongTemplate<char> text;
    auto part = [&text](const char* s) {
        if (!text.IsEmpty()) text.Append('+');
        text.Append(s);
    };
    if (mask & kLMenuModifierCommand) part("Ctrl");
    if (mask & kLMenuModifierOption) part("Alt");
    if (mask & kLMenuModifierShift) part("Shift");
    if (mask & kLMenuModifierControl) part("Super");
    if (const LMenuSpecialKey* s = LMenuSpecialOfCharacter(ch)) {
        part(s->name);
    } else if (ch == ' ') {
        part("Space");
    } else if (ch == '\t') {
        part("Tab");
    } else {
        char utf8[8] = {};
        utf8[g_unichar_to_utf8(g_unichar_toupper(ch), utf8)] = 0;
        part(utf8);
    }
    LMenuCopyText(out, text.GetBuffer());
}

static void LMenuSetShortcutOn(GtkWidget* item, const char* keyEquivalent, unsigned long mask)
{
    LMenuItemData* data = LMenuItemDataOf(item);
    if (!data) return;
    LMenuCopyText(data->keyEquivalent, keyEquivalent);
    if (strlen(data->keyEquivalent) > 7) data->keyEquivalent[0] = 0;
    data->modifierMask = data->keyEquivalent[0] ? mask : 0;
    char label[260];
    LMenuShortcutText(data->keyEquivalent, data->modifierMask, label);
    gtk_label_set_text(GTK_LABEL(data->shortcut), label);
    gtk_widget_set_visible(data->shortcut, label[0] != 0);
}

// A key given as its unshifted character with Shift ('/' and Shift) is labelled that way
// ("Ctrl+Shift+/"); its key equivalent stays the character typed ('?').
static void LMenuLabelBaseKey(GtkWidget* item, LKey key)
{
    LMenuItemData* data = LMenuItemDataOf(item);
    unsigned int stored = key.GetCode() & kLKeyCharMask;
    if (!data || key.HasKeyCode() || !(key.GetModifiers() & kLKeyShift) || key.IsAlphaChar() || stored < 0x21 ||
        stored == 0x7F || (stored >= 0xD800 && stored <= 0xDFFF))
        return;
    char typed[8] = {};
    key.GetCharUTF8(typed);
    char base[8] = {};
    base[g_unichar_to_utf8(stored, base)] = 0;
    if (!typed[0] || strcmp(typed, base) == 0) return;
    char label[260];
    LMenuShortcutText(base, data->modifierMask | kLMenuModifierShift, label);
    gtk_label_set_text(GTK_LABEL(data->shortcut), label);
}

void LCocoaMenuImpl::setItemShortcut(GtkWidget* menu, int command, LKey shortcut)
{
    char keyEquivalent[8];
    unsigned long mask = 0;
    getKeyEquivalentForLKey(shortcut, keyEquivalent, mask);
    GPtrArray* items = g_ptr_array_new();
    findItems(menu, command, items);
    for (guint i = 0; i < items->len; ++i) {
        LMenuSetShortcutOn(GTK_WIDGET(g_ptr_array_index(items, i)), keyEquivalent, mask);
        LMenuLabelBaseKey(GTK_WIDGET(g_ptr_array_index(items, i)), shortcut);
    }
    g_ptr_array_free(items, TRUE);
}

void LCocoaMenuImpl::getItemKeyEquivalent(GtkWidget* item, char* keyEquivalent, unsigned long& modifierMask)
{
    modifierMask = 0;
    if (!keyEquivalent) return;
    keyEquivalent[0] = 0;
    LMenuItemData* data = LMenuItemDataOf(item);
    if (!data) return;
    memcpy(keyEquivalent, data->keyEquivalent, sizeof data->keyEquivalent);
    modifierMask = data->modifierMask;
}

void LCocoaMenuImpl::getItemShortcutLabel(GtkWidget* item, char* output)
{
    if (!output) return;
    output[0] = 0;
    if (LMenuItemData* data = LMenuItemDataOf(item)) LMenuCopyText(output, gtk_label_get_text(GTK_LABEL(data->shortcut)));
}

bool LCocoaMenuImpl::getItemAccelerator(GtkWidget* item, unsigned int& keyval, unsigned int& gdkModifiers)
{
    keyval = 0;
    gdkModifiers = 0;
    LMenuItemData* data = LMenuItemDataOf(item);
    if (!data || !data->keyEquivalent[0]) return false;
    gunichar ch = g_utf8_get_char(data->keyEquivalent);
    const LMenuSpecialKey* special = LMenuSpecialOfCharacter(ch);
    keyval = special ? special->keyval : gdk_unicode_to_keyval(ch);
    unsigned long mask = data->modifierMask;
    if (mask & kLMenuModifierCommand) gdkModifiers |= GDK_CONTROL_MASK;
    if (mask & kLMenuModifierShift) gdkModifiers |= GDK_SHIFT_MASK;
    if (mask & kLMenuModifierOption) gdkModifiers |= GDK_MOD1_MASK;
    if (mask & kLMenuModifierControl) gdkModifiers |= GDK_SUPER_MASK;
    return true;
}

// Whether a key press is the item's own shortcut.
static bool LMenuKeyMatchesItem(GtkWidget* item, const GdkEventKey* event)
{
    unsigned int keyval = 0;
    unsigned int modifiers = 0;
    if (!LCocoaMenuImpl::getItemAccelerator(item, keyval, modifiers)) return false;
    const unsigned int relevant = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK;
    unsigned int state = event->state & relevant;
    if (gdk_keyval_to_lower(event->keyval) == gdk_keyval_to_lower(keyval)) return state == modifiers;
    // A character that implies Shift: the shortcut leaves Shift out, the press has it.
    return event->keyval == keyval && state == (modifiers | GDK_SHIFT_MASK);
}

// --- State ---

static void LMenuForEach(GtkWidget* menu, int command, void (*apply)(GtkWidget*, bool), bool on)
{
    GPtrArray* items = g_ptr_array_new();
    LCocoaMenuImpl::findItems(menu, command, items);
    for (guint i = 0; i < items->len; ++i) apply(GTK_WIDGET(g_ptr_array_index(items, i)), on);
    g_ptr_array_free(items, TRUE);
}

void LCocoaMenuImpl::enableItem(GtkWidget* menu, int command, bool isEnabled)
{
    LMenuForEach(menu, command, [](GtkWidget* item, bool on) { gtk_widget_set_sensitive(item, on); }, isEnabled);
}

void LCocoaMenuImpl::showItem(GtkWidget* menu, int command, bool isVisible)
{
    LMenuForEach(menu, command, [](GtkWidget* item, bool on) { gtk_widget_set_visible(item, on); }, isVisible);
}

bool LCocoaMenuImpl::isItemEnabled(GtkWidget* menu, int command)
{
    GtkWidget* item = findFirstItem(menu, command);
    return item && gtk_widget_get_sensitive(item);
}

void LCocoaMenuImpl::enableItems(GtkWidget* menu, bool isEnabled)
{
    GList* children = LMenuChildren(menu);
    for (GList* l = children; l; l = l->next) gtk_widget_set_sensitive(GTK_WIDGET(l->data), isEnabled);
    g_list_free(children);
}

void LCocoaMenuImpl::checkItem(GtkWidget* menu, int command, bool isChecked)
{
    GtkWidget* item = findFirstItem(menu, command);
    if (!item || !GTK_IS_CHECK_MENU_ITEM(item)) return;
    LMenuSetChecked(item, isChecked);
    LMenuApplyImage(item);
}

bool LCocoaMenuImpl::isItemChecked(GtkWidget* item)
{
    return item && GTK_IS_CHECK_MENU_ITEM(item) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item));
}

bool LCocoaMenuImpl::itemHasImage(GtkWidget* item)
{
    LMenuItemData* data = LMenuItemDataOf(item);
    return data && gtk_widget_get_visible(data->image);
}

// --- Lookup ---

GtkWidget* LCocoaMenuImpl::getSubmenu(GtkWidget* menu, int index)
{
    return LMenuSubmenuOf(LMenuNthChild(menu, index));
}

int LCocoaMenuImpl::getSubmenuIndex(GtkWidget* menu, int command)
{
    GList* children = LMenuChildren(menu);
    int index = -1;
    int i = 0;
    for (GList* l = children; l; l = l->next, ++i)
        if (LMenuIsOurItem(GTK_WIDGET(l->data)) && LCocoaViewCategory::tag(GTK_WIDGET(l->data)) == command) {
            index = i;
            break;
        }
    g_list_free(children);
    return index;
}

GtkWidget* LCocoaMenuImpl::getSubmenu(GtkWidget* menu, const char* title)
{
    char prepared[260];
    LPrepareForMenuItem(prepared, title);
    GList* children = LMenuChildren(menu);
    GtkWidget* found = nullptr;
    for (GList* l = children; l; l = l->next) {
        LMenuItemData* data = LMenuItemDataOf(GTK_WIDGET(l->data));
        if (data && strcmp(gtk_label_get_text(GTK_LABEL(data->title)), prepared) == 0) {
            found = LMenuSubmenuOf(GTK_WIDGET(l->data));
            break;
        }
    }
    g_list_free(children);
    return found;
}

void LCocoaMenuImpl::findItems(GtkWidget* menu, int command, GPtrArray* menuItems)
{
    if (command == -1 || !menuItems) return;
    LMenuCollect(menu, command, menuItems, false);
}

GtkWidget* LCocoaMenuImpl::findFirstItem(GtkWidget* menu, int command)
{
    if (command == -1) return nullptr;
    GPtrArray* items = g_ptr_array_new();
    LMenuCollect(menu, command, items, true);
    GtkWidget* item = items->len ? GTK_WIDGET(g_ptr_array_index(items, 0)) : nullptr;
    g_ptr_array_free(items, TRUE);
    return item;
}

// --- Clicks ---

// The current popup window, held with a weak reference to its view: a window destroyed while
// it is current (AppendSubMenu sets it outside of any context menu) is current no more.
static LWindow* gLMenuPopupWindow = nullptr;  // not owned
static GWeakRef gLMenuPopupView;
static LPaintControl* gLMenuPopupPaintControl = nullptr;  // not owned

void LCocoaMenuImpl::setCurrentPopupMenuWindow(LWindow* window)
{
    gLMenuPopupWindow = window;
    g_weak_ref_set(&gLMenuPopupView, window && window->hView ? G_OBJECT(window->hView) : nullptr);
}

LWindow* LCocoaMenuImpl::currentPopupMenuWindow()
{
    if (!gLMenuPopupWindow) return nullptr;
    GObject* view = G_OBJECT(g_weak_ref_get(&gLMenuPopupView));
    LWindow* window = view ? LCocoaWindow::GetThisProperty(GTK_WIDGET(view)) : nullptr;
    if (view) g_object_unref(view);
    return window == gLMenuPopupWindow ? window : nullptr;
}

void LCocoaMenuImpl::setCurrentPopupMenuPaintControl(LPaintControl* control)
{
    gLMenuPopupPaintControl = control;
}

LPaintControl* LCocoaMenuImpl::currentPopupMenuPaintControl()
{
    return gLMenuPopupPaintControl;
}

void LCocoaMenuImpl::handleItemClick(GtkWidget* item)
{
    if (!item) return;
    int tag = LCocoaViewCategory::tag(item);
    if (gLMenuPopupPaintControl) {
        gLMenuPopupPaintControl->PaintControlCommand(tag, 0);
        return;
    }
    LWindow* window = currentPopupMenuWindow();
    if (!window) window = LMenuBoundWindow(getItemMenu(item));
    if (!window || !window->hView || !gtk_widget_get_parent(window->hView) || window->bClosing) return;
    // Undo and redo act on the text control with the focus when it keeps a history of its own.
    GtkWidget* top = gtk_widget_get_toplevel(window->hView);
    GtkWidget* focus = top && GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
    unsigned int keyval = 0, modifiers = 0;
    if (focus && LTextUndoHistoryOf(focus) && getItemAccelerator(item, keyval, modifiers) &&
        gdk_keyval_to_lower(keyval) == GDK_KEY_z &&
        (modifiers == GDK_CONTROL_MASK || modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK))) {
        (void)LTextUndoPerform(focus, modifiers & GDK_SHIFT_MASK);
        return;
    }
    LCocoaViewCategory::loseEditControlFocus(window->hView);
    // Chosen through its shortcut: the window's own key mapping decides.
    GdkEvent* event = gtk_get_current_event();
    bool byKey = event && event->type == GDK_KEY_PRESS && LMenuKeyMatchesItem(item, &event->key);
    if (byKey) {
        if (LKeyHandler* handler = LKeyHandlerForWindow(*window)) {
            (void)handler->EvKeyDown(LKeyFromRawKeyEvent(&event->key));
            gdk_event_free(event);
            return;
        }
    }
    if (event) gdk_event_free(event);
    window->SendCommand(tag);
}

// --- LCocoaMenu ---

LCocoaMenu::~LCocoaMenu()
{
    Release();
}

// Drops the owner's reference; a menu no item holds goes with it.
static void LMenuReleaseNative(GtkWidget* menu)
{
    if (!menu) return;
    bool attached = GTK_IS_MENU(menu) ? gtk_menu_get_attach_widget(GTK_MENU(menu)) != nullptr : gtk_widget_get_parent(menu) != nullptr;
    if (!attached && !gtk_widget_in_destruction(menu)) gtk_widget_destroy(menu);
    g_object_unref(menu);
}

void LCocoaMenu::Create(LWindow* window, const char* title)
{
    Release();
    hMenu = LCocoaMenuImpl::createMenu(title, window);
    pWindow = window;
    LMenuBindWindow(hMenu, window);
}

void LCocoaMenu::AppendMenuItem(int id, const char* text)
{
    for (unsigned long i = 0; pKeyMap && i < nKeyMapCount; ++i)
        if (pKeyMap[i].command == id) {
            LCocoaMenuImpl::addItem(hMenu, id, text, pKeyMap[i].key);
            return;
        }
    LCocoaMenuImpl::addItem(hMenu, id, text);
}

void LCocoaMenu::AppendMenuItemWithShortcut(int id, const char* text, LKey key)
{
    if (key.GetCode() == 0) {
        AppendMenuItem(id, text);
        return;
    }
    LCocoaMenuImpl::addItem(hMenu, id, text, key);
}

void LCocoaMenu::AppendMenuSeparator()
{
    LCocoaMenuImpl::addSeparator(hMenu);
}

void LCocoaMenu::AppendSubMenu(LCocoaMenu& popup, const char* title)
{
    LCocoaMenuImpl::addSubmenu(hMenu, title, popup.hMenu);
    LCocoaMenuImpl::setCurrentPopupMenuWindow(pWindow);
}

void LCocoaMenu::EnableMenuItem(int id, bool on)
{
    LCocoaMenuImpl::enableItem(hMenu, id, on);
}

void LCocoaMenu::CheckMenuItem(int id, bool on)
{
    LCocoaMenuImpl::checkItem(hMenu, id, on);
}

GtkWidget* LCocoaMenu::GetMenuByCaption(const char* caption) const
{
    if (!hMenu) return nullptr;
    char prepared[260];
    LPrepareForMenuItem(prepared, caption);
    if (hMenu == LMainMenu::theMainMenu.hMenu && strcmp(prepared, "Help") == 0 && LMainMenu::pHelpMenu)
        return LMainMenu::pHelpMenu;
    char title[260];
    LCocoaMenuImpl::getTitle(hMenu, title);
    if (strcmp(title, prepared) == 0) return hMenu;
    return LCocoaMenuImpl::getSubmenu(hMenu, prepared);
}

void LCocoaMenu::Release()
{
    GtkWidget* menu = hMenu;
    hMenu = nullptr;
    LMenuReleaseNative(menu);
}

// --- Context menus ---

LCocoaPoint LPopupMenu::PlaceInsideScreen(LCocoaPoint point, double menuWidth, double menuHeight, const LCocoaRect& screen)
{
    double left = screen.x;
    double right = screen.x + screen.width;
    double top = screen.y;
    double bottom = screen.y + screen.height;
    if (point.x < left + 10)
        point.x = left + 10;
    else if (point.x + menuWidth >= right - 10)
        point.x = right - 10 - menuWidth;
    // The menu hangs down from the point.
    if (point.y + menuHeight > bottom - 10)
        point.y = bottom - 10 - menuHeight;
    else if (point.y < top + 10)
        point.y = top + 10;
    return point;
}

static void LMenuOnDeactivate(GtkMenuShell*, gpointer done)
{
    *static_cast<bool*>(done) = true;
}

// Where a context menu was asked for; its real size is known only once it is up.
struct LMenuPlacement {
    LCocoaPoint requested;  // screen points
    LCocoaRect screen;
    int windowX;            // screen origin of the window the rectangle is relative to
    int windowY;
};

static void LMenuOnPoppedUp(GtkMenu* menu, gpointer, gpointer finalRect, gboolean, gboolean, gpointer data)
{
    const LMenuPlacement* placement = static_cast<const LMenuPlacement*>(data);
    const GdkRectangle* shown = static_cast<const GdkRectangle*>(finalRect);
    GtkWidget* popupWindow = gtk_widget_get_toplevel(GTK_WIDGET(menu));
    if (!shown || !GTK_IS_WINDOW(popupWindow)) return;
    LCocoaPoint wanted = LPopupMenu::PlaceInsideScreen(placement->requested, shown->width, shown->height, placement->screen);
    int x = int(wanted.x);
    int y = int(wanted.y);
    if (x != shown->x + placement->windowX || y != shown->y + placement->windowY) gtk_window_move(GTK_WINDOW(popupWindow), x, y);
}

// The screen origin, in points, of a view's top-left corner; false when it is not on screen.
static bool LMenuViewScreenOrigin(GtkWidget* view, double& x, double& y)
{
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    GdkWindow* window = top && gtk_widget_get_realized(top) ? gtk_widget_get_window(top) : nullptr;
    if (!window) return false;
    int tx = 0;
    int ty = 0;
    if (view != top && !gtk_widget_translate_coordinates(view, top, 0, 0, &tx, &ty)) return false;
    int ox = 0;
    int oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    x = ox + tx;
    y = oy + ty;
    return true;
}

void LPopupMenu::ShowPopupMenu(LWindow* window, GtkWidget* view, LCocoaPoint point, bool isScreenPoint)
{
    if (!hMenu || !GTK_IS_MENU(hMenu)) return;
    GtkWidget* native = window && window->hView ? LMacWindow::GetCocoaWindow(window->hView) : nullptr;
    if (!native) return;
    GdkEvent* current = gtk_get_current_event();
    // The menu tells a click that opened it from a press, hold and release by the time since the
    // opening event: it takes the time and the button of the event being handled.
    guint32 openedAt = current ? gdk_event_get_time(current) : GDK_CURRENT_TIME;
    guint openedBy = 3;
    if (current && (current->type == GDK_BUTTON_PRESS || current->type == GDK_BUTTON_RELEASE))
        openedBy = current->button.button;
    bool otherWindow = false;
    if (current && current->type == GDK_BUTTON_RELEASE && current->button.button == 3 && current->button.window) {
        gpointer user = nullptr;
        gdk_window_get_user_data(current->button.window, &user);
        GtkWidget* top = user ? gtk_widget_get_toplevel(GTK_WIDGET(user)) : nullptr;
        if (top && top != native && LIsCocoaWindowImpl(top)) {
            native = top;
            view = gtk_bin_get_child(GTK_BIN(top));
            otherWindow = true;
        }
    }
    if (current) gdk_event_free(current);
    if (!otherWindow && !view) view = gtk_bin_get_child(GTK_BIN(native));
    if (!view || !gtk_widget_get_realized(native)) return;

    if (!isScreenPoint) {
        double ox = 0;
        double oy = 0;
        if (!LMenuViewScreenOrigin(view, ox, oy)) return;
        point.x += ox;
        point.y += oy;
    }
    // The menu's own request: its popup window keeps a default size of its own until shown.
    GtkRequisition size = {0, 0};
    gtk_widget_get_preferred_size(hMenu, nullptr, &size);
    const LCocoaPoint requested = point;
    const LCocoaRect screen = LMacWindow::GetScreenFrame(native);
    point = PlaceInsideScreen(point, size.width, size.height, screen);

    GdkWindow* gdkWindow = gtk_widget_get_window(native);
    int wx = 0;
    int wy = 0;
    gdk_window_get_origin(gdkWindow, &wx, &wy);
    GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
    event->button.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->button.send_event = TRUE;
    // Opened from a posted command: the time of the press or key that led to it. The server's
    // time now could be later than a release still queued, which would then close the menu.
    if (openedAt == GDK_CURRENT_TIME && GDK_IS_X11_DISPLAY(gdk_window_get_display(gdkWindow)))
        openedAt = gdk_x11_display_get_user_time(gdk_window_get_display(gdkWindow));
    if (openedAt == GDK_CURRENT_TIME && GDK_IS_X11_WINDOW(gdkWindow)) openedAt = gdk_x11_get_server_time(gdkWindow);
    event->button.time = openedAt;
    event->button.x = point.x - wx;
    event->button.y = point.y - wy;
    event->button.x_root = point.x;
    event->button.y_root = point.y;
    event->button.button = openedBy;
    event->button.state = 0;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow));
    if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) gdk_event_set_device(event, pointer);

    if (!gLMenuPopupPaintControl) LCocoaMenuImpl::setCurrentPopupMenuWindow(window);
    GtkWidget* menu = GTK_WIDGET(g_object_ref(hMenu));
    bool done = false;
    gulong handler = g_signal_connect(menu, "deactivate", G_CALLBACK(LMenuOnDeactivate), &done);
    // A hidden menu measures 0 x 0, so GTK slides it onto the screen (shrinking it only when it
    // is taller than the screen). Once up, its window is placed again by the same rule.
    g_object_set(menu, "anchor-hints", GdkAnchorHints(GDK_ANCHOR_SLIDE | GDK_ANCHOR_RESIZE), "rect-anchor-dx", 0,
                 "rect-anchor-dy", 0, nullptr);
    LMenuPlacement placement{requested, screen, wx, wy};
    gulong popped = g_signal_connect(menu, "popped-up", G_CALLBACK(LMenuOnPoppedUp), &placement);
    GdkRectangle rect = {int(point.x) - wx, int(point.y) - wy, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu), gdkWindow, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, event);
    // The menu runs until it closes; a chosen item has sent its command by then.
    while (!done && gtk_widget_get_visible(menu) && !gtk_widget_in_destruction(menu)) g_main_context_iteration(nullptr, TRUE);
    g_signal_handler_disconnect(menu, handler);
    g_signal_handler_disconnect(menu, popped);
    g_object_unref(menu);
    gdk_event_free(event);
    LCocoaMenuImpl::setCurrentPopupMenuWindow(nullptr);
}

// --- Window operations ---

static double LMenuWidthPoints(GtkWidget* menu)
{
    if (!menu) return 0;
    GtkRequisition size = {0, 0};
    gtk_widget_get_preferred_size(menu, nullptr, &size);
    return size.width;
}

void LMacWindow::DisplayPopupMenu(LPopupMenu& popup, bool rightAlign)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    LCocoaPoint point;
    point.x = x - (rightAlign ? LMenuWidthPoints(popup.hMenu) : 0);
    point.y = y;
    popup.ShowPopupMenu(static_cast<LWindow*>(this), nullptr, point, true);
}

void LMacWindow::DisplayPopupMenuAtPointLeftAlign(LPopupMenu& popup, const LPoint& point)
{
    LCocoaPoint screen = ConvertToCocoaPointScreen(point.x, point.y);
    popup.ShowPopupMenu(static_cast<LWindow*>(this), nullptr, screen, true);
}

void LMacWindow::DisplayPopupMenuAtPointRightAlign(LPopupMenu& popup, const LPoint& point)
{
    LCocoaPoint screen = ConvertToCocoaPointScreen(point.x, point.y);
    screen.x -= LMenuWidthPoints(popup.hMenu);
    popup.ShowPopupMenu(static_cast<LWindow*>(this), nullptr, screen, true);
}

// --- Main menu ---

LCocoaMenu LMainMenu::theMainMenu;
unsigned int LMainMenu::uRefCount = 0;
int LMainMenu::iChild = 0;
GtkWidget* LMainMenu::pHelpMenu = nullptr;

static void LMainMenuModalBegin()
{
    LMainMenu::DisableMenus();
}

static void LMainMenuModalEnd()
{
    LMainMenu::EnableMenus();
}

static void LMainMenuHelpGone(GtkWidget* menu, gpointer)
{
    if (LMainMenu::pHelpMenu == menu) LMainMenu::pHelpMenu = nullptr;
}

void LMainMenu::SetHelpMenu(GtkWidget* menu)
{
    if (pHelpMenu) g_signal_handlers_disconnect_by_func(pHelpMenu, reinterpret_cast<gpointer>(LMainMenuHelpGone), nullptr);
    pHelpMenu = menu && GTK_IS_MENU_SHELL(menu) ? menu : nullptr;
    if (pHelpMenu) g_signal_connect(pHelpMenu, "destroy", G_CALLBACK(LMainMenuHelpGone), nullptr);
}

void LMainMenu::SetMainMenu(GtkWidget* menu)
{
    if (!LMenuIsShell(menu)) return;
    GtkWidget* bar = menu;
    if (GTK_IS_MENU_BAR(menu)) {
        g_object_ref_sink(bar);
    } else {
        // The application's menu is a bar: the plain menu's items move over to one.
        bar = gtk_menu_bar_new();
        g_object_ref_sink(bar);
        GList* children = LMenuChildren(menu);
        for (GList* l = children; l; l = l->next) {
            GtkWidget* item = GTK_WIDGET(g_object_ref(l->data));
            gtk_container_remove(GTK_CONTAINER(menu), item);
            gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
            g_object_unref(item);
        }
        g_list_free(children);
        const char* title = static_cast<const char*>(g_object_get_data(G_OBJECT(menu), kLMenuTitleKey));
        g_object_set_data_full(G_OBJECT(bar), kLMenuTitleKey, g_strdup(title ? title : ""), g_free);
    }
    gtk_widget_show(bar);
    theMainMenu.Release();
    theMainMenu.hMenu = bar;
    LWindow* mainWindow = LMainWindow::pInstance;
    theMainMenu.pWindow = mainWindow;
    LMenuBindWindow(bar, mainWindow);
    // From now on modal runs grey the bar out.
    gLMacWindowServices.modalSessionBegin = LMainMenuModalBegin;
    gLMacWindowServices.modalSessionEnd = LMainMenuModalEnd;
}

void LMainMenu::DisableMenus()
{
    if (!theMainMenu.hMenu) return;
    if (++uRefCount == 1) LCocoaMenuImpl::enableItems(theMainMenu.hMenu, false);
}

void LMainMenu::EnableMenus()
{
    if (uRefCount == 0) return;
    if (--uRefCount == 0 && theMainMenu.hMenu) LCocoaMenuImpl::enableItems(theMainMenu.hMenu, true);
}

void LMainMenu::EnableMenuItemList(const int* ids, bool on)
{
    for (const int* p = ids; p && *p; ++p) LCocoaMenuImpl::enableItem(theMainMenu.hMenu, *p, on);
}

void LMainMenu::EnableMenuItemRange(int first, int last, bool on)
{
    for (long long id = first; id <= last; ++id) LCocoaMenuImpl::enableItem(theMainMenu.hMenu, int(id), on);
}

void LMainMenu::CheckMenuItem(int first, int last, int id)
{
    for (long long i = first; i <= last; ++i) LCocoaMenuImpl::checkItem(theMainMenu.hMenu, int(i), false);
    LCocoaMenuImpl::checkItem(theMainMenu.hMenu, id, true);
}

void LMainMenu::CheckMenuRadioItem(int first, int last, int id)
{
    CheckMenuItem(first, last, id);
}

void LMainMenu::SetMenuShortcut(int id, const LKeyToCommandMap* map, unsigned long count)
{
    for (unsigned long i = 0; map && i < count; ++i)
        if (map[i].command == id) {
            LCocoaMenuImpl::setItemShortcut(theMainMenu.hMenu, id, map[i].key);
            return;
        }
}

static void LMenuBindTree(GtkWidget* menu, LWindow* window, int depth)
{
    if (!menu || depth > 64) return;
    LMenuBindWindow(menu, window);
    GList* children = LMenuChildren(menu);
    for (GList* l = children; l; l = l->next)
        if (GtkWidget* sub = LMenuSubmenuOf(GTK_WIDGET(l->data))) LMenuBindTree(sub, window, depth + 1);
    g_list_free(children);
}

void LMainMenu::SetSubMenuFromMainWindow(LWindow* mainWindow, int id, LCocoaMenu& popup)
{
    GtkWidget* item = LCocoaMenuImpl::addSubmenuToCommand(theMainMenu.hMenu, id, popup.hMenu);
    LMenuBindTree(popup.hMenu, mainWindow, 0);
    // A copy was attached when the popup's menu already hung elsewhere.
    GtkWidget* attached = LMenuSubmenuOf(item);
    if (attached && attached != popup.hMenu) LMenuBindTree(attached, mainWindow, 0);
}

// --- Building from tables ---

// One entry that is not a submenu opener; false when the entry closes a level.
static bool LMenuAddEntry(LCocoaMenu& menu, const LMenuItem& e, const LKeyToCommandMap* map, unsigned long mapCount)
{
    if (e.command > 0 && e.text)
        LMenuAddItem(menu, e.command, e.text, map, mapCount, e.imageId);
    else if (e.command <= -2 && e.command != INT_MIN && e.text)
        LMenuAddItem(menu, -e.command, e.text, map, mapCount, 0);
    else if (e.command == 0 && !e.text)
        menu.AppendMenuSeparator();
    else if (e.command == -1 && !e.text)
        return false;
    return true;
}

int LMenuAdd(LCocoaMenu& menu, const LMenuItem* items, int index, int count, const LKeyToCommandMap* map,
             unsigned long mapCount)
{
    if (!items || index < 0 || index >= count) return index < 0 ? 0 : index;
    const LMenuItem& e = items[index];
    char caption[260];
    LPrepareForMenuItem(caption, e.text);
    // Rebuilding the bar replaces a menu of the same caption instead of adding a second one.
    if (e.text && caption[0] && LMainMenu::iChild == 0) {
        GtkWidget* existing = LMainMenu::theMainMenu.GetMenuByCaption(caption);
        if (existing && existing != LMainMenu::theMainMenu.hMenu) LCocoaMenuImpl::removeSubmenu(menu.hMenu, existing);
    }
    if (e.command == -1 && e.text) {
        LCocoaMenu submenu;
        submenu.Create(menu.pWindow, caption);
        LCocoaMenuImpl::addSubmenu(menu.hMenu, caption, submenu.hMenu);
        int next = index + 1;
        LMenuAddItems(submenu, items, next, count, map, mapCount);
        submenu.Release();
        return next;
    }
    (void)LMenuAddEntry(menu, e, map, mapCount);
    return index + 1;
}

void LMenuAddItems(LCocoaMenu& menu, const LMenuItem* items, int& index, int count, const LKeyToCommandMap* map,
                   unsigned long mapCount)
{
    if (!items || index < 0) return;
    while (index < count) {
        const LMenuItem& e = items[index];
        if (e.command == -1 && e.text) {
            ++LMainMenu::iChild;
            index = LMenuAdd(menu, items, index, count, map, mapCount);
            --LMainMenu::iChild;
            continue;
        }
        ++index;
        if (!LMenuAddEntry(menu, e, map, mapCount)) return;
    }
}

void LMenuAddItem(LCocoaMenu& menu, int id, const char* text, const LKeyToCommandMap* map, unsigned long mapCount,
                  int imageId)
{
    for (unsigned long i = 0; map && i < mapCount; ++i)
        if (map[i].command == id) {
            menu.AppendMenuItemWithShortcut(id, text, map[i].key);
            return;
        }
    if (imageId > 0) {
        GtkWidget* item = LCocoaMenuImpl::addItem(menu.hMenu, id, text);
        char name[16];
        g_snprintf(name, sizeof name, "%d", imageId);
        LGuiJPG image;
        if (image.LoadFromResource(name)) LCocoaMenuImpl::setItemImage(item, &image);
        return;
    }
    menu.AppendMenuItem(id, text);
}

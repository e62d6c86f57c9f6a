// The window's own toolbar: items made from the records, the drawn buttons with their arrow and
// looks, showing and hiding items in place, clicks, and the toolbar's height and toggle.
#include "llib/gtk/nativetoolbar.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "llib/gen/darktheme.h"
#include "llib/gui/guiimage.h"

// Builds a row of drawn buttons from an array of records and turns mouse clicks on them into
// window commands. setItems stores the array and createItems makes one slot per record, so the two
// run in that order. Each slot holds a tool widget and, except for separators and spacers, an item
// that keeps its button's state. A press records where it landed, a release inside the button goes
// to handleItemClick, and that sends the command to the window. Free functions find the toolbar
// through a pointer kept on the window's view under this key.
const char* const kLCocoaToolbarKey = "kLCocoaToolbarKey";

namespace {

constexpr double kLItemHeight = 42;   // the button, points
constexpr double kLCaptionHeight = 14;
// Object data key under which a tool widget points back to its item. The item's destructor clears
// it, so the widget never keeps a pointer to a deleted item.
const char* const kLItemKey = "LCocoaToolbarItem";

// Kinds that show an arrow. The whole kinds 9, 16 and 18 are in this list too, so code that tells
// the two layouts apart has to ask for the whole kinds first.
bool LIsDropDownKind(int kind)
{
    return kind == 3 || kind == 8 || kind == 9 || kind == 11 || kind == 16 || kind == 17 || kind == 18;
}

bool LIsDropDownWholeKind(int kind)
{
    return kind == 9 || kind == 16 || kind == 18;
}

// Kinds that get a coloured background while selected. 17 and 18 are drop-down kinds as well, so
// an item can have both looks.
bool LIsCheckKind(int kind)
{
    return kind == 10 || kind == 15 || kind == 17 || kind == 18;
}

void LSetRGB(cairo_t* cr, int grey, double alpha = 1)
{
    cairo_set_source_rgba(cr, grey / 255.0, grey / 255.0, grey / 255.0, alpha);
}

}  // namespace

// The three looks of one picture. setIconID loads the normal one and derives the other two from
// it; while a derived one is empty, drawing uses the normal one.
struct LCocoaToolbarItemImpl::Images {
    LGuiJPG normal;
    LGuiCocoaImage highlighted;
    LGuiCocoaImage disabled;
};

// --- The drawn button ---

static gboolean LToolbarButtonDraw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    auto* item = static_cast<LCocoaToolbarItemImpl*>(data);
    const double w = gtk_widget_get_allocated_width(widget);
    const double h = gtk_widget_get_allocated_height(widget);
    const bool dark = item->darkMode;
    const double disabledAlpha = item->enabled ? 1.0 : 0.55;
    const int arrowGrey = dark ? 225 : 25;
    // Fills a box with a vertical grey run, from 160 at the top to 210 at the bottom. In the dark
    // theme both ends are 115, so the box is flat.
    auto gradient = [&](double x, double y, double gw, double gh) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + gh);
        const int top = dark ? 115 : 160, bottom = dark ? 115 : 210;
        cairo_pattern_add_color_stop_rgb(p, 0, top / 255.0, top / 255.0, top / 255.0);
        cairo_pattern_add_color_stop_rgb(p, 1, bottom / 255.0, bottom / 255.0, bottom / 255.0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, x, y, gw, gh);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    auto arrow = [&](double x, double y) {
        LSetRGB(cr, arrowGrey, disabledAlpha);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 8, y);
        cairo_line_to(cr, x + 4, y + 4);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    // Painted before the picture and the arrow, because cairo_paint covers the whole button.
    if (item->isCheck() && item->selected) {
        if (dark)
            LSetRGB(cr, 125);
        else
            cairo_set_source_rgb(cr, 0.70, 0.80, 0.95);
        cairo_paint(cr);
    }
    const LCocoaToolbarItemImpl::Images& images = *item->pImages;
    const bool down = item->enabled && item->clicked;
    const LGuiCocoaImage* image = &images.normal;
    if (!item->enabled && !images.disabled.IsEmpty()) image = &images.disabled;
    LGuiImageRect to;
    to.width = to.height = 32;
    to.y = 3;
    // Tested before isDropDown, which is true for these kinds too. The picture and arrow share a
    // block 50 wide: in a button 58 wide it starts at 4, the picture at 7 and the arrow at 42.
    if (item->isDropDownWhole()) {
        const double left = int((w - 50) / 2);
        if (down) {
            gradient(left, 0, 50, h - 3);
            if (!images.highlighted.IsEmpty()) image = &images.highlighted;
        }
        to.x = left + 3;
        image->Draw(cr, to, LGuiImageRect(), 1.0);
        arrow(left + 38, 11);
    } else if (item->isDropDown()) {
        // A block 49 wide with a divider between picture and arrow. In a button 65 wide it starts
        // at 8, the divider is at 44.5 and the arrow at 48. IsArrowAt repeats this sum, so both
        // must change together.
        const double left = int((w - 49) / 2);
        if (down && item->arrowClicked) {
            // With the arrow pressed, its box replaces the divider and the picture keeps its
            // normal look; a press on the picture does the reverse.
            gradient(left + 38, 4, 12, 30);
        } else {
            if (down && !images.highlighted.IsEmpty()) image = &images.highlighted;
            LSetRGB(cr, dark ? 128 : 130, disabledAlpha);
            cairo_set_line_width(cr, 1);
            // The extra half puts the middle of a line one unit wide on a pixel centre, so at
            // scale 1 it fills one column instead of blurring over two.
            cairo_move_to(cr, left + 36 + 0.5, 4);
            cairo_line_to(cr, left + 36 + 0.5, 33);
            cairo_stroke(cr);
        }
        to.x = left;
        image->Draw(cr, to, LGuiImageRect(), 1.0);
        arrow(left + 40, 27);
    } else {
        if (down && !images.highlighted.IsEmpty()) image = &images.highlighted;
        to.x = int((w - 32) / 2);
        image->Draw(cr, to, LGuiImageRect(), 1.0);
    }
    // TRUE ends the draw signal here, so the event box's own drawing does not run after this.
    return TRUE;
}

static gboolean LToolbarButtonPress(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* item = static_cast<LCocoaToolbarItemImpl*>(data);
    // GTK reports a double click as a further event of type GDK_2BUTTON_PRESS after the ordinary
    // presses. The type test drops it, so each physical press counts once.
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS || !item->enabled) return TRUE;
    item->clicked = true;
    // Decided at the press and kept until the release, so sliding from the picture to the arrow
    // does not change which command is sent.
    item->arrowClicked = item->IsArrowAt(event->x);
    gtk_widget_queue_draw(item->pButton);
    return TRUE;
}

static gboolean LToolbarButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer data)
{
    auto* item = static_cast<LCocoaToolbarItemImpl*>(data);
    if (event->button != 1 || !item->clicked) return TRUE;
    item->clicked = false;
    gtk_widget_queue_draw(widget);
    // While the button is held, GTK sends the release to the widget that was pressed even when the
    // pointer is elsewhere, so the position has to be tested. Coordinates run from 0 up to, but
    // not including, the width and height.
    const bool inside = event->x >= 0 && event->y >= 0 && event->x < gtk_widget_get_allocated_width(widget) &&
                        event->y < gtk_widget_get_allocated_height(widget);
    // Kept as the last use of the item, because the command it sends may run code that rebuilds
    // the toolbar and deletes the item.
    if (inside && item->pOwner) item->pOwner->handleItemClick(*item);
    return TRUE;
}

static gboolean LToolbarButtonCrossing(GtkWidget* widget, GdkEventCrossing* event, gpointer data)
{
    auto* item = static_cast<LCocoaToolbarItemImpl*>(data);
    // While the button is held, leaving clears the pressed look and entering brings it back.
    if (!(event->state & GDK_BUTTON1_MASK)) return FALSE;
    const bool wasClicked = item->clicked;
    if (event->type == GDK_LEAVE_NOTIFY) item->clicked = false;
    if (event->type == GDK_ENTER_NOTIFY && item->enabled) item->clicked = true;
    if (wasClicked != item->clicked) gtk_widget_queue_draw(widget);
    return FALSE;
}

// --- Items ---

LCocoaToolbarItemImpl::LCocoaToolbarItemImpl(LCocoaToolbarImpl& owner, const LToolBar::ToolBarItem& record)
    : pOwner(&owner), pRecord(&record), pImages(new Images)
{
    commandID = record.command;
    darkMode = LDarkThemeIsEnabledGlobal() && owner.pWindow && owner.pWindow->IsDarkThemeEnabled();
    pTool = GTK_WIDGET(gtk_tool_item_new());
    // Turns the floating reference into one the item owns. The widget therefore survives being
    // taken out of the toolbar by showItem and can be put back.
    g_object_ref_sink(pTool);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // An event box has a window of its own, which is what lets this area receive button and
    // crossing events.
    pButton = gtk_event_box_new();
    gtk_widget_set_app_paintable(pButton, TRUE);
    gtk_widget_add_events(pButton, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                       GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(pButton, "draw", G_CALLBACK(LToolbarButtonDraw), this);
    g_signal_connect(pButton, "button-press-event", G_CALLBACK(LToolbarButtonPress), this);
    g_signal_connect(pButton, "button-release-event", G_CALLBACK(LToolbarButtonRelease), this);
    g_signal_connect(pButton, "enter-notify-event", G_CALLBACK(LToolbarButtonCrossing), this);
    g_signal_connect(pButton, "leave-notify-event", G_CALLBACK(LToolbarButtonCrossing), this);
    pLabel = gtk_label_new("");
    PangoAttrList* attributes = pango_attr_list_new();
    // An absolute size is in Pango units of device pixels, so the caption is 11 high whatever the
    // font resolution setting is.
    pango_attr_list_insert(attributes, pango_attr_size_new_absolute(11 * PANGO_SCALE));
    gtk_label_set_attributes(GTK_LABEL(pLabel), attributes);
    pango_attr_list_unref(attributes);
    gtk_label_set_xalign(GTK_LABEL(pLabel), 0.5);
    if (darkMode) {
        GdkRGBA white = {1, 1, 1, 1};
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_widget_override_color(pLabel, GTK_STATE_FLAG_NORMAL, &white);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    gtk_box_pack_start(GTK_BOX(box), pButton, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), pLabel, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(pTool), box);
    g_object_set_data(G_OBJECT(pTool), kLItemKey, this);
    // The sign of the record's image number is dropped: -120 and 120 load the same picture.
    setIconID(record.image < 0 ? -record.image : record.image);
    setItemString(record.text ? record.text : "");
    if (record.tip && *record.tip) gtk_widget_set_tooltip_text(pTool, record.tip);
    gtk_widget_show_all(pTool);
}

LCocoaToolbarItemImpl::~LCocoaToolbarItemImpl()
{
    if (pTool) {
        g_object_set_data(G_OBJECT(pTool), kLItemKey, nullptr);
        // Removes every handler that carries this item as its data. Something else may still hold
        // a reference to the button, and a later signal would then reach a deleted item.
        g_signal_handlers_disconnect_matched(pButton, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        g_object_unref(pTool);
    }
    delete pImages;
}

bool LCocoaToolbarItemImpl::isDropDown() const
{
    return pRecord && LIsDropDownKind(pRecord->kind);
}

bool LCocoaToolbarItemImpl::isDropDownWhole() const
{
    return pRecord && LIsDropDownWholeKind(pRecord->kind);
}

bool LCocoaToolbarItemImpl::isCheck() const
{
    return pRecord && LIsCheckKind(pRecord->kind);
}

int LCocoaToolbarItemImpl::BaseWidth() const
{
    // Least width by layout: the block of 50 plus 8 for whole drop-downs, 49 plus 16 for split
    // ones, and the picture's 32 plus 16 for plain buttons.
    return isDropDownWhole() ? 58 : isDropDown() ? 65 : 48;
}

// A whole drop-down counts as arrow everywhere and a plain button nowhere. For a split one 65 wide
// the arrow part begins at 8 + 36 = 44.
bool LCocoaToolbarItemImpl::IsArrowAt(double x) const
{
    if (isDropDownWhole()) return true;
    if (!isDropDown()) return false;
    return x >= int((width - 49) / 2) + 36;
}

void LCocoaToolbarItemImpl::setItemString(const char* text)
{
    gtk_label_set_text(GTK_LABEL(pLabel), text ? text : "");
    int captionWidth = 0;
    PangoLayout* layout = gtk_widget_create_pango_layout(pLabel, text ? text : "");
    pango_layout_get_pixel_size(layout, &captionWidth, nullptr);
    g_object_unref(layout);
    // The caption gets 8 extra, and a short one cannot make the button narrower than its layout
    // needs. On a plain button a caption of 90 gives 98, and one of 20 gives 48. The result is
    // also the width that IsArrowAt uses.
    width = std::max(double(BaseWidth()), double(captionWidth + 8));
    gtk_widget_set_size_request(pButton, int(width), int(kLItemHeight));
    gtk_widget_set_size_request(pLabel, int(width), int(kLCaptionHeight));
}

void LCocoaToolbarItemImpl::setIconID(int icon)
{
    // 0 means no picture was given, and the current one stays.
    if (icon == 0) return;
    iconID = icon;
    char name[16];
    snprintf(name, sizeof name, "%d", icon);
    if (!pImages->normal.LoadFromResource(name)) return;
    cairo_surface_t* source = pImages->normal.GetSurface();
    if (!source) return;
    const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    // Makes a tinted copy of the normal picture at the same pixel size. The source surface is only
    // read, so both variants start from the untinted picture.
    auto variant = [&](LGuiCocoaImage& target, double r, double g, double b, double a) {
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        // Tinted where the picture is.
        cairo_set_source_rgba(cr, r, g, b, a);
        // ATOP keeps the alpha of what is already drawn, so transparent parts of the picture stay
        // transparent instead of turning into a tinted square.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_paint(cr);
        cairo_destroy(cr);
        target.AdoptSurfaces(copy, nullptr);
    };
    variant(pImages->highlighted, 0, 0, 0, 0.3);
    variant(pImages->disabled, 0.85, 0.85, 0.85, 0.55);
    if (pButton) gtk_widget_queue_draw(pButton);
}

void LCocoaToolbarItemImpl::setEnabled(bool on)
{
    enabled = on;
    // Forgets a press in progress. LToolbarButtonRelease needs clicked, so letting go after the
    // item was disabled sends nothing.
    if (!on) clicked = false;
    gtk_widget_set_sensitive(pButton, on);
    gtk_widget_queue_draw(pButton);
}

// --- The toolbar ---

LCocoaToolbarImpl::LCocoaToolbarImpl(LMacWindow& window, const char* toolbarID) : pWindow(&window)
{
    snprintf(szToolbarID, sizeof szToolbarID, "%s", toolbarID ? toolbarID : "");
    pToolbar = gtk_toolbar_new();
    g_object_ref_sink(pToolbar);
    gtk_toolbar_set_style(GTK_TOOLBAR(pToolbar), GTK_TOOLBAR_ICONS);
    gtk_toolbar_set_show_arrow(GTK_TOOLBAR(pToolbar), TRUE);
    if (window.hView) LAssociatedData::setData(reinterpret_cast<intptr_t>(this), window.hView, kLCocoaToolbarKey);
}

LCocoaToolbarImpl::~LCocoaToolbarImpl()
{
    destroyToolbar();
}

// Keeps the caller's array without copying it. The records must stay alive and in place while the
// toolbar uses them, since the items point into the array too. Nothing appears until createItems
// runs.
void LCocoaToolbarImpl::setItems(const LToolBar::ToolBarItem* records, int count)
{
    // Has to come before nRecords changes, because resetItems walks the old slots by the old
    // count.
    resetItems();
    pRecords = records;
    nRecords = records && count > 0 ? count : 0;
}

void LCocoaToolbarImpl::resetItems()
{
    for (int i = 0; pSlots && i < nRecords; ++i) {
        Slot& slot = pSlots[i];
        // A hidden slot's widget is not in the toolbar, and GTK complains when a widget is removed
        // from a container that does not hold it.
        if (slot.tool && slot.shown && pToolbar) gtk_container_remove(GTK_CONTAINER(pToolbar), slot.tool);
        // The item owns the reference to its widget and gives it back in its destructor. A
        // separator has no item, so the slot's own reference is dropped here instead.
        if (slot.item)
            delete slot.item;
        else if (slot.tool)
            g_object_unref(slot.tool);
    }
    delete[] pSlots;
    pSlots = nullptr;
}

void LCocoaToolbarImpl::destroyToolbar()
{
    resetItems();
    // A second call finds pToolbar null and stops, so the destructor can follow an explicit
    // destroyToolbar.
    if (!pToolbar) return;
    if (GtkWidget* parent = gtk_widget_get_parent(pToolbar)) gtk_container_remove(GTK_CONTAINER(parent), pToolbar);
    // The pointer on the view is cleared only while it still names this toolbar. If another
    // toolbar has been attached since, its entry stays.
    if (pWindow && pWindow->hView &&
        LAssociatedData::getData(pWindow->hView, kLCocoaToolbarKey) == reinterpret_cast<intptr_t>(this))
        LAssociatedData::setData(0, pWindow->hView, kLCocoaToolbarKey);
    g_object_unref(pToolbar);
    pToolbar = nullptr;
}

// Writes up to 260 bytes with the terminator, so out must be at least that large. An index out of
// range gives an empty string. Toolbar "Main" with text "Open" and command 101 gives
// "Main_Open_101".
void LCocoaToolbarImpl::getItemIdentifier(int index, char* out) const
{
    out[0] = 0;
    if (index < 0 || index >= nRecords) return;
    const LToolBar::ToolBarItem& r = pRecords[index];
    snprintf(out, 260, "%s_%s_%d", szToolbarID, r.text ? r.text : "", r.command);
}

void LCocoaToolbarImpl::CreateItem(int index)
{
    const LToolBar::ToolBarItem& r = pRecords[index];
    Slot& slot = pSlots[index];
    // Separators and spacers get a widget but no item, so the lookups by command pass over them.
    if (r.kind == LToolBar::kItemSeparator || r.kind == LToolBar::kItemSpacer) {
        GtkToolItem* separator = gtk_separator_tool_item_new();
        // A spacer is a separator that is not drawn and takes up the free room, which pushes the
        // records after it to the far end.
        if (r.kind == LToolBar::kItemSpacer) {
            gtk_separator_tool_item_set_draw(GTK_SEPARATOR_TOOL_ITEM(separator), FALSE);
            gtk_tool_item_set_expand(separator, TRUE);
        }
        // The slot holds its own reference, which resetItems releases.
        slot.tool = GTK_WIDGET(g_object_ref_sink(separator));
        gtk_widget_show(slot.tool);
        return;
    }
    slot.item = new LCocoaToolbarItemImpl(*this, r);
    slot.tool = slot.item->pTool;
}

// Inserts record index's widget after the shown widgets of the records before it.
void LCocoaToolbarImpl::InsertSlot(int index)
{
    int position = 0;
    // Hidden slots have no place in the toolbar, so they are not counted. With records A, B, C and
    // D and B hidden, D at index 3 goes to position 2.
    for (int i = 0; i < index; ++i) position += pSlots[i].shown ? 1 : 0;
    gtk_toolbar_insert(GTK_TOOLBAR(pToolbar), GTK_TOOL_ITEM(pSlots[index].tool), position);
    pSlots[index].shown = true;
}

void LCocoaToolbarImpl::createItems()
{
    if (!pToolbar || !pRecords || !pWindow || !pWindow->IsWindowValid()) return;
    // The toolbar is put into the view the first time. Later calls find a parent and just rebuild
    // the items.
    if (!gtk_widget_get_parent(pToolbar)) {
        gtk_fixed_put(GTK_FIXED(pWindow->hView), pToolbar, 0, 0);
        double x, y, w, h;
        LViewGetFrame(pWindow->hView, x, y, w, h);
        // The view's width is taken at this moment; -1 leaves the height to what the items ask
        // for.
        gtk_widget_set_size_request(pToolbar, int(w), -1);
        gtk_widget_show(pToolbar);
    }
    // Frees the slots of an earlier call, which the assignment below would otherwise lose.
    resetItems();
    pSlots = new Slot[size_t(nRecords)];
    for (int i = 0; i < nRecords; ++i) {
        CreateItem(i);
        InsertSlot(i);
    }
}

void LCocoaToolbarImpl::showToolbar(bool show)
{
    if (!pToolbar) return;
    gtk_widget_set_visible(pToolbar, show);
    if (pWindow) pWindow->RedrawWindow();
}

// Asks for the toolbar's own visible flag and a parent. The window around it may be hidden and the
// answer is still true.
bool LCocoaToolbarImpl::isToolbarVisible() const
{
    return pToolbar && gtk_widget_get_parent(pToolbar) && gtk_widget_get_visible(pToolbar);
}

// With a command used by several records the first one is found, whether or not it is shown at the
// moment.
LCocoaToolbarItemImpl* LCocoaToolbarImpl::FindItem(int command) const
{
    for (int i = 0; pSlots && i < nRecords; ++i)
        if (pSlots[i].item && pSlots[i].item->commandID == command) return pSlots[i].item;
    return nullptr;
}

// Gives the widget while it is in the toolbar, so a hidden item yields null. ItemAt also returns
// hidden items and is null for separators.
GtkWidget* LCocoaToolbarImpl::ToolItemAt(int index) const
{
    return pSlots && index >= 0 && index < nRecords && pSlots[index].shown ? pSlots[index].tool : nullptr;
}

LCocoaToolbarItemImpl* LCocoaToolbarImpl::ItemAt(int index) const
{
    return pSlots && index >= 0 && index < nRecords ? pSlots[index].item : nullptr;
}

void LCocoaToolbarImpl::enableItem(int command, bool enable)
{
    if (LCocoaToolbarItemImpl* item = FindItem(command)) item->setEnabled(enable);
}

bool LCocoaToolbarImpl::isItemEnabled(int command) const
{
    LCocoaToolbarItemImpl* item = FindItem(command);
    return item && item->enabled;
}

void LCocoaToolbarImpl::showItem(int command, bool visible)
{
    for (int i = 0; pSlots && i < nRecords; ++i) {
        Slot& slot = pSlots[i];
        // Slots already in the wanted state are passed over. This also keeps a widget from being
        // inserted twice or removed while it is out.
        if (!slot.item || slot.item->commandID != command || slot.shown == visible) continue;
        if (visible) {
            InsertSlot(i);
        } else {
            // The toolbar's reference goes, but the item's own keeps the widget alive for the next
            // InsertSlot.
            gtk_container_remove(GTK_CONTAINER(pToolbar), slot.tool);
            slot.shown = false;
        }
        return;
    }
}

bool LCocoaToolbarImpl::isItemVisible(int command) const
{
    for (int i = 0; pSlots && i < nRecords; ++i)
        if (pSlots[i].item && pSlots[i].item->commandID == command) return pSlots[i].shown;
    return false;
}

void LCocoaToolbarImpl::setItemLabel(int command, const char* label)
{
    if (LCocoaToolbarItemImpl* item = FindItem(command)) item->setItemString(label);
}

void LCocoaToolbarImpl::setItemTooltip(int command, const char* tooltip)
{
    if (LCocoaToolbarItemImpl* item = FindItem(command))
        gtk_widget_set_tooltip_text(item->pTool, tooltip && *tooltip ? tooltip : nullptr);
}

void LCocoaToolbarImpl::setItemIcon(int command, int icon)
{
    if (LCocoaToolbarItemImpl* item = FindItem(command)) item->setIconID(icon);
}

void LCocoaToolbarImpl::selectItem(int command, bool selected)
{
    LCocoaToolbarItemImpl* chosen = FindItem(command);
    if (!chosen) return;
    const int kind = chosen->pRecord->kind;
    // These kinds behave like a group of choices. Selecting one clears the others, while an item
    // of another kind changes by itself.
    const bool selectable = kind == 7 || kind == 8 || kind == 9 || kind == 14;
    // The toolbar keeps one selectable item selected.
    if (selectable && selected)
        for (int i = 0; i < nRecords; ++i) {
            // pSlots needs no test here, since FindItem could not have found chosen without it.
            LCocoaToolbarItemImpl* other = pSlots[i].item;
            if (!other || other == chosen) continue;
            const int k = other->pRecord->kind;
            if ((k == 7 || k == 8 || k == 9 || k == 14) && other->selected) {
                other->selected = false;
                gtk_widget_queue_draw(other->pButton);
            }
        }
    // Deselecting reaches this line without touching other items, so a group can end up with none
    // selected.
    chosen->selected = selected;
    gtk_widget_queue_draw(chosen->pButton);
}

bool LCocoaToolbarImpl::isItemSelected(int command) const
{
    LCocoaToolbarItemImpl* item = FindItem(command);
    return item && item->selected;
}

void LCocoaToolbarImpl::setDropDownCommand(int command, int dropDownCommand)
{
    if (LCocoaToolbarItemImpl* item = FindItem(command)) item->dropDownCommand = dropDownCommand;
}

void LCocoaToolbarImpl::handleItemClick(LCocoaToolbarItemImpl& item)
{
    if (!pWindow || !pWindow->IsWindowValid() || !item.enabled) return;
    if (pWindow->hView) gtk_widget_grab_focus(pWindow->hView);
    // An item with command 100 and drop-down command 200 sends 200 for a press on the arrow and
    // 100 for one on the picture. Whole drop-downs count every press as an arrow press, so they
    // send the drop-down command.
    const int command = item.isDropDown() && item.arrowClicked ? item.dropDownCommand : item.commandID;
    pWindow->Command(command, 0);
}

// --- The window's toolbar ---

static LCocoaToolbarImpl* LToolBarOfView(GtkWidget* view)
{
    LWindow* window = view ? LCocoaWindow::GetThisProperty(view) : nullptr;
    return window && window->hView
               ? reinterpret_cast<LCocoaToolbarImpl*>(LAssociatedData::getData(window->hView, kLCocoaToolbarKey))
               : nullptr;
}

// Height in pixels, or 0 when the view has no toolbar or it is not visible. GTK measures in
// points, so a natural height of 60 at scale 2 gives 120.
int LToolBarGetHeight(GtkWidget* view)
{
    LCocoaToolbarImpl* toolbar = LToolBarOfView(view);
    if (!toolbar || !toolbar->isToolbarVisible()) return 0;
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(toolbar->pToolbar, &minimum, &natural);
    return int(natural * LMacWindow::GetBackingScaleFactor(view));
}

int LToolBar::GetToolBarHeight(GtkWidget* view)
{
    return LToolBarGetHeight(view);
}

void LToolBarToggle(GtkWidget* view)
{
    if (LCocoaToolbarImpl* toolbar = LToolBarOfView(view)) toolbar->showToolbar(!toolbar->isToolbarVisible());
}

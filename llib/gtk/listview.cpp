/*
 * Implements a flat, multi-column list on a GTK tree view, with window-level calls that find a
 * list by its id. The view handles drawing, hovering and bounds, while its manager owns rows,
 * columns, sorting, editing and drags. AddList builds the view and LVInit then gives it a manager;
 * until that happens, the calls that need a manager do nothing or return a default. Row changes go
 * into the node tree, followed by a reload or cell refresh that tries to keep the selection. A
 * column index counts definitions, a view column counts positions on screen, and identifiers link
 * the two.
 */
#include "llib/gtk/listview.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "llib/gen/darktheme.h"
#include "llib/gen/settings.h"
#include "llib/gtk/listsorter.h"
#include "llib/gtk/paintcontrolscrollview.h"
#include "llib/gui/graphicspath.h"
#include "windowimpl.h"

const char* const kLVCheckboxColumnID = "LV_CHECKBOX_COLUMN";

// One set of drag state serves all lists, so a single row drag can be current at a time. dragBegan
// fills it in and DragSessionFinished clears it.
LListViewDragHandler* LListViewDragHandler::pCurrentHandler = nullptr;
bool LListViewDragHandler::dragSession = false;
LCocoaOutlineViewImpl* LListViewDragHandler::draggedListview = nullptr;
GdkDragContext* LListViewDragHandler::currentDrag = nullptr;

void LListViewDragHandler::DragSessionFinished()
{
    // A handler that does not own the current drag must leave the shared state alone, otherwise it
    // would end another list's session. This also makes a second call after the end harmless.
    if (pCurrentHandler != this) return;
    // The source has to hear of the drag while currentDrag still holds it; the lines below clear
    // that pointer.
    if (pDragSource) pDragSource->ForgetDrag(currentDrag);
    pCurrentHandler = nullptr;
    dragSession = false;
    draggedListview = nullptr;
    currentDrag = nullptr;
}

// --- Row model ---

LCocoaListViewRowModel::~LCocoaListViewRowModel()
{
    // The row owns its cells, so pointers obtained from itemForColumn are dead once the row is
    // gone.
    for (auto& entry : dictItems) delete entry.second;
}

LCocoaOutlineViewItemModel* LCocoaListViewRowModel::itemForColumn(const char* columnId)
{
    // Looking a cell up never adds one. An unknown or null column gives null, which callers read
    // as "no cell yet".
    if (!columnId) return nullptr;
    auto it = dictItems.find(columnId);
    return it == dictItems.end() ? nullptr : it->second;
}

LCocoaOutlineViewItemModel* LCocoaListViewRowModel::itemForColumnCreating(const char* columnId)
{
    // An existing cell is returned unchanged, so repeated calls for one column keep its text, data
    // and images.
    if (LCocoaOutlineViewItemModel* item = itemForColumn(columnId)) return item;
    LCocoaOutlineViewItemModel* item = new LCocoaOutlineViewItemModel;
    // Only the first cell made in a row may show an image.
    item->canShowImage = dictItems.empty();
    // The insertion has to follow the canShowImage test above, because a map that already held
    // this cell would no longer be empty and the first cell would lose its right to an image.
    dictItems[columnId] = item;
    return item;
}

// --- The view ---

LCocoaListViewImpl::LCocoaListViewImpl(GtkWidget* treeView, LWindow* window) : LCocoaOutlineViewImpl(treeView, window)
{
    // Connecting after the default handler lets the tree view paint its rows first, so OnDrawAfter
    // puts the default text and the picture on top of them.
    g_signal_connect_after(treeView, "draw", G_CALLBACK(OnDrawAfter), this);
}

LCocoaListViewImpl* LCocoaListViewImpl::Create(LWindow* window)
{
    GtkWidget* treeView = gtk_tree_view_new();
    return new LCocoaListViewImpl(treeView, window);
}

LCocoaListViewImpl::~LCocoaListViewImpl()
{
    // After viewDestroying the manager is already null and this block is skipped, so the manager
    // is deleted once whichever way the view ends.
    if (manager) {
        // The manager is marked invalid for asynchronous work before it is deleted, in the same
        // order as in setManager and viewDestroying.
        manager->setAsyncValid(false);
        delete manager;
        manager = nullptr;
    }
    if (backgroundImage) cairo_surface_destroy(backgroundImage);
    pHoverHandler = nullptr;
}

void LCocoaListViewImpl::viewDestroying()
{
    // The hover signals carry this object as their data, so they are disconnected here while the
    // widget can still be reached. The destructor merely clears the handler pointer and does not
    // touch the widget.
    setMouseHoverHandler(nullptr);
    if (!manager) return;
    manager->setAsyncValid(false);
    // The field is cleared and the wiring removed before the delete, so nothing reached through
    // the view during the manager's destruction finds a half-destroyed manager.
    LCocoaListViewManager* old = manager;
    manager = nullptr;
    setManagerWiring(nullptr);
    delete old;
}

void LCocoaListViewImpl::setDefaultSettingsAndFlags(uint64_t flags)
{
    // Each setting occupies one byte of the packed value and counts as on when that byte is not
    // zero. For example, 0x01000001 has bytes 0 and 3 set, which makes the header sortable and the
    // list editable. AddList packs the value in the same byte order, so the two must change
    // together.
    auto flag = [flags](int byte) { return ((flags >> (8 * byte)) & 0xFF) != 0; };
    sortableHeader = flag(0);
    editable = flag(3);
    singleRowSelection = flag(4);
    // The flag is stored the other way round: a set byte 5 forbids an empty selection.
    allowsEmptySelection = !flag(5);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(widget()));
    // Browse mode keeps one row selected, whereas single mode lets the user clear the selection.
    // With multiple selection, allowsEmptySelection has no effect on the mode chosen here.
    if (singleRowSelection)
        gtk_tree_selection_set_mode(selection, allowsEmptySelection ? GTK_SELECTION_SINGLE : GTK_SELECTION_BROWSE);
    else
        gtk_tree_selection_set_mode(selection, GTK_SELECTION_MULTIPLE);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(widget()), TRUE);
    gtk_tree_view_set_headers_clickable(GTK_TREE_VIEW(widget()), TRUE);
}

void LCocoaListViewImpl::setManager(LCocoaListViewManager* newManager)
{
    // Setting the manager that is already in place must stop here, or the code below would delete
    // the object it has just stored.
    if (newManager == manager) return;
    LCocoaListViewManager* old = manager;
    manager = newManager;
    if (old) old->setAsyncValid(false);
    // Without a successor the wiring is taken down before the old manager is deleted. With one,
    // the wiring is set again after the delete, so the view ends up connected to the new manager.
    // The view owns whatever manager it is given.
    if (!newManager) setManagerWiring(nullptr);
    delete old;
    if (newManager) setManagerWiring(newManager);
}

void LCocoaListViewImpl::setDefaultText(const char* text)
{
    // Null and an empty string are recorded differently, but OnDrawAfter draws nothing for either
    // of them.
    hasDefaultText = text != nullptr;
    defaultText = text ? text : "";
    setNeedsDisplay();
}

void LCocoaListViewImpl::editItem(int row, int viewColumn)
{
    // viewColumn is a position on screen, not a definition index, so a column placed in front
    // shifts it. Requests outside the rows or columns are dropped without an error.
    if (!manager || row < 0 || row >= manager->rowCount() || viewColumn < 0 || viewColumn >= columnCount()) return;
    editCell(row, viewColumn);
}

void LCocoaListViewImpl::setColumnEditable(int viewColumn, bool on)
{
    // This also takes a screen position, and the setting stays with the column object when the
    // column is later moved.
    if (viewColumn < 0 || viewColumn >= columnCount()) return;
    tableColumns[size_t(viewColumn)]->editable = on;
    setNeedsDisplay();
}

void LCocoaListViewImpl::textFieldReceivedFocus()
{
    if (manager) manager->textFieldReceivedFocus();
}

void LCocoaListViewImpl::becameFirstResponder()
{
    // The base class handles the focus change first; the command that tells the window about it
    // comes afterwards.
    LCocoaOutlineViewImpl::becameFirstResponder();
    LCocoaViewCategory::sendCommandWithKey(widget(), "keyCmdTextFocusSet", pWindow);
}

bool LCocoaListViewImpl::rightMouseDown(GdkEventButton*)
{
    // An open edit field gives up the focus before the command goes out, so the receiver does not
    // run in the middle of an edit.
    LCocoaViewCategory::loseEditControlFocus(widget());
    // A command taken here replaces the platform's own right-click handling.
    return LCocoaViewCategory::sendCommandWithKey(widget(), "keyCmdCtrlRightClick", pWindow);
}

gboolean LCocoaListViewImpl::OnDrawAfter(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    LCocoaListViewImpl* self = static_cast<LCocoaListViewImpl*>(data);
    GdkRectangle visible;
    // The rectangle's x and y are tree coordinates that change with scrolling, so the code below
    // uses just its width and height and takes the origin from the bin window.
    gtk_tree_view_get_visible_rect(GTK_TREE_VIEW(widget), &visible);
    int binX = 0, binY = 0;
    // The bin window holds the rows and starts below the header, so its offset keeps the text and
    // the picture clear of the column titles.
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(widget), 0, 0, &binX, &binY);
    // The default text stands in for rows, so it appears just when a manager exists and has none.
    // Before LVInit the list stays blank even if a text has been set.
    if (self->manager && self->manager->rowCount() == 0 && self->hasDefaultText && !self->defaultText.empty()) {
        cairo_save(cr);
        PangoLayout* layout = gtk_widget_create_pango_layout(widget, self->defaultText.c_str());
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, "Sans");
        pango_font_description_set_size(font, int((LOutlineCellFontSize() + 1) * PANGO_SCALE));
        pango_layout_set_font_description(layout, font);
        // The layout keeps its own copy of the description, so this one can be freed at once.
        pango_font_description_free(font);
        // Pango measures in its own units, hence the factor. Setting a width is also what gives
        // centring and wrapping something to work against.
        pango_layout_set_width(layout, visible.width * PANGO_SCALE);
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // Both the global dark theme and the window's own setting must be on. The text is then
        // light grey, about 0.8, and otherwise dark grey, about 0.33.
        bool dark = LDarkThemeIsEnabledGlobal() && self->pWindow && self->pWindow->IsDarkThemeOn();
        double grey = dark ? 205.0 / 255.0 : 1.0 / 3.0;
        cairo_set_source_rgb(cr, grey, grey, grey);
        // Clipping starts 20 units below the top of the rows, the same point where the text
        // begins. The save and restore around it keep the clip from affecting the picture drawn
        // afterwards.
        cairo_rectangle(cr, binX, binY + 20, visible.width, visible.height);
        LPaintNoteClip();
        cairo_clip(cr);
        cairo_move_to(cr, binX, binY + 20);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        cairo_restore(cr);
    }
    if (self->backgroundImage) {
        // Bottom-right of the visible area, translucent, above the rows.
        int w = cairo_image_surface_get_width(self->backgroundImage);
        int h = cairo_image_surface_get_height(self->backgroundImage);
        // With a visible area of 400 by 300, a 24-unit header, no horizontal offset and a picture
        // of 100 by 50, the picture lands at x = 300 and y = 24 + 300 - 50 = 274.
        double x = binX + visible.width - w;
        double y = binY + visible.height - h;
        cairo_save(cr);
        cairo_set_source_surface(cr, self->backgroundImage, x, y);
        cairo_paint_with_alpha(cr, 0.6);
        cairo_restore(cr);
    }
    // Returning FALSE lets any other draw handlers run as well.
    return FALSE;
}

void LCocoaListViewImpl::setBackgroundImage(cairo_surface_t* image)
{
    // The new image is referenced before the old one is released, so passing the image already in
    // use cannot destroy it in between. The view holds its own reference and the caller keeps
    // theirs. Null removes the picture.
    if (image) cairo_surface_reference(image);
    if (backgroundImage) cairo_surface_destroy(backgroundImage);
    backgroundImage = image;
    setNeedsDisplay();
}

void LCocoaListViewImpl::setMouseHoverHandler(LListViewMouseHoverHandler* handler)
{
    // The callbacks read this pointer on each event, so one handler can replace another without
    // reconnecting any signals.
    pHoverHandler = handler;
    GtkWidget* view = widget();
    // trackingArea records whether the three signals are connected. Without that test, setting a
    // second handler would connect them again and each movement would be reported twice.
    if (handler && !trackingArea) {
        gtk_widget_add_events(view, GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
        motionHandler = g_signal_connect(view, "motion-notify-event", G_CALLBACK(OnMotion), this);
        enterHandler = g_signal_connect(view, "enter-notify-event", G_CALLBACK(OnCrossing), this);
        leaveHandler = g_signal_connect(view, "leave-notify-event", G_CALLBACK(OnCrossing), this);
        trackingArea = true;
    } else if (!handler && trackingArea) {
        g_signal_handler_disconnect(view, motionHandler);
        g_signal_handler_disconnect(view, enterHandler);
        g_signal_handler_disconnect(view, leaveHandler);
        // The ids are reset because they mean nothing after the disconnect; a later handler gets
        // new ones.
        motionHandler = enterHandler = leaveHandler = 0;
        trackingArea = false;
    }
}

// Turns a point in bin window coordinates into a row and a view column and reports it. A point
// below the last row or otherwise off the cells is reported as EvHoverNone, so the handler can
// drop its highlight.
void LCocoaListViewImpl::hoverAt(double x, double y)
{
    if (!pHoverHandler) return;
    GtkTreePath* path = nullptr;
    GtkTreeViewColumn* column = nullptr;
    if (!gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(widget()), int(x), int(y), &path, &column, nullptr, nullptr)) {
        pHoverHandler->EvHoverNone();
        return;
    }
    GtkTreeIter iter;
    NSTreeNode* node = nullptr;
    if (gtk_tree_model_get_iter(GTK_TREE_MODEL(store), &iter, path)) {
        gtk_tree_model_get(GTK_TREE_MODEL(store), &iter, 0, &node, -1);
        // gtk_tree_model_get hands out a reference, which is given back here. Afterwards the
        // pointer serves only to look up the row number.
        if (node) node->release();
    }
    gtk_tree_path_free(path);
    int row = rowForViewItem(node);
    // The value stays -1 when no column object matches. The number reported is a screen position,
    // so a handler that thinks in definition indexes has to convert it.
    int viewColumn = -1;
    for (int i = 0; i < columnCount(); ++i)
        if (tableColumns[size_t(i)]->column == column) viewColumn = i;
    // The handler gets pixels while GTK events use points. With a scale of 2, x = 10.6 becomes 21,
    // since the fraction is cut off.
    double scale = backingScaleFactor();
    LPoint pos;
    pos.x = int(x * scale);
    pos.y = int(y * scale);
    pHoverHandler->EvHover(row, viewColumn, pos);
}

gboolean LCocoaListViewImpl::OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data)
{
    LCocoaListViewImpl* self = static_cast<LCocoaListViewImpl*>(data);
    // The header and the rows have separate windows. Coordinates from another window would point
    // at the wrong row, so movement there counts as being over no row.
    if (event->window != gtk_tree_view_get_bin_window(GTK_TREE_VIEW(widget))) {
        if (self->pHoverHandler) self->pHoverHandler->EvHoverNone();
        return FALSE;
    }
    self->hoverAt(event->x, event->y);
    return FALSE;
}

gboolean LCocoaListViewImpl::OnCrossing(GtkWidget* widget, GdkEventCrossing* event, gpointer data)
{
    LCocoaListViewImpl* self = static_cast<LCocoaListViewImpl*>(data);
    if (!self->pHoverHandler) return FALSE;
    // Leaving gets a call of its own, EvHoverExit, distinct from EvHoverNone, which means the
    // pointer is there but over no cell.
    if (event->type == GDK_LEAVE_NOTIFY)
        self->pHoverHandler->EvHoverExit();
    else if (event->window == gtk_tree_view_get_bin_window(GTK_TREE_VIEW(widget)))
        self->hoverAt(event->x, event->y);
    else
        self->pHoverHandler->EvHoverNone();
    return FALSE;
}

static RECT LListRectToPixels(const GdkRectangle& r, double scale)
{
    RECT out;
    // The edges are rounded rather than the size, so neighbouring rectangles meet without gap or
    // overlap. At scale 1.5 a row at y = 1 with height 21 runs from 2 to 33, and the next row, at
    // y = 22, starts at 33.
    out.left = int(std::lround(r.x * scale));
    out.top = int(std::lround(r.y * scale));
    out.right = int(std::lround((r.x + r.width) * scale));
    out.bottom = int(std::lround((r.y + r.height) * scale));
    return out;
}

RECT LCocoaListViewImpl::getRowBounds(int row) const
{
    GdkRectangle r;
    // A row that cannot be located gives a default RECT, so callers get no separate error result.
    if (row < 0 || !rectOfRow(row, r)) return RECT();
    return LListRectToPixels(r, backingScaleFactor());
}

RECT LCocoaListViewImpl::getCellBounds(int row, int viewColumn) const
{
    GdkRectangle r;
    // viewColumn is a screen position here as well. As in getRowBounds, a failed lookup gives a
    // default RECT.
    if (row < 0 || !rectOfCell(row, viewColumn, r)) return RECT();
    return LListRectToPixels(r, backingScaleFactor());
}

// --- The manager ---

// The identifier "title_n" of a column definition: the stem must be the whole title, so a title
// that begins another one does not pick the other's column.
static bool LListIdentifierHasTitle(const std::string& identifier, const char* title)
{
    // For the title "Name", "Name_0" matches. "Name_Type_1" does not, because a letter follows the
    // underscore. The minimum of n + 2 leaves room for the underscore and at least one digit.
    size_t n = std::strlen(title);
    if (identifier.size() < n + 2 || identifier.compare(0, n, title) != 0 || identifier[n] != '_') return false;
    for (size_t i = n + 1; i < identifier.size(); ++i)
        if (!g_ascii_isdigit(identifier[i])) return false;
    return true;
}

static double LListCharWidthPoints(LWindow* window)
{
    // Without a window, 8 points per character is assumed. Otherwise the window manager's value
    // takes precedence over the window's own.
    if (!window) return 8;
    if (window->pWindowManager) return window->pWindowManager->charWidthPoints();
    return window->fCharWidthPoints;
}

LCocoaListViewManager::LCocoaListViewManager(LCocoaListViewImpl* view, const LVColDynamicGlobal* columns,
                                             const char* settingsName, LWindow* window)
    : LCocoaOutlineViewManager(view, window), listView(view)
{
    view->setManagerWiring(nullptr);
    view->setManagerWiring(this);
    pEditHandler = nullptr;
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view->widget()), TRUE);
    double charWidth = LListCharWidthPoints(window);
    // The definitions end at the first entry with a null title. A null array is accepted and gives
    // a list without columns.
    for (int i = 0; columns && columns[i].title; ++i) {
        const LVColDynamicGlobal& def = columns[i];
        char identifier[300];
        // The index makes identifiers unique even when two titles are equal. This form is also
        // what LListIdentifierHasTitle parses, so the two have to stay in step.
        g_snprintf(identifier, sizeof identifier, "%s_%d", def.title, i);
        if (i == 0) nszColumn0ID = identifier;
        LOutlineTableColumn* column = view->addTableColumn(identifier);
        // The alignment is kept by identifier as well as on the column itself.
        dictAlign[identifier] = unsigned(def.alignment);
        column->alignment = unsigned(def.alignment);
        column->title = def.title;
        gtk_tree_view_column_set_title(column->column, def.title);
        // An alignment of 1 puts the title at the right, 2 centres it, and other values put it at
        // the left.
        gtk_tree_view_column_set_alignment(column->column,
                                           def.alignment == 1 ? 1.0f : (def.alignment == 2 ? 0.5f : 0.0f));
        // Definition widths count characters. A width of 20 with 8-point characters gives a
        // minimum of 160 points.
        column->minWidth = def.width * charWidth;
        column->width = column->minWidth;
        if (settingsName) {
            char key[32];
            g_snprintf(key, sizeof key, "ColumnWidth%d", i + 1);
            // The keys count from 1, so the first definition reads ColumnWidth1. A missing setting
            // falls back to the minimum width.
            column->width = LUserSettingGet<double>(settingsName, key, column->minWidth);
        }
        column->resizable = true;
        column->autoresizing = def.dynamic;
        column->sortDescriptorPrototype = sortDescriptorForColumn(identifier, true);
        // A new list starts out sorted by its first column, ascending.
        if (i == 0) arrSortDesc.assign(1, column->sortDescriptorPrototype);
        // Editing applies to the first column alone at this stage, and only if the view was
        // created editable. setColumnEditable can change it later, column by column.
        column->editable = view->editable && i == 0;
        view->installCellRenderers(*column, false, true);
        view->applyColumnWidth(*column);
        if (GtkWidget* button = gtk_tree_view_column_get_button(column->column))
            g_signal_connect(button, "button-press-event", G_CALLBACK(OnHeaderPress), this);
        // The position in this array is the column index used throughout the manager. It follows
        // the definitions and does not change when columns are moved on screen.
        arrColumnIDs.push_back(identifier);
    }
    // One store is shared by the drop-down cells of this list. It is refilled each time one of
    // them opens.
    dropDownItems = gtk_list_store_new(1, G_TYPE_STRING);
}

LCocoaListViewManager::~LCocoaListViewManager()
{
    // The shared drag state would otherwise go on pointing at this list after it is gone.
    if (LListViewDragHandler::draggedListview == outlineView && pDragHandler) pDragHandler->DragSessionFinished();
    if (dropDownItems) g_object_unref(dropDownItems);
}

static double LListDocumentWidth(LCocoaListViewImpl* view)
{
    int width = gtk_widget_get_allocated_width(view->widget());
    // Before the widget is realized its allocation is no use for layout, so the width of the
    // surrounding scroll view is used instead.
    if (width > 1 && gtk_widget_get_realized(view->widget())) return width;
    double x, y, w, h;
    LViewGetFrame(view->scrollView, x, y, w, h);
    return w;
}

// Applies the minimum widths and divides the space left over among the dynamic columns. With a
// document width of 600, one fixed column of 100 and two dynamic ones, the fixed total is 20 + 100
// + 12 = 132, and each dynamic column gets (600 - 132) / 2 - 12 = 222.
void LCocoaListViewManager::adjustColumns(const LVColDynamicGlobal* columns)
{
    double fixedTotal = 20;
    int dynamicCount = 0;
    std::vector<LOutlineTableColumn*> dynamicColumns;
    for (int i = 0; columns && columns[i].title; ++i) {
        const LVColDynamicGlobal& def = columns[i];
        LOutlineTableColumn* column = nullptr;
        // Columns are matched by title rather than by position, so the definitions passed here may
        // be in another order than on screen. One without a matching column is skipped.
        for (LOutlineTableColumn* c : listView->tableColumns)
            if (LListIdentifierHasTitle(c->identifier, def.title)) {
                column = c;
                break;
            }
        if (!column) continue;
        // A definition width of 20 gives 148 here: 8 points for each character, less the 12
        // allowed per column for spacing.
        column->minWidth = def.width * 8.0 - 12;
        if (def.dynamic) {
            ++dynamicCount;
            dynamicColumns.push_back(column);
        } else {
            fixedTotal += std::max(column->width, column->minWidth) + 12;
        }
        listView->applyColumnWidth(*column);
    }
    if (dynamicCount > 0) {
        double share = (LListDocumentWidth(listView) - fixedTotal) / dynamicCount - 12;
        for (LOutlineTableColumn* column : dynamicColumns) {
            // In a narrow list the share can fall below the minimum or even turn negative; the
            // minimum then wins and the columns may be wider than the list together.
            column->width = std::max(column->minWidth, share);
            listView->applyColumnWidth(*column);
        }
    }
    reloadAndRestoreSelections();
}

LCocoaListViewRowModel* LCocoaListViewManager::createRow()
{
    return new LCocoaListViewRowModel;
}

LCocoaListViewRowModel* LCocoaListViewManager::rowAtIndex(int row) const
{
    NSTreeNode* node = treeNodeOfRow(row, nullptr);
    // The cast gives null for a row object of another type, so callers have one null test for both
    // a missing row and a foreign one.
    return node ? dynamic_cast<LCocoaListViewRowModel*>(node->representedObject()) : nullptr;
}

// The common end of the addRow overloads. It appends one row at the end of the list and returns
// its index.
int LCocoaListViewManager::addRowCommon(const char* const* texts, int textCount, int image, bool withData, uint64_t data)
{
    LCocoaListViewRowModel* row = createRow();
    // Surplus texts are ignored, and columns without a text get no cell until something creates
    // one.
    int n = std::min(textCount, columnCount());
    for (int i = 0; i < n; ++i) {
        LCocoaOutlineViewItemModel* item = row->itemForColumnCreating(arrColumnIDs[size_t(i)].c_str());
        // A null text still creates a cell, marked as having no text, which differs from a cell
        // with an empty one.
        item->hasText = texts[i] != nullptr;
        item->text = texts[i] ? texts[i] : "";
        // The data goes into each cell made here, so it can be read back through any of those
        // columns. Without data the cells keep their initial value.
        if (withData) item->data = data;
    }
    // An image of -1 means none. A number outside the loaded images is ignored in the same way,
    // and the row is added regardless.
    if (image >= 0 && image < imageCount()) setImageForRow(row, 0, image, false);
    assignRow(row, "", -1);
    // The reload is queued rather than done here. Code that needs the widget to show the row at
    // once has to force it, as LVSetCurSel does.
    queueReloadAndRestoreSelections(nullptr);
    return rowCount() - 1;
}

// The overloads accept parent, child and expansion arguments, but the list is flat: these have no
// effect and the row goes to the end.
int LCocoaListViewManager::addRow(const char* const* texts, int textCount, NSTreeNode*, bool, bool)
{
    return addRowCommon(texts, textCount, -1, false, 0);
}

int LCocoaListViewManager::addRow(const char* const* texts, int textCount, NSTreeNode*, bool, bool, int image, int)
{
    return addRowCommon(texts, textCount, image, false, 0);
}

// This form and the next carry data for the cells; the ones above leave it unset.
int LCocoaListViewManager::addRow(const char* const* texts, int textCount, const char*, bool, bool, int image, int,
                                  uint64_t data)
{
    return addRowCommon(texts, textCount, image, true, data);
}

int LCocoaListViewManager::addRow(const char* const* texts, int textCount, int, bool, bool, int image, int,
                                  uint64_t data)
{
    return addRowCommon(texts, textCount, image, true, data);
}

// The single text is passed on as an array of one, so just the first column gets a cell.
int LCocoaListViewManager::addRow(const char* text, NSTreeNode* parent, bool children, bool expanded)
{
    return addRow(&text, 1, parent, children, expanded);
}

int LCocoaListViewManager::addRow(const char* text, NSTreeNode* parent, bool children, bool expanded, int image,
                                  int alternate)
{
    return addRow(&text, 1, parent, children, expanded, image, alternate);
}

int LCocoaListViewManager::addRow(const char* text, const char* parentText, bool children, bool expanded, int image,
                                  int alternate, uint64_t data)
{
    return addRow(&text, 1, parentText, children, expanded, image, alternate, data);
}

int LCocoaListViewManager::addRow(const char* text, int parentIndex, bool children, bool expanded, int image,
                                  int alternate, uint64_t data)
{
    return addRow(&text, 1, parentIndex, children, expanded, image, alternate, data);
}

int LCocoaListViewManager::insertRow(const char* text, int index, bool, bool, int image, int, uint64_t data)
{
    // An index outside the existing rows appends instead. With 3 rows, index 3 or -1 adds a row at
    // the end and returns 3, so callers must use the returned index rather than the one they
    // passed.
    if (index < 0 || index >= rowCount()) return addRowCommon(&text, 1, image, true, data);
    LCocoaListViewRowModel* row = createRow();
    if (columnCount() > 0) {
        LCocoaOutlineViewItemModel* item = row->itemForColumnCreating(arrColumnIDs[0].c_str());
        item->hasText = text != nullptr;
        item->text = text ? text : "";
        item->data = data;
    }
    if (image >= 0 && image < imageCount()) setImageForRow(row, 0, image, false);
    std::vector<NSTreeNode*> nodes;
    // The selected nodes are collected before the insertion, because the rows below it then change
    // their numbers. Nodes identify rows regardless of position. If a reload is already queued,
    // none are collected and null is passed.
    bool capture = !bReloadQueued;
    if (capture) nodes = selectedNodes();
    NSTreeNode* node = NSTreeNode::treeNodeWithRepresentedObject(row);
    rootNode->insertChild(node, index);
    // The tree holds the node after the insertion, so the reference from its creation is given up.
    node->release();
    queueReloadAndRestoreSelections(capture ? &nodes : nullptr);
    // selectedNodes returns retained nodes, so they are released here. If nothing was captured the
    // vector is empty and this does nothing.
    releaseNodes(nodes);
    return index;
}

void LCocoaListViewManager::setItemText(const char* text, int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (!model) return;
    // The data of the first column stands for the whole row. The cell takes it over, so a lookup
    // by data works in this column too, and a value that setItemData had given this cell is
    // replaced.
    LCocoaOutlineViewItemModel* first = model->itemForColumn(nszColumn0ID.c_str());
    uint64_t data = first ? first->data : 0;
    LCocoaOutlineViewItemModel* item = model->itemForColumnCreating(arrColumnIDs[size_t(column)].c_str());
    item->hasText = text != nullptr;
    item->text = text ? text : "";
    item->data = data;
    // Just this cell is refreshed, which keeps an edit in progress and avoids a full reload.
    reloadCellPreservingFocusAtRow(row, column);
}

void LCocoaListViewManager::getItemText(char* buffer, int row, int column) const
{
    if (!buffer) return;
    // The buffer is emptied first, so each early return leaves a valid empty string.
    buffer[0] = 0;
    if (row < 0 || column < 0 || column >= columnCount()) return;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    const char* text = model ? model->getColumnText(arrColumnIDs[size_t(column)].c_str()) : nullptr;
    if (!text) return;
    // The buffer must hold 260 bytes: at most 259 bytes of text and the terminator. Longer text is
    // cut; getItemLongText passes on the whole text.
    size_t n = std::min<size_t>(std::strlen(text), 259);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

void LCocoaListViewManager::getItemLongText(LStringLongTemplate<char>& out, int row, int column) const
{
    LCocoaListViewRowModel* model = row >= 0 && column >= 0 && column < columnCount() ? rowAtIndex(row) : nullptr;
    const char* text = model ? model->getColumnText(arrColumnIDs[size_t(column)].c_str()) : nullptr;
    out = text ? text : "";
}

// Changes the model without refreshing the screen, so it can be used on a row that is not in the
// tree yet. setItemImage is the variant for visible rows.
void LCocoaListViewManager::setImageForRow(LCocoaListViewRowModel* row, int column, int image, bool alternate)
{
    if (!row || image < 0 || image >= imageCount() || column < 0 || column >= columnCount()) return;
    LCocoaOutlineViewItemModel* item = row->itemForColumnCreating(arrColumnIDs[size_t(column)].c_str());
    if (alternate)
        item->setSelectedImage(arrImages[size_t(image)]);
    else
        item->setImage(arrImages[size_t(image)]);
    // A cell other than the row's first starts without the right to show an image, so giving it
    // one has to grant that right as well.
    item->canShowImage = true;
}

void LCocoaListViewManager::setItemImage(int image, int row, int column, bool alternate)
{
    if (image < 0 || image >= imageCount()) return;
    LCocoaListViewRowModel* model = row >= 0 && row < rowCount() ? rowAtIndex(row) : nullptr;
    if (!model) return;
    setImageForRow(model, column, image, alternate);
    reloadCellPreservingFocusAtRow(row, column);
}

int LCocoaListViewManager::getItemImage(int row, int column, bool alternate) const
{
    if (column < 0 || column >= columnCount()) return -1;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    LCocoaOutlineViewItemModel* item = model ? model->itemForColumn(arrColumnIDs[size_t(column)].c_str()) : nullptr;
    // -1 covers a bad column, a missing row and a cell that was never created.
    if (!item) return -1;
    return indexOfImage(alternate ? item->selectedImage : item->image);
}

void LCocoaListViewManager::setItemData(uint64_t data, int row, int column)
{
    if (column < 0 || column >= columnCount()) return;
    LCocoaListViewRowModel* model = row >= 0 && row < rowCount() ? rowAtIndex(row) : nullptr;
    if (!model) return;
    // Setting data on a column without a cell creates the cell. No refresh follows.
    model->itemForColumnCreating(arrColumnIDs[size_t(column)].c_str())->data = data;
}

uint64_t LCocoaListViewManager::getItemData(int row, int column) const
{
    if (column < 0 || column >= columnCount()) return 0;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    LCocoaOutlineViewItemModel* item = model ? model->itemForColumn(arrColumnIDs[size_t(column)].c_str()) : nullptr;
    // Zero is returned for a missing cell too, so it cannot be told apart from a stored zero.
    return item ? item->data : 0;
}

// --- Column widths in the settings ---

void LCocoaListViewManager::saveColumnWidths(const char* settingsName)
{
    if (!settingsName) return;
    int number = 0;
    for (LOutlineTableColumn* column : listView->tableColumns) {
        // Hidden columns are left out and take no number. With the second of three columns hidden,
        // the third is stored as ColumnWidth2, so the same columns must be hidden, in the same
        // screen order, when the widths are loaded.
        if (column->hidden) continue;
        char key[32];
        g_snprintf(key, sizeof key, "ColumnWidth%d", ++number);
        char value[G_ASCII_DTOSTR_BUF_SIZE];
        // This formatting writes a decimal point whatever the locale, so a stored width does not
        // depend on the user's language.
        g_ascii_formatd(value, sizeof value, "%.16f", column->width);
        if (!LUserSettingSetString(settingsName, key, value))
            g_warning("The width of list column %d could not be stored", number);
    }
}

void LCocoaListViewManager::loadColumnWidths(const char* settingsName)
{
    if (!settingsName) return;
    // The numbering must match saveColumnWidths exactly, including the skipping of hidden columns,
    // or widths would end up on the wrong columns.
    int number = 0;
    for (LOutlineTableColumn* column : listView->tableColumns) {
        if (column->hidden) continue;
        char key[32];
        g_snprintf(key, sizeof key, "ColumnWidth%d", ++number);
        column->width = LUserSettingGet<double>(settingsName, key, column->minWidth);
        listView->applyColumnWidth(*column);
    }
    reloadAndRestoreSelections();
}

// --- Sorting ---

void LCocoaListViewManager::setLvSorter(LListViewSorter* sorter)
{
    // The sorter is kept as a plain pointer and not deleted here, so it must outlive its use by
    // this manager. Null returns compareRows to the numeric text comparison.
    pSorter = sorter;
    listView->sortableHeader = true;
    listView->updateSortIndicators();
}

LSortDescriptor LCocoaListViewManager::sortDescriptorForColumn(const char* identifier, bool ascending) const
{
    LSortDescriptor descriptor;
    descriptor.key = identifier ? identifier : "";
    descriptor.ascending = ascending;
    return descriptor;
}

int LCocoaListViewManager::compareRows(const LSortDescriptor& descriptor, LCocoaOutlineViewRowModel* a,
                                       LCocoaOutlineViewRowModel* b)
{
    const char* textA = a ? a->getColumnText(descriptor.key.c_str()) : nullptr;
    const char* textB = b ? b->getColumnText(descriptor.key.c_str()) : nullptr;
    if (!pSorter) return LOutlineCompareTextsNumeric(textA, textB);
    // With no sort column, or with the placeholder key, rows count as equal and the sorter is not
    // asked.
    if (arrSortDesc.empty() || arrSortDesc[0].key == "Bogus") return 0;
    LCocoaOutlineViewItemModel* itemA = a ? a->getColumnItem(descriptor.key.c_str()) : nullptr;
    LCocoaOutlineViewItemModel* itemB = b ? b->getColumnItem(descriptor.key.c_str()) : nullptr;
    // LVCompareFunc receives just the two texts, so the data of both cells is put into the sorter
    // beforehand for comparisons that need it. The values change with each pair, so they are valid
    // during the call alone.
    pSorter->nCompareData1 = itemA ? itemA->data : 0;
    pSorter->nCompareData2 = itemB ? itemB->data : 0;
    int r = pSorter->LVCompareFunc(pSorter, textA ? textA : "", textB ? textB : "");
    // The result is reduced to -1, 0 or 1, for example 7 to 1, so it can be negated without
    // overflow.
    int sign = (r > 0) - (r < 0);
    return arrSortDesc[0].ascending ? sign : -sign;
}

// Goes from definition index to column by way of the identifier, so it finds the right column even
// after columns were moved. Null means the index is out of range or the column is no longer in the
// view.
LOutlineTableColumn* LCocoaListViewManager::viewColumnOfIndex(int column) const
{
    if (column < 0 || column >= columnCount()) return nullptr;
    return listView->tableColumnWithIdentifier(arrColumnIDs[size_t(column)].c_str());
}

int LCocoaListViewManager::columnIndexOfViewColumn(int viewColumn) const
{
    // The reverse of viewColumnOfIndex. A column that is not among the definitions gives -1, as
    // the check-box column does. With that column in front, view position 1 is definition 0.
    if (viewColumn < 0 || viewColumn >= listView->columnCount()) return -1;
    const std::string& id = listView->tableColumns[size_t(viewColumn)]->identifier;
    for (size_t i = 0; i < arrColumnIDs.size(); ++i)
        if (arrColumnIDs[i] == id) return int(i);
    return -1;
}

void LCocoaListViewManager::sortRowsUsingColumn(int column)
{
    LOutlineTableColumn* c = viewColumnOfIndex(column);
    if (!c) return;
    // The direction comes from the column's stored descriptor, which starts as ascending and is
    // replaced by the overload below.
    listView->setSortDescriptors({c->sortDescriptorPrototype});
}

void LCocoaListViewManager::sortRowsUsingColumn(int column, bool ascending)
{
    LOutlineTableColumn* c = viewColumnOfIndex(column);
    if (!c) return;
    c->sortDescriptorPrototype = sortDescriptorForColumn(c->identifier.c_str(), ascending);
    // The earlier value is put back rather than false, so a caller that is already ignoring
    // selection changes stays that way. Sorting moves selected rows, which must not be reported as
    // a choice by the user.
    bool was = bIgnoreSelectionChangeNotification;
    bIgnoreSelectionChangeNotification = true;
    listView->setSortDescriptors({c->sortDescriptorPrototype});
    bIgnoreSelectionChangeNotification = was;
}

int LCocoaListViewManager::getSortColumn() const
{
    if (arrSortDesc.empty()) return 0;
    // A sort key that belongs to no defined column gives columnCount(), one past the last valid
    // index. Without any sort descriptor the result is 0.
    for (size_t i = 0; i < arrColumnIDs.size(); ++i)
        if (arrColumnIDs[i] == arrSortDesc[0].key) return int(i);
    return columnCount();
}

bool LCocoaListViewManager::isSortAscending() const
{
    const std::vector<LSortDescriptor>& descriptors = listView->sortDescriptors();
    return !descriptors.empty() && descriptors[0].ascending;
}

// --- Check-box column ---

void LCocoaListViewManager::setHasCheckboxColumn(bool on)
{
    if (!on || hasCheckboxColumn) {
        hasCheckboxColumn = on && hasCheckboxColumn;
        return;
    }
    hasCheckboxColumn = true;
    // The new column is appended and then moved to the front. Its identifier is not added to
    // arrColumnIDs, so definition indexes stay the same while view positions shift by one.
    LOutlineTableColumn* column = listView->addTableColumn(kLVCheckboxColumnID);
    listView->moveColumn(listView->columnCount() - 1, 0);
    column->title = "";
    // Equal minimum and maximum widths fix the column at 20 points.
    column->width = column->minWidth = column->maxWidth = 20;
    column->resizable = false;
    listView->installCellRenderers(*column, true, false);
    gtk_cell_renderer_set_visible(column->textRenderer, FALSE);
    listView->applyColumnWidth(*column);
    listView->setNeedsDisplay();
}

void LCocoaListViewManager::checkboxClicked(NSTreeNode* node, LOutlineTableColumn&)
{
    LCocoaOutlineViewRowModel* row = node ? node->representedObject() : nullptr;
    // A row whose check box is hidden ignores clicks, so its state can change through
    // changeCheckState alone.
    if (!row || !row->showCheckBox) return;
    row->checkboxState = !row->checkboxState;
    listView->setNeedsDisplay();
    // The command goes out after the state has changed, so a receiver that calls isRowChecked sees
    // the new value. changeCheckState sends no command, which lets a receiver set boxes without
    // triggering itself.
    LCocoaViewCategory::sendCommand(listView->widget(), checkStateChangeCommand, 0, pWindow);
}

void LCocoaListViewManager::changeCheckState(int row, bool check)
{
    if (!hasCheckboxColumn) return;
    if (LCocoaListViewRowModel* model = rowAtIndex(row)) {
        model->checkboxState = check;
        listView->setNeedsDisplay();
    }
}

bool LCocoaListViewManager::isRowChecked(int row) const
{
    // Without the check-box column each row counts as unchecked, whatever its model holds.
    if (!hasCheckboxColumn) return false;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    return model && model->checkboxState;
}

void LCocoaListViewManager::showCheck(int row, bool show)
{
    if (!hasCheckboxColumn) return;
    if (LCocoaListViewRowModel* model = rowAtIndex(row)) {
        // Hiding the box keeps checkboxState, so isRowChecked still reports it and showing the box
        // again brings it back.
        model->showCheckBox = show;
        listView->setNeedsDisplay();
    }
}

// --- Cells, editing, selection ---

void LCocoaListViewManager::prepareCell(LOutlineTableColumn& column, NSTreeNode* node, bool selected)
{
    LCocoaOutlineViewRowModel* row = node ? node->representedObject() : nullptr;
    bool enabled = listView->isEnabled();
    if (column.identifier == kLVCheckboxColumnID) {
        // One renderer draws all cells of the column, so each property must be set for each row;
        // one left out would carry over from the row drawn before.
        if (column.toggleRenderer)
            g_object_set(column.toggleRenderer, "active", row && row->checkboxState, "visible", row && row->showCheckBox,
                         "activatable", enabled, "sensitive", enabled, nullptr);
        return;
    }
    // The base class prepares the text cell first, and the drop-down properties are laid over its
    // result.
    LCocoaOutlineViewManager::prepareCell(column, node, selected);
    if (column.dropDown && column.textRenderer)
        g_object_set(column.textRenderer, "editable", enabled, "model", dropDownItems, "text-column", 0, "has-entry",
                     FALSE, nullptr);
}

void LCocoaListViewManager::handleBeginEditing(NSTreeNode*, int)
{
    if (pEditHandler) pEditHandler->EvBeginEdit(listView->tag());
}

void LCocoaListViewManager::handleEndEditing(NSTreeNode* node, int viewColumn, const char* text)
{
    // Without an edit handler the end of an edit is reported to no one, but the redraw below still
    // takes place.
    if (pEditHandler) {
        std::string current;
        // A null text means the edit was cancelled. The handler still gets a usable string, empty
        // if the cell cannot be found.
        if (!text) {
            // A cancelled edit ends with the text the cell had.
            int column = columnIndexOfViewColumn(viewColumn);
            NSTreeNode* edited = node;
            // Without a node from the caller, the row under the tree view's cursor is taken as the
            // edited one.
            if (!edited) {
                GtkTreePath* path = nullptr;
                gtk_tree_view_get_cursor(GTK_TREE_VIEW(listView->widget()), &path, nullptr);
                if (path) {
                    GtkTreeIter iter;
                    if (gtk_tree_model_get_iter(GTK_TREE_MODEL(listView->store), &iter, path)) {
                        gtk_tree_model_get(GTK_TREE_MODEL(listView->store), &iter, 0, &edited, -1);
                        if (edited) edited->release();
                    }
                    gtk_tree_path_free(path);
                }
            }
            LCocoaOutlineViewRowModel* row = edited ? edited->representedObject() : nullptr;
            const char* cell = row && column >= 0 ? row->getColumnText(arrColumnIDs[size_t(column)].c_str()) : nullptr;
            current = cell ? cell : "";
            // text points into current, which is declared outside this block so that it lives
            // until the handler has returned.
            text = current.c_str();
        }
        pEditHandler->EvEndEdit(listView->tag(), text);
    }
    GtkWidget* top = gtk_widget_get_toplevel(listView->widget());
    if (top) gtk_widget_queue_draw(top);
}

void LCocoaListViewManager::outlineViewSelectionDidChange()
{
    LCocoaOutlineViewManager::outlineViewSelectionDidChange();
    // The picture lies translucent over the rows, so a change of their highlight calls for the
    // whole view to be redrawn, not just the rows concerned.
    if (listView->backgroundImage) listView->setNeedsDisplay();
}

// --- Finding and deleting rows ---

// The first n characters of cell equal text (n = the characters of text).
static bool LListPrefixMatches(const char* cell, const char* text, bool ignoreCase)
{
    if (!cell || !text) return false;
    // Lengths are counted in characters, not bytes. For the text "üb" and the cell "Überblick" n
    // is 2, the head is "Üb" with 3 bytes, and the two are equal once case is folded. An empty
    // text matches any cell that has text.
    glong n = g_utf8_strlen(text, -1);
    // This test must come before the offset is computed, which would otherwise run past the end of
    // a shorter cell.
    if (g_utf8_strlen(cell, -1) < n) return false;
    const char* end = g_utf8_offset_to_pointer(cell, n);
    std::string head(cell, size_t(end - cell));
    if (!ignoreCase) return head == text;
    gchar* a = g_utf8_casefold(head.c_str(), -1);
    gchar* b = g_utf8_casefold(text, -1);
    bool same = std::strcmp(a, b) == 0;
    g_free(a);
    g_free(b);
    return same;
}

static bool LListWholeMatches(const char* cell, const char* text, bool ignoreCase)
{
    // A cell without text matches nothing, not even an empty search text.
    if (!cell || !text) return false;
    if (!ignoreCase) return std::strcmp(cell, text) == 0;
    gchar* a = g_utf8_casefold(cell, -1);
    gchar* b = g_utf8_casefold(text, -1);
    bool same = std::strcmp(a, b) == 0;
    g_free(a);
    g_free(b);
    return same;
}

int LCocoaListViewManager::findRowWithText(const char* text, int column, int startRow) const
{
    // Unlike the other searches, this one accepts a start row of -1 and treats it as 0. The
    // comparison is exact and case-sensitive.
    if (startRow < -1 || !text || column < 0 || column >= columnCount()) return -1;
    const char* id = arrColumnIDs[size_t(column)].c_str();
    return searchForTreeNode(std::max(startRow, 0), [&](NSTreeNode* node) {
        const char* cell = node->representedObject() ? node->representedObject()->getColumnText(id) : nullptr;
        return cell && std::strcmp(cell, text) == 0;
    });
}

int LCocoaListViewManager::findRowWithTextPartialMatch(const char* text, int column, int startRow, bool ignoreCase) const
{
    if (startRow < 0 || !text || column < 0 || column >= columnCount()) return -1;
    const char* id = arrColumnIDs[size_t(column)].c_str();
    // The search includes startRow itself, so finding the next match means passing the last result
    // plus 1.
    return searchForTreeNode(startRow, [&](NSTreeNode* node) {
        const char* cell = node->representedObject() ? node->representedObject()->getColumnText(id) : nullptr;
        return LListPrefixMatches(cell, text, ignoreCase);
    });
}

int LCocoaListViewManager::findRowWithText(const char* text, const int* columns, int startRow, bool partialMatch,
                                           bool ignoreCase) const
{
    if (startRow < 0 || !text || !columns) return -1;
    std::vector<std::string> ids;
    // The column list ends at the first negative number. Indexes beyond the last column are
    // skipped, so a list with nothing but such indexes finds no row.
    for (const int* c = columns; *c >= 0; ++c)
        if (*c < columnCount()) ids.push_back(arrColumnIDs[size_t(*c)]);
    return searchForTreeNode(startRow, [&](NSTreeNode* node) {
        LCocoaOutlineViewRowModel* row = node->representedObject();
        if (!row) return false;
        for (const std::string& id : ids) {
            const char* cell = row->getColumnText(id.c_str());
            if (partialMatch ? LListPrefixMatches(cell, text, ignoreCase) : LListWholeMatches(cell, text, ignoreCase))
                return true;
        }
        return false;
    });
}

int LCocoaListViewManager::findRowWithData(uint64_t data, int column, int startRow) const
{
    if (startRow < 0 || column < 0 || column >= columnCount()) return -1;
    const char* id = arrColumnIDs[size_t(column)].c_str();
    return searchForTreeNode(startRow, [&](NSTreeNode* node) {
        LCocoaOutlineViewItemModel* item = node->representedObject() ? node->representedObject()->getColumnItem(id) : nullptr;
        // A row without a cell in this column does not match, even when 0 is searched for.
        return item && item->data == data;
    });
}

void LCocoaListViewManager::deleteRowWithText(const char* text)
{
    // Deletes the first row whose first column equals the text exactly. Further rows with the same
    // text stay, and no match means no change.
    int row = findRowWithText(text, 0, 0);
    if (row >= 0) deleteRow(row);
}

// Deletes the row at the iterator's position, either in the tree or in an array from
// createSelectedRowsArray. The array is not shortened by the deletion, so its positions stay valid
// while the tree's row numbers move up. With an array, notification is held back until
// endSelectedRowsIteration, so that call must follow.
void LCocoaListViewManager::deleteRowUsingIterator(LListViewRowIterator* iterator, std::vector<NSTreeNode*>* selectedRows)
{
    if (!iterator || iterator->position < 0) return;
    size_t position = size_t(iterator->position);
    NSTreeNode* node = nullptr;
    if (selectedRows)
        node = position < selectedRows->size() ? (*selectedRows)[position] : nullptr;
    else
        node = rootNode->childAt(iterator->position);
    // A node must be a direct child of the root to be deleted here.
    if (!node || node->parentNode() != rootNode) return;
    // An open edit is closed while its row still exists.
    endRowEditing();
    if (selectedRows) bIgnoreSelectionChangeNotification = true;
    // The rows that stay selected keep their selection (by identity, so rows above the
    // deleted one keep theirs too).
    std::vector<NSTreeNode*> keep = selectedNodes();
    bool wasSelected = false;
    for (auto it = keep.begin(); it != keep.end();)
        if (*it == node) {
            wasSelected = true;
            (*it)->release();
            it = keep.erase(it);
        } else {
            ++it;
        }
    // The extra reference keeps the node alive through its removal and the reload, until the
    // release below.
    node->retain();
    rootNode->removeChild(node);
    reloadAndRestoreGivenSelections(&keep);
    node->release();
    releaseNodes(keep);
    if (selectedRows) {
        // Notes that the selection has changed, so one command can follow after the last deletion
        // instead of one for each row.
        if (wasSelected) bReceivedSelectionChangeNotification = true;
        bIgnoreSelectionChangeNotification = true;
    } else if (wasSelected) {
        // Outside an array iteration the change is reported at once, and only if the deleted row
        // was selected.
        outlineViewSelectionDidChange();
    }
}

std::vector<NSTreeNode*> LCocoaListViewManager::createSelectedRowsArray()
{
    // Starts an iteration with a clean record. The returned nodes are retained, so they survive
    // the deletion of their rows; endSelectedRowsIteration releases them.
    bReceivedSelectionChangeNotification = false;
    return selectedNodes();
}

void LCocoaListViewManager::endSelectedRowsIteration(std::vector<NSTreeNode*>& rows)
{
    bIgnoreSelectionChangeNotification = false;
    if (bReceivedSelectionChangeNotification) {
        std::vector<NSTreeNode*> now = selectedNodes();
        // The nodes are compared by identity and order, so a change that ended in the same
        // selection sends no command.
        bool differs = now != rows;
        releaseNodes(now);
        if (differs) LCocoaViewCategory::sendCommand(listView->widget(), selectionChangeCommand, 0, pWindow);
    }
    bReceivedSelectionChangeNotification = false;
    // The caller's nodes are released last, because the comparison above still needs them.
    releaseNodes(rows);
}

// --- Column operations ---

double LCocoaListViewManager::getColumnWidth(int column) const
{
    LOutlineTableColumn* c = viewColumnOfIndex(column);
    // Zero stands for an unknown column.
    return c ? c->width : 0;
}

void LCocoaListViewManager::setColumnWidth(double width, int column)
{
    LOutlineTableColumn* c = viewColumnOfIndex(column);
    if (!c) return;
    c->width = width;
    // The width field alone does not alter the screen; this passes it on to the GTK column.
    listView->applyColumnWidth(*c);
}

void LCocoaListViewManager::showHideColumn(int column, bool hide)
{
    LOutlineTableColumn* c = viewColumnOfIndex(column);
    if (!c) return;
    // A hidden column stays in the view and keeps its index, so cell calls on it go on working.
    // The width settings skip it.
    c->hidden = hide;
    listView->applyColumnHidden(*c);
    reloadAndRestoreSelections();
}

bool LCocoaListViewManager::isColumnHidden(int column) const
{
    LOutlineTableColumn* c = viewColumnOfIndex(column);
    return c && c->hidden;
}

void LCocoaListViewManager::setColumnHeaderTitle(const char* title, int column)
{
    LOutlineTableColumn* c = viewColumnOfIndex(column);
    if (!c) return;
    // Only the title shown changes. The identifier keeps the old title, and adjustColumns matches
    // on the identifier, so its definitions must go on using the original one.
    c->title = title ? title : "";
    gtk_tree_view_column_set_title(c->column, c->title.c_str());
}

void LCocoaListViewManager::showHeader(bool show)
{
    // The flag is kept as well, because getHeaderItemRect consults it.
    lvHeader = show;
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(listView->widget()), show);
}

static bool LListInWindow(LCocoaListViewImpl* view)
{
    // For a widget outside any window GTK returns the topmost ancestor rather than null, so the
    // result has to be tested for being a real window.
    GtkWidget* top = gtk_widget_get_toplevel(view->widget());
    return top && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top);
}

void LCocoaListViewManager::rearrangeColumns(int count, const int* columnOrder)
{
    if (!columnOrder || !LListInWindow(listView)) return;
    // Entry i names the definition to place at position i. Working from the left, the order 2, 0,
    // 1 on A, B, C first brings C to the front, giving C, A, B; the other two are then already in
    // place.
    for (int i = 0; i < count; ++i) {
        int c = columnOrder[i];
        if (c < 0 || c >= columnCount() || i >= listView->columnCount()) continue;
        // The position is looked up afresh each time, because earlier moves have shifted the
        // columns.
        int from = listView->columnWithIdentifier(arrColumnIDs[size_t(c)].c_str());
        if (from >= 0) listView->moveColumn(from, i);
    }
    reloadAndRestoreSelections();
}

// Gives one column the space the others leave. With a list 500 wide and other columns of 100 and
// 150, the remainder is 500 - 112 - 162 = 226, and the column becomes 214 wide after its own 12
// are taken off.
void LCocoaListViewManager::resizeColumns(int count, int columnToStretch, int minWidth)
{
    if (!LListInWindow(listView)) return;
    double remainder = LListDocumentWidth(listView);
    int n = std::min(count, listView->columnCount());
    for (int i = 0; i < n; ++i)
        if (i != columnToStretch) remainder -= listView->tableColumns[size_t(i)]->width + 12;
    if (columnToStretch >= 0 && columnToStretch < listView->columnCount()) {
        LOutlineTableColumn* c = listView->tableColumns[size_t(columnToStretch)];
        // minWidth is given in pixels and the widths are in points, so 120 at scale 2 counts as
        // 60. It applies before the 12 are subtracted.
        c->width = std::max(remainder, minWidth / listView->backingScaleFactor()) - 12;
        listView->applyColumnWidth(*c);
    }
    reloadAndRestoreSelections();
}

RECT LCocoaListViewManager::getHeaderItemRect() const
{
    RECT r;
    GtkTreeView* view = GTK_TREE_VIEW(listView->widget());
    if (!lvHeader || !gtk_tree_view_get_headers_visible(view) || !gtk_widget_get_realized(listView->widget())) return r;
    int binX = 0, binY = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(view, 0, 0, &binX, &binY);
    r.right = gtk_widget_get_allocated_width(listView->widget());
    // The rows' window begins right below the header, so its offset is the header's height.
    r.bottom = binY;
    return r;
}

// --- Drop-down cells ---

void LCocoaListViewManager::installComboRenderer(LOutlineTableColumn& column)
{
    GtkCellRenderer* combo = gtk_cell_renderer_combo_new();
    g_object_set(combo, "model", dropDownItems, "text-column", 0, "has-entry", FALSE, "editable", TRUE, nullptr);
    // The combo renderer takes the place of the column's text renderer, which is also how the two
    // combo callbacks find their column again.
    column.textRenderer = combo;
    listView->installCellRenderers(column, false, true);
    g_signal_connect(combo, "editing-started", G_CALLBACK(OnComboEditingStarted), this);
    g_signal_connect(combo, "changed", G_CALLBACK(OnComboChanged), this);
}

void LCocoaListViewManager::setDropDownColumns(const int32_t (*pairs)[2])
{
    // The list ends at the first pair whose first number is negative. That number is a view
    // position; the second number is not read here.
    for (int i = 0; pairs && pairs[i][0] >= 0; ++i) {
        int position = pairs[i][0];
        // A position beyond the last column ends the loop, so later pairs are not looked at. A
        // column that already has a drop-down, or the check-box column, is merely skipped.
        if (position >= listView->columnCount()) break;
        LOutlineTableColumn* column = listView->tableColumns[size_t(position)];
        if (column->dropDown || column->identifier == kLVCheckboxColumnID) continue;
        column->dropDown = true;
        installComboRenderer(*column);
    }
    listView->setNeedsDisplay();
}

void LCocoaListViewManager::addDropDownItem(const char* title)
{
    // Items can be added just while a drop-down is open, which in practice means from within
    // FillDropDown. Calls at other times are ignored.
    if (!openedPDL) return;
    GtkTreeIter iter;
    gtk_list_store_insert_with_values(openedPDL, &iter, -1, 0, title ? title : "", -1);
}

static int LListRowOfPathString(LCocoaListViewImpl* view, const gchar* pathString)
{
    GtkTreeIter iter;
    NSTreeNode* node = nullptr;
    if (view->store && gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(view->store), &iter, pathString)) {
        gtk_tree_model_get(GTK_TREE_MODEL(view->store), &iter, 0, &node, -1);
        if (node) node->release();
    }
    // The path is turned into a node first and then into a row, and -1 is returned when the path
    // no longer leads to one.
    return node ? view->rowForViewItem(node) : -1;
}

static void LListDropDownClosed(GtkCellRenderer*, gpointer self)
{
    static_cast<LCocoaListViewManager*>(self)->openedPDL = nullptr;
}

void LCocoaListViewManager::OnComboEditingStarted(GtkCellRenderer* renderer, GtkCellEditable* editable, gchar* path,
                                                  gpointer data)
{
    LCocoaListViewManager* self = static_cast<LCocoaListViewManager*>(data);
    int viewColumn = -1;
    for (int i = 0; i < self->listView->columnCount(); ++i)
        if (self->listView->tableColumns[size_t(i)]->textRenderer == renderer) viewColumn = i;
    int column = self->columnIndexOfViewColumn(viewColumn);
    int row = LListRowOfPathString(self->listView, path);
    // The size matches the 260 bytes that getItemText may fill.
    char title[260];
    self->getItemText(title, row, column);
    // This has to come before FillDropDown, because addDropDownItem drops its items while
    // openedPDL is null.
    self->openedPDL = self->dropDownItems;
    // The store is shared between cells, so the items of the previous one are removed first. The
    // cell's title was copied out beforehand.
    gtk_list_store_clear(self->dropDownItems);
    if (self->pDropDownHandler)
        self->pDropDownHandler->FillDropDown(self->listView->tag(), column, row);
    else
        self->addDropDownItem(title);
    // The title the cell had stays chosen.
    if (GTK_IS_COMBO_BOX(editable)) {
        GtkTreeIter iter;
        int index = 0;
        // Walks the filled items until one equals the old title. If the handler did not offer it,
        // nothing is preselected.
        bool more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(self->dropDownItems), &iter);
        while (more) {
            gchar* text = nullptr;
            gtk_tree_model_get(GTK_TREE_MODEL(self->dropDownItems), &iter, 0, &text, -1);
            bool same = text && std::strcmp(text, title) == 0;
            g_free(text);
            if (same) {
                gtk_combo_box_set_active(GTK_COMBO_BOX(editable), index);
                break;
            }
            ++index;
            more = gtk_tree_model_iter_next(GTK_TREE_MODEL(self->dropDownItems), &iter);
        }
    }
    g_signal_connect(renderer, "editing-canceled", G_CALLBACK(LListDropDownClosed), self);
}

void LCocoaListViewManager::OnComboChanged(GtkCellRendererCombo* renderer, gchar* path, GtkTreeIter* item, gpointer data)
{
    LCocoaListViewManager* self = static_cast<LCocoaListViewManager*>(data);
    int viewColumn = -1;
    for (int i = 0; i < self->listView->columnCount(); ++i)
        if (self->listView->tableColumns[size_t(i)]->textRenderer == GTK_CELL_RENDERER(renderer)) viewColumn = i;
    int column = self->columnIndexOfViewColumn(viewColumn);
    int row = LListRowOfPathString(self->listView, path);
    GtkTreePath* itemPath = gtk_tree_model_get_path(GTK_TREE_MODEL(self->dropDownItems), item);
    // The store is a flat list, so the first number of the path is the item's position.
    int index = itemPath ? gtk_tree_path_get_indices(itemPath)[0] : -1;
    if (itemPath) gtk_tree_path_free(itemPath);
    gchar* title = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(self->dropDownItems), item, 0, &title, -1);
    // The drop-down is closed before the handler runs, so addDropDownItem has no effect from
    // within EvDropDownSelection.
    self->openedPDL = nullptr;
    if (self->pDropDownHandler)
        self->pDropDownHandler->EvDropDownSelection(self->listView->tag(), row, column, index, title ? title : "");
    g_free(title);
}

gboolean LCocoaListViewManager::OnHeaderPress(GtkWidget*, GdkEventButton* event, gpointer data)
{
    LCocoaListViewManager* self = static_cast<LCocoaListViewManager*>(data);
    // Anything but a single press of the right button is passed on, so a left click still reaches
    // the header for sorting and resizing.
    if (event->type != GDK_BUTTON_PRESS || event->button != 3) return FALSE;
    LCocoaViewCategory::loseEditControlFocus(self->listView->widget());
    return LCocoaViewCategory::sendCommandWithKey(self->listView->widget(), "keyCmdCtrlRightClick", self->pWindow);
}

// --- Row drags ---

void LCocoaListViewManager::setLvDragHandler(LListViewDragHandler* handler)
{
    pDragHandler = handler;
    // Removing the handler does not switch drags off here; they then take the base class's path.
    if (handler) enableRowDrags();
}

void LCocoaListViewManager::dragBegan(const std::vector<int>& rows)
{
    if (!pDragHandler) {
        LCocoaOutlineViewManager::dragBegan(rows);
        return;
    }
    // Nodes left from an earlier drag are released before the new ones are collected.
    releaseNodes(draggedNodes);
    for (int row : rows)
        if (NSTreeNode* node = listView->viewItemAtRow(row)) {
            // The nodes are retained so that they outlast a reload or deletion during the drag.
            node->retain();
            draggedNodes.push_back(node);
        }
    draggingSession = true;
    // The shared state is filled in before EvDragStart, so the handler can already consult it
    // there.
    LListViewDragHandler::pCurrentHandler = pDragHandler;
    LListViewDragHandler::dragSession = true;
    LListViewDragHandler::draggedListview = listView;
    LListViewDragHandler::currentDrag = currentDrag;
    if (pDragHandler->pDragSource && currentDrag) pDragHandler->pDragSource->pCurrentDrag = currentDrag;
    pDragHandler->EvDragStart(listView->tag());
    // The selection is set to the dragged rows after the handler has been told of the start.
    listView->selectRowIndexes(rows, false);
}

void LCocoaListViewManager::dragMoved(double screenX, double screenY)
{
    // Moves outside a session started by dragBegan are ignored.
    if (!pDragHandler || !draggingSession) return;
    int x = 0, y = 0;
    screenPointsToWindowPixels(screenX, screenY, x, y);
    pDragHandler->EvDragMove(listView->tag(), x, y);
}

int LCocoaListViewManager::dropRowAtPoint(double x, double y) const
{
    GtkTreeView* view = GTK_TREE_VIEW(listView->widget());
    GtkTreePath* path = nullptr;
    int width = std::max(1, gtk_widget_get_allocated_width(listView->widget()));
    // The x value is kept within the list, so a drop beside a row still counts as that row. At a
    // width of 200, -15 becomes 0 and 350 becomes 199.
    double px = std::min(std::max(x, 0.0), double(width - 1));
    if (y >= 0 && gtk_tree_view_get_path_at_pos(view, int(px), int(y), &path, nullptr, nullptr, nullptr)) {
        int row = gtk_tree_path_get_indices(path)[0];
        gtk_tree_path_free(path);
        return row;
    }
    // Above the rows the result is 0. Below the last one it is rowCount(), so the handler must
    // accept an index one past the end.
    return y < 0 ? 0 : rowCount();
}

void LCocoaListViewManager::dragEnded(double screenX, double screenY)
{
    if (!pDragHandler || !draggingSession) {
        LCocoaOutlineViewManager::dragEnded(screenX, screenY);
        return;
    }
    double x = screenX, y = screenY;
    GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(listView->widget()));
    // The screen point is moved into the coordinates of the rows' window, which dropRowAtPoint
    // expects.
    if (bin) {
        int originX = 0, originY = 0;
        gdk_window_get_origin(bin, &originX, &originY);
        x -= originX;
        y -= originY;
    }
    LListViewDragHandler* handler = pDragHandler;
    int id = listView->tag();
    // The drop is reported before the end of the drag, while the shared state is still valid. The
    // local handler gets the whole closing sequence even if a callback sets another one on the
    // list.
    handler->EvDragDrop(id, dropRowAtPoint(x, y));
    int wx = 0, wy = 0;
    screenPointsToWindowPixels(screenX, screenY, wx, wy);
    handler->EvDragEnd(id, wx, wy);
    handler->DragSessionFinished();
    resetDraggingSession();
}

// --- Window operations ---

static LCocoaListViewImpl* LListFor(const LMacWindow& window, int id)
{
    // Gives null for an id that matches no list, which is why each caller tests the result.
    return ScrollableControlGetImplById<LCocoaListViewImpl>(window, id);
}

static LCocoaListViewManager* LListManagerFor(const LMacWindow& window, int id)
{
    LCocoaListViewImpl* view = LListFor(window, id);
    // Null also covers a list that exists but has not been through LVInit, or has been through
    // LVDestroy.
    return view ? view->manager : nullptr;
}

void LMacWindow::AddList(int id, const LListFlags& flags)
{
    // The list is placed with gtk_fixed_put, so the window's content must be a GtkFixed; otherwise
    // no list is made.
    if (!hView || !GTK_IS_FIXED(hView)) return;
    GtkWidget* scrollView = LCustomCocoaScrollViewNew(0, -300, 500, 30, id);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrollView), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    LCocoaListViewImpl* view = LCocoaListViewImpl::Create(static_cast<LWindow*>(this));
    view->setID(id);
    // The order in this array fixes the byte that each flag occupies, and
    // setDefaultSettingsAndFlags reads bytes 0, 3, 4 and 5. The unused entries must stay to keep
    // the others in place.
    const bool bytes[7] = {flags.bSortableHeader, flags.bUnused1,         flags.bUnused2, flags.bEditable,
                           flags.bSingleSelection, flags.bNoEmptySelection, flags.bUnused3};
    uint64_t packed = 0;
    for (int i = 0; i < 7; ++i)
        if (bytes[i]) packed |= uint64_t(1) << (8 * i);
    view->setDefaultSettingsAndFlags(packed);
    view->scrollView = scrollView;
    LCustomCocoaScrollViewSetSubView(scrollView, view->widget());
    // The list starts above the top edge of the window, out of sight, until it is given its real
    // position.
    gtk_fixed_put(GTK_FIXED(hView), scrollView, 0, -300);
    gtk_widget_show_all(scrollView);
}

void LMacWindow::LVInit(int id, const LVColDynamicGlobal* cols)
{
    LVInit(id, cols, nullptr);
}

void LMacWindow::LVInit(int id, const LVColDynamicGlobal* cols, const char* settingsName)
{
    LCocoaListViewImpl* view = LListFor(*this, id);
    if (!view) return;
    // A second initialisation replaces the first manager and its columns.
    view->setManager(nullptr);
    LCocoaListViewManager* manager = new LCocoaListViewManager(view, cols, settingsName, static_cast<LWindow*>(this));
    // The constructor has already wired itself to the view, so the field is set directly instead
    // of through setManager.
    view->manager = manager;
    // Runs after the manager is in place and replaces the initial widths of the dynamic columns
    // with their share of the space.
    manager->adjustColumns(cols);
}

void LMacWindow::LVDestroy(int id)
{
    LCocoaListViewImpl* view = LListFor(*this, id);
    if (!view || !view->manager) return;
    // The click handler is taken down while the manager still exists. The view itself remains and
    // can be given a new manager by LVInit.
    view->manager->destroyClickHandler();
    view->setManager(nullptr);
}

void LMacWindow::LVSetImages(int id, const unsigned* resourceIds)
{
    if (LCocoaListViewManager* manager = LListManagerFor(*this, id)) manager->setImages(resourceIds);
}

// Reads texts up to a null pointer, which must end the arguments. With 12 texts, the first ten go
// to addRow in one array and the last two are set one at a time in columns 10 and 11.
static int LListAddRowV(LCocoaListViewManager* manager, va_list args)
{
    const char* texts[10];
    int count = 0;
    const char* text = nullptr;
    bool ended = false;
    while (count < 10) {
        text = va_arg(args, const char*);
        if (!text) {
            ended = true;
            break;
        }
        texts[count++] = text;
    }
    // No texts at all means no row is added.
    if (count == 0) return -1;
    int row = manager->addRow(texts, count, static_cast<NSTreeNode*>(nullptr), false, false);
    // ended is true when the null has been read. Reading on after that would run past the
    // arguments, so the rest is fetched only when the array filled up first.
    if (!ended && row >= 0)
        for (int column = 10; (text = va_arg(args, const char*)) != nullptr; ++column)
            manager->setItemText(text, row, column);
    return row;
}

int LMacWindow::LVAddRow(int id, ...)
{
    LCocoaListViewManager* manager = LListManagerFor(*this, id);
    if (!manager) return -1;
    va_list args;
    va_start(args, id);
    int row = LListAddRowV(manager, args);
    va_end(args);
    return row;
}

int LMacWindow::LVInsertRow(int id, int index, ...)
{
    LCocoaListViewManager* manager = LListManagerFor(*this, id);
    if (!manager) return -1;
    va_list args;
    va_start(args, index);
    const char* first = va_arg(args, const char*);
    // The first text is required: a null here ends the arguments, and no row is inserted.
    if (!first) {
        va_end(args);
        return -1;
    }
    // The row gets image 0 if images are loaded. The returned index is used for the other columns
    // because an index out of range appends the row elsewhere than asked.
    int row = manager->insertRow(first, index, false, false, 0, -1, 0);
    const char* text = nullptr;
    for (int column = 1; (text = va_arg(args, const char*)) != nullptr; ++column) manager->setItemText(text, row, column);
    va_end(args);
    return row;
}

void LMacWindow::LVClear(int id)
{
    if (LCocoaListViewManager* manager = LListManagerFor(*this, id)) manager->deleteAllRows();
}

char* LMacWindow::LVGetString(int id, int row, char* out)
{
    if (!out) return out;
    // The result is an empty string when the list or the row does not exist. The buffer needs the
    // 260 bytes described at getItemText.
    out[0] = 0;
    if (LCocoaListViewManager* manager = LListManagerFor(*this, id)) manager->getItemText(out, row, 0);
    return out;
}

void LMacWindow::LVSetColumnString(int id, int row, int column, const char* text)
{
    if (LCocoaListViewManager* manager = LListManagerFor(*this, id)) manager->setItemText(text, row, column);
}

int LMacWindow::LVGetFirstSel(int id)
{
    LCocoaListViewManager* manager = LListManagerFor(*this, id);
    // An empty list reports no selection without asking the widget.
    if (!manager || manager->rowCount() == 0) return -1;
    return manager->listView->firstSelectedRow();
}

int LMacWindow::LVGetCurSel(int id)
{
    return LVGetFirstSel(id);
}

int LMacWindow::LVGetSelCount(int id)
{
    LCocoaListViewManager* manager = LListManagerFor(*this, id);
    if (!manager || manager->rowCount() == 0) return 0;
    return int(manager->listView->selectedRowIndexes().size());
}

void LMacWindow::LVSetCurSel(int id, int row)
{
    LCocoaListViewManager* manager = LListManagerFor(*this, id);
    if (!manager) return;
    LCocoaListViewImpl* view = manager->listView;
    // Rows are added through a queued reload, so the widget may not know them yet. The block runs
    // even while updates are suspended, and it reloads first so that the row just added can be
    // selected.
    view->runBlockEvenIfSuspended([&] {
        manager->ReloadAndRestoreSelectionsNow();
        if (row < 0)
            view->deselectAll();
        else if (row < view->numberOfRows())
            view->selectRowIndexes({row}, false);
    });
}

void LMacWindow::LVSelectNone(int id)
{
    LCocoaListViewManager* manager = LListManagerFor(*this, id);
    if (!manager) return;
    LCocoaListViewImpl* view = manager->listView;
    view->runBlockEvenIfSuspended([&] {
        // The reload restores the old selection, so it has to come before the selection is
        // cleared.
        manager->ReloadAndRestoreSelectionsNow();
        view->deselectAll();
    });
}

void LMacWindow::LVAdjustColumns(int id, const LVColDynamicGlobal* cols)
{
    if (LCocoaListViewManager* manager = LListManagerFor(*this, id)) manager->adjustColumns(cols);
}

void LMacWindow::LVSetStyleDefaultText(int id, const char* text)
{
    // This needs just the view, so the text can be set before LVInit. It shows once a manager
    // without rows is in place.
    if (LCocoaListViewImpl* view = LListFor(*this, id)) view->setDefaultText(text);
}

void LMacWindow::HandleLVSelChange(int id, int command)
{
    // The command belongs to the manager, so it must be set after LVInit, and again after a second
    // one.
    if (LCocoaListViewManager* manager = LListManagerFor(*this, id)) manager->setSelectionChangeCommand(command);
}

void LMacWindow::HandleLVDoubleClick(int id, int command)
{
    if (LCocoaListViewManager* manager = LListManagerFor(*this, id)) manager->setDoubleClickCommand(command);
}

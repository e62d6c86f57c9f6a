/*
 * Shows rows in a GtkTreeView by way of three layers: the manager's NSTreeNode tree is the data, a
 * GtkTreeStore refers to the same nodes as a snapshot, and the widget draws from that store. A
 * change to the tree appears once reloadData has built a fresh store, and the selection is carried
 * over by node because row numbers shift. GTK signals go through static handlers to the manager,
 * which records expansion, sorts, sends commands and runs row drags. Cell text and colours are
 * read from the row models at drawing time.
 */
#include "llib/gtk/outlineview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "llib/gtk/paintcontrolscrollview.h"
#include "llib/gui/guiimage.h"

// --- Tree nodes ---

NSTreeNode* NSTreeNode::treeNodeWithRepresentedObject(LCocoaOutlineViewRowModel* model)
{
    // The caller holds the first reference and gives it up once a parent has retained the node, as
    // assignRow does. The node takes over the row model.
    NSTreeNode* node = new NSTreeNode;
    node->model = model;
    if (model) model->treeNode = node;
    return node;
}

// May delete the node, so a caller without another reference must not touch it afterwards.
void NSTreeNode::release()
{
    if (--refCount == 0) delete this;
}

// A child can outlive its parent when the store or a list of selected nodes still holds it, so its
// parent link is cleared before the parent's reference is dropped.
NSTreeNode::~NSTreeNode()
{
    for (NSTreeNode* child : children) {
        child->parent = nullptr;
        child->release();
    }
    // Cleared only if the row still points here; it may have been given to another node.
    if (model && model->treeNode == this) model->treeNode = nullptr;
    delete model;
}

NSTreeNode* NSTreeNode::childAt(int index) const
{
    // An index out of range answers null.
    return index >= 0 && index < int(children.size()) ? children[size_t(index)] : nullptr;
}

// Moves the child here, taking it from its present parent if it has one. A negative index, or one
// beyond the end, appends.
void NSTreeNode::insertChild(NSTreeNode* child, int index)
{
    if (!child) return;
    // Retained before it is detached, because the old parent's reference may be the last one. This
    // reference becomes the new parent's.
    child->retain();
    if (child->parent) child->parent->removeChild(child);
    child->parent = this;
    // The index counts after detaching. With children A, B, C, inserting A at 2 first leaves B, C
    // and then gives B, C, A.
    if (index < 0 || index > int(children.size()))
        children.push_back(child);
    else
        children.insert(children.begin() + index, child);
}

// A node that is not a child of this one is ignored. The release comes last, since it may delete
// the child.
void NSTreeNode::removeChild(NSTreeNode* child)
{
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return;
    children.erase(it);
    child->parent = nullptr;
    child->release();
}

int NSTreeNode::indexInParent() const
{
    // A node without a parent, such as the root, has no index.
    if (!parent) return -1;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return it == parent->children.end() ? -1 : int(it - parent->children.begin());
}

// The root has depth 0, its direct children 1.
int NSTreeNode::depth() const
{
    int d = 0;
    for (const NSTreeNode* n = this; n->parent; n = n->parent) ++d;
    return d;
}

// The snapshot column: copying a node into the store retains it, freeing releases it.
static gpointer LOutlineNodeCopy(gpointer node)
{
    if (node) static_cast<NSTreeNode*>(node)->retain();
    return node;
}

static void LOutlineNodeFree(gpointer node)
{
    if (node) static_cast<NSTreeNode*>(node)->release();
}

static GType LOutlineNodeType()
{
    // A type name can be registered only once in a process, so the result is kept in a static.
    static GType type = g_boxed_type_register_static("LOutlineTreeNode", LOutlineNodeCopy, LOutlineNodeFree);
    return type;
}

// Answers a borrowed pointer that the store keeps alive. Code that needs the node beyond a reload
// must retain it, as selectedNodes does.
static NSTreeNode* LOutlineStoreNode(GtkTreeModel* model, GtkTreeIter* iter)
{
    NSTreeNode* node = nullptr;
    gtk_tree_model_get(model, iter, 0, &node, -1);
    // gtk_tree_model_get copied (retained) the boxed value; the store still holds it.
    if (node) node->release();
    return node;
}

// --- Models ---

LCocoaOutlineViewItemModel::~LCocoaOutlineViewItemModel()
{
    if (image) cairo_surface_destroy(image);
    if (selectedImage) cairo_surface_destroy(selectedImage);
}

// The new surface is referenced before the old one is dropped, so setting the same surface again
// cannot free it. Null removes the image.
void LCocoaOutlineViewItemModel::setImage(cairo_surface_t* surface)
{
    if (surface) cairo_surface_reference(surface);
    if (image) cairo_surface_destroy(image);
    image = surface;
}

void LCocoaOutlineViewItemModel::setSelectedImage(cairo_surface_t* surface)
{
    if (surface) cairo_surface_reference(surface);
    if (selectedImage) cairo_surface_destroy(selectedImage);
    selectedImage = surface;
}

// Null means the cell has no text, which differs from an empty one. The pointer belongs to the
// item and lasts only as long as its text is unchanged.
const char* LCocoaOutlineViewRowModel::textForColumn(const char* columnId)
{
    LCocoaOutlineViewItemModel* item = itemForColumn(columnId);
    return item && item->hasText ? item->text.c_str() : nullptr;
}

// --- Text compare of the platform sort ---

int LOutlineCompareTextsNumeric(const char* a, const char* b)
{
    // A missing text sorts before any other: null against a is 0 - 1, so -1, and two nulls are
    // equal.
    if (!a || !b) return (a != nullptr) - (b != nullptr);
    // Case is folded in copies, so Item and item compare equal. Both copies are freed at the end,
    // which is why the loop leaves by break and never by return.
    gchar* fa = g_utf8_casefold(a, -1);
    gchar* fb = g_utf8_casefold(b, -1);
    const char* p = fa;
    const char* q = fb;
    int result = 0;
    while (*p && *q && result == 0) {
        // Two digit runs are compared as numbers, so a9 sorts before a10: after the equal a, the
        // runs have 1 and 2 digits and the shorter one is smaller. One zero is always left
        // standing, so that 0 and 000 are both one digit long, and 007 equals 7.
        if (g_ascii_isdigit(*p) && g_ascii_isdigit(*q)) {
            // Digit runs by value: skip leading zeros, then the longer run is larger.
            while (*p == '0' && g_ascii_isdigit(p[1])) ++p;
            while (*q == '0' && g_ascii_isdigit(q[1])) ++q;
            // Comparing lengths and then digits needs no conversion to an integer, so a run of any
            // length works without overflow.
            size_t n = 0, m = 0;
            while (g_ascii_isdigit(p[n])) ++n;
            while (g_ascii_isdigit(q[m])) ++m;
            if (n != m) {
                result = n < m ? -1 : 1;
            } else {
                // With equal lengths the order of the characters is the order of the values; the
                // result is brought to -1, 0 or 1.
                int c = std::strncmp(p, q, n);
                result = (c > 0) - (c < 0);
            }
            p += n;
            q += m;
            continue;
        }
        gunichar ca = g_utf8_get_char_validated(p, -1);
        gunichar cb = g_utf8_get_char_validated(q, -1);
        // The two special values mark invalid and incomplete UTF-8. Such a byte is compared with
        // its top bit set, which places it after every real character and also marks it for the
        // step below.
        if (ca == gunichar(-1) || ca == gunichar(-2)) ca = guchar(*p) | 0x80000000u;
        if (cb == gunichar(-1) || cb == gunichar(-2)) cb = guchar(*q) | 0x80000000u;
        // The order is that of the code points, without any rules of the user's language.
        if (ca != cb) {
            result = ca < cb ? -1 : 1;
            break;
        }
        // A bad byte is stepped over singly, as its length as a character is unknown; a valid
        // character is passed as a whole.
        p = (ca & 0x80000000u) ? p + 1 : g_utf8_next_char(p);
        q = (cb & 0x80000000u) ? q + 1 : g_utf8_next_char(q);
    }
    // Where one text is the beginning of the other, the shorter comes first: ab against abc gives
    // 0 - 1, so -1.
    if (result == 0) result = (*p != 0) - (*q != 0);
    g_free(fa);
    g_free(fb);
    return result;
}

// Answers the point size of the desktop font, or 10 when there are no settings or the font name
// gives no size. Pango counts in units of 1/1024 point, so 11264 is 11 points.
double LOutlineCellFontSize()
{
    GtkSettings* settings = gtk_settings_get_default();
    gchar* name = nullptr;
    if (settings) g_object_get(settings, "gtk-font-name", &name, nullptr);
    double size = 10;
    if (name) {
        PangoFontDescription* description = pango_font_description_from_string(name);
        if (pango_font_description_get_size(description) > 0)
            size = pango_font_description_get_size(description) / double(PANGO_SCALE);
        pango_font_description_free(description);
        g_free(name);
    }
    return size;
}

// --- The view ---

static const char* const kLOutlineViewKey = "LCocoaOutlineViewImpl";

// Answers null for null, for widgets that are not tree views and for tree views to which no
// LCocoaOutlineViewImpl was attached.
LCocoaOutlineViewImpl* LCocoaOutlineViewImpl::FromWidget(GtkWidget* widget)
{
    if (!widget || !GTK_IS_TREE_VIEW(widget)) return nullptr;
    return static_cast<LCocoaOutlineViewImpl*>(g_object_get_data(G_OBJECT(widget), kLOutlineViewKey));
}

LCocoaOutlineViewImpl::LCocoaOutlineViewImpl(GtkWidget* treeView, LWindow* window) : pWindow(window), hView(treeView)
{
    // Makes the widget the owner of this object: when the widget goes, GObject calls Destroyed,
    // which deletes it. Nothing else may delete it.
    g_object_set_data_full(G_OBJECT(treeView), kLOutlineViewKey, this, &LCocoaOutlineViewImpl::Destroyed);
    // A single column holds the node; what the cells show is fetched from the node's row by
    // LOutlineCellData.
    store = gtk_tree_store_new(1, LOutlineNodeType());
    gtk_tree_view_set_model(GTK_TREE_VIEW(treeView), GTK_TREE_MODEL(store));
    gtk_tree_view_set_enable_search(GTK_TREE_VIEW(treeView), FALSE);
    g_signal_connect(treeView, "focus-in-event", G_CALLBACK(OnFocusIn), this);
    g_signal_connect(treeView, "button-press-event", G_CALLBACK(OnButtonPress), this);
    // The selection is an object of its own, so this signal is connected there and not on the
    // widget.
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(treeView)), "changed", G_CALLBACK(OnSelectionChanged), this);
    g_signal_connect(treeView, "row-expanded", G_CALLBACK(OnRowExpanded), this);
    g_signal_connect(treeView, "row-collapsed", G_CALLBACK(OnRowCollapsed), this);
    g_signal_connect(treeView, "notify::sensitive", G_CALLBACK(OnSensitiveChanged), this);
    g_signal_connect(treeView, "destroy", G_CALLBACK(OnDestroy), this);
}

// The destroy signal comes before the object is deleted, so the manager hears of it while the
// widget still exists. With pManager null the other handlers find nobody to call.
void LCocoaOutlineViewImpl::OnDestroy(GtkWidget*, gpointer data)
{
    LCocoaOutlineViewImpl* self = static_cast<LCocoaOutlineViewImpl*>(data);
    if (self->pManager) self->viewDestroying();
    self->pManager = nullptr;
}

LCocoaOutlineViewImpl::~LCocoaOutlineViewImpl()
{
    // Deletes our own column records; the GtkTreeViewColumn objects belong to the tree view.
    for (LOutlineTableColumn* column : tableColumns) delete column;
    if (store) g_object_unref(store);
}

void LCocoaOutlineViewImpl::Destroyed(gpointer self)
{
    delete static_cast<LCocoaOutlineViewImpl*>(self);
}

void LCocoaOutlineViewImpl::setID(int id)
{
    LCocoaViewCategory::setTag(hView, id);
}

int LCocoaOutlineViewImpl::tag() const
{
    return LCocoaViewCategory::tag(hView);
}

// Calls nest, and the redraw comes with the outermost endUpdates.
void LCocoaOutlineViewImpl::beginUpdates()
{
    ++nBeginUpdatesCntr;
}

void LCocoaOutlineViewImpl::endUpdates()
{
    // A surplus call is ignored, so the counter does not fall below 0.
    if (nBeginUpdatesCntr == 0) return;
    if (--nBeginUpdatesCntr == 0) setNeedsDisplay();
}

// The block runs at once, suspended or not. Within an update a redraw is asked for here, without
// waiting for endUpdates.
void LCocoaOutlineViewImpl::runBlockEvenIfSuspended(const std::function<void()>& block)
{
    block();
    if (nBeginUpdatesCntr > 0) setNeedsDisplay();
}

// Visits the rows the view shows, depth first, with their row numbers, until visit answers true;
// true when it did.
static bool LOutlineWalkShownRows(GtkTreeView* view, GtkTreeModel* model,
                                  const std::function<bool(GtkTreeIter*, int)>& visit)
{
    // Raised before each visit, so the first row is 0.
    int counter = -1;
    // A std::function, because the lambda has to call itself by name. A null parent stands for the
    // top level.
    std::function<bool(GtkTreeIter*)> walk = [&](GtkTreeIter* parent) -> bool {
        GtkTreeIter iter;
        bool more = gtk_tree_model_iter_children(model, &iter, parent);
        while (more) {
            // A row is visited before its children, which is the order on the screen. An answer of
            // true passes up through all the levels and ends the walk.
            if (visit(&iter, ++counter)) return true;
            GtkTreePath* p = gtk_tree_model_get_path(model, &iter);
            // Children of a collapsed row are not shown, so they are neither visited nor counted.
            bool open = gtk_tree_view_row_expanded(view, p);
            gtk_tree_path_free(p);
            if (open && walk(&iter)) return true;
            more = gtk_tree_model_iter_next(model, &iter);
        }
        return false;
    };
    return walk(nullptr);
}

// On true the caller owns path and must free it; on false path is null.
bool LCocoaOutlineViewImpl::pathOfViewRow(int row, GtkTreePath*& path) const
{
    path = nullptr;
    if (row < 0 || !store) return false;
    GtkTreeModel* model = GTK_TREE_MODEL(store);
    // In a flat list the row number is the position in the store. A tree has to be walked, so
    // there the cost grows with the row number.
    if (!hierarchical) {
        GtkTreeIter iter;
        if (!gtk_tree_model_iter_nth_child(model, &iter, nullptr, row)) return false;
        path = gtk_tree_model_get_path(model, &iter);
        return true;
    }
    return LOutlineWalkShownRows(GTK_TREE_VIEW(hView), model, [&](GtkTreeIter* iter, int shown) {
        if (shown != row) return false;
        path = gtk_tree_model_get_path(model, iter);
        return true;
    });
}

// The reverse of pathOfViewRow: -1 for a row inside a collapsed parent, and in a flat list for a
// path below the top level.
static int LOutlineViewRowOfPath(GtkTreeView* view, GtkTreeModel* model, GtkTreePath* path, bool hierarchical)
{
    if (!hierarchical) return gtk_tree_path_get_depth(path) == 1 ? gtk_tree_path_get_indices(path)[0] : -1;
    int found = -1;
    LOutlineWalkShownRows(view, model, [&](GtkTreeIter* iter, int shown) {
        GtkTreePath* p = gtk_tree_model_get_path(model, iter);
        bool same = gtk_tree_path_compare(p, path) == 0;
        gtk_tree_path_free(p);
        if (same) found = shown;
        return same;
    });
    return found;
}

int LCocoaOutlineViewImpl::numberOfRows() const
{
    if (!store) return 0;
    if (!hierarchical) return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), nullptr);
    int count = 0;
    // The visitor always answers false, so the walk reaches every shown row.
    LOutlineWalkShownRows(GTK_TREE_VIEW(hView), GTK_TREE_MODEL(store), [&](GtkTreeIter*, int) {
        ++count;
        return false;
    });
    return count;
}

// Answers the numbers in ascending order; firstSelectedRow relies on that when it takes the front.
// Selected rows that are not shown are left out.
std::vector<int> LCocoaOutlineViewImpl::selectedRowIndexes() const
{
    std::vector<int> rows;
    GtkTreeModel* model = nullptr;
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(hView));
    GList* paths = gtk_tree_selection_get_selected_rows(selection, &model);
    for (GList* p = paths; p; p = p->next) {
        int row = LOutlineViewRowOfPath(GTK_TREE_VIEW(hView), model, static_cast<GtkTreePath*>(p->data), hierarchical);
        if (row >= 0) rows.push_back(row);
    }
    // The list and the paths in it belong to the caller of GTK's function.
    g_list_free_full(paths, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
    std::sort(rows.begin(), rows.end());
    return rows;
}

int LCocoaOutlineViewImpl::firstSelectedRow() const
{
    std::vector<int> rows = selectedRowIndexes();
    return rows.empty() ? -1 : rows.front();
}

// With extend the rows are added to the selection, otherwise they replace it. Numbers that match
// no row are skipped.
void LCocoaOutlineViewImpl::selectRowIndexes(const std::vector<int>& rows, bool extend)
{
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(hView));
    if (!extend) gtk_tree_selection_unselect_all(selection);
    for (int row : rows) {
        GtkTreePath* path = nullptr;
        if (!pathOfViewRow(row, path)) continue;
        gtk_tree_selection_select_path(selection, path);
        gtk_tree_path_free(path);
        // With single selection the first valid row is the one that counts.
        if (singleRowSelection) break;
    }
}

void LCocoaOutlineViewImpl::deselectAll()
{
    gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(GTK_TREE_VIEW(hView)));
}

void LCocoaOutlineViewImpl::deselectRow(int row)
{
    GtkTreePath* path = nullptr;
    if (!pathOfViewRow(row, path)) return;
    gtk_tree_selection_unselect_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(hView)), path);
    gtk_tree_path_free(path);
}

bool LCocoaOutlineViewImpl::isRowSelected(int row) const
{
    GtkTreePath* path = nullptr;
    if (!pathOfViewRow(row, path)) return false;
    bool selected = gtk_tree_selection_path_is_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(hView)), path);
    gtk_tree_path_free(path);
    return selected;
}

void LCocoaOutlineViewImpl::scrollRowToVisible(int row)
{
    GtkTreePath* path = nullptr;
    if (!pathOfViewRow(row, path)) return;
    // Before the widget is realized there is no layout to scroll, so the request is dropped.
    if (gtk_widget_get_realized(hView))
        gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(hView), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

void LCocoaOutlineViewImpl::scrollByOneRow(bool down)
{
    GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(hView));
    if (!adjustment) return;
    GdkRectangle rect;
    // The height of the first row is the step; 17 serves while there is no row to measure. The
    // adjustment itself keeps the value within its range, so the ends need no test.
    double step = rectOfRow(0, rect) ? rect.height : 17;
    gtk_adjustment_set_value(adjustment, gtk_adjustment_get_value(adjustment) + (down ? step : -step));
}

// Reads the snapshot, so it answers the node the user sees at that row, even when the manager's
// tree has changed since the last reload. The pointer is borrowed.
NSTreeNode* LCocoaOutlineViewImpl::viewItemAtRow(int row) const
{
    GtkTreePath* path = nullptr;
    if (!pathOfViewRow(row, path)) return nullptr;
    GtkTreeIter iter;
    NSTreeNode* node = nullptr;
    if (gtk_tree_model_get_iter(GTK_TREE_MODEL(store), &iter, path)) node = LOutlineStoreNode(GTK_TREE_MODEL(store), &iter);
    gtk_tree_path_free(path);
    return node;
}

// Answers -1 for a node that is not in the snapshot or, in a tree, lies under a collapsed row.
int LCocoaOutlineViewImpl::rowForViewItem(NSTreeNode* node) const
{
    if (!node || !store) return -1;
    GtkTreeModel* model = GTK_TREE_MODEL(store);
    if (!hierarchical) {
        // Fast path: the snapshot usually mirrors the tree.
        int index = node->indexInParent();
        GtkTreeIter iter;
        // The index comes from the live tree, which may have changed since the reload, so it
        // counts only if the store has this very node at that place.
        if (index >= 0 && gtk_tree_model_iter_nth_child(model, &iter, nullptr, index) &&
            LOutlineStoreNode(model, &iter) == node)
            return index;
        // Otherwise the top level of the store is searched from the start.
        int row = 0;
        bool more = gtk_tree_model_get_iter_first(model, &iter);
        while (more) {
            if (LOutlineStoreNode(model, &iter) == node) return row;
            ++row;
            more = gtk_tree_model_iter_next(model, &iter);
        }
        return -1;
    }
    int found = -1;
    LOutlineWalkShownRows(GTK_TREE_VIEW(hView), model, [&](GtkTreeIter* iter, int shown) {
        if (LOutlineStoreNode(model, iter) != node) return false;
        found = shown;
        return true;
    });
    return found;
}

// Counts in the manager's tree, not in the snapshot; between a change and the reload the result
// can differ from that of viewItemAtRow.
NSTreeNode* LCocoaOutlineViewImpl::itemAtRow(int row) const
{
    return pManager ? pManager->treeNodeOfRow(row, nullptr) : nullptr;
}

// Unlike LOutlineWalkShownRows it also goes into collapsed rows, so a node is found whether it is
// shown or not. The caller frees path when the answer is true.
static bool LOutlineFindStorePath(GtkTreeModel* model, NSTreeNode* node, GtkTreePath*& path)
{
    path = nullptr;
    std::function<bool(GtkTreeIter*)> walk = [&](GtkTreeIter* parent) -> bool {
        GtkTreeIter iter;
        bool more = gtk_tree_model_iter_children(model, &iter, parent);
        while (more) {
            if (LOutlineStoreNode(model, &iter) == node) {
                path = gtk_tree_model_get_path(model, &iter);
                return true;
            }
            if (walk(&iter)) return true;
            more = gtk_tree_model_iter_next(model, &iter);
        }
        return false;
    };
    return walk(nullptr);
}

void LCocoaOutlineViewImpl::expandItem(NSTreeNode* node)
{
    GtkTreePath* path = nullptr;
    if (!node || !LOutlineFindStorePath(GTK_TREE_MODEL(store), node, path)) return;
    // FALSE opens this level alone. GTK then emits row-expanded, and through OnRowExpanded the
    // manager notes the state in the row model.
    gtk_tree_view_expand_row(GTK_TREE_VIEW(hView), path, FALSE);
    gtk_tree_path_free(path);
}

void LCocoaOutlineViewImpl::collapseItem(NSTreeNode* node)
{
    GtkTreePath* path = nullptr;
    if (!node || !LOutlineFindStorePath(GTK_TREE_MODEL(store), node, path)) return;
    gtk_tree_view_collapse_row(GTK_TREE_VIEW(hView), path);
    gtk_tree_path_free(path);
}

// Answers false, with an empty rectangle, for a row that is not shown. A row GTK has given no
// height also counts as false.
bool LCocoaOutlineViewImpl::rectOfRow(int row, GdkRectangle& rect) const
{
    rect = GdkRectangle{0, 0, 0, 0};
    GtkTreePath* path = nullptr;
    if (!pathOfViewRow(row, path)) return false;
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(hView), path, nullptr, &rect);
    gtk_tree_path_free(path);
    GdkRectangle visible;
    gtk_tree_view_get_visible_rect(GTK_TREE_VIEW(hView), &visible);
    // Bin-window coordinates to the view's whole scrolled area.
    rect.x += visible.x;
    // With the view scrolled down by 200, a row 40 below the top of the visible part gets y 240.
    rect.y += visible.y;
    return rect.height > 0;
}

bool LCocoaOutlineViewImpl::rectOfCell(int row, int viewColumn, GdkRectangle& rect) const
{
    rect = GdkRectangle{0, 0, 0, 0};
    // viewColumn is a position in tableColumns, the present order of the columns, which moveColumn
    // changes.
    if (viewColumn < 0 || viewColumn >= int(tableColumns.size())) return false;
    GtkTreePath* path = nullptr;
    if (!pathOfViewRow(row, path)) return false;
    gtk_tree_view_get_cell_area(GTK_TREE_VIEW(hView), path, tableColumns[size_t(viewColumn)]->column, &rect);
    gtk_tree_path_free(path);
    GdkRectangle visible;
    gtk_tree_view_get_visible_rect(GTK_TREE_VIEW(hView), &visible);
    rect.x += visible.x;
    rect.y += visible.y;
    return rect.height > 0;
}

// Takes a point in the coordinates of the bin window, as press events on rows deliver it, not in
// the scrolled area that rectOfRow answers. A point beside all rows gives -1.
int LCocoaOutlineViewImpl::rowAtPoint(double x, double y) const
{
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(hView), int(x), int(y), &path, nullptr, nullptr, nullptr))
        return -1;
    int row = LOutlineViewRowOfPath(GTK_TREE_VIEW(hView), GTK_TREE_MODEL(store), path, hierarchical);
    gtk_tree_path_free(path);
    return row;
}

LOutlineTableColumn* LCocoaOutlineViewImpl::tableColumnWithIdentifier(const char* identifier)
{
    int index = columnWithIdentifier(identifier);
    return index < 0 ? nullptr : tableColumns[size_t(index)];
}

// Answers the present position of the column, so the number is out of date after moveColumn. Null
// or an unknown identifier gives -1.
int LCocoaOutlineViewImpl::columnWithIdentifier(const char* identifier) const
{
    if (!identifier) return -1;
    for (size_t i = 0; i < tableColumns.size(); ++i)
        if (tableColumns[i]->identifier == identifier) return int(i);
    return -1;
}

static void LOutlineColumnWidthChanged(GObject* object, GParamSpec*, gpointer data)
{
    // A width the user dragged to is taken over; the widths we set are kept exact.
    LOutlineTableColumn* column = static_cast<LOutlineTableColumn*>(data);
    int fixed = gtk_tree_view_column_get_fixed_width(GTK_TREE_VIEW_COLUMN(object));
    // Our widths may have fractions while GTK keeps whole numbers. After 80.4 is set, GTK reports
    // 80, which equals the rounded value, so 80.4 stays; a user's 95 differs and is taken over.
    if (fixed > 0 && fixed != std::lround(column->width)) column->width = fixed;
}

// The record is owned by tableColumns. Its address is handed to GTK as callback data, so it is
// allocated singly and stays put when the vector grows.
LOutlineTableColumn* LCocoaOutlineViewImpl::addTableColumn(const char* identifier)
{
    LOutlineTableColumn* column = new LOutlineTableColumn;
    column->identifier = identifier ? identifier : "";
    column->column = gtk_tree_view_column_new();
    // With fixed sizing the width comes from what is set or dragged, not from the contents of the
    // cells.
    gtk_tree_view_column_set_sizing(column->column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_resizable(column->column, TRUE);
    g_signal_connect(column->column, "notify::fixed-width", G_CALLBACK(LOutlineColumnWidthChanged), column);
    gtk_tree_view_append_column(GTK_TREE_VIEW(hView), column->column);
    tableColumns.push_back(column);
    return column;
}

void LCocoaOutlineViewImpl::moveColumn(int from, int to)
{
    int count = int(tableColumns.size());
    // Positions out of range and a move onto itself change nothing.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
    LOutlineTableColumn* column = tableColumns[size_t(from)];
    tableColumns.erase(tableColumns.begin() + from);
    tableColumns.insert(tableColumns.begin() + to, column);
    // Looked up after the vector has been changed, so it is the left neighbour in the new order.
    // Moving A from 0 to 2 in A, B, C gives B, C, A, and A is placed after C; null puts a column
    // first.
    GtkTreeViewColumn* base = to == 0 ? nullptr : tableColumns[size_t(to - 1)]->column;
    gtk_tree_view_move_column_after(GTK_TREE_VIEW(hView), column->column, base);
}

void LCocoaOutlineViewImpl::applyColumnWidth(LOutlineTableColumn& column)
{
    // The minimum is applied before the maximum, so the maximum wins should the two contradict
    // each other.
    if (column.width < column.minWidth) column.width = column.minWidth;
    if (column.width > column.maxWidth) column.width = column.maxWidth;
    gtk_tree_view_column_set_min_width(column.column, int(std::lround(column.minWidth)));
    // A maximum of 100000 or more counts as no limit, which GTK writes as -1.
    gtk_tree_view_column_set_max_width(column.column, column.maxWidth >= 100000 ? -1 : int(std::lround(column.maxWidth)));
    // GTK accepts no fixed width of 0, so at least 1 is passed.
    gtk_tree_view_column_set_fixed_width(column.column, std::max(1, int(std::lround(column.width))));
    gtk_tree_view_column_set_resizable(column.column, column.resizable);
    gtk_tree_view_column_set_expand(column.column, column.autoresizing);
}

void LCocoaOutlineViewImpl::applyColumnHidden(LOutlineTableColumn& column)
{
    gtk_tree_view_column_set_visible(column.column, !column.hidden);
}

// The arrows are set first, then the manager sorts its tree by the new order and reloads. An empty
// list clears the arrows and leaves the rows as they are.
void LCocoaOutlineViewImpl::setSortDescriptors(const std::vector<LSortDescriptor>& descriptors)
{
    viewSortDescriptors = descriptors;
    updateSortIndicators();
    if (pManager) pManager->outlineViewSortDescriptorsDidChange();
}

void LCocoaOutlineViewImpl::updateSortIndicators()
{
    for (LOutlineTableColumn* column : tableColumns) {
        // Only the first descriptor is shown, so at most the columns with its key carry an arrow;
        // the others are cleared in the same pass.
        bool shows = sortableHeader && !viewSortDescriptors.empty() && viewSortDescriptors[0].key == column->identifier;
        gtk_tree_view_column_set_sort_indicator(column->column, shows);
        if (shows)
            gtk_tree_view_column_set_sort_order(column->column,
                                                viewSortDescriptors[0].ascending ? GTK_SORT_ASCENDING : GTK_SORT_DESCENDING);
    }
}

// Copies the tree below parent into the store, which retains each node. It writes to the current
// store, so reloadData must have put the fresh one in place.
void LCocoaOutlineViewImpl::fillStore(GtkTreeIter* parentIter, NSTreeNode* parent)
{
    for (NSTreeNode* child : parent->children) {
        GtkTreeIter iter;
        // Position -1 appends, which keeps the order of the tree.
        gtk_tree_store_insert_with_values(store, &iter, parentIter, -1, 0, child, -1);
        if (!child->isLeaf()) fillStore(&iter, child);
    }
}

// Walks the store and the tree side by side. That works because fillStore has just written them in
// the same order, so the two must not be changed between the calls.
void LCocoaOutlineViewImpl::expandStored(GtkTreeIter* parentIter, NSTreeNode* parent)
{
    GtkTreeModel* model = GTK_TREE_MODEL(store);
    GtkTreeIter iter;
    bool more = gtk_tree_model_iter_children(model, &iter, parentIter);
    int index = 0;
    while (more && index < parent->childCount()) {
        NSTreeNode* child = parent->childAt(index++);
        LCocoaOutlineViewRowModel* row = child->representedObject();
        // A row is opened before its children are looked at, since GTK opens a row only when its
        // parents are open. Below a collapsed row nothing is done.
        if (!child->isLeaf() && row && row->expanded) {
            GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
            gtk_tree_view_expand_row(GTK_TREE_VIEW(hView), path, FALSE);
            gtk_tree_path_free(path);
            expandStored(&iter, child);
        }
        more = gtk_tree_model_iter_next(model, &iter);
    }
}

// Builds a whole new store instead of changing the old one. Open rows are restored from the flags
// in the row models, but the selection is lost; reloadAndRestoreSelections is the call that keeps
// it.
void LCocoaOutlineViewImpl::reloadData()
{
    if (!pManager) return;
    // Exchanging the model clears the selection and opening rows emits signals. While this is set,
    // OnSelectionChanged just takes note and itemDidExpand leaves the flags alone.
    bInReload = true;
    GtkTreeStore* fresh = gtk_tree_store_new(1, LOutlineNodeType());
    GtkTreeStore* old = store;
    store = fresh;
    // Filled before the view gets it, so the view does not have to react to every single
    // insertion.
    fillStore(nullptr, pManager->rootNode);
    gtk_tree_view_set_model(GTK_TREE_VIEW(hView), GTK_TREE_MODEL(store));
    // Dropped after the view has changed over. This can delete nodes that were removed from the
    // tree and lived on in the old snapshot.
    if (old) g_object_unref(old);
    expandStored(nullptr, pManager->rootNode);
    bInReload = false;
}

// Tells the view that the row changed, so its cells are read anew without a new store. The number
// is one of the view's own, as pathOfViewRow counts them.
void LCocoaOutlineViewImpl::reloadRow(int row)
{
    GtkTreePath* path = nullptr;
    if (!pathOfViewRow(row, path)) return;
    GtkTreeIter iter;
    if (gtk_tree_model_get_iter(GTK_TREE_MODEL(store), &iter, path))
        gtk_tree_model_row_changed(GTK_TREE_MODEL(store), path, &iter);
    gtk_tree_path_free(path);
}

void LCocoaOutlineViewImpl::setNeedsDisplay()
{
    gtk_widget_queue_draw(hView);
}

bool LCocoaOutlineViewImpl::isEnabled() const
{
    return gtk_widget_get_sensitive(hView);
}

void LCocoaOutlineViewImpl::setEnabled(bool enabled)
{
    gtk_widget_set_sensitive(hView, enabled);
}

// Opens the cell's editor. A column without a text renderer has nothing to edit and is passed
// over.
void LCocoaOutlineViewImpl::editCell(int row, int viewColumn)
{
    if (viewColumn < 0 || viewColumn >= int(tableColumns.size())) return;
    GtkTreePath* path = nullptr;
    if (!pathOfViewRow(row, path)) return;
    LOutlineTableColumn* column = tableColumns[size_t(viewColumn)];
    if (column->textRenderer) {
        // Set here because the renderer serves all rows and holds whatever prepareCell gave it
        // last.
        g_object_set(column->textRenderer, "editable", TRUE, nullptr);
        gtk_widget_grab_focus(hView);
        gtk_tree_view_set_cursor_on_cell(GTK_TREE_VIEW(hView), path, column->column, column->textRenderer, TRUE);
    }
    gtk_tree_path_free(path);
}

double LCocoaOutlineViewImpl::backingScaleFactor() const
{
    return LMacWindow::GetBackingScaleFactor(hView);
}

void LCocoaOutlineViewImpl::becameFirstResponder()
{
    LCocoaViewCategory::sendCommandWithKey(hView, "keyCmdTVFocusSet", pWindow);
}

gboolean LCocoaOutlineViewImpl::OnFocusIn(GtkWidget*, GdkEvent*, gpointer data)
{
    static_cast<LCocoaOutlineViewImpl*>(data)->becameFirstResponder();
    // FALSE lets GTK do its own focus handling as well.
    return FALSE;
}

gboolean LCocoaOutlineViewImpl::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data)
{
    LCocoaOutlineViewImpl* self = static_cast<LCocoaOutlineViewImpl*>(data);
    // GTK sends a further event for a double click, which must not be taken for another press.
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    // The result of the right press decides whether GTK still handles it; a left press always goes
    // on to GTK, which selects the row.
    if (event->button == 3) return self->rightMouseDown(event);
    if (event->button == 1) LCocoaViewCategory::loseEditControlFocus(self->hView);
    return FALSE;
}

void LCocoaOutlineViewImpl::OnSelectionChanged(GtkTreeSelection*, gpointer data)
{
    LCocoaOutlineViewImpl* self = static_cast<LCocoaOutlineViewImpl*>(data);
    // A reload clears the selection for a moment, which is no act of the user, so it is noted but
    // not reported.
    if (self->pManager && !self->bInReload) self->pManager->outlineViewSelectionDidChange();
    else if (self->pManager) self->pManager->bReceivedSelectionChangeNotification = true;
}

void LCocoaOutlineViewImpl::OnRowExpanded(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer data)
{
    LCocoaOutlineViewImpl* self = static_cast<LCocoaOutlineViewImpl*>(data);
    // The iter belongs to the current store. During a reload the manager ignores the call, since
    // the rows are being opened from the very flags it would set.
    if (self->pManager) self->pManager->itemDidExpand(LOutlineStoreNode(GTK_TREE_MODEL(self->store), iter), true);
}

void LCocoaOutlineViewImpl::OnRowCollapsed(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer data)
{
    LCocoaOutlineViewImpl* self = static_cast<LCocoaOutlineViewImpl*>(data);
    if (self->pManager) self->pManager->itemDidExpand(LOutlineStoreNode(GTK_TREE_MODEL(self->store), iter), false);
}

// GTK calls this for each renderer before it measures or draws a cell. That is why a changed row
// model needs just a redraw, as no text is kept in the store.
static void LOutlineCellData(GtkTreeViewColumn*, GtkCellRenderer*, GtkTreeModel* model, GtkTreeIter* iter, gpointer data)
{
    LOutlineTableColumn* column = static_cast<LOutlineTableColumn*>(data);
    LCocoaOutlineViewImpl* view = column->owner;
    LCocoaOutlineViewManager* manager = view ? view->baseManager() : nullptr;
    if (!manager) return;
    NSTreeNode* node = LOutlineStoreNode(model, iter);
    bool selected = gtk_tree_selection_iter_is_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view->widget())), iter);
    manager->prepareCell(*column, node, selected);
}

// A path string names a place in the current store. Null means that there is no such row, or none
// any more.
static NSTreeNode* LOutlineNodeAtPathString(LCocoaOutlineViewImpl* view, const gchar* pathString)
{
    GtkTreeIter iter;
    if (!view->store || !gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(view->store), &iter, pathString)) return nullptr;
    return LOutlineStoreNode(GTK_TREE_MODEL(view->store), &iter);
}

static void LOutlineEditingStarted(GtkCellRenderer*, GtkCellEditable*, gchar* path, gpointer data)
{
    LOutlineTableColumn* column = static_cast<LOutlineTableColumn*>(data);
    LCocoaOutlineViewImpl* view = column->owner;
    if (!view || !view->baseManager()) return;
    view->baseManager()->handleBeginEditing(LOutlineNodeAtPathString(view, path), view->columnWithIdentifier(column->identifier.c_str()));
}

// Hands over the text as typed. The renderer stores nothing itself, so a new value lasts only if
// handleEndEditing puts it into the row model.
static void LOutlineEdited(GtkCellRendererText*, gchar* path, gchar* text, gpointer data)
{
    LOutlineTableColumn* column = static_cast<LOutlineTableColumn*>(data);
    LCocoaOutlineViewImpl* view = column->owner;
    if (!view || !view->baseManager()) return;
    view->baseManager()->handleEndEditing(LOutlineNodeAtPathString(view, path),
                                          view->columnWithIdentifier(column->identifier.c_str()), text);
}

// GTK names no row for a cancelled edit, so the manager gets null for both the node and the text;
// that is how it tells a cancel from an edit.
static void LOutlineEditingCanceled(GtkCellRenderer*, gpointer data)
{
    LOutlineTableColumn* column = static_cast<LOutlineTableColumn*>(data);
    LCocoaOutlineViewImpl* view = column->owner;
    if (!view || !view->baseManager()) return;
    view->baseManager()->handleEndEditing(nullptr, view->columnWithIdentifier(column->identifier.c_str()), nullptr);
}

// The renderer does not flip its state by itself: the click is just reported, and checkboxClicked
// has to change the model. A disabled view ignores the click.
static void LOutlineToggled(GtkCellRendererToggle*, gchar* path, gpointer data)
{
    LOutlineTableColumn* column = static_cast<LOutlineTableColumn*>(data);
    LCocoaOutlineViewImpl* view = column->owner;
    if (!view || !view->baseManager() || !view->isEnabled()) return;
    if (NSTreeNode* node = LOutlineNodeAtPathString(view, path)) view->baseManager()->checkboxClicked(node, *column);
}

static void LOutlineHeaderClicked(GtkTreeViewColumn*, gpointer data)
{
    LOutlineTableColumn* column = static_cast<LOutlineTableColumn*>(data);
    LCocoaOutlineViewImpl* view = column->owner;
    if (view && view->baseManager()) view->baseManager()->headerClicked(*column);
}

// Fills a column with its renderers, from left to right the check box, the image and the text. The
// column record is passed to the callbacks as their data, so it must outlive the renderers.
void LCocoaOutlineViewImpl::installCellRenderers(LOutlineTableColumn& column, bool withToggle, bool withImage)
{
    // Set before anything is connected, since the callbacks reach the view through it and do
    // nothing while it is null.
    column.owner = this;
    gtk_tree_view_column_clear(column.column);
    if (withToggle) {
        column.toggleRenderer = gtk_cell_renderer_toggle_new();
        gtk_tree_view_column_pack_start(column.column, column.toggleRenderer, FALSE);
        gtk_tree_view_column_set_cell_data_func(column.column, column.toggleRenderer, LOutlineCellData, &column, nullptr);
        g_signal_connect(column.toggleRenderer, "toggled", G_CALLBACK(LOutlineToggled), &column);
    }
    if (withImage) {
        column.imageRenderer = gtk_cell_renderer_pixbuf_new();
        // A fixed width keeps the text aligned in rows that have no image.
        g_object_set(column.imageRenderer, "width", 16, "xpad", 0, nullptr);
        gtk_tree_view_column_pack_start(column.column, column.imageRenderer, FALSE);
        gtk_tree_view_column_set_cell_data_func(column.column, column.imageRenderer, LOutlineCellData, &column, nullptr);
    }
    if (!column.textRenderer) {
        column.textRenderer = gtk_cell_renderer_text_new();
        // The text is one point smaller than the desktop font, so 11 points become 10. Long text
        // is shortened in the middle, which leaves its beginning and end readable.
        g_object_set(column.textRenderer, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, "size-points", LOutlineCellFontSize() - 1,
                     nullptr);
        g_signal_connect(column.textRenderer, "editing-started", G_CALLBACK(LOutlineEditingStarted), &column);
        g_signal_connect(column.textRenderer, "edited", G_CALLBACK(LOutlineEdited), &column);
        g_signal_connect(column.textRenderer, "editing-canceled", G_CALLBACK(LOutlineEditingCanceled), &column);
    }
    // TRUE gives the text all the width that the check box and the image leave over.
    gtk_tree_view_column_pack_start(column.column, column.textRenderer, TRUE);
    // All renderers share one function, and prepareCell sets up the image and the text together,
    // whichever of them GTK asked about.
    gtk_tree_view_column_set_cell_data_func(column.column, column.textRenderer, LOutlineCellData, &column, nullptr);
    gtk_tree_view_column_set_clickable(column.column, TRUE);
    g_signal_connect(column.column, "clicked", G_CALLBACK(LOutlineHeaderClicked), &column);
}

// Connects the view to a manager. Null takes it back to an empty view without columns, sort order
// or rows.
void LCocoaOutlineViewImpl::setManagerWiring(LCocoaOutlineViewManager* manager)
{
    // Changed first, so that signals set off by the removal below no longer reach the old manager.
    pManager = manager;
    if (!manager) {
        for (LOutlineTableColumn* column : tableColumns) {
            // The column leaves the view before its record is deleted, because the callbacks use
            // the record as their data.
            gtk_tree_view_remove_column(GTK_TREE_VIEW(hView), column->column);
            delete column;
        }
        tableColumns.clear();
        viewSortDescriptors.clear();
        // An empty store takes the place of the old one, so the view no longer keeps nodes of the
        // former manager alive.
        GtkTreeStore* fresh = gtk_tree_store_new(1, LOutlineNodeType());
        gtk_tree_view_set_model(GTK_TREE_VIEW(hView), GTK_TREE_MODEL(fresh));
        if (store) g_object_unref(store);
        store = fresh;
    }
}

void LCocoaOutlineViewImpl::OnSensitiveChanged(GObject*, GParamSpec*, gpointer data)
{
    LCocoaOutlineViewImpl* self = static_cast<LCocoaOutlineViewImpl*>(data);
    // Whether cells can be edited depends on the enabled state, so an editable view with rows is
    // loaded again when that changes; the selection is kept.
    if (self->editable && self->pManager && self->pManager->rowCount() > 0) self->pManager->reloadAndRestoreSelections();
}

GtkWidget* LOutlineScrollViewForId(const LMacWindow& window, int id)
{
    // A window that is closing answers null, so callers leave its controls alone.
    if (!window.hView || window.bClosing) return nullptr;
    GtkWidget* control = LMacWindow::GetControlHandle(window.hView, id);
    return control && LIsCustomCocoaScrollView(control) ? control : nullptr;
}

// --- Click handler ---

LCocoaListControlClickHandler::LCocoaListControlClickHandler(int controlId, LWindow* window) : pWindow(window)
{
    // Without a window or a view hControl stays unset, and createEventMonitor then connects
    // nothing.
    if (window && window->hView) hControl = LMacWindow::GetControlHandle(window->hView, controlId);
    createEventMonitor();
}

LCocoaListControlClickHandler::~LCocoaListControlClickHandler()
{
    invalidate();
}

// Listens on the widget that receives the presses, which is the content of the scroll view and not
// the scroll view itself. A second call does nothing while the first connection stands.
void LCocoaListControlClickHandler::createEventMonitor()
{
    if (clickEventMonitor || !hControl || !LIsCustomCocoaScrollView(hControl)) return;
    hEventView = gtk_bin_get_child(GTK_BIN(hControl));
    // Content that cannot scroll by itself sits in a viewport, so the real view lies one level
    // deeper.
    if (hEventView && GTK_IS_VIEWPORT(hEventView)) hEventView = gtk_bin_get_child(GTK_BIN(hEventView));
    if (!hEventView) return;
    // Without this mask a widget that does not ask for presses would never be sent any.
    gtk_widget_add_events(hEventView, GDK_BUTTON_PRESS_MASK);
    // The generic event signal runs before any press handler of the view can take the press.
    pressHandler = g_signal_connect(hEventView, "event", G_CALLBACK(OnPress), this);
    destroyHandler = g_signal_connect(hControl, "destroy", G_CALLBACK(OnControlDestroyed), this);
    clickEventMonitor = true;
}

// Disconnects and clears pWindow, after which handleMouseDown refuses every press. May be called
// repeatedly; the destructor does so after destroyClickHandler.
void LCocoaListControlClickHandler::invalidate()
{
    if (clickEventMonitor) {
        if (hEventView && pressHandler) g_signal_handler_disconnect(hEventView, pressHandler);
        if (hControl && destroyHandler) g_signal_handler_disconnect(hControl, destroyHandler);
    }
    pressHandler = destroyHandler = 0;
    hEventView = nullptr;
    clickEventMonitor = false;
    pWindow = nullptr;
}

void LCocoaListControlClickHandler::OnControlDestroyed(GtkWidget*, gpointer data)
{
    LCocoaListControlClickHandler* self = static_cast<LCocoaListControlClickHandler*>(data);
    // The connections end with the widgets, so the ids are cleared and invalidate has nothing to
    // disconnect.
    self->pressHandler = self->destroyHandler = 0;
    self->hEventView = nullptr;
    self->hControl = nullptr;
    self->clickEventMonitor = false;
}

gboolean LCocoaListControlClickHandler::OnPress(GtkWidget*, GdkEvent* event, gpointer data)
{
    if (event->type == GDK_BUTTON_PRESS) static_cast<LCocoaListControlClickHandler*>(data)->handleMouseDown(&event->button);
    // The press always goes on to the control.
    return FALSE;
}

// Asks every ancestor, because a widget's own flag stays set when a parent is hidden.
static bool LClickViewShown(GtkWidget* view)
{
    for (GtkWidget* w = view; w; w = gtk_widget_get_parent(w))
        if (!gtk_widget_get_visible(w)) return false;
    return true;
}

// Checks that the press really belongs to this control in a live, visible window, then posts the
// matching command. It answers true for an accepted press even when the click count has no
// command; OnPress does not use the answer.
bool LCocoaListControlClickHandler::handleMouseDown(GdkEventButton* event)
{
    if (!event || !pWindow || !hControl || !hEventView) return false;
    // GTK repeats a double press as a second event; the click count is ours.
    if (event->type != GDK_BUTTON_PRESS) return false;
    if (event->button != 1 && event->button != 3) return false;
    GtkWidget* top = gtk_widget_get_toplevel(hControl);
    if (!top || !GTK_IS_WINDOW(top)) return false;
    GdkWindow* topWindow = gtk_widget_get_window(top);
    // A press in another top-level window, such as a popup, does not count.
    if (!event->window || gdk_window_get_toplevel(event->window) != topWindow) return false;
    // Presses on the header have a window of their own.
    if (GTK_IS_TREE_VIEW(hEventView) && event->window != gtk_tree_view_get_bin_window(GTK_TREE_VIEW(hEventView)))
        return false;
    if (!pWindow->hView || !gtk_widget_get_parent(pWindow->hView) || pWindow->bClosing || !pWindow->IsWindowVisible())
        return false;
    // This sensitivity test includes the parents, so a disabled panel switches off the clicks of
    // the controls inside it.
    if (!gtk_widget_is_sensitive(hEventView) || !LClickViewShown(hControl)) return false;

    int count = 1;
    if (event->button == 1) {
        GtkSettings* settings = gtk_widget_get_settings(hEventView);
        int doubleTime = 400, doubleDistance = 5;
        g_object_get(settings, "gtk-double-click-time", &doubleTime, "gtk-double-click-distance", &doubleDistance,
                     nullptr);
        // The unsigned difference stays right when the millisecond clock wraps round to 0. With
        // limits of 400 and 5, a press 300 later and 2 away raises the count, while one 500 later
        // starts again at 1.
        if (clickCount > 0 && event->time - lastPressTime <= uint32_t(doubleTime) &&
            std::fabs(event->x - lastPressX) <= doubleDistance && std::fabs(event->y - lastPressY) <= doubleDistance)
            count = clickCount + 1;
        // Kept for the next left press. Right presses do not come here, so they neither count nor
        // break a run.
        clickCount = count;
        lastPressTime = event->time;
        lastPressX = event->x;
        lastPressY = event->y;
    }
    // Negative ids post nothing.
    GtkWidget* view = pWindow->hView;
    // A double click posts two commands, the click command with its first press and the
    // double-click command with its second. A third press in the run counts 3 and posts nothing.
    if (event->button == 3)
        LCocoaViewCategory::postCommand(view, rightClickCommand, pWindow);
    else if (count == 1)
        LCocoaViewCategory::postCommand(view, clickCommand, pWindow);
    else if (count == 2)
        LCocoaViewCategory::postCommand(view, doubleClickCommand, pWindow);
    return true;
}

// --- The manager ---

static LCocoaOutlineViewImpl* sDraggedOutlineView = nullptr;

namespace {
// The invisible root: its row can have child rows and answers no cells.
class LOutlineRootRow : public LCocoaOutlineViewRowModel {
public:
    LOutlineRootRow() { canHaveChildRows = true; expanded = true; }
    LCocoaOutlineViewItemModel* itemForColumn(const char*) override { return nullptr; }
};
}  // namespace

LCocoaOutlineViewManager::LCocoaOutlineViewManager(LCocoaOutlineViewImpl* view, LWindow* window)
    : pWindow(window), outlineView(view)
{
    // The manager holds the root's first reference and gives it up in its destructor; every other
    // node hangs below this one.
    rootNode = NSTreeNode::treeNodeWithRepresentedObject(new LOutlineRootRow);
}

LCocoaOutlineViewManager::~LCocoaOutlineViewManager()
{
    // The timer, the queued reload and the drag signals all carry this object as their data, so
    // each is taken away before the members go.
    stopDragWatch();
    // Once the view has been destroyed its connections are gone too, so there is nothing to
    // disconnect.
    if (outlineView && GTK_IS_WIDGET(outlineView->widget()))
        for (gulong handler : dragHandlers) g_signal_handler_disconnect(outlineView->widget(), handler);
    if (pDragSource && currentDrag) pDragSource->ForgetDrag(currentDrag);
    if (queuedSource) g_source_remove(queuedSource);
    releaseNodes(queuedNodes);
    releaseNodes(draggedNodes);
    destroyClickHandler();
    if (sDraggedOutlineView == outlineView) sDraggedOutlineView = nullptr;
    for (cairo_surface_t* image : arrImages) cairo_surface_destroy(image);
    // Releases the whole tree. Nodes that are also in the view's store live on until that store is
    // dropped.
    if (rootNode) rootNode->release();
}

// In a tree this counts every node, also those under collapsed rows, so it can be larger than the
// view's numberOfRows. A flat list needs only the root's child count.
int LCocoaOutlineViewManager::rowCount() const
{
    if (!outlineView || !outlineView->hierarchical) return rootNode->childCount();
    int count = 0;
    std::function<void(NSTreeNode*)> walk = [&](NSTreeNode* parent) {
        for (NSTreeNode* child : parent->children) {
            ++count;
            walk(child);
        }
    };
    walk(rootNode);
    return count;
}

// The ids end with a 0. An image that fails to load is skipped and takes no index, so the indexes
// follow the images that were loaded.
void LCocoaOutlineViewManager::setImages(const unsigned* resourceIds)
{
    for (const unsigned* id = resourceIds; id && *id; ++id) {
        char name[32];
        // The resource is named by its number in decimal, so 120 is loaded as 120.
        g_snprintf(name, sizeof name, "%d", int(*id));
        LGuiCocoaImage image;
        if (!image.LoadFromResource(name) || !image.GetSurface()) continue;
        // The extra reference keeps the surface when the local image object goes at the end of the
        // loop.
        arrImages.push_back(cairo_surface_reference(image.GetSurface()));
    }
}

// Takes a reference of its own and answers the index of the new entry. The same image given twice
// gets two entries, of which indexOfImage finds the first.
int LCocoaOutlineViewManager::setIcon(cairo_surface_t* image)
{
    if (!image) return -1;
    arrImages.push_back(cairo_surface_reference(image));
    return int(arrImages.size()) - 1;
}

// Compares the pointers, not the pictures: an equal copy is not found.
int LCocoaOutlineViewManager::indexOfImage(cairo_surface_t* image) const
{
    if (!image) return -1;
    for (size_t i = 0; i < arrImages.size(); ++i)
        if (arrImages[i] == image) return int(i);
    return -1;
}

bool LCocoaOutlineViewManager::isRowValid(int row) const
{
    return row >= 0 && treeNodeOfRow(row, nullptr) != nullptr;
}

// Climbs from the focused widget to the top, since a cell editor is a child of the view and has
// the focus in the view's place.
static bool LOutlineFocusInside(GtkWidget* view)
{
    GtkWidget* top = gtk_widget_get_toplevel(view);
    if (!top || !GTK_IS_WINDOW(top)) return false;
    for (GtkWidget* w = gtk_window_get_focus(GTK_WINDOW(top)); w; w = gtk_widget_get_parent(w))
        if (w == view) return true;
    return false;
}

void LCocoaOutlineViewManager::endRowEditing()
{
    // A view that is not editable has no edit to end, so the focus stays where it is.
    if (!outlineView || !outlineView->editable) return;
    GtkWidget* view = outlineView->widget();
    // A cell editor open in the view is the focus inside it; moving the focus ends the edit.
    if (LOutlineFocusInside(view) && gtk_widget_has_focus(view) == FALSE) {
        GtkWidget* top = gtk_widget_get_toplevel(view);
        // Taking the focus away closes the editor. It comes before the tree or the store changes,
        // because the editor refers to a row of the current store.
        gtk_window_set_focus(GTK_WINDOW(top), nullptr);
    }
}

void LCocoaOutlineViewManager::endRowEditing(int)
{
    endRowEditing();
}

// The row counts in the manager's tree, so it is turned into a node and then into the view's own
// number, which may differ.
void LCocoaOutlineViewManager::reloadCellPreservingFocusAtRow(int row, int)
{
    if (!outlineView) return;
    // The cells read the model when drawn: redrawing the row shows the new value and leaves an
    // open editor alone.
    outlineView->reloadRow(outlineView->rowForViewItem(treeNodeOfRow(row, nullptr)));
    outlineView->setNeedsDisplay();
}

void LCocoaOutlineViewManager::deleteAllRows()
{
    // Ended while the rows still exist, so that the end of the edit can find its row.
    endRowEditing();
    // Asked before the rows go, because a reload reports no change of the selection. If there was
    // one, the change is reported by hand at the end.
    bool hadSelection = outlineView && !outlineView->selectedRowIndexes().empty();
    while (!rootNode->children.empty()) rootNode->removeChild(rootNode->children.back());
    if (outlineView) outlineView->reloadData();
    if (hadSelection) outlineViewSelectionDidChange();
}

// Removes one row and keeps the rest of the selection, held by node because the numbers after the
// row move up by one.
void LCocoaOutlineViewManager::deleteRow(int row)
{
    if (row < 0 || !outlineView) return;
    endRowEditing();
    // Taken out of the selection first, so the row is not among the nodes to be selected again.
    outlineView->deselectRow(row);
    std::vector<NSTreeNode*> nodes = selectedNodes();
    // Looked up in the manager's tree. It may be null, and then nothing is removed or reloaded.
    NSTreeNode* node = treeNodeOfRow(row, nullptr);
    if (node && node->parentNode()) {
        node->parentNode()->removeChild(node);
        reloadAndRestoreGivenSelections(&nodes);
    }
    // selectedNodes retained each node, so they are released on both ways through.
    releaseNodes(nodes);
}

void LCocoaOutlineViewManager::sortRows()
{
    if (!outlineView) return;
    // The empty list clears the view's order without sorting, because
    // outlineViewSortDescriptorsDidChange returns on it. Setting arrSortDesc then sorts by the
    // order used last.
    outlineView->setSortDescriptors({});
    outlineView->setSortDescriptors(arrSortDesc);
}

// Finds the row with this number as the view would count it, going into a row only when it is
// marked as expanded. With A open and holding A1, followed by B, the numbers are 0 for A, 1 for A1
// and 2 for B. A given parent starts the count at its first child; too large a number answers
// null.
NSTreeNode* LCocoaOutlineViewManager::treeNodeOfRow(int row, NSTreeNode* parent) const
{
    if (row < 0) return nullptr;
    int counter = -1;
    NSTreeNode* found = nullptr;
    std::function<bool(NSTreeNode*)> walk = [&](NSTreeNode* p) -> bool {
        for (NSTreeNode* child : p->children) {
            if (++counter == row) {
                found = child;
                return true;
            }
            LCocoaOutlineViewRowModel* model = child->representedObject();
            if (!child->isLeaf() && model && model->expanded && walk(child)) return true;
        }
        return false;
    };
    walk(parent ? parent : rootNode);
    return found;
}

// Finds the first row whose cell has exactly this text, case included, and looks into collapsed
// rows too. Without a match it answers the starting node, not null, so a caller that needs a real
// hit has to check for that.
NSTreeNode* LCocoaOutlineViewManager::treeNodeOfRow(const char* text, const char* columnId, NSTreeNode* parent) const
{
    NSTreeNode* start = parent ? parent : rootNode;
    if (!text) return start;
    NSTreeNode* found = nullptr;
    std::function<bool(NSTreeNode*)> walk = [&](NSTreeNode* p) -> bool {
        for (NSTreeNode* child : p->children) {
            LCocoaOutlineViewRowModel* model = child->representedObject();
            const char* cell = model ? model->getColumnText(columnId) : nullptr;
            if (cell && std::strcmp(cell, text) == 0) {
                found = child;
                return true;
            }
            if (!child->isLeaf() && walk(child)) return true;
        }
        return false;
    };
    walk(start);
    return found ? found : start;
}

// Asks block about the rows from fromRow on and answers the number of the first it accepts, or -1.
// Earlier rows are passed over but still counted, so the answer is a row number like that of
// treeNodeOfRow.
int LCocoaOutlineViewManager::searchForTreeNode(int fromRow, const std::function<bool(NSTreeNode*)>& block) const
{
    int counter = -1;
    int found = -1;
    std::function<bool(NSTreeNode*)> walk = [&](NSTreeNode* p) -> bool {
        for (NSTreeNode* child : p->children) {
            ++counter;
            if (counter >= fromRow && block(child)) {
                found = counter;
                return true;
            }
            LCocoaOutlineViewRowModel* model = child->representedObject();
            if (!child->isLeaf() && model && model->expanded && walk(child)) return true;
        }
        return false;
    };
    walk(rootNode);
    return found;
}

int LCocoaOutlineViewManager::indexOfNode(NSTreeNode* node) const
{
    if (!node) return -1;
    return searchForTreeNode(0, [node](NSTreeNode* n) { return n == node; });
}

// Takes over the row model and places it under the row whose first column reads parentText.
// Without such a text, or when it is not found, the row goes to the top level. The view shows it
// after the next reload.
void LCocoaOutlineViewManager::assignRow(LCocoaOutlineViewRowModel* row, const char* parentText, int index)
{
    if (!row) return;
    NSTreeNode* parent = rootNode;
    if (parentText && *parentText) parent = treeNodeOfRow(parentText, nszColumn0ID.c_str(), nullptr);
    NSTreeNode* node = NSTreeNode::treeNodeWithRepresentedObject(row);
    parent->insertChild(node, index);
    // The parent has its own reference by now, so the one from the creation is given up.
    node->release();
}

// Each node is retained for the caller, who must pass the list to releaseNodes. That keeps the
// nodes valid while rows are removed or the store is replaced.
std::vector<NSTreeNode*> LCocoaOutlineViewManager::selectedNodes() const
{
    std::vector<NSTreeNode*> nodes;
    if (!outlineView) return nodes;
    for (int row : outlineView->selectedRowIndexes()) {
        NSTreeNode* node = outlineView->viewItemAtRow(row);
        if (!node) continue;
        node->retain();
        nodes.push_back(node);
    }
    return nodes;
}

// Emptying the list as well makes a second call on it harmless.
void LCocoaOutlineViewManager::releaseNodes(std::vector<NSTreeNode*>& nodes)
{
    for (NSTreeNode* node : nodes) node->release();
    nodes.clear();
}

void LCocoaOutlineViewManager::reloadAndRestoreSelections()
{
    reloadAndRestoreGivenSelections(nullptr);
}

// Reloads the view and selects the same nodes again, wherever they now stand. Null takes the
// present selection; an empty list restores nothing.
void LCocoaOutlineViewManager::reloadAndRestoreGivenSelections(const std::vector<NSTreeNode*>* given)
{
    if (!outlineView) return;
    // While this is set a change of the selection is noted but sends no command, so clearing and
    // selecting again stays silent.
    bIgnoreSelectionChangeNotification = true;
    std::vector<NSTreeNode*> nodes;
    if (given) {
        nodes = *given;
        // A reference of our own for each, so both branches end in the same releaseNodes and the
        // caller keeps its references.
        for (NSTreeNode* n : nodes) n->retain();
    } else {
        nodes = selectedNodes();
    }
    endRowEditing();
    outlineView->reloadData();
    std::vector<int> rows;
    // The numbers are worked out after the reload. A node that was removed or now lies under a
    // collapsed row gives -1 and drops out.
    for (NSTreeNode* node : nodes) {
        int row = outlineView->rowForViewItem(node);
        if (row >= 0) rows.push_back(row);
    }
    // Adding is enough, because the new model starts without a selection.
    outlineView->selectRowIndexes(rows, true);
    releaseNodes(nodes);
    bIgnoreSelectionChangeNotification = false;
    outlineView->setNeedsDisplay();
}

// Puts the reload off until the main loop runs again, so that many changes in a row cost one
// reload. While one is waiting, further requests are dropped together with their nodes: the first
// one counts.
void LCocoaOutlineViewManager::queueReloadAndRestoreSelections(const std::vector<NSTreeNode*>* nodes)
{
    if (bReloadQueued) return;
    bReloadQueued = true;
    releaseNodes(queuedNodes);
    // Keeps null and an empty list apart: null means the selection as it is when the reload runs,
    // an empty list means no selection.
    hasQueuedNodes = nodes != nullptr;
    if (nodes) {
        queuedNodes = *nodes;
        for (NSTreeNode* n : queuedNodes) n->retain();
    }
    // At this priority the reload runs before GTK's redraw, so the old rows are not painted once
    // more. A source that is still waiting is used again.
    if (!queuedSource) queuedSource = g_idle_add_full(G_PRIORITY_DEFAULT, &LCocoaOutlineViewManager::QueuedReload, this, nullptr);
}

gboolean LCocoaOutlineViewManager::QueuedReload(gpointer data)
{
    LCocoaOutlineViewManager* self = static_cast<LCocoaOutlineViewManager*>(data);
    // The source ends with this call, so the id is cleared to keep the destructor from removing it
    // again.
    self->queuedSource = 0;
    if (self->bReloadQueued && self->bAsyncValid) {
        std::vector<NSTreeNode*> nodes;
        // Taken out of the member first, so the list is owned here while the reload runs.
        nodes.swap(self->queuedNodes);
        bool given = self->hasQueuedNodes;
        self->reloadAndRestoreGivenSelections(given ? &nodes : nullptr);
        releaseNodes(nodes);
        // Cleared after the reload, so a request that the reload itself sets off is dropped and
        // does not start another round.
        self->bReloadQueued = false;
        LWindow* window = self->pWindow;
        // The controls are updated only while the window is still in place and not closing.
        if (window && window->hView && gtk_widget_get_parent(window->hView) && !window->bClosing)
            window->EnableControls();
    }
    return G_SOURCE_REMOVE;
}

void LCocoaOutlineViewManager::ReloadAndRestoreSelectionsNow()
{
    ReloadAndRestoreSelectionsNow(false);
}

// Does the reload at once, taking over the nodes of a waiting request. The waiting source is not
// removed; it finds bReloadQueued cleared and does nothing.
void LCocoaOutlineViewManager::ReloadAndRestoreSelectionsNow(bool onlyWhenQueued)
{
    if (onlyWhenQueued && !bReloadQueued) return;
    std::vector<NSTreeNode*> nodes;
    nodes.swap(queuedNodes);
    // Read before the flag is cleared. Without a waiting request the present selection is kept.
    bool given = bReloadQueued && hasQueuedNodes;
    bReloadQueued = false;
    reloadAndRestoreGivenSelections(given ? &nodes : nullptr);
    releaseNodes(nodes);
}

// Made when the first command is set, so a list without commands watches no presses. The view's
// tag serves as the control id to look up.
void LCocoaOutlineViewManager::createClickHandler()
{
    if (clickHandler || !pWindow || !outlineView) return;
    clickHandler = new LCocoaListControlClickHandler(outlineView->tag(), pWindow);
}

void LCocoaOutlineViewManager::destroyClickHandler()
{
    if (!clickHandler) return;
    clickHandler->invalidate();
    delete clickHandler;
    clickHandler = nullptr;
}

// Without a window or a view no handler can be made, and the id is dropped.
void LCocoaOutlineViewManager::setClickCommand(int id)
{
    createClickHandler();
    if (clickHandler) clickHandler->clickCommand = id;
}

void LCocoaOutlineViewManager::setDoubleClickCommand(int id)
{
    createClickHandler();
    if (clickHandler) clickHandler->doubleClickCommand = id;
}

void LCocoaOutlineViewManager::setRightClickCommand(int id)
{
    createClickHandler();
    if (clickHandler) clickHandler->rightClickCommand = id;
}

int LCocoaOutlineViewManager::clickCommand() const
{
    // -1 stands for no handler and, being negative, for a command that posts nothing.
    return clickHandler ? clickHandler->clickCommand : -1;
}

int LCocoaOutlineViewManager::doubleClickCommand() const
{
    return clickHandler ? clickHandler->doubleClickCommand : -1;
}

int LCocoaOutlineViewManager::rightClickCommand() const
{
    return clickHandler ? clickHandler->rightClickCommand : -1;
}

LCocoaOutlineViewImpl* LCocoaOutlineViewManager::draggedView()
{
    return sDraggedOutlineView;
}

// Turns a screen point into pixels of the window that contains the view. For x 500, a top-level
// window at 100 and the parent 20 inside it, scale 2 gives 380 * 2 + 0.5, so 760. Where a step
// fails both results are 0.
void LCocoaOutlineViewManager::screenPointsToWindowPixels(double x, double y, int& outX, int& outY) const
{
    outX = outY = 0;
    if (!outlineView) return;
    LWindow* parent = LMacWindow::GetControlParent(outlineView->widget());
    if (!parent || !parent->hView) return;
    GtkWidget* top = gtk_widget_get_toplevel(parent->hView);
    GdkWindow* window = top ? gtk_widget_get_window(top) : nullptr;
    if (!window) return;
    int originX = 0, originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    // The parent need not start at the corner of the top-level window, so its offset there is
    // subtracted too.
    int viewX = 0, viewY = 0;
    gtk_widget_translate_coordinates(parent->hView, top, 0, 0, &viewX, &viewY);
    double scale = LMacWindow::GetBackingScaleFactor(parent->hView);
    outX = int((x - originX - viewX) * scale + 0.5);
    outY = int((y - originY - viewY) * scale + 0.5);
}

void LCocoaOutlineViewManager::resetDraggingSession()
{
    releaseNodes(draggedNodes);
    draggingSession = false;
}

// Sends the selection command, unless a reload is restoring the selection; then the change is just
// remembered.
void LCocoaOutlineViewManager::outlineViewSelectionDidChange()
{
    if (bIgnoreSelectionChangeNotification) {
        bReceivedSelectionChangeNotification = true;
        return;
    }
    if (outlineView) LCocoaViewCategory::sendCommand(outlineView->widget(), selectionChangeCommand, 0, pWindow);
}

void LCocoaOutlineViewManager::sortTree(NSTreeNode* parent, const LSortDescriptor& descriptor)
{
    // Rows that compare equal keep their order. Descending negates the comparison instead of
    // reversing the list, so that holds in both directions.
    std::stable_sort(parent->children.begin(), parent->children.end(), [&](NSTreeNode* a, NSTreeNode* b) {
        int r = compareRows(descriptor, a->representedObject(), b->representedObject());
        if (!descriptor.ascending) r = -r;
        return r < 0;
    });
    // Only siblings are sorted among themselves; a row never leaves its parent.
    for (NSTreeNode* child : parent->children)
        if (!child->isLeaf()) sortTree(child, descriptor);
}

void LCocoaOutlineViewManager::headerClicked(LOutlineTableColumn& column)
{
    if (!outlineView || !outlineView->sortableHeader) return;
    const std::vector<LSortDescriptor>& current = outlineView->sortDescriptors();
    // A copy, because the current descriptors are replaced below. Its direction is the one used by
    // the first click on this column.
    LSortDescriptor next = column.sortDescriptorPrototype;
    // A column without a key cannot be sorted by.
    if (next.key.empty()) return;
    // A second click on the sorting column turns its direction.
    if (!current.empty() && current[0].key == next.key) next.ascending = !current[0].ascending;
    outlineView->setSortDescriptors({next});
}

// Sorts the tree itself, not just the view, so the row numbers of the manager change as well.
void LCocoaOutlineViewManager::outlineViewSortDescriptorsDidChange()
{
    if (!outlineView || !outlineView->sortableHeader || outlineView->sortDescriptors().empty()) return;
    endRowEditing();
    // Kept so that sortRows can bring rows added later into the same order.
    arrSortDesc.assign(1, outlineView->sortDescriptors()[0]);
    // The selection is held by node before the sort moves the rows.
    std::vector<NSTreeNode*> nodes = selectedNodes();
    sortTree(rootNode, arrSortDesc[0]);
    if (nodes.empty())
        outlineView->reloadData();
    else
        reloadAndRestoreGivenSelections(&nodes);
    releaseNodes(nodes);
}

void LCocoaOutlineViewManager::itemDidExpand(NSTreeNode* node, bool expanded)
{
    // During a reload the rows are opened from these flags, so there is nothing to write back.
    if (outlineView && outlineView->bInReload) return;
    // The flag in the row model outlives the store. expandStored opens the row by it after a
    // reload, and treeNodeOfRow counts by it.
    if (node && node->representedObject()) node->representedObject()->expanded = expanded;
    endRowEditing();
}

// Selects the dragged rows. The session itself, with the start command, begins only if a drag
// source is set.
void LCocoaOutlineViewManager::dragBegan(const std::vector<int>& rows)
{
    if (!outlineView) return;
    outlineView->selectRowIndexes(rows, false);
    if (!pDragSource) return;
    releaseNodes(draggedNodes);
    for (int row : rows)
        if (NSTreeNode* node = outlineView->viewItemAtRow(row)) {
            // Held by node for the whole drag, since the rows may move or be removed before it
            // ends.
            node->retain();
            draggedNodes.push_back(node);
        }
    draggingSession = true;
    // Lets draggedView tell a drop target in the same program which view the rows come from.
    sDraggedOutlineView = outlineView;
    LCocoaViewCategory::sendCommand(outlineView->widget(), dragStartCommand, 0, pWindow);
}

void LCocoaOutlineViewManager::dragMoved(double, double) {}

void LCocoaOutlineViewManager::dragEnded(double, double)
{
    // Cleared only if it is still this view; another one may have begun a drag.
    if (sDraggedOutlineView == outlineView) sDraggedOutlineView = nullptr;
    if (pDragSource) pDragSource->ForgetDrag(currentDrag);
    resetDraggingSession();
}

void LCocoaOutlineViewManager::setDragSource(LDragSource* source)
{
    pDragSource = source;
    if (source) enableRowDrags();
}

// --- Rows dragged out ---

namespace {
// The info numbers given with the targets. GTK passes the chosen one to OnDragDataGet, which thus
// knows the format asked for.
enum : guint { kLOutlineDragRows = 0, kLOutlineDragText = 1, kLOutlineDragFiles = 2 };
}  // namespace

// Puts a tab between cells and a newline between rows, without one at the end.
std::string LCocoaOutlineViewManager::rowsText(const std::vector<int>& rows) const
{
    std::string text;
    if (!outlineView) return text;
    for (size_t i = 0; i < rows.size(); ++i) {
        NSTreeNode* node = outlineView->viewItemAtRow(rows[i]);
        LCocoaOutlineViewRowModel* row = node ? node->representedObject() : nullptr;
        if (i > 0) text += '\n';
        bool first = true;
        for (LOutlineTableColumn* column : outlineView->tableColumns) {
            // Hidden columns are left out, so the text matches what the user sees.
            if (column->hidden || !column->textRenderer) continue;
            const char* cell = row ? row->getColumnText(column->identifier.c_str()) : nullptr;
            if (!first) text += '\t';
            // An empty cell still takes its place between the tabs, so later cells stay in their
            // columns.
            text += cell ? cell : "";
            first = false;
        }
    }
    return text;
}

// All or nothing: it answers true only if every row has a cell naming an existing file by its
// absolute path. On false uris may hold the first rows and is not to be used.
bool LCocoaOutlineViewManager::rowsURIs(const std::vector<int>& rows, std::string& uris) const
{
    uris.clear();
    if (!outlineView || rows.empty()) return false;
    for (int index : rows) {
        NSTreeNode* node = outlineView->viewItemAtRow(index);
        LCocoaOutlineViewRowModel* row = node ? node->representedObject() : nullptr;
        std::string uri;
        for (LOutlineTableColumn* column : outlineView->tableColumns) {
            const char* cell = row ? row->getColumnText(column->identifier.c_str()) : nullptr;
            // The first column that qualifies gives the file, hidden ones included. The disk is
            // asked each time, so the answer can change between the press and the drop.
            if (!cell || !g_path_is_absolute(cell) || !g_file_test(cell, G_FILE_TEST_EXISTS)) continue;
            if (gchar* made = g_filename_to_uri(cell, nullptr, nullptr)) {
                uri = made;
                g_free(made);
                break;
            }
        }
        if (uri.empty()) return false;
        // In a list of URIs every line ends with a carriage return and a newline, the last one
        // too.
        uris += uri + "\r\n";
    }
    return true;
}

void LCocoaOutlineViewManager::enableRowDrags()
{
    // A second call would connect the handlers again and run each of them twice.
    if (bDragsEnabled || !outlineView) return;
    bDragsEnabled = true;
    GtkWidget* view = outlineView->widget();
    static const GtkTargetEntry kRows[] = {{const_cast<gchar*>("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_APP, kLOutlineDragRows}};
    // Makes the tree view start drags itself. The target given here is replaced on each press by
    // the list OnDragPress makes.
    gtk_tree_view_enable_model_drag_source(GTK_TREE_VIEW(view), GDK_BUTTON1_MASK, kRows, 1,
                                           GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    // The ids are kept so that the destructor can disconnect them from a view that outlives the
    // manager.
    dragHandlers.push_back(g_signal_connect(view, "button-press-event", G_CALLBACK(OnDragPress), this));
    // Connected after, so that GTK's own start of the drag has run first.
    dragHandlers.push_back(g_signal_connect_after(view, "drag-begin", G_CALLBACK(OnDragBegin), this));
    dragHandlers.push_back(g_signal_connect(view, "drag-data-get", G_CALLBACK(OnDragDataGet), this));
    dragHandlers.push_back(g_signal_connect(view, "drag-end", G_CALLBACK(OnDragEnd), this));
}

// The targets of the drag a press may start: what the rows it would carry can be given as.
gboolean LCocoaOutlineViewManager::OnDragPress(GtkWidget* widget, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<LCocoaOutlineViewManager*>(data);
    if (event->type != GDK_BUTTON_PRESS || event->button != 1 || !self->outlineView) return FALSE;
    // Emptied before the search for a row, so a press beside the rows does not carry those of the
    // press before.
    self->pressedRows.clear();
    // The column headers have windows of their own; their presses have no row.
    const int row = event->window == gtk_tree_view_get_bin_window(GTK_TREE_VIEW(widget))
                        ? self->outlineView->rowAtPoint(event->x, event->y)
                        : -1;
    if (row >= 0) {
        // A press on a selected row carries the whole selection, a press on any other row just
        // that row.
        if (self->outlineView->isRowSelected(row))
            self->pressedRows = self->outlineView->selectedRowIndexes();
        else
            self->pressedRows = {row};
    }
    // Made anew for each press, because files can be offered only when all the rows have one.
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add(targets, gdk_atom_intern_static_string("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_APP,
                        kLOutlineDragRows);
    std::string uris;
    if (self->rowsURIs(self->pressedRows, uris)) gtk_target_list_add_uri_targets(targets, kLOutlineDragFiles);
    gtk_target_list_add_text_targets(targets, kLOutlineDragText);
    gtk_drag_source_set_target_list(widget, targets);
    // The widget holds its own reference to the list.
    gtk_target_list_unref(targets);
    // FALSE lets the tree view go on to select the row and watch for the start of the drag.
    return FALSE;
}

void LCocoaOutlineViewManager::OnDragBegin(GtkWidget*, GdkDragContext* context, gpointer data)
{
    auto* self = static_cast<LCocoaOutlineViewManager*>(data);
    if (!self->outlineView) return;
    self->currentDrag = context;
    if (self->pDragSource) self->pDragSource->pCurrentDrag = context;
    // The view selected the pressed row when it was not selected yet: the selection is what moves.
    std::vector<int> rows = self->outlineView->selectedRowIndexes();
    // With nothing selected, the rows noted at the press are used.
    if (rows.empty()) rows = self->pressedRows;
    // OnDragDataGet reads this list later, so what is delivered matches what was dragged, even if
    // the selection changes meanwhile.
    self->pressedRows = rows;
    self->dragBegan(rows);
    // The source side hears no motion: the pointer is followed while the drag lasts.
    GdkDevice* device = gdk_drag_context_get_device(context);
    // The starting point is noted so that the first tick reports a move only if there was one.
    if (device) gdk_device_get_position(device, nullptr, &self->lastDragX, &self->lastDragY);
    // Stops a timer left from an earlier drag before its id is overwritten.
    self->stopDragWatch();
    self->dragMotionSource = g_timeout_add(20, DragMotionTick, self);
}

gboolean LCocoaOutlineViewManager::DragMotionTick(gpointer data)
{
    auto* self = static_cast<LCocoaOutlineViewManager*>(data);
    GdkDevice* device = self->currentDrag ? gdk_drag_context_get_device(self->currentDrag) : nullptr;
    if (!device) {
        // Answering G_SOURCE_REMOVE ends the timer, so its id is cleared and stopDragWatch does
        // not remove it a second time.
        self->dragMotionSource = 0;
        return G_SOURCE_REMOVE;
    }
    int x = 0, y = 0;
    gdk_device_get_position(device, nullptr, &x, &y);
    // The timer runs every 20 milliseconds, but a pointer at rest is not reported again.
    if (x != self->lastDragX || y != self->lastDragY) {
        self->lastDragX = x;
        self->lastDragY = y;
        self->dragMoved(x, y);
    }
    return G_SOURCE_CONTINUE;
}

void LCocoaOutlineViewManager::stopDragWatch()
{
    if (dragMotionSource) g_source_remove(dragMotionSource);
    dragMotionSource = 0;
}

// Called when the receiver asks for the data, which is made at that moment from pressedRows.
void LCocoaOutlineViewManager::OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint info, guint,
                                             gpointer self_)
{
    auto* self = static_cast<LCocoaOutlineViewManager*>(self_);
    if (info == kLOutlineDragText) {
        const std::string text = self->rowsText(self->pressedRows);
        gtk_selection_data_set_text(data, text.c_str(), gint(text.size()));
    } else if (info == kLOutlineDragFiles) {
        std::string uris;
        // A file may have disappeared since the press; then no data is set.
        if (!self->rowsURIs(self->pressedRows, uris)) return;
        // The 8 is the number of bits in one unit of the data, here plain bytes.
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                               reinterpret_cast<const guchar*>(uris.data()), gint(uris.size()));
    }
    // The in-app row target is the view's own.
}

void LCocoaOutlineViewManager::OnDragEnd(GtkWidget*, GdkDragContext* context, gpointer data)
{
    auto* self = static_cast<LCocoaOutlineViewManager*>(data);
    // Stopped first, so no move is reported after the end.
    self->stopDragWatch();
    GdkDevice* device = gdk_drag_context_get_device(context);
    int x = 0, y = 0;
    if (device) gdk_device_get_position(device, nullptr, &x, &y);
    // Makes sure that dragEnded forgets this drag, even when currentDrag was never set or names
    // another.
    if (self->currentDrag != context) self->currentDrag = context;
    self->dragEnded(x, y);
    // Cleared last, because dragEnded still hands it to the drag source.
    self->currentDrag = nullptr;
}

// One renderer draws all the rows of its column, so every property is set on every call; one left
// out would keep the value of the row drawn before. Null for the node gives an empty cell.
void LCocoaOutlineViewManager::prepareCell(LOutlineTableColumn& column, NSTreeNode* node, bool selected)
{
    LCocoaOutlineViewRowModel* row = node ? node->representedObject() : nullptr;
    LCocoaOutlineViewItemModel* item = row ? row->getColumnItem(column.identifier.c_str()) : nullptr;
    bool enabled = outlineView && outlineView->isEnabled();
    if (column.imageRenderer) {
        bool shows = item && item->canShowImage && !arrImages.empty();
        cairo_surface_t* surface = nullptr;
        // A selected row without an image of its own for that state keeps the normal one.
        if (shows) surface = selected && item->selectedImage ? item->selectedImage : item->image;
        g_object_set(column.imageRenderer, "visible", shows, "surface", surface, nullptr);
    }
    if (column.textRenderer) {
        const char* text = item && item->hasText ? item->text.c_str() : "";
        // 1 aligns to the right and 2 to the centre; any other value aligns to the left.
        float xalign = column.alignment == 1 ? 1.0f : (column.alignment == 2 ? 0.5f : 0.0f);
        // Editing needs the consent of both the view and the column, and an enabled view.
        g_object_set(column.textRenderer, "text", text, "editable",
                     outlineView && outlineView->editable && column.editable && enabled, "sensitive", enabled,
                     "xalign", xalign, nullptr);
        // Without a colour of its own the row must switch the setting off, or it would show the
        // colour of the row drawn before it.
        if (row && row->hasTextColor)
            g_object_set(column.textRenderer, "foreground-rgba", &row->textColor, nullptr);
        else
            g_object_set(column.textRenderer, "foreground-set", FALSE, nullptr);
        if (row && row->hasBackgroundColor)
            g_object_set(column.textRenderer, "cell-background-rgba", &row->backgroundColor, nullptr);
        else
            g_object_set(column.textRenderer, "cell-background-set", FALSE, nullptr);
    }
}

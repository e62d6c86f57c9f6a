// The base of the list and tree views: a GtkTreeView driven by a manager that keeps the rows as
// a tree of nodes whose represented objects are row models. The view shows a snapshot of that
// tree (one GtkTreeStore column holding the nodes) taken at every reload, so the tree may change
// freely between reloads. Rows are addressed by their position in a depth-first walk that enters
// the children of expanded nodes only. Also the click handler that posts click, double-click and
// right-click commands for list, tree and image-selection controls. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "llib/gtk/dragdrop.h"
#include "llib/gtk/window.h"

class LCocoaOutlineViewRowModel;
class LCocoaOutlineViewManager;
class LCocoaOutlineViewImpl;
class LDropTarget;

// --- Tree nodes ---

// One node of a manager's row tree; reference counted because the view's snapshot keeps the
// nodes it shows alive until the next reload.
class NSTreeNode {
public:
    // A node with one reference that owns model (may be null).
    static NSTreeNode* treeNodeWithRepresentedObject(LCocoaOutlineViewRowModel* model);
    void retain() { ++refCount; }
    void release();

    LCocoaOutlineViewRowModel* representedObject() const { return model; }
    NSTreeNode* parentNode() const { return parent; }
    int childCount() const { return int(children.size()); }
    NSTreeNode* childAt(int index) const;
    bool isLeaf() const { return children.empty(); }
    // Retains child; an index outside 0..count appends.
    void insertChild(NSTreeNode* child, int index);
    // Releases child; nothing when it is not a child of this node.
    void removeChild(NSTreeNode* child);
    int indexInParent() const;
    // The length of the node's index path (1 for a child of the root).
    int depth() const;

    std::vector<NSTreeNode*> children;  // referenced

private:
    NSTreeNode() = default;
    ~NSTreeNode();
    NSTreeNode(const NSTreeNode&) = delete;
    NSTreeNode& operator=(const NSTreeNode&) = delete;

    LCocoaOutlineViewRowModel* model = nullptr;  // owned
    NSTreeNode* parent = nullptr;                // not owned
    int refCount = 1;
};

// --- Models ---

class LCocoaOutlineViewItemModel {
public:
    ~LCocoaOutlineViewItemModel();
    void setImage(cairo_surface_t* surface);          // referenced
    void setSelectedImage(cairo_surface_t* surface);  // referenced

    bool canShowImage = false;
    bool hasText = false;
    std::string text;
    cairo_surface_t* image = nullptr;          // owned reference
    cairo_surface_t* selectedImage = nullptr;  // owned reference
    uint64_t data = 0;
};

class LCocoaOutlineViewRowModel {
public:
    virtual ~LCocoaOutlineViewRowModel() = default;
    // The cell item of a column, or null when nothing was stored there.
    virtual LCocoaOutlineViewItemModel* itemForColumn(const char* columnId) = 0;
    // The cell text of a column, or null.
    virtual const char* textForColumn(const char* columnId);

    LCocoaOutlineViewItemModel* getColumnItem(const char* columnId) { return itemForColumn(columnId); }
    const char* getColumnText(const char* columnId) { return textForColumn(columnId); }

    bool canHaveChildRows = false;
    bool expanded = false;
    bool checkboxState = false;
    bool showCheckBox = true;
    NSTreeNode* treeNode = nullptr;  // not owned
    bool hasTextColor = false;
    GdkRGBA textColor = {0, 0, 0, 1};
    bool hasBackgroundColor = false;
    GdkRGBA backgroundColor = {0, 0, 0, 0};
};

// --- Sort descriptors ---

// A sort by one key: the manager compares two row models for the key; a descending sort
// reverses the comparison.
struct LSortDescriptor {
    std::string key;
    bool ascending = true;
};

// --- Columns ---

// One column of the view; widths are points.
struct LOutlineTableColumn {
    std::string identifier;
    GtkTreeViewColumn* column = nullptr;  // owned by the view
    double width = 0;
    double minWidth = 0;
    double maxWidth = 100000;
    bool hidden = false;
    bool resizable = true;
    bool autoresizing = false;
    bool editable = false;
    bool dropDown = false;
    LSortDescriptor sortDescriptorPrototype;
    std::string title;
    unsigned alignment = 4;
    GtkCellRenderer* textRenderer = nullptr;    // not owned
    GtkCellRenderer* imageRenderer = nullptr;   // not owned
    GtkCellRenderer* toggleRenderer = nullptr;  // not owned
    LCocoaOutlineViewImpl* owner = nullptr;     // not owned
};

// --- The view ---

class LCocoaOutlineViewImpl {
public:
    // The view object of a GtkTreeView made by the toolkit, or null.
    static LCocoaOutlineViewImpl* FromWidget(GtkWidget* widget);
    virtual ~LCocoaOutlineViewImpl();
    LCocoaOutlineViewImpl(const LCocoaOutlineViewImpl&) = delete;
    LCocoaOutlineViewImpl& operator=(const LCocoaOutlineViewImpl&) = delete;

    GtkWidget* widget() const { return hView; }
    void setID(int id);
    int tag() const;

    void beginUpdates();
    void endUpdates();
    bool isRedrawSuspended() const { return nBeginUpdatesCntr > 0; }
    void runBlockEvenIfSuspended(const std::function<void()>& block);

    // Lowest selected row, or -1.
    int firstSelectedRow() const;
    int numberOfRows() const;
    std::vector<int> selectedRowIndexes() const;
    void selectRowIndexes(const std::vector<int>& rows, bool extend);
    void deselectAll();
    void deselectRow(int row);
    bool isRowSelected(int row) const;
    void scrollRowToVisible(int row);
    void scrollByOneRow(bool down);
    // The node the view shows at a row (its snapshot), or null.
    NSTreeNode* viewItemAtRow(int row) const;
    // The row the view shows a node at, or -1.
    int rowForViewItem(NSTreeNode* node) const;
    // The manager's node of a row index from the root.
    NSTreeNode* itemAtRow(int row) const;
    void expandItem(NSTreeNode* node);
    void collapseItem(NSTreeNode* node);
    // Rectangle of a row in points, in the view's coordinates (header excluded); false when the
    // row is not shown.
    bool rectOfRow(int row, GdkRectangle& rect) const;
    bool rectOfCell(int row, int viewColumn, GdkRectangle& rect) const;
    // The row at a point of the view's bin window (points), or -1.
    int rowAtPoint(double x, double y) const;

    // Columns in view order.
    int columnCount() const { return int(tableColumns.size()); }
    LOutlineTableColumn* tableColumnWithIdentifier(const char* identifier);
    int columnWithIdentifier(const char* identifier) const;
    LOutlineTableColumn* addTableColumn(const char* identifier);
    void moveColumn(int from, int to);
    void applyColumnWidth(LOutlineTableColumn& column);
    void applyColumnHidden(LOutlineTableColumn& column);
    // Cell renderers of a column: an optional check box, an image and a text, drawn from the
    // manager's models (LCocoaOutlineViewManager::prepareCell).
    void installCellRenderers(LOutlineTableColumn& column, bool withToggle, bool withImage);
    // Replaces the selection, expansion and header wiring of the manager (null detaches).
    void setManagerWiring(LCocoaOutlineViewManager* manager);

    // The view's sort descriptors; setting them tells the manager.
    const std::vector<LSortDescriptor>& sortDescriptors() const { return viewSortDescriptors; }
    void setSortDescriptors(const std::vector<LSortDescriptor>& descriptors);
    void updateSortIndicators();

    // Rebuilds the snapshot from the manager's tree and re-expands expanded rows.
    void reloadData();
    // Redraws one row.
    void reloadRow(int row);
    void setNeedsDisplay();

    bool isEnabled() const;
    void setEnabled(bool enabled);
    // Edits the text of a cell (row and view column).
    void editCell(int row, int viewColumn);
    double backingScaleFactor() const;

    LCocoaOutlineViewManager* baseManager() const { return pManager; }

    LWindow* pWindow = nullptr;  // not owned
    int64_t nBeginUpdatesCntr = 0;
    bool editable = false;
    bool singleRowSelection = false;
    bool sortableHeader = false;
    bool hierarchical = false;
    bool hasCheckboxes = false;
    bool allowsEmptySelection = true;
    GtkWidget* scrollView = nullptr;  // not referenced
    std::vector<LOutlineTableColumn*> tableColumns;  // owned, view order
    GtkTreeStore* store = nullptr;  // owned reference; the snapshot shown
    bool bInReload = false;

protected:
    LCocoaOutlineViewImpl(GtkWidget* treeView, LWindow* window);  // initWithRect:llibWindow:
    // Tells the subclass that the window's focus entered the view.
    virtual void becameFirstResponder();
    // The widget is being destroyed: the subclass drops its manager.
    virtual void viewDestroying() {}
    virtual bool rightMouseDown(GdkEventButton*) { return false; }

private:
    static void Destroyed(gpointer self);
    static gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static void OnSelectionChanged(GtkTreeSelection*, gpointer self);
    static void OnRowExpanded(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer self);
    static void OnRowCollapsed(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer self);
    static void OnSensitiveChanged(GObject*, GParamSpec*, gpointer self);
    static void OnDestroy(GtkWidget*, gpointer self);
    void fillStore(GtkTreeIter* parentIter, NSTreeNode* parent);
    void expandStored(GtkTreeIter* parentIter, NSTreeNode* parent);
    bool pathOfViewRow(int row, GtkTreePath*& path) const;

    GtkWidget* hView;  // the GtkTreeView; not referenced
    LCocoaOutlineViewManager* pManager = nullptr;  // owned by the subclass
    std::vector<LSortDescriptor> viewSortDescriptors;
};

// The scroll view of a control id, or null.
GtkWidget* LOutlineScrollViewForId(const LMacWindow& window, int id);

// The view object of a toolkit scroll view's document view when it is of class T, or null.
template <class T>
T* ScrollableControlGetImplById(const LMacWindow& window, int id)
{
    GtkWidget* scrollView = LOutlineScrollViewForId(window, id);
    if (!scrollView) return nullptr;
    GtkWidget* document = gtk_bin_get_child(GTK_BIN(scrollView));
    return dynamic_cast<T*>(LCocoaOutlineViewImpl::FromWidget(document));
}

// --- Click handler ---

class LCocoaListControlClickHandler {
public:
    LCocoaListControlClickHandler(int controlId, LWindow* window);  // initWithControl:llibWindow:
    ~LCocoaListControlClickHandler();
    LCocoaListControlClickHandler(const LCocoaListControlClickHandler&) = delete;
    LCocoaListControlClickHandler& operator=(const LCocoaListControlClickHandler&) = delete;

    void createEventMonitor();
    void invalidate();
    // A mouse press at the control; true when it was one the handler acts on.
    bool handleMouseDown(GdkEventButton* event);

    GtkWidget* hControl = nullptr;  // the scroll view (or the control view); not referenced
    LWindow* pWindow = nullptr;     // not owned
    bool clickEventMonitor = false;
    // Ids a control did not set stay -1, so they post nothing.
    int clickCommand = -1;
    int doubleClickCommand = -1;
    int rightClickCommand = -1;

private:
    static gboolean OnPress(GtkWidget*, GdkEvent* event, gpointer self);
    static void OnControlDestroyed(GtkWidget*, gpointer self);
    GtkWidget* hEventView = nullptr;  // the view whose presses are watched; not referenced
    gulong pressHandler = 0;
    gulong destroyHandler = 0;
    uint32_t lastPressTime = 0;
    double lastPressX = 0;
    double lastPressY = 0;
    int clickCount = 0;
};

// --- The manager ---

class LCocoaOutlineViewManager {
public:
    LCocoaOutlineViewManager(LCocoaOutlineViewImpl* view, LWindow* window);  // initWithOutlineView:llibWindow:
    virtual ~LCocoaOutlineViewManager();
    LCocoaOutlineViewManager(const LCocoaOutlineViewManager&) = delete;
    LCocoaOutlineViewManager& operator=(const LCocoaOutlineViewManager&) = delete;

    int rowCount() const;
    void setImages(const unsigned* resourceIds);
    // Appends one image (referenced); its index, or -1 for none.
    int setIcon(cairo_surface_t* image);
    int imageCount() const { return int(arrImages.size()); }
    int indexOfImage(cairo_surface_t* image) const;
    bool isRowValid(int row) const;
    void endRowEditing();
    void endRowEditing(int row);
    void reloadCellPreservingFocusAtRow(int row, int column);
    void deleteAllRows();
    void deleteRow(int row);
    void sortRows();
    NSTreeNode* treeNodeOfRow(int row, NSTreeNode* parent) const;
    NSTreeNode* treeNodeOfRow(const char* text, const char* columnId, NSTreeNode* parent) const;
    int searchForTreeNode(int fromRow, const std::function<bool(NSTreeNode*)>& block) const;
    int indexOfNode(NSTreeNode* node) const;
    void assignRow(LCocoaOutlineViewRowModel* row, const char* parentText, int index);

    void reloadAndRestoreSelections();
    // nodes: referenced by the caller; null collects the selected nodes first.
    void reloadAndRestoreGivenSelections(const std::vector<NSTreeNode*>* nodes);
    void queueReloadAndRestoreSelections(const std::vector<NSTreeNode*>* nodes);
    void ReloadAndRestoreSelectionsNow();
    void ReloadAndRestoreSelectionsNow(bool onlyWhenQueued);
    // The nodes of the selected rows (as the view shows them), referenced.
    std::vector<NSTreeNode*> selectedNodes() const;
    static void releaseNodes(std::vector<NSTreeNode*>& nodes);

    void setClickCommand(int id);
    void setDoubleClickCommand(int id);
    void setRightClickCommand(int id);
    int clickCommand() const;
    int doubleClickCommand() const;
    int rightClickCommand() const;
    void createClickHandler();
    void destroyClickHandler();
    LCocoaListControlClickHandler* getClickHandler() const { return clickHandler; }

    void setSelectionChangeCommand(int id) { selectionChangeCommand = id; }
    int getSelectionChangeCommand() const { return selectionChangeCommand; }
    void setCheckStateChangeCommand(int id) { checkStateChangeCommand = id; }
    int getCheckStateChangeCommand() const { return checkStateChangeCommand; }
    void setDragStartCommand(int id) { dragStartCommand = id; }
    int getDragStartCommand() const { return dragStartCommand; }
    // A source makes the rows draggable (enableRowDrags).
    void setDragSource(LDragSource* source);
    // The view's widget takes the target's drags.
    void setDropTarget(LDropTarget* target)
    {
        pDropTarget = target;
        if (outlineView) LViewSetDropTarget(outlineView->widget(), target);
    }
    void setAsyncValid(bool valid) { bAsyncValid = valid; }
    bool isReloadQueued() const { return bReloadQueued; }
    static LCocoaOutlineViewImpl* draggedView();

    // Screen point (points) to pixels of the control's parent window view; (0, 0) without one.
    void screenPointsToWindowPixels(double x, double y, int& outX, int& outY) const;
    void resetDraggingSession();

    // --- Data source and delegate ---

    virtual void handleBeginEditing(NSTreeNode*, int /*viewColumn*/) {}
    virtual void handleEndEditing(NSTreeNode*, int /*viewColumn*/, const char* /*text*/) {}
    virtual void textFieldReceivedFocus() {}
    // The platform reported a selection change.
    virtual void outlineViewSelectionDidChange();
    virtual void outlineViewSortDescriptorsDidChange();
    // Sign of a before b for a sort descriptor (before the descriptor's direction is applied).
    virtual int compareRows(const LSortDescriptor& descriptor, LCocoaOutlineViewRowModel* a,
                            LCocoaOutlineViewRowModel* b) = 0;
    // Sorts every level of the tree by one descriptor (stable).
    void sortTree(NSTreeNode* parent, const LSortDescriptor& descriptor);
    void itemDidExpand(NSTreeNode* node, bool expanded);
    // Drag beginning, moving (screen points) and ending from the view.
    virtual void dragBegan(const std::vector<int>& rows);
    virtual void dragMoved(double screenX, double screenY);
    virtual void dragEnded(double screenX, double screenY);
    // Rows drag out of the view from then on, to this program's controls and to other programs:
    // the selected rows when the press is on one of them, else the pressed row, offered as this
    // program's rows, as text, and as a file list when each of them names a file.
    void enableRowDrags();
    // The rows as text: per row its shown cells' texts joined by tabs, the rows by line breaks.
    std::string rowsText(const std::vector<int>& rows) const;
    // The rows as a file list ("text/uri-list"): true when each row has a cell naming an
    // existing file by its absolute path.
    bool rowsURIs(const std::vector<int>& rows, std::string& uris) const;
    // Cell rendering of the view's columns.
    virtual void prepareCell(LOutlineTableColumn& column, NSTreeNode* node, bool selected);
    // A check box of a row was clicked.
    virtual void checkboxClicked(NSTreeNode*, LOutlineTableColumn&) {}
    // A header button was clicked.
    virtual void headerClicked(LOutlineTableColumn& column);

    LWindow* pWindow = nullptr;  // not owned
    LCocoaOutlineViewImpl* outlineView = nullptr;  // not owned
    NSTreeNode* rootNode = nullptr;                // owned reference
    std::vector<std::string> arrColumnIDs;
    std::vector<cairo_surface_t*> arrImages;  // owned references
    std::vector<LSortDescriptor> arrSortDesc;
    std::string nszColumn0ID;
    std::map<std::string, unsigned> dictAlign;
    std::vector<NSTreeNode*> draggedNodes;  // referenced
    bool draggingSession = false;
    bool bIgnoreSelectionChangeNotification = false;
    bool bReceivedSelectionChangeNotification = false;
    LCocoaListControlClickHandler* clickHandler = nullptr;  // owned
    LDragSource* pDragSource = nullptr;  // not owned
    LDropTarget* pDropTarget = nullptr;  // not owned
    bool bReloadQueued = false;
    bool bAsyncValid = true;
    int selectionChangeCommand = -1;
    int checkStateChangeCommand = -1;
    int dragStartCommand = -1;
    GdkDragContext* currentDrag = nullptr;  // the drag from this view under way; not referenced

private:
    static gboolean OnDragPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static void OnDragBegin(GtkWidget*, GdkDragContext* context, gpointer self);
    static void OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint info, guint, gpointer self);
    static void OnDragEnd(GtkWidget*, GdkDragContext* context, gpointer self);
    static gboolean DragMotionTick(gpointer self);
    void stopDragWatch();
    std::vector<int> pressedRows;  // the rows a drag from the last press carries
    bool bDragsEnabled = false;
    std::vector<gulong> dragHandlers;
    guint dragMotionSource = 0;
    int lastDragX = 0, lastDragY = 0;
    static gboolean QueuedReload(gpointer self);
    std::vector<NSTreeNode*> queuedNodes;  // referenced
    bool hasQueuedNodes = false;
    guint queuedSource = 0;
};

// Case-insensitive compare with digit runs by value, the way the platform compares texts for
// sorting; a null text orders first.
int LOutlineCompareTextsNumeric(const char* a, const char* b);

// Control-font size in points of the cell texts.
double LOutlineCellFontSize();

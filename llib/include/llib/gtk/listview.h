// The list view: a flat multi-column table on the outline-view base, with a sorting header, an
// optional check-box column, in-place editing, drop-down cells, a grey hint while it is empty,
// row searching, column operations, row-drag and mouse-hover listeners and a background image.
// Window operations by control id are LMacWindow members (AddList, LV...). Main thread only.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"
#include "llib/gtk/outlineview.h"
#include "llib/gui/geometry.h"

class LListViewSorter;

// Creation flags of AddList, one byte each, packed in this order into the flags word.
struct LListFlags {
    bool bSortableHeader = false;
    bool bUnused1 = false;
    bool bUnused2 = false;
    bool bEditable = false;
    bool bSingleSelection = false;
    bool bNoEmptySelection = false;
    bool bUnused3 = false;
};

// One column definition; arrays of them end with an entry whose title is null.
struct LVColDynamicGlobal {
    const char* title;  // also the stem of the column identifier
    int32_t width;      // dialog character widths
    int alignment;      // 0 left, 1 right, 2 centre, 4 natural
    bool dynamic;       // shares the width the fixed columns leave
};

// Identifier of the optional check-box column.
extern const char* const kLVCheckboxColumnID;  // "LV_CHECKBOX_COLUMN"

class LListViewEditHandler {
public:
    virtual ~LListViewEditHandler() = default;
    virtual void EvEditReserved1() {}
    virtual void EvEditReserved2() {}
    virtual void EvBeginEdit(int listId) = 0;
    virtual void EvEndEdit(int listId, const char* text) = 0;
};

class LLVDropDownHandler {
public:
    virtual ~LLVDropDownHandler() = default;
    // Fill the manager's opened drop-down (addDropDownItem) for that cell.
    virtual void FillDropDown(int listId, int column, int row) = 0;
    virtual void EvDropDownSelection(int listId, int row, int column, int item, const char* title) = 0;
};

class LListViewMouseHoverHandler {
public:
    virtual ~LListViewMouseHoverHandler() = default;
    virtual void EvHoverNone() = 0;
    virtual void EvHoverExit() = 0;
    // pos: pixels in the list's visible area.
    virtual void EvHover(int row, int viewColumn, LPoint pos) = 0;
};

class LListViewDragHandler {
public:
    virtual ~LListViewDragHandler() = default;
    virtual void EvDragDrop(int listId, int row) = 0;
    virtual void EvDragStart(int listId) = 0;
    virtual void EvDragEnd(int listId, int x, int y) = 0;
    virtual void EvDragMove(int listId, int x, int y) = 0;

    LDragSource* pDragSource = nullptr;  // not owned

    // The drag in progress, shared by all lists.
    static LListViewDragHandler* pCurrentHandler;
    static bool dragSession;
    static LCocoaOutlineViewImpl* draggedListview;
    static GdkDragContext* currentDrag;  // the platform drag; not referenced
    // Ends the recorded drag and forgets it.
    void DragSessionFinished();
};

// Iterator record of deleteRowUsingIterator.
struct LListViewRowIterator {
    int position = -1;
};

class LCocoaListViewManager;

class LCocoaListViewRowModel : public LCocoaOutlineViewRowModel {
public:
    ~LCocoaListViewRowModel() override;
    LCocoaOutlineViewItemModel* itemForColumn(const char* columnId) override;
    // The cell item, made on first use: the first item of a row can show an image.
    LCocoaOutlineViewItemModel* itemForColumnCreating(const char* columnId);

    std::map<std::string, LCocoaOutlineViewItemModel*> dictItems;  // owned items
};

class LCocoaListViewImpl : public LCocoaOutlineViewImpl {
public:
    // The view of a new GtkTreeView for window.
    static LCocoaListViewImpl* Create(LWindow* window);
    ~LCocoaListViewImpl() override;

    // The packed creation flags (byte 0 = first flag).
    void setDefaultSettingsAndFlags(uint64_t flags);
    LCocoaListViewManager* getManager() const { return manager; }
    // Takes ownership; null releases the current one.
    void setManager(LCocoaListViewManager* manager);
    const char* getDefaultText() const { return defaultText.c_str(); }
    void setDefaultText(const char* text);
    void editItem(int row, int viewColumn);
    void setColumnEditable(int viewColumn, bool editable);
    void textFieldReceivedFocus();

    // Extensions.
    void setBackgroundImage(cairo_surface_t* image);  // referenced; null removes it
    void setMouseHoverHandler(LListViewMouseHoverHandler* handler);
    RECT getRowBounds(int row) const;
    RECT getCellBounds(int row, int viewColumn) const;

    cairo_surface_t* backgroundImage = nullptr;            // owned reference
    LListViewMouseHoverHandler* pHoverHandler = nullptr;  // not owned
    bool trackingArea = false;
    LCocoaListViewManager* manager = nullptr;  // owned
    std::string defaultText;
    bool hasDefaultText = false;

protected:
    void becameFirstResponder() override;
    bool rightMouseDown(GdkEventButton* event) override;
    void viewDestroying() override;

private:
    explicit LCocoaListViewImpl(GtkWidget* treeView, LWindow* window);
    static gboolean OnDrawAfter(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
    void hoverAt(double x, double y);
    gulong motionHandler = 0;
    gulong enterHandler = 0;
    gulong leaveHandler = 0;
};

class LCocoaListViewManager : public LCocoaOutlineViewManager {
public:
    // initWithListView:withColumns:usingSettings:llibWindow:
    LCocoaListViewManager(LCocoaListViewImpl* view, const LVColDynamicGlobal* columns, const char* settingsName,
                          LWindow* window);
    ~LCocoaListViewManager() override;

    void adjustColumns(const LVColDynamicGlobal* columns);
    int columnCount() const { return int(arrColumnIDs.size()); }

    LCocoaListViewRowModel* createRow();
    LCocoaListViewRowModel* rowAtIndex(int row) const;
    // Appends a row (the parent, child and expansion arguments have no effect in a list);
    // answers the row count minus one.
    int addRow(const char* const* texts, int textCount, NSTreeNode* parent, bool canHaveChildRows, bool expanded);
    int addRow(const char* const* texts, int textCount, NSTreeNode* parent, bool canHaveChildRows, bool expanded,
               int image, int alternateImage);
    int addRow(const char* const* texts, int textCount, const char* parentText, bool canHaveChildRows, bool expanded,
               int image, int alternateImage, uint64_t data);
    int addRow(const char* const* texts, int textCount, int parentIndex, bool canHaveChildRows, bool expanded,
               int image, int alternateImage, uint64_t data);
    int addRow(const char* text, NSTreeNode* parent, bool canHaveChildRows, bool expanded);
    int addRow(const char* text, NSTreeNode* parent, bool canHaveChildRows, bool expanded, int image,
               int alternateImage);
    int addRow(const char* text, const char* parentText, bool canHaveChildRows, bool expanded, int image,
               int alternateImage, uint64_t data);
    int addRow(const char* text, int parentIndex, bool canHaveChildRows, bool expanded, int image,
               int alternateImage, uint64_t data);
    int insertRow(const char* text, int index, bool canHaveChildRows, bool expanded, int image, int alternateImage,
                  uint64_t data);

    void setItemText(const char* text, int row, int column);
    // buffer: 260 bytes; "" when there is none.
    void getItemText(char* buffer, int row, int column) const;
    void getItemLongText(LStringLongTemplate<char>& text, int row, int column) const;
    void setItemImage(int image, int row, int column, bool alternate);
    int getItemImage(int row, int column, bool alternate) const;
    void setItemData(uint64_t data, int row, int column);
    uint64_t getItemData(int row, int column) const;
    void setImageForRow(LCocoaListViewRowModel* row, int column, int image, bool alternate);

    void saveColumnWidths(const char* settingsName);
    void loadColumnWidths(const char* settingsName);

    void setLvSorter(LListViewSorter* sorter);
    LListViewSorter* lvSorter() const { return pSorter; }
    LSortDescriptor sortDescriptorForColumn(const char* identifier, bool ascending) const;
    void sortRowsUsingColumn(int column);
    void sortRowsUsingColumn(int column, bool ascending);
    int getSortColumn() const;
    bool isSortAscending() const;

    void setHasCheckboxColumn(bool on);
    bool getHasCheckboxColumn() const { return hasCheckboxColumn; }
    void changeCheckState(int row, bool check);
    bool isRowChecked(int row) const;
    void showCheck(int row, bool show);

    void setEditHandler(LListViewEditHandler* handler) { pEditHandler = handler; }
    LListViewEditHandler* editHandler() const { return pEditHandler; }

    // --- Extensions ---

    int findRowWithText(const char* text, int column, int startRow) const;
    int findRowWithTextPartialMatch(const char* text, int column, int startRow, bool ignoreCase) const;
    // columns: column indices ended by a negative value.
    int findRowWithText(const char* text, const int* columns, int startRow, bool partialMatch, bool ignoreCase) const;
    int findRowWithData(uint64_t data, int column, int startRow) const;
    void deleteRowWithText(const char* text);
    // nodes: the array the position refers to (referenced by the caller), or null for the rows.
    void deleteRowUsingIterator(LListViewRowIterator* iterator, std::vector<NSTreeNode*>* selectedRows);
    // Referenced nodes of the selected rows; hand them back to endSelectedRowsIteration.
    std::vector<NSTreeNode*> createSelectedRowsArray();
    void endSelectedRowsIteration(std::vector<NSTreeNode*>& rows);

    double getColumnWidth(int column) const;
    void setColumnWidth(double width, int column);
    void showHideColumn(int column, bool hide);
    bool isColumnHidden(int column) const;
    void setColumnHeaderTitle(const char* title, int column);
    void showHeader(bool show);
    void rearrangeColumns(int count, const int* columnOrder);
    void resizeColumns(int count, int columnToStretch, int minWidth);
    // pairs: {view column position, unused}, ended by a negative position.
    void setDropDownColumns(const int32_t (*pairs)[2]);
    void setDropDownColumnsHandler(LLVDropDownHandler* handler) { pDropDownHandler = handler; }
    // Adds an item to the drop-down being filled (FillDropDown).
    void addDropDownItem(const char* title);
    void setLvDragHandler(LListViewDragHandler* handler);
    RECT getHeaderItemRect() const;

    // --- Base overrides ---

    void handleBeginEditing(NSTreeNode* node, int viewColumn) override;
    void handleEndEditing(NSTreeNode* node, int viewColumn, const char* text) override;
    void outlineViewSelectionDidChange() override;
    int compareRows(const LSortDescriptor& descriptor, LCocoaOutlineViewRowModel* a,
                    LCocoaOutlineViewRowModel* b) override;
    void prepareCell(LOutlineTableColumn& column, NSTreeNode* node, bool selected) override;
    void checkboxClicked(NSTreeNode* node, LOutlineTableColumn& column) override;
    void dragBegan(const std::vector<int>& rows) override;
    void dragEnded(double screenX, double screenY) override;
    void dragMoved(double screenX, double screenY) override;
    // The row a drag ending at a point of the list (points, bin-window coordinates) drops on.
    int dropRowAtPoint(double x, double y) const;

    LCocoaListViewImpl* listView = nullptr;  // not owned
    bool lvHeader = true;                    // the header is shown
    LListViewEditHandler* pEditHandler = nullptr;        // not owned
    LListViewSorter* pSorter = nullptr;                  // not owned
    LListViewDragHandler* pDragHandler = nullptr;        // not owned
    LLVDropDownHandler* pDropDownHandler = nullptr;      // not owned
    bool hasCheckboxColumn = false;
    GtkListStore* openedPDL = nullptr;  // the items of the open drop-down; not referenced

private:
    int addRowCommon(const char* const* texts, int textCount, int image, bool withData, uint64_t data);
    int columnIndexOfViewColumn(int viewColumn) const;
    LOutlineTableColumn* viewColumnOfIndex(int column) const;
    void installComboRenderer(LOutlineTableColumn& column);
    static void OnComboEditingStarted(GtkCellRenderer*, GtkCellEditable* editable, gchar* path, gpointer self);
    static void OnComboChanged(GtkCellRendererCombo*, gchar* path, GtkTreeIter* item, gpointer self);
    static gboolean OnHeaderPress(GtkWidget*, GdkEventButton* event, gpointer self);
    GtkListStore* dropDownItems = nullptr;  // owned reference; shared by the drop-down cells
};

// The tree view: a single-column hierarchical control on the outline-view base, with node texts,
// images (and selected-state images), data values, optional check boxes and in-place editing.
// Window operations by control id are LMacWindow members (AddTreeView, TV...). Main thread only.
#pragma once

#include <cstdint>

#include "llib/gtk/outlineview.h"

// Creation flags of AddTreeView.
struct LTreeFlags {
    uint32_t flags = 0;
};

enum : uint32_t {
    kLTreeFlagEditable = 8,
    kLTreeFlagCheckBoxes = 256,
};

// Identifier of the tree's only column.
extern const char* const kTVColumnID;  // "TVCOLUMN"

class LTreeViewEditHandler {
public:
    virtual ~LTreeViewEditHandler() = default;
    virtual void EvEditReserved1() {}
    virtual void EvEditReserved2() {}
    virtual void EvItemEdited(int treeId, NSTreeNode* node, const char* text) = 0;
};

class LCocoaTreeViewRowModel : public LCocoaOutlineViewRowModel {
public:
    LCocoaTreeViewRowModel() { canHaveChildRows = true; }
    // The one item serves every column.
    LCocoaOutlineViewItemModel* itemForColumn(const char*) override { return &item; }

    LCocoaOutlineViewItemModel item;
};

class LCocoaTreeViewManager;

class LCocoaTreeViewImpl : public LCocoaOutlineViewImpl {
public:
    static LCocoaTreeViewImpl* Create(LWindow* window);
    ~LCocoaTreeViewImpl() override;

    void setDefaultSettingsAndFlags(uint32_t flags);
    LCocoaTreeViewManager* getManager() const { return manager; }
    // Takes ownership; null releases the current one.
    void setManager(LCocoaTreeViewManager* manager);

    LCocoaTreeViewManager* manager = nullptr;  // owned

protected:
    bool rightMouseDown(GdkEventButton* event) override;
    void viewDestroying() override;

private:
    explicit LCocoaTreeViewImpl(GtkWidget* treeView, LWindow* window) : LCocoaOutlineViewImpl(treeView, window) {}
};

class LCocoaTreeViewManager : public LCocoaOutlineViewManager {
public:
    LCocoaTreeViewManager(LCocoaTreeViewImpl* view, LWindow* window);
    ~LCocoaTreeViewManager() override;

    LCocoaTreeViewRowModel* createItem(const char* text, int image, uint64_t data);
    NSTreeNode* addItem(const char* text, NSTreeNode* parent, NSTreeNode* afterItem, int image, uint64_t data);
    NSTreeNode* addItemFirst(const char* text, NSTreeNode* parent, int image, uint64_t data);
    NSTreeNode* addItemLast(const char* text, NSTreeNode* parent, int image, uint64_t data);
    // Appends, then orders the tree level by level by text.
    NSTreeNode* addItemSorted(const char* text, NSTreeNode* parent, int image, uint64_t data);
    void setText(const char* text, NSTreeNode* node);
    // buffer: 260 bytes; "" for a null node.
    void getText(char* buffer, NSTreeNode* node) const;
    void setImage(int image, NSTreeNode* node);
    void setSelectedImage(int image, NSTreeNode* node);
    int imageForItem(NSTreeNode* node) const;
    void setData(uint64_t data, NSTreeNode* node);
    uint64_t dataForItem(NSTreeNode* node) const;
    void deleteItem(NSTreeNode* node);
    NSTreeNode* getSelectedItem() const;
    void selectItem(NSTreeNode* node);
    int getItemIndex(NSTreeNode* node) const;
    // Row rectangle in backing pixels with y = -(backing y + height); empty for null.
    RECT getItemRect(NSTreeNode* node) const;
    NSTreeNode* getItem(int row) const;
    NSTreeNode* firstChildOfItem(NSTreeNode* node) const;
    NSTreeNode* nextSiblingOfItem(NSTreeNode* node) const;
    NSTreeNode* previousSiblingOfItem(NSTreeNode* node) const;
    NSTreeNode* getRoot() const;
    void expandTreeRoot();
    void expandItem(NSTreeNode* node);
    void collapseItem(NSTreeNode* node);
    void changeCheckState(int row, bool check);
    bool isRowChecked(int row) const;
    void setEditHandler(LTreeViewEditHandler* handler) { pEditHandler = handler; }
    void setTvDragHandler(void* handler);
    double columnMinWidth() const;

    void handleEndEditing(NSTreeNode* node, int viewColumn, const char* text) override;
    void outlineViewSelectionDidChange() override;
    int compareRows(const LSortDescriptor& descriptor, LCocoaOutlineViewRowModel* a,
                    LCocoaOutlineViewRowModel* b) override;
    void prepareCell(LOutlineTableColumn& column, NSTreeNode* node, bool selected) override;
    void checkboxClicked(NSTreeNode* node, LOutlineTableColumn& column) override;

    LCocoaTreeViewImpl* treeView = nullptr;           // not owned
    LTreeViewEditHandler* pEditHandler = nullptr;     // not owned
    void* pDragHandler = nullptr;                     // not owned; any non-null value enables drags
    std::vector<int> selectedIndexes;

private:
    void reloadNode(NSTreeNode* node);
};

/*
 * Implements a one-column GTK tree with optional check boxes, and the LMacWindow calls that reach
 * it by control id. The view wraps the GtkTreeView widget and owns at most one manager; the
 * manager works on a tree of nodes whose row models carry text, images, check state and caller
 * data. A window call looks up the view by id, takes its manager and forwards to it, so a call
 * with an unknown id, or made before TVInit, changes nothing. AddTreeView must come first because
 * it stores the flags that the manager's constructor reads. Text and image changes go into the row
 * model and then reload that row, while insertions reload the tree and restore the selection.
 */
#include "llib/gtk/treeview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "llib/gtk/paintcontrolscrollview.h"

const char* const kTVColumnID = "TVCOLUMN";

// --- The view ---

LCocoaTreeViewImpl* LCocoaTreeViewImpl::Create(LWindow* window)
{
    return new LCocoaTreeViewImpl(gtk_tree_view_new(), window);
}

LCocoaTreeViewImpl::~LCocoaTreeViewImpl()
{
    // viewDestroying may already have deleted the manager and cleared the pointer; this covers a
    // view destroyed without that call.
    if (manager) {
        manager->setAsyncValid(false);
        delete manager;
        manager = nullptr;
    }
}

void LCocoaTreeViewImpl::viewDestroying()
{
    if (!manager) return;
    manager->setAsyncValid(false);
    // The member is cleared before the delete, so code reached from the wiring change or from the
    // manager's destructor finds no manager instead of a half-destroyed one.
    LCocoaTreeViewManager* old = manager;
    manager = nullptr;
    setManagerWiring(nullptr);
    delete old;
}

void LCocoaTreeViewImpl::setDefaultSettingsAndFlags(uint32_t flags)
{
    // The manager's constructor copies editable into its column and picks the renderers from
    // hasCheckboxes, so the flags must be stored before TVInit runs.
    editable = (flags & kLTreeFlagEditable) != 0;
    hierarchical = true;
    hasCheckboxes = (flags & kLTreeFlagCheckBoxes) != 0;
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(widget()), FALSE);
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(widget())), GTK_SELECTION_SINGLE);
}

void LCocoaTreeViewImpl::setManager(LCocoaTreeViewManager* newManager)
{
    // Without this test, passing the current manager again would delete the object the view is
    // about to keep.
    if (newManager == manager) return;
    LCocoaTreeViewManager* old = manager;
    manager = newManager;
    if (old) old->setAsyncValid(false);
    // When no successor exists, the wiring is dropped before the delete, so the view is not left
    // wired to a dead manager. A successor is wired last, once the old manager is gone.
    if (!newManager) setManagerWiring(nullptr);
    delete old;
    if (newManager) setManagerWiring(newManager);
}

bool LCocoaTreeViewImpl::rightMouseDown(GdkEventButton*)
{
    LCocoaViewCategory::loseEditControlFocus(widget());
    return LCocoaViewCategory::sendCommandWithKey(widget(), "keyCmdCtrlRightClick", pWindow);
}

// --- The manager ---

LCocoaTreeViewManager::LCocoaTreeViewManager(LCocoaTreeViewImpl* view, LWindow* window)
    : LCocoaOutlineViewManager(view, window), treeView(view)
{
    // The wiring is taken off first, so that nothing from an earlier manager stays connected when
    // this one is put in.
    view->setManagerWiring(nullptr);
    view->setManagerWiring(this);
    nszColumn0ID = kTVColumnID;
    arrColumnIDs.push_back(kTVColumnID);
    LOutlineTableColumn* column = view->addTableColumn(kTVColumnID);
    column->minWidth = column->width = 200;
    column->autoresizing = true;
    column->sortDescriptorPrototype.key = kTVColumnID;
    column->sortDescriptorPrototype.ascending = true;
    // Exactly one sort order exists, ascending on the only column; addItemSorted takes it from
    // here.
    arrSortDesc.assign(1, column->sortDescriptorPrototype);
    column->editable = view->editable;
    view->installCellRenderers(*column, view->hasCheckboxes, true);
    view->applyColumnWidth(*column);
    // GTK draws the expander arrows and the indentation in this column.
    gtk_tree_view_set_expander_column(GTK_TREE_VIEW(view->widget()), column->column);
}

LCocoaTreeViewManager::~LCocoaTreeViewManager() = default;

double LCocoaTreeViewManager::columnMinWidth() const
{
    LOutlineTableColumn* column = treeView->tableColumnWithIdentifier(kTVColumnID);
    return column ? column->minWidth : 0;
}

// Builds a row model that belongs to no node yet; addItem and addItemFirst wrap it in one. A null
// text is stored as empty with hasText false, which keeps "no text" apart from an empty string.
LCocoaTreeViewRowModel* LCocoaTreeViewManager::createItem(const char* text, int image, uint64_t data)
{
    LCocoaTreeViewRowModel* row = new LCocoaTreeViewRowModel;
    row->item.canShowImage = true;
    row->item.hasText = text != nullptr;
    row->item.text = text ? text : "";
    row->item.data = data;
    // An index outside the list leaves the row without an image: with three images, 0 to 2 are
    // taken, while -1 and 3 are ignored.
    if (image >= 0 && image < imageCount()) row->item.setImage(arrImages[size_t(image)]);
    return row;
}

NSTreeNode* LCocoaTreeViewManager::addItem(const char* text, NSTreeNode* parent, NSTreeNode* afterItem, int image,
                                           uint64_t data)
{
    NSTreeNode* node = NSTreeNode::treeNodeWithRepresentedObject(createItem(text, image, data));
    NSTreeNode* into = parent ? parent : rootNode;
    // The index stays -1 unless afterItem is a child of the same parent. addItemLast passes no
    // afterItem and so relies on insertChild reading -1 as the end.
    int index = -1;
    if (afterItem && afterItem->parentNode() == into) index = afterItem->indexInParent() + 1;
    into->insertChild(node, index);
    // The parent holds the node after insertion, so the creator's reference is given up here. The
    // returned pointer is therefore borrowed and is valid while the node stays in the tree.
    node->release();
    if (LOutlineTableColumn* column = treeView->tableColumnWithIdentifier(kTVColumnID)) {
        // Deeper nodes need room for their indentation: depth 1 wants 200 and depth 3 wants 200 +
        // 2 * 16 = 232. The minimum is only raised here, so a later node at depth 2, wanting 216,
        // leaves 232 in place.
        double wanted = 200 + 16.0 * (node->depth() - 1);
        if (column->minWidth < wanted) {
            column->minWidth = wanted;
            treeView->applyColumnWidth(*column);
        }
    }
    reloadAndRestoreSelections();
    return node;
}

NSTreeNode* LCocoaTreeViewManager::addItemFirst(const char* text, NSTreeNode* parent, int image, uint64_t data)
{
    NSTreeNode* node = NSTreeNode::treeNodeWithRepresentedObject(createItem(text, image, data));
    (parent ? parent : rootNode)->insertChild(node, 0);
    node->release();
    reloadAndRestoreSelections();
    return node;
}

NSTreeNode* LCocoaTreeViewManager::addItemLast(const char* text, NSTreeNode* parent, int image, uint64_t data)
{
    return addItem(text, parent, nullptr, image, data);
}

NSTreeNode* LCocoaTreeViewManager::addItemSorted(const char* text, NSTreeNode* parent, int image, uint64_t data)
{
    // The node is appended first and the order made afterwards. The selection is remembered as
    // nodes and not as row numbers, because sorting moves rows.
    NSTreeNode* node = addItemLast(text, parent, image, data);
    // The tree never sorts from a header, so the order is made here.
    std::vector<NSTreeNode*> nodes = selectedNodes();
    sortTree(rootNode, arrSortDesc.empty() ? LSortDescriptor{kTVColumnID, true} : arrSortDesc[0]);
    reloadAndRestoreGivenSelections(&nodes);
    // The nodes from selectedNodes must be released, and only after the selection has been
    // restored from them.
    releaseNodes(nodes);
    return node;
}

void LCocoaTreeViewManager::reloadNode(NSTreeNode* node)
{
    // The row is looked up on each call because row numbers shift as nodes are added, expanded or
    // collapsed.
    treeView->reloadRow(treeView->rowForViewItem(node));
    treeView->setNeedsDisplay();
}

void LCocoaTreeViewManager::setText(const char* text, NSTreeNode* node)
{
    // The cast gives null for a node without a represented object or with another kind of row
    // model, and the call then does nothing.
    LCocoaTreeViewRowModel* row = node ? dynamic_cast<LCocoaTreeViewRowModel*>(node->representedObject()) : nullptr;
    if (!row) return;
    row->item.hasText = text != nullptr;
    row->item.text = text ? text : "";
    reloadNode(node);
}

// The buffer must hold 260 bytes: at most 259 bytes of text and the closing zero. It is emptied
// before the node is checked, so a null node or a row without text yields an empty string. A text
// of 300 bytes is cut to its first 259.
void LCocoaTreeViewManager::getText(char* buffer, NSTreeNode* node) const
{
    if (!buffer) return;
    buffer[0] = 0;
    LCocoaTreeViewRowModel* row = node ? dynamic_cast<LCocoaTreeViewRowModel*>(node->representedObject()) : nullptr;
    if (!row || !row->item.hasText) return;
    size_t n = std::min<size_t>(row->item.text.size(), 259);
    std::memcpy(buffer, row->item.text.data(), n);
    buffer[n] = 0;
}

void LCocoaTreeViewManager::setImage(int image, NSTreeNode* node)
{
    LCocoaTreeViewRowModel* row = node ? dynamic_cast<LCocoaTreeViewRowModel*>(node->representedObject()) : nullptr;
    // An invalid index keeps the image the row already has; it does not clear it.
    if (!row || image < 0 || image >= imageCount()) return;
    row->item.setImage(arrImages[size_t(image)]);
    reloadNode(node);
}

void LCocoaTreeViewManager::setSelectedImage(int image, NSTreeNode* node)
{
    LCocoaTreeViewRowModel* row = node ? dynamic_cast<LCocoaTreeViewRowModel*>(node->representedObject()) : nullptr;
    if (!row || image < 0 || image >= imageCount()) return;
    // The second image belongs to the selected state; outlineViewSelectionDidChange reloads the
    // rows concerned so that the switch shows.
    row->item.setSelectedImage(arrImages[size_t(image)]);
    reloadNode(node);
}

int LCocoaTreeViewManager::imageForItem(NSTreeNode* node) const
{
    LCocoaTreeViewRowModel* row = node ? dynamic_cast<LCocoaTreeViewRowModel*>(node->representedObject()) : nullptr;
    if (!row) return 0;
    int index = indexOfImage(row->item.image);
    // An image that is not in the list is reported as 0, the same as the first image, so callers
    // cannot tell the two apart.
    return index < 0 ? 0 : index;
}

void LCocoaTreeViewManager::setData(uint64_t data, NSTreeNode* node)
{
    // The value is opaque to the tree, so no row is reloaded, unlike in setText.
    if (LCocoaTreeViewRowModel* row = node ? dynamic_cast<LCocoaTreeViewRowModel*>(node->representedObject()) : nullptr)
        row->item.data = data;
}

uint64_t LCocoaTreeViewManager::dataForItem(NSTreeNode* node) const
{
    LCocoaTreeViewRowModel* row = node ? dynamic_cast<LCocoaTreeViewRowModel*>(node->representedObject()) : nullptr;
    return row ? row->item.data : 0;
}

void LCocoaTreeViewManager::deleteItem(NSTreeNode* node)
{
    if (node && node->parentNode()) node->parentNode()->removeChild(node);
}

NSTreeNode* LCocoaTreeViewManager::getSelectedItem() const
{
    int row = treeView->firstSelectedRow();
    return row < 0 ? nullptr : treeView->viewItemAtRow(row);
}

void LCocoaTreeViewManager::selectItem(NSTreeNode* node)
{
    if (!node || !node->representedObject()) return;
    std::vector<NSTreeNode*> ancestors;
    for (NSTreeNode* p = node->parentNode(); p && p != rootNode; p = p->parentNode()) ancestors.push_back(p);
    // A node has a row only when its ancestors are expanded. They were collected from the inside
    // out, so the reverse walk opens the outermost first: for C inside B inside A the list is B,
    // A, and A is expanded before B.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        LCocoaOutlineViewRowModel* model = (*it)->representedObject();
        if (model && !model->expanded) {
            treeView->expandItem(*it);
            model->expanded = true;
        }
    }
    int row = treeView->rowForViewItem(node);
    // This test comes before deselectAll, so a node that still has no row leaves the current
    // selection untouched.
    if (row < 0) return;
    treeView->deselectAll();
    treeView->selectRowIndexes({row}, false);
    treeView->scrollRowToVisible(row);
}

int LCocoaTreeViewManager::getItemIndex(NSTreeNode* node) const
{
    return node ? treeView->rowForViewItem(node) : -1;
}

RECT LCocoaTreeViewManager::getItemRect(NSTreeNode* node) const
{
    RECT r;
    GdkRectangle rect;
    if (!node || !treeView->rectOfRow(treeView->rowForViewItem(node), rect)) return r;
    double scale = treeView->backingScaleFactor();
    // Position and size are rounded separately and the far edges added up from them, so a row's
    // pixel size does not vary with its position.
    int x = int(std::lround(rect.x * scale));
    int y = int(std::lround(rect.y * scale));
    int w = int(std::lround(rect.width * scale));
    int h = int(std::lround(rect.height * scale));
    r.left = x;
    r.right = x + w;
    // The vertical axis is mirrored. At scale 2, a row at y 10 with height 20 becomes y 20 and
    // height 40 in pixels, which gives top -60 and bottom -20.
    r.top = -(y + h);
    r.bottom = r.top + h;
    return r;
}

NSTreeNode* LCocoaTreeViewManager::getItem(int row) const
{
    return row < 0 ? nullptr : treeView->viewItemAtRow(row);
}

NSTreeNode* LCocoaTreeViewManager::firstChildOfItem(NSTreeNode* node) const
{
    // A null node stands for the hidden root, so this also starts a walk over the top-level items.
    return (node ? node : rootNode)->childAt(0);
}

NSTreeNode* LCocoaTreeViewManager::nextSiblingOfItem(NSTreeNode* node) const
{
    if (!node || !node->parentNode()) return nullptr;
    // For the last sibling the index lies one past the end, and the caller gets what childAt
    // returns for it.
    return node->parentNode()->childAt(node->indexInParent() + 1);
}

NSTreeNode* LCocoaTreeViewManager::previousSiblingOfItem(NSTreeNode* node) const
{
    if (!node || !node->parentNode()) return nullptr;
    int index = node->indexInParent();
    return index > 0 ? node->parentNode()->childAt(index - 1) : nullptr;
}

NSTreeNode* LCocoaTreeViewManager::getRoot() const
{
    // The root that callers see is the first top-level item; rootNode itself is the hidden
    // container above it.
    return rootNode->childAt(0);
}

void LCocoaTreeViewManager::expandTreeRoot()
{
    expandItem(getRoot());
}

void LCocoaTreeViewManager::expandItem(NSTreeNode* node)
{
    if (!node) return;
    treeView->expandItem(node);
}

void LCocoaTreeViewManager::collapseItem(NSTreeNode* node)
{
    if (!node) return;
    treeView->collapseItem(node);
}

// Sets the state from code: the row is redrawn, but no command is sent, unlike in checkboxClicked.
// A negative row finds no node and is ignored.
void LCocoaTreeViewManager::changeCheckState(int row, bool check)
{
    if (!treeView->hasCheckboxes) return;
    NSTreeNode* node = getItem(row);
    if (node && node->representedObject()) {
        node->representedObject()->checkboxState = check;
        reloadNode(node);
    }
}

bool LCocoaTreeViewManager::isRowChecked(int row) const
{
    if (row < 0 || !treeView->hasCheckboxes) return false;
    NSTreeNode* node = getItem(row);
    return node && node->representedObject() && node->representedObject()->checkboxState;
}

void LCocoaTreeViewManager::setTvDragHandler(void* handler)
{
    pDragHandler = handler;
    if (handler) enableRowDrags();
}

void LCocoaTreeViewManager::handleEndEditing(NSTreeNode* node, int, const char* text)
{
    // The tree keeps its text: the listener decides.
    if (!pEditHandler || !node || !text) return;
    // A node that has no row at this moment is not reported.
    if (treeView->rowForViewItem(node) >= 0) pEditHandler->EvItemEdited(treeView->tag(), node, text);
}

void LCocoaTreeViewManager::outlineViewSelectionDidChange()
{
    LCocoaOutlineViewManager::outlineViewSelectionDidChange();
    // Rows leaving and entering the selection switch between their two images.
    std::vector<int> now = treeView->selectedRowIndexes();
    for (int row : selectedIndexes) treeView->reloadRow(row);
    for (int row : now) treeView->reloadRow(row);
    // Kept for the next change, when these rows may have to go back to their unselected image.
    selectedIndexes = now;
}

int LCocoaTreeViewManager::compareRows(const LSortDescriptor&, LCocoaOutlineViewRowModel* a, LCocoaOutlineViewRowModel* b)
{
    // The descriptor is ignored because there is only one column to compare; a missing row counts
    // as a null text.
    return LOutlineCompareTextsNumeric(a ? a->getColumnText(kTVColumnID) : nullptr,
                                       b ? b->getColumnText(kTVColumnID) : nullptr);
}

void LCocoaTreeViewManager::prepareCell(LOutlineTableColumn& column, NSTreeNode* node, bool selected)
{
    // The base class prepares the cell first, so the check box properties set below have the last
    // word.
    LCocoaOutlineViewManager::prepareCell(column, node, selected);
    if (column.toggleRenderer) {
        LCocoaOutlineViewRowModel* row = node ? node->representedObject() : nullptr;
        bool enabled = treeView->isEnabled();
        // One renderer draws the whole column, so its state must be set anew for each row. The
        // bool values are promoted to int, which is how g_object_set reads a gboolean argument.
        g_object_set(column.toggleRenderer, "active", row && row->checkboxState, "visible", row && row->showCheckBox,
                     "activatable", enabled, "sensitive", enabled, nullptr);
    }
}

void LCocoaTreeViewManager::checkboxClicked(NSTreeNode* node, LOutlineTableColumn&)
{
    LCocoaOutlineViewRowModel* row = node ? node->representedObject() : nullptr;
    if (!row) return;
    // A GTK toggle renderer does not flip itself. The model is changed before the command goes
    // out, so a handler that calls isRowChecked already sees the new state.
    row->checkboxState = !row->checkboxState;
    reloadNode(node);
    LCocoaViewCategory::sendCommand(treeView->widget(), checkStateChangeCommand, 0, pWindow);
}

// --- Window operations ---

static LCocoaTreeViewImpl* LTreeFor(const LMacWindow& window, int id)
{
    return ScrollableControlGetImplById<LCocoaTreeViewImpl>(window, id);
}

static LCocoaTreeViewManager* LTreeManagerFor(const LMacWindow& window, int id)
{
    LCocoaTreeViewImpl* view = LTreeFor(window, id);
    return view ? view->manager : nullptr;
}

void LMacWindow::AddTreeView(int id, const LTreeFlags& flags)
{
    // gtk_fixed_put below works only on a GtkFixed, so a window without such a content view gets
    // no tree.
    if (!hView || !GTK_IS_FIXED(hView)) return;
    GtkWidget* scrollView = LCustomCocoaScrollViewNew(0, -300, 0, 30, id);
    LCocoaTreeViewImpl* view = LCocoaTreeViewImpl::Create(static_cast<LWindow*>(this));
    view->setID(id);
    view->setDefaultSettingsAndFlags(flags.flags);
    view->scrollView = scrollView;
    LCustomCocoaScrollViewSetSubView(scrollView, view->widget());
    // The tree starts above the top edge of its container, out of sight until it is given its real
    // place.
    gtk_fixed_put(GTK_FIXED(hView), scrollView, 0, -300);
    gtk_widget_show_all(scrollView);
}

void LMacWindow::TVInit(int id)
{
    LCocoaTreeViewImpl* view = LTreeFor(*this, id);
    if (!view) return;
    // Calling TVInit again starts afresh: the old manager is deleted before the new one is built.
    // The constructor does its own wiring, so a plain assignment is enough afterwards.
    view->setManager(nullptr);
    view->manager = new LCocoaTreeViewManager(view, static_cast<LWindow*>(this));
}

void LMacWindow::TVSetImages(int id, const unsigned* resourceIds)
{
    if (LCocoaTreeViewManager* manager = LTreeManagerFor(*this, id)) manager->setImages(resourceIds);
}

void LMacWindow::HandleTVSelChange(int id, int command)
{
    if (LCocoaTreeViewManager* manager = LTreeManagerFor(*this, id)) manager->setSelectionChangeCommand(command);
}

NSTreeNode* LMacWindow::TVAddItemFirst(int id, const char* text, int image, unsigned long data, NSTreeNode* parent)
{
    LCocoaTreeViewManager* manager = LTreeManagerFor(*this, id);
    return manager ? manager->addItemFirst(text, parent, image, data) : nullptr;
}

NSTreeNode* LMacWindow::TVAddItemSorted(int id, const char* text, int image, unsigned long data, NSTreeNode* parent)
{
    LCocoaTreeViewManager* manager = LTreeManagerFor(*this, id);
    return manager ? manager->addItemSorted(text, parent, image, data) : nullptr;
}

void LMacWindow::TVSelectItem(int id, NSTreeNode* node)
{
    LCocoaTreeViewManager* manager = LTreeManagerFor(*this, id);
    if (!manager) return;
    // The first top-level item is opened even when the node to select lies elsewhere or is null.
    manager->expandTreeRoot();
    manager->selectItem(node);
}

NSTreeNode* LMacWindow::TVGetSel(int id)
{
    LCocoaTreeViewManager* manager = LTreeManagerFor(*this, id);
    return manager ? manager->getSelectedItem() : nullptr;
}

NSTreeNode* LMacWindow::TVGetRoot(int id)
{
    LCocoaTreeViewManager* manager = LTreeManagerFor(*this, id);
    return manager ? manager->getRoot() : nullptr;
}

char* LMacWindow::TVGetText(int id, NSTreeNode* node, char* out)
{
    if (!out) return out;
    // Emptied before the lookup, so an unknown id yields an empty string. The buffer needs the 260
    // bytes that getText may fill.
    out[0] = 0;
    if (LCocoaTreeViewManager* manager = LTreeManagerFor(*this, id)) manager->getText(out, node);
    return out;
}

void LMacWindow::TVExpand(int id, NSTreeNode* node)
{
    if (LCocoaTreeViewManager* manager = LTreeManagerFor(*this, id)) manager->expandItem(node);
}

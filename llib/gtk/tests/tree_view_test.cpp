// The tree view under a real window: adding, ordering, navigation, selection and the column's
// minimum width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtktest.h"
#include "llib/gtk/treeview.h"

namespace {

// Builds a real window holding one tree view and checks its model through two doors: the window's
// TV calls, which take the control id, and the manager behind the view, which takes nodes. Each
// test makes a fresh TreeWindow, adds nodes, and compares child order, row numbers, images or the
// column's minimum width. Node pointers returned by the add calls are the handles for all later
// questions, and a null parent means the top level. TVInit has to come before adding, because
// without it an add returns null.
const int kTree = 200;

// Opens the window and prepares the tree in the order the control needs: add, place, TVInit, and
// only then fetch the manager. m stays null if no view is found under the id, which the first test
// asserts against before using it.
struct TreeWindow {
    VGTestWindow w;
    LCocoaTreeViewManager* m = nullptr;

    explicit TreeWindow(uint32_t flags = 4)
    {
        w.Open();
        LTreeFlags f;
        f.flags = flags;
        w.AddTreeView(kTree, f);
        w.MoveControlPixels(kTree, 0, 0, 250, 150);
        w.TVInit(kTree);
        LCocoaTreeViewImpl* view = ScrollableControlGetImplById<LCocoaTreeViewImpl>(w, kTree);
        m = view ? view->manager : nullptr;
    }
    // Walks from the first child along the sibling links and returns the texts in display order. A
    // null parent lists the top level. Each text is copied into a string, since the buffer lives
    // for one pass of the loop only.
    std::vector<std::string> Children(NSTreeNode* parent)
    {
        std::vector<std::string> out;
        for (NSTreeNode* n = m->firstChildOfItem(parent); n; n = m->nextSiblingOfItem(n)) {
            char text[260];
            out.push_back(w.TVGetText(kTree, n, text));
        }
        return out;
    }
};

}  // namespace

TEST(TreeView, AddItemFirstPutsTheNodeFirstAndLeavesTheWidth)
{
    VG_REQUIRE_GTK();
    TreeWindow t;
    ASSERT_NE(t.m, nullptr);
    NSTreeNode* top = t.w.TVAddItemFirst(kTree, "top", 0, 1, nullptr);
    NSTreeNode* mid = t.w.TVAddItemFirst(kTree, "only", 0, 2, top);
    EXPECT_EQ(t.Children(top), (std::vector<std::string>{"only"}));
    // The second add under the same parent must land ahead of "only", so the newest node comes
    // first.
    t.w.TVAddItemFirst(kTree, "before", 0, 3, top);
    EXPECT_EQ(t.Children(top), (std::vector<std::string>{"before", "only"}));
    t.w.TVAddItemFirst(kTree, "deep", 0, 4, mid);
    // "deep" sits on the third level, yet the width is still 200: adding first does not widen the
    // column, unlike the sorted adds below.
    EXPECT_DOUBLE_EQ(t.m->columnMinWidth(), 200);
    EXPECT_EQ(t.m->dataForItem(mid), 2u);
    EXPECT_EQ(t.w.TVGetRoot(kTree), top);
}

TEST(TreeView, SortedAddsKeepEachLevelInTextOrderAndWidenForDepth)
{
    VG_REQUIRE_GTK();
    TreeWindow t;
    NSTreeNode* b = t.w.TVAddItemSorted(kTree, "Beta", 0, 0, nullptr);
    t.w.TVAddItemSorted(kTree, "alpha", 0, 0, nullptr);
    t.w.TVAddItemSorted(kTree, "Gamma", 0, 0, nullptr);
    // Case is ignored: a plain byte comparison would put "alpha" after "Gamma".
    EXPECT_EQ(t.Children(nullptr), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    NSTreeNode* c10 = t.w.TVAddItemSorted(kTree, "item10", 0, 0, b);
    t.w.TVAddItemSorted(kTree, "item9", 0, 0, b);
    t.w.TVAddItemSorted(kTree, "Item1", 0, 0, b);
    // Digits compare as numbers, so 9 comes before 10, where a character comparison would put
    // "item10" ahead of "item9".
    EXPECT_EQ(t.Children(b), (std::vector<std::string>{"Item1", "item9", "item10"}));
    // Every level below the top adds 16 to the base of 200: the second level gives 216, the third
    // 232.
    EXPECT_DOUBLE_EQ(t.m->columnMinWidth(), 216);
    t.w.TVAddItemSorted(kTree, "leaf", 0, 0, c10);
    EXPECT_DOUBLE_EQ(t.m->columnMinWidth(), 232);
    // A shallower node never lowers it again.
    t.w.TVAddItemSorted(kTree, "Delta", 0, 0, nullptr);
    EXPECT_DOUBLE_EQ(t.m->columnMinWidth(), 232);
}

TEST(TreeView, NavigationSelectionAndNullNodes)
{
    VG_REQUIRE_GTK();
    TreeWindow t;
    // Registers 700 as the command for a changed selection; the loop at the end looks for it.
    t.w.HandleTVSelChange(kTree, 700);
    NSTreeNode* root = t.w.TVAddItemFirst(kTree, "root", 0, 0, nullptr);
    NSTreeNode* first = t.m->addItemLast("first", root, 0, 0);
    NSTreeNode* last = t.m->addItemLast("last", root, 0, 0);
    NSTreeNode* child = t.m->addItemLast("child", last, 0, 0);
    EXPECT_EQ(t.m->previousSiblingOfItem(first), nullptr);
    EXPECT_EQ(t.m->previousSiblingOfItem(last), first);
    EXPECT_EQ(t.m->nextSiblingOfItem(last), nullptr);
    EXPECT_EQ(t.m->nextSiblingOfItem(nullptr), nullptr);
    // Filled beforehand so that an untouched buffer could not pass for the empty text a null node
    // must give.
    char text[260] = "junk";
    EXPECT_STREQ(t.w.TVGetText(kTree, nullptr, text), "");
    // Collapsed: the child has no row yet; selecting it opens its ancestors.
    EXPECT_EQ(t.m->getItemIndex(child), -1);
    // Dropped here so that a 700 found below can only come from the selection.
    t.w.commands.clear();
    t.w.TVSelectItem(kTree, child);
    EXPECT_EQ(t.w.TVGetSel(kTree), child);
    // With the ancestors open the rows are root 0, first 1, last 2, child 3.
    EXPECT_EQ(t.m->getItemIndex(child), 3);
    EXPECT_EQ(t.m->indexOfNode(child), 3);
    bool sent = false;
    for (auto& c : t.w.commands) sent |= c.first == 700;
    EXPECT_TRUE(sent);
}

TEST(TreeView, ImagesAndDeletesFollowTheModel)
{
    VG_REQUIRE_GTK();
    TreeWindow t;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_surface_t* other = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    t.m->setIcon(picture);
    t.m->setIcon(other);
    NSTreeNode* shown = t.w.TVAddItemFirst(kTree, "with", 0, 0, nullptr);
    // Image 7 is beyond the two icons set, so the node falls back to image 0.
    NSTreeNode* plain = t.w.TVAddItemFirst(kTree, "without", 7, 0, nullptr);
    EXPECT_EQ(t.m->imageForItem(shown), 0);
    EXPECT_EQ(t.m->imageForItem(plain), 0);
    EXPECT_EQ(t.m->imageForItem(nullptr), 0);
    t.m->setImage(1, plain);
    EXPECT_EQ(t.m->imageForItem(plain), 1);
    // An index with no icon is ignored and the earlier image 1 stays.
    t.m->setImage(5, plain);
    EXPECT_EQ(t.m->imageForItem(plain), 1);
    // A deleted node stays on screen until the next reload.
    t.m->deleteItem(plain);
    // "without" was added first last, so it holds row 0 until the reload moves "with" up.
    EXPECT_EQ(t.m->getItem(0), plain);
    t.m->reloadAndRestoreSelections();
    EXPECT_EQ(t.m->getItem(0), shown);
    cairo_surface_destroy(picture);
    cairo_surface_destroy(other);
}

TEST(TreeView, OtherIdsAnswerNothing)
{
    VG_REQUIRE_GTK();
    TreeWindow t;
    EXPECT_EQ(t.w.TVAddItemFirst(kTree + 1, "x", 0, 0, nullptr), nullptr);
    // The id is right here, but nothing is selected, which also answers null.
    EXPECT_EQ(t.w.TVGetSel(kTree), nullptr);
    EXPECT_EQ(t.w.TVGetRoot(kTree + 1), nullptr);
    VGTestWindow w;
    w.Open();
    LTreeFlags f;
    w.AddTreeView(kTree, f);
    // No manager before TVInit.
    EXPECT_EQ(w.TVAddItemSorted(kTree, "x", 0, 0, nullptr), nullptr);
}

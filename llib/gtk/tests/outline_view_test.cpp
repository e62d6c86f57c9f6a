// The outline-view base: row addressing through expansion, queued reloads, update brackets.
#include <gtest/gtest.h>

#include <vector>

#include "gtktest.h"
#include "llib/gtk/listview.h"
#include "llib/gtk/treeview.h"

namespace {
// The entry with the null name ends the list, as LVInit is given no count.
const LVColDynamicGlobal kColumns[] = {{"Name", 10, 0, false}, {nullptr, -1, 4, false}};
}  // namespace

TEST(OutlineView, ManyAddsQueueOneReloadThatRestoresTheFirstCapture)
{
    VG_REQUIRE_GTK();
    VGTestWindow w;
    w.Open();
    w.AddList(1, LListFlags());
    w.LVInit(1, kColumns);
    LCocoaListViewManager* m = ScrollableControlGetImplById<LCocoaListViewImpl>(w, 1)->manager;
    for (const char* t : {"a", "b", "c"}) w.LVAddRow(1, t, nullptr);
    // Carries out the reload at once, so the inserts below start with nothing queued and the first
    // of them makes the capture.
    m->ReloadAndRestoreSelectionsNow();
    w.LVSetCurSel(1, 2);  // "c"
    int enables = w.enableCount;
    // The first insert captures "c"; the later ones find a reload queued and capture nothing.
    w.LVInsertRow(1, 0, "x", nullptr);
    w.LVInsertRow(1, 0, "y", nullptr);
    for (int i = 0; i < 50; ++i) w.LVAddRow(1, "more", nullptr);
    EXPECT_TRUE(m->isReloadQueued());
    ASSERT_TRUE(VGTestWaitFor([&] { return !m->isReloadQueued(); }, 5000));
    // "c" was at 2 and two rows went in above it, so it is now at 4; the 50 rows added at the end
    // do not move it.
    EXPECT_EQ(w.LVGetFirstSel(1), 4);
    EXPECT_EQ(w.LVGetSelCount(1), 1);
    // One queued reload, one EnableControls after it.
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(w.enableCount, enables + 1);
}

TEST(OutlineView, RowsInsideCollapsedParentsHaveNoIndex)
{
    VG_REQUIRE_GTK();
    VGTestWindow w;
    w.Open();
    w.AddTreeView(2, LTreeFlags());
    w.TVInit(2);
    LCocoaTreeViewManager* m = ScrollableControlGetImplById<LCocoaTreeViewImpl>(w, 2)->manager;
    NSTreeNode* a = m->addItemLast("a", nullptr, -1, 0);
    NSTreeNode* a1 = m->addItemLast("a1", a, -1, 0);
    NSTreeNode* b = m->addItemLast("b", nullptr, -1, 0);
    // The node exists, but its parent has not been expanded, so it takes up no row and "b" follows
    // "a" directly at 1.
    EXPECT_EQ(m->indexOfNode(a1), -1);
    EXPECT_EQ(m->indexOfNode(b), 1);
    EXPECT_EQ(m->treeNodeOfRow(1, nullptr), b);
    m->expandItem(a);
    EXPECT_EQ(m->indexOfNode(a1), 1);
    EXPECT_EQ(m->indexOfNode(b), 2);
    // The same row number now means another node, so a row index must not be kept across an expand
    // or collapse.
    EXPECT_EQ(m->treeNodeOfRow(1, nullptr), a1);
    m->collapseItem(a);
    EXPECT_EQ(m->indexOfNode(a1), -1);
    EXPECT_EQ(m->indexOfNode(nullptr), -1);
    // Row counts of a tree include collapsed nodes.
    EXPECT_EQ(m->rowCount(), 3);
}

TEST(OutlineView, UpdateBracketsNestAndBlocksStillRun)
{
    VG_REQUIRE_GTK();
    VGTestWindow w;
    w.Open();
    w.AddList(1, LListFlags());
    LCocoaListViewImpl* view = ScrollableControlGetImplById<LCocoaListViewImpl>(w, 1);
    view->beginUpdates();
    view->beginUpdates();
    view->endUpdates();
    // Two begins and one end leave the count at 1, and one open bracket is enough to hold
    // redrawing back.
    EXPECT_TRUE(view->isRedrawSuspended());
    bool ran = false;
    // The block runs before the call returns and leaves the bracket count as it found it.
    view->runBlockEvenIfSuspended([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(view->nBeginUpdatesCntr, 1);
    view->endUpdates();
    // One end more than there were begins: the count stays at 0, so the next begin still suspends
    // redrawing.
    view->endUpdates();
    EXPECT_FALSE(view->isRedrawSuspended());
    EXPECT_EQ(view->nBeginUpdatesCntr, 0);
}

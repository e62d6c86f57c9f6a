// The list sorter's default comparison follows the list's sort direction.
#include <gtest/gtest.h>

#include "gtktest.h"
#include "llib/gtk/listsorter.h"
#include "llib/gtk/listview.h"

TEST(ListSorter, DefaultComparisonIsNaturalAndFollowsTheDirection)
{
    // No list manager is set here, and the comparison still answers in ascending order: 2 is below
    // 10 as a number, and letter case makes no difference.
    LListViewSorter alone;
    EXPECT_LT(alone.LVCompareFunc(&alone, "file2", "file10"), 0);
    EXPECT_EQ(alone.LVCompareFunc(&alone, "File10", "file10"), 0);

    VG_REQUIRE_GTK();
    VGTestWindow w;
    w.Open();
    w.AddList(1, LListFlags());
    const LVColDynamicGlobal cols[] = {{"Name", 10, 0, false}, {nullptr, -1, 4, false}};
    w.LVInit(1, cols);
    LCocoaListViewManager* m = ScrollableControlGetImplById<LCocoaListViewImpl>(w, 1)->manager;
    // The direction lives in the manager, so one sorter gives the same pair opposite signs:
    // positive after the sort with false, negative after the sort with true.
    LListViewSorter sorter;
    sorter.pListManager = m;
    m->setLvSorter(&sorter);
    w.LVAddRow(1, "x", nullptr);
    m->sortRowsUsingColumn(0, false);
    EXPECT_GT(sorter.LVCompareFunc(&sorter, "file2", "file10"), 0);
    m->sortRowsUsingColumn(0, true);
    EXPECT_LT(sorter.LVCompareFunc(&sorter, "file2", "file10"), 0);
}

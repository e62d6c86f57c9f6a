// Filling a list with 10,000 rows and sorting it by a column.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "llib/gtk/listsorter.h"
#include "llib/gtk/listview.h"

namespace {
class BenchWindow : public LWindow {};
// The last row, with a null name, marks the end of the table and is not a third column.
const LVColDynamicGlobal kColumns[] = {{"Name", 20, 0, false}, {"Size", 10, 1, false}, {nullptr, -1, 4, false}};
}  // namespace

static void BM_ListAddAndSort(benchmark::State& state)
{
    if (!LToolkitInit(nullptr, nullptr)) {
        state.SkipWithError("no display");
        return;
    }
    BenchWindow window;
    window.CreateCocoaWindow(400, 300, kLWindowStyleTitled, false, nullptr);
    window.AddList(1, LListFlags());
    window.LVInit(1, kColumns);
    LCocoaListViewManager* manager = ScrollableControlGetImplById<LCocoaListViewImpl>(window, 1)->manager;
    // The sorter and the manager point to each other, so the window is closed below while the
    // sorter still exists.
    LListViewSorter sorter;
    sorter.pListManager = manager;
    manager->setLvSorter(&sorter);
    for (auto _ : state) {
        // Each iteration starts from an empty list; from the second one on, clearing the former
        // 10,000 rows is part of the time.
        window.LVClear(1);
        char name[32], size[32];
        for (int i = 0; i < 10000; ++i) {
            // 7919 shares no factor with 10000, so each name comes up once, in scrambled order:
            // file0, file7919, file5838, file3757.
            std::snprintf(name, sizeof name, "file%d", (i * 7919) % 10000);
            std::snprintf(size, sizeof size, "%d", i);
            window.LVAddRow(1, name, size, nullptr);
        }
        // The added rows are loaded before the sort, so both steps are in the measured time.
        manager->ReloadAndRestoreSelectionsNow();
        manager->sortRowsUsingColumn(0, true);
        benchmark::DoNotOptimize(manager->rowCount());
    }
    window.Close();
}
BENCHMARK(BM_ListAddAndSort)->Unit(benchmark::kMillisecond)->Iterations(3);

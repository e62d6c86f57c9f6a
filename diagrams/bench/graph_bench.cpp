// What repeated data edits of a chart cost: 1,000 edits of a 12 x 12 column chart, each undone
// and redone, every step synchronised as the editor does. The time per edit and the memory held
// over the last ten edits are set beside the first ten of the same run; neither may grow with
// the number of edits, since parts a data update discarded are freed once they are unlinked.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "catalogues/symbol_graph.h"
#include "command.h"
#include "documentmanager.h"
#include "symbollib.h"

namespace {

// A 12 x 12 table whose values move with the edit number.
void GraphBenchTable(LSizedArray<GraphData>& rows, int edit)
{
    rows.SetArrayCapacity(13);
    rows.size = 13;
    rows[0].SetLabel("Categories");
    for (int s = 0; s < 12; ++s) rows[0].values.Add(("S" + std::to_string(s)).c_str());
    for (int c = 1; c <= 12; ++c) {
        rows[c].SetLabel(("C" + std::to_string(c)).c_str());
        for (int s = 0; s < 12; ++s) rows[c].values.Add(std::to_string((edit * 7 + c * 13 + s * 5) % 997).c_str());
    }
}

// One data edit as an undoable command: both tables kept, the chart rebuilt either way.
class GraphBenchEdit : public KDCommand {
public:
    GraphBenchEdit(KDSymbolGraph* chart_, int edit) : chart(chart_)
    {
        chart->ReadGraphData(before);
        GraphBenchTable(after, edit);
    }
    const char* GetName() const override { return "Edit Graph Data"; }
    void Execute() override { chart->UpdateGraphData(after.data, after.size); }
    void Undo() override { chart->UpdateGraphData(before.data, before.size); }

    KDSymbolGraph* chart;  // not owned
    LSizedArray<GraphData> before, after;
};

double HeldBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

void Sync(KDDocumentManager& doc)
{
    doc.BeginSync();
    KDDocumentManager::DetachMarkedRecursive(&doc);
    KDDocumentManager::ClearStatesRecursive(&doc);
}

void BM_GraphDataEdits(benchmark::State& state)
{
    KDSymbolLibrary::Init();
    const int edits = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        KDDocumentManager* doc = new KDDocumentManager;
        KDCommandStack* stack = new KDCommandStack;
        KDSymbol* chart = KDSymbolLibrary::GetFactory(35, 0)->CreateSymbol();
        KDObject* o = chart;
        doc->Append(&o, 1, nullptr);
        Sync(*doc);
        state.ResumeTiming();
        double firstTime = 0, lastTime = 0, firstBytes = 0, lastBytes = 0;
        for (int i = 0; i < edits; ++i) {
            const auto start = std::chrono::steady_clock::now();
            GraphBenchEdit* edit = new GraphBenchEdit(static_cast<KDSymbolGraph*>(chart), i);
            edit->Execute();
            Sync(*doc);
            stack->Add(edit);
            edit->Undo();
            Sync(*doc);
            edit->Execute();
            Sync(*doc);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (i < 10) {
                firstTime += seconds;
                firstBytes = HeldBytes();
            } else if (i >= edits - 10) {
                lastTime += seconds;
                lastBytes = HeldBytes();
            }
        }
        state.PauseTiming();
        state.counters["first10_ms_per_edit"] = firstTime * 100;
        state.counters["last10_ms_per_edit"] = lastTime * 100;
        // The history keeps two tables an edit; the chart itself must not grow.
        state.counters["held_growth_bytes_per_edit"] = (lastBytes - firstBytes) / double(edits - 10);
        state.counters["discarded_parts"] = double(static_cast<KDSymbolGraph*>(chart)->arDiscardedChildren.size);
        stack->Reset();
        delete stack;
        delete doc;
        state.ResumeTiming();
    }
    KDSymbolLibrary::Shutdown();
}
BENCHMARK(BM_GraphDataEdits)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

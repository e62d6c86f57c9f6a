// Child-list costs of the document tree: appends stay constant time however long the list,
// and detaching many children is one pass after sorting.
#include <benchmark/benchmark.h>

#include <vector>

#include "documentmanager.h"
#include "symbol.h"

namespace {

// Times InsertChildren called once per child, and DetachChildren called once for half of the
// children. Symbols are created while the clock is paused, so that allocation doesn't hide the
// list work. Both report n, from which the library fits the growth named at registration: linear
// for n appends means constant time for each.
class BenchSymbol : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override { return nullptr; }
};

void BM_AppendOneByOne(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap so that it can be deleted while the clock is paused.
        KDDocumentManager* doc = new KDDocumentManager;
        std::vector<KDObject*> all(n);
        for (int i = 0; i < n; ++i) all[i] = new BenchSymbol;
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) doc->InsertChildren(&all[i], 1, nullptr);
        benchmark::DoNotOptimize(doc->pLastChild);
        state.PauseTiming();
        delete doc;
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_AppendOneByOne)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

void BM_DetachEveryOtherInReverse(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        KDDocumentManager doc;
        std::vector<KDObject*> all(n), half;
        for (int i = 0; i < n; ++i) all[i] = new BenchSymbol;
        doc.InsertChildren(all.data(), unsigned(n), nullptr);
        // Takes every second child from the end, the reverse of list order: for n = 1024 these are
        // 1023, 1021 down to 1, 512 in all.
        for (int i = n - 1; i >= 0; i -= 2) half.push_back(all[i]);
        state.ResumeTiming();
        doc.DetachChildren(half.data(), unsigned(half.size()));
        state.PauseTiming();
        // Detached children no longer belong to the document, so they are deleted here.
        for (KDObject* o : half) delete o;
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_DetachEveryOtherInReverse)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oNLogN);

}  // namespace

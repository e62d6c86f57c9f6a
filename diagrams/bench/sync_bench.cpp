// One synchronisation step while the user drags a symbol: the layout walk and the re-routing
// of every connector in a document of 5,000 connectors and 500 groups. A step should stay
// well under 16 ms so that dragging keeps up with the screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "connector.h"
#include "documentmanager.h"
#include "symbol_helper.h"
#include "textsymbol.h"

namespace {

// Builds a diagram in the constructor, through the document's own calls, and times what one small
// move of a symbol then costs. Groups go in first, then 1,000 loose symbols, then connectors that
// join only the loose ones. The constructor ends with a sync and a state clear, so the first timed
// step starts from a settled document. Each step writes a new position, sets the change flags,
// syncs and clears again.
struct BigDocument {
    BigDocument(int connectors, int groups)
    {
        for (int g = 0; g < groups; ++g) {
            KDObject* pair[2];
            for (int i = 0; i < 2; ++i) {
                KDTextSymbol* t = new KDTextSymbol;
                t->vPosition = Vec2<float>(float(g % 50) * 30 + i * 4, float(g / 50) * 30 + 200);
                pair[i] = t;
            }
            doc.Append(pair, 2, nullptr);
            KDSymbolHelperGroup* group = new KDSymbolHelperGroup;
            // The pair is in the document by now and moves from there into the group. Init comes
            // after the members are in, and the group itself is appended last.
            doc.ChangeParent(pair, 2, group, nullptr);
            group->Init();
            KDObject* o = group;
            doc.Append(&o, 1, nullptr);
        }
        const int symbolCount = 1000;
        for (int i = 0; i < symbolCount; ++i) {
            KDTextSymbol* t = new KDTextSymbol;
            t->vPosition = Vec2<float>(float(i % 40) * 25, float(i / 40) * 25);
            KDObject* o = t;
            doc.Append(&o, 1, nullptr);
            symbols.push_back(t);
        }
        for (int k = 0; k < connectors; ++k) {
            KDConnector* c = new KDConnector;
            const KDConnectorType type = k % 4 == 0 ? kKDConnectorCurve : kKDConnectorOrthogonal;
            doc.SetConnectorType(c, type);
            // The second index grows by 7, so the ends differ by 6k + 3. That is odd and so no
            // multiple of 1,000: no connector joins a symbol to itself. For k = 2 the ends are
            // symbols 2 and 17.
            KDSymbol* a = symbols[size_t(k) % symbols.size()];
            KDSymbol* b = symbols[size_t(k * 7 + 3) % symbols.size()];
            unsigned i = 0, j = 0;
            doc.FindBestAnchorPoints(a, b, i, j);
            doc.SetConnectionA(c, a, i);
            doc.SetConnectionB(c, b, j);
            KDObject* o = c;
            doc.Append(&o, 1, nullptr);
        }
        doc.BeginSync();
        KDDocumentManager::ClearStatesRecursive(&doc);
    }

    KDDocumentManager doc;
    std::vector<KDSymbol*> symbols;
};

void BM_SyncWhileDragging(benchmark::State& state)
{
    BigDocument big(int(state.range(0)), int(state.range(1)));
    // Ten of 5,000 connectors touch symbol 17: k = 17, 1017 and so on start there, k = 2, 1002 and
    // so on end there. All ten are orthogonal, as none of these k divides by 4.
    KDSymbol* dragged = big.symbols[17];
    float dx = 0.5f;
    for (auto _ : state) {
        dragged->vPosition = dragged->vPosition + Vec2<float>(dx, 0.25f);
        // x swings between two values while y keeps growing by 0.25, so the symbol doesn't return
        // to an earlier place.
        dx = -dx;
        dragged->nStates |= kKDStateChanged;
        dragged->nFigureStates |= kKDFigureStateMoved;
        big.doc.BeginSync();
        KDDocumentManager::ClearStatesRecursive(&big.doc);
        benchmark::DoNotOptimize(dragged->vPosition);
    }
}
BENCHMARK(BM_SyncWhileDragging)->Args({5000, 500})->Unit(benchmark::kMillisecond);

}  // namespace

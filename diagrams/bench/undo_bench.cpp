// What the history costs: 1,000 recorded deletes, moves and stacking-order changes in a
// document of 2,000 symbols and 10,000 connectors, each step synchronised as the editor does.
// Reports the growth of the resident set and the bytes it comes to per command.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

#include "command.h"
#include "commandfactory.h"
#include "connector.h"
#include "documentmanager.h"
#include "symbol.h"

namespace {

// Measures how much resident memory an undo history takes. A document of symbols joined by
// pseudo-random connectors is built first, then deletes, drags and send-to-back commands are
// recorded in turn on its command stack, with a sync after each change. Resident memory is read
// after the document is built and again while the history is still alive, so the difference leaves
// out the initial document. The symbols carry eight anchors because the connectors attach to
// anchor indices 0 to 7.
class BenchSymbol : public KDSymbol {
public:
    BenchSymbol() { SetAnchors(kKDAnchorSet8, 8); }
    KDSymbolFactory* GetFactory() const override { return nullptr; }
};

// Resident bytes of the process.
double ResidentBytes()
{
    // The second field of statm is the resident set in pages: 25,600 pages of 4,096 bytes give
    // 104,857,600. An unreadable file gives 0.
    long pages = 0, resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

struct History {
    History(int symbolCount, int connectorCount)
    {
        for (int i = 0; i < symbolCount; ++i) {
            BenchSymbol* s = new BenchSymbol;
            s->vPosition = Vec2<float>(float(i % 50) * 30, float(i / 50) * 30);
            s->vHalfSize = Vec2<float>(8, 6);
            symbols.push_back(s);
        }
        doc.Append(reinterpret_cast<KDObject**>(symbols.data()), unsigned(symbols.size()), nullptr);
        // A fixed seed gives the same connections in every run. The unsigned product wraps by
        // definition, and the shifts drop the lowest bits, which vary least in such a generator.
        // Both ends may fall on the same symbol.
        unsigned seed = 12345;
        for (int i = 0; i < connectorCount; ++i) {
            seed = seed * 1103515245u + 12345u;
            KDSymbol* a = symbols[(seed >> 8) % symbols.size()];
            seed = seed * 1103515245u + 12345u;
            KDSymbol* b = symbols[(seed >> 8) % symbols.size()];
            KDConnector* k = new KDConnector;
            doc.SetConnectorType(k, i % 2 ? kKDConnectorOrthogonal : kKDConnectorStraight);
            doc.SetConnectionA(k, a, (seed >> 4) % 8);
            doc.SetConnectionB(k, b, (seed >> 12) % 8);
            KDObject* o = k;
            doc.Append(&o, 1, nullptr);
        }
        Sync();
    }
    ~History() { stack.Reset(); }

    void Sync()
    {
        doc.BeginSync();
        KDDocumentManager::DetachMarkedRecursive(&doc);
        KDDocumentManager::ClearStatesRecursive(&doc);
    }
    // Runs the command and syncs before recording it; the stack's Add is not what executes it.
    void Do(KDCommand* c)
    {
        c->Execute();
        Sync();
        stack.Add(c);
    }

    KDDocumentManager doc;
    KDCommandStack stack;  // emptied before the document goes
    std::vector<KDSymbol*> symbols;
};

void BM_UndoHistoryMemory(benchmark::State& state)
{
    const int steps = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        History* h = new History(2000, 10000);
        const double before = ResidentBytes();
        state.ResumeTiming();
        size_t next = 0;
        for (int i = 0; i < steps; ++i) {
            // Each step takes the next symbol, so one already deleted is not picked again. This
            // holds up to 2,000 steps: step 2,000 would return to symbol 0, deleted at step 0.
            KDSymbol* s = h->symbols[next++ % h->symbols.size()];
            LSizedArray<KDObject*> one(1, 1);
            one[0] = s;
            switch (i % 3) {
            case 0:
                h->Do(KDDeleteObjectExecution(&h->doc, one));
                break;
            case 1: {
                // A drag of the symbol, recorded after the fact with its connectors.
                LSizedArray<KDFigureInfo> figures(1, 1);
                // Position, size and connectors are captured before the move, since the command
                // needs the old state to go back to. It goes straight to the stack, not through
                // Do, because the move has already been made.
                figures[0].pFigure = s;
                figures[0].vPosition = s->vPosition;
                figures[0].vHalfSize = s->vHalfSize;
                LSizedArray<KDConnectorInfo> connectors;
                h->doc.CaptureConnectors(connectors, s, false);
                s->vPosition = s->vPosition + Vec2<float>(3, 2);
                s->nFigureStates |= kKDFigureStateMoved;
                h->Sync();
                h->stack.Add(KDEditGroupTransformationUndo(&h->doc, figures, connectors, nullptr));
                break;
            }
            default:
                h->Do(KDSendToBackExecution(&h->doc, one));
                break;
            }
        }
        state.PauseTiming();
        // Read before the history is deleted. Growth of 5,000,000 bytes over 1,000 steps would
        // report 5,000 per command.
        const double grown = ResidentBytes() - before;
        state.counters["rss_growth_MB"] = grown / (1024.0 * 1024.0);
        state.counters["bytes_per_command"] = grown / steps;
        delete h;
        state.ResumeTiming();
    }
}
// One iteration only: a second could reuse pages the allocator kept from the first and show too
// little growth.
BENCHMARK(BM_UndoHistoryMemory)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Building the document view's context menu after Select All over 5,000 objects, 2,000 of them
// connectors inside groups, beside the editor's selection fetch alone. The goal is one frame
// (16 ms), reported as a counter, not asserted. Needs a display for the menu's widgets.
#include <benchmark/benchmark.h>

#include "benchsymbol.h"
#include "connector.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/window.h"
#include "symbol_helper.h"
#include "benchtoolkit.h"
#include "ui.h"

namespace {

// Times the building of a context menu for a large selection and, separately, the selection fetch.
// Both benchmarks use ContextDiagram, which fills the document of a main window with groups and
// selects everything before the clock starts. The menu benchmark creates widgets, so it first asks
// whether the toolkit is ready; the fetch benchmark makes no such check.
constexpr double kFrameMs = 16;
constexpr int kUnits = 1000;  // each: three rectangles and two connectors in one group

VGBenchRectangle* Rectangle(float x, float y)
{
    VGBenchRectangle* r = new VGBenchRectangle;
    r->vPosition = Vec2<float>(x, y);
    r->vHalfSize = Vec2<float>(4, 4);
    return r;
}

// Sets the connector's fields directly, without anchor search or routing. The end points are
// copied from the symbols' positions, so both symbols must be placed before the call.
KDConnector* Line(KDConnectorType type, KDSymbol* a, KDSymbol* b)
{
    KDConnector* k = new KDConnector;
    k->nConnectorType = type;
    k->pSymbolA = a;
    k->pSymbolB = b;
    k->arPoints.SetSize(2);
    k->arPoints[0] = a->vPosition;
    k->arPoints[1] = b->vPosition;
    return k;
}

struct ContextDiagram {
    ContextDiagram() : window(&main)
    {
        main.currentDocumentWindow = &window;
        KDDocumentManager& doc = *window.editor.document;
        for (int i = 0; i < kUnits; ++i) {
            // A grid of 100 columns, 30 apart: unit 250 lies at x = 1500, y = 60. A unit's
            // rectangles span 18 each way, so neighbours don't overlap.
            const float x = float(i % 100) * 30, y = float(i / 100) * 30;
            VGBenchRectangle* r[3] = {Rectangle(x, y), Rectangle(x + 10, y), Rectangle(x, y + 10)};
            // The first connector's type runs through 1 to 4 from unit to unit, the second is of
            // type 2 throughout.
            KDObject* members[5] = {r[0], r[1], r[2], Line(1 + i % 4, r[0], r[1]), Line(2, r[0], r[2])};
            KDSymbolHelperGroup* group = new KDSymbolHelperGroup;
            // The group is filled and initialised while still outside the document, then appended
            // as one object.
            group->InsertChildren(members, 5, nullptr);
            group->Init();
            KDObject* o = group;
            doc.Append(&o, 1, nullptr);
        }
        window.editor.UpdateDocument();
        window.editor.SelectAll();
    }
    // The main window holds a plain pointer to the document window. Members are destroyed in
    // reverse order, window before main, so the pointer is cleared before either goes.
    ~ContextDiagram() { main.currentDocumentWindow = nullptr; }

    MainDialog main;
    KDDocumentWindow window;
};

void BM_ContextMenuAfterSelectAll(benchmark::State& state)
{
    if (!VGBenchToolkitReady()) {
        // SkipWithError only marks the run as failed; the return is what keeps the code below from
        // creating widgets without a display.
        state.SkipWithError("no display");
        return;
    }
    ContextDiagram diagram;
    diagram.main.clipboardState.known = true;
    for (auto _ : state) {
        // Every pass makes and releases its own menu, so creation and release are part of the
        // figure.
        LPopupMenu menu;
        menu.Create(&diagram.main, "");
        diagram.main.BuildContextMenu(menu);
        menu.Release();
        benchmark::ClobberMemory();
    }
    state.counters["selected"] = double(diagram.window.editor.selection.GetSize());
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_ContextMenuAfterSelectAll)->Unit(benchmark::kMillisecond);

void BM_ContextSelectionFetchAlone(benchmark::State& state)
{
    ContextDiagram diagram;
    for (auto _ : state) {
        LSizedArray<KDObject*> objects;
        diagram.window.editor.FetchSelection(objects);
        benchmark::DoNotOptimize(objects.GetSize());
    }
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_ContextSelectionFetchAlone)->Unit(benchmark::kMillisecond);

}  // namespace

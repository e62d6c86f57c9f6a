// What follows every command on a large diagram: the main window's enabled states after Select
// All over 5,000 objects (groups nested three deep, text in half of them), beside the editor's
// selection fetch alone. The goal is one frame (16 ms), reported as a counter, not asserted.
#include <benchmark/benchmark.h>

#include <memory>

#include "benchsymbol.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gui/richtextarea.h"
#include "symbol_helper.h"
#include "ui.h"

namespace {

constexpr double kFrameMs = 16;
constexpr int kObjects = 5000;

// One top-level unit: three groups nested in each other, a rectangle in each: six objects.
KDObject* NestedUnit(float x, bool withText)
{
    KDObject* inner = nullptr;
    for (int depth = 0; depth < 3; ++depth) {
        KDSymbolHelperGroup* group = new KDSymbolHelperGroup;
        KDObject* members[2];
        unsigned count = 0;
        if (inner) members[count++] = inner;
        VGBenchRectangle* r = new VGBenchRectangle;
        r->vPosition = Vec2<float>(x, 10.0f * depth);
        r->vHalfSize = Vec2<float>(4, 4);
        if (withText && depth == 0) r->pText = new LRichTextArea;
        members[count++] = r;
        for (unsigned i = 0; i < count; ++i) members[i]->pParent = nullptr;
        group->InsertChildren(members, count, nullptr);
        group->Init();
        inner = group;
    }
    return inner;
}

struct BenchDiagram {
    BenchDiagram() : window(&main)
    {
        main.currentDocumentWindow = &window;
        KDDocumentManager& doc = *window.editor.document;
        for (int i = 0; i < kObjects / 7; ++i) {
            KDObject* unit = NestedUnit(float(i * 12), i % 2 == 0);
            doc.Append(&unit, 1, nullptr);
            VGBenchRectangle* plain = new VGBenchRectangle;
            plain->vPosition = Vec2<float>(float(i * 12), 60);
            plain->vHalfSize = Vec2<float>(4, 4);
            if (i % 2) plain->pText = new LRichTextArea;
            KDObject* o = plain;
            doc.Append(&o, 1, nullptr);
        }
        window.editor.UpdateDocument();
        window.editor.SelectAll();
    }
    ~BenchDiagram() { main.currentDocumentWindow = nullptr; }

    MainDialog main;
    KDDocumentWindow window;
};

void BM_EnableControlsAfterSelectAll(benchmark::State& state)
{
    BenchDiagram diagram;
    for (auto _ : state) {
        diagram.main.EnableControls();
        benchmark::ClobberMemory();
    }
    state.counters["selected"] = double(diagram.window.editor.selection.GetSize());
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_EnableControlsAfterSelectAll)->Unit(benchmark::kMillisecond);

void BM_FetchSelectionAlone(benchmark::State& state)
{
    BenchDiagram diagram;
    for (auto _ : state) {
        LSizedArray<KDObject*> objects;
        diagram.window.editor.FetchSelection(objects);
        benchmark::DoNotOptimize(objects.GetSize());
    }
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_FetchSelectionAlone)->Unit(benchmark::kMillisecond);

}  // namespace

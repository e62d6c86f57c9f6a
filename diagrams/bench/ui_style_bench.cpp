// One step of an opacity drag in the fill pop-up over 1,000 selected shapes (each step writes a
// fresh brush into every shape and updates the document), beside the editor's document update
// of the same shapes alone. The goal is one frame (16 ms) per step, reported, not asserted.
#include <benchmark/benchmark.h>

#include "benchsymbol.h"
#include "benchtoolkit.h"
#include "brush.h"
#include "dialogs/filldialog.h"
#include "documentwindow.h"
#include "editor.h"
#include "ui.h"

namespace {

// Times one step of a fill opacity drag over 1,000 selected rectangles, and as a baseline the
// document update of the same rectangles without the pop-up. Both benchmarks use one fixture, a
// document window whose shapes are laid out and selected before timing starts. The first drives
// the pop-up's page by setting the slider and sending the command, the second marks the shapes as
// changed and updates the editor directly.
constexpr double kFrameMs = 16;
constexpr int kShapes = 1000;

struct BenchShapes {
    BenchShapes() : window(&main)
    {
        main.currentDocumentWindow = &window;
        KDDocumentManager& doc = *window.editor.document;
        for (int i = 0; i < kShapes; ++i) {
            VGBenchRectangle* r = new VGBenchRectangle;
            r->vPosition = Vec2<float>(float(i % 40) * 12, float(i / 40) * 12);
            r->vHalfSize = Vec2<float>(4, 4);
            // Each shape gets a brush of its own.
            r->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
            KDObject* o = r;
            doc.Append(&o, 1, nullptr);
        }
        window.editor.UpdateDocument();
        window.editor.SelectAll();
    }
    ~BenchShapes() { main.currentDocumentWindow = nullptr; }

    MainDialog main;
    KDDocumentWindow window;
};

void BM_FillOpacityDragStep(benchmark::State& state)
{
    if (!VGBenchToolkitReady()) {
        state.SkipWithError("no display");
        return;
    }
    BenchShapes shapes;
    KDFillDialog* popup = new KDFillDialog(false);
    if (!popup->OpenAt(nullptr, &shapes.window.editor, 0, 0)) {
        delete popup;
        // Both early returns leave before the timing loop is entered.
        state.SkipWithError("no pop-up");
        return;
    }
    KDFillDialogEm* page = popup->Page();
    int value = 99;
    for (auto _ : state) {
        page->TBSetPosition(kKDStyleOpacity, value);
        page->Command(kKDFillOpacityMoving, 0);
        // Runs 99, 98, ... 1 and then 99 again, so each step sets a value other than the one
        // before.
        value = value > 1 ? value - 1 : 99;
        benchmark::ClobberMemory();
    }
    // Ends the drag once, after the loop, so its cost is not in the step time.
    page->Command(kKDStyleColorChanged, 0);
    state.counters["shapes"] = double(page->objects.size);
    state.counters["goal_ms"] = kFrameMs;
    // The pop-up was given the address of the fixture's editor, so it goes before shapes is
    // destroyed.
    popup->Close();
    delete popup;
}
BENCHMARK(BM_FillOpacityDragStep)->Unit(benchmark::kMillisecond);

void BM_DocumentUpdateAlone(benchmark::State& state)
{
    BenchShapes shapes;
    KDEditor& editor = shapes.window.editor;
    LSizedArray<KDObject*> objects;
    editor.FetchSelection(objects);
    for (auto _ : state) {
        // The update clears these marks, so they are set again each round; this small loop is
        // timed too.
        for (uint64_t i = 0; i < objects.size; ++i) objects[i]->nStates |= kKDStateChanged;
        editor.UpdateDocument();
        benchmark::ClobberMemory();
    }
    state.counters["shapes"] = double(objects.size);
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_DocumentUpdateAlone)->Unit(benchmark::kMillisecond);

}  // namespace

// Opening a flowchart of 1,000 and 10,000 labelled process boxes in process: the reader, then the
// editor's first update (nodes, bounds, label layouts), beside the reader alone on the same file;
// the 10,000 boxes joined one to the next by 9,999 orthogonal connectors; and those opened as the
// started main window opens a file (its tab, the document window's view, the line jumps, the
// view fitted to the print area), with the first frame drawn after it apart.
#include <benchmark/benchmark.h>

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../llib/gen/tests/toolrun.h"
#include "../tests/ui_services_testing.h"
#include "benchmainwindow.h"
#include "dialogs/templatedialog.h"
#include "documentwindow.h"
#include "llib/gen/locale.h"
#include "llib/gen/settings.h"
#include "connector.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "documentview.h"
#include "editor.h"
#include "llib/gui/richtextarea.h"
#include "symbol.h"
#include "symbollib.h"
#include "ui.h"

namespace {

class OpenView : public KDDocumentView {
public:
    OpenView(KDDocument* doc, KDEditor* editor) : KDDocumentView(doc, editor) {}
    void QueryViewSize(int& w, int& h) override
    {
        w = 1920;
        h = 1080;
    }
    void InvalidateScreenRect(int, int, int, int) override {}
    bool IsModifierHeld(unsigned) const override { return false; }
};

void BM_OpenFlowchart(benchmark::State& state)
{
    FlowchartFile file(int(state.range(0)), state.range(1) != 0);
    if (!file.ok) state.SkipWithError("the file was not written");
    for (auto _ : state) {
        {
            KDEditor editor(nullptr, nullptr,
                            [](KDDocumentManager* d, KDEditor* e) -> KDDocumentView* { return new OpenView(d, e); });
            if (!KDLoadDocumentFile(file.path.c_str(), editor.document, editor.view, nullptr))
                state.SkipWithError("not read");
            editor.UpdateDocument();
            benchmark::DoNotOptimize(editor.view->root->hierarchyBounds);
            // Closing is not part of opening.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
// Arguments: boxes, connectors (0 none, 1 each box to the next).
BENCHMARK(BM_OpenFlowchart)->Args({1000, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

void BM_OpenFlowchartReaderAlone(benchmark::State& state)
{
    FlowchartFile file(int(state.range(0)));
    if (!file.ok) state.SkipWithError("the file was not written");
    for (auto _ : state) {
        KDDocumentManager loaded;
        if (!KDLoadDocumentFile(file.path.c_str(), &loaded, nullptr, nullptr)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(loaded.pLastChild);
    }
}
BENCHMARK(BM_OpenFlowchartReaderAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OpenFlowchartThroughTheMainWindow(benchmark::State& state)
{
    if (!VGBenchToolkitReady()) {
        state.SkipWithError("no display");
        return;
    }
    FlowchartFile file(int(state.range(0)), state.range(1) != 0);
    if (!file.ok) state.SkipWithError("the file was not written");
    StartedMainWindow main;
    if (!main.ok) state.SkipWithError("the main window did not start");
    double frame = 0;
    for (auto _ : state) {
        if (!main.window->LoadDocument(file.path.c_str())) state.SkipWithError("not opened");
        state.PauseTiming();
        // The first frame of the opened document, drawn once the main loop runs again.
        const double before = ThreadSeconds();
        Pump();
        frame += ThreadSeconds() - before;
        KDDocumentWindow* opened = main.window->currentDocumentWindow;
        if (opened) {
            opened->editor.document->bSaved = true;
            (void)main.window->CloseDocument(opened);
        }
        Pump();
        state.ResumeTiming();
    }
    state.counters["firstFrame_ms"] = benchmark::Counter(frame * 1e3 / double(state.iterations()));
}
// Arguments: boxes, connectors (0 none, 1 each box to the next).
BENCHMARK(BM_OpenFlowchartThroughTheMainWindow)->Args({10000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

// Opening a flowchart of 1,000 and 10,000 labelled process boxes in process: the reader, then the
// editor's first update (nodes, bounds, label layouts), beside the reader alone on the same file;
// and the 10,000 boxes joined one to the next by 9,999 orthogonal connectors.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "benchsymbol.h"
#include "connector.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "documentview.h"
#include "editor.h"
#include "llib/gui/richtextarea.h"
#include "symbol.h"
#include "symbollib.h"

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

// Process boxes of the Flowchart catalogue in rows of 100, each with its own label.
struct FlowchartFile {
    explicit FlowchartFile(int count, bool connected = false)
    {
        char folder[] = "/tmp/vgopenbenchXXXXXX";
        const char* made = mkdtemp(folder);
        path = std::string(made ? made : "/tmp") + "/flowchart.vgd";
        KDSymbolLibrary::Init();
        KDDocumentManager doc;
        KDSymbol* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
            s->vPosition = Vec2<float>(float(i % 100) * 30, float(i / 100) * 20);
            s->vHalfSize = Vec2<float>(12, 7);
            if (!s->pText) s->pText = new LRichTextArea;
            char label[24];
            snprintf(label, sizeof label, "Step %d", i);
            s->pText->AlterText(0, s->pText->GetStringLength(), label);
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
            if (connected && previous) VGBenchConnect(doc, previous, s)->SetConnectorType(kKDConnectorOrthogonal);
            previous = s;
        }
        ok = KDSaveDocumentFile(path.c_str(), &doc, nullptr);
    }
    ~FlowchartFile() { unlink(path.c_str()); }
    std::string path;
    bool ok = false;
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

}  // namespace

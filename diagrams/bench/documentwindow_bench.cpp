// What the user waits for while the document window writes: one autosave tick and one Save of
// a document with 10,000 objects and 20 embedded 4000 x 3000 pictures, beside the document
// writer alone on the same document; and one box-form SmartSnap among 100 and 1,000 figures.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "documentfile.h"
#include "documentwindow.h"
#include "imagesymbol.h"
#include "symbollib.h"

namespace {

class BenchMainWindow : public KDMainWindowOptions {
public:
    void UpdateDocumentWindow() override {}
};

std::string BenchFolder()
{
    char pattern[] = "/tmp/vgwindowbenchXXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

// objects figures on a grid, and pictures image symbols each showing a picture of its own.
void Fill(KDDocumentManager& doc, int objects, int pictures)
{
    KDSymbolLibrary::Init();
    for (int i = 0; i < pictures; ++i) {
        KDImageResource* r = doc.CreateImageResource();
        r->AllocateNewBuffer(LImageFormat(B8G8R8A8, 4000, 3000, false));
        memset(r->GetData(), 0x40 + i, size_t(r->rowBytes) * 3000);
        auto* s = new KDImageSymbol;
        s->imgInstance.pResource = r;
        s->imgInstance.bHeld = true;
        ++r->nUseCount;
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
    }
    for (int i = 0; i < objects; ++i) {
        KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
        s->vPosition = Vec2<float>(float(i % 100) * 12, float(i / 100) * 12);
        s->SetHalfSize(Vec2<float>(4, 3));
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
    }
}

// A window over the large document, autosaving into a folder of its own.
struct LargeWindow {
    LargeWindow() : folder(BenchFolder()), window(&main)
    {
        setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
        main.autoSaveInterval = 1;
        Fill(*window.editor.document, 10000, 20);
        window.editor.UpdateDocument();
        (void)window.SetPath((folder + "/Large.vgd").c_str());
    }
    ~LargeWindow() { window.DeleteAutoSave(); }
    BenchMainWindow main;
    std::string folder;
    KDDocumentWindow window;
};

void BM_AutoSaveTick(benchmark::State& state)
{
    LargeWindow w;
    for (auto _ : state) {
        w.window.editor.document->bSaved = false;
        w.window.autosaveTicks = 1;  // this tick is due
        w.window.EvTimer(kKDDocumentWindowAutoSaveTimer);
    }
}
BENCHMARK(BM_AutoSaveTick)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Save(benchmark::State& state)
{
    LargeWindow w;
    for (auto _ : state) {
        w.window.editor.document->bSaved = false;
        benchmark::DoNotOptimize(w.window.Save());
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DocumentWriterAlone(benchmark::State& state)
{
    LargeWindow w;
    const std::string path = w.folder + "/Writer.vgd";
    for (auto _ : state)
        benchmark::DoNotOptimize(KDSaveDocumentFile(path.c_str(), w.window.editor.document, w.window.editor.view));
}
BENCHMARK(BM_DocumentWriterAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SmartSnapBox(benchmark::State& state)
{
    BenchMainWindow main;
    KDEditor editor(&main, nullptr);
    Fill(*editor.document, int(state.range(0)), 0);
    editor.UpdateDocument();
    // The whole drawing within reach: zoomed out so that every figure is a candidate.
    editor.view->zoom = 0.05f;
    const float full = std::numeric_limits<float>::max();
    for (auto _ : state) {
        Vec2<float> p(301.3f, 52.7f);
        bool snapped[2];
        Vec2<float> points[2], targets[2];
        editor.SmartSnap(p, p, Vec2<float>(4, 3), full, snapped, points, targets);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_SmartSnapBox)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Opening and saving a large diagram through the main window (a tab, the view's line jumps, the
// recent list) beside the document reader and writer alone on the same file: 5,000 shapes and
// 2,000 crossing connectors with line jumps.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "connector.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "documentwindow.h"
#include "stroke.h"
#include "symbollib.h"
#include "ui.h"

namespace {

// Times loading and saving through MainDialog beside the plain reader and writer. Each benchmark
// has its own LargeFile, which builds the diagram, writes it to a temporary path before the clock
// starts and unlinks it at the end. The load benchmarks read that file again in each pass; the
// save benchmarks load it once and then write over it. Failures are reported through
// SkipWithError.
constexpr int kShapes = 5000;
constexpr int kConnectors = 2000;

std::string BenchFile()
{
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal. If it fails, the file goes straight into /tmp.
    char folder[] = "/tmp/vguidocbenchXXXXXX";
    const char* made = mkdtemp(folder);
    return std::string(made ? made : "/tmp") + "/large.vgd";
}

// Shapes on a grid; each connector runs from a shape to one three rows down and two columns
// over, so that many of them cross.
void Build(KDDocumentManager& doc)
{
    // Comes first because the factories are looked up in the library below.
    KDSymbolLibrary::Init();
    KDSymbol* shapes[kShapes];
    for (int i = 0; i < kShapes; ++i) {
        KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
        s->vPosition = Vec2<float>(float(i % 100) * 20, float(i / 100) * 20);
        s->vHalfSize = Vec2<float>(6, 4);
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
        shapes[i] = s;
    }
    for (int i = 0; i < kConnectors; ++i) {
        // 302 is three rows of 100 and two columns. The remainder by 4698 keeps the second index
        // within the array, at most 4697 + 302 = 4999. For i = 1000 the shapes are 2302 and 2604.
        // From the last two columns the target wraps to the left edge, four rows down: 98 leads to
        // 400.
        KDSymbol* a = shapes[(i * 7) % (kShapes - 302)];
        KDSymbol* b = shapes[(i * 7) % (kShapes - 302) + 302];
        auto* c = new KDConnector;
        c->SetConnectorType(kKDConnectorStraight);
        // A straight connector needs just its two ends, here the centres of the shapes.
        c->arPoints.SetSize(2);
        c->arPoints[0] = a->vPosition;
        c->arPoints[1] = b->vPosition;
        c->pSymbolA = a;
        c->pSymbolB = b;
        c->bLineJumps = true;
        c->pStroke = new KDStroke;
        KDObject* o = c;
        doc.Append(&o, 1, nullptr);
    }
    // Line jumps are switched on for the document as well as on each connector.
    doc.bAllLineJumps = true;
}

struct LargeFile {
    LargeFile() : path(BenchFile())
    {
        // The document lives only until it is saved; the benchmarks get nothing but the file and
        // the result in ok.
        KDDocumentManager doc;
        Build(doc);
        ok = KDSaveDocumentFile(path.c_str(), &doc, nullptr);
    }
    ~LargeFile() { unlink(path.c_str()); }
    std::string path;
    bool ok = false;
};

void BM_LoadDocumentThroughTheMainWindow(benchmark::State& state)
{
    LargeFile file;
    if (!file.ok) state.SkipWithError("the file was not written");
    MainDialog main;
    for (auto _ : state) {
        if (!main.LoadDocument(file.path.c_str())) state.SkipWithError("not opened");
        // Closing is kept off the clock. It also empties the window again, so pDocuments is the
        // document just loaded in each pass.
        state.PauseTiming();
        // Marked as saved first, so that closing finds no unsaved changes.
        main.pDocuments->editor.document->bSaved = true;
        (void)main.CloseDocument(main.pDocuments);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDocumentThroughTheMainWindow)->Unit(benchmark::kMillisecond);

void BM_ReaderAlone(benchmark::State& state)
{
    LargeFile file;
    if (!file.ok) state.SkipWithError("the file was not written");
    for (auto _ : state) {
        // A new document for each pass, so that every read starts from an empty one.
        KDDocumentManager loaded;
        if (!KDLoadDocumentFile(file.path.c_str(), &loaded, nullptr, nullptr)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(loaded.pLastChild);
    }
}
BENCHMARK(BM_ReaderAlone)->Unit(benchmark::kMillisecond);

void BM_SaveDocumentThroughTheMainWindow(benchmark::State& state)
{
    LargeFile file;
    if (!file.ok) state.SkipWithError("the file was not written");
    MainDialog main;
    if (!main.LoadDocument(file.path.c_str())) state.SkipWithError("not opened");
    KDDocumentWindow* window = main.pDocuments;
    for (auto _ : state) {
        // A save leaves nothing to be saved, so the document is marked as changed again before
        // each pass.
        window->editor.document->bSaved = false;
        if (!main.SaveDocument(window)) state.SkipWithError("not saved");
    }
    // Leaves the document marked as saved before the main window is destroyed.
    window->editor.document->bSaved = true;
}
BENCHMARK(BM_SaveDocumentThroughTheMainWindow)->Unit(benchmark::kMillisecond);

void BM_WriterAlone(benchmark::State& state)
{
    LargeFile file;
    KDDocumentManager doc;
    // Reads the document back from the file instead of keeping the built one, so that the writer
    // starts from the same loaded state as the save through the window.
    if (!KDLoadDocumentFile(file.path.c_str(), &doc, nullptr, nullptr)) state.SkipWithError("not read");
    for (auto _ : state) {
        if (!KDSaveDocumentFile(file.path.c_str(), &doc, nullptr)) state.SkipWithError("not written");
    }
}
BENCHMARK(BM_WriterAlone)->Unit(benchmark::kMillisecond);

}  // namespace

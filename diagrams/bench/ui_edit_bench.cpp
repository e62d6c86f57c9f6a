// Paste and Duplicate of 1,000 objects showing 50 images through the main window, beside the
// clipboard reader alone on the same stream in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "clipboardstream.h"
#include "documentwindow.h"
#include "editor.h"
#include "imagesymbol.h"
#include "symbollib.h"
#include "ui.h"

namespace {

// Builds a document of 1,000 symbols in a main window made in memory, then times Paste, Duplicate
// and the bare clipboard reader on it. The fixture serializes its objects once into a byte stream:
// the paste benchmark hands a copy of it to the main window, and the reader benchmark parses it
// straight into an empty document. The two window benchmarks build a new fixture for each
// iteration, since the commands change the document, and keep that work out of the timing.
constexpr int kObjects = 1000;
constexpr int kImages = 50;

struct EditBenchDiagram {
    EditBenchDiagram() : window(&main)
    {
        KDSymbolLibrary::Init();
        main.currentDocumentWindow = &window;
        KDDocumentManager& doc = *window.editor.document;
        KDImageResource* images[kImages];
        for (int i = 0; i < kImages; ++i) {
            images[i] = doc.CreateImageResource();
            images[i]->AllocateNewBuffer(LImageFormat(B8G8R8A8, 32, 32, false));
            memset(images[i]->GetData(), i * 5, size_t(images[i]->rowBytes * 32));
        }
        for (int i = 0; i < kObjects; ++i) {
            KDSymbol* s;
            // One symbol in 20 (1000 / 50) shows an image: i = 40 takes images[2], while i = 41
            // gets a plain library symbol. That makes 50 image symbols, each with its own
            // resource.
            if (i % (kObjects / kImages) == 0) {
                KDImageSymbol* image = new KDImageSymbol;
                KDImageResource* r = images[i / (kObjects / kImages)];
                image->imgInstance.pResource = r;
                // The instance is marked as holding its resource and the use count is raised by
                // hand, so the two must change together.
                image->imgInstance.bHeld = true;
                ++r->nUseCount;
                s = image;
            } else {
                s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
            }
            s->vPosition = Vec2<float>(float(i % 40) * 12, float(i / 40) * 12);
            s->SetHalfSize(Vec2<float>(4, 4));
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
        }
        window.editor.UpdateDocument();
        window.editor.SelectAll();
        LSizedArray<KDObject*> all;
        window.editor.GetAllObjects(all);
        WriteSelectedObjectsToBuffer(&window, all, bytes);
    }
    ~EditBenchDiagram()
    {
        // The window member is destroyed before main, which must not keep a pointer to it.
        main.currentDocumentWindow = nullptr;
        KDSymbolLibrary::Shutdown();
    }

    MainDialog main;
    KDDocumentWindow window;
    LSizedArray<unsigned char> bytes;
};

void BM_PasteThroughTheMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto diagram = std::make_unique<EditBenchDiagram>();
        diagram->main.pDuplicateBytes = new uint8_t[diagram->bytes.size];
        memcpy(diagram->main.pDuplicateBytes, diagram->bytes.data, size_t(diagram->bytes.size));
        diagram->main.nDuplicateBytes = (unsigned long)diagram->bytes.size;
        state.ResumeTiming();
        diagram->main.Paste(false, true, false);
        state.PauseTiming();
        // The last child's index plus one is the number of top-level objects, the 1,000 originals
        // included.
        state.counters["objects"] = double(diagram->window.editor.document->pLastChild->nSiblingIndex + 1);
        diagram.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteThroughTheMainWindow)->Unit(benchmark::kMillisecond);

void BM_DuplicateThroughTheMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto diagram = std::make_unique<EditBenchDiagram>();
        state.ResumeTiming();
        diagram->main.CmDuplicate();
        state.PauseTiming();
        diagram.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DuplicateThroughTheMainWindow)->Unit(benchmark::kMillisecond);

void BM_ClipboardReaderAlone(benchmark::State& state)
{
    EditBenchDiagram diagram;
    for (auto _ : state) {
        // A fresh target each round keeps the document from growing; making and destroying it is
        // part of the measured time.
        KDDocumentManager target;
        LSizedArray<KDObject*> pasted;
        benchmark::DoNotOptimize(
            KDPasteObjectsFromBuffer(&target, diagram.bytes.data, diagram.bytes.size, Vec2<float>(1, 1), pasted));
    }
}
BENCHMARK(BM_ClipboardReaderAlone)->Unit(benchmark::kMillisecond);

}  // namespace

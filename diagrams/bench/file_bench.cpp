// Save and load times of whole documents, with and without 20 MB of images. The file writer
// and reader buffer their bytes, so chunk headers cost no system call each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "connector.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "imagesymbol.h"
#include "stroke.h"
#include "symbollib.h"
#include "textsymbol.h"

namespace {

// Builds synthetic documents in memory and times writing them to a temporary file and reading them
// back. Both benchmarks call Build and BenchPath before their loops, so neither generation nor
// directory creation is timed. BM_Load also saves its file once beforehand, and each iteration
// then reads that same file.
std::string BenchPath()
{
    char templ[] = "/tmp/vgdbenchXXXXXX";
    const char* dir = mkdtemp(templ);
    return std::string(dir ? dir : "/tmp") + "/bench.vgd";
}

// n objects: symbols, texts and connectors between neighbours; with images, 20 MB of pixels
// shown by image symbols.
void Build(KDDocumentManager& doc, int n, bool images)
{
    // Must come before the GetFactory call below, which takes its symbols from this library.
    KDSymbolLibrary::Init();
    KDSymbol* previous = nullptr;
    if (images) {
        for (int i = 0; i < 5; ++i) {
            KDImageResource* r = doc.CreateImageResource();
            r->AllocateNewBuffer(LImageFormat(B8G8R8A8, 1024, 1024, false));  // 4 MB each
            uint8_t* p = r->GetData();
            for (uint64_t k = 0; k < r->rowBytes * 1024; ++k) p[k] = uint8_t(rand());
            // The resource is assigned directly, so the held flag and the use count are set by
            // hand to match. These five symbols come on top of n.
            auto* s = new KDImageSymbol;
            s->imgInstance.pResource = r;
            s->imgInstance.bHeld = true;
            ++r->nUseCount;
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
        }
    }
    for (int i = 0; i < n; ++i) {
        KDObject* o;
        // Objects repeat in threes: i = 0 is a symbol at (0, 10), i = 1 a text at (1, 5), and i =
        // 2 a connector from (0, 10) to (2, 0), tied to that symbol at its A end only.
        if (i % 3 == 2 && previous) {
            auto* c = new KDConnector;
            c->SetConnectorType(kKDConnectorStraight);
            c->arPoints.SetSize(2);
            c->arPoints[0] = previous->vPosition;
            c->arPoints[1] = Vec2<float>(float(i), 0);
            c->pSymbolA = previous;
            c->pStroke = new KDStroke;
            o = c;
        } else if (i % 3 == 1) {
            auto* t = new KDTextSymbol;
            t->vPosition = Vec2<float>(float(i), 5);
            o = t;
        } else {
            KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
            s->vPosition = Vec2<float>(float(i), 10);
            previous = s;
            o = s;
        }
        doc.Append(&o, 1, nullptr);
    }
}

void BM_Save(benchmark::State& state)
{
    KDDocumentManager doc;
    Build(doc, int(state.range(0)), state.range(1) != 0);
    const std::string path = BenchPath();
    for (auto _ : state) {
        if (!KDSaveDocumentFile(path.c_str(), &doc, nullptr)) state.SkipWithError("save failed");
    }
    unlink(path.c_str());
}

void BM_Load(benchmark::State& state)
{
    KDDocumentManager doc;
    Build(doc, int(state.range(0)), state.range(1) != 0);
    const std::string path = BenchPath();
    if (!KDSaveDocumentFile(path.c_str(), &doc, nullptr)) state.SkipWithError("save failed");
    for (auto _ : state) {
        // A fresh document per iteration keeps loads from piling up; its destruction falls inside
        // the timed loop too.
        KDDocumentManager loaded;
        if (!KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.pLastChild);
    }
    unlink(path.c_str());
}

}  // namespace

// Six runs: each object count without images (0) and with them (1).
BENCHMARK(BM_Save)->ArgsProduct({{1000, 10000, 50000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->ArgsProduct({{1000, 10000, 50000}, {0, 1}})->Unit(benchmark::kMillisecond);

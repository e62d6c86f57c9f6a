// The UML composites at scale: one document update after an edit that touches none of them, and
// a save and a load, of a document of 5,000 Classes (15,000 compartments) against one of 5,000
// General Shapes rectangles. An update should cost little more than its walk, since a Class whose
// marks are clear lays nothing out. Then the same update in documents of 1,000 Composite Actions,
// 1,000 Lifelines and 1,000 Actors against 1,000 Activations (a plain path kind of the catalogue),
// with the number of texts each update laid out again (text_layouts_per_sync, 0 expected).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "benchsymbol.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "symbollib.h"

namespace {

constexpr int kCount = 5000;

// kCount symbols of the kind in a grid and one bench rectangle, laid out once and their marks
// cleared, as after the editor's document update.
struct KindDocument {
    KindDocument(unsigned catalogue, unsigned index, int count = kCount)
    {
        KDSymbolLibrary::Init();
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(catalogue, index);
        for (int n = 0; n < count; ++n) {
            KDSymbol* s = f->CreateSymbol();
            s->vPosition = Vec2<float>(float(n % 100) * 60, float(n / 100) * 50);
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
        }
        other = new VGBenchRectangle;
        KDObject* o = other;
        doc.Append(&o, 1, nullptr);
        Update();
        char templ[] = "/tmp/vgdumlbenchXXXXXX";
        const char* dir = mkdtemp(templ);
        folder = dir ? dir : "";
        path = folder + "/kinds.vgd";
    }
    ~KindDocument()
    {
        if (!folder.empty()) {
            unlink(path.c_str());
            rmdir(folder.c_str());
        }
    }
    void Update() { VGBenchSync(doc); }

    KDDocumentManager doc;
    KDSymbol* other = nullptr;  // owned by the document
    std::string folder, path;
};

// The objects of the tree that the next update would lay text out for.
int64_t MarkedForTextLayout(const KDObject& o)
{
    int64_t n = (o.nStates & kKDStateTextChanged) ? 1 : 0;
    for (const KDObject* c = o.pFirstChild; c; c = c->pNextSibling) n += MarkedForTextLayout(*c);
    return n;
}

void UpdateAfterAnUnrelatedEdit(benchmark::State& state, unsigned catalogue, unsigned index, int count = kCount)
{
    KindDocument d(catalogue, index, count);
    int64_t laidOut = 0;
    for (auto _ : state) {
        VGBenchMoveAside(*d.other);
        laidOut += MarkedForTextLayout(d.doc);
        d.Update();
    }
    state.counters["text_layouts_per_sync"] = double(laidOut) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
}

void Save(benchmark::State& state, unsigned catalogue, unsigned index)
{
    KindDocument d(catalogue, index);
    for (auto _ : state)
        if (!KDSaveDocumentFile(d.path.c_str(), &d.doc, nullptr)) state.SkipWithError("not saved");
    state.SetItemsProcessed(state.iterations() * kCount);
}

void Load(benchmark::State& state, unsigned catalogue, unsigned index)
{
    KindDocument d(catalogue, index);
    if (!KDSaveDocumentFile(d.path.c_str(), &d.doc, nullptr)) state.SkipWithError("not saved");
    for (auto _ : state) {
        KDDocumentManager loaded;
        if (!KDLoadDocumentFile(d.path.c_str(), &loaded, nullptr, nullptr)) state.SkipWithError("not loaded");
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_ClassesUpdate(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, 2, 2);
}

void BM_RectanglesUpdate(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, 0, 0);
}

void BM_ClassesSave(benchmark::State& state)
{
    Save(state, 2, 2);
}

void BM_RectanglesSave(benchmark::State& state)
{
    Save(state, 0, 0);
}

void BM_ClassesLoad(benchmark::State& state)
{
    Load(state, 2, 2);
}

void BM_RectanglesLoad(benchmark::State& state)
{
    Load(state, 0, 0);
}

void BM_ActivationsUpdate(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, 2, 25, 1000);
}

void BM_CompositeActionsUpdate(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, 2, 27, 1000);
}

void BM_LifelinesUpdate(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, 2, 20, 1000);
}

void BM_ActorsUpdate(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, 2, 9, 1000);
}

BENCHMARK(BM_ClassesUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectanglesUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassesSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectanglesSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassesLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectanglesLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivationsUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompositeActionsUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LifelinesUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActorsUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

// Swimlane pools at scale: one keystroke in a lane name of a pool of 50 lanes with 20-word names
// (the next document update lays that name out and the pool out again) against one in a plain
// text symbol with the same words; and a save and a load of a document of 1,000 pools of 4 lanes,
// and of one of 1,000 value stream Data Boxes, against one of 1,000 General Shapes rectangles.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "benchsymbol.h"
#include "catalogues/symbol_swimlane.h"
#include "catalogues/symbol_vsm.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "llib/gui/richtextarea.h"
#include "symbollib.h"
#include "textsymbol.h"

namespace {

const char* const kTwentyWords =
    "order entry check credit approve ship invoice collect report archive review plan build test deliver "
    "support measure improve repeat close";

void MarkTextEdited(KDSymbol& s)
{
    s.nStates |= kKDStateChanged | kKDStateTextChanged;
    s.bTextBoundsStale = true;
}

// Types one letter at the end of the text, or takes it back: the text's length stays put.
void Keystroke(KDSymbol& s, bool add)
{
    const int64_t n = int64_t(s.pText->GetStringLength());
    if (add)
        s.pText->AlterText(n, n, "x");
    else
        s.pText->AlterText(n - 1, n, "");
    MarkTextEdited(s);
}

void KeystrokeInLaneName(benchmark::State& state)
{
    KDSymbolLibrary::Init();
    KDDocumentManager doc;
    auto* pool = dynamic_cast<KDSymbolSwimlanePool*>(KDSymbolLibrary::GetFactory(kKDSwimlaneCatalogue, 0)->CreateSymbol());
    if (!pool) return state.SkipWithError("no pool");
    KDObject* o = pool;
    doc.Append(&o, 1, nullptr);
    pool->UpdateLanes(50);
    for (uint64_t i = 0; i < pool->arLaneNames.size; ++i) {
        KDSymbol& name = *pool->arLaneNames[i];
        name.pText->AlterText(0, int64_t(name.pText->GetStringLength()), kTwentyWords);
        MarkTextEdited(name);
    }
    VGBenchSync(doc);
    if (pool->GetLaneCount() != 50) return state.SkipWithError("not 50 lanes");
    KDSymbol& typedInto = *pool->arLaneNames[25];
    bool add = true;
    for (auto _ : state) {
        Keystroke(typedInto, add);
        add = !add;
        VGBenchSync(doc);
    }
}

void KeystrokeInTextSymbol(benchmark::State& state)
{
    KDDocumentManager doc;
    KDSymbol* text = KDTextSymbolFactory::Get()->CreateSymbol();
    text->SetHalfSize(Vec2<float>(65, 10));
    text->pText = KDSymbolSwimlanePool::CreateLaneText(kTwentyWords);
    MarkTextEdited(*text);
    KDObject* o = text;
    doc.Append(&o, 1, nullptr);
    VGBenchSync(doc);
    bool add = true;
    for (auto _ : state) {
        Keystroke(*text, add);
        add = !add;
        VGBenchSync(doc);
    }
}

constexpr int kCount = 1000;

// kCount symbols of the kind in a grid (pools with the lanes given), laid out, with a file to save
// them to.
struct PoolDocument {
    PoolDocument(unsigned catalogue, unsigned index, unsigned lanes)
    {
        KDSymbolLibrary::Init();
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(catalogue, index);
        for (int n = 0; n < kCount; ++n) {
            KDSymbol* s = f->CreateSymbol();
            s->vPosition = Vec2<float>(float(n % 40) * 400, float(n / 40) * 250);
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
            if (auto* pool = dynamic_cast<KDSymbolSwimlanePool*>(s)) pool->UpdateLanes(lanes);
        }
        VGBenchSync(doc);
        char templ[] = "/tmp/vgdswimbenchXXXXXX";
        const char* dir = mkdtemp(templ);
        folder = dir ? dir : "";
        path = folder + "/pools.vgd";
    }
    ~PoolDocument()
    {
        if (!folder.empty()) {
            unlink(path.c_str());
            rmdir(folder.c_str());
        }
    }
    KDDocumentManager doc;
    std::string folder, path;
};

void Save(benchmark::State& state, unsigned catalogue, unsigned index)
{
    PoolDocument d(catalogue, index, 4);
    for (auto _ : state)
        if (!KDSaveDocumentFile(d.path.c_str(), &d.doc, nullptr)) state.SkipWithError("not saved");
    state.SetItemsProcessed(state.iterations() * kCount);
}

void Load(benchmark::State& state, unsigned catalogue, unsigned index)
{
    PoolDocument d(catalogue, index, 4);
    if (!KDSaveDocumentFile(d.path.c_str(), &d.doc, nullptr)) return state.SkipWithError("not saved");
    for (auto _ : state) {
        KDDocumentManager loaded;
        if (!KDLoadDocumentFile(d.path.c_str(), &loaded, nullptr, nullptr)) state.SkipWithError("not loaded");
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_SwimlaneKeystrokeInLaneName(benchmark::State& state)
{
    KeystrokeInLaneName(state);
}

void BM_SwimlaneKeystrokeInTextSymbol(benchmark::State& state)
{
    KeystrokeInTextSymbol(state);
}

void BM_SwimlanePoolsSave(benchmark::State& state)
{
    Save(state, kKDSwimlaneCatalogue, 0);
}

void BM_SwimlaneRectanglesSave(benchmark::State& state)
{
    Save(state, 0, 0);
}

void BM_SwimlanePoolsLoad(benchmark::State& state)
{
    Load(state, kKDSwimlaneCatalogue, 0);
}

void BM_SwimlaneRectanglesLoad(benchmark::State& state)
{
    Load(state, 0, 0);
}

void BM_VSMDataBoxesSave(benchmark::State& state)
{
    Save(state, kKDVSMCatalogue, kKDVSMDataBoxIndex);
}

void BM_VSMDataBoxesLoad(benchmark::State& state)
{
    Load(state, kKDVSMCatalogue, kKDVSMDataBoxIndex);
}

}  // namespace

BENCHMARK(BM_SwimlaneKeystrokeInLaneName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwimlaneKeystrokeInTextSymbol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwimlanePoolsSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwimlaneRectanglesSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwimlanePoolsLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwimlaneRectanglesLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VSMDataBoxesSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VSMDataBoxesLoad)->Unit(benchmark::kMillisecond);

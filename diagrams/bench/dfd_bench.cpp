// The Data Flow composites at scale: a document of 2,000 Process 6 and 2,000 Data store 3 (6,000
// fields) against one of 4,000 Process 3, each with a bench rectangle: one document update after
// an edit that touches none of them, and a paint of every node (fields included) at 100 % and
// 400 % onto an 800 x 600 image. An update should cost little more than its walk, since a
// composite whose marks are clear lays nothing out.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchsymbol.h"
#include "brush.h"
#include "documentmanager.h"
#include "llib/graphics/image.h"
#include "llib/gtk/imagebufferpainter.h"
#include "node.h"
#include "painter.h"
#include "stroke.h"
#include "symbollib.h"

namespace {

constexpr int kCount = 4000;

// kCount symbols cycling through the kinds in a grid, filled and stroked, and one bench
// rectangle, laid out once and their marks cleared, with a node for every symbol and field.
struct DFDDocument {
    explicit DFDDocument(std::vector<unsigned> kinds)
    {
        KDSymbolLibrary::Init();
        for (int n = 0; n < kCount; ++n) {
            KDSymbolFactory* f = KDSymbolLibrary::GetFactory(4, kinds[size_t(n) % kinds.size()]);
            KDSymbol* s = f->CreateSymbol();
            s->vPosition = Vec2<float>(float(n % 100) * 60, float(n / 100) * 50);
            s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0));
            s->pStroke = new KDStroke;
            s->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
        }
        other = new VGBenchRectangle;
        KDObject* o = other;
        doc.Append(&o, 1, nullptr);
        Update();
        for (KDObject* c = doc.pFirstChild; c; c = c->pNextSibling) {
            if (c == other) continue;
            AddNode(static_cast<KDSymbol*>(c));
            for (KDObject* f = c->pFirstChild; f; f = f->pNextSibling) AddNode(static_cast<KDSymbol*>(f));
        }
    }
    ~DFDDocument()
    {
        for (KDNode* n : nodes) delete n;
    }
    void AddNode(KDSymbol* s) { nodes.push_back(s->GetFactory()->CreateNode(s)); }
    void Update() { VGBenchSync(doc); }

    KDDocumentManager doc;
    KDSymbol* other = nullptr;  // owned by the document
    std::vector<KDNode*> nodes;
};

const std::vector<unsigned> kComposites = {5, 8};
const std::vector<unsigned> kPlain = {2};

void UpdateAfterAnUnrelatedEdit(benchmark::State& state, const std::vector<unsigned>& kinds)
{
    DFDDocument d(kinds);
    for (auto _ : state) {
        VGBenchMoveAside(*d.other);
        d.Update();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void PaintAll(benchmark::State& state, const std::vector<unsigned>& kinds, float scale)
{
    DFDDocument d(kinds);
    LImageBuffer image(LImageFormat(B8G8R8A8, 800, 600, false), true);
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(scale, scale, 0, 0);
    for (auto _ : state) {
        LImageBufferPainterDirect surface(image);
        KDSurfacePainter painter(surface.context);
        for (KDNode* n : d.nodes) n->Paint(painter, view, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_CompositesUpdate(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, kComposites);
}

void BM_Process3Update(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, kPlain);
}

void BM_CompositesPaint100(benchmark::State& state)
{
    PaintAll(state, kComposites, 1);
}

void BM_Process3Paint100(benchmark::State& state)
{
    PaintAll(state, kPlain, 1);
}

void BM_CompositesPaint400(benchmark::State& state)
{
    PaintAll(state, kComposites, 4);
}

void BM_Process3Paint400(benchmark::State& state)
{
    PaintAll(state, kPlain, 4);
}

}  // namespace

BENCHMARK(BM_CompositesUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Process3Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompositesPaint100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Process3Paint100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositesPaint400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Process3Paint400)->Unit(benchmark::kMillisecond);

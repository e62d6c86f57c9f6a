// The UML path kinds and the ER kinds at scale. The document update after an edit that touches
// none of them, with 1,000 Joins and 1,000 Accept Events (which lay out their anchors at every
// update) against 1,000 Actions (which lay out nothing). Painting 5,000 symbols cycling through
// the kinds at 100 % and 400 %, and 1,000 hit tests at their centres, against 5,000 rectangles.
// Painting goes to a painter that draws nothing, so that the cost measured is the kinds' own.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchsymbol.h"
#include "brush.h"
#include "documentmanager.h"
#include "painter.h"
#include "stroke.h"
#include "symbollib.h"

namespace {

class SilentPainter : public KDPainter {
public:
    void Transform(const LMatrix<float>&) override {}
    void TransformReset(const LMatrix<float>&) override {}
    void DrawPath(const LBrushInfo&, const LGraphicsPath&, float, const LLineStyle*) override { ++calls; }
    void FillPath(const LBrushInfo&, const LGraphicsPath&) override { ++calls; }
    void SetFont(const LFontAttributes&) override {}
    void SetTextColor(LGuiColorRef) override {}
    void SetTextColor(LGuiColorAlpha) override {}
    void DrawText(const char*, unsigned long, LPointTemplate<float>) override {}
    void DrawImage(const LImageBuffer&, float, float, float, float) override {}
    void DrawImage(const LVectorImage&, float, float, float, float) override {}
    void DrawRotatedImage(const LImageBuffer&, float, float, float, float) override {}
    long calls = 0;
};

struct Kind {
    unsigned catalogue, index;
};

// Every kind of this set: catalogue 2's path kinds and catalogue 3.
const Kind kKinds[] = {{2, 4},  {2, 5},  {2, 6},  {2, 7},  {2, 8},  {2, 10}, {2, 11}, {2, 12}, {2, 13},
                       {2, 14}, {2, 15}, {2, 16}, {2, 17}, {2, 18}, {2, 19}, {2, 28}, {2, 29}, {2, 30},
                       {2, 31}, {2, 32}, {2, 33}, {3, 0},  {3, 1},  {3, 2},  {3, 3},  {3, 4},  {3, 5},
                       {3, 6},  {3, 7}};

// Symbols of the kinds in a grid, laid out once and their marks cleared, as after the editor's
// document update, with one bench rectangle to edit; nodes for each symbol and its children.
struct Board {
    explicit Board(const std::vector<Kind>& kinds, int count, bool styled)
    {
        KDSymbolLibrary::Init();
        for (int n = 0; n < count; ++n) {
            const Kind& k = kinds[size_t(n) % kinds.size()];
            KDSymbolFactory* f = KDSymbolLibrary::GetFactory(k.catalogue, k.index);
            KDSymbol* s = f->CreateSymbol();
            s->vPosition = Vec2<float>(float(n % 100) * 60, float(n / 100) * 50);
            if (styled) {
                delete s->pFillBrush;
                s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0));
                delete s->pStroke;
                s->pStroke = new KDStroke;
                s->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
            }
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
            symbols.push_back(s);
        }
        other = new VGBenchRectangle;
        KDObject* o = other;
        doc.Append(&o, 1, nullptr);
        Update();
        for (KDSymbol* s : symbols) {
            nodes.push_back(static_cast<KDFigureNode*>(s->GetFactory()->CreateNode(s)));
            for (KDObject* c = s->pFirstChild; c; c = c->pNextSibling) {
                KDSymbol* child = static_cast<KDSymbol*>(c);
                nodes.push_back(static_cast<KDFigureNode*>(child->GetFactory()->CreateNode(child)));
            }
        }
    }
    ~Board()
    {
        for (KDFigureNode* n : nodes) delete n;
        KDSymbolLibrary::Shutdown();
    }
    void Update()
    {
        doc.BeginSync();
        KDDocumentManager::DetachMarkedRecursive(&doc);
        KDDocumentManager::ClearStatesRecursive(&doc);
    }

    KDDocumentManager doc;  // owns the symbols
    KDSymbol* other = nullptr;
    std::vector<KDSymbol*> symbols;
    std::vector<KDFigureNode*> nodes;
};

void UpdateAfterAnUnrelatedEdit(benchmark::State& state, const std::vector<Kind>& kinds)
{
    Board b(kinds, 2000, false);
    for (auto _ : state) {
        b.other->vPosition.x += 1;
        b.other->nStates |= kKDStateChanged;
        b.other->nFigureStates |= kKDFigureStateMoved;
        b.Update();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(b.symbols.size()));
}

// 1,000 Joins and 1,000 Accept Events.
void BM_UpdateWithBarsAndAcceptEvents(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, {{2, 15}, {2, 11}});
}

// 2,000 Actions: the same document with nothing laid out at an update.
void BM_UpdateWithActions(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, {{2, 18}});
}

void Paint(benchmark::State& state, const std::vector<Kind>& kinds)
{
    Board b(kinds, 5000, true);
    const float zoom = float(state.range(0)) / 100;
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(zoom, zoom, 0, 0);
    SilentPainter painter;
    for (auto _ : state)
        for (KDFigureNode* n : b.nodes) n->Paint(painter, view, nullptr);
    benchmark::DoNotOptimize(painter.calls);
    state.SetItemsProcessed(state.iterations() * int64_t(b.symbols.size()));
}

void HitTest(benchmark::State& state, const std::vector<Kind>& kinds)
{
    Board b(kinds, 5000, true);
    const Mat2<float> view;
    for (auto _ : state)
        for (size_t i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(b.nodes[i]->TestOverlapPoint(b.nodes[i]->Figure()->vPosition, view, nullptr));
    state.SetItemsProcessed(state.iterations() * 1000);
}

std::vector<Kind> AllKinds()
{
    return std::vector<Kind>(std::begin(kKinds), std::end(kKinds));
}

void BM_PaintMixedKinds(benchmark::State& state)
{
    Paint(state, AllKinds());
}

// General Shapes' rectangle.
void BM_PaintRectangles(benchmark::State& state)
{
    Paint(state, {{0, 0}});
}

void BM_HitTestMixedKinds(benchmark::State& state)
{
    HitTest(state, AllKinds());
}

void BM_HitTestRectangles(benchmark::State& state)
{
    HitTest(state, {{0, 0}});
}

BENCHMARK(BM_UpdateWithBarsAndAcceptEvents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateWithActions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintMixedKinds)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintRectangles)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTestMixedKinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestRectangles)->Unit(benchmark::kMicrosecond);

}  // namespace

// Path-drawn kinds: bounds, paint and hit test of 10,000 symbols of the 28 General Shapes,
// Arrows, Organizational Chart and Block Diagram kinds, and painting 10,000 of the 48 Flowchart,
// Brainstorming Diagram and Annotations kinds, the 4 UML kinds built so far and the 13 Data Flow
// Diagram kinds (composites laid out in a document, their compartments and fields painted with
// them), their paths rebuilt at every call, against replaying the same paths built once; then the
// same paint kind by kind, and the spread of the kinds' figures. Painting goes to a painter that draws nothing, so that the cost measured
// is the kinds' own. The palette: 40 icons of the latter kinds drawn at scale 2, against their
// outlines built once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "brush.h"
#include "documentmanager.h"
#include "llib/graphics/image.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"
#include "symbollib.h"

namespace {

class NullPainter : public KDPainter {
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

class KeepingPainter : public NullPainter {
public:
    void DrawPath(const LBrushInfo&, const LGraphicsPath& path, float, const LLineStyle*) override { kept = path; }
    LGraphicsPath kept;
};

struct Pair {
    unsigned catalogue, count;
};
const Pair kCatalogues[] = {{0, 15}, {5, 4}, {6, 3}, {7, 6}};
const Pair kMoreCatalogues[] = {{1, 32}, {8, 5}, {9, 11}, {2, 4}, {4, 13}};

template <size_t N>
std::vector<KDSymbolFactory*> Factories(const Pair (&catalogues)[N])
{
    KDSymbolLibrary::Init();
    std::vector<KDSymbolFactory*> factories;
    for (const Pair& p : catalogues)
        for (unsigned i = 0; i < p.count; ++i) factories.push_back(KDSymbolLibrary::GetFactory(p.catalogue, i));
    return factories;
}

const Mat2<float> kView = Mat2<float>::FromScaleTranslation(2, 2, 0, 0);

// 10,000 filled and stroked symbols cycling through the kinds, each with its paths built once
// in the document frame (for bounds) and in its own frame (for paint and hit test). The symbols
// sit in a document, laid out once, so that composites have their children placed.
struct Scene {
    explicit Scene(const std::vector<KDSymbolFactory*>& factories) : kinds(factories.size())
    {
        for (int n = 0; n < 10000; ++n) {
            KDSymbolFactory* f = factories[size_t(n) % factories.size()];
            KDSymbol* s = f->CreateSymbol();
            s->vPosition = Vec2<float>(float(n % 100) * 40, float(n / 100) * 25);
            s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0));
            s->pStroke = new KDStroke;
            s->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
            symbols.push_back(s);
            nodes.push_back(static_cast<KDFigureNode*>(f->CreateNode(s)));
        }
        doc.BeginSync();
        KDDocumentManager::ClearStatesRecursive(&doc);
        for (KDSymbol* s : symbols) {
            std::vector<KDFigureNode*> parts;
            for (KDObject* c = s->pFirstChild; c; c = c->pNextSibling) {
                KDSymbol* child = static_cast<KDSymbol*>(c);
                parts.push_back(static_cast<KDFigureNode*>(child->GetFactory()->CreateNode(child)));
            }
            childNodes.push_back(parts);
        }
        // What the nodes build at every call, built once: the outline each node strokes, caught
        // on its way to the painter.
        for (size_t i = 0; i < symbols.size(); ++i) {
            KeepingPainter keeper;
            nodes[i]->Paint(keeper, Mat2<float>(), nullptr);
            LGraphicsPath* local = new LGraphicsPath(keeper.kept);
            LGraphicsPath* placed = new LGraphicsPath(keeper.kept);
            placed->Transform(symbols[i]->GetFigureMatrix().ToLMatrix());
            localPaths.push_back(local);
            documentPaths.push_back(placed);
        }
    }
    ~Scene()
    {
        for (size_t i = 0; i < symbols.size(); ++i) {
            delete nodes[i];
            for (KDFigureNode* c : childNodes[i]) delete c;
            delete localPaths[i];
            delete documentPaths[i];
        }
        KDSymbolLibrary::Shutdown();
    }
    // The node of symbol i and those of its children.
    void PaintOne(KDPainter& painter, size_t i) const
    {
        nodes[i]->Paint(painter, kView, nullptr);
        for (KDFigureNode* c : childNodes[i]) c->Paint(painter, kView, nullptr);
    }

    size_t kinds;
    KDDocumentManager doc;  // owns the symbols
    std::vector<KDSymbol*> symbols;
    std::vector<KDFigureNode*> nodes;
    std::vector<std::vector<KDFigureNode*>> childNodes;
    std::vector<LGraphicsPath*> localPaths;
    std::vector<LGraphicsPath*> documentPaths;
};

Scene& TheScene()
{
    static Scene* scene = new Scene(Factories(kCatalogues));
    return *scene;
}

Scene& TheMoreScene()
{
    static Scene* scene = new Scene(Factories(kMoreCatalogues));
    return *scene;
}

void BM_RebuiltBounds(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        for (KDFigureNode* node : scene.nodes) benchmark::DoNotOptimize(node->ComputeSceneBounds());
    state.SetItemsProcessed(state.iterations() * int64_t(scene.nodes.size()));
}

void BM_ReplayedBounds(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        for (size_t i = 0; i < scene.symbols.size(); ++i)
            benchmark::DoNotOptimize(KDComputePathSymbolBounds(scene.symbols[i], scene.documentPaths[i], true));
    state.SetItemsProcessed(state.iterations() * int64_t(scene.symbols.size()));
}

void RebuiltPaint(benchmark::State& state, Scene& scene)
{
    NullPainter painter;
    for (auto _ : state)
        for (size_t i = 0; i < scene.nodes.size(); ++i) scene.PaintOne(painter, i);
    benchmark::DoNotOptimize(painter.calls);
    state.SetItemsProcessed(state.iterations() * int64_t(scene.nodes.size()));
}

// The children of composites are painted by their nodes here too.
void ReplayedPaint(benchmark::State& state, Scene& scene)
{
    NullPainter painter;
    for (auto _ : state)
        for (size_t i = 0; i < scene.symbols.size(); ++i) {
            KDDrawPathSymbol(painter, kView, scene.symbols[i], scene.localPaths[i], scene.localPaths[i], true);
            for (KDFigureNode* c : scene.childNodes[i]) c->Paint(painter, kView, nullptr);
        }
    benchmark::DoNotOptimize(painter.calls);
    state.SetItemsProcessed(state.iterations() * int64_t(scene.symbols.size()));
}

// Painting the symbols of one kind of the mix (its index the argument), children included.
void BM_MoreKindsPaintByKind(benchmark::State& state)
{
    Scene& scene = TheMoreScene();
    const size_t kind = size_t(state.range(0));
    NullPainter painter;
    int64_t painted = 0;
    for (auto _ : state)
        for (size_t i = kind; i < scene.nodes.size(); i += scene.kinds) {
            scene.PaintOne(painter, i);
            ++painted;
        }
    benchmark::DoNotOptimize(painter.calls);
    state.SetItemsProcessed(painted);
}

// The spread of the per-kind paint figures of the mix: the median and the slowest kind's time per
// symbol, and their ratio, which should stay at most 3.
void BM_MoreKindsPaintSpread(benchmark::State& state)
{
    Scene& scene = TheMoreScene();
    NullPainter painter;
    std::vector<double> perKind(scene.kinds);
    for (auto _ : state) {
        for (size_t kind = 0; kind < scene.kinds; ++kind) {
            const auto start = std::chrono::steady_clock::now();
            int n = 0;
            for (int round = 0; round < 20; ++round)
                for (size_t i = kind; i < scene.nodes.size(); i += scene.kinds, ++n) scene.PaintOne(painter, i);
            perKind[kind] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
        }
    }
    std::vector<double> sorted = perKind;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const size_t worst = size_t(std::max_element(perKind.begin(), perKind.end()) - perKind.begin());
    state.counters["median_ns"] = median;
    state.counters["max_ns"] = perKind[worst];
    state.counters["max_over_median"] = perKind[worst] / median;
    state.counters["slowest_kind"] = double(worst);
    benchmark::DoNotOptimize(painter.calls);
}

// Each symbol tested at its own centre, the hit the view's point test meets most.
void BM_RebuiltHitTest(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        for (size_t i = 0; i < scene.nodes.size(); ++i)
            benchmark::DoNotOptimize(
                scene.nodes[i]->TestOverlapPoint(kView.Transform(scene.symbols[i]->vPosition), kView, nullptr));
    state.SetItemsProcessed(state.iterations() * int64_t(scene.nodes.size()));
}

void BM_ReplayedHitTest(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        for (size_t i = 0; i < scene.symbols.size(); ++i)
            benchmark::DoNotOptimize(KDPathSymbolOverlapPoint(kView.Transform(scene.symbols[i]->vPosition), kView,
                                                              scene.symbols[i], scene.localPaths[i],
                                                              scene.localPaths[i], true));
    state.SetItemsProcessed(state.iterations() * int64_t(scene.symbols.size()));
}

void BM_RebuiltPaint(benchmark::State& state)
{
    RebuiltPaint(state, TheScene());
}

void BM_ReplayedPaint(benchmark::State& state)
{
    ReplayedPaint(state, TheScene());
}

void BM_MoreKindsRebuiltPaint(benchmark::State& state)
{
    RebuiltPaint(state, TheMoreScene());
}

void BM_MoreKindsReplayedPaint(benchmark::State& state)
{
    ReplayedPaint(state, TheMoreScene());
}

// The palette: 40 cells of 32 x 24 points at scale 2, five rows of eight.
constexpr int kCellW = 64, kCellH = 48, kCells = 40;

// Paints the 40 cells with draw(context, cell index) at every iteration.
template <class Draw>
void PaintPalette(benchmark::State& state, Draw draw)
{
    LImageBuffer sheet(LImageFormat(B8G8R8A8, 8 * kCellW, 5 * kCellH, false), true);
    for (auto _ : state) {
        sheet.ClearBlackTransparent();
        LImageBufferPainterDirect surface(sheet);
        for (int i = 0; i < kCells; ++i) {
            LMatrix<float> cell;
            cell.m30 = float(i % 8 * kCellW);
            cell.m31 = float(i / 8 * kCellH);
            LPaintSurface::TransformReset(surface.context, cell);
            draw(surface.context, i);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

void BM_PaletteRebuilt(benchmark::State& state)
{
    const std::vector<KDSymbolFactory*> factories = Factories(kMoreCatalogues);
    PaintPalette(state, [&](LPaintContext& context, int i) { factories[size_t(i)]->DrawIcon(context, kCellW, kCellH); });
}

// The same cells from outlines built once: the nodes' outlines scaled to an icon's half-size.
void BM_PaletteReplayed(benchmark::State& state)
{
    Scene& scene = TheMoreScene();
    std::vector<LGraphicsPath> outlines;
    for (int i = 0; i < kCells; ++i) {
        LGraphicsPath path(*scene.localPaths[size_t(i)]);
        const Vec2<float> h = scene.symbols[size_t(i)]->vHalfSize;
        path.Scale(0.8f / h.x, 0.45f / h.y);
        outlines.push_back(path);
    }
    PaintPalette(state, [&](LPaintContext& context, int i) {
        KDDrawPathSymbolIcon(context, kCellW, kCellH, &outlines[size_t(i)], LLineStyle());
    });
}

BENCHMARK(BM_RebuiltBounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayedBounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuiltPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayedPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuiltHitTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayedHitTest)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MoreKindsRebuiltPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreKindsReplayedPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreKindsPaintByKind)->DenseRange(0, 64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoreKindsPaintSpread)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteRebuilt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaletteReplayed)->Unit(benchmark::kMicrosecond);

}  // namespace

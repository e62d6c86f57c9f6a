// What painting charts costs: 500 laid-out charts of one kind (column, pie, doughnut, line or
// scatter), each painted with its parts as the scene draws them, at 100 % and at 400 % zoom into
// one picture. The column charts in the same run are the yardstick for the other kinds.
#include <benchmark/benchmark.h>

#include <vector>

#include "brush.h"
#include "catalogues/symbol_graph.h"
#include "documentmanager.h"
#include "llib/gtk/imagebufferpainter.h"
#include "node.h"
#include "painter.h"
#include "symbollib.h"

namespace {

constexpr int kGraphBenchCharts = 500;

// The nodes of one chart and its parts, in painting order.
void GraphBenchNodes(KDSymbol* chart, std::vector<KDNode*>& nodes)
{
    nodes.push_back(chart->GetFactory()->CreateNode(chart));
    for (KDObject* o = chart->pFirstChild; o; o = o->pNextSibling) {
        KDSymbol* part = static_cast<KDSymbol*>(o);
        nodes.push_back(part->GetFactory()->CreateNode(part));
    }
}

void BM_GraphPaint(benchmark::State& state)
{
    KDSymbolLibrary::Init();
    const unsigned kind = unsigned(state.range(0));
    const float zoom = float(state.range(1)) / 100;
    KDDocumentManager* doc = new KDDocumentManager;
    for (int i = 0; i < kGraphBenchCharts; ++i) {
        KDSymbol* chart = KDSymbolLibrary::GetFactory(35, kind)->CreateSymbol();
        chart->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
        static_cast<KDSymbolGraph*>(chart)->ShowValues(true);
        // Twenty charts a row, overlapping, so that every one is partly inside the picture.
        chart->vPosition = Vec2<float>(float(i % 20) * 40, float(i / 20) * 30);
        KDObject* o = chart;
        doc->Append(&o, 1, nullptr);
    }
    doc->BeginSync();
    KDDocumentManager::ClearStatesRecursive(doc);
    std::vector<KDNode*> nodes;
    for (KDObject* o = doc->pFirstChild; o; o = o->pNextSibling) GraphBenchNodes(static_cast<KDSymbol*>(o), nodes);
    LImageBuffer picture(LImageFormat(B8G8R8A8, 1024, 768, false), true);
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(zoom, zoom, 100, 100);
    for (auto _ : state) {
        picture.ClearBlackTransparent();
        LImageBufferPainterDirect surface(picture);
        KDSurfacePainter painter(surface.context);
        for (KDNode* node : nodes) node->Paint(painter, view, nullptr);
    }
    state.counters["charts_per_second"] =
        benchmark::Counter(double(kGraphBenchCharts) * double(state.iterations()), benchmark::Counter::kIsRate);
    for (KDNode* node : nodes) delete node;
    delete doc;
    KDSymbolLibrary::Shutdown();
}
// Kinds 0 (column), 2 (pie), 3 (doughnut), 4 (line) and 5 (scatter), each at 100 % and 400 %.
BENCHMARK(BM_GraphPaint)
    ->ArgsProduct({{0, 2, 3, 4, 5}, {100, 400}})
    ->ArgNames({"kind", "zoom"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

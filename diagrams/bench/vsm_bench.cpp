// Hover hit tests over 5,000 Value Stream Mapping kinds drawn with curves (Kaizen Burst, Material
// Pull, MRP/ERP, Go See Production), each query trying the symbols whose bounds hold the point, as
// the view does under the pointer, against 5,000 plain base rectangles of the same size in the
// same run; microseconds per query.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchsymbol.h"
#include "catalogues/symbol_vsm.h"
#include "documentmanager.h"
#include "symbollib.h"

namespace {

constexpr int kCount = 5000;
const unsigned kCurved[] = {16, 9, 20, 15};

void Hover(benchmark::State& state, bool curved)
{
    KDSymbolLibrary::Init();
    VGBenchRectangleFactory rectangles;
    const VGBenchPage page(kCount, [&](int n, KDSymbolFactory*& f) {
        f = curved ? KDSymbolLibrary::GetFactory(kKDVSMCatalogue, kCurved[unsigned(n) % 4]) : &rectangles;
        KDSymbol* s = f->CreateSymbol();
        s->vHalfSize = Vec2<float>(16, 14);
        if (!curved) {
            s->pStroke = new KDStroke;
            s->pStroke->fWidth = 0.7f;
        }
        return s;
    });
    std::vector<LBoundingBox2T<float>> bounds;
    for (KDFigureNode* node : page.nodes) bounds.push_back(node->ComputeSceneBounds());
    const Mat2<float> view;
    // A pointer path over the whole page, off the centres.
    std::vector<Vec2<float>> points;
    for (int i = 0; i < 997; ++i) points.emplace_back(float(i * 37 % 2000) + 3.3f, float(i * 53 % 2000) + 7.1f);
    size_t hits = 0, queries = 0;
    for (auto _ : state) {
        for (const Vec2<float>& p : points) {
            for (size_t n = 0; n < page.nodes.size(); ++n) {
                const LBoundingBox2T<float>& b = bounds[n];
                if (p.x < b.left || p.x > b.right || p.y < b.top || p.y > b.bottom) continue;
                hits += page.nodes[n]->TestOverlapPoint(p, view, nullptr);
            }
        }
        queries += points.size();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["us_per_query"] =
        benchmark::Counter(double(queries) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VSMCurvedKindsHover(benchmark::State& state)
{
    Hover(state, true);
}

void BM_VSMRectanglesHover(benchmark::State& state)
{
    Hover(state, false);
}

BENCHMARK(BM_VSMCurvedKindsHover)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VSMRectanglesHover)->Unit(benchmark::kMicrosecond);

}  // namespace

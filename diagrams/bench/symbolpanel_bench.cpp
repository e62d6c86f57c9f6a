// What the user waits for when the pointer moves over the side panel: one repaint of the symbol
// grid of the largest catalogue after the hovered cell changed, beside drawing the same icons
// alone into a picture. The goal is one frame (16 ms), reported as a counter, not asserted.
#include <benchmark/benchmark.h>

#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebufferpainter.h"
#include "symbollib.h"
#include "symbolpanel.h"

namespace {

constexpr double kFrameMs = 16;

// The grid with the size it would have in the window, without a window.
class BenchGrid : public KDSymbolList {
public:
    explicit BenchGrid(KDSymbolPanel& panel) : KDSymbolList(panel) {}
    void Size(int w, int h)
    {
        width = w;
        height = h;
    }
};

unsigned LargestCatalogue()
{
    unsigned best = 0;
    for (unsigned c = 0; c < kKDCatalogueCount; ++c)
        if (KDSymbolLibrary::GetFactoryCount(c) > KDSymbolLibrary::GetFactoryCount(best)) best = c;
    return best;
}

void BM_SymbolGridRepaintOnHover(benchmark::State& state)
{
    KDSymbolLibrary::Init();
    KDSymbolPanel panel(nullptr);
    BenchGrid grid(panel);
    const unsigned catalogue = LargestCatalogue();
    grid.SetCatalogue(int(catalogue));
    const int rows = int((grid.entryCount + 2) / 3);
    grid.Size(grid.CellWidth() * 3, rows * grid.CellHeight());
    LImageBuffer picture(LImageFormat(B8G8R8A8, grid.GetWidth(), grid.GetHeight(), false), true);
    LImageBufferPainterDirect surface(picture);
    surface.context.paintWidth = grid.GetWidth();
    surface.context.paintHeight = grid.GetHeight();
    int step = 0;
    for (auto _ : state) {
        grid.hovered = (step++ % 2) ? 0 : 4;
        grid.Prepaint(surface.context);
        benchmark::ClobberMemory();
    }
    state.counters["entries"] = grid.entryCount;
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_SymbolGridRepaintOnHover)->Unit(benchmark::kMillisecond);

void BM_SymbolIconsAlone(benchmark::State& state)
{
    KDSymbolLibrary::Init();
    KDSymbolPanel panel(nullptr);
    BenchGrid grid(panel);
    const unsigned catalogue = LargestCatalogue();
    const float w = float(grid.CellWidth()), h = float(grid.CellHeight());
    LImageBuffer picture(LImageFormat(B8G8R8A8, int(w), int(h), false), true);
    LImageBufferPainterDirect surface(picture);
    for (auto _ : state) {
        for (unsigned s = 0, n = KDSymbolLibrary::GetFactoryCount(catalogue); s < n; ++s)
            if (KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(catalogue, s))
                factory->DrawIcon(surface.context, w, h);
        benchmark::ClobberMemory();
    }
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_SymbolIconsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

// The document tab bar's layout plus one paint, with 100 tabs at scale 1 and 2 against the
// 10 ms scroll tick it must fit in, and the same with 10 tabs. Scale 2 is the display's
// window scale set for the run.
#include <benchmark/benchmark.h>

#include <string>

#include <cairo.h>

#include "benchwindow.h"
#include "llib/gui/tabbar.h"

namespace {

void LayoutAndPaint(benchmark::State& state, int tabs, int scale)
{
    if (!VGBenchStartAtScale(state, scale)) return;
    {
        VGBenchWindow window;
        GtkWidget* view = VGBenchShowPaintWindow(window, 1000, 60, scale, 1000, 20);
        LTabBar bar;
        bar.Init(window, 100);
        bar.ShowCloseButtons(true);
        bar.ShowNewTabButton(true);
        for (int i = 0; i < tabs; ++i) bar.AddTab(("Document " + std::to_string(i + 1) + ".vgd").c_str(), i);
        bar.SelectTabAtIndex(unsigned(tabs / 2));
        const int w = gtk_widget_get_allocated_width(view) * scale, h = gtk_widget_get_allocated_height(view) * scale;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w > 0 ? w : 1, h > 0 ? h : 1);
        cairo_surface_set_device_scale(surface, scale, scale);
        for (auto _ : state) {
            bar.LayoutTabs();
            cairo_t* cr = cairo_create(surface);
            gtk_widget_draw(view, cr);
            cairo_destroy(cr);
        }
        cairo_surface_destroy(surface);
        state.counters["bar_px"] = double(bar.GetWidth());
        // Share of the 10 ms tick one iteration takes (1 = all of it).
        state.counters["tick_share"] = benchmark::Counter(double(state.iterations()) / 100.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        bar.DestroyPaintControl();
        window.DestroyCommon();
        VGBenchPump();
    }
    VGBenchResetScale();
}

}  // namespace

static void BM_TabBarLayoutPaint100Scale1(benchmark::State& state)
{
    LayoutAndPaint(state, 100, 1);
}
BENCHMARK(BM_TabBarLayoutPaint100Scale1)->Unit(benchmark::kMillisecond);

static void BM_TabBarLayoutPaint100Scale2(benchmark::State& state)
{
    LayoutAndPaint(state, 100, 2);
}
BENCHMARK(BM_TabBarLayoutPaint100Scale2)->Unit(benchmark::kMillisecond);

static void BM_TabBarLayoutPaint10Scale1(benchmark::State& state)
{
    LayoutAndPaint(state, 10, 1);
}
BENCHMARK(BM_TabBarLayoutPaint10Scale1)->Unit(benchmark::kMillisecond);

// The document tab bar's layout plus one paint, with 100 tabs at scale 1 and 2 against the
// 10 ms scroll tick it must fit in, and the same with 10 tabs. Scale 2 is the display's
// window scale set for the run.
#include <benchmark/benchmark.h>

#include <string>

#include <cairo.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/window.h"
#include "llib/gui/tabbar.h"

namespace {

class BenchWindow : public LWindow {};

void Pump()
{
    for (int i = 0; i < 500 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

void LayoutAndPaint(benchmark::State& state, int tabs, int scale)
{
    if (!LToolkitInit(nullptr, nullptr)) {
        state.SkipWithError("no display");
        return;
    }
    GdkDisplay* display = gdk_display_get_default();
    if (scale != 1 && !GDK_IS_X11_DISPLAY(display)) {
        state.SkipWithError("no X11 display to set the scale on");
        return;
    }
    if (GDK_IS_X11_DISPLAY(display)) gdk_x11_display_set_window_scale(display, scale);
    {
        BenchWindow window;
        window.CreateCocoaWindow(1000 * scale, 60 * scale, kLWindowStyleTitled, false, nullptr);
        window.bControlsReady = true;
        GtkWidget* view = LMacWindowAddPaintControl(window, 100, 0, 0, 1000, 20, LPaintControlFlags());
        window.ShowWindow(true);
        Pump();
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
        Pump();
    }
    if (GDK_IS_X11_DISPLAY(display)) gdk_x11_display_set_window_scale(display, 1);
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

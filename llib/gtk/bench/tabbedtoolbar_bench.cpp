// One paint of a tabbed toolbar whose tab holds 30 buttons, at scale 1 and 2, beside a plain
// cairo fill of the same area; the text measurements of each paint are reported.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdio>

#include "../tabbedtoolbarimpl.h"
#include "llib/gtk/window.h"

namespace {

// Times a toolbar's paint routine, called directly on an in-memory cairo surface, with a plain
// fill as the baseline. One window and toolbar are built on first use and shared by the paint
// runs. Each run first brings them to its scale, and only then makes its surface, which takes the
// toolbar's resulting size. The baseline needs neither window nor toolbar.
constexpr int kBenchId = 600;
constexpr int kBenchItems = 30;
constexpr int kBenchWidthPoints = 1600;

// The items point into captions and the first tab points at items, so the object must stay at the
// address where it was built.
struct BenchRibbon {
    char captions[kBenchItems][32];
    LToolBar::ToolBarItem items[kBenchItems];
    LTabbedToolBarTab tabs[3];
    LWindow window;
    LTabbedToolBar toolbar;
    bool ready = false;

    BenchRibbon()
        : items{}, tabs{}
    {
        for (int i = 0; i < kBenchItems; ++i) {
            snprintf(captions[i], sizeof captions[i], "Button %d", i + 1);
            static const uint8_t kinds[] = {0, 10, 7, 3, 16, 6};
            items[i].kind = kinds[i % 6];
            items[i].command = 100 + i;
            items[i].image = int16_t(705 + i % 5);
            items[i].text = captions[i];
            items[i].tip = captions[i];
        }
        tabs[0] = {1, "Home", items, kBenchItems};
        tabs[1] = {2, "Insert", nullptr, 0};
        tabs[2] = {0, nullptr, nullptr, 0};
        // Without a display the constructor stops here and ready stays false, which the paint
        // benchmark checks before it touches the window.
        if (!LToolkitInit(nullptr, nullptr)) return;
        window.CreateCocoaWindow(kBenchWidthPoints, 300, kLWindowStyleTitled, false, nullptr);
        window.bControlsReady = true;
        toolbar.TabbedToolBarInit(window, tabs, nullptr, 0, kBenchId);
        window.ShowWindow(true);
        ready = true;
    }

    // The toolbar as it is at scale s: the window's character units, sizes and fonts.
    LTabbedToolBarPrivate& At(double s)
    {
        LTabbedToolBarPrivate& impl = *toolbar.pImpl;
        // Every scale-dependent value is set anew from s, as the last run may have left another
        // scale: at 2 the character unit is 16 by 34 pixels and the width 3200.
        window.fCharWidthPixels = float(8 * s);
        window.fCharHeightPixels = float(17 * s);
        impl.UpdateToolBarSizesForScale(s);
        const int width = int(kBenchWidthPoints * s);
        window.MoveControlPixels(kBenchId, 0, 0, width, impl.ToolBarHeight());
        // The main loop is turned without blocking until the toolbar reports the new width; after
        // ten seconds the wait ends whatever the width is.
        const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (impl.GetWidth() != width && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
        return impl;
    }
};

BenchRibbon& Ribbon()
{
    static BenchRibbon ribbon;
    return ribbon;
}

void BM_TabbedToolBarPaint(benchmark::State& state)
{
    BenchRibbon& ribbon = Ribbon();
    if (!ribbon.ready) {
        state.SkipWithError("no display");
        return;
    }
    LTabbedToolBarPrivate& impl = ribbon.At(double(state.range(0)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, impl.GetWidth(), impl.GetHeight());
    cairo_t* cr = cairo_create(surface);
    // The counter keeps growing across runs on the shared toolbar, so only the difference belongs
    // to this one.
    const int before = impl.measureCalls;
    int64_t paints = 0;
    for (auto _ : state) {
        LPaintContext ctx;
        ctx.cg = cr;
        ctx.view = impl.GetPaintView();
        impl.Prepaint(ctx);
        ++paints;
    }
    state.counters["measures_per_paint"] = paints ? double(impl.measureCalls - before) / double(paints) : 0;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_TabbedToolBarPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The floor: one opaque fill of the same pixels.
void BM_TabbedToolBarPlainFill(benchmark::State& state)
{
    const int s = int(state.range(0));
    // The height is picked per scale, since 169 is not twice 85.
    const int width = kBenchWidthPoints * s, height = s == 2 ? 169 : 85;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_fill(cr);
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_TabbedToolBarPlainFill)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

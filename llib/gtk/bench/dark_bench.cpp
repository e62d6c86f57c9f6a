// Painting a dialog of every control kind 100 times in the dark look, against the same dialog
// in the toolkit's own light drawing.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <gtk/gtk.h>

#include "../tests/dark_sample.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/window.h"

namespace {

class BenchWindow : public LWindow {};

void FillDialog(BenchWindow& window, bool dark)
{
    // This flag is the only difference between the two benchmarks: the window, controls and paint
    // loop are the same.
    window.bDarkThemeAllowed = dark;
    window.CreateCocoaWindow(320, 220, kLWindowStyleTitled, false, nullptr);
    VGDarkSampleControls(window);
    window.ShowWindow(true);
    // Pending events are handled before the timing starts. The limit of 200 turns keeps a source
    // that is always ready from holding the loop for ever.
    for (int i = 0; i < 200 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

void PaintDialog(benchmark::State& state, bool dark)
{
    // The reader answers for the desktop's own setting, so the result does not depend on the
    // machine. The light run needs the global dark look too, as both pass the same test below.
    LDarkThemeSetVariantReader([] { return true; });
    if (!LToolkitInit(nullptr, nullptr) || !LDarkThemeIsEnabledGlobal()) {
        state.SkipWithError("no display");
        return;
    }
    BenchWindow window;
    FillDialog(window, dark);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 220);
    for (auto _ : state) {
        // One iteration is 100 paints, so the reported time is for all of them and not for one.
        for (int i = 0; i < 100; ++i) {
            cairo_t* cr = cairo_create(surface);
            gtk_widget_draw(window.hView, cr);
            cairo_destroy(cr);
        }
    }
    cairo_surface_destroy(surface);
    window.DestroyCommon();
}

}  // namespace

static void BM_DarkDialogPaint100(benchmark::State& state)
{
    PaintDialog(state, true);
}
static void BM_LightDialogPaint100(benchmark::State& state)
{
    PaintDialog(state, false);
}
BENCHMARK(BM_DarkDialogPaint100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightDialogPaint100)->Unit(benchmark::kMillisecond);

// One paint of the colour box (S = 304 at U = 8) in each of its six modes at scale 1 and 2,
// against a plain fill of the same area in the same run. Scale 2 is the display's window scale
// set for the run.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include "benchwindow.h"
#include "llib/gui/colorpicker.h"

namespace {

// mode 0: the plain fill of the box's area instead of a paint.
void PaintBox(benchmark::State& state, int mode, int scale)
{
    if (!VGBenchStartAtScale(state, scale)) return;
    {
        VGBenchWindow window;
        GtkWidget* view = VGBenchShowPaintWindow(window, 420, 360, scale, 400, 340);
        LColorPickerBox box(LGuiColorRef(200 << 8, 100 << 8, 50 << 8), mode ? mode : kLColorModeHue);
        box.Init(window, 100);
        // S = round(38 U) with U = 8 points.
        box.boxSize = int(38 * 8 * scale + 0.5);
        const int w = gtk_widget_get_allocated_width(view) * scale, h = gtk_widget_get_allocated_height(view) * scale;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w > 0 ? w : 1, h > 0 ? h : 1);
        for (auto _ : state) {
            cairo_t* cr = cairo_create(surface);
            if (mode) {
                cairo_surface_set_device_scale(surface, scale, scale);
                gtk_widget_draw(view, cr);
            } else {
                cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
                cairo_rectangle(cr, 0, 0, w, h);
                cairo_fill(cr);
            }
            cairo_destroy(cr);
        }
        cairo_surface_destroy(surface);
        state.counters["box_px"] = double(box.boxSize);
        box.DestroyPaintControl();
        window.DestroyCommon();
        VGBenchPump();
    }
    VGBenchResetScale();
}

}  // namespace

static void BM_ColorBoxPaint(benchmark::State& state)
{
    PaintBox(state, int(state.range(0)), int(state.range(1)));
}
// Mode 0 is the plain fill; the others are the box's modes.
BENCHMARK(BM_ColorBoxPaint)
    ->ArgsProduct({{0, kLColorModeHue, kLColorModeSaturation, kLColorModeValue, kLColorModeRed, kLColorModeGreen,
                    kLColorModeBlue},
                   {1, 2}})
    ->Unit(benchmark::kMicrosecond);

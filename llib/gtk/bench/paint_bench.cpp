// A fixed scene of paths, gradients, dashes, rounded boxes and text boxes rendered into a large
// image painter, at scale 1 and 2; and text measuring calls.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"

namespace {

// Positions and shapes follow from the loop index alone, so each iteration and each scale gets the
// same scene. The brushes are made once and shared; the gradients are moved to the shape just
// before it is filled.
void RenderScene(LPaintContext& ctx)
{
    LGuiBrushGradientLinear linear;
    linear.ChangeColor(LGuiColorAlpha(0xFF00, 0, 0), LGuiColorAlpha(0, 0, 0xFF00));
    LGuiBrushGradientRadial radial;
    radial.ChangeColor(LGuiColorAlpha(0, 0xFF00, 0), LGuiColorAlpha(0, 0, 0, 128));
    LGuiSolidBrush solid(LGuiColorAlpha(0x2000, 0x4000, 0x8000));
    LLineStyle dashed;
    dashed.dashStyle = 3;
    dashed.startCap = 2;
    for (int i = 0; i < 5000; ++i) {
        // 37 and 53 share no factor with 1900, so positions repeat only after 1900 shapes: i = 60
        // gives x = 2220 - 1900 = 320 and y = 3180 - 1900 = 1280.
        float x = float((i * 37) % 1900), y = float((i * 53) % 1900);
        LGraphicsPath path;
        // The four kinds take turns, which makes 1250 of each.
        switch (i % 4) {
        case 0:
            path.AddEllipse(x + 40, y + 30, 40, 30);
            // The gradient spans the ellipse from left to right: its centre is x + 40 and its
            // radius 40, so it reaches from x to x + 80.
            linear.startX = x;
            linear.endX = x + 80;
            LPaintSurface::FillPath(ctx, linear, path);
            break;
        case 1:
            path.AddArc(x, y, 120, 60, 10, 250);
            LPaintSurface::DrawPath(ctx, solid, path, 3, &dashed);
            break;
        case 2:
            LPaintSurface::FillRoundedBox(ctx, LGuiColorRef(0x8000, 0x8000, 0), x, y, 90, 40, 8, true, true, true, true);
            break;
        default:
            path.AddRectangle(x, y, 70, 50);
            // The centre and radii are half the 70 by 50 rectangle, so the gradient just reaches
            // the middle of each side.
            radial.centreX = x + 35;
            radial.centreY = y + 25;
            radial.radiusX = 35;
            radial.radiusY = 25;
            LPaintSurface::FillPath(ctx, radial, path);
            break;
        }
    }
    for (int i = 0; i < 1000; ++i) {
        float x = float((i * 71) % 1800), y = float((i * 29) % 1950);
        LPaintSurface::DrawText(ctx, "Label of a diagram object", LBoundingBox2T<float>(x, y, x + 160, y + 40),
                                LDrawTextFormat(LAlignmentXCentre, LAlignmentYMiddle, LTextWrappingWrap), solid);
    }
}

void BM_PaintScene(benchmark::State& state)
{
    const double scale = double(state.range(0));
    // The largest x of a shape is 1899 + 120 = 2019, which at scale 2 is 4038, so the scene fits
    // into 4096 pixels. The buffer is made once and not cleared between iterations.
    LImageBuffer buffer(LImageFormat(B8G8R8A8, 4096, 4096, false), true);
    for (auto _ : state) {
        LImageBufferPainterDirect painter(buffer);
        // The scale goes into the base transform first, so that the reset on the next line puts it
        // into force for the scene.
        cairo_matrix_init_scale(&painter.context.baseTransform, scale, scale);
        LPaintSurface::TransformReset(painter.context);
        RenderScene(painter.context);
        // Makes cairo finish any pending drawing inside the timed part.
        cairo_surface_flush(cairo_get_target(painter.context.cg));
    }
}
BENCHMARK(BM_PaintScene)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MeasureText(benchmark::State& state)
{
    // Measuring gets a context with only a font set, and no image or window to draw on.
    LPaintContext ctx;
    LFontAttributes f;
    snprintf(f.name, sizeof f.name, "%s", "DejaVu Sans");
    f.size = 12;
    f.unitKind = LFontUnitPoints;
    ctx.SetFont(f);
    const LBoundingBox2T<float> box(0, 0, 200, 200);
    const LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap);
    for (auto _ : state) {
        // The results are cleared for each call, and handing the width to DoNotOptimize keeps the
        // compiler from dropping the work.
        float w = 0, h = 0;
        LPaintSurface::MeasureText(ctx, w, h, "The quick brown fox jumps over the lazy dog", box, format);
        benchmark::DoNotOptimize(w);
    }
    // Each iteration is one measuring call, so the item rate is calls per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureText);

}  // namespace

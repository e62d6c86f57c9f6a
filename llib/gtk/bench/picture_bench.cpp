// A picture of 1,000 diagram symbols (a filled and outlined rounded box with a label each)
// painted through the paint surface into a 1600 by 1200 image buffer, as the image export and
// thumbnails do; and the image-buffer painter alone, opened over the picture and flushed.
#include <benchmark/benchmark.h>

#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"

namespace {

void PaintSymbols(LPaintContext& ctx)
{
    const LGuiSolidBrush fill(LGuiColorAlpha(0xD000, 0xE000, 0xF000));
    const LGuiSolidBrush line(LGuiColorAlpha(0x2000, 0x3000, 0x6000));
    const LGuiSolidBrush ink(LGuiColorAlpha(0, 0, 0));
    LLineStyle style;
    style.lineJoin = 2;
    for (int i = 0; i < 1000; ++i) {
        const float x = float((i % 40) * 40), y = float((i / 40) * 48);
        LGraphicsPath box;
        box.AddArc(x, y, 8, 8, 180, 90);
        box.AddArc(x + 28, y, 8, 8, 270, 90);
        box.AddArc(x + 28, y + 28, 8, 8, 0, 90);
        box.AddArc(x, y + 28, 8, 8, 90, 90);
        box.CloseFigure();
        LPaintSurface::FillPath(ctx, fill, box);
        LPaintSurface::DrawPath(ctx, line, box, 1.5f, &style);
        LPaintSurface::DrawText(ctx, "Step", LBoundingBox2T<float>(x, y + 36, x + 36, y + 48),
                                LDrawTextFormat(LAlignmentXCentre, LAlignmentYMiddle, LTextWrappingNone), ink);
    }
}

LImageBuffer& Picture()
{
    static LImageBuffer* picture = [] {
        LImageBuffer* b = new LImageBuffer(LImageFormat(B8G8R8A8, 1600, 1200, false), true);
        (void)b->ClearBlackTransparent();
        return b;
    }();
    return *picture;
}

void BM_PaintThousandSymbolsIntoPicture(benchmark::State& state)
{
    LImageBuffer& picture = Picture();
    for (auto _ : state) {
        LImageBufferPainter painter(picture);
        PaintSymbols(painter.GetPaintContext());
    }
}
BENCHMARK(BM_PaintThousandSymbolsIntoPicture)->Unit(benchmark::kMillisecond);

void BM_PaintThousandSymbolsDirect(benchmark::State& state)
{
    LImageBuffer& picture = Picture();
    for (auto _ : state) {
        LImageBufferPainterDirect painter(picture);
        PaintSymbols(painter.GetPaintContext());
    }
}
BENCHMARK(BM_PaintThousandSymbolsDirect)->Unit(benchmark::kMillisecond);

// What the painter itself costs: its working copy filled from the picture and written back.
void BM_ImageBufferPainterOpenAndFlush(benchmark::State& state)
{
    LImageBuffer& picture = Picture();
    for (auto _ : state) {
        LImageBufferPainter painter(picture);
        benchmark::DoNotOptimize(painter.GetPaintContext().cg);
    }
}
BENCHMARK(BM_ImageBufferPainterOpenAndFlush)->Unit(benchmark::kMillisecond);

}  // namespace

// A 5,000-element vector image rendered to a 4096 by 4096 raster, to a PDF page and to SVG text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "llib/graphics/vectorimagewriter.h"
#include "llib/gtk/pdf.h"
#include "llib/gtk/vectorrender.h"

namespace {

// Rects, circles, paths and polylines in turn over a 1000 by 1000 unit picture.
void Build(LVectorImage& image)
{
    image.width = image.height = 1000;
    image.viewBox[2] = image.viewBox[3] = 1000;
    image.millimetresPerUnitX = image.millimetresPerUnitY = 25.4f / 96;
    image.bitDepth = 32;
    unsigned seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % unsigned(range));
    };
    for (int i = 0; i < 5000; ++i) {
        LVectorImageShape* shape = nullptr;
        switch (i % 4) {
        case 0: {
            LVectorImageRect* r = new LVectorImageRect();
            r->x.value = next(950);
            r->y.value = next(950);
            r->width.value = 10 + next(40);
            r->height.value = 10 + next(40);
            r->rx.value = float(i % 3);
            shape = r;
            break;
        }
        case 1: {
            LVectorImageCircle* c = new LVectorImageCircle();
            c->cx.value = next(1000);
            c->cy.value = next(1000);
            c->r.value = 5 + next(20);
            shape = c;
            break;
        }
        case 2: {
            LVectorImagePath* p = new LVectorImagePath();
            const float x = next(900), y = next(900);
            const float values[3][6] = {{x, y}, {x + 30, y + next(50), x + 60, y - 20, x + 90, y + 10}, {}};
            const LVectorImagePathCommandType types[3] = {LVectorImagePathCommandMoveTo, LVectorImagePathCommandCubic,
                                                          LVectorImagePathCommandClose};
            const int counts[3] = {2, 6, 0};
            for (int k = 0; k < 3; ++k) {
                LVectorImagePathCommand* c = new LVectorImagePathCommand();
                c->type = types[k];
                if (counts[k]) {
                    c->parameters.SetArrayCapacity(uint64_t(counts[k]));
                    c->parameters.size = uint64_t(counts[k]);
                    for (int j = 0; j < counts[k]; ++j) c->parameters[uint64_t(j)] = values[k][j];
                }
                p->Append(c);
            }
            shape = p;
            break;
        }
        default: {
            LList<LPointListableTemplate<float> > pts;
            LPointListableTemplate<float>** tail = &pts.head;
            for (int k = 0; k < 6; ++k) {
                *tail = new LPointListableTemplate<float>(next(1000), next(1000));
                tail = &(*tail)->next;
            }
            shape = new LVectorImagePolyline(pts);
            break;
        }
        }
        shape->stroke.width = 1 + float(i % 3);
        shape->stroke.brush.colour = LGuiColorAlpha(uint16_t((i * 37 % 256) << 8), 0x4000, 0x8000);
        if (i % 8 == 1) {
            shape->fill.brush.type = kLBrushInfoLinear;
            shape->fill.brush.geometry[2] = 1000;
            shape->fill.brush.stopCount = 2;
            shape->fill.brush.stopOffsets[1] = 1;
            shape->fill.brush.stopColours[1] = LGuiColorAlpha(0xFF00, 0, 0);
        } else {
            shape->fill.brush.type = kLBrushInfoSolid;
            shape->fill.brush.colour = LGuiColorAlpha(0, uint16_t((i * 53 % 256) << 8), 0xC000, 180);
        }
        image.Append(shape);
    }
}

const LVectorImage& Picture()
{
    static LVectorImage* image = [] {
        LVectorImage* i = new LVectorImage();
        Build(*i);
        return i;
    }();
    return *image;
}

void BM_RenderToImage4096(benchmark::State& state)
{
    LProcessInterfaceVoid job;
    LVectorImageImageBufferSaveData data;
    data.width = 4096;
    data.height = 4096;
    for (auto _ : state) {
        LImageBuffer out;
        benchmark::DoNotOptimize(LVectorImageSaveImageBuffer(job, out, Picture(), data));
    }
}
BENCHMARK(BM_RenderToImage4096)->Unit(benchmark::kMillisecond);

void BM_RenderToPdf(benchmark::State& state)
{
    char folder[] = "/tmp/vg_vecbench_XXXXXX";
    const std::string path = std::string(mkdtemp(folder) ? folder : "/tmp") + "/bench.pdf";
    LProcessInterfaceVoid job;
    LVectorImageImageBufferSaveData data;
    data.width = 595;
    data.height = 595;
    data.dpi = 72;
    for (auto _ : state) {
        LPDFWriter writer(path.c_str(), kLPaperSizeA4, 0, 72);
        writer.BeginPage();
        benchmark::DoNotOptimize(LVectorImageSaveSurfaceRender(job, writer, Picture(), data));
        writer.EndPage();
        benchmark::DoNotOptimize(writer.Close());
    }
    unlink(path.c_str());
}
BENCHMARK(BM_RenderToPdf)->Unit(benchmark::kMillisecond);

void BM_WriteSvg(benchmark::State& state)
{
    LProcessInterfaceVoid job;
    for (auto _ : state) {
        LStringLongTemplate<char> out;
        benchmark::DoNotOptimize(LVectorImageSaveSVG(job, out, Picture()));
        benchmark::DoNotOptimize(out.GetLength());
    }
}
BENCHMARK(BM_WriteSvg)->Unit(benchmark::kMillisecond);

}  // namespace

// Painting the document view: Prepaint of 1,000 and 10,000 labelled rectangles on a 1920 x 1080
// frame at 10 %, 100 % and 800 %, the whole frame and a 200 x 200 dirty rectangle, at scale
// factors 1 and 2, against drawing the same rectangles and labels straight onto cairo; and the
// synchronisation after one of 10,000 objects moved. Each case reports its median and 99th
// percentile over its repetitions.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchsymbol.h"
#include "brush.h"
#include "documentmanager.h"
#include "documentview.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "symbol.h"

namespace {

using BenchSymbol = VGBenchRectangle;

// A fixed-size view; invalidations go nowhere.
class BenchView : public KDDocumentView {
public:
    BenchView(KDDocument* doc, int w, int h) : KDDocumentView(doc), width(w), height(h) {}
    void QueryViewSize(int& w, int& h) override
    {
        w = width;
        h = height;
    }
    void InvalidateScreenRect(int, int, int, int) override {}
    int width, height;
};

// Rectangles of 8 x 5 mm, each with a short label, in rows of 100.
struct Scene {
    explicit Scene(int count)
    {
        for (int i = 0; i < count; ++i) {
            BenchSymbol* s = new BenchSymbol;
            s->vPosition = Vec2<float>(float(i % 100) * 12, float(i / 100) * 9);
            s->vHalfSize = Vec2<float>(4, 2.5f);
            s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x8000, 0xC000, 0xFF00));
            s->pText = new LRichTextArea;
            char label[16];
            snprintf(label, sizeof label, "R%d", i);
            s->pText->AlterText(0, 0, label);
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
            symbols.push_back(s);
        }
        doc.BeginSync();
    }
    KDDocumentManager doc;
    std::vector<BenchSymbol*> symbols;
};

const double kZooms[] = {0.1, 1.0, 8.0};

double Quantile(const std::vector<double>& v, double q)
{
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s[std::min(s.size() - 1, size_t(q * double(s.size() - 1) + 0.5))];
}

void AddQuantiles(benchmark::internal::Benchmark* b)
{
    b->Repetitions(30)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    b->ComputeStatistics("p50", [](const std::vector<double>& v) { return Quantile(v, 0.5); });
    b->ComputeStatistics("p99", [](const std::vector<double>& v) { return Quantile(v, 0.99); });
}

// Arguments: object count, zoom index, dirty rectangle (0 whole frame, 1 200 x 200), scale.
void CaseArgs(benchmark::internal::Benchmark* b)
{
    for (int count : {1000, 10000})
        for (int zoom = 0; zoom < 3; ++zoom)
            for (int dirty = 0; dirty < 2; ++dirty)
                for (int scale = 1; scale <= 2; ++scale) b->Args({count, zoom, dirty, scale});
    AddQuantiles(b);
}

void BM_Prepaint(benchmark::State& state)
{
    const int scale = int(state.range(3));
    const int w = 1920 * scale, h = 1080 * scale;
    Scene scene(int(state.range(0)));
    BenchView view(&scene.doc, w, h);
    view.zoom = float(double(int(72 * scale)) / 25.4 * kZooms[state.range(1)]);
    view.panX = -300;
    view.panY = -200;
    view.SyncDocument(&scene.doc);
    LImageBuffer picture(LImageFormat(B8G8R8A8, w, h, false), true);
    LImageBufferPainterDirect surface(picture);
    for (auto _ : state) {
        if (state.range(2)) {
            surface.context.paintX = w / 2 - 100;
            surface.context.paintY = h / 2 - 100;
            surface.context.paintWidth = surface.context.paintHeight = 200;
        }
        view.Prepaint(surface.context);
    }
}
BENCHMARK(BM_Prepaint)->Apply(CaseArgs);

// The same rectangles and labels drawn with cairo and Pango-free toy text, culled the same way.
void BM_StraightCairo(benchmark::State& state)
{
    const int scale = int(state.range(3));
    const int w = 1920 * scale, h = 1080 * scale;
    Scene scene(int(state.range(0)));
    const double k = double(int(72 * scale)) / 25.4 * kZooms[state.range(1)];
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        double cx0 = 0, cy0 = 0, cx1 = w, cy1 = h;
        if (state.range(2)) {
            cx0 = w / 2 - 100;
            cy0 = h / 2 - 100;
            cx1 = cx0 + 200;
            cy1 = cy0 + 200;
            cairo_rectangle(cr, cx0, cy0, 200, 200);
            cairo_clip(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 12 * 25.4 / 72 * k);
        for (const BenchSymbol* s : scene.symbols) {
            const double x = w * 0.5 + (s->vPosition.x - 300) * k, y = h * 0.5 + (s->vPosition.y - 200) * k;
            const double hw = s->vHalfSize.x * k, hh = s->vHalfSize.y * k;
            if (x + hw < cx0 || x - hw > cx1 || y + hh < cy0 || y - hh > cy1) continue;
            cairo_set_source_rgb(cr, 0.5, 0.75, 1);
            cairo_rectangle(cr, x - hw, y - hh, 2 * hw, 2 * hh);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, x - hw * 0.5, y);
            cairo_show_text(cr, s->pText->text.text.GetBuffer());
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
    cairo_surface_destroy(target);
}
BENCHMARK(BM_StraightCairo)->Apply(CaseArgs);

// One of 10,000 objects moved: only its node is recomputed, with one invalidation.
void BM_SyncAfterOneMove(benchmark::State& state)
{
    Scene scene(10000);
    BenchView view(&scene.doc, 1920, 1080);
    view.SyncDocument(&scene.doc);
    KDDocumentManager::ClearStatesRecursive(&scene.doc);
    BenchSymbol* moved = scene.symbols[5000];
    float step = 1;
    for (auto _ : state) {
        moved->vPosition.x += step;
        step = -step;
        moved->nStates |= kKDStateChanged;
        view.SyncDocument(&scene.doc);
        KDDocumentManager::ClearStatesRecursive(&scene.doc);
    }
}
BENCHMARK(BM_SyncAfterOneMove)->Apply(AddQuantiles);

}  // namespace

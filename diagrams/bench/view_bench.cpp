// Painting the document view: Prepaint of 1,000 and 10,000 labelled rectangles on a 1920 x 1080
// frame at 10 %, 100 % and 800 %, the whole frame and a 200 x 200 dirty rectangle, at scale
// factors 1 and 2, with and without 2,000 connectors, and of 50,000 and 100,000 with a connector
// each, against drawing the same rectangles, labels and lines straight onto cairo; one zoom step
// with its repaint; one drag step of a shape with the repaint of what it invalidated; and the
// synchronisation after one of 10,000 objects moved. A frame is a repaint of a document already
// shown (its first paint is part of opening it), painted in a turn of the main loop as the
// program paints it. Each case reports the median and 99th percentile of its single frames
// ("p50 ms", "p99 ms") besides those of its repetitions.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "benchsymbol.h"
#include "brush.h"
#include "connector.h"
#include "documentmanager.h"
#include "documentview.h"
#include "editor.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "operationtypes.h"
#include "stroke.h"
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

// Rectangles of 8 x 5 mm, each with a short label, in rows of 100; connectors join a rectangle
// to the one two rows down and one over. All are appended at once.
void FillScene(KDDocumentManager& doc, int count, int connectors, std::vector<BenchSymbol*>& symbols,
               std::vector<KDConnector*>& lines)
{
    std::vector<KDObject*> objects;
    for (int i = 0; i < count; ++i) {
        BenchSymbol* s = new BenchSymbol;
        s->vPosition = Vec2<float>(float(i % 100) * 12, float(i / 100) * 9);
        s->vHalfSize = Vec2<float>(4, 2.5f);
        s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x8000, 0xC000, 0xFF00));
        s->pText = new LRichTextArea;
        char label[16];
        snprintf(label, sizeof label, "R%d", i);
        s->pText->AlterText(0, 0, label);
        objects.push_back(s);
        symbols.push_back(s);
    }
    for (int i = 0; i < connectors && count > 201; ++i) {
        BenchSymbol* a = symbols[size_t((i * 7) % (count - 201))];
        BenchSymbol* b = symbols[size_t((i * 7) % (count - 201) + 201)];
        lines.push_back(VGBenchConnector(a, b));
        objects.push_back(lines.back());
    }
    doc.Append(objects.data(), unsigned(objects.size()), nullptr);
}

// The document with a view of it at scale 1 and at scale 2, synchronised once; then every mark
// is cleared, as the editor's update leaves them.
struct Scene {
    explicit Scene(int count, int connectors = 0)
    {
        FillScene(doc, count, connectors, symbols, lines);
        doc.BeginSync();
        for (int scale = 1; scale <= 2; ++scale) {
            views[scale - 1].reset(new BenchView(&doc, 1920 * scale, 1080 * scale));
            views[scale - 1]->SyncDocument(&doc);
        }
        KDDocumentManager::DetachMarkedRecursive(&doc, true);
    }
    BenchView& View(int scale) { return *views[scale - 1]; }
    KDDocumentManager doc;
    std::vector<BenchSymbol*> symbols;
    std::vector<KDConnector*> lines;
    std::unique_ptr<BenchView> views[2];
};

// Scenes are built once per size and kept for every repetition and case that shows them.
Scene& SharedScene(int count, int connectors)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& s = scenes[{count, connectors}];
    if (!s) s.reset(new Scene(count, connectors));
    return *s;
}

// Times each frame of a benchmark loop in the thread's CPU time (others' work on a shared machine
// does not count) and reports the median and the 99th percentile of them.
class FrameTimes {
public:
    void Start() { started = Now(); }
    void Stop() { frames.push_back(Now() - started); }
    void Report(benchmark::State& state)
    {
        if (frames.empty()) return;
        std::sort(frames.begin(), frames.end());
        auto at = [&](double q) { return frames[std::min(frames.size() - 1, size_t(q * double(frames.size() - 1) + 0.5))]; };
        state.counters["p50 ms"] = at(0.5);
        state.counters["p99 ms"] = at(0.99);
    }

private:
    static double Now()
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
    double started = 0;
    std::vector<double> frames;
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

// Arguments: object count, zoom index, dirty rectangle (0 whole frame, 1 200 x 200), scale,
// connectors.
void CaseArgs(benchmark::internal::Benchmark* b)
{
    for (int count : {1000, 10000})
        for (int zoom = 0; zoom < 3; ++zoom)
            for (int dirty = 0; dirty < 2; ++dirty)
                for (int scale = 1; scale <= 2; ++scale) b->Args({count, zoom, dirty, scale, 0});
    for (int zoom = 0; zoom < 3; ++zoom)
        for (int scale = 1; scale <= 2; ++scale) b->Args({10000, zoom, 0, scale, 2000});
    // Large diagrams with a connector a shape, zoomed out and at 100 %.
    for (int count : {50000, 100000})
        for (int zoom = 0; zoom < 2; ++zoom) b->Args({count, zoom, 0, 1, count});
    AddQuantiles(b);
}

// Runs paint inside one turn of the default main loop, as the program paints its frames: what a
// paint keeps for the turn (a feature variant) is read once a frame, not at every read.
template <class Paint>
gboolean RunPaint(gpointer data)
{
    (*static_cast<Paint*>(data))();
    return G_SOURCE_REMOVE;
}

template <class Paint>
void InMainLoopTurn(Paint paint)
{
    bool done = false;
    auto call = [&] {
        paint();
        done = true;
    };
    g_idle_add_full(G_PRIORITY_HIGH, RunPaint<decltype(call)>, &call, nullptr);
    while (!done) g_main_context_iteration(nullptr, TRUE);
}

void BM_Prepaint(benchmark::State& state)
{
    const int scale = int(state.range(3));
    const int w = 1920 * scale, h = 1080 * scale;
    Scene& scene = SharedScene(int(state.range(0)), int(state.range(4)));
    BenchView& view = scene.View(scale);
    view.zoom = float(double(int(72 * scale)) / 25.4 * kZooms[state.range(1)]);
    view.panX = -300;
    view.panY = -200;
    view.SyncDocument(&scene.doc);
    LImageBuffer picture(LImageFormat(B8G8R8A8, w, h, false), true);
    LImageBufferPainterDirect surface(picture);
    auto area = [&] {
        if (!state.range(2)) return;
        surface.context.paintX = w / 2 - 100;
        surface.context.paintY = h / 2 - 100;
        surface.context.paintWidth = surface.context.paintHeight = 200;
    };
    area();
    view.Prepaint(surface.context);
    FrameTimes frames;
    for (auto _ : state) {
        InMainLoopTurn([&] {
            frames.Start();
            area();
            view.Prepaint(surface.context);
            frames.Stop();
        });
    }
    frames.Report(state);
}
BENCHMARK(BM_Prepaint)->Apply(CaseArgs);

// The same rectangles and labels drawn with cairo and Pango-free toy text, culled the same way.
void BM_StraightCairo(benchmark::State& state)
{
    const int scale = int(state.range(3));
    const int w = 1920 * scale, h = 1080 * scale;
    Scene& scene = SharedScene(int(state.range(0)), int(state.range(4)));
    const double k = double(int(72 * scale)) / 25.4 * kZooms[state.range(1)];
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    FrameTimes frames;
    for (auto _ : state) {
        frames.Start();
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
        cairo_set_line_width(cr, 0.25 * k);
        for (const KDConnector* c : scene.lines) {
            const double x0 = w * 0.5 + (c->arPoints[0].x - 300) * k, y0 = h * 0.5 + (c->arPoints[0].y - 200) * k;
            const double x1 = w * 0.5 + (c->arPoints[1].x - 300) * k, y1 = h * 0.5 + (c->arPoints[1].y - 200) * k;
            if (std::max(x0, x1) < cx0 || std::min(x0, x1) > cx1 || std::max(y0, y1) < cy0 || std::min(y0, y1) > cy1)
                continue;
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
        frames.Stop();
    }
    frames.Report(state);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_StraightCairo)->Apply(CaseArgs);

// One zoom step of 25 % in or out with the repaint of the whole frame, over 10,000 labelled
// rectangles at 100 %.
void BM_ZoomStep(benchmark::State& state)
{
    const int scale = int(state.range(0));
    const int w = 1920 * scale, h = 1080 * scale;
    Scene& scene = SharedScene(10000, 0);
    BenchView& view = scene.View(scale);
    const float base = float(double(int(72 * scale)) / 25.4);
    view.zoom = base;
    view.panX = -300;
    view.panY = -200;
    view.SyncDocument(&scene.doc);
    LImageBuffer picture(LImageFormat(B8G8R8A8, w, h, false), true);
    LImageBufferPainterDirect surface(picture);
    view.Prepaint(surface.context);
    FrameTimes frames;
    bool in = true;
    for (auto _ : state) {
        frames.Start();
        view.zoom = in ? base * 1.25f : base;
        in = !in;
        view.SyncDocument(&scene.doc);
        surface.context.paintX = surface.context.paintY = 0;
        surface.context.paintWidth = w;
        surface.context.paintHeight = h;
        view.Prepaint(surface.context);
        frames.Stop();
    }
    frames.Report(state);
}
BENCHMARK(BM_ZoomStep)->Arg(1)->Arg(2)->Apply(AddQuantiles);

// The view of the drag step: what a step invalidates is kept, as the toolkit keeps it for the
// next paint.
class DragView : public KDDocumentView {
public:
    DragView(KDDocument* doc, KDEditor* editor) : KDDocumentView(doc, editor) {}
    void QueryViewSize(int& w, int& h) override
    {
        w = 1920;
        h = 1080;
    }
    void InvalidateScreenRect(int x0, int y0, int x1, int y1) override
    {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, 1920);
        y1 = std::min(y1, 1080);
        if (x1 > x0 && y1 > y0) invalid.push_back({x0, y0, x1, y1});
    }
    bool IsModifierHeld(unsigned) const override { return false; }
    struct Rect {
        int x0, y0, x1, y1;
    };
    std::vector<Rect> invalid;
};

// One drag step of a shape in the middle of 10,000 labelled rectangles at 100 % (with 2,000
// connectors when the argument is 1): the edit operation's move and the repaint of what it
// invalidated, as the paint control does it (the invalid rectangles clipped, painted within their
// common bounds); "painted px" is the area painted.
void BM_DragStep(benchmark::State& state)
{
    KDEditor editor(nullptr, nullptr,
                    [](KDDocumentManager* d, KDEditor* e) -> KDDocumentView* { return new DragView(d, e); });
    std::vector<BenchSymbol*> symbols;
    std::vector<KDConnector*> lines;
    FillScene(*editor.document, 10000, state.range(0) ? 2000 : 0, symbols, lines);
    editor.UpdateDocument();
    auto* view = static_cast<DragView*>(editor.view);
    view->zoom = float(72 / 25.4);
    view->panX = -600;
    view->panY = -450;
    editor.UpdateDocument();
    BenchSymbol* moved = symbols[5050];
    KDNode* node = nullptr;
    for (KDSceneNode* n = view->root->firstChild; n; n = n->next)
        if (static_cast<KDNode*>(n)->object == moved) node = static_cast<KDNode*>(n);
    editor.Select(&node, 1, kKDSelectReplace);
    const Vec2<float> start = view->GetViewTransform().Transform(moved->vPosition);
    editor.Moving(start);
    editor.BeginMove(start);
    auto* op = static_cast<EditFigureOperation*>(editor.operation);
    if (!op || op->GetOperationType() != kKDOperationEditFigure || !op->dragging) {
        state.SkipWithError("the shape's body was not grabbed");
        return;
    }
    LImageBuffer picture(LImageFormat(B8G8R8A8, 1920, 1080, false), true);
    LImageBufferPainterDirect surface(picture);
    double area = 0;
    int i = 0;
    for (auto _ : state) {
        const float d = float(4 + (i++ % 8));
        view->invalid.clear();
        editor.Moving(start + Vec2<float>(d, d * 0.5f));
        if (view->invalid.empty()) continue;
        // As the paint control paints a region: clipped to its rectangles, within their bounds.
        DragView::Rect all = view->invalid[0];
        cairo_t* cr = surface.context.cg;
        cairo_save(cr);
        cairo_new_path(cr);
        for (const DragView::Rect& r : view->invalid) {
            all = {std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1), std::max(all.y1, r.y1)};
            cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        }
        cairo_clip(cr);
        surface.context.paintX = all.x0;
        surface.context.paintY = all.y0;
        surface.context.paintWidth = all.x1 - all.x0;
        surface.context.paintHeight = all.y1 - all.y0;
        area += double(all.x1 - all.x0) * (all.y1 - all.y0);
        view->Prepaint(surface.context);
        cairo_restore(cr);
    }
    state.counters["painted px"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
    editor.EndMove(start);
}
BENCHMARK(BM_DragStep)->Arg(0)->Arg(1)->Apply(AddQuantiles);

// One of 10,000 objects moved: only its node is recomputed, with one invalidation.
void BM_SyncAfterOneMove(benchmark::State& state)
{
    Scene scene(10000);
    BenchView& view = scene.View(1);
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

// A font change over 1,000 selected texts (the style written into every text, the document
// updated and the undo step recorded) beside the document update of the same texts alone; and
// one ruler repaint per scroll step at 10 % and 800 % zoom beside filling the ruler's area
// alone. Goals: one frame (16 ms) per font change, well under a millisecond per ruler repaint;
// reported, not asserted.
#include <benchmark/benchmark.h>

#include "benchsymbol.h"
#include "benchtoolkit.h"
#include "dialogs/fontdialog.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/richtextarea.h"
#include "ruler.h"
#include "ui.h"

namespace {

// Runs four benchmarks in two pairs, the second of each pair being the yardstick for the first.
// The font pair works on a real document window filled by BenchTexts, once through the font page
// and once by marking the objects directly. The ruler pair needs no window and paints into the
// picture held by BenchRuler. Setup stays outside the timed loops, and a run without a display is
// skipped before any window or surface is built.
constexpr double kFrameMs = 16;
constexpr int kTexts = 1000;

struct BenchTexts {
    BenchTexts() : window(&main)
    {
        main.currentDocumentWindow = &window;
        KDDocumentManager& doc = *window.editor.document;
        for (int i = 0; i < kTexts; ++i) {
            VGBenchRectangle* r = new VGBenchRectangle;
            // Forty columns 30 apart and 25 rows 12 apart: text 41 lands at (30, 12). At 24 x 8
            // the rectangles leave gaps of 6 and 4, so none overlap.
            r->vPosition = Vec2<float>(float(i % 40) * 30, float(i / 40) * 12);
            r->vHalfSize = Vec2<float>(12, 4);
            r->pText = new LRichTextArea;
            r->pText->AlterText(0, 0, "Text");
            KDObject* o = r;
            doc.Append(&o, 1, nullptr);
        }
        window.editor.UpdateDocument();
        window.editor.SelectAll();
    }
    // Runs before either member is destroyed, so main never keeps a pointer to the dead window.
    ~BenchTexts() { main.currentDocumentWindow = nullptr; }

    // Must stay declared before window, whose constructor takes its address.
    MainDialog main;
    KDDocumentWindow window;
};

void BM_FontChangeOverThousandTexts(benchmark::State& state)
{
    if (!VGBenchToolkitReady()) {
        state.SkipWithError("no display");
        return;
    }
    BenchTexts texts;
    KDFontDialogEm page(false, nullptr, nullptr);
    page.SetEditor(&texts.window.editor);
    page.bUpdating = false;
    page.UpdateControlValues();
    bool italic = false;
    for (auto _ : state) {
        // Flipping the value makes each pass a real change: italic on in the first, off in the
        // second.
        italic = !italic;
        page.state.italic = italic ? 1 : 0;
        page.change.italic = true;
        page.Apply();
        benchmark::ClobberMemory();
    }
    state.counters["texts"] = double(page.objects.size);
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_FontChangeOverThousandTexts)->Unit(benchmark::kMillisecond);

void BM_TextDocumentUpdateAlone(benchmark::State& state)
{
    if (!VGBenchToolkitReady()) {
        state.SkipWithError("no display");
        return;
    }
    BenchTexts texts;
    KDEditor& editor = texts.window.editor;
    LSizedArray<KDObject*> objects;
    editor.FetchSelection(objects);
    for (auto _ : state) {
        // The marks are set again in each pass, so marking the objects is part of the measured
        // time.
        for (uint64_t i = 0; i < objects.size; ++i) objects[i]->nStates |= kKDStateChanged | kKDStateTextChanged;
        editor.UpdateDocument();
        benchmark::ClobberMemory();
    }
    state.counters["texts"] = double(objects.size);
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_TextDocumentUpdateAlone)->Unit(benchmark::kMillisecond);

// A ruler 1,600 pixels long; each step scrolls it by 40 pixels.
struct BenchRuler {
    explicit BenchRuler(double zoomPercent)
    {
        picture.AllocateNewBuffer(LImageFormat(B8G8R8A8, 1600, 18, false));
        view.length = 1600;
        view.thickness = 18;
        // 72 / 25.4 is about 2.835, so 10 % gives about 0.283 and 800 % about 22.68.
        view.zoom = 72 / 25.4 * zoomPercent / 100;
        view.labelSpacing = 80;
        view.fineSpacing = 40;
        view.pageView = true;
        view.bandStart = -5;
        view.bandEnd = 2000;
    }
    LImageBuffer picture;
    KDRulerView view;
};

void BM_RulerRepaintPerScrollStep(benchmark::State& state)
{
    if (!VGBenchToolkitReady()) {
        state.SkipWithError("no display");
        return;
    }
    BenchRuler ruler(double(state.range(0)));
    // Declared after the ruler, so it is destroyed before the picture it paints into.
    LImageBufferPainterDirect surface(ruler.picture);
    surface.context.paintWidth = 1600;
    surface.context.paintHeight = 18;
    double origin = 0;
    for (auto _ : state) {
        // The origin never wraps: -40 in the first pass, -4000 in the hundredth.
        origin -= 40;
        ruler.view.origin = origin;
        KDRulerPaint(surface.context, ruler.view, true, false);
        benchmark::ClobberMemory();
    }
    state.counters["zoom_percent"] = double(state.range(0));
}
BENCHMARK(BM_RulerRepaintPerScrollStep)->Arg(10)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_RulerAreaFillAlone(benchmark::State& state)
{
    if (!VGBenchToolkitReady()) {
        state.SkipWithError("no display");
        return;
    }
    // The zoom has no effect here, as only the picture is used.
    BenchRuler ruler(100);
    LImageBufferPainterDirect surface(ruler.picture);
    surface.context.paintWidth = 1600;
    surface.context.paintHeight = 18;
    // 192 * 257 is 49344 (0xC0C0), the byte 192 repeated to fill 16 bits.
    const LGuiSolidBrush grey(LGuiColorAlpha(192 * 257, 192 * 257, 192 * 257, 255));
    for (auto _ : state) {
        LPaintSurface::FillRect(surface.context, grey, 0, 0, 1600, 18);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RulerAreaFillAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

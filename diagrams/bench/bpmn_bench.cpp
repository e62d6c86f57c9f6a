// The Business Processes kinds built so far at page scale: a full repaint of 2,000 of them, each
// with the blue gradient, a line and a label, at 100 % and 400 % into a 2,000 x 2,000 picture,
// against 2,000 plain base rectangles styled the same in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchsymbol.h"
#include "brush.h"
#include "documentmanager.h"
#include "llib/graphics/image.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "stroke.h"
#include "symbollib.h"

namespace {

constexpr int kCount = 2000;
constexpr int kSide = 2000;
const unsigned kKinds[] = {0, 1, 2, 3, 4, 5, 6, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

void Repaint(benchmark::State& state, bool bpmn)
{
    KDSymbolLibrary::Init();
    VGBenchRectangleFactory rectangles;
    const VGBenchPage page(kCount, [&](int n, KDSymbolFactory*& f) {
        const unsigned kind = kKinds[size_t(n) % (sizeof kKinds / sizeof *kKinds)];
        f = bpmn ? KDSymbolLibrary::GetFactory(10, kind) : &rectangles;
        KDSymbol* s = f->CreateSymbol();
        if (!bpmn) s->vHalfSize = Vec2<float>(18, 10);
        s->SetDefaultFill();
        if (!s->pFillBrush) s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xC100, 0xEA00, 0xFF00));
        if (!s->pStroke) {
            s->pStroke = new KDStroke;
            s->pStroke->fWidth = 0.4f;
            s->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
        }
        s->pText = new LRichTextArea;
        s->pText->AlterText(0, 0, "Step");
        s->LayoutText();
        return s;
    });
    VGBenchRepaintPage(state, page, kSide);
}

void BM_BPMNPageRepaint(benchmark::State& state)
{
    Repaint(state, true);
}

void BM_RectanglePageRepaint(benchmark::State& state)
{
    Repaint(state, false);
}

BENCHMARK(BM_BPMNPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectanglePageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

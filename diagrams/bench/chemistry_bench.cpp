// The Chemistry Drawing kinds at page scale: a full repaint of 2,000 of them, a third of them
// formulas (their text alone), the others with a line, at 100 % and 400 % into a 2,000 x 2,000
// picture, against 2,000 plain base rectangles styled the same, a third of them with the same
// text, in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchsymbol.h"
#include "brush.h"
#include "catalogues/symbol_chemistry.h"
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
// The 28 kinds that are not formulas.
const unsigned kDrawn[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                           19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

void Repaint(benchmark::State& state, bool chemistry)
{
    KDSymbolLibrary::Init();
    VGBenchRectangleFactory rectangles;
    const VGBenchPage page(kCount, [&](int n, KDSymbolFactory*& f) {
        const bool formula = n % 3 == 0;
        const unsigned kind =
            formula ? 14 + unsigned(n / 3) % 5 : kDrawn[unsigned(n) % (sizeof kDrawn / sizeof *kDrawn)];
        f = chemistry ? KDSymbolLibrary::GetFactory(36, kind) : &rectangles;
        KDSymbol* s = f->CreateSymbol();
        if (!chemistry) {
            s->vHalfSize = Vec2<float>(15, 12);
            if (formula) s->pText = CreateChemistryDefaultText("CH", "2");
        }
        s->SetDefaultFill();
        if (!formula && !s->pStroke) {
            s->pStroke = new KDStroke;
            s->pStroke->fWidth = 0.4f;
            s->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
        }
        s->LayoutText();
        return s;
    });
    VGBenchRepaintPage(state, page, kSide);
}

void BM_ChemistryPageRepaint(benchmark::State& state)
{
    Repaint(state, true);
}

void BM_ChemistryRectanglePageRepaint(benchmark::State& state)
{
    Repaint(state, false);
}

BENCHMARK(BM_ChemistryPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChemistryRectanglePageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

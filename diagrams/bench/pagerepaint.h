// A full repaint of a page of 2,000 symbols of a catalogue's kinds, each with its default fill
// (else a light blue one), a line and a label, at a zoom into a 2,000 x 2,000 picture; the same
// page of plain base rectangles styled the same serves as the measure.
#pragma once

#include <vector>

#include "benchsymbol.h"
#include "brush.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "symbollib.h"

// The kinds of the catalogue in turn (with no kinds, base rectangles), repainted at the zoom of
// the state's argument, in per cent.
inline void VGBenchRepaintCatalogue(benchmark::State& state, unsigned catalogue, const std::vector<unsigned>& kinds)
{
    constexpr int kCount = 2000;
    constexpr int kSide = 2000;
    KDSymbolLibrary::Init();
    VGBenchRectangleFactory rectangles;
    const VGBenchPage page(kCount, [&](int n, KDSymbolFactory*& f) {
        f = kinds.empty() ? &rectangles : KDSymbolLibrary::GetFactory(catalogue, kinds[size_t(n) % kinds.size()]);
        KDSymbol* s = f->CreateSymbol();
        if (kinds.empty()) s->vHalfSize = Vec2<float>(18, 10);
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

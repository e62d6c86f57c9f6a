// A full repaint of a page of 2,000 symbols of a catalogue's kinds, each with its default fill
// (else a light blue one), a line and a label, at a zoom into a 2,000 x 2,000 picture; the same
// page of plain base rectangles styled the same serves as the measure.
#pragma once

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

struct VGBenchPage {
    static constexpr int kCount = 2000;
    static constexpr int kSide = 2000;

    // The kinds of the catalogue in turn; with no kinds, base rectangles.
    VGBenchPage(unsigned catalogue, const std::vector<unsigned>& kinds)
    {
        KDSymbolLibrary::Init();
        for (int n = 0; n < kCount; ++n) {
            KDSymbolFactory* f =
                kinds.empty() ? &rectangles : KDSymbolLibrary::GetFactory(catalogue, kinds[size_t(n) % kinds.size()]);
            KDSymbol* s = f->CreateSymbol();
            if (kinds.empty()) s->vHalfSize = Vec2<float>(18, 10);
            // 50 columns of 40 units by 40 rows of 50: the page fills the picture at 100 %.
            s->vPosition = Vec2<float>(20 + float(n % 50) * 40, 25 + float(n / 50) * 50);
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
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
            nodes.push_back(static_cast<KDFigureNode*>(f->CreateNode(s)));
        }
        doc.BeginSync();
        KDDocumentManager::ClearStatesRecursive(&doc);
    }
    ~VGBenchPage()
    {
        for (KDFigureNode* n : nodes) delete n;
    }
    VGBenchPage(const VGBenchPage&) = delete;
    VGBenchPage& operator=(const VGBenchPage&) = delete;

    VGBenchRectangleFactory rectangles;
    KDDocumentManager doc;  // owns the symbols
    std::vector<KDFigureNode*> nodes;
};

// The page repainted at the zoom of the state's argument, in per cent.
inline void VGBenchRepaintPage(benchmark::State& state, unsigned catalogue, const std::vector<unsigned>& kinds)
{
    const VGBenchPage page(catalogue, kinds);
    const float zoom = float(state.range(0)) / 100;
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(zoom, zoom, 0, 0);
    LImageBuffer picture(LImageFormat(B8G8R8A8, VGBenchPage::kSide, VGBenchPage::kSide, false), true);
    for (auto _ : state) {
        picture.ClearBlackTransparent();
        LImageBufferPainterDirect surface(picture);
        KDSurfacePainter painter(surface.context);
        for (KDFigureNode* node : page.nodes) node->Paint(painter, view, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * VGBenchPage::kCount);
}

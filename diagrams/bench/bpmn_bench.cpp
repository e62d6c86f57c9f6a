// The Business Processes kinds at page scale: a full repaint of 2,000 of them, each with the blue
// gradient, a line and a label, at 100 % and 400 % into a 2,000 x 2,000 picture, against 2,000
// plain base rectangles styled the same in the same run; then 2,000 framed events (gateways,
// diamond and circle kinds mixed) against 2,000 Start events.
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
const std::vector<unsigned> kKinds = {0, 1, 2, 3, 4, 5, 6, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

std::vector<unsigned> FramedKinds()
{
    std::vector<unsigned> out;
    for (unsigned i = 7; i <= 13; ++i) out.push_back(i);
    for (unsigned i = 26; i <= 56; ++i) out.push_back(i);
    for (unsigned i = 89; i <= 117; ++i) out.push_back(i);
    return out;
}

struct Page {
    // The kinds of catalogue 10 in turn; none: rectangles.
    explicit Page(const std::vector<unsigned>& kinds)
    {
        const bool bpmn = !kinds.empty();
        KDSymbolLibrary::Init();
        for (int n = 0; n < kCount; ++n) {
            KDSymbolFactory* f = bpmn ? KDSymbolLibrary::GetFactory(10, kinds[size_t(n) % kinds.size()]) : &rectangles;
            KDSymbol* s = f->CreateSymbol();
            if (!bpmn) s->vHalfSize = Vec2<float>(18, 10);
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
    ~Page()
    {
        for (KDFigureNode* n : nodes) delete n;
    }

    VGBenchRectangleFactory rectangles;
    KDDocumentManager doc;  // owns the symbols
    std::vector<KDFigureNode*> nodes;
};

void Repaint(benchmark::State& state, const std::vector<unsigned>& kinds)
{
    const Page page(kinds);
    const float zoom = float(state.range(0)) / 100;
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(zoom, zoom, 0, 0);
    LImageBuffer picture(LImageFormat(B8G8R8A8, kSide, kSide, false), true);
    for (auto _ : state) {
        picture.ClearBlackTransparent();
        LImageBufferPainterDirect surface(picture);
        KDSurfacePainter painter(surface.context);
        for (KDFigureNode* node : page.nodes) node->Paint(painter, view, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_BPMNPageRepaint(benchmark::State& state)
{
    Repaint(state, kKinds);
}

void BM_RectanglePageRepaint(benchmark::State& state)
{
    Repaint(state, {});
}

void BM_BPMNFramedPageRepaint(benchmark::State& state)
{
    Repaint(state, FramedKinds());
}

void BM_BPMNStartPageRepaint(benchmark::State& state)
{
    Repaint(state, {0});
}

BENCHMARK(BM_BPMNPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectanglePageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BPMNFramedPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BPMNStartPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

// Painting crossing orthogonal connectors with line jumps on, against the same scene with jumps
// off, in the same run: 100, 500 and 2,000 connectors. Every jumping connector tests its
// segments against each earlier connector whose bounds touch its own, so the jump cost grows
// with the square of the connector count.
#include <benchmark/benchmark.h>

#include <memory>

#include "brush.h"
#include "connector.h"
#include "documentmanager.h"
#include "editor.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebufferpainter.h"
#include "node.h"
#include "painter.h"
#include "stroke.h"

namespace {

class JumpBenchView : public KDDocumentView {
public:
    JumpBenchView(KDDocument* doc, KDEditor* editor) : KDDocumentView(doc, editor) {}
    void QueryViewSize(int& w, int& h) override
    {
        w = 1024;
        h = 768;
    }
    void InvalidateScreenRect(int, int, int, int) override {}
    bool IsModifierHeld(unsigned) const override { return false; }
};

// n three-segment orthogonal connectors, half of them running across the others, all inside
// a 200 x 200 mm square so that their bounds overlap.
struct JumpScene {
    JumpScene(int n, bool jumps)
        : editor(nullptr, nullptr,
                 [](KDDocumentManager* d, KDEditor* e) -> KDDocumentView* { return new JumpBenchView(d, e); })
    {
        for (int i = 0; i < n; ++i) {
            const float t = 200.0f * float(i) / float(n) - 100;
            KDConnector* k = new KDConnector;
            k->nConnectorType = kKDConnectorOrthogonal;
            k->bLineJumps = jumps;
            k->nArrowB = kKDArrowNone;
            k->pStroke = new KDStroke;
            k->pStroke->fWidth = 0.3f;
            k->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
            k->arPoints.SetSize(4);
            if (i % 2) {
                k->arPoints[0] = Vec2<float>(-100, t);
                k->arPoints[1] = Vec2<float>(0, t);
                k->arPoints[2] = Vec2<float>(0, t + 7);
                k->arPoints[3] = Vec2<float>(100, t + 7);
            } else {
                k->arPoints[0] = Vec2<float>(t, -100);
                k->arPoints[1] = Vec2<float>(t, 0);
                k->arPoints[2] = Vec2<float>(t + 7, 0);
                k->arPoints[3] = Vec2<float>(t + 7, 100);
            }
            KDObject* o = k;
            editor.document->Append(&o, 1, nullptr);
        }
        editor.UpdateDocument();
    }

    KDEditor editor;
};

void BM_PaintConnectors(benchmark::State& state, bool jumps)
{
    JumpScene scene(int(state.range(0)), jumps);
    LImageBuffer picture(LImageFormat(B8G8R8A8, 1024, 768, false), true);
    LImageBufferPainterDirect surface(picture);
    KDSurfacePainter painter(surface.context);
    const Mat2<float> view = scene.editor.view->GetViewTransform();
    for (auto _ : state) {
        for (KDSceneNode* n = scene.editor.view->root->firstChild; n; n = n->next) n->Paint(painter, view, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PaintConnectorsWithJumps(benchmark::State& state)
{
    BM_PaintConnectors(state, true);
}
void BM_PaintConnectorsWithoutJumps(benchmark::State& state)
{
    BM_PaintConnectors(state, false);
}
BENCHMARK(BM_PaintConnectorsWithJumps)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintConnectorsWithoutJumps)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

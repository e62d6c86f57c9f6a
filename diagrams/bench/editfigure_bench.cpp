// One drag step of the edit figure operation (the handles' drag, snapping, UpdateDocument and the
// overlay repaint) for a figure with 200 attached connectors, with AutoFitText on and off, against
// the same step of an unconnected figure, in the same run.
#include <benchmark/benchmark.h>

#include "benchsymbol.h"
#include "brush.h"
#include "connector.h"
#include "documentmanager.h"
#include "editor.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "operationtypes.h"
#include "stroke.h"
#include "symbol.h"

namespace {

using BenchSymbol = VGBenchRectangle;

// Gives the editor a fixed 1920 x 1080 view with no window behind it: requests to redraw the
// screen are dropped, and no modifier key counts as held during the drag.
class BenchView : public KDDocumentView {
public:
    BenchView(KDDocument* doc, KDEditor* editor) : KDDocumentView(doc, editor) {}
    void QueryViewSize(int& w, int& h) override
    {
        w = 1920;
        h = 1080;
    }
    void InvalidateScreenRect(int, int, int, int) override {}
    bool IsModifierHeld(unsigned) const override { return false; }
};

class BenchMainWindow : public KDMainWindowOptions {
public:
    void UpdateDocumentWindow() override {}
};

BenchSymbol* AddBox(KDDocumentManager* doc, float x, float y)
{
    auto* s = new BenchSymbol;
    s->vPosition = Vec2<float>(x, y);
    s->vHalfSize = Vec2<float>(10, 6);
    s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x8000, 0x8000, 0xFF00));
    KDObject* o = s;
    doc->Append(&o, 1, nullptr);
    return s;
}

// A labelled figure in the middle, with connectors to 200 figures around it when connected;
// its edit operation is installed and its body grabbed.
struct DragScene {
    DragScene(bool connected, bool autoFit)
        : editor(&main, nullptr, [](KDDocumentManager* d, KDEditor* e) -> KDDocumentView* { return new BenchView(d, e); })
    {
        main.autoFitText = autoFit;
        main.autoSizeText = false;
        figure = AddBox(editor.document, 0, 0);
        figure->pText = new LRichTextArea;
        figure->pText->AlterText(0, 0, "a label that fits");
        // An unconnected scene gets no other figures at all, not merely no connectors. Otherwise
        // the boxes stand in rows of 20, 30 apart: box 25 lands at (-150, 80). The nearest row is
        // centred at y 50 and reaches up to 44, clear of the figure, which ends at 6.
        for (int i = 0; connected && i < 200; ++i) {
            BenchSymbol* other = AddBox(editor.document, float(i % 20) * 30 - 300, float(i / 20) * 30 + 50);
            VGBenchConnect(*editor.document, figure, other);
        }
        editor.UpdateDocument();
        KDNode* node = NodeOf(editor.view->root);
        editor.Select(&node, 1, kKDSelectReplace);
        // The pointer calls take view points, so the figure's centre goes through the view
        // transform first. A hover at that point precedes the press.
        start = editor.view->GetViewTransform().Transform(figure->vPosition);
        editor.Moving(start);
        editor.BeginMove(start);
    }
    // Searches the direct children of the root only and returns null when none of them shows the
    // figure.
    KDNode* NodeOf(KDSceneNode* root)
    {
        for (KDSceneNode* n = root->firstChild; n; n = n->next)
            if (static_cast<KDNode*>(n)->object == figure) return static_cast<KDNode*>(n);
        return nullptr;
    }

    // Declared before the editor, which keeps to its options: it is built first and destroyed
    // last.
    BenchMainWindow main;
    KDEditor editor;
    BenchSymbol* figure = nullptr;
    Vec2<float> start;
};

void DragSteps(benchmark::State& state, bool connected, bool autoFit)
{
    DragScene scene(connected, autoFit);
    auto* op = static_cast<EditFigureOperation*>(scene.editor.operation);
    // The operation's type is checked before dragging is read, since the cast above checks
    // nothing. A press that missed the body ends the case with an error instead of timing plain
    // hovers.
    if (!op || op->GetOperationType() != kKDOperationEditFigure || !op->dragging) {
        state.SkipWithError("the figure's body was not grabbed");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // The offset is taken from the start and doesn't add up: it runs from (10, 5) to (49,
        // 24.5) in 40 steps, then wraps, so successive moves always differ.
        const float dx = float(10 + (i++ % 40));
        benchmark::DoNotOptimize(scene.editor.Moving(scene.start + Vec2<float>(dx, dx * 0.5f)));
    }
    // The release comes after the loop and is not timed.
    scene.editor.EndMove(scene.start);
}

void BM_EditFigureDragConnected(benchmark::State& state) { DragSteps(state, true, false); }
void BM_EditFigureDragConnectedAutoFit(benchmark::State& state) { DragSteps(state, true, true); }
void BM_EditFigureDragAlone(benchmark::State& state) { DragSteps(state, false, false); }
void BM_EditFigureDragAloneAutoFit(benchmark::State& state) { DragSteps(state, false, true); }
BENCHMARK(BM_EditFigureDragConnected)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditFigureDragConnectedAutoFit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditFigureDragAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditFigureDragAloneAutoFit)->Unit(benchmark::kMicrosecond);

}  // namespace

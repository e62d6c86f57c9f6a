// One drag step of the edit group operation (box refresh, the handles' drag, every member moved,
// UpdateDocument) for 1,000 selected figures with 200 selected connectors between them, and the
// number of document-changed commands (10202) posted per step, against a one-member group drag
// in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchsymbol.h"
#include "brush.h"
#include "connector.h"
#include "documentmanager.h"
#include "editor.h"
#include "node.h"
#include "operationtypes.h"
#include "stroke.h"
#include "symbol.h"

namespace {

// A view of fixed size with no window behind it; redraw requests are dropped and modifier keys
// read as released.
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

// Counts the document's posts.
class CountingSink : public KDDocumentCommandSink {
public:
    // Other command ids are ignored, so the count holds document-changed posts alone.
    void PostCommand(int id, int) override
    {
        if (id == kKDCommandDocumentChanged) ++changed;
    }
    uint64_t changed = 0;
};

// Figures in rows of 50, 12 mm apart, with connectors joining neighbours; all of them selected
// (one figure only when alone) and the first figure's body grabbed.
struct GroupScene {
    GroupScene(int figures, int connectors)
        : editor(&main, nullptr, [](KDDocumentManager* d, KDEditor* e) -> KDDocumentView* { return new BenchView(d, e); })
    {
        // Snapping is off for both the grid and objects, so the timed step contains no search for
        // snap targets.
        main.snapToGrid = false;
        main.snapToObjects = false;
        main.autoSizeText = false;
        editor.view->zoom = 4;
        std::vector<KDObject*> members;
        std::vector<VGBenchRectangle*> boxes;
        for (int i = 0; i < figures; ++i) {
            auto* s = new VGBenchRectangle;
            // Figure 51, for example, is the second of the second row and lands at (-288, -108).
            // Boxes are 8 by 6, which leaves gaps of 4 across and 6 down.
            s->vPosition = Vec2<float>(float(i % 50) * 12 - 300, float(i / 50) * 12 - 120);
            s->vHalfSize = Vec2<float>(4, 3);
            s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x8000, 0x8000, 0xFF00));
            KDObject* o = s;
            editor.document->Append(&o, 1, nullptr);
            members.push_back(s);
            boxes.push_back(s);
        }
        // Connector i runs between the centres of figures i and i + 1, so the second bound keeps
        // the last figure from reaching past the end. Connector 49 joins the end of the first row
        // to the start of the second and so crosses the whole width.
        for (int i = 0; i < connectors && i + 1 < figures; ++i) {
            auto* c = new KDConnector;
            c->SetConnectorType(kKDConnectorStraight);
            c->arPoints.SetSize(2);
            c->arPoints[0] = boxes[size_t(i)]->vPosition;
            c->arPoints[1] = boxes[size_t(i) + 1]->vPosition;
            c->pStroke = new KDStroke;
            KDObject* o = c;
            editor.document->Append(&o, 1, nullptr);
            members.push_back(c);
        }
        editor.UpdateDocument();
        std::vector<KDNode*> nodes;
        // Takes every top-level node, figures and connectors alike: 1,200 of them in the large
        // scene.
        for (KDSceneNode* n = editor.view->root->firstChild; n; n = n->next) nodes.push_back(static_cast<KDNode*>(n));
        editor.InstallOperation(KDEditGroupOperation(nodes.data(), unsigned(nodes.size())), true);
        // Attached only now, so that posts made while the scene was built don't reach the counter.
        editor.document->pWindow = &sink;
        start = editor.view->GetViewTransform().Transform(boxes[0]->vPosition);
        editor.Moving(start);
        editor.BeginMove(start);
    }
    // The sink is declared after the editor and so is destroyed before it. Detaching it here keeps
    // the document from holding a pointer to a dead sink while the editor is torn down.
    ~GroupScene() { editor.document->pWindow = nullptr; }

    BenchMainWindow main;
    KDEditor editor;
    CountingSink sink;
    Vec2<float> start;
};

void DragSteps(benchmark::State& state, int figures, int connectors)
{
    GroupScene scene(figures, connectors);
    auto* op = static_cast<EditGroupOperation*>(scene.editor.operation);
    // The type is checked before dragging is read, because the cast is unchecked; without a
    // grabbed body the case reports an error.
    if (!op || op->GetOperationType() != kKDOperationEditGroup || !op->dragging) {
        state.SkipWithError("the selection's body was not grabbed");
        return;
    }
    // Drops whatever the hover and the press posted, leaving only the timed moves to count.
    scene.sink.changed = 0;
    int i = 0;
    for (auto _ : state) {
        // Offsets from the start cycle through 40 values, (10, 5) to (49, 24.5), so the group
        // swings back instead of drifting away.
        const float dx = float(10 + (i++ % 40));
        benchmark::DoNotOptimize(scene.editor.Moving(scene.start + Vec2<float>(dx, dx * 0.5f)));
    }
    // Read before the release, whose posts would otherwise be included. With 500 moves and 1,000
    // posts it shows 2; the inner test avoids dividing by zero when no iteration ran.
    state.counters["posts_per_move"] =
        benchmark::Counter(double(scene.sink.changed) / double(state.iterations() ? state.iterations() : 1));
    scene.editor.EndMove(scene.start);
}

void BM_EditGroupDragThousandWithConnectors(benchmark::State& state) { DragSteps(state, 1000, 200); }
// Still a group operation, though it holds a single figure and no connector.
void BM_EditGroupDragOneMember(benchmark::State& state) { DragSteps(state, 1, 0); }
BENCHMARK(BM_EditGroupDragThousandWithConnectors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditGroupDragOneMember)->Unit(benchmark::kMicrosecond);

}  // namespace

// The editor's pointer handling over 10,000 objects: a pointer move in the select tool and the
// release of a selection band, each against the bare scene hit test it rests on (the point test
// and the enclosed-rectangle test) on the same document in the same run.
#include <benchmark/benchmark.h>

#include "brush.h"
#include "documentmanager.h"
#include "editor.h"
#include "node.h"
#include "symbol.h"

namespace {

class EditorBenchSymbol : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
};

class EditorBenchFactory : public KDSymbolFactory {
public:
    const char* GetName() const override { return "Bench Rectangle"; }
    KDSymbol* CreateSymbol() override { return new EditorBenchSymbol; }
    KDNode* CreateNode(KDSymbol* symbol) override { return new KDFigureNode(symbol); }
};

KDSymbolFactory* EditorBenchSymbol::GetFactory() const
{
    static EditorBenchFactory* factory = new EditorBenchFactory;
    return factory;
}

class EditorBenchView : public KDDocumentView {
public:
    EditorBenchView(KDDocument* doc, KDEditor* editor) : KDDocumentView(doc, editor) {}
    void QueryViewSize(int& w, int& h) override
    {
        w = 1920;
        h = 1080;
    }
    void InvalidateScreenRect(int, int, int, int) override {}
    bool IsModifierHeld(unsigned) const override { return false; }
};

// 10,000 filled rectangles of 8 x 5 mm in rows of 100, 10 mm apart, shown at 100 %.
struct EditorScene {
    EditorScene()
        : editor(nullptr, nullptr,
                 [](KDDocumentManager* d, KDEditor* e) -> KDDocumentView* { return new EditorBenchView(d, e); })
    {
        for (int i = 0; i < 10000; ++i) {
            EditorBenchSymbol* s = new EditorBenchSymbol;
            s->vPosition = Vec2<float>(float(i % 100) * 10 - 500, float(i / 100) * 10 - 500);
            s->vHalfSize = Vec2<float>(4, 2.5f);
            s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x8000, 0x8000, 0xFF00));
            KDObject* o = s;
            editor.document->Append(&o, 1, nullptr);
        }
        editor.UpdateDocument();
    }
    // View points over objects and between them, in turn.
    Vec2<float> Point(size_t i) const { return Vec2<float>(float(700 + (i * 37) % 500), float(300 + (i * 53) % 400)); }

    KDEditor editor;
};

EditorScene& Scene()
{
    static EditorScene* scene = new EditorScene;
    return *scene;
}

void BM_EditorPointerMove(benchmark::State& state)
{
    EditorScene& s = Scene();
    s.editor.ClearSelection();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.editor.Moving(s.Point(i++)));
}
BENCHMARK(BM_EditorPointerMove)->Unit(benchmark::kMicrosecond);

void BM_SceneTestOverlapPoint(benchmark::State& state)
{
    EditorScene& s = Scene();
    KDDocumentView* view = s.editor.view;
    const Mat2<float> v = view->GetViewTransform();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(view->TestOverlapPoint(view->root, s.Point(i++), v, nullptr));
}
BENCHMARK(BM_SceneTestOverlapPoint)->Unit(benchmark::kMicrosecond);

// A band of 300 x 200 pixels released in the select tool: it selects the objects it encloses,
// counted in "selected"; the case fails unless that is every rectangle whose screen box lies
// within the band ("enclosed", counted from the nodes' bounds).
void BM_EditorBandRelease(benchmark::State& state)
{
    EditorScene& s = Scene();
    KDDocumentView* view = s.editor.view;
    const Mat2<float> inverse = view->GetViewTransform().GetInversed();
    const Vec2<float> from(800, 400), to(1100, 600);
    uint64_t enclosed = 0;
    for (KDSceneNode* n = view->root->firstChild; n; n = n->next) {
        const LBoundingBox2T<float> b = KDTransformBox(view->GetViewTransform(), n->bounds);
        if (b.left >= from.x && b.right <= to.x && b.top >= from.y && b.bottom <= to.y) ++enclosed;
    }
    uint64_t selected = 0;
    for (auto _ : state) {
        // Each release starts from nothing selected and no operation, as a band drawn on empty
        // space does: the group operation of the last release would take the next one.
        state.PauseTiming();
        s.editor.FinishOperation();
        s.editor.ClearSelection();
        state.ResumeTiming();
        s.editor.bandStart = inverse.Transform(from);
        s.editor.bandCorner = inverse.Transform(to);
        s.editor.pressPoint = from;
        s.editor.EndMove(to);
        selected = s.editor.selection.size;
    }
    state.counters["selected"] = double(selected);
    state.counters["enclosed"] = double(enclosed);
    if (enclosed == 0 || selected != enclosed) state.SkipWithError("the band did not select what it encloses");
    s.editor.FinishOperation();
    s.editor.ClearSelection();
}
BENCHMARK(BM_EditorBandRelease)->Unit(benchmark::kMicrosecond);

void BM_SceneTestOverlapRect(benchmark::State& state)
{
    EditorScene& s = Scene();
    const LBoundingBox2T<float> band(800, 400, 1100, 600);
    for (auto _ : state) {
        LList<LListableRef<KDNode>> found;
        s.editor.view->TestOverlapRect(found, band, true, &IsNotNodeLocked);
        benchmark::DoNotOptimize(found.head);
    }
}
BENCHMARK(BM_SceneTestOverlapRect)->Unit(benchmark::kMicrosecond);

}  // namespace

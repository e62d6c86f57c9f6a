// One pointer move of the connector tool over 10,000 symbols with anchors (the site search, the
// closest site and the document update that moves the connector's end), against the select
// tool's hover on the same document in the same run.
#include <benchmark/benchmark.h>

#include "brush.h"
#include "documentmanager.h"
#include "editor.h"
#include "node.h"
#include "operationtypes.h"
#include "symbol.h"

namespace {

class ConnectorBenchSymbol : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
};

class ConnectorBenchFactory : public KDSymbolFactory {
public:
    const char* GetName() const override { return "Bench Rectangle"; }
    KDSymbol* CreateSymbol() override { return new ConnectorBenchSymbol; }
    KDNode* CreateNode(KDSymbol* symbol) override { return new KDFigureNode(symbol); }
};

KDSymbolFactory* ConnectorBenchSymbol::GetFactory() const
{
    static ConnectorBenchFactory* factory = new ConnectorBenchFactory;
    return factory;
}

class ConnectorBenchView : public KDDocumentView {
public:
    ConnectorBenchView(KDDocument* doc, KDEditor* editor) : KDDocumentView(doc, editor) {}
    void QueryViewSize(int& w, int& h) override
    {
        w = 1920;
        h = 1080;
    }
    void InvalidateScreenRect(int, int, int, int) override {}
    bool IsModifierHeld(unsigned) const override { return false; }
};

// 10,000 filled rectangles of 8 x 5 mm with the nine default anchors, in rows of 100, 10 mm apart.
struct ConnectorScene {
    ConnectorScene()
        : editor(nullptr, nullptr,
                 [](KDDocumentManager* d, KDEditor* e) -> KDDocumentView* { return new ConnectorBenchView(d, e); })
    {
        for (int i = 0; i < 10000; ++i) {
            ConnectorBenchSymbol* s = new ConnectorBenchSymbol;
            s->vPosition = Vec2<float>(float(i % 100) * 10 - 500, float(i / 100) * 10 - 500);
            s->vHalfSize = Vec2<float>(4, 2.5f);
            s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x8000, 0x8000, 0xFF00));
            s->SetAnchors(kKDAnchorSet9, 9);
            KDObject* o = s;
            editor.document->Append(&o, 1, nullptr);
        }
        editor.UpdateDocument();
    }
    // View points over anchors, objects and the gaps between them, in turn.
    Vec2<float> Point(size_t i) const { return Vec2<float>(float(700 + (i * 37) % 500), float(300 + (i * 53) % 400)); }

    KDEditor editor;
};

ConnectorScene& Scene()
{
    static ConnectorScene* scene = new ConnectorScene;
    return *scene;
}

void BM_SelectToolHover(benchmark::State& state)
{
    ConnectorScene& s = Scene();
    s.editor.Terminate();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.editor.Moving(s.Point(i++)));
}
BENCHMARK(BM_SelectToolHover)->Unit(benchmark::kMicrosecond);

void BM_ConnectorToolMove(benchmark::State& state)
{
    ConnectorScene& s = Scene();
    s.editor.Terminate();
    s.editor.SetTool(kKDToolConnector);
    s.editor.InstallOperation(KDCreateConnectorOperation(&s.editor, kKDConnectorOrthogonal), false);
    // A press starts the connector whose end every move then drags.
    s.editor.BeginMove(s.Point(0));
    size_t i = 1;
    for (auto _ : state) benchmark::DoNotOptimize(s.editor.Moving(s.Point(i++)));
    s.editor.Terminate();
}
BENCHMARK(BM_ConnectorToolMove)->Unit(benchmark::kMicrosecond);

}  // namespace

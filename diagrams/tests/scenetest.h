// Shared parts of the scene-graph and document-view tests: a rectangle symbol whose node counts
// its bounds computations, a view of a fixed size that records its invalidations, a recording
// editor, and a main window's options installed for the scope of a test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brush.h"
#include "documentmanager.h"
#include "documentview.h"
#include "node.h"
#include "operation.h"
#include "stroke.h"
#include "symbol.h"

class SceneSymbolFactory;

// A plain rectangle figure of type 3.
class SceneSymbol : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
};

// Counts how often each node recomputed its bounds.
class CountingNode : public KDFigureNode {
public:
    explicit CountingNode(KDFigure* figure) : KDFigureNode(figure) {}
    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        ++computed;
        return KDFigureNode::ComputeSceneBounds();
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override
    {
        ++tested;
        return alwaysHit || KDFigureNode::TestOverlapPoint(point, view, data);
    }
    int computed = 0;
    int tested = 0;
    bool alwaysHit = false;
};

class SceneSymbolFactory : public KDSymbolFactory {
public:
    static SceneSymbolFactory* Get()
    {
        static SceneSymbolFactory* instance = new SceneSymbolFactory;
        return instance;
    }
    const char* GetName() const override { return "Scene Rectangle"; }
    KDSymbol* CreateSymbol() override { return new SceneSymbol; }
    KDNode* CreateNode(KDSymbol* symbol) override { return new CountingNode(symbol); }
};

inline KDSymbolFactory* SceneSymbol::GetFactory() const
{
    return SceneSymbolFactory::Get();
}

// A filled (and optionally stroked) rectangle at (x, y) of half-size (w, h), appended to parent.
inline SceneSymbol* AddRect(KDDocumentManager& doc, float x, float y, float w, float h, KDObject* parent = nullptr,
                            LGuiColorAlpha fill = LGuiColorAlpha(0xFF00, 0, 0))
{
    SceneSymbol* s = new SceneSymbol;
    s->vPosition = Vec2<float>(x, y);
    s->vHalfSize = Vec2<float>(w, h);
    s->pFillBrush = new KDSolidBrush(fill);
    KDObject* o = s;
    doc.Append(&o, 1, parent);
    return s;
}

// A view of a fixed size whose invalidations are recorded instead of issued.
class TestView : public KDDocumentView {
public:
    TestView(KDDocument* doc, KDDocumentViewEditor* ed = nullptr, int w = 400, int h = 300)
        : KDDocumentView(doc, ed), width(w), height(h)
    {
    }
    void QueryViewSize(int& w, int& h) override
    {
        w = width;
        h = height;
    }
    void InvalidateScreenRect(int x0, int y0, int x1, int y1) override
    {
        invalidated.push_back(LBoundingBox2T<float>(float(x0), float(y0), float(x1), float(y1)));
    }
    bool IsModifierHeld(unsigned modifier) const override { return (heldModifiers & modifier) != 0; }

    // A sync as the editor does it: the document's own pass, the scene, then the flags cleared.
    void Sync(KDDocumentManager& doc)
    {
        doc.BeginSync();
        SyncDocument(&doc);
        KDDocumentManager::DetachMarkedRecursive(&doc);
        KDDocumentManager::ClearStatesRecursive(&doc);
    }

    int width, height;
    unsigned heldModifiers = 0;
    std::vector<LBoundingBox2T<float>> invalidated;
};

// The node that shows an object, searched through the whole scene.
inline KDNode* NodeOf(KDSceneNode* from, const KDObject* object)
{
    for (KDSceneNode* c = from->firstChild; c; c = c->next) {
        KDNode* n = static_cast<KDNode*>(c);
        if (n->object == object) return n;
        if (KDNode* deeper = NodeOf(c, object)) return deeper;
    }
    return nullptr;
}

// An operation that records what reaches it; captures keys when asked.
class ProbeOperation : public KDOperation {
public:
    KDOperationState EndMove(KDEditor*) override { return kKDOperationFinish; }
    void Cancel(KDEditor*) override {}
    void Terminate(KDEditor*) override {}
    KDOperationState Input(KDEditor*, LKey key) override
    {
        keys.push_back(key.GetCode() & kLKeyCharMask);
        return kKDOperationKeep;
    }
    KDOperationState InputEnd(KDEditor*, LKey) override { return kKDOperationCancel; }
    KDOperationState Char(KDEditor*, const char* text) override
    {
        chars += text;
        return kKDOperationKeep;
    }
    KDOperationState HandleCommand(KDEditor*, int id) override
    {
        commands.push_back(id);
        return kKDOperationNotHandled;
    }
    bool IsCapturingKeys() const override { return capturing; }
    void HandleHyperlink(KDEditor*, int x, int y) override { links.push_back(x * 1000 + y); }

    bool capturing = false;
    std::vector<unsigned> keys;
    std::string chars;
    std::vector<int> commands;
    std::vector<int> links;
};

// Records the calls the view makes on the editor.
class RecordingEditor : public KDDocumentViewEditor {
public:
    KDEditor* GetEditor() override { return nullptr; }
    KDOperation* GetOperation() override { return operation; }
    void BeginMove(const Vec2<float>& p) override { Add("BeginMove", p.x, p.y); }
    bool Moving(const Vec2<float>& p) override
    {
        Add("Moving", p.x, p.y);
        return false;
    }
    void EndMove(const Vec2<float>& p) override { Add("EndMove", p.x, p.y); }
    bool Popup(int x, int y) override
    {
        Add("Popup", float(x), float(y));
        return false;
    }
    void HandleDoubleClick(const Vec2<float>& p) override { Add("DoubleClick", p.x, p.y); }
    bool Input(LKey key) override
    {
        calls.push_back("Input " + std::to_string(key.GetCode() & kLKeyCharMask));
        if (operation) return CheckOperation(operation->Input(nullptr, key));
        return false;
    }
    void HandleCursorIn() override { calls.push_back("CursorIn"); }
    void HandleCursorOut() override { calls.push_back("CursorOut"); }
    bool CheckOperation(int state) override
    {
        calls.push_back("Check " + std::to_string(state));
        return KDIsOperationStateConsumed(state);
    }
    LBoundingBox2T<float> ComputeSelectionRect(float grow) override
    {
        calls.push_back("SelectionRect " + std::to_string(grow).substr(0, 3));
        return LBoundingBox2T<float>(10, 10, 20, 20);
    }
    void ClearRubberBand() override { calls.push_back("ClearRubberBand"); }
    void Draw(LPaintContext&, const Mat2<float>&) override { calls.push_back("Draw"); }

    void Add(const char* what, float x, float y)
    {
        calls.push_back(std::string(what) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    bool Has(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }

    std::vector<std::string> calls;
    KDOperation* operation = nullptr;  // not owned
};

// The main window's options, installed while the object lives.
class FakeMainWindow : public KDMainWindowOptions {
public:
    FakeMainWindow()
    {
        previous = pInstance;
        pInstance = this;
    }
    ~FakeMainWindow() override { pInstance = previous; }
    void UpdateDocumentWindow() override { ++updates; }

    int updates = 0;
    KDMainWindowOptions* previous;
};

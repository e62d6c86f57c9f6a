// The rectangle the view benchmarks fill their documents with: a plain symbol whose factory
// gives it a figure node.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "connector.h"
#include "documentmanager.h"
#include "llib/graphics/image.h"
#include "llib/gtk/imagebufferpainter.h"
#include "node.h"
#include "painter.h"
#include "stroke.h"
#include "symbol.h"

class VGBenchRectangle : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
};

class VGBenchRectangleFactory : public KDSymbolFactory {
public:
    const char* GetName() const override { return "Bench Rectangle"; }
    KDSymbol* CreateSymbol() override { return new VGBenchRectangle; }
    KDNode* CreateNode(KDSymbol* symbol) override { return new KDFigureNode(symbol); }
};

inline KDSymbolFactory* VGBenchRectangle::GetFactory() const
{
    static VGBenchRectangleFactory* factory = new VGBenchRectangleFactory;
    return factory;
}

// The document as the editor's update leaves it: laid out, the detached objects gone, every
// mark cleared.
inline void VGBenchSync(KDDocumentManager& doc)
{
    doc.BeginSync();
    KDDocumentManager::DetachMarkedRecursive(&doc);
    KDDocumentManager::ClearStatesRecursive(&doc);
}

// An edit that touches no other symbol: the bench rectangle moves by one.
inline void VGBenchMoveAside(KDSymbol& other)
{
    other.vPosition.x += 1;
    other.nStates |= kKDStateChanged;
    other.nFigureStates |= kKDFigureStateMoved;
}

// A straight connector from a's centre to b's, joined to both, not yet in a document.
inline KDConnector* VGBenchConnector(KDSymbol* a, KDSymbol* b)
{
    auto* c = new KDConnector;
    c->SetConnectorType(kKDConnectorStraight);
    c->arPoints.SetSize(2);
    c->arPoints[0] = a->vPosition;
    c->arPoints[1] = b->vPosition;
    c->pSymbolA = a;
    c->pSymbolB = b;
    c->pStroke = new KDStroke;
    return c;
}

// The same, appended to doc.
inline KDConnector* VGBenchConnect(KDDocumentManager& doc, KDSymbol* a, KDSymbol* b)
{
    KDConnector* c = VGBenchConnector(a, b);
    KDObject* o = c;
    doc.Append(&o, 1, nullptr);
    return c;
}

// A page of count symbols in 50 columns of 40 units by rows of 50 (it fills a picture of 2,000 x
// 2,000 at 100 %): make(n, factory) gives symbol n and the factory of its node; the document is
// then laid out with every mark cleared.
struct VGBenchPage {
    template <class Make>
    VGBenchPage(int count, Make make)
    {
        for (int n = 0; n < count; ++n) {
            KDSymbolFactory* factory = nullptr;
            KDSymbol* s = make(n, factory);
            s->vPosition = Vec2<float>(20 + float(n % 50) * 40, 25 + float(n / 50) * 50);
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
            nodes.push_back(static_cast<KDFigureNode*>(factory->CreateNode(s)));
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

    KDDocumentManager doc;  // owns the symbols
    std::vector<KDFigureNode*> nodes;
};

// Full repaints of the page into a picture of side x side at the zoom of the benchmark's argument
// (percent).
inline void VGBenchRepaintPage(benchmark::State& state, const VGBenchPage& page, int side)
{
    const float zoom = float(state.range(0)) / 100;
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(zoom, zoom, 0, 0);
    LImageBuffer picture(LImageFormat(B8G8R8A8, side, side, false), true);
    for (auto _ : state) {
        picture.ClearBlackTransparent();
        LImageBufferPainterDirect surface(picture);
        KDSurfacePainter painter(surface.context);
        for (KDFigureNode* node : page.nodes) node->Paint(painter, view, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(page.nodes.size()));
}

// The rectangle the view benchmarks fill their documents with: a plain symbol whose factory
// gives it a figure node.
#pragma once

#include "connector.h"
#include "documentmanager.h"
#include "node.h"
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

// A straight connector from a's centre to b's, joined to both, appended to doc.
inline KDConnector* VGBenchConnect(KDDocumentManager& doc, KDSymbol* a, KDSymbol* b)
{
    auto* c = new KDConnector;
    c->SetConnectorType(kKDConnectorStraight);
    c->arPoints.SetSize(2);
    c->arPoints[0] = a->vPosition;
    c->arPoints[1] = b->vPosition;
    c->pSymbolA = a;
    c->pSymbolB = b;
    c->pStroke = new KDStroke;
    KDObject* o = c;
    doc.Append(&o, 1, nullptr);
    return c;
}

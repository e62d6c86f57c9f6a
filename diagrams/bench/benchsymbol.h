// The rectangle the view benchmarks fill their documents with: a plain symbol whose factory
// gives it a figure node.
#pragma once

#include "node.h"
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

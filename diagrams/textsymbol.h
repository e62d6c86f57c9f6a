// Free text: a symbol whose content is its rich text and whose height follows that text; it
// may hang on a connector and then follows it.
#pragma once

#include "symbol.h"

// Layout flags of a free text.
enum : uint32_t {
    kKDTextLayoutKeepOffset = 1,  // an attached label keeps its offset from the connector
    kKDTextLayoutFitHeight = 4,   // the half-height follows the text
};

class KDTextSymbol : public KDSymbol {
public:
    // Figure defaults, the 8 corner and edge anchors, no text, no link.
    KDTextSymbol();

    int GetObjectType() const override { return kKDObjectTypeText; }
    // The height becomes the laid-out text's height plus a margin.
    void CustomLayoutText() override;
    bool HasLink() const override { return pLink != nullptr; }
    KDLink** GetLinkSlot() override { return &pLink; }
    KDSymbolFactory* GetFactory() const override;
    // Keeps the offset from the connector when moved by the user and the height when resized.
    void ComputeLayout() override;
    bool HasAnchor() override { return true; }
    bool IsContainingTextOnly() override { return true; }

    KDLink* pLink = nullptr;  // not owned: the connector owns it
    uint32_t nLayoutFlags = 0;  // kKDTextLayout... bits
};

class KDTextSymbolFactory : public KDSymbolFactory {
public:
    static KDTextSymbolFactory* Get();

    const char* GetName() const override { return "Text"; }
    KDSymbol* CreateSymbol() override { return new KDTextSymbol; }
    KDNode* CreateNode(KDSymbol* symbol) override;
};

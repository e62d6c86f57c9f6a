// The speech bubbles of the iOS "iMessage Bubble", which no palette offers: a rounded box with a
// curved tail at its lower right, and its mirror with the tail at the lower left. Their text
// keeps to a text box of its own; their hidden factories answer the composite's name and pair.
#pragma once

#include "catalogues/symbol_wireframe_keys.h"

// The outline: corners of 0.4 min(w, h), the tail hanging 0.6h below the bottom edge, one
// closed figure.
void KDWireframeiMessagePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWireframeiMessage2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// What both bubbles are: born 30 x 10 and bare; the text keeps to the text box's alignment.
class KDWireframeBubble : public KDSymbol {
public:
    KDWireframeBubble() { vHalfSize = Vec2<float>(30, 10); }
    void CustomLayoutText() override;
};

class KDSymbolWireframeiMessage final : public KDWireframeBubble {
public:
    KDSymbolFactory* GetFactory() const override;
    LBoundingBox2T<float> GetTextBox() const override;
};

class KDSymbolWireframeiMessage2 final : public KDWireframeBubble {
public:
    KDSymbolFactory* GetFactory() const override;
    LBoundingBox2T<float> GetTextBox() const override;
};

// The outline filled, outlined and labelled. Clicks keep the plain figure's box; the bounds take
// the box and the tail below it.
class KDWireframeBubbleNode : public KDFigureNode {
public:
    KDWireframeBubbleNode(KDSymbol* symbol, KDPathBuilder outline_) : KDFigureNode(symbol), outline(outline_) {}

    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;

private:
    KDPathBuilder outline;
    KDWireframeKeptOutline kept;
};

class KDSymbolWireframeiMessageNode final : public KDWireframeBubbleNode {
public:
    explicit KDSymbolWireframeiMessageNode(KDSymbol* symbol)
        : KDWireframeBubbleNode(symbol, KDWireframeiMessagePathMake)
    {
    }
};

class KDSymbolWireframeiMessage2Node final : public KDWireframeBubbleNode {
public:
    explicit KDSymbolWireframeiMessage2Node(KDSymbol* symbol)
        : KDWireframeBubbleNode(symbol, KDWireframeiMessage2PathMake)
    {
    }
};

class KDSymbolWireframeiMessageFactory final
    : public KDWireframeChildFactory<KDSymbolWireframeiMessage, KDSymbolWireframeiMessageNode, 21> {
public:
    KDSymbolWireframeiMessageFactory() : KDWireframeChildFactory("iMessage Bubble") {}
};

class KDSymbolWireframeiMessage2Factory final
    : public KDWireframeChildFactory<KDSymbolWireframeiMessage2, KDSymbolWireframeiMessage2Node, 21> {
public:
    KDSymbolWireframeiMessage2Factory() : KDWireframeChildFactory("iMessage Bubble") {}
};

KDSymbolFactory* GetWireframeiMessageFactory();
KDSymbolFactory* GetWireframeiMessage2Factory();

// --- The composite ---

// The "iMessage Bubble": a short exchange, the right-tail bubble on top and the left-tail one
// under it, each keeping the composite's width. Nothing is saved while a bubble is missing.
class KDSymbolWireframeiMessageBubble final : public KDFixedComposite {
public:
    KDSymbolWireframeiMessageBubble();

    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;
};

// Paints nothing of its own and takes no text.
class KDSymbolWireframeiMessageBubbleNode final : public KDFigureNode {
public:
    explicit KDSymbolWireframeiMessageBubbleNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    void Paint(KDPainter&, const Mat2<float>&, void*) override {}
    bool IsTextEditable() const override { return false; }
};

void KDWireframeiMessageBubbleDrawIcon(LPaintContext& context, float width, float height);

class KDSymbolWireframeiMessageBubbleFactory final
    : public KDWireframeCompositeFactory<KDSymbolWireframeiMessageBubble, KDSymbolWireframeiMessageBubbleNode, 21> {
public:
    KDSymbolWireframeiMessageBubbleFactory()
        : KDWireframeCompositeFactory("iMessage Bubble", KDWireframeiMessageBubbleDrawIcon)
    {
    }
};

// The registry's maker for slot 21; null for the others.
KDSymbolFactory* KDMakeWireframeBubbleFactory(unsigned index);

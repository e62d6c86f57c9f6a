// The wireframe composites of catalogue 20 and what every wireframe composite shares: the default
// caption text, the name field (the text child most composites are built from) with its hidden
// factory, and the iOS button groups, "Three Button Control" (slot 8) and "Two Button Alert"
// (slot 9), whose children are name fields.
#pragma once

#include "catalogues/composite.h"
#include "catalogues/symbol_wireframe.h"
#include "node.h"

class LGraphicsPath;
class LPaintContext;
class LRichTextArea;

// A new caption (owned by the caller): centred, "Lucida Grande" at 12 points, black.
LRichTextArea* CreateWireframeDefaultText(const char* text);

// --- Name field ---

// A text child of the wireframe composites, half-size 5 x 5, with nothing of its own; its
// composite gives it its text, size, colours and place.
class KDSymbolWireframeNameField : public KDSymbol {
public:
    KDSymbolWireframeNameField() { vHalfSize = Vec2<float>(5, 5); }
    // Inset by a tenth of the width on each side and by 0.5 above and below.
    LBoundingBox2T<float> GetTextBox() const override;
    KDSymbolFactory* GetFactory() const override;
    // A solid fill of the colour, replacing the field's fill.
    void CreateDefaultFill(LGuiColorAlpha colour);
};

// Bounds and hits of the half-size rectangle, turned and moved with the symbol, and its text.
class KDWireframeBoxNode : public KDWireframeBoxPaintNode {
public:
    explicit KDWireframeBoxNode(KDSymbol* symbol) : KDWireframeBoxPaintNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
};

// Edited with no resize handles, locked or not: its composite sizes it.
class KDSymbolWireframeNameFieldNode final : public KDWireframeBoxNode {
public:
    explicit KDSymbolWireframeNameFieldNode(KDSymbol* symbol) : KDWireframeBoxNode(symbol) {}
    KDOperation* CreateEditOperation() override;
};

// The name fields' factory: reports the iPad Status Bar's pair and name, and no catalogue slot
// holds it.
using KDSymbolWireframeNameFieldFactory =
    KDChildSymbolFactory<KDSymbolWireframeNameField, KDSymbolWireframeNameFieldNode>;
KDSymbolFactory* GetWireframeNameFieldFactory();

// --- iOS button groups ---

// A composite of catalogue 20 whose slots all hold name fields.
class KDWireframeFieldComposite : public KDFixedComposite {
public:
    // Bare name fields in every slot, filled and linked from the nested stream.
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    // The registry's entry of the kind's own slot of catalogue 20.
    KDSymbolFactory* GetFactory() const override;

protected:
    KDWireframeFieldComposite(const KDCompositeSlotTags* tags, unsigned index)
        : KDFixedComposite(tags, 3, KDCompositeSavePolicy::kAllOrNothing), nIndex(index)
    {
    }

private:
    unsigned nIndex;
};

// Three labelled buttons side by side, each keeping its share of the width; a click selects the
// whole control.
class KDSymbolWireframeThreeButton final : public KDWireframeFieldComposite {
public:
    KDSymbolWireframeThreeButton();
    using KDWireframeFieldComposite::Init;
    void Init();
    void ComputeLayout() override;
};

// A message over two buttons; a click picks the message or a button.
class KDSymbolWireframeAlertButton final : public KDWireframeFieldComposite {
public:
    KDSymbolWireframeAlertButton();
    using KDWireframeFieldComposite::Init;
    void Init();
    void ComputeLayout() override;
};

// The composites' own text is not edited; they are hit inside their rectangle.
class KDSymbolWireframeCompositeNode final : public KDWireframeBoxNode {
public:
    explicit KDSymbolWireframeCompositeNode(KDSymbol* symbol) : KDWireframeBoxNode(symbol) {}
    bool IsTextEditable() const override { return false; }
};
using KDSymbolWireframeThreeButtonNode = KDSymbolWireframeCompositeNode;
using KDSymbolWireframeAlertButtonNode = KDSymbolWireframeCompositeNode;

// Palette outlines, at the half-size given.
void KDWireframeThreeButtonPathMake(LGraphicsPath& path, const Vec2<float>& h);
void KDWireframeAlertButtonPathMake(LGraphicsPath& path, const Vec2<float>& h);

// A palette icon: the outline build makes at the half-size, in icon units.
void KDWireframeDrawOutlineIcon(LPaintContext& context, float width, float height,
                                void (*build)(LGraphicsPath&, const Vec2<float>&), const Vec2<float>& halfSize);

// --- The composites' factory ---

// The factory of a catalogue 20 composite: made whole by Init, or read with Init(reader); its
// palette icon is drawn by icon.
template <class Symbol, class Node, unsigned Slot>
class KDWireframeCompositeFactory : public KDSymbolFactory {
public:
    KDWireframeCompositeFactory(const char* name_, void (*icon_)(LPaintContext&, float, float))
        : name(name_), icon(icon_)
    {
    }

    const char* GetName() const override { return name; }
    unsigned GetCatalogueIndex() const override { return 20; }
    unsigned GetIndexInCatalogue() const override { return Slot; }
    void DrawIcon(LPaintContext& context, float width, float height) override { icon(context, width, height); }
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override
    {
        Symbol* s = new Symbol;
        s->Init();
        return s;
    }
    KDNode* CreateNode(KDSymbol* symbol) override { return symbol ? new Node(symbol) : nullptr; }

protected:
    KDSymbol* CreateSymbolFromStream(LSDFReader<LInputStreamBuffer>& reader) override
    {
        Symbol* s = new Symbol;
        s->Init(reader);
        return s;
    }

private:
    const char* name;
    void (*icon)(LPaintContext&, float, float);
};

// The registry's maker for catalogue 20's composites; null for the other slots.
KDSymbolFactory* KDMakeWireframeCompositeFactory(unsigned index);

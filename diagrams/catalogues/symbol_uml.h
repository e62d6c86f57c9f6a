// The UML Diagram catalogue (catalogue 2) and what the software-engineering catalogues share:
// the named anchor sets, composite symbols whose texts live in child symbols (child records with
// order slots, masked edit operations, child factories), the UML text compartments, the object
// and class boxes, and the lifeline header text. Kinds not built yet have no maker in the table,
// so the registry keeps their placeholders.
#pragma once

#include <cstdint>

#include "catalogues/composite.h"
#include "catalogues/pathkind.h"
#include "llib/gui/font.h"

class KDOperation;
class KDPainter;
class LInputStreamBuffer;
class LRichTextArea;
class LOutputStreamByteArray;
class LRichTextArea;
template <class S>
class LSDFReader;
template <class S>
class LSDFWriter;

constexpr unsigned kKDUMLCatalogue = 2;
constexpr unsigned kKDUMLKindCount = 34;

// --- Named anchor sets ---

// The other named sets are shared with the basic catalogues: the nine-point set is
// kKDAnchorSet9, the five-point set kKDPathKindCentreAnchors, the four-point edge set
// kKDPathKindSideAnchors and the six-point set the first six of kKDAnchorSet8.
// Three on each side, from the top edge's left.
extern const KDAnchor kKDTwelvePointAnchors[12];
// Bottom, top, right, left.
extern const KDAnchor kKDCircleAnchors[4];
// The sides' middles, then the top and bottom left of the head.
extern const KDAnchor kKDFigureHeadAnchors[4];

// --- Composite symbols ---

// The shared helpers (children in the parent's frame, order values and records, child
// factories) are in composite.h.

// A child's rectangle, unrotated, in document coordinates; invalid for no child.
LBoundingBox2T<float> KDCompositeChildBox(const KDSymbol* child);
// Bounds united with a child's box where that is valid.
LBoundingBox2T<float> KDCompositeWithChildBox(const LBoundingBox2T<float>& own, const LBoundingBox2T<float>& box);
// Whether a view point lies in a child's box mapped by the view.
bool KDCompositeChildBoxHit(const Vec2<float>& point, const Mat2<float>& view, const LBoundingBox2T<float>& box);

// The figure's scene bounds widened by its text where a line is wider than the text box (a word
// that does not break, in a narrow box).
LBoundingBox2T<float> KDCompositeTextCover(const KDFigureNode& node, const LBoundingBox2T<float>& bounds);

// The node of a composite or a child: the default figure drawing, the handles of Mask, and text
// editing on the symbol itself or not.
template <unsigned Mask, bool TextEditable>
class KDCompositeNode : public KDFigureNode {
public:
    explicit KDCompositeNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        return KDCompositeTextCover(*this, KDFigureNode::ComputeSceneBounds());
    }
    KDOperation* CreateEditOperation() override { return KDCompositeEditOperation(this, Mask); }
    bool IsTextEditable() const override { return TextEditable; }
};

// --- UML text compartments ---

// A compartment's height follows its text: after each layout of the text it sets its own
// half-height so that the text just fits, and asks its parent to lay itself out again.
class KDSymbolUMLField : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
    void CustomLayoutText() override;
};

// A name compartment keeps its extra height free above its text.
class KDSymbolUMLName : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
    LBoundingBox2T<float> GetTextBox() const override;
    void CustomLayoutText() override;

    float fExtraHeight = 0;
};

// A label child: grows straight down in document coordinates and lays itself out again.
class KDSymbolUMLChild : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
    void CustomLayoutText() override;
};

// The parameters box of a template.
class KDSymbolUMLParameters : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
    void CustomLayoutText() override;
};

class KDSymbolUMLFieldNode final : public KDCompositeNode<0, true> {
public:
    explicit KDSymbolUMLFieldNode(KDSymbol* symbol) : KDCompositeNode(symbol) {}
};

class KDSymbolUMLChildNode final : public KDCompositeNode<0x18, true> {
public:
    explicit KDSymbolUMLChildNode(KDSymbol* symbol) : KDCompositeNode(symbol) {}
};

class KDSymbolUMLParametersNode final : public KDCompositeNode<0x10, true> {
public:
    explicit KDSymbolUMLParametersNode(KDSymbol* symbol) : KDCompositeNode(symbol) {}
};

// A new text of the kinds' defaults: the words at a size, aligned, bold or underlined; owned by
// the caller.
LRichTextArea* KDUMLText(const char* text, float points, LAlignmentX x, LAlignmentY y, bool bold, bool underline);

KDSymbolFactory* GetUMLNameFactory();
KDSymbolFactory* GetUMLFieldFactory();
KDSymbolFactory* GetUMLChildFactory();
KDSymbolFactory* GetUMLParametersFactory();

// --- The catalogue ---

extern const KDPathKind kKDUMLKinds[kKDUMLKindCount];

// The composites build their compartments right after the constructor.
template <class Symbol, class Node, unsigned Index>
using KDSymbolUMLCompositeFactory = KDPathKindCompositeFactory<Symbol, Node, kKDUMLCatalogue, kKDUMLKinds, Index>;

// --- Default contents ---

// Opaque black, the outlines' colour.
extern const LGuiColorAlpha kKDUMLBlack;
// A new text at a size over the whole text, aligned, bold or underlined.
LRichTextArea* KDUMLText(const char* text, float points, LAlignmentX x, LAlignmentY y, bool bold, bool underline);

// --- Object and Object With Attributes ---

// A box whose own underlined text names the object; its height follows the text.
class KDSymbolUMLObject : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 0> {
public:
    KDSymbolUMLObject();
    void CustomLayoutText() override;
    void ComputeLayout() override;
    bool HasDefaultText() const override { return true; }
};

// An underlined name over the attributes.
class KDSymbolUMLObject2 : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 1> {
public:
    // The default compartments of a new symbol.
    void Init();
    // The compartments from a nested stream.
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    void ComputeLayout() override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;

    KDSymbolUMLName* pName = nullptr;         // not owned (a child)
    KDSymbolUMLField* pAttributes = nullptr;  // not owned (a child)

private:
    unsigned Roles(KDCompositeRole* roles) const;
};

class KDSymbolUMLObjectNode final : public KDCompositeNode<0x718, true> {
public:
    explicit KDSymbolUMLObjectNode(KDSymbol* symbol) : KDCompositeNode(symbol) {}
};

class KDSymbolUMLObject2Node final : public KDCompositeNode<0x718, false> {
public:
    explicit KDSymbolUMLObject2Node(KDSymbol* symbol) : KDCompositeNode(symbol) {}
};

// --- Class and Template ---

// The name, attributes and operations stacked from the top edge down; the box is exactly as high
// as they are.
class KDSymbolUMLClass : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 2> {
public:
    KDSymbolUMLClass();
    void ComputeLayout() override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    // The default compartments of a new symbol.
    virtual void Init();
    // The compartments from a nested stream.
    virtual void Init(LSDFReader<LInputStreamBuffer>& reader);

    KDSymbolUMLName* pName = nullptr;          // not owned (a child)
    KDSymbolUMLField* pAttributes = nullptr;   // not owned (a child)
    KDSymbolUMLField* pOperations = nullptr;   // not owned (a child)

protected:
    // The stored roles in role order; the number written.
    virtual unsigned Roles(KDCompositeRole* roles) const;
    // Whether the symbol or one of its children asks for a layout.
    virtual bool LayoutAsked() const;
};

// A class with a dashed parameters box over its top right corner.
class KDSymbolUMLTemplate : public KDSymbolUMLClass {
public:
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;
    void Init() override;
    void Init(LSDFReader<LInputStreamBuffer>& reader) override;

    KDSymbolUMLParameters* pParameters = nullptr;  // not owned (a child)

protected:
    unsigned Roles(KDCompositeRole* roles) const override;
    bool LayoutAsked() const override;
};

class KDSymbolUMLClassNode : public KDCompositeNode<0x718, false> {
public:
    explicit KDSymbolUMLClassNode(KDSymbol* symbol) : KDCompositeNode(symbol) {}
};

// The class box's bounds and hit area take in the parameters box's rectangle.
class KDSymbolUMLTemplateNode final : public KDSymbolUMLClassNode {
public:
    explicit KDSymbolUMLTemplateNode(KDSymbol* symbol) : KDSymbolUMLClassNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
};

// --- Palette icons ---

// The box with the lines under the name and above the operations.
void MakeUMLClassIconPath(LGraphicsPath& path, const Vec2<float>& halfSize);
// The box with the line under the name.
void MakeUMLObject2IconPath(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Lifeline header text ---

// The symbol's text alone, in its rotated text bounds under the symbol's frame times the view;
// nothing (the painter's transform untouched) for no symbol or no text.
void KDDrawUMLLifeLineText(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol);

// The registry's maker: the factory of kind index, null for the kinds not built yet.
KDSymbolFactory* KDMakeUMLFactory(unsigned index);

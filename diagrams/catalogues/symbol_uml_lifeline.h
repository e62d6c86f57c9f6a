// The UML figures of sequence and activity diagrams: the Actor with its name field under its
// feet, the five lifelines (a header or a small figure on top of a dashed line), Activation and
// Destruction, and Composite Action with its state and action compartments.
#pragma once

#include "catalogues/symbol_uml.h"

// --- Actor ---

// The top of the head, the body (left or right), between the feet.
extern const KDAnchor kKDActorAnchors[3];

// The stick figure: head circle, arms, body and two legs, each a figure of its own.
void MakeUMLActorLinePath(LGraphicsPath& path, const Vec2<float>& half);
// The head circle alone, the figure's area.
void MakeUMLActorHeadPath(LGraphicsPath& path, const Vec2<float>& half);
// Head circle as the area, the whole stick figure as the lines.
void MakeUMLActorPaths(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& half);

// The Actor's name: as tall as its text, kept under the Actor's feet by the Actor's layout.
class KDSymbolActorNameField : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
    LBoundingBox2T<float> GetTextBox() const override;
    void CustomLayoutText() override;
};

class KDSymbolActorNameFieldNode final : public KDFigureNode {
public:
    explicit KDSymbolActorNameFieldNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
};

KDSymbolFactory* GetActorNameFieldFactory();

class KDSymbolUMLActor : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 9> {
public:
    // The name field of a new symbol.
    void Init();
    // The name field from a nested stream.
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    void ComputeLayout() override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;

    KDSymbolActorNameField* pNameField = nullptr;  // not owned (a child)
};

class KDSymbolUMLActorNode final : public KDPathKindNode<kKDUMLKinds, 9> {
public:
    explicit KDSymbolUMLActorNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
    bool IsTextEditable() const override { return false; }
};

class KDSymbolUMLActorFactory final
    : public KDSymbolUMLCompositeFactory<KDSymbolUMLActor, KDSymbolUMLActorNode, 9> {};

// --- Lifelines ---

// The line's position is its top end; it runs down its own y axis for twice its half-height.
class KDSymbolUMLLine : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
};

class KDSymbolUMLLineNode final : public KDFigureNode {
public:
    explicit KDSymbolUMLLineNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
};

KDSymbolFactory* GetLineFactory();

// The figures' builders: a circle of radius h about the origin and their strokes.
void KDBoundaryPathMake(LGraphicsPath& path, const Vec2<float>& half);
void KDEntityPathMake(LGraphicsPath& path, const Vec2<float>& half);
void KDControlPathMake(LGraphicsPath& path, const Vec2<float>& half);

// The figure heads, 0 actor, 1 boundary, 2 entity, 3 control.
enum KDUMLHeadKind : unsigned { kKDUMLHeadActor, kKDUMLHeadBoundary, kKDUMLHeadEntity, kKDUMLHeadControl };
// The head's area and lines at a half-size.
void KDUMLHeadPaths(unsigned head, LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& half);

// A small figure on top of a lifeline; the kinds differ only in what their node draws.
class KDSymbolUMLFigureHead : public KDSymbol {
public:
    KDSymbolUMLFigureHead();
};

class KDSymbolUMLActor2 final : public KDSymbolUMLFigureHead {
public:
    KDSymbolFactory* GetFactory() const override;
};
class KDSymbolUMLBoundary final : public KDSymbolUMLFigureHead {
public:
    KDSymbolFactory* GetFactory() const override;
};
class KDSymbolUMLEntity final : public KDSymbolUMLFigureHead {
public:
    KDSymbolFactory* GetFactory() const override;
};
class KDSymbolUMLControl final : public KDSymbolUMLFigureHead {
public:
    KDSymbolFactory* GetFactory() const override;
};

// The head's bounds take in every line of its figure (the control arrow rises above the box).
LBoundingBox2T<float> KDUMLHeadBounds(KDFigureNode& node, unsigned head);
void KDUMLHeadPaint(const KDFigureNode& node, unsigned head, KDPainter& painter, const Mat2<float>& view);

template <unsigned Head>
class KDUMLHeadNode : public KDFigureNode {
public:
    explicit KDUMLHeadNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override { return KDUMLHeadBounds(*this, Head); }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override { KDUMLHeadPaint(*this, Head, painter, view); }
};

class KDSymbolUMLActor2Node final : public KDUMLHeadNode<kKDUMLHeadActor> {
public:
    using KDUMLHeadNode::KDUMLHeadNode;
};
class KDSymbolUMLBoundaryNode final : public KDUMLHeadNode<kKDUMLHeadBoundary> {
public:
    using KDUMLHeadNode::KDUMLHeadNode;
};
class KDSymbolUMLEntityNode final : public KDUMLHeadNode<kKDUMLHeadEntity> {
public:
    using KDUMLHeadNode::KDUMLHeadNode;
};
class KDSymbolUMLControlNode final : public KDUMLHeadNode<kKDUMLHeadControl> {
public:
    using KDUMLHeadNode::KDUMLHeadNode;
};

// The header (or head) and the line of a lifeline, both also its children.
struct KDUMLLifelineParts {
    KDSymbol* pHead = nullptr;         // not owned (a child)
    KDSymbolUMLLine* pLine = nullptr;  // not owned (a child)
};

// What the five lifelines share, by the kind's index (20 to 24).
void KDUMLLifelineInit(KDSymbol& s, KDUMLLifelineParts& parts, KDSymbol* head, unsigned index);
void KDUMLLifelineRead(LSDFReader<LInputStreamBuffer>& reader, KDSymbol& s, KDUMLLifelineParts& parts,
                       KDSymbol* head);
void KDUMLLifelineLayout(KDSymbol& s, const KDUMLLifelineParts& parts);
void KDUMLLifelineSave(LSDFWriter<LOutputStreamByteArray>& writer, const KDUMLLifelineParts& parts);

template <unsigned Index, class Head>
class KDUMLLifelineKind : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, Index>, public KDUMLLifelineParts {
public:
    // Kept out of even-spacing snapping when moved alone.
    KDUMLLifelineKind() { this->nEvenSpacingExempt = 1; }
    void Init() { KDUMLLifelineInit(*this, *this, new Head, Index); }
    void Init(LSDFReader<LInputStreamBuffer>& reader) { KDUMLLifelineRead(reader, *this, *this, new Head); }
    void ComputeLayout() override { KDUMLLifelineLayout(*this, *this); }
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override { KDUMLLifelineSave(writer, *this); }
};

class KDSymbolUMLLifeline final : public KDUMLLifelineKind<20, KDSymbolUMLField> {};
class KDSymbolUMLActorLifeline final : public KDUMLLifelineKind<21, KDSymbolUMLActor2> {};
class KDSymbolUMLBoundaryLifeline final : public KDUMLLifelineKind<22, KDSymbolUMLBoundary> {};
class KDSymbolUMLEntityLifeline final : public KDUMLLifelineKind<23, KDSymbolUMLEntity> {};
class KDSymbolUMLControlLifeline final : public KDUMLLifelineKind<24, KDSymbolUMLControl> {};

// The composite's box bounds and hits; its paint is the header band, or the fill under the
// figure and its own text.
LBoundingBox2T<float> KDUMLLifelineBounds(const KDFigureNode& node, unsigned index);
void KDUMLLifelinePaint(const KDFigureNode& node, unsigned index, KDPainter& painter, const Mat2<float>& view);
void KDUMLLifelineIcon(unsigned index, LPaintContext& context, float width, float height);

template <unsigned Index>
class KDUMLLifelineNode : public KDPathKindNode<kKDUMLKinds, Index> {
public:
    explicit KDUMLLifelineNode(KDSymbol* symbol) : KDPathKindNode<kKDUMLKinds, Index>(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override { return KDUMLLifelineBounds(*this, Index); }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        KDUMLLifelinePaint(*this, Index, painter, view);
    }
};

template <class Symbol, unsigned Index>
class KDUMLLifelineFactory : public KDSymbolUMLCompositeFactory<Symbol, KDUMLLifelineNode<Index>, Index> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDUMLLifelineIcon(Index, context, width, height);
    }
};

class KDSymbolUMLLifelineFactory final : public KDUMLLifelineFactory<KDSymbolUMLLifeline, 20> {};
class KDSymbolUMLActorLifelineFactory final : public KDUMLLifelineFactory<KDSymbolUMLActorLifeline, 21> {};
class KDSymbolUMLBoundaryLifelineFactory final : public KDUMLLifelineFactory<KDSymbolUMLBoundaryLifeline, 22> {};
class KDSymbolUMLEntityLifelineFactory final : public KDUMLLifelineFactory<KDSymbolUMLEntityLifeline, 23> {};
class KDSymbolUMLControlLifelineFactory final : public KDUMLLifelineFactory<KDSymbolUMLControlLifeline, 24> {};

// --- Activation and Destruction ---

// Six anchors down each side, right before left, from the bottom up.
extern const KDAnchor kKDActivationAnchors[12];
// Two diagonals of half-extent w·√½, square however the symbol is stretched.
void KDUMLDestructionPathMake(LGraphicsPath& path, const Vec2<float>& half);

class KDSymbolUMLActivation final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 25> {
public:
    KDSymbolUMLActivation() { nEvenSpacingExempt = 1; }
};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolUMLActivation, kKDUMLCatalogue, kKDUMLKinds, 25);

class KDSymbolUMLDestruction final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 26> {
public:
    KDSymbolUMLDestruction();
};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolUMLDestruction, kKDUMLCatalogue, kKDUMLKinds, 26);

// --- Composite Action ---

// Rounded corners of radius 0.2·w: the whole box, the state's (rounded top) and the action's
// (rounded bottom).
void KDUMLCompositeActionPathMake(LGraphicsPath& path, const Vec2<float>& half);
void KDUMLChildStatePathMake(LGraphicsPath& path, const Vec2<float>& half);
void KDUMLChildActionPathMake(LGraphicsPath& path, const Vec2<float>& half);
// The box with a line across its middle.
void KDUMLCompositeActionIconPath(LGraphicsPath& path, const Vec2<float>& half);

// A compartment grows to fit its text and never shrinks by itself; the composite shares out its
// height in proportion to the compartments' own.
class KDUMLCompartment : public KDSymbol {
public:
    LBoundingBox2T<float> GetTextBox() const override;
    void CustomLayoutText() override;
};

class KDSymbolUMLChildState final : public KDUMLCompartment {
public:
    KDSymbolUMLChildState() { vHalfSize = Vec2<float>(20, 6); }
    KDSymbolFactory* GetFactory() const override;
};

class KDSymbolUMLChildAction final : public KDUMLCompartment {
public:
    KDSymbolUMLChildAction() { vHalfSize = Vec2<float>(20, 9); }
    KDSymbolFactory* GetFactory() const override;
};

// A compartment's node: drawn from its builder; selected and its text edited, never moved.
template <KDPathBuilder Build>
class KDUMLCompartmentNode : public KDFigureNode {
public:
    explicit KDUMLCompartmentNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override;
    KDOperation* CreateEditOperation() override { return KDCompositeEditOperation(this, 0); }
};

class KDSymbolUMLChildStateNode final : public KDUMLCompartmentNode<KDUMLChildStatePathMake> {
public:
    using KDUMLCompartmentNode::KDUMLCompartmentNode;
};
class KDSymbolUMLChildActionNode final : public KDUMLCompartmentNode<KDUMLChildActionPathMake> {
public:
    using KDUMLCompartmentNode::KDUMLCompartmentNode;
};

KDSymbolFactory* GetUMLChildStateFactory();
KDSymbolFactory* GetUMLChildActionFactory();

class KDSymbolUMLCompositeAction final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 27> {
public:
    // The compartments of a new symbol.
    void Init();
    // The compartments from a nested stream.
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    void ComputeLayout() override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;

    KDSymbolUMLChildState* pState = nullptr;    // not owned (a child)
    KDSymbolUMLChildAction* pAction = nullptr;  // not owned (a child)

private:
    unsigned Roles(KDCompositeRole* roles) const;
};

// The kind's outline, with the text of a word wider than the box taken in.
class KDSymbolUMLCompositeActionNode final : public KDPathKindNode<kKDUMLKinds, 27> {
public:
    explicit KDSymbolUMLCompositeActionNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
};

class KDSymbolUMLCompositeActionFactory final
    : public KDSymbolUMLCompositeFactory<KDSymbolUMLCompositeAction, KDSymbolUMLCompositeActionNode, 27> {};

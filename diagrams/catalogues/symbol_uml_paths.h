// The path-drawn kinds of the UML Diagram catalogue: component, package, deployment node, note
// and use case; the activity nodes (start, end, flow end, join and fork bars, branch/merge);
// send signal, accept event, action and the time signal with its label; and off-page activity,
// history pseudostate, interrupting edge, container, expansion node and option loop. Most are
// rows of the catalogue's table; the classes below add what a row cannot say.
#pragma once

#include "catalogues/symbol_uml.h"

// --- Outline builders ---

// Two-path builders fill the outline into the first path and every drawn line into the second.
void MakeUMLComponentLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeUMLComponentPath(LGraphicsPath& outline, LGraphicsPath& line, const Vec2<float>& halfSize);
void MakeUMLPackageLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeUMLPackagePath(LGraphicsPath& outline, LGraphicsPath& line, const Vec2<float>& halfSize);
void MakeUMLNodeLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeUMLNodePath(LGraphicsPath& outline, LGraphicsPath& line, const Vec2<float>& halfSize);
void MakeUMLNoteLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeUMLNotePath(LGraphicsPath& outline, LGraphicsPath& line, const Vec2<float>& halfSize);
// The circle of radius w with its two diagonals.
void MakeUMLFlowEndPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeSendSignalPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeAcceptEventPath(LGraphicsPath& path, const Vec2<float>& halfSize);
// The box with corners of radius 0.2 min(w, h).
void MakeActionPath(LGraphicsPath& path, const Vec2<float>& halfSize);
// The hourglass: two triangles meeting at the centre.
void MakeUMLTimePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDUMLOffPageActivityPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDUMLHistoryPseudostatePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDUMLInterruptingEdgePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDUMLExpansionNodePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The frame and its name tab; the fill path holds the tab alone.
void KDUMLOptionLoopLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDUMLOptionLoopPathMake(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize);
// The palette's arrows into and out of a bar.
void MakeUMLIconJoinPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeUMLIconForkPath(LGraphicsPath& path, const Vec2<float>& halfSize);

// The depth of Send Signal's point and of Accept Event's notch.
float KDUMLSignalDepth(const Vec2<float>& halfSize);

// The most anchors a bar offers on its many-flow side, however wide it is.
constexpr unsigned kKDUMLBarMaxFlows = 1000;

// A row of the catalogue's table made by the factory KDSymbolUML<Stem>Factory; anchors is an
// array and its count.
#define KD_UML_PATH(name, w, h, anchors, outline, pair, iw, ih, icon, flags, textBox, Stem)                     \
    {name, w, h, anchors, outline, pair, iw, ih, icon, flags, textBox, KDFactoryNew<KDSymbolUML##Stem##Factory>}
// A row of a kind painted by the line-colour pass alone, from the pair builder line; its outline
// is what bounds and hit tests take.
#define KD_UML_LINE_PATH(name, w, h, anchors, outline, iw, ih, flags, line, Stem)                                \
    {name, w, h, anchors, outline, nullptr, iw, ih, nullptr, (flags) | kKDPathKindLineOnly, nullptr,                \
     KDFactoryNew<KDSymbolUML##Stem##Factory>, line}
// The first count anchors of an array, for a row.
#define KD_ANCHOR_FIRST(array, count) array, count

// --- Kinds of the table alone ---

KD_PATH_KIND(KDSymbolUMLComponent, kKDUMLCatalogue, kKDUMLKinds, 4);
KD_PATH_KIND(KDSymbolUMLPackage, kKDUMLCatalogue, kKDUMLKinds, 5);
KD_PATH_KIND(KDSymbolUMLNode, kKDUMLCatalogue, kKDUMLKinds, 6);
KD_PATH_KIND(KDSymbolUMLNote, kKDUMLCatalogue, kKDUMLKinds, 7);
KD_PATH_KIND(KDSymbolUMLUseCase, kKDUMLCatalogue, kKDUMLKinds, 8);
KD_PATH_KIND(KDSymbolUMLSendSignal, kKDUMLCatalogue, kKDUMLKinds, 10);
KD_PATH_KIND(KDSymbolUMLBranch, kKDUMLCatalogue, kKDUMLKinds, 17);
KD_PATH_KIND(KDSymbolUMLAction, kKDUMLCatalogue, kKDUMLKinds, 18);
KD_PATH_KIND(KDSymbolUMLHistoryPseudostate, kKDUMLCatalogue, kKDUMLKinds, 29);
KD_PATH_KIND(KDSymbolUMLExpansionNode, kKDUMLCatalogue, kKDUMLKinds, 32);

// --- Start, End and Flow End: their text is not edited in place ---

template <unsigned Index>
class KDSymbolUMLFixedTextNode final : public KDPathKindNode<kKDUMLKinds, Index> {
public:
    explicit KDSymbolUMLFixedTextNode(KDSymbol* symbol) : KDPathKindNode<kKDUMLKinds, Index>(symbol) {}
    bool IsTextEditable() const override { return false; }
};

class KDSymbolUMLStart final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 12> {};
class KDSymbolUMLEnd final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 13> {};
class KDSymbolUMLFlowEnd final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 14> {};

// A disc of radius 0.4 in a ring of radius outer (none when 0), filled and stroked.
void KDUMLDiscIcon(LPaintContext& context, float width, float height, float outer);

class KDSymbolUMLStartFactory final
    : public KDPathKindFactory<KDSymbolUMLStart, KDSymbolUMLFixedTextNode<12>, kKDUMLCatalogue, kKDUMLKinds, 12> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDUMLDiscIcon(context, width, height, 0);
    }
};

class KDSymbolUMLEndFactory final
    : public KDPathKindFactory<KDSymbolUMLEnd, KDSymbolUMLFixedTextNode<13>, kKDUMLCatalogue, kKDUMLKinds, 13> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDUMLDiscIcon(context, width, height, 0.5f);
    }
};

class KDSymbolUMLFlowEndFactory final
    : public KDPathKindFactory<KDSymbolUMLFlowEnd, KDSymbolUMLFixedTextNode<14>, kKDUMLCatalogue, kKDUMLKinds, 14> {
};

// --- Join and Fork ---

// A bar whose many-flow side offers one anchor per 10 units of its width, rebuilt at every
// layout; an index past the list answers its last anchor.
class KDSymbolUMLJoinFork : public KDSymbol {
public:
    bool IsFillEditable() const override { return false; }
    Vec2<float> GetAnchorPosition(unsigned index) const override;
    uint32_t GetAnchorDirection(unsigned index) const override;

protected:
    // Join has its single flow at the bottom, Fork at the top.
    void LayoutBar(bool fork);
};

class KDSymbolUMLJoin final : public KDSymbolUMLJoinFork {
public:
    KDSymbolUMLJoin() { KDPathKindConstruct(kKDUMLKinds[15], *this); }
    KDSymbolFactory* GetFactory() const override { return KDSymbolLibrary::GetFactory(kKDUMLCatalogue, 15); }
    void ComputeLayout() override { LayoutBar(false); }
};

class KDSymbolUMLFork final : public KDSymbolUMLJoinFork {
public:
    KDSymbolUMLFork() { KDPathKindConstruct(kKDUMLKinds[16], *this); }
    KDSymbolFactory* GetFactory() const override { return KDSymbolLibrary::GetFactory(kKDUMLCatalogue, 16); }
    void ComputeLayout() override { LayoutBar(true); }
};

// Both bars are drawn from Join's row: the same rectangle in the line colour.
class KDSymbolUMLJoinForkNode final : public KDPathKindNode<kKDUMLKinds, 15> {
public:
    explicit KDSymbolUMLJoinForkNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
    bool IsTextEditable() const override { return false; }
};

// Arrows into and out of the bar.
void KDUMLBarIcon(LPaintContext& context, float width, float height, bool fork);

class KDSymbolUMLJoinFactory final
    : public KDPathKindFactory<KDSymbolUMLJoin, KDSymbolUMLJoinForkNode, kKDUMLCatalogue, kKDUMLKinds, 15> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDUMLBarIcon(context, width, height, false);
    }
};

class KDSymbolUMLForkFactory final
    : public KDPathKindFactory<KDSymbolUMLFork, KDSymbolUMLJoinForkNode, kKDUMLCatalogue, kKDUMLKinds, 16> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDUMLBarIcon(context, width, height, true);
    }
};

// --- Accept Event ---

// Seven anchors from the constructor; every layout sets eight, the last at the notch's apex.
class KDSymbolUMLAcceptEvent final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 11> {
public:
    void ComputeLayout() override;
};

KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolUMLAcceptEvent, kKDUMLCatalogue, kKDUMLKinds, 11);

// --- Time Signal ---

// An hourglass with its label centred under it; the label is its only child and keeps its own
// size.
class KDSymbolUMLTime final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 19> {
public:
    // The label of a new symbol.
    void Init();
    // The label from a nested stream.
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    void ComputeLayout() override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    // The label while it is one of the children (not after the user deleted it), else null.
    KDSymbolUMLChild* Label() const;

    KDSymbolUMLChild* pLabel = nullptr;  // not owned (a child, or kept by the command that deleted it)
};

class KDSymbolUMLTimeNode final : public KDPathKindNode<kKDUMLKinds, 19> {
public:
    explicit KDSymbolUMLTimeNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
    // With the label's box, unrotated.
    LBoundingBox2T<float> ComputeSceneBounds() override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
    bool IsTextEditable() const override { return false; }
};

class KDSymbolUMLTimeFactory final : public KDSymbolUMLCompositeFactory<KDSymbolUMLTime, KDSymbolUMLTimeNode, 19> {};

// --- Off Page Activity, Container and Option Loop: a default text that a file keeps removed ---

class KDSymbolUMLOffPageActivity final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 28> {
public:
    KDSymbolUMLOffPageActivity();
    bool HasDefaultText() const override { return true; }
};

class KDSymbolUMLContainer final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 31> {
public:
    KDSymbolUMLContainer();
    bool HasDefaultText() const override { return true; }
};

class KDSymbolUMLOptionLoop final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 33> {
public:
    KDSymbolUMLOptionLoop();
    bool HasDefaultText() const override { return true; }
};

KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolUMLOffPageActivity, kKDUMLCatalogue, kKDUMLKinds, 28);
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolUMLContainer, kKDUMLCatalogue, kKDUMLKinds, 31);

// Only the tab is filled, but the whole frame is hit, so its bounds take in the whole frame
// (the view looks for hits inside the bounds only).
class KDSymbolUMLOptionLoopNode final : public KDPathKindNode<kKDUMLKinds, 33> {
public:
    explicit KDSymbolUMLOptionLoopNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
};

class KDSymbolUMLOptionLoopFactory final
    : public KDPathKindFactory<KDSymbolUMLOptionLoop, KDSymbolUMLOptionLoopNode, kKDUMLCatalogue, kKDUMLKinds, 33> {
};

// --- Interrupting Edge ---

class KDSymbolUMLInterruptingEdge final : public KDPathKindSymbol<kKDUMLCatalogue, kKDUMLKinds, 30> {};

// Hit as the plain figure is (its row says so); its bounds are the plain figure's, grown where
// the arrowhead's mitred corners pass them.
class KDSymbolUMLInterruptingEdgeNode final : public KDPathKindNode<kKDUMLKinds, 30> {
public:
    explicit KDSymbolUMLInterruptingEdgeNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
};

class KDSymbolUMLInterruptingEdgeFactory final
    : public KDPathKindFactory<KDSymbolUMLInterruptingEdge, KDSymbolUMLInterruptingEdgeNode, kKDUMLCatalogue,
                               kKDUMLKinds, 30> {};

// --- Text boxes and anchor sets of the rows ---

LBoundingBox2T<float> KDUMLComponentTextBox(const Vec2<float>& halfSize);
LBoundingBox2T<float> KDUMLPackageTextBox(const Vec2<float>& halfSize);
// Never narrower than nothing: a right edge left of the left one is laid on it.
LBoundingBox2T<float> KDUMLNoteTextBox(const Vec2<float>& halfSize);
// Narrowed by the point or the notch.
LBoundingBox2T<float> KDUMLSignalTextBox(const Vec2<float>& halfSize);
// Start's and End's outline: the circle of radius w.
void KDUMLStartPath(LGraphicsPath& path, const Vec2<float>& halfSize);
// What the line colour paints: Start's disc; End's inner disc and its ring; a bar.
void KDUMLStartLine(LGraphicsPath& solidPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
void KDUMLEndLine(LGraphicsPath& solidPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
void KDUMLBarLine(LGraphicsPath& solidPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
// The circle, then the circle with its cross.
void KDUMLFlowEndPath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);

extern const KDAnchor kKDUMLComponentAnchors[11];
extern const KDAnchor kKDUMLPackageAnchors[15];
extern const KDAnchor kKDUMLNoteAnchors[8];
extern const KDAnchor kKDUMLBranchAnchors[4];
extern const KDAnchor kKDUMLSendSignalAnchors[8];
extern const KDAnchor kKDUMLAcceptEventAnchors[7];
extern const KDAnchor kKDUMLJoinAnchors[3];
extern const KDAnchor kKDUMLForkAnchors[3];
extern const KDAnchor kKDUMLTimeAnchors[3];
extern const KDAnchor kKDUMLCentreAnchor[1];

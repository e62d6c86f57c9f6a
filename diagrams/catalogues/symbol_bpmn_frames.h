// The Business Processes gateways and the two event frames: the diamond (KDSymbolBPMNGateway)
// and the circle (KDSymbolBPMNEvent). A framed kind is data: a builder filling numbered paths
// and a recipe of drawing steps for the canvas and for the palette icon.
#pragma once

#include "catalogues/symbol_bpmn.h"
#include "llib/gui/graphicspath.h"
#include "node.h"

// --- Gateways (local frame, centre at the origin, y down; w and h the half-size) ---

void KDExclusivePathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize);
void KDParallelPathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize);
void KDInclusivePathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize);
void KDComplexPathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize);
void KDEventBasedPathMake(LGraphicsPath& outline, LGraphicsPath& polygon, LGraphicsPath& rings,
                          const Vec2<float>& halfSize);
void KDExclusiveEventBasedPathMake(LGraphicsPath& outline, LGraphicsPath& polygon, LGraphicsPath& rings,
                                   const Vec2<float>& halfSize);
void KDParallelEventBasedPathMake(LGraphicsPath& outline, LGraphicsPath& polygon, LGraphicsPath& rings,
                                  const Vec2<float>& halfSize);
void KDExclusiveLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDParallelLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDInclusiveLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDComplexLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDEventBasedLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDExclusiveEventBasedLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDParallelEventBasedLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The plus outline from the top of its upright bar: bar half-widths a (upright) and b
// (crossbar), reaches v (up and down) and hr (to the sides).
void KDBPMNPlus(LGraphicsPath& path, float a, float b, float v, float hr);
// The pentagon from its apex (0, -top), down the left side to (-sideX, sideY) and (-baseX,
// baseY), across and up the right side; closed.
void KDBPMNPentagon(LGraphicsPath& path, float top, float sideX, float sideY, float baseX, float baseY);

// --- The frames ---

// The diamond (0, -h), (w, 0), (0, h), (-w, 0), closed.
void KDGatewayPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The event ring (0.3w, 0.54h) and the outer ring (0.35w, 0.63h) of the diamond, closed.
void KDGatewayEventRing(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDGatewayOuterRing(LGraphicsPath& path, const Vec2<float>& halfSize);

void KDGeneralStartGatewayPathMake(LGraphicsPath& event, LGraphicsPath& frame, const Vec2<float>& halfSize);
void KDGeneralIntermediateGatewayPathMake(LGraphicsPath& event, LGraphicsPath& frame, const Vec2<float>& halfSize);
void KDGeneralEndGatewayPathMake(LGraphicsPath& event, LGraphicsPath& frame, const Vec2<float>& halfSize);
void KDTerminateGatewayPathMake(LGraphicsPath& ring, LGraphicsPath& disc, LGraphicsPath& frame,
                                const Vec2<float>& halfSize);

// The diamond frame's base: 18 x 10, the diamond's nine anchors, the BPMN gradient as default fill.
class KDSymbolBPMNGateway : public KDSymbol {
public:
    KDSymbolBPMNGateway();
    void SetDefaultFill() override;
};

// The circle frame's base: 12 x 12, four side anchors, width and height kept equal.
class KDSymbolBPMNEvent : public KDSymbol {
public:
    KDSymbolBPMNEvent();
    bool IsDimensionLocked() const override { return true; }
};

// --- Recipes ---

constexpr unsigned kKDBPMNFramePathCount = 5;
struct KDBPMNFramePaths {
    LGraphicsPath p[kKDBPMNFramePathCount];
};
using KDBPMNFrameBuild = void (*)(KDBPMNFramePaths& paths, const Vec2<float>& halfSize);

// Paths built from a half-size alone (an array p of them), kept by a node until it changes.
template <class Paths>
struct KDBPMNKeptPaths {
    // The paths for the half-size, built by build(paths, halfSize) only when it changed.
    template <class Build>
    const Paths& For(const Vec2<float>& halfSize, Build build)
    {
        if (built && size.x == halfSize.x && size.y == halfSize.y) return paths;
        for (LGraphicsPath& path : paths.p) path = LGraphicsPath();
        build(paths, halfSize);
        size = halfSize;
        built = true;
        return paths;
    }

    Paths paths;
    Vec2<float> size;
    bool built = false;
};
using KDBPMNFrameKept = KDBPMNKeptPaths<KDBPMNFramePaths>;

// How Paint draws a path.
enum KDBPMNDraw : unsigned char {
    kKDBPMNDrawNone,
    kKDBPMNDrawSymbol,        // KDDrawPathSymbol, path a as fill and stroke path
    kKDBPMNDrawPair,          // KDDrawPathSymbol, path a filled and path b stroked
    kKDBPMNDrawFillOnly,      // KDDrawPathSymbol, path a filled, no stroke path
    kKDBPMNDrawStrokeColour,  // KDDrawPathSymbolStroke, path a as both
    kKDBPMNDrawBlack,         // opaque black at width, solid, whatever the symbol's style
    kKDBPMNDrawDashed,        // the same with dash type 1
    kKDBPMNDrawWhite,         // filled opaque white
    kKDBPMNDrawBlackFill,     // filled opaque black
};

// How DrawIcon draws a path (in icon units, mapped onto the cell).
enum KDBPMNIconDraw : unsigned char {
    kKDBPMNIconNone,
    kKDBPMNIconFrame,      // outlined (a) and filled (b) in the palette colour
    kKDBPMNIconOutline,    // outlined in the palette colour, dashed if asked
    kKDBPMNIconSolid,      // a outlined and filled in the palette colour
    kKDBPMNIconBlack,      // outlined opaque black at width, dashed if asked
    kKDBPMNIconBlackFill,  // filled opaque black
    kKDBPMNIconWhiteFill,  // filled opaque white, then black again on the dark theme
};

struct KDBPMNDrawStep {
    KDBPMNDraw op;
    unsigned char a, b;
    float width;
};

struct KDBPMNIconStep {
    KDBPMNIconDraw op;
    unsigned char a, b;
    float width;
    bool dashed;
};

constexpr unsigned kKDBPMNFrameStepCount = 6;
struct KDBPMNFrameSteps {
    KDBPMNDrawStep s[kKDBPMNFrameStepCount];
};
struct KDBPMNIconSteps {
    KDBPMNIconStep s[kKDBPMNFrameStepCount];
};

struct KDBPMNFrameRecipe {
    KDBPMNFrameBuild build;
    unsigned char fill, stroke;  // the paths that bound and hit; the same one: the one-path form
    const KDBPMNFrameSteps* paint;
    const KDBPMNIconSteps* icon;
    KDBPMNFrameBuild iconBuild = nullptr;  // null: the icon is built as the canvas is
};

// Steps of the tables: a drawing of path a, a line of a width, an icon step.
#define KD_BPMN_DRAW(op, a) {kKDBPMNDraw##op, a, 0, 0}
#define KD_BPMN_LINE(op, a, width) {kKDBPMNDraw##op, a, 0, width}
#define KD_BPMN_ICON(op, a, width, dashed) {kKDBPMNIcon##op, a, 0, width, dashed}
// The outline-and-fill icon: path a outlined, path b filled.
#define KD_BPMN_ICON_PAIR(a, b) {kKDBPMNIconFrame, a, b, 0, false}

// Variant recipes. Diamond paths: 0 frame, 1 event ring, 2 outer ring, 3 marker. Circle paths:
// 0 inner circle, 1 outer circle, 2 marker.
enum : unsigned char { kKDBPMNFrame = 0, kKDBPMNEventRing = 1, kKDBPMNOuterRing = 2, kKDBPMNMarker = 3 };
enum : unsigned char { kKDBPMNInner = 0, kKDBPMNOuter = 1, kKDBPMNCircleMarker = 2 };

extern const KDBPMNFrameSteps kKDBPMNDiamondStandardPaint, kKDBPMNDiamondNonInterruptingPaint,
    kKDBPMNDiamondCatchingPaint, kKDBPMNDiamondBoundaryNonInterruptingPaint, kKDBPMNDiamondThrowingPaint,
    kKDBPMNDiamondEndPaint, kKDBPMNDiamondStartPaint;
extern const KDBPMNIconSteps kKDBPMNDiamondStandardIcon, kKDBPMNDiamondNonInterruptingIcon,
    kKDBPMNDiamondCatchingIcon, kKDBPMNDiamondBoundaryNonInterruptingIcon, kKDBPMNDiamondThrowingIcon,
    kKDBPMNDiamondStartIcon;
// The End icons: the event ring or the outer ring 2 wide, the marker filled.
extern const KDBPMNIconSteps kKDBPMNDiamondEndIcon, kKDBPMNDiamondEndOuterIcon;
extern const KDBPMNFrameSteps kKDBPMNCircleStandardPaint, kKDBPMNCircleNonInterruptingPaint,
    kKDBPMNCircleCatchingPaint, kKDBPMNCircleBoundaryNonInterruptingPaint, kKDBPMNCircleThrowingPaint,
    kKDBPMNCircleEndPaint;
extern const KDBPMNIconSteps kKDBPMNCircleStandardIcon, kKDBPMNCircleNonInterruptingIcon,
    kKDBPMNCircleCatchingIcon, kKDBPMNCircleBoundaryNonInterruptingIcon, kKDBPMNCircleThrowingIcon,
    kKDBPMNCircleEndIcon, kKDBPMNCircleStartIcon;

// --- What every framed kind does the same way ---

LBoundingBox2T<float> KDBPMNFrameBounds(const KDBPMNFrameRecipe& recipe, const KDFigureNode& node);
bool KDBPMNFrameHit(const KDBPMNFrameRecipe& recipe, const KDFigureNode& node, const Vec2<float>& point,
                    const Mat2<float>& view, KDBPMNFrameKept& kept);
void KDBPMNFramePaint(const KDBPMNFrameRecipe& recipe, const KDFigureNode& node, KDPainter& painter,
                      const Mat2<float>& view, KDBPMNFrameKept& kept);
void KDBPMNFrameIcon(const KDBPMNFrameRecipe& recipe, const Vec2<float>& iconHalfSize, LPaintContext& context,
                     float width, float height);

// The scene node of a framed kind: its recipe bounds, hits and paints it.
class KDBPMNFrameNode : public KDFigureNode {
public:
    KDBPMNFrameNode(KDSymbol* symbol, const KDBPMNFrameRecipe& recipe) : KDFigureNode(symbol), rRecipe(recipe) {}

    LBoundingBox2T<float> ComputeSceneBounds() override { return KDBPMNFrameBounds(rRecipe, *this); }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        KDBPMNFramePaint(rRecipe, *this, painter, view, kept);
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        return KDBPMNFrameHit(rRecipe, *this, point, view, kept);
    }

    const KDBPMNFrameRecipe& rRecipe;

private:
    KDBPMNFrameKept kept;
};

class KDSymbolBPMNGatewayNode : public KDBPMNFrameNode {
public:
    using KDBPMNFrameNode::KDBPMNFrameNode;
};

class KDSymbolBPMNEventNode : public KDBPMNFrameNode {
public:
    using KDBPMNFrameNode::KDBPMNFrameNode;
};

// The symbol, node and factory of row Index, on a frame's base classes.
template <unsigned Index, class Base>
class KDBPMNFramedSymbol : public Base {
public:
    KDSymbolFactory* GetFactory() const override { return KDSymbolLibrary::GetFactory(10, Index); }
};

template <unsigned Index, class BaseNode, const KDBPMNFrameRecipe& Recipe>
class KDBPMNFramedNode : public BaseNode {
public:
    explicit KDBPMNFramedNode(KDSymbol* symbol) : BaseNode(symbol, Recipe) {}
};

template <class Symbol, class Node, unsigned Index, const KDBPMNFrameRecipe& Recipe>
class KDBPMNFramedFactory : public KDSymbolFactory {
public:
    const char* GetName() const override { return kKDBPMNKinds[Index].kind.name; }
    unsigned GetCatalogueIndex() const override { return 10; }
    unsigned GetIndexInCatalogue() const override { return Index; }
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        const KDPathKind& k = kKDBPMNKinds[Index].kind;
        KDBPMNFrameIcon(Recipe, Vec2<float>(k.iconW, k.iconH), context, width, height);
    }
    KDSymbol* CreateSymbol() override { return new Symbol; }
    KDNode* CreateNode(KDSymbol* symbol) override { return symbol ? new Node(symbol) : nullptr; }
};

// Declares the trio KDSymbolBPMN<Stem>, ...Node, ...Factory of row Index on the frame Base
// (symbol base) and BaseNode, drawn by Recipe, and defines its registry maker.
#define KD_BPMN_FRAMED_TRIO(Stem, Index, Base, BaseNode, Recipe)                                              \
    class KDSymbolBPMN##Stem final : public KDBPMNFramedSymbol<Index, Base> {};                                \
    class KDSymbolBPMN##Stem##Node final : public KDBPMNFramedNode<Index, BaseNode, Recipe> {                  \
    public:                                                                                                    \
        using KDBPMNFramedNode<Index, BaseNode, Recipe>::KDBPMNFramedNode;                                     \
    };                                                                                                         \
    class KDSymbolBPMN##Stem##Factory final                                                                    \
        : public KDBPMNFramedFactory<KDSymbolBPMN##Stem, KDSymbolBPMN##Stem##Node, Index, Recipe> {};          \
    KDSymbolFactory* KDNewSymbolBPMN##Stem##Factory() { return new KDSymbolBPMN##Stem##Factory; }

#define KD_BPMN_DIAMOND_TRIO(Stem, Index, Recipe) \
    KD_BPMN_FRAMED_TRIO(Stem, Index, KDSymbolBPMNGateway, KDSymbolBPMNGatewayNode, Recipe)
#define KD_BPMN_CIRCLE_TRIO(Stem, Index, Recipe) \
    KD_BPMN_FRAMED_TRIO(Stem, Index, KDSymbolBPMNEvent, KDSymbolBPMNEventNode, Recipe)

// The registry makers of the kinds built on these recipes.
#define KD_BPMN_DECLARE_MAKER(Stem) KDSymbolFactory* KDNewSymbolBPMN##Stem##Factory();
KD_BPMN_DECLARE_MAKER(Exclusive)
KD_BPMN_DECLARE_MAKER(EventBased)
KD_BPMN_DECLARE_MAKER(Parallel)
KD_BPMN_DECLARE_MAKER(Inclusive)
KD_BPMN_DECLARE_MAKER(ExclusiveEventBased)
KD_BPMN_DECLARE_MAKER(Complex)
KD_BPMN_DECLARE_MAKER(ParallelEventBased)
KD_BPMN_DECLARE_MAKER(GeneralStartGateway)
KD_BPMN_DECLARE_MAKER(GeneralIntermediateGateway)
KD_BPMN_DECLARE_MAKER(GeneralEndGateway)
KD_BPMN_DECLARE_MAKER(TerminateGateway)

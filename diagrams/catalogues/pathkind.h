// Path-drawn symbol kinds: a kind is one row of its catalogue's table (name, default half-size,
// anchors, outline builders, overrides, icon), and its symbol, node and factory classes are thin
// templates that read that row. A kind stores nothing of its own: its node keeps the paths it
// built from the current half-size until the half-size changes, and icons build theirs afresh.
#pragma once

#include "llib/gui/geometry.h"
#include "node.h"
#include "symbol.h"
#include "symbollib.h"

class KDBrush;
class LGraphicsPath;
class LPaintContext;

// Appends an outline computed from the half-size alone.
using KDPathBuilder = void (*)(LGraphicsPath& path, const Vec2<float>& halfSize);
// Fills a fill path (the area) and a stroke path (every line drawn) from the half-size.
using KDPathPairBuilder = void (*)(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
using KDTextBoxOf = LBoundingBox2T<float> (*)(const Vec2<float>& halfSize);
// Fills a black part (painted opaque black whatever the symbol's styles), a body (the area the
// fill takes) and an outline (every line stroked) from the half-size.
using KDPathTripleBuilder = void (*)(LGraphicsPath& black, LGraphicsPath& body, LGraphicsPath& outline,
                                     const Vec2<float>& halfSize);

enum : unsigned {
    kKDPathKindDimensionLocked = 1,   // handles scale both axes by one factor
    kKDPathKindFillNotEditable = 2,   // the properties dialog offers no fill page
    kKDPathKindStrokeOnly = 4,        // painted without its fill, whatever brush it carries
    kKDPathKindCentroidAnchor = 8,    // anchor 0 is the centroid of anchors 1 to 3, read back
    kKDPathKindNoAutoAnchor = 16,     // an edit leaves the anchors where they are
    kKDPathKindBaseHit = 32,          // clicks test the half-size box, not the outline
    kKDPathKindLineOnly = 64,         // painted by its passes alone (the line-colour pass among them)
    kKDPathKindSolidIcon = 128,       // the icon's outline is also filled
    kKDPathKindLineHit = 256,         // clicks test the outline's line only, never its inside
    kKDPathKindBaseBounds = 512,      // bounds: the half-size box's (as a plain figure's) with the ink
};

// A painting pass after the row's own paths: a fill path and a stroke path (either may stay
// empty), painted with the symbol's fill and line, or in the line colour (the fill path filled
// with the line's brush).
struct KDPathPass {
    KDPathPairBuilder build;
    bool lineColour;
};

struct KDPathKind {
    const char* name;  // display name
    float w, h;        // default half-size
    const KDAnchor* anchors;
    unsigned anchorCount;
    KDPathBuilder outline;    // the outline; for a kind with a pair builder, unused
    KDPathPairBuilder pair;   // null unless fill and stroke paths differ
    float iconW, iconH;       // the icon's half-size in icon units (-1 ... +1)
    KDPathBuilder icon;       // null: the outline builder at the icon's half-size
    unsigned flags;           // kKDPathKind... bits
    KDTextBoxOf textBox;      // null: the figure's own text box
    KDSymbolFactory* (*make)();  // the registry owns the result
    // Parts in the line colour, painted after the rest: a path filled and a path stroked (either
    // may stay empty); null for none.
    KDPathPairBuilder line = nullptr;
    KDConnectionMethod connectionMethod = kKDConnectionNone;
    int evenSpacingExempt = 0;
    unsigned handleMask = 0;  // the edit operation's handles; 0 for all
    // Passes painted in order after the row's own paths and before the line-colour pass; all
    // count in the bounds, none in the hit test. The label is painted by the last pass alone.
    const KDPathPass* passes = nullptr;
    unsigned passCount = 0;
    // A kind with parts in black (arrowheads): the builder of its black part, body and outline,
    // which stand in for the row's outline and pair builders. The body takes the fill, the
    // outline the line; the black part is filled last, under the symbol's transform, counts in
    // the bounds whatever the styles and, unless the box is hit, is what a click inside hits (the
    // body is not). Its icon strokes the outline and fills the black part. Null for none.
    KDPathTripleBuilder black = nullptr;
};

// The row with a black part (a field past the ones rows spell out).
constexpr KDPathKind KDPathKindWithBlack(KDPathKind kind, KDPathTripleBuilder black)
{
    kind.black = black;
    return kind;
}

// An anchor array and its count, for a row.
#define KD_ANCHOR_LIST(array) array, unsigned(sizeof array / sizeof array[0])
// A pass array and its count, for a row.
#define KD_PASS_LIST(array) array, unsigned(sizeof array / sizeof array[0])
// The row of a kind not built yet: its name alone, no maker, so the registry keeps its
// placeholder.
#define KD_PATH_KIND_LATER(name) {name, 0, 0, nullptr, 0, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, nullptr}

template <class T>
KDSymbolFactory* KDFactoryNew()
{
    return new T;
}

// The factory of row index of a table of count rows; null past its end.
KDSymbolFactory* KDMakePathKindFactory(const KDPathKind* table, unsigned count, unsigned index);

// --- Shared anchor sets (the box's corners and middles are kKDAnchorSet8, with the centre
// first kKDAnchorSet9) ---

// The middles of the top, bottom, left and right sides.
extern const KDAnchor kKDPathKindSideAnchors[4];
// The centre, then the side middles.
extern const KDAnchor kKDPathKindCentreAnchors[5];

// --- Shared builders ---

// AddRectangle(-w, -h, 2w, 2h).
void KDRectanglePath(LGraphicsPath& path, const Vec2<float>& halfSize);
// The box with corners of radius factor * min(w, h), from the top edge clockwise, closed.
void KDRoundedRectanglePath(LGraphicsPath& path, const Vec2<float>& halfSize, float radiusFactor);
// A circle as a figure of its own, one arc from 0 degrees clockwise, closed.
void KDCirclePath(LGraphicsPath& path, float cx, float cy, float r);
// The ellipse filling the box, one arc from 0 degrees clockwise, closed.
void KDEllipsePath(LGraphicsPath& path, const Vec2<float>& halfSize);
// The ellipse filling the box as four cubic Beziers from its top point (a quarter of the work of
// an arc of 360 degrees).
void KDQuarterEllipsePath(LGraphicsPath& path, const Vec2<float>& halfSize);
// The quarter of the ellipse centred at (cx, cy) with radii (rx, ry) from the axis angle
// quadrant * 90 degrees, sweeping 90 degrees clockwise on screen, joined to an open figure by a
// line, from fixed directions and control lengths, so that it costs no trigonometry: one Bezier,
// or with halves two of 45 degrees each (as the path's own arcs split them), whose control points,
// which bounds count, stay closer to a quarter that spans a whole symbol.
void KDQuarterArcPath(LGraphicsPath& path, float cx, float cy, float rx, float ry, unsigned quadrant,
                      bool halves = false);
// The closed box of the half-size with corners of quarter circles of radius r, from the top
// edge clockwise, of quarter arcs.
void KDRoundedBoxPath(LGraphicsPath& path, const Vec2<float>& halfSize, float r);
// The unit vectors u0, then u(k+1) = u(k) turned by (c, s), each step in single precision.
void KDPolygonUnitVertices(Vec2<float> u0, float c, float s, unsigned count, Vec2<float>* out);

// --- Defaults a few kinds install ---

// A solid stroke of the width and colour (dash, cap and join 0), replacing the symbol's stroke.
void KDInstallSolidStroke(KDSymbol& symbol, float width, const LGuiColorAlpha& colour);
// The linear gradient from the top edge (193, 234, 255) to the bottom edge (65, 120, 230), its
// stops sorted; new, owned by the caller.
KDBrush* KDTopDownGradient();
// That gradient, replacing the symbol's fill and marking it changed.
void KDInstallTopDownGradient(KDSymbol& symbol);

// --- What every kind does the same way ---

void KDPathKindConstruct(const KDPathKind& kind, KDSymbol& symbol);
LBoundingBox2T<float> KDPathKindTextBox(const KDPathKind& kind, const KDSymbol& symbol);
// The area a click inside hits, as the symbol's outline; the half-size box for a kind hit there
// or on its lines alone.
void KDPathKindOutline(const KDPathKind& kind, const KDSymbol& symbol, LGraphicsPath& path);
LBoundingBox2T<float> KDPathKindBounds(const KDPathKind& kind, const KDFigureNode& node);
void KDPathKindPaint(const KDPathKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view);
bool KDPathKindHit(const KDPathKind& kind, KDFigureNode& node, const Vec2<float>& point, const Mat2<float>& view);
KDOperation* KDPathKindEditOperation(const KDPathKind& kind, KDFigureNode& node);
void KDPathKindIcon(const KDPathKind& kind, LPaintContext& context, float width, float height);
// Makes "Arial" at 9 points times the main window's backing scale the context's font: the size
// of the palette's icon labels.
void KDSetIconLabelFont(LPaintContext& context);
// The paths of the kind at a half-size: fill path and stroke path, null where none is used. The
// hit test's fill path stands in fill (it is the fill path even for a stroke-only kind).
struct KDPathKindPaths {
    LGraphicsPath* fill = nullptr;    // what paint fills; null for a stroke-only kind
    LGraphicsPath* hit = nullptr;     // what the hit test takes as the fill path; null for a line-hit kind
    LGraphicsPath* stroke = nullptr;  // what paint strokes
    LGraphicsPath* black = nullptr;   // what paint fills black last; null for a kind without
};
// Builds into the two given paths and tells which of them serve which use; a black part is left
// out.
KDPathKindPaths KDBuildPathKind(const KDPathKind& kind, const Vec2<float>& halfSize, LGraphicsPath& first,
                                LGraphicsPath& second);
// The same with a kind's black part built into third: body into first, outline into second.
KDPathKindPaths KDBuildPathKind(const KDPathKind& kind, const Vec2<float>& halfSize, LGraphicsPath& first,
                                LGraphicsPath& second, LGraphicsPath& third);

// The paths a node of a kind built last, kept for its next bounds, paint and hit test: every
// builder of a row reads the half-size alone, so they are built again only when it changes.
class KDPathKindCache;
class KDPathKindKeep {
public:
    KDPathKindKeep() = default;
    ~KDPathKindKeep();
    KDPathKindKeep(const KDPathKindKeep&) = delete;
    KDPathKindKeep& operator=(const KDPathKindKeep&) = delete;

    KDPathKindCache* cache = nullptr;  // owned, made at the first use
};

// The same with the node's kept paths (null: built for the one call).
LBoundingBox2T<float> KDPathKindBounds(const KDPathKind& kind, const KDFigureNode& node, KDPathKindKeep* keep);
void KDPathKindPaint(const KDPathKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view,
                     KDPathKindKeep* keep);
bool KDPathKindHit(const KDPathKind& kind, KDFigureNode& node, const Vec2<float>& point, const Mat2<float>& view,
                   KDPathKindKeep* keep);

// --- The thin trio ---

template <unsigned Catalogue, const KDPathKind* Table, unsigned Index>
class KDPathKindSymbol : public KDSymbol {
public:
    KDPathKindSymbol() { KDPathKindConstruct(Table[Index], *this); }

    KDSymbolFactory* GetFactory() const override { return KDSymbolLibrary::GetFactory(Catalogue, Index); }
    LBoundingBox2T<float> GetTextBox() const override { return KDPathKindTextBox(Table[Index], *this); }
    bool IsDimensionLocked() const override { return (Table[Index].flags & kKDPathKindDimensionLocked) != 0; }
    bool IsFillEditable() const override { return (Table[Index].flags & kKDPathKindFillNotEditable) == 0; }
    bool IsAutoAnchorEnabled() override { return (Table[Index].flags & kKDPathKindNoAutoAnchor) == 0; }
    void GetOutline(LGraphicsPath& path) const override { KDPathKindOutline(Table[Index], *this, path); }
};

template <const KDPathKind* Table, unsigned Index>
class KDPathKindNode : public KDFigureNode {
public:
    explicit KDPathKindNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override { return KDPathKindBounds(Table[Index], *this, &keep); }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        KDPathKindPaint(Table[Index], *this, painter, view, &keep);
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        return KDPathKindHit(Table[Index], *this, point, view, &keep);
    }
    KDOperation* CreateEditOperation() override { return KDPathKindEditOperation(Table[Index], *this); }

private:
    KDPathKindKeep keep;
};

template <class Symbol, class Node, unsigned Catalogue, const KDPathKind* Table, unsigned Index>
class KDPathKindFactory : public KDSymbolFactory {
public:
    const char* GetName() const override { return Table[Index].name; }
    unsigned GetCatalogueIndex() const override { return Catalogue; }
    unsigned GetIndexInCatalogue() const override { return Index; }
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDPathKindIcon(Table[Index], context, width, height);
    }
    KDSymbol* CreateSymbol() override { return new Symbol; }
    KDNode* CreateNode(KDSymbol* symbol) override { return symbol ? new Node(symbol) : nullptr; }
};

// The factory of a composite kind: its children are built right after the constructor (Init), or
// read with it (Init(reader)).
template <class Symbol, class Node, unsigned Catalogue, const KDPathKind* Table, unsigned Index>
class KDPathKindCompositeFactory : public KDPathKindFactory<Symbol, Node, Catalogue, Table, Index> {
public:
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override
    {
        Symbol* s = new Symbol;
        s->Init();
        return s;
    }

protected:
    KDSymbol* CreateSymbolFromStream(LSDFReader<LInputStreamBuffer>& reader) override
    {
        Symbol* s = new Symbol;
        s->Init(reader);
        return s;
    }
};

// Declares the symbol class Name, its node Name##Node and its factory Name##Factory for row Index
// of Table, a kind of catalogue Catalogue.
#define KD_PATH_KIND(Name, Catalogue, Table, Index)                                                            \
    class Name final : public KDPathKindSymbol<Catalogue, Table, Index> {};                                    \
    KD_PATH_KIND_NODE_AND_FACTORY(Name, Catalogue, Table, Index)

// The node and factory of a symbol class Name written out by hand (a kind with overrides of its
// own).
#define KD_PATH_KIND_NODE_AND_FACTORY(Name, Catalogue, Table, Index)                                           \
    class Name##Node final : public KDPathKindNode<Table, Index> {                                             \
    public:                                                                                                    \
        explicit Name##Node(KDSymbol* symbol) : KDPathKindNode<Table, Index>(symbol) {}                       \
    };                                                                                                         \
    class Name##Factory final : public KDPathKindFactory<Name, Name##Node, Catalogue, Table, Index> {}

#include "catalogues/symbol_ladder.h"

#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"

namespace {

using P = LPointTemplate<float>;

// A line ending its figure without closing it, so that the next line starts one of its own.
void Separate(LGraphicsPath& path, float x1, float y1, float x2, float y2)
{
    path.AddLine(x1, y1, x2, y2);
    path.figureOpen = 0;
}

// From each edge in to the element on the centre line. The right lead is drawn inward and closed:
// a figure of two points, so closing it adds nothing visible.
void Leads(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x;
    Separate(path, -w, 0, -0.4f * w, 0);
    path.AddLine(w, 0, 0.4f * w, 0);
    path.CloseFigure();
}

// The right bracket, about (0.05 w, 0) from 65 degrees back through its rightmost point to -50,
// where the right lead ends; then the left one, about (-0.05 w, 0.0125 h) from 112 degrees
// through its leftmost point to 232.
void Brackets(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddArc(-0.3f * w, -0.45f * h, 0.7f * w, 0.9f * h, 65, -115);
    path.figureOpen = 0;
    path.AddArc(-0.4f * w, -0.425f * h, 0.7f * w, 0.875f * h, 112, 120);
}

}  // namespace

// --- Builders ---

void KDLadderContactPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -w, 0, -0.4f * w, 0);
    Separate(path, -0.4f * w, -0.4f * h, -0.4f * w, 0.4f * h);
    Separate(path, 0.4f * w, -0.4f * h, 0.4f * w, 0.4f * h);
    path.AddLine(w, 0, 0.4f * w, 0);
    path.CloseFigure();
}

void KDLadderContactNPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The left plate downward, the diagonal from its foot up to the right plate's top, the right
    // plate downward.
    const P plates[] = {{-0.4f * w, -0.4f * h}, {-0.4f * w, 0.4f * h}, {0.4f * w, -0.4f * h}, {0.4f * w, 0.4f * h}};
    path.AddLines(plates, 4);
    path.figureOpen = 0;
    Leads(path, halfSize);
}

void KDLadderOutputN2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddCircle(0, 0, 0.4f * w);
    // Beyond the circle at both ends at the default size.
    Separate(path, -0.3f * w, 0.5f * h, 0.4f * w, -0.4f * h);
    Leads(path, halfSize);
}

void KDLadderOutput2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddCircle(0, 0, 0.4f * halfSize.x);
    path.figureOpen = 0;
    Leads(path, halfSize);
}

void KDLadderOutputLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    Leads(path, halfSize);
}

void KDLadderOutputNLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -0.245f * w, 0.4f * h, 0.3f * w, -0.3f * h);
    Leads(path, halfSize);
}

void KDLadderOutputPathMake(LGraphicsPath& arcs, LGraphicsPath& lines, const Vec2<float>& halfSize)
{
    KDLadderOutputLinePathMake(lines, halfSize);
    Brackets(arcs, halfSize);
}

void KDLadderOutputNPathMake(LGraphicsPath& arcs, LGraphicsPath& lines, const Vec2<float>& halfSize)
{
    KDLadderOutputNLinePathMake(lines, halfSize);
    Brackets(arcs, halfSize);
}

// --- The line-colour pass of the bracket outputs ---
// The lines the first pass paints filled again in the line colour (they enclose no area), the
// brackets stroked.

namespace {

template <void (*Make)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
void BracketLine(LGraphicsPath& solid, LGraphicsPath& stroked, const Vec2<float>& halfSize)
{
    Make(stroked, solid, halfSize);
}

}  // namespace

// --- The kinds ---

// A bracket output's icon: the brackets, then the lines, each as an outline; the others their
// outline.
static void KDLadderIcon(const KDPathKind& kind, LPaintContext& context, float width, float height)
{
    if (!kind.line) {
        KDPathKindIcon(kind, context, width, height);
        return;
    }
    const Vec2<float> size(kind.iconW, kind.iconH);
    LGraphicsPath solid, stroked, lines;
    kind.line(solid, stroked, size);
    kind.outline(lines, size);
    KDDrawPathSymbolIcon(context, width, height, &stroked, LLineStyle());
    KDDrawPathSymbolIcon(context, width, height, &lines, LLineStyle());
}

// Clicks take the whole half-size box, between the plates too, whether or not there is a fill.
static const KDPathKind kKDLadderBox = {
    nullptr, 10, 8, nullptr, 0, KDRectanglePath, nullptr, 0, 0, nullptr, 0, nullptr, nullptr};

template <const KDPathKind* Table, unsigned Index>
class KDLadderNode : public KDPathKindNode<Table, Index> {
public:
    explicit KDLadderNode(KDSymbol* symbol) : KDPathKindNode<Table, Index>(symbol) {}

    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        return KDPathKindHit(kKDLadderBox, *this, point, view);
    }
};

template <class Symbol, class Node, const KDPathKind* Table, unsigned Index>
class KDLadderFactory : public KDPathKindFactory<Symbol, Node, 13, Table, Index> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDLadderIcon(Table[Index], context, width, height);
    }
};

extern const KDPathKind kKDLadderKinds[6];

// The symbol Name, its node Name##Node and its factory Name##Factory, of row Index.
#define KD_LADDER_KIND(Name, Index)                                                                           \
    class Name final : public KDPathKindSymbol<13, kKDLadderKinds, Index> {};                                  \
    class Name##Node final : public KDLadderNode<kKDLadderKinds, Index> {                                      \
    public:                                                                                                    \
        explicit Name##Node(KDSymbol* symbol) : KDLadderNode<kKDLadderKinds, Index>(symbol) {}                \
    };                                                                                                         \
    class Name##Factory final : public KDLadderFactory<Name, Name##Node, kKDLadderKinds, Index> {}

KD_LADDER_KIND(KDSymbolLadderContact, 0);
KD_LADDER_KIND(KDSymbolLadderContactN, 1);
KD_LADDER_KIND(KDSymbolLadderOutputN, 2);
KD_LADDER_KIND(KDSymbolLadderOutputN2, 3);
KD_LADDER_KIND(KDSymbolLadderOutput, 4);
KD_LADDER_KIND(KDSymbolLadderOutput2, 5);

namespace {

// Directions: left 1, right 2, top 4, bottom 8, any 15.
const KDAnchor kContactAnchors[] = {{-1, 0, 1},       {1, 0, 2},       {-0.4f, -0.4f, 4},
                                    {0.4f, -0.4f, 4}, {-0.4f, 0.4f, 8}, {0.4f, 0.4f, 8}};
const KDAnchor kOutputAnchors[] = {{-1, 0, 1},       {1, 0, 2},       {-0.3f, -0.4f, 4},
                                   {0.3f, -0.4f, 4}, {-0.3f, 0.4f, 8}, {0.3f, 0.4f, 8}};
// At the default size the top and bottom anchors lie on the circle.
const KDAnchor kCircleAnchors[] = {{0, 0, 15}, {-1, 0, 1}, {1, 0, 2}, {0, -0.5f, 4}, {0, 0.5f, 8}};

constexpr unsigned kNoFill = kKDPathKindFillNotEditable;

}  // namespace

#define KD_LADDER_MAKER(Name) KDFactoryNew<Name##Factory>

// The two circle kinds share a name; the stored pair tells them apart.
const KDPathKind kKDLadderKinds[6] = {
    {"Contact", 10, 8, KD_ANCHOR_LIST(kContactAnchors), KDLadderContactPathMake, nullptr, 0.8f, 0.45f, nullptr,
     kNoFill, nullptr, KD_LADDER_MAKER(KDSymbolLadderContact)},
    {"Contact (N)", 10, 8, KD_ANCHOR_LIST(kContactAnchors), KDLadderContactNPathMake, nullptr, 0.8f, 0.45f, nullptr,
     kNoFill, nullptr, KD_LADDER_MAKER(KDSymbolLadderContactN)},
    {"Output (N)", 10, 8, KD_ANCHOR_LIST(kOutputAnchors), KDLadderOutputNLinePathMake, nullptr, 0.7f, 0.7f, nullptr,
     kNoFill, nullptr, KD_LADDER_MAKER(KDSymbolLadderOutputN), BracketLine<KDLadderOutputNPathMake>},
    {"Output (N) 2", 10, 8, KD_ANCHOR_LIST(kCircleAnchors), KDLadderOutputN2PathMake, nullptr, 0.8f, 0.45f, nullptr, 0,
     nullptr, KD_LADDER_MAKER(KDSymbolLadderOutputN2)},
    {"Output", 10, 8, KD_ANCHOR_LIST(kOutputAnchors), KDLadderOutputLinePathMake, nullptr, 0.7f, 0.7f, nullptr, kNoFill,
     nullptr, KD_LADDER_MAKER(KDSymbolLadderOutput), BracketLine<KDLadderOutputPathMake>},
    {"Output (N) 2", 10, 8, KD_ANCHOR_LIST(kCircleAnchors), KDLadderOutput2PathMake, nullptr, 0.8f, 0.45f, nullptr, 0,
     nullptr, KD_LADDER_MAKER(KDSymbolLadderOutput2)},
};
static_assert(sizeof kKDLadderKinds / sizeof kKDLadderKinds[0] == 6, "catalogue 13 has 6 kinds");

KDSymbolFactory* KDMakeLadderFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDLadderKinds, 6, index);
}

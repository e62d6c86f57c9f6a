#include "catalogues/symbol_logicgate.h"

#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"

namespace {

using P = LPointTemplate<float>;

// A line ending its figure without closing it, so that the next line starts one of its own.
void Separate(LGraphicsPath& path, float x1, float y1, float x2, float y2)
{
    path.AddLine(x1, y1, x2, y2);
    path.figureOpen = 0;
}

// A line closing its figure.
void Closed(LGraphicsPath& path, float x1, float y1, float x2, float y2)
{
    path.AddLine(x1, y1, x2, y2);
    path.CloseFigure();
}

void Curve(LGraphicsPath& path, P p0, P c1, P c2, P p3)
{
    path.AddBezier(p0, c1, c2, p3);
}

// The leads and the triangle of the Buffer and the NOT; the output lead starts at lead.
void TriangleGate(LGraphicsPath& path, const Vec2<float>& halfSize, float lead)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -w, 0, -0.55f * w, 0);
    Closed(path, w, 0, lead * w, 0);
    const P triangle[] = {{-0.55f * w, -h}, {-0.55f * w, h}, {0.55f * w, 0}};
    path.AddLines(triangle, 3);
    path.CloseFigure();
}

// The AND's and the NAND's drawing: the output lead from lead, the front's control points at
// x = control; the front's apex lies at 0.75 control.
void FlatBackGate(LGraphicsPath& path, const Vec2<float>& halfSize, float lead, float control)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -w, -0.35f * h, -0.7f * w, -0.35f * h);
    Separate(path, -w, 0.35f * h, -0.7f * w, 0.35f * h);
    Separate(path, lead * w, 0, w, 0);
    path.AddLine(-0.7f * w, -0.7f * h, -0.7f * w, 0.7f * h);
    path.AddLine(-0.675f * w, 0.7f * h, 0, 0.7f * h);
    Curve(path, {0, 0.7f * h}, {control * w, 0.7f * h}, {control * w, -0.7f * h}, {0, -0.7f * h});
    path.CloseFigure();
    // A second stroke over most of the top edge, a figure of its own.
    path.AddLine(-0.1f * w, -0.7f * h, -0.675f * w, -0.7f * h);
}

// What sets the curved-back gates apart.
struct CurvedGate {
    float lead;  // where the output lead starts
    float tip;   // the front's tip
    bool bubble, secondBack;
};

constexpr CurvedGate kOR = {0.7f, 0.7f, false, false};
constexpr CurvedGate kNOR = {0.8f, 0.6f, true, false};
constexpr CurvedGate kXOR = {0.7f, 0.7f, false, true};
constexpr CurvedGate kXNOR = {0.8f, 0.6f, true, true};

void Bubble(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.figureOpen = 0;
    path.AddCircle(0.7f * halfSize.x, 0, 0.1f * halfSize.x);
}

// The back, bulging right to -0.55 w.
void Back(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Curve(path, {-0.7f * w, -0.7f * h}, {-0.5f * w, -0.7f * h}, {-0.5f * w, 0.7f * h}, {-0.7f * w, 0.7f * h});
}

// From the bottom edge's flat part round the front to the top edge's, joined to an open figure.
void Front(LGraphicsPath& path, const Vec2<float>& halfSize, float tip)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddLine(-0.675f * w, 0.7f * h, -0.1f * w, 0.7f * h);
    Curve(path, {-0.1f * w, 0.7f * h}, {0.3f * w, 0.6f * h}, {0.4f * w, 0.5f * h}, {tip * w, 0});
    Curve(path, {tip * w, 0}, {0.4f * w, -0.5f * h}, {0.3f * w, -0.6f * h}, {-0.1f * w, -0.7f * h});
    path.AddLine(-0.1f * w, -0.7f * h, -0.675f * w, -0.7f * h);
}

void CurvedLines(LGraphicsPath& path, const Vec2<float>& halfSize, const CurvedGate& g)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -w, -0.35f * h, -0.575f * w, -0.35f * h);
    Separate(path, -w, 0.35f * h, -0.575f * w, 0.35f * h);
    Separate(path, g.lead * w, 0, w, 0);
    Back(path, halfSize);
    path.figureOpen = 0;
    Front(path, halfSize, g.tip);
    if (g.bubble) Bubble(path, halfSize);
    if (g.secondBack) {
        // 0.15 w behind the first back; the input leads cross it.
        path.figureOpen = 0;
        Curve(path, {-0.85f * w, -0.7f * h}, {-0.65f * w, -0.7f * h}, {-0.65f * w, 0.7f * h}, {-0.85f * w, 0.7f * h});
    }
}

// The line path as the line builder makes it, then the body, left open (filling closes it back to
// the back's top end), and the bubble.
void CurvedPair(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize, const CurvedGate& g)
{
    CurvedLines(linePath, halfSize, g);
    Back(fillPath, halfSize);
    Front(fillPath, halfSize, g.tip);
    if (g.bubble) Bubble(fillPath, halfSize);
}

}  // namespace

// --- Builders ---

void KDLogicGateBufferPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    TriangleGate(path, halfSize, 0.55f);
}

void KDLogicGateInverterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    TriangleGate(path, halfSize, 0.75f);
    // Touches the triangle's tip and the lead; its radius follows w alone.
    path.AddCircle(0.65f * halfSize.x, 0, 0.1f * halfSize.x);
}

void KDLogicGateANDPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    FlatBackGate(path, halfSize, 0.7f, 0.9f);
}

void KDLogicGateNANDPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    FlatBackGate(path, halfSize, 0.8f, 0.8f);
    Bubble(path, halfSize);
}

void KDLogicGateORLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    CurvedLines(path, halfSize, kOR);
}

void KDLogicGateNORLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    CurvedLines(path, halfSize, kNOR);
}

void KDLogicGateXORLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    CurvedLines(path, halfSize, kXOR);
}

void KDLogicGateXNORLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    CurvedLines(path, halfSize, kXNOR);
}

void KDLogicGateORPathMake(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize)
{
    CurvedPair(fillPath, linePath, halfSize, kOR);
}

void KDLogicGateNORPathMake(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize)
{
    CurvedPair(fillPath, linePath, halfSize, kNOR);
}

void KDLogicGateXORPathMake(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize)
{
    CurvedPair(fillPath, linePath, halfSize, kXOR);
}

void KDLogicGateXNORPathMake(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize)
{
    CurvedPair(fillPath, linePath, halfSize, kXNOR);
}

// --- The kinds ---

extern const KDPathKind kKDLogicGateKinds[8];

KD_PATH_KIND(KDSymbolLogicGateBuffer, 14, kKDLogicGateKinds, 0);
KD_PATH_KIND(KDSymbolLogicGateInverter, 14, kKDLogicGateKinds, 1);
KD_PATH_KIND(KDSymbolLogicGateAND, 14, kKDLogicGateKinds, 2);
KD_PATH_KIND(KDSymbolLogicGateOR, 14, kKDLogicGateKinds, 3);
KD_PATH_KIND(KDSymbolLogicGateNAND, 14, kKDLogicGateKinds, 4);
KD_PATH_KIND(KDSymbolLogicGateNOR, 14, kKDLogicGateKinds, 5);
KD_PATH_KIND(KDSymbolLogicGateXOR, 14, kKDLogicGateKinds, 6);
KD_PATH_KIND(KDSymbolLogicGateXNOR, 14, kKDLogicGateKinds, 7);

namespace {

// Directions: left 1, right 2, top 4, bottom 8.
const KDAnchor kTriangleAnchors[] = {{-1, 0, 1}, {1, 0, 2}, {-0.55f, -1, 5}, {-0.55f, 1, 9}};
// The input leads' ends, the back corners, a point on the output lead and its end.
const KDAnchor kGateAnchors[] = {{-1, -0.35f, 5}, {-1, 0.35f, 9}, {-0.7f, -0.7f, 4},
                                 {-0.7f, 0.7f, 8}, {0.75f, 0, 2},  {1, 0, 2}};
// As above, without the point on the lead: the bubble stands there.
const KDAnchor kBubbleGateAnchors[] = {{-1, -0.35f, 5}, {-1, 0.35f, 9}, {-0.7f, -0.7f, 4}, {-0.7f, 0.7f, 8},
                                       {1, 0, 2}};

}  // namespace

#define KD_LOGIC_GATE_MAKER(Name) KDFactoryNew<Name##Factory>

// Every icon is built at 0.85 x 0.55, flatter than the gates; a curved-back gate's icon is its
// line path alone, which holds the whole drawing.
const KDPathKind kKDLogicGateKinds[8] = {
    {"Buffer", 18, 12, KD_ANCHOR_LIST(kTriangleAnchors), KDLogicGateBufferPathMake, nullptr, 0.85f, 0.55f, nullptr, 0,
     nullptr, KD_LOGIC_GATE_MAKER(KDSymbolLogicGateBuffer)},
    {"NOT", 18, 12, KD_ANCHOR_LIST(kTriangleAnchors), KDLogicGateInverterPathMake, nullptr, 0.85f, 0.55f, nullptr, 0,
     nullptr, KD_LOGIC_GATE_MAKER(KDSymbolLogicGateInverter)},
    {"AND", 18, 12, KD_ANCHOR_LIST(kGateAnchors), KDLogicGateANDPathMake, nullptr, 0.85f, 0.55f, nullptr, 0, nullptr,
     KD_LOGIC_GATE_MAKER(KDSymbolLogicGateAND)},
    {"OR", 18, 12, KD_ANCHOR_LIST(kGateAnchors), nullptr, KDLogicGateORPathMake, 0.85f, 0.55f,
     KDLogicGateORLinePathMake, 0, nullptr, KD_LOGIC_GATE_MAKER(KDSymbolLogicGateOR)},
    {"NAND", 18, 12, KD_ANCHOR_LIST(kBubbleGateAnchors), KDLogicGateNANDPathMake, nullptr, 0.85f, 0.55f, nullptr, 0,
     nullptr, KD_LOGIC_GATE_MAKER(KDSymbolLogicGateNAND)},
    {"NOR", 18, 12, KD_ANCHOR_LIST(kBubbleGateAnchors), nullptr, KDLogicGateNORPathMake, 0.85f, 0.55f,
     KDLogicGateNORLinePathMake, 0, nullptr, KD_LOGIC_GATE_MAKER(KDSymbolLogicGateNOR)},
    {"XOR", 18, 12, KD_ANCHOR_LIST(kGateAnchors), nullptr, KDLogicGateXORPathMake, 0.85f, 0.55f,
     KDLogicGateXORLinePathMake, 0, nullptr, KD_LOGIC_GATE_MAKER(KDSymbolLogicGateXOR)},
    {"XNOR", 18, 12, KD_ANCHOR_LIST(kBubbleGateAnchors), nullptr, KDLogicGateXNORPathMake, 0.85f, 0.55f,
     KDLogicGateXNORLinePathMake, 0, nullptr, KD_LOGIC_GATE_MAKER(KDSymbolLogicGateXNOR)},
};
static_assert(sizeof kKDLogicGateKinds / sizeof kKDLogicGateKinds[0] == 8, "catalogue 14 has 8 kinds");

KDSymbolFactory* KDMakeLogicGateFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDLogicGateKinds, 8, index);
}

#include "catalogues/symbol_pfd.h"

#include <algorithm>
#include <cstdio>

#include "brush.h"
#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"

using KDPoint = LPointTemplate<float>;

// --- Shared helpers ---

void KDPFDOpenLine(LGraphicsPath& path, float x0, float y0, float x1, float y1)
{
    path.AddLine(x0, y0, x1, y1);
    path.figureOpen = 0;
}

void KDPFDPolyline(LGraphicsPath& path, const Vec2<float>& halfSize, const float* xy, unsigned count, bool close)
{
    KDPoint points[16];
    count = std::min(count, 16u);
    for (unsigned i = 0; i < count; ++i) points[i] = KDPoint(xy[2 * i] * halfSize.x, xy[2 * i + 1] * halfSize.y);
    path.AddLines(points, count);
    if (close)
        path.CloseFigure();
    else
        path.figureOpen = 0;
}

void KDPFDRoundedBox(LGraphicsPath& path, float x0, float y0, float x1, float y1, float r)
{
    path.AddLine(x0 + r, y0, x1 - r, y0);
    KDQuarterArcPath(path, x1 - r, y0 + r, r, r, 3);
    KDQuarterArcPath(path, x1 - r, y1 - r, r, r, 0);
    KDQuarterArcPath(path, x0 + r, y1 - r, r, r, 1);
    KDQuarterArcPath(path, x0 + r, y0 + r, r, r, 2);
    path.CloseFigure();
}

KDSymbolFactory* KDPathKindOrPlaceholder(unsigned catalogue, const KDPathKind* table, unsigned count, unsigned index)
{
    if (index >= count) return nullptr;
    if (KDSymbolFactory* factory = KDMakePathKindFactory(table, count, index)) return factory;
    KDPlaceholderSymbolFactory* placeholder = new KDPlaceholderSymbolFactory(catalogue, index);
    snprintf(placeholder->szName, sizeof placeholder->szName, "%s", table[index].name);
    return placeholder;
}

// An arrowhead or other small closed figure of three points.
static void KDPFDTriangle(LGraphicsPath& path, const Vec2<float>& hs, float x0, float y0, float x1, float y1, float x2,
                          float y2)
{
    const float xy[] = {x0, y0, x1, y1, x2, y2};
    KDPFDPolyline(path, hs, xy, 3, true);
}

// An open line between two points given as multiples of the half-size.
static void KDPFDLine(LGraphicsPath& path, const Vec2<float>& hs, float x0, float y0, float x1, float y1)
{
    KDPFDOpenLine(path, x0 * hs.x, y0 * hs.y, x1 * hs.x, y1 * hs.y);
}

// --- Flow and stream markers ---

void KDPFDFlowDirectionPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPFDTriangle(path, halfSize, -1, -1, -1, 1, 1, 0);
}

void KDPFDFlowDirection2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPFDTriangle(path, halfSize, -1, -1, -1, 1, 1, 0);
}

void KDPFDValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float xy[] = {-1, -1, -1, 1, 1, -1, 1, 1};
    KDPFDPolyline(path, halfSize, xy, 4, true);
}

void KDPFDLiquidFlowPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float xy[] = {-1, -1, -0.6f, 0, -1, 1, 1, 1, 0.6f, 0, 1, -1};
    KDPFDPolyline(path, halfSize, xy, 6, true);
}

void KDPFDWeightFlowPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float xy[] = {-0.6f, -1, -1, 0, -0.6f, 1, 0.6f, 1, 1, 0, 0.6f, -1};
    KDPFDPolyline(path, halfSize, xy, 6, true);
}

void KDPFDGasFlowPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float xy[] = {-0.6f, -1, -1, 1, 0.6f, 1, 1, -1};
    KDPFDPolyline(path, halfSize, xy, 4, true);
}

// A circle of radius w (h takes no part): "Products", "Pressure" and the ring of "Feed Stock".
static void KDPFDDiscPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddCircle(0, 0, halfSize.x);
}

static void KDPFDFeedStockCore(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddCircle(0, 0, 0.5f * halfSize.x);
}

// The core filled again under the ring stroked (after the core filled and stroked).
static void KDPFDFeedStockRingPass(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    KDPFDFeedStockCore(fill, halfSize);
    KDPFDDiscPath(stroke, halfSize);
}

// --- Mixers, agitators, blenders and the rotary feeder ---

void KDPFDPropellerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddEllipse(-0.5f * w, 0.75f * h, 0.475f * w, 0.15f * h);
    path.AddEllipse(0.5f * w, 0.75f * h, 0.475f * w, 0.15f * h);
    path.AddLine(0, -h, 0, h);
}

void KDPFDAgitatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddEllipse(-0.3f * w, 0.95f * h, 0.3f * w, 0.05f * h);
    path.AddEllipse(0.3f * w, 0.95f * h, 0.3f * w, 0.05f * h);
    KDPFDRoundedBox(path, -0.5f * w, -h, 0.5f * w, 0.2f * h, std::min(0.5f * w, 0.2f * h));
    path.AddLine(0, 0.2f * h, 0, h);
}

void KDPFDMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddEllipse(-0.2f * w, 0.5f * h, 0.175f * w, 0.1f * h);
    path.AddEllipse(0.2f * w, 0.5f * h, 0.175f * w, 0.1f * h);
    KDPFDLine(path, hs, 0, -1, 0, 0.55f);
    KDPFDLine(path, hs, 0.6f, -1, 0.6f, 1);
    KDPFDLine(path, hs, 0.6f, 1, -0.6f, 1);
    KDPFDLine(path, hs, -0.6f, 1, -0.6f, -1);
    KDPFDLine(path, hs, -1, -0.7f, -0.8f, -0.7f);
    KDPFDTriangle(path, hs, -0.8f, -0.8f, -0.8f, -0.6f, -0.7f, -0.7f);
    KDPFDLine(path, hs, -0.7f, -0.7f, -0.6f, -0.7f);
    KDPFDLine(path, hs, 0.6f, 0.5f, 1, 0.5f);
    KDPFDTriangle(path, hs, 0.9f, 0.6f, 0.9f, 0.4f, 1, 0.5f);
}

void KDPFDDrumMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float drum[] = {-0.5f, -1, -0.6f, 0, 0.6f, 0.5f, 0.7f, -0.5f};
    KDPFDPolyline(path, hs, drum, 4, true);
    KDPFDLine(path, hs, -1, -0.8f, -0.65f, -0.8f);
    KDPFDTriangle(path, hs, -0.65f, -0.9f, -0.65f, -0.7f, -0.55f, -0.8f);
    KDPFDLine(path, hs, -1, -0.2f, -0.7f, -0.2f);
    KDPFDTriangle(path, hs, -0.7f, -0.3f, -0.7f, -0.1f, -0.6f, -0.2f);
    KDPFDLine(path, hs, 0.65f, 0.1f, 0.9f, 0.1f);
    KDPFDLine(path, hs, 0.9f, 0.1f, 0.9f, 0.7f);
    KDPFDTriangle(path, hs, 0.85f, 0.7f, 0.95f, 0.7f, 0.9f, 0.8f);
}

void KDPFDHelicalMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.65f * w, -0.5f * h, 1.25f * w, h);
    KDPFDLine(path, hs, -0.65f, -1, -0.65f, 0);
    KDPFDLine(path, hs, -0.65f, 0, 0.6f, 0);
    KDPFDLine(path, hs, -0.65f, -0.5f, -0.325f, 0.5f);
    KDPFDLine(path, hs, -0.325f, 0.5f, 0, -0.5f);
    KDPFDLine(path, hs, 0, -0.5f, 0.325f, 0.5f);
    KDPFDLine(path, hs, 0.325f, 0.5f, 0.6f, -0.5f);
    KDPFDLine(path, hs, -1, -0.9f, -0.75f, -0.9f);
    KDPFDTriangle(path, hs, -0.75f, -1, -0.75f, -0.8f, -0.65f, -0.9f);
    KDPFDLine(path, hs, 0.6f, 0.1f, 0.9f, 0.1f);
    KDPFDLine(path, hs, 0.9f, 0.1f, 0.9f, 0.7f);
    KDPFDTriangle(path, hs, 0.85f, 0.7f, 0.95f, 0.7f, 0.9f, 0.85f);
}

void KDPFDInlineMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    KDPFDRoundedBox(path, -0.3f * w, -h, 0.3f * w, 0.1f * h, 0.7f * std::max(0.3f * w, 0.1f * h));
    path.AddLine(0, 0.1f * h, 0, 0.6f * h);
    path.AddRectangle(-0.5f * w, 0.6f * h, w, 0.4f * h);
    KDPFDLine(path, hs, -1, 0.85f, -0.6f, 0.85f);
    KDPFDTriangle(path, hs, -0.6f, 0.95f, -0.6f, 0.75f, -0.5f, 0.85f);
    KDPFDLine(path, hs, 0.5f, 0.85f, 0.9f, 0.85f);
    KDPFDTriangle(path, hs, 0.9f, 0.95f, 0.9f, 0.75f, 1, 0.85f);
}

void KDPFDJetMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.55f * w, -0.5f * h, 0.7f * w, h);
    KDPFDTriangle(path, hs, 0.15f, 0, 0.65f, -0.35f, 0.65f, 0.35f);
    KDPFDLine(path, hs, -1, 0, -0.85f, 0);
    KDPFDTriangle(path, hs, -0.85f, -0.1f, -0.85f, 0.1f, -0.75f, 0);
    KDPFDLine(path, hs, -0.75f, 0, -0.55f, 0);
    KDPFDLine(path, hs, 0.65f, 0, 0.9f, 0);
    KDPFDTriangle(path, hs, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
    KDPFDLine(path, hs, -0.2f, 0.5f, -0.2f, 0.9f);
    KDPFDTriangle(path, hs, -0.275f, 0.9f, -0.125f, 0.9f, -0.2f, 1);
}

static void KDPFDRibbonBlenderBody(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-w, -0.35f * h, 2 * w, 0.7f * h);
    KDPFDLine(path, hs, -0.9f, -1, -0.9f, -0.45f);
    KDPFDTriangle(path, hs, -1, -0.45f, -0.8f, -0.45f, -0.9f, -0.35f);
    KDPFDLine(path, hs, 0.9f, 0.35f, 0.9f, 0.9f);
    KDPFDTriangle(path, hs, 1, 0.9f, 0.8f, 0.9f, 0.9f, 1);
}

static void KDPFDRibbonBlenderRibbon(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddArc(-0.8f * w, -0.25f * h, 0.8f * w, 0.5f * h, 0, -180);
    path.figureOpen = 0;
    path.AddArc(0, -0.25f * h, 0.8f * w, 0.5f * h, 0, 180);
}

void KDPFDRibbonBlenderPathMake(LGraphicsPath& body, LGraphicsPath& ribbon, const Vec2<float>& halfSize)
{
    KDPFDRibbonBlenderBody(body, halfSize);
    KDPFDRibbonBlenderRibbon(ribbon, halfSize);
}

// Body and ribbon in one outline: the icon strokes both.
static void KDPFDRibbonBlenderIcon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPFDRibbonBlenderBody(path, halfSize);
    KDPFDRibbonBlenderRibbon(path, halfSize);
}

void KDPFDRollBlenderPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    KDPFDLine(path, hs, -1, -0.35f, -1, 0.35f);
    KDPFDLine(path, hs, -1, 0.35f, 1, 0.35f);
    KDPFDLine(path, hs, 1, 0.35f, 1, -0.35f);
    const float r = 0.2f * std::min(w, h);
    path.AddCircle(-0.5f * w, 0, r);
    path.AddCircle(0.5f * w, 0, r);
    KDPFDLine(path, hs, 0, -1, 0, -0.45f);
    KDPFDTriangle(path, hs, -0.1f, -0.45f, 0.1f, -0.45f, 0, -0.35f);
    KDPFDLine(path, hs, 0, 0.35f, 0, 0.9f);
    KDPFDTriangle(path, hs, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
}

void KDPFDStaticMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.6f * w, -h, 1.2f * w, 2 * h);
    for (int i = 0; i < 4; ++i) {
        const float dx = 0.25f * w * float(i);
        KDPFDOpenLine(path, -0.4f * w + dx, -0.8f * h, -0.3f * w + dx, -0.1f * h);
        KDPFDOpenLine(path, -0.5f * w + dx, 0.8f * h, -0.4f * w + dx, 0.1f * h);
    }
    KDPFDLine(path, hs, -1, 0, -0.7f, 0);
    KDPFDTriangle(path, hs, -0.7f, -0.1f, -0.7f, 0.1f, -0.6f, 0);
    KDPFDLine(path, hs, 0.6f, 0, 0.9f, 0);
    KDPFDTriangle(path, hs, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
}

void KDPFDMixingTeePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float body[] = {-0.6f, -1, -0.6f, 0.15f, -0.25f, 0.15f, -0.25f, 0.4f,
                                 0.25f, 0.4f, 0.25f, 0.15f, 0.6f,   0.15f, 0.6f,   -1};
    KDPFDPolyline(path, hs, body, 8, true);
    KDPFDLine(path, hs, -1, -0.6f, -0.7f, -0.6f);
    KDPFDTriangle(path, hs, -0.7f, -0.7f, -0.7f, -0.5f, -0.6f, -0.6f);
    KDPFDLine(path, hs, 0.6f, -0.6f, 0.9f, -0.6f);
    KDPFDTriangle(path, hs, 0.9f, -0.7f, 0.9f, -0.5f, 1, -0.6f);
    KDPFDLine(path, hs, 0, 0.4f, 0, 0.9f);
    KDPFDTriangle(path, hs, 0.1f, 0.9f, -0.1f, 0.9f, 0, 1);
}

void KDPFDRotaryFeederPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddCircle(0, 0, 0.5f * std::max(w, h));
    KDPFDLine(path, hs, 0, -1, 0, -0.6f);
    KDPFDTriangle(path, hs, -0.1f, -0.6f, 0.1f, -0.6f, 0, -0.5f);
    KDPFDLine(path, hs, 0, 0.5f, 0, 0.9f);
    KDPFDTriangle(path, hs, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
    KDPFDLine(path, hs, -0.5f, -0.4f, 0.5f, 0.4f);
    KDPFDLine(path, hs, 0.5f, -0.4f, -0.5f, 0.4f);
    KDPFDLine(path, hs, -1, 0, 1, 0);
    path.AddLine(0, h, 0, -h);
}

// --- Towers and columns ---

void KDPFDTowerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float r = 0.6f * std::min(w, h);
    // Quarter circles without trigonometry: the same curves as arcs of 90 degrees.
    KDQuarterArcPath(path, w - r, -h + r, r, r, 3);
    KDQuarterArcPath(path, w - r, h - r, r, r, 0);
    KDQuarterArcPath(path, -w + r, h - r, r, r, 1);
    KDQuarterArcPath(path, -w + r, -h + r, r, r, 2);
    path.CloseFigure();
}

void KDPFDTower2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddArc(-w, -0.95f * h, 2 * w, 2 * w, 135, 270);
    path.AddArc(-w, 0.55f * h, 2 * w, 2 * w, -45, 270);
    path.CloseFigure();
}

// Wall-to-wall lines at y = each value times h.
static void KDPFDColumnLines(LGraphicsPath& path, const Vec2<float>& hs, const float* ys, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) KDPFDOpenLine(path, -hs.x, ys[i] * hs.y, hs.x, ys[i] * hs.y);
}

void KDPFDPackedColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float ys[] = {-0.7f, -0.5f, 0.7f, 0.5f};
    KDPFDTowerPathMake(path, halfSize);
    KDPFDColumnLines(path, halfSize, ys, 4);
}

void KDPFDPlateColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float ys[] = {-0.8f, 0.8f};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDTowerPathMake(path, halfSize);
    KDPFDColumnLines(path, halfSize, ys, 2);
    float y = -0.6f * h;
    for (int i = 0; i < 4; ++i) {
        KDPFDOpenLine(path, -w, y, 0.55f * w, y);
        KDPFDOpenLine(path, w, -y, -0.55f * w, -y);
        y += 0.35f * h;
    }
}

void KDPFDSanctionedColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float ys[] = {-0.7f, -0.5f, -0.15f, 0.7f, 0.5f, 0.15f};
    KDPFDTowerPathMake(path, halfSize);
    KDPFDColumnLines(path, halfSize, ys, 6);
}

void KDPFDDiskAndDonutColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float ys[] = {-0.8f, 0.8f};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDTowerPathMake(path, halfSize);
    KDPFDColumnLines(path, halfSize, ys, 2);
    float y = -0.8f * h;
    for (int i = 0; i < 5; ++i) {
        KDPFDOpenLine(path, -w, y, w, y);
        y += 0.2f * h;
        KDPFDOpenLine(path, 0.55f * w, y, -0.55f * w, y);
        y += 0.2f * h;
    }
}

// --- The kinds ---

extern const KDPathKind kKDPFDKinds[81];

template <unsigned Index>
using KDPFDSymbol = KDPathKindSymbol<21, kKDPFDKinds, Index>;

// The kinds placed with an opaque black fill.
template <unsigned Index>
class KDPFDBlackSymbol : public KDPFDSymbol<Index> {
public:
    void SetDefaultFill() override
    {
        KDBrush* black = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
        if (this->pFillBrush != black) delete this->pFillBrush;
        this->pFillBrush = black;
        this->nStates |= kKDStateChanged;
    }
};

#define KD_PFD_KIND(Name, Index) KD_PATH_KIND(KDSymbolPFD##Name, 21, kKDPFDKinds, Index)
#define KD_PFD_BLACK_KIND(Name, Index)                                                                         \
    class KDSymbolPFD##Name final : public KDPFDBlackSymbol<Index> {};                                         \
    KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolPFD##Name, 21, kKDPFDKinds, Index)

KD_PFD_BLACK_KIND(FlowDirection, 0);
KD_PFD_KIND(FlowDirection2, 1);
KD_PFD_KIND(Valve, 2);

// "Feed Stock": a core inside a ring; the icon strokes the ring and fills the core.
class KDSymbolPFDFeedStock final : public KDPFDBlackSymbol<3> {};
class KDSymbolPFDFeedStockNode final : public KDPathKindNode<kKDPFDKinds, 3> {
public:
    explicit KDSymbolPFDFeedStockNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
};
class KDSymbolPFDFeedStockFactory final
    : public KDPathKindFactory<KDSymbolPFDFeedStock, KDSymbolPFDFeedStockNode, 21, kKDPFDKinds, 3> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        LGraphicsPath ring, core;
        ring.AddCircle(0, 0, 0.4f);
        core.AddCircle(0, 0, 0.2f);
        KDDrawPathSymbolIcon(context, width, height, &ring, &core, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
    }
};

KD_PFD_BLACK_KIND(Products, 4);
KD_PFD_KIND(LiquidFlow, 5);
KD_PFD_KIND(WeightFlow, 6);
KD_PFD_KIND(GasFlow, 7);
KD_PFD_KIND(Pressure, 8);
KD_PFD_KIND(Temperature, 9);
KD_PFD_KIND(Propeller, 10);
KD_PFD_KIND(Agitator, 11);
KD_PFD_KIND(Mixer, 12);
KD_PFD_KIND(DrumMixer, 13);
KD_PFD_KIND(HelicalMixer, 14);
KD_PFD_KIND(InlineMixer, 15);
KD_PFD_KIND(JetMixer, 16);
KD_PFD_KIND(RibbonBlender, 17);
KD_PFD_KIND(RollBlender, 18);
KD_PFD_KIND(StaticMixer, 19);
KD_PFD_KIND(MixingTee, 20);
KD_PFD_KIND(RotaryFeeder, 21);
KD_PFD_KIND(Tower, 35);
KD_PFD_KIND(Tower2, 36);
KD_PFD_KIND(PackedColumns, 37);
KD_PFD_KIND(PlateColumns, 38);
KD_PFD_KIND(SanctionedColumns, 39);
KD_PFD_KIND(DiskAndDonutColumns, 40);

// --- Anchors ---

static const KDAnchor kKDPFDLeftRight[] = {{-1, 0, 1}, {1, 0, 2}};
static const KDAnchor kKDPFDValveAnchors[] = {{0, 0, 15}, {-1, 0, 1}, {1, 0, 2}};
// Bottom, top, right, left.
static const KDAnchor kKDPFDBTRL[] = {{0, 1, 8}, {0, -1, 4}, {1, 0, 2}, {-1, 0, 1}};
static const KDAnchor kKDPFDLiquidFlowAnchors[] = {{-0.6f, 0, 1}, {0.6f, 0, 2}};
static const KDAnchor kKDPFDGasFlowAnchors[] = {{-0.8f, 0, 1}, {0.8f, 0, 2}};
static const KDAnchor kKDPFDCornerAnchors[] = {{-1, -1, 5}, {1, -1, 6}, {-1, 1, 9}, {1, 1, 10}};
static const KDAnchor kKDPFDTopBottom[] = {{0, -1, 4}, {0, 1, 8}};
static const KDAnchor kKDPFDAgitatorAnchors[] = {{0, -1, 4}, {0, 1, 8}, {-0.55f, 0, 1}, {0.55f, 0, 2}};
static const KDAnchor kKDPFDMixerAnchors[] = {{-1, -0.7f, 1}, {1, 0.5f, 2}};
static const KDAnchor kKDPFDDrumMixerAnchors[] = {{-1, -0.8f, 1}, {-1, -0.2f, 1}, {0.9f, 0.7f, 10}};
static const KDAnchor kKDPFDHelicalMixerAnchors[] = {{-1, -0.9f, 1}, {0.9f, 0.85f, 10}};
static const KDAnchor kKDPFDInlineMixerAnchors[] = {{-1, 0.85f, 1}, {1, 0.85f, 2}};
static const KDAnchor kKDPFDJetMixerAnchors[] = {{-1, 0, 1}, {1, 0, 2}, {-0.2f, 1, 8}};
static const KDAnchor kKDPFDRibbonBlenderAnchors[] = {{-0.9f, -1, 4}, {0.9f, 1, 8}};
static const KDAnchor kKDPFDMixingTeeAnchors[] = {{-1, -0.6f, 1}, {1, -0.6f, 2}, {0, 1, 8}};
// Left, right, bottom, top.
static const KDAnchor kKDPFDTowerAnchors[] = {{-1, 0, 1}, {1, 0, 2}, {0, 1, 8}, {0, -1, 4}};
static const KDAnchor kKDPFDTower2Anchors[] = {{-0.9f, 0, 1}, {0.9f, 0, 2}, {0, 1, 8}, {0, -1, 4}};

static const KDPathPass kKDPFDFeedStockPasses[] = {{KDSamePathPass<KDPFDFeedStockCore>, false},
                                                     {KDPFDFeedStockRingPass, false}};
static const KDPathPass kKDPFDRibbonBlenderPasses[] = {{KDSamePathPass<KDPFDRibbonBlenderRibbon>, false}};

// --- The index ---

static constexpr unsigned kKDNoAuto = kKDPathKindNoAutoAnchor;
static constexpr unsigned kKDLocked = kKDPathKindNoAutoAnchor | kKDPathKindDimensionLocked;

#define KD_PFD_ROW(name, w, h, anchors, outline, iconW, iconH, icon, flags, Name)                             \
    {name, w, h, KD_ANCHOR_LIST(anchors), outline, nullptr, iconW, iconH, icon, flags, nullptr,               \
     KDFactoryNew<KDSymbolPFD##Name##Factory>}
#define KD_PFD_PASSES(passes) nullptr, kKDConnectionNone, 0, 0, KD_PASS_LIST(passes)

const KDPathKind kKDPFDKinds[81] = {
    KD_PFD_ROW("Flow Direction 1", 6, 4, kKDPFDLeftRight, KDPFDFlowDirectionPathMake, 0.5f, 0.35f, nullptr,
               kKDNoAuto | kKDPathKindSolidIcon, FlowDirection),
    KD_PFD_ROW("Flow Direction 2", 6, 4, kKDPFDLeftRight, KDPFDFlowDirection2PathMake, 0.5f, 0.35f,
               KDPFDFlowDirectionPathMake, kKDNoAuto, FlowDirection2),
    KD_PFD_ROW("Valve", 6, 4, kKDPFDValveAnchors, KDPFDValvePathMake, 0.4f, 0.3f, nullptr, kKDNoAuto, Valve),
    {"Feed Stock", 7, 7, KD_ANCHOR_LIST(kKDPFDBTRL), KDPFDDiscPath, nullptr, 0.4f, 0.4f, nullptr,
     kKDLocked | kKDPathKindLineOnly, nullptr, KDFactoryNew<KDSymbolPFDFeedStockFactory>,
     KD_PFD_PASSES(kKDPFDFeedStockPasses)},
    KD_PFD_ROW("Products", 4, 4, kKDPFDBTRL, KDPFDDiscPath, 0.4f, 0.4f, nullptr, kKDLocked | kKDPathKindSolidIcon,
               Products),
    KD_PFD_ROW("Liquid Flow", 12, 5, kKDPFDLiquidFlowAnchors, KDPFDLiquidFlowPathMake, 0.7f, 0.3f, nullptr, kKDNoAuto,
               LiquidFlow),
    KD_PFD_ROW("Weight Flow", 12, 5, kKDPFDLeftRight, KDPFDWeightFlowPathMake, 0.7f, 0.3f, nullptr, kKDNoAuto,
               WeightFlow),
    KD_PFD_ROW("Gas Flow", 14, 5, kKDPFDGasFlowAnchors, KDPFDGasFlowPathMake, 0.7f, 0.3f, nullptr, kKDNoAuto, GasFlow),
    KD_PFD_ROW("Pressure", 7, 7, kKDPFDBTRL, KDPFDDiscPath, 0.4f, 0.4f, nullptr, kKDLocked, Pressure),
    KD_PFD_ROW("Temperature", 14, 7, kKDPFDCornerAnchors, KDRectanglePath, 0.7f, 0.4f, nullptr, kKDNoAuto,
               Temperature),
    KD_PFD_ROW("Propeller", 12, 12, kKDPFDTopBottom, KDPFDPropellerPathMake, 0.5f, 0.5f, nullptr, kKDNoAuto,
               Propeller),
    KD_PFD_ROW("Agitator", 12, 12, kKDPFDAgitatorAnchors, KDPFDAgitatorPathMake, 0.5f, 0.5f, nullptr, kKDNoAuto,
               Agitator),
    KD_PFD_ROW("Mixer", 20, 10, kKDPFDMixerAnchors, KDPFDMixerPathMake, 0.7f, 0.4f, nullptr, kKDNoAuto, Mixer),
    KD_PFD_ROW("Drum Mixer", 20, 10, kKDPFDDrumMixerAnchors, KDPFDDrumMixerPathMake, 0.7f, 0.4f, nullptr, kKDNoAuto,
               DrumMixer),
    KD_PFD_ROW("Helical Mixer", 20, 10, kKDPFDHelicalMixerAnchors, KDPFDHelicalMixerPathMake, 0.7f, 0.4f, nullptr,
               kKDNoAuto, HelicalMixer),
    KD_PFD_ROW("Inline Mixer", 20, 14, kKDPFDInlineMixerAnchors, KDPFDInlineMixerPathMake, 0.7f, 0.5f, nullptr,
               kKDNoAuto, InlineMixer),
    KD_PFD_ROW("Jet Mixer", 25, 14, kKDPFDJetMixerAnchors, KDPFDJetMixerPathMake, 0.7f, 0.5f, nullptr, kKDNoAuto,
               JetMixer),
    {"Ribbon Blender", 14, 14, KD_ANCHOR_LIST(kKDPFDRibbonBlenderAnchors), KDPFDRibbonBlenderBody, nullptr, 0.6f,
     0.6f, KDPFDRibbonBlenderIcon, kKDNoAuto, nullptr, KDFactoryNew<KDSymbolPFDRibbonBlenderFactory>,
     KD_PFD_PASSES(kKDPFDRibbonBlenderPasses)},
    KD_PFD_ROW("Roll Blender", 14, 14, kKDPFDTopBottom, KDPFDRollBlenderPathMake, 0.6f, 0.6f, nullptr, kKDNoAuto,
               RollBlender),
    KD_PFD_ROW("Static Mixer", 20, 4, kKDPFDLeftRight, KDPFDStaticMixerPathMake, 0.7f, 0.25f, nullptr, kKDNoAuto,
               StaticMixer),
    KD_PFD_ROW("Mixing Tee", 18, 12, kKDPFDMixingTeeAnchors, KDPFDMixingTeePathMake, 0.7f, 0.4f, nullptr, kKDNoAuto,
               MixingTee),
    KD_PFD_ROW("Rotary Feeder", 8, 16, kKDPFDTopBottom, KDPFDRotaryFeederPathMake, 0.3f, 0.6f, nullptr, kKDLocked,
               RotaryFeeder),
    KD_PATH_KIND_LATER("Kettle"),
    KD_PATH_KIND_LATER("Agitated Kettle"),
    KD_PATH_KIND_LATER("Jacketed Kettle"),
    KD_PATH_KIND_LATER("Kettle-Jacketed"),
    KD_PATH_KIND_LATER("Rotary Calciner"),
    KD_PATH_KIND_LATER("Centrifuge"),
    KD_PATH_KIND_LATER("Solid Bowl Centrifuge"),
    KD_PATH_KIND_LATER("Vertical Centrifuge"),
    KD_PATH_KIND_LATER("Rack Classifier"),
    KD_PATH_KIND_LATER("Agitated Batch Crystallizer"),
    KD_PATH_KIND_LATER("Vacuum Crystallizer"),
    KD_PATH_KIND_LATER("Pachuca Crystallizer"),
    KD_PATH_KIND_LATER("Cyclone"),
    KD_PFD_ROW("Tower", 8, 20, kKDPFDTowerAnchors, KDPFDTowerPathMake, 0.2f, 0.6f, nullptr, kKDLocked, Tower),
    KD_PFD_ROW("Tower 2", 4, 20, kKDPFDTower2Anchors, KDPFDTower2PathMake, 0.2f, 0.6f, nullptr, kKDLocked, Tower2),
    KD_PFD_ROW("Packed Columns", 8, 20, kKDPFDTowerAnchors, KDPFDPackedColumnsPathMake, 0.2f, 0.6f, nullptr,
               kKDLocked, PackedColumns),
    KD_PFD_ROW("Plate Columns", 8, 20, kKDPFDTowerAnchors, KDPFDPlateColumnsPathMake, 0.2f, 0.6f, nullptr, kKDLocked,
               PlateColumns),
    KD_PFD_ROW("Sanctioned Columns", 8, 20, kKDPFDTowerAnchors, KDPFDSanctionedColumnsPathMake, 0.2f, 0.6f, nullptr,
               kKDLocked, SanctionedColumns),
    KD_PFD_ROW("Disk & Donut Columns", 8, 20, kKDPFDTowerAnchors, KDPFDDiskAndDonutColumnsPathMake, 0.2f, 0.6f,
               nullptr, kKDLocked, DiskAndDonutColumns),
    KD_PATH_KIND_LATER("Adsorption Columns"),
    KD_PATH_KIND_LATER("Packed Adsorption Columns"),
    KD_PATH_KIND_LATER("Packed  Columns2"),
    KD_PATH_KIND_LATER("Column With Trays"),
    KD_PATH_KIND_LATER("Adsorption"),
    KD_PATH_KIND_LATER("Catalytic Reactor"),
    KD_PATH_KIND_LATER("Autoclave"),
    KD_PATH_KIND_LATER("Dessicant"),
    KD_PATH_KIND_LATER("Batch Dryer"),
    KD_PATH_KIND_LATER("Adsorption 2"),
    KD_PATH_KIND_LATER("Rotary Dryer"),
    KD_PATH_KIND_LATER("Spray Dryer"),
    KD_PATH_KIND_LATER("Continuous Tunnel Dryer"),
    KD_PATH_KIND_LATER("Rotary Drum Drye or Kiln"),
    KD_PATH_KIND_LATER("Rotary Film Dryer or Flaker"),
    KD_PATH_KIND_LATER("Evaporator"),
    KD_PATH_KIND_LATER("Evaporator2"),
    KD_PATH_KIND_LATER("Centrifugal Extractor"),
    KD_PATH_KIND_LATER("Extractor"),
    KD_PATH_KIND_LATER("Screener"),
    KD_PATH_KIND_LATER("Filter"),
    KD_PATH_KIND_LATER("Bag Filter"),
    KD_PATH_KIND_LATER("Filter Press"),
    KD_PATH_KIND_LATER("Electrical Precipitator"),
    KD_PATH_KIND_LATER("Rotary Filter"),
    KD_PATH_KIND_LATER("Rotary Vacuum Filter"),
    KD_PATH_KIND_LATER("Precipitator"),
    KD_PATH_KIND_LATER("Hydroscreen"),
    KD_PATH_KIND_LATER("Scrubber"),
    KD_PATH_KIND_LATER("Settler Thickener"),
    KD_PATH_KIND_LATER("Thickener"),
    KD_PATH_KIND_LATER("Settler"),
    KD_PATH_KIND_LATER("Drum Settler"),
    KD_PATH_KIND_LATER("Roll Crusher"),
    KD_PATH_KIND_LATER("Roll Crusher 2"),
    KD_PATH_KIND_LATER("Jaw Crusher"),
    KD_PATH_KIND_LATER("Rod Mill"),
    KD_PATH_KIND_LATER("Ball Mill"),
    KD_PATH_KIND_LATER("Autogenous Grinder"),
    KD_PATH_KIND_LATER("Grinder"),
};
static_assert(sizeof kKDPFDKinds / sizeof kKDPFDKinds[0] == 81, "catalogue 21 has 81 kinds");

KDSymbolFactory* KDMakePFDFactory(unsigned index)
{
    return KDPathKindOrPlaceholder(21, kKDPFDKinds, 81, index);
}

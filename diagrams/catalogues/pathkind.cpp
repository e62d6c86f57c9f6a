#include "catalogues/pathkind.h"

#include <algorithm>

#include "brush.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"
#include "stroke.h"

KDSymbolFactory* KDMakePathKindFactory(const KDPathKind* table, unsigned count, unsigned index)
{
    return index < count && table[index].make ? table[index].make() : nullptr;
}

// --- Shared anchor sets ---

const KDAnchor kKDPathKindSideAnchors[4] = {{0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};
const KDAnchor kKDPathKindCentreAnchors[5] = {{0, 0, 15}, {0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};

// --- Shared builders ---

void KDRectanglePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddRectangle(-halfSize.x, -halfSize.y, 2 * halfSize.x, 2 * halfSize.y);
}

void KDRoundedRectanglePath(LGraphicsPath& path, const Vec2<float>& halfSize, float radiusFactor)
{
    const float w = halfSize.x, h = halfSize.y;
    const float r = radiusFactor * std::min(w, h);
    const float d = 2 * r;
    path.AddLine(-(w - r), -h, w - r, -h);
    path.AddArc(w - 2 * r, -h, d, d, -90, 90);
    path.LineTo(LPointTemplate<float>(w, h - r));
    path.AddArc(w - 2 * r, h - 2 * r, d, d, 0, 90);
    path.LineTo(LPointTemplate<float>(-(w - r), h));
    path.AddArc(-w, h - 2 * r, d, d, 90, 90);
    path.LineTo(LPointTemplate<float>(-w, -(h - r)));
    path.AddArc(-w, -h, d, d, 180, 90);
    path.CloseFigure();
}

void KDCirclePath(LGraphicsPath& path, float cx, float cy, float r)
{
    path.figureOpen = 0;
    path.AddArc(cx - r, cy - r, 2 * r, 2 * r, 0, 360);
    path.CloseFigure();
}

void KDEllipsePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddArc(-halfSize.x, -halfSize.y, 2 * halfSize.x, 2 * halfSize.y, 0, 360);
    path.CloseFigure();
}

void KDPolygonUnitVertices(Vec2<float> u, float c, float s, unsigned count, Vec2<float>* out)
{
    for (unsigned k = 0; k < count; ++k) {
        out[k] = u;
        const float x = c * u.x - s * u.y;
        const float y = s * u.x + c * u.y;
        u = Vec2<float>(x, y);
    }
}

// --- Defaults a few kinds install ---

void KDInstallSolidStroke(KDSymbol& symbol, float width, const LGuiColorAlpha& colour)
{
    KDStroke* stroke = new KDStroke;
    stroke->fWidth = width;
    stroke->pBrush = new KDSolidBrush(colour);
    delete symbol.pStroke;
    symbol.pStroke = stroke;
    symbol.nStates |= kKDStateChanged;
}

void KDInstallTopDownGradient(KDSymbol& symbol)
{
    KDLinearGradientBrush* brush = new KDLinearGradientBrush;
    brush->geometry[0] = 0;
    brush->geometry[1] = -1;
    brush->geometry[2] = 0;
    brush->geometry[3] = 1;
    brush->AppendStop(0, LGuiColorAlpha(193 << 8, 234 << 8, 255 << 8, 255));
    brush->AppendStop(1, LGuiColorAlpha(65 << 8, 120 << 8, 230 << 8, 255));
    brush->lstStops.Sort();
    delete symbol.pFillBrush;
    symbol.pFillBrush = brush;
    symbol.nStates |= kKDStateChanged;
}

// --- What every kind does the same way ---

void KDPathKindConstruct(const KDPathKind& kind, KDSymbol& symbol)
{
    symbol.vHalfSize = Vec2<float>(kind.w, kind.h);
    symbol.SetAnchors(kind.anchors, kind.anchorCount);
    if ((kind.flags & kKDPathKindCentroidAnchor) && kind.anchorCount >= 4) {
        // Written after the anchors it derives from, from their positions as read back.
        const Vec2<float> sum = symbol.GetAnchorPosition(1) + symbol.GetAnchorPosition(2) + symbol.GetAnchorPosition(3);
        symbol.arAnchors[0].position = Vec2<float>(sum.x / 3, sum.y / 3);
        symbol.nStates |= kKDStateChanged;
    }
}

LBoundingBox2T<float> KDPathKindTextBox(const KDPathKind& kind, const KDSymbol& symbol)
{
    return kind.textBox ? kind.textBox(symbol.vHalfSize) : symbol.KDFigure::GetTextBox();
}

KDPathKindPaths KDBuildPathKind(const KDPathKind& kind, const Vec2<float>& halfSize, LGraphicsPath& first,
                                LGraphicsPath& second)
{
    KDPathKindPaths paths;
    paths.hit = &first;
    if (kind.pair) {
        kind.pair(first, second, halfSize);
        paths.fill = &first;
        paths.stroke = &second;
    } else {
        kind.outline(first, halfSize);
        paths.fill = (kind.flags & kKDPathKindStrokeOnly) ? nullptr : &first;
        paths.stroke = &first;
    }
    return paths;
}

static const KDSymbol* KDNodeSymbol(const KDFigureNode& node)
{
    return static_cast<const KDSymbol*>(node.object);
}

LBoundingBox2T<float> KDPathKindBounds(const KDPathKind& kind, const KDFigureNode& node)
{
    const KDSymbol* s = KDNodeSymbol(node);
    LGraphicsPath first, second;
    const KDPathKindPaths paths = KDBuildPathKind(kind, s->vHalfSize, first, second);
    const LMatrix<float> frame = s->GetFigureMatrix().ToLMatrix();
    first.Transform(frame);
    if (!kind.pair) return KDComputePathSymbolBounds(s, &first, node.textVisible);
    second.Transform(frame);
    return KDComputePathSymbolBounds(s, paths.hit, paths.stroke, node.textVisible);
}

void KDPathKindPaint(const KDPathKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view)
{
    const KDSymbol* s = KDNodeSymbol(node);
    LGraphicsPath first, second;
    const KDPathKindPaths paths = KDBuildPathKind(kind, s->vHalfSize, first, second);
    KDDrawPathSymbol(painter, view, s, paths.fill, paths.stroke, node.textVisible);
}

bool KDPathKindHit(const KDPathKind& kind, const KDFigureNode& node, const Vec2<float>& point,
                   const Mat2<float>& view)
{
    const KDSymbol* s = KDNodeSymbol(node);
    LGraphicsPath first, second;
    const KDPathKindPaths paths = KDBuildPathKind(kind, s->vHalfSize, first, second);
    return KDPathSymbolOverlapPoint(point, view, s, paths.hit, paths.stroke, node.textVisible);
}

void KDPathKindIcon(const KDPathKind& kind, LPaintContext& context, float width, float height)
{
    LGraphicsPath path;
    const KDPathBuilder build = kind.icon ? kind.icon : kind.outline;
    if (build) build(path, Vec2<float>(kind.iconW, kind.iconH));
    KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
}

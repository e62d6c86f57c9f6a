#include "catalogues/pathkind.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brush.h"
#include "documentview.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "operationtypes.h"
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
    // Each corner starts where the edge before it ends.
    path.AddLine(-(w - r), -h, w - r, -h);
    KDQuarterArcPath(path, w - r, r - h, r, r, 3, true);
    path.LineTo(LPointTemplate<float>(w, h - r));
    KDQuarterArcPath(path, w - r, h - r, r, r, 0, true);
    path.LineTo(LPointTemplate<float>(-(w - r), h));
    KDQuarterArcPath(path, r - w, h - r, r, r, 1, true);
    path.LineTo(LPointTemplate<float>(-w, -(h - r)));
    KDQuarterArcPath(path, r - w, r - h, r, r, 2, true);
    path.CloseFigure();
}

void KDCirclePath(LGraphicsPath& path, float cx, float cy, float r)
{
    path.figureOpen = 0;
    KDQuarterArcsPath(path, cx, cy, r, r, 0, 4, true);
    path.CloseFigure();
}

void KDEllipsePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDQuarterArcsPath(path, 0, 0, halfSize.x, halfSize.y, 0, 4, true);
    path.CloseFigure();
}

void KDQuarterEllipsePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipseFromTopPath(path, 0, 0, halfSize.x, halfSize.y);
}

void KDEllipseFromTopPath(LGraphicsPath& path, float cx, float cy, float rx, float ry)
{
    path.figureOpen = 0;
    KDQuarterArcsPath(path, cx, cy, rx, ry, 3, 4, false);
    path.CloseFigure();
}

void KDQuarterArcsPath(LGraphicsPath& path, float cx, float cy, float rx, float ry, unsigned quadrant,
                       unsigned quarters, bool halves, bool joined)
{
    quarters = std::min(quarters, 4u);
    if (quarters == 0) return;
    const float d = 0.70710678f;
    static const float kCos[8] = {1, d, 0, -d, -1, -d, 0, d};
    static const float kSin[8] = {0, d, 1, d, 0, -d, -1, -d};
    // The control lengths of a 45 and a 90 degree piece, as fractions of the radius.
    const float k = halves ? 0.26511477f : 0.55228475f;
    const unsigned step = halves ? 1 : 2, first = 2 * (quadrant & 3), end = first + 2 * quarters;
    LPointTemplate<float> points[3 * 8];
    unsigned n = 0;
    for (unsigned i = first; i < end; i += step) {
        const unsigned a = i % 8, b = (i + step) % 8;
        const LPointTemplate<float> p0(cx + rx * kCos[a], cy + ry * kSin[a]), p1(cx + rx * kCos[b], cy + ry * kSin[b]);
        points[n++] = LPointTemplate<float>(p0.x - k * rx * kSin[a], p0.y + k * ry * kCos[a]);
        points[n++] = LPointTemplate<float>(p1.x + k * rx * kSin[b], p1.y - k * ry * kCos[b]);
        points[n++] = p1;
    }
    // The start of a figure, or the line from the open one's end.
    if (!joined || !path.figureOpen) path.LineTo(LPointTemplate<float>(cx + rx * kCos[first], cy + ry * kSin[first]));
    path.AppendSegment(n == 3 ? LGraphicsPathSegmentBezier : LGraphicsPathSegmentPolyBezier, points, n);
}

void KDArcPath(LGraphicsPath& path, float x, float y, float w, float h, float startDegrees, float sweepDegrees)
{
    const double sweep = std::fmax(-360.0, std::fmin(360.0, double(sweepDegrees)));
    // Pieces of at most 45 degrees, as the path's own arcs split them.
    const double count = std::ceil(std::fabs(sweep) / 45 - 1e-9);
    if (!(count >= 1)) return;
    const unsigned n = unsigned(count);
    // Ray angles to the ellipse's parameter; a flat ellipse keeps the ray angle.
    const double a = std::fabs(double(w)) / 2, b = std::fabs(double(h)) / 2, cx = x + a, cy = y + b;
    const double toRadians = M_PI / 180, start = std::isfinite(startDegrees) ? double(startDegrees) * toRadians : 0;
    const bool round = a == b || a <= 2.220446049250313e-16 || b <= 2.220446049250313e-16;
    auto parameter = [&](double ray) { return round ? ray : std::atan2(std::sin(ray) / b, std::cos(ray) / a); };
    const double t0 = parameter(start);
    double delta = parameter(start + sweep * toRadians) - t0;
    // Whole turns and the direction come from the sweep.
    if (sweep >= 0) {
        while (delta <= 1e-9) delta += 2 * M_PI;
        if (sweep >= 360 || delta > 2 * M_PI) delta = 2 * M_PI;
    } else {
        while (delta >= -1e-9) delta -= 2 * M_PI;
        if (sweep <= -360 || delta < -2 * M_PI) delta = -2 * M_PI;
    }
    if (round) delta = sweep * toRadians;
    const double step = delta / n, k = 4.0 / 3 * std::tan(step / 4);
    const double turnC = std::cos(step), turnS = std::sin(step);
    double c = std::cos(t0), s = std::sin(t0);
    LPointTemplate<float> points[3 * 8];
    unsigned m = 0;
    const LPointTemplate<float> from(float(cx + a * c), float(cy + b * s));
    for (unsigned i = 0; i < n; ++i) {
        const double c1 = c * turnC - s * turnS, s1 = s * turnC + c * turnS;
        points[m++] = LPointTemplate<float>(float(cx + a * (c - k * s)), float(cy + b * (s + k * c)));
        points[m++] = LPointTemplate<float>(float(cx + a * (c1 + k * s1)), float(cy + b * (s1 - k * c1)));
        points[m++] = LPointTemplate<float>(float(cx + a * c1), float(cy + b * s1));
        c = c1;
        s = s1;
    }
    path.LineTo(from);
    path.AppendSegment(m == 3 ? LGraphicsPathSegmentBezier : LGraphicsPathSegmentPolyBezier, points, m);
}

void KDBeziersPath(LGraphicsPath& path, const LPointTemplate<float>* points, unsigned count)
{
    if (count < 4) return;
    path.LineTo(points[0]);
    const unsigned pieces = (count - 1) / 3;
    path.AppendSegment(pieces == 1 ? LGraphicsPathSegmentBezier : LGraphicsPathSegmentPolyBezier, points + 1,
                       3 * pieces);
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

KDBrush* KDTopDownGradient()
{
    KDLinearGradientBrush* brush = new KDLinearGradientBrush;
    brush->geometry[0] = 0;
    brush->geometry[1] = -1;
    brush->geometry[2] = 0;
    brush->geometry[3] = 1;
    brush->AppendStop(0, LGuiColorAlpha(193 << 8, 234 << 8, 255 << 8, 255));
    brush->AppendStop(1, LGuiColorAlpha(65 << 8, 120 << 8, 230 << 8, 255));
    brush->lstStops.Sort();
    return brush;
}

void KDInstallTopDownGradient(KDSymbol& symbol)
{
    KDBrush* brush = KDTopDownGradient();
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
    symbol.nConnectionMethod = kind.connectionMethod;
    symbol.nEvenSpacingExempt = kind.evenSpacingExempt;
}

LBoundingBox2T<float> KDPathKindTextBox(const KDPathKind& kind, const KDSymbol& symbol)
{
    return kind.textBox ? kind.textBox(symbol.vHalfSize) : symbol.KDFigure::GetTextBox();
}

KDPathKindPaths KDBuildPathKind(const KDPathKind& kind, const Vec2<float>& halfSize, LGraphicsPath& first,
                                LGraphicsPath& second)
{
    KDPathKindPaths paths;
    paths.hit = (kind.flags & kKDPathKindLineHit) ? nullptr : &first;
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

// The brush the line-colour pass paints with: the line's, else the fill's.
static const KDBrush* KDLineColourBrush(const KDSymbol* s)
{
    return s->pStroke ? s->pStroke->pBrush : s->pFillBrush;
}

// The row's passes, then its line-colour pass; null past the last.
static const KDPathPass* KDPathKindPassAt(const KDPathKind& kind, unsigned i, KDPathPass& line)
{
    if (i < kind.passCount) return &kind.passes[i];
    if (i == kind.passCount && kind.line) {
        line = KDPathPass{kind.line, true};
        return &line;
    }
    return nullptr;
}

// What a pass paints, in scene coordinates: the fill path where its brush is there (the line's,
// else the fill's, for a line-colour pass), the stroke path stroked where the symbol has a line.
static LBoundingBox2T<float> KDPassBounds(const KDPathPass& pass, const KDSymbol* s, const LMatrix<float>& frame)
{
    LGraphicsPath solid, stroked;
    pass.build(solid, stroked, s->vHalfSize);
    LBoundingBox2T<float> box;
    if (pass.lineColour ? KDLineColourBrush(s) != nullptr : s->pFillBrush != nullptr) {
        solid.Transform(frame);
        box = solid.GetBounds();
    }
    if (s->pStroke) {
        stroked.Transform(frame);
        LLineStyle style;
        s->pStroke->GetLineStyle(style);
        box = KDUniteBoxes(box, stroked.GetBounds(s->pStroke->fWidth, &style));
    }
    return box;
}

LBoundingBox2T<float> KDPathKindBounds(const KDPathKind& kind, const KDFigureNode& node)
{
    const KDSymbol* s = KDNodeSymbol(node);
    LGraphicsPath first, second;
    const KDPathKindPaths paths = KDBuildPathKind(kind, s->vHalfSize, first, second);
    const LMatrix<float> frame = s->GetFigureMatrix().ToLMatrix();
    first.Transform(frame);
    LBoundingBox2T<float> box;
    if (!kind.pair) {
        box = KDComputePathSymbolBounds(s, &first, node.textVisible);
    } else {
        second.Transform(frame);
        box = KDComputePathSymbolBounds(s, &first, paths.stroke, node.textVisible);
    }
    if (kind.flags & kKDPathKindBaseBounds) box = KDUniteBoxes(box, const_cast<KDFigureNode&>(node).KDFigureNode::ComputeSceneBounds());
    KDPathPass line;
    for (unsigned i = 0; const KDPathPass* pass = KDPathKindPassAt(kind, i, line); ++i)
        box = KDUniteBoxes(box, KDPassBounds(*pass, s, frame));
    return box;
}

void KDPathKindPaint(const KDPathKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view)
{
    const KDSymbol* s = KDNodeSymbol(node);
    LGraphicsPath first, second;
    const KDPathKindPaths paths = KDBuildPathKind(kind, s->vHalfSize, first, second);
    const unsigned passes = kind.passCount + (kind.line ? 1 : 0);
    // The label goes on last, over every pass, and only once.
    if (!(kind.flags & kKDPathKindLineOnly))
        KDDrawPathSymbol(painter, view, s, paths.fill, paths.stroke, passes == 0 && node.textVisible);
    KDPathPass line;
    for (unsigned i = 0; const KDPathPass* pass = KDPathKindPassAt(kind, i, line); ++i) {
        LGraphicsPath solid, stroked;
        pass->build(solid, stroked, s->vHalfSize);
        const bool text = i + 1 == passes && node.textVisible;
        const LGraphicsPath* fill = solid.IsEmpty() ? nullptr : &solid;
        const LGraphicsPath* stroke = stroked.IsEmpty() ? nullptr : &stroked;
        if (pass->lineColour)
            KDDrawPathSymbolStroke(painter, view, s, fill, stroke, text);
        else
            KDDrawPathSymbol(painter, view, s, fill, stroke, text);
    }
}

bool KDPathKindHit(const KDPathKind& kind, KDFigureNode& node, const Vec2<float>& point, const Mat2<float>& view)
{
    if (kind.flags & kKDPathKindBaseHit) return node.KDFigureNode::TestOverlapPoint(point, view, nullptr);
    const KDSymbol* s = KDNodeSymbol(node);
    LGraphicsPath first, second;
    const KDPathKindPaths paths = KDBuildPathKind(kind, s->vHalfSize, first, second);
    return KDPathSymbolOverlapPoint(point, view, s, paths.hit, paths.stroke, node.textVisible);
}

KDOperation* KDPathKindEditOperation(const KDPathKind& kind, KDFigureNode& node)
{
    if (!kind.handleMask || node.object->bLocked) return node.KDFigureNode::CreateEditOperation();
    return gKDFigureOperationFactory.editFigure ? gKDFigureOperationFactory.editFigure(&node, kind.handleMask)
                                                : KDEditFigureOperation(&node, kind.handleMask);
}

void KDPathKindIcon(const KDPathKind& kind, LPaintContext& context, float width, float height)
{
    const bool sized = kind.iconW != 0 || kind.iconH != 0;
    const Vec2<float> size = sized ? Vec2<float>(kind.iconW, kind.iconH) : Vec2<float>(0.7f, 0.7f);
    LGraphicsPath path;
    if (!kind.icon && kind.pair) {
        // Each path of the pair as an outline of its own.
        LGraphicsPath second;
        kind.pair(path, second, size);
        KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
        KDDrawPathSymbolIcon(context, width, height, &second, LLineStyle());
        return;
    }
    const KDPathBuilder build = kind.icon ? kind.icon : kind.outline;
    if (build) build(path, size);
    if (kind.flags & kKDPathKindSolidIcon)
        KDDrawPathSymbolIcon(context, width, height, &path, &path, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
    else
        KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
}

void KDSetIconLabelFont(LPaintContext& context)
{
    const double scale = KDMainWindowOptions::pInstance ? KDMainWindowOptions::pInstance->backingScale : 1;
    LFontAttributes font;
    strncpy(font.name, "Arial", sizeof font.name - 1);
    font.size = float(9 * scale);
    font.unitKind = 1;
    font.style = 0;
    LPaintSurface::SetFont(context, font);
}

#include "catalogues/symbol_wireframe_bubbles.h"

#include <algorithm>

#include "catalogues/symbol_wireframe.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"

// --- Outlines ---

// The top edge, the two right corners and, from the bottom-left corner, the way back up; tail
// draws the bottom edge from the right corner to the left one.
template <class Tail>
static void KDWireframeBubblePath(LGraphicsPath& path, const Vec2<float>& halfSize, Tail tail)
{
    const float w = halfSize.x, h = halfSize.y;
    const float c = 0.4f * std::min(w, h);
    path.figureOpen = 0;
    path.AddLine(-(w - c), -h, w - c, -h);
    KDQuarterArcPath(path, w - c, c - h, c, c, 3);
    path.LineTo(LPointTemplate<float>(w, h - c));
    KDQuarterArcPath(path, w - c, h - c, c, c, 0);
    tail(w, h, c);
    KDQuarterArcPath(path, c - w, h - c, c, c, 1);
    path.LineTo(LPointTemplate<float>(-w, -(h - c)));
    KDQuarterArcPath(path, c - w, c - h, c, c, 2);
    path.CloseFigure();
}

void KDWireframeiMessagePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    using P = LPointTemplate<float>;
    KDWireframeBubblePath(path, halfSize, [&path](float w, float h, float c) {
        path.AddBezier(P(0.8f * w, h), P(0.8f * w, 1.2f * h), P(0.8f * w, 1.4f * h), P(0.7f * w, 1.6f * h));
        path.AddBezier(P(0.7f * w, 1.6f * h), P(0.7f * w, 1.4f * h), P(0.7f * w, 1.1f * h), P(0.5f * w, h));
        // Joined from the tail's end: the bottom edge runs straight on to the corner.
        path.AddLine(0, h, -(w - c), h);
    });
}

void KDWireframeiMessage2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    using P = LPointTemplate<float>;
    KDWireframeBubblePath(path, halfSize, [&path](float w, float h, float) {
        path.AddBezier(P(-0.5f * w, h), P(-0.7f * w, 1.2f * h), P(-0.7f * w, 1.4f * h), P(-0.7f * w, 1.6f * h));
        path.AddBezier(P(-0.7f * w, 1.6f * h), P(-0.8f * w, 1.4f * h), P(-0.8f * w, 1.1f * h), P(-0.8f * w, h));
    });
}

// --- The bubbles ---

void KDWireframeBubble::CustomLayoutText()
{
    KDWireframeLayoutBoxAlignedText(*this);
}

LBoundingBox2T<float> KDSymbolWireframeiMessage::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-0.95f * w, 0.5f - h, 0.95f * w, h - 0.5f);
}

LBoundingBox2T<float> KDSymbolWireframeiMessage2::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-0.9f * w, 0.5f - h, 0.9f * w, h - 0.5f);
}

KDSymbolFactory* GetWireframeiMessageFactory()
{
    static KDSymbolWireframeiMessageFactory factory;
    return &factory;
}

KDSymbolFactory* GetWireframeiMessage2Factory()
{
    static KDSymbolWireframeiMessage2Factory factory;
    return &factory;
}

KDSymbolFactory* KDSymbolWireframeiMessage::GetFactory() const
{
    return GetWireframeiMessageFactory();
}

KDSymbolFactory* KDSymbolWireframeiMessage2::GetFactory() const
{
    return GetWireframeiMessage2Factory();
}

LBoundingBox2T<float> KDWireframeBubbleNode::ComputeSceneBounds()
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath path;
    outline(path, s->vHalfSize);
    path.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDWireframeBoxAndInkBounds(*this, &path, &path);
}

void KDWireframeBubbleNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    if (!s) return;
    LGraphicsPath path;
    outline(path, s->vHalfSize);
    KDDrawPathSymbol(painter, view, s, &path, &path, textVisible);
}

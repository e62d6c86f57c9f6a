/*
 * Draws, measures and hit-tests picture symbols, raster and vector, as a rectangle centred on the
 * symbol's origin. Each factory makes symbols of its kind and the scene node that goes with them.
 * Both nodes share bounds and hit testing through one base class and differ in how they paint.
 * Painting and hit testing build the same matrix, the symbol's frame times the view, so what is
 * seen and what can be clicked stay together.
 */
#include "imagesymbol.h"

#include <cmath>

#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "pathsymbol.h"
#include "node.h"

KDImageSymbol::KDImageSymbol()
{
    SetAnchors(kKDAnchorSet9, 9);
    // Cleared after the anchors are set, so a new symbol starts without state flags whatever
    // SetAnchors did.
    nStates = 0;
}

KDSymbolFactory* KDImageSymbol::GetFactory() const
{
    return KDImageSymbolFactory::Get();
}

KDVectorImageSymbol::KDVectorImageSymbol()
{
    SetAnchors(kKDAnchorSet9, 9);
    nStates = 0;
}

KDSymbolFactory* KDVectorImageSymbol::GetFactory() const
{
    return KDVectorImageFactory::Get();
}

namespace {

void RectanglePath(const KDSymbol* s, LGraphicsPath& path)
{
    // The origin is the centre: a half size of 40 by 20 gives a rectangle from (-40,-20), 80 wide
    // and 40 high.
    path.AddRectangle(-s->vHalfSize.x, -s->vHalfSize.y, 2 * s->vHalfSize.x, 2 * s->vHalfSize.y);
}

// Bounds, hit test and transform shared by both image kinds.
class KDPictureNode : public KDFigureNode {
public:
    explicit KDPictureNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    const KDSymbol* Symbol() const { return static_cast<const KDSymbol*>(object); }

    LBoundingBox2T<float> ComputeSceneBounds() override { return KDPictureSymbolBounds(Symbol(), textVisible); }
    // Inside the rectangle, edges included.
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        const KDSymbol* s = Symbol();
        // The inverse of the painting matrix brings the point into the symbol's own frame, where a
        // turned picture is still an upright rectangle.
        const Vec2<float> p = s->GetFigureMatrix().Multiply(view).InverseTransform(point);
        return -s->vHalfSize.x <= p.x && p.x <= s->vHalfSize.x && -s->vHalfSize.y <= p.y && p.y <= s->vHalfSize.y;
    }

protected:
    void SetTransform(KDPainter& painter, const Mat2<float>& view) const
    {
        painter.TransformReset(Symbol()->GetFigureMatrix().Multiply(view).ToLMatrix());
    }
};

class KDImageSymbolNode : public KDPictureNode {
public:
    explicit KDImageSymbolNode(KDImageSymbol* symbol) : KDPictureNode(symbol) {}

    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        const KDImageSymbol* s = static_cast<const KDImageSymbol*>(object);
        // With a tolerance of 0 any turn other than exactly 0 takes the rotated drawing.
        KDPaintPictureSymbol(painter, s, s->imgInstance.pResource, textVisible, view, 0);
    }
};

class KDVectorImageNode : public KDPictureNode {
public:
    explicit KDVectorImageNode(KDVectorImageSymbol* symbol) : KDPictureNode(symbol) {}

    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        const KDVectorImageSymbol* s = static_cast<const KDVectorImageSymbol*>(object);
        SetTransform(painter, view);
        const Vec2<float> h = s->vHalfSize;
        // The picture goes first, so that the outline and the text drawn by KDDrawPathSymbol lie
        // over it.
        painter.DrawImage(s->vecImage, -h.x, -h.y, 2 * h.x, 2 * h.y);
        LGraphicsPath path;
        RectanglePath(s, path);
        KDDrawPathSymbol(painter, view, s, &path, &path, textVisible);
    }
};

}  // namespace

LBoundingBox2T<float> KDPictureSymbolBounds(const KDSymbol* symbol, bool drawText)
{
    if (!symbol) return LBoundingBox2T<float>();
    LGraphicsPath path;
    RectanglePath(symbol, path);
    // The path is turned before it is measured, so the box holds the corners of a rotated picture.
    path.Transform(symbol->GetFigureMatrix().ToLMatrix());
    return KDComputePathSymbolBounds(symbol, &path, drawText);
}

void KDPaintPictureSymbol(KDPainter& painter, const KDSymbol* symbol, const LImageBuffer* picture, bool drawText,
                          const Mat2<float>& view, float tolerance)
{
    if (!symbol) return;
    const bool text = drawText && symbol->pText;
    // With nothing to draw the painter's transform is left as it was.
    if (!picture && !text) return;
    // The text is laid out in the symbol's frame too.
    painter.TransformReset(symbol->GetFigureMatrix().Multiply(view).ToLMatrix());
    if (picture) {
        const float angle = float(std::atan2(double(symbol->rRotation.s), double(symbol->rRotation.c)));
        const Vec2<float> h = symbol->vHalfSize;
        if (angle >= -tolerance && angle <= tolerance)
            painter.DrawImage(*picture, -h.x, -h.y, 2 * h.x, 2 * h.y);
        else
            painter.DrawRotatedImage(*picture, -h.x, -h.y, 2 * h.x, 2 * h.y);
    }
    if (text) symbol->pText->Paint(painter, symbol->GetTextBoundsWithRotation());
}

KDImageSymbolFactory* KDImageSymbolFactory::Get()
{
    // Made on the first call and never deleted, so pointers to the factory stay valid until the
    // program ends.
    static KDImageSymbolFactory* instance = new KDImageSymbolFactory;
    return instance;
}

KDNode* KDImageSymbolFactory::CreateNode(KDSymbol* symbol)
{
    // The type is checked before the cast below; a null symbol or one of another kind gets no
    // node.
    if (!symbol || symbol->GetObjectType() != kKDObjectTypeImage) return nullptr;
    return new KDImageSymbolNode(static_cast<KDImageSymbol*>(symbol));
}

KDVectorImageFactory* KDVectorImageFactory::Get()
{
    static KDVectorImageFactory* instance = new KDVectorImageFactory;
    return instance;
}

KDNode* KDVectorImageFactory::CreateNode(KDSymbol* symbol)
{
    if (!symbol || symbol->GetObjectType() != kKDObjectTypeVectorImage) return nullptr;
    return new KDVectorImageNode(static_cast<KDVectorImageSymbol*>(symbol));
}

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
    path.AddRectangle(-s->vHalfSize.x, -s->vHalfSize.y, 2 * s->vHalfSize.x, 2 * s->vHalfSize.y);
}

// Bounds, hit test and transform shared by both image kinds.
class KDPictureNode : public KDFigureNode {
public:
    explicit KDPictureNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    const KDSymbol* Symbol() const { return static_cast<const KDSymbol*>(object); }

    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        LGraphicsPath path;
        RectanglePath(Symbol(), path);
        path.Transform(Symbol()->GetFigureMatrix().ToLMatrix());
        return KDComputePathSymbolBounds(Symbol(), &path, textVisible);
    }
    // Inside the rectangle, edges included.
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        const KDSymbol* s = Symbol();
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
        KDImageSymbol* s = static_cast<KDImageSymbol*>(object);
        if (!s->imgInstance.pResource && !s->pText) return;
        // The text is laid out in the symbol's frame too.
        SetTransform(painter, view);
        if (const KDImageResource* r = s->imgInstance.pResource) {
            const float angle = std::atan2(s->rRotation.s, s->rRotation.c);
            const Vec2<float> h = s->vHalfSize;
            if (angle == 0)
                painter.DrawImage(*r, -h.x, -h.y, 2 * h.x, 2 * h.y);
            else
                painter.DrawRotatedImage(*r, -h.x, -h.y, 2 * h.x, 2 * h.y);
        }
        if (s->pText) s->pText->Paint(painter, s->GetTextBoundsWithRotation());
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
        painter.DrawImage(s->vecImage, -h.x, -h.y, 2 * h.x, 2 * h.y);
        LGraphicsPath path;
        RectanglePath(s, path);
        KDDrawPathSymbol(painter, view, s, &path, &path, textVisible);
    }
};

}  // namespace

KDImageSymbolFactory* KDImageSymbolFactory::Get()
{
    static KDImageSymbolFactory* instance = new KDImageSymbolFactory;
    return instance;
}

KDNode* KDImageSymbolFactory::CreateNode(KDSymbol* symbol)
{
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

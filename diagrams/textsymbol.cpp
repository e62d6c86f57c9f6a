/*
 * Implements a text symbol whose height is taken from its text rather than from the user. Layout
 * turns the text bounds into a half-height, which the node then reads to build a rectangle for
 * bounds, drawing and hit testing. The rectangle is rebuilt on each call, so the node holds no
 * geometry that could go stale. The factory pairs symbols with nodes.
 */
#include "textsymbol.h"

#include "documentmanager.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"
#include "node.h"

KDTextSymbol::KDTextSymbol()
{
    SetAnchors(kKDAnchorSet8, 8);
    nStates = 0;
}

KDSymbolFactory* KDTextSymbol::GetFactory() const
{
    return KDTextSymbolFactory::Get();
}

void KDTextSymbol::CustomLayoutText()
{
    const LBoundingBox2T<float> bounds = GetTextBounds();
    const float h = bounds.bottom - bounds.top;
    // Half a unit is added on each side: text 20 high gives a half-height of 10.5, a box 21 high.
    vHalfSize.y = h / 2 + 0.5f;
    nStates |= kKDStateChanged;
    // Without text the height is still updated, but the cached bounds and their stale flag stay as
    // they were.
    if (!pText) return;
    // The cached bounds against the new box, with the same height.
    const LBoundingBox2T<float> box = GetTextBox();
    rcTextBounds = KDPlaceTextInBox(box, h, pText->verticalAlignment);
    bTextBoundsStale = false;
}

void KDTextSymbol::ComputeLayout()
{
    // Stores the offset from the connector's anchor again after a move; an unattached link is
    // skipped.
    if (pLink && (nFigureStates & kKDFigureStateMoved) && pLink->pConnector)
        pLink->vOffset = vPosition - pLink->pConnector->GetSceneAnchor(pLink->nSceneAnchor);
    // A resize cannot change the height: it is recomputed from the text, while the width is left
    // alone.
    if (nFigureStates & kKDFigureStateResized) {
        const LBoundingBox2T<float> bounds = GetTextBounds();
        vHalfSize.y = (bounds.bottom - bounds.top) / 2 + 0.5f;
    }
}

namespace {

// The rectangle (-halfWidth, -halfHeight, 2 halfWidth, 2 halfHeight) in the symbol's frame.
void RectanglePath(const KDSymbol* s, LGraphicsPath& path)
{
    path.AddRectangle(-s->vHalfSize.x, -s->vHalfSize.y, 2 * s->vHalfSize.x, 2 * s->vHalfSize.y);
}

class KDTextSymbolNode : public KDFigureNode {
public:
    explicit KDTextSymbolNode(KDTextSymbol* text) : KDFigureNode(text) {}
    const KDTextSymbol* Text() const { return static_cast<const KDTextSymbol*>(object); }

    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        LGraphicsPath path;
        RectanglePath(Text(), path);
        // Bounds are wanted in scene coordinates, so the path is transformed here; Paint and
        // TestOverlapPoint pass it in the symbol's own frame.
        path.Transform(Text()->GetFigureMatrix().ToLMatrix());
        return KDComputePathSymbolBounds(Text(), &path, textVisible);
    }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        LGraphicsPath path;
        RectanglePath(Text(), path);
        KDDrawPathSymbol(painter, view, Text(), &path, &path, textVisible);
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        LGraphicsPath path;
        RectanglePath(Text(), path);
        return KDPathSymbolOverlapPoint(point, view, Text(), &path, &path, textVisible);
    }
};

}  // namespace

KDTextSymbolFactory* KDTextSymbolFactory::Get()
{
    // Created on the first call and never deleted here, so the pointer stays usable.
    static KDTextSymbolFactory* instance = new KDTextSymbolFactory;
    return instance;
}

KDNode* KDTextSymbolFactory::CreateNode(KDSymbol* symbol)
{
    // The type check is what makes the static_cast below valid.
    if (!symbol || symbol->GetObjectType() != kKDObjectTypeText) return nullptr;
    return new KDTextSymbolNode(static_cast<KDTextSymbol*>(symbol));
}

#include "catalogues/symbol_wireframe_tabs.h"

#include "catalogues/composite.h"
#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"

// --- The Website text ---

namespace {

const KDSymbol* KDWebsiteTextOf(const KDFigureNode& node)
{
    return static_cast<const KDSymbol*>(node.object);
}

}  // namespace

KDSymbolFactory* KDWebsiteTextFactory()
{
    // Outlives every document that may still hold a caption.
    static KDSymbolFactory* const factory =
        new KDChildSymbolFactory<KDSymbolWebsiteText, KDSymbolWebsiteTextNode>("Tab", 0xFFFFFFFF, 0xFFFFFFFF);
    return factory;
}

KDSymbolWebsiteText::KDSymbolWebsiteText()
{
    vHalfSize = Vec2<float>(12, 5);
}

LBoundingBox2T<float> KDSymbolWebsiteText::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-0.8f * w, 0.5f - h, 0.8f * w, h - 0.5f);
}

KDSymbolFactory* KDSymbolWebsiteText::GetFactory() const
{
    return KDWebsiteTextFactory();
}

LBoundingBox2T<float> KDSymbolWebsiteTextNode::ComputeSceneBounds()
{
    const KDSymbol* s = KDWebsiteTextOf(*this);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath box;
    KDRectanglePath(box, s->vHalfSize);
    box.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDComputePathSymbolBounds(s, &box, textVisible);
}

void KDSymbolWebsiteTextNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWebsiteTextOf(*this);
    if (!s) return;
    const LGraphicsPath empty;
    KDDrawPathSymbol(painter, view, s, &empty, &empty, textVisible);
}

bool KDSymbolWebsiteTextNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWebsiteTextOf(*this);
    if (!s) return false;
    LGraphicsPath box;
    KDRectanglePath(box, s->vHalfSize);
    return KDPathSymbolOverlapPoint(point, view, s, &box, &box, textVisible);
}

// --- Item counts ---

uint64_t KDWireframeAcceptedCount(int32_t stored, uint64_t room, bool countSeen)
{
    // A second count would orphan the items the first one made.
    if (countSeen || stored <= 0) return 0;
    const uint64_t n = uint64_t(stored);
    return n <= kKDWireframeItemCap && n <= room ? n : 0;
}

uint64_t KDWireframeTabCountAfter(uint64_t count, bool remove)
{
    if (!remove) return count + 1;
    return count > 1 ? count - 1 : count;
}

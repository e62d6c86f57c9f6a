#include "scenegraph.h"

#include <algorithm>
#include <cmath>

#include "node.h"

// --- KDSceneNode ---

KDSceneNode::~KDSceneNode()
{
    view = nullptr;
    while (firstChild) {
        KDSceneNode* child = firstChild;
        firstChild = child->next;
        child->next = nullptr;
        delete child;
    }
}

void KDSceneNode::InsertChild(KDSceneNode* node, KDSceneNode* before)
{
    if (!node) return;
    node->view = view;
    if (!firstChild || before == firstChild) {
        node->next = firstChild;
        firstChild = node;
        return;
    }
    KDSceneNode* predecessor = firstChild;
    while (predecessor->next && predecessor->next != before) predecessor = predecessor->next;
    // Not a child: predecessor is the last child and next is null, so the node goes last.
    node->next = predecessor->next;
    predecessor->next = node;
}

std::atomic<uint64_t> KDSceneNode::nBoundsUpdates{0};

void KDSceneNode::UpdateBounds()
{
    if (!view) return;
    nBoundsUpdates.fetch_add(1, std::memory_order_relaxed);
    const Mat2<float> v = view->GetViewTransform();
    if (KDIsValidBox(bounds)) view->UpdateScreenRect(KDTransformBox(v, bounds));
    bounds = ComputeSceneBounds();
    boundsDirty = false;
    if (KDIsValidBox(bounds)) view->UpdateScreenRect(KDTransformBox(v, bounds));
}

void KDSceneNode::ComputeHierarchyBounds()
{
    hierarchyBounds = bounds;
    for (KDSceneNode* child = firstChild; child; child = child->next) {
        child->ComputeHierarchyBounds();
        hierarchyBounds = KDUniteBoxes(hierarchyBounds, child->bounds);
    }
}

LBoundingBox2T<float> KDSceneNode::GetOwnBounds()
{
    return boundsDirty ? ComputeSceneBounds() : bounds;
}

// --- Traversals ---

// A screen box taken back to scene coordinates once, when the view only scales and moves, grown
// by more than the rounding of the screen images the exact tests compute: a box it misses has a
// screen image that misses the screen box. A box it touches still takes the exact test.
struct KDSceneView::Cull {
    bool scene = false;
    double left = 0, top = 0, right = 0, bottom = 0;

    Cull(const Mat2<float>& view, const LBoundingBox2T<float>& screen, float grow)
    {
        const double a = view.a, d = view.d, tx = view.tx, ty = view.ty;
        if (view.b != 0 || view.c != 0 || a == 0 || d == 0 || !std::isfinite(a) || !std::isfinite(d) ||
            !std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(screen.left) || !std::isfinite(screen.top) ||
            !std::isfinite(screen.right) || !std::isfinite(screen.bottom))
            return;
        const double ex = grow + 0.5 + 1e-5 * (std::fabs(tx) + std::fabs(screen.left) + std::fabs(screen.right));
        const double ey = grow + 0.5 + 1e-5 * (std::fabs(ty) + std::fabs(screen.top) + std::fabs(screen.bottom));
        double x0 = (screen.left - ex - tx) / a, x1 = (screen.right + ex - tx) / a;
        double y0 = (screen.top - ey - ty) / d, y1 = (screen.bottom + ey - ty) / d;
        left = std::min(x0, x1);
        right = std::max(x0, x1);
        top = std::min(y0, y1);
        bottom = std::max(y0, y1);
        scene = true;
    }
    // False only where the screen image of box surely lies outside the screen box.
    bool MayTouch(const LBoundingBox2T<float>& box) const
    {
        return !scene || !(box.left > right || box.right < left || box.top > bottom || box.bottom < top);
    }
};

void KDSceneView::Draw(KDSceneNode* node, KDPainter& painter, const LBoundingBox2T<float>& clip,
                       const Mat2<float>& view, void* data)
{
    DrawCulled(node, painter, clip, Cull(view, clip, 0), view, data);
}

void KDSceneView::DrawCulled(KDSceneNode* node, KDPainter& painter, const LBoundingBox2T<float>& clip,
                             const Cull& cull, const Mat2<float>& view, void* data)
{
    if (!node || !KDIsValidBox(node->hierarchyBounds) || !cull.MayTouch(node->hierarchyBounds)) return;
    if (!KDBoxesTouch(KDTransformBox(view, node->hierarchyBounds), clip)) return;
    const LBoundingBox2T<float> own = node->GetOwnBounds();
    const LBoundingBox2T<float>& h = node->hierarchyBounds;
    // Mostly a leaf, whose own bounds are its hierarchy's, just tested.
    const bool same = own.left == h.left && own.top == h.top && own.right == h.right && own.bottom == h.bottom;
    if (same || (KDIsValidBox(own) && cull.MayTouch(own) && KDBoxesTouch(KDTransformBox(view, own), clip)))
        node->Paint(painter, view, data);
    for (KDSceneNode* child = node->firstChild; child; child = child->next)
        DrawCulled(child, painter, clip, cull, view, data);
}

// The node slop, screen pixels.
static const float kKDNodeSlop = 8;

// The screen image of box grown by the node slop contains the point, edges included.
static bool KDSlopContains(const LBoundingBox2T<float>& screen, const Vec2<float>& p)
{
    const float slop = kKDNodeSlop;
    return p.x >= screen.left - slop && p.x <= screen.right + slop && p.y >= screen.top - slop &&
           p.y <= screen.bottom + slop;
}

static bool KDIsFigureNode(KDSceneNode* node)
{
    const KDNode* n = dynamic_cast<const KDNode*>(node);
    return n && n->object && KDIsFigureType(n->object->GetObjectType());
}

KDSceneNode* KDSceneView::HitChild(KDSceneNode* parent, const Vec2<float>& point, const Mat2<float>& view,
                                   void* data, bool figuresOnly)
{
    if (!parent || !KDIsValidBox(parent->hierarchyBounds)) return nullptr;
    if (!KDSlopContains(KDTransformBox(view, parent->hierarchyBounds), point)) return nullptr;
    const Cull cull(view, LBoundingBox2T<float>(point.x, point.y, point.x, point.y), kKDNodeSlop);
    // The list runs bottom to top: the last hit wins, which is the top-most.
    KDSceneNode* hit = nullptr;
    for (KDSceneNode* child = parent->firstChild; child; child = child->next) {
        if (figuresOnly && !KDIsFigureNode(child)) continue;
        const LBoundingBox2T<float> own = child->GetOwnBounds();
        if (!KDIsValidBox(own) || !cull.MayTouch(own) || !KDSlopContains(KDTransformBox(view, own), point)) continue;
        if (child->TestOverlapPoint(point, view, data)) hit = child;
    }
    return hit;
}

KDSceneNode* KDSceneView::TestOverlapPoint(KDSceneNode* parent, const Vec2<float>& point, const Mat2<float>& view,
                                           void* data)
{
    return HitChild(parent, point, view, data, false);
}

KDSceneNode* KDSceneView::GetOverlappingSymbol(const Vec2<float>& point, void* data)
{
    KDSceneNode* root = GetRootNode();
    if (!root) return nullptr;
    return HitChild(root, point, GetViewTransform(), data, true);
}

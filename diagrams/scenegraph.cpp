#include "scenegraph.h"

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

void KDSceneView::Draw(KDSceneNode* node, KDPainter& painter, const LBoundingBox2T<float>& clip,
                       const Mat2<float>& view, void* data)
{
    if (!node || !KDIsValidBox(node->hierarchyBounds)) return;
    if (!KDBoxesTouch(KDTransformBox(view, node->hierarchyBounds), clip)) return;
    const LBoundingBox2T<float> own = node->GetOwnBounds();
    if (KDIsValidBox(own) && KDBoxesTouch(KDTransformBox(view, own), clip)) node->Paint(painter, view, data);
    for (KDSceneNode* child = node->firstChild; child; child = child->next) Draw(child, painter, clip, view, data);
}

// The screen image of box grown by the node slop contains the point, edges included.
static bool KDSlopContains(const LBoundingBox2T<float>& screen, const Vec2<float>& p)
{
    const float slop = 8;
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
    // The list runs bottom to top: the last hit wins, which is the top-most.
    KDSceneNode* hit = nullptr;
    for (KDSceneNode* child = parent->firstChild; child; child = child->next) {
        if (figuresOnly && !KDIsFigureNode(child)) continue;
        const LBoundingBox2T<float> own = child->GetOwnBounds();
        if (!KDIsValidBox(own) || !KDSlopContains(KDTransformBox(view, own), point)) continue;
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

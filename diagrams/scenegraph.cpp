#include "scenegraph.h"

#include <algorithm>
#include <cmath>

#include "node.h"
#include "painter.h"
#include "llib/gtk/paintsurface.h"

// --- KDSceneNode ---

KDSceneNode::~KDSceneNode()
{
    nTreeEdits.fetch_add(1, std::memory_order_relaxed);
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
    nTreeEdits.fetch_add(1, std::memory_order_relaxed);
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
std::atomic<uint64_t> KDSceneNode::nTreeEdits{0};

void KDSceneNode::UpdateBounds()
{
    if (!view) return;
    nBoundsUpdates.fetch_add(1, std::memory_order_relaxed);
    nTreeEdits.fetch_add(1, std::memory_order_relaxed);
    const Mat2<float> v = view->GetViewTransform();
    if (KDIsValidBox(bounds)) view->UpdateScreenRect(KDTransformBox(v, bounds));
    bounds = ComputeSceneBounds();
    boundsDirty = false;
    if (KDIsValidBox(bounds)) view->UpdateScreenRect(KDTransformBox(v, bounds));
}

void KDSceneNode::ComputeHierarchyBounds()
{
    nTreeEdits.fetch_add(1, std::memory_order_relaxed);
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

// The screen rectangles a frame paints: the clip box, or the rectangles of the painter's clip
// within it where that is a few. Each node is drawn once where it touches one of them, as one
// walk per rectangle would draw it; all tests share one walk of the tree.
struct KDSceneView::Clips {
    static const int kMax = 16;
    int n = 0;
    LBoundingBox2T<float> box[kMax];
    Cull cull[kMax];
    Cull all;  // takes in every rectangle's

    Clips(KDPainter& painter, const LBoundingBox2T<float>& clip, const Mat2<float>& view)
    {
        AddClipRectangles(painter, clip, view);
        if (n == 0) Add(clip, view);
        all = cull[0];
        for (int i = 1; i < n; ++i) all.Unite(cull[i]);
    }
    void Add(const LBoundingBox2T<float>& b, const Mat2<float>& view)
    {
        box[n] = b;
        cull[n] = Cull(view, b, 0);
        ++n;
    }
    // The rectangles of a surface's clip in the paint context's base space, when it has from
    // two to kMax of them and that space only scales and moves; none otherwise.
    void AddClipRectangles(KDPainter& painter, const LBoundingBox2T<float>& clip, const Mat2<float>& view)
    {
        auto* surface = dynamic_cast<KDSurfacePainter*>(&painter);
        cairo_t* cr = surface && surface->context ? surface->context->cg : nullptr;
        if (!cr) return;
        const cairo_matrix_t& base = surface->context->baseTransform;
        if (base.xy != 0 || base.yx != 0 || !(base.xx > 0) || !(base.yy > 0)) return;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        cairo_restore(cr);
        if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles >= 2 && list->num_rectangles <= kMax) {
            for (int i = 0; i < list->num_rectangles; ++i) {
                const cairo_rectangle_t& r = list->rectangles[i];
                const LBoundingBox2T<float> b(
                    std::max(clip.left, float((r.x - base.x0) / base.xx)),
                    std::max(clip.top, float((r.y - base.y0) / base.yy)),
                    std::min(clip.right, float((r.x + r.width - base.x0) / base.xx)),
                    std::min(clip.bottom, float((r.y + r.height - base.y0) / base.yy)));
                if (b.left <= b.right && b.top <= b.bottom) Add(b, view);
            }
            // Every rectangle outside the clip box: the box alone, as without them.
        }
        cairo_rectangle_list_destroy(list);
    }
};

std::atomic<uint64_t> KDSceneView::nKeptChildDraws{0};

void KDSceneView::Draw(KDSceneNode* node, KDPainter& painter, const LBoundingBox2T<float>& clip,
                       const Mat2<float>& view, void* data)
{
    const Clips clips(painter, clip, view);
    const uint64_t edits = KDSceneNode::nTreeEdits.load(std::memory_order_relaxed);
    // Kept only for a node drawn twice without an edit between: a drag edits before each frame.
    // A draw within a node's paint leaves the array that is being read as it is.
    const bool again = !walkingKept && node && node == drawnNode && edits == drawnEdits;
    if (!walkingKept) {
        drawnNode = node;
        drawnEdits = edits;
        if (!again) childBoxesKept = false;
    }
    const unsigned touched = DrawNode(node, painter, clips, (1u << clips.n) - 1, view, data);
    if (!touched) return;
    if (!again) {
        for (KDSceneNode* child = node->firstChild; child; child = child->next)
            DrawCulled(child, painter, clips, touched, view, data);
        return;
    }
    if (!childBoxesKept) {
        childBoxes.clear();
        for (KDSceneNode* child = node->firstChild; child; child = child->next)
            if (KDIsValidBox(child->hierarchyBounds)) childBoxes.push_back({child->hierarchyBounds, child});
        childBoxesKept = true;
    }
    nKeptChildDraws.fetch_add(1, std::memory_order_relaxed);
    // Only children whose kept box passed the test their own walk begins with are read. Their
    // memory is asked for ahead: the node ten children ahead, then every second child nearer a
    // step of what its paint reads, each step reading only what the ones before asked for two
    // children before.
    reachable.clear();
    for (const ChildBox& c : childBoxes)
        if (clips.all.MayTouch(c.box)) reachable.push_back(c.node);
    const size_t n = reachable.size(), steps = 4, gap = 2;
    walkingKept = true;
    for (size_t i = 0; i < n; ++i) {
        // The children are KDNodes.
        if (i + gap * (steps + 1) < n) KDPrefetchBytes(reachable[i + gap * (steps + 1)], sizeof(KDNode));
        for (size_t step = 0; step < steps; ++step)
            if (i + gap * (steps - step) < n) reachable[i + gap * (steps - step)]->PrefetchPaint(int(step));
        DrawCulled(reachable[i], painter, clips, touched, view, data);
    }
    walkingKept = false;
}

// A node is reached for a rectangle when it and every ancestor touch it; reached names the
// rectangles its parent was reached for.
unsigned KDSceneView::DrawNode(KDSceneNode* node, KDPainter& painter, const Clips& clips, unsigned reached,
                               const Mat2<float>& view, void* data)
{
    if (!node || !KDIsValidBox(node->hierarchyBounds) || !clips.all.MayTouch(node->hierarchyBounds)) return 0;
    const LBoundingBox2T<float>& h = node->hierarchyBounds;
    unsigned touched = 0;
    bool mapped = false;
    LBoundingBox2T<float> hs;
    for (int i = 0; i < clips.n; ++i) {
        if (!(reached & (1u << i)) || !clips.cull[i].MayTouch(h)) continue;
        if (clips.cull[i].SurelyTouches(h)) {
            touched |= 1u << i;
            continue;
        }
        if (!mapped) hs = KDTransformBox(view, h), mapped = true;
        if (KDBoxesTouch(hs, clips.box[i])) touched |= 1u << i;
    }
    if (!touched) return 0;
    const LBoundingBox2T<float> own = node->GetOwnBounds();
    // Mostly a leaf, whose own bounds are its hierarchy's, just tested.
    bool paint = own.left == h.left && own.top == h.top && own.right == h.right && own.bottom == h.bottom;
    if (!paint && KDIsValidBox(own)) {
        mapped = false;
        LBoundingBox2T<float> os;
        for (int i = 0; i < clips.n && !paint; ++i) {
            if (!(touched & (1u << i)) || !clips.cull[i].MayTouch(own)) continue;
            paint = clips.cull[i].SurelyTouches(own);
            if (paint) break;
            if (!mapped) os = KDTransformBox(view, own), mapped = true;
            paint = KDBoxesTouch(os, clips.box[i]);
        }
    }
    if (paint) node->Paint(painter, view, data);
    return touched;
}

void KDSceneView::DrawCulled(KDSceneNode* node, KDPainter& painter, const Clips& clips, unsigned reached,
                             const Mat2<float>& view, void* data)
{
    const unsigned touched = DrawNode(node, painter, clips, reached, view, data);
    if (!touched) return;
    for (KDSceneNode* child = node->firstChild; child; child = child->next)
        DrawCulled(child, painter, clips, touched, view, data);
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

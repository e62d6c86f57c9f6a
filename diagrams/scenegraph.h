// The scene graph that mirrors a document's object tree on screen: the node base with its cached
// bounds, the view interface the nodes reach their view through, and the traversals (paint with
// culling, point hit, rectangle hit, topmost figure). Main thread only.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry.h"
#include "llib/gen/list.h"
#include "vmath2.h"

class KDPainter;
class KDSceneView;

// Asks for every cache line that the bytes [at, at + bytes) touch (none from null) without
// waiting for them. The addresses are worked out as integers: the bytes may lie past the object
// at points to.
inline void KDPrefetchBytes(const void* at, size_t bytes)
{
    const uintptr_t from = reinterpret_cast<uintptr_t>(at);
    if (!from || !bytes) return;
    for (uintptr_t line = from & ~uintptr_t(63); line < from + bytes; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// --- KDSceneNode ---

// Children are owned by their parent; sibling order is z-order (the first child is painted
// first, at the bottom).
class KDSceneNode {
public:
    KDSceneNode() = default;
    // Deletes every child, first to last.
    virtual ~KDSceneNode();
    KDSceneNode(const KDSceneNode&) = delete;
    KDSceneNode& operator=(const KDSceneNode&) = delete;

    // The node's own bounds in document coordinates; the base has none.
    virtual LBoundingBox2T<float> ComputeSceneBounds() { return LBoundingBox2T<float>(); }
    // Draws the node alone; view maps document coordinates to the output.
    virtual void Paint(KDPainter&, const Mat2<float>&, void*) {}
    // Called only once the bounds test passed; point and box in screen pixels.
    virtual bool TestOverlapPoint(const Vec2<float>&, const Mat2<float>&, void*) { return true; }
    virtual bool TestOverlapRect(const LBoundingBox2T<float>&, const Mat2<float>&, void*) { return true; }
    // Asks for the memory Paint reads first, without waiting for it: step 0 reads only the node,
    // each later step also what the steps before asked for. Nothing by default.
    virtual void PrefetchPaint(int) const {}

    // Links node in front of before (at the end when before is no child) and gives it this
    // node's view.
    void InsertChild(KDSceneNode* node, KDSceneNode* before);
    // Reports the old and the new screen area to the view and caches the new bounds. Nothing
    // without a view.
    void UpdateBounds();
    // The own bounds united with every descendant's own bounds.
    void ComputeHierarchyBounds();
    // The cached bounds, or freshly computed ones (not stored) while they are stale.
    LBoundingBox2T<float> GetOwnBounds();

    KDSceneNode* next = nullptr;        // next sibling; not owned
    KDSceneNode* firstChild = nullptr;  // owned, with every sibling after it
    KDSceneView* view = nullptr;        // not owned; null while not shown
    LBoundingBox2T<float> hierarchyBounds;
    LBoundingBox2T<float> bounds;
    bool boundsDirty = true;

    // Counts every UpdateBounds, of any thread's scenes.
    static std::atomic<uint64_t> nBoundsUpdates;
    // Counts every change of any scene's children, their order or bounds: the members here and
    // KDNode's sync count theirs, a node's destructor its own.
    static std::atomic<uint64_t> nTreeEdits;
};

// --- KDSceneView ---

// The view a scene is shown in. The traversals take their matrix from the caller (Draw, the
// point test) or from GetViewTransform (the rectangle test, GetOverlappingSymbol).
class KDSceneView {
public:
    KDSceneView() = default;
    virtual ~KDSceneView() = default;
    KDSceneView(const KDSceneView&) = delete;
    KDSceneView& operator=(const KDSceneView&) = delete;

    // Document coordinates to screen pixels.
    virtual Mat2<float> GetViewTransform() = 0;
    virtual KDSceneNode* GetRootNode() = 0;
    // A screen area must be repainted.
    virtual void UpdateScreenRect(const LBoundingBox2T<float>& screenBox) = 0;
    virtual LBoundingBox2T<float> GetSceneBounds() const = 0;
    virtual void InvalidateScreenRect(int x0, int y0, int x1, int y1) = 0;
    virtual void QueryViewSize(int& width, int& height) = 0;
    // Pan or zoom changed.
    virtual void OnNavigation() = 0;

    // Paints node and its subtree, skipping what misses clip (screen pixels) and, on a surface
    // clipped to a few rectangles, what misses each of them.
    void Draw(KDSceneNode* node, KDPainter& painter, const LBoundingBox2T<float>& clip, const Mat2<float>& view,
              void* data);
    // The top-most direct child of parent hit by the screen point within 8 pixels of its bounds
    // that accepts it; null when none.
    KDSceneNode* TestOverlapPoint(KDSceneNode* parent, const Vec2<float>& point, const Mat2<float>& view,
                                  void* data);
    // The direct children of the root whose screen bounds lie inside the box (inside) or touch
    // it, prepended to result so that it ends up top-most first.
    template <class Node>
    void TestOverlapRect(LList<LListableRef<Node>>& result, const LBoundingBox2T<float>& box, bool inside,
                         void* data);
    template <class Node>
    void TestOverlapRect(LList<LListableRef<Node>>& result, const LBoundingBox2T<float>& box, bool inside,
                         bool (*filter)(KDSceneNode*));
    // The top-most figure (group, symbol, text, image or vector image) at the screen point;
    // connectors are never answered.
    KDSceneNode* GetOverlappingSymbol(const Vec2<float>& point, void* data);

    // Draws of any view that walked the kept bounds of the drawn node's children.
    static std::atomic<uint64_t> nKeptChildDraws;

protected:
    struct Cull;
    // Calls accept for every qualifying child of parent, first to last.
    template <class Accept>
    void CollectOverlapRect(KDSceneNode* parent, const LBoundingBox2T<float>& box, bool inside,
                            const Mat2<float>& view, Accept accept);

private:
    struct Clips;
    // The rectangles of those reached that node touches, painting it where its own bounds touch
    // one of them; 0 where it touches none.
    unsigned DrawNode(KDSceneNode* node, KDPainter& painter, const Clips& clips, unsigned reached,
                      const Mat2<float>& view, void* data);
    void DrawCulled(KDSceneNode* node, KDPainter& painter, const Clips& clips, unsigned reached,
                    const Mat2<float>& view, void* data);

    // A child of the drawn node with valid hierarchy bounds, in sibling order.
    struct ChildBox {
        LBoundingBox2T<float> box;  // its hierarchy bounds
        KDSceneNode* node;          // not owned
    };
    // The last drawn node and the tree edits then: a node drawn again before any edit has its
    // children's bounds kept in one array, which the cull reads instead of each child.
    KDSceneNode* drawnNode = nullptr;  // not owned
    uint64_t drawnEdits = 0;
    bool childBoxesKept = false;
    bool walkingKept = false;  // the array is being read
    std::vector<ChildBox> childBoxes;
    std::vector<KDSceneNode*> reachable;  // the kept children the cull may reach, this draw
    KDSceneNode* HitChild(KDSceneNode* parent, const Vec2<float>& point, const Mat2<float>& view, void* data,
                          bool figuresOnly);
};

// --- KDNavigationView ---

// Pan, zoom and document scale of a view, in print space unless stated.
class KDNavigationView : public KDSceneView {
public:
    float panX = 0;  // the point (-panX, -panY) is shown at the view's centre
    float panY = 0;
    float zoom = 1;  // pixels per print-space millimetre
    float documentScale = 1;
    bool syncing = false;               // screen areas are collected into dirtyRect
    LBoundingBox2T<float> dirtyRect;    // screen pixels
};

// --- Template parts ---

// A screen box taken back to scene coordinates once, when the view only scales and moves, grown
// by more than the rounding of the screen images the exact tests compute: a box it misses has a
// screen image that misses the screen box. A box it touches still takes the exact test.
struct KDSceneView::Cull {
    bool scene = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    // The screen box shrunk by the same margin, taken back: a box touching it has a screen image
    // that touches the screen box. Empty where the margins meet.
    bool inner = false;
    double innerLeft = 0, innerTop = 0, innerRight = 0, innerBottom = 0;

    Cull() = default;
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
        if (screen.right - screen.left <= 2 * ex || screen.bottom - screen.top <= 2 * ey) return;
        x0 = (screen.left + ex - tx) / a, x1 = (screen.right - ex - tx) / a;
        y0 = (screen.top + ey - ty) / d, y1 = (screen.bottom - ey - ty) / d;
        innerLeft = std::min(x0, x1);
        innerRight = std::max(x0, x1);
        innerTop = std::min(y0, y1);
        innerBottom = std::max(y0, y1);
        inner = true;
    }
    // True only where the screen image of box surely touches the screen box.
    bool SurelyTouches(const LBoundingBox2T<float>& box) const
    {
        return inner && !(box.left > innerRight || box.right < innerLeft || box.top > innerBottom ||
                          box.bottom < innerTop);
    }
    // False only where the screen image of box surely lies outside the screen box.
    bool MayTouch(const LBoundingBox2T<float>& box) const
    {
        return !scene || !(box.left > right || box.right < left || box.top > bottom || box.bottom < top);
    }
    // Grown to take in other as well.
    void Unite(const Cull& other)
    {
        inner = false;
        if (!other.scene) scene = false;
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};

template <class Accept>
void KDSceneView::CollectOverlapRect(KDSceneNode* parent, const LBoundingBox2T<float>& box, bool inside,
                                     const Mat2<float>& view, Accept accept)
{
    if (!parent || !KDIsValidBox(parent->hierarchyBounds)) return;
    if (!KDBoxesTouch(KDTransformBox(view, parent->hierarchyBounds), box)) return;
    // A child inside the box touches it too.
    const Cull cull(view, box, 0);
    for (KDSceneNode* child = parent->firstChild; child; child = child->next) {
        const LBoundingBox2T<float> own = child->GetOwnBounds();
        if (!KDIsValidBox(own) || !cull.MayTouch(own)) continue;
        const LBoundingBox2T<float> s = KDTransformBox(view, own);
        const bool qualifies = inside ? (s.left >= box.left && s.right <= box.right && s.top >= box.top &&
                                         s.bottom <= box.bottom)
                                      : KDBoxesTouch(s, box);
        if (qualifies) accept(child);
    }
}

template <class Node>
void KDSceneView::TestOverlapRect(LList<LListableRef<Node>>& result, const LBoundingBox2T<float>& box, bool inside,
                                  void* data)
{
    KDSceneNode* root = GetRootNode();
    if (!root) return;
    const Mat2<float> view = GetViewTransform();
    CollectOverlapRect(root, box, inside, view, [&](KDSceneNode* child) {
        if (child->TestOverlapRect(box, view, data)) result.AddHead(new LListableRef<Node>(static_cast<Node*>(child)));
    });
}

template <class Node>
void KDSceneView::TestOverlapRect(LList<LListableRef<Node>>& result, const LBoundingBox2T<float>& box, bool inside,
                                  bool (*filter)(KDSceneNode*))
{
    KDSceneNode* root = GetRootNode();
    if (!root) return;
    const Mat2<float> view = GetViewTransform();
    CollectOverlapRect(root, box, inside, view, [&](KDSceneNode* child) {
        if (filter && !filter(child)) return;
        if (child->TestOverlapRect(box, view, nullptr))
            result.AddHead(new LListableRef<Node>(static_cast<Node*>(child)));
    });
}

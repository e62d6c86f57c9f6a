// The paint cull and the point hit against the screen-space rule they shortcut: for views that
// zoom out, in and by fractions, on a doubled display and turned, with boxes whose screen images
// end exactly on the clip's edges or one float step either side, the same nodes are painted and
// the same node is hit.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "geometry.h"
#include "llib/gtk/paintsurface.h"
#include "painter.h"
#include "scenegraph.h"
#include "testobjects.h"

namespace {

class BoxNode : public KDSceneNode {
public:
    BoxNode(const LBoundingBox2T<float>& box, std::vector<const KDSceneNode*>* painted) : painted(painted)
    {
        bounds = box;
        boundsDirty = false;
    }
    LBoundingBox2T<float> ComputeSceneBounds() override { return bounds; }
    void Paint(KDPainter&, const Mat2<float>&, void*) override { painted->push_back(this); }
    std::vector<const KDSceneNode*>* painted;
};

class BareView : public KDSceneView {
public:
    Mat2<float> GetViewTransform() override { return Mat2<float>(); }
    KDSceneNode* GetRootNode() override { return nullptr; }
    void UpdateScreenRect(const LBoundingBox2T<float>&) override {}
    LBoundingBox2T<float> GetSceneBounds() const override { return LBoundingBox2T<float>(); }
    void InvalidateScreenRect(int, int, int, int) override {}
    void QueryViewSize(int&, int&) override {}
    void OnNavigation() override {}
};

// The screen rule: the screen images of the hierarchy and of the own bounds touch the clip.
void ReferencePainted(KDSceneNode* node, const LBoundingBox2T<float>& clip, const Mat2<float>& view,
                      std::vector<const KDSceneNode*>& out)
{
    if (!KDIsValidBox(node->hierarchyBounds) || !KDBoxesTouch(KDTransformBox(view, node->hierarchyBounds), clip))
        return;
    if (KDIsValidBox(node->bounds) && KDBoxesTouch(KDTransformBox(view, node->bounds), clip)) out.push_back(node);
    for (KDSceneNode* c = node->firstChild; c; c = c->next) ReferencePainted(c, clip, view, out);
}

// Scene values whose screen image is the screen value s, or near it: the mapped-back value and
// its float neighbours two steps each way.
std::vector<float> NearImagesOf(float s, float scale, float offset)
{
    const float centre = float((double(s) - offset) / scale);
    std::vector<float> v{centre};
    float up = centre, down = centre;
    for (int i = 0; i < 2; ++i) {
        up = std::nextafter(up, INFINITY);
        down = std::nextafter(down, -INFINITY);
        v.push_back(up);
        v.push_back(down);
    }
    return v;
}

struct CullCase {
    const char* what;
    Mat2<float> view;
};

const CullCase kCullCases[] = {
    {"10 %", Mat2<float>(0.2834646f, 0, 0, 0.2834646f, 960.25f, 540.75f)},
    {"100 %", Mat2<float>(2.834646f, 0, 0, 2.834646f, -1700, -1275)},
    {"800 %", Mat2<float>(22.67717f, 0, 0, 22.67717f, -13600.5f, -10200.5f)},
    {"fractional offsets", Mat2<float>(2.834646f, 0, 0, 2.834646f, -1700.3371f, -1274.6629f)},
    {"scale 2", Mat2<float>(5.669292f, 0, 0, 5.669292f, -3401, -2549)},
    {"flipped", Mat2<float>(-1.5f, 0, 0, -0.75f, 900.5f, 500.25f)},
    {"turned", Mat2<float>(0.8660254f, 0.5f, -0.5f, 0.8660254f, 100.5f, -20.25f)},
};

// A scene of boxes around the clip: for every edge a box ending on it from outside and one
// starting on it from inside (each at the mapped-back value and its float neighbours), far boxes,
// and a group whose own bounds miss the clip while a child reaches it.
struct CullScene {
    CullScene(const Mat2<float>& view, const LBoundingBox2T<float>& clip) { Add(view, clip); }
    // Boxes around several clips: the hierarchy bounds are computed again.
    CullScene(const Mat2<float>& view, const std::vector<LBoundingBox2T<float>>& clips)
    {
        for (const LBoundingBox2T<float>& clip : clips) Add(view, clip);
    }
    void Add(const Mat2<float>& view, const LBoundingBox2T<float>& clip)
    {
        const float a = view.a, d = view.d;
        auto add = [&](KDSceneNode* parent, float l, float t, float r, float b) {
            if (l > r) std::swap(l, r);
            if (t > b) std::swap(t, b);
            KDSceneNode* n = new BoxNode(LBoundingBox2T<float>(l, t, r, b), &painted);
            parent->InsertChild(n, nullptr);
            return n;
        };
        const float midX = float((double(clip.left + clip.right) / 2 - view.tx) / a);
        const float midY = float((double(clip.top + clip.bottom) / 2 - view.ty) / d);
        const float w = 4 / std::fabs(a), h = 4 / std::fabs(d);
        const float sx = a > 0 ? 1 : -1, sy = d > 0 ? 1 : -1;
        for (float x : NearImagesOf(clip.left, a, view.tx)) {
            add(&root, x - sx * w, midY, x, midY + h);  // ends on the left edge
            add(&root, x, midY, x + sx * w, midY + h);  // starts on it
        }
        for (float x : NearImagesOf(clip.right, a, view.tx)) {
            add(&root, x - sx * w, midY, x, midY + h);
            add(&root, x, midY, x + sx * w, midY + h);
        }
        for (float y : NearImagesOf(clip.top, d, view.ty)) {
            add(&root, midX, y - sy * h, midX + w, y);
            add(&root, midX, y, midX + w, y + sy * h);
        }
        for (float y : NearImagesOf(clip.bottom, d, view.ty)) {
            add(&root, midX, y - sy * h, midX + w, y);
            add(&root, midX, y, midX + w, y + sy * h);
        }
        add(&root, midX + 1e4f, midY, midX + 1e4f + w, midY + h);
        add(&root, midX, midY - 1e4f, midX + w, midY - 1e4f + h);
        KDSceneNode* group = add(&root, midX + 5e3f, midY + 5e3f, midX + 5e3f + w, midY + 5e3f + h);
        add(group, midX, midY, midX + w, midY + h);
        root.ComputeHierarchyBounds();
    }
    KDSceneNode root;
    std::vector<const KDSceneNode*> painted;
};

TEST(SceneCull, PaintsTheNodesTheScreenRuleAcceptsAtEveryViewAndEdge)
{
    const LBoundingBox2T<float> clips[] = {
        {0, 0, 1920, 1080},
        {613, 301, 629, 345},
        {-3, 7, 2, 9},
    };
    for (const CullCase& c : kCullCases) {
        for (const LBoundingBox2T<float>& clip : clips) {
            SCOPED_TRACE(testing::Message() << c.what << ", clip " << clip.left << "," << clip.top << " to "
                                            << clip.right << "," << clip.bottom);
            CullScene scene(c.view, clip);
            std::vector<const KDSceneNode*> expected;
            ReferencePainted(&scene.root, clip, c.view, expected);
            BareView view;
            RecordingPainter painter;
            view.Draw(&scene.root, painter, clip, c.view, nullptr);
            EXPECT_EQ(scene.painted, expected);
            // Without turning the scene straddles the edges: some boxes are painted, some not.
            if (c.view.b == 0) {
                EXPECT_GT(expected.size(), 4u);
                EXPECT_LT(expected.size(), 40u);
            }
        }
    }
}

// A frame clipped to several rectangles (a surface's clip, the paint's box their extents) paints
// in one walk each node that one walk per rectangle would paint, once, in the scene's order; the
// boxes end on every rectangle's edges. Where the clip is no few rectangles the box alone culls.
TEST(SceneCull, PaintsOnceWhatEachRectangleOfTheClipWouldPaint)
{
    using Box = LBoundingBox2T<float>;
    struct RectCase {
        const char* what;
        std::vector<Box> rects;  // in the base space, disjoint
    };
    std::vector<Box> many;  // 17: more than are tested one by one
    for (int i = 0; i < 17; ++i) many.push_back(Box(float(100 * i), float(40 * i), float(100 * i + 20), float(40 * i + 10)));
    const RectCase rectCases[] = {
        {"two far apart", {Box(100, 100, 140, 130), Box(1500, 800, 1560, 870)}},
        {"two side by side in one band", {Box(600, 300, 640, 340), Box(700, 320, 720, 360)}},
        {"three, one touching another's corner", {Box(10, 10, 30, 30), Box(30, 30, 60, 50), Box(900, 20, 940, 1000)}},
        {"seventeen", many},
    };
    // The paint context's base: as a frame moved by whole pixels and on a doubled display.
    const struct {
        const char* what;
        cairo_matrix_t base;
    } bases[] = {
        {"identity", {1, 0, 0, 1, 0, 0}},
        {"moved", {1, 0, 0, 1, 37, 12}},
        {"half", {0.5, 0, 0, 0.5, 0, 0}},
    };
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2000, 1200);
    for (const CullCase& c : kCullCases) {
        for (const RectCase& rc : rectCases) {
            for (const auto& b : bases) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << rc.what << ", base " << b.what);
                Box extents = rc.rects[0];
                for (const Box& r : rc.rects) extents = KDUniteBoxes(extents, r);
                CullScene scene(c.view, rc.rects);
                // The nodes of every rectangle's walk, in the scene's order.
                std::set<const KDSceneNode*> any;
                std::vector<const KDSceneNode*> expected, walk;
                for (const Box& r : rc.rects) {
                    walk.clear();
                    ReferencePainted(&scene.root, rc.rects.size() > 16 ? extents : r, c.view, walk);
                    any.insert(walk.begin(), walk.end());
                }
                std::vector<const KDSceneNode*> all;
                ReferencePainted(&scene.root, Box(-1e30f, -1e30f, 1e30f, 1e30f), Mat2<float>(), all);
                for (const KDSceneNode* n : all)
                    if (any.count(n)) expected.push_back(n);

                cairo_t* cr = cairo_create(target);
                cairo_set_matrix(cr, &b.base);
                for (const Box& r : rc.rects) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
                cairo_clip(cr);
                LPaintContext context;
                context.cg = cr;
                context.baseTransform = b.base;
                KDSurfacePainter painter(context);
                BareView view;
                view.Draw(&scene.root, painter, extents, c.view, nullptr);
                EXPECT_EQ(scene.painted, expected);
                if (c.view.b == 0) EXPECT_GT(expected.size(), 4 * rc.rects.size());
                cairo_destroy(cr);
            }
        }
    }
    cairo_surface_destroy(target);
}

// The rectangle test takes the root's children whose screen images touch the box, or lie inside
// it, as the screen rule does, top-most first.
TEST(SceneCull, SelectsByRectangleTheChildrenTheScreenRuleAccepts)
{
    class RootView : public BareView {
    public:
        RootView(KDSceneNode* root, const Mat2<float>& m) : root(root), m(m) {}
        Mat2<float> GetViewTransform() override { return m; }
        KDSceneNode* GetRootNode() override { return root; }
        KDSceneNode* root;
        Mat2<float> m;
    };
    const LBoundingBox2T<float> boxes[] = {{613, 301, 629, 345}, {-3, 7, 2, 9}, {0, 0, 1920, 1080}};
    for (const CullCase& c : kCullCases) {
        for (const LBoundingBox2T<float>& box : boxes) {
            for (const bool inside : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << ", box " << box.left << "," << box.top << (inside ? ", inside" : ""));
                CullScene scene(c.view, box);
                std::vector<const KDSceneNode*> expected;
                for (KDSceneNode* n = scene.root.firstChild; n; n = n->next) {
                    const LBoundingBox2T<float> s = KDTransformBox(c.view, n->bounds);
                    const bool in = s.left >= box.left && s.right <= box.right && s.top >= box.top && s.bottom <= box.bottom;
                    if (inside ? in : KDBoxesTouch(s, box)) expected.insert(expected.begin(), n);
                }
                RootView view(&scene.root, c.view);
                LList<LListableRef<KDSceneNode>> result;
                view.TestOverlapRect(result, box, inside, static_cast<void*>(nullptr));
                std::vector<const KDSceneNode*> got;
                for (LListableRef<KDSceneNode>* r = result.head; r; r = r->next) got.push_back(r->ref);
                EXPECT_EQ(got, expected);
                if (c.view.b == 0 && box.left == 613) EXPECT_GT(expected.size(), inside ? 0u : 4u);
            }
        }
    }
}

// Every node accepts the point: the hit is decided by the slop rule alone.
class AcceptingNode : public BoxNode {
public:
    using BoxNode::BoxNode;
    bool TestOverlapPoint(const Vec2<float>&, const Mat2<float>&, void*) override { return true; }
};

TEST(SceneCull, HitsTheNodeTheScreenRuleAcceptsAtEverySlopEdge)
{
    for (const CullCase& c : kCullCases) {
        SCOPED_TRACE(c.what);
        std::vector<const KDSceneNode*> unused;
        KDSceneNode root;
        // Boxes side by side along x, 20 screen pixels wide with 17 between them.
        std::vector<KDSceneNode*> nodes;
        const Vec2<float> origin = c.view.GetInversed().Transform(Vec2<float>(500, 400));
        const float step = 37 / std::hypot(c.view.a, c.view.b), size = 20 / std::hypot(c.view.a, c.view.b);
        for (int i = 0; i < 6; ++i) {
            const float l = origin.x + float(i) * step;
            nodes.push_back(new AcceptingNode(LBoundingBox2T<float>(l, origin.y, l + size, origin.y + size), &unused));
            root.InsertChild(nodes.back(), nullptr);
        }
        root.ComputeHierarchyBounds();
        BareView view;
        int hits = 0, misses = 0;
        for (KDSceneNode* n : nodes) {
            const LBoundingBox2T<float> s = KDTransformBox(c.view, n->bounds);
            // Points 8 pixels out from each edge and a float step either side of that.
            for (float x : {s.left - 8, s.right + 8, (s.left + s.right) / 2})
                for (float y : {s.top - 8, s.bottom + 8, (s.top + s.bottom) / 2})
                    for (float dx : {-1.f, 0.f, 1.f}) {
                        const Vec2<float> p(dx < 0 ? std::nextafter(x, -INFINITY) : dx > 0 ? std::nextafter(x, INFINITY) : x,
                                            y);
                        KDSceneNode* expected = nullptr;
                        for (KDSceneNode* m : nodes) {
                            const LBoundingBox2T<float> t = KDTransformBox(c.view, m->bounds);
                            if (p.x >= t.left - 8 && p.x <= t.right + 8 && p.y >= t.top - 8 && p.y <= t.bottom + 8)
                                expected = m;
                        }
                        EXPECT_EQ(view.TestOverlapPoint(&root, p, c.view, nullptr), expected)
                            << "at " << p.x << ", " << p.y;
                        ++(expected ? hits : misses);
                    }
        }
        EXPECT_GT(hits, 0);
        EXPECT_GT(misses, 0);
    }
}

}  // namespace

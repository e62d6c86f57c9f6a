// The paint cull and the point hit against the screen-space rule they shortcut: for views that
// zoom out, in and by fractions, on a doubled display and turned, with boxes whose screen images
// end exactly on the clip's edges or one float step either side, the same nodes are painted and
// the same node is hit.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "geometry.h"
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
    CullScene(const Mat2<float>& view, const LBoundingBox2T<float>& clip)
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

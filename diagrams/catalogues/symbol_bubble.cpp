/*
 * Builds eight bubble shapes as four pairs, a plain kind at an even index and its gradient-filled
 * twin at the next odd one. One use of KD_BUBBLE_KIND makes the symbol, node and factory classes
 * of a pair, and kKDBubbleKinds lists the factories in the same order. KDMakeBubbleFactory looks a
 * factory up by index. The filled twin inherits the plain one's geometry, so the two rows of a
 * pair have to agree on path and size.
 */
#include "catalogues/symbol_bubble.h"

#include "brush.h"
#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"

KDBrush* CreateDefaultBubbleFill()
{
    // The new brush is passed straight on; KDBubbleFilled stores it in pFillBrush, which then owns
    // it.
    return KDTopDownGradient();
}

// --- Outlines ---

static void KDBubbleCirclePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The radius comes from the half-width and the half-height is ignored. The rows using this
    // path have equal sides and the dimension-locked flag, which keeps the circle matched to its
    // box.
    path.AddCircle(0, 0, halfSize.x);
}

// Six curves run end to start around the cloud. Control points reach as far as y = -1.25, yet the
// outline stays about inside the box: the top curve is at y = -0.98 halfway along.
void KDBubbleCloudPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Each curve: control point, control point, end, in units of the half-size.
    static const float kCurves[6][6] = {
        {-1.05f, 0.1f, -1.15f, -0.4f, -0.6f, -0.55f},  {-0.4f, -1.25f, 0.175f, -0.95f, 0.325f, -0.68f},
        {0.8f, -0.85f, 1.1f, -0.3f, 0.7f, 0},          {1.12f, 0.1f, 0.95f, 0.86f, 0.65f, 0.625f},
        {0.32f, 1.15f, -0.3f, 1.05f, -0.45f, 0.6f},    {-0.8f, 1.08f, -1.215f, 0.25f, -0.75f, 0.15f},
    };
    const float w = halfSize.x, h = halfSize.y;
    // This start is also the end of the last curve, so closing the figure adds no visible edge.
    // For a half-size of (100, 50) it is (-75, 7.5).
    LPointTemplate<float> from(-0.75f * w, 0.15f * h);
    for (const auto& c : kCurves) {
        const LPointTemplate<float> to(c[4] * w, c[5] * h);
        path.AddBezier(from, LPointTemplate<float>(c[0] * w, c[1] * h), LPointTemplate<float>(c[2] * w, c[3] * h),
                       to);
        from = to;
    }
    path.CloseFigure();
}

// --- The kinds ---

extern const KDPathKind kKDBubbleKinds[8];

// A filled variant: the base kind born with the gradient, answering its own slot.
template <class Base, unsigned Index>
class KDBubbleFilled : public Base {
public:
    KDBubbleFilled()
    {
        // The base constructor has run by now, so the brush it left is freed before the gradient
        // replaces it.
        delete this->pFillBrush;
        this->pFillBrush = CreateDefaultBubbleFill();
        this->nStates |= kKDStateChanged;
    }
    // Base carries the plain kind's index, one less than Index. KDSymbolBubbleMainIdea2 therefore
    // has to answer with slot 1 here, not 0.
    KDSymbolFactory* GetFactory() const override { return KDSymbolLibrary::GetFactory(29, Index); }
};

// One use fills slots Index and Index + 1. The second node derives from the first and so reads row
// Index for its geometry, while the second factory is bound to row Index + 1.
#define KD_BUBBLE_KIND(Name, Index)                                                                               \
    class Name : public KDPathKindSymbol<29, kKDBubbleKinds, Index> {};                                           \
    class Name##Node : public KDPathKindNode<kKDBubbleKinds, Index> {                                              \
    public:                                                                                                       \
        explicit Name##Node(KDSymbol* symbol) : KDPathKindNode(symbol) {}                                         \
    };                                                                                                            \
    using Name##Factory = KDPathKindFactory<Name, Name##Node, 29, kKDBubbleKinds, Index>;                         \
    class Name##2 final : public KDBubbleFilled<Name, Index + 1> {};                                              \
    class Name##2Node final : public Name##Node {                                                                 \
    public:                                                                                                       \
        explicit Name##2Node(KDSymbol* symbol) : Name##Node(symbol) {}                                            \
    };                                                                                                            \
    using Name##2Factory = KDPathKindFactory<Name##2, Name##2Node, 29, kKDBubbleKinds, Index + 1>

// The indices go up in twos, leaving the odd slots to the filled twins.
KD_BUBBLE_KIND(KDSymbolBubbleMainIdea, 0);
KD_BUBBLE_KIND(KDSymbolBubbleCircle, 2);
KD_BUBBLE_KIND(KDSymbolBubbleEllipse, 4);
KD_BUBBLE_KIND(KDSymbolBubbleCloud, 6);

static const KDAnchor kKDMainIdeaAnchors[] = {
    {-1, 0, 1},        {1, 0, 2},        {0, -1, 4},        {0, 1, 8},         {-0.7f, -0.7f, 5},  {0.7f, -0.7f, 6},
    {-0.7f, 0.7f, 9},  {0.7f, 0.7f, 10}, {-0.93f, -0.35f, 5}, {0.93f, -0.35f, 6}, {-0.93f, 0.35f, 9}, {0.93f, 0.35f, 10},
};
// Left, right, top, bottom.
static const KDAnchor kKDBubbleAnchors[] = {{-1, 0, 1}, {1, 0, 2}, {0, -1, 4}, {0, 1, 8}};
// The left and right anchors are ends of the cloud's curves; the top and bottom ones lie close to
// the outline.
static const KDAnchor kKDCloudAnchors[] = {{-0.75f, 0.15f, 1}, {0.7f, 0, 2}, {0, -0.95f, 4}, {0, 1, 8}};

static constexpr unsigned kKDLocked = kKDPathKindDimensionLocked;
static constexpr unsigned kKDSolid = kKDPathKindSolidIcon;

// The solid flag marks the odd rows. The clouds are the one pair without the dimension lock.
const KDPathKind kKDBubbleKinds[8] = {
    {"Main Idea", 30, 30, KD_ANCHOR_LIST(kKDMainIdeaAnchors), KDBubbleCirclePath, nullptr, 0.5f, 0.5f, nullptr,
     kKDLocked, nullptr, KDFactoryNew<KDSymbolBubbleMainIdeaFactory>},
    {"Main Idea 2", 30, 30, KD_ANCHOR_LIST(kKDMainIdeaAnchors), KDBubbleCirclePath, nullptr, 0.5f, 0.5f, nullptr,
     kKDLocked | kKDSolid, nullptr, KDFactoryNew<KDSymbolBubbleMainIdea2Factory>},
    {"Circle", 10, 10, KD_ANCHOR_LIST(kKDBubbleAnchors), KDBubbleCirclePath, nullptr, 0.5f, 0.5f, nullptr, kKDLocked,
     nullptr, KDFactoryNew<KDSymbolBubbleCircleFactory>},
    {"Circle 2", 10, 10, KD_ANCHOR_LIST(kKDBubbleAnchors), KDBubbleCirclePath, nullptr, 0.5f, 0.5f, nullptr,
     kKDLocked | kKDSolid, nullptr, KDFactoryNew<KDSymbolBubbleCircle2Factory>},
    {"Ellipse", 10, 6, KD_ANCHOR_LIST(kKDBubbleAnchors), KDQuarterEllipsePath, nullptr, 0.5f, 0.35f, nullptr,
     kKDLocked, nullptr, KDFactoryNew<KDSymbolBubbleEllipseFactory>},
    {"Ellipse 2", 10, 6, KD_ANCHOR_LIST(kKDBubbleAnchors), KDQuarterEllipsePath, nullptr, 0.5f, 0.35f, nullptr,
     kKDLocked | kKDSolid, nullptr, KDFactoryNew<KDSymbolBubbleEllipse2Factory>},
    {"Cloud", 10, 6, KD_ANCHOR_LIST(kKDCloudAnchors), KDBubbleCloudPathMake, nullptr, 0.5f, 0.4f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolBubbleCloudFactory>},
    {"Cloud 2", 10, 6, KD_ANCHOR_LIST(kKDCloudAnchors), KDBubbleCloudPathMake, nullptr, 0.5f, 0.4f, nullptr, kKDSolid,
     nullptr, KDFactoryNew<KDSymbolBubbleCloud2Factory>},
};
static_assert(sizeof kKDBubbleKinds / sizeof kKDBubbleKinds[0] == 8, "catalogue 29 has 8 kinds");

KDSymbolFactory* KDMakeBubbleFactory(unsigned index)
{
    // The count here has to follow the size of the table.
    return KDMakePathKindFactory(kKDBubbleKinds, 8, index);
}

// Anchors added and removed when a symbol is resized with the feature on: rows and columns of a
// widened rectangle, the stored set when shrunk, symbols that gain none, points off the shape,
// connectors that stay on their anchors, undo, the catalogue kinds that opt out, and the quarter
// points of a special symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalogues/symbol_annotation.h"
#include "editgrouptest.h"
#include "symbollib.h"
#include "vgdtest.h"

namespace {

// Hits only inside the diamond inscribed in its frame.
class DiamondNode : public KDFigureNode {
public:
    // Created by DiamondFactory::CreateNode, so the hit test below stands in for the rectangular
    // one whenever the symbol comes from Symbol() with diamond set.
    explicit DiamondNode(KDFigure* figure) : KDFigureNode(figure) {}
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        // The point arrives in view coordinates. Undoing the figure matrix and the view together
        // gives an offset from the centre in unscaled frame units, hence the division by the
        // half-size below.
        const KDFigure* f = Figure();
        const Vec2<float> q = f->GetFigureMatrix().Multiply(view).InverseTransform(point);
        // The sum is 1 on the diamond's outline, and the extra 0.02 lets points exactly on it pass
        // despite float rounding. A tip such as (1, 0) gives 1 and hits; the frame corner (1, 1)
        // gives 2 and (0.5, 1) gives 1.5, so both miss.
        return std::fabs(q.x) / f->vHalfSize.x + std::fabs(q.y) / f->vHalfSize.y <= 1.02f;
    }
};

class DiamondFactory : public KDSymbolFactory {
public:
    const char* GetName() const override { return "Diamond Test"; }
    // Defined further down because DiamondSymbol must be a complete type before it can be created,
    // while DiamondSymbol itself needs this factory.
    KDSymbol* CreateSymbol() override;
    KDNode* CreateNode(KDSymbol* symbol) override { return new DiamondNode(symbol); }
};

class DiamondSymbol : public SceneSymbol {
public:
    // The link from symbol to node: the factory returned here is the one whose CreateNode builds a
    // DiamondNode. The function-local static gives the same pointer on each call.
    KDSymbolFactory* GetFactory() const override
    {
        static DiamondFactory factory;
        return &factory;
    }
};

KDSymbol* DiamondFactory::CreateSymbol()
{
    return new DiamondSymbol;
}

using Anchors = std::vector<KDAnchor>;

// Corners and side middles, clockwise from the top-left corner.
const Anchors kRectangle = {{-1, -1, 5}, {0, -1, 4}, {1, -1, 6}, {1, 0, 2},
                            {1, 1, 10},  {0, 1, 8},  {-1, 1, 9}, {-1, 0, 1}};

// Holds the feature switched on while a test places a symbol with known anchors, drags its handles
// and compares copies of the anchor list.
class AnchorFixture : public EditGroupFixture {
public:
    AnchorFixture() : variant("VELLUMGRAPHAddanchorson") {}

    // A stroked symbol at (0, 0) of half-size (w, h) with the anchors.
    SceneSymbol* Symbol(float w, float h, const Anchors& anchors, bool diamond = false)
    {
        // The size, brush, stroke and anchors are set before Append, so the first UpdateDocument
        // already sees the finished symbol. Ownership of the raw pointer is not kept here.
        SceneSymbol* s = diamond ? new DiamondSymbol : new SceneSymbol;
        s->vHalfSize = Vec2<float>(w, h);
        s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        s->pStroke = new KDStroke;
        s->SetAnchors(anchors.data(), unsigned(anchors.size()));
        KDObject* o = s;
        doc->Append(&o, 1, nullptr);
        editor->UpdateDocument();
        return s;
    }
    // Drags a handle of the selected symbol (a normalised point of its frame) to a document point.
    void Resize(KDSymbol* s, Vec2<float> handle, Vec2<float> to)
    {
        // A second resize of the same symbol goes on with the operation already open; a new one is
        // started only when there is none or it belongs to another figure.
        if (!Op() || Op()->figure != s) (void)Edit(s);
        // The handle is mapped through the symbol's present frame, so the same (1, 1) finds the
        // corner wherever an earlier resize has left it. P then turns both document points into
        // view points.
        DragHandle(P(s->MapToDocument(handle).x, s->MapToDocument(handle).y), P(to.x, to.y));
    }
    // Returns a copy, so a list taken before Undo or a further resize still holds the old anchors
    // when it is compared afterwards.
    static Anchors Current(const KDSymbol* s)
    {
        Anchors out;
        for (uint64_t i = 0; i < s->arAnchors.size; ++i) out.push_back(s->arAnchors[i]);
        return out;
    }

    // As a member it is constructed after the EditGroupFixture base and destroyed before it, so it
    // covers every Symbol and Resize call of a test.
    VgdVariantRecord variant;
};

// Compares positions only, within 1e-4 of the normalised frame, and ignores the direction.
bool Has(const Anchors& list, float x, float y)
{
    for (const KDAnchor& a : list)
        if (std::fabs(a.position.x - x) < 1e-4f && std::fabs(a.position.y - y) < 1e-4f) return true;
    return false;
}

// With onX true it counts the column at x = v, otherwise the row at y = v. A corner anchor
// therefore counts once in its row and once in its column.
int CountAt(const Anchors& list, bool onX, float v)
{
    int n = 0;
    for (const KDAnchor& a : list)
        if (std::fabs((onX ? a.position.x : a.position.y) - v) < 1e-4f) ++n;
    return n;
}

// Order and direction count as well as position, since connectors refer to anchors by index. The
// size assertion returns from this helper only: it keeps the loop within both lists, but the
// calling test runs on.
void ExpectSame(const Anchors& got, const Anchors& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].position.x, want[i].position.x, 1e-5) << i;
        EXPECT_NEAR(got[i].position.y, want[i].position.y, 1e-5) << i;
        EXPECT_EQ(got[i].direction, want[i].direction) << i;
    }
}

}  // namespace

TEST(AnchorAdjustment, WidenedRectangleGetsRowsOfFiveAndKeepsItsColumns)
{
    AnchorFixture f;
    SceneSymbol* s = f.Symbol(10, 5, kRectangle);
    // The left edge stays at -10 while the right one goes to 40, so the width is 50, the half-size
    // 25 and the new centre x = 15.
    f.Resize(s, Vec2<float>(1, 0), Vec2<float>(40, 0));
    ASSERT_NEAR(s->vHalfSize.x, 25, 1e-3);
    ASSERT_NEAR(s->vHalfSize.y, 5, 1e-3);
    const Anchors now = AnchorFixture::Current(s);
    for (float y : {-1.f, 1.f}) {
        EXPECT_EQ(CountAt(now, false, y), 5) << y;
        for (float x : {1.f, 0.5f, 0.f, -0.5f, -1.f}) EXPECT_TRUE(Has(now, x, y)) << x << "," << y;
    }
    for (float x : {-1.f, 1.f}) {
        EXPECT_EQ(CountAt(now, true, x), 3) << x;
        EXPECT_TRUE(Has(now, x, 0)) << x;
    }
    // Two rows of five include the corners; the middles of the left and right sides add two more,
    // giving 12 without duplicates.
    EXPECT_EQ(now.size(), 12u);
    EXPECT_EQ(f.editor->commands.nCount, 1u);
}

TEST(AnchorAdjustment, ShrinkingBelowTheReferenceRestoresTheStoredAnchors)
{
    AnchorFixture f;
    SceneSymbol* s = f.Symbol(10, 5, kRectangle);
    f.Resize(s, Vec2<float>(1, 0), Vec2<float>(40, 0));
    // Without this check the test would also pass if widening had added nothing and there were
    // nothing to take back.
    ASSERT_GT(s->arAnchors.size, kRectangle.size());
    // The corner keeps the proportions: half-size (6, 1.2), below (10, 5) on both axes.
    f.Resize(s, Vec2<float>(1, 1), Vec2<float>(2, -3));
    // The top-left corner (-10, -5) is the fixed one. Dragging to x = 2 makes the width 12 and the
    // half-width 6, and the ratio 25 : 5 then gives 6 / 5 = 1.2 for the half-height.
    ASSERT_LT(s->vHalfSize.x, 10);
    ASSERT_LT(s->vHalfSize.y, 5);
    ExpectSame(AnchorFixture::Current(s), kRectangle);
}

TEST(AnchorAdjustment, OneAnchorPerSideWithoutCornerMidpointsGainsNone)
{
    const Anchors sides = {{0, -1, 4}, {1, 0, 2}, {0, 1, 8}, {-1, 0, 1}};
    struct Case {
        const char* what;
        Vec2<float> handle, to;
    };
    // The opposite side or corner stays at -10. Dragging to 30 gives a half-size of 20, to 50
    // gives 30, and to 0 gives 5, against 10 at the start.
    const Case cases[] = {{"twice as wide", {1, 0}, {30, 0}},
                          {"three times the size", {1, 1}, {50, 50}},
                          {"half the size", {1, 1}, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnchorFixture f;
        SceneSymbol* s = f.Symbol(10, 10, sides);
        f.Resize(s, c.handle, c.to);
        // Proves that the drag did resize the symbol; otherwise unchanged anchors would say
        // nothing.
        ASSERT_EQ(f.editor->commands.nCount, 1u);
        ExpectSame(AnchorFixture::Current(s), sides);
    }
}

TEST(AnchorAdjustment, PointsOffTheShapeAreNotAdded)
{
    AnchorFixture f;
    SceneSymbol* s = f.Symbol(10, 5, kRectangle, true);
    f.Resize(s, Vec2<float>(1, 0), Vec2<float>(40, 0));
    const Anchors now = AnchorFixture::Current(s);
    // The bound 1.0001 is tighter than the 1.02 of the hit test, so it wants anchors on or inside
    // the true outline. The corners of kRectangle have a sum of 2 and must be gone too, while the
    // side middles have exactly 1 and stay.
    for (const KDAnchor& a : now)
        EXPECT_LE(std::fabs(a.position.x) + std::fabs(a.position.y), 1.0001f) << a.position.x << "," << a.position.y;
    EXPECT_TRUE(Has(now, 0, -1));
    EXPECT_TRUE(Has(now, 1, 0));
}

TEST(AnchorAdjustment, ConnectorStaysOnItsAnchorAndOneUndoRestoresBoth)
{
    AnchorFixture f;
    SceneSymbol* s = f.Symbol(10, 5, kRectangle);
    SceneSymbol* other = f.Rect(80, 0, 5, 5);
    other->SetAnchors(kRectangle.data(), unsigned(kRectangle.size()));
    KDConnector* c = f.Line({{10, 0}, {75, 0}}, true, s, other);
    // The numbers are indices into kRectangle, so its order matters here.
    c->nAnchorA = 3;  // (1, 0)
    c->nAnchorB = 7;  // (-1, 0)
    // The anchor indices are written straight into the fields, so the connector is flagged as
    // changed by hand before the update.
    c->nStates |= kKDStateChanged;
    f.editor->UpdateDocument();
    const Vec2<float> end = c->arPoints[0];
    f.Resize(s, Vec2<float>(1, 0), Vec2<float>(40, 0));
    ASSERT_EQ(c->pSymbolA, s);
    // Adding anchors can renumber the list, so the index is first checked against the count and
    // then judged by the position it leads to, not by its value.
    ASSERT_LT(c->nAnchorA, s->GetAnchorCount());
    EXPECT_NEAR(s->GetAnchorPosition(c->nAnchorA).x, 1, 1e-4);
    EXPECT_NEAR(s->GetAnchorPosition(c->nAnchorA).y, 0, 1e-4);
    // The anchor (1, 0) of the widened frame lies at 15 + 25 = 40.
    EXPECT_NEAR(c->arPoints[0].x, 40, 1e-3);
    const Anchors widened = AnchorFixture::Current(s);
    // Size, anchors and connector end share one command, which is why the single Undo below has to
    // bring back all three.
    ASSERT_EQ(f.editor->commands.nCount, 1u);
    f.editor->Undo();
    f.editor->UpdateDocument();
    EXPECT_NEAR(s->vHalfSize.x, 10, 1e-4);
    ExpectSame(AnchorFixture::Current(s), kRectangle);
    // After Undo the old list is back, so the old index must be back with it, or the connector
    // would point at another anchor.
    EXPECT_EQ(c->nAnchorA, 3u);
    EXPECT_NEAR(c->arPoints[0].x, end.x, 1e-3);
    f.editor->Redo();
    f.editor->UpdateDocument();
    ExpectSame(AnchorFixture::Current(s), widened);
    EXPECT_NEAR(s->GetAnchorPosition(c->nAnchorA).x, 1, 1e-4);
}

TEST(AnchorAdjustment, AnnotationKindsAndMultiDocumentNeverChange)
{
    // The library is global. It is shut down at the end only if this test was the one to bring it
    // up, so that other users keep theirs.
    const bool hadLibrary = KDSymbolLibrary::pInst != nullptr;
    KDSymbolLibrary::Init();
    // The loop below asks for indices 0 to 10 of this catalogue, so the count has to match first.
    ASSERT_EQ(KDSymbolLibrary::GetFactoryCount(9), 11u);
    std::vector<std::pair<unsigned, unsigned>> kinds;
    for (unsigned i = 0; i < 11; ++i) kinds.push_back({9, i});
    kinds.push_back({1, 29});
    for (const auto& kind : kinds) {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(kind.first, kind.second);
        ASSERT_NE(factory, nullptr);
        SCOPED_TRACE(factory->GetName());
        AnchorFixture f;
        KDSymbol* s = factory->CreateSymbol();
        ASSERT_NE(s, nullptr);
        s->vPosition = Vec2<float>(0, 0);
        s->vHalfSize = Vec2<float>(10, 8);
        KDObject* o = s;
        f.doc->Append(&o, 1, nullptr);
        f.editor->UpdateDocument();
        EXPECT_FALSE(s->IsAutoAnchorEnabled());
        const Anchors before = AnchorFixture::Current(s);
        ASSERT_NE(f.Edit(s), nullptr);
        f.Resize(s, Vec2<float>(1, 1), Vec2<float>(30, 30));
        // The frame runs from -10 to 30, a half-width of about 20 if x leads. The loose bound
        // leaves room for kinds that hold their own proportions.
        ASSERT_GT(s->vHalfSize.x, 15);
        ExpectSame(AnchorFixture::Current(s), before);
    }
    if (!hadLibrary) KDSymbolLibrary::Shutdown();
}

TEST(AnchorAdjustment, SpecialSymbolGainsQuarterPointsAndKeepsTheOnesInUse)
{
    // Tips and edge middles of a diamond: one anchor per side, and anchors at the corner midpoints.
    const Anchors diamond = {{0, -1, 4},       {1, 0, 2},       {0, 1, 8},        {-1, 0, 1},
                             {0.5f, -0.5f, 6}, {0.5f, 0.5f, 10}, {-0.5f, 0.5f, 9}, {-0.5f, -0.5f, 5}};
    AnchorFixture f;
    SceneSymbol* s = f.Symbol(10, 10, diamond);
    SceneSymbol* other = f.Rect(80, -40, 5, 5);
    other->SetAnchors(kRectangle.data(), unsigned(kRectangle.size()));
    // From the fixed corner at -10 to 30 is 40, so the half-size doubles to 20 about the centre
    // (10, 10).
    f.Resize(s, Vec2<float>(1, 1), Vec2<float>(30, 30));
    ASSERT_NEAR(s->vHalfSize.x, 20, 1e-3);
    const Anchors doubled = AnchorFixture::Current(s);
    // Each of the diamond's four edges runs from tip to middle to tip and gains a point in both
    // halves: 8 + 4 * 2 = 16.
    ASSERT_EQ(doubled.size(), 16u);
    for (const auto& q : std::vector<Vec2<float>>{{0.25f, -0.75f}, {0.75f, -0.25f}, {-0.25f, 0.75f}, {-0.75f, -0.25f}})
        EXPECT_TRUE(Has(doubled, q.x, q.y)) << q.x << "," << q.y;
    EXPECT_EQ(s->nAddedAnchors1, 8);
    unsigned used = 0;
    // Added anchors follow the eight given ones, so the search starts at 8. If nothing matches,
    // used stays 0 and the assertion below stops the test.
    for (unsigned i = 8; i < s->GetAnchorCount(); ++i)
        if (std::fabs(s->GetAnchorPosition(i).x - 0.75f) < 1e-4f && std::fabs(s->GetAnchorPosition(i).y + 0.25f) < 1e-4f)
            used = i;
    ASSERT_GE(used, 8u);
    // The line starts where the anchor (0.75, -0.25) lies: 10 + 0.75 * 20 = 25 and 10 - 0.25 * 20
    // = 5.
    KDConnector* c = f.Line({{25, 5}, {75, -40}}, true, s, other);
    c->nAnchorA = used;
    c->nStates |= kKDStateChanged;
    f.editor->UpdateDocument();
    // Back to the first size: every added anchor goes but the one in use.
    f.Resize(s, Vec2<float>(1, 1), Vec2<float>(10, 10));
    ASSERT_NEAR(s->vHalfSize.x, 10, 1e-3);
    // The eight original anchors plus the one the connector holds.
    EXPECT_EQ(s->GetAnchorCount(), 9u);
    // With nine anchors left, an index that was valid among sixteen may be out of range, so the
    // connector's index has to follow its anchor to the new place.
    ASSERT_LT(c->nAnchorA, s->GetAnchorCount());
    EXPECT_NEAR(s->GetAnchorPosition(c->nAnchorA).x, 0.75f, 1e-4);
    EXPECT_NEAR(s->GetAnchorPosition(c->nAnchorA).y, -0.25f, 1e-4);
    const Anchors shrunk = AnchorFixture::Current(s);
    // One resize, one step.
    ASSERT_EQ(f.editor->commands.nCount, 2u);
    f.editor->Undo();
    f.editor->UpdateDocument();
    EXPECT_NEAR(s->vHalfSize.x, 20, 1e-3);
    ExpectSame(AnchorFixture::Current(s), doubled);
    // Undo must restore the index into the list of sixteen along with that list.
    EXPECT_EQ(c->nAnchorA, used);
    f.editor->Redo();
    f.editor->UpdateDocument();
    EXPECT_NEAR(s->vHalfSize.x, 10, 1e-3);
    ExpectSame(AnchorFixture::Current(s), shrunk);
}

TEST(AnchorAdjustment, AnchorsAllBelowTheCentreLeaveAnEmptyEdgeListAlone)
{
    // No anchor lies at or above the centre, so the top list is empty; the left edge holds one.
    const Anchors low = {{-1, 0.5f, 1}, {1, 0.5f, 2}, {0, 1, 8}, {-0.5f, 1, 8}};
    AnchorFixture f;
    SceneSymbol* s = f.Symbol(10, 10, low);
    f.Resize(s, Vec2<float>(1, 1), Vec2<float>(30, 30));
    ASSERT_NEAR(s->vHalfSize.x, 20, 1e-3);
    // The frame doubled, yet the list must come back unchanged in number, order and direction,
    // even with no anchor to work from along the top.
    ExpectSame(AnchorFixture::Current(s), low);
    EXPECT_EQ(f.editor->commands.nCount, 1u);
}

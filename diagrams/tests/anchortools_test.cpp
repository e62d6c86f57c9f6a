// The add, delete and move anchor tools: where a new anchor goes and which way it faces, what
// deleting an anchor does to the connector ends on the symbol, and dragging an anchor with the
// connector end on it, refused near another anchor, put back when the tool ends mid-drag.
#include <gtest/gtest.h>

#include <cmath>

#include "connectortest.h"
#include "stroke.h"

namespace {

// A square of half-size h at the origin with a stroke, so that the pointer just outside its edge
// still hits it.
SceneSymbol* Square(ConnectorFixture& f, float h, std::vector<KDAnchor> anchors)
{
    // The square spans -h to h on both axes, so a normalised anchor place n lies at scene point n
    // * h; with h = 100, (0.5, 0.2) is at (50, 20).
    SceneSymbol* s = f.Shape(0, 0, h, h);
    s->pStroke = new KDStroke;
    s->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
    s->SetAnchors(anchors.data(), unsigned(anchors.size()));
    f.editor->UpdateDocument();
    return s;
}

// Hands the operation back so that a test can keep it and cast it to its concrete type.
KDOperation* Tool(ConnectorFixture& f, int tool, KDOperation* op)
{
    f.editor->SetTool(tool);
    f.editor->InstallOperation(op, false);
    return op;
}

// The pointer moves to the place before the click, so the tool gets the same move ahead of the
// press that a real pointer would give it.
void ClickAt(ConnectorFixture& f, float x, float y)
{
    f.editor->Moving(EditorFixture::At(x, y));
    f.Click(EditorFixture::At(x, y));
}

// A straight connector from a free point to the anchor (finish end) or from it (start end).
KDConnector* JoinedTo(ConnectorFixture& f, KDSymbol* s, unsigned anchor, bool start)
{
    // End A is the connector's first route point and end B its last, which is why the tests read
    // arPoints[0] after a start join and arPoints[size - 1] after a finish join.
    KDConnector* k = f.Free(kKDConnectorStraight, {{-150, -130}, {-140, -130}});
    if (start) f.doc->SetConnectionA(k, s, anchor);
    else f.doc->SetConnectionB(k, s, anchor);
    k->bRouteAdjusted = false;
    f.editor->UpdateDocument();
    return k;
}

// Direction bits are 1 left, 2 right, 4 top and 8 bottom; 15 is all four, for an anchor near no
// side.
TEST(AnchorTools, ANewAnchorStoresItsNormalisedPlaceAndFacesTheNearSide)
{
    struct Case {
        Vec2<float> at;  // normalised, on a square of half-size 100 (13 beyond the edge: half-size 10)
        Vec2<float> stored;
        unsigned direction;
    };
    // A coordinate of 0.6 already counts as near its side and 0.3 does not. (-0.6, -0.9) is near
    // left and top, 1 + 4 = 5; (-0.7, 0.6) is near left and bottom, 1 + 8 = 9. The last case
    // clicks at (13, 0), 3 outside a square of half-size 10, and is stored clamped to the edge at
    // (1, 0).
    const Case cases[] = {
        {{0.3f, 0.2f}, {0.3f, 0.2f}, 15}, {{0.7f, 0.2f}, {0.7f, 0.2f}, 2},  {{-0.6f, -0.9f}, {-0.6f, -0.9f}, 5},
        {{0.2f, 0.8f}, {0.2f, 0.8f}, 8},  {{-0.7f, 0.6f}, {-0.7f, 0.6f}, 9}, {{1.3f, 0}, {1, 0}, 2},
    };
    for (const Case& c : cases) {
        // A fixture per case, so that the undo stack checked below holds this click's entry alone.
        ConnectorFixture f;
        const bool beyond = c.at.x > 1;
        const float h = beyond ? 10 : 100;
        // Beyond the edge only the centre anchor, far from the pointer.
        SceneSymbol* s = beyond ? Square(f, h, {KDAnchor(0, 0, 15)}) : Square(f, h, std::vector<KDAnchor>(kKDAnchorSet9, kKDAnchorSet9 + 9));
        // The new anchor is appended, so the old count is also its index.
        const unsigned before = s->GetAnchorCount();
        Tool(f, kKDToolAddAnchor, KDCreateAnchorOperation(f.editor.get()));
        ClickAt(f, c.at.x * h, c.at.y * h);
        // Stops the test here on failure, since the reads below would otherwise use an index past
        // the last anchor.
        ASSERT_EQ(s->GetAnchorCount(), before + 1) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(s->GetAnchorPosition(before).x, c.stored.x, 1e-5f);
        EXPECT_NEAR(s->GetAnchorPosition(before).y, c.stored.y, 1e-5f);
        EXPECT_EQ(s->GetAnchorDirection(before), c.direction) << c.at.x << "," << c.at.y;
        EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Create Anchor"}));
        EXPECT_FALSE(f.doc->bSaved);
        f.editor->Undo();
        EXPECT_EQ(s->GetAnchorCount(), before);
    }
}

// (102, 1) is about 2 from the anchor at (100, 0), and (180, -140) is well outside the square's
// 100.
TEST(AnchorTools, AClickOnAnExistingAnchorOrOffTheSymbolAddsNothing)
{
    ConnectorFixture f;
    SceneSymbol* s = Square(f, 100, std::vector<KDAnchor>(kKDAnchorSet9, kKDAnchorSet9 + 9));
    Tool(f, kKDToolAddAnchor, KDCreateAnchorOperation(f.editor.get()));
    ClickAt(f, 102, 1);  // on the right anchor
    ClickAt(f, 180, -140);  // the paper
    EXPECT_EQ(s->GetAnchorCount(), 9u);
    EXPECT_TRUE(f.Stack().empty());
    // A refused click leaves the tool installed, ready for the next try.
    EXPECT_EQ(f.editor->operation->GetOperationType(), kKDOperationCreateAnchor);
}

TEST(AnchorTools, GridSnappingPlacesAnchorsOnlyOnUnrotatedSymbols)
{
    for (bool rotated : {false, true}) {
        ConnectorFixture f;
        f.main.snapToGrid = true;
        SceneSymbol* s = Square(f, 100, {KDAnchor(-1, 0, 1)});
        // A quarter turn. The click at (31, 21) turned back by it is (21, -31), which divided by
        // 100 gives the (0.21, -0.31) expected below.
        if (rotated) s->rRotation = Rot2<float>(0, 1);
        // Both rounds set this flag, so the rotation itself is the one difference between them.
        s->nFigureStates |= kKDFigureStateRotated;
        f.editor->UpdateDocument();
        Tool(f, kKDToolAddAnchor, KDCreateAnchorOperation(f.editor.get()));
        ClickAt(f, 31, 21);
        ASSERT_EQ(s->GetAnchorCount(), 2u);
        const Vec2<float> n = s->GetAnchorPosition(1);
        if (rotated) {
            // Turned back by the rotation, not snapped.
            EXPECT_NEAR(n.x, 0.21f, 1e-4f);
            EXPECT_NEAR(n.y, -0.31f, 1e-4f);
        } else {
            // The click must lie off the grid for the next check to mean anything: a distance
            // dividing both 31 and 21 would leave it in place. std::remainder measures to the
            // nearest multiple, so a value a hair below a grid line gives almost 0, where fmod
            // would give almost g.
            const float g = f.main.gridDistance;
            EXPECT_NE(n, Vec2<float>(0.31f, 0.21f));
            EXPECT_NEAR(std::remainder(n.x * 100, g), 0, 1e-3f);
            EXPECT_NEAR(std::remainder(n.y * 100, g), 0, 1e-3f);
        }
    }
}

// Connector ends refer to anchors by index. Deleting index 2 leaves ends on 0 and 1 alone,
// detaches the end on 2 and turns 3 into 2.
TEST(AnchorTools, DeletingAnAnchorRenumbersTheEndsAboveItAndOneUndoRestoresThemAll)
{
    ConnectorFixture f;
    SceneSymbol* s = Square(f, 40, {KDAnchor(-1, 0, 1), KDAnchor(1, 0, 2), KDAnchor(0, -1, 4), KDAnchor(0, 1, 8)});
    KDConnector* on0 = JoinedTo(f, s, 0, true);
    KDConnector* on1 = JoinedTo(f, s, 1, false);
    KDConnector* on2 = JoinedTo(f, s, 2, true);
    KDConnector* on3 = JoinedTo(f, s, 3, false);
    Tool(f, kKDToolDeleteAnchor, KDDeleteAnchorOperation(f.editor.get()));
    // One unit outside the top edge, next to anchor 2 at (0, -40).
    ClickAt(f, 1, -41);
    ASSERT_EQ(s->GetAnchorCount(), 3u);
    EXPECT_EQ(s->GetAnchorPosition(2), Vec2<float>(0, 1));
    EXPECT_EQ(on0->pSymbolA, s);
    EXPECT_EQ(on0->nAnchorA, 0u);
    EXPECT_EQ(on1->pSymbolB, s);
    EXPECT_EQ(on1->nAnchorB, 1u);
    // A detached end loses both its symbol and its anchor index.
    EXPECT_EQ(on2->pSymbolA, nullptr);
    EXPECT_EQ(on2->nAnchorA, kKDNoAnchor);
    EXPECT_EQ(on3->pSymbolB, s);
    EXPECT_EQ(on3->nAnchorB, 2u);
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Delete Anchor"}));

    // The symbol's anchors and the connector ends change in one undo entry, so a single step has
    // to bring back both.
    f.editor->Undo();
    ASSERT_EQ(s->GetAnchorCount(), 4u);
    EXPECT_EQ(on2->pSymbolA, s);
    EXPECT_EQ(on2->nAnchorA, 2u);
    EXPECT_EQ(on3->pSymbolB, s);
    EXPECT_EQ(on3->nAnchorB, 3u);
    // The route point has to be back on the anchor too, not just the link to it.
    EXPECT_EQ(on2->arPoints[0], s->GetSceneAnchor(2));
    f.editor->Redo();
    EXPECT_EQ(on2->pSymbolA, nullptr);
    EXPECT_EQ(on3->nAnchorB, 2u);
}

class MoveAnchor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Anchor 1, the one dragged, lies at (50, 20); anchor 0 at (-100, 0) is the neighbour that
        // can refuse a move.
        s = Square(f, 100, {KDAnchor(-1, 0, 1), KDAnchor(0.5f, 0.2f, 15)});
        joined = JoinedTo(f, s, 1, false);
        op = static_cast<MoveAnchorOperation*>(Tool(f, kKDToolMoveAnchor, KDMoveAnchorOperation(f.editor.get())));
    }
    // Needs anchor 1 at its starting place. A failed ASSERT here returns from this helper only,
    // and the calling test runs on.
    void Grab()
    {
        f.editor->Moving(EditorFixture::At(50, 20));
        f.Press(EditorFixture::At(50, 20));
        ASSERT_EQ(op->grabbed, 1u);
    }
    void MoveTo(float x, float y) { f.editor->Moving(EditorFixture::At(x, y)); }

    ConnectorFixture f;
    SceneSymbol* s = nullptr;
    KDConnector* joined = nullptr;
    // Has to be replaced whenever a test installs a new operation, because Grab reads it.
    MoveAnchorOperation* op = nullptr;
};

TEST_F(MoveAnchor, TheDirectionFollowsThePlaceAndTheConnectorEndFollowsTheAnchor)
{
    struct Case {
        Vec2<float> pointer;
        Vec2<float> stored;
        unsigned direction;
    };
    // (102, -102) is clamped to the corner and faces right and top, 2 + 4 = 6. A coordinate of
    // exactly 0.5 is not yet near a side, so (1, 0.5) faces right alone and (0.5, 0.5) faces all
    // ways.
    const Case cases[] = {{{102, -102}, {1, -1}, 6}, {{103, 50}, {1, 0.5f}, 2}, {{50, 50}, {0.5f, 0.5f}, 15}};
    for (const Case& c : cases) {
        Grab();
        MoveTo(c.pointer.x, c.pointer.y);
        f.Release(EditorFixture::At(c.pointer.x, c.pointer.y));
        EXPECT_EQ(s->GetAnchorPosition(1), c.stored);
        EXPECT_EQ(s->GetAnchorDirection(1), c.direction) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(joined->arPoints[joined->arPoints.size - 1], s->GetSceneAnchor(1));
        // All bits set means that no anchor is grabbed.
        EXPECT_EQ(op->grabbed, 0xFFFFFFFFu);
        // Back for the next case.
        f.editor->Undo();
        // Stored in op as well, so that the next Grab checks the operation now installed.
        f.editor->InstallOperation(op = static_cast<MoveAnchorOperation*>(KDMoveAnchorOperation(f.editor.get())), false);
        f.editor->SetTool(kKDToolMoveAnchor);
        EXPECT_EQ(s->GetAnchorPosition(1), Vec2<float>(0.5f, 0.2f));
    }
}

// The moves in between leave no entries, and undo returns to the place before the grab, not to the
// (0.8, -0.3) passed on the way.
TEST_F(MoveAnchor, OneReleaseIsOneUndoableMoveAnchor)
{
    Grab();
    MoveTo(80, -30);
    MoveTo(60, 70);
    f.Release(EditorFixture::At(60, 70));
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Move Anchor"}));
    EXPECT_EQ(s->GetAnchorPosition(1), Vec2<float>(0.6f, 0.7f));
    f.editor->Undo();
    EXPECT_EQ(s->GetAnchorPosition(1), Vec2<float>(0.5f, 0.2f));
    EXPECT_EQ(joined->arPoints[joined->arPoints.size - 1], s->GetSceneAnchor(1));
}

// The first move ends about 41 from anchor 0 and is taken. The second is refused, which leaves the
// anchor at the last accepted place rather than at the place of the grab.
TEST_F(MoveAnchor, AMoveWithinTenPixelsOfAnotherAnchorIsRefused)
{
    Grab();
    MoveTo(-60, 10);
    MoveTo(-95, 3);  // 5 px from anchor 0
    EXPECT_EQ(s->GetAnchorPosition(1), Vec2<float>(-0.6f, 0.1f));
    f.Release(EditorFixture::At(-95, 3));
}

// Cancelling and finishing must both drop an unreleased drag: place, direction and connector end
// return, and no undo entry is made.
TEST_F(MoveAnchor, EndingTheToolWithAnAnchorGrabbedPutsItAndTheConnectorEndBack)
{
    for (bool cancel : {true, false}) {
        Grab();
        const Vec2<float> end = joined->arPoints[joined->arPoints.size - 1];
        MoveTo(70, -60);
        ASSERT_EQ(s->GetAnchorPosition(1), Vec2<float>(0.7f, -0.6f));
        if (cancel) f.editor->CancelOperation();
        else f.editor->FinishOperation();
        EXPECT_EQ(s->GetAnchorPosition(1), Vec2<float>(0.5f, 0.2f)) << cancel;
        EXPECT_EQ(s->GetAnchorDirection(1), 15u);
        EXPECT_EQ(joined->arPoints[joined->arPoints.size - 1], end);
        EXPECT_TRUE(f.Stack().empty());
        EXPECT_EQ(f.editor->tool, kKDToolSelect);
        // Ending the tool fell back to selecting, so the second round has to install it again.
        op = static_cast<MoveAnchorOperation*>(Tool(f, kKDToolMoveAnchor, KDMoveAnchorOperation(f.editor.get())));
    }
}

}  // namespace

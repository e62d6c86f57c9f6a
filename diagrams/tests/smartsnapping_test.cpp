// Snapping: the grid by integer index, Snap's rounding and guides, the choice between lines and
// points, Shift lines, connectors joined to the dragged figure, even spacing, and the feedback
// line that runs from the visible edge.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../llib/gtk/tests/golden.h"
#include "connector.h"
#include "llib/gtk/imagebufferpainter.h"
#include "editortest.h"
#include "smartsnapping.h"
#include "testobjects.h"

namespace {

constexpr float kFull = std::numeric_limits<float>::max();

// The editor over the 400 x 300 test view at zoom 1 (reach about 204 mm, threshold up to
// 25.5 mm), with grid and object snapping chosen per case.
struct SnapFixture : EditorFixture {
    SnapFixture(bool grid, bool objects, float gridSize = 5)
    {
        main.snapToGrid = grid;
        main.snapToObjects = objects;
        main.gridDistance = gridSize;
    }
    // The core with p as its only source point and reference; the winners are returned.
    Vec2<float> Core(Vec2<float> p, float drag = kFull, unsigned* winners = nullptr, Vec2<float>* targets = nullptr)
    {
        const float source[1][2] = {{p.x, p.y}};
        const Vec2<float> reference = p;
        editor->SmartSnap(p, reference, Vec2<float>(1, 1), drag, 1, source, winners, targets);
        return p;
    }
    // Makes the node of object the selection under an operation of the given type.
    void SelectUnder(KDObject* object, int type)
    {
        KDNode* n = Node(object);
        ASSERT_NE(n, nullptr);
        editor->selection.SetArrayCapacity(1);
        editor->selection.size = 1;
        editor->selection[0] = n;
        editor->InstallOperation(new LoggingOperation(&log, "drag", type), false);
    }
};

}  // namespace

TEST(SmartSnap, GridLinesOnOneSourcePoint)
{
    // G = 5 and a drag of 12 mm: T = 3.
    struct Case {
        float x, drag, expected;
    } const cases[] = {
        {7.4f, 12, 5}, {7.6f, 12, 10}, {7.5f, 12, 10},  // a tie goes to the later, higher line
        {-7.4f, 12, -5}, {7.4f, 0, 7.4f},               // no drag yet: nothing snaps
        {8.0f, 12, 10},  {9.0f, 2, 9.0f},               // T = 0.5: the line at 10 is too far
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SnapFixture f(true, false);
        const Vec2<float> p = f.Core(Vec2<float>(c.x, 0.2f), c.drag);
        EXPECT_FLOAT_EQ(p.x, c.expected);
    }
}

TEST(SmartSnap, GridOfNoSizeOrFarPointsEnds)
{
    // Each would step for ever by adding the grid size to the coordinate.
    const float huge = 1e9f;
    struct Case {
        float grid, x;
    } const cases[] = {{0, 3}, {-5, 3}, {std::nanf(""), 3}, {5, huge}, {5, std::nanf("")}, {1e-30f, 3},
                       {5, std::numeric_limits<float>::infinity()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SnapFixture f(true, false, c.grid);
        const Vec2<float> p = f.Core(Vec2<float>(c.x, 1));
        if (c.x == huge) {
            EXPECT_NEAR(p.x, huge, 64);
        } else if (!(c.grid > 0) && std::isfinite(c.x)) {
            EXPECT_FLOAT_EQ(p.x, c.x);
        }
    }
}

TEST(SmartSnap, SnapRoundsHalfAwayFromZeroAndPrefersTheEarlierGuide)
{
    SnapFixture f(true, false);
    for (float x : {7.5f, -7.5f, 2.4f}) {
        Vec2<float> p(x, x);
        f.editor->Snap(p);
        EXPECT_FLOAT_EQ(p.x, x == 2.4f ? 0 : std::copysign(10.0f, x));
        EXPECT_FLOAT_EQ(p.y, p.x);
    }
    // Two vertical guides at equal distance: the one earlier in the list wins; a horizontal
    // guide takes the y axis.
    KDGuide* later = new KDGuide{nullptr, false, 44, true};
    KDGuide* first = new KDGuide{later, false, 40, true};
    KDGuide* row = new KDGuide{first, true, 17, true};
    f.editor->view->guides.head = row;
    Vec2<float> p(42, 16);
    f.editor->Snap(p);
    EXPECT_FLOAT_EQ(p.x, 40);
    EXPECT_FLOAT_EQ(p.y, 17);
    // Without grid snapping Snap does nothing.
    f.main.snapToGrid = false;
    Vec2<float> q(42, 16);
    f.editor->Snap(q);
    EXPECT_FLOAT_EQ(q.x, 42);
}

TEST(SmartSnap, ExactLineYieldsToAPoint)
{
    unsigned winners[2];
    SnapFixture f(true, true);
    // A symbol whose only anchor lies at (11, 20.4): p on the grid line x = 10 moves to it.
    SceneSymbol* s = f.Rect(11, 30, 2, 2);
    const KDAnchor anchor(0, -4.8f, kKDAnchorTop);
    s->SetAnchors(&anchor, 1);
    f.editor->UpdateDocument();
    const Vec2<float> p = f.Core(Vec2<float>(10, 20), kFull, winners);
    EXPECT_FLOAT_EQ(p.x, 11);
    EXPECT_NEAR(p.y, 20.4f, 1e-4);
}

TEST(SmartSnap, ShiftLinesHoldStillAndCtrlSuspends)
{
    unsigned winners[2];
    // Shift with reference = p: the lines through p win at correction 0 and nothing moves it
    // but a point; here there is none near.
    SnapFixture g(true, false);
    g.View().heldModifiers = kLKeyShift;
    const Vec2<float> p = g.Core(Vec2<float>(7.4f, 2.2f), kFull, winners);
    EXPECT_FLOAT_EQ(p.x, 7.4f);
    EXPECT_FLOAT_EQ(p.y, 2.2f);
    EXPECT_EQ(winners[0], kKDSnapNoWinner);
    // Ctrl suspends the box form entirely.
    g.View().heldModifiers = kKDGestureToggle;
    Vec2<float> box(7.4f, 2.2f);
    bool snapped[2] = {true, true};
    g.editor->SmartSnap(box, box, Vec2<float>(1, 1), kFull, snapped, nullptr, nullptr);
    EXPECT_FLOAT_EQ(box.x, 7.4f);
    EXPECT_TRUE(snapped[0]);  // untouched: no output is written
}

TEST(SmartSnap, ConnectorsJoinedToTheDraggedFigureOfferNoEnds)
{
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped);
        SnapFixture f(false, true);
        SceneSymbol* dragged = f.Rect(-60, -60, 2, 2);
        SceneSymbol* other = f.Rect(80, 80, 2, 2);
        KDObject* selected = dragged;
        if (grouped) {
            SceneSymbol* mate = f.Rect(-50, -60, 2, 2);
            selected = f.Group({dragged, mate});
        }
        KDConnector* joined = AddConnector(*f.doc, kKDConnectorStraight, dragged, other);
        f.editor->UpdateDocument();
        // Ends and route are set by hand after routing, and only the scene is brought up to date.
        joined->pSymbolA = dragged;
        joined->pSymbolB = other;
        f.doc->SetConnectorPointCount(joined, 2);
        joined->arPoints[0] = Vec2<float>(10.5f, 0.5f);
        joined->arPoints[1] = Vec2<float>(70, 70);
        joined->nStates |= kKDStateChanged;
        f.editor->view->SyncDocument(f.doc);
        ASSERT_NE(f.Node(joined), nullptr);
        // Unselected, the joined connector's end pulls the point.
        Vec2<float> p = f.Core(Vec2<float>(10, 0));
        EXPECT_FLOAT_EQ(p.x, 10.5f);
        f.SelectUnder(selected, kKDOperationEditFigure);
        p = f.Core(Vec2<float>(10, 0));
        EXPECT_FLOAT_EQ(p.x, 10);
        EXPECT_FLOAT_EQ(p.y, 0);
    }
}

TEST(SmartSnap, EvenSpacingContinuesARow)
{
    for (const char* what : {"offered", "covered"}) {
        SCOPED_TRACE(what);
        const bool covered = what[0] == 'c';
        SnapFixture f(false, false);
        f.Rect(0, 0, 2, 2);
        f.Rect(30, 0, 2, 2);
        SceneSymbol* moved = f.Rect(59, 1, 2, 2);
        // Bounds 61 to 63, grown by 3, cover (60, 0).
        if (covered) f.Rect(62, 0, 1, 1);
        f.SelectUnder(moved, kKDOperationEditFigure);
        ASSERT_TRUE(f.editor->IsSnappingToEvenSpace());

        LSizedArray<Vec2<float>> spots;
        f.editor->ComputeSnapPoints(Vec2<float>(60, 1), spots);
        bool offered = false, far = false;
        for (uint64_t i = 0; i < spots.size; ++i) {
            offered = offered || (spots[i].x == 60 && spots[i].y == 0);
            far = far || spots[i].x == -30;
        }
        EXPECT_TRUE(offered);
        EXPECT_FALSE(far);  // (-30, 0) is too far from where the figure was

        Vec2<float> p(60, 1);
        bool snapped[2] = {false, false};
        f.editor->SmartSnap(p, p, Vec2<float>(2, 2), kFull, snapped, nullptr, nullptr);
        EXPECT_FLOAT_EQ(p.x, 60);
        EXPECT_FLOAT_EQ(p.y, covered ? 1 : 0);
        EXPECT_EQ(snapped[1], !covered);
    }
    // The weight of an even-spacing point is a quarter: the score at distance d along y.
    const float source[1][2] = {{60, 1}};
    KDSmartSnapping<float, 2> c(3, 200, 1, source);
    const float spot[2] = {60, 0};
    c.AddSnapPoint(spot, 0.25f);
    EXPECT_NEAR(c.score[1], (1 - 1.0f / 3) * 0.25f * (1 - 1.0f / 200), 1e-6);
    EXPECT_FLOAT_EQ(c.shift[1], -1);
}

TEST(SmartSnap, EvenSpacingListGrowsPastTwoNMinusFour)
{
    SnapFixture f(false, false);
    // Four figures close together on a row beside the moved one: every pair qualifies.
    for (float x : {0.0f, 0.5f, 1.0f, 1.5f}) f.Rect(x, 0, 0.1f, 0.1f);
    SceneSymbol* moved = f.Rect(2, 0, 0.1f, 0.1f);
    f.SelectUnder(moved, kKDOperationCreateSymbol);
    LSizedArray<Vec2<float>> spots;
    f.editor->ComputeSnapPoints(Vec2<float>(2, 0), spots);
    EXPECT_GT(spots.size, 2u * 5 - 4);
    // An exempt symbol takes no part.
    moved->nEvenSpacingExempt = 1;
    EXPECT_FALSE(f.editor->IsSnappingToEvenSpace());
}

TEST(SmartSnap, WinningGridLineCarriesTheMarkerAndStartsAtTheTop)
{
    SnapFixture f(true, false);
    // The box's left and top edges (6.4, 6.3) are nearest to the lines x = 5 and y = 5.
    Vec2<float> p(7.4f, 7.3f);
    KDSnapFeedback feedback;
    f.editor->SmartSnap(p, p, Vec2<float>(1, 1), 12, feedback.snapped, feedback.snapPoints, feedback.targets);
    ASSERT_TRUE(feedback.snapped[0]);
    ASSERT_TRUE(feedback.snapped[1]);
    EXPECT_FLOAT_EQ(p.x, 6);
    EXPECT_FLOAT_EQ(p.y, 6);
    EXPECT_FLOAT_EQ(feedback.snapPoints[0].x, 6.4f);
    EXPECT_EQ(feedback.targets[0].y, kKDSnapLineMarker);
    EXPECT_EQ(feedback.targets[1].x, kKDSnapLineMarker);
    for (int k = 0; k < 2; ++k) {
        const float correction = k == 0 ? p.x - 7.4f : p.y - 7.3f;
        if (k == 0) feedback.snapPoints[0].x += correction;
        else feedback.snapPoints[1].y += correction;
    }
    const Mat2<float> v = f.editor->view->GetViewTransform();
    KDUpdateSnapLines(*f.editor->view, v, feedback);
    // The view's top-left corner is document (-200, -150).
    EXPECT_FLOAT_EQ(feedback.xLine[0].y, -150);
    EXPECT_FLOAT_EQ(feedback.xLine[0].x, 5);
    EXPECT_GE(feedback.xLine[1].y, 150);
    EXPECT_FLOAT_EQ(feedback.yLine[0].x, -200);
    EXPECT_GE(feedback.yLine[1].x, 200);
    EXPECT_TRUE(KDIsValidBox(feedback.box));

    // Drawn over white: dashed, purple, half a pixel wide, from the top and the left edge.
    LImageBuffer picture(LImageFormat(B8G8R8A8, 400, 300, false), true);
    (void)picture.Clear(LPixelColour(0xFFFFFFFFu));
    {
        LImageBufferPainterDirect surface(picture);
        KDDrawSnapLines(surface.context, v, feedback);
    }
    EXPECT_TRUE(VGGoldenMatches(picture, "snaplines", 8, 20));
}

TEST(SmartSnap, ACrossOfSnapLinesRepaintsTwoStripsNotTheRectangleAroundThem)
{
    SnapFixture f(true, false);
    auto* view = static_cast<TestView*>(f.editor->view);
    const Mat2<float> v = view->GetViewTransform();
    // Both axes on grid lines without end: a vertical and a horizontal line across the view.
    auto snapAt = [&](float x, float y, KDSnapFeedback& feedback) {
        Vec2<float> p(x, y);
        f.editor->SmartSnap(p, p, Vec2<float>(1, 1), 12, feedback.snapped, feedback.snapPoints, feedback.targets);
        ASSERT_TRUE(feedback.snapped[0] && feedback.snapped[1]);
        feedback.snapPoints[0].x += p.x - x;
        feedback.snapPoints[1].y += p.y - y;
        view->invalidated.clear();
        KDUpdateSnapLines(*view, v, feedback);
    };
    // Thin: a strip along one line, never the area between the two.
    auto strips = [&](const char* when) {
        ASSERT_FALSE(view->invalidated.empty()) << when;
        for (const LBoundingBox2T<float>& r : view->invalidated)
            EXPECT_TRUE(r.right - r.left <= 8 || r.bottom - r.top <= 8)
                << when << ": " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
    };
    KDSnapFeedback feedback;
    snapAt(7.4f, 7.3f, feedback);
    strips("the lines drawn");
    // The lines move on: the old strips are repainted, then the new ones.
    snapAt(27.4f, 17.3f, feedback);
    strips("the lines moved");
    EXPECT_EQ(view->invalidated.size(), 4u);
    // The whole area is still known to the operations that repaint it when they finish.
    EXPECT_TRUE(KDIsValidBox(feedback.box));
    EXPECT_GT(feedback.box.right - feedback.box.left, 300.f);
    EXPECT_GT(feedback.box.bottom - feedback.box.top, 200.f);
}

// The transform handles: resize, rotation, pivot, hit sizes, masks and the Shift-held move.
#include <gtest/gtest.h>

#include <cmath>

#include "../../llib/gtk/tests/golden.h"
#include "editfiguretest.h"
#include "sitecanvas.h"

namespace {

// A rectangle that keeps its proportions.
class LockedSymbol : public SceneSymbol {
public:
    // With this on, dragging a side scales both dimensions instead of one.
    bool IsDimensionLocked() const override { return true; }
};

constexpr float kPi = 3.14159265f;

// Half-size (10, 5) with its top-left corner at (0, 0).
SceneSymbol* Box(EditFigureFixture& f)
{
    // The centre equals the half-size, so a resize that holds the top-left corner keeps the two
    // equal, as most rows of the drag table show.
    return f.Rect(10, 5, 10, 5);
}

}  // namespace

TEST(TransformHandles, DragTableWithSnappingOff)
{
    struct Case {
        const char* name;
        Vec2<float> from, to, halfSize, centre;
    };
    // The opposite corner or side stays put. In the first row the width grows from 20 to 30, a
    // factor of 1.5, which beats the height's 1.2 and gives half-size (15, 7.5). In the third the
    // box stops at (0.2, 0.1), still two to one. In the fourth (20, 10) is held, so the centre
    // becomes (20 - 15, 10 - 7.5).
    const Case cases[] = {
        {"bottom-right corner: width wins", {20, 10}, {30, 12}, {15, 7.5f}, {15, 7.5f}},
        {"right side ignores vertical motion", {20, 5}, {30, 40}, {15, 5}, {15, 5}},
        {"corner beyond the opposite never flips", {20, 10}, {-5, -5}, {0.2f, 0.1f}, {0.2f, 0.1f}},
        {"top-left corner", {0, 0}, {-10, -5}, {15, 7.5f}, {5, 2.5f}},
        {"bottom side", {10, 10}, {0, 20}, {10, 10}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each row, so the box and the command count start over.
        EditFigureFixture f;
        SceneSymbol* s = Box(f);
        ASSERT_NE(f.Edit(s), nullptr);
        f.DragHandle(f.P(c.from.x, c.from.y), f.P(c.to.x, c.to.y));
        EXPECT_NEAR(s->vHalfSize.x, c.halfSize.x, 1e-4);
        EXPECT_NEAR(s->vHalfSize.y, c.halfSize.y, 1e-4);
        EXPECT_NEAR(s->vPosition.x, c.centre.x, 1e-4);
        EXPECT_NEAR(s->vPosition.y, c.centre.y, 1e-4);
        // A whole drag leaves a single command.
        EXPECT_EQ(f.editor->commands.nCount, 1u);
    }
}

TEST(TransformHandles, SideDragOfLockedFigureScalesUniformly)
{
    EditFigureFixture f;
    LockedSymbol* s = new LockedSymbol;
    s->vPosition = Vec2<float>(10, 5);
    s->vHalfSize = Vec2<float>(10, 5);
    s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    KDObject* o = s;
    f.doc->Append(&o, 1, nullptr);
    f.editor->UpdateDocument();
    ASSERT_NE(f.Edit(s), nullptr);
    // The width grows from 20 to 30; the locked proportions carry the same factor 1.5 to the
    // height, so the half height goes from 5 to 7.5.
    f.DragHandle(f.P(20, 5), f.P(30, 5));
    EXPECT_NEAR(s->vHalfSize.x, 15, 1e-4);
    EXPECT_NEAR(s->vHalfSize.y, 7.5, 1e-4);
    // The left side stays at x = 0, which moves the centre to 15, while the extra height spreads
    // evenly above and below y = 5.
    EXPECT_NEAR(s->vPosition.x, 15, 1e-4);
    EXPECT_NEAR(s->vPosition.y, 5, 1e-4);
}

TEST(TransformHandles, RotationSnapsToTheStepUnlessSuspended)
{
    struct Case {
        bool snapping;
        unsigned modifiers;
        float expectedDegrees;
    };
    // Each row drags to 50 degrees: the 45 degree step pulls that to 45, and either the modifier
    // or the switched-off snapping leaves it at 50.
    const Case cases[] = {{true, 0, 45}, {true, kKDGestureToggle, 50}, {false, 0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedDegrees);
        EditFigureFixture f;
        f.main.snapToGrid = c.snapping;
        f.main.snapAngle = 45;
        SceneSymbol* s = f.Rect(0, 0, 10, 5);
        ASSERT_NE(f.Edit(s), nullptr);
        // The rotation handle: the top middle pushed 20 points further up.
        const Vec2<float> handle = f.P(0, -5) + Vec2<float>(0, -20);
        const float a = 50 * kPi / 180;
        // The angle runs clockwise from straight up, with y pointing down. The target's distance
        // from the pivot does not matter, only its direction.
        const Vec2<float> target = f.P(30 * std::sin(a), -30 * std::cos(a));
        f.DragHandle(handle, target, c.modifiers);
        const float e = c.expectedDegrees * kPi / 180;
        EXPECT_NEAR(s->rRotation.c, std::cos(e), 1e-4);
        EXPECT_NEAR(s->rRotation.s, std::sin(e), 1e-4);
        // The pivot starts at the centre, so turning the figure does not move it.
        EXPECT_NEAR(s->vPosition.x, 0, 1e-4);
        EXPECT_NEAR(s->vPosition.y, 0, 1e-4);
    }
}

TEST(TransformHandles, MovedPivotRecordsNothingAndCarriesTheNextRotation)
{
    EditFigureFixture f;
    SceneSymbol* s = Box(f);
    EditFigureOperation* op = f.Edit(s);
    ASSERT_NE(op, nullptr);
    // The pivot starts at the box's centre, (10, 5), and is dropped on its top-left corner. It is
    // kept in units of the half-size, where that corner is (-1, -1).
    f.DragHandle(f.P(10, 5), f.P(0, 0));
    EXPECT_NEAR(op->handles.pivot.x, -1, 1e-4);
    EXPECT_NEAR(op->handles.pivot.y, -1, 1e-4);
    // The pivot belongs to the operation and not to the document, so moving it leaves no command
    // and the figure stays where it was.
    EXPECT_EQ(f.editor->commands.nCount, 0u);
    EXPECT_NEAR(s->vPosition.x, 10, 1e-4);
    // The rotation handle now stands 20 points above the pivot's top.
    f.DragHandle(f.P(0, -5) + Vec2<float>(0, -20), f.P(30, 0));
    // From straight above the pivot to straight right of it is a quarter turn clockwise: cosine 0,
    // sine 1.
    EXPECT_NEAR(s->rRotation.c, 0, 1e-4);
    EXPECT_NEAR(s->rRotation.s, 1, 1e-4);
    // The corner under the pivot must stay at (0, 0) while the centre swings round it, from (10,
    // 5) to (-5, 10).
    const Vec2<float> corner = s->MapToDocument(Vec2<float>(-1, -1));
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
    EXPECT_EQ(f.editor->commands.nCount, 1u);
}

TEST(TransformHandles, MaskAndHitSizesAtBothScales)
{
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        EditFigureFixture f;
        f.main.backingScale = scale;
        SceneSymbol* s = f.Rect(0, 0, 10, 8);
        // Built directly instead of through f.Edit, so that the test can choose the mask.
        auto* op = KDEditFigureOperation(static_cast<KDFigureNode*>(f.Node(s)), 0x518);
        f.editor->InstallOperation(op, true);
        // Handle sizes are in points, so each pixel distance below is multiplied by this scale.
        op->handles.scale = scale;
        const Mat2<float> view = f.editor->view->GetViewTransform();
        // Left and right sides enabled, corners and top/bottom grey: the body or nothing.
        const Vec2<float> right = f.P(10, 0), corner = f.P(10, 8), centre = f.P(0, 0);
        EXPECT_EQ(op->handles.HitTest(f.P(-10, 0), view), kKDHandleLeft);
        // The offset is the limit on both axes at once, so the hit area is a square with its edge
        // included; half a pixel further out misses.
        EXPECT_EQ(op->handles.HitTest(right + Vec2<float>(12.5f * scale, 12.5f * scale), view), kKDHandleRight);
        EXPECT_EQ(op->handles.HitTest(right + Vec2<float>(12.5f * scale + 0.5f, 0), view), 0);
        // A grey handle takes no hit itself: the point falls through to the body, whose edge
        // counts as inside. Two pixels further out there is nothing left to hit.
        EXPECT_EQ(op->handles.HitTest(corner, view), kKDHandleBody);
        EXPECT_EQ(op->handles.HitTest(corner + Vec2<float>(2, 2), view), 0);
        EXPECT_EQ(op->handles.HitTest(f.P(0, 8), view), kKDHandleBody);
        // Rotation handle 20 points above the top, radius 8 points; the pivot 5 points.
        const Vec2<float> rotation = f.P(0, -8) + Vec2<float>(0, -20 * scale);
        EXPECT_EQ(op->handles.HitTest(rotation + Vec2<float>(0, 8 * scale), view), kKDHandleRotate);
        EXPECT_EQ(op->handles.HitTest(rotation + Vec2<float>(0, -8 * scale - 0.5f), view), 0);
        // This point is about 7.1 points from the centre yet still hits, so the pivot's 5 points
        // apply to each axis separately and do not form a circle.
        EXPECT_EQ(op->handles.HitTest(centre + Vec2<float>(5 * scale, 5 * scale), view), kKDHandlePivot);
        EXPECT_EQ(op->handles.HitTest(centre + Vec2<float>(5 * scale + 0.5f, 0), view), kKDHandleBody);
        Vec2<float> handles[8], pivot, rotate;
        op->handles.ComputeScreenHandles(handles, pivot, rotate, view);
        // The handle is placed for drawing where the hit test finds it.
        EXPECT_NEAR(rotate.y, rotation.y, 1e-3);
        // The body moves.
        f.DragHandle(f.P(3, 3), f.P(8, 6));
        // The drag from (3, 3) to (8, 6) shifts the figure by (5, 3).
        EXPECT_NEAR(s->vPosition.x, 5, 1e-4);
        EXPECT_NEAR(s->vPosition.y, 3, 1e-4);
    }
}

TEST(TransformHandles, ShiftKeepsAMostlyHorizontalMoveOnTheReferenceLine)
{
    EditFigureFixture f;
    f.main.snapToGrid = true;
    // With a grid of 1 the whole-number positions expected below already lie on the grid.
    f.main.gridDistance = 1;
    SceneSymbol* s = f.Rect(0, 0, 10, 10);
    ASSERT_NE(f.Edit(s), nullptr);
    f.editor->Moving(f.P(3, 3));
    // Press and release are separate here, since the modifier has to change in the middle of the
    // drag.
    f.Press(f.P(3, 3));
    f.View().heldModifiers = kKDGestureAdd;
    // The pointer has gone (20, 3) from the press, mostly sideways, so y is held at 0 and x
    // follows in full.
    f.editor->Moving(f.P(23, 6));
    EXPECT_NEAR(s->vPosition.y, 0, 1e-4);
    EXPECT_NEAR(s->vPosition.x, 20, 1e-4);
    f.editor->Moving(f.P(25, 12));
    EXPECT_NEAR(s->vPosition.y, 0, 1e-4);
    EXPECT_EQ(f.main.hints.back(), "[Move Figure] Hold the Shift key as you drag to limit movement to a straight line");
    f.View().heldModifiers = 0;
    f.editor->Moving(f.P(25, 12));
    // With the key up, the same pointer position gives the full offset from the press, 12 - 3 = 9:
    // the move held back earlier is not lost.
    EXPECT_NEAR(s->vPosition.y, 9, 1e-4);
    f.Release(f.P(25, 12));
}

TEST(TransformHandles, ZeroHalfSizeWritesOnlyFiniteValues)
{
    EditFigureFixture f;
    SceneSymbol* s = f.Rect(0, 0, 10, 10);
    EditFigureOperation* op = f.Edit(s);
    ASSERT_NE(op, nullptr);
    // A file can hold a zero extent; the figure's own setter would not.
    s->vHalfSize = Vec2<float>(0, 10);
    f.editor->UpdateDocument();
    // The pivot is stored as a fraction of the half-size, so x = 3 over a zero half width would
    // not be finite without a guard.
    f.DragHandle(f.P(0, 0), f.P(3, 4));  // the pivot
    EXPECT_TRUE(std::isfinite(op->handles.pivot.x));
    EXPECT_TRUE(std::isfinite(op->handles.pivot.y));
    f.DragHandle(f.P(0, 10), f.P(0, 20));  // the bottom side
    f.DragHandle(f.P(0, -20), f.P(5, -30));  // the top-right corner
    // Size, position and rotation are all checked, since one bad division could spread to any of
    // them.
    for (float v : {s->vHalfSize.x, s->vHalfSize.y, s->vPosition.x, s->vPosition.y, s->rRotation.c, s->rRotation.s})
        EXPECT_TRUE(std::isfinite(v));
    // The drags also bring the zero width up to at least the minimum.
    EXPECT_GE(s->vHalfSize.x, kKDMinHalfSize);
}

TEST(TransformHandles, HandlesMatchTheirReferenceAtBothScales)
{
    struct Case {
        float scale;
        unsigned mask;
        int current;
        const char* name;
    };
    // The first two rows differ only in scale; the third enables every handle and makes the
    // rotation handle the current one.
    const Case cases[] = {{1, 0x518, kKDHandleRight, "transformhandles"},
                          {2, 0x518, kKDHandleRight, "transformhandles-2x"},
                          {1, kKDHandleMaskAll, kKDHandleRotate, "transformhandles-all"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditFigureFixture f;
        f.main.backingScale = c.scale;
        SceneSymbol* s = f.Rect(0, 0, 20, 12);
        auto* op = KDEditFigureOperation(static_cast<KDFigureNode*>(f.Node(s)), c.mask);
        f.editor->InstallOperation(op, true);
        // No pointer moves in this test, so the current handle is set by hand before drawing.
        op->handles.currentHandle = c.current;
        const float k = 2 * c.scale;
        // At scale 1 the figure covers x 40 to 120 and y 46 to 94 of the 160 by 110 canvas. It
        // sits below the middle to leave room for the rotation handle, 20 points above its top at
        // y = 26.
        const Mat2<float> view(k, 0, 0, k, 80 * c.scale, 70 * c.scale);
        SiteCanvas canvas(int(160 * c.scale), int(110 * c.scale), 0xFF6080A0u);
        op->Draw(f.editor.get(), canvas.Context(), view);
        canvas.Finish();
        EXPECT_TRUE(VGGoldenMatches(canvas.buffer, c.name, 8, 20));
    }
}

// Snapping of dragged points and boxes to the grid, guides, Shift lines, other objects' anchors,
// connector ends and facing edges, and to even spacing between aligned figures; the scoring
// collector and the dashed feedback lines. All positions are document millimetres.
//
// The entry points are const members of KDEditor (declared in editor.h, built in
// smartsnapping.cpp):
//   void Snap(Vec2<float>& p) const;                                    grid and guides
//   void SmartSnap(Vec2<float>& p, const Vec2<float>& reference, const Vec2<float>& halfExtent,
//                  float dragDistance, unsigned count, const float (*points)[2],
//                  unsigned* winners, Vec2<float>* targets) const;      core form
//   void SmartSnap(Vec2<float>& p, const Vec2<float>& reference, const Vec2<float>& halfExtent,
//                  float dragDistance, bool* snapped, Vec2<float>* snapPoints,
//                  Vec2<float>* targets) const;                         box form (nine points)
//   void SmartSnapPoint(Vec2<float>& p, const Vec2<float>& reference, float dragDistance,
//                       bool* snapped, Vec2<float>* targets) const;     one point
//   bool IsSnappingToEvenSpace() const;
//   void ComputeSnapPoints(Vec2<float> p, LSizedArray<Vec2<float>>& out) const;
// Pass the largest float as the drag distance for full strength; 0 snaps nothing.
#pragma once

#include <cstdint>

#include "geometry.h"
#include "vmath2.h"

class KDEditor;
class KDNavigationView;
class LPaintContext;

// A target coordinate of this value marks a line without end: the y of an x-axis target (a
// vertical line), the x of a y-axis target (a horizontal line).
constexpr float kKDSnapLineMarker = -3.4028235e38f;
// No source point snapped on that axis.
constexpr uint32_t kKDSnapNoWinner = 0xFFFFFFFFu;

// Per axis (0 = x, 1 = y) the best candidate among lines and points for a set of source points.
template <class T, int N>
struct KDSmartSnapping {
    KDSmartSnapping(T threshold_, T reach_, uint32_t count_, const T (*points_)[N])
        : threshold(threshold_), reach(reach_), count(count_), points(points_)
    {
        for (int k = 0; k < N; ++k) {
            shift[k] = 0;
            score[k] = 0;
            winner[k] = kKDSnapNoWinner;
            for (int j = 0; j < N; ++j) target[k][j] = 0;
        }
    }

    // A line through the whole document at value on axis; an equal score replaces the earlier.
    void AddSnapLine(T value, int axis, T weight);
    // A line on axis offered only near point.
    void AddSnapLine(const T (&point)[N], int axis, T weight);
    // A point; an equal score keeps the earlier candidate.
    void AddSnapPoint(const T (&point)[N], T weight);

    T threshold;
    T reach;
    T shift[N];
    T score[N];
    uint32_t count;
    const T (*points)[N];  // not owned
    T target[N][N];
    uint32_t winner[N];
};

extern template struct KDSmartSnapping<float, 2>;

// Whether the editor snaps now: a main window with grid or object snapping on and Ctrl not held.
[[nodiscard]] bool KDIsSnapping(const KDEditor& editor);
// Shift held with grid or object snapping on: a move keeps to the lines through its reference.
[[nodiscard]] bool KDIsSnappingOrthogonal(const KDEditor& editor);
// Half away from zero to a multiple of grid; the value itself for a grid that is no positive
// finite number.
[[nodiscard]] float KDSnapToGrid(float value, float grid);

// The feedback an operation keeps between moves: after the box form, add the applied
// correction to snapPoints of each snapped axis, then KDUpdateSnapLines from Update and
// KDDrawSnapLines from Draw; when finishing with an axis snapped, repaint box.
struct KDSnapFeedback {
    bool snapped[2] = {false, false};
    Vec2<float> snapPoints[2];
    Vec2<float> targets[2];
    Vec2<float> xLine[2];
    Vec2<float> yLine[2];
    LBoundingBox2T<float> box;  // screen pixels, the area last drawn
    // Each line's own part of box (x line, y line): a cross of two lines repaints two strips,
    // not the rectangle around them.
    LBoundingBox2T<float> lineBoxes[2] = {LBoundingBox2T<float>(0, 0, 0, 0), LBoundingBox2T<float>(0, 0, 0, 0)};
};

// Repaints the previous lines' area, resolves line markers to the visible edge and computes the
// new lines and their screen area, box; each line's own strip is repainted, its area kept in
// lineBoxes (the x line's, then the y line's).
void KDUpdateSnapLines(KDNavigationView& view, const Mat2<float>& viewTransform, const bool snapped[2],
                       const Vec2<float> snapPoints[2], Vec2<float> targets[2], Vec2<float> xLine[2],
                       Vec2<float> yLine[2], LBoundingBox2T<float>& box, LBoundingBox2T<float> lineBoxes[2]);
inline void KDUpdateSnapLines(KDNavigationView& view, const Mat2<float>& viewTransform, KDSnapFeedback& f)
{
    KDUpdateSnapLines(view, viewTransform, f.snapped, f.snapPoints, f.targets, f.xLine, f.yLine, f.box, f.lineBoxes);
}
// The dashed (85, 0, 200) half-pixel lines of the snapped axes.
void KDDrawSnapLines(LPaintContext& context, const Mat2<float>& viewTransform, const bool snapped[2],
                     const Vec2<float> xLine[2], const Vec2<float> yLine[2]);
inline void KDDrawSnapLines(LPaintContext& context, const Mat2<float>& viewTransform, const KDSnapFeedback& f)
{
    KDDrawSnapLines(context, viewTransform, f.snapped, f.xLine, f.yLine);
}

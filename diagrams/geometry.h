// Axis-aligned boxes of document and screen space: the image of a box under a matrix, the bounds
// of a point set, and the union rule every accumulation of boxes follows.
#pragma once

#include "llib/gui/geometry.h"
#include "vmath2.h"

// Replaces the box by the bounds of its image under m, ordered (x0 <= x1, y0 <= y1). Without
// rotation or shear only two corners are mapped.
void TransformBounds(const Mat2<float>& m, float& x0, float& y0, float& x1, float& y1);
// The same on a box value.
LBoundingBox2T<float> KDTransformBox(const Mat2<float>& m, const LBoundingBox2T<float>& box);
// Bounds of count (at least 1) points; one point gives the degenerate box at it.
void ComputeBounds(const Vec2<float>* points, unsigned count, float& x0, float& y0, float& x1, float& y1);

// A box with a width and a height above 0 (so a box holding NaN is empty).
inline bool KDIsValidBox(const LBoundingBox2T<float>& box)
{
    return box.right - box.left > 0 && box.bottom - box.top > 0;
}
// The union rule: an empty incoming box is ignored; an empty running box takes the incoming one.
LBoundingBox2T<float> KDUniteBoxes(const LBoundingBox2T<float>& running, const LBoundingBox2T<float>& incoming);
// Whether two boxes share at least a point (edges count).
inline bool KDBoxesTouch(const LBoundingBox2T<float>& a, const LBoundingBox2T<float>& b)
{
    return !(a.left > b.right || b.left > a.right || a.top > b.bottom || b.top > a.bottom);
}

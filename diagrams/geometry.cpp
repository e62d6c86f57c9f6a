/*
 * Computes axis-aligned bounds of point sets and of boxes mapped by a matrix, and joins boxes into
 * one. A box goes through TransformBounds(), which falls back on ComputeBounds() over the four
 * mapped corners when the matrix rotates or shears.
 */
#include "geometry.h"

static bool KDIsNearZero(float v)
{
    return v >= -kKDVMathEpsilon && v <= kKDVMathEpsilon;
}

void ComputeBounds(const Vec2<float>* points, unsigned count, float& x0, float& y0, float& x1, float& y1)
{
    // Without points the four outputs keep what the caller had in them.
    if (!points || count == 0) return;
    x0 = x1 = points[0].x;
    y0 = y1 = points[0].y;
    for (unsigned i = 1; i < count; ++i) {
        if (points[i].x < x0) x0 = points[i].x;
        if (points[i].x > x1) x1 = points[i].x;
        if (points[i].y < y0) y0 = points[i].y;
        if (points[i].y > y1) y1 = points[i].y;
    }
}

void TransformBounds(const Mat2<float>& m, float& x0, float& y0, float& x1, float& y1)
{
    // With b and c near zero the sides stay parallel to the axes, so two opposite corners are
    // enough.
    if (KDIsNearZero(m.b) && KDIsNearZero(m.c)) {
        const Vec2<float> p = m.Transform(Vec2<float>(x0, y0));
        const Vec2<float> q = m.Transform(Vec2<float>(x1, y1));
        x0 = p.x;
        y0 = p.y;
        x1 = q.x;
        y1 = q.y;
    } else {
        const Vec2<float> corners[4] = {m.Transform(Vec2<float>(x0, y0)), m.Transform(Vec2<float>(x1, y0)),
                                        m.Transform(Vec2<float>(x1, y1)), m.Transform(Vec2<float>(x0, y1))};
        ComputeBounds(corners, 4, x0, y0, x1, y1);
    }
    // A mirroring matrix swaps the sides: x from 1 to 3 scaled by -2 gives -2 and -6, put back in
    // order here as -6 and -2.
    if (x0 > x1) {
        const float t = x0;
        x0 = x1;
        x1 = t;
    }
    if (y0 > y1) {
        const float t = y0;
        y0 = y1;
        y1 = t;
    }
}

LBoundingBox2T<float> KDTransformBox(const Mat2<float>& m, const LBoundingBox2T<float>& box)
{
    LBoundingBox2T<float> r = box;
    TransformBounds(m, r.left, r.top, r.right, r.bottom);
    return r;
}

LBoundingBox2T<float> KDUniteBoxes(const LBoundingBox2T<float>& running, const LBoundingBox2T<float>& incoming)
{
    // A box of no height, such as that of a level line, adds nothing to the union.
    if (!KDIsValidBox(incoming)) return running;
    if (!KDIsValidBox(running)) return incoming;
    return LBoundingBox2T<float>(running.left < incoming.left ? running.left : incoming.left,
                                 running.top < incoming.top ? running.top : incoming.top,
                                 running.right > incoming.right ? running.right : incoming.right,
                                 running.bottom > incoming.bottom ? running.bottom : incoming.bottom);
}

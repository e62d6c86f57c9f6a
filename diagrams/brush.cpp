/*
 * Paints paths by building a short-lived LBrushInfo on the stack for each call and handing it to
 * the KDPainter together with the path; only a solid rectangle goes to the painter as a bare
 * colour and box. Gradients first load their stops through KDMakeStopPoints, then lay their
 * normalised geometry out over the half-size and may rewrite the loaded stops, so that order
 * matters. Scaled fills and the default rectangle fill reuse scratch paths held per thread, whose
 * contents last only until the next such fill on that thread.
 */
#include "brush.h"

#include <cmath>

#include "llib/gui/graphicspath.h"
#include "painter.h"

int LListSortCompare(const KDGradientStop& a, const KDGradientStop& b)
{
    return LListCompareFloatKeys(a.position, b.position);
}

// The path scaled about the origin, in a path this thread keeps from one fill to the next, so
// that its segments and their buffers serve again; the path itself where nothing is scaled.
static const LGraphicsPath& KDScaledPath(const LGraphicsPath& path, float sx, float sy)
{
    if (sx == 1 && sy == 1) return path;
    thread_local LGraphicsPath scaled;
    scaled = path;
    scaled.Scale(sx, sy);
    return scaled;
}

// Goes through the virtual scaled FillPath with factors of 1, so KDScaledPath hands this scratch
// path straight on without copying it. A half-size of (4, 2.5) gives a box from (-4, -2.5), 8 wide
// and 5 high.
void KDBrush::FillRectangle(KDPainter& painter, const Vec2<float>& h) const
{
    thread_local LGraphicsPath path;
    path.SetRectangle(-h.x, -h.y, 2 * h.x, 2 * h.y);
    FillPath(painter, path, h, 1, 1);
}

// --- Solid brush ---

void KDSolidBrush::ComputeGraphicsBrush(LBrushInfo& info) const
{
    info.type = kLBrushInfoSolid;
    info.colour = colour;
}

void KDSolidBrush::FillPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>&) const
{
    LBrushInfo info;
    ComputeGraphicsBrush(info);
    painter.FillPath(info, path);
}

void KDSolidBrush::FillPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>&, float sx,
                            float sy) const
{
    LBrushInfo info;
    ComputeGraphicsBrush(info);
    painter.FillPath(info, KDScaledPath(path, sx, sy));
}

void KDSolidBrush::FillRectangle(KDPainter& painter, const Vec2<float>& h) const
{
    painter.FillRectangle(colour, -h.x, -h.y, 2 * h.x, 2 * h.y);
}

void KDSolidBrush::DrawPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>&, float width,
                            const LLineStyle* style) const
{
    LBrushInfo info;
    ComputeGraphicsBrush(info);
    painter.DrawPath(info, path, width, style);
}

// --- Gradient stops ---

void KDMakeStopPoints(LBrushInfo& info, const LList<KDGradientStop>& stops)
{
    const KDGradientStop* first = stops.head;
    if (!first) return;
    info.stopOffsets[0] = 0.0f;
    info.stopColours[0] = first->colour;
    unsigned m = 0;
    const KDGradientStop* last = first;
    // Stops at 0.3 and 0.7 give offsets 0, 0.3, 0.7, 1 and a count of 4. With 18 or more stops m
    // ends at 18, so the closing entry lands at index 19 and the count is 20; last then holds the
    // 18th stop, not the list's end.
    for (const KDGradientStop* s = first; s && m < kKDMaxGradientStops; s = s->next) {
        ++m;
        info.stopOffsets[m] = s->position;
        info.stopColours[m] = s->colour;
        last = s;
    }
    info.stopOffsets[m + 1] = 1.0f;
    info.stopColours[m + 1] = last->colour;
    info.stopCount = m + 2;
}

// --- Gradient brushes ---

void KDGradientBrush::CopyTo(KDGradientBrush* target) const
{
    if (!target || target == this) return;
    for (int i = 0; i < 4; ++i) target->geometry[i] = geometry[i];
    LListCopy(target->lstStops, lstStops);
}

void KDGradientBrush::AppendStop(float position, const LGuiColorAlpha& colour)
{
    KDGradientStop* stop = new KDGradientStop(position, colour);
    // Walking the links rather than the nodes lets an empty list take the same path. The position
    // is not compared, so callers append in display order.
    KDGradientStop** tail = &lstStops.head;
    while (*tail) tail = &(*tail)->next;
    *tail = stop;
}

void KDGradientBrush::FillPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize) const
{
    if (!lstStops.head) return;
    LBrushInfo info;
    ComputeGraphicsBrush(info, halfSize);
    painter.FillPath(info, path);
}

void KDGradientBrush::FillPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize, float sx,
                               float sy) const
{
    if (!lstStops.head) return;
    LBrushInfo info;
    ComputeGraphicsBrush(info, halfSize);
    // Only the path is scaled; the gradient is laid out from halfSize exactly as passed.
    painter.FillPath(info, KDScaledPath(path, sx, sy));
}

void KDGradientBrush::DrawPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize,
                               float width, const LLineStyle* style) const
{
    if (!lstStops.head) return;
    LBrushInfo info;
    ComputeGraphicsBrush(info, halfSize);
    painter.DrawPath(info, path, width, style);
}

KDBrush* KDLinearGradientBrush::MakeClone() const
{
    KDLinearGradientBrush* clone = new KDLinearGradientBrush;
    CopyTo(clone);
    return clone;
}

void KDLinearGradientBrush::ComputeGraphicsBrush(LBrushInfo& info, const Vec2<float>& halfSize) const
{
    KDMakeStopPoints(info, lstStops);
    const float sx = geometry[0] * halfSize.x, sy = geometry[1] * halfSize.y;
    float ex = geometry[2] * halfSize.x;
    const float ey = geometry[3] * halfSize.y;
    // Tested after scaling, so a figure of almost no size ends up here too, even if its normalised
    // points differ. Moving the end by 1 keeps the axis from having zero length.
    if (std::fabs(sx - ex) < kKDTolerance && std::fabs(sy - ey) < kKDTolerance) {
        // No direction: the first stop's colour throughout.
        if (info.stopCount >= 2) {
            info.stopOffsets[1] = 1.0f;
            info.stopColours[1] = info.stopColours[0];
        }
        info.stopCount = 2;
        ex += 1;
    }
    info.geometry[0] = sx;
    info.geometry[1] = sy;
    info.geometry[2] = ex;
    info.geometry[3] = ey;
    info.type = kLBrushInfoLinear;
}

KDBrush* KDRadialGradientBrush::MakeClone() const
{
    KDRadialGradientBrush* clone = new KDRadialGradientBrush;
    CopyTo(clone);
    return clone;
}

void KDRadialGradientBrush::ComputeGraphicsBrush(LBrushInfo& info, const Vec2<float>& halfSize) const
{
    KDMakeStopPoints(info, lstStops);
    const float cx = geometry[0], cy = geometry[1], fx = geometry[2], fy = geometry[3];
    // Twice the distance from the centre to the farthest corner of the normalised square.
    const float ax = std::fabs(cx) + 1, ay = std::fabs(cy) + 1;
    // Never below 2 * sqrt(2), its value for a centre at (0, 0), so the division by R below is
    // safe from zero.
    const float R = 2 * std::sqrt(ax * ax + ay * ay);
    if (info.stopCount != 1 && info.stopCount != 2 && info.stopCount > 0) {
        const float k = std::sqrt((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy)) / R;
        // Squeezes the brush's own stops into the range from 1 - k to 1, leaving the framing
        // entries at 0 and 1. With the centre at (0, 0) and the second point at (1, 0), k is about
        // 0.354, so a stop at 0 moves to 0.646 and one at 0.5 to 0.823.
        for (uint32_t i = 1; i + 1 < info.stopCount; ++i) info.stopOffsets[i] = info.stopOffsets[i] * k + (1 - k);
    }
    info.geometry[0] = cx * halfSize.x;
    info.geometry[1] = cy * halfSize.y;
    // Here the last two values are radii, not an end point as in the linear case; they differ when
    // the figure is not square, giving an ellipse.
    info.geometry[2] = R * halfSize.x;
    info.geometry[3] = R * halfSize.y;
    info.type = kLBrushInfoRadial;
}

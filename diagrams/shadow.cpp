/*
 * Paints a blurred border outside a shifted rounded rectangle from up to eight gradient fills:
 * straight bands along the sides and ring sectors at the corners. DrawShadowForRect works out the
 * geometry and passes it to the band helper and to DrawShadowFilletCorner. Both set up their
 * gradient through the same stops helper and draw nothing when it reports failure. The inside of
 * the rounded rectangle stays unpainted.
 */
#include "shadow.h"

#include <cmath>

#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"

// Factors across a band, from the outside inward and from the inside outward.
static const float kKDShadowPositions[4] = {0, 0.25f, 0.75f, 1};
static const float kKDShadowOutsideIn[4] = {0, 0.1f, 0.5f, 1};
static const float kKDShadowInsideOut[4] = {1, 0.5f, 0.1f, 0};

// Two stops, transparent at 0 and the shadow colour at 1, then the blend.
static bool KDShadowStops(LGuiGradientStops& stops, const LGuiColorAlpha& colour, const float* factors,
                          const float* positions, unsigned long count)
{
    const LGuiColorAlpha ends[2] = {LGuiColorAlpha(0, 0, 0, 0), colour};
    const float at[2] = {0, 1};
    return stops.ChangeColor(ends, at, 2) && stops.SetBlend(factors, positions, count);
}

// Fades along the line from (x0, y0) to (x1, y1). A box too small for its corners gets no band: 10
// wide with radius 6 makes the width negative, and the size test ends the call.
static void KDShadowBand(LPaintContext& context, const LGuiColorAlpha& colour, float x, float y, float w, float h,
                         float x0, float y0, float x1, float y1, const float* factors)
{
    if (w <= 0 || h <= 0) return;
    LGuiBrushGradientLinear brush;
    brush.startX = x0;
    brush.startY = y0;
    brush.endX = x1;
    brush.endY = y1;
    if (!KDShadowStops(brush, colour, factors, kKDShadowPositions, 4)) return;
    LPaintSurface::FillRect(context, brush, x, y, w, h);
}

void DrawShadowFilletCorner(LPaintContext& context, float cx, float cy, LGuiColorAlpha& colour, float innerRadius,
                            float outerRadius, float startAngle, float sweepAngle, float* factors, float* positions,
                            int count)
{
    // A negative count would become a huge one in the cast to unsigned long below.
    if (count < 0 || outerRadius <= 0) return;
    LGraphicsPath path;
    path.SetFillMode(1);
    // The outer arc runs forward and the inner one back, so closing the figure gives a ring
    // sector. Without an inner radius the path passes through the centre and becomes a pie slice.
    path.AddArc(cx - outerRadius, cy - outerRadius, 2 * outerRadius, 2 * outerRadius, startAngle, sweepAngle);
    if (innerRadius > 0) {
        path.AddArc(cx - innerRadius, cy - innerRadius, 2 * innerRadius, 2 * innerRadius, startAngle + sweepAngle,
                    -sweepAngle);
    } else {
        path.LineTo(LPointTemplate<float>(cx, cy));
    }
    path.CloseFigure();

    LGuiBrushGradientRadial brush;
    brush.centreX = cx;
    brush.centreY = cy;
    brush.radiusX = outerRadius;
    brush.radiusY = outerRadius;
    if (!KDShadowStops(brush, colour, factors, positions, (unsigned long)count)) return;
    LPaintSurface::FillPath(context, brush, path);
}

void DrawShadowForRect(LPaintContext& context, const LBoundingBox2T<float>& box, float dx, float dy,
                       LGuiColorAlpha& colour, float blur, float radius)
{
    // Without a blur there is nothing to fade over.
    if (!(blur > 0) || radius < 0) return;
    context.antialias = false;

    const float L = box.left + dx, T = box.top + dy, R = box.right + dx, B = box.bottom + dy;
    LMatrix<float> m;
    LPaintSurface::TransformGet(context, m);
    // One device pixel in drawing units, 0.5 at a scale of 2; the bands stop that far short of the
    // corner sectors.
    const float p = std::fabs(m.m00) > 1e-6f ? 1 / std::fabs(m.m00) : 1;

    const float x0 = L + radius + p, x1 = R - radius - p;
    const float y0 = T + radius + p, y1 = B - radius - p;
    const float midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;

    KDShadowBand(context, colour, x0, T - blur, x1 - x0, blur, midX, T - blur, midX, T, kKDShadowOutsideIn);
    KDShadowBand(context, colour, x0, B, x1 - x0, blur, midX, B, midX, B + blur, kKDShadowInsideOut);
    KDShadowBand(context, colour, L - blur, y0, blur, y1 - y0, L - blur, midY, L, midY, kKDShadowOutsideIn);
    KDShadowBand(context, colour, R, y0, blur, y1 - y0, R, midY, R + blur, midY, kKDShadowInsideOut);

    // Corner positions count from the outer rim inward, and k is where the inner radius begins.
    // With blur 6 and radius 2, k is 0.75, so the steps fall at 0.1875, 0.5625 and 0.75, and the
    // full colour is reached at radius 2.
    const float k = blur / (blur + radius);
    float factors[5] = {0, 0.1f, 0.5f, 1, 1};
    float positions[5] = {0, 0.25f * k, 0.75f * k, k, 1};
    const float outer = radius + blur;
    DrawShadowFilletCorner(context, L + radius, T + radius, colour, radius, outer, 180, 90, factors, positions, 5);
    DrawShadowFilletCorner(context, R - radius, T + radius, colour, radius, outer, 270, 90, factors, positions, 5);
    DrawShadowFilletCorner(context, L + radius, B - radius, colour, radius, outer, 90, 90, factors, positions, 5);
    DrawShadowFilletCorner(context, R - radius, B - radius, colour, radius, outer, 0, 90, factors, positions, 5);

    context.antialias = true;
}

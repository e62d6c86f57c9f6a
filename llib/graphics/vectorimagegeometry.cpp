// The model's value helpers: stroke and fill setters, arc conversion, point and string copies.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "llib/graphics/vectorimage.h"

// --- Stroke and fill ---

void LVectorImageStrokeInfo::SetDashArray(const LSizedArray<float>& source)
{
    // The old dashes go first, so an empty source or a failed allocation leaves an empty list, and
    // size is raised only once the values are in place.
    dashArray.SetArrayCapacity(0);
    dashArray.size = 0;
    if (source.size == 0 || !source.data) return;
    if (!dashArray.SetArrayCapacityLarge(source.size)) return;
    for (uint64_t i = 0; i < source.size; ++i) dashArray.data[i] = source.data[i];
    dashArray.size = source.size;
}

void LVectorImageFillInfo::SetBrushInfo(const LBrushInfo& source)
{
    LVectorImageBrushInfoCopy(brush, source);
    // The flag is what the drawing does past the ends: set, the end colours go on (pad), as on
    // the screen; clear, the stops start again (repeat).
    spreadMethod = source.spread ? LVectorImageGradientSpreadPad : LVectorImageGradientSpreadRepeat;
}

// --- Arcs ---

double LVectorImageComputeAngle(const LPointTemplate<double>& u, const LPointTemplate<double>& v)
{
    // A vector of zero length has no direction, so the cosine is then taken as 1 and the angle
    // comes out as 0 instead of dividing by zero.
    const double length = sqrt((u.x * u.x + u.y * u.y) * (v.x * v.x + v.y * v.y));
    double c = length > 0 ? (u.x * v.x + u.y * v.y) / length : 1.0;
    // Rounding can push the cosine just past 1.
    if (c > 1) c = 1;
    if (c < -1) c = -1;
    const double angle = acos(c);
    // acos gives only 0 to pi, so the sign comes from the cross product: from (1, 0) to (0, 1) is
    // +pi/2, to (0, -1) is -pi/2. Exactly opposite vectors give +pi.
    return u.x * v.y - u.y * v.x < 0 ? -angle : angle;
}

// Angles are in degrees. The radii are divisors here, so they must not be zero; ArcTo turns such
// arcs into lines before calling. Example: (5, 0) to (0, 5) with radii 5, small arc, sweep set,
// gives k = 1, centre (0, 0), start 0 and sweep 90. With sweep clear k is -1, and the result is
// centre (5, 5), start -90 and sweep -90.
void LVectorImageConvertEndPointToCenter(LPointTemplate<float> p1, LPointTemplate<float> p2, bool largeArc, bool sweep,
                                         float& rx, float& ry, float rotation, LPointTemplate<float>& centre,
                                         float& startAngle, float& sweepAngle)
{
    const double phi = rotation * 0.0174533;
    const double cosPhi = cos(phi), sinPhi = sin(phi);
    const double dx = (double(p1.x) - p2.x) / 2, dy = (double(p1.y) - p2.y) / 2;
    // Half the chord, turned back by the rotation, so that the ellipse's axes lie along x and y in
    // the steps up to the centre.
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    double rxd = fabs(double(rx)), ryd = fabs(double(ry));
    double k = 0;
    // Above 1 the ellipse is too small to reach both points. Both radii then grow by the root of
    // lambda, and k stays 0, which puts the centre midway between the points. Radii of 5 for
    // points 20 apart give lambda 4 and radii of 10.
    const double lambda = (x1 * x1) / (rxd * rxd) + (y1 * y1) / (ryd * ryd);
    if (lambda > 1) {
        rxd *= sqrt(lambda);
        ryd *= sqrt(lambda);
    } else {
        const double rx2 = rxd * rxd, ry2 = ryd * ryd;
        double numerator = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
        // When the radii only just reach, rounding can make this slightly negative, and sqrt would
        // give NaN.
        if (numerator < 0) numerator = 0;
        const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
        k = denominator > 0 ? sqrt(numerator / denominator) : 0;
        // Two ellipses of these radii pass through both points; the sign of k picks the centre
        // that suits the two flags.
        if (largeArc == sweep) k = -k;
    }
    const double cx1 = k * rxd * y1 / ryd;
    const double cy1 = -k * ryd * x1 / rxd;
    centre.x = float(cosPhi * cx1 - sinPhi * cy1 + (double(p1.x) + p2.x) / 2);
    centre.y = float(sinPhi * cx1 + cosPhi * cy1 + (double(p1.y) + p2.y) / 2);
    const LPointTemplate<double> u((x1 - cx1) / rxd, (y1 - cy1) / ryd);
    const LPointTemplate<double> v((-x1 - cx1) / rxd, (-y1 - cy1) / ryd);
    const double start = fmod(LVectorImageComputeAngle(LPointTemplate<double>(1, 0), u) * 57.2957795131, 360.0);
    double delta = fmod(LVectorImageComputeAngle(u, v) * 57.2957795131, 360.0);
    // The angle between u and v lies within half a turn, so a direction that disagrees with sweep
    // means the other way round: 90 with sweep clear becomes -270.
    if (delta > 0 && !sweep) delta -= 360;
    if (delta < 0 && sweep) delta += 360;
    // The caller gets the radii as used, made positive and perhaps enlarged, and must build the
    // arc with these.
    rx = float(rxd);
    ry = float(ryd);
    startAngle = float(start);
    sweepAngle = float(delta);
}

// --- Path building ---

void LVectorImagePathBuilder::MoveTo(const LPointTemplate<float>& p)
{
    // Nothing is added to the path yet. The next drawing call starts the figure from current, so a
    // move followed by another move leaves no trace; start is kept for Close.
    current = start = p;
    path.figureOpen = 0;
    pending = true;
}

void LVectorImagePathBuilder::LineTo(const LPointTemplate<float>& p)
{
    if (pending)
        path.AddLine(current, p);
    else
        path.LineTo(p);
    pending = false;
    current = p;
}

void LVectorImagePathBuilder::CubicTo(const LPointTemplate<float>& c1, const LPointTemplate<float>& c2,
                                      const LPointTemplate<float>& p)
{
    if (pending || !path.figureOpen) {
        path.AddBezier(current, c1, c2, p);
    } else {
        // The open figure already ends at current, so only the two controls and the end point are
        // appended.
        const LPointTemplate<float> three[3] = {c1, c2, p};
        path.AppendSegment(LGraphicsPathSegmentBezier, three, 3);
    }
    pending = false;
    current = p;
}

void LVectorImagePathBuilder::QuadraticTo(const LPointTemplate<float>& c, const LPointTemplate<float>& p)
{
    if (pending || !path.figureOpen)
        LGraphicsPathAddQuadraticBezier(path, current, c, p);
    else
        LGraphicsPathQuadraticBezierTo(path, c, p);
    pending = false;
    current = p;
}

void LVectorImagePathBuilder::ArcTo(float rx, float ry, float rotation, bool largeArc, bool sweep,
                                    const LPointTemplate<float>& p)
{
    const float kEpsilon = 1.1920929e-7f;
    if (std::fabs(rx) <= kEpsilon || std::fabs(ry) <= kEpsilon) {
        LineTo(p);
        return;
    }
    // An arc back to its own start draws nothing, and pending stays as it was.
    if (p.x == current.x && p.y == current.y) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    LPointTemplate<float> centre;
    float startAngle = 0, sweepAngle = 0;
    LVectorImageConvertEndPointToCenter(current, p, largeArc, sweep, rx, ry, rotation, centre, startAngle, sweepAngle);
    // Overflowing numbers give no arc rather than a path of undefined size.
    if (std::isfinite(centre.x + centre.y + rx + ry + startAngle + sweepAngle + rotation)) {
        // The conversion gives angles of the ellipse's parameter; the arc builder takes angles of
        // the points themselves, which differ on an ellipse that is not a circle.
        const double kRadians = 0.017453292519943295;
        const double t1 = double(startAngle) * kRadians, t2 = (double(startAngle) + sweepAngle) * kRadians;
        // With radii 20 and 10, a parameter of 45 degrees is the point at atan2(7.07, 14.14),
        // about 26.6 degrees.
        const double g1 = std::atan2(ry * std::sin(t1), rx * std::cos(t1)) / kRadians;
        // atan2 wraps at half a turn, so the difference can be a full turn off. On a circle, start
        // 170 and sweep 40 give -150 - 170 = -320, which the loops below bring back to 40.
        double delta = std::atan2(ry * std::sin(t2), rx * std::cos(t2)) / kRadians - g1;
        // The same number of turns and direction as the parameter's sweep.
        while (delta - sweepAngle > 180) delta -= 360;
        while (delta - sweepAngle < -180) delta += 360;
        LGraphicsPath arc;
        LGraphicsPathAddArcWithAngle(arc, centre.x - rx, centre.y - ry, 2 * rx, 2 * ry, float(g1), float(delta),
                                     rotation);
        // Right after a move the arc's own first point starts the figure; otherwise it continues it.
        const bool continues = !pending && path.figureOpen;
        if (!continues) path.figureOpen = 0;
        path.AddPath(arc, continues);
    }
    pending = false;
    current = p;
}

void LVectorImagePathBuilder::Close()
{
    if (path.figureOpen) path.CloseFigure();
    // Drawing that follows a close without a move begins a new figure at the same start point.
    current = start;
    pending = true;
}

// --- Gradient geometry ---

void LBrushInfoFlipRadialStops(LBrushInfo& brush)
{
    const uint32_t n = brush.stopCount < kLBrushInfoMaxStops ? brush.stopCount : kLBrushInfoMaxStops;
    // With no stops j is 0 rather than a wrapped-around n - 1, so the loop does not run.
    for (uint32_t i = 0, j = n ? n - 1 : 0; i < j; ++i, --j) {
        std::swap(brush.stopOffsets[i], brush.stopOffsets[j]);
        std::swap(brush.stopColours[i], brush.stopColours[j]);
    }
    // Reversing the order first keeps the offsets ascending: 0, 0.3, 1 becomes 0, 0.7, 1.
    for (uint32_t i = 0; i < n; ++i) brush.stopOffsets[i] = 1 - brush.stopOffsets[i];
}

void LVectorImageLinearGradientToUser(const LMatrix<float>& m, float x1, float y1, float x2, float y2,
                                      float geometry[4])
{
    // The colour at p is the position along the axis of m's inverse image of p: in user space
    // that is again a linear function of p, whose gradient g gives the end point s + g / |g|^2.
    const double sx = double(x1) * m.m00 + double(y1) * m.m10 + m.m30;
    const double sy = double(x1) * m.m01 + double(y1) * m.m11 + m.m31;
    // Both ends are set to the mapped start, so the early returns below leave an axis of no
    // length.
    geometry[0] = geometry[2] = float(sx);
    geometry[1] = geometry[3] = float(sy);
    const double dx = double(x2) - x1, dy = double(y2) - y1, d2 = dx * dx + dy * dy;
    const double det = double(m.m00) * m.m11 - double(m.m10) * m.m01;
    // Written as negated comparisons so that NaN is turned away too.
    if (!(d2 > 0) || !(std::fabs(det) > 1e-12)) return;
    // Mapping the end point directly would tilt the colour bands under uneven scaling. For (0, 0)
    // to (10, 10) with x doubled, g is (0.025, 0.05) and the end point (8, 16), not (20, 10); the
    // band through (20, 10) still has position 1.
    const double gx = (m.m11 * dx - m.m01 * dy) / det / d2, gy = (-m.m10 * dx + m.m00 * dy) / det / d2;
    const double g2 = gx * gx + gy * gy;
    if (!(g2 > 0) || !std::isfinite(g2)) return;
    geometry[2] = float(sx + gx / g2);
    geometry[3] = float(sy + gy / g2);
}

void LVectorImageRadialGradientToUser(const LMatrix<float>& m, float cx, float cy, float r, float geometry[4],
                                      LMatrix<float>& transform)
{
    // Without rotation or skew the circle becomes an upright ellipse, which two radii can hold.
    // Otherwise the geometry stays in its own space and m goes along as the transform.
    if (std::fabs(m.m01) <= 1e-6f && std::fabs(m.m10) <= 1e-6f) {
        geometry[0] = cx * m.m00 + m.m30;
        geometry[1] = cy * m.m11 + m.m31;
        // A mirroring matrix has a negative scale, but a radius must stay positive.
        geometry[2] = r * std::fabs(m.m00);
        geometry[3] = r * std::fabs(m.m11);
        transform = LMatrix<float>();
    } else {
        geometry[0] = cx;
        geometry[1] = cy;
        geometry[2] = geometry[3] = r;
        transform = m;
    }
}

// --- Copies ---

bool LVectorImageListCopyToArray(const LList<LPointListableTemplate<float> >& list,
                                 LSizedArray<LPointTemplate<float> >& array)
{
    const uint64_t count = list.GetCount();
    // An empty list counts as success and leaves the array's earlier contents alone.
    if (count == 0) return true;
    array.size = 0;
    if (!array.SetArrayCapacityLarge(count)) return false;
    uint64_t i = 0;
    for (const LPointListableTemplate<float>* p = list.head; p; p = p->next, ++i)
        array.data[i] = LPointTemplate<float>(p->x, p->y);
    array.size = count;
    return true;
}

void LVectorImageAppendStrings(LStringLongTemplate<char>& s, const char* a, const char* b, const char* c)
{
    // A null string counts as empty. The lengths are summed first so that the text can grow once
    // for all three.
    const uint64_t la = a ? strlen(a) : 0, lb = b ? strlen(b) : 0, lc = c ? strlen(c) : 0;
    uint64_t size = s.GetLength() + la + lb + lc + 1;
    if (lb > 1000000) size += 1000000;  // room for more large payloads
    (void)s.GrowToSize(size);
    if (la) s.Append(a, la);
    if (lb) s.Append(b, lb);
    if (lc) s.Append(c, lc);
}

void LVectorImageAddRectOutline(LGraphicsPath& path, float x, float y, float w, float h, float rx, float ry)
{
    // Radii beyond half a side would make opposite corners overlap.
    rx = std::min(std::fabs(rx), std::fabs(w) / 2), ry = std::min(std::fabs(ry), std::fabs(h) / 2);
    if (!(rx > 1.1920929e-7f) || !(ry > 1.1920929e-7f)) {
        path.AddRectangle(x, y, w, h);
        return;
    }
    const float dx = 2 * rx, dy = 2 * ry;
    const float right = x + w, bottom = y + h;
    path.figureOpen = 0;
    // Each edge ends where the next corner begins. For a 100 by 50 box at the origin with radii
    // 10, the top edge runs from x 10 to 90, and the arc from 270 degrees ends at (100, 10), where
    // the right edge starts.
    path.AddLine(x + rx, y, right - rx, y);
    path.AddArc(right - dx, y, dx, dy, 270, 90);
    path.AddLine(right, y + ry, right, bottom - ry);
    path.AddArc(right - dx, bottom - dy, dx, dy, 0, 90);
    path.AddLine(right - rx, bottom, x + rx, bottom);
    path.AddArc(x, bottom - dy, dx, dy, 90, 90);
    path.AddLine(x, bottom - ry, x, y + ry);
    path.AddArc(x, y, dx, dy, 180, 90);
    path.CloseFigure();
}

// The model's value helpers: stroke and fill setters, arc conversion, point and string copies.
#include <cmath>
#include <cstring>

#include "llib/graphics/vectorimage.h"

// --- Stroke and fill ---

void LVectorImageStrokeInfo::SetDashArray(const LSizedArray<float>& source)
{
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
    spreadMethod = source.spread ? LVectorImageGradientSpreadReflect : LVectorImageGradientSpreadPad;
}

// --- Arcs ---

double LVectorImageComputeAngle(const LPointTemplate<double>& u, const LPointTemplate<double>& v)
{
    const double length = sqrt((u.x * u.x + u.y * u.y) * (v.x * v.x + v.y * v.y));
    double c = length > 0 ? (u.x * v.x + u.y * v.y) / length : 1.0;
    // Rounding can push the cosine just past 1.
    if (c > 1) c = 1;
    if (c < -1) c = -1;
    const double angle = acos(c);
    return u.x * v.y - u.y * v.x < 0 ? -angle : angle;
}

void LVectorImageConvertEndPointToCenter(LPointTemplate<float> p1, LPointTemplate<float> p2, bool largeArc, bool sweep,
                                         float& rx, float& ry, float rotation, LPointTemplate<float>& centre,
                                         float& startAngle, float& sweepAngle)
{
    const double phi = rotation * 0.0174533;
    const double cosPhi = cos(phi), sinPhi = sin(phi);
    const double dx = (double(p1.x) - p2.x) / 2, dy = (double(p1.y) - p2.y) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    double rxd = fabs(double(rx)), ryd = fabs(double(ry));
    double k = 0;
    const double lambda = (x1 * x1) / (rxd * rxd) + (y1 * y1) / (ryd * ryd);
    if (lambda > 1) {
        rxd *= sqrt(lambda);
        ryd *= sqrt(lambda);
    } else {
        const double rx2 = rxd * rxd, ry2 = ryd * ryd;
        double numerator = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
        if (numerator < 0) numerator = 0;
        const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
        k = denominator > 0 ? sqrt(numerator / denominator) : 0;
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
    if (delta > 0 && !sweep) delta -= 360;
    if (delta < 0 && sweep) delta += 360;
    rx = float(rxd);
    ry = float(ryd);
    startAngle = float(start);
    sweepAngle = float(delta);
}

// --- Copies ---

bool LVectorImageListCopyToArray(const LList<LPointListableTemplate<float> >& list,
                                 LSizedArray<LPointTemplate<float> >& array)
{
    const uint64_t count = list.GetCount();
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
    const uint64_t la = a ? strlen(a) : 0, lb = b ? strlen(b) : 0, lc = c ? strlen(c) : 0;
    uint64_t size = s.GetLength() + la + lb + lc + 1;
    if (lb > 1000000) size += 1000000;  // room for more large payloads
    (void)s.GrowToSize(size);
    if (la) s.Append(a, la);
    if (lb) s.Append(b, lb);
    if (lc) s.Append(c, lc);
}

// Helpers of the SVG reader's text layout.
#include "llib/graphics/svgtext.h"

#include <cmath>
#include <cstring>
#include <string>


// Walks the polyline, adding up segment lengths until they reach the distance, then interpolates
// inside that segment. For (0,0), (3,4), (3,10) and distance 7, the lengths are 5 and 6, so t = (7
// - 5) / 6 and the point is (3,6). Returns false, leaving the point untouched, when the distance
// exceeds the total length.
bool LSVGGetPathPointFromDistance(LSVGPathPointF& point, const LArray<LPointTemplate<float> >& points, int count,
                                  float distance)
{
    if (count < 2 || !points.data) return false;
    float running = 0;
    for (int i = 1; i < count; ++i) {
        const LPointTemplate<float>& a = points[uint64_t(i - 1)];
        const LPointTemplate<float>& b = points[uint64_t(i)];
        const float vx = b.x - a.x, vy = b.y - a.y;
        const float length = std::sqrt(vx * vx + vy * vy);
        running += length;
        // The negated comparison also skips a NaN distance, and zero-length segments must be
        // skipped because the length is a divisor below.
        if (!(distance <= running) || length <= 0) continue;
        const float t = (distance - (running - length)) / length;
        point.x = a.x + t * vx;
        point.y = a.y + t * vy;
        point.tx = vx / length;
        point.ty = vy / length;
        point.nx = vy / length;
        point.ny = -vx / length;
        float s = std::fabs(vy) / length;
        // Rounding may lift the ratio just above 1, where asin gives NaN.
        if (s > 1) s = 1;
        // The arcsine gives only 0 to 90 degrees, so the signs of vx and vy choose the quadrant:
        // (-1, 1) has base 45 and angle 135. The result stays in [-180, 180).
        const float base = float(std::asin(double(s)) * 57.2957795131);
        float angle;
        if (vx >= 0)
            angle = vy >= 0 ? base : -base;
        else
            angle = vy > 0 ? 180 - base : base - 180;
        if (angle >= 180) angle -= 360;
        if (angle < -180) angle += 360;
        point.angle = angle;
        return true;
    }
    return false;
}

// Line feeds vanish without leaving a space, so "a", line feed, "b" becomes "ab", while tabs count
// as spaces.
void LSVGHandleWhiteSpace(LStringLongTemplate<char>& text)
{
    const char* source = text.GetBuffer();
    const uint64_t length = text.GetLength();
    if (!source || !length) return;
    std::string out;
    out.reserve(size_t(length));
    for (uint64_t i = 0; i < length; ++i) {
        const unsigned char c = (unsigned char)source[i];
        if (c == 10) continue;
        out.push_back(c == 9 ? ' ' : char(c));
    }
    size_t begin = 0;
    while (begin < out.size() && (unsigned char)out[begin] >= 1 && (unsigned char)out[begin] <= 32) ++begin;
    size_t end = out.size();
    while (end > begin && (unsigned char)out[end - 1] < 33) --end;
    std::string condensed;
    condensed.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        // A zero byte inside the text becomes a space too, so c_str() below carries the whole
        // result.
        const char c = (unsigned char)out[i] <= 32 ? ' ' : out[i];
        if (c == ' ' && !condensed.empty() && condensed.back() == ' ') continue;
        condensed.push_back(c);
    }
    text = condensed.c_str();
}

uint64_t LSVGTextPieceLength(const char* text, uint64_t length, uint64_t maxBytes)
{
    if (!text || !length || !maxBytes) return 0;
    if (length <= maxBytes) return length;
    uint64_t cut = maxBytes;
    // Back off over continuation bytes so that the next piece starts on a character.
    while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80) --cut;
    // If only continuation bytes were found, the piece is cut at maxBytes, since returning 0 would
    // stop a caller from advancing.
    return cut ? cut : maxBytes;
}

void LSVGPathToPolyline(const LGraphicsPath& path, std::vector<LPointTemplate<float> >& points, uint64_t maxPoints)
{
    points.clear();
    // Drops a point equal to its predecessor, and everything once maxPoints is reached.
    const auto add = [&](const LPointTemplate<float>& p) {
        if (points.size() >= maxPoints) return;
        if (!points.empty() && points.back().x == p.x && points.back().y == p.y) return;
        points.push_back(p);
    };
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (!s->points || !s->pointCount) continue;
        switch (s->type) {
        case LGraphicsPathSegmentStart:
        case LGraphicsPathSegmentLine:
        case LGraphicsPathSegmentPolyline:
            for (uint64_t i = 0; i < s->pointCount; ++i) add(s->points[i]);
            break;
        case LGraphicsPathSegmentBezier:
        case LGraphicsPathSegmentPolyBezier:
            if (points.empty()) {
                add(s->points[0]);
                break;
            }
            // Each cubic takes three points and starts at the last stored one; one or two leftover
            // points are ignored.
            for (uint64_t i = 0; i + 3 <= s->pointCount; i += 3)
                LSVGFlattenCubic(points.back(), s->points[i], s->points[i + 1], s->points[i + 2], add);
            break;
        default: break;
        }
    }
}

// Helpers of the SVG reader's text layout: white space, cutting text into pieces, and the
// point at a distance along a polyline for text on a path.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"
#include "llib/gui/geometry.h"
#include "llib/gui/graphicspath.h"

// A point on a path with the path's direction there.
struct LSVGPathPointF {
    float x = 0, y = 0;    // the point
    float tx = 0, ty = 0;  // unit tangent
    float nx = 0, ny = 0;  // unit normal (ty, -tx)
    float angle = 0;       // direction of the tangent in degrees, -180 <= angle < 180
};

// The point at distance along the polyline of the first count points. False (point untouched)
// for fewer than two points or a polyline shorter than distance.
[[nodiscard]] bool LSVGGetPathPointFromDistance(LSVGPathPointF& point, const LArray<LPointTemplate<float> >& points,
                                                int count, float distance);

// Line feeds removed, tabs to spaces, leading and trailing control characters and blanks
// removed, every other control character to a space, runs of spaces to one.
void LSVGHandleWhiteSpace(LStringLongTemplate<char>& text);

// Length of the next piece of text (at most maxBytes bytes), never splitting a UTF-8 character
// unless one character alone is longer than maxBytes. 0 only at the end of the text.
uint64_t LSVGTextPieceLength(const char* text, uint64_t length, uint64_t maxBytes);

// The points that stand for the cubic curve from p0 (not itself given) to p1, in order: about
// one line for every two units of the control polygon's length. p0 is taken by value, so add
// may move what it was read from.
template <class Add>
void LSVGFlattenCubic(const LPointTemplate<float> p0, const LPointTemplate<float>& c1, const LPointTemplate<float>& c2,
                      const LPointTemplate<float>& p1, Add&& add)
{
    const auto span = [](const LPointTemplate<float>& a, const LPointTemplate<float>& b) {
        return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    };
    const double length = span(p0, c1) + span(c1, c2) + span(c2, p1);
    int steps = 4;
    if (length > 8) steps = length < 512 ? int(length / 2) : 256;
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps), u = 1 - t;
        LPointTemplate<float> q;
        q.x = u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p1.x;
        q.y = u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p1.y;
        add(q);
    }
}

// The path's outline as one list of points in order; curves become short lines. Text
// segments add nothing. At most maxPoints points are kept.
void LSVGPathToPolyline(const LGraphicsPath& path, std::vector<LPointTemplate<float> >& points,
                        uint64_t maxPoints = 1u << 20);

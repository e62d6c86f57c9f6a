// Helpers of the SVG reader's text layout: white space, cutting text into pieces, and the
// point at a distance along a polyline for text on a path.
#pragma once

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

// The path's outline as one list of points in order; curves become short lines. Text
// segments add nothing. At most maxPoints points are kept.
void LSVGPathToPolyline(const LGraphicsPath& path, std::vector<LPointTemplate<float> >& points,
                        uint64_t maxPoints = 1u << 20);

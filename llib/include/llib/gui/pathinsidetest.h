// Many inside questions about one path, answered as LGraphicsPath::IsPointInside answers them
// (cairo's winding fill at its default tolerance), without asking cairo for each point.
#pragma once

#include <cstdint>
#include <vector>

#include "llib/gui/graphicspath.h"

struct _cairo;
typedef struct _cairo cairo_t;

// Holds its own copy of what it needs: the path may change or go once the test is made.
class LPathInsideTest {
public:
    explicit LPathInsideTest(const LGraphicsPath& path);
    ~LPathInsideTest();
    LPathInsideTest(const LPathInsideTest&) = delete;
    LPathInsideTest& operator=(const LPathInsideTest&) = delete;

    [[nodiscard]] bool IsPointInside(float x, float y) const;

    // One edge of the flattened outline in cairo's fixed point (1/256), lower y first.
    struct Edge {
        int32_t x1, y1, x2, y2;
        int32_t dir;  // +1 when the outline runs down along it, -1 when up
    };

private:
    // The outline as cairo flattens it for its fill test, in horizontal bands of equal height
    // from bandTop down: band i's edges are those from bandFirst[i] to bandFirst[i + 1], each
    // edge in every band its height meets.
    std::vector<Edge> edges;
    std::vector<uint32_t> bandFirst;
    int32_t bandTop = 0;
    int64_t bandHeight = 1;
    bool fills = false;       // false for a path that encloses nothing: nothing is inside
    cairo_t* cr = nullptr;    // owned; holds the path where cairo itself must answer
    // The path's control-point bounds with a margin wider than cairo's rounding: a point
    // beyond them is outside without looking further. Unset for an empty path.
    LBoundingBox2T<float> reach;
    bool hasReach = false;
};

// Many inside questions about one path, as LGraphicsPath::IsPointInside answers them, the path
// handed to cairo once.
#pragma once

#include "llib/gui/graphicspath.h"

struct _cairo;
typedef struct _cairo cairo_t;

// The path must not change while the test is alive.
class LPathInsideTest {
public:
    explicit LPathInsideTest(const LGraphicsPath& path);
    ~LPathInsideTest();
    LPathInsideTest(const LPathInsideTest&) = delete;
    LPathInsideTest& operator=(const LPathInsideTest&) = delete;

    [[nodiscard]] bool IsPointInside(float x, float y) const;

private:
    cairo_t* cr;  // owned; holds the path
    // The path's control-point bounds with a margin wider than cairo's rounding: a point
    // beyond them is outside without asking cairo. Unset for an empty path.
    LBoundingBox2T<float> reach;
    bool hasReach = false;
};

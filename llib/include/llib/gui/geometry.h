// Small geometry values of the drawing layer: points, integer pixel points, boxes and the image
// interpolation mode.
#pragma once

#include <cstdint>

template <class T>
struct LPointTemplate {
    T x = 0;
    T y = 0;

    LPointTemplate() = default;
    LPointTemplate(T x_, T y_) : x(x_), y(y_) {}
};

// An integer pixel position of the toolkit.
struct LPoint {
    int32_t x = 0;
    int32_t y = 0;

    LPoint() = default;
    LPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
};

// Axis-aligned box: left, top, right, bottom.
template <class T>
struct LBoundingBox2T {
    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;

    LBoundingBox2T() = default;
    LBoundingBox2T(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    T Width() const { return right - left; }
    T Height() const { return bottom - top; }
};

enum LImageInterpolationMode : int32_t {
    LImageInterpolationDefault = 0,
    LImageInterpolationLow = 1,
    LImageInterpolationHigh = 2,
    LImageInterpolationBicubic = 4,
};

// The small value types of plane geometry in document and screen space: a vector, a rotation
// stored as cosine and sine, and an affine matrix (a, b, c, d, tx, ty) that maps (x, y) to
// (a x + c y + tx, b x + d y + ty).
#pragma once

#include "llib/gui/brush.h"

// Determinants and angles this close to 0 count as 0.
constexpr float kKDVMathEpsilon = 1e-4f;

template <class T>
struct Vec2 {
    T x = 0;
    T y = 0;

    Vec2() = default;
    Vec2(T x_, T y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator*(T k) const { return Vec2(x * k, y * k); }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
};

// A rotation as its cosine and sine.
template <class T>
struct Rot2 {
    T c = 1;
    T s = 0;

    Rot2() = default;
    Rot2(T c_, T s_) : c(c_), s(s_) {}
    // Only a unit rotation (within the tolerance) is a rotation at all.
    bool IsValid() const
    {
        const T d = c * c + s * s - 1;
        return d < T(kKDVMathEpsilon) && d > -T(kKDVMathEpsilon);
    }
};

template <class T>
struct Mat2 {
    T a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Mat2() = default;
    Mat2(T a_, T b_, T c_, T d_, T tx_, T ty_) : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    // The frame of a figure: local points are turned by r, then moved to t.
    static Mat2 FromRotationTranslation(const Rot2<T>& r, const Vec2<T>& t) { return Mat2(r.c, r.s, -r.s, r.c, t.x, t.y); }
    static Mat2 FromScaleTranslation(T sx, T sy, T x, T y) { return Mat2(sx, 0, 0, sy, x, y); }

    Vec2<T> Transform(const Vec2<T>& p) const { return Vec2<T>(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }

    // The identity when the determinant is within the tolerance of 0.
    Mat2 GetInversed() const
    {
        const T det = a * d - b * c;
        if (det >= -T(kKDVMathEpsilon) && det <= T(kKDVMathEpsilon)) return Mat2();
        const T r = T(1) / det;
        return Mat2(d * r, -b * r, -c * r, a * r, c * r * ty - d * r * tx, b * r * tx - a * r * ty);
    }
    Vec2<T> InverseTransform(const Vec2<T>& p) const { return GetInversed().Transform(p); }

    // Combines this frame with a view or tile matrix o. For an o without rotation or shear
    // (b = c = 0, as every caller passes) the result maps through this matrix first and o
    // second; the formula is kept exactly as it stands for other matrices too.
    Mat2 Multiply(const Mat2& o) const
    {
        return Mat2(o.a * a + o.b * c, o.a * b + o.b * d, o.c * a + o.d * c, o.c * b + o.d * d,
                    o.a * tx + o.b * ty + o.tx, o.c * tx + o.d * ty + o.ty);
    }

    // The drawing layer's 4 x 4 form (row vectors, translation in the fourth row).
    LMatrix<float> ToLMatrix() const
    {
        LMatrix<float> r;
        r.m00 = float(a);
        r.m01 = float(b);
        r.m10 = float(c);
        r.m11 = float(d);
        r.m30 = float(tx);
        r.m31 = float(ty);
        return r;
    }
};

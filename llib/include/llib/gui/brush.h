// Drawing values: colours, brushes (solid, transparent, linear and radial gradients, texture),
// line styles and the 4 x 4 float matrix.
#pragma once

#include <cstdint>

#include "llib/gui/guiimage.h"

// Colour channels are 16-bit values holding the 8-bit intensity in the high byte (v * 256).
struct LGuiColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    LGuiColor() = default;
    LGuiColor(uint16_t r, uint16_t g, uint16_t b) : red(r), green(g), blue(b) {}
};

struct LGuiColorRef {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    LGuiColorRef() = default;
    LGuiColorRef(uint16_t r, uint16_t g, uint16_t b) : red(r), green(g), blue(b) {}
};

// Opaque black unless told otherwise; alpha 255 is opaque.
struct LGuiColorAlpha {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    uint8_t alpha = 255;

    LGuiColorAlpha() = default;
    LGuiColorAlpha(uint16_t r, uint16_t g, uint16_t b, uint8_t a = 255) : red(r), green(g), blue(b), alpha(a) {}

    // The 8-bit values and the alpha; the channels' low bytes do not count.
    bool operator==(const LGuiColorAlpha& o) const
    {
        return (red >> 8) == (o.red >> 8) && (green >> 8) == (o.green >> 8) && (blue >> 8) == (o.blue >> 8) &&
               alpha == o.alpha;
    }
};

// A channel as the drawing library takes it: the high byte / 255.
inline double LGuiColorComponent(uint16_t channel)
{
    return (channel >> 8) * 0.003921569;
}
inline double LGuiAlphaComponent(uint8_t alpha)
{
    return alpha * 0.003921569;
}

enum LGuiBrushKind : int32_t {
    LGuiBrushKindSolid = 0,
    LGuiBrushKindGradientLinear = 1,
    LGuiBrushKindGradientRadial = 2,
    LGuiBrushKindTexture = 3,
};

// Brushes are plain values, copied by value.
class LGuiBrush {
public:
    virtual ~LGuiBrush() = default;
    // Sets the context's source to the brush colour.
    virtual void Apply(cairo_t* context) const;
    virtual void Restore(cairo_t* context) const;

    int32_t kind = LGuiBrushKindSolid;
    // The solid colour; for the other kinds the stroke colour of line drawing.
    LGuiColorAlpha colour;

protected:
    LGuiBrush() = default;
    LGuiBrush(int32_t kind_, const LGuiColorAlpha& colour_) : kind(kind_), colour(colour_) {}
};

class LGuiSolidBrush : public LGuiBrush {
public:
    LGuiSolidBrush() : LGuiBrush(LGuiBrushKindSolid, LGuiColorAlpha()) {}
    explicit LGuiSolidBrush(const LGuiColorAlpha& c) : LGuiBrush(LGuiBrushKindSolid, c) {}
    explicit LGuiSolidBrush(const LGuiColor& c) : LGuiBrush(LGuiBrushKindSolid, LGuiColorAlpha(c.red, c.green, c.blue)) {}
};

// A solid brush that paints nothing: every channel and the alpha are 0.
class LGuiTransparentBrush : public LGuiBrush {
public:
    LGuiTransparentBrush() : LGuiBrush(LGuiBrushKindSolid, LGuiColorAlpha(0, 0, 0, 0)) {}
};

constexpr uint64_t kLGuiBrushMaxStops = 20;

// Gradient stops, kept in order of position.
struct LGuiGradientStops {
    LGuiColorAlpha stopColours[kLGuiBrushMaxStops];
    float stopPositions[kLGuiBrushMaxStops] = {0, 1};
    uint64_t stopCount = 2;

    // Copies count stops. More than the maximum is refused and nothing changes.
    [[nodiscard]] bool ChangeColor(const LGuiColorAlpha* colours, const float* positions, unsigned long count);
    // Stop 0 becomes first and the last stop in use becomes last; without stops only stop 0 is set.
    void ChangeColor(const LGuiColorAlpha& first, const LGuiColorAlpha& last);
    // Rebuilds count stops between the first and the last colour: stop i is
    // first + (last - first) * factors[i] at positions[i]. More than the maximum is refused.
    [[nodiscard]] bool SetBlend(const float* factors, const float* positions, unsigned long count);
};

class LGuiBrushGradientLinear : public LGuiBrush, public LGuiGradientStops {
public:
    LGuiBrushGradientLinear() : LGuiBrush(LGuiBrushKindGradientLinear, LGuiColorAlpha()) {}

    float startX = 0, startY = 0, endX = 0, endY = 0;
    int32_t spread = 0;
};

class LGuiBrushGradientRadial : public LGuiBrush, public LGuiGradientStops {
public:
    LGuiBrushGradientRadial() : LGuiBrush(LGuiBrushKindGradientRadial, LGuiColorAlpha()) {}

    float centreX = 0, centreY = 0;
    float unused0 = 0, unused1 = 0;
    float radiusX = 0, radiusY = 0;
};

class LGuiTextureBrush : public LGuiBrush {
public:
    LGuiTextureBrush() : LGuiBrush(LGuiBrushKindTexture, LGuiColorAlpha()) {}
    explicit LGuiTextureBrush(const LGuiImage& image_, float angle_ = 0)
        : LGuiBrush(LGuiBrushKindTexture, LGuiColorAlpha()), image(image_), angle(angle_) {}

    LGuiImage image;
    float angle = 0;  // radians
};

// Stroke style; a plain value.
struct LLineStyle {
    int32_t startCap = 0;   // 0 flat, 1 square, 2 round
    int32_t endCap = 0;
    int32_t dashCap = 0;    // 1: round dashes
    int32_t lineJoin = 0;   // 0 miter, 1 bevel, 2 round
    int32_t dashStyle = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 custom
    const float* customDashPattern = nullptr;  // not owned: lengths in line widths, dash and gap
    uint64_t customDashCount = 0;
    float miterLimit = 10;
    float dashOffset = 0;
};

// 4 x 4 matrix used with row vectors: (x, y) maps to (x m00 + y m10 + m30, x m01 + y m11 + m31).
template <class T>
struct LMatrix {
    T m00 = 1, m01 = 0, m02 = 0, m03 = 0;
    T m10 = 0, m11 = 1, m12 = 0, m13 = 0;
    T m20 = 0, m21 = 0, m22 = 1, m23 = 0;
    T m30 = 0, m31 = 0, m32 = 0, m33 = 1;

    // The rotation (radians) applied to points before this matrix: this = R * this.
    void PreRotateAboutZ(float angle);
};

extern template struct LMatrix<float>;

// a then b for row vectors: the product a * b.
LMatrix<float> LMatrixMultiply(const LMatrix<float>& a, const LMatrix<float>& b);

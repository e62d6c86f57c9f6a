// Brushes, gradient stops and matrices.
#include "llib/gui/brush.h"

#include "llib/gui/linedashes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

int LLineStyleDashes(int32_t dashStyle, double w, bool capped, double offset, const float* pattern,
                     uint64_t patternCount, double (&dashes)[kLLineStyleDashesMax], double& phase)
{
    // Preset lengths in line widths: flat caps, then round or square ones, whose dots are made
    // by the caps alone.
    static const double kFlat[4][6] = {{3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    static const double kCapped[4][6] = {{2, 2}, {0, 2}, {2, 2, 0, 2}, {2, 2, 0, 2, 0, 2}};
    static const int kCounts[4] = {2, 2, 4, 6};
    int n = 0;
    phase = capped ? offset - 0.5 * w : offset;
    if (dashStyle >= 1 && dashStyle <= 4) {
        n = kCounts[dashStyle - 1];
        for (int i = 0; i < n; ++i) dashes[i] = (capped ? kCapped : kFlat)[dashStyle - 1][i] * w;
    } else if (dashStyle == 5) {
        phase = offset;
        n = pattern ? int(patternCount < uint64_t(kLLineStyleDashesMax) ? patternCount : kLLineStyleDashesMax) : 0;
        for (int i = 0; i < n; ++i) {
            double v = double(pattern[i]) * w;
            if (capped) v = (i % 2 == 0) ? std::max(0.0, v - w) : v + w;
            dashes[i] = std::max(0.0, v);
        }
    } else {
        phase = offset;
    }
    // A zero-length dash after a gap is dropped by cairo: capped dots get a length too small to
    // see.
    double period = 0;
    for (int i = 0; i < n; ++i) {
        if (capped && dashes[i] == 0) dashes[i] = 0.001;
        period += dashes[i];
    }
    if (n == 0 || !(period > 0)) {
        phase = 0;
        return 0;
    }
    // An odd count repeats as dash and gap swapped; the full period is twice as long.
    const double full = n % 2 ? 2 * period : period;
    phase = std::fmod(phase, full);
    if (phase < 0) phase += full;
    return n;
}

void LGuiBrush::Apply(cairo_t* context) const
{
    if (!context) return;
    cairo_set_source_rgba(context, LGuiColorComponent(colour.red), LGuiColorComponent(colour.green),
                          LGuiColorComponent(colour.blue), LGuiAlphaComponent(colour.alpha));
}

void LGuiBrush::Restore(cairo_t*) const {}

// --- Gradient stops ---

bool LGuiGradientStops::ChangeColor(const LGuiColorAlpha* colours, const float* positions, unsigned long count)
{
    if (count > kLGuiBrushMaxStops || (count && (!colours || !positions))) return false;
    for (unsigned long i = 0; i < count; ++i) {
        stopColours[i] = colours[i];
        stopPositions[i] = positions[i];
    }
    stopCount = count;
    return true;
}

void LGuiGradientStops::ChangeColor(const LGuiColorAlpha& first, const LGuiColorAlpha& last)
{
    stopColours[0] = first;
    const uint64_t used = stopCount < kLGuiBrushMaxStops ? stopCount : kLGuiBrushMaxStops;
    if (used > 0) stopColours[used - 1] = last;
}

// An 8-bit channel between a and b at factor f, truncated.
static int LGuiBlendChannel(int a, int b, float f)
{
    const float v = float(b - a) * f + float(a);
    if (!(v > 0)) return 0;  // also NaN
    return v >= 255 ? 255 : int(v);
}

bool LGuiGradientStops::SetBlend(const float* factors, const float* positions, unsigned long count)
{
    if (count > kLGuiBrushMaxStops || (count && (!factors || !positions))) return false;
    if (count == 0) {
        stopCount = 0;
        return true;
    }
    // Without stops in use there is no last colour; stop 0 serves as both ends.
    const uint64_t used = stopCount < kLGuiBrushMaxStops ? stopCount : kLGuiBrushMaxStops;
    const LGuiColorAlpha first = stopColours[0];
    const LGuiColorAlpha last = stopColours[used ? used - 1 : 0];
    for (unsigned long i = 0; i < count; ++i) {
        const float f = factors[i];
        stopColours[i].red = uint16_t(LGuiBlendChannel(first.red >> 8, last.red >> 8, f) << 8);
        stopColours[i].green = uint16_t(LGuiBlendChannel(first.green >> 8, last.green >> 8, f) << 8);
        stopColours[i].blue = uint16_t(LGuiBlendChannel(first.blue >> 8, last.blue >> 8, f) << 8);
        stopColours[i].alpha = uint8_t(LGuiBlendChannel(first.alpha, last.alpha, f));
        stopPositions[i] = positions[i];
    }
    stopCount = count;
    return true;
}

// --- LMatrix ---

template <class T>
void LMatrix<T>::PreRotateAboutZ(float angle)
{
    const T c = T(std::cos(double(angle)));
    const T s = T(std::sin(double(angle)));
    // Rows 0 and 1 of R * M; rows 2 and 3 of R are those of the identity.
    const T r00 = c * m00 + s * m10, r01 = c * m01 + s * m11, r02 = c * m02 + s * m12, r03 = c * m03 + s * m13;
    const T r10 = -s * m00 + c * m10, r11 = -s * m01 + c * m11, r12 = -s * m02 + c * m12, r13 = -s * m03 + c * m13;
    m00 = r00; m01 = r01; m02 = r02; m03 = r03;
    m10 = r10; m11 = r11; m12 = r12; m13 = r13;
}

template struct LMatrix<float>;

LMatrix<float> LMatrixMultiply(const LMatrix<float>& a, const LMatrix<float>& b)
{
    const float* pa = &a.m00;
    const float* pb = &b.m00;
    LMatrix<float> r;
    float* pr = &r.m00;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += pa[i * 4 + k] * pb[k * 4 + j];
            pr[i * 4 + j] = s;
        }
    return r;
}

// Spatial and per-pixel effects: blurring and sharpening of B8G8R8A8 images with a kernel of
// nested boxes that approximates a Gaussian (LImgProSS), and turning an image into grey levels
// (LImageProcessBlackAndWhite).
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imageiterator.h"

// Blur (negative amount) or sharpen (positive amount) as a horizontal and then a vertical pass
// of sliding-window box sums. Amounts below 6 are mixed with the unfiltered image. One object
// keeps its window sums in its fields, so it filters on one thread at a time.
class LImgProSS {
public:
    static constexpr int kMaxBoxes = 50;
    // Largest |radius| with few boxes: the box count ceil(r^0.4) stays within kMaxBoxes.
    static constexpr double kMaxRadiusFewBoxes = 17677.0;
    // Largest |radius| at all: beyond it the window widths no longer fit the 32-bit arithmetic
    // (and no picture is that wide).
    static constexpr double kMaxRadius = 1000000.0;

    // Configures the kernel for amount radius (0 keeps the boxes and makes processing a copy).
    // False, and nothing changed, for a radius that is not a number or beyond the limits above.
    [[nodiscard]] bool SetRadius(double radius, bool manyBoxes);

    // 2 unless both buffers are B8G8R8A8 of the same size and the source has pixels; a
    // destination without pixels is allocated first. destination may be source. 1 when stopped
    // (the destination is then partly processed).
    [[nodiscard]] LProcessResult ProcessImage(LProcessInterface& job, LImageBuffer& destination,
                                              const LImageBuffer& source);

    // Filter count pixels of input into count pixels of output (which must not overlap).
    void BlurRow(const LPFB8G8R8A8* input, LPFB8G8R8A8* output, int count);
    void SharpRow(const LPFB8G8R8A8* input, LPFB8G8R8A8* output, int count);

    int32_t GetBoxCount() const { return boxCount; }
    int32_t GetBoxRadius(int k) const { return radii[k]; }
    int32_t GetBoxShare(int k) const { return shares[k]; }
    int32_t GetBoxMultiplier(int k) const { return multipliers[k]; }
    double GetAmount() const { return amount; }
    // The share of the filtered image mixed in, out of 256 (above 256: the filter alone).
    int32_t GetMixStrength() const;

private:
    void FilterRow(const LPFB8G8R8A8* input, LPFB8G8R8A8* output, int count, bool sharpen);

    int32_t boxCount = 0;
    double amount = 0.0;
    int32_t radii[kMaxBoxes] = {};
    int32_t windowStart[kMaxBoxes] = {};
    int32_t windowEnd[kMaxBoxes] = {};
    int32_t sumRed[kMaxBoxes] = {};
    int32_t sumGreen[kMaxBoxes] = {};
    int32_t sumBlue[kMaxBoxes] = {};
    int32_t sumAlpha[kMaxBoxes] = {};
    int32_t shares[kMaxBoxes] = {};       // out of 65535
    int32_t multipliers[kMaxBoxes] = {};  // share ÷ box width
};

// Grey = (76 × red + 155 × green + 25 × blue) >> 8, written back into every colour channel.
class LImageProcessBlackAndWhite {};

// The grey level of one colour, as the black-and-white effect computes it.
constexpr uint8_t LImageGreyLevel(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint8_t((76 * red + 155 * green + 25 * blue) >> 8);
}

// Turns buffer grey in place; instantiated for the six pixel types of the image operations.
// 2 for a buffer without pixels or of another pixel format than T.
template <class T>
[[nodiscard]] LProcessResult ProcessImagePixelEffect(const LImageProcessBlackAndWhite& operation, LImageBuffer& buffer);

// Applies the effect by the buffer's pixel format; other formats are left as they are.
void LApplyImageProcess(LImageBuffer& buffer, const LImageProcessBlackAndWhite& operation);

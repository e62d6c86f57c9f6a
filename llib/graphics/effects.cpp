/*
 * Blurs or sharpens B8G8R8A8 images with an approximate Gaussian, and turns images of six pixel
 * formats grey in place. SetRadius must come first: it builds a stack of nested box filters whose
 * weighted sum imitates the bell curve, and the sign of the radius selects sharpening (positive)
 * or blurring (negative). ProcessImage then runs FilterRow over the rows and after that over the
 * columns of the result, mixing in the unfiltered pixels when the radius is small. FilterRow keeps
 * its running sums in the object, so one object can't serve two calls at once. The grey conversion
 * is separate and picks a per-format pixel routine by template type.
 */
#include "llib/graphics/effects.h"

#include <cmath>
#include <cstring>

#include "llib/gen/list.h"

// --- Helpers ---

// Row y of the picture (row 0 is the top whatever the storage order).
static uint8_t* LEffectPictureRow(const LImageBuffer& buffer, int64_t y)
{
    // With 4 bottom-up rows, picture row 0 is stored row 3. Going through this mapping lets source
    // and destination differ in storage order.
    const int64_t stored = buffer.bottomUp ? buffer.heightPixels - 1 - y : y;
    return buffer.GetData() + uint64_t(stored) * buffer.rowBytes;
}

// floor(a ÷ 256) for any sign.
static inline int32_t LEffectFloorDiv256(int32_t a) { return a >= 0 ? a / 256 : -((-a + 255) / 256); }

// s + floor((w - s) × f ÷ 256), low 8 bits kept.
static inline uint8_t LEffectMix(uint8_t s, uint8_t w, int32_t f)
{
    // For f from 0 to 256 the result stays between s and w, so no clamp is needed. Negative
    // differences round down: s = 10, w = 9, f = 128 gives -128, floored to -1, hence 9, where a
    // plain division would give 0 and leave 10.
    return uint8_t(s + LEffectFloorDiv256((int32_t(w) - int32_t(s)) * f));
}

// --- Kernel ---

// Radii of a geometric progression of n distinct integers ending at ceil(r); n shrinks until
// the radii are distinct.
static int LSSComputeRadii(double r, int n, int32_t* radii)
{
    // r = 16 with n = 4 has the ratio 2 and gives 2, 4, 8, 16. r = 3 repeats the radius 3 for n =
    // 4 and n = 3, and settles at n = 2 with 2, 3. The loop ends at the latest with a single
    // radius. SetRadius relies on the radii rising strictly, since it divides by their
    // differences.
    for (;;) {
        radii[n - 1] = int32_t(std::ceil(r));
        if (n == 1) return 1;
        const double q = std::pow(r, 1.0 / n);
        double x = r;
        bool distinct = true;
        for (int k = n - 2; k >= 0; --k) {
            x /= q;
            radii[k] = int32_t(std::ceil(std::fabs(x)));
            if (radii[k] == radii[k + 1]) {
                distinct = false;
                break;
            }
        }
        if (distinct) return n;
        --n;
    }
}

bool LImgProSS::SetRadius(double radius, bool manyBoxes)
{
    // A rejected radius leaves the previous settings untouched.
    if (std::isnan(radius)) return false;
    const double r = std::fabs(radius);
    if (r > kMaxRadius || (!manyBoxes && r > kMaxRadiusFewBoxes)) return false;
    amount = radius;
    // Zero leaves the old boxes in place; ProcessImage tests amount and copies without filtering.
    if (radius == 0) return true;

    // The few-boxes count grows slowly with the radius: r = 100 gives 100^0.4 = 6.3, so 7 boxes.
    // LSSComputeRadii may still lower it.
    int n = manyBoxes ? kMaxBoxes : int(std::ceil(std::pow(r, 0.4)));
    if (n < 4) n = 4;
    n = LSSComputeRadii(r, n, radii);
    boxCount = n;

    // The bell curve has a standard deviation of a third of the radius, so little of it lies
    // beyond the outermost box.
    const double sigma = r / 3.0;
    const double s2 = (sigma + sigma) * sigma;
    const double norm = sigma * 2.5066282746310002;
    auto g = [&](double j) { return std::pow(2.718281828459045, -(j * j) / s2) / norm; };

    // Mean height of the curve in each ring between two neighbouring radii. The innermost ring
    // counts the centre sample as half, because the sum covers one side only and the centre pixel
    // straddles both.
    double rings[kMaxBoxes];
    {
        double sum = 0.0;
        for (int32_t j = radii[0]; j >= 1; --j) sum += g(j);
        sum += g(0) / 2.0;
        rings[0] = sum / (radii[0] + 0.5);
    }
    for (int k = 1; k < n; ++k) {
        double sum = 0.0;
        for (int32_t j = radii[k]; j > radii[k - 1]; --j) sum += g(j);
        rings[k] = sum / double(radii[k] - radii[k - 1]);
    }
    int64_t total = 0;
    for (int k = 0; k < n; ++k) {
        // Each box is as tall as the step between its ring and the next one out. At ring k the
        // boxes k and larger overlap, and their heights add up to rings[k] again. Dividing by
        // rings[0] makes the shares total about 65535 and cancels norm.
        const double height = k < n - 1 ? rings[k] - rings[k + 1] : rings[k];
        shares[k] = int32_t(height / rings[0] * 65535.0 + 0.5);
        total += shares[k];
    }
    // Rounding can push the total too high; the excess comes off the largest share, where it
    // matters least. With at most 65535 in all, a row of 255s still fits a byte after >> 16.
    if (total >= 65536) {
        int largest = 0;
        for (int k = 1; k < n; ++k)
            if (shares[k] >= shares[largest]) largest = k;
        shares[largest] -= int32_t(total - 65535);
    }
    // A share is spread over the pixels of its box: 1000 at radius 2 becomes 200 for each of 5
    // pixels.
    for (int k = 0; k < n; ++k) multipliers[k] = shares[k] / (2 * radii[k] + 1);
    return true;
}

int32_t LImgProSS::GetMixStrength() const
{
    // Below 6 the result is a fraction of 256 (amount 3 gives 128) and never exceeds 256. 257 is a
    // marker that tells ProcessImage to take the filtered values without mixing.
    const double a = std::fabs(amount);
    if (std::isnan(amount) || a >= 6.0) return 257;
    return int32_t(a * 256.0 / 6.0 + 0.5);
}

// --- Row filters ---

void LImgProSS::FilterRow(const LPFB8G8R8A8* input, LPFB8G8R8A8* output, int count, bool sharpen)
{
    // Costs a fixed amount of work per box and pixel whatever the radius, as each window only
    // drops one pixel and gains one. Input and output must not overlap once there are boxes:
    // pixels leaving a window are read again after their output has been written.
    const int n = boxCount;
    if (count <= 0) return;
    if (n <= 0) {
        memmove(output, input, size_t(count) * sizeof *input);
        return;
    }
    // The windows start one step before pixel 0, covering -radius - 1 to radius - 1, so the first
    // pass of the main loop moves them into place like any other.
    for (int k = 0; k < n; ++k) {
        sumRed[k] = sumGreen[k] = sumBlue[k] = sumAlpha[k] = 0;
        windowStart[k] = -radii[k] - 1;
        windowEnd[k] = radii[k] - 1;
    }
    // The largest radius may exceed the row, so the preload stops at the last pixel.
    const int preload = radii[n - 1] - 1 < count - 1 ? radii[n - 1] - 1 : count - 1;
    for (int p = 0; p <= preload; ++p) {
        const LPFB8G8R8A8& px = input[p];
        // The boxes are nested: once a pixel lies beyond one window end it lies beyond every
        // smaller one, so the larger boxes are walked first.
        for (int k = n - 1; k >= 0 && p <= windowEnd[k]; --k) {
            sumRed[k] += px.r;
            sumGreen[k] += px.g;
            sumBlue[k] += px.b;
            sumAlpha[k] += px.a;
        }
    }
    for (int x = 0; x < count; ++x) {
        int32_t tr = 0, tg = 0, tb = 0, ta = 0;
        for (int k = 0; k < n; ++k) {
            const int32_t leaving = windowStart[k];
            if (leaving >= 0) {
                const LPFB8G8R8A8& px = input[leaving];
                sumRed[k] -= px.r;
                sumGreen[k] -= px.g;
                sumBlue[k] -= px.b;
                sumAlpha[k] -= px.a;
            }
            ++windowStart[k];
            const int32_t entering = ++windowEnd[k];
            if (entering < count) {
                const LPFB8G8R8A8& px = input[entering];
                sumRed[k] += px.r;
                sumGreen[k] += px.g;
                sumBlue[k] += px.b;
                sumAlpha[k] += px.a;
            }
            const int32_t width = 2 * radii[k] + 1;
            int32_t m = multipliers[k];
            // Where a box sticks out of the row, its weight is shared among the pixels inside,
            // which keeps the ends from darkening. Radius 2 with multiplier 200 at x = 0 has 3
            // pixels inside: 5 * 200 / 3 = 333.
            if (x - radii[k] < 0 || entering >= count) {
                const int32_t first = x - radii[k] < 0 ? 0 : x - radii[k];
                const int32_t last = entering >= count ? count - 1 : entering;
                m = int32_t(int64_t(width) * multipliers[k] / (last - first + 1));
            }
            tr += m * sumRed[k];
            tg += m * sumGreen[k];
            tb += m * sumBlue[k];
            ta += m * sumAlpha[k];
        }
        LPFB8G8R8A8& out = output[x];
        if (!sharpen) {
            out.r = uint8_t(tr >> 16);
            out.g = uint8_t(tg >> 16);
            out.b = uint8_t(tb >> 16);
            out.a = uint8_t(ta >> 16);
            continue;
        }
        // Adds the difference from the blurred value to the original, v + (v - blurred), which can
        // leave the byte range: 200 over a blur of 120 gives 280, clamped to 255.
        auto sharp = [](uint8_t v, int32_t t) {
            const int32_t s = 2 * int32_t(v) - (t >> 16);
            return uint8_t(s < 0 ? 0 : s > 255 ? 255 : s);
        };
        const LPFB8G8R8A8& in = input[x];
        out.r = sharp(in.r, tr);
        out.g = sharp(in.g, tg);
        out.b = sharp(in.b, tb);
        out.a = sharp(in.a, ta);
    }
}

void LImgProSS::BlurRow(const LPFB8G8R8A8* input, LPFB8G8R8A8* output, int count)
{
    FilterRow(input, output, count, false);
}

void LImgProSS::SharpRow(const LPFB8G8R8A8* input, LPFB8G8R8A8* output, int count)
{
    FilterRow(input, output, count, true);
}

// --- Processing ---

LProcessResult LImgProSS::ProcessImage(LProcessInterface& job, LImageBuffer& destination, const LImageBuffer& source)
{
    if (source.pixelFormat != B8G8R8A8 || destination.pixelFormat != B8G8R8A8) return LProcessResultFailure;
    if (source.widthPixels != destination.widthPixels || source.heightPixels != destination.heightPixels)
        return LProcessResultFailure;
    if (!source.IsValid()) return LProcessResultFailure;
    if (!destination.IsValid()) {
        destination.AllocateNewBufferInternal(destination.GetFormat());
        if (!destination.IsValid()) return LProcessResultFailure;
    }
    const int32_t width = source.widthPixels;
    const int32_t height = source.heightPixels;
    const uint64_t rowBytes = uint64_t(width) * 4;
    // One work array serves both passes, so it has to hold the longer of a stored row and a
    // column.
    const uint64_t workBytes = uint64_t(height) * 4 > source.rowBytes ? uint64_t(height) * 4 : source.rowBytes;
    LArray<LPFB8G8R8A8> work;
    LArray<LPFB8G8R8A8> column;
    if (!work.SetArrayCapacityLarge((workBytes + 3) / 4) || !column.SetArrayCapacityLarge(uint64_t(height)))
        return LProcessResultFailure;
    const int32_t f = GetMixStrength();
    const bool sharpen = amount > 0;

    // Filtering goes to work first and the mix reads and writes the same byte index, so source and
    // destination may be the same buffer. A stop leaves the destination partly processed.
    for (int32_t y = 0; y < height; ++y) {
        if (y % 64 == 0 && job.IsToStop()) return LProcessResultStopped;
        const uint8_t* in = LEffectPictureRow(source, y);
        uint8_t* out = LEffectPictureRow(destination, y);
        if (amount == 0) {
            if (in != out) memcpy(out, in, size_t(rowBytes));
            continue;
        }
        FilterRow(reinterpret_cast<const LPFB8G8R8A8*>(in), work.data, width, sharpen);
        const uint8_t* w = reinterpret_cast<const uint8_t*>(work.data);
        if (f > 256) {
            memcpy(out, w, size_t(rowBytes));
        } else {
            for (uint64_t i = 0; i < rowBytes; ++i) out[i] = LEffectMix(in[i], w[i], f);
        }
    }
    if (amount == 0) return LProcessResultSuccess;

    // The column pass reads what the row pass wrote, so it can't start earlier. Each column is
    // copied out because FilterRow needs consecutive pixels and a separate output.
    for (int32_t x = 0; x < width; ++x) {
        if (x % 64 == 0 && job.IsToStop()) return LProcessResultStopped;
        for (int32_t y = 0; y < height; ++y)
            memcpy(&column.data[y], LEffectPictureRow(destination, y) + uint64_t(x) * 4, 4);
        FilterRow(column.data, work.data, height, sharpen);
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* out = LEffectPictureRow(destination, y) + uint64_t(x) * 4;
            const uint8_t* c = reinterpret_cast<const uint8_t*>(&column.data[y]);
            const uint8_t* w = reinterpret_cast<const uint8_t*>(&work.data[y]);
            for (int i = 0; i < 4; ++i) out[i] = f > 256 ? w[i] : LEffectMix(c[i], w[i], f);
        }
    }
    return LProcessResultSuccess;
}

// --- Black and white ---

static inline uint8_t LEffectWiden5(unsigned c) { return uint8_t(c << 3 | c >> 2); }
// Both widenings repeat the top bits at the bottom so that full scale reaches 255: 63 gives 252 |
// 3.
static inline uint8_t LEffectWiden6(unsigned c) { return uint8_t(c << 2 | c >> 4); }

// Alpha is kept here, while the R8G8B8A8 overload below forces it to 255.
static void LEffectGrey(LPFB8G8R8A8& p) { p.b = p.g = p.r = LImageGreyLevel(p.r, p.g, p.b); }
static void LEffectGrey(LPFR8G8B8A8& p)
{
    p.r = p.g = p.b = LImageGreyLevel(p.r, p.g, p.b);
    p.a = 255;
}
static void LEffectGrey(LPFB8G8R8& p) { p.b = p.g = p.r = LImageGreyLevel(p.r, p.g, p.b); }
static void LEffectGrey(LPFB5G6R5& p)
{
    const unsigned v = p.Get();
    const uint8_t grey = LImageGreyLevel(LEffectWiden5(v >> 11 & 31), LEffectWiden6(v >> 5 & 63), LEffectWiden5(v & 31));
    // Grey is cut back to the width of each channel: 200 becomes 25 for red and blue and 50 for
    // the six-bit green.
    const unsigned g5 = grey >> 3;
    p.Set(uint16_t(g5 << 11 | unsigned(grey >> 2) << 5 | g5));
}
static uint8_t LEffectGrey555(unsigned v)
{
    return LImageGreyLevel(LEffectWiden5(v >> 10 & 31), LEffectWiden5(v >> 5 & 31), LEffectWiden5(v & 31));
}
static void LEffectGrey(LPFB5G5R5A1& p)
{
    const unsigned g5 = LEffectGrey555(p.Get()) >> 3;
    // The top bit is always set here; the B5G5R5X1 overload carries it over from the old pixel
    // instead.
    p.Set(uint16_t(0x8000 | g5 << 10 | g5 << 5 | g5));
}
static void LEffectGrey(LPFB5G5R5X1& p)
{
    const unsigned v = p.Get();
    const unsigned g5 = LEffectGrey555(v) >> 3;
    p.Set(uint16_t((v & 0x8000) | g5 << 10 | g5 << 5 | g5));
}

template <class T>
LProcessResult ProcessImagePixelEffect(const LImageProcessBlackAndWhite&, LImageBuffer& buffer)
{
    // The row pointers are cast to T below, so a buffer of another format has to be refused here.
    if (!buffer.IsValid() || buffer.pixelFormat != T::kFormat) return LProcessResultFailure;
    for (int64_t y = 0; y < buffer.heightPixels; ++y) {
        T* row = reinterpret_cast<T*>(LEffectPictureRow(buffer, y));
        for (int64_t x = 0; x < buffer.widthPixels; ++x) LEffectGrey(row[x]);
    }
    return LProcessResultSuccess;
}

template LProcessResult ProcessImagePixelEffect<LPFB8G8R8A8>(const LImageProcessBlackAndWhite&, LImageBuffer&);
template LProcessResult ProcessImagePixelEffect<LPFB8G8R8>(const LImageProcessBlackAndWhite&, LImageBuffer&);
template LProcessResult ProcessImagePixelEffect<LPFB5G6R5>(const LImageProcessBlackAndWhite&, LImageBuffer&);
template LProcessResult ProcessImagePixelEffect<LPFB5G5R5A1>(const LImageProcessBlackAndWhite&, LImageBuffer&);
template LProcessResult ProcessImagePixelEffect<LPFB5G5R5X1>(const LImageProcessBlackAndWhite&, LImageBuffer&);
template LProcessResult ProcessImagePixelEffect<LPFR8G8B8A8>(const LImageProcessBlackAndWhite&, LImageBuffer&);

void LApplyImageProcess(LImageBuffer& buffer, const LImageProcessBlackAndWhite& operation)
{
    // Results are dropped: an invalid buffer or a format not listed stays unchanged and the caller
    // isn't told.
    LProcessResult ignored = LProcessResultSuccess;
    switch (buffer.pixelFormat) {
    case B8G8R8A8: ignored = ProcessImagePixelEffect<LPFB8G8R8A8>(operation, buffer); break;
    case B8G8R8: ignored = ProcessImagePixelEffect<LPFB8G8R8>(operation, buffer); break;
    case B5G6R5: ignored = ProcessImagePixelEffect<LPFB5G6R5>(operation, buffer); break;
    case B5G5R5A1: ignored = ProcessImagePixelEffect<LPFB5G5R5A1>(operation, buffer); break;
    case B5G5R5X1: ignored = ProcessImagePixelEffect<LPFB5G5R5X1>(operation, buffer); break;
    case R8G8B8A8: ignored = ProcessImagePixelEffect<LPFR8G8B8A8>(operation, buffer); break;
    default: break;
    }
    (void)ignored;
}

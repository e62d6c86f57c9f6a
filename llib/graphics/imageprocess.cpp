/*
 * Scales, copies and flattens images held in LImageBuffer. Resize works out the target size,
 * allocates the destination and then picks either nearest-pixel lookup, which copies raw pixels of
 * one format, or weighted filtering, which goes through colours. Copy and DeleteAlpha walk source
 * and destination with a pair of iterators in the same picture order. Picture rows are counted
 * from the top throughout, so the two buffers may differ in storage order.
 */
#include "llib/graphics/imageprocess.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Row y of the picture (the top row is 0) whatever the storage order.
inline uint8_t* PictureRow(const LImageBuffer& buffer, int64_t y)
{
    // In a bottom-up image of height 10, picture row 0 is stored row 9. The caller keeps y within
    // the image.
    const int64_t stored = buffer.bottomUp ? buffer.heightPixels - 1 - y : y;
    return buffer.GetData() + uint64_t(stored) * buffer.rowBytes;
}

// Weights of the source samples that make up each destination sample along one axis.
struct Contributions {
    std::vector<int32_t> first;   // per destination sample
    std::vector<int32_t> count;
    std::vector<float> weights;   // count[i] entries for sample i, one after the other
    // Start of each sample's run in weights, needed because the runs differ in length at the
    // edges.
    std::vector<size_t> offset;
};

void BuildContributions(Contributions& c, int32_t sourceCount, int32_t destinationCount)
{
    const double scale = double(destinationCount) / double(sourceCount);
    // When shrinking, the filter widens with the ratio so that source samples between the centres
    // still contribute. When enlarging it stays at 1, which interpolates between neighbours.
    const double support = scale < 1.0 ? 1.0 / scale : 1.0;
    c.first.resize(size_t(destinationCount));
    c.count.resize(size_t(destinationCount));
    c.offset.resize(size_t(destinationCount));
    for (int32_t i = 0; i < destinationCount; ++i) {
        // Pixel centres lie at half positions. At equal sizes sample i is centred on source sample
        // i, its neighbours get weight 0, and the image passes through unchanged.
        const double centre = (i + 0.5) / scale;
        int64_t lo = int64_t(std::floor(centre - support));
        int64_t hi = int64_t(std::ceil(centre + support));
        if (lo < 0) lo = 0;
        if (hi > sourceCount - 1) hi = sourceCount - 1;
        c.offset[size_t(i)] = c.weights.size();
        double total = 0.0;
        for (int64_t j = lo; j <= hi; ++j) {
            const double x = (j + 0.5 - centre) / support;
            const double w = std::fabs(x) < 1.0 ? 1.0 - std::fabs(x) : 0.0;
            c.weights.push_back(float(w));
            total += w;
        }
        if (total <= 0.0) {
            // Only when the filter misses every sample: take the nearest one.
            const int64_t nearest = int64_t(centre) < sourceCount ? int64_t(centre) : sourceCount - 1;
            // Drops the zero weights just added, so that the run again matches the count of 1
            // stored below.
            c.weights.resize(c.offset[size_t(i)]);
            c.weights.push_back(1.0f);
            lo = hi = nearest;
            total = 1.0;
        }
        // Makes the weights of a sample sum to 1, so flat areas keep their value and the samples
        // cut off at the edges do not darken the border.
        for (size_t k = c.offset[size_t(i)]; k < c.weights.size(); ++k) c.weights[k] = float(c.weights[k] / total);
        c.first[size_t(i)] = int32_t(lo);
        c.count[size_t(i)] = int32_t(hi - lo + 1);
    }
}

inline uint8_t ClampByte(float v)
{
    // Both limits are tested before the conversion, so only values that fit are rounded.
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : uint8_t(v + 0.5f);
}

// Rounds down for negative values too, where C++ division would round towards zero: -1 gives -1,
// not 0. DeleteAlpha needs this when the background is brighter than the pixel.
int32_t FloorDiv65536(int32_t n) { return n >= 0 ? n / 65536 : -((-n + 65535) / 65536); }

}  // namespace

void LImgProScaleNe::BuildTable(int32_t* table, int32_t count, double extent, double origin)
{
    // Takes the source pixel under the centre of each destination pixel. Reducing 4 to 2 picks 1
    // and 3; enlarging 2 to 4 picks 0, 0, 1, 1.
    for (int32_t i = 0; i < count; ++i) table[i] = int32_t(((i + 0.5) * extent) / count + origin);
}

template <class T>
LProcessResult LImgProScaleNe::ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const
{
    if (!destination.IsValid() || !source.IsValid()) return LProcessResultFailure;
    const double sourceWidth = source.widthPixels;
    const double sourceHeight = source.heightPixels;
    // A window reaching past the source edge is cut to what is left of the source, and that part
    // is then stretched over the whole destination.
    const double effectiveWidth = sourceWidth < width + left ? sourceWidth - left : width;
    const double effectiveHeight = sourceHeight < height + top ? sourceHeight - top : height;
    // The mapping is worked out once per column and row, leaving only lookups in the pixel loop.
    std::vector<int32_t> columns(size_t(destination.widthPixels));
    std::vector<int32_t> rows(size_t(destination.heightPixels));
    BuildTable(columns.data(), destination.widthPixels, effectiveWidth, left);
    BuildTable(rows.data(), destination.heightPixels, effectiveHeight, top);
    for (int32_t j = 0; j < destination.heightPixels; ++j) {
        if (rows[size_t(j)] < 0 || rows[size_t(j)] >= source.heightPixels) return LProcessResultSuccess;
        const T* in = reinterpret_cast<const T*>(PictureRow(source, rows[size_t(j)]));
        T* out = reinterpret_cast<T*>(PictureRow(destination, j));
        for (int32_t i = 0; i < destination.widthPixels; ++i) {
            const int32_t column = columns[size_t(i)];
            if (column < 0 || column >= source.widthPixels) return LProcessResultFailure;
            out[i] = in[column];
        }
    }
    return LProcessResultSuccess;
}

// The body is in this source file, so another pixel type needs a line here before other files can
// link to it.
template LProcessResult LImgProScaleNe::ProcessImage<LPFB8G8R8A8>(LImageBuffer&, const LImageBuffer&) const;
template LProcessResult LImgProScaleNe::ProcessImage<LPFB8G8R8>(LImageBuffer&, const LImageBuffer&) const;
template LProcessResult LImgProScaleNe::ProcessImage<LPFB5G6R5>(LImageBuffer&, const LImageBuffer&) const;
template LProcessResult LImgProScaleNe::ProcessImage<LPFB5G5R5A1>(LImageBuffer&, const LImageBuffer&) const;
template LProcessResult LImgProScaleNe::ProcessImage<LPFB5G5R5X1>(LImageBuffer&, const LImageBuffer&) const;
template LProcessResult LImgProScaleNe::ProcessImage<LPFR8G8B8A8>(LImageBuffer&, const LImageBuffer&) const;

LProcessResult LImageScaleBGRANoFiltering(LImageBuffer& destination, const LImageBuffer& source)
{
    // ProcessImage copies whole pixels without converting them, so both images must have the same
    // format.
    if (destination.pixelFormat != source.pixelFormat) return LProcessResultFailure;
    LImgProScaleNe scale;
    LProcessInterfaceVoid job;
    return LApplyImageProcess(destination, source, scale, job);
}

bool LImageScaleBicubic(LImageBuffer& destination, const LImageBuffer& source)
{
    // The destination's data has to exist before the output iterator below takes its pointer.
    if (!source.IsValid() || !destination.EnsureDataValid() || !destination.IsValid()) return false;
    const int32_t sw = source.widthPixels, sh = source.heightPixels;
    const int32_t dw = destination.widthPixels, dh = destination.heightPixels;
    Contributions horizontal, vertical;
    BuildContributions(horizontal, sw, dw);
    BuildContributions(vertical, sh, dh);

    // Premultiplied source, then the horizontal pass into dw × sh samples.
    std::vector<float> in(size_t(sw) * 4);
    std::vector<float> across(size_t(dw) * size_t(sh) * 4);
    // One iterator serves the whole image. It advances once per source pixel, so the loops below
    // must visit exactly sw pixels in each of the sh rows.
    LImageConstIterator pixels(source, LImageScanOrder0);
    for (int32_t y = 0; y < sh; ++y) {
        for (int32_t x = 0; x < sw; ++x, pixels.Next()) {
            const LPixelColour c = pixels.Read();
            // Colours are weighted by their alpha so that transparent pixels do not tint their
            // neighbours. Opaque red averaged with a transparent green pixel gives red 127.5 and
            // alpha 127.5, and dividing the alpha out again returns red 255.
            const float a = c.GetAlpha() / 255.0f;
            float* p = &in[size_t(x) * 4];
            p[0] = c.GetRed() * a;
            p[1] = c.GetGreen() * a;
            p[2] = c.GetBlue() * a;
            p[3] = c.GetAlpha();
        }
        for (int32_t x = 0; x < dw; ++x) {
            float sum[4] = {0, 0, 0, 0};
            const float* w = &horizontal.weights[horizontal.offset[size_t(x)]];
            for (int32_t k = 0; k < horizontal.count[size_t(x)]; ++k) {
                const float* p = &in[size_t(horizontal.first[size_t(x)] + k) * 4];
                for (int ch = 0; ch < 4; ++ch) sum[ch] += p[ch] * w[k];
            }
            memcpy(&across[(size_t(y) * size_t(dw) + size_t(x)) * 4], sum, sizeof(sum));
        }
    }
    LImageIterator out(destination, LImageScanOrder0);
    for (int32_t y = 0; y < dh; ++y) {
        const float* w = &vertical.weights[vertical.offset[size_t(y)]];
        for (int32_t x = 0; x < dw; ++x, out.Next()) {
            float sum[4] = {0, 0, 0, 0};
            for (int32_t k = 0; k < vertical.count[size_t(y)]; ++k) {
                // The vertical pass stays in column x and moves through the rows of the
                // intermediate image, which is dw samples wide.
                const float* p = &across[(size_t(vertical.first[size_t(y)] + k) * size_t(dw) + size_t(x)) * 4];
                for (int ch = 0; ch < 4; ++ch) sum[ch] += p[ch] * w[k];
            }
            const uint8_t alpha = ClampByte(sum[3]);
            // The exact alpha sum is divided out, not the rounded one. When alpha rounds to 0 the
            // factor is 0, which avoids a division by zero and writes black as the colour.
            const float unpremultiply = alpha ? 255.0f / sum[3] : 0.0f;
            out.Write(LPixelColour(alpha, ClampByte(sum[0] * unpremultiply), ClampByte(sum[1] * unpremultiply),
                                   ClampByte(sum[2] * unpremultiply)));
        }
    }
    return true;
}

namespace LImage {

// Returns no status, so callers test buffer.IsValid() afterwards. The resolution starts at 0, and
// callers that want the source's value set it themselves.
void New(LImageBuffer& buffer, int32_t width, int32_t height, pixelformat_t format)
{
    LImageFormat description(format, width, height, false);
    description.pixelsPerMetreX = description.pixelsPerMetreY = 0;
    description.SetDefaultAlignment();
    buffer.AllocateNewBufferInternal(description, 0, 0, 0);
}

LProcessResult Copy(LProcessInterface&, const LImageBuffer& source, LImageBuffer& destination, int32_t dstX,
                    int32_t dstY, int32_t srcX, int32_t srcY, int32_t width, int32_t height)
{
    return Copy(source, destination, dstX, dstY, srcX, srcY, width, height);
}

LProcessResult Copy(const LImageBuffer& source, LImageBuffer& destination, int32_t dstX, int32_t dstY, int32_t srcX,
                    int32_t srcY, int32_t width, int32_t height)
{
    const int64_t sx = srcX, sy = srcY, dx = dstX, dy = dstY, w = width, h = height;
    const int64_t sw = source.widthPixels, sh = source.heightPixels;
    const int64_t dw = destination.widthPixels, dh = destination.heightPixels;
    // Positions are 64-bit so that the sums cannot overflow. A rectangle that misses either image
    // counts as success with nothing copied.
    if (sx + w < 0 || sy + h < 0 || sx > sw || sy > sh) return LProcessResultSuccess;
    if (dx + w < 0 || dy + h < 0 || dx > dw || dy > dh) return LProcessResultSuccess;
    auto max3 = [](int64_t a, int64_t b, int64_t c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); };
    auto min3 = [](int64_t a, int64_t b, int64_t c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); };
    // The rectangle is clipped in source coordinates against the request, the source and the
    // destination moved into source terms. Copying 10 pixels from x = 0 to x = -2 in a destination
    // 5 wide gives left 2 and right 7, so five pixels land at destination 0.
    const int64_t left = max3(sx, 0, sx - dx);
    const int64_t right = min3(sx + w, sw, dw + sx - dx);
    const int64_t top = max3(sy, 0, sy - dy);
    const int64_t bottom = min3(sy + h, sh, dh + sy - dy);
    if (right <= left || bottom <= top) return LProcessResultSuccess;
    const int64_t destinationLeft = left + dx - sx;
    const int64_t destinationTop = top + dy - sy;
    LImageConstIterator in(source, int(left), int(top), int(right - left), int(bottom - top), LImageScanOrder0);
    LImageIterator out(destination, int(destinationLeft), int(destinationTop), int(right - left), int(bottom - top),
                       LImageScanOrder0);
    // Pixels pass through LPixelColour, so the two formats may differ.
    for (; in.IsValid() && out.IsValid(); in.Next(), out.Next()) out.Write(in.Read());
    return LProcessResultSuccess;
}

void ResizeTargetSize(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height, bool keepAspect,
                      int32_t& targetWidth, int32_t& targetHeight)
{
    targetWidth = width;
    targetHeight = height;
    if (!keepAspect || sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) return;
    // The smaller ratio makes the whole picture fit. 200 × 100 into 50 × 50 gives s = 0.25 and a
    // target of 50 × 25. A very flat image could round to 0, so each side is kept at 1 or more.
    const double s = std::fmin(double(width) / sourceWidth, double(height) / sourceHeight);
    const double w = double(sourceWidth) * s + 0.5;
    const double hh = s * double(sourceHeight) + 0.5;
    targetWidth = w < 1.0 ? 1 : int32_t(w);
    targetHeight = hh < 1.0 ? 1 : int32_t(hh);
}

LProcessResult Resize(LProcessInterface& job, const LImageBuffer& source, LImageBuffer& destination, int32_t width,
                      int32_t height, bool keepAspect, ResizeFilter filter)
{
    int32_t targetWidth = 0, targetHeight = 0;
    ResizeTargetSize(source.widthPixels, source.heightPixels, width, height, keepAspect, targetWidth, targetHeight);
    // An empty target is a valid request that leaves an empty destination. This is decided before
    // the source is checked.
    if (targetWidth <= 0 || targetHeight <= 0) {
        destination.Destroy();
        return LProcessResultSuccess;
    }
    if (!source.IsValid()) return LProcessResultFailure;
    New(destination, targetWidth, targetHeight, source.pixelFormat);
    if (job.IsToStop()) return LProcessResultStopped;
    if (!destination.IsValid()) return LProcessResultFailure;
    LImageFormat format = destination.GetFormat();
    // New set the resolution to 0, so it is carried over from the source here.
    format.pixelsPerMetreX = source.pixelsPerMetreX;
    format.pixelsPerMetreY = source.pixelsPerMetreY;
    destination.SetFormat(format);
    if (filter == ResizeFilterNearest) return LImageScaleBGRANoFiltering(destination, source);
    // The range test relies on the order of the pixelformat_t enumerators. A format outside it
    // fails with this filter.
    if (filter == ResizeFilterSmooth && source.pixelFormat >= B8G8R8A8 && source.pixelFormat <= R8G8B8)
        return LImageScaleBicubic(destination, source) ? LProcessResultSuccess : LProcessResultFailure;
    return LProcessResultFailure;
}

bool DeleteAlpha(const LImageBuffer& source, LImageBuffer& destination, int32_t colour)
{
    New(destination, source.widthPixels, source.heightPixels, B8G8R8A8);
    if (!destination.IsValid()) return false;
    LImageFormat format = destination.GetFormat();
    format.pixelsPerMetreX = source.pixelsPerMetreX;
    format.pixelsPerMetreY = source.pixelsPerMetreY;
    destination.SetFormat(format);
    const bool sourceAlpha = LPixelFormatHasAlpha(source.pixelFormat);
    // The background is packed as 0xRRGGBB. The value -1 means no background: the colours are kept
    // and only the alpha is replaced by 255.
    const int32_t background[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
    LImageConstIterator in(source, LImageScanOrder0);
    LImageIterator out(destination, LImageScanOrder0);
    for (; in.IsValid() && out.IsValid(); in.Next(), out.Next()) {
        const LPixelColour c = in.Read();
        if (colour == -1 || !sourceAlpha) {
            out.Write(LPixelColour(255, c.GetRed(), c.GetGreen(), c.GetBlue()));
            continue;
        }
        // Spreads alpha 0 to 255 over 0 to 65535, so that the division by 65536 comes close to a
        // division by 255.
        const int32_t a = int32_t(c.GetAlpha()) * 257;
        const int32_t channels[3] = {c.GetRed(), c.GetGreen(), c.GetBlue()};
        uint8_t mixed[3];
        // The added 255 makes up for 65535 falling short of 65536, so an opaque pixel keeps its
        // exact value. With background 100, channel 200 and alpha 128, the step is (100 * 32896 +
        // 255) / 65536 = 50, giving 150. Alpha 0 gives a step of 0, the plain background.
        for (int i = 0; i < 3; ++i)
            mixed[i] = uint8_t(background[i] + FloorDiv65536((channels[i] - background[i]) * a + 255));
        out.Write(LPixelColour(255, mixed[0], mixed[1], mixed[2]));
    }
    return true;
}

}  // namespace LImage

// Image operations and the whole-image functions: applying an operation by pixel format,
// allocating, copying a clipped rectangle with conversion, resizing and flattening alpha.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"

// Calls f with a value of the pixel type of format (one of the six direct-colour formats the
// operations support) and returns its result; any other format gives 2 without calling f.
template <class F>
LProcessResult LImageDispatchPixelType(pixelformat_t format, F&& f)
{
    switch (format) {
    case B8G8R8A8: return f(LPFB8G8R8A8{});
    case B8G8R8: return f(LPFB8G8R8{});
    case B5G6R5: return f(LPFB5G6R5{});
    case B5G5R5A1: return f(LPFB5G5R5A1{});
    case B5G5R5X1: return f(LPFB5G5R5X1{});
    case R8G8B8A8: return f(LPFR8G8B8A8{});
    default: return LProcessResultFailure;
    }
}

// Applies op to (destination, source) by the source's pixel format: 1 without running it when
// the job asks to stop first, 2 for an unsupported format; progress 1.0 once it has run.
template <class Op>
LProcessResult LApplyImageProcess(LImageBuffer& destination, const LImageBuffer& source, const Op& op,
                                  LProcessInterface& job)
{
    switch (source.pixelFormat) {
    case B8G8R8A8: case B8G8R8: case B5G6R5: case B5G5R5A1: case B5G5R5X1: case R8G8B8A8:
        break;
    default:
        return LProcessResultFailure;
    }
    if (job.IsToStop()) return LProcessResultStopped;
    const LProcessResult result = LImageDispatchPixelType(source.pixelFormat, [&](auto pixel) {
        return op.template ProcessImage<decltype(pixel)>(destination, source);
    });
    job.SetProgress(1.0);
    return result;
}

// Nearest-neighbour scale of a source rectangle (left, top, width, height in source pixels)
// to the whole destination, which has the source's pixel format. A width or height beyond the
// source's edge stops at the edge.
class LImgProScaleNe {
public:
    double left = 0.0;
    double top = 0.0;
    double width = 4294967295.0;
    double height = 4294967295.0;

    // table[i] = truncate(((i + 0.5) × extent) ÷ count + origin) for i < count.
    static void BuildTable(int32_t* table, int32_t count, double extent, double origin);

    template <class T>
    LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const;
};

namespace LImage {

enum ResizeFilter : int32_t {
    ResizeFilterNearest = 0,
    ResizeFilterSmooth = 1,
};

// Replaces buffer with width × height pixels of format (rows top-down, padded to 4 bytes, no
// resolution). Test IsValid afterwards.
void New(LImageBuffer& buffer, int32_t width, int32_t height, pixelformat_t format);

// Copies the rectangle at (srcX, srcY) of source to (dstX, dstY) of destination, clipped to
// both, converting to the destination's format. Always 0.
LProcessResult Copy(LProcessInterface& job, const LImageBuffer& source, LImageBuffer& destination, int32_t dstX,
                    int32_t dstY, int32_t srcX, int32_t srcY, int32_t width, int32_t height);
LProcessResult Copy(const LImageBuffer& source, LImageBuffer& destination, int32_t dstX, int32_t dstY, int32_t srcX,
                    int32_t srcY, int32_t width, int32_t height);

// The size Resize makes of a source of sourceWidth × sourceHeight for a request of width ×
// height: with keepAspect the largest size of the source's proportions inside the request,
// never below one pixel a side.
void ResizeTargetSize(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height, bool keepAspect,
                      int32_t& targetWidth, int32_t& targetHeight);

// Replaces destination with source scaled to width × height (see ResizeTargetSize). A target
// without pixels empties the destination (0); 1 when stopped; 2 when allocating or scaling
// failed or the filter or pixel format has no scaler.
LProcessResult Resize(LProcessInterface& job, const LImageBuffer& source, LImageBuffer& destination, int32_t width,
                      int32_t height, bool keepAspect, ResizeFilter filter);

// Makes destination an opaque B8G8R8A8 copy of source. colour -1 keeps the colours; any other
// value (0x00RRGGBB) is the background that transparent pixels are laid over. False only when
// the destination cannot be allocated.
[[nodiscard]] bool DeleteAlpha(const LImageBuffer& source, LImageBuffer& destination, int32_t colour);

}  // namespace LImage

// Nearest-neighbour scaling of the whole source to the destination's size and format.
LProcessResult LImageScaleBGRANoFiltering(LImageBuffer& destination, const LImageBuffer& source);
// Smooth scaling of the whole source to the destination's size and format (a tent filter over
// premultiplied colours, as wide as the reduction when shrinking).
[[nodiscard]] bool LImageScaleBicubic(LImageBuffer& destination, const LImageBuffer& source);

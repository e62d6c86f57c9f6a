// Conversion of an image buffer's pixels into another buffer's pixel format.
#pragma once

#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imageiterator.h"

// One conversion: (target, source) → whether it was done.
typedef bool (*LPFConvertFunction)(LImageBuffer& target, const LImageBuffer& source);

// Rows by source pixel format, columns by target pixel format; null where there is no direct
// conversion. The diagonal copies; the colour formats 0 to 6 convert among themselves.
extern const LPFConvertFunction LPFConvertFunc[9][9];

// Converts source into the target's pixel format. The caller sets the target's format (pixel
// format, size, row bytes, resolution, bottomUp) beforehand; its memory may be missing. Rows go
// in picture order, so buffers of opposite bottomUp give the same picture. Pairs without a
// direct conversion go through B8G8R8A8, which leaves the indexed formats converting only to
// themselves.
[[nodiscard]] bool LConvertPixelFormat(LImageBuffer& target, const LImageBuffer& source);

// One colour-format pair; both buffers must be of the pixel types' formats and the same size.
template <class TTarget, class TSource>
[[nodiscard]] bool LConvertPixelFormatRGB(LImageBuffer& target, const LImageBuffer& source);

// A 24-bit format to a 32-bit one, alpha 0xFF.
[[nodiscard]] bool LConvertPixelFormatRGBtoRGBA(LImageBuffer& target, const LImageBuffer& source);

// Converts one run of pixels.
template <class TTarget, class TSource>
void ConvertPixels(TTarget* target, const TSource* source, unsigned long count);

// Copies three bytes per pixel and appends alpha 0xFF, keeping the byte order (so it serves
// B8G8R8 to B8G8R8A8 and R8G8B8 to R8G8B8A8 alike).
void ConvertPixelsRGB_To_RGBA(LPFB8G8R8A8* target, const LPFB8G8R8* source, unsigned long count);

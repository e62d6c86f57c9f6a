// Conversion between image buffers (straight alpha) and cairo image surfaces (premultiplied
// ARGB32, or RGB24 for opaque pictures).
#pragma once

#include <cairo.h>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

class LGuiImage;

class LCGImageRefReader {
public:
    // Decodes a cairo image surface into a top-down B8G8R8A8 buffer with straight alpha.
    // 0 decoded, 1 stopped (buffer untouched when asked before the start), 2 failed.
    LProcessResult GetImageBufferFromImageRef(LProcessInterface& job, LImageBuffer& buffer,
                                              cairo_surface_t* image) const;
    // A new image surface in picture order, whatever the buffer's row order; the caller destroys it.
    // Null for an empty or unreadable buffer. With opaque set the buffer's alpha is ignored.
    cairo_surface_t* CreateImageRefFromImageBuffer(const LImageBuffer& buffer, bool opaque) const;
    // The same for a buffer whose stored rows are already in picture order.
    cairo_surface_t* CreateImageRefFromImageBufferCorrectOrientation(const LImageBuffer& buffer, bool opaque) const;
    // Draws the image into a B8G8R8A8 buffer of its size (straight alpha afterwards).
    void PaintImageToBGRAImageBuffer(LImageBuffer& buffer, cairo_surface_t* image) const;
};

// Replaces the GUI image's picture by the buffer; whether it has a picture afterwards.
[[nodiscard]] bool LGuiImageSetFromImageBuffer(LGuiImage& image, const LImageBuffer& buffer, bool opaque);

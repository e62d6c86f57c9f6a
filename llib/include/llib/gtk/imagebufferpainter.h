// Off-screen drawing into image buffers through a paint context whose cairo context lies over
// the pixels, flipped so that the top row is y = 0.
#pragma once

#include "llib/gtk/paintsurface.h"

// Draws into a working copy and writes it back to the target on Flush and on destruction.
// Any pixel format and row order; the target keeps straight alpha.
class LImageBufferPainter : public LPaintSurface {
public:
    explicit LImageBufferPainter(LImageBuffer& target);
    ~LImageBufferPainter() override;

    void LoadImageBuffer();
    // Writes the drawing so far into the target; drawing can go on.
    void Flush();
    void DestroyImageBufferPainter();

    LPaintContext& GetPaintContext() { return context; }

    LImageBuffer& target;
    LImageBuffer working;  // top-down B8G8R8A8, premultiplied while the painter lives
    LPaintContext context;

private:
    cairo_surface_t* surface = nullptr;
};

// Draws straight into a B8G8R8A8 target's memory; any other format draws nothing. While the
// painter lives the target's pixels are premultiplied (the same for opaque pixels); they return
// to straight alpha when it is destroyed. A target whose pixels are premultiplied already (and
// are to stay so, for the owner to convert) is taken with premultiplied set.
class LImageBufferPainterDirect : public LPaintSurface {
public:
    explicit LImageBufferPainterDirect(LImageBuffer& target, bool premultiplied = false);
    ~LImageBufferPainterDirect() override;

    LPaintContext& GetPaintContext() { return context; }

    LImageBuffer& target;
    LPaintContext context;

private:
    cairo_surface_t* surface = nullptr;
    bool convert = true;  // the pixels go to premultiplied alpha and back
};

// Gives image the format with a fresh store whose bytes are all 0 (transparent black, the same
// in premultiplied form), without a pass over them; false, image empty, when that fails.
[[nodiscard]] bool LImageBufferAllocateZeroed(LImageBuffer& image, const LImageFormat& format);
// Returns the premultiplied pixels of a B8G8R8A8 buffer to straight alpha (transparent ones to
// 0), in any row order: the owner's half of a direct painter taken with premultiplied set.
void LImageBufferUnpremultiply(LImageBuffer& image);

// An opaque (white unless told) off-screen picture with a paint context and a scene painter over it, read back pixel
// by pixel once the painting ends; shared by the painter, connector and site drawing tests.
#pragma once

#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebufferpainter.h"
#include "painter.h"

class SiteCanvas {
public:
    SiteCanvas(int w, int h, uint32_t background = 0xFFFFFFFFu) : buffer(LImageFormat(B8G8R8A8, w, h, false), true)
    {
        (void)buffer.Clear(LPixelColour(background));
        surface = new LImageBufferPainterDirect(buffer);
        painter = new KDSurfacePainter(surface->context);
    }
    ~SiteCanvas() { Finish(); }
    SiteCanvas(const SiteCanvas&) = delete;
    SiteCanvas& operator=(const SiteCanvas&) = delete;

    LPaintContext& Context() { return surface->context; }
    // Ends the painting: the pixels are straight again.
    void Finish()
    {
        delete painter;
        painter = nullptr;
        delete surface;
        surface = nullptr;
    }
    LPixelColour At(int x, int y)
    {
        Finish();
        const uint8_t* p = buffer.GetData() + uint64_t(y) * buffer.rowBytes + 4 * uint64_t(x);
        return LPixelColour(p[3], p[2], p[1], p[0]);
    }

    LImageBuffer buffer;
    LImageBufferPainterDirect* surface = nullptr;  // owned
    KDSurfacePainter* painter = nullptr;           // owned
};

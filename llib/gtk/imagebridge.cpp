// Image buffers to cairo image surfaces and back. Buffers keep straight alpha; the premultiplied
// form exists only inside cairo surfaces.
#include "llib/gtk/imagebridge.h"

#include <cstring>

#include "llib/graphics/imageiterator.h"
#include "llib/graphics/premultiply.h"
#include "llib/gui/guiimage.h"

namespace {

// One surface pixel from a straight colour, native-endian ARGB32.
inline uint32_t SurfacePixel(const LPixelColour& c, bool opaque)
{
    // Forced opacity leaves the colour channels unscaled: red 1, green 2, blue 3 give 0xFF010203.
    uint8_t a = opaque ? 255 : c.GetAlpha();
    return uint32_t(a) << 24 | uint32_t(LPremultiplyChannel(c.GetRed(), a)) << 16 |
           uint32_t(LPremultiplyChannel(c.GetGreen(), a)) << 8 | LPremultiplyChannel(c.GetBlue(), a);
}

// Returns a new surface that the caller must destroy, or null when the size is not positive, the
// pixel data cannot be had or cairo fails.
cairo_surface_t* CreateSurface(const LImageBuffer& buffer, bool opaque)
{
    if (buffer.widthPixels <= 0 || buffer.heightPixels <= 0 || !buffer.EnsureDataValid() || !buffer.IsValid())
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                                          buffer.widthPixels, buffer.heightPixels);
    // cairo reports failure through an error surface rather than null, so the status has to be
    // asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards;
    // without them it may work with stale contents.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // The iterator walks in picture order, so bottom-up buffers come out upright.
    LImageConstIterator it(buffer, LImageScanOrder0);
    for (int y = 0; y < buffer.heightPixels && it.IsValid(); ++y) {
        // Rows are found by cairo's stride, which need not equal 4 * width; the 64-bit product
        // keeps tall images from overflowing an int.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + int64_t(y) * stride);
        for (int x = 0; x < buffer.widthPixels && it.IsValid(); ++x) {
            // A buffer format without alpha is written as fully opaque even when the surface
            // itself has an alpha channel.
            row[x] = SurfacePixel(it.Read(), opaque || !LPixelFormatHasAlpha(buffer.pixelFormat));
            it.Next();
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

// Gives the picture upright whatever the row order of the buffer; the next method keeps the rows
// in their stored order instead.
cairo_surface_t* LCGImageRefReader::CreateImageRefFromImageBuffer(const LImageBuffer& buffer, bool opaque) const
{
    return CreateSurface(buffer, opaque);
}

cairo_surface_t* LCGImageRefReader::CreateImageRefFromImageBufferCorrectOrientation(const LImageBuffer& buffer,
                                                                                    bool opaque) const
{
    if (!buffer.bottomUp) return CreateSurface(buffer, opaque);
    // Read the stored rows as they stand: describe them as top-down for the walk.
    LImageBuffer view;
    LImageFormat format = buffer.GetFormat();
    // With the flag cleared, the byte copy below makes the first stored row the top row of the
    // surface, so a bottom-up picture comes out in memory order.
    format.bottomUp = false;
    view.AllocateNewBuffer(format);
    if (!view.IsValid()) return nullptr;
    uint64_t bytes = 0;
    if (!buffer.EnsureDataValid() || !LImageBufferBlockSize(buffer.heightPixels, buffer.rowBytes, bytes)) return nullptr;
    std::memcpy(view.GetData(), buffer.GetData(), bytes);
    return CreateSurface(view, opaque);
}

LProcessResult LCGImageRefReader::GetImageBufferFromImageRef(LProcessInterface& job, LImageBuffer& buffer,
                                                             cairo_surface_t* image) const
{
    if (job.IsToStop()) return LProcessResultStopped;
    if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return LProcessResultFailure;
    cairo_format_t format = cairo_image_surface_get_format(image);
    int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    if (width <= 0 || height <= 0) return LProcessResultFailure;

    LImageFormat target(B8G8R8A8, width, height, false);
    // A buffer that already has the wanted layout is reused; otherwise it is allocated anew, so
    // pointers into its former data must not be kept across this call.
    if (buffer.GetFormat().pixelFormat != B8G8R8A8 || buffer.widthPixels != width || buffer.heightPixels != height ||
        buffer.bottomUp || !buffer.IsValid())
        buffer.AllocateNewBuffer(target);
    if (!buffer.IsValid() || !buffer.EnsureDataValid()) return LProcessResultFailure;

    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        // Other layouts are drawn by cairo itself.
        buffer.ClearBlackTransparent();
        // That method draws onto an ARGB32 surface and calls this one again with it; the second
        // call takes the direct path below, so the recursion ends after one step.
        PaintImageToBGRAImageBuffer(buffer, image);
        return LProcessResultSuccess;
    }
    cairo_surface_flush(image);
    const uint8_t* data = cairo_image_surface_get_data(image);
    if (!data) return LProcessResultFailure;
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        // A stop leaves the rows above y converted and the others as they were, so a stopped
        // result is not a complete picture.
        if (job.IsToStop()) return LProcessResultStopped;
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + int64_t(y) * stride);
        uint8_t* dst = buffer.GetData() + uint64_t(y) * buffer.rowBytes;
        for (int x = 0; x < width; ++x) {
            uint32_t p = src[x];
            // cairo leaves the top byte of an RGB24 pixel undefined, so it must not be read as
            // alpha.
            uint8_t a = format == CAIRO_FORMAT_RGB24 ? 255 : uint8_t(p >> 24);
            // The pixel is read as a native 32-bit number and written byte by byte as B, G, R, A:
            // an opaque 0xFF010203 becomes 3, 2, 1, 255.
            dst[4 * x + 0] = LUnpremultiplyChannel(uint8_t(p), a);
            dst[4 * x + 1] = LUnpremultiplyChannel(uint8_t(p >> 8), a);
            dst[4 * x + 2] = LUnpremultiplyChannel(uint8_t(p >> 16), a);
            dst[4 * x + 3] = a;
        }
    }
    return LProcessResultSuccess;
}

void LCGImageRefReader::PaintImageToBGRAImageBuffer(LImageBuffer& buffer, cairo_surface_t* image) const
{
    if (!image || buffer.pixelFormat != B8G8R8A8 || !buffer.IsValid()) return;
    // The present contents of the buffer become the background; the image is painted over them and
    // the blend is read back, so callers that want the image alone clear the buffer first.
    cairo_surface_t* work = CreateSurface(buffer, false);
    if (!work) return;
    cairo_t* cr = cairo_create(work);
    // The image lies unscaled at the top left corner, and parts beyond the buffer's size are cut
    // off.
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(work);
    LProcessInterfaceVoid job;
    // The work surface has the buffer's own size.
    LProcessResult r = GetImageBufferFromImageRef(job, buffer, work);
    (void)r;
    cairo_surface_destroy(work);
}

bool LGuiImageSetFromImageBuffer(LGuiImage& image, const LImageBuffer& buffer, bool opaque)
{
    // Released before the conversion, so a failure does not leave the former picture in place.
    image.ReleaseImage();
    LCGImageRefReader reader;
    cairo_surface_t* surface = reader.CreateImageRefFromImageBuffer(buffer, opaque);
    if (!surface) return false;
    image.CreateFromCGImage(surface, nullptr);
    cairo_surface_destroy(surface);
    return !image.IsEmpty();
}

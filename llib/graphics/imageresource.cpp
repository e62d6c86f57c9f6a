// Numbered pictures of the resources folder decoded into image buffers, and image buffers drawn
// into cairo contexts with an opacity.
#include <cairo.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "llib/gen/file.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"
#include "llib/graphics/premultiply.h"
#include "llib/gui/guiimage.h"
#include "llib/unix/file.h"

namespace {

// Resource files larger than this are not read: no picture of ours comes near it.
constexpr off_t kLImageResourceMaxBytes = off_t(1) << 30;

// The folder and extension of each encoding that resources are kept in; null for the others.
const char* LImageResourceKind(LImage::Encoding encoding)
{
    switch (encoding) {
    case LImage::EncodingJPEG: return "jpg";
    case LImage::EncodingBMP: return "bmp";
    case LImage::EncodingPNG: return "png";
    case LImage::EncodingTIFF: return "tiff";
    default: return nullptr;
    }
}

// Reads the whole file into bytes (allocated with new[]); false when it cannot be opened, its
// size is unusable or fewer bytes arrive than the file system said it holds.
bool LImageResourceRead(const char* path, unsigned char*& bytes, unsigned long& size)
{
    bytes = nullptr;
    size = 0;
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC, 0666);
    if (descriptor < 0) return false;
    // Shared lock, not waited for: the read goes ahead either way.
    (void)flock(descriptor, LOCK_SH | LOCK_NB);
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        info.st_size > kLImageResourceMaxBytes) {
        close(descriptor);
        return false;
    }
    const unsigned long wanted = static_cast<unsigned long>(info.st_size);
    unsigned char* data = new (std::nothrow) unsigned char[wanted];
    if (!data) {
        close(descriptor);
        return false;
    }
    unsigned long got = 0;
    while (got < wanted) {
        const ssize_t n = read(descriptor, data + got, wanted - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<unsigned long>(n);
    }
    close(descriptor);
    if (got != wanted) {
        delete[] data;
        return false;
    }
    bytes = data;
    size = wanted;
    return true;
}

// The buffer as a premultiplied ARGB32 surface in picture order; null for an empty buffer.
cairo_surface_t* LImageAlphaDrawSurface(const LImageBuffer& buffer)
{
    if (!buffer.IsValid() || !buffer.EnsureDataValid()) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, buffer.widthPixels, buffer.heightPixels);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool opaque = !LPixelFormatHasAlpha(buffer.pixelFormat);
    LImageConstIterator it(buffer, LImageScanOrder0);
    for (int y = 0; y < buffer.heightPixels && it.IsValid(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + int64_t(y) * stride);
        for (int x = 0; x < buffer.widthPixels && it.IsValid(); ++x, it.Next()) {
            const LPixelColour c = it.Read();
            const uint8_t a = opaque ? 255 : c.GetAlpha();
            row[x] = uint32_t(a) << 24 | uint32_t(LPremultiplyChannel(c.GetRed(), a)) << 16 |
                     uint32_t(LPremultiplyChannel(c.GetGreen(), a)) << 8 | LPremultiplyChannel(c.GetBlue(), a);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The buffer wrapped in a temporary GUI picture; false when it has no pixels.
bool LImageAlphaDrawPicture(const LImageBuffer& buffer, LGuiImage& picture)
{
    cairo_surface_t* surface = LImageAlphaDrawSurface(buffer);
    if (!surface) return false;
    picture.CreateFromCGImage(surface, nullptr);
    cairo_surface_destroy(surface);
    return !picture.IsEmpty();
}

}  // namespace

int LImage::LoadResource(LImageBuffer& target, int id, Encoding encoding)
{
    const char* kind = LImageResourceKind(encoding);
    if (!kind) return 0;
    char folder[kLFilePathSize];
    if (!LGetBundleResourcesFolder(folder, sizeof folder)) return 0;
    char path[kLFilePathSize];
    const int length = snprintf(path, sizeof path, "%s/resources/%s/%d.%s", folder, kind, id, kind);
    if (length < 0 || length >= int(sizeof path)) return 0;  // never a cut path
    if (!LFile::TestFileExists(path)) return 0;
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    if (!LImageResourceRead(path, bytes, size)) return 0;
    // Decoded aside: a file that stops part way leaves no half-decoded pixels in the target.
    LImageBuffer decoded;
    const int bitsPerPixel = Load(decoded, bytes, size, encoding);
    delete[] bytes;
    if (bitsPerPixel) target.Assign(decoded);
    return bitsPerPixel;
}

void LImage::AlphaDraw(cairo_t* context, const LImageBuffer& buffer, int x, int y, double opacity)
{
    if (!context) return;
    LGuiImage picture;
    if (!LImageAlphaDrawPicture(buffer, picture)) return;
    picture.DrawTransparent(context, x, y, float(opacity));
    picture.Release();
}

void LImage::AlphaDraw(cairo_t* context, const LImageBuffer& buffer, int x, int y, int width, int height,
                       double opacity)
{
    if (!context) return;
    LGuiImage picture;
    if (!LImageAlphaDrawPicture(buffer, picture)) return;
    picture.DrawTransparent(context, x, y, width, height, float(opacity));
    picture.Release();
}

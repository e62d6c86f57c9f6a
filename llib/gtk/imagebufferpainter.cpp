// Image-buffer painters over cairo image surfaces.
#include "llib/gtk/imagebufferpainter.h"

#include "llib/gen/memory.h"
#include "llib/graphics/imageiterator.h"
#include "llib/graphics/premultiply.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// B, G, R, A rows in place.
void PremultiplyRows(uint8_t* data, int width, int height, uint64_t rowBytes)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* p = data + uint64_t(y) * rowBytes;
        for (int x = 0; x < width; ++x, p += 4) {
            uint8_t a = p[3];
            // Full alpha leaves the colours unchanged, so opaque pixels are read but not written.
            if (a == 255) continue;
            if (a == 0) {
                // The colour of a fully transparent pixel is lost here, and unpremultiplying
                // cannot bring it back.
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            p[0] = LPremultiplyChannel(p[0], a);
            p[1] = LPremultiplyChannel(p[1], a);
            p[2] = LPremultiplyChannel(p[2], a);
        }
    }
}

// Whether the four pixels from p are opaque.
inline bool FourOpaque(const uint8_t* p)
{
    uint64_t a, b;
    // memcpy reads the eight bytes without any demand on the alignment of p.
    memcpy(&a, p, 8);
    memcpy(&b, p + 8, 8);
    // The mask picks bytes 3 and 7 of each half on a little-endian machine, which are the alphas.
    // Joining the halves with AND makes one alpha below 255 enough to fail: 254 clears a bit that
    // the mask expects.
    return (a & b & 0xFF000000FF000000ull) == 0xFF000000FF000000ull;
}

void UnpremultiplyRows(uint8_t* data, int width, int height, uint64_t rowBytes)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* p = data + uint64_t(y) * rowBytes;
        int x = 0;
        // Opaque stretches, the most of a picture on an opaque background, are only read.
        for (; x + 4 <= width; x += 4, p += 16) {
            if (FourOpaque(p)) continue;
            for (int i = 0; i < 4; ++i) {
                uint8_t* q = p + 4 * i;
                const uint8_t a = q[3];
                if (a == 255) continue;
                q[0] = LUnpremultiplyChannel(q[0], a);
                q[1] = LUnpremultiplyChannel(q[1], a);
                q[2] = LUnpremultiplyChannel(q[2], a);
            }
        }
        // Takes the pixels left over by the groups of four: a width of 10 gives two groups and two
        // pixels here.
        for (; x < width; ++x, p += 4) {
            uint8_t a = p[3];
            if (a == 255) continue;
            p[0] = LUnpremultiplyChannel(p[0], a);
            p[1] = LUnpremultiplyChannel(p[1], a);
            p[2] = LUnpremultiplyChannel(p[2], a);
        }
    }
}

// One B, G, R, A row copied and premultiplied in the same pass.
void CopyRowPremultiplied(uint8_t* to, const uint8_t* from, int width)
{
    for (int x = 0; x < width; ++x, to += 4, from += 4) {
        const uint8_t a = from[3];
        if (a == 255) {
            memcpy(to, from, 4);
        } else if (a == 0) {
            memset(to, 0, 4);
        } else {
            to[0] = LPremultiplyChannel(from[0], a);
            to[1] = LPremultiplyChannel(from[1], a);
            to[2] = LPremultiplyChannel(from[2], a);
            to[3] = a;
        }
    }
}

// Writes straight alpha to another row and leaves the source premultiplied, so the source can
// still be drawn on. Alpha 0 has no branch of its own and goes through LUnpremultiplyChannel.
void CopyRowUnpremultiplied(uint8_t* to, const uint8_t* from, int width)
{
    for (int x = 0; x < width; ++x, to += 4, from += 4) {
        const uint8_t a = from[3];
        if (a == 255) {
            memcpy(to, from, 4);
        } else {
            to[0] = LUnpremultiplyChannel(from[0], a);
            to[1] = LUnpremultiplyChannel(from[1], a);
            to[2] = LUnpremultiplyChannel(from[2], a);
            to[3] = a;
        }
    }
}

// Targets in the working copy's own layout are copied by whole rows, not pixel by pixel.
bool SameLayout(const LImageBuffer& target, const LImageBuffer& working)
{
    // Only the pixel layout and size must agree; the row lengths may differ, so callers step
    // through each buffer by its own rowBytes. Bottom-up targets fail here and go through the
    // iterators, which put the rows in order.
    return target.pixelFormat == B8G8R8A8 && !target.bottomUp && target.widthPixels == working.widthPixels &&
           target.heightPixels == working.heightPixels && target.GetData() &&
           target.rowBytes >= 4 * uint64_t(target.widthPixels);
}

// A cairo context over B8G8R8A8 rows, flipped so that the top row is y = 0; null surface when
// cairo cannot take the memory.
cairo_surface_t* OpenContext(LPaintContext& context, uint8_t* data, int width, int height, uint64_t rowBytes)
{
    // The paint area is filled in before the checks, so it holds even when null is returned.
    context.paintX = context.paintY = 0;
    context.paintWidth = width;
    context.paintHeight = height;
    // cairo takes the stride as an int that is a multiple of 4 and not below its own minimum, 40
    // bytes for a width of 10. For a width it cannot handle the minimum comes back as -1, which
    // turns into a huge unsigned value and is refused too.
    if (!data || width <= 0 || height <= 0 || rowBytes > uint64_t(INT32_MAX) ||
        rowBytes < uint64_t(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) || rowBytes % 4 != 0)
        return nullptr;
    // The surface draws straight into data and does not own it, so the memory must stay until
    // CloseContext has run.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, int(rowBytes));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    context.cg = cairo_create(surface);
    // cairo's own space is already y-down with row 0 on top: the base transform is the identity.
    cairo_get_matrix(context.cg, &context.baseTransform);
    return surface;
}

// The context goes before the surface it draws on, and the flush brings pending drawing into the
// pixel memory before it is read. Both pointers are set to null, so a second call does nothing.
void CloseContext(LPaintContext& context, cairo_surface_t*& surface)
{
    if (context.cg) {
        cairo_destroy(context.cg);
        context.cg = nullptr;
    }
    if (surface) {
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
}

// Heap memory that starts with every byte 0. calloc takes a large block as fresh pages that
// are zero already, so such a picture costs no clearing pass.
class LImageBufferStoreZeroed : public LImageBufferStoreHeap {
public:
    explicit LImageBufferStoreZeroed(uint64_t sizeBytes) : LImageBufferStoreHeap(0)
    {
        constexpr uint64_t kAlignment = 64;
        // The bound keeps the sum with the alignment below from overflowing; a refused size leaves
        // the store without a block.
        if (sizeBytes == 0 || sizeBytes > uint64_t(PTRDIFF_MAX) - kAlignment) return;
        block = calloc(1, size_t(sizeBytes + kAlignment));
        if (!block) return;
        LMemoryAdviseHugePages(block, sizeBytes + kAlignment);
        const uintptr_t raw = reinterpret_cast<uintptr_t>(block);
        // Rounds the start up to a multiple of 64: an address 16 bytes past such a multiple moves
        // on by 48. At most 63 bytes are skipped, which the extra 64 in the allocation cover. The
        // pointer to free remains block, not data.
        data = static_cast<uint8_t*>(block) + (((raw + kAlignment - 1) & ~uintptr_t(kAlignment - 1)) - raw);
        size = sizeBytes;
    }
    ~LImageBufferStoreZeroed() override
    {
        free(block);
        block = nullptr;  // the heap store's own release then has nothing to free
    }
};

bool TargetWritable(const LImageBuffer& target)
{
    // Looks at the description and the store alone and does not ask for the pixel data; Flush does
    // that.
    return target.GetStore() && target.pixelFormat != PixelFormatNone && target.widthPixels > 0 &&
           target.heightPixels > 0 && target.rowBytes != 0;
}

}  // namespace

// --- LImageBufferPainter ---

LImageBufferPainter::LImageBufferPainter(LImageBuffer& target_) : target(target_)
{
    LoadImageBuffer();
}

LImageBufferPainter::~LImageBufferPainter()
{
    // Drawing reaches the target through Flush alone, so it must run before the working copy is
    // destroyed. The target is held by reference and has to outlive the painter.
    if (TargetWritable(target)) Flush();
    DestroyImageBufferPainter();
}

void LImageBufferPainter::LoadImageBuffer()
{
    // The working copy is top-down B8G8R8A8 whatever the target's format, and holds premultiplied
    // colours as cairo needs them.
    LImageFormat format(B8G8R8A8, target.widthPixels, target.heightPixels, false);
    format.pixelsPerMetreX = target.pixelsPerMetreX;
    format.pixelsPerMetreY = target.pixelsPerMetreY;
    if (target.widthPixels <= 0 || target.heightPixels <= 0) {
        context.paintWidth = context.paintHeight = 0;
        return;
    }
    working.AllocateNewBuffer(format);
    if (!working.IsValid() || !working.EnsureDataValid()) return;
    if (target.IsValid() && target.EnsureDataValid() && SameLayout(target, working)) {
        for (int y = 0; y < working.heightPixels; ++y)
            CopyRowPremultiplied(working.GetData() + uint64_t(y) * working.rowBytes,
                                 target.GetData() + uint64_t(y) * target.rowBytes, working.widthPixels);
    } else {
        // Cleared first, so pixels that cannot be read from the target start out transparent.
        working.ClearBlackTransparent();
        if (target.IsValid() && target.EnsureDataValid()) {
            LImageConstIterator from(target, LImageScanOrder0);
            LImageIterator to(working, LImageScanOrder0);
            for (; from.IsValid() && to.IsValid(); from.Next(), to.Next()) to.Write(from.Read());
        }
        // The iterators changed format and row order but left the alpha straight, so this path
        // needs the step that CopyRowPremultiplied includes.
        PremultiplyRows(working.GetData(), working.widthPixels, working.heightPixels, working.rowBytes);
    }
    surface = OpenContext(context, working.GetData(), working.widthPixels, working.heightPixels, working.rowBytes);
}

// Can be called repeatedly while painting goes on: colours are unpremultiplied on their way to the
// target, and the working copy stays premultiplied.
void LImageBufferPainter::Flush()
{
    if (!working.IsValid() || !target.IsValid() || !target.EnsureDataValid()) return;
    if (surface) cairo_surface_flush(surface);
    // A target that was given another size since loading is left untouched.
    if (target.widthPixels != working.widthPixels || target.heightPixels != working.heightPixels) return;
    if (SameLayout(target, working)) {
        for (int y = 0; y < working.heightPixels; ++y)
            CopyRowUnpremultiplied(target.GetData() + uint64_t(y) * target.rowBytes,
                                   working.GetData() + uint64_t(y) * working.rowBytes, working.widthPixels);
        return;
    }
    LImageConstIterator from(working, LImageScanOrder0);
    LImageIterator to(target, LImageScanOrder0);
    for (; from.IsValid() && to.IsValid(); from.Next(), to.Next()) {
        LPixelColour c = from.Read();
        uint8_t a = c.GetAlpha();
        to.Write(LPixelColour(a, LUnpremultiplyChannel(c.GetRed(), a), LUnpremultiplyChannel(c.GetGreen(), a),
                              LUnpremultiplyChannel(c.GetBlue(), a)));
    }
}

void LImageBufferPainter::DestroyImageBufferPainter()
{
    // The surface points into the working copy's memory, so it is closed before that memory is
    // released.
    CloseContext(context, surface);
    working.Destroy();
}

// --- LImageBufferPainterDirect ---

LImageBufferPainterDirect::LImageBufferPainterDirect(LImageBuffer& target_, bool premultiplied)
    : target(target_), convert(!premultiplied)
{
    context.paintWidth = target.widthPixels > 0 ? target.widthPixels : 0;
    context.paintHeight = target.heightPixels > 0 ? target.heightPixels : 0;
    // Drawing without a working copy needs exactly this layout; for others the surface stays null
    // and the pixels are not changed.
    if (target.pixelFormat != B8G8R8A8 || target.bottomUp) return;
    if (!target.IsValid() || !target.EnsureDataValid()) return;
    surface = OpenContext(context, target.GetData(), target.widthPixels, target.heightPixels, target.rowBytes);
    if (!surface) return;
    // Done after the surface has opened, so a failure leaves the target's alpha straight. From
    // here until the destructor the target holds premultiplied colours and must not be read as
    // straight ones.
    if (convert) PremultiplyRows(target.GetData(), target.widthPixels, target.heightPixels, target.rowBytes);
    cairo_set_line_cap(context.cg, CAIRO_LINE_CAP_SQUARE);
}

bool LImageBufferAllocateZeroed(LImageBuffer& image, const LImageFormat& format)
{
    uint64_t bytes = 0;
    // The size is checked for overflow and against the limit before any memory is asked for; a
    // refusal also destroys what the image held before.
    if (!format.IsValidFormat() || !LImageBufferBlockSize(format.heightPixels, format.rowBytes, bytes) ||
        bytes > kLImageBufferMaxBytes) {
        image.Destroy();
        return false;
    }
    // The nothrow form covers the store object itself; the pixel block comes from calloc inside
    // its constructor.
    LImageBufferStoreZeroed* store = new (std::nothrow) LImageBufferStoreZeroed(bytes);
    if (!store) {
        image.Destroy();
        return false;
    }
    // The store's bytes stand for every row order alike.
    image.AllocateNewStore(format, store, format.rowBytes);
    image.bottomUp = format.bottomUp;
    return image.IsValid();
}

void LImageBufferUnpremultiply(LImageBuffer& image)
{
    // Must run once for each premultiplication: colour 64 at alpha 128 becomes about 128, and a
    // second run would raise it to about 255.
    if (image.pixelFormat != B8G8R8A8 || !image.IsValid() || !image.GetData()) return;
    UnpremultiplyRows(image.GetData(), image.widthPixels, image.heightPixels, image.rowBytes);
}

LImageBufferPainterDirect::~LImageBufferPainterDirect()
{
    // Noted before CloseContext sets the surface to null. The conversion back has to wait until
    // after closing, so that all drawing has reached the pixels.
    bool opened = surface != nullptr;
    CloseContext(context, surface);
    if (opened && convert) UnpremultiplyRows(target.GetData(), target.widthPixels, target.heightPixels, target.rowBytes);
}

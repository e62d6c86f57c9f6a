// Screen capture from the X11 root window, with the pointer's picture from XFixes. The only
// code of the program that talks to Xlib directly.
#include "llib/gtk/screencapture.h"

#include <cstring>

#include "llib/gen/process.h"
#include "llib/graphics/imageprocess.h"
#include "llib/graphics/overlay.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/mousehandler.h"

// After our headers: Xlib defines macros (None, Status, Bool) that would clash with them.
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

// Copies pixels of the X11 root window into an LImageBuffer and can draw a click highlight and the
// mouse pointer on top. Each capture asks GDK for the X connection, clips the wanted rectangle to
// the root window, reads it, converts it to opaque B8G8R8A8, then decorates it. A buffer that
// doesn't fit the rectangle exactly is filled through a temporary one by copy or resize. The
// pointer's picture needs the XFixes extension, whose presence is looked up once and kept in the
// static flags under the mutex.
std::mutex LMacScreenCapture::mutex;
bool LMacScreenCapture::bStarted = false;
bool LMacScreenCapture::bAvailable = false;

// --- The display ---

// The X connection of the default display; null under any other windowing system.
static Display* LScreenCaptureDisplay()
{
    // The connection belongs to GDK, so callers borrow it and must not close it. The type check
    // has to come before the macro, which is only valid for an X11 display.
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return GDK_DISPLAY_XDISPLAY(display);
}

bool LScreenCaptureAvailable()
{
    return LScreenCaptureDisplay() != nullptr;
}

static bool LScreenCaptureRootSize(Display* x, int& width, int& height)
{
    // Asked of the server at each capture rather than cached, so a changed screen layout is picked
    // up.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, DefaultRootWindow(x), &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return width > 0 && height > 0;
}

// The lowest set bit of a colour mask, and its width, for the generic pixel conversion.
static void LScreenCaptureMaskShift(unsigned long mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    if (!mask) return;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
}

// Brings a channel of any width to 8 bits. Wide ones drop their low bits (10 bits: 1023 >> 2 =
// 255); narrow ones are stretched so that their maximum still reaches 255 (5 bits: 16 * 255 / 31 =
// 131, and 31 gives 255). Zero bits would divide by zero, hence the early return.
static uint32_t LScreenCaptureChannel(unsigned long pixel, int shift, int bits)
{
    if (bits == 0) return 0;
    const uint32_t v = uint32_t((pixel >> shift) & ((1ul << bits) - 1));
    return bits >= 8 ? v >> (bits - 8) : v * 255 / ((1u << bits) - 1);
}

// Reads the part of rect that lies on the root window into target (B8G8R8A8, top-down, the
// rectangle's size); the rest of target is opaque black.
static bool LScreenCaptureRead(LImageBuffer& target, const LRectangle& rect)
{
    Display* x = LScreenCaptureDisplay();
    int rootWidth = 0, rootHeight = 0;
    if (!x || !LScreenCaptureRootSize(x, rootWidth, rootHeight)) return false;
    // XGetImage fails with BadMatch if the area reaches outside the root window, so the rectangle
    // is clipped first.
    const int left = rect.left > 0 ? rect.left : 0, top = rect.top > 0 ? rect.top : 0;
    const int right = rect.right < rootWidth ? rect.right : rootWidth;
    const int bottom = rect.bottom < rootHeight ? rect.bottom : rootHeight;
    const bool whole = left == rect.left && top == rect.top && right == rect.right && bottom == rect.bottom;
    // Clearing is skipped when the whole rectangle is on screen, because each pixel is then
    // overwritten below.
    if (!whole && target.Clear(LPixelColour(0xFF000000u)) != 0) return false;
    // A rectangle entirely off the screen counts as success and yields a black picture.
    if (right <= left || bottom <= top) return true;

    GdkDisplay* display = gdk_display_get_default();
    // Without the trap, an X error would end the program, for instance if the screen shrinks
    // between the size query and the read. Push and pop must stay paired around the request.
    gdk_x11_display_error_trap_push(display);
    XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, unsigned(right - left), unsigned(bottom - top),
                              AllPlanes, ZPixmap);
    if (gdk_x11_display_error_trap_pop(display) != 0 || !image) {
        if (image) XDestroyImage(image);
        return false;
    }
    uint8_t* data = target.GetData();
    const int w = right - left, h = bottom - top;
    // The fast path holds only if the pixels already lie in memory as B, G, R, pad; other depths,
    // masks or byte orders go through XGetPixel.
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                        image->blue_mask == 0xFF && image->byte_order == LSBFirst;
    int rs, rb, gs, gb, bs, bb;
    LScreenCaptureMaskShift(image->red_mask, rs, rb);
    LScreenCaptureMaskShift(image->green_mask, gs, gb);
    LScreenCaptureMaskShift(image->blue_mask, bs, bb);
    for (int row = 0; row < h; ++row) {
        // Offsets the output by what was clipped at the left and top: with rect.left = -100 the
        // clipped left is 0, so each row starts 100 pixels in.
        uint32_t* out = reinterpret_cast<uint32_t*>(data + uint64_t(top - rect.top + row) * target.rowBytes) +
                        (left - rect.left);
        // Copied row by row, since the X image and the target can have different row strides.
        if (direct) {
            // Bytes B, G, R and an undefined pad: the pad becomes opaque alpha.
            std::memcpy(out, image->data + int64_t(row) * image->bytes_per_line, size_t(w) * 4);
            for (int col = 0; col < w; ++col) out[col] |= 0xFF000000u;
            continue;
        }
        for (int col = 0; col < w; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            out[col] = 0xFF000000u | LScreenCaptureChannel(p, rs, rb) << 16 | LScreenCaptureChannel(p, gs, gb) << 8 |
                       LScreenCaptureChannel(p, bs, bb);
        }
    }
    XDestroyImage(image);
    return true;
}

// --- Capture ---

void LGetScreenCaptureAllMonitors(LImageBuffer& image)
{
    // Emptying the buffer first makes the capture below allocate it at the root window's size. As
    // nothing is returned, an empty image is how a caller learns of failure.
    image.Destroy();
    // Sized from the root window, which holds every monitor: a pick on any of them reads it.
    Display* x = LScreenCaptureDisplay();
    int width = 0, height = 0;
    if (!x || !LScreenCaptureRootSize(x, width, height)) return;
    LMacScreenCaptureFlags flags;
    LRectangle rect;
    rect.right = width;
    rect.bottom = height;
    if (!LCoreGraphicsCaptureScreenshot(image, flags, rect)) image.Destroy();
}

// An unallocated image gets the rectangle's size; an allocated one keeps its own size and format,
// and the capture is fitted to it.
bool LCoreGraphicsCaptureScreenshot(LImageBuffer& image, const LMacScreenCaptureFlags& flags, const LRectangle& rect)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    if (!image.IsValid() || image.rowBytes == 0 || image.widthPixels <= 0 || image.heightPixels <= 0) {
        LImageFormat format(B8G8R8A8, width, height, false);
        format.SetDefaultAlignment();
        image.AllocateNewBuffer(format);
        if (!image.IsValid()) return false;
    }
    // Only a top-down B8G8R8A8 buffer of the exact size with unpadded rows is read into directly.
    if (image.pixelFormat == B8G8R8A8 && !image.bottomUp && image.widthPixels == width &&
        image.heightPixels == height && image.rowBytes == uint64_t(width) * 4) {
        if (!LScreenCaptureRead(image, rect)) return false;
        LMacScreenCapture::DrawCursorAndBlackRectangle(image, flags, rect);
        return true;
    }
    LImageFormat format(B8G8R8A8, width, height, false);
    format.SetDefaultAlignment();
    LImageBuffer shot(format, true);
    if (!shot.IsValid() || !LScreenCaptureRead(shot, rect)) return false;
    // Drawn before the copy or resize, so that pointer and highlight shrink or grow with the
    // picture: an 800x600 capture put into a 400x300 image shows them at half size.
    LMacScreenCapture::DrawCursorAndBlackRectangle(shot, flags, rect);
    LProcessInterfaceVoid job;
    if (image.widthPixels == width && image.heightPixels == height)
        return LImage::Copy(job, shot, image, 0, 0, 0, 0, width, height) == 0;
    return LImage::Resize(job, shot, image, image.widthPixels, image.heightPixels, false, LImage::ResizeFilterSmooth) ==
           0;
}

// --- Pointer and highlight ---

// 1 left, 2 right, 3 both buttons held; 0 for neither or without a display.
static int LScreenCaptureButtons()
{
    Display* x = LScreenCaptureDisplay();
    if (!x) return 0;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rx, &ry, &wx, &wy, &mask)) return 0;
    return ((mask & Button1Mask) ? 1 : 0) | ((mask & Button3Mask) ? 2 : 0);
}

// Edges that merely touch don't count as overlap, as right and bottom are exclusive.
static bool LScreenCaptureOverlaps(int left, int top, int right, int bottom, const LRectangle& r)
{
    return left < r.right && right > r.left && top < r.bottom && bottom > r.top;
}

void LMacScreenCapture::DrawCursorAndBlackRectangle(LImageBuffer& image, const LMacScreenCaptureFlags& flags,
                                                    const LRectangle& rect)
{
    const int rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    if (rw <= 0 || rh <= 0 || !image.IsValid()) return;
    // Image pixels per screen pixel, 1 when the image has the rectangle's size.
    const double sx = double(image.widthPixels) / rw, sy = double(image.heightPixels) / rh;
    LPoint mouse;
    bool mouseRead = false;
    if (flags.highlightClicks && (!bIsCursorHideable || flags.showCursor)) {
        LMouseGetPosition(mouse);
        mouseRead = true;
        const int buttons = LScreenCaptureButtons();
        // Tested with the circle's 20 pixel radius, so a click just outside the rectangle still
        // shows the part that reaches in.
        if (buttons != 0 && LScreenCaptureOverlaps(mouse.x - 20, mouse.y - 20, mouse.x + 20, mouse.y + 20, rect)) {
            LImageBufferPainterDirect painter(image);
            LPaintContext& ctx = painter.GetPaintContext();
            // Screen position to image position: mouse.x 500 with rect.left 100 and sx 0.5 gives
            // 200. Only the centre is scaled, not the radius.
            const float cx = float(int((mouse.x - rect.left) * sx)), cy = float(int((mouse.y - rect.top) * sy));
            LPaintSurface::DrawEllipse(ctx, cx - 19.9f, cy - 19.9f, 39.8f, 39.8f,
                                       LGuiSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 128)), 4, nullptr);
            const LGuiColorAlpha ring = buttons == 1   ? LGuiColorAlpha(0, 0, 0, 128)
                                        : buttons == 2 ? LGuiColorAlpha(0, 0xFF00, 0, 128)
                                                       : LGuiColorAlpha(0xFF00, 0, 0, 128);
            LPaintSurface::DrawEllipse(ctx, cx - 20, cy - 20, 40, 40, LGuiSolidBrush(ring), 2, nullptr);
        }
    }
    // The highlight is already drawn by now, so the pointer lands on top of it.
    if (!flags.showCursor) return;
    LImageBuffer cursor;
    int hotX = 0, hotY = 0;
    if (!GetImageOfCursor(cursor, hotX, hotY)) return;
    // Reuses the position read for the highlight, so that both sit at the same spot even if the
    // mouse has moved since.
    if (!mouseRead) LMouseGetPosition(mouse);
    if (!LScreenCaptureOverlaps(mouse.x, mouse.y, mouse.x + cursor.widthPixels, mouse.y + cursor.heightPixels, rect))
        return;
    LImgProOverlay overlay(cursor);
    overlay.useExplicitX = overlay.useExplicitY = true;
    // Subtracting the hot spot puts the pointer's active point, not its corner, on the mouse
    // position: mouse.x 500, rect.left 100 and hotX 4 give 396 at scale 1.
    overlay.explicitX = int32_t(sx * (mouse.x - rect.left - hotX));
    overlay.explicitY = int32_t(sy * (mouse.y - rect.top - hotY));
    overlay.alpha = 255;
    LApplyImageProcess(image, overlay);
}

// bStarted is set only once a display was found, so a call without one is tried again later, while
// the XFixes answer is kept for good.
bool LMacScreenCapture::StartCursorCapture()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (bStarted) return bAvailable;
    Display* x = LScreenCaptureDisplay();
    if (!x) return false;
    int event = 0, error = 0;
    bAvailable = XFixesQueryExtension(x, &event, &error) != 0;
    bStarted = true;
    return bAvailable;
}

// A premultiplied channel back to straight alpha.
static uint32_t LScreenCaptureStraight(uint32_t c, uint32_t a)
{
    if (a == 0) return 0;
    const uint32_t v = (c * 255 + a / 2) / a;
    return v > 255 ? 255 : v;
}

bool LMacScreenCapture::GetImageOfCursor(LImageBuffer& cursor, int& hotX, int& hotY)
{
    if (!StartCursorCapture()) return false;
    // Taken only after StartCursorCapture has released it; the mutex is not recursive, so holding
    // it across that call would deadlock.
    std::lock_guard<std::mutex> lock(mutex);
    Display* x = LScreenCaptureDisplay();
    if (!x) return false;
    XFixesCursorImage* shape = XFixesGetCursorImage(x);
    if (!shape) return false;
    bool ok = false;
    if (shape->width > 0 && shape->height > 0) {
        LImageFormat format(B8G8R8A8, shape->width, shape->height, false);
        format.SetDefaultAlignment();
        cursor.AllocateNewBuffer(format);
        if (cursor.IsValid()) {
            // XFixes gives premultiplied ARGB, one pixel in each long.
            for (int row = 0; row < shape->height; ++row) {
                uint32_t* out = reinterpret_cast<uint32_t*>(cursor.GetData() + uint64_t(row) * cursor.rowBytes);
                for (int col = 0; col < shape->width; ++col) {
                    // A long has 64 bits on 64-bit Linux, so the pixels can't be copied as a
                    // block; the cast keeps the low 32 bits that hold the colour.
                    const uint32_t p = uint32_t(shape->pixels[size_t(row) * shape->width + col]);
                    const uint32_t a = p >> 24;
                    out[col] = a << 24 | LScreenCaptureStraight((p >> 16) & 0xFF, a) << 16 |
                               LScreenCaptureStraight((p >> 8) & 0xFF, a) << 8 | LScreenCaptureStraight(p & 0xFF, a);
                }
            }
            hotX = shape->xhot;
            hotY = shape->yhot;
            ok = true;
        }
    }
    // Reached on success and on a failed allocation alike. The pixels share the block of the
    // structure, so this one call frees both.
    XFree(shape);
    return ok;
}

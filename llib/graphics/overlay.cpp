/*
 * Blends one picture over another, weighting the overlay's own alpha by an overall opacity. The
 * constructor takes opacity, alignment and margins from the user settings; LApplyImageProcess
 * picks the pixel type from the buffer's format, and both ProcessImage forms end in Blend. Blend
 * places the overlay, clips it to the image, stores the outcome in the operation's members and
 * mixes the visible pixels through the LOverlayBlend overload of that type. One operation object
 * therefore carries state from its latest run.
 */
#include "llib/graphics/overlay.h"

#include "llib/gen/settings.h"
#include "llib/graphics/imageiterator.h"

// --- Helpers ---

static const char kLOverlaySection[] = "OverlayEffect";

// Row y of the picture (row 0 is the top whatever the storage order).
static uint8_t* LOverlayPictureRow(const LImageBuffer& buffer, int64_t y)
{
    // In a bottom-up buffer of 10 rows, picture row 0 is stored row 9. The caller keeps y within
    // the height.
    const int64_t stored = buffer.bottomUp ? buffer.heightPixels - 1 - y : y;
    return buffer.GetData() + uint64_t(stored) * buffer.rowBytes;
}

// Weight w runs from 0 to 65025 (255 * 255); anything larger would wrap the subtraction. The sum
// peaks at 65025 * 255, which fits 32 bits. With w = 32640, over 200 and under 100 the result is
// 150, rounded down.
static inline uint8_t LOverlayMix(uint32_t w, uint8_t over, uint8_t under)
{
    return uint8_t((w * over + (65025u - w) * under) / 65025u);
}

// Repeating the top bits below maps 31 to 255 and 16 to 132, and shifting back down restores the
// original value, so weight 0 leaves a channel unchanged.
static inline uint8_t LOverlayWiden5(unsigned c) { return uint8_t(c << 3 | c >> 2); }
static inline uint8_t LOverlayWiden6(unsigned c) { return uint8_t(c << 2 | c >> 4); }

// --- Blend per pixel type ---

static void LOverlayBlend(LPFB8G8R8A8& out, const LPFB8G8R8A8& under, const LPFB8G8R8A8& over, uint32_t alpha)
{
    const uint32_t w = uint32_t(over.a) * alpha;
    out.b = LOverlayMix(w, over.b, under.b);
    out.g = LOverlayMix(w, over.g, under.g);
    out.r = LOverlayMix(w, over.r, under.r);
    // The result is opaque even where the overlay pixel is fully transparent; the alpha of the
    // pixel below plays no part.
    out.a = 255;
}
static void LOverlayBlend(LPFR8G8B8A8& out, const LPFR8G8B8A8& under, const LPFR8G8B8A8& over, uint32_t alpha)
{
    const uint32_t w = uint32_t(over.a) * alpha;
    out.r = LOverlayMix(w, over.r, under.r);
    out.g = LOverlayMix(w, over.g, under.g);
    out.b = LOverlayMix(w, over.b, under.b);
    out.a = 255;
}
static void LOverlayBlend(LPFB8G8R8& out, const LPFB8G8R8& under, const LPFB8G8R8& over, uint32_t alpha)
{
    // No alpha per pixel here, so 255 takes its place and keeps w on the scale LOverlayMix divides
    // by.
    const uint32_t w = 255 * alpha;
    out.b = LOverlayMix(w, over.b, under.b);
    out.g = LOverlayMix(w, over.g, under.g);
    out.r = LOverlayMix(w, over.r, under.r);
}
static void LOverlayBlend(LPFB5G6R5& out, const LPFB5G6R5& under, const LPFB5G6R5& over, uint32_t alpha)
{
    const uint32_t w = 255 * alpha;
    const unsigned u = under.Get(), o = over.Get();
    const uint8_t r = LOverlayMix(w, LOverlayWiden5(o >> 11 & 31), LOverlayWiden5(u >> 11 & 31));
    const uint8_t g = LOverlayMix(w, LOverlayWiden6(o >> 5 & 63), LOverlayWiden6(u >> 5 & 63));
    const uint8_t b = LOverlayMix(w, LOverlayWiden5(o & 31), LOverlayWiden5(u & 31));
    out.Set(uint16_t(unsigned(r >> 3) << 11 | unsigned(g >> 2) << 5 | unsigned(b >> 3)));
}
// Shared by both 5-5-5 types, which differ only in how the caller derives w. Bit 15 of the result
// is set whatever the inputs held.
static void LOverlayBlend555(LPFWord16& out, unsigned u, unsigned o, uint32_t w)
{
    const uint8_t r = LOverlayMix(w, LOverlayWiden5(o >> 10 & 31), LOverlayWiden5(u >> 10 & 31));
    const uint8_t g = LOverlayMix(w, LOverlayWiden5(o >> 5 & 31), LOverlayWiden5(u >> 5 & 31));
    const uint8_t b = LOverlayMix(w, LOverlayWiden5(o & 31), LOverlayWiden5(u & 31));
    out.Set(uint16_t(0x8000 | unsigned(r >> 3) << 10 | unsigned(g >> 3) << 5 | unsigned(b >> 3)));
}
static void LOverlayBlend(LPFB5G5R5A1& out, const LPFB5G5R5A1& under, const LPFB5G5R5A1& over, uint32_t alpha)
{
    const unsigned o = over.Get();
    // A clear bit 15 in the overlay gives weight 0, so the colour below stays.
    LOverlayBlend555(out, under.Get(), o, (o & 0x8000) ? 255 * alpha : 0);
}
static void LOverlayBlend(LPFB5G5R5X1& out, const LPFB5G5R5X1& under, const LPFB5G5R5X1& over, uint32_t alpha)
{
    LOverlayBlend555(out, under.Get(), over.Get(), 255 * alpha);
}

// --- Operation ---

LImgProOverlay::LImgProOverlay(const LImageBuffer& overlay_) : overlay(overlay_)
{
    const int32_t a = LUserSettingGet<int>(kLOverlaySection, "Alpha", 255);
    alpha = a < 0 ? 0 : a > 255 ? 255 : a;
    // 0 aligns left, 1 centres, 2 aligns right; larger values become 2.
    const int32_t h = LUserSettingGet<int>(kLOverlaySection, "HorizontalAlign", 2);
    horizontalAlign = h > 2 ? 2 : h;
    const int32_t v = LUserSettingGet<int>(kLOverlaySection, "VerticalAlign", 2);
    verticalAlign = v > 2 ? 2 : v;
    marginXPercent = LUserSettingGet<int>(kLOverlaySection, "MarginXPercent", 0);
    marginYPercent = LUserSettingGet<int>(kLOverlaySection, "MarginYPercent", 0);
    char text[260];
    if (!LUserSettingGetString(kLOverlaySection, "OverrideAlign", "", text)) text[0] = 0;
    // Off when the text is empty or begins with '0'. When on, Blend leaves alignedX and alignedY
    // as they are.
    overrideAlign = text[0] != 0 && text[0] != '0';
}

template <class T>
LProcessResult LImgProOverlay::Blend(LImageBuffer& destination, const LImageBuffer& source)
{
    if (!source.IsValid() || !destination.IsValid()) return LProcessResultFailure;
    if (source.pixelFormat != T::kFormat || destination.pixelFormat != T::kFormat) return LProcessResultFailure;
    // A larger destination is accepted. Only the overlaid rectangle gets written, so the rest of a
    // separate destination keeps its contents.
    if (destination.widthPixels < source.widthPixels || destination.heightPixels < source.heightPixels)
        return LProcessResultFailure;
    if (!overlay.IsValid()) return LProcessResultSuccess;
    // Overlay pixels are read with the image's layout.
    if (overlay.pixelFormat != T::kFormat) return LProcessResultFailure;

    const int32_t W = source.widthPixels, H = source.heightPixels;
    const int32_t OW = overlay.widthPixels, OH = overlay.heightPixels;
    clipFirstColumn = 0;
    clipWidth = OW;
    clipFirstRow = 0;
    if (!overrideAlign) {
        // Percent of the image height, cut to whole pixels: 3 percent of 1050 rows gives 31.
        // Centring ignores the margin.
        const int32_t marginY = int32_t(marginYPercent * (H / 100.0));
        switch (verticalAlign) {
        case 0: alignedY = marginY; break;
        case 1: alignedY = H / 2 - OH / 2; break;
        case 2: alignedY = H - OH - marginY; break;
        default: break;
        }
        const int32_t marginX = int32_t(marginXPercent * (W / 100.0));
        switch (horizontalAlign) {
        case 0: alignedX = marginX; break;
        case 1: alignedX = W / 2 - OW / 2; break;
        case 2: alignedX = W - OW - marginX; break;
        default: break;
        }
    }
    // 64 bits keep the negations and sums below from overflowing.
    int64_t px = useExplicitX ? explicitX : alignedX;
    int64_t py = useExplicitY ? explicitY : alignedY;
    int64_t firstColumn = 0, width = OW, firstRow = 0;
    // With px = -30, OW = 100 and W = 60, columns start at 30 with 70 left, which the next test
    // cuts to 60.
    if (px < 0) {
        firstColumn = -px;
        width = OW + px;
        px = 0;
    }
    if (px + width > W) width = W - px;
    if (px > W) px = W;
    if (width > W) width = W;
    if (py < 0) {
        firstRow = -py;
        py = 0;
    }
    // Stored before the early return, so the members are updated even when nothing is visible;
    // clipWidth may then be zero or negative.
    x = int32_t(px);
    y = int32_t(py);
    clipFirstColumn = int32_t(firstColumn < INT32_MAX ? firstColumn : INT32_MAX);
    clipWidth = int32_t(width);
    clipFirstRow = int32_t(firstRow < INT32_MAX ? firstRow : INT32_MAX);
    // Entirely outside the image counts as success, with no pixel touched.
    if (width <= 0 || py >= H || firstRow >= OH) return LProcessResultSuccess;

    // Clamped again so that w stays within LOverlayMix's range whatever alpha holds by now.
    const uint32_t opacity = uint32_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
    for (int64_t row = 0; py + row < H && firstRow + row < OH; ++row) {
        // Each buffer resolves its own row order, so top-down and bottom-up pictures can be
        // combined.
        const T* under = reinterpret_cast<const T*>(LOverlayPictureRow(source, py + row)) + px;
        T* out = reinterpret_cast<T*>(LOverlayPictureRow(destination, py + row)) + px;
        const T* over = reinterpret_cast<const T*>(LOverlayPictureRow(overlay, firstRow + row)) + firstColumn;
        for (int64_t k = 0; k < width; ++k) {
            const T u = under[k];  // the destination may be the source
            LOverlayBlend(out[k], u, over[k], opacity);
        }
    }
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LImgProOverlay::ProcessImage(LImageBuffer& buffer)
{
    return Blend<T>(buffer, buffer);
}

template <class T>
LProcessResult LImgProOverlay::ProcessImage(LImageBuffer& destination, const LImageBuffer& source)
{
    return Blend<T>(destination, source);
}

// The template bodies live here, so other source files can link only to the types listed. A new
// type also needs an LOverlayBlend overload and a case in LApplyImageProcess.
#define LOVERLAY_INSTANTIATE(T)                                                               \
    template LProcessResult LImgProOverlay::ProcessImage<T>(LImageBuffer&);                   \
    template LProcessResult LImgProOverlay::ProcessImage<T>(LImageBuffer&, const LImageBuffer&);
LOVERLAY_INSTANTIATE(LPFB8G8R8A8)
LOVERLAY_INSTANTIATE(LPFB8G8R8)
LOVERLAY_INSTANTIATE(LPFB5G6R5)
LOVERLAY_INSTANTIATE(LPFB5G5R5A1)
LOVERLAY_INSTANTIATE(LPFB5G5R5X1)
LOVERLAY_INSTANTIATE(LPFR8G8B8A8)
#undef LOVERLAY_INSTANTIATE

void LApplyImageProcess(LImageBuffer& buffer, LImgProOverlay& operation)
{
    LProcessResult ignored = LProcessResultSuccess;
    // Blend refuses a buffer whose format differs from T, hence the pairing. Other formats leave
    // the buffer unchanged, and the caller gets no result either way.
    switch (buffer.pixelFormat) {
    case B8G8R8A8: ignored = operation.ProcessImage<LPFB8G8R8A8>(buffer); break;
    case B8G8R8: ignored = operation.ProcessImage<LPFB8G8R8>(buffer); break;
    case B5G6R5: ignored = operation.ProcessImage<LPFB5G6R5>(buffer); break;
    case B5G5R5A1: ignored = operation.ProcessImage<LPFB5G5R5A1>(buffer); break;
    case B5G5R5X1: ignored = operation.ProcessImage<LPFB5G5R5X1>(buffer); break;
    case R8G8B8A8: ignored = operation.ProcessImage<LPFR8G8B8A8>(buffer); break;
    default: break;
    }
    (void)ignored;
}

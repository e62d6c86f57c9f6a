// Pixel-format conversion: per-pixel rules over the pixel types, row walks over buffers, and
// the dispatch table.
#include "llib/graphics/pixelformatconvert.h"

#include <cstring>
#include <type_traits>

// --- Channel layout of each pixel type ---

static constexpr int kLPFAlphaNone = 0, kLPFAlpha8 = 1, kLPFAlpha1 = 2, kLPFAlphaX1 = 3;

template <class T> struct LPFTraits;
template <> struct LPFTraits<LPFB8G8R8A8> { static constexpr int rBits = 8, gBits = 8, alpha = kLPFAlpha8, word = 0; };
template <> struct LPFTraits<LPFB8G8R8>   { static constexpr int rBits = 8, gBits = 8, alpha = kLPFAlphaNone, word = 0; };
template <> struct LPFTraits<LPFR8G8B8A8> { static constexpr int rBits = 8, gBits = 8, alpha = kLPFAlpha8, word = 0; };
template <> struct LPFTraits<LPFR8G8B8>   { static constexpr int rBits = 8, gBits = 8, alpha = kLPFAlphaNone, word = 0; };
template <> struct LPFTraits<LPFB5G6R5>   { static constexpr int rBits = 5, gBits = 6, alpha = kLPFAlphaNone, word = 1; };
template <> struct LPFTraits<LPFB5G5R5A1> { static constexpr int rBits = 5, gBits = 5, alpha = kLPFAlpha1, word = 1; };
template <> struct LPFTraits<LPFB5G5R5X1> { static constexpr int rBits = 5, gBits = 5, alpha = kLPFAlphaX1, word = 1; };

// Raw channels in the type's own bit depth; alpha as 8 bits (0xFF where the type has none).
struct LPFChannels {
    unsigned r, g, b, a;
};

template <class T>
static inline LPFChannels LPFLoad(const T& p)
{
    if constexpr (LPFTraits<T>::word) {
        const unsigned w = p.Get();
        if constexpr (LPFTraits<T>::gBits == 6)
            return {w >> 11, (w >> 5) & 63, w & 31, 0xFF};
        else
            return {(w >> 10) & 31, (w >> 5) & 31, w & 31,
                    LPFTraits<T>::alpha == kLPFAlpha1 && !(w & 0x8000) ? 0u : 0xFFu};
    } else if constexpr (LPFTraits<T>::alpha == kLPFAlpha8) {
        return {p.r, p.g, p.b, p.a};
    } else {
        return {p.r, p.g, p.b, 0xFF};
    }
}

// Depth change of one channel: truncation downwards, bit replication upwards (no rounding).
template <int From, int To>
static inline unsigned LPFDepth(unsigned v)
{
    if constexpr (From == To) return v;
    else if constexpr (From == 8) return v >> (8 - To);
    else if constexpr (To == 8) return (v << (8 - From)) | (v >> (2 * From - 8));
    else if constexpr (From == 6) return v >> 1;  // 6-bit green to 5 bits
    else return (v << 1) | (v >> 4);              // 5-bit green to 6 bits
}

template <class TT, class TS>
static inline void LPFConvertOne(TT& t, const TS& s)
{
    using T = LPFTraits<TT>;
    using S = LPFTraits<TS>;
    if constexpr (T::word && S::word && T::gBits == 5 && S::gBits == 5) {
        t.Set(s.Get());  // between the two 5-5-5 layouts the word goes unchanged, bit 15 included
    } else {
        const LPFChannels c = LPFLoad(s);
        const unsigned r = LPFDepth<S::rBits, T::rBits>(c.r);
        const unsigned g = LPFDepth<S::gBits, T::gBits>(c.g);
        const unsigned b = LPFDepth<S::rBits, T::rBits>(c.b);
        if constexpr (T::word) {
            if constexpr (T::gBits == 6) {
                t.Set(uint16_t(r << 11 | g << 5 | b));
            } else {
                unsigned top;
                if constexpr (T::alpha == kLPFAlphaX1) top = t.Get() & 0x8000u;  // target keeps its bit 15
                else if constexpr (S::alpha == kLPFAlpha8) top = (c.a & 0x80u) << 8;
                else top = 0x8000u;  // opaque from every source without alpha
                t.Set(uint16_t(top | r << 10 | g << 5 | b));
            }
        } else {
            t.r = uint8_t(r);
            t.g = uint8_t(g);
            t.b = uint8_t(b);
            if constexpr (T::alpha == kLPFAlpha8) t.a = uint8_t(c.a);
        }
    }
}

template <class TTarget, class TSource>
void ConvertPixels(TTarget* target, const TSource* source, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i) LPFConvertOne(target[i], source[i]);
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the 32-bit stores below assume little-endian memory");

void ConvertPixelsRGB_To_RGBA(LPFB8G8R8A8* target, const LPFB8G8R8* source, unsigned long count)
{
    const uint8_t* from = reinterpret_cast<const uint8_t*>(source);
    uint8_t* to = reinterpret_cast<uint8_t*>(target);
    for (unsigned long i = 0; i < count; ++i, from += 3, to += 4) {
        // One 32-bit store per pixel (memory order kept: byte 0, 1, 2, then 0xFF).
        const uint32_t v = uint32_t(from[0]) | uint32_t(from[1]) << 8 | uint32_t(from[2]) << 16 | 0xFF000000u;
        memcpy(to, &v, 4);
    }
}

// --- Row walks ---

// Whether both buffers hold pixels of the same size, with rows long enough for their width.
static bool LPFBuffersMatch(LImageBuffer& target, const LImageBuffer& source)
{
    if (!target.IsValid() || !source.IsValid()) return false;
    if (target.widthPixels != source.widthPixels || target.heightPixels != source.heightPixels) return false;
    return target.GetData() && source.GetData();
}

// Calls convert(targetRow, sourceRow) for every row, pairing rows in picture order.
template <class F>
static void LPFWalkRows(LImageBuffer& target, const LImageBuffer& source, F convert)
{
    uint8_t* to = target.GetData();
    const uint8_t* from = source.GetData();
    const int64_t rows = target.heightPixels;
    const bool flip = target.bottomUp != source.bottomUp;
    for (int64_t r = 0; r < rows; ++r) {
        const int64_t s = flip ? rows - 1 - r : r;
        convert(to + uint64_t(r) * target.rowBytes, from + uint64_t(s) * source.rowBytes);
    }
}

template <class TTarget, class TSource>
bool LConvertPixelFormatRGB(LImageBuffer& target, const LImageBuffer& source)
{
    if (!LPFBuffersMatch(target, source)) return false;
    if (target.pixelFormat != TTarget::kFormat || source.pixelFormat != TSource::kFormat) return false;
    const unsigned long width = static_cast<unsigned long>(target.widthPixels);
    LPFWalkRows(target, source, [width](uint8_t* to, const uint8_t* from) {
        ConvertPixels(reinterpret_cast<TTarget*>(to), reinterpret_cast<const TSource*>(from), width);
    });
    return true;
}

bool LConvertPixelFormatRGBtoRGBA(LImageBuffer& target, const LImageBuffer& source)
{
    if (!LPFBuffersMatch(target, source)) return false;
    const bool from24 = source.pixelFormat == B8G8R8 || source.pixelFormat == R8G8B8;
    const bool to32 = target.pixelFormat == B8G8R8A8 || target.pixelFormat == R8G8B8A8;
    if (!from24 || !to32) return false;
    const unsigned long width = static_cast<unsigned long>(target.widthPixels);
    const bool sameOrder = (source.pixelFormat == B8G8R8) == (target.pixelFormat == B8G8R8A8);
    if (!sameOrder) {
        if (source.pixelFormat == B8G8R8)
            return LConvertPixelFormatRGB<LPFR8G8B8A8, LPFB8G8R8>(target, source);
        return LConvertPixelFormatRGB<LPFB8G8R8A8, LPFR8G8B8>(target, source);
    }
    LPFWalkRows(target, source, [width](uint8_t* to, const uint8_t* from) {
        ConvertPixelsRGB_To_RGBA(reinterpret_cast<LPFB8G8R8A8*>(to), reinterpret_cast<const LPFB8G8R8*>(from),
                                 width);
    });
    return true;
}

static bool LPFCopy(LImageBuffer& target, const LImageBuffer& source)
{
    return LImageBufferCopy(target, source);
}

// --- Dispatch table ---

#define LPF_ROW(S)                                                                                  \
    {LConvertPixelFormatRGB<LPFB8G8R8A8, S>, LConvertPixelFormatRGB<LPFB8G8R8, S>,                  \
     LConvertPixelFormatRGB<LPFB5G6R5, S>,   LConvertPixelFormatRGB<LPFB5G5R5A1, S>,                \
     LConvertPixelFormatRGB<LPFB5G5R5X1, S>, LConvertPixelFormatRGB<LPFR8G8B8A8, S>,                \
     LConvertPixelFormatRGB<LPFR8G8B8, S>,   nullptr, nullptr}

static constexpr LPFConvertFunction LPFCell(LPFConvertFunction generic, int row, int column)
{
    if (row == column) return LPFCopy;
    if (row == B8G8R8 && column == B8G8R8A8) return LConvertPixelFormatRGBtoRGBA;
    if (row == R8G8B8 && column == R8G8B8A8) return LConvertPixelFormatRGBtoRGBA;
    return generic;
}

static constexpr LPFConvertFunction kLPFGeneric[9][9] = {
    LPF_ROW(LPFB8G8R8A8), LPF_ROW(LPFB8G8R8),   LPF_ROW(LPFB5G6R5),
    LPF_ROW(LPFB5G5R5A1), LPF_ROW(LPFB5G5R5X1), LPF_ROW(LPFR8G8B8A8),
    LPF_ROW(LPFR8G8B8),   {nullptr},            {nullptr},
};
#undef LPF_ROW

#define LPF_CELL(s, t) LPFCell(kLPFGeneric[s][t], s, t)
#define LPF_LINE(s)                                                                                      \
    {LPF_CELL(s, 0), LPF_CELL(s, 1), LPF_CELL(s, 2), LPF_CELL(s, 3), LPF_CELL(s, 4), LPF_CELL(s, 5), \
     LPF_CELL(s, 6), LPF_CELL(s, 7), LPF_CELL(s, 8)}
constexpr LPFConvertFunction LPFConvertFunc[9][9] = {
    LPF_LINE(0), LPF_LINE(1), LPF_LINE(2), LPF_LINE(3), LPF_LINE(4),
    LPF_LINE(5), LPF_LINE(6), LPF_LINE(7), LPF_LINE(8),
};
#undef LPF_LINE
#undef LPF_CELL

bool LConvertPixelFormat(LImageBuffer& target, const LImageBuffer& source)
{
    if (!source.IsValid()) return false;
    const LImageFormat wanted = target.GetFormat();
    target.AllocateNewBufferInternal(wanted, wanted.rowBytes);
    if (!target.IsValid()) return false;
    if (target.widthPixels != source.widthPixels || target.heightPixels != source.heightPixels) return false;
    const int s = source.pixelFormat, t = target.pixelFormat;
    if (s < 0 || s > 8 || t < 0 || t > 8) return false;

    if (LPFConvertFunction direct = LPFConvertFunc[s][t]) return direct(target, source);

    // Two steps through B8G8R8A8.
    const LPFConvertFunction in = LPFConvertFunc[s][B8G8R8A8];
    const LPFConvertFunction out = LPFConvertFunc[B8G8R8A8][t];
    if (!in || !out) return false;
    LImageBuffer middle(LImageFormat(B8G8R8A8, source.widthPixels, source.heightPixels, source.bottomUp), true);
    if (!middle.IsValid() || !in(middle, source)) return false;
    return out(target, middle);
}

// --- Instances for callers outside this file ---

#define LPF_INSTANCES(T, S)                                                                   \
    template bool LConvertPixelFormatRGB<T, S>(LImageBuffer&, const LImageBuffer&);          \
    template void ConvertPixels<T, S>(T*, const S*, unsigned long);
#define LPF_INSTANCES_FOR(S)                                                                  \
    LPF_INSTANCES(LPFB8G8R8A8, S) LPF_INSTANCES(LPFB8G8R8, S) LPF_INSTANCES(LPFB5G6R5, S)     \
    LPF_INSTANCES(LPFB5G5R5A1, S) LPF_INSTANCES(LPFB5G5R5X1, S) LPF_INSTANCES(LPFR8G8B8A8, S) \
    LPF_INSTANCES(LPFR8G8B8, S)
LPF_INSTANCES_FOR(LPFB8G8R8A8)
LPF_INSTANCES_FOR(LPFB8G8R8)
LPF_INSTANCES_FOR(LPFB5G6R5)
LPF_INSTANCES_FOR(LPFB5G5R5A1)
LPF_INSTANCES_FOR(LPFB5G5R5X1)
LPF_INSTANCES_FOR(LPFR8G8B8A8)
LPF_INSTANCES_FOR(LPFR8G8B8)
#undef LPF_INSTANCES_FOR
#undef LPF_INSTANCES

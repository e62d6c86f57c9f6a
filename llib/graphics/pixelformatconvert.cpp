// Pixel-format conversion: per-pixel rules over the pixel types, row walks over buffers, and
// the dispatch table.
#include "llib/graphics/pixelformatconvert.h"

#include <tmmintrin.h>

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

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word loads below assume little-endian memory");

static inline uint32_t LPFLoadWord(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

static inline void LPFStoreWord(uint8_t* p, uint32_t v)
{
    memcpy(p, &v, 4);
}

// Five pixels a step with one byte shuffle, where the processor has it. Each 16-byte store also
// writes the next pixel's first byte unchanged, which the next step or the tail then puts right,
// so rows may be converted in place.
__attribute__((target("ssse3"))) static unsigned long LPFSwapRedBlue24Shuffled(uint8_t* to, const uint8_t* from,
                                                                                unsigned long count)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    unsigned long i = 0;
    for (; i + 6 <= count; i += 5, from += 15, to += 15)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), order));
    return i;
}

// Bytes 0 and 2 of every three exchanged (B8G8R8 and R8G8B8 either way), by shuffles or four
// pixels to three words at a time.
static void LPFSwapRedBlue24(uint8_t* to, const uint8_t* from, unsigned long count)
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    unsigned long i = 0;
    if (shuffles) {
        i = LPFSwapRedBlue24Shuffled(to, from, count);
        to += 3 * i;
        from += 3 * i;
    }
    for (; i + 4 <= count; i += 4, from += 12, to += 12) {
        const uint32_t a = LPFLoadWord(from), b = LPFLoadWord(from + 4), c = LPFLoadWord(from + 8);
        // a: x0 y0 z0 x1, b: y1 z1 x2 y2, c: z2 x3 y3 z3 (bytes from the lowest).
        LPFStoreWord(to, (a >> 16 & 0xFFu) | (a & 0xFF00u) | (a & 0xFFu) << 16 | (b >> 8 & 0xFFu) << 24);
        LPFStoreWord(to + 4, (b & 0xFFu) | (a >> 24) << 8 | (c & 0xFFu) << 16 | (b & 0xFF000000u));
        LPFStoreWord(to + 8, (b >> 16 & 0xFFu) | (c >> 24) << 8 | (c & 0xFF0000u) | (c >> 8 & 0xFFu) << 24);
    }
    for (; i < count; ++i, from += 3, to += 3) {
        const uint8_t x = from[0];
        to[1] = from[1];
        to[0] = from[2];
        to[2] = x;
    }
}

// Bytes 0 and 2 of every four exchanged (B8G8R8A8 and R8G8B8A8 either way).
static void LPFSwapRedBlue32(uint8_t* to, const uint8_t* from, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i, from += 4, to += 4) {
        const uint32_t v = LPFLoadWord(from);
        LPFStoreWord(to, (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16);
    }
}

// Four pixels of four bytes to four of three a step, alpha dropped and red and blue exchanged
// or not. Each 16-byte store writes four bytes beyond the step's twelve, which the next step or
// the tail then puts right; the target may be the source itself.
__attribute__((target("ssse3"))) static unsigned long LPFDropAlphaShuffled(uint8_t* to, const uint8_t* from,
                                                                            unsigned long count, bool swap)
{
    const __m128i order = swap ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                               : _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    unsigned long i = 0;
    for (; i + 6 <= count; i += 4, from += 16, to += 12)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), order));
    return i;
}

// Four-byte pixels to three-byte ones (alpha dropped), with red and blue exchanged where swap.
static void LPFDropAlpha(uint8_t* to, const uint8_t* from, unsigned long count, bool swap)
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    unsigned long i = shuffles ? LPFDropAlphaShuffled(to, from, count, swap) : 0;
    to += 3 * i;
    from += 4 * i;
    for (; i < count; ++i, from += 4, to += 3) {
        const uint8_t x = from[0], y = from[1], z = from[2];
        to[0] = swap ? z : x;
        to[1] = y;
        to[2] = swap ? x : z;
    }
}

template <class T>
static constexpr bool LPFIs24 = std::is_same_v<T, LPFB8G8R8> || std::is_same_v<T, LPFR8G8B8>;
template <class T>
static constexpr bool LPFIs32 = std::is_same_v<T, LPFB8G8R8A8> || std::is_same_v<T, LPFR8G8B8A8>;

template <class TTarget, class TSource>
void ConvertPixels(TTarget* target, const TSource* source, unsigned long count)
{
    // The red-blue exchanges go by whole rows of words.
    if constexpr (!std::is_same_v<TTarget, TSource> && LPFIs24<TTarget> && LPFIs24<TSource>)
        LPFSwapRedBlue24(reinterpret_cast<uint8_t*>(target), reinterpret_cast<const uint8_t*>(source), count);
    else if constexpr (!std::is_same_v<TTarget, TSource> && LPFIs32<TTarget> && LPFIs32<TSource>)
        LPFSwapRedBlue32(reinterpret_cast<uint8_t*>(target), reinterpret_cast<const uint8_t*>(source), count);
    else if constexpr (LPFIs24<TTarget> && LPFIs32<TSource>)
        LPFDropAlpha(reinterpret_cast<uint8_t*>(target), reinterpret_cast<const uint8_t*>(source), count,
                     std::is_same_v<TTarget, LPFB8G8R8> != std::is_same_v<TSource, LPFB8G8R8A8>);
    else
        for (unsigned long i = 0; i < count; ++i) LPFConvertOne(target[i], source[i]);
}

// Four pixels of three bytes to four of four a step, alpha 0xFF. Each load takes four bytes
// beyond the step's twelve, so the steps stop while those lie in the source.
__attribute__((target("ssse3"))) static unsigned long LPFAddAlphaShuffled(uint8_t* to, const uint8_t* from,
                                                                           unsigned long count)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    unsigned long i = 0;
    for (; i + 6 <= count; i += 4, from += 12, to += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), order),
                                      alpha));
    return i;
}

void ConvertPixelsRGB_To_RGBA(LPFB8G8R8A8* target, const LPFB8G8R8* source, unsigned long count)
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    const uint8_t* from = reinterpret_cast<const uint8_t*>(source);
    uint8_t* to = reinterpret_cast<uint8_t*>(target);
    unsigned long i = shuffles ? LPFAddAlphaShuffled(to, from, count) : 0;
    from += 3 * i;
    to += 4 * i;
    for (; i < count; ++i, from += 3, to += 4) {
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

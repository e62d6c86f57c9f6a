// Whole rows for the raster codecs.
#include "llib/graphics/codec_rows.h"

#include <immintrin.h>

#include <cstring>

#include "llib/gen/process.h"
#include "llib/graphics/pixelformatconvert.h"

// --- Byte formats ---

bool LCodecIsByteFormat(pixelformat_t format)
{
    return format == B8G8R8A8 || format == B8G8R8 || format == R8G8B8A8 || format == R8G8B8;
}

namespace {

typedef void (*LCodecRowFunction)(void*, const void*, unsigned long);

template <class TTarget, class TSource>
void LCodecRowConvert(void* target, const void* source, unsigned long count)
{
    ConvertPixels(static_cast<TTarget*>(target), static_cast<const TSource*>(source), count);
}

void LCodecRowRGBToRGBA(void* target, const void* source, unsigned long count)
{
    ConvertPixelsRGB_To_RGBA(static_cast<LPFB8G8R8A8*>(target), static_cast<const LPFB8G8R8*>(source), count);
}

// Index of a byte format in the table below; -1 for the others.
int LCodecByteFormatIndex(pixelformat_t format)
{
    switch (format) {
    case B8G8R8A8: return 0;
    case B8G8R8: return 1;
    case R8G8B8A8: return 2;
    case R8G8B8: return 3;
    default: return -1;
    }
}

#define LCODEC_ROW(S) \
    {LCodecRowConvert<LPFB8G8R8A8, S>, LCodecRowConvert<LPFB8G8R8, S>, LCodecRowConvert<LPFR8G8B8A8, S>, \
     LCodecRowConvert<LPFR8G8B8, S>}
// By source, then target; the same order of bytes with alpha added has a faster form.
const LCodecRowFunction kLCodecRows[4][4] = {
    LCODEC_ROW(LPFB8G8R8A8),
    {LCodecRowRGBToRGBA, LCodecRowConvert<LPFB8G8R8, LPFB8G8R8>, LCodecRowConvert<LPFR8G8B8A8, LPFB8G8R8>,
     LCodecRowConvert<LPFR8G8B8, LPFB8G8R8>},
    LCODEC_ROW(LPFR8G8B8A8),
    {LCodecRowConvert<LPFB8G8R8A8, LPFR8G8B8>, LCodecRowConvert<LPFB8G8R8, LPFR8G8B8>, LCodecRowRGBToRGBA,
     LCodecRowConvert<LPFR8G8B8, LPFR8G8B8>},
};
#undef LCODEC_ROW

}  // namespace

bool LCodecConvertRow(pixelformat_t to, void* target, pixelformat_t from, const void* source, uint64_t count)
{
    const int t = LCodecByteFormatIndex(to), s = LCodecByteFormatIndex(from);
    if (t < 0 || s < 0) return false;
    if (t == s)
        memcpy(target, source, size_t(count) * (t == 0 || t == 2 ? 4 : 3));
    else
        kLCodecRows[s][t](target, source, static_cast<unsigned long>(count));
    return true;
}

// --- Step width ---

static int nLCodecStepLimit = 2;

void LCodecLimitStep(int widest) { nLCodecStepLimit = widest; }

int LCodecWidestStep()
{
    static const int processor =
        !__builtin_cpu_supports("ssse3") ? 0 : __builtin_cpu_supports("avx2") ? 2 : 1;
    return processor < nLCodecStepLimit ? processor : nLCodecStepLimit;
}

// --- Planes ---

namespace {

// For each third of the 48 bytes of sixteen three-byte pixels and each channel (its byte in the
// pixel), the shuffle that takes that channel's samples to their places in the pixels, and the
// one that takes them out of the pixels into the channel's sixteen bytes (0x80: none there).
struct LCodecThreeOrders {
    uint8_t interleave[3][3][16];
    uint8_t split[3][3][16];
};
constexpr LCodecThreeOrders LCodecMakeThreeOrders()
{
    LCodecThreeOrders t{};
    for (int third = 0; third < 3; ++third)
        for (int c = 0; c < 3; ++c)
            for (int q = 0; q < 16; ++q) {
                const int at = 16 * third + q;
                t.interleave[third][c][q] = uint8_t(at % 3 == c ? at / 3 : 0x80);
                const int from = 3 * q + c - 16 * third;
                t.split[third][c][q] = uint8_t(from >= 0 && from < 16 ? from : 0x80);
            }
    return t;
}
constexpr LCodecThreeOrders kLCodecThreeOrders = LCodecMakeThreeOrders();

}  // namespace

// Thirty-two pixels of three bytes a step from the three channel rows (byte 0 of a pixel
// first), each half of the registers sixteen of them as below; from pixel x on, where it stopped.
__attribute__((target("avx2"))) static uint32_t LCodecInterleaveThreeWide(const uint8_t* const channels[3],
                                                                          uint32_t x, uint32_t count, uint8_t* row)
{
    __m256i order[3][3];
    for (int third = 0; third < 3; ++third)
        for (int c = 0; c < 3; ++c)
            order[third][c] = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLCodecThreeOrders.interleave[third][c])));
    for (uint8_t* p = row + 3 * uint64_t(x); x + 32 <= count; x += 32, p += 96) {
        __m256i v[3];
        for (int c = 0; c < 3; ++c) v[c] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(channels[c] + x));
        for (int third = 0; third < 3; ++third) {
            const __m256i bytes = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(v[0], order[third][0]),
                                                                  _mm256_shuffle_epi8(v[1], order[third][1])),
                                                  _mm256_shuffle_epi8(v[2], order[third][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * third), _mm256_castsi256_si128(bytes));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48 + 16 * third), _mm256_extracti128_si256(bytes, 1));
        }
    }
    return x;
}

// Sixteen pixels of three bytes a step from the three channel rows (byte 0 of a pixel first),
// three shuffles for each third of the pixels; from pixel x on, where it stopped.
__attribute__((target("ssse3"))) static uint32_t LCodecInterleaveThreeShuffled(const uint8_t* const channels[3],
                                                                               uint32_t x, uint32_t count,
                                                                               uint8_t* row)
{
    __m128i order[3][3];
    for (int third = 0; third < 3; ++third)
        for (int c = 0; c < 3; ++c)
            order[third][c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLCodecThreeOrders.interleave[third][c]));
    for (uint8_t* p = row + 3 * uint64_t(x); x + 16 <= count; x += 16, p += 48) {
        __m128i v[3];
        for (int c = 0; c < 3; ++c) v[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(channels[c] + x));
        for (int third = 0; third < 3; ++third)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * third),
                             _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], order[third][0]),
                                                       _mm_shuffle_epi8(v[1], order[third][1])),
                                          _mm_shuffle_epi8(v[2], order[third][2])));
    }
    return x;
}

void LCodecInterleaveRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, const uint8_t* a, uint32_t count,
                         uint8_t* p, uint8_t* wide)
{
    const int step = LCodecWidestStep();
    if (!a && step >= 1) {
        const uint8_t* const channels[3] = {b, g, r};
        uint32_t x = step >= 2 ? LCodecInterleaveThreeWide(channels, 0, count, p) : 0;
        x = LCodecInterleaveThreeShuffled(channels, x, count, p);
        for (p += 3 * x; x < count; ++x, p += 3) {
            p[0] = b[x];
            p[1] = g[x];
            p[2] = r[x];
        }
        return;
    }
    if (!a) {
        LCodecInterleaveRow(r, g, b, g, count, wide, nullptr);
        (void)LCodecConvertRow(B8G8R8, p, B8G8R8A8, wide, count);
        return;
    }
    uint32_t x = 0;
    for (; x + 16 <= count; x += 16, p += 64) {
        const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
        const __m128i vg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i bgLow = _mm_unpacklo_epi8(vb, vg), bgHigh = _mm_unpackhi_epi8(vb, vg);
        const __m128i raLow = _mm_unpacklo_epi8(vr, va), raHigh = _mm_unpackhi_epi8(vr, va);
        __m128i* out = reinterpret_cast<__m128i*>(p);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(bgLow, raLow));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgLow, raLow));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
    }
    for (; x < count; ++x, p += 4) {
        p[0] = b[x];
        p[1] = g[x];
        p[2] = r[x];
        p[3] = a[x];
    }
}

// The four channels of sixteen four-byte pixels into sixteen bytes each.
static inline void LCodecSplitSixteen(const uint8_t* p, __m128i channel[4])
{
    __m128i v[4];
    for (int i = 0; i < 4; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    // Three rounds of byte interleaving gather each channel of eight pixels into a half.
    for (int round = 0; round < 3; ++round) {
        const __m128i a = _mm_unpacklo_epi8(v[0], v[1]), b = _mm_unpackhi_epi8(v[0], v[1]);
        const __m128i c = _mm_unpacklo_epi8(v[2], v[3]), d = _mm_unpackhi_epi8(v[2], v[3]);
        v[0] = a, v[1] = b, v[2] = c, v[3] = d;
    }
    channel[0] = _mm_unpacklo_epi64(v[0], v[2]);
    channel[1] = _mm_unpackhi_epi64(v[0], v[2]);
    channel[2] = _mm_unpacklo_epi64(v[1], v[3]);
    channel[3] = _mm_unpackhi_epi64(v[1], v[3]);
}

// The channels of thirty-two four-byte pixels into thirty-two bytes each: the bytes of each
// channel gathered within each four pixels, then the gathered words brought together.
__attribute__((target("avx2"))) static uint64_t LCodecSplitFourWide(const uint8_t* row, uint64_t x, uint64_t count,
                                                                    uint8_t* const planes[4], const unsigned at[4])
{
    const __m256i gather = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    const __m256i pairs = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const int planeCount = planes[3] ? 4 : 3;
    for (const uint8_t* p = row + 4 * x; x + 32 <= count; x += 32, p += 128) {
        // Each register: the channels of its eight pixels, eight bytes each.
        __m256i v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = _mm256_permutevar8x32_epi32(
                _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i)), gather), pairs);
        const __m256i lowAB = _mm256_unpacklo_epi64(v[0], v[1]), highAB = _mm256_unpackhi_epi64(v[0], v[1]);
        const __m256i lowCD = _mm256_unpacklo_epi64(v[2], v[3]), highCD = _mm256_unpackhi_epi64(v[2], v[3]);
        const __m256i channel[4] = {_mm256_permute2x128_si256(lowAB, lowCD, 0x20),
                                    _mm256_permute2x128_si256(highAB, highCD, 0x20),
                                    _mm256_permute2x128_si256(lowAB, lowCD, 0x31),
                                    _mm256_permute2x128_si256(highAB, highCD, 0x31)};
        for (int k = 0; k < planeCount; ++k)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes[k] + x), channel[at[k]]);
    }
    return x;
}

// The three channels of thirty-two three-byte pixels into the planes, each half of the
// registers sixteen of them as below; from pixel x on, where it stopped.
__attribute__((target("avx2"))) static uint64_t LCodecSplitThreeWide(const uint8_t* row, uint64_t x, uint64_t count,
                                                                     uint8_t* const planes[4], const unsigned at[3])
{
    __m256i order[3][3];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i)
            order[c][i] = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLCodecThreeOrders.split[i][c])));
    const __m256i opaque = _mm256_set1_epi8(char(0xFF));
    for (const uint8_t* p = row + 3 * x; x + 32 <= count; x += 32, p += 96) {
        __m256i v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48 + 16 * i)), 1);
        for (int c = 0; c < 3; ++c) {
            const __m256i plane = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(v[0], order[c][0]),
                                                                  _mm256_shuffle_epi8(v[1], order[c][1])),
                                                  _mm256_shuffle_epi8(v[2], order[c][2]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes[at[c]] + x), plane);
        }
        if (planes[3]) _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes[3] + x), opaque);
    }
    return x;
}

// The three channels of sixteen three-byte pixels into the planes, a shuffle of each of the
// three loads for each plane, and an opaque alpha plane where there is one; from pixel x on,
// where it stopped.
__attribute__((target("ssse3"))) static uint64_t LCodecSplitThreeShuffled(const uint8_t* row, uint64_t x,
                                                                          uint64_t count, uint8_t* const planes[4],
                                                                          const unsigned at[3])
{
    __m128i order[3][3];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i)
            order[c][i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLCodecThreeOrders.split[i][c]));
    const __m128i opaque = _mm_set1_epi8(char(0xFF));
    for (const uint8_t* p = row + 3 * x; x + 16 <= count; x += 16, p += 48) {
        __m128i v[3];
        for (int i = 0; i < 3; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        for (int c = 0; c < 3; ++c) {
            const __m128i plane = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], order[c][0]),
                                                            _mm_shuffle_epi8(v[1], order[c][1])),
                                               _mm_shuffle_epi8(v[2], order[c][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[at[c]] + x), plane);
        }
        if (planes[3]) _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[3] + x), opaque);
    }
    return x;
}

void LCodecSplitRow(pixelformat_t format, const uint8_t* p, uint64_t count, uint8_t* const planes[4], uint8_t* wide)
{
    const bool blueFirst = format == B8G8R8A8 || format == B8G8R8;
    // Plane k takes byte at[k] of a pixel. The order at most swaps red and blue, so byte c of a
    // pixel also goes to plane at[c].
    const unsigned at[4] = {blueFirst ? 2u : 0u, 1u, blueFirst ? 0u : 2u, 3u};
    const int step = LCodecWidestStep();
    if ((format == B8G8R8 || format == R8G8B8) && step >= 1) {
        uint64_t x = step >= 2 ? LCodecSplitThreeWide(p, 0, count, planes, at) : 0;
        x = LCodecSplitThreeShuffled(p, x, count, planes, at);
        p += 3 * x;
        for (uint64_t i = x; i < count; ++i, p += 3) {
            for (int c = 0; c < 3; ++c) planes[at[c]][i] = p[c];
            if (planes[3]) planes[3][i] = 0xFF;
        }
        return;
    }
    // Otherwise rows of three bytes a pixel gain an opaque alpha first.
    if (format == B8G8R8 || format == R8G8B8) {
        (void)LCodecConvertRow(blueFirst ? B8G8R8A8 : R8G8B8A8, wide, format, p, count);
        p = wide;
    }
    const int planeCount = planes[3] ? 4 : 3;
    uint64_t x = step >= 2 ? LCodecSplitFourWide(p, 0, count, planes, at) : 0;
    for (p += 4 * x; x + 16 <= count; x += 16, p += 64) {
        __m128i channel[4];
        LCodecSplitSixteen(p, channel);
        for (int k = 0; k < planeCount; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[k] + x), channel[at[k]]);
    }
    for (; x < count; ++x, p += 4)
        for (int k = 0; k < planeCount; ++k) planes[k][x] = p[at[k]];
}

// --- Runs ---

int LCodecRunLength(const uint8_t* p, int limit)
{
    int run = 1;
    const uint64_t pattern = 0x0101010101010101ull * p[0];
    while (run + 8 <= limit) {
        uint64_t word;
        memcpy(&word, p + run, 8);
        const uint64_t differ = word ^ pattern;
        if (differ) return run + __builtin_ctzll(differ) / 8;
        run += 8;
    }
    while (run < limit && p[run] == p[0]) ++run;
    return run;
}

// --- Progress ---

LCodecRowProgress::LCodecRowProgress(LProcessInterface& job_, int64_t rows_, double from_, double to_)
    : job(job_), rows(rows_ > 0 ? rows_ : 1), step((rows + 99) / 100), next(step), from(from_), to(to_)
{
}

bool LCodecRowProgress::Report(int64_t r)
{
    next = r + 1 + step;
    if (job.IsToStop()) return false;
    job.SetProgress(from + (to - from) * double(r + 1) / double(rows));
    return true;
}

#include "llib/graphics/codec_pcx.h"

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_rows.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"

// --- Constants and header ---

static constexpr uint8_t kLPCXPaletteMarker = 12;
// The zero fields of a written header: the 16-colour palette and reserved byte, then the filler.
static const uint8_t arPadding[58] = {};

static inline uint16_t LPCXGetU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
static inline void LPCXPutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// --- Step width ---

static int nLPCXStepLimit = 2;

static int LPCXProcessorStep()
{
    if (!__builtin_cpu_supports("ssse3") || !__builtin_cpu_supports("popcnt")) return 0;
    const bool wide =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    return wide ? 2 : 1;
}

void LPCXLimitStep(int widest) { nLPCXStepLimit = widest; }

int LPCXWidestStep()
{
    static const int processor = LPCXProcessorStep();
    return processor < nLPCXStepLimit ? processor : nLPCXStepLimit;
}

template <class T>
static LProcessResult LPCXWrite(LProcessInterface& job, T& stream, const void* source, uint64_t n)
{
    LProcessInterfaceNested quiet(job);
    return stream.Write(quiet, source, n) == LProcessResultSuccess ? LProcessResultSuccess : LProcessResultFailure;
}

template <class T>
LProcessResult LProcessPCXLoad<T>::HeaderLoad(LCODEC_PCX_Header& h)
{
    uint8_t b[128];
    if (stream->Read(b, sizeof b) != sizeof b) return LProcessResultFailure;
    h.manufacturer = b[0];
    h.version = b[1];
    h.encoding = b[2];
    h.bits = b[3];
    h.minX = LPCXGetU16(b + 4);
    h.minY = LPCXGetU16(b + 6);
    h.maxX = LPCXGetU16(b + 8);
    h.maxY = LPCXGetU16(b + 10);
    h.dpiX = LPCXGetU16(b + 12);
    h.dpiY = LPCXGetU16(b + 14);
    h.planes = b[65];
    h.bytesPerLine = LPCXGetU16(b + 66);
    return LProcessResultSuccess;
}

// Judge the header before the target is allocated.
static bool LPCXHeaderAccepted(const LCODEC_PCX_Header& h)
{
    if (h.version == 1 || h.version > 5) return false;
    const bool layout = (h.bits == 1 && h.planes == 1) || (h.bits == 8 && (h.planes == 1 || h.planes == 3));
    if (!layout || h.maxX < h.minX || h.maxY < h.minY) return false;
    const uint32_t span = uint32_t(h.maxX) - h.minX;  // width - 1; cannot wrap
    return h.bits == 1 ? h.bytesPerLine >= (span + 8) / 8 : h.bytesPerLine > span;
}

// --- Load job ---

// One step far from both ends of the buffers (72 bytes of room, 16 to read) from a packet's
// start: the bytes up to the next run header copied as a word, then the run stored as a word
// (or set, when longer), with no test on what the bytes hold.
static inline __attribute__((always_inline)) void LPCXDecodeWordStep(const uint8_t* in, size_t& k, uint8_t*& out)
{
    uint64_t word;
    memcpy(&word, in + k, 8);
    memcpy(out, &word, 8);
    const uint64_t high = word & word << 1 & 0x8080808080808080ull;
    if (!high) {
        out += 8;
        k += 8;
        return;
    }
    const unsigned plain = unsigned(__builtin_ctzll(high)) / 8;
    out += plain;
    const unsigned n = in[k + plain] & 0x3Fu;
    const uint8_t value = in[k + plain + 1];
    k += plain + 2;
    const uint64_t repeated = 0x0101010101010101ull * value;
    memcpy(out, &repeated, 8);
    if (n > 8) memset(out, value, n);
    out += n;
}

// Which of the bytes marked in high (those of 0xC0 or above, bit i for byte i) are run headers,
// when the first byte is a header's value where after is 1. A byte after a header is its value;
// any other of 0xC0 or above is a header: within each stretch of high bytes that starts with a
// header, those at even distances from its start.
static inline uint32_t LPCXHeaders(uint32_t high, uint32_t after)
{
    constexpr uint32_t kEven = 0x55555555u;
    const uint32_t h = high & ~after;
    const uint32_t starts = h & ~(h << 1);
    // Adding at the start of each stretch that starts at an even place clears it.
    const uint32_t oddStretches = (h + (starts & kEven)) & h;
    return ((h & ~oddStretches) & kEven) | (oddStretches & ~kEven);
}

// Shuffles of eight bytes by which of them are marked (bit i for byte i), one for each of the
// 256 sets of marks: the marked bytes dropped, or each given a 0xC1 (byte 8 of the source)
// before it; the other bytes in order.
struct LPCXShuffles {
    uint8_t order[256][16];
};
static constexpr LPCXShuffles LPCXMakeShuffles(bool spread)
{
    LPCXShuffles t{};
    for (int m = 0; m < 256; ++m) {
        int j = 0;
        for (int i = 0; i < 8; ++i) {
            const bool marked = m >> i & 1;
            if (marked && spread) t.order[m][j++] = 8;
            if (!marked || spread) t.order[m][j++] = uint8_t(i);
        }
        while (j < 16) t.order[m][j++] = 0x80;
    }
    return t;
}
alignas(16) static constexpr LPCXShuffles kLPCXKeep = LPCXMakeShuffles(false);
alignas(16) static constexpr LPCXShuffles kLPCXSpreads = LPCXMakeShuffles(true);

// For each of the 256 sets of marks on eight pairs of bytes (bit p for bytes 2p and 2p + 1), the
// shuffle that keeps both bytes of a marked pair and the first of any other, in order.
struct LPCXPairShuffles {
    uint8_t order[256][16];
};
static constexpr LPCXPairShuffles LPCXMakePairShuffles()
{
    LPCXPairShuffles t{};
    for (int m = 0; m < 256; ++m) {
        int j = 0;
        for (int p = 0; p < 8; ++p) {
            t.order[m][j++] = uint8_t(2 * p);
            if (m >> p & 1) t.order[m][j++] = uint8_t(2 * p + 1);
        }
        while (j < 16) t.order[m][j++] = 0x80;
    }
    return t;
}
alignas(16) static constexpr LPCXPairShuffles kLPCXPairs = LPCXMakePairShuffles();

// Word steps from in[k] while far from the ends; where they stopped, out after the bytes written.
static size_t LPCXDecodeWords(const uint8_t* in, size_t available, size_t k, uint8_t*& out, const uint8_t* end)
{
    uint8_t* o = out;
    while (end - o >= 72 && available - k >= 16) LPCXDecodeWordStep(in, k, o);
    out = o;
    return k;
}

// Sixteen values as their bytes with those marked in dropped (bit i for value i) left out, into
// o; o after them.
__attribute__((target("ssse3,popcnt"), always_inline)) static inline uint8_t* LPCXStoreKept(uint8_t* o, __m128i v,
                                                                                           uint32_t dropped)
{
    const __m128i* keep = reinterpret_cast<const __m128i*>(kLPCXKeep.order);
    const uint32_t low = dropped & 0xFF, top = dropped >> 8 & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, _mm_load_si128(keep + low)));
    o += 8 - __builtin_popcount(low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(_mm_srli_si128(v, 8), _mm_load_si128(keep + top)));
    return o + 8 - __builtin_popcount(top);
}

// The runs of three or more that follow one another from in[k], a packet's start, as in a line
// of one value, each as four stores, while far from the ends; where they stopped.
__attribute__((target("ssse3"), always_inline)) static inline size_t LPCXDecodeRuns(const uint8_t* in,
                                                                                  size_t available, size_t k,
                                                                                  uint8_t*& o, const uint8_t* end)
{
    while (in[k] > 0xC2 && end - o >= 80 && available - k >= 33) {
        const __m128i run = _mm_set1_epi8(char(in[k + 1]));
        for (int i = 0; i < 4; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16 * i), run);
        o += in[k] & 0x3F;
        k += 2;
    }
    return k;
}

// Thirty-two bytes a step while far from the ends and every run header among them is 0xC1 or
// 0xC2: the headers found from the bytes of 0xC0 or above, a 0xC2 replaced by its value and a
// 0xC1 dropped by shuffles. Other steps go by words. Stops at a packet's start.
__attribute__((target("ssse3,popcnt"))) static size_t LPCXDecodeShuffled(const uint8_t* in, size_t available,
                                                                          size_t k, uint8_t*& out, const uint8_t* end)
{
    const __m128i one = _mm_set1_epi8(char(0xC1)), two = _mm_set1_epi8(char(0xC2));
    const __m128i spread = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const __m128i bit = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    uint8_t* o = out;
    uint32_t after = 0;  // whether in[k] is the value of a header taken
    while (end - o >= 80 && available - k >= 33) {
        __m128i a[2];
        uint32_t high = 0, ones = 0, twos = 0;
        for (int half = 0; half < 2; ++half) {
            a[half] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k + 16 * half));
            const uint32_t h = uint32_t(_mm_movemask_epi8(a[half]) & _mm_movemask_epi8(_mm_add_epi8(a[half], a[half])));
            high |= h << 16 * half;
            ones |= uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a[half], one))) << 16 * half;
            twos |= uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a[half], two))) << 16 * half;
        }
        const uint32_t headers = LPCXHeaders(high, after);
        if (headers & ~(ones | twos)) {
            if (after) *o++ = in[k++];
            after = 0;
            LPCXDecodeWordStep(in, k, o);
            k = LPCXDecodeRuns(in, available, k, o, end);
            continue;
        }
        for (int half = 0; half < 2; ++half) {
            const uint32_t doubles = (headers & twos) >> 16 * half & 0xFFFF;
            const __m128i doubled =
                _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(_mm_cvtsi32_si128(int(doubles)), spread), bit), bit);
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k + 16 * half + 1));
            const __m128i v = _mm_or_si128(_mm_andnot_si128(doubled, a[half]), _mm_and_si128(doubled, b));
            o = LPCXStoreKept(o, v, (headers & ones) >> 16 * half);
        }
        after = headers >> 31;
        k += 32;
    }
    if (after) *o++ = in[k++];
    out = o;
    return LPCXDecodeWords(in, available, k, out, end);
}

// The part of a picture row not yet asked into the cache: the wide steps ask for a line of it
// each, so that the row's writing after its planes are read finds it there.
struct LPCXAhead {
    const uint8_t* next;
    const uint8_t* end;
};

// The same steps with the thirty-two bytes judged and their values chosen in one register each.
// Whether a step starts with a header's value follows from the last byte below 0xC0 (the next
// byte starts a packet, and headers alternate from there while the bytes stay high), not from
// the headers of the step before. Steps with no header but 0xC2 are one store; steps of two-byte
// packets only, as in a bright stretch, keep one or two bytes of each pair.
__attribute__((target("avx2,bmi,bmi2,popcnt"))) static size_t LPCXDecodeShuffledWide(const uint8_t* in,
                                                                                      size_t available, size_t k,
                                                                                      uint8_t*& out, const uint8_t* end,
                                                                                      LPCXAhead& ahead)
{
    const __m256i one = _mm256_set1_epi8(char(0xC1)), two = _mm256_set1_epi8(char(0xC2));
    // For each byte, the byte of a broadcast 32-bit mask holding its bit, and that bit.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3,
                                            3, 3, 3, 3, 3, 3, 3);
    const __m256i bit = _mm256_set1_epi64x(int64_t(0x8040201008040201ull));
    const __m256i evenPlaces = _mm256_set1_epi16(0x00FF), oddPlaces = _mm256_set1_epi16(int16_t(0xFF00));
    const __m128i* pairOrder = reinterpret_cast<const __m128i*>(kLPCXPairs.order);
    uint8_t* o = out;
    uint32_t after = 0;  // whether in[k] is the value of a header
    // Room for the thirty-two bytes' stores and a run of 63 after them.
    const uintptr_t lastOut = uintptr_t(end) - 112;
    const ptrdiff_t lastIn = ptrdiff_t(available < size_t(PTRDIFF_MAX) ? available : size_t(PTRDIFF_MAX)) - 33;
    const uint8_t* next = ahead.next;
    while (uintptr_t(o) <= lastOut && ptrdiff_t(k) <= lastIn) {
        if (next < ahead.end) {
            __builtin_prefetch(next, 1);
            next += 64;
        }
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k));
        const uint32_t high = uint32_t(_mm256_movemask_epi8(_mm256_and_si256(a, _mm256_add_epi8(a, a))));
        const uint32_t ones = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, one)));
        const uint32_t twos = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, two)));
        const uint32_t headers = LPCXHeaders(high, after);
        // One more than the place of the last byte below 0xC0, 0 when there is none.
        const unsigned lowEnd = 63u ^ unsigned(__builtin_clzll(uint64_t(~high) << 1 | 1));
        const uint32_t nextAfter = lowEnd ? lowEnd & 1 : after;
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k + 1));
        // A longer run: the bytes before its header go as below, then the run is stored whole.
        const uint32_t longer = headers & ~(ones | twos);
        if (!longer && !(headers & ~twos)) {
            const __m256i marks = _mm256_shuffle_epi8(_mm256_set1_epi32(int(headers)), spread);
            const __m256i doubled = _mm256_cmpeq_epi8(_mm256_and_si256(marks, bit), bit);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_blendv_epi8(a, b, doubled));
            o += 32;
            after = nextAfter;
            k += 32;
            continue;
        }
        if (!longer && headers == (after ? 0xAAAAAAAAu : 0x55555555u)) {
            // Each header's place takes its value; the bit of each pair whose header is 0xC2.
            const __m256i v = _mm256_blendv_epi8(a, b, after ? oddPlaces : evenPlaces);
            uint32_t pairs = (twos & headers) >> after;
            pairs = (pairs | pairs >> 1) & 0x33333333u;
            pairs = (pairs | pairs >> 2) & 0x0F0F0F0Fu;
            pairs = (pairs | pairs >> 4) & 0x00FF00FFu;
            const uint32_t first = pairs & 0xFF, second = pairs >> 16;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                             _mm_shuffle_epi8(_mm256_castsi256_si128(v), _mm_load_si128(pairOrder + first)));
            o += 8 + __builtin_popcount(first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                             _mm_shuffle_epi8(_mm256_extracti128_si256(v, 1), _mm_load_si128(pairOrder + second)));
            o += 8 + __builtin_popcount(second);
            after = nextAfter;
            k += 32;
            continue;
        }
        const unsigned upTo = longer ? unsigned(__builtin_ctz(longer)) : 32;
        const uint32_t taken = upTo < 32 ? headers & ((1u << upTo) - 1) : headers;
        const __m256i marks = _mm256_shuffle_epi8(_mm256_set1_epi32(int(taken & twos)), spread);
        const __m256i doubled = _mm256_cmpeq_epi8(_mm256_and_si256(marks, bit), bit);
        const __m256i v = _mm256_blendv_epi8(a, b, doubled);
        const uint32_t dropped = taken & ones;
        o = LPCXStoreKept(o, _mm256_castsi256_si128(v), dropped);
        o = LPCXStoreKept(o, _mm256_extracti128_si256(v, 1), dropped >> 16);
        if (longer) {
            o -= 32 - upTo;
            const __m256i run = _mm256_set1_epi8(char(in[k + upTo + 1]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), run);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), run);
            o += in[k + upTo] & 0x3F;
            k += upTo + 2;
            k = LPCXDecodeRuns(in, available, k, o, end);
            after = 0;
            continue;
        }
        after = nextAfter;
        k += 32;
    }
    if (after) *o++ = in[k++];
    out = o;
    ahead.next = next;
    return LPCXDecodeWords(in, available, k, out, end);
}

// Far from the ends of the line and the buffer: the bytes from in[k], a packet's start, into
// out; where the steps stopped, at a packet's start.
static size_t LPCXDecodeFar(const uint8_t* in, size_t available, size_t k, uint8_t*& out, const uint8_t* end,
                            LPCXAhead& ahead)
{
    const int step = LPCXWidestStep();
    if (step >= 2) return LPCXDecodeShuffledWide(in, available, k, out, end, ahead);
    return step >= 1 ? LPCXDecodeShuffled(in, available, k, out, end) : LPCXDecodeWords(in, available, k, out, end);
}

// The stream read in large pieces, so that taking one byte costs no call into the stream; bytes
// already in memory are taken where they lie.
template <class T>
class LPCXByteSource {
public:
    explicit LPCXByteSource(T& stream_) : stream(stream_) {}
    bool Get(uint8_t& byte)
    {
        if constexpr (kInMemory) return stream.Read(&byte, 1) == 1;
        if (at == filled && !Fill()) return false;
        byte = buffer[at++];
        return true;
    }
    // Exactly n bytes, or false.
    bool Read(uint8_t* destination, uint64_t n)
    {
        for (uint64_t i = 0; i < n; ++i)
            if (!Get(destination[i])) return false;
        return true;
    }
    // The unread bytes of the buffer, refilled when empty; null at the end of the stream.
    const uint8_t* Peek(size_t& available)
    {
        if constexpr (kInMemory) {
            if (!stream.remaining) return nullptr;
            available = stream.remaining < SIZE_MAX ? size_t(stream.remaining) : SIZE_MAX;
            return stream.current;
        }
        if (at == filled && !Fill()) return nullptr;
        available = filled - at;
        return buffer.data() + at;
    }
    void Advance(size_t n)
    {
        if constexpr (kInMemory)
            (void)stream.Skip(n);
        else
            at += n;
    }

private:
    static constexpr bool kInMemory = std::is_same_v<T, LInputStreamBuffer>;
    bool Fill()
    {
        at = 0;
        filled = size_t(stream.Read(buffer.data(), buffer.size()));
        return filled > 0;
    }
    T& stream;  // not owned
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kInMemory ? 0 : 65536);
    size_t at = 0, filled = 0;
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPCXLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "PCX");
    if (!record.stream || !record.target) return LProcessResultFailure;
    LCODEC_PCX_Header h;
    if (record.HeaderLoad(h) != LProcessResultSuccess) return LProcessResultFailure;
    if (!LPCXHeaderAccepted(h)) return LProcessResultFailure;

    const int64_t width = int64_t(h.maxX) - h.minX + 1;
    const int64_t height = int64_t(h.maxY) - h.minY + 1;
    if (!LImageIsSizeAllowed(width, height)) return LProcessResultFailure;
    LImageBuffer& target = *record.target;
    LImageFormat format(B8G8R8, int32_t(width), int32_t(height), false);
    format.pixelsPerMetreX = int32_t(h.dpiX / 0.0254);
    format.pixelsPerMetreY = int32_t(h.dpiY / 0.0254);
    format.SetDefaultAlignment();
    target.AllocateNewBuffer(format);
    if (!target.IsValid()) return LProcessResultFailure;
    uint8_t* const data = target.GetData();
    const uint64_t rowBytes = target.rowBytes;

    job.SetProgress(0.0);
    if (job.IsToStop()) return LProcessResultStopped;

    // Each row's planes are decoded into one line, then spread over the row. A run may go on
    // into the next line; a file that ends early is refused rather than filled with repeated bytes.
    LPCXByteSource<T> source(*record.stream);
    const uint64_t lineBytes = uint64_t(h.bytesPerLine) * h.planes;
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    std::vector<uint8_t> wide(h.bits == 8 && h.planes == 3 ? size_t(width) * 4 : 0);
    unsigned runLeft = 0;
    uint8_t runValue = 0;
    double reported = 0.0;
    for (int64_t row = 0; row < height; ++row) {
        uint8_t* const pixels = data + uint64_t(row) * rowBytes;
        LPCXAhead ahead{pixels, pixels + 3 * uint64_t(width)};
        for (uint64_t filled = 0; filled < lineBytes;) {
            if (runLeft) {
                const uint64_t n = runLeft < lineBytes - filled ? runLeft : lineBytes - filled;
                memset(line.data() + filled, runValue, size_t(n));
                filled += n;
                runLeft -= unsigned(n);
                continue;
            }
            size_t available = 0;
            const uint8_t* in = source.Peek(available);
            if (!in) return LProcessResultFailure;
            uint8_t* out = line.data() + filled;
            uint8_t* const end = line.data() + lineBytes;
            size_t k = 0;
            if (h.encoding == 0) {
                k = size_t(end - out) < available ? size_t(end - out) : available;
                memcpy(out, in, k);
                out += k;
            }
            if (h.encoding != 0) k = LPCXDecodeFar(in, available, k, out, end, ahead);
            // What the buffer holds, up to a run header that is its last byte.
            while (h.encoding != 0 && out < end && k < available) {
                // Eight bytes at a time: those before the first of 0xC0 or above stand for themselves.
                uint64_t word;
                if (k + 8 <= available && end - out >= 8) {
                    memcpy(&word, in + k, 8);
                    const uint64_t high = word & word << 1 & 0x8080808080808080ull;
                    const int plain = high ? __builtin_ctzll(high) / 8 : 8;
                    memcpy(out, &word, 8);
                    out += plain;
                    k += size_t(plain);
                    if (plain == 8) continue;
                }
                const uint8_t v = in[k];
                if (v < 0xC0) {
                    *out++ = v;
                    ++k;
                    continue;
                }
                if (k + 1 == available) break;
                const unsigned n = v & 0x3F;
                const uint8_t value = in[k + 1];
                k += 2;
                const size_t room = size_t(end - out);
                if (n <= 8 && room >= 8) {
                    word = 0x0101010101010101ull * value;
                    memcpy(out, &word, 8);
                    out += n;
                } else if (n <= room) {
                    memset(out, value, n);
                    out += n;
                } else {
                    // The run goes on into the next line.
                    memset(out, value, room);
                    out = end;
                    runLeft = n - unsigned(room);
                    runValue = value;
                }
            }
            source.Advance(k);
            filled = uint64_t(out - line.data());
            if (filled < lineBytes && !runLeft && k + 1 == available && h.encoding != 0 && in[k] >= 0xC0) {
                // A run header at the end of the buffer: its value comes with the next fill.
                uint8_t header;
                if (!source.Get(header) || !source.Get(runValue)) return LProcessResultFailure;
                runLeft = header & 0x3F;
            }
        }
        if (h.bits == 8 && h.planes == 3) {
            const uint8_t *r = line.data(), *g = r + h.bytesPerLine, *b = g + h.bytesPerLine;
            LCodecInterleaveRow(r, g, b, nullptr, uint32_t(width), pixels, wide.data());
        } else if (h.bits == 8) {
            const uint8_t* in = line.data();
            for (int64_t x = 0; x < width; ++x) pixels[3 * x + 2] = in[x];
        } else {
            for (int64_t x = 0; x < width; ++x)
                memset(pixels + x * 3, (line[size_t(x / 8)] >> (7 - x % 8) & 1) ? 255 : 0, 3);
        }
        const double fraction = double(row + 1) / double(height);
        if (fraction - reported >= 0.01) {
            if (job.IsToStop()) return LProcessResultStopped;
            reported = fraction;
            job.SetProgress(fraction);
        }
    }
    if (runLeft) return LProcessResultFailure;  // the run crosses the end of the last row

    if (h.bits == 8 && h.planes == 1) {
        uint8_t marker;
        if (!source.Get(marker) || marker != kLPCXPaletteMarker) return LProcessResultFailure;
        uint8_t palette[768];
        if (!source.Read(palette, sizeof palette)) return LProcessResultFailure;
        for (LImageScanlineIterator rows(target); rows.IsValid(); rows.Next()) {
            uint8_t* p = rows.GetRow();
            for (int64_t x = 0; x < width; ++x, p += 3) {
                const uint8_t* entry = palette + p[2] * 3;
                p[0] = entry[2];
                p[1] = entry[1];
                p[2] = entry[0];
            }
        }
    }
    record.bitsPerPixel = int32_t(h.bits) * h.planes;
    return LProcessResultSuccess;
}

// --- Run-length encoder ---

// A byte that stands for itself, or as a run of one when it is 0xC0 or above.
static inline uint8_t* LPCXPutLone(uint8_t* o, uint8_t v)
{
    *o = 0xC1;
    o += v >= 0xC0;
    *o = v;
    return o + 1;
}

// The run at p, of at most 63 of the left bytes, into o; its length.
static inline uint64_t LPCXPutRun(const uint8_t* p, uint64_t left, uint8_t*& o)
{
    const uint64_t run = uint64_t(LCodecRunLength(p, left < 63 ? int(left) : 63));
    if (run == 1) {
        o = LPCXPutLone(o, p[0]);
    } else {
        *o++ = uint8_t(0xC0 | run);
        *o++ = p[0];
    }
    return run;
}

// Runs of one for the bytes of the word at p (nine bytes readable) before the first that
// equals the next, the word copied whole when it holds no such pair and no byte of 0xC0 or
// above; how many bytes that covered, 8 when there was no pair.
static inline int LPCXPutLoneWord(const uint8_t* p, uint8_t*& o)
{
    uint64_t a, b;
    memcpy(&a, p, 8);
    memcpy(&b, p + 1, 8);
    const uint64_t same = a ^ b;
    const uint64_t pairs = (same - 0x0101010101010101ull) & ~same & 0x8080808080808080ull;
    const int lone = pairs ? __builtin_ctzll(pairs) / 8 : 8;
    if (lone == 8 && !(a & a << 1 & 0x8080808080808080ull)) {
        memcpy(o, &a, 8);
        o += 8;
        return 8;
    }
    for (int i = 0; i < lone; ++i) o = LPCXPutLone(o, p[i]);
    return lone;
}

// Sixteen values a step while no three equal ones meet: a pair becomes 0xC2 and its value, a
// lone byte of 0xC0 or above gains a 0xC1 before it, two shuffles from a table. In a step where
// three equal values meet, the values before them (no pair among them reaches the three) go the
// same way, then the run there, and the next step starts after it. Stops at a run's start, at
// most 18 values from the end; where it stopped, with out after the bytes written.
__attribute__((target("ssse3,popcnt"))) static uint64_t LPCXEncodeShuffled(const uint8_t* p, uint64_t n, uint8_t*& out)
{
    const __m128i lone = _mm_set1_epi8(char(0xC1)), pair = _mm_set1_epi8(char(0xC2));
    uint8_t* o = out;  // kept apart from out, which the stores might alias
    uint64_t x = 0;
    unsigned carry = 0;  // whether p[x] is the second of a pair whose header is written
    while (x + 18 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x + 1));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x + 2));
        const __m128i same = _mm_cmpeq_epi8(a, b);
        const unsigned three = unsigned(_mm_movemask_epi8(_mm_and_si128(same, _mm_cmpeq_epi8(b, c))));
        // The values taken by the shuffles: all 16, or those before the first three equal ones.
        const unsigned taken = three ? unsigned(__builtin_ctz(three)) : 16;
        const unsigned next = unsigned(_mm_movemask_epi8(same));
        const unsigned high = unsigned(_mm_movemask_epi8(a) & _mm_movemask_epi8(_mm_add_epi8(a, a)));
        const unsigned spread = high & ~(next | next << 1 | carry) & ((1u << taken) - 1);
        const __m128i v = _mm_or_si128(_mm_andnot_si128(same, a), _mm_and_si128(same, pair));
        const __m128i* order = reinterpret_cast<const __m128i*>(kLPCXSpreads.order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                         _mm_shuffle_epi8(_mm_unpacklo_epi64(v, lone), _mm_load_si128(order + (spread & 0xFF))));
        if (!three) {
            o += 8 + __builtin_popcount(spread & 0xFF);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                             _mm_shuffle_epi8(_mm_unpackhi_epi64(v, lone), _mm_load_si128(order + (spread >> 8))));
            o += 8 + __builtin_popcount(spread >> 8);
            carry = next >> 15;
            x += 16;
            continue;
        }
        const unsigned low = taken < 8 ? taken : 8;
        o += low + unsigned(__builtin_popcount(spread & 0xFF));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                         _mm_shuffle_epi8(_mm_unpackhi_epi64(v, lone), _mm_load_si128(order + (spread >> 8))));
        o += taken - low + unsigned(__builtin_popcount(spread >> 8));
        // A step that starts with a pair's second value cannot start with three equal ones.
        x += taken;
        x += LPCXPutRun(p + x, n - x, o);
        carry = 0;
    }
    if (carry) *o++ = p[x++];
    out = o;
    return x;
}

// The run at p of at most 63 of the left values, as LPCXPutRun writes it, two compares of 32
// when 64 values are there to read; its length.
__attribute__((target("avx2"), always_inline)) static inline uint64_t LPCXPutRunWide(const uint8_t* p, uint64_t left,
                                                                                   uint8_t*& o)
{
    if (left < 64) return LPCXPutRun(p, left, o);
    const __m256i v = _mm256_set1_epi8(char(p[0]));
    const __m256i* const words = reinterpret_cast<const __m256i*>(p);
    const uint64_t same = uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(words), v)))) |
                          uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(words + 1), v))))
                              << 32;
    const uint64_t run = ~same ? uint64_t(__builtin_ctzll(~same)) : 64;
    if (run < 2) return LPCXPutRun(p, left, o);
    const uint64_t taken = run < 63 ? run : 63;
    *o++ = uint8_t(0xC0 | taken);
    *o++ = p[0];
    return taken;
}

// The same steps as LPCXEncodeShuffled over thirty-two values, and the runs that follow one
// another, as in a line of one value, without a step between them. Stops at a run's start, at
// most 66 values from the end.
__attribute__((target("avx2,popcnt"))) static uint64_t LPCXEncodeShuffledWide(const uint8_t* p, uint64_t n,
                                                                               uint8_t*& out)
{
    const __m128i lone = _mm_set1_epi8(char(0xC1));
    const __m256i pair = _mm256_set1_epi8(char(0xC2));
    const __m128i* order = reinterpret_cast<const __m128i*>(kLPCXSpreads.order);
    uint8_t* o = out;  // kept apart from out, which the stores might alias
    uint64_t x = 0;
    unsigned carry = 0;  // whether p[x] is the second of a pair whose header is written
    while (x + 66 <= n) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x + 1));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x + 2));
        const __m256i same = _mm256_cmpeq_epi8(a, b);
        const uint32_t three = uint32_t(_mm256_movemask_epi8(_mm256_and_si256(same, _mm256_cmpeq_epi8(b, c))));
        const unsigned taken = three ? unsigned(__builtin_ctz(three)) : 32;
        const uint32_t next = uint32_t(_mm256_movemask_epi8(same));
        const uint32_t high = uint32_t(_mm256_movemask_epi8(a) & _mm256_movemask_epi8(_mm256_add_epi8(a, a)));
        const uint32_t before = three ? (1u << taken) - 1 : ~0u;
        const uint32_t spread = high & ~(next | next << 1 | carry) & before;
        const __m256i v = _mm256_blendv_epi8(a, pair, same);
        if (!(spread | three)) {
            // No byte gains a header: one store.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
            o += 32;
            carry = next >> 31;
            x += 32;
            continue;
        }
        const __m128i low = _mm256_castsi256_si128(v), top = _mm256_extracti128_si256(v, 1);
        const __m128i quarters[4] = {_mm_unpacklo_epi64(low, lone), _mm_unpackhi_epi64(low, lone),
                                     _mm_unpacklo_epi64(top, lone), _mm_unpackhi_epi64(top, lone)};
        for (unsigned q = 0; q < 4; ++q) {
            const uint32_t marks = spread >> 8 * q & 0xFF;
            const __m128i spreadValues = _mm_shuffle_epi8(quarters[q], _mm_load_si128(order + marks));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), spreadValues);
            const unsigned values = taken > 8 * q ? (taken - 8 * q < 8 ? taken - 8 * q : 8) : 0;
            o += values + unsigned(__builtin_popcount(marks));
        }
        if (!three) {
            carry = next >> 31;
            x += 32;
            continue;
        }
        x += taken;
        do
            x += LPCXPutRunWide(p + x, n - x, o);
        while (x + 66 <= n && p[x] == p[x + 1] && p[x] == p[x + 2]);
        carry = 0;
    }
    if (carry) *o++ = p[x++];
    out = o;
    return x;
}

// The values as runs into out (room for 2 × n bytes); the bytes written.
static uint64_t LPCXEncodeLine(const uint8_t* p, uint64_t n, uint8_t* out)
{
    const int step = LPCXWidestStep();
    uint8_t* o = out;
    uint64_t x = step >= 2 ? LPCXEncodeShuffledWide(p, n, o) : step >= 1 ? LPCXEncodeShuffled(p, n, o) : 0;
    // While a run of the longest length fits: runs of one up to the first pair, then the run
    // there, with no return to the scan below.
    while (x + 72 <= n) {
        const int lone = LPCXPutLoneWord(p + x, o);
        x += uint64_t(lone);
        if (lone == 8) continue;
        const uint8_t v = p[x];
        const int run = p[x + 2] != v ? 2 : LCodecRunLength(p + x, 63);
        *o++ = uint8_t(0xC0 | run);
        *o++ = v;
        x += uint64_t(run);
    }
    while (x < n) {
        // Eight at a time: the bytes before the first that equals the next are runs of one.
        while (x + 9 <= n) {
            const int lone = LPCXPutLoneWord(p + x, o);
            x += uint64_t(lone);
            if (lone < 8) break;
        }
        if (x >= n) break;
        x += LPCXPutRun(p + x, n - x, o);
    }
    return uint64_t(o - out);
}

void LPCXRLEEncoder::Init(unsigned long capacity)
{
    buffer.assign(capacity, 0);
    length = count = 0;
    values.clear();
}

unsigned char* LPCXRLEEncoder::Room(uint64_t n)
{
    if (buffer.size() < length + n) buffer.resize(size_t(length + n));
    return buffer.data() + length;
}

void LPCXRLEEncoder::AppendValue(unsigned char value) { values.push_back(value); }

void LPCXRLEEncoder::EncodeRun()
{
    if (values.empty()) return;
    length += LPCXEncodeLine(values.data(), values.size(), Room(2 * values.size()));
    count += values.size();
    values.clear();
}

void LPCXRLEEncoder::AppendLine(const unsigned char* line, uint64_t n)
{
    EncodeRun();
    length += LPCXEncodeLine(line, n, Room(2 * n + 1));
    count += n;
    if (count & 1) buffer[size_t(length++)] = 0;
    count = 0;
}

template <class T>
LProcessResult LPCXRLEEncoder::WriteRow(LProcessInterface& job, T& stream)
{
    EncodeRun();
    if (count & 1) *Room(1) = 0, ++length;
    count = 0;
    const uint64_t n = length;
    length = 0;
    return LPCXWrite(job, stream, buffer.data(), n);
}

// --- Save job ---

// Resolutions beyond the 16-bit field are clamped.
static uint16_t LPCXDotsPerInch(int32_t pixelsPerMetre)
{
    const double dpi = pixelsPerMetre * 0.0254;
    return dpi <= 0 ? 0 : dpi >= 65535 ? 65535 : uint16_t(dpi);
}

template <class T>
LProcessResult LProcessPCXSave<T>::HeaderSave(LProcessInterface& job, const LCODEC_PCX_Header& h)
{
    uint8_t b[128] = {};
    b[0] = 10;
    b[1] = 5;
    b[2] = h.encoding;
    b[3] = h.bits;
    LPCXPutU16(b + 4, h.minX);
    LPCXPutU16(b + 6, h.minY);
    LPCXPutU16(b + 8, h.maxX);
    LPCXPutU16(b + 10, h.maxY);
    LPCXPutU16(b + 12, h.dpiX);
    LPCXPutU16(b + 14, h.dpiY);
    memcpy(b + 16, arPadding, 49);
    b[65] = h.planes;
    LPCXPutU16(b + 66, h.bytesPerLine);
    LPCXPutU16(b + 68, 1);
    memcpy(b + 70, arPadding, 58);
    return LPCXWrite(job, *stream, b, sizeof b);
}

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPCXSave<T>& record)
{
    job.SetStatusF(0, "Encoding %s image", "PCX");
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    const LImageBuffer& source = *record.source;
    const int64_t width = source.widthPixels;
    const int64_t height = source.heightPixels;
    // Bounds and the even line length are 16-bit fields.
    if (width > 65534 || height > 65536) return LProcessResultFailure;

    LCODEC_PCX_Header h;
    h.bits = 8;
    h.encoding = 1;
    h.maxX = uint16_t(width - 1);
    h.maxY = uint16_t(height - 1);
    h.dpiX = LPCXDotsPerInch(source.pixelsPerMetreX);
    h.dpiY = LPCXDotsPerInch(source.pixelsPerMetreY);
    h.planes = 3;
    h.bytesPerLine = uint16_t(width + width % 2);
    if (record.HeaderSave(job, h) != LProcessResultSuccess) return LProcessResultFailure;

    // The encoded size is not known; room for the raw planes is a close guess for most pictures,
    // and the worst case of one row more for a row encoded in place.
    const uint64_t rowRoom = 3 * (2 * uint64_t(width) + 1);
    (void)record.stream->Reserve(3 * uint64_t(h.bytesPerLine) * uint64_t(height) + rowRoom);
    // Each row split into its red, green and blue lines, encoded and written at once.
    LPCXRLEEncoder encoder;
    encoder.Init(3 * (2ul * h.bytesPerLine + 1));
    std::vector<uint8_t> lines(size_t(3 * width));
    uint8_t* const red = lines.data();
    uint8_t* const green = red + width;
    uint8_t* const blue = green + width;
    uint8_t* const planes[4] = {red, green, blue, nullptr};
    // Rows of 8-bit channels are split in place.
    const bool byteRows = LCodecIsByteFormat(source.pixelFormat);
    std::vector<uint8_t> wide(byteRows ? size_t(width) * 4 : 0);
    LImageConstIterator in(source, LImageScanOrder0);
    for (int64_t y = 0; y < height; ++y) {
        if (byteRows) LCodecSplitRow(source.pixelFormat, LCodecPictureRow(source, y), uint64_t(width), planes, wide.data());
        for (int64_t x = 0; x < width && !byteRows; ++x, in.Next()) {
            const LPixelColour c = in.Read();
            red[x] = c.GetRed();
            green[x] = c.GetGreen();
            blue[x] = c.GetBlue();
        }
        if constexpr (std::is_same_v<T, LOutputStreamByteArray>) {
            // Into memory the lines are encoded where they go, each padded to an even length.
            uint8_t* const o = record.stream->Room(rowRoom);
            if (!o) return LProcessResultFailure;
            uint64_t n = 0;
            for (int k = 0; k < 3; ++k) {
                n += LPCXEncodeLine(red + k * width, uint64_t(width), o + n);
                if (width & 1) o[n++] = 0;
            }
            record.stream->Advance(n);
        } else {
            for (int k = 0; k < 3; ++k) encoder.AppendLine(red + k * width, uint64_t(width));
            const LProcessResult r = encoder.WriteRow(job, *record.stream);
            if (r != LProcessResultSuccess) return r;
        }
        job.SetProgress(double(y + 1) / double(height));
        if (job.IsToStop()) return LProcessResultStopped;
    }
    return LProcessResultSuccess;
}

template struct LProcessPCXLoad<LInputStreamBuffer>;
template struct LProcessPCXLoad<LInputStreamFile>;
template struct LProcessPCXSave<LOutputStreamByteArray>;
template struct LProcessPCXSave<LOutputStreamFile>;
template LProcessResult LPCXRLEEncoder::WriteRow(LProcessInterface&, LOutputStreamByteArray&);
template LProcessResult LPCXRLEEncoder::WriteRow(LProcessInterface&, LOutputStreamFile&);
template LProcessResult Process(LProcessInterface&, LProcessPCXLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessPCXLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessPCXSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessPCXSave<LOutputStreamFile>&);

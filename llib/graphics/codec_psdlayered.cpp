#include <immintrin.h>

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "llib/gen/charsets.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_psd.h"
#include "llib/graphics/codec_rows.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"

// --- Constants and helpers ---

// Fixed bytes of one layer record and its four compression words, without name and channels.
static constexpr uint64_t kLPSDLayerFixedBytes = 111;
// Extra data of a layer without its name parts: mask and blending-range lengths, the name's
// length byte, the "luni" block's fixed part and the "lclr" block.
static constexpr uint32_t kLPSDExtraFixedBytes = 45;

static inline void LPSDPutU16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
static inline void LPSDPutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Our reader's limits: no side beyond kLPSDMaxSide and no more pixels than any image may have.
static bool LPSDImageWritable(const LImageBuffer& image)
{
    return image.IsValid() && uint32_t(image.widthPixels) <= kLPSDMaxSide &&
           uint32_t(image.heightPixels) <= kLPSDMaxSide && LImageIsSizeAllowed(image.widthPixels, image.heightPixels);
}

// The name as stored: its bytes (the length byte holds them modulo 256) and UTF-16 units.
struct LPSDNameParts {
    uint32_t bytes = 0;
    uint32_t padding = 0;
    uint32_t units = 0;
    unsigned short utf16[260] = {};
};

static void LPSDSplitName(const char* name, LPSDNameParts& parts)
{
    parts.bytes = uint32_t(strlen(name)) % 256;
    parts.padding = (3 - parts.bytes % 4 + 4) % 4;
    (void)LCopyUnicodeFromUTF8(parts.utf16, name, 260);
    parts.units = 0;
    while (parts.units < 259 && parts.utf16[parts.units]) ++parts.units;
}

static uint64_t LPSDLayerBytes(const LReservedPSDLayer& layer)
{
    LPSDNameParts parts;
    LPSDSplitName(layer.name, parts);
    uint64_t n = kLPSDLayerFixedBytes + parts.bytes + parts.padding + 2ull * parts.units;
    for (int32_t count : layer.byteCounts) n += uint64_t(count);
    return n;
}

// --- Planes ---

// Whether the writer takes the format's pixels.
static bool LPSDFormatWritable(pixelformat_t format)
{
    switch (format) {
    case B8G8R8A8: case B8G8R8: case B5G6R5: case B5G5R5A1: case R8G8B8A8: case R8G8B8: return true;
    default: return false;
    }
}

// The picture's rows from the top, one after another, as red, green, blue and alpha planes;
// formats without alpha give an opaque plane.
class LPSDRowPlanes {
public:
    explicit LPSDRowPlanes(const LImageBuffer& image_)
        : image(image_), width(uint64_t(image_.widthPixels)), rows(size_t(width) * 4), wide(size_t(width) * 4),
          in(image_, LImageScanOrder0)
    {
    }
    // Row y, the next one, into into[0..3].
    void Split(int64_t y, uint8_t* const into[4])
    {
        if (LCodecIsByteFormat(image.pixelFormat)) {
            // Whole rows: the byte of each channel within a pixel.
            LCodecSplitRow(image.pixelFormat, LCodecPictureRow(image, y), width, into, wide.data());
            return;
        }
        const bool opaque = !LPixelFormatHasAlpha(image.pixelFormat);
        for (uint64_t x = 0; x < width && in.IsValid(); ++x, in.Next()) {
            const LPixelColour c = in.Read();
            into[0][x] = c.GetRed();
            into[1][x] = c.GetGreen();
            into[2][x] = c.GetBlue();
            into[3][x] = opaque ? 255 : c.GetAlpha();
        }
    }
    // Row y, the next one, into the planes held here.
    void Split(int64_t y)
    {
        uint8_t* const into[4] = {rows.data(), rows.data() + width, rows.data() + 2 * width, rows.data() + 3 * width};
        Split(y, into);
    }
    const uint8_t* Plane(int k) const { return rows.data() + uint64_t(k) * width; }
    uint8_t* Row(int k) { return rows.data() + uint64_t(k) * width; }

private:
    const LImageBuffer& image;  // not owned
    uint64_t width;
    std::vector<uint8_t> rows, wide;
    LImageConstIterator in;
};

// Splits the image into its four planes, one after the other in planes (4 × width × height
// bytes). False for a format the writer does not take.
static bool LPSDSplitPlanes(const LImageBuffer& image, uint8_t* planes)
{
    if (!LPSDFormatWritable(image.pixelFormat)) return false;
    const uint64_t width = uint64_t(image.widthPixels);
    const uint64_t plane = width * uint64_t(image.heightPixels);
    LPSDRowPlanes rows(image);
    for (int64_t y = 0; y < image.heightPixels; ++y) {
        const uint64_t o = uint64_t(y) * width;
        uint8_t* const into[4] = {planes + o, planes + plane + o, planes + 2 * plane + o, planes + 3 * plane + o};
        rows.Split(y, into);
    }
    return true;
}

// --- Channel compression ---

// The most bytes one row of width bytes can take as PackBits: a header for every 128.
static uint64_t LPSDPackedRowBound(uint64_t width) { return width + (width + 127) / 128; }

// --- Step width ---

static int nLPSDStepLimit = 2;

void LPSDLimitStep(int widest) { nLPSDStepLimit = widest; }

int LPSDWidestStep()
{
    static const int processor = __builtin_cpu_supports("avx2") ? 2 : 1;
    return processor < nLPSDStepLimit ? processor : nLPSDStepLimit;
}

// The pairs of sixty-four places a word, thirty-two a compare, while both bytes of each lie in
// the row; where it stopped.
__attribute__((target("avx2"))) static int LPSDMarkWide(const unsigned char* p, int width, uint64_t* pairs)
{
    int i = 0;
    for (; i + 65 <= width; i += 64) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 33));
        pairs[i >> 6] = uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a0, b0)))) |
                        uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a1, b1)))) << 32;
    }
    return i;
}

// A literal's bytes, sixteen a step, the last step ending at n (overlapping the one before).
static inline void LPSDCopyLiteral(unsigned char* out, const unsigned char* in, int n)
{
    if (n < 16) {
        memcpy(out, in, size_t(n));
        return;
    }
    for (int i = 0; i + 16 < n; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 16),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 16)));
}

// Which places of a row start two equal bytes, a bit each (bit i of word i / 64), for the packer
// to find its packets' ends by bit scans; three equal bytes start where two pairs follow.
class LPSDRowPacker {
public:
    // One row as PackBits into out (room for LPSDPackedRowBound(width) bytes); the bytes written.
    uint32_t Pack(const unsigned char* p, int width, unsigned char* out);

private:
    void Mark(const unsigned char* p, int width);
    // Bit i: p[i] == p[i + 1] == p[i + 2].
    uint64_t Triples(int w) const { return pairs[size_t(w)] & (pairs[size_t(w)] >> 1 | pairs[size_t(w) + 1] << 63); }
    // The first place in [from, to) that ends a repeat (its pair bit clear), or to.
    int FindRepeatEnd(int from, int to) const
    {
        int w = from >> 6;
        uint64_t word = ~pairs[size_t(w)] & (~0ull << (from & 63));
        while (!word) {
            if (++w << 6 >= to) return to;
            word = ~pairs[size_t(w)];
        }
        const int at = (w << 6) + __builtin_ctzll(word);
        return at < to ? at : to;
    }
    // The first place in [from, to) that starts three equal bytes, or to.
    int FindTriple(int from, int to) const
    {
        int w = from >> 6;
        uint64_t word = Triples(w) & (~0ull << (from & 63));
        while (!word) {
            if (++w << 6 >= to) return to;
            word = Triples(w);
        }
        const int at = (w << 6) + __builtin_ctzll(word);
        return at < to ? at : to;
    }

    std::vector<uint64_t> pairs;  // p[i] == p[i + 1]
};

void LPSDRowPacker::Mark(const unsigned char* p, int width)
{
    const size_t words = size_t(width) / 64 + 2;
    if (pairs.size() < words) pairs.resize(words);
    int i = LPSDWidestStep() >= 2 ? LPSDMarkWide(p, width, pairs.data()) : 0;
    // Sixty-four places a word while both bytes of each lie in the row.
    for (; i + 65 <= width; i += 64) {
        uint64_t pair = 0;
        for (int q = 0; q < 4; ++q) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * q));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * q + 1));
            pair |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)))) << 16 * q;
        }
        pairs[size_t(i >> 6)] = pair;
    }
    // The rest bit by bit, and the words past the row clear.
    memset(pairs.data() + (i >> 6), 0, (words - size_t(i >> 6)) * 8);
    for (; i + 1 < width; ++i) pairs[size_t(i >> 6)] |= uint64_t(p[i] == p[i + 1]) << (i & 63);
}

uint32_t LPSDRowPacker::Pack(const unsigned char* p, int width, unsigned char* out)
{
    Mark(p, width);
    unsigned char* const start = out;
    int x = 0;
    while (x < width) {
        const int limit = width - x < 128 ? width : x + 128;
        if (pairs[size_t(x >> 6)] >> (x & 63) & 1) {
            // A repeat of the equal bytes from x: up to the first place unlike its next.
            const int run = FindRepeatEnd(x, limit - 1) + 1 - x;
            *out++ = uint8_t(1 - run);
            *out++ = p[x];
            x += run;
            continue;
        }
        // A literal ends where three equal bytes begin, at the row end or at 128 bytes.
        const int length = FindTriple(x + 1, limit) - x;
        *out++ = uint8_t(length - 1);
        LPSDCopyLiteral(out, p + x, length);
        out += length;
        x += length;
    }
    return uint32_t(out - start);
}

// A row equal to the row above packs as it did: the above row's count packets (still where they
// were written) copied to out, their count; 0 where there is no row above or the rows differ.
static uint32_t LPSDPackAsAbove(const unsigned char* p, const unsigned char* above, uint64_t width,
                                const unsigned char* packets, uint32_t count, unsigned char* out)
{
    if (!above || memcmp(p, above, size_t(width)) != 0) return 0;
    memcpy(out, packets, count);
    return count;
}

template <class T>
LProcessResult LLayeredPSDSave<T>::CompressChannel(LProcessInterface& job, const unsigned char* source, int width,
                                                   int height, unsigned char* destination, int& byteCount)
{
    job.SetProgress(0);
    if (width < 5 || height < 1) return LProcessResultFailure;
    const int64_t raw = int64_t(width) * height;
    // The room left in destination, which holds the raw plane: the packed result must be smaller.
    int64_t budget = (int64_t(width) - 2) * height;
    const int64_t bound = int64_t(LPSDPackedRowBound(uint64_t(width)));
    std::vector<unsigned char> spare;
    LPSDRowPacker packer;
    uint32_t above = 0;  // the packets of the row above
    unsigned char* out = destination + 2 * int64_t(height);
    for (int row = 0; row < height; ++row) {
        const unsigned char* p = source + int64_t(row) * width;
        // A row that might not fit is packed aside first.
        if (budget < bound && spare.empty()) spare.resize(size_t(bound));
        unsigned char* into = budget < bound ? spare.data() : out;
        uint32_t rowCount = row ? LPSDPackAsAbove(p, p - width, uint64_t(width), out - above, above, into) : 0;
        if (!rowCount) rowCount = packer.Pack(p, width, into);
        above = rowCount;
        if (int64_t(rowCount) >= budget) return LProcessResultFailure;
        if (into != out) memcpy(out, into, rowCount);
        out += rowCount;
        budget -= rowCount;
        LPSDPutU16(destination + 2 * int64_t(row), rowCount);
        job.SetProgress(double(row) / height);
        if (job.IsToStop()) return LProcessResultStopped;
    }
    byteCount = int(raw - budget);
    job.SetProgress(1.0);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LLayeredPSDSave<T>::PopulateChannels(LProcessInterface& job, const LImageBuffer& image,
                                                    LArray<unsigned char>& planes, LArray<unsigned char>& packed,
                                                    int& red, int& green, int& blue, int& alpha)
{
    job.SetProgress(0);
    if (!LPSDImageWritable(image)) return LProcessResultFailure;
    const int width = image.widthPixels;
    const int height = image.heightPixels;
    const uint64_t plane = uint64_t(width) * uint64_t(height);
    if (!planes.SetArrayCapacityLarge(4 * plane) || !packed.SetArrayCapacityLarge(4 * plane))
        return LProcessResultFailure;
    if (!LPSDSplitPlanes(image, planes.data)) return LProcessResultFailure;
    job.SetProgress(0.2);
    int* const counts[4] = {&red, &green, &blue, &alpha};
    for (int k = 0; k < 4; ++k) {
        LProcessInterfaceSubProcess sub(job, 0.2 + 0.2 * k, 0.2);
        const LProcessResult r =
            CompressChannel(sub, planes.data + k * plane, width, height, packed.data + k * plane, *counts[k]);
        if (r == LProcessResultStopped) return r;
        if (r == LProcessResultFailure) {
            memcpy(packed.data + k * plane, planes.data + k * plane, size_t(plane));
            *counts[k] = int(plane);
        }
    }
    job.SetProgress(1.0);
    return LProcessResultSuccess;
}

// --- Writer ---

template <class T>
LProcessResult LLayeredPSDSave<T>::Write(const void* bytes, uint64_t n)
{
    LProcessInterfaceVoid quiet;
    return stream.Write(quiet, bytes, n) == LProcessResultSuccess ? LProcessResultSuccess : LProcessResultFailure;
}

template <class T>
uint64_t LLayeredPSDSave<T>::LayerInfoLength() const
{
    uint64_t n = 2;  // the layer count
    for (const LListablePtr<LReservedPSDLayer>* node = layers.head; node; node = node->next)
        n += LPSDLayerBytes(*node->ptr);
    return n;
}

template <class T>
LProcessResult LLayeredPSDSave<T>::ReserveFinalRender(LProcessInterface& job, const LImageBuffer& image)
{
    job.SetProgress(0);
    if (finalWidth >= 0 || headerWritten || !LPSDImageWritable(image)) return LProcessResultFailure;
    finalWidth = image.widthPixels;
    finalHeight = image.heightPixels;
    job.SetProgress(1.0);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LLayeredPSDSave<T>::ReserveLayer(LProcessInterface& job, const LImageBuffer& image, const char* name)
{
    job.SetProgress(0);
    if (headerWritten || !image.IsValid()) return LProcessResultFailure;
    LArray<unsigned char> planes, packed;
    LReservedPSDLayer* layer = new LReservedPSDLayer;
    LListablePtr<LReservedPSDLayer>* node = new LListablePtr<LReservedPSDLayer>(layer);
    LProcessResult r;
    {
        LProcessInterfaceSubProcess sub(job, 0.0, 0.9);
        r = PopulateChannels(sub, image, planes, packed, layer->byteCounts[0], layer->byteCounts[1],
                             layer->byteCounts[2], layer->byteCounts[3]);
    }
    if (r == LProcessResultSuccess && job.IsToStop()) r = LProcessResultStopped;
    if (r != LProcessResultSuccess) {
        delete node;
        return r;
    }
    layer->width = image.widthPixels;
    layer->height = image.heightPixels;
    AppendLayer(node, name);
    job.SetProgress(1.0);
    return LProcessResultSuccess;
}

template <class T>
void LLayeredPSDSave<T>::AppendLayer(LListablePtr<LReservedPSDLayer>* node, const char* name)
{
    const uint64_t count = layers.GetCount();
    char text[260];
    if (name)
        snprintf(text, sizeof text, "%s", name);
    else
        snprintf(text, sizeof text, "Layer %d", int(count));
    // Through UTF-16 and back, so that the stored text ends on a character boundary.
    unsigned short utf16[260];
    (void)LCopyUnicodeFromUTF8(utf16, text, 260);
    (void)LCopyUTF8FromUnicode(node->ptr->name, utf16, 260);
    LListablePtr<LReservedPSDLayer>** tail = &layers.head;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
}

template <class T>
LProcessResult LLayeredPSDSave<T>::HeaderSave(const LCODEC_PSD_Header& h)
{
    uint8_t b[26] = {};
    memcpy(b, h.signature, 4);
    LPSDPutU16(b + 4, h.version);
    LPSDPutU16(b + 12, h.channels);
    LPSDPutU32(b + 14, h.rows);
    LPSDPutU32(b + 18, h.columns);
    LPSDPutU16(b + 22, h.depth);
    LPSDPutU16(b + 24, uint32_t(h.mode));
    return Write(b, sizeof b);
}

template <class T>
LProcessResult LLayeredPSDSave<T>::WriteHeaderInfo(LProcessInterface& job)
{
    job.SetProgress(0);
    job.SetStatusF(0, "Encoding %s image", "PSD");
    if (finalWidth < 0 || !layers.head) return LProcessResultFailure;
    const uint64_t count = layers.GetCount();
    // Readers expect the layer info padded to an even length.
    uint64_t info = LayerInfoLength();
    info += info & 1;
    if (count > 0x7FFF || info + 4 > 0xFFFFFFFFull) return LProcessResultFailure;

    LCODEC_PSD_Header h;
    h.channels = 4;
    h.rows = uint32_t(finalHeight);
    h.columns = uint32_t(finalWidth);
    h.depth = 8;
    h.mode = 3;
    // Room for everything at once: the layers' sizes are known, the render is at most raw.
    (void)stream.Reserve(26 + 8 + 4 + info + 2 + 4 * uint64_t(finalWidth) * uint64_t(finalHeight));
    if (HeaderSave(h) != LProcessResultSuccess) return LProcessResultFailure;
    uint8_t b[18];
    LPSDPutU32(b, 0);  // colour mode data
    LPSDPutU32(b + 4, 0);  // image resources
    LPSDPutU32(b + 8, uint32_t(info + 4));
    LPSDPutU32(b + 12, uint32_t(info));
    LPSDPutU16(b + 16, uint32_t(count));
    if (Write(b, sizeof b) != LProcessResultSuccess) return LProcessResultFailure;

    for (const LListablePtr<LReservedPSDLayer>* node = layers.head; node; node = node->next) {
        const LReservedPSDLayer& layer = *node->ptr;
        LPSDNameParts parts;
        LPSDSplitName(layer.name, parts);
        uint8_t r[67] = {};
        LPSDPutU32(r + 8, uint32_t(layer.height));
        LPSDPutU32(r + 12, uint32_t(layer.width));
        LPSDPutU16(r + 16, 4);
        static const int16_t kIds[4] = {0, 1, 2, -1};
        for (int k = 0; k < 4; ++k) {
            LPSDPutU16(r + 18 + 6 * k, uint16_t(kIds[k]));
            LPSDPutU32(r + 20 + 6 * k, uint32_t(layer.byteCounts[k]) + 2);
        }
        memcpy(r + 42, "8BIMnorm", 8);
        r[50] = 255;  // opacity; clipping, flags and filler stay 0
        LPSDPutU32(r + 54, kLPSDExtraFixedBytes + parts.bytes + parts.padding + 2 * parts.units);
        // Mask data and blending ranges: empty.
        r[66] = uint8_t(parts.bytes);
        if (Write(r, sizeof r) != LProcessResultSuccess) return LProcessResultFailure;
        static const uint8_t kZero[4] = {};
        if (Write(layer.name, parts.bytes) != LProcessResultSuccess ||
            Write(kZero, parts.padding) != LProcessResultSuccess)
            return LProcessResultFailure;
        uint8_t luni[16];
        memcpy(luni, "8BIMluni", 8);
        LPSDPutU32(luni + 8, 4 + 2 * parts.units);
        LPSDPutU32(luni + 12, parts.units);
        if (Write(luni, sizeof luni) != LProcessResultSuccess) return LProcessResultFailure;
        for (uint32_t i = 0; i < parts.units; ++i) {
            uint8_t unit[2];
            LPSDPutU16(unit, parts.utf16[i]);
            if (Write(unit, 2) != LProcessResultSuccess) return LProcessResultFailure;
        }
        uint8_t lclr[20] = {};
        memcpy(lclr, "8BIMlclr", 8);
        LPSDPutU32(lclr + 8, 8);
        if (Write(lclr, sizeof lclr) != LProcessResultSuccess) return LProcessResultFailure;
    }
    job.SetProgress(1.0);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LLayeredPSDSave<T>::WriteLayer(LProcessInterface& job, const LImageBuffer& image)
{
    job.SetProgress(0);
    const uint64_t reserved = layers.GetCount();
    if (reserved == 0 || uint64_t(layersWritten) >= reserved || !image.IsValid()) return LProcessResultFailure;
    if (!headerWritten) {
        LProcessInterfaceSubProcess sub(job, 0.0, 0.1);
        if (WriteHeaderInfo(sub) != LProcessResultSuccess) return LProcessResultFailure;
        if (job.IsToStop()) return LProcessResultStopped;
        headerWritten = true;
    }
    const LListablePtr<LReservedPSDLayer>* node = layers.head;
    for (int32_t i = 0; i < layersWritten; ++i) node = node->next;
    const LReservedPSDLayer& layer = *node->ptr;

    LArray<unsigned char> planes, packed;
    int counts[4] = {};
    {
        LProcessInterfaceSubProcess sub(job, 0.1, 0.8);
        const LProcessResult r =
            PopulateChannels(sub, image, planes, packed, counts[0], counts[1], counts[2], counts[3]);
        if (r != LProcessResultSuccess) return r;
    }
    if (job.IsToStop()) return LProcessResultStopped;
    if (image.widthPixels != layer.width || image.heightPixels != layer.height ||
        memcmp(counts, layer.byteCounts, sizeof counts) != 0)
        return LProcessResultFailure;
    const uint64_t plane = uint64_t(layer.width) * uint64_t(layer.height);
    for (int k = 0; k < 4; ++k) {
        uint8_t compression[2];
        LPSDPutU16(compression, uint64_t(counts[k]) < plane ? 1 : 0);
        if (Write(compression, 2) != LProcessResultSuccess ||
            Write(packed.data + k * plane, uint64_t(counts[k])) != LProcessResultSuccess)
            return LProcessResultFailure;
    }
    ++layersWritten;
    if (uint64_t(layersWritten) == reserved && (LayerInfoLength() & 1)) {
        static const uint8_t kPad = 0;
        if (Write(&kPad, 1) != LProcessResultSuccess) return LProcessResultFailure;
    }
    job.SetProgress(1.0);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LLayeredPSDSave<T>::WriteFinalRender(LProcessInterface& job, const LImageBuffer& image)
{
    job.SetProgress(0);
    if (finalRenderWritten || !headerWritten || uint64_t(layersWritten) != layers.GetCount() || !image.IsValid() ||
        image.widthPixels != finalWidth || image.heightPixels != finalHeight)
        return LProcessResultFailure;
    // The render is compressed as one plane, so its channels are split without being compressed one by one.
    LArray<unsigned char> planes, packed;
    const uint64_t all = 4 * uint64_t(finalWidth) * uint64_t(finalHeight);
    if (!LPSDImageWritable(image) || !planes.SetArrayCapacityLarge(all) || !packed.SetArrayCapacityLarge(all) ||
        !LPSDSplitPlanes(image, planes.data))
        return LProcessResultFailure;
    job.SetProgress(0.4);
    if (job.IsToStop()) return LProcessResultStopped;
    int byteCount = int(all);
    LProcessResult r;
    {
        LProcessInterfaceSubProcess sub(job, 0.4, 0.6);
        r = CompressChannel(sub, planes.data, finalWidth, 4 * finalHeight, packed.data, byteCount);
    }
    if (r == LProcessResultStopped) return r;
    uint8_t compression[2];
    LPSDPutU16(compression, r == LProcessResultSuccess ? 1 : 0);
    if (Write(compression, 2) != LProcessResultSuccess) return LProcessResultFailure;
    if (r == LProcessResultSuccess) {
        if (Write(packed.data, uint64_t(byteCount)) != LProcessResultSuccess) return LProcessResultFailure;
    } else if (Write(planes.data, all) != LProcessResultSuccess) {
        return LProcessResultFailure;
    }
    finalRenderWritten = true;
    job.SetProgress(1.0);
    return LProcessResultSuccess;
}

// The document's data after the layer record, written in place into memory that holds it all:
// each channel's packets from where they were kept, in the layer and again in the merged image;
// a raw plane held whole (held[k], at or after its place) moved down to its place, other raw
// planes unpacked from the packets kept, or split from the picture where nothing was packed.
static LProcessResult LPSDWriteDataInPlace(LProcessInterface& job, LOutputStreamByteArray& stream,
                                           const LImageBuffer& image, const uint8_t* table,
                                           const uint8_t* const kept[4], const uint64_t sums[4],
                                           const bool compressed[4], bool merged, bool pad,
                                           const uint8_t* const held[4])
{
    const uint64_t w = uint64_t(image.widthPixels), h = uint64_t(image.heightPixels), plane = w * h;
    uint64_t total = pad + 2 + (merged ? 8 * h + sums[0] + sums[1] + sums[2] + sums[3] : 4 * plane);
    for (int k = 0; k < 4; ++k) total += 2 + (compressed[k] ? 2 * h + sums[k] : plane);
    uint8_t* const base = stream.Room(total);
    if (!base) return LProcessResultFailure;
    // Where each raw plane starts, or null.
    uint8_t* raw[8] = {};
    uint8_t* q = base;
    for (int k = 0; k < 4; ++k) {
        LPSDPutU16(q, compressed[k] ? 1 : 0);
        q += 2;
        if (compressed[k]) {
            memcpy(q, table + 2 * uint64_t(k) * h, size_t(2 * h));
            memcpy(q + 2 * h, kept[k], size_t(sums[k]));
            q += 2 * h + sums[k];
        } else if (held[k]) {
            // What is written before a plane's hold ends before it, so the hold is whole here.
            // In pieces that do not overlap, each copied forwards.
            const uint64_t gap = uint64_t(held[k] - q);
            for (uint64_t at = 0; gap && at < plane; at += gap)
                memcpy(q + at, held[k] + at, size_t(gap < plane - at ? gap : plane - at));
            raw[k] = nullptr;
            q += plane;
        } else {
            if (!kept[k])
                raw[k] = q;
            else if (!LPSDUnpackRows(kept[k], sums[k], uint32_t(w), uint32_t(h), q))
                return LProcessResultFailure;
            q += plane;
        }
    }
    if (pad) *q++ = 0;
    LPSDPutU16(q, merged ? 1 : 0);
    q += 2;
    if (merged) {
        memcpy(q, table, size_t(8 * h));
        q += 8 * h;
        for (int k = 0; k < 4; ++k) {
            memcpy(q, kept[k], size_t(sums[k]));
            q += sums[k];
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            uint8_t* const at = q + uint64_t(k) * plane;
            if (!kept[k])
                raw[4 + k] = at;
            else if (!LPSDUnpackRows(kept[k], sums[k], uint32_t(w), uint32_t(h), at))
                return LProcessResultFailure;
        }
    }
    job.SetProgress(0.5);
    bool split = false;
    for (const uint8_t* r : raw) split = split || r;
    if (split) {
        LPSDRowPlanes rows(image);
        for (uint64_t y = 0; y < h; ++y) {
            // Planes packed in both places are split into the rows held, for nothing.
            uint8_t* into[4];
            for (int k = 0; k < 4; ++k) into[k] = raw[k] ? raw[k] : raw[4 + k] ? raw[4 + k] : rows.Row(k);
            rows.Split(int64_t(y), into);
            // A plane raw both in the layer and in the merged image.
            for (int k = 0; k < 4; ++k)
                if (raw[k] && raw[4 + k]) memcpy(raw[4 + k], raw[k], size_t(w));
            for (uint8_t*& r : raw)
                if (r) r += w;
            if (y % 256 == 255) {
                job.SetProgress(0.5 + 0.5 * double(y + 1) / double(h));
                if (job.IsToStop()) return LProcessResultStopped;
            }
        }
    }
    stream.Advance(total);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LLayeredPSDSave<T>::WriteDocument(LProcessInterface& job, const LImageBuffer& image)
{
    job.SetProgress(0);
    if (finalWidth >= 0 || headerWritten || layers.head || !LPSDImageWritable(image) ||
        !LPSDFormatWritable(image.pixelFormat))
        return LProcessResultFailure;
    const int width = image.widthPixels, height = image.heightPixels;
    const uint64_t w = uint64_t(width), h = uint64_t(height), plane = w * h;
    const bool packs = width >= 5;
    const uint64_t bound = LPSDPackedRowBound(w);
    LArray<unsigned char> table, kept[4];
    if (packs && !table.SetArrayCapacityLarge(8 * h)) return LProcessResultFailure;
    for (int k = 0; k < 4 && packs; ++k)
        if (!kept[k].SetArrayCapacityLarge(h * bound)) return LProcessResultFailure;

    // As packed only where that is smaller than the raw plane, by two bytes a row.
    const uint64_t smaller = packs ? (w - 2) * h : 0;
    // Memory is written in place: the data's room is had now, and the rows of a plane that may
    // stay raw are split into where that plane would lie were every channel before it raw, as
    // long as it may (the plane or one before it sure to pack ends the hold: its raw rows, if
    // it stays raw, then come from its packets).
    uint8_t* held[4] = {};
    uint64_t dataStart = 0;
    const unsigned char* block = nullptr;
    if constexpr (std::is_same_v<T, LOutputStreamByteArray>) {
        LReservedPSDLayer probe;
        snprintf(probe.name, sizeof probe.name, "Layer 0");
        const uint64_t header = 26 + 18 + LPSDLayerBytes(probe) - 8;
        dataStart = stream.Tell64() + header;
        // At most four raw channels and a raw merged image, with their words and the pad.
        if (packs && stream.Reserve(header + 8 * plane + 64))
            for (int k = 0; k < 4; ++k) held[k] = stream.target.data + dataStart + uint64_t(k) * (2 + plane) + 2;
        block = stream.target.data;
    }

    // Every row split and packed once, the packets kept per channel: a channel's table and
    // packets serve its layer channel, all four one after the other the merged image.
    uint64_t sums[4] = {};
    {
        LPSDRowPlanes rows(image);
        LPSDRowPacker packer;
        // Rows not held alternate between the planes' rows and these, so that the row above stays.
        std::vector<uint8_t> odd(packs ? size_t(4 * w) : 0);
        const uint8_t* above[4] = {};
        uint32_t aboveCount[4] = {};
        for (uint64_t y = 0; packs && y < h; ++y) {
            uint8_t* into[4];
            for (int k = 0; k < 4; ++k)
                into[k] = held[k] ? held[k] + y * w : y & 1 ? odd.data() + uint64_t(k) * w : rows.Row(k);
            rows.Split(int64_t(y), into);
            for (int k = 0; k < 4; ++k) {
                uint8_t* const out = kept[k].data + sums[k];
                uint32_t n = LPSDPackAsAbove(into[k], above[k], w, out - aboveCount[k], aboveCount[k], out);
                if (!n) n = packer.Pack(into[k], width, out);
                above[k] = into[k];
                aboveCount[k] = n;
                LPSDPutU16(table.data + 2 * (uint64_t(k) * h + y), n);
                sums[k] += n;
            }
            // Whether each plane packs however the rows left turn out.
            const uint64_t worst = (h - 1 - y) * bound;
            bool sure = false;
            for (int k = 0; k < 4; ++k) {
                sure = sure || sums[k] + worst < smaller;
                if (sure) held[k] = nullptr;
            }
            if (y % 256 == 255) {
                job.SetProgress(0.6 * double(y + 1) / double(h));
                if (job.IsToStop()) return LProcessResultStopped;
            }
        }
    }
    job.SetProgress(0.6);
    if (job.IsToStop()) return LProcessResultStopped;
    bool compressed[4];
    LReservedPSDLayer* layer = new LReservedPSDLayer;
    LListablePtr<LReservedPSDLayer>* node = new LListablePtr<LReservedPSDLayer>(layer);
    for (int k = 0; k < 4; ++k) {
        compressed[k] = packs && sums[k] < smaller;
        layer->byteCounts[k] = int(compressed[k] ? 2 * h + sums[k] : plane);
    }
    layer->width = width;
    layer->height = height;
    AppendLayer(node, nullptr);
    finalWidth = width;
    finalHeight = height;
    {
        LProcessInterfaceSubProcess sub(job, 0.6, 0.05);
        if (WriteHeaderInfo(sub) != LProcessResultSuccess) return LProcessResultFailure;
    }
    if constexpr (std::is_same_v<T, LOutputStreamByteArray>) {
        // The rows held serve only where the header ends where foreseen, in the same block.
        if (stream.Tell64() != dataStart || stream.target.data != block)
            for (uint8_t*& r : held) r = nullptr;
    }
    headerWritten = true;
    const bool merged = packs && sums[0] + sums[1] + sums[2] + sums[3] < 4 * smaller;
    const bool pad = LayerInfoLength() & 1;
    layersWritten = 1;

    if constexpr (std::is_same_v<T, LOutputStreamByteArray>) {
        // Memory is written in place; other streams are handed the kept packets.
        LProcessInterfaceSubProcess sub(job, 0.65, 0.35);
        const uint8_t* const packets[4] = {kept[0].data, kept[1].data, kept[2].data, kept[3].data};
        const LProcessResult r =
            LPSDWriteDataInPlace(sub, stream, image, table.data, packets, sums, compressed, merged, pad, held);
        if (r != LProcessResultSuccess) return r;
    } else {
        // The raw planes only where a channel or the merged image stays raw.
        LArray<unsigned char> planes;
        if (!(merged && compressed[0] && compressed[1] && compressed[2] && compressed[3]) &&
            (!planes.SetArrayCapacityLarge(4 * plane) || !LPSDSplitPlanes(image, planes.data)))
            return LProcessResultFailure;
        for (int k = 0; k < 4; ++k) {
            uint8_t compression[2];
            LPSDPutU16(compression, compressed[k] ? 1 : 0);
            if (Write(compression, 2) != LProcessResultSuccess) return LProcessResultFailure;
            const LProcessResult r =
                compressed[k] ? (Write(table.data + 2 * uint64_t(k) * h, 2 * h) == LProcessResultSuccess
                                     ? Write(kept[k].data, sums[k])
                                     : LProcessResultFailure)
                              : Write(planes.data + uint64_t(k) * plane, plane);
            if (r != LProcessResultSuccess) return LProcessResultFailure;
        }
        static const uint8_t kPad = 0;
        if (pad && Write(&kPad, 1) != LProcessResultSuccess) return LProcessResultFailure;
        uint8_t compression[2];
        LPSDPutU16(compression, merged ? 1 : 0);
        if (Write(compression, 2) != LProcessResultSuccess) return LProcessResultFailure;
        if (merged) {
            if (Write(table.data, 8 * h) != LProcessResultSuccess) return LProcessResultFailure;
            for (int k = 0; k < 4; ++k)
                if (Write(kept[k].data, sums[k]) != LProcessResultSuccess) return LProcessResultFailure;
        } else if (Write(planes.data, 4 * plane) != LProcessResultSuccess) {
            return LProcessResultFailure;
        }
    }
    finalRenderWritten = true;
    job.SetProgress(1.0);
    return LProcessResultSuccess;
}

// --- Save job ---

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPSDSave<T>& record)
{
    if (!record.source || !record.stream) return LProcessResultFailure;
    const LImageBuffer& image = *record.source;
    LLayeredPSDSave<T> writer(*record.stream);
    const LProcessResult r = writer.WriteDocument(job, image);
    writer.Clear();
    return r;
}

template class LLayeredPSDSave<LOutputStreamByteArray>;
template class LLayeredPSDSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessPSDSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessPSDSave<LOutputStreamFile>&);

#include <emmintrin.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "llib/gen/charsets.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_psd.h"
#include "llib/graphics/codec_rows.h"
#include "llib/graphics/imagecodec.h"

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

// Splits the image into its four planes, one after the other in planes (4 × width × height
// bytes); formats without alpha give an opaque plane. False for a format the writer does not take.
static bool LPSDSplitPlanes(const LImageBuffer& image, uint8_t* planes)
{
    switch (image.pixelFormat) {
    case B8G8R8A8: case B8G8R8: case B5G6R5: case B5G5R5A1: case R8G8B8A8: case R8G8B8: break;
    default: return false;
    }
    const uint64_t width = uint64_t(image.widthPixels);
    const uint64_t plane = width * uint64_t(image.heightPixels);
    if (LCodecIsByteFormat(image.pixelFormat)) {
        // Whole rows: the byte of each channel within a pixel.
        std::vector<uint8_t> wide(size_t(width) * 4);
        for (int64_t y = 0; y < image.heightPixels; ++y) {
            const uint64_t o = uint64_t(y) * width;
            uint8_t* const into[4] = {planes + o, planes + plane + o, planes + 2 * plane + o, planes + 3 * plane + o};
            LCodecSplitRow(image.pixelFormat, LCodecPictureRow(image, y), width, into, wide.data());
        }
        return true;
    }
    const bool opaque = !LPixelFormatHasAlpha(image.pixelFormat);
    LImageConstIterator in(image, LImageScanOrder0);
    for (uint64_t i = 0; i < plane && in.IsValid(); ++i, in.Next()) {
        const LPixelColour c = in.Read();
        planes[i] = c.GetRed();
        planes[plane + i] = c.GetGreen();
        planes[2 * plane + i] = c.GetBlue();
        planes[3 * plane + i] = opaque ? 255 : c.GetAlpha();
    }
    return true;
}

// --- Channel compression ---

// The most bytes one row of width bytes can take as PackBits: a header for every 128.
static uint64_t LPSDPackedRowBound(uint64_t width) { return width + (width + 127) / 128; }

// One row as PackBits into out (room for LPSDPackedRowBound(width) bytes); the bytes written.
static uint32_t LPSDPackRow(const unsigned char* p, int width, unsigned char* out)
{
    unsigned char* const start = out;
    int x = 0;
    while (x < width) {
        const int run = LCodecRunLength(p + x, width - x < 128 ? width - x : 128);
        if (run >= 2) {
            *out++ = uint8_t(1 - run);
            *out++ = p[x];
            x += run;
            continue;
        }
        // A literal ends where three equal bytes begin, at the row end or at 128 bytes.
        const int limit = width < x + 128 ? width : x + 128;
        int i = x + 1;
        // Sixteen places at a time, then eight, while all three bytes of each lie in the row.
        while (i + 16 <= limit && i + 18 <= width) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
            const int three = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, b), _mm_cmpeq_epi8(a, c)));
            if (three) {
                i += __builtin_ctz(unsigned(three));
                break;
            }
            i += 16;
        }
        // A zero byte in t marks a place whose next two bytes equal it.
        while (i + 8 <= limit && i + 10 <= width) {
            uint64_t a, b, c;
            memcpy(&a, p + i, 8);
            memcpy(&b, p + i + 1, 8);
            memcpy(&c, p + i + 2, 8);
            const uint64_t t = (a ^ b) | (a ^ c);
            if ((t - 0x0101010101010101ull) & ~t & 0x8080808080808080ull) break;
            i += 8;
        }
        while (i < limit && !(i + 2 < width && p[i] == p[i + 1] && p[i] == p[i + 2])) ++i;
        const int length = i - x;
        *out++ = uint8_t(length - 1);
        memcpy(out, p + x, size_t(length));
        out += length;
        x += length;
    }
    return uint32_t(out - start);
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
    unsigned char* out = destination + 2 * int64_t(height);
    for (int row = 0; row < height; ++row) {
        const unsigned char* p = source + int64_t(row) * width;
        // A row that might not fit is packed aside first.
        if (budget < bound && spare.empty()) spare.resize(size_t(bound));
        unsigned char* into = budget < bound ? spare.data() : out;
        const uint32_t rowCount = LPSDPackRow(p, width, into);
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

template <class T>
LProcessResult LLayeredPSDSave<T>::WriteDocument(LProcessInterface& job, const LImageBuffer& image)
{
    job.SetProgress(0);
    if (finalWidth >= 0 || headerWritten || layers.head || !LPSDImageWritable(image)) return LProcessResultFailure;
    const int width = image.widthPixels, height = image.heightPixels;
    const uint64_t plane = uint64_t(width) * uint64_t(height), rows = 4 * uint64_t(height);
    const bool packs = width >= 5;
    LArray<unsigned char> planes, packed, table;
    if (!planes.SetArrayCapacityLarge(4 * plane) || !LPSDSplitPlanes(image, planes.data)) return LProcessResultFailure;
    if (packs && (!packed.SetArrayCapacityLarge(rows * LPSDPackedRowBound(uint64_t(width))) ||
                  !table.SetArrayCapacityLarge(2 * rows)))
        return LProcessResultFailure;
    job.SetProgress(0.2);
    if (job.IsToStop()) return LProcessResultStopped;

    // Every row packed once: a channel's table and packets serve its layer channel, all four
    // one after the other the merged image.
    uint64_t sums[4] = {}, starts[4] = {}, used = 0;
    for (uint64_t r = 0; packs && r < rows; ++r) {
        const int k = int(r / uint64_t(height));
        if (r % uint64_t(height) == 0) starts[k] = used;
        const uint32_t n = LPSDPackRow(planes.data + r * uint64_t(width), width, packed.data + used);
        LPSDPutU16(table.data + 2 * r, n);
        used += n;
        sums[k] += n;
        if (r % 256 == 255) {
            job.SetProgress(0.2 + 0.6 * double(r + 1) / double(rows));
            if (job.IsToStop()) return LProcessResultStopped;
        }
    }
    // As packed only where that is smaller than the raw plane, by two bytes a row.
    const uint64_t smaller = packs ? (uint64_t(width) - 2) * uint64_t(height) : 0;
    LReservedPSDLayer* layer = new LReservedPSDLayer;
    LListablePtr<LReservedPSDLayer>* node = new LListablePtr<LReservedPSDLayer>(layer);
    for (int k = 0; k < 4; ++k)
        layer->byteCounts[k] = int(packs && sums[k] < smaller ? 2 * uint64_t(height) + sums[k] : plane);
    layer->width = width;
    layer->height = height;
    AppendLayer(node, nullptr);
    finalWidth = width;
    finalHeight = height;
    {
        LProcessInterfaceSubProcess sub(job, 0.8, 0.05);
        if (WriteHeaderInfo(sub) != LProcessResultSuccess) return LProcessResultFailure;
    }
    headerWritten = true;

    for (int k = 0; k < 4; ++k) {
        const bool compressed = uint64_t(layer->byteCounts[k]) < plane;
        uint8_t compression[2];
        LPSDPutU16(compression, compressed ? 1 : 0);
        if (Write(compression, 2) != LProcessResultSuccess) return LProcessResultFailure;
        const LProcessResult r =
            compressed ? (Write(table.data + 2 * uint64_t(k) * uint64_t(height), 2 * uint64_t(height)) ==
                                  LProcessResultSuccess
                              ? Write(packed.data + starts[k], sums[k])
                              : LProcessResultFailure)
                       : Write(planes.data + uint64_t(k) * plane, plane);
        if (r != LProcessResultSuccess) return LProcessResultFailure;
    }
    layersWritten = 1;
    if (LayerInfoLength() & 1) {
        static const uint8_t kPad = 0;
        if (Write(&kPad, 1) != LProcessResultSuccess) return LProcessResultFailure;
    }
    const bool merged = packs && used < 4 * smaller;
    uint8_t compression[2];
    LPSDPutU16(compression, merged ? 1 : 0);
    if (Write(compression, 2) != LProcessResultSuccess) return LProcessResultFailure;
    if (merged ? Write(table.data, 2 * rows) != LProcessResultSuccess || Write(packed.data, used) != LProcessResultSuccess
               : Write(planes.data, 4 * plane) != LProcessResultSuccess)
        return LProcessResultFailure;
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

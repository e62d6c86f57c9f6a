/*
 * Decodes and encodes RAS pictures as jobs, with one Process overload to load and one to save.
 * Loading reads a header of eight big-endian words, judges it before allocating, reads the colour
 * map, then turns one stored row at a time into B8G8R8 or, for 32-bit files, B8G8R8A8. The stream
 * is read strictly forwards, so header, map and rows must be taken in that order, and a run left
 * over from one row waits in the record for the next. Saving writes uncompressed 24-bit rows
 * without a map.
 */
#include "llib/graphics/ras.h"

#include <cstring>
#include <vector>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_rows.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"
#include "llib/graphics/pixelformatconvert.h"

// --- Constants and header ---

static constexpr uint32_t kLRASTypeRLE = 2;
// Type 3 differs from the other types only in pixel order: red comes first, so the loader swaps
// the outer two bytes of each 24-bit or 32-bit pixel.
static constexpr uint32_t kLRASTypeRGB = 3;
static constexpr uint32_t kLRASMapPlanes = 1;
// Indices are at most 8 bits, so a map of more than three planes of 256 is refused.
static constexpr uint32_t kLRASMaxMapLength = 3 * 256;
static constexpr uint8_t kLRASEscape = 0x80;

// Folds each result other than success into Failure, a stop included, so callers have just two
// outcomes to test.
template <class T>
static LProcessResult LRASWrite(LProcessInterface& job, T& stream, const void* source, uint64_t n)
{
    LProcessInterfaceNested quiet(job);
    return stream.Write(quiet, source, n) == LProcessResultSuccess ? LProcessResultSuccess : LProcessResultFailure;
}

// Assembles each word from single bytes, so the result does not depend on the byte order of the
// machine: 00 00 01 40 gives 320. The pointer list is the file order of the fields and must match
// the list in HeaderSave. A short read fails and leaves the later fields unset.
template <class T>
LProcessResult LProcessRASLoad<T>::HeaderLoad(LCODEC_RAS_Header& h)
{
    uint32_t* const words[8] = {&h.magic, &h.width, &h.height, &h.depth, &h.length, &h.type, &h.mapType, &h.mapLength};
    for (uint32_t* word : words) {
        uint8_t b[4];
        if (stream->Read(b, 4) != 4) return LProcessResultFailure;
        *word = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }
    return LProcessResultSuccess;
}

// Judge the header before anything is allocated. Depths other than 1, 8, 24 and 32 and
// unusable map types are refused, so that no row is left undecoded.
static bool LRASHeaderAccepted(const LCODEC_RAS_Header& h)
{
    if (h.magic != kLRASMagic || h.type > 3) return false;
    // This bound also protects the fixed map array in Process, which is filled with mapLength
    // bytes.
    if (h.mapLength > kLRASMaxMapLength) return false;
    switch (h.depth) {
    case 1:
    case 8: return h.mapType <= kLRASMapPlanes;
    case 24:
    case 32: return h.mapType == 0;
    default: return false;
    }
}

// --- Rows ---

template <class T>
bool LProcessRASLoad<T>::ReadLineRLEData(uint8_t* data, uint64_t length)
{
    // A run may cross the end of a row, so its rest is paid out here first. With a rest longer
    // than the whole row, n equals length, the loop is skipped and pendingCount keeps what is
    // still owed.
    uint64_t n = pendingCount < length ? pendingCount : length;
    memset(data, pendingValue, size_t(n));
    pendingCount -= n;
    while (n < length) {
        uint8_t b;
        if (stream->Read(&b, 1) != 1) return false;
        if (b != kLRASEscape) {
            data[n++] = b;
            continue;
        }
        uint8_t count;
        if (stream->Read(&count, 1) != 1) return false;
        // Escape followed by 0 stands for one literal 0x80 byte, which could not be stored
        // plainly.
        if (count == 0) {
            data[n++] = kLRASEscape;
            continue;
        }
        uint8_t value;
        if (stream->Read(&value, 1) != 1) return false;
        // The stored count is one less than the run: 80 04 07 gives five bytes of 7. If only two
        // places are left in the row, two are written and pendingCount becomes 3. A nonzero rest
        // means the row is full, so no older rest is ever overwritten.
        const uint64_t run = uint64_t(count) + 1;
        const uint64_t here = run < length - n ? run : length - n;
        memset(data + n, value, size_t(here));
        n += here;
        pendingCount = run - here;
        if (pendingCount) pendingValue = value;
    }
    return true;
}

// Only type 2 is packed; types 0, 1 and 3 are read as plain bytes. A row that comes up short is a
// failure, not a partly filled row.
template <class T>
bool LProcessRASLoad<T>::ReadScanLineData(uint32_t type, uint8_t* data, uint64_t length)
{
    if (type == kLRASTypeRLE) return ReadLineRLEData(data, length);
    if (type > 3) return false;
    return stream->Read(data, length) == length;
}

// --- Load job ---

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessRASLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "RAS");
    if (!record.stream || !record.target) return LProcessResultFailure;
    LCODEC_RAS_Header h;
    if (record.HeaderLoad(h) != LProcessResultSuccess) return LProcessResultFailure;
    // Cleared for each load, since a record used before could still hold the rest of a run, which
    // would appear at the start of the first row.
    record.pendingCount = 0;
    record.pendingValue = 0;
    if (!LRASHeaderAccepted(h)) return LProcessResultFailure;
    if (!LImageIsSizeAllowed(h.width, h.height)) return LProcessResultFailure;

    uint8_t map[kLRASMaxMapLength];
    // The map bytes are read even when mapType is 0 and they go unused, because the pixels start
    // after them.
    if (record.stream->Read(map, h.mapLength) != h.mapLength) return LProcessResultFailure;
    // The map holds all reds, then all greens, then all blues. A length of 768 gives 256 entries,
    // with green starting at byte 256 and blue at 512. Without a usable map, entries is 0.
    const uint32_t entries = h.mapType == kLRASMapPlanes ? h.mapLength / 3 : 0;
    const uint8_t* red = map;
    const uint8_t* green = map + entries;
    const uint8_t* blue = map + 2 * entries;

    LImageBuffer& target = *record.target;
    const bool alpha = h.depth == 32;
    LImageFormat format(alpha ? B8G8R8A8 : B8G8R8, int32_t(h.width), int32_t(h.height), false);
    format.SetDefaultAlignment();
    target.AllocateNewBufferInternal(format);
    if (!target.IsValid()) return LProcessResultFailure;

    const uint64_t width = h.width;
    // Stored rows are padded to a multiple of 16 bits. Five 24-bit pixels are 120 bits, which
    // round up to 16 bytes; ten 1-bit pixels take 2 bytes.
    const uint64_t lineBytes = (width * h.depth + 15) / 16 * 2;
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    job.SetProgress(0.0);
    const bool rgb = h.type == kLRASTypeRGB;
    bool anyAlpha = false;
    double fraction = 0.0, reported = 0.0;
    for (LImageScanlineIterator rows(target); rows.IsValid(); rows.Next()) {
        if (!record.ReadScanLineData(h.type, line.data(), lineBytes)) return LProcessResultFailure;
        uint8_t* out = rows.GetRow();
        // Standard 24-bit rows are stored as the picture holds them.
        if (h.depth == 24 && !rgb) memcpy(out, line.data(), size_t(width * 3));
        // The second condition skips the loop for rows already copied whole above.
        for (uint64_t x = 0; x < width && !(h.depth == 24 && !rgb); ++x) {
            unsigned index = 0;
            if (h.depth == 1) {
                // The leftmost pixel is the highest bit: x = 10 is read from byte 1 shifted right
                // by 5.
                index = line[x / 8] >> (7 - x % 8) & 1;
            } else if (h.depth == 8) {
                index = line[x];
            } else {
                // Pixels are stored blue, green, red (red first in RGB files); 32-bit pixels
                // lead with their alpha byte.
                const uint8_t* p = line.data() + x * (alpha ? 4 : 3) + (alpha ? 1 : 0);
                uint8_t* o = out + x * (alpha ? 4 : 3);
                o[0] = rgb ? p[2] : p[0];
                o[1] = p[1];
                o[2] = rgb ? p[0] : p[2];
                if (alpha) {
                    // For 32-bit pixels p was moved one byte past the start of the pixel, so p[-1]
                    // is the alpha byte, also at x = 0. Recording whether one was nonzero decides
                    // below if the channel means anything.
                    o[3] = p[-1];
                    anyAlpha = anyAlpha || p[-1];
                }
                continue;
            }
            uint8_t* o = out + x * 3;
            if (h.mapType == kLRASMapPlanes) {
                // Indices beyond the map are black.
                const bool inMap = index < entries;
                // The output order is blue, green, red, the reverse of the planes in the map.
                o[0] = inMap ? blue[index] : 0;
                o[1] = inMap ? green[index] : 0;
                o[2] = inMap ? red[index] : 0;
            } else if (h.depth == 1) {
                // Without a map, a set bit is black and a clear bit is white.
                memset(o, index ? 0 : 255, 3);
            } else {
                // Without a map, an 8-bit value is a grey level, copied to all three channels.
                memset(o, index, 3);
            }
        }
        fraction += 1.0 / h.height;
        // A stop is looked for only when progress has grown by a hundredth, about every tenth row
        // of 1000. A stopped load leaves the target allocated and partly filled.
        if (fraction - reported >= 0.01) {
            if (job.IsToStop()) return LProcessResultStopped;
            reported = fraction;
            job.SetProgress(fraction);
        }
    }
    // Files whose fourth byte is padding only are opaque.
    if (alpha && !anyAlpha)
        for (LImageScanlineIterator rows(target); rows.IsValid(); rows.Next())
            for (uint64_t x = 0; x < width; ++x) rows.GetRow()[x * 4 + 3] = 255;
    // Reached only after the last row, so a failed or stopped load leaves this field as it was.
    record.bitsPerPixel = 24;
    return LProcessResultSuccess;
}

// --- Save job ---

template <class T>
LProcessResult LProcessRASSave<T>::HeaderSave(LProcessInterface& job, const LCODEC_RAS_Header& h)
{
    // The order here is the file order that HeaderLoad reads back. Each word is split high byte
    // first and all 32 bytes go out in one write.
    const uint32_t words[8] = {h.magic, h.width, h.height, h.depth, h.length, h.type, h.mapType, h.mapLength};
    uint8_t b[32];
    for (int i = 0; i < 8; ++i) {
        b[4 * i] = uint8_t(words[i] >> 24);
        b[4 * i + 1] = uint8_t(words[i] >> 16);
        b[4 * i + 2] = uint8_t(words[i] >> 8);
        b[4 * i + 3] = uint8_t(words[i]);
    }
    return LRASWrite(job, *stream, b, sizeof b);
}

// Checks everything that can be checked before the first byte is written: the source, the
// conversion and the length. After that only a failing write can end the job early, and it leaves
// a partial file in the stream.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessRASSave<T>& record)
{
    job.SetStatusF(0, "Encoding %s image", "RAS");
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    const LImageBuffer& source = *record.source;
    const LImageBuffer* rows = &source;
    // Rows of 8-bit channels convert one by one; other formats go through a top-down B8G8R8
    // copy (alpha dropped), so that the file holds the picture the right way up.
    LImageBuffer converted;
    const bool byteRows = LCodecIsByteFormat(source.pixelFormat);
    if (!byteRows) {
        LImageFormat format(B8G8R8, source.widthPixels, source.heightPixels, false);
        format.SetDefaultAlignment();
        converted.AllocateNewBufferInternal(format);
        if (!converted.IsValid() || !LConvertPixelFormat(converted, source)) return LProcessResultFailure;
        // The copy is declared outside this block because rows points at it until the last row is
        // written.
        rows = &converted;
    }

    // mapType and mapLength are not assigned below, so they must start as 0 from the struct itself
    // for the file to announce no map.
    LCODEC_RAS_Header h;
    h.magic = kLRASMagic;
    h.width = uint32_t(source.widthPixels);
    h.height = uint32_t(source.heightPixels);
    h.depth = 24;
    h.type = 1;
    // Three bytes per pixel make an odd row exactly when the width is odd, so width & 1 is the pad
    // byte: a width of 5 gives 15 + 1 = 16 bytes, the same size the loader computes.
    const uint64_t pixelBytes = uint64_t(h.width) * 3;
    // Only old-type files may leave the image length 0; other readers refuse a standard file
    // without it. A picture whose rows do not fit the 32-bit field cannot be written.
    const uint64_t length = (pixelBytes + (h.width & 1)) * h.height;
    if (length > 0xFFFFFFFFu) return LProcessResultFailure;
    h.length = uint32_t(length);
    if (record.HeaderSave(job, h) != LProcessResultSuccess) return LProcessResultFailure;

    (void)record.stream->Reserve(uint64_t(h.length));
    std::vector<uint8_t> line(static_cast<size_t>(pixelBytes + (h.width & 1)), 0);  // the pad byte stays 0
    for (int64_t y = 0; y < rows->heightPixels; ++y) {
        (void)LCodecConvertRow(B8G8R8, line.data(), rows->pixelFormat, LCodecPictureRow(*rows, y), h.width);
        if (LRASWrite(job, *record.stream, line.data(), line.size()) != LProcessResultSuccess)
            return LProcessResultFailure;
    }
    return LProcessResultSuccess;
}

// The template bodies live only in this source file, so another stream type needs its own struct
// and Process lines here, or callers will not link.
template struct LProcessRASLoad<LInputStreamBuffer>;
template struct LProcessRASLoad<LInputStreamFile>;
template struct LProcessRASSave<LOutputStreamByteArray>;
template struct LProcessRASSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessRASLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessRASLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessRASSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessRASSave<LOutputStreamFile>&);

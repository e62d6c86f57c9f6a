/*
 * Decodes and encodes WBMP pictures, one bit per pixel, as jobs run through the two Process
 * overloads. A load checks the header, allocates a top-down B8G8R8 target and expands each bit to
 * a black or white pixel. A save brings the source to top-down B8G8R8 if needed, writes the
 * header, then dithers each row down to bits. Header sizes pass through the multi-byte integer
 * methods of the job records, which return 0 on success and 2 on a stream error. The stream is
 * used strictly in file order, so reads and writes can't be rearranged.
 */
#include "llib/graphics/codec_wbmp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "llib/gen/stream.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"
#include "llib/graphics/pixelformatconvert.h"

// --- Multi-byte integers ---

template <class T>
int LProcessWBMPLoad<T>::ReadMultiByteInteger(unsigned int& value)
{
    // Seven bits per byte, high group first; a set top bit means another byte follows. 0x81 0x00
    // gives 1, shifted to 128, then | 0 = 128. If the stream ends early, value is left partly
    // filled.
    value = 0;
    for (;;) {
        uint8_t byte;
        if (stream->Read(&byte, 1) != 1) return 2;
        value |= byte & 0x7Fu;
        if (!(byte & 0x80)) return 0;
        value <<= 7;  // bits shifted past 32 are lost
    }
}

template <class T>
static LProcessResult LWBMPWrite(LProcessInterface& job, T& stream, const void* source, uint64_t n)
{
    // Any result but success, a stop included, becomes a failure, so callers need only one
    // comparison.
    LProcessInterfaceNested quiet(job);
    return stream.Write(quiet, source, n) == LProcessResultSuccess ? LProcessResultSuccess : LProcessResultFailure;
}

template <class T>
int LProcessWBMPSave<T>::WriteMultiByteInteger(LProcessInterface& job, unsigned int value)
{
    // Four groups hold 28 bits and anything higher is dropped, so the caller has to bound value.
    // 320 splits into 0, 0, 2, 0x40 and is written as 0x82 0x40.
    uint8_t groups[4];
    for (int i = 0; i < 4; ++i) groups[i] = uint8_t(value >> (7 * (3 - i)) & 0x7F);  // high group first
    // Leading zero groups are skipped but the last group is kept, so 0 still produces one byte.
    int first = 0;
    while (first < 3 && groups[first] == 0) ++first;
    uint8_t bytes[4];
    int n = 0;
    for (int i = first; i < 4; ++i) bytes[n++] = uint8_t(groups[i] | (i < 3 ? 0x80 : 0));
    return LWBMPWrite(job, *stream, bytes, uint64_t(n)) == LProcessResultSuccess ? 0 : 2;
}

// --- Load job ---

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessWBMPLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "WBMP");
    if (!record.stream || !record.target) return LProcessResultFailure;
    T& stream = *record.stream;
    unsigned int type = 0;
    if (record.ReadMultiByteInteger(type) != 0 || type != 0) return LProcessResultFailure;
    uint8_t fixed;
    if (stream.Read(&fixed, 1) != 1 || fixed != 0) return LProcessResultFailure;
    unsigned int width = 0, height = 0;
    if (record.ReadMultiByteInteger(width) != 0 || record.ReadMultiByteInteger(height) != 0)
        return LProcessResultFailure;

    job.SetProgress(0);
    if (job.IsToStop()) return LProcessResultStopped;

    // The sizes come from the file, so they are checked before the casts to int32_t and the
    // allocation.
    if (!LImageIsSizeAllowed(width, height)) return LProcessResultFailure;
    LImageBuffer& target = *record.target;
    LImageFormat format(B8G8R8, int32_t(width), int32_t(height), false);
    format.SetDefaultAlignment();
    target.AllocateNewBufferInternal(format);
    if (!target.IsValid()) return LProcessResultFailure;

    // Rows are padded to whole bytes: 10 pixels take 2.
    std::vector<uint8_t> row((width + 7) / 8);
    double fraction = 0.0, reported = 0.0;
    for (LImageScanlineIterator rows(target); rows.IsValid(); rows.Next()) {
        if (stream.Read(row.data(), row.size()) != row.size()) return LProcessResultFailure;
        uint8_t* p = rows.GetRow();
        // The top bit is the leftmost pixel: x = 10 tests byte 1 with 0x80 >> 2 = 0x20.
        for (unsigned x = 0; x < width; ++x, p += 3) memset(p, (row[x / 8] & (0x80 >> (x % 8))) ? 0xFF : 0x00, 3);
        fraction += 1.0 / height;
        // Stop requests are polled only here, after each further hundredth of the rows. A stop or
        // a short read leaves the target allocated but only partly decoded.
        if (fraction - reported >= 0.01) {
            if (job.IsToStop()) return LProcessResultStopped;
            reported = fraction;
            job.SetProgress(fraction);
        }
    }
    record.result = 2;
    return LProcessResultSuccess;
}

// --- Save job ---

// Whether pixel number n of the image comes out white.
static bool LWBMPDitherWhite(uint8_t red, uint8_t green, uint8_t blue, uint64_t n)
{
    // Drawn before the early returns, so near-black and near-white pixels advance the rand()
    // sequence too.
    const int r = rand();
    const double L = red / 255.0 * 0.3 + green / 255.0 * 0.59 + blue / 255.0 * 0.11;
    if (L <= 0.1) return false;
    if (L >= 0.9) return true;
    const double W = L < 0.5 ? 1.0 : L / (1 - L);  // W parts white to K parts black
    const double K = L < 0.5 ? (1 - L) / L : 1.0;
    if (rand() & 1) {
        // The position of n in a cycle of W + K pixels decides. L = 0.75 gives W = 3 and K = 1:
        // positions 0 to 2 are white, 3 is black.
        const double P = W + K;
        const double q = double(uint64_t(double(n) / P));
        return W > double(n) - q * P;
    }
    // The random threshold lies between 0.25 and 0.75, so on this path darker pixels are black and
    // lighter ones white.
    return L > ((r % 1000) / 999.0 - 0.5) * 0.5 + 0.5;
}

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessWBMPSave<T>& record)
{
    job.SetStatusF(0, "Encoding %s image", "WBMP");
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    const LImageBuffer& source = *record.source;
    const uint32_t width = uint32_t(source.widthPixels);
    const uint32_t height = uint32_t(source.heightPixels);
    // Larger sizes would lose their top bits in the header.
    if (width >= kLWBMPMaxSize || height >= kLWBMPMaxSize) return LProcessResultFailure;

    const LImageBuffer* rows = &source;
    // Other formats, and bottom-up rows, go through a top-down B8G8R8 copy so that the file
    // holds the picture the right way up.
    LImageBuffer converted;
    if (source.pixelFormat != B8G8R8 || source.bottomUp) {
        LImageFormat format(B8G8R8, source.widthPixels, source.heightPixels, false);
        format.SetDefaultAlignment();
        converted.AllocateNewBufferInternal(format);
        if (!converted.IsValid() || !LConvertPixelFormat(converted, source)) return LProcessResultFailure;
        rows = &converted;
    }

    uint8_t header[2] = {0, 0};
    if (LWBMPWrite(job, *record.stream, header, 1) != LProcessResultSuccess ||
        LWBMPWrite(job, *record.stream, header + 1, 1) != LProcessResultSuccess ||
        record.WriteMultiByteInteger(job, width) != 0 || record.WriteMultiByteInteger(job, height) != 0)
        return LProcessResultFailure;

    std::vector<uint8_t> bits((width + 7) / 8);
    // Runs on across rows, so the dither cycle shifts from row to row unless its length divides
    // the width.
    uint64_t n = 0;
    for (LImageScanlineConstIterator it(*rows); it.IsValid(); it.Next()) {
        // Bits are only OR-ed in below, so the previous row has to be cleared; this also zeroes
        // the padding bits.
        std::fill(bits.begin(), bits.end(), 0);
        const uint8_t* p = it.GetRow();
        for (uint32_t x = 0; x < width; ++x, p += 3, ++n)
            if (LWBMPDitherWhite(p[2], p[1], p[0], n)) bits[x / 8] |= uint8_t(0x80 >> (x % 8));
        if (LWBMPWrite(job, *record.stream, bits.data(), bits.size()) != LProcessResultSuccess)
            return LProcessResultFailure;
    }
    return LProcessResultSuccess;
}

// The template bodies live in this file, so a new stream type needs both its record and its
// Process overload instantiated here.
template struct LProcessWBMPLoad<LInputStreamBuffer>;
template struct LProcessWBMPLoad<LInputStreamFile>;
template struct LProcessWBMPSave<LOutputStreamByteArray>;
template struct LProcessWBMPSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessWBMPLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessWBMPLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessWBMPSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessWBMPSave<LOutputStreamFile>&);

/*
 * Decodes the merged image of a PSD file into a BGR or BGRA picture, from grey, indexed, RGB or
 * CMYK channels of 8 or 16 bits. Process reads the file's sections strictly in order: header,
 * palette or colour data, two skipped sections, the compression word, then the channel planes. For
 * a stream in memory it first tries to decode the needed channels side by side, relying on the row
 * byte counts; for other streams, or when those counts do not hold, it follows the packets plane
 * after plane. Both ways draw their samples from LPSDDecoder, whose open packet carries over from
 * one row to the next.
 */
#include "llib/graphics/codec_psd.h"

#include <emmintrin.h>

#include <cstring>
#include <vector>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_rows.h"
#include "llib/graphics/imagecodec.h"

// --- Constants and header ---

static constexpr uint16_t kLPSDMaxChannels = 24;
static constexpr uint32_t kLPSDPaletteBytes = 768;

// The file's numbers are big-endian: bytes 01 2C give 300.
static inline uint16_t LPSDGetU16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
static inline uint32_t LPSDGetU32(const uint8_t* p)
{
    // Each byte is widened before its shift, since a first byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

enum LPSDMode : int32_t {
    kLPSDModeGrey = 1,
    kLPSDModeIndexed = 2,
    kLPSDModeRGB = 3,
    kLPSDModeCMYK = 4,
};

// Takes the fixed 26 bytes in one read and checks them before anything is sized from them. The
// mode is not judged here, and depth 1 passes; GetPixelFormat refuses what cannot be decoded.
template <class T>
LProcessResult LProcessPSDLoad<T>::HeaderLoad(LCODEC_PSD_Header& h)
{
    uint8_t b[26];
    if (stream->Read(b, sizeof b) != sizeof b) return LProcessResultFailure;
    memcpy(h.signature, b, 4);
    h.version = LPSDGetU16(b + 4);
    memcpy(h.reserved, b + 6, 6);
    h.channels = LPSDGetU16(b + 12);
    h.rows = LPSDGetU32(b + 14);
    h.columns = LPSDGetU32(b + 18);
    h.depth = LPSDGetU16(b + 22);
    h.mode = LPSDGetU16(b + 24);
    if (memcmp(h.signature, "8BPS", 4) != 0 || h.version != 1) return LProcessResultFailure;
    // A reserved byte other than zero rejects the file.
    for (uint8_t r : h.reserved)
        if (r != 0) return LProcessResultFailure;
    if (h.channels == 0 || h.channels > kLPSDMaxChannels) return LProcessResultFailure;
    if (h.rows == 0 || h.rows > kLPSDMaxSide || h.columns == 0 || h.columns > kLPSDMaxSide) return LProcessResultFailure;
    if (h.depth != 1 && h.depth != 8 && h.depth != 16) return LProcessResultFailure;
    return LProcessResultSuccess;
}

// Stands in for SkipDataSection on indexed files: it consumes the same section, length included,
// so the stream ends up at the image resources either way. A length other than 768 fails.
template <class T>
LProcessResult LProcessPSDLoad<T>::ReadPalette(LPalette<LPFB8G8R8>& palette)
{
    uint8_t length[4];
    if (stream->Read(length, 4) != 4 || LPSDGetU32(length) != kLPSDPaletteBytes) return LProcessResultFailure;
    uint8_t planes[kLPSDPaletteBytes];
    if (stream->Read(planes, sizeof planes) != sizeof planes) return LProcessResultFailure;
    // The table is stored as 256 reds, then 256 greens, then 256 blues, so entry 5 takes bytes 5,
    // 261 and 517.
    for (int i = 0; i < 256; ++i) {
        palette.entries[i].r = planes[i];
        palette.entries[i].g = planes[256 + i];
        palette.entries[i].b = planes[512 + i];
    }
    return LProcessResultSuccess;
}

// Lengths are unsigned 32-bit: a length past the end of the data fails here or at the next read.
template <class T>
bool LProcessPSDLoad<T>::SkipDataSection()
{
    uint8_t length[4];
    if (stream->Read(length, 4) != 4) return false;
    return stream->Skip(LPSDGetU32(length));
}

// Picks the target format, or -1 for a combination that is not decoded; depth 1 gives -1 in every
// mode. The first channel beyond the mode's own colours becomes alpha, so five CMYK channels give
// B8G8R8A8 and four give B8G8R8. Must agree with LPSDChannelsUsed, or the row writer would put
// alpha into a three-byte pixel.
template <class T>
int LProcessPSDLoad<T>::GetPixelFormat(int mode, int depth, int channels)
{
    const bool depthDecodes = depth == 8 || depth == 16;
    switch (mode) {
    case kLPSDModeGrey:
        if (!depthDecodes) return -1;
        return channels == 1 ? B8G8R8 : B8G8R8A8;
    case kLPSDModeIndexed: return depth == 8 && channels == 1 ? B8G8R8 : -1;
    case kLPSDModeRGB:
        if (!depthDecodes || channels < 3) return -1;
        return channels == 3 ? B8G8R8 : B8G8R8A8;
    case kLPSDModeCMYK:
        if (!depthDecodes || channels < 4) return -1;
        return channels == 4 ? B8G8R8 : B8G8R8A8;
    default: return -1;
    }
}

// --- PackBits ---

template <class T>
bool LPSDDecoder<T>::Get(unsigned char& byte)
{
    // pending holds the state of the open packet: above zero, literal bytes still to read from the
    // stream; below zero, repeats of held still to give out; zero, a header comes next. It is a
    // loop because a header of -128 carries no data and another header must follow.
    while (pending == 0) {
        unsigned char header;
        if (stream.Read(&header, 1) != 1) return false;
        const int h = int(int8_t(header));
        if (h == -128) continue;
        if (h > 0) {
            pending = h + 1;
        } else {
            // A header of -3 gives pending -4, four copies of held. A header of 0 also lands here
            // as one copy of the next byte, which equals a literal of one.
            pending = h - 1;
            if (stream.Read(&held, 1) != 1) return false;
        }
    }
    if (pending < 0) {
        ++pending;
        byte = held;
        return true;
    }
    --pending;
    return stream.Read(&byte, 1) == 1;
}

// Samples of 16 bits are cut to their high byte, which comes first: 0x80FF gives 0x80. The low
// byte must still be consumed, or the next sample would start in the middle of this one.
template <class T>
bool LPSDDecoder<T>::GetComponent(unsigned char& sample)
{
    if (!Get(sample)) return false;
    unsigned char low;
    return !wide || Get(low);
}

// Gives the same samples as n calls of GetComponent, but moves whole stretches of a packet at
// once. False means that the data ended early; some samples may have been written by then.
template <class T>
bool LPSDDecoder<T>::GetComponents(unsigned char* samples, uint64_t n)
{
    // A packet may end between the two bytes of a sample, so wide samples go one by one.
    if (wide) {
        for (uint64_t i = 0; i < n; ++i)
            if (!GetComponent(samples[i])) return false;
        return true;
    }
    while (n > 0) {
        if (pending == 0) {
            // The next header, read here so that a packet costs no call.
            unsigned char header;
            if (stream.Read(&header, 1) != 1) return false;
            const int h = int(int8_t(header));
            if (h >= 0) {
                pending = h + 1;
            } else if (h != -128) {
                pending = h - 1;
                if (stream.Read(&held, 1) != 1) return false;
            }
            continue;
        }
        const uint64_t left = uint64_t(pending > 0 ? pending : -pending);
        // Takes no more than the row still wants. With pending at -5 and n at 3, three copies are
        // written and pending becomes -2, so the next row begins with the two copies left.
        const uint64_t k = left < n ? left : n;
        if (pending > 0) {
            if (stream.Read(samples, k) != k) return false;
            pending -= int64_t(k);
        } else {
            memset(samples, held, size_t(k));
            pending += int64_t(k);
        }
        samples += k;
        n -= k;
    }
    return true;
}

// Puts one channel's samples of a row into the picture's row.
struct LPSDRowWriter {
    int mode;
    uint32_t columns;
    // 4 when the target has alpha, else 3. Alpha goes to byte 3, so it may only be put where this
    // is 4.
    unsigned pixelBytes;
    // Not owned, and read for indexed pictures only.
    const LPalette<LPFB8G8R8>* palette;

    // Channels must come in file order, because the black plate multiplies what the three colour
    // plates have already left in the row. The factor 257 with the shift by 16 divides by 255
    // without a division: a colour of 255 under black 128 gives 128, and black 255 leaves any
    // colour as it was.
    void Put(int channel, const uint8_t* s, uint8_t* p) const
    {
        // From the file's red, green, blue order to the byte within a BGRA pixel. Cyan, magenta
        // and yellow use the same places, since their stored values already grow with lightness.
        static const int kRGBMap[4] = {2, 1, 0, 3};
        const bool colour = mode == kLPSDModeRGB || (mode == kLPSDModeCMYK && channel < 3);
        const bool alphaPlate = (mode == kLPSDModeGrey && channel == 1) || (mode == kLPSDModeCMYK && channel == 4);
        if (colour || alphaPlate) {
            uint8_t* at = p + (alphaPlate ? 3 : kRGBMap[channel]);
            for (uint32_t x = 0; x < columns; ++x, at += pixelBytes) *at = s[x];
        } else if (mode == kLPSDModeGrey) {
            for (uint32_t x = 0; x < columns; ++x, p += pixelBytes) p[0] = p[1] = p[2] = s[x];
        } else if (mode == kLPSDModeIndexed) {
            for (uint32_t x = 0; x < columns; ++x, p += pixelBytes) {
                const LPFB8G8R8& entry = palette->entries[s[x]];
                p[0] = entry.b;
                p[1] = entry.g;
                p[2] = entry.r;
            }
        } else {
            // Stored values mean 255 = no ink, so this darkens by the black plate.
            for (uint32_t x = 0; x < columns; ++x, p += pixelBytes)
                for (int i = 0; i < 3; ++i) p[i] = uint8_t((uint32_t(p[i]) * s[x] * 257 + 255) >> 16);
        }
    }
};

// The next n samples of a channel in memory, packets that lie wholly in the row and
// far enough from the data's end copied and filled sixteen bytes a step; up to 15 bytes past
// out + n may be written. Whatever is left goes through GetComponents.
static bool LPSDUnpackRow(LPSDDecoder<LInputStreamBuffer>& decoder, uint8_t* out, uint32_t n)
{
    // The sixteen-byte steps write one output byte per packet byte, which does not fit samples of
    // two bytes.
    if (decoder.wide) return decoder.GetComponents(out, n);
    LInputStreamBuffer& view = decoder.stream;
    const uint8_t* p = view.current;
    const uint8_t* const end = view.current + view.remaining;
    // The longest packet is a header and 128 bytes, so 146 bytes ahead cover it and the overshoot
    // of the last sixteen-byte load. A packet left open by the row before skips this loop and is
    // finished by GetComponents.
    while (decoder.pending == 0 && n > 0 && end - p >= 130 + 16) {
        const int h = int(int8_t(*p));
        const uint32_t k = h >= 0 ? uint32_t(h) + 1 : uint32_t(1 - h);
        if (h == -128) {
            ++p;
            continue;
        }
        // The packet runs on into the next row. p stays on its header, so GetComponents reads it
        // again and keeps the remainder in pending.
        if (k > n) break;
        if (h >= 0) {
            for (uint32_t i = 0; i < k; i += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1 + i)));
            p += 1 + k;
        } else {
            const __m128i v = _mm_set1_epi8(char(p[1]));
            for (uint32_t i = 0; i < k; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
            p += 2;
        }
        out += k;
        n -= k;
    }
    (void)view.Skip(uint64_t(p - view.current));
    return n == 0 || decoder.GetComponents(out, n);
}

bool LPSDUnpackRows(const uint8_t* packets, uint64_t size, uint32_t width, uint32_t rows, uint8_t* out)
{
    LInputStreamBuffer view(packets, size);
    LPSDDecoder<LInputStreamBuffer> decoder(view, false);
    for (uint32_t y = 0; y < rows; ++y, out += width) {
        // The sixteen-byte steps write up to 15 bytes past a row, so the rows that end within
        // 15 bytes of the end exactly.
        const bool wide = uint64_t(rows - 1 - y) * width >= 15;
        if (!(wide ? LPSDUnpackRow(decoder, out, width) : decoder.GetComponents(out, width))) return false;
    }
    // The packets must give exactly the rows asked for: an open packet or bytes left over count as
    // failure, even though out is full by then.
    return decoder.pending == 0 && view.remaining == 0;
}

// A file in memory whose row byte counts hold: every channel decoded from where its counts put
// it, row by row, so that each picture row is finished while it is at hand. 0 done, 1 stopped,
// -1 when the counts do not match the packets or the data is short (the caller then follows
// the packets plane after plane, as any file is read).
template <class T>
static int LPSDDecodeRowsTogether(LProcessInterface&, T&, const LCODEC_PSD_Header&, uint16_t, int,
                                  const LPSDRowWriter&, LImageBuffer&)
{
    // Chosen for streams other than LInputStreamBuffer, for which the plain function below is the
    // better match. The answer sends the caller to the plane by plane way.
    return -1;
}

static int LPSDDecodeRowsTogether(LProcessInterface& job, LInputStreamBuffer& stream, const LCODEC_PSD_Header& h,
                                  uint16_t compression, int used, const LPSDRowWriter& rows, LImageBuffer& target)
{
    const uint64_t rawRow = (uint64_t(h.columns) * h.depth + 7) / 8;
    uint64_t at = stream.Tell();
    // Room for the starts of up to five channels and the end of the last one.
    uint64_t starts[6] = {};
    if (compression == 1) {
        // The table has two bytes for every row of every channel, also of those that are not used,
        // so the packets begin only after all of it.
        const uint64_t table = uint64_t(h.channels) * h.rows * 2;
        if (table > stream.remaining) return -1;
        at += table;
        // Running sums of the row counts: with the table ending at 100 and the first channel's
        // rows taking 3 and 4 bytes, starts[0] is 100 and starts[1] is 107. The last pass only
        // records where the used channels end.
        for (int k = 0; k <= used && k < 6; ++k) {
            starts[k] = at;
            if (k == used) break;
            for (uint32_t y = 0; y < h.rows; ++y) at += LPSDGetU16(stream.current + 2 * (uint64_t(k) * h.rows + y));
        }
    } else {
        for (int k = 0; k <= used; ++k) starts[k] = at + uint64_t(k) * rawRow * h.rows;
    }
    if (starts[used] > stream.length) return -1;
    std::vector<LInputStreamBuffer> views;
    std::vector<LPSDDecoder<LInputStreamBuffer>> decoders;
    // Reserved in full, because each decoder is built on an element of views, which must not move
    // when the next one is added.
    views.reserve(size_t(used));
    decoders.reserve(size_t(used));
    for (int k = 0; k < used; ++k) {
        // The view starts at the beginning of the file and ends where the channel ends, so its
        // positions compare directly with starts and no read can run into the next channel.
        views.emplace_back(stream.start, starts[k + 1]);
        if (!views.back().Seek(starts[k])) return -1;
        decoders.emplace_back(views.back(), h.depth == 16);
        // Raw data is treated as one literal run over the whole plane, counted in bytes, so no
        // header is ever looked for.
        if (compression == 0) decoders.back().pending = int64_t(rawRow * h.rows);
    }
    // With room for the sixteen-byte steps past the last row.
    std::vector<uint8_t> samples(size_t(h.columns) * size_t(used) + 16);
    std::vector<uint8_t> wide(h.mode == kLPSDModeRGB && used == 3 ? size_t(h.columns) * 4 : 0);
    uint8_t* const data = target.GetData();
    double reported = 0.0;
    for (uint32_t y = 0; y < h.rows; ++y) {
        uint8_t* p = data + uint64_t(y) * target.rowBytes;
        const uint32_t n = h.columns;
        // The order matters: the up to 15 bytes written past one channel's samples fall on those
        // of the next channel, which are decoded afterwards.
        for (int k = 0; k < used; ++k)
            if (!LPSDUnpackRow(decoders[size_t(k)], samples.data() + size_t(k) * n, n)) return -1;
        const uint8_t* s = samples.data();
        if (h.mode == kLPSDModeRGB)
            LCodecInterleaveRow(s, s + n, s + 2 * n, used == 4 ? s + 3 * n : nullptr, n, p, wide.data());
        else
            for (int k = 0; k < used; ++k) rows.Put(k, s + size_t(k) * n, p);
        const double fraction = double(y + 1) / double(h.rows);
        // Progress and the stop request are looked at about once per hundredth of the picture, not
        // on every row.
        if (fraction - reported >= 0.01) {
            if (job.IsToStop()) return 1;
            reported = fraction;
            job.SetProgress(fraction);
        }
    }
    // Each channel must end where the next begins, with no packet left open.
    for (int k = 0; k < used; ++k)
        if (decoders[size_t(k)].pending != 0 || views[size_t(k)].Tell() != starts[k + 1]) return -1;
    return 0;
}

// --- Load job ---

// Channels the merged image is built from; the rest of the file is not read.
static int LPSDChannelsUsed(int mode, int channels)
{
    switch (mode) {
    case kLPSDModeGrey: return channels < 2 ? channels : 2;
    case kLPSDModeIndexed: return 1;
    case kLPSDModeRGB: return channels < 4 ? channels : 4;
    default: return channels < 5 ? channels : 5;
    }
}

// Fails on the first section that does not hold. The target is allocated before the pixel data is
// read, so after a failure or a stop it may hold a picture decoded only in part.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPSDLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "PSD");
    if (!record.stream || !record.target) return LProcessResultFailure;
    T& stream = *record.stream;
    LCODEC_PSD_Header h;
    if (record.HeaderLoad(h) != LProcessResultSuccess) return LProcessResultFailure;

    LPalette<LPFB8G8R8> palette;
    // Both branches consume the colour mode section, which is present in every mode.
    if (h.mode == kLPSDModeIndexed) {
        if (record.ReadPalette(palette) != LProcessResultSuccess) return LProcessResultFailure;
    } else if (!record.SkipDataSection()) {
        return LProcessResultFailure;
    }
    const int format = LProcessPSDLoad<T>::GetPixelFormat(h.mode, h.depth, h.channels);
    if (format < 0) return LProcessResultFailure;
    // Checked before the allocation, since sides that are each within their limit may still make
    // too large a picture.
    if (!LImageIsSizeAllowed(h.columns, h.rows)) return LProcessResultFailure;
    const unsigned pixelBytes = format == B8G8R8A8 ? 4 : 3;

    LImageBuffer& target = *record.target;
    LImageFormat imageFormat(pixelformat_t(format), int32_t(h.columns), int32_t(h.rows), false);
    imageFormat.SetDefaultAlignment();
    target.AllocateNewBuffer(imageFormat);
    if (!target.IsValid() || !target.GetData()) return LProcessResultFailure;

    // Passes over the image resources, then the layer and mask data.
    if (!record.SkipDataSection() || !record.SkipDataSection()) return LProcessResultFailure;

    uint8_t word[2];
    if (stream.Read(word, 2) != 2) return LProcessResultFailure;
    const uint16_t compression = LPSDGetU16(word);
    // 0 is raw and 1 is PackBits; other kinds are not decoded.
    if (compression > 1) return LProcessResultFailure;
    const int used = LPSDChannelsUsed(h.mode, h.channels);
    // Kept so that the second way can start again from here if the first gives up midway.
    const uint64_t rowsStart = stream.Tell();

    job.SetProgress(0.0);
    if (job.IsToStop()) return LProcessResultStopped;

    const LPSDRowWriter rows{h.mode, h.columns, pixelBytes, &palette};
    // A result of -1 may come after rows were already written. The second way then writes the
    // colour plates anew before black is applied, so nothing is darkened twice.
    const int together = LPSDDecodeRowsTogether(job, stream, h, compression, used, rows, target);
    if (together == 1) return LProcessResultStopped;
    if (together == 0) {
        // Describes the file, not the target: three channels of 16 bits give 48, though the
        // picture holds 24 bits per pixel.
        record.bitsPerPixel = int32_t(h.channels) * h.depth;
        return LProcessResultSuccess;
    }
    // Plane after plane, the packets followed across rows and planes.
    if (!stream.Seek(rowsStart)) return LProcessResultFailure;
    LPSDDecoder<T> decoder(stream, h.depth == 16);
    if (compression == 0) {
        // The raw planes read as one literal run.
        decoder.pending = int64_t((uint64_t(h.columns) * h.depth + 7) / 8) * used * int64_t(h.rows);
    } else if (!stream.Skip(uint64_t(h.channels) * h.rows * 2)) {
        // The row byte counts are not needed: packets follow each other across rows.
        return LProcessResultFailure;
    }

    const uint64_t rowBytes = target.rowBytes;
    uint8_t* const data = target.GetData();
    // Every row of every used channel counts the same, so the shares add up to about 1 at the end.
    const double rowShare = 1.0 / (double(h.rows) * used);
    double fraction = 0.0;
    double reported = 0.0;
    // A row of one channel's samples at a time, spread over the picture's row.
    std::vector<uint8_t> samples(h.columns);
    // One decoder runs through all the planes, so a packet may even cross from one channel into
    // the next.
    for (int channel = 0; channel < used; ++channel) {
        for (uint32_t y = 0; y < h.rows; ++y) {
            if (!decoder.GetComponents(samples.data(), h.columns)) return LProcessResultFailure;
            rows.Put(channel, samples.data(), data + uint64_t(y) * rowBytes);
            fraction += rowShare;
            if (fraction - reported >= 0.01) {
                if (job.IsToStop()) return LProcessResultStopped;
                reported = fraction;
                job.SetProgress(fraction);
            }
        }
    }
    record.bitsPerPixel = int32_t(h.channels) * h.depth;
    return LProcessResultSuccess;
}

// The templates are defined in this source file, so another kind of input stream needs its own
// lines here to link.
template class LPSDDecoder<LInputStreamBuffer>;
template class LPSDDecoder<LInputStreamFile>;
template struct LProcessPSDLoad<LInputStreamBuffer>;
template struct LProcessPSDLoad<LInputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessPSDLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessPSDLoad<LInputStreamFile>&);

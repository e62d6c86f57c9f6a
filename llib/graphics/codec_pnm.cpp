/*
 * Loads PNM images of types P1 to P6 into B8G8R8 buffers and saves image buffers as one of these
 * types. Loading runs forward through the stream: Process reads the magic, the size and, except
 * for bitmaps, the maximum, then allocates the target and calls a pixel reader. Text files go
 * through ReadPixelsASCII and raw grey or colour files through ReadPixelsRaw, which scale samples
 * by the maximum, while raw bitmaps have a reader of their own. Saving writes the header, then
 * converts each row to samples and writes it as text, packed bits or plain bytes.
 */
#include "llib/graphics/codec_pnm.h"

#include <climits>
#include <cstdio>
#include <vector>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_rows.h"
#include "llib/graphics/effects.h"
#include "llib/graphics/imageiterator.h"

// --- Constants and helpers ---

static constexpr int kLPNMMaximumValue = 65535;

// File types count from 0 for P1 to 5 for P6, text before raw, so adding 3 to a text type gives
// its raw form. The codec decides the family and the request only text or raw: PPM with P5
// requested gives 2 + 3 = 5, which is P6. Other codecs keep the request as it is.
LPNM_FileType LPNMFileTypeForCodec(LImageCodec codec, LPNM_FileType requested)
{
    int family;
    switch (codec.id) {
    case kLImageCodecPBM: family = 0; break;
    case kLImageCodecPGM: family = 1; break;
    case kLImageCodecPPM: family = 2; break;
    default: return requested;
    }
    const bool raw = requested >= LPNM_FileTypeP4 && requested <= LPNM_FileTypeP6;
    return LPNM_FileType(family + (raw ? 3 : 0));
}

template <class T>
static bool LPNMReadByte(T& stream, uint8_t& byte)
{
    return stream.Read(&byte, 1) == 1;
}

// Samples above the maximum are clamped to white.
static inline uint8_t LPNMScale(uint32_t v, uint32_t maximum)
{
    // Callers keep v at 65535 or below, so the product, at most 16711425, fits 32 bits, and
    // Process has ruled out a maximum of 0. The division rounds down: 7 of 15 gives 1785 / 15 =
    // 119.
    const uint32_t scaled = v * 255u / maximum;
    return uint8_t(scaled > 255 ? 255 : scaled);
}

// Progress of the text and P5/P6 readers: a report every step rows.
class LPNMProgress {
public:
    // The step is a hundredth of the height rounded up, so small images report every row. A height
    // of 250 gives steps of 3 rows, each adding 0.012.
    LPNMProgress(LProcessInterface& job_, const LImageBuffer& target)
        : job(job_), width(target.widthPixels), height(target.heightPixels),
          stepRows((int64_t(target.heightPixels) + 99) / 100), stepPixels(stepRows * target.widthPixels)
    {
    }
    // False when the job is to stop.
    bool Pixel() { return Pixels(1); }
    // Counts a whole row in pixels, so that both kinds of reader share one counter.
    bool Row() { return Pixels(width); }

private:
    bool Pixels(int64_t n)
    {
        pixels += n;
        // Stop requests are noticed only when a step is full. Rows left over after the last full
        // step are not reported, so the readers set 1.0 themselves.
        if (pixels < stepPixels) return true;
        pixels = 0;
        if (job.IsToStop()) return false;
        fraction += double(stepRows) / double(height);
        job.SetProgress(fraction);
        return true;
    }

    LProcessInterface& job;
    int64_t width;
    int64_t height;
    int64_t stepRows;
    int64_t stepPixels;
    int64_t pixels = 0;
    double fraction = 0.0;
};

// --- Header ---

template <class T>
bool LProcessPNMLoad<T>::ReadFileType(LPNM_FileType& type)
{
    uint8_t magic[2];
    if (stream->Read(magic, 2) != 2 || magic[0] != 'P') return false;
    // Maps '1' to '6' onto 0 to 5; any other character falls outside and is refused.
    const int value = int(magic[1]) - '1';
    if (value < 0 || value > 5) return false;
    type = LPNM_FileType(value);
    return true;
}

// Stops in front of the first byte that belongs to neither whitespace nor a comment, without
// taking it. Every byte up to 32 counts as whitespace.
template <class T>
bool LProcessPNMLoad<T>::SkipWhitespaceOrComment()
{
    for (;;) {
        unsigned char next;
        // The end of the stream is no failure here, as the last pixel may be followed by nothing.
        // If more data is needed, the next read fails.
        if (!stream->Peek(next)) return true;
        if (next > 32 && next != '#') return true;
        uint8_t byte;
        if (!LPNMReadByte(*stream, byte)) return false;
        if (byte == '#') {
            do {
                // A comment cut off by the end of the stream does fail.
                if (!LPNMReadByte(*stream, byte)) return false;
            } while (byte != '\n');
        }
    }
}

// Reads unsigned decimal digits and leaves the byte after them in the stream, which the raw
// formats need as their separator. Without a digit it returns false with number at 0, so a minus
// sign is refused as well.
template <class T>
bool LProcessPNMLoad<T>::ReadNumberASCII(int& number)
{
    number = 0;
    int64_t value = 0;
    bool any = false;
    for (;;) {
        unsigned char next;
        if (!stream->Peek(next) || next < '0' || next > '9') break;
        uint8_t byte;
        if (!LPNMReadByte(*stream, byte)) return false;
        value = value * 10 + (byte - '0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the number
        // is.
        if (value > INT_MAX) return false;
        any = true;
    }
    number = int(value);
    return any;
}

// --- Pixels ---

template <class T>
LProcessResult LProcessPNMLoad<T>::ReadPixelsASCII(LProcessInterface& job, LImageBuffer& target, int maximum,
                                                   int samples)
{
    job.SetProgress(0);
    if (job.IsToStop()) return LProcessResultStopped;
    LPNMProgress progress(job, target);
    LImageIterator out(target, LImageScanOrder0);
    while (out.IsValid()) {
        uint8_t channel[3] = {0, 0, 0};
        if (samples == 0) {
            uint8_t digit;
            // Takes a single character, not a number, so bitmap digits may stand together, as in
            // 0110.
            if (!LPNMReadByte(*stream, digit) || (digit != '0' && digit != '1')) return LProcessResultFailure;
            channel[0] = channel[1] = channel[2] = digit == '0' ? 255 : 0;
        } else {
            for (int s = 0; s < samples; ++s) {
                if (s > 0 && !SkipWhitespaceOrComment()) return LProcessResultFailure;
                int v;
                if (!ReadNumberASCII(v)) return LProcessResultFailure;
                // Clamping first keeps the 32-bit product in LPNMScale from overflowing, as the
                // number read may be as large as INT_MAX.
                channel[s] = LPNMScale(uint32_t(v > kLPNMMaximumValue ? kLPNMMaximumValue : v), uint32_t(maximum));
            }
            if (samples == 1) channel[1] = channel[2] = channel[0];
        }
        out.Write(LPixelColour(255, channel[0], channel[1], channel[2]));
        out.Next();
        if (!progress.Pixel()) return LProcessResultStopped;
        // Next has already moved on, so a broken comment after the last pixel still ends in
        // success; before that the check below turns it into a failure.
        if (!SkipWhitespaceOrComment()) break;
    }
    job.SetProgress(1.0);
    return out.IsValid() ? LProcessResultFailure : LProcessResultSuccess;
}

// One row of samples: read into row, or, from memory, taken where it lies (one pass fewer).
template <class T>
static const uint8_t* LPNMReadRow(T& stream, std::vector<uint8_t>& row)
{
    return stream.Read(row.data(), row.size()) == row.size() ? row.data() : nullptr;
}

// Chosen over the template for memory streams. row only supplies the length here, and the result
// points into the memory of the stream, where Skip has moved past the row.
static const uint8_t* LPNMReadRow(LInputStreamBuffer& stream, std::vector<uint8_t>& row)
{
    const unsigned char* at = stream.current;
    return stream.Skip(row.size()) ? at : nullptr;
}

// samples is 1 or 3 and sampleBytes 1 or 2. The target must be B8G8R8, since rows are written
// straight into its memory, three bytes per pixel.
template <class T>
LProcessResult LProcessPNMLoad<T>::ReadPixelsRaw(LProcessInterface& job, LImageBuffer& target, int maximum,
                                                 int samples, int sampleBytes)
{
    job.SetProgress(0);
    if (job.IsToStop()) return LProcessResultStopped;
    LPNMProgress progress(job, target);
    const uint64_t width = uint64_t(target.widthPixels);
    std::vector<uint8_t> row(size_t(width * uint64_t(samples * sampleBytes)));
    // Every sample value scaled once; values above the maximum come out white.
    std::vector<uint8_t> scale(size_t(sampleBytes == 2 ? 65536 : 256));
    for (uint32_t v = 0; v < scale.size(); ++v) scale[v] = LPNMScale(v, uint32_t(maximum));
    const uint8_t* const table = scale.data();
    for (int64_t y = 0; y < target.heightPixels; ++y) {
        const uint8_t* in = LPNMReadRow(*stream, row);
        if (!in) return LProcessResultFailure;
        uint8_t* out = target.GetData() + uint64_t(y) * target.rowBytes;
        if (sampleBytes == 1 && samples == 3) {
            // With this maximum the table maps each value to itself, so swapping the channel order
            // is enough.
            if (maximum == 255)
                (void)LCodecConvertRow(B8G8R8, out, R8G8B8, in, width);
            else
                for (uint64_t x = 0; x < width; ++x, in += 3, out += 3) {
                    out[0] = table[in[2]];
                    out[1] = table[in[1]];
                    out[2] = table[in[0]];
                }
        } else if (sampleBytes == 1) {
            for (uint64_t x = 0; x < width; ++x, out += 3) out[0] = out[1] = out[2] = table[in[x]];
        } else if (samples == 3) {
            for (uint64_t x = 0; x < width; ++x, in += 6, out += 3) {
                // Two-byte samples have the high byte first. With a maximum of 1000, the bytes 1
                // and 244 give 256 + 244 = 500, which the table holds as 127.
                out[0] = table[uint32_t(in[4]) << 8 | in[5]];
                out[1] = table[uint32_t(in[2]) << 8 | in[3]];
                out[2] = table[uint32_t(in[0]) << 8 | in[1]];
            }
        } else {
            for (uint64_t x = 0; x < width; ++x, in += 2, out += 3)
                out[0] = out[1] = out[2] = table[uint32_t(in[0]) << 8 | in[1]];
        }
        if (!progress.Row()) return LProcessResultStopped;
    }
    job.SetProgress(1.0);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LProcessPNMLoad<T>::ReadPixelsPBMASCII(LProcessInterface& job, LImageBuffer& target)
{
    // The maximum of 1 is not used, as with 0 samples the digits are turned into black or white
    // directly.
    return ReadPixelsASCII(job, target, 1, 0);
}

template <class T>
LProcessResult LProcessPNMLoad<T>::ReadPixelsPGMASCII(LProcessInterface& job, LImageBuffer& target, int maximum)
{
    return ReadPixelsASCII(job, target, maximum, 1);
}

template <class T>
LProcessResult LProcessPNMLoad<T>::ReadPixelsPPMASCII(LProcessInterface& job, LImageBuffer& target, int maximum)
{
    return ReadPixelsASCII(job, target, maximum, 3);
}

template <class T>
LProcessResult LProcessPNMLoad<T>::ReadPixelsPBMRaw(LProcessInterface& job, LImageBuffer& target)
{
    job.SetProgress(0);
    if (job.IsToStop()) return LProcessResultStopped;
    const int64_t width = target.widthPixels;
    const int64_t height = target.heightPixels;
    // Rows start on a whole byte: 10 pixels take 2 bytes, and the low 6 bits of the second are
    // ignored.
    std::vector<uint8_t> row(size_t((width + 7) / 8));
    double fraction = 0.0;
    double reported = 0.0;
    LImageIterator out(target, LImageScanOrder0);
    for (int64_t y = 0; y < height; ++y) {
        if (stream->Read(row.data(), row.size()) != row.size()) return LProcessResultFailure;
        for (int64_t x = 0; x < width; ++x, out.Next()) {
            // The leftmost pixel is in the highest bit, and a set bit is black. Pixel 9 is found
            // in byte 1, shifted down by 7 - 1 = 6.
            const bool black = row[size_t(x / 8)] >> (7 - x % 8) & 1;
            out.Write(black ? LPixelColour(0xFF000000u) : LPixelColour(0xFFFFFFFFu));
        }
        fraction += 1.0 / double(height);
        // Reports and looks for a stop request after each further 1%, without LPNMProgress.
        if (fraction - reported >= 0.01) {
            if (job.IsToStop()) return LProcessResultStopped;
            reported = fraction;
            job.SetProgress(fraction);
        }
    }
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LProcessPNMLoad<T>::ReadPixelsPGMRaw8bpp(LProcessInterface& job, LImageBuffer& target, int maximum)
{
    return ReadPixelsRaw(job, target, maximum, 1, 1);
}

// Process picks the two-byte readers when the maximum is above 255, as such samples do not fit one
// byte.
template <class T>
LProcessResult LProcessPNMLoad<T>::ReadPixelsPGMRaw16bpp(LProcessInterface& job, LImageBuffer& target, int maximum)
{
    return ReadPixelsRaw(job, target, maximum, 1, 2);
}

template <class T>
LProcessResult LProcessPNMLoad<T>::ReadPixelsPPMRaw24bpp(LProcessInterface& job, LImageBuffer& target, int maximum)
{
    return ReadPixelsRaw(job, target, maximum, 3, 1);
}

template <class T>
LProcessResult LProcessPNMLoad<T>::ReadPixelsPPMRaw48bpp(LProcessInterface& job, LImageBuffer& target, int maximum)
{
    return ReadPixelsRaw(job, target, maximum, 3, 2);
}

// --- Load job ---

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPNMLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "PNM");
    if (!record.stream || !record.target) return LProcessResultFailure;
    LPNM_FileType type = kLPNM_FileTypeNone;
    int width = 0, height = 0;
    if (!record.ReadFileType(type) || !record.SkipWhitespaceOrComment() || !record.ReadNumberASCII(width) ||
        !record.SkipWhitespaceOrComment() || !record.ReadNumberASCII(height))
        return LProcessResultFailure;
    const bool bitmap = type == LPNM_FileTypeP1 || type == LPNM_FileTypeP4;
    // Bitmap files have no maximum in their header, so reading one would swallow pixel data.
    int maximum = 1;
    if (!bitmap) {
        if (!record.SkipWhitespaceOrComment() || !record.ReadNumberASCII(maximum)) return LProcessResultFailure;
        // A maximum of 0 would divide by zero in the scaling.
        if (maximum < 1 || maximum > kLPNMMaximumValue) return LProcessResultFailure;
    }
    const bool raw = type >= LPNM_FileTypeP4;
    if (raw) {
        uint8_t separator;
        // Exactly one separator byte is taken. Skipping more would eat pixels whose bytes happen
        // to look like whitespace or '#'.
        if (!LPNMReadByte(*record.stream, separator) || separator > 32) return LProcessResultFailure;
    } else if (!record.SkipWhitespaceOrComment()) {
        return LProcessResultFailure;
    }
    // Checked before the format is built, so that a header alone cannot ask for an oversized
    // buffer.
    if (!LImageIsSizeAllowed(width, height)) return LProcessResultFailure;

    const bool wide = maximum > 255;
    const int family = int(type) % 3;
    // Describes the file, not the target, which has 24 bits per pixel for every type. It is set
    // before the pixels are read, so it stays set if reading them fails.
    record.bitsPerPixel = family == 0 ? 1 : family == 1 ? (wide ? 16 : 8) : (wide ? 48 : 24);
    LImageBuffer& target = *record.target;
    LImageFormat format(B8G8R8, width, height, false);
    format.SetDefaultAlignment();
    target.AllocateNewBuffer(format);
    if (!target.IsValid()) return LProcessResultFailure;

    switch (type) {
    case LPNM_FileTypeP1: return record.ReadPixelsPBMASCII(job, target);
    case LPNM_FileTypeP2: return record.ReadPixelsPGMASCII(job, target, maximum);
    case LPNM_FileTypeP3: return record.ReadPixelsPPMASCII(job, target, maximum);
    case LPNM_FileTypeP4: return record.ReadPixelsPBMRaw(job, target);
    case LPNM_FileTypeP5:
        return wide ? record.ReadPixelsPGMRaw16bpp(job, target, maximum) : record.ReadPixelsPGMRaw8bpp(job, target, maximum);
    case LPNM_FileTypeP6:
        return wide ? record.ReadPixelsPPMRaw48bpp(job, target, maximum) : record.ReadPixelsPPMRaw24bpp(job, target, maximum);
    }
    return LProcessResultFailure;
}

// --- Save job ---

template <class T>
static LProcessResult LPNMWrite(LProcessInterface& job, T& stream, const void* source, uint64_t n)
{
    LProcessInterfaceNested quiet(job);
    // A stop reported by the stream also becomes a failure here; the save loop asks the job for
    // stop requests itself.
    return stream.Write(quiet, source, n) == LProcessResultSuccess ? LProcessResultSuccess : LProcessResultFailure;
}

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPNMSave<T>& record)
{
    job.SetStatusF(0, "Encoding %s image", "PNM");
    if (!record.source || !record.settings || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    const LImageBuffer& source = *record.source;
    T& stream = *record.stream;
    const int v = record.settings->fileType;
    if (v < 0 || v > 5) return LProcessResultFailure;
    // P1 and P4 give 1, P2 and P5 give 2, and P3 and P6 give 0, because v is one less than the
    // digit in the magic.
    const int kind = (v + 1) % 3;  // 1 bitmap, 2 grey, 0 colour
    const bool text = v <= 2;
    const int64_t width = source.widthPixels;
    const int64_t height = source.heightPixels;

    char header[64];
    // Two ten-digit sizes make a header of 29 characters, well within the buffer. The maximum is
    // fixed at 255, as samples are written with 8 bits, and bitmaps go without one.
    const int length = kind == 1 ? snprintf(header, sizeof header, "P%d\n%d %d\n", v + 1, int(width), int(height))
                                 : snprintf(header, sizeof header, "P%d\n%d %d\n255\n", v + 1, int(width), int(height));
    if (LPNMWrite(job, stream, header, uint64_t(length)) != LProcessResultSuccess) return LProcessResultFailure;

    const int threshold = record.settings->blackThreshold;
    const size_t samplesPerRow = size_t(width) * (kind == 0 ? 3 : 1);
    std::vector<uint8_t> samples(samplesPerRow);
    std::vector<char> line;
    // Bitmaps and grey files take the black-and-white effect of each row, turned into 8-bit
    // channels first so that every pixel format gives the same grey levels.
    LImageBuffer greyRow;
    if (kind != 0) {
        LImageFormat rowFormat(B8G8R8A8, int32_t(width), 1, false);
        rowFormat.SetDefaultAlignment();
        greyRow.AllocateNewBuffer(rowFormat);
        if (!greyRow.IsValid()) return LProcessResultFailure;
    }
    // Raw files have a known size: the output is made room for once.
    if (!text) {
        const uint64_t rowLength = kind == 1 ? uint64_t(width + 7) / 8 : uint64_t(samplesPerRow);
        (void)stream.Reserve(rowLength * uint64_t(height));
    }
    // Colour rows of 8-bit channels convert whole.
    const bool byteRows = kind == 0 && LCodecIsByteFormat(source.pixelFormat);
    // The branch taken below is the same for every row, so the iterator either walks the whole
    // picture in step with y or is not used at all.
    LImageConstIterator in(source, LImageScanOrder0);
    for (int64_t y = 0; y < height; ++y) {
        if (byteRows) {
            (void)LCodecConvertRow(R8G8B8, samples.data(), source.pixelFormat, LCodecPictureRow(source, y),
                                   uint64_t(width));
        } else if (kind == 0) {
            for (size_t x = 0; x < size_t(width); ++x, in.Next()) {
                const LPixelColour c = in.Read();
                samples[3 * x] = c.GetRed();
                samples[3 * x + 1] = c.GetGreen();
                samples[3 * x + 2] = c.GetBlue();
            }
        } else {
            LPFB8G8R8A8* pixels = reinterpret_cast<LPFB8G8R8A8*>(greyRow.GetData());
            for (size_t x = 0; x < size_t(width); ++x, in.Next()) {
                const LPixelColour c = in.Read();
                pixels[x] = {c.GetBlue(), c.GetGreen(), c.GetRed(), c.GetAlpha()};
            }
            LApplyImageProcess(greyRow, LImageProcessBlackAndWhite());
            for (size_t x = 0; x < size_t(width); ++x) {
                const int grey = pixels[x].r;
                // Grey levels below the threshold become 1, which is black in a bitmap: with 128,
                // a level of 127 is black and 128 is white. Grey files ignore the threshold.
                samples[x] = kind == 2 ? uint8_t(grey) : uint8_t(grey < threshold ? 1 : 0);
            }
        }
        const void* bytes = samples.data();
        uint64_t count = samplesPerRow;
        std::vector<uint8_t> packed;
        if (text) {
            line.clear();
            for (size_t i = 0; i < samplesPerRow; ++i) {
                char number[8];
                // A space goes before each number but the first. The longest piece, a space and
                // three digits, needs 5 bytes with its terminator.
                const int n = snprintf(number, sizeof number, i ? " %u" : "%u", unsigned(samples[i]));
                line.insert(line.end(), number, number + n);
            }
            line.push_back('\n');
            bytes = line.data();
            count = line.size();
        } else if (kind == 1) {
            // Starting from zero leaves the unused bits of the last byte clear. At a width of 10,
            // pixel 9 sets 0x40 in byte 1, the same bit order that ReadPixelsPBMRaw expects.
            packed.assign(size_t((width + 7) / 8), 0);
            for (size_t x = 0; x < size_t(width); ++x)
                if (samples[x]) packed[x / 8] |= uint8_t(0x80 >> (x % 8));
            bytes = packed.data();
            count = packed.size();
        }
        if (LPNMWrite(job, stream, bytes, count) != LProcessResultSuccess) return LProcessResultFailure;
        job.SetProgress(double(y + 1) / double(height));
        // Asked after the last row too, so a late request returns LProcessResultStopped even
        // though the data has been written.
        if (job.IsToStop()) return LProcessResultStopped;
    }
    return LProcessResultSuccess;
}

// The reading methods of the load record are defined in this source file, so the struct is
// instantiated along with its Process function.
template struct LProcessPNMLoad<LInputStreamBuffer>;
template struct LProcessPNMLoad<LInputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessPNMLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessPNMLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessPNMSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessPNMSave<LOutputStreamFile>&);

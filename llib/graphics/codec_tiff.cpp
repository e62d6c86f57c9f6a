/*
 * Decodes a TIFF picture into an 8-bit BGR or BGRA image buffer, and encodes image buffers as
 * LZW-compressed RGB TIFF pages, with libtiff working over the program's own streams. Small
 * callbacks stand between libtiff and a stream, one set for loading and one for writing. Loading
 * reads the tags, fetches the pixels in one of three ways (Lab conversion, plain RGB rows or
 * libtiff's general RGBA reader) and turns the result upright last. Writing goes through Open,
 * AddPage for each page and then Close, which share a heap-held state with a lasting failure flag.
 */
#include "llib/graphics/codec_tiff.h"

#include <tiffio.h>

#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <functional>
#include <vector>

#include "llib/gen/stream.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"

namespace {

// A non-zero return tells libtiff the message is dealt with, so it does not go on to the global
// handler, which prints to stderr by default.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// What libtiff found wrong while it read the directory. An Orientation outside 1 to 8 is only
// reported there: the tag is then taken as absent, which would show the picture as stored.
struct DirectoryFaults {
    bool orientation = false;
};

// Swallows the message like QuietHandler, but first looks for the quoted tag name in the formatted
// text. This relies on libtiff's wording: if that changes, the flag stays false and such a file is
// no longer refused.
int ReadErrorHandler(TIFF*, void* data, const char*, const char* format, va_list args)
{
    char text[512];
    vsnprintf(text, sizeof(text), format, args);
    if (data && strstr(text, "\"Orientation\"")) static_cast<DirectoryFaults*>(data)->orientation = true;
    return 1;
}

// The caller owns the returned options and frees them once the file is open. With faults given,
// its address is handed to libtiff as handler data, so it must outlive the TIFF handle.
TIFFOpenOptions* MakeOptions(DirectoryFaults* faults = nullptr)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    if (faults) TIFFOpenOptionsSetErrorHandlerExtR(options, &ReadErrorHandler, faults);
    else TIFFOpenOptionsSetErrorHandlerExtR(options, &QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &QuietHandler, nullptr);
    // Caps a single libtiff allocation at four bytes per pixel of the largest picture allowed,
    // plus a little room, so a file with absurd sizes in its tags fails instead of claiming huge
    // memory. The cast comes first so that the product is computed in the wider type.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kLImageMaxPixels) * 4 + 4096);
    return options;
}

toff_t NoSize(thandle_t) { return 0; }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}
// Streams belong to the caller, so TIFFClose must leave them open.
int NoClose(thandle_t) { return 0; }
tmsize_t NoWrite(thandle_t, void*, tmsize_t) { return -1; }

// A negative size has to be turned away before the cast, which would make it an enormous unsigned
// count.
template <class T>
tmsize_t ReadProc(thandle_t handle, void* data, tmsize_t size)
{
    if (size < 0) return -1;
    return tmsize_t(static_cast<T*>(handle)->Read(data, uint64_t(size)));
}

// The offset is unsigned, so a backward move arrives as a wrapped value and the addition wraps it
// back: base 100 with an offset of -8 gives 92. SEEK_SET leaves base at 0.
template <class T>
toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    T* stream = static_cast<T*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR) base = stream->Tell();
    else if (whence == SEEK_END && !stream->GetSize(base)) return toff_t(-1);
    const uint64_t target = base + offset;
    if (!stream->Seek(target)) return toff_t(-1);
    return target;
}

template <class T>
toff_t SizeProc(thandle_t handle)
{
    uint64_t size = 0;
    return static_cast<T*>(handle)->GetSize(size) ? size : 0;
}

// Returns 0 for "unknown": no absolute unit, or a value that is zero, negative, NaN or above 1e6.
// The negated comparison is what catches NaN, and the upper limit keeps the result within int32_t.
// For example 300 per inch gives 11811.03 + 0.5, cut to 11811.
int32_t ResolutionToPixelsPerMetre(float value, uint16_t unit)
{
    if (!(value > 0.0f) || value > 1e6f) return 0;
    if (unit == RESUNIT_INCH) return int32_t(double(value) * 39.3701 + 0.5);
    if (unit == RESUNIT_CENTIMETER) return int32_t(double(value) * 100.0 + 0.5);
    return 0;
}

// What the writing callbacks get as their handle. It owns neither pointer; both must stay valid as
// long as libtiff may still write, which includes Close.
template <class T>
struct Sink {
    T* stream;
    LProcessInterface* job;
    // Set by a failed write and not cleared while the file is open, so an error libtiff passes
    // over still reaches AddPage and Close.
    bool failed;
    uint64_t end;  // highest position written
};

template <class T>
tmsize_t WriteProc(thandle_t handle, void* data, tmsize_t size)
{
    Sink<T>* sink = static_cast<Sink<T>*>(handle);
    if (size < 0) return -1;
    LProcessInterfaceNested quiet(*sink->job);
    if (sink->stream->Write(quiet, data, uint64_t(size)) != LProcessResultSuccess) {
        sink->failed = true;
        return -1;
    }
    // libtiff also goes back to patch offsets it wrote earlier. Such a write ends below the
    // highest position and must not lower it: with end at 1000, rewriting bytes 4 to 8 leaves
    // 1000.
    if (sink->stream->Tell64() > sink->end) sink->end = sink->stream->Tell64();
    return size;
}

// Reading back what was written (libtiff links each new directory to the one before it).
uint64_t ReadBack(LOutputStreamByteArray& stream, void* data, uint64_t at, uint64_t n)
{
    const uint64_t size = stream.target.size;
    if (at >= size) return 0;
    // Comparing with size - at, which cannot underflow after the check above, avoids an overflow
    // in at + n. With 100 bytes held, 20 asked for at 90 gives 10.
    const uint64_t count = n < size - at ? n : size - at;
    memcpy(data, stream.target.data + at, size_t(count));
    return count;
}

uint64_t ReadBack(LOutputStreamFile& stream, void* data, uint64_t at, uint64_t n)
{
    // pread goes to the descriptor directly, so buffered bytes must be flushed first or the read
    // would miss them. It does not move the descriptor's own position; an error is reported as 0
    // bytes.
    if (!stream.Flush() || stream.GetDescriptor() < 0) return 0;
    const ssize_t count = pread(stream.GetDescriptor(), data, size_t(n), off_t(at));
    return count > 0 ? uint64_t(count) : 0;
}

template <class T>
tmsize_t SinkReadProc(thandle_t handle, void* data, tmsize_t size)
{
    Sink<T>* sink = static_cast<Sink<T>*>(handle);
    if (size < 0) return -1;
    const uint64_t at = sink->stream->Tell64();
    const uint64_t count = ReadBack(*sink->stream, data, at, uint64_t(size));
    // Neither ReadBack moves the stream, so the position is advanced here by the bytes delivered,
    // as libtiff expects of a read.
    if (count && !sink->stream->Seek64(at + count)) return -1;
    return tmsize_t(count);
}

// If the stream accepts a target past the end, end stays as it is until something is written
// there.
template <class T>
toff_t SinkSeekProc(thandle_t handle, toff_t offset, int whence)
{
    Sink<T>* sink = static_cast<Sink<T>*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR) base = sink->stream->Tell64();
    else if (whence == SEEK_END) base = sink->end;
    const uint64_t target = base + offset;
    // The byte-array stream cannot move past what it holds: pad with zeros.
    if (!sink->stream->Seek64(target)) {
        const uint64_t end = sink->end;
        // Only a target at or past the end can be reached by padding; a refused seek to an earlier
        // place is a real failure. Padding must start exactly at the end, or it would overwrite
        // data.
        if (target < end || !sink->stream->Seek64(end)) return toff_t(-1);
        static const uint8_t zeros[256] = {};
        LProcessInterfaceNested quiet(*sink->job);
        // With end at 1000 and target 1300 this writes 256 zeros and then 44.
        for (uint64_t left = target - end; left > 0;) {
            const uint64_t n = left < sizeof(zeros) ? left : sizeof(zeros);
            if (sink->stream->Write(quiet, zeros, n) != LProcessResultSuccess) return toff_t(-1);
            left -= n;
        }
        sink->end = target;
    }
    return target;
}


// --- Orientation ---

// The stored picture put upright: the Orientation tag says where stored row 0 and column 0
// belong (2 to 4 mirror, 5 to 8 also swap rows and columns).
bool Orient(LImageBuffer& picture, uint16_t orientation)
{
    // 1 is already upright, and values outside the range are treated the same way.
    if (orientation < 2 || orientation > 8) return true;
    const unsigned bytes = LPixelFormatGetBytesPerPixel(picture.pixelFormat);
    const int32_t w = picture.widthPixels, h = picture.heightPixels;
    const bool swap = orientation >= 5;
    LImageFormat format(picture.pixelFormat, swap ? h : w, swap ? w : h, false);
    format.SetDefaultAlignment();
    // When rows and columns change places, the horizontal and vertical resolutions do too.
    format.pixelsPerMetreX = swap ? picture.pixelsPerMetreY : picture.pixelsPerMetreX;
    format.pixelsPerMetreY = swap ? picture.pixelsPerMetreX : picture.pixelsPerMetreY;
    // Pixels move to places not yet read, so a second buffer is needed. The picture is replaced
    // only at the end and is unchanged when false is returned.
    LImageBuffer upright;
    upright.AllocateNewBuffer(format);
    if (!upright.IsValid() || !upright.GetData() || bytes == 0) return false;
    const uint8_t* from = picture.GetData();
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) {
            // (x, y) is the upright place of the stored pixel in column c, row r. For orientation
            // 6 and a stored 4 x 3 picture the result is 3 x 4: stored (0, 0) goes to x = 2, y =
            // 0, the top right corner, and the last pixel (3, 2) goes to x = 0, y = 3.
            int32_t x = c, y = r;
            switch (orientation) {
            case ORIENTATION_TOPRIGHT: x = w - 1 - c; break;
            case ORIENTATION_BOTRIGHT: x = w - 1 - c, y = h - 1 - r; break;
            case ORIENTATION_BOTLEFT: y = h - 1 - r; break;
            case ORIENTATION_LEFTTOP: x = r, y = c; break;
            case ORIENTATION_RIGHTTOP: x = h - 1 - r, y = c; break;
            case ORIENTATION_RIGHTBOT: x = h - 1 - r, y = w - 1 - c; break;
            case ORIENTATION_LEFTBOT: x = r, y = w - 1 - c; break;
            default: break;
            }
            // Each buffer uses its own rowBytes, since alignment padding depends on the width. The
            // 64-bit products keep large pictures from overflowing int32_t.
            memcpy(upright.GetData() + uint64_t(y) * upright.rowBytes + uint64_t(x) * bytes,
                   from + uint64_t(r) * picture.rowBytes + uint64_t(c) * bytes, bytes);
        }
    picture.Assign(upright);
    return true;
}

// --- CIE L*a*b* ---

// L*a*b* to 8-bit sRGB. As ImageMagick reads them, the values are taken as relative to D65
// (sRGB's own white, with ImageMagick's tristimulus values) whatever white point the file names.
// Negative a* and b* are taken as stored (ImageMagick reads them one higher).
class LabToSRGB {
public:
    LabToSRGB()
    {
        white[0] = 0.950456, white[1] = 1.0, white[2] = 1.088754;
        static const double kXYZToSRGB[3][3] = {
            {3.2404542, -1.5371385, -0.4985314}, {-0.9692660, 1.8760108, 0.0415560}, {0.0556434, -0.2040259, 1.0572252}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) toRGB[i][j] = kXYZToSRGB[i][j];
    }

    // Expects L from 0 to 100 and a and b in Lab units, about -128 to 128; callers scale the
    // stored samples first.
    void Convert(double L, double a, double b, uint8_t rgb[3]) const
    {
        const double fy = (L + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
        // Below 6/29 the cube gives way to a straight line of slope 3 * (6/29)^2 = 108/841. The
        // change falls at L = 8, where (8 + 16) / 116 = 6/29, and L = 0 comes out as exactly the
        // line's zero.
        const auto inverse = [](double t) { return t > 6.0 / 29.0 ? t * t * t : (t - 16.0 / 116.0) * 3.0 * 36.0 / 841.0; };
        const double xyz[3] = {white[0] * inverse(fx), white[1] * inverse(fy), white[2] * inverse(fz)};
        for (int i = 0; i < 3; ++i) {
            double v = toRGB[i][0] * xyz[0] + toRGB[i][1] * xyz[1] + toRGB[i][2] * xyz[2];
            // Colours outside sRGB can make v negative. They take the linear branch, so pow never
            // gets a negative base, and are clamped to 0 below.
            v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
            // Cut down to the level below, as ImageMagick does.
            v = v * 255.0;
            // Truncated, not rounded: 127.5 becomes 127.
            rgb[i] = uint8_t(v <= 0 ? 0 : (v >= 255 ? 255 : int(v)));
        }
    }

private:
    double white[3];
    double toRGB[3][3];
};

}  // namespace

// Loads the first directory of the file. Only a success result vouches for the target: after a
// failure or a stop it may already be allocated and partly filled, while bitsPerPixel stays 0.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessTIFFLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "TIFF");
    if (job.IsToStop()) return LProcessResultStopped;
    record.bitsPerPixel = 0;
    if (!record.stream || !record.target) return LProcessResultFailure;
    DirectoryFaults faults;
    TIFFOpenOptions* options = MakeOptions(&faults);
    if (!options) return LProcessResultFailure;
    // The "m" in the mode turns off memory mapping, so data comes through ReadProc.
    TIFF* tiff = TIFFClientOpenExt("stream", "rm", record.stream, &ReadProc<T>, &NoWrite, &SeekProc<T>, &NoClose,
                                   &SizeProc<T>, &NoMap, &NoUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tiff) return LProcessResultFailure;
    // Which way up the picture is meant cannot be told.
    if (faults.orientation) {
        TIFFClose(tiff);
        return LProcessResultFailure;
    }

    // Stays a failure unless one of the branches below reads the picture, so unsupported layouts
    // need no handling of their own.
    LProcessResult result = LProcessResultFailure;
    uint32_t width = 0, height = 0;
    uint16_t bitsPerSample = 1, samples = 1, extraCount = 0, unit = RESUNIT_INCH;
    // Points into memory owned by the TIFF handle: do not free it, and do not use it after
    // TIFFClose.
    uint16_t* extra = nullptr;
    float resolutionX = 0.0f, resolutionY = 0.0f;
    char message[1024];
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resolutionX)) resolutionX = 0.0f;
    if (!TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &resolutionY)) resolutionY = 0.0f;

    uint16_t photometric = 0, planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    // Photometric has no default, and 0 is a real value (white is zero), so its presence is kept
    // separately.
    const bool hasPhotometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    // Straight alpha means colours not multiplied by alpha, which can be copied as they are.
    // Premultiplied alpha does not qualify and goes to the general reader.
    const bool straight = extraCount == 1 && extra && extra[0] == EXTRASAMPLE_UNASSALPHA && samples == 4;
    const bool lab = hasPhotometric && photometric == PHOTOMETRIC_CIELAB;
    // The layouts readRows can handle: interleaved samples in strips, three colours with or
    // without straight alpha. Scanline reading does not work on tiled files.
    const bool rows = LImageIsSizeAllowed(width, height) && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tiff) &&
                      ((samples == 3 && extraCount == 0) || straight);
    const auto allocate = [&](bool withAlpha) {
        LImageFormat format(withAlpha ? B8G8R8A8 : B8G8R8, int32_t(width), int32_t(height), false);
        format.SetDefaultAlignment();
        const int32_t x = ResolutionToPixelsPerMetre(resolutionX, unit);
        const int32_t y = ResolutionToPixelsPerMetre(resolutionY, unit);
        if (x || y) {
            format.pixelsPerMetreX = x;
            format.pixelsPerMetreY = y;
        }
        record.target->AllocateNewBuffer(format);
        return record.target->IsValid();
    };
    // Row by row in stored order; convert turns one row of samples into B8G8R8(A8).
    const auto readRows = [&](size_t rowBytes, const std::function<void(const uint8_t*, uint8_t*)>& convert) {
        // libtiff fills a whole scanline by its own reckoning, so the buffer must match that size
        // exactly or it would be overrun. A 16-bit row with alpha and 100 pixels takes 100 * 4 * 2
        // = 800 bytes.
        if (!allocate(straight) || TIFFScanlineSize(tiff) != tmsize_t(rowBytes)) return LProcessResultFailure;
        std::vector<uint8_t> row(rowBytes);
        double last = 0.0;
        for (uint32_t r = 0; r < height; ++r) {
            if (TIFFReadScanline(tiff, row.data(), r, 0) < 0) return LProcessResultFailure;
            convert(row.data(), record.target->GetData() + uint64_t(r) * record.target->rowBytes);
            const double fraction = double(r + 1) / height;
            // Progress and the stop request are handled once per hundredth of the picture: about
            // every 10 rows for 1000 rows, but after each row for 50.
            if (fraction - last >= 0.01) {
                if (job.IsToStop()) return LProcessResultStopped;
                last = fraction;
                job.SetProgress(fraction);
            }
        }
        return LProcessResultSuccess;
    };
    TIFFRGBAImage image;
    if (lab || (hasPhotometric && (photometric == PHOTOMETRIC_ICCLAB || photometric == PHOTOMETRIC_ITULAB))) {
        // Lab samples are converted here; any layout that cannot be is refused rather than shown
        // in false colours.
        if (lab && rows && (bitsPerSample == 8 || bitsPerSample == 16)) {
            const LabToSRGB toSRGB;
            const bool wide = bitsPerSample == 16;
            result = readRows(size_t(width) * samples * (wide ? 2 : 1), [&](const uint8_t* in, uint8_t* out) {
                // Used only when wide is set. libtiff has already put the 16-bit samples into the
                // machine's byte order.
                const uint16_t* in16 = reinterpret_cast<const uint16_t*>(in);
                for (uint32_t i = 0; i < width; ++i, out += straight ? 4 : 3) {
                    uint8_t rgb[3];
                    const size_t at = size_t(i) * samples;
                    if (wide)
                        toSRGB.Convert(in16[at] * (100.0 / 65535.0), int16_t(in16[at + 1]) / 256.0,
                                       int16_t(in16[at + 2]) / 256.0, rgb);
                    else
                        toSRGB.Convert(in[at] * (100.0 / 255.0), int8_t(in[at + 1]), int8_t(in[at + 2]), rgb);
                    out[0] = rgb[2];
                    out[1] = rgb[1];
                    out[2] = rgb[0];
                    // The high byte is kept: 0xFFFF gives 255 and 0x8000 gives 128.
                    if (straight) out[3] = wide ? uint8_t(in16[at + 3] >> 8) : in[at + 3];
                }
            });
        }
    } else if (rows && hasPhotometric && photometric == PHOTOMETRIC_RGB && bitsPerSample == 8 &&
               TIFFScanlineSize(tiff) == tmsize_t(width) * samples) {
        // 8-bit RGB and RGB with straight alpha, as written here: values unchanged.
        result = readRows(size_t(width) * samples, [&](const uint8_t* in, uint8_t* out) {
            for (uint32_t i = 0; i < width; ++i, out += straight ? 4 : 3) {
                const uint8_t* p = in + size_t(i) * samples;
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                if (straight) out[3] = p[3];
            }
        });
    } else if (LImageIsSizeAllowed(width, height) && TIFFRGBAImageOK(tiff, message) &&
               TIFFRGBAImageBegin(&image, tiff, 1, message)) {
        // Rows come in stored order; they are turned upright below, with the other kinds. A strip
        // that cannot be read ends the read (libtiff would otherwise go on, leaving it blank).
        image.req_orientation = image.orientation;
        std::vector<uint32_t> raster;
        raster.resize(size_t(width) * height);
        const bool alpha = extraCount > 0 && extra &&
                           (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
        // The target is allocated only once libtiff has delivered the whole raster, one 32-bit
        // value per pixel.
        if (TIFFRGBAImageGet(&image, raster.data(), width, height) && allocate(alpha)) {
            LImageIterator out(*record.target, LImageScanOrder0);
            for (size_t i = 0; i < raster.size() && out.IsValid(); ++i, out.Next()) {
                const uint32_t p = raster[i];
                uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
                const uint32_t a = alpha ? TIFFGetA(p) : 255;
                // libtiff delivers premultiplied colours.
                if (a && a < 255) {
                    r = r * 255 / a > 255 ? 255 : r * 255 / a;
                    g = g * 255 / a > 255 ? 255 : g * 255 / a;
                    b = b * 255 / a > 255 ? 255 : b * 255 / a;
                }
                out.Write(LPixelColour(uint8_t(a), uint8_t(r), uint8_t(g), uint8_t(b)));
            }
            // TIFFRGBAImageGet runs without a break, so a stop request is noticed only here.
            result = job.IsToStop() ? LProcessResultStopped : LProcessResultSuccess;
        }
        TIFFRGBAImageEnd(&image);
    }
    if (result == LProcessResultSuccess && !Orient(*record.target, orientation)) result = LProcessResultFailure;
    // Describes the file, not the target: 16-bit samples with alpha give 64, though the buffer
    // holds 32 bits per pixel.
    if (result == LProcessResultSuccess) record.bitsPerPixel = int32_t(bitsPerSample) * samples;
    TIFFClose(tiff);
    return result;
}

// Lives on the heap because libtiff keeps the address of sink from Open until TIFFClose, so it
// must not move.
template <class T>
struct LCODEC_TIFF_Writer<T>::State {
    Sink<T> sink;
    TIFF* tiff = nullptr;
};

// Closes a writer left open, but the outcome is lost; call Close directly to learn whether the
// file was completed.
template <class T>
LCODEC_TIFF_Writer<T>::~LCODEC_TIFF_Writer()
{
    (void)Close();
}

// Fails if a file is already open. The stream and the job are kept by address, so the stream must
// live until Close, and so must the job until AddPage puts another in its place.
template <class T>
bool LCODEC_TIFF_Writer<T>::Open(LProcessInterface& job, T& stream)
{
    if (state) return false;
    state = new State;
    state->sink = {&stream, &job, false, stream.Tell64()};
    TIFFOpenOptions* options = MakeOptions();
    if (options)
        state->tiff = TIFFClientOpenExt("stream", "wm", &state->sink, &SinkReadProc<T>, &WriteProc<T>, &SinkSeekProc<T>,
                                        &NoClose, &NoSize, &NoMap, &NoUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!state->tiff) {
        delete state;
        state = nullptr;
        return false;
    }
    return true;
}

// Can be called repeatedly, adding one directory per page. The job given here stays in the sink
// afterwards, and the writes made by Close still use it, so it must live until then.
template <class T>
LProcessResult LCODEC_TIFF_Writer<T>::AddPage(LProcessInterface& job, const LImageBuffer& page)
{
    if (!state || !page.IsValid()) return LProcessResultFailure;
    state->sink.job = &job;
    TIFF* tiff = state->tiff;
    const bool alpha = LPixelFormatHasAlpha(page.pixelFormat);
    const uint16_t samples = alpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(page.widthPixels));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(page.heightPixels));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (alpha) {
        // Marks the alpha as straight, which the loader recognises and reads back without changing
        // the colours.
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (page.pixelsPerMetreX > 0 && page.pixelsPerMetreY > 0) {
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        // Metres to inches: 11811 becomes 299.9994, which the loader's rounding turns back into
        // 11811.
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(page.pixelsPerMetreX * 0.0254));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(page.pixelsPerMetreY * 0.0254));
    }
    // libtiff derives the strip size from the bytes in a row, so width, bits and samples must be
    // set before this.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    std::vector<uint8_t> row(size_t(page.widthPixels) * samples);
    LImageConstIterator pixels(page, LImageScanOrder0);
    for (int32_t y = 0; y < page.heightPixels; ++y) {
        uint8_t* p = row.data();
        for (int32_t x = 0; x < page.widthPixels; ++x, pixels.Next()) {
            const LPixelColour c = pixels.Read();
            *p++ = c.GetRed();
            *p++ = c.GetGreen();
            *p++ = c.GetBlue();
            if (alpha) *p++ = c.GetAlpha();
        }
        if (TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) < 0 || state->sink.failed)
            return LProcessResultFailure;
        job.SetProgress(double(y + 1) / double(page.heightPixels));
        if (job.IsToStop()) return LProcessResultStopped;
    }
    // Finishes the page and starts an empty directory, which is why the tags are set again for
    // each page.
    if (!TIFFWriteDirectory(tiff) || state->sink.failed) return LProcessResultFailure;
    return LProcessResultSuccess;
}

// Returns false when nothing is open, so a second call does no harm but reports failure.
// Afterwards the writer can be opened again.
template <class T>
bool LCODEC_TIFF_Writer<T>::Close()
{
    if (!state) return false;
    // TIFFClose returns no result, so the flush is done separately to get one. The failure flag is
    // read after closing, because closing can write too.
    const bool flushed = TIFFFlush(state->tiff) == 1;
    TIFFClose(state->tiff);
    const bool ok = flushed && !state->sink.failed;
    delete state;
    state = nullptr;
    return ok;
}

// Writes a single-page file. The writer is closed whatever AddPage returned, and the page's own
// result takes precedence, so a stop is reported as a stop and not as a failure.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessTIFFSave<T>& record)
{
    job.SetStatusF(0, "Encoding %s image", "TIFF");
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    LCODEC_TIFF_Writer<T> writer;
    if (!writer.Open(job, *record.stream)) return LProcessResultFailure;
    const LProcessResult page = writer.AddPage(job, *record.source);
    const bool closed = writer.Close();
    if (page != LProcessResultSuccess) return page;
    return closed ? LProcessResultSuccess : LProcessResultFailure;
}

// The templates are defined only here, so each stream type needs its line below to link. A new
// output stream also needs its own ReadBack overload.
template class LCODEC_TIFF_Writer<LOutputStreamByteArray>;
template class LCODEC_TIFF_Writer<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessTIFFLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessTIFFLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessTIFFSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessTIFFSave<LOutputStreamFile>&);

/*
 * Decodes PNG streams into B8G8R8 or B8G8R8A8 buffers and encodes image buffers as 8-bit RGB or
 * RGBA PNG, leaving the format work to libpng. Each Process overload creates the libpng structs,
 * passes them with a context to DecodeInto or EncodeFrom, and releases them afterwards. The
 * context carries the stream, the job and the outcome; libpng hands it back to the read or write
 * callback through its io pointer. Errors jump to the setjmp at the top of DecodeInto or
 * EncodeFrom, so the row memory is held where Process can still free it.
 */
#include "llib/graphics/codec_png.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "llib/gen/stream.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/codec_rows.h"
#include "llib/graphics/imageiterator.h"

namespace {

template <class T>
struct ReadContext {
    T* stream;
    LProcessInterface* job;
    LImageBuffer* target;
    // Bits per pixel as stored in the file, before the conversion to 8-bit channels.
    int32_t bitsPerPixel;
    bool stopped;
    // Kept here and not in a local of DecodeInto, so that Process can free it after an error jump.
    // It stays null until the target is allocated, which free accepts.
    png_bytep* rows;  // malloc'd
};

template <class T>
void ReadCallback(png_structp png, png_bytep data, png_size_t length)
{
    ReadContext<T>* context = static_cast<ReadContext<T>*>(png_get_io_ptr(png));
    // A short read must not return to libpng, which would carry on with bytes that were never
    // filled in.
    if (context->stream->Read(data, length) != length) png_error(png, "truncated");
}

// libpng requires that an error handler does not return. The jump makes the setjmp in DecodeInto
// or EncodeFrom yield 1, and that function returns false.
void ErrorCallback(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// With a null handler libpng would print its warnings to stderr.
void WarningCallback(png_structp, png_const_charp) {}

// The transformations have to be requested between png_read_info and png_read_update_info, which
// makes the row length reflect them. A false result after the allocation leaves the target holding
// whatever rows were read.
template <class T>
bool DecodeInto(png_structp png, png_infop info, ReadContext<T>* context)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, context, &ReadCallback<T>);
    png_set_user_limits(png, png_uint_32(kLImageMaxSide), png_uint_32(kLImageMaxSide));
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!LImageIsSizeAllowed(width, height)) return false;
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int channels = png_get_channels(png, info);
    // A 16-bit RGB file gives 16 * 3 = 48. A palette file counts its index bits, not the colours
    // they expand to.
    context->bitsPerPixel = colourType == PNG_COLOR_TYPE_PALETTE ? depth : depth * channels;
    // png_set_expand turns a tRNS chunk into an alpha channel, so files with one need the
    // four-byte format too.
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_size_t rowLength = png_get_rowbytes(png, info);
    // libpng writes this many bytes into each row, so any other length would not fit the pixels of
    // the target.
    if (rowLength != png_size_t(width) * (alpha ? 4 : 3)) return false;

    LImageFormat format(alpha ? B8G8R8A8 : B8G8R8, int32_t(width), int32_t(height), false);
    format.SetDefaultAlignment();
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX <= INT32_MAX &&
        resY <= INT32_MAX) {
        format.pixelsPerMetreX = int32_t(resX);
        format.pixelsPerMetreY = int32_t(resY);
    }
    context->target->AllocateNewBuffer(format);
    if (!context->target->IsValid()) return false;
    context->rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    if (!context->rows) return false;
    uint8_t* data = context->target->GetData();
    for (png_uint_32 y = 0; y < height; ++y) context->rows[y] = data + uint64_t(y) * context->target->rowBytes;
    double last = 0.0;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            // An interlaced file takes 7 passes, each adding its pixels to the same rows, so the
            // rows must keep what earlier passes wrote.
            png_read_row(png, context->rows[y], nullptr);
            const double fraction = (double(pass) * height + y + 1) / (double(passes) * height);
            // Stop requests are looked at once per 1% of progress. With 7 passes of 100 rows, y =
            // 49 in pass 1 gives (100 + 50) / 700, about 0.21.
            if (fraction - last >= 0.01) {
                if (context->job->IsToStop()) {
                    context->stopped = true;
                    return false;
                }
                last = fraction;
                context->job->SetProgress(fraction);
            }
        }
    }
    png_read_end(png, nullptr);
    return true;
}

template <class T>
struct WriteContext {
    T* stream;
    LProcessInterface* job;
    LProcessResult failure;
};

template <class T>
void WriteCallback(png_structp png, png_bytep data, png_size_t length)
{
    WriteContext<T>* context = static_cast<WriteContext<T>*>(png_get_io_ptr(png));
    LProcessResult result;
    {
        // The block ends the life of this object before png_error, whose jump would skip its
        // destructor.
        LProcessInterfaceNested quiet(*context->job);
        result = context->stream->Write(quiet, data, length);
    }
    if (result != LProcessResultSuccess) {
        context->failure = result;
        png_error(png, "write failed");
    }
}

// Has to exist although it does nothing: for a null pointer libpng uses its default flush, which
// takes the io pointer for a FILE.
void FlushCallback(png_structp) {}

// A row at least three quarters of whose bytes repeat the pixel before: its runs compress as
// they stand, and the Up filter only costs time (and, in a drawing, bytes). Counted in byte-wide
// pieces, which vectorise, and left as soon as too many bytes differ.
bool IsFlatRow(const uint8_t* row, size_t bytes, size_t pixelBytes)
{
    // A single pixel has none before it to compare with; the test also keeps the subtraction below
    // from wrapping.
    if (bytes <= pixelBytes) return true;
    const size_t pairs = bytes - pixelBytes;
    size_t differ = 0;
    for (size_t i = pixelBytes; i < bytes;) {
        // At most 255 comparisons go into one piece, as a 256th difference would wrap the 8-bit
        // count to 0.
        const size_t end = bytes - i > 255 ? i + 255 : bytes;
        uint8_t piece = 0;
        for (; i < end; ++i) piece += row[i] != row[i - pixelBytes];
        differ += piece;
        // For 101 RGB pixels there are 300 pairs: 75 differences still count as flat, 76 give 304
        // > 300 and end the scan.
        if (differ * 4 > pairs) return false;
    }
    return true;
}

template <class T>
bool EncodeFrom(png_structp png, png_infop info, WriteContext<T>* context, const LImageBuffer& source, uint8_t* row,
                bool keepAlpha, int level, bool flatRowsUnfiltered)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, context, &WriteCallback<T>, &FlushCallback);
    const bool alpha = keepAlpha && LPixelFormatHasAlpha(source.pixelFormat);
    png_set_IHDR(png, info, png_uint_32(source.widthPixels), png_uint_32(source.heightPixels), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (source.pixelsPerMetreX > 0 && source.pixelsPerMetreY > 0)
        png_set_pHYs(png, info, png_uint_32(source.pixelsPerMetreX), png_uint_32(source.pixelsPerMetreY),
                     PNG_RESOLUTION_METER);
    // One filter for every row: the adaptive choice tries all five on each row and takes about
    // as long as the compression, for files of much the same size (flat drawings come out
    // smaller, photographs a little larger). Flat rows may go unfiltered instead, chosen per
    // row after the first (libpng keeps the row above once Up was on at the start).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    // Any other level leaves libpng's default in place.
    if (level >= 0 && level <= 9) png_set_compression_level(png, level);
    png_write_info(png, info);
    // Rows of 8-bit channels convert whole; other formats go pixel by pixel.
    const bool byteRows = LCodecIsByteFormat(source.pixelFormat);
    // Advances only in the pixel-by-pixel branch. byteRows is the same for every row, so the
    // iterator stays in step with y.
    LImageConstIterator pixels(source, LImageScanOrder0);
    for (int32_t y = 0; y < source.heightPixels; ++y) {
        if (byteRows) {
            (void)LCodecConvertRow(alpha ? R8G8B8A8 : R8G8B8, row, source.pixelFormat, LCodecPictureRow(source, y),
                                   uint64_t(source.widthPixels));
        } else {
            uint8_t* p = row;
            for (int32_t x = 0; x < source.widthPixels; ++x, pixels.Next()) {
                const LPixelColour colour = pixels.Read();
                *p++ = colour.GetRed();
                *p++ = colour.GetGreen();
                *p++ = colour.GetBlue();
                if (alpha) *p++ = colour.GetAlpha();
            }
        }
        if (flatRowsUnfiltered && y > 0) {
            const size_t bytes = size_t(source.widthPixels) * (alpha ? 4 : 3);
            png_set_filter(png, PNG_FILTER_TYPE_BASE,
                           IsFlatRow(row, bytes, alpha ? 4 : 3) ? PNG_FILTER_NONE : PNG_FILTER_UP);
        }
        png_write_row(png, row);
        context->job->SetProgress(double(y + 1) / double(source.heightPixels));
        if (context->job->IsToStop()) {
            // Recorded so that Process can tell a stop from an error, since both return false.
            context->failure = LProcessResultStopped;
            return false;
        }
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPNGLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "PNG");
    if (job.IsToStop()) return LProcessResultStopped;
    // From here on, a load that fails or is stopped leaves 0 in the record.
    record.bitsPerPixel = 0;
    if (!record.stream || !record.target) return LProcessResultFailure;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &ErrorCallback, &WarningCallback);
    if (!png) return LProcessResultFailure;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return LProcessResultFailure;
    }
    ReadContext<T> context = {record.stream, &job, record.target, 0, false, nullptr};
    const bool ok = DecodeInto(png, info, &context);
    // Reached after success, error and stop alike, since DecodeInto returns normally in each case.
    png_destroy_read_struct(&png, &info, nullptr);
    free(context.rows);
    if (context.stopped) return LProcessResultStopped;
    if (!ok) return LProcessResultFailure;
    record.bitsPerPixel = context.bitsPerPixel;
    return LProcessResultSuccess;
}

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPNGSave<T>& record)
{
    job.SetStatusF(0, "Encoding %s image", "PNG");
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    const LImageBuffer& source = *record.source;
    // Four bytes per pixel cover RGBA; RGB rows use the first three quarters.
    uint8_t* row = static_cast<uint8_t*>(malloc(size_t(source.widthPixels) * 4));
    if (!row) return LProcessResultFailure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &ErrorCallback, &WarningCallback);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    WriteContext<T> context = {record.stream, &job, LProcessResultFailure};
    const bool ok = info && EncodeFrom(png, info, &context, source, row, record.keepAlpha, record.compressionLevel,
                                       record.flatRowsUnfiltered);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    free(row);
    if (ok) return LProcessResultSuccess;
    return context.failure == LProcessResultStopped ? LProcessResultStopped : LProcessResultFailure;
}

// The templates are defined in this source file, so a further stream type needs its own
// instantiation here.
template LProcessResult Process(LProcessInterface&, LProcessPNGLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessPNGLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessPNGSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessPNGSave<LOutputStreamFile>&);

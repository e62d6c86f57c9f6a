/*
 * Decodes and encodes JPEG images with libjpeg, passing data through 16 KB buffers that sit
 * between the library and the program's streams. The two Process functions allocate a zeroed state
 * block, install the error handlers, run Decode or Encode, and then clean up whatever the state
 * says was created. A libjpeg error leaves the library through longjmp and makes Decode or Encode
 * return false, which is why the resources to be released are held in the state block and not in
 * local variables. Pixels move one row at a time, with progress and stop requests handled between
 * rows.
 */
#include "llib/graphics/codec_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "llib/gen/stream.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"

namespace {

constexpr size_t kChunk = 16384;

// The libjpeg part must stay the first member: ErrorExit gets only a pointer to it and casts that
// back to the whole structure.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// libjpeg requires that this handler does not return, so it jumps to the setjmp at the top of
// Decode or Encode. That call must still be active, so libjpeg functions that can fail belong
// inside those two.
void ErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
void OutputMessage(j_common_ptr) {}

// As with ErrorManager, base has to remain first, since the callbacks cast info->src back to this
// type.
template <class T>
struct Source {
    jpeg_source_mgr base;
    T* stream;
    JOCTET buffer[kChunk];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Replaces the whole buffer and resets both the pointer and the count. Decode starts with a count
// of 0, so the first request for data leads here. A short read is fine, as only the bytes received
// are counted.
template <class T>
boolean FillInput(j_decompress_ptr info)
{
    Source<T>* source = reinterpret_cast<Source<T>*>(info->src);
    const uint64_t n = source->stream->Read(source->buffer, kChunk);
    if (n == 0) ERREXIT(info, JERR_INPUT_EMPTY);  // a truncated file is an error
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = size_t(n);
    return TRUE;
}

// Skips may be longer than the buffer. With 500 bytes buffered, a skip of 20000 drops those,
// refills with 16384 and drops them too, then refills and steps over the remaining 3116. If the
// input ends first, FillInput raises an error, so the loop cannot run on without data.
template <class T>
void SkipInput(j_decompress_ptr info, long count)
{
    Source<T>* source = reinterpret_cast<Source<T>*>(info->src);
    while (count > 0) {
        if (size_t(count) <= source->base.bytes_in_buffer) {
            source->base.next_input_byte += count;
            source->base.bytes_in_buffer -= size_t(count);
            return;
        }
        count -= long(source->base.bytes_in_buffer);
        source->base.bytes_in_buffer = 0;
        FillInput<T>(info);
    }
}

// Unit 1 is dots per inch and unit 2 dots per centimetre. 72 per inch becomes 72 * 39.3701 + 0.5,
// cut to 2835; 28 per centimetre becomes 2800. Other units give only an aspect ratio, so the
// result is 0.
int32_t DensityToPixelsPerMetre(int unit, unsigned value)
{
    if (unit == 1) return int32_t(double(value) * 39.3701 + 0.5);
    if (unit == 2) return int32_t(value) * 100;
    return 0;
}

// Belongs to Process, which allocates it with calloc, so flags start false and pointers null.
// Decode records here what it created or allocated, and Process can release it after either a
// normal return or a jump.
template <class T>
struct DecodeState {
    jpeg_decompress_struct info;
    ErrorManager error;
    Source<T> source;
    LProcessInterface* job;
    LImageBuffer* target;
    JSAMPLE* cmykRow;  // malloc'd
    int32_t bitsPerPixel;
    bool stopped;
    bool created;
};

template <class T>
bool Decode(DecodeState<T>* s)
{
    // Returns 0 on the direct call and 1 when ErrorExit jumps back. Locals changed after this
    // point have no dependable value after a jump, so this branch uses none of them.
    if (setjmp(s->error.jump)) return false;
    jpeg_create_decompress(&s->info);
    s->created = true;
    s->info.src = &s->source.base;
    s->source.base.init_source = &InitSource;
    s->source.base.fill_input_buffer = &FillInput<T>;
    s->source.base.skip_input_data = &SkipInput<T>;
    s->source.base.resync_to_restart = &jpeg_resync_to_restart;
    s->source.base.term_source = &TermSource;
    s->source.base.bytes_in_buffer = 0;
    s->source.base.next_input_byte = nullptr;
    jpeg_read_header(&s->info, TRUE);
    // Checks the header's size before jpeg_start_decompress allocates its working memory.
    if (!LImageIsSizeAllowed(s->info.image_width, s->info.image_height)) return false;
    // libjpeg can turn YCCK into CMYK but neither of them into RGB, so these files are decoded as
    // CMYK and converted below. Other files are requested as BGR, the byte order of the target.
    const bool cmyk = s->info.jpeg_color_space == JCS_CMYK || s->info.jpeg_color_space == JCS_YCCK;
    s->info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    s->bitsPerPixel = 8 * s->info.num_components;
    jpeg_start_decompress(&s->info);
    const JDIMENSION width = s->info.output_width;
    const JDIMENSION height = s->info.output_height;
    if (!LImageIsSizeAllowed(width, height)) return false;

    LImageFormat format(B8G8R8, int32_t(width), int32_t(height), false);
    format.SetDefaultAlignment();
    // The density fields come from the JFIF marker; without it they hold only library defaults, so
    // the format's own resolution is left alone.
    if (s->info.saw_JFIF_marker) {
        const int32_t x = DensityToPixelsPerMetre(s->info.density_unit, s->info.X_density);
        const int32_t y = DensityToPixelsPerMetre(s->info.density_unit, s->info.Y_density);
        if (x || y) {
            format.pixelsPerMetreX = x;
            format.pixelsPerMetreY = y;
        }
    }
    s->target->AllocateNewBuffer(format);
    if (!s->target->IsValid()) return false;
    if (cmyk) {
        s->cmykRow = static_cast<JSAMPLE*>(malloc(size_t(width) * 4));
        if (!s->cmykRow) return false;
    }
    uint8_t* data = s->target->GetData();
    const uint64_t rowBytes = s->target->rowBytes;
    // Adobe writes CMYK inverted (0 is full ink).
    const bool inverted = s->info.saw_Adobe_marker;
    double last = 0.0;
    while (s->info.output_scanline < height) {
        uint8_t* out = data + uint64_t(s->info.output_scanline) * rowBytes;
        // BGR rows are decoded straight into the target, while CMYK rows need the extra buffer
        // because they take four bytes per pixel instead of three.
        JSAMPROW row = cmyk ? s->cmykRow : out;
        if (jpeg_read_scanlines(&s->info, &row, 1) != 1) return false;
        if (cmyk) {
            for (JDIMENSION x = 0; x < width; ++x) {
                unsigned c = s->cmykRow[x * 4], m = s->cmykRow[x * 4 + 1], yy = s->cmykRow[x * 4 + 2],
                         k = s->cmykRow[x * 4 + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                // At this point 255 means no ink, so a colour channel is its ink value times
                // black, divided by 255 with rounding. With yy 255 and k 128, blue is (32640 +
                // 127) / 255 = 128; with k 0 the pixel is black.
                out[x * 3] = uint8_t((yy * k + 127) / 255);
                out[x * 3 + 1] = uint8_t((m * k + 127) / 255);
                out[x * 3 + 2] = uint8_t((c * k + 127) / 255);
            }
        }
        const double fraction = double(s->info.output_scanline) / double(height);
        // Progress and stop requests are handled in steps of at least one percent, about every 10
        // rows for a height of 1000, to keep their cost low.
        if (fraction - last >= 0.01) {
            if (s->job->IsToStop()) {
                s->stopped = true;
                return false;
            }
            last = fraction;
            s->job->SetProgress(fraction);
        }
    }
    jpeg_finish_decompress(&s->info);
    return true;
}

// The failure field keeps the stream's own result, because a libjpeg error can only say that
// writing failed and not that the job was stopped.
template <class T>
struct Destination {
    jpeg_destination_mgr base;
    T* stream;
    LProcessInterface* job;
    LProcessResult failure;
    JOCTET buffer[kChunk];
};

void InitDestination(j_compress_ptr) {}

template <class T>
bool Flush(Destination<T>* d, size_t n)
{
    LProcessResult result;
    {
        LProcessInterfaceNested quiet(*d->job);
        result = d->stream->Write(quiet, d->buffer, n);
    }
    if (result != LProcessResultSuccess) d->failure = result;
    return result == LProcessResultSuccess;
}

template <class T>
boolean EmptyOutput(j_compress_ptr info)
{
    Destination<T>* d = reinterpret_cast<Destination<T>*>(info->dest);
    // The full chunk is written without looking at free_in_buffer, since libjpeg calls this when
    // the buffer is full and does not promise that the stored counters are up to date.
    if (!Flush(d, kChunk)) ERREXIT(info, JERR_FILE_WRITE);
    d->base.next_output_byte = d->buffer;
    d->base.free_in_buffer = kChunk;
    return TRUE;
}

template <class T>
void TermDestination(j_compress_ptr info)
{
    Destination<T>* d = reinterpret_cast<Destination<T>*>(info->dest);
    // Writes the part filled since the last flush: with 16000 bytes free, that is 384 bytes.
    if (!Flush(d, kChunk - d->base.free_in_buffer)) ERREXIT(info, JERR_FILE_WRITE);
}

template <class T>
struct EncodeState {
    jpeg_compress_struct info;
    ErrorManager error;
    Destination<T> destination;
    const LImageBuffer* source;
    int32_t quality;
    JSAMPLE* row;  // malloc'd
    bool created;
};

template <class T>
bool Encode(EncodeState<T>* s)
{
    // Works as in Decode: an error raised by libjpeg or by the output callbacks ends up here.
    if (setjmp(s->error.jump)) return false;
    jpeg_create_compress(&s->info);
    s->created = true;
    s->info.dest = &s->destination.base;
    s->destination.base.init_destination = &InitDestination;
    s->destination.base.empty_output_buffer = &EmptyOutput<T>;
    s->destination.base.term_destination = &TermDestination<T>;
    // The buffer is made ready here, which is why InitDestination has nothing to do.
    s->destination.base.next_output_byte = s->destination.buffer;
    s->destination.base.free_in_buffer = kChunk;
    const LImageBuffer& source = *s->source;
    s->info.image_width = JDIMENSION(source.widthPixels);
    s->info.image_height = JDIMENSION(source.heightPixels);
    s->info.input_components = 3;
    s->info.in_color_space = JCS_EXT_BGR;
    // The order is fixed: jpeg_set_defaults needs the input colour space, and it resets the
    // quality tables and density, so those are set after it.
    jpeg_set_defaults(&s->info);
    jpeg_set_quality(&s->info, s->quality < 0 ? 0 : s->quality > 100 ? 100 : s->quality, TRUE);
    if (source.pixelsPerMetreX > 0) {
        s->info.density_unit = 1;
        // Converts pixels per metre to dots per inch: 2835 * 0.0254 + 0.5 is cut to 72. A missing
        // vertical value takes the horizontal one.
        s->info.X_density = UINT16(source.pixelsPerMetreX * 0.0254 + 0.5);
        s->info.Y_density = UINT16((source.pixelsPerMetreY > 0 ? source.pixelsPerMetreY : source.pixelsPerMetreX) *
                                       0.0254 +
                                   0.5);
    }
    s->row = static_cast<JSAMPLE*>(malloc(size_t(source.widthPixels) * 3));
    if (!s->row) return false;
    jpeg_start_compress(&s->info, TRUE);
    // One iterator runs through the whole image and is not reset between rows, so the inner loop
    // must advance it exactly widthPixels times per row.
    LImageConstIterator pixels(source, LImageScanOrder0);
    LProcessInterface& job = *s->destination.job;
    while (s->info.next_scanline < s->info.image_height) {
        for (int32_t x = 0; x < source.widthPixels; ++x, pixels.Next()) {
            const LPixelColour colour = pixels.Read();
            s->row[x * 3] = colour.GetBlue();
            s->row[x * 3 + 1] = colour.GetGreen();
            s->row[x * 3 + 2] = colour.GetRed();
        }
        JSAMPROW row = s->row;
        jpeg_write_scanlines(&s->info, &row, 1);
        job.SetProgress(double(s->info.next_scanline) / double(s->info.image_height));
        if (job.IsToStop()) {
            // Returning before jpeg_finish_compress leaves incomplete output in the stream; the
            // recorded result lets Process report a stop instead of a failure.
            s->destination.failure = LProcessResultStopped;
            return false;
        }
    }
    jpeg_finish_compress(&s->info);
    return true;
}

}  // namespace

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessJPEGLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "JPEG");
    if (job.IsToStop()) return LProcessResultStopped;
    record.bitsPerPixel = 0;
    if (!record.stream || !record.target) return LProcessResultFailure;
    DecodeState<T>* s = static_cast<DecodeState<T>*>(calloc(1, sizeof(DecodeState<T>)));
    if (!s) return LProcessResultFailure;
    // The error handler must be in place before Decode creates the decompressor, as that call can
    // already report errors through it.
    s->info.err = jpeg_std_error(&s->error.base);
    s->error.base.error_exit = &ErrorExit;
    s->error.base.output_message = &OutputMessage;
    s->source.stream = record.stream;
    s->job = &job;
    s->target = record.target;
    const bool ok = Decode(s);
    if (s->created) jpeg_destroy_decompress(&s->info);
    // These values are copied out because the state block is freed before they are needed.
    const bool stopped = s->stopped;
    const int32_t bits = s->bitsPerPixel;
    free(s->cmykRow);
    free(s);
    if (stopped) return LProcessResultStopped;
    if (!ok) return LProcessResultFailure;
    record.bitsPerPixel = bits;
    return LProcessResultSuccess;
}

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessJPEGSave<T>& record)
{
    job.SetStatusF(0, "Encoding %s image", "JPEG");
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    EncodeState<T>* s = static_cast<EncodeState<T>*>(calloc(1, sizeof(EncodeState<T>)));
    if (!s) return LProcessResultFailure;
    s->info.err = jpeg_std_error(&s->error.base);
    s->error.base.error_exit = &ErrorExit;
    s->error.base.output_message = &OutputMessage;
    s->destination.stream = record.stream;
    s->destination.job = &job;
    // Starts as a plain failure, so errors unrelated to writing or stopping, such as a failed row
    // allocation, are reported as that.
    s->destination.failure = LProcessResultFailure;
    s->source = record.source;
    s->quality = record.quality;
    const bool ok = Encode(s);
    if (s->created) jpeg_destroy_compress(&s->info);
    const LProcessResult failure = s->destination.failure;
    free(s->row);
    free(s);
    if (ok) return LProcessResultSuccess;
    // Only a stop is passed on as such; other results from the stream are reduced to a general
    // failure.
    return failure == LProcessResultStopped ? LProcessResultStopped : LProcessResultFailure;
}

template LProcessResult Process(LProcessInterface&, LProcessJPEGLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessJPEGLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessJPEGSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessJPEGSave<LOutputStreamFile>&);

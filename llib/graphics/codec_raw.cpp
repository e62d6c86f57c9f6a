/*
 * Decodes a camera RAW image from a stream into a 24-bit BGR buffer through LibRaw's C interface.
 * The job at the bottom copies the stream and target pointers into a decode record, then runs that
 * record directly or, when called on the main thread, through a worker. The decode reads the whole
 * stream into memory, lets LibRaw unpack and develop it, and copies the pixels into the target.
 * The bit depth travels back through the records and is nonzero only on success.
 */
#include "llib/graphics/codec_raw.h"

#include <libraw.h>

#include <cstdlib>

#include "llib/gen/processthread.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_heif.h"
#include "llib/graphics/imagecodec.h"

// --- Decode ---

// The decode proper; on the main thread it runs on a worker (LProcessThread).
template <class T>
struct LProcessCamRAWDecode {
    T* stream = nullptr;
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;  // out
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessCamRAWDecode<T>& record)
{
    if (job.IsToStop()) return LProcessResultStopped;
    record.bitsPerPixel = 0;
    if (!record.stream || !record.target) return LProcessResultFailure;
    uint8_t* data = nullptr;
    uint64_t size = 0;
    // From here on data must reach the free() at the end, so later failures fall through with
    // result unchanged instead of returning early.
    if (!LImageReadWholeStream(*record.stream, data, size)) return LProcessResultFailure;

    LProcessResult result = LProcessResultFailure;
    libraw_data_t* raw = libraw_init(0);
    libraw_processed_image_t* image = nullptr;
    // The dimensions are checked between open and unpack, so an oversized image is rejected before
    // its sensor data is unpacked.
    if (raw && libraw_open_buffer(raw, data, size_t(size)) == LIBRAW_SUCCESS &&
        LImageIsSizeAllowed(raw->sizes.width, raw->sizes.height) && libraw_unpack(raw) == LIBRAW_SUCCESS) {
        job.SetProgress(0.5);
        // Last point where a stop request is noticed; developing and copying then run to the end.
        if (job.IsToStop()) {
            result = LProcessResultStopped;
        } else if (libraw_dcraw_process(raw) == LIBRAW_SUCCESS) {
            int error = 0;
            image = libraw_dcraw_make_mem_image(raw, &error);
            // The copy loop relies on these checks: it reads three bytes per pixel, so 4000 x 3000
            // needs at least 36,000,000 bytes. Widening to 64 bits keeps the product from
            // overflowing int.
            if (image && image->type == LIBRAW_IMAGE_BITMAP && image->colors == 3 && image->bits == 8 &&
                LImageIsSizeAllowed(image->width, image->height) &&
                uint64_t(image->data_size) >= uint64_t(image->width) * image->height * 3) {
                LImageFormat format(B8G8R8, image->width, image->height, false);
                format.SetDefaultAlignment();
                record.target->AllocateNewBuffer(format);
                if (record.target->IsValid()) {
                    const uint8_t* in = image->data;
                    for (int y = 0; y < image->height; ++y) {
                        // Source rows are read back to back, while each target row starts at a
                        // multiple of rowBytes, which may include padding.
                        uint8_t* out = record.target->GetData() + uint64_t(y) * record.target->rowBytes;
                        for (int x = 0; x < image->width; ++x, in += 3, out += 3) {
                            // LibRaw delivers RGB and the target is BGR, so 10, 20, 30 is stored
                            // as 30, 20, 10.
                            out[0] = in[2];
                            out[1] = in[1];
                            out[2] = in[0];
                        }
                    }
                    record.bitsPerPixel = 24;
                    job.SetProgress(1.0);
                    result = LProcessResultSuccess;
                }
            }
        }
    }
    if (image) libraw_dcraw_clear_mem(image);
    if (raw) libraw_close(raw);
    // Freed after libraw_close because LibRaw reads from this buffer without taking a copy.
    free(data);
    return result;
}

// --- Thin job ---

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessCamRAWLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "RAW");
    LProcessCamRAWDecode<T> decode;
    decode.stream = record.stream;
    decode.target = record.target;
    LProcessResult result;
    if (LProcessIsMainThread()) {
        // The main thread only waits (and keeps its dialog alive); the reports come back to it.
        LProcessThreadData<LProcessCamRAWDecode<T>> worker;
        worker.job = &decode;
        result = Process(job, worker);
    } else {
        result = Process(job, decode);
    }
    record.bitsPerPixel = result == LProcessResultSuccess ? decode.bitsPerPixel : 0;
    return result;
}

// The template bodies live in this source file, so another stream type needs its own instantiation
// here to link.
template LProcessResult Process(LProcessInterface&, LProcessCamRAWLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessCamRAWLoad<LInputStreamFile>&);

/*
 * Decodes a HEIF image from a stream into a BGR or BGRA pixel buffer through libheif. Process
 * first has LImageReadWholeStream load the complete encoded file into one heap block, then hands
 * that block to a libheif context, decodes the primary image to interleaved RGB or RGBA, and
 * copies it row by row with the colour order swapped. The result stays at failure until the last
 * pixel is copied, and the exits after loading all pass through one release sequence.
 */
#include "llib/graphics/codec_heif.h"

#include <libheif/heif.h>

#include <cstdlib>
#include <cstring>

#include "llib/gen/stream.h"
#include "llib/graphics/imagecodec.h"

// Rewinds the stream and reads it from position 0, whatever its position on entry. Success means
// exactly the reported size was read; an empty stream, one above kLImageMaxEncodedBytes or a short
// read returns false with data null and size 0. On success the caller owns the block and must
// release it with free.
template <class T>
bool LImageReadWholeStream(T& stream, uint8_t*& data, uint64_t& size)
{
    data = nullptr;
    size = 0;
    uint64_t total = 0;
    if (!stream.GetSize(total) || total == 0 || total > kLImageMaxEncodedBytes || !stream.Seek(0)) return false;
    uint8_t* block = static_cast<uint8_t*>(malloc(size_t(total)));
    if (!block) return false;
    if (stream.Read(block, total) != total) {
        free(block);
        return false;
    }
    data = block;
    size = total;
    return true;
}

// The template body is defined here and not in a header, so a further stream type needs its own
// instantiation line.
template bool LImageReadWholeStream(LInputStreamBuffer&, uint8_t*&, uint64_t&);
template bool LImageReadWholeStream(LInputStreamFile&, uint8_t*&, uint64_t&);

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessHEIFLoad<T>& record)
{
    if (job.IsToStop()) return LProcessResultStopped;
    record.bitsPerPixel = 0;
    if (!record.stream || !record.target) return LProcessResultFailure;
    uint8_t* data = nullptr;
    uint64_t size = 0;
    if (!LImageReadWholeStream(*record.stream, data, size)) return LProcessResultFailure;

    LProcessResult result = LProcessResultFailure;
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    // The context keeps pointing into data instead of copying it, so the block has to stay
    // allocated until the context is freed.
    if (context && heif_context_read_from_memory_without_copy(context, data, size_t(size), nullptr).code ==
                       heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        const int width = heif_image_handle_get_width(handle);
        const int height = heif_image_handle_get_height(handle);
        const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
        const int luma = heif_image_handle_get_luma_bits_per_pixel(handle);
        if (LImageIsSizeAllowed(width, height) &&
            heif_decode_image(handle, &image, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
                    .code == heif_error_Ok) {
            int stride = 0;
            const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
            const int decodedWidth = heif_image_get_width(image, heif_channel_interleaved);
            const int decodedHeight = heif_image_get_height(image, heif_channel_interleaved);
            // The decoded size is checked again because it can differ from the size the handle
            // reported, and the copy below relies on it. A row must hold its pixels: 100 pixels
            // with alpha need a stride of at least 400 bytes.
            if (plane && LImageIsSizeAllowed(decodedWidth, decodedHeight) &&
                stride >= decodedWidth * (alpha ? 4 : 3)) {
                LImageFormat format(alpha ? B8G8R8A8 : B8G8R8, decodedWidth, decodedHeight, false);
                format.SetDefaultAlignment();
                record.target->AllocateNewBuffer(format);
                if (record.target->IsValid()) {
                    const int step = alpha ? 4 : 3;
                    for (int y = 0; y < decodedHeight; ++y) {
                        // Source and target rows can have different padding, so both row starts
                        // are computed from their own stride.
                        const uint8_t* in = plane + size_t(y) * size_t(stride);
                        uint8_t* out = record.target->GetData() + uint64_t(y) * record.target->rowBytes;
                        for (int x = 0; x < decodedWidth; ++x, in += step, out += step) {
                            out[0] = in[2];
                            out[1] = in[1];
                            out[2] = in[0];
                            if (alpha) out[3] = in[3];
                        }
                    }
                    // This records the depth of the encoded image, not of the 8-bit target: 10-bit
                    // luma with alpha gives 40. When libheif reports no usable depth, 8 is
                    // assumed.
                    record.bitsPerPixel = (luma > 0 ? luma : 8) * (alpha ? 4 : 3);
                    result = LProcessResultSuccess;
                }
            }
        }
    }
    if (image) heif_image_release(image);
    if (handle) heif_image_handle_release(handle);
    if (context) heif_context_free(context);
    free(data);
    return result;
}

template LProcessResult Process(LProcessInterface&, LProcessHEIFLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessHEIFLoad<LInputStreamFile>&);

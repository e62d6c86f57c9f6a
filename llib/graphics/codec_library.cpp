/*
 * Picks a decoder or encoder by codec id and runs it as a job over a stream. Each call fills a
 * short-lived record with pointers to the caller's stream, image and settings, then hands it to
 * the Process overload for that record type, whose result is returned. Decoding goes through one
 * shared helper because its records are filled alike, while each encoder takes different settings
 * and is set up in its own case. No state is kept between calls.
 */
#include "llib/graphics/codec_library.h"

#include "llib/graphics/codec_heif.h"
#include "llib/graphics/codec_jp2.h"
#include "llib/graphics/codec_jpeg.h"
#include "llib/graphics/codec_png.h"
#include "llib/graphics/codec_raw.h"
#include "llib/graphics/codec_tiff.h"
#include "llib/graphics/image.h"

// Runs one library decoder record over the stream and hands back its bits per pixel.
template <template <class> class Record, class T>
LProcessResult LImageRunLibraryDecoder(LProcessInterface& job, T& stream, LImageBuffer& target, int32_t& bitsPerPixel)
{
    Record<T> record;
    record.stream = &stream;
    record.target = &target;
    const LProcessResult result = Process(job, record);
    // Copied whatever the result, so after a failure the caller gets what the decoder left in its
    // record.
    bitsPerPixel = record.bitsPerPixel;
    return result;
}

template <class T>
LProcessResult LImageLibraryDecode(LProcessInterface& job, T& stream, LImageCodec codec, LImageBuffer& target,
                                   int32_t& bitsPerPixel)
{
    // Cleared first so that an id with no decoder returns failure with 0 here, not the caller's
    // old value.
    bitsPerPixel = 0;
    switch (codec.id) {
    case kLImageCodecPNG: return LImageRunLibraryDecoder<LProcessPNGLoad>(job, stream, target, bitsPerPixel);
    case kLImageCodecJPEG: return LImageRunLibraryDecoder<LProcessJPEGLoad>(job, stream, target, bitsPerPixel);
    case kLImageCodecJPEG2000: return LImageRunLibraryDecoder<LProcessJPEG2000Load>(job, stream, target, bitsPerPixel);
    case kLImageCodecHEIF: return LImageRunLibraryDecoder<LProcessHEIFLoad>(job, stream, target, bitsPerPixel);
    case kLImageCodecDNG:
    // The ids 15 to 25 have no names here but share the camera raw decoder with the named ones, so
    // 20 takes the same path as DNG.
    case kLImageCodecRAW: case 15: case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 24:
    case 25: case kLImageCodecRawSony:
        return LImageRunLibraryDecoder<LProcessCamRAWLoad>(job, stream, target, bitsPerPixel);
    case kLImageCodecTIFF: return LImageRunLibraryDecoder<LProcessTIFFLoad>(job, stream, target, bitsPerPixel);
    default:
        return LProcessResultFailure;
    }
}

// Takes fewer codecs than decoding: HEIF and the camera raw ids fall to the default and fail
// before anything is written to the stream.
template <class T>
LProcessResult LImageLibraryEncode(LProcessInterface& job, T& stream, LImageCodec codec, const LImageBuffer& source,
                                   const LImageEncodeSettings& settings)
{
    switch (codec.id) {
    case kLImageCodecPNG: {
        LProcessPNGSave<T> record;
        record.source = &source;
        record.stream = &stream;
        record.keepAlpha = settings.keepAlpha != 0;
        record.compressionLevel = settings.pngCompressionLevel;
        record.flatRowsUnfiltered = settings.pngFlatRowsUnfiltered != 0;
        return Process(job, record);
    }
    case kLImageCodecJPEG: {
        LProcessJPEGSave<T> record;
        record.source = &source;
        record.quality = settings.jpeg.quality;
        record.stream = &stream;
        return Process(job, record);
    }
    case kLImageCodecJPEG2000: {
        LProcessJPEG2000Save<T> record;
        record.source = &source;
        // Points into the caller's settings rather than copying them, which holds because the
        // record ends with this call.
        record.settings = &settings.jpeg2000;
        record.stream = &stream;
        return Process(job, record);
    }
    // No field of the settings reaches this encoder.
    case kLImageCodecTIFF: {
        LProcessTIFFSave<T> record;
        record.source = &source;
        record.stream = &stream;
        return Process(job, record);
    }
    default:
        return LProcessResultFailure;
    }
}

// The template bodies are visible only in this source file, so another stream type needs its own
// instantiation here or its callers will not link.
template LProcessResult LImageLibraryDecode(LProcessInterface&, LInputStreamBuffer&, LImageCodec, LImageBuffer&,
                                            int32_t&);
template LProcessResult LImageLibraryDecode(LProcessInterface&, LInputStreamFile&, LImageCodec, LImageBuffer&,
                                            int32_t&);
template LProcessResult LImageLibraryEncode(LProcessInterface&, LOutputStreamByteArray&, LImageCodec,
                                            const LImageBuffer&, const LImageEncodeSettings&);
template LProcessResult LImageLibraryEncode(LProcessInterface&, LOutputStreamFile&, LImageCodec, const LImageBuffer&,
                                            const LImageEncodeSettings&);

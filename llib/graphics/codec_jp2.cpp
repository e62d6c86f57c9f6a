/*
 * Reads and writes JPEG 2000 images through OpenJPEG, with callbacks that connect its stream
 * object to the program's own streams. Loading picks the codec from the signature, checks the
 * header against the size limits, decodes, and scales the components to 8 bits. Saving splits the
 * pixels into 8-bit component planes and encodes them as a JP2 file. Output goes through a Sink,
 * which remembers how far data has been written so that skips and seeks past that point can be
 * filled. Both directions release their OpenJPEG objects before they report a result.
 */
#include "llib/graphics/codec_jp2.h"

#include <openjpeg.h>

#include <cmath>
#include <cstring>

#include "llib/gen/stream.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"

namespace {

void Quiet(const char*, void*) {}

// OpenJPEG takes a size of -1 as the end of the data, so a read that yields nothing is turned into
// that value instead of 0.
template <class T>
OPJ_SIZE_T ReadProc(void* buffer, OPJ_SIZE_T size, void* user)
{
    const uint64_t n = static_cast<T*>(user)->Read(buffer, size);
    return n ? OPJ_SIZE_T(n) : OPJ_SIZE_T(-1);
}

// Moves relative to the current position and returns count on success, as OpenJPEG expects. A
// backward skip relies on unsigned wraparound: at 100 with count -30, adding uint64_t(-30) gives
// 70. The check beforehand rejects skips that would pass the beginning.
template <class T>
OPJ_OFF_T SkipProc(OPJ_OFF_T count, void* user)
{
    T* stream = static_cast<T*>(user);
    const uint64_t at = stream->Tell();
    if (count < 0 && uint64_t(-count) > at) return -1;
    return stream->Seek(at + uint64_t(count)) ? count : -1;
}

template <class T>
OPJ_BOOL SeekProc(OPJ_OFF_T offset, void* user)
{
    return offset >= 0 && static_cast<T*>(user)->Seek(uint64_t(offset)) ? OPJ_TRUE : OPJ_FALSE;
}

// State behind the output callbacks. The end field is the furthest position reached by writing,
// starting from where the stream stood when the save began; failed is set by a refused write and
// is not cleared again.
template <class T>
struct Sink {
    T* stream;
    LProcessInterface* job;
    uint64_t end;
    bool failed;
};

// Tries a plain seek first. If the stream refuses and the target lies beyond end, the gap is
// filled with zeros from end onwards. With end at 1000 and target 1600, it writes 256, 256 and 88
// bytes and then sets end to 1600. A refused seek to a place before end is a failure, since
// padding cannot help there.
template <class T>
bool SinkMoveTo(Sink<T>* sink, uint64_t target)
{
    if (sink->stream->Seek64(target)) return true;
    if (target < sink->end || !sink->stream->Seek64(sink->end)) return false;
    static const uint8_t zeros[256] = {};
    LProcessInterfaceNested quiet(*sink->job);
    for (uint64_t left = target - sink->end; left > 0;) {
        const uint64_t n = left < sizeof(zeros) ? left : sizeof(zeros);
        if (sink->stream->Write(quiet, zeros, n) != LProcessResultSuccess) return false;
        left -= n;
    }
    sink->end = target;
    return true;
}

template <class T>
OPJ_SIZE_T WriteProc(void* buffer, OPJ_SIZE_T size, void* user)
{
    Sink<T>* sink = static_cast<Sink<T>*>(user);
    LProcessInterfaceNested quiet(*sink->job);
    if (sink->stream->Write(quiet, buffer, size) != LProcessResultSuccess) {
        sink->failed = true;
        return OPJ_SIZE_T(-1);
    }
    // The encoder can seek back to fill in lengths, so end may only grow; lowering it after such a
    // rewrite would make a later padding run overwrite finished data.
    if (sink->stream->Tell64() > sink->end) sink->end = sink->stream->Tell64();
    return size;
}

template <class T>
OPJ_OFF_T SinkSkipProc(OPJ_OFF_T count, void* user)
{
    Sink<T>* sink = static_cast<Sink<T>*>(user);
    const uint64_t at = sink->stream->Tell64();
    if (count < 0 && uint64_t(-count) > at) return -1;
    return SinkMoveTo(sink, at + uint64_t(count)) ? count : -1;
}

template <class T>
OPJ_BOOL SinkSeekProc(OPJ_OFF_T offset, void* user)
{
    return offset >= 0 && SinkMoveTo(static_cast<Sink<T>*>(user), uint64_t(offset)) ? OPJ_TRUE : OPJ_FALSE;
}

// Scales a sample to 0..255 with rounding. Signed samples are first shifted up by half their
// range, so -128 at 8 bits becomes 0. At 12 bits maximum is 4095, and 2048 gives (2048 * 255 +
// 2047) / 4095 = 128. The caller admits only precisions of 1 to 31, which keeps maximum above zero
// and within int32_t.
uint8_t To8Bits(const opj_image_comp_t& c, int32_t v)
{
    if (c.sgnd) v += 1 << (c.prec - 1);
    const int64_t maximum = (int64_t(1) << c.prec) - 1;
    if (v < 0) v = 0;
    if (v > maximum) v = int32_t(maximum);
    return uint8_t((int64_t(v) * 255 + maximum / 2) / maximum);
}

}  // namespace

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessJPEG2000Load<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "JPEG 2000");
    if (job.IsToStop()) return LProcessResultStopped;
    record.bitsPerPixel = 0;
    if (!record.stream || !record.target) return LProcessResultFailure;
    T& stream = *record.stream;
    // The signature is read and the stream is then put back, because the decoder has to see those
    // bytes again.
    const uint64_t start = stream.Tell();
    uint8_t magic[12] = {};
    if (stream.Read(magic, sizeof(magic)) != sizeof(magic) || !stream.Seek(start)) return LProcessResultFailure;
    static const uint8_t jp2[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    static const uint8_t j2k[4] = {0xFF, 0x4F, 0xFF, 0x51};
    OPJ_CODEC_FORMAT kind;
    // The 12-byte signature marks a JP2 file with boxes; the 4-byte one is the start of a bare
    // codestream. Other input is refused before OpenJPEG objects exist.
    if (memcmp(magic, jp2, 12) == 0) kind = OPJ_CODEC_JP2;
    else if (memcmp(magic, j2k, 4) == 0) kind = OPJ_CODEC_J2K;
    else return LProcessResultFailure;
    uint64_t size = 0;
    if (!stream.GetSize(size) || size < start) return LProcessResultFailure;

    opj_stream_t* input = opj_stream_create(65536, OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(kind);
    opj_image_t* image = nullptr;
    LProcessResult result = LProcessResultFailure;
    if (input && codec) {
        opj_stream_set_user_data(input, &stream, nullptr);
        opj_stream_set_user_data_length(input, size - start);
        opj_stream_set_read_function(input, &ReadProc<T>);
        opj_stream_set_skip_function(input, &SkipProc<T>);
        opj_stream_set_seek_function(input, &SeekProc<T>);
        opj_set_error_handler(codec, &Quiet, nullptr);
        opj_set_warning_handler(codec, &Quiet, nullptr);
        opj_set_info_handler(codec, &Quiet, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        // The order of this chain matters: the header supplies the size and component count, and
        // both are checked before opj_decode spends time and memory on the pixels. The x1 > x0 and
        // y1 > y0 tests also keep the unsigned subtractions from wrapping.
        if (opj_setup_decoder(codec, &parameters) && opj_read_header(input, codec, &image) && image &&
            image->x1 > image->x0 && image->y1 > image->y0 &&
            LImageIsSizeAllowed(int64_t(image->x1 - image->x0), int64_t(image->y1 - image->y0)) &&
            image->numcomps >= 1 && image->numcomps <= 4 && opj_decode(codec, input, image) &&
            opj_end_decompress(codec, input)) {
            const uint32_t n = image->numcomps;
            bool usable = true;
            // The component data exists only after decoding, so it is checked here. The loops
            // below divide by dx and dy and clamp to w - 1 and h - 1, which would break if one of
            // these were zero.
            for (uint32_t c = 0; c < n; ++c) {
                const opj_image_comp_t& comp = image->comps[c];
                if (!comp.data || comp.prec < 1 || comp.prec > 31 || comp.dx < 1 || comp.dy < 1 || comp.w == 0 ||
                    comp.h == 0)
                    usable = false;
            }
            const int32_t width = int32_t(image->x1 - image->x0);
            const int32_t height = int32_t(image->y1 - image->y0);
            // Two components are treated as grey plus alpha and four as colour plus alpha.
            const bool alpha = n == 2 || n == 4;
            if (usable) {
                LImageFormat format(alpha ? B8G8R8A8 : B8G8R8, width, height, false);
                format.SetDefaultAlignment();
                record.target->AllocateNewBuffer(format);
            }
            if (usable && record.target->IsValid()) {
                LImageIterator out(*record.target, LImageScanOrder0);
                for (int32_t y = 0; y < height; ++y)
                    for (int32_t x = 0; x < width; ++x, out.Next()) {
                        uint8_t v[4] = {0, 0, 0, 255};
                        for (uint32_t c = 0; c < n; ++c) {
                            const opj_image_comp_t& comp = image->comps[c];
                            // Components may be stored at reduced resolution, so the pixel
                            // position is divided by the component's step. With dx 2, pixel 5
                            // reads column 2. If rounding leads past the last column or row, that
                            // last one is repeated: pixel 6 with w 3 gives 3, clamped to 2.
                            uint32_t cx = uint32_t(x) / comp.dx, cy = uint32_t(y) / comp.dy;
                            if (cx >= comp.w) cx = comp.w - 1;
                            if (cy >= comp.h) cy = comp.h - 1;
                            v[c] = To8Bits(comp, comp.data[size_t(cy) * comp.w + cx]);
                        }
                        // LPixelColour takes alpha first, then red, green and blue. A grey sample
                        // is repeated for the three colours, and images without alpha become
                        // opaque.
                        if (n <= 2) out.Write(LPixelColour(n == 2 ? v[1] : 255, v[0], v[0], v[0]));
                        else out.Write(LPixelColour(n == 4 ? v[3] : 255, v[0], v[1], v[2]));
                    }
                // Sums the precisions stored in the file, so three 12-bit components report 36
                // although the target holds 8 bits per channel.
                int32_t bits = 0;
                for (uint32_t c = 0; c < n; ++c) bits += int32_t(image->comps[c].prec);
                record.bitsPerPixel = bits;
                result = LProcessResultSuccess;
            }
        }
    }
    if (image) opj_image_destroy(image);
    if (codec) opj_destroy_codec(codec);
    if (input) opj_stream_destroy(input);
    return result;
}

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessJPEG2000Save<T>& record)
{
    job.SetStatusF(0, "Encoding %s image", "JPEG 2000");
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    const LImageBuffer& source = *record.source;
    static const LCODEC_JPEG2000_EncodeSettings defaults;
    const LCODEC_JPEG2000_EncodeSettings& settings = record.settings ? *record.settings : defaults;
    // Mode 0 ignores the quality setting and means 100, which selects the lossless branch below.
    const int32_t quality = settings.GetMode() != 0 ? settings.GetQuality() : 100;
    const bool alpha = LPixelFormatHasAlpha(source.pixelFormat);
    const uint32_t n = alpha ? 4 : 3;
    const uint32_t width = uint32_t(source.widthPixels), height = uint32_t(source.heightPixels);

    opj_image_cmptparm_t parts[4];
    memset(parts, 0, sizeof(parts));
    for (uint32_t c = 0; c < n; ++c) {
        parts[c].dx = parts[c].dy = 1;
        parts[c].w = width;
        parts[c].h = height;
        parts[c].prec = 8;
        parts[c].sgnd = 0;
    }
    opj_image_t* image = opj_image_create(n, parts, OPJ_CLRSPC_SRGB);
    if (!image) return LProcessResultFailure;
    image->x0 = image->y0 = 0;
    image->x1 = width;
    image->y1 = height;
    // The component planes are filled through one running index, so the iterator must deliver
    // pixels row by row from the top, as the load loop also assumes for this scan order.
    LImageConstIterator pixels(source, LImageScanOrder0);
    for (size_t i = 0; pixels.IsValid(); pixels.Next(), ++i) {
        const LPixelColour c = pixels.Read();
        image->comps[0].data[i] = c.GetRed();
        image->comps[1].data[i] = c.GetGreen();
        image->comps[2].data[i] = c.GetBlue();
        if (alpha) image->comps[3].data[i] = c.GetAlpha();
    }
    // Marks the fourth plane as opacity; otherwise a reader could take it for another colour
    // component.
    if (alpha) image->comps[3].alpha = 1;

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // Makes the encoder allocate data by the compression ratio in tcp_rates. The multiple
    // component transform on the next line works on the first three planes, which have equal size
    // and depth here.
    parameters.cp_disto_alloc = 1;
    parameters.tcp_mct = 1;
    if (quality >= 100) {
        parameters.irreversible = 0;
        parameters.tcp_rates[0] = 0;  // lossless
    } else {
        parameters.irreversible = 1;
        const int32_t q = quality < 1 ? 1 : quality;
        // The rate is a compression ratio, so larger means smaller output: quality 90 gives 1 + 10
        // * 0.5 = 6, and quality 1 gives 50.5.
        parameters.tcp_rates[0] = float(1.0 + (100 - q) * 0.5);
    }
    // Limits the resolution levels so that the shorter side does not shrink to nothing. A side of
    // 20 halves to 10, 5, 2 and 1, giving 5 levels; a side of 1 gives 1, and large images stop at
    // 6.
    uint32_t smaller = width < height ? width : height;
    int levels = 1;
    while (levels < 6 && (smaller >> levels) >= 1) ++levels;
    parameters.numresolution = levels;

    Sink<T> sink = {record.stream, &job, record.stream->Tell64(), false};
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    opj_stream_t* output = opj_stream_create(65536, OPJ_FALSE);
    bool ok = false;
    if (codec && output) {
        opj_set_error_handler(codec, &Quiet, nullptr);
        opj_set_warning_handler(codec, &Quiet, nullptr);
        opj_set_info_handler(codec, &Quiet, nullptr);
        opj_stream_set_user_data(output, &sink, nullptr);
        opj_stream_set_write_function(output, &WriteProc<T>);
        opj_stream_set_skip_function(output, &SinkSkipProc<T>);
        opj_stream_set_seek_function(output, &SinkSeekProc<T>);
        // OpenJPEG buffers its output, so sink.failed is tested last, after opj_end_compress, to
        // catch a refused write even where the library calls reported success.
        ok = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, output) &&
             opj_encode(codec, output) && opj_end_compress(codec, output) && !sink.failed;
    }
    if (output) opj_stream_destroy(output);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok) return LProcessResultFailure;
    job.SetProgress(1.0);
    // A stop request is looked at only once encoding is finished, so a stopped result here can go
    // with completely written output.
    return job.IsToStop() ? LProcessResultStopped : LProcessResultSuccess;
}

template LProcessResult Process(LProcessInterface&, LProcessJPEG2000Load<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessJPEG2000Load<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessJPEG2000Save<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessJPEG2000Save<LOutputStreamFile>&);

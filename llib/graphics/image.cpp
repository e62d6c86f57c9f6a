/*
 * Loads and saves pictures by handing each request to the decoder or encoder that its codec id
 * selects. A file load finds the codec from the path, opens and locks the file, then goes through
 * the same stream load as a memory load. That stream load checks the record, runs the decoder and
 * rejects results that are invalid or too large. Saves take the matching route through the
 * encoders. SVG loading depends on a shared rasteriser pointer, which has to be set beforehand.
 * The functions in LImage wrap these steps and, for loads, turn the outcome into a bit depth or 0.
 */
#include "llib/graphics/image.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "llib/gen/file.h"
#include "llib/graphics/codec_library.h"
#include "llib/graphics/codec_pcx.h"
#include "llib/graphics/codec_pnm.h"
#include "llib/graphics/codec_psd.h"
#include "llib/graphics/codec_svg.h"
#include "llib/graphics/codec_tga.h"
#include "llib/graphics/codec_wbmp.h"
#include "llib/graphics/ras.h"

namespace {

// Null until LImageSetVectorRasteriser is called, and SVG loads fail for as long as it is.
LImageVectorRasteriser* gVectorRasteriser = nullptr;

// The overloads let the Process templates test any stream type before a codec touches it. A memory
// stream over a null pointer is refused even when its size is 0.
bool IsStreamUsable(const LInputStreamBuffer& stream) { return stream.start != nullptr; }
bool IsStreamUsable(const LInputStreamFile& stream) { return stream.GetDescriptor() >= 0; }
bool IsStreamUsable(const LOutputStreamFile& stream) { return stream.GetDescriptor() >= 0; }
bool IsStreamUsable(const LOutputStreamByteArray&) { return true; }

// Runs one of our own decoders, whose record is {stream, target, bitsPerPixel}.
template <template <class> class Load, class T>
LProcessResult RunOwnDecoder(LProcessInterface& job, LProcessImageLoad<T>& record)
{
    // The decoder's own record is filled from the general one, and its bit depth is copied back
    // whatever the result, so callers must look at the result first.
    Load<T> load;
    load.stream = record.stream;
    load.target = record.target;
    const LProcessResult result = Process(job, load);
    record.bitsPerPixel = load.bitsPerPixel;
    return result;
}

// Runs one of our own encoders, whose record is {source, stream}.
template <template <class> class Save, class T>
LProcessResult RunOwnEncoder(LProcessInterface& job, LProcessImageSave<T>& record)
{
    Save<T> save;
    save.source = record.source;
    save.stream = record.stream;
    return Process(job, save);
}

// Codecs with a case of their own run first, then SVG, and every other id falls through to the
// library decoder.
template <class T>
LProcessResult RunDecoder(LProcessInterface& job, LProcessImageLoad<T>& record)
{
    const int32_t id = record.codec.id;
    switch (id) {
    case kLImageCodecBMP: return RunOwnDecoder<LProcessBMPLoad>(job, record);
    case kLImageCodecPCX: return RunOwnDecoder<LProcessPCXLoad>(job, record);
    case kLImageCodecPNM:
    case kLImageCodecPBM:
    case kLImageCodecPGM:
    case kLImageCodecPPM: return RunOwnDecoder<LProcessPNMLoad>(job, record);
    case kLImageCodecPSD: return RunOwnDecoder<LProcessPSDLoad>(job, record);
    case kLImageCodecRAS: return RunOwnDecoder<LProcessRASLoad>(job, record);
    case kLImageCodecTGA: return RunOwnDecoder<LProcessTGALoad>(job, record);
    // This record reports its depth in result instead of bitsPerPixel, so RunOwnDecoder cannot
    // serve it.
    case kLImageCodecWBMP: {
        LProcessWBMPLoad<T> wbmp;
        wbmp.stream = record.stream;
        wbmp.target = record.target;
        const LProcessResult result = Process(job, wbmp);
        record.bitsPerPixel = int32_t(wbmp.result);
        return result;
    }
    default: break;
    }
    if (id == kLImageCodecSVG) {
        if (!gVectorRasteriser) return LProcessResultFailure;
        int32_t bitsPerPixel = 0;
        const LProcessResult result = gVectorRasteriser->LoadSVG(job, *record.stream, *record.target, bitsPerPixel);
        // On failure the depth stays at the 0 that Process stored before the call.
        if (result == LProcessResultSuccess) record.bitsPerPixel = bitsPerPixel;
        return result;
    }
    int32_t bitsPerPixel = 0;
    const LProcessResult result = LImageLibraryDecode(job, *record.stream, record.codec, *record.target, bitsPerPixel);
    record.bitsPerPixel = bitsPerPixel;
    return result;
}

template <class T>
LProcessResult RunEncoder(LProcessInterface& job, LProcessImageSave<T>& record)
{
    // Static, so it is built once, and the pointers taken to its members below stay valid during
    // the encode.
    static const LImageEncodeSettings defaults;
    const LImageEncodeSettings& settings = record.settings ? *record.settings : defaults;
    // Handled apart from the switch because this record also takes settings, which RunOwnEncoder
    // does not pass on.
    if (record.codec.id == kLImageCodecBMP) {
        LProcessBMPSave<T> bmp;
        bmp.source = record.source;
        bmp.settings = &settings.bmp;
        bmp.stream = record.stream;
        return Process(job, bmp);
    }
    switch (record.codec.id) {
    case kLImageCodecSVG: return RunOwnEncoder<LProcessSVGSave>(job, record);
    case kLImageCodecPCX: return RunOwnEncoder<LProcessPCXSave>(job, record);
    case kLImageCodecPSD: return RunOwnEncoder<LProcessPSDSave>(job, record);
    case kLImageCodecRAS: return RunOwnEncoder<LProcessRASSave>(job, record);
    case kLImageCodecTGA: return RunOwnEncoder<LProcessTGASave>(job, record);
    case kLImageCodecWBMP: return RunOwnEncoder<LProcessWBMPSave>(job, record);
    case kLImageCodecPNM:
    case kLImageCodecPBM:
    case kLImageCodecPGM:
    case kLImageCodecPPM: {
        // The extension picks the variant: x.pbm writes a bitmap whatever the settings say.
        LCODEC_PNM_EncodeSettings pnm = settings.pnm;
        // Changed in a local copy, as the caller's settings are const. The copy has to live until
        // Process returns, because the save record holds its address.
        pnm.fileType = LPNMFileTypeForCodec(record.codec, pnm.fileType);
        LProcessPNMSave<T> save;
        save.source = record.source;
        save.settings = &pnm;
        save.stream = record.stream;
        return Process(job, save);
    }
    default: break;
    }
    return LImageLibraryEncode(job, *record.stream, record.codec, *record.source, settings);
}

}  // namespace

// Keeps the bare pointer without taking ownership, so the rasteriser must outlive every SVG load.
// Passing null switches SVG loading off again.
void LImageSetVectorRasteriser(LImageVectorRasteriser* rasteriser) { gVectorRasteriser = rasteriser; }

LProcessImageLoadFile::LProcessImageLoadFile(const char* path_, unsigned int lockTimeoutMs_,
                                             const LImageCodecVetoer* vetoer_, LImageBuffer& target_)
    : lockTimeoutMs(lockTimeoutMs_), vetoer(vetoer_), target(&target_), bitsPerPixel(0)
{
    // A null path becomes an empty one, and a path longer than the array is cut but still
    // terminated.
    snprintf(path, sizeof(path), "%s", path_ ? path_ : "");
}

// The checks run from cheap to costly, and the stream is dereferenced only after its pointer is
// known to be set. The early failures set no error text; the text is set only once a decoder has
// run.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessImageLoad<T>& record)
{
    if (job.IsToStop()) return LProcessResultStopped;
    if (!record.stream || !record.target || !IsStreamUsable(*record.stream)) return LProcessResultFailure;
    // Cleared before decoding, so a depth left from an earlier use of the record cannot be taken
    // for this one's.
    record.bitsPerPixel = 0;
    if (!record.codec.IsValid()) return LProcessResultFailure;
    const LProcessResult result = RunDecoder(job, record);
    // No reader may hand over more than the allowed picture size.
    const bool usable = record.target->IsValid() &&
                        LImageIsSizeAllowed(record.target->widthPixels, record.target->heightPixels);
    // A decoder that reports success with an unusable picture counts as failed. A stop passes
    // through unchanged and sets no error, since the user asked for it.
    if (result == LProcessResultFailure || (result == LProcessResultSuccess && !usable)) {
        job.SetError("The image could not be loaded.");
        return LProcessResultFailure;
    }
    return result;
}

// The source must be valid, that is, own a store, before an encoder sees it. As in the load, bad
// arguments fail without an error text, and a stop is returned as it is.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessImageSave<T>& record)
{
    if (!record.source || !record.source->IsValid() || !record.stream || !IsStreamUsable(*record.stream))
        return LProcessResultFailure;
    if (!record.codec.IsValid()) return LProcessResultFailure;
    const LProcessResult result = RunEncoder(job, record);
    if (result == LProcessResultFailure) {
        job.SetError("The image could not be saved");
        return LProcessResultFailure;
    }
    return result;
}

// The two templates are defined in this source file, so other sources can link only against the
// stream types instantiated here. A new stream type needs its line here and an IsStreamUsable
// overload.
template LProcessResult Process(LProcessInterface&, LProcessImageLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessImageLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessImageSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessImageSave<LOutputStreamFile>&);

LProcessResult Process(LProcessInterface& job, LProcessImageLoadFile& record)
{
    if (job.IsToStop()) return LProcessResultStopped;
    char name[260];
    // Without a file name the status line simply shows none; the load itself works on the full
    // path.
    if (!LFile::_GetFileFromPath(name, record.path)) name[0] = 0;
    // A backslash also ends a folder name here.
    const char* last = name;
    // The pointer ends up behind the last backslash: "dir\a.png" leaves "a.png", and a name
    // without one is kept whole.
    for (const char* p = name; *p; ++p)
        if (*p == '\\') last = p + 1;
    char shortName[260];
    LFile::CompactFilePath(shortName, last, 40);
    char status[260];
    // "Loading " takes 8 characters, and with at most 250 of the name and the terminator that
    // makes 259, which fits the array.
    snprintf(status, sizeof(status), "Loading %.250s", shortName);
    job.SetStatus(status, 0);

    if (!LFile::TestFileExists(record.path)) {
        job.SetError("The file could not be found.");
        return LProcessResultFailure;
    }
    // The codec comes from the path, before the file is opened, so an unknown type or a vetoed
    // format costs no open and no lock.
    LImageCodec codec;
    if (!codec.InitFromFilePath(record.path)) {
        job.SetError("The file type is not recognized.");
        return LProcessResultFailure;
    }
    // A null vetoer allows every codec.
    if (record.vetoer && !record.vetoer->IsEnabled(codec, kLImageIOTypeLoad)) {
        job.SetError("The file format is not supported.");
        return LProcessResultFailure;
    }
    // The mode argument has no effect without O_CREAT. From here on each way out must close the
    // descriptor.
    const int descriptor = open(record.path, O_RDONLY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        job.SetError("The file could not be opened.");
        return LProcessResultFailure;
    }
    // The load goes on whether or not the lock is granted.
    const int locked = flocktimed(descriptor, LOCK_SH, record.lockTimeoutMs);
    (void)locked;
    // Waiting for the lock can take time, so a stop is looked for again before decoding starts.
    if (job.IsToStop()) {
        close(descriptor);
        return LProcessResultStopped;
    }
    job.SetProgress(0.1);
    LProcessResult result;
    {
        // The inner block ends the stream's life before the descriptor under it is closed.
        LInputStreamFile stream(descriptor);
        LProcessImageLoad<LInputStreamFile> load;
        load.stream = &stream;
        load.codec = codec;
        load.target = record.target;
        LProcessInterfaceSubProcess sub(job, 0.1, 0.9);
        result = Process(sub, load);
        record.bitsPerPixel = load.bitsPerPixel;
    }
    close(descriptor);
    return result;
}

namespace LImage {

// Returns the bit depth, or 0 on failure or stop; the reason is then found in job. No vetoer is
// passed, so every recognized format is tried.
int Load(LProcessInterface& job, LImageBuffer& target, const char* path, unsigned int lockTimeoutMs)
{
    LProcessImageLoadFile record(path, lockTimeoutMs, nullptr, target);
    return Process(job, record) == LProcessResultSuccess ? record.bitsPerPixel : 0;
}

// Runs on a silent job, so the caller gets no error text, just 0. The data is read in place by the
// stream and must stay valid during the call.
int Load(LImageBuffer& target, const void* data, unsigned long size, Encoding encoding)
{
    const LImageCodec codec = LImageGetCodecFromEncoding(encoding);
    if (!codec.IsValid()) return 0;
    LInputStreamBuffer stream(data, size);
    LProcessImageLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.codec = codec;
    record.target = &target;
    LProcessInterfaceVoid job;
    return Process(job, record) == LProcessResultSuccess ? record.bitsPerPixel : 0;
}

// The record holds addresses of the caller's source and settings and of the local stream, all of
// which outlive the Process call.
LProcessResult Save(const LImageBuffer& source, LSizedArray<unsigned char>& out, Encoding encoding,
                    const LImageEncodeSettings& settings)
{
    const LImageCodec codec = LImageGetCodecFromEncoding(encoding);
    if (!codec.IsValid()) return LProcessResultFailure;
    LOutputStreamByteArray stream(out);
    LProcessImageSave<LOutputStreamByteArray> record;
    record.source = &source;
    record.codec = codec;
    record.settings = &settings;
    record.stream = &stream;
    LProcessInterfaceVoid job;
    return Process(job, record);
}

}  // namespace LImage

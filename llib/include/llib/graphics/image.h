// Loading and saving raster images: from and to files by path, and from and to encoded bytes
// in memory. The front ends pick the codec, open the stream and run the codec's job.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_bmp.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imagecodec.h"

struct _cairo;
typedef struct _cairo cairo_t;

struct LCODEC_JPEG_EncodeSettings {
    int32_t quality = 100;  // percent
};

struct LCODEC_JPEG2000_EncodeSettings {
    int32_t mode = 1;  // 0: lossless, otherwise quality applies
    int32_t quality = 90;

    int32_t GetMode() const { return mode; }
    int32_t GetQuality() const { return quality; }
};

// The PNM variants, P1 to P6.
enum LPNM_FileType : int32_t {
    LPNM_FileTypeP1 = 0,
    LPNM_FileTypeP2 = 1,
    LPNM_FileTypeP3 = 2,
    LPNM_FileTypeP4 = 3,
    LPNM_FileTypeP5 = 4,
    LPNM_FileTypeP6 = 5,
};

struct LCODEC_PNM_EncodeSettings {
    LPNM_FileType fileType = LPNM_FileTypeP6;
    int32_t blackThreshold = 32;  // for bitmaps
};

// Encoder options of every codec.
struct LImageEncodeSettings {
    LCODEC_JPEG_EncodeSettings jpeg;
    LCODEC_JPEG2000_EncodeSettings jpeg2000;
    LCODEC_BMP_EncodeSettings bmp;
    uint8_t keepAlpha = 1;
    int32_t alphaBackgroundColour = -1;
    LCODEC_PNM_EncodeSettings pnm;
    int8_t pngCompressionLevel = -1;  // zlib's level 0 to 9; -1 its default
    uint8_t pngFlatRowsUnfiltered = 0;  // 1: rows that mostly repeat their pixels go unfiltered, the rest Up
};

// The load dispatch's record (T: LInputStreamBuffer or LInputStreamFile).
template <class T>
struct LProcessImageLoad {
    T* stream = nullptr;
    LImageCodec codec;
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;  // out: colour depth of the source
};

// The save dispatch's record (T: LOutputStreamByteArray or LOutputStreamFile).
template <class T>
struct LProcessImageSave {
    const LImageBuffer* source = nullptr;
    LImageCodec codec;
    const LImageEncodeSettings* settings = nullptr;
    T* stream = nullptr;
};

struct LProcessImageLoadFile {
    char path[260] = {};
    unsigned int lockTimeoutMs = 0;
    const LImageCodecVetoer* vetoer = nullptr;  // null: every codec
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;  // out

    LProcessImageLoadFile(const char* path_, unsigned int lockTimeoutMs_, const LImageCodecVetoer* vetoer_,
                          LImageBuffer& target_);
};

LProcessResult Process(LProcessInterface& job, LProcessImageLoadFile& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessImageLoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessImageSave<T>& record);

// Reads SVG documents into rasters (96 DPI, size from the document) for the load dispatch.
// Until one is installed, SVG loads fail.
class LImageVectorRasteriser {
public:
    virtual LProcessResult LoadSVG(LProcessInterface& job, LInputStreamBuffer& stream, LImageBuffer& target,
                                   int32_t& bitsPerPixel) = 0;
    virtual LProcessResult LoadSVG(LProcessInterface& job, LInputStreamFile& stream, LImageBuffer& target,
                                   int32_t& bitsPerPixel) = 0;

protected:
    ~LImageVectorRasteriser() = default;
};

// Installs the SVG reader (not owned; null removes it).
void LImageSetVectorRasteriser(LImageVectorRasteriser* rasteriser);

namespace LImage {
// Loads a file; the source's bits per pixel on success, else 0.
int Load(LProcessInterface& job, LImageBuffer& target, const char* path, unsigned int lockTimeoutMs);
// Decodes encoded bytes; the source's bits per pixel on success, else 0.
int Load(LImageBuffer& target, const void* data, unsigned long size, Encoding encoding);
// Encodes into out, which is emptied first. An encoding without codec fails (2) and leaves out
// as it was.
LProcessResult Save(const LImageBuffer& source, LSizedArray<unsigned char>& out, Encoding encoding,
                    const LImageEncodeSettings& settings);
// Decodes the numbered picture "<resources>/resources/<kind>/<id>.<kind>" of the kinds jpg, bmp,
// png and tiff (encodings JPEG, BMP, PNG, TIFF); the source's bits per pixel, or 0 when the
// encoding is not one of these, the file is missing, unreadable or does not decode.
int LoadResource(LImageBuffer& target, int id, Encoding encoding);
// Draws the buffer with its alpha, times opacity (0 to 1), source over: at its own size with its
// top left at (x, y), or scaled into the rectangle. Nothing for an empty buffer.
void AlphaDraw(cairo_t* context, const LImageBuffer& buffer, int x, int y, double opacity);
void AlphaDraw(cairo_t* context, const LImageBuffer& buffer, int x, int y, int width, int height, double opacity);
}  // namespace LImage

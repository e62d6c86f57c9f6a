// TIFF files through libtiff: the first page of any TIFF that libtiff can render decodes to
// B8G8R8 or, with an alpha channel, B8G8R8A8; pages are written as 8-bit RGB or RGBA with
// LZW compression, one or several to a file.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

template <class T>
struct LProcessTIFFLoad {
    T* stream = nullptr;
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;  // out: bits per sample × samples per pixel
};

template <class T>
struct LProcessTIFFSave {
    const LImageBuffer* source = nullptr;
    T* stream = nullptr;
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessTIFFLoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessTIFFSave<T>& record);

// Writes pages into one TIFF on a stream (T: LOutputStreamByteArray or LOutputStreamFile),
// which must stay alive until Close.
template <class T>
class LCODEC_TIFF_Writer {
public:
    LCODEC_TIFF_Writer() = default;
    ~LCODEC_TIFF_Writer();
    LCODEC_TIFF_Writer(const LCODEC_TIFF_Writer&) = delete;
    LCODEC_TIFF_Writer& operator=(const LCODEC_TIFF_Writer&) = delete;

    [[nodiscard]] bool Open(LProcessInterface& job, T& stream);
    // 0, 1 when stopped, 2 when the page cannot be written.
    LProcessResult AddPage(LProcessInterface& job, const LImageBuffer& page);
    // Finishes the file; false when any write failed.
    [[nodiscard]] bool Close();

private:
    struct State;
    State* state = nullptr;
};

// JPEG 2000 through OpenJPEG: JP2 files and bare J2K code streams decode (grey, grey with
// alpha, RGB, RGBA) to B8G8R8 or B8G8R8A8; pictures encode as JP2, lossless or at a quality.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

struct LCODEC_JPEG2000_EncodeSettings;

template <class T>
struct LProcessJPEG2000Load {
    T* stream = nullptr;
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;  // out: sum of the component precisions
};

template <class T>
struct LProcessJPEG2000Save {
    const LImageBuffer* source = nullptr;
    const LCODEC_JPEG2000_EncodeSettings* settings = nullptr;  // null: mode 1, quality 90
    T* stream = nullptr;
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessJPEG2000Load<T>& record);
// Mode 0 or quality 100 and above: lossless; otherwise lossy at the settings' quality.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessJPEG2000Save<T>& record);

// JPEG files through libjpeg-turbo: greyscale, YCbCr, RGB, CMYK and YCCK pictures decode to
// B8G8R8; every pixel format encodes as YCbCr (alpha dropped). The resolution travels in the
// JFIF header.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

template <class T>
struct LProcessJPEGLoad {
    T* stream = nullptr;
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;  // out: 8 per component
};

template <class T>
struct LProcessJPEGSave {
    const LImageBuffer* source = nullptr;
    int32_t quality = 100;  // percent
    T* stream = nullptr;
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessJPEGLoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessJPEGSave<T>& record);

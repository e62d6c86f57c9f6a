// DNG and camera RAW photographs through LibRaw (decoding only): developed with LibRaw's
// defaults into an 8-bit B8G8R8 picture.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

template <class T>
struct LProcessCamRAWLoad {
    T* stream = nullptr;
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;  // out
};

// Runs the decode on the calling thread.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessCamRAWLoad<T>& record);

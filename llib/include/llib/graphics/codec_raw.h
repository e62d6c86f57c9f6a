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

// Reports "Decoding RAW image". Started on the main thread, the decode runs on a worker thread
// while the main thread waits through job, which receives the worker's reports; on any other
// thread it runs on the calling thread.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessCamRAWLoad<T>& record);

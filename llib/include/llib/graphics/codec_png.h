// PNG files through libpng: any PNG decodes to B8G8R8 or, with transparency, B8G8R8A8; every
// pixel format encodes to 8-bit RGB or RGBA. The resolution travels in the pHYs chunk.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

template <class T>
struct LProcessPNGLoad {
    T* stream = nullptr;
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;  // out: bits per pixel of the file's colour type
};

template <class T>
struct LProcessPNGSave {
    const LImageBuffer* source = nullptr;
    T* stream = nullptr;
    bool keepAlpha = true;  // false writes RGB, the source's alpha left out
    int compressionLevel = -1;  // zlib's level 0 to 9; -1 its default
    bool flatRowsUnfiltered = false;  // true: rows that mostly repeat their pixels unfiltered, the rest Up
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPNGLoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPNGSave<T>& record);

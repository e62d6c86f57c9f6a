// HEIF and HEIC pictures through libheif (decoding only): the primary image becomes B8G8R8 or,
// with alpha, B8G8R8A8.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

template <class T>
struct LProcessHEIFLoad {
    T* stream = nullptr;
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;  // out
};

// Reports no status text of its own.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessHEIFLoad<T>& record);

// The whole stream from its start in memory, for the libraries that read from a buffer. At
// most kLImageMaxEncodedBytes; false when it is larger, empty or cannot be read.
constexpr uint64_t kLImageMaxEncodedBytes = uint64_t(1) << 30;
template <class T>
[[nodiscard]] bool LImageReadWholeStream(T& stream, uint8_t*& data, uint64_t& size);

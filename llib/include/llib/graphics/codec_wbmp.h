// Monochrome WBMP files (wireless bitmap, type 0): loading into black-and-white B8G8R8 buffers,
// saving any colour buffer at one bit per pixel with a dithering that mixes a regular pattern
// with random thresholds.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

// Widths and heights are written in four 7-bit groups, so they must stay below this.
constexpr uint32_t kLWBMPMaxSize = uint32_t(1) << 28;

// result becomes 2 when loading succeeds.
template <class T>
struct LProcessWBMPLoad {
    T* stream = nullptr;             // not owned
    LImageBuffer* target = nullptr;  // not owned
    uint32_t result = 0;

    // 0, or 2 when the stream ends before the integer's last byte.
    [[nodiscard]] int ReadMultiByteInteger(unsigned int& value);
};

// The dithering draws from the C library's rand(); seed it with srand for repeatable output.
template <class T>
struct LProcessWBMPSave {
    const LImageBuffer* source = nullptr;  // not owned
    T* stream = nullptr;                   // not owned

    // 0, or 2 when the stream does not take a byte.
    [[nodiscard]] int WriteMultiByteInteger(LProcessInterface& job, unsigned int value);
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessWBMPLoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessWBMPSave<T>& record);

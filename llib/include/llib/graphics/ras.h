// Sun raster (RAS) files: reading plain and run-length encoded pictures of 1, 8, 24 and 32 bits
// with or without colour map; writing plain 24-bit files without colour map.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

constexpr uint32_t kLRASMagic = 0x59A66A95u;

// The eight header words, in file order and host byte order.
struct LCODEC_RAS_Header {
    uint32_t magic = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t length = 0;
    uint32_t type = 0;  // 0 old, 1 standard, 2 run-length encoded, 3 RGB byte order
    uint32_t mapType = 0;  // 0 none, 1 red, green and blue planes, 2 raw
    uint32_t mapLength = 0;
};

// bitsPerPixel becomes 24 after every successful decode. A run that does not fit into one row
// is carried to the next in pendingCount and pendingValue.
template <class T>
struct LProcessRASLoad {
    T* stream = nullptr;             // not owned
    LImageBuffer* target = nullptr;  // not owned
    int32_t bitsPerPixel = 0;
    uint64_t pendingCount = 0;
    uint8_t pendingValue = 0;

    [[nodiscard]] LProcessResult HeaderLoad(LCODEC_RAS_Header& header);
    [[nodiscard]] bool ReadScanLineData(uint32_t type, uint8_t* data, uint64_t length);
    [[nodiscard]] bool ReadLineRLEData(uint8_t* data, uint64_t length);
};

template <class T>
struct LProcessRASSave {
    const LImageBuffer* source = nullptr;  // not owned
    T* stream = nullptr;                   // not owned

    [[nodiscard]] LProcessResult HeaderSave(LProcessInterface& job, const LCODEC_RAS_Header& header);
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessRASLoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessRASSave<T>& record);

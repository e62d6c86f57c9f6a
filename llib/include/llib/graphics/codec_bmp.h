// BMP files and bare DIB data (info header, colour table, pixel rows): reading 1, 4, 8, 16, 24
// and 32-bit pictures with RLE and bit fields, writing 24-bit and 32-bit ones.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

// Encoder options: the format selector (0: 24 bits, 1: 32 bits with alpha) and the colour
// that transparent pixels are laid over in 24-bit files (bytes blue, green, red, unused).
struct LCODEC_BMP_EncodeSettings {
    int32_t pixelFormat = 1;
    uint8_t backgroundColour[4] = {0xFF, 0xFF, 0xFF, 0xFF};

    int32_t GetPixelFormat() const { return pixelFormat; }
    const uint8_t* GetBackgroundColour() const { return backgroundColour; }
};

// The 14-byte file header.
struct LCODEC_BMP_Header {
    uint16_t type = 0;  // "BM" as 0x4D42
    uint32_t fileSize = 0;
    uint32_t pixelDataOffset = 0;
};

// The info header; sizes of 12 (core), 40 and up to 124 are read.
struct LCODEC_DIB_Header {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t pixelsPerMetreX = 0;
    int32_t pixelsPerMetreY = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
};

// One channel mask of a bit-field picture and the 8-bit value it reads from a pixel word.
struct LCODEC_DIB_MaskCode {
    uint32_t mask = 0;
    int32_t lowBit = -1;
    int32_t highBit = -1;

    void Set(uint32_t mask_);
    bool IsEmpty() const { return mask == 0; }
    uint8_t Read(uint32_t value) const;
};

// Loading: the stream is read from its current position; bitsPerPixel is the file's bit count.
template <class T>
struct LProcessDIBLoad {
    T* stream = nullptr;
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;
    uint64_t pixelDataOffset = 0;  // absolute stream position of the rows; 0: right after the tables

    [[nodiscard]] LProcessResult HeaderLoad(LCODEC_DIB_Header& header);
};

template <class T>
struct LProcessBMPLoad {
    T* stream = nullptr;
    LImageBuffer* target = nullptr;
    int32_t bitsPerPixel = 0;

    [[nodiscard]] LProcessResult HeaderLoad(LCODEC_BMP_Header& header);
};

// Saving: rowFormat B8G8R8 (24 bits) or B8G8R8A8 (32 bits).
template <class T>
struct LProcessDIBSave {
    const LImageBuffer* source = nullptr;
    int32_t rowFormat = B8G8R8A8;
    T* stream = nullptr;
    uint32_t coloursUsed = 0;

    [[nodiscard]] LProcessResult HeaderSave(LCODEC_DIB_Header& header);
};

template <class T>
struct LProcessBMPSave {
    const LImageBuffer* source = nullptr;
    const LCODEC_BMP_EncodeSettings* settings = nullptr;
    T* stream = nullptr;

    [[nodiscard]] LProcessResult HeaderSave(LCODEC_BMP_Header& header);
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessDIBLoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessBMPLoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessDIBSave<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessBMPSave<T>& record);

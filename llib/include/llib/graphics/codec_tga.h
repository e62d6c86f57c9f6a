// Truevision TGA files: reading colour-mapped, true-colour and greyscale pictures, plain or run-
// length encoded, in every origin; writing the smallest of greyscale, true-colour and
// colour-mapped storage, compressed when that is smaller.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

// The 18-byte header, in file order.
struct LCODEC_TGA_Header {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t colourMapFirstEntry = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;  // bits 0-3 alpha bits, bit 4 right to left, bit 5 top to bottom
};

// bitsPerPixel becomes the header's pixel depth.
template <class T>
struct LProcessTGALoad {
    T* stream = nullptr;             // not owned
    LImageBuffer* target = nullptr;  // not owned
    int32_t bitsPerPixel = 0;

    [[nodiscard]] LProcessResult HeaderLoad(LCODEC_TGA_Header& header);
    // One pixel of kind 1 (palette index), 2 (grey), 3 (grey, alpha), 4 (15/16-bit word),
    // 5 (blue, green, red) or 6 (blue, green, red, alpha) as 0xAARRGGBB.
    [[nodiscard]] LProcessResult ReadPixel(int kind, const unsigned int* palette, int paletteCount,
                                           unsigned int& value);
};

template <class T>
struct LProcessTGASave {
    enum ImageType { ImageTypeColourMapped = 1, ImageTypeTrueColour = 2, ImageTypeGreyscale = 3 };

    const LImageBuffer* source = nullptr;  // not owned
    T* stream = nullptr;                   // not owned

    // Distinct colours sorted ascending into palette (room for 256), or 0xFFFFFFFF for more.
    static uint32_t GetPalette(const LImageBuffer& image, LArray<unsigned int>& palette, bool& hasAlpha,
                               bool& isGrey);
    static LProcessResult GetImageDataUncompressed(LProcessInterface& job, const LImageBuffer& image, ImageType type,
                                                   const LArray<unsigned int>& palette, uint32_t paletteCount,
                                                   bool hasAlpha, T& stream, uint64_t& count);
    // Packets to stream row by row; 2 when they would not be smaller than limit bytes (no more
    // bytes than the plain pixels take were written then) or could not be written.
    static LProcessResult GetImageDataRunLengthEncoded(LProcessInterface& job, const LImageBuffer& image,
                                                       ImageType type, const LArray<unsigned int>& palette,
                                                       uint32_t paletteCount, bool hasAlpha, T& stream,
                                                       uint64_t limit, uint64_t& count);
    // The pixel count of the next packet over a window of n pixels, and whether it is a run.
    static int GetPixelsInPacket(bool& run, const LPixelColour* pixels, int n);

    [[nodiscard]] LProcessResult HeaderSave(LProcessInterface& job, const LCODEC_TGA_Header& header);
    [[nodiscard]] LProcessResult WritePalette(LProcessInterface& job, const LArray<unsigned int>& palette,
                                              uint64_t count, bool withAlpha);
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessTGALoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessTGASave<T>& record);

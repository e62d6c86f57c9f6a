// Pixel layouts of the image-buffer formats, the pixel iterators that walk a buffer (or a
// rectangle of it) in any of eight orientations, the scan-line iterators, and HLS to RGB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/graphics/imagebuffer.h"

// --- Pixel types, one per colour format ---
// 16-bit words are little-endian in memory; they are kept as two bytes so that a pixel may
// sit at any address.

struct LPFB8G8R8A8 {
    static constexpr pixelformat_t kFormat = B8G8R8A8;
    uint8_t b, g, r, a;
};
struct LPFB8G8R8 {
    static constexpr pixelformat_t kFormat = B8G8R8;
    uint8_t b, g, r;
};
struct LPFR8G8B8A8 {
    static constexpr pixelformat_t kFormat = R8G8B8A8;
    uint8_t r, g, b, a;
};
struct LPFR8G8B8 {
    static constexpr pixelformat_t kFormat = R8G8B8;
    uint8_t r, g, b;
};

struct LPFWord16 {
    uint8_t lo, hi;
    uint16_t Get() const { return uint16_t(lo | hi << 8); }
    void Set(uint16_t v) { lo = uint8_t(v); hi = uint8_t(v >> 8); }
};
// Blue bits 0-4, green 5-10, red 11-15.
struct LPFB5G6R5 : LPFWord16 {
    static constexpr pixelformat_t kFormat = B5G6R5;
};
// Blue bits 0-4, green 5-9, red 10-14, alpha bit 15 (1 opaque).
struct LPFB5G5R5A1 : LPFWord16 {
    static constexpr pixelformat_t kFormat = B5G5R5A1;
};
// As B5G5R5A1; bit 15 is not part of the colour.
struct LPFB5G5R5X1 : LPFWord16 {
    static constexpr pixelformat_t kFormat = B5G5R5X1;
};

static_assert(sizeof(LPFB8G8R8) == 3 && sizeof(LPFR8G8B8) == 3 && sizeof(LPFB5G6R5) == 2 &&
                  sizeof(LPFB8G8R8A8) == 4 && sizeof(LPFR8G8B8A8) == 4,
              "pixel types are packed");

// Expansion of 5- and 6-bit channels to 8 bits rounded to nearest (v * 255 / 31, v * 255 / 63,
// halves up), as the iterators read them.
uint8_t LPixelExpand5Rounded(unsigned v);
uint8_t LPixelExpand6Rounded(unsigned v);

// --- Scan orders, in picture terms (the top row is the top of the picture) ---
//   order  first pixel    along a line  next line
//   0      top left       rightwards    one row down      (normal reading)
//   1      top right      downwards     one column left   (quarter turn)
//   2      bottom right   leftwards     one row up        (half turn)
//   3      bottom left    upwards       one column right  (quarter turn)
//   4      top left       downwards     one column right  (diagonal mirror)
//   5      bottom left    rightwards    one row up        (vertical mirror)
//   6      bottom right   upwards       one column left   (diagonal mirror)
//   7      top right      leftwards     one row down      (horizontal mirror)
enum LImageScanOrder : int32_t {
    LImageScanOrder0 = 0,
    LImageScanOrder1 = 1,
    LImageScanOrder2 = 2,
    LImageScanOrder3 = 3,
    LImageScanOrder4 = 4,
    LImageScanOrder5 = 5,
    LImageScanOrder6 = 6,
    LImageScanOrder7 = 7,
};

typedef LPixelColour (*LImagePixelReader)(const uint8_t* pixel);
typedef void (*LImagePixelWriter)(uint8_t* pixel, const LPixelColour& colour);

// Walks the pixels of a buffer or of a rectangle of it. Invalid (pixel count 0) when the buffer
// has no pixels or the rectangle does not lie inside it; an invalid iterator reads 0xFFFF00FF.
class LImageConstIterator {
public:
    LImageConstIterator(const LImageBuffer& buffer, LImageScanOrder order);
    LImageConstIterator(const LImageBuffer& buffer, int x, int y, int width, int height, LImageScanOrder order);

    bool IsValid() const { return index < pixelCount; }
    LPixelColour Read() const { return IsValid() ? reader(current) : LPixelColour(kLPixelColourInvalid); }
    void Next()
    {
        if (index >= pixelCount) return;
        current += pixelStep;
        ++index;
        if (++positionInLine == pixelsPerLine) {
            positionInLine = 0;
            current += endOfLineAdjustment;
        }
    }
    // Undoes one Next; at the first pixel the iterator moves before the start and stays invalid.
    void Prev();
    // Goes to position a within line b (both in scan order from 0). Outside the area the
    // iterator becomes invalid.
    void Seek(int a, int b);
    // Reads up to count pixels, advancing after each; returns the number read.
    unsigned Get(LPixelColour* colours, int count);

    void SetPixelAccessorFunctionsForFormat(pixelformat_t format);

    uint32_t GetPixelCount() const { return pixelCount; }
    int32_t GetPixelsPerLine() const { return pixelsPerLine; }
    uint32_t GetIndex() const { return index; }

protected:
    void SetUpWalk(uint8_t* data, pixelformat_t format, uint64_t rowBytes, int64_t width, int64_t height,
                   LImageScanOrder order);

    uint32_t pixelCount = 0;
    int32_t pixelsPerLine = 0;
    ptrdiff_t endOfLineAdjustment = 0;  // line step - pixel step * pixels per line
    ptrdiff_t pixelStep = 0;
    ptrdiff_t lineStep = 0;
    uint32_t index = 0;
    uint8_t* current = nullptr;
    int32_t positionInLine = 0;
    LImagePixelReader reader;
    uint8_t* origin = nullptr;
};

// The same with writing. Construction makes sure the buffer has pixel memory.
class LImageIterator : public LImageConstIterator {
public:
    LImageIterator(LImageBuffer& buffer, LImageScanOrder order);
    LImageIterator(LImageBuffer& buffer, int x, int y, int width, int height, LImageScanOrder order);

    // Stores a colour at the current pixel; nothing when the iterator is not valid.
    void Write(const LPixelColour& colour)
    {
        if (IsValid()) writer(current, colour);
    }
    void SetPixelAccessorFunctionsForFormat(pixelformat_t format);

protected:
    LImagePixelWriter writer;
    uint8_t* originWritable = nullptr;
};

// Row-wise walks in storage order (whatever bottomUp says): while IsValid, GetRow is the
// current stored row plus the byte offset given to Reset.
class LImageScanlineConstIterator {
public:
    LImageScanlineConstIterator() = default;
    LImageScanlineConstIterator(const LImageBuffer& buffer, uint64_t byteOffset = 0) { Reset(buffer, byteOffset); }

    // A buffer without pixels resets every field to 0.
    void Reset(const LImageBuffer& buffer, uint64_t byteOffset = 0);
    bool IsValid() const { return current != nullptr; }
    const uint8_t* GetRow() const { return current; }
    void Next() { current = current == last ? nullptr : current + rowStep; }

    const uint8_t* first = nullptr;
    const uint8_t* last = nullptr;
    const uint8_t* current = nullptr;
    uint64_t rowStep = 0;
    bool bottomUp = false;
};

class LImageScanlineIterator {
public:
    LImageScanlineIterator() = default;
    LImageScanlineIterator(LImageBuffer& buffer, uint64_t byteOffset = 0) { Reset(buffer, byteOffset); }

    void Reset(LImageBuffer& buffer, uint64_t byteOffset = 0);
    bool IsValid() const { return current != nullptr; }
    uint8_t* GetRow() const { return current; }
    void Next() { current = current == last ? nullptr : current + rowStep; }

    uint8_t* first = nullptr;
    uint8_t* last = nullptr;
    uint8_t* current = nullptr;
    uint64_t rowStep = 0;
    bool bottomUp = false;
};

// --- HLS and RGB colours ---

// Hue in turns (only the fraction counts), saturation and lightness 0 to 1.
struct LColourHLS {
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
};

struct LColourRGB {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    LColourRGB& operator=(const LColourHLS& hls);
};

// Mirroring images: left-right, top-bottom or both, into another buffer of the same format,
// size and row length, or in place.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

class LImgProFlipHorizontal {
public:
    template <class T>
    LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const;
    template <class T>
    LProcessResult ProcessImage(LImageBuffer& buffer) const;
};

class LImgProFlipVertical {
public:
    template <class T>
    LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const;
    template <class T>
    LProcessResult ProcessImage(LImageBuffer& buffer) const;
};

class LImgProFlipHorizontalAndVertical {
public:
    template <class T>
    LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const;
    template <class T>
    LProcessResult ProcessImage(LImageBuffer& buffer) const;
};

class LImgProFlip {
public:
    enum Mode : int32_t { None = 0, Horizontal = 1, Vertical = 2, HorizontalAndVertical = 3 };
    int32_t mode = None;

    LImgProFlip() = default;
    explicit LImgProFlip(int32_t mode_) : mode(mode_) {}

    // By the source's pixel format; 2 for an unsupported format or mode.
    LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const;
    LProcessResult ProcessImage(LImageBuffer& buffer) const;

    template <class T>
    LProcessResult ProcessImageOf(LImageBuffer& destination, const LImageBuffer& source) const;
};

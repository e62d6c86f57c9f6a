/*
 * Mirrors images left to right, top to bottom or both, either between two buffers or within one.
 * LImgProFlip picks the pixel type from the source format and the operation from its mode, then
 * calls the matching class. Each operation compares the addresses of the two buffer objects and
 * switches to its in-place overload when they are equal, because the two-buffer loops would read
 * pixels they had already overwritten. Rows are addressed in storage order throughout.
 */
#include "llib/graphics/flip.h"

#include <cstring>
#include <utility>
#include <vector>

#include "llib/graphics/imageiterator.h"
#include "llib/graphics/imageprocess.h"

namespace {

inline uint8_t* Row(const LImageBuffer& buffer, int64_t index)
{
    // bottomUp isn't consulted, so two buffers need the same storage order for the result to be
    // the flipped picture.
    return buffer.GetData() + uint64_t(index) * buffer.rowBytes;
}

template <class T>
void MirrorRow(T* destination, const T* source, int64_t width)
{
    for (int64_t i = 0; i < width; ++i) destination[i] = source[width - 1 - i];
}

template <class T>
void MirrorRowInPlace(T* row, int64_t width)
{
    // Stops at the middle, since going on would swap the pairs back. Width 5 swaps 0 with 4 and 1
    // with 3, and pixel 2 stays.
    for (int64_t i = 0; i < width / 2; ++i) std::swap(row[i], row[width - 1 - i]);
}

bool HasRows(const LImageBuffer& buffer) { return buffer.GetData() && buffer.heightPixels > 0; }

}  // namespace

template <class T>
LProcessResult LImgProFlipHorizontal::ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const
{
    // Only the object address is compared; two buffer objects over the same pixels would take the
    // copying path.
    if (&destination == &source) return ProcessImage<T>(destination);
    // A destination without rows is a failure, but a source without pixels counts as success and
    // writes nothing.
    if (!HasRows(destination)) return LProcessResultFailure;
    if (!source.GetData()) return LProcessResultSuccess;
    // Rows beyond the shorter image are left alone. The width is the source's, so destination rows
    // must have room for that many pixels of type T.
    for (int64_t r = 0; r < source.heightPixels && r < destination.heightPixels; ++r)
        MirrorRow(reinterpret_cast<T*>(Row(destination, r)), reinterpret_cast<const T*>(Row(source, r)),
                  source.widthPixels);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LImgProFlipHorizontal::ProcessImage(LImageBuffer& buffer) const
{
    if (!buffer.GetData()) return LProcessResultSuccess;
    for (int64_t r = 0; r < buffer.heightPixels; ++r)
        MirrorRowInPlace(reinterpret_cast<T*>(Row(buffer, r)), buffer.widthPixels);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LImgProFlipVertical::ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const
{
    if (&destination == &source) return ProcessImage<T>(destination);
    if (!HasRows(destination)) return LProcessResultFailure;
    if (!source.GetData()) return LProcessResultSuccess;
    const size_t bytes = size_t(source.widthPixels) * sizeof(T);
    // Rows are counted from the destination's far end: 4 source rows in a destination of 10 land
    // in rows 9 down to 6, and 0 to 5 keep their content.
    for (int64_t r = 0; r < source.heightPixels && r < destination.heightPixels; ++r)
        memcpy(Row(destination, destination.heightPixels - 1 - r), Row(source, r), bytes);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LImgProFlipVertical::ProcessImage(LImageBuffer& buffer) const
{
    const int64_t height = buffer.heightPixels;
    // Missing pixels are a failure here, while the in-place overloads of the other two flips
    // report success.
    if (!buffer.GetData()) return LProcessResultFailure;
    // A single row has nothing to exchange; only the four-byte format calls that a success.
    if (height < 2) return buffer.pixelFormat == B8G8R8A8 ? LProcessResultSuccess : LProcessResultFailure;
    // Whole stored rows are exchanged, padding included, so T plays no part in the copying. With
    // an odd height the middle row stays put.
    std::vector<uint8_t> scratch(size_t(buffer.rowBytes));
    for (int64_t r = 0; r < height / 2; ++r) {
        uint8_t* a = Row(buffer, r);
        uint8_t* b = Row(buffer, height - 1 - r);
        memcpy(scratch.data(), a, scratch.size());
        memcpy(a, b, scratch.size());
        memcpy(b, scratch.data(), scratch.size());
    }
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LImgProFlipHorizontalAndVertical::ProcessImage(LImageBuffer& destination,
                                                              const LImageBuffer& source) const
{
    if (&destination == &source) return ProcessImage<T>(destination);
    if (!HasRows(destination)) return LProcessResultFailure;
    if (!source.GetData()) return LProcessResultSuccess;
    for (int64_t r = 0; r < source.heightPixels && r < destination.heightPixels; ++r)
        MirrorRow(reinterpret_cast<T*>(Row(destination, destination.heightPixels - 1 - r)),
                  reinterpret_cast<const T*>(Row(source, r)), source.widthPixels);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LImgProFlipHorizontalAndVertical::ProcessImage(LImageBuffer& buffer) const
{
    if (!buffer.GetData()) return LProcessResultSuccess;
    const int64_t width = buffer.widthPixels;
    const int64_t height = buffer.heightPixels;
    // Amounts to a half turn: each pixel of the upper half trades places with its opposite, (0, 0)
    // with (2, 2) in a 3 by 3 image. Walking only half the rows swaps each pair once.
    for (int64_t r = 0; r < height / 2; ++r) {
        T* a = reinterpret_cast<T*>(Row(buffer, r));
        T* b = reinterpret_cast<T*>(Row(buffer, height - 1 - r));
        for (int64_t j = 0; j < width; ++j) std::swap(a[j], b[width - 1 - j]);
    }
    // The middle row of an odd height is its own partner and is mirrored within itself; a
    // single-row image is handled here alone.
    if (height % 2) MirrorRowInPlace(reinterpret_cast<T*>(Row(buffer, height / 2)), width);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LImgProFlip::ProcessImageOf(LImageBuffer& destination, const LImageBuffer& source) const
{
    switch (mode) {
    case None:
        // The copy's result is dropped, so this mode reports success either way.
        if (&destination != &source) (void)LImageBufferCopy(destination, source);
        return LProcessResultSuccess;
    case Horizontal: return LImgProFlipHorizontal().ProcessImage<T>(destination, source);
    case Vertical: return LImgProFlipVertical().ProcessImage<T>(destination, source);
    case HorizontalAndVertical: return LImgProFlipHorizontalAndVertical().ProcessImage<T>(destination, source);
    default: return LProcessResultFailure;
    }
}

LProcessResult LImgProFlip::ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const
{
    // The source format decides the pixel type for both buffers and the destination's isn't
    // checked, so the two must match. The lambda uses only the type of pixel, not its value.
    return LImageDispatchPixelType(source.pixelFormat, [&](auto pixel) {
        return ProcessImageOf<decltype(pixel)>(destination, source);
    });
}

// Passing the same object twice is what makes the operations choose their in-place overloads.
LProcessResult LImgProFlip::ProcessImage(LImageBuffer& buffer) const { return ProcessImage(buffer, buffer); }

// The template bodies are in this file, so callers elsewhere can link only to the pixel types
// instantiated below. A new type needs its own line in the list.
#define VG_FLIP_INSTANTIATE(Op, T)                                                               \
    template LProcessResult Op::ProcessImage<T>(LImageBuffer&, const LImageBuffer&) const;       \
    template LProcessResult Op::ProcessImage<T>(LImageBuffer&) const;
#define VG_FLIP_INSTANTIATE_ALL(T)                          \
    VG_FLIP_INSTANTIATE(LImgProFlipHorizontal, T)           \
    VG_FLIP_INSTANTIATE(LImgProFlipVertical, T)             \
    VG_FLIP_INSTANTIATE(LImgProFlipHorizontalAndVertical, T)
VG_FLIP_INSTANTIATE_ALL(LPFB8G8R8A8)
VG_FLIP_INSTANTIATE_ALL(LPFB8G8R8)
VG_FLIP_INSTANTIATE_ALL(LPFB5G6R5)
VG_FLIP_INSTANTIATE_ALL(LPFB5G5R5A1)
VG_FLIP_INSTANTIATE_ALL(LPFB5G5R5X1)
VG_FLIP_INSTANTIATE_ALL(LPFR8G8B8A8)

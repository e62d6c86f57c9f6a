// Reference pictures: a rendered buffer compared with a PNG kept in tests/data/golden/, channel
// by channel within a tolerance. With VG_UPDATE_GOLDEN=1 in the environment the reference is
// written from the buffer instead.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "llib/graphics/imagebuffer.h"

// Success when the picture has the reference's size and at most allowedOff pixels differ from
// it by more than tolerance in some channel (alpha included). On failure the picture is left
// as "<name>.actual.png" in the test's temporary folder.
::testing::AssertionResult VGGoldenMatches(const LImageBuffer& picture, const char* name, int tolerance,
                                           int allowedOff = 0);

// How many of the first height rows of two image surfaces of one size differ in their first
// width pixels (four bytes each).
inline int VGTestDifferingRows(cairo_surface_t* a, cairo_surface_t* b, int width, int height)
{
    const int stride = cairo_image_surface_get_stride(a);
    int differing = 0;
    for (int y = 0; y < height; ++y)
        differing += std::memcmp(cairo_image_surface_get_data(a) + size_t(y) * size_t(stride),
                                 cairo_image_surface_get_data(b) + size_t(y) * size_t(stride), size_t(width) * 4) != 0;
    return differing;
}

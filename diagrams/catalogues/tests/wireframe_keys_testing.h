// What the tests of the iOS composites and their child kinds share: a solid brush's colour and a
// line's width and colour.
#pragma once

#include "brush.h"
#include "stroke.h"
#include "wireframe_testing.h"

// A solid opaque brush of the colour, 0xRRGGBB.
inline void ExpectSolid(const KDBrush* brush, unsigned rgb)
{
    ASSERT_NE(brush, nullptr);
    ASSERT_EQ(brush->GetBrushType(), kKDBrushSolid);
    const LGuiColorAlpha c = static_cast<const KDSolidBrush*>(brush)->colour;
    EXPECT_EQ(c, LGuiColorAlpha(uint16_t(((rgb >> 16) & 0xFF) << 8), uint16_t(((rgb >> 8) & 0xFF) << 8),
                                uint16_t((rgb & 0xFF) << 8), 255));
}

inline void ExpectLine(const KDStroke* stroke, float width, unsigned rgb)
{
    ASSERT_NE(stroke, nullptr);
    EXPECT_FLOAT_EQ(stroke->fWidth, width);
    ExpectSolid(stroke->pBrush, rgb);
}

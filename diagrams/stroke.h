// Line style of a document object: width, cap, join, dash pattern and the line's own brush.
#pragma once

#include <cstdint>

#include "llib/gui/brush.h"

class KDBrush;

enum : int32_t {
    kKDDashSolid = 0,
    kKDDashRoundDot = 1,
    kKDDashSquareDot = 2,
    kKDDashDash = 3,
    kKDDashDashDot = 4,
    kKDDashLongDash = 5,
};

class KDStroke {
public:
    KDStroke() = default;
    ~KDStroke();
    KDStroke(const KDStroke&) = delete;
    KDStroke& operator=(const KDStroke&) = delete;

    // Copies width, cap, join and dash; the target's brush becomes a clone of this one's (or
    // none when this stroke has none).
    void CopyTo(KDStroke* target) const;
    // The drawing library's line style; the width is passed on separately.
    void GetLineStyle(LLineStyle& style) const;

    float fWidth = 1;
    int32_t nCap = 0;   // 0 butt, 1 square, 2 round
    int32_t nJoin = 0;  // 0 miter, 1 bevel, 2 round
    int32_t nDash = kKDDashSolid;
    KDBrush* pBrush = nullptr;  // owned; may be null
};

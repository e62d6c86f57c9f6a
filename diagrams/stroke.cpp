/*
 * Copies a line style between strokes and translates it into the drawing library's form. Each
 * stroke owns its brush, so copying clones it and destruction deletes it.
 */
#include "stroke.h"

#include "brush.h"

// "Long Dash": 10 line widths on, 4 off. Shared by every style that uses it.
static const float kKDLongDashPattern[2] = {10.0f, 4.0f};

KDStroke::~KDStroke()
{
    delete pBrush;
}

void KDStroke::CopyTo(KDStroke* target) const
{
    if (!target || target == this) return;
    target->fWidth = fWidth;
    target->nCap = nCap;
    target->nJoin = nJoin;
    target->nDash = nDash;
    // Cloned before the target's old brush is deleted, so the target never shares this stroke's
    // brush.
    KDBrush* brush = pBrush ? pBrush->MakeClone() : nullptr;
    delete target->pBrush;
    target->pBrush = brush;
}

void KDStroke::GetLineStyle(LLineStyle& style) const
{
    style.startCap = nCap;
    style.endCap = nCap;
    style.lineJoin = nJoin;
    style.miterLimit = 10;
    // Cleared first because only the long dash sets a pattern; a reused style would otherwise keep
    // the earlier one.
    style.customDashPattern = nullptr;
    style.customDashCount = 0;
    switch (nDash) {
    case kKDDashRoundDot:
        style.dashCap = 1;
        style.dashStyle = 2;
        break;
    case kKDDashSquareDot:
        style.dashCap = 0;
        style.dashStyle = 2;
        break;
    case kKDDashDash:
        style.dashCap = 0;
        style.dashStyle = 1;
        break;
    case kKDDashDashDot:
        style.dashCap = 0;
        style.dashStyle = 3;
        break;
    case kKDDashLongDash:
        style.dashCap = 0;
        style.dashStyle = 5;
        // The style holds only a pointer, which stays valid because the array is static.
        style.customDashPattern = kKDLongDashPattern;
        style.customDashCount = 2;
        break;
    default:
        style.dashCap = 0;
        style.dashStyle = 0;
        break;
    }
}

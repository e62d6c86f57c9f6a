/*
 * Supplies the default anchor tables and the anchor lookup of symbols. Anchors are stored
 * normalised to the half-size, and GetSceneAnchor maps them through the figure transform on each
 * request, so moving or resizing needs no update here.
 */
#include "symbol.h"

#include <cmath>

#include "llib/gui/graphicspath.h"

const KDAnchor kKDAnchorSet8[8] = {
    {-1, -1, kKDAnchorLeft | kKDAnchorTop}, {-1, 1, kKDAnchorLeft | kKDAnchorBottom},
    {1, -1, kKDAnchorRight | kKDAnchorTop}, {1, 1, kKDAnchorRight | kKDAnchorBottom},
    {0, -1, kKDAnchorTop},                  {0, 1, kKDAnchorBottom},
    {-1, 0, kKDAnchorLeft},                 {1, 0, kKDAnchorRight},
};

// The centre comes first, so every other anchor sits one index higher than in the set of eight.
const KDAnchor kKDAnchorSet9[9] = {
    {0, 0, kKDAnchorAny},
    {-1, -1, kKDAnchorLeft | kKDAnchorTop}, {-1, 1, kKDAnchorLeft | kKDAnchorBottom},
    {1, -1, kKDAnchorRight | kKDAnchorTop}, {1, 1, kKDAnchorRight | kKDAnchorBottom},
    {0, -1, kKDAnchorTop},                  {0, 1, kKDAnchorBottom},
    {-1, 0, kKDAnchorLeft},                 {1, 0, kKDAnchorRight},
};

Vec2<float> KDSymbol::GetSceneAnchor(unsigned index)
{
    return MapToDocument(GetAnchorPosition(index));
}

void KDSymbol::GetOutline(LGraphicsPath& path) const
{
    path.AddRectangle(-vHalfSize.x, -vHalfSize.y, 2 * vHalfSize.x, 2 * vHalfSize.y);
}

unsigned KDSymbol::GetAnchorIndex(Vec2<float> position) const
{
    const unsigned count = GetAnchorCount();
    for (unsigned i = 0; i < count; ++i) {
        const Vec2<float> a = GetAnchorPosition(i);
        if (std::fabs(a.x - position.x) < kKDTolerance && std::fabs(a.y - position.y) < kKDTolerance) return i;
    }
    // No exact match: take the nearest anchor sharing one coordinate, strictly less than 1 away.
    // With the set of eight, (1, 0.4) first takes index 3 at distance 0.6, then index 7 at 0.4. On
    // a tie the lower index stays, and a result of 0 may also mean nothing qualified.
    float best = 1.0f;
    unsigned result = 0;
    for (unsigned i = 0; i < count; ++i) {
        const Vec2<float> a = GetAnchorPosition(i);
        float candidate;
        if (std::fabs(a.x - position.x) < kKDTolerance)
            candidate = std::fabs(a.y - position.y);
        else if (std::fabs(a.y - position.y) < kKDTolerance)
            candidate = std::fabs(a.x - position.x);
        else
            continue;
        if (candidate < best) {
            best = candidate;
            result = i;
        }
    }
    return result;
}

void KDSymbol::SetAnchors(const KDAnchor* anchors, unsigned count)
{
    arAnchors.SetSize(count);
    for (unsigned i = 0; i < count; ++i) {
        arAnchors[i] = anchors[i];
        nStates |= kKDStateChanged;
    }
}

/*
 * Builds the three box kinds of catalogue 6 and hands out their factories. The table ties each
 * kind to its outline builder, anchors and icon, and the macro classes read their row from it. The
 * double box differs: it fills one path, strokes another and keeps its text inside the inner
 * frame.
 */
#include "catalogues/symbol_orgchart.h"

#include <algorithm>

#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"

// --- Outlines ---

void MakeCommonRoundedRectangle(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.figureOpen = 0;  // the outline starts a figure of its own
    KDRoundedRectanglePath(path, halfSize, 0.25f);
}

void MakeCommonDoubleRectangleLinePath(LGraphicsPath& path, const Vec2<float>& halfSize, float factor)
{
    const float w = halfSize.x, h = halfSize.y;
    // The gap comes from the shorter half side, so it is equal on all four sides: at 18 by 10 with
    // factor 0.12 it is 1.2, and the inner frame is 33.6 by 17.6.
    const float t = factor * std::min(w, h);
    path.AddRectangle(-(w - t), -(h - t), 2 * (w - t), 2 * (h - t));
    path.AddRectangle(-w, -h, 2 * w, 2 * h);
}

void MakeCommonDoubleRectanglePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    KDRectanglePath(fillPath, halfSize);
    MakeCommonDoubleRectangleLinePath(strokePath, halfSize, 0.12f);
}

LBoundingBox2T<float> KDDoubleRectangleTextBox(const Vec2<float>& halfSize)
{
    const float t = 0.12f * std::min(halfSize.x, halfSize.y);
    const float x = halfSize.x - t, y = halfSize.y - t;
    // At 18 by 10 the text box reaches 16.3 and 8.3 from the centre; below 0.5 the minimum would
    // pass the maximum.
    if (x < 0.5f || y < 0.5f) return LBoundingBox2T<float>();
    return LBoundingBox2T<float>(0.5f - x, 0.5f - y, x - 0.5f, y - 0.5f);
}

// The icon's frames are thicker than the symbol's.
static void KDDoubleRectangleIcon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    MakeCommonDoubleRectangleLinePath(path, halfSize, 0.18f);
}

// --- The catalogue ---

extern const KDPathKind kKDOrgchartKinds[3];

// The last number must be the position of the row that names this class's factory.
KD_PATH_KIND(KDSymbolOrgchartRectangle, 6, kKDOrgchartKinds, 0);
KD_PATH_KIND(KDSymbolOrgchartRoundedRectangle, 6, kKDOrgchartKinds, 1);
KD_PATH_KIND(KDSymbolOrgchartDoubleRectangle, 6, kKDOrgchartKinds, 2);

const KDPathKind kKDOrgchartKinds[3] = {
    {"Rectangle", 18, 10, kKDAnchorSet8, 8, KDRectanglePath, nullptr, 0.8f, 0.45f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolOrgchartRectangleFactory>},
    {"Rounded Rectangle", 18, 10, kKDPathKindSideAnchors, 4, MakeCommonRoundedRectangle, nullptr, 0.8f,
     0.45f, nullptr, 0, nullptr, KDFactoryNew<KDSymbolOrgchartRoundedRectangleFactory>},
    {"Double Rectangle", 18, 10, kKDAnchorSet8, 8, nullptr, MakeCommonDoubleRectanglePath, 0.8f,
     0.45f, KDDoubleRectangleIcon, 0, KDDoubleRectangleTextBox,
     KDFactoryNew<KDSymbolOrgchartDoubleRectangleFactory>},
};
static_assert(sizeof kKDOrgchartKinds / sizeof kKDOrgchartKinds[0] == 3, "catalogue 6 has 3 kinds");

KDSymbolFactory* KDMakeOrgchartFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDOrgchartKinds, 3, index);
}

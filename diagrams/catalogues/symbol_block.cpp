/*
 * Supplies the outlines of catalogue 7 and the table that describes its six kinds. The outline
 * functions forward to the boxes of the organizational chart and to the common ellipse, so a
 * change to those shows here as well. The kind classes are tied to their rows of kKDBlockKinds by
 * number, and a row in turn names its class's factory. KDMakeBlockFactory passes the table and its
 * length to the common maker.
 */
#include "catalogues/symbol_block.h"

#include "catalogues/pathkind.h"
#include "catalogues/symbol_orgchart.h"
#include "llib/gui/graphicspath.h"

// --- Outlines: the organizational chart's boxes and the general ellipse ---

void MakeBlockRoundedRectangle(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    MakeCommonRoundedRectangle(path, halfSize);
}

void MakeBlockDoubleRectangleLinePath(LGraphicsPath& path, const Vec2<float>& halfSize, float factor)
{
    MakeCommonDoubleRectangleLinePath(path, halfSize, factor);
}

void MakeBlockDoubleRectangleLinePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath,
                                      const Vec2<float>& halfSize)
{
    MakeCommonDoubleRectanglePath(fillPath, strokePath, halfSize);
}

void MakeBlockOvalPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipsePath(path, halfSize);
}

void MakeBlockCirclePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipsePath(path, halfSize);
}

static void KDBlockDoubleRectangleIcon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    MakeBlockDoubleRectangleLinePath(path, halfSize, 0.18f);
}

// --- The catalogue ---

extern const KDPathKind kKDBlockKinds[6];

// The last argument has to be the kind's position in the table below, which is declared extern
// above because it is named here before it is defined.
KD_PATH_KIND(KDSymbolBlockRectangle, 7, kKDBlockKinds, 0);
KD_PATH_KIND(KDSymbolBlockRoundedRectangle, 7, kKDBlockKinds, 1);
KD_PATH_KIND(KDSymbolBlockDoubleRectangle, 7, kKDBlockKinds, 2);
KD_PATH_KIND(KDSymbolBlockSquare, 7, kKDBlockKinds, 3);
KD_PATH_KIND(KDSymbolBlockOval, 7, kKDBlockKinds, 4);
KD_PATH_KIND(KDSymbolBlockCircle, 7, kKDBlockKinds, 5);

// Double Rectangle leaves the one-path slot null and fills the two-path slot instead; the slot's
// type selects the matching overload of MakeBlockDoubleRectangleLinePath.
const KDPathKind kKDBlockKinds[6] = {
    {"Rectangle", 18, 10, kKDAnchorSet8, 8, KDRectanglePath, nullptr, 0.8f, 0.45f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolBlockRectangleFactory>},
    {"Rounded Rectangle", 18, 10, kKDPathKindSideAnchors, 4, MakeBlockRoundedRectangle, nullptr, 0.8f,
     0.45f, nullptr, 0, nullptr, KDFactoryNew<KDSymbolBlockRoundedRectangleFactory>},
    {"Double Rectangle", 18, 10, kKDAnchorSet8, 8, nullptr, MakeBlockDoubleRectangleLinePath, 0.8f,
     0.45f, KDBlockDoubleRectangleIcon, 0, KDDoubleRectangleTextBox,
     KDFactoryNew<KDSymbolBlockDoubleRectangleFactory>},
    {"Square", 12, 12, kKDAnchorSet9, 9, KDRectanglePath, nullptr, 0.5f, 0.5f, nullptr,
     kKDPathKindDimensionLocked, nullptr, KDFactoryNew<KDSymbolBlockSquareFactory>},
    {"Oval", 18, 10, kKDPathKindCentreAnchors, 5, MakeBlockOvalPath, nullptr, 0.8f, 0.45f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolBlockOvalFactory>},
    {"Circle", 12, 12, kKDPathKindCentreAnchors, 5, MakeBlockCirclePath, nullptr, 0.5f, 0.5f,
     MakeBlockOvalPath, 0, nullptr, KDFactoryNew<KDSymbolBlockCircleFactory>},
};
static_assert(sizeof kKDBlockKinds / sizeof kKDBlockKinds[0] == 6, "catalogue 7 has 6 kinds");

KDSymbolFactory* KDMakeBlockFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDBlockKinds, 6, index);
}

// What the piping catalogues' tables share: the row and factory macros, the anchor sets several
// catalogues use and the flags of most rows. Included by the piping sources alone.
#pragma once

#include "catalogues/pathkind.h"
#include "catalogues/symbol_pfd.h"

// --- Anchors ---

static const KDAnchor kKDPipingLeftRight[] = {{-1, 0, 1}, {1, 0, 2}};
// Left, right, top, bottom.
static const KDAnchor kKDPipingLRTB[] = {{-1, 0, 1}, {1, 0, 2}, {0, -1, 4}, {0, 1, 8}};
// Left, right, bottom, top: the bottom anchor faces down and the top one up, so that a connector
// leaves away from the symbol.
static const KDAnchor kKDPipingLRBT[] = {{-1, 0, 1}, {1, 0, 2}, {0, 1, 8}, {0, -1, 4}};

// --- Rows ---

static constexpr unsigned kKDLocked = kKDPathKindNoAutoAnchor | kKDPathKindDimensionLocked;

#define KD_PIPING_KIND(Name, Catalogue, Table, Index) KD_PATH_KIND(KDSymbolPiping##Name, Catalogue, Table, Index)

#define KD_PIPING_ROW(name, w, h, anchors, outline, pair, iconW, iconH, icon, flags, textBox, Name)             \
    {name, w, h, KD_ANCHOR_LIST(anchors), outline, pair, iconW, iconH, icon, flags, textBox,                  \
     KDFactoryNew<KDSymbolPiping##Name##Factory>}
#define KD_PIPING_LINE_ROW(name, w, h, anchors, outline, iconW, iconH, flags, Name, line)                      \
    {name, w, h, KD_ANCHOR_LIST(anchors), outline, nullptr, iconW, iconH, nullptr, flags, nullptr,             \
     KDFactoryNew<KDSymbolPiping##Name##Factory>, line}

#define KD_PIPING_FACTORY(catalogue, table, index) \
    KDPathKindOrPlaceholder(catalogue, table, unsigned(sizeof table / sizeof table[0]), index)

/*
 * Paints, hit-tests and constructs symbols that are shown as a picture in a box, each described by
 * a row of a KDBitmapKind table, and supplies the nineteen network kinds of catalogue 15. A row
 * gives the half-size, anchors, palette rectangle and maker; the picture itself is taken from the
 * symbol's factory at paint time. A flag in the row sends painting and icon drawing to the
 * wireframe functions instead of the network ones. Lookups go by a row's slot, not by its position
 * in the table.
 */
#include "catalogues/symbol_network.h"

#include "catalogues/pathkind.h"
#include "catalogues/symbol_wireframe.h"
#include "documentview.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"

// Positions are fractions of the half-size, y growing downward: for a 14 by 10 kind the top anchor
// lies at (0, -10).
const KDAnchor kKDBitmapSideAnchors[4] = {
    {-1, 0, kKDAnchorLeft}, {0, -1, kKDAnchorTop}, {1, 0, kKDAnchorRight}, {0, 1, kKDAnchorBottom}};

KDSymbolFactory* KDMakeBitmapKindFactory(const KDBitmapKind* table, unsigned count, unsigned slot)
{
    // Compares the stored slot, so a table may have gaps or another order. A row without a maker
    // gives null, just like an unknown slot.
    for (unsigned i = 0; i < count; ++i)
        if (table[i].slot == slot) return table[i].make ? table[i].make() : nullptr;
    return nullptr;
}

// --- The network mechanism ---

static void KDBitmapRectangle(LGraphicsPath& path, const KDSymbol* s)
{
    // Centred on the origin: a half-size of 12 by 14 gives a box from (-12, -14), 24 wide and 28
    // high.
    path.AddRectangle(-s->vHalfSize.x, -s->vHalfSize.y, 2 * s->vHalfSize.x, 2 * s->vHalfSize.y);
}

LBoundingBox2T<float> KDSymbolNetworkComputeSceneBounds(const KDSymbol* symbol, bool textFlag)
{
    return KDPictureSymbolBounds(symbol, textFlag);
}

void KDSymbolNetworkPaint(KDPainter& painter, const KDSymbol* symbol, const LImageBuffer* image, bool textFlag,
                          const Mat2<float>& view)
{
    // Without a picture nothing is painted, not even a frame.
    if (!symbol || !image) return;
    KDPaintPictureSymbol(painter, symbol, image, textFlag, view, 0);
}

bool KDSymbolNetworkTestOverlapPoint(const KDSymbol* symbol, const Vec2<float>& point, bool textFlag,
                                     const Mat2<float>& view)
{
    if (!symbol) return false;
    // The test is given the half-size box as both paths and never the picture, so a picture's
    // empty corners belong to the box too.
    LGraphicsPath path;
    KDBitmapRectangle(path, symbol);
    return KDPathSymbolOverlapPoint(point, view, symbol, &path, &path, textFlag);
}

static void KDBitmapDrawInto(LPaintContext& context, const LImageBuffer* image, float x, float y, float w, float h)
{
    if (!image || !image->IsValid()) return;
    LPaintSurface::DrawImage(context, *image, x, y, w, h, 1, LImageInterpolationLow);
}

void KDSymbolNetworkDrawIcon(LPaintContext& context, const LImageBuffer* image, float width, float height)
{
    // A 40 by 40 cell gets a 30 by 28 picture at (4.5, 8), the same rectangle as KD_SHARED below.
    KDBitmapDrawInto(context, image, 4.5f, 8, width - 10, height - 12);
}

// --- What every bitmap kind does the same way ---

void KDBitmapKindConstruct(const KDBitmapKind& kind, KDSymbol& symbol)
{
    symbol.vHalfSize = Vec2<float>(kind.w, kind.h);
    symbol.SetAnchors(kind.anchors, kind.anchorCount);
    symbol.nStates = 0;
}

void KDBitmapKindPaint(const KDBitmapKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view)
{
    // A null symbol or factory carries through as a null image, which the network painter turns
    // into drawing nothing.
    const KDSymbol* s = static_cast<const KDSymbol*>(node.object);
    const KDSymbolFactory* factory = s ? s->GetFactory() : nullptr;
    const LImageBuffer* image = factory ? factory->GetImageBuffer() : nullptr;
    if (kind.flags & kKDBitmapKindIcon)
        KDSymbolWireframePaint(painter, s, image, node.textVisible, view);
    else
        KDSymbolNetworkPaint(painter, s, image, node.textVisible, view);
}

void KDBitmapKindIcon(const KDBitmapKind& kind, const LImageBuffer* image, LPaintContext& context, float width,
                      float height)
{
    if (kind.flags & kKDBitmapKindIcon) {
        KDSymbolWireframeDrawIcon(context, image, width, height);
        return;
    }
    // The row's last two numbers are added to the cell's size, so negative ones shrink the
    // picture.
    KDBitmapDrawInto(context, image, kind.iconX, kind.iconY, width + kind.iconDW, height + kind.iconDH);
}

const KDBitmapKind* KDFindBitmapKind(unsigned catalogue, unsigned slot)
{
    struct Table {
        unsigned catalogue;
        const KDBitmapKind* rows;
        unsigned count;
    };
    // The counts are written by hand and must match the arrays' lengths.
    static const Table kTables[] = {
        {15, kKDNetworkKinds, 19},
        {18, kKDNonCiscoBasicKinds, 30},
        {18, kKDNonCiscoDetailedKinds, 15},
        {20, kKDIOSIconKinds, 45},
        {33, kKDIconsKinds, 16},
    };
    // Catalogue 18 has two tables, so a miss in the first must go on to the next; a slot present
    // in both would resolve to the basic row.
    for (const Table& t : kTables)
        if (t.catalogue == catalogue)
            for (unsigned i = 0; i < t.count; ++i)
                if (t.rows[i].slot == slot) return &t.rows[i];
    return nullptr;
}

// --- Network (Cisco) ---

#define KD_CISCO(Word, Index) KD_BITMAP_KIND(KDSymbolNetwork##Word, 15, kKDNetworkKinds, Index)
// Each index is a row position in kKDNetworkKinds, so inserting or moving a row means renumbering
// here: Router is 14 in both places.
KD_CISCO(AndrogenousPerson, 0);
KD_CISCO(ATMSwitch, 1);
KD_CISCO(Cloud, 2);
KD_CISCO(FileServer, 3);
KD_CISCO(Firewall, 4);
KD_CISCO(GenBuilding, 5);
KD_CISCO(Laptop, 6);
KD_CISCO(Lock, 7);
KD_CISCO(MicroWebService, 8);
KD_CISCO(PC, 9);
KD_CISCO(PDA, 10);
KD_CISCO(Phone, 11);
KD_CISCO(Printer, 12);
KD_CISCO(RDB, 13);
KD_CISCO(Router, 14);
KD_CISCO(StandingMan, 15);
KD_CISCO(StandingWoman, 16);
KD_CISCO(UPS, 17);
KD_CISCO(WirelessRouter, 18);
#undef KD_CISCO

// The shared palette rectangle, and the narrower one of the two standing figures.
#define KD_SHARED 4.5f, 8, -10, -12
// In a 40 wide cell this leaves a picture 13 wide, from x = 11 to 24.
#define KD_STANDING 11, 8, -27, -12
// The rect argument is passed as one macro name and expands to four initialisers. The number after
// the anchors follows the slot: slot 14 gives 364.
#define KD_ROW(name, slot, w, h, Word, rect)                                                                    \
    {name, slot, w, h, KD_ANCHOR_LIST(kKDBitmapSideAnchors), 350 + slot, rect, 0,                             \
     KDFactoryNew<KDSymbolNetwork##Word##Factory>}

const KDBitmapKind kKDNetworkKinds[19] = {
    KD_ROW("Androgenous Person", 0, 12, 14, AndrogenousPerson, KD_SHARED),
    KD_ROW("ATM Switch", 1, 12, 12, ATMSwitch, KD_SHARED),
    KD_ROW("Cloud", 2, 20, 12, Cloud, KD_SHARED),
    KD_ROW("File Server", 3, 12, 14, FileServer, KD_SHARED),
    KD_ROW("Firewall", 4, 12, 14, Firewall, KD_SHARED),
    KD_ROW("General Building", 5, 12, 14, GenBuilding, KD_SHARED),
    KD_ROW("Laptop", 6, 15, 10, Laptop, KD_SHARED),
    KD_ROW("Lock", 7, 12, 14, Lock, KD_SHARED),
    KD_ROW("MicroWebService", 8, 15, 12, MicroWebService, KD_SHARED),
    KD_ROW("PC", 9, 14, 10, PC, KD_SHARED),
    KD_ROW("PDA", 10, 12, 14, PDA, KD_SHARED),
    KD_ROW("Phone", 11, 12, 14, Phone, KD_SHARED),
    KD_ROW("Printer", 12, 15, 10, Printer, KD_SHARED),
    KD_ROW("RDB", 13, 15, 10, RDB, KD_SHARED),
    KD_ROW("Router", 14, 15, 10, Router, KD_SHARED),
    KD_ROW("Standing Man", 15, 7, 14, StandingMan, KD_STANDING),
    KD_ROW("Standing Woman", 16, 7, 14, StandingWoman, KD_STANDING),
    KD_ROW("UPS", 17, 12, 14, UPS, KD_SHARED),
    KD_ROW("Wireless Router", 18, 12, 14, WirelessRouter, KD_SHARED),
};
#undef KD_ROW
#undef KD_STANDING
#undef KD_SHARED

KDSymbolFactory* KDMakeNetworkFactory(unsigned index)
{
    // Index is matched against the slots, which here equal the row positions; past 18 the result
    // is null.
    return KDMakeBitmapKindFactory(kKDNetworkKinds, 19, index);
}

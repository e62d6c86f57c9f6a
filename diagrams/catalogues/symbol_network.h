// Bitmap kinds: the network equipment of catalogues 15 ("Network (Cisco)") and 18 ("Network
// (Non-Cisco)") and the icons of catalogues 20 and 33 show one numbered picture stretched over
// their rectangle, with their text on top. A kind is one row of its catalogue's table (name,
// slot, default half-size, anchors, picture number, palette rectangle); its symbol, node and
// factory are thin templates that read the row. A placed kind is an image symbol: the document
// holds its own copy of the picture and the view draws it with the image-symbol node, so the
// node made here serves only callers that ask the factory. This file also holds catalogue 15.
#pragma once

#include "imagesymbol.h"
#include "node.h"
#include "symbollib.h"

class KDPainter;
class LImageBuffer;
class LPaintContext;

enum : unsigned {
    // An icon: its palette picture sits in a square of 20 at (18, 20), times the backing scale,
    // whatever the cell; the factory's node draws it plainly within 0.0001 rad of upright.
    kKDBitmapKindIcon = 1,
};

struct KDBitmapKind {
    const char* name;  // display name
    unsigned slot;     // index in the kind's home catalogue
    float w, h;        // default half-size
    const KDAnchor* anchors;
    unsigned anchorCount;
    int picture;  // the numbered resource the panel hands the palette slot
    // The palette rectangle (x, y, W + dw, H + dh) of a cell W x H; unused for an icon.
    float iconX, iconY, iconDW, iconDH;
    unsigned flags;              // kKDBitmapKind... bits
    KDSymbolFactory* (*make)();  // the registry owns the result
};

// The middles of the left, top, right and bottom sides, leaving outwards.
extern const KDAnchor kKDBitmapSideAnchors[4];

// The factory of the row whose slot is slot in a table of count rows; null when none.
KDSymbolFactory* KDMakeBitmapKindFactory(const KDBitmapKind* table, unsigned count, unsigned slot);

// --- The network mechanism ---

// The rectangle through the symbol's frame, with its stroke and, when textFlag is set, its text.
LBoundingBox2T<float> KDSymbolNetworkComputeSceneBounds(const KDSymbol* symbol, bool textFlag);
// The image over the rectangle (plainly only when exactly upright), then the text when textFlag
// is set; nothing at all without a symbol or an image.
void KDSymbolNetworkPaint(KDPainter& painter, const KDSymbol* symbol, const LImageBuffer* image, bool textFlag,
                          const Mat2<float>& view);
// Inside the rectangle (transparent pixels too), on its outline when stroked, or on the text
// when textFlag is set.
bool KDSymbolNetworkTestOverlapPoint(const KDSymbol* symbol, const Vec2<float>& point, bool textFlag,
                                     const Mat2<float>& view);
// The image into (4.5, 8, W - 10, H - 12) of the cell; nothing without pixels.
void KDSymbolNetworkDrawIcon(LPaintContext& context, const LImageBuffer* image, float width, float height);

// --- What every bitmap kind does the same way ---

void KDBitmapKindConstruct(const KDBitmapKind& kind, KDSymbol& symbol);
void KDBitmapKindPaint(const KDBitmapKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view);
void KDBitmapKindIcon(const KDBitmapKind& kind, const LImageBuffer* image, LPaintContext& context, float width,
                      float height);

// --- The thin trio ---

template <unsigned Catalogue, const KDBitmapKind* Table, unsigned Index>
class KDBitmapKindSymbol : public KDImageSymbol {
public:
    KDBitmapKindSymbol() { KDBitmapKindConstruct(Table[Index], *this); }

    KDSymbolFactory* GetFactory() const override { return KDSymbolLibrary::GetFactory(Catalogue, Table[Index].slot); }
    bool IsImage() override { return true; }
};

template <const KDBitmapKind* Table, unsigned Index>
class KDBitmapKindNode : public KDFigureNode {
public:
    explicit KDBitmapKindNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    const KDSymbol* Symbol() const { return static_cast<const KDSymbol*>(object); }
    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        return KDSymbolNetworkComputeSceneBounds(Symbol(), textVisible);
    }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        KDBitmapKindPaint(Table[Index], *this, painter, view);
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        return KDSymbolNetworkTestOverlapPoint(Symbol(), point, textVisible, view);
    }
};

// Keeps the palette picture the catalogue panel hands over; the panel owns and frees it.
template <class Symbol, class Node, unsigned Catalogue, const KDBitmapKind* Table, unsigned Index>
class KDBitmapKindFactory : public KDSymbolFactory {
public:
    const char* GetName() const override { return Table[Index].name; }
    unsigned GetCatalogueIndex() const override { return Catalogue; }
    unsigned GetIndexInCatalogue() const override { return Table[Index].slot; }
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDBitmapKindIcon(Table[Index], pImage, context, width, height);
    }
    KDSymbol* CreateSymbol() override { return new Symbol; }
    KDNode* CreateNode(KDSymbol* symbol) override { return symbol ? new Node(symbol) : nullptr; }
    void SaveImageBuffer(LImageBuffer* image) override { pImage = image; }
    const LImageBuffer* GetImageBuffer() const override { return pImage; }

    LImageBuffer* pImage = nullptr;  // not owned
};

// Declares the symbol class Name, its node Name##Node and its factory Name##Factory for row Index
// of Table, a kind of catalogue Catalogue.
#define KD_BITMAP_KIND(Name, Catalogue, Table, Index)                                                          \
    class Name final : public KDBitmapKindSymbol<Catalogue, Table, Index> {};                                  \
    class Name##Node final : public KDBitmapKindNode<Table, Index> {                                           \
    public:                                                                                                    \
        explicit Name##Node(KDSymbol* symbol) : KDBitmapKindNode<Table, Index>(symbol) {}                     \
    };                                                                                                         \
    class Name##Factory final : public KDBitmapKindFactory<Name, Name##Node, Catalogue, Table, Index> {}

// A Non-Cisco row: picture 369 + slot, the four side anchors, the factory of
// KDSymbolNetwork##Word, and its palette rectangle (x, y, dw, dh).
#define KD_NONCISCO_ROW(name, slot, w, h, Word, x, y, dw, dh)                                               \
    {name, slot, w, h, KD_ANCHOR_LIST(kKDBitmapSideAnchors), 369 + slot, x, y, dw, dh, 0,                     \
     KDFactoryNew<KDSymbolNetwork##Word##Factory>}

// --- The catalogues' tables and makers ---

extern const KDBitmapKind kKDNetworkKinds[19];           // catalogue 15, slots 0 to 18
extern const KDBitmapKind kKDNonCiscoBasicKinds[30];     // catalogue 18, slots 0 to 29
extern const KDBitmapKind kKDNonCiscoDetailedKinds[15];  // catalogue 18, slots 30 to 44

// The registry's makers: the factory of a slot, null past the last.
KDSymbolFactory* KDMakeNetworkFactory(unsigned index);
KDSymbolFactory* KDMakeNonCiscoFactory(unsigned index);
KDSymbolFactory* KDMakeNonCiscoDetailedFactory(unsigned index);
// The row of a bitmap kind of catalogue 15, 18, 20 or 33 by its home pair; null for any other.
const KDBitmapKind* KDFindBitmapKind(unsigned catalogue, unsigned slot);

// Symbols: figures that carry connection anchors, with the default anchor sets of the core kinds.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "object.h"

template <class S>
class LSDFReader;
class LInputStreamBuffer;

class KDNode;
class KDSymbol;
struct GraphData;
class LPaintContext;
class LOutputStreamByteArray;
class LImageBuffer;
class LGraphicsPath;
template <class Stream>
class LSDFWriter;

enum : uint32_t {
    kKDAnchorLeft = 1,
    kKDAnchorRight = 2,
    kKDAnchorTop = 4,
    kKDAnchorBottom = 8,
    kKDAnchorAny = 15,
};

struct KDAnchor {
    Vec2<float> position;    // normalised: -1 ... +1 on each axis, relative to the half-size
    uint32_t direction = 0;  // directions a connector may leave in (kKDAnchor... bits)

    KDAnchor() = default;
    KDAnchor(float x, float y, uint32_t direction_) : position(x, y), direction(direction_) {}
};

// Automatic connection: 2 joins a nearby hub when placed, 3 is a hub, others take no part.
typedef int32_t KDConnectionMethod;
enum : KDConnectionMethod {
    kKDConnectionNone = 0,
    kKDConnectionJoinsHub = 2,
    kKDConnectionHub = 3,
};

// The corners, edge middles and (for images) the centre.
extern const KDAnchor kKDAnchorSet8[8];
extern const KDAnchor kKDAnchorSet9[9];

// One kind of symbol: its name, its home in the catalogues, its palette icon, and how its
// symbols and their scene nodes are made.
class KDSymbolFactory {
public:
    KDSymbolFactory() = default;
    virtual ~KDSymbolFactory() = default;
    KDSymbolFactory(const KDSymbolFactory&) = delete;
    KDSymbolFactory& operator=(const KDSymbolFactory&) = delete;

    // 1 a symbol kind, 2 a connector entry.
    virtual int GetType() { return 1; }
    virtual const char* GetName() const = 0;
    // 0xFFFFFFFF for kinds that belong to no catalogue.
    virtual unsigned GetCatalogueIndex() const { return 0xFFFFFFFF; }
    virtual unsigned GetIndexInCatalogue() const { return 0xFFFFFFFF; }
    virtual void DrawIcon(LPaintContext&, float, float) {}
    // A new symbol of the kind; the caller owns it.
    virtual KDSymbol* CreateSymbol() = 0;
    // A new symbol from the nested stream of its file record; the caller owns it. Kinds with no
    // data of their own make a plain one.
    KDSymbol* CreateSymbol(LSDFReader<LInputStreamBuffer>& reader) { return CreateSymbolFromStream(reader); }
    // The scene node that draws and hit-tests the symbol; the caller owns it.
    virtual KDNode* CreateNode(KDSymbol* symbol) = 0;
    // The picture of a bitmap kind (not owned), null for the others.
    virtual const LImageBuffer* GetImageBuffer() const { return nullptr; }
    // Bitmap kinds keep the palette picture they are handed (not owned); others ignore it.
    virtual void SaveImageBuffer(LImageBuffer*) {}

    // --- Chart data ---
    // A chart kind takes a table (rows with their count, header row included) that its next new
    // symbol is built from; null forgets it. Other kinds ignore it.
    virtual void LoadGraphData(GraphData*, uint64_t) {}

protected:
    virtual KDSymbol* CreateSymbolFromStream(LSDFReader<LInputStreamBuffer>&) { return CreateSymbol(); }
};

class KDSymbol : public KDFigure {
public:
    KDSymbol() = default;

    int GetObjectType() const override { return kKDObjectTypeSymbol; }
    // The anchor mapped by the figure transform into document coordinates.
    Vec2<float> GetSceneAnchor(unsigned index) override;

    virtual KDSymbolFactory* GetFactory() const = 0;
    // Composite kinds place their parts here.
    virtual void ComputeLayout() {}
    // Neither checks the index.
    virtual Vec2<float> GetAnchorPosition(unsigned index) const { return arAnchors[index].position; }
    virtual uint32_t GetAnchorDirection(unsigned index) const { return arAnchors[index].direction; }
    // Appends the shape's outline in its own frame (centred, at its half-size, unrotated): the
    // half-size box unless the kind draws another area.
    virtual void GetOutline(LGraphicsPath& path) const;
    // Kinds with data of their own write it into the symbol's nested stream.
    virtual void Save(LSDFWriter<LOutputStreamByteArray>&) const {}
    virtual void SetDefaultFill() {}
    virtual bool HasAnchor() { return true; }
    virtual bool IsImage() { return false; }
    virtual bool IsGraphSymbol() { return false; }
    virtual bool IsContainingTextOnly() { return false; }
    // Kinds whose constructor installs a text answer true: a file then stores even a removed text
    // (as an empty one), so that reading does not bring the default back.
    virtual bool HasDefaultText() const { return false; }

    // The anchor at, or nearest along an axis to, a normalised position; 0 when none qualifies.
    unsigned GetAnchorIndex(Vec2<float> position) const;
    // Replaces the anchors by a copy of the set, marking the symbol changed.
    void SetAnchors(const KDAnchor* anchors, unsigned count);
    unsigned GetAnchorCount() const { return unsigned(arAnchors.size); }
    // The anchors that belong to the kind; automatically added ones follow them.
    virtual unsigned GetBaseAnchorCount() const
    {
        return arOriginalAnchors.size ? unsigned(arOriginalAnchors.size) : GetAnchorCount();
    }

    LVector<KDAnchor> arAnchors;
    int64_t nAddedAnchors1 = 0;
    int64_t nAddedAnchors2 = 0;
    LVector<KDAnchor> arOriginalAnchors;
    // 1 keeps the symbol out of even-spacing snapping (wireframe icons and controls, tabs,
    // fishbone category boxes, chart parts); set by the kind's constructor.
    int nEvenSpacingExempt = 0;
    // How a newly placed symbol takes part in automatic connection; set by the kind's constructor.
    KDConnectionMethod nConnectionMethod = kKDConnectionNone;

    // --- Composite parts ---
    // 1 on a composite whose children a press picks one by one (charts), 2 on a child that is
    // never picked out of its parent; set by the kind's constructor.
    int nChildSelectionMode = 0;
};

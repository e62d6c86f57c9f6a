// The Swimlane catalogue (catalogue 16): three pools, each a composite of a header cell and lanes
// (a name cell over a field), laid out after every update pass and stored in a blob of their own;
// the two hidden cell kinds. Also what the composites with a variable number of children share:
// a blob reader that refuses records holding values that are not finite, and the rule that a
// child without a valid place of its own is attached after the placed ones.
#pragma once

#include <cstdint>

#include "catalogueedit.h"
#include "catalogues/pathkind.h"
#include "catalogues/symbol_uml.h"
#include "llib/gen/list.h"

class LRichTextArea;

constexpr unsigned kKDSwimlaneKindCount = 3;

// --- Shared by composites with many children ---

// Reads a child record (as KDLoadChildSymbol writes it) into the child only when every frame value
// (position, half-size, rotation) and the stroke width it holds are finite; otherwise the record
// is passed over and the child keeps what it had. False when it was passed over.
bool KDLoadFiniteChildSymbol(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunk<LInputStreamBuffer>& chunk,
                             KDSymbol* child);

// The children of a composite as a blob names their places: slot k (0 <= k < count) holds at most
// one child, the first that asks for it. Attach links the placed children by slot, then the
// others in the order they were offered, so every child is drawn, hit and saved with a valid
// index; then the children are numbered.
class KDCompositeSlots {
public:
    explicit KDCompositeSlots(uint64_t count);
    // A child and the index the blob gave it (any value).
    void Offer(KDSymbol* child, int64_t index);
    // A child the blob gave no index.
    void Offer(KDSymbol* child) { Offer(child, -1); }
    void Attach(KDSymbol& parent);

private:
    LVector<KDSymbol*> slots;     // not owned
    LVector<KDSymbol*> leftover;  // not owned
    LVector<KDSymbol*> offered;   // not owned
};

// --- Cells ---

// The header and the lane names: their height follows their text.
class KDSymbolSwimlaneName : public KDSymbolUMLName {
public:
    KDSymbolSwimlaneName() { nSwimlaneRole = 2; }
    KDSymbolFactory* GetFactory() const override;
};

// A lane's body.
class KDSymbolSwimlaneField : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
};

// Edited in place, with no handles and no drag of its own.
class KDSymbolSwimlaneNameNode final : public KDCompositeNode<0, true> {
public:
    explicit KDSymbolSwimlaneNameNode(KDSymbol* symbol) : KDCompositeNode(symbol) {}
};

// Its two side handles widen its lane; it is hit only in the middle half of its width, so a
// click near a lane border reaches the pool.
class KDSymbolSwimlaneFieldNode final : public KDCompositeNode<24, false> {
public:
    explicit KDSymbolSwimlaneFieldNode(KDSymbol* symbol) : KDCompositeNode(symbol) {}
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
};

KDSymbolFactory* GetSwimlaneNameFactory();
KDSymbolFactory* GetSwimlaneFieldFactory();

// --- Pools ---

extern const KDPathKind kKDSwimlaneKinds[kKDSwimlaneKindCount];

// "Vertical Pool": lanes side by side below the header; also the base of the other two.
class KDSymbolSwimlanePool : public KDSymbolSwimlane {
public:
    KDSymbolSwimlanePool();
    ~KDSymbolSwimlanePool() override;

    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;

    // The header and two lanes of a new pool.
    virtual void Init();
    // Header and lanes from a blob; a blob whose lane count is missing, not positive, repeated or
    // more than its lane records gives the children of a new pool.
    virtual void Init(LSDFReader<LInputStreamBuffer>& reader);
    void UpdateLanes(unsigned long count) override;
    void SetUniformWidth() override;
    unsigned long GetLaneCount() const override { return nLanes; }
    bool SaveLaneState(KDSwimlaneState& state) const override;
    void RestoreLaneState(const KDSwimlaneState& state) override;

    // A new cell text: centred both ways, 14 points over the whole text.
    static LRichTextArea* CreateLaneText(const char* text);

    KDSymbolSwimlaneName* pHeader = nullptr;  // not owned (a child)
    LVector<KDSymbol*> arLaneNames;           // not owned (children)
    LVector<KDSymbol*> arLaneFields;          // not owned (children)
    LVector<KDSymbol*> arRemovedLanes;        // owned: cells taken off, each once
    uint64_t nLanes = 0;

protected:
    virtual unsigned KindIndex() const { return 0; }
    // The half-width of a new first lane.
    virtual float FirstLaneWidth() const { return 70; }
    // The handle whose drag moves the pool against the page axis.
    virtual int OppositeHandle() const { return 8; }
    // Whether a lane drag moves the pool along the page's y axis rather than x.
    virtual bool DragAlongY() const { return false; }
    // Whether the pool, its header or one of its cells asks for a layout.
    bool LayoutAsked() const;
    // What the layouts share: the pool's half-size on entry, the lanes' count and share of a
    // resize, the largest name half-height, and the move a lane drag asks for.
    struct LayoutStart {
        uint64_t n = 0;
        float W = 0, H = 0, D = 0, delta = 0, mh = kKDMinHalfSize, g = 0;
        bool resized = false;
    };
    // The header fitted when asked, the share of the lanes (of the width, or of the height below
    // the header for rows) and the names refitted on a resize.
    LayoutStart BeginLayout(bool rows);
    // Lane i's field given its share (and the length across) on a resize, or its name following
    // a dragged field; opposite is the handle whose drag moves the pool back.
    void LayLane(LayoutStart& layout, uint64_t i, float length, int opposite);
    // The header across the pool's width, the names at one height, the pool's height from the
    // header and the lanes; the header's half-height.
    float EndLayout(const LayoutStart& layout, float laneHeight);
    // Takes a cell off the removed list (when on it) and links it again.
    void Reclaim(KDSymbol* cell);
    // Marks a cell deleted and keeps it on the removed list (once).
    void Retire(KDSymbol* cell);
    void FreeRemoved();
};

// "Horizontal Pool": a vertical pool turned a quarter turn anticlockwise.
class KDSymbolSwimlaneHorizontal : public KDSymbolSwimlanePool {
public:
    KDSymbolSwimlaneHorizontal();
    void Init() override;
    using KDSymbolSwimlanePool::Init;

protected:
    unsigned KindIndex() const override { return 1; }
    int OppositeHandle() const override { return 16; }
    bool DragAlongY() const override { return true; }
};

// "Horizontal Pool 2": lanes as rows stacked below the header, each cell turned a further quarter
// turn.
class KDSymbolSwimlaneHorizontal2 : public KDSymbolSwimlanePool {
public:
    void ComputeLayout() override;
    void UpdateLanes(unsigned long count) override;
    void SetUniformWidth() override;

protected:
    unsigned KindIndex() const override { return 2; }
    float FirstLaneWidth() const override { return 45; }
    int OppositeHandle() const override { return 16; }
};

// Moves, rotates and resizes by the top, bottom and side handles; no corners.
class KDSymbolSwimlaneNode final : public KDCompositeNode<1882, false> {
public:
    explicit KDSymbolSwimlaneNode(KDSymbol* symbol) : KDCompositeNode(symbol) {}
};
using KDSymbolSwimlaneHorizontalNode = KDSymbolSwimlaneNode;
using KDSymbolSwimlaneHorizontal2Node = KDSymbolSwimlaneNode;

// The icon in the palette's colour (white in the dark look): a frame and lines.
void KDDrawSwimlaneIcon(unsigned index, LPaintContext& context, float width, float height);

template <class Symbol, unsigned Index>
class KDSwimlaneFactoryOf final
    : public KDPathKindCompositeFactory<Symbol, KDSymbolSwimlaneNode, kKDSwimlaneCatalogue, kKDSwimlaneKinds, Index> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDDrawSwimlaneIcon(Index, context, width, height);
    }
};
using KDSymbolSwimlaneFactory = KDSwimlaneFactoryOf<KDSymbolSwimlanePool, 0>;
using KDSymbolSwimlaneHorizontalFactory = KDSwimlaneFactoryOf<KDSymbolSwimlaneHorizontal, 1>;
using KDSymbolSwimlaneHorizontal2Factory = KDSwimlaneFactoryOf<KDSymbolSwimlaneHorizontal2, 2>;

// The registry's maker.
KDSymbolFactory* KDMakeSwimlaneFactory(unsigned index);

// The group: a symbol whose children are the grouped figures and connectors, with the layout
// record that moves, scales and turns them with the group's frame.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "symbol.h"

class KDConnector;
class LInputStreamBuffer;
template <class Stream>
class LSDFReader;

class KDSymbolHelperGroup : public KDSymbol {
public:
    KDSymbolHelperGroup() = default;

    int GetObjectType() const override { return kKDObjectTypeGroup; }
    // When at least one figure child is.
    bool IsFillEditable() const override;
    KDSymbolFactory* GetFactory() const override;
    // Keeps children and group in step after a change of either.
    void ComputeLayout() override;
    // When at least one figure child has anchors.
    bool HasAnchor() override;

    // The layout record and the group's frame from the current children.
    void Init();
    // Reads the children from the group's nested stream and rebuilds the layout record against
    // the frame already set.
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    // Writes one object container per child, back first.
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    // All children in list order; the record is dropped. The children stay linked.
    void Uninit(LSizedArray<KDObject*>& children);
    // The frame around the children as they are now, without moving them.
    void ComputeDimensions();
    // Leaf objects, the children of nested groups counted instead of the groups.
    uint64_t GetChildCountNested() const;
    // Appends the leaf objects in list order.
    void GetChildrenNested(LVector<KDObject*>& out) const;
    // The direct connector children in list order.
    void GetConnectors(LSizedArray<KDConnector*>& out);

    uint32_t nFigureChildren = 0;
    uint32_t nConnectorChildren = 0;
    // In the group's normalised, unrotated frame: one entry per figure child in child order.
    LVector<Vec2<float>> arChildHalfSize;
    LVector<Vec2<float>> arChildPosition;
    LVector<Rot2<float>> arChildRotation;  // relative to the group's rotation
    // First and last point of each connector child.
    LVector<Vec2<float>> arConnectorEnds;

    // The frame and the figure children's geometry as the record last placed or read them: a
    // layout that finds both as they were keeps the children's own values (the record gives
    // them back only to rounding).
    struct Placed {
        Vec2<float> position, halfSize;
        Rot2<float> rotation;
        // To the bit.
        bool operator==(const Placed& o) const
        {
            return position == o.position && halfSize == o.halfSize && rotation.c == o.rotation.c &&
                   rotation.s == o.rotation.s;
        }
    };
    Placed frameAtRecord{};
    LVector<Placed> arChildPlaced;
    // The connector children's two ends, likewise.
    LVector<Vec2<float>> arConnectorPlaced;
    // Notes the frame and the children as they are now as placed by the record.
    void NotePlaced();
    void NoteFiguresPlaced();
    void NoteConnectorsPlaced();
};

class KDSymbolHelperGroupFactory : public KDSymbolFactory {
public:
    static KDSymbolHelperGroupFactory* Get();

    const char* GetName() const override { return "Group"; }
    KDSymbol* CreateSymbol() override { return new KDSymbolHelperGroup; }
    KDNode* CreateNode(KDSymbol* symbol) override;
};

// What composite symbols share: children linked into the parent's child list, placed and sized in
// the parent's frame, their edit operations and hidden factories, and the nested stream that
// holds an order value (the child's sibling index) and a record per child. Composites with a
// fixed set of children (the wireframe controls) build on KDFixedComposite.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "symbol.h"

class KDFigureNode;
class KDOperation;
class LInputStreamBuffer;
class LOutputStreamByteArray;
template <class S>
class LSDFReader;
template <class S>
class LSDFWriter;

// --- Children in the parent's frame ---

// A locked figure only shows as selected; otherwise the handles of mask.
KDOperation* KDCompositeEditOperation(KDFigureNode* node, unsigned mask);
// A child's own edit operation with the handles of mask, locked or not; none without an object.
KDOperation* KDCompositePartEditOperation(KDFigureNode* node, unsigned mask);

// Links a child into a composite with the attached mark (at the head of the list, or after its
// last child) and marks the composite changed.
void KDCompositeAdopt(KDSymbol& parent, KDSymbol* child, bool atHead);
// A child's half-size as a layout sets it: at least the minimum, marked resized and for layout.
void KDCompositeSize(KDSymbol& child, float w, float h);
// A child centred at the point (x, y) of the parent's frame, given the parent's rotation when
// rotate is set and that rotation is a unit one; the position always uses the parent's pair.
void KDCompositePlace(const KDSymbol& parent, KDSymbol& child, float x, float y, bool rotate = true);

// A child that a stream left out of the child list, appended to the composite's own list of such
// children, which the composite frees.
template <class Child>
void KDCompositeKeepUnlinked(LVector<Child*>& kept, Child* child)
{
    if (!child) return;
    kept.SetSize(kept.size + 1);
    kept[kept.size - 1] = child;
}

// --- Nested stream ---

// One child role in a composite's nested stream: the child, the tag of its record, the tag of
// its order value (its sibling index; 0 for a role without one) and the tag of an extra float
// of the child (0 for none).
struct KDCompositeRole {
    KDSymbol* child = nullptr;  // not owned
    uint16_t record = 0;
    uint16_t order = 0;
    uint16_t extraTag = 0;
    float* extra = nullptr;  // not owned; the extra value
};
constexpr unsigned kKDCompositeMaxRoles = 8;

// Writes the order values, then the extra floats, then the records, each in role order; roles
// without a child write nothing.
void KDCompositeSave(LSDFWriter<LOutputStreamByteArray>& writer, const KDCompositeRole* roles, unsigned count);
// Reads the chunks of a nested stream into the roles' children (made bare by the caller) and
// links every child once into the parent's child list: first those that a readable order value
// in range placed, by place (a later value moves a child, or takes its place from another), then
// the rest in role order; the siblings are then numbered. Unknown chunks are passed over; an
// extra float that is not finite keeps its value.
void KDCompositeLoad(LSDFReader<LInputStreamBuffer>& reader, KDSymbol& parent, const KDCompositeRole* roles,
                     unsigned count);

// --- Fixed child slots ---

// The tags of one child slot: its order value and its record.
struct KDCompositeSlotTags {
    uint16_t order, record;
};

enum class KDCompositeSavePolicy {
    kPerChild,      // each child that exists is written
    kAllOrNothing,  // nothing at all while a slot is empty
};

// A composite that owns one child per slot, in a fixed order: the order in which the children
// are made, linked, written and laid out. The children belong to the child list; the slots only
// point at them, and every child read back is in the list, so no slot outlives its child.
class KDFixedComposite : public KDSymbol {
public:
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;

    unsigned GetSlotCount() const { return nSlots; }
    KDSymbol* GetSlot(unsigned k) const { return k < nSlots ? arSlots[k] : nullptr; }

protected:
    // tags: one entry per slot, kept by the caller for the life of the composite.
    KDFixedComposite(const KDCompositeSlotTags* tags, unsigned count, KDCompositeSavePolicy policy);

    // Takes the children the kind made for its slots (null entries allowed), slot 0 first.
    void SetSlots(KDSymbol* const* children);
    // The children linked as new ones are: each at the front of the list in slot order, so the
    // last slot comes first; then numbered.
    void LinkSlots();
    // The children, made bare by the kind, filled from the nested stream and linked as it orders
    // them (see KDCompositeLoad).
    void ReadSlots(LSDFReader<LInputStreamBuffer>& reader);
    // A slot's child at (x, y) of this frame, with this rotation; nothing for an empty slot.
    void PlaceSlot(unsigned k, float x, float y) const;
    // A slot's child placed and sized.
    void PlaceSlot(unsigned k, float x, float y, float w, float h) const;
    // The slots side by side across the width at the full height, each keeping its share of the
    // half-widths they had; after a resize of the composite, or of the first child, each child's
    // text is laid out and the child sized to the height first. Only while marked changed.
    void LayoutRow();

private:
    const KDCompositeSlotTags* pTags;  // not owned
    unsigned nSlots;
    KDCompositeSavePolicy ePolicy;
    LSizedArray<KDSymbol*> arSlots;  // the array owned; the children belong to the child list
};

// The factory of a child kind: a single object no catalogue lists, with a fixed pair.
template <class Child, class Node>
class KDChildSymbolFactory : public KDSymbolFactory {
public:
    KDChildSymbolFactory(const char* name_, unsigned catalogue_, unsigned index_)
        : name(name_), catalogue(catalogue_), index(index_)
    {
    }
    const char* GetName() const override { return name; }
    unsigned GetCatalogueIndex() const override { return catalogue; }
    unsigned GetIndexInCatalogue() const override { return index; }
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override { return new Child; }
    KDNode* CreateNode(KDSymbol* symbol) override { return symbol ? new Node(symbol) : nullptr; }

    const char* name;
    unsigned catalogue, index;
};

/*
 * Links, places, sizes and streams the child symbols of a composite. Loading runs from ReadSlots
 * through KDFixedRoles into KDCompositeLoad, which fills children that already exist and only then
 * links them in the order the stream gave; saving passes the same kind of role table to
 * KDCompositeSave. A new composite links through LinkSlots instead. Layout reaches the children
 * through KDCompositePlace and KDCompositeSize, which set state bits on them, and LayoutRow reads
 * such bits to decide what to size. SetSlots must come before linking or reading, since the slots
 * start out null.
 */
#include "catalogues/composite.h"

#include <cmath>

#include "clipboardstream.h"
#include "llib/gen/sdf.h"
#include "node.h"
#include "operationtypes.h"

// --- Children in the parent's frame ---

KDOperation* KDCompositeEditOperation(KDFigureNode* node, unsigned mask)
{
    if (!node || !node->object) return nullptr;
    // The mask is dropped for a locked figure. In both functions a factory hook, when set, takes
    // the place of the default operation.
    if (node->object->bLocked)
        return gKDFigureOperationFactory.selectFigure ? gKDFigureOperationFactory.selectFigure(node)
                                                      : KDSelectFigureOperation(node);
    return KDCompositePartEditOperation(node, mask);
}

KDOperation* KDCompositePartEditOperation(KDFigureNode* node, unsigned mask)
{
    if (!node || !node->object) return nullptr;
    return gKDFigureOperationFactory.editFigure ? gKDFigureOperationFactory.editFigure(node, mask)
                                                : KDEditFigureOperation(node, mask);
}

void KDCompositeAdopt(KDSymbol& parent, KDSymbol* child, bool atHead)
{
    if (!child) return;
    KDObject* o = child;
    // The insertion point is the sibling to go in front of, null meaning the end. In an empty list
    // pFirstChild is null too, so both cases come to the same.
    parent.InsertChildren(&o, 1, atHead ? parent.pFirstChild : nullptr);
    child->nStates |= kKDStateAttached;
    parent.nStates |= kKDStateChanged;
}

void KDCompositeSize(KDSymbol& child, float w, float h)
{
    // A NaN or infinite size is replaced before SetHalfSize sees it, one axis at a time, so a good
    // width survives a bad height.
    child.SetHalfSize(Vec2<float>(std::isfinite(w) ? w : kKDMinHalfSize, std::isfinite(h) ? h : kKDMinHalfSize));
    child.nFigureStates |= kKDFigureStateResized;
    child.nStates |= kKDStateChanged | kKDStateTextChanged;
}

void KDCompositePlace(const KDSymbol& parent, KDSymbol& child, float x, float y, bool rotate)
{
    // The parent's pair turns the point into the outer frame. For a quarter turn, c = 0 and s = 1,
    // the point (10, 0) lands at the parent's position plus (0, 10). The rotated mark is set only
    // when SetRotation accepts the pair.
    const float c = parent.rRotation.c, s = parent.rRotation.s;
    if (rotate && child.SetRotation(parent.rRotation)) child.nFigureStates |= kKDFigureStateRotated;
    child.vPosition = parent.vPosition + Vec2<float>(c * x - s * y, s * x + c * y);
    child.nStates |= kKDStateChanged;
    child.nFigureStates |= kKDFigureStateMoved;
}

// --- Nested stream ---

void KDCompositeSave(LSDFWriter<LOutputStreamByteArray>& writer, const KDCompositeRole* roles, unsigned count)
{
    // The sibling index is written as it stands, so the list must have been renumbered since it
    // last changed; LinkSlots and KDCompositeLoad both end with that.
    for (unsigned r = 0; r < count; ++r)
        if (roles[r].child && roles[r].order) writer.WriteInt(roles[r].order, roles[r].child->nSiblingIndex);
    for (unsigned r = 0; r < count; ++r)
        if (roles[r].child && roles[r].extraTag && roles[r].extra) writer.WriteFloat(roles[r].extraTag, *roles[r].extra);
    for (unsigned r = 0; r < count; ++r)
        if (roles[r].child) KDSaveChildSymbol(writer, roles[r].child, roles[r].record);
}

void KDCompositeLoad(LSDFReader<LInputStreamBuffer>& reader, KDSymbol& parent, const KDCompositeRole* roles,
                     unsigned count)
{
    // Each role holds at most one place and each place at most one role, so no child is ever
    // named twice whatever values the stream repeats.
    LSizedArray<int> slotOf(count, count), holder(count, count), read(count, count);
    // n counts the roles that have an order tag, and valid places run from 0 to n - 1. In slotOf
    // and holder, -1 means no place and no holder.
    unsigned n = 0;
    for (unsigned r = 0; r < count; ++r) {
        slotOf[r] = holder[r] = -1;
        read[r] = 0;
        if (roles[r].order) ++n;
    }
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        LSDFReaderChunk<LInputStreamBuffer>& c = it.chunk;
        for (unsigned r = 0; r < count; ++r) {
            const KDCompositeRole& role = roles[r];
            if (c.id == role.record) {
                if (role.child) KDLoadChildSymbol(reader, c, role.child);
                read[r] = 1;
                break;
            }
            if (role.order && c.id == role.order) {
                int32_t value = -1;
                // Unsigned, so a negative value is past every place.
                if (!c.ReadInt(value) || uint32_t(value) >= n) break;
                // The role first gives up its earlier place, then pushes out whoever holds the new
                // one. If roles 0 and 1 both ask for place 1, role 0 ends with slotOf -1 and role
                // 1 keeps the place, so role 1 is linked first and role 0 after it.
                if (slotOf[r] >= 0 && holder[slotOf[r]] == int(r)) holder[slotOf[r]] = -1;
                if (holder[value] >= 0) slotOf[holder[value]] = -1;
                holder[value] = int(r);
                slotOf[r] = value;
                break;
            }
            if (role.extraTag && c.id == role.extraTag) {
                float value = 0;
                if (c.ReadFloat(value) && std::isfinite(value) && role.extra) *role.extra = value;
                break;
            }
        }
    }
    // A child the stream has no record of is laid out at the first sync as a read one is: its
    // record is saved, and the next open must lay it out the same way.
    for (unsigned r = 0; r < count; ++r) {
        if (read[r] || !roles[r].child) continue;
        roles[r].child->nStates |= kKDStateChanged;
        roles[r].child->nFigureStates |= kKDFigureStateMoved | kKDFigureStateRotated | kKDFigureStateResized;
    }
    // A place nobody holds is skipped, so order values with gaps keep only their relative order;
    // the renumbering at the end closes the gaps.
    for (unsigned s = 0; s < n; ++s)
        if (holder[s] >= 0) KDCompositeAdopt(parent, roles[holder[s]].child, false);
    // What no order value placed still belongs to the tree, after the placed ones.
    for (unsigned r = 0; r < count; ++r)
        if (slotOf[r] < 0 && roles[r].child && !roles[r].child->pParent) KDCompositeAdopt(parent, roles[r].child, false);
    parent.RenumberChildren();
}

// --- Fixed child slots ---

KDFixedComposite::KDFixedComposite(const KDCompositeSlotTags* tags, unsigned count, KDCompositeSavePolicy policy)
    : pTags(tags), nSlots(count), ePolicy(policy), arSlots(count, count)
{
    for (unsigned k = 0; k < nSlots; ++k) arSlots[k] = nullptr;
}

void KDFixedComposite::SetSlots(KDSymbol* const* children)
{
    // The array must hold nSlots entries. Only the pointers are copied, so it may go away
    // afterwards.
    for (unsigned k = 0; k < nSlots; ++k) arSlots[k] = children[k];
}

void KDFixedComposite::LinkSlots()
{
    // Each child goes in front of the one before: slots 0, 1, 2 end up in the list as 2, 1, 0.
    for (unsigned k = 0; k < nSlots; ++k) KDCompositeAdopt(*this, arSlots[k], true);
    RenumberChildren();
}

// The slots as roles of the stream.
static void KDFixedRoles(const KDCompositeSlotTags* tags, const LSizedArray<KDSymbol*>& slots,
                         LSizedArray<KDCompositeRole>& roles)
{
    roles.SetArrayCapacity(slots.size);
    roles.size = slots.size;
    for (uint64_t k = 0; k < slots.size; ++k) {
        roles[k].child = slots[k];
        roles[k].order = tags[k].order;
        roles[k].record = tags[k].record;
    }
}

void KDFixedComposite::ReadSlots(LSDFReader<LInputStreamBuffer>& reader)
{
    LSizedArray<KDCompositeRole> roles;
    KDFixedRoles(pTags, arSlots, roles);
    KDCompositeLoad(reader, *this, roles.data, nSlots);
}

void KDFixedComposite::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    // One empty slot is enough to leave out every order value and record.
    if (ePolicy == KDCompositeSavePolicy::kAllOrNothing)
        for (unsigned k = 0; k < nSlots; ++k)
            if (!arSlots[k]) return;
    LSizedArray<KDCompositeRole> roles;
    KDFixedRoles(pTags, arSlots, roles);
    KDCompositeSave(writer, roles.data, nSlots);
}

void KDFixedComposite::PlaceSlot(unsigned k, float x, float y) const
{
    // GetSlot also gives null for k past the last slot, so such a k does nothing.
    if (KDSymbol* child = GetSlot(k)) KDCompositePlace(*this, *child, x, y);
}

void KDFixedComposite::PlaceSlot(unsigned k, float x, float y, float w, float h) const
{
    KDSymbol* child = GetSlot(k);
    if (!child) return;
    KDCompositePlace(*this, *child, x, y);
    KDCompositeSize(*child, w, h);
}

void KDFixedComposite::LayoutRow()
{
    if (!(nStates & kKDStateChanged)) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    const bool resized = (nFigureStates & kKDFigureStateResized) != 0;
    LSizedArray<float> w(nSlots, nSlots);
    float total = 0;
    for (unsigned k = 0; k < nSlots; ++k) {
        w[k] = 0;
        KDSymbol* child = GetSlot(k);
        if (!child) continue;
        // The width is noted before the child is sized, because the shares below are taken from
        // the widths the children came with.
        w[k] = child->vHalfSize.x;
        // A resize of the composite takes every child through here; a resize of the first child
        // alone takes only that one.
        if (resized || (k == 0 && (child->nFigureStates & kKDFigureStateResized))) {
            child->LayoutText();
            KDCompositeSize(*child, w[k], H);
        }
        total += w[k];
    }
    float edge = -W;
    for (unsigned k = 0; k < nSlots; ++k) {
        if (!GetSlot(k)) continue;
        // With half-widths 10 and 30 and W = 80, total is 40 and the new half-widths are 20 and
        // 60. The centres fall at -60 and 20, and edge moves from -80 over -40 to 80. A total of 0
        // gives 0, which KDCompositeSize raises to the minimum.
        const float hw = total > 0 ? w[k] / total * W : 0;
        PlaceSlot(k, edge + hw, 0, hw, H);
        edge += 2 * hw;
    }
    nFigureStates |= kKDFigureStateMoved;
}

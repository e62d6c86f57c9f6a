/*
 * Keeps the document tree as singly linked child lists and carries news of edits up it. Setting a
 * state bit climbs through NoteChanged, which flags ancestors until it meets one already flagged;
 * list edits go through NoteStructure, which also advances a generation counter shared by all
 * trees. Text bounds are cached: a new size or rotation marks them stale, and TextBoundsIn
 * measures them again on the next request. Figures add a rotated frame around a centre, and the
 * iterator walks a subtree through the parent links instead of a stack.
 */
#include "object.h"

#include <algorithm>

#include "brush.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"

// --- KDObject ---

std::atomic<uint64_t> KDObject::nStructureGeneration{0};

void KDStateBits::Note()
{
    if (!owner_->bChangedBelow) owner_->NoteChanged();
}

void KDObject::NoteChanged()
{
    KDObject* o = this;
    // Stopping at a flagged object relies on everything above it being flagged already, so code
    // that clears the flag must not leave a flagged object under an unflagged ancestor.
    while (!o->bChangedBelow) {
        o->bChangedBelow = true;
        KDObject* parent = o->pParent;
        if (!parent) return;
        // The root receives its direct child on the path, not the object that was edited. This
        // runs before the loop tests the parent, so a root that is already flagged still hears of
        // a newly flagged child.
        if (!parent->pParent) parent->NoteChangedChild(o);
        o = parent;
    }
}

// An object joining or leaving this object's children.
void KDObject::NoteStructure(KDObject* child)
{
    // Relaxed ordering keeps the count exact but orders no other memory: a new value seen on
    // another thread does not mean that the changed links are visible there.
    nStructureGeneration.fetch_add(1, std::memory_order_relaxed);
    if (!pParent) NoteChildrenMoved();
    // A child may arrive already flagged. Its later changes would stop at the child itself, so the
    // new ancestors have to be flagged here.
    if (child && child->bChangedBelow) {
        if (!pParent) NoteChangedChild(child);
        NoteChanged();
    }
}

// Deletes the whole subtree recursively but does not unlink this object from its parent's list, so
// a child deleted on its own must be detached first.
KDObject::~KDObject()
{
    pParent = nullptr;
    pLastChild = nullptr;
    delete pText;
    pText = nullptr;
    delete pStroke;
    pStroke = nullptr;
    delete pFillBrush;
    pFillBrush = nullptr;
    while (pFirstChild) {
        KDObject* child = pFirstChild;
        pFirstChild = child->pNextSibling;
        delete child;
    }
}

Vec2<float> KDObject::GetSceneAnchor(unsigned)
{
    return Vec2<float>();
}

// The objects must be distinct, non-null and already detached: their links are overwritten without
// a look at any former parent.
void KDObject::InsertChildren(KDObject** objects, unsigned count, KDObject* before)
{
    if (!objects || count == 0) return;
    for (unsigned i = 0; i < count; ++i) {
        objects[i]->pParent = this;
        objects[i]->pNextSibling = i + 1 < count ? objects[i + 1] : nullptr;
    }
    KDObject* first = objects[0];
    KDObject* last = objects[count - 1];
    NoteStructure(nullptr);
    for (unsigned i = 0; i < count; ++i)
        if (objects[i]->bChangedBelow) NoteStructure(objects[i]);

    KDObject* predecessor = nullptr;
    // Siblings link forwards only, so the predecessor has to be searched for from the head; the
    // head itself has none and is handled apart.
    if (before && before != pFirstChild) {
        for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
            if (c->pNextSibling == before) {
                predecessor = c;
                break;
            }
        }
        // Something that is not a child cannot be inserted in front of: append instead, so the
        // list stays whole.
        if (!predecessor) before = nullptr;
    }

    if (!before) {
        if (pLastChild)
            pLastChild->pNextSibling = first;
        else
            pFirstChild = first;
        pLastChild = last;
    } else if (before == pFirstChild) {
        last->pNextSibling = before;
        pFirstChild = first;
    } else {
        last->pNextSibling = before;
        predecessor->pNextSibling = first;
    }
}

void KDObject::DetachChildren(KDObject** objects, unsigned count)
{
    if (!objects || count == 0) return;
    // Only real children take part; the others are skipped.
    KDObject** sorted = new KDObject*[count];
    unsigned n = 0;
    for (unsigned i = 0; i < count; ++i)
        if (objects[i] && objects[i]->pParent == this) sorted[n++] = objects[i];
    // Sorting by list position lets one pass unlink them all. For children A, B, C, D and the
    // request D, B, B the array becomes B, B, D and then B, D, with n = 2.
    if (n > 1) {
        RenumberChildren();
        std::sort(sorted, sorted + n,
                  [](const KDObject* a, const KDObject* b) { return a->nSiblingIndex < b->nSiblingIndex; });
        // The same object given twice is detached once.
        n = unsigned(std::unique(sorted, sorted + n) - sorted);
    }

    // The old parent's node must drop the children's nodes.
    if (n > 0) {
        NoteStructure(nullptr);
        // NoteStructure without a child flags nothing, so this object is flagged explicitly.
        NoteChanged();
    }
    unsigned next = 0;
    KDObject* predecessor = nullptr;
    KDObject* c = pFirstChild;
    while (c && next < n) {
        // Read before the unlinking below clears it.
        KDObject* following = c->pNextSibling;
        if (c == sorted[next]) {
            if (predecessor)
                predecessor->pNextSibling = following;
            else
                pFirstChild = following;
            // Removing the sole child leaves predecessor null, so both ends of the list become
            // null.
            if (pLastChild == c) pLastChild = predecessor;
            c->pParent = nullptr;
            c->pNextSibling = nullptr;
            ++next;
        } else {
            predecessor = c;
        }
        c = following;
    }
    delete[] sorted;
}

// The kept children are numbered in the same pass.
void KDObject::DetachMarked()
{
    // Unlinked children are not deleted here, so the caller needs its own pointers to them. With
    // A, B, C and B marked, A gets index 0 and C gets 1.
    KDObject* predecessor = nullptr;
    KDObject* c = pFirstChild;
    int32_t index = 0;
    while (c) {
        KDObject* following = c->pNextSibling;
        if (c->nStates & kKDStateDeleted) {
            if (predecessor)
                predecessor->pNextSibling = following;
            else
                pFirstChild = following;
            c->pParent = nullptr;
            c->pNextSibling = nullptr;
            c->ClearStates();
            NoteStructure(nullptr);
        } else {
            c->nSiblingIndex = index++;
            predecessor = c;
        }
        c = following;
    }
    pLastChild = predecessor;
}

void KDObject::MarkParentChanged()
{
    // Flagging the parent before its children ends each child's climb at its direct parent.
    nStates |= kKDStateParentChanged | kKDStateAttached;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) c->MarkParentChanged();
}

void KDObject::CaptureChildren(LSizedArray<KDObject*>& out) const
{
    uint64_t count = 0;
    for (const KDObject* c = pFirstChild; c; c = c->pNextSibling) ++count;
    out.SetArrayCapacity(count);
    out.size = count;
    uint64_t i = 0;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) out[i++] = c;
}

// The numbers hold until the next list edit; InsertChildren and DetachChildren do not renumber
// afterwards.
void KDObject::RenumberChildren()
{
    int32_t i = 0;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) c->nSiblingIndex = i++;
}

void KDObject::LayoutText()
{
    if (pText) {
        const LBoundingBox2T<float> box = GetTextBox();
        pText->FindSegments(box.right - box.left, box.bottom - box.top);
        // The laid-out height may differ from what the cached bounds were measured with.
        bTextBoundsStale = true;
    }
    CustomLayoutText();
}

const LBoundingBox2T<float>& KDObject::GetTextBounds() const
{
    return TextBoundsIn(GetTextBox());
}

// For a box from 0 to 100 and h = 20, top gives 0 to 20, middle 40 to 60 and bottom 80 to 100.
// Taller text runs over the box: h = 120 in the middle gives -10 to 110.
LBoundingBox2T<float> KDPlaceTextInBox(const LBoundingBox2T<float>& box, float h, LAlignmentY alignment)
{
    LBoundingBox2T<float> r = box;
    switch (alignment) {
    case LAlignmentYTop: r.bottom = r.top + h; break;
    case LAlignmentYMiddle:
        r.top = (box.top + box.bottom - h) / 2;
        r.bottom = r.top + h;
        break;
    case LAlignmentYBottom: r.top = r.bottom - h; break;
    default: break;
    }
    return r;
}

void KDLayoutBoxAlignedText(KDObject& object)
{
    const LBoundingBox2T<float>& bounds = object.GetTextBounds();
    // The height is copied out first because bounds refers to the same cache that is overwritten
    // below.
    const float h = bounds.bottom - bounds.top;
    if (!object.pText) return;
    // Any alignment but top, middle and bottom takes the whole box, even one turned inside out
    // by a half-height below 0.5.
    object.rcTextBounds = KDPlaceTextInBox(object.GetTextBox(), h, object.pText->verticalAlignment);
    object.bTextBoundsStale = false;
}

const LBoundingBox2T<float>& KDObject::TextBoundsIn(const LBoundingBox2T<float>& box) const
{
    // The cache does not record its box: while it is fresh, the box passed in is ignored.
    if (!bTextBoundsStale) return rcTextBounds;
    if (!pText) {
        rcTextBounds = LBoundingBox2T<float>(0, -1, 0, 1);
    } else {
        rcTextBounds = KDPlaceTextInBox(box, pText->GetHeight(), pText->verticalAlignment);
    }
    bTextBoundsStale = false;
    return rcTextBounds;
}

// --- KDFigure ---

LBoundingBox2T<float> KDFigure::GetTextBox() const
{
    // The box is inset by 0.5 on each side: half-sizes 50 and 20 give -49.5 to 49.5 and -19.5 to
    // 19.5. A half-height below 0.5 gives zero height; the width has no such floor.
    const float x = vHalfSize.x - 0.5f;
    const float y = std::max(0.0f, vHalfSize.y - 0.5f);
    return LBoundingBox2T<float>(-x, -y, x, y);
}

Vec2<float> KDFigure::MapToDocument(const Vec2<float>& normalised) const
{
    // Scales, rotates, then translates. With half-size (10, 5), centre (100, 50) and a quarter
    // turn (c = 0, s = 1), the point (1, 0) becomes (10, 0) and lands on (100, 60).
    const float X = normalised.x * vHalfSize.x;
    const float Y = normalised.y * vHalfSize.y;
    return Vec2<float>(rRotation.c * X - rRotation.s * Y + vPosition.x, rRotation.s * X + rRotation.c * Y + vPosition.y);
}

// Sets no state bits, so a caller that needs the change noticed must set them. With the minimum as
// first argument of max, a NaN also ends as the minimum.
void KDFigure::SetHalfSize(const Vec2<float>& halfSize)
{
    vHalfSize.x = std::max(kKDMinHalfSize, halfSize.x);
    vHalfSize.y = std::max(kKDMinHalfSize, halfSize.y);
    bTextBoundsStale = true;
}

void KDFigure::SetPosition(const Vec2<float>& position)
{
    // The text box is relative to the centre, so a move leaves the cached text bounds valid.
    vPosition = position;
    nStates |= kKDStateChanged;
    nFigureStates |= kKDFigureStateMoved;
}

bool KDFigure::SetRotation(const Rot2<float>& rotation)
{
    if (!rotation.IsValid()) return false;
    rRotation = rotation;
    bTextBoundsStale = true;
    return true;
}

// --- Pre-order walk ---

void ObjectChildIterator::Next()
{
    // For a root with children A and B, where A has the child A1, the calls give A, A1, B and
    // null, at depths 1, 2, 1 and 0. Links are read from current, so it must stay alive and linked
    // until the next call.
    if (!current) return;
    if (current->pFirstChild) {
        parent = current;
        current = current->pFirstChild;
        ++depth;
        return;
    }
    // Climbs until an ancestor has a next sibling. Depth 0 is the root, whose own siblings are
    // thus never entered.
    while (depth > 0) {
        if (current->pNextSibling) {
            current = current->pNextSibling;
            return;
        }
        current = parent;
        parent = current ? current->pParent : nullptr;
        --depth;
    }
    current = nullptr;
}

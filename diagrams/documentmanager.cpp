/*
 * Keeps the object tree and the image list of a document in order through edits, and brings texts,
 * layouts and connectors up to date before a sync. Structural edits relink the children of a
 * parent, renumber them and end in Post. Deleting takes two steps: Detach only marks, and
 * DetachMarkedRecursive later unlinks what is marked. Images are counted through their instances,
 * and what the release methods take out goes to the caller, who can bring images back with
 * RestoreImage. BeginSync lays out first and updates connectors after, limited to the noted
 * children where these are known; the clearing walk must come after it, since it wipes the marks
 * BeginSync reads.
 */
#include "documentmanager.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <queue>
#include <vector>

#include "editor.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "symbol.h"

// Images go first, while the tree can still be walked. FreeImageInstance unlists a resource before
// it is deleted here, so the list cleared afterwards holds no pointer to a deleted one.
KDDocumentManager::~KDDocumentManager()
{
    FreeImageRecursive(this);
    lstImages.Clear();
}

// Works without a window too: the document then only becomes unsaved.
void KDDocumentManager::Post()
{
    bSaved = false;
    if (pWindow) pWindow->PostCommand(kKDCommandDocumentChanged, 0);
}

// --- Structure ---

// The objects of the array that are children of parent, in the order given, each once.
static std::vector<KDObject*> KDChildrenAmong(KDObject* parent, KDObject** objects, unsigned count)
{
    std::vector<KDObject*> children;
    children.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // The first occurrence decides the place: {b, a, b} gives b, a. Repeats must go because an
        // object has a single pNextSibling and can stand in a sibling chain only once.
        KDObject* o = objects[i];
        if (o && o->pParent == parent && std::find(children.begin(), children.end(), o) == children.end())
            children.push_back(o);
    }
    return children;
}

// A null parent means the document itself. The attached state goes to the whole inserted subtree,
// and the renumbering comes before Post so that the sibling numbers are right when the change is
// announced.
void KDDocumentManager::Insert(KDObject* object, KDObject* parent, KDObject* before)
{
    if (!object) return;
    if (!parent) parent = this;
    parent->InsertChildren(&object, 1, before);
    MarkAttachedRecursive(object);
    parent->RenumberChildren();
    Post();
}

void KDDocumentManager::Append(KDObject** objects, unsigned count, KDObject* parent)
{
    if (!objects || count == 0) return;
    if (!parent) parent = this;
    parent->InsertChildren(objects, count, nullptr);
    for (unsigned i = 0; i < count; ++i) MarkAttachedRecursive(objects[i]);
    parent->RenumberChildren();
    Post();
}

// Nothing is unlinked here. The objects stay in their parent's list, marked, until a detaching
// walk removes them, so code that runs in between still meets them. Only the parent of objects[0]
// is renumbered, so the array should hold siblings.
void KDDocumentManager::Detach(KDObject** objects, unsigned count)
{
    if (!objects || count == 0) return;
    for (unsigned i = 0; i < count; ++i)
        if (objects[i]) objects[i]->nStates |= kKDStateDeleted;
    if (objects[0] && objects[0]->pParent) objects[0]->pParent->RenumberChildren();
    Post();
}

// The parent of objects[0] decides what moves. If it has one, only that parent's children among
// the array are taken; if it has none, only the objects without a parent are. The rest of the
// array stays where it is.
void KDDocumentManager::ChangeParent(KDObject** objects, unsigned count, KDObject* parent, KDObject* before)
{
    if (!objects || count == 0 || !objects[0]) return;
    if (!parent) parent = this;
    KDObject* oldParent = objects[0]->pParent;
    std::vector<KDObject*> moved;
    if (oldParent) {
        moved = KDChildrenAmong(oldParent, objects, count);
        // Detaching must come before inserting, since both lists run through the same pNextSibling
        // and pParent of the object.
        oldParent->DetachChildren(moved.data(), unsigned(moved.size()));
    } else {
        // Detached objects have no list to leave.
        for (unsigned i = 0; i < count; ++i)
            if (objects[i] && !objects[i]->pParent) moved.push_back(objects[i]);
    }
    if (!moved.empty()) {
        parent->InsertChildren(moved.data(), unsigned(moved.size()), before);
        for (KDObject* o : moved) o->MarkParentChanged();
    }
    if (oldParent) oldParent->RenumberChildren();
    parent->RenumberChildren();
    Post();
}

// The front is the end of the child list. With children A B C D, moving {A, C} leaves B D and then
// adds A and C after them. Objects with a parent other than that of objects[0] are passed over.
void KDDocumentManager::MoveToFront(KDObject** objects, unsigned count)
{
    if (!objects || count == 0 || !objects[0] || !objects[0]->pParent) return;
    KDObject* parent = objects[0]->pParent;
    std::vector<KDObject*> moved = KDChildrenAmong(parent, objects, count);
    parent->DetachChildren(moved.data(), unsigned(moved.size()));
    parent->InsertChildren(moved.data(), unsigned(moved.size()), nullptr);
    parent->nStates |= kKDStateChildOrder;
    parent->RenumberChildren();
    Post();
}

void KDDocumentManager::MoveToBack(KDObject** objects, unsigned count)
{
    if (!objects || count == 0 || !objects[0] || !objects[0]->pParent) return;
    KDObject* parent = objects[0]->pParent;
    std::vector<KDObject*> moved = KDChildrenAmong(parent, objects, count);
    parent->DetachChildren(moved.data(), unsigned(moved.size()));
    // pFirstChild is read after the detaching, so it is the first child that stays. Read earlier,
    // it could be one of the moved objects, which is no longer in the list to insert before.
    parent->InsertChildren(moved.data(), unsigned(moved.size()), parent->pFirstChild);
    parent->nStates |= kKDStateChildOrder;
    parent->RenumberChildren();
    Post();
}

// Relinks the children straight from the stored order, without comparing it to the present list.
// Entries must be non-null and distinct: with {a, b, a} the last round sets the link of a to null,
// and the chain would end after its first object.
void KDDocumentManager::RestoreChildren(KDObject* parent, const LSizedArray<KDObject*>& order)
{
    if (!parent) parent = this;
    const uint64_t n = order.size;
    if (n > 0) {
        parent->pFirstChild = order[0];
        for (uint64_t i = 0; i < n; ++i) {
            order[i]->pParent = parent;
            order[i]->pNextSibling = i + 1 < n ? order[i + 1] : nullptr;
        }
        parent->pLastChild = order[n - 1];
    }
    parent->NoteStructure(nullptr);
    for (uint64_t i = 0; i < n; ++i) parent->NoteStructure(order[i]);
    parent->RenumberChildren();
    parent->nStates |= kKDStateChildOrder;
    Post();
}

// --- Anchors ---

void KDDocumentManager::SetAnchorCount(KDSymbol* symbol, unsigned count)
{
    if (!symbol) return;
    symbol->arAnchors.SetSize(count);
    symbol->nStates |= kKDStateChanged;
    Post();
}

// An index at or past the anchor count leaves the symbol as it is, so SetAnchorCount has to come
// first.
void KDDocumentManager::SetAnchor(KDSymbol* symbol, unsigned index, const Vec2<float>& position,
                                  unsigned directionMask)
{
    if (symbol && index < symbol->arAnchors.size) {
        symbol->arAnchors[index].position = position;
        symbol->arAnchors[index].direction = directionMask;
        symbol->nStates |= kKDStateChanged;
    }
    Post();
}

// Gives the object a text area if it has none, so that the style is there for text entered later.
// The text state makes the next LayoutTextRecursive lay the text out again. Clears bSaved
// directly, so no command goes to the window from here.
void KDDocumentManager::ApplyTextStyle(KDObject* object, const LRichTextArea* style)
{
    bSaved = false;
    if (!object || !style) return;
    if (!object->pText) object->pText = new LRichTextArea;
    style->CopyStyleTo(object->pText);
    object->bTextBoundsStale = true;
    object->nStates |= kKDStateChanged | kKDStateTextChanged;
}

// --- Image resources ---

bool KDDocumentManager::IsListed(const KDImageResource* resource) const
{
    for (const KDImageResource* r = lstImages.head; r; r = r->next)
        if (r == resource) return true;
    return false;
}

// link points at the pointer that leads to the current entry, at first the list head, so removing
// the first resource needs no case of its own. The resource is not deleted, and its next is
// cleared so that it can be listed again.
void KDDocumentManager::Unlist(KDImageResource* resource)
{
    for (KDImageResource** link = &lstImages.head; *link; link = &(*link)->next) {
        if (*link == resource) {
            *link = resource->next;
            resource->next = nullptr;
            return;
        }
    }
}

// A null or empty id finds nothing, so resources that have no identifier yet are not taken for
// each other.
KDImageResource* KDDocumentManager::FindImageResource(const char* id) const
{
    if (!id || !id[0]) return nullptr;
    for (KDImageResource* r = lstImages.head; r; r = r->next)
        if (strcmp(r->szId, id) == 0) return r;
    return nullptr;
}

// The last identifier handed out in this run. Two images made within one second would
// otherwise share an identifier, and a paste could then take one for the other.
static int64_t gKDLastImageId = 0;

// The identifier is the time in seconds as decimal text, raised above the last one handed out and
// then past those listed in this document. If the last was 1000 and the clock still says 1000,
// 1001 is tried; if a loaded image already has that, the new one gets 1002, and 1002 is
// remembered.
KDImageResource* KDDocumentManager::CreateImageResource()
{
    int64_t id = int64_t(time(nullptr));
    if (id <= gKDLastImageId) id = gKDLastImageId + 1;
    KDImageResource* resource = new KDImageResource;
    for (;;) {
        snprintf(resource->szId, sizeof resource->szId, "%" PRId64, id);
        if (!FindImageResource(resource->szId)) break;
        ++id;
    }
    gKDLastImageId = id;
    lstImages.AddHead(resource);
    return resource;
}

// Returns the resource only when its last holder gives it back; it is then unlisted but not
// deleted, and belongs to the caller. A count of 2 becomes 1 and gives null, a count of 1 becomes
// 0 and gives the resource. A count already at 0 stays there and gives it as well. pResource is
// kept so that RestoreImage can count the instance again.
KDImageResource* KDDocumentManager::FreeImageInstance(KDImageInstance* instance)
{
    if (!instance || !instance->pResource) return nullptr;
    // An instance that no longer holds its resource has nothing to give back; counting it again
    // would free a resource other symbols still show.
    if (!instance->bHeld) return nullptr;
    KDImageResource* resource = instance->pResource;
    const int32_t before = resource->nUseCount;
    resource->nUseCount = before > 0 ? before - 1 : 0;
    instance->bHeld = false;
    if (before > 1) return nullptr;
    Unlist(resource);
    return resource;
}

// Looks at the given objects only, not at their descendants. The former contents of released are
// replaced, and its entries are no longer listed in the document, so the caller has to keep or
// delete them.
void KDDocumentManager::ReleaseImage(KDObject** objects, unsigned count, LSizedArray<KDImageResource*>& released)
{
    std::vector<KDImageResource*> freed;
    freed.reserve(32);
    for (unsigned i = 0; objects && i < count; ++i) {
        KDObject* o = objects[i];
        if (!o || o->GetObjectType() != kKDObjectTypeImage) continue;
        if (KDImageResource* r = FreeImageInstance(o->GetImageInstance())) freed.push_back(r);
    }
    // Sorting brings equal pointers together for unique. A resource can come back twice when its
    // count was lower than its number of held instances: with a count of 1 and two holders, both
    // calls return it, and a caller deleting each entry would free it twice. The addresses are
    // compared as integers because < between unrelated pointers has no specified order.
    std::sort(freed.begin(), freed.end(), [](const KDImageResource* a, const KDImageResource* b) {
        return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
    });
    freed.erase(std::unique(freed.begin(), freed.end()), freed.end());
    if (released.size != freed.size()) {
        released.SetArrayCapacity(freed.size());
        released.size = freed.size();
    }
    for (size_t i = 0; i < freed.size(); ++i) released[i] = freed[i];
}

// The reverse of ReleaseImage: lists the resources again, then counts each instance that is not
// held. Since bHeld is checked and set, a repeated call or an object given twice does not raise
// the use count a second time.
void KDDocumentManager::RestoreImage(KDObject** objects, unsigned count, KDImageResource** resources,
                                     unsigned resourceCount)
{
    for (unsigned i = 0; resources && i < resourceCount; ++i) {
        KDImageResource* r = resources[i];
        // Listing a resource twice would make the list a ring.
        if (r && !IsListed(r)) lstImages.AddHead(r);
    }
    for (unsigned i = 0; objects && i < count; ++i) {
        KDObject* o = objects[i];
        if (!o || o->GetObjectType() != kKDObjectTypeImage) continue;
        KDImageInstance* instance = o->GetImageInstance();
        if (!instance || !instance->pResource || instance->bHeld) continue;
        instance->bHeld = true;
        ++instance->pResource->nUseCount;
    }
}

// Deletes each resource whose last holder is in this subtree. The instances keep their pResource,
// which may then point at a deleted resource, so this is for objects about to go and not for a
// later RestoreImage.
void KDDocumentManager::FreeImageRecursive(KDObject* object)
{
    if (!object) return;
    if (object->GetObjectType() == kKDObjectTypeImage) delete FreeImageInstance(object->GetImageInstance());
    for (KDObject* c = object->pFirstChild; c; c = c->pNextSibling) FreeImageRecursive(c);
}

// --- Links of attached texts ---

void KDDocumentManager::ReleaseLink(KDObject** objects, unsigned count, LSizedArray<KDLink*>& released)
{
    // A link hangs on both the connector's list and the text's slot, and is taken off both here.
    // When a connector and its text are both in the array, whichever comes first clears the other
    // side, so the link is collected once. The link keeps its own pConnector and pTextSymbol,
    // which still tell where it belonged.
    std::vector<KDLink*> links;
    for (unsigned i = 0; objects && i < count; ++i) {
        KDObject* o = objects[i];
        if (!o) continue;
        if (o->GetObjectType() == kKDObjectTypeConnector) {
            KDLink** head = o->GetLinkListHead();
            while (head && *head) {
                KDLink* link = *head;
                *head = link->pNext;
                link->pNext = nullptr;
                if (link->pTextSymbol)
                    if (KDLink** slot = link->pTextSymbol->GetLinkSlot()) *slot = nullptr;
                links.push_back(link);
            }
        } else if (o->GetObjectType() == kKDObjectTypeText) {
            KDLink** slot = o->GetLinkSlot();
            if (!slot || !*slot) continue;
            KDLink* link = *slot;
            if (link->pConnector) {
                // The list is linked one way only, so the pointer that leads to this link has to
                // be searched for from the connector's head.
                for (KDLink** p = link->pConnector->GetLinkListHead(); p && *p; p = &(*p)->pNext) {
                    if (*p == link) {
                        *p = link->pNext;
                        break;
                    }
                }
            }
            link->pNext = nullptr;
            *slot = nullptr;
            links.push_back(link);
        }
    }
    if (links.empty()) return;
    const uint64_t old = released.size;
    // New links go behind those released earlier: with 2 already there and 3 found, the new ones
    // take places 2 to 4. The old storage is freed with delete[], so released.data must be null or
    // come from new[].
    KDLink** merged = new KDLink*[old + links.size()];
    for (uint64_t i = 0; i < old; ++i) merged[i] = released[i];
    for (size_t i = 0; i < links.size(); ++i) merged[old + i] = links[i];
    delete[] released.data;
    released.data = merged;
    released.size = old + links.size();
}

// --- Synchronisation ---

void KDDocumentManager::MarkAttachedRecursive(KDObject* object)
{
    // Goes through the whole subtree whatever its marks, since the descendants of an inserted
    // object are attached along with it.
    if (!object) return;
    object->nStates |= kKDStateAttached;
    for (KDObject* c = object->pFirstChild; c; c = c->pNextSibling) MarkAttachedRecursive(c);
}

// Visits object and its marked descendants: detaches what is marked deleted and, with
// clearStates, clears the states and the marks.
static void KDDetachMarkedBelow(KDObject* object, bool clearStates)
{
    // Must come before the descent: the children's own ClearStates would wipe the deleted marks
    // this reads. Children detached here are no longer in the list walked below, so they keep
    // their states.
    object->DetachMarked();
    // A child's walk reads only its own children's bits: this object's may go now.
    if (clearStates) {
        object->ClearStates();
        object->bChangedBelow = false;
    }
    for (KDObject* c = object->pFirstChild; c; c = c->pNextSibling)
        if (c->bChangedBelow) KDDetachMarkedBelow(c, clearStates);
}

// The document a root object is, else null.
static KDDocumentManager* KDRootDocument(KDObject* object)
{
    return object->pParent ? nullptr : dynamic_cast<KDDocumentManager*>(object);
}

// For a document whose changed children are known, only those are visited: 3 changed out of 10000
// cost 3 walks. Otherwise, or when object is not a root document, the children are all looked at
// and the marked ones followed.
void KDDocumentManager::DetachMarkedRecursive(KDObject* object, bool clearStates)
{
    if (!object) return;
    KDDocumentManager* document = KDRootDocument(object);
    std::vector<KDObject*> changed;
    if (document && document->GetChangedChildren(changed)) {
        bool deleted = false;
        for (KDObject* c : changed) deleted = deleted || (c->nStates & kKDStateDeleted);
        // The other children keep their numbers: the list did not change since it was numbered.
        if (deleted) object->DetachMarked();
        if (clearStates) {
            object->ClearStates();
            object->bChangedBelow = false;
        }
        // A child detached just above no longer has this parent and is passed over, as it would be
        // in a walk along the list.
        for (KDObject* c : changed)
            if (c->pParent == object) KDDetachMarkedBelow(c, clearStates);
    } else {
        KDDetachMarkedBelow(object, clearStates);
    }
    // Without clearStates the marks stay, so the list of changed children must stay with them for
    // the next walk. Once it is emptied, collecting starts afresh, also after bAllChildrenChanged
    // had stopped it.
    if (document && clearStates) {
        document->vChangedChildren.clear();
        document->bAllChildrenChanged = false;
    }
}

// Leaves vChangedChildren alone: entries whose bChangedBelow is cleared here are filtered out by
// GetChangedChildren.
void KDDocumentManager::ClearStatesRecursive(KDObject* object)
{
    if (!object) return;
    object->ClearStates();
    object->bChangedBelow = false;
    for (KDObject* c = object->pFirstChild; c; c = c->pNextSibling)
        if (c->bChangedBelow) ClearStatesRecursive(c);
}

// Like the other marked walks, this stops at an object without bChangedBelow. The mark must
// therefore be on each ancestor of an object with states, or the text below would not be laid out.
void KDDocumentManager::LayoutTextRecursive(KDObject* object)
{
    if (!object || !object->bChangedBelow) return;
    if (object->nStates & kKDStateTextChanged) object->LayoutText();
    for (KDObject* c = object->pFirstChild; c; c = c->pNextSibling) LayoutTextRecursive(c);
}

// The same child may be added several times; GetChangedChildren drops the repeats. After the
// switch to bAllChildrenChanged nothing more is collected until DetachMarkedRecursive clears the
// states of the document.
void KDDocumentManager::NoteChangedChild(KDObject* child)
{
    if (bAllChildrenChanged) return;
    // Past this many, one pass over every child costs less than sorting the list.
    if (vChangedChildren.size() >= 4096) {
        NoteChildrenMoved();
        return;
    }
    vChangedChildren.push_back(child);
}

void KDDocumentManager::NoteChildrenMoved()
{
    bAllChildrenChanged = true;
    vChangedChildren.clear();
}

// True with the marked children in list order, each once; false when the caller has to go through
// all children instead. After false, changed may still hold entries and must not be used.
bool KDDocumentManager::GetChangedChildren(std::vector<KDObject*>& changed) const
{
    changed.clear();
    if (bAllChildrenChanged) return false;
    // Children leave the list only through a walk that sets bAllChildrenChanged, so every entry
    // is still an object.
    for (KDObject* c : vChangedChildren)
        if (c->pParent == this && c->bChangedBelow) changed.push_back(c);
    // Repeats of one child have the same number and end up side by side, where unique removes
    // them: numbers 5, 2, 5 become 2, 5, 5 and then 2, 5.
    std::sort(changed.begin(), changed.end(),
              [](const KDObject* a, const KDObject* b) { return a->nSiblingIndex < b->nSiblingIndex; });
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // Two children with one number: the order is not known.
    for (size_t i = 1; i < changed.size(); ++i)
        if (changed[i - 1]->nSiblingIndex == changed[i]->nSiblingIndex) return false;
    return true;
}

// The figures' text and layout pass of one top-level child.
static void KDLayoutChild(KDObject* c)
{
    // A child marked deleted is still in the list until a detaching walk, so it is met here and
    // has to be skipped.
    if (c->nStates & kKDStateDeleted) return;
    KDDocumentManager::LayoutTextRecursive(c);
    // Every figure type is a symbol.
    if (KDIsFigureType(c->GetObjectType())) static_cast<KDSymbol*>(c)->ComputeLayout();
}

// Layouts come before connectors, because a connector follows symbols whose layout may just have
// changed. The states are only read, never cleared, so the marks are still there for the walks
// that follow.
void KDDocumentManager::BeginSync()
{
    std::vector<KDObject*> changed;
    if (GetChangedChildren(changed)) {
        for (KDObject* c : changed) KDLayoutChild(c);
        // A layout that marked another child lays that one out too.
        std::vector<KDObject*> after;
        // If the layouts moved children or noted too many of them, this fails and the walk over
        // the whole tree below takes over. Otherwise the search by sibling number tells which are
        // done: with 2 and 5 laid out and 2, 5, 7 marked now, only 7 is left.
        if (GetChangedChildren(after)) {
            for (KDObject* c : after)
                if (!std::binary_search(changed.begin(), changed.end(), c, [](const KDObject* a, const KDObject* b) {
                        return a->nSiblingIndex < b->nSiblingIndex;
                    }))
                    KDLayoutChild(c);
            UpdateConnectorsBelow(after);
            return;
        }
    } else {
        for (KDObject* c = pFirstChild; c; c = c->pNextSibling) KDLayoutChild(c);
    }
    // Every connector of the tree follows its symbols, deleted-marked ones included.
    for (ObjectChildIterator it(this); it.current; it.Next()) {
        if (it.current->GetObjectType() == kKDObjectTypeConnector) UpdateConnector(static_cast<KDConnector*>(it.current));
    }
}

// Numbers the connectors in tree order and records which of them end at each symbol. For connector
// 0 from A to B and connector 1 from B to B, A gets {0} and B gets {0, 1}, the second listed once
// although both its ends are there. True when the index was built anew, false when it was still
// current.
bool KDDocumentManager::IndexConnectors(bool always)
{
    const uint64_t generation = nStructureGeneration.load(std::memory_order_relaxed);
    if (!always && nConnectorGeneration == generation) return false;
    nConnectorGeneration = generation;
    vConnectors.clear();
    vConnectorEnds.clear();
    mConnectorsAt.clear();
    mConnectorPlace.clear();
    for (ObjectChildIterator it(this); it.current; it.Next()) {
        if (it.current->GetObjectType() != kKDObjectTypeConnector) continue;
        KDConnector* k = static_cast<KDConnector*>(it.current);
        const uint32_t place = uint32_t(vConnectors.size());
        vConnectors.push_back(k);
        // A copy of the ends as indexed, by which UpdateConnectorsBelow notices a connector that
        // was attached elsewhere since.
        vConnectorEnds.emplace_back(k->pSymbolA, k->pSymbolB);
        mConnectorPlace[k] = place;
        if (k->pSymbolA) mConnectorsAt[k->pSymbolA].push_back(place);
        if (k->pSymbolB && k->pSymbolB != k->pSymbolA) mConnectorsAt[k->pSymbolB].push_back(place);
    }
    return true;
}

// The connectors UpdateConnector can change: those marked, and those at a symbol with states
// (a moved or deleted end). Each is visited in tree order, as the walk over the whole tree
// would; a text an earlier connector moved brings in the later connectors at that text.
void KDDocumentManager::UpdateConnectorsBelow(const std::vector<KDObject*>& changed)
{
    // Rebuilds only when the structure generation has moved on. A connector given another end
    // without that is caught by the comparison in collect.
    IndexConnectors(false);
    std::vector<uint32_t> places;
    bool stale = false;
    auto at = [&](const KDObject* o) {
        auto found = mConnectorsAt.find(o);
        if (found != mConnectorsAt.end()) places.insert(places.end(), found->second.begin(), found->second.end());
    };
    std::vector<KDObject*> stack;
    auto collect = [&] {
        places.clear();
        for (KDObject* top : changed) {
            stack.assign(1, top);
            while (!stack.empty()) {
                KDObject* o = stack.back();
                stack.pop_back();
                const int type = o->GetObjectType();
                if (type == kKDObjectTypeConnector) {
                    const KDConnector* k = static_cast<const KDConnector*>(o);
                    auto found = mConnectorPlace.find(k);
                    // An unknown connector or one with other ends means that mConnectorsAt no
                    // longer tells the truth, so the places gathered so far cannot be relied on
                    // either.
                    if (found == mConnectorPlace.end() ||
                        vConnectorEnds[found->second] != std::pair<const KDSymbol*, const KDSymbol*>(k->pSymbolA, k->pSymbolB))
                        stale = true;
                    else
                        places.push_back(found->second);
                }
                // A figure has a second set of states in nFigureStates; a change noted only there
                // also brings in the connectors at it.
                if (o->nStates != 0 || (KDIsFigureType(type) && static_cast<const KDFigure*>(o)->nFigureStates != 0)) at(o);
                for (KDObject* c = o->pFirstChild; c; c = c->pNextSibling)
                    if (c->bChangedBelow) stack.push_back(c);
            }
        }
    };
    collect();
    // The places may have shifted with the new index, so they are collected again from the start.
    if (stale) {
        IndexConnectors(true);
        collect();
    }
    // With std::greater the smallest place is on top, which is the connector first in tree order.
    // The order in which the stack delivered the places therefore does not matter.
    std::priority_queue<uint32_t, std::vector<uint32_t>, std::greater<uint32_t>> queue(std::greater<uint32_t>(),
                                                                                      std::move(places));
    int64_t last = -1;
    while (!queue.empty()) {
        const uint32_t place = queue.top();
        queue.pop();
        // Only places above the current one are ever added, so equal places come out one after the
        // other and comparing with the last is enough: 4, 2, 4 is handled as 2, 4. The start at -1
        // lets place 0 through.
        if (int64_t(place) == last) continue;
        last = place;
        KDConnector* k = vConnectors[place];
        UpdateConnector(k);
        for (const KDLink* link = k->pFirstLink; link; link = link->pNext) {
            if (!link->pTextSymbol) continue;
            auto found = mConnectorsAt.find(link->pTextSymbol);
            if (found == mConnectorsAt.end()) continue;
            // If connector 3 moves a text that connectors 1 and 8 end at, only 8 is queued, since
            // 1 has had its turn. This also makes the loop end: the places only grow.
            for (uint32_t q : found->second)
                if (q > place) queue.push(q);
        }
    }
}

// --- Automatic connection ---

KDConnector* KDDocumentManager::ConnectSymbols(KDSymbol* a, KDSymbol* b, KDEditor& editor)
{
    const KDConnectorDefaults defaults = editor.GetConnectorDefaults();
    KDConnector* connector = new KDConnector;
    SetConnectorType(connector, defaults.nConnectorType);
    connector->bLineJumps = bAllLineJumps;
    bSaved = false;
    // Arrows and arrow sizes are taken over only along with a stroke; without one the new
    // connector keeps its own. The stroke is copied, so changing the connector later does not
    // touch the defaults.
    if (defaults.pStroke) {
        connector->pStroke = new KDStroke;
        defaults.pStroke->CopyTo(connector->pStroke);
        connector->nStates |= kKDStateChanged;
        connector->nArrowA = defaults.nArrowA;
        connector->nArrowB = defaults.nArrowB;
        connector->fArrowSizeA = defaults.fArrowSizeA;
        connector->fArrowSizeB = defaults.fArrowSizeB;
        bSaved = false;
    }
    // Electrical, ladder and logic symbols take plain wires.
    if (b && b->GetFactory()) {
        // Only the target symbol decides, and only the arrow at its end is dropped. This has to
        // come after the defaults, which would otherwise set the arrow again.
        const unsigned catalogue = b->GetFactory()->GetCatalogueIndex();
        if (catalogue == 12 || catalogue == 13 || catalogue == 14) {
            connector->nArrowB = kKDArrowNone;
            connector->nStates |= kKDStateChanged;
            bSaved = false;
        }
    }
    // The zeros matter: FindBestAnchorPoints returns without writing them when a symbol is missing
    // or has no anchors.
    unsigned i = 0, j = 0;
    FindBestAnchorPoints(a, b, i, j);
    SetConnectionA(connector, a, i);
    SetConnectionB(connector, b, j);
    KDObject* object = connector;
    Append(&object, 1, nullptr);
    return connector;
}

// Takes the closest pair of anchors instead of the facing sides. The tree links to the connector
// passed in, not to a copy, so it must live as long as it is in the tree.
void KDDocumentManager::ConnectSymbols(KDSymbol* a, KDSymbol* b, KDConnector& connector)
{
    unsigned i = 0, j = 0;
    FindClosestAnchorPoints(a, b, i, j);
    SetConnectionA(&connector, a, i);
    SetConnectionB(&connector, b, j);
    KDObject* object = &connector;
    Append(&object, 1, nullptr);
}

// The middle of one side: x (or y when vertical) fixed at the side's value, the other
// coordinate the mean over the anchors on that side.
static unsigned KDFacingAnchor(const KDSymbol* s, bool horizontal, bool greatest)
{
    // For anchors (50,-20), (50,30), (-50,0) with horizontal and greatest set, side becomes 50,
    // the two anchors there have a mean y of 5, and the index is asked for at (50,5). The first
    // anchor seeds side, so coordinates that are all negative work too.
    const unsigned count = s->GetAnchorCount();
    float side = 0;
    for (unsigned i = 0; i < count; ++i) {
        const Vec2<float> p = s->GetAnchorPosition(i);
        const float v = horizontal ? p.x : p.y;
        if (i == 0 || (greatest ? v > side : v < side)) side = v;
    }
    double sum = 0;
    unsigned on = 0;
    for (unsigned i = 0; i < count; ++i) {
        const Vec2<float> p = s->GetAnchorPosition(i);
        if (std::fabs((horizontal ? p.x : p.y) - side) > kKDTolerance) continue;
        sum += horizontal ? p.y : p.x;
        ++on;
    }
    const float mean = on ? float(sum / on) : 0.0f;
    return s->GetAnchorIndex(horizontal ? Vec2<float>(side, mean) : Vec2<float>(mean, side));
}

// Sideways counts only if the horizontal distance is more than 1.5 times the vertical one: 100
// across and 60 down (limit 90) is horizontal, 100 across and 80 down (limit 120) is vertical. For
// b to the right of a, a gives its side of greatest x and b its side of least x, so that they face
// each other.
void KDDocumentManager::FindBestAnchorPoints(KDSymbol* a, KDSymbol* b, unsigned& anchorA, unsigned& anchorB)
{
    if (!a || !b || a->GetAnchorCount() == 0 || b->GetAnchorCount() == 0) return;
    anchorA = anchorB = 0;
    const Vec2<float> pa = a->vPosition, pb = b->vPosition;
    const bool horizontal = std::fabs(double(pa.x) - pb.x) > 1.5 * std::fabs(double(pa.y) - pb.y);
    const bool forward = horizontal ? pb.x > pa.x : pb.y > pa.y;
    anchorA = KDFacingAnchor(a, horizontal, forward);
    anchorB = KDFacingAnchor(b, horizontal, !forward);
}

// Compares each anchor of a with each of b in scene coordinates. On equal distances the later pair
// wins: 5, 3, 3 gives the third. Unlike FindBestAnchorPoints it sets both indexes to 0 before any
// return, and they stay 0 when either symbol has no anchors.
void KDDocumentManager::FindClosestAnchorPoints(KDSymbol* a, KDSymbol* b, unsigned& anchorA, unsigned& anchorB)
{
    anchorA = anchorB = 0;
    if (!a || !b || a->GetAnchorCount() == 0) return;
    double best = 0;
    bool first = true;
    for (unsigned i = 0; i < a->GetAnchorCount(); ++i) {
        const Vec2<float> pa = a->GetSceneAnchor(i);
        for (unsigned j = 0; j < b->GetAnchorCount(); ++j) {
            const Vec2<float> pb = b->GetSceneAnchor(j);
            const double dx = double(pa.x) - pb.x, dy = double(pa.y) - pb.y;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (first || d <= best) {
                best = d;
                anchorA = i;
                anchorB = j;
                first = false;
            }
        }
    }
}

// A figure other than a group, with at least one anchor.
static bool KDIsConnectableFigure(KDObject* o)
{
    const int type = o->GetObjectType();
    return KDIsFigureType(type) && type != kKDObjectTypeGroup && static_cast<KDSymbol*>(o)->GetAnchorCount() > 0;
}

// Last means last in the child list, where Append puts new objects, so MoveToFront and MoveToBack
// change the answer. Groups are looked into one level deep; a group within a group is passed over.
// Null when nothing can be connected.
KDObject* KDDocumentManager::GetLastCreatedConnectableSymbol()
{
    KDObject* result = nullptr;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        if (!KDIsFigureType(c->GetObjectType())) continue;
        if (c->GetObjectType() == kKDObjectTypeGroup) {
            for (KDObject* g = c->pFirstChild; g; g = g->pNextSibling)
                if (KDIsConnectableFigure(g)) result = g;
        } else if (KDIsConnectableFigure(c)) {
            result = c;
        }
    }
    return result;
}

#include "command.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "symbol.h"
#include "symbol_helper.h"

// --- KDCommandStack ---

void KDCommandStack::Add(KDCommand* command)
{
    // A saved state among the undone commands goes with them.
    if (nSavedAt > nCurrent) nSavedAt = kNoSavedPlace;
    ++nCurrent;
    // The redo tail goes.
    for (uint32_t i = uint32_t(nCurrent); i < nCount; ++i) {
        delete ppCommands[i];
        ppCommands[i] = nullptr;
    }
    // Unsigned on purpose: a depth of 0 wraps to the largest value and never trims.
    if (nMaxDepth - 1u < uint32_t(nCurrent)) {
        delete ppCommands[0];
        for (int32_t i = 1; i < nCurrent; ++i) ppCommands[i - 1] = ppCommands[i];
        ppCommands[nCurrent - 1] = nullptr;
        --nCurrent;
        // The state before the dropped command can no longer be reached.
        if (nSavedAt != kNoSavedPlace) nSavedAt = nSavedAt > -1 ? nSavedAt - 1 : kNoSavedPlace;
    }
    nCount = uint32_t(nCurrent) + 1;

    uint32_t capacity = nCapacity;
    if (capacity < nCount) capacity += 16;
    while (capacity > nCount + 16) capacity -= 16;
    if (capacity != nCapacity) {
        KDCommand** fresh = new KDCommand*[capacity]();
        const uint32_t kept = nCount - 1 < nCapacity ? nCount - 1 : nCapacity;
        for (uint32_t i = 0; i < kept; ++i) fresh[i] = ppCommands[i];
        delete[] ppCommands;
        ppCommands = fresh;
        nCapacity = capacity;
    }
    ppCommands[nCurrent] = command;
}

void KDCommandStack::Reset()
{
    for (uint32_t i = 0; i < nCount; ++i) delete ppCommands[i];
    delete[] ppCommands;
    ppCommands = nullptr;
    nCurrent = -1;
    nCount = 0;
    nCapacity = 0;
    nSavedAt = -1;
}

// --- CompositeCommand ---

CompositeCommand::CompositeCommand(KDCommand* first, KDCommand* second)
{
    arCommands.SetSize(2);
    arCommands[0] = first;
    arCommands[1] = second;
}

CompositeCommand::~CompositeCommand()
{
    for (uint64_t i = 0; i < arCommands.size; ++i) delete arCommands[i];
}

void CompositeCommand::Execute()
{
    for (uint64_t i = 0; i < arCommands.size; ++i)
        if (arCommands[i]) arCommands[i]->Execute();
}

void CompositeCommand::Undo()
{
    for (uint64_t i = arCommands.size; i-- > 0;)
        if (arCommands[i]) arCommands[i]->Undo();
}

// --- Helpers shared by the structure commands ---

// A detached object stays linked, marked deleted, until the next synchronisation. When a
// command puts it back or frees it before that, it is unlinked here first so that the child
// list never holds it twice or after it is gone.
static void KDCommandUnlinkPending(KDObject* object)
{
    if (!object) return;
    if (object->pParent && (object->nStates & kKDStateDeleted)) {
        KDObject* parent = object->pParent;
        parent->DetachChildren(&object, 1);
        parent->RenumberChildren();
    }
    object->nStates &= ~uint32_t(kKDStateDeleted);
}

static void KDCommandDestroyObject(KDObject* object)
{
    if (!object) return;
    KDCommandUnlinkPending(object);
    // An object still in a tree belongs to it, not to the command.
    if (object->pParent) return;
    delete object;
}

// The link goes to the front of its connector's list and the text points at it again.
static void KDCommandAttachLink(KDLink* link)
{
    if (!link) return;
    KDLink** head = link->pConnector ? link->pConnector->GetLinkListHead() : nullptr;
    KDLink** slot = link->pTextSymbol ? link->pTextSymbol->GetLinkSlot() : nullptr;
    if (!head || !slot) {
        delete link;
        return;
    }
    link->pNext = *head;
    *head = link;
    *slot = link;
}

static void KDCommandAttachLinks(LSizedArray<KDLink*>& links)
{
    for (uint64_t i = 0; i < links.size; ++i) KDCommandAttachLink(links[i]);
    links.SetArrayCapacity(0);
    links.size = 0;
}

static void KDCommandFreeLinks(LSizedArray<KDLink*>& links)
{
    for (uint64_t i = 0; i < links.size; ++i) delete links[i];
    links.SetArrayCapacity(0);
    links.size = 0;
}

static void KDCommandFreeImages(LSizedArray<KDImageResource*>& images)
{
    for (uint64_t i = 0; i < images.size; ++i) delete images[i];
    images.SetArrayCapacity(0);
    images.size = 0;
}

static void KDCommandForgetImages(LSizedArray<KDImageResource*>& images)
{
    images.SetArrayCapacity(0);
    images.size = 0;
}

// Every object of the subtrees, each root first, in pre-order.
static void KDCommandFlatten(const LSizedArray<KDObject*>& objects, LSizedArray<KDObject*>& flat)
{
    uint64_t n = 0;
    for (uint64_t i = 0; i < objects.size; ++i)
        for (ObjectChildIterator it(objects[i]); it.current; it.Next()) ++n;
    flat.SetArrayCapacity(n);
    flat.size = n;
    uint64_t k = 0;
    for (uint64_t i = 0; i < objects.size; ++i)
        for (ObjectChildIterator it(objects[i]); it.current; it.Next()) flat[k++] = it.current;
}

static void KDCommandCopy(const LSizedArray<KDObject*>& from, LSizedArray<KDObject*>& to)
{
    to.SetArrayCapacity(from.size);
    to.size = from.size;
    for (uint64_t i = 0; i < from.size; ++i) to[i] = from[i];
}

static void KDCommandDestroyHeld(LSizedArray<KDObject*>& held)
{
    for (uint64_t i = 0; i < held.size; ++i) KDCommandDestroyObject(held[i]);
    held.SetArrayCapacity(0);
    held.size = 0;
}

// Unlinks the ones still pending and puts them back at the end of the root's children.
static void KDCommandAppendToRoot(KDDocumentManager* manager, LSizedArray<KDObject*>& objects)
{
    for (uint64_t i = 0; i < objects.size; ++i) KDCommandUnlinkPending(objects[i]);
    manager->Append(objects.data, unsigned(objects.size), nullptr);
}

// Takes objects out of the tree into the command: their image uses and text links are released
// and kept, and the command holds the objects.
static void KDCommandTakeOut(KDDocumentManager* manager, LSizedArray<KDObject*>& objects, LSizedArray<KDObject*>& flat,
                             LSizedArray<KDImageResource*>& images, LSizedArray<KDLink*>& links,
                             LSizedArray<KDObject*>& held)
{
    KDCommandFreeImages(images);
    manager->ReleaseImage(flat.data, unsigned(flat.size), images);
    manager->ReleaseLink(flat.data, unsigned(flat.size), links);
    manager->Detach(objects.data, unsigned(objects.size));
    KDCommandCopy(objects, held);
}

// After objects went back into the tree: the command holds them no more, and their image uses
// and text links are restored.
static void KDCommandGiveBack(KDDocumentManager* manager, LSizedArray<KDObject*>& flat,
                              LSizedArray<KDImageResource*>& images, LSizedArray<KDLink*>& links,
                              LSizedArray<KDObject*>& held)
{
    held.SetArrayCapacity(0);
    held.size = 0;
    manager->RestoreImage(flat.data, unsigned(flat.size), images.data, unsigned(images.size));
    KDCommandForgetImages(images);
    KDCommandAttachLinks(links);
}

// --- CreateSymbolCommand ---

CreateSymbolCommand::CreateSymbolCommand(KDDocumentManager* manager, KDSymbol* symbol)
    : pSymbol(symbol), pManager(manager)
{
    if (symbol) {
        pParent = symbol->pParent;
        pNextSibling = symbol->pNextSibling;
    }
    KDSymbolFactory* factory = symbol ? symbol->GetFactory() : nullptr;
    const char* kind = factory && factory->GetName() ? factory->GetName() : "";
    // snprintf cuts the name at 259 bytes; a character split by the cut is dropped whole.
    const int n = snprintf(szName, sizeof szName, "Create Symbol (%s)", kind);
    if (n >= int(sizeof szName)) {
        const size_t len = strlen(szName);
        size_t i = len;
        while (i > 0 && (uint8_t(szName[i - 1]) & 0xC0) == 0x80) --i;
        if (i > 0) {
            const uint8_t lead = uint8_t(szName[i - 1]);
            const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (i - 1 + need > len) szName[i - 1] = 0;
        }
    }
}

CreateSymbolCommand::~CreateSymbolCommand()
{
    KDCommandFreeLinks(arHeldLinks);
    delete pHeldImage;
    KDCommandDestroyObject(pHeldSymbol);
}

void CreateSymbolCommand::Undo()
{
    if (!pSymbol) return;
    KDObject* object = pSymbol;
    LSizedArray<KDImageResource*> released;
    pManager->ReleaseImage(&object, 1, released);
    if (released.size > 0) {
        delete pHeldImage;
        pHeldImage = released[0];
        // A symbol holds at most one resource.
        for (uint64_t i = 1; i < released.size; ++i) delete released[i];
    }
    LSizedArray<KDLink*> links;
    pManager->ReleaseLink(&object, 1, links);
    if (links.size > 0) {
        KDCommandFreeLinks(arHeldLinks);
        arHeldLinks.Assign(links);
    }
    pManager->Detach(&object, 1);
    if (pHeldSymbol && pHeldSymbol != pSymbol) KDCommandDestroyObject(pHeldSymbol);
    pHeldSymbol = pSymbol;
}

void CreateSymbolCommand::Execute()
{
    if (!pSymbol) return;
    KDCommandUnlinkPending(pSymbol);
    pManager->Insert(pSymbol, pParent, pNextSibling);
    if (pHeldImage) {
        KDObject* object = pSymbol;
        pManager->RestoreImage(&object, 1, &pHeldImage, 1);
        pHeldImage = nullptr;
    }
    KDCommandAttachLinks(arHeldLinks);
    pHeldSymbol = nullptr;
}

// --- CreateConnectorCommand ---

CreateConnectorCommand::CreateConnectorCommand(KDDocumentManager* manager, KDConnector* connector)
    : pConnector(connector), pManager(manager)
{
    if (connector) {
        pParent = connector->pParent;
        pNextSibling = connector->pNextSibling;
    }
}

CreateConnectorCommand::~CreateConnectorCommand()
{
    KDCommandDestroyObject(pHeldConnector);
}

void CreateConnectorCommand::Undo()
{
    if (!pConnector) return;
    KDObject* object = pConnector;
    pManager->Detach(&object, 1);
    if (pHeldConnector && pHeldConnector != pConnector) KDCommandDestroyObject(pHeldConnector);
    pHeldConnector = pConnector;
}

void CreateConnectorCommand::Execute()
{
    if (!pConnector) return;
    KDCommandUnlinkPending(pConnector);
    pManager->Insert(pConnector, pParent, pNextSibling);
    pHeldConnector = nullptr;
}

// --- AppendObjectCommand ---

AppendObjectCommand::AppendObjectCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects)
    : pManager(manager)
{
    arObjects.Assign(objects);
    KDCommandFlatten(arObjects, arFlat);
    uint64_t connectors = 0;
    for (uint64_t i = 0; i < arObjects.size; ++i)
        if (arObjects[i]->GetObjectType() == kKDObjectTypeConnector) ++connectors;
    arConnectors.SetArrayCapacity(connectors);
    arConnectors.size = connectors;
    uint64_t k = 0;
    for (uint64_t i = 0; i < arObjects.size; ++i)
        if (arObjects[i]->GetObjectType() == kKDObjectTypeConnector)
            pManager->CaptureConnector(static_cast<KDConnector*>(arObjects[i]), arConnectors[k++]);
}

AppendObjectCommand::~AppendObjectCommand()
{
    KDCommandDestroyHeld(arHeld);
    KDCommandFreeImages(arImages);
    KDCommandFreeLinks(arLinks);
}

void AppendObjectCommand::Undo()
{
    if (arObjects.size == 0) return;
    KDCommandTakeOut(pManager, arObjects, arFlat, arImages, arLinks, arHeld);
}

void AppendObjectCommand::Execute()
{
    if (arObjects.size == 0) return;
    for (uint64_t i = 0; i < arConnectors.size; ++i) pManager->RestoreConnector(arConnectors[i]);
    KDCommandAppendToRoot(pManager, arObjects);
    KDCommandGiveBack(pManager, arFlat, arImages, arLinks, arHeld);
}

// --- DeleteObjectCommand ---

DeleteObjectCommand::DeleteObjectCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects)
    : pManager(manager)
{
    arObjects.Assign(objects);
    KDCommandFlatten(arObjects, arFlat);
    pManager->CaptureChildren(arOrder);
    // Only the root's connectors that the delete can change are kept: those deleted with the
    // objects and those ending on a deleted figure. Restoring any other would put back what it
    // already is, and keeping all of them would cost a record of every connector per delete.
    std::unordered_set<const KDObject*> gone(arFlat.data, arFlat.data + arFlat.size);
    std::vector<KDConnector*> touched;
    for (KDObject* c = pManager->pFirstChild; c; c = c->pNextSibling) {
        if (c->GetObjectType() != kKDObjectTypeConnector) continue;
        KDConnector* k = static_cast<KDConnector*>(c);
        if (gone.count(k) || gone.count(k->pSymbolA) || gone.count(k->pSymbolB)) touched.push_back(k);
    }
    arConnectors.SetArrayCapacity(touched.size());
    arConnectors.size = touched.size();
    for (size_t i = 0; i < touched.size(); ++i) pManager->CaptureConnector(touched[i], arConnectors[i]);
}

DeleteObjectCommand::~DeleteObjectCommand()
{
    KDCommandDestroyHeld(arHeld);
    KDCommandFreeImages(arImages);
    KDCommandFreeLinks(arLinks);
}

void DeleteObjectCommand::Execute()
{
    if (arObjects.size == 0) return;
    KDCommandTakeOut(pManager, arObjects, arFlat, arImages, arLinks, arHeld);
}

void DeleteObjectCommand::Undo()
{
    if (arObjects.size == 0) return;
    KDCommandAppendToRoot(pManager, arObjects);
    pManager->RestoreChildren(nullptr, arOrder);
    for (uint64_t i = 0; i < arConnectors.size; ++i) pManager->RestoreConnector(arConnectors[i]);
    KDCommandGiveBack(pManager, arFlat, arImages, arLinks, arHeld);
}

// --- CreateGroupCommand ---

CreateGroupCommand::CreateGroupCommand(KDDocumentManager* manager, KDSymbolHelperGroup* group)
    : pManager(manager), pGroup(group)
{
    if (group) pParent = group->pParent;
}

CreateGroupCommand::~CreateGroupCommand()
{
    // Only the undone group is out of the tree; its children went back to the document. The
    // flag, not the child list, decides, so that an empty group is freed too.
    if (bUndone) KDCommandDestroyObject(pGroup);
}

void CreateGroupCommand::Undo()
{
    if (!pGroup) return;
    if (pGroup->pParent) pParent = pGroup->pParent;
    pGroup->Uninit(arFormerChildren);
    if (arFormerChildren.size > 0)
        pManager->ChangeParent(arFormerChildren.data, unsigned(arFormerChildren.size), pParent, pGroup);
    pNextSibling = pGroup->pNextSibling;
    KDObject* object = pGroup;
    pManager->Detach(&object, 1);
    if (arOrderBefore.size > 0) {
        // The detached group stays linked, last, until the next synchronisation.
        LSizedArray<KDObject*> order;
        order.SetArrayCapacity(arOrderBefore.size + 1);
        order.size = arOrderBefore.size + 1;
        for (uint64_t i = 0; i < arOrderBefore.size; ++i) order[i] = arOrderBefore[i];
        order[arOrderBefore.size] = pGroup;
        pManager->RestoreChildren(pParent, order);
    }
    bUndone = true;
}

void CreateGroupCommand::Execute()
{
    if (!pGroup) return;
    KDCommandUnlinkPending(pGroup);
    if (arFormerChildren.size > 0)
        pManager->ChangeParent(arFormerChildren.data, unsigned(arFormerChildren.size), pGroup, nullptr);
    pGroup->Init();
    pManager->Insert(pGroup, pParent, pNextSibling);
    arFormerChildren.SetArrayCapacity(0);
    arFormerChildren.size = 0;
    bUndone = false;
}

// --- LockCommand ---

LockCommand::LockCommand(KDDocumentManager* manager, KDObject** objects, unsigned count, bool lock)
    : pManager(manager), bLock(lock)
{
    arObjects.SetArrayCapacity(count);
    arObjects.size = count;
    for (unsigned i = 0; i < count; ++i) arObjects[i] = objects[i];
}

void LockCommand::Apply(bool lock)
{
    for (uint64_t i = 0; i < arObjects.size; ++i) {
        arObjects[i]->bLocked = lock;
        arObjects[i]->nStates |= kKDStateChanged;
    }
    if (pManager && arObjects.size > 0) {
        pManager->bSaved = false;
        if (pManager->pWindow) pManager->pWindow->PostCommand(kKDCommandDocumentChanged, 0);
    }
}

// --- SendToBackCommand and BringToFrontCommand ---

SendToBackCommand::SendToBackCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects)
    : pManager(manager)
{
    arObjects.Assign(objects);
    pManager->CaptureChildren(arOrder);
}

void SendToBackCommand::Execute()
{
    pManager->MoveToBack(arObjects.data, unsigned(arObjects.size));
}

void SendToBackCommand::Undo()
{
    pManager->RestoreChildren(nullptr, arOrder);
}

BringToFrontCommand::BringToFrontCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects)
    : pManager(manager)
{
    arObjects.Assign(objects);
    pManager->CaptureChildren(arOrder);
}

void BringToFrontCommand::Execute()
{
    pManager->MoveToFront(arObjects.data, unsigned(arObjects.size));
}

void BringToFrontCommand::Undo()
{
    pManager->RestoreChildren(nullptr, arOrder);
}

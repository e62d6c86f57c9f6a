// Adding, deleting and moving a symbol's connection anchors.
#include <cmath>
#include <vector>

#include "command.h"
#include "symbol.h"

// The symbol's last anchor; index -1 when it has none.
static KDAnchorInfo KDLastAnchor(const KDSymbol* symbol)
{
    // The default index of -1 lets callers compute a count as index + 1, which gives 0 for a
    // symbol without anchors.
    KDAnchorInfo info;
    const unsigned count = symbol->GetAnchorCount();
    if (count == 0) return info;
    info.index = int32_t(count - 1);
    info.position = symbol->GetAnchorPosition(count - 1);
    info.direction = symbol->GetAnchorDirection(count - 1);
    return info;
}

// --- CreateAnchorCommand ---

CreateAnchorCommand::CreateAnchorCommand(KDDocumentManager* manager, KDSymbol* symbol)
    : pSymbol(symbol), pManager(manager)
{
    // For a null symbol the index stays -1, and both Undo and Execute return at once.
    if (symbol) anchor = KDLastAnchor(symbol);
}

// Undo and redo swap one stored anchor with the symbol's last one. With anchors 0 to 3 and a new
// one at 4, the command holds index 3; undo cuts the count to 4 and keeps anchor 4 instead, which
// redo puts back while storing anchor 3 again.
void CreateAnchorCommand::Undo()
{
    if (!pSymbol) return;
    // Has to be read before the count shrinks, since the anchor is gone afterwards and redo needs
    // its position and direction.
    const KDAnchorInfo last = KDLastAnchor(pSymbol);
    pManager->SetAnchorCount(pSymbol, unsigned(anchor.index + 1));
    if (last.index == -1)
        anchor.index = -1;
    else
        anchor = last;
    pSymbol->nStates |= kKDStateChanged;
}

void CreateAnchorCommand::Execute()
{
    if (!pSymbol) return;
    // Taken before the list grows: this is the anchor the next undo trims back to.
    const KDAnchorInfo last = KDLastAnchor(pSymbol);
    // The stored anchor is the one undo removed, kept with its own index.
    const unsigned slot = anchor.index < 0 ? 0u : unsigned(anchor.index);
    // The list must reach the slot before the anchor can be written into it.
    pManager->SetAnchorCount(pSymbol, slot + 1);
    pManager->SetAnchor(pSymbol, slot, anchor.position, anchor.direction);
    // With nothing to remember the new anchor is kept, so that a later redo can make it again.
    if (last.index == -1)
        anchor.index = -1;
    else
        anchor = last;
}

// --- DeleteAnchorCommand ---

DeleteAnchorCommand::DeleteAnchorCommand(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& former,
                                         LSizedArray<KDConnectorInfo>& connectors, unsigned index)
    : pManager(manager), pSymbol(symbol), nIndex(index)
{
    arFormer.Assign(former);
    arConnectors.Assign(connectors);
}

// Rewrites the whole anchor list instead of inserting one anchor, which also reverses the shift of
// the later ones. The anchors come before the connectors, so that the ends put back find the
// anchors they name.
void DeleteAnchorCommand::Undo()
{
    if (!pSymbol) return;
    pManager->SetAnchorCount(pSymbol, unsigned(arFormer.size));
    for (uint64_t i = 0; i < arFormer.size; ++i)
        pManager->SetAnchor(pSymbol, unsigned(i), arFormer[i].position, arFormer[i].direction);
    // Every connector the deletion changed gets its ends and route back.
    for (uint64_t i = 0; i < arConnectors.size; ++i)
        if (arConnectors[i].pConnector) pManager->RestoreConnector(arConnectors[i]);
}

// Redo deletes the anchor the way the user did: the anchors after it move down one place and
// the connector ends with them, so the anchor order matches the first deletion.
void DeleteAnchorCommand::Execute()
{
    if (!pSymbol) return;
    const unsigned n = unsigned(arFormer.size);
    // Also covers an empty former list, so n - 1 below cannot wrap around.
    if (nIndex >= n) return;
    const unsigned k = nIndex;
    LSizedArray<KDConnector*> attached;
    pManager->FindConnectors(pSymbol, attached, false);
    LSizedArray<KDConnectorInfo> records(attached.size, attached.size);
    for (uint64_t c = 0; c < attached.size; ++c) {
        KDConnector* connector = attached[c];
        // Recorded before either end is touched. These records replace the old ones at the end, so
        // the next undo returns to the routes as they were just before this redo.
        pManager->CaptureConnector(connector, records[c]);
        if (connector->pSymbolA == pSymbol) {
            // With k = 1 and n = 4, a start on anchor 1 is cut loose, starts on 2 and 3 become 1
            // and 2, and a start on 0 stays.
            if (connector->nAnchorA == k) {
                connector->pSymbolA = nullptr;
                connector->nAnchorA = kKDNoAnchor;
                connector->nStates |= kKDStateChanged;
            } else if (connector->nAnchorA > k && connector->nAnchorA < n) {
                --connector->nAnchorA;
                connector->nStates |= kKDStateChanged;
            }
        }
        // Tested separately from the first end, because a connector can have both ends on this
        // symbol.
        if (connector->pSymbolB == pSymbol) {
            if (connector->nAnchorB == k) {
                connector->pSymbolB = nullptr;
                connector->nStates |= kKDStateChanged;
            } else if (connector->nAnchorB > k && connector->nAnchorB < n) {
                --connector->nAnchorB;
                connector->nStates |= kKDStateChanged;
            }
        }
    }
    // Copies from the saved list, so slots already overwritten do not matter. With k = 1 and n =
    // 4, slots 1 and 2 receive the former anchors 2 and 3, and the lower count then drops slot 3.
    for (unsigned i = k; i + 1 < n; ++i)
        pManager->SetAnchor(pSymbol, i, arFormer[i + 1].position, arFormer[i + 1].direction);
    pManager->SetAnchorCount(pSymbol, n - 1);
    arConnectors.Assign(records);
}

// --- MoveAnchorCommand ---

MoveAnchorCommand::MoveAnchorCommand(KDDocumentManager* manager, KDSymbol* symbol, const KDAnchorInfo& former,
                                     KDConnector* before, KDConnector* after)
    : pManager(manager), pSymbol(symbol), pBefore(before), pAfter(after), anchorBefore(former)
{
    // If the index names no present anchor, the position and direction keep their defaults.
    anchorAfter.index = former.index;
    if (symbol && former.index >= 0 && unsigned(former.index) < symbol->GetAnchorCount()) {
        anchorAfter.position = symbol->GetAnchorPosition(unsigned(former.index));
        anchorAfter.direction = symbol->GetAnchorDirection(unsigned(former.index));
    }
}

// Shared by undo and redo, which differ only in the anchor and connector they pass.
void MoveAnchorCommand::Apply(const KDAnchorInfo& anchor, KDConnector* connector)
{
    if (!pSymbol) return;
    // An index of -1 or one beyond the present list leaves the anchors alone; a given connector is
    // still marked.
    if (anchor.index >= 0 && unsigned(anchor.index) < pSymbol->GetAnchorCount())
        pManager->SetAnchor(pSymbol, unsigned(anchor.index), anchor.position, anchor.direction);
    if (connector) {
        // Routed again at the next synchronisation.
        connector->nStates |= kKDStateChanged;
        pManager->bSaved = false;
        if (pManager->pWindow) pManager->pWindow->PostCommand(kKDCommandDocumentChanged, 0);
    }
}

void MoveAnchorCommand::Execute()
{
    Apply(anchorAfter, pAfter);
}

void MoveAnchorCommand::Undo()
{
    Apply(anchorBefore, pBefore);
}

// --- CreateMultiAnchorCommand ---

CreateMultiAnchorCommand::CreateMultiAnchorCommand(KDDocumentManager* manager, KDSymbol* symbol,
                                                   LSizedArray<KDAnchor>& before, LSizedArray<KDConnectorInfo>& connectors)
    : pManager(manager), pSymbol(symbol)
{
    arBefore.Assign(before);
    arConnectorsBefore.Assign(connectors);
    if (!symbol) return;
    const unsigned count = symbol->GetAnchorCount();
    // The size is set by hand because the elements are then assigned by index, not appended.
    arAfter.SetArrayCapacity(count);
    arAfter.size = count;
    for (unsigned i = 0; i < count; ++i)
        arAfter[i] = KDAnchor(symbol->GetAnchorPosition(i).x, symbol->GetAnchorPosition(i).y,
                              symbol->GetAnchorDirection(i));
    // Without a manager there are no records, but Apply does nothing in that case either.
    if (manager) manager->CaptureConnectors(arConnectorsAfter, symbol, false);
}

// Puts one complete state back, whichever way the history moves. The count is set first so that
// each index exists, and the connectors follow once their anchors are in place.
void CreateMultiAnchorCommand::Apply(const LSizedArray<KDAnchor>& anchors, const LSizedArray<KDConnectorInfo>& connectors)
{
    if (!pSymbol || !pManager) return;
    pManager->SetAnchorCount(pSymbol, unsigned(anchors.size));
    for (uint64_t i = 0; i < anchors.size; ++i)
        pManager->SetAnchor(pSymbol, unsigned(i), anchors[i].position, anchors[i].direction);
    for (uint64_t i = 0; i < connectors.size; ++i)
        if (connectors[i].pConnector) pManager->RestoreConnector(connectors[i]);
}

void CreateMultiAnchorCommand::Execute()
{
    Apply(arAfter, arConnectorsAfter);
}

void CreateMultiAnchorCommand::Undo()
{
    Apply(arBefore, arConnectorsBefore);
}

// --- DeleteMultiAnchorCommand ---

DeleteMultiAnchorCommand::DeleteMultiAnchorCommand(KDDocumentManager* manager, KDSymbol* symbol,
                                                   LSizedArray<KDAnchorInfo>& before,
                                                   LSizedArray<KDConnectorInfo>& connectors, unsigned kept,
                                                   int64_t added1, int64_t added2)
    : pManager(manager), pSymbol(symbol), nKept(kept), nAdded1(added1), nAdded2(added2)
{
    arBefore.Assign(before);
    arConnectors.Assign(connectors);
}

// Each record carries its own index, so their order in the array does not matter; those with a
// negative index are skipped. The count comes from the number of records, so an index has to lie
// below it.
void DeleteMultiAnchorCommand::Undo()
{
    if (!pSymbol || !pManager) return;
    pManager->SetAnchorCount(pSymbol, unsigned(arBefore.size));
    for (uint64_t i = 0; i < arBefore.size; ++i)
        if (arBefore[i].index >= 0)
            pManager->SetAnchor(pSymbol, unsigned(arBefore[i].index), arBefore[i].position, arBefore[i].direction);
    for (uint64_t i = 0; i < arConnectors.size; ++i)
        if (arConnectors[i].pConnector) pManager->RestoreConnector(arConnectors[i]);
    pSymbol->nAddedAnchors1 = nAdded1;
    pSymbol->nAddedAnchors2 = nAdded2;
    pManager->bSaved = false;
}

// Ends on anchors that go away move to the kept added slots: an end finds a slot already at its
// anchor's position, or takes the next unused one.
void DeleteMultiAnchorCommand::Execute()
{
    if (!pSymbol || !pManager) return;
    const unsigned kept = nKept;
    const unsigned base = pSymbol->GetBaseAnchorCount();
    unsigned used = 0;
    LSizedArray<KDConnector*> attached;
    pManager->FindConnectors(pSymbol, attached, false);
    for (uint64_t c = 0; c < attached.size; ++c) {
        KDConnector* connector = attached[c];
        for (int end = 0; end < 2; ++end) {
            // References into the connector, so the assignments below change the end itself.
            KDSymbol*& symbol = end == 0 ? connector->pSymbolA : connector->pSymbolB;
            uint32_t& anchor = end == 0 ? connector->nAnchorA : connector->nAnchorB;
            // Ends on the first nKept anchors keep their place, as do ends on other symbols.
            if (symbol != pSymbol || anchor == kKDNoAnchor || anchor < kept) continue;
            const KDAnchorInfo* former = nullptr;
            // The former position comes from the record with the same index, not from the record's
            // place in the array.
            for (uint64_t i = 0; i < arBefore.size && !former; ++i)
                if (arBefore[i].index >= 0 && uint32_t(arBefore[i].index) == anchor) former = &arBefore[i];
            // A target equal to kept means that no slot was found; it stays so when the anchor has
            // no record.
            unsigned target = kept;
            if (former) {
                // With base = 4 and kept = 6 the slots are 4 and 5. The first end to move takes 4,
                // and a second one from another position takes 5. For a third, base + used is 6,
                // so slot is capped at kept and, without a match in 4 or 5, the end comes loose.
                const unsigned slot = base + used < kept ? base + used : kept;
                bool found = false;
                if (slot >= base) {
                    // Looks for a slot already at the former position, within the tolerance. Two
                    // ends that shared an anchor thus share a slot again: the first writes the
                    // position there and the second finds it.
                    for (unsigned j = base; j <= slot && j < pSymbol->GetAnchorCount(); ++j) {
                        if (j == anchor) continue;
                        const Vec2<float> p = pSymbol->GetAnchorPosition(j);
                        if (std::fabs(p.x - former->position.x) <= kKDTolerance &&
                            std::fabs(p.y - former->position.y) <= kKDTolerance) {
                            target = j;
                            found = true;
                            break;
                        }
                    }
                }
                if (!found) {
                    target = slot;
                    ++used;
                }
            }
            // With no kept slot left the end comes loose rather than naming an anchor that goes.
            if (target >= kept) {
                symbol = nullptr;
                anchor = kKDNoAnchor;
                connector->nStates |= kKDStateChanged;
                continue;
            }
            if (target < pSymbol->GetAnchorCount()) {
                // former cannot be null here, since target drops below kept only when a record was
                // found.
                pManager->SetAnchor(pSymbol, target, former->position, former->direction);
                pSymbol->nStates |= kKDStateChanged;
            }
            anchor = target;
            connector->nStates |= kKDStateChanged;
        }
    }
    // Done last: by now no attached end names an anchor at or above kept, and the loop could still
    // read the old positions.
    pManager->SetAnchorCount(pSymbol, kept);
}

// Adding, deleting and moving a symbol's connection anchors.
#include <vector>

#include "command.h"
#include "symbol.h"

// The symbol's last anchor; index -1 when it has none.
static KDAnchorInfo KDLastAnchor(const KDSymbol* symbol)
{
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
    if (symbol) anchor = KDLastAnchor(symbol);
}

void CreateAnchorCommand::Undo()
{
    if (!pSymbol) return;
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
    const KDAnchorInfo last = KDLastAnchor(pSymbol);
    // The stored anchor is the one undo removed, kept with its own index.
    const unsigned slot = anchor.index < 0 ? 0u : unsigned(anchor.index);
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
    if (nIndex >= n) return;
    const unsigned k = nIndex;
    LSizedArray<KDConnector*> attached;
    pManager->FindConnectors(pSymbol, attached, false);
    LSizedArray<KDConnectorInfo> records(attached.size, attached.size);
    for (uint64_t c = 0; c < attached.size; ++c) {
        KDConnector* connector = attached[c];
        pManager->CaptureConnector(connector, records[c]);
        if (connector->pSymbolA == pSymbol) {
            if (connector->nAnchorA == k) {
                connector->pSymbolA = nullptr;
                connector->nAnchorA = kKDNoAnchor;
                connector->nStates |= kKDStateChanged;
            } else if (connector->nAnchorA > k && connector->nAnchorA < n) {
                --connector->nAnchorA;
                connector->nStates |= kKDStateChanged;
            }
        }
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
    anchorAfter.index = former.index;
    if (symbol && former.index >= 0 && unsigned(former.index) < symbol->GetAnchorCount()) {
        anchorAfter.position = symbol->GetAnchorPosition(unsigned(former.index));
        anchorAfter.direction = symbol->GetAnchorDirection(unsigned(former.index));
    }
}

void MoveAnchorCommand::Apply(const KDAnchorInfo& anchor, KDConnector* connector)
{
    if (!pSymbol) return;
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

// What the fuzzers of the symbols share: a symbol read from the input, laid out in a document.
#pragma once

#include "documentmanager.h"

// The document owns the symbol from then on; a sync lays it out.
inline void VgdFuzzAppendAndSync(KDDocumentManager& document, KDSymbol* symbol)
{
    KDObject* o = symbol;
    document.Append(&o, 1, nullptr);
    symbol->nStates |= kKDStateChanged;
    document.BeginSync();
    KDDocumentManager::DetachMarkedRecursive(&document);
}

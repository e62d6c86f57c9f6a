// A pool's nested stream from outside: any bytes, read by each of the three pools' readers, give
// a pool (or none) whose cells are each linked once, that lays out, paints, saves and reads back
// without a crash, a leak or an unbounded allocation. Seeds: diagrams/catalogues/tests/data/
// swimlane/fuzz, re-read by SwimlaneBlobs.KeptFuzzInputsRead.
#include <cstdint>

#include "catalogues/symbol_swimlane.h"
#include "fuzzprocess.h"
#include "fuzzsync.h"
#include "symbollib.h"

// Every cell in the list once, naming the pool as its parent and numbered by its place; every
// lane's cells among them; a fault stops the run.
static void SwimlaneFuzzCheck(const KDSymbol* symbol)
{
    const auto* pool = dynamic_cast<const KDSymbolSwimlanePool*>(symbol);
    if (!pool) return;
    int32_t index = 0;
    const KDObject* last = nullptr;
    for (const KDObject* c = pool->pFirstChild; c; c = c->pNextSibling, ++index) {
        if (c->pParent != pool || c->nSiblingIndex != index) __builtin_trap();
        last = c;
    }
    if (pool->pLastChild != last) __builtin_trap();
    if (pool->GetLaneCount() == 0 || uint64_t(index) != 2 * pool->GetLaneCount() + 1) __builtin_trap();
    for (uint64_t i = 0; i < pool->GetLaneCount(); ++i)
        if (pool->arLaneNames[i]->pParent != pool || pool->arLaneFields[i]->pParent != pool) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VgdFuzzInitOnce();
    for (unsigned index = 0; index < kKDSwimlaneKindCount; ++index) {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(kKDSwimlaneCatalogue, index);
        KDSymbol* read = VgdFuzzReadSymbol(factory, data, size);
        SwimlaneFuzzCheck(read);
        delete read;
        VgdFuzzSymbolStream(factory, data, size);
    }
    return 0;
}

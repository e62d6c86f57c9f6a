// A value stream box's nested stream from outside: any bytes, read by each of the three boxes'
// readers, give a box whose rows are each linked once, that lays out, paints, saves and reads
// back without a crash or a leak. Seeds: diagrams/catalogues/tests/data/vsm/fuzz, re-read by
// VSMBlobs.KeptFuzzInputsRead.
#include <cstdint>

#include "catalogues/symbol_vsm.h"
#include "fuzzprocess.h"
#include "fuzzsync.h"
#include "symbollib.h"

// Every role's child in the list once, naming the box as its parent and numbered by its place; a
// fault stops the run.
static void VSMFuzzCheck(const KDSymbol* symbol, unsigned roles)
{
    if (!symbol) return;
    int32_t index = 0;
    const KDObject* last = nullptr;
    for (const KDObject* c = symbol->pFirstChild; c; c = c->pNextSibling, ++index) {
        if (c->pParent != symbol || c->nSiblingIndex != index) __builtin_trap();
        last = c;
    }
    if (symbol->pLastChild != last || unsigned(index) != roles) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VgdFuzzInitOnce();
    const struct {
        unsigned index, roles;
    } boxes[] = {{kKDVSMDataBoxIndex, 3}, {kKDVSMDedicatedProcessIndex, 2}, {kKDVSMSharedProcessIndex, 2}};
    for (const auto& box : boxes) {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(kKDVSMCatalogue, box.index);
        KDSymbol* read = VgdFuzzReadSymbol(factory, data, size);
        VSMFuzzCheck(read, box.roles);
        delete read;
        VgdFuzzSymbolStream(factory, data, size);
    }
    return 0;
}

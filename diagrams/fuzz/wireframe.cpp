// A wireframe composite's nested stream from outside: any bytes, read by the reader of every
// wireframe composite, give a composite whose children are each linked once, in as many places as
// it has slots, that lays out, paints, saves and reads back without a crash, a leak or an
// unbounded allocation. Seeds: diagrams/catalogues/tests/data/wireframe/fuzz, re-read by
// IOSButtonGroups.KeptFuzzInputsRead.
#include <cstdint>

#include "catalogues/composite.h"
#include "fuzzprocess.h"
#include "fuzzsync.h"
#include "symbollib.h"

// The catalogue entries of the composites: (catalogue, slot).
static const unsigned kWireframeFuzzKinds[][2] = {{20, 5},  {20, 6},  {20, 7},  {20, 8},  {20, 9},  {20, 10},
                                                   {20, 18}, {20, 21}, {30, 8},  {30, 9},  {31, 12}, {31, 13},
                                                   {31, 14}, {31, 15}, {32, 9},  {32, 10}};

// Every slot's child in the list once, naming the composite as its parent and numbered by its
// place; a fault stops the run.
static void WireframeFuzzCheck(const KDSymbol* symbol)
{
    const auto* composite = dynamic_cast<const KDFixedComposite*>(symbol);
    if (!composite) return;
    int32_t index = 0;
    const KDObject* last = nullptr;
    for (const KDObject* c = composite->pFirstChild; c; c = c->pNextSibling, ++index) {
        if (c->pParent != composite || c->nSiblingIndex != index) __builtin_trap();
        last = c;
    }
    if (composite->pLastChild != last || uint32_t(index) != composite->GetSlotCount()) __builtin_trap();
    for (unsigned k = 0; k < composite->GetSlotCount(); ++k)
        if (composite->GetSlot(k) && composite->GetSlot(k)->pParent != composite) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VgdFuzzInitOnce();
    for (const auto& kind : kWireframeFuzzKinds) {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(kind[0], kind[1]);
        KDSymbol* read = VgdFuzzReadSymbol(factory, data, size);
        WireframeFuzzCheck(read);
        delete read;
        VgdFuzzSymbolStream(factory, data, size);
    }
    return 0;
}

// A composite's nested stream from outside: any bytes, read by the readers of the UML composites
// and those of the Data Flow composites (Process 4, 5 and 6 and Data store 3), give a composite (or
// none) whose children are each linked once, that lays out, paints, saves and reads back without
// a crash, a leak or an unbounded allocation.
#include <cstdint>

#include "catalogues/symbol_dfd.h"
#include "catalogues/symbol_uml.h"
#include "fuzzprocess.h"
#include "fuzzsync.h"
#include "symbollib.h"

struct UMLFuzzKind {
    unsigned catalogue, index;
};
static const UMLFuzzKind kUMLFuzzKinds[] = {
    {kKDUMLCatalogue, 1},  {kKDUMLCatalogue, 2},  {kKDUMLCatalogue, 3},  {kKDUMLCatalogue, 9},
    {kKDUMLCatalogue, 19}, {kKDUMLCatalogue, 20}, {kKDUMLCatalogue, 21}, {kKDUMLCatalogue, 22},
    {kKDUMLCatalogue, 23}, {kKDUMLCatalogue, 24}, {kKDUMLCatalogue, 27}, {kKDDFDCatalogue, 3},
    {kKDDFDCatalogue, 4},  {kKDDFDCatalogue, 5},  {kKDDFDCatalogue, 8},
};

// Every child in the list once, naming the composite as its parent and numbered by its place;
// a fault stops the run.
static void UMLFuzzCheckChildren(const KDSymbol* composite)
{
    if (!composite) return;
    int32_t index = 0;
    const KDObject* last = nullptr;
    for (const KDObject* c = composite->pFirstChild; c; c = c->pNextSibling, ++index) {
        if (c->pParent != composite || c->nSiblingIndex != index || index > 8) __builtin_trap();
        last = c;
    }
    if (composite->pLastChild != last) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VgdFuzzInitOnce();
    for (const UMLFuzzKind& kind : kUMLFuzzKinds) {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(kind.catalogue, kind.index);
        KDSymbol* read = VgdFuzzReadSymbol(factory, data, size);
        UMLFuzzCheckChildren(read);
        delete read;
        VgdFuzzSymbolStream(factory, data, size);
    }
    return 0;
}

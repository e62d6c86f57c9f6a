#include "catalogues/symbol_dfd.h"

// --- The catalogue ---


const KDPathKind kKDDFDKinds[kKDDFDKindCount] = {
    KD_PATH_KIND_LATER("Process 1"),    KD_PATH_KIND_LATER("Process 2"),    KD_PATH_KIND_LATER("Process 3"),
    KD_PATH_KIND_LATER("Process 4"),    KD_PATH_KIND_LATER("Process 5"),    KD_PATH_KIND_LATER("Process 6"),
    KD_PATH_KIND_LATER("Data store 1"), KD_PATH_KIND_LATER("Data store 2"), KD_PATH_KIND_LATER("Data store 3"),
    KD_PATH_KIND_LATER("Entity 1"),     KD_PATH_KIND_LATER("Entity 2"),     KD_PATH_KIND_LATER("Entity 3"),
    KD_PATH_KIND_LATER("Entity 4"),
};
static_assert(sizeof kKDDFDKinds / sizeof kKDDFDKinds[0] == 13, "catalogue 4 has 13 kinds");

KDSymbolFactory* KDMakeDFDFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDDFDKinds, kKDDFDKindCount, index);
}

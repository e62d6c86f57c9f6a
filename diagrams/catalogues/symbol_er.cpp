#include "catalogues/symbol_er.h"

// --- The catalogue ---


const KDPathKind kKDERKinds[kKDERKindCount] = {
    KD_PATH_KIND_LATER("Entity"),
    KD_PATH_KIND_LATER("Relationship"),
    KD_PATH_KIND_LATER("Attribute"),
    KD_PATH_KIND_LATER("Weak Entity"),
    KD_PATH_KIND_LATER("Weak Relationship"),
    KD_PATH_KIND_LATER("Multivalued Attribute"),
    KD_PATH_KIND_LATER("Specialization"),
    KD_PATH_KIND_LATER("Derived Attribute"),
};
static_assert(sizeof kKDERKinds / sizeof kKDERKinds[0] == 8, "catalogue 3 has 8 kinds");

KDSymbolFactory* KDMakeERFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDERKinds, kKDERKindCount, index);
}

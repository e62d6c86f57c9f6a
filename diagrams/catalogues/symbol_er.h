// The ER Diagram catalogue (catalogue 3): entities, relationships and attributes. Its kinds are
// not built yet, so the registry keeps their placeholders.
#pragma once

#include "catalogues/pathkind.h"

constexpr unsigned kKDERCatalogue = 3;
constexpr unsigned kKDERKindCount = 8;

extern const KDPathKind kKDERKinds[kKDERKindCount];

// The registry's maker: the factory of kind index, null for the kinds not built yet.
KDSymbolFactory* KDMakeERFactory(unsigned index);

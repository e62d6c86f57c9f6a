// The Data Flow Diagram catalogue (catalogue 4): processes, data stores and external entities,
// the composites among them keeping their texts in field children. Its kinds are not built yet,
// so the registry keeps their placeholders.
#pragma once

#include "catalogues/pathkind.h"

constexpr unsigned kKDDFDCatalogue = 4;
constexpr unsigned kKDDFDKindCount = 13;

extern const KDPathKind kKDDFDKinds[kKDDFDKindCount];

// The registry's maker: the factory of kind index, null for the kinds not built yet.
KDSymbolFactory* KDMakeDFDFactory(unsigned index);

// What a document load gathers while objects are read and resolves once all are there.
#pragma once

#include <cstdint>
#include <unordered_map>

class KDConnector;
class KDObject;
struct KDLink;

struct KDLoadContext {
    struct Ends {
        int32_t a = -1;
        int32_t b = -1;
    };
    // Keyed by the objects read; only objects found in the finished tree are looked up.
    std::unordered_map<const KDObject*, Ends> connectorIds;
    std::unordered_map<const KDLink*, int32_t> linkIds;
    std::unordered_map<const KDObject*, int32_t> imageNumbers;
};

// Makes context the one readers on this thread fill (null: none); returns the previous one.
KDLoadContext* KDSetLoadContext(KDLoadContext* context);

// Joins a connector read with the context to the objects its stored ids name in objects (id to
// object): ends naming no symbol, or an anchor the symbol lacks, stay free; link records naming
// no free text are dropped.
void KDResolveConnector(KDLoadContext& context, KDConnector* connector,
                        const std::unordered_map<int64_t, KDObject*>& objects);

// What a document load gathers while objects are read and resolves once all are there.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <unordered_map>

class KDConnector;
class KDObject;
struct KDLink;

struct KDLoadContext {
    struct Ends {
        int32_t a = -1;
        int32_t b = -1;
    };
    // The tables' entries come from one pool, given back at once when the load ends: an entry
    // a block of its own made most of a large open's allocations.
    std::pmr::monotonic_buffer_resource pool{64 * 1024};
    // Keyed by the objects read; only objects found in the finished tree are looked up.
    std::pmr::unordered_map<const KDObject*, Ends> connectorIds{&pool};
    std::pmr::unordered_map<const KDLink*, int32_t> linkIds{&pool};
    std::pmr::unordered_map<const KDObject*, int32_t> imageNumbers{&pool};
};

// The objects read, by the ids stored with them (their entries from a load context's pool).
using KDLoadIdTable = std::pmr::unordered_map<int64_t, KDObject*>;

// Makes context the one readers on this thread fill (null: none); returns the previous one.
KDLoadContext* KDSetLoadContext(KDLoadContext* context);

// Joins a connector read with the context to the objects its stored ids name in objects (id to
// object): ends naming no symbol, or an anchor the symbol lacks, stay free; link records naming
// no free text are dropped.
void KDResolveConnector(KDLoadContext& context, KDConnector* connector, const KDLoadIdTable& objects);

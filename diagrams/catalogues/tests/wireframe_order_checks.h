// What the wireframe composites' tests read back: a nested stream's order values and the order
// of a composite's child list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogues/composite.h"
#include "llib/gen/sdf.h"
#include "serialize.h"

// The int values of a nested stream's int chunks, in order.
inline std::vector<int32_t> BlobInts(const std::vector<unsigned char>& blob)
{
    std::vector<int32_t> out;
    LInputStreamBuffer stream(blob.data(), blob.size());
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return out;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        int32_t v = 0;
        if (it.chunk.type == kLSDFTypeInt && it.chunk.ReadInt(v)) out.push_back(v);
    }
    return out;
}

// The children in list order as their slots' letters (a for slot 0).
inline std::string ListOrder(const KDFixedComposite& c)
{
    std::string out;
    for (const KDObject* o = c.pFirstChild; o; o = o->pNextSibling) {
        char letter = '?';
        for (unsigned k = 0; k < c.GetSlotCount(); ++k)
            if (c.GetSlot(k) == o) letter = char('a' + k);
        out += letter;
    }
    return out;
}

// What the tests of composite symbols share for damaged nested streams: a stream rewritten chunk
// by chunk (a chunk kept, dropped, replaced or emptied) and the check that every child of a
// composite is linked into its child list once, consistently.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "llib/gen/sdf.h"
#include "object.h"
#include "serialize.h"
#include "symbollib.h"

#include "../../tests/vgdtest.h"

// The top-level chunk ids of a nested stream, in order; none when it does not open.
inline std::vector<uint16_t> BlobChunkIds(const std::vector<unsigned char>& blob)
{
    std::vector<uint16_t> ids;
    LInputStreamBuffer stream(blob.data(), blob.size());
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return ids;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) ids.push_back(it.chunk.id);
    return ids;
}

// --- Kept fuzz inputs ---

// With VG_UPDATE_GOLDEN=1 the tests write their references and seeds.
inline bool GraphWritingReferences()
{
    const char* update = getenv("VG_UPDATE_GOLDEN");
    return update && strcmp(update, "1") == 0;
}

inline void GraphWriteInput(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Every file a fuzzer kept in the folder (name and bytes), hidden ones left out.
inline std::vector<std::pair<std::string, std::vector<unsigned char>>> GraphKeptInputs(const std::string& folder)
{
    std::vector<std::pair<std::string, std::vector<unsigned char>>> out;
    DIR* dir = opendir(folder.c_str());
    EXPECT_NE(dir, nullptr) << folder;
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(folder + "/" + e->d_name, std::ios::binary);
        out.emplace_back(e->d_name, std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                                               std::istreambuf_iterator<char>()));
    }
    closedir(dir);
    return out;
}

// --- Damaged streams ---

// A stream of a symbol's chunks with some changed: edit sees each top-level chunk and writes what
// goes in its place (nothing, itself, or something else).
using GraphEdit = std::function<void(VgdWriter& w, const LSDFUnknownChunk& chunk, unsigned index)>;

inline std::vector<unsigned char> GraphEditedBlob(const std::vector<unsigned char>& blob, const GraphEdit& edit)
{
    // The placeholder keeps every top-level chunk as it was read.
    KDPlaceholderSymbol kept(35, 0);
    LInputStreamBuffer stream(blob.data(), blob.size());
    LSDFReader<LInputStreamBuffer> reader;
    EXPECT_TRUE(reader.Open(stream, kKDStreamApplicationId));
    EXPECT_TRUE(kept.Load(reader));
    return VgdStream([&](VgdWriter& w) {
        unsigned i = 0;
        for (const LSDFUnknownChunk* c = kept.keptChunks.head; c; c = c->next) edit(w, *c, i++);
    });
}

// A kept chunk written back as it was.
inline void GraphPutChunk(VgdWriter& w, const LSDFUnknownChunk& c)
{
    w.StartChunk(c.id, c.type);
    w.WriteData(c.data, c.length);
    w.EndChunk(c.id);
}

// Edits of damaged-stream cases: every chunk as it was; the int chunk id holding value instead;
// the chunks of the ids left out.
inline GraphEdit GraphKeepAll()
{
    return [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) { GraphPutChunk(w, c); };
}

inline GraphEdit GraphSetInt(uint16_t id, int32_t value)
{
    return [id, value](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
        c.id == id ? w.WriteInt(id, value) : GraphPutChunk(w, c);
    };
}

inline GraphEdit GraphDropIds(std::vector<uint16_t> ids)
{
    return [ids](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
        if (std::find(ids.begin(), ids.end(), c.id) == ids.end()) GraphPutChunk(w, c);
    };
}

// Every int and bool chunk written with an empty payload.
inline GraphEdit GraphEmptyScalars()
{
    return [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
        if (c.type == kLSDFTypeInt || c.type == kLSDFTypeBool) {
            w.StartChunk(c.id, c.type);
            w.EndChunk(c.id);
        } else {
            GraphPutChunk(w, c);
        }
    };
}

// Every child of the composite is in its child list once, names it as its parent and carries its
// place in the list as its sibling index; the last-child link ends the list.
inline void GraphExpectChildrenOnce(const KDObject& composite)
{
    std::vector<const KDObject*> seen;
    const KDObject* last = nullptr;
    for (const KDObject* o = composite.pFirstChild; o; o = o->pNextSibling) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), o), 0);
        if (std::count(seen.begin(), seen.end(), o)) break;  // a loop
        EXPECT_EQ(o->pParent, &composite);
        EXPECT_EQ(o->nSiblingIndex, int32_t(seen.size()));
        seen.push_back(o);
        last = o;
    }
    EXPECT_EQ(composite.pLastChild, last);
}

// --- Composite blobs ---

// The nested stream a symbol's Save writes.
inline std::vector<unsigned char> CompositeBlob(const KDSymbol& s)
{
    return VgdStream([&s](VgdWriter& w) { s.Save(w); });
}

// A symbol of the factory read from a nested stream; null when the stream does not open.
inline KDSymbol* CompositeRead(KDSymbolFactory* factory, const std::vector<unsigned char>& blob)
{
    LInputStreamBuffer stream(blob.data(), blob.size());
    LSDFReader<LInputStreamBuffer> reader;
    if (!factory || !reader.Open(stream, kKDStreamApplicationId)) return nullptr;
    KDSymbol* s = factory->CreateSymbol(reader);
    reader.Close();
    return s;
}

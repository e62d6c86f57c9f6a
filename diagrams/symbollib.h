// The symbol registry: every catalogue symbol kind as a factory, in 37 catalogues, found by
// (catalogue index, index in catalogue), the pair documents store symbols by. Kinds whose
// catalogue is not built yet are held by placeholder factories that report the same home pair
// and keep a symbol's stored data, so such symbols load and save unchanged.
#pragma once

#include <cstdint>

#include "llib/gen/sdf.h"
#include "node.h"
#include "symbol.h"

class LImageBuffer;

constexpr unsigned kKDCatalogueCount = 37;
constexpr unsigned kKDSymbolEntryCount = 914;

// Makes the factory of the kind whose home is (its catalogue, index); null while the kind is not
// built. One maker per catalogue; the registry owns what it returns.
using KDSymbolFactoryMaker = KDSymbolFactory* (*)(unsigned indexInCatalogue);

class KDSymbolLibrary {
public:
    KDSymbolLibrary() = default;
    // Destroys every entry and the catalogue arrays.
    ~KDSymbolLibrary();
    KDSymbolLibrary(const KDSymbolLibrary&) = delete;
    KDSymbolLibrary& operator=(const KDSymbolLibrary&) = delete;

    // Builds the instance; nothing when it exists already.
    static void Init();
    // Destroys the instance; nothing when there is none.
    static void Shutdown();

    // "Unknown Catalogue" above 36.
    static const char* GetCatalogueName(unsigned catalogue);
    // 0 above 36.
    static unsigned GetFactoryCount(unsigned catalogue);
    // The pair of the kind that the entry (catalogue, index) holds, which is the entry itself
    // unless the entry shares a kind from elsewhere. False for a pair outside the registry.
    [[nodiscard]] static bool GetHomePair(unsigned catalogue, unsigned index, unsigned& homeCatalogue,
        unsigned& homeIndex);
    // The entry of the instance at (catalogue, index); null for any other pair or without an
    // instance.
    static KDSymbolFactory* GetFactory(unsigned catalogue, unsigned index);

    KDSymbolFactory* Find(unsigned catalogue, unsigned index) const;

    static KDSymbolLibrary* pInst;  // owned

    KDSymbolFactory** arFactories[kKDCatalogueCount] = {};  // owned arrays of owned entries
};

// --- Placeholders for kinds not built yet ---

// A symbol of a kind not built yet: the figure, and the top-level chunks of its nested stream as
// they were read, written back unchanged.
class KDPlaceholderSymbol : public KDSymbol {
public:
    KDPlaceholderSymbol(unsigned homeCatalogue, unsigned homeIndex);

    KDSymbolFactory* GetFactory() const override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    // Takes the top-level chunks of the nested stream; false, with those read so far kept, when
    // the stream ends early or memory runs short.
    [[nodiscard]] bool Load(LSDFReader<LInputStreamBuffer>& reader);

    unsigned nHomeCatalogue;
    unsigned nHomeIndex;
    LList<LSDFUnknownChunk> keptChunks;  // in stream order, order indexes from 0
};

class KDPlaceholderSymbolFactory : public KDSymbolFactory {
public:
    KDPlaceholderSymbolFactory(unsigned homeCatalogue, unsigned homeIndex);

    const char* GetName() const override { return szName; }
    unsigned GetCatalogueIndex() const override { return nHomeCatalogue; }
    unsigned GetIndexInCatalogue() const override { return nHomeIndex; }
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override;
    KDNode* CreateNode(KDSymbol* symbol) override;
    // The palette picture, not owned.
    void SaveImageBuffer(LImageBuffer* image) override { pImage = image; }
    LImageBuffer* GetImageBuffer() { return pImage; }
    const LImageBuffer* GetImageBuffer() const override { return pImage; }

    unsigned nHomeCatalogue;
    unsigned nHomeIndex;
    LImageBuffer* pImage = nullptr;  // not owned
    char szName[64];

protected:
    // A symbol holding the nested stream's data; never null.
    KDSymbol* CreateSymbolFromStream(LSDFReader<LInputStreamBuffer>& reader) override;
};

// Draws and hit-tests a placeholder symbol as its frame.
class KDPlaceholderSymbolNode : public KDFigureNode {
public:
    explicit KDPlaceholderSymbolNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void* context) override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* context) override;
};

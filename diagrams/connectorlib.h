// The connector registry: one palette entry per connector type, and which entries each
// catalogue's palette offers. Connectors are stored by type, never by these entries.
#pragma once

#include "connector.h"

class LPaintContext;

constexpr unsigned kKDConnectorEntryCount = 29;

// A palette entry that makes connectors of one type.
class KDCatalogueConnector {
public:
    KDCatalogueConnector() = default;
    virtual ~KDCatalogueConnector() = default;
    KDCatalogueConnector(const KDCatalogueConnector&) = delete;
    KDCatalogueConnector& operator=(const KDCatalogueConnector&) = delete;

    // 2: a connector entry (symbol kinds answer 1).
    virtual int GetType() { return 2; }
    virtual const char* GetName() const = 0;
    virtual unsigned GetCatalogueIndex() const = 0;
    virtual unsigned GetIndexInCatalogue() const = 0;
    virtual void DrawIcon(LPaintContext&, float, float) {}
    // 1 ... 29.
    virtual KDConnectorType GetConnectorType() const = 0;
};

// Makes the entry of a connector type, with its palette icon.
using KDCatalogueConnectorMaker = KDCatalogueConnector* (*)(KDConnectorType type);

// What every entry reads from the registry's one table: its name and reported pair.
class KDCatalogueConnectorRow : public KDCatalogueConnector {
public:
    explicit KDCatalogueConnectorRow(KDConnectorType type);

    const char* GetName() const override;
    unsigned GetCatalogueIndex() const override;
    unsigned GetIndexInCatalogue() const override;
    KDConnectorType GetConnectorType() const override { return nType; }

    KDConnectorType nType;
};

class KDConnectorLibrary {
public:
    KDConnectorLibrary() = default;
    ~KDConnectorLibrary();
    KDConnectorLibrary(const KDConnectorLibrary&) = delete;
    KDConnectorLibrary& operator=(const KDConnectorLibrary&) = delete;

    // Builds the instance with the entries in type order; nothing when it exists already.
    static void Init();
    // Destroys the instance; nothing when there is none.
    static void Shutdown();

    // The index-th connector that the catalogue's palette offers; null past its list and for
    // catalogues above 36.
    KDCatalogueConnector* GetConnector(unsigned catalogue, unsigned index) const;
    // The entry of a type 1 ... 29; null for any other.
    KDCatalogueConnector* GetConnectorOfType(KDConnectorType type) const;
    // The name of a type's entry as the table gives it; null for an unknown type.
    static const char* GetConnectorName(KDConnectorType type);

    static KDConnectorLibrary* pInst;  // owned

    KDCatalogueConnector* arEntries[kKDConnectorEntryCount] = {};  // owned; entry t - 1 is type t
};

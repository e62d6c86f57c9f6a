#include "connectorlib.h"

KDConnectorLibrary* KDConnectorLibrary::pInst = nullptr;

namespace {

struct KDConnectorRow {
    const char* name;  // double spaces included
    unsigned catalogue, index;
    KDCatalogueConnectorMaker make;  // null until the type's palette entry is built
};

// Entry t - 1 is type t.
const KDConnectorRow kKDConnectorRows[kKDConnectorEntryCount] = {
    {"Straight Connector  (Shift + S)", 0, 0, nullptr},
    {"Orthogonal Connector  (Shift + O)", 0, 1, nullptr},
    {"Curved Connector  (Shift + C)", 0, 2, nullptr},
    {"Rounded Orthogonal Connector  (Shift + R)", 0, 3, nullptr},
    {"Straight Yes Connector  (Shift + Y)", 0, 4, nullptr},
    {"Straight No Connector  (Shift + N)", 0, 5, nullptr},
    {"Orthogonal Yes Connector  (Shift + T)", 0, 6, nullptr},
    {"Orthogonal No Connector  (Shift + H)", 0, 7, nullptr},
    {"Family Tree Married  (Shift + M)", 0, 8, nullptr},
    {"Family Tree Divorced  (Shift + D)", 0, 9, nullptr},
    {"One Connector  (Shift + E)", 0, 11, nullptr},
    {"Many Connector  (Shift + A)", 0, 12, nullptr},
    {"Participation  Connector  (Shift + P)", 0, 12, nullptr},
    {"Found Message 1  (Alt + F)", 2, 13, nullptr},
    {"Found Message 2  (Alt + O)", 2, 14, nullptr},
    {"Return  (Alt + R)", 2, 15, nullptr},
    {"Association 1  (Alt + A)", 2, 16, nullptr},
    {"Aggregation 1  (Alt + E)", 2, 17, nullptr},
    {"Composition 1  (Alt + C)", 2, 18, nullptr},
    {"Dependency  (Alt + D)", 2, 19, nullptr},
    {"Generalization   (Alt + G)", 2, 20, nullptr},
    {"Association 2  (Alt + S)", 2, 21, nullptr},
    {"Inner Class  (Alt + I)", 2, 22, nullptr},
    {"Implementation  (Alt + M)", 2, 23, nullptr},
    {"Aggregation 2  (Alt + T)", 2, 24, nullptr},
    {"Composition 2  (Alt + P)", 2, 25, nullptr},
    {"Association 3  (Alt + L)", 2, 26, nullptr},
    {"Manual Information  (Shift + U)", 19, 27, nullptr},
    {"Electronic Information  (Shift + V)", 19, 28, nullptr},
};

// The types each palette offers, in palette order; every other catalogue offers the first four.
const KDConnectorType kKDBasicOffer[] = {1, 2, 3, 4};
const KDConnectorType kKDFlowchartOffer[] = {1, 2, 3, 4, 5, 6, 7, 8};
const KDConnectorType kKDUMLOffer[] = {1, 2, 3, 4, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
const KDConnectorType kKDEROffer[] = {1, 2, 3, 4, 11, 12, 13};
const KDConnectorType kKDFamilyTreeOffer[] = {1, 2, 3, 4, 9, 10};
const KDConnectorType kKDValueStreamOffer[] = {1, 2, 3, 4, 28, 29};

template <unsigned N>
KDConnectorType KDOffered(const KDConnectorType (&list)[N], unsigned index)
{
    return index < N ? list[index] : 0;
}

}  // namespace

// --- KDCatalogueConnectorRow ---

KDCatalogueConnectorRow::KDCatalogueConnectorRow(KDConnectorType type) : nType(type) {}

const char* KDCatalogueConnectorRow::GetName() const
{
    return KDConnectorLibrary::GetConnectorName(nType);
}

unsigned KDCatalogueConnectorRow::GetCatalogueIndex() const
{
    return kKDConnectorRows[nType - 1].catalogue;
}

unsigned KDCatalogueConnectorRow::GetIndexInCatalogue() const
{
    return kKDConnectorRows[nType - 1].index;
}

// --- KDConnectorLibrary ---

KDConnectorLibrary::~KDConnectorLibrary()
{
    for (KDCatalogueConnector*& entry : arEntries) {
        delete entry;
        entry = nullptr;
    }
}

void KDConnectorLibrary::Init()
{
    if (pInst) return;
    KDConnectorLibrary* library = new KDConnectorLibrary;
    for (unsigned i = 0; i < kKDConnectorEntryCount; ++i) {
        const KDConnectorType type = KDConnectorType(i + 1);
        KDCatalogueConnector* entry = kKDConnectorRows[i].make ? kKDConnectorRows[i].make(type) : nullptr;
        library->arEntries[i] = entry ? entry : new KDCatalogueConnectorRow(type);
    }
    pInst = library;
}

void KDConnectorLibrary::Shutdown()
{
    delete pInst;
    pInst = nullptr;
}

const char* KDConnectorLibrary::GetConnectorName(KDConnectorType type)
{
    return type >= 1 && type <= KDConnectorType(kKDConnectorEntryCount) ? kKDConnectorRows[type - 1].name : nullptr;
}

KDCatalogueConnector* KDConnectorLibrary::GetConnectorOfType(KDConnectorType type) const
{
    return type >= 1 && type <= KDConnectorType(kKDConnectorEntryCount) ? arEntries[type - 1] : nullptr;
}

KDCatalogueConnector* KDConnectorLibrary::GetConnector(unsigned catalogue, unsigned index) const
{
    KDConnectorType type = 0;
    switch (catalogue) {
    case 1:
        type = KDOffered(kKDFlowchartOffer, index);
        break;
    case 2:
        type = KDOffered(kKDUMLOffer, index);
        break;
    case 3:
        type = KDOffered(kKDEROffer, index);
        break;
    case 11:
        type = KDOffered(kKDFamilyTreeOffer, index);
        break;
    case 19:
        type = KDOffered(kKDValueStreamOffer, index);
        break;
    default:
        if (catalogue <= 36) type = KDOffered(kKDBasicOffer, index);
    }
    return GetConnectorOfType(type);
}

/*
 * Keeps one palette entry per connector type and finds the entry a palette shows at a given place.
 * A constant table holds each type's name, reported catalogue and index, and factory; Init runs
 * the factories once in type order and publishes the result in pInst. Palette lookups go from the
 * catalogue to an offer list, from there to a type and then to its entry, with type 0 standing for
 * no entry. Names come straight from the table, so they need no instance.
 */
#include "connectorlib.h"

#include "catalogues/connector_basic.h"
#include "catalogues/connector_er.h"
#include "catalogues/connector_uml.h"
#include "catalogues/connector_vsm.h"

KDConnectorLibrary* KDConnectorLibrary::pInst = nullptr;

namespace {

// A type's table row. The entries find theirs through nType - 1, so the row order is part of the
// type numbering: moving a row would give its name and factory to another type.
struct KDConnectorRow {
    const char* name;  // double spaces included
    unsigned catalogue, index;
    KDCatalogueConnectorMaker make;  // the entry with its icon
};

// Entry t - 1 is type t.
const KDConnectorRow kKDConnectorRows[kKDConnectorEntryCount] = {
    {"Straight Connector  (Shift + S)", 0, 0, KDMakeBasicConnector},
    {"Orthogonal Connector  (Shift + O)", 0, 1, KDMakeBasicConnector},
    {"Curved Connector  (Shift + C)", 0, 2, KDMakeBasicConnector},
    {"Rounded Orthogonal Connector  (Shift + R)", 0, 3, KDMakeBasicConnector},
    {"Straight Yes Connector  (Shift + Y)", 0, 4, KDMakeBasicConnector},
    {"Straight No Connector  (Shift + N)", 0, 5, KDMakeBasicConnector},
    {"Orthogonal Yes Connector  (Shift + T)", 0, 6, KDMakeBasicConnector},
    {"Orthogonal No Connector  (Shift + H)", 0, 7, KDMakeBasicConnector},
    {"Family Tree Married  (Shift + M)", 0, 8, KDMakeBasicConnector},
    {"Family Tree Divorced  (Shift + D)", 0, 9, KDMakeBasicConnector},
    {"One Connector  (Shift + E)", 0, 11, KDMakeERConnector},
    {"Many Connector  (Shift + A)", 0, 12, KDMakeERConnector},
    {"Participation  Connector  (Shift + P)", 0, 12, KDMakeERConnector},
    {"Found Message 1  (Alt + F)", 2, 13, KDMakeUMLConnector},
    {"Found Message 2  (Alt + O)", 2, 14, KDMakeUMLConnector},
    {"Return  (Alt + R)", 2, 15, KDMakeUMLConnector},
    {"Association 1  (Alt + A)", 2, 16, KDMakeUMLConnector},
    {"Aggregation 1  (Alt + E)", 2, 17, KDMakeUMLConnector},
    {"Composition 1  (Alt + C)", 2, 18, KDMakeUMLConnector},
    {"Dependency  (Alt + D)", 2, 19, KDMakeUMLConnector},
    {"Generalization   (Alt + G)", 2, 20, KDMakeUMLConnector},
    {"Association 2  (Alt + S)", 2, 21, KDMakeUMLConnector},
    {"Inner Class  (Alt + I)", 2, 22, KDMakeUMLConnector},
    {"Implementation  (Alt + M)", 2, 23, KDMakeUMLConnector},
    {"Aggregation 2  (Alt + T)", 2, 24, KDMakeUMLConnector},
    {"Composition 2  (Alt + P)", 2, 25, KDMakeUMLConnector},
    {"Association 3  (Alt + L)", 2, 26, KDMakeUMLConnector},
    {"Manual Information  (Shift + U)", 19, 27, KDMakeVSMConnector},
    {"Electronic Information  (Shift + V)", 19, 28, KDMakeVSMConnector},
};

// The types each palette offers, in palette order; every other catalogue offers the first four.
const KDConnectorType kKDBasicOffer[] = {1, 2, 3, 4};
const KDConnectorType kKDFlowchartOffer[] = {1, 2, 3, 4, 5, 6, 7, 8};
// A type's place in its list is the index that GetConnector takes, so inserting one shifts those
// behind it: here index 4 gives type 14, in the ER list index 4 gives type 11.
const KDConnectorType kKDUMLOffer[] = {1, 2, 3, 4, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
const KDConnectorType kKDEROffer[] = {1, 2, 3, 4, 11, 12, 13};
const KDConnectorType kKDFamilyTreeOffer[] = {1, 2, 3, 4, 9, 10};
const KDConnectorType kKDValueStreamOffer[] = {1, 2, 3, 4, 28, 29};

// N comes from the array itself, so a longer list needs no change here. An index past the end
// gives 0, which GetConnectorOfType turns into null.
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

// Needs nType from 1 to 29, since the row is taken without a check; Init hands the factories just
// these.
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
        library->arEntries[i] = kKDConnectorRows[i].make(type);
    }
    // Set after the loop, so a factory that runs during Init still sees pInst as null.
    pInst = library;
}

void KDConnectorLibrary::Shutdown()
{
    delete pInst;
    pInst = nullptr;
}

const char* KDConnectorLibrary::GetConnectorName(KDConnectorType type)
{
    // The range test guards the table access: types 0 and 30 give null, type 29 reads row 28.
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
        // Catalogues without a case of their own, such as 0 or 36, offer the basic four; from 37
        // on type stays 0 and the result is null.
        if (catalogue <= 36) type = KDOffered(kKDBasicOffer, index);
    }
    return GetConnectorOfType(type);
}

// The connector registry: the entry of each type and what each catalogue's palette offers.
#include "connectorlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class ConnectorLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { KDConnectorLibrary::Init(); }
    void TearDown() override { KDConnectorLibrary::Shutdown(); }
};

}  // namespace

TEST_F(ConnectorLibraryTest, CataloguesOfferTheirConnectorsInPaletteOrder)
{
    struct Case {
        unsigned catalogue, index;
        KDConnectorType type;  // 0: nothing
    };
    const Case cases[] = {
        {2, 4, 14}, {3, 7, 0}, {0, 4, 0}, {37, 0, 0}, {0, 0, 1}, {0, 3, 4}, {36, 3, 4}, {36, 4, 0},
        {1, 4, 5}, {1, 7, 8}, {1, 8, 0}, {2, 17, 27}, {2, 18, 0}, {3, 4, 11}, {3, 6, 13}, {11, 4, 9},
        {11, 5, 10}, {11, 6, 0}, {19, 4, 28}, {19, 5, 29}, {19, 6, 0}, {unsigned(-1), 0, 0}, {1, unsigned(-1), 0},
    };
    const KDConnectorLibrary* library = KDConnectorLibrary::pInst;
    ASSERT_NE(library, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.catalogue) + "/" + std::to_string(c.index));
        KDCatalogueConnector* entry = library->GetConnector(c.catalogue, c.index);
        if (c.type == 0) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetConnectorType(), c.type);
    }
}

TEST_F(ConnectorLibraryTest, EveryTypeHasOneEntryWithItsPair)
{
    const KDConnectorLibrary* library = KDConnectorLibrary::pInst;
    for (KDConnectorType t = 1; t <= 29; ++t) {
        SCOPED_TRACE(t);
        KDCatalogueConnector* entry = library->GetConnectorOfType(t);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetConnectorType(), t);
        EXPECT_EQ(entry->GetType(), 2);
        EXPECT_STREQ(entry->GetName(), KDConnectorLibrary::GetConnectorName(t));
        for (KDConnectorType other = 1; other < t; ++other) EXPECT_NE(library->GetConnectorOfType(other), entry);
    }
    EXPECT_EQ(library->GetConnectorOfType(0), nullptr);
    EXPECT_EQ(library->GetConnectorOfType(30), nullptr);

    struct Pair {
        KDConnectorType type;
        unsigned catalogue, index;
        const char* name;
    };
    const Pair pairs[] = {
        {1, 0, 0, "Straight Connector  (Shift + S)"},
        {10, 0, 9, "Family Tree Divorced  (Shift + D)"},
        {11, 0, 11, "One Connector  (Shift + E)"},
        {13, 0, 12, "Participation  Connector  (Shift + P)"},
        {14, 2, 13, "Found Message 1  (Alt + F)"},
        {21, 2, 20, "Generalization   (Alt + G)"},
        {29, 19, 28, "Electronic Information  (Shift + V)"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.type);
        KDCatalogueConnector* entry = library->GetConnectorOfType(p.type);
        EXPECT_EQ(entry->GetCatalogueIndex(), p.catalogue);
        EXPECT_EQ(entry->GetIndexInCatalogue(), p.index);
        EXPECT_STREQ(entry->GetName(), p.name);
    }
}

TEST(ConnectorLibrary, LifecycleIsIdempotent)
{
    EXPECT_EQ(KDConnectorLibrary::pInst, nullptr);
    KDConnectorLibrary::Shutdown();
    KDConnectorLibrary::Init();
    KDConnectorLibrary* first = KDConnectorLibrary::pInst;
    KDConnectorLibrary::Init();
    EXPECT_EQ(KDConnectorLibrary::pInst, first);
    KDConnectorLibrary::Shutdown();
    EXPECT_EQ(KDConnectorLibrary::pInst, nullptr);
}

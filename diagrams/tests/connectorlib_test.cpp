// The connector registry: the entry of each type and what each catalogue's palette offers.
#include "connectorlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Gives each test a registry of its own. TearDown matters beyond this fixture:
// LifecycleIsIdempotent expects to find no instance when it begins.
class ConnectorLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { KDConnectorLibrary::Init(); }
    void TearDown() override { KDConnectorLibrary::Shutdown(); }
};

}  // namespace

// In the catalogues probed here, indexes 0 to 3 are the general types 1 to 4, and a catalogue's
// own connectors follow from index 4. In catalogue 2, index 4 is type 14 and index 17 is type 14 +
// 13 = 27; index 18 is past the end.
TEST_F(ConnectorLibraryTest, CataloguesOfferTheirConnectorsInPaletteOrder)
{
    struct Case {
        unsigned catalogue, index;
        KDConnectorType type;  // 0: nothing
    };
    // The edges are covered as well: catalogue 36 still offers the four general types and 37
    // offers nothing. The largest unsigned value stands in for a catalogue or index far out of
    // range, where adding to it would wrap round.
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
            // There is no entry to look into here, so the type check below must be skipped.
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
        // Comparing with all lower types makes the 29 entries distinct from one another, so no two
        // types share an entry.
        for (KDConnectorType other = 1; other < t; ++other) EXPECT_NE(library->GetConnectorOfType(other), entry);
    }
    // 0 and 30 are the values just outside the range, and both give null.
    EXPECT_EQ(library->GetConnectorOfType(0), nullptr);
    EXPECT_EQ(library->GetConnectorOfType(30), nullptr);

    // Catalogue and index here are what the entry itself reports, not its place in a palette: type
    // 14 is offered at 2/4 but reports 2/13. The pair is no unique key either, since types 12 and
    // 13 both report 0/12; look entries up by type.
    struct Pair {
        KDConnectorType type;
        unsigned catalogue, index;
        const char* name;
    };
    // Every name byte for byte: two spaces before the parenthesis, three after Generalization.
    const Pair pairs[] = {
        {1, 0, 0, "Straight Connector  (Shift + S)"},
        {2, 0, 1, "Orthogonal Connector  (Shift + O)"},
        {3, 0, 2, "Curved Connector  (Shift + C)"},
        {4, 0, 3, "Rounded Orthogonal Connector  (Shift + R)"},
        {5, 0, 4, "Straight Yes Connector  (Shift + Y)"},
        {6, 0, 5, "Straight No Connector  (Shift + N)"},
        {7, 0, 6, "Orthogonal Yes Connector  (Shift + T)"},
        {8, 0, 7, "Orthogonal No Connector  (Shift + H)"},
        {9, 0, 8, "Family Tree Married  (Shift + M)"},
        {10, 0, 9, "Family Tree Divorced  (Shift + D)"},
        {11, 0, 11, "One Connector  (Shift + E)"},
        {12, 0, 12, "Many Connector  (Shift + A)"},
        {13, 0, 12, "Participation  Connector  (Shift + P)"},
        {14, 2, 13, "Found Message 1  (Alt + F)"},
        {15, 2, 14, "Found Message 2  (Alt + O)"},
        {16, 2, 15, "Return  (Alt + R)"},
        {17, 2, 16, "Association 1  (Alt + A)"},
        {18, 2, 17, "Aggregation 1  (Alt + E)"},
        {19, 2, 18, "Composition 1  (Alt + C)"},
        {20, 2, 19, "Dependency  (Alt + D)"},
        {21, 2, 20, "Generalization   (Alt + G)"},
        {22, 2, 21, "Association 2  (Alt + S)"},
        {23, 2, 22, "Inner Class  (Alt + I)"},
        {24, 2, 23, "Implementation  (Alt + M)"},
        {25, 2, 24, "Aggregation 2  (Alt + T)"},
        {26, 2, 25, "Composition 2  (Alt + P)"},
        {27, 2, 26, "Association 3  (Alt + L)"},
        {28, 19, 27, "Manual Information  (Shift + U)"},
        {29, 19, 28, "Electronic Information  (Shift + V)"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.type);
        // Used without a null check because the loop above has already left the test if one of the
        // types 1 to 29 had no entry.
        KDCatalogueConnector* entry = library->GetConnectorOfType(p.type);
        EXPECT_EQ(entry->GetCatalogueIndex(), p.catalogue);
        EXPECT_EQ(entry->GetIndexInCatalogue(), p.index);
        EXPECT_STREQ(entry->GetName(), p.name);
    }
}

// A plain TEST without the fixture, because it has to start with no instance. A Shutdown without
// an instance does nothing, and a second Init keeps the first instance, so pointers taken earlier
// stay valid.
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

// The bitmap icons: the iOS icon kinds of catalogue 20 (slots 22 to 66), the Icons catalogue 33
// that repeats them in its slots 0 to 44 and adds sixteen of its own, and the user's road through
// the bitmap catalogues in the main window.
#include <gtest/gtest.h>

#include "bitmap_fixture.h"
#include "catalogue_checks.h"

namespace {

struct IconKind {
    unsigned slot;
    const char* name;
    int picture;
};

// Catalogue 20.
const IconKind kIOSIcons[] = {
    {22, "Add", 608},
    {23, "Airplane Mode", 609},
    {24, "Alarm", 610},
    {25, "Android", 611},
    {26, "Apple", 612},
    {27, "Battery", 613},
    {28, "Bell", 614},
    {29, "Bluetooth", 615},
    {30, "Calendar", 616},
    {31, "Camera", 617},
    {32, "Chat", 618},
    {33, "Compose", 619},
    {34, "Facebook", 620},
    {35, "Facetime", 621},
    {36, "Folder", 622},
    {37, "Google", 623},
    {38, "Heart", 624},
    {39, "Help", 625},
    {40, "House", 626},
    {41, "iCloud", 627},
    {42, "Image", 628},
    {43, "Inbox", 629},
    {44, "Information", 630},
    {45, "Keyboard", 631},
    {46, "LinkedIn", 632},
    {47, "Location", 633},
    {48, "Lock", 634},
    {49, "Mail", 635},
    {50, "Microphone", 636},
    {51, "Next", 637},
    {52, "Notification", 638},
    {53, "Option", 639},
    {54, "Paper Plane", 640},
    {55, "Phone", 641},
    {56, "Play", 642},
    {57, "Previous", 643},
    {58, "Search", 644},
    {59, "Settings", 645},
    {60, "SquareGrid", 646},
    {61, "Switch", 647},
    {62, "Trash", 648},
    {63, "Twitter", 649},
    {64, "Unlock", 650},
    {65, "User", 651},
    {66, "Wi-Fi", 652},
};

// Catalogue 33's own.
const IconKind kOwnIcons[] = {
    {45, "Align Center", 653},
    {46, "Justify", 654},
    {47, "Align Left", 655},
    {48, "Align Right", 656},
    {49, "At Sign", 657},
    {50, "Copyright", 658},
    {51, "Download", 659},
    {52, "Pointer", 660},
    {53, "Shopping Cart", 661},
    {54, "Text Bold", 662},
    {55, "Text Italic", 663},
    {56, "Text Undeline", 664},
    {57, "Thumbs down", 665},
    {58, "Thumbs up", 666},
    {59, "Zoom in", 667},
    {60, "Zoom out", 668},
};

void ExpectIcon(KDSymbolFactory* f, unsigned catalogue, unsigned slot, const char* name)
{
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->GetName(), name);
    EXPECT_EQ(f->GetCatalogueIndex(), catalogue);
    EXPECT_EQ(f->GetIndexInCatalogue(), slot);
    PathKindObject o(f);
    ASSERT_NE(o.symbol, nullptr);
    ASSERT_NE(o.node, nullptr);
    const KDSymbol& s = *o.symbol;
    EXPECT_EQ(s.GetObjectType(), kKDObjectTypeImage);
    EXPECT_TRUE(o.symbol->IsImage());
    EXPECT_EQ(s.GetFactory(), KDSymbolLibrary::GetFactory(catalogue, slot));
    EXPECT_EQ(s.vHalfSize, Vec2<float>(5, 5));
    EXPECT_EQ(s.pFillBrush, nullptr);
    EXPECT_EQ(s.pStroke, nullptr);
    EXPECT_EQ(s.pText, nullptr);
    ASSERT_EQ(s.GetAnchorCount(), 9u);
    for (unsigned a = 0; a < 9; ++a) {
        EXPECT_EQ(s.GetAnchorPosition(a), kKDAnchorSet9[a].position) << a;
        EXPECT_EQ(s.GetAnchorDirection(a), kKDAnchorSet9[a].direction) << a;
    }
}

using IconsCatalogue = PathKindTest;

TEST_F(IconsCatalogue, IOSIconKindsHaveTheirExactNamesAndPictures)
{
    ASSERT_EQ(sizeof kIOSIcons / sizeof kIOSIcons[0], 45u);
    for (const IconKind& k : kIOSIcons) {
        SCOPED_TRACE(std::to_string(k.slot) + " " + k.name);
        ExpectIcon(KDSymbolLibrary::GetFactory(20, k.slot), 20, k.slot, k.name);
        const KDBitmapKind* row = KDFindBitmapKind(20, k.slot);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->picture, k.picture);
    }
    // The rest of the catalogue is not built here.
    for (unsigned slot : {0u, 21u}) EXPECT_EQ(KDFindBitmapKind(20, slot), nullptr) << slot;
    EXPECT_EQ(KDMakeIOSIconFactory(21), nullptr);
    EXPECT_EQ(KDMakeIOSIconFactory(67), nullptr);
}

// Slots 0 to 44 hold objects of their own of the iOS kinds, which report the iOS pair and make
// the iOS kind; 45 to 60 are the catalogue's own.
TEST_F(IconsCatalogue, SlotsMapToTheIOSKindsThenToTheirOwn)
{
    for (const IconKind& k : kIOSIcons) {
        const unsigned slot = k.slot - 22;
        SCOPED_TRACE(std::to_string(slot) + " " + k.name);
        KDSymbolFactory* entry = KDSymbolLibrary::GetFactory(33, slot);
        KDSymbolFactory* home = KDSymbolLibrary::GetFactory(20, k.slot);
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry, home);
        EXPECT_STREQ(entry->GetName(), k.name);
        EXPECT_EQ(entry->GetCatalogueIndex(), 20u);
        EXPECT_EQ(entry->GetIndexInCatalogue(), k.slot);
        KDSymbol* s = entry->CreateSymbol();
        EXPECT_EQ(s->GetFactory(), home);
        delete s;
        EXPECT_EQ(608 + int(slot), k.picture);
    }
    ASSERT_EQ(sizeof kOwnIcons / sizeof kOwnIcons[0], 16u);
    for (const IconKind& k : kOwnIcons) {
        SCOPED_TRACE(std::to_string(k.slot) + " " + k.name);
        ExpectIcon(KDSymbolLibrary::GetFactory(33, k.slot), 33, k.slot, k.name);
        const KDBitmapKind* row = KDFindBitmapKind(33, k.slot);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->picture, k.picture);
    }
    EXPECT_EQ(KDMakeIconsFactory(44), nullptr);
    EXPECT_EQ(KDMakeIconsFactory(61), nullptr);
}

// The pictures of an Icons slot and its iOS twin are held apart: each gives its own.
TEST_F(IconsCatalogue, IconFromTheIconsCatalogueDrawsThatSlotsPicture)
{
    TestPicture ios(6, 6), icons(10, 4);
    KDSymbolFactory* entry = KDSymbolLibrary::GetFactory(33, 3);
    KDSymbolFactory* home = KDSymbolLibrary::GetFactory(20, 25);
    home->SaveImageBuffer(&ios.buffer);
    entry->SaveImageBuffer(&icons.buffer);
    EXPECT_EQ(entry->GetImageBuffer(), &icons.buffer);
    EXPECT_EQ(home->GetImageBuffer(), &ios.buffer);
    // The factory's own node asks the symbol's factory: the iOS one.
    PathKindObject o(entry);
    PictureRecorder painter;
    o.node->Paint(painter, Mat2<float>(), nullptr);
    EXPECT_EQ(painter.picture, &ios.buffer);
    home->SaveImageBuffer(nullptr);
    entry->SaveImageBuffer(nullptr);
}

// --- The user's road ---

using BitmapUserPath = CatalogueUserPath;

std::vector<unsigned> Slots(unsigned first, unsigned last)
{
    std::vector<unsigned> out;
    for (unsigned s = first; s <= last; ++s) out.push_back(s);
    return out;
}

// The pictures come back from the file as plain images with their pictures.
TEST_F(BitmapUserPath, NetworkCiscoPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(15, Slots(0, 18), "network-cisco");
}

TEST_F(BitmapUserPath, NetworkNonCiscoBasicPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(18, Slots(0, 22), "network-noncisco-1");
}

TEST_F(BitmapUserPath, NetworkNonCiscoDetailedPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(18, Slots(23, 44), "network-noncisco-2");
}

TEST_F(BitmapUserPath, IOSIconsFirstHalfPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(20, Slots(22, 44), "ios-icons-1");
}

TEST_F(BitmapUserPath, IOSIconsSecondHalfPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(20, Slots(45, 66), "ios-icons-2");
}

// The Icons catalogue's first 45 entries are the iOS kinds, whose road is the iOS catalogue's.
TEST_F(BitmapUserPath, IconsPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(33, Slots(45, 60), "icons");
}

}  // namespace

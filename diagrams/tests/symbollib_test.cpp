// The symbol registry: the pairs documents store symbols by, shared entries, placeholders.
#include "symbollib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Init runs before each case and Shutdown after it, so a picture or entry changed in one case
// doesn't reach the next. LifecycleIsIdempotent below does without this fixture because it needs
// to start with no library at all.
class SymbolLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { KDSymbolLibrary::Init(); }
    void TearDown() override { KDSymbolLibrary::Shutdown(); }
};

using Bytes = std::vector<unsigned char>;

// Copies the bytes out, so the result outlives the array and two streams can be compared with ==.
// The writer has to be closed before this is called.
Bytes Take(LSizedArray<unsigned char>& array) { return Bytes(array.data, array.data + array.size); }

}  // namespace

TEST_F(SymbolLibraryTest, FindsExactlyThePairsOfTheCatalogues)
{
    unsigned total = 0;
    // The same 914 comes back in EveryEntryKeepsTheContract as the number of distinct factory
    // objects, so the two cases have to be changed together when an entry is added.
    for (unsigned c = 0; c < kKDCatalogueCount; ++c) total += KDSymbolLibrary::GetFactoryCount(c);
    EXPECT_EQ(total, 914u);
    // 36 is the last index with a name. 37 is one past it and must give a count of 0 and a fixed
    // title, not a read beyond the table.
    EXPECT_EQ(KDSymbolLibrary::GetFactoryCount(37), 0u);
    EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(36), "Chemistry Drawing");
    EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(37), "Unknown Catalogue");

    KDSymbolFactory* check = KDSymbolLibrary::GetFactory(0, 14);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetCatalogueIndex(), 0u);
    EXPECT_EQ(check->GetIndexInCatalogue(), 14u);
    // The name is compared only when the slot holds a real kind. A placeholder is accepted here
    // and may report another name.
    if (!dynamic_cast<KDPlaceholderSymbolFactory*>(check)) {
        EXPECT_STREQ(check->GetName(), "Filled Check");
    }

    struct Miss {
        unsigned catalogue, index;
    };
    // 0/15 and 36/33 lie just past entries that exist, 0/14 and 36/32. unsigned(-1) is the largest
    // unsigned value: a range check that added one to it would wrap to 0 and let it through.
    for (const Miss& m : {Miss{0, 15}, Miss{37, 0}, Miss{2, unsigned(-1)}, Miss{unsigned(-1), 0}, Miss{36, 33}}) {
        SCOPED_TRACE(std::to_string(m.catalogue) + "/" + std::to_string(m.index));
        EXPECT_EQ(KDSymbolLibrary::GetFactory(m.catalogue, m.index), nullptr);
    }
}

TEST_F(SymbolLibraryTest, SharedEntriesHoldTheKindOfTheirHome)
{
    // c and i are the pair asked for. homeC and homeI are the pair the entry reports, which is the
    // one a document stores.
    struct Case {
        unsigned c, i, homeC, homeI;
    };
    // The rows mostly mark where runs of shared entries begin and end. 33/0 to 33/44 map to 20/22
    // to 20/66, an offset of 22, and 33/45 is its own home again. Runs also skip entries that are
    // shared themselves: 34/52 goes to 32/10 but 34/53 to 32/12, because 32/11 belongs to 30/1.
    const Case cases[] = {
        {0, 0, 0, 0}, {36, 32, 36, 32}, {31, 16, 31, 16}, {31, 17, 20, 5}, {32, 10, 32, 10}, {32, 11, 30, 1},
        {32, 15, 20, 4}, {32, 16, 31, 12}, {32, 19, 30, 9}, {32, 20, 30, 10}, {33, 0, 20, 22}, {33, 44, 20, 66},
        {33, 45, 33, 45}, {33, 60, 33, 60}, {34, 0, 20, 0}, {34, 5, 20, 5}, {34, 21, 20, 21}, {34, 22, 31, 0},
        {34, 25, 31, 4}, {34, 28, 31, 10}, {34, 34, 31, 16}, {34, 35, 30, 0}, {34, 36, 30, 4}, {34, 41, 30, 10},
        {34, 42, 32, 0}, {34, 52, 32, 10}, {34, 53, 32, 12}, {34, 55, 32, 14}, {34, 56, 32, 17}, {34, 57, 32, 18},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.c) + "/" + std::to_string(k.i));
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(k.c, k.i);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetCatalogueIndex(), k.homeC);
        EXPECT_EQ(f->GetIndexInCatalogue(), k.homeI);
    }

    // The names of "General" in palette order.
    const char* const general[58] = {"iPad", "iPhone", "Button", "Textbox", "Search box", "Keyboard",
        "iPad Status Bar", "iPhone Status Bar", "Three Button Control", "Two Button Alert", "Time Picker", "App Icon",
        "On Off Switch", "Progress View", "Checkbox", "Radio Button", "Slider", "Progress Bar", "Phone Button",
        "Header Back", "Header Front", "iMessage Bubble", "Phone", "Tablet", "Text Input", "Toggle Button",
        "Switch On", "Switch Off", "Seek Bar", "Panel", "List View", "Grid View", "Date Picker", "Time Picker",
        "Action Bar", "Rectangle", "Hyperlink Text", "Image Placeholder", "Search", "Tab 1", "Tab 2", "Tab Bar",
        "Dialog Window", "Field", "Horizontal Scrollbar", "Vertical Scrollbar", "Close Button", "Max Button",
        "Min Button", "Help Button", "Tool Button", "Primay Toolbar", "Menubar", "Edit Control", "Rich Text Control",
        "Spin Box", "Combo List", "Group Box"};
    // Entries are compared by position, since a name need not be unique: "Time Picker" stands at
    // both 10 and 33.
    for (unsigned i = 0; i < 58; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(KDSymbolLibrary::GetFactory(34, i)->GetName(), general[i]);
    }
}

// Every entry: a separate object that reports a home which is an entry of its own, and makes
// symbols with sane anchors that are stored under that home.
TEST_F(SymbolLibraryTest, EveryEntryKeepsTheContract)
{
    std::set<const KDSymbolFactory*> seen;
    unsigned shared = 0, storedElsewhere = 0;
    for (unsigned c = 0; c < kKDCatalogueCount; ++c) {
        for (unsigned i = 0; i < KDSymbolLibrary::GetFactoryCount(c); ++i) {
            SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(i));
            KDSymbolFactory* f = KDSymbolLibrary::GetFactory(c, i);
            ASSERT_NE(f, nullptr);
            // insert reports false for an address already in the set, so one object registered
            // under two pairs fails here even where the pairs share a home.
            EXPECT_TRUE(seen.insert(f).second);
            EXPECT_EQ(f->GetType(), 1);
            ASSERT_NE(f->GetName(), nullptr);
            EXPECT_NE(f->GetName()[0], 0);
            const unsigned hc = f->GetCatalogueIndex(), hi = f->GetIndexInCatalogue();
            // The reported pair is looked up again and must report itself. Finding a home
            // therefore takes one step, and no entry may name a home that is itself shared.
            KDSymbolFactory* home = KDSymbolLibrary::GetFactory(hc, hi);
            ASSERT_NE(home, nullptr);
            EXPECT_EQ(home->GetCatalogueIndex(), hc);  // a home is its own home
            EXPECT_EQ(home->GetIndexInCatalogue(), hi);
            EXPECT_STREQ(home->GetName(), f->GetName());
            if (hc != c || hi != i) ++shared;
            // No entry of catalogue 34 is its own home, so all of its 58 entries count as shared.
            EXPECT_FALSE(c == 34 && hc == 34);

            KDSymbol* s = f->CreateSymbol();
            ASSERT_NE(s, nullptr);
            // Stored under its home, or (a bar chart, kept as a column chart with switched
            // axes) under another home entry.
            const KDSymbolFactory* stored = s->GetFactory();
            ASSERT_NE(stored, nullptr);
            // The factory a symbol names must be the very object the library returns for that
            // pair. Otherwise a saved symbol would come back under a different entry.
            EXPECT_EQ(KDSymbolLibrary::GetFactory(stored->GetCatalogueIndex(), stored->GetIndexInCatalogue()), stored);
            if (stored != home) ++storedElsewhere;
            // Anchors lie on or near the half-size box: a fuse's terminal anchor stands at 1.2.
            for (unsigned a = 0; a < s->GetAnchorCount(); ++a) {
                EXPECT_LE(std::abs(s->GetAnchorPosition(a).x), 1.2f);
                EXPECT_LE(std::abs(s->GetAnchorPosition(a).y), 1.2f);
                // ~15u keeps every bit above the lowest four, so directions 0 to 15 pass and 16
                // would fail.
                EXPECT_EQ(s->GetAnchorDirection(a) & ~15u, 0u);
            }
            KDNode* node = f->CreateNode(s);
            EXPECT_NE(node, nullptr);
            // The node was made from the symbol, so it goes first.
            delete node;
            delete s;
        }
    }
    EXPECT_EQ(seen.size(), 914u);
    // The terms are 31/17 alone, then 32/11, 15, 16, 19 and 20, then 33/0 to 33/44, then the whole
    // of catalogue 34. That makes 109 shared entries and leaves 805 that are their own homes.
    EXPECT_EQ(shared, 1u + 5u + 45u + 58u);
    EXPECT_EQ(storedElsewhere, 1u);
}

TEST_F(SymbolLibraryTest, GeneralEntryFiveIsStoredAsIOSFive)
{
    KDSymbolFactory* general = KDSymbolLibrary::GetFactory(34, 5);
    KDSymbolFactory* ios = KDSymbolLibrary::GetFactory(20, 5);
    // The two entries are separate objects, so the checks below show that the symbol names its
    // home and not the factory that made it.
    ASSERT_NE(general, ios);
    KDSymbol* s = general->CreateSymbol();
    KDSymbolFactory* stored = s->GetFactory();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetCatalogueIndex(), 20u);
    EXPECT_EQ(stored->GetIndexInCatalogue(), 5u);
    // Reading the pair back finds the iOS entry.
    EXPECT_EQ(KDSymbolLibrary::GetFactory(stored->GetCatalogueIndex(), stored->GetIndexInCatalogue()), ios);
    delete s;
}

TEST_F(SymbolLibraryTest, PicturesBelongToOneEntry)
{
    KDSymbolFactory* ios = KDSymbolLibrary::GetFactory(20, 30);
    // With the offset of 22, 33/8 has 20/30 as its home. The entries share a kind but not the
    // picture pointer, so setting it on one must leave the other null.
    KDSymbolFactory* icons = KDSymbolLibrary::GetFactory(33, 8);
    ASSERT_NE(ios, icons);
    int picture = 0;  // stands for an image; never dereferenced
    ios->SaveImageBuffer(reinterpret_cast<LImageBuffer*>(&picture));
    EXPECT_EQ(ios->GetImageBuffer(), reinterpret_cast<LImageBuffer*>(&picture));
    EXPECT_EQ(icons->GetImageBuffer(), nullptr);
    // Takes the pointer back before the local it points to goes out of scope and before TearDown
    // shuts the library down.
    ios->SaveImageBuffer(nullptr);
}

// Runs outside the fixture, whose SetUp would already have made the library that the first line
// expects to be absent.
TEST(SymbolLibrary, LifecycleIsIdempotent)
{
    EXPECT_EQ(KDSymbolLibrary::pInst, nullptr);
    EXPECT_EQ(KDSymbolLibrary::GetFactory(0, 0), nullptr);
    KDSymbolLibrary::Shutdown();
    KDSymbolLibrary::Init();
    KDSymbolLibrary* first = KDSymbolLibrary::pInst;
    KDSymbolLibrary::Init();
    // A second Init must keep the existing library, or factory pointers already handed out would
    // go stale.
    EXPECT_EQ(KDSymbolLibrary::pInst, first);
    // Calls aren't counted: one Shutdown undoes both Inits, and a further one does nothing.
    KDSymbolLibrary::Shutdown();
    EXPECT_EQ(KDSymbolLibrary::pInst, nullptr);
    KDSymbolLibrary::Shutdown();
}

// --- Placeholders keep what the real kind stored ---

namespace {

// A nested stream as a kind of its own might write it, with chunks of every type.
Bytes NestedStream()
{
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream(array);
    LSDFWriter<LOutputStreamByteArray> w;
    // SaveNested opens its writer with the same 10 and 5, so any difference between the two
    // results comes from the chunks.
    EXPECT_TRUE(w.Open(stream, 10, 5));
    w.WriteInt(0x10, 3);
    w.WriteString(0x11, "");
    // 0x12 holds a float, a string and the empty container 0x15. Inner containers are ended first,
    // each with the id it was started with.
    w.StartContainer(0x12);
    w.WriteFloat(0x13, 1.5f);
    w.WriteString(0x14, "lane");
    w.StartContainer(0x15);
    w.EndContainer(0x15);
    w.EndContainer(0x12);
    // A blob without data and the empty container after it are easy to lose in a copy that keeps
    // only chunks with content.
    w.WriteBlob(0x16, nullptr, 0);
    w.StartContainer(0x17);
    w.EndContainer(0x17);
    w.WriteBool(0x18, true);
    w.Close();
    return Take(array);
}

Bytes SaveNested(const KDSymbol& symbol)
{
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream(array);
    LSDFWriter<LOutputStreamByteArray> w;
    EXPECT_TRUE(w.Open(stream, 10, 5));
    symbol.Save(w);
    w.Close();
    return Take(array);
}

}  // namespace

TEST_F(SymbolLibraryTest, PlaceholderWritesBackWhatItRead)
{
    // Every slot of the library may hold its real kind: the placeholder is made here.
    KDPlaceholderSymbolFactory placeholder(20, 1);
    KDPlaceholderSymbolFactory* f = &placeholder;
    const Bytes original = NestedStream();
    LInputStreamBuffer input(original.data(), original.size());
    LSDFReader<LInputStreamBuffer> reader;
    ASSERT_TRUE(reader.Open(input, 10));
    KDSymbol* s = f->CreateSymbol(reader);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SaveNested(*s), original);
    // It answers for its pair as the library holds it.
    EXPECT_EQ(s->GetFactory(), KDSymbolLibrary::GetFactory(20, 1));
    delete s;

    // A plain symbol of the kind carries the empty stream.
    KDSymbol* plain = f->CreateSymbol();
    EXPECT_EQ(SaveNested(*plain).size(), 28u);
    delete plain;
}

TEST_F(SymbolLibraryTest, PlaceholderKeepsTheChunksBeforeACut)
{
    KDPlaceholderSymbolFactory factory(10, 7);
    KDPlaceholderSymbolFactory* f = &factory;
    const Bytes original = NestedStream();
    // Cut inside the third chunk (the container): the int and the "" survive.
    const size_t cut = 24 + 16 + 13 + 20;
    // The cut falls at byte 73: 24 before the first chunk, 16 for the int, 13 for the string and
    // 20 into the container.
    const Bytes part(original.begin(), original.begin() + long(cut));
    LInputStreamBuffer input(part.data(), part.size());
    LSDFReader<LInputStreamBuffer> reader;
    ASSERT_TRUE(reader.Open(input, 10));
    KDSymbol* s = f->CreateSymbol(reader);
    // A stream that ends early still gives a symbol, not null, so the rest of the document can
    // keep it.
    ASSERT_NE(s, nullptr);
    auto* placeholder = dynamic_cast<KDPlaceholderSymbol*>(s);
    ASSERT_NE(placeholder, nullptr);
    std::string ids;
    for (const LSDFUnknownChunk* c = placeholder->keptChunks.head; c; c = c->next) ids += std::to_string(c->id) + ",";
    // The ids print in decimal, so 0x10 and 0x11 read as 16 and 17, in stream order. A half-read
    // container would add "18,".
    EXPECT_EQ(ids, "16,17,");
    delete s;
}

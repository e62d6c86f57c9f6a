// The feature-variant chunks of the document schema: written and applied only while on.
#include <gtest/gtest.h>

#include "symbol.h"
#include "vgdtest.h"

namespace {

// Names follow each other without a separator; VgdVariantRecordWith cuts them at each
// "VELLUMGRAPH". "VELLUMGRAPHAddanchorson" does not end in "off", so two characters are dropped
// and both the on and off forms of that stem leave the record before this text is appended.
// Variants not named here keep their state.
const char kAllOn[] = "VELLUMGRAPHAddanchorsonVELLUMGRAPHOnepagepdfon";
const char kAllOff[] = "VELLUMGRAPHAddanchorsoffVELLUMGRAPHOnepagepdfoff";

// A document of one catalogue symbol with original anchors, counters and half-size, fit to one page.
void BuildVariantDocument(KDDocumentManager& doc)
{
    KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
    s->SetHalfSize(Vec2<float>(8, 6));
    // Each value differs from its neighbours (4 by 3 against 8 by 6, counters 3 and 7), so a field
    // stored in another's place shows up in the comparisons.
    s->vOriginalHalfSize = Vec2<float>(4, 3);
    s->arOriginalAnchors.SetSize(2);
    s->arOriginalAnchors[0] = KDAnchor(-1, 0, 1);
    s->arOriginalAnchors[1] = KDAnchor(0.5f, 1, 4);
    s->nAddedAnchors1 = 3;
    s->nAddedAnchors2 = 7;
    KDObject* top[] = {s};
    doc.Append(top, 1, nullptr);
    doc.bFitToOnePage = true;
}

std::vector<unsigned char> SaveToMemory(const KDDocumentManager& doc)
{
    // The inner block ends the writer and the stream before bytes is read, so the copy is taken
    // from finished output.
    LSizedArray<unsigned char> bytes;
    {
        LOutputStreamByteArray stream(bytes);
        VgdWriter writer;
        // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(writer.Open(stream, kKDStreamApplicationId, kKDStreamVersion));
        KDSave(writer, &doc, nullptr);
        writer.Close();
    }
    return std::vector<unsigned char>(bytes.data, bytes.data + bytes.size);
}

// Null unless the walk finds exactly one object, so callers assert on the result before using it.
// The cast is unchecked and relies on these tests putting nothing but symbols into their
// documents.
KDSymbol* OnlySymbol(KDDocumentManager& doc)
{
    const std::vector<KDObject*> all = VgdWalk(&doc);
    EXPECT_EQ(all.size(), 1u);
    return all.size() == 1 ? static_cast<KDSymbol*>(all[0]) : nullptr;
}

}  // namespace

using FileVariants = VgdFiles;

TEST_F(FileVariants, OnTheOriginalAnchorsAndOnePageSettingRoundTrip)
{
    // Lives to the end of the test, since the variants have to be on for the load as well as for
    // the save.
    VgdVariantRecord on(kAllOn);
    KDDocumentManager doc;
    BuildVariantDocument(doc);
    const std::string p = Path("on.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(p.c_str(), &doc, nullptr));

    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(p.c_str(), &loaded, nullptr, nullptr));
    EXPECT_TRUE(loaded.bFitToOnePage);
    KDSymbol* s = OnlySymbol(loaded);
    ASSERT_NE(s, nullptr);
    // 4, 3 and 0.5 are exact in binary floating point, so plain equality holds after the round
    // trip.
    EXPECT_EQ(s->vOriginalHalfSize.x, 4.0f);
    EXPECT_EQ(s->vOriginalHalfSize.y, 3.0f);
    ASSERT_EQ(s->arOriginalAnchors.size, 2u);
    EXPECT_EQ(s->arOriginalAnchors[1].position.x, 0.5f);
    EXPECT_EQ(s->arOriginalAnchors[1].direction, 4u);
    EXPECT_EQ(s->nAddedAnchors1, 3);
    EXPECT_EQ(s->nAddedAnchors2, 7);
}

TEST_F(FileVariants, OffTheChunksAreNeitherWrittenNorApplied)
{
    std::string p = Path("on.vgd");
    std::vector<unsigned char> withOn;
    {
        // The record is put back when the block ends; the file and withOn stay behind as output
        // written while on.
        VgdVariantRecord on(kAllOn);
        KDDocumentManager doc;
        BuildVariantDocument(doc);
        ASSERT_TRUE(KDSaveDocumentFile(p.c_str(), &doc, nullptr));
        withOn = SaveToMemory(doc);
    }
    VgdVariantRecord off(kAllOff);
    KDDocumentManager doc, plain;
    BuildVariantDocument(doc);
    // The comparison document repeats the factory and the half-size of BuildVariantDocument and
    // leaves out only the variant fields. Any other difference between the two would break the
    // byte comparison.
    KDObject* top[] = {KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol()};
    static_cast<KDSymbol*>(top[0])->SetHalfSize(Vec2<float>(8, 6));
    plain.Append(top, 1, nullptr);
    // Off, the variant fields leave no trace in the bytes.
    EXPECT_EQ(SaveToMemory(doc), SaveToMemory(plain));
    // Shows that the variant fields do take up bytes while on; without it the equality above would
    // also hold if they were never written at all.
    EXPECT_LT(SaveToMemory(doc).size(), withOn.size());

    // A file written while on loads without them while off.
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(p.c_str(), &loaded, nullptr, nullptr));
    EXPECT_FALSE(loaded.bFitToOnePage);
    KDSymbol* s = OnlySymbol(loaded);
    ASSERT_NE(s, nullptr);
    // 1 is the value of a symbol that was given no original size; the file holds 4. The half-size
    // of 8 checked below shows that the ordinary data of the same symbol was still read.
    EXPECT_EQ(s->vOriginalHalfSize.x, 1.0f);
    EXPECT_EQ(s->arOriginalAnchors.size, 0u);
    EXPECT_EQ(s->nAddedAnchors1, 0);
    EXPECT_EQ(s->vHalfSize.x, 8.0f);
}

TEST_F(FileVariants, StoredCountsAndSizesAreJudged)
{
    // Builds a stream with one symbol whose stored anchor count, first counter and original
    // half-width are chosen by the caller. Three anchor records follow whatever the count says, so
    // count and records can disagree.
    auto symbol = [](int32_t count, int32_t added1, float originalHalfWidth) {
        return VgdStream([=](VgdWriter& w) {
            w.StartContainer(0x1500);
            VgdObject(w, 0x1520, [=](VgdWriter& k) {
                k.WriteInt(0x1521, 1);
                k.WriteInt(0x1522, 0);
                k.WriteInt(0x1524, count);
                k.WriteInt(0x1525, added1);
                VgdFigure(k, 0, 0);
                k.WriteFloat(0x2405, originalHalfWidth);
                k.StartContainer(0x2400);
                for (int32_t i : {1, 0, 1}) {  // a duplicate index: the later record wins
                    k.StartContainer(0x2400);
                    // The position tells the index: record 1 gets 1.25 and record 0 gets 0.25.
                    k.WriteFloat(0x2401, float(i) + 0.25f);
                    k.WriteInt(0x2404, i);
                    k.EndContainer(0x2400);
                }
                k.EndContainer(0x2400);
            });
            w.EndContainer(0x1500);
        });
    };
    for (const char* record : {kAllOn, kAllOff}) {
        SCOPED_TRACE(record);
        VgdVariantRecord variants(record);
        // Compares addresses, not text: the loop hands out the two arrays themselves, so the
        // pointer is enough to tell the passes apart.
        const bool on = record == kAllOn;

        // A size of 2^31 - 1 takes no more entries than the records read.
        KDDocumentManager huge;
        ASSERT_TRUE(Load(symbol(INT32_MAX, 2, 0.05f), huge));
        KDSymbol* s = OnlySymbol(huge);
        ASSERT_NE(s, nullptr);
        // The stored count is 2147483647, but three records follow, so the array ends with 3
        // entries while on. While off it stays empty.
        EXPECT_EQ(s->arOriginalAnchors.size, on ? 3u : 0u);
        if (on) {
            EXPECT_EQ(s->arOriginalAnchors[1].position.x, 1.25f);
            EXPECT_EQ(s->vOriginalHalfSize.x, 0.1f);  // raised like every half-size
            EXPECT_EQ(s->nAddedAnchors1, 2);
        }

        // A counter of -1 drops the symbol either way.
        KDDocumentManager dropped;
        // The load itself still succeeds; only the symbol is missing. OnlySymbol would report a
        // failure here, so the walk is counted directly.
        ASSERT_TRUE(Load(symbol(1, -1, 2), dropped));
        EXPECT_EQ(VgdWalk(&dropped).size(), 0u);

        // A negative size other than -1 gives no original anchors.
        KDDocumentManager negative;
        // The symbol survives a count of -5, but the three records in the stream are not taken
        // over, whether the variants are on or off.
        ASSERT_TRUE(Load(symbol(-5, 0, 2), negative));
        s = OnlySymbol(negative);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->arOriginalAnchors.size, 0u);
    }
}

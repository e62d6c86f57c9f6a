// The wheel pickers' caption places: rows that fill the height inside the stroke, each picker's
// columns, the sizes that never drop below 0.1, and the places turned with the picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogues/symbol_wireframe_composite.h"
#include "catalogues/symbol_wireframe_pickers.h"
#include "symbollib.h"
#include "blob_fixture.h"
#include "catalogue_checks.h"
#include "composite_doc_fixture.h"
#include "pathkind_fixture.h"
#include "uml_fixture.h"
#include "wireframe_order_checks.h"

namespace {

// One row of the caption table: the layout and slot to ask for, then the expected centre (x, y)
// measured from the picker's own centre and the expected half sizes (hw, hh). Negative y is the
// upper half, as the first rows have the lowest y.
struct PickerCase {
    const char* what;
    const KDPickerLayout* layout;
    unsigned slot;
    float strokeWidth;  // 0: no stroke
    float x, y, hw, hh;
};

// A width of 0 stands for a picker without a stroke, which still keeps an inset, so it maps to the
// constant and not to 0. The table's figures show that inset as 0.2: the first iOS column starts
// at -16.3 - 13.5 = -29.8.
float HalfLine(float strokeWidth)
{
    return strokeWidth > 0 ? strokeWidth / 2 : kKDPickerNoStrokeHalfLine;
}

// The layouts are held by address, so a test can both loop over them and tell them apart by
// comparing pointers, as the tiny picker test does for the date picker.
const KDPickerLayout* const kIOS = &kKDIOSTimePickerLayout;
const KDPickerLayout* const kDate = &kKDAndroidDatePickerLayout;
const KDPickerLayout* const kTime = &kKDAndroidTimePickerLayout;

// A new picker is 30 x 20.
const PickerCase kCases[] = {
    {"iOS first date", kIOS, 0, 0, -16.3f, -15.84f, 13.5f, 3.96f},
    {"iOS second date", kIOS, 1, 0, -16.3f, -7.92f, 13.5f, 3.96f},
    {"iOS today", kIOS, 2, 0, -16.3f, 0, 13.5f, 3.96f},
    {"iOS fourth date", kIOS, 3, 0, -16.3f, 7.92f, 13.5f, 3.96f},
    {"iOS last date", kIOS, 4, 0, -16.3f, 15.84f, 13.5f, 3.96f},
    {"iOS hour", kIOS, 7, 0, 2.25f, 0, 5.25f, 3.96f},
    {"iOS minute", kIOS, 14, 0, 13.3f, 15.84f, 6, 3.96f},
    {"iOS AM", kIOS, 15, 0, 23.8f, -7.92f, 6, 3.96f},
    {"iOS PM", kIOS, 16, 0, 23.8f, 0, 6, 3.96f},
    {"iOS date under a line 1 wide", kIOS, 0, 1, -16, -15.6f, 13.5f, 3.9f},
    {"Android year", kDate, 0, 0, -23.8f, -15.84f, 6, 3.96f},
    {"Android month", kDate, 7, 0, 1.5f, 0, 19.5f, 3.96f},
    {"Android day", kDate, 14, 0, 25.5f, 15.84f, 4.5f, 3.96f},
    {"Android year under a line 2 wide", kDate, 2, 2, -23, 0, 6, 3.8f},
    {"Android month under a line 2 wide", kDate, 5, 2, 1.5f, -15.2f, 19.5f, 3.8f},
    {"Android day under a line 2 wide", kDate, 10, 2, 25.5f, -15.2f, 4.5f, 3.8f},
    {"Android hour", kTime, 0, 0, -20.8f, -15.84f, 9, 3.96f},
    {"Android minute", kTime, 9, 0, 1.5f, 15.84f, 13.5f, 3.96f},
    {"Android AM", kTime, 10, 0, 22.3f, -7.92f, 7.5f, 3.96f},
    {"Android PM", kTime, 11, 0, 22.3f, 0, 7.5f, 3.96f},
    {"Android hour under a line 2 wide", kTime, 2, 2, -20, 0, 9, 3.8f},
    {"Android PM under a line 2 wide", kTime, 11, 2, 21.5f, 0, 7.5f, 3.8f},
};

TEST(WireframePickerLayout, CaptionsSitInTheirColumnsAndRows)
{
    for (const PickerCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const KDPickerPlace p = KDPickerSlotPlace(*c.layout, c.slot, Vec2<float>(30, 20), HalfLine(c.strokeWidth));
        EXPECT_NEAR(p.offset.x, c.x, 1e-4f);
        EXPECT_NEAR(p.offset.y, c.y, 1e-4f);
        EXPECT_NEAR(p.halfSize.x, c.hw, 1e-4f);
        EXPECT_NEAR(p.halfSize.y, c.hh, 1e-4f);
    }
}

// Every caption of every picker lies inside the stroke (the Android day column reaches the edge).
TEST(WireframePickerLayout, CaptionsStayInsideTheStroke)
{
    for (const KDPickerLayout* layout : {kIOS, kDate, kTime}) {
        for (float width : {0.f, 1.f, 2.f}) {
            const float l = HalfLine(width);
            for (unsigned k = 0; k < layout->cellCount; ++k) {
                SCOPED_TRACE("slot " + std::to_string(k) + ", line " + std::to_string(width));
                const KDPickerPlace p = KDPickerSlotPlace(*layout, k, Vec2<float>(30, 20), l);
                EXPECT_GE(p.offset.y - p.halfSize.y, -20 + l - 1e-4f);
                EXPECT_LE(p.offset.y + p.halfSize.y, 20 - l + 1e-4f);
                EXPECT_GE(p.offset.x - p.halfSize.x, -30 + l - 1e-4f);
                // The right bound leaves out the inset l that the other three sides have: the
                // Android day column is centred at 25.5 with half-width 4.5 and so ends at exactly
                // 30, whatever the line.
                EXPECT_LE(p.offset.x + p.halfSize.x, 30 + 1e-4f);
            }
        }
    }
}

// Shrunk to 0.2 x 0.3 every caption keeps 0.1 x 0.1, but for the Android months (0.13 across),
// and the places come from the unraised sizes.
TEST(WireframePickerLayout, TinyPickerCaptionsKeepTheirLeast)
{
    for (const KDPickerLayout* layout : {kIOS, kDate, kTime}) {
        for (unsigned k = 0; k < layout->cellCount; ++k) {
            SCOPED_TRACE("slot " + std::to_string(k));
            // The half-height 0.3 is just above the inset of 0.2, which leaves 0.1 for five rows,
            // a raw half-height of 0.02 each. That is well under the least size, so the raising is
            // exercised in each slot.
            const KDPickerPlace p = KDPickerSlotPlace(*layout, k, Vec2<float>(0.2f, 0.3f), kKDPickerNoStrokeHalfLine);
            // Slots 5 to 9 of the date picker are the months. Their half-width is 19.5 / 30 = 0.65
            // of the picker's, so 0.2 gives 0.13. The next widest columns take 0.45, which gives
            // 0.09 and is raised to 0.1.
            const bool month = layout == kDate && k >= 5 && k <= 9;
            EXPECT_NEAR(p.halfSize.x, month ? 0.13f : 0.1f, 1e-6f);
            EXPECT_FLOAT_EQ(p.halfSize.y, 0.1f);
            const unsigned row = layout->cells[k].row;
            // Row centres step by the raw 0.02 and not by the raised 0.1: row 0 lies at -0.08 and
            // row 4 at 0.08. The raised captions therefore overlap, but they stay centred on their
            // rows.
            EXPECT_NEAR(p.offset.y, -0.3f + 0.2f + (2 * row + 1) * 0.02f, 1e-6f);
        }
    }
}

// Turned by 90 degrees at (100, 50), as the picker hands its turn and place to the captions.
TEST(WireframePickerLayout, TurnedPickerPlacesCaptionsAlongItsAxes)
{
    struct Turned {
        const char* what;
        const KDPickerLayout* layout;
        unsigned slot;
        float x, y;
    };
    const Turned cases[] = {
        {"date picker's first year", kDate, 0, 115.84f, 26.2f},
        {"time picker's first hour", kTime, 0, 115.84f, 29.2f},
        {"time picker's PM", kTime, 11, 100, 72.3f},
    };
    // Cosine 0 and sine 1 make the quarter turn, so an offset (x, y) lands at (100 - y, 50 + x).
    // The first year at (-23.8, -15.84) comes out at (115.84, 26.2).
    const float c = 0, s = 1;
    for (const Turned& t : cases) {
        SCOPED_TRACE(t.what);
        const Vec2<float> o =
            KDPickerSlotPlace(*t.layout, t.slot, Vec2<float>(30, 20), kKDPickerNoStrokeHalfLine).offset;
        EXPECT_NEAR(100 + o.x * c - o.y * s, t.x, 1e-4f);
        EXPECT_NEAR(50 + o.x * s + o.y * c, t.y, 1e-4f);
    }
}

// --- The picker composites ---

using WireframePickers = CatalogueFiles;

// What a picker from the library must look like: where its factory is found, its name, and its
// captions in slot order. The grey list holds the slots that carry a fill.
struct PickerKind {
    unsigned catalogue, index;
    const char* name;
    const KDPickerLayout* layout;
    std::vector<std::string> texts;
    std::vector<unsigned> grey;
};

// The grey slots are the captions of the middle row, the picked values: "Today", "8", "30" and
// "PM" on iOS, "2020", "August" and "14" on the date picker.
const PickerKind kPickers[] = {
    {20, 10, "Time Picker", kIOS,
     {"Sat Jun 8", "Sun Jun 9", "Today", "Mon Jun 11", "Tue Jun 12", "6", "7", "8", "9", "10", "20", "25", "30", "35",
      "40", "AM", "PM"},
     {2, 7, 12, 16}},
    {31, 14, "Date Picker", kDate,
     {"2018", "2019", "2020", "2021", "2022", "June", "July", "August", "September", "October", "12", "13", "14", "15",
      "16"},
     {2, 7, 12}},
    {31, 15, "Time Picker", kTime, {"6", "7", "8", "9", "10", "20", "25", "30", "35", "40", "AM", "PM"}, {2, 7, 11}},
};

TEST_F(WireframePickers, NewPickerPlacesEveryCaptionInItsCell)
{
    for (const PickerKind& k : kPickers) {
        SCOPED_TRACE(k.name);
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(k.catalogue, k.index);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->GetName(), k.name);
        // With the picker at the origin, a cell's position in the document equals its offset from
        // the picker, so it can be compared with KDPickerSlotPlace directly.
        CompositeDoc<KDFixedComposite> d(f, Vec2<float>(0, 0));
        ASSERT_NE(d.s, nullptr);
        EXPECT_EQ(d.s->vHalfSize, Vec2<float>(30, 20));
        EXPECT_EQ(d.s->nChildSelectionMode, 1);
        // This has to stop the test on a mismatch, since the loop below uses the same index for
        // the slots and for the expected texts.
        ASSERT_EQ(d.s->GetSlotCount(), k.texts.size());
        d.Sync();
        EXPECT_FALSE(d.NodeOf(d.s)->IsTextEditable());
        for (unsigned slot = 0; slot < k.texts.size(); ++slot) {
            SCOPED_TRACE(slot);
            const KDSymbol* cell = d.s->GetSlot(slot);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->GetFactory(), GetWireframeNameFieldFactory());
            EXPECT_EQ(TextOf(cell), k.texts[slot]);
            const bool grey = std::find(k.grey.begin(), k.grey.end(), slot) != k.grey.end();
            // A caption outside the grey list must have no fill brush at all, not merely a pale
            // one.
            EXPECT_EQ(cell->pFillBrush != nullptr, grey);
            const KDPickerPlace p = KDPickerSlotPlace(*k.layout, slot, Vec2<float>(30, 20), kKDPickerNoStrokeHalfLine);
            EXPECT_NEAR(cell->vPosition.x, p.offset.x, 1e-4);
            EXPECT_NEAR(cell->vPosition.y, p.offset.y, 1e-4);
            EXPECT_EQ(cell->vHalfSize, p.halfSize);
        }
        // The first cell at (115.84, 26.2) or (115.84, 29.2) once an Android picker is turned at
        // (100, 50).
        if (k.catalogue != 31) continue;
        // A second, separate picker is turned, so the unturned positions checked above are not
        // disturbed. The iOS picker has already been skipped.
        CompositeDoc<KDFixedComposite> t(f, Vec2<float>(100, 50));
        ASSERT_TRUE(t.s->SetRotation(Rot2<float>(0, 1)));
        t.Sync();
        EXPECT_NEAR(t.s->GetSlot(0)->vPosition.x, 115.84f, 1e-4);
        EXPECT_NEAR(t.s->GetSlot(0)->vPosition.y, k.index == 14 ? 26.2f : 29.2f, 1e-4);
        // The cell takes over the picker's turn as well as its turned place; without it the
        // caption would stay upright in a turned picker.
        EXPECT_EQ(t.s->GetSlot(0)->rRotation.s, 1);
    }
}

// Compares the saved stream with the expected order values and chunk ids, then reads it into a
// second picker and saves that again. The two streams must match byte for byte.
TEST_F(WireframePickers, FreshPickerSavesReversedOrdersAndReadsBack)
{
    for (const PickerKind& k : kPickers) {
        SCOPED_TRACE(k.name);
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(k.catalogue, k.index);
        CompositeDoc<KDFixedComposite> d(f);
        const std::vector<unsigned char> blob = CompositeBlob(*d.s);
        std::vector<int32_t> reversed;
        // The index is tested before it is lowered, so the unsigned counter stops after pushing 0
        // and does not wrap. For 17 captions this gives 16, 15 and so on down to 0.
        for (size_t i = k.texts.size(); i-- > 0;) reversed.push_back(int32_t(i));
        EXPECT_EQ(BlobInts(blob), reversed);
        const std::vector<uint16_t> ids = BlobChunkIds(blob);
        // Each caption takes two chunks, one of them its order int, so the iOS picker's 17
        // captions give 34 ids.
        ASSERT_EQ(ids.size(), 2 * k.texts.size());
        // The iOS picker and the Android date picker both start at 0x8051, and both time pickers
        // end at 0x9067. The test by index alone is enough because the iOS picker has index 10,
        // not 15.
        EXPECT_EQ(ids.front(), k.index == 15 ? 0x8056 : 0x8051);
        EXPECT_EQ(ids.back(), k.index == 14 ? 0x9065 : 0x9067);
        CompositeDoc<KDFixedComposite> r(MadeComposite{CompositeRead(f, blob)});
        ASSERT_NE(r.s, nullptr);
        EXPECT_EQ(CompositeBlob(*r.s), blob);
        GraphExpectChildrenOnce(*r.s);
    }
    static const PathKindExpect kinds[] = {
        {20, 10, "Time Picker", 30, 20, {}, 0, {}, {}, nullptr, nullptr, false},
        {31, 14, "Date Picker", 30, 20, {}, 0, {}, {}, nullptr, nullptr, false},
        {31, 15, "Time Picker", 30, 20, {}, 0, {}, {}, nullptr, nullptr, false},
    };
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1], &kinds[2]});
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1], &kinds[2]}, true);
}

}  // namespace

namespace {

using WireframePickersUserPath = CatalogueUserPath;

TEST_F(WireframePickersUserPath, AndroidPickersPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(31, {14, 15}, "android-pickers");
}

TEST_F(WireframePickersUserPath, IOSTimePickerPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(20, {10}, "ios-time-picker");
}

}  // namespace

/*
 * Pins down paper-size lookup by name, dimensions in millimetres and pixels, and the iterator over
 * the listed sizes. The iterator yields ids 1 to 21; ids such as 22 and 26 have dimensions without
 * being listed, and 28 is the answer for a name with no match. The tests share no state and
 * compare against fixed numbers, so a renumbered id or a changed dimension shows up here.
 */
#include "llib/gen/papersize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PaperSize, LooksUpNamesExactly)
{
    struct Case {
        const char* name;
        LPaperSizeID id;
    };
    const Case cases[] = {
        {"US Letter", 18}, {"Letter", 18}, {"letter", 28},   {"Statement", 17}, {"US Legal", 19},
        {"Ledger", 20},    {"Tabloid", 21}, {"US Tabloid", 21}, {"A0", 1},       {"A4", 5},
        {"A7", 8},         {"B0", 9},       {"B7", 16},        {"a4", 28},      {"A4 ", 28},
        {"A8", 28},        {"Manual", 28},  {"", 28},          {nullptr, 28},
    };
    // The match is exact in case and length: "A4" gives 5, while "a4" and "A4 " with a trailing
    // space give 28, as does a null name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(LPaperSizeGetIDFromName(c.name), c.id);
    }
}

TEST(PaperSize, GivesMillimetresOnlyForSizedIds)
{
    struct Case {
        LPaperSizeID id;
        double width, height;
    };
    const Case cases[] = {
        {5, 210, 297}, {8, 75, 105}, {18, 216, 279}, {22, 127.54, 178.54}, {26, 80, 5000},
        {0, 0, 0},     {27, 0, 0},   {28, 0, 0},     {-1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // No case expects these start values, so a zero result proves that the call wrote it.
        double width = -5, height = -5;
        LPaperSizeGetPhysicalDimensionsMm(c.id, width, height);
        EXPECT_DOUBLE_EQ(width, c.width);
        EXPECT_DOUBLE_EQ(height, c.height);
    }
}

TEST(PaperSize, GivesTruncatedPixels)
{
    struct Case {
        LPaperSizeID id;
        unsigned dpi, width, height;
    };
    // Pixels are millimetres / 25.4 * dpi with the fraction dropped: 210 mm at 72 dpi is 595.28,
    // giving 595, and 297 mm is 841.89, giving 841 and not 842.
    const Case cases[] = {
        {5, 72, 595, 841},      // A4
        {18, 300, 2551, 3295},  // Letter
        {1, 72, 2383, 3370},    // A0
        {26, 203, 639, 39960},  // thermal roll
        {5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        unsigned width = 7, height = 7;
        LPaperSizeGetPhysicalDimensionsInPixels(c.id, c.dpi, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(PaperSize, PixelsLeaveOutputsForIdsWithoutDimensions)
{
    for (LPaperSizeID id : {0, 27, 28, -1, 1000}) {
        SCOPED_TRACE(id);
        // Unlike the millimetre call, which writes zeros for such ids, the pixel call must leave
        // both outputs as they were.
        unsigned width = 123, height = 456;
        LPaperSizeGetPhysicalDimensionsInPixels(id, 300, width, height);
        EXPECT_EQ(width, 123u);
        EXPECT_EQ(height, 456u);
    }
}

TEST(PaperSizeIterator, YieldsTheTwentyOneListedSizes)
{
    LPaperSizeIterator it;
    EXPECT_FALSE(it.IsValid());  // stands before the first size
    EXPECT_EQ(it.GetPaperSize(), 0);
    EXPECT_EQ(it.GetPaperCategory(), 0);
    EXPECT_STREQ(it.GetDisplayName(), "");

    std::vector<std::string> names;
    std::vector<LPaperSizeID> ids;
    for (it.Next(); it.IsValid(); it.Next()) {
        names.push_back(it.GetDisplayName());
        ids.push_back(it.GetPaperSize());
        const int32_t category = it.GetPaperCategory();
        EXPECT_TRUE(category >= LPaperCategoryA && category <= LPaperCategoryUS) << names.back();
        // Ends the test if the iterator never turns invalid.
        ASSERT_LE(names.size(), 30u);
    }
    ASSERT_EQ(names.size(), 21u);
    EXPECT_EQ(names.front(), "A0");
    EXPECT_EQ(names[8], "B0");
    EXPECT_EQ(names.back(), "Tabloid");
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], LPaperSizeID(i + 1));

    // An ended iterator stays ended.
    EXPECT_STREQ(it.GetDisplayName(), "");
    it.Next();
    EXPECT_FALSE(it.IsValid());
    EXPECT_STREQ(it.GetDisplayName(), "");
}

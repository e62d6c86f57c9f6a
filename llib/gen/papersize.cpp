/*
 * Keeps the paper formats in one fixed table whose row index equals the paper id, and answers
 * lookups by name, by size in millimetres or pixels, and by a walk for lists. Ids 1 to 26 have a
 * size; 0 and 27 mark the two ends of the table and have none. The iterator moves through the same
 * rows but stops at the manual size.
 */
#include "llib/gen/papersize.h"

#include <cmath>
#include <cstring>

// The table is constant-initialised, so it is ready before any code runs and never changes.
static const LPaperSizeInfo kLPaperSizes[] = {
    {0, 0, 0, LPaperCategoryNone, "invalid", "Invalid"},
    {1, 841, 1189, LPaperCategoryA, "a0", "A0"},
    {2, 594, 841, LPaperCategoryA, "a1", "A1"},
    {3, 420, 594, LPaperCategoryA, "a2", "A2"},
    {4, 297, 420, LPaperCategoryA, "a3", "A3"},
    {5, 210, 297, LPaperCategoryA, "a4", "A4"},
    {6, 148, 210, LPaperCategoryA, "a5", "A5"},
    {7, 105, 148, LPaperCategoryA, "a6", "A6"},
    {8, 75, 105, LPaperCategoryA, "a7", "A7"},  // 75 rather than the ISO 74
    {9, 1000, 1414, LPaperCategoryB, "b0", "B0"},
    {10, 707, 1000, LPaperCategoryB, "b1", "B1"},
    {11, 500, 707, LPaperCategoryB, "b2", "B2"},
    {12, 353, 500, LPaperCategoryB, "b3", "B3"},
    {13, 250, 353, LPaperCategoryB, "b4", "B4"},
    {14, 176, 250, LPaperCategoryB, "b5", "B5"},
    {15, 125, 176, LPaperCategoryB, "b6", "B6"},
    {16, 88, 125, LPaperCategoryB, "b7", "B7"},
    {17, 140, 216, LPaperCategoryUS, "usstatement", "Statement"},
    {18, 216, 279, LPaperCategoryUS, "usletter", "Letter"},
    {19, 216, 356, LPaperCategoryUS, "uslegal", "Legal"},
    {20, 279, 432, LPaperCategoryUS, "usledger", "Ledger"},
    {21, 279, 432, LPaperCategoryUS, "ustabloid", "Tabloid"},
    {22, 127.54, 178.54, LPaperCategoryManual, "qnvmanual", "Manual"},
    {23, 56, 5000, LPaperCategoryThermalRoll, "thermal56", "Thermal paper - 56mm"},
    {24, 57, 5000, LPaperCategoryThermalRoll, "thermal57", "Thermal paper - 57mm"},
    {25, 58, 5000, LPaperCategoryThermalRoll, "thermal58", "Thermal paper - 58mm"},
    {26, 80, 5000, LPaperCategoryThermalRoll, "thermal80", "Thermal paper - 80mm"},
    {27, 0, 0, LPaperCategoryNone, "max", "Max"},
};
// Lookups index the table by id without searching, so a row that is added or moved must keep its
// id equal to its position. This checks the number of rows, not their order.
static_assert(sizeof kLPaperSizes / sizeof kLPaperSizes[0] == kLPaperSizeMax + 1, "the paper table has 28 rows");

static bool LPaperSizeHasDimensions(LPaperSizeID id)
{
    return id >= 1 && id <= 26;
}

// Compares against its own list of names, case included, so "A4" gives 5 while "a4" is unknown.
// The manual and thermal sizes have no name here.
LPaperSizeID LPaperSizeGetIDFromName(const char* name)
{
    struct Alias {
        const char* name;
        LPaperSizeID id;
    };
    static const Alias kNames[] = {
        {"Statement", 17}, {"US Statement", 17}, {"Letter", 18}, {"US Letter", 18},
        {"Legal", 19},     {"US Legal", 19},     {"Ledger", 20}, {"US Ledger", 20},
        {"Tabloid", 21},   {"US Tabloid", 21},   {"A0", 1},      {"A1", 2},
        {"A2", 3},         {"A3", 4},            {"A4", 5},      {"A5", 6},
        {"A6", 7},         {"A7", 8},            {"B0", 9},      {"B1", 10},
        {"B2", 11},        {"B3", 12},           {"B4", 13},     {"B5", 14},
        {"B6", 15},        {"B7", 16},
    };
    if (name == nullptr) return kLPaperSizeUnknownName;
    for (const Alias& alias : kNames) {
        if (strcmp(alias.name, name) == 0) return alias.id;
    }
    return kLPaperSizeUnknownName;
}

void LPaperSizeGetPhysicalDimensionsMm(LPaperSizeID id, double& width, double& height)
{
    if (!LPaperSizeHasDimensions(id)) {
        width = 0;
        height = 0;
        return;
    }
    width = kLPaperSizes[id].widthMm;
    height = kLPaperSizes[id].heightMm;
}

// Converts at 25.4 mm to the inch and drops the fraction: A4 at 300 dpi is 2480.3 by 3507.9 and
// gives 2480 by 3507. An id without a size leaves both outputs as they were, unlike the millimetre
// version, which sets them to 0.
void LPaperSizeGetPhysicalDimensionsInPixels(LPaperSizeID id, unsigned int dotsPerInch, unsigned int& width,
                                             unsigned int& height)
{
    if (!LPaperSizeHasDimensions(id)) return;
    width = (unsigned int)std::trunc(kLPaperSizes[id].widthMm / 25.4 * dotsPerInch);
    height = (unsigned int)std::trunc(kLPaperSizes[id].heightMm / 25.4 * dotsPerInch);
}

// --- Iterator ---

bool LPaperSizeIterator::IsValid() const
{
    return LPaperSizeHasDimensions(id) && row != nullptr;
}

void LPaperSizeIterator::Next()
{
    ++id;
    // Past the last sized row the iterator parks at the end id with no row, and further calls
    // leave it there.
    if (id > 26) {
        id = kLPaperSizeMax;
        row = nullptr;
        return;
    }
    row = &kLPaperSizes[id];
    // The manual and thermal sizes are never listed: the walk ends at the manual row.
    if (row->category == LPaperCategoryManual) id = kLPaperSizeMax;
}

// Reads the row, not id. After the walk stops at the manual row, IsValid is false but row still
// points there, so the result has meaning only while IsValid holds.
LPaperSizeID LPaperSizeIterator::GetPaperSize() const
{
    return row ? row->id : 0;
}

int32_t LPaperSizeIterator::GetPaperCategory() const
{
    return row ? row->category : 0;
}

const char* LPaperSizeIterator::GetDisplayName() const
{
    return LPaperSizeHasDimensions(id) ? kLPaperSizes[id].displayName : "";
}

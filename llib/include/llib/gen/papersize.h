// The paper sizes the program knows: a fixed table addressed by id.
#pragma once

#include <cstdint>

// Index of a row of the paper table, 0 to 27; ids 1 to 26 have dimensions.
typedef int32_t LPaperSizeID;

constexpr LPaperSizeID kLPaperSizeInvalid = 0;
constexpr LPaperSizeID kLPaperSizeA4 = 5;
constexpr LPaperSizeID kLPaperSizeLetter = 18;
constexpr LPaperSizeID kLPaperSizeMax = 27;
constexpr LPaperSizeID kLPaperSizeUnknownName = 28;  // a name no row has

// Categories of the rows.
enum LPaperCategory : int32_t {
    LPaperCategoryNone = 0,
    LPaperCategoryA = 1,
    LPaperCategoryB = 2,
    LPaperCategoryUS = 3,
    LPaperCategoryManual = 4,
    LPaperCategoryThermalRoll = 5,
};

struct LPaperSizeInfo {
    int32_t id;
    double widthMm;   // portrait: width <= height
    double heightMm;
    int32_t category;
    const char* key;          // lower-case, for storage
    const char* displayName;  // shown to the user
};

// Id for a paper name, exact and case-sensitive ("Letter", "US Letter", "A4", ...);
// kLPaperSizeUnknownName for any other name.
LPaperSizeID LPaperSizeGetIDFromName(const char* name);

// Millimetres for ids 1 to 26; 0 x 0 for any other id.
void LPaperSizeGetPhysicalDimensionsMm(LPaperSizeID id, double& width, double& height);

// trunc(mm / 25.4 x dotsPerInch) for ids 1 to 26; other ids leave width and height as they were.
void LPaperSizeGetPhysicalDimensionsInPixels(LPaperSizeID id, unsigned int dotsPerInch, unsigned int& width,
                                             unsigned int& height);

// Walks the sizes that page-size lists show: the A, B and US sizes (ids 1 to 21).
// A new iterator stands before the first size; call Next() to reach it.
class LPaperSizeIterator {
public:
    LPaperSizeIterator() = default;
    virtual ~LPaperSizeIterator() = default;

    virtual bool IsValid() const;
    virtual void Next();

    LPaperSizeID GetPaperSize() const;   // 0 without a current row
    int32_t GetPaperCategory() const;    // 0 without a current row
    const char* GetDisplayName() const;  // "" outside ids 1 to 26

private:
    int32_t id = 0;
    const LPaperSizeInfo* row = nullptr;  // not owned: a row of the fixed table
};

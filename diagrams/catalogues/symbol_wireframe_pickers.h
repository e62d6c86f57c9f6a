// The wheel pickers of the wireframe catalogues: the iOS "Time Picker" (catalogue 20, slot 10) and
// the Android "Date Picker" and "Time Picker" (catalogue 31, slots 14 and 15). Each lays its
// captions out in columns of five rows that fill the height inside its stroke; the three differ
// only in their column table.
#pragma once

#include <cstdint>

#include "catalogues/composite.h"

#include "vmath2.h"

class LGraphicsPath;
class KDSymbolFactory;

// A column of a picker: its centre x is centreW * W + centreL * l, its half-width halfW * W, for
// the picker's half-width W and l half its stroke's width.
struct KDPickerColumn {
    float centreW, centreL, halfW;
};

// A caption's cell: its column and its row (0 at the top, 4 at the bottom).
struct KDPickerCell {
    uint8_t column, row;
};

struct KDPickerLayout {
    const KDPickerColumn* columns;
    const KDPickerCell* cells;  // one per caption slot
    unsigned cellCount;
};

extern const KDPickerLayout kKDIOSTimePickerLayout;       // 17 captions: dates, hours, minutes, AM and PM
extern const KDPickerLayout kKDAndroidDatePickerLayout;   // 15 captions: years, months, days
extern const KDPickerLayout kKDAndroidTimePickerLayout;   // 12 captions: hours, minutes, AM and PM

// Where a caption goes: its offset from the picker's centre, unturned, and its half-size, each
// component at least 0.1 (the offset is taken from the unraised sizes).
struct KDPickerPlace {
    Vec2<float> offset;
    Vec2<float> halfSize;
};

// Half the width of a picker's stroke; 0.2 without one, as for a line 0.4 wide.
constexpr float kKDPickerNoStrokeHalfLine = 0.2f;

// The place of caption slot of a picker of half-size (W, H) whose stroke is 2 * halfLine wide.
KDPickerPlace KDPickerSlotPlace(const KDPickerLayout& layout, unsigned slot, const Vec2<float>& halfSize,
                                float halfLine);

// --- The picker composites ---

// A picker of name-field captions, one per cell of its layout; a click picks a caption.
class KDWireframePicker : public KDFixedComposite {
public:
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;
    void Init();
    // Bare captions filled and linked from the nested stream.
    void Init(LSDFReader<LInputStreamBuffer>& reader);

protected:
    // texts and grey: one per cell; tags: the order and record tags of each cell.
    KDWireframePicker(const KDPickerLayout& layout, const char* const* texts, const bool* grey,
                      const KDCompositeSlotTags* tags, unsigned catalogue, unsigned index);

private:
    const KDPickerLayout& rLayout;
    const char* const* pTexts;  // not owned
    const bool* pGrey;          // not owned
    unsigned nCatalogue, nIndex;
};

class KDSymbolWireframeTimePicker final : public KDWireframePicker {
public:
    KDSymbolWireframeTimePicker();
};

class KDSymbolAndroidDatePicker final : public KDWireframePicker {
public:
    KDSymbolAndroidDatePicker();
};

class KDSymbolAndroidTimePicker final : public KDWireframePicker {
public:
    KDSymbolAndroidTimePicker();
};

// The palette outline of the three pickers: the box and two full-width lines at 0.4 of the
// half-height above and below the middle.
void KDAndroidDatePickerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's factories (owned by the caller).
KDSymbolFactory* KDNewIOSTimePickerFactory();
KDSymbolFactory* KDNewAndroidDatePickerFactory();
KDSymbolFactory* KDNewAndroidTimePickerFactory();

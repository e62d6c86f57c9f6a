// The wheel pickers of the wireframe catalogues: the iOS "Time Picker" (catalogue 20, slot 10) and
// the Android "Date Picker" and "Time Picker" (catalogue 31, slots 14 and 15). Each lays its
// captions out in columns of five rows that fill the height inside its stroke; the three differ
// only in their column table.
#pragma once

#include <cstdint>

#include "vmath2.h"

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

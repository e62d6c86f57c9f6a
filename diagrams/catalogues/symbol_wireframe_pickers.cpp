#include "catalogues/symbol_wireframe_pickers.h"

#include <algorithm>

// --- Column tables ---

namespace {

// Slot by slot: each wheel top to bottom, then the two-row period column where there is one.
constexpr KDPickerCell kIOSTimeCells[17] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},  // dates
    {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},  // hours
    {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},  // minutes
    {3, 1}, {3, 2},                          // AM, PM
};
// The date column starts at the frame's inner left edge, the period column ends at its inner
// right edge.
constexpr KDPickerColumn kIOSTimeColumns[4] = {
    {-0.55f, 1, 0.45f}, {0.075f, 0, 0.175f}, {0.45f, -1, 0.2f}, {0.8f, -1, 0.2f}};

constexpr KDPickerCell kAndroidDateCells[15] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},  // years
    {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},  // months
    {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},  // days
};
// The year column starts inside the stroke; the month column overlaps it by the half line and the
// day column ends at the picker's edge.
constexpr KDPickerColumn kAndroidDateColumns[3] = {{-0.8f, 1, 0.2f}, {0.05f, 0, 0.65f}, {0.85f, 0, 0.15f}};

constexpr KDPickerCell kAndroidTimeCells[12] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},  // hours
    {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},  // minutes
    {2, 1}, {2, 2},                          // AM, PM
};
constexpr KDPickerColumn kAndroidTimeColumns[3] = {{-0.7f, 1, 0.3f}, {0.05f, 0, 0.45f}, {0.75f, -1, 0.25f}};

constexpr float kMinHalf = 0.1f;

}  // namespace

const KDPickerLayout kKDIOSTimePickerLayout = {kIOSTimeColumns, kIOSTimeCells, 17};
const KDPickerLayout kKDAndroidDatePickerLayout = {kAndroidDateColumns, kAndroidDateCells, 15};
const KDPickerLayout kKDAndroidTimePickerLayout = {kAndroidTimeColumns, kAndroidTimeCells, 12};

// --- Placing a caption ---

KDPickerPlace KDPickerSlotPlace(const KDPickerLayout& layout, unsigned slot, const Vec2<float>& halfSize,
                                float halfLine)
{
    const KDPickerCell cell = layout.cells[slot];
    const KDPickerColumn& column = layout.columns[cell.column];
    const float w = halfSize.x, h = halfSize.y, l = halfLine;
    // Five equal rows between the stroke's inner edges.
    const float m = 0.2f * (h - l);
    KDPickerPlace place;
    place.offset = Vec2<float>(column.centreW * w + column.centreL * l, -h + l + float(2 * cell.row + 1) * m);
    place.halfSize = Vec2<float>(std::max(column.halfW * w, kMinHalf), std::max(m, kMinHalf));
    return place;
}

/*
 * Builds three wheel-style pickers, an iOS time picker and Android date and time pickers, as fixed
 * composites of caption fields. Each kind is a set of constant tables (cells, columns, texts, grey
 * flags, tags), all but the columns indexed by the same slot number. One of the two Init methods
 * makes the fields, with default captions or for a reader to fill; ComputeLayout then turns each
 * slot into an offset and half-size through KDPickerSlotPlace. The functions at the end make the
 * factories, while a picker finds its own factory in the symbol library by catalogue and index.
 */
#include "catalogues/symbol_wireframe_pickers.h"

#include <algorithm>

#include "catalogues/pathkind.h"
#include "catalogues/symbol_wireframe.h"
#include "catalogues/symbol_wireframe_bars.h"
#include "catalogues/symbol_wireframe_composite.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"
#include "stroke.h"
#include "symbollib.h"

// A namespace-scope const has internal linkage by default; extern makes this refer to the one
// table defined elsewhere. The Android factories below take it as a template argument.
extern const KDPathKind kKDAndroidKinds[17];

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

// The period column uses rows 1 and 2, not 0 and 1, so that PM lands in the middle row beside the
// other highlighted values and AM just above it.
constexpr KDPickerCell kAndroidTimeCells[12] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},  // hours
    {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},  // minutes
    {2, 1}, {2, 2},                          // AM, PM
};
// For w = 30 and a half line of 1 the columns span -29 to -11, -12 to 15 and 14 to 29: the outer
// two keep inside the stroke and overlap the minutes by the half line.
constexpr KDPickerColumn kAndroidTimeColumns[3] = {{-0.7f, 1, 0.3f}, {0.05f, 0, 0.45f}, {0.75f, -1, 0.25f}};

// Floor for a field's half-width and half-height, so a tiny picker never gives a zero or negative
// size. Offsets are not clamped.
constexpr float kMinHalf = 0.1f;

}  // namespace

const KDPickerLayout kKDIOSTimePickerLayout = {kIOSTimeColumns, kIOSTimeCells, 17};
const KDPickerLayout kKDAndroidDatePickerLayout = {kAndroidDateColumns, kAndroidDateCells, 15};
const KDPickerLayout kKDAndroidTimePickerLayout = {kAndroidTimeColumns, kAndroidTimeCells, 12};

// --- Placing a caption ---

KDPickerPlace KDPickerSlotPlace(const KDPickerLayout& layout, unsigned slot, const Vec2<float>& halfSize,
                                float halfLine)
{
    // The slot must be below the layout's cellCount; nothing here checks it.
    const KDPickerCell cell = layout.cells[slot];
    const KDPickerColumn& column = layout.columns[cell.column];
    const float w = halfSize.x, h = halfSize.y, l = halfLine;
    // Five equal rows between the stroke's inner edges.
    const float m = 0.2f * (h - l);
    KDPickerPlace place;
    // Row centres lie at odd multiples of m below the inner top edge. With h = 20 and l = 1, m is
    // 3.8, so row 0 is at -15.2, row 2 at 0 and row 4 at 15.2.
    place.offset = Vec2<float>(column.centreW * w + column.centreL * l, -h + l + float(2 * cell.row + 1) * m);
    place.halfSize = Vec2<float>(std::max(column.halfW * w, kMinHalf), std::max(m, kMinHalf));
    return place;
}

// --- The picker composites ---

namespace {

// The tags of cells whose numbers run on in decimal: first, first + 1, ... written as hex digits
// (0x8059 is followed by 0x8060).
template <unsigned First, unsigned Count>
struct KDPickerTags {
    // Value-initialised in the constructor because, before C++20, a constexpr constructor must
    // initialise every member.
    KDCompositeSlotTags tags[Count];
    constexpr KDPickerTags() : tags()
    {
        for (unsigned k = 0; k < Count; ++k) {
            // Tens go in the high hex digit, units in the low one: 59 gives 0x59 and 60 gives
            // 0x60, hence 0x8060 and 0x9060. This stays decimal only while d is below 100.
            const unsigned d = First + k, bcd = (d / 10) << 4 | d % 10;
            tags[k] = {uint16_t(0x8000 | bcd), uint16_t(0x9000 | bcd)};
        }
    }
};

constexpr KDPickerTags<51, 15> kDateTags;
constexpr KDPickerTags<56, 12> kTimeTags;
constexpr KDPickerTags<51, 17> kIOSTimeTags;

const char* const kIOSTimeTexts[17] = {"Sat Jun 8", "Sun Jun 9", "Today", "Mon Jun 11", "Tue Jun 12", "6", "7", "8",
                                       "9", "10", "20", "25", "30", "35", "40", "AM", "PM"};
// True exactly for the slots in row 2, the middle row: 2, 7, 12 and 16. Reordering the cells means
// reordering this table and the texts too.
constexpr bool kIOSTimeGrey[17] = {false, false, true, false, false, false, false, true, false,
                                   false, false, false, true, false, false, false, true};

const char* const kDateTexts[15] = {"2018", "2019", "2020", "2021",   "2022", "June", "July", "August",
                                    "September", "October", "12", "13", "14", "15", "16"};
constexpr bool kDateGrey[15] = {false, false, true, false, false, false, false, true,
                                false, false, false, false, true, false, false};
const char* const kTimeTexts[12] = {"6", "7", "8", "9", "10", "20", "25", "30", "35", "40", "AM", "PM"};
constexpr bool kTimeGrey[12] = {false, false, true, false, false, false, false, true, false, false, false, true};

}  // namespace

// The tables come as bare pointers, so texts, grey and tags must each hold at least
// layout.cellCount entries. The base is constructed before the members, which is why it reads the
// count from the parameter and not from rLayout.
KDWireframePicker::KDWireframePicker(const KDPickerLayout& layout, const char* const* texts, const bool* grey,
                                     const KDCompositeSlotTags* tags, unsigned catalogue, unsigned index)
    : KDFixedComposite(tags, layout.cellCount, KDCompositeSavePolicy::kAllOrNothing),
      rLayout(layout),
      pTexts(texts),
      pGrey(grey),
      nCatalogue(catalogue),
      nIndex(index)
{
    vHalfSize = Vec2<float>(30, 20);
    nChildSelectionMode = 1;
}

// The pair passed by the derived constructor is the lookup key, so it has to agree with the
// numbers in that picker's factory type: 20 and 10, 31 and 14, 31 and 15.
KDSymbolFactory* KDWireframePicker::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(nCatalogue, nIndex);
}

void KDWireframePicker::Init()
{
    LSizedArray<KDSymbol*> cells(rLayout.cellCount, rLayout.cellCount);
    for (unsigned k = 0; k < rLayout.cellCount; ++k) {
        KDSymbolWireframeNameField* field = new KDSymbolWireframeNameField;
        field->pText = CreateWireframeDefaultText(pTexts[k]);
        // The text is assigned straight to the member, so the stale and changed flags are raised
        // by hand.
        field->bTextBoundsStale = true;
        field->nStates |= kKDStateChanged | kKDStateTextChanged;
        if (pGrey[k]) field->CreateDefaultFill(LGuiColorAlpha(200 << 8, 200 << 8, 200 << 8, 255));
        // A starting size only: ComputeLayout replaces it with the column's and row's own.
        KDCompositeSize(*field, 15, 7);
        cells[k] = field;
    }
    SetSlots(cells.data);
    LinkSlots();
}

// Every slot gets a bare field before reading starts; default texts and grey fills are left out
// here, unlike in the other Init.
void KDWireframePicker::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    LSizedArray<KDSymbol*> cells(rLayout.cellCount, rLayout.cellCount);
    for (unsigned k = 0; k < rLayout.cellCount; ++k) cells[k] = new KDSymbolWireframeNameField;
    SetSlots(cells.data);
    ReadSlots(reader);
}

void KDWireframePicker::ComputeLayout()
{
    // Unless the picker itself is marked changed, the fields keep their current places.
    if (!(nStates & kKDStateChanged)) return;
    const float l = pStroke ? pStroke->fWidth / 2 : kKDPickerNoStrokeHalfLine;
    for (unsigned k = 0; k < rLayout.cellCount; ++k) {
        const KDPickerPlace p = KDPickerSlotPlace(rLayout, k, vHalfSize, l);
        PlaceSlot(k, p.offset.x, p.offset.y, p.halfSize.x, p.halfSize.y);
    }
    nFigureStates |= kKDFigureStateMoved;
}

KDSymbolWireframeTimePicker::KDSymbolWireframeTimePicker()
    : KDWireframePicker(kKDIOSTimePickerLayout, kIOSTimeTexts, kIOSTimeGrey, kIOSTimeTags.tags, 20, 10)
{
}

KDSymbolAndroidDatePicker::KDSymbolAndroidDatePicker()
    : KDWireframePicker(kKDAndroidDatePickerLayout, kDateTexts, kDateGrey, kDateTags.tags, 31, 14)
{
}

KDSymbolAndroidTimePicker::KDSymbolAndroidTimePicker()
    : KDWireframePicker(kKDAndroidTimePickerLayout, kTimeTexts, kTimeGrey, kTimeTags.tags, 31, 15)
{
}

// The frame with two full-width lines across it; for h = 20 they lie at -8 and 8. The iOS picker's
// icon is drawn from this path too.
void KDAndroidDatePickerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDWireframeLine(path, -w, -0.4f * h, w, -0.4f * h);
    KDWireframeLine(path, -w, 0.4f * h, w, 0.4f * h);
}

// The iOS picker is no row of a path-kind table; its factory says what such a row would.
static void KDWireframeTimePickerDrawIcon(LPaintContext& context, float width, float height)
{
    KDWireframeDrawOutlineIcon(context, width, height, KDAndroidDatePickerPathMake, Vec2<float>(0.6f, 0.3f));
}

using KDSymbolWireframeTimePickerFactory =
    KDWireframeCompositeFactory<KDSymbolWireframeTimePicker, KDWireframeFrameNode, 10>;

// Each call allocates a new factory and keeps no pointer to it, so the caller has to hold on to
// the result.
KDSymbolFactory* KDNewIOSTimePickerFactory()
{
    return new KDSymbolWireframeTimePickerFactory("Time Picker", KDWireframeTimePickerDrawIcon);
}

// Unlike the iOS factory, this one is given no name or icon here; its template arguments point it
// to row 14 of the Android table.
KDSymbolFactory* KDNewAndroidDatePickerFactory()
{
    return new KDPathKindCompositeFactory<KDSymbolAndroidDatePicker, KDWireframeFrameNode, 31, kKDAndroidKinds, 14>;
}

KDSymbolFactory* KDNewAndroidTimePickerFactory()
{
    return new KDPathKindCompositeFactory<KDSymbolAndroidTimePicker, KDWireframeFrameNode, 31, kKDAndroidKinds, 15>;
}

// The axis charts' shared construction from a table, stored form and painting; then the column
// chart and its bar-chart variant: layout in both orientations, the palette icons and factories.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brush.h"
#include "catalogues/symbol_graph.h"
#include "catalogues/symbol_graph_kinds.h"
#include "clipboardstream.h"
#include "llib/gen/sdf.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "pathsymbol.h"
#include "symbollib.h"

// --- Helpers ---

void KDGraphSizeList(LVector<KDSymbolGraph*>& list, uint64_t n)
{
    // The old entries are forgotten here, not deleted, so the parts they point at must already be
    // released or owned by someone else. Each slot then starts null, which lets later code tell a
    // slot that was not filled yet.
    list.size = 0;
    list.SetSize(n);
    for (uint64_t i = 0; i < n; ++i) list[i] = nullptr;
}

// Does for the sized array what the function above does for the list, with capacity set before
// size so that the slots exist when they are nulled.
void KDGraphSizeArray(LSizedArray<KDSymbolGraph*>& array, uint64_t n)
{
    array.SetArrayCapacity(n);
    array.size = n;
    for (uint64_t i = 0; i < n; ++i) array[i] = nullptr;
}

static const LGuiColor kKDGraphWhite(0xFF00, 0xFF00, 0xFF00);

// Accepts decimal digits only: a sign, a space, a point or an empty text returns false and leaves
// value as it was. Clamping to INT_MAX after each digit keeps v * 10 + 9 well inside 64 bits, so a
// text of any length is fine; "9999999999" gives 2147483647.
bool KDGraphDigitValue(const LRichTextArea* text, int64_t& value)
{
    const char* s = text ? text->text.text.GetBuffer() : nullptr;
    if (!s || !*s) return false;
    int64_t v = 0;
    for (const char* p = s; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = std::min<int64_t>(v * 10 + (*p - '0'), INT_MAX);
    }
    value = v;
    return true;
}

// Brings a table cell into the form of a plain int. Null or text without a leading number becomes
// "0", "12.7" becomes "12", and values outside the int range are clamped to its ends. The longest
// result, with its sign, takes 11 characters, well within the 32.
void KDGraphValueText(const char* value, char (&out)[32])
{
    const long long v = value ? strtoll(value, nullptr, 10) : 0;
    snprintf(out, sizeof out, "%d", int(std::min<long long>(std::max<long long>(v, INT_MIN), INT_MAX)));
}

// --- Axis charts: construction, data and colours ---

KDSymbolGraphAxisChart::KDSymbolGraphAxisChart()
{
    InitChart(125, 90);
}

LBoundingBox2T<float> KDSymbolGraphAxisChart::GetTextBox() const
{
    return TitleBox();
}

// Builds every part from a table. Null rows mean the default rows, whose count is then used
// instead of n. Row 0 is the header that gives the legend, and each later row is one category, so
// a table of 4 rows makes 3 categories.
void KDSymbolGraphAxisChart::Init(GraphData* rows, uint64_t n)
{
    const uint64_t R = rows ? n : arDefaultRows.size;
    nCategoryCount = unsigned(std::min<uint64_t>(R, UINT_MAX));
    if (R == 0 || nScaleLabelCount == 0) return;
    nCategoryCount = unsigned(std::min<uint64_t>(R - 1, UINT_MAX));
    // Read from the caller's rows before the copy below, because those rows may be the very ones
    // that the copy replaces.
    const int maxValue = ComputeMaxValue(rows, n);
    const uint64_t B = CopyGraphData(rows, n);
    // From here on the chart's own copy: rows may have been the old data rows.
    GraphData* table = arDataRows.data;
    KDGraphSizeList(arValueFields, B);
    KDGraphSizeList(arCategoryLabels, nCategoryCount);
    uint64_t k = 0;
    for (uint64_t r = 1; r < arDataRows.size; ++r) {
        // Fields are laid out category by category: with 2 series, field 3 is the second value of
        // the second category. The colour follows the column j, so a series looks the same in
        // every category. The test on k keeps rows from running past the B slots made above.
        for (uint64_t j = 0; j < table[r].values.GetCount() && k < B; ++j) {
            char text[32];
            KDGraphValueText(table[r].values.Get(j), text);
            KDSymbolGraph* field = NewValueField(text, SeriesColor(j));
            arValueFields[k++] = field;
            InsertPart(field);
        }
    }
    InitTextLabel(table);
    KDSymbolGraphTextField* titles[2] = {new KDSymbolGraphTextField, new KDSymbolGraphTextField};
    const char* names[2] = {"X-axis Title", "Y-axis Title"};
    for (int i = 0; i < 2; ++i) {
        // The title texts are ordinary editable text, set larger than their default size and bold
        // over their whole length, hence the range from 0 to kEnd.
        LRichTextArea* area = CreateGraphDefaultText(names[i], 12);
        area->SetFontSize(13, 0, LRichTextArea::kEnd);
        area->SetBold(true, 0, LRichTextArea::kEnd);
        titles[i]->pText = area;
        titles[i]->nStates |= kKDStateChanged | kKDStateTextChanged;
        InsertPart(titles[i]);
    }
    pXAxisTitle = titles[0];
    pYAxisTitle = titles[1];
    // There is one legend entry for each value of the header row, not for each value of the
    // longest row.
    KDGraphSizeList(arLegendEntries, table[0].values.GetCount());
    InitLegend(table);
    KDGraphSizeArray(arScaleLabels, nScaleLabelCount);
    InitVerticalText(maxValue);
    RenumberChildren();
    // LayoutReady looks for this flag, so without it a newly built chart would wait for a text
    // change before being laid out.
    nStates |= kKDStateChanged;
    nFigureStates |= kKDFigureStateResized;
    // The parts are new and know nothing of earlier choices, so the chart's own flags for values
    // and keys are applied to them last, when all of them exist.
    ShowValues(bValuesVisible);
    ShowKeys(bKeysVisible);
}

// The order matters: the old parts leave the child list before Init overwrites the pointers to
// them, and the properties can be restored only once the new parts exist.
void KDSymbolGraphAxisChart::UpdateGraphData(GraphData* rows, uint64_t n)
{
    DetachChildSymbols();
    Init(rows, n);
    RestoreChildSymbolProperties();
}

void KDSymbolGraphAxisChart::UpdateGraphColor()
{
    if (arValueFields.size == 0 || nCategoryCount == 0) return;
    // Fewer values than categories still colour every value field with the first colour, and a
    // chart without colours of its own takes the default ones.
    const uint64_t series = std::max<uint64_t>(arValueFields.size / nCategoryCount, 1);
    const LGuiColorAlpha* colours = arSeriesColors.size ? arSeriesColors.data : arDefaultGraphColor;
    const uint64_t count = arSeriesColors.size ? arSeriesColors.size : kKDGraphColorCount;
    // The colours repeat after m fields. With 12 values in 4 categories there are 3 series, so
    // given at least 3 colours, field 4 takes colour 1, as field 1 did.
    const uint64_t m = std::min(series, count);
    for (uint64_t i = 0; i < arValueFields.size; ++i)
        if (arValueFields[i]) arValueFields[i]->CreateDefaultFill(colours[i % m]);
    for (uint64_t i = 0; i < arLegendEntries.size; ++i)
        if (arLegendEntries[i]) arLegendEntries[i]->CreateDefaultFill(colours[i % m]);
}

// Answers two questions at once: whether the chart has all its parts, and whether anything asked
// for a new layout. The layout code divides by the counts and uses the parts without testing them,
// so it relies on the first answer. The request comes from the chart's changed flag or from edited
// text in a value field or legend entry; edited category labels do not count.
bool KDSymbolGraphAxisChart::LayoutReady() const
{
    if (!arValueFields.size || !nCategoryCount || !nScaleLabelCount || arScaleLabels.size != nScaleLabelCount ||
        !arLegendEntries.size || arCategoryLabels.size != nCategoryCount || !pXAxisTitle || !pYAxisTitle)
        return false;
    bool asked = (nStates & kKDStateChanged) != 0;
    for (uint64_t i = 0; i < arValueFields.size; ++i) {
        if (!arValueFields[i]) return false;
        asked = asked || (arValueFields[i]->nStates & kKDStateTextChanged);
    }
    for (uint64_t i = 0; i < arLegendEntries.size; ++i) {
        if (!arLegendEntries[i]) return false;
        asked = asked || (arLegendEntries[i]->nStates & kKDStateTextChanged);
    }
    for (uint64_t i = 0; i < arCategoryLabels.size; ++i)
        if (!arCategoryLabels[i]) return false;
    for (uint64_t i = 0; i < arScaleLabels.size; ++i)
        if (!arScaleLabels[i]) return false;
    return asked;
}

// Takes the largest number from the texts on display instead of the data rows, so a value edited
// in place rescales the chart. Starting from 1 keeps the result positive when all values are zero,
// negative or not numbers: "7", "abc" and "-3" give 7, while "0" alone gives 1.
int KDSymbolGraphAxisChart::ComputeMaxShown() const
{
    int maxShown = 1;
    for (uint64_t i = 0; i < arValueFields.size; ++i) {
        const LRichTextArea* t = arValueFields[i] ? arValueFields[i]->pText : nullptr;
        if (!t) continue;
        const char* s = t->text.text.GetBuffer();
        const long long v = s ? strtoll(s, nullptr, 10) : 0;
        maxShown = int(std::max<long long>(maxShown, std::min<long long>(v, INT_MAX)));
    }
    return maxShown;
}

// Tells how many consecutive value fields belong to category c, which must be below a category
// count that is not zero. If the rows cannot be relied on, the fields are shared out evenly and
// the last category takes the remainder: 10 fields in 3 categories give 3, 3 and 4, so the counts
// always add up to all the fields.
uint64_t KDGraphValuesOfCategory(const KDSymbolGraphAxisChart& chart, uint64_t c, bool rowsMatch)
{
    const uint64_t C = chart.nCategoryCount, B = chart.arValueFields.size;
    if (rowsMatch) return chart.arDataRows[c + 1].values.GetCount();
    const uint64_t share = B / C;
    return c + 1 == C ? B - share * (C - 1) : share;
}

// The data rows describe the fields only if there is one row for each category after the header
// and the values in those rows add up to the number of fields. The header's own values are left
// out of the sum.
bool KDGraphRowsMatchValues(const KDSymbolGraphAxisChart& chart)
{
    if (chart.arDataRows.size != uint64_t(chart.nCategoryCount) + 1) return false;
    uint64_t sum = 0;
    for (uint64_t r = 1; r < chart.arDataRows.size; ++r) sum += chart.arDataRows[r].values.GetCount();
    return sum == chart.arValueFields.size;
}

// --- KDSymbolGraphColumnEditable ---

KDSymbolFactory* KDSymbolGraphColumnEditable::GetFactory() const
{
    // A bar chart is stored as a column chart with its axes switched.
    return KDSymbolLibrary::GetFactory(35, 0);
}

// With null text the field stays bare, without text or fill, and the colour is ignored. The stream
// reader uses that form, as the field's record is loaded into it afterwards.
KDSymbolGraph* KDSymbolGraphColumnEditable::NewValueField(const char* text, LGuiColorAlpha colour) const
{
    KDSymbolGraphColumnBarField* bar = new KDSymbolGraphColumnBarField;
    if (!text) return bar;
    LRichTextArea* area = CreateGraphDefaultText(text, 12);
    area->SetColor(kKDGraphWhite, 0, LRichTextArea::kEnd);
    bar->pText = area;
    bar->nStates |= kKDStateChanged | kKDStateTextChanged;
    bar->CreateDefaultFill(colour);
    return bar;
}

// A value text wider (or taller) than the room is set again at the size given, white.
static void KDGraphShrinkBarText(KDSymbolGraph* bar, float measured, float room, float size)
{
    // Written as a negated comparison so that a measurement that is not a number also counts as
    // fitting. The caller must have made sure that the bar has text.
    if (!(measured > room)) return;
    // The replacement is built from the old text's own buffer, so the old area may be deleted only
    // after this.
    LRichTextArea* area = KDSymbolGraph::CreateGraphDefaultText(bar->pText->text.text.GetBuffer(), 12);
    // Rounded up and never below 1, so a very thin bar still gets a usable font size.
    area->SetFontSize(std::max(1.0f, std::ceil(size)), 0, LRichTextArea::kEnd);
    area->SetColor(kKDGraphWhite, 0, LRichTextArea::kEnd);
    delete bar->pText;
    bar->pText = area;
    bar->nStates |= kKDStateChanged | kKDStateTextChanged;
    bar->bTextBoundsStale = true;
    bar->LayoutText();
}

// Coordinates run from the centre of the chart to plus and minus the half sizes, with y growing
// downwards. The scale comes first, since bar lengths and scale labels both depend on it, and each
// orientation then has its own pass over the bars.
void KDSymbolGraphColumnEditable::ComputeLayout()
{
    if (!LayoutReady()) return;
    ComputeLegendLayout();
    const uint64_t C = nCategoryCount, B = arValueFields.size, K = nScaleLabelCount;
    const float W = vHalfSize.x, H = vHalfSize.y;
    const int top = ComputeStartValue(ComputeMaxShown());
    const float step = float(top) / float(K);
    // The span is what the bar lengths are measured against: the top value less the whole part of
    // one step. A top of 10 with 5 scale labels gives a step of 2 and a span of 8.
    const float span = float(top) - float(int64_t(step));
    if (bAxesSwitched) {
        ComputeLayoutSwitchedAxes(C, top, step, span);
        return;
    }
    // Each category takes 3g of the width, 2g for its bars and g for the gap, so all categories
    // together take 1.76 W. The label of category k sits at (3k - 1)g from the left, the middle of
    // its bars: 2g for the first, 5g for the second.
    const float g = 0.88f * W / (1.5f * float(C));
    for (uint64_t k = 1; k <= C; ++k) {
        KDSymbolGraph* label = arCategoryLabels[k - 1];
        PlacePart(label, -0.85f * W + (3 * float(k) - 1) * g, 0.75f * H);
        SizePart(label, 2.1f * g, 0.05f * H);
    }
    ComputeAxesLayout();
    // Half the width of one bar. The average number of bars in a category, each 2u wide, fills the
    // 2g set aside for them.
    const float u = g / (float(B) / float(C));
    const bool rowsMatch = KDGraphRowsMatchValues(*this);
    // x is the centre of the next bar, hence the extra u after the first gap.
    float x = -0.85f * W + g + u;
    uint64_t i = 0;
    for (uint64_t c = 0; c < C; ++c) {
        const uint64_t count = KDGraphValuesOfCategory(*this, c, rowsMatch);
        // The step of x stands in the loop header, so a bar skipped by the continue below still
        // uses up its place and the following bars do not shift.
        for (uint64_t j = 0; j < count && i < B; ++j, ++i, x += 2 * u) {
            KDSymbolGraph* bar = arValueFields[i];
            bar->SwitchAxes(false);
            // A bar without text has no number to be sized by and keeps its present height.
            float hh = bar->vHalfSize.y;
            if (bar->pText) {
                int64_t value;
                if (!KDGraphDigitValue(bar->pText, value)) continue;
                // This is half the bar's height. A value equal to the span gives 0.5815 H, so its
                // bar rises 1.163 H from the base line at 0.7 H to -0.463 H.
                hh = float(double(value) / double(span) * double(H) * 0.5815);
                KDGraphShrinkBarText(bar, bar->pText->GetWidth(), u + 2, 2 * u);
            }
            PlacePart(bar, x, 0.7f * H - hh);
            // The cap applies to the drawn width only, while positions still advance by u. A
            // single bar would have a half width of about 0.587 W and is held to 0.08 W, centred
            // in its room.
            SizePart(bar, std::min(u, 0.08f * W), hh);
        }
        x += g;
    }
    ComputeVerticalTextLayout(top, step);
    nFigureStates |= kKDFigureStateMoved;
}

// The same scheme turned on its side, called only after ComputeLayout has checked the parts. Each
// category takes 3e of the height, 2e for bars and e for the gap, so the categories run from
// -0.775 H to 0.725 H whatever their number.
void KDSymbolGraphColumnEditable::ComputeLayoutSwitchedAxes(uint64_t C, int top, float step, float span)
{
    const uint64_t B = arValueFields.size;
    const float W = vHalfSize.x, H = vHalfSize.y;
    const float e = H / float(2 * C);
    ComputeTextLabelLayoutSwitched();
    const float u = e / (float(B) / float(C));
    const bool rowsMatch = KDGraphRowsMatchValues(*this);
    // Unlike x in the upright layout, y is the edge of the next bar, so the loop adds u before
    // placing a bar and u again after it.
    float y = -0.775f * H;
    uint64_t i = 0;
    for (uint64_t c = 0; c < C; ++c) {
        const uint64_t count = KDGraphValuesOfCategory(*this, c, rowsMatch);
        for (uint64_t j = 0; j < count && i < B; ++j, ++i) {
            KDSymbolGraph* bar = arValueFields[i];
            bar->SwitchAxes(true);
            float hw = bar->vHalfSize.x;
            if (bar->pText) {
                int64_t value;
                if (!KDGraphDigitValue(bar->pText, value)) {
                    // Here the loop header does not advance y, so a bar with unreadable text has
                    // to have its room added before it is skipped.
                    y += 2 * u;
                    continue;
                }
                hw = float(double(value) / double(span) * double(W) * 0.557);
                KDGraphShrinkBarText(bar, bar->pText->GetHeight(), u + 2, 4 * u);
            }
            SizePart(bar, hw, std::min(u, 0.08f * H));
            y += u;
            // Adding half the length puts the bar's left end on -0.7 W whatever its value. That is
            // where KDGraphPaintAxisChart draws the vertical axis when the axes are switched, so
            // the two figures must change together.
            PlacePart(bar, hw - 0.7f * W, y);
            y += u;
        }
        y += e;
    }
    ComputeAxesLayout();
    ComputeVerticalTextLayoutSwitched(top, step);
}

// --- Stored form: what every chart kind's reader shares ---

void KDGraphSavePart(LSDFWriter<LOutputStreamByteArray>& writer, const KDSymbolGraph* part, uint16_t index,
                     uint16_t record)
{
    // A null part writes neither record. That keeps index and part records paired, which the
    // reader depends on because it matches both by counting.
    if (!part) return;
    writer.WriteInt(index, part->nSiblingIndex);
    KDSaveChildSymbol(writer, const_cast<KDSymbolGraph*>(part), record);
}

// Throws away all placements made so far, so it has to run before the index records that are meant
// to last.
void KDGraphReadTable::Reset(uint64_t n)
{
    entries.SetArrayCapacity(n);
    entries.size = n;
    for (uint64_t i = 0; i < n; ++i) entries[i] = nullptr;
}

void KDGraphReadTable::IndexRecord(LSDFReaderChunk<LInputStreamBuffer>& c, KDGraphReadList& list)
{
    // The k-th index record belongs to the k-th part, placed or not; the counters hand each part
    // one index record, so it is never in two entries.
    KDSymbolGraph* part = list.Part(list.indexes++);
    // The counter has already moved on, so a record with a bad index costs only its own part a
    // place and does not shift the parts after it. If two parts name the same entry, the later one
    // takes it.
    if (!part) return;
    int32_t index = -1;
    // Unsigned, so a negative index is past every table.
    if (!c.ReadInt(index) || uint32_t(index) >= entries.size) return;
    entries[uint32_t(index)] = part;
}

void KDGraphReadTable::Record(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunk<LInputStreamBuffer>& c,
                              KDGraphReadList& list)
{
    KDSymbolGraph* part = list.Part(list.records++);
    // Records beyond the parts made are passed over.
    if (part) KDLoadChildSymbol(reader, c, part);
}

// Links the placed parts into the chart, passing over empty entries. The unsigned counter is
// tested before it is lowered, so entry 0 is included and an empty table does nothing.
void KDGraphReadTable::Attach(KDSymbolGraph& chart) const
{
    for (uint64_t i = entries.size; i-- > 0;) {
        KDSymbolGraph* part = entries[i];
        // A part is linked once, whatever the entries say.
        if (part && !part->pParent) chart.InsertPart(part);
    }
    chart.RenumberChildren();
}

// Text for a row beyond the table is ignored. A string that cannot be read is stored as empty text
// instead of being skipped, so the later values of the row keep their columns.
void KDGraphReadRowText(LSDFReaderChunk<LInputStreamBuffer>& c, LSizedArray<GraphData>& rows, uint64_t r)
{
    if (r >= rows.size) return;
    LStringLongTemplate<char> text;
    const bool read = c.ReadString(text);
    const char* s = read && text.GetBuffer() ? text.GetBuffer() : "";
    if (c.id == kKDGraphRowValue)
        rows[r].values.Add(s);
    else
        rows[r].SetLabel(s);
}

// Deletes a part that is linked to this chart or to nothing, and leaves alone one that still has a
// parent after the detaching. The caller's pointer is not cleared, so it must be dropped
// afterwards, as DropParts does by clearing its lists.
void KDGraphDropPart(KDSymbolGraph& chart, KDSymbolGraph* part)
{
    if (!part) return;
    if (part->pParent == &chart) {
        KDObject* o = part;
        chart.DetachChildren(&o, 1);
    }
    if (!part->pParent) delete part;
}

// --- Stored form of the axis charts ---

void KDSymbolGraphAxisChart::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    // Without value fields nothing is written at all, and the reader takes a missing value count
    // as a chart without parts.
    if (arValueFields.size == 0) return;
    // The counts go first because the reader makes its parts from them, and the records that
    // follow only fill parts that already exist.
    writer.WriteInt(kKDGraphValueCount, int32_t(std::min<uint64_t>(arValueFields.size, INT_MAX)));
    // A chart read without its category count has no categories: the count would make them.
    if (arCategoryLabels.size)
        writer.WriteInt(kKDGraphCategoryCount, int32_t(std::min<unsigned>(nCategoryCount, INT_MAX)));
    for (uint64_t i = 0; i < arValueFields.size; ++i)
        KDGraphSavePart(writer, arValueFields[i], kKDGraphValueIndex, kKDGraphValueRecord);
    // Values precede the label in each row, because the reader moves to the next row when it meets
    // a label.
    for (uint64_t r = 0; r < arDataRows.size; ++r) {
        for (uint64_t j = 0; j < arDataRows[r].values.GetCount(); ++j)
            writer.WriteString(kKDGraphRowValue, arDataRows[r].values.Get(j));
        writer.WriteString(kKDGraphRowLabel, arDataRows[r].label);
    }
    for (uint64_t i = 0; i < arCategoryLabels.size; ++i)
        KDGraphSavePart(writer, arCategoryLabels[i], kKDGraphCategoryIndex, kKDGraphCategoryRecord);
    KDGraphSavePart(writer, pXAxisTitle, kKDGraphXTitleIndex, kKDGraphXTitleRecord);
    KDGraphSavePart(writer, pYAxisTitle, kKDGraphYTitleIndex, kKDGraphYTitleRecord);
    for (uint64_t i = 0; i < arScaleLabels.size; ++i)
        KDGraphSavePart(writer, arScaleLabels[i], kKDGraphScaleIndex, kKDGraphScaleRecord);
    // One flag stands for both titles and is taken from the X title; the reader applies it to
    // both.
    if (pXAxisTitle) writer.WriteBool(kKDGraphTitlesVisible, pXAxisTitle->IsTextVisible());
    const KDSymbolGraph* first = arValueFields[0];
    writer.WriteBool(kKDGraphValuesVisible, first ? first->IsTextVisible() : true);
    // This flag is what tells a bar chart from a column chart in the stream, since both are stored
    // under the same factory.
    writer.WriteBool(kKDGraphAxesSwitched, first ? first->AreAxesSwitched() : bAxesSwitched);
    for (uint64_t i = 0; i < arLegendEntries.size; ++i) {
        if (!arLegendEntries[i]) continue;
        KDGraphSavePart(writer, arLegendEntries[i], kKDGraphLegendIndex, kKDGraphLegendRecord);
        writer.WriteBool(kKDGraphLegendShown, arLegendEntries[i]->bShown);
    }
}

// Leaves no slot null, which the reader counts on when it applies flags to all value fields
// without testing them. The fields are not yet in the child list.
void KDSymbolGraphAxisChart::InitValueFieldsFromMemory(uint64_t count)
{
    KDGraphSizeList(arValueFields, count);
    for (uint64_t i = 0; i < count; ++i) arValueFields[i] = NewValueField(nullptr, LGuiColorAlpha());
}

// Makes the parts other than value fields and returns how many there are, or 0 with nothing made
// if a count is zero. For 12 values, 4 categories and 6 scale labels it makes 4 + 3 + 6 + 2 = 15.
// The extra data row is the header.
uint64_t KDSymbolGraphAxisChart::InitChildrenFromMemory(uint64_t count)
{
    const uint64_t C = nCategoryCount, K = nScaleLabelCount;
    if (!count || !C || !K) return 0;
    arDataRows.SetArrayCapacity(C + 1);
    arDataRows.size = C + 1;
    KDGraphSizeList(arCategoryLabels, C);
    for (uint64_t i = 0; i < C; ++i) arCategoryLabels[i] = new KDSymbolGraphTextField;
    pXAxisTitle = new KDSymbolGraphTextField;
    pYAxisTitle = new KDSymbolGraphTextField;
    // With fewer values than categories this is 0, and LayoutReady then refuses the chart for want
    // of legend entries, so the stored places remain.
    const uint64_t L = count / C;
    KDGraphSizeList(arLegendEntries, L);
    for (uint64_t i = 0; i < L; ++i) arLegendEntries[i] = new KDSymbolGraphLegend;
    KDGraphSizeArray(arScaleLabels, K);
    for (uint64_t i = 0; i < K; ++i) arScaleLabels[i] = new KDSymbolGraphNonEditableText;
    return C + L + K + 2;
}

// The lists are the only way used here to reach the parts, so they are cleared after the parts are
// dropped, not before.
void KDSymbolGraphAxisChart::DropParts()
{
    for (uint64_t i = 0; i < arValueFields.size; ++i) KDGraphDropPart(*this, arValueFields[i]);
    for (uint64_t i = 0; i < arCategoryLabels.size; ++i) KDGraphDropPart(*this, arCategoryLabels[i]);
    for (uint64_t i = 0; i < arLegendEntries.size; ++i) KDGraphDropPart(*this, arLegendEntries[i]);
    for (uint64_t i = 0; i < arScaleLabels.size; ++i) KDGraphDropPart(*this, arScaleLabels[i]);
    KDGraphDropPart(*this, pXAxisTitle);
    KDGraphDropPart(*this, pYAxisTitle);
    ClearPartLists();
    arDataRows.SetArrayCapacity(0);
    arDataRows.size = 0;
}

namespace {

// The stream of an axis chart, read in one pass.
struct KDGraphAxisReader {
    KDGraphAxisReader(KDSymbolGraphAxisChart& chart_, LSDFReader<LInputStreamBuffer>& reader_)
        : chart(chart_), reader(reader_)
    {
    }

    void Run();
    // Reads a count; false when it is missing, not positive or beyond what the stream holds:
    // every part needs an index record (16 bytes) and a record (at least a chunk header), so a
    // few bytes cannot ask for many parts.
    [[nodiscard]] bool ReadCount(LSDFReaderChunk<LInputStreamBuffer>& c, uint64_t& count);
    void PutInTable(LSDFReaderChunk<LInputStreamBuffer>& c, KDSymbolGraph* part, int64_t& slot);
    void Attach();

    KDSymbolGraphAxisChart& chart;
    LSDFReader<LInputStreamBuffer>& reader;
    KDGraphReadTable table;
    uint64_t B = 0;
    // Once refused is set it stays set: later counts are passed over, and Init drops whatever was
    // made.
    bool haveValues = false, haveCategories = false, refused = false;
    KDGraphReadList values, categories, scales, legend;
    // The data row being filled; it grows by one at each row label.
    uint64_t row = 0;
    int64_t xSlot = -1, ySlot = -1;  // the titles' entries in the table
};

// The sign is tested before the conversion to unsigned, where a negative number would become a
// huge count. On failure count keeps its old value.
bool KDGraphAxisReader::ReadCount(LSDFReaderChunk<LInputStreamBuffer>& c, uint64_t& count)
{
    int32_t v = 0;
    if (!c.ReadInt(v) || v <= 0 || uint64_t(v) > KDGraphStreamRoom(reader, 28)) return false;
    count = uint64_t(v);
    return true;
}

void KDGraphAxisReader::PutInTable(LSDFReaderChunk<LInputStreamBuffer>& c, KDSymbolGraph* part, int64_t& slot)
{
    int32_t index = -1;
    // Before the category count has been read there are no titles, so an early title record has no
    // effect.
    if (!part || !c.ReadInt(index)) return;
    if (uint32_t(index) >= table.entries.size) return;
    // A title takes one entry: a later index record of it moves it.
    if (slot >= 0 && table.entries[uint64_t(slot)] == part) table.entries[uint64_t(slot)] = nullptr;
    table.entries[uint32_t(index)] = part;
    slot = index;
}

// Handles the chunks in stream order. Until the counts have been read the lists and the table are
// empty, so records that come too early find no part and are passed over; chunks with unknown ids
// are ignored too.
void KDGraphAxisReader::Run()
{
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        LSDFReaderChunk<LInputStreamBuffer>& c = it.chunk;
        bool flag = false;
        switch (c.id) {
        case kKDGraphValueCount:
            // One value count, before the category count; any other is surplus.
            if (haveValues || haveCategories || refused) break;
            if (!ReadCount(c, B)) {
                refused = true;
                break;
            }
            haveValues = true;
            chart.InitValueFieldsFromMemory(B);
            values.Bind(chart.arValueFields);
            table.Reset(B);
            break;
        case kKDGraphCategoryCount: {
            if (!haveValues || haveCategories || refused) break;
            uint64_t C = 0;
            if (!ReadCount(c, C) || C > UINT_MAX) {
                refused = true;
                break;
            }
            haveCategories = true;
            chart.nCategoryCount = unsigned(C);
            // The number of value fields is needed as well, because it decides how many legend
            // entries there are.
            const uint64_t made = chart.InitChildrenFromMemory(B);
            categories.Bind(chart.arCategoryLabels);
            scales.Bind(chart.arScaleLabels);
            legend.Bind(chart.arLegendEntries);
            // The table made for the value fields alone is replaced by one with room for every
            // part. With 12 values and 15 other parts, indexes 0 to 26 are accepted.
            table.Reset(B + made);
            break;
        }
        case kKDGraphValueIndex: table.IndexRecord(c, values); break;
        case kKDGraphCategoryIndex: table.IndexRecord(c, categories); break;
        case kKDGraphScaleIndex: table.IndexRecord(c, scales); break;
        case kKDGraphLegendIndex: table.IndexRecord(c, legend); break;
        case kKDGraphXTitleIndex: PutInTable(c, chart.pXAxisTitle, xSlot); break;
        case kKDGraphYTitleIndex: PutInTable(c, chart.pYAxisTitle, ySlot); break;
        case kKDGraphValueRecord: table.Record(reader, c, values); break;
        case kKDGraphCategoryRecord: table.Record(reader, c, categories); break;
        case kKDGraphScaleRecord: table.Record(reader, c, scales); break;
        case kKDGraphLegendRecord: table.Record(reader, c, legend); break;
        case kKDGraphXTitleRecord:
            if (chart.pXAxisTitle) KDLoadChildSymbol(reader, c, chart.pXAxisTitle);
            break;
        case kKDGraphYTitleRecord:
            if (chart.pYAxisTitle) KDLoadChildSymbol(reader, c, chart.pYAxisTitle);
            break;
        case kKDGraphRowValue: KDGraphReadRowText(c, chart.arDataRows, row); break;
        case kKDGraphRowLabel:
            // A row's values come before its label, which ends the row.
            KDGraphReadRowText(c, chart.arDataRows, row);
            // Counted even when the label could not be read or the row lies beyond the table, so
            // that the next values never land in a row already ended.
            ++row;
            break;
        case kKDGraphTitlesVisible:
            if (!c.ReadBool(flag)) break;
            if (chart.pXAxisTitle) chart.pXAxisTitle->SetTextVisible(flag);
            if (chart.pYAxisTitle) chart.pYAxisTitle->SetTextVisible(flag);
            break;
        case kKDGraphValuesVisible:
            if (!c.ReadBool(flag)) break;
            for (uint64_t i = 0; i < chart.arValueFields.size; ++i) chart.arValueFields[i]->SetTextVisible(flag);
            chart.bValuesVisible = flag;
            break;
        case kKDGraphAxesSwitched:
            if (!c.ReadBool(flag)) break;
            for (uint64_t i = 0; i < chart.arValueFields.size; ++i) chart.arValueFields[i]->SwitchAxes(flag);
            chart.bAxesSwitched = flag;
            break;
        case kKDGraphLegendShown:
            if (!c.ReadBool(flag)) break;
            // The writer stores this flag after each legend entry but the reader applies it to all
            // of them, so the last one read decides.
            for (uint64_t i = 0; i < chart.arLegendEntries.size; ++i) chart.arLegendEntries[i]->bShown = flag;
            chart.bKeysVisible = flag;
            break;
        default: break;
        }
    }
}

void KDGraphAxisReader::Attach()
{
    // Linking comes first, because the loops below recognise a part left over by its missing
    // parent.
    table.Attach(chart);
    // Parts that no index record placed stay out of the list, owned by the chart.
    auto keep = [this](KDSymbolGraph* part) {
        if (part && !part->pParent) chart.KeepUnlinkedPart(part);
    };
    for (uint64_t i = 0; i < chart.arValueFields.size; ++i) keep(chart.arValueFields[i]);
    for (uint64_t i = 0; i < chart.arCategoryLabels.size; ++i) keep(chart.arCategoryLabels[i]);
    for (uint64_t i = 0; i < chart.arLegendEntries.size; ++i) keep(chart.arLegendEntries[i]);
    for (uint64_t i = 0; i < chart.arScaleLabels.size; ++i) keep(chart.arScaleLabels[i]);
    keep(chart.pXAxisTitle);
    keep(chart.pYAxisTitle);
    // The series colours come back from the first category's value fields.
    const uint64_t series = B / chart.nCategoryCount;
    for (uint64_t i = 0; i < series && i < chart.arValueFields.size && i < chart.arSeriesColors.size; ++i) {
        // Only a solid brush has a single colour to take back. A field with no fill or another
        // kind of fill leaves the series colour unchanged, and the type test is what makes the
        // cast below valid.
        const KDBrush* fill = chart.arValueFields[i]->pFillBrush;
        if (fill && fill->GetBrushType() == kKDBrushSolid)
            chart.arSeriesColors[i] = static_cast<const KDSolidBrush*>(fill)->colour;
    }
}

}  // namespace

// Parts are linked only after the whole stream has been read, since any later index record can
// still change the table.
void KDSymbolGraphAxisChart::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    KDGraphAxisReader read(*this, reader);
    read.Run();
    // Without the category count the value fields are kept as their records give them.
    if (read.refused || !read.haveValues) {
        DropParts();
        return;
    }
    read.Attach();
}

// --- Painting ---

void KDGraphPaintAxisChart(KDPainter& painter, const Mat2<float>& view, const KDSymbolGraphAxisChart& chart,
                           bool withText, const LGraphicsPath* seriesLines, bool joinedAxes)
{
    const float W = chart.vHalfSize.x, H = chart.vHalfSize.y;
    const bool switched = chart.AreAxesSwitched();
    // The upright axis stands further right when the axes are switched, and the switched bars
    // start exactly on it.
    const float a = switched ? -0.7f * W : -0.825f * W;
    LGraphicsPath frame;
    frame.AddRectangle(-W, -H, 2 * W, 2 * H);
    LGraphicsPath axes;
    axes.AddLine(a, -0.8f * H, a, 0.7f * H);
    if (joinedAxes) {
        axes.LineTo(LPointTemplate<float>(0.925f * W, 0.7f * H));
    } else {
        // Ends the current figure so that the horizontal axis becomes a separate one, not a
        // continuation of the vertical line.
        axes.figureOpen = 0;
        axes.AddLine(a, 0.7f * H, 0.925f * W, 0.7f * H);
    }
    if (seriesLines) axes.AddPath(*seriesLines, false);
    // Frame, axes and any series lines are drawn before the grid, so the grid lines lie over them.
    KDDrawPathSymbol(painter, view, &chart, &frame, &axes, withText);
    LSizedArray<Vec2<float>> marks;
    chart.ComputeVerticalTextFieldPosition(marks);
    if (marks.size == 0) return;
    LGraphicsPath grid;
    for (uint64_t i = 0; i < marks.size; ++i) {
        grid.figureOpen = 0;  // each line a figure of its own
        // Grid lines run across the scale: horizontal when the bars stand upright, vertical when
        // the axes are switched.
        if (!switched)
            grid.AddLine(a, marks[i].y, 0.85f * W, marks[i].y);
        else if (joinedAxes)
            grid.AddLine(marks[i].x, 0.7f * H, marks[i].x, -0.8f * H);
        else
            grid.AddLine(marks[i].x, -0.8f * H, marks[i].x, 0.7f * H);
    }
    LBrushInfo black;
    black.type = kLBrushInfoSolid;
    black.colour = LGuiColorAlpha(0, 0, 0, 255);
    LLineStyle style;
    style.dashStyle = 3;
    style.miterLimit = 10;
    painter.DrawPath(black, grid, 0.1f, &style);
}

void KDSymbolGraphColumnEditableNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbolGraphColumnEditable* s = static_cast<const KDSymbolGraphColumnEditable*>(object);
    if (!s) return;
    // Text is painted only if both the node and the chart allow it. There are no series lines in
    // this chart, and its two axes form one connected line.
    KDGraphPaintAxisChart(painter, view, *s, textVisible && s->IsTextVisible(), nullptr, true);
}

// --- Palette icons ---

void KDSymbolGraphColumnEditablePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float b = -0.93f * w, c = 0.93f * h;
    path.AddLine(b, -h, b, c);
    path.LineTo(LPointTemplate<float>(w, c));
    // Without this the first bar could be taken as part of the axis figure.
    path.figureOpen = 0;
    KDSymbolGraphColumnBarsPathMake(path, halfSize);
}

void KDSymbolGraphColumnBarsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float b = -0.93f * w, c = 0.93f * h, d = 0.186f * w;
    // Bars and gaps are both d wide. The first bar starts one gap after the axis and the fifth
    // ends at b + 10d = 0.93 w. The height of 1.6c from -0.6c brings each bar down to c, the level
    // of the horizontal axis.
    for (int k = 0; k < 5; ++k) path.AddRectangle(b + d + 2 * d * float(k), -0.6f * c, d, 1.6f * c);
}

// The column icon: the axes and the bars stroked, the bars filled.
static void KDGraphColumnIconPaths(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize)
{
    KDSymbolGraphColumnEditablePathMake(strokePath, halfSize);
    KDSymbolGraphColumnBarsPathMake(fillPath, halfSize);
}

void KDSymbolGraphBarFactory::DrawIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath axes;
    axes.AddLine(-0.5f, -0.82f, -0.5f, 0.9f);
    axes.LineTo(LPointTemplate<float>(0.5f, 0.9f));
    KDDrawPathSymbolIcon(context, width, height, &axes, LLineStyle());
    LGraphicsPath bars;
    // Four upright rectangles are laid side by side, 0.225 wide and 0.37125 from one start to the
    // next; the quarter turn below lays them flat as bars.
    for (int k = 0; k < 4; ++k) bars.AddRectangle(0.225f + 0.37125f * float(k) - 0.9f, -0.2115f, 0.225f, 0.6815f);
    bars.Rotate(90);
    KDDrawPathSymbolIcon(context, width, height, nullptr, &bars, nullptr, 0, LGuiColorAlpha());
}

// --- Factories ---

KDSymbolGraphColumnEditableFactory::KDSymbolGraphColumnEditableFactory()
    : KDSymbolGraphColumnEditableFactory("Column Graph", 0)
{
}

KDSymbolGraphColumnEditableFactory::KDSymbolGraphColumnEditableFactory(const char* name, unsigned index)
    : KDSymbolGraphChartFactory(name, index, KDGraphColumnIconPaths, Vec2<float>(0.65f, 0.6f))
{
}

// There is no separate bar chart type: this makes a column chart and switches its axes. The cast
// relies on the base factory creating a KDSymbolGraphColumnEditable.
KDSymbol* KDSymbolGraphBarFactory::CreateSymbol()
{
    KDSymbolGraphColumnEditable* chart =
        static_cast<KDSymbolGraphColumnEditable*>(KDSymbolGraphColumnEditableFactory::CreateSymbol());
    chart->SwitchAxes(true);
    // The exchange above is undone: "X-axis Title" stays under the value axis along the bottom.
    LRichTextArea x, y;
    chart->GetAxisTitles(x, y);
    // The arguments are crossed on purpose: the text read as the Y title becomes the X title and
    // the other way round.
    chart->SetAxisTitles(&y, &x);
    return chart;
}

// Returns a new factory that the caller has to take over, or null for an index past the last kind.
KDSymbolFactory* KDMakeGraphFactory(unsigned index)
{
    switch (index) {
    case 0: return new KDSymbolGraphColumnEditableFactory;
    case 1: return new KDSymbolGraphBarFactory;
    case 2: return new KDSymbolGraphPieFactory;
    case 3: return new KDSymbolGraphDoughnutFactory;
    case 4: return new KDSymbolGraphLineFactory;
    case 5: return new KDSymbolGraphScatterFactory;
    default: return nullptr;
    }
}

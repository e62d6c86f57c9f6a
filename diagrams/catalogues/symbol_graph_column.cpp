// The column chart and its bar-chart variant: construction from a table, layout in both
// orientations, painting, the stored form and the palette icons.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brush.h"
#include "catalogues/symbol_graph.h"
#include "clipboardstream.h"
#include "llib/gen/sdf.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "pathsymbol.h"
#include "symbollib.h"

// --- Helpers ---

// The list holds n empty slots.
static void KDGraphSizeList(LVector<KDSymbolGraph*>& list, uint64_t n)
{
    list.size = 0;
    list.SetSize(n);
    for (uint64_t i = 0; i < n; ++i) list[i] = nullptr;
}

static void KDGraphSizeArray(LSizedArray<KDSymbolGraph*>& array, uint64_t n)
{
    array.SetArrayCapacity(n);
    array.size = n;
    for (uint64_t i = 0; i < n; ++i) array[i] = nullptr;
}

static const LGuiColor kKDGraphWhite(0xFF00, 0xFF00, 0xFF00);

// A value text made only of the digits 0 to 9, as a number (clamped to 32 bits); false for
// anything else, an empty text included.
[[nodiscard]] static bool KDGraphDigitValue(const LRichTextArea* text, int64_t& value)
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

// --- KDSymbolGraphColumnEditable ---

KDSymbolGraphColumnEditable::KDSymbolGraphColumnEditable()
{
    InitChartDefaults();
    vHalfSize = Vec2<float>(125, 90);
    nChildSelectionMode = 1;
    nEvenSpacingExempt = 1;
    pText = CreateGraphDefaultText("Graph Title", 18);
    nStates |= kKDStateChanged | kKDStateTextChanged;
}

LBoundingBox2T<float> KDSymbolGraphColumnEditable::GetTextBox() const
{
    const float W = vHalfSize.x, H = vHalfSize.y;
    return LBoundingBox2T<float>(-0.75f * W, -H, 0.75f * W, -0.8f * H);
}

KDSymbolFactory* KDSymbolGraphColumnEditable::GetFactory() const
{
    // A bar chart is stored as a column chart with its axes switched.
    return KDSymbolLibrary::GetFactory(35, 0);
}

void KDSymbolGraphColumnEditable::Init(GraphData* rows, uint64_t n)
{
    const uint64_t R = rows ? n : arDefaultRows.size;
    nCategoryCount = unsigned(std::min<uint64_t>(R, UINT_MAX));
    if (R == 0 || nScaleLabelCount == 0) return;
    nCategoryCount = unsigned(std::min<uint64_t>(R - 1, UINT_MAX));
    const int maxValue = ComputeMaxValue(rows, n);
    const uint64_t B = CopyGraphData(rows, n);
    // From here on the chart's own copy: rows may have been the old data rows.
    GraphData* table = arDataRows.data;
    KDGraphSizeList(arValueFields, B);
    KDGraphSizeList(arCategoryLabels, nCategoryCount);
    uint64_t k = 0;
    for (uint64_t r = 1; r < arDataRows.size; ++r) {
        for (uint64_t j = 0; j < table[r].values.GetCount() && k < B; ++j) {
            const long long v = strtoll(table[r].values.Get(j), nullptr, 10);
            char text[32];
            snprintf(text, sizeof text, "%d", int(std::min<long long>(std::max<long long>(v, INT_MIN), INT_MAX)));
            KDSymbolGraphColumnBarField* bar = new KDSymbolGraphColumnBarField;
            LRichTextArea* area = CreateGraphDefaultText(text, 12);
            area->SetColor(kKDGraphWhite, 0, LRichTextArea::kEnd);
            bar->pText = area;
            bar->nStates |= kKDStateChanged | kKDStateTextChanged;
            bar->CreateDefaultFill(SeriesColor(j));
            arValueFields[k++] = bar;
            InsertPart(bar);
        }
    }
    InitTextLabel(table);
    KDSymbolGraphTextField* titles[2] = {new KDSymbolGraphTextField, new KDSymbolGraphTextField};
    const char* names[2] = {"X-axis Title", "Y-axis Title"};
    for (int i = 0; i < 2; ++i) {
        LRichTextArea* area = CreateGraphDefaultText(names[i], 12);
        area->SetFontSize(13, 0, LRichTextArea::kEnd);
        area->SetBold(true, 0, LRichTextArea::kEnd);
        titles[i]->pText = area;
        titles[i]->nStates |= kKDStateChanged | kKDStateTextChanged;
        InsertPart(titles[i]);
    }
    pXAxisTitle = titles[0];
    pYAxisTitle = titles[1];
    KDGraphSizeList(arLegendEntries, table[0].values.GetCount());
    InitLegend(table);
    KDGraphSizeArray(arScaleLabels, nScaleLabelCount);
    InitVerticalText(maxValue);
    RenumberChildren();
    nStates |= kKDStateChanged;
    nFigureStates |= kKDFigureStateResized;
    ShowValues(bValuesVisible);
    ShowKeys(bKeysVisible);
}

void KDSymbolGraphColumnEditable::UpdateGraphData(GraphData* rows, uint64_t n)
{
    DetachChildSymbols();
    Init(rows, n);
    RestoreChildSymbolProperties();
}

void KDSymbolGraphColumnEditable::UpdateGraphColor()
{
    if (arValueFields.size == 0 || nCategoryCount == 0) return;
    // Fewer values than categories still colour every bar with the first colour, and a chart
    // without colours of its own takes the default ones.
    const uint64_t series = std::max<uint64_t>(arValueFields.size / nCategoryCount, 1);
    const LGuiColorAlpha* colours = arSeriesColors.size ? arSeriesColors.data : arDefaultGraphColor;
    const uint64_t count = arSeriesColors.size ? arSeriesColors.size : kKDGraphColorCount;
    const uint64_t m = std::min(series, count);
    for (uint64_t i = 0; i < arValueFields.size; ++i)
        if (arValueFields[i]) arValueFields[i]->CreateDefaultFill(colours[i % m]);
    for (uint64_t i = 0; i < arLegendEntries.size; ++i)
        if (arLegendEntries[i]) arLegendEntries[i]->CreateDefaultFill(colours[i % m]);
}

bool KDSymbolGraphColumnEditable::LayoutReady() const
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

// How many of the bars belong to category c: the data rows' counts when they account for every
// bar, else an even share with the rest in the last category.
static uint64_t KDGraphBarsOfCategory(const KDSymbolGraphColumnEditable& chart, uint64_t c, bool rowsMatch)
{
    const uint64_t C = chart.nCategoryCount, B = chart.arValueFields.size;
    if (rowsMatch) return chart.arDataRows[c + 1].values.GetCount();
    const uint64_t share = B / C;
    return c + 1 == C ? B - share * (C - 1) : share;
}

[[nodiscard]] static bool KDGraphRowsMatchBars(const KDSymbolGraphColumnEditable& chart)
{
    if (chart.arDataRows.size != uint64_t(chart.nCategoryCount) + 1) return false;
    uint64_t sum = 0;
    for (uint64_t r = 1; r < chart.arDataRows.size; ++r) sum += chart.arDataRows[r].values.GetCount();
    return sum == chart.arValueFields.size;
}

// A value text wider (or taller) than the room is set again at the size given, white.
static void KDGraphShrinkBarText(KDSymbolGraph* bar, float measured, float room, float size)
{
    if (!(measured > room)) return;
    LRichTextArea* area = KDSymbolGraph::CreateGraphDefaultText(bar->pText->text.text.GetBuffer(), 12);
    area->SetFontSize(std::max(1.0f, std::ceil(size)), 0, LRichTextArea::kEnd);
    area->SetColor(kKDGraphWhite, 0, LRichTextArea::kEnd);
    delete bar->pText;
    bar->pText = area;
    bar->nStates |= kKDStateChanged | kKDStateTextChanged;
    bar->bTextBoundsStale = true;
    bar->LayoutText();
}

void KDSymbolGraphColumnEditable::ComputeLayout()
{
    if (!LayoutReady()) return;
    ComputeLegendLayout();
    const uint64_t C = nCategoryCount, B = arValueFields.size, K = nScaleLabelCount;
    const float W = vHalfSize.x, H = vHalfSize.y;
    int maxShown = 1;
    for (uint64_t i = 0; i < B; ++i) {
        const LRichTextArea* t = arValueFields[i]->pText;
        if (!t) continue;
        const char* s = t->text.text.GetBuffer();
        const long long v = s ? strtoll(s, nullptr, 10) : 0;
        maxShown = std::max<long long>(maxShown, std::min<long long>(v, INT_MAX));
    }
    const int top = ComputeStartValue(maxShown);
    const float step = float(top) / float(K);
    const float span = float(top) - float(int64_t(step));
    if (bAxesSwitched) {
        ComputeLayoutSwitchedAxes(C, top, step, span);
        return;
    }
    const float g = 0.88f * W / (1.5f * float(C));
    for (uint64_t k = 1; k <= C; ++k) {
        KDSymbolGraph* label = arCategoryLabels[k - 1];
        PlacePart(label, -0.85f * W + (3 * float(k) - 1) * g, 0.75f * H);
        SizePart(label, 2.1f * g, 0.05f * H);
    }
    ComputeAxesLayout();
    const float u = g / (float(B) / float(C));
    const bool rowsMatch = KDGraphRowsMatchBars(*this);
    float x = -0.85f * W + g + u;
    uint64_t i = 0;
    for (uint64_t c = 0; c < C; ++c) {
        const uint64_t count = KDGraphBarsOfCategory(*this, c, rowsMatch);
        for (uint64_t j = 0; j < count && i < B; ++j, ++i, x += 2 * u) {
            KDSymbolGraph* bar = arValueFields[i];
            bar->SwitchAxes(false);
            float hh = bar->vHalfSize.y;
            if (bar->pText) {
                int64_t value;
                if (!KDGraphDigitValue(bar->pText, value)) continue;
                hh = float(double(value) / double(span) * double(H) * 0.5815);
                KDGraphShrinkBarText(bar, bar->pText->GetWidth(), u + 2, 2 * u);
            }
            PlacePart(bar, x, 0.7f * H - hh);
            SizePart(bar, std::min(u, 0.08f * W), hh);
        }
        x += g;
    }
    ComputeVerticalTextLayout(top, step);
    nFigureStates |= kKDFigureStateMoved;
}

void KDSymbolGraphColumnEditable::ComputeLayoutSwitchedAxes(uint64_t C, int top, float step, float span)
{
    const uint64_t B = arValueFields.size;
    const float W = vHalfSize.x, H = vHalfSize.y;
    const float e = H / float(2 * C);
    ComputeTextLabelLayoutSwitched();
    const float u = e / (float(B) / float(C));
    const bool rowsMatch = KDGraphRowsMatchBars(*this);
    float y = -0.775f * H;
    uint64_t i = 0;
    for (uint64_t c = 0; c < C; ++c) {
        const uint64_t count = KDGraphBarsOfCategory(*this, c, rowsMatch);
        for (uint64_t j = 0; j < count && i < B; ++j, ++i) {
            KDSymbolGraph* bar = arValueFields[i];
            bar->SwitchAxes(true);
            float hw = bar->vHalfSize.x;
            if (bar->pText) {
                int64_t value;
                if (!KDGraphDigitValue(bar->pText, value)) {
                    y += 2 * u;
                    continue;
                }
                hw = float(double(value) / double(span) * double(W) * 0.557);
                KDGraphShrinkBarText(bar, bar->pText->GetHeight(), u + 2, 4 * u);
            }
            SizePart(bar, hw, std::min(u, 0.08f * H));
            y += u;
            PlacePart(bar, hw - 0.7f * W, y);
            y += u;
        }
        y += e;
    }
    ComputeAxesLayout();
    ComputeVerticalTextLayoutSwitched(top, step);
}

// --- Stored form ---

enum : uint16_t {
    kKDGraphCategoryCount = 0x9001,
    kKDGraphValueIndex = 0x9002,
    kKDGraphValueRecord = 0x9003,
    kKDGraphRowLabel = 0x9004,
    kKDGraphRowValue = 0x9005,
    kKDGraphCategoryIndex = 0x9006,
    kKDGraphCategoryRecord = 0x9007,
    kKDGraphXTitleIndex = 0x9008,
    kKDGraphXTitleRecord = 0x9009,
    kKDGraphYTitleIndex = 0x900A,
    kKDGraphYTitleRecord = 0x900B,
    kKDGraphScaleIndex = 0x900C,
    kKDGraphScaleRecord = 0x900D,
    kKDGraphTitlesVisible = 0x900E,
    kKDGraphValuesVisible = 0x900F,
    kKDGraphAxesSwitched = 0x9010,
    kKDGraphLegendIndex = 0x9011,
    kKDGraphLegendRecord = 0x9012,
    kKDGraphLegendShown = 0x9013,
    kKDGraphValueCount = 0x9014,
};

static void KDGraphSavePart(LSDFWriter<LOutputStreamByteArray>& writer, const KDSymbolGraph* part, uint16_t index,
                            uint16_t record)
{
    if (!part) return;
    writer.WriteInt(index, part->nSiblingIndex);
    KDSaveChildSymbol(writer, const_cast<KDSymbolGraph*>(part), record);
}

void KDSymbolGraphColumnEditable::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    if (arValueFields.size == 0) return;
    writer.WriteInt(kKDGraphValueCount, int32_t(std::min<uint64_t>(arValueFields.size, INT_MAX)));
    writer.WriteInt(kKDGraphCategoryCount, int32_t(std::min<unsigned>(nCategoryCount, INT_MAX)));
    for (uint64_t i = 0; i < arValueFields.size; ++i)
        KDGraphSavePart(writer, arValueFields[i], kKDGraphValueIndex, kKDGraphValueRecord);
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
    if (pXAxisTitle) writer.WriteBool(kKDGraphTitlesVisible, pXAxisTitle->IsTextVisible());
    const KDSymbolGraph* first = arValueFields[0];
    writer.WriteBool(kKDGraphValuesVisible, first ? first->IsTextVisible() : true);
    writer.WriteBool(kKDGraphAxesSwitched, first ? first->AreAxesSwitched() : bAxesSwitched);
    for (uint64_t i = 0; i < arLegendEntries.size; ++i) {
        if (!arLegendEntries[i]) continue;
        KDGraphSavePart(writer, arLegendEntries[i], kKDGraphLegendIndex, kKDGraphLegendRecord);
        writer.WriteBool(kKDGraphLegendShown, arLegendEntries[i]->bShown);
    }
}

void KDSymbolGraphColumnEditable::InitColumnsFromMemory(uint64_t count)
{
    KDGraphSizeList(arValueFields, count);
    for (uint64_t i = 0; i < count; ++i) arValueFields[i] = new KDSymbolGraphColumnBarField;
}

uint64_t KDSymbolGraphColumnEditable::InitChildrenFromMemory(uint64_t count)
{
    const uint64_t C = nCategoryCount, K = nScaleLabelCount;
    if (!count || !C || !K) return 0;
    arDataRows.SetArrayCapacity(C + 1);
    arDataRows.size = C + 1;
    KDGraphSizeList(arCategoryLabels, C);
    for (uint64_t i = 0; i < C; ++i) arCategoryLabels[i] = new KDSymbolGraphTextField;
    pXAxisTitle = new KDSymbolGraphTextField;
    pYAxisTitle = new KDSymbolGraphTextField;
    const uint64_t L = count / C;
    KDGraphSizeList(arLegendEntries, L);
    for (uint64_t i = 0; i < L; ++i) arLegendEntries[i] = new KDSymbolGraphLegend;
    KDGraphSizeArray(arScaleLabels, K);
    for (uint64_t i = 0; i < K; ++i) arScaleLabels[i] = new KDSymbolGraphNonEditableText;
    return C + L + K + 2;
}

void KDSymbolGraphColumnEditable::DropParts()
{
    auto drop = [this](KDSymbolGraph* part) {
        if (!part) return;
        if (part->pParent == this) DetachChildren(reinterpret_cast<KDObject**>(&part), 1);
        if (!part->pParent) delete part;
    };
    for (uint64_t i = 0; i < arValueFields.size; ++i) drop(arValueFields[i]);
    for (uint64_t i = 0; i < arCategoryLabels.size; ++i) drop(arCategoryLabels[i]);
    for (uint64_t i = 0; i < arLegendEntries.size; ++i) drop(arLegendEntries[i]);
    for (uint64_t i = 0; i < arScaleLabels.size; ++i) drop(arScaleLabels[i]);
    drop(pXAxisTitle);
    drop(pYAxisTitle);
    ClearPartLists();
    arDataRows.SetArrayCapacity(0);
    arDataRows.size = 0;
}

namespace {

// One list of parts as the reader meets its index records and its records.
struct KDGraphReadList {
    KDSymbolGraph* Part(uint64_t i) const { return i < count ? parts[i] : nullptr; }

    KDSymbolGraph* const* parts = nullptr;  // not owned
    uint64_t count = 0;
    uint64_t indexes = 0;  // index records met
    uint64_t records = 0;  // records met
};

// The stream of an axis chart, read in one pass.
struct KDGraphReader {
    KDGraphReader(KDSymbolGraphColumnEditable& chart_, LSDFReader<LInputStreamBuffer>& reader_)
        : chart(chart_), reader(reader_)
    {
    }

    void Run();
    // The largest count the rest of the stream can hold: every part needs an index record (16
    // bytes) and a record (at least a chunk header), so a few bytes cannot ask for many parts.
    uint64_t Room() const { return (reader.GetDataEnd() - std::min(reader.GetDataEnd(), reader.GetPosition())) / 28; }
    // Reads a count; false when it is missing, not positive or beyond what the stream holds.
    [[nodiscard]] bool ReadCount(LSDFReaderChunk<LInputStreamBuffer>& c, uint64_t& count);
    void PutInTable(LSDFReaderChunk<LInputStreamBuffer>& c, KDSymbolGraph* part, int64_t& slot);
    void IndexRecord(LSDFReaderChunk<LInputStreamBuffer>& c, KDGraphReadList& list);
    void Record(LSDFReaderChunk<LInputStreamBuffer>& c, KDGraphReadList& list);
    void Attach();

    KDSymbolGraphColumnEditable& chart;
    LSDFReader<LInputStreamBuffer>& reader;
    LSizedArray<KDSymbolGraph*> table;  // not owned: the re-attach order
    uint64_t B = 0;
    bool haveValues = false, haveCategories = false, refused = false;
    KDGraphReadList values, categories, scales, legend;
    uint64_t row = 0;
    int64_t xSlot = -1, ySlot = -1;  // the titles' entries in the table
};

bool KDGraphReader::ReadCount(LSDFReaderChunk<LInputStreamBuffer>& c, uint64_t& count)
{
    int32_t v = 0;
    if (!c.ReadInt(v) || v <= 0 || uint64_t(v) > Room()) return false;
    count = uint64_t(v);
    return true;
}

void KDGraphReader::PutInTable(LSDFReaderChunk<LInputStreamBuffer>& c, KDSymbolGraph* part, int64_t& slot)
{
    int32_t index = -1;
    if (!part || !c.ReadInt(index)) return;
    // Unsigned, so a negative index is past every table.
    if (uint32_t(index) >= table.size) return;
    // A title takes one entry: a later index record of it moves it.
    if (slot >= 0 && table[uint64_t(slot)] == part) table[uint64_t(slot)] = nullptr;
    table[uint32_t(index)] = part;
    slot = index;
}

void KDGraphReader::IndexRecord(LSDFReaderChunk<LInputStreamBuffer>& c, KDGraphReadList& list)
{
    // The k-th index record belongs to the k-th part, placed or not; the counters hand each part
    // one index record, so it is never in two entries.
    KDSymbolGraph* part = list.Part(list.indexes++);
    if (!part) return;
    int32_t index = -1;
    if (!c.ReadInt(index) || uint32_t(index) >= table.size) return;
    table[uint32_t(index)] = part;
}

void KDGraphReader::Record(LSDFReaderChunk<LInputStreamBuffer>& c, KDGraphReadList& list)
{
    KDSymbolGraph* part = list.Part(list.records++);
    // Records beyond the parts made are passed over.
    if (part) KDLoadChildSymbol(reader, c, part);
}

void KDGraphReader::Run()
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
            chart.InitColumnsFromMemory(B);
            values.parts = chart.arValueFields.data;
            values.count = chart.arValueFields.size;
            table.SetArrayCapacity(B);
            table.size = B;
            for (uint64_t i = 0; i < B; ++i) table[i] = nullptr;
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
            const uint64_t made = chart.InitChildrenFromMemory(B);
            categories.parts = chart.arCategoryLabels.data;
            categories.count = chart.arCategoryLabels.size;
            scales.parts = chart.arScaleLabels.data;
            scales.count = chart.arScaleLabels.size;
            legend.parts = chart.arLegendEntries.data;
            legend.count = chart.arLegendEntries.size;
            table.SetArrayCapacity(B + made);
            table.size = B + made;
            for (uint64_t i = 0; i < table.size; ++i) table[i] = nullptr;
            break;
        }
        case kKDGraphValueIndex: IndexRecord(c, values); break;
        case kKDGraphCategoryIndex: IndexRecord(c, categories); break;
        case kKDGraphScaleIndex: IndexRecord(c, scales); break;
        case kKDGraphLegendIndex: IndexRecord(c, legend); break;
        case kKDGraphXTitleIndex: PutInTable(c, chart.pXAxisTitle, xSlot); break;
        case kKDGraphYTitleIndex: PutInTable(c, chart.pYAxisTitle, ySlot); break;
        case kKDGraphValueRecord: Record(c, values); break;
        case kKDGraphCategoryRecord: Record(c, categories); break;
        case kKDGraphScaleRecord: Record(c, scales); break;
        case kKDGraphLegendRecord: Record(c, legend); break;
        case kKDGraphXTitleRecord:
            if (chart.pXAxisTitle) KDLoadChildSymbol(reader, c, chart.pXAxisTitle);
            break;
        case kKDGraphYTitleRecord:
            if (chart.pYAxisTitle) KDLoadChildSymbol(reader, c, chart.pYAxisTitle);
            break;
        case kKDGraphRowLabel:
        case kKDGraphRowValue: {
            // Rows beyond those the counts made are passed over.
            if (row >= chart.arDataRows.size) break;
            LStringLongTemplate<char> text;
            const bool read = c.ReadString(text);
            const char* s = read && text.GetBuffer() ? text.GetBuffer() : "";
            if (c.id == kKDGraphRowValue) {
                chart.arDataRows[row].values.Add(s);
            } else {
                chart.arDataRows[row].SetLabel(s);
                ++row;
            }
            break;
        }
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
            for (uint64_t i = 0; i < chart.arLegendEntries.size; ++i) chart.arLegendEntries[i]->bShown = flag;
            chart.bKeysVisible = flag;
            break;
        default: break;
        }
    }
}

void KDGraphReader::Attach()
{
    for (uint64_t i = table.size; i-- > 0;) {
        KDSymbolGraph* part = table[i];
        // A part is linked once, whatever the entries say.
        if (part && !part->pParent) chart.InsertPart(part);
    }
    chart.RenumberChildren();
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
    // The series colours come back from the first category's bars.
    const uint64_t series = B / chart.nCategoryCount;
    for (uint64_t i = 0; i < series && i < chart.arValueFields.size && i < chart.arSeriesColors.size; ++i) {
        const KDBrush* fill = chart.arValueFields[i]->pFillBrush;
        if (fill && fill->GetBrushType() == kKDBrushSolid)
            chart.arSeriesColors[i] = static_cast<const KDSolidBrush*>(fill)->colour;
    }
}

}  // namespace

void KDSymbolGraphColumnEditable::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    KDGraphReader read(*this, reader);
    read.Run();
    if (read.refused || !read.haveValues || !read.haveCategories) {
        DropParts();
        return;
    }
    read.Attach();
}

// --- Painting ---

void KDSymbolGraphColumnEditableNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbolGraphColumnEditable* s = static_cast<const KDSymbolGraphColumnEditable*>(object);
    if (!s) return;
    const float W = s->vHalfSize.x, H = s->vHalfSize.y;
    const bool switched = s->AreAxesSwitched();
    const float a = switched ? -0.7f * W : -0.825f * W;
    LGraphicsPath frame;
    frame.AddRectangle(-W, -H, 2 * W, 2 * H);
    LGraphicsPath axes;
    axes.AddLine(a, -0.8f * H, a, 0.7f * H);
    axes.LineTo(LPointTemplate<float>(0.925f * W, 0.7f * H));
    KDDrawPathSymbol(painter, view, s, &frame, &axes, textVisible && s->IsTextVisible());
    LSizedArray<Vec2<float>> marks;
    s->ComputeVerticalTextFieldPosition(marks);
    if (marks.size == 0) return;
    LGraphicsPath grid;
    for (uint64_t i = 0; i < marks.size; ++i) {
        grid.figureOpen = 0;  // each line a figure of its own
        if (switched)
            grid.AddLine(marks[i].x, 0.7f * H, marks[i].x, -0.8f * H);
        else
            grid.AddLine(a, marks[i].y, 0.85f * W, marks[i].y);
    }
    LBrushInfo black;
    black.type = kLBrushInfoSolid;
    black.colour = LGuiColorAlpha(0, 0, 0, 255);
    LLineStyle style;
    style.dashStyle = 3;
    style.miterLimit = 10;
    painter.DrawPath(black, grid, 0.1f, &style);
}

// --- Palette icons ---

void KDSymbolGraphColumnEditablePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float b = -0.93f * w, c = 0.93f * h;
    path.AddLine(b, -h, b, c);
    path.LineTo(LPointTemplate<float>(w, c));
    path.figureOpen = 0;
    KDSymbolGraphColumnBarsPathMake(path, halfSize);
}

void KDSymbolGraphColumnBarsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float b = -0.93f * w, c = 0.93f * h, d = 0.186f * w;
    for (int k = 0; k < 5; ++k) path.AddRectangle(b + d + 2 * d * float(k), -0.6f * c, d, 1.6f * c);
}

void KDSymbolGraphColumnEditableFactory::DrawIcon(LPaintContext& context, float width, float height)
{
    // The bars are filled; the axes, an open line, are only stroked.
    LGraphicsPath outline, bars;
    KDSymbolGraphColumnEditablePathMake(outline, Vec2<float>(0.65f, 0.6f));
    KDSymbolGraphColumnBarsPathMake(bars, Vec2<float>(0.65f, 0.6f));
    KDDrawPathSymbolIcon(context, width, height, &outline, &bars, nullptr, 0, LGuiColorAlpha());
}

void KDSymbolGraphBarFactory::DrawIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath axes;
    axes.AddLine(-0.5f, -0.82f, -0.5f, 0.9f);
    axes.LineTo(LPointTemplate<float>(0.5f, 0.9f));
    KDDrawPathSymbolIcon(context, width, height, &axes, LLineStyle());
    LGraphicsPath bars;
    for (int k = 0; k < 4; ++k) bars.AddRectangle(0.225f + 0.37125f * float(k) - 0.9f, -0.2115f, 0.225f, 0.6815f);
    bars.Rotate(90);
    KDDrawPathSymbolIcon(context, width, height, nullptr, &bars, nullptr, 0, LGuiColorAlpha());
}

// --- Factories ---

KDSymbol* KDSymbolGraphColumnEditableFactory::CreateSymbol()
{
    KDSymbolGraphColumnEditable* chart = new KDSymbolGraphColumnEditable;
    chart->Init(arRows.size ? arRows.data : nullptr, arRows.size);
    return chart;
}

KDSymbol* KDSymbolGraphColumnEditableFactory::CreateSymbolFromStream(LSDFReader<LInputStreamBuffer>& reader)
{
    KDSymbolGraphColumnEditable* chart = new KDSymbolGraphColumnEditable;
    chart->Init(reader);
    return chart;
}

KDNode* KDSymbolGraphColumnEditableFactory::CreateNode(KDSymbol* symbol)
{
    return symbol ? new KDSymbolGraphColumnEditableNode(symbol) : nullptr;
}

KDSymbol* KDSymbolGraphBarFactory::CreateSymbol()
{
    KDSymbolGraphColumnEditable* chart =
        static_cast<KDSymbolGraphColumnEditable*>(KDSymbolGraphColumnEditableFactory::CreateSymbol());
    chart->SwitchAxes(true);
    // The exchange above is undone: "X-axis Title" stays under the value axis along the bottom.
    LRichTextArea x, y;
    chart->GetAxisTitles(x, y);
    chart->SetAxisTitles(&y, &x);
    return chart;
}

KDSymbolFactory* KDMakeGraphFactory(unsigned index)
{
    switch (index) {
    case 0: return new KDSymbolGraphColumnEditableFactory;
    case 1: return new KDSymbolGraphBarFactory;
    default: return nullptr;  // pie, doughnut, line and scatter are not built yet
    }
}

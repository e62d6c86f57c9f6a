/*
 * Builds, lays out and updates the child symbols that make up a chart: axis titles, legend
 * entries, category labels, scale labels and value fields. Table row 0 is the header, holding the
 * series names, and the rows after it hold a category label and its values. The Init steps fill
 * part lists whose sizes are already set, and the Compute layout steps then place those parts from
 * the chart's half-size. On a data change, DetachChildSymbols marks the old parts deleted and
 * saves them, new parts are built, and RestoreChildSymbolProperties copies the old styles over.
 * The part and chart nodes at the end paint, bound and hit-test these symbols, and shared
 * factories stand for each part kind.
 */
#include "catalogues/symbol_graph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brush.h"
#include "catalogues/symbol_graph_kinds.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "operationtypes.h"
#include "pathsymbol.h"
#include "stroke.h"

// --- The data table ---

void GraphData::SetLabel(const char* text)
{
    // The size bound cuts a long label to fit, still terminated, and a null text becomes an empty
    // label. Going through "%s" keeps a percent sign in the label from being read as a format.
    snprintf(label, sizeof label, "%s", text ? text : "");
}

void GraphData::CopyFrom(const GraphData& other)
{
    // Without this check a self-copy would clear the values before reading them.
    if (this == &other) return;
    SetLabel(other.label);
    values.Clear();
    values.count = 0;
    for (uint64_t i = 0; i < other.values.GetCount(); ++i) values.Add(other.values.Get(i));
}

// Replaces out with a deep copy of n rows, label and values both. Null rows or n of 0 leave out
// empty.
void KDGraphDataCopyRows(LSizedArray<GraphData>& out, const GraphData* rows, uint64_t n)
{
    // Built aside first: rows may be out's own.
    LSizedArray<GraphData> copy;
    if (rows && n) {
        copy.SetArrayCapacity(n);
        copy.size = n;
        for (uint64_t i = 0; i < n; ++i) copy[i].CopyFrom(rows[i]);
    }
    out.Assign(copy);
}

// Each channel is an 8-bit level moved into the high byte of a 16-bit one, so 65 becomes 16640.
// The order is the order in which series take their colours.
const LGuiColorAlpha arDefaultGraphColor[kKDGraphColorCount] = {
    {65 << 8, 120 << 8, 230 << 8},  {247 << 8, 181 << 8, 82 << 8}, {230 << 8, 120 << 8, 120 << 8},
    {65 << 8, 230 << 8, 65 << 8},   {230 << 8, 120 << 8, 230 << 8}, {230 << 8, 230 << 8, 65 << 8},
    {230 << 8, 40 << 8, 65 << 8},   {36 << 8, 209 << 8, 180 << 8}, {45 << 8, 168 << 8, 57 << 8},
    {168 << 8, 45 << 8, 164 << 8},  {252 << 8, 86 << 8, 3 << 8},   {255 << 8, 244 << 8, 33 << 8},
};

struct KDGraphDefaultRow {
    const char* label;
    const char* value;
};
// The first row is the header: its value is the name of the single series, "Apples". The other
// twelve are a category and its number as text.
static const KDGraphDefaultRow kKDGraphDefaultRows[] = {
    {"Categories", "Apples"}, {"Jan", "24"}, {"Feb", "96"}, {"Mar", "72"}, {"Apr", "48"},
    {"May", "100"},           {"June", "50"}, {"July", "10"}, {"Aug", "33"}, {"Sept", "57"},
    {"Oct", "81"},            {"Nov", "86"}, {"Dec", "28"},
};
static_assert(sizeof kKDGraphDefaultRows / sizeof kKDGraphDefaultRows[0] == 13, "the default table has 13 rows");

// A value text as an integer: 0 when it does not start with a number, clamped to 32 bits.
static int KDGraphParseValue(const char* text)
{
    if (!text) return 0;
    // strtoll stops at the first character that is not part of a whole number, so "12.9" gives 12,
    // and it saturates on huge input. The clamp below then keeps the narrowing to int from
    // wrapping.
    const long long v = strtoll(text, nullptr, 10);
    return int(std::min<long long>(std::max<long long>(v, INT_MIN), INT_MAX));
}

// --- KDSymbolGraph ---

void KDSymbolGraph::InitChartDefaults()
{
    const uint64_t n = sizeof kKDGraphDefaultRows / sizeof kKDGraphDefaultRows[0];
    arDefaultRows.SetArrayCapacity(n);
    arDefaultRows.size = n;
    for (uint64_t i = 0; i < n; ++i) {
        arDefaultRows[i].SetLabel(kKDGraphDefaultRows[i].label);
        arDefaultRows[i].values.Add(kKDGraphDefaultRows[i].value);
    }
    WriteGraphColor(arDefaultGraphColor, kKDGraphColorCount);
}

// w and h are stored undivided as the half-size, so a chart made with (100, 80) spans 200 by 160.
// The defaults come first so that the rows and series colours exist before parts are built from
// them.
void KDSymbolGraph::InitChart(float w, float h)
{
    InitChartDefaults();
    vHalfSize = Vec2<float>(w, h);
    nChildSelectionMode = 1;
    nEvenSpacingExempt = 1;
    pText = CreateGraphDefaultText("Graph Title", 18);
    nStates |= kKDStateChanged | kKDStateTextChanged;
}

LBoundingBox2T<float> KDSymbolGraph::TitleBox() const
{
    // With y growing downwards this is the top tenth of the chart: for H = 100 the title runs from
    // -100 to -80, and it spans the middle three quarters of the width.
    const float W = vHalfSize.x, H = vHalfSize.y;
    return LBoundingBox2T<float>(-0.75f * W, -H, 0.75f * W, -0.8f * H);
}

// Unlinks a child of parent and frees it; a child that another object took over is left alone.
static void KDGraphFreeChild(KDObject* parent, KDObject* child)
{
    if (!child) return;
    // Detaching comes before the delete so that the parent does not keep a pointer to a freed
    // child. The parent is then tested again, so a child that still has one is not freed.
    if (child->pParent == parent) parent->DetachChildren(&child, 1);
    if (!child->pParent) delete child;
}

// Frees the parts the chart tracks outside its live lists: those discarded by data updates and
// those handed to KeepUnlinkedPart.
KDSymbolGraph::~KDSymbolGraph()
{
    for (uint64_t i = 0; i < arDiscardedChildren.size; ++i) KDGraphFreeChild(this, arDiscardedChildren[i]);
    for (uint64_t i = 0; i < arUnlinkedParts.size; ++i) KDGraphFreeChild(this, arUnlinkedParts[i]);
}

void KDSymbolGraph::ShowKeys(bool show)
{
    // With no entries the call changes nothing, not even bKeysVisible. ShowValues treats its
    // fields and flag the same way.
    if (arLegendEntries.size == 0) return;
    for (uint64_t i = 0; i < arLegendEntries.size; ++i)
        if (arLegendEntries[i]) arLegendEntries[i]->bShown = show;
    bKeysVisible = show;
}

void KDSymbolGraph::ShowValues(bool show)
{
    if (arValueFields.size == 0) return;
    for (uint64_t i = 0; i < arValueFields.size; ++i)
        if (arValueFields[i]) arValueFields[i]->SetTextVisible(show);
    bValuesVisible = show;
}

void KDSymbolGraph::ShowAxisTitles(bool show)
{
    // The two titles are handled as a pair: if either is missing, neither is touched. The setter,
    // the getter and the layout step keep to this as well.
    if (!pXAxisTitle || !pYAxisTitle) return;
    pXAxisTitle->SetTextVisible(show);
    pYAxisTitle->SetTextVisible(show);
}

// A part's text is replaced: the old one is freed and the layout asked for.
static void KDGraphSetPartText(KDSymbol* part, LRichTextArea* text)
{
    // Takes ownership of text. Setting the text a part already has must return here, or the delete
    // below would free the very object being stored.
    if (text == part->pText) return;
    delete part->pText;
    part->pText = text;
    if (text) text->layoutStale = true;
    part->nStates |= kKDStateChanged | kKDStateTextChanged;
    part->bTextBoundsStale = true;
}

void KDSymbolGraph::SetAxisTitles(LRichTextArea* x, LRichTextArea* y)
{
    // The caller keeps x and y, and the titles receive their own copies. Both copies are made
    // before either title changes, because replacing the first title's text frees it.
    if (!pXAxisTitle || !pYAxisTitle || !x || !y) return;
    // Copies first: x or y may be a title's own text.
    LRichTextArea* forX = new LRichTextArea(*x);
    LRichTextArea* forY = new LRichTextArea(*y);
    KDGraphSetPartText(pXAxisTitle, forX);
    KDGraphSetPartText(pYAxisTitle, forY);
}

// Copies the titles' texts out. An argument whose title has no text is left as the caller passed
// it.
void KDSymbolGraph::GetAxisTitles(LRichTextArea& x, LRichTextArea& y)
{
    if (!pXAxisTitle || !pYAxisTitle) return;
    if (pXAxisTitle->pText) x = *pXAxisTitle->pText;
    if (pYAxisTitle->pText) y = *pYAxisTitle->pText;
}

// The titles trade places on each call, whatever bAxesSwitched held before, so call this when the
// state really changes: a second call with the same value swaps them back.
void KDSymbolGraph::SwitchAxes(bool switched)
{
    LRichTextArea x, y;
    GetAxisTitles(x, y);
    SetAxisTitles(&y, &x);
    bAxesSwitched = switched;
}

bool KDSymbolGraph::AreValuesVisible()
{
    // The first field answers for the whole list, which holds because ShowValues sets every field
    // alike. AreKeysVisible and AreAxisTitlesVisible also ask just the first of their parts.
    return arValueFields.size && arValueFields[0] ? arValueFields[0]->IsTextVisible() : false;
}

bool KDSymbolGraph::AreKeysVisible()
{
    return arLegendEntries.size && arLegendEntries[0] ? arLegendEntries[0]->bShown : false;
}

bool KDSymbolGraph::AreAxisTitlesVisible()
{
    return pXAxisTitle && pYAxisTitle ? pXAxisTitle->IsTextVisible() : false;
}

// Picks the top of the scale for a largest value v, leaving headroom of about a fifth: 9 gives 12,
// 99 gives 125 and 200 gives 250. Zero and negative values fall in the first case.
int KDSymbolGraph::ComputeStartValue(int v)
{
    if (v < 10) return 12;
    if (v < 100) return 125;
    // 64 bits throughout: the top of a value near the 32-bit limit is beyond it.
    const int64_t value = int64_t(uint32_t(v));
    // Rounds down to whole hundreds, so 250 gives 200. An exact multiple of a hundred gets a
    // quarter added on top.
    const int64_t h = (value / 100) * 100;
    int64_t top;
    if (value == h) {
        top = int64_t(float(h) * 1.25f);
    } else {
        // Starts at one and a half times the hundreds and grows by half of them until four fifths
        // of the top reach the value. For 250 it tries 300, whose four fifths are 240, then 400,
        // whose 320 is enough. For 199 it tries 150 and 200 and settles on 250.
        int64_t s = int64_t(double(h) * 1.5);
        const int64_t grow = int64_t(double(h) * 0.5);
        while (s - s / 5 < value) s += grow;
        top = s;
    }
    // A value close to INT_MAX yields a top beyond int, which is cut to INT_MAX here instead of
    // wrapping.
    return int(std::min<int64_t>(top, INT_MAX));
}

// Largest value in the table, or in the default rows when rows is null, in which case the n passed
// in is ignored. The default rows give 100.
int KDSymbolGraph::ComputeMaxValue(GraphData* rows, uint64_t n)
{
    if (!rows) {
        rows = arDefaultRows.data;
        n = arDefaultRows.size;
    }
    // Starting from 1 keeps the result positive for a table that is empty, all text or all
    // negative, so a scale built on it has some height.
    int best = 1;
    for (uint64_t r = 1; r < n; ++r)
        for (uint64_t j = 0; j < rows[r].values.GetCount(); ++j)
            best = std::max(best, KDGraphParseValue(rows[r].values.Get(j)));
    return best;
}

// Stores a copy of the table, or of the default rows when rows is null, and returns the number of
// values below the header, not the number of rows. The default table gives 12.
uint64_t KDSymbolGraph::CopyGraphData(GraphData* rows, uint64_t n)
{
    if (!rows) {
        rows = arDefaultRows.data;
        n = arDefaultRows.size;
    }
    KDGraphDataCopyRows(arDataRows, rows, n);
    uint64_t count = 0;
    for (uint64_t r = 1; r < arDataRows.size; ++r) count += arDataRows[r].values.GetCount();
    return count;
}

void KDSymbolGraph::ReadGraphData(LSizedArray<GraphData>& out) const
{
    KDGraphDataCopyRows(out, arDataRows.data, arDataRows.size);
}

void KDSymbolGraph::ReadGraphColor(LSizedArray<LGuiColorAlpha>& out) const
{
    // Reading the list into itself is already done, and resizing it below would disturb the
    // source.
    if (&out == &arSeriesColors) return;
    out.SetArrayCapacity(arSeriesColors.size);
    out.size = arSeriesColors.size;
    for (uint64_t i = 0; i < out.size; ++i) out[i] = arSeriesColors[i];
}

// Null or empty input keeps the present colours. The copy is complete before the assignment, so
// colours may point into arSeriesColors itself.
void KDSymbolGraph::WriteGraphColor(const LGuiColorAlpha* colours, uint64_t n)
{
    if (!colours || n == 0) return;
    LSizedArray<LGuiColorAlpha> copy(n, n);
    for (uint64_t i = 0; i < n; ++i) copy[i] = colours[i];
    arSeriesColors.Assign(copy);
}

LGuiColorAlpha KDSymbolGraph::SeriesColor(uint64_t i) const
{
    if (arSeriesColors.size == 0) return LGuiColorAlpha();
    // Series past the end of the list share its last colour: with the 12 defaults, series 12 and
    // 13 both get colour 11.
    return arSeriesColors[std::min<uint64_t>(i, arSeriesColors.size - 1)];
}

// Replaces the fill with a solid brush that the symbol owns; the earlier brush is freed here.
void KDSymbolGraph::CreateDefaultFill(LGuiColorAlpha colour)
{
    delete pFillBrush;
    pFillBrush = new KDSolidBrush(colour);
    nStates |= kKDStateChanged;
}

// Returns a new text area that the caller owns. The text goes in before the formats because they
// are applied to the range from 0 to the end.
LRichTextArea* KDSymbolGraph::CreateGraphDefaultText(const char* text, float size, bool bold, bool underline)
{
    LRichTextArea* area = new LRichTextArea;
    area->AlterText(0, 0, text ? text : "");
    area->SetFontSize(size, 0, LRichTextArea::kEnd);
    area->SetBold(bold, 0, LRichTextArea::kEnd);
    area->SetUnderline(underline, 0, LRichTextArea::kEnd);
    area->layoutStale = true;
    return area;
}

void KDSymbolGraph::FormatScaleValue(int64_t t, char (&out)[32])
{
    // Up to and including 1000 the number is written whole; above that it is in thousands with one
    // decimal, so 1000 stays "1000" and 1500 becomes "1.5k".
    if (t <= 1000) {
        snprintf(out, sizeof out, "%lld", (long long)t);
        return;
    }
    // Formatted in the C locale, whatever the user's.
    LStringLongTemplate<char> text;
    text.sprintf("%.1fk", double(float(t) / 1000.0f));
    snprintf(out, sizeof out, "%s", text.GetBuffer() ? text.GetBuffer() : "");
}

// Returns a new thin black stroke together with its brush; the caller takes it over.
KDStroke* KDSymbolGraph::CreateGraphOutline()
{
    KDStroke* stroke = new KDStroke;
    stroke->fWidth = 0.1f;
    stroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
    return stroke;
}

// --- Part helpers ---

void KDSymbolGraph::SizePart(KDSymbol* part, float w, float h)
{
    if (!part) return;
    KDCompositeSize(*part, w, h);
    // The text was laid out for the old box, so it has to be laid out again for the new one.
    if (part->pText) part->pText->layoutStale = true;
}

void KDSymbolGraph::AlterPartText(KDSymbol* part, const char* text)
{
    if (!part || !part->pText) return;
    const char* now = part->pText->text.text.GetBuffer();
    // An unchanged label returns early, which saves a new text area and a layout on repeated
    // layouts. The text argument must not be null, since strcmp reads it.
    if (now && strcmp(now, text) == 0) return;
    // A fresh text in the old one's formats: editing in place would add a format command on
    // every change, and a scale label changes on most layouts.
    LRichTextArea* fresh = new LRichTextArea;
    fresh->AlterText(0, 0, text);
    part->pText->CopyStyleTo(fresh);
    KDGraphSetPartText(part, fresh);
    part->LayoutText();
}

// Remembers a part so that the chart's destructor can free it. Should the part be linked to this
// chart by then, it is detached first; if another object holds it, it is left alone.
void KDSymbolGraph::KeepUnlinkedPart(KDSymbolGraph* part)
{
    if (!part) return;
    arUnlinkedParts.SetSize(arUnlinkedParts.size + 1);
    arUnlinkedParts[arUnlinkedParts.size - 1] = part;
}

// A part with its default text, given its text-changed marks.
template <class Part>
static Part* KDGraphNewPart(const char* text, float size)
{
    Part* part = new Part;
    KDGraphSetPartText(part, KDSymbolGraph::CreateGraphDefaultText(text, size));
    return part;
}

// --- Shared builders ---

KDSymbolGraphLegend* KDSymbolGraph::NewLegendEntry(const char* name, uint64_t i, uint64_t count)
{
    KDSymbolGraphLegend* entry = KDGraphNewPart<KDSymbolGraphLegend>(name ? name : "", 12);
    entry->CreateDefaultFill(SeriesColor(i));
    entry->pText->SetFontSize(8, 0, LRichTextArea::kEnd);
    entry->pText->horizontalAlignment = LAlignmentXLeft;
    const float W = vHalfSize.x, H = vHalfSize.y;
    // The half-width is a tenth of the chart's until the entries get too many: with 4 entries W /
    // 5 loses to 0.1 W, and with 19 each entry gets W / 20.
    SizePart(entry, std::min(0.1f * W, W / float(count + 1)), 0.04f * H);
    return entry;
}

// The number of entries is the size arLegendEntries already has, so it must be set beforehand.
// Names come from the header row, of rows if given and otherwise of the default table.
void KDSymbolGraph::InitLegend(GraphData* rows)
{
    const GraphData* header = rows ? rows : arDefaultRows.data;
    const uint64_t L = arLegendEntries.size;
    for (uint64_t i = 0; i < L; ++i) {
        KDSymbolGraphLegend* entry = NewLegendEntry(header ? header[0].values.Get(i) : nullptr, i, L);
        arLegendEntries[i] = entry;
        const float w = entry->vHalfSize.x, h = entry->vHalfSize.y;
        // The width can be measured only after a layout. A half-width larger than the text's full
        // width is then reduced to it, so short names sit closer together.
        entry->LayoutText();
        const float textWidth = std::ceil(entry->pText->GetWidth());
        if (textWidth < w) SizePart(entry, textWidth, h);
        InsertPart(entry);
    }
}

void KDSymbolGraph::InitTextLabel(GraphData* rows)
{
    const GraphData* table = rows ? rows : arDefaultRows.data;
    for (uint64_t i = 0; i < arCategoryLabels.size; ++i) {
        // Row 0 is the header, so label i belongs to row i + 1 and the table needs at least one
        // row more than there are labels.
        KDSymbolGraphTextField* label = KDGraphNewPart<KDSymbolGraphTextField>(table[i + 1].label, 12);
        arCategoryLabels[i] = label;
        InsertPart(label);
    }
}

// Writes K scale texts from the top down, the top being the largest value plus one K-th of it. For
// 100 and 5 labels the top is 120 and the step 24, which gives 120, 96, 72, 48 and 24; zero gets
// no label.
void KDSymbolGraph::InitVerticalText(int maxValue)
{
    const uint64_t K = arScaleLabels.size;
    if (K == 0) return;
    // The product is taken in 64 bits because (K + 1) times a large int would overflow 32.
    int64_t top = int64_t(K + 1) * int64_t(maxValue) / int64_t(K);
    const int64_t step = int64_t(std::llround(double(float(top) / float(K))));
    for (uint64_t i = 0; i < K; ++i) {
        char text[32];
        FormatScaleValue(top, text);
        KDSymbolGraphNonEditableText* label = KDGraphNewPart<KDSymbolGraphNonEditableText>(text, 12);
        arScaleLabels[i] = label;
        InsertPart(label);
        top -= step;
    }
}

// --- Shared layout steps ---

void KDSymbolGraph::ComputeLegendLayout()
{
    const uint64_t L = arLegendEntries.size;
    if (L == 0) return;
    const float H = vHalfSize.y;
    float x = 0;
    // x is the centre of the first entry. Half the summed widths of all entries but the last puts
    // a row of equal entries evenly about the middle: three of half-width 10 give -20, 0 and 20.
    if (L > 1) {
        float row = 0;
        for (uint64_t i = 0; i + 1 < L; ++i) row += arLegendEntries[i] ? 2 * arLegendEntries[i]->vHalfSize.x : 0;
        x = -row / 2;
    }
    for (uint64_t i = 0; i < L; ++i) {
        KDSymbolGraph* entry = arLegendEntries[i];
        if (!entry) continue;
        PlacePart(entry, x, 0.95f * H);
        // Neighbouring centres lie the sum of their half-widths apart, so the entries touch
        // without overlapping even when their widths differ.
        if (i + 1 < L && arLegendEntries[i + 1]) x += entry->vHalfSize.x + arLegendEntries[i + 1]->vHalfSize.x;
    }
}

void KDSymbolGraph::ComputeAxesLayout()
{
    if (!pXAxisTitle || !pYAxisTitle) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    SizePart(pXAxisTitle, 0.15f * W, 0.065f * H);
    SizePart(pYAxisTitle, 0.15f * W, 0.065f * H);
    PlacePart(pXAxisTitle, 0, 0.85f * H);
    PlacePart(pYAxisTitle, -0.95f * W, 0.05f * H, false);
    // The y title stands a quarter turn back from the chart's own rotation, so it follows the
    // chart when that is rotated.
    const float a = std::atan2(rRotation.s, rRotation.c) - 1.5707964f;
    if (pYAxisTitle->SetRotation(Rot2<float>(std::cos(a), std::sin(a))))
        pYAxisTitle->nFigureStates |= kKDFigureStateRotated;
}

void KDSymbolGraph::ComputeTextLabelLayoutSwitched()
{
    const uint64_t C = arCategoryLabels.size;
    if (C == 0) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    // e is a quarter of the chart's half-height for two categories and shrinks as they grow in
    // number. Centres are 3e apart: with 4 categories e is H / 8 and the labels land at -0.65,
    // -0.275, 0.1 and 0.475 of H.
    const float e = H / float(2 * C);
    for (uint64_t i = 0; i < C; ++i) {
        if (!arCategoryLabels[i]) continue;
        PlacePart(arCategoryLabels[i], -0.8f * W, -0.775f * H + e + 3 * e * float(i));
        SizePart(arCategoryLabels[i], 0.105f * W, 0.05f * H);
    }
}

// Scale labels from top down by step: along the left side, or along the bottom when switched.
static void KDGraphScaleLayout(KDSymbolGraph& chart, int top, float step, bool switched)
{
    const float W = chart.vHalfSize.x, H = chart.vHalfSize.y;
    int64_t t = top;
    // Converting a non-finite or out-of-range float to an integer is undefined, so the step is
    // tested and limited first. Its fraction is dropped: a step of 31.25 lowers each label by 31.
    const int64_t down = std::isfinite(step) ? int64_t(std::max(-1e15f, std::min(1e15f, step))) : 0;
    for (uint64_t i = 0; i < chart.arScaleLabels.size; ++i) {
        KDSymbolGraph* label = chart.arScaleLabels[i];
        if (!label || !label->pText) break;
        char text[32];
        KDSymbolGraph::FormatScaleValue(t, text);
        KDSymbolGraph::AlterPartText(label, text);
        // Label 0 carries the highest value. Switched, it is the rightmost and later ones go left
        // by 0.28 W; otherwise it is the topmost and later ones go down by 0.29 H.
        if (switched)
            chart.PlacePart(label, 0.69f * W - 0.28f * W * float(i), 0.75f * H);
        else
            chart.PlacePart(label, -0.875f * W, -0.75f * H + 0.29f * H * float(i));
        KDSymbolGraph::SizePart(label, 0.05f * W, 0.05f * H);
        t -= down;
    }
}

void KDSymbolGraph::ComputeVerticalTextLayout(int top, float step)
{
    KDGraphScaleLayout(*this, top, step, false);
}

void KDSymbolGraph::ComputeVerticalTextLayoutSwitched(int top, float step)
{
    KDGraphScaleLayout(*this, top, step, true);
}

// Gives the centres of the scale labels relative to the chart's centre, in the chart's unrotated
// frame. With no labels out is left as it was, and the list ends at the first missing label.
void KDSymbolGraph::ComputeVerticalTextFieldPosition(LSizedArray<Vec2<float>>& out) const
{
    const uint64_t K = arScaleLabels.size;
    if (K == 0 || !arScaleLabels[0]) return;
    out.SetArrayCapacity(K);
    out.size = 0;
    const float c = rRotation.c, s = rRotation.s;
    for (uint64_t i = 0; i < K && arScaleLabels[i]; ++i) {
        const Vec2<float> d = arScaleLabels[i]->vPosition - vPosition;
        // This is the inverse rotation: with the chart turned a quarter (c = 0, s = 1), an offset
        // of (0, 10) becomes (10, 0).
        out[out.size++] = Vec2<float>(c * d.x + s * d.y, c * d.y - s * d.x);
    }
}

// --- Data updates ---

void KDSymbolGraph::FreeUnlinkedDiscarded()
{
    uint64_t kept = 0;
    for (uint64_t i = 0; i < arDiscardedChildren.size; ++i) {
        KDObject* c = arDiscardedChildren[i];
        if (!c) continue;
        if (!c->pParent)
            delete c;
        else if (c->pParent == this)
            arDiscardedChildren[kept++] = c;
        // A child another object took over is no longer ours.
    }
    arDiscardedChildren.size = kept;
}

// Marks a part deleted, makes it a discarded child while it is linked here, and appends it to
// the saved list when one is given.
static void KDGraphDiscard(KDSymbolGraph& chart, KDSymbolGraph* part, LVector<KDSymbolGraph*>* saved)
{
    if (!part) return;
    part->nStates |= kKDStateDeleted;
    // A part that is not linked to this chart is marked and saved, but does not enter the
    // discarded list.
    if (part->pParent == &chart) {
        chart.arDiscardedChildren.SetSize(chart.arDiscardedChildren.size + 1);
        chart.arDiscardedChildren[chart.arDiscardedChildren.size - 1] = part;
    }
    if (saved) {
        saved->SetSize(saved->size + 1);
        (*saved)[saved->size - 1] = part;
    }
}

// First half of a data update. The old parts are marked and listed but stay allocated, because
// RestoreChildSymbolProperties still reads their styles through the saved lists.
void KDSymbolGraph::DetachChildSymbols()
{
    // The saved lists are emptied before anything is freed, since they may name parts from the
    // previous update that FreeUnlinkedDiscarded is about to delete.
    arSavedValueFields.size = 0;
    arSavedCategoryLabels.size = 0;
    arSavedLegendEntries.size = 0;
    arSavedScaleLabels.SetArrayCapacity(0);
    arSavedScaleLabels.size = 0;
    // What an earlier update discarded and the document update has unlinked since goes now, so
    // repeated edits do not pile up parts.
    FreeUnlinkedDiscarded();
    for (uint64_t i = 0; i < arValueFields.size; ++i) KDGraphDiscard(*this, arValueFields[i], &arSavedValueFields);
    for (uint64_t i = 0; i < arCategoryLabels.size; ++i)
        KDGraphDiscard(*this, arCategoryLabels[i], &arSavedCategoryLabels);
    for (uint64_t i = 0; i < arLegendEntries.size; ++i)
        KDGraphDiscard(*this, arLegendEntries[i], &arSavedLegendEntries);
    if (arScaleLabels.size) {
        arSavedScaleLabels.SetArrayCapacity(arScaleLabels.size);
        for (uint64_t i = 0; i < arScaleLabels.size; ++i) {
            KDGraphDiscard(*this, arScaleLabels[i], nullptr);
            // Missing labels are skipped, so the saved scale list is dense and may be shorter than
            // arScaleLabels.
            if (arScaleLabels[i]) arSavedScaleLabels[arSavedScaleLabels.size++] = arScaleLabels[i];
        }
    }
    KDGraphDiscard(*this, pXAxisTitle, nullptr);
    KDGraphDiscard(*this, pYAxisTitle, nullptr);
    // The lists only ever name live parts.
    ClearPartLists();
}

// Empties the lists without freeing any part; the parts must already be owned elsewhere, as they
// are once DetachChildSymbols has discarded them.
void KDSymbolGraph::ClearPartLists()
{
    arValueFields.size = 0;
    arCategoryLabels.size = 0;
    arLegendEntries.size = 0;
    arScaleLabels.SetArrayCapacity(0);
    arScaleLabels.size = 0;
    pXAxisTitle = pYAxisTitle = nullptr;
}

// The part's text in the style of the saved part's text: the new characters, the old formats.
static void KDGraphRestyle(KDSymbolGraph* part, const KDSymbolGraph* saved)
{
    if (!part || !part->pText || !saved || !saved->pText) return;
    // The style goes onto a copy, which KDGraphSetPartText then takes over while it frees the old
    // text and marks the part changed.
    LRichTextArea* copy = new LRichTextArea(*part->pText);
    saved->pText->CopyStyleTo(copy);
    KDGraphSetPartText(part, copy);
}

template <class List>
static KDSymbolGraph* KDGraphCounterpart(const List& saved, uint64_t i)
{
    if (saved.size == 0) return nullptr;
    // New parts beyond the saved count take after the last saved one: with 12 saved, new part 14
    // gets the style of saved part 11.
    return saved[std::min<uint64_t>(i, saved.size - 1)];
}

// Second half of a data update, to be called once the new parts are in the lists. It needs both
// value fields and legend entries, old and new, and otherwise restores nothing.
void KDSymbolGraph::RestoreChildSymbolProperties()
{
    if (!arValueFields.size || !arLegendEntries.size || !arSavedValueFields.size || !arSavedLegendEntries.size)
        return;
    for (uint64_t i = 0; i < arValueFields.size; ++i)
        KDGraphRestyle(arValueFields[i], KDGraphCounterpart(arSavedValueFields, i));
    for (uint64_t i = 0; i < arLegendEntries.size; ++i) {
        const KDSymbolGraph* saved = KDGraphCounterpart(arSavedLegendEntries, i);
        // Legend entries get back their old size as well as their text style, so the row can end
        // up wider than NewLegendEntry would have made it.
        if (arLegendEntries[i] && saved) SizePart(arLegendEntries[i], saved->vHalfSize.x, saved->vHalfSize.y);
        KDGraphRestyle(arLegendEntries[i], saved);
    }
    if (arScaleLabels.size) {
        if (!arSavedScaleLabels.size) return;
        for (uint64_t i = 0; i < arScaleLabels.size; ++i)
            KDGraphRestyle(arScaleLabels[i], KDGraphCounterpart(arSavedScaleLabels, i));
    }
    if (arCategoryLabels.size && arSavedCategoryLabels.size) {
        for (uint64_t i = 0; i < arCategoryLabels.size; ++i)
            KDGraphRestyle(arCategoryLabels[i], KDGraphCounterpart(arSavedCategoryLabels, i));
    }
}

// --- Chart parts ---

// Every part: half-size (5, 5) and kept out of even-spacing snapping.
static void KDGraphPartDefaults(KDSymbol& part)
{
    part.vHalfSize = Vec2<float>(5, 5);
    part.nEvenSpacingExempt = 1;
}

KDSymbolGraphLegend::KDSymbolGraphLegend()
{
    KDGraphPartDefaults(*this);
}

LBoundingBox2T<float> KDSymbolGraphLegend::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y, m = std::min(w, h);
    // The text starts half a square to the right of the colour square. For half-size (20, 4) the
    // square covers -20 to -16 and the text runs from -14 to 20.
    return LBoundingBox2T<float>(1.5f * m - w, -h / 2, w, h / 2);
}

KDSymbolFactory* KDSymbolGraphLegend::GetFactory() const
{
    return GetGraphLegendFactory();
}

KDSymbolGraphColumnBarField::KDSymbolGraphColumnBarField()
{
    KDGraphPartDefaults(*this);
}

LBoundingBox2T<float> KDSymbolGraphColumnBarField::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    // The text may stick out of the bar by a twentieth of its half-width on each side, and it
    // keeps to the middle half of the height.
    return LBoundingBox2T<float>(-1.05f * w, -h / 2, 1.05f * w, h / 2);
}

KDSymbolFactory* KDSymbolGraphColumnBarField::GetFactory() const
{
    return GetGraphColumnBarFieldFactory();
}

KDSymbolGraphTextField::KDSymbolGraphTextField()
{
    KDGraphPartDefaults(*this);
}

KDSymbolFactory* KDSymbolGraphTextField::GetFactory() const
{
    return GetGraphTextFieldFactory();
}

KDSymbolGraphNonEditableText::KDSymbolGraphNonEditableText()
{
    KDGraphPartDefaults(*this);
}

KDSymbolFactory* KDSymbolGraphNonEditableText::GetFactory() const
{
    return GetGraphNonEditableTextFactory();
}

// The factory is built on the first call and shared by all later ones, so callers must not delete
// it. The three getters below work the same way.
KDSymbolFactory* GetGraphLegendFactory()
{
    static KDSymbolGraphPartFactory<KDSymbolGraphLegend, KDSymbolGraphLegendNode> factory("Legend");
    return &factory;
}

KDSymbolFactory* GetGraphColumnBarFieldFactory()
{
    static KDSymbolGraphPartFactory<KDSymbolGraphColumnBarField, KDSymbolGraphColumnBarFieldNode> factory(
        "Bar Field");
    return &factory;
}

KDSymbolFactory* GetGraphTextFieldFactory()
{
    static KDSymbolGraphPartFactory<KDSymbolGraphTextField, KDSymbolGraphTextFieldNode> factory("Graph Text Field");
    return &factory;
}

KDSymbolFactory* GetGraphNonEditableTextFactory()
{
    static KDSymbolGraphPartFactory<KDSymbolGraphNonEditableText, KDSymbolGraphNonEditableTextNode> factory(
        "Graph Text Field");
    return &factory;
}

// --- Part nodes ---

static const KDSymbolGraph* KDGraphOf(const KDNode& node)
{
    return static_cast<const KDSymbolGraph*>(node.object);
}

static void KDGraphRectangle(LGraphicsPath& path, const Vec2<float>& h)
{
    path.AddRectangle(-h.x, -h.y, 2 * h.x, 2 * h.y);
}

void KDSymbolGraphLegendNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbolGraph* s = KDGraphOf(*this);
    if (!s || !s->bShown) return;
    const float w = s->vHalfSize.x, h = s->vHalfSize.y, m = std::min(w, h);
    LGraphicsPath square;
    // A square of side m at the left edge. When the entry is wider than high, m equals h and the
    // square is centred vertically.
    square.AddRectangle(-w, -h / 2, m, m);
    KDDrawPathSymbol(painter, view, s, &square, &square, textVisible && s->IsTextVisible());
}

KDOperation* KDSymbolGraphLegendNode::CreateEditOperation()
{
    return KDCompositePartEditOperation(this, 0x18);
}

void KDSymbolGraphColumnBarFieldNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbolGraph* s = KDGraphOf(*this);
    if (!s || !s->bShown) return;
    LGraphicsPath bar;
    KDGraphRectangle(bar, s->vHalfSize);
    KDDrawPathSymbol(painter, view, s, &bar, &bar, textVisible && s->IsTextVisible());
}

KDOperation* KDSymbolGraphColumnBarFieldNode::CreateEditOperation()
{
    return KDCompositePartEditOperation(this, 0);
}

// The bounds come from the label's whole box though only its text is painted. The box is moved
// into scene coordinates first.
LBoundingBox2T<float> KDSymbolGraphTextFieldNode::ComputeSceneBounds()
{
    const KDSymbolGraph* s = KDGraphOf(*this);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath box;
    KDGraphRectangle(box, s->vHalfSize);
    box.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDComputePathSymbolBounds(s, &box, textVisible);
}

void KDSymbolGraphTextFieldNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbolGraph* s = KDGraphOf(*this);
    if (!s) return;
    // Only the text: a label's fill and stroke are never drawn.
    KDDrawPathSymbol(painter, view, s, nullptr, nullptr, textVisible && s->IsTextVisible());
}

// The whole box counts as a hit, so a label can be picked beside its characters. The box is passed
// untransformed, in the symbol's own coordinates.
bool KDSymbolGraphTextFieldNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbolGraph* s = KDGraphOf(*this);
    if (!s) return false;
    LGraphicsPath box;
    KDGraphRectangle(box, s->vHalfSize);
    return KDPathSymbolOverlapPoint(point, view, s, &box, &box, textVisible);
}

KDOperation* KDSymbolGraphTextFieldNode::CreateEditOperation()
{
    return KDCompositePartEditOperation(this, 0);
}

// --- Chart node ---

Vec2<float> KDSymbolGraphNode::BoundsHalfSize() const
{
    const KDSymbolGraph* s = KDGraphOf(*this);
    Vec2<float> legend;
    for (uint64_t i = 0; i < s->arLegendEntries.size; ++i) {
        if (!s->arLegendEntries[i]) continue;
        legend = legend + s->arLegendEntries[i]->vHalfSize;
    }
    return Vec2<float>(std::max(s->vHalfSize.x, legend.x), std::max(s->vHalfSize.y, legend.y));
}

LBoundingBox2T<float> KDSymbolGraphNode::ComputeSceneBounds()
{
    const KDSymbolGraph* s = KDGraphOf(*this);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath box;
    KDGraphRectangle(box, BoundsHalfSize());
    box.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDComputePathSymbolBounds(s, &box, textVisible);
}

bool KDSymbolGraphNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbolGraph* s = KDGraphOf(*this);
    if (!s) return false;
    LGraphicsPath box;
    KDGraphRectangle(box, BoundsHalfSize());
    return KDPathSymbolOverlapPoint(point, view, s, &box, &box, textVisible);
}

// --- Factory mix-in ---

void KDSymbolGraphFactory::LoadGraphData(GraphData* rows, uint64_t n)
{
    if (!rows) {
        arRows.SetArrayCapacity(0);
        arRows.size = 0;
        return;
    }
    KDGraphDataCopyRows(arRows, rows, n);
}

// --- The kinds' factories ---

void KDSymbolGraphKindFactory::DrawIcon(LPaintContext& context, float width, float height)
{
    if (!icon) return;
    LGraphicsPath strokePath, fillPath;
    // The kind's icon function fills both paths, stroke first and fill second, at the fixed
    // iconHalfSize; the requested width and height go to the drawing call. A kind without such a
    // function draws nothing.
    icon(strokePath, fillPath, iconHalfSize);
    KDDrawPathSymbolIcon(context, width, height, &strokePath, &fillPath, nullptr, 0, LGuiColorAlpha());
}

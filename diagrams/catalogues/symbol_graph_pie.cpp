// The pie and doughnut charts: one slice and one legend entry per category from the first value
// of each category row; the slices' outlines and label boxes, the layout, painting, the stored
// form, the palette icons and the factories.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "brush.h"
#include "catalogues/symbol_graph.h"
#include "catalogues/symbol_graph_kinds.h"
#include "clipboardstream.h"
#include "llib/gen/sdf.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"
#include "stroke.h"
#include "symbollib.h"

// --- Helpers ---

static constexpr double kKDGraphDegreesPerRadian = 57.2957795131;
// Values beyond this are held at it, so that a sum of many stays exact and within 64 bits.
static constexpr int64_t kKDGraphSliceValueLimit = int64_t(1) << 53;

// The first and the last point of a path; false for a path without points.
[[nodiscard]] static bool KDGraphPathEnds(const LGraphicsPath& path, LPointTemplate<float>& first,
                                          LPointTemplate<float>& last)
{
    // A path is a chain of segments. The first point comes from the head and the last from the
    // tail; a segment without points yields a default point but still counts as success.
    const LGraphicsPathSegment* s = path.first;
    if (!s) return false;
    first = s->pointCount && s->points ? s->points[0] : LPointTemplate<float>();
    while (s->next) s = s->next;
    last = s->pointCount && s->points ? s->points[s->pointCount - 1] : LPointTemplate<float>();
    return true;
}

// The turn from a's direction to b's, in radians, wrapped into 0 ... 6.283.
static float KDGraphTurn(const LPointTemplate<float>& a, const LPointTemplate<float>& b)
{
    // For directions of 170 and -170 degrees the difference is -5.934, which wraps to 0.349, the
    // 20 degrees between them.
    float d = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
    // This constant, not two pi: label places depend on it.
    if (d < 0) d += 6.283f;
    // Equal directions give 0, so a full turn cannot be told from no turn.
    return d;
}

// Turns p about the origin by m radians, in the same sense in which KDGraphTurn measures. Turning
// a by half the turn from a to b therefore gives the point midway between them, at a's distance
// from the centre.
static LPointTemplate<float> KDGraphTurned(const LPointTemplate<float>& p, float m)
{
    const float c = std::cos(m), s = std::sin(m);
    return LPointTemplate<float>(p.x * c - p.y * s, p.y * c + p.x * s);
}

// Four s wide and two s high about the centre.
static LBoundingBox2T<float> KDGraphLabelBox(float cx, float cy, float s)
{
    return LBoundingBox2T<float>(cx - 2 * s, cy - s, cx + 2 * s, cy + s);
}

// --- Slice outlines ---

void KDGraphPieSlicePathMake(LGraphicsPath& path, const Vec2<float>& halfSize, float start, float sweep)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddArc(-w, -h, 2 * w, 2 * h, start, sweep);
    // Left open: filling closes it.
    path.LineTo(LPointTemplate<float>(0, 0));
}

void KDGraphDoughnutSlicePathMake(LGraphicsPath& path, const Vec2<float>& halfSize, float start, float sweep)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddArc(-w, -h, 2 * w, 2 * h, start, sweep);
    LPointTemplate<float> first, end;
    // The inner ellipse is the outer one scaled by 0.6, so this point is just where the inner arc
    // begins. With half sizes of 100, start 0 and sweep 90, the outline runs (100, 0), (0, 100),
    // (0, 60), (60, 0) and closes.
    if (KDGraphPathEnds(path, first, end)) path.LineTo(LPointTemplate<float>(0.6f * end.x, 0.6f * end.y));
    // Runs backwards, from the end angle to the start, so that the outline goes once round the
    // ring piece instead of crossing itself.
    path.AddArc(-0.6f * w, -0.6f * h, 1.2f * w, 1.2f * h, start + sweep, -sweep);
    path.CloseFigure();
}

// --- Slices ---

KDSymbolGraphSliceField::KDSymbolGraphSliceField()
{
    vHalfSize = Vec2<float>(5, 5);
    nChildSelectionMode = 2;
    nEvenSpacingExempt = 1;
}

// Places the text inside the slice's label box and clears the stale mark that UpdateTextBox sets.
// A slice without text leaves both the bounds and the mark as they are.
void KDSymbolGraphSliceField::CustomLayoutText()
{
    if (!pText) return;
    rcTextBounds = KDPlaceTextInBox(GetTextBox(), pText->GetHeight(), pText->verticalAlignment);
    bTextBoundsStale = false;
}

KDSymbolFactory* KDSymbolGraphPieSliceField::GetFactory() const
{
    return GetGraphPieSliceFieldFactory();
}

void KDSymbolGraphPieSliceField::MakeOutline(LGraphicsPath& path) const
{
    // Uses the angles last stored by ComputeLayout. Bounds, painting and hit testing all build
    // their outline here, so they agree on the slice's shape.
    KDGraphPieSlicePathMake(path, vHalfSize, fStartAngle, fSweepAngle);
}

// Reads vHalfSize, so the slice must be sized before this is called, as ComputeLayout does.
void KDSymbolGraphPieSliceField::UpdateTextBox(float start, float sweep)
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    LGraphicsPath arc;
    // This arc is never drawn. It only yields the two end points on the rim, from which the middle
    // of the slice is found.
    arc.AddArc(-w, -h, 2 * w, 2 * h, start, sweep);
    LPointTemplate<float> p0, p1;
    // An arc of sweep 0 has no segment: the box stays.
    if (!KDGraphPathEnds(arc, p0, p1)) return;
    const LPointTemplate<float> m = KDGraphTurned(p0, KDGraphTurn(p0, p1) / 2);
    // The slice's share in percent, as 3.6 degrees make one: a sweep of 90 gives 25.
    const float p = sweep / 3.6f;
    // Small slices put their label further out, the smallest outside the pie.
    const float k = p < 2 ? 1.1f : p < 5 ? 0.85f : 0.65f;
    // The label grows with the share between two limits, reached at 8.25 and 33 percent. With w =
    // 82.5 and 25 percent, s is 18.75 and the box is 75 wide and 37.5 high.
    const float s = std::min(0.3f * w, std::max(0.075f * w, p / 110 * w));
    rcTextBox = KDGraphLabelBox(k * m.x, k * m.y, s);
    bTextBoundsStale = true;
}

KDSymbolFactory* KDSymbolGraphDoughnutSliceField::GetFactory() const
{
    return GetGraphDoughnutSliceFieldFactory();
}

void KDSymbolGraphDoughnutSliceField::MakeOutline(LGraphicsPath& path) const
{
    KDGraphDoughnutSlicePathMake(path, vHalfSize, fStartAngle, fSweepAngle);
}

void KDSymbolGraphDoughnutSliceField::UpdateTextBox(float start, float sweep)
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    LGraphicsPath arc;
    arc.AddArc(-w, -h, 2 * w, 2 * h, start, sweep);
    LPointTemplate<float> p0, e;
    if (!KDGraphPathEnds(arc, p0, e)) return;
    // Must be worked out while the path holds only the outer arc, because the inner arc is added
    // to the same path next.
    const LPointTemplate<float> outer = KDGraphTurned(p0, KDGraphTurn(p0, e) / 2);
    arc.AddArc(-0.6f * w, -0.6f * h, 1.2f * w, 1.2f * h, start + sweep, -sweep);
    LPointTemplate<float> any, f;
    if (!KDGraphPathEnds(arc, any, f)) return;
    // The inner arc runs backwards, so its last point f lies at the start angle and 0.6 e at the
    // end angle. The turn is measured from f to keep the same sense as for the outer arc.
    const LPointTemplate<float> inner =
        KDGraphTurned(f, KDGraphTurn(f, LPointTemplate<float>(0.6f * e.x, 0.6f * e.y)) / 2);
    const float p = sweep / 3.6f;
    // In parts of the outer radius, the label's centre lies at about 0.495 for the smallest
    // slices, 0.85 for small ones and 0.8 for the rest. The ring itself reaches from 0.6 to 1.
    LPointTemplate<float> c;
    if (p < 2)
        c = LPointTemplate<float>(0.825f * inner.x, 0.825f * inner.y);  // in the hole
    else if (p < 5)
        c = LPointTemplate<float>(0.85f * outer.x, 0.85f * outer.y);
    else
        c = LPointTemplate<float>((outer.x + inner.x) / 2, (outer.y + inner.y) / 2);  // the middle of the ring
    // The limits take effect below 7 and above 25 percent. With w = 100 and 10 percent, s is 10, a
    // box 40 wide and 20 high.
    const float s = std::min(0.25f * w, std::max(0.07f * w, p / 100 * w));
    rcTextBox = KDGraphLabelBox(c.x, c.y, s);
    bTextBoundsStale = true;
}

KDSymbolFactory* GetGraphPieSliceFieldFactory()
{
    static KDSymbolGraphPieSliceFieldFactory factory("Pie Slice", 2);
    return &factory;
}

KDSymbolFactory* GetGraphDoughnutSliceFieldFactory()
{
    // The doughnut's slices share the pie's pair.
    static KDSymbolGraphDoughnutSliceFieldFactory factory("Doughnut Slice", 2);
    return &factory;
}

// --- Slice nodes ---

static const KDSymbolGraphSliceField* KDGraphSliceOf(const KDNode& node)
{
    // The node's object has to be a slice, as the cast does not check it. A null object stays
    // null, and each caller tests for that.
    return static_cast<const KDSymbolGraphSliceField*>(node.object);
}

LBoundingBox2T<float> KDSymbolGraphSliceFieldNode::ComputeSceneBounds()
{
    const KDSymbolGraphSliceField* s = KDGraphSliceOf(*this);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath outline;
    s->MakeOutline(outline);
    // The outline is made around the slice's own centre, so it is moved into place before the
    // bounds are taken. Paint and TestOverlapPoint pass theirs unmoved, together with the view.
    outline.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDComputePathSymbolBounds(s, &outline, textVisible);
}

void KDSymbolGraphSliceFieldNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbolGraphSliceField* s = KDGraphSliceOf(*this);
    if (!s) return;
    LGraphicsPath outline;
    s->MakeOutline(outline);
    KDDrawPathSymbol(painter, view, s, &outline, &outline, textVisible && s->IsTextVisible());
}

bool KDSymbolGraphSliceFieldNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbolGraphSliceField* s = KDGraphSliceOf(*this);
    if (!s) return false;
    LGraphicsPath outline;
    s->MakeOutline(outline);
    // Tests against the slice's real outline, not its box. This matters because all slices of a
    // chart share one centre and one size, so their boxes coincide.
    return KDPathSymbolOverlapPoint(point, view, s, &outline, &outline, textVisible);
}

// --- Circular charts: construction, data and colours ---

KDSymbolGraphCircularChart::KDSymbolGraphCircularChart()
{
    InitChart(90, 90);
    bValuesVisible = true;
}

int64_t KDSymbolGraphCircularChart::SliceValue(uint64_t j) const
{
    // A row without a value counts as 0, and so does a text that is not a number.
    if (j + 1 >= arDataRows.size) return 0;
    // Row 0 of the table belongs to no slice, so slice j reads row j + 1.
    const GraphData& row = arDataRows[j + 1];
    const char* text = row.values.GetCount() ? row.values.Get(0) : nullptr;
    if (!text) return 0;
    // Takes the leading whole number only: "12.7" counts as 12, "45%" as 45 and "abc" as 0.
    const long long v = strtoll(text, nullptr, 10);
    return std::max<int64_t>(-kKDGraphSliceValueLimit, std::min<int64_t>(kKDGraphSliceValueLimit, v));
}

int64_t KDSymbolGraphCircularChart::SliceSum() const
{
    int64_t sum = 0;
    const uint64_t n = arDataRows.size ? arDataRows.size - 1 : 0;
    for (uint64_t j = 0; j < n; ++j) {
        const int64_t v = SliceValue(j);
        // An overflowing sum is held at the end of the range it ran past. With each value limited
        // to 2^53, that takes at least 1024 slices.
        if (__builtin_add_overflow(sum, v, &sum)) sum = v > 0 ? INT64_MAX : INT64_MIN;
    }
    return sum;
}

// Builds the chart's parts from a table, or from the default rows when none is given. It does not
// remove earlier parts, so UpdateGraphData detaches them before calling it.
void KDSymbolGraphCircularChart::Init(GraphData* rows, uint64_t n)
{
    const uint64_t r = rows ? n : arDefaultRows.size;
    if (r == 0) return;
    // Set before the early returns below, so a table that gives no slice still has its count. Save
    // relies on this to recognise such a table.
    nSliceCount = r - 1;
    CopyGraphData(rows, n);
    if (nSliceCount == 0) return;
    const int64_t S = SliceSum();
    // The shares divide by this sum. It can be 0 with values present, for instance 5 and -5; the
    // chart then keeps its table but gets no parts.
    if (S == 0) return;
    const uint64_t N = nSliceCount;
    const float W = vHalfSize.x, H = vHalfSize.y;
    KDGraphSizeList(arValueFields, N);
    KDGraphSizeList(arLegendEntries, N);
    for (uint64_t j = 0; j < N; ++j) {
        KDSymbolGraphSliceField* slice = NewSlice();
        SizePart(slice, 0.825f * W, 0.825f * H);
        // Formatted in the C locale, whatever the user's.
        LStringLongTemplate<char> share;
        // Each share is rounded by itself: 25 of 200 reads 12.5%, while three equal values read
        // 33.3% each and add up to 99.9.
        share.sprintf("%.1f%%", double(float(double(SliceValue(j)) / double(S) * 100.0)));
        slice->pText = CreateGraphDefaultText(share.GetBuffer(), 12);
        slice->nStates |= kKDStateChanged | kKDStateTextChanged;
        slice->pStroke = CreateGraphOutline();
        slice->CreateDefaultFill(SeriesColor(j));
        arValueFields[j] = slice;
        KDSymbolGraphLegend* entry = NewLegendEntry(arDataRows[j + 1].label, j, N);
        arLegendEntries[j] = entry;
        // Slices and legend entries are inserted in turn, the same alternation in which Save
        // writes them.
        InsertPart(slice);
        InsertPart(entry);
    }
    RenumberChildren();
    // ComputeLayout does nothing unless it finds a changed mark, so the new parts would stay
    // unplaced without this.
    nStates |= kKDStateChanged;
    nFigureStates |= kKDFigureStateResized;
    // The parts are new, so the chart's visibility settings have to be applied to them again.
    ShowValues(bValuesVisible);
    ShowKeys(bKeysVisible);
}

void KDSymbolGraphCircularChart::UpdateGraphData(GraphData* rows, uint64_t n)
{
    // Init overwrites the part lists, so the old parts are detached first. Their properties can
    // only be restored once the new parts exist.
    DetachChildSymbols();
    Init(rows, n);
    RestoreChildSymbolProperties();
}

void KDSymbolGraphCircularChart::UpdateGraphColor()
{
    // Without colours of its own the chart leaves the present fills alone.
    if (arValueFields.size == 0 || arSeriesColors.size == 0) return;
    for (uint64_t i = 0; i < arValueFields.size; ++i)
        if (arValueFields[i]) arValueFields[i]->CreateDefaultFill(SeriesColor(i));
    for (uint64_t i = 0; i < arLegendEntries.size; ++i)
        if (arLegendEntries[i]) arLegendEntries[i]->CreateDefaultFill(SeriesColor(i));
}

// --- Circular charts: layout ---

void KDSymbolGraphCircularChart::ComputeLayout()
{
    const uint64_t N = nSliceCount;
    // Also catches a table whose sum is 0, where nSliceCount is set but both part lists are empty.
    if (N == 0 || arValueFields.size != N || arLegendEntries.size != N) return;
    // Layout runs only on demand: when the chart itself is marked as changed, or the text of at
    // least one slice or legend entry is.
    bool asked = (nStates & kKDStateChanged) != 0;
    for (uint64_t j = 0; j < N; ++j) {
        if (!arValueFields[j] || !arLegendEntries[j]) return;
        asked = asked || (arValueFields[j]->nStates & kKDStateTextChanged) ||
                (arLegendEntries[j]->nStates & kKDStateTextChanged);
    }
    if (!asked) return;
    ComputeLegendLayout();
    // All slices share the chart's centre. Only their angles tell them apart, as each draws its
    // own sector of the same ellipse.
    for (uint64_t j = 0; j < N; ++j) PlacePart(arValueFields[j], 0, 0);
    const int64_t S = SliceSum();
    if (S == 0) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    // The first slice starts at the upper left. For a square chart this is about -128.7 degrees.
    float a = float(std::atan2(double(-H), double(-0.8f * W)) * kKDGraphDegreesPerRadian);
    for (uint64_t j = 0; j < N; ++j) {
        KDSymbolGraphSliceField* slice = static_cast<KDSymbolGraphSliceField*>(arValueFields[j]);
        // A value of 25 in a sum of 200 sweeps 45 degrees. As every sweep is a part of 360, the
        // last slice ends where the first began.
        const float sweep = float(double(SliceValue(j)) / double(S) * 360.0);
        slice->fStartAngle = a;
        slice->fSweepAngle = sweep;
        SizePart(slice, 0.825f * W, 0.825f * H);
        // Comes after SizePart, whose result it reads, and before LayoutText, which needs the new
        // label box.
        slice->UpdateTextBox(a, sweep);
        slice->LayoutText();
        a += sweep;
    }
    nFigureStates |= kKDFigureStateMoved;
}

// --- Circular charts: painting ---

void KDSymbolGraphCircularChartNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbolGraph* s = static_cast<const KDSymbolGraph*>(object);
    if (!s) return;
    const float W = s->vHalfSize.x, H = s->vHalfSize.y;
    LGraphicsPath frame;
    // Only the chart's frame is drawn here; the slices are painted by their own nodes.
    frame.AddRectangle(-W, -H, 2 * W, 2 * H);
    KDDrawPathSymbol(painter, view, s, &frame, nullptr, textVisible && s->IsTextVisible());
}

// --- Circular charts: stored form ---

void KDSymbolGraphCircularChart::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    const uint64_t N = nSliceCount;
    // The parts are stored all together or not at all, so both lists must match the slice count.
    const bool parts = arValueFields.size && arValueFields.size == N && arLegendEntries.size == N;
    // A table that gives no slice is kept all the same, so that it comes back with the chart.
    const bool tableOnly = !arValueFields.size && !arLegendEntries.size && N && arDataRows.size == N + 1;
    // The count is stored as a signed 32-bit number, so a larger chart writes nothing rather than
    // a wrong count.
    if ((!parts && !tableOnly) || N > uint64_t(INT_MAX)) return;
    // Must come first, since the reader makes its parts and rows from this count before it can
    // fill them.
    writer.WriteInt(kKDGraphCategoryCount, int32_t(N));
    // Includes row 0, so a chart of 4 slices stores 5 pairs of label and value.
    for (uint64_t r = 0; r < arDataRows.size; ++r) {
        writer.WriteString(kKDGraphRowLabel, arDataRows[r].label);
        // A row without a value is stored as the 0 it counts as, which keeps every later row's
        // value with its row.
        const char* value = arDataRows[r].values.GetCount() ? arDataRows[r].values.Get(0) : nullptr;
        writer.WriteString(kKDGraphRowValue, value ? value : "0");
    }
    if (parts) {
        for (uint64_t i = 0; i < N; ++i) {
            KDGraphSavePart(writer, arValueFields[i], kKDGraphValueIndex, kKDGraphValueRecord);
            KDGraphSavePart(writer, arLegendEntries[i], kKDGraphLegendIndex, kKDGraphLegendRecord);
            if (arLegendEntries[i]) writer.WriteBool(kKDGraphLegendShown, arLegendEntries[i]->bShown);
        }
    }
    // One flag stands for all slices, and the first slice's state decides it. Without slices the
    // chart's own setting is stored.
    const KDSymbolGraph* first = arValueFields.size ? arValueFields[0] : nullptr;
    writer.WriteBool(kKDGraphValuesVisible, first ? first->IsTextVisible() : bValuesVisible);
}

// Makes blank parts for a stream to fill, from an nSliceCount that is already set. The slices get
// only their outline here, and the rows are sized to take the table.
void KDSymbolGraphCircularChart::InitChildrenFromMemory(LSizedArray<KDObject*>& table)
{
    const uint64_t N = nSliceCount;
    // Emptied before the count is tested, so a chart without slices hands back an empty table.
    table.SetArrayCapacity(0);
    table.size = 0;
    if (N == 0) return;
    arDataRows.SetArrayCapacity(N + 1);
    arDataRows.size = N + 1;
    KDGraphSizeList(arValueFields, N);
    KDGraphSizeList(arLegendEntries, N);
    for (uint64_t i = 0; i < N; ++i) {
        KDSymbolGraphSliceField* slice = NewSlice();
        slice->pStroke = CreateGraphOutline();
        arValueFields[i] = slice;
        arLegendEntries[i] = new KDSymbolGraphLegend;
    }
    // One entry for each slice and each legend entry, empty until an index record names its part.
    table.SetArrayCapacity(2 * N);
    table.size = 2 * N;
    for (uint64_t i = 0; i < table.size; ++i) table[i] = nullptr;
}

// Frees the parts that never became children of the chart; those with a parent stay. It does not
// empty the part lists, so Init follows it with ClearPartLists.
void KDSymbolGraphCircularChart::DropUnlinkedParts()
{
    for (uint64_t i = 0; i < arValueFields.size; ++i)
        if (arValueFields[i] && !arValueFields[i]->pParent) KDGraphDropPart(*this, arValueFields[i]);
    for (uint64_t i = 0; i < arLegendEntries.size; ++i)
        if (arLegendEntries[i] && !arLegendEntries[i]->pParent) KDGraphDropPart(*this, arLegendEntries[i]);
}

// Reads the stream in one pass. The count makes blank parts, index records note their places, and
// records fill them in the order met. Only after the last chunk are the parts linked to the chart
// and the leftovers dealt with.
void KDSymbolGraphCircularChart::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    KDGraphReadTable table;
    KDGraphReadList slices, legend;
    // Labels and values are counted separately, so the nth label and the nth value meet in row n
    // however the two are interleaved.
    uint64_t r = 0, v = 0;
    bool haveCount = false, refused = false;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        LSDFReaderChunk<LInputStreamBuffer>& c = it.chunk;
        bool flag = false;
        switch (c.id) {
        case kKDGraphCategoryCount: {
            // One count, before every other chart chunk; any other is surplus.
            if (haveCount || refused) break;
            int32_t n = 0;
            // Every category stores at least its label and its value (two string chunks).
            if (!c.ReadInt(n) || n < 0 || uint64_t(n) > KDGraphStreamRoom(reader, 2 * (kLSDFChunkHeaderSize + 1))) {
                // Refusing a count the stream has no room for keeps a damaged number from making a
                // huge set of parts. A refusal is final: later counts are ignored and the chart
                // ends up empty.
                refused = true;
                break;
            }
            haveCount = true;
            nSliceCount = uint64_t(n);
            // Only the size of this table is used, as the number of entries to reset the read
            // table to.
            LSizedArray<KDObject*> made;
            InitChildrenFromMemory(made);
            table.Reset(made.size);
            // The read lists keep a pointer into the chart's lists, so those must not be resized
            // while reading goes on.
            slices.Bind(arValueFields);
            legend.Bind(arLegendEntries);
            break;
        }
        // The read lists are bound only once a count has been accepted; until then they are empty
        // and offer no part to place or fill.
        case kKDGraphValueIndex: table.IndexRecord(c, slices); break;
        case kKDGraphLegendIndex: table.IndexRecord(c, legend); break;
        case kKDGraphValueRecord: table.Record(reader, c, slices); break;
        case kKDGraphLegendRecord: table.Record(reader, c, legend); break;
        case kKDGraphRowLabel: KDGraphReadRowText(c, arDataRows, r++); break;
        case kKDGraphRowValue: KDGraphReadRowText(c, arDataRows, v++); break;
        case kKDGraphValuesVisible:
            if (!c.ReadBool(flag)) break;
            for (uint64_t i = 0; i < arValueFields.size; ++i) arValueFields[i]->SetTextVisible(flag);
            bValuesVisible = flag;
            break;
        case kKDGraphLegendShown:
            if (!c.ReadBool(flag)) break;
            // Each legend entry stores its own flag, but every flag is applied to all entries, so
            // the last one read decides.
            for (uint64_t i = 0; i < arLegendEntries.size; ++i) arLegendEntries[i]->bShown = flag;
            bKeysVisible = flag;
            break;
        default: break;
        }
    }
    if (refused || !haveCount) {
        // Has to run before the lists are cleared, since they are the only way to reach the
        // unlinked parts from here.
        DropUnlinkedParts();
        ClearPartLists();
        arDataRows.SetArrayCapacity(0);
        arDataRows.size = 0;
        return;
    }
    // Waits for the end of the stream, when every index record has been met. A part that no index
    // record placed is still without a parent after this.
    table.Attach(*this);
    // A table that gives no slice makes a chart without parts, as building it from the table
    // does.
    if (SliceSum() == 0) {
        for (uint64_t i = 0; i < arValueFields.size; ++i) KDGraphDropPart(*this, arValueFields[i]);
        for (uint64_t i = 0; i < arLegendEntries.size; ++i) KDGraphDropPart(*this, arLegendEntries[i]);
        ClearPartLists();
        RenumberChildren();
        return;
    }
    for (uint64_t i = 0; i < arValueFields.size; ++i)
        if (!arValueFields[i]->pParent) KeepUnlinkedPart(arValueFields[i]);
    for (uint64_t i = 0; i < arLegendEntries.size; ++i)
        if (!arLegendEntries[i]->pParent) KeepUnlinkedPart(arLegendEntries[i]);
    // The series colours come back from the slices.
    for (uint64_t j = 0; j < arValueFields.size && j < arSeriesColors.size; ++j) {
        // Only a solid fill gives a single colour; a slice with another fill or none leaves its
        // series colour unchanged.
        const KDBrush* fill = arValueFields[j]->pFillBrush;
        if (fill && fill->GetBrushType() == kKDBrushSolid)
            arSeriesColors[j] = static_cast<const KDSolidBrush*>(fill)->colour;
    }
}

// --- Pie and doughnut ---

KDSymbolFactory* KDSymbolGraphPie::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(35, 2);
}

KDSymbolGraphSliceField* KDSymbolGraphPie::NewSlice() const
{
    // This choice of slice class is what makes the chart a pie, since data, layout and storage are
    // common to both charts. ComputeLayout casts the parts back to KDSymbolGraphSliceField, so
    // nothing else may be returned.
    return new KDSymbolGraphPieSliceField;
}

KDSymbolFactory* KDSymbolGraphDoughnut::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(35, 3);
}

KDSymbolGraphSliceField* KDSymbolGraphDoughnut::NewSlice() const
{
    return new KDSymbolGraphDoughnutSliceField;
}

// --- Palette icons ---

void KDSymbolGraphPiePathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize)
{
    const float rx = 0.65f * halfSize.x, ry = 1.4f * halfSize.y;
    const float a = float(std::atan2(double(-ry), double(-rx)) * kKDGraphDegreesPerRadian);
    // Goes backwards by 245 degrees and so leaves a gap of 115, from a to a + 115, for the
    // separate slice.
    fillPath.AddArc(-rx, -ry, 2 * rx, 2 * ry, a, -245);
    fillPath.LineTo(LPointTemplate<float>(0, 0));
    fillPath.CloseFigure();
    strokePath.AddArc(-rx, -ry, 2 * rx, 2 * ry, a, -245);
    // The slice pulled out of the pie.
    strokePath.figureOpen = 0;
    // Fills 100 of the gap's 115 degrees, leaving 3.5 free on one side and 11.5 on the other.
    strokePath.AddArc(-rx, -ry, 2 * rx, 2 * ry, a + 3.5f, 100);
    // The tip lies slightly off the centre, towards the gap, so that the slice looks detached.
    strokePath.LineTo(LPointTemplate<float>(0.04f * rx, -0.095f * ry));
    strokePath.CloseFigure();
}

void KDSymbolGraphDoughnutPathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize)
{
    const float rx = 0.65f * halfSize.x, ry = 1.4f * halfSize.y;
    fillPath.AddArc(-rx, -ry, 2 * rx, 2 * ry, 0, 240);
    // Returns along the inner ellipse from 240 to 0, so the filled ring covers 240 degrees and
    // leaves 120 open.
    fillPath.AddArc(-0.6f * rx, -0.6f * ry, 1.2f * rx, 1.2f * ry, 240, -240);
    fillPath.CloseFigure();
    // The missing piece of the ring, outlined.
    strokePath.AddArc(-rx, -ry, 2 * rx, 2 * ry, -10, -106);
    // The piece lies inside the opening from -120 to 0: its outer edge runs from -10 to -116 and
    // its inner edge back from -115 to -15, which keeps it apart from the filled ring.
    strokePath.AddArc(-0.6f * rx, -0.6f * ry, 1.2f * rx, 1.2f * ry, -115, 100);
    strokePath.CloseFigure();
}

// --- Factories ---

KDSymbolGraphPieFactory::KDSymbolGraphPieFactory()
    : KDSymbolGraphChartFactory("Pie Chart", 2, KDSymbolGraphPiePathMake, Vec2<float>(0.6f, 0.6f))
{
}

// The 3 is also the number KDSymbolGraphDoughnut::GetFactory asks the library for, so the two must
// stay equal.
KDSymbolGraphDoughnutFactory::KDSymbolGraphDoughnutFactory()
    : KDSymbolGraphChartFactory("Doughnut Graph", 3, KDSymbolGraphDoughnutPathMake, Vec2<float>(0.6f, 0.6f))
{
}

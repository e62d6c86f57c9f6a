// The Graph Types catalogue (catalogue 35): the chart base with its data table and series
// colours, the parts every chart is built from (legend entries, bars, text fields and scale
// labels), the axis charts (column and its bar-chart variant, line and scatter) and the circular
// charts (pie and doughnut) with their slices and points. A chart is a composite: each part is a
// child symbol in its child list, placed by the chart's layout and stored inside the chart's own
// nested stream.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "catalogues/composite.h"
#include "llib/gen/stringlong.h"
#include "node.h"
#include "symbol.h"

class KDStroke;
class KDSymbolGraphLegend;
class LGraphicsPath;
class LRichTextArea;
class LInputStreamBuffer;
template <class S>
class LSDFReader;

// The Graph Types catalogue: the chart kinds' factories.
constexpr unsigned kKDGraphCatalogue = 35;

// --- The data table ---

// One row of a chart's table. Row 0 is the header ("Categories", then the series names); rows 1
// to C are the categories with one value text per series.
struct GraphData {
    char label[260] = {};               // always terminated; copies into it are cut to fit
    LStringListTemplate<char> values;  // in series order

    // A bounded copy of text into the label.
    void SetLabel(const char* text);
    // The label and values of another row; what this row held is dropped.
    void CopyFrom(const GraphData& other);
};

// out becomes a copy of the n rows (none for null rows).
void KDGraphDataCopyRows(LSizedArray<GraphData>& out, const GraphData* rows, uint64_t n);

// The twelve default series colours, every one opaque.
constexpr unsigned kKDGraphColorCount = 12;
extern const LGuiColorAlpha arDefaultGraphColor[kKDGraphColorCount];

// --- The chart base (also the base of every part) ---

class KDSymbolGraph : public KDSymbol {
public:
    // A part: no table and no colours of its own. A chart kind's constructor calls
    // InitChartDefaults.
    KDSymbolGraph() = default;
    // The discarded children and the parts that a file left out of the child list go with it.
    ~KDSymbolGraph() override;

    // The default table and the twelve default colours, which every new chart starts with.
    void InitChartDefaults();
    // A new chart of the kind: the defaults above, the half-size, reachable parts and the title.
    void InitChart(float w, float h);
    // The band along the top of a chart where its title is laid out.
    LBoundingBox2T<float> TitleBox() const;

    bool IsGraphSymbol() override { return true; }
    bool IsContainingTextOnly() override { return false; }

    // Sets shown on every legend entry, then keys visible; nothing without entries.
    virtual void ShowKeys(bool show);
    // Sets text visible on every value field, then values visible; nothing without fields.
    virtual void ShowValues(bool show);
    virtual void ShowAxisTitles(bool show);
    // Each title gets a copy of the given text; nothing unless both titles and both texts exist.
    virtual void SetAxisTitles(LRichTextArea* x, LRichTextArea* y);
    // Formats and characters of each title's text into x and y.
    virtual void GetAxisTitles(LRichTextArea& x, LRichTextArea& y);
    // The titles exchange their texts on every call; then the flag is kept.
    virtual void SwitchAxes(bool switched);
    virtual bool AreValuesVisible();
    virtual bool AreKeysVisible();
    virtual bool AreAxisTitlesVisible();
    virtual bool AreAxesSwitched() const { return bAxesSwitched; }
    virtual bool HasAxis() { return true; }
    virtual bool IsTextVisible() const { return bTextVisible; }
    virtual void SetTextVisible(bool visible) { bTextVisible = visible; }
    // The value written on the top scale label, so that v is at most four fifths of it.
    virtual int ComputeStartValue(int v);
    // The largest value of rows 1 to n - 1 (the default rows for null), at least 1.
    virtual int ComputeMaxValue(GraphData* rows, uint64_t n);
    // The data rows become a copy of the table (the default rows for null); the number of values
    // in the category rows is returned.
    virtual uint64_t CopyGraphData(GraphData* rows, uint64_t n);
    // Each kind rebuilds its parts from a new table here.
    virtual void UpdateGraphData(GraphData*, uint64_t) {}
    // Each kind recolours its parts from the series colours here.
    virtual void UpdateGraphColor() {}

    // --- Data and colours ---
    void ReadGraphData(LSizedArray<GraphData>& out) const;
    void ReadGraphColor(LSizedArray<LGuiColorAlpha>& out) const;
    // Nothing for null or no colours.
    void WriteGraphColor(const LGuiColorAlpha* colours, uint64_t n);
    // Series colour i, or the last one past the end (black without colours).
    LGuiColorAlpha SeriesColor(uint64_t i) const;
    void CreateDefaultFill(LGuiColorAlpha colour);
    // A new text (owned by the caller): centred, "Lucida Grande", black, at the size given.
    static LRichTextArea* CreateGraphDefaultText(const char* text, float size, bool bold = false,
                                                 bool underline = false);
    // The scale label text of t: "%d" up to 1000, else thousands with one decimal and "k".
    static void FormatScaleValue(int64_t t, char (&out)[32]);

    // A thin black outline (width 0.1), owned by the caller.
    static KDStroke* CreateGraphOutline();

    // --- Shared builders and layout steps ---
    // Legend entry i named name, in series colour i, at the legend's starting size.
    KDSymbolGraphLegend* NewLegendEntry(const char* name, uint64_t i, uint64_t count);
    void InitLegend(GraphData* rows);
    void InitTextLabel(GraphData* rows);
    void InitVerticalText(int maxValue);
    void ComputeLegendLayout();
    void ComputeAxesLayout();
    void ComputeTextLabelLayoutSwitched();
    void ComputeVerticalTextLayout(int top, float step);
    void ComputeVerticalTextLayoutSwitched(int top, float step);
    // Each scale label's position in the chart's own frame, up to the first missing label.
    void ComputeVerticalTextFieldPosition(LSizedArray<Vec2<float>>& out) const;

    // --- Data updates ---
    // Marks the current parts deleted and keeps them as style sources and discarded children.
    void DetachChildSymbols();
    // Gives the new parts the text styles (and legend sizes) of the ones they replace.
    void RestoreChildSymbolProperties();

    // --- Part helpers ---
    // Links a part at the front of the child list.
    void InsertPart(KDSymbolGraph* part) { KDCompositeAdopt(*this, part, true); }
    // Puts a part at the local point (x, y), taking the chart's rotation when rotate is set.
    void PlacePart(KDSymbol* part, float x, float y, bool rotate = true) const
    {
        if (part) KDCompositePlace(*this, *part, x, y, rotate);
    }
    // The composite sizing, with the part's text measured again.
    static void SizePart(KDSymbol* part, float w, float h);
    // Replaces a part's whole text, formats kept, when its characters differ from text.
    static void AlterPartText(KDSymbol* part, const char* text);
    // Owns a part that a file left out of the child list.
    void KeepUnlinkedPart(KDSymbolGraph* part);
    // Empties the lists of parts; the parts themselves are left alone.
    void ClearPartLists();

    bool bTextVisible = true;
    bool bShown = true;
    bool bAxesSwitched = false;
    bool bValuesVisible = false;
    bool bKeysVisible = true;
    LSizedArray<GraphData> arDefaultRows;
    LSizedArray<GraphData> arDataRows;
    LSizedArray<LGuiColorAlpha> arSeriesColors;
    KDSymbolGraph* pXAxisTitle = nullptr;  // not owned (a child)
    KDSymbolGraph* pYAxisTitle = nullptr;  // not owned (a child)
    LVector<KDSymbolGraph*> arValueFields;     // not owned (children)
    LVector<KDSymbolGraph*> arCategoryLabels;  // not owned (children)
    LSizedArray<KDSymbolGraph*> arScaleLabels;  // the array owned, the labels not
    LVector<KDSymbolGraph*> arLegendEntries;   // not owned (children)
    // Parts a data update took out. Owned once the document update has unlinked them; those
    // still linked belong to the child list until then.
    LVector<KDObject*> arDiscardedChildren;
    LVector<KDSymbolGraph*> arSavedValueFields;     // not owned
    LVector<KDSymbolGraph*> arSavedCategoryLabels;  // not owned
    LSizedArray<KDSymbolGraph*> arSavedScaleLabels;  // not owned
    LVector<KDSymbolGraph*> arSavedLegendEntries;   // not owned
    LVector<KDSymbolGraph*> arUnlinkedParts;        // owned: parts a file gave no place in the list

private:
    // Frees the discarded children the document update has already unlinked.
    void FreeUnlinkedDiscarded();
};

// --- Chart parts ---

// A colour square with the series name beside it.
class KDSymbolGraphLegend : public KDSymbolGraph {
public:
    KDSymbolGraphLegend();
    LBoundingBox2T<float> GetTextBox() const override;
    KDSymbolFactory* GetFactory() const override;
};

// One bar with its value printed on it in white.
class KDSymbolGraphColumnBarField : public KDSymbolGraph {
public:
    KDSymbolGraphColumnBarField();
    LBoundingBox2T<float> GetTextBox() const override;
    KDSymbolFactory* GetFactory() const override;
};

// A category label or an axis title.
class KDSymbolGraphTextField : public KDSymbolGraph {
public:
    KDSymbolGraphTextField();
    KDSymbolFactory* GetFactory() const override;
};

// A scale label of the value axis: its text follows the values and is not typed in.
class KDSymbolGraphNonEditableText : public KDSymbolGraph {
public:
    KDSymbolGraphNonEditableText();
    KDSymbolFactory* GetFactory() const override;
};

class KDSymbolGraphLegendNode : public KDFigureNode {
public:
    explicit KDSymbolGraphLegendNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override;
};

class KDSymbolGraphColumnBarFieldNode : public KDFigureNode {
public:
    explicit KDSymbolGraphColumnBarFieldNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override;
};

class KDSymbolGraphTextFieldNode : public KDFigureNode {
public:
    explicit KDSymbolGraphTextFieldNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override;
};

class KDSymbolGraphNonEditableTextNode : public KDSymbolGraphTextFieldNode {
public:
    explicit KDSymbolGraphNonEditableTextNode(KDSymbol* symbol) : KDSymbolGraphTextFieldNode(symbol) {}
    bool IsTextEditable() const override { return false; }
};

// The factory of a part kind: a singleton that no catalogue lists, reporting a chart's pair.
template <class Part, class Node>
class KDSymbolGraphPartFactory final : public KDChildSymbolFactory<Part, Node> {
public:
    explicit KDSymbolGraphPartFactory(const char* name_, unsigned index_ = 0)
        : KDChildSymbolFactory<Part, Node>(name_, kKDGraphCatalogue, index_)
    {
    }
};

KDSymbolFactory* GetGraphLegendFactory();
KDSymbolFactory* GetGraphColumnBarFieldFactory();
KDSymbolFactory* GetGraphTextFieldFactory();
KDSymbolFactory* GetGraphNonEditableTextFactory();

// --- Chart node and factory mix-in ---

// Bounds and hit test of a chart: its rectangle, widened by a legend row wider than the chart.
class KDSymbolGraphNode : public KDFigureNode {
public:
    explicit KDSymbolGraphNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;

protected:
    // The half-size of the rectangle above.
    Vec2<float> BoundsHalfSize() const;
};

// The table the next chart of a factory is built from (empty: the default table).
class KDSymbolGraphFactory {
public:
    // A copy of the n rows; null rows forget the table.
    void LoadGraphData(GraphData* rows, uint64_t n);

    LSizedArray<GraphData> arRows;
};

// --- Chart factories ---

// What the four factories share: the name, the pair, the icon and the kept table.
class KDSymbolGraphKindFactory : public KDSymbolFactory, public KDSymbolGraphFactory {
public:
    using IconPathMake = void (*)(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize);
    KDSymbolGraphKindFactory(const char* name_, unsigned index_, IconPathMake icon_, Vec2<float> iconHalfSize_)
        : name(name_), index(index_), icon(icon_), iconHalfSize(iconHalfSize_)
    {
    }
    const char* GetName() const override { return name; }
    unsigned GetCatalogueIndex() const override { return kKDGraphCatalogue; }
    unsigned GetIndexInCatalogue() const override { return index; }
    // The icon's paths drawn into the box: the first stroked, the second filled.
    void DrawIcon(LPaintContext& context, float width, float height) override;
    using KDSymbolFactory::CreateSymbol;
    void LoadGraphData(GraphData* rows, uint64_t n) override { KDSymbolGraphFactory::LoadGraphData(rows, n); }

protected:
    GraphData* Rows() { return arRows.size ? arRows.data : nullptr; }

    const char* name;
    unsigned index;
    IconPathMake icon;
    Vec2<float> iconHalfSize;
};

// A kind's factory: its chart built from the kept table or from a stream, and its node.
template <class Chart, class Node>
class KDSymbolGraphChartFactory : public KDSymbolGraphKindFactory {
public:
    using KDSymbolGraphKindFactory::KDSymbolGraphKindFactory;
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override
    {
        Chart* chart = new Chart;
        chart->Init(Rows(), arRows.size);
        return chart;
    }
    KDNode* CreateNode(KDSymbol* symbol) override { return symbol ? new Node(symbol) : nullptr; }

protected:
    KDSymbol* CreateSymbolFromStream(LSDFReader<LInputStreamBuffer>& reader) override
    {
        Chart* chart = new Chart;
        chart->Init(reader);
        return chart;
    }
};

// --- Axis charts: what the column, bar, line and scatter charts share ---

// The parts, table, colours and stored form of a chart with a category axis and a value axis;
// the kinds differ in their value fields, their layout and their painting.
class KDSymbolGraphAxisChart : public KDSymbolGraph {
public:
    KDSymbolGraphAxisChart();

    LBoundingBox2T<float> GetTextBox() const override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    bool HasDefaultText() const override { return true; }
    void UpdateGraphData(GraphData* rows, uint64_t n) override;
    void UpdateGraphColor() override;

    // Builds every part from the table (the default table for null).
    void Init(GraphData* rows, uint64_t n);
    // Builds the parts from a nested stream. A stream without a value count, or with a count
    // beyond what it can hold, gives a chart without parts; one without a category count gives
    // the value fields alone.
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    // count bare value fields of the kind.
    void InitValueFieldsFromMemory(uint64_t count);
    // The bare parts for count value fields and the category count; the number of parts made.
    uint64_t InitChildrenFromMemory(uint64_t count);

    unsigned nCategoryCount = 5;
    unsigned nScaleLabelCount = 5;

protected:
    // A value field of the kind showing text, filled with colour; a bare one for null text.
    virtual KDSymbolGraph* NewValueField(const char* text, LGuiColorAlpha colour) const = 0;
    // Whether ComputeLayout has what it needs and something asks for it.
    bool LayoutReady() const;
    // The largest value the value fields' texts begin with, at least 1.
    int ComputeMaxShown() const;
    // Drops every part (after a refused stream).
    void DropParts();
};

// The frame, the axes (one L, or two separate lines), the series lines when given, the title
// and the dash-dot grid at the scale labels of an axis chart.
void KDGraphPaintAxisChart(KDPainter& painter, const Mat2<float>& view, const KDSymbolGraphAxisChart& chart,
                           bool withText, const LGraphicsPath* seriesLines, bool joinedAxes);

// --- Column and bar charts ---

class KDSymbolGraphColumnEditable : public KDSymbolGraphAxisChart {
public:
    KDSymbolGraphColumnEditable() = default;

    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;

    void InitColumnsFromMemory(uint64_t count) { InitValueFieldsFromMemory(count); }
    void ComputeLayoutSwitchedAxes(uint64_t categories, int top, float step, float span);

protected:
    KDSymbolGraph* NewValueField(const char* text, LGuiColorAlpha colour) const override;
};

class KDSymbolGraphColumnEditableNode : public KDSymbolGraphNode {
public:
    explicit KDSymbolGraphColumnEditableNode(KDSymbol* symbol) : KDSymbolGraphNode(symbol) {}
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
};

class KDSymbolGraphColumnEditableFactory
    : public KDSymbolGraphChartFactory<KDSymbolGraphColumnEditable, KDSymbolGraphColumnEditableNode> {
public:
    KDSymbolGraphColumnEditableFactory();

protected:
    KDSymbolGraphColumnEditableFactory(const char* name, unsigned index);
};

class KDSymbolGraphBarFactory : public KDSymbolGraphColumnEditableFactory {
public:
    KDSymbolGraphBarFactory() : KDSymbolGraphColumnEditableFactory("Bar Graph", 1) {}
    void DrawIcon(LPaintContext& context, float width, float height) override;
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override;
};

// The column icon's path in the unit box: the axes and five bars.
void KDSymbolGraphColumnEditablePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The bars alone, the part of the column icon that is filled.
void KDSymbolGraphColumnBarsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Pie and doughnut charts ---

// A slice: its angles, in degrees from +x turning clockwise on screen, and the box of its label.
class KDSymbolGraphSliceField : public KDSymbolGraph {
public:
    KDSymbolGraphSliceField();
    LBoundingBox2T<float> GetTextBox() const override { return rcTextBox; }
    // The text's bounds: the label box cut to the height of the laid-out text.
    void CustomLayoutText() override;
    // The slice's outline about the origin at its half-size and angles.
    virtual void MakeOutline(LGraphicsPath& path) const = 0;
    // The label box for a slice of the given angles at the current half-size.
    virtual void UpdateTextBox(float start, float sweep) = 0;

    LBoundingBox2T<float> rcTextBox{-5, -5, 5, 5};
    float fStartAngle = 0;
    float fSweepAngle = 0;
};

class KDSymbolGraphPieSliceField : public KDSymbolGraphSliceField {
public:
    KDSymbolFactory* GetFactory() const override;
    void MakeOutline(LGraphicsPath& path) const override;
    void UpdateTextBox(float start, float sweep) override;
};

class KDSymbolGraphDoughnutSliceField : public KDSymbolGraphSliceField {
public:
    KDSymbolFactory* GetFactory() const override;
    void MakeOutline(LGraphicsPath& path) const override;
    void UpdateTextBox(float start, float sweep) override;
};

// Painting, bounds and hit test of a slice from its outline; a slice is never edited by hand.
class KDSymbolGraphSliceFieldNode : public KDFigureNode {
public:
    explicit KDSymbolGraphSliceFieldNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override { return nullptr; }
    bool IsTextEditable() const override { return false; }
};

class KDSymbolGraphPieSliceFieldNode : public KDSymbolGraphSliceFieldNode {
public:
    explicit KDSymbolGraphPieSliceFieldNode(KDSymbol* symbol) : KDSymbolGraphSliceFieldNode(symbol) {}
};

class KDSymbolGraphDoughnutSliceFieldNode : public KDSymbolGraphSliceFieldNode {
public:
    explicit KDSymbolGraphDoughnutSliceFieldNode(KDSymbol* symbol) : KDSymbolGraphSliceFieldNode(symbol) {}
};

using KDSymbolGraphPieSliceFieldFactory =
    KDSymbolGraphPartFactory<KDSymbolGraphPieSliceField, KDSymbolGraphPieSliceFieldNode>;
using KDSymbolGraphDoughnutSliceFieldFactory =
    KDSymbolGraphPartFactory<KDSymbolGraphDoughnutSliceField, KDSymbolGraphDoughnutSliceFieldNode>;
KDSymbolFactory* GetGraphPieSliceFieldFactory();
KDSymbolFactory* GetGraphDoughnutSliceFieldFactory();

// What the pie and doughnut charts share: one slice and one legend entry per category, from the
// first value of each category row.
class KDSymbolGraphCircularChart : public KDSymbolGraph {
public:
    KDSymbolGraphCircularChart();

    LBoundingBox2T<float> GetTextBox() const override { return TitleBox(); }
    bool IsDimensionLocked() const override { return true; }
    void ComputeLayout() override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    bool HasDefaultText() const override { return true; }
    bool HasAxis() override { return false; }
    void UpdateGraphData(GraphData* rows, uint64_t n) override;
    void UpdateGraphColor() override;

    // Builds every slice and legend entry from the table (the default table for null).
    void Init(GraphData* rows, uint64_t n);
    // Builds them from a nested stream; counts that are missing or beyond what the stream holds
    // give a chart without parts.
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    // Bare rows, slices and legend entries for the slice count; table gets two empty entries a
    // category.
    void InitChildrenFromMemory(LSizedArray<KDObject*>& table);
    // The first value of category row j + 1: 0 for a row without values or a text that is not
    // a number.
    int64_t SliceValue(uint64_t j) const;
    // The sum of the slice values over the data rows (saturated, never overflowing).
    int64_t SliceSum() const;

    uint64_t nSliceCount = 5;

protected:
    // A bare slice of the kind.
    virtual KDSymbolGraphSliceField* NewSlice() const = 0;
    // Frees every slice and legend entry that is not a child (after a stream left them out).
    void DropUnlinkedParts();
};

class KDSymbolGraphPie : public KDSymbolGraphCircularChart {
public:
    KDSymbolFactory* GetFactory() const override;

protected:
    KDSymbolGraphSliceField* NewSlice() const override;
};

class KDSymbolGraphDoughnut : public KDSymbolGraphCircularChart {
public:
    KDSymbolFactory* GetFactory() const override;

protected:
    KDSymbolGraphSliceField* NewSlice() const override;
};

// The chart fills its frame and paints its title; the frame is not outlined.
class KDSymbolGraphCircularChartNode : public KDSymbolGraphNode {
public:
    explicit KDSymbolGraphCircularChartNode(KDSymbol* symbol) : KDSymbolGraphNode(symbol) {}
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
};

class KDSymbolGraphPieNode : public KDSymbolGraphCircularChartNode {
public:
    explicit KDSymbolGraphPieNode(KDSymbol* symbol) : KDSymbolGraphCircularChartNode(symbol) {}
};

class KDSymbolGraphDoughnutNode : public KDSymbolGraphCircularChartNode {
public:
    explicit KDSymbolGraphDoughnutNode(KDSymbol* symbol) : KDSymbolGraphCircularChartNode(symbol) {}
};

class KDSymbolGraphPieFactory : public KDSymbolGraphChartFactory<KDSymbolGraphPie, KDSymbolGraphPieNode> {
public:
    KDSymbolGraphPieFactory();
};

class KDSymbolGraphDoughnutFactory : public KDSymbolGraphChartFactory<KDSymbolGraphDoughnut, KDSymbolGraphDoughnutNode> {
public:
    KDSymbolGraphDoughnutFactory();
};

// Slice outlines about the origin: the pie's wedge, the doughnut's piece of the ring.
void KDGraphPieSlicePathMake(LGraphicsPath& path, const Vec2<float>& halfSize, float start, float sweep);
void KDGraphDoughnutSlicePathMake(LGraphicsPath& path, const Vec2<float>& halfSize, float start, float sweep);
// Palette icons: a pie with a slice pulled out; a ring with a piece missing.
void KDSymbolGraphPiePathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize);
void KDSymbolGraphDoughnutPathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize);

// --- Line and scatter charts ---

// A point of a line chart: a small square marker with its value above and to the right.
class KDSymbolGraphLineField : public KDSymbolGraph {
public:
    KDSymbolGraphLineField();
    LBoundingBox2T<float> GetTextBox() const override;
    KDSymbolFactory* GetFactory() const override;
};

// A point of a scatter chart: a round marker.
class KDSymbolGraphScatterField : public KDSymbolGraph {
public:
    KDSymbolGraphScatterField();
    LBoundingBox2T<float> GetTextBox() const override;
    KDSymbolFactory* GetFactory() const override;
};

class KDSymbolGraphLineFieldNode : public KDFigureNode {
public:
    explicit KDSymbolGraphLineFieldNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override;
};

class KDSymbolGraphScatterFieldNode : public KDFigureNode {
public:
    explicit KDSymbolGraphScatterFieldNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override;
};

using KDSymbolGraphLineFieldFactory = KDSymbolGraphPartFactory<KDSymbolGraphLineField, KDSymbolGraphLineFieldNode>;
using KDSymbolGraphScatterFieldFactory =
    KDSymbolGraphPartFactory<KDSymbolGraphScatterField, KDSymbolGraphScatterFieldNode>;
KDSymbolFactory* GetGraphLineFieldFactory();
KDSymbolFactory* GetGraphScatterFieldFactory();

class KDSymbolGraphLine : public KDSymbolGraphAxisChart {
public:
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;
    void ComputeLayoutSwitchedAxes();
    void InitLineFieldsFromMemory(uint64_t count) { InitValueFieldsFromMemory(count); }
    // Each point's position in the chart's own frame, in list order; seriesCount becomes the
    // number of legend entries.
    void ComputeLineFieldPosition(LSizedArray<Vec2<float>>& positions, uint64_t& seriesCount) const;

protected:
    KDSymbolGraph* NewValueField(const char* text, LGuiColorAlpha colour) const override;
};

class KDSymbolGraphScatter : public KDSymbolGraphAxisChart {
public:
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;
    void ComputeLayoutSwitchedAxes();
    void InitScatterFieldsFromMemory(uint64_t count) { InitValueFieldsFromMemory(count); }

protected:
    KDSymbolGraph* NewValueField(const char* text, LGuiColorAlpha colour) const override;
};

class KDSymbolGraphLineNode : public KDSymbolGraphNode {
public:
    explicit KDSymbolGraphLineNode(KDSymbol* symbol) : KDSymbolGraphNode(symbol) {}
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
};

class KDSymbolGraphScatterNode : public KDSymbolGraphNode {
public:
    explicit KDSymbolGraphScatterNode(KDSymbol* symbol) : KDSymbolGraphNode(symbol) {}
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
};

class KDSymbolGraphLineFactory : public KDSymbolGraphChartFactory<KDSymbolGraphLine, KDSymbolGraphLineNode> {
public:
    KDSymbolGraphLineFactory();
};

class KDSymbolGraphScatterFactory : public KDSymbolGraphChartFactory<KDSymbolGraphScatter, KDSymbolGraphScatterNode> {
public:
    KDSymbolGraphScatterFactory();
};

// Palette icons: axes with a joined series of square markers; axes with ten round markers.
void KDSymbolGraphLinePathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize);
void KDSymbolGraphScatterPathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize);

// The registry's maker: column, bar, pie, doughnut, line and scatter, in catalogue order.
KDSymbolFactory* KDMakeGraphFactory(unsigned index);

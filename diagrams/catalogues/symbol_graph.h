// The Graph Types catalogue (catalogue 35): the chart base with its data table and series
// colours, the parts every chart is built from (legend entries, bars, text fields and scale
// labels), and the column chart with its bar-chart variant. A chart is a composite: each part is
// a child symbol in its child list, placed by the chart's layout and stored inside the chart's
// own nested stream.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"
#include "node.h"
#include "symbol.h"

class LGraphicsPath;
class LRichTextArea;
class LInputStreamBuffer;
template <class S>
class LSDFReader;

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

    // --- Shared builders and layout steps ---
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
    void InsertPart(KDSymbolGraph* part);
    // Puts a part at the local point (x, y), taking the chart's rotation when rotate is set.
    void PlacePart(KDSymbol* part, float x, float y, bool rotate = true) const;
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

// The factory of a part kind: a singleton that no catalogue lists.
template <class Part, class Node>
class KDSymbolGraphPartFactory : public KDSymbolFactory {
public:
    explicit KDSymbolGraphPartFactory(const char* name_) : name(name_) {}
    const char* GetName() const override { return name; }
    unsigned GetCatalogueIndex() const override { return 35; }
    unsigned GetIndexInCatalogue() const override { return 0; }
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override { return new Part; }
    KDNode* CreateNode(KDSymbol* symbol) override { return symbol ? new Node(symbol) : nullptr; }

    const char* name;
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

// --- Column and bar charts ---

class KDSymbolGraphColumnEditable : public KDSymbolGraph {
public:
    KDSymbolGraphColumnEditable();

    LBoundingBox2T<float> GetTextBox() const override;
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    bool HasDefaultText() const override { return true; }
    void UpdateGraphData(GraphData* rows, uint64_t n) override;
    void UpdateGraphColor() override;

    // Builds every part from the table (the default table for null).
    void Init(GraphData* rows, uint64_t n);
    // Builds the parts from a nested stream. A stream whose counts are missing, out of order or
    // beyond what it can hold gives a chart without parts.
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    void InitColumnsFromMemory(uint64_t count);
    // The bare parts for count value fields and the category count; the number of parts made.
    uint64_t InitChildrenFromMemory(uint64_t count);
    void ComputeLayoutSwitchedAxes(uint64_t categories, int top, float step, float span);

    unsigned nCategoryCount = 5;
    unsigned nScaleLabelCount = 5;

private:
    // Whether ComputeLayout has what it needs and something asks for it.
    bool LayoutReady() const;
    // Drops every part (after a refused stream).
    void DropParts();
};

class KDSymbolGraphColumnEditableNode : public KDSymbolGraphNode {
public:
    explicit KDSymbolGraphColumnEditableNode(KDSymbol* symbol) : KDSymbolGraphNode(symbol) {}
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
};

class KDSymbolGraphColumnEditableFactory : public KDSymbolFactory, public KDSymbolGraphFactory {
public:
    const char* GetName() const override { return "Column Graph"; }
    unsigned GetCatalogueIndex() const override { return 35; }
    unsigned GetIndexInCatalogue() const override { return 0; }
    void DrawIcon(LPaintContext& context, float width, float height) override;
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override;
    KDNode* CreateNode(KDSymbol* symbol) override;
    void LoadGraphData(GraphData* rows, uint64_t n) override { KDSymbolGraphFactory::LoadGraphData(rows, n); }

protected:
    KDSymbol* CreateSymbolFromStream(LSDFReader<LInputStreamBuffer>& reader) override;
};

class KDSymbolGraphBarFactory : public KDSymbolGraphColumnEditableFactory {
public:
    const char* GetName() const override { return "Bar Graph"; }
    unsigned GetIndexInCatalogue() const override { return 1; }
    void DrawIcon(LPaintContext& context, float width, float height) override;
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override;
};

// The column icon's path in the unit box: the axes and five bars.
void KDSymbolGraphColumnEditablePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The bars alone, the part of the column icon that is filled.
void KDSymbolGraphColumnBarsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: column (0) and bar (1); null for the kinds not built yet.
KDSymbolFactory* KDMakeGraphFactory(unsigned index);

// The line and scatter charts: the default chart's parts and scale, the points' places in both
// orientations, retyped points, series lines and markers, colours, the stored form and damaged
// streams, and renderings against reference pictures.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <cmath>
#include <functional>
#include <string>

#include "graph_kinds_fixture.h"
#include "stroke.h"


namespace {

// Half-width and half-height of a chart as the catalogue creates it. The expected places below are
// fractions of these two, measured from the chart's centre, and y grows downwards, so a larger
// value has a smaller y.
constexpr float W = 125, H = 90;

// One value for each month, January first. The largest, 100, is at index 4 (May) and the smallest,
// 10, at index 6 (July); the scale and position checks lean on these two.
const int kDefaultValues[] = {24, 96, 72, 48, 100, 50, 10, 33, 57, 81, 86, 28};

// The series lines of a painted line chart: the stroked path's figures after the two axes.
std::vector<std::vector<LPointTemplate<float>>> SeriesLines(KDSymbolGraphAxisChart& c)
{
    // The node is needed for the one painting and is freed at once. The result is read from the
    // painter's recording, which holds its own copy of the stroked paths.
    KDNode* node = c.GetFactory()->CreateNode(&c);
    GraphPathPainter p;
    node->Paint(p, Mat2<float>(), nullptr);
    delete node;
    std::vector<std::vector<LPointTemplate<float>>> out;
    // A chart painted without any stroke gives an empty list here, which looks the same as a chart
    // with axes alone. Callers therefore give the chart a stroke first, or the count would say
    // nothing.
    if (p.strokes.empty()) return out;
    // The chart's own stroke comes first, the grid after it.
    out = GraphFigures(p.strokes.front());
    EXPECT_GE(out.size(), 2u);
    // EXPECT_GE above does not end the function, so the erase is limited to the figures that
    // exist. With one figure it removes one instead of running past the end.
    out.erase(out.begin(), out.begin() + std::min<size_t>(2, out.size()));
    return out;
}

void GiveStroke(KDSymbol& chart)
{
    // A solid black stroke of width 0.5. Tests that read recorded strokes or compare line chart
    // pictures call this before they paint.
    chart.pStroke = new KDStroke;
    chart.pStroke->fWidth = 0.5f;
    chart.pStroke->pBrush = new KDSolidBrush(GraphColour(0, 0, 0));
}

// --- The default chart ---

TEST_F(GraphTest, DefaultLineChartParts)
{
    // Index 4 is the line chart and 5 the scatter chart. Both are axis charts with the same set of
    // parts, so one body checks both and differs just in the names and the point factory.
    for (unsigned index : {4u, 5u}) {
        SCOPED_TRACE(index);
        AxisDoc d(index);
        // An ASSERT leaves the test at once, which matters here because the next line dereferences
        // the pointer.
        ASSERT_NE(d.chart, nullptr);
        KDSymbolGraphAxisChart& c = *d.chart;
        EXPECT_STREQ(c.GetFactory()->GetName(), index == 4 ? "Line Graph" : "Scatter Plot");
        EXPECT_EQ(c.GetFactory()->GetIndexInCatalogue(), index);
        EXPECT_EQ(c.vHalfSize, Vec2<float>(W, H));
        EXPECT_EQ(GraphText(&c), "Graph Title");
        ASSERT_EQ(c.arValueFields.size, 12u);
        ASSERT_EQ(c.arCategoryLabels.size, 12u);
        ASSERT_EQ(c.arScaleLabels.size, 5u);
        ASSERT_EQ(c.arLegendEntries.size, 1u);
        ASSERT_NE(c.pXAxisTitle, nullptr);
        ASSERT_NE(c.pYAxisTitle, nullptr);
        EXPECT_EQ(GraphText(c.arLegendEntries[0]), "Apples");
        EXPECT_EQ(GraphText(c.arCategoryLabels[0]), "Jan");
        EXPECT_EQ(GraphText(c.arCategoryLabels[11]), "Dec");
        EXPECT_FALSE(c.AreValuesVisible());
        // A point's factory reports the same catalogue index as its chart, so the index alone does
        // not tell a point from a chart. The test compares the factory pointer and the name
        // instead.
        KDSymbolFactory* pointFactory = index == 4 ? GetGraphLineFieldFactory() : GetGraphScatterFieldFactory();
        EXPECT_STREQ(pointFactory->GetName(), index == 4 ? "Line Field" : "Scatter Field");
        EXPECT_EQ(pointFactory->GetIndexInCatalogue(), index);
        for (unsigned i = 0; i < 12; ++i) {
            const KDSymbolGraph* p = c.arValueFields[i];
            EXPECT_EQ(p->GetFactory(), pointFactory);
            EXPECT_EQ(GraphText(p), std::to_string(kDefaultValues[i]));
            EXPECT_EQ(GraphFill(p), arDefaultGraphColor[0]);
            ASSERT_NE(p->pStroke, nullptr);
            EXPECT_NEAR(p->pStroke->fWidth, 0.1f, 1e-6);
            // The value text is stored in the point from the start but not shown; ShowValues on
            // the chart turns it on.
            EXPECT_FALSE(p->IsTextVisible());
        }
        unsigned children = 0;
        // The sibling numbers must run 0, 1, 2 and so on along the child list without a gap or a
        // repeat.
        for (KDObject* o = c.pFirstChild; o; o = o->pNextSibling) EXPECT_EQ(o->nSiblingIndex, int(children++));
        // Twelve points, twelve category labels, five scale labels, two axis titles and one legend
        // entry make 32 children. A part that is made but not linked, or linked twice, changes the
        // sum.
        EXPECT_EQ(children, 12u + 12u + 5u + 2u + 1u);
    }
}

TEST_F(GraphTest, DefaultLineChartLayout)
{
    for (unsigned index : {4u, 5u}) {
        SCOPED_TRACE(index);
        AxisDoc d(index);
        d.Sync();
        KDSymbolGraphAxisChart& c = *d.chart;
        // Scale labels are held from the top down. The largest default value is 100, so the top
        // label stands one step of 25 above it.
        const char* scale[] = {"125", "100", "75", "50", "25"};
        for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(GraphText(c.arScaleLabels[i]), scale[i]);
        // Half the width of one category's slot: 0.925 * 125 / 12 is about 9.64. Twelve slots
        // start at -0.875 W = -109.375 and end at 0.975 W = 121.875.
        const float f = 0.925f * W / 12;
        for (unsigned i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            const KDSymbolGraph* p = c.arValueFields[i];
            // The middle of slot i is an odd number of half slots from the left end. January is at
            // -109.375 + 9.635 = -99.74 and December, 23 half slots on, at about 112.24.
            const float x = -0.875f * W + float(2 * i + 1) * f;
            EXPECT_NEAR(GraphLocal(c, p).x, x, 1e-3);
            EXPECT_NEAR(GraphLocal(c, c.arCategoryLabels[i]).x, x, 1e-3);
            EXPECT_NEAR(GraphLocal(c, c.arCategoryLabels[i]).y, 0.75f * H, 1e-3);
            EXPECT_NEAR(c.arCategoryLabels[i]->vHalfSize.x, 2.1f * f / 2, 1e-3);
            // Value 0 lies at 0.7 H = 63 and value 100 lies 1.16 H = 104.4 higher. January's 24
            // gives 63 - 25.056 = 37.944.
            EXPECT_NEAR(GraphLocal(c, p).y, 0.7f * H - 1.16f * H * kDefaultValues[i] / 100, 1e-3);
            // Both half-sizes come from the height, 0.1 * 90 = 9, so the point's box stays square
            // although the chart is wider than it is high.
            EXPECT_NEAR(p->vHalfSize.x, 0.1f * H, 1e-4);
            EXPECT_NEAR(p->vHalfSize.y, 0.1f * H, 1e-4);
            EXPECT_FALSE(p->AreAxesSwitched());
        }
        // May (100) level with the scale label 100; July (10) at 0.7 H - 0.116 H.
        EXPECT_NEAR(GraphLocal(c, c.arValueFields[4]).y, GraphLocal(c, c.arScaleLabels[1]).y, 1e-3);
        EXPECT_NEAR(GraphLocal(c, c.arValueFields[6]).y, 0.7f * H - 0.116f * H, 1e-3);
    }
}

TEST_F(GraphTest, RetypedPointMovesAndRescales)
{
    AxisDoc d(4);
    d.Sync();
    KDSymbolGraphAxisChart& c = *d.chart;
    KDSymbolGraph* jan = c.arValueFields[0];
    // Changing the text does not place the point by itself in this test; the position is read
    // after Sync has run the layout. The scale is unchanged by 50, so y becomes 63 - 52.2 = 10.8.
    KDSymbolGraph::AlterPartText(jan, "50");
    d.Sync();
    EXPECT_NEAR(GraphLocal(c, jan).y, 0.7f * H - 1.16f * H * 0.5f, 1e-3);
    EXPECT_STREQ(c.arDataRows[1].values.Get(0), "24");  // the table is not changed
    // A larger value raises the scale: 310 gives a top of 450 and a span of 360.
    KDSymbolGraph::AlterPartText(jan, "310");
    d.Sync();
    EXPECT_EQ(GraphText(c.arScaleLabels[0]), "450");
    EXPECT_EQ(GraphText(c.arScaleLabels[1]), "360");
    // The divisor is now the span of 360 instead of 100: 63 - 104.4 * 310 / 360 is about -26.9.
    EXPECT_NEAR(GraphLocal(c, jan).y, 0.7f * H - 1.16f * H * 310 / 360, 1e-3);
    // May keeps its text 100 but must move as well, because the scale is shared: 63 - 104.4 * 100
    // / 360 = 34, where it was at -41.4 before.
    EXPECT_NEAR(GraphLocal(c, c.arValueFields[4]).y, 0.7f * H - 1.16f * H * 100 / 360, 1e-3);
    // A text that is not only digits leaves the point where it was.
    const Vec2<float> at = jan->vPosition;
    for (const char* text : {"-7", "4x", ""}) {
        SCOPED_TRACE(text);
        KDSymbolGraph::AlterPartText(jan, text);
        d.Sync();
        EXPECT_EQ(jan->vPosition, at);
    }
}

TEST_F(GraphTest, SwitchedAxesLayOutPointsByValue)
{
    for (unsigned index : {4u, 5u}) {
        SCOPED_TRACE(index);
        AxisDoc d(index);
        KDSymbolGraphAxisChart& c = *d.chart;
        GiveStroke(c);
        c.SwitchAxes(true);
        // The test sets the changed state itself, so that the layout in Sync does not hang on what
        // SwitchAxes marks.
        c.nStates |= kKDStateChanged;
        d.Sync();
        // With the axes switched the categories run downwards. The first centre is at -0.775 H + g
        // = -69.75 + 3.75 = -66, and the step is 3 g = 11.25, so December ends up at 57.75.
        const float g = H / 24;
        for (unsigned i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            const KDSymbolGraph* p = c.arValueFields[i];
            EXPECT_TRUE(p->AreAxesSwitched());
            // The box of a point now takes its width from W, 0.07 * 125 = 8.75, instead of from H.
            EXPECT_NEAR(p->vHalfSize.x, 0.07f * W, 1e-4);
            // The value runs along x: 0 lies at -0.705 W = -88.125 and 100 lies 1.114 W = 139.25
            // further right. January's 24 gives about -54.7.
            EXPECT_NEAR(GraphLocal(c, p).x, -0.705f * W + 1.114f * W * kDefaultValues[i] / 100, 1e-3);
            EXPECT_NEAR(GraphLocal(c, p).y, -0.775f * H + g + 3 * g * float(i), 1e-3);
            EXPECT_NEAR(GraphLocal(c, c.arCategoryLabels[i]).y, GraphLocal(c, p).y, 1e-3);
        }
        // The value axis at -0.7 W and vertical grid lines.
        KDNode* node = c.GetFactory()->CreateNode(&c);
        GraphPathPainter paint;
        node->Paint(paint, Mat2<float>(), nullptr);
        delete node;
        // One stroke for the chart's own lines and one for the grid. The count is asserted because
        // both entries are indexed below.
        ASSERT_EQ(paint.strokes.size(), 2u);
        const auto axes = GraphFigures(paint.strokes[0]);
        ASSERT_GE(axes.size(), 2u);
        EXPECT_NEAR(axes[0].front().x, -0.7f * W, 1e-3);
        EXPECT_NEAR(axes[0].back().x, -0.7f * W, 1e-3);
        const auto grid = GraphFigures(paint.strokes[1]);
        // As many grid lines as there are scale labels.
        ASSERT_EQ(grid.size(), 5u);
        for (const auto& line : grid) {
            // Both ends must have exactly the same x, which is what makes the line vertical; the
            // two checks after it fix its extent from -72 to 63.
            EXPECT_EQ(line.front().x, line.back().x);
            EXPECT_NEAR(line.front().y, -0.8f * H, 1e-3);
            EXPECT_NEAR(line.back().y, 0.7f * H, 1e-3);
        }
        EXPECT_EQ(paint.calls.back().style.dashStyle, 3);
        // And back.
        c.SwitchAxes(false);
        c.nStates |= kKDStateChanged;
        d.Sync();
        EXPECT_FALSE(c.arValueFields[0]->AreAxesSwitched());
        EXPECT_NEAR(c.arValueFields[0]->vHalfSize.x, 0.1f * H, 1e-4);
    }
}

// --- Series lines and markers ---

TEST_F(GraphTest, LineChartJoinsEachSeries)
{
    {
        AxisDoc d(4);
        GiveStroke(*d.chart);
        d.Sync();
        const auto lines = SeriesLines(*d.chart);
        // Each joining line is a figure of its own with two points, not one long polyline. A
        // single series of 12 points therefore gives 11 figures.
        ASSERT_EQ(lines.size(), 11u);
        for (unsigned i = 0; i < 11; ++i) {
            ASSERT_EQ(lines[i].size(), 2u);
            EXPECT_NEAR(lines[i][0].x, GraphLocal(*d.chart, d.chart->arValueFields[i]).x, 1e-3);
            EXPECT_NEAR(lines[i][1].y, GraphLocal(*d.chart, d.chart->arValueFields[i + 1]).y, 1e-3);
        }
    }
    // Four categories by three series. The values are 10, 30, 50 for the first category and 31,
    // 51, 71 for the last, so no two neighbours in a series are level.
    GraphTable t = GraphTable::Grid(4, 3, [](unsigned c, unsigned s) { return 10 + 7 * c + 20 * s; });
    AxisDoc d(4, &t);
    GiveStroke(*d.chart);
    d.Sync();
    // The document holds the chart by its base type, while ComputeLineFieldPosition is called on
    // the line chart's own type.
    KDSymbolGraphLine* line = dynamic_cast<KDSymbolGraphLine*>(d.chart);
    ASSERT_NE(line, nullptr);
    LSizedArray<Vec2<float>> at;
    uint64_t series = 0;
    // Returns the point positions through the array and the number of series through the second
    // argument. The positions are ordered category by category, so the point of category c and
    // series s is at 3 c + s.
    line->ComputeLineFieldPosition(at, series);
    EXPECT_EQ(series, 3u);
    ASSERT_EQ(at.size, 12u);
    const auto lines = SeriesLines(*d.chart);
    ASSERT_EQ(lines.size(), 9u);
    for (unsigned i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // From point i to point i + 3: the same series one category on.
        EXPECT_NEAR(lines[i][0].x, at[i].x, 1e-3);
        EXPECT_NEAR(lines[i][0].y, at[i].y, 1e-3);
        EXPECT_NEAR(lines[i][1].x, at[i + 3].x, 1e-3);
        EXPECT_NEAR(lines[i][1].y, at[i + 3].y, 1e-3);
        EXPECT_EQ(GraphFill(d.chart->arValueFields[i]), GraphFill(d.chart->arValueFields[i + 3]));
    }
    // The scatter chart of the same table draws the axes alone.
    AxisDoc s(5, &t);
    // The stroke is needed for the zero below to mean something: without it nothing would be
    // stroked and the list would be empty too.
    GiveStroke(*s.chart);
    s.Sync();
    EXPECT_EQ(SeriesLines(*s.chart).size(), 0u);
}

TEST_F(GraphTest, PointMarkersAndValues)
{
    struct Case {
        unsigned index;
        bool round;
        LBoundingBox2T<float> box;  // the text box at half-size (10, 20)
    };
    // Each row gives the chart's index, whether its marker is round, and the expected text box.
    // Both boxes lie above the marker's centre and to its right.
    const Case cases[] = {{4, false, LBoundingBox2T<float>(1, -18, 20, -12)},
                          {5, true, LBoundingBox2T<float>(0, -20, 17.5f, -10)}};
    // The factory is a global shared by the whole test program, so its former value is kept and
    // put back after the loop; otherwise later tests would get the recording stub.
    const KDFigureOperationFactory saved = gKDFigureOperationFactory;
    // Static, so that a lambda without captures can still write to it.
    static unsigned mask;
    gKDFigureOperationFactory.editFigure = [](KDNode*, unsigned m) -> KDOperation* {
        mask = m;
        return nullptr;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        AxisDoc d(k.index);
        d.Sync();
        KDSymbolGraph* p = d.chart->arValueFields[2];
        KDNode* node = p->GetFactory()->CreateNode(p);
        GraphPathPainter hidden;
        node->Paint(hidden, Mat2<float>(), nullptr);
        // With the values hidden the marker is the one thing filled, so fills[0] below is
        // certainly the marker.
        ASSERT_EQ(hidden.fills.size(), 1u);
        EXPECT_EQ(hidden.Count("DrawText"), 0);
        // A square of side 0.3 q or a circle of radius 0.15 q (Bezier pieces), q = 0.1 H.
        const LBoundingBox2T<float> b = hidden.fills[0].GetBounds();
        // The fill comes in by half the outline's width.
        EXPECT_NEAR(b.right - b.left, 0.3f * 0.1f * H, 0.05);
        // The bounds of a square and a circle of this size are alike, so the kind of segment has
        // to tell them apart: a Bezier piece means the round marker.
        bool curved = false;
        for (const LGraphicsPathSegment* s = hidden.fills[0].first; s; s = s->next)
            curved = curved || s->type == LGraphicsPathSegmentBezier;
        EXPECT_EQ(curved, k.round);
        // The same node is painted again without a new layout, so it must look up the visibility
        // when it paints and not when it is created.
        d.chart->ShowValues(true);
        RecordingPainter shown;
        node->Paint(shown, Mat2<float>(), nullptr);
        EXPECT_GT(shown.Count("DrawText"), 0);
        // A value the call would not pass. If the stub were never reached, the mask would stay at
        // this and the check for 0 would fail.
        mask = 0xDEAD;
        EXPECT_EQ(node->CreateEditOperation(), nullptr);
        EXPECT_EQ(mask, 0u);
        EXPECT_TRUE(node->IsTextEditable());
        delete node;
        // Unequal half-sizes on purpose: with a square box a mix-up of the x and y proportions
        // would not show.
        p->vHalfSize = Vec2<float>(10, 20);
        const LBoundingBox2T<float> t = p->GetTextBox();
        EXPECT_NEAR(t.left, k.box.left, 1e-4);
        EXPECT_NEAR(t.top, k.box.top, 1e-4);
        EXPECT_NEAR(t.right, k.box.right, 1e-4);
        EXPECT_NEAR(t.bottom, k.box.bottom, 1e-4);
    }
    gKDFigureOperationFactory = saved;
}

// --- Colours ---

TEST_F(GraphTest, PointColoursRepeatAndNeverDivideByZero)
{
    // Two categories by three series give six points and three legend entries, more than the two
    // colours written below.
    GraphTable t = GraphTable::Grid(2, 3, [](unsigned, unsigned) { return 5; });
    AxisDoc d(4, &t);
    const LGuiColorAlpha two[] = {GraphColour(1, 2, 3), GraphColour(4, 5, 6)};
    d.chart->WriteGraphColor(two, 2);
    d.chart->UpdateGraphColor();
    // The colours repeat over the points by i % 2, so points 0, 2 and 4 take the first and 1, 3
    // and 5 the second.
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(GraphFill(d.chart->arValueFields[i]), two[i % 2]);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(GraphFill(d.chart->arLegendEntries[i]), two[i % 2]);
    // Fewer values than categories: B / C is 0, and every point still gets the first colour.
    GraphTable sparse({{"Categories", "a"}, {"x", "4"}, {"y"}, {"z"}});
    for (unsigned index : {4u, 5u}) {
        AxisDoc e(index, &sparse);
        // Row x alone carries a value, so there is one point while the category count stays 3. In
        // whole numbers 1 / 3 is 0, which must not end up as a divisor.
        ASSERT_EQ(e.chart->arValueFields.size, 1u);
        ASSERT_EQ(e.chart->nCategoryCount, 3u);
        e.chart->WriteGraphColor(two, 2);
        e.chart->UpdateGraphColor();
        EXPECT_EQ(GraphFill(e.chart->arValueFields[0]), two[0]);
        e.Sync();
    }
}

// --- Stored form ---

TEST_F(GraphTest, LineAndScatterSaveLoadSaveGiveTheSameBytes)
{
    // The values run from 1, 2, 3 for the first category to 16, 17, 18 for the last and are all
    // different, so two values stored in the wrong order would change the bytes.
    GraphTable t = GraphTable::Grid(4, 3, [](unsigned c, unsigned s) { return 5 * c + s + 1; });
    for (unsigned index : {4u, 5u}) {
        for (bool switched : {false, true}) {
            SCOPED_TRACE(std::to_string(index) + (switched ? " switched" : ""));
            AxisDoc d(index, &t);
            // One colour for each of the three series, so all of them must come back from the
            // stored form.
            const LGuiColorAlpha mine[] = {GraphColour(9, 8, 7), GraphColour(6, 5, 4), GraphColour(3, 2, 1)};
            d.chart->WriteGraphColor(mine, 3);
            d.chart->UpdateGraphColor();
            if (switched) d.chart->SwitchAxes(true);
            d.chart->ShowValues(true);
            d.Sync();
            const std::vector<unsigned char> first = GraphBlob(*d.chart);
            AxisDoc again(GraphReadKind(index, first));
            ASSERT_NE(again.chart, nullptr);
            EXPECT_EQ(again.chart->GetFactory(), KDSymbolLibrary::GetFactory(35, index));
            // Saved again straight after loading, before any layout has run, so the reader alone
            // has to restore everything the writer stores.
            EXPECT_TRUE(GraphBlob(*again.chart) == first);
            EXPECT_EQ(again.chart->AreAxesSwitched(), switched);
            EXPECT_TRUE(again.chart->AreValuesVisible());
            EXPECT_EQ(again.chart->arSeriesColors[2], mine[2]);
            // The points must be rebuilt by the factory of their own kind; it decides whether the
            // marker is square or round.
            EXPECT_EQ(again.chart->arValueFields[0]->GetFactory(), d.chart->arValueFields[0]->GetFactory());
            again.chart->nStates |= kKDStateChanged;
            again.Sync();
            for (unsigned i = 0; i < 12; ++i) {
                EXPECT_NEAR(again.chart->arValueFields[i]->vPosition.x, d.chart->arValueFields[i]->vPosition.x, 1e-3);
                EXPECT_NEAR(again.chart->arValueFields[i]->vPosition.y, d.chart->arValueFields[i]->vPosition.y, 1e-3);
            }
            // The same comparison after a full layout: the layout must arrive at the stored state
            // and not drift away from it.
            EXPECT_TRUE(GraphBlob(*again.chart) == first);
        }
    }
}

TEST_F(GraphTest, LineHiddenLegendReloadsHidden)
{
    AxisDoc d(5);
    d.chart->ShowKeys(false);
    AxisDoc again(GraphReadKind(5, GraphBlob(*d.chart)));
    ASSERT_NE(again.chart, nullptr);
    // The method and the raw flag must agree after loading.
    EXPECT_FALSE(again.chart->AreKeysVisible());
    EXPECT_FALSE(again.chart->bKeysVisible);
}

TEST_F(GraphTest, DamagedLineBlobsGiveAChartOrNoneOfItsParts)
{
    // An edit is called for the chunks of an intact blob and writes what the damaged one shall
    // contain. The last field tells whether value points are still expected.
    struct Case {
        const char* what;
        GraphEdit edit;
        bool parts;
    };
    const Case cases[] = {
        {"untouched", GraphKeepAll(), true},
        {"huge value count", GraphSetInt(0x9014, 0x7FFFFFFF), false},
        {"negative category count", GraphSetInt(0x9001, -1), false},
        {"more categories than values", GraphSetInt(0x9001, 40), true},
        {"no counts", GraphDropIds({0x9014, 0x9001}), false},
        {"rows without values", GraphDropIds({0x9005}), true},
        {"duplicate indexes",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             // Records of three ids all claim place 2. The reader has to cope with several records
             // for one slot and still deliver points.
             if (c.id == 0x9002 || c.id == 0x9006 || c.id == 0x9008) w.WriteInt(c.id, 2);
             else GraphPutChunk(w, c);
         },
         true},
    };
    for (unsigned index : {4u, 5u}) {
        AxisDoc source(index);
        const std::vector<unsigned char> blob = GraphBlob(*source.chart);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + " " + std::to_string(index));
            const std::vector<unsigned char> damaged = GraphEditedBlob(blob, k.edit);
            AxisDoc d(GraphReadKind(index, damaged));
            // Even a stream that is refused gives a chart object; what may be missing is its
            // content.
            ASSERT_NE(d.chart, nullptr);
            EXPECT_EQ(d.chart->arValueFields.size > 0, k.parts);
            // Refusal is complete: there must be no child at all, not just no points, so no
            // half-built set of labels or titles is left behind.
            if (!k.parts) {
                EXPECT_EQ(d.chart->pFirstChild, nullptr);
            }
            // A chart from a damaged stream must also survive what a document does with it, so it
            // is laid out, painted and saved once more. These steps have no expectation; getting
            // through them is the test.
            d.chart->nStates |= kKDStateChanged;
            d.Sync();
            RecordingPainter p;
            GraphPaintScene(*d.chart, p, Mat2<float>());
            (void)GraphBlob(*d.chart);
        }
    }
}

// --- Pictures ---

TEST_F(GraphTest, LineChartsMatchTheirPictures)
{
    for (unsigned index : {4u, 5u}) {
        AxisDoc d(index);
        // With a white ground, a stroke and visible values, the picture covers the frame, the
        // axes, the markers and the value texts together.
        d.chart->pFillBrush = new KDSolidBrush(GraphColour(255, 255, 255));
        GiveStroke(*d.chart);
        d.chart->ShowValues(true);
        d.Sync();
        GraphExpectPictures(*d.chart, "graph/kinds/", index == 4 ? "line-chart" : "scatter-chart", 280, 200);
    }
}

TEST_F(GraphTest, NewKindsPaletteIconsMatchTheirPictures)
{
    GraphExpectIcons(2, 4, "graph/kinds/");
}

TEST_F(GraphTest, LineAndScatterIconPaths)
{
    LGraphicsPath stroke, fill;
    KDSymbolGraphLinePathMake(stroke, fill, Vec2<float>(0.6f, 0.6f));
    const auto figures = GraphFigures(stroke);
    ASSERT_EQ(figures.size(), 3u);  // two axes and the series
    // The series has six corners and the fill has six figures, one marker for each corner.
    EXPECT_EQ(figures[2].size(), 6u);
    EXPECT_EQ(GraphFigures(fill).size(), 6u);
    // Icon coordinates are fractions of the half-size given. This point, (-0.48, 0.45), has to be
    // covered by a marker at the lower left.
    EXPECT_TRUE(fill.IsPointInside(-0.8f * 0.6f, 0.75f * 0.6f));
    LGraphicsPath sStroke, sFill;
    KDSymbolGraphScatterPathMake(sStroke, sFill, Vec2<float>(0.65f, 0.6f));
    // The scatter icon strokes the two axes and no series line; its ten points are in the fill.
    EXPECT_EQ(GraphFigures(sStroke).size(), 2u);
    EXPECT_EQ(GraphFigures(sFill).size(), 10u);
    EXPECT_TRUE(sFill.IsPointInside(0.8f * 0.65f, -0.55f * 0.6f));
}

}  // namespace

namespace {

// Every input the chart fuzzer kept reads without a fault by the reader of every kind; the
// default charts of these kinds are among the seeds.
TEST_F(GraphTest, KeptFuzzInputsReadByEveryKind)
{
    const std::string folder = std::string(VG_DIAGRAMS_DIR) + "/catalogues/tests/data/graph/fuzz";
    // When references are being written, the seeds are renewed first, so the loop further down
    // already reads the new ones in the same run. The names stand in the order of the catalogue
    // indexes 2 to 5.
    if (GraphWritingReferences()) {
        const char* names[] = {"default-pie.blob", "default-doughnut.blob", "default-line.blob",
                               "default-scatter.blob"};
        for (unsigned i = 0; i < 4; ++i) {
            KDSymbol* seed = KDSymbolLibrary::GetFactory(35, 2 + i)->CreateSymbol();
            GraphWriteInput(folder + "/" + names[i], GraphBlob(*seed));
            delete seed;
        }
    }
    const auto inputs = GraphKeptInputs(folder);
    for (const auto& input : inputs) {
        // Each input goes to all four readers, whichever kind it was made from, so a pie's stream
        // is also read as a line chart and the other way round.
        for (unsigned index = 2; index <= 5; ++index) {
            SCOPED_TRACE(input.first + " as " + std::to_string(index));
            KDSymbol* s = GraphReadKind(index, input.second);
            // A reader may decline an input and return null. What it does return must stand a
            // layout, a painting and a save.
            if (!s) continue;
            GraphKindDoc<KDSymbol> d(s);
            s->nStates |= kKDStateChanged;
            d.Sync();
            RecordingPainter p;
            GraphPaintScene(*s, p, Mat2<float>());
            (void)GraphBlob(*s);
        }
    }
    // An empty or misplaced folder would skip the loop and pass unnoticed. The four default charts
    // alone do not reach this number either.
    EXPECT_GE(inputs.size(), 5u);
}

}  // namespace

// The column and bar charts: the default chart and its geometry, the value scale, series and
// colours, data updates that keep the user's styles, the parts' boxes, handles and painting,
// and renderings against reference pictures.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "graph_kinds_fixture.h"
#include "stroke.h"

namespace {

// Half the width and half the height of the default chart, which is thus 250 by 180. Expected
// positions are measured from its centre with y growing downwards: the bars' foot is at 0.7 H and
// the top scale label at -0.75 H.
constexpr float W = 125, H = 90;

// A legend text as the chart makes it, laid out in a box of the given width.
float LegendTextWidth(const char* name, float boxWidth, float boxHeight)
{
    // Repeats the chart's own steps, because the width depends on font size and box. The size must
    // be set before FindSegments, which breaks the text into lines, and the width is read after
    // it. The text belongs to this function and is deleted at the end.
    LRichTextArea* t = KDSymbolGraph::CreateGraphDefaultText(name, 12);
    t->SetFontSize(8, 0, LRichTextArea::kEnd);
    t->horizontalAlignment = LAlignmentXLeft;
    t->FindSegments(boxWidth, boxHeight);
    const float w = t->GetWidth();
    delete t;
    return w;
}

// --- The default chart ---

TEST_F(GraphTest, DefaultColumnChartHasTheDefaultParts)
{
    GraphDoc d;
    ASSERT_NE(d.chart, nullptr);
    KDSymbolGraphColumnEditable& c = *d.chart;
    EXPECT_EQ(c.vHalfSize, Vec2<float>(W, H));
    EXPECT_EQ(c.nChildSelectionMode, 1);
    EXPECT_EQ(c.nEvenSpacingExempt, 1);
    EXPECT_EQ(GraphText(&c), "Graph Title");
    EXPECT_TRUE(c.IsGraphSymbol());
    ASSERT_EQ(c.arValueFields.size, 12u);
    ASSERT_EQ(c.arCategoryLabels.size, 12u);
    ASSERT_EQ(c.arScaleLabels.size, 5u);
    ASSERT_EQ(c.arLegendEntries.size, 1u);
    ASSERT_NE(c.pXAxisTitle, nullptr);
    ASSERT_NE(c.pYAxisTitle, nullptr);
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "June", "July", "Aug", "Sept", "Oct", "Nov", "Dec"};
    for (unsigned i = 0; i < 12; ++i) {
        EXPECT_EQ(GraphText(c.arCategoryLabels[i]), months[i]);
        EXPECT_EQ(c.arCategoryLabels[i]->pParent, &c);
        EXPECT_EQ(c.arValueFields[i]->nEvenSpacingExempt, 1);
        EXPECT_EQ(GraphFill(c.arValueFields[i]), GraphColour(65, 120, 230));
    }
    EXPECT_EQ(GraphText(c.arLegendEntries[0]), "Apples");
    EXPECT_EQ(GraphFill(c.arLegendEntries[0]), GraphColour(65, 120, 230));
    EXPECT_EQ(GraphText(c.pXAxisTitle), "X-axis Title");
    EXPECT_EQ(GraphText(c.pYAxisTitle), "Y-axis Title");
    // Without rows the maximum is that of the default table, May's 100. The next line turns it
    // into the scale's top, which leaves room above the tallest bar.
    EXPECT_EQ(c.ComputeMaxValue(nullptr, 0), 100);
    EXPECT_EQ(c.ComputeStartValue(100), 125);
    // Every part is a child once, numbered from the front; bars and colours from the table.
    unsigned children = 0;
    // The counter does two jobs: it is the index expected of each child and, after the loop, the
    // number of children. A gap or a repeated index in the list fails at the child where it
    // occurs.
    for (KDObject* o = c.pFirstChild; o; o = o->pNextSibling) EXPECT_EQ(o->nSiblingIndex, int(children++));
    EXPECT_EQ(children, 12u + 12u + 5u + 2u + 1u);
    LSizedArray<GraphData> rows;
    c.ReadGraphData(rows);
    // Twelve categories and a header row. Row 0 holds the series names, so bar i takes its value
    // from row i + 1: row 5 is May.
    ASSERT_EQ(rows.size, 13u);
    EXPECT_STREQ(rows[0].label, "Categories");
    EXPECT_STREQ(rows[0].values.Get(0), "Apples");
    EXPECT_STREQ(rows[5].values.Get(0), "100");
    LSizedArray<LGuiColorAlpha> colours;
    c.ReadGraphColor(colours);
    // The colour table keeps its twelve entries although the chart shows one series.
    ASSERT_EQ(colours.size, 12u);
    EXPECT_EQ(colours[11], GraphColour(255, 244, 33));
}

TEST_F(GraphTest, DefaultColumnChartGeometry)
{
    GraphDoc d;
    d.Sync();
    KDSymbolGraphColumnEditable& c = *d.chart;
    // 0.88 * 125 / 18 is 6.1111. Each category takes three such units, two for the bar and one for
    // the gap, so neighbouring bars stand 18.3333 apart.
    const float g = 0.88f * W / 18;  // also the bar's half-width u, one series
    const float span = 100;         // top 125 less one step of 25
    for (unsigned i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const KDSymbolGraph* bar = c.arValueFields[i];
        const float value = float(std::stoi(c.arDataRows[i + 1].values.Get(0)));
        // January's 24 gives 0.24 * 90 * 0.5815 = 12.5604 as half-height. Its centre is then at 63
        // - 12.5604 = 50.4396, so bars of any height stand on the same foot at 63.
        const float hh = value / span * H * 0.5815f;
        // The first bar is centred at -106.25 + 12.2222 = -94.0278, a gap and half a bar in from
        // the left end.
        const float x = -0.85f * W + g + g + 3 * g * float(i);
        EXPECT_NEAR(bar->vHalfSize.x, 6.1111f, 1e-3);
        EXPECT_NEAR(bar->vHalfSize.y, hh, 1e-3);
        EXPECT_NEAR(GraphLocal(c, bar).x, x, 1e-3);
        EXPECT_NEAR(GraphLocal(c, bar).y, 0.7f * H - hh, 1e-3);
        // Centred under its label.
        EXPECT_NEAR(GraphLocal(c, c.arCategoryLabels[i]).x, x, 1e-3);
        EXPECT_NEAR(GraphLocal(c, c.arCategoryLabels[i]).y, 0.75f * H, 1e-3);
        EXPECT_FALSE(bar->AreAxesSwitched());
    }
    // A value equal to span stands 1.163 H above the foot, level with the second scale label.
    const KDSymbol* may = c.arValueFields[4];
    // May's half-height is 52.335, so its top is at 63 - 104.67 = -41.67. The scale label 100 is
    // centred at -41.4, which is level to the eye but not the same number, hence the factor -0.463
    // here and -0.46 in the rows below.
    EXPECT_NEAR(0.7f * H - 2 * may->vHalfSize.y, -0.463f * H, 1e-3);
    // The rows are 0.29 H apart, 26.1 units, while the texts go down by 25. There is no label for
    // zero.
    const float rows[] = {-0.75f, -0.46f, -0.17f, 0.12f, 0.41f};
    const char* texts[] = {"125", "100", "75", "50", "25"};
    for (unsigned i = 0; i < 5; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(GraphText(c.arScaleLabels[i]), texts[i]);
        EXPECT_NEAR(GraphLocal(c, c.arScaleLabels[i]).x, -0.875f * W, 1e-3);
        EXPECT_NEAR(GraphLocal(c, c.arScaleLabels[i]).y, rows[i] * H, 1e-3);
    }
    // The legend half-width shrinks to the measured name, rounded up.
    const float w0 = 12.5f, h0 = 0.04f * H, m = std::min(w0, h0);
    // The box is 2 * 12.5 - 1.5 * 3.6 = 19.6 wide, the entry's full width less the square and the
    // space beside it. The whole text width, rounded up, becomes the half-width of the entry.
    const float name = std::ceil(LegendTextWidth("Apples", 2 * w0 - 1.5f * m, h0));
    // With a name as wide as the starting half-width nothing would shrink, and the checks below
    // would prove nothing.
    ASSERT_LT(name, w0);
    const KDSymbol* legend = c.arLegendEntries[0];
    EXPECT_NEAR(legend->vHalfSize.x, name, 1e-4);
    EXPECT_NEAR(legend->vHalfSize.y, h0, 1e-4);
    EXPECT_NEAR(GraphLocal(c, legend).x, 0, 1e-4);
    EXPECT_NEAR(GraphLocal(c, legend).y, 0.95f * H, 1e-4);
    EXPECT_NEAR(GraphLocal(c, c.pXAxisTitle).x, 0, 1e-4);
    EXPECT_NEAR(GraphLocal(c, c.pXAxisTitle).y, 0.85f * H, 1e-4);
    EXPECT_NEAR(GraphLocal(c, c.pYAxisTitle).x, -0.95f * W, 1e-4);
    EXPECT_NEAR(GraphLocal(c, c.pYAxisTitle).y, 0.05f * H, 1e-4);
    // Cosine 0 and sine -1 are a quarter turn back, so this title reads from bottom to top.
    EXPECT_NEAR(c.pYAxisTitle->rRotation.c, 0, 1e-4);
    EXPECT_NEAR(c.pYAxisTitle->rRotation.s, -1, 1e-4);
    EXPECT_NEAR(c.pXAxisTitle->vHalfSize.x, 0.15f * W, 1e-4);
}

TEST_F(GraphTest, RetypedBarChangesItsHeightNotTheTable)
{
    GraphDoc d;
    d.Sync();
    KDSymbolGraphColumnEditable& c = *d.chart;
    KDSymbolGraph* bar = c.arValueFields[0];
    ASSERT_EQ(GraphText(bar), "24");
    KDSymbolGraph::AlterPartText(bar, "40");
    d.Sync();
    // 0.40 * 90 * 0.5815 gives a half-height of 20.934, up from 12.5604 for 24. The scale still
    // spans 100, since the table it comes from has not changed.
    EXPECT_NEAR(bar->vHalfSize.y, 40.0f / 100 * H * 0.5815f, 1e-3);
    EXPECT_STREQ(c.arDataRows[1].values.Get(0), "24");
    // A text that is not only digits leaves the bar where it was.
    const Vec2<float> size = bar->vHalfSize, at = bar->vPosition;
    // A sign, a letter after a digit and no text at all are each refused. The bar keeps the height
    // it had for 40 and doesn't go back to the table's 24.
    for (const char* text : {"-7", "4x", ""}) {
        SCOPED_TRACE(text);
        KDSymbolGraph::AlterPartText(bar, text);
        d.Sync();
        EXPECT_EQ(bar->vHalfSize, size);
        EXPECT_EQ(bar->vPosition, at);
    }
    // The next data edit rebuilds the bar from the table.
    c.UpdateGraphData(c.arDataRows.data, c.arDataRows.size);
    // The rows handed over were the chart's own array. The update must therefore have done with
    // them before it lets the old table go.
    d.Sync();
    EXPECT_EQ(GraphText(c.arValueFields[0]), "24");
}

TEST_F(GraphTest, RotatedChartTurnsItsParts)
{
    GraphDoc d;
    KDSymbolGraphColumnEditable& c = *d.chart;
    c.vPosition = Vec2<float>(200, 150);
    // 0.8 and 0.6 are the cosine and sine of one angle, as 0.64 + 0.36 = 1. A pair off the unit
    // circle would stretch the parts as well as turn them.
    ASSERT_TRUE(c.SetRotation(Rot2<float>(0.8f, 0.6f)));
    d.Sync();
    // GraphLocal takes out the chart's position and rotation, so the expected place is the same as
    // in an unturned chart.
    const Vec2<float> p = GraphLocal(c, c.pXAxisTitle);
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0.85f * H, 1e-3);
    EXPECT_NEAR(c.pXAxisTitle->rRotation.c, 0.8f, 1e-5);
    // The Y-axis title reads bottom to top: the chart's angle less 90 degrees.
    EXPECT_NEAR(c.pYAxisTitle->rRotation.c, 0.6f, 1e-4);
    // Turning back by 90 degrees makes the old sine the new cosine and the negated old cosine the
    // new sine: (0.8, 0.6) becomes (0.6, -0.8).
    EXPECT_NEAR(c.pYAxisTitle->rRotation.s, -0.8f, 1e-4);
}

// --- The value scale ---

TEST_F(GraphTest, StartValueAndScaleTexts)
{
    GraphDoc d;
    struct Case {
        int v, top;
    };
    // Several cases sit on either side of a step. 120 fills 150 to exactly 80 percent and 121
    // would pass that, so it goes on to 200; 200 serves up to 160, so 161 needs 250. Small and
    // negative values share the lowest top, 12, and the largest int stays as it is, since nothing
    // above it fits.
    const Case cases[] = {{0, 12},    {9, 12},     {10, 125},    {99, 125},    {100, 125},  {120, 150},
                          {121, 200}, {161, 250},  {250, 400},   {1000, 1250}, {1001, 1500}, {-5, 12},
                          {INT_MAX, INT_MAX}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.v);
        const int top = d.chart->ComputeStartValue(k.v);
        EXPECT_EQ(top, k.top);
        if (k.v >= 10) {
            // From 10 up, the value is at most four fifths of the top: for 100 both sides are 500.
            // The products are 64 bits wide because five times INT_MAX doesn't fit an int. INT_MAX
            // is its own top, and the extra term lets it pass.
            EXPECT_LE(int64_t(k.v) * 5, int64_t(top) * 4 + (k.v == INT_MAX ? int64_t(INT_MAX) : 0));
        }
    }
    struct Text {
        int64_t t;
        const char* text;
    };
    // 1000 is still written in full and 1500 is shortened. The shortened form keeps its one
    // decimal even when that is zero, as in 12.0k.
    const Text texts[] = {{1000, "1000"}, {1500, "1.5k"}, {12000, "12.0k"}, {-3, "-3"}};
    auto check = [&texts] {
        for (const Text& k : texts) {
            char out[32];
            KDSymbolGraph::FormatScaleValue(k.t, out);
            EXPECT_STREQ(out, k.text);
        }
    };
    check();
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // call, and the name is needed to put the locale back.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no decimal-comma locale installed";
    // The same texts are expected under a locale that writes decimals with a comma: 1500 must
    // still be "1.5k".
    check();
    // The locale belongs to the whole process, so tests that run later would otherwise format
    // numbers the German way.
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(GraphTest, MaxValueIgnoresHeaderAndTextAndNeverOverflows)
{
    GraphDoc d;
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> rows;
        int max;
    };
    // The first row is the header, so 9999 there counts for nothing. A cell counts with the number
    // it starts with, 42 for "42abc", and a number too large for an int becomes INT_MAX. The
    // result is at least 1, even for zeros, negative values or no data rows, so it can serve as a
    // divisor.
    const Case cases[] = {
        {"all zero", {{"Categories", "9999"}, {"a", "0"}, {"b", "0"}}, 1},
        {"not numbers", {{"Categories", "500"}, {"a", "x"}, {"b", ""}}, 1},
        {"negative", {{"Categories", "s"}, {"a", "-40"}}, 1},
        {"leading number", {{"Categories", "s"}, {"a", "42abc"}, {"b", "7"}}, 42},
        {"huge", {{"Categories", "s"}, {"a", "99999999999"}}, INT_MAX},
        {"header row only", {{"Categories", "77"}}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GraphTable t(k.rows);
        EXPECT_EQ(d.chart->ComputeMaxValue(t.rows.data, t.rows.size), k.max);
    }
}

TEST_F(GraphTest, HugeValuesLayOutWithoutOverflow)
{
    GraphTable t({{"Categories", "a"}, {"x", "99999999999"}, {"y", "12"}});
    GraphDoc d(0, &t);
    d.Sync();
    KDSymbolGraphColumnEditable& c = *d.chart;
    ASSERT_EQ(c.arValueFields.size, 2u);
    // The bar shows the value after it was cut to INT_MAX, not the text from the table.
    EXPECT_EQ(GraphText(c.arValueFields[0]), "2147483647");
    for (unsigned i = 0; i < 5; ++i) EXPECT_NE(GraphText(c.arScaleLabels[i]), "");
    // A bar retyped with more digits than any integer holds still lays out finite.
    c.arValueFields[1]->pText->AlterText(0, 2, "999999999999999999999");
    // The text was altered directly on pText, so the flags are set by hand to tell the next Sync
    // that both the part and its text have changed.
    c.arValueFields[1]->nStates |= kKDStateChanged | kKDStateTextChanged;
    d.Sync();
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_TRUE(std::isfinite(c.arValueFields[i]->vHalfSize.y));
        EXPECT_TRUE(std::isfinite(c.arValueFields[i]->vPosition.y));
        // A height of zero or less would mean that the digits had wrapped round somewhere on their
        // way to a number.
        EXPECT_GT(c.arValueFields[i]->vHalfSize.y, 0);
    }
}

// --- Bar charts and switching ---

TEST_F(GraphTest, BarChartFromThePalette)
{
    GraphDoc d(1);
    d.Sync();
    KDSymbolGraphColumnEditable& c = *d.chart;
    EXPECT_TRUE(c.AreAxesSwitched());
    // The palette's second entry makes a column chart with switched axes, so its factory is the
    // one at index 0.
    EXPECT_EQ(c.GetFactory(), KDSymbolLibrary::GetFactory(35, 0));
    EXPECT_EQ(GraphText(c.pXAxisTitle), "X-axis Title");
    EXPECT_EQ(GraphText(c.pYAxisTitle), "Y-axis Title");
    EXPECT_NEAR(GraphLocal(c, c.pXAxisTitle).y, 0.85f * H, 1e-3);
    EXPECT_NEAR(GraphLocal(c, c.pYAxisTitle).x, -0.95f * W, 1e-3);
    // Scale labels along the bottom, the top value at the right.
    EXPECT_EQ(GraphText(c.arScaleLabels[0]), "125");
    for (unsigned i = 0; i < 5; ++i) {
        // The label for 125 is at 86.25 and the others follow to the left in steps of 35, down to
        // -53.75 for 25. Order in the array is thus from the top value down, as in a column chart.
        EXPECT_NEAR(GraphLocal(c, c.arScaleLabels[i]).x, 0.69f * W - 0.28f * W * float(i), 1e-3);
        EXPECT_NEAR(GraphLocal(c, c.arScaleLabels[i]).y, 0.75f * H, 1e-3);
    }
    // Bars start at the value axis and run right; categories down the left.
    const float e = H / 24;
    for (unsigned i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const KDSymbolGraph* bar = c.arValueFields[i];
        EXPECT_TRUE(bar->AreAxesSwitched());
        const float value = float(std::stoi(c.arDataRows[i + 1].values.Get(0)));
        // For 24 the half-width is 0.24 * 125 * 0.557 = 16.71. The value now sets the width, and
        // the centre moves with it so that the left edge stays at -87.5.
        const float hw = value / 100 * W * 0.557f;
        EXPECT_NEAR(bar->vHalfSize.x, hw, 1e-3);
        EXPECT_NEAR(GraphLocal(c, bar).x - bar->vHalfSize.x, -0.7f * W, 1e-3);
        EXPECT_NEAR(GraphLocal(c, bar).y, -0.775f * H + e + 3 * e * float(i), 1e-3);
        EXPECT_NEAR(GraphLocal(c, c.arCategoryLabels[i]).y, -0.775f * H + e + 3 * e * float(i), 1e-3);
        EXPECT_NEAR(GraphLocal(c, c.arCategoryLabels[i]).x, -0.8f * W, 1e-3);
    }
}

TEST_F(GraphTest, SwitchAxesExchangesTitlesAndLaysOutAgain)
{
    GraphDoc d;
    d.Sync();
    KDSymbolGraphColumnEditable& c = *d.chart;
    // Kept from before the first switch, to show that switching there and back restores the bar's
    // size.
    const Vec2<float> columnBar = c.arValueFields[3]->vHalfSize;
    c.SwitchAxes(!c.AreAxesSwitched());
    // The caller marks the chart after switching so that Sync lays the parts out for the new
    // direction.
    c.nStates |= kKDStateChanged;
    d.Sync();
    EXPECT_TRUE(c.AreAxesSwitched());
    // The texts change places while the title parts stay: pXAxisTitle is still the one along the
    // bottom but now shows what was the Y title.
    EXPECT_EQ(GraphText(c.pXAxisTitle), "Y-axis Title");
    EXPECT_EQ(GraphText(c.pYAxisTitle), "X-axis Title");
    EXPECT_NEAR(GraphLocal(c, c.arScaleLabels[0]).y, 0.75f * H, 1e-3);
    EXPECT_TRUE(c.arValueFields[3]->AreAxesSwitched());
    c.SwitchAxes(!c.AreAxesSwitched());
    c.nStates |= kKDStateChanged;
    d.Sync();
    EXPECT_FALSE(c.AreAxesSwitched());
    EXPECT_EQ(GraphText(c.pXAxisTitle), "X-axis Title");
    EXPECT_EQ(GraphText(c.pYAxisTitle), "Y-axis Title");
    // A small tolerance is enough, because the sizes are computed from the table again and not by
    // undoing the switch.
    EXPECT_NEAR(c.arValueFields[3]->vHalfSize.x, columnBar.x, 1e-4);
    EXPECT_NEAR(c.arValueFields[3]->vHalfSize.y, columnBar.y, 1e-4);
    // Twice with the same flag: the titles are back where they were.
    c.SwitchAxes(false);
    c.SwitchAxes(false);
    EXPECT_EQ(GraphText(c.pXAxisTitle), "X-axis Title");
}

// --- Series and colours ---

TEST_F(GraphTest, ThreeSeriesStandSideBySideUnderTheirLabel)
{
    GraphTable t = GraphTable::Grid(4, 3, [](unsigned c, unsigned s) { return 10 + 7 * c + 3 * s; });
    GraphDoc d(0, &t);
    d.Sync();
    KDSymbolGraphColumnEditable& c = *d.chart;
    ASSERT_EQ(c.arValueFields.size, 12u);
    ASSERT_EQ(c.arLegendEntries.size, 3u);
    // 110 / 6 is 18.3333 and a third of that is 6.1111. This u is half a bar's width, so a group
    // of three bars is 36.6667 wide with a gap of 18.3333.
    const float g = 0.88f * W / 6, u = g / 3;
    for (unsigned k = 0; k < 4; ++k) {
        float sum = 0;
        for (unsigned s = 0; s < 3; ++s) {
            // Bars are stored category by category: with three series, bar 7 is the second series
            // of the third category.
            const KDSymbol* bar = c.arValueFields[3 * k + s];
            EXPECT_EQ(GraphFill(bar), arDefaultGraphColor[s]);
            EXPECT_NEAR(bar->vHalfSize.x, u, 1e-4);
            if (s) {
                // Centres two half-widths apart mean that bars of one group touch without
                // overlapping.
                EXPECT_NEAR(GraphLocal(c, bar).x - GraphLocal(c, c.arValueFields[3 * k + s - 1]).x, 2 * u, 1e-3);
            }
            sum += GraphLocal(c, bar).x;
        }
        // The mean of the three centres is the middle of the group, and the label has to be there.
        EXPECT_NEAR(sum / 3, GraphLocal(c, c.arCategoryLabels[k]).x, 1e-3);
    }
    for (unsigned s = 0; s < 3; ++s) EXPECT_EQ(GraphFill(c.arLegendEntries[s]), arDefaultGraphColor[s]);
    // The legend row is one row edge to edge, centred.
    const KDSymbol* a = c.arLegendEntries[0];
    const KDSymbol* b = c.arLegendEntries[1];
    // A centre distance equal to the sum of the half-widths means that the right edge of one entry
    // is the left edge of the next.
    EXPECT_NEAR(GraphLocal(c, b).x - GraphLocal(c, a).x, a->vHalfSize.x + b->vHalfSize.x, 1e-4);
}

TEST_F(GraphTest, RecolouringRepeatsColoursAndNeverDividesByZero)
{
    GraphTable t = GraphTable::Grid(2, 3, [](unsigned, unsigned) { return 5; });
    GraphDoc d(0, &t);
    KDSymbolGraphColumnEditable& c = *d.chart;
    // Fewer colours than series, so that recolouring has to start over within the chart.
    const LGuiColorAlpha two[] = {GraphColour(1, 2, 3), GraphColour(4, 5, 6)};
    c.WriteGraphColor(two, 2);
    EXPECT_EQ(GraphFill(c.arValueFields[2]), arDefaultGraphColor[2]);  // kept until recoloured
    c.UpdateGraphColor();
    // Recolouring runs through the bars in their stored order and repeats the table: six bars get
    // the two colours in turn.
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(GraphFill(c.arValueFields[i]), two[i % 2]);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(GraphFill(c.arLegendEntries[i]), two[i % 2]);
    c.WriteGraphColor(nullptr, 3);  // nothing
    c.WriteGraphColor(two, 0);      // nothing
    LSizedArray<LGuiColorAlpha> kept;
    c.ReadGraphColor(kept);
    // Neither a null pointer nor a count of zero replaces the table, so the two colours from
    // before are still there.
    EXPECT_EQ(kept.size, 2u);

    // Fewer values than categories: every bar still gets a colour.
    GraphTable sparse({{"Categories", "a"}, {"x", "4"}, {"y"}, {"z"}});
    GraphDoc e(0, &sparse);
    KDSymbolGraphColumnEditable& f = *e.chart;
    // Rows without a value give a category but no bar. One bar in three categories makes 1 / 3 = 0
    // series in whole numbers, and that zero must not become a divisor when colours are chosen.
    ASSERT_EQ(f.arValueFields.size, 1u);
    ASSERT_EQ(f.nCategoryCount, 3u);
    f.WriteGraphColor(two, 2);
    f.UpdateGraphColor();
    EXPECT_EQ(GraphFill(f.arValueFields[0]), two[0]);
    EXPECT_EQ(GraphFill(f.arLegendEntries[0]), two[0]);
    // And without colours of its own the chart takes the default ones.
    f.arSeriesColors.SetArrayCapacity(0);
    // Size and capacity are both cleared, which leaves the chart with an empty table. Repeating
    // colours by the table's size would then divide by zero as well.
    f.arSeriesColors.size = 0;
    f.UpdateGraphColor();
    EXPECT_EQ(GraphFill(f.arValueFields[0]), arDefaultGraphColor[0]);
    e.Sync();  // lays out without a fault
}

TEST_F(GraphTest, LegendBeyondTheColourTableTakesTheLastColour)
{
    GraphTable t = GraphTable::Grid(1, 14, [](unsigned, unsigned s) { return s + 1; });
    GraphDoc d(0, &t);
    ASSERT_EQ(d.chart->arLegendEntries.size, 14u);
    EXPECT_EQ(GraphFill(d.chart->arLegendEntries[11]), arDefaultGraphColor[11]);
    // Two series more than the twelve default colours. When parts are made the index stops at the
    // last entry, whereas recolouring from the chart's own table starts over at the first.
    EXPECT_EQ(GraphFill(d.chart->arLegendEntries[12]), arDefaultGraphColor[11]);
    EXPECT_EQ(GraphFill(d.chart->arLegendEntries[13]), arDefaultGraphColor[11]);
    EXPECT_EQ(GraphFill(d.chart->arValueFields[13]), arDefaultGraphColor[11]);
}

TEST_F(GraphTest, FiveDigitValueInANarrowChartShrinks)
{
    // The long value is in category 2, series 1, which is bar 2 * 2 + 1 = 5. The other bars hold 9
    // and serve for comparison.
    GraphTable t = GraphTable::Grid(6, 2, [](unsigned c, unsigned s) { return c == 2 && s == 1 ? 54321 : 9; });
    GraphDoc d(0, &t);
    KDSymbolGraphColumnEditable& c = *d.chart;
    c.vHalfSize = Vec2<float>(40, 40);
    c.nStates |= kKDStateChanged;
    c.ShowValues(true);
    d.Sync();
    // The chart is now 80 wide, so g is 35.2 / 9 = 3.9111 and a bar is 2u = 3.9111 across.
    const float g = 0.88f * 40 / 9, u = g / 2;
    KDSymbol* bar = c.arValueFields[5];
    ASSERT_EQ(GraphText(bar), "54321");
    const LFormattedTextStateIndependent state = bar->pText->GetStateIndependent(0);
    // The stored size is twice the font size. The text shrinks to the bar's width rounded up,
    // ceil(3.9111) = 4, so 8 is what the state holds.
    EXPECT_NEAR(state.size / 2.0f, std::ceil(2 * u), 1e-4);
    EXPECT_EQ(state.color.red >> 8, 255);
    EXPECT_EQ(state.color.green >> 8, 255);
    EXPECT_EQ(state.color.blue >> 8, 255);
    // A short value in the same chart keeps the default size.
    EXPECT_NEAR(c.arValueFields[0]->pText->GetStateIndependent(0).size / 2.0f, 12, 1e-4);
}

TEST_F(GraphTest, WiderLegendRowWidensTheBounds)
{
    GraphTable t = GraphTable::Grid(1, 6, [](unsigned, unsigned) { return 3; });
    GraphDoc d(0, &t);
    KDSymbolGraphColumnEditable& c = *d.chart;
    KDNode* node = c.GetFactory()->CreateNode(&c);
    const LBoundingBox2T<float> before = node->ComputeSceneBounds();
    // The row of six entries still fits inside the chart, so the bounds end at the chart's own
    // half-width.
    EXPECT_NEAR(before.right, W, 1e-3);
    // Six entries of half-width 30 make a row of 360, which reaches from -180 to 180 and past the
    // chart's 125 on both sides.
    for (unsigned i = 0; i < 6; ++i) KDSymbolGraph::SizePart(c.arLegendEntries[i], 30, 2);
    const LBoundingBox2T<float> after = node->ComputeSceneBounds();
    EXPECT_NEAR(after.right, 180, 1e-3);
    EXPECT_NEAR(after.left, -180, 1e-3);
    // The point is level with the chart's centre and beyond its right edge. The hit test thus goes
    // by the widened bounds and not by the chart's own outline.
    EXPECT_TRUE(node->TestOverlapPoint(Vec2<float>(170, 0), Mat2<float>(), nullptr));
    delete node;
}

// --- Data updates ---

TEST_F(GraphTest, DataUpdateKeepsTheUsersStyles)
{
    GraphDoc d;
    d.Sync();
    KDSymbolGraphColumnEditable& c = *d.chart;
    c.ShowValues(true);
    // Styles a part the way a user might, on the text itself and over its whole length. Each kind
    // of part gets a different size below, so a style handed to the wrong kind would be noticed.
    auto style = [](KDSymbol* part, float size) {
        part->pText->SetFontSize(size, 0, LRichTextArea::kEnd);
        part->pText->SetItalic(true, 0, LRichTextArea::kEnd);
        part->pText->SetColor(LGuiColor(0x1100, 0x2200, 0x3300), 0, LRichTextArea::kEnd);
    };
    for (unsigned i = 0; i < c.arValueFields.size; ++i) style(c.arValueFields[i], 20);
    for (unsigned i = 0; i < c.arCategoryLabels.size; ++i) style(c.arCategoryLabels[i], 15);
    for (unsigned i = 0; i < c.arScaleLabels.size; ++i) style(c.arScaleLabels[i], 9);
    style(c.arLegendEntries[0], 11);
    // The size of a legend entry is part of what the user can change, so it has to survive the
    // update along with the text style.
    KDSymbolGraph::SizePart(c.arLegendEntries[0], 17, 4);
    // More series and fewer categories: new parts take the last old one's style.
    GraphTable t = GraphTable::Grid(3, 2, [](unsigned k, unsigned s) { return 10 * k + s; });
    // From twelve categories and one series to three and two. The second legend entry has no old
    // one in its place and must take its style and size from the first.
    c.UpdateGraphData(t.rows.data, t.rows.size);
    ASSERT_EQ(c.arValueFields.size, 6u);
    ASSERT_EQ(c.arLegendEntries.size, 2u);
    auto expectStyled = [](const KDSymbol* part, float size) {
        const LFormattedTextStateIndependent s = part->pText->GetStateIndependent(0);
        EXPECT_NEAR(s.size / 2.0f, size, 1e-4) << GraphText(part);
        EXPECT_TRUE(s.italic) << GraphText(part);
        // The channels are 16 bits wide. 0x2200 was set, so the high byte is 0x22.
        EXPECT_EQ(s.color.green >> 8, 0x22) << GraphText(part);
    };
    for (unsigned i = 0; i < 6; ++i) expectStyled(c.arValueFields[i], 20);
    for (unsigned i = 0; i < 3; ++i) expectStyled(c.arCategoryLabels[i], 15);
    for (unsigned i = 0; i < 5; ++i) expectStyled(c.arScaleLabels[i], 9);
    for (unsigned i = 0; i < 2; ++i) {
        expectStyled(c.arLegendEntries[i], 11);
        EXPECT_NEAR(c.arLegendEntries[i]->vHalfSize.x, 17, 1e-4);
    }
    // Bar 5 is category 2, series 1, with the value 10 * 2 + 1 = 21. Texts come from the new table
    // while the style comes from the old parts.
    EXPECT_EQ(GraphText(c.arValueFields[5]), "21");
    EXPECT_EQ(GraphText(c.arLegendEntries[1]), "S1");
    EXPECT_TRUE(c.AreValuesVisible());
    // The old parts are marked and unlinked by the document update; the chart frees them later.
    d.Sync();
    unsigned children = 0;
    for (KDObject* o = c.pFirstChild; o; o = o->pNextSibling) ++children;
    // 18 children: without the unlinking of the old parts their 32 would still be counted here.
    EXPECT_EQ(children, 6u + 3u + 5u + 2u + 2u);
    c.UpdateGraphData(nullptr, 0);
    d.Sync();
    // An update without rows goes back to the default table and its twelve bars.
    EXPECT_EQ(c.arValueFields.size, 12u);
    // The first update set aside 32 parts and the second 18. All 50 would break this limit, so the
    // earlier ones must have been freed by now.
    EXPECT_LE(c.arDiscardedChildren.size, 32u);
}

TEST_F(GraphTest, RepeatedUpdatesDoNotPileUpParts)
{
    GraphDoc d;
    KDSymbolGraphColumnEditable& c = *d.chart;
    // Counts the format commands linked to a text. Rewriting a text could add its formats to the
    // old ones each time, and the list would grow while the picture stayed the same.
    auto commands = [](const KDSymbol* part) {
        unsigned n = 0;
        for (const LTextFormatCommand* k = part->pText->text.commands.head; k; k = k->next) ++n;
        return n;
    };
    unsigned scaleCommands = 0, barCommands = 0;
    for (int i = 0; i < 20; ++i) {
        // The series count goes 1, 2, 3 and round again, so parts are both added and dropped, and
        // the rising values make the scale texts change as well.
        GraphTable t = GraphTable::Grid(5, 1 + i % 3, [i](unsigned k, unsigned s) { return 40 * i + k + s; });
        c.UpdateGraphData(t.rows.data, t.rows.size);
        d.Sync();
        // The texts rewritten by every update and layout do not gather formats either.
        if (i == 0) {
            // Taken after the first update and not from the new chart, so that later rounds are
            // compared with a text that has been rewritten in the same way.
            scaleCommands = commands(c.arScaleLabels[0]);
            barCommands = commands(c.arValueFields[0]);
        }
    }
    EXPECT_EQ(commands(c.arScaleLabels[0]), scaleCommands);
    EXPECT_EQ(commands(c.arValueFields[0]), barCommands);
    // Only the last update's parts are waiting; earlier ones were freed.
    EXPECT_LE(c.arDiscardedChildren.size, 5u * 3u + 5u + 5u + 3u + 2u);
    // Two updates without a document update between: nothing is freed that is still linked.
    c.UpdateGraphData(nullptr, 0);
    // The first of the two updates has set parts aside that the document still links to. The
    // second must not free them yet; the Sync after it would walk over freed memory.
    c.UpdateGraphData(nullptr, 0);
    d.Sync();
}

// --- Parts ---

TEST_F(GraphTest, PartTextBoxesAndFactories)
{
    struct Case {
        KDSymbolFactory* factory;
        const char* name;
        LBoundingBox2T<float> box;  // at half-size (8, 3): m = 3
    };
    // At half-size (8, 3) the legend's square covers -8 to -5 and its text starts at 4.5 - 8 =
    // -3.5. A bar's text box sticks out by 0.4 on each side, while those of the text fields lie
    // 0.5 inside the part on all four sides.
    const Case cases[] = {
        {GetGraphLegendFactory(), "Legend", LBoundingBox2T<float>(4.5f - 8, -1.5f, 8, 1.5f)},
        {GetGraphColumnBarFieldFactory(), "Bar Field", LBoundingBox2T<float>(-8.4f, -1.5f, 8.4f, 1.5f)},
        {GetGraphTextFieldFactory(), "Graph Text Field", LBoundingBox2T<float>(-7.5f, -2.5f, 7.5f, 2.5f)},
        {GetGraphNonEditableTextFactory(), "Graph Text Field", LBoundingBox2T<float>(-7.5f, -2.5f, 7.5f, 2.5f)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_STREQ(k.factory->GetName(), k.name);
        EXPECT_EQ(k.factory->GetCatalogueIndex(), 35u);
        // The four factories give the same catalogue and index, so those two numbers can't tell
        // the kinds apart. That is why the part is checked against the factory pointer itself.
        EXPECT_EQ(k.factory->GetIndexInCatalogue(), 0u);
        KDSymbol* part = k.factory->CreateSymbol();
        EXPECT_EQ(part->GetFactory(), k.factory);
        EXPECT_EQ(part->vHalfSize, Vec2<float>(5, 5));
        EXPECT_EQ(part->nEvenSpacingExempt, 1);
        part->vHalfSize = Vec2<float>(8, 3);
        const LBoundingBox2T<float> b = part->GetTextBox();
        EXPECT_NEAR(b.left, k.box.left, 1e-5);
        EXPECT_NEAR(b.top, k.box.top, 1e-5);
        EXPECT_NEAR(b.right, k.box.right, 1e-5);
        EXPECT_NEAR(b.bottom, k.box.bottom, 1e-5);
        delete part;
    }
}

// RecordMask is handed only a node and a mask, so it leaves what it saw in these two variables for
// the test to read.
KDFigureNode* gLastNode = nullptr;
// A value none of the cases expects. It is put back before each call because 0 is a real answer:
// without it, a hook that was not called could pass for one called with mask 0.
unsigned gLastMask = 0xDEAD;
KDOperation* RecordMask(KDNode* node, unsigned mask)
{
    gLastNode = static_cast<KDFigureNode*>(node);
    gLastMask = mask;
    // No operation is made, so there is none to free. The test also checks that the node passes
    // this null on to its caller.
    return nullptr;
}

TEST_F(GraphTest, PartHandlesAndTextEditing)
{
    GraphDoc d;
    KDSymbolGraphColumnEditable& c = *d.chart;
    const KDFigureOperationFactory saved = gKDFigureOperationFactory;
    // The factory is global, so the copy saved above has to go back at the end or later tests
    // would get the recorder.
    gKDFigureOperationFactory.editFigure = RecordMask;
    struct Case {
        KDSymbol* part;
        unsigned mask;
        bool editable;
    };
    // In this list only the legend entry asks for handles, and only the scale label refuses text
    // editing: its text is worked out from the values and would be overwritten.
    const Case cases[] = {
        {c.arLegendEntries[0], 0x18, true},
        {c.arValueFields[0], 0, true},
        {c.arCategoryLabels[0], 0, true},
        {c.pXAxisTitle, 0, true},
        {c.arScaleLabels[0], 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(GraphText(k.part));
        KDNode* node = k.part->GetFactory()->CreateNode(k.part);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->textVisible);
        // Each round starts from the marker, so a mask left by the previous part can't satisfy the
        // check.
        gLastMask = 0xDEAD;
        EXPECT_EQ(node->CreateEditOperation(), nullptr);
        EXPECT_EQ(gLastMask, k.mask);
        EXPECT_EQ(gLastNode, node);
        EXPECT_EQ(node->IsTextEditable(), k.editable);
        delete node;
    }
    gKDFigureOperationFactory = saved;
}

TEST_F(GraphTest, HiddenKeysAndValues)
{
    GraphDoc d;
    d.Sync();
    KDSymbolGraphColumnEditable& c = *d.chart;
    c.ShowValues(true);
    KDSymbol* legend = c.arLegendEntries[0];
    KDNode* legendNode = legend->GetFactory()->CreateNode(legend);
    KDSymbol* bar = c.arValueFields[0];
    KDNode* barNode = bar->GetFactory()->CreateNode(bar);
    c.ShowKeys(false);
    EXPECT_FALSE(c.AreKeysVisible());
    RecordingPainter hidden;
    legendNode->Paint(hidden, Mat2<float>(), nullptr);
    // Hidden keys paint nothing at all, neither square nor name, yet the entry can still be hit at
    // its own position.
    EXPECT_TRUE(hidden.calls.empty());
    EXPECT_TRUE(legendNode->TestOverlapPoint(legend->vPosition, Mat2<float>(), nullptr));
    c.ShowKeys(true);
    RecordingPainter shown;
    legendNode->Paint(shown, Mat2<float>(), nullptr);
    // The one filled path of a legend entry is its colour square; the name is drawn as text.
    ASSERT_EQ(shown.Count("FillPath"), 1);
    // A square of side min(w, h) at the left edge.
    const LBoundingBox2T<float> sq = shown.First("FillPath")->bounds;
    const float w = legend->vHalfSize.x, h = legend->vHalfSize.y, m = std::min(w, h);
    EXPECT_NEAR(sq.left, -w, 1e-4);
    EXPECT_NEAR(sq.right - sq.left, m, 1e-4);
    EXPECT_NEAR(sq.bottom - sq.top, m, 1e-4);
    EXPECT_GT(shown.Count("DrawText"), 0);

    RecordingPainter withValues;
    barNode->Paint(withValues, Mat2<float>(), nullptr);
    // The bar itself is filled with and without values. ShowValues decides only whether its text
    // is drawn.
    EXPECT_EQ(withValues.Count("FillPath"), 1);
    EXPECT_GT(withValues.Count("DrawText"), 0);
    c.ShowValues(false);
    EXPECT_FALSE(c.AreValuesVisible());
    RecordingPainter noValues;
    barNode->Paint(noValues, Mat2<float>(), nullptr);
    EXPECT_EQ(noValues.Count("FillPath"), 1);
    EXPECT_EQ(noValues.Count("DrawText"), 0);
    // The nodes were made for this test and refer to parts of the chart, so they go before the
    // document does at the end of the scope.
    delete legendNode;
    delete barNode;
}

TEST_F(GraphTest, LegendSquareIsTheShorterSide)
{
    // This entry stands alone, without a chart as its parent, so painting must not depend on one.
    KDSymbol* legend = GetGraphLegendFactory()->CreateSymbol();
    legend->pFillBrush = new KDSolidBrush(GraphColour(1, 2, 3));
    KDNode* node = legend->GetFactory()->CreateNode(legend);
    // The shorter side is the width once and the height once, and the square's side is 3 both
    // times.
    for (const Vec2<float>& size : {Vec2<float>(3, 9), Vec2<float>(9, 3)}) {
        legend->vHalfSize = size;
        RecordingPainter p;
        node->Paint(p, Mat2<float>(), nullptr);
        ASSERT_EQ(p.Count("FillPath"), 1);
        const LBoundingBox2T<float> b = p.First("FillPath")->bounds;
        const float m = std::min(size.x, size.y);
        EXPECT_NEAR(b.right - b.left, m, 1e-4);
        EXPECT_NEAR(b.bottom - b.top, m, 1e-4);
        EXPECT_NEAR(b.left, -size.x, 1e-4);
        // The top edge is at half the half-height: -4.5 for the tall entry, and -1.5 for the wide
        // one, where the square ends at 1.5 and is centred.
        EXPECT_NEAR(b.top, -size.y / 2, 1e-4);
    }
    // The node refers to the legend entry and therefore goes first.
    delete node;
    delete legend;
}

TEST_F(GraphTest, AxisTitlesShowAndCopy)
{
    GraphDoc d;
    KDSymbolGraphColumnEditable& c = *d.chart;
    c.ShowAxisTitles(false);
    EXPECT_FALSE(c.AreAxisTitlesVisible());
    // Hiding works on the title parts themselves, so the part is asked as well as the chart.
    EXPECT_FALSE(c.pYAxisTitle->IsTextVisible());
    c.ShowAxisTitles(true);
    LRichTextArea x, y;
    // Fills the caller's own text areas. They are used again below as a source, independent of the
    // titles in the chart.
    c.GetAxisTitles(x, y);
    EXPECT_STREQ(x.text.text.GetBuffer(), "X-axis Title");
    EXPECT_STREQ(y.text.text.GetBuffer(), "Y-axis Title");
    c.SetAxisTitles(&x, nullptr);  // both texts are needed
    // With one of the two texts missing the call changes neither title.
    EXPECT_EQ(GraphText(c.pXAxisTitle), "X-axis Title");
    // A title's own text given back to it is copied before the old one goes.
    c.SetAxisTitles(c.pYAxisTitle->pText, c.pXAxisTitle->pText);
    // Each argument was the text that the other title is about to lose. Freeing the X title's old
    // text before copying it for the Y title would read freed memory.
    EXPECT_EQ(GraphText(c.pXAxisTitle), "Y-axis Title");
    EXPECT_EQ(GraphText(c.pYAxisTitle), "X-axis Title");
}

// --- Pictures ---

TEST_F(GraphTest, ChartsMatchTheirPictures)
{
    for (unsigned index : {0u, 1u}) {
        GraphDoc d(index);
        KDSymbolGraphColumnEditable& c = *d.chart;
        // The chart gets a white ground and a thin black outline here, so the pictures depend on
        // these settings and not on a default style.
        c.pFillBrush = new KDSolidBrush(GraphColour(255, 255, 255));
        c.pStroke = new KDStroke;
        c.pStroke->fWidth = 0.5f;
        c.pStroke->pBrush = new KDSolidBrush(GraphColour(0, 0, 0));
        c.ShowValues(true);
        // The parts need their sizes and positions before anything is painted.
        d.Sync();
        GraphExpectPictures(c, "graph/", index ? "bar-chart" : "column-chart", 280, 200);
    }
}

TEST_F(GraphTest, PaletteIconsMatchTheirPictures)
{
    GraphExpectIcons(0, 2, "graph/");
}

TEST_F(GraphTest, ColumnIconPath)
{
    LGraphicsPath path;
    KDSymbolGraphColumnEditablePathMake(path, Vec2<float>(0.65f, 0.6f));
    const LBoundingBox2T<float> b = path.GetBounds();
    // The path reaches the full half-size at the top and right but stops at 0.93 of it on the left
    // and at the bottom: -0.6045 and 0.558 for this icon.
    EXPECT_NEAR(b.left, -0.93f * 0.65f, 1e-5);
    EXPECT_NEAR(b.top, -0.6f, 1e-5);
    EXPECT_NEAR(b.right, 0.65f, 1e-5);
    EXPECT_NEAR(b.bottom, 0.93f * 0.6f, 1e-5);
    LGraphicsPath bars;
    KDSymbolGraphColumnBarsPathMake(bars, Vec2<float>(0.65f, 0.6f));
    // The unit d is 0.1209. The bars begin one unit from the left end at -0.4836 and end ten units
    // from it at 0.6045, the mirror image of that end, because 10 * 0.186 is twice 0.93.
    const float d = 0.186f * 0.65f, b0 = -0.93f * 0.65f;
    EXPECT_NEAR(bars.GetBounds().left, b0 + d, 1e-5);
    EXPECT_NEAR(bars.GetBounds().right, b0 + 9 * d + d, 1e-5);
    // The tallest bar rises to 0.6 of the 0.558, which is 0.3348 above the centre.
    EXPECT_NEAR(bars.GetBounds().top, -0.6f * 0.93f * 0.6f, 1e-5);
}

}  // namespace

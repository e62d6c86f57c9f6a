// The pie and doughnut charts: the default chart's slices, angles, labels and child order, the
// label boxes of both kinds, tables without slices or values, colours, painting and editing,
// the stored form against a fixture written from the format, round trips, damaged streams, and
// renderings against reference pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "graph_kinds_fixture.h"
#include "stroke.h"

#include "../../tests/editfiguretest.h"


namespace {

constexpr float R = 90;  // the default half-size, both ways
// Degrees in one radian. Multiplying turns radians into degrees, dividing turns the slices' angles
// back for cos and sin.
constexpr double kDeg = 57.2957795131;

// The values add up to 685, the divisor in the expected percentages and sweeps below.
const int kDefaultValues[] = {24, 96, 72, 48, 100, 50, 10, 33, 57, 81, 86, 28};

KDSymbolGraphSliceField* Slice(const KDSymbolGraphCircularChart& c, unsigned i)
{
    // The cast is unchecked and so is the index; the tests that use it rely on the chart's value
    // fields being slices and on the number of rows they put in.
    return static_cast<KDSymbolGraphSliceField*>(c.arValueFields[i]);
}

bool SameBox(const LBoundingBox2T<float>& a, const LBoundingBox2T<float>& b)
{
    // Exact comparison without a tolerance, meant for boxes that are set and not computed, such as
    // the untouched label box from -5 to 5.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Percent(int v, int sum)
{
    char text[16];
    // Narrowed to float before it is rounded to one decimal, since a share close to a rounding
    // limit could otherwise print differently. 24 of 685 is 3.5036 and prints as 3.5%.
    snprintf(text, sizeof text, "%.1f%%", double(float(double(v) / sum * 100)));
    return text;
}

// --- The default chart ---

TEST_F(GraphTest, DefaultPieHasTwelveSlicesInTableOrder)
{
    for (unsigned index : {2u, 3u}) {
        SCOPED_TRACE(index);
        PieDoc d(index);
        ASSERT_NE(d.chart, nullptr);
        KDSymbolGraphCircularChart& c = *d.chart;
        EXPECT_STREQ(c.GetFactory()->GetName(), index == 2 ? "Pie Chart" : "Doughnut Graph");
        EXPECT_EQ(c.GetFactory()->GetIndexInCatalogue(), index);
        EXPECT_EQ(c.vHalfSize, Vec2<float>(R, R));
        EXPECT_EQ(GraphText(&c), "Graph Title");
        // The locked proportions keep the circle round when the chart is resized. Unlike the line
        // and scatter charts, these kinds show their values from the start.
        EXPECT_TRUE(c.IsDimensionLocked());
        EXPECT_FALSE(c.HasAxis());
        EXPECT_TRUE(c.AreValuesVisible());
        ASSERT_EQ(c.nSliceCount, 12u);
        ASSERT_EQ(c.arValueFields.size, 12u);
        ASSERT_EQ(c.arLegendEntries.size, 12u);
        // Legend n-1, slice n-1, ..., legend 0, slice 0.
        std::vector<KDObject*> order;
        // Collected into a vector so that the backward order can be checked by index: places 0 and
        // 1 hold legend and slice 11, places 22 and 23 hold legend and slice 0.
        for (KDObject* o = c.pFirstChild; o; o = o->pNextSibling) order.push_back(o);
        ASSERT_EQ(order.size(), 24u);
        for (unsigned i = 0; i < 12; ++i) {
            EXPECT_EQ(order[2 * i], c.arLegendEntries[11 - i]);
            EXPECT_EQ(order[2 * i + 1], c.arValueFields[11 - i]);
            EXPECT_EQ(order[2 * i]->nSiblingIndex, int(2 * i));
        }
        d.Sync();
        // The first slice starts on the ray from the centre to (-72, -90), which points up and to
        // the left because y grows downwards.
        float start = float(std::atan2(-90.0, -72.0) * kDeg);
        EXPECT_NEAR(start, -128.66f, 0.01f);
        for (unsigned i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            const KDSymbolGraphSliceField* s = Slice(c, i);
            EXPECT_EQ(GraphText(s), Percent(kDefaultValues[i], 685));
            EXPECT_NEAR(s->fStartAngle, start, 1e-3);
            // The sweep is the value's share of a full turn. The first slice takes 24 / 685 * 360,
            // about 12.61 degrees, and so ends near -116.05.
            EXPECT_NEAR(s->fSweepAngle, kDefaultValues[i] / 685.0 * 360, 1e-3);
            // The next start is taken from this slice's own numbers, so slices must meet edge to
            // edge and rounding does not add up in the expectation.
            start = s->fStartAngle + s->fSweepAngle;
            // All slices sit at the chart's centre with the same half-size, 0.825 * 90 = 74.25;
            // the angles alone tell them apart.
            EXPECT_EQ(s->vPosition, c.vPosition);
            EXPECT_NEAR(s->vHalfSize.x, 0.825f * R, 1e-4);
            EXPECT_EQ(s->nChildSelectionMode, 2);
            EXPECT_EQ(GraphFill(s), arDefaultGraphColor[i]);
            EXPECT_EQ(GraphFill(c.arLegendEntries[i]), arDefaultGraphColor[i]);
            EXPECT_EQ(GraphText(c.arLegendEntries[i]), c.arDataRows[i + 1].label);
            // Legend entries keep their size: min(0.1 W, W / 13) by 0.04 H.
            EXPECT_NEAR(c.arLegendEntries[i]->vHalfSize.x, 90.0f / 13, 1e-4);
            EXPECT_NEAR(c.arLegendEntries[i]->vHalfSize.y, 0.04f * R, 1e-4);
            ASSERT_NE(s->pStroke, nullptr);
            EXPECT_NEAR(s->pStroke->fWidth, 0.1f, 1e-6);
        }
        EXPECT_EQ(GraphText(Slice(c, 0)), "3.5%");
        EXPECT_EQ(GraphText(Slice(c, 4)), "14.6%");
        // After the loop start holds the end of the last slice, so this checks that the twelve
        // sweeps close the circle.
        EXPECT_NEAR(start - Slice(c, 0)->fStartAngle, 360, 1e-3);
    }
}

TEST_F(GraphTest, PieLabelsIgnoreADecimalCommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the storage the returned
    // pointer refers to.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no decimal-comma locale installed";
    // The chart is built, and its labels are formatted, while the decimal comma is in force. The
    // old locale is put back before any assertion, so a failure does not leave the comma to later
    // tests.
    PieDoc d(2);
    setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_NE(d.chart, nullptr);
    EXPECT_EQ(GraphText(Slice(*d.chart, 0)), "3.5%");
    EXPECT_EQ(GraphText(Slice(*d.chart, 4)), "14.6%");
}

TEST_F(GraphTest, SliceAndChartFactories)
{
    struct Case {
        KDSymbolFactory* factory;
        const char* name;
    };
    const Case cases[] = {{GetGraphPieSliceFieldFactory(), "Pie Slice"},
                          {GetGraphDoughnutSliceFieldFactory(), "Doughnut Slice"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both slice factories give the same catalogue pair, so a slice's kind can be told by its
        // factory pointer or name but not by its indexes.
        EXPECT_STREQ(k.factory->GetName(), k.name);
        EXPECT_EQ(k.factory->GetCatalogueIndex(), 35u);
        EXPECT_EQ(k.factory->GetIndexInCatalogue(), 2u);  // both slices share the pie's pair
        KDSymbol* slice = k.factory->CreateSymbol();
        EXPECT_EQ(slice->GetFactory(), k.factory);
        EXPECT_EQ(slice->vHalfSize, Vec2<float>(5, 5));
        EXPECT_EQ(slice->nChildSelectionMode, 2);
        EXPECT_EQ(slice->nEvenSpacingExempt, 1);
        // A slice that has not been laid out has the box of its initial half-size, -5 to 5 both
        // ways. A slice with a zero value keeps this box later.
        const LBoundingBox2T<float> b = slice->GetTextBox();
        EXPECT_EQ(b.left, -5);
        EXPECT_EQ(b.bottom, 5);
        delete slice;
    }
}

// --- Tables without slices or values ---

TEST_F(GraphTest, ZeroValueSliceHasALegendAndAnEmptyLabelBox)
{
    // The values add up to 40: the first slice takes 270 degrees, the zero none and the last 90.
    GraphTable t({{"Categories", "A"}, {"a", "30"}, {"b", "0"}, {"c", "10"}});
    PieDoc d(2, &t);
    KDSymbolGraphCircularChart& c = *d.chart;
    // Moved away from the origin, so that comparing a slice's position with the chart's says more
    // than that both are zero.
    d.chart->vPosition = Vec2<float>(40, 30);
    c.nStates |= kKDStateChanged;
    d.Sync();
    ASSERT_EQ(c.arValueFields.size, 3u);
    const KDSymbolGraphSliceField* zero = Slice(c, 1);
    EXPECT_EQ(GraphText(zero), "0.0%");
    EXPECT_EQ(GraphText(c.arLegendEntries[1]), "b");
    EXPECT_EQ(zero->fSweepAngle, 0);
    EXPECT_EQ(zero->vPosition, c.vPosition);
    EXPECT_TRUE(SameBox(zero->rcTextBox, LBoundingBox2T<float>(-5, -5, 5, 5)));
    // The zero slice takes no angle, so the third starts where the first ends, 270 degrees on.
    EXPECT_NEAR(Slice(c, 2)->fStartAngle, Slice(c, 0)->fStartAngle + 270, 1e-3);
    // It draws no area.
    LGraphicsPath outline;
    zero->MakeOutline(outline);
    const LBoundingBox2T<float> b = outline.GetBounds();
    EXPECT_EQ(b.right - b.left, 0);
}

TEST_F(GraphTest, TableWithoutSlicesGivesTitleAndFrameOnly)
{
    // A zero, a text that is no number and a negative zero: the total is 0, and there is no share
    // to compute.
    GraphTable t({{"Categories", "A"}, {"a", "0"}, {"b", "x"}, {"c", "-0"}});
    for (unsigned index : {2u, 3u}) {
        SCOPED_TRACE(index);
        PieDoc d(index, &t);
        KDSymbolGraphCircularChart& c = *d.chart;
        EXPECT_EQ(c.arValueFields.size, 0u);
        EXPECT_EQ(c.arLegendEntries.size, 0u);
        EXPECT_EQ(c.pFirstChild, nullptr);
        EXPECT_EQ(c.arDataRows.size, 4u);  // the table stays
        // The layout is called directly and then again through Sync; neither may divide by the
        // zero total or bring parts into being.
        c.ComputeLayout();
        d.Sync();
        EXPECT_EQ(c.pFirstChild, nullptr);
        RecordingPainter p;
        KDNode* node = c.GetFactory()->CreateNode(&c);
        // The brush is set after the node is created, so the node must read it from the chart when
        // it paints. The single fill expected below is this ground, and the text is the title.
        c.pFillBrush = new KDSolidBrush(GraphColour(255, 255, 255));
        node->Paint(p, Mat2<float>(), nullptr);
        EXPECT_EQ(p.Count("FillPath"), 1);
        EXPECT_EQ(p.Count("DrawPath"), 0);  // the frame is not outlined
        EXPECT_GT(p.Count("DrawText"), 0);
        delete node;
    }
}

TEST_F(GraphTest, CategoryRowWithoutAValueCountsAsZero)
{
    // Row b has no value cell at all. It still gets a slice with a label, and the two fives share
    // the circle at 180 degrees each.
    GraphTable t({{"Categories", "A"}, {"a", "5"}, {"b"}, {"c", "5"}});
    PieDoc d(2, &t);
    d.Sync();
    KDSymbolGraphCircularChart& c = *d.chart;
    ASSERT_EQ(c.arValueFields.size, 3u);
    EXPECT_EQ(GraphText(Slice(c, 1)), "0.0%");
    EXPECT_NEAR(Slice(c, 0)->fSweepAngle, 180, 1e-3);
    EXPECT_EQ(Slice(c, 1)->fSweepAngle, 0);
    EXPECT_NEAR(Slice(c, 2)->fSweepAngle, 180, 1e-3);
    // A header row alone gives no slice and no fault.
    GraphTable header(std::vector<std::vector<std::string>>{{"Categories", "A"}});
    PieDoc e(3, &header);
    EXPECT_EQ(e.chart->arValueFields.size, 0u);
    e.Sync();
}

TEST_F(GraphTest, HugeSliceValuesNeverOverflow)
{
    // Three values are the largest signed 64-bit integer and one is longer still. Their sum does
    // not fit into 64 signed bits, and the quarters expected below mean that the longer number
    // must count the same as the others.
    GraphTable t({{"Categories", "A"},
                  {"a", "9223372036854775807"},
                  {"b", "9223372036854775807"},
                  {"c", "99999999999999999999999"},
                  {"d", "9223372036854775807"}});
    PieDoc d(2, &t);
    d.Sync();
    KDSymbolGraphCircularChart& c = *d.chart;
    ASSERT_EQ(c.arValueFields.size, 4u);
    float total = 0;
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(GraphText(Slice(c, i)), "25.0%");
        // An infinite or undefined sweep is caught here by name, before it would spoil the total.
        EXPECT_TRUE(std::isfinite(Slice(c, i)->fSweepAngle));
        total += Slice(c, i)->fSweepAngle;
    }
    EXPECT_NEAR(total, 360, 1e-3);
}

// --- Label boxes ---

struct LabelCase {
    const char* what;
    unsigned index;  // 2 pie, 3 doughnut
    // In degrees; one per cent of the circle is 3.6, so the 10 % case has 36.
    float sweep;
    float radius;  // of the label centre, in half-sizes, on the arc's middle ray
    float s;       // the box is 4 s wide and 2 s high, in half-sizes
};

// The cases step through the sizes of a slice. A small pie slice has its label outside at 1.1,
// beyond the rim, while a small doughnut slice has it in the hole at 0.495. Larger slices have it
// inside, in a box that grows with the share up to a fixed limit.
TEST_F(GraphTest, LabelBoxesOfBothKinds)
{
    // w = h: the middle of an arc lies on the ray at start + sweep / 2.
    const LabelCase cases[] = {
        {"pie, 1 %: outside", 2, 3.6f, 1.1f, 0.075f},
        {"pie, 3 %: near the edge", 2, 10.8f, 0.85f, 0.075f},
        {"pie, 10 %", 2, 36, 0.65f, 10 / 110.0f},
        {"pie, 33 %: the widest box", 2, 118.8f, 0.65f, 0.3f},
        {"pie, 60 %: no wider", 2, 216, 0.65f, 0.3f},
        {"doughnut, 1 %: in the hole", 3, 3.6f, 0.825f * 0.6f, 0.07f},
        {"doughnut, 3 %: near the edge", 3, 10.8f, 0.85f, 0.07f},
        {"doughnut, 20 %: the middle of the ring", 3, 72, 0.8f, 0.2f},
        {"doughnut, 25 %: the widest box", 3, 90, 0.8f, 0.25f},
        {"doughnut, 70 %: no wider", 3, 252, 0.8f, 0.25f},
    };
    // The half-size of the slice, both ways. For the 10 % pie slice the label's centre is 0.65 *
    // 50 = 32.5 from the middle, and its box is about 18.2 wide and 9.1 high.
    const float w = 50;
    for (const LabelCase& k : cases) {
        // A negative start as in the default chart, zero, and one past a quarter turn, so the
        // label is tested on different sides of the centre.
        for (float start : {-128.66f, 0.0f, 100.0f}) {
            SCOPED_TRACE(std::string(k.what) + " from " + std::to_string(start));
            KDSymbolFactory* f = k.index == 2 ? GetGraphPieSliceFieldFactory() : GetGraphDoughnutSliceFieldFactory();
            KDSymbolGraphSliceField* slice = static_cast<KDSymbolGraphSliceField*>(f->CreateSymbol());
            // The box is computed from the slice's half-size, so this has to be set before
            // UpdateTextBox is called. No chart is needed for it.
            slice->vHalfSize = Vec2<float>(w, w);
            slice->UpdateTextBox(start, k.sweep);
            const LBoundingBox2T<float> b = slice->GetTextBox();
            // The wrap constant is a little short of a full turn; the middle moves with it.
            const double middle = (start + k.sweep / 2) / kDeg;
            // A 10 % pie slice starting at 0 has its middle at 18 degrees, so the box centre is at
            // about (30.91, 10.04).
            EXPECT_NEAR((b.left + b.right) / 2, k.radius * w * std::cos(middle), 0.05);
            EXPECT_NEAR((b.top + b.bottom) / 2, k.radius * w * std::sin(middle), 0.05);
            EXPECT_NEAR(b.right - b.left, 4 * k.s * w, 1e-3);
            EXPECT_NEAR(b.bottom - b.top, 2 * k.s * w, 1e-3);
            delete slice;
        }
    }
}

TEST_F(GraphTest, SliceTextStandsInItsLabelBox)
{
    PieDoc d(2);
    d.Sync();
    // May has the largest share, so its label has plenty of room.
    const KDSymbolGraphSliceField* s = Slice(*d.chart, 4);
    const LBoundingBox2T<float>& box = s->rcTextBox;
    const LBoundingBox2T<float>& text = s->GetTextBounds();
    // The text takes over the box's left and right edges exactly, but its height is its own and it
    // is centred on the box vertically.
    EXPECT_EQ(text.left, box.left);
    EXPECT_EQ(text.right, box.right);
    EXPECT_NEAR((text.top + text.bottom) / 2, (box.top + box.bottom) / 2, 1e-3);
    EXPECT_NEAR(text.bottom - text.top, s->pText->GetHeight(), 1e-3);
}

// --- Colours, painting and editing ---

TEST_F(GraphTest, MoreCategoriesThanColoursTakeTheLastColour)
{
    // Fourteen categories in one series, valued 1 to 14, against twelve default colours.
    GraphTable t = GraphTable::Grid(14, 1, [](unsigned c, unsigned) { return c + 1; });
    PieDoc d(3, &t);
    KDSymbolGraphCircularChart& c = *d.chart;
    ASSERT_EQ(c.arValueFields.size, 14u);
    // Slice 11 takes the last colour by right, and 12 and 13 stay on it. The palette does not
    // start again, as it does for the points of line and scatter charts.
    for (unsigned i : {11u, 12u, 13u}) {
        EXPECT_EQ(GraphFill(c.arValueFields[i]), arDefaultGraphColor[11]);
        EXPECT_EQ(GraphFill(c.arLegendEntries[i]), arDefaultGraphColor[11]);
    }
    const LGuiColorAlpha two[] = {GraphColour(1, 2, 3), GraphColour(4, 5, 6)};
    c.WriteGraphColor(two, 2);
    c.UpdateGraphColor();
    EXPECT_EQ(GraphFill(c.arValueFields[0]), two[0]);
    EXPECT_EQ(GraphFill(c.arValueFields[1]), two[1]);
    EXPECT_EQ(GraphFill(c.arValueFields[13]), two[1]);
    EXPECT_EQ(GraphFill(c.arLegendEntries[13]), two[1]);
}

TEST_F(GraphTest, HiddenValuesHideLabelsButKeepTheirBoxes)
{
    PieDoc d(2);
    KDSymbolGraphCircularChart& c = *d.chart;
    c.ShowValues(false);
    EXPECT_FALSE(c.AreValuesVisible());
    d.Sync();
    KDSymbolGraphSliceField* s = Slice(c, 4);
    // The box differs from the untouched one, so the layout places labels even while they are
    // hidden.
    EXPECT_FALSE(SameBox(s->rcTextBox, LBoundingBox2T<float>(-5, -5, 5, 5)));
    KDNode* node = s->GetFactory()->CreateNode(s);
    RecordingPainter hidden;
    node->Paint(hidden, Mat2<float>(), nullptr);
    EXPECT_EQ(hidden.Count("FillPath"), 1);
    EXPECT_EQ(hidden.Count("DrawPath"), 1);
    EXPECT_EQ(hidden.Count("DrawText"), 0);
    // No Sync follows: the boxes are already in place, so showing the values takes effect at the
    // next painting.
    c.ShowValues(true);
    RecordingPainter shown;
    node->Paint(shown, Mat2<float>(), nullptr);
    EXPECT_GT(shown.Count("DrawText"), 0);
    // A slice is never edited by hand, and hit where it is drawn.
    EXPECT_EQ(node->CreateEditOperation(), nullptr);
    EXPECT_FALSE(node->IsTextEditable());
    const double middle = (s->fStartAngle + s->fSweepAngle / 2) / kDeg;
    // The point lies 40 units out on the slice's middle ray, well within the radius of 74.25.
    const Vec2<float> inside = c.vPosition + Vec2<float>(float(40 * std::cos(middle)), float(40 * std::sin(middle)));
    EXPECT_TRUE(node->TestOverlapPoint(inside, Mat2<float>(), nullptr));
    // The same distance but 1.5 radians, about 86 degrees, earlier. The slice reaches only some 26
    // degrees to either side of its middle, so this point belongs to another slice.
    const Vec2<float> before = c.vPosition + Vec2<float>(float(40 * std::cos(middle - 1.5)), float(40 * std::sin(middle - 1.5)));
    EXPECT_FALSE(node->TestOverlapPoint(before, Mat2<float>(), nullptr));
    const LBoundingBox2T<float> b = node->ComputeSceneBounds();
    // The bounds may not exceed the full circle's width of 148.5 by more than one unit, which
    // leaves room for the outline.
    EXPECT_LE(b.right - b.left, 2 * 0.825f * R + 1);
    delete node;
    // Asking for a node without a symbol must give null and not fail.
    KDNode* missing = GetGraphPieSliceFieldFactory()->CreateNode(nullptr);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(GraphTest, DoughnutSliceLeavesTheHoleOpen)
{
    PieDoc d(3);
    d.Sync();
    const KDSymbolGraphSliceField* s = Slice(*d.chart, 4);
    LGraphicsPath outline;
    s->MakeOutline(outline);
    const double middle = (s->fStartAngle + s->fSweepAngle / 2) / kDeg;
    const float w = s->vHalfSize.x;
    // A point on the slice's middle ray, r half-sizes from the centre. The outline is in the
    // slice's own coordinates, so the chart's position is not added.
    auto at = [&](float r) { return LPointTemplate<float>(float(r * w * std::cos(middle)), float(r * w * std::sin(middle))); };
    EXPECT_TRUE(outline.IsPointInside(at(0.8f).x, at(0.8f).y));
    EXPECT_FALSE(outline.IsPointInside(at(0.3f).x, at(0.3f).y));
    LGraphicsPath wedge;
    // The plain wedge with the same size and angles does contain the inner point, which shows that
    // the hole leaves it out above and not a wrong angle.
    KDGraphPieSlicePathMake(wedge, s->vHalfSize, s->fStartAngle, s->fSweepAngle);
    EXPECT_TRUE(wedge.IsPointInside(at(0.3f).x, at(0.3f).y));
}

TEST_F(GraphTest, DataUpdateRebuildsSlicesWithTheOldStyles)
{
    PieDoc d(2);
    d.Sync();
    KDSymbolGraphCircularChart& c = *d.chart;
    // The old slices get a font size that a fresh slice would not be expected to have, so finding
    // it after the update proves that styles are carried over.
    for (unsigned i = 0; i < 12; ++i) c.arValueFields[i]->pText->SetFontSize(20, 0, LRichTextArea::kEnd);
    GraphTable t({{"Categories", "A"}, {"a", "1"}, {"b", "3"}});
    // The slices are replaced here, so pointers to the old ones must not be used afterwards; the
    // test fetches them again by index.
    c.UpdateGraphData(t.rows.data, t.rows.size);
    d.Sync();
    ASSERT_EQ(c.arValueFields.size, 2u);
    EXPECT_EQ(GraphText(Slice(c, 1)), "75.0%");
    // The style holds the size in halves, hence the division before it is compared with 20.
    EXPECT_NEAR(Slice(c, 1)->pText->GetStateIndependent(0).size / 2.0f, 20, 1e-4);
    unsigned children = 0;
    for (KDObject* o = c.pFirstChild; o; o = o->pNextSibling) ++children;
    // Two slices and two legend entries. Any of the former 24 children left in the list would
    // raise the count.
    EXPECT_EQ(children, 4u);
}

TEST_F(GraphTest, ResizingAPieKeepsItsAspectRatio)
{
    EditFigureFixture f;
    for (unsigned index : {2u, 3u}) {
        SCOPED_TRACE(index);
        KDSymbol* chart = KDSymbolLibrary::GetFactory(35, index)->CreateSymbol();
        // The centres are 200 apart and the half-width is 90, so the pie and the doughnut do not
        // overlap.
        chart->vPosition = Vec2<float>(50 + 200 * float(index - 2), 100);
        KDObject* o = chart;
        f.doc->Append(&o, 1, nullptr);
        f.editor->UpdateDocument();
        EditFigureOperation* op = f.Edit(chart);
        ASSERT_NE(op, nullptr);
        // Asks for unequal half-sizes, 100 by 60. The operation has to settle on equal ones
        // because the proportions are locked.
        op->ApplyResize(f.editor.get(), Vec2<float>(100, 60), chart->vPosition);
        f.editor->UpdateDocument();
        EXPECT_NEAR(chart->vHalfSize.x, chart->vHalfSize.y, 1e-4);
        const KDSymbolGraphCircularChart* c = static_cast<KDSymbolGraphCircularChart*>(chart);
        // The slices must follow the new size after the update, still at 0.825 of the chart's
        // half-size.
        EXPECT_NEAR(c->arValueFields[0]->vHalfSize.x, 0.825f * chart->vHalfSize.x, 1e-4);
        EXPECT_NEAR(c->arValueFields[0]->vHalfSize.y, 0.825f * chart->vHalfSize.y, 1e-4);
    }
}

// --- Stored form ---

std::string PieDataPath(const std::string& name)
{
    return std::string(VG_DIAGRAMS_DIR) + "/catalogues/tests/data/graph/kinds/" + name;
}

std::vector<std::string> FixtureChunkLines(const std::string& path)
{
    std::vector<std::string> out;
    // A file that cannot be opened gives an empty list without an error here; the caller's check
    // of the line count then fails. Blank lines and lines starting with # are left out.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// Everything a round trip must keep: counts, order, texts, table, colours and flags.
std::string DescribePie(const KDSymbolGraphCircularChart& c)
{
    // Builds one text, so that two charts can be compared in a single expectation and a difference
    // can be read from the failure message.
    std::ostringstream s;
    s << "N" << c.nSliceCount << " slices" << c.arValueFields.size << " legend" << c.arLegendEntries.size << " keys"
      << c.bKeysVisible << " values" << c.bValuesVisible << "\n";
    for (const KDObject* o = c.pFirstChild; o; o = o->pNextSibling) {
        const KDSymbol* p = static_cast<const KDSymbol*>(o);
        s << o->nSiblingIndex << ":" << p->GetFactory()->GetName() << ":" << GraphText(p) << ":" << p->vHalfSize.x
          << "x" << p->vHalfSize.y << "\n";
    }
    // The stored form keeps each row's first value, a missing one as the 0 it counts as.
    for (uint64_t r = 0; r < c.arDataRows.size; ++r) {
        s << c.arDataRows[r].label << "|";
        // Row 0 is the header, so data row r belongs to slice r - 1. The header's first value is
        // printed as text, if there is one.
        if (r)
            s << c.SliceValue(r - 1);
        else if (c.arDataRows[0].values.GetCount())
            s << c.arDataRows[0].values.Get(0);
        s << "\n";
    }
    // Two channels are written for each slice, with their low eight bits dropped.
    for (uint64_t i = 0; i < c.arValueFields.size; ++i)
        s << (c.SeriesColor(i).red >> 8) << "," << (c.SeriesColor(i).green >> 8) << " ";
    return s.str();
}

TEST_F(GraphTest, DefaultPieBlobMatchesTheFormat)
{
    PieDoc d(2);
    const std::vector<std::string> want = FixtureChunkLines(PieDataPath("default-pie-blob.txt"));
    // 88 chunks in all. Checking the fixture's own size first separates a missing or cut fixture
    // from a writer that has changed.
    ASSERT_EQ(want.size(), 1u + 26u + 12u * 5u + 1u);
    const std::vector<std::string> got = GraphChunkLines(GraphBlob(*d.chart));
    // Asserted, because the loop below indexes both lists with the same number.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "chunk " << i;
}

TEST_F(GraphTest, PieSaveLoadSaveGivesTheSameBytes)
{
    // Covers a normal value, a zero and a row without a value in one table. The second table adds
    // up to nothing and gives a chart without slices.
    GraphTable t({{"Categories", "A"}, {"a", "5"}, {"b", "0"}, {"c"}, {"d", "12"}});
    GraphTable zeros({{"Categories", "A"}, {"a", "0"}, {"b", "none"}});
    struct Case {
        const char* what;
        unsigned index;
        GraphTable* table;
    };
    const Case cases[] = {{"default pie", 2, nullptr},    {"default doughnut", 3, nullptr}, {"pie", 2, &t},
                          {"doughnut", 3, &t},            {"pie of zeros", 2, &zeros},      {"doughnut of zeros", 3, &zeros}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PieDoc d(k.index, k.table);
        // The charts of zeros have no slices to colour, so they keep the default colours.
        if (k.table != &zeros) {
            const LGuiColorAlpha mine[] = {GraphColour(9, 8, 7), GraphColour(6, 5, 4)};
            d.chart->WriteGraphColor(mine, 2);
            d.chart->UpdateGraphColor();
        }
        d.Sync();
        const std::vector<unsigned char> first = GraphBlob(*d.chart);
        // Without this a writer that stored nothing would pass, as two empty blobs are equal. A
        // chart without slices must still store its table.
        EXPECT_GT(GraphChunkLines(first).size(), 0u);
        PieDoc again(GraphReadKind(k.index, first));
        ASSERT_NE(again.chart, nullptr);
        EXPECT_EQ(again.chart->GetFactory(), KDSymbolLibrary::GetFactory(35, k.index));
        EXPECT_EQ(DescribePie(*again.chart), DescribePie(*d.chart));
        EXPECT_TRUE(GraphBlob(*again.chart) == first);
        // A forced layout after loading must not change anything that is described, so the stored
        // state and the computed one agree.
        again.chart->nStates |= kKDStateChanged;
        again.Sync();
        EXPECT_EQ(DescribePie(*again.chart), DescribePie(*d.chart));
        // It paints as before.
        RecordingPainter before, after;
        GraphPaintScene(*d.chart, before, Mat2<float>());
        GraphPaintScene(*again.chart, after, Mat2<float>());
        // The number of painter calls is compared, not what they contain.
        EXPECT_EQ(after.calls.size(), before.calls.size());
    }
}

TEST_F(GraphTest, PieTableWithoutSlicesSurvivesTheDocumentFile)
{
    GraphTable zeros({{"Categories", "A"}, {"a", "0"}, {"b", "0"}});
    PieDoc d(2, &zeros);
    d.Sync();
    const std::string path = ::testing::TempDir() + "graph-pie-zeros.vgd";
    // Goes through a whole document file and not just the chart's own stream, so the chart also
    // has to be found again as the document's first child.
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &d.doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    auto* chart = dynamic_cast<KDSymbolGraphPie*>(loaded.pFirstChild);
    ASSERT_NE(chart, nullptr);
    LSizedArray<GraphData> rows;
    chart->ReadGraphData(rows);
    // The header and two rows: the table outlives the missing slices, and that is what allows
    // values to be entered later.
    ASSERT_EQ(rows.size, 3u);
    EXPECT_STREQ(rows[2].label, "b");
    EXPECT_EQ(chart->pFirstChild, nullptr);
    // Entering values later gives slices again.
    GraphTable later({{"Categories", "A"}, {"a", "1"}, {"b", "1"}});
    chart->UpdateGraphData(later.rows.data, later.rows.size);
    EXPECT_EQ(chart->arValueFields.size, 2u);
    remove(path.c_str());
}

TEST_F(GraphTest, PieHiddenLegendReloadsHidden)
{
    PieDoc d(3);
    d.chart->ShowKeys(false);
    d.chart->ShowValues(false);
    PieDoc again(GraphReadKind(3, GraphBlob(*d.chart)));
    ASSERT_NE(again.chart, nullptr);
    ASSERT_EQ(again.chart->arLegendEntries.size, 12u);
    EXPECT_FALSE(again.chart->AreKeysVisible());
    EXPECT_FALSE(again.chart->bKeysVisible);
    // Hidden entries are still created and merely marked as not shown; the count above is
    // therefore the full twelve.
    EXPECT_FALSE(again.chart->arLegendEntries[7]->bShown);
    EXPECT_FALSE(again.chart->AreValuesVisible());
}

TEST_F(GraphTest, PieWhoseCountsDifferStoresNothing)
{
    PieDoc d(2);
    // Makes the count disagree with the twelve slices and legend entries present. The writer must
    // then store nothing instead of a stream that contradicts itself.
    d.chart->nSliceCount = 11;
    EXPECT_EQ(GraphChunkLines(GraphBlob(*d.chart)).size(), 0u);
    // The true count is put back before the chart is torn down at the end of the test.
    d.chart->nSliceCount = 12;
    // Reading a stream with no chunks gives a chart without parts, and this must stand a layout
    // too.
    PieDoc again(GraphReadKind(2, VgdStream([](VgdWriter&) {})));
    ASSERT_NE(again.chart, nullptr);
    EXPECT_EQ(again.chart->arValueFields.size, 0u);
    EXPECT_EQ(again.chart->pFirstChild, nullptr);
    again.Sync();
}

// --- Damaged streams ---

TEST_F(GraphTest, DamagedPieBlobsGiveAChartOrNoneOfItsParts)
{
    // As for the line charts, an edit rewrites an intact blob chunk by chunk, and the last field
    // tells whether slices are still expected.
    struct Case {
        const char* what;
        GraphEdit edit;
        bool parts;
    };
    const Case cases[] = {
        {"untouched", GraphKeepAll(), true},
        {"huge count", GraphSetInt(0x9001, 0x7FFFFFFF), false},
        {"count beyond what the stream holds", GraphSetInt(0x9001, 5000), false},
        {"negative count", GraphSetInt(0x9001, -2), false},
        {"no count", GraphDropIds({0x9001}), false},
        {"count twice",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             // The count arrives a second time after it has been acted on. The reader must not end
             // up with two sets of slices.
             GraphPutChunk(w, c);
             if (c.id == 0x9001) GraphPutChunk(w, c);
         },
         true},
        {"smaller count: the surplus is passed over", GraphSetInt(0x9001, 3), true},
        {"rows without values", GraphDropIds({0x9005}), false},
        {"values only for the first rows",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned i) {
             if (c.id != 0x9005 || i < 8) GraphPutChunk(w, c);
         },
         true},
        {"negative, outside and duplicate indexes",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned i) {
             // Mixes an index below the range, one far above it and a valid one that repeats. The
             // first two must not be used as array places, and the third meets a slot already
             // filled.
             if (c.id == 0x9002) w.WriteInt(0x9002, i % 3 == 0 ? -1 : i % 3 == 1 ? 5000 : 4);
             else if (c.id == 0x9011) w.WriteInt(0x9011, 4);
             else GraphPutChunk(w, c);
         },
         true},
        {"truncated ints and bools", GraphEmptyScalars(), false},
        {"extra records, rows and unknown ids",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             GraphPutChunk(w, c);
             // Repeats a record and adds further indexes behind it, so more records arrive than
             // the count announced.
             if (c.id == 0x9003 || c.id == 0x9012) {
                 GraphPutChunk(w, c);
                 w.WriteInt(0x9002, 1);
                 w.WriteInt(0x9011, 0);
             }
             if (c.id == 0x9004) {
                 w.WriteString(0x9004, "surplus");
                 w.WriteString(0x9005, "7");
             }
             // Written after every chunk, so that the reader has to pass over ids it does not use
             // in the middle of records as well as between them.
             w.WriteInt(0x9014, 3);
             w.WriteString(0x9015, "from a later version");
         },
         true},
        {"records before the count",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned i) {
             // An index, a flag and a table row come before the count, when the reader does not
             // yet know how many slices to make room for.
             if (i == 0) {
                 w.WriteInt(0x9002, 0);
                 w.WriteBool(0x900F, false);
                 w.WriteString(0x9004, "early");
                 w.WriteString(0x9005, "3");
             }
             GraphPutChunk(w, c);
         },
         true},
    };
    for (unsigned index : {2u, 3u}) {
        PieDoc source(index);
        const std::vector<unsigned char> blob = GraphBlob(*source.chart);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (index == 2 ? " (pie)" : " (doughnut)"));
            PieDoc d(GraphReadKind(index, GraphEditedBlob(blob, k.edit)));
            ASSERT_NE(d.chart, nullptr);
            KDSymbolGraphCircularChart& c = *d.chart;
            if (k.parts) {
                EXPECT_GT(c.arValueFields.size, 0u);
            } else {
                EXPECT_EQ(c.arValueFields.size, 0u);
                EXPECT_EQ(c.pFirstChild, nullptr);
            }
            // Repeated indexes and surplus records might link the same part a second time, so the
            // child list is checked for each case, refused streams included.
            GraphExpectChildrenOnce(c);
            // Whatever was read is laid out, painted and saved, as a document would do with it.
            c.nStates |= kKDStateChanged;
            d.Sync();
            RecordingPainter p;
            GraphPaintScene(c, p, Mat2<float>());
            (void)GraphBlob(c);
            // New data must work on any of these charts. Two rows give two slices, whether the
            // stream before had left twelve, three or none.
            GraphTable t({{"Categories", "A"}, {"a", "1"}, {"b", "2"}});
            c.UpdateGraphData(t.rows.data, t.rows.size);
            d.Sync();
            EXPECT_EQ(c.arValueFields.size, 2u);
        }
    }
}

// --- Pictures ---

TEST_F(GraphTest, PieChartsMatchTheirPictures)
{
    for (unsigned index : {2u, 3u}) {
        PieDoc d(index);
        // The white ground is all these charts need for the picture: the slices have strokes of
        // their own, and the values are visible by default.
        d.chart->pFillBrush = new KDSolidBrush(GraphColour(255, 255, 255));
        d.Sync();
        GraphExpectPictures(*d.chart, "graph/kinds/", index == 2 ? "pie-chart" : "doughnut-chart", 200, 200);
    }
}

TEST_F(GraphTest, PieIconPaths)
{
    LGraphicsPath stroke, fill;
    KDSymbolGraphPiePathMake(stroke, fill, Vec2<float>(0.6f, 0.6f));
    // The body keeps the centre; the pulled-out slice is a figure of its own.
    EXPECT_TRUE(fill.IsPointInside(-0.1f, 0.1f));
    // Two outlines, one for the body and one for the pulled-out slice, while the doughnut icon
    // below has a single one.
    EXPECT_EQ(GraphFigures(stroke).size(), 2u);
    LGraphicsPath ringStroke, ring;
    KDSymbolGraphDoughnutPathMake(ringStroke, ring, Vec2<float>(0.6f, 0.6f));
    // The centre of the ring is not filled, so the hole is part of the path and not painted over
    // it.
    EXPECT_FALSE(ring.IsPointInside(0, 0));
    EXPECT_EQ(GraphFigures(ringStroke).size(), 1u);
    const LBoundingBox2T<float> b = ring.GetBounds();
    // The ring stays within 0.39 to the right and 0.84 downwards, apart from a small allowance for
    // rounding.
    EXPECT_LE(b.right, 0.65f * 0.6f + 1e-4);
    EXPECT_LE(b.bottom, 1.4f * 0.6f + 1e-4);
}

}  // namespace

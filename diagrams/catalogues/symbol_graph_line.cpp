// The line and scatter charts: one point per value over a category axis and a value axis, laid
// out from the points' own texts in either orientation; the line chart joins each series from
// category to category. Points, layout, painting, palette icons and factories; the table and
// the stored form are the axis charts'.
#include <algorithm>
#include <cmath>

#include "brush.h"
#include "catalogues/symbol_graph.h"
#include "catalogues/symbol_graph_kinds.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"
#include "stroke.h"
#include "symbollib.h"

// --- Points ---

KDSymbolGraphLineField::KDSymbolGraphLineField()
{
    // A starting size only. KDGraphPlacePoints resizes every point it places, so 5 by 5 survives
    // just on points whose text is not a plain number.
    vHalfSize = Vec2<float>(5, 5);
    nEvenSpacingExempt = 1;
}

// The box lies up and to the right of the marker, as y grows downwards. With half sizes of 10 it
// spans x 1 to 20 and y -9 to -6, clear of the marker, which reaches only 1.5 from the centre.
LBoundingBox2T<float> KDSymbolGraphLineField::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(0.1f * w, -0.9f * h, 2 * w, -0.6f * h);
}

KDSymbolFactory* KDSymbolGraphLineField::GetFactory() const
{
    return GetGraphLineFieldFactory();
}

KDSymbolGraphScatterField::KDSymbolGraphScatterField()
{
    vHalfSize = Vec2<float>(5, 5);
    nEvenSpacingExempt = 1;
}

LBoundingBox2T<float> KDSymbolGraphScatterField::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(0, -h, 1.75f * w, -0.5f * h);
}

KDSymbolFactory* KDSymbolGraphScatterField::GetFactory() const
{
    return GetGraphScatterFieldFactory();
}

// The factory is built on the first call and shared by every point afterwards, so callers must not
// delete it.
KDSymbolFactory* GetGraphLineFieldFactory()
{
    static KDSymbolGraphLineFieldFactory factory("Line Field", 4);
    return &factory;
}

KDSymbolFactory* GetGraphScatterFieldFactory()
{
    static KDSymbolGraphScatterFieldFactory factory("Scatter Field", 5);
    return &factory;
}

// A new point of a chart: its value, outlined in black, in its series colour.
static KDSymbolGraph* KDGraphDressPoint(KDSymbolGraph* point, const char* text, LGuiColorAlpha colour)
{
    // Without a text the point goes back bare: no text, outline or fill is made here.
    if (!text) return point;
    point->pText = KDSymbolGraph::CreateGraphDefaultText(text, 12);
    // The text was assigned straight to the field, so the changed flags have to be raised by hand.
    point->nStates |= kKDStateChanged | kKDStateTextChanged;
    point->pStroke = KDSymbolGraph::CreateGraphOutline();
    point->CreateDefaultFill(colour);
    return point;
}

// --- Point nodes ---

// A point's marker: a square of side 0.3 q, or a circle of radius 0.15 q, q its shorter half-side.
static void KDGraphPaintPoint(KDFigureNode& node, KDPainter& painter, const Mat2<float>& view, bool round)
{
    const KDSymbolGraph* s = static_cast<const KDSymbolGraph*>(node.object);
    if (!s) return;
    // Taking the shorter half-side keeps the marker square or round in a stretched part. Half
    // sizes of 10 and 20 give q = 1.5.
    const float q = 0.15f * std::min(s->vHalfSize.x, s->vHalfSize.y);
    LGraphicsPath marker;
    if (round)
        marker.AddCircle(0, 0, q);
    else
        marker.AddRectangle(-q, -q, 2 * q, 2 * q);
    // The same path is passed twice, as outline and as filled area. The text needs the consent of
    // both the node and the symbol.
    KDDrawPathSymbol(painter, view, s, &marker, &marker, node.textVisible && s->IsTextVisible());
}

void KDSymbolGraphLineFieldNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    KDGraphPaintPoint(*this, painter, view, false);
}

KDOperation* KDSymbolGraphLineFieldNode::CreateEditOperation()
{
    return KDCompositePartEditOperation(this, 0);
}

void KDSymbolGraphScatterFieldNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    KDGraphPaintPoint(*this, painter, view, true);
}

KDOperation* KDSymbolGraphScatterFieldNode::CreateEditOperation()
{
    return KDCompositePartEditOperation(this, 0);
}

// --- Layout ---

namespace {

// The value scale of the points' texts.
struct KDGraphPointScale {
    int top = 0;
    float step = 0, span = 0;
};

// The span is the top less one whole step, since the first label takes a step too. A top of 60
// with 6 labels gives step 10 and span 50. A fractional step is cut for the span only: a top of 25
// with 10 labels gives step 2.5 and span 23.
KDGraphPointScale KDGraphScaleOf(KDSymbolGraphAxisChart& chart, int maxShown)
{
    KDGraphPointScale scale;
    scale.top = chart.ComputeStartValue(maxShown);
    scale.step = float(scale.top) / float(chart.nScaleLabelCount);
    scale.span = float(scale.top) - float(int64_t(scale.step));
    return scale;
}

}  // namespace

// Every point of each category at the category's place along its axis and at its value along
// the other; a point whose text is not a plain number stays where it was.
static void KDGraphPlacePoints(KDSymbolGraphAxisChart& chart, const KDGraphPointScale& scale, bool switched)
{
    const uint64_t C = chart.nCategoryCount, B = chart.arValueFields.size;
    const float W = chart.vHalfSize.x, H = chart.vHalfSize.y;
    // Half of a category's slot along each axis, f across and g down. With W = 100 and C = 4, f is
    // 23.125 and the upright centres fall at x -64.4, -18.1, 28.1 and 74.4.
    const float f = 0.925f * W / float(C), g = H / float(2 * C);
    const bool rowsMatch = KDGraphRowsMatchValues(chart);
    // This index runs on through all categories, because the points are stored category by
    // category. The inner loop also stops at B, in case the counts ask for more points than exist.
    uint64_t i = 0;
    for (uint64_t l = 0; l < C; ++l) {
        const uint64_t count = KDGraphValuesOfCategory(chart, l, rowsMatch);
        for (uint64_t j = 0; j < count && i < B; ++j, ++i) {
            KDSymbolGraph* point = chart.arValueFields[i];
            // Done ahead of the text check, so that even a point skipped below is turned back to
            // the upright form.
            if (!switched) point->SwitchAxes(false);
            int64_t value;
            // Texts such as "-5", "3.5" or an empty one end here. The index still advances, so the
            // following points keep their own categories.
            if (!KDGraphDigitValue(point->pText, value)) continue;
            // A value equal to the span gives 1, and a larger one goes past the end of the scale.
            // With a span of 50, the value 25 gives 0.5.
            const double share = double(value) / double(scale.span);
            if (switched) {
                KDSymbolGraph::SizePart(point, 0.07f * W, 0.07f * W);
                point->SwitchAxes(true);
                // Values run from x = -0.705 W at 0 to 0.409 W at a full share. The categories
                // step down by 3 g: with H = 100 and C = 4 they sit at y -65, -27.5, 10 and 47.5.
                chart.PlacePart(point, float(-0.705 * W + 1.114 * W * share), -0.775f * H + g + 3 * g * float(l));
            } else {
                KDSymbolGraph::SizePart(point, 0.1f * H, 0.1f * H);
                // Larger values must go up, hence the minus. With H = 100, a share of 0 lands at y
                // 70, 0.5 at 12 and 1 at -46.
                chart.PlacePart(point, -0.875f * W + float(2 * l + 1) * f, float(0.7 * H - 1.16 * H * share));
            }
        }
    }
}

// The switched layout: categories down the left side, values along the bottom.
static void KDGraphPointLayoutSwitched(KDSymbolGraphAxisChart& chart, const KDGraphPointScale& scale)
{
    // KDGraphPointLayout comes here after laying out the legend, while ComputeLayoutSwitchedAxes
    // comes directly, without calling ComputeLegendLayout.
    chart.ComputeTextLabelLayoutSwitched();
    KDGraphPlacePoints(chart, scale, true);
    chart.ComputeAxesLayout();
    chart.ComputeVerticalTextLayoutSwitched(scale.top, scale.step);
}

static void KDGraphPointLayout(KDSymbolGraphAxisChart& chart, int maxShown)
{
    // Placed before the branch, so that both orientations get their legend laid out.
    chart.ComputeLegendLayout();
    const KDGraphPointScale scale = KDGraphScaleOf(chart, maxShown);
    if (chart.AreAxesSwitched()) {
        KDGraphPointLayoutSwitched(chart, scale);
        return;
    }
    const uint64_t C = chart.nCategoryCount;
    const float W = chart.vHalfSize.x, H = chart.vHalfSize.y;
    // Here f equals the f of KDGraphPlacePoints, so label k sits exactly under the points of
    // category k - 1. Change the two together.
    const float e = 0.925f * W / float(2 * C), f = 2 * e;
    for (uint64_t k = 1; k <= C; ++k) {
        // Needs a label for each category; the callers ask LayoutReady before coming here.
        KDSymbolGraph* label = chart.arCategoryLabels[k - 1];
        chart.PlacePart(label, -0.875f * W + float(2 * k - 1) * f, 0.75f * H);
        KDSymbolGraph::SizePart(label, 2.1f * e, 0.05f * H);
    }
    chart.ComputeAxesLayout();
    KDGraphPlacePoints(chart, scale, false);
    chart.ComputeVerticalTextLayout(scale.top, scale.step);
    chart.nFigureStates |= kKDFigureStateMoved;
}

// --- Line and scatter charts ---

KDSymbolFactory* KDSymbolGraphLine::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(35, 4);
}

KDSymbolGraph* KDSymbolGraphLine::NewValueField(const char* text, LGuiColorAlpha colour) const
{
    return KDGraphDressPoint(new KDSymbolGraphLineField, text, colour);
}

void KDSymbolGraphLine::ComputeLayout()
{
    if (LayoutReady()) KDGraphPointLayout(*this, ComputeMaxShown());
}

void KDSymbolGraphLine::ComputeLayoutSwitchedAxes()
{
    // Uses the switched layout without asking AreAxesSwitched, unlike ComputeLayout, which lets
    // the chart's own setting decide.
    if (LayoutReady()) KDGraphPointLayoutSwitched(*this, KDGraphScaleOf(*this, ComputeMaxShown()));
}

// Gives the points' centres in the chart's own unrotated frame, in the order of arValueFields,
// with the number of series as the stride between neighbouring categories.
void KDSymbolGraphLine::ComputeLineFieldPosition(LSizedArray<Vec2<float>>& positions, uint64_t& seriesCount) const
{
    const uint64_t n = arValueFields.size;
    positions.SetArrayCapacity(n);
    // The size is set directly, so the storage must have been reserved first.
    positions.size = n;
    const float c = rRotation.c, s = rRotation.s;
    for (uint64_t i = 0; i < n; ++i) {
        const Vec2<float> d = arValueFields[i] ? arValueFields[i]->vPosition - vPosition : Vec2<float>();
        // Undoes the chart's rotation. For a quarter turn (c = 0, s = 1) an offset of (0, 10)
        // becomes (10, 0).
        positions[i] = Vec2<float>(c * d.x + s * d.y, c * d.y - s * d.x);
    }
    seriesCount = arLegendEntries.size;
}

KDSymbolFactory* KDSymbolGraphScatter::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(35, 5);
}

KDSymbolGraph* KDSymbolGraphScatter::NewValueField(const char* text, LGuiColorAlpha colour) const
{
    return KDGraphDressPoint(new KDSymbolGraphScatterField, text, colour);
}

void KDSymbolGraphScatter::ComputeLayout()
{
    if (LayoutReady()) KDGraphPointLayout(*this, ComputeMaxShown());
}

void KDSymbolGraphScatter::ComputeLayoutSwitchedAxes()
{
    if (LayoutReady()) KDGraphPointLayoutSwitched(*this, KDGraphScaleOf(*this, ComputeMaxShown()));
}

// --- Painting ---

void KDSymbolGraphLineNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbolGraphLine* s = static_cast<const KDSymbolGraphLine*>(object);
    if (!s) return;
    LSizedArray<Vec2<float>> at;
    uint64_t S = 0;
    s->ComputeLineFieldPosition(at, S);
    // Each point joined to the point of its series in the category before; nothing without
    // series.
    LGraphicsPath series;
    // The first S points have no predecessor, so the loop starts after them. With 2 series and 6
    // points it joins 0-2, 1-3, 2-4 and 3-5, which relies on each category holding one point per
    // series.
    for (uint64_t i = S; S && i < at.size; ++i) {
        // Starts a new figure, otherwise this line would be tied to the end of the previous one,
        // which belongs to another series.
        series.figureOpen = 0;
        series.AddLine(at[i - S].x, at[i - S].y, at[i].x, at[i].y);
    }
    KDGraphPaintAxisChart(painter, view, *s, textVisible && s->IsTextVisible(), &series, false);
}

void KDSymbolGraphScatterNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbolGraphScatter* s = static_cast<const KDSymbolGraphScatter*>(object);
    if (!s) return;
    KDGraphPaintAxisChart(painter, view, *s, textVisible && s->IsTextVisible(), nullptr, false);
}

// --- Palette icons ---

// The axes of both icons: up the left side and along the bottom, two figures.
static void KDGraphIconAxes(LGraphicsPath& path, float w, float h)
{
    const float b = -0.93f * w, c = 0.93f * h;
    path.AddLine(b, -h, b, c);
    path.figureOpen = 0;
    path.AddLine(b, c, w, c);
    // Closes off the second axis too, so that whatever the caller adds next does not continue from
    // it.
    path.figureOpen = 0;
}

void KDSymbolGraphLinePathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDGraphIconAxes(strokePath, w, h);
    const LPointTemplate<float> points[6] = {
        {-0.8f * w, 0.75f * h}, {-0.6f * w, 0.05f * h},  {-0.3f * w, 0.55f * h},
        {0.2f * w, -0.55f * h}, {0.6f * w, 0.05f * h},   {0.8f * w, -0.75f * h},
    };
    strokePath.AddLines(points, 6);
    // Both sides of a marker come from w, so it stays twice as tall as wide whatever the icon's
    // height.
    for (const LPointTemplate<float>& p : points) fillPath.AddRectangle(p.x - 0.05f * w, p.y - 0.1f * w, 0.1f * w, 0.2f * w);
}

void KDSymbolGraphScatterPathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // Only the axes go into the stroke path; the points are added to the fill path alone.
    KDGraphIconAxes(strokePath, w, h);
    static const float kAt[10][2] = {
        {-0.8f, 0.55f}, {-0.6f, 0.05f},  {-0.3f, 0.65f}, {0.1f, -0.4f}, {0.6f, 0.05f},
        {-0.5f, -0.65f}, {0.3f, -0.05f}, {-0.1f, 0.4f},  {0.6f, -0.4f}, {0.8f, -0.55f},
    };
    for (const auto& p : kAt) fillPath.AddEllipse(p[0] * w, p[1] * h, 0.05f * w, 0.1f * h);
}

// --- Factories ---

KDSymbolGraphLineFactory::KDSymbolGraphLineFactory()
    : KDSymbolGraphChartFactory("Line Graph", 4, KDSymbolGraphLinePathMake, Vec2<float>(0.6f, 0.6f))
{
}

// The 5 is also the number KDSymbolGraphScatter::GetFactory asks the library for, so the two must
// change together.
KDSymbolGraphScatterFactory::KDSymbolGraphScatterFactory()
    : KDSymbolGraphChartFactory("Scatter Plot", 5, KDSymbolGraphScatterPathMake, Vec2<float>(0.65f, 0.6f))
{
}

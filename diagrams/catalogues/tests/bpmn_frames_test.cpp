// The Business Processes gateways and framed events (message, timer, escalation, conditional,
// link and the frame's own kinds): defaults, cairo, painted pixels, degenerate sizes and the
// label; what each paints, step by step; the markers' geometry; pictures and icons; a save and
// load.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <sstream>

#include "catalogues/symbol_bpmn_events.h"
#include "bpmn_testing.h"
#include "catalogue_checks.h"
#include "documentview.h"
#include "pathsymbol.h"

#include "../../../llib/gtk/tests/golden.h"
#include "../../../llib/gtk/tests/paintcontrol_fixture.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;
using Box = LBoundingBox2T<float>;

const std::vector<A> kDiamondAnchors = {{0, 0, 15},        {0, -1, 4},       {-1, 0, 1},
                                        {1, 0, 2},         {0, 1, 8},        {-0.5f, -0.5f, 5},
                                        {-0.5f, 0.5f, 9},  {0.5f, -0.5f, 6}, {0.5f, 0.5f, 10}};
const std::vector<A> kCircleAnchors = {{0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};

void ODiamond(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {{0, -h}, {w, 0}, {0, h}, {-w, 0}});
}

void OCircle(cairo_t* cr, float w, float)
{
    cairo_set_tolerance(cr, 0.001);
    OracleCircle(cr, 0, 0, w);
}

struct Named {
    unsigned index;
    const char* name;
};

const Named kGateways[] = {{7, "Exclusive"}, {8, "Event Based"}, {9, "Parallel"}, {10, "Inclusive"},
                           {11, "Exclusive Event Based"}, {12, "Complex"}, {13, "Inclusive Event Based"}};
const char* const kVariantNames[] = {"Standard", "Interrupting", "Non-Interrupting", "Catching",
                                     "Boundary Interrupting", "Boundary Non-Interrupting", "Throwing", "End"};

const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = [] {
        std::vector<PathKindExpect> out;
        auto add = [&](unsigned index, const char* name, bool circle) {
            const float w = circle ? 12 : 18, h = circle ? 12 : 10;
            out.push_back({10, index, name, w, h, circle ? kCircleAnchors : kDiamondAnchors,
                           circle ? unsigned(kExpectDimensionLocked) : 0u,
                           Box(-w + 0.5f, -h + 0.5f, w - 0.5f, h - 0.5f), {}, circle ? OCircle : ODiamond, nullptr,
                           true});
            // Four Beziers' control points stand out of a turned circle.
            out.back().curveSlack = circle ? 0.15f : 0;
        };
        for (const Named& g : kGateways) add(g.index, g.name, false);
        add(26, "General Start", false);
        add(27, "General Intermediate", false);
        add(28, "General End", false);
        // Both frames name their kinds alike.
        static std::vector<std::string> names;
        names.reserve(64);
        const struct {
            const char* trigger;
            std::vector<int> variants;  // into kVariantNames
        } triggers[] = {{"Message", {0, 1, 2, 3, 4, 5, 6, 7}},
                        {"Timer", {0, 1, 2, 3, 4, 5}},
                        {"Escalation", {1, 2, 4, 5, 6, 7}},
                        {"Conditional", {0, 1, 2, 3, 4, 5}},
                        {"Link", {3, 6}}};
        for (int frame = 0; frame < 2; ++frame) {
            unsigned index = frame ? 90 : 29;
            for (const auto& t : triggers)
                for (int v : t.variants) {
                    names.push_back(std::string(t.trigger) + " " + kVariantNames[v]);
                    add(index++, names.back().c_str(), frame == 1);
                }
            if (!frame) add(89, "Terminate", false);
        }
        return out;
    }();
    return kinds;
}

std::vector<const PathKindExpect*> All()
{
    return PathKindPointers(Kinds());
}

std::vector<unsigned> Indices()
{
    std::vector<unsigned> out;
    for (const PathKindExpect& k : Kinds()) out.push_back(k.index);
    return out;
}

bool IsGateway(unsigned index)
{
    return index >= 7 && index <= 13;
}

bool IsCircle(unsigned index)
{
    return index >= 90;
}

const PathKindExpect& KindAt(unsigned index)
{
    for (const PathKindExpect& k : Kinds())
        if (k.index == index) return k;
    return Kinds().front();
}

// The figures of a path: the points of each, curves' control points included.
std::vector<std::vector<P>> Figures(const LGraphicsPath& path)
{
    std::vector<std::vector<P>> out;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentStart || out.empty()) out.emplace_back();
        for (uint64_t i = 0; i < s->pointCount; ++i) out.back().push_back(s->points[i]);
    }
    return out;
}

bool Closed(const LGraphicsPath& path, unsigned figure)
{
    unsigned n = 0;
    bool open = false;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentStart) {
            if (open && n - 1 == figure) return false;
            ++n;
            open = true;
        }
        if (s->type == LGraphicsPathSegmentClose) {
            if (n - 1 == figure) return true;
            open = false;
        }
    }
    return false;
}

void ExpectPoints(const std::vector<P>& got, const std::vector<P>& want, float tolerance = 1e-4f)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tolerance) << "point " << i;
    }
}

const LGuiColorAlpha kYellow(0xFF00, 0xFF00, 0, 255), kRed(0xFF00, 0, 0, 255), kBlue(0, 0, 0xFF00, 255),
    kBlack(0, 0, 0, 255), kWhite(0xFF00, 0xFF00, 0xFF00, 255);

KDStroke* Line(float width, const LGuiColorAlpha& colour)
{
    KDStroke* s = PathKindStroke(width);
    static_cast<KDSolidBrush*>(s->pBrush)->colour = colour;
    return s;
}

}  // namespace

using BPMNFrames = PathKindTest;

// --- Every kind ---

TEST_F(BPMNFrames, EveryKindHasItsPairNameDefaultsAndAnchors)
{
    ASSERT_EQ(Kinds().size(), 67u);
    for (const PathKindExpect* k : All()) ExpectKindDefaults(*k);
    EXPECT_STREQ(KDSymbolLibrary::GetFactory(10, 13)->GetName(), "Inclusive Event Based");
}

TEST_F(BPMNFrames, FramedBoundsAndHitsFollowTheFrameAsCairoDoes)
{
    // Bounds and hits take the frame alone: one kind of each way of drawing it. (The clock of
    // Timer circles follows the half-height, which only a stretch off the lock moves out.)
    for (unsigned index : {29u, 42u, 47u, 90u, 92u, 95u}) ExpectMatchesOracle(KindAt(index));
}

// One kind of each recipe that paints beyond the frame's own outline or inside it alone.
TEST_F(BPMNFrames, BoundsCoverEveryPaintedPixel)
{
    for (unsigned index : {7u, 8u, 13u, 27u, 36u, 47u, 95u, 98u, 117u}) ExpectBoundsCoverPaint(KindAt(index));
}

TEST_F(BPMNFrames, ZeroHalfSizeOrNoSymbolDrawsNothingAndFailsNothing)
{
    for (unsigned index : {7u, 8u, 13u, 27u, 36u, 39u, 47u, 55u, 89u, 92u, 98u, 103u, 110u, 117u})
        ExpectFiniteWhenDegenerate(KindAt(index));
    for (const PathKindExpect* k : All()) {
        SCOPED_TRACE(KindName(*k));
        KDFigureNode* node = static_cast<KDFigureNode*>(KDSymbolLibrary::GetFactory(10, k->index)->CreateNode(nullptr));
        EXPECT_EQ(node, nullptr);
        PathKindObject o(*k);
        o.node->object = nullptr;
        ExpectBox(o.node->ComputeSceneBounds(), 0, 0, 0, 0, 0);
        EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(0, 0), Mat2<float>(), nullptr));
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        EXPECT_TRUE(recorder.calls.empty());
        o.node->object = o.symbol;
    }
}

TEST_F(BPMNFrames, LabelIsPaintedOncePerPaint)
{
    for (const PathKindExpect* k : All()) ExpectOneTextPaint(*k);
}

TEST_F(BPMNFrames, DiamondsTakeTheGradientAndCirclesKeepTheirFill)
{
    for (const PathKindExpect* k : All()) {
        SCOPED_TRACE(KindName(*k));
        PathKindObject o(*k);
        KDBrush* before = new KDSolidBrush(kRed);
        o.symbol->pFillBrush = before;
        o.symbol->nStates = 0;
        o.symbol->SetDefaultFill();
        if (IsCircle(k->index)) {
            EXPECT_EQ(o.symbol->pFillBrush, before);
            EXPECT_EQ(o.symbol->nStates & kKDStateChanged, 0u);
            EXPECT_TRUE(o.symbol->IsDimensionLocked());
        } else {
            ExpectTopDownGradient(o.symbol->pFillBrush);
            EXPECT_NE(o.symbol->nStates & kKDStateChanged, 0u);
        }
    }
}

using BPMNFramesFiles = CatalogueFiles;

TEST_F(BPMNFramesFiles, EveryKindSurvivesSaveAndLoadRotatedStyledAndWithText)
{
    KDSymbolLibrary::Init();
    ExpectKindsSurviveSaveAndLoad(All(), true);
    KDSymbolLibrary::Shutdown();
}

// --- What each kind paints ---

// What Paint does, in order, for a symbol with a yellow fill and a red line 3 wide. Steps: S a
// symbol draw (yellow fill, red line), L a fill only, C a stroke-colour draw (red fill, red
// line), T the red line alone, W a white fill, B<w> a black line, D<w> a dashed black line; each
// on a path named by its box: f frame, e event ring, o outer ring (or a merged path as large),
// i inner circle, c outer circle, m marker, p the event-based polygon.
struct PaintRow {
    unsigned index;
    const char* steps;
    Box marker;
    Box polygon = Box();
};

const Box kEnvelope(-3.6f, -2, 3.6f, 2), kCircleEnvelope(-7.2f, -3.6f, 7.2f, 3.6f);
const Box kDiamondClock(-4.5f, -5, 5.4f, 5), kCircleClock(-7.8f, -7.8f, 7.8f, 7.8f);
const Box kArrowhead(-3.6f, -3, 3.6f, 3), kCircleArrowhead(-6.6f, -7.2f, 6.6f, 5.4f);
const Box kSheet(-1.8f, -4, 1.8f, 4), kCircleSheet(-4.2f, -6, 4.2f, 6);
const Box kArrow(-3.6f, -2, 3.6f, 2), kCircleArrow(-4.8f, -3.6f, 6, 3.6f);
const Box kNone;

const PaintRow kPaintRows[] = {
    {7, "L:f T:m B1:m B.5:f", Box(-5.4f, -3, 5.4f, 3)},
    {8, "L:f T:r W:p B1:r B.5:p B.5:f", Box(-7.2f, -7.2f, 7.2f, 7.2f), Box(-4.5f, -4, 4.5f, 3)},
    {9, "L:f T:m B1:m B.5:f", Box(-5.4f, -6, 5.4f, 6)},
    {10, "L:f T:m B1:m B.5:f", Box(-5.4f, -5.4f, 5.4f, 5.4f)},
    {11, "L:f T:r W:p B1:r B.5:p B.5:f", Box(-7.2f, -7.2f, 7.2f, 7.2f), Box(-4.5f, -4, 4.5f, 3)},
    {12, "L:f T:m B1:m B.5:f", Box(-7.2f, -6, 7.2f, 6)},
    {13, "L:f T:r W:p B1:r B.5:p B.5:f", Box(-7.2f, -7.2f, 7.2f, 7.2f), Box(-6, -5, 6, 5)},
    {26, "S:f S:e", kNone},
    {27, "S:f S:e", kNone},
    {28, "S:f B1:e", kNone},
    {29, "S:f S:e", kNone},
    {30, "S:f S:e", kNone},
    {31, "S:f S:m D.5:e", kEnvelope},
    {32, "S:f S:o", kNone},
    {33, "S:f S:o", kNone},
    {34, "S:f S:m D.5:o", kEnvelope},
    {35, "S:f S:o C:m", kEnvelope},
    {36, "S:f C:m B1:e", kEnvelope},
    {37, "S:f S:o", kNone},
    {38, "S:f S:o", kNone},
    {39, "S:f S:e S:m D.5:o", kDiamondClock},
    {40, "S:f S:o S:m B.5:e", kDiamondClock},
    {41, "S:f S:o S:m B.5:e", kDiamondClock},
    {42, "S:f S:m D.5:e D.5:o", kDiamondClock},
    {43, "S:f S:e S:m", kArrowhead},
    {44, "S:f S:m D.5:e", kArrowhead},
    {45, "S:f S:o S:e S:m", kArrowhead},
    {46, "S:f S:m D.5:e D.5:o", kArrowhead},
    {47, "S:f C:m B.5:e B.5:o", kArrowhead},
    {48, "S:f C:m B1:e", kArrowhead},
    {49, "S:f S:e S:m", kSheet},
    {50, "S:f S:e S:m", kSheet},
    {51, "S:f S:m D.5:e", kSheet},
    {52, "S:f S:o S:e S:m", kSheet},
    {53, "S:f S:o S:e S:m", kSheet},
    {54, "S:f S:m D.5:e D.5:o", kSheet},
    {55, "S:f S:o S:m", kArrow},
    {56, "S:f S:o C:m", kArrow},
    {89, "S:f S:o C:m", Box(-4.5f, -4.5f, 4.5f, 4.5f)},
    {90, "S:c B.5:m", kCircleEnvelope},
    {91, "S:c B.5:m", kCircleEnvelope},
    {92, "L:c D.5:c B.5:m", kCircleEnvelope},
    {93, "S:c B.5:i B.5:m", kCircleEnvelope},
    {94, "S:c B.5:i B.5:m", kCircleEnvelope},
    {95, "L:c D.5:i D.5:c B.5:m", kCircleEnvelope},
    {96, "S:c C:m B.5:i", kCircleEnvelope},
    {97, "S:c C:m", kCircleEnvelope},
    {98, "S:i B.5:m", kCircleClock},
    {99, "S:i B.5:m", kCircleClock},
    {100, "L:i D.5:i B.5:m", kCircleClock},
    {101, "S:c B.5:i B.5:m", kCircleClock},
    {102, "S:c B.5:i B.5:m", kCircleClock},
    {103, "L:c D.5:i D.5:c B.5:m", kCircleClock},
    {104, "S:c B.5:m", kCircleArrowhead},
    {105, "L:c D.5:c B.5:m", kCircleArrowhead},
    {106, "S:c B.5:i B.5:m", kCircleArrowhead},
    {107, "L:c D.5:i D.5:c B.5:m", kCircleArrowhead},
    {108, "S:c C:m B.5:i", kCircleArrowhead},
    {109, "S:c C:m", kCircleArrowhead},
    {110, "S:c B.5:m", kCircleSheet},
    {111, "S:c B.5:m", kCircleSheet},
    {112, "L:c D.5:c B.5:m", kCircleSheet},
    {113, "S:c B.5:i B.5:m", kCircleSheet},
    {114, "S:c B.5:i B.5:m", kCircleSheet},
    {115, "L:c D.5:i D.5:c B.5:m", kCircleSheet},
    {116, "S:c B.5:i B.5:m", kCircleArrow},
    {117, "S:c C:m B.5:i", kCircleArrow},
};

struct Expected {
    std::string what;
    LGuiColorAlpha colour;
    float width;
    int dash;
    Box box;
};

std::vector<Expected> ExpectedCalls(const PaintRow& row)
{
    const std::map<char, Box> boxes = {{'f', Box(-18, -10, 18, 10)},
                                       {'e', Box(-5.4f, -5.4f, 5.4f, 5.4f)},
                                       {'o', Box(-6.3f, -6.3f, 6.3f, 6.3f)},
                                       {'r', row.marker},
                                       {'i', Box(-10.8f, -10.8f, 10.8f, 10.8f)},
                                       {'c', Box(-12, -12, 12, 12)},
                                       {'m', row.marker},
                                       {'p', row.polygon}};
    // The symbol's fills are scaled inside its 3-wide line.
    const float w = IsCircle(row.index) ? 12 : 18, h = IsCircle(row.index) ? 12 : 10;
    const float kx = (w - 1.5f) / w, ky = (h - 1.5f) / h;
    auto inside = [&](const Box& b) { return Box(kx * b.left, ky * b.top, kx * b.right, ky * b.bottom); };
    std::vector<Expected> out;
    std::istringstream in(row.steps);
    std::string step;
    while (in >> step) {
        const char op = step[0];
        const size_t colon = step.find(':');
        const Box box = boxes.at(step[colon + 1]);
        const float width = colon > 1 ? std::stof(step.substr(1, colon - 1)) : 0;
        switch (op) {
        case 'S':
            out.push_back({"FillPath", kYellow, 0, 0, inside(box)});
            out.push_back({"DrawPath", kRed, 3, 0, box});
            break;
        case 'L': out.push_back({"FillPath", kYellow, 0, 0, inside(box)}); break;
        case 'C':
            out.push_back({"FillPath", kRed, 0, 0, inside(box)});
            out.push_back({"DrawPath", kRed, 3, 0, box});
            break;
        case 'T': out.push_back({"DrawPath", kRed, 3, 0, box}); break;
        case 'W': out.push_back({"FillPath", kWhite, 0, 0, box}); break;
        case 'B': out.push_back({"DrawPath", kBlack, width, 0, box}); break;
        case 'D': out.push_back({"DrawPath", kBlack, width, 1, box}); break;
        }
    }
    return out;
}

TEST_F(BPMNFrames, EachKindPaintsItsStepsInOrder)
{
    ASSERT_EQ(sizeof kPaintRows / sizeof kPaintRows[0], Kinds().size());
    for (const PaintRow& row : kPaintRows) {
        SCOPED_TRACE(KindName(KindAt(row.index)));
        PathKindObject o(KindAt(row.index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(kYellow);
        o.symbol->pStroke = Line(3, kRed);
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        std::vector<const RecordingPainter::Call*> got;
        for (const RecordingPainter::Call& c : recorder.calls)
            if (c.what == "FillPath" || c.what == "DrawPath") got.push_back(&c);
        const std::vector<Expected> want = ExpectedCalls(row);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            const RecordingPainter::Call& c = *got[i];
            EXPECT_EQ(c.what, want[i].what);
            EXPECT_EQ(c.brush.type, uint32_t(kLBrushInfoSolid));
            EXPECT_EQ(c.brush.colour, want[i].colour);
            if (c.what == "DrawPath") {
                EXPECT_FLOAT_EQ(c.width, want[i].width);
                ASSERT_TRUE(c.hasStyle);
                EXPECT_EQ(c.style.dashStyle, want[i].dash);
                if (want[i].colour == kBlack) {
                    EXPECT_EQ(c.style.startCap, 0);
                    EXPECT_EQ(c.style.lineJoin, 0);
                    EXPECT_FLOAT_EQ(c.style.miterLimit, 10);
                    EXPECT_EQ(c.style.customDashCount, 0u);
                }
            }
            ExpectBox(c.bounds, want[i].box.left, want[i].box.top, want[i].box.right, want[i].box.bottom, 0.02f);
        }
    }
}

// The gateways' black lines are painted whatever the symbol's style, the outline last: a bare
// gateway is bounded by its black diamond (half the 0.5 line, and the miters, beyond it).
TEST_F(BPMNFrames, GatewaysBlackLinesBoundABareGatewayAndTheOutlineComesLast)
{
    for (const Named& g : kGateways) {
        SCOPED_TRACE(g.name);
        PathKindObject o(KindAt(g.index));
        PathKindBare(*o.symbol);
        const Box b = o.node->ComputeSceneBounds();
        ASSERT_TRUE(KDIsValidBox(b));
        EXPECT_LE(b.left, -18.24f);
        EXPECT_LE(b.top, -10.24f);
        EXPECT_GE(b.right, 18.24f);
        EXPECT_LE(b.right, 19);
        EXPECT_GE(b.bottom, 10.24f);
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        ASSERT_FALSE(recorder.calls.empty());
        const RecordingPainter::Call& last = recorder.calls.back();
        EXPECT_EQ(last.what, "DrawPath");
        EXPECT_FLOAT_EQ(last.width, 0.5f);
        EXPECT_EQ(last.brush.colour, kBlack);
        ExpectPoints(last.points, {{0, -10}, {18, 0}, {0, 10}, {-18, 0}});
        // Shown at every style: the bounds take the text and the line too.
        o.symbol->pStroke = Line(3, kRed);
        EXPECT_GE(o.node->ComputeSceneBounds().right, 18.24f);
    }
}

// --- Geometry ---

TEST_F(BPMNFrames, GatewayMarkersAtTheDefaultSize)
{
    const Vec2<float> half(18, 10);
    {
        LGraphicsPath outline, marker;
        KDExclusivePathMake(outline, marker, half);
        ExpectPoints(Figures(outline)[0], {{0, -10}, {18, 0}, {0, 10}, {-18, 0}});
        EXPECT_TRUE(Closed(outline, 0));
        const auto f = Figures(marker);
        ASSERT_EQ(f.size(), 2u);
        ExpectPoints(f[0], {{-5.4f, -3}, {5.4f, 3}});
        ExpectPoints(f[1], {{-5.4f, 3}, {5.4f, -3}});
        EXPECT_TRUE(Closed(marker, 0));
        EXPECT_EQ(marker.figureOpen, 1);
    }
    {
        LGraphicsPath outline, marker;
        KDParallelPathMake(outline, marker, half);
        const auto f = Figures(marker);
        ASSERT_EQ(f.size(), 2u);
        ExpectPoints(f[0], {{0, -6}, {0, 6}});
        ExpectPoints(f[1], {{-5.4f, 0}, {5.4f, 0}});
    }
    {
        LGraphicsPath outline, marker;
        KDInclusivePathMake(outline, marker, half);
        ExpectBox(PointsBox(Figures(marker)[0]), -5.4f, -5.4f, 5.4f, 5.4f);
    }
    {
        LGraphicsPath outline, marker;
        KDComplexPathMake(outline, marker, half);
        const auto f = Figures(marker);
        ASSERT_EQ(f.size(), 4u);
        ExpectPoints(f[0], {{-7.2f, -4}, {7.2f, 4}});
        ExpectPoints(f[1], {{-7.2f, 4}, {7.2f, -4}});
        ExpectPoints(f[2], {{0, -6}, {0, 6}});
        ExpectPoints(f[3], {{-7.2f, 0}, {7.2f, 0}});
        EXPECT_FALSE(Closed(marker, 1));
        EXPECT_TRUE(Closed(marker, 2));
    }
    {
        LGraphicsPath outline, polygon, rings;
        KDEventBasedPathMake(outline, polygon, rings, half);
        const auto r = Figures(rings);
        ASSERT_EQ(r.size(), 2u);
        ExpectBox(PointsBox(r[0]), -7.2f, -7.2f, 7.2f, 7.2f);
        ExpectBox(PointsBox(r[1]), -5.4f, -5.4f, 5.4f, 5.4f);
        ExpectPoints(Figures(polygon)[0], {{0, -4}, {-4.5f, -1.5f}, {-3.6f, 3}, {3.6f, 3}, {4.5f, -1.5f}});
        EXPECT_TRUE(Closed(polygon, 0));
    }
    // The plus polygon follows the half-height alone.
    for (float w : {18.0f, 40.0f, 5.0f}) {
        LGraphicsPath outline, polygon, rings;
        KDParallelEventBasedPathMake(outline, polygon, rings, Vec2<float>(w, 10));
        ExpectPoints(Figures(polygon)[0], {{-1, -5}, {-1, -1}, {-6, -1}, {-6, 1}, {-1, 1}, {-1, 5},
                                           {1, 5}, {1, 1}, {6, 1}, {6, -1}, {1, -1}, {1, -5}});
        EXPECT_EQ(Figures(rings).size(), 1u);
    }
}

TEST_F(BPMNFrames, StretchedDiamondBoundsAndHitsItsDiamondAndCirclesTheirCircle)
{
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(4, 4, 0, 0);
    auto hit = [&](PathKindObject& o, float x, float y) {
        return o.node->TestOverlapPoint(view.Transform(Vec2<float>(x, y)), view, nullptr);
    };
    for (unsigned index : {29u, 39u, 52u}) {
        SCOPED_TRACE(index);
        PathKindObject o(KindAt(index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(kYellow);
        o.symbol->vHalfSize = Vec2<float>(40, 10);
        const Box b = o.node->ComputeSceneBounds();
        EXPECT_NEAR(b.top, -10, 0.3f);
        EXPECT_NEAR(b.right, 40, 0.6f);
        EXPECT_TRUE(hit(o, 38, 0));
        EXPECT_TRUE(hit(o, 0, -9));
        EXPECT_FALSE(hit(o, 30, 6));  // inside the half-size box, outside the diamond
    }
    {
        LGraphicsPath event, outer, marker, frame;
        KDConditionalStandardGatewayPathMake(event, outer, marker, frame, Vec2<float>(40, 10));
        ExpectBox(PointsBox(Figures(event)[0]), -12, -5.4f, 12, 5.4f);
        ExpectBox(PointsBox(Figures(outer)[0]), -14, -6.3f, 14, 6.3f);
    }
    for (unsigned index : {90u, 98u, 99u, 100u, 112u}) {
        SCOPED_TRACE(index);
        PathKindObject o(KindAt(index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(kYellow);
        EXPECT_FALSE(hit(o, 11, 11));  // between the circle and its square
        EXPECT_TRUE(hit(o, 11.4f, 0)); // between 0.9w and w
        EXPECT_TRUE(hit(o, 0, -11.4f));
        ExpectBox(o.node->ComputeSceneBounds(), -12.25f, -12.25f, 12.25f, 12.25f, 0.3f);
    }
}

TEST_F(BPMNFrames, MarkersAtTheDefaultSizes)
{
    const Vec2<float> diamond(18, 10), circle(12, 12);
    {
        LGraphicsPath marker, frame, ring;
        KDMessageNonInterruptingGatewayPathMake(marker, frame, ring, diamond);
        const auto f = Figures(marker);
        ASSERT_EQ(f.size(), 2u);
        ExpectPoints(f[0], {{-3.6f, -2}, {3.6f, -2}, {3.6f, 2}, {-3.6f, 2}});
        ExpectPoints(f[1], {{-2.7f, -2}, {2.7f, -2}, {0, 0}});
        EXPECT_TRUE(Closed(marker, 0) && Closed(marker, 1));
        LGraphicsPath inner, outer, envelope;
        KDMessageStandardEventPathMake(inner, outer, envelope, circle);
        const auto g = Figures(envelope);
        ExpectPoints(g[0], {{-7.2f, -3.6f}, {7.2f, -3.6f}, {7.2f, 3.6f}, {-7.2f, 3.6f}});
        ExpectPoints(g[1], {{-5.4f, -3.6f}, {5.4f, -3.6f}, {0, 0}});
        ExpectBox(PointsBox(Figures(inner)[0]), -10.8f, -10.8f, 10.8f, 10.8f);
        ExpectBox(PointsBox(Figures(outer)[0]), -12, -12, 12, 12);
        // The merged event path: ring, body, flap and, catching, the outer ring.
        LGraphicsPath event, frame2;
        KDMessageCatchingGatewayPathMake(event, frame2, diamond);
        EXPECT_EQ(Figures(event).size(), 4u);
    }
    {
        LGraphicsPath event, outer, clock, frame;
        KDTimerNonInterruptingGatewayPathMake(event, outer, clock, frame, diamond);
        const auto f = Figures(clock);
        ASSERT_EQ(f.size(), 10u);
        const std::vector<std::vector<P>> want = {
            {{0, 0}, {0, -3.5f}},       {{0, 0}, {3.6f, 0}},        {{0, -5}, {0, -4}},
            {{0, 5}, {0, 4}},           {{5.4f, 0}, {4.5f, 0}},     {{-4.5f, 0}, {-3.6f, 0}},
            {{-3.6f, -3.5f}, {-2.7f, -3}}, {{3.6f, -3.5f}, {2.7f, -3}}, {{-3.6f, 3.5f}, {-2.7f, 3}},
            {{3.6f, 3.5f}, {2.7f, 3}}};
        for (size_t i = 0; i < 10; ++i) ExpectPoints(f[i], want[i]);
        EXPECT_EQ(clock.figureOpen, 0);
        LGraphicsPath inner, outer2, face;
        KDTimerStandardEventPathMake(inner, outer2, face, circle);
        const auto g = Figures(face);
        ASSERT_EQ(g.size(), 11u);
        ExpectBox(PointsBox(g[0]), -7.8f, -7.8f, 7.8f, 7.8f);
        ExpectPoints(g[1], {{0, 0}, {0, -4.2f}});
        ExpectPoints(g[2], {{0, 0}, {3.6f, 0}});
        ExpectPoints(g[3], {{0, -7.8f}, {0, -6}});
        ExpectPoints(g[6], {{-7.8f, 0}, {-6, 0}});
        ExpectPoints(g[10], {{6, 5.4f}, {4.8f, 3.6f}});
        // Stretched, the hand to 3 grows and the hand to 12 stays.
        LGraphicsPath marker, frame3;
        KDTimerStandardGatewayPathMake(marker, frame3, Vec2<float>(36, 10));
        const auto s = Figures(marker);
        ASSERT_EQ(s.size(), 12u);
        ExpectBox(PointsBox(s[0]), -10.8f, -5.4f, 10.8f, 5.4f);
        ExpectBox(PointsBox(s[1]), -12.6f, -6.3f, 12.6f, 6.3f);
        ExpectPoints(s[2], {{0, 0}, {0, -3.5f}});
        ExpectPoints(s[3], {{0, 0}, {7.2f, 0}});
    }
    {
        LGraphicsPath event, outer, marker, frame;
        KDEscalationInterruptingGatewayPathMake(event, outer, marker, frame, diamond);
        ExpectPoints(Figures(marker)[0], {{0, 0}, {-3.6f, 3}, {0, -3}, {3.6f, 3}});
        EXPECT_TRUE(Closed(marker, 0));
        ExpectBox(PointsBox(Figures(event)[0]), -5.4f, -5.4f, 5.4f, 5.4f);
        ExpectBox(PointsBox(Figures(outer)[0]), -6.3f, -6.3f, 6.3f, 6.3f);
        LGraphicsPath inner, outer2, head;
        KDEscalationInterruptingEventPathMake(inner, outer2, head, circle);
        ExpectPoints(Figures(head)[0], {{0, 0}, {-6.6f, 5.4f}, {0, -7.2f}, {6.6f, 5.4f}});
    }
    {
        LGraphicsPath event, outer, marker, frame;
        KDConditionalStandardGatewayPathMake(event, outer, marker, frame, diamond);
        const auto f = Figures(marker);
        ASSERT_EQ(f.size(), 5u);
        ExpectPoints(f[0], {{-1.8f, -4}, {1.8f, -4}, {1.8f, 4}, {-1.8f, 4}});
        const float ys[] = {-3.5f, -1.5f, 1.5f, 3.5f};
        for (int i = 0; i < 4; ++i) ExpectPoints(f[1 + i], {{-1.8f, ys[i]}, {0.9f, ys[i]}});
        EXPECT_EQ(marker.figureOpen, 1);
        LGraphicsPath inner, outer2, sheet;
        KDConditionalStandardEventPathMake(inner, outer2, sheet, circle);
        ExpectPoints(Figures(sheet)[0], {{-4.2f, -6}, {4.2f, -6}, {4.2f, 6}, {-4.2f, 6}});
        ExpectPoints(Figures(sheet)[1], {{-4.2f, -4.2f}, {1.8f, -4.2f}});
        // The icon's sheet, before the mapping.
        LGraphicsPath iconInner, iconOuter, iconSheet;
        KDConditionalStandardEventPathMake(iconInner, iconOuter, iconSheet, Vec2<float>(0.6f, 0.5f));
        ExpectPoints(Figures(iconSheet)[0], {{-0.21f, -0.25f}, {0.21f, -0.25f}, {0.21f, 0.25f}, {-0.21f, 0.25f}}, 1e-6f);
        ExpectBox(PointsBox(Figures(iconOuter)[0]), -0.6f, -0.6f, 0.6f, 0.6f, 1e-5f);
    }
    {
        LGraphicsPath rings, marker, frame;
        KDLinkCatchingGatewayPathMake(rings, marker, frame, diamond);
        EXPECT_EQ(Figures(rings).size(), 2u);
        ExpectPoints(Figures(marker)[0],
                     {{-3.6f, 1}, {1.8f, 1}, {1.8f, 2}, {3.6f, 0}, {1.8f, -2}, {1.8f, -1}, {-3.6f, -1}});
        LGraphicsPath inner, outer, arrow;
        KDLinkStandardEventPathMake(inner, outer, arrow, circle);
        ExpectPoints(Figures(arrow)[0],
                     {{-4.8f, 1.2f}, {2.4f, 1.2f}, {2.4f, 3.6f}, {6, 0}, {2.4f, -3.6f}, {2.4f, -1.2f}, {-4.8f, -1.2f}});
    }
    {
        LGraphicsPath event, frame;
        KDGeneralIntermediateGatewayPathMake(event, frame, diamond);
        const auto f = Figures(event);
        ASSERT_EQ(f.size(), 2u);
        ExpectBox(PointsBox(f[1]), -3.6f, -3.6f, 3.6f, 3.6f);
        LGraphicsPath ring, disc, frame2;
        KDTerminateGatewayPathMake(ring, disc, frame2, diamond);
        ExpectBox(PointsBox(Figures(disc)[0]), -4.5f, -4.5f, 4.5f, 4.5f);
    }
}

// --- Pictures ---

// Every framed kind at four pixels a unit: a row with a yellow fill and a red line, a row with
// the same fill and a blue line 3 wide.
struct Sheet {
    static constexpr int kCell = 40 * 4;
    static constexpr int kColumns = 10;

    Sheet() : image(LImageFormat(B8G8R8A8, kColumns * kCell, Rows() * kCell, false), true)
    {
        image.ClearBlackTransparent();
        LImageBufferPainterDirect surface(image);
        KDSurfacePainter painter(surface.context);
        int cell = 0;
        for (int style = 0; style < 2; ++style)
            for (const PathKindExpect* k : All()) {
                PathKindObject o(*k);
                PathKindBare(*o.symbol);
                o.symbol->pFillBrush = new KDSolidBrush(kYellow);
                o.symbol->pStroke = style ? Line(3, kBlue) : Line(1, kRed);
                o.symbol->vPosition = Vec2<float>(20, 20);
                places[{style, k->index}] = cell;
                o.node->Paint(painter, View(cell), nullptr);
                ++cell;
            }
    }
    static int Rows() { return (2 * int(Kinds().size()) + kColumns - 1) / kColumns; }
    static Mat2<float> View(int cell)
    {
        return Mat2<float>::FromScaleTranslation(4, 4, float(cell % kColumns * kCell), float(cell / kColumns * kCell));
    }
    // The pixel at a local point of a kind in a style, as (r, g, b, a).
    std::array<int, 4> At(int style, unsigned index, float x, float y) const
    {
        const Vec2<float> p = View(places.at({style, index})).Transform(Vec2<float>(20 + x, 20 + y));
        const uint8_t* px = image.GetData() + uint64_t(p.y) * image.rowBytes + 4 * uint64_t(p.x);
        return {px[2], px[1], px[0], px[3]};
    }

    LImageBuffer image;
    std::map<std::pair<int, unsigned>, int> places;
};

bool Is(const std::array<int, 4>& px, int r, int g, int b)
{
    return std::abs(px[0] - r) < 40 && std::abs(px[1] - g) < 40 && std::abs(px[2] - b) < 40 && px[3] > 200;
}

TEST_F(BPMNFrames, PicturesWithAYellowFillAndRedOrThickBlueLines)
{
    const Sheet sheet;
    EXPECT_TRUE(VGGoldenMatches(sheet.image, "../../../catalogues/tests/data/golden/bpmn-frames-styled", 24, 40));
    // Message Standard: the ring and the envelope yellow, edged red.
    EXPECT_TRUE(Is(sheet.At(0, 29, 0, 4), 255, 255, 0));
    EXPECT_TRUE(Is(sheet.At(0, 29, 0, 1), 255, 255, 0));
    EXPECT_TRUE(Is(sheet.At(0, 29, 5.4f, 0), 255, 0, 0));
    EXPECT_TRUE(Is(sheet.At(0, 29, 3.6f, 1), 255, 0, 0));
    // Non-Interrupting: the envelope as Standard's, the ring a black dashed line only.
    EXPECT_TRUE(Is(sheet.At(0, 31, 3.6f, 1), 255, 0, 0));
    int red = 0, black = 0;
    for (int a = 0; a < 360; a += 3) {
        const float r = float(a * M_PI / 180);
        const auto px = sheet.At(0, 31, 5.4f * std::cos(r), 5.4f * std::sin(r));
        red += Is(px, 255, 0, 0);
        black += Is(px, 0, 0, 0);
    }
    EXPECT_EQ(red, 0);
    EXPECT_GT(black, 10);
    // Throwing and End: a red envelope; End's ring black and unfilled.
    for (unsigned index : {35u, 36u}) EXPECT_TRUE(Is(sheet.At(0, index, -2, 1.5f), 255, 0, 0)) << index;
    EXPECT_TRUE(Is(sheet.At(0, 36, 0, 4), 255, 255, 0));
    EXPECT_TRUE(Is(sheet.At(0, 36, 5.4f, 0), 0, 0, 0));
    EXPECT_TRUE(Is(sheet.At(0, 36, -5.4f, 0), 0, 0, 0));
    // A non-interrupting circle with the thick blue line: outlined by the dashed black line
    // alone; a standard one shows the blue line.
    int blue = 0;
    for (int a = 0; a < 360; a += 3) {
        const float r = float(a * M_PI / 180);
        blue += Is(sheet.At(1, 92, 12 * std::cos(r), 12 * std::sin(r)), 0, 0, 255);
    }
    EXPECT_EQ(blue, 0);
    EXPECT_TRUE(Is(sheet.At(1, 90, 12, 0), 0, 0, 255));
    EXPECT_TRUE(Is(sheet.At(1, 90, 0, 12.9f), 0, 0, 255));
    // General Intermediate fills both ellipses as one area; the inner ring an outline.
    EXPECT_TRUE(Is(sheet.At(0, 27, 0, 4.5f), 255, 255, 0));
    EXPECT_TRUE(Is(sheet.At(0, 27, 0, 1), 255, 255, 0));
    EXPECT_TRUE(Is(sheet.At(0, 27, 3.6f, 0), 255, 0, 0));
    // The circle's markers stay thin black whatever the line; the diamond's take it.
    EXPECT_TRUE(Is(sheet.At(1, 110, -4.2f, 0), 0, 0, 0));
    EXPECT_TRUE(Is(sheet.At(1, 49, -1.8f, 0), 0, 0, 255));
    // Timer Standard (circle): the 0.9w circle carries the line.
    EXPECT_TRUE(Is(sheet.At(1, 98, 10.8f, 0), 0, 0, 255));
}

// --- Icons ---

void ExpectFramesIconSheets(bool dark)
{
    const std::vector<unsigned> kinds = Indices();
    // The event-based gateways' polygon: white on the light theme, black on the dark one.
    ExpectBPMNIconSheet(kinds, "bpmn-frames", dark, [&](const LImageBuffer& sheet, int w, int h) {
        for (unsigned index : {8u, 11u, 13u}) {
            const size_t i = size_t(std::find(kinds.begin(), kinds.end(), index) - kinds.begin());
            const int x = int(i) * w + w / 2, y = h / 2 - int(0.05 * h);
            const uint8_t* px = sheet.GetData() + uint64_t(y) * sheet.rowBytes + 4 * uint64_t(x);
            const int want = dark ? 0 : 255;
            EXPECT_NEAR(px[0], want, 30) << index;
            EXPECT_NEAR(px[1], want, 30) << index;
            EXPECT_NEAR(px[2], want, 30) << index;
        }
    });
}

TEST_F(BPMNFrames, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("BPMNFrames.IconsMatchTheirReferences", ExpectFramesIconSheets);
    if (VGTestScale() == 1 && !getenv("VG_ICONS_DARK")) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

// Icon pixels at points in icon units (-1 ... 1) of an 80 x 64 cell on the light theme: k
// black, p the palette colour, n nothing.
TEST_F(BPMNFrames, IconsShowTheirMarkersFilledOrOutlined)
{
    struct Probe {
        unsigned index;
        float x, y;
        char want;
    };
    const Probe probes[] = {
        {7, -0.2f, -0.1125f, 'k'}, {7, 0.5f, 0, 'p'},  // the X over the filled diamond
        {28, 0.24f, 0, 'k'},    {28, 0, 0, 'p'},        // General End's ring 2 wide
        {29, -0.1f, 0.05f, 'p'}, {35, -0.1f, 0.05f, 'k'}, {36, -0.1f, 0.05f, 'k'},  // the envelope
        {90, -0.2f, 0.08f, 'n'}, {96, -0.2f, 0.08f, 'p'}, {97, -0.2f, 0.08f, 'p'},
        {98, -0.1f, 0.2f, 'n'},  {110, 0.15f, 0, 'n'},
        {47, 0, -0.06f, 'k'},   {56, -0.1f, 0, 'k'},    // filled arrowhead and arrow
    };
    if (LDarkThemeIsEnabledGlobal()) GTEST_SKIP() << "the palette colour of the light theme";
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.index) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        PathKindCanvas canvas(80, 64);
        {
            LImageBufferPainterDirect surface(canvas.buffer);
            KDSymbolLibrary::GetFactory(10, p.index)->DrawIcon(surface.context, 80, 64);
        }
        const int x = int((p.x + 1) * 40), y = int((p.y + 1) * 32);
        const uint8_t* px = canvas.buffer.GetData() + uint64_t(y) * canvas.buffer.rowBytes + 4 * uint64_t(x);
        const std::array<int, 4> got = {px[2], px[1], px[0], px[3]};
        if (p.want == 'n') {
            EXPECT_EQ(got[3], 0);
        } else if (p.want == 'k') {
            EXPECT_TRUE(Is(got, 0, 0, 0)) << got[0] << "," << got[1] << "," << got[2] << "," << got[3];
        } else {
            EXPECT_TRUE(Is(got, 100, 130, 255)) << got[0] << "," << got[1] << "," << got[2] << "," << got[3];
        }
    }
}

// Message End's icon is Message Throwing's: two rings and a filled envelope.
TEST_F(BPMNFrames, MessageEndIconEqualsTheThrowingOne)
{
    auto draw = [](unsigned index) {
        PathKindCanvas canvas(80, 64);
        LImageBufferPainterDirect surface(canvas.buffer);
        KDSymbolLibrary::GetFactory(10, index)->DrawIcon(surface.context, 80, 64);
        return std::vector<uint8_t>(canvas.buffer.GetData(), canvas.buffer.GetData() + 64 * canvas.buffer.rowBytes);
    };
    EXPECT_EQ(draw(35), draw(36));
    EXPECT_NE(draw(34), draw(36));
    EXPECT_EQ(draw(29), draw(30));
    EXPECT_EQ(draw(90), draw(91));
    EXPECT_NE(draw(96), draw(97));
}

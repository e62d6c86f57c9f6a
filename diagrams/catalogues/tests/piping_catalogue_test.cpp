// The piping catalogues: every slot's name, the default labels, and the valves and instruments
// drawn so far, one table of what each must be, checked against cairo, the painted pixels, the
// label paint and the icons; then the edge cases of single kinds, and the files.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "catalogues/symbol_piping.h"
#include "catalogue_checks.h"
#include "pfd_fixture.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- The outlines as cairo draws them ---

void OBowTie(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-1, -1, -1, 1, 1, -1, 1, 1});
}

void OWedges(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.265f, -0.1f, -1, -1, -1, 1, -0.265f, 0.1f}, false);
    OPoly(cr, w, h, {0.265f, -0.1f, 1, -1, 1, 1, 0.265f, 0.1f}, false);
}

void OGlobeDisc(cairo_t* cr, float, float h)
{
    OracleEllipse(cr, 0.0, 0.0, 0.8 * h, 0.8 * h);
}

void OGlobeValve(cairo_t* cr, float w, float h)
{
    OBowTie(cr, w, h);
    OGlobeDisc(cr, w, h);
}

void OBallValve(cairo_t* cr, float w, float h)
{
    OWedges(cr, w, h);
    OGlobeDisc(cr, w, h);
}

void OButterflyValve(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, -1, 1, -1, -1);
    OLine(cr, w, h, -1, -1, -0.175f, -0.1f);
    OLine(cr, w, h, 1, 1, 0.175f, 0.1f);
    OLine(cr, w, h, 1, 1, 1, -1);
    OracleEllipse(cr, 0.0, 0.0, 0.5 * h, 0.5 * h);
}

void OCheckValve(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, -1, 1, -1, -1);
    OLine(cr, w, h, -1, -1, 1, 1);
    OPoly(cr, w, h, {1, 1, 1, -1});
    OTriangle(cr, w, h, 0.76f, 0.55f, 0.75f, 1, 1, 1);
}

void OPlugValve(cairo_t* cr, float w, float h)
{
    OWedges(cr, w, h);
    OPoly(cr, w, h, {0, -1, 0.265f, 0, 0, 1, -0.265f, 0});
}

void OHourglass(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.4f, 0, 0.4f, 0, -0.4f, 1, 0.4f, 1});
}

void OBlockBleedValve(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-1, -1, -1, -0.1f, 1, -1, 1, -0.1f});
    OHourglass(cr, w, h);
    OLine(cr, w, h, 0, 0, 0, -0.55f);
}

void OAutoCirculationArrow(cairo_t* cr, float w, float h)
{
    OTriangle(cr, w, h, 0.67f, 0.55f, 0.65f, 0.7f, 0.75f, 0.7f);
}

void OAutoCirculationValve(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OLine(cr, w, h, -0.75f, 0.7f, -0.75f, -0.7f);
    OLine(cr, w, h, -0.75f, -0.7f, 0.75f, 0.7f);
    OPoly(cr, w, h, {0.75f, 0.7f, 0.75f, -0.7f});
    for (int i = 0; i < 4; ++i) {
        const float y = -1 + 0.22f * float(i);
        OLine(cr, w, h, -0.1f, y, 0.1f, y + 0.11f);
        OLine(cr, w, h, 0.1f, y + 0.11f, -0.1f, y + 0.22f);
    }
}

void OAngleValve(cairo_t* cr, float w, float h)
{
    OTriangle(cr, w, h, -1, 1, 0.1f, 1, -0.4f, -0.5f);
    OTriangle(cr, w, h, -0.4f, -0.5f, 1, -1, 1, 0.15f);
}

void OBalloon(cairo_t* cr, float w, float h)
{
    ODisc(cr, w, h);
    OracleLine(cr, -w, 0, w, 0);
}

void OIndicator2(cairo_t* cr, float w, float h)
{
    OracleRayArc(cr, -w, -h, 2 * w, 1.3 * h, 0, -180);
    cairo_close_path(cr);
    OLine(cr, w, h, 0, 1, 0, -0.35f);
}

void OSquareAndLine(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OracleLine(cr, -w, 0, w, 0);
}

void OSharedIndicatorStroke(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    ODisc(cr, w, h);
    OracleLine(cr, -w, 0, w, 0);
}

void OTargetMeter(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OLine(cr, w, h, 0, -1, 0, 0);
    OLine(cr, w, h, 0, 0, -0.5f, 0);
    OLine(cr, w, h, -0.5f, -0.5f, -0.5f, 0.5f);
}

void OProgrammableIndicatorStroke(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OPoly(cr, w, h, {0, -1, -1, 0, 0, 1, 1, 0});
    OracleLine(cr, -w, 0, w, 0);
}

void OComputerIndicator(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.5f, -1, -1, -0.5f, -1, 0.5f, -0.5f, 1, 0.5f, 1, 1, 0.5f, 1, -0.5f, 0.5f, -1});
    OracleLine(cr, -w, 0, w, 0);
}

void OThermometer(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, -1, 0.8f, 1, 0.8f);
    OTriangle(cr, w, h, -0.5f, 0.6f, -0.5f, 1, -0.3f, 0.8f);
    OLine(cr, w, h, 0.5f, -1, 0.3f, 0.8f);
}

void OFlowmeterStroke(cairo_t* cr, float w, float h)
{
    const double x = 0.375 * w, y = 0.6 * h;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -x, -y);
    cairo_curve_to(cr, 0, -y, 0, y, x, y);
    OracleRayArc(cr, 0, -y, 0.75 * w, 1.2 * h, 90, -180);
    cairo_curve_to(cr, 0, -y, 0, y, -x, y);
    OracleRayArc(cr, -0.75 * w, -y, 0.75 * w, 1.2 * h, 90, 180);
    cairo_close_path(cr);
    OracleRect(cr, w, h);
}

// --- The table ---

LBoundingBox2T<float> Inset(float w, float h)
{
    return LBoundingBox2T<float>(-(w - 0.5f), -std::max(0.0f, h - 0.5f), w - 0.5f, std::max(0.0f, h - 0.5f));
}

const std::vector<A> kLR = {A(-1, 0, 1), A(1, 0, 2)};
const std::vector<A> kLRTB = {A(-1, 0, 1), A(1, 0, 2), A(0, -1, 4), A(0, 1, 8)};
constexpr unsigned kLocked = kExpectNoAutoAnchor | kExpectDimensionLocked;

PathKindExpect Row(unsigned catalogue, unsigned index, const char* name, float w, float h, std::vector<A> anchors,
                   KDOracleBuild fill, KDOracleBuild stroke = nullptr)
{
    return PathKindExpect{catalogue, index, name, w, h, std::move(anchors), kLocked, Inset(w, h), {}, fill, stroke,
                          true};
}

std::vector<PathKindExpect> MakeKinds()
{
    const LBoundingBox2T<float> label(-10, -7.5f, 10, 7.5f);
    std::vector<PathKindExpect> kinds = {
        Row(22, 0, "Globe Valve", 12, 4, kLR, OGlobeValve),
        Row(22, 1, "Gate Valve", 12, 4, kLR, OBowTie),
        Row(22, 2, "Ball Valve", 12, 4, kLR, OBallValve),
        Row(22, 3, "Butterfly Valve", 12, 4, kLR, OButterflyValve),
        Row(22, 4, "Check Valve", 12, 4, kLR, OCheckValve),
        Row(22, 5, "Plug Valve", 12, 4, kLR, OPlugValve),
        Row(22, 6, "Integrated Block and Bleed Valve", 8, 8, {A(-1, -0.5f, 1), A(1, -0.5f, 2), A(0, 1, 8)},
            OBlockBleedValve),
        Row(22, 7, "Auto Circulation Valve", 12, 6, kLR, OAutoCirculationValve),
        Row(22, 8, "Angle Valve", 8, 8, {A(-0.5f, 1, 8), A(1, -0.4f, 2)}, OAngleValve),
        Row(23, 0, "Indicator", 10, 10, kLRTB, OBalloon),
        Row(23, 1, "Indicator2", 10, 14, {A(-1, -0.35f, 1), A(1, -0.35f, 2), A(0, -1, 4), A(0, 1, 8)}, OIndicator2),
        Row(23, 2, "Shared Indicator", 10, 10, kLRTB, OSquareAndLine, OSharedIndicatorStroke),
        Row(23, 3, "Target Meter", 10, 10, kLRTB, OTargetMeter),
        Row(23, 4, "Programmable Indicator", 10, 10, kLRTB, OSquareAndLine, OProgrammableIndicatorStroke),
        Row(23, 5, "Computer Indicator", 10, 10, kLRTB, OComputerIndicator),
        Row(23, 6, "Temp Indicator", 10, 10, kLRTB, ODisc),
        Row(23, 7, "Level Recorder", 10, 10, kLRTB, OBalloon),
        Row(23, 8, "Transducer", 10, 10,
            {A(-0.65f, -0.75f, 1), A(0.8f, 0.7f, 2), A(0.75f, -0.72f, 4), A(-0.74f, 0.65f, 8)}, OBalloon),
        Row(23, 9, "Thermometer", 10, 5, {A(-1, 0.8f, 1), A(1, 0.8f, 2), A(0.5f, -1, 4)}, OThermometer),
        Row(23, 10, "Flowmeter", 10, 5, kLRTB, OracleRect, OFlowmeterStroke),
    };
    for (PathKindExpect& k : kinds) {
        if (k.catalogue == 22 && k.index == 0) k.passes = {{OGlobeDisc, OGlobeDisc, true}};
        if (k.catalogue == 22 && k.index == 6) k.passes = {{OHourglass, OHourglass, true}};
        if (k.catalogue == 22 && k.index == 7) k.passes = {{OAutoCirculationArrow, OAutoCirculationArrow, true}};
        if ((k.catalogue == 22 && k.index == 4) || (k.catalogue == 23 && k.index == 9)) {
            // Painted in the line colour alone: filled with the line's brush, then stroked.
            k.lineSolid = k.fill;
            k.lineStroke = k.fill;
            k.paintsFill = false;
        }
        if (k.catalogue == 23 && k.index >= 6 && k.index <= 8) {
            k.flags |= kExpectOwnStyle;
            k.textBox = label;
        }
        if (k.catalogue == 22 && k.w == 12 && k.h == 4) k.hitPoints = 500;  // flat
    }
    // Circles and ellipses of four Beziers: their control points stand out when turned.
    for (PathKindExpect& k : kinds) k.curveSlack = 0.15f;
    return kinds;
}

const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

const PathKindExpect& Kind(unsigned catalogue, unsigned index)
{
    for (const PathKindExpect& k : Kinds())
        if (k.catalogue == catalogue && k.index == index) return k;
    ADD_FAILURE() << "no row " << catalogue << "/" << index;
    return Kinds()[0];
}

std::vector<const PathKindExpect*> Built()
{
    return PathKindPointers(Kinds());
}

std::string TextOf(const KDSymbol& s)
{
    return s.pText && s.pText->text.text.GetBuffer() ? s.pText->text.text.GetBuffer() : std::string();
}

// The format commands of a text, as (position, type, value).
std::vector<std::tuple<uint64_t, int32_t, int32_t>> Commands(const LRichTextArea& text)
{
    std::vector<std::tuple<uint64_t, int32_t, int32_t>> out;
    for (const LTextFormatCommand* c = text.text.commands.head; c; c = c->next)
        out.emplace_back(c->position, c->type, c->value);
    return out;
}

// The box of a recorded path's points, control points included (those of a circle stay within
// its radius).
LBoundingBox2T<float> PointsBox(const std::vector<LPointTemplate<float>>& points)
{
    LBoundingBox2T<float> box(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const LPointTemplate<float>& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace

using PipingCatalogue = PathKindTest;

TEST_F(PipingCatalogue, EverySlotOfTheSevenCataloguesHasItsName)
{
    const char* const names[] = {"Valves", "Instrumentation", "Lines and Piping", "Filter",
                                 "Pump",   "Compressor",      "Electrical Machine"};
    const unsigned counts[] = {9, 11, 9, 11, 9, 10, 10};
    for (unsigned c = 22; c <= 28; ++c) {
        SCOPED_TRACE(c);
        EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(c), names[c - 22]);
        ASSERT_EQ(KDSymbolLibrary::GetFactoryCount(c), counts[c - 22]);
        const std::vector<const char*>& want = PipingNames()[c - 22];
        ASSERT_EQ(want.size(), counts[c - 22]);
        for (unsigned i = 0; i < counts[c - 22]; ++i) {
            KDSymbolFactory* f = KDSymbolLibrary::GetFactory(c, i);
            ASSERT_NE(f, nullptr) << i;
            EXPECT_STREQ(f->GetName(), want[i]) << i;
            EXPECT_EQ(f->GetCatalogueIndex(), c);
            EXPECT_EQ(f->GetIndexInCatalogue(), i);
            EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(f) != nullptr, c > 23 && c < 27) << i;
        }
        EXPECT_EQ(KDSymbolLibrary::GetFactory(c, counts[c - 22]), nullptr);
    }
    EXPECT_STREQ(KDSymbolLibrary::GetFactory(24, 7)->GetName(), "Mechical link");
    EXPECT_STREQ(KDSymbolLibrary::GetFactory(23, 1)->GetName(), "Indicator2");
}

TEST_F(PipingCatalogue, EveryKindHasItsDefaultsAndAnchors)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
}

// Row by row: each row's cairo and pixel checks are a case of their own.
class PipingKind : public PathKindTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(PipingKind, BoundsAndHitsAgreeWithCairo)
{
    ExpectMatchesOracle(Kinds()[GetParam()]);
}

TEST_P(PipingKind, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    const PathKindExpect& k = Kinds()[GetParam()];
    ExpectBoundsCoverPaint(k);
    ExpectOneTextPaint(k);
    ExpectFiniteWhenDegenerate(k);
}

INSTANTIATE_TEST_SUITE_P(Rows, PipingKind, ::testing::Range<size_t>(0, 20));

TEST_F(PipingCatalogue, TheTableHoldsEveryKindDrawn)
{
    EXPECT_EQ(Kinds().size(), 20u);
}

TEST_F(PipingCatalogue, CreatePIDextHoldsTheTextInTheDefaultFormat)
{
    LRichTextArea* text = CreatePIDext("LR\n\n47");
    ASSERT_NE(text, nullptr);
    const std::string bytes = text->text.text.GetBuffer();
    EXPECT_EQ(bytes, std::string("\x4C\x52\x0A\x0A\x34\x37", 6));
    EXPECT_EQ(text->GetStringLength(), 6u);
    EXPECT_TRUE(text->layoutStale);
    EXPECT_EQ(text->horizontalAlignment, LAlignmentXCentre);
    EXPECT_EQ(text->verticalAlignment, LAlignmentYMiddle);
    // One command of each kind, all at 0; the size 24 half-points.
    const LRichTextArea plain;
    const auto commands = Commands(*text);
    EXPECT_EQ(commands, Commands(plain));
    ASSERT_EQ(commands.size(), 7u);
    std::set<int32_t> types;
    for (const auto& c : commands) {
        EXPECT_EQ(std::get<0>(c), 0u);
        types.insert(std::get<1>(c));
    }
    EXPECT_EQ(types.size(), 7u);
    EXPECT_EQ(text->GetStateIndependent(0).size, 24);
    EXPECT_STREQ(text->text.GetFontInTable(0), "Lucida Grande");
    delete text;
    LRichTextArea* empty = CreatePIDext("");
    EXPECT_EQ(empty->GetStringLength(), 0u);
    EXPECT_EQ(Commands(*empty), Commands(plain));
    delete empty;
}

TEST_F(PipingCatalogue, InstrumentsAreBornWithTheirTopAlignedLabels)
{
    struct Case {
        unsigned index;
        const char* text;
    };
    for (const Case& c : {Case{6, "TI"}, Case{7, "LR\n\n47"}, Case{8, "1\n\nP"}}) {
        SCOPED_TRACE(c.text);
        PathKindObject o(Kind(23, c.index));
        ASSERT_NE(o.symbol->pText, nullptr);
        EXPECT_EQ(TextOf(*o.symbol), c.text);
        EXPECT_EQ(o.symbol->pText->horizontalAlignment, LAlignmentXCentre);
        EXPECT_EQ(o.symbol->pText->verticalAlignment, LAlignmentYTop);
        EXPECT_TRUE(o.symbol->HasDefaultText());
        EXPECT_NE(o.symbol->nStates & kKDStateTextChanged, 0u);
        // Laid out from the top of its own box: (-w, -0.75h) to (w, 0.75h).
        o.symbol->LayoutText();
        const LBoundingBox2T<float> b = o.symbol->GetTextBounds();
        EXPECT_NEAR(b.top, -7.5f, 1e-4);
        EXPECT_NEAR(b.left, -10, 1e-4);
        EXPECT_NEAR(b.right, 10, 1e-4);
    }
    for (unsigned index = 0; index < 11; ++index) {
        if (index >= 6 && index <= 8) continue;
        PathKindObject o(Kind(23, index));
        EXPECT_FALSE(o.symbol->HasDefaultText()) << index;
    }
    ExpectTextBoxes(23, {{"Temp Indicator", 6, Vec2<float>(10, 10), LBoundingBox2T<float>(-10, -7.5f, 10, 7.5f)},
                         {"Level Recorder", 7, Vec2<float>(4, 20), LBoundingBox2T<float>(-4, -15, 4, 15)},
                         {"Indicator", 0, Vec2<float>(10, 10), LBoundingBox2T<float>(-9.5f, -9.5f, 9.5f, 9.5f)}});
}

TEST_F(PipingCatalogue, InstallingTheBlockASymbolHoldsChangesNothing)
{
    PathKindObject o(Kind(23, 6));
    LRichTextArea* held = o.symbol->pText;
    o.symbol->nStates = 0;
    o.symbol->bTextBoundsStale = false;
    KDPipingInstallText(*o.symbol, held);
    EXPECT_EQ(o.symbol->pText, held);
    EXPECT_EQ(o.symbol->nStates, 0u);
    EXPECT_FALSE(o.symbol->bTextBoundsStale);
    // Another block replaces it and marks the symbol.
    KDPipingInstallText(*o.symbol, CreatePIDext("TT"));
    EXPECT_EQ(TextOf(*o.symbol), "TT");
    EXPECT_EQ(o.symbol->nStates & (kKDStateChanged | kKDStateTextChanged), kKDStateChanged | kKDStateTextChanged);
    EXPECT_TRUE(o.symbol->bTextBoundsStale);
}

TEST_F(PipingCatalogue, TransducerIsBornTurnedWithItsAnchorsFacingTheSides)
{
    PathKindObject o(Kind(23, 8));
    EXPECT_EQ(o.symbol->rRotation.c, 0.70710677f);
    EXPECT_EQ(o.symbol->rRotation.s, -0.70710677f);
    const Vec2<float> want[] = {Vec2<float>(-0.99f, -0.07f), Vec2<float>(1.06f, -0.07f), Vec2<float>(0.02f, -1.04f),
                                Vec2<float>(-0.06f, 0.98f)};
    const float c = o.symbol->rRotation.c, s = o.symbol->rRotation.s;
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vec2<float> a = o.symbol->GetAnchorPosition(i);
        EXPECT_NEAR(a.x * c - a.y * s, want[i].x, 0.01);
        EXPECT_NEAR(a.x * s + a.y * c, want[i].y, 0.01);
    }
}

TEST_F(PipingCatalogue, SolidDetailsTakeTheLineColourOrTheFillOrNothing)
{
    const LGuiColorAlpha line(0, 0x8000, 0, 255), fill(0xFF00, 0, 0, 255);
    struct Case {
        const char* what;
        bool fill, stroke;
        int solids;  // detail fills in the line colour, or in the fill colour when there is no line
        LGuiColorAlpha colour;
    };
    // Globe valve: the disc of radius 3.2; check valve: the arrowhead.
    for (unsigned index : {0u, 4u}) {
        SCOPED_TRACE(index);
        for (const Case& c : {Case{"both", true, true, 1, line}, Case{"fill alone", true, false, 1, fill},
                              Case{"neither", false, false, 0, line}}) {
            SCOPED_TRACE(c.what);
            PathKindObject o(Kind(22, index));
            PathKindBare(*o.symbol);
            if (c.fill) o.symbol->pFillBrush = new KDSolidBrush(fill);
            if (c.stroke) {
                o.symbol->pStroke = PathKindStroke(1);
                static_cast<KDSolidBrush*>(o.symbol->pStroke->pBrush)->colour = line;
            }
            RecordingPainter r;
            o.node->Paint(r, Mat2<float>(), nullptr);
            const RecordingPainter::Call* detail = nullptr;
            for (const RecordingPainter::Call& call : r.calls)
                if (call.what == "FillPath") detail = &call;
            if (!c.solids) {
                EXPECT_EQ(r.Count("FillPath") + r.Count("DrawPath"), 0);
                continue;
            }
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->brush.colour, c.colour);
            if (index == 0) {
                // Filled at its radius where no line shrinks the fill.
                if (!c.stroke)
                    ExpectBoxNear(PointsBox(detail->points), LBoundingBox2T<float>(-3.2f, -3.2f, 3.2f, 3.2f), 1e-4f);
            } else if (!c.stroke) {
                const std::vector<P> head(detail->points.end() - 3, detail->points.end());
                EXPECT_NEAR(head[0].x, 9.12f, 1e-4);
                EXPECT_NEAR(head[0].y, 2.2f, 1e-4);
                EXPECT_NEAR(head[1].x, 9, 1e-4);
                EXPECT_NEAR(head[1].y, 4, 1e-4);
                EXPECT_NEAR(head[2].x, 12, 1e-4);
                EXPECT_NEAR(head[2].y, 4, 1e-4);
            }
            EXPECT_EQ(r.Count("DrawPath") > 0, c.stroke);
        }
    }
}

TEST_F(PipingCatalogue, FlowmeterLoopsSitInsideItsRectangle)
{
    LGraphicsPath fill, stroke;
    KDPipingFlowmeterPathMake(fill, stroke, Vec2<float>(10, 5));
    const std::vector<P> points = PathPoints(stroke);
    // The loops' outer points (+-7.5, 0) and their tops and bottoms (+-3.75, +-3): radii 3.75 and 3.
    const auto has = [&](float x, float y) {
        for (const P& p : points)
            if (std::fabs(p.x - x) < 1e-4f && std::fabs(p.y - y) < 1e-4f) return true;
        return false;
    };
    for (float x : {-3.75f, 3.75f}) {
        EXPECT_TRUE(has(x, -3)) << x;
        EXPECT_TRUE(has(x, 3)) << x;
    }
    EXPECT_TRUE(has(7.5f, 0));
    EXPECT_TRUE(has(-7.5f, 0));
    ExpectBoxNear(fill.GetBounds(), LBoundingBox2T<float>(-10, -5, 10, 5));
    PathKindObject o(Kind(23, 10));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(9, 4), Mat2<float>(), nullptr));
}

TEST_F(PipingCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("PipingCatalogue.IconsMatchTheirReferences", [](bool dark) {
        const char* const stems[] = {"piping-valves", "piping-instruments", "piping-lines", "piping-filters",
                                     "piping-pumps",  "piping-compressors", "piping-machines"};
        for (unsigned c = 22; c <= 28; ++c) ExpectIconSheetsMatch(c, KDSymbolLibrary::GetFactoryCount(c), stems[c - 22], dark);
    });
}

// --- Files ---

using PipingFiles = CatalogueFiles;

TEST_F(PipingFiles, EveryKindSurvivesSaveAndLoadTurnedAndLabelled)
{
    ExpectKindsSurviveSaveAndLoad(Built(), true);
    ExpectKindsSurviveSaveAndLoad(Built());
}

TEST_F(PipingFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    ExpectPlaceholdersLoadAsRealKinds(Built());
}

TEST_F(PipingFiles, RemovedLabelStaysRemoved)
{
    for (unsigned index : {6u, 7u, 8u}) ExpectRemovedDefaultTextStaysRemoved(23, index);
}

TEST_F(PipingFiles, LevelRecorderKeepsItsLabelAndAlignmentsThroughAFile)
{
    ExpectKeptOverTwoRounds(
        KDSymbolLibrary::GetFactory(23, 7), [](KDDocumentManager&, KDSymbol&) {},
        [](const KDSymbol& s) {
            ASSERT_NE(s.pText, nullptr);
            EXPECT_EQ(TextOf(s), "LR\n\n47");
            EXPECT_EQ(s.pText->horizontalAlignment, LAlignmentXCentre);
            EXPECT_EQ(s.pText->verticalAlignment, LAlignmentYTop);
            EXPECT_EQ(s.pText->GetStateIndependent(0).size, 24);
        });
}

// --- In the main window ---

using PipingUserPath = CatalogueUserPath;

TEST_F(PipingUserPath, EveryValvePlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(22, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "piping-valves");
}

TEST_F(PipingUserPath, EveryInstrumentPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(23, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "piping-instruments");
}

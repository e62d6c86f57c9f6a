// The compressor and electrical machine catalogues: one table of what each kind must be, checked
// against cairo, the painted pixels and the label paint; then the points each drawing must pass,
// the parts painted in the line colour, the lettered machines and their palette captions, the
// files and the main window.
#include <gtest/gtest.h>

#include "catalogues/pathkind.h"
#include "catalogues/symbol_piping.h"
#include "catalogue_checks.h"
#include "llib/gtk/imagebufferpainter.h"
#include "pfd_fixture.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- The outlines as cairo draws them ---

// A Bezier through multiples of the half-size: start, two controls, end; joined to the current
// point by a line, or a figure of its own.
void OCurve(cairo_t* cr, float w, float h, std::initializer_list<float> xy, bool join = false)
{
    const float* p = xy.begin();
    if (join) {
        cairo_line_to(cr, p[0] * w, p[1] * h);
    } else {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, p[0] * w, p[1] * h);
    }
    cairo_curve_to(cr, p[2] * w, p[3] * h, p[4] * w, p[5] * h, p[6] * w, p[7] * h);
}

// The box from (x, y), w wide and h high, in multiples of the half-size.
void OBox(cairo_t* cr, float w, float h, float x, float y, float bw, float bh)
{
    cairo_rectangle(cr, x * w, y * h, bw * w, bh * h);
}

void OBag(cairo_t* cr, float w, float h)
{
    OCurve(cr, w, h, {-1, -0.3f, -0.5f, -0.75f, 0.5f, -0.75f, 1, -0.3f});
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, -w, h);
    cairo_close_path(cr);
    OTriangle(cr, w, h, -0.4f, -1, 0.4f, -1, 0, -0.65f);
    OLine(cr, w, h, 0, -1, 0, -0.65f);
}

void OAirCompressor(cairo_t* cr, float w, float h)
{
    OCurve(cr, w, h, {-0.8f, -1, -1.05f, -0.6f, -1.05f, -0.2f, -0.8f, 0.2f});
    OCurve(cr, w, h, {0.8f, 0.2f, 1.05f, -0.2f, 1.05f, -0.6f, 0.8f, -1}, true);
    cairo_close_path(cr);
    OracleEllipse(cr, -0.5 * w, 0.65 * h, 0.43 * h, 0.43 * h);
    OracleEllipse(cr, 0.5 * w, 0.65 * h, 0.43 * h, 0.43 * h);
}

void OAxialCompressor(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.8f, -0.6f, -0.8f, 1, 1, 0.6f, 1, -0.2f});
    OLine(cr, w, h, -1, -1, -0.6f, -1);
    OLine(cr, w, h, -0.6f, -1, -0.6f, -0.6f);
    OLine(cr, w, h, 0.5f, -0.35f, 0.5f, -0.9f);
    OLine(cr, w, h, 0.5f, -0.9f, 0.9f, -0.9f);
    OTriangle(cr, w, h, 0.9f, -0.8f, 0.9f, -1, 1, -0.9f);
}

void OCentrifugalPump(cairo_t* cr, float w, float h)
{
    // The casing, left open across its inlet.
    OCurve(cr, w, h, {-1, 0.1f, -0.7f, 0.9f, 0.75f, 0.8f, 0.6f, -0.3f});
    cairo_line_to(cr, w, -0.3 * h);
    cairo_line_to(cr, w, -h);
    cairo_line_to(cr, -0.3 * w, -h);
    OCurve(cr, w, h, {-0.3f, -1, -0.7f, -0.9f, -0.875f, -0.7f, -1, -0.3f}, true);
    // The foot, back to its first point without a close.
    OPoly(cr, w, h, {-0.5f, 0.58f, -0.8f, 1, 0.85f, 1, 0.4f, 0.4f}, false);
    cairo_curve_to(cr, 0.1 * w, 0.72 * h, -0.4 * w, 0.61 * h, -0.5 * w, 0.58 * h);
}

void OBlowerSolids(cairo_t* cr, float w, float h)
{
    OBox(cr, w, h, -0.1f, -0.03f, 0.2f, 0.3f);
    OBox(cr, w, h, -0.8f, 0.575f, 0.5f, 0.1f);
}

void OBlower(cairo_t* cr, float w, float h)
{
    cairo_matrix_t frame;
    cairo_get_matrix(cr, &frame);
    cairo_translate(cr, 0, 0.65 * h);
    OCentrifugalPump(cr, 0.6f * w, 0.375f * h);
    cairo_set_matrix(cr, &frame);
    OCurve(cr, w, h, {-0.4f, -0.85f, -0.3f, -1, 0.3f, -1, 0.4f, -0.85f});
    OCurve(cr, w, h, {0.4f, -0.15f, 0.3f, 0, -0.3f, 0, -0.4f, -0.15f}, true);
    cairo_close_path(cr);
    OBlowerSolids(cr, w, h);
    OLine(cr, w, h, -1, 0.5f, -1, 0.8f);
    OLine(cr, w, h, -1, 0.65f, -0.8f, 0.65f);
    OLine(cr, w, h, 1, 0.3f, 1, 0.5f);
    OLine(cr, w, h, 1, 0.4f, 0.6f, 0.4f);
}

void OBarrelBody(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.8f, -1, -0.8f, 1, 0.8f, 1, 0.8f, -1});
}

void OBarrelHoops(cairo_t* cr, float w, float h)
{
    for (int i = 0; i < 6; ++i) OBox(cr, w, h, -1, 0.38f * float(i) - 1, 2, 0.1f);
}

void OEjectorBody(cairo_t* cr, float w, float h)
{
    ODisc(cr, w, h);
    OracleLine(cr, -0.28 * w, -0.97 * w, 0.97 * w, -0.2 * h);
    OracleLine(cr, -0.28 * w, 0.97 * w, 0.97 * w, 0.2 * h);
}

void OEjectorCurves(cairo_t* cr, float w, float h)
{
    OCurve(cr, w, h, {-0.82f, -0.55f, -0.5f, -0.2f, 0.1f, -0.15f, 0.48f, -0.5f});
    OCurve(cr, w, h, {-0.82f, 0.55f, -0.5f, 0.2f, 0.1f, 0.15f, 0.48f, 0.5f});
}

void OBoiler(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.4f, -1, -0.4f, -0.6f, -1, -0.2f, -1, 1, 1, 1, 1, -0.2f, 0.4f, -0.6f, 0.4f, -1}, false);
}

void ORingInner(cairo_t* cr, float w, float)
{
    OracleEllipse(cr, 0.0, 0.0, 0.8 * w, 0.8 * w);
}

void ORingImpeller(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0.0, 0.0, 0.2 * w, 0.2 * w);
    for (float s : {1.0f, -1.0f}) {
        OLine(cr, w, h, -0.15f * s, -0.13f * s, -0.15f * s, -0.4f * s);
        OLine(cr, w, h, -0.2f * s, 0.08f * s, -0.45f * s, 0.08f * s);
        OLine(cr, w, h, -0.2f * s, -0.05f * s, -0.4f * s, -0.2f * s);
        OLine(cr, w, h, -0.05f * s, 0.2f * s, -0.25f * s, 0.375f * s);
    }
}

void OPistonCompressor(cairo_t* cr, float w, float h)
{
    ODisc(cr, w, h);
    OLine(cr, w, h, -0.5f, -0.8f, 1, -0.2f);
    OLine(cr, w, h, -0.5f, 0.8f, 1, 0.2f);
    OLine(cr, w, h, -0.2f, 0, 0.3f, 0);
    OLine(cr, w, h, 0.3f, 0.2f, 0.3f, -0.2f);
}

void OBedColumn(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    OColumnLines(cr, w, h, {0.7f, -0.7f});
}

void OBed(cairo_t* cr, float w, float h)
{
    OBox(cr, w, h, -1, -0.5f, 2, 1);
}

void OWave(cairo_t* cr, float w, float h)
{
    OCurve(cr, w, h, {-0.5f, 0.4f, -0.2f, 0.1f, 0.2f, 0.8f, 0.5f, 0.4f});
}

void ODieselMotor(cairo_t* cr, float w, float h)
{
    OBox(cr, w, h, -1, -0.1f, 0.4f, 0.2f);
    OBox(cr, w, h, -0.6f, -1, 1, 2);
    OracleEllipse(cr, 0.6 * w, 0.5 * h, 0.1 * w, 0.28 * w);
    OracleEllipse(cr, 0.6 * w, -0.5 * h, 0.1 * w, 0.28 * w);
    OBox(cr, w, h, 0.8f, -1, 0.2f, 2);
}

void OElectricMotor(cairo_t* cr, float w, float h)
{
    OBox(cr, w, h, -1, -0.75f, 1.6f, 1.5f);
    OLine(cr, w, h, -0.6f, -1, -0.6f, 1);
    OLine(cr, w, h, 0.3f, -1, 0.3f, 1);
    OLine(cr, w, h, 0.6f, 0, 1, 0);
}

void OHairpinExchanger(cairo_t* cr, float w, float h)
{
    OBox(cr, w, h, -0.6f, -0.65f, 1.3f, 0.4f);
    OBox(cr, w, h, -0.6f, 0.1f, 1.3f, 0.4f);
    OBox(cr, w, h, -0.3f, -0.8f, 0.2f, 0.15f);
    OBox(cr, w, h, 0.3f, -0.8f, 0.2f, 0.15f);
    OBox(cr, w, h, -0.3f, 0.5f, 0.2f, 0.15f);
    OBox(cr, w, h, 0.3f, 0.5f, 0.2f, 0.15f);
    OCurve(cr, w, h, {0.7f, 0.45f, 1.1f, 0.2f, 1.1f, -0.2f, 0.7f, -0.45f});
    OLine(cr, w, h, -0.8f, -0.45f, 0.7f, -0.45f);
    OLine(cr, w, h, -0.9f, 0.3f, 0.7f, 0.3f);
    OLine(cr, w, h, -0.6f, 0.9f, -0.6f, -0.9f);
    OLine(cr, w, h, -0.9f, -0.9f, -0.6f, -0.9f);
    OTriangle(cr, w, h, -0.9f, -1, -0.9f, -0.8f, -1, -0.9f);
    OTriangle(cr, w, h, -0.9f, 0.4f, -0.9f, 0.2f, -1, 0.3f);
}

void OUTubeHeatExchanger(cairo_t* cr, float w, float h)
{
    OBox(cr, w, h, -1, -1, 0.3f, 2);
    OPoly(cr, w, h, {-0.7f, 0.7f, -0.7f, -0.7f}, false);
    OCurve(cr, w, h, {0.85f, -0.7f, 1.05f, -0.4f, 1.05f, 0.4f, 0.85f, 0.7f}, true);
    cairo_close_path(cr);
}

void OSinglePassHeatExchanger(cairo_t* cr, float w, float h)
{
    OBox(cr, w, h, -1, -1, 0.25f, 2);
    OBox(cr, w, h, 0.75f, -1, 0.25f, 2);
    OBox(cr, w, h, -0.75f, -0.6f, 1.5f, 1.2f);
}

void OReboiler(cairo_t* cr, float w, float h)
{
    OCurve(cr, w, h, {-0.85f, 0.1f, -1, 0.4f, -1, 0.7f, -0.85f, 1});
    OCurve(cr, w, h, {0.8f, 1, 1, 0.5f, 1, -0.5f, 0.8f, -1}, true);
    cairo_line_to(cr, -0.1 * w, -h);
    cairo_line_to(cr, -0.6 * w, 0.1 * h);
    cairo_close_path(cr);
    OLine(cr, w, h, -0.6f, -0.2f, -0.6f, 1);
    OLine(cr, w, h, -0.95f, 0.5f, -0.6f, 0.5f);
    OLine(cr, w, h, 0.4f, 0.1f, 0.4f, 1);
}

void OHeater(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0.0, 0.0, 0.6 * w, 0.6 * w);
    const float zigzag[] = {-0.58f, -0.1f, -0.3f, -0.1f, -0.1f, -0.4f, 0.1f, 0.4f, 0.3f, 0.1f, 0.58f, 0.1f};
    for (int i = 0; i < 5; ++i) OLine(cr, w, h, zigzag[2 * i], zigzag[2 * i + 1], zigzag[2 * i + 2], zigzag[2 * i + 3]);
    OLine(cr, w, h, 1, -1, -1, 1);
    OTriangle(cr, w, h, -0.95f, 0.85f, -0.85f, 0.95f, -1, 1);
}

// --- The table ---

LBoundingBox2T<float> Inset(float w, float h)
{
    return LBoundingBox2T<float>(-(w - 0.5f), -std::max(0.0f, h - 0.5f), w - 0.5f, std::max(0.0f, h - 0.5f));
}

const std::vector<A> kLRTB = {A(-1, 0, 1), A(1, 0, 2), A(0, -1, 4), A(0, 1, 8)};
// The bottom anchor faces down and the top one up.
const std::vector<A> kLRBT = {A(-1, 0, 1), A(1, 0, 2), A(0, 1, 8), A(0, -1, 4)};
constexpr unsigned kLocked = kExpectNoAutoAnchor | kExpectDimensionLocked;

PathKindExpect Row(unsigned catalogue, unsigned index, const char* name, float w, float h, std::vector<A> anchors,
                   KDOracleBuild fill, unsigned flags = kLocked)
{
    return PathKindExpect{catalogue, index, name, w, h, std::move(anchors), flags, Inset(w, h), {}, fill, nullptr,
                          true};
}

std::vector<PathKindExpect> MakeKinds()
{
    std::vector<PathKindExpect> kinds = {
        Row(27, 0, "Bag", 7, 12, kLRBT, OBag),
        Row(27, 1, "Air Compressor", 14, 7, {A(-1, -0.35f, 1), A(1, -0.32f, 2)}, OAirCompressor),
        Row(27, 2, "Axial Compressor", 14, 10, {A(-1, -1, 1), A(1, -0.9f, 2)}, OAxialCompressor),
        Row(27, 3, "Centrifugal Blower", 12, 20, {A(-1, 0.65f, 1), A(1, 0.4f, 2)}, OBlower),
        Row(27, 4, "Barrel", 6, 10, {A(-0.8f, 0, 1), A(0.8f, 0, 2), A(0, -1, 4), A(0, 1, 8)}, OBarrelBody,
            kExpectNoAutoAnchor),
        Row(27, 5, "Ejector Compressor", 10, 10, kLRTB, OEjectorBody),
        Row(27, 6, "Boiler", 10, 12, kLRBT, OBoiler),
        Row(27, 7, "Liquid Ring Compressor", 20, 20, kLRTB, ODisc),
        Row(27, 8, "Piston Compressor", 12, 12, kLRBT, OPistonCompressor),
        Row(27, 9, "Liquidized Bed Column", 6, 14, kLRBT, OBedColumn),
        Row(28, 0, "AC Generator", 12, 12, kLRBT, ODisc, kLocked | kExpectOwnStyle),
        Row(28, 1, "AC Motor", 12, 12, kLRBT, ODisc, kLocked | kExpectOwnStyle),
        Row(28, 2, "Diesel Motor", 20, 12, kLRBT, ODieselMotor),
        Row(28, 3, "Electric Motor", 15, 8, {A(-1, 0, 1), A(1, 0, 2), A(0, 0.75f, 8), A(0, -0.75f, 4)},
            OElectricMotor),
        Row(28, 4, "Gear", 10, 10, kLRTB, OracleRect, kLocked | kExpectOwnStyle),
        Row(28, 5, "Hairpin Exchanger", 40, 25,
            {A(-1, -0.9f, 1), A(-1, 0.3f, 1), A(-0.2f, 0.65f, 8), A(0.4f, 0.65f, 8), A(-0.2f, -0.8f, 4),
             A(0.4f, -0.8f, 4), A(1, 0, 2)},
            OHairpinExchanger),
        Row(28, 6, "U-Tube Heat Exchanger", 35, 15, {A(-1, 0, 1), A(0, -0.7f, 4), A(0, 0.7f, 8), A(1, 0, 2)},
            OUTubeHeatExchanger),
        Row(28, 7, "Single Pass Heat Exchanger", 35, 15, {A(-1, 0, 1), A(0, -0.6f, 4), A(0, 0.6f, 8), A(1, 0, 2)},
            OSinglePassHeatExchanger),
        Row(28, 8, "Reboiler", 35, 15, {A(-1, 0.5f, 1), A(0, -1, 4), A(0, 1, 8), A(0.95f, 0, 2)}, OReboiler),
        Row(28, 9, "Heater", 15, 17, {A(-1, 1, 9), A(1, -1, 6)}, OHeater),
    };
    for (PathKindExpect& k : kinds) {
        const unsigned slot = k.catalogue * 100 + k.index;
        if (slot == 2704) k.passes = {{OBarrelHoops, OBarrelHoops, false}};
        if (slot == 2705) k.passes = {{OEjectorCurves, OEjectorCurves, false}};
        if (slot == 2707)
            k.passes = {{ODisc, ODisc, true}, {ORingInner, ORingInner, false}, {ORingImpeller, ORingImpeller, false}};
        if (slot == 2709) k.lineSolid = k.lineStroke = OBed;
        if (slot == 2703) k.lineSolid = k.lineStroke = OBlowerSolids;
        if (slot == 2800 || slot == 2801) {
            k.passes = {{OWave, OWave, false}};
            // The wave's second control point stands 0.3h below the curve; on a flat symbol the
            // wave leaves the circle and its plain bounds count that point.
            k.boundsSlack = 0.15f;
        }
        // Circles and ellipses of four Beziers: their control points stand out when turned.
        k.curveSlack = 0.15f;
    }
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

std::vector<unsigned> Slots(unsigned catalogue)
{
    std::vector<unsigned> out;
    for (const PathKindExpect& k : Kinds())
        if (k.catalogue == catalogue) out.push_back(k.index);
    return out;
}

// The box of a recorded path's points, control points included.
LBoundingBox2T<float> PointsBox(const std::vector<P>& points)
{
    LBoundingBox2T<float> box(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const P& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// Every path of a kind's builders at a half-size, in one.
template <void (*Make)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
void BothPaths(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    LGraphicsPath second;
    Make(path, second, halfSize);
    path.AddPath(second, false);
}

void LiquidRingAll(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddCircle(0, 0, halfSize.x);
    BothPaths<KDPipingLiquidRingCompressorPathMake>(path, halfSize);
}

void GearBox(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRectanglePath(path, halfSize);
}

}  // namespace

// --- Every kind ---

using PipingMachinesCatalogue = PathKindTest;

TEST_F(PipingMachinesCatalogue, EveryKindHasItsDefaultsAndAnchors)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
}

class PipingMachinesKind : public PathKindTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(PipingMachinesKind, BoundsAndHitsAgreeWithCairo)
{
    ExpectMatchesOracle(Kinds()[GetParam()]);
}

TEST_P(PipingMachinesKind, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    const PathKindExpect& k = Kinds()[GetParam()];
    ExpectBoundsCoverPaint(k);
    ExpectOneTextPaint(k);
    ExpectFiniteWhenDegenerate(k);
}

INSTANTIATE_TEST_SUITE_P(Rows, PipingMachinesKind, ::testing::Range<size_t>(0, 20));

TEST_F(PipingMachinesCatalogue, TheTableHoldsEveryKindDrawn)
{
    EXPECT_EQ(Kinds().size(), 20u);
    for (unsigned c : {27u, 28u})
        for (unsigned i = 0; i < 10; ++i) {
            const bool drawn = dynamic_cast<KDPlaceholderSymbolFactory*>(KDSymbolLibrary::GetFactory(c, i)) == nullptr;
            const std::vector<unsigned> slots = Slots(c);
            EXPECT_EQ(drawn, std::find(slots.begin(), slots.end(), i) != slots.end()) << c << "/" << i;
        }
}

// --- The drawings ---

// Points each drawing passes (within 0.01) or must leave alone, at the default half-size; where
// a point carries an anchor, the anchor sits on it.
TEST_F(PipingMachinesCatalogue, DrawingsPassTheirPointsAndAnchorsSitOnThem)
{
    struct Spot {
        float x, y;
        bool on;
        int anchor;  // -1: none
    };
    struct Case {
        unsigned catalogue, index;
        void (*build)(LGraphicsPath&, const Vec2<float>&);
        std::vector<Spot> spots;
    };
    const Case cases[] = {
        // The dome's peak and the funnel's tip 0.15 above it.
        {27, 0, KDPipingBagPathMake, {{0, -7.65f, true, -1}, {0, -7.8f, true, -1}, {0, -7.72f, false, -1}}},
        // The wheels reach below the box.
        {27, 1, KDPipingAirCompressorPathMake,
         {{-7, 7.56f, true, -1}, {7, 7.56f, true, -1}, {-13.825f, -2.8f, true, -1}}},
        {27, 2, KDPipingAxialCompressorPathMake, {{-14, -10, true, 0}, {14, -9, true, 1}}},
        // The pump at half-size (7.2, 7.5) moved down by 13: the inlet pipe crosses its open
        // inlet; the shaft stops 0.1 short of its top; the anchors on the flanges.
        {27, 3, BothPaths<KDPipingCentrifugalBlowerPathMake>,
         {{-12, 13, true, 0}, {12, 8, true, 1}, {-9.6f, 11.5f, true, -1}, {-3.6f, 13.5f, true, -1},
          {-7.2f, 10.75f, true, -1}, {-7.2f, 13.75f, true, -1}, {-7.2f, 12.5f, false, -1}, {1.2f, 5.4f, true, -1},
          {0, 5.5f, true, -1}, {0, 5.45f, false, -1}, {-1.2f, -0.6f, true, -1}}},
        // Hoop tops 0.38h apart, the hoops 1.2 beyond the body.
        {27, 4, BothPaths<KDPipingBarrelPathMake>,
         {{0, -10, true, 2}, {0, -6.2f, true, -1}, {0, -2.4f, true, -1}, {0, 1.4f, true, -1}, {0, 5.2f, true, -1},
          {0, 9, true, -1}, {-6, -9.5f, true, -1}, {6, 9.5f, true, -1}, {-4.8f, 0, true, 0}, {-4.8f, -10, true, -1}}},
        // The chords' left ends on the circle.
        {27, 5, BothPaths<KDPipingEjectorCompressorPathMake>,
         {{-2.8f, -9.7f, true, -1}, {9.7f, -2, true, -1}, {-2.8f, 9.7f, true, -1}, {9.7f, 2, true, -1}}},
        // The neck's top is open.
        {27, 6, KDPipingBoilerPathMake, {{-4, -12, true, -1}, {4, -12, true, -1}, {0, -12, false, 3}}},
        {27, 7, LiquidRingAll, {{20, 0, true, 1}, {16, 0, true, -1}, {4, 0, true, -1}, {0, -20, true, 2}}},
        {27, 8, KDPipingPistonCompressorPathMake, {{12, 0, true, 1}, {0, 12, true, 2}, {3.6f, 2.4f, true, -1}}},
        // The tower's straight sides end 3.6 from the corners; the head lines cross it.
        {27, 9, BothPaths<KDPipingLiquidizedBedColumnPathMake>,
         {{6, -10.4f, true, -1}, {-6, 10.4f, true, -1}, {6, 0, true, 1}, {2.4f, -14, true, -1}, {6, -11.5f, false, -1},
          {0, -9.8f, true, -1}, {0, 9.8f, true, -1}, {0, 7, true, -1}, {0, -14, true, 3}}},
        {28, 0, BothPaths<KDPipingACGeneratorPathMake>,
         {{12, 0, true, 1}, {0, 12, true, 2}, {-6, 4.8f, true, -1}, {6, 4.8f, true, -1}, {0, 5.25f, true, -1}}},
        {28, 1, BothPaths<KDPipingACMotorPathMake>, {{-12, 0, true, 0}, {0, -12, true, 3}, {-6, 4.8f, true, -1}}},
        // Ellipses of radii 2 and 5.6 about (12, 6) and (12, -6).
        {28, 2, KDPipingDieselMotorPathMake,
         {{14, 6, true, -1}, {10, 6, true, -1}, {12, 0.4f, true, -1}, {12, 11.6f, true, -1}, {12, -11.6f, true, -1},
          {8, 0, true, -1}, {16, 0, true, -1}, {-20, 0, true, 0}}},
        // The body's edges carry the third and fourth anchors; the lines reach the box.
        {28, 3, KDPipingElectricMotorPathMake,
         {{0, 6, true, 2}, {0, -6, true, 3}, {-9, -8, true, -1}, {4.5f, 8, true, -1}, {15, 0, true, 1}}},
        {28, 4, GearBox, {{10, 10, true, -1}, {0, -10, true, 2}}},
        // The U-bend's apex, the arrow tips and the nozzles' outer edges.
        {28, 5, KDPipingHairpinExchangerPathMake,
         {{40, 0, true, 6}, {-40, -22.5f, true, 0}, {-40, 7.5f, true, 1}, {-8, 16.25f, true, 2}, {16, 16.25f, true, 3},
          {-8, -20, true, 4}, {16, -20, true, 5}, {-24, -22.5f, true, -1}, {-24, 22.5f, true, -1}}},
        {28, 6, KDPipingUTubeHeatExchangerPathMake, {{0, -10.5f, true, 1}, {0, 10.5f, true, 2}, {35, 0, true, 3}}},
        {28, 7, KDPipingSinglePassHeatExchangerPathMake,
         {{0, -9, true, 1}, {0, 9, true, 2}, {-26.25f, 0, true, -1}, {26.25f, 0, true, -1}, {-35, 0, true, 0}}},
        // The right end's apex; the left anchor just beyond the short line.
        {28, 8, KDPipingReboilerPathMake,
         {{33.25f, 0, true, 3}, {-33.25f, 7.5f, true, -1}, {-35, 7.5f, false, 0}, {0, -15, true, 1}}},
        // The diagonal between the anchors; the circle's radius follows w alone.
        {28, 9, KDPipingHeaterPathMake, {{15, -17, true, 1}, {-15, 17, true, 0}, {9, 0, true, -1}, {0, -9, true, -1}}},
    };
    // Round caps and joins: a line's own end counts as on it.
    LLineStyle style;
    style.startCap = style.endCap = style.lineJoin = 2;
    for (const Case& c : cases) {
        const PathKindExpect& k = Kind(c.catalogue, c.index);
        SCOPED_TRACE(k.name);
        LGraphicsPath path;
        c.build(path, Vec2<float>(k.w, k.h));
        for (const Spot& s : c.spots) {
            SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
            EXPECT_EQ(path.IsPointInOutline(s.x, s.y, 0.02f, &style), s.on);
            if (s.anchor < 0) continue;
            ASSERT_LT(size_t(s.anchor), k.anchors.size());
            EXPECT_NEAR(k.anchors[size_t(s.anchor)].position.x * k.w, s.x, 1e-4);
            EXPECT_NEAR(k.anchors[size_t(s.anchor)].position.y * k.h, s.y, 1e-4);
        }
    }
}

TEST_F(PipingMachinesCatalogue, BoilerNeckTopIsNeverStroked)
{
    PathKindObject o(Kind(27, 6));
    PathKindBare(*o.symbol);
    o.symbol->pStroke = PathKindStroke(1);
    o.symbol->vPosition = Vec2<float>(20, 20);
    PathKindCanvas canvas(160, 160);
    PaintNode(*o.node, canvas, Mat2<float>(4, 0, 0, 4, 0, 0));
    // The neck's sides at x = 16 and 24 (pixels 64 and 96), its open top at y = 8 (pixel 32).
    EXPECT_GT(canvas.Alpha(64, 34), 0);
    EXPECT_GT(canvas.Alpha(96, 34), 0);
    for (int x = 68; x <= 92; ++x) EXPECT_EQ(canvas.Alpha(x, 32), 0) << x;
}

TEST_F(PipingMachinesCatalogue, BarrelHoopsAreBoundedButClicksKeepToTheBody)
{
    PathKindObject o(Kind(27, 4));
    PathKindBare(*o.symbol);
    o.symbol->pStroke = PathKindStroke(1);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    EXPECT_LE(b.left, -6.5f);
    EXPECT_GE(b.right, 6.5f);
    // At 10 pixels a unit the click tolerance is 0.4: a hoop's end 1.1 beyond the body does not
    // take the click, the body does.
    const Mat2<float> view(10, 0, 0, 10, 0, 0);
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(-59, -99.5f), view, nullptr));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(-40, -99.5f), view, nullptr));
    // Free to stretch: the hoops keep 0.38h apart and 0.1h high.
    EXPECT_FALSE(o.symbol->IsDimensionLocked());
    LGraphicsPath body, hoops;
    KDPipingBarrelPathMake(body, hoops, Vec2<float>(6, 20));
    const std::vector<P> points = PathPoints(hoops);
    ASSERT_EQ(points.size(), 24u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(points[4 * i].y, -20 + 7.6f * float(i), 1e-4) << i;
        EXPECT_NEAR(points[4 * i + 2].y - points[4 * i].y, 2, 1e-4) << i;
    }
}

// Parts painted in the line colour: filled with the line's brush, with the fill's where there is
// no line, not at all with neither.
TEST_F(PipingMachinesCatalogue, SolidPartsTakeTheLineColourOrTheFillOrNothing)
{
    const LGuiColorAlpha line(0, 0x8000, 0, 255), fill(0xFF00, 0, 0, 255);
    struct Style {
        const char* what;
        bool fill, stroke;
        LGuiColorAlpha colour;  // of the solid part
    };
    struct Case {
        unsigned catalogue, index;
        size_t solid;             // which fill call paints the part
        LBoundingBox2T<float> box;  // the part's points, unstroked
    };
    // The blower's shaft and inlet pipe; the bed column's bed; the ring compressor's body disc,
    // under its inner disc.
    const Case cases[] = {{27, 3, 1, LBoundingBox2T<float>(-9.6f, -0.6f, 1.2f, 13.5f)},
                          {27, 9, 1, LBoundingBox2T<float>(-6, -7, 6, 7)},
                          {27, 7, 0, LBoundingBox2T<float>(-20, -20, 20, 20)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Kind(c.catalogue, c.index).name);
        const Style styles[] = {{"both", true, true, line}, {"fill alone", true, false, fill},
                                {"neither", false, false, line}};
        for (const Style& st : styles) {
            SCOPED_TRACE(st.what);
            PathKindObject o(Kind(c.catalogue, c.index));
            PathKindBare(*o.symbol);
            if (st.fill) o.symbol->pFillBrush = new KDSolidBrush(fill);
            if (st.stroke) {
                o.symbol->pStroke = PathKindStroke(1);
                static_cast<KDSolidBrush*>(o.symbol->pStroke->pBrush)->colour = line;
            }
            std::vector<RecordingPainter::Call> fills;
            for (const RecordingPainter::Call& call : NodePathPaints(*o.node))
                if (call.what == "FillPath") fills.push_back(call);
            if (!st.fill) {
                EXPECT_TRUE(fills.empty());
                continue;
            }
            ASSERT_GT(fills.size(), c.solid);
            EXPECT_EQ(fills[c.solid].brush.colour, st.colour);
            if (!st.stroke) ExpectBoxNear(PointsBox(fills[c.solid].points), c.box, 1e-4f);
        }
    }
}

TEST_F(PipingMachinesCatalogue, LiquidRingIsARingOfTheLineColourRoundAFilledDiscAndHub)
{
    PathKindObject o(Kind(27, 7));
    PathKindBare(*o.symbol);
    const LGuiColorAlpha fill(0xFF00, 0, 0, 255);
    o.symbol->pFillBrush = new KDSolidBrush(fill);
    const std::vector<RecordingPainter::Call> calls = NodePathPaints(*o.node);
    // The body disc (radius 20), the inner disc in the fill (16), then the impeller with its hub
    // (4) and vanes.
    ASSERT_EQ(calls.size(), 3u);
    ExpectBoxNear(PointsBox(calls[1].points), LBoundingBox2T<float>(-16, -16, 16, 16), 1e-4f);
    EXPECT_EQ(calls[1].brush.colour, fill);
    const std::vector<P> hub(calls[2].points.begin(), calls[2].points.begin() + 13);
    ExpectBoxNear(PointsBox(hub), LBoundingBox2T<float>(-4, -4, 4, 4), 1e-4f);
    // Bounds and clicks are the body disc's.
    ExpectBoxNear(o.node->ComputeSceneBounds(), LBoundingBox2T<float>(-20, -20, 20, 20), 1e-3f);
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 19.5f), Mat2<float>(), nullptr));
}

TEST_F(PipingMachinesCatalogue, GearIsHitAnywhereInItsBox)
{
    PathKindObject o(Kind(28, 4));
    PathKindBare(*o.symbol);
    const Mat2<float> view(4, 0, 0, 4, 0, 0);
    for (float y = -9.9f; y < 10; y += 1.1f)
        for (float x = -9.9f; x < 10; x += 1.1f)
            EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(4 * x, 4 * y), view, nullptr)) << x << ", " << y;
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(4 * 10.2f, 0), view, nullptr));
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(0, 4 * -10.2f), view, nullptr));
}

// --- Lettered machines ---

TEST_F(PipingMachinesCatalogue, LetteredMachinesAreBornWithABoldTwentyPointLetterInTheMiddle)
{
    struct Case {
        unsigned index;
        const char* letter;
    };
    for (const Case& c : {Case{0, "G"}, Case{1, "M"}, Case{4, "G"}}) {
        const PathKindExpect& k = Kind(28, c.index);
        SCOPED_TRACE(k.name);
        PathKindObject o(k);
        ASSERT_NE(o.symbol->pText, nullptr);
        const LRichTextArea& text = *o.symbol->pText;
        EXPECT_STREQ(text.text.text.GetBuffer(), c.letter);
        EXPECT_EQ(text.GetStateIndependent(0).size, 40);
        EXPECT_EQ(text.GetStateIndependent(0).bold, 1);
        EXPECT_EQ(text.horizontalAlignment, LAlignmentXCentre);
        EXPECT_EQ(text.verticalAlignment, LAlignmentYMiddle);
        EXPECT_TRUE(o.symbol->HasDefaultText());
        EXPECT_NE(o.symbol->nStates & kKDStateTextChanged, 0u);
        o.symbol->LayoutText();
        const LBoundingBox2T<float> b = o.symbol->GetTextBounds();
        EXPECT_NEAR(b.left, -(k.w - 0.5f), 1e-4);
        EXPECT_NEAR(b.right, k.w - 0.5f, 1e-4);
        EXPECT_NEAR((b.top + b.bottom) / 2, 0, 1e-3);
        // Taller than the letter at the default 12 points.
        PathKindObject plain(k);
        PathKindSetText(*plain.symbol, c.letter);
        plain.symbol->LayoutText();
        const LBoundingBox2T<float> p = plain.symbol->GetTextBounds();
        EXPECT_GT(b.bottom - b.top, 1.4f * (p.bottom - p.top));
    }
    for (unsigned index : {2u, 3u, 5u, 9u}) {
        PathKindObject o(Kind(28, index));
        EXPECT_FALSE(o.symbol->HasDefaultText()) << index;
    }
}

// The caption of a lettered icon: white at 9 times the main window's backing scale in the dark
// theme (1 while there is no main window), black at 8 in the light theme at any scale.
TEST_F(PipingMachinesCatalogue, LetteredIconCaptionsFollowTheThemeAndTheBackingScale)
{
    ExpectIconsInBothThemes("PipingMachinesCatalogue.LetteredIconCaptionsFollowTheThemeAndTheBackingScale",
                            [](bool dark) {
                                const LGuiColorAlpha white(0xFF00, 0xFF00, 0xFF00, 255), black(0, 0, 0, 255);
                                struct Scale {
                                    const char* what;
                                    double scale;  // 0: no main window
                                    float dark;
                                };
                                for (const Scale& s : {Scale{"no main window", 0, 9}, Scale{"scale 1", 1, 9},
                                                       Scale{"scale 2", 2, 18}}) {
                                    SCOPED_TRACE(s.what);
                                    KDMainWindowOptions* saved = KDMainWindowOptions::pInstance;
                                    KDMainWindowOptions::pInstance = nullptr;
                                    std::unique_ptr<ScopedBackingScale> scale;
                                    if (s.scale > 0) scale.reset(new ScopedBackingScale(s.scale));
                                    for (unsigned index : {0u, 1u, 4u}) {
                                        SCOPED_TRACE(index);
                                        PathKindCanvas canvas(64, 48);
                                        LImageBufferPainterDirect surface(canvas.buffer);
                                        KDSymbolLibrary::GetFactory(28, index)->DrawIcon(surface.context, 64, 48);
                                        EXPECT_FLOAT_EQ(surface.context.font.GetPointSize(), dark ? s.dark : 8);
                                        EXPECT_EQ(surface.context.textColour, dark ? white : black);
                                    }
                                    scale.reset();
                                    KDMainWindowOptions::pInstance = saved;
                                }
                            });
}

TEST_F(PipingMachinesCatalogue, LightLetteredIconShowsItsBlackLetterInsideTheBlueOutline)
{
    if (LDarkThemeIsEnabledGlobal()) GTEST_SKIP() << "a dark process";
    PathKindCanvas canvas(64, 48);
    {
        LImageBufferPainterDirect surface(canvas.buffer);
        KDSymbolLibrary::GetFactory(28, 0)->DrawIcon(surface.context, 64, 48);
    }
    // Black pixels of the letter near the middle of the cell (premultiplied: a blue pixel's blue
    // is as high as its alpha).
    int letter = 0;
    for (int y = 16; y < 32; ++y)
        for (int x = 24; x < 40; ++x) {
            const uint8_t* p = canvas.buffer.GetData() + uint64_t(y) * canvas.buffer.rowBytes + 4 * uint64_t(x);
            if (p[3] > 64 && p[0] < 24) ++letter;
        }
    EXPECT_GT(letter, 4);
}

// --- Files ---

using PipingMachinesFiles = CatalogueFiles;

TEST_F(PipingMachinesFiles, EveryKindSurvivesSaveAndLoadTurnedAndLabelled)
{
    ExpectKindsSurviveSaveAndLoad(Built(), true);
    ExpectKindsSurviveSaveAndLoad(Built());
}

TEST_F(PipingMachinesFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    ExpectPlaceholdersLoadAsRealKinds(Built());
}

TEST_F(PipingMachinesFiles, RemovedLetterStaysRemoved)
{
    for (unsigned index : {0u, 1u, 4u}) ExpectRemovedDefaultTextStaysRemoved(28, index);
}

// New symbols face their bottom anchor down and their top one up; a document keeps the masks
// it stored.
TEST_F(PipingMachinesFiles, StoredAnchorMasksAreKept)
{
    struct Case {
        unsigned catalogue, index;
    };
    const Case cases[] = {{27, 0}, {27, 6}, {27, 8}, {27, 9}, {28, 0}, {28, 1}, {28, 2}, {28, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Kind(c.catalogue, c.index).name);
        KDSymbol* s = KDSymbolLibrary::GetFactory(c.catalogue, c.index)->CreateSymbol();
        ASSERT_GE(s->GetAnchorCount(), 4u);
        EXPECT_EQ(s->GetAnchorDirection(2), 8u);
        EXPECT_EQ(s->GetAnchorDirection(3), 4u);
        s->arAnchors[2].direction = 4;
        s->arAnchors[3].direction = 8;
        ExpectTwoRounds(s, [](const KDSymbol& read) {
            EXPECT_EQ(read.GetAnchorDirection(2), 4u);
            EXPECT_EQ(read.GetAnchorDirection(3), 8u);
        });
    }
}

// --- In the main window ---

using PipingMachinesUserPath = CatalogueUserPath;

TEST_F(PipingMachinesUserPath, EveryCompressorPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(27, Slots(27), "piping-compressors");
}

TEST_F(PipingMachinesUserPath, EveryMachinePlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(28, Slots(28), "piping-machines");
}

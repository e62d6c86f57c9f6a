// The compressor and electrical machine catalogues (27 and 28): compressors, the blower, bag,
// barrel, boiler and bed column; generators, motors and the gear with their lettered icons, the
// heat exchangers, the reboiler and the heater.
#include "catalogues/symbol_piping.h"

#include "catalogues/symbol_piping_rows.h"
#include "documentview.h"
#include "llib/gen/darktheme.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"

using KDPoint = LPointTemplate<float>;

// A Bezier through points given as (x, y) multiples of the half-size: start, two controls, end.
static void KDPipingBezier(LGraphicsPath& path, const Vec2<float>& hs, const float (&xy)[8])
{
    // Each call adds one cubic segment. While a figure is open, the path links its end to the
    // start of the next segment, so the callers choose the direction of each curve for that link,
    // and end the figure first when no link is wanted.
    const float w = hs.x, h = hs.y;
    path.AddBezier(KDPoint(xy[0] * w, xy[1] * h), KDPoint(xy[2] * w, xy[3] * h), KDPoint(xy[4] * w, xy[5] * h),
                   KDPoint(xy[6] * w, xy[7] * h));
}

// --- Compressors, blower, bag and barrel ---

void KDPipingBagPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The polyline helper takes the number of points, not of floats: these six floats are three
    // points. The apex at -0.65h lands just above the crown of the body, whose curve peaks at (2 *
    // -0.3 + 6 * -0.75) / 8 = -0.6375h.
    static const float funnel[] = {-0.4f, -1, 0.4f, -1, 0, -0.65f};
    const float w = halfSize.x, h = halfSize.y;
    KDPipingBezier(path, halfSize, {-1, -0.3f, -0.5f, -0.75f, 0.5f, -0.75f, 1, -0.3f});
    // The base runs from right to left because the curve ended on the right: the links then form
    // the two upright sides. Drawn from left to right, it would make them cross.
    path.AddLine(w, h, -w, h);
    path.CloseFigure();
    KDPFDPolyline(path, halfSize, funnel, 3, true);
    // The crease of the tied neck, from the middle of its top edge down to the apex.
    path.AddLine(0, -h, 0, -0.65f * h);
}

// The left end curves downwards and the right end upwards, so that the link between them is the
// tank's floor and closing the figure draws its top. The control points at 1.05w bring the bulge
// to (2 * 0.8 + 6 * 1.05) / 8 = 0.9875w, just within the box.
void KDPipingAirCompressorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDPipingBezier(path, halfSize, {-0.8f, -1, -1.05f, -0.6f, -1.05f, -0.2f, -0.8f, 0.2f});
    KDPipingBezier(path, halfSize, {0.8f, 0.2f, 1.05f, -0.2f, 1.05f, -0.6f, 0.8f, -1});
    path.CloseFigure();
    // The wheels' radius follows the height alone.
    path.AddCircle(-0.5f * w, 0.65f * h, 0.43f * h);
    // The centres are w apart and each wheel is 0.86h across, so the two stay clear of each other
    // while 0.86h is less than w. At the table's 14 by 7 the wheels are 0.43w across.
    path.AddCircle(0.5f * w, 0.65f * h, 0.43f * h);
}

void KDPipingAxialCompressorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The casing narrows along the flow, from a left side 1.6h tall to a right side 0.8h tall.
    static const float body[] = {-0.8f, -0.6f, -0.8f, 1, 1, 0.6f, 1, -0.2f};
    static const float head[] = {0.9f, -0.8f, 0.9f, -1, 1, -0.9f};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDPolyline(path, halfSize, body, 4, true);
    // The inlet comes in along the top edge and turns down towards the casing; the outlet rises
    // and turns right into the arrowhead. The pipe's start and the arrow's tip are where the
    // kind's two anchors lie.
    KDPFDOpenLine(path, -w, -h, -0.6f * w, -h);
    KDPFDOpenLine(path, -0.6f * w, -h, -0.6f * w, -0.6f * h);
    KDPFDOpenLine(path, 0.5f * w, -0.35f * h, 0.5f * w, -0.9f * h);
    KDPFDOpenLine(path, 0.5f * w, -0.9f * h, 0.9f * w, -0.9f * h);
    KDPFDPolyline(path, halfSize, head, 3, true);
}

// The shaft and the inlet pipe.
static void KDPipingBlowerSolids(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Rectangles are given as left, top, width, height. The shaft spans -0.03h to 0.27h, which
    // bridges the drive's lowest point (-0.0375h) and the pump's top edge (0.275h). The inlet pipe
    // runs from -0.8w to -0.3w, so it passes the pump's open inlet and ends inside the casing.
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.1f * w, -0.03f * h, 0.2f * w, 0.3f * h);
    path.AddRectangle(-0.8f * w, 0.575f * h, 0.5f * w, 0.1f * h);
}

// Builds the pump first and the rest round it, and counts on receiving an empty path, since the
// shift below is meant for the pump alone.
static void KDPipingBlowerMain(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The pump in the lower part: its top edge at 0.275h, its open inlet on x = -0.6w.
    KDPipingCentrifugalPumpPathMake(path, Vec2<float>(0.6f * w, 0.375f * h));
    // This has to come before the drive, shaft and pipes are added: they are given in the symbol's
    // own coordinates and would be moved down with the pump.
    path.Translate(0, 0.65f * h);
    // Ends the pump's last figure, which would otherwise be linked by a stray line to the start of
    // the drive's curve.
    path.figureOpen = 0;
    // The drive above, on its shaft.
    KDPipingBezier(path, hs, {-0.4f, -0.85f, -0.3f, -1, 0.3f, -1, 0.4f, -0.85f});
    // Runs from right to left, so that the link from the top curve and the closing line become the
    // drive's upright sides.
    KDPipingBezier(path, hs, {0.4f, -0.15f, 0.3f, 0, -0.3f, 0, -0.4f, -0.15f});
    path.CloseFigure();
    KDPipingBlowerSolids(path, hs);
    // The flanged pipe ends and their stubs.
    KDPFDOpenLine(path, -w, 0.5f * h, -w, 0.8f * h);
    // The stub meets the inlet pipe's left end at -0.8w. On the other side, the outlet's stub runs
    // from the middle of its flange (0.4h) to the pump's right edge at 0.6w.
    KDPFDOpenLine(path, -w, 0.65f * h, -0.8f * w, 0.65f * h);
    KDPFDOpenLine(path, w, 0.3f * h, w, 0.5f * h);
    path.AddLine(w, 0.4f * h, 0.6f * w, 0.4f * h);
}

void KDPipingCentrifugalBlowerPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    // The table row uses the two static builders directly and not this function, so a change to
    // the shape belongs in them, where both the symbol and its icon pick it up.
    KDPipingBlowerMain(path1, halfSize);
    KDPipingBlowerSolids(path2, halfSize);
}

static void KDPipingBarrelBody(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Two upright lines drawn in opposite directions: the link between them is the bottom edge and
    // closing the figure adds the top one.
    const float w = hs.x, h = hs.y;
    path.AddLine(-0.8f * w, -h, -0.8f * w, h);
    path.AddLine(0.8f * w, h, 0.8f * w, -h);
    path.CloseFigure();
}

static void KDPipingBarrelHoops(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The step follows from the count: six hoops of 0.1h over a height of 2h need (2 - 0.1) / 5 =
    // 0.38. The last one starts at 5 * 0.38h - h = 0.9h and ends exactly at h. Another count needs
    // another step.
    for (int i = 0; i < 6; ++i) path.AddRectangle(-w, float(i) * (0.38f * h) - h, 2 * w, 0.1f * h);
}

void KDPipingBarrelPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingBarrelHoops(path2, halfSize);
    KDPipingBarrelBody(path1, halfSize);
}

// --- Ejector, boiler, ring and piston compressors, bed column ---

static void KDPipingEjectorBody(LGraphicsPath& path, const Vec2<float>& hs)
{
    // At equal half-sizes the chords' ends lie about on the circle: (0.28, 0.97) is 1.01 from the
    // centre and (0.97, 0.2) is 0.99. The right ends take their y from the height, so they leave
    // the circle as the box departs from a square.
    const float w = hs.x, h = hs.y;
    path.AddCircle(0, 0, w);
    // The chords' left ends follow the width, so that they stay on the circle.
    KDPFDOpenLine(path, -0.28f * w, -0.97f * w, 0.97f * w, -0.2f * h);
    path.AddLine(-0.28f * w, 0.97f * w, 0.97f * w, 0.2f * h);
}

static void KDPipingEjectorCurves(LGraphicsPath& path, const Vec2<float>& hs)
{
    // In a square box each curve starts near the circle and ends on a chord: at x = 0.48w the
    // upper chord is at about -0.5h, the curve's last point.
    KDPipingBezier(path, hs, {-0.82f, -0.55f, -0.5f, -0.2f, 0.1f, -0.15f, 0.48f, -0.5f});
    // Without this the upper curve's right end would be linked to the lower curve's left end by a
    // line across the circle.
    path.figureOpen = 0;
    KDPipingBezier(path, hs, {-0.82f, 0.55f, -0.5f, 0.2f, 0.1f, 0.15f, 0.48f, 0.5f});
}

void KDPipingEjectorCompressorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingEjectorBody(path1, halfSize);
    KDPipingEjectorCurves(path2, halfSize);
}

void KDPipingBoilerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Eight points from the neck's left lip round the body to its right lip. The final false
    // leaves the polyline unclosed, which keeps the mouth between the lips free of a line.
    static const float xy[] = {-0.4f, -1, -0.4f, -0.6f, -1, -0.2f, -1, 1, 1, 1, 1, -0.2f, 0.4f, -0.6f, 0.4f, -1};
    KDPFDPolyline(path, halfSize, xy, 8, false);
}

static void KDPipingRingBody(LGraphicsPath& path, const Vec2<float>& hs)
{
    // This disc is both the symbol's outline and the first of its passes, so its radius has to
    // stay the same for the two.
    path.AddCircle(0, 0, hs.x);
}

static void KDPipingRingInner(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The factor 0.8 sets the thickness of the ring: what remains visible of the larger disc is a
    // band 0.2w wide.
    path.AddCircle(0, 0, 0.8f * hs.x);
}

static void KDPipingRingImpeller(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Four vanes and each one's mirror through the centre.
    static const float vanes[4][4] = {
        {-0.15f, -0.13f, -0.15f, -0.4f}, {-0.2f, 0.08f, -0.45f, 0.08f}, {-0.2f, -0.05f, -0.4f, -0.2f},
        {-0.05f, 0.2f, -0.25f, 0.375f}};
    // The vanes begin close to the hub's rim, for example (-0.15, -0.13) at 0.198 from the centre
    // against a radius of 0.2. Their tips reach no further than about 0.46, well inside the inner
    // disc. This holds for a square box, as the hub follows the width alone.
    const float w = hs.x, h = hs.y;
    path.AddCircle(0, 0, 0.2f * w);
    // A row holds the inner x and y, then the outer x and y. Negating all four turns a vane by
    // half a turn: the one from (-0.15, -0.13) to (-0.15, -0.4) is repeated from (0.15, 0.13) to
    // (0.15, 0.4).
    for (const float* v : vanes) {
        KDPFDOpenLine(path, v[0] * w, v[1] * h, v[2] * w, v[3] * h);
        KDPFDOpenLine(path, -v[0] * w, -v[1] * h, -v[2] * w, -v[3] * h);
    }
}

void KDPipingLiquidRingCompressorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingRingInner(path1, halfSize);
    KDPipingRingImpeller(path2, halfSize);
}

void KDPipingPistonCompressorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddCircle(0, 0, w);
    KDPFDOpenLine(path, -0.5f * w, -0.8f * h, w, -0.2f * h);
    KDPFDOpenLine(path, -0.5f * w, 0.8f * h, w, 0.2f * h);
    // The piston is a T lying on its side: the rod ends at 0.3w, where the upright head crosses
    // it. The head reaches 0.2h either way, clear of the cylinder walls, which are at 0.48h there.
    KDPFDOpenLine(path, -0.2f * w, 0, 0.3f * w, 0);
    path.AddLine(0.3f * w, 0.2f * h, 0.3f * w, -0.2f * h);
}

static void KDPipingBedColumnMain(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The head lines at 0.7h either way leave a gap of 0.2h to the bed, which ends at 0.5h; moving
    // one calls for a look at the other.
    const float w = hs.x, h = hs.y;
    KDPFDTowerPathMake(path, hs);
    KDPFDOpenLine(path, -w, 0.7f * h, w, 0.7f * h);
    path.AddLine(-w, -0.7f * h, w, -0.7f * h);
}

static void KDPipingBedColumnBed(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The height is a single half-size, so the bed fills the middle half of the tower, from -0.5h
    // to 0.5h, over its full width.
    path.AddRectangle(-hs.x, -0.5f * hs.y, 2 * hs.x, hs.y);
}

void KDPipingLiquidizedBedColumnPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingBedColumnMain(path1, halfSize);
    KDPipingBedColumnBed(path2, halfSize);
}

// --- Generators, motors and gear ---

static void KDPipingMachineCircle(LGraphicsPath& path, const Vec2<float>& hs)
{
    path.AddCircle(0, 0, hs.x);
}

static void KDPipingMachineWave(LGraphicsPath& path, const Vec2<float>& hs)
{
    // One segment gives both humps, as its control points lie on opposite sides of y = 0.4h. The
    // wave rises to about 0.33h and dips to about 0.53h, which leaves the centre to the letter.
    KDPipingBezier(path, hs, {-0.5f, 0.4f, -0.2f, 0.1f, 0.2f, 0.8f, 0.5f, 0.4f});
}

void KDPipingACGeneratorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingMachineCircle(path1, halfSize);
    KDPipingMachineWave(path2, halfSize);
}

void KDPipingACMotorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    // The two machines differ in their letter alone, and that comes from the symbol's text and the
    // icon's caption, not from the path.
    KDPipingACGeneratorPathMake(path1, path2, halfSize);
}

void KDPipingDieselMotorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // From left to right: shaft stub, engine block, two ellipses and end plate. The ellipses are
    // 0.28w tall either way from centres at 0.5h, so they stay apart while 0.28w is below 0.5h. At
    // the table's 20 by 12, 0.28w is about 0.47h.
    const float w = halfSize.x, h = halfSize.y;
    path.AddRectangle(-w, -0.1f * h, 0.4f * w, 0.2f * h);
    path.AddRectangle(-0.6f * w, -h, w, 2 * h);
    // Both radii follow the width.
    path.AddEllipse(0.6f * w, 0.5f * h, 0.1f * w, 0.28f * w);
    path.AddEllipse(0.6f * w, -0.5f * h, 0.1f * w, 0.28f * w);
    path.AddRectangle(0.8f * w, -h, 0.2f * w, 2 * h);
}

void KDPipingElectricMotorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The body ends at 0.6w to leave room for the shaft, and at 0.75h so that the two upright
    // lines stand out above and below it. The top and bottom anchors sit on the body's edge,
    // between those lines.
    const float w = halfSize.x, h = halfSize.y;
    path.AddRectangle(-w, -0.75f * h, 1.6f * w, 1.5f * h);
    KDPFDOpenLine(path, -0.6f * w, -h, -0.6f * w, h);
    KDPFDOpenLine(path, 0.3f * w, -h, 0.3f * w, h);
    path.AddLine(0.6f * w, 0, w, 0);
}

// --- Heat exchangers, reboiler and heater ---

void KDPipingHairpinExchangerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Each head is an upright base at -0.9w and a tip at -w. The tips are the points of the two
    // left-hand anchors.
    static const float upperHead[] = {-0.9f, -1, -0.9f, -0.8f, -1, -0.9f};
    static const float lowerHead[] = {-0.9f, 0.4f, -0.9f, 0.2f, -1, 0.3f};
    const float w = halfSize.x, h = halfSize.y;
    path.AddRectangle(-0.6f * w, -0.65f * h, 1.3f * w, 0.4f * h);
    path.AddRectangle(-0.6f * w, 0.1f * h, 1.3f * w, 0.4f * h);
    // Four nozzles, two on each shell. The upper ones span -0.8h to -0.65h and end on the upper
    // shell's top; the lower ones start at 0.5h, the lower shell's bottom. Their outer ends carry
    // the top and bottom anchors: x = -0.3w plus half of 0.2w gives the anchor's -0.2w.
    for (float x : {-0.3f, 0.3f})
        for (float y : {-0.8f, 0.5f}) path.AddRectangle(x * w, y * h, 0.2f * w, 0.15f * h);
    // The bend joins the right ends of the two shells. Controls at 1.1w with ends at 0.7w bring it
    // out to (2 * 0.7 + 6 * 1.1) / 8 = w, exactly the right edge, where the last anchor lies.
    KDPipingBezier(path, halfSize, {0.7f, 0.45f, 1.1f, 0.2f, 1.1f, -0.2f, 0.7f, -0.45f});
    // Ends the bend's figure, so that the tube lines that follow are not linked to it.
    path.figureOpen = 0;
    KDPFDOpenLine(path, -0.8f * w, -0.45f * h, 0.7f * w, -0.45f * h);
    KDPFDOpenLine(path, -0.9f * w, 0.3f * h, 0.7f * w, 0.3f * h);
    KDPFDOpenLine(path, -0.6f * w, 0.9f * h, -0.6f * w, -0.9f * h);
    KDPFDOpenLine(path, -0.9f * w, -0.9f * h, -0.6f * w, -0.9f * h);
    KDPFDPolyline(path, halfSize, upperHead, 3, true);
    KDPFDPolyline(path, halfSize, lowerHead, 3, true);
}

void KDPipingUTubeHeatExchangerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The shell starts where the channel on the left ends, at -0.7w. Its left side is drawn
    // upwards, so the link to the curve is the top edge and closing the figure gives the bottom.
    // The curve's furthest point is (2 * 0.85 + 6 * 1.05) / 8 = w.
    const float w = halfSize.x, h = halfSize.y;
    path.AddRectangle(-w, -h, 0.3f * w, 2 * h);
    path.AddLine(-0.7f * w, 0.7f * h, -0.7f * w, -0.7f * h);
    KDPipingBezier(path, halfSize, {0.85f, -0.7f, 1.05f, -0.4f, 1.05f, 0.4f, 0.85f, 0.7f});
    path.CloseFigure();
}

void KDPipingSinglePassHeatExchangerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The shell spans -0.75w to 0.75w, exactly the space between the two end covers. Widening a
    // cover means shortening the shell by as much.
    const float w = halfSize.x, h = halfSize.y;
    path.AddRectangle(-w, -h, 0.25f * w, 2 * h);
    path.AddRectangle(0.75f * w, -h, 0.25f * w, 2 * h);
    path.AddRectangle(-0.75f * w, -0.6f * h, 1.5f * w, 1.2f * h);
}

void KDPipingReboilerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // One closed outline: down the left end, along the floor, up the right end, back along the top
    // and down the slope. Each curve starts where the line before it stopped, so the order of
    // these steps is the shape itself.
    KDPipingBezier(path, halfSize, {-0.85f, 0.1f, -1, 0.4f, -1, 0.7f, -0.85f, 1});
    path.LineTo(KDPoint(0.8f * w, h));
    KDPipingBezier(path, halfSize, {0.8f, 1, 1, 0.5f, 1, -0.5f, 0.8f, -1});
    path.LineTo(KDPoint(-0.1f * w, -h));
    path.LineTo(KDPoint(-0.6f * w, 0.1f * h));
    path.CloseFigure();
    KDPFDOpenLine(path, -0.6f * w, -0.2f * h, -0.6f * w, h);
    KDPFDOpenLine(path, -0.95f * w, 0.5f * h, -0.6f * w, 0.5f * h);
    // The inner wall stands on the floor and stops at 0.1h, leaving the space above it open.
    path.AddLine(0.4f * w, 0.1f * h, 0.4f * w, h);
}

void KDPipingHeaterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The zig-zag is five lines of their own, not one polyline.
    static const float zigzag[] = {-0.58f, -0.1f, -0.3f, -0.1f, -0.1f, -0.4f, 0.1f, 0.4f, 0.3f, 0.1f, 0.58f, 0.1f};
    static const float head[] = {-0.95f, 0.85f, -0.85f, 0.95f, -1, 1};
    // Six points give five lines, line i running from point i to point i + 1; the last reads index
    // 2 * 4 + 3 = 11, the end of the array. The zig-zag's ends at 0.58w stay just within the
    // circle's 0.6w.
    const float w = halfSize.x, h = halfSize.y;
    path.AddCircle(0, 0, 0.6f * w);
    for (unsigned i = 0; i < 5; ++i)
        KDPFDOpenLine(path, zigzag[2 * i] * w, zigzag[2 * i + 1] * h, zigzag[2 * i + 2] * w, zigzag[2 * i + 3] * h);
    KDPFDOpenLine(path, w, -h, -w, h);
    KDPFDPolyline(path, halfSize, head, 3, true);
}

// --- Icons ---

// Draws a kind's palette icon.
using KDPipingIcon = void (*)(const KDPathKind& kind, LPaintContext& context, float width, float height);

// The row's icon measures take the place of the half-size, so the icon comes from the same
// builders as the symbol, at proportions of its own.
static Vec2<float> KDPipingIconSize(const KDPathKind& kind)
{
    return Vec2<float>(kind.iconW, kind.iconH);
}

// Each builder's path at the icon's half-size, as an outline of its own.
template <KDPathBuilder... Builds>
static void KDPipingOutlineIcons(const KDPathKind& kind, LPaintContext& context, float width, float height)
{
    // A fresh path for each builder keeps the shapes from being linked together. They are drawn in
    // the order of the template arguments, so a later one lies over an earlier one.
    for (KDPathBuilder build : {Builds...}) {
        LGraphicsPath path;
        build(path, KDPipingIconSize(kind));
        KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
    }
}

static const LGuiColorAlpha kKDPipingBlack(0, 0, 0, 255);

// The outline stroked and the line-colour pass's solid parts filled, in one drawing.
static void KDPipingSolidPartsIcon(const KDPathKind& kind, LPaintContext& context, float width, float height)
{
    // For kinds whose row has a line builder, as it is called without a check. That builder fills
    // two paths and the second is dropped here. The null is the caption's place, so the 8 after it
    // sizes no text.
    LGraphicsPath outline, solid, unused;
    kind.outline(outline, KDPipingIconSize(kind));
    kind.line(solid, unused, KDPipingIconSize(kind));
    KDDrawPathSymbolIcon(context, width, height, &outline, &solid, nullptr, 8, kKDPipingBlack);
}

// The outline, then the line-colour pass's solid parts as a solid block of their own.
static void KDPipingSolidBlockIcon(const KDPathKind& kind, LPaintContext& context, float width, float height)
{
    // This too needs a row with a line builder. The solid path is passed twice, as outline and as
    // filled part, in a second drawing that comes after the outline and so lies over it.
    LGraphicsPath outline, solid, unused;
    kind.outline(outline, KDPipingIconSize(kind));
    kind.line(solid, unused, KDPipingIconSize(kind));
    KDDrawPathSymbolIcon(context, width, height, &outline, LLineStyle());
    KDDrawPathSymbolIcon(context, width, height, &solid, &solid, nullptr, 8, kKDPipingBlack);
}

// The ring's outer circle drawn a little inside the cell's half-size, then its inner disc and
// impeller.
static void KDPipingRingIcon(const KDPathKind& kind, LPaintContext& context, float width, float height)
{
    // The radius is fixed and does not follow the row's icon width. At the row's 0.5 the inner
    // disc comes to 0.8 * 0.5 = 0.4, within the 0.46; an icon width above 0.575 would push it past
    // the circle.
    LGraphicsPath circle;
    circle.AddCircle(0, 0, 0.46f);
    KDDrawPathSymbolIcon(context, width, height, &circle, LLineStyle());
    KDPipingOutlineIcons<KDPipingRingInner, KDPipingRingImpeller>(kind, context, width, height);
}

// The outline with the kind's letter as its caption: white at 9 points times the main window's
// backing scale in the dark theme (a scale of 1 while there is no main window, as in thumbnails
// and headless runs), black at 8 points otherwise. Then each pass's lines as outlines.
template <char Letter>
static void KDPipingLetterIcon(const KDPathKind& kind, LPaintContext& context, float width, float height)
{
    // One array for each letter the template is used with; the zero ends the string.
    static const char caption[2] = {Letter, 0};
    const bool dark = LDarkThemeIsEnabledGlobal();
    const double scale = KDMainWindowOptions::pInstance ? KDMainWindowOptions::pInstance->backingScale : 1;
    const float size = dark ? float(9 * scale) : 8;
    const LGuiColorAlpha colour = dark ? LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255) : kKDPipingBlack;
    LGraphicsPath outline;
    kind.outline(outline, KDPipingIconSize(kind));
    KDDrawPathSymbolIcon(context, width, height, &outline, nullptr, caption, size, colour);
    // Only the second path of each pass is drawn, so a pass shows here by its lines alone. A kind
    // without passes ends with its outline and caption.
    for (unsigned i = 0; i < kind.passCount; ++i) {
        LGraphicsPath unused, lines;
        kind.passes[i].build(unused, lines, KDPipingIconSize(kind));
        KDDrawPathSymbolIcon(context, width, height, &lines, LLineStyle());
    }
}

// These names are needed because the preprocessor splits macro arguments at commas, even between
// angle brackets: the two-builder form cannot be written straight into KD_PIPING_ICON_KIND.
static constexpr KDPipingIcon kKDPipingBarrelIcon = KDPipingOutlineIcons<KDPipingBarrelBody, KDPipingBarrelHoops>;
static constexpr KDPipingIcon kKDPipingEjectorIcon = KDPipingOutlineIcons<KDPipingEjectorBody, KDPipingEjectorCurves>;

// --- The kinds ---

extern const KDPathKind kKDPipingCompressorKinds[10];
// Declared ahead because the dependency is circular: the factories take a table as a template
// argument, and the table's rows name the factories. The extern also gives the const arrays the
// external linkage that they would lack by default.
extern const KDPathKind kKDPipingMachineKinds[10];

// Adds nothing but the icon to the general factory: the routine is a template argument and gets
// the same row that the symbol and node are built on.
template <class Symbol, class Node, unsigned Catalogue, const KDPathKind* Table, unsigned Index, KDPipingIcon Icon>
class KDPipingIconFactory final : public KDPathKindFactory<Symbol, Node, Catalogue, Table, Index> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        Icon(Table[Index], context, width, height);
    }
};

// The node and the factory of a kind whose icon is a routine of its own.
#define KD_PIPING_ICON_NODE_AND_FACTORY(Name, Catalogue, Table, Index, Icon)                                   \
    class KDSymbolPiping##Name##Node final : public KDPathKindNode<Table, Index> {                            \
    public:                                                                                                    \
        explicit KDSymbolPiping##Name##Node(KDSymbol* symbol) : KDPathKindNode<Table, Index>(symbol) {}       \
    };                                                                                                         \
    using KDSymbolPiping##Name##Factory =                                                                      \
        KDPipingIconFactory<KDSymbolPiping##Name, KDSymbolPiping##Name##Node, Catalogue, Table, Index, Icon>
// Declares the symbol first, since the factory alias names it. The last declaration has no
// semicolon; the line using the macro supplies it.
#define KD_PIPING_ICON_KIND(Name, Catalogue, Table, Index, Icon)                                               \
    class KDSymbolPiping##Name final : public KDPathKindSymbol<Catalogue, Table, Index> {};                    \
    KD_PIPING_ICON_NODE_AND_FACTORY(Name, Catalogue, Table, Index, Icon)

// The last number is the kind's row in the table and must match its place there: Bag is 0 because
// its row comes first. A row moved or inserted without renumbering these lines would give a symbol
// another kind's shape and size.
KD_PIPING_KIND(Bag, 27, kKDPipingCompressorKinds, 0);
KD_PIPING_KIND(AirCompressor, 27, kKDPipingCompressorKinds, 1);
KD_PIPING_KIND(AxialCompressor, 27, kKDPipingCompressorKinds, 2);
KD_PIPING_ICON_KIND(CentrifugalBlower, 27, kKDPipingCompressorKinds, 3, KDPipingSolidPartsIcon);
KD_PIPING_ICON_KIND(Barrel, 27, kKDPipingCompressorKinds, 4, kKDPipingBarrelIcon);
KD_PIPING_ICON_KIND(EjectorCompressor, 27, kKDPipingCompressorKinds, 5, kKDPipingEjectorIcon);
KD_PIPING_KIND(Boiler, 27, kKDPipingCompressorKinds, 6);
KD_PIPING_ICON_KIND(LiquidRingCompressor, 27, kKDPipingCompressorKinds, 7, KDPipingRingIcon);
KD_PIPING_KIND(PistonCompressor, 27, kKDPipingCompressorKinds, 8);
KD_PIPING_ICON_KIND(LiquidizedBedColumn, 27, kKDPipingCompressorKinds, 9, KDPipingSolidBlockIcon);

// A machine born with its letter, bold at 20 points, in the middle of its box.
template <unsigned Index, char Letter>
class KDPipingLetterSymbol : public KDPathKindSymbol<28, kKDPipingMachineKinds, Index> {
public:
    // The text is formatted in full before it is installed, as installing it marks the symbol's
    // text for layout. From then on the symbol owns the block, so nothing is deleted here.
    KDPipingLetterSymbol()
    {
        const char letter[2] = {Letter, 0};
        LRichTextArea* text = CreatePIDext(letter);
        text->SetBold(true, 0, LRichTextArea::kEnd);
        text->SetFontSize(20, 0, LRichTextArea::kEnd);
        KDPipingInstallText(*this, text);
    }
    // A label the user deleted stays deleted through a file.
    bool HasDefaultText() const override { return true; }
};

// The one letter goes both to the new symbol's text and to the icon's caption, so the palette and
// the page agree.
#define KD_PIPING_LETTER_KIND(Name, Index, Letter)                                                             \
    class KDSymbolPiping##Name final : public KDPipingLetterSymbol<Index, Letter> {};                          \
    KD_PIPING_ICON_NODE_AND_FACTORY(Name, 28, kKDPipingMachineKinds, Index, KDPipingLetterIcon<Letter>)

KD_PIPING_LETTER_KIND(ACGenerator, 0, 'G');
KD_PIPING_LETTER_KIND(ACMotor, 1, 'M');
KD_PIPING_KIND(DieselMotor, 28, kKDPipingMachineKinds, 2);
KD_PIPING_KIND(ElectricMotor, 28, kKDPipingMachineKinds, 3);
// Shares its letter with the AC generator; the two are told apart by outline, a rectangle here and
// a circle there.
KD_PIPING_LETTER_KIND(Gear, 4, 'G');
KD_PIPING_KIND(HairpinExchanger, 28, kKDPipingMachineKinds, 5);
KD_PIPING_KIND(UTubeHeatExchanger, 28, kKDPipingMachineKinds, 6);
KD_PIPING_KIND(SinglePassHeatExchanger, 28, kKDPipingMachineKinds, 7);
KD_PIPING_KIND(Reboiler, 28, kKDPipingMachineKinds, 8);
KD_PIPING_KIND(Heater, 28, kKDPipingMachineKinds, 9);

// --- Anchors and passes ---

static const KDAnchor kKDPipingAirCompressorAnchors[] = {{-1, -0.35f, 1}, {1, -0.32f, 2}};
// An anchor is x and y in half-sizes, then the side it faces as a bit: 1 left, 2 right, 4 top, 8
// bottom. Bits may be added: the heater's 9 is left and bottom. So {1, -0.9f, 2} is the tip of the
// outlet arrow, facing right.
static const KDAnchor kKDPipingAxialCompressorAnchors[] = {{-1, -1, 1}, {1, -0.9f, 2}};
// The middles of the two flanges: the left one spans 0.5h to 0.8h, the right one 0.3h to 0.5h.
static const KDAnchor kKDPipingBlowerAnchors[] = {{-1, 0.65f, 1}, {1, 0.4f, 2}};
// The side anchors are on the body at 0.8w, not on the ends of the hoops at w.
static const KDAnchor kKDPipingBarrelAnchors[] = {{-0.8f, 0, 1}, {0.8f, 0, 2}, {0, -1, 4}, {0, 1, 8}};
static const KDAnchor kKDPipingElectricMotorAnchors[] = {{-1, 0, 1}, {1, 0, 2}, {0, 0.75f, 8}, {0, -0.75f, 4}};
static const KDAnchor kKDPipingHairpinAnchors[] = {{-1, -0.9f, 1}, {-1, 0.3f, 1},   {-0.2f, 0.65f, 8}, {0.4f, 0.65f, 8},
                                                   {-0.2f, -0.8f, 4}, {0.4f, -0.8f, 4}, {1, 0, 2}};
// Top and bottom lie on the shell at 0.7h, not on the taller channel at h.
static const KDAnchor kKDPipingUTubeAnchors[] = {{-1, 0, 1}, {0, -0.7f, 4}, {0, 0.7f, 8}, {1, 0, 2}};
static const KDAnchor kKDPipingSinglePassAnchors[] = {{-1, 0, 1}, {0, -0.6f, 4}, {0, 0.6f, 8}, {1, 0, 2}};
// The right anchor is the furthest point of the curved end, (2 * 0.8 + 6 * 1) / 8 = 0.95w, which
// it reaches at y = 0.
static const KDAnchor kKDPipingReboilerAnchors[] = {{-1, 0.5f, 1}, {0, -1, 4}, {0, 1, 8}, {0.95f, 0, 2}};
// The ends of the diagonal arrow: left and bottom, right and top.
static const KDAnchor kKDPipingHeaterAnchors[] = {{-1, 1, 9}, {1, -1, 6}};

// The hoops over the body.
static const KDPathPass kKDPipingBarrelPasses[] = {{KDSamePathPass<KDPipingBarrelHoops>, false}};
static const KDPathPass kKDPipingEjectorPasses[] = {{KDSamePathPass<KDPipingEjectorCurves>, false}};
// The body disc in the line colour, the inner disc in the fill over it, then the impeller: a
// ring of the line colour round the filled disc.
static const KDPathPass kKDPipingRingPasses[] = {{KDSamePathPass<KDPipingRingBody>, true},
                                                 {KDSamePathPass<KDPipingRingInner>, false},
                                                 {KDSamePathPass<KDPipingRingImpeller>, false}};
// Shared by the generator and the motor, so a change here alters both.
static const KDPathPass kKDPipingMachineWavePasses[] = {{KDSamePathPass<KDPipingMachineWave>, false}};

// --- The indexes ---

#define KD_PIPING_PASS_ROW(name, w, h, anchors, outline, iconW, iconH, flags, Name, passes)                    \
    {name, w, h, KD_ANCHOR_LIST(anchors), outline, nullptr, iconW, iconH, nullptr, flags, nullptr,             \
     KDFactoryNew<KDSymbolPiping##Name##Factory>, nullptr, kKDConnectionNone, 0, 0, KD_PASS_LIST(passes)}

// The order of the rows is the order of the indexes given to the kinds above. With fewer than ten
// rows the array would still compile, its tail filled with zeros: entries with a null name and no
// outline builder.
const KDPathKind kKDPipingCompressorKinds[10] = {
    KD_PIPING_ROW("Bag", 7, 12, kKDPipingLRBT, KDPipingBagPathMake, nullptr, 0.4f, 0.55f, nullptr, kKDLocked, nullptr,
                  Bag),
    KD_PIPING_ROW("Air Compressor", 14, 7, kKDPipingAirCompressorAnchors, KDPipingAirCompressorPathMake, nullptr, 0.6f,
                  0.4f, nullptr, kKDLocked, nullptr, AirCompressor),
    KD_PIPING_ROW("Axial Compressor", 14, 10, kKDPipingAxialCompressorAnchors, KDPipingAxialCompressorPathMake,
                  nullptr, 0.6f, 0.4f, nullptr, kKDLocked, nullptr, AxialCompressor),
    KD_PIPING_LINE_ROW("Centrifugal Blower", 12, 20, kKDPipingBlowerAnchors, KDPipingBlowerMain, 0.5f, 0.6f, kKDLocked,
                       CentrifugalBlower, KDSamePathPass<KDPipingBlowerSolids>),
    KD_PIPING_PASS_ROW("Barrel", 6, 10, kKDPipingBarrelAnchors, KDPipingBarrelBody, 0.4f, 0.5f,
                       kKDPathKindNoAutoAnchor, Barrel, kKDPipingBarrelPasses),
    KD_PIPING_PASS_ROW("Ejector Compressor", 10, 10, kKDPipingLRTB, KDPipingEjectorBody, 0.4f, 0.5f, kKDLocked,
                       EjectorCompressor, kKDPipingEjectorPasses),
    KD_PIPING_ROW("Boiler", 10, 12, kKDPipingLRBT, KDPipingBoilerPathMake, nullptr, 0.4f, 0.5f, nullptr, kKDLocked,
                  nullptr, Boiler),
    KD_PIPING_PASS_ROW("Liquid Ring Compressor", 20, 20, kKDPipingLRTB, KDPipingRingBody, 0.5f, 0.5f,
                       kKDLocked | kKDPathKindLineOnly, LiquidRingCompressor, kKDPipingRingPasses),
    KD_PIPING_ROW("Piston Compressor", 12, 12, kKDPipingLRBT, KDPipingPistonCompressorPathMake, nullptr, 0.5f, 0.5f,
                  nullptr, kKDLocked, nullptr, PistonCompressor),
    KD_PIPING_LINE_ROW("Liquidized Bed Column", 6, 14, kKDPipingLRBT, KDPipingBedColumnMain, 0.3f, 0.55f, kKDLocked,
                       LiquidizedBedColumn, KDSamePathPass<KDPipingBedColumnBed>),
};

// The generator's and the motor's rows differ in name and factory only. The letters are not in the
// table: they come with the factory, through the symbol and icon it is built on.
const KDPathKind kKDPipingMachineKinds[10] = {
    KD_PIPING_PASS_ROW("AC Generator", 12, 12, kKDPipingLRBT, KDPipingMachineCircle, 0.5f, 0.5f, kKDLocked,
                       ACGenerator, kKDPipingMachineWavePasses),
    KD_PIPING_PASS_ROW("AC Motor", 12, 12, kKDPipingLRBT, KDPipingMachineCircle, 0.5f, 0.5f, kKDLocked, ACMotor,
                       kKDPipingMachineWavePasses),
    KD_PIPING_ROW("Diesel Motor", 20, 12, kKDPipingLRBT, KDPipingDieselMotorPathMake, nullptr, 0.5f, 0.5f, nullptr,
                  kKDLocked, nullptr, DieselMotor),
    KD_PIPING_ROW("Electric Motor", 15, 8, kKDPipingElectricMotorAnchors, KDPipingElectricMotorPathMake, nullptr,
                  0.5f, 0.3f, nullptr, kKDLocked, nullptr, ElectricMotor),
    KD_PIPING_ROW("Gear", 10, 10, kKDPipingLRTB, KDRectanglePath, nullptr, 0.4f, 0.4f, nullptr, kKDLocked, nullptr,
                  Gear),
    KD_PIPING_ROW("Hairpin Exchanger", 40, 25, kKDPipingHairpinAnchors, KDPipingHairpinExchangerPathMake, nullptr,
                  0.6f, 0.5f, nullptr, kKDLocked, nullptr, HairpinExchanger),
    KD_PIPING_ROW("U-Tube Heat Exchanger", 35, 15, kKDPipingUTubeAnchors, KDPipingUTubeHeatExchangerPathMake, nullptr,
                  0.6f, 0.3f, nullptr, kKDLocked, nullptr, UTubeHeatExchanger),
    KD_PIPING_ROW("Single Pass Heat Exchanger", 35, 15, kKDPipingSinglePassAnchors,
                  KDPipingSinglePassHeatExchangerPathMake, nullptr, 0.6f, 0.3f, nullptr, kKDLocked, nullptr,
                  SinglePassHeatExchanger),
    KD_PIPING_ROW("Reboiler", 35, 15, kKDPipingReboilerAnchors, KDPipingReboilerPathMake, nullptr, 0.6f, 0.35f,
                  nullptr, kKDLocked, nullptr, Reboiler),
    KD_PIPING_ROW("Heater", 15, 17, kKDPipingHeaterAnchors, KDPipingHeaterPathMake, nullptr, 0.5f, 0.5f, nullptr,
                  kKDLocked, nullptr, Heater),
};

KDSymbolFactory* KDMakePipingCompressorFactory(unsigned index)
{
    // The catalogue number must be the one the kinds above were declared with, and the table the
    // one they index.
    return KD_PIPING_FACTORY(27, kKDPipingCompressorKinds, index);
}

KDSymbolFactory* KDMakePipingMachineFactory(unsigned index)
{
    return KD_PIPING_FACTORY(28, kKDPipingMachineKinds, index);
}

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
    // Walks down the left edge, across to the top right and down the right edge, so two sides are
    // diagonals that cross in the centre. At 12 by 4 they cross at (0, 0). Listing the corners in
    // order round the box would give a plain rectangle instead of two triangles.
    OPoly(cr, w, h, {-1, -1, -1, 1, 1, -1, 1, 1});
}

// Two triangles facing each other with their points cut off, 0.2h wide at the narrow end. The
// middle stays free for what the callers put there: the disc of the ball valve or the diamond of
// the plug valve.
void OWedges(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.265f, -0.1f, -1, -1, -1, 1, -0.265f, 0.1f}, false);
    OPoly(cr, w, h, {0.265f, -0.1f, 1, -1, 1, 1, 0.265f, 0.1f}, false);
}

// The radius comes from h in both directions, so the disc stays round in a valve three times as
// wide as it is high. At h = 4 it is 3.2. The width is unnamed because it plays no part; the
// parameter stays so that the function fits the table's build type.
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

// Two edges, each with a slanting line towards the centre, and a disc of radius 0.5h. At 12 by 4
// the slanting lines end at (2.1, 0.4), 2.14 from the centre, so they stop just short of the
// disc's radius of 2.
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
    // The arrowhead has one corner on the lower end of the diagonal. At 12 by 4 its corners are
    // (9.12, 2.2), (9, 4) and (12, 4), the same numbers that
    // SolidDetailsTakeTheLineColourOrTheFillOrNothing expects from the recorded fill.
    OTriangle(cr, w, h, 0.76f, 0.55f, 0.75f, 1, 1, 1);
}

void OPlugValve(cairo_t* cr, float w, float h)
{
    OWedges(cr, w, h);
    // The diamond's side corners stand at x = 0.265w, where the wedges are cut off, and at half
    // the height of that cut, so the three parts meet without overlapping.
    OPoly(cr, w, h, {0, -1, 0.265f, 0, 0, 1, -0.265f, 0});
}

// Uses the same crossing order as the bow tie, turned upright and kept to the lower half of the
// box: the diagonals meet at (0, 0.5h). It is a function of its own because the table also paints
// it as a second pass of the block and bleed valve.
void OHourglass(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.4f, 0, 0.4f, 0, -0.4f, 1, 0.4f, 1});
}

// The bow tie takes only the band from -h to -0.1h, so its diagonals cross at -0.55h, halfway
// between. The line at the end runs from the top of the hourglass at 0 up to exactly that
// crossing.
void OBlockBleedValve(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-1, -1, -1, -0.1f, 1, -1, 1, -0.1f});
    OHourglass(cr, w, h);
    OLine(cr, w, h, 0, 0, 0, -0.55f);
}

// The last corner, (0.75, 0.7), is the lower end of the valve's diagonal, so the head sits on the
// end of that line. If one is moved, the other must follow.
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
    // Each turn draws a stroke to the right and one back to the left, 0.11h lower each time, and
    // ends where the next turn begins. Four turns of 0.22h bring the zigzag from the top edge down
    // to -0.12h, just above the diagonal's middle.
    for (int i = 0; i < 4; ++i) {
        const float y = -1 + 0.22f * float(i);
        OLine(cr, w, h, -0.1f, y, 0.1f, y + 0.11f);
        OLine(cr, w, h, 0.1f, y + 0.11f, -0.1f, y + 0.22f);
    }
}

// Two triangles sharing the corner (-0.4, -0.5), one standing on the bottom edge and one on the
// right edge. The anchors in the table sit on those two bases, at (-0.5, 1) and (1, -0.4), not on
// the left and right as with the other valves.
void OAngleValve(cairo_t* cr, float w, float h)
{
    OTriangle(cr, w, h, -1, 1, 0.1f, 1, -0.4f, -0.5f);
    OTriangle(cr, w, h, -0.4f, -0.5f, 1, -1, 1, 0.15f);
}

void OBalloon(cairo_t* cr, float w, float h)
{
    ODisc(cr, w, h);
    // OracleLine takes real coordinates, while OLine takes multiples of the half-size. Passing w
    // here and 1 there means the same point; mixing them up gives a line scaled twice or not at
    // all.
    OracleLine(cr, -w, 0, w, 0);
}

void OIndicator2(cairo_t* cr, float w, float h)
{
    // The arc's frame is given as left, top, width and height. It is 1.3h high from -h, so its
    // middle lies at -0.35h: the half ellipse runs over the top between the box's sides at that
    // height, and closing it draws the straight lower edge. The stem and the side anchors use the
    // same -0.35.
    OracleRayArc(cr, -w, -h, 2 * w, 1.3 * h, 0, -180);
    cairo_close_path(cr);
    OLine(cr, w, h, 0, 1, 0, -0.35f);
}

// This is the fill outline for both the shared and the programmable indicator. Their circle and
// diamond appear only in the stroke builds, so the filled shape is the whole square.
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
    // An octagon that takes its corners off the box halfway along each side, so a 10 by 10 symbol
    // loses triangles with legs of 5. The box's own corners lie outside the outline.
    OPoly(cr, w, h, {-0.5f, -1, -1, -0.5f, -1, 0.5f, -0.5f, 1, 0.5f, 1, 1, 0.5f, 1, -0.5f, 0.5f, -1});
    OracleLine(cr, -w, 0, w, 0);
}

// Made of a baseline at 0.8h, an arrowhead on it pointing right with its tip at -0.3w, and a
// slanting line from the top. The side anchors sit on the baseline and the third on the top of the
// slanting line, so none of them is at the middle of the box.
void OThermometer(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, -1, 0.8f, 1, 0.8f);
    OTriangle(cr, w, h, -0.5f, 0.6f, -0.5f, 1, -0.3f, 0.8f);
    OLine(cr, w, h, 0.5f, -1, 0.3f, 0.8f);
}

void OFlowmeterStroke(cairo_t* cr, float w, float h)
{
    // The loops are one closed figure crossing itself. At 10 by 5 it starts at (-3.75, -3),
    // crosses to (3.75, 3), goes round the right end by (7.5, 0) to (3.75, -3), crosses to (-3.75,
    // 3) and goes round the left end back to the start.
    const double x = 0.375 * w, y = 0.6 * h;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -x, -y);
    cairo_curve_to(cr, 0, -y, 0, y, x, y);
    // Begins at the bottom, 90 degrees, where the curve before it ended, and turns backwards
    // through the right side to the top. A sweep of the other sign would end at the same point but
    // go round the inner side of the loop.
    OracleRayArc(cr, 0, -y, 0.75 * w, 1.2 * h, 90, -180);
    cairo_curve_to(cr, 0, -y, 0, y, -x, y);
    OracleRayArc(cr, -0.75 * w, -y, 0.75 * w, 1.2 * h, 90, 180);
    cairo_close_path(cr);
    OracleRect(cr, w, h);
}

// --- Lines and piping ---

void OWave(cairo_t* cr, float w, float h)
{
    // The left half ends at the left edge and the right half begins at the right edge, so each
    // needs a sub path of its own; joined up, they would gain a line across the whole mark. Both
    // frames run from -0.8h to 1.2h, which puts the middle line at 0.2h and the lower hump 0.2h
    // below the box: 2.4 for a half-height of 2.
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -w, -0.8 * h, w, 2 * h, 0, -180);
    cairo_new_sub_path(cr);
    OracleRayArc(cr, 0, -0.8 * h, w, 2 * h, 0, 180);
}

// The wave of half-size (w, h) with its frame centred on (x, y).
void OWaveAt(cairo_t* cr, double x, double y, float w, float h)
{
    // Saving and restoring keeps the shift to this one wave. The path already built stays where it
    // is, because cairo turns path points into device space as they are added, so several waves
    // can be collected in one path.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    OWave(cr, w, h);
    cairo_restore(cr);
}

void OUndefined(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, -0.3f, 1, 0.3f, -1);
}

void OPneumaticSignal(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, -0.1f, -1, -0.6f, 1);
    OLine(cr, w, h, 0.6f, -1, 0.1f, 1);
}

void OCapillaryTube(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, 0.5f, -1, -0.5f, 1);
    OLine(cr, w, h, 0.5f, 1, -0.5f, -1);
}

void OHydraulicSignal(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, -0.3f, -1, -0.3f, 1);
    OLine(cr, w, h, -0.3f, 1, 0.3f, 1);
}

void OElectricSignal(cairo_t* cr, float w, float h)
{
    // The slashes are 0.35w wide and 0.7w apart, so each gap is as wide as a slash. The last one
    // ends at 0.75w and leaves the right end of the box empty.
    for (float x : {-1.0f, -0.3f, 0.4f}) OLine(cr, w, h, x, 1, x + 0.35f, -1);
}

void ODataLink(cairo_t* cr, float w, float h)
{
    // The dot sits left of the centre, with its radius taken from h. At 3 by 2 it has radius 1.4
    // about x = -1.5 and spans -2.9 to -0.1, so it stays inside the box.
    OracleEllipse(cr, -0.5 * w, 0.0, 0.7 * h, 0.7 * h);
}

void OLinkRing(cairo_t* cr, float w, float)
{
    // The radius follows the width. At 6 by 2 it is 2.25, more than the half-height of 2, so the
    // ring stands out above and below the box. The bounds must take this in although hits go by
    // the box.
    OracleEllipse(cr, 0.0, 0.0, 0.375 * w, 0.375 * w);
}

void OLinkDot(cairo_t* cr, float w, float)
{
    OracleEllipse(cr, 0.0, 0.0, 0.15 * w, 0.15 * w);
}

void ORadioLink(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, -1, 1, 0, -1);
    OLine(cr, w, h, 0, -1, 0, 1);
    OLine(cr, w, h, 0, 1, 1, -1);
}

// --- Filters ---

void OModeFilterFill(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OLine(cr, w, h, -0.8f, -0.5f, 0.8f, -0.5f);
}

void OModeFilterStroke(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OPoly(cr, w, h, {-0.75f, 0.7f, -0.3f, -0.7f, 0, -0.4f, 0.3f, -0.7f, 0.75f, 0.7f}, false);
    OLine(cr, w, h, -0.8f, -0.5f, 0.8f, -0.5f);
}

void OFixedBedAirFilter(cairo_t* cr, float w, float h)
{
    // From the top down: two rails at -0.8h and -0.5h, a crossed band between -0.5h and 0.5h whose
    // diagonals meet in the centre, and two slopes running to a point at the middle of the bottom
    // edge, where the bottom anchor is.
    OracleRect(cr, w, h);
    OLine(cr, w, h, -1, -0.8f, 1, -0.8f);
    OLine(cr, w, h, -1, -0.5f, 1, -0.5f);
    OLine(cr, w, h, 1, -0.5f, -1, 0.5f);
    OLine(cr, w, h, -1, 0.5f, 1, 0.5f);
    OLine(cr, w, h, 1, 0.5f, -1, -0.5f);
    OLine(cr, w, h, 0, 1, -1, 0.5f);
    OLine(cr, w, h, 0, 1, 1, 0.5f);
}

// Two columns, each 0.6w wide, stand on a base as wide as the box, with a gap of 0.4w between
// them. The columns' outer sides are at 0.8w, and that is where the side anchors are, rather than
// on the edge of the box.
void OOxygenEnrichedFilter(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.8 * w, -h, 0.6 * w, 1.7 * h);
    cairo_rectangle(cr, 0.2 * w, -h, 0.6 * w, 1.7 * h);
    cairo_rectangle(cr, -w, 0.7 * h, 2 * w, 0.3 * h);
}

void OFilterWaves(cairo_t* cr, float w, float h)
{
    // At 10 by 10 the waves have a half-size of 5 by 2 and frames centred on -4, 0 and 4. As a
    // wave's middle line lies 0.2 of its half-height below its centre, the lines come out at -3.6,
    // 0.4 and 4.4, the heights FilterStacksThreeWavesInsideItsBox looks for.
    for (double y : {-0.4, 0.0, 0.4}) OWaveAt(cr, 0, y * h, 0.5f * w, 0.2f * h);
    OLine(cr, w, h, -0.1f, -0.25f, 0.12f, -0.5f);
    OLine(cr, w, h, -0.02f, 0.65f, 0.2f, 0.4f);
}

void OGasFilter(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OLine(cr, w, h, -1, -0.8f, 1, -0.8f);
    OLine(cr, w, h, 0, 1, -1, 0.5f);
    OLine(cr, w, h, 0, 1, 1, 0.5f);
}

void OAirFilter(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    // The points swing between the right and the left edge and drop by 0.4h each time, from the
    // top right corner to the bottom left one. Five steps fill the full height of 2h.
    OSegments(cr, w, h, {1, -1, -1, -0.6f, 1, -0.2f, -1, 0.2f, 1, 0.6f, -1, 1});
}

void ORotaryFilterDrum(cairo_t* cr, float w, float h)
{
    // The drum is round because both radii come from the width. At 10 by 12 it has radius 8 about
    // (0, -1.2) and reaches from -9.2 to 6.8, so it does not touch the top or bottom of the box.
    OracleEllipse(cr, 0.0, -0.1 * h, 0.8 * w, 0.8 * w);
    OTriangle(cr, w, h, -0.5f, 0.525f, -0.5f, 0.725f, -0.7f, 0.625f);
    OTriangle(cr, w, h, 0.65f, -0.6f, 0.85f, -0.6f, 0.75f, -0.5f);
}

void ORotaryFilterArcs(cairo_t* cr, float w, float h)
{
    // Flattened finely: at the default tolerance the stroked arcs' extents stand out a little.
    cairo_set_tolerance(cr, 0.01);
    // Each arc starts a sub path so that no line ties the lower one to the upper one. At 10 by 12
    // the lower arc's frame ends at 9.6 and the upper one's begins at -10.2, both well outside the
    // drum, and the top anchor at -0.85h lies at that upper height.
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -0.5 * w, 0.3 * h, w, 0.5 * h, 0, 180);
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -0.25 * w, -0.85 * h, w, 0.5 * h, 0, -140);
}

void OLiquidFilter(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OracleLine(cr, -w, 0, w, 0);
}

void OHighEfficiencyFilter(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OLine(cr, w, h, -1, 0.3f, 0, 0.7f);
    OLine(cr, w, h, 0, 0.7f, 1, 0.3f);
    OLine(cr, w, h, -1, 0.6f, 0, 1);
    OLine(cr, w, h, 0, 1, 1, 0.6f);
}

void OSuctionFilter(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    const float xs[] = {-0.8f, -0.6f, -0.4f, -0.2f, 0, 0.2f, 0.4f, 0.6f, 0.8f};
    // Nine bars 0.2w apart, short ones at even k and full-height ones at odd k, so the first and
    // last are both short. At 10 by 4 they alternate between reaching 2.4 and 4 from the middle
    // line.
    for (int k = 0; k < 9; ++k) {
        const float y = k % 2 == 0 ? 0.6f : 1;
        OLine(cr, w, h, xs[k], y, xs[k], -y);
    }
}

void OBandpassFilter(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OSegments(cr, w, h, {-0.8f, 0.7f, -0.4f, -0.2f, 0.4f, -0.2f, 0.8f, 0.7f});
}

// --- Pumps ---

// A Bezier through start, two controls and end given as multiples of the half-size; joined to
// the figure by a line, or starting one.
void OCurve(cairo_t* cr, float w, float h, std::initializer_list<float> xy, bool join)
{
    // Reads eight numbers without checking, so a list must hold exactly four points; a shorter one
    // would be read past its end. When joining, a figure must already be open, and a start equal
    // to the current point simply adds a line of no length.
    const float* p = xy.begin();
    if (join)
        cairo_line_to(cr, p[0] * w, p[1] * h);
    else
        cairo_move_to(cr, p[0] * w, p[1] * h);
    cairo_curve_to(cr, p[2] * w, p[3] * h, p[4] * w, p[5] * h, p[6] * w, p[7] * h);
}

void OCavityPumpBody(cairo_t* cr, float w, float h)
{
    // The body fills only the left part, from -w to 0.3w and from -0.8h to 0.2h, and stands on two
    // legs. The upright drum beside it is two bulging sides joined by straight ends, drawn apart
    // from the body.
    cairo_rectangle(cr, -w, -0.8 * h, 1.3 * w, h);
    OLine(cr, w, h, -0.7f, 0.2f, -0.7f, 1);
    OLine(cr, w, h, 0.2f, 0.2f, 0.2f, 1);
    OCurve(cr, w, h, {0.5f, -1, 0.4f, -0.4f, 0.4f, -0.2f, 0.5f, 0.4f}, false);
    OCurve(cr, w, h, {0.9f, 0.4f, 1, -0.2f, 1, -0.4f, 0.9f, -1}, true);
    cairo_close_path(cr);
    OLine(cr, w, h, 0.5f, -1, 0.5f, 0.4f);
    OLine(cr, w, h, 0.9f, -1, 0.9f, 0.4f);
    // Links the body's right side to the drum. The drum's left curve is at its widest halfway, at
    // x = (0.5 + 3 x 0.4 + 3 x 0.4 + 0.5) / 8 = 0.425 and y = -0.3, which is exactly where this
    // line ends.
    OLine(cr, w, h, 0.3f, -0.3f, 0.425f, -0.3f);
}

void OCavityPumpWave(cairo_t* cr, float w, float h)
{
    // The centres are 0.4w apart and each wave is 0.4w wide, so the copies join end to end from
    // -0.96w to 0.24w, inside the body that spans -w to 0.3w. Changing the pitch without the
    // half-width would leave gaps or overlaps.
    for (double x : {-0.76, -0.36, 0.04}) OWaveAt(cr, x * w, -0.4 * h, 0.2f * w, 0.3f * h);
}

void OLiquidVacuumCasing(cairo_t* cr, float w, float h)
{
    // At 15 by 25 the circle has radius 12.3 about (-2.25, 13), so it reaches 25.3, and the outlet
    // below it ends at 1.03w = 15.45. Both overhang the box, which the bounds have to cover.
    OracleEllipse(cr, -0.15 * w, 0.52 * h, 0.82 * w, 0.82 * w);
    cairo_rectangle(cr, 0.65 * w, 0.5 * h, 0.38 * w, 0.15 * h);
    OPoly(cr, w, h, {-0.95f, 0.375f, -0.95f, 0, -0.7f, 0, -0.7f, 0.15f}, false);
    OCurve(cr, w, h, {-0.45f, -0.8f, -0.25f, -0.95f, -0.05f, -0.95f, 0.15f, -0.8f}, false);
    OCurve(cr, w, h, {0.15f, -0.3f, -0.05f, -0.15f, -0.25f, -0.15f, -0.45f, -0.3f}, true);
    cairo_close_path(cr);
    OLine(cr, w, h, -0.45f, -0.8f, 0.15f, -0.8f);
    OLine(cr, w, h, -0.45f, -0.3f, 0.15f, -0.3f);
    // Ties the circle to the drum above it, on the circle's own centre line at -0.15w. At 15 by 25
    // it begins at 0.625, just above the circle's top at 0.7, and runs up to the drum's bulging
    // lower end.
    OLine(cr, w, h, -0.15f, 0.025f, -0.15f, -0.175f);
}

// An inner circle low in the casing with eight short lines scattered about it. It is the second
// path of the pump and is stroked only, so it never covers the casing's fill.
void OLiquidVacuumHub(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, -0.15 * w, 0.7 * h, 0.3 * w, 0.3 * w);
    OLine(cr, w, h, 0, 1, 0, 0.85f);
    OLine(cr, w, h, -0.37f, 0.57f, -0.37f, 0.4f);
    OLine(cr, w, h, -0.7f, 0.8f, -0.4f, 0.8f);
    OLine(cr, w, h, 0.1f, 0.6f, 0.4f, 0.6f);
    OLine(cr, w, h, 0.1f, 0.775f, 0.35f, 0.85f);
    OLine(cr, w, h, 0.1f, 0.4f, -0.05f, 0.525f);
    OLine(cr, w, h, -0.45f, 0.65f, -0.65f, 0.55f);
    OLine(cr, w, h, -0.4f, 1, -0.2f, 0.875f);
}

void OCentrifugalPump(cairo_t* cr, float w, float h)
{
    // Left open on purpose of shape: the outline starts at (-1, 0.1) and comes back only to (-1,
    // -0.3), and the part of the left edge between them is the inlet. Closing the path would draw
    // a line there, which CentrifugalPumpLeavesItsInletOpenButFillsAndHitsItClosed forbids.
    OCurve(cr, w, h, {-1, 0.1f, -0.7f, 0.9f, 0.75f, 0.8f, 0.6f, -0.3f}, false);
    cairo_line_to(cr, w, -0.3 * h);
    cairo_line_to(cr, w, -h);
    cairo_line_to(cr, -0.3 * w, -h);
    OCurve(cr, w, h, {-0.3f, -1, -0.7f, -0.9f, -0.875f, -0.7f, -1, -0.3f}, true);
    OPoly(cr, w, h, {-0.5f, 0.58f, -0.8f, 1, 0.85f, 1, 0.4f, 0.4f}, false);
    OCurve(cr, w, h, {0.4f, 0.4f, 0.1f, 0.72f, -0.4f, 0.61f, -0.5f, 0.58f}, true);
}

void OPeristalticCasing(cairo_t* cr, float w, float h)
{
    // At 12 by 12 the radius is 10.2 about (0, -1.8), so the circle just touches the top of the
    // box at -12 and ends at 8.4. The foot's curved upper side dips to 0.6975h = 8.37 in the
    // middle and so follows the circle's lower rim.
    OracleEllipse(cr, 0.0, -0.15 * h, 0.85 * w, 0.85 * w);
    OPoly(cr, w, h, {-0.45f, 0.57f, -0.8f, 1, 0.8f, 1, 0.45f, 0.57f}, false);
    OCurve(cr, w, h, {0.45f, 0.57f, 0.2f, 0.74f, -0.2f, 0.74f, -0.45f, 0.57f}, true);
}

void OPeristalticRollers(cairo_t* cr, float w, float h)
{
    // Three circles of radius 0.2w with lines along their outer sides. The bottom line lies at
    // 0.15h + 0.2w = 0.35 when w equals h, and the two uprights stand at 0.2w, the sides of the
    // top circle. In a pump that is not square the lines would no longer touch the circles.
    OracleEllipse(cr, 0.0, -0.6 * h, 0.2 * w, 0.2 * w);
    OracleEllipse(cr, -0.35 * w, 0.15 * h, 0.2 * w, 0.2 * w);
    OracleEllipse(cr, 0.35 * w, 0.15 * h, 0.2 * w, 0.2 * w);
    OLine(cr, w, h, -0.55f, 0.11f, -0.15f, -0.74f);
    OLine(cr, w, h, 0.55f, 0.11f, 0.15f, -0.74f);
    OLine(cr, w, h, -0.4f, 0.35f, 0.4f, 0.35f);
    OLine(cr, w, h, 0.2f, -1, 0.2f, -0.65f);
    OLine(cr, w, h, -0.2f, -1, -0.2f, -0.65f);
}

void ODisplacementCasing(cairo_t* cr, float w, float h)
{
    // Two drums, one above the other, each made of two curves joined by straight sides and then
    // closed. The straight lines across them mark where the bulging ends begin. Closing each drum
    // before the loose lines keeps those from becoming part of its outline.
    OCurve(cr, w, h, {-0.35f, -0.92f, -0.1f, -1, 0.1f, -1, 0.35f, -0.92f}, false);
    OCurve(cr, w, h, {0.35f, -0.3f, 0.1f, -0.22f, -0.1f, -0.22f, -0.35f, -0.3f}, true);
    cairo_close_path(cr);
    OLine(cr, w, h, -0.35f, -0.92f, 0.35f, -0.92f);
    OLine(cr, w, h, -0.35f, -0.3f, 0.35f, -0.3f);
    OLine(cr, w, h, 0, 0.025f, 0, -0.22f);
    OCurve(cr, w, h, {-0.6f, 0.85f, -0.3f, 1, 0.3f, 1, 0.6f, 0.85f}, false);
    OCurve(cr, w, h, {0.6f, 0.15f, 0.3f, 0, -0.3f, 0, -0.6f, 0.15f}, true);
    cairo_close_path(cr);
    // Each side port is a line from the drum to the edge of the box with a short crossbar at its
    // end. The two anchors at (-1, 0.5) and (1, 0.5) sit in the middle of the crossbars.
    OLine(cr, w, h, -0.6f, 0.5f, -1, 0.5f);
    OLine(cr, w, h, -1, 0.6f, -1, 0.4f);
    OLine(cr, w, h, 0.6f, 0.5f, 1, 0.5f);
    OLine(cr, w, h, 1, 0.6f, 1, 0.4f);
}

void ODisplacementCircles(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0.0, 0.8 * h, 0.25 * w, 0.25 * w);
    OracleEllipse(cr, 0.0, 0.4 * h, 0.25 * w, 0.25 * w);
}

void OGearPumpCasing(cairo_t* cr, float w, float h)
{
    OCurve(cr, w, h, {-0.6f, 0.65f, -0.3f, 0.8f, 0.3f, 0.8f, 0.6f, 0.65f}, false);
    OCurve(cr, w, h, {0.6f, -0.85f, 0.3f, -1, -0.3f, -1, -0.6f, -0.85f}, true);
    cairo_close_path(cr);
    // The foot's upper side is curved to match the casing: its middle comes to 0.76h and the
    // casing's lowest point to 0.7625h. The two ports added after it are 0.4w wide and start at
    // the casing's straight sides at 0.6w.
    OPoly(cr, w, h, {-0.45f, 0.7f, -0.8f, 1, 0.8f, 1, 0.45f, 0.7f}, false);
    OCurve(cr, w, h, {0.45f, 0.7f, 0.2f, 0.78f, -0.2f, 0.78f, -0.45f, 0.7f}, true);
    cairo_rectangle(cr, -w, -0.3 * h, 0.4 * w, 0.5 * h);
    cairo_rectangle(cr, 0.6 * w, -0.3 * h, 0.4 * w, 0.5 * h);
}

void OGearPumpGears(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0.0, 0.4 * h, 0.3 * w, 0.3 * w);
    OracleEllipse(cr, 0.0, -0.4 * h, 0.3 * w, 0.3 * w);
}

void OProportionatingPump(cairo_t* cr, float w, float h)
{
    // An outline of six corners with a step cut out of its top right. The inlet arrow ends on the
    // left side at (-0.6, -0.1), and the outlet arrow runs through the cut-out to the right edge
    // at -0.4h, where the second anchor is.
    OPoly(cr, w, h, {-0.6f, -1, -0.6f, 1, 1, 1, 1, -0.1f, 0.3f, -0.1f, 0.3f, -1});
    OLine(cr, w, h, -1, -0.1f, -0.7f, -0.1f);
    OTriangle(cr, w, h, -0.7f, -0.2f, -0.7f, 0, -0.6f, -0.1f);
    OLine(cr, w, h, 0.3f, -0.4f, 0.9f, -0.4f);
    OTriangle(cr, w, h, 0.9f, -0.5f, 0.9f, -0.3f, 1, -0.4f);
}

void OHorizontalPumpCasing(cairo_t* cr, float w, float h)
{
    OCurve(cr, w, h, {-0.8f, 0.9f, -0.7f, 1, -0.6f, 1, -0.5f, 0.9f}, false);
    OCurve(cr, w, h, {-0.5f, -0.6f, -0.6f, -0.7f, -0.7f, -0.7f, -0.8f, -0.6f}, true);
    cairo_close_path(cr);
    OCurve(cr, w, h, {-0.05f, 0.55f, -0.15f, 0.25f, -0.15f, -0.05f, -0.05f, -0.35f}, false);
    OCurve(cr, w, h, {0.9f, -0.35f, 1, -0.05f, 1, 0.25f, 0.9f, 0.55f}, true);
    cairo_close_path(cr);
    OLine(cr, w, h, -0.05f, 0.55f, -0.05f, -0.35f);
    OLine(cr, w, h, 0.9f, 0.55f, 0.9f, -0.35f);
    OLine(cr, w, h, -0.64f, -0.67f, -0.64f, -1);
    OLine(cr, w, h, -0.74f, -1, -0.54f, -1);
    OLine(cr, w, h, -1, 0.1f, -0.8f, 0.1f);
    OLine(cr, w, h, -1, -0.05f, -1, 0.25f);
}

void OHorizontalPumpShaft(cairo_t* cr, float w, float h)
{
    // Fills the space between the two drums. It runs from -0.5w, the upright drum's side, to
    // -0.13w, while the other drum's end bulges out to -0.125w, so at a half-width of 25 it stops
    // 0.125 short of that curve.
    cairo_rectangle(cr, -0.5 * w, 0.05 * h, 0.37 * w, 0.1 * h);
}

void OReciprocatingPump(cairo_t* cr, float w, float h)
{
    // The neck's open lower ends meet the ellipse: at x = 0.25w the ellipse's upper side is at
    // about -0.4h. The ellipse itself reaches down to 0.3h + 0.75h = 1.05h, a little below the
    // box, which is 12.6 at a half-height of 12.
    OPoly(cr, w, h, {-0.25f, -0.4f, -0.25f, -0.75f, 0.25f, -0.75f, 0.25f, -0.4f}, false);
    OracleEllipse(cr, 0.0, 0.3 * h, 0.7 * w, 0.75 * h);
    OPoly(cr, w, h, {0, -0.75f, 0, -0.9f, 0.5f, -0.9f}, false);
    OTriangle(cr, w, h, 0.5f, -1, 0.5f, -0.8f, 0.6f, -0.9f);
    OLine(cr, w, h, -1, -0.5f, -0.35f, -0.5f);
    OTriangle(cr, w, h, -0.35f, -0.6f, -0.35f, -0.4f, -0.25f, -0.5f);
}

// --- The table ---

LBoundingBox2T<float> Inset(float w, float h)
{
    // The box the row expects for text: the half-size less 0.5 on each side, so 10 by 10 gives
    // -9.5 to 9.5. The height is held at zero so that a very flat symbol cannot turn the box
    // upside down; the width has no such guard.
    return LBoundingBox2T<float>(-(w - 0.5f), -std::max(0.0f, h - 0.5f), w - 0.5f, std::max(0.0f, h - 0.5f));
}

// An anchor is its place in multiples of the half-size, y pointing down, and a mask of the side it
// faces: 1 left, 2 right, 4 top and 8 bottom. Their order counts, since tests and files reach an
// anchor by its index.
const std::vector<A> kLR = {A(-1, 0, 1), A(1, 0, 2)};
const std::vector<A> kLRTB = {A(-1, 0, 1), A(1, 0, 2), A(0, -1, 4), A(0, 1, 8)};
constexpr unsigned kLocked = kExpectNoAutoAnchor | kExpectDimensionLocked;

// A stroke build is given only where the line draws more than is filled, as with the flowmeter:
// the rectangle is filled, and the loops are only stroked. Rows start out locked in their
// dimensions; Free takes that off again.
PathKindExpect Row(unsigned catalogue, unsigned index, const char* name, float w, float h, std::vector<A> anchors,
                   KDOracleBuild fill, KDOracleBuild stroke = nullptr)
{
    return PathKindExpect{catalogue, index, name, w, h, std::move(anchors), kLocked, Inset(w, h), {}, fill, stroke,
                          true};
}

// A mark of catalogue 24: no anchors, no fill of its own, bounded and hit by its box (its
// bounds grown to the ink that leaves the box).
PathKindExpect Mark(unsigned index, const char* name, float w, float h, KDOracleBuild mark)
{
    PathKindExpect k{24, index, name, w, h, {}, kLocked | kExpectFillNotEditable, Inset(w, h), {}, mark, nullptr,
                     false};
    k.baseHit = k.baseBounds = true;
    k.hitPoints = 500;  // small
    return k;
}

// Stretched freely.
PathKindExpect Free(PathKindExpect k)
{
    // Works on its own copy of the row, so the flag can be cleared and the row handed on within
    // the table's initialiser. The cast makes the complement an unsigned one, which leaves the
    // other flags as they were.
    k.flags &= ~unsigned(kExpectDimensionLocked);
    return k;
}

std::vector<PathKindExpect> MakeKinds()
{
    // The label box of the three instruments that are born with text, (-w, -0.75h) to (w, 0.75h)
    // worked out for their half-size of 10 by 10. If one of those rows changes its size, this box
    // has to change too.
    const LBoundingBox2T<float> label(-10, -7.5f, 10, 7.5f);
    // Rows are grouped by catalogue, and a row's place in this list is its parameter number in
    // PipingKind. Inserting one renumbers the cases after it, while the adjustments below find
    // their rows by catalogue and index and are not disturbed.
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
        Mark(0, "Waved Guide", 6, 2, OWave),
        Mark(1, "Undefined", 4, 2, OUndefined),
        Mark(2, "Pneumatic Signal (continuous)", 4, 2, OPneumaticSignal),
        Mark(3, "Capillary Tube", 4, 2, OCapillaryTube),
        Mark(4, "Hydraulic Signal", 4, 2, OHydraulicSignal),
        Mark(5, "Electric Signal (continuous)", 4.5f, 2, OElectricSignal),
        Mark(6, "Data link (between systems)", 3, 2, ODataLink),
        Mark(7, "Mechical link", 6, 2, OLinkRing),
        Mark(8, "Radio link", 5, 2, ORadioLink),
        Free(Row(25, 0, "Mode Filter", 10, 10, kLRTB, OModeFilterFill, OModeFilterStroke)),
        Free(Row(25, 1, "Fixed Bed Air Filter", 6, 12, kLRTB, OFixedBedAirFilter)),
        Free(Row(25, 2, "Oxygen-enriched Filter", 10, 8, {A(-0.8f, 0, 1), A(0.8f, 0, 2), A(0, -1, 4), A(0, 1, 8)},
                 OOxygenEnrichedFilter)),
        Free(Row(25, 3, "Filter", 10, 10, kLRTB, OracleRect)),
        Free(Row(25, 4, "Gas Filter", 6, 12, kLRTB, OGasFilter)),
        Free(Row(25, 5, "Air Filter", 8, 10, kLRTB, OAirFilter)),
        Row(25, 6, "Rotary Filter", 10, 12,
            {A(-0.7f, 0.625f, 1), A(0, -0.85f, 4), A(0.5f, 0.55f, 2), A(0.75f, -0.5f, 8)}, ORotaryFilterDrum),
        Free(Row(25, 7, "Liquid Filter", 6, 12, kLRTB, OLiquidFilter)),
        Free(Row(25, 8, "High Efficiency Filter", 8, 10, kLRTB, OHighEfficiencyFilter)),
        Free(Row(25, 9, "Suction Filter", 10, 4, kLRTB, OSuctionFilter)),
        Free(Row(25, 10, "Bandpass Filter", 10, 10, kLRTB, OBandpassFilter)),
        Free(Row(26, 0, "Cavity Pump", 16, 4,
                 {A(-1, -0.2f, 1), A(1, -0.2f, 2), A(-0.3f, -0.8f, 4), A(-0.7f, 1, 8), A(0.2f, 1, 8)},
                 OCavityPumpBody)),
        Row(26, 1, "Liquid Ring Vacuum Pump", 15, 25, {A(-1, 0.56f, 1), A(1, 0.56f, 2)}, OLiquidVacuumCasing),
        Row(26, 2, "Centrifugal Pump", 12, 12,
            {A(0, -1, 4), A(0, 1, 8), A(-1, -0.3f, 1), A(-1, 0.1f, 1), A(1, -0.6f, 2)}, OCentrifugalPump),
        Row(26, 3, "Peristaltic Pump", 12, 12, {A(0, -1, 4), A(0, 1, 8), A(-0.85f, 0, 1), A(0.85f, 0, 2)},
            OPeristalticCasing),
        Row(26, 4, "Displacement Pump", 15, 32, {A(-1, 0.5f, 1), A(1, 0.5f, 2)}, ODisplacementCasing),
        Row(26, 5, "Gear Pump", 15, 20, {A(-1, 0, 1), A(1, 0, 2), A(0, 1, 8), A(0, -1, 4)}, OGearPumpCasing),
        Row(26, 6, "Proportionating Pump", 20, 15, {A(-1, -0.1f, 1), A(1, -0.4f, 2)}, OProportionatingPump),
        Row(26, 7, "Horizontal Pump", 25, 15, {A(-1, 0.1f, 1), A(1, 0.1f, 2), A(-0.64f, 1, 8), A(-0.64f, -1, 4)},
            OHorizontalPumpCasing),
        Row(26, 8, "Reciprocating Pump", 12, 12, {A(-1, -0.5f, 1), A(0.6f, -0.9f, 2)}, OReciprocatingPump),
    };
    // Adds what the row functions cannot express. A pass is a further path as fill build, stroke
    // build and whether it can be hit; the globe's disc is filled, stroked and hit, whereas the
    // waves of the filter have no fill build and are not hit.
    for (PathKindExpect& k : kinds) {
        if (k.catalogue == 22 && k.index == 0) k.passes = {{OGlobeDisc, OGlobeDisc, true}};
        if (k.catalogue == 22 && k.index == 6) k.passes = {{OHourglass, OHourglass, true}};
        if (k.catalogue == 22 && k.index == 7) k.passes = {{OAutoCirculationArrow, OAutoCirculationArrow, true}};
        if ((k.catalogue == 22 && k.index == 4) || (k.catalogue == 23 && k.index == 9)) {
            // Painted in the line colour alone: filled with the line's brush, then stroked.
            k.lineSolid = k.fill;
            // The same outline serves for both, so the solid area and its edge are expected to
            // coincide. The thermometer and the check valve have no part that takes the fill brush
            // while a line is set.
            k.lineStroke = k.fill;
            k.paintsFill = false;
        }
        if (k.catalogue == 23 && k.index >= 6 && k.index <= 8) {
            // These three carry their own text from birth, so they are expected to have a style of
            // their own and the smaller label box instead of the inset one that Row gave them.
            k.flags |= kExpectOwnStyle;
            k.textBox = label;
        }
        if (k.catalogue == 22 && k.w == 12 && k.h == 4) k.hitPoints = 500;  // flat
        // Path 2 painted over path 1: stroked only, or filled too (the rollers); never hit.
        if (k.catalogue == 25 && k.index == 3) k.passes = {{nullptr, OFilterWaves, false}};
        if (k.catalogue == 25 && k.index == 6) k.passes = {{nullptr, ORotaryFilterArcs, false}};
        if (k.catalogue == 26 && k.index == 0) k.passes = {{nullptr, OCavityPumpWave, false}};
        if (k.catalogue == 26 && k.index == 1) k.passes = {{nullptr, OLiquidVacuumHub, false}};
        if (k.catalogue == 26 && k.index == 3) k.passes = {{OPeristalticRollers, OPeristalticRollers, false}};
        if (k.catalogue == 26 && k.index == 4) k.passes = {{nullptr, ODisplacementCircles, false}};
        if (k.catalogue == 26 && k.index == 5) k.passes = {{nullptr, OGearPumpGears, false}};
        if (k.catalogue == 26 && k.index == 7) k.passes = {{OHorizontalPumpShaft, OHorizontalPumpShaft, true}};
        if (k.catalogue == 24 && k.index == 6) {
            // The dot in the line colour alone.
            k.lineSolid = k.fill;
            k.lineStroke = k.fill;
        }
        if (k.catalogue == 24 && k.index == 7) {
            // Here only the inner dot is solid, with a radius of 0.15w = 0.9; the ring of radius
            // 2.25 around it stays an outline. Using the row's own build, as the data link does,
            // would expect a solid disc as large as the ring.
            k.lineSolid = OLinkDot;
            k.lineStroke = OLinkDot;
        }
        if (k.catalogue == 25 && k.index == 9) k.hitPoints = 500;  // flat
    }
    // Circles and ellipses of four Beziers: their control points stand out when turned.
    for (PathKindExpect& k : kinds) k.curveSlack = 0.15f;
    return kinds;
}

const std::vector<PathKindExpect>& Kinds()
{
    // Built on the first call and kept for the whole run, so references from Kind and pointers
    // from Built stay valid. The list must not be changed afterwards: the parameter numbers and
    // the pointers both rely on its being fixed.
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

const PathKindExpect& Kind(unsigned catalogue, unsigned index)
{
    for (const PathKindExpect& k : Kinds())
        if (k.catalogue == catalogue && k.index == index) return k;
    // A missing row marks the test as failed but still returns a reference that can be used,
    // namely the first row. Later failures in the same test may then be about the globe valve and
    // not about the kind that was asked for.
    ADD_FAILURE() << "no row " << catalogue << "/" << index;
    return Kinds()[0];
}

std::vector<const PathKindExpect*> Built()
{
    return PathKindPointers(Kinds());
}

std::string TextOf(const KDSymbol& s)
{
    // A symbol without a text block and one whose buffer is null both give an empty string. A test
    // that must tell them apart has to look at pText first, as the label tests do.
    return s.pText && s.pText->text.text.GetBuffer() ? s.pText->text.text.GetBuffer() : std::string();
}

// The format commands of a text, as (position, type, value).
std::vector<std::tuple<uint64_t, int32_t, int32_t>> Commands(const LRichTextArea& text)
{
    // Copies the linked list in its own order, so comparing two results also compares the order of
    // the commands. This is how a text made by CreatePIDext is checked against a default one
    // without naming each value.
    std::vector<std::tuple<uint64_t, int32_t, int32_t>> out;
    for (const LTextFormatCommand* c = text.text.commands.head; c; c = c->next)
        out.emplace_back(c->position, c->type, c->value);
    return out;
}

// The box of a recorded path's points, control points included (those of a circle stay within
// its radius).
LBoundingBox2T<float> PointsBox(const std::vector<LPointTemplate<float>>& points)
{
    // Starts from the first point and not from zero, since a box that began at the origin would
    // hold the origin even when the path lies far from it. The list must therefore have at least
    // one point.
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
    // Slots per catalogue from 22 to 28, written out here and then compared both with the library
    // and with the shared list of names. A slot added to the library needs its count raised here
    // and its name added to that list.
    const unsigned counts[] = {9, 11, 9, 11, 9, 10, 10};
    for (unsigned c = 22; c <= 28; ++c) {
        SCOPED_TRACE(c);
        EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(c), names[c - 22]);
        ASSERT_EQ(KDSymbolLibrary::GetFactoryCount(c), counts[c - 22]);
        const std::vector<const char*>& want = PipingNames()[c - 22];
        // Must stop the test on a mismatch, because the loop below reads the wanted names up to
        // the count and would run past the end of a shorter list.
        ASSERT_EQ(want.size(), counts[c - 22]);
        for (unsigned i = 0; i < counts[c - 22]; ++i) {
            KDSymbolFactory* f = KDSymbolLibrary::GetFactory(c, i);
            ASSERT_NE(f, nullptr) << i;
            EXPECT_STREQ(f->GetName(), want[i]) << i;
            EXPECT_EQ(f->GetCatalogueIndex(), c);
            EXPECT_EQ(f->GetIndexInCatalogue(), i);
            // A failed cast is what is wanted: the slot must hold a real factory and not a
            // placeholder. This also covers catalogues 27 and 28, for which the table above has no
            // rows.
            EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(f), nullptr) << i;
        }
        // One past the last slot must give null. Together with the count this shows that the
        // catalogue ends where it says it does.
        EXPECT_EQ(KDSymbolLibrary::GetFactory(c, counts[c - 22]), nullptr);
    }
    // Two names spelled out once more, so that tidying up the spelling in the library and in the
    // shared list together would still be noticed.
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

// The end of the range is not included, and it comes from the table, so a new row gets its cases
// by itself. The number in a case's name is the row's place: 0 to 8 are the valves, 9 to 19 the
// instruments, and so 12 is the target meter.
INSTANTIATE_TEST_SUITE_P(Rows, PipingKind, ::testing::Range<size_t>(0, Kinds().size()));

TEST_F(PipingCatalogue, TheTableHoldsEveryKindDrawn)
{
    // The sum of 9 valves, 11 instruments, 9 marks, 11 filters and 9 pumps. The cases above are
    // taken from the table's own size, so without this fixed number a row that went missing would
    // pass unnoticed.
    EXPECT_EQ(Kinds().size(), 49u);
}

TEST_F(PipingCatalogue, CreatePIDextHoldsTheTextInTheDefaultFormat)
{
    LRichTextArea* text = CreatePIDext("LR\n\n47");
    ASSERT_NE(text, nullptr);
    const std::string bytes = text->text.text.GetBuffer();
    // The text is given as bytes with its length, so the line breaks must be two single 0x0A
    // characters. A conversion to another kind of line end would change both the bytes and the
    // length of 6.
    EXPECT_EQ(bytes, std::string("\x4C\x52\x0A\x0A\x34\x37", 6));
    EXPECT_EQ(text->GetStringLength(), 6u);
    EXPECT_TRUE(text->layoutStale);
    EXPECT_EQ(text->horizontalAlignment, LAlignmentXCentre);
    EXPECT_EQ(text->verticalAlignment, LAlignmentYMiddle);
    // One command of each kind, all at 0; the size 24 half-points.
    const LRichTextArea plain;
    const auto commands = Commands(*text);
    EXPECT_EQ(commands, Commands(plain));
    // Seven commands and, further down, seven different types: together they show that each type
    // occurs exactly once. The first check has to stop the test only for clarity, but the second
    // is meaningless without it.
    ASSERT_EQ(commands.size(), 7u);
    std::set<int32_t> types;
    for (const auto& c : commands) {
        EXPECT_EQ(std::get<0>(c), 0u);
        types.insert(std::get<1>(c));
    }
    EXPECT_EQ(types.size(), 7u);
    EXPECT_EQ(text->GetStateIndependent(0).size, 24);
    EXPECT_STREQ(text->text.GetFontInTable(0), "Lucida Grande");
    // Nothing has taken the text over here, so the test frees it itself. When a text is handed to
    // KDPipingInstallText, as in a later test, no such delete follows.
    delete text;
    // An empty text still has to carry the full set of default commands, so that whatever is typed
    // into it later has a format to start from.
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
        // The symbol has to be marked as having its text changed from the moment it is created,
        // although nobody has edited it.
        EXPECT_NE(o.symbol->nStates & kKDStateTextChanged, 0u);
        // Laid out from the top of its own box: (-w, -0.75h) to (w, 0.75h).
        o.symbol->LayoutText();
        const LBoundingBox2T<float> b = o.symbol->GetTextBounds();
        EXPECT_NEAR(b.top, -7.5f, 1e-4);
        EXPECT_NEAR(b.left, -10, 1e-4);
        EXPECT_NEAR(b.right, 10, 1e-4);
    }
    // The other eight instruments must not claim a default text; the three skipped here are the
    // ones tested above.
    for (unsigned index = 0; index < 11; ++index) {
        if (index >= 6 && index <= 8) continue;
        PathKindObject o(Kind(23, index));
        EXPECT_FALSE(o.symbol->HasDefaultText()) << index;
    }
    // Checks that the label box follows the size. A level recorder of 4 by 20 gives 0.75 x 20 = 15
    // above and below the centre, while the plain indicator has the ordinary box, 0.5 inside its
    // edges.
    ExpectTextBoxes(23, {{"Temp Indicator", 6, Vec2<float>(10, 10), LBoundingBox2T<float>(-10, -7.5f, 10, 7.5f)},
                         {"Level Recorder", 7, Vec2<float>(4, 20), LBoundingBox2T<float>(-4, -15, 4, 15)},
                         {"Indicator", 0, Vec2<float>(10, 10), LBoundingBox2T<float>(-9.5f, -9.5f, 9.5f, 9.5f)}});
}

TEST_F(PipingCatalogue, InstallingTheBlockASymbolHoldsChangesNothing)
{
    PathKindObject o(Kind(23, 6));
    LRichTextArea* held = o.symbol->pText;
    // Both marks are cleared by hand first, because a newly made instrument already has its text
    // marked as changed; otherwise a wrongly set mark could not be seen. Reading the text
    // afterwards would also show if the held block had been replaced.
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
    // The sine and cosine of minus 45 degrees, compared exactly: the symbol must start with these
    // very floats and not with a value rounded differently.
    EXPECT_EQ(o.symbol->rRotation.c, 0.70710677f);
    EXPECT_EQ(o.symbol->rRotation.s, -0.70710677f);
    const Vec2<float> want[] = {Vec2<float>(-0.99f, -0.07f), Vec2<float>(1.06f, -0.07f), Vec2<float>(0.02f, -1.04f),
                                Vec2<float>(-0.06f, 0.98f)};
    const float c = o.symbol->rRotation.c, s = o.symbol->rRotation.s;
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The position comes back in multiples of the half-size and before turning, so the test
        // turns it by hand. The first anchor, (-0.65, -0.75), becomes x = -0.46 - 0.53 = -0.99 and
        // y = 0.46 - 0.53 = -0.07: on the left side, almost level with the centre.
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
    struct Slot {
        unsigned catalogue, index;
    };
    // Globe valve: the disc of radius 3.2; check valve: the arrowhead; the data link's dot; the
    // horizontal pump's shaft.
    for (const Slot& slot : {Slot{22, 0}, Slot{22, 4}, Slot{24, 6}, Slot{26, 7}}) {
        // Only the two valves have their geometry checked below. The value 99 matches neither
        // branch, so the data link and the pump are checked for colour alone.
        const unsigned index = slot.catalogue == 22 ? slot.index : 99;
        SCOPED_TRACE(std::to_string(slot.catalogue) + "/" + std::to_string(slot.index));
        for (const Case& c : {Case{"both", true, true, 1, line}, Case{"fill alone", true, false, 1, fill},
                              Case{"neither", false, false, 0, line}}) {
            SCOPED_TRACE(c.what);
            PathKindObject o(Kind(slot.catalogue, slot.index));
            PathKindBare(*o.symbol);
            if (c.fill) o.symbol->pFillBrush = new KDSolidBrush(fill);
            if (c.stroke) {
                o.symbol->pStroke = PathKindStroke(1);
                static_cast<KDSolidBrush*>(o.symbol->pStroke->pBrush)->colour = line;
            }
            RecordingPainter r;
            o.node->Paint(r, Mat2<float>(), nullptr);
            const RecordingPainter::Call* detail = nullptr;
            // Keeps the last filled path, since a solid detail is painted after the body. With a
            // line set, the globe valve fills its bow tie first and the disc after it.
            for (const RecordingPainter::Call& call : r.calls)
                if (call.what == "FillPath") detail = &call;
            if (!c.solids) {
                // With neither brush nor line nothing may be painted at all, not even the detail
                // in some leftover colour.
                EXPECT_EQ(r.Count("FillPath") + r.Count("DrawPath"), 0);
                continue;
            }
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->brush.colour, c.colour);
            if (index == 0) {
                // Filled at its radius where no line shrinks the fill.
                if (!c.stroke)
                    ExpectBoxNear(PointsBox(detail->points), LBoundingBox2T<float>(-3.2f, -3.2f, 3.2f, 3.2f), 1e-4f);
            } else if (index == 4 && !c.stroke) {
                // The arrowhead is the last figure of the filled path, so its corners are the
                // final three points. They are the factors of the outline times 12 and 4, for
                // example 0.76 x 12 = 9.12 and 0.55 x 4 = 2.2.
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
    // The fill path must be the rectangle alone. If the loops were part of it, their crossing
    // would affect what is filled.
    ExpectBoxNear(fill.GetBounds(), LBoundingBox2T<float>(-10, -5, 10, 5));
    PathKindObject o(Kind(23, 10));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(9, 4), Mat2<float>(), nullptr));
}

TEST_F(PipingCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("PipingCatalogue.IconsMatchTheirReferences", [](bool dark) {
        // Stems in catalogue order, picked by c - 22 like the names in the first test. A catalogue
        // put in between would need its stem at the same place.
        const char* const stems[] = {"piping-valves", "piping-instruments", "piping-lines", "piping-filters",
                                     "piping-pumps",  "piping-compressors", "piping-machines"};
        for (unsigned c = 22; c <= 28; ++c) ExpectIconSheetsMatch(c, KDSymbolLibrary::GetFactoryCount(c), stems[c - 22], dark);
    });
}

// --- Lines and piping, filters and pumps ---

namespace {

// Whether a local point hits in a view of scale pixels a unit about the origin: the band about a
// line is at least 8 / scale units wide each side (0.8 at 10 pixels a unit).
bool HitAt(KDFigureNode& node, float x, float y, float scale = 10)
{
    // The point is scaled by the same factor as the view, so callers write local coordinates
    // whatever the zoom. A larger scale narrows the band about a line: 0.8 units at 10 pixels a
    // unit, but 0.2 at 40.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(scale, scale, 0, 0);
    return node.TestOverlapPoint(Vec2<float>(scale * x, scale * y), view, nullptr);
}

void ExpectPointsNear(const std::vector<P>& got, const std::vector<P>& want)
{
    // Stops before the loop when the counts differ, as the loop would otherwise read past the end
    // of the shorter list. It leaves only this helper; the test that called it carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << "point " << i;
    }
}

}  // namespace

TEST_F(PipingCatalogue, MarksHaveNoAnchorsAndAreBoundedAndHitByTheirBox)
{
    // The waved guide and the mechical link are left out of the exact bounds check at the end,
    // because their ink leaves the box: it reaches 2.4 and 2.25 against a half-height of 2.
    for (unsigned index = 0; index < 9; ++index) {
        PathKindObject o(Kind(24, index));
        ASSERT_NE(o.node, nullptr);
        SCOPED_TRACE(o.factory->GetName());
        EXPECT_EQ(o.symbol->GetAnchorCount(), 0u);
        EXPECT_EQ(o.symbol->nStates & kKDStateChanged, 0u);
        EXPECT_FALSE(o.symbol->IsFillEditable());
        EXPECT_TRUE(o.symbol->IsDimensionLocked());
        const float w = o.symbol->vHalfSize.x, h = o.symbol->vHalfSize.y;
        // A fill: hit anywhere inside the box, wherever the mark lies, and nowhere outside.
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        EXPECT_TRUE(HitAt(*o.node, 0, 0));
        // Close to the top right corner, where marks such as the data link have no ink, so a hit
        // here can only come from the filled box.
        EXPECT_TRUE(HitAt(*o.node, 0.95f * w, -0.95f * h));
        EXPECT_FALSE(HitAt(*o.node, w + 1, 0));
        // A line alone: hit near the edges only, not on a mark in the middle.
        delete o.symbol->pFillBrush;
        // The pointer is cleared after the delete because the symbol would otherwise keep a freed
        // brush, and because the checks that follow need a symbol with no fill.
        o.symbol->pFillBrush = nullptr;
        o.symbol->pStroke = PathKindStroke(1);
        EXPECT_TRUE(HitAt(*o.node, w, 0.5f * h));
        EXPECT_FALSE(HitAt(*o.node, 0, 0));
        // This is the centre of the data link's dot. At a half-width of 3 it is 1.5 from the left
        // edge, outside the band of 0.8, so even solid ink does not make a hit.
        EXPECT_FALSE(HitAt(*o.node, -0.5f * w, 0));
        // Inside the box, the mark adds nothing to the box grown by half the line.
        if (index != 0 && index != 7)
            ExpectBoxNear(o.node->ComputeSceneBounds(), LBoundingBox2T<float>(-w - 0.5f, -h - 0.5f, w + 0.5f, h + 0.5f),
                          1e-4f);
    }
}

TEST_F(PipingCatalogue, SignalSlashesStandWhereTheirFactorsPutThem)
{
    // The points are compared in the order in which the path has them, so the direction of each
    // slash is fixed as well. At 4 by 2 the first runs from -0.1 x 4 = -0.4 at the top to -0.6 x 4
    // = -2.4 at the bottom.
    ExpectPointsNear(PathKindStrokedAt(KDSymbolLibrary::GetFactory(24, 2), Vec2<float>(4, 2)),
                     {P(-0.4f, -2), P(-2.4f, 2), P(2.4f, -2), P(0.4f, 2)});
    // Each 1.575 wide at a pitch of 3.15 from the left edge, the last short of the right one.
    ExpectPointsNear(PathKindStrokedAt(KDSymbolLibrary::GetFactory(24, 5), Vec2<float>(4.5f, 2)),
                     {P(-4.5f, 2), P(-2.925f, -2), P(-1.35f, 2), P(0.225f, -2), P(1.8f, 2), P(3.375f, -2)});
}

TEST_F(PipingCatalogue, InkBeyondTheOutlineCountsInTheBoundsButIsNotHit)
{
    struct Case {
        const char* what;
        unsigned catalogue, index;
        float top, bottom;  // the ink's reach, without the line
        P beyond;           // a point of ink outside what is hit
    };
    // The waved guide's lower hump, the link's ring, the rotary filter's arcs.
    for (const Case& c : {Case{"waved guide", 24, 0, -2, 2.4f, P(3, 2.4f)},
                          Case{"mechical link", 24, 7, -2.25f, 2.25f, P(0, 2.25f)},
                          Case{"rotary filter", 25, 6, -10.2f, 9.6f, P(0, 9.6f)}}) {
        SCOPED_TRACE(c.what);
        PathKindObject o(Kind(c.catalogue, c.index));
        PathKindBare(*o.symbol);
        // A thin line, so that half of it adds only 0.1 to the ink. The bounds are checked from
        // one side only: they have to take in the ink and the line, but may be larger.
        o.symbol->pStroke = PathKindStroke(0.2f);
        const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
        EXPECT_LE(b.top, c.top - 0.1f + 1e-3f);
        EXPECT_GE(b.bottom, c.bottom + 0.1f - 1e-3f);
        // The band is 0.2 wide each side at 40 pixels a unit.
        EXPECT_FALSE(HitAt(*o.node, c.beyond.x, c.beyond.y, 40));
    }
}

TEST_F(PipingCatalogue, FilterStacksThreeWavesInsideItsBox)
{
    LGraphicsPath box, waves;
    KDPipingFilterPathMake(box, waves, Vec2<float>(10, 10));
    const std::vector<P> points = PathPoints(waves);
    // Each wave's middle line is met at its two ends and its middle.
    for (float y : {-3.6f, 0.4f, 4.4f})
        for (float x : {-5.0f, 0.0f, 5.0f}) EXPECT_TRUE(HasPointNear(points, P(x, y))) << x << ", " << y;
    const LBoundingBox2T<float> reach = PointsBox(points);
    EXPECT_NEAR(reach.left, -5, 1e-4);
    EXPECT_NEAR(reach.right, 5, 1e-4);
    // The box alone bounds it.
    PathKindObject o(Kind(25, 3));
    PathKindBare(*o.symbol);
    o.symbol->pStroke = PathKindStroke(1);
    ExpectBoxNear(o.node->ComputeSceneBounds(), LBoundingBox2T<float>(-10.5f, -10.5f, 10.5f, 10.5f), 1e-4f);
}

TEST_F(PipingCatalogue, SuctionFilterBarsAlternateInHeight)
{
    const std::vector<P> points = PathKindStrokedAt(KDSymbolLibrary::GetFactory(25, 9), Vec2<float>(10, 4));
    // The box gives the first four points and the nine bars two each. The bars are compared
    // without those four, so the box has to stay first in the path.
    ASSERT_EQ(points.size(), 4u + 18u);
    std::vector<P> bars(points.begin() + 4, points.end());
    std::vector<P> want;
    // Counts from 1, so here the odd bars are the short ones, whereas in OSuctionFilter, which
    // counts from 0, it is the even ones. The first bar is at -10 + 2 = -8 and reaches 2.4.
    for (int k = 1; k <= 9; ++k) {
        const float x = -10 + 2.0f * float(k), y = k % 2 ? 2.4f : 4;
        want.push_back(P(x, y));
        want.push_back(P(x, -y));
    }
    ExpectPointsNear(bars, want);
}

TEST_F(PipingCatalogue, CavityPumpWaveRunsInsideItsBodyUnfilled)
{
    LGraphicsPath body, wave;
    KDPipingCavityPumpPathMake(body, wave, Vec2<float>(16, 4));
    const std::vector<P> points = PathPoints(wave);
    const LBoundingBox2T<float> reach = PointsBox(points);
    EXPECT_NEAR(reach.left, -15.36f, 1e-3);
    EXPECT_NEAR(reach.right, 3.84f, 1e-3);
    // The copies join end to end on the middle line.
    for (float x : {-15.36f, -8.96f, -2.56f, 3.84f}) EXPECT_TRUE(HasPointNear(points, P(x, -1.36f), 1e-3f)) << x;
    // A stretched pump keeps them joined.
    LGraphicsPath body2, wave2;
    // The same joints at another shape, 30 by 9, with the middle line at -0.34 x 9 = -3.06. Fixed
    // lengths in place of factors would pass at the default size and fail here.
    KDPipingCavityPumpPathMake(body2, wave2, Vec2<float>(30, 9));
    for (float x : {-0.96f, -0.56f, -0.16f, 0.24f}) EXPECT_TRUE(HasPointNear(wave2, P(30 * x, -0.34f * 9), 1e-3f));
}

TEST_F(PipingCatalogue, OnlyThePeristalticPumpFillsItsSecondPath)
{
    struct Case {
        unsigned index;
        int fills;
    };
    // Cavity, liquid ring vacuum, peristaltic, displacement and gear pumps, filled and lined.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 2}, Case{4, 1}, Case{5, 1}}) {
        SCOPED_TRACE(c.index);
        PathKindObject o(Kind(26, c.index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        o.symbol->pStroke = PathKindStroke(1);
        RecordingPainter r;
        o.node->Paint(r, Mat2<float>(), nullptr);
        // One fill means that only the first path is filled, two that the second is as well. The
        // number of lines drawn is two either way, since both paths are always stroked when a line
        // is set.
        EXPECT_EQ(r.Count("FillPath"), c.fills);
        EXPECT_EQ(r.Count("DrawPath"), 2);
    }
    // The rollers are what is filled the second time.
    PathKindObject o(Kind(26, 3));
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    RecordingPainter r;
    // There is no line this time, so the last recorded call is the second fill. With a line set,
    // the final call would be a DrawPath and the box below would be compared with the wrong thing.
    o.node->Paint(r, Mat2<float>(), nullptr);
    LGraphicsPath casing, rollers;
    KDPipingPeristalticPumpPathMake(casing, rollers, Vec2<float>(12, 12));
    ASSERT_EQ(r.Count("FillPath"), 2);
    ExpectBoxNear(PointsBox(r.calls.back().points), PointsBox(PathPoints(rollers)), 1e-4f);
}

TEST_F(PipingCatalogue, LiquidRingVacuumPumpCasingOverhangsItsBox)
{
    LGraphicsPath casing, hub;
    KDPipingLiquidVacuumPumpPathMake(casing, hub, Vec2<float>(15, 25));
    const std::vector<P> points = PathPoints(casing);
    // Radius 12.3 about (-2.25, 13): top, right, bottom and left.
    for (const P& p : {P(-2.25f, 0.7f), P(10.05f, 13), P(-2.25f, 25.3f), P(-14.55f, 13)})
        EXPECT_TRUE(HasPointNear(points, p, 1e-3f)) << p.x << ", " << p.y;
    PathKindObject o(Kind(26, 1));
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    // With a fill and no line the bounds must reach the casing's own edge: 13 + 12.3 = 25.3 at the
    // bottom and 1.03 x 15 = 15.45 on the right, both past the half-size of 15 by 25.
    EXPECT_GE(b.bottom, 25.3f - 1e-3f);
    EXPECT_GE(b.right, 15.45f - 1e-3f);
}

TEST_F(PipingCatalogue, CentrifugalPumpLeavesItsInletOpenButFillsAndHitsItClosed)
{
    // 10 pixels a unit, the pump's centre in the canvas' middle: its left edge at x = 30.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(10, 10, 150, 150);
    struct Case {
        const char* what;
        bool fill, stroke;
        bool gapPainted;
    };
    for (const Case& c : {Case{"line", false, true, false}, Case{"fill", true, false, true}}) {
        SCOPED_TRACE(c.what);
        PathKindObject o(Kind(26, 2));
        PathKindBare(*o.symbol);
        if (c.fill) o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        if (c.stroke) o.symbol->pStroke = PathKindStroke(1);
        PathKindCanvas canvas(300, 300);
        PaintNode(*o.node, canvas, view);
        // The gap's middle, (-w, -0.1h), just inside the left edge; the outlet leg's right side.
        EXPECT_EQ(canvas.Alpha(32, 138) != 0, c.gapPainted);
        // The local point (11.9, -5), on the outlet's right side between -12 and -3.6. It must be
        // painted in both cases, which shows that an empty gap is not just an empty canvas.
        EXPECT_NE(canvas.Alpha(269, 100), 0);
        // Hit just inside the gap whatever the brush.
        EXPECT_TRUE(HitAt(*o.node, -11.7f, -1.2f));
        // Lies 1.5 to the left of the edge, more than the band of 0.8 and half the line together,
        // so the closed inlet must not make hits further out.
        EXPECT_FALSE(HitAt(*o.node, -13.5f, -1.2f));
    }
}

// --- Files ---

using PipingFiles = CatalogueFiles;

TEST_F(PipingFiles, MechicalLinkIsReadBackAsItsOwnPair)
{
    ExpectTwoRounds(KDSymbolLibrary::GetFactory(24, 7)->CreateSymbol(), [](const KDSymbol& s) {
        ASSERT_NE(s.GetFactory(), nullptr);
        // Catalogue and index are checked apart from the name, since they are the pair that has to
        // lead back to the same factory after each round.
        EXPECT_EQ(s.GetFactory()->GetCatalogueIndex(), 24u);
        EXPECT_EQ(s.GetFactory()->GetIndexInCatalogue(), 7u);
        EXPECT_STREQ(s.GetFactory()->GetName(), "Mechical link");
        EXPECT_EQ(s.GetAnchorCount(), 0u);
    });
}

TEST_F(PipingFiles, EdgeAnchorsFaceTheirEdgesWhileStoredMasksStay)
{
    struct Case {
        unsigned catalogue, index, anchor;
        unsigned mask;  // a new symbol's
    };
    // The gear and horizontal pumps' bottom and top anchors, the rotary filter's top one.
    for (const Case& c : {Case{26, 5, 2, 8}, Case{26, 5, 3, 4}, Case{26, 7, 2, 8}, Case{26, 7, 3, 4},
                          Case{25, 6, 1, 4}}) {
        SCOPED_TRACE(std::to_string(c.catalogue) + "/" + std::to_string(c.index) + " anchor " +
                     std::to_string(c.anchor));
        KDSymbol* s = KDSymbolLibrary::GetFactory(c.catalogue, c.index)->CreateSymbol();
        EXPECT_EQ(s->GetAnchorDirection(c.anchor), c.mask);
        // A document written with the other mask keeps it.
        const unsigned stored = c.mask == 8 ? 4 : c.mask == 4 && c.catalogue == 26 ? 8 : 1;
        // The stored mask differs from the new symbol's in each case: 8 becomes 4, 4 becomes 8 for
        // the pumps, and 4 becomes 1 for the rotary filter. A reader that fell back on the
        // factory's default would therefore be caught.
        s->arAnchors[c.anchor].direction = stored;
        ExpectTwoRounds(s, [&](const KDSymbol& read) { EXPECT_EQ(read.GetAnchorDirection(c.anchor), stored); });
    }
}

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
    // These are the three instruments with a default text. Once a user has taken the label away,
    // loading must not bring it back just because the kind is born with one.
    for (unsigned index : {6u, 7u, 8u}) ExpectRemovedDefaultTextStaysRemoved(23, index);
}

TEST_F(PipingFiles, LevelRecorderKeepsItsLabelAndAlignmentsThroughAFile)
{
    // The symbol is left as the factory made it, hence the empty function. What is read back must
    // therefore be the default label with its blank line, its top alignment and its size of 24
    // half-points, which is 12 points.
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
    // The indices are written out and must name each slot of the catalogue; a valve added to the
    // table is not picked up here by itself.
    ExpectUserPath(22, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "piping-valves");
}

TEST_F(PipingUserPath, EveryInstrumentPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(23, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "piping-instruments");
}

TEST_F(PipingUserPath, EveryLineMarkPlacedTypedIntoSavedOpenedAndExported)
{
    // The marks have no anchors, so there is nothing to join them by, and the test's name leaves
    // that step out.
    ExpectUserPath(24, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "piping-lines");
}

TEST_F(PipingUserPath, EveryFilterPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(25, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "piping-filters");
}

TEST_F(PipingUserPath, EveryPumpPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(26, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "piping-pumps");
}

// The Electrical Diagrams kinds: their rows checked against cairo, the paths at the sizes that
// show their proportions, the draws of the two-pass and line-only kinds, pictures and icons,
// files and the main window.
#include <gtest/gtest.h>

#include <functional>

#include "catalogue_checks.h"
#include "catalogues/pathkind.h"
#include "catalogues/symbol_electrical.h"
#include "llib/gtk/imagebufferpainter.h"
#include "painter.h"
#include "pathsymbol.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- cairo outlines ---

void OL(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    // The move starts a new figure, so each line made here is separate from whatever came before
    // it and, being open, takes a line cap at both ends.
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

// Closing a two-point figure encloses no area but changes the stroke: the ends become joins
// instead of caps. Swapping this for OL in an outline would move its bounds as soon as the line
// has round caps.
void OC(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    // The line has to come first, because the close acts on the figure that OL has just begun.
    OL(cr, x1, y1, x2, y2);
    cairo_close_path(cr);
}

// An arc as a figure of its own.
void OA(cairo_t* cr, double x, double y, double w, double h, double start, double sweep)
{
    // Drops cairo's current point, so the arc that follows is not joined by a straight line to the
    // end of the previous figure.
    cairo_new_sub_path(cr);
    OracleRayArc(cr, x, y, w, h, start, sweep);
}

// A circle as the four quarter curves the paths build.
void ECircle(cairo_t* cr, double cx, double cy, double r)
{
    // Equal radii turn the ellipse helper into a circle. Callers choose whether r follows the
    // width or the height, and that choice is what the tests at unequal sizes check.
    OracleEllipse(cr, cx, cy, r, r);
}

// Takes a flat list of x, y pairs and draws them as one connected figure, unlike OChain, whose
// segments stand apart. An odd value at the end is dropped by the division, and an empty list adds
// no points.
void OPoly(cairo_t* cr, std::initializer_list<double> xy, bool close)
{
    const double* v = xy.begin();
    for (size_t i = 0; i < xy.size() / 2; ++i) {
        // Only the first pair moves. A move for any later pair would break the outline into
        // separate figures and lose the joins at its corners.
        if (i == 0)
            cairo_move_to(cr, v[0], v[1]);
        else
            cairo_line_to(cr, v[2 * i], v[2 * i + 1]);
    }
    // The close adds the side from the last point back to the first, so callers list each corner
    // of a triangle once.
    if (close) cairo_close_path(cr);
}

// Four closed lines. At 10 x 12 the stem ends at y = 8.4, and the bars lie at y = 9, 10.2 and 12
// with half-widths 5, 3.5 and 1.5. PathsHaveTheirProportions counts exactly four closes in the
// real path.
void OGround(cairo_t* cr, float w, float h)
{
    OC(cr, 0, -h, 0, 0.7 * h);
    OC(cr, -0.5 * w, 0.75 * h, 0.5 * w, 0.75 * h);
    OC(cr, -0.35 * w, 0.85 * h, 0.35 * w, 0.85 * h);
    OC(cr, -0.15 * w, h, 0.15 * w, h);
}

void OEquipotential(cairo_t* cr, float w, float h)
{
    OC(cr, 0, -h, 0, 0.8 * h);
    // The triangle is the only part with an area. At 10 x 12 its corners are (-4, 9.6), (4, 9.6)
    // and (0, 12), which is why FilledKindsTakeTheFillBrush looks for left -4 and bottom 12.
    OPoly(cr, {-0.4 * w, 0.8 * h, 0.4 * w, 0.8 * h, 0, h}, true);
}

// Five open lines, so a round cap shows at every end, the stem's top included. At 10 x 12 the
// three feet land at (-7, 12), (-3, 12) and (1, 12); the second anchor sits on the middle one.
void OChassis(cairo_t* cr, float w, float h)
{
    OL(cr, 0, -h, 0, 0.6 * h);
    OL(cr, -0.4 * w, 0.6 * h, 0.4 * w, 0.6 * h);
    OL(cr, -0.4 * w, 0.6 * h, -0.7 * w, h);
    OL(cr, 0, 0.6 * h, -0.3 * w, h);
    OL(cr, 0.4 * w, 0.6 * h, 0.1 * w, h);
}

// The two plates differ in length: at 12 x 10 the left one, at x = -1.8, runs from y = -8 to 7 and
// the right one, at x = 1.8, from -7 to 5. The anchors in the Cell row use the same fractions and
// have to change with them.
void OCell(cairo_t* cr, float w, float h)
{
    OL(cr, -0.15 * w, -0.8 * h, -0.15 * w, 0.7 * h);
    OL(cr, -0.5 * w, 0, -0.15 * w, 0);
    OL(cr, 0.15 * w, -0.7 * h, 0.15 * w, 0.5 * h);
    OL(cr, 0.5 * w, 0, 0.15 * w, 0);
    OL(cr, -0.6 * w, -0.7 * h, -0.4 * w, -0.7 * h);
    OL(cr, -0.5 * w, -0.8 * h, -0.5 * w, -0.6 * h);
    // The one closed figure of the cell, so under round caps this short bar keeps its ends while
    // the cross on the other side gains caps.
    OC(cr, 0.6 * w, -0.7 * h, 0.4 * w, -0.7 * h);
}

void OBattery(cairo_t* cr, float w, float h)
{
    OL(cr, -w, 0, -0.65 * w, 0);
    // Plate positions as fractions of w. The widest gap, between -0.15 and 0.15, is centred on x =
    // 0, where the Battery row puts its top and bottom anchors.
    const double x[6] = {-0.65, -0.4, -0.15, 0.15, 0.4, 0.65};
    for (int i = 0; i < 6; ++i) {
        // Even plates are short and odd ones tall. At h = 10 plate 0 spans y = -4 to 4 and plate 1
        // spans -8 to 8, so the row begins short on the left and ends tall on the right.
        const double a = (i % 2 ? 0.8 : 0.4) * h;
        OL(cr, x[i] * w, -a, x[i] * w, a);
    }
    OC(cr, w, 0, 0.65 * w, 0);
}

void OVariousCross(cairo_t* cr, float w, float h)
{
    OL(cr, -0.6 * w, 0, 0.6 * w, 0);
    OC(cr, 0, -0.6 * h, 0, 0.6 * h);
}

// The height is unnamed because the radius follows w alone: 2 at 10 x 12 and 6 at 30 x 12. The
// parameter stays so that the function fits the KDOracleBuild signature.
void OVariousDot(cairo_t* cr, float w, float)
{
    ECircle(cr, 0, 0, 0.2 * w);
}

void OAccumulator(cairo_t* cr, float w, float h)
{
    OL(cr, -0.15 * w, -0.5 * h, -0.15 * w, 0.5 * h);
    OC(cr, 0.15 * w, -0.75 * h, 0.15 * w, 0.75 * h);
}

// Both the circle and its bar are sized by w, so the shape stays round in a tall box: at 10 x 30
// the radius is still 5 and the bar runs from y = -5 to 5.
void OIdealSource(cairo_t* cr, float w, float)
{
    ECircle(cr, 0, 0, 0.5 * w);
    OC(cr, 0, -0.5 * w, 0, 0.5 * w);
}

// The zigzag is not centred: it starts at -0.8w and stops at 0.6w, so at 10 x 12 it spans x = -8
// to 6 with peaks at y = -4.8 and 4.8. The side anchors of the Resistor row use these uneven ends.
void OResistor(cairo_t* cr, float w, float h)
{
    OPoly(cr,
          {-0.8 * w, 0, -0.6 * w, -0.4 * h, -0.4 * w, 0.4 * h, -0.2 * w, -0.4 * h, 0, 0.4 * h, 0.2 * w, -0.4 * h,
           0.4 * w, 0.4 * h, 0.6 * w, 0},
          false);
}

void ORect(cairo_t* cr, float w, float h)
{
    // The arguments w and h are half-sizes, so the rectangle starts at (-w, -h) and has sides of
    // 2w and 2h.
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

// One open figure from the top edge to the bottom edge. The teeth follow the width, reaching 8
// each side at w = 20, while their spacing follows the height.
void OAttenuatorZigzag(cairo_t* cr, float w, float h)
{
    OPoly(cr,
          {0, -h, 0, -0.6 * h, 0.4 * w, -0.45 * h, -0.4 * w, -0.3 * h, 0.4 * w, -0.15 * h, -0.4 * w, 0, 0.4 * w,
           0.15 * h, -0.4 * w, 0.3 * h, 0, 0.45 * h, 0, h},
          false);
}

// A single line at y = 0. The Attenuator row uses it twice, as the first pass's outline and as the
// part filled again in the line colour, while the zigzag is only stroked.
void OAttenuatorCross(cairo_t* cr, float w, float)
{
    OC(cr, -0.8 * w, 0, 0.8 * w, 0);
}

void OContact(cairo_t* cr, float w, float h)
{
    OL(cr, -0.9 * w, 0, -0.2 * w, 0);
    OL(cr, -0.2 * w, -0.5 * h, -0.2 * w, 0.5 * h);
    OL(cr, 0.2 * w, -0.6 * h, 0.2 * w, 0.6 * h);
    OC(cr, 0.9 * w, 0, 0.2 * w, 0);
}

// The plates lie at -0.1h and 0.1h, so their gap grows with the height: 2.4 at h = 12. The leads
// stop exactly at the plates.
void OCapacitor(cairo_t* cr, float w, float h)
{
    OL(cr, 0, -h, 0, -0.1 * h);
    OL(cr, -0.4 * w, -0.1 * h, 0.4 * w, -0.1 * h);
    OL(cr, -0.4 * w, 0.1 * h, 0.4 * w, 0.1 * h);
    OC(cr, 0, h, 0, 0.1 * h);
}

// The sideways capacitor takes its plate gap from the width instead: 2.4 at w = 12, with the
// plates reaching 0.4h up and down.
void OCapacitor2(cairo_t* cr, float w, float h)
{
    OL(cr, -w, 0, -0.1 * w, 0);
    OL(cr, -0.1 * w, -0.4 * h, -0.1 * w, 0.4 * h);
    OL(cr, 0.1 * w, -0.4 * h, 0.1 * w, 0.4 * h);
    OC(cr, w, 0, 0.1 * w, 0);
}

// The slanted lines meet the mast at y = -0.2h, which is -2.4 at h = 12. OAntennaDot is placed
// against this point, so the two belong together.
void OAntennaLines(cairo_t* cr, float w, float h)
{
    OL(cr, 0, -h, 0, h);
    OL(cr, -0.3 * w, -h, 0, -0.2 * h);
    OC(cr, 0.3 * w, -h, 0, -0.2 * h);
}

void OAntennaDot(cairo_t* cr, float w, float h)
{
    // Centre from the height, radius from the width: at 10 x 12 the dot lies about (0, -3) with
    // radius 0.5, so its lower edge at -2.5 stays just clear of the meeting point at -2.4.
    ECircle(cr, 0, -0.25 * h, 0.05 * w);
}

// Left open at the bottom, where its two ends stand 0.2w apart, at the places of the row's last
// two anchors.
void OLoopAntenna(cairo_t* cr, float w, float h)
{
    OPoly(cr,
          {-0.1 * w, 0.5 * h, -0.1 * w, -0.2 * h, -0.5 * w, -0.5 * h, 0, -0.8 * h, 0.5 * w, -0.5 * h, 0.1 * w,
           -0.2 * h, 0.1 * w, 0.5 * h},
          false);
}

// The body is half as tall as the space between the plates: at h = 12 it spans y = -2.1 to 2.1 and
// the plates lie at -4.2 and 4.2. The row's side anchors follow the wider body, at 0.75w.
void OCrystal(cairo_t* cr, float w, float h)
{
    OL(cr, -0.6 * w, -0.35 * h, 0.6 * w, -0.35 * h);
    cairo_rectangle(cr, -0.75 * w, -0.175 * h, 1.5 * w, 0.35 * h);
    OC(cr, -0.6 * w, 0.35 * h, 0.6 * w, 0.35 * h);
}

void OBreakerLeads(cairo_t* cr, float, float h)
{
    OL(cr, 0, -h, 0, -0.45 * h);
    OC(cr, 0, h, 0, 0.45 * h);
}

// Angles grow clockwise on a y-down surface with 0 at the right, so 90 with a sweep of -180 runs
// from the bottom through the right to the top. At 10 x 12 the half-ellipse bulges out to x = 4.5.
void OBreakerArc(cairo_t* cr, float w, float h)
{
    OA(cr, -0.25 * w, -0.45 * h, 0.7 * w, 0.9 * h, 90, -180);
}

// The terminals' radius follows the width, their centres the height. At 10 x 12 the upper one lies
// about (-4, -12) with radius 2 and so reaches y = -14, outside the nominal box; at 20 x 12 the
// radius is 4 and the top is at -16.
void OFuseTerminals(cairo_t* cr, float w, float h)
{
    ECircle(cr, -0.4 * w, -h, 0.2 * w);
    ECircle(cr, -0.4 * w, 0.8 * h, 0.2 * w);
    OL(cr, w, 0, 0.4 * w, 0);
    OL(cr, 0.15 * w, 0, 0.5 * w, -0.1 * h);
    OC(cr, 0.15 * w, 0, 0.5 * w, 0.1 * h);
}

// Both arcs start at 95 degrees but sweep opposite ways, the first through the right and the
// second through the left, which gives the wire its S shape. The first box ends at y = -0.1h,
// where the second begins.
void OFuseWire(cairo_t* cr, float w, float h)
{
    OA(cr, -0.6 * w, -0.9 * h, 0.6 * w, 0.8 * h, 95, -180);
    OA(cr, -0.6 * w, -0.1 * h, 0.6 * w, 0.75 * h, 95, 180);
}

// The lower cap ends at 0.9h, not at h. At h = 12 the strip from 10.8 to 12 is therefore empty,
// and a point such as (0, 11) must not hit although it lies in the symbol's box.
void OFuse2(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.75 * w, -h, 1.5 * w, 0.3 * h);
    cairo_rectangle(cr, -0.75 * w, 0.6 * h, 1.5 * w, 0.3 * h);
    OPoly(cr, {-0.5 * w, -0.7 * h, -0.5 * w, 0.6 * h, 0.5 * w, 0.6 * h, 0.5 * w, -0.7 * h}, true);
}

void OFuse3Leads(cairo_t* cr, float w, float)
{
    OL(cr, -0.6 * w, 0, -w, 0);
    OC(cr, 0.6 * w, 0, w, 0);
}

// Both halves start at their right end: the first runs over the top, the second under the bottom.
// The second box starts at 0.01w, so at w = 12 the lower half begins 0.12 right of the upper
// half's end.
void OFuse3Wave(cairo_t* cr, float w, float h)
{
    OA(cr, -0.6 * w, -0.3 * h, 0.6 * w, 0.6 * h, 0, -180);
    OA(cr, 0.01 * w, -0.3 * h, 0.6 * w, 0.6 * h, 0, 180);
}

void OGenericBox(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.6 * w, -0.6 * h, 1.15 * w, 1.15 * h);
}

// The stroked path of the generic component. It takes in the box as well, because the row fills
// OGenericBox alone and the box's edge would otherwise have no line.
void OGenericLines(cairo_t* cr, float w, float h)
{
    OPoly(cr, {-0.15 * w, -0.15 * h, 0.15 * w, -0.15 * h, -0.15 * w, 0.15 * h, 0.15 * w, 0.15 * h}, false);
    OL(cr, -w, 0, -0.6 * w, 0);
    // Stops at 0.55w, not 0.6w, to meet the box's nearer right edge.
    OL(cr, w, 0, 0.55 * w, 0);
    OGenericBox(cr, w, h);
}

// Sized by w alone apart from nothing in h: at 30 x 12 the circle has radius 15 about (-12, 0),
// taller than the box. The two slanted lines run from its top and bottom to its rightmost point,
// 0.1w.
void OTransducer(cairo_t* cr, float w, float)
{
    ECircle(cr, -0.4 * w, 0, 0.5 * w);
    OL(cr, -0.9 * w, 0, w, 0);
    OL(cr, -0.4 * w, 0.5 * w, 0.1 * w, 0);
    OL(cr, -0.4 * w, -0.5 * w, 0.1 * w, 0);
}

void OTransducer2Lines(cairo_t* cr, float w, float h)
{
    OL(cr, -0.7 * w, -h, -0.7 * w, 0);
    OL(cr, -0.7 * w, 0, -0.15 * w, 0);
    OL(cr, -0.15 * w, -0.2 * h, -0.15 * w, 0.2 * h);
    OL(cr, 0.7 * w, -h, 0.7 * w, 0);
    OL(cr, 0.7 * w, 0, 0.15 * w, 0);
    OL(cr, 0.15 * w, -0.2 * h, 0.15 * w, 0.2 * h);
    OL(cr, 0.5 * w, h, 0.5 * w, 0.4 * h);
    // The shaft stops just inside the filled head: at 10 x 12 it ends at (-1, -2.4), where the
    // base of the head's triangle passes at y = -2.1, so no gap shows between them.
    OL(cr, 0.5 * w, 0.4 * h, -0.1 * w, -0.2 * h);
}

void OTransducer2Head(cairo_t* cr, float w, float h)
{
    OPoly(cr, {-0.4 * w, -0.55 * h, -0.25 * w, -0.1 * h, 0.05 * w, -0.25 * h}, true);
}

// The leads hang down from the ends of the coil, from y = 0 to 0.3h, as far below the axis as the
// humps rise above it.
void OInductorLeads(cairo_t* cr, float w, float h)
{
    OL(cr, -w, 0, -w, 0.3 * h);
    OC(cr, w, 0, w, 0.3 * h);
}

void OInductorHumps(cairo_t* cr, float w, float h)
{
    // Each hump is half a unit of w wide and swept from its right end over the top to its left. At
    // 12 x 10 the boxes start at x = -12, -6, 0 and 6, and the tops lie at x = -9, -3, 3 and 9
    // with y = -3.
    for (int i = 0; i < 4; ++i) OA(cr, (-1 + 0.5 * i) * w, -0.3 * h, 0.5 * w, 0.6 * h, 0, -180);
}

// Each lead ends at 0.1w, the middle of the bumps' boxes (-0.3w plus half of 0.8w), which is where
// the arcs have their ends.
void OHalfInductorLeads(cairo_t* cr, float w, float h)
{
    OL(cr, -w, -0.75 * h, 0.1 * w, -0.75 * h);
    OC(cr, -w, 0.75 * h, 0.1 * w, 0.75 * h);
}

// The bumps are 0.8h and 0.7h tall, so they meet at 0.05h rather than at the centre: at 10 x 12
// that is (1, 0.6). Both bulge right to x = 5. The kind's last anchor uses the same 0.05 for its
// height.
void OHalfInductorBumps(cairo_t* cr, float w, float h)
{
    OA(cr, -0.3 * w, -0.75 * h, 0.8 * w, 0.8 * h, 90, -180);
    OA(cr, -0.3 * w, 0.05 * h, 0.8 * w, 0.7 * h, 90, -180);
}

void OTransformerLine(cairo_t* cr, float w, float)
{
    OC(cr, -0.5 * w, 0, 0.3 * w, 0);
}

// Unlike the half inductor, the two bumps are equal and meet on the line itself, at (0.1w, 0); the
// line runs on past that point to 0.3w.
void OTransformerBumps(cairo_t* cr, float w, float h)
{
    OA(cr, -0.3 * w, -0.5 * h, 0.8 * w, 0.5 * h, 90, -180);
    OA(cr, -0.3 * w, 0, 0.8 * w, 0.5 * h, 90, -180);
}

// The blade touches neither contact's centre: at 12 x 10 it runs from (-10.8, -0.5) up to (7.2,
// -5). It is a path of its own because it takes part in both passes, while the contacts are only
// stroked in the second.
void OSwitchBlade(cairo_t* cr, float w, float h)
{
    OC(cr, -0.9 * w, -0.05 * h, 0.6 * w, -0.5 * h);
}

// The contacts are centred on the box's edges, so half of each lies outside: at w = 12 they reach
// x = -13.2 and 13.2, and the bounds must go that far.
void OSwitchContacts(cairo_t* cr, float w, float)
{
    ECircle(cr, -w, 0, 0.1 * w);
    ECircle(cr, w, 0, 0.1 * w);
}

void OLightBulb(cairo_t* cr, float w, float)
{
    // The cosine of 45 degrees times w, so that both diagonals end exactly on the circle. Using w
    // for both axes keeps the cross square and the circle round at 10 x 30.
    const double d = 0.70710677 * w;
    ECircle(cr, 0, 0, w);
    OL(cr, d, d, -d, -d);
    OL(cr, -d, d, d, -d);
}

void OBulb(cairo_t* cr, float w, float h)
{
    // The glass sits below the centre: at 12 x 6 it is an ellipse about (0, 1.2) with half-axes
    // 9.6 and 4.8, from y = -3.6 down to 6. The box's upper corners lie outside it and hold only
    // the leads.
    OA(cr, -0.8 * w, -0.6 * h, 1.6 * w, 1.6 * h, 0, 360);
    // Turns the full sweep into a closed figure, so the start of the ellipse is a join and not two
    // caps.
    cairo_close_path(cr);
    OL(cr, -w, -h, -0.8 * w, -h);
    OL(cr, -0.8 * w, -h, -0.2 * w, 0.4 * h);
    OL(cr, -0.2 * w, 0.4 * h, 0, 0);
    OL(cr, 0, 0, 0.2 * w, 0.4 * h);
    // The filament is lopsided: this stroke climbs to 0.6w, while the one on the left starts from
    // -0.8w. At w = 12 the tops are at x = 7.2 and -9.6.
    OL(cr, 0.2 * w, 0.4 * h, 0.6 * w, -h);
    OL(cr, 0.6 * w, -h, w, -h);
}

// The two push buttons differ only in where the bar lies, given as a fraction of h. The contacts
// are at 0.4h, so 0.2 puts the bar above them (2.4 against 4.8 at h = 12) and 0.5 puts it below
// them, at 6.
void OPushButton(cairo_t* cr, float w, float h, double bar)
{
    OL(cr, 0, -h, 0, bar * h);
    OL(cr, -0.4 * w, bar * h, 0.4 * w, bar * h);
    OL(cr, -w, 0.4 * h, -0.4 * w, 0.4 * h);
    OC(cr, w, 0.4 * h, 0.4 * w, 0.4 * h);
    // The contacts take their radius from the height: 1.2 at h = 12, so their lowest point is y =
    // 6 for both buttons, whatever the bar does.
    ECircle(cr, -0.3 * w, 0.4 * h, 0.1 * h);
    ECircle(cr, 0.3 * w, 0.4 * h, 0.1 * h);
}

void OPushMake(cairo_t* cr, float w, float h)
{
    OPushButton(cr, w, h, 0.2);
}

void OPushBreak(cairo_t* cr, float w, float h)
{
    OPushButton(cr, w, h, 0.5);
}

void OTriangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2)
{
    OPoly(cr, {x0, y0, x1, y1, x2, y2}, true);
}

// The triangle's tip touches the bar at 0.55w. The arrow's tip is the box's upper right corner, so
// the shape fills its box exactly; at 12 x 6 the arrow runs from (9.6, -4.2) to (12, -6).
void OLEDShape(cairo_t* cr, float w, float h)
{
    OL(cr, -w, 0, -0.55 * w, 0);
    OL(cr, 0.55 * w, -h, 0.55 * w, h);
    OC(cr, w, 0, 0.55 * w, 0);
    OTriangle(cr, -0.55 * w, -h, -0.55 * w, h, 0.55 * w, 0);
    OL(cr, 0.8 * w, -0.7 * h, w, -h);
    OL(cr, 0.85 * w, -h, w, -h);
    OL(cr, w, -h, w, -0.8 * h);
}

// Only adds a second arrow below the first, from (9.6, -1.8) to (12, -3.6) at 12 x 6. It stays
// within the LED's extents, so the two kinds share bounds and anchors.
void OLED2(cairo_t* cr, float w, float h)
{
    OLEDShape(cr, w, h);
    OL(cr, 0.8 * w, -0.3 * h, w, -0.6 * h);
    OL(cr, 0.85 * w, -0.6 * h, w, -0.6 * h);
    OL(cr, w, -0.6 * h, w, -0.4 * h);
}

void ODiode(cairo_t* cr, float w, float h)
{
    OL(cr, 0, -h, 0, -0.55 * h);
    OL(cr, 0, 0.55 * h, 0, h);
    OC(cr, -0.55 * w, 0.55 * h, 0.55 * w, 0.55 * h);
    // The tip lies at 0.55h, on the bar, and the base carries the upper lead at -0.55h. This area
    // alone answers a hit when there is no line.
    OTriangle(cr, -0.55 * w, -0.55 * h, 0.55 * w, -0.55 * h, 0, 0.55 * h);
}

// Kept apart from the lines because it is the part filled. Its tip and both leads are at x =
// 0.25w, so at 10 x 12 the body is shifted right and spans x = -4 to 10.
void ODiodeLEDBody(cairo_t* cr, float w, float h)
{
    OTriangle(cr, -0.4 * w, -0.55 * h, w, -0.55 * h, 0.25 * w, 0.55 * h);
}

void ODiodeLEDLines(cairo_t* cr, float w, float h)
{
    OL(cr, 0.25 * w, -h, 0.25 * w, -0.55 * h);
    OL(cr, 0.25 * w, 0.55 * h, 0.25 * w, h);
    OL(cr, -0.4 * w, 0.55 * h, w, 0.55 * h);
    OL(cr, -0.05 * w, 0, -0.7 * w, 0.45 * h);
    OL(cr, -0.3 * w, -0.4 * h, -0.9 * w, 0.05 * h);
    // The body's edge is stroked along with the lines, so the triangle has to be in both paths.
    ODiodeLEDBody(cr, w, h);
}

// The tips lie at x = -w, beyond the shafts, which stop at -0.7w and -0.9w. The bounds must
// therefore take in the heads and not just the lines: at 10 x 12 they reach (-10, 7.2).
void ODiodeLEDHeads(cairo_t* cr, float w, float h)
{
    OTriangle(cr, -0.55 * w, 0.5 * h, -0.7 * w, 0.3 * h, -w, 0.6 * h);
    OTriangle(cr, -0.55 * w, -0.05 * h, -0.7 * w, -0.25 * h, -w, 0.1 * h);
}

void OPhotoLines(cairo_t* cr, float w, float h)
{
    OL(cr, -w, 0, 0.6 * w, 0);
    OL(cr, 0, -0.15 * h, 0, 0.15 * h);
    OL(cr, 0.55 * w, -h, 0.3 * w, -0.7 * h);
    OL(cr, 0.85 * w, -0.75 * h, 0.55 * w, -0.35 * h);
    // The stroked circle is centred at -0.2w, the filled disc of OPhotoDisc at -0.15w. At w = 10
    // the disc stands 0.5 further right, and tests depend on that offset, so the two centres must
    // not be merged.
    ECircle(cr, -0.2 * w, 0, 0.6 * w);
}

void OPhotoDisc(cairo_t* cr, float w, float)
{
    ECircle(cr, -0.15 * w, 0, 0.6 * w);
}

// The small triangle points right from the axis, and the other two are the heads of the incoming
// arrows. Each head's last point lies beyond the end of its shaft: (4, -7) against (3, -7) at 10 x
// 10.
void OPhotoBlack(cairo_t* cr, float w, float h)
{
    OTriangle(cr, -0.15 * w, -0.15 * h, -0.15 * w, 0.15 * h, 0, 0);
    OTriangle(cr, 0.25 * w, -0.8 * h, 0.2 * w, -0.6 * h, 0.4 * w, -0.7 * h);
    OTriangle(cr, 0.55 * w, -0.5 * h, 0.5 * w, -0.3 * h, 0.7 * w, -0.4 * h);
}

void OTransistorLeads(cairo_t* cr, float w, float h)
{
    OL(cr, -w, 0, -0.1 * w, 0);
    OL(cr, -0.1 * w, -0.4 * h, -0.1 * w, 0.4 * h);
    OL(cr, -0.1 * w, -0.2 * h, 0.3 * w, -0.7 * h);
    OL(cr, 0.3 * w, -0.7 * h, 0.3 * w, -h);
    OL(cr, -0.1 * w, 0.2 * h, 0.3 * w, 0.7 * h);
    OC(cr, 0.3 * w, 0.7 * h, 0.3 * w, h);
    // Goes out to the tip at (0.3w, 0.7h), on to the second barb, back to the tip, and closes
    // along the first side. Only the two sides that meet at the tip are traced, each twice, and
    // nothing is enclosed.
    OPoly(cr, {0.1 * w, 0.6 * h, 0.3 * w, 0.7 * h, 0.35 * w, 0.475 * h, 0.3 * w, 0.7 * h}, true);
}

void ONPNCircle(cairo_t* cr, float w, float)
{
    ECircle(cr, 0, 0, 0.8 * w);
}

// The circle belongs to the line path as well as being the filled body, so it shows with a line
// and no fill, and the other way round.
void ONPNLines(cairo_t* cr, float w, float h)
{
    ONPNCircle(cr, w, h);
    OTransistorLeads(cr, w, h);
}

// The same three corners as the barbs in OTransistorLeads, but as a real triangle with an area.
// Both transistor rows use it as their black part, so a change to one set of corners needs the
// other.
void OArrowhead(cairo_t* cr, float w, float h)
{
    OTriangle(cr, 0.1 * w, 0.6 * h, 0.3 * w, 0.7 * h, 0.35 * w, 0.475 * h);
}

void OLightDependentResistor(cairo_t* cr, float w, float h)
{
    // The radius comes from the height, unlike the other circles of whole symbols here: at 6 x 20
    // it is 12, twice the half-width, so the circle stands well outside the box's sides. The
    // meander keeps to the width and stays 7.2 wide.
    ECircle(cr, 0, 0, 0.6 * h);
    OL(cr, 0, -h, 0, -0.4 * h);
    OL(cr, 0, -0.4 * h, 0.4 * w, -0.4 * h);
    OL(cr, 0.4 * w, -0.4 * h, 0.4 * w, -0.2 * h);
    OL(cr, -0.6 * w, -0.2 * h, 0.4 * w, -0.2 * h);
    OL(cr, -0.6 * w, -0.2 * h, -0.6 * w, 0);
    OL(cr, -0.6 * w, 0, 0.6 * w, 0);
    OL(cr, -0.4 * w, 0.2 * h, 0.6 * w, 0.2 * h);
    OL(cr, 0.6 * w, 0.2 * h, 0.6 * w, 0);
    OL(cr, -0.4 * w, 0.4 * h, -0.4 * w, 0.2 * h);
    OL(cr, -0.4 * w, 0.4 * h, 0, 0.4 * h);
    OC(cr, 0, h, 0, 0.4 * h);
}

// The inputs lie at 0.4h either side of the axis, 3.2 at h = 8, and end at the triangle's upright
// side. The output leaves from its tip at 0.55w.
void OAmplifier(cairo_t* cr, float w, float h)
{
    OL(cr, -w, 0.4 * h, -0.55 * w, 0.4 * h);
    OL(cr, -w, -0.4 * h, -0.55 * w, -0.4 * h);
    OC(cr, w, 0, 0.55 * w, 0);
    OTriangle(cr, -0.55 * w, -h, -0.55 * w, h, 0.55 * w, 0);
}

void OPolarizedLines(cairo_t* cr, float w, float h)
{
    // The lead stops at 0.05w, the rightmost point of the curved plate in OPolarizedPlate. The
    // straight plate stands at 0.2w.
    OL(cr, -w, 0, 0.05 * w, 0);
    OL(cr, 0.2 * w, -0.5 * h, 0.2 * w, 0.5 * h);
    OC(cr, 0.2 * w, 0, w, 0);
    OL(cr, 0.6 * w, -0.5 * h, 0.6 * w, -0.3 * h);
    OC(cr, 0.5 * w, -0.4 * h, 0.7 * w, -0.4 * h);
}

void OPolarizedPlate(cairo_t* cr, float w, float h)
{
    // A half-ellipse whose box runs from -0.65w to 0.05w. At 10 x 12 it goes from (-3, 5.4)
    // through (0.5, 0) to (-3, -5.4), bulging towards the straight plate.
    OA(cr, -0.65 * w, -0.45 * h, 0.7 * w, 0.9 * h, 90, -180);
}

void ODot(cairo_t* cr, float w, float)
{
    ECircle(cr, 0, 0, w);
}

// Each segment of the chain (in units of the half-size) a line of its own.
void OChain(cairo_t* cr, float w, float h, std::initializer_list<double> xy)
{
    // Takes n points in fractions of the half-size and makes n - 1 open figures, repeating each
    // inner point as the end of one line and the start of the next. That is what puts caps, not
    // joins, at the corners.
    const double* v = xy.begin();
    // Written as i + 1 < count rather than i < count - 1, since the count is unsigned and an empty
    // list would wrap round to a huge number.
    for (size_t i = 0; i + 1 < xy.size() / 2; ++i) OL(cr, v[2 * i] * w, v[2 * i + 1] * h, v[2 * i + 2] * w, v[2 * i + 3] * h);
}

void OPulse(cairo_t* cr, float w, float h)
{
    // Six points, hence five segments. OPulse2 has the same x values with each y negated, so a
    // mix-up of the two kinds shows in the points though not in the bounds.
    OChain(cr, w, h, {-1, 1, -0.4, 1, -0.4, -1, 0.4, -1, 0.4, 1, 1, 1});
}

void OPulse2(cairo_t* cr, float w, float h)
{
    OChain(cr, w, h, {-1, -1, -0.4, -1, -0.4, 1, 0.4, 1, 0.4, -1, 1, -1});
}

void OSawtooth(cairo_t* cr, float w, float h)
{
    // Seven points and six segments: two full teeth and a third that drops back to the bottom at x
    // = w. At 12 x 5 the corners lie at x = -3.6 and 3.6.
    OChain(cr, w, h, {-1, 1, -0.3, -1, -0.3, 1, 0.3, -1, 0.3, 1, 1, -1, 1, 1});
}

void OSine(cairo_t* cr, float w, float h)
{
    cairo_move_to(cr, -w, 0);
    // The control points reach 3h, but the curve itself only about 0.866h: 6.93 at h = 8. Their x
    // values cross over (0.1w, then -0.1w), which pulls the extremes out to about x = -5.43 and
    // 5.43 at w = 12.
    cairo_curve_to(cr, 0.1 * w, -3 * h, -0.1 * w, 3 * h, w, 0);
}

void OChopped(cairo_t* cr, float w, float h)
{
    OChain(cr, w, h, {-1, 0, -0.75, -1, -0.25, -1, 0.25, 1, 0.75, 1, 1, 0});
}

void OSquare(cairo_t* cr, float w, float h)
{
    OChain(cr, w, h, {-1, 0, -1, -1, 0, -1, 0, 1, 1, 1, 1, 0});
}

void OStep(cairo_t* cr, float w, float h)
{
    OChain(cr, w, h, {-1, 1, 0, 1, 0, -1, 1, -1});
}

void OStep2(cairo_t* cr, float w, float h)
{
    OChain(cr, w, h, {-1, -1, 0, -1, 0, 1, 1, 1});
}

// --- The rows ---

LBoundingBox2T<float> TextBox(float w, float h)
{
    // Half a unit in from the box on each side: a 10 x 12 kind has its text from (-9.5, -11.5) to
    // (9.5, 11.5). A row that needs another text box would have to set it after Row returns.
    return LBoundingBox2T<float>(-w + 0.5f, -h + 0.5f, w - 0.5f, h - 0.5f);
}

// Speaks of editing, not painting. The Attenuator carries the flag, yet a fill brush set on it in
// code still reaches the first pass in the two-pass test.
constexpr unsigned kNoFill = kExpectFillNotEditable;

// A kind with one outline, hit by its box or by its path.
PathKindExpect Row(unsigned index, const char* name, float w, float h, std::vector<A> anchors, unsigned flags,
                   KDOracleBuild outline, bool baseHit)
{
    // The values are positional, so they must keep the order of PathKindExpect's fields. The 12 is
    // the catalogue number, the same one Factory looks symbols up by.
    PathKindExpect k{12, index, name, w, h, std::move(anchors), flags, TextBox(w, h), {}, outline, nullptr, true};
    k.baseHit = baseHit;
    return k;
}

// A kind painted in two passes (or by the line-colour pass alone): the first pass's outline, then
// the path filled and the path stroked in the line colour.
PathKindExpect LineRow(unsigned index, const char* name, float w, float h, std::vector<A> anchors, unsigned flags,
                       KDOracleBuild outline, KDOracleBuild solid, KDOracleBuild stroked)
{
    // Starts as a kind hit by its box. The Dot is the one LineRow that changes this afterwards,
    // because it is hit by its disc.
    PathKindExpect k = Row(index, name, w, h, std::move(anchors), flags, outline, true);
    k.lineSolid = solid;
    k.lineStroke = stroked;
    // The Fuse row sets this back to true: its two terminal circles enclose an area that takes the
    // fill, which bare leads do not.
    k.paintsFill = false;
    return k;
}

// Positions are fractions of the half-size. The order matters: AnchorsLieWhereTheDrawingNeedsThem
// picks anchors by index, such as 3 and 4 for the left and right of the Circle.
const std::vector<A> kCentre5 = {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};
// In the third value the left side has 1, the right 2, the top 4 and the bottom 8, and a corner
// has the sum of its two sides: 4 + 1 = 5 at the upper left. The centre has 15.
const std::vector<A> kBox9 = {A(0, 0, 15), A(-1, -1, 5), A(-1, 1, 9), A(1, -1, 6), A(1, 1, 10),
                              A(0, -1, 4), A(0, 1, 8),   A(-1, 0, 1), A(1, 0, 2)};

// For adjusting rows while the table is being built. An index that has no row yet yields the first
// row instead, and an empty table has no first row to give, so call it only after the row has been
// pushed.
PathKindExpect& Kind(std::vector<PathKindExpect>& v, unsigned index)
{
    for (PathKindExpect& k : v)
        if (k.index == index) return k;
    return v.front();
}

// Builds the table in stages that depend on order: rows are pushed by theme, then adjusted by
// index, and sorted last. Adjustments through v.back() apply to the row pushed just before, so
// they have to move together with it.
std::vector<PathKindExpect> MakeKinds()
{
    std::vector<PathKindExpect> v;
    // Grounds, junction, cells and sources.
    v.push_back(Row(0, "Ground", 10, 12, {A(0, -1, 4), A(0, 1, 8), A(-0.5f, 0.75f, 1), A(0.5f, 0.75f, 2), A(0, 0, 15)},
                    kNoFill, OGround, true));
    v.push_back(Row(1, "Equi-potential", 10, 12, {A(0, -1, 4), A(0, 1, 8), A(0, 0, 15)}, 0, OEquipotential, true));
    v.push_back(Row(2, "Chassis", 10, 12,
                    {A(0, -1, 4), A(-0.3f, 1, 8), A(-0.4f, 0.6f, 1), A(0.4f, 0.6f, 2), A(0, 0, 15)}, kNoFill, OChassis,
                    true));
    v.push_back(Row(3, "Cell", 12, 10,
                    {A(-0.15f, -0.8f, 4), A(0.15f, -0.7f, 4), A(-0.15f, 0.7f, 8), A(0.15f, 0.5f, 8), A(-0.5f, 0, 1),
                     A(0.5f, 0, 2)},
                    kNoFill, OCell, true));
    v.push_back(Row(4, "Battery", 12, 10, {A(0, -0.8f, 4), A(0, 0.7f, 8), A(-1, 0, 1), A(1, 0, 2)}, kNoFill, OBattery,
                    true));
    // Resistors, attenuator, contact and capacitors.
    v.push_back(Row(5, "Resistor", 10, 12, {A(0, -0.4f, 4), A(0, 0.4f, 8), A(-0.8f, 0, 1), A(0.6f, 0, 2)}, kNoFill,
                    OResistor, true));
    // The last argument is false for kinds hit by their path. Here path and box coincide, so the
    // difference only shows for shapes that leave part of their box empty.
    v.push_back(Row(6, "Resistor 2", 12, 6, kBox9, 0, ORect, false));
    v.push_back(Row(7, "Resistor 3", 6, 12, kBox9, 0, ORect, false));
    v.push_back(LineRow(8, "Attenuator", 10, 12, {A(0, -1, 4), A(0, 1, 8), A(-0.8f, 0, 1), A(0.8f, 0, 2)}, kNoFill,
                        OAttenuatorCross, OAttenuatorCross, OAttenuatorZigzag));
    v.push_back(Row(9, "Contact", 10, 12,
                    {A(-0.9f, 0, 1), A(0.9f, 0, 2), A(-0.2f, -0.5f, 4), A(-0.2f, 0.5f, 8), A(0.2f, -0.6f, 4),
                     A(0.2f, 0.6f, 8)},
                    kNoFill, OContact, true));
    v.push_back(Row(10, "Capacitor", 10, 12,
                    {A(0, -1, 4), A(0, 1, 8), A(-0.4f, -0.1f, 1), A(-0.4f, 0.1f, 1), A(0.4f, -0.1f, 2),
                     A(0.4f, 0.1f, 2)},
                    kNoFill, OCapacitor, true));
    v.push_back(Row(11, "Capacitor 2", 12, 10,
                    {A(-1, 0, 1), A(1, 0, 2), A(-0.1f, -0.4f, 4), A(0.1f, -0.4f, 4), A(-0.1f, 0.4f, 8),
                     A(0.1f, 0.4f, 8)},
                    kNoFill, OCapacitor2, true));
    v.push_back(LineRow(12, "Various connections", 10, 12,
                        {A(0, -0.6f, 4), A(0, 0.6f, 8), A(-0.6f, 0, 1), A(0.6f, 0, 2), A(0, 0, 15)}, kNoFill,
                        OVariousCross, OVariousDot, OVariousCross));
    v.push_back(Row(13, "Accumulator", 10, 12,
                    {A(0.15f, -0.75f, 4), A(0.15f, 0.75f, 8), A(-0.15f, -0.5f, 4), A(-0.15f, 0.5f, 8)}, kNoFill,
                    OAccumulator, true));
    // Antennas, crystal, circuit breaker and fuses.
    v.push_back(LineRow(14, "Antenna", 10, 12, {A(0, -1, 4), A(0, 1, 8), A(0, 0, 15)}, kNoFill, OAntennaLines,
                        OAntennaDot, OAntennaLines));
    v.push_back(Row(15, "Loop Antenna", 10, 12,
                    {A(0, -0.8f, 4), A(-0.5f, -0.5f, 1), A(0.5f, -0.5f, 2), A(-0.1f, 0.5f, 8), A(0.1f, 0.5f, 8)}, 0,
                    OLoopAntenna, true));
    v.push_back(Row(16, "Crystal", 10, 12,
                    {A(0.75f, 0, 2), A(-0.75f, 0, 1), A(0.6f, -0.35f, 6), A(-0.6f, -0.35f, 5), A(0, -0.35f, 4),
                     A(0.6f, 0.35f, 10), A(-0.6f, 0.35f, 9), A(0, 0.35f, 8), A(0, 0, 15)},
                    0, OCrystal, true));
    v.push_back(LineRow(17, "Circuit breaker", 10, 12, {A(0, -1, 4), A(0, 1, 8), A(0, 0, 15)}, kNoFill, OBreakerLeads,
                        OBreakerLeads, OBreakerArc));
    // No solid part: the terminals are not filled again in the line colour, so this kind draws
    // three paths where the other two-pass kinds draw four. The first anchor, at -1.2h, lies above
    // the box, over the upper terminal.
    v.push_back(LineRow(18, "Fuse", 10, 12, {A(-0.4f, -1.2f, 4), A(-0.4f, 1, 8), A(-0.45f, 0, 1), A(1, 0, 2)}, 0,
                        OFuseTerminals, nullptr, OFuseWire));
    // Must stay directly after the Fuse's push_back, since back() is whatever row came last.
    v.back().paintsFill = true;
    v.push_back(Row(19, "Fuse 2", 10, 12,
                    {A(0, -1, 4), A(0, 0.9f, 8), A(-0.75f, -1, 5), A(0.75f, -1, 6), A(-0.75f, 0.9f, 9),
                     A(0.75f, 0.9f, 10), A(-0.5f, 0, 1), A(0.5f, 0, 2), A(0, 0, 15)},
                    0, OFuse2, false));
    v.push_back(LineRow(20, "Fuse 3", 12, 10, {A(-1, 0, 1), A(1, 0, 2), A(0, 0, 15)}, kNoFill, OFuse3Leads,
                        OFuse3Leads, OFuse3Wave));
    // The anchors scale with the box while the circle follows only the width. At 10 x 30 they
    // stand at y = -15 and 15, although the circle ends at -5 and 5.
    v.push_back(Row(21, "Ideal source", 10, 12,
                    {A(0, -0.5f, 4), A(0, 0.5f, 8), A(-0.6f, 0, 1), A(0.6f, 0, 2), A(0, 0, 15)}, 0, OIdealSource,
                    false));
    // Components, transducers and coils.
    v.push_back(Row(22, "Generic component", 10, 10,
                    {A(-1, 0, 1), A(1, 0, 2), A(0.6f, -0.6f, 6), A(0, -0.6f, 4), A(-0.6f, -0.6f, 5), A(0.6f, 0.6f, 10),
                     A(0, 0.6f, 8), A(-0.6f, 0.6f, 9), A(0, 0, 15)},
                    0, OGenericBox, false));
    // The row's outline is the box, which is what gets filled and hit; the leads and the inner
    // lines count only for the stroke.
    v.back().stroke = OGenericLines;
    v.push_back(Row(23, "Transducer", 10, 12,
                    {A(-0.9f, 0, 1), A(1, 0, 2), A(-0.4f, -0.5f, 4), A(-0.4f, 0.5f, 8), A(0, 0, 15)}, 0, OTransducer,
                    false));
    v.push_back(LineRow(24, "Transducer2", 10, 12,
                        {A(0, 0, 15), A(-0.7f, -1, 1), A(-0.7f, 0, 9), A(0.7f, -1, 2), A(0.7f, 0, 2), A(0.5f, 1, 6),
                         A(0.5f, 0.4f, 10)},
                        kNoFill, OTransducer2Lines, OTransducer2Head, OTransducer2Lines));
    v.push_back(LineRow(25, "Inductor", 12, 10, {A(-1, 0, 1), A(1, 0, 2), A(-1, 0.3f, 9), A(1, 0.3f, 10), A(0, 0, 15)},
                        kNoFill, OInductorLeads, OInductorLeads, OInductorHumps));
    v.push_back(LineRow(26, "Half inductor", 10, 12,
                        {A(0, -0.75f, 4), A(0, 0.75f, 8), A(-1, -0.75f, 5), A(-1, 0.75f, 9), A(0.3f, 0.05f, 15)},
                        kNoFill, OHalfInductorLeads, OHalfInductorLeads, OHalfInductorBumps));
    v.push_back(LineRow(27, "Current transformer", 10, 12,
                        {A(-0.5f, 0, 1), A(0.3f, 0, 2), A(0.2f, -0.5f, 6), A(0.2f, 0.5f, 10), A(0, 0, 15)}, kNoFill,
                        OTransformerLine, OTransformerLine, OTransformerBumps));
    // Switch, push buttons, lamps and plain shapes.
    v.push_back(LineRow(28, "SPST switch", 12, 10, {A(-1, 0, 1), A(1, 0, 2)}, kNoFill, OSwitchBlade, OSwitchBlade,
                        OSwitchContacts));
    v.push_back(Row(29, "Oval", 8, 4, kCentre5, 0, OracleEllipse, false));
    v.push_back(Row(30, "Circle", 10, 10, kCentre5, 0, OracleEllipse, false));
    v.push_back(Row(31, "Light bulb", 10, 10, {A(0, 1, 8), A(0, -1, 4), A(1, 0, 2), A(-1, 0, 1)}, 0, OLightBulb,
                    false));
    v.push_back(Row(32, "Bulb", 12, 6, {A(-1, -1, 1), A(1, -1, 2)}, 0, OBulb, false));
    // Indexes 40 and 41 are entered here, ahead of 33 to 39. That is harmless only because the
    // table is sorted before it is returned.
    v.push_back(Row(40, "Pushbutton make", 10, 12,
                    {A(0, -1, 4), A(-0.35f, 0.2f, 9), A(0.35f, 0.2f, 10), A(-1, 0.4f, 9), A(1, 0.4f, 10)}, 0,
                    OPushMake, true));
    v.push_back(Row(41, "Pushbutton break", 10, 12, {A(0, -1, 4), A(-0.95f, 0.4f, 1), A(0.95f, 0.4f, 2)}, 0,
                    OPushBreak, true));
    // Diodes, LEDs, transistor and light dependent resistor: hit by their paths.
    const std::vector<A> led = {A(-1, 0, 1), A(1, 0, 2), A(-0.55f, -1, 5), A(0.55f, -1, 6), A(-0.55f, 1, 9),
                                A(0.55f, 1, 10)};
    v.push_back(Row(33, "LED", 12, 6, led, 0, OLEDShape, false));
    v.push_back(Row(34, "LED2", 12, 6, led, 0, OLED2, false));
    v.push_back(Row(35, "Diode", 10, 12,
                    {A(0, -1, 4), A(0, 1, 8), A(-0.55f, -0.55f, 5), A(0.55f, -0.55f, 6), A(-0.55f, 0.55f, 9),
                     A(0.55f, 0.55f, 10)},
                    0, ODiode, false));
    // The three-path kinds: the body filled, the lines stroked, the black parts always.
    v.push_back(Row(36, "Diode LED", 10, 12,
                    {A(0.25f, -1, 4), A(0.25f, 1, 8), A(-0.45f, -0.55f, 5), A(1, -0.55f, 6), A(-0.55f, 0.55f, 9),
                     A(1, 0.55f, 10)},
                    0, ODiodeLEDBody, false));
    // From here on a row has separate fill, stroke and black outlines; without this assignment the
    // filled body alone would be taken for the line as well.
    v.back().stroke = ODiodeLEDLines;
    v.back().black = ODiodeLEDHeads;
    v.push_back(Row(37, "Photo diode", 10, 10, {A(-1, 0, 1), A(0.6f, 0, 2), A(-0.15f, -0.6f, 4), A(-0.15f, 0.6f, 8)},
                    0, OPhotoDisc, false));
    v.back().stroke = OPhotoLines;
    v.back().black = OPhotoBlack;
    v.push_back(Row(38, "NPN Bipolar transistor", 10, 10,
                    {A(-1, 0, 1), A(0.3f, -1, 4), A(0.3f, 1, 8), A(0.9f, 0, 2)}, 0, ONPNCircle, false));
    // The filled body is just the circle, while the line adds the leads. The arrowhead is listed
    // once more as the black part because it is painted even without any style.
    v.back().stroke = ONPNLines;
    v.back().black = OArrowhead;
    v.push_back(Row(39, "Light dependent resistor", 6, 10, {A(0, -1, 4), A(0, 1, 8), A(1, 0, 2), A(-1, 0, 1)}, 0,
                    OLightDependentResistor, false));
    // Amplifier, transistor, polarized capacitor, dot and waveforms.
    v.push_back(Row(42, "Operational amplifier", 10, 8,
                    {A(-1, -0.4f, 4), A(-1, 0.4f, 8), A(1, 0, 2), A(-0.55f, -1, 5), A(-0.55f, 1, 9)}, 0, OAmplifier,
                    false));
    // Looks like the NPN transistor but is hit by its whole box, having no circle for a body. Its
    // fill outline is the same set of leads that is stroked.
    v.push_back(Row(43, "Bipolar transistor 2", 10, 10, {A(-1, 0, 1), A(0.3f, -1, 4), A(0.3f, 1, 8)}, 0,
                    OTransistorLeads, true));
    v.back().stroke = OTransistorLeads;
    v.back().black = OArrowhead;
    v.push_back(LineRow(44, "Polarized capacitor", 10, 12, {A(1, 0, 2), A(-1, 0, 1), A(0.2f, -0.5f, 4), A(0.2f, 0.5f, 8)},
                        kNoFill, OPolarizedLines, OPolarizedLines, OPolarizedPlate));
    // The disc serves as first pass, solid part and stroke alike. Its default half-size is only 1
    // x 1, with a single anchor at the centre.
    v.push_back(LineRow(45, "Dot", 1, 1, {A(0, 0, 15)}, kNoFill, ODot, ODot, ODot));
    // Overrides what LineRow sets. The disc's radius is w whatever h is, so at 5 x 1 it stands out
    // of its box and at 1 x 5 leaves much of it empty; the box would answer wrongly in both cases.
    v.back().baseHit = false;
    const std::vector<A> square = {A(-1, 0, 1), A(-0.5f, -1, 5), A(0.5f, 1, 10), A(1, 0, 2)};
    // The waveforms differ only in these columns and share the rest of their row in the loop
    // below. Two pairs share a name, Pulse and Step, so the index is what tells them apart.
    const struct {
        unsigned index;
        const char* name;
        float w, h;
        std::vector<A> anchors;
        KDOracleBuild chain;
    } waves[] = {
        {46, "Pulse", 12, 10, {A(-1, 1, 9), A(-0.4f, 0, 1), A(0, -1, 4), A(0.4f, 0, 2), A(1, 1, 10)}, OPulse},
        {47, "Pulse", 12, 10, {A(-1, -1, 5), A(-0.4f, 0, 1), A(0, 1, 8), A(0.4f, 0, 2), A(1, -1, 6)}, OPulse2},
        {48, "Sawtooth", 12, 5,
         {A(-1, 1, 9), A(-0.3f, 1, 10), A(-0.3f, -1, 12), A(0.3f, 1, 9), A(0.3f, -1, 6), A(1, 1, 10), A(1, -1, 6)},
         OSawtooth},
        {49, "Sine Wave", 12, 8, {A(-1, 0, 1), A(-0.45f, -0.9f, 5), A(1, 0, 2), A(0.45f, 0.9f, 10)}, OSine},
        {50, "Chopped Square Wave", 12, 10, square, OChopped},
        {51, "Square Wave", 12, 10, square, OSquare},
        {52, "Step", 12, 10, {A(-1, 1, 9), A(0, 0, 15), A(1, -1, 6)}, OStep},
        {53, "Step", 12, 10, {A(-1, -1, 5), A(0, 0, 15), A(1, 1, 10)}, OStep2},
    };
    for (const auto& wave : waves) {
        // Waveforms are hit by their box, so a click between the strokes still finds the symbol.
        // The fill flag and the paintsFill setting after it go together: these kinds are lines
        // only.
        v.push_back(Row(wave.index, wave.name, wave.w, wave.h, wave.anchors, kNoFill, wave.chain, true));
        v.back().paintsFill = false;
    }
    // Narrow kinds: few grid points fall near their lines.
    for (PathKindExpect& k : v)
        if (k.index == 10 || k.index == 14 || k.index == 17 || k.index == 20 || k.index == 28) k.hitPoints = 6 * 120;
    // The circle fills the box: its control points stand out when turned.
    for (unsigned index : {31u, 38u, 45u}) Kind(v, index).curveSlack = 0.15f;
    // The sine's one cubic has its control points at three times its half-height.
    Kind(v, 49).boundsSlack = 2.2f;
    // A default for the whole table, which has to come before the icon list below or it would wipe
    // out the sizes set there. The Resistor, index 5, is not in that list and so keeps 0.7 by 0.7.
    for (PathKindExpect& k : v) k.iconW = k.iconH = 0.7f;
    const struct {
        unsigned index;
        float w, h;
    } icons[] = {{0, 0.7f, 0.5f},  {1, 0.7f, 0.5f},  {2, 0.85f, 0.5f}, {3, 0.7f, 0.5f},  {4, 0.7f, 0.5f},
                 {6, 0.7f, 0.25f}, {7, 0.25f, 0.7f}, {9, 0.7f, 0.5f},  {14, 0.7f, 0.5f}, {26, 0.7f, 0.5f},
                 {29, 0.5f, 0.25f}, {30, 0.5f, 0.5f}, {31, 0.5f, 0.5f}, {32, 0.7f, 0.5f}, {33, 0.7f, 0.5f},
                 {34, 0.7f, 0.5f},  {42, 0.7f, 0.5f}, {45, 0.08f, 0.08f}, {46, 0.7f, 0.5f}, {47, 0.7f, 0.5f},
                 {48, 0.7f, 0.3f},  {49, 0.7f, 0.4f}, {50, 0.7f, 0.5f}, {51, 0.7f, 0.5f}, {52, 0.7f, 0.5f},
                 {53, 0.7f, 0.5f}};
    // Looks rows up by index, since the table is not yet sorted. An icon entry whose index matches
    // no row is passed over silently.
    for (const auto& icon : icons)
        for (PathKindExpect& k : v)
            if (k.index == icon.index) {
                k.iconW = icon.w;
                k.iconH = icon.h;
            }
    // Later code relies on position and index being equal: the first test asserts Kinds()[i].index
    // == i for each of the 54 rows.
    std::sort(v.begin(), v.end(), [](const PathKindExpect& a, const PathKindExpect& b) { return a.index < b.index; });
    return v;
}

const std::vector<PathKindExpect>& Kinds()
{
    // Built once on first use and never changed after that, so the references and pointers that
    // tests take into the table stay valid for the whole run.
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

// The lookup for tests, in the finished table. Unlike the overload used while building, an index
// without a row is reported as a test failure instead of yielding another kind's row.
const PathKindExpect& Kind(unsigned index)
{
    for (const PathKindExpect& k : Kinds())
        if (k.index == index) return k;
    // Static so that the returned reference still refers to something after the function ends. It
    // is an empty row, and the failure recorded beside it explains any odd values that follow.
    static PathKindExpect none{};
    ADD_FAILURE() << "no row " << index;
    return none;
}

// The kinds of the first board and picture sheet (the grounds to the lamps and the push
// buttons), then those of the second (the diodes to the waveforms).
std::vector<unsigned> FirstBoard()
{
    // Indexes 0 to 32 with 40 and 41, 35 kinds in all. The order fixes each kind's cell in the
    // picture sheet, so changing it would no longer match the stored picture.
    std::vector<unsigned> out;
    for (unsigned i = 0; i <= 32; ++i) out.push_back(i);
    out.push_back(40);
    out.push_back(41);
    return out;
}

std::vector<unsigned> SecondBoard()
{
    std::vector<unsigned> out;
    // Leaves out the two push buttons of the first board, which gives 19 kinds. Together the two
    // boards hold each of the 54 kinds once; a new kind has to be added to one of them to be
    // pictured.
    for (unsigned i = 33; i < 54; ++i)
        if (i != 40 && i != 41) out.push_back(i);
    return out;
}

KDSymbolFactory* Factory(unsigned index)
{
    // Gives the library's registered factory, which the tests do not delete, unlike the ones they
    // get from KDMakeElectricalFactory.
    return KDSymbolLibrary::GetFactory(12, index);
}

}  // namespace

using ElectricalCatalogue = PathKindTest;

// Compares the expected table with the catalogue itself: the number of kinds, a factory for each
// index, and the defaults and icon size of each. The later tests look kinds up in the same table.
TEST_F(ElectricalCatalogue, EveryKindHasItsDefaultsAndNoPlaceholderIsLeft)
{
    // An assertion that stops the test, because the loop below indexes the table up to 53 and must
    // not run past a shorter one.
    ASSERT_EQ(Kinds().size(), 54u);
    for (unsigned i = 0; i < 54; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Kinds()[i].index, i);
        KDSymbolFactory* made = KDMakeElectricalFactory(i);
        EXPECT_NE(made, nullptr);
        // The caller owns a factory made this way. Deleting a null pointer does nothing, so a
        // failed creation is reported above without crashing here.
        delete made;
    }
    for (const PathKindExpect& k : Kinds()) {
        ExpectKindDefaults(k);
        SCOPED_TRACE(k.name);
        // Compared exactly, not within a tolerance: both sides hold the plain constant, with no
        // arithmetic in between.
        EXPECT_EQ(KDElectricalKind(k.index).iconW, k.iconW);
        EXPECT_EQ(KDElectricalKind(k.index).iconH, k.iconH);
    }
    // One past the last index has to give null, which also catches a kind added to the catalogue
    // but not to this table.
    EXPECT_EQ(KDMakeElectricalFactory(54), nullptr);
}

TEST_F(ElectricalCatalogue, BoundsAndHitsAgreeWithCairo)
{
    // Goes through the whole table, so the outline functions above act as a second drawing of each
    // kind; a changed proportion has to be changed in both places.
    for (const PathKindExpect& k : Kinds()) ExpectMatchesOracle(k);
}

// Runs three shared checks on each kind: that its bounds contain what it paints, that its label is
// painted a single time, and that its results stay finite at degenerate sizes.
TEST_F(ElectricalCatalogue, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    for (const PathKindExpect& k : Kinds()) {
        ExpectBoundsCoverPaint(k);
        ExpectOneTextPaint(k);
        ExpectFiniteWhenDegenerate(k);
    }
}

// --- Proportions ---

namespace {


LBoundingBox2T<float> Box(float l, float t, float r, float b)
{
    return LBoundingBox2T<float>(l, t, r, b);
}

struct GeometryCase {
    const char* what;
    LGraphicsPath path;
    std::vector<P> points;      // each among the path's points
    LBoundingBox2T<float> box;  // the path's bounds, control points included; empty: not checked
};

// The scene anchors of a new symbol of the kind at a half-size, centred at the origin.
std::vector<P> SceneAnchors(unsigned index, float w, float h)
{
    // A fresh symbol each time, so a size set here cannot leak into another test. If none can be
    // made the result is empty, and the caller's index check then fails.
    PathKindObject o(Factory(index));
    std::vector<P> out;
    if (!o.symbol) return out;
    // Set before any anchor is read, because the anchor positions scale with the half-size.
    o.symbol->vHalfSize = Vec2<float>(w, h);
    for (unsigned a = 0; a < o.symbol->GetAnchorCount(); ++a) {
        const Vec2<float> v = o.symbol->GetSceneAnchor(a);
        out.push_back(P(v.x, v.y));
    }
    return out;
}

// Allows 0.0001 on each axis, enough for float rounding of products such as 0.7 * 12. The wanted
// point is printed because a list of points gives no other clue to which one failed.
void ExpectPointNear(P got, P want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4) << "want (" << want.x << ", " << want.y << ")";
    EXPECT_NEAR(got.y, want.y, 1e-4) << "want (" << want.x << ", " << want.y << ")";
}

}  // namespace

// Checks chosen points and extents by hand-worked numbers. Many sizes are deliberately not the
// defaults: at 10 x 30 or 20 x 12 a radius that follows the wrong side of the box gives a visibly
// different number.
TEST_F(ElectricalCatalogue, PathsHaveTheirProportions)
{
    // Left as constructed, it does not count as a valid box, so the cases that use it have only
    // their points checked.
    const LBoundingBox2T<float> any;
    // For builders of two paths, BuiltPathPair gives the first path, or the second when the last
    // argument is true. For the Attenuator the first is the zigzag and the second the straight
    // line.
    const GeometryCase cases[] = {
        {"Ground stem and bars", BuiltPath(KDGroundPathMake, 10, 12),
         {P(0, -12), P(0, 8.4f), P(-5, 9), P(5, 9), P(-3.5f, 10.2f), P(3.5f, 10.2f), P(-1.5f, 12), P(1.5f, 12)},
         Box(-5, -12, 5, 12)},
        {"Ideal source at 10 x 30 keeps radius 5", BuiltPath(KDIdealSourcePathMake, 10, 30), {P(0, -5), P(0, 5)},
         Box(-5, -5, 5, 5)},
        {"Resistor from -8 to 6", BuiltPath(KDResistorPathMake, 10, 12), {P(-8, 0), P(6, 0)}, Box(-8, -4.8f, 6, 4.8f)},
        {"Attenuator zigzag 8 each side at 20 x 12", BuiltPathPair(KDAttenuatorPathMake, 20, 12), {P(0, -12), P(0, 12)},
         Box(-8, -12, 8, 12)},
        {"Attenuator line", BuiltPathPair(KDAttenuatorPathMake, 20, 12, true), {P(-16, 0), P(16, 0)}, Box(-16, 0, 16, 0)},
        {"Capacitor plates 2.4 apart", BuiltPath(KDCapacitorPathMake, 10, 12),
         {P(-4, -1.2f), P(4, -1.2f), P(-4, 1.2f), P(4, 1.2f)}, Box(-4, -12, 4, 12)},
        {"Capacitor 2 plates 2.4 apart", BuiltPath(KDCapacitor2PathMake, 12, 10),
         {P(-1.2f, -4), P(-1.2f, 4), P(1.2f, -4), P(1.2f, 4)}, Box(-12, -4, 12, 4)},
        {"Fuse upper terminal of radius 2 about (-4, -12)", BuiltPathPair(KDFusePathMake, 10, 12, true),
         {P(-4, -14), P(-2, -12), P(-4, -10), P(-4, 7.6f), P(10, 0), P(1.5f, 0)}, Box(-6, -14, 10, 11.6f)},
        {"Fuse terminals of radius 4 at 20 x 12", BuiltPathPair(KDFusePathMake, 20, 12, true),
         {P(-8, -16), P(-8, -8), P(-8, 5.6f), P(-8, 13.6f)}, any},
        {"Generic component box", BuiltPathPair(KDGenericComponentPathMake, 10, 10), {P(-6, -6), P(5.5f, 5.5f)},
         Box(-6, -6, 5.5f, 5.5f)},
        {"Generic component leads and Z", BuiltPathPair(KDGenericComponentPathMake, 10, 10, true),
         {P(-10, 0), P(-6, 0), P(10, 0), P(5.5f, 0), P(-1.5f, -1.5f), P(1.5f, -1.5f), P(-1.5f, 1.5f), P(1.5f, 1.5f)},
         Box(-10, -6, 10, 5.5f)},
        {"Transducer at 30 x 12: radius 15 about (-12, 0)", BuiltPath(KDTransducerPathMake, 30, 12),
         {P(-12, -15), P(3, 0), P(-12, 15), P(-27, 0), P(30, 0), P(-12, 15), P(-12, -15)}, Box(-27, -15, 30, 15)},
        {"Inductor humps topped at +-9 and +-3", BuiltPathPair(KDInductorPathMake, 12, 10),
         {P(-9, -3), P(-3, -3), P(3, -3), P(9, -3), P(-12, 0), P(-6, 0), P(0, 0), P(6, 0), P(12, 0)},
         Box(-12, -3, 12, 0)},
        {"Inductor leads", BuiltPathPair(KDInductorPathMake, 12, 10, true), {P(-12, 0), P(-12, 3), P(12, 0), P(12, 3)},
         Box(-12, 0, 12, 3)},
        {"Half inductor bumps meeting at (1, 0.6)", BuiltPathPair(KDHalfInductorPathMake, 10, 12),
         {P(1, 0.6f), P(5, -4.2f), P(1, -9), P(1, 9), P(5, 4.8f)}, Box(1, -9, 5, 9)},
        {"SPST contacts", BuiltPathPair(KDSPSTSwitchPathMake, 12, 10), {P(-12, -1.2f), P(12, 1.2f), P(13.2f, 0)},
         Box(-13.2f, -1.2f, 13.2f, 1.2f)},
        {"SPST blade", BuiltPathPair(KDSPSTSwitchPathMake, 12, 10, true), {P(-10.8f, -0.5f), P(7.2f, -5)},
         Box(-10.8f, -5, 7.2f, -0.5f)},
        {"Circle at 20 x 10 an ellipse", BuiltPath(KDCirclePathMake, 20, 10), {P(20, 0), P(0, 10), P(-20, 0), P(0, -10)},
         Box(-20, -10, 20, 10)},
        {"Light bulb at 10 x 30 a circle of radius 10", BuiltPath(KDLightBulbPathMake, 10, 30),
         {P(0, -10), P(10, 0), P(7.0710677f, 7.0710677f), P(-7.0710677f, -7.0710677f)}, Box(-10, -10, 10, 10)},
        {"Bulb ellipse and filament", BuiltPath(KDBulbPathMake, 12, 6),
         {P(9.6f, 1.2f), P(0, 6), P(-9.6f, 1.2f), P(0, -3.6f), P(-12, -6), P(-9.6f, -6), P(-2.4f, 2.4f), P(0, 0),
          P(2.4f, 2.4f), P(7.2f, -6), P(12, -6)},
         Box(-12, -6, 12, 6)},
        {"Pushbutton break bar at y = 6", BuiltPath(KDPushButtonBreakPathMake, 10, 12),
         {P(0, 6), P(-4, 6), P(4, 6), P(-3, 6), P(3, 6), P(-10, 4.8f), P(10, 4.8f)}, Box(-10, -12, 10, 6)},
        {"Pushbutton make bar at y = 2.4", BuiltPath(KDPushButtonMakePathMake, 10, 12),
         {P(0, 2.4f), P(-4, 2.4f), P(4, 2.4f), P(-3, 6), P(3, 6)}, Box(-10, -12, 10, 6)},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Works one way: each listed point must be in the path, but the path may hold more. Stray
        // points are caught only by the box, and only when they lie outside it.
        for (const P& p : c.points) EXPECT_TRUE(HasPointNear(c.path, p)) << p.x << ", " << p.y;
        if (KDIsValidBox(c.box)) ExpectBoxNear(c.path.GetBounds(), c.box, 1e-4f);
    }
    // The Ground's stem is a closed figure of its own, as are its bars.
    unsigned closes = 0;
    const LGraphicsPath ground = BuiltPath(KDGroundPathMake, 10, 12);
    // Walks the linked segments and adds 1 for each close, the comparison turning into 0 or 1.
    for (const LGraphicsPathSegment* s = ground.first; s; s = s->next) closes += s->type == LGraphicsPathSegmentClose;
    EXPECT_EQ(closes, 4u);
}

// Each case names only the anchors that are easy to get wrong, by index and position in scene
// units. Example: the Fuse's first anchor is at -1.2 * 12 = -14.4, above the upper terminal's top
// at -14.
TEST_F(ElectricalCatalogue, AnchorsLieWhereTheDrawingNeedsThem)
{
    struct Case {
        const char* what;
        unsigned index;
        float w, h;
        std::vector<std::pair<unsigned, P>> anchors;
    };
    const Case cases[] = {
        {"Ground: the widest bar's ends", 0, 10, 12, {{2, P(-5, 9)}, {3, P(5, 9)}}},
        {"Chassis: the foot of the middle stroke", 2, 10, 12, {{1, P(-3, 12)}}},
        {"Battery: in the gap between the plates", 4, 12, 10, {{0, P(0, -8)}, {1, P(0, 7)}}},
        {"Ideal source at 10 x 30", 21, 10, 30, {{0, P(0, -15)}, {1, P(0, 15)}, {2, P(-6, 0)}, {3, P(6, 0)}}},
        {"Resistor: on the zigzag's ends", 5, 10, 12, {{2, P(-8, 0)}, {3, P(6, 0)}}},
        {"Attenuator at 20 x 12", 8, 20, 12, {{2, P(-16, 0)}, {3, P(16, 0)}}},
        {"Fuse: above the box", 18, 10, 12, {{0, P(-4, -14.4f)}}},
        {"Transducer: outside the circle", 23, 10, 12, {{2, P(-4, -6)}, {3, P(-4, 6)}}},
        {"Inductor: the leads' ends", 25, 12, 10, {{2, P(-12, 3)}, {3, P(12, 3)}}},
        {"SPST switch: the contacts' centres", 28, 12, 10, {{0, P(-12, 0)}, {1, P(12, 0)}}},
        {"Circle at 20 x 10", 30, 20, 10, {{3, P(-20, 0)}, {4, P(20, 0)}}},
        {"Light bulb at 10 x 30", 31, 10, 30, {{0, P(0, 30)}, {1, P(0, -30)}}},
        {"Bulb: the leads' outer ends", 32, 12, 6, {{0, P(-12, -6)}, {1, P(12, -6)}}},
        {"LED: the triangle's back corners and the bar's ends", 33, 12, 6,
         {{2, P(-6.6f, -6)}, {3, P(6.6f, -6)}, {4, P(-6.6f, 6)}, {5, P(6.6f, 6)}}},
        {"Diode: the triangle's base and the bar", 35, 10, 12, {{2, P(-5.5f, -6.6f)}, {5, P(5.5f, 6.6f)}}},
        {"Diode LED: 2 and 4 not mirrored", 36, 10, 12, {{2, P(-4.5f, -6.6f)}, {4, P(-5.5f, 6.6f)}}},
        {"Photo diode: above and below the disc's centre", 37, 10, 10, {{2, P(-1.5f, -6)}, {3, P(-1.5f, 6)}}},
        {"NPN: the leads' ends and the lone right anchor", 38, 10, 10,
         {{1, P(3, -10)}, {2, P(3, 10)}, {3, P(9, 0)}}},
        {"Polarized capacitor: the straight plate's ends", 44, 10, 12, {{2, P(2, -6)}, {3, P(2, 6)}}},
        {"Sawtooth: the first tooth's top", 48, 12, 5, {{2, P(-3.6f, -5)}}},
        {"Sine Wave: just outside the curve", 49, 12, 8, {{1, P(-5.4f, -7.2f)}, {3, P(5.4f, 7.2f)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<P> got = SceneAnchors(c.index, c.w, c.h);
        for (const auto& a : c.anchors) {
            // Stops before the lookup below, which would read past the end if the symbol had fewer
            // anchors or could not be made.
            ASSERT_LT(a.first, got.size());
            ExpectPointNear(got[a.first], a.second);
        }
    }
}

TEST_F(ElectricalCatalogue, FuseBoundsReachItsUpperTerminal)
{
    PathKindObject o(Factory(18));
    PathKindBare(*o.symbol);
    o.symbol->pStroke = PathKindStroke(1);
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    // The terminal's top is at -12 - 2 = -14 and half of the line's width of 1 takes it to -14.5.
    // The second limit, -14.6, keeps the bounds from passing by simply being too generous.
    EXPECT_LE(b.top, -14.5f + 1e-3f);
    EXPECT_GT(b.top, -14.6f);
}

// --- What the passes draw ---

namespace {

// Two colours with no channel in common, so a recorded brush shows by its red or blue value
// whether the fill or the line supplied it.
const LGuiColorAlpha kRed(0xFF00, 0, 0), kBlue(0, 0, 0xFF00);

// A symbol of the kind filled red, lined blue and labelled, painted into a recorder: its path
// draws in order, and the index of its first text run.
struct PassRecord {
    std::vector<RecordingPainter::Call> paths;
    size_t lastPath = 0, firstText = 0;
    bool textAfterPaths = false;
};

// Sets up one symbol, paints it into a recorder and sorts the calls. Passing a null text leaves
// the label out, in which case textAfterPaths stays false.
PassRecord RecordPasses(unsigned index, bool fill, bool stroke, const char* text = "label")
{
    PathKindObject o(Factory(index));
    PassRecord out;
    if (!o.node) return out;
    PathKindBare(*o.symbol);
    if (fill) o.symbol->pFillBrush = new KDSolidBrush(kRed);
    if (stroke) {
        o.symbol->pStroke = PathKindStroke(1);
        // The stroke comes with a brush of its own, which has to be deleted before the pointer is
        // replaced or it would leak.
        delete o.symbol->pStroke->pBrush;
        o.symbol->pStroke->pBrush = new KDSolidBrush(kBlue);
    }
    if (text) PathKindSetText(*o.symbol, text);
    RecordingPainter r;
    o.node->Paint(r, Mat2<float>(), nullptr);
    // The number of calls stands for "no text found", as no call can have that index.
    size_t last = 0, firstText = r.calls.size();
    for (size_t i = 0; i < r.calls.size(); ++i) {
        if (r.calls[i].what == "FillPath" || r.calls[i].what == "DrawPath") {
            out.paths.push_back(r.calls[i]);
            last = i;
        }
        // Takes only the first text run: if even that comes after the last path, the whole label
        // lies on top.
        if (r.calls[i].what == "DrawText" && firstText == r.calls.size()) firstText = i;
    }
    out.textAfterPaths = firstText > last && firstText < r.calls.size();
    return out;
}

std::vector<P> Pts(const LGraphicsPath& p)
{
    return PathPoints(p);
}

// The recorder keeps a point that ends one figure and starts the next twice; PathPoints once.
void ExpectSamePoints(std::vector<P> got, const std::vector<P>& want)
{
    // Removes only neighbours that are exactly equal, so a corner visited again later in the path
    // stays. The wanted list is not reduced, and so must not contain such pairs itself.
    got.erase(std::unique(got.begin(), got.end(), [](P a, P b) { return a.x == b.x && a.y == b.y; }), got.end());
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) ExpectPointNear(got[i], want[i]);
}

}  // namespace

// The expected order is fill, line, fill in the line colour, line. The arcs must never be filled,
// as filling an open arc would paint the area between it and its chord.
TEST_F(ElectricalCatalogue, TwoPassKindsDrawTheirLeadsThenTheirArcsInTheLineColour)
{
    struct Case {
        unsigned index;
        float w, h;
        PathBuilder rest;       // what the first pass fills and strokes
        PathPairBuilder parts;  // first path: stroked in the line colour; second: filled in it again
        bool refilled;      // the second path filled in the line colour (not for the Fuse)
    };
    const Case cases[] = {
        {8, 10, 12, nullptr, KDAttenuatorPathMake, true},
        {17, 10, 12, KDCircuitBreakerLinePathMake, KDCircuitBreakerPathMake, true},
        {18, 10, 12, KDFuseLinePathMake, KDFusePathMake, false},
        {20, 12, 10, KDFuse3LinePathMake, KDFuse3PathMake, true},
        {25, 12, 10, KDInductorLinePathMake, KDInductorPathMake, true},
        {26, 10, 12, KDHalfInductorLinePathMake, KDHalfInductorPathMake, true},
        {27, 10, 12, KDCurrentTransformerLinePathMake, KDCurrentTransformerPathMake, true},
        {28, 12, 10, KDSPSTSwitchLinePathMake, KDSPSTSwitchPathMake, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kind(c.index).name);
        const LGraphicsPath arcs = BuiltPathPair(c.parts, c.w, c.h), rest = BuiltPathPair(c.parts, c.w, c.h, true);
        // The Attenuator gives no builder of its own for the first pass, so for it this comparison
        // is passed over and only the recorded draws are checked.
        if (c.rest) {
            // Ties the two builders together: the path of the first pass has to equal the second
            // path of the pair, or the two passes would draw the leads in different places.
            ExpectSamePoints(Pts(BuiltPath(c.rest, c.w, c.h)), Pts(rest));
        }
        const PassRecord r = RecordPasses(c.index, true, true);
        // Asserted, since the lines below index the draws directly. The Fuse has three because its
        // terminals keep the red fill instead of being covered in the line colour.
        ASSERT_EQ(r.paths.size(), c.refilled ? 4u : 3u);
        // The first pass: the rest filled red and lined blue.
        EXPECT_EQ(r.paths[0].what, "FillPath");
        EXPECT_EQ(r.paths[0].brush.colour.red, 0xFF00);
        // Only the number of points is compared for a fill, because with a line present the filled
        // path may be scaled and its points then differ from the outline's.
        EXPECT_EQ(r.paths[0].points.size(), Pts(rest).size());
        EXPECT_EQ(r.paths[1].what, "DrawPath");
        ExpectSamePoints(r.paths[1].points, Pts(rest));
        // The line-colour pass: the rest filled blue, the arcs only ever stroked.
        size_t next = 2;
        if (c.refilled) {
            EXPECT_EQ(r.paths[next].what, "FillPath");
            EXPECT_EQ(r.paths[next].brush.colour.blue, 0xFF00);
            EXPECT_EQ(r.paths[next].points.size(), Pts(rest).size());
            ++next;
        }
        EXPECT_EQ(r.paths[next].what, "DrawPath");
        EXPECT_EQ(r.paths[next].brush.colour.blue, 0xFF00);
        ExpectSamePoints(r.paths[next].points, Pts(arcs));
        for (const RecordingPainter::Call& call : r.paths) {
            if (call.what == "FillPath") {
                // The arcs are recognised by their number of points, which works as long as the
                // arcs and the leads of a kind do not have equally many.
                EXPECT_NE(call.points.size(), Pts(arcs).size());
            }
        }
        EXPECT_TRUE(r.textAfterPaths);
    }
}

// These kinds have only the line-colour pass, so the red brush given here must not appear in any
// draw.
TEST_F(ElectricalCatalogue, LineOnlyKindsFillTheirDotOrArrowheadInTheLineColourAndNeverTheirFill)
{
    struct Case {
        unsigned index;
        float w, h;
        PathBuilder lines;
        size_t solidPoints;
    };
    const Case cases[] = {
        {12, 10, 12, KDVariousConnLinePathMake, 5},
        {14, 10, 12, KDAntennaLinePathMake, 5},
        {24, 10, 12, KDTransducer2LinePathMake, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kind(c.index).name);
        const PassRecord r = RecordPasses(c.index, true, true);
        // One fill for the dot or arrowhead and one stroke for the lines; a third draw would mean
        // that a first pass had come back.
        ASSERT_EQ(r.paths.size(), 2u);
        EXPECT_EQ(r.paths[0].what, "FillPath");
        EXPECT_EQ(r.paths[1].what, "DrawPath");
        for (const RecordingPainter::Call& call : r.paths) {
            EXPECT_EQ(call.brush.colour.red, 0);
            EXPECT_EQ(call.brush.colour.blue, 0xFF00);
        }
        // A lower limit and not an exact number, because the recorder may keep a shared point
        // twice.
        EXPECT_GE(r.paths[0].points.size(), c.solidPoints);
        ExpectSamePoints(r.paths[1].points, Pts(BuiltPath(c.lines, c.w, c.h)));
        EXPECT_TRUE(r.textAfterPaths);
    }
    // The dot follows w alone: radius 2 at 10 x 12, 6 at 30 x 12 (without a line it takes the
    // fill's colour, unscaled).
    for (const auto& size : {std::pair<float, float>(10, 2), std::pair<float, float>(30, 6)}) {
        PathKindObject o(Factory(12));
        PathKindBare(*o.symbol);
        o.symbol->vHalfSize = Vec2<float>(size.first, 12);
        o.symbol->pFillBrush = new KDSolidBrush(kBlue);
        RecordingPainter r;
        o.node->Paint(r, Mat2<float>(), nullptr);
        ASSERT_EQ(r.Count("FillPath"), 1);
        // With a fill but no line, the dot is the only thing painted.
        EXPECT_EQ(r.Count("DrawPath"), 0);
        ExpectBoxNear(r.First("FillPath")->bounds, Box(-size.second, -size.second, size.second, size.second), 1e-4f);
    }
    // The Antenna's dot: radius 0.5 just above where the slanted lines meet.
    PathKindObject antenna(Factory(14));
    PathKindBare(*antenna.symbol);
    antenna.symbol->pFillBrush = new KDSolidBrush(kBlue);
    RecordingPainter r;
    antenna.node->Paint(r, Mat2<float>(), nullptr);
    ASSERT_EQ(r.Count("FillPath"), 1);
    ExpectBoxNear(r.First("FillPath")->bounds, Box(-0.5f, -3.5f, 0.5f, -2.5f), 1e-4f);
}

// Only the first draw is looked at: for each of these kinds it has to be a fill in red. What
// follows it differs from kind to kind.
TEST_F(ElectricalCatalogue, FilledKindsTakeTheFillBrush)
{
    // Equi-potential's triangle, the Fuse's terminals, the push buttons' contacts, the boxes.
    for (unsigned index : {1u, 6u, 16u, 18u, 19u, 21u, 22u, 23u, 29u, 32u, 40u, 41u}) {
        SCOPED_TRACE(Kind(index).name);
        const PassRecord r = RecordPasses(index, true, true);
        ASSERT_FALSE(r.paths.empty());
        EXPECT_EQ(r.paths[0].what, "FillPath");
        EXPECT_EQ(r.paths[0].brush.colour.red, 0xFF00);
    }
    // Fill alone, with no line or label, so a single draw remains and its bounds can be read
    // without a line's width added.
    const PassRecord equi = RecordPasses(1, true, false, nullptr);
    ASSERT_EQ(equi.paths.size(), 1u);
    EXPECT_NEAR(equi.paths[0].bounds.bottom, 12, 1e-4);
    EXPECT_NEAR(equi.paths[0].bounds.left, -4, 1e-4);
}

// Pairs a point inside each shape with one that is in the box but outside the shape. For the
// Circle, (9, 9) is 12.7 from the centre, beyond its radius of 10; the kinds hit by their box
// accept even their corners.
TEST_F(ElectricalCatalogue, OwnHitTestsFollowThePathsAndTheOthersTheBox)
{
    struct Case {
        unsigned index;
        Vec2<float> point;
        bool hit;
    };
    // No stroke, so only the fill path answers.
    const Case cases[] = {
        {6, {11, 5}, true},      {7, {5, 11}, true},     {19, {0, 11}, false},  // the empty strip of Fuse 2
        {19, {0, -9}, true},     {29, {7.5f, 3.5f}, false}, {29, {7, 0}, true}, {30, {9, 9}, false},
        {31, {9, 9}, false},     {31, {6, 6}, true},     {32, {0, 5}, true},    {32, {11, 5}, false},
        {22, {-8, -8}, false},   {22, {4, 4}, true},     {22, {5.8f, 0}, false}, {23, {-4, 4}, true},
        {23, {8, 8}, false},     {21, {0, 4.5f}, true},  {21, {0, 8}, false},   {21, {4, 4}, false},
        {0, {9, 11}, true},      {14, {9, -11}, true},   {28, {11, 9}, true},   {41, {9, -11}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Kind(c.index).name) + " at " + std::to_string(c.point.x) + ", " +
                     std::to_string(c.point.y));
        PathKindObject o(Factory(c.index));
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(kRed);
        // With an identity view the point is in the symbol's own units, as listed in the cases.
        EXPECT_EQ(o.node->TestOverlapPoint(c.point, Mat2<float>(), nullptr), c.hit);
    }
}

// --- Diodes, transistors, amplifier, polarized capacitor, dot and waveforms ---

namespace {

using TripleBuilder = void (*)(LGraphicsPath&, LGraphicsPath&, LGraphicsPath&, const Vec2<float>&);

// Path which (0 black part, 1 body, 2 outline) of a three-path builder.
LGraphicsPath BuiltTriple(TripleBuilder b, float w, float h, int which)
{
    // The builder always fills the three paths together, so the two not asked for are made and
    // dropped. The index must be 0, 1 or 2.
    LGraphicsPath paths[3];
    b(paths[0], paths[1], paths[2], Vec2<float>(w, h));
    return paths[which];
}

// Counting the start segments gives the number of figures, and counting the close segments tells
// how many of those are closed.
unsigned FigureCount(const LGraphicsPath& path, LGraphicsPathSegmentType type)
{
    unsigned n = 0;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) n += s->type == type;
    return n;
}

// The bounds of a new symbol of the kind at its default size with the styles given.
LBoundingBox2T<float> StyledBounds(unsigned index, bool fill, bool stroke)
{
    PathKindObject o(Factory(index));
    PathKindBare(*o.symbol);
    if (fill) o.symbol->pFillBrush = new KDSolidBrush(kRed);
    if (stroke) o.symbol->pStroke = PathKindStroke(0.5f);
    return o.node->ComputeSceneBounds();
}

void ExpectBoxCovers(const LBoundingBox2T<float>& got, const LBoundingBox2T<float>& want)
{
    // With y pointing down, covering means a smaller or equal left and top and a larger or equal
    // right and bottom. Bounds that are too large pass, so this says nothing about tightness.
    EXPECT_LE(got.left, want.left + 1e-4f);
    EXPECT_LE(got.top, want.top + 1e-4f);
    EXPECT_GE(got.right, want.right - 1e-4f);
    EXPECT_GE(got.bottom, want.bottom - 1e-4f);
}

}  // namespace

// The counterpart of PathsHaveTheirProportions for the second board. In the three-path cases the
// last argument picks the path, since the body and the outline of one kind can differ, as in the
// photo diode.
TEST_F(ElectricalCatalogue, DiodesTransistorsAndWaveformsHaveTheirProportions)
{
    const LBoundingBox2T<float> any;
    const GeometryCase cases[] = {
        {"LED triangle, bar, leads and arrow", BuiltPath(KDLEDPathMake, 12, 6),
         {P(-6.6f, -6), P(-6.6f, 6), P(6.6f, 0), P(6.6f, -6), P(-12, 0), P(12, 0), P(9.6f, -4.2f), P(12, -6),
          P(10.2f, -6), P(12, -4.8f)},
         Box(-12, -6, 12, 6)},
        {"LED2's second arrow", BuiltPath(KDLED2PathMake, 12, 6), {P(9.6f, -1.8f), P(12, -3.6f), P(10.2f, -3.6f), P(12, -2.4f)},
         Box(-12, -6, 12, 6)},
        {"Diode triangle and bar", BuiltPath(KDDiodePathMake, 10, 12),
         {P(-5.5f, -6.6f), P(5.5f, -6.6f), P(0, 6.6f), P(-5.5f, 6.6f), P(5.5f, 6.6f), P(0, -12), P(0, 12)},
         Box(-5.5f, -12, 5.5f, 12)},
        {"Diode LED arrowheads, tips at x = -w", BuiltTriple(KDDiodeLEDPathMake, 10, 12, 0),
         {P(-10, 7.2f), P(-10, 1.2f), P(-5.5f, 6), P(-5.5f, -0.6f)}, Box(-10, -3, -5.5f, 7.2f)},
        {"Diode LED body shifted right", BuiltTriple(KDDiodeLEDPathMake, 10, 12, 1),
         {P(-4, -6.6f), P(10, -6.6f), P(2.5f, 6.6f)}, Box(-4, -6.6f, 10, 6.6f)},
        {"Photo diode outline circle about (-2, 0), radius 6", BuiltTriple(KDPhotoDiodePathMake, 10, 10, 2),
         {P(-2, -6), P(4, 0), P(-2, 6), P(-8, 0), P(-10, 0), P(6, 0)}, any},
        {"Photo diode body disc about (-1.5, 0), radius 6", BuiltTriple(KDPhotoDiodePathMake, 10, 10, 1),
         {P(-1.5f, -6), P(4.5f, 0), P(-1.5f, 6), P(-7.5f, 0)}, Box(-7.5f, -6, 4.5f, 6)},
        {"Photo diode triangle and arrowheads", BuiltTriple(KDPhotoDiodePathMake, 10, 10, 0),
         {P(-1.5f, -1.5f), P(-1.5f, 1.5f), P(0, 0), P(2, -6), P(5, -3)}, Box(-1.5f, -8, 7, 1.5f)},
        {"NPN circle of radius 8 and leads", BuiltTriple(KDNPN_BipolarTransistorPathMake, 10, 10, 2),
         {P(8, 0), P(0, 8), P(-8, 0), P(-10, 0), P(-1, -4), P(-1, 4), P(3, -10), P(3, 10)}, Box(-10, -10, 8, 10)},
        {"NPN arrowhead", BuiltTriple(KDNPN_BipolarTransistorPathMake, 10, 10, 0), {P(1, 6), P(3, 7), P(3.5f, 4.75f)},
         Box(1, 4.75f, 3.5f, 7)},
        {"Light dependent resistor at 6 x 20: circle of radius 12, meander 7.2 wide",
         BuiltPath(KDLightDependentResistorPathMake, 6, 20),
         {P(0, -12), P(12, 0), P(0, 12), P(-12, 0), P(-3.6f, -4), P(3.6f, 0), P(-3.6f, 0), P(3.6f, 4), P(0, 20)},
         Box(-12, -20, 12, 20)},
        {"Amplifier inputs at y = +-3.2 and triangle", BuiltPath(KDOperationalAmplifierPathMake, 10, 8),
         {P(-10, -3.2f), P(-5.5f, -3.2f), P(-10, 3.2f), P(-5.5f, 3.2f), P(10, 0), P(5.5f, 0), P(-5.5f, -8),
          P(-5.5f, 8)},
         Box(-10, -8, 10, 8)},
        {"Bipolar transistor 2 arrowhead", BuiltPathPair(KDBipolarTransistor2PathMake, 10, 10),
         {P(1, 6), P(3, 7), P(3.5f, 4.75f)}, Box(1, 4.75f, 3.5f, 7)},
        {"Bipolar transistor 2 lines", BuiltPathPair(KDBipolarTransistor2PathMake, 10, 10, true),
         {P(-10, 0), P(-1, 0), P(-1, -4), P(-1, 4), P(3, -10), P(3, 10)}, Box(-10, -10, 3.5f, 10)},
        {"Polarized capacitor plate at x = 2 and plus about (6, -4.8)",
         BuiltPathPair(KDPolarizedCapacitorPathMake, 10, 12, true),
         {P(-10, 0), P(0.5f, 0), P(2, -6), P(2, 6), P(10, 0), P(6, -6), P(6, -3.6f), P(5, -4.8f), P(7, -4.8f)},
         Box(-10, -6, 10, 6)},
        {"Polarized capacitor curved plate", BuiltPathPair(KDPolarizedCapacitorPathMake, 10, 12),
         {P(-3, 5.4f), P(0.5f, 0), P(-3, -5.4f)}, any},
        {"Sawtooth corners at x = +-12 and +-3.6", BuiltPath(KDSawtoothPathMake, 12, 5),
         {P(-12, 5), P(-3.6f, -5), P(-3.6f, 5), P(3.6f, -5), P(3.6f, 5), P(12, -5), P(12, 5)}, Box(-12, -5, 12, 5)},
        {"Pulse rises from the bottom", BuiltPath(KDPulsePathMake, 12, 10),
         {P(-12, 10), P(-4.8f, 10), P(-4.8f, -10), P(4.8f, -10), P(4.8f, 10), P(12, 10)}, Box(-12, -10, 12, 10)},
        {"Step falls", BuiltPath(KDStep2PathMake, 12, 10), {P(-12, -10), P(0, -10), P(0, 10), P(12, 10)},
         Box(-12, -10, 12, 10)},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const P& p : c.points) EXPECT_TRUE(HasPointNear(c.path, p)) << p.x << ", " << p.y;
        // Path bounds include control points, so cases whose curves have control points outside
        // the shape leave the box unset.
        if (KDIsValidBox(c.box)) ExpectBoxNear(c.path.GetBounds(), c.box, 1e-4f);
    }
    // The Sine Wave: one cubic, its trough and peak near (-5.43, -6.93) and (5.43, 6.93).
    const LGraphicsPath sine = BuiltPath(KDSineWavePathMake, 12, 8);
    EXPECT_EQ(FigureCount(sine, LGraphicsPathSegmentBezier), 1u);
    const std::vector<P> c = PathPoints(sine);
    // Start, two control points and end. The evaluation below reads all four, so the test stops
    // here if the path is built in another way.
    ASSERT_EQ(c.size(), 4u);
    P low(0, 0), high(0, 0);
    // Evaluates the cubic at 10001 evenly spaced parameters, because its extremes are not among
    // its points: the control points are at y = -24 and 24, the curve's extremes near -6.93 and
    // 6.93.
    for (int i = 0; i <= 10000; ++i) {
        const float t = float(i) / 10000, u = 1 - t;
        const P q(u * u * u * c[0].x + 3 * u * u * t * c[1].x + 3 * u * t * t * c[2].x + t * t * t * c[3].x,
                  u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y + t * t * t * c[3].y);
        // Smallest y, so on screen this is the upper extreme. Starting both at (0, 0) does no
        // harm, as the curve passes through that point.
        if (q.y < low.y) low = q;
        if (q.y > high.y) high = q;
    }
    EXPECT_NEAR(low.x, -5.43, 0.01);
    EXPECT_NEAR(low.y, -6.93, 0.01);
    EXPECT_NEAR(high.x, 5.43, 0.01);
    EXPECT_NEAR(high.y, 6.93, 0.01);
}

TEST_F(ElectricalCatalogue, WaveformsAreStrokedAsSeparateSegments)
{
    // One figure per segment, none closed: the line's caps show at every corner.
    const struct {
        PathBuilder build;
        unsigned segments;
    } cases[] = {{KDPulsePathMake, 5},   {KDPulse2PathMake, 5},           {KDSawtoothPathMake, 6},
                 {KDSquareWavePathMake, 5}, {KDChoppedSquareWavePathMake, 5}, {KDStepPathMake, 3},
                 {KDStep2PathMake, 3}};
    // Each chain of n points has to show n - 1 starts, 6 for the seven points of the Sawtooth, and
    // no close, or its corners would be joined instead of capped.
    for (const auto& c : cases) {
        const LGraphicsPath p = BuiltPath(c.build, 12, 10);
        EXPECT_EQ(FigureCount(p, LGraphicsPathSegmentStart), c.segments);
        EXPECT_EQ(FigureCount(p, LGraphicsPathSegmentClose), 0u);
    }
    // With round caps the Square Wave's upper left corner is rounded past x = -w.
    PathKindObject o(Factory(51));
    PathKindBare(*o.symbol);
    o.symbol->pStroke = PathKindStroke(2);
    o.symbol->pStroke->nCap = 2;
    // The left edge at -12 less half of the line's width of 2.
    EXPECT_NEAR(o.node->ComputeSceneBounds().left, -13, 1e-2);
    // The Sine Wave is only stroked, whatever its fill.
    const PassRecord sine = RecordPasses(49, true, true);
    ASSERT_EQ(sine.paths.size(), 1u);
    EXPECT_EQ(sine.paths[0].what, "DrawPath");
}

// Checks the whole paint sequence of the four kinds with a black part, once bare and once styled
// and turned, against paths built directly from the same builders.
TEST_F(ElectricalCatalogue, BlackPartsAreFilledLastUnderTheSymbolTransformWhateverTheStyles)
{
    struct Case {
        unsigned index;
        TripleBuilder parts;
    };
    const Case cases[] = {{36, KDDiodeLEDPathMake},
                          {37, KDPhotoDiodePathMake},
                          {38, KDNPN_BipolarTransistorPathMake},
                          {43, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Kind(c.index).name);
        const PathKindExpect& k = Kind(c.index);
        LGraphicsPath black, body, outline;
        if (c.parts) {
            c.parts(black, body, outline, Vec2<float>(k.w, k.h));
        } else {
            // This kind's builders are split differently: one gives the black part and the lines,
            // the other the path that is filled. Both branches end with the same three paths, so
            // the checks below need no special case.
            KDBipolarTransistor2PathMake(black, outline, Vec2<float>(k.w, k.h));
            KDBipolarTransistor2LinePathMake(body, Vec2<float>(k.w, k.h));
        }
        for (int styled = 0; styled < 2; ++styled) {
            SCOPED_TRACE(styled ? "red fill and line, turned" : "no styles");
            PathKindObject o(Factory(c.index));
            PathKindBare(*o.symbol);
            // A view that both scales and moves, so a symbol transform that is dropped or applied
            // in the wrong order gives different numbers.
            const Mat2<float> view = Mat2<float>::FromScaleTranslation(2, 2, 10, 20);
            if (styled) {
                o.symbol->pFillBrush = new KDSolidBrush(kRed);
                o.symbol->pStroke = PathKindStroke(1);
                delete o.symbol->pStroke->pBrush;
                o.symbol->pStroke->pBrush = new KDSolidBrush(kRed);
                o.symbol->vPosition = Vec2<float>(30, 40);
                ASSERT_TRUE(o.symbol->SetRotation(Rot2<float>(0, 1)));
                PathKindSetText(*o.symbol, "label");
            }
            RecordingPainter r;
            o.node->Paint(r, view, nullptr);
            std::vector<const RecordingPainter::Call*> paths;
            int transforms = 0, transformsAfterFirstPath = 0;
            for (const RecordingPainter::Call& call : r.calls) {
                if (call.what == "FillPath" || call.what == "DrawPath") paths.push_back(&call);
                if (call.what == "Transform" || call.what == "TransformReset") {
                    ++transforms;
                    // Adds 1 only once a path has been seen, so a transform set between the body
                    // and the black part would be noticed.
                    transformsAfterFirstPath += !paths.empty();
                }
            }
            // Body filled in the fill, outline stroked in the line, the black part last.
            ASSERT_EQ(paths.size(), styled ? 3u : 1u);
            if (styled) {
                // The fill comes off the line's inner half: the body scaled about the centre.
                float kx = 1, ky = 1;
                // Asks for the same horizontal and vertical factors that the painting uses, so the
                // expected points follow the line's width instead of repeating a number here.
                KDPathSymbolFillScale(o.symbol, kx, ky);
                std::vector<P> scaled = Pts(body);
                for (P& p : scaled) p = P(p.x * kx, p.y * ky);
                EXPECT_EQ(paths[0]->what, "FillPath");
                EXPECT_EQ(paths[0]->brush.colour, kRed);
                ExpectSamePoints(paths[0]->points, scaled);
                EXPECT_EQ(paths[1]->what, "DrawPath");
                EXPECT_EQ(paths[1]->brush.colour, kRed);
                ExpectSamePoints(paths[1]->points, Pts(outline));
                EXPECT_GT(r.Count("DrawText"), 0);
            }
            // Taken from the back, so the check holds for both counts and also proves the order:
            // the black part has to cover the body and the lines.
            const RecordingPainter::Call& last = *paths.back();
            EXPECT_EQ(last.what, "FillPath");
            EXPECT_EQ(last.brush.type, uint32_t(kLBrushInfoSolid));
            EXPECT_EQ(last.brush.colour, LGuiColorAlpha(0, 0, 0, 255));
            ExpectSamePoints(last.points, Pts(black));
            // One transform, the symbol's followed by the view, set before the first path.
            EXPECT_EQ(transforms, 1);
            EXPECT_EQ(transformsAfterFirstPath, 0);
            // The figure matrix comes first and the view second. The two do not commute: with this
            // view the symbol's position (30, 40) is doubled and then shifted by (10, 20), to (70,
            // 100).
            const LMatrix<float> want = o.symbol->GetFigureMatrix().Multiply(view).ToLMatrix();
            const RecordingPainter::Call* set = r.First("TransformReset");
            // Stops here if no transform was recorded, since the lines below read through the
            // pointer.
            ASSERT_NE(set, nullptr);
            EXPECT_NEAR(set->transform.m00, want.m00, 1e-5);
            EXPECT_NEAR(set->transform.m10, want.m10, 1e-5);
            EXPECT_NEAR(set->transform.m30, want.m30, 1e-4);
            EXPECT_NEAR(set->transform.m31, want.m31, 1e-4);
        }
    }
}

TEST_F(ElectricalCatalogue, BoundsCoverTheBodyDiscAndTheArrowheadTips)
{
    // The photo diode's disc, filled, stands 0.5 right of its outline and below the black parts.
    const LBoundingBox2T<float> disc(-7.5f, -6, 4.5f, 6);
    // Only coverage can be asked for, as the black parts reach further out than the disc, up to x
    // = 7 and y = -8.
    ExpectBoxCovers(StyledBounds(37, true, false), disc);
    ExpectBoxCovers(StyledBounds(37, true, true), disc);
    // The Diode LED's black tips at x = -10, past the arrows' shafts, whatever the styles.
    for (int style = 0; style < 4; ++style) {
        SCOPED_TRACE(style);
        // The loop counter serves as two switches: bit 1 for the fill and bit 2 for the line, so 0
        // to 3 runs through the four combinations.
        const LBoundingBox2T<float> b = StyledBounds(36, style & 1, style & 2);
        EXPECT_LE(b.left, -10 + 1e-4f);
        // The lower arrowhead's tip is at 0.6 * 12 = 7.2, below the triangle's own lower edge at
        // 6.6.
        EXPECT_GE(b.bottom, 7.2f - 1e-4f);
    }
    // Bipolar transistor 2's arrowhead without any style.
    ExpectBoxCovers(StyledBounds(43, false, false), LBoundingBox2T<float>(1, 4.75f, 3.5f, 7));
}

TEST_F(ElectricalCatalogue, PolarizedCapacitorAndDotPaintInTheLineColourWithTheLabelOnTop)
{
    // The capacitor: lines filled and lined, then lines refilled and the plate stroked in the line
    // colour, the label once after all of them.
    const PassRecord cap = RecordPasses(44, true, true);
    // Red fill, line, blue fill, blue plate. Asserted because the checks below index up to the
    // fourth draw.
    ASSERT_EQ(cap.paths.size(), 4u);
    EXPECT_EQ(cap.paths[0].brush.colour, kRed);
    EXPECT_EQ(cap.paths[2].what, "FillPath");
    EXPECT_EQ(cap.paths[2].brush.colour, kBlue);
    EXPECT_EQ(cap.paths[3].what, "DrawPath");
    EXPECT_EQ(cap.paths[3].brush.colour, kBlue);
    ExpectSamePoints(cap.paths[3].points, Pts(BuiltPathPair(KDPolarizedCapacitorPathMake, 10, 12)));
    EXPECT_TRUE(cap.textAfterPaths);
    // The Dot: a disc of radius w in the line colour, h unused.
    for (const auto& size : {Vec2<float>(1, 1), Vec2<float>(5, 1), Vec2<float>(1, 5)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        PathKindObject o(Factory(45));
        PathKindBare(*o.symbol);
        // Sizes with w and h exchanged: a radius that used h would give 1 at 5 x 1 instead of 5.
        o.symbol->vHalfSize = size;
        o.symbol->pFillBrush = new KDSolidBrush(kRed);
        o.symbol->pStroke = PathKindStroke(1);
        delete o.symbol->pStroke->pBrush;
        o.symbol->pStroke->pBrush = new KDSolidBrush(kBlue);
        RecordingPainter r;
        o.node->Paint(r, Mat2<float>(), nullptr);
        // Exactly one fill, and it is blue, so the red brush on the symbol is never used while a
        // line is set.
        ASSERT_EQ(r.Count("FillPath"), 1);
        ASSERT_EQ(r.Count("DrawPath"), 1);
        EXPECT_EQ(r.First("FillPath")->brush.colour, kBlue);
        EXPECT_EQ(r.First("DrawPath")->brush.colour, kBlue);
        // The recorded bounds are those of the path without the line's width, which is why they
        // equal the radius exactly.
        ExpectBoxNear(r.First("DrawPath")->bounds, Box(-size.x, -size.x, size.x, size.x), 1e-4f);
    }
}

// The three-path kinds and transistor, diode and dot shapes each get points where box, body and
// line disagree. For the Dot at 5 x 1, (0, 4) is outside the box but within the radius of 5; at 1
// x 5 the same point is in the box but off the disc.
TEST_F(ElectricalCatalogue, ThreePathKindsAndTheOneHitByTheirLinesAndBlackPartsNotTheirInside)
{
    struct Case {
        const char* what;
        unsigned index;
        Vec2<float> size;
        Vec2<float> point;
        bool fill, stroke, hit;
    };
    const Case cases[] = {
        {"NPN: inside the circle, away from the lines", 38, {10, 10}, {-4, 4}, true, true, false},
        {"NPN: inside the circle, no line", 38, {10, 10}, {-4, 4}, true, false, false},
        {"NPN: on the arrowhead, no line", 38, {10, 10}, {2.4f, 5.9f}, false, false, true},
        {"NPN: on the circle", 38, {10, 10}, {0, -8}, false, true, true},
        {"Diode LED: inside the triangle", 36, {10, 12}, {3, -3}, true, true, false},
        {"Diode LED: on a black tip", 36, {10, 12}, {-9.5f, 6.8f}, false, false, true},
        {"Photo diode: inside the disc", 37, {10, 10}, {-4, 3}, true, true, false},
        {"Amplifier: inside its triangle, no line", 42, {10, 8}, {-2, 0}, true, false, true},
        {"Amplifier: beside its triangle", 42, {10, 8}, {5, 6}, true, true, false},
        {"LED: inside its triangle", 33, {12, 6}, {-3, 0}, true, false, true},
        {"Dot at 5 x 1: inside its disc", 45, {5, 1}, {0, 4}, true, false, true},
        {"Dot at 1 x 5: in its box, off its disc", 45, {1, 5}, {0, 4}, true, true, false},
        {"Bipolar transistor 2: its box", 43, {10, 10}, {-6, -6}, true, false, true},
        {"Sawtooth: its box", 48, {12, 5}, {-8, -3}, true, false, true},
    };
    // Four pixels a unit: the line is hit within a unit of it.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(4, 4, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathKindObject o(Factory(c.index));
        PathKindBare(*o.symbol);
        o.symbol->vHalfSize = c.size;
        if (c.fill) o.symbol->pFillBrush = new KDSolidBrush(kRed);
        if (c.stroke) o.symbol->pStroke = PathKindStroke(0.5f);
        // The hit test takes the point in view coordinates, so each listed point goes through the
        // same view that is passed along with it.
        EXPECT_EQ(o.node->TestOverlapPoint(view.Transform(c.point), view, nullptr), c.hit);
    }
}

TEST_F(ElectricalCatalogue, KindsSharingANameAreKindsOfTheirOwn)
{
    // The equal names are intended, so nothing may look these kinds up by name alone; the index
    // has to tell them apart.
    EXPECT_STREQ(Factory(46)->GetName(), Factory(47)->GetName());
    EXPECT_STREQ(Factory(52)->GetName(), Factory(53)->GetName());
    // Mirror images top to bottom.
    ExpectSamePoints(PathKindStrokedAt(Factory(47), Vec2<float>(12, 10)),
                     {P(-12, -10), P(-4.8f, -10), P(-4.8f, 10), P(4.8f, 10), P(4.8f, -10), P(12, -10)});
    ExpectSamePoints(PathKindStrokedAt(Factory(52), Vec2<float>(12, 10)), {P(-12, 10), P(0, 10), P(0, -10), P(12, -10)});
}

// --- Pictures ---

namespace {

// The kinds at their default size, filled and lined 1.5 wide, four to a unit, in cells of 120 x
// 120 in rows of nine; the line's cap is cap.
void PaintKindSheet(LImageBuffer& sheet, const std::vector<unsigned>& kinds, int cap)
{
    LImageBufferPainterDirect surface(sheet);
    KDSurfacePainter painter(surface.context);
    for (size_t i = 0; i < kinds.size(); ++i) {
        PathKindObject o(Factory(kinds[i]));
        // Skips a kind that has no node but keeps its cell empty, so the kinds after it stay in
        // their places.
        if (!o.node) continue;
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xC000, 0x4000));
        o.symbol->pStroke = PathKindStroke(1.5f);
        o.symbol->pStroke->nCap = cap;
        // Centres of the cells, column from the remainder and row from the quotient: kind 10 falls
        // in column 1 of row 1, centred at (180, 180).
        const float cx = float(i % 9) * 120 + 60, cy = float(i / 9) * 120 + 60;
        // At four pixels a unit a 12 x 10 kind covers 96 x 80 of its cell. The Fuse's top is the
        // close fit: 14 plus half of the line's 1.5 is 14.75, or 59 of the 60 pixels above the
        // centre.
        o.node->Paint(painter, Mat2<float>::FromScaleTranslation(4, 4, cx, cy), nullptr);
    }
}

}  // namespace

TEST_F(ElectricalCatalogue, KindsMatchTheirPicturesWithButtAndRoundCaps)
{
    // The second sheet: the diodes and transistors, their black parts over the fill, and the
    // waveforms, whose round caps show at every corner.
    const std::pair<const char*, std::vector<unsigned>> sheets[] = {{"kinds-electrical-", FirstBoard()},
                                                                    {"kinds-electrical2-", SecondBoard()}};
    for (const auto& picture : sheets) {
        for (const auto& cap : {std::pair<int, const char*>(0, "butt"), std::pair<int, const char*>(2, "round")}) {
            const std::string name = picture.first + std::string(cap.second);
            SCOPED_TRACE(name);
            // Division rounded up, so a partly filled row still gets its space: 35 kinds need 4
            // rows and 19 need 3.
            const int rows = int(picture.second.size() + 8) / 9;
            LImageBuffer sheet(LImageFormat(B8G8R8A8, 9 * 120, rows * 120, false), true);
            // Done before painting, as the comparison covers the whole sheet, including the pixels
            // between the symbols.
            sheet.ClearBlackTransparent();
            PaintKindSheet(sheet, picture.second, cap.first);
            // Relative to the working directory, so the test has to be run from the place the
            // other picture tests are run from.
            const std::string reference = "../../../catalogues/tests/data/golden/" + name;
            EXPECT_TRUE(VGGoldenMatches(sheet, reference.c_str(), 24, 16));
        }
    }
}

TEST_F(ElectricalCatalogue, RoundCapsShowOnSeparateFiguresOnly)
{
    // The Chassis' strokes are separate figures: round caps reach past their ends. The Ground's
    // bars are closed: joined, not capped, so their ends stay where they are.
    auto bounds = [](unsigned index, int cap) {
        PathKindObject o(Factory(index));
        PathKindBare(*o.symbol);
        o.symbol->pStroke = PathKindStroke(2);
        o.symbol->pStroke->nCap = cap;
        return o.node->ComputeSceneBounds();
    };
    const LBoundingBox2T<float> chassisButt = bounds(2, 0), chassisRound = bounds(2, 2);
    EXPECT_NEAR(chassisButt.top, -12, 1e-3);
    EXPECT_NEAR(chassisRound.top, -13, 1e-2);
    const LBoundingBox2T<float> groundButt = bounds(0, 0), groundRound = bounds(0, 2);
    EXPECT_NEAR(groundButt.top, -12, 1e-3);
    EXPECT_NEAR(groundRound.top, -12, 1e-3);
    EXPECT_NEAR(groundRound.left, groundButt.left, 1e-3);
}

TEST_F(ElectricalCatalogue, IconsMatchTheirReferences)
{
    // The string is this test's own suite and name, so keep the two the same when renaming the
    // test.
    ExpectIconsInBothThemes("ElectricalCatalogue.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(12, 54, "electrical", dark); });
}

// --- Files and the main window ---

using ElectricalFiles = CatalogueFiles;

TEST_F(ElectricalFiles, EveryKindSurvivesSaveAndLoadAndReplacesItsPlaceholder)
{
    // Pointers into the static table, which outlives the test, so no rows are copied.
    const std::vector<const PathKindExpect*> kinds = PathKindPointers(Kinds());
    ExpectKindsSurviveSaveAndLoad(kinds);
    ExpectPlaceholdersLoadAsRealKinds(kinds);
}

// Guards the two pairs with equal names: a loader that went by the name alone would bring a 47
// back as a 46 or a 53 as a 52.
TEST_F(ElectricalFiles, KindsSharingANameReloadAsTheirOwnKinds)
{
    KDDocumentManager doc;
    const std::vector<unsigned> kinds = {46, 47, 52, 53};
    for (size_t i = 0; i < kinds.size(); ++i) {
        KDSymbol* s = Factory(kinds[i])->CreateSymbol();
        // Symbols 24 wide placed 40 apart, so they do not overlap.
        s->vPosition = Vec2<float>(40 * float(i), 0);
        // Append takes an array of KDObject pointers, and the address of a KDSymbol pointer does
        // not convert to that; this variable serves as an array of one.
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
    }
    const std::string path = Path("shared-names.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    std::vector<unsigned> got;
    for (KDObject* o = loaded.pFirstChild; o; o = o->pNextSibling) {
        // The cast is unchecked and relies on the document holding only the symbols appended
        // above.
        KDSymbolFactory* f = static_cast<KDSymbol*>(o)->GetFactory();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetCatalogueIndex(), 12u);
        // A placeholder could still carry the right indexes, so the type is checked as well as the
        // numbers.
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbol*>(o), nullptr);
        got.push_back(f->GetIndexInCatalogue());
    }
    // Compares the order too: the children have to come back in the sequence in which they were
    // appended.
    EXPECT_EQ(got, kinds);
}

using ElectricalUserPath = CatalogueUserPath;

TEST_F(ElectricalUserPath, EveryKindPlacedTypedJoinedSavedAndExported)
{
    // Covers the first 35 kinds. The name also separates this run's output from that of the second
    // board, which passes a name of its own.
    ExpectUserPath(12, FirstBoard(), "electrical");
}

TEST_F(ElectricalUserPath, DiodesTransistorsAndWaveformsPlacedTypedJoinedSavedAndExported)
{
    ExpectUserPath(12, SecondBoard(), "electrical2");
}

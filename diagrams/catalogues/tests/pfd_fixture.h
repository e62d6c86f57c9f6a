// What the process-flow and piping tests share: every slot's name, and the outlines as cairo
// draws them (the helpers take points as multiples of the half-size).
#pragma once

#include <cairo.h>

#include <algorithm>
#include <initializer_list>

#include "pathkind_fixture.h"

// --- Names, slot by slot ---

inline const char* const kPFDNames[81] = {
    "Flow Direction 1", "Flow Direction 2", "Valve", "Feed Stock", "Products", "Liquid Flow", "Weight Flow",
    "Gas Flow", "Pressure", "Temperature", "Propeller", "Agitator", "Mixer", "Drum Mixer", "Helical Mixer",
    "Inline Mixer", "Jet Mixer", "Ribbon Blender", "Roll Blender", "Static Mixer", "Mixing Tee", "Rotary Feeder",
    "Kettle", "Agitated Kettle", "Jacketed Kettle", "Kettle-Jacketed", "Rotary Calciner", "Centrifuge",
    "Solid Bowl Centrifuge", "Vertical Centrifuge", "Rack Classifier", "Agitated Batch Crystallizer",
    "Vacuum Crystallizer", "Pachuca Crystallizer", "Cyclone", "Tower", "Tower 2", "Packed Columns", "Plate Columns",
    "Sanctioned Columns", "Disk & Donut Columns", "Adsorption Columns", "Packed Adsorption Columns",
    "Packed  Columns2", "Column With Trays", "Adsorption", "Catalytic Reactor", "Autoclave", "Dessicant",
    "Batch Dryer", "Adsorption 2", "Rotary Dryer", "Spray Dryer", "Continuous Tunnel Dryer",
    "Rotary Drum Drye or Kiln", "Rotary Film Dryer or Flaker", "Evaporator", "Evaporator2", "Centrifugal Extractor",
    "Extractor", "Screener", "Filter", "Bag Filter", "Filter Press", "Electrical Precipitator", "Rotary Filter",
    "Rotary Vacuum Filter", "Precipitator", "Hydroscreen", "Scrubber", "Settler Thickener", "Thickener", "Settler",
    "Drum Settler", "Roll Crusher", "Roll Crusher 2", "Jaw Crusher", "Rod Mill", "Ball Mill", "Autogenous Grinder",
    "Grinder"
};

// Catalogues 22 to 28, each in slot order.
inline const std::vector<std::vector<const char*>>& PipingNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The outer index is the catalogue number less 22: catalogue 25 is names[3], with
    // eleven slots. The rows differ in length (9, 11, 9, 11, 9, 10 and 10), so take a row's size
    // from the row itself.
    static const std::vector<std::vector<const char*>> names = {
        {"Globe Valve", "Gate Valve", "Ball Valve", "Butterfly Valve", "Check Valve", "Plug Valve",
         "Integrated Block and Bleed Valve", "Auto Circulation Valve", "Angle Valve"},
        {"Indicator", "Indicator2", "Shared Indicator", "Target Meter", "Programmable Indicator",
         "Computer Indicator", "Temp Indicator", "Level Recorder", "Transducer", "Thermometer", "Flowmeter"},
        {"Waved Guide", "Undefined", "Pneumatic Signal (continuous)", "Capillary Tube", "Hydraulic Signal",
         "Electric Signal (continuous)", "Data link (between systems)", "Mechical link", "Radio link"},
        {"Mode Filter", "Fixed Bed Air Filter", "Oxygen-enriched Filter", "Filter", "Gas Filter", "Air Filter",
         "Rotary Filter", "Liquid Filter", "High Efficiency Filter", "Suction Filter", "Bandpass Filter"},
        {"Cavity Pump", "Liquid Ring Vacuum Pump", "Centrifugal Pump", "Peristaltic Pump", "Displacement Pump",
         "Gear Pump", "Proportionating Pump", "Horizontal Pump", "Reciprocating Pump"},
        {"Bag", "Air Compressor", "Axial Compressor", "Centrifugal Blower", "Barrel", "Ejector Compressor", "Boiler",
         "Liquid Ring Compressor", "Piston Compressor", "Liquidized Bed Column"},
        {"AC Generator", "AC Motor", "Diesel Motor", "Electric Motor", "Gear", "Hairpin Exchanger",
         "U-Tube Heat Exchanger", "Single Pass Heat Exchanger", "Reboiler", "Heater"},
    };
    return names;
}

// --- Helpers ---

// A figure through points given as (x, y) multiples of the half-size, closed or left open.
inline void OPoly(cairo_t* cr, float w, float h, std::initializer_list<float> xy, bool close = true)
{
    // The first pair is read without a check, so the list must hold at least one point.
    const float* p = xy.begin();
    cairo_move_to(cr, p[0] * w, p[1] * h);
    // The pair at 0 and 1 has already gone to the move, so the lines start at index 2. The test on
    // i + 1 drops an odd trailing value instead of reading past the end: with five values only the
    // pair at 2 and 3 gives a line.
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i] * w, p[i + 1] * h);
    // Closing puts the current point back at the first corner. Left open, it stays at the last
    // point given, so a caller can carry on from there, as OHydroscreen does with a curve.
    if (close) cairo_close_path(cr);
}

// An open line of its own, in multiples of the half-size.
inline void OLine(cairo_t* cr, float w, float h, float x0, float y0, float x1, float y1)
{
    // The products are taken in float here and in OPoly, while callers that write 0.6 * w work in
    // double. The same nominal coordinate can therefore differ in its last bits between the two,
    // which matters if points are compared exactly.
    OracleLine(cr, x0 * w, y0 * h, x1 * w, y1 * h);
}

// Used for whole outlines and, far more often, for arrowheads. The arrowheads usually give the two
// back corners first and the tip last, and the shaft is a separate OLine that normally stops at
// the back edge.
inline void OTriangle(cairo_t* cr, float w, float h, float x0, float y0, float x1, float y1, float x2, float y2)
{
    OPoly(cr, w, h, {x0, y0, x1, y1, x2, y2});
}

// The box from (x0, y0) to (x1, y1) with corners of radius r, from the top edge clockwise.
inline void ORoundedBox(cairo_t* cr, double x0, double y0, double x1, double y1, double r)
{
    // cairo_arc draws a line from the current point to where the arc begins. That supplies the
    // right, bottom and left edges, so the top is the one edge spelled out. The radius should not
    // exceed half of either side, or the corners run into each other.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0 + r, y0);
    cairo_line_to(cr, x1 - r, y0);
    cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The circle of radius w about the centre (h takes no part).
inline void ODisc(cairo_t* cr, float w, float)
{
    // The radius follows w alone, so with w = 40 and h = 20 the disc reaches y = 40 above and
    // below the centre. The unnamed third parameter keeps the same argument list as the other
    // outlines.
    OracleEllipse(cr, 0.0, 0.0, double(w), double(w));
}

// --- Towers ---

// The half-size box with corners of radius 0.6 min(w, h), from the top edge's right end.
inline void OTower(cairo_t* cr, float w, float h)
{
    // With r at 0.6 of the smaller half-size a straight piece is left on each side. For w = 50 and
    // h = 100, r is 30, the top edge runs from -20 to 20 and the walls from -70 to 70.
    const double r = 0.6 * std::min(w, h);
    // The new sub-path drops any current point, so the first arc isn't tied by a line to whatever
    // was drawn before. The path begins at the right end of the top edge, and that edge is the one
    // the final close draws.
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, -h + r, r, -M_PI / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
    cairo_arc(cr, -w + r, h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, -w + r, -h + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A tower with bulbous ends. Both arc boxes are 2w square, so the ends stay round and h only
// decides where they sit: for w = 20 and h = 100 the upper box spans y from -95 to -55 and the
// lower one from 55 to 95. The two arcs belong to one outline, so no new sub-path may come between
// them.
inline void OTower2(cairo_t* cr, float w, float h)
{
    OracleRayArc(cr, -w, -0.95 * h, 2 * w, 2 * w, 135, 270);
    OracleRayArc(cr, -w, 0.55 * h, 2 * w, 2 * w, -45, 270);
    cairo_close_path(cr);
}

// Wall-to-wall lines at y = each value times h.
inline void OColumnLines(cairo_t* cr, float w, float h, std::initializer_list<float> ys)
{
    // The lines are added in the order of the list, and a value given twice adds its line twice.
    for (float y : ys) OracleLine(cr, -w, y * h, w, y * h);
}

// Two pairs of lines, one near each end, mirrored about the middle and leaving the centre of the
// tower empty.
inline void OPackedColumns(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    OColumnLines(cr, w, h, {-0.7f, -0.5f, 0.7f, 0.5f});
}

inline void OPlateColumns(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    // These lines run to the full half-width even where the rounded corners have begun to turn in.
    // For w = 50 and h = 100 the corners start at y = 70, so at y = 80 the outline stands at about
    // x = 48 while the line ends at 50.
    OColumnLines(cr, w, h, {-0.8f, 0.8f});
    // Each pass adds a plate from the left wall and its point reflection from the right wall.
    // Sorted by height they alternate: left at -0.6, right at -0.45, left at -0.25, right at -0.1,
    // and so on down to right at 0.6. Each plate stops 0.45w short of the opposite wall.
    for (float y : {-0.6f, -0.25f, 0.1f, 0.45f}) {
        OracleLine(cr, -w, y * h, 0.55 * w, y * h);
        OracleLine(cr, w, -y * h, -0.55 * w, -y * h);
    }
}

// The same outline and end pairs as OPackedColumns, with one more pair at 0.15h above and below
// the centre.
inline void OSanctionedColumns(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    OColumnLines(cr, w, h, {-0.7f, -0.5f, -0.15f, 0.7f, 0.5f, 0.15f});
}

inline void ODiskAndDonutColumns(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    // The list names -0.8 and 0.8 twice, so seven lines are added at five heights. A stroke looks
    // the same either way, but dropping the repeats would change the path itself.
    OColumnLines(cr, w, h, {-0.8f, 0.8f, -0.8f, -0.4f, 0, 0.4f, 0.8f});
    // The short lines sit midway between the full ones, at -0.6 between -0.8 and -0.4 for example.
    // The last, at 1.0, falls on the tower's bottom edge.
    for (float y : {-0.6f, -0.2f, 0.2f, 0.6f, 1.0f}) OracleLine(cr, 0.55 * w, y * h, -0.55 * w, y * h);
}

// --- Flow and stream markers ---

inline void OFlowDirection(cairo_t* cr, float w, float h)
{
    OTriangle(cr, w, h, -1, -1, -1, 1, 1, 0);
}

// The corner order makes the bow tie: going from bottom left to top right, and closing from bottom
// right to top left, gives two diagonals that cross at the centre. Listing the corners around the
// edge would give a plain rectangle.
inline void OValve(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-1, -1, -1, 1, 1, -1, 1, 1});
}

// A circle of half the half-width, whatever the height, so it remains round in a box that isn't
// square.
inline void OFeedStockCore(cairo_t* cr, float w, float)
{
    OracleEllipse(cr, 0.0, 0.0, 0.5 * w, 0.5 * w);
}

// The middle of each side is pulled in to 0.6w, which notches the box from both sides. OWeightFlow
// does the reverse: its corners sit at 0.6w and the middles reach the full width.
inline void OLiquidFlow(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-1, -1, -0.6f, 0, -1, 1, 1, 1, 0.6f, 0, 1, -1});
}

inline void OWeightFlow(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.6f, -1, -1, 0, -0.6f, 1, 0.6f, 1, 1, 0, 0.6f, -1});
}

// A parallelogram: the top edge is the bottom one shifted right by 0.4w.
inline void OGasFlow(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.6f, -1, -1, 1, 0.6f, 1, 1, -1});
}

// --- Mixers ---

inline void OPropeller(cairo_t* cr, float w, float h)
{
    // Each blade spans 0.025w to 0.975w from the centre line, so a gap of 0.05w is left for the
    // shaft to pass between them.
    OracleEllipse(cr, -0.5 * w, 0.75 * h, 0.475 * w, 0.15 * h);
    OracleEllipse(cr, 0.5 * w, 0.75 * h, 0.475 * w, 0.15 * h);
    OLine(cr, w, h, 0, -1, 0, 1);
}

// Motor box above, shaft, then two flat blades that touch at x = 0. The kettle, crystallizer and
// Pachuca agitators all call this with a reduced half-size and their own transform, so a change
// here shows in each of them.
inline void OAgitator(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, -0.3 * w, 0.95 * h, 0.3 * w, 0.05 * h);
    OracleEllipse(cr, 0.3 * w, 0.95 * h, 0.3 * w, 0.05 * h);
    // The smaller of the two limits keeps the corners from overlapping: 0.5w is half the box's
    // width, and 0.2h is well under half its height of 1.2h. For w = h = 50 the radius is 10.
    ORoundedBox(cr, -0.5 * w, -h, 0.5 * w, 0.2 * h, std::min(0.5 * w, 0.2 * h));
    OLine(cr, w, h, 0, 0.2f, 0, 1);
}

inline void OMixer(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, -0.2 * w, 0.5 * h, 0.175 * w, 0.1 * h);
    OracleEllipse(cr, 0.2 * w, 0.5 * h, 0.175 * w, 0.1 * h);
    OLine(cr, w, h, 0, -1, 0, 0.55f);
    // The tank is three separate lines with no top, so it stays open and its corners get line
    // ends, not joins.
    OLine(cr, w, h, 0.6f, -1, 0.6f, 1);
    OLine(cr, w, h, 0.6f, 1, -0.6f, 1);
    OLine(cr, w, h, -0.6f, 1, -0.6f, -1);
    // The feed arrow stops at -0.7w, short of the wall at -0.6w, so a second piece of line after
    // the head closes the distance.
    OLine(cr, w, h, -1, -0.7f, -0.8f, -0.7f);
    OTriangle(cr, w, h, -0.8f, -0.8f, -0.8f, -0.6f, -0.7f, -0.7f);
    OLine(cr, w, h, -0.7f, -0.7f, -0.6f, -0.7f);
    // Here the shaft runs the whole way to the tip at w, through the arrowhead.
    OLine(cr, w, h, 0.6f, 0.5f, 1, 0.5f);
    OTriangle(cr, w, h, 0.9f, 0.6f, 0.9f, 0.4f, 1, 0.5f);
}

inline void ODrumMixer(cairo_t* cr, float w, float h)
{
    // The drum is tilted, so each pipe has to be set against the slope. The right side passes x =
    // 0.64 at y = 0.1, which is why the outlet below starts at 0.65. Moving a corner means
    // recalculating these points.
    OPoly(cr, w, h, {-0.5f, -1, -0.6f, 0, 0.6f, 0.5f, 0.7f, -0.5f});
    OLine(cr, w, h, -1, -0.8f, -0.65f, -0.8f);
    OTriangle(cr, w, h, -0.65f, -0.9f, -0.65f, -0.7f, -0.55f, -0.8f);
    OLine(cr, w, h, -1, -0.2f, -0.7f, -0.2f);
    OTriangle(cr, w, h, -0.7f, -0.3f, -0.7f, -0.1f, -0.6f, -0.2f);
    OLine(cr, w, h, 0.65f, 0.1f, 0.9f, 0.1f);
    OLine(cr, w, h, 0.9f, 0.1f, 0.9f, 0.7f);
    OTriangle(cr, w, h, 0.85f, 0.7f, 0.95f, 0.7f, 0.9f, 0.8f);
}

inline void OHelicalMixer(cairo_t* cr, float w, float h)
{
    // The box runs from -0.65w to 0.6w, since its width is 1.25w and it isn't centred.
    cairo_rectangle(cr, -0.65 * w, -0.5 * h, 1.25 * w, h);
    OLine(cr, w, h, -0.65f, -1, -0.65f, 0);
    OLine(cr, w, h, -0.65f, 0, 0.6f, 0);
    // The zigzag takes three steps of 0.325w and a last one of 0.275w, so it ends exactly on the
    // right wall at 0.6w.
    OLine(cr, w, h, -0.65f, -0.5f, -0.325f, 0.5f);
    OLine(cr, w, h, -0.325f, 0.5f, 0, -0.5f);
    OLine(cr, w, h, 0, -0.5f, 0.325f, 0.5f);
    OLine(cr, w, h, 0.325f, 0.5f, 0.6f, -0.5f);
    OLine(cr, w, h, -1, -0.9f, -0.75f, -0.9f);
    OTriangle(cr, w, h, -0.75f, -1, -0.75f, -0.8f, -0.65f, -0.9f);
    OLine(cr, w, h, 0.6f, 0.1f, 0.9f, 0.1f);
    OLine(cr, w, h, 0.9f, 0.1f, 0.9f, 0.7f);
    OTriangle(cr, w, h, 0.85f, 0.7f, 0.95f, 0.7f, 0.9f, 0.85f);
}

inline void OInlineMixer(cairo_t* cr, float w, float h)
{
    // The radius comes from the larger of the two figures, so 0.3w decides while h is below 3w.
    // For w = h = 50 it is 0.7 * 15 = 10.5, in a box 30 wide and 55 high.
    ORoundedBox(cr, -0.3 * w, -h, 0.3 * w, 0.1 * h, 0.7 * std::max(0.3 * w, 0.1 * h));
    OLine(cr, w, h, 0, 0.1f, 0, 0.6f);
    cairo_rectangle(cr, -0.5 * w, 0.6 * h, w, 0.4 * h);
    OLine(cr, w, h, -1, 0.85f, -0.6f, 0.85f);
    OTriangle(cr, w, h, -0.6f, 0.95f, -0.6f, 0.75f, -0.5f, 0.85f);
    OLine(cr, w, h, 0.5f, 0.85f, 0.9f, 0.85f);
    OTriangle(cr, w, h, 0.9f, 0.95f, 0.9f, 0.75f, 1, 0.85f);
}

// The box ends at 0.15w, where the triangle's apex touches it, and the cone then widens to the
// right up to 0.65w, where the outlet begins.
inline void OJetMixer(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.55 * w, -0.5 * h, 0.7 * w, h);
    OTriangle(cr, w, h, 0.15f, 0, 0.65f, -0.35f, 0.65f, 0.35f);
    OLine(cr, w, h, -1, 0, -0.85f, 0);
    OTriangle(cr, w, h, -0.85f, -0.1f, -0.85f, 0.1f, -0.75f, 0);
    OLine(cr, w, h, -0.75f, 0, -0.55f, 0);
    OLine(cr, w, h, 0.65f, 0, 0.9f, 0);
    OTriangle(cr, w, h, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
    OLine(cr, w, h, -0.2f, 0.5f, -0.2f, 0.9f);
    OTriangle(cr, w, h, -0.275f, 0.9f, -0.125f, 0.9f, -0.2f, 1);
}

// The trough and its inlet and outlet arrows, without the ribbon. ORibbon adds that as a path of
// its own, so the two can be drawn apart.
inline void ORibbonBody(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -0.35 * h, 2 * w, 0.7 * h);
    OLine(cr, w, h, -0.9f, -1, -0.9f, -0.45f);
    OTriangle(cr, w, h, -1, -0.45f, -0.8f, -0.45f, -0.9f, -0.35f);
    OLine(cr, w, h, 0.9f, 0.35f, 0.9f, 0.9f);
    OTriangle(cr, w, h, 1, 0.9f, 0.8f, 0.9f, 0.9f, 1);
}

inline void ORibbon(cairo_t* cr, float w, float h)
{
    // The two halves sweep in opposite directions, one bulging up and the other down, and meet at
    // x = 0 as a single wave. The new sub-path before the second arc prevents a straight line
    // being drawn from the far left end of the first to the far right of the second.
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -0.8 * w, -0.25 * h, 0.8 * w, 0.5 * h, 0, -180);
    cairo_new_sub_path(cr);
    OracleRayArc(cr, 0, -0.25 * h, 0.8 * w, 0.5 * h, 0, 180);
}

inline void ORollBlender(cairo_t* cr, float w, float h)
{
    // Three separate lines leave the trough open at the top.
    OLine(cr, w, h, -1, -0.35f, -1, 0.35f);
    OLine(cr, w, h, -1, 0.35f, 1, 0.35f);
    OLine(cr, w, h, 1, 0.35f, 1, -0.35f);
    // One radius from the smaller half-size keeps the rolls round, and at no more than 0.2h they
    // stay inside the trough's 0.35h.
    const double r = 0.2 * std::min(w, h);
    OracleEllipse(cr, -0.5 * w, 0.0, r, r);
    OracleEllipse(cr, 0.5 * w, 0.0, r, r);
    OLine(cr, w, h, 0, -1, 0, -0.45f);
    OTriangle(cr, w, h, -0.1f, -0.45f, 0.1f, -0.45f, 0, -0.35f);
    OLine(cr, w, h, 0, 0.35f, 0, 0.9f);
    OTriangle(cr, w, h, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
}

inline void OStaticMixer(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.6 * w, -h, 1.2 * w, 2 * h);
    // Both rows lean right by 0.1w towards the middle. The lower row starts 0.1w further left, so
    // its inner ends line up with the outer ends of the upper row: -0.4, -0.15, 0.1 and 0.35.
    for (float x : {-0.4f, -0.15f, 0.1f, 0.35f}) OLine(cr, w, h, x, -0.8f, x + 0.1f, -0.1f);
    for (float x : {-0.5f, -0.25f, 0.0f, 0.25f}) OLine(cr, w, h, x, 0.8f, x + 0.1f, 0.1f);
    OLine(cr, w, h, -1, 0, -0.7f, 0);
    OTriangle(cr, w, h, -0.7f, -0.1f, -0.7f, 0.1f, -0.6f, 0);
    OLine(cr, w, h, 0.6f, 0, 0.9f, 0);
    OTriangle(cr, w, h, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
}

inline void OMixingTee(cairo_t* cr, float w, float h)
{
    // The outline goes down the wide body, steps in to the neck at 0.25w, and comes back up the
    // other side. The close draws the top edge.
    OPoly(cr, w, h,
          {-0.6f, -1, -0.6f, 0.15f, -0.25f, 0.15f, -0.25f, 0.4f, 0.25f, 0.4f, 0.25f, 0.15f, 0.6f, 0.15f, 0.6f, -1});
    OLine(cr, w, h, -1, -0.6f, -0.7f, -0.6f);
    OTriangle(cr, w, h, -0.7f, -0.7f, -0.7f, -0.5f, -0.6f, -0.6f);
    OLine(cr, w, h, 0.6f, -0.6f, 0.9f, -0.6f);
    OTriangle(cr, w, h, 0.9f, -0.7f, 0.9f, -0.5f, 1, -0.6f);
    OLine(cr, w, h, 0, 0.4f, 0, 0.9f);
    OTriangle(cr, w, h, 0.1f, 0.9f, -0.1f, 0.9f, 0, 1);
}

inline void ORotaryFeeder(cairo_t* cr, float w, float h)
{
    // The circle takes the larger half-size, so it meets the vertical arrow tips at 0.5h when h is
    // at least w. For w = h = 50 the radius is 25, and the slanted vanes, ending at (25, 20),
    // reach a little outside it.
    const double r = 0.5 * std::max(w, h);
    OracleEllipse(cr, 0.0, 0.0, r, r);
    OLine(cr, w, h, 0, -1, 0, -0.6f);
    OTriangle(cr, w, h, -0.1f, -0.6f, 0.1f, -0.6f, 0, -0.5f);
    OLine(cr, w, h, 0, 0.5f, 0, 0.9f);
    OTriangle(cr, w, h, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
    OLine(cr, w, h, -0.5f, -0.4f, 0.5f, 0.4f);
    OLine(cr, w, h, 0.5f, -0.4f, -0.5f, 0.4f);
    OLine(cr, w, h, -1, 0, 1, 0);
    OLine(cr, w, h, 0, 1, 0, -1);
}

// Lines of their own between consecutive points given as multiples of the half-size.
inline void OSegments(cairo_t* cr, float w, float h, std::initializer_list<float> xy)
{
    // Unlike OPoly this makes no joined figure: each stretch is its own line, so nothing is closed
    // and corners aren't joined. To draw a closed shape, repeat the first point at the end, as
    // OAutoclave does.
    const float* p = xy.begin();
    // Adding 3 to i, not subtracting it from the unsigned size, avoids wrapping on a short list.
    // Six values give two lines, and fewer than four give none.
    for (size_t i = 0; i + 3 < xy.size(); i += 2) OLine(cr, w, h, p[i], p[i + 1], p[i + 2], p[i + 3]);
}

// --- Kettles and the rotary calciner ---

// The dished bottom's chord half-length a, radius r and half-angle t (degrees).
struct ODish {
    // The lengths are in drawing units, not multiples of the half-size. A t of 90 means a full
    // half circle, in which case r equals a.
    double a, r, t;
};

inline ODish ODishOf(float w, float h)
{
    // Here m is the depth of the dish. It is capped at a, so the arc is at most a half circle and
    // r - m below can't be negative.
    const double a = 0.2 * w, m = std::min(0.2 * w, 0.3 * h);
    // A zero width or height would make the division below divide by zero, so a half circle of
    // radius a is returned instead.
    if (m == 0) return {a, a, 90};
    // The radius of the circle through a chord of half-length a with depth m. For w = 100 and h =
    // 40, a is 20 and m is 12, giving r = 544 / 24 = 22.67 and t of about 62 degrees. For w = h =
    // 50 both are 10, so r is 10 and t is 90.
    const double r = (a * a + m * m) / (2 * m);
    return {a, r, std::atan2(a, r - m) * 180 / M_PI};
}

// The top edge from (-x, y) to (x, y), the dished bottom in the box (x0, y0) of wInR by hInR
// radii, closed.
inline void ODishedVessel(cairo_t* cr, double x, double y, double x0, double y0, double wInR, double hInR,
                          const ODish& d)
{
    cairo_move_to(cr, -x, y);
    cairo_line_to(cr, x, y);
    // The arc is centred on 90 degrees, which points down here, and runs from right to left. It
    // continues from the top edge's right end, and the close then draws the left wall.
    OracleRayArc(cr, x0, y0, wInR * d.r, hInR * d.r, 90 - d.t, 2 * d.t);
    cairo_close_path(cr);
}

// Shared by the plain and the jacketed kettle. Both pipes end at -0.65h, the height of those
// vessels' top edge, so the three must be changed together.
inline void OKettleFeedAndVent(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, -1, -0.925f, -0.5f, -0.925f);
    OTriangle(cr, w, h, -0.5f, -1, -0.5f, -0.85f, -0.4f, -0.925f);
    OLine(cr, w, h, -0.4f, -0.925f, -0.4f, -0.65f);
    OLine(cr, w, h, 0, -0.65f, 0, -0.9f);
    OTriangle(cr, w, h, -0.09f, -0.9f, 0.09f, -0.9f, 0, -1);
}

inline void OKettle(cairo_t* cr, float w, float h)
{
    const ODish d = ODishOf(w, h);
    // The 0.6 and the 6 belong together. With w = h = 50 the dish has a = r = 10, so the box
    // starts at -30 and is 60 wide, meeting the top edge's half-width of 0.6w. It runs from y = 15
    // to 35.
    ODishedVessel(cr, 0.6 * w, -0.65 * h, 0.6 * (-(w - d.a) - d.r), 0.3 * h, 6, 2, d);
    OKettleFeedAndVent(cr, w, h);
    OLine(cr, w, h, 0, 0.6f, 0, 0.9f);
    OLine(cr, w, h, 0, 0.9f, 0.5f, 0.9f);
    OTriangle(cr, w, h, 0.5f, 0.82f, 0.5f, 0.975f, 0.6f, 0.9f);
}

// The agitator at half scale, turned 40 degrees, then moved by (0.5w, -0.4h).
inline void OKettleAgitator(cairo_t* cr, float w, float h)
{
    // Saving and restoring covers the transform but not the path. Points are transformed as they
    // are added, so the tilted agitator stays in the path while later drawing is back in the
    // normal axes.
    cairo_save(cr);
    cairo_translate(cr, 0.5 * w, -0.4 * h);
    // The order matters. The call made last applies to the points first, so the agitator turns
    // about its own centre and is then shifted. Rotating first would swing the shift round by 40
    // degrees as well.
    cairo_rotate(cr, 40 * M_PI / 180);
    OAgitator(cr, 0.5f * w, 0.5f * h);
    cairo_restore(cr);
}

inline void OAgitatedKettle(cairo_t* cr, float w, float h)
{
    OKettle(cr, w, h);
    OKettleAgitator(cr, w, h);
}

inline void OJacketedKettle(cairo_t* cr, float w, float h)
{
    const ODish d = ODishOf(w, h);
    // The same scheme as OKettle with 0.5 and 5: for w = h = 50 the box starts at -25 and is 50
    // wide. The narrower vessel leaves room for the jackets.
    ODishedVessel(cr, 0.5 * w, -0.65 * h, 0.5 * (-(w - d.a) - d.r), 0.3 * h, 5, 2, d);
    OKettleFeedAndVent(cr, w, h);
    OLine(cr, w, h, 0, 0.65f, 0, 0.9f);
    OTriangle(cr, w, h, -0.09f, 0.9f, 0.09f, 0.9f, 0, 1);
    // The two jackets fill 0.5w to 0.6w on each side, flush with the vessel's walls. The steam
    // arrows below end and begin at their outer faces.
    cairo_rectangle(cr, -0.6 * w, -0.3 * h, 0.1 * w, 0.6 * h);
    cairo_rectangle(cr, 0.5 * w, -0.3 * h, 0.1 * w, 0.6 * h);
    OLine(cr, w, h, -1, -0.1f, -0.7f, -0.1f);
    OTriangle(cr, w, h, -0.7f, -0.175f, -0.7f, -0.025f, -0.6f, -0.1f);
    OLine(cr, w, h, 0.6f, 0.2f, 0.9f, 0.2f);
    OTriangle(cr, w, h, 0.9f, 0.125f, 0.9f, 0.275f, 1, 0.2f);
}

inline void OKettleJacketedVessel(cairo_t* cr, float w, float h)
{
    const ODish d = ODishOf(w, h);
    // Scaled by 0.8 and 8, and twice as deep: for w = h = 50 the box is 80 wide and runs from y =
    // -10 to 30.
    ODishedVessel(cr, 0.8 * w, -h, 0.8 * (-(w - d.a) - d.r), -0.2 * h, 8, 4, d);
}

inline void OKettleJacketedJacket(cairo_t* cr, float w, float h)
{
    const ODish d = ODishOf(w, h);
    // The jacket starts on the vessel's right wall at 0.8w, goes out and round under the dish, and
    // ends on the left wall. It is deliberately left without a close, since that would draw a line
    // straight across the vessel.
    cairo_move_to(cr, 0.8 * w, -0.1 * h);
    cairo_line_to(cr, w, -0.1 * h);
    cairo_line_to(cr, w, 0.45 * h);
    OracleRayArc(cr, -w, 0.1 * h, 10 * d.r, 4 * d.r, 90 - d.t, 2 * d.t);
    cairo_line_to(cr, -w, 0.45 * h);
    cairo_line_to(cr, -w, -0.1 * h);
    cairo_line_to(cr, -0.8 * w, -0.1 * h);
}

inline void OKettleJacketed(cairo_t* cr, float w, float h)
{
    // The jacket ends as an open path. The vessel can follow directly because ODishedVessel begins
    // with a move, so no line joins the two.
    OKettleJacketedJacket(cr, w, h);
    OKettleJacketedVessel(cr, w, h);
}

inline void ORotaryCalciner(cairo_t* cr, float w, float h)
{
    // Opposite corners are negatives of each other, which makes a tilted drum centred on the
    // origin. The pipe ends follow the slope: at y = 0.4 the right side is at about x = 0.59, and
    // the outlet starts at 0.58.
    OPoly(cr, w, h, {-0.5f, -0.8f, -0.7f, 0.1f, 0.5f, 0.8f, 0.7f, -0.1f});
    OLine(cr, w, h, -0.55f, -0.6f, -0.75f, -0.6f);
    OLine(cr, w, h, -0.75f, -0.6f, -0.75f, -0.9f);
    OTriangle(cr, w, h, -0.825f, -0.9f, -0.675f, -0.9f, -0.75f, -1);
    OLine(cr, w, h, -1, -0.2f, -0.75f, -0.2f);
    OTriangle(cr, w, h, -0.75f, -0.3f, -0.75f, -0.1f, -0.65f, -0.2f);
    OLine(cr, w, h, 0.58f, 0.4f, 0.9f, 0.4f);
    OLine(cr, w, h, 0.9f, 0.4f, 0.9f, 0.9f);
    OTriangle(cr, w, h, 0.825f, 0.9f, 0.975f, 0.9f, 0.9f, 1);
}

// --- Centrifuges, classifier, crystallizers and cyclone ---

inline void OCentrifuge(cairo_t* cr, float w, float h)
{
    // Two boxes and a funnel are stacked so that each shares an edge with the next, at -0.7h and
    // at -0.4h. The shared edges are in the path twice.
    cairo_rectangle(cr, -0.6 * w, -h, 1.2 * w, 0.3 * h);
    cairo_rectangle(cr, -0.6 * w, -0.7 * h, 1.2 * w, 0.3 * h);
    OPoly(cr, w, h, {-0.6f, -0.4f, -0.3f, 0.6f, 0.3f, 0.6f, 0.6f, -0.4f});
    OLine(cr, w, h, -1, 0.9f, -0.1f, 0.9f);
    OTriangle(cr, w, h, -0.1f, 0.8f, -0.1f, 1, 0, 0.9f);
    OLine(cr, w, h, 0, 0.9f, 0, 0.6f);
    OLine(cr, w, h, 0.6f, -0.8f, 0.9f, -0.8f);
    OTriangle(cr, w, h, 0.9f, -0.7f, 0.9f, -0.9f, 1, -0.8f);
    OLine(cr, w, h, 0.6f, -0.4f, 0.9f, -0.4f);
    OTriangle(cr, w, h, 0.9f, -0.5f, 0.9f, -0.3f, 1, -0.4f);
}

inline void OSolidBowlCentrifuge(cairo_t* cr, float w, float h)
{
    // The bowl narrows from 0.7h on the left to 0.4h on the right. The shaft stubs on both sides
    // fill the rest of the width, from 0.7w out to w.
    OPoly(cr, w, h, {-0.7f, -0.7f, -0.7f, 0.7f, 0.7f, 0.4f, 0.7f, -0.4f});
    cairo_rectangle(cr, -w, -0.1 * h, 0.3 * w, 0.25 * h);
    cairo_rectangle(cr, 0.7 * w, -0.1 * h, 0.3 * w, 0.25 * h);
    OLine(cr, w, h, -0.85f, -1, -0.85f, -0.3f);
    OTriangle(cr, w, h, -0.95f, -0.3f, -0.75f, -0.3f, -0.85f, -0.15f);
    OLine(cr, w, h, -0.7f, 0.5f, -0.85f, 0.5f);
    OLine(cr, w, h, -0.85f, 0.5f, -0.85f, 0.85f);
    OTriangle(cr, w, h, -0.95f, 0.85f, -0.75f, 0.85f, -0.85f, 1);
    OLine(cr, w, h, 0.85f, 0.15f, 0.85f, 0.85f);
    OTriangle(cr, w, h, 0.95f, 0.85f, 0.75f, 0.85f, 0.85f, 1);
}

inline void OVerticalCentrifuge(cairo_t* cr, float w, float h)
{
    // The body is centred on x = -0.1, not on the origin, running from -0.8 to 0.6. The bottom
    // tip, the feed line and the split inside all use that axis, so a sideways move has to shift
    // them together.
    OPoly(cr, w, h, {-0.8f, -0.7f, -0.8f, 0.4f, -0.3f, 0.4f, -0.1f, 0.7f, 0.1f, 0.4f, 0.6f, 0.4f, 0.6f, -0.7f});
    OSegments(cr, w, h, {-0.6f, -0.45f, -1, -0.45f, -1, 0.15f, -0.3f, 0.15f});
    OSegments(cr, w, h, {0.1f, -0.45f, 1, -0.45f, 1, 0.15f, 0.1f, 0.15f});
    OLine(cr, w, h, -0.7f, -0.9f, -0.2f, -0.9f);
    OTriangle(cr, w, h, -0.2f, -1, -0.2f, -0.8f, -0.1f, -0.9f);
    OLine(cr, w, h, -0.1f, 0.7f, -0.1f, 0.9f);
    OTriangle(cr, w, h, -0.175f, 0.9f, -0.025f, 0.9f, -0.1f, 1);
    OSegments(cr, w, h, {0.5f, 0.4f, 0.5f, 0.9f, 0.9f, 0.9f});
    OTriangle(cr, w, h, 0.9f, 0.8f, 0.9f, 1, 1, 0.9f);
    // Two arrows leave the axis left and right at y = -0.15. The long line added last brings the
    // feed down to that point.
    OLine(cr, w, h, -0.1f, -0.15f, -0.5f, -0.15f);
    OTriangle(cr, w, h, -0.5f, -0.25f, -0.5f, -0.05f, -0.575f, -0.15f);
    OLine(cr, w, h, -0.1f, -0.15f, 0.25f, -0.15f);
    OTriangle(cr, w, h, 0.25f, -0.25f, 0.25f, -0.05f, 0.325f, -0.15f);
    OLine(cr, w, h, -0.1f, -0.9f, -0.1f, -0.15f);
}

inline void ORackClassifier(cairo_t* cr, float w, float h)
{
    // Three polygons side by side, the middle one slanted to carry the outline from the low left
    // part to the high right part. Their common sides appear in both neighbours, so the corner
    // values must match.
    OPoly(cr, w, h, {-0.8f, 0, -0.8f, 1, -0.3f, 1, -0.35f, 0});
    OPoly(cr, w, h, {-0.35f, 0, -0.3f, 1, 0.4f, 0, 0.35f, -1});
    OPoly(cr, w, h, {0.35f, -1, 0.4f, 0, 0.8f, 0, 0.8f, -1});
    OLine(cr, w, h, -0.8f, 0.5f, -0.9f, 0.5f);
    OTriangle(cr, w, h, -0.9f, 0.6f, -0.9f, 0.4f, -1, 0.5f);
    OLine(cr, w, h, 0.8f, -0.5f, 0.9f, -0.5f);
    OTriangle(cr, w, h, 0.9f, -0.6f, 0.9f, -0.4f, 1, -0.5f);
    OLine(cr, w, h, -0.6f, -0.55f, -0.6f, -0.15f);
    OTriangle(cr, w, h, -0.65f, -0.15f, -0.55f, -0.15f, -0.6f, 0);
}

inline void OCrystallizerAgitator(cairo_t* cr, float w, float h)
{
    // Shifted but not turned: at half size and moved up by 0.6h, the agitator runs from -1.1h, a
    // little above the box, down to -0.1h.
    cairo_save(cr);
    cairo_translate(cr, 0, -0.6 * h);
    OAgitator(cr, 0.5f * w, 0.5f * h);
    cairo_restore(cr);
}

inline void OCrystallizerJacket(cairo_t* cr, float w, float h)
{
    // Draws one side. All the x values are multiples of w and no arc or radius is involved, so
    // passing a negative w gives the mirror image, which is how the vessel gets its left jacket.
    cairo_move_to(cr, 0.6 * w, -0.4 * h);
    cairo_line_to(cr, 0.7 * w, -0.4 * h);
    cairo_line_to(cr, 0.7 * w, 0.5 * h);
    cairo_curve_to(cr, 0.5 * w, 0.65 * h, 0.3 * w, 0.675 * h, 0.2 * w, 0.65 * h);
    cairo_line_to(cr, 0.2 * w, 0.58 * h);
    cairo_curve_to(cr, 0.3 * w, 0.57 * h, 0.4 * w, 0.57 * h, 0.6 * w, 0.47 * h);
    cairo_close_path(cr);
}

inline void OCrystallizerVessel(cairo_t* cr, float w, float h)
{
    // The dish is fixed as a half circle here instead of coming from ODishOf, so its depth follows
    // w and not h. The box is 1.2w wide and 0.4w high, and its sides meet the vessel's walls at
    // 0.6w.
    const ODish d = {0.2 * w, 0.2 * w, 90};
    ODishedVessel(cr, 0.6 * w, -0.65 * h, -0.6 * w, 0.3 * h, 6, 2, d);
    OLine(cr, w, h, -1, -0.95f, -0.5f, -0.95f);
    OTriangle(cr, w, h, -0.5f, -1, -0.5f, -0.9f, -0.4f, -0.95f);
    OLine(cr, w, h, -0.4f, -0.95f, -0.4f, -0.65f);
    OSegments(cr, w, h, {0, 0.6f, 0, 0.9f, 0.5f, 0.9f});
    OTriangle(cr, w, h, 0.5f, 0.85f, 0.5f, 0.95f, 0.6f, 0.9f);
    OCrystallizerJacket(cr, -w, h);
    OCrystallizerJacket(cr, w, h);
    OLine(cr, w, h, -1, -0.05f, -0.75f, -0.05f);
    OTriangle(cr, w, h, -0.75f, 0, -0.75f, -0.1f, -0.71f, -0.05f);
    OLine(cr, w, h, 0.7f, 0.3f, 0.95f, 0.3f);
    OTriangle(cr, w, h, 0.95f, 0.35f, 0.95f, 0.25f, 1, 0.3f);
}

inline void OVacuumCrystallizer(cairo_t* cr, float w, float h)
{
    // One closed polygon makes the lower body, the upper head and the tube between them. After the
    // body's right shoulder the path goes down the tube's right wall to 0.5 and back up past the
    // shoulder to the head. The final close draws the tube's left wall.
    OPoly(cr, w, h,
          {0.05f, 0.5f, 0.05f, -0.2f, -0.3f, -0.1f, -0.3f, 0.5f, 0.05f, 0.7f, 0.3f, 0.7f, 0.6f, 0.5f, 0.6f, -0.1f,
           0.3f, -0.2f, 0.3f, 0.5f, 0.3f, -0.3f, 0.5f, -0.4f, 0.5f, -0.65f, 0.3f, -0.75f, 0.05f, -0.75f, -0.15f,
           -0.65f, -0.15f, -0.4f, 0.05f, -0.3f});
    OracleEllipse(cr, -0.8 * w, 0.4 * h, 0.2 * w, 0.15 * h);
    OSegments(cr, w, h, {0.15f, -0.75f, 0.15f, -0.95f, 0.6f, -0.95f});
    OTriangle(cr, w, h, 0.6f, -1, 0.6f, -0.9f, 0.65f, -0.95f);
    // The recycle pipe leaves the ellipse's left end at -w, climbs to -0.55h and enters the head.
    // The ellipse spans -w to -0.6w, so the two meet at (-1, 0.4).
    OSegments(cr, w, h, {-1, 0.4f, -1, -0.55f, -0.25f, -0.55f});
    OTriangle(cr, w, h, -0.25f, -0.5f, -0.25f, -0.6f, -0.2f, -0.55f);
    OLine(cr, w, h, -0.3f, 0.4f, -0.75f, 0.4f);
    OTriangle(cr, w, h, -0.75f, 0.45f, -0.75f, 0.35f, -0.8f, 0.4f);
    OSegments(cr, w, h, {-1, 0.9f, -0.45f, 0.9f, -0.45f, 0.475f});
    OTriangle(cr, w, h, -0.5f, 0.475f, -0.4f, 0.475f, -0.45f, 0.4f);
    OSegments(cr, w, h, {0.15f, 0.7f, 0.15f, 0.95f, 0.6f, 0.95f});
    OTriangle(cr, w, h, 0.6f, 1, 0.6f, 0.9f, 0.65f, 0.95f);
    OLine(cr, w, h, 0.6f, 0, 0.9f, 0);
    OTriangle(cr, w, h, 0.9f, 0.05f, 0.9f, -0.05f, 0.95f, 0);
}

inline void OPachucaVessel(cairo_t* cr, float w, float h)
{
    // The point (0.45, 0.15) comes twice, with (0.5, 0.25) between: the outline goes out and back
    // to draw a small tick on the right. The matching tick on the left is a separate line just
    // below.
    OPoly(cr, w, h,
          {-0.45f, 0.15f, -0.7f, 0.15f, -0.7f, 0.6f, -0.15f, 0.75f, 0.15f, 0.75f, 0.7f, 0.6f, 0.7f, 0.15f, 0.45f,
           0.15f, 0.5f, 0.25f, 0.45f, 0.15f, 0.3f, -0.6f, 0.15f, -0.7f, -0.15f, -0.7f, -0.3f, -0.6f});
    OLine(cr, w, h, -0.45f, 0.15f, -0.5f, 0.25f);
    OLine(cr, w, h, -0.25f, 0.5f, -0.35f, 0.1f);
    OLine(cr, w, h, 0.35f, 0.1f, 0.25f, 0.5f);
    OSegments(cr, w, h, {0, -0.7f, 0, -0.95f, 0.4f, -0.95f});
    OTriangle(cr, w, h, 0.4f, -1, 0.4f, -0.9f, 0.45f, -0.95f);
    OSegments(cr, w, h, {-1, 0.9f, -0.5f, 0.9f, -0.5f, 0.725f});
    OTriangle(cr, w, h, -0.55f, 0.725f, -0.45f, 0.725f, -0.5f, 0.675f);
    OSegments(cr, w, h, {0.5f, 0.675f, 0.5f, 0.9f, 0.9f, 0.9f});
    OTriangle(cr, w, h, 0.9f, 0.95f, 0.9f, 0.85f, 0.95f, 0.9f);
}

inline void OPachucaAgitator(cairo_t* cr, float w, float h)
{
    cairo_save(cr);
    // The half turn puts the agitator upside down. With a half-height of 0.55h about 0.45h, its
    // blades are near -0.1h and its motor box ends at the bottom, at h.
    cairo_translate(cr, 0, 0.45 * h);
    cairo_rotate(cr, M_PI);
    OAgitator(cr, 0.35f * w, 0.55f * h);
    cairo_restore(cr);
}

inline void OCyclone(cairo_t* cr, float w, float h)
{
    // The body runs from -0.6w to 0.8w, so its axis is x = 0.1. The cone's tip and both vertical
    // pipes use that axis.
    cairo_rectangle(cr, -0.6 * w, -0.65 * h, 1.4 * w, 0.4 * h);
    OPoly(cr, w, h, {-0.6f, -0.25f, 0.1f, 0.8f, 0.8f, -0.25f});
    OSegments(cr, w, h, {0.1f, 0.8f, 0.1f, 0.9f, 0.6f, 0.9f});
    OTriangle(cr, w, h, 0.6f, 0.8f, 0.6f, 1, 0.7f, 0.9f);
    OLine(cr, w, h, 0.1f, -0.9f, 0.6f, -0.9f);
    OTriangle(cr, w, h, 0.6f, -1, 0.6f, -0.8f, 0.7f, -0.9f);
    OLine(cr, w, h, 0.1f, -0.9f, 0.1f, -0.65f);
    // The inlet passes through the left wall and its arrowhead lies inside the body, unlike most
    // feeds here, which stop at the wall.
    OLine(cr, w, h, -1, -0.4f, -0.1f, -0.4f);
    OTriangle(cr, w, h, -0.1f, -0.3f, -0.1f, -0.5f, -0.025f, -0.4f);
}

// --- Adsorption and packed columns, reactors and the autoclave ---

inline void OAdsorptionColumns(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    // The feed runs to the tower's axis, and two lines fan out and down from there.
    OLine(cr, w, h, -1, -0.7f, 0, -0.7f);
    OLine(cr, w, h, 0, -0.7f, -0.4f, -0.5f);
    OLine(cr, w, h, 0, -0.7f, 0.4f, -0.5f);
}

// A top line, a bottom line and the two diagonals between them. The sides are left out because the
// surrounding tower or box supplies them. Either bound may be the larger one: OPackedColumns2
// passes 0.7 and then 0.3 for its lower bed and gets the same figure in mirrored order.
inline void OPackedBed(cairo_t* cr, float w, float h, float y0, float y1)
{
    OLine(cr, w, h, -1, y0, 1, y0);
    OLine(cr, w, h, 1, y0, -1, y1);
    OLine(cr, w, h, -1, y1, 1, y1);
    OLine(cr, w, h, 1, y1, -1, y0);
}

inline void OPackedAdsorptionColumns(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    OPackedBed(cr, w, h, -0.7f, 0.7f);
}

inline void OPackedColumns2(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    OPackedBed(cr, w, h, -0.7f, -0.3f);
    OPackedBed(cr, w, h, 0.7f, 0.3f);
}

inline void OColumnWithTrays(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    OColumnLines(cr, w, h, {-0.7f, -0.3f, 0});
}

inline void OAdsorption(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OLine(cr, w, h, -1, -1, 1, 1);
    OLine(cr, w, h, 1, -1, -1, 1);
}

inline void OCatalyticReactor(cairo_t* cr, float w, float h)
{
    // The same build as OTower, but with the full smaller half-size as radius, so the shorter
    // sides become half circles. For w = 50 and h = 100 the straight walls run from -50 to 50; for
    // w = h the outline is a circle.
    const double r = std::min(w, h);
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, -h + r, r, -M_PI / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
    cairo_arc(cr, -w + r, h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, -w + r, -h + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    // These lines are cut short of the full width to follow the curve. On the circle that w = h
    // gives, the outline at y = 0.3 is at 0.954w, close to the 0.95 used.
    OLine(cr, w, h, -0.88f, -0.55f, 0.88f, -0.55f);
    OLine(cr, w, h, -0.95f, -0.3f, 0.95f, -0.3f);
    OLine(cr, w, h, -0.88f, 0.55f, 0.88f, 0.55f);
    OLine(cr, w, h, -0.95f, 0.3f, 0.95f, 0.3f);
    // Six crosses, each 0.4w wide and set 0.32w apart, so neighbours overlap by 0.08w. The first
    // spans -1 to -0.6 and the last 0.6 to 1, which covers the whole width.
    for (int i = 0; i < 6; ++i) {
        const float a = -1 + 0.32f * float(i), b = -0.6f + 0.32f * float(i);
        OLine(cr, w, h, a, -0.3f, b, 0.3f);
        OLine(cr, w, h, a, 0.3f, b, -0.3f);
    }
}

inline void OAutoclave(cairo_t* cr, float w, float h)
{
    // The arc boxes below are placed for w no greater than h, where r equals w. Their sides then
    // fall at 0.85w to the right and left.
    const double r = std::min(w, h);
    cairo_new_sub_path(cr);
    // The right-hand arcs use the box shifted left, and the left-hand arcs the box shifted right.
    // Each sweep covers 80 degrees, so the arcs stop just before they would cross: for w = 50 and
    // h = 100 the top ends are at about x = 1.2 and -1.2, and the close bridges them.
    OracleRayArc(cr, -1.15 * w, -h, 2 * r, 2 * r, -80, 80);
    OracleRayArc(cr, -1.15 * w, h - 2 * r, 2 * r, 2 * r, 0, 80);
    OracleRayArc(cr, -0.85 * w, h - 2 * r, 2 * r, 2 * r, 100, 80);
    OracleRayArc(cr, -0.85 * w, -h, 2 * r, 2 * r, 180, 80);
    cairo_close_path(cr);
    OLine(cr, w, h, -0.78f, -0.55f, 0.78f, -0.55f);
    OLine(cr, w, h, -0.78f, 0.55f, 0.78f, 0.55f);
    // The side factor mirrors one flange to the other half. The first point is repeated at the end
    // because OSegments doesn't close a figure itself.
    for (float side : {-1.0f, 1.0f})
        OSegments(cr, w, h, {-1, 0.35f * side, -1, 0.2f * side, 1, 0.2f * side, 1, 0.35f * side, -1, 0.35f * side});
}

// --- Desiccant, dryers, kiln and flaker ---

inline void ODessicantVessel(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.6 * w, -h, 1.2 * w, 2 * h);
    OLine(cr, w, h, -1, 0, -0.7f, 0);
    OTriangle(cr, w, h, -0.7f, -0.2f, -0.7f, 0.2f, -0.6f, 0);
    OLine(cr, w, h, 0.6f, 0, 0.9f, 0);
    OTriangle(cr, w, h, 0.9f, -0.2f, 0.9f, 0.2f, 1, 0);
}

inline void ODessicantGranules(cairo_t* cr, float w, float h)
{
    // Positions follow w and h separately, but the marks' sizes follow the smaller one, so squares
    // and circles keep their form in a stretched box. For w = 100 and h = 50 the squares are 5
    // wide and the circles have radius 3.
    const double m = std::min(w, h);
    const double squares[][2] = {{-0.12, -0.4}, {-0.5, -0.125}, {0.15, 0.1}, {0.35, 0.3}};
    // These pairs give a square's top left corner, whereas the pairs for the circles give the
    // centre.
    for (const auto& p : squares) cairo_rectangle(cr, p[0] * w, p[1] * h, 0.1 * m, 0.1 * m);
    const double circles[][2] = {{-0.26, -0.23}, {-0.38, 0.35}, {0.27, 0.51}, {0.53, -0.43}, {0.48, -0.91}};
    for (const auto& p : circles) OracleCircle(cr, p[0] * w, p[1] * h, 0.06 * m);
    OLine(cr, w, h, -0.32f, 0.57f, -0.22f, 0.18f);
    OLine(cr, w, h, 0.13f, 0.44f, -0.12f, 0.38f);
    OLine(cr, w, h, -0.43f, 0.14f, -0.29f, 0.26f);
    OLine(cr, w, h, 0.26f, 0.294f, 0.42f, -0.33f);
    OLine(cr, w, h, -0.26f, -0.681f, 0.19f, -0.47f);
}

// A tray open at the top, which requires y0 to be above y1, that is, the smaller value.
inline void OTray(cairo_t* cr, float w, float h, float y0, float y1)
{
    OSegments(cr, w, h, {-0.7f, y0, -0.7f, y1, 0.7f, y1, 0.7f, y0});
}

inline void OBatchDryer(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    // Three trays of depth 0.4h with 0.2h between them, and 0.2h left above the first and below
    // the last.
    OTray(cr, w, h, -0.8f, -0.4f);
    OTray(cr, w, h, -0.2f, 0.2f);
    OTray(cr, w, h, 0.4f, 0.8f);
}

inline void OAdsorption2(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OPackedBed(cr, w, h, -0.5f, 0.5f);
}

inline void ORotaryDryer(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.5f, -0.7f, -0.6f, 0.2f, 0.6f, 0.6f, 0.7f, -0.3f});
    OSegments(cr, w, h, {-0.53f, -0.5f, -0.8f, -0.5f, -0.8f, -0.85f});
    OTriangle(cr, w, h, -0.875f, -0.85f, -0.725f, -0.85f, -0.8f, -0.975f);
    OLine(cr, w, h, -1, -0.1f, -0.7f, -0.1f);
    OTriangle(cr, w, h, -0.7f, -0.225f, -0.7f, 0.025f, -0.6f, -0.1f);
    OSegments(cr, w, h, {0.6f, 0.5f, 0.9f, 0.5f, 0.9f, 0.85f});
    OTriangle(cr, w, h, 0.825f, 0.85f, 0.975f, 0.85f, 0.9f, 1);
    OLine(cr, w, h, 0.65f, 0.1f, 0.9f, 0.1f);
    OTriangle(cr, w, h, 0.9f, 0.225f, 0.9f, -0.025f, 1, 0.1f);
    // Two bands slanted across the drum. They stick out on both sides: at x = -0.3 the shell's
    // lower edge is at y = 0.3 and the band starts at 0.55.
    OLine(cr, w, h, -0.3f, 0.55f, -0.05f, -0.85f);
    OLine(cr, w, h, 0.05f, 0.75f, 0.3f, -0.7f);
}

inline void OSprayDryer(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.6f, -0.65f, -0.6f, 0.25f, 0.1f, 0.65f, 0.8f, 0.25f, 0.8f, -0.65f});
    OLine(cr, w, h, 0.1f, 0.65f, 0.1f, 0.9f);
    OTriangle(cr, w, h, 0.175f, 0.9f, 0.025f, 0.9f, 0.1f, 1);
    OLine(cr, w, h, -1, -0.1f, -0.7f, -0.1f);
    OTriangle(cr, w, h, -0.7f, -0.2f, -0.7f, 0, -0.625f, -0.1f);
    OLine(cr, w, h, 0.1f, -0.65f, 0.1f, -0.9f);
    OTriangle(cr, w, h, 0.175f, -0.9f, 0.025f, -0.9f, 0.1f, -1);
    // This line starts again from the top of the vent, so it repeats the stretch above the roof
    // before going down to the nozzle, where the two spray lines part.
    OLine(cr, w, h, 0.1f, -0.9f, 0.1f, -0.4f);
    OLine(cr, w, h, 0.1f, -0.4f, -0.15f, -0.1f);
    OLine(cr, w, h, 0.1f, -0.4f, 0.35f, -0.1f);
    OSegments(cr, w, h, {0.45f, -0.65f, 0.45f, -0.9f, 0.9f, -0.9f});
    OTriangle(cr, w, h, 0.9f, -1, 0.9f, -0.8f, 1, -0.9f);
}

inline void OTunnelDryer(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.6 * w, -0.5 * h, 1.2 * w, h);
    // The upper and lower housings share their inner edges with the tunnel at 0.5h, so those
    // pieces are drawn twice.
    OPoly(cr, w, h, {-0.4f, -0.5f, -0.4f, -1, 0.4f, -1, 0.4f, -0.5f});
    OPoly(cr, w, h, {-0.4f, 0.5f, -0.4f, 1, 0.4f, 1, 0.4f, 0.5f});
    OLine(cr, w, h, -1, 0, -0.7f, 0);
    OTriangle(cr, w, h, -0.7f, 0.1f, -0.7f, -0.1f, -0.62f, 0);
    OLine(cr, w, h, 0.6f, 0, 0.85f, 0);
    OTriangle(cr, w, h, 0.85f, 0.1f, 0.85f, -0.1f, 0.95f, 0);
}

inline void OKiln(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.55f, -0.2f, -0.4f, -0.65f, 0.55f, 0.2f, 0.4f, 0.65f});
    // The two rings are point reflections of each other: negating each coordinate of one gives the
    // other. Change both together to keep the drum balanced.
    OPoly(cr, w, h, {-0.62f, 0, -0.35f, -0.8f, -0.45f, -0.9f, -0.72f, -0.1f});
    OPoly(cr, w, h, {0.62f, 0, 0.35f, 0.8f, 0.45f, 0.9f, 0.72f, 0.1f});
    OLine(cr, w, h, -1, -0.6f, -0.75f, -0.6f);
    OTriangle(cr, w, h, -0.75f, -0.5f, -0.75f, -0.7f, -0.65f, -0.6f);
    OLine(cr, w, h, -0.65f, -0.6f, -0.55f, -0.6f);
    OLine(cr, w, h, 0.55f, 0.6f, 0.9f, 0.6f);
    OTriangle(cr, w, h, 0.9f, 0.5f, 0.9f, 0.7f, 1, 0.6f);
}

// Just the closed figures of the flaker. A cairo fill closes open sub-paths by itself, so filling
// OFlakerLines instead would also fill the half ellipse. The circle and the two arrowheads must
// match in both.
inline void OFlakerSolids(cairo_t* cr, float w, float h)
{
    OracleCircle(cr, 0, 0, 0.7 * h);
    OTriangle(cr, w, h, -0.7f, -0.1f, -0.7f, 0.1f, -0.6f, 0);
    OTriangle(cr, w, h, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
}

inline void OFlakerLines(cairo_t* cr, float w, float h)
{
    OracleCircle(cr, 0, 0, 0.7 * h);
    OLine(cr, w, h, -1, 0, -0.7f, 0);
    OTriangle(cr, w, h, -0.7f, -0.1f, -0.7f, 0.1f, -0.6f, 0);
    OLine(cr, w, h, -0.6f, 0, -0.43f, 0);
    cairo_new_sub_path(cr);
    // The lower half of an ellipse that reaches down to h. Its ends, at 0.42w and -0.43w, meet the
    // two horizontal lines. The new sub-path before it keeps it free of the line just drawn.
    OracleRayArc(cr, -0.43 * w, -h, 0.85 * w, 2 * h, 0, 180);
    OLine(cr, w, h, 0.43f, 0, 0.9f, 0);
    OTriangle(cr, w, h, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
}

// --- Evaporators, extractors and the screener ---

inline void OEvaporator(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {0, -1, -1, -0.9f, -1, 0.2f, 0, 1, 1, 0.2f, 1, -0.9f});
}

// The body of OEvaporator, with its lower point replaced by a straight neck 0.8w wide that runs
// down to h.
inline void OEvaporator2(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {0, -1, -1, -0.9f, -1, -0.1f, -0.4f, 0.4f, -0.4f, 1, 0.4f, 1, 0.4f, 0.4f, 1, -0.1f, 1, -0.9f});
}

inline void OCentrifugalExtractor(cairo_t* cr, float w, float h)
{
    OracleCircle(cr, 0, 0, 0.7 * h);
    OLine(cr, w, h, -0.85f, -0.8f, -0.2f, -0.25f);
    // This arrowhead is placed by hand at the end of a slanted pipe. The one for the lower pipe is
    // its mirror image, with the y values negated.
    OTriangle(cr, w, h, -0.18f, -0.3f, -0.22f, -0.2f, -0.14f, -0.2f);
    OLine(cr, w, h, -0.85f, 0.8f, -0.2f, 0.25f);
    OTriangle(cr, w, h, -0.18f, 0.3f, -0.22f, 0.2f, -0.14f, 0.2f);
    OSegments(cr, w, h, {0.425f, -0.27f, 0.7f, -0.5f, 0.9f, -0.5f});
    OTriangle(cr, w, h, 0.9f, -0.575f, 0.9f, -0.425f, 1, -0.5f);
    OSegments(cr, w, h, {0.125f, 0.025f, 0.7f, 0.5f, 0.9f, 0.5f});
    OTriangle(cr, w, h, 0.9f, 0.575f, 0.9f, 0.425f, 1, 0.5f);
}

inline void OExtractor(cairo_t* cr, float w, float h)
{
    cairo_move_to(cr, -0.4 * w, -h);
    cairo_line_to(cr, 0.4 * w, -h);
    // The rounded bottom has a depth set by w, while its position follows h. For w = h = 50 the
    // box runs from y = -10 to 15, so the walls end at 2.5. The close draws the left wall.
    OracleRayArc(cr, -0.4 * w, -0.2 * h, 0.8 * w, 0.5 * w, 0, 180);
    cairo_close_path(cr);
    OLine(cr, w, h, -1, -0.7f, -0.7f, -0.7f);
    OTriangle(cr, w, h, -0.7f, -0.6f, -0.7f, -0.8f, -0.6f, -0.7f);
    OLine(cr, w, h, -0.6f, -0.7f, -0.4f, -0.7f);
    OLine(cr, w, h, 0.4f, -0.7f, 0.9f, -0.7f);
    OTriangle(cr, w, h, 0.9f, -0.6f, 0.9f, -0.8f, 1, -0.7f);
}

inline void OScreener(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.6f, -0.45f, -0.2f, -0.9f, 0.6f, 0.45f, 0.2f, 0.9f});
    OLine(cr, w, h, -1, -0.9f, -0.7f, -0.9f);
    OTriangle(cr, w, h, -0.7f, -1, -0.7f, -0.8f, -0.6f, -0.9f);
    OLine(cr, w, h, -0.6f, -0.9f, -0.2f, -0.9f);
    OLine(cr, w, h, 0.2f, 0.9f, 0.9f, 0.9f);
    OTriangle(cr, w, h, 0.9f, 1, 0.9f, 0.8f, 1, 0.9f);
    // Two inner lines, nearly parallel to the long sides and point reflections of each other, so
    // they stay evenly placed in the tilted frame.
    OLine(cr, w, h, -0.5f, -0.57f, 0.3f, 0.8f);
    OLine(cr, w, h, -0.3f, -0.8f, 0.5f, 0.57f);
}

// --- Filters, precipitators, the hydroscreen and the scrubber ---

inline void OFilter(cairo_t* cr, float w, float h)
{
    // Two triangles with the band between them; their bases lie on the band's edges at 0.1h above
    // and below the centre.
    OPoly(cr, w, h, {0, -1, -1, -0.1f, 1, -0.1f});
    cairo_rectangle(cr, -w, -0.1 * h, 2 * w, 0.2 * h);
    OPoly(cr, w, h, {0, 1, -1, 0.1f, 1, 0.1f});
}

inline void OBagFilter(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.5 * w, -0.7 * h, 1.5 * w, 0.7 * h);
    OPoly(cr, w, h, {-0.5f, 0, 0.3f, 0.4f, 1, 0});
    // The radius follows w but the pipes above and below follow h. They meet the circle exactly
    // when w is 0.6h: for w = 30 and h = 50 it has radius 7.5 and spans 27.5 to 42.5, which are
    // 0.55h and 0.85h.
    OracleCircle(cr, 0.3 * w, 0.7 * h, 0.25 * w);
    OLine(cr, w, h, 0.3f, 0.85f, 0.3f, 0.95f);
    OTriangle(cr, w, h, 0.4f, 0.95f, 0.2f, 0.95f, 0.3f, 1);
    OSegments(cr, w, h, {0.3f, -0.7f, 0.3f, -0.9f, 0.9f, -0.9f});
    OTriangle(cr, w, h, 0.9f, -0.85f, 0.9f, -0.95f, 1, -0.9f);
    OLine(cr, w, h, 0.3f, 0.4f, 0.3f, 0.55f);
    OLine(cr, w, h, -1, -0.35f, -0.6f, -0.35f);
    OTriangle(cr, w, h, -0.6f, -0.3f, -0.6f, -0.4f, -0.5f, -0.35f);
    OLine(cr, w, h, 0.11f, 0.6f, 0.48f, 0.8f);
    OLine(cr, w, h, 0.11f, 0.8f, 0.48f, 0.6f);
}

inline void OFilterPress(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.6 * w, -h, 1.2 * w, 1.25 * h);
    cairo_rectangle(cr, -0.6 * w, 0.25 * h, 1.2 * w, 0.3 * h);
    OSegments(cr, w, h, {0, 0.55f, 0, 0.85f, 0.9f, 0.85f});
    OTriangle(cr, w, h, 0.9f, 0.95f, 0.9f, 0.75f, 1, 0.85f);
    OLine(cr, w, h, 0.2f, 0.25f, 0.9f, 0.25f);
    OTriangle(cr, w, h, 0.9f, 0.35f, 0.9f, 0.15f, 1, 0.25f);
    OLine(cr, w, h, -1, -0.75f, -0.7f, -0.75f);
    OTriangle(cr, w, h, -0.7f, -0.85f, -0.7f, -0.65f, -0.6f, -0.75f);
    // Seven plates from -0.45w to 0.45w divide the press into eight equal parts. The first and the
    // last index are left out because the box's own sides stand there.
    for (int i = 1; i <= 7; ++i) OLine(cr, w, h, -0.6f + 0.15f * float(i), -1, -0.6f + 0.15f * float(i), 0.25f);
}

inline void OElectricalPrecipitator(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.4 * w, -h, 0.8 * w, 2 * h);
    cairo_rectangle(cr, -0.55 * w, -h, 0.15 * w, 2 * h);
    cairo_rectangle(cr, 0.4 * w, -h, 0.15 * w, 2 * h);
    // Seven lines from -0.75h to 0.75h, which split the height into eight equal bays between the
    // side strips.
    for (int i = 1; i <= 7; ++i) OLine(cr, w, h, -0.4f, 0.25f * float(i) - 1, 0.4f, 0.25f * float(i) - 1);
    OLine(cr, w, h, -1, -0.4f, -0.65f, -0.4f);
    OTriangle(cr, w, h, -0.65f, -0.35f, -0.65f, -0.45f, -0.55f, -0.4f);
    OLine(cr, w, h, 0.55f, 0.6f, 0.9f, 0.6f);
    OTriangle(cr, w, h, 0.9f, 0.65f, 0.9f, 0.55f, 1, 0.6f);
}

inline void ORotaryFilterMain(cairo_t* cr, float w, float h)
{
    OracleCircle(cr, 0, -0.2 * h, 0.5 * h);
    OLine(cr, w, h, -1, -0.9f, -0.6f, -0.9f);
    OTriangle(cr, w, h, -0.6f, -1, -0.6f, -0.8f, -0.5f, -0.9f);
    OLine(cr, w, h, -0.5f, -0.9f, -0.5f, -0.2f);
    OLine(cr, w, h, 0, -0.2f, 0, 0.9f);
    OTriangle(cr, w, h, -0.075f, 0.9f, 0.075f, 0.9f, 0, 1);
    // This head belongs to the curved arrow, whose shaft is drawn separately by ORotaryFilterArc.
    // The two have to be kept in step.
    OTriangle(cr, w, h, 0.625f, -0.5f, 0.775f, -0.5f, 0.7f, -0.4f);
}

inline void ORotaryFilterTrough(cairo_t* cr, float w, float h)
{
    cairo_new_sub_path(cr);
    // A positive width gives a half circle, starting at 0 and sweeping 180 degrees; otherwise the
    // arc shrinks to a zero sweep at 90. The trough is round with radius 0.6w, and the close draws
    // its flat top.
    const double a = w > 0 ? 90 : 0;
    OracleRayArc(cr, -0.6 * w, -h, 1.2 * w, 1.2 * w, 90 - a, 2 * a);
    cairo_close_path(cr);
}

inline void ORotaryFilterArc(cairo_t* cr, float w, float h)
{
    cairo_new_sub_path(cr);
    // The negative sweep takes the arc over the top, from the right end to the left. Its right
    // end, at 0.72w, comes down onto the arrowhead drawn at 0.7w.
    OracleRayArc(cr, 0.3 * w, -0.7 * h, 0.42 * w, 0.3 * w, 0, -180);
}

// The closed parts alone, repeated in ORotaryVacuumOutline together with the open lines and the
// curved arrow. A changed coordinate has to be changed in both.
inline void ORotaryVacuumSolid(cairo_t* cr, float w, float h)
{
    OracleCircle(cr, 0, -0.2 * h, 0.5 * h);
    OTriangle(cr, w, h, -0.4f, -1, -0.4f, -0.8f, -0.3f, -0.9f);
    OTriangle(cr, w, h, -0.075f, 0.9f, 0.075f, 0.9f, 0, 1);
    OTriangle(cr, w, h, 0.625f, -0.5f, 0.775f, -0.5f, 0.7f, -0.4f);
}

inline void ORotaryVacuumOutline(cairo_t* cr, float w, float h)
{
    OracleCircle(cr, 0, -0.2 * h, 0.5 * h);
    OLine(cr, w, h, -1, -0.9f, -0.4f, -0.9f);
    OTriangle(cr, w, h, -0.4f, -1, -0.4f, -0.8f, -0.3f, -0.9f);
    OLine(cr, w, h, -0.3f, -0.9f, -0.3f, -0.48f);
    OLine(cr, w, h, 0, -0.2f, 0, 0.9f);
    OTriangle(cr, w, h, -0.075f, 0.9f, 0.075f, 0.9f, 0, 1);
    ORotaryFilterArc(cr, w, h);
    OTriangle(cr, w, h, 0.625f, -0.5f, 0.775f, -0.5f, 0.7f, -0.4f);
    // The tank around the drum, made of three lines so that its top remains open.
    OSegments(cr, w, h, {0.5f, -0.65f, 0.5f, 0.65f, -0.5f, 0.65f, -0.5f, -0.65f});
}

inline void OPrecipitator(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.65 * w, -h, 1.3 * w, 0.7 * h);
    OLine(cr, w, h, -1, -0.6f, -0.75f, -0.6f);
    OTriangle(cr, w, h, -0.75f, -0.7f, -0.75f, -0.5f, -0.65f, -0.6f);
    // The hopper has one vertical side: its tip is directly below the left wall, where the outlet
    // pipe begins, and its top is the box's lower edge.
    OPoly(cr, w, h, {-0.65f, -0.3f, -0.65f, 0.6f, 0.65f, -0.3f});
    OSegments(cr, w, h, {-0.65f, 0.6f, -0.65f, 0.9f, -0.2f, 0.9f});
    OTriangle(cr, w, h, -0.2f, 0.8f, -0.2f, 1, -0.1f, 0.9f);
    OLine(cr, w, h, 0.65f, -0.6f, 0.9f, -0.6f);
    OTriangle(cr, w, h, 0.9f, -0.7f, 0.9f, -0.5f, 1, -0.6f);
}

inline void OHydroscreen(cairo_t* cr, float w, float h)
{
    // The polygon must stay open, because the curve below starts from the current point at (0.6,
    // 0.25). Closing it here would send the current point back to the first corner and start the
    // curve there.
    OPoly(cr, w, h, {0.1f, -0.625f, -0.8f, -0.625f, -0.8f, 0.625f, 0.6f, 0.625f, 0.6f, 0.25f}, false);
    // The curved screen ends where the outline began, so the close that follows has practically no
    // distance left to cover but still joins the corner.
    cairo_curve_to(cr, 0.3 * w, 0.15 * h, 0.1 * w, -0.35 * h, 0.1 * w, -0.625 * h);
    cairo_close_path(cr);
    OLine(cr, w, h, -1, -0.925f, 0, -0.925f);
    OTriangle(cr, w, h, 0, -1, 0, -0.85f, 0.1f, -0.925f);
    OLine(cr, w, h, 0.1f, -0.925f, 0.1f, -0.625f);
    OLine(cr, w, h, 0.6f, 0.25f, 0.9f, 0.25f);
    OTriangle(cr, w, h, 0.9f, 0.325f, 0.9f, 0.175f, 1, 0.25f);
    OSegments(cr, w, h, {0.1f, 0.625f, 0.1f, 0.925f, 0.9f, 0.925f});
    OTriangle(cr, w, h, 0.9f, 1, 0.9f, 0.85f, 1, 0.925f);
}

inline void OScrubber(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {0, -0.75f, -0.6f, -0.65f, -0.6f, 0.2f, 0, 0.75f, 0.6f, 0.2f, 0.6f, -0.65f});
    OSegments(cr, w, h, {0, -0.75f, 0, -0.9f, 0.4f, -0.9f});
    OTriangle(cr, w, h, 0.4f, -1, 0.4f, -0.8f, 0.5f, -0.9f);
    OLine(cr, w, h, -1, -0.45f, -0.7f, -0.45f);
    OTriangle(cr, w, h, -0.7f, -0.55f, -0.7f, -0.35f, -0.6f, -0.45f);
    OLine(cr, w, h, -1, 0.05f, -0.7f, 0.05f);
    OTriangle(cr, w, h, -0.7f, 0.15f, -0.7f, -0.05f, -0.6f, 0.05f);
    OLine(cr, w, h, 0, 0.75f, 0, 0.9f);
    OTriangle(cr, w, h, 0.1f, 0.9f, -0.1f, 0.9f, 0, 1);
    // The upper feed continues inside the vessel to the axis and splits into two short lines going
    // down.
    OLine(cr, w, h, -0.6f, -0.45f, 0, -0.45f);
    OLine(cr, w, h, 0, -0.45f, -0.15f, -0.3f);
    OLine(cr, w, h, 0, -0.45f, 0.15f, -0.3f);
}

// --- Settlers and thickeners ---

inline void OSettlerThickener(cairo_t* cr, float w, float h)
{
    // The body runs from -w to 0.6w, so its axis is x = -0.2. The cone's tip, the feed's drop and
    // the underflow pipe all stand on it.
    OPoly(cr, w, h, {-1, -0.65f, -1, 0.25f, -0.2f, 0.65f, 0.6f, 0.25f, 0.6f, -0.65f});
    OSegments(cr, w, h, {-0.2f, 0.65f, -0.2f, 0.9f, 0.1f, 0.9f});
    OTriangle(cr, w, h, 0.1f, 1, 0.1f, 0.8f, 0.2f, 0.9f);
    OLine(cr, w, h, -0.9f, -0.9f, -0.3f, -0.9f);
    OTriangle(cr, w, h, -0.3f, -1, -0.3f, -0.8f, -0.2f, -0.9f);
    OLine(cr, w, h, -0.2f, -0.9f, -0.2f, -0.65f);
    OLine(cr, w, h, 0.6f, -0.45f, 0.9f, -0.45f);
    OTriangle(cr, w, h, 0.9f, -0.55f, 0.9f, -0.35f, 1, -0.45f);
}

inline void OThickener(cairo_t* cr, float w, float h)
{
    // Left open so that the vessel has no lid; closing it would draw a line across the top at -h.
    OPoly(cr, w, h, {-0.45f, -1, -0.45f, 0.25f, 0, 0.6f, 0.45f, 0.25f, 0.45f, -1}, false);
    // The two side channels are the same figure mirrored in x. Each one joins the wall at -0.7h.
    OSegments(cr, w, h, {-0.6f, -0.95f, -0.6f, -0.7f, -0.45f, -0.7f});
    OSegments(cr, w, h, {0.6f, -0.95f, 0.6f, -0.7f, 0.45f, -0.7f});
    OLine(cr, w, h, -1, -0.2f, -0.7f, -0.2f);
    OTriangle(cr, w, h, -0.7f, -0.3f, -0.7f, -0.1f, -0.6f, -0.2f);
    OLine(cr, w, h, -0.6f, -0.2f, -0.45f, -0.2f);
    OLine(cr, w, h, 0.6f, -0.8f, 0.9f, -0.8f);
    OTriangle(cr, w, h, 0.9f, -0.9f, 0.9f, -0.7f, 1, -0.8f);
    OLine(cr, w, h, 0, -0.8f, 0, 0.2f);
    OLine(cr, w, h, 0, 0.2f, -0.15f, 0.1f);
    OLine(cr, w, h, 0, 0.2f, 0.15f, 0.1f);
    OLine(cr, w, h, 0, 0.6f, 0, 0.9f);
    OTriangle(cr, w, h, 0.1f, 0.9f, -0.1f, 0.9f, 0, 1);
}

inline void OSettler(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.7f, -0.4f, -0.2f, -1, 0.7f, 0.4f, 0.2f, 1});
    OLine(cr, w, h, -1, -0.8f, -0.8f, -0.8f);
    OTriangle(cr, w, h, -0.8f, -0.7f, -0.8f, -0.9f, -0.7f, -0.8f);
    OLine(cr, w, h, -0.7f, -0.8f, -0.35f, -0.8f);
    OLine(cr, w, h, 0.3f, 0.9f, 0.9f, 0.9f);
    OTriangle(cr, w, h, 0.9f, 0.8f, 0.9f, 1, 1, 0.9f);
    // The three level lines are cut to the tilted outline. At y = 0.7 the left side is at about x
    // = 0.01 and the lower right side at 0.45, which are this line's ends. A changed outline means
    // working these ends out again.
    OLine(cr, w, h, 0, 0.7f, 0.45f, 0.7f);
    OLine(cr, w, h, -0.05f, 0.6f, 0.53f, 0.6f);
    OLine(cr, w, h, -0.125f, 0.5f, 0.61f, 0.5f);
}

inline void ODrumSettler(cairo_t* cr, float w, float h)
{
    cairo_move_to(cr, -0.7 * w, -0.4 * h);
    // The control points lie at 0.9w, but a curve of this kind doesn't reach them: the bulge is
    // widest at 0.25 * 0.7 + 0.75 * 0.9 = 0.85w.
    cairo_curve_to(cr, -0.9 * w, -0.2 * h, -0.9 * w, 0.2 * h, -0.7 * w, 0.4 * h);
    cairo_line_to(cr, 0.7 * w, 0.4 * h);
    cairo_curve_to(cr, 0.9 * w, 0.2 * h, 0.9 * w, -0.2 * h, 0.7 * w, -0.4 * h);
    cairo_close_path(cr);
    OLine(cr, w, h, -0.5f, -1, -0.5f, -0.7f);
    OTriangle(cr, w, h, -0.575f, -0.7f, -0.425f, -0.7f, -0.5f, -0.6f);
    OLine(cr, w, h, -0.5f, -0.6f, -0.5f, -0.4f);
    OLine(cr, w, h, 0.1f, 0.4f, 0.1f, 0.9f);
    OTriangle(cr, w, h, 0.175f, 0.9f, 0.025f, 0.9f, 0.1f, 1);
    OLine(cr, w, h, 0.6f, 0.4f, 0.6f, 0.9f);
    OTriangle(cr, w, h, 0.675f, 0.9f, 0.525f, 0.9f, 0.6f, 1);
    // A line from the floor up to the middle of the drum, halfway between the outlets at 0.1w and
    // 0.6w.
    OLine(cr, w, h, 0.35f, 0.4f, 0.35f, 0);
}

// --- Crushers, mills and grinders ---

inline void ORollCrusherCasing(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.5f, -0.45f, -1, -0.2f, -1, 0.2f, -0.5f, 0.45f, 0.5f, 0.45f, 1, 0.2f, 1, -0.2f, 0.5f, -0.45f});
    OLine(cr, w, h, 0, -1, 0, -0.55f);
    OTriangle(cr, w, h, -0.1f, -0.55f, 0.1f, -0.55f, 0, -0.45f);
    OLine(cr, w, h, 0, 0.45f, 0, 0.9f);
    OTriangle(cr, w, h, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
}

// Both the place and the size of the rolls follow w, leaving a gap of 0.3w between them. They fit
// the casing's height of 0.45h either way while w is below 1.5h.
inline void ORollCrusherRolls(cairo_t* cr, float w, float)
{
    OracleCircle(cr, -0.45 * w, 0, 0.3 * w);
    OracleCircle(cr, 0.45 * w, 0, 0.3 * w);
}

// Here the radius follows h, unlike ORollCrusherRolls. The rolls end at -0.35h, just above the
// funnel, which is at -0.25h below their centres.
inline void ORollCrusher2Rolls(cairo_t* cr, float w, float h)
{
    OracleCircle(cr, -0.25 * w, -0.5 * h, 0.15 * h);
    OracleCircle(cr, 0.25 * w, -0.5 * h, 0.15 * h);
}

inline void ORollCrusher2Lines(cairo_t* cr, float w, float h)
{
    OSegments(cr, w, h, {-1, -1, 0, 0, 1, -1});
    ORollCrusher2Rolls(cr, w, h);
    OLine(cr, w, h, 0, 0, 0, 0.9f);
    OTriangle(cr, w, h, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
}

inline void OJawCrusherCasing(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-1, -0.6f, -0.6f, 0.6f, 0.6f, 0.6f, 1, -0.6f});
    OLine(cr, w, h, 0, -1, 0, -0.7f);
    OTriangle(cr, w, h, -0.1f, -0.7f, 0.1f, -0.7f, 0, -0.6f);
    OLine(cr, w, h, 0, 0.6f, 0, 0.9f);
    OTriangle(cr, w, h, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
}

inline void OJawCrusherJaws(cairo_t* cr, float w, float h)
{
    // The jaws are left open at the bottom, where the pivots sit: each circle spans 0.2w to 0.4w
    // from the centre, exactly the distance between the jaw's two lower ends.
    OPoly(cr, w, h, {-0.4f, 0.3f, -0.7f, -0.4f, -0.5f, -0.4f, -0.2f, 0.3f}, false);
    OPoly(cr, w, h, {0.4f, 0.3f, 0.7f, -0.4f, 0.5f, -0.4f, 0.2f, 0.3f}, false);
    OracleCircle(cr, -0.3 * w, 0.3 * h, 0.1 * w);
    OracleCircle(cr, 0.3 * w, 0.3 * h, 0.1 * w);
}

inline void ORodMill(cairo_t* cr, float w, float h)
{
    // Three sections of falling height, 1, 0.8 and 0.5, which share the upright edges at -0.35w
    // and 0.45w.
    OPoly(cr, w, h, {-0.6f, -1, -0.6f, 1, -0.35f, 1, -0.35f, -1});
    OPoly(cr, w, h, {-0.35f, -0.8f, -0.35f, 0.8f, 0.45f, 0.8f, 0.45f, -0.8f});
    OPoly(cr, w, h, {0.45f, -0.5f, 0.45f, 0.5f, 0.7f, 0.5f, 0.7f, -0.5f});
    OLine(cr, w, h, -1, -0.8f, -0.7f, -0.8f);
    OTriangle(cr, w, h, -0.7f, -0.9f, -0.7f, -0.7f, -0.6f, -0.8f);
    OLine(cr, w, h, 0.7f, 0.3f, 0.9f, 0.3f);
    OTriangle(cr, w, h, 0.9f, 0.4f, 0.9f, 0.2f, 1, 0.3f);
}

inline void OBallMillDrum(cairo_t* cr, float w, float h)
{
    // The drum's radius follows w and the arrow tips follow h. They touch when w is 0.75h: for w =
    // 30 and h = 40 both come to 24.
    OracleCircle(cr, 0, 0, 0.8 * w);
    OLine(cr, w, h, 0, -1, 0, -0.7f);
    OTriangle(cr, w, h, 0.1f, -0.7f, -0.1f, -0.7f, 0, -0.6f);
    OLine(cr, w, h, 0, 0.6f, 0, 0.9f);
    OTriangle(cr, w, h, 0.1f, 0.9f, -0.1f, 0.9f, 0, 1);
}

inline void OBallMillBalls(cairo_t* cr, float w, float h)
{
    // The three balls lie in a row at the same height, 0.5w apart with radius 0.2w, so 0.1w is
    // left between neighbours.
    OracleCircle(cr, -0.5 * w, 0.2 * h, 0.2 * w);
    OracleCircle(cr, 0.5 * w, 0.2 * h, 0.2 * w);
    OracleCircle(cr, 0, 0.2 * h, 0.2 * w);
}

inline void OAutogenousGrinder(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.4f, -1, -0.4f, 1, 0.2f, 1, 0.2f, -1});
    OPoly(cr, w, h, {0.2f, -0.7f, 0.2f, 0.7f, 0.5f, 0.7f, 0.5f, -0.7f});
    OLine(cr, w, h, -1, -0.8f, -0.5f, -0.8f);
    OTriangle(cr, w, h, -0.5f, -0.9f, -0.5f, -0.7f, -0.4f, -0.8f);
    OLine(cr, w, h, 0.5f, 0.3f, 0.9f, 0.3f);
    OTriangle(cr, w, h, 0.9f, 0.4f, 0.9f, 0.2f, 1, 0.3f);
}

inline void OGrinder(cairo_t* cr, float w, float h)
{
    // The wheel spans -0.85w to 0.45w. The outlet on the right begins at that same 0.45w, and both
    // bars below end there.
    OracleCircle(cr, -0.2 * w, 0, 0.65 * w);
    OLine(cr, w, h, -0.2f, -1, -0.2f, -0.7f);
    OTriangle(cr, w, h, -0.3f, -0.7f, -0.1f, -0.7f, -0.2f, -0.6f);
    OLine(cr, w, h, -0.2f, 0.6f, -0.2f, 0.9f);
    OTriangle(cr, w, h, -0.3f, 0.9f, -0.1f, 0.9f, -0.2f, 1);
    OLine(cr, w, h, 0.45f, 0.5f, 0.9f, 0.5f);
    OTriangle(cr, w, h, 0.9f, 0.575f, 0.9f, 0.425f, 1, 0.5f);
    // The bars are 0.2h high and mirrored about the centre, from 0.4h to 0.6h. The vertical arrows
    // end and begin at their outer edges.
    cairo_rectangle(cr, -0.9 * w, -0.6 * h, 1.35 * w, 0.2 * h);
    cairo_rectangle(cr, -0.9 * w, 0.4 * h, 1.35 * w, 0.2 * h);
}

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
    const float* p = xy.begin();
    cairo_move_to(cr, p[0] * w, p[1] * h);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i] * w, p[i + 1] * h);
    if (close) cairo_close_path(cr);
}

// An open line of its own, in multiples of the half-size.
inline void OLine(cairo_t* cr, float w, float h, float x0, float y0, float x1, float y1)
{
    OracleLine(cr, x0 * w, y0 * h, x1 * w, y1 * h);
}

inline void OTriangle(cairo_t* cr, float w, float h, float x0, float y0, float x1, float y1, float x2, float y2)
{
    OPoly(cr, w, h, {x0, y0, x1, y1, x2, y2});
}

// The box from (x0, y0) to (x1, y1) with corners of radius r, from the top edge clockwise.
inline void ORoundedBox(cairo_t* cr, double x0, double y0, double x1, double y1, double r)
{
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
    OracleEllipse(cr, 0.0, 0.0, double(w), double(w));
}

// --- Towers ---

// The half-size box with corners of radius 0.6 min(w, h), from the top edge's right end.
inline void OTower(cairo_t* cr, float w, float h)
{
    const double r = 0.6 * std::min(w, h);
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, -h + r, r, -M_PI / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
    cairo_arc(cr, -w + r, h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, -w + r, -h + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

inline void OTower2(cairo_t* cr, float w, float h)
{
    OracleRayArc(cr, -w, -0.95 * h, 2 * w, 2 * w, 135, 270);
    OracleRayArc(cr, -w, 0.55 * h, 2 * w, 2 * w, -45, 270);
    cairo_close_path(cr);
}

// Wall-to-wall lines at y = each value times h.
inline void OColumnLines(cairo_t* cr, float w, float h, std::initializer_list<float> ys)
{
    for (float y : ys) OracleLine(cr, -w, y * h, w, y * h);
}

inline void OPackedColumns(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    OColumnLines(cr, w, h, {-0.7f, -0.5f, 0.7f, 0.5f});
}

inline void OPlateColumns(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    OColumnLines(cr, w, h, {-0.8f, 0.8f});
    for (float y : {-0.6f, -0.25f, 0.1f, 0.45f}) {
        OracleLine(cr, -w, y * h, 0.55 * w, y * h);
        OracleLine(cr, w, -y * h, -0.55 * w, -y * h);
    }
}

inline void OSanctionedColumns(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    OColumnLines(cr, w, h, {-0.7f, -0.5f, -0.15f, 0.7f, 0.5f, 0.15f});
}

inline void ODiskAndDonutColumns(cairo_t* cr, float w, float h)
{
    OTower(cr, w, h);
    OColumnLines(cr, w, h, {-0.8f, 0.8f, -0.8f, -0.4f, 0, 0.4f, 0.8f});
    for (float y : {-0.6f, -0.2f, 0.2f, 0.6f, 1.0f}) OracleLine(cr, 0.55 * w, y * h, -0.55 * w, y * h);
}

// --- Flow and stream markers ---

inline void OFlowDirection(cairo_t* cr, float w, float h)
{
    OTriangle(cr, w, h, -1, -1, -1, 1, 1, 0);
}

inline void OValve(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-1, -1, -1, 1, 1, -1, 1, 1});
}

inline void OFeedStockCore(cairo_t* cr, float w, float)
{
    OracleEllipse(cr, 0.0, 0.0, 0.5 * w, 0.5 * w);
}

inline void OLiquidFlow(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-1, -1, -0.6f, 0, -1, 1, 1, 1, 0.6f, 0, 1, -1});
}

inline void OWeightFlow(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.6f, -1, -1, 0, -0.6f, 1, 0.6f, 1, 1, 0, 0.6f, -1});
}

inline void OGasFlow(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.6f, -1, -1, 1, 0.6f, 1, 1, -1});
}

// --- Mixers ---

inline void OPropeller(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, -0.5 * w, 0.75 * h, 0.475 * w, 0.15 * h);
    OracleEllipse(cr, 0.5 * w, 0.75 * h, 0.475 * w, 0.15 * h);
    OLine(cr, w, h, 0, -1, 0, 1);
}

inline void OAgitator(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, -0.3 * w, 0.95 * h, 0.3 * w, 0.05 * h);
    OracleEllipse(cr, 0.3 * w, 0.95 * h, 0.3 * w, 0.05 * h);
    ORoundedBox(cr, -0.5 * w, -h, 0.5 * w, 0.2 * h, std::min(0.5 * w, 0.2 * h));
    OLine(cr, w, h, 0, 0.2f, 0, 1);
}

inline void OMixer(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, -0.2 * w, 0.5 * h, 0.175 * w, 0.1 * h);
    OracleEllipse(cr, 0.2 * w, 0.5 * h, 0.175 * w, 0.1 * h);
    OLine(cr, w, h, 0, -1, 0, 0.55f);
    OLine(cr, w, h, 0.6f, -1, 0.6f, 1);
    OLine(cr, w, h, 0.6f, 1, -0.6f, 1);
    OLine(cr, w, h, -0.6f, 1, -0.6f, -1);
    OLine(cr, w, h, -1, -0.7f, -0.8f, -0.7f);
    OTriangle(cr, w, h, -0.8f, -0.8f, -0.8f, -0.6f, -0.7f, -0.7f);
    OLine(cr, w, h, -0.7f, -0.7f, -0.6f, -0.7f);
    OLine(cr, w, h, 0.6f, 0.5f, 1, 0.5f);
    OTriangle(cr, w, h, 0.9f, 0.6f, 0.9f, 0.4f, 1, 0.5f);
}

inline void ODrumMixer(cairo_t* cr, float w, float h)
{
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
    cairo_rectangle(cr, -0.65 * w, -0.5 * h, 1.25 * w, h);
    OLine(cr, w, h, -0.65f, -1, -0.65f, 0);
    OLine(cr, w, h, -0.65f, 0, 0.6f, 0);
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
    ORoundedBox(cr, -0.3 * w, -h, 0.3 * w, 0.1 * h, 0.7 * std::max(0.3 * w, 0.1 * h));
    OLine(cr, w, h, 0, 0.1f, 0, 0.6f);
    cairo_rectangle(cr, -0.5 * w, 0.6 * h, w, 0.4 * h);
    OLine(cr, w, h, -1, 0.85f, -0.6f, 0.85f);
    OTriangle(cr, w, h, -0.6f, 0.95f, -0.6f, 0.75f, -0.5f, 0.85f);
    OLine(cr, w, h, 0.5f, 0.85f, 0.9f, 0.85f);
    OTriangle(cr, w, h, 0.9f, 0.95f, 0.9f, 0.75f, 1, 0.85f);
}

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
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -0.8 * w, -0.25 * h, 0.8 * w, 0.5 * h, 0, -180);
    cairo_new_sub_path(cr);
    OracleRayArc(cr, 0, -0.25 * h, 0.8 * w, 0.5 * h, 0, 180);
}

inline void ORollBlender(cairo_t* cr, float w, float h)
{
    OLine(cr, w, h, -1, -0.35f, -1, 0.35f);
    OLine(cr, w, h, -1, 0.35f, 1, 0.35f);
    OLine(cr, w, h, 1, 0.35f, 1, -0.35f);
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
    for (float x : {-0.4f, -0.15f, 0.1f, 0.35f}) OLine(cr, w, h, x, -0.8f, x + 0.1f, -0.1f);
    for (float x : {-0.5f, -0.25f, 0.0f, 0.25f}) OLine(cr, w, h, x, 0.8f, x + 0.1f, 0.1f);
    OLine(cr, w, h, -1, 0, -0.7f, 0);
    OTriangle(cr, w, h, -0.7f, -0.1f, -0.7f, 0.1f, -0.6f, 0);
    OLine(cr, w, h, 0.6f, 0, 0.9f, 0);
    OTriangle(cr, w, h, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
}

inline void OMixingTee(cairo_t* cr, float w, float h)
{
    OPoly(cr, w, h, {-0.6f, -1, -0.6f, 0.15f, -0.25f, 0.15f, -0.25f, 0.4f, 0.25f, 0.4f, 0.25f, 0.15f, 0.6f, 0.15f, 0.6f, -1});
    OLine(cr, w, h, -1, -0.6f, -0.7f, -0.6f);
    OTriangle(cr, w, h, -0.7f, -0.7f, -0.7f, -0.5f, -0.6f, -0.6f);
    OLine(cr, w, h, 0.6f, -0.6f, 0.9f, -0.6f);
    OTriangle(cr, w, h, 0.9f, -0.7f, 0.9f, -0.5f, 1, -0.6f);
    OLine(cr, w, h, 0, 0.4f, 0, 0.9f);
    OTriangle(cr, w, h, 0.1f, 0.9f, -0.1f, 0.9f, 0, 1);
}

inline void ORotaryFeeder(cairo_t* cr, float w, float h)
{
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

// The Value Stream Mapping kinds' outlines drawn independently with cairo, in the symbol's own
// frame from its half-size, for the path kind checks.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "pathkind_fixture.h"


// Points given as multiples of the half-size; a new sub-path unless join.
inline void Poly(cairo_t* cr, float w, float h, std::initializer_list<float> xy, bool close, bool join = false)
{
    // With join set, the first point is reached by a line from the current point, so the list
    // continues the open sub-path instead of starting another.
    bool first = !join;
    // Values are read as x, y pairs. The test on v + 1 drops an odd value at the end, and an empty
    // list adds no points.
    for (const float* v = xy.begin(); v + 1 < xy.end(); v += 2) {
        if (first)
            cairo_move_to(cr, v[0] * w, v[1] * h);
        else
            cairo_line_to(cr, v[0] * w, v[1] * h);
        first = false;
    }
    if (close) cairo_close_path(cr);
}

// Scales both ends from multiples of the half-size, because OracleLine is given plain coordinates
// here.
inline void Seg(cairo_t* cr, float w, float h, float x0, float y0, float x1, float y1)
{
    OracleLine(cr, x0 * w, y0 * h, x1 * w, y1 * h);
}

inline void OBoat(cairo_t* cr, float w, float h)
{
    // The triangle's base and the top of the hull share y = 0.6h. The y axis points down, so at 18
    // x 14 the hull runs from y = 8.4 to 14.
    Poly(cr, w, h, {0, -1, -0.6f, 0.6f, 0.6f, 0.6f}, true);
    Poly(cr, w, h, {-1, 0.6f, 1, 0.6f, 0.6f, 1, -0.6f, 1}, true);
}

inline void OPushArrow(cairo_t* cr, float w, float h)
{
    // The head's base is at x = -m, which makes the head h long until it would outgrow the arrow.
    // At 18 x 6, m = min(18, -12) = -12 and the base is at x = 12. At 4 x 10, m = min(4, 6) = 4
    // and the head takes the whole length.
    const float m = std::min(w, h - w);
    // The half-size passed is 1 x 1 because these points are already in the symbol's units; m is
    // not a fixed multiple of w.
    Poly(cr, 1, 1, {w, 0, -m, h, -m, 0.45f * h, -w, 0.45f * h, -w, -0.45f * h, -m, -0.45f * h, -m, -h}, true);
}

inline void OPushStripes(cairo_t* cr, float w, float h)
{
    for (float x : {-1.0f, -0.4f, 0.2f}) cairo_rectangle(cr, x * w, -0.45f * h, 0.2f * w, 0.9f * h);
    Poly(cr, w, h, {0.7f, -0.9f, 1, 0, 0.7f, 0.9f}, true);
}

inline void OPullHead(cairo_t* cr, float w, float h)
{
    // The base runs from 0.7w to 0.9w at y = 0, so its middle is 0.8w, where the arc of OPullA
    // starts.
    Poly(cr, w, h, {0.8f, -0.1f, 0.9f, 0, 0.7f, 0}, true);
}

inline void OPullA(cairo_t* cr, float w, float h)
{
    // Drops the current point, so that the arc starts a sub-path of its own and no line joins it
    // to what was drawn before.
    cairo_new_sub_path(cr);
    // The arc's box spans -w to 0.8w and -h to h. Angle 0 is its right end, and a positive sweep
    // goes down first, since y points down.
    OracleRayArc(cr, -w, -h, 1.8f * w, 2 * h, 0, 300);
    OPullHead(cr, w, h);
}

inline void OTruckA(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, 1.2f * w, 1.7f * h);
    // The cab shares the edge x = 0.2w with the cargo box, and both end at y = 0.7h. The smaller
    // outline that follows lies inside the cab.
    Poly(cr, w, h, {0.2f, -0.6f, 0.6f, -0.6f, 0.8f, 0, 1, 0, 1, 0.7f, 0.2f, 0.7f}, true);
    Poly(cr, w, h, {0.3f, -0.4f, 0.55f, -0.4f, 0.7f, 0, 0.3f, 0}, true);
}

inline void OTruckB(cairo_t* cr, float w, float h)
{
    // Both radii come from h, so the wheels stay round at any width. They reach 0.8h + 0.4h =
    // 1.2h, which is below the half-size.
    OracleEllipse(cr, -0.6 * w, 0.8 * h, 0.4 * h, 0.4 * h);
    OracleEllipse(cr, 0.6 * w, 0.8 * h, 0.4 * h, 0.4 * h);
}

inline void OGoSee(cairo_t* cr, float w, float h)
{
    cairo_new_sub_path(cr);
    // The half ellipse runs from (0, 0) through the bottom to (-0.7w, 0). The line and the curve
    // then lead back over the top to (0, 0).
    OracleRayArc(cr, -0.7f * w, -h, 0.7f * w, 2 * h, 0, 180);
    cairo_line_to(cr, -0.7f * w, -0.1f * h);
    cairo_curve_to(cr, -0.5f * w, -0.4f * h, -0.15f * w, -0.4f * h, 0, 0);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // Mirrors the first shape: the arc ends at (0.2w, 0), the curve goes back over the top to
    // (0.9w, -0.1h), and closing adds the short right edge down to y = 0.
    OracleRayArc(cr, 0.2f * w, -h, 0.7f * w, 2 * h, 0, 180);
    cairo_line_to(cr, 0.2f * w, 0);
    cairo_curve_to(cr, 0.4f * w, -0.4f * h, 0.75f * w, -0.4f * h, 0.9f * w, -0.1f * h);
    cairo_close_path(cr);
    Seg(cr, w, h, -1, -0.5f, -0.9f, -0.8f);
    Seg(cr, w, h, -0.9f, -0.8f, -0.7f, -0.1f);
    Seg(cr, w, h, 0, 0.2f, 0.1f, 0.1f);
    Seg(cr, w, h, 0.1f, 0.1f, 0.2f, 0.2f);
    Seg(cr, w, h, 0.9f, -0.1f, 0.6f, -0.8f);
    Seg(cr, w, h, 0.6f, -0.8f, 0.55f, -0.5f);
}

inline void OKaizen(cairo_t* cr, float w, float h)
{
    // Dividing by 1.3 and 1.6 puts the largest design coordinates on the half-size. At 18 x 12, u
    // is about 13.85 and v is 7.5, so 1.6v = 12.
    const double u = w / 1.3, v = h / 1.6;
    // Each row is two control points and an end point. A curve starts where the row before ended,
    // and the last row ends at (0.8, 0.8), the starting point, so the ring closes without an extra
    // edge.
    const double c[12][6] = {{0.8, 1.3, 0.6, 1.3, 0.4, 1.2},       {0.3, 1.6, 0.1, 1.6, 0, 1.6},
                             {-0.1, 1.6, -0.2, 1.6, -0.4, 1.2},    {-0.6, 1.3, -0.8, 1.3, -0.8, 0.8},
                             {-1.3, 0.7, -1.3, 0.3, -1.2, 0},      {-1.3, -0.3, -1.3, -0.7, -0.8, -0.8},
                             {-0.8, -1.3, -0.6, -1.3, -0.4, -1.2}, {-0.3, -1.6, -0.2, -1.6, 0, -1.6},
                             {0.1, -1.6, 0.2, -1.6, 0.4, -1.2},    {0.6, -1.3, 0.8, -1.3, 0.8, -0.8},
                             {1.3, -0.7, 1.3, -0.3, 1.2, 0},       {1.3, 0.3, 1.3, 0.7, 0.8, 0.8}};
    cairo_move_to(cr, 0.8 * u, 0.8 * v);
    for (const auto& s : c) cairo_curve_to(cr, s[0] * u, s[1] * v, s[2] * u, s[3] * v, s[4] * u, s[5] * v);
    cairo_close_path(cr);
}

inline void OCustomer(cairo_t* cr, float w, float h)
{
    // The roof is a sawtooth with peaks at x = 1, 0.3 and -0.4. Closing draws the last slope, from
    // (-0.4, -1) down to (-1, -0.4).
    Poly(cr, w, h, {-1, -0.4f, -1, 1, 1, 1, 1, -1, 0.3f, -0.4f, 0.3f, -1, -0.4f, -0.4f, -0.4f, -1}, true);
}

inline void OWorkCell(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {-1, 1, -1, -1, 1, -1, 1, 1, 0.4f, 1, 0.4f, -0.2f, -0.4f, -0.2f, -0.4f, 1}, true);
}

inline void OInventory(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {-1, 1, 0, -1, 1, 1}, true);
    Seg(cr, w, h, -0.2f, -0.1f, 0.2f, -0.1f);
    Seg(cr, w, h, -0.2f, 0.5f, 0.2f, 0.5f);
    Seg(cr, w, h, 0, -0.1f, 0, 0.5f);
}

// Shared by OSupermarket and OSafetyStock, so a change to the 0.35h spacing moves the lines of
// both.
inline void OShelves(cairo_t* cr, float w, float h)
{
    Seg(cr, w, h, -1, -0.35f, 1, -0.35f);
    Seg(cr, w, h, -1, 0.35f, 1, 0.35f);
}

inline void OSupermarket(cairo_t* cr, float w, float h)
{
    // Left open on purpose of shape: the points end at the lower left corner, so a stroke has no
    // left edge.
    Poly(cr, w, h, {-1, -1, 1, -1, 1, 1, -1, 1}, false);
    OShelves(cr, w, h);
}

inline void OFIFOLane(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {-1, -0.6f, -0.4f, -0.6f, -0.4f, 0.6f, -1, 0.6f}, true);
    OracleEllipse(cr, 0.05 * w, 0, 0.25 * w, 0.6 * h);
    Poly(cr, w, h, {1, -0.6f, 0.4f, -0.6f, 0.7f, 0.6f}, true);
    Seg(cr, w, h, -1, -0.95f, 1, -0.95f);
    Seg(cr, w, h, -1, 0.95f, 1, 0.95f);
}

inline void OSafetyStock(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OShelves(cr, w, h);
}

inline void OKanbanPost(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {-1, -1, -1, 0.1f, 1, 0.1f, 1, -1}, false);
    Seg(cr, w, h, 0, 0.1f, 0, 1);
    Seg(cr, w, h, -1, 1, 1, 1);
}

// Crosses centred on -0.7w and 0.2w alternate with ellipses centred on -0.25w and 0.7w, all inside
// the box.
inline void OLoadLeveling(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    Seg(cr, w, h, -0.8f, -0.65f, -0.6f, 0.65f);
    Seg(cr, w, h, -0.6f, -0.65f, -0.8f, 0.65f);
    OracleEllipse(cr, -0.25 * w, 0, 0.2 * w, 0.6 * h);
    Seg(cr, w, h, 0.1f, -0.65f, 0.3f, 0.65f);
    Seg(cr, w, h, 0.3f, -0.65f, 0.1f, 0.65f);
    OracleEllipse(cr, 0.7 * w, 0, 0.2 * w, 0.6 * h);
}

inline void OFIFOSequenceA(cairo_t* cr, float w, float h)
{
    Seg(cr, w, h, -1, -1, 1, -1);
    Seg(cr, w, h, -1, 1, 1, 1);
    // The two middle lines stop at -0.7w and 0.4w, which leaves a gap between them. The head in
    // OFIFOSequenceB lies over the right-hand one.
    Seg(cr, w, h, -1, 0, -0.7f, 0);
    Seg(cr, w, h, 1, 0, 0.4f, 0);
}

inline void OFIFOSequenceB(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {0.8f, -0.3f, 1, 0, 0.8f, 0.3f}, true);
}

inline void OCardHead(cairo_t* cr, float w, float h)
{
    // The tip is at (-0.9w, h), and the base is centred on (-0.9w, 0.9h), where OCardRoute ends.
    Poly(cr, w, h, {-0.8f, 0.9f, -0.9f, 1, -1, 0.9f}, true);
}

// The card interrupts the route between -right and right. The value must match the card's half
// width at height y: the triangle of OSignalB is 0.25w wide on each side at y = -0.5h, hence the
// pair -0.5 and 0.25 in OSignalA.
inline void OCardRoute(cairo_t* cr, float w, float h, float y, float right)
{
    Seg(cr, w, h, 1, y, right, y);
    Seg(cr, w, h, -right, y, -0.9f, y);
    Seg(cr, w, h, -0.9f, y, -0.9f, 0.9f);
}

inline void OProductionA(cairo_t* cr, float w, float h)
{
    OCardRoute(cr, w, h, -0.25f, 0.5f);
}

inline void OProductionB(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {-0.5f, -1, -0.5f, 0, 0.5f, 0, 0.5f, -0.7f, 0.25f, -1}, true);
    OCardHead(cr, w, h);
}

inline void OWithdrawalB(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {-0.5f, -1, -0.5f, 0, 0.5f, 0, 0.5f, -0.75f, 0.25f, -1}, true);
    // The hatches run from the left edge to the bottom edge. For k = 0 the line goes from (-0.5,
    // -0.1) to (-0.4, 0); for k = 6 it goes from corner to corner, (-0.5, -1) to (0.5, 0).
    for (int k = 0; k < 7; ++k) Seg(cr, w, h, -0.5f, -(0.1f + 0.15f * k), -0.5f * (0.8f - 0.3f * k), 0);
    // The hatches run from the top edge to the right edge. For k = 4 the line goes from (0.25, -1)
    // to (0.5, -0.75), which is the cut corner, so the card's 0.75 and this step belong together.
    for (int k = 0; k < 5; ++k) Seg(cr, w, h, -0.5f * (0.7f - 0.3f * k), -1, 0.5f, -(0.15f + 0.15f * k));
    OCardHead(cr, w, h);
}

inline void OSignalA(cairo_t* cr, float w, float h)
{
    OCardRoute(cr, w, h, -0.5f, 0.25f);
}

inline void OSignalB(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {-0.5f, -1, 0, 0, 0.5f, -1}, true);
    OCardHead(cr, w, h);
}

// The height is left unnamed because both radii follow w; the parameter stays so that the function
// fits the same builder signature as the others.
inline void OBallOuter(cairo_t* cr, float w, float)
{
    OracleEllipse(cr, 0, 0, w, w);
}

inline void OBallInner(cairo_t* cr, float w, float)
{
    OracleEllipse(cr, 0, 0, 0.8 * w, 0.8 * w);
}

inline void OBatchedA(cairo_t* cr, float w, float h)
{
    // The two cards behind are open lines that start and end on the edge of the card in front, so
    // their hidden parts are not stroked.
    Poly(cr, w, h, {-0.5f, -0.4f, -0.5f, -0.7f, 0.3f, -0.7f, 0.5f, -0.2f, 0.5f, 0.8f, 0.3f, 0.8f}, false);
    Poly(cr, w, h, {-0.3f, -0.7f, -0.3f, -1, 0.5f, -1, 0.7f, -0.5f, 0.7f, 0.6f, 0.5f, 0.6f}, false);
    Poly(cr, w, h, {-0.7f, -0.4f, -0.7f, 1, 0.3f, 1, 0.3f, 0, 0.1f, -0.4f}, true);
    // The line goes back through the tip (1, 0) between the two barbs, which draws the whole arrow
    // as one sub-path.
    Poly(cr, w, h, {-1, 0, 1, 0, 0.9f, -0.15f, 1, 0, 0.9f, 0.15f}, false);
}

inline void OBatchedB(cairo_t* cr, float w, float h)
{
    // The outer contour of the three cards of OBatchedA as one polygon, without the arrow or the
    // inner edges.
    Poly(cr, w, h,
         {-0.7f, 1, -0.7f, -0.4f, -0.5f, -0.4f, -0.5f, -0.7f, -0.3f, -0.7f, -0.3f, -1, 0.5f, -1, 0.7f, -0.5f, 0.7f,
          0.6f, 0.5f, 0.6f, 0.5f, 0.8f, 0.3f, 0.8f, 0.3f, 1},
         true);
}

inline void OForkliftA(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {-1, -1, -1, 0.6f, 0.15f, 0.6f, 0.15f, -0.1f, -0.3f, -1}, true);
    Seg(cr, w, h, -1, -0.1f, 0.15f, -0.1f);
    cairo_rectangle(cr, 0.15f * w, -0.85f * h, 0.1f * w, 1.45f * h);
    Seg(cr, w, h, 0.25f, 0.25f, 1, 0.25f);
}

inline void OForkliftB(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, -0.7 * w, 0.8 * h, 0.2 * h, 0.2 * h);
    OracleEllipse(cr, -0.1 * w, 0.8 * h, 0.2 * h, 0.2 * h);
}

inline void ORail(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.85f * w, -h, 0.75f * w, 1.25f * h);
    Seg(cr, w, h, -0.1f, 0, 0.1f, 0);
    cairo_rectangle(cr, 0.1f * w, -h, 0.75f * w, 1.25f * h);
    // Both radii are 0.1w, so the wheels stay round and grow with the width alone, while their
    // centres follow the height.
    for (float x : {-0.7f, -0.3f, 0.7f, 0.3f}) OracleEllipse(cr, x * w, 0.65 * h, 0.1 * w, 0.1 * w);
    Seg(cr, w, h, -1, 1, 1, 1);
}

inline void OAirFreight(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h,
         {-0.85f, 0, -1, -0.5f, -0.8f, -0.5f, -0.7f, -0.3f, -0.2f, -0.3f, -0.35f, -1, -0.1f, -1, 0.2f, -0.3f, 0.75f,
          -0.3f, 1, 0, 0.75f, 0.3f, 0.2f, 0.3f, -0.1f, 1, -0.35f, 1, -0.2f, 0.3f, -0.7f, 0.3f, -0.8f, 0.5f, -1, 0.5f},
         true);
}

inline void OWarehouse(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    Seg(cr, w, h, -1, -0.3f, 1, -0.3f);
    Seg(cr, w, h, -0.6f, 1, -0.6f, 0.2f);
    Seg(cr, w, h, -0.6f, 0.2f, -0.2f, 0.2f);
    Seg(cr, w, h, -0.2f, 1, -0.2f, 0.2f);
    OracleEllipse(cr, -0.3 * w, 0.5 * h, 0.05 * w, 0.05 * w);
}

inline void OCrossDockB(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    Seg(cr, w, h, -1, -0.6f, 1, -0.6f);
}

inline void OCrossDockA(cairo_t* cr, float w, float h)
{
    // Repeats the building, so A is B plus the curve;
    // CrossDockFillsItsBuildingAndStrokesTheFlowCurve relies on A having more points.
    OCrossDockB(cr, w, h);
    cairo_move_to(cr, -0.8f * w, -0.1f * h);
    cairo_curve_to(cr, -0.1f * w, -0.25f * h, 0.1f * w, 0.45f * h, 0.8f * w, 0.3f * h);
}

inline void OShipments(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {-1, -0.5f, 0.7f, -0.5f, 0.7f, -1, 1, 0, 0.7f, 1, 0.7f, 0.5f, -1, 0.5f}, true);
}

// The lid's circle: depth c, radius R, half-angle t in degrees.
inline void MRPLid(float w, float h, double& c, double& R, double& t)
{
    // A circle through the ends of a chord 2w wide that rises c above it has R = (w * w + c * c) /
    // (2c). At 12 x 14, c = 2.8, R is about 27.11 and t about 26.3. When w is below 0.2h, c = R =
    // w and t = 90, a half circle. Both half-sizes must be above zero, since c is a divisor.
    c = std::min(w, 0.2f * h);
    R = (w * w + c * c) / (2 * c);
    t = std::atan2(w, R - c) * 180 / M_PI;
}

inline void OMRPA(cairo_t* cr, float w, float h)
{
    double c, R, t;
    MRPLid(w, h, c, R, t);
    cairo_new_sub_path(cr);
    // The lid's front edge, swept backwards from left to right, so that the bottom arc can return
    // from right to left. The join and the close then supply the two straight sides.
    OracleRayArc(cr, -R, -h + 2 * c - 2 * R, 2 * R, 2 * R, 90 + t, -2 * t);
    OracleRayArc(cr, -R, h - 2 * R, 2 * R, 2 * R, 90 - t, 2 * t);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The back edge is a sub-path of its own, starting and ending at y = -h + c like the front
    // edge.
    OracleRayArc(cr, -R, -h, 2 * R, 2 * R, -(90 + t), 2 * t);
}

inline void OMRPB(cairo_t* cr, float w, float h)
{
    double c, R, t;
    MRPLid(w, h, c, R, t);
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -R, -h, 2 * R, 2 * R, -(90 + t), 2 * t);
    OracleRayArc(cr, -R, h - 2 * R, 2 * R, 2 * R, 90 - t, 2 * t);
    cairo_close_path(cr);
}

inline void OOperatorB(cairo_t* cr, float w, float)
{
    OracleEllipse(cr, 0, 0, 0.6 * w, 0.6 * w);
}

inline void OOperatorA(cairo_t* cr, float w, float h)
{
    OOperatorB(cr, w, h);
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -w, -h, 2 * w, 2 * h, 0, 180);
}

inline void OQuality(cairo_t* cr, float w, float h)
{
    Poly(cr, w, h, {-0.5f, -1, -1, -0.6f, -1, 0.6f, -0.5f, 1, 0.5f, 1, 1, 0.6f, 1, -0.6f, 0.5f, -1}, true);
}

inline void OVerbalB(cairo_t* cr, float, float h)
{
    OracleEllipse(cr, 0, -0.6 * h, 0.4 * h, 0.4 * h);
}

inline void OVerbalA(cairo_t* cr, float w, float h)
{
    OVerbalB(cr, w, h);
    // A fifth of the head's radius of 0.4h, used for both radii so that the eyes stay round.
    const double eye = 0.2 * 0.4 * h;
    OracleEllipse(cr, -0.35 * w, -0.75 * h, eye, eye);
    OracleEllipse(cr, 0.35 * w, -0.75 * h, eye, eye);
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -0.25f * w, -0.65f * h, 0.55f * w, 0.55f * w, 0, 180);
    cairo_close_path(cr);
    Seg(cr, w, h, -1, -0.1f, 0, 0);
    Seg(cr, w, h, 1, -0.1f, 0, 0);
    Seg(cr, w, h, 0, -0.2f, 0, 0.5f);
    Seg(cr, w, h, 0, 0.5f, -1, 1);
    Seg(cr, w, h, 0, 0.5f, 1, 1);
}

inline void OTimeline(cairo_t* cr, float w, float h)
{
    const float p[] = {-1, 1, -0.8f, 1, -0.8f, -1, -0.2f, -1, -0.2f, 1, 0.2f, 1, 0.2f, -1, 0.5f, -1, 0.5f, 1, 1, 1, 1, -1};
    // Eleven points give ten separate segments. The last pass reads up to p[21], so the bound must
    // change together with the list.
    for (int i = 0; i < 10; ++i) Seg(cr, w, h, p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3]);
}

inline void OOrders(cairo_t* cr, float w, float h)
{
    // The line for i = 10 lies at y = 0, and the one for i = 11 at 0.1h, on the top edge of the
    // rectangle below.
    for (int i = 0; i < 12; ++i) Seg(cr, w, h, -1, -(1 - 0.1f * i), 1, -(1 - 0.1f * i));
    cairo_rectangle(cr, -w, 0.1f * h, 2 * w, 0.9f * h);
}

inline void OControlCenter(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.75f * w, -h, 1.5f * w, 1.8f * h);
    cairo_rectangle(cr, -w, 0.8f * h, 2 * w, 0.2f * h);
}

// Our own stroke-to-outline: a path's figures flattened into polylines, and the area a pen of
// some width, cap, join, miter limit and dash pattern covers when it strokes them, as polygons
// that together cover that area under the non-zero winding rule.
#pragma once

#include <cstddef>
#include <vector>

#include "llib/gui/geometry.h"
#include "llib/gui/graphicspath.h"

// A point of a flattened figure; smooth marks a point inside a curve, where the pen turns
// slightly and joins are always round.
struct LPathStrokeVertex {
    double x = 0;
    double y = 0;
    bool smooth = false;
};

// One figure as a polyline. drawn: at least one line or curve was added after its start, so
// that a figure of one repeated point still gets round caps.
struct LPathStrokeFigure {
    std::vector<LPathStrokeVertex> points;
    bool closed = false;
    bool drawn = false;
};

// Caps and joins carry the values of LLineStyle (cap 0 flat, 1 square, 2 round; join 0 miter,
// 1 bevel, 2 round). Dashes: alternating on and off lengths starting with a dash, shifted by
// phase into the pattern; none for a solid line.
struct LPathStrokePen {
    double width = 1;
    int cap = 0;
    int join = 0;
    double miterLimit = 0;
    const double* dashes = nullptr;  // not owned
    size_t dashCount = 0;
    double dashPhase = 0;
};

// The stroked area: convex and fan-shaped polygons, each counter-clockwise in the y-down space.
class LPathStrokeOutline {
public:
    // Non-zero winding over all polygons.
    bool Contains(double x, double y) const;
    // False when there is no polygon point (an empty outline).
    bool GetBounds(double& left, double& top, double& right, double& bottom) const;

    std::vector<std::vector<LPointTemplate<double>>> polygons;
};

// The non-text segments of the list as figures, curves flattened to within tolerance. Points
// that are not finite numbers are left out.
void LPathStrokeFlatten(const LGraphicsPathSegment* first, double tolerance, std::vector<LPathStrokeFigure>& figures);

// The area the pen covers along the figures; nothing for a width that is not above 0.
// tolerance bounds the distance between round caps and joins and their polygons.
void LPathStrokeBuildOutline(const std::vector<LPathStrokeFigure>& figures, const LPathStrokePen& pen,
                             double tolerance, LPathStrokeOutline& outline);

// Whether the point is inside the area the pen covers along the segments' figures, as Contains
// of their whole outline answers; only what comes near the point is flattened and stroked.
bool LPathStrokeContains(const LGraphicsPathSegment* first, const LPathStrokePen& pen, double tolerance, double x,
                         double y);

// The bounds of the area the pen covers along the segments' figures, dashes aside, worked out
// from the lines and curves themselves instead of an outline: each edge's ends offset by half the
// width, each curve's turning points pushed out along its normal, miter tips, caps and the
// extreme points of round caps and joins. The stroked outline gives the same box to within its
// flattening. False (nothing set) where a curve bends tighter than half the width, whose inner
// side the outline alone measures; otherwise true, with left > right when nothing is drawn.
bool LPathStrokeExtents(const LGraphicsPathSegment* first, const LPathStrokePen& pen, double& left, double& top,
                        double& right, double& bottom);

// The flattening tolerance used for a pen of this width: fine enough that outlines stay well
// within a tenth of a unit of the exact stroke.
double LPathStrokeTolerance(double width);

// Arrow heads at connector ends: names, outlines relative to the end point and direction, how
// far the line is pulled back to meet the head, drawing, bounds and hit tests.
#pragma once

#include <cstdint>

#include "llib/graphics/brushinfo.h"
#include "llib/gui/geometry.h"
#include "object.h"

class KDPainter;
class LGraphicsPath;

typedef int32_t KDArrowType;

enum : KDArrowType {
    kKDArrowNone = 0,
    kKDArrowLines = 1,
    kKDArrowSolidTriangle = 2,
    kKDArrowOutlinedTriangle = 3,
    kKDArrowSolidDiamond = 4,
    kKDArrowOutlinedDiamond = 5,
    kKDArrowOutlinedCircle = 6,
    kKDArrowOpenedCircle = 7,
    kKDArrowOne = 8,
    kKDArrowZeroToOne = 9,
    kKDArrowOneMandatory = 10,
    kKDArrowMany = 11,
    kKDArrowZeroToMany = 12,
    kKDArrowOneToMany = 13,
    kKDArrowSolidCircle = 14,
    kKDArrowCircleCross = 15,
    kKDArrowOutlinedSquare = 16,
    kKDArrowSolidSquare = 17,
    kKDArrowLineUp = 18,
    kKDArrowLineDown = 19,
    kKDArrowTypeCount = 20,
};

// One head to draw. In the outlines a local point (u, v) stands for T - u d + v n with
// n = (-d.y, d.x): u measures back from the tip along the line, v across it.
struct KDArrowInfo {
    KDArrowType type = kKDArrowNone;
    float size = 0;         // s, document units
    Vec2<float> position;   // T, the tip: the connector's end point
    Vec2<float> direction;  // d, unit vector from the line towards the tip
};

const char* KDGetArrowHeadName(KDArrowType type);
// How far the connector's line stops short of its end point.
float KDGetArrowheadEnding(KDArrowType type, float size);

// Fills a solid head at once, or appends an outlined head to path for the caller to stroke
// with the line. With lightOnDark under the dark theme the brush turns white.
void KDDrawArrowhead(KDPainter& painter, LGraphicsPath& path, const KDArrowInfo& info, LBrushInfo& brush, float width,
                     const LLineStyle* style, bool lightOnDark);
LBoundingBox2T<float> KDArrowheadBounds(const KDArrowInfo& info, float width, const LLineStyle* style);
bool KDIsOverlapArrowhead(const Vec2<float>& point, const KDArrowInfo& info, float width, const LLineStyle* style,
                          float tolerance);
// Moves the path back along the line by the overhang of its stroke.
void AdjustPathToLineStyleAndWidth(LGraphicsPath& path, const KDArrowInfo& info, float width,
                                   const LLineStyle* style);

// --- Outline builders: each appends the head's figures to path ---

void MakeArrowHeadPathLines(LGraphicsPath& path, const KDArrowInfo& info);
void MakeArrowHeadPathTriangle(LGraphicsPath& path, const KDArrowInfo& info);
void MakeArrowHeadPathDiamond(LGraphicsPath& path, const KDArrowInfo& info);
void MakeArrowHeadPathCircle(LGraphicsPath& path, const KDArrowInfo& info);
void MakeArrowHeadPathCircleHalfOpen(LGraphicsPath& path, const KDArrowInfo& info);
void MakeArrowHeadPathOne(LGraphicsPath& path, const KDArrowInfo& info);
void MakeArrowHeadPathZeroToOne(LGraphicsPath& path, const KDArrowInfo& info);
void MakeArrowHeadPathOneMandatory(LGraphicsPath& path, const KDArrowInfo& info);
void MakeArrowHeadPathMany(LGraphicsPath& path, const KDArrowInfo& info);
void MakeArrowHeadPathZeroToMany(LGraphicsPath& path, const KDArrowInfo& info);
void MakeArrowHeadPathOneToMany(LGraphicsPath& path, const KDArrowInfo& info);
void SquareArrowHeadPathMake(LGraphicsPath& path, const KDArrowInfo& info);
void ArrowHeadCirclePathMake(LGraphicsPath& path, const KDArrowInfo& info);
void ArrowHeadLineUpPathMake(LGraphicsPath& path, const KDArrowInfo& info);
void ArrowHeadLineDownPathMake(LGraphicsPath& path, const KDArrowInfo& info);
// Builds the outline of any kind; nothing for "None" and unknown codes.
void KDMakeArrowHeadPath(LGraphicsPath& path, const KDArrowInfo& info);

// --- Fillers of the solid kinds ---

void DrawArrowheadTriangleSolid(KDPainter& painter, const KDArrowInfo& info, const LBrushInfo& brush);
void DrawArrowheadDiamondSolid(KDPainter& painter, const KDArrowInfo& info, const LBrushInfo& brush);
void DrawArrowheadCircleSolid(KDPainter& painter, const KDArrowInfo& info, const LBrushInfo& brush);
void DrawArrowheadSquareSolid(KDPainter& painter, const KDArrowInfo& info, const LBrushInfo& brush);

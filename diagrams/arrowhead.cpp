/*
 * Turns a head's kind, size, tip and direction into figures in a graphics path, then fills,
 * measures or hit-tests them. Builders place their points in local coordinates through
 * KDArrowPoint, and KDMakeArrowHeadPath picks the builder by kind; drawing, bounds and hit tests
 * all go through it, so they share one geometry. KDGetArrowheadEnding must agree with the
 * builders, because it decides where the connector's line stops and the head takes over. No state
 * is kept between calls: results go into the caller's path or straight to the painter.
 */
#include "arrowhead.h"

#include <cmath>

#include "llib/gen/darktheme.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"

// Indexed by the type code, so the order must follow the KDArrowType enum. A new kind needs its
// name at the same position, or the entries after it shift.
static const char* const kKDArrowHeadNames[kKDArrowTypeCount] = {
    "None",          "Lines",        "Solid Triangle", "Outlined Triangle", "Solid Diamond",
    "Outlined Diamond", "Outlined Circle", "Opened Circle", "One",           "Zero to One",
    "One Mandatory", "Many",         "Zero To Many",   "One To Many",       "Solid Circle",
    "Circle Cross",  "Outlined Square", "Solid Square", "Line Up",          "Line Down",
};

const char* KDGetArrowHeadName(KDArrowType type)
{
    // KDArrowType is a plain int32_t, so any integer can arrive here; the check keeps the index
    // within 0 to 19.
    if (type < 0 || type >= kKDArrowTypeCount) return "Unknown arrow head type";
    return kKDArrowHeadNames[type];
}

float KDGetArrowheadEnding(KDArrowType type, float s)
{
    // Each value is the depth of the head behind the tip, where the line meets its back. For size
    // 10 a triangle gives 10, a diamond 17.5, the half-open circle 8 and the two zero kinds 20.
    // Kinds under default let the line run right to the tip.
    switch (type) {
    case kKDArrowSolidTriangle:
    case kKDArrowOutlinedTriangle:
    case kKDArrowOutlinedCircle:
    case kKDArrowSolidCircle:
    case kKDArrowCircleCross:
    case kKDArrowOutlinedSquare:
    case kKDArrowSolidSquare: return s;
    case kKDArrowSolidDiamond:
    case kKDArrowOutlinedDiamond: return 1.75f * s;
    case kKDArrowOpenedCircle: return 0.8f * s;
    case kKDArrowZeroToOne:
    case kKDArrowZeroToMany: return 2 * s;
    default: return 0;
    }
}

// --- Local coordinates ---

// The document point of local (u, v).
static LPointTemplate<float> KDArrowPoint(const KDArrowInfo& info, float u, float v)
{
    // With the tip at (100, 50) and direction (1, 0), local (10, 4) becomes (90, 54). The
    // direction must have length 1, otherwise the head is scaled along with it.
    const Vec2<float>& t = info.position;
    const Vec2<float>& d = info.direction;
    return LPointTemplate<float>(t.x - u * d.x - v * d.y, t.y - u * d.y + v * d.x);
}

// A segment that starts a figure of its own.
static void KDArrowLine(LGraphicsPath& path, const KDArrowInfo& info, float u0, float v0, float u1, float v1)
{
    // Cleared before the segment so that it does not join what path already holds, and again after
    // it so that the next figure does not join the segment.
    path.figureOpen = 0;
    path.AddLine(KDArrowPoint(info, u0, v0), KDArrowPoint(info, u1, v1));
    path.figureOpen = 0;
}

static void KDArrowCircle(LGraphicsPath& path, const KDArrowInfo& info, float u, float radius)
{
    // Only the centre is placed through the local axes; a circle needs no turning, so the radius
    // is used as it is.
    const LPointTemplate<float> c = KDArrowPoint(info, u, 0);
    path.figureOpen = 0;
    path.AddCircle(c.x, c.y, radius);
    path.figureOpen = 0;
}

static void KDArrowPolygon(LGraphicsPath& path, const LPointTemplate<float>* points, unsigned long count)
{
    path.figureOpen = 0;
    path.AddLines(points, count);
    // Closing supplies the side from the last point to the first, so callers list each corner
    // once.
    path.CloseFigure();
    path.figureOpen = 0;
}

// --- Outline builders ---

void MakeArrowHeadPathLines(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    // The tip is the middle point, which makes both barbs one open figure with a join at the tip.
    // For size 10 the barbs end 10 back and 4 to either side.
    const LPointTemplate<float> p[3] = {KDArrowPoint(info, s, -0.4f * s), KDArrowPoint(info, 0, 0),
                                        KDArrowPoint(info, s, 0.4f * s)};
    path.figureOpen = 0;
    path.AddLines(p, 3);
    path.figureOpen = 0;
}

void MakeArrowHeadPathTriangle(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    const LPointTemplate<float> p[3] = {KDArrowPoint(info, 0, 0), KDArrowPoint(info, s, -0.4f * s),
                                        KDArrowPoint(info, s, 0.4f * s)};
    KDArrowPolygon(path, p, 3);
}

void MakeArrowHeadPathDiamond(LGraphicsPath& path, const KDArrowInfo& info)
{
    // Taking the length from KDGetArrowheadEnding puts the rear corner exactly where the line
    // stops. The outlined diamond has the same ending, so the solid code serves both. For size 10,
    // e is 17.5 and the widest point lies 8.75 back, 5.25 to either side.
    const float e = KDGetArrowheadEnding(kKDArrowSolidDiamond, info.size);
    const LPointTemplate<float> p[4] = {KDArrowPoint(info, 0, 0), KDArrowPoint(info, e / 2, -0.3f * e),
                                        KDArrowPoint(info, e, 0), KDArrowPoint(info, e / 2, 0.3f * e)};
    KDArrowPolygon(path, p, 4);
}

void MakeArrowHeadPathCircle(LGraphicsPath& path, const KDArrowInfo& info)
{
    // Centre and radius are both half the size, so the circle touches the tip and reaches back to
    // s, where the line ends.
    KDArrowCircle(path, info, info.size / 2, info.size / 2);
}

void MakeArrowHeadPathCircleHalfOpen(LGraphicsPath& path, const KDArrowInfo& info)
{
    // The same 0.8 factor as in KDGetArrowheadEnding: the line then ends on the middle of the arc.
    // Change both together.
    const float r = 0.8f * info.size;
    const float theta = float(std::atan2(info.direction.y, info.direction.x) * 57.2957795131);
    path.figureOpen = 0;
    // The arc is centred on the tip and covers the half facing the line, leaving the side ahead
    // open. For direction (1, 0) theta is 0 and the arc runs from 90 to 270 degrees, through 180,
    // which is straight back.
    path.AddArc(info.position.x - r, info.position.y - r, 2 * r, 2 * r, theta + 90, 180);
    path.figureOpen = 0;
}

void MakeArrowHeadPathOne(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    // A bar of length s across the line, half a size behind the tip. The line itself runs on to
    // the tip because this kind has no ending.
    KDArrowLine(path, info, s / 2, s / 2, s / 2, -s / 2);
}

void MakeArrowHeadPathZeroToOne(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    // The ring covers s to 2s behind the tip, 10 to 20 for size 10. The connector stops at 2s and
    // so stays out of the ring; the next segment restores the line between ring and tip.
    KDArrowCircle(path, info, 1.5f * s, s / 2);
    KDArrowLine(path, info, s, 0, 0, 0);
    KDArrowLine(path, info, s / 2, s / 2, s / 2, -s / 2);
}

void MakeArrowHeadPathOneMandatory(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    KDArrowLine(path, info, s / 2, s / 2, s / 2, -s / 2);
    KDArrowLine(path, info, s, s / 2, s, -s / 2);
}

// The crow's foot: from (s, 0) out to both sides of the tip.
static void KDArrowCrowsFoot(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    // The toes end level with the tip, s / 2 to either side. The middle toe is not drawn here: it
    // is the connector's own line, or the segment that MakeArrowHeadPathZeroToMany adds.
    KDArrowLine(path, info, s, 0, 0, s / 2);
    KDArrowLine(path, info, s, 0, 0, -s / 2);
}

void MakeArrowHeadPathMany(LGraphicsPath& path, const KDArrowInfo& info)
{
    KDArrowCrowsFoot(path, info);
}

void MakeArrowHeadPathZeroToMany(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    // Same ring and bridging segment as in MakeArrowHeadPathZeroToOne; the foot spreads from s,
    // the point where the ring ends.
    KDArrowCircle(path, info, 1.5f * s, s / 2);
    KDArrowLine(path, info, s, 0, 0, 0);
    KDArrowCrowsFoot(path, info);
}

void MakeArrowHeadPathOneToMany(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    // The bar crosses the line at s, the point from which the foot spreads.
    KDArrowLine(path, info, s, s / 2, s, -s / 2);
    KDArrowCrowsFoot(path, info);
}

void SquareArrowHeadPathMake(LGraphicsPath& path, const KDArrowInfo& info)
{
    // Parallel to the drawing's axes whatever the direction.
    const float s = info.size;
    // Only the centre follows the direction. For size 10 and direction (0.6, 0.8) it lies 3 left
    // and 4 above the tip in coordinates, so the square spans x from -8 to 2 around the tip.
    const LPointTemplate<float> c = KDArrowPoint(info, s / 2, 0);
    path.figureOpen = 0;
    path.AddRectangle(c.x - s / 2, c.y - s / 2, s, s);
    path.figureOpen = 0;
}

void ArrowHeadCirclePathMake(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    const LPointTemplate<float> c = KDArrowPoint(info, s / 2, 0);
    MakeArrowHeadPathCircle(path, info);
    path.figureOpen = 0;
    // The cross is built in document coordinates, so it stays upright for any direction, and its
    // arms end on the ring. The clearing between the two lines keeps them from being connected.
    path.AddLine(c.x - s / 2, c.y, c.x + s / 2, c.y);
    path.figureOpen = 0;
    path.AddLine(c.x, c.y - s / 2, c.x, c.y + s / 2);
    path.figureOpen = 0;
}

void ArrowHeadLineUpPathMake(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    // The sideways offset changes y by v times direction.x, so v takes the opposite sign to
    // direction.x and the offset goes towards smaller y. For size 10, directions (1, 0) and (-1,
    // 0) both end 5 below the tip's y value, on opposite sides in x.
    KDArrowLine(path, info, 0, 0, s, info.direction.x < 0 ? s / 2 : -s / 2);
}

void ArrowHeadLineDownPathMake(LGraphicsPath& path, const KDArrowInfo& info)
{
    const float s = info.size;
    // Mirror of the line-up case: v takes the sign of direction.x, so a horizontal connector gets
    // its far end at a larger y than the tip.
    KDArrowLine(path, info, 0, 0, s, info.direction.x > 0 ? s / 2 : -s / 2);
}

void KDMakeArrowHeadPath(LGraphicsPath& path, const KDArrowInfo& info)
{
    // Solid and outlined variants share a builder; whether the result is filled or stroked is
    // settled in KDDrawArrowhead.
    switch (info.type) {
    case kKDArrowLines: MakeArrowHeadPathLines(path, info); break;
    case kKDArrowSolidTriangle:
    case kKDArrowOutlinedTriangle: MakeArrowHeadPathTriangle(path, info); break;
    case kKDArrowSolidDiamond:
    case kKDArrowOutlinedDiamond: MakeArrowHeadPathDiamond(path, info); break;
    case kKDArrowOutlinedCircle:
    case kKDArrowSolidCircle: MakeArrowHeadPathCircle(path, info); break;
    case kKDArrowOpenedCircle: MakeArrowHeadPathCircleHalfOpen(path, info); break;
    case kKDArrowOne: MakeArrowHeadPathOne(path, info); break;
    case kKDArrowZeroToOne: MakeArrowHeadPathZeroToOne(path, info); break;
    case kKDArrowOneMandatory: MakeArrowHeadPathOneMandatory(path, info); break;
    case kKDArrowMany: MakeArrowHeadPathMany(path, info); break;
    case kKDArrowZeroToMany: MakeArrowHeadPathZeroToMany(path, info); break;
    case kKDArrowOneToMany: MakeArrowHeadPathOneToMany(path, info); break;
    case kKDArrowCircleCross: ArrowHeadCirclePathMake(path, info); break;
    case kKDArrowOutlinedSquare:
    case kKDArrowSolidSquare: SquareArrowHeadPathMake(path, info); break;
    case kKDArrowLineUp: ArrowHeadLineUpPathMake(path, info); break;
    case kKDArrowLineDown: ArrowHeadLineDownPathMake(path, info); break;
    default: break;
    }
}

// --- Solid kinds ---

static void KDFillArrowOutline(KDPainter& painter, const KDArrowInfo& info, const LBrushInfo& brush)
{
    // A path of its own keeps the connector's line, which the caller may be collecting, out of the
    // fill.
    LGraphicsPath head;
    head.SetFillMode(1);
    KDMakeArrowHeadPath(head, info);
    painter.FillPath(brush, head);
}

void DrawArrowheadTriangleSolid(KDPainter& painter, const KDArrowInfo& info, const LBrushInfo& brush)
{
    // The shape comes from info.type, not from the function called; the same holds for the other
    // three fillers.
    KDFillArrowOutline(painter, info, brush);
}

void DrawArrowheadDiamondSolid(KDPainter& painter, const KDArrowInfo& info, const LBrushInfo& brush)
{
    KDFillArrowOutline(painter, info, brush);
}

void DrawArrowheadCircleSolid(KDPainter& painter, const KDArrowInfo& info, const LBrushInfo& brush)
{
    KDFillArrowOutline(painter, info, brush);
}

void DrawArrowheadSquareSolid(KDPainter& painter, const KDArrowInfo& info, const LBrushInfo& brush)
{
    KDFillArrowOutline(painter, info, brush);
}

// --- Drawing, bounds and hit tests ---

void AdjustPathToLineStyleAndWidth(LGraphicsPath& path, const KDArrowInfo& info, float width,
                                   const LLineStyle* style)
{
    const LBoundingBox2T<float> s = path.GetBounds(width, style);
    const LBoundingBox2T<float> g = path.GetBounds();
    const float l = s.left - g.left, r = s.right - g.right;
    const float t = s.top - g.top, b = s.bottom - g.bottom;
    // Per axis the larger overhang counts, whichever side it is on, and its sign is dropped below:
    // the direction alone decides which way to move. Overhangs of 1 left and 3 right with
    // direction (1, 0) shift the head by -3 in x.
    const float mx = std::fabs(l) > std::fabs(r) ? l : r;
    const float my = std::fabs(t) > std::fabs(b) ? t : b;
    path.Translate(-std::fabs(mx) * info.direction.x, -std::fabs(my) * info.direction.y);
}

void KDDrawArrowhead(KDPainter& painter, LGraphicsPath& path, const KDArrowInfo& info, LBrushInfo& brush,
                     float width, const LLineStyle* style, bool lightOnDark)
{
    // brush belongs to the caller and keeps the new colour after the return, also for kinds that
    // are merely appended to path.
    if (lightOnDark && LDarkThemeIsEnabledGlobal()) brush.colour = LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255);
    switch (info.type) {
    case kKDArrowSolidTriangle: DrawArrowheadTriangleSolid(painter, info, brush); return;
    case kKDArrowSolidDiamond: DrawArrowheadDiamondSolid(painter, info, brush); return;
    case kKDArrowSolidCircle: DrawArrowheadCircleSolid(painter, info, brush); return;
    case kKDArrowSolidSquare: DrawArrowheadSquareSolid(painter, info, brush); return;
    case kKDArrowOpenedCircle:
    case kKDArrowOne:
    case kKDArrowZeroToOne:
    case kKDArrowOneMandatory:
    case kKDArrowMany:
    case kKDArrowZeroToMany:
    // These are appended at their exact place, without the pull-back for stroke width, so they
    // keep meeting the line where KDGetArrowheadEnding ends it.
    case kKDArrowOneToMany: KDMakeArrowHeadPath(path, info); return;
    case kKDArrowLines:
    case kKDArrowOutlinedTriangle:
    case kKDArrowOutlinedDiamond:
    case kKDArrowOutlinedCircle:
    case kKDArrowCircleCross:
    case kKDArrowOutlinedSquare:
    case kKDArrowLineUp:
    case kKDArrowLineDown: {
        // Only the head is pulled back, not the line the caller may already have in path.
        LGraphicsPath head;
        KDMakeArrowHeadPath(head, info);
        AdjustPathToLineStyleAndWidth(head, info, width, style);
        path.figureOpen = 0;
        path.AddPath(head, false);
        path.figureOpen = 0;
        return;
    }
    default: return;
    }
}

LBoundingBox2T<float> KDArrowheadBounds(const KDArrowInfo& info, float width, const LLineStyle* style)
{
    if (info.type <= kKDArrowNone || info.type >= kKDArrowTypeCount) return LBoundingBox2T<float>();
    LGraphicsPath head;
    KDMakeArrowHeadPath(head, info);
    // The solid triangle is filled without a stroke, so its bare outline is its extent; width and
    // style are ignored.
    if (info.type == kKDArrowSolidTriangle) return head.GetBounds();
    return head.GetBounds(width, style);
}

bool KDIsOverlapArrowhead(const Vec2<float>& point, const KDArrowInfo& info, float width, const LLineStyle* style,
                          float tolerance)
{
    if (info.type <= kKDArrowNone || info.type >= kKDArrowTypeCount) return false;
    // The tolerance is a lower limit for the stroke width tested: a line of width 1 with tolerance
    // 4 is tested as 4 wide.
    const float w = width > tolerance ? width : tolerance;
    LGraphicsPath head;
    // The same fill mode as in KDFillArrowOutline, so the inside test agrees with the area
    // painted.
    head.SetFillMode(1);
    KDMakeArrowHeadPath(head, info);
    // For the solid triangle the inside alone decides, so neither width nor tolerance widens it.
    // The solid diamond also accepts points near its edge through the outline test.
    if (info.type == kKDArrowSolidTriangle) return head.IsPointInside(point.x, point.y);
    if (info.type == kKDArrowSolidDiamond && head.IsPointInside(point.x, point.y)) return true;
    return head.IsPointInOutline(point.x, point.y, w, style);
}

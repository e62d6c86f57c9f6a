/*
 * Builds the outlines, text boxes, anchors and factories of 32 flowchart shapes and gathers them
 * in one table indexed by kind. The path functions take half-sizes and draw around a centre at (0,
 * 0) with y growing downwards; shallow curved sides come from a chord helper that can fall back to
 * a straight line. KDMakeFlowchartFactory hands the table on, and an entry's last field makes the
 * factory for that kind's symbol and node, which are tied to the table by the same index. An
 * entry's position and the index in its class declaration must therefore agree.
 */
#include "catalogues/symbol_flowchart.h"

#include <algorithm>
#include <cmath>

#include "catalogues/pathkind.h"
#include "catalogues/symbol_arrow.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "pathsymbol.h"
#include "llib/gui/richtextarea.h"

using KDPoint = LPointTemplate<float>;

// --- Chord arcs ---

KDChordArc KDMakeChordArc(float a, float s)
{
    // Here a is half the chord's length and s the height of the arc above the chord. Callers pass
    // the result straight to KDAddChordArc without checking it, so the values a fresh KDChordArc
    // holds decide how a degenerate size is drawn.
    KDChordArc arc;
    // Written as a negated comparison so that a NaN s is turned away as well; s <= 0 would let it
    // through. A zero s would divide by zero in the next step.
    if (!(s > 0) || !std::isfinite(a)) return arc;
    // Follows from a * a + (R - s) * (R - s) = R * R. With a = 9 and s = 2, the wave of a Document
    // at half-size (18, 10), this is 85 / 4 = 21.25.
    arc.radius = (a * a + s * s) / (2 * s);
    // Half the angle the arc spans, in degrees: atan2(9, 19.25) is about 25.06. When s equals a,
    // the arc is a half circle and radius - s is 0; atan2 still yields 90 there, where a quotient
    // would divide by zero.
    arc.theta = float(std::atan2(double(a), double(arc.radius - s)) * 57.2957795131);
    // A tiny positive s can push the radius past the range of a float: a = 10 with s = 1e-38 gives
    // 5e39, which becomes infinite. Such an arc can't be told from its chord, so it is marked for
    // the straight line.
    arc.flat = !std::isfinite(arc.radius) || !std::isfinite(arc.theta);
    return arc;
}

// The arc of the chord's circle whose box starts at (x, y), from "from" to "to"; the straight
// chord when the arc is flat.
static void KDAddChordArc(LGraphicsPath& path, const KDChordArc& arc, float x, float y, float start, float sweep,
                          KDPoint from, KDPoint to)
{
    // The line runs between the same end points as the arc, so the neighbouring pieces of the
    // outline still meet and the callers need no case of their own.
    if (arc.flat) {
        path.AddLine(from, to);
        return;
    }
    // The box is that of the whole circle, hence twice the radius each way. Angles are in degrees
    // from the positive x axis and, with y downwards, a positive sweep runs clockwise on screen.
    // The end points must agree with start and sweep, as they are not used here.
    path.AddArc(x, y, 2 * arc.radius, 2 * arc.radius, start, sweep);
}

// The last point must not repeat the first, since closing the figure adds the final edge. Closing
// also ends the figure, so whatever a caller adds next starts apart from the polygon.
static void KDClosedPolygon(LGraphicsPath& path, const KDPoint* points, unsigned count)
{
    path.AddLines(points, count);
    path.CloseFigure();
}

// The open wave along the bottom of a sheet: from (right, h - s) over a crest up to the
// middle, then down through a trough to (left, h - s). The chord (a, s) spans a quarter each.
static void KDSheetWave(LGraphicsPath& path, const KDChordArc& arc, float left, float right, float h, float s)
{
    // The arc must have been made with a equal to a quarter of right - left, or the two arcs won't
    // meet in the middle. Document passes 0.5 w for a width of 2 w, the multi document 0.425 w for
    // 1.7 w.
    const float R = arc.radius, th = arc.theta;
    const float mid = (left + right) / 2;
    const float crest = (mid + right) / 2, trough = (left + mid) / 2;
    // The first circle has its top at h - 2 s and is walked right to left, the second has its
    // bottom at h. At half-size (18, 10) with s = 2 the wave leaves (18, 8), peaks at (9, 6),
    // crosses (0, 8), dips to (-9, 10) and ends at (-18, 8), so it stays inside the box.
    KDAddChordArc(path, arc, crest - R, h - 2 * s, th - 90, -2 * th, KDPoint(right, h - s), KDPoint(mid, h - s));
    KDAddChordArc(path, arc, trough - R, h - 2 * R, 90 - th, 2 * th, KDPoint(mid, h - s), KDPoint(left, h - s));
}

// --- Kinds 0 to 15 ---

void MakeStartEndPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The ends are half ellipses r wide and h high. They are true half circles while h is at most
    // half of w; in a narrower symbol the cap at 0.5 w keeps a straight stretch between them. At
    // (18, 10) r is 9 and the top edge runs from -9 to 9.
    const float r = std::min(h, 0.5f * w);
    // Starts at the bottom of the left end and goes clockwise over the left to the top, where the
    // top edge takes over. The right end then runs from top to bottom, and the last line returns
    // to the starting point.
    path.AddArc(-w, -h, 2 * r, 2 * h, 90, 180);
    path.LineTo(KDPoint(w - r, -h));
    path.AddArc(w - 2 * r, -h, 2 * r, 2 * h, -90, 180);
    path.LineTo(KDPoint(-(w - r), h));
    path.CloseFigure();
}

void MakeDecisionPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{0, -h}, {w, 0}, {0, h}, {-w, 0}};
    KDClosedPolygon(path, p, 4);
}

// Distance of the side bars from the edges, limited by both dimensions so that a very wide or very
// tall symbol keeps slim bars. At (18, 10) it is min(3.06, 3) = 3. Internal Storage uses it as
// well, so a change here moves its vertical line and its text box too.
static float KDSubProcessInset(const Vec2<float>& halfSize)
{
    return std::min(0.17f * halfSize.x, 0.3f * halfSize.y);
}

// Draws the frame together with both bars. It serves as the stroke half of MakeSubProcessPath and,
// by itself, as the icon path in the table.
void MakeSubProcessLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float d = KDSubProcessInset(halfSize);
    KDRectanglePath(path, halfSize);
    path.AddLine(-(w - d), -h, -(w - d), h);
    // Clearing figureOpen makes the next piece begin a new figure without closing the current one.
    // Without it the path would join the two bars by a diagonal from the bottom of the left one to
    // the top of the right one. The other line drawings below use it for the same reason.
    path.figureOpen = 0;
    path.AddLine(w - d, -h, w - d, h);
}

// Fill and stroke are separate because the bars are bare lines, which belong to the stroke but add
// no area. The fill gets just the rectangle.
void MakeSubProcessPath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    KDRectanglePath(fillPath, halfSize);
    MakeSubProcessLinePath(strokePath, halfSize);
}

// The base box with inset more taken off each side, neither half below 0.
static LBoundingBox2T<float> KDInsetTextBox(const Vec2<float>& halfSize, float inset)
{
    const float tx = std::max(0.0f, halfSize.x - inset - 0.5f);
    const float ty = std::max(0.0f, halfSize.y - 0.5f);
    return LBoundingBox2T<float>(-tx, -ty, tx, ty);
}

static LBoundingBox2T<float> KDSubProcessTextBox(const Vec2<float>& halfSize)
{
    return KDInsetTextBox(halfSize, KDSubProcessInset(halfSize));
}

void MakeDocumentPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The cap at 0.5 w keeps the wave no taller than a half circle over each quarter of the width.
    // While 0.2 h is the smaller value, the wave's middle line lies at 0.8 h, where the sheet
    // anchors of the bottom row are placed.
    const float s = std::min(0.5f * w, 0.2f * h);
    const KDChordArc arc = KDMakeChordArc(0.5f * w, s);
    // The order matters: the points go from the lower left round to the lower right, which is
    // where KDSheetWave begins. The wave ends back on the first point, so closing adds no visible
    // edge.
    const KDPoint p[] = {{-w, h - s}, {-w, -h}, {w, -h}, {w, h - s}};
    path.AddLines(p, 4);
    KDSheetWave(path, arc, -w, w, h, s);
    path.CloseFigure();
}

// The top edge is shifted right against the bottom one by 0.3 w, so the slanted sides cross y = 0
// at -0.85 w and 0.85 w. The slanted anchors sit on those points; change 0.7 here and they must
// follow.
void MakeInputOutputPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{-0.7f * w, -h}, {w, -h}, {0.7f * w, h}, {-w, h}};
    KDClosedPolygon(path, p, 4);
}

// Input/Output and Manual Operation: the slanted sides leave 0.7 of the box.
static LBoundingBox2T<float> KDSlantedTextBox(const Vec2<float>& halfSize)
{
    // At 0.7 of the height the slanted sides are still at least 0.7 w from the centre, so the
    // corners of the box stay inside both shapes. Half-size (18, 10) gives 12.1 by 6.5, and a tiny
    // symbol gives 0 instead of a negative extent.
    const float tx = std::max(0.0f, 0.7f * halfSize.x - 0.5f);
    const float ty = std::max(0.0f, 0.7f * halfSize.y - 0.5f);
    return LBoundingBox2T<float>(-tx, -ty, tx, ty);
}

// The depth of the curved sides of External Data and Database, and their chord (h, s).
static float KDSideDepth(const Vec2<float>& halfSize)
{
    // At (18, 10) this is min(9, 2) = 2. With the half height 10 as the half chord, the radius is
    // 104 / 4 = 26 and theta about 22.6 degrees.
    return std::min(0.5f * halfSize.x, 0.2f * halfSize.y);
}

// The convex left side from (-w + s, -h) through (-w, 0) to (-w + s, h).
static void KDConvexLeftSide(LGraphicsPath& path, const KDChordArc& arc, float w, float h, float s)
{
    // The circle's centre is at (-w + radius, 0), so its leftmost point touches the box. The sweep
    // is negative to go from top to bottom by way of the left; at (18, 10) it runs from (-16, -10)
    // through (-18, 0) to (-16, 10).
    KDAddChordArc(path, arc, -w, -arc.radius, arc.theta - 180, -2 * arc.theta, KDPoint(-w + s, -h),
                  KDPoint(-w + s, h));
}

void MakeExternalDataPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float s = KDSideDepth(halfSize);
    const KDChordArc arc = KDMakeChordArc(h, s);
    KDConvexLeftSide(path, arc, w, h, s);
    // Runs upwards from (w, h) to (w, -h) and bows inwards to (w - s, 0). The bottom edge is the
    // join the path makes from the end of the left side, and closing the figure gives the top
    // edge, so this arc has to start at the bottom.
    KDAddChordArc(path, arc, w - s, -arc.radius, 180 - arc.theta, 2 * arc.theta, KDPoint(w, h), KDPoint(w, -h));
    path.CloseFigure();
}

// The closed cylinder: the left end as External Data's, the right end convex.
static void KDDatabaseOutline(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float s = KDSideDepth(halfSize);
    const KDChordArc arc = KDMakeChordArc(h, s);
    KDConvexLeftSide(path, arc, w, h, s);
    // Also walked from bottom to top, but about a centre at (w - radius, 0), so it bulges out to
    // (w, 0). Its ends lie s further in than those of External Data, at w - s.
    KDAddChordArc(path, arc, w - 2 * arc.radius, -arc.radius, arc.theta, -2 * arc.theta, KDPoint(w - s, h),
                  KDPoint(w - s, -h));
    path.CloseFigure();
}

void MakeDatabaseLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float s = KDSideDepth(halfSize);
    const KDChordArc arc = KDMakeChordArc(h, s);
    KDDatabaseOutline(path, halfSize);
    // The near rim of the cylinder's end, the mirror image of the right side about x = w - s. At
    // half-size (18, 10) both arcs share the ends at x = 16; the outline bulges to 18 and this one
    // to 14. It needs the outline closed first, or it would be joined on to it.
    KDAddChordArc(path, arc, w - 2 * s, -arc.radius, 180 - arc.theta, 2 * arc.theta, KDPoint(w - s, h),
                  KDPoint(w - s, -h));
}

// The fill takes the outline alone. The inner rim is a bare arc, and filling would close it along
// its chord into an area of its own.
void MakeDatabasePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    KDDatabaseOutline(fillPath, halfSize);
    MakeDatabaseLinePath(strokePath, halfSize);
}

// Not centred: the left side gives up the depth s once, the right side twice, because the inner
// rim reaches back to w - 2 s. At (18, 10) the box runs from -15.5 to 13.5.
static LBoundingBox2T<float> KDDatabaseTextBox(const Vec2<float>& halfSize)
{
    const float s = KDSideDepth(halfSize);
    const float ty = std::max(0.0f, halfSize.y - 0.5f);
    return LBoundingBox2T<float>(-std::max(0.0f, halfSize.x - s - 0.5f), -ty,
                                 std::max(0.0f, halfSize.x - 2 * s - 0.5f), ty);
}

// Half the height of the top and bottom ellipses. The 0.3 h limit leaves a straight side of at
// least 1.4 h between them; at (18, 10) the value is min(3.6, 3) = 3.
static float KDDiskEllipse(const Vec2<float>& halfSize)
{
    return std::min(0.2f * halfSize.x, 0.3f * halfSize.y);
}

void MakeDiskStorageLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float e = KDDiskEllipse(halfSize);
    // The lid is a full ellipse, so the stroke shows its front edge as well as the back edge that
    // the fill outline follows.
    path.AddArc(-w, -h, 2 * w, 2 * e, 0, 360);
    path.figureOpen = 0;
    path.AddLine(-w, e - h, -w, h - e);
    path.figureOpen = 0;
    // From the left side under the bottom to the right side; the negative sweep makes it pass
    // through the lowest point. LineTo then continues up the right side in the same figure.
    path.AddArc(-w, h - 2 * e, 2 * w, 2 * e, -180, -180);
    path.LineTo(KDPoint(w, e - h));
    path.figureOpen = 0;
    // A second rim, e below the lid's front edge. With h = 10 and e = 3 it starts and ends at y =
    // -4 and dips to -1, while the lid's own front edge dips to -4.
    path.AddArc(-w, e - h, 2 * w, 2 * e, 0, 180);
}

void MakeDiskStoragePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float e = KDDiskEllipse(halfSize);
    // Over the back of the lid from right to left, then under the bottom from left to right. The
    // path's join between the arcs is the left side and closing the figure makes the right one, so
    // the silhouette needs no lines of its own.
    fillPath.AddArc(-w, -h, 2 * w, 2 * e, 0, -180);
    fillPath.AddArc(-w, h - 2 * e, 2 * w, 2 * e, -180, -180);
    fillPath.CloseFigure();
    MakeDiskStorageLinePath(strokePath, halfSize);
}

void MakeManualInputPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{-w, -0.5f * h}, {-w, h}, {w, h}, {w, -h}};
    KDClosedPolygon(path, p, 4);
}

void MakeCardPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // One length for both directions keeps the cut at 45 degrees. As c is at most half of either
    // half-size, the left edge still contains y = 0 and the top edge x = 0, where two of the
    // anchors sit. At (18, 10) the cut goes from (-18, -5) to (-13, -10).
    const float c = std::min(0.5f * w, 0.5f * h);
    const KDPoint p[] = {{-w, c - h}, {c - w, -h}, {w, -h}, {w, h}, {-w, h}};
    KDClosedPolygon(path, p, 5);
}

void MakeDisplayPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float s = std::min(0.5f * w, 0.3f * h);
    const KDChordArc arc = KDMakeChordArc(h, s);
    // The lower half of the point on the left. The bottom edge is the join to the arc's start at
    // (w - s, h), and closing the figure draws the upper half of the point. At (18, 10) s is 3, so
    // the point is 3 deep and the right side bulges by 3.
    path.AddLine(-w, 0, s - w, h);
    KDAddChordArc(path, arc, w - 2 * arc.radius, -arc.radius, arc.theta, -2 * arc.theta, KDPoint(w - s, h),
                  KDPoint(w - s, -h));
    path.LineTo(KDPoint(s - w, -h));
    path.CloseFigure();
}

// The text keeps clear of the curved side by its depth at 0.2 of the height, not the 0.3 drawn.
static LBoundingBox2T<float> KDDisplayTextBox(const Vec2<float>& halfSize)
{
    return KDInsetTextBox(halfSize, std::min(0.5f * halfSize.x, 0.2f * halfSize.y));
}

void MakeManualOperationPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{-w, -h}, {w, -h}, {0.7f * w, h}, {-0.7f * w, h}};
    KDClosedPolygon(path, p, 4);
}

// Width of the pointed ends, shared by the outline and the text box so that the text stays between
// them. At (18, 10) it is 3, giving corners at x = -15 and 15.
static float KDPreparationInset(const Vec2<float>& halfSize)
{
    return std::min(0.5f * halfSize.x, 0.3f * halfSize.y);
}

void MakePreparationPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float d = KDPreparationInset(halfSize);
    const KDPoint p[] = {{-w, 0}, {d - w, h}, {w - d, h}, {w, 0}, {w - d, -h}, {d - w, -h}};
    KDClosedPolygon(path, p, 6);
}

static LBoundingBox2T<float> KDPreparationTextBox(const Vec2<float>& halfSize)
{
    return KDInsetTextBox(halfSize, KDPreparationInset(halfSize));
}

// Depth of the horizontal line below the top edge. The drawing and the text box must both use it;
// at (18, 10) it is min(1.8, 2) = 1.8.
static float KDInternalStorageD2(const Vec2<float>& halfSize)
{
    return std::min(0.1f * halfSize.x, 0.2f * halfSize.y);
}

void MakeInternalStorageLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float d1 = KDSubProcessInset(halfSize), d2 = KDInternalStorageD2(halfSize);
    KDRectanglePath(path, halfSize);
    // The vertical line is d1 from the left edge and the horizontal one d2 from the top. They
    // cross near the upper left corner and both run the full length of the box.
    path.AddLine(d1 - w, -h, d1 - w, h);
    path.figureOpen = 0;
    path.AddLine(-w, d2 - h, w, d2 - h);
}

void MakeInternalStoragePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    KDRectanglePath(fillPath, halfSize);
    MakeInternalStorageLinePath(strokePath, halfSize);
}

// Right of the vertical line and below the horizontal one; the right and bottom edges are not
// clamped, so a tiny symbol gets a box with no area.
static LBoundingBox2T<float> KDInternalStorageTextBox(const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // At half-size (18, 10) the insets are 3 and 1.8, so the box runs from (-14.5, -7.7) to (17.5,
    // 9.5).
    return LBoundingBox2T<float>(std::min(0.0f, KDSubProcessInset(halfSize) - w + 0.5f),
                                 std::min(0.0f, KDInternalStorageD2(halfSize) - h + 0.5f), w - 0.5f, h - 0.5f);
}

void MakeSequentialStorageLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The circle has radius h and its centre at h - w, so it touches the left edge whatever the
    // width. At (18, 10) it is centred at -8 and ends at x = 2; the line then goes from its lowest
    // point (-8, 10) to the right edge.
    KDCirclePath(path, h - w, 0, h);
    path.AddLine(h - w, h, w, h);
}

void MakeSequentialStoragePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDCirclePath(fillPath, h - w, 0, h);
    MakeSequentialStorageLinePath(strokePath, halfSize);
}

// The circle's bounding square inset by 0.5.
static LBoundingBox2T<float> KDSequentialStorageTextBox(const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // At (18, 10) this runs from -17.5 to 1.5 across and from -9.5 to 9.5 down. It is centred on
    // the circle, not on the symbol, which is why the symbol class below supplies its own text
    // position.
    return LBoundingBox2T<float>(0.5f - w, 0.5f - h, 2 * h - w - 0.5f, h - 0.5f);
}

// --- Kinds 16 to 31 ---

void MakePunchedTapePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float s = std::min(0.5f * w, 0.2f * h);
    const KDChordArc arc = KDMakeChordArc(0.5f * w, s);
    const float R = arc.radius, th = arc.theta;
    // The top wave swings about y = -h, first down to -h + s, then up to -h - s. With h = 10 and s
    // = 2 the crest reaches -12, above the nominal box. The bottom wave swings about h - s and
    // stays inside, so the top anchor is at -1 and the bottom one at 0.8.
    KDAddChordArc(path, arc, -0.5f * w - R, -h - 2 * R + s, 90 + th, -2 * th, KDPoint(-w, -h), KDPoint(0, -h));
    KDAddChordArc(path, arc, 0.5f * w - R, -h - s, -90 - th, 2 * th, KDPoint(0, -h), KDPoint(w, -h));
    KDSheetWave(path, arc, -w, w, h, s);
    path.CloseFigure();
}

void MakeFlowchartConnectorPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipsePath(path, halfSize);
}

void KDExtractPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{0, -h}, {w, h}, {-w, h}};
    KDClosedPolygon(path, p, 3);
}

void KDMergePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{-w, -h}, {w, -h}, {0, h}};
    KDClosedPolygon(path, p, 3);
}

// The diamond is closed before the horizontal line is added, so the line is a figure of its own
// from corner to corner.
void KDSortPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{0, -h}, {-w, 0}, {0, h}, {w, 0}};
    KDClosedPolygon(path, p, 4);
    const KDPoint line[] = {{-w, 0}, {w, 0}};
    path.AddLines(line, 2);
}

// The circle and the cross depend on the half width alone. The factor is the cosine of 45 degrees,
// which puts the ends of both diagonals on the circle: for w = 10 they lie at 7.07 in x and y.
void KDSummingJunctionPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x;
    const float d = 0.70710677f * w;
    KDCirclePath(path, 0, 0, w);
    path.figureOpen = 0;
    path.AddLine(d, d, -d, -d);
    path.figureOpen = 0;
    path.AddLine(-d, d, d, -d);
}

// Deliberate: the circle's radius is w and the vertical stroke spans +-h.
void KDOrPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDCirclePath(path, 0, 0, w);
    path.figureOpen = 0;
    path.AddLine(-w, 0, w, 0);
    path.figureOpen = 0;
    path.AddLine(0, -h, 0, h);
}

// Straight sides down to y = 0, then a point at the bottom. The two anchors at y = 0 sit on the
// corners where the sides turn inwards.
void KDOffPagePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{-w, -h}, {-w, 0}, {0, h}, {w, 0}, {w, -h}};
    KDClosedPolygon(path, p, 5);
}

// The point order is deliberate: going from the upper right to the lower left makes the slanted
// edges cross at (0, 0), giving two triangles tip to tip. Listing the corners in turn would give a
// plain rectangle.
void KDCollatePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{-w, -h}, {w, -h}, {-w, h}, {w, h}};
    KDClosedPolygon(path, p, 4);
}

void KDParallelModePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The diamonds are 0.25 w wide in all and centred at -0.5 w, 0 and 0.5 w, so gaps of 0.25 w
    // remain between them. Each is closed as its own figure.
    const float q = 0.25f * h, e = 0.125f * w;
    const KDPoint diamonds[3][4] = {{{0, -q}, {-e, 0}, {0, q}, {e, 0}},
                                    {{-0.5f * w, -q}, {-0.625f * w, 0}, {-0.5f * w, q}, {-0.375f * w, 0}},
                                    {{0.5f * w, -q}, {0.625f * w, 0}, {0.5f * w, q}, {0.375f * w, 0}}};
    for (const auto& d : diamonds) KDClosedPolygon(path, d, 4);
    path.figureOpen = 0;
    path.AddLine(-w, -h, w, -h);
    path.figureOpen = 0;
    path.AddLine(-w, h, w, h);
}

// Three sides of a rectangle, left open on the right; closing it would draw the missing side.
void KDAnnotation1PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{w, -h}, {-w, -h}, {-w, h}, {w, h}};
    path.AddLines(p, 4);
}

// The bracket covers the right half and the lead runs from the left edge to the middle of its
// spine. The lead must start a new figure, or a line would be drawn to it from the bracket's lower
// right end.
void KDAnnotation2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{w, -h}, {0, -h}, {0, h}, {w, h}};
    path.AddLines(p, 4);
    path.figureOpen = 0;
    const KDPoint lead[] = {{-w, 0}, {0, 0}};
    path.AddLines(lead, 2);
}

void KDLoopLimitPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The cut is as wide as c but drops from -0.3 h to -h whatever c is, so its angle varies with
    // the proportions. At (18, 10) c is 5 and the left cut goes from (-18, -3) to (-13, -10).
    const float c = std::min(0.7f * w, 0.5f * h);
    const KDPoint p[] = {{-w, -0.3f * h}, {c - w, -h}, {w - c, -h}, {w, -0.3f * h}, {w, h}, {-w, h}};
    KDClosedPolygon(path, p, 6);
}

// The front sheet's wave: a = 0.425 w and its chord (a, s).
static float KDMultiDocDepth(const Vec2<float>& halfSize)
{
    return std::min(0.425f * halfSize.x, 0.2f * halfSize.y);
}

void KDMultiDocLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float s = KDMultiDocDepth(halfSize);
    const KDChordArc arc = KDMakeChordArc(0.425f * w, s);
    // The visible parts of the middle sheet; its corner (-0.9 w, -0.8 h) is halfway between those
    // of the front and back sheets, as is its lower end (0.85 w, 0.7 h).
    const KDPoint middle[] = {{-0.9f * w, -0.8f * h}, {0.85f * w, -0.8f * h}, {0.85f * w, 0.7f * h}};
    path.AddLines(middle, 3);
    path.figureOpen = 0;
    const KDPoint back[] = {{-0.8f * w, -h}, {w, -h}, {w, 0.6f * h}};
    path.AddLines(back, 3);
    path.figureOpen = 0;
    // This line joins the upper left corners of the three sheets, and the one after the next break
    // joins their lower right ends.
    path.AddLine(-w, -0.6f * h, -0.8f * w, -h);
    path.figureOpen = 0;
    path.AddLine(0.7f * w, 0.8f * h, w, 0.6f * h);
    path.figureOpen = 0;
    path.AddLine(-w, -0.6f * h, 0.7f * w, -0.6f * h);
    // The wave carries on from the front sheet's top edge, so the join to its start forms the
    // right side and closing the figure forms the left side. Clearing figureOpen before it would
    // lose the right side.
    KDSheetWave(path, arc, -w, 0.7f * w, h, s);
    path.CloseFigure();
}

void KDMultiDocPathMake(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float s = KDMultiDocDepth(halfSize);
    const KDChordArc arc = KDMakeChordArc(0.425f * w, s);
    // The fill is cut into a top band, the front sheet and a strip on the right. They meet along y
    // = -0.6 h and x = 0.7 w without overlapping, so together they cover the silhouette once.
    const KDPoint top[] = {{-w, -0.6f * h}, {-0.8f * w, -h}, {w, -h}, {w, -0.6f * h}};
    fillPath.AddLines(top, 4);
    // Continues the band's figure: the join runs back along y = -0.6 h to the left edge, which
    // completes the band, and the front sheet follows from there.
    fillPath.AddLine(-w, -0.6f * h, 0.7f * w, -0.6f * h);
    KDSheetWave(fillPath, arc, -w, 0.7f * w, h, s);
    fillPath.figureOpen = 0;  // left open: filling closes it along the left edge
    const KDPoint corner[] = {{0.7f * w, -0.6f * h}, {w, -0.6f * h}, {w, 0.6f * h}, {0.7f * w, 0.8f * h}};
    fillPath.AddLines(corner, 4);
    fillPath.figureOpen = 0;
    KDMultiDocLinePathMake(strokePath, halfSize);
}

// The right-pointing block arrow of the Arrows catalogue.
void KDTransferPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    MakeArrowPath(path, halfSize, SimpleArrowDirectionRight);
}

// The right end is the same half ellipse as in Start/End, the left side is straight. The top edge
// is the join from the line to the arc, so the line has to run upwards; closing the figure gives
// the bottom edge.
void KDDelayPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float r = std::min(h, 0.5f * w);
    path.AddLine(-w, h, -w, -h);
    path.AddArc(w - 2 * r, -h, 2 * r, 2 * h, -90, 180);
    path.CloseFigure();
}

// One continuous stroke: an S curve down to the right, the right loop, an S curve down to the
// left, the left loop. The two curves mirror each other and cross at (0, 0), and each arc begins
// where the curve before it ends. The shape uses 0.6 of the half height.
void KDInfinityPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddBezier(KDPoint(-0.5f * w, -0.6f * h), KDPoint(0, -0.6f * h), KDPoint(0, 0.6f * h),
                   KDPoint(0.5f * w, 0.6f * h));
    path.AddArc(0, -0.6f * h, w, 1.2f * h, 90, -180);
    path.AddBezier(KDPoint(0.5f * w, -0.6f * h), KDPoint(0, -0.6f * h), KDPoint(0, 0.6f * h),
                   KDPoint(-0.5f * w, 0.6f * h));
    path.AddArc(-w, -0.6f * h, w, 1.2f * h, 90, 180);
    path.CloseFigure();
}

// --- Anchors ---

const KDAnchor kKDFlowchartDiamondAnchors[9] = {{0, 0, 15},         {0, -1, 4},        {-1, 0, 1},
                                                      {1, 0, 2},          {0, 1, 8},         {-0.5f, -0.5f, 5},
                                                      {-0.5f, 0.5f, 9},   {0.5f, -0.5f, 6},  {0.5f, 0.5f, 10}};
// Box9 with the bottom row at 0.8, on the wave's middle line.
static const KDAnchor kKDFlowchartSheetAnchors[] = {{0, 0, 15}, {-1, -1, 5},   {-1, 0.8f, 9}, {1, -1, 6}, {1, 0.8f, 10},
                                                    {0, -1, 4}, {0, 0.8f, 8},  {-1, 0, 1},    {1, 0, 2}};
// The middles of the slanted sides.
static const KDAnchor kKDFlowchartSlantedAnchors[] = {{0, 0, 15}, {0, -1, 4}, {0, 1, 8}, {-0.85f, 0, 1},
                                                      {0.85f, 0, 2}};
// Anchor positions are fractions of the half-size. The third number combines the sides an anchor
// faces: 1 left, 2 right, 4 up, 8 down, so an upper left corner has 1 + 4 = 5 and a centre 15. The
// top anchor is at -0.75, the middle of the sloping edge.
static const KDAnchor kKDFlowchartManualInputAnchors[] = {{0, 0, 15},  {-1, -0.5f, 5}, {-1, 1, 9},
                                                          {1, -1, 6},  {1, 1, 10},     {0, -0.75f, 4},
                                                          {0, 1, 8},   {-1, 0, 1},     {1, 0, 2}};
// The upper left corner has no anchor because the cut removes it, and the cut's position changes
// with the proportions.
static const KDAnchor kKDFlowchartCardAnchors[] = {{0, 0, 15}, {-1, 1, 9}, {1, -1, 6}, {1, 1, 10},
                                                   {0, -1, 4}, {0, 1, 8},  {-1, 0, 1}, {1, 0, 2}};
// The top and bottom anchors sit where the two waves cross the middle of the tape, hence -1 above
// but 0.8 below.
static const KDAnchor kKDFlowchartPunchedTapeAnchors[] = {{0, 0, 15}, {0, -1, 4}, {0, 0.8f, 8}, {-1, 0, 1},
                                                          {1, 0, 2}};
// The anchors at -0.5 and 0.5 are the middles of the slanted sides. The one facing all ways is at
// a third of the half height, the triangle's centroid: (-1 + 1 + 1) / 3.
static const KDAnchor kKDFlowchartExtractAnchors[] = {{0, -1, 4},    {-1, 1, 9}, {1, 1, 10},     {-0.5f, 0, 5},
                                                      {0.5f, 0, 6},  {0, 1, 8},  {0, 0.33f, 15}};
// Deliberate: anchor 0 at the bottom apex faces up (4) and anchor 6 on the top edge faces down (8).
static const KDAnchor kKDFlowchartMergeAnchors[] = {{0, 1, 4},     {-1, -1, 9}, {1, -1, 10}, {-0.5f, 0, 5},
                                                    {0.5f, 0, 6},  {0, 1, 8},   {0, -1, 8},  {0, -0.33f, 15}};
// No centre anchor.
static const KDAnchor kKDFlowchartRingAnchors[] = {{0, 1, 8}, {0, -1, 4}, {1, 0, 2}, {-1, 0, 1}};
static const KDAnchor kKDFlowchartOffPageAnchors[] = {{0, 0, 15},  {-1, 0, 9}, {1, 0, 10}, {-1, -1, 5},
                                                      {1, -1, 6},  {0, 1, 8},  {0, -1, 4}};
// The centre is the point where the slanted edges cross; the sides have no anchors, as there is no
// outline at half height.
static const KDAnchor kKDFlowchartCollateAnchors[] = {{0, 0, 15}, {0, -1, 4}, {0, 1, 8}};
// The middles of the left and right sides are left out because just the two horizontal lines and
// the diamonds are drawn, nothing at the box's edge there.
static const KDAnchor kKDFlowchartParallelModeAnchors[] = {{0, 0, 15}, {-1, -1, 5}, {1, -1, 6}, {-1, 1, 9},
                                                           {1, 1, 10}, {0, -1, 4},  {0, 1, 8}};
static const KDAnchor kKDFlowchartAnnotation1Anchors[] = {{-1, -1, 5}, {-1, 0, 1}, {-1, 1, 9}, {0, 1, 8},
                                                          {1, 1, 10},  {1, 0, 2},  {1, -1, 6}, {0, -1, 4}};
// On the left there is one anchor, at the free end of the lead; the corners of the bracket at x =
// 0 double as its top and bottom anchors.
static const KDAnchor kKDFlowchartAnnotation2Anchors[] = {{1, -1, 6}, {0, -1, 4}, {-1, 0, 1},
                                                          {0, 1, 8},  {1, 1, 10}, {1, 0, 2}};
// Deliberate: anchor 3 sits at y = +0.3, below the right corner's cut.
static const KDAnchor kKDFlowchartLoopLimitAnchors[] = {{-1, -0.3f, 1}, {-0.7f, -1, 5}, {0.7f, -1, 6},
                                                        {1, 0.3f, 2},   {1, 1, 10},     {-1, 1, 9}};
// The middle of the tail and the tip, so that connections follow the arrow's axis.
static const KDAnchor kKDFlowchartTransferAnchors[] = {{-1, 0, 1}, {1, 0, 2}};

// --- Kinds with overrides of their own ---

extern const KDPathKind kKDFlowchartKinds[32];

// The innermost point of the concave right side follows the half-size.
class KDSymbolFlowchartExternalData final : public KDPathKindSymbol<1, kKDFlowchartKinds, 6> {
public:
    Vec2<float> GetAnchorPosition(unsigned index) const override
    {
        // Index 4 is the middle of the right side, the one anchor of this shape that depends on
        // the proportions.
        if (index != 4) return KDSymbol::GetAnchorPosition(index);
        const float w = vHalfSize.x;
        // At half-size (18, 10) the side is 2 deep, so the anchor is at 1 - 2 / 18 = 0.889, which
        // is x = 16. A width of 0 would divide by zero and falls back to the edge.
        return Vec2<float>(w > 0 ? 1 - KDSideDepth(vHalfSize) / w : 1, 0);
    }
};

// The anchors and the text square follow the circle, which touches the left side.
class KDSymbolFlowchartSequentialStorage final : public KDPathKindSymbol<1, kKDFlowchartKinds, 15> {
public:
    Vec2<float> GetAnchorPosition(unsigned index) const override
    {
        const float w = vHalfSize.x, h = vHalfSize.y;
        // Index 3, the left middle, needs no change because the circle touches the left edge at
        // any size. A width of 0 also goes to the base, since the fractions below divide by w.
        if (index == 3 || index > 4 || !(w > 0)) return KDSymbol::GetAnchorPosition(index);
        // The circle's centre as a fraction of the half width. At (18, 10) it is -0.444, or x =
        // -8, and the right anchor is at 20 / 18 - 1 = 0.111, or x = 2.
        const float k = h / w - 1;
        switch (index) {
        case 0: return Vec2<float>(k, 0);
        case 1: return Vec2<float>(k, -1);
        case 2: return Vec2<float>(k, 1);
        default: return Vec2<float>(2 * h / w - 1, 0);
        }
    }
    // The circle's centre in the symbol's own units, not a fraction as the anchors are.
    // GetTextBoxWithRotation turns this point.
    Vec2<float> GetTextBoxPosition() const override { return Vec2<float>(vHalfSize.y - vHalfSize.x, 0); }
    // The square around the circle's centre turned with the symbol, its sides kept upright.
    LBoundingBox2T<float> GetTextBoxWithRotation() const override
    {
        const Vec2<float> p = GetTextBoxPosition();
        const float c = rRotation.c, s = rRotation.s, h = vHalfSize.y;
        // Just the centre is turned. At (18, 10) and a quarter turn, c = 0 and s = 1, (-8, 0) goes
        // to (0, -8) and the square spans -9.5 to 9.5 across and -17.5 to 1.5 down.
        const float x = p.x * c - p.y * s, y = p.x * s + p.y * c;
        return LBoundingBox2T<float>(x - h + 0.5f, y - h + 0.5f, x + h - 0.5f, y + h - 0.5f);
    }
};

// The text square in document coordinates: it moves with the circle but does not turn, so it is
// laid in the frame of the symbol's position alone.
static LBoundingBox2T<float> KDUprightTextBox(const KDSymbol& s)
{
    // Reads pText without a check, so callers must test it for null first, as the three methods of
    // the node below do.
    return KDPlaceTextInBox(s.GetTextBoxWithRotation(), s.pText->GetHeight(), s.pText->verticalAlignment);
}

// The rotation (1, 0) is cosine 1 and sine 0, so this frame only shifts. The turn is already in
// the box from GetTextBoxWithRotation; using the symbol's full matrix would apply it twice.
static Mat2<float> KDUprightTextFrame(const KDSymbol& s)
{
    return Mat2<float>::FromRotationTranslation(Rot2<float>(1, 0), s.vPosition);
}

// Replaces the shared node because the text must stay upright while the outline turns. Bounds,
// painting and hit testing take the text from the same box and frame, so they have to be changed
// together or the drawn text and its clickable area drift apart.
class KDSymbolFlowchartSequentialStorageNode final : public KDFigureNode {
public:
    explicit KDSymbolFlowchartSequentialStorageNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    const KDPathKind& Kind() const { return kKDFlowchartKinds[15]; }
    const KDSymbol& Symbol() const { return *static_cast<const KDSymbol*>(object); }

    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        const KDSymbol& s = Symbol();
        LGraphicsPath first, second;
        const KDPathKindPaths paths = KDBuildPathKind(Kind(), s.vHalfSize, first, second);
        const LMatrix<float> frame = s.GetFigureMatrix().ToLMatrix();
        // The paths are moved into the scene before they are measured. Paint and TestOverlapPoint
        // leave them in the symbol's units and pass the view along instead.
        first.Transform(frame);
        second.Transform(frame);
        LBoundingBox2T<float> box = KDComputePathSymbolBounds(&s, paths.hit, paths.stroke, false);
        // Text counts towards the bounds only while it is shown, the same condition as in the
        // other two methods. Its box is united separately, as it has a different frame from the
        // outline.
        if (textVisible && s.pText) {
            LBoundingBox2T<float> text = KDUprightTextBox(s);
            TransformBounds(KDUprightTextFrame(s), text.left, text.top, text.right, text.bottom);
            box = KDUniteBoxes(box, text);
        }
        return box;
    }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        const KDSymbol& s = Symbol();
        LGraphicsPath first, second;
        const KDPathKindPaths paths = KDBuildPathKind(Kind(), s.vHalfSize, first, second);
        KDDrawPathSymbol(painter, view, &s, paths.fill, paths.stroke, false);
        if (!textVisible || !s.pText) return;
        // The text's frame is applied first, then the view. The painter's transform is replaced,
        // so the matrix used for the outline does not carry over, and the text comes last to lie
        // on top of the shape.
        painter.TransformReset(KDUprightTextFrame(s).Multiply(view).ToLMatrix());
        s.pText->Paint(painter, KDUprightTextBox(s));
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        const KDSymbol& s = Symbol();
        LGraphicsPath first, second;
        const KDPathKindPaths paths = KDBuildPathKind(Kind(), s.vHalfSize, first, second);
        // The outline is tested first and settles the matter on a hit. The text box is an extra
        // target, since a square's corners reach outside the circle.
        if (KDPathSymbolOverlapPoint(point, view, &s, paths.hit, paths.stroke, false)) return true;
        if (!textVisible || !s.pText) return false;
        // Takes the point back into the text's upright frame, so a plain comparison with the box
        // works under any invertible view. Points on the edges count as hits.
        const Vec2<float> p = KDUprightTextFrame(s).Multiply(view).InverseTransform(point);
        const LBoundingBox2T<float> b = KDUprightTextBox(s);
        return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
    }
};

// Written out by hand to pair the symbol with its special node; the macros below therefore leave
// out index 15.
class KDSymbolFlowchartSequentialStorageFactory final
    : public KDPathKindFactory<KDSymbolFlowchartSequentialStorage, KDSymbolFlowchartSequentialStorageNode, 1,
                               kKDFlowchartKinds, 15> {};

// Starts with a thin black stroke; placed from the palette it gets the blue gradient.
class KDSymbolFlowchartParallelMode final : public KDPathKindSymbol<1, kKDFlowchartKinds, 25> {
public:
    KDSymbolFlowchartParallelMode() { KDInstallSolidStroke(*this, 0.4f, LGuiColorAlpha(0, 0, 0, 255)); }
    void SetDefaultFill() override { KDInstallTopDownGradient(*this); }
};

// Adds nothing to the shared node. It is spelled out, like the symbol and factory, because this
// kind's factory draws its own icon, and index 25 is left out of the macros below.
class KDSymbolFlowchartParallelModeNode final : public KDPathKindNode<kKDFlowchartKinds, 25> {
public:
    explicit KDSymbolFlowchartParallelModeNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
};

// The icon's diamonds are solid.
class KDSymbolFlowchartParallelModeFactory final
    : public KDPathKindFactory<KDSymbolFlowchartParallelMode, KDSymbolFlowchartParallelModeNode, 1,
                               kKDFlowchartKinds, 25> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        LGraphicsPath path;
        // The size repeats the icon numbers of this kind's table entry, so changing them there
        // means changing them here.
        KDParallelModePathMake(path, Vec2<float>(0.8f, 0.45f));
        // The same path is passed twice, for fill and for stroke, both of which the icon needs to
        // show solid black diamonds between the two lines.
        KDDrawPathSymbolIcon(context, width, height, &path, &path, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
    }
};

// In these declarations 1 is the catalogue and the last number the row of the table the class
// belongs to. A row that is moved or inserted shifts the following ones, and their numbers,
// including the hand-written 6, 15 and 25, must be changed along with it.
KD_PATH_KIND(KDSymbolFlowchartStartEnd, 1, kKDFlowchartKinds, 0);
KD_PATH_KIND(KDSymbolFlowchartDecision, 1, kKDFlowchartKinds, 1);
KD_PATH_KIND(KDSymbolFlowchartProcess, 1, kKDFlowchartKinds, 2);
KD_PATH_KIND(KDSymbolFlowchartSubProcess, 1, kKDFlowchartKinds, 3);
KD_PATH_KIND(KDSymbolFlowchartDocument, 1, kKDFlowchartKinds, 4);
KD_PATH_KIND(KDSymbolFlowchartInputOutput, 1, kKDFlowchartKinds, 5);
// Uses the shorter macro because the symbol class is already defined above, with its own anchor
// for the curved side.
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolFlowchartExternalData, 1, kKDFlowchartKinds, 6);
KD_PATH_KIND(KDSymbolFlowchartDatabase, 1, kKDFlowchartKinds, 7);
KD_PATH_KIND(KDSymbolFlowchartDiskStorage, 1, kKDFlowchartKinds, 8);
KD_PATH_KIND(KDSymbolFlowchartManualInput, 1, kKDFlowchartKinds, 9);
KD_PATH_KIND(KDSymbolFlowchartCard, 1, kKDFlowchartKinds, 10);
KD_PATH_KIND(KDSymbolFlowchartDisplay, 1, kKDFlowchartKinds, 11);
KD_PATH_KIND(KDSymbolFlowchartManualOperation, 1, kKDFlowchartKinds, 12);
KD_PATH_KIND(KDSymbolFlowchartPreparation, 1, kKDFlowchartKinds, 13);
KD_PATH_KIND(KDSymbolFlowchartInternalStorage, 1, kKDFlowchartKinds, 14);
KD_PATH_KIND(KDSymbolFlowchartPunchedTape, 1, kKDFlowchartKinds, 16);
KD_PATH_KIND(KDSymbolFlowchartConnector, 1, kKDFlowchartKinds, 17);
KD_PATH_KIND(KDSymbolFlowchartExtract, 1, kKDFlowchartKinds, 18);
KD_PATH_KIND(KDSymbolFlowchartMerge, 1, kKDFlowchartKinds, 19);
KD_PATH_KIND(KDSymbolFlowchartSort, 1, kKDFlowchartKinds, 20);
KD_PATH_KIND(KDSymbolFlowchartSummingJunction, 1, kKDFlowchartKinds, 21);
KD_PATH_KIND(KDSymbolFlowchartOr, 1, kKDFlowchartKinds, 22);
KD_PATH_KIND(KDSymbolFlowchartOffPage, 1, kKDFlowchartKinds, 23);
KD_PATH_KIND(KDSymbolFlowchartCollate, 1, kKDFlowchartKinds, 24);
KD_PATH_KIND(KDSymbolFlowchartAnnotation1, 1, kKDFlowchartKinds, 26);
KD_PATH_KIND(KDSymbolFlowchartAnnotation2, 1, kKDFlowchartKinds, 27);
KD_PATH_KIND(KDSymbolFlowchartLoopLimit, 1, kKDFlowchartKinds, 28);
KD_PATH_KIND(KDSymbolFlowchartMultiDoc, 1, kKDFlowchartKinds, 29);
KD_PATH_KIND(KDSymbolFlowchartTransfer, 1, kKDFlowchartKinds, 30);
KD_PATH_KIND(KDSymbolFlowchartDelay, 1, kKDFlowchartKinds, 31);

// --- The catalogue ---

#define KD_FLOWCHART(name, w, h, anchors, outline, pair, iw, ih, icon, flags, textBox, Stem)                    \
    {name, w, h, KD_ANCHOR_LIST(anchors), outline, pair, iw, ih, icon, flags, textBox,                        \
     KDFactoryNew<KDSymbolFlowchart##Stem##Factory>}

// Each entry sets either a single outline or a pair, with the other null. The six kinds with a
// pair, such as Database, have inner lines that are stroked but not filled, and they also name
// their line path for the icon. The earlier extern declaration is needed so that the templates
// above can take the table as an argument before it is defined.
const KDPathKind kKDFlowchartKinds[32] = {
    KD_FLOWCHART("Start/End", 18, 10, kKDPathKindCentreAnchors, MakeStartEndPath, nullptr, 0.8f, 0.45f, nullptr, 0,
                 nullptr, StartEnd),
    KD_FLOWCHART("Decision", 18, 10, kKDFlowchartDiamondAnchors, MakeDecisionPath, nullptr, 0.8f, 0.45f, nullptr, 0,
                 nullptr, Decision),
    KD_FLOWCHART("Process", 18, 10, kKDAnchorSet9, KDRectanglePath, nullptr, 0.8f, 0.45f, nullptr, 0, nullptr,
                 Process),
    KD_FLOWCHART("SubProcess", 18, 10, kKDAnchorSet9, nullptr, MakeSubProcessPath, 0.8f, 0.45f,
                 MakeSubProcessLinePath, 0, KDSubProcessTextBox, SubProcess),
    KD_FLOWCHART("Document", 18, 10, kKDFlowchartSheetAnchors, MakeDocumentPath, nullptr, 0.8f, 0.45f, nullptr, 0,
                 nullptr, Document),
    KD_FLOWCHART("Input/Output", 18, 10, kKDFlowchartSlantedAnchors, MakeInputOutputPath, nullptr, 0.8f, 0.45f,
                 nullptr, 0, KDSlantedTextBox, InputOutput),
    KD_FLOWCHART("External Data", 18, 10, kKDPathKindCentreAnchors, MakeExternalDataPath, nullptr, 0.8f, 0.45f,
                 nullptr, 0, nullptr, ExternalData),
    KD_FLOWCHART("Database", 18, 10, kKDPathKindCentreAnchors, nullptr, MakeDatabasePath, 0.8f, 0.45f,
                 MakeDatabaseLinePath, 0, KDDatabaseTextBox, Database),
    KD_FLOWCHART("Disk Storage", 18, 10, kKDPathKindCentreAnchors, nullptr, MakeDiskStoragePath, 0.8f, 0.45f,
                 MakeDiskStorageLinePath, 0, nullptr, DiskStorage),
    KD_FLOWCHART("Manual Input", 18, 10, kKDFlowchartManualInputAnchors, MakeManualInputPath, nullptr, 0.8f, 0.45f,
                 nullptr, 0, nullptr, ManualInput),
    KD_FLOWCHART("Punched Card", 18, 10, kKDFlowchartCardAnchors, MakeCardPath, nullptr, 0.8f, 0.45f, nullptr, 0,
                 nullptr, Card),
    KD_FLOWCHART("Display", 18, 10, kKDPathKindCentreAnchors, MakeDisplayPath, nullptr, 0.8f, 0.45f, nullptr, 0,
                 KDDisplayTextBox, Display),
    KD_FLOWCHART("Manual Operation", 18, 10, kKDFlowchartSlantedAnchors, MakeManualOperationPath, nullptr, 0.8f,
                 0.45f, nullptr, 0, KDSlantedTextBox, ManualOperation),
    KD_FLOWCHART("Preparation", 18, 10, kKDPathKindCentreAnchors, MakePreparationPath, nullptr, 0.8f, 0.45f, nullptr,
                 0, KDPreparationTextBox, Preparation),
    KD_FLOWCHART("Internal Storage", 18, 10, kKDAnchorSet9, nullptr, MakeInternalStoragePath, 0.8f, 0.45f,
                 MakeInternalStorageLinePath, 0, KDInternalStorageTextBox, InternalStorage),
    KD_FLOWCHART("Sequential Storage", 18, 10, kKDPathKindCentreAnchors, nullptr, MakeSequentialStoragePath, 0.8f,
                 0.45f, MakeSequentialStorageLinePath, 0, KDSequentialStorageTextBox, SequentialStorage),
    KD_FLOWCHART("Punched Tape", 18, 10, kKDFlowchartPunchedTapeAnchors, MakePunchedTapePath, nullptr, 0.8f, 0.45f,
                 nullptr, 0, nullptr, PunchedTape),
    KD_FLOWCHART("Connector", 9, 9, kKDPathKindCentreAnchors, MakeFlowchartConnectorPath, nullptr, 0.4f, 0.4f,
                 nullptr, kKDPathKindDimensionLocked, nullptr, Connector),
    KD_FLOWCHART("Extract or Measurement", 18, 10, kKDFlowchartExtractAnchors, KDExtractPathMake, nullptr, 0.8f,
                 0.45f, nullptr, 0, nullptr, Extract),
    KD_FLOWCHART("Merge or Storage", 16, 10, kKDFlowchartMergeAnchors, KDMergePathMake, nullptr, 0.8f, 0.45f,
                 nullptr, 0, nullptr, Merge),
    KD_FLOWCHART("Sort", 18, 10, kKDFlowchartDiamondAnchors, KDSortPathMake, nullptr, 0.8f, 0.45f, nullptr, 0,
                 nullptr, Sort),
    KD_FLOWCHART("Summing Junction", 10, 10, kKDFlowchartRingAnchors, KDSummingJunctionPathMake, nullptr, 0.5f,
                 0.5f, nullptr, 0, nullptr, SummingJunction),
    KD_FLOWCHART("Or", 10, 10, kKDFlowchartRingAnchors, KDOrPathMake, nullptr, 0.5f, 0.5f, nullptr, 0, nullptr, Or),
    KD_FLOWCHART("Off Page Reference", 12, 10, kKDFlowchartOffPageAnchors, KDOffPagePathMake, nullptr, 0.5f, 0.5f,
                 nullptr, 0, nullptr, OffPage),
    KD_FLOWCHART("Collate", 10, 15, kKDFlowchartCollateAnchors, KDCollatePathMake, nullptr, 0.5f, 0.5f, nullptr, 0,
                 nullptr, Collate),
    KD_FLOWCHART("Parallel Mode", 16, 10, kKDFlowchartParallelModeAnchors, KDParallelModePathMake, nullptr, 0.8f,
                 0.45f, nullptr, 0, nullptr, ParallelMode),
    KD_FLOWCHART("Annotation 1", 10, 12, kKDFlowchartAnnotation1Anchors, KDAnnotation1PathMake, nullptr, 0.5f, 0.7f,
                 nullptr, 0, nullptr, Annotation1),
    KD_FLOWCHART("Annotation 2", 10, 12, kKDFlowchartAnnotation2Anchors, KDAnnotation2PathMake, nullptr, 0.5f, 0.7f,
                 nullptr, 0, nullptr, Annotation2),
    KD_FLOWCHART("Loop Limit", 18, 10, kKDFlowchartLoopLimitAnchors, KDLoopLimitPathMake, nullptr, 0.8f, 0.45f,
                 nullptr, 0, nullptr, LoopLimit),
    KD_FLOWCHART("Multi Document", 18, 10, kKDFlowchartSheetAnchors, nullptr, KDMultiDocPathMake, 0.8f, 0.45f,
                 KDMultiDocLinePathMake, kKDPathKindNoAutoAnchor, nullptr, MultiDoc),
    KD_FLOWCHART("Transfer", 15, 10, kKDFlowchartTransferAnchors, KDTransferPathMake, nullptr, 0.7f, 0.5f, nullptr, 0,
                 nullptr, Transfer),
    KD_FLOWCHART("Delay", 18, 10, kKDPathKindCentreAnchors, KDDelayPathMake, nullptr, 0.8f, 0.45f, nullptr, 0,
                 nullptr, Delay),
};
static_assert(sizeof kKDFlowchartKinds / sizeof kKDFlowchartKinds[0] == 32, "catalogue 1 has 32 kinds");

KDSymbolFactory* KDMakeFlowchartFactory(unsigned index)
{
    // The table is passed as a pointer, which carries no length, so the count has to go along and
    // must match the array's size.
    return KDMakePathKindFactory(kKDFlowchartKinds, 32, index);
}

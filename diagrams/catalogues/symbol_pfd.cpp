/*
 * Draws the 81 kinds of catalogue 21 and supplies their factories. Builders receive a half-size,
 * place points as multiples of it around a centre at (0, 0) with y growing downwards, and append
 * figures to the path they are given. A table row joins a kind's builder, anchors, icon, flags and
 * factory, and the macro classes are tied to their row by its number. Kinds painted in layers give
 * one part as the row's outline and the rest as passes, so their builders are split into static
 * parts that passes and icons share.
 */
#include "catalogues/symbol_pfd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "brush.h"
#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"

using KDPoint = LPointTemplate<float>;

// --- Shared helpers ---

void KDPFDOpenLine(LGraphicsPath& path, float x0, float y0, float x1, float y1)
{
    path.AddLine(x0, y0, x1, y1);
    // A line added to a figure that is still open is joined to it, so the figure is ended here to
    // keep the next one apart. Nothing is ended before the line, so the path has to arrive with
    // its last figure finished.
    path.figureOpen = 0;
}

// xy holds count pairs: (0.5, -1) in a half-size of 20 by 10 becomes (10, -10). A closed figure
// gets its last edge from CloseFigure, so the first point is not repeated; an open one is ended so
// that the next figure starts afresh.
void KDPFDPolyline(LGraphicsPath& path, const Vec2<float>& halfSize, const float* xy, unsigned count, bool close)
{
    KDPoint points[16];
    // The buffer holds 16 points and further ones are dropped. The longest outline sent here, the
    // second evaporator, has nine.
    count = std::min(count, 16u);
    for (unsigned i = 0; i < count; ++i) points[i] = KDPoint(xy[2 * i] * halfSize.x, xy[2 * i + 1] * halfSize.y);
    path.AddLines(points, count);
    if (close)
        path.CloseFigure();
    else
        path.figureOpen = 0;
}

// The quarters count clockwise from 0 at the lower right, so 3, 0, 1, 2 walk the corners from the
// upper right. The top edge is the one side added as a line; the others appear where the path
// joins the end of one arc to the start of the next. r is used as given, and above half the
// shorter side the arcs would overlap.
void KDPFDRoundedBox(LGraphicsPath& path, float x0, float y0, float x1, float y1, float r)
{
    path.AddLine(x0 + r, y0, x1 - r, y0);
    KDQuarterArcPath(path, x1 - r, y0 + r, r, r, 3);
    KDQuarterArcPath(path, x1 - r, y1 - r, r, r, 0);
    KDQuarterArcPath(path, x0 + r, y1 - r, r, r, 1);
    KDQuarterArcPath(path, x0 + r, y0 + r, r, r, 2);
    path.CloseFigure();
}

void KDCopyPath(LGraphicsPath& to, const LGraphicsPath& from)
{
    to.Copy(from);
}

// Tells two cases apart: an index past the table gives null, while a row inside it for which no
// factory comes back gets a placeholder. The placeholder carries the catalogue, the index and the
// row's name, so the slot stays occupied.
KDSymbolFactory* KDPathKindOrPlaceholder(unsigned catalogue, const KDPathKind* table, unsigned count, unsigned index)
{
    if (index >= count) return nullptr;
    if (KDSymbolFactory* factory = KDMakePathKindFactory(table, count, index)) return factory;
    KDPlaceholderSymbolFactory* placeholder = new KDPlaceholderSymbolFactory(catalogue, index);
    // A name longer than szName is cut to fit and still ends in a zero.
    snprintf(placeholder->szName, sizeof placeholder->szName, "%s", table[index].name);
    return placeholder;
}

// The ellipse as AddEllipse draws it (from its top point clockwise, the same four Beziers), its
// curves held by one segment instead of four: fewer segments to build, copy and free at every
// paint of the kinds that draw many.
static void KDPFDEllipse(LGraphicsPath& path, float cx, float cy, float rx, float ry)
{
    // This is 4/3 (sqrt 2 - 1), the handle length with which a cubic Bezier follows a quarter
    // circle closely. With rx = 10 the horizontal handles are 5.52 long.
    const float k = 0.5522848f;
    const KDPoint start(cx, cy - ry);
    // Three points per quarter: two handles and an end point, which also serves as the start of
    // the next quarter. The last end point is the start point again.
    const KDPoint curves[12] = {KDPoint(cx + k * rx, cy - ry), KDPoint(cx + rx, cy - k * ry), KDPoint(cx + rx, cy),
                                KDPoint(cx + rx, cy + k * ry), KDPoint(cx + k * rx, cy + ry), KDPoint(cx, cy + ry),
                                KDPoint(cx - k * rx, cy + ry), KDPoint(cx - rx, cy + k * ry), KDPoint(cx - rx, cy),
                                KDPoint(cx - rx, cy - k * ry), KDPoint(cx - k * rx, cy - ry), KDPoint(cx, cy - ry)};
    // The segments below bring their own start and close, so a figure still open is ended first.
    path.figureOpen = 0;
    path.AppendSegment(LGraphicsPathSegmentStart, &start, 1);
    path.AppendSegment(LGraphicsPathSegmentPolyBezier, curves, 12);
    path.AppendSegment(LGraphicsPathSegmentClose, nullptr, 0);
}

// An arrowhead or other small closed figure of three points.
static void KDPFDTriangle(LGraphicsPath& path, const Vec2<float>& hs, float x0, float y0, float x1, float y1, float x2,
                          float y2)
{
    const float xy[] = {x0, y0, x1, y1, x2, y2};
    KDPFDPolyline(path, hs, xy, 3, true);
}

// An open line between two points given as multiples of the half-size.
static void KDPFDLine(LGraphicsPath& path, const Vec2<float>& hs, float x0, float y0, float x1, float y1)
{
    KDPFDOpenLine(path, x0 * hs.x, y0 * hs.y, x1 * hs.x, y1 * hs.y);
}

// Two builders' figures in one outline: the icons of the kinds painted in two passes.
template <void (*First)(LGraphicsPath&, const Vec2<float>&), void (*Second)(LGraphicsPath&, const Vec2<float>&)>
static void KDPFDBothPaths(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Both parts go into one path, so the order counts. The agitator builders turn and shift the
    // whole path they are given and therefore have to be First; as Second they would move the
    // vessel as well.
    First(path, halfSize);
    Second(path, halfSize);
}

// --- Flow and stream markers ---

void KDPFDFlowDirectionPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPFDTriangle(path, halfSize, -1, -1, -1, 1, 1, 0);
}

// The same triangle as the first marker. The two kinds differ in their rows and classes: the first
// is placed with a black fill and has a solid icon, this one is not.
void KDPFDFlowDirection2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPFDTriangle(path, halfSize, -1, -1, -1, 1, 1, 0);
}

void KDPFDValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The points go down the left side, slant up to the upper right corner and go down the right
    // side. The two long edges therefore cross at the centre and the outline is a bow tie; taken
    // round the box in order, the same corners would give a rectangle.
    static const float xy[] = {-1, -1, -1, 1, 1, -1, 1, 1};
    KDPFDPolyline(path, halfSize, xy, 4, true);
}

void KDPFDLiquidFlowPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The sides bend inwards to 0.6w at mid height, and the kind's anchors sit in those two
    // notches instead of on the box.
    static const float xy[] = {-1, -1, -0.6f, 0, -1, 1, 1, 1, 0.6f, 0, 1, -1};
    KDPFDPolyline(path, halfSize, xy, 6, true);
}

void KDPFDWeightFlowPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The reverse of the liquid marker: the corners are drawn in to 0.6w and the sides come to a
    // point at full width, so the plain left and right anchors touch the outline.
    static const float xy[] = {-0.6f, -1, -1, 0, -0.6f, 1, 0.6f, 1, 1, 0, 0.6f, -1};
    KDPFDPolyline(path, halfSize, xy, 6, true);
}

void KDPFDGasFlowPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // A slanted side runs from -0.6w at the top to -w at the bottom and crosses mid height at
    // -0.8w, which is where the anchor is; the right side mirrors it at 0.8w.
    static const float xy[] = {-0.6f, -1, -1, 1, 0.6f, 1, 1, -1};
    KDPFDPolyline(path, halfSize, xy, 4, true);
}

// A circle of radius w (h takes no part): "Products", "Pressure" and the ring of "Feed Stock".
static void KDPFDDiscPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddCircle(0, 0, halfSize.x);
}

static void KDPFDFeedStockCore(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Half the ring's radius: at the default 7 by 7 the core is 3.5 inside a ring of 7.
    path.AddCircle(0, 0, 0.5f * halfSize.x);
}

// The core filled again under the ring stroked (after the core filled and stroked).
static void KDPFDFeedStockRingPass(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    KDPFDFeedStockCore(fill, halfSize);
    KDPFDDiscPath(stroke, halfSize);
}

// --- Mixers, agitators, blenders and the rotary feeder ---

void KDPFDPropellerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // Each blade is 0.95w wide and centred half way out, so the pair spans -0.975w to 0.975w and
    // leaves a gap of 0.05w in the middle for the shaft.
    path.AddEllipse(-0.5f * w, 0.75f * h, 0.475f * w, 0.15f * h);
    path.AddEllipse(0.5f * w, 0.75f * h, 0.475f * w, 0.15f * h);
    path.AddLine(0, -h, 0, h);
}

// The two blades are 0.6w wide, meet at the shaft and lie between 0.9h and h. The agitated kettle,
// the agitated crystallizer and the Pachuca kind call this with a reduced half-size and move the
// result, so a change here shows in four kinds and their icons.
void KDPFDAgitatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDPFDEllipse(path, -0.3f * w, 0.95f * h, 0.3f * w, 0.05f * h);
    KDPFDEllipse(path, 0.3f * w, 0.95f * h, 0.3f * w, 0.05f * h);
    // The drive box is w wide and 1.2h high. The smaller of the two lengths keeps the corners from
    // overlapping: 12 by 12 gives a radius of 2.4, while a narrow 4 by 20 is held to 2 by its
    // width.
    KDPFDRoundedBox(path, -0.5f * w, -h, 0.5f * w, 0.2f * h, std::min(0.5f * w, 0.2f * h));
    path.AddLine(0, 0.2f * h, 0, h);
}

// The vessel is drawn as three separate lines without a top, so it has no area to fill and the
// shaft comes in through the opening. The outer pipe ends are the row's anchors, (-1, -0.7) and
// (1, 0.5).
void KDPFDMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddEllipse(-0.2f * w, 0.5f * h, 0.175f * w, 0.1f * h);
    path.AddEllipse(0.2f * w, 0.5f * h, 0.175f * w, 0.1f * h);
    KDPFDLine(path, hs, 0, -1, 0, 0.55f);
    KDPFDLine(path, hs, 0.6f, -1, 0.6f, 1);
    KDPFDLine(path, hs, 0.6f, 1, -0.6f, 1);
    KDPFDLine(path, hs, -0.6f, 1, -0.6f, -1);
    // An arrow is a line up to the base of the head and a closed triangle from there to the tip.
    // Here the line stops at -0.8, the head covers -0.8 to -0.7, and a second line carries on to
    // the wall at -0.6.
    KDPFDLine(path, hs, -1, -0.7f, -0.8f, -0.7f);
    KDPFDTriangle(path, hs, -0.8f, -0.8f, -0.8f, -0.6f, -0.7f, -0.7f);
    KDPFDLine(path, hs, -0.7f, -0.7f, -0.6f, -0.7f);
    KDPFDLine(path, hs, 0.6f, 0.5f, 1, 0.5f);
    KDPFDTriangle(path, hs, 0.9f, 0.6f, 0.9f, 0.4f, 1, 0.5f);
}

void KDPFDDrumMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The drum leans down to the right, so its left wall is not vertical: it passes -0.52w at the
    // upper feed and -0.58w at the lower one. The arrow tips at -0.55 and -0.6 follow that slope
    // and have to move if the corners do.
    static const float drum[] = {-0.5f, -1, -0.6f, 0, 0.6f, 0.5f, 0.7f, -0.5f};
    KDPFDPolyline(path, hs, drum, 4, true);
    KDPFDLine(path, hs, -1, -0.8f, -0.65f, -0.8f);
    KDPFDTriangle(path, hs, -0.65f, -0.9f, -0.65f, -0.7f, -0.55f, -0.8f);
    KDPFDLine(path, hs, -1, -0.2f, -0.7f, -0.2f);
    KDPFDTriangle(path, hs, -0.7f, -0.3f, -0.7f, -0.1f, -0.6f, -0.2f);
    // The product pipe starts near the right wall, which is at 0.64w at this height, and turns
    // down at 0.9w.
    KDPFDLine(path, hs, 0.65f, 0.1f, 0.9f, 0.1f);
    KDPFDLine(path, hs, 0.9f, 0.1f, 0.9f, 0.7f);
    KDPFDTriangle(path, hs, 0.85f, 0.7f, 0.95f, 0.7f, 0.9f, 0.8f);
}

void KDPFDHelicalMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The casing is not centred: it runs from -0.65w to 0.6w, and the pipes and strokes below use
    // those two values for its walls.
    path.AddRectangle(-0.65f * w, -0.5f * h, 1.25f * w, h);
    // The inlet drops along the left wall to mid height and turns there into the shaft, which
    // crosses the casing at y = 0.
    KDPFDLine(path, hs, -0.65f, -1, -0.65f, 0);
    KDPFDLine(path, hs, -0.65f, 0, 0.6f, 0);
    // Four strokes zigzag between the top and bottom edges. The first three are 0.325w wide; the
    // last is 0.275w so that it ends on the wall at 0.6w.
    KDPFDLine(path, hs, -0.65f, -0.5f, -0.325f, 0.5f);
    KDPFDLine(path, hs, -0.325f, 0.5f, 0, -0.5f);
    KDPFDLine(path, hs, 0, -0.5f, 0.325f, 0.5f);
    KDPFDLine(path, hs, 0.325f, 0.5f, 0.6f, -0.5f);
    KDPFDLine(path, hs, -1, -0.9f, -0.75f, -0.9f);
    KDPFDTriangle(path, hs, -0.75f, -1, -0.75f, -0.8f, -0.65f, -0.9f);
    KDPFDLine(path, hs, 0.6f, 0.1f, 0.9f, 0.1f);
    KDPFDLine(path, hs, 0.9f, 0.1f, 0.9f, 0.7f);
    KDPFDTriangle(path, hs, 0.85f, 0.7f, 0.95f, 0.7f, 0.9f, 0.85f);
}

void KDPFDInlineMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The radius is 0.7 of the larger length here, not the smaller as in the agitator. At 20 by 14
    // that is 0.7 * 6 = 4.2, below the half width of 6.
    KDPFDRoundedBox(path, -0.3f * w, -h, 0.3f * w, 0.1f * h, 0.7f * std::max(0.3f * w, 0.1f * h));
    // The shaft links the drive above to the pipe below, so its ends repeat the box's lower edge
    // at 0.1h and the pipe's upper edge at 0.6h.
    path.AddLine(0, 0.1f * h, 0, 0.6f * h);
    path.AddRectangle(-0.5f * w, 0.6f * h, w, 0.4f * h);
    KDPFDLine(path, hs, -1, 0.85f, -0.6f, 0.85f);
    KDPFDTriangle(path, hs, -0.6f, 0.95f, -0.6f, 0.75f, -0.5f, 0.85f);
    KDPFDLine(path, hs, 0.5f, 0.85f, 0.9f, 0.85f);
    KDPFDTriangle(path, hs, 0.9f, 0.95f, 0.9f, 0.75f, 1, 0.85f);
}

void KDPFDJetMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The box runs from -0.55w to 0.15w and the cone's tip touches its right side there, opening
    // to 0.65w where the outlet begins.
    path.AddRectangle(-0.55f * w, -0.5f * h, 0.7f * w, h);
    KDPFDTriangle(path, hs, 0.15f, 0, 0.65f, -0.35f, 0.65f, 0.35f);
    KDPFDLine(path, hs, -1, 0, -0.85f, 0);
    KDPFDTriangle(path, hs, -0.85f, -0.1f, -0.85f, 0.1f, -0.75f, 0);
    KDPFDLine(path, hs, -0.75f, 0, -0.55f, 0);
    KDPFDLine(path, hs, 0.65f, 0, 0.9f, 0);
    KDPFDTriangle(path, hs, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
    // The second outlet leaves at -0.2w, the middle of the box between -0.55w and 0.15w.
    KDPFDLine(path, hs, -0.2f, 0.5f, -0.2f, 0.9f);
    KDPFDTriangle(path, hs, -0.275f, 0.9f, -0.125f, 0.9f, -0.2f, 1);
}

static void KDPFDRibbonBlenderBody(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-w, -0.35f * h, 2 * w, 0.7f * h);
    // Material enters above the left end and leaves below the right end. The arrows meet the
    // casing at its edges, 0.35h from the middle, and their free ends at (-0.9, -1) and (0.9, 1)
    // are the row's anchors.
    KDPFDLine(path, hs, -0.9f, -1, -0.9f, -0.45f);
    KDPFDTriangle(path, hs, -1, -0.45f, -0.8f, -0.45f, -0.9f, -0.35f);
    KDPFDLine(path, hs, 0.9f, 0.35f, 0.9f, 0.9f);
    KDPFDTriangle(path, hs, 1, 0.9f, 0.8f, 0.9f, 0.9f, 1);
}

static void KDPFDRibbonBlenderRibbon(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // A sweep of -180 from angle 0 draws the upper half of the left ellipse, from the middle to
    // its left end. The second arc draws the lower half of the right ellipse, from its right end
    // back to the middle, and together they read as one wave.
    path.AddArc(-0.8f * w, -0.25f * h, 0.8f * w, 0.5f * h, 0, -180);
    // Without this the arcs would be tied together by a straight line across the casing, from
    // -0.8w to 0.8w.
    path.figureOpen = 0;
    path.AddArc(0, -0.25f * h, 0.8f * w, 0.5f * h, 0, 180);
}

// Gives both parts in separate paths. The table row does not come through here: it names the body
// as its outline and the ribbon as a pass.
void KDPFDRibbonBlenderPathMake(LGraphicsPath& body, LGraphicsPath& ribbon, const Vec2<float>& halfSize)
{
    KDPFDRibbonBlenderBody(body, halfSize);
    KDPFDRibbonBlenderRibbon(ribbon, halfSize);
}

void KDPFDRollBlenderPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    KDPFDLine(path, hs, -1, -0.35f, -1, 0.35f);
    KDPFDLine(path, hs, -1, 0.35f, 1, 0.35f);
    KDPFDLine(path, hs, 1, 0.35f, 1, -0.35f);
    // Taken from the shorter half side, the radius gives round rolls that stay inside the trough
    // at any proportion: at most 0.2h against walls of 0.35h. At 14 by 14 it is 2.8.
    const float r = 0.2f * std::min(w, h);
    path.AddCircle(-0.5f * w, 0, r);
    path.AddCircle(0.5f * w, 0, r);
    KDPFDLine(path, hs, 0, -1, 0, -0.45f);
    KDPFDTriangle(path, hs, -0.1f, -0.45f, 0.1f, -0.45f, 0, -0.35f);
    KDPFDLine(path, hs, 0, 0.35f, 0, 0.9f);
    KDPFDTriangle(path, hs, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
}

void KDPFDStaticMixerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.6f * w, -h, 1.2f * w, 2 * h);
    // Four pairs of slanted strokes, 0.25w apart, one of each pair above the middle and one below.
    // The first upper stroke runs from -0.4w to -0.3w and the last, shifted by 0.75w, from 0.35w
    // to 0.45w, so the pattern stays within the casing's 0.6w.
    for (int i = 0; i < 4; ++i) {
        const float dx = 0.25f * w * float(i);
        KDPFDOpenLine(path, -0.4f * w + dx, -0.8f * h, -0.3f * w + dx, -0.1f * h);
        KDPFDOpenLine(path, -0.5f * w + dx, 0.8f * h, -0.4f * w + dx, 0.1f * h);
    }
    KDPFDLine(path, hs, -1, 0, -0.7f, 0);
    KDPFDTriangle(path, hs, -0.7f, -0.1f, -0.7f, 0.1f, -0.6f, 0);
    KDPFDLine(path, hs, 0.6f, 0, 0.9f, 0);
    KDPFDTriangle(path, hs, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
}

void KDPFDMixingTeePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Eight corners form the T: an arm section 1.2w wide down to 0.15h and a stem 0.5w wide down
    // to 0.4h.
    static const float body[] = {-0.6f, -1, -0.6f, 0.15f, -0.25f, 0.15f, -0.25f, 0.4f,
                                 0.25f, 0.4f, 0.25f, 0.15f, 0.6f,   0.15f, 0.6f,   -1};
    KDPFDPolyline(path, hs, body, 8, true);
    // Of the three arrows the left one points into the tee; the right and the bottom one point
    // away from it.
    KDPFDLine(path, hs, -1, -0.6f, -0.7f, -0.6f);
    KDPFDTriangle(path, hs, -0.7f, -0.7f, -0.7f, -0.5f, -0.6f, -0.6f);
    KDPFDLine(path, hs, 0.6f, -0.6f, 0.9f, -0.6f);
    KDPFDTriangle(path, hs, 0.9f, -0.7f, 0.9f, -0.5f, 1, -0.6f);
    KDPFDLine(path, hs, 0, 0.4f, 0, 0.9f);
    KDPFDTriangle(path, hs, 0.1f, 0.9f, -0.1f, 0.9f, 0, 1);
}

void KDPFDRotaryFeederPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The radius follows the longer half side. At the default 8 by 16 it is 8, exactly the half
    // width, so the circle touches both sides of the box and the feed arrow's tip at -0.5h. The
    // figures agree at this 1:2 proportion, which is why kKDLocked matters for the row.
    path.AddCircle(0, 0, 0.5f * std::max(w, h));
    KDPFDLine(path, hs, 0, -1, 0, -0.6f);
    KDPFDTriangle(path, hs, -0.1f, -0.6f, 0.1f, -0.6f, 0, -0.5f);
    KDPFDLine(path, hs, 0, 0.5f, 0, 0.9f);
    KDPFDTriangle(path, hs, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
    // The crossed vanes end at (0.5w, 0.4h), which is (4, 6.4) by default and 7.5 from the centre,
    // just inside the circle of radius 8.
    KDPFDLine(path, hs, -0.5f, -0.4f, 0.5f, 0.4f);
    KDPFDLine(path, hs, 0.5f, -0.4f, -0.5f, 0.4f);
    KDPFDLine(path, hs, -1, 0, 1, 0);
    path.AddLine(0, h, 0, -h);
}

// --- Kettles and the rotary calciner ---

// The dished bottom's circle: a = 0.2w is half the chord, m = min(0.2w, 0.3h) its sagitta, r
// the radius and t the half-angle in degrees. Without a sagitta (a flat symbol) the circle is
// the one it tends to at the default proportions, so that every point stays finite.
struct KDPFDDish {
    float a, r, t;
};

// Finds the circle through the ends of a chord of 2a with rise m. At 18 by 25 the rise equals a =
// 3.6, so r = 3.6 and t = 90, a half circle. At 20 by 5 the height holds the rise to 1.5, which
// gives r = 6.08 and t = 41.1.
static KDPFDDish KDPFDDishOf(const Vec2<float>& hs)
{
    const float a = 0.2f * hs.x, m = std::min(0.2f * hs.x, 0.3f * hs.y);
    // m is the smaller of both terms, so this one test covers a zero width as well as a zero
    // height; the next line divides by m.
    if (m == 0) return {a, a, 90};
    const float r = (a * a + m * m) / (2 * m);
    // At the default sizes r equals m, and atan2 gives 90 degrees there where a quotient a / (r -
    // m) would divide by zero. 57.2957795131 is 180 / pi.
    return {a, r, float(std::atan2(double(a), double(r - m)) * 57.2957795131)};
}

// The arc from 90 - t to 90 + t degrees of the ellipse in the box (x0, y0) of wInR by hInR radii.
static void KDPFDDishedBottom(LGraphicsPath& path, const KDPFDDish& d, float x0, float y0, float wInR, float hInR)
{
    // The sweep runs from the right end through the lowest point to the left end. The vessels
    // therefore lay their top edge from left to right first: the join becomes the right wall and
    // CloseFigure adds the left one.
    path.AddArc(x0, y0, wInR * d.r, hInR * d.r, 90 - d.t, 2 * d.t);
}

// The feed arrow from the left into the top at y = -0.65h, and the vent arrow up from its
// centre: the kettles share them.
static void KDPFDKettleFeedAndVent(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDPFDLine(path, hs, -1, -0.925f, -0.5f, -0.925f);
    // The head's tip at -0.4w is also the top of the pipe that drops into the vessel, so the feed
    // turns the corner at the arrow.
    const float head[] = {-0.5f, -1, -0.5f, -0.85f, -0.4f, -0.925f};
    KDPFDPolyline(path, hs, head, 3, true);
    KDPFDLine(path, hs, -0.4f, -0.925f, -0.4f, -0.65f);
    KDPFDLine(path, hs, 0, -0.65f, 0, -0.9f);
    KDPFDTriangle(path, hs, -0.09f, -0.9f, 0.09f, -0.9f, 0, -1);
}

void KDPFDKettlePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddLine(-0.6f * w, -0.65f * h, 0.6f * w, -0.65f * h);
    const KDPFDDish d = KDPFDDishOf(hs);
    // The box has to span the top edge. At 18 by 25 a and r are 3.6, so it starts at 0.6 * -18 =
    // -10.8 and is 6 * 3.6 = 21.6 wide, which is -0.6w to 0.6w. The leading factor and the number
    // of radii have to change together.
    KDPFDDishedBottom(path, d, 0.6f * (-(w - d.a) - d.r), 0.3f * h, 6, 2);
    path.CloseFigure();
    KDPFDKettleFeedAndVent(path, hs);
    // The bowl's lowest point is 7.5 + 7.2 = 14.7 at the default size, and this pipe starts at
    // 0.6h = 15, so the two meet at that proportion.
    KDPFDLine(path, hs, 0, 0.6f, 0, 0.9f);
    KDPFDLine(path, hs, 0, 0.9f, 0.5f, 0.9f);
    KDPFDTriangle(path, hs, 0.5f, 0.82f, 0.5f, 0.975f, 0.6f, 0.9f);
}

// The agitator at half scale, turned 40 degrees about the centre, then moved up and right.
static void KDPFDKettleAgitator(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Rotate and Translate move everything in the path, so this builder needs one that holds
    // nothing else yet. The icon runs it before the kettle.
    KDPFDAgitatorPathMake(path, Vec2<float>(0.5f * hs.x, 0.5f * hs.y));
    path.Rotate(40);
    // The turn is about the symbol's centre, so it comes before the shift; the other way round the
    // shift itself would be turned. At 18 by 25 the agitator's centre ends up at (9, -10).
    path.Translate(0.5f * hs.x, -0.4f * hs.y);
}

void KDPFDAgitatedKettlePathMake(LGraphicsPath& agitator, LGraphicsPath& kettle, const Vec2<float>& halfSize)
{
    KDPFDKettleAgitator(agitator, halfSize);
    KDPFDKettlePathMake(kettle, halfSize);
}

void KDPFDJacketedKettlePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddLine(-0.5f * w, -0.65f * h, 0.5f * w, -0.65f * h);
    const KDPFDDish d = KDPFDDishOf(hs);
    // The plain kettle's dish with numbers for a half width of 0.5w: at 18 by 20 the box starts at
    // -9 and is 5 * 3.6 = 18 wide. Its lowest point, 13.2, lies next to the outlet's start at
    // 0.65h = 13.
    KDPFDDishedBottom(path, d, 0.5f * (-(w - d.a) - d.r), 0.3f * h, 5, 2);
    path.CloseFigure();
    KDPFDKettleFeedAndVent(path, hs);
    KDPFDLine(path, hs, 0, 0.65f, 0, 0.9f);
    KDPFDTriangle(path, hs, -0.09f, 0.9f, 0.09f, 0.9f, 0, 1);
    // The jacket is two strips 0.1w wide. Their inner edges repeat the vessel's walls at 0.5w, and
    // their outer edges at 0.6w are where the side arrows begin and end.
    path.AddRectangle(-0.6f * w, -0.3f * h, 0.1f * w, 0.6f * h);
    path.AddRectangle(0.5f * w, -0.3f * h, 0.1f * w, 0.6f * h);
    KDPFDLine(path, hs, -1, -0.1f, -0.7f, -0.1f);
    KDPFDTriangle(path, hs, -0.7f, -0.175f, -0.7f, -0.025f, -0.6f, -0.1f);
    KDPFDLine(path, hs, 0.6f, 0.2f, 0.9f, 0.2f);
    KDPFDTriangle(path, hs, 0.9f, 0.125f, 0.9f, 0.275f, 1, 0.2f);
}

static void KDPFDKettleJacketedVessel(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddLine(-0.8f * w, -h, 0.8f * w, -h);
    const KDPFDDish d = KDPFDDishOf(hs);
    // At the default 8 by 8, r is 1.6: the box starts at -6.4, is 12.8 wide and 6.4 high, and the
    // bowl reaches down to 4.8. That keeps it above the jacket's bottom.
    KDPFDDishedBottom(path, d, 0.8f * (-(w - d.a) - d.r), -0.2f * h, 8, 4);
    path.CloseFigure();
}

// One open figure: the right side down, the arc, the left side up.
static void KDPFDKettleJacketedJacket(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The first stroke starts on the vessel's wall at 0.8w, so the jacket seems to hang on the
    // vessel although the two are painted as separate layers.
    path.AddLine(0.8f * w, -0.1f * h, w, -0.1f * h);
    path.AddLine(w, -0.1f * h, w, 0.45f * h);
    // Ten radii by four is 16 by 6.4 at 8 by 8, so the arc spans the full width and bottoms out at
    // 7.2, against 4.8 for the vessel; the space between is the jacket.
    KDPFDDishedBottom(path, KDPFDDishOf(hs), -w, 0.1f * h, 10, 4);
    // LineTo goes on from the arc's left end, which keeps the outline one stroke back up to the
    // vessel's wall.
    path.LineTo(KDPoint(-w, 0.45f * h));
    path.LineTo(KDPoint(-w, -0.1f * h));
    path.LineTo(KDPoint(-0.8f * w, -0.1f * h));
    path.figureOpen = 0;
}

// The order of the arguments is not the order of painting: the table draws the jacket first, as
// the outline, and the vessel over it as a pass.
void KDPFDKettleJacketedPathMake(LGraphicsPath& vessel, LGraphicsPath& jacket, const Vec2<float>& halfSize)
{
    KDPFDKettleJacketedVessel(vessel, halfSize);
    KDPFDKettleJacketedJacket(jacket, halfSize);
}

void KDPFDRotaryCalcinerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The drum leans down to the right. The vent at the upper left, the feed below it and the
    // product at the lower right have their free ends on the row's three anchors.
    const float drum[] = {-0.5f, -0.8f, -0.7f, 0.1f, 0.5f, 0.8f, 0.7f, -0.1f};
    KDPFDPolyline(path, hs, drum, 4, true);
    KDPFDLine(path, hs, -0.55f, -0.6f, -0.75f, -0.6f);
    KDPFDLine(path, hs, -0.75f, -0.6f, -0.75f, -0.9f);
    KDPFDTriangle(path, hs, -0.825f, -0.9f, -0.675f, -0.9f, -0.75f, -1);
    KDPFDLine(path, hs, -1, -0.2f, -0.75f, -0.2f);
    KDPFDTriangle(path, hs, -0.75f, -0.3f, -0.75f, -0.1f, -0.65f, -0.2f);
    KDPFDLine(path, hs, 0.58f, 0.4f, 0.9f, 0.4f);
    KDPFDLine(path, hs, 0.9f, 0.4f, 0.9f, 0.9f);
    KDPFDTriangle(path, hs, 0.825f, 0.9f, 0.975f, 0.9f, 0.9f, 1);
}

// --- Centrifuges, classifier, crystallizers and cyclone ---

// A closed figure through count points given as multiples of the half-size.
static void KDPFDClosed(LGraphicsPath& path, const Vec2<float>& hs, std::initializer_list<float> xy)
{
    // The list's storage lasts until the call that wrote it returns, and the points are used up
    // before that, so passing the bare pointer on is enough. A lone last value would be dropped by
    // the division.
    KDPFDPolyline(path, hs, xy.begin(), unsigned(xy.size() / 2), true);
}

void KDPFDCentrifugePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // Two stacked boxes and a tapering bowl share their edges at -0.7h and -0.4h, so the three
    // figures look like one casing with inner lines.
    path.AddRectangle(-0.6f * w, -h, 1.2f * w, 0.3f * h);
    path.AddRectangle(-0.6f * w, -0.7f * h, 1.2f * w, 0.3f * h);
    KDPFDClosed(path, hs, {-0.6f, -0.4f, -0.3f, 0.6f, 0.3f, 0.6f, 0.6f, -0.4f});
    // This arrow comes in under the bowl: along y = 0.9 to its tip at the centre line, and from
    // the tip a line goes up to the bowl's floor at 0.6.
    KDPFDLine(path, hs, -1, 0.9f, -0.1f, 0.9f);
    KDPFDTriangle(path, hs, -0.1f, 0.8f, -0.1f, 1, 0, 0.9f);
    KDPFDLine(path, hs, 0, 0.9f, 0, 0.6f);
    KDPFDLine(path, hs, 0.6f, -0.8f, 0.9f, -0.8f);
    KDPFDTriangle(path, hs, 0.9f, -0.7f, 0.9f, -0.9f, 1, -0.8f);
    KDPFDLine(path, hs, 0.6f, -0.4f, 0.9f, -0.4f);
    KDPFDTriangle(path, hs, 0.9f, -0.5f, 0.9f, -0.3f, 1, -0.4f);
}

void KDPFDSolidBowlCentrifugePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The bowl narrows from 0.7h at the left to 0.4h at the right, and the two stubs beside it
    // fill the space out to the box at -w and w.
    KDPFDClosed(path, hs, {-0.7f, -0.7f, -0.7f, 0.7f, 0.7f, 0.4f, 0.7f, -0.4f});
    path.AddRectangle(-w, -0.1f * h, 0.3f * w, 0.25f * h);
    path.AddRectangle(0.7f * w, -0.1f * h, 0.3f * w, 0.25f * h);
    // The feed arrow ends at -0.15, just above the left stub, whose top is at -0.1.
    KDPFDLine(path, hs, -0.85f, -1, -0.85f, -0.3f);
    KDPFDTriangle(path, hs, -0.95f, -0.3f, -0.75f, -0.3f, -0.85f, -0.15f);
    KDPFDLine(path, hs, -0.7f, 0.5f, -0.85f, 0.5f);
    KDPFDLine(path, hs, -0.85f, 0.5f, -0.85f, 0.85f);
    KDPFDTriangle(path, hs, -0.95f, 0.85f, -0.75f, 0.85f, -0.85f, 1);
    // The right outlet hangs from the underside of the stub at 0.15h, while the left one leaves
    // the bowl's wall at 0.5h. Both end at the bottom anchors.
    KDPFDLine(path, hs, 0.85f, 0.15f, 0.85f, 0.85f);
    KDPFDTriangle(path, hs, 0.95f, 0.85f, 0.75f, 0.85f, 0.85f, 1);
}

void KDPFDVerticalCentrifugePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The floor is lopsided: it slopes from -0.3w down to the outlet point at (-0.1, 0.7) and
    // rises steeply to (0.1, 0.4). The central outlet and the feed pipe therefore use x = -0.1,
    // not 0.
    KDPFDClosed(path, hs, {-0.8f, -0.7f, -0.8f, 0.4f, -0.3f, 0.4f, -0.1f, 0.7f, 0.1f, 0.4f, 0.6f, 0.4f, 0.6f, -0.7f});
    // Three lines make a loop on each side. It starts inside the bowl, goes out to the edge of the
    // box and returns through the wall at 0.15h.
    KDPFDLine(path, hs, -0.6f, -0.45f, -1, -0.45f);
    KDPFDLine(path, hs, -1, -0.45f, -1, 0.15f);
    KDPFDLine(path, hs, -1, 0.15f, -0.3f, 0.15f);
    KDPFDLine(path, hs, 0.1f, -0.45f, 1, -0.45f);
    KDPFDLine(path, hs, 1, -0.45f, 1, 0.15f);
    KDPFDLine(path, hs, 1, 0.15f, 0.1f, 0.15f);
    KDPFDLine(path, hs, -0.7f, -0.9f, -0.2f, -0.9f);
    KDPFDTriangle(path, hs, -0.2f, -1, -0.2f, -0.8f, -0.1f, -0.9f);
    KDPFDLine(path, hs, -0.1f, 0.7f, -0.1f, 0.9f);
    KDPFDTriangle(path, hs, -0.175f, 0.9f, -0.025f, 0.9f, -0.1f, 1);
    KDPFDLine(path, hs, 0.5f, 0.4f, 0.5f, 0.9f);
    KDPFDLine(path, hs, 0.5f, 0.9f, 0.9f, 0.9f);
    KDPFDTriangle(path, hs, 0.9f, 0.8f, 0.9f, 1, 1, 0.9f);
    KDPFDLine(path, hs, -0.1f, -0.15f, -0.5f, -0.15f);
    KDPFDTriangle(path, hs, -0.5f, -0.25f, -0.5f, -0.05f, -0.575f, -0.15f);
    KDPFDLine(path, hs, -0.1f, -0.15f, 0.25f, -0.15f);
    KDPFDTriangle(path, hs, 0.25f, -0.25f, 0.25f, -0.05f, 0.325f, -0.15f);
    // The feed pipe runs from the feed arrow's tip down to -0.15h, where the two inner arrows
    // begin and point to the left and right.
    path.AddLine(-0.1f * hs.x, -0.9f * hs.y, -0.1f * hs.x, -0.15f * hs.y);
}

void KDPFDRackClassifierPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The three panels repeat their shared edges point for point, (-0.35, 0) to (-0.3, 1) and
    // (0.35, -1) to (0.4, 0). Moving such a corner in one panel alone opens a gap.
    KDPFDClosed(path, hs, {-0.8f, 0, -0.8f, 1, -0.3f, 1, -0.35f, 0});
    KDPFDClosed(path, hs, {-0.35f, 0, -0.3f, 1, 0.4f, 0, 0.35f, -1});
    KDPFDClosed(path, hs, {0.35f, -1, 0.4f, 0, 0.8f, 0, 0.8f, -1});
    KDPFDLine(path, hs, -0.8f, 0.5f, -0.9f, 0.5f);
    KDPFDTriangle(path, hs, -0.9f, 0.6f, -0.9f, 0.4f, -1, 0.5f);
    KDPFDLine(path, hs, 0.8f, -0.5f, 0.9f, -0.5f);
    KDPFDTriangle(path, hs, 0.9f, -0.6f, 0.9f, -0.4f, 1, -0.5f);
    KDPFDLine(path, hs, -0.6f, -0.55f, -0.6f, -0.15f);
    KDPFDTriangle(path, hs, -0.65f, -0.15f, -0.55f, -0.15f, -0.6f, 0);
}

// The agitator at half scale, its drive box 0.1h above the top edge.
static void KDPFDCrystallizerAgitator(LGraphicsPath& path, const Vec2<float>& hs)
{
    // At half scale the drive box's top is at -0.5h, and the shift below takes it to -1.1h,
    // outside the half-size box. The row's kKDLockedBox covers this, since those bounds grow to
    // ink that leaves the box.
    KDPFDAgitatorPathMake(path, Vec2<float>(0.5f * hs.x, 0.5f * hs.y));
    path.Translate(0, -0.6f * hs.y);
}

// One jacket: the outer wall down at side * 0.7w, a curved end under the vessel, closed up the
// vessel wall.
static void KDPFDCrystallizerJacket(LGraphicsPath& path, const Vec2<float>& hs, float side)
{
    // side is -1 for the left jacket and 1 for the right. It is folded into w, so the points below
    // are written once and mirrored by the sign.
    const float w = side * hs.x, h = hs.y;
    path.AddLine(0.6f * w, -0.4f * h, 0.7f * w, -0.4f * h);
    // This line starts 0.3h below the end of the first one. Both belong to one figure, so the path
    // joins them and the wall is unbroken from -0.4h to 0.5h.
    path.AddLine(0.7f * w, -0.1f * h, 0.7f * w, 0.5f * h);
    path.AddBezier(KDPoint(0.7f * w, 0.5f * h), KDPoint(0.5f * w, 0.65f * h), KDPoint(0.3f * w, 0.675f * h),
                   KDPoint(0.2f * w, 0.65f * h));
    path.AddLine(0.2f * w, 0.65f * h, 0.2f * w, 0.58f * h);
    // The inner curve comes back from 0.2w to the vessel wall at 0.6w, a little above the outer
    // one, so the jacket's end is a thin band that follows the bowl.
    path.AddBezier(KDPoint(0.2f * w, 0.58f * h), KDPoint(0.3f * w, 0.57f * h), KDPoint(0.4f * w, 0.57f * h),
                   KDPoint(0.6f * w, 0.47f * h));
    path.CloseFigure();
}

static void KDPFDCrystallizerVessel(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The sagitta is the half chord: R = a and t = 90 whatever the size (t = 0 at a = 0).
    const float a = 0.2f * w;
    // The bowl's depth depends on the width alone, unlike the kettles' dish, whose rise is also
    // held by the height. At 18 by 25 both give a box 21.6 by 7.2.
    const KDPFDDish d = {a, a, float(std::atan2(double(a), 0.0) * 57.2957795131)};
    path.AddLine(-0.6f * w, -0.65f * h, 0.6f * w, -0.65f * h);
    KDPFDDishedBottom(path, d, 0.6f * (-(w - a) - a), 0.3f * h, 6, 2);
    path.CloseFigure();
    KDPFDLine(path, hs, -1, -0.95f, -0.5f, -0.95f);
    KDPFDTriangle(path, hs, -0.5f, -1, -0.5f, -0.9f, -0.4f, -0.95f);
    KDPFDLine(path, hs, -0.4f, -0.95f, -0.4f, -0.65f);
    KDPFDLine(path, hs, 0, 0.6f, 0, 0.9f);
    KDPFDLine(path, hs, 0, 0.9f, 0.5f, 0.9f);
    KDPFDTriangle(path, hs, 0.5f, 0.85f, 0.5f, 0.95f, 0.6f, 0.9f);
    KDPFDCrystallizerJacket(path, hs, -1);
    KDPFDCrystallizerJacket(path, hs, 1);
    KDPFDLine(path, hs, -1, -0.05f, -0.75f, -0.05f);
    KDPFDTriangle(path, hs, -0.75f, 0, -0.75f, -0.1f, -0.71f, -0.05f);
    KDPFDLine(path, hs, 0.7f, 0.3f, 0.95f, 0.3f);
    KDPFDTriangle(path, hs, 0.95f, 0.35f, 0.95f, 0.25f, 1, 0.3f);
}

void KDPFDAgitatedCrystallizerPathMake(LGraphicsPath& agitator, LGraphicsPath& vessel, const Vec2<float>& halfSize)
{
    KDPFDCrystallizerAgitator(agitator, halfSize);
    KDPFDCrystallizerVessel(vessel, halfSize);
}

// Body and head are one figure with a ten-point and an eight-point part; the loop at the left and
// the four pipes are added as separate figures around it.
void KDPFDVacuumCrystallizerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    static const float body[] = {0.05f, 0.5f, 0.05f, -0.2f, -0.3f, -0.1f, -0.3f, 0.5f, 0.05f, 0.7f,
                                 0.3f,  0.7f, 0.6f,  0.5f,  0.6f,  -0.1f, 0.3f,  -0.2f, 0.3f, 0.5f};
    static const float head[] = {0.3f,  -0.3f,  0.5f,   -0.4f,  0.5f,   -0.65f, 0.3f,  -0.75f,
                                 0.05f, -0.75f, -0.15f, -0.65f, -0.15f, -0.4f,  0.05f, -0.3f};
    // One buffer serves both outlines, so its size is that of the longer one.
    KDPoint points[10];
    for (unsigned i = 0; i < 10; ++i) points[i] = KDPoint(body[2 * i] * w, body[2 * i + 1] * h);
    // The figure stays open after the body's last point (0.3, 0.5), so the head's first point
    // (0.3, -0.3) is joined to it, and the close runs from (0.05, -0.3) down to (0.05, 0.5). Those
    // two long edges are the pipe between head and body. KDPFDPolyline would end the figure after
    // each list and lose them.
    path.AddLines(points, 10);
    for (unsigned i = 0; i < 8; ++i) points[i] = KDPoint(head[2 * i] * w, head[2 * i + 1] * h);
    path.AddLines(points, 8);
    path.CloseFigure();
    // The ellipse belongs to a loop: a line from the body ends with its arrow at the ellipse's
    // centre, and the return pipe rises from the ellipse's left edge at -w and enters the head.
    path.AddEllipse(-0.8f * w, 0.4f * h, 0.2f * w, 0.15f * h);
    KDPFDLine(path, hs, 0.15f, -0.75f, 0.15f, -0.95f);
    KDPFDLine(path, hs, 0.15f, -0.95f, 0.6f, -0.95f);
    KDPFDTriangle(path, hs, 0.6f, -1, 0.6f, -0.9f, 0.65f, -0.95f);
    KDPFDLine(path, hs, -1, 0.4f, -1, -0.55f);
    KDPFDLine(path, hs, -1, -0.55f, -0.25f, -0.55f);
    KDPFDTriangle(path, hs, -0.25f, -0.5f, -0.25f, -0.6f, -0.2f, -0.55f);
    KDPFDLine(path, hs, -0.3f, 0.4f, -0.75f, 0.4f);
    KDPFDTriangle(path, hs, -0.75f, 0.45f, -0.75f, 0.35f, -0.8f, 0.4f);
    // The feed joins the loop from below; its arrow tip (-0.45, 0.4) lies on the line that leaves
    // the body.
    KDPFDLine(path, hs, -1, 0.9f, -0.45f, 0.9f);
    KDPFDLine(path, hs, -0.45f, 0.9f, -0.45f, 0.475f);
    KDPFDTriangle(path, hs, -0.5f, 0.475f, -0.4f, 0.475f, -0.45f, 0.4f);
    KDPFDLine(path, hs, 0.15f, 0.7f, 0.15f, 0.95f);
    KDPFDLine(path, hs, 0.15f, 0.95f, 0.6f, 0.95f);
    KDPFDTriangle(path, hs, 0.6f, 1, 0.6f, 0.9f, 0.65f, 0.95f);
    KDPFDLine(path, hs, 0.6f, 0, 0.9f, 0);
    KDPFDTriangle(path, hs, 0.9f, 0.05f, 0.9f, -0.05f, 0.95f, 0);
}

static void KDPFDPachucaVessel(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    static const float basin[] = {-0.45f, 0.15f, -0.7f, 0.15f, -0.7f, 0.6f, -0.15f, 0.75f, 0.15f,
                                  0.75f,  0.7f,  0.6f,  0.7f,  0.15f, 0.45f, 0.15f, 0.5f,  0.25f};
    static const float head[] = {0.45f, 0.15f, 0.3f, -0.6f, 0.15f, -0.7f, -0.15f, -0.7f, -0.3f, -0.6f};
    KDPoint points[9];
    for (unsigned i = 0; i < 9; ++i) points[i] = KDPoint(basin[2 * i] * w, basin[2 * i + 1] * h);
    // The basin's nine points stay open so that the head's five continue the same outline. The
    // last basin point, (0.5, 0.25), is a short spur into the basin: the line goes out to it and
    // straight back to the head's first point.
    path.AddLines(points, 9);
    for (unsigned i = 0; i < 5; ++i) points[i] = KDPoint(head[2 * i] * w, head[2 * i + 1] * h);
    path.AddLines(points, 5);
    path.CloseFigure();
    // The matching spur on the left is a line of its own, since the outline merely closes at
    // (-0.45, 0.15) and has no point there.
    KDPFDLine(path, hs, -0.45f, 0.15f, -0.5f, 0.25f);
    // These two strokes lie inside the vessel and mirror each other, leaving the middle free for
    // the agitator.
    KDPFDLine(path, hs, -0.25f, 0.5f, -0.35f, 0.1f);
    KDPFDLine(path, hs, 0.35f, 0.1f, 0.25f, 0.5f);
    KDPFDLine(path, hs, 0, -0.7f, 0, -0.95f);
    KDPFDLine(path, hs, 0, -0.95f, 0.4f, -0.95f);
    KDPFDTriangle(path, hs, 0.4f, -1, 0.4f, -0.9f, 0.45f, -0.95f);
    KDPFDLine(path, hs, -1, 0.9f, -0.5f, 0.9f);
    KDPFDLine(path, hs, -0.5f, 0.9f, -0.5f, 0.725f);
    KDPFDTriangle(path, hs, -0.55f, 0.725f, -0.45f, 0.725f, -0.5f, 0.675f);
    KDPFDLine(path, hs, 0.5f, 0.675f, 0.5f, 0.9f);
    KDPFDLine(path, hs, 0.5f, 0.9f, 0.9f, 0.9f);
    KDPFDTriangle(path, hs, 0.9f, 0.95f, 0.9f, 0.85f, 0.95f, 0.9f);
}

// The agitator upside down, its drive box down to the bottom edge.
static void KDPFDPachucaAgitator(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The half turn and the shift act on the whole path, so this has to be the first thing in it,
    // as it is in the icon.
    KDPFDAgitatorPathMake(path, Vec2<float>(0.35f * hs.x, 0.55f * hs.y));
    path.Rotate(180);
    // After the half turn the drive box's end lies at 0.55h, and 0.45h more brings it to the
    // bottom edge. The blades, which were at the lower end, finish at -0.1h.
    path.Translate(0, 0.45f * hs.y);
}

void KDPFDPachucaCrystallizerPathMake(LGraphicsPath& vessel, LGraphicsPath& agitator, const Vec2<float>& halfSize)
{
    KDPFDPachucaVessel(vessel, halfSize);
    KDPFDPachucaAgitator(agitator, halfSize);
}

void KDPFDCyclonePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The body runs from -0.6w to 0.8w, so its axis is x = 0.1w. The cone's tip and both the upper
    // and lower pipes use that value.
    path.AddRectangle(-0.6f * w, -0.65f * h, 1.4f * w, 0.4f * h);
    KDPFDClosed(path, hs, {-0.6f, -0.25f, 0.1f, 0.8f, 0.8f, -0.25f});
    KDPFDLine(path, hs, 0.1f, 0.8f, 0.1f, 0.9f);
    KDPFDLine(path, hs, 0.1f, 0.9f, 0.6f, 0.9f);
    KDPFDTriangle(path, hs, 0.6f, 0.8f, 0.6f, 1, 0.7f, 0.9f);
    KDPFDLine(path, hs, 0.1f, -0.9f, 0.6f, -0.9f);
    KDPFDTriangle(path, hs, 0.6f, -1, 0.6f, -0.8f, 0.7f, -0.9f);
    KDPFDLine(path, hs, 0.1f, -0.9f, 0.1f, -0.65f);
    // The feed crosses the left wall and ends inside the body, just short of the axis, which shows
    // it entering the cyclone and not stopping at its wall.
    KDPFDLine(path, hs, -1, -0.4f, -0.1f, -0.4f);
    KDPFDTriangle(path, hs, -0.1f, -0.3f, -0.1f, -0.5f, -0.025f, -0.4f);
}

// --- Towers and columns ---

// The half-size box with corners of radius r, one closed figure from the top edge's right end
// clockwise.
static void KDPFDRoundedColumn(LGraphicsPath& path, const Vec2<float>& halfSize, float r)
{
    const float w = halfSize.x, h = halfSize.y;
    // Quarter circles without trigonometry: the same curves as arcs of 90 degrees.
    KDQuarterArcPath(path, w - r, -h + r, r, r, 3);
    // The straight sides are the joins between one quarter and the next, so the quarters have to
    // go round the box in this order. r may not exceed the shorter half side, or the joins would
    // run backwards.
    KDQuarterArcPath(path, w - r, h - r, r, r, 0);
    KDQuarterArcPath(path, -w + r, h - r, r, r, 1);
    KDQuarterArcPath(path, -w + r, -h + r, r, r, 2);
    path.CloseFigure();
}

// At 8 by 20 the radius is 4.8, which leaves a flat end 6.4 wide. Eight other column kinds start
// from this outline and add their inner lines to it.
void KDPFDTowerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPFDRoundedColumn(path, halfSize, 0.6f * std::min(halfSize.x, halfSize.y));
}

void KDPFDTower2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The first arc starts at the lower left of the top circle and goes 270 degrees over the top
    // to its lower right. The second starts at the upper right of the bottom circle and goes round
    // to its upper left. The join and the close are the two walls of the narrow neck, at about
    // 0.71w.
    path.AddArc(-w, -0.95f * h, 2 * w, 2 * w, 135, 270);
    // The circles are 2w wide whatever the height, so the ends match at 4 by 20 only by
    // proportion: 0.55h + 2w is 19 there, the same 0.95h at which the upper circle starts.
    path.AddArc(-w, 0.55f * h, 2 * w, 2 * w, -45, 270);
    path.CloseFigure();
}

// Wall-to-wall lines at y = each value times h.
static void KDPFDColumnLines(LGraphicsPath& path, const Vec2<float>& hs, const float* ys, unsigned count)
{
    // The lines are independent figures, so the order of the values in ys has no effect on the
    // shape.
    for (unsigned i = 0; i < count; ++i) KDPFDOpenLine(path, -hs.x, ys[i] * hs.y, hs.x, ys[i] * hs.y);
}

void KDPFDPackedColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float ys[] = {-0.7f, -0.5f, 0.7f, 0.5f};
    KDPFDTowerPathMake(path, halfSize);
    KDPFDColumnLines(path, halfSize, ys, 4);
}

void KDPFDPlateColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float ys[] = {-0.8f, 0.8f};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDTowerPathMake(path, halfSize);
    KDPFDColumnLines(path, halfSize, ys, 2);
    // y steps through -0.6, -0.25, 0.1 and 0.45 times h. Trays from the left wall sit at y and
    // trays from the right wall at -y, which puts the right ones at 0.6, 0.25, -0.1 and -0.45.
    // Read from the top, left and right take turns, and each tray stops 0.45w short of the
    // opposite wall.
    float y = -0.6f * h;
    for (int i = 0; i < 4; ++i) {
        KDPFDOpenLine(path, -w, y, 0.55f * w, y);
        KDPFDOpenLine(path, w, -y, -0.55f * w, -y);
        y += 0.35f * h;
    }
}

void KDPFDSanctionedColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float ys[] = {-0.7f, -0.5f, -0.15f, 0.7f, 0.5f, 0.15f};
    KDPFDTowerPathMake(path, halfSize);
    KDPFDColumnLines(path, halfSize, ys, 6);
}

void KDPFDDiskAndDonutColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float ys[] = {-0.8f, 0.8f};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDTowerPathMake(path, halfSize);
    KDPFDColumnLines(path, halfSize, ys, 2);
    // y moves on by 0.2h twice in a round. Full lines fall at -0.8, -0.4, 0, 0.4 and 0.8 times h,
    // and the short centred ones half way after each. The first and last full line repeat the two
    // drawn above.
    float y = -0.8f * h;
    for (int i = 0; i < 5; ++i) {
        KDPFDOpenLine(path, -w, y, w, y);
        y += 0.2f * h;
        KDPFDOpenLine(path, 0.55f * w, y, -0.55f * w, y);
        y += 0.2f * h;
    }
}

// --- Adsorption and packed columns, reactors and the autoclave ---

void KDPFDAdsorptionColumnsPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDPFDTowerPathMake(path, hs);
    // A pipe enters from the left wall and stops on the axis, where two strokes spread down to
    // 0.4w on each side.
    KDPFDLine(path, hs, -1, -0.7f, 0, -0.7f);
    KDPFDLine(path, hs, 0, -0.7f, -0.4f, -0.5f);
    KDPFDLine(path, hs, 0, -0.7f, 0.4f, -0.5f);
}

// A full-width band between y0 and y1 (multiples of h) with both diagonals, four lines of their
// own.
static void KDPFDPackedBed(LGraphicsPath& path, const Vec2<float>& hs, float y0, float y1)
{
    KDPFDLine(path, hs, -1, y0, 1, y0);
    KDPFDLine(path, hs, 1, y0, -1, y1);
    KDPFDLine(path, hs, -1, y1, 1, y1);
    KDPFDLine(path, hs, 1, y1, -1, y0);
}

void KDPFDPackedAdsorptionColumnsPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDPFDTowerPathMake(path, hs);
    KDPFDPackedBed(path, hs, -0.7f, 0.7f);
}

void KDPFDPackedColumns2PathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDPFDTowerPathMake(path, hs);
    KDPFDPackedBed(path, hs, -0.7f, -0.3f);
    // The lower bed passes its edges from the outside in, as a mirror of the upper one. The cross
    // and the two edges come out the same in either order.
    KDPFDPackedBed(path, hs, 0.7f, 0.3f);
}

void KDPFDColumnWithTraysPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float ys[] = {-0.7f, -0.3f, 0};
    KDPFDTowerPathMake(path, hs);
    KDPFDColumnLines(path, hs, ys, 3);
}

void KDPFDAdsorptionPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDRectanglePath(path, hs);
    KDPFDLine(path, hs, -1, -1, 1, 1);
    KDPFDLine(path, hs, 1, -1, -1, 1);
}

void KDPFDCatalyticReactorPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x;
    // The largest radius the box allows, 8 at the default 8 by 10, so the ends are half circles
    // and the straight wall runs from -2 to 2.
    KDPFDRoundedColumn(path, hs, std::min(hs.x, hs.y));
    // The lines stop inside the curved wall: at 0.55h the wall is at 0.90w and the line ends at
    // 0.88w; nearer the middle, at 0.3h, the wall is at 0.99w and the line ends at 0.95w.
    KDPFDLine(path, hs, -0.88f, -0.55f, 0.88f, -0.55f);
    KDPFDLine(path, hs, -0.95f, -0.3f, 0.95f, -0.3f);
    KDPFDLine(path, hs, -0.88f, 0.55f, 0.88f, 0.55f);
    KDPFDLine(path, hs, -0.95f, 0.3f, 0.95f, 0.3f);
    float a = -w, b = -0.6f * w;
    // Six crosses fill the bed. Each spans 0.4w and starts 0.32w after the one before, so they
    // overlap a little: the last runs from -w + 5 * 0.32w = 0.6w to w and ends on the wall.
    for (int i = 0; i < 6; ++i) {
        KDPFDOpenLine(path, a, -0.3f * hs.y, b, 0.3f * hs.y);
        KDPFDOpenLine(path, a, 0.3f * hs.y, b, -0.3f * hs.y);
        a += 0.32f * w;
        b += 0.32f * w;
    }
}

void KDPFDAutoclavePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y, r = std::min(w, h);
    // The right-hand arcs belong to circles centred at -0.15w and the left-hand ones to circles
    // centred at 0.15w, so with r = w the walls lie at 0.85w. An arc of 80 degrees ends about
    // 0.02w past the centre line, and short joins link the two halves at the top and the bottom.
    path.AddArc(-1.15f * w, -h, 2 * r, 2 * r, -80, 80);
    path.AddArc(-1.15f * w, h - 2 * r, 2 * r, 2 * r, 0, 80);
    path.AddArc(-0.85f * w, h - 2 * r, 2 * r, 2 * r, 100, 80);
    path.AddArc(-0.85f * w, -h, 2 * r, 2 * r, 180, 80);
    path.CloseFigure();
    KDPFDLine(path, hs, -0.78f, -0.55f, 0.78f, -0.55f);
    KDPFDLine(path, hs, -0.78f, 0.55f, 0.78f, 0.55f);
    // The two beds are mirrored by the sign of side. Four separate lines make each one, so they
    // have no area of their own to fill and the shell's fill shows through.
    for (float side : {-1.0f, 1.0f}) {
        KDPFDLine(path, hs, -1, 0.35f * side, -1, 0.2f * side);
        KDPFDLine(path, hs, -1, 0.2f * side, 1, 0.2f * side);
        KDPFDLine(path, hs, 1, 0.2f * side, 1, 0.35f * side);
        KDPFDLine(path, hs, 1, 0.35f * side, -1, 0.35f * side);
    }
}

// --- Desiccant, dryers, kiln and flaker ---

// The vessel, narrower than the box, with its inlet and outlet arrows.
static void KDPFDDessicantVessel(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.6f * w, -h, 1.2f * w, 2 * h);
    KDPFDLine(path, hs, -1, 0, -0.7f, 0);
    KDPFDTriangle(path, hs, -0.7f, -0.2f, -0.7f, 0.2f, -0.6f, 0);
    KDPFDLine(path, hs, 0.6f, 0, 0.9f, 0);
    KDPFDTriangle(path, hs, 0.9f, -0.2f, 0.9f, 0.2f, 1, 0);
}

// Squares and circles sized by min(w, h), placed by w and h, and short strokes.
static void KDPFDDessicantGranules(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Positions scale with w and h but sizes with m, so the grains keep their shape when the
    // vessel is stretched. At 20 by 8, m is 8 and a square is 0.8 wide.
    const float w = hs.x, h = hs.y, m = std::min(w, h);
    static const float squares[] = {-0.12f, -0.4f, -0.5f, -0.125f, 0.15f, 0.1f, 0.35f, 0.3f};
    for (unsigned i = 0; i < 4; ++i) path.AddRectangle(squares[2 * i] * w, squares[2 * i + 1] * h, 0.1f * m, 0.1f * m);
    static const float circles[] = {-0.26f, -0.23f, -0.38f, 0.35f, 0.27f, 0.51f, 0.53f, -0.43f, 0.48f, -0.91f};
    for (unsigned i = 0; i < 5; ++i) {
        const float r = 0.06f * m;
        // The one-segment ellipse serves here because there are five circles in each drawing;
        // equal radii make it a circle.
        KDPFDEllipse(path, circles[2 * i] * w, circles[2 * i + 1] * h, r, r);
    }
    KDPFDLine(path, hs, -0.32f, 0.57f, -0.22f, 0.18f);
    KDPFDLine(path, hs, 0.13f, 0.44f, -0.12f, 0.38f);
    KDPFDLine(path, hs, -0.43f, 0.14f, -0.29f, 0.26f);
    KDPFDLine(path, hs, 0.26f, 0.294f, 0.42f, -0.33f);
    KDPFDLine(path, hs, -0.26f, -0.681f, 0.19f, -0.47f);
}

// The vessel and the grains are kept apart because the grains are painted in the line colour,
// which their pass asks for; a single path would give both the same fill.
void KDPFDDessicantPathMake(LGraphicsPath& outline, LGraphicsPath& granules, const Vec2<float>& halfSize)
{
    KDPFDDessicantVessel(outline, halfSize);
    KDPFDDessicantGranules(granules, halfSize);
}

// An open-topped tray from y0 up to its bottom at y1 (multiples of h), three lines of their own.
static void KDPFDTray(LGraphicsPath& path, const Vec2<float>& hs, float y0, float y1)
{
    KDPFDLine(path, hs, -0.7f, y0, -0.7f, y1);
    KDPFDLine(path, hs, -0.7f, y1, 0.7f, y1);
    KDPFDLine(path, hs, 0.7f, y1, 0.7f, y0);
}

void KDPFDBatchDryerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDRectanglePath(path, hs);
    // Three trays, each 0.4h deep, with 0.2h between one floor and the next tray's rim and the
    // same distance to the casing at the top and bottom.
    KDPFDTray(path, hs, -0.8f, -0.4f);
    KDPFDTray(path, hs, -0.2f, 0.2f);
    KDPFDTray(path, hs, 0.4f, 0.8f);
}

void KDPFDAdsorption2PathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDRectanglePath(path, hs);
    KDPFDPackedBed(path, hs, -0.5f, 0.5f);
}

void KDPFDRotaryDryerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The drum leans down to the right; the pipes below start on or near its slanted walls, so
    // their inner ends depend on these corners.
    KDPFDClosed(path, hs, {-0.5f, -0.7f, -0.6f, 0.2f, 0.6f, 0.6f, 0.7f, -0.3f});
    KDPFDLine(path, hs, -0.53f, -0.5f, -0.8f, -0.5f);
    KDPFDLine(path, hs, -0.8f, -0.5f, -0.8f, -0.85f);
    KDPFDTriangle(path, hs, -0.875f, -0.85f, -0.725f, -0.85f, -0.8f, -0.975f);
    KDPFDLine(path, hs, -1, -0.1f, -0.7f, -0.1f);
    KDPFDTriangle(path, hs, -0.7f, -0.225f, -0.7f, 0.025f, -0.6f, -0.1f);
    KDPFDLine(path, hs, 0.6f, 0.5f, 0.9f, 0.5f);
    KDPFDLine(path, hs, 0.9f, 0.5f, 0.9f, 0.85f);
    KDPFDTriangle(path, hs, 0.825f, 0.85f, 0.975f, 0.85f, 0.9f, 1);
    KDPFDLine(path, hs, 0.65f, 0.1f, 0.9f, 0.1f);
    KDPFDTriangle(path, hs, 0.9f, 0.225f, 0.9f, -0.025f, 1, 0.1f);
    // Two slanted strokes cross the drum and run past both its edges: at -0.05w the upper wall is
    // at -0.55h and the stroke goes on to -0.85h.
    KDPFDLine(path, hs, -0.3f, 0.55f, -0.05f, -0.85f);
    KDPFDLine(path, hs, 0.05f, 0.75f, 0.3f, -0.7f);
}

void KDPFDSprayDryerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The vessel runs from -0.6w to 0.8w, which makes 0.1w its axis; the cone's tip, the outlet
    // and the pipe from above are placed on it.
    KDPFDClosed(path, hs, {-0.6f, -0.65f, -0.6f, 0.25f, 0.1f, 0.65f, 0.8f, 0.25f, 0.8f, -0.65f});
    KDPFDLine(path, hs, 0.1f, 0.65f, 0.1f, 0.9f);
    KDPFDTriangle(path, hs, 0.175f, 0.9f, 0.025f, 0.9f, 0.1f, 1);
    KDPFDLine(path, hs, -1, -0.1f, -0.7f, -0.1f);
    KDPFDTriangle(path, hs, -0.7f, -0.2f, -0.7f, 0, -0.625f, -0.1f);
    KDPFDLine(path, hs, 0.1f, -0.65f, 0.1f, -0.9f);
    KDPFDTriangle(path, hs, 0.175f, -0.9f, 0.025f, -0.9f, 0.1f, -1);
    // The line passes through the top into the vessel and forks at -0.4h into two strokes, which
    // show the spray.
    KDPFDLine(path, hs, 0.1f, -0.9f, 0.1f, -0.4f);
    KDPFDLine(path, hs, 0.1f, -0.4f, -0.15f, -0.1f);
    KDPFDLine(path, hs, 0.1f, -0.4f, 0.35f, -0.1f);
    KDPFDLine(path, hs, 0.45f, -0.65f, 0.45f, -0.9f);
    KDPFDLine(path, hs, 0.45f, -0.9f, 0.9f, -0.9f);
    KDPFDTriangle(path, hs, 0.9f, -1, 0.9f, -0.8f, 1, -0.9f);
}

void KDPFDTunnelDryerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.6f * w, -0.5f * h, 1.2f * w, h);
    // The parts above and below repeat the tunnel's edges at -0.5h and 0.5h over 0.8w, so they
    // look attached although each is a closed figure of its own.
    KDPFDClosed(path, hs, {-0.4f, -0.5f, -0.4f, -1, 0.4f, -1, 0.4f, -0.5f});
    KDPFDClosed(path, hs, {-0.4f, 0.5f, -0.4f, 1, 0.4f, 1, 0.4f, 0.5f});
    KDPFDLine(path, hs, -1, 0, -0.7f, 0);
    KDPFDTriangle(path, hs, -0.7f, 0.1f, -0.7f, -0.1f, -0.62f, 0);
    KDPFDLine(path, hs, 0.6f, 0, 0.85f, 0);
    KDPFDTriangle(path, hs, 0.85f, 0.1f, 0.85f, -0.1f, 0.95f, 0);
}

void KDPFDKilnPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    KDPFDClosed(path, hs, {-0.55f, -0.2f, -0.4f, -0.65f, 0.55f, 0.2f, 0.4f, 0.65f});
    // Each round draws one band across the drum. side turns all the points about the centre, so
    // the band at the lower right, (0.62, 0) to (0.35, 0.8) with an outer edge 0.1 further on, has
    // its opposite at the upper left.
    for (float side : {-1.0f, 1.0f}) {
        path.AddLine(0.62f * side * w, 0, 0.35f * side * w, 0.8f * side * h);
        // The first point here differs from the end of the line above, so the path joins them;
        // with the close this gives a four-sided band from two lines.
        path.AddLine(0.45f * side * w, 0.9f * side * h, 0.72f * side * w, 0.1f * side * h);
        path.CloseFigure();
    }
    KDPFDLine(path, hs, -1, -0.6f, -0.75f, -0.6f);
    KDPFDTriangle(path, hs, -0.75f, -0.5f, -0.75f, -0.7f, -0.65f, -0.6f);
    KDPFDLine(path, hs, -0.65f, -0.6f, -0.55f, -0.6f);
    KDPFDLine(path, hs, 0.55f, 0.6f, 0.9f, 0.6f);
    KDPFDTriangle(path, hs, 0.9f, 0.5f, 0.9f, 0.7f, 1, 0.6f);
}

// The drum and the two arrowheads: what the flaker fills.
static void KDPFDFlakerSolids(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The drum and the heads repeat figures of the full drawing with the same numbers. Fill and
    // stroke are separate paths, so a change in one has to be made in the other or the fill slips
    // out from under its outline.
    path.AddCircle(0, 0, 0.7f * hs.y);
    KDPFDTriangle(path, hs, -0.7f, -0.1f, -0.7f, 0.1f, -0.6f, 0);
    KDPFDTriangle(path, hs, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
}

// The whole drawing: drum, feed, trough and product pipe.
static void KDPFDFlakerLines(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddCircle(0, 0, 0.7f * h);
    KDPFDLine(path, hs, -1, 0, -0.7f, 0);
    KDPFDTriangle(path, hs, -0.7f, -0.1f, -0.7f, 0.1f, -0.6f, 0);
    KDPFDLine(path, hs, -0.6f, 0, -0.43f, 0);
    // The lower half of an ellipse in a box 0.85w by 2h, from 0.42w at the right down to -h's
    // opposite edge and up to -0.43w, where the feed line ends. The box is taller than the drum's
    // 0.7h, which leaves room under the drum.
    path.AddArc(-0.43f * w, -h, 0.85f * w, 2 * h, 0, 180);
    // The trough is left open; ending the figure keeps the product line from being tied to the
    // arc's left end.
    path.figureOpen = 0;
    KDPFDLine(path, hs, 0.43f, 0, 0.9f, 0);
    KDPFDTriangle(path, hs, 0.9f, -0.1f, 0.9f, 0.1f, 1, 0);
}

void KDPFDFlakerPathMake(LGraphicsPath& stroke, LGraphicsPath& fill, const Vec2<float>& halfSize)
{
    KDPFDFlakerLines(stroke, halfSize);
    KDPFDFlakerSolids(fill, halfSize);
}

// The table calls its pair builders with the fill first and the stroke second, while the function
// below takes them the other way round, so this wrapper swaps them.
static void KDPFDFlakerPair(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    KDPFDFlakerPathMake(stroke, fill, halfSize);
}

// --- Evaporators, extractors and the screener ---

void KDPFDEvaporatorPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDPFDClosed(path, hs, {0, -1, -1, -0.9f, -1, 0.2f, 0, 1, 1, 0.2f, 1, -0.9f});
}

void KDPFDEvaporator2PathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The walls turn inwards at -0.1h to a neck 0.8w wide that goes down to the bottom edge, where
    // the bottom anchor lies.
    KDPFDClosed(path, hs,
                {0, -1, -1, -0.9f, -1, -0.1f, -0.4f, 0.4f, -0.4f, 1, 0.4f, 1, 0.4f, 0.4f, 1, -0.1f, 1, -0.9f});
}

void KDPFDCentrifugalExtractorPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The circle's radius follows the height: 8.4 at 18 by 12. The pipe ends are set for that
    // proportion; the upper outlet starts at (0.425w, -0.27h), which is 8.3 from the centre, just
    // inside the rim.
    path.AddCircle(0, 0, 0.7f * hs.y);
    KDPFDLine(path, hs, -0.85f, -0.8f, -0.2f, -0.25f);
    KDPFDTriangle(path, hs, -0.18f, -0.3f, -0.22f, -0.2f, -0.14f, -0.2f);
    KDPFDLine(path, hs, -0.85f, 0.8f, -0.2f, 0.25f);
    KDPFDTriangle(path, hs, -0.18f, 0.3f, -0.22f, 0.2f, -0.14f, 0.2f);
    KDPFDLine(path, hs, 0.425f, -0.27f, 0.7f, -0.5f);
    KDPFDLine(path, hs, 0.7f, -0.5f, 0.9f, -0.5f);
    KDPFDTriangle(path, hs, 0.9f, -0.575f, 0.9f, -0.425f, 1, -0.5f);
    // Unlike the upper outlet this one starts close to the centre, so the pipe is visible across
    // the drum.
    KDPFDLine(path, hs, 0.125f, 0.025f, 0.7f, 0.5f);
    KDPFDLine(path, hs, 0.7f, 0.5f, 0.9f, 0.5f);
    KDPFDTriangle(path, hs, 0.9f, 0.575f, 0.9f, 0.425f, 1, 0.5f);
}

void KDPFDExtractorPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // A segment whose rise equals its half chord: R = c and t = 90 at every size (0 at w = 0).
    const float c = 0.2f * w;
    const float t = float(std::atan2(double(c), 0.0) * 57.2957795131);
    path.AddLine(-0.4f * w, -h, 0.4f * w, -h);
    // The box is 0.8w wide and 0.5w high, so the arc's depth follows the width. At 16 by 8 it runs
    // from -1.6 to 6.4, and the lowest point is at 0.8h. The joins to the top edge give the two
    // walls.
    path.AddArc(-0.4f * w, -0.2f * h, 4 * c, 2.5f * c, 90 - t, 2 * t);
    path.CloseFigure();
    KDPFDLine(path, hs, -1, -0.7f, -0.7f, -0.7f);
    KDPFDTriangle(path, hs, -0.7f, -0.6f, -0.7f, -0.8f, -0.6f, -0.7f);
    KDPFDLine(path, hs, -0.6f, -0.7f, -0.4f, -0.7f);
    KDPFDLine(path, hs, 0.4f, -0.7f, 0.9f, -0.7f);
    KDPFDTriangle(path, hs, 0.9f, -0.6f, 0.9f, -0.8f, 1, -0.7f);
}

void KDPFDScreenerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The casing is a narrow box leaning to the right. The feed line ends at its upper corner
    // (-0.2, -0.9) and the outlet starts at its lower corner (0.2, 0.9).
    KDPFDClosed(path, hs, {-0.6f, -0.45f, -0.2f, -0.9f, 0.6f, 0.45f, 0.2f, 0.9f});
    KDPFDLine(path, hs, -1, -0.9f, -0.7f, -0.9f);
    KDPFDTriangle(path, hs, -0.7f, -1, -0.7f, -0.8f, -0.6f, -0.9f);
    KDPFDLine(path, hs, -0.6f, -0.9f, -0.2f, -0.9f);
    KDPFDLine(path, hs, 0.2f, 0.9f, 0.9f, 0.9f);
    KDPFDTriangle(path, hs, 0.9f, 1, 0.9f, 0.8f, 1, 0.9f);
    // The two screens run parallel to the long sides, a little inside them, from the upper end of
    // the casing to the lower one.
    KDPFDLine(path, hs, -0.5f, -0.57f, 0.3f, 0.8f);
    KDPFDLine(path, hs, -0.3f, -0.8f, 0.5f, 0.57f);
}

// --- Filters, precipitators, the hydroscreen and the scrubber ---

void KDPFDFilterPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // Two triangles and the band between them meet at -0.1h and 0.1h, so the shared edges are
    // drawn twice at the same place.
    KDPFDClosed(path, hs, {0, -1, -1, -0.1f, 1, -0.1f});
    path.AddRectangle(-w, -0.1f * h, 2 * w, 0.2f * h);
    KDPFDClosed(path, hs, {0, 1, -1, 0.1f, 1, 0.1f});
}

void KDPFDBagFilterPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.5f * w, -0.7f * h, 1.5f * w, 0.7f * h);
    KDPFDClosed(path, hs, {-0.5f, 0, 0.3f, 0.4f, 1, 0});
    // The radius follows the width: 3 at 12 by 20, which is 0.15h. The wheel therefore spans 0.55h
    // to 0.85h, exactly between the pipe from the cone and the outlet below; at another proportion
    // those pipes would no longer touch it.
    path.AddCircle(0.3f * w, 0.7f * h, 0.25f * w);
    KDPFDLine(path, hs, 0.3f, 0.85f, 0.3f, 0.95f);
    KDPFDTriangle(path, hs, 0.4f, 0.95f, 0.2f, 0.95f, 0.3f, 1);
    KDPFDLine(path, hs, 0.3f, -0.7f, 0.3f, -0.9f);
    KDPFDLine(path, hs, 0.3f, -0.9f, 0.9f, -0.9f);
    KDPFDTriangle(path, hs, 0.9f, -0.85f, 0.9f, -0.95f, 1, -0.9f);
    KDPFDLine(path, hs, 0.3f, 0.4f, 0.3f, 0.55f);
    KDPFDLine(path, hs, -1, -0.35f, -0.6f, -0.35f);
    KDPFDTriangle(path, hs, -0.6f, -0.3f, -0.6f, -0.4f, -0.5f, -0.35f);
    // The crossed strokes are fitted to the same proportion: this end is (-2.3, -2) from the
    // wheel's centre, 3.0 away, so it lies on the rim.
    KDPFDLine(path, hs, 0.11f, 0.6f, 0.48f, 0.8f);
    path.AddLine(0.11f * w, 0.8f * h, 0.48f * w, 0.6f * h);
}

void KDPFDFilterPressPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.6f * w, -h, 1.2f * w, 1.25f * h);
    // The lower box shares the press's floor at 0.25h. One outlet leaves from that line and the
    // other from the lower box's underside.
    path.AddRectangle(-0.6f * w, 0.25f * h, 1.2f * w, 0.3f * h);
    KDPFDLine(path, hs, 0, 0.55f, 0, 0.85f);
    KDPFDLine(path, hs, 0, 0.85f, 0.9f, 0.85f);
    KDPFDTriangle(path, hs, 0.9f, 0.95f, 0.9f, 0.75f, 1, 0.85f);
    KDPFDLine(path, hs, 0.2f, 0.25f, 0.9f, 0.25f);
    KDPFDTriangle(path, hs, 0.9f, 0.35f, 0.9f, 0.15f, 1, 0.25f);
    KDPFDLine(path, hs, -1, -0.75f, -0.7f, -0.75f);
    KDPFDTriangle(path, hs, -0.7f, -0.85f, -0.7f, -0.65f, -0.6f, -0.75f);
    // Seven plates at steps of 0.15w, from -0.45w to 0.45w, divide the 1.2w casing into eight
    // equal parts.
    for (int i = 1; i <= 7; ++i) {
        const float x = -0.6f * w + float(i) * 0.15f * w;
        // Ends the plate before, so that the lines do not join into a zigzag. Done before each
        // line, it leaves the last one open, and nothing follows it.
        path.figureOpen = 0;
        path.AddLine(x, -h, x, 0.25f * h);
    }
}

void KDPFDElectricalPrecipitatorPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.4f * w, -h, 0.8f * w, 2 * h);
    path.AddRectangle(-0.55f * w, -h, 0.15f * w, 2 * h);
    path.AddRectangle(0.4f * w, -h, 0.15f * w, 2 * h);
    for (int i = 1; i <= 7; ++i) {
        // i runs from 1 to 7, which gives -0.75h to 0.75h in steps of 0.25h; 0 and 8 would fall on
        // the casing's own edges.
        const float y = float(i) * 0.25f * h - h;
        KDPFDOpenLine(path, -0.4f * w, y, 0.4f * w, y);
    }
    KDPFDLine(path, hs, -1, -0.4f, -0.65f, -0.4f);
    KDPFDTriangle(path, hs, -0.65f, -0.35f, -0.65f, -0.45f, -0.55f, -0.4f);
    KDPFDLine(path, hs, 0.55f, 0.6f, 0.9f, 0.6f);
    KDPFDTriangle(path, hs, 0.9f, 0.65f, 0.9f, 0.55f, 1, 0.6f);
}

// The half-angle of the rotary filter's arcs: 90 for every positive width, 0 for none.
static float KDPFDRotaryFilterAngle(const Vec2<float>& hs)
{
    return float(std::atan2(double(1.2f * hs.x), 0.0) * 57.2957795131);
}

// The drum, the feed arrow and its drop, the discharge arrow and the rotation arrowhead.
static void KDPFDRotaryFilterMain(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The drum is centred at -0.2h, not in the middle, and the outlet line starts at that centre.
    // The trough is placed to share it.
    path.AddCircle(0, -0.2f * hs.y, 0.5f * hs.y);
    KDPFDLine(path, hs, -1, -0.9f, -0.6f, -0.9f);
    KDPFDTriangle(path, hs, -0.6f, -1, -0.6f, -0.8f, -0.5f, -0.9f);
    KDPFDLine(path, hs, -0.5f, -0.9f, -0.5f, -0.2f);
    KDPFDLine(path, hs, 0, -0.2f, 0, 0.9f);
    KDPFDTriangle(path, hs, -0.075f, 0.9f, 0.075f, 0.9f, 0, 1);
    // This head belongs to the rotation arc, yet it stays with the drum: the arc is only stroked,
    // while the head is filled with the rest.
    KDPFDTriangle(path, hs, 0.625f, -0.5f, 0.775f, -0.5f, 0.7f, -0.4f);
}

// The half disc the drum turns in, flat side up.
static void KDPFDRotaryFilterTrough(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float d = 1.2f * hs.x, a = KDPFDRotaryFilterAngle(hs);
    // The box is square and depends on the width, with its centre at -h + 0.6w. At 20 by 15 that
    // is -3, the drum's centre at -0.2h, and the trough's radius of 12 encloses the drum's 7.5.
    // The two are concentric at the 4:3 proportion the row starts with.
    path.AddArc(-0.6f * hs.x, -hs.y, d, d, 90 - a, 2 * a);
    path.CloseFigure();
}

// The arc over the drum's upper right that shows the sense of rotation, left open.
static void KDPFDRotaryFilterArc(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float d = 1.2f * hs.x, a = KDPFDRotaryFilterAngle(hs);
    // At 20 by 15 the box is 8.4 by 6 and the arc goes from its right end over the top to the
    // left. The right end, at (14.4, -7.5), meets the base of the rotation arrowhead at -0.5h.
    path.AddArc(0.3f * hs.x, -0.7f * hs.y, 0.35f * d, 0.25f * d, 90 - a, -2 * a);
}

// Keeps the three parts apart because they are painted as separate layers: trough first, drum and
// arrows over it, the arc last and without a fill.
void KDPFDRotaryFilterPathMake(LGraphicsPath& main, LGraphicsPath& trough, LGraphicsPath& arc,
                               const Vec2<float>& halfSize)
{
    KDPFDRotaryFilterMain(main, halfSize);
    KDPFDRotaryFilterTrough(trough, halfSize);
    KDPFDRotaryFilterArc(arc, halfSize);
}

// The arc is only stroked.
static void KDPFDRotaryFilterArcPass(LGraphicsPath&, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    KDPFDRotaryFilterArc(stroke, halfSize);
}

static void KDPFDRotaryFilterIcon(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The arc comes last since it is the one part that ends in an open figure; whatever followed
    // it in the same path would be joined to it.
    KDPFDRotaryFilterMain(path, hs);
    KDPFDRotaryFilterTrough(path, hs);
    KDPFDRotaryFilterArc(path, hs);
}

void KDPFDRotaryVacuumFilterPathMake(LGraphicsPath& outline, LGraphicsPath& solid, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // Each closed shape that should be filled is added twice, to the outline and to solid, with
    // the same numbers; lines and the arc go to the outline alone.
    outline.AddCircle(0, -0.2f * h, 0.5f * h);
    solid.AddCircle(0, -0.2f * h, 0.5f * h);
    KDPFDLine(outline, hs, -1, -0.9f, -0.4f, -0.9f);
    KDPFDTriangle(outline, hs, -0.4f, -1, -0.4f, -0.8f, -0.3f, -0.9f);
    // The feed ends at (-6, -7.2) at 20 by 15, about 7.3 from the drum's centre, so it stops at
    // the rim of the drum, whose radius is 7.5.
    KDPFDLine(outline, hs, -0.3f, -0.9f, -0.3f, -0.48f);
    KDPFDTriangle(solid, hs, -0.4f, -1, -0.4f, -0.8f, -0.3f, -0.9f);
    KDPFDLine(outline, hs, 0, -0.2f, 0, 0.9f);
    KDPFDTriangle(outline, hs, -0.075f, 0.9f, 0.075f, 0.9f, 0, 1);
    KDPFDTriangle(solid, hs, -0.075f, 0.9f, 0.075f, 0.9f, 0, 1);
    // The same arc as the plain rotary filter's, with the angle written out as 0 to -180 and the
    // diameter 1.2w multiplied in.
    outline.AddArc(0.3f * w, -0.7f * h, 0.35f * 1.2f * w, 0.25f * 1.2f * w, 0, -180);
    outline.figureOpen = 0;
    KDPFDTriangle(outline, hs, 0.625f, -0.5f, 0.775f, -0.5f, 0.7f, -0.4f);
    KDPFDTriangle(solid, hs, 0.625f, -0.5f, 0.775f, -0.5f, 0.7f, -0.4f);
    // Three sides of a tank without a lid; being outline only, it does not hide the drum with a
    // fill.
    KDPFDLine(outline, hs, 0.5f, -0.65f, 0.5f, 0.65f);
    KDPFDLine(outline, hs, 0.5f, 0.65f, -0.5f, 0.65f);
    outline.AddLine(-0.5f * w, 0.65f * h, -0.5f * w, -0.65f * h);
}

// Swaps the paths for the table, which passes the fill first. The full drawing is stroked and the
// solid parts alone are filled.
static void KDPFDRotaryVacuumFilterPair(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    KDPFDRotaryVacuumFilterPathMake(stroke, fill, halfSize);
}

void KDPFDPrecipitatorPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.65f * w, -h, 1.3f * w, 0.7f * h);
    KDPFDLine(path, hs, -1, -0.6f, -0.75f, -0.6f);
    KDPFDTriangle(path, hs, -0.75f, -0.7f, -0.75f, -0.5f, -0.65f, -0.6f);
    // The hopper is a triangle under the box with its low corner at the left wall, so the outlet
    // leaves from (-0.65, 0.6) and not from the middle.
    KDPFDClosed(path, hs, {-0.65f, -0.3f, -0.65f, 0.6f, 0.65f, -0.3f});
    KDPFDLine(path, hs, -0.65f, 0.6f, -0.65f, 0.9f);
    KDPFDLine(path, hs, -0.65f, 0.9f, -0.2f, 0.9f);
    KDPFDTriangle(path, hs, -0.2f, 0.8f, -0.2f, 1, -0.1f, 0.9f);
    KDPFDLine(path, hs, 0.65f, -0.6f, 0.9f, -0.6f);
    KDPFDTriangle(path, hs, 0.9f, -0.7f, 0.9f, -0.5f, 1, -0.6f);
}

void KDPFDHydroscreenPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // Four lines whose ends meet, added without a break, form one figure: the top leftwards, the
    // left side, the floor and the short right side.
    path.AddLine(0.1f * w, -0.625f * h, -0.8f * w, -0.625f * h);
    path.AddLine(-0.8f * w, -0.625f * h, -0.8f * w, 0.625f * h);
    path.AddLine(-0.8f * w, 0.625f * h, 0.6f * w, 0.625f * h);
    path.AddLine(0.6f * w, 0.625f * h, 0.6f * w, 0.25f * h);
    // The curved screen replaces the upper right corner. It runs from the top of the short right
    // side back to the outline's first point, so the close has nothing left to bridge.
    path.AddBezier(KDPoint(0.6f * w, 0.25f * h), KDPoint(0.3f * w, 0.15f * h), KDPoint(0.1f * w, -0.35f * h),
                   KDPoint(0.1f * w, -0.625f * h));
    path.CloseFigure();
    KDPFDLine(path, hs, -1, -0.925f, 0, -0.925f);
    KDPFDTriangle(path, hs, 0, -1, 0, -0.85f, 0.1f, -0.925f);
    KDPFDLine(path, hs, 0.1f, -0.925f, 0.1f, -0.625f);
    KDPFDLine(path, hs, 0.6f, 0.25f, 0.9f, 0.25f);
    KDPFDTriangle(path, hs, 0.9f, 0.325f, 0.9f, 0.175f, 1, 0.25f);
    KDPFDLine(path, hs, 0.1f, 0.625f, 0.1f, 0.925f);
    KDPFDLine(path, hs, 0.1f, 0.925f, 0.9f, 0.925f);
    KDPFDTriangle(path, hs, 0.9f, 1, 0.9f, 0.85f, 1, 0.925f);
}

void KDPFDScrubberPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The pipes attach to the corners of this outline: the vent to the top point and the drain to
    // the bottom one, both on the centre line.
    KDPFDClosed(path, hs, {0, -0.75f, -0.6f, -0.65f, -0.6f, 0.2f, 0, 0.75f, 0.6f, 0.2f, 0.6f, -0.65f});
    KDPFDLine(path, hs, 0, -0.75f, 0, -0.9f);
    KDPFDLine(path, hs, 0, -0.9f, 0.4f, -0.9f);
    KDPFDTriangle(path, hs, 0.4f, -1, 0.4f, -0.8f, 0.5f, -0.9f);
    KDPFDLine(path, hs, -1, -0.45f, -0.7f, -0.45f);
    KDPFDTriangle(path, hs, -0.7f, -0.55f, -0.7f, -0.35f, -0.6f, -0.45f);
    KDPFDLine(path, hs, -1, 0.05f, -0.7f, 0.05f);
    KDPFDTriangle(path, hs, -0.7f, 0.15f, -0.7f, -0.05f, -0.6f, 0.05f);
    KDPFDLine(path, hs, 0, 0.75f, 0, 0.9f);
    KDPFDTriangle(path, hs, 0.1f, 0.9f, -0.1f, 0.9f, 0, 1);
    // The upper feed continues past the wall to the centre, where two short strokes spread
    // downwards to show the spray.
    KDPFDLine(path, hs, -0.6f, -0.45f, 0, -0.45f);
    KDPFDLine(path, hs, 0, -0.45f, -0.15f, -0.3f);
    path.AddLine(0, -0.45f * h, 0.15f * w, -0.3f * h);
}

// --- Settlers and thickeners ---

void KDPFDSettlerThickenerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The tank reaches the left edge of the box and stops at 0.6w on the right, so its axis is
    // -0.2w; the feed from above and the cone's outlet are placed there.
    KDPFDClosed(path, hs, {-1, -0.65f, -1, 0.25f, -0.2f, 0.65f, 0.6f, 0.25f, 0.6f, -0.65f});
    KDPFDLine(path, hs, -0.2f, 0.65f, -0.2f, 0.9f);
    KDPFDLine(path, hs, -0.2f, 0.9f, 0.1f, 0.9f);
    KDPFDTriangle(path, hs, 0.1f, 1, 0.1f, 0.8f, 0.2f, 0.9f);
    KDPFDLine(path, hs, -0.9f, -0.9f, -0.3f, -0.9f);
    KDPFDTriangle(path, hs, -0.3f, -1, -0.3f, -0.8f, -0.2f, -0.9f);
    KDPFDLine(path, hs, -0.2f, -0.9f, -0.2f, -0.65f);
    KDPFDLine(path, hs, 0.6f, -0.45f, 0.9f, -0.45f);
    KDPFDTriangle(path, hs, 0.9f, -0.55f, 0.9f, -0.35f, 1, -0.45f);
}

void KDPFDThickenerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float tank[] = {-0.45f, -1, -0.45f, 0.25f, 0, 0.6f, 0.45f, 0.25f, 0.45f, -1};
    // The tank's top stays open, hence the false. It is the one open-topped vessel here drawn as a
    // single polyline.
    KDPFDPolyline(path, hs, tank, 5, false);
    // The small channels on both sides are two lines each, hung on the wall at 0.45w. The overflow
    // arrow starts from the right one.
    KDPFDLine(path, hs, -0.6f, -0.95f, -0.6f, -0.7f);
    KDPFDLine(path, hs, -0.6f, -0.7f, -0.45f, -0.7f);
    KDPFDLine(path, hs, 0.6f, -0.95f, 0.6f, -0.7f);
    KDPFDLine(path, hs, 0.6f, -0.7f, 0.45f, -0.7f);
    KDPFDLine(path, hs, -1, -0.2f, -0.7f, -0.2f);
    KDPFDTriangle(path, hs, -0.7f, -0.3f, -0.7f, -0.1f, -0.6f, -0.2f);
    KDPFDLine(path, hs, -0.6f, -0.2f, -0.45f, -0.2f);
    KDPFDLine(path, hs, 0.6f, -0.8f, 0.9f, -0.8f);
    KDPFDTriangle(path, hs, 0.9f, -0.9f, 0.9f, -0.7f, 1, -0.8f);
    // The shaft ends at 0.2h, above the cone's tip at 0.6h, and its two strokes rise from there to
    // show the rake.
    KDPFDLine(path, hs, 0, -0.8f, 0, 0.2f);
    KDPFDLine(path, hs, 0, 0.2f, -0.15f, 0.1f);
    KDPFDLine(path, hs, 0, 0.2f, 0.15f, 0.1f);
    KDPFDLine(path, hs, 0, 0.6f, 0, 0.9f);
    KDPFDTriangle(path, hs, 0.1f, 0.9f, -0.1f, 0.9f, 0, 1);
}

void KDPFDSettlerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // A narrow box leaning to the right. The liquid lines further down are computed from these
    // corners.
    KDPFDClosed(path, hs, {-0.7f, -0.4f, -0.2f, -1, 0.7f, 0.4f, 0.2f, 1});
    KDPFDLine(path, hs, -1, -0.8f, -0.8f, -0.8f);
    KDPFDTriangle(path, hs, -0.8f, -0.7f, -0.8f, -0.9f, -0.7f, -0.8f);
    KDPFDLine(path, hs, -0.7f, -0.8f, -0.35f, -0.8f);
    KDPFDLine(path, hs, 0.3f, 0.9f, 0.9f, 0.9f);
    KDPFDTriangle(path, hs, 0.9f, 0.8f, 0.9f, 1, 1, 0.9f);
    // The three level lines run from wall to wall of the slanted box. At 0.7h the left wall is at
    // 0.01w and the right one at 0.45w; at 0.5h they are at -0.12w and 0.62w. New corners need new
    // ends here.
    KDPFDLine(path, hs, 0, 0.7f, 0.45f, 0.7f);
    KDPFDLine(path, hs, -0.05f, 0.6f, 0.53f, 0.6f);
    path.AddLine(-0.125f * w, 0.5f * h, 0.61f * w, 0.5f * h);
}

void KDPFDDrumSettlerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The curves are the drum's two ends, the left one drawn downwards and the right one upwards.
    // The path joins them along the bottom and the close adds the top, so no straight edge is
    // spelled out.
    path.AddBezier(KDPoint(-0.7f * w, -0.4f * h), KDPoint(-0.9f * w, -0.2f * h), KDPoint(-0.9f * w, 0.2f * h),
                   KDPoint(-0.7f * w, 0.4f * h));
    path.AddBezier(KDPoint(0.7f * w, 0.4f * h), KDPoint(0.9f * w, 0.2f * h), KDPoint(0.9f * w, -0.2f * h),
                   KDPoint(0.7f * w, -0.4f * h));
    path.CloseFigure();
    KDPFDLine(path, hs, -0.5f, -1, -0.5f, -0.7f);
    KDPFDTriangle(path, hs, -0.575f, -0.7f, -0.425f, -0.7f, -0.5f, -0.6f);
    KDPFDLine(path, hs, -0.5f, -0.6f, -0.5f, -0.4f);
    KDPFDLine(path, hs, 0.1f, 0.4f, 0.1f, 0.9f);
    KDPFDTriangle(path, hs, 0.175f, 0.9f, 0.025f, 0.9f, 0.1f, 1);
    KDPFDLine(path, hs, 0.6f, 0.4f, 0.6f, 0.9f);
    KDPFDTriangle(path, hs, 0.675f, 0.9f, 0.525f, 0.9f, 0.6f, 1);
    // A partition from the drum's floor to mid height, placed between the two outlets at 0.1w and
    // 0.6w.
    path.AddLine(0.35f * w, 0.4f * h, 0.35f * w, 0);
}

// --- Crushers, mills and grinders ---

static void KDPFDRollCrusherCasing(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The rolls are left out of the casing because they are painted over it as a pass, with a fill
    // of their own that would otherwise merge with the casing's.
    KDPFDClosed(path, hs,
                {-0.5f, -0.45f, -1, -0.2f, -1, 0.2f, -0.5f, 0.45f, 0.5f, 0.45f, 1, 0.2f, 1, -0.2f, 0.5f, -0.45f});
    KDPFDLine(path, hs, 0, -1, 0, -0.55f);
    KDPFDTriangle(path, hs, -0.1f, -0.55f, 0.1f, -0.55f, 0, -0.45f);
    KDPFDLine(path, hs, 0, 0.45f, 0, 0.9f);
    KDPFDTriangle(path, hs, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
}

static void KDPFDRollCrusherRolls(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Both radii follow the width, so the rolls stay round. They span 0.15w to 0.75w on each side
    // and leave a gap of 0.3w between them.
    path.AddCircle(-0.45f * hs.x, 0, 0.3f * hs.x);
    path.AddCircle(0.45f * hs.x, 0, 0.3f * hs.x);
}

void KDPFDRollCrusherPathMake(LGraphicsPath& casing, LGraphicsPath& rolls, const Vec2<float>& halfSize)
{
    KDPFDRollCrusherCasing(casing, halfSize);
    KDPFDRollCrusherRolls(rolls, halfSize);
}

static void KDPFDRollCrusher2Rolls(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The radius follows the height, unlike the first crusher's. At 13 by 10 it is 1.5 around
    // (3.25, -5), while the V's wall at that height is at 6.5, so the rolls hang clear of it.
    path.AddCircle(-0.25f * hs.x, -0.5f * hs.y, 0.15f * hs.y);
    path.AddCircle(0.25f * hs.x, -0.5f * hs.y, 0.15f * hs.y);
}

// The V, the rolls and the discharge arrow.
static void KDPFDRollCrusher2Lines(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The V consists of two separate lines that meet at the centre, so it has no area to fill.
    KDPFDOpenLine(path, -w, -h, 0, 0);
    path.AddLine(0, 0, w, -h);
    KDPFDRollCrusher2Rolls(path, hs);
    KDPFDLine(path, hs, 0, 0, 0, 0.9f);
    KDPFDTriangle(path, hs, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
}

void KDPFDRollCrusher2PathMake(LGraphicsPath& lines, LGraphicsPath& rolls, const Vec2<float>& halfSize)
{
    KDPFDRollCrusher2Lines(lines, halfSize);
    KDPFDRollCrusher2Rolls(rolls, halfSize);
}

// One pass: the rolls filled, the whole drawing stroked.
static void KDPFDRollCrusher2Pass(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    // The row's outline strokes the drawing alone, and this pass then fills the rolls and strokes
    // the drawing once more, which puts the lines on top of the fill. The arguments are swapped
    // because a pass gives the fill first.
    KDPFDRollCrusher2PathMake(stroke, fill, halfSize);
}

static void KDPFDJawCrusherCasing(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The arrows touch the casing at -0.6h and 0.6h, where its top and floor lie, and their outer
    // ends are the top and bottom anchors.
    KDPFDClosed(path, hs, {-1, -0.6f, -0.6f, 0.6f, 0.6f, 0.6f, 1, -0.6f});
    KDPFDLine(path, hs, 0, -1, 0, -0.7f);
    KDPFDTriangle(path, hs, -0.1f, -0.7f, 0.1f, -0.7f, 0, -0.6f);
    KDPFDLine(path, hs, 0, 0.6f, 0, 0.9f);
    KDPFDTriangle(path, hs, -0.1f, 0.9f, 0.1f, 0.9f, 0, 1);
}

static void KDPFDJawCrusherJaws(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The jaws are open at the lower end. Their first and last points, (-0.4, 0.3) and (-0.2,
    // 0.3), are the left and right ends of the small circle at -0.3w with radius 0.1w, so the
    // circle closes the gap.
    static const float left[] = {-0.4f, 0.3f, -0.7f, -0.4f, -0.5f, -0.4f, -0.2f, 0.3f};
    static const float right[] = {0.4f, 0.3f, 0.7f, -0.4f, 0.5f, -0.4f, 0.2f, 0.3f};
    KDPFDPolyline(path, hs, left, 4, false);
    KDPFDPolyline(path, hs, right, 4, false);
    path.AddCircle(-0.3f * hs.x, 0.3f * hs.y, 0.1f * hs.x);
    path.AddCircle(0.3f * hs.x, 0.3f * hs.y, 0.1f * hs.x);
}

void KDPFDJawCrusherPathMake(LGraphicsPath& casing, LGraphicsPath& jaws, const Vec2<float>& halfSize)
{
    KDPFDJawCrusherCasing(casing, halfSize);
    KDPFDJawCrusherJaws(jaws, halfSize);
}

void KDPFDRodMillPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Three boxes of falling height stand side by side and share the walls at -0.35w and 0.45w.
    // The feed arrow ends at the first, and the product line starts at the last.
    KDPFDClosed(path, hs, {-0.6f, -1, -0.6f, 1, -0.35f, 1, -0.35f, -1});
    KDPFDClosed(path, hs, {-0.35f, -0.8f, -0.35f, 0.8f, 0.45f, 0.8f, 0.45f, -0.8f});
    KDPFDClosed(path, hs, {0.45f, -0.5f, 0.45f, 0.5f, 0.7f, 0.5f, 0.7f, -0.5f});
    KDPFDLine(path, hs, -1, -0.8f, -0.7f, -0.8f);
    KDPFDTriangle(path, hs, -0.7f, -0.9f, -0.7f, -0.7f, -0.6f, -0.8f);
    KDPFDLine(path, hs, 0.7f, 0.3f, 0.9f, 0.3f);
    KDPFDTriangle(path, hs, 0.9f, 0.4f, 0.9f, 0.2f, 1, 0.3f);
}

static void KDPFDBallMillDrum(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The radius follows the width: 12 at 15 by 20, which is 0.6h. The arrows stop and start at
    // 0.6h and so touch the drum at that 3:4 proportion.
    path.AddCircle(0, 0, 0.8f * hs.x);
    KDPFDLine(path, hs, 0, -1, 0, -0.7f);
    KDPFDTriangle(path, hs, 0.1f, -0.7f, -0.1f, -0.7f, 0, -0.6f);
    KDPFDLine(path, hs, 0, 0.6f, 0, 0.9f);
    KDPFDTriangle(path, hs, 0.1f, 0.9f, -0.1f, 0.9f, 0, 1);
}

static void KDPFDBallMillBalls(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Three balls in a row, 0.4w wide and 0.5w apart, so neighbours are 0.1w from touching.
    path.AddCircle(-0.5f * hs.x, 0.2f * hs.y, 0.2f * hs.x);
    path.AddCircle(0.5f * hs.x, 0.2f * hs.y, 0.2f * hs.x);
    path.AddCircle(0, 0.2f * hs.y, 0.2f * hs.x);
}

void KDPFDBallMillPathMake(LGraphicsPath& drum, LGraphicsPath& balls, const Vec2<float>& halfSize)
{
    KDPFDBallMillDrum(drum, halfSize);
    KDPFDBallMillBalls(balls, halfSize);
}

void KDPFDAutogenousGrinderPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The rod mill's layout with two boxes instead of three. The arrows end at the same points, so
    // both kinds use one anchor table.
    KDPFDClosed(path, hs, {-0.4f, -1, -0.4f, 1, 0.2f, 1, 0.2f, -1});
    KDPFDClosed(path, hs, {0.2f, -0.7f, 0.2f, 0.7f, 0.5f, 0.7f, 0.5f, -0.7f});
    KDPFDLine(path, hs, -1, -0.8f, -0.5f, -0.8f);
    KDPFDTriangle(path, hs, -0.5f, -0.9f, -0.5f, -0.7f, -0.4f, -0.8f);
    KDPFDLine(path, hs, 0.5f, 0.3f, 0.9f, 0.3f);
    KDPFDTriangle(path, hs, 0.9f, 0.4f, 0.9f, 0.2f, 1, 0.3f);
}

static void KDPFDGrinderBody(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The drum is centred at -0.2w and reaches from -0.85w to 0.45w. The pipes above and below use
    // the same -0.2w.
    path.AddCircle(-0.2f * w, 0, 0.65f * w);
    KDPFDLine(path, hs, -0.2f, -1, -0.2f, -0.7f);
    KDPFDTriangle(path, hs, -0.3f, -0.7f, -0.1f, -0.7f, -0.2f, -0.6f);
    KDPFDLine(path, hs, -0.2f, 0.6f, -0.2f, 0.9f);
    KDPFDTriangle(path, hs, -0.3f, 0.9f, -0.1f, 0.9f, -0.2f, 1);
    KDPFDLine(path, hs, 0.45f, 0.5f, 0.9f, 0.5f);
    KDPFDTriangle(path, hs, 0.9f, 0.575f, 0.9f, 0.425f, 1, 0.5f);
    // The two beams begin 0.4h from the middle, which is 6.8 at 10 by 17; the drum's radius is
    // 6.5, so it just fits between them.
    path.AddRectangle(-0.9f * w, -0.6f * h, 1.35f * w, 0.2f * h);
    path.AddRectangle(-0.9f * w, 0.4f * h, 1.35f * w, 0.2f * h);
}

// The second path takes no figure.
static void KDPFDGrinderSecond(LGraphicsPath&, const Vec2<float>&) {}

// second is left as it came in. The empty builder stays so that the kind has the same two-part
// form as the other layered ones, and its pass adds nothing.
void KDPFDGrinderPathMake(LGraphicsPath& body, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    KDPFDGrinderBody(body, halfSize);
    KDPFDGrinderSecond(second, halfSize);
}

// --- The kinds ---

extern const KDPathKind kKDPFDKinds[81];

// Index is the kind's position in the table. The table is merely declared at this point, because
// its rows name factories that are themselves made from these classes.
template <unsigned Index>
using KDPFDSymbol = KDPathKindSymbol<21, kKDPFDKinds, Index>;

// The kinds placed with an opaque black fill.
template <unsigned Index>
class KDPFDBlackSymbol : public KDPFDSymbol<Index> {
public:
    // Replaces the default fill for three kinds: the first flow marker, "Feed Stock" and
    // "Products". The members are reached through this because the base class depends on Index.
    void SetDefaultFill() override
    {
        KDBrush* black = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
        // The symbol owns its fill brush, so the old one is freed before the pointer is
        // overwritten; a null pointer is harmless to delete.
        if (this->pFillBrush != black) delete this->pFillBrush;
        this->pFillBrush = black;
        this->nStates |= kKDStateChanged;
    }
};

// The number has to match the position of the row that names this factory. If they drift apart,
// the palette entry creates a symbol that reads another row's outline, size and anchors.
#define KD_PFD_KIND(Name, Index) KD_PATH_KIND(KDSymbolPFD##Name, 21, kKDPFDKinds, Index)
// The symbol class is written out here because it derives from the black variant; the node and the
// factory are the usual ones.
#define KD_PFD_BLACK_KIND(Name, Index)                                                                         \
    class KDSymbolPFD##Name final : public KDPFDBlackSymbol<Index> {};                                         \
    KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolPFD##Name, 21, kKDPFDKinds, Index)

KD_PFD_BLACK_KIND(FlowDirection, 0);
KD_PFD_KIND(FlowDirection2, 1);
KD_PFD_KIND(Valve, 2);

// "Feed Stock": a core inside a ring; the icon strokes the ring and fills the core.
class KDSymbolPFDFeedStock final : public KDPFDBlackSymbol<3> {};
// Written out, like the factory below, because the icon needs a DrawIcon of its own; the macros
// would make a final factory that nothing could extend.
class KDSymbolPFDFeedStockNode final : public KDPathKindNode<kKDPFDKinds, 3> {
public:
    explicit KDSymbolPFDFeedStockNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
};
// Inherits name, slot and creation from the row-driven factory and replaces the icon alone.
class KDSymbolPFDFeedStockFactory final
    : public KDPathKindFactory<KDSymbolPFDFeedStock, KDSymbolPFDFeedStockNode, 21, kKDPFDKinds, 3> {
public:
    // The general icon would not show the core inside the ring, since the row's outline is the
    // ring by itself.
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        // The icon's radii, 0.4 and 0.2, keep the placed symbol's ratio of two to one, and 0.4 is
        // also the icon half-size in the row. Both paths live on the stack and are needed just for
        // the call.
        LGraphicsPath ring, core;
        ring.AddCircle(0, 0, 0.4f);
        core.AddCircle(0, 0, 0.2f);
        KDDrawPathSymbolIcon(context, width, height, &ring, &core, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
    }
};

// The remaining kinds follow in table order, from slot 4 to slot 80.
KD_PFD_BLACK_KIND(Products, 4);
KD_PFD_KIND(LiquidFlow, 5);
KD_PFD_KIND(WeightFlow, 6);
KD_PFD_KIND(GasFlow, 7);
KD_PFD_KIND(Pressure, 8);
KD_PFD_KIND(Temperature, 9);
KD_PFD_KIND(Propeller, 10);
KD_PFD_KIND(Agitator, 11);
KD_PFD_KIND(Mixer, 12);
KD_PFD_KIND(DrumMixer, 13);
KD_PFD_KIND(HelicalMixer, 14);
KD_PFD_KIND(InlineMixer, 15);
KD_PFD_KIND(JetMixer, 16);
KD_PFD_KIND(RibbonBlender, 17);
KD_PFD_KIND(RollBlender, 18);
KD_PFD_KIND(StaticMixer, 19);
KD_PFD_KIND(MixingTee, 20);
KD_PFD_KIND(RotaryFeeder, 21);
KD_PFD_KIND(Kettle, 22);
KD_PFD_KIND(AgitatedKettle, 23);
KD_PFD_KIND(JacketedKettle, 24);
KD_PFD_KIND(KettleJacketed, 25);
KD_PFD_KIND(RotaryCalciner, 26);
KD_PFD_KIND(Centrifuge, 27);
KD_PFD_KIND(SolidBowlCentrifuge, 28);
KD_PFD_KIND(VerticalCentrifuge, 29);
KD_PFD_KIND(RackClassifier, 30);
KD_PFD_KIND(AgitatedCrystallizer, 31);
KD_PFD_KIND(VacuumCrystallizer, 32);
KD_PFD_KIND(PachucaCrystallizer, 33);
KD_PFD_KIND(Cyclone, 34);
KD_PFD_KIND(Tower, 35);
KD_PFD_KIND(Tower2, 36);
KD_PFD_KIND(PackedColumns, 37);
KD_PFD_KIND(PlateColumns, 38);
KD_PFD_KIND(SanctionedColumns, 39);
KD_PFD_KIND(DiskAndDonutColumns, 40);
KD_PFD_KIND(AdsorptionColumns, 41);
KD_PFD_KIND(PackedAdsorptionColumns, 42);
KD_PFD_KIND(PackedColumns2, 43);
KD_PFD_KIND(ColumnWithTrays, 44);
KD_PFD_KIND(Adsorption, 45);
KD_PFD_KIND(CatalyticReactor, 46);
KD_PFD_KIND(Autoclave, 47);
KD_PFD_KIND(Dessicant, 48);
KD_PFD_KIND(BatchDryer, 49);
KD_PFD_KIND(Adsorption2, 50);
KD_PFD_KIND(RotaryDryer, 51);
KD_PFD_KIND(SprayDryer, 52);
KD_PFD_KIND(TunnelDryer, 53);
KD_PFD_KIND(Kiln, 54);
KD_PFD_KIND(Flaker, 55);
KD_PFD_KIND(Evaporator, 56);
KD_PFD_KIND(Evaporator2, 57);
KD_PFD_KIND(CentrifugalExtractor, 58);
KD_PFD_KIND(Extractor, 59);
KD_PFD_KIND(Screener, 60);
KD_PFD_KIND(Filter, 61);
KD_PFD_KIND(BagFilter, 62);
KD_PFD_KIND(FilterPress, 63);
KD_PFD_KIND(ElectricalPrecipitator, 64);
KD_PFD_KIND(RotaryFilter, 65);
KD_PFD_KIND(RotaryVacuumFilter, 66);
KD_PFD_KIND(Precipitator, 67);
KD_PFD_KIND(Hydroscreen, 68);
KD_PFD_KIND(Scrubber, 69);
KD_PFD_KIND(SettlerThickener, 70);
KD_PFD_KIND(Thickener, 71);
KD_PFD_KIND(Settler, 72);
KD_PFD_KIND(DrumSettler, 73);
KD_PFD_KIND(RollCrusher, 74);
KD_PFD_KIND(RollCrusher2, 75);
KD_PFD_KIND(JawCrusher, 76);
KD_PFD_KIND(RodMill, 77);
KD_PFD_KIND(BallMill, 78);
KD_PFD_KIND(AutogenousGrinder, 79);
KD_PFD_KIND(Grinder, 80);

// --- Anchors ---

static const KDAnchor kKDPFDLeftRight[] = {{-1, 0, 1}, {1, 0, 2}};
// The first anchor lies where the bow tie crosses itself, and 15 allows all four directions there.
static const KDAnchor kKDPFDValveAnchors[] = {{0, 0, 15}, {-1, 0, 1}, {1, 0, 2}};
// Bottom, top, right, left.
static const KDAnchor kKDPFDBTRL[] = {{0, 1, 8}, {0, -1, 4}, {1, 0, 2}, {-1, 0, 1}};
// Set on the notches at 0.6w; anchors on the box would leave connectors short of the outline.
static const KDAnchor kKDPFDLiquidFlowAnchors[] = {{-0.6f, 0, 1}, {0.6f, 0, 2}};
// 0.8 is the slanted side's position at mid height, half way between 0.6 and 1.
static const KDAnchor kKDPFDGasFlowAnchors[] = {{-0.8f, 0, 1}, {0.8f, 0, 2}};
// Corners combine two directions: 5 is left and up, 6 right and up, 9 left and down, 10 right and
// down.
static const KDAnchor kKDPFDCornerAnchors[] = {{-1, -1, 5}, {1, -1, 6}, {-1, 1, 9}, {1, 1, 10}};
static const KDAnchor kKDPFDTopBottom[] = {{0, -1, 4}, {0, 1, 8}};
// The side anchors sit just outside the drive box, whose walls are at 0.5w.
static const KDAnchor kKDPFDAgitatorAnchors[] = {{0, -1, 4}, {0, 1, 8}, {-0.55f, 0, 1}, {0.55f, 0, 2}};
static const KDAnchor kKDPFDMixerAnchors[] = {{-1, -0.7f, 1}, {1, 0.5f, 2}};
// The anchors lie on the pipe ends drawn by the builder, so they have to move with it. The 10 lets
// a connector leave the product pipe to the right or downwards.
static const KDAnchor kKDPFDDrumMixerAnchors[] = {{-1, -0.8f, 1}, {-1, -0.2f, 1}, {0.9f, 0.7f, 10}};
static const KDAnchor kKDPFDHelicalMixerAnchors[] = {{-1, -0.9f, 1}, {0.9f, 0.85f, 10}};
static const KDAnchor kKDPFDInlineMixerAnchors[] = {{-1, 0.85f, 1}, {1, 0.85f, 2}};
static const KDAnchor kKDPFDJetMixerAnchors[] = {{-1, 0, 1}, {1, 0, 2}, {-0.2f, 1, 8}};
static const KDAnchor kKDPFDRibbonBlenderAnchors[] = {{-0.9f, -1, 4}, {0.9f, 1, 8}};
static const KDAnchor kKDPFDMixingTeeAnchors[] = {{-1, -0.6f, 1}, {1, -0.6f, 2}, {0, 1, 8}};
// Left, right, bottom, top.
static const KDAnchor kKDPFDTowerAnchors[] = {{-1, 0, 1}, {1, 0, 2}, {0, 1, 8}, {0, -1, 4}};
static const KDAnchor kKDPFDKettleAnchors[] = {{-1, -0.93f, 1}, {0, -1, 4}, {0.6f, 0.9f, 8}};
static const KDAnchor kKDPFDAgitatedKettleAnchors[] = {{-1, -1, 1}, {0, -1, 4}, {0.6f, 0.9f, 8}};
static const KDAnchor kKDPFDJacketedKettleAnchors[] = {
    {-1, -0.93f, 1}, {-1, -0.1f, 1}, {0.9f, 0.2f, 2}, {0, -1, 4}, {0, 1, 8}};
static const KDAnchor kKDPFDKettleJacketedAnchors[] = {{-1, 0, 1}, {1, 0, 2}, {0, 1, 8}, {0, -1, 4}};
static const KDAnchor kKDPFDRotaryCalcinerAnchors[] = {{-0.75f, -1, 4}, {-1, -0.2f, 1}, {0.9f, 1, 8}};
// Two anchors on each level. The pair at 0.45w sits on the bowl's slanted wall, which runs from
// 0.6w at -0.4h to 0.3w at 0.6h and is at 0.45w for y = 0.1h.
static const KDAnchor kKDPFDCentrifugeAnchors[] = {{-0.6f, -0.85f, 1}, {0.6f, -0.85f, 2}, {-0.6f, -0.45f, 1},
                                                  {0.6f, -0.45f, 2},  {-0.45f, 0.1f, 1}, {0.45f, 0.1f, 2},
                                                  {0, 0.9f, 8}};
static const KDAnchor kKDPFDSolidBowlAnchors[] = {{-0.85f, -1, 4}, {-0.85f, 1, 8}, {0.85f, 1, 8}};
static const KDAnchor kKDPFDVerticalCentrifugeAnchors[] = {{-0.7f, -0.9f, 1}, {1, 0.9f, 2}, {-0.1f, 1, 8}};
static const KDAnchor kKDPFDRackClassifierAnchors[] = {{-1, 0.5f, 1}, {1, -0.5f, 2}, {-0.6f, -0.55f, 8}};
static const KDAnchor kKDPFDAgitatedCrystallizerAnchors[] = {{-1, -0.95f, 1}, {-1, -0.05f, 1}, {0.6f, 0.9f, 2},
                                                             {1, 0.3f, 2}};
static const KDAnchor kKDPFDVacuumCrystallizerAnchors[] = {{-1, 0.9f, 1}, {0.65f, -0.95f, 2}, {1, 0, 2},
                                                           {0.65f, 0.95f, 2}};
static const KDAnchor kKDPFDPachucaAnchors[] = {{-1, 0.9f, 1}, {0.45f, -0.95f, 2}, {0.95f, 0.9f, 2}};
static const KDAnchor kKDPFDCycloneAnchors[] = {{-1, -0.4f, 1}, {0.7f, -0.9f, 2}, {0.7f, 0.9f, 2}};
// Top, bottom, left, right.
static const KDAnchor kKDPFDTBLR[] = {{0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};
// The first anchor is the vent arrow's tip, which stops at -0.975h and not at the box's edge.
static const KDAnchor kKDPFDRotaryDryerAnchors[] = {{-0.8f, -0.975f, 4}, {-1, -0.1f, 1}, {1, 0.1f, 2}, {0.9f, 1, 8}};
static const KDAnchor kKDPFDSprayDryerAnchors[] = {{-1, -0.1f, 1}, {1, -0.9f, 2}, {0.1f, -1, 4}, {0.1f, 1, 8}};
static const KDAnchor kKDPFDKilnAnchors[] = {{-1, -0.6f, 1}, {1, 0.6f, 2}};
static const KDAnchor kKDPFDCentrifugalExtractorAnchors[] = {{-0.85f, 0.8f, 1}, {-0.85f, -0.8f, 1}, {1, -0.5f, 2},
                                                             {1, 0.5f, 2}};
static const KDAnchor kKDPFDExtractorAnchors[] = {{-1, -0.7f, 1}, {1, -0.7f, 2}};
static const KDAnchor kKDPFDScreenerAnchors[] = {{-1, -0.9f, 1}, {1, 0.9f, 2}};
static const KDAnchor kKDPFDBottomTop[] = {{0, 1, 8}, {0, -1, 4}};
static const KDAnchor kKDPFDBagFilterAnchors[] = {{-1, -0.35f, 1}, {1, -0.9f, 2}, {0.3f, 1, 8}};
static const KDAnchor kKDPFDFilterPressAnchors[] = {{-1, -0.75f, 1}, {1, 0.25f, 2}, {1, 0.85f, 2}};
static const KDAnchor kKDPFDElectricalPrecipitatorAnchors[] = {{-1, -0.4f, 1}, {1, 0.6f, 2}};
// Shared by the two rotary filters, whose feed, rotation arrowhead and outlet have the same end
// points.
static const KDAnchor kKDPFDRotaryFilterAnchors[] = {{-1, -0.9f, 1}, {0.7f, -0.4f, 2}, {0, 1, 8}};
static const KDAnchor kKDPFDPrecipitatorAnchors[] = {{-1, -0.6f, 1}, {1, -0.6f, 2}, {-0.1f, 0.9f, 2}};
static const KDAnchor kKDPFDHydroscreenAnchors[] = {{-1, -0.925f, 1}, {1, 1, 2}, {1, 0.25f, 2}};
static const KDAnchor kKDPFDScrubberAnchors[] = {{-1, -0.45f, 1}, {-1, 0.05f, 1}, {0.5f, -0.9f, 2}, {0, 1, 8}};
static const KDAnchor kKDPFDSettlerThickenerAnchors[] = {{-0.9f, -0.9f, 1}, {0.2f, 0.9f, 2}, {1, -0.45f, 2}};
static const KDAnchor kKDPFDThickenerAnchors[] = {{-1, -0.2f, 1}, {0, 1, 8}, {1, -0.8f, 2}};
static const KDAnchor kKDPFDSettlerAnchors[] = {{-1, -0.8f, 1}, {1, 0.9f, 2}};
static const KDAnchor kKDPFDDrumSettlerAnchors[] = {{-0.5f, -1, 4}, {0.1f, 1, 8}, {0.6f, 1, 8}};
// Shared by the rod mill and the autogenous grinder: both draw the feed from (-1, -0.8) and end
// the product arrow at (1, 0.3).
static const KDAnchor kKDPFDMillAnchors[] = {{-1, -0.8f, 1}, {1, 0.3f, 2}};
static const KDAnchor kKDPFDGrinderAnchors[] = {{-0.2f, -1, 4}, {-0.2f, 1, 8}, {1, 0.5f, 2}};
static const KDAnchor kKDPFDTower2Anchors[] = {{-0.9f, 0, 1}, {0.9f, 0, 2}, {0, 1, 8}, {0, -1, 4}};

// The row's outline strokes the ring first; then the core is filled and stroked, and the last pass
// fills the core again and strokes the ring. The flag after each builder asks for the line colour
// as fill.
static const KDPathPass kKDPFDFeedStockPasses[] = {{KDSamePathPass<KDPFDFeedStockCore>, false},
                                                     {KDPFDFeedStockRingPass, false}};
// The ribbon is a layer of its own, so its arcs are painted after the casing's fill and are not
// covered by it.
static const KDPathPass kKDPFDRibbonBlenderPasses[] = {{KDSamePathPass<KDPFDRibbonBlenderRibbon>, false}};
// The kettle, then the agitator over it; the jacket, then the vessel over it.
static const KDPathPass kKDPFDAgitatedKettlePasses[] = {{KDSamePathPass<KDPFDKettleAgitator>, false}};
// The vessel has to come second, since the jacket's arc passes behind it.
static const KDPathPass kKDPFDKettleJacketedPasses[] = {{KDSamePathPass<KDPFDKettleJacketedVessel>, false}};
// The vessel, then the agitator over it.
static const KDPathPass kKDPFDAgitatedCrystallizerPasses[] = {{KDSamePathPass<KDPFDCrystallizerAgitator>, false}};
// Here the agitator stands inside the vessel and would vanish under the vessel's fill if the order
// were reversed.
static const KDPathPass kKDPFDPachucaPasses[] = {{KDSamePathPass<KDPFDPachucaAgitator>, false}};
// The trough, then the drum and arrows over it, then the rotation arc, never filled.
static const KDPathPass kKDPFDRotaryFilterPasses[] = {{KDSamePathPass<KDPFDRotaryFilterMain>, false},
                                                      {KDPFDRotaryFilterArcPass, false}};
// The moving parts over the casing; the roll crusher 2's rolls filled under the whole drawing
// stroked; the grinder's empty second path.
static const KDPathPass kKDPFDRollCrusherPasses[] = {{KDSamePathPass<KDPFDRollCrusherRolls>, false}};
// This one uses a wrapper and not KDSamePathPass, because its fill and its stroke are different
// drawings.
static const KDPathPass kKDPFDRollCrusher2Passes[] = {{KDPFDRollCrusher2Pass, false}};
// The jaws and the two circles at their ends form one layer over the casing.
static const KDPathPass kKDPFDJawCrusherPasses[] = {{KDSamePathPass<KDPFDJawCrusherJaws>, false}};
// The balls overlie the drum, so they remain visible when both are filled.
static const KDPathPass kKDPFDBallMillPasses[] = {{KDSamePathPass<KDPFDBallMillBalls>, false}};
// The pass runs an empty builder, so the painted result is the body alone.
static const KDPathPass kKDPFDGrinderPasses[] = {{KDSamePathPass<KDPFDGrinderSecond>, false}};
// The granules, in the line colour.
static const KDPathPass kKDPFDDessicantPasses[] = {{KDSamePathPass<KDPFDDessicantGranules>, true}};

// --- The index ---

static constexpr unsigned kKDNoAuto = kKDPathKindNoAutoAnchor;
// Used by kinds whose drawing fits together at one proportion, for instance where a circle sized
// by w meets pipes placed by h.
static constexpr unsigned kKDLocked = kKDPathKindNoAutoAnchor | kKDPathKindDimensionLocked;
// Bounds and clicks of the half-size box, the bounds grown to the ink that leaves it.
static constexpr unsigned kKDLockedBox = kKDLocked | kKDPathKindBaseHit | kKDPathKindBaseBounds;

// Fills a row for a kind with a single outline. The first nullptr is the place of a
// fill-and-stroke pair builder and the second that of a text box function; a kind that needs
// either, or passes, is written out in braces. Name has to be the class declared with this row's
// number.
#define KD_PFD_ROW(name, w, h, anchors, outline, iconW, iconH, icon, flags, Name)                             \
    {name, w, h, KD_ANCHOR_LIST(anchors), outline, nullptr, iconW, iconH, icon, flags, nullptr,               \
     KDFactoryNew<KDSymbolPFD##Name##Factory>}
// Goes at the very end of a row, after the maker: the members are filled by position, and the
// first four values are the empty settings that stand before the pass list.
#define KD_PFD_PASSES(passes) nullptr, kKDConnectionNone, 0, 0, KD_PASS_LIST(passes)

// A row's position is its slot, so a new row in the middle shifts all later kinds and their class
// numbers. Slots 55 and 66 have no outline and give a pair builder instead, since they fill and
// stroke different paths. An icon of nullptr leaves the icon to the kind's own outline; layered
// kinds mostly name a builder that joins their parts, because the outline would show just one of
// them.
const KDPathKind kKDPFDKinds[81] = {
    KD_PFD_ROW("Flow Direction 1", 6, 4, kKDPFDLeftRight, KDPFDFlowDirectionPathMake, 0.5f, 0.35f, nullptr,
               kKDNoAuto | kKDPathKindSolidIcon, FlowDirection),
    KD_PFD_ROW("Flow Direction 2", 6, 4, kKDPFDLeftRight, KDPFDFlowDirection2PathMake, 0.5f, 0.35f,
               KDPFDFlowDirectionPathMake, kKDNoAuto, FlowDirection2),
    KD_PFD_ROW("Valve", 6, 4, kKDPFDValveAnchors, KDPFDValvePathMake, 0.4f, 0.3f, nullptr, kKDNoAuto, Valve),
    {"Feed Stock", 7, 7, KD_ANCHOR_LIST(kKDPFDBTRL), KDPFDDiscPath, nullptr, 0.4f, 0.4f, nullptr,
     kKDLocked | kKDPathKindLineOnly, nullptr, KDFactoryNew<KDSymbolPFDFeedStockFactory>,
     KD_PFD_PASSES(kKDPFDFeedStockPasses)},
    KD_PFD_ROW("Products", 4, 4, kKDPFDBTRL, KDPFDDiscPath, 0.4f, 0.4f, nullptr, kKDLocked | kKDPathKindSolidIcon,
               Products),
    KD_PFD_ROW("Liquid Flow", 12, 5, kKDPFDLiquidFlowAnchors, KDPFDLiquidFlowPathMake, 0.7f, 0.3f, nullptr, kKDNoAuto,
               LiquidFlow),
    KD_PFD_ROW("Weight Flow", 12, 5, kKDPFDLeftRight, KDPFDWeightFlowPathMake, 0.7f, 0.3f, nullptr, kKDNoAuto,
               WeightFlow),
    KD_PFD_ROW("Gas Flow", 14, 5, kKDPFDGasFlowAnchors, KDPFDGasFlowPathMake, 0.7f, 0.3f, nullptr, kKDNoAuto, GasFlow),
    KD_PFD_ROW("Pressure", 7, 7, kKDPFDBTRL, KDPFDDiscPath, 0.4f, 0.4f, nullptr, kKDLocked, Pressure),
    KD_PFD_ROW("Temperature", 14, 7, kKDPFDCornerAnchors, KDRectanglePath, 0.7f, 0.4f, nullptr, kKDNoAuto, Temperature),
    KD_PFD_ROW("Propeller", 12, 12, kKDPFDTopBottom, KDPFDPropellerPathMake, 0.5f, 0.5f, nullptr, kKDNoAuto, Propeller),
    KD_PFD_ROW("Agitator", 12, 12, kKDPFDAgitatorAnchors, KDPFDAgitatorPathMake, 0.5f, 0.5f, nullptr, kKDNoAuto,
               Agitator),
    KD_PFD_ROW("Mixer", 20, 10, kKDPFDMixerAnchors, KDPFDMixerPathMake, 0.7f, 0.4f, nullptr, kKDNoAuto, Mixer),
    KD_PFD_ROW("Drum Mixer", 20, 10, kKDPFDDrumMixerAnchors, KDPFDDrumMixerPathMake, 0.7f, 0.4f, nullptr, kKDNoAuto,
               DrumMixer),
    KD_PFD_ROW("Helical Mixer", 20, 10, kKDPFDHelicalMixerAnchors, KDPFDHelicalMixerPathMake, 0.7f, 0.4f, nullptr,
               kKDNoAuto, HelicalMixer),
    KD_PFD_ROW("Inline Mixer", 20, 14, kKDPFDInlineMixerAnchors, KDPFDInlineMixerPathMake, 0.7f, 0.5f, nullptr,
               kKDNoAuto, InlineMixer),
    KD_PFD_ROW("Jet Mixer", 25, 14, kKDPFDJetMixerAnchors, KDPFDJetMixerPathMake, 0.7f, 0.5f, nullptr, kKDNoAuto,
               JetMixer),
    {"Ribbon Blender", 14, 14, KD_ANCHOR_LIST(kKDPFDRibbonBlenderAnchors), KDPFDRibbonBlenderBody, nullptr, 0.6f, 0.6f,
     KDPFDBothPaths<KDPFDRibbonBlenderBody, KDPFDRibbonBlenderRibbon>, kKDNoAuto, nullptr,
     KDFactoryNew<KDSymbolPFDRibbonBlenderFactory>, KD_PFD_PASSES(kKDPFDRibbonBlenderPasses)},
    KD_PFD_ROW("Roll Blender", 14, 14, kKDPFDTopBottom, KDPFDRollBlenderPathMake, 0.6f, 0.6f, nullptr, kKDNoAuto,
               RollBlender),
    KD_PFD_ROW("Static Mixer", 20, 4, kKDPFDLeftRight, KDPFDStaticMixerPathMake, 0.7f, 0.25f, nullptr, kKDNoAuto,
               StaticMixer),
    KD_PFD_ROW("Mixing Tee", 18, 12, kKDPFDMixingTeeAnchors, KDPFDMixingTeePathMake, 0.7f, 0.4f, nullptr, kKDNoAuto,
               MixingTee),
    KD_PFD_ROW("Rotary Feeder", 8, 16, kKDPFDTopBottom, KDPFDRotaryFeederPathMake, 0.3f, 0.6f, nullptr, kKDLocked,
               RotaryFeeder),
    KD_PFD_ROW("Kettle", 18, 25, kKDPFDKettleAnchors, KDPFDKettlePathMake, 0.5f, 0.6f, nullptr, kKDLocked, Kettle),
    {"Agitated Kettle", 18, 25, KD_ANCHOR_LIST(kKDPFDAgitatedKettleAnchors), KDPFDKettlePathMake, nullptr, 0.5f, 0.6f,
     KDPFDBothPaths<KDPFDKettleAgitator, KDPFDKettlePathMake>, kKDLockedBox, nullptr,
     KDFactoryNew<KDSymbolPFDAgitatedKettleFactory>, KD_PFD_PASSES(kKDPFDAgitatedKettlePasses)},
    KD_PFD_ROW("Jacketed Kettle", 18, 20, kKDPFDJacketedKettleAnchors, KDPFDJacketedKettlePathMake, 0.55f, 0.6f,
               nullptr, kKDLocked, JacketedKettle),
    {"Kettle-Jacketed", 8, 8, KD_ANCHOR_LIST(kKDPFDKettleJacketedAnchors), KDPFDKettleJacketedJacket, nullptr, 0.5f,
     0.5f, KDPFDBothPaths<KDPFDKettleJacketedVessel, KDPFDKettleJacketedJacket>, kKDLockedBox, nullptr,
     KDFactoryNew<KDSymbolPFDKettleJacketedFactory>, KD_PFD_PASSES(kKDPFDKettleJacketedPasses)},
    KD_PFD_ROW("Rotary Calciner", 23, 13, kKDPFDRotaryCalcinerAnchors, KDPFDRotaryCalcinerPathMake, 0.7f, 0.4f, nullptr,
               kKDNoAuto, RotaryCalciner),
    KD_PFD_ROW("Centrifuge", 18, 15, kKDPFDCentrifugeAnchors, KDPFDCentrifugePathMake, 0.5f, 0.5f, nullptr, kKDNoAuto,
               Centrifuge),
    KD_PFD_ROW("Solid Bowl Centrifuge", 18, 12, kKDPFDSolidBowlAnchors, KDPFDSolidBowlCentrifugePathMake, 0.6f, 0.5f,
               nullptr, kKDNoAuto, SolidBowlCentrifuge),
    KD_PFD_ROW("Vertical Centrifuge", 18, 15, kKDPFDVerticalCentrifugeAnchors, KDPFDVerticalCentrifugePathMake, 0.5f,
               0.5f, nullptr, kKDNoAuto, VerticalCentrifuge),
    KD_PFD_ROW("Rack Classifier", 40, 10, kKDPFDRackClassifierAnchors, KDPFDRackClassifierPathMake, 0.7f, 0.45f,
               nullptr, kKDNoAuto, RackClassifier),
    {"Agitated Batch Crystallizer", 18, 25, KD_ANCHOR_LIST(kKDPFDAgitatedCrystallizerAnchors), KDPFDCrystallizerVessel,
     nullptr, 0.5f, 0.6f, KDPFDBothPaths<KDPFDCrystallizerAgitator, KDPFDCrystallizerVessel>, kKDLockedBox, nullptr,
     KDFactoryNew<KDSymbolPFDAgitatedCrystallizerFactory>, KD_PFD_PASSES(kKDPFDAgitatedCrystallizerPasses)},
    KD_PFD_ROW("Vacuum Crystallizer", 30, 35, kKDPFDVacuumCrystallizerAnchors, KDPFDVacuumCrystallizerPathMake, 0.6f,
               0.6f, nullptr, kKDLocked, VacuumCrystallizer),
    {"Pachuca Crystallizer", 30, 35, KD_ANCHOR_LIST(kKDPFDPachucaAnchors), KDPFDPachucaVessel, nullptr, 0.6f, 0.6f,
     KDPFDBothPaths<KDPFDPachucaAgitator, KDPFDPachucaVessel>, kKDLockedBox, nullptr,
     KDFactoryNew<KDSymbolPFDPachucaCrystallizerFactory>, KD_PFD_PASSES(kKDPFDPachucaPasses)},
    KD_PFD_ROW("Cyclone", 15, 13, kKDPFDCycloneAnchors, KDPFDCyclonePathMake, 0.5f, 0.5f, nullptr, kKDNoAuto, Cyclone),
    KD_PFD_ROW("Tower", 8, 20, kKDPFDTowerAnchors, KDPFDTowerPathMake, 0.2f, 0.6f, nullptr, kKDLocked, Tower),
    KD_PFD_ROW("Tower 2", 4, 20, kKDPFDTower2Anchors, KDPFDTower2PathMake, 0.2f, 0.6f, nullptr, kKDLocked, Tower2),
    KD_PFD_ROW("Packed Columns", 8, 20, kKDPFDTowerAnchors, KDPFDPackedColumnsPathMake, 0.2f, 0.6f, nullptr, kKDLocked,
               PackedColumns),
    KD_PFD_ROW("Plate Columns", 8, 20, kKDPFDTowerAnchors, KDPFDPlateColumnsPathMake, 0.2f, 0.6f, nullptr, kKDLocked,
               PlateColumns),
    KD_PFD_ROW("Sanctioned Columns", 8, 20, kKDPFDTowerAnchors, KDPFDSanctionedColumnsPathMake, 0.2f, 0.6f, nullptr,
               kKDLocked, SanctionedColumns),
    KD_PFD_ROW("Disk & Donut Columns", 8, 20, kKDPFDTowerAnchors, KDPFDDiskAndDonutColumnsPathMake, 0.2f, 0.6f, nullptr,
               kKDLocked, DiskAndDonutColumns),
    KD_PFD_ROW("Adsorption Columns", 8, 20, kKDPFDTowerAnchors, KDPFDAdsorptionColumnsPathMake, 0.2f, 0.6f, nullptr,
               kKDLocked, AdsorptionColumns),
    KD_PFD_ROW("Packed Adsorption Columns", 8, 20, kKDPFDTowerAnchors, KDPFDPackedAdsorptionColumnsPathMake, 0.2f, 0.6f,
               nullptr, kKDLocked, PackedAdsorptionColumns),
    KD_PFD_ROW("Packed  Columns2", 8, 20, kKDPFDTowerAnchors, KDPFDPackedColumns2PathMake, 0.2f, 0.6f, nullptr,
               kKDLocked, PackedColumns2),
    KD_PFD_ROW("Column With Trays", 8, 20, kKDPFDTowerAnchors, KDPFDColumnWithTraysPathMake, 0.2f, 0.6f, nullptr,
               kKDLocked, ColumnWithTrays),
    KD_PFD_ROW("Adsorption", 12, 8, kKDPFDTopBottom, KDPFDAdsorptionPathMake, 0.4f, 0.35f, nullptr, kKDLocked,
               Adsorption),
    KD_PFD_ROW("Catalytic Reactor", 8, 10, kKDPFDTowerAnchors, KDPFDCatalyticReactorPathMake, 0.4f, 0.5f, nullptr,
               kKDLocked, CatalyticReactor),
    KD_PFD_ROW("Autoclave", 8, 10, kKDPFDTowerAnchors, KDPFDAutoclavePathMake, 0.4f, 0.5f, nullptr, kKDLocked,
               Autoclave),
    {"Dessicant", 20, 8, KD_ANCHOR_LIST(kKDPFDLeftRight), KDPFDDessicantVessel, nullptr, 0.6f, 0.3f,
     KDPFDBothPaths<KDPFDDessicantVessel, KDPFDDessicantGranules>, kKDNoAuto, nullptr,
     KDFactoryNew<KDSymbolPFDDessicantFactory>, KD_PFD_PASSES(kKDPFDDessicantPasses)},
    KD_PFD_ROW("Batch Dryer", 12, 14, kKDPFDTBLR, KDPFDBatchDryerPathMake, 0.4f, 0.5f, nullptr, kKDNoAuto, BatchDryer),
    KD_PFD_ROW("Adsorption 2", 10, 16, kKDPFDTBLR, KDPFDAdsorption2PathMake, 0.4f, 0.5f, nullptr, kKDNoAuto,
               Adsorption2),
    KD_PFD_ROW("Rotary Dryer", 25, 13, kKDPFDRotaryDryerAnchors, KDPFDRotaryDryerPathMake, 0.7f, 0.4f, nullptr,
               kKDNoAuto, RotaryDryer),
    KD_PFD_ROW("Spray Dryer", 15, 14, kKDPFDSprayDryerAnchors, KDPFDSprayDryerPathMake, 0.5f, 0.5f, nullptr, kKDNoAuto,
               SprayDryer),
    KD_PFD_ROW("Continuous Tunnel Dryer", 20, 5, kKDPFDLeftRight, KDPFDTunnelDryerPathMake, 0.7f, 0.3f, nullptr,
               kKDNoAuto, TunnelDryer),
    KD_PFD_ROW("Rotary Drum Drye or Kiln", 25, 15, kKDPFDKilnAnchors, KDPFDKilnPathMake, 0.7f, 0.4f, nullptr, kKDNoAuto,
               Kiln),
    {"Rotary Film Dryer or Flaker", 20, 8, KD_ANCHOR_LIST(kKDPFDLeftRight), nullptr, KDPFDFlakerPair, 0.6f, 0.4f,
     KDPFDFlakerLines, kKDLocked, nullptr, KDFactoryNew<KDSymbolPFDFlakerFactory>},
    KD_PFD_ROW("Evaporator", 10, 18, kKDPFDTowerAnchors, KDPFDEvaporatorPathMake, 0.3f, 0.5f, nullptr, kKDLocked,
               Evaporator),
    KD_PFD_ROW("Evaporator2", 10, 18, kKDPFDTowerAnchors, KDPFDEvaporator2PathMake, 0.3f, 0.5f, nullptr, kKDLocked,
               Evaporator2),
    KD_PFD_ROW("Centrifugal Extractor", 18, 12, kKDPFDCentrifugalExtractorAnchors, KDPFDCentrifugalExtractorPathMake,
               0.5f, 0.5f, nullptr, kKDLocked, CentrifugalExtractor),
    KD_PFD_ROW("Extractor", 16, 8, kKDPFDExtractorAnchors, KDPFDExtractorPathMake, 0.6f, 0.4f, nullptr, kKDLockedBox,
               Extractor),
    KD_PFD_ROW("Screener", 20, 15, kKDPFDScreenerAnchors, KDPFDScreenerPathMake, 0.7f, 0.5f, nullptr, kKDNoAuto,
               Screener),
    KD_PFD_ROW("Filter", 12, 10, kKDPFDBottomTop, KDPFDFilterPathMake, 0.5f, 0.5f, nullptr, kKDNoAuto, Filter),
    KD_PFD_ROW("Bag Filter", 12, 20, kKDPFDBagFilterAnchors, KDPFDBagFilterPathMake, 0.5f, 0.6f, nullptr, kKDLocked,
               BagFilter),
    KD_PFD_ROW("Filter Press", 25, 15, kKDPFDFilterPressAnchors, KDPFDFilterPressPathMake, 0.7f, 0.4f, nullptr,
               kKDNoAuto, FilterPress),
    KD_PFD_ROW("Electrical Precipitator", 16, 20, kKDPFDElectricalPrecipitatorAnchors,
               KDPFDElectricalPrecipitatorPathMake, 0.4f, 0.6f, nullptr, kKDNoAuto, ElectricalPrecipitator),
    {"Rotary Filter", 20, 15, KD_ANCHOR_LIST(kKDPFDRotaryFilterAnchors), KDPFDRotaryFilterTrough, nullptr, 0.6f, 0.5f,
     KDPFDRotaryFilterIcon, kKDLockedBox, nullptr, KDFactoryNew<KDSymbolPFDRotaryFilterFactory>,
     KD_PFD_PASSES(kKDPFDRotaryFilterPasses)},
    {"Rotary Vacuum Filter", 20, 15, KD_ANCHOR_LIST(kKDPFDRotaryFilterAnchors), nullptr, KDPFDRotaryVacuumFilterPair,
     0.6f, 0.5f, nullptr, kKDLockedBox, nullptr, KDFactoryNew<KDSymbolPFDRotaryVacuumFilterFactory>},
    KD_PFD_ROW("Precipitator", 25, 15, kKDPFDPrecipitatorAnchors, KDPFDPrecipitatorPathMake, 0.7f, 0.4f, nullptr,
               kKDNoAuto, Precipitator),
    KD_PFD_ROW("Hydroscreen", 13, 18, kKDPFDHydroscreenAnchors, KDPFDHydroscreenPathMake, 0.5f, 0.6f, nullptr,
               kKDLocked, Hydroscreen),
    KD_PFD_ROW("Scrubber", 15, 20, kKDPFDScrubberAnchors, KDPFDScrubberPathMake, 0.5f, 0.6f, nullptr, kKDLocked,
               Scrubber),
    KD_PFD_ROW("Settler Thickener", 15, 20, kKDPFDSettlerThickenerAnchors, KDPFDSettlerThickenerPathMake, 0.5f, 0.5f,
               nullptr, kKDNoAuto, SettlerThickener),
    KD_PFD_ROW("Thickener", 18, 20, kKDPFDThickenerAnchors, KDPFDThickenerPathMake, 0.5f, 0.5f, nullptr,
               kKDNoAuto | kKDPathKindFillNotEditable, Thickener),
    KD_PFD_ROW("Settler", 20, 15, kKDPFDSettlerAnchors, KDPFDSettlerPathMake, 0.7f, 0.5f, nullptr, kKDNoAuto, Settler),
    KD_PFD_ROW("Drum Settler", 20, 15, kKDPFDDrumSettlerAnchors, KDPFDDrumSettlerPathMake, 0.7f, 0.5f, nullptr,
               kKDNoAuto, DrumSettler),
    {"Roll Crusher", 15, 15, KD_ANCHOR_LIST(kKDPFDTopBottom), KDPFDRollCrusherCasing, nullptr, 0.5f, 0.5f,
     KDPFDBothPaths<KDPFDRollCrusherCasing, KDPFDRollCrusherRolls>, kKDLocked, nullptr,
     KDFactoryNew<KDSymbolPFDRollCrusherFactory>, KD_PFD_PASSES(kKDPFDRollCrusherPasses)},
    {"Roll Crusher 2", 13, 10, KD_ANCHOR_LIST(kKDPFDTopBottom), KDPFDRollCrusher2Lines, nullptr, 0.5f, 0.5f,
     KDPFDBothPaths<KDPFDRollCrusher2Lines, KDPFDRollCrusher2Rolls>, kKDLocked | kKDPathKindLineOnly, nullptr,
     KDFactoryNew<KDSymbolPFDRollCrusher2Factory>, KD_PFD_PASSES(kKDPFDRollCrusher2Passes)},
    {"Jaw Crusher", 16, 18, KD_ANCHOR_LIST(kKDPFDTopBottom), KDPFDJawCrusherCasing, nullptr, 0.5f, 0.5f,
     KDPFDBothPaths<KDPFDJawCrusherCasing, KDPFDJawCrusherJaws>, kKDLocked, nullptr,
     KDFactoryNew<KDSymbolPFDJawCrusherFactory>, KD_PFD_PASSES(kKDPFDJawCrusherPasses)},
    KD_PFD_ROW("Rod Mill", 18, 12, kKDPFDMillAnchors, KDPFDRodMillPathMake, 0.5f, 0.4f, nullptr, kKDNoAuto, RodMill),
    {"Ball Mill", 15, 20, KD_ANCHOR_LIST(kKDPFDTopBottom), KDPFDBallMillDrum, nullptr, 0.5f, 0.5f,
     KDPFDBothPaths<KDPFDBallMillDrum, KDPFDBallMillBalls>, kKDLocked, nullptr,
     KDFactoryNew<KDSymbolPFDBallMillFactory>, KD_PFD_PASSES(kKDPFDBallMillPasses)},
    KD_PFD_ROW("Autogenous Grinder", 12, 12, kKDPFDMillAnchors, KDPFDAutogenousGrinderPathMake, 0.5f, 0.4f, nullptr,
               kKDNoAuto, AutogenousGrinder),
    {"Grinder", 10, 17, KD_ANCHOR_LIST(kKDPFDGrinderAnchors), KDPFDGrinderBody, nullptr, 0.4f, 0.6f, nullptr, kKDLocked,
     nullptr, KDFactoryNew<KDSymbolPFDGrinderFactory>, KD_PFD_PASSES(kKDPFDGrinderPasses)},
};
// The array has a fixed size of 81, so a surplus row fails to compile by itself; this line guards
// the count if the bound is ever changed.
static_assert(sizeof kKDPFDKinds / sizeof kKDPFDKinds[0] == 81, "catalogue 21 has 81 kinds");

KDSymbolFactory* KDMakePFDFactory(unsigned index)
{
    // An index of 81 or more gives null; a row inside the table whose factory cannot be made is
    // still represented by a placeholder with its name.
    return KDPathKindOrPlaceholder(21, kKDPFDKinds, 81, index);
}

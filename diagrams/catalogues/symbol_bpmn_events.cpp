/*
 * Builds the outlines of BPMN event symbols, diamond and circle framed, and ties each kind to the
 * steps that draw it on the canvas and in its icon. The path makers append figures to paths their
 * caller owns, in coordinates centred on the origin and scaled by the half-size, with y growing
 * downwards. Small adapters hand them the numbered slots of a KDBPMNFramePaths, and constant
 * recipes join an adapter to a paint table and an icon table. The closing list gives each kind a
 * name, a number and a recipe; interrupting kinds often share the recipe of their standard or
 * catching neighbour. Slots and tables must agree, since a step names a slot that the recipe's
 * builder has to fill.
 */
#include "catalogues/symbol_bpmn_events.h"

#include "llib/gui/graphicspath.h"

using KDPoint = LPointTemplate<float>;

// Adds one closed figure to whatever the path already holds. Closing it matters to callers that
// append several shapes to one path, as KDEnvelope does with body and flap: the next shape starts
// afresh and is not joined to this one's last corner.
static void KDEventPolygon(LGraphicsPath& path, const KDPoint* points, unsigned count)
{
    path.AddLines(points, count);
    path.CloseFigure();
}

// Lines each a figure of their own, left open.
static void KDEventLines(LGraphicsPath& path, const KDPoint (*lines)[2], unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        path.AddLine(lines[i][0], lines[i][1]);
        // Ends the figure without adding a closing edge. If the flag stayed set, the next line
        // would be joined to this one's end, so a clock's ticks would be strung together by stray
        // strokes.
        path.figureOpen = 0;
    }
}

// The frame, the event ring and the outer ring of a diamond builder, in that order.
static void KDDiamondRings(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& frame,
                           const Vec2<float>& halfSize)
{
    // The parameters run event, outer, frame, while the public diamond makers take the frame last,
    // after the marker. All are the same type, so the compiler won't notice two paths being
    // swapped; check the order at each call.
    KDGatewayPathMake(frame, halfSize);
    KDGatewayEventRing(event, halfSize);
    KDGatewayOuterRing(outer, halfSize);
}

// The circle frame's inner (0.9w) and outer (w) circles.
static void KDEventCircles(LGraphicsPath& inner, LGraphicsPath& outer, const Vec2<float>& halfSize)
{
    // Both radii come from the half-width alone, so the circles stay round even when width and
    // height differ, while the markers also scale with the height. With a half-width of 20 the
    // radii are 18 and 20.
    inner.AddCircle(0, 0, 0.9f * halfSize.x);
    outer.AddCircle(0, 0, halfSize.x);
}

// --- Message ---

// Body, then flap; the circle frame's is three times as wide and half again as high.
static void KDEnvelope(LGraphicsPath& path, const Vec2<float>& halfSize, float bw, float bh, float fw)
{
    // bw and bh are the body's half-width and half-height and fw is half the flap's base, all as
    // fractions of the half-size. With a half-size of 50 by 50 the diamond's values 0.2, 0.2 and
    // 0.15 give a body from -10 to 10 both ways and a flap base from -7.5 to 7.5.
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint body[] = {{-bw * w, -bh * h}, {bw * w, -bh * h}, {bw * w, bh * h}, {-bw * w, bh * h}};
    KDEventPolygon(path, body, 4);
    // The flap's base lies on the body's top edge and its point at the symbol's centre. Both
    // callers pass fw smaller than bw, so the flap starts a little inside the body's corners.
    const KDPoint flap[] = {{-fw * w, -bh * h}, {fw * w, -bh * h}, {0, 0}};
    KDEventPolygon(path, flap, 3);
}

// The one place that holds the diamond's envelope proportions; the Message gateway makers get
// their envelope through it, so a change here reaches them all.
static void KDDiamondEnvelope(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEnvelope(path, halfSize, 0.2f, 0.2f, 0.15f);
}

// Ring and envelope go into the same path, so one drawing step covers both and they can't be
// styled apart. The makers that need a dashed ring or a filled envelope keep the two in separate
// paths.
void KDMessageStandardGatewayPathMake(LGraphicsPath& event, LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDGatewayPathMake(frame, halfSize);
    KDGatewayEventRing(event, halfSize);
    KDDiamondEnvelope(event, halfSize);
}

// Keeps the envelope out of the ring's path, so that the icon can dash the ring and still stroke
// the envelope solid. The order of the path parameters differs from the standard maker's: marker,
// frame, ring.
void KDMessageNonInterruptingGatewayPathMake(LGraphicsPath& marker, LGraphicsPath& frame, LGraphicsPath& ring,
                                             const Vec2<float>& halfSize)
{
    KDGatewayPathMake(frame, halfSize);
    KDDiamondEnvelope(marker, halfSize);
    KDGatewayEventRing(ring, halfSize);
}

// Extends the standard event path rather than building a new one: after the call it holds the
// event ring, the envelope and the outer ring, in that order. This works because each maker
// appends to the path it is given.
void KDMessageCatchingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDMessageStandardGatewayPathMake(event, frame, halfSize);
    KDGatewayOuterRing(event, halfSize);
}

// Adds the outer ring to the path that already holds the event ring, so that both rings are dashed
// or stroked together while the envelope stays apart.
void KDMessageBoundaryNonInterruptingGatewayPathMake(LGraphicsPath& marker, LGraphicsPath& frame,
                                                     LGraphicsPath& rings, const Vec2<float>& halfSize)
{
    KDMessageNonInterruptingGatewayPathMake(marker, frame, rings, halfSize);
    KDGatewayOuterRing(rings, halfSize);
}

// Both rings share one path, outer ring first, the reverse of the catching and boundary makers.
// The envelope has a path to itself because it is filled with a colour of its own in both the
// paint and the icon table.
void KDMessageThrowingGatewayPathMake(LGraphicsPath& rings, LGraphicsPath& frame, LGraphicsPath& marker,
                                      const Vec2<float>& halfSize)
{
    KDGatewayPathMake(frame, halfSize);
    KDGatewayOuterRing(rings, halfSize);
    KDGatewayEventRing(rings, halfSize);
    KDDiamondEnvelope(marker, halfSize);
}

// Makes no ring at all. KDBuildMessageEnd adds the single event ring afterwards, so a caller that
// uses this maker directly has to supply one if it wants it.
void KDMessageEndGatewayPathMake(LGraphicsPath& marker, LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDGatewayPathMake(frame, halfSize);
    KDDiamondEnvelope(marker, halfSize);
}

// The envelope reaches 0.6w and 0.3h from the centre, against 0.2w and 0.2h in the diamond, as a
// circle has more room across its middle. All six circle recipes for Message use this one outline.
void KDMessageStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                    const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    KDEnvelope(marker, halfSize, 0.6f, 0.3f, 0.45f);
}

// --- Timer ---

// Hands to 12 and 3, then ticks at 12, 6, 3 and 9 and on the diagonals. The diamond's tick at 9
// is not the mirror of the one at 3.
static void KDClockLines(LGraphicsPath& path, const Vec2<float>& halfSize, bool circle)
{
    const float w = halfSize.x, h = halfSize.y;
    // The diamond has its own table and not a scaled copy of the circle's: the hand to 12 is 0.35h
    // long in both, but the hand to 3 shrinks from 0.3w to 0.2w and the ticks move in by differing
    // amounts.
    if (!circle) {
        // Each row is a start and an end point. For a half-size of 100 by 100 the tick at 3 runs
        // from x = 30 to 25 and the one at 9 from -25 to -20, so mirroring one row to get the
        // other would change the drawing.
        const KDPoint lines[10][2] = {
            {{0, 0}, {0, -0.35f * h}},
            {{0, 0}, {0.2f * w, 0}},
            {{0, -0.5f * h}, {0, -0.4f * h}},
            {{0, 0.5f * h}, {0, 0.4f * h}},
            {{0.3f * w, 0}, {0.25f * w, 0}},
            {{-0.25f * w, 0}, {-0.2f * w, 0}},
            {{-0.2f * w, -0.35f * h}, {-0.15f * w, -0.3f * h}},
            {{0.2f * w, -0.35f * h}, {0.15f * w, -0.3f * h}},
            {{-0.2f * w, 0.35f * h}, {-0.15f * w, 0.3f * h}},
            {{0.2f * w, 0.35f * h}, {0.15f * w, 0.3f * h}},
        };
        // The count is passed by hand and has to match the number of rows in the table; change
        // both together when adding or removing a tick.
        KDEventLines(path, lines, 10);
        return;
    }
    // The outer ends of the four axis ticks lie 0.65 of the half-size from the centre, the same
    // factor as the clock face circle in KDTimerStandardEventPathMake, so they touch the face when
    // width and height are equal. If one of the factors changes, so must the other.
    const KDPoint lines[10][2] = {
        {{0, 0}, {0, -0.35f * h}},
        {{0, 0}, {0.3f * w, 0}},
        {{0, -0.65f * h}, {0, -0.5f * h}},
        {{0, 0.65f * h}, {0, 0.5f * h}},
        {{0.5f * w, 0}, {0.65f * w, 0}},
        {{-0.65f * w, 0}, {-0.5f * w, 0}},
        {{-0.5f * w, -0.45f * h}, {-0.4f * w, -0.3f * h}},
        {{0.5f * w, -0.45f * h}, {0.4f * w, -0.3f * h}},
        {{-0.5f * w, 0.45f * h}, {-0.4f * w, 0.3f * h}},
        {{0.5f * w, 0.45f * h}, {0.4f * w, 0.3f * h}},
    };
    KDEventLines(path, lines, 10);
}

// Collects both rings and the clock in the marker path, so that a single step draws everything
// inside the frame. It thus fills two paths, where the other Timer gateway maker fills four.
void KDTimerStandardGatewayPathMake(LGraphicsPath& marker, LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDGatewayPathMake(frame, halfSize);
    KDGatewayEventRing(marker, halfSize);
    KDGatewayOuterRing(marker, halfSize);
    KDClockLines(marker, halfSize, false);
}

// Rings and clock get separate paths so that the recipes can dash or weight them one by one. The
// parameters follow the order event ring, outer ring, marker, frame, with the clock as the marker,
// which is what lets KDBuildDiamond wrap it.
void KDTimerNonInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& clock,
                                           LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDDiamondRings(event, outer, frame, halfSize);
    KDClockLines(clock, halfSize, false);
}

void KDTimerStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& clock,
                                  const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    // The clock face goes into the same path as the hands and ticks, ahead of them. Like the
    // frame's circles it takes its radius from the half-width only.
    clock.AddCircle(0, 0, 0.65f * halfSize.x);
    KDClockLines(clock, halfSize, true);
}

// --- Escalation ---

static void KDArrowhead(LGraphicsPath& path, const Vec2<float>& halfSize, float cx, float cy, float tip)
{
    // The outline starts at the centre, which is the notch between the two lower corners, and goes
    // by the left corner to the tip and down to the right one. With a half-size of 100 by 100 and
    // the diamond's values 0.2, 0.3 and 0.3 the points are (0, 0), (-20, 30), (0, -30) and (20,
    // 30).
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{0, 0}, {-cx * w, cy * h}, {0, -tip * h}, {cx * w, cy * h}};
    KDEventPolygon(path, p, 4);
}

void KDEscalationInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                             LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDDiamondRings(event, outer, frame, halfSize);
    KDArrowhead(marker, halfSize, 0.2f, 0.3f, 0.3f);
}

// The circle's arrowhead is wider and not centred vertically: its tip is 0.6h above the centre and
// its corners 0.45h below.
void KDEscalationInterruptingEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                           const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    KDArrowhead(marker, halfSize, 0.55f, 0.45f, 0.6f);
}

// --- Conditional ---

// The sheet from (left, top), then four rules from its left edge to x = right, at +-0.35h and
// +-0.15h; the last rule's figure stays open.
static void KDRuledSheet(LGraphicsPath& path, const Vec2<float>& halfSize, float left, float top, float right)
{
    // left and top have to be negative, because the sheet is centred on the origin and its size is
    // worked out as minus twice each of them. With left -0.1, top -0.4 and a half-size of 100 by
    // 100, the rectangle starts at (-10, -40) and is 20 wide and 80 high.
    const float w = halfSize.x, h = halfSize.y;
    path.AddRectangle(left * w, top * h, -2 * left * w, -2 * top * h);
    // These heights don't depend on top, so the sheet must reach further than 0.35h from the
    // centre to enclose the outer rules. The callers pass -0.4 and -0.5.
    const float ys[] = {-0.35f, -0.15f, 0.15f, 0.35f};
    for (unsigned i = 0; i < 4; ++i) {
        // Breaks the path before the second, third and fourth rule; otherwise the pen would run
        // from the right end of one rule back to the left end of the next. Nothing breaks it after
        // the loop, so append nothing to this path later without clearing the flag first.
        if (i) path.figureOpen = 0;
        path.AddLine(left * w, ys[i] * h, right * w, ys[i] * h);
    }
}

// The rules stop at 0.05w while the sheet's right edge is at 0.1w, which leaves a blank margin on
// the right. They start exactly on the left edge.
void KDConditionalStandardGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                          LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDDiamondRings(event, outer, frame, halfSize);
    KDRuledSheet(marker, halfSize, -0.1f, -0.4f, 0.05f);
}

// The sheet spans 0.35w and 0.5h either side of the centre and the rules end at 0.15w. The rules
// keep the same heights as in the diamond, so the taller sheet has more space above the first and
// below the last.
void KDConditionalStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                        const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    KDRuledSheet(marker, halfSize, -0.35f, -0.5f, 0.15f);
}

// --- Link ---

// Shaft from x = left to the head's base at x = base, 0.2h thick; the head from -head to head
// high, its tip at x = tip.
static void KDBlockArrow(LGraphicsPath& path, const Vec2<float>& halfSize, float left, float base, float head,
                         float tip)
{
    const float w = halfSize.x, h = halfSize.y;
    // Runs from the shaft's lower left corner along the bottom, round the head and back along the
    // top. head must exceed 0.1, the shaft's half thickness, for the head to stand out. With the
    // diamond's values and a half-size of 100 by 100 the shaft runs from x = -20 to 10 and is 20
    // thick, and the head from x = 10 to 20 and is 40 high at its base.
    const KDPoint p[] = {{left * w, 0.1f * h},  {base * w, 0.1f * h},  {base * w, head * h}, {tip * w, 0},
                         {base * w, -head * h}, {base * w, -0.1f * h}, {left * w, -0.1f * h}};
    KDEventPolygon(path, p, 7);
}

// The rings share a path but the arrow has its own, because the catching recipe strokes it and the
// throwing recipe fills it. Here the marker comes before the frame, unlike in the Message makers
// with three paths.
void KDLinkCatchingGatewayPathMake(LGraphicsPath& rings, LGraphicsPath& marker, LGraphicsPath& frame,
                                   const Vec2<float>& halfSize)
{
    KDGatewayPathMake(frame, halfSize);
    KDGatewayEventRing(rings, halfSize);
    KDGatewayOuterRing(rings, halfSize);
    KDBlockArrow(marker, halfSize, -0.2f, 0.1f, 0.2f, 0.2f);
}

// The arrow runs from -0.4w to 0.5w, so it sits slightly right of the centre, where the diamond's
// runs evenly from -0.2w to 0.2w.
void KDLinkStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                 const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    KDBlockArrow(marker, halfSize, -0.4f, 0.2f, 0.3f, 0.5f);
}

// --- Error ---

struct KDFraction {
    // Parts of the half-width and the half-height, measured from the centre, so 1 is the edge of
    // the symbol's box. As they don't depend on a size, a shape's table can be a static constant
    // used for symbols of every size.
    float x, y;
};

// A closed polygon through points given as fractions of the half-size.
static void KDEventShape(LGraphicsPath& path, const Vec2<float>& halfSize, const KDFraction* points, unsigned count)
{
    // count must not exceed 12, the room in this buffer. KDCross and KDStar use all of it, so a
    // shape with more corners needs a larger array here first.
    KDPoint p[12];
    // Each axis is scaled by its own half-size, so a shape stretches with the symbol. With a
    // half-size of 40 by 20 the fraction (0.2, -0.35) becomes (8, -7).
    for (unsigned i = 0; i < count; ++i) p[i] = {points[i].x * halfSize.x, points[i].y * halfSize.y};
    KDEventPolygon(path, p, count);
}

// The maker for all the Error diamonds, including the End kind, although its name mentions one of
// them.
void KDErrorInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                        LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDDiamondRings(event, outer, frame, halfSize);
    // Goes from the lower left end up to the first bend, back down to the centre line, up to the
    // upper right end and home along the other side. The corner order is what makes the zigzag;
    // reordering the points makes the edges cross.
    static const KDFraction bolt[] = {{-0.225f, 0.3f}, {-0.1f, -0.2f}, {0.05f, 0},
                                      {0.2f, -0.35f},  {0.1f, 0.2f},   {-0.05f, 0}};
    KDEventShape(marker, halfSize, bolt, 6);
}

// The last point stands at 0.05h, not on the axis as in the diamond's bolt.
void KDErrorStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                  const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    // Same corner order as the diamond's bolt but larger, reaching 0.45 of the half-size at both
    // ends. It is a table of its own because the corners aren't all scaled by one factor.
    static const KDFraction bolt[] = {{-0.45f, 0.45f}, {-0.1f, -0.35f}, {0.05f, 0},
                                      {0.45f, -0.45f}, {0.1f, 0.35f},   {-0.05f, 0.05f}};
    KDEventShape(marker, halfSize, bolt, 6);
}

// --- Cancel ---

// Clockwise from the inner corner on the left half-axis (c, d the inner corners on the axes;
// (A, B) and (C, D) an arm's end corners, nearer the horizontal and the vertical axis).
static void KDCross(LGraphicsPath& path, const Vec2<float>& halfSize, float c, float d, float A, float B, float C,
                    float D)
{
    // The signs mirror one quarter into the other three, so six numbers describe the whole cross
    // and it is symmetric about both axes. With the circle's values and a half-size of 100 by 100
    // it starts (-10, 0), (-40, -35), (-30, -45), (0, -15), (30, -45), (40, -35), (10, 0). It
    // fills KDEventShape's buffer of 12 points exactly.
    const KDFraction p[] = {{-c, 0}, {-A, -B}, {-C, -D}, {0, -d}, {C, -D}, {A, -B},
                            {c, 0},  {A, B},   {C, D},   {0, d},  {-C, D}, {-A, B}};
    KDEventShape(path, halfSize, p, 12);
}

// Arms reach further down and up than sideways, 0.35h against 0.2w, to suit the narrow middle of
// the diamond. The End kind uses the same outline.
void KDCancelBoundaryInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                                 LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDDiamondRings(event, outer, frame, halfSize);
    KDCross(marker, halfSize, 0.05f, 0.1f, 0.2f, 0.25f, 0.15f, 0.35f);
}

// The arms are nearly even here, with end corners at (0.4, 0.35) and (0.3, 0.45), since the circle
// leaves as much room sideways as upwards.
void KDCancelStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                   const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    KDCross(marker, halfSize, 0.1f, 0.15f, 0.4f, 0.35f, 0.3f, 0.45f);
}

// --- Compensation ---

// Two triangles pointing left, tips at -length and gap, bases at -gap and length, reach half
// high on either side of the axis.
static void KDRewind(LGraphicsPath& path, const Vec2<float>& halfSize, float length, float gap, float half)
{
    // Each triangle is a closed figure and length - gap long. With length 0.4 and gap 0.05 the
    // left one covers -0.4w to -0.05w and the right one 0.05w to 0.4w, which leaves 0.1w clear
    // between them.
    const KDFraction a[] = {{-length, 0}, {-gap, -half}, {-gap, half}};
    KDEventShape(path, halfSize, a, 3);
    // The second triangle is the first one moved right by length + gap, not its mirror image, so
    // both point the same way.
    const KDFraction b[] = {{gap, 0}, {length, -half}, {length, half}};
    KDEventShape(path, halfSize, b, 3);
}

// The second triangle's tip on the first one's base.
void KDCompensationInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                               LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDDiamondRings(event, outer, frame, halfSize);
    KDRewind(marker, halfSize, 0.2f, 0, 0.2f);
}

// Draws exactly what the interrupting maker draws. A change to that maker's proportions therefore
// also shows in the boundary kind, unless this one is given its own body.
void KDCompensationBoundaryInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer,
                                                       LGraphicsPath& marker, LGraphicsPath& frame,
                                                       const Vec2<float>& halfSize)
{
    KDCompensationInterruptingGatewayPathMake(event, outer, marker, frame, halfSize);
}

// The triangles are as long as the interrupting kind's, 0.25 - 0.05 = 0.2 of the half-width, but
// lower and set apart by 0.1w. The End recipe uses this outline too.
void KDCompensationThrowingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                           LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDDiamondRings(event, outer, frame, halfSize);
    KDRewind(marker, halfSize, 0.25f, 0.05f, 0.15f);
}

// For the Interrupting and Boundary Interrupting circles; the Throwing and End circles use the
// wider spacing below.
void KDCompensationStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                         const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    KDRewind(marker, halfSize, 0.4f, 0.05f, 0.3f);
}

// Keeps the triangles of the standard circle, 0.35w long and 0.3h high on each side, and moves
// each out by 0.05w, so the space between them doubles from 0.1w to 0.2w.
void KDCompensationThrowingEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                         const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    KDRewind(marker, halfSize, 0.45f, 0.1f, 0.3f);
}

// --- Signal ---

static void KDSignalTriangle(LGraphicsPath& path, const Vec2<float>& halfSize, float apex, float x, float base)
{
    // apex and base are both given as positive distances, up and down from the centre, and x is
    // half the base's width. The diamond's values 0.4, 0.2 and 0.25 give a triangle 0.65h high and
    // 0.4w wide.
    const KDFraction p[] = {{0, -apex}, {-x, base}, {x, base}};
    KDEventShape(path, halfSize, p, 3);
}

void KDSignalStandardGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                     LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDDiamondRings(event, outer, frame, halfSize);
    KDSignalTriangle(marker, halfSize, 0.4f, 0.2f, 0.25f);
}

// The circle's triangle is 0.9w wide, more than twice the diamond's 0.4w, and 0.8h high. The six
// circle recipes share it.
void KDSignalStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                   const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    KDSignalTriangle(marker, halfSize, 0.45f, 0.45f, 0.35f);
}

// --- Multiple ---

// From the top tip counter-clockwise: tips reach t up and down, s across at height y; inner
// corners at (k, y) and (m, 0).
static void KDStar(LGraphicsPath& path, const Vec2<float>& halfSize, float t, float s, float y, float k, float m)
{
    // Six tips with an inner corner between each two. With the circle's values 0.6, 0.65, 0.3, 0.3
    // and 0.45 and a half-size of 100 by 100 the left side runs (0, -60), (-30, -30), (-65, -30),
    // (-45, 0), (-65, 30), (-30, 30), (0, 60). k and m must stay below s or the side tips vanish.
    const KDFraction p[] = {{0, -t}, {-k, -y}, {-s, -y}, {-m, 0}, {-s, y}, {-k, y},
                            {0, t},  {k, y},   {s, y},   {m, 0},  {s, -y}, {k, -y}};
    KDEventShape(path, halfSize, p, 12);
}

void KDMultipleStandardGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                       LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDDiamondRings(event, outer, frame, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    // Unlike KDStar, this helper gets lengths that are already scaled, so the half-size is
    // multiplied in here. The arguments take turns between the two axes, beginning with a height;
    // a wrong factor goes unnoticed as long as the symbol is square.
    KDBPMNPentagon(marker, 0.4f * h, 0.225f * w, -0.05f * h, 0.15f * w, 0.3f * h);
}

// Makes an outer ring but no event ring, so it takes three paths and doesn't fit KDBuildDiamond;
// KDBuildMultipleStart maps its slots instead.
void KDMultipleStartGatewayPathMake(LGraphicsPath& outer, LGraphicsPath& marker, LGraphicsPath& frame,
                                    const Vec2<float>& halfSize)
{
    KDGatewayPathMake(frame, halfSize);
    KDGatewayOuterRing(outer, halfSize);
    KDStar(marker, halfSize, 0.4f, 0.25f, 0.2f, 0.1f, 0.15f);
}

void KDMultipleStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                     const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    // The circle's pentagon is larger in all five lengths, with the same order of height and width
    // factors as the diamond's call.
    KDBPMNPentagon(marker, 0.55f * h, 0.55f * w, -0.1f * h, 0.25f * w, 0.5f * h);
}

// Builds both circles even for the Start kind, since every circle maker has to fill the same three
// slots. Which of them gets drawn is up to the recipe's tables.
void KDMultipleStartEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                  const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    KDStar(marker, halfSize, 0.6f, 0.65f, 0.3f, 0.3f, 0.45f);
}

// --- Parallel multiple ---

void KDParallelMultipleStandardGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                               LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDDiamondRings(event, outer, frame, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    // The lengths are scaled here, as for the pentagon, but the order of axes is another one:
    // width, height, height, width. Keep it when changing the proportions, since a swap shows only
    // in symbols that aren't square.
    KDBPMNPlus(marker, 0.065f * w, 0.1f * h, 0.4f * h, 0.25f * w);
}

void KDParallelMultipleStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                             const Vec2<float>& halfSize)
{
    KDEventCircles(inner, outer, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    // Equal factors on both axes, 0.125 and 0.6, so the plus is even in a square symbol, while the
    // diamond's is 0.4h one way and 0.25w the other.
    KDBPMNPlus(marker, 0.125f * w, 0.125f * h, 0.6f * h, 0.6f * w);
}

// --- The recipes: the builders fill the frame's numbered paths ---

enum : unsigned char { F = kKDBPMNFrame, E = kKDBPMNEventRing, O = kKDBPMNOuterRing, M = kKDBPMNMarker };
// Both sets of letters index the same array of paths, the first set for diamond frames and this
// one for circle frames. A recipe has to keep to the set that its builder fills. C plays the part
// for circles that F plays for diamonds, as the path named twice in each recipe.
enum : unsigned char { I = kKDBPMNInner, C = kKDBPMNOuter, K = kKDBPMNCircleMarker };


// The circle builders all take (inner, outer, marker).
template <void (*Make)(LGraphicsPath&, LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
static void KDBuildCircle(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    // Make is a template argument and not a function argument, so each maker yields a plain
    // function with the two parameters a recipe expects, and no pointer has to be stored beside
    // it.
    Make(q.p[I], q.p[C], q.p[K], half);
}

// The diamond builders that take (event ring, outer ring, marker, frame).
template <void (*Make)(LGraphicsPath&, LGraphicsPath&, LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
static void KDBuildDiamond(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    // The slots are given in the makers' parameter order, frame last, which is neither the order
    // of the enum nor that of KDDiamondRings. A maker with another order compiles here just as
    // well but fills the wrong slots, so it needs its own adapter.
    Make(q.p[E], q.p[O], q.p[M], q.p[F], half);
}

// Variant is pasted into two names: Catching gives kKDBPMNCircleCatchingPaint and
// kKDBPMNCircleCatchingIcon, so both tables must exist under that word. Make is a path maker,
// which the macro wraps in KDBuildCircle by itself.
#define KD_CIRCLE_RECIPE(Name, Make, Variant)                                                                  \
    static const KDBPMNFrameRecipe Name = {KDBuildCircle<Make>, C, C, &kKDBPMNCircle##Variant##Paint,        \
                                           &kKDBPMNCircle##Variant##Icon}
// Takes a finished adapter as Build, where the circle macro takes the bare path maker. This is why
// the diamond triggers first define an adapter such as KDBuildEscalation and then name it in each
// recipe.
#define KD_DIAMOND_RECIPE(Name, Build, Variant)                                                                \
    static const KDBPMNFrameRecipe Name = {Build, F, F, &kKDBPMNDiamond##Variant##Paint,                     \
                                           &kKDBPMNDiamond##Variant##Icon}

// Message. The diamond kinds draw merged paths: the event path (event ring, envelope and, when
// catching, the outer ring) in slot E, the envelope alone in M.
static void KDBuildMessageStandard(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    // Slots O and M get nothing, so the tables used with this builder must do with F and E, as the
    // two MessageEvent tables do.
    KDMessageStandardGatewayPathMake(q.p[E], q.p[F], half);
}
// The envelope goes to M and the ring to E; O stays empty.
static void KDBuildMessageNonInterrupting(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    KDMessageNonInterruptingGatewayPathMake(q.p[M], q.p[F], q.p[E], half);
}
// E ends up with three parts, the event ring, the envelope and the outer ring, so the same tables
// as for the standard kind draw the extra ring without a step of its own.
static void KDBuildMessageCatching(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    KDMessageCatchingGatewayPathMake(q.p[E], q.p[F], half);
}
// Both rings land in E, so a step that dashes E dashes both of them.
static void KDBuildMessageBoundaryNonInterrupting(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    KDMessageBoundaryNonInterruptingGatewayPathMake(q.p[M], q.p[F], q.p[E], half);
}
// Puts the two rings in E and the envelope in M. It has a second use as the last member of the
// Message End recipe, because that icon shows two rings while KDBuildMessageEnd makes one.
static void KDBuildMessageThrowing(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    KDMessageThrowingGatewayPathMake(q.p[E], q.p[F], q.p[M], half);
}
// The End kind builds its one ring itself.
static void KDBuildMessageEnd(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    KDMessageEndGatewayPathMake(q.p[M], q.p[F], half);
    // The maker above leaves the ring out, so without this call slot E would be empty and the End
    // symbol would have no ring on the canvas.
    KDGatewayEventRing(q.p[E], half);
}

// Steps are listed in drawing order. The frame comes first so that its fill lies beneath the event
// path.
static const KDBPMNFrameSteps kKDBPMNMessageEventPaint = {{KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, E)}};
// The third step is the reason the throwing maker keeps the envelope out of E: it is drawn in the
// stroke colour while the rings are drawn as the symbol.
static const KDBPMNFrameSteps kKDBPMNMessageThrowingPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, E), KD_BPMN_DRAW(StrokeColour, M)}};
// The later steps give the pen or brush, the slot, the line width and whether the line is dashed.
// Here a single solid line of width 1.0 covers rings and envelope, since they share E.
static const KDBPMNIconSteps kKDBPMNMessageEventIcon = {
    {KD_BPMN_ICON_PAIR(E, F), KD_BPMN_ICON(Black, E, 1.0f, false)}};
// Serves two kinds. E holds one ring for the Non-Interrupting kind and two for the Boundary one,
// and the last step dashes whatever is there, while the envelope stays solid.
static const KDBPMNIconSteps kKDBPMNMessageMarkerIcon = {
    {KD_BPMN_ICON_PAIR(M, F), KD_BPMN_ICON(Black, M, 1.0f, false), KD_BPMN_ICON(Black, E, 1.0f, true)}};
// The rings are stroked first and the envelope is then filled black; a fill has no line, hence the
// width of 0. It needs both rings in E and the envelope in M, as KDBuildMessageThrowing lays them
// out.
static const KDBPMNIconSteps kKDBPMNMessageThrowingIcon = {
    {KD_BPMN_ICON_PAIR(E, F), KD_BPMN_ICON(Black, E, 1.0f, false), KD_BPMN_ICON(BlackFill, M, 0, false)}};

// Used for both the Standard and the Interrupting kind, numbers 29 and 30, so an edit changes the
// two together.
static const KDBPMNFrameRecipe kKDBPMNMessageStandardGateway = {KDBuildMessageStandard, F, F,
                                                               &kKDBPMNMessageEventPaint, &kKDBPMNMessageEventIcon};
static const KDBPMNFrameRecipe kKDBPMNMessageNonInterruptingGateway = {
    KDBuildMessageNonInterrupting, F, F, &kKDBPMNDiamondNonInterruptingPaint, &kKDBPMNMessageMarkerIcon};
// Shares both tables with the standard recipe; the added ring comes from the builder alone.
// Numbers 32 and 33 both use it.
static const KDBPMNFrameRecipe kKDBPMNMessageCatchingGateway = {KDBuildMessageCatching, F, F,
                                                               &kKDBPMNMessageEventPaint, &kKDBPMNMessageEventIcon};
// Differs from the Non-Interrupting recipe in its builder only, which puts a second ring in E.
static const KDBPMNFrameRecipe kKDBPMNMessageBoundaryNonInterruptingGateway = {
    KDBuildMessageBoundaryNonInterrupting, F, F, &kKDBPMNDiamondNonInterruptingPaint, &kKDBPMNMessageMarkerIcon};
static const KDBPMNFrameRecipe kKDBPMNMessageThrowingGateway = {
    KDBuildMessageThrowing, F, F, &kKDBPMNMessageThrowingPaint, &kKDBPMNMessageThrowingIcon};
// Its icon is the Throwing kind's: two rings and a filled envelope.
static const KDBPMNFrameRecipe kKDBPMNMessageEndGateway = {KDBuildMessageEnd, F, F, &kKDBPMNDiamondEndPaint,
                                                          &kKDBPMNMessageThrowingIcon, KDBuildMessageThrowing};

// The six Message circles have the same paths and differ only in the word that picks their tables.
KD_CIRCLE_RECIPE(kKDBPMNMessageStandardEvent, KDMessageStandardEventPathMake, Standard);
KD_CIRCLE_RECIPE(kKDBPMNMessageNonInterruptingEvent, KDMessageStandardEventPathMake, NonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNMessageCatchingEvent, KDMessageStandardEventPathMake, Catching);
KD_CIRCLE_RECIPE(kKDBPMNMessageBoundaryNonInterruptingEvent, KDMessageStandardEventPathMake,
                 BoundaryNonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNMessageThrowingEvent, KDMessageStandardEventPathMake, Throwing);
KD_CIRCLE_RECIPE(kKDBPMNMessageEndEvent, KDMessageStandardEventPathMake, End);

// Timer. The Standard and Interrupting diamonds put both rings and the clock in slot M.
static void KDBuildTimerStandard(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    // E and O stay empty here, so the tables for this builder name no slots but F and M.
    KDTimerStandardGatewayPathMake(q.p[M], q.p[F], half);
}
// Gives the template instance a short name for use in several recipes: the Non-Interrupting,
// Catching and Boundary Non-Interrupting kinds build the same four paths and differ in how they
// draw them.
static constexpr KDBPMNFrameBuild KDBuildTimerNonInterrupting = KDBuildDiamond<KDTimerNonInterruptingGatewayPathMake>;

static const KDBPMNFrameSteps kKDBPMNTimerStandardPaint = {{KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, M)}};
// The event ring is drawn as the symbol and the outer ring comes last as a dashed line, so nothing
// drawn later can cover the dashes.
static const KDBPMNFrameSteps kKDBPMNTimerNonInterruptingPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, E), KD_BPMN_DRAW(Symbol, M), KD_BPMN_LINE(Dashed, O, 0.5f)}};
// The rings change parts compared with the table above: the outer one is drawn as the symbol and
// the event ring is the line stroked at the end, in solid black.
static const KDBPMNFrameSteps kKDBPMNTimerCatchingPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, O), KD_BPMN_DRAW(Symbol, M), KD_BPMN_LINE(Black, E, 0.5f)}};
static const KDBPMNIconSteps kKDBPMNTimerStandardIcon = {
    {KD_BPMN_ICON_PAIR(M, F), KD_BPMN_ICON(Black, M, 1.0f, false)}};
// The dashes apply to the clock as well as to the outer ring. There is no step for E, so the event
// ring doesn't appear in this icon, nor in the next two.
static const KDBPMNIconSteps kKDBPMNTimerNonInterruptingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, O, 1.15f, true), KD_BPMN_ICON(Black, M, 1.15f, true)}};
// Sets the catching kind apart by weight: its outer ring is solid and 2.0 wide, where the clock
// keeps 1.15.
static const KDBPMNIconSteps kKDBPMNTimerCatchingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, O, 2.0f, false), KD_BPMN_ICON(Black, M, 1.15f, false)}};
// Like the Non-Interrupting icon, but with the clock solid; only the outer ring is dashed.
static const KDBPMNIconSteps kKDBPMNTimerBoundaryNonInterruptingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, O, 1.15f, true), KD_BPMN_ICON(Black, M, 1.15f, false)}};

static const KDBPMNFrameRecipe kKDBPMNTimerStandardGateway = {KDBuildTimerStandard, F, F, &kKDBPMNTimerStandardPaint,
                                                             &kKDBPMNTimerStandardIcon};
static const KDBPMNFrameRecipe kKDBPMNTimerNonInterruptingGateway = {
    KDBuildTimerNonInterrupting, F, F, &kKDBPMNTimerNonInterruptingPaint, &kKDBPMNTimerNonInterruptingIcon};
// Same builder as the recipe before it, with other tables. It serves the Catching and the Boundary
// Interrupting kind, numbers 40 and 41.
static const KDBPMNFrameRecipe kKDBPMNTimerCatchingGateway = {KDBuildTimerNonInterrupting, F, F,
                                                             &kKDBPMNTimerCatchingPaint, &kKDBPMNTimerCatchingIcon};
// Mixes a shared paint table with an icon table made for Timer. The macro can't express that,
// since it derives both names from one word.
static const KDBPMNFrameRecipe kKDBPMNTimerBoundaryNonInterruptingGateway = {
    KDBuildTimerNonInterrupting, F, F, &kKDBPMNDiamondBoundaryNonInterruptingPaint,
    &kKDBPMNTimerBoundaryNonInterruptingIcon};

// The Standard, Interrupting and Non-Interrupting circles draw the inner circle in the outer
// circle's place.
static const KDBPMNFrameSteps kKDBPMNTimerStandardEventPaint = {{KD_BPMN_DRAW(Symbol, I), KD_BPMN_LINE(Black, K, 0.5f)}};
// Fill and outline of the inner circle are separate steps because the outline is dashed. The fill
// goes first; after the line it would cover the inner half of the stroke.
static const KDBPMNFrameSteps kKDBPMNTimerNonInterruptingEventPaint = {
    {KD_BPMN_DRAW(FillOnly, I), KD_BPMN_LINE(Dashed, I, 0.5f), KD_BPMN_LINE(Black, K, 0.5f)}};
// The builder still makes the outer circle and the recipe still names C, although the paint table
// has no step for it. The icon table is the one the other standard circles use.
static const KDBPMNFrameRecipe kKDBPMNTimerStandardEvent = {KDBuildCircle<KDTimerStandardEventPathMake>, C, C,
                                                           &kKDBPMNTimerStandardEventPaint, &kKDBPMNCircleStandardIcon};
static const KDBPMNFrameRecipe kKDBPMNTimerNonInterruptingEvent = {
    KDBuildCircle<KDTimerStandardEventPathMake>, C, C, &kKDBPMNTimerNonInterruptingEventPaint,
    &kKDBPMNCircleNonInterruptingIcon};
// From here on the Timer circles use the shared tables.
KD_CIRCLE_RECIPE(kKDBPMNTimerCatchingEvent, KDTimerStandardEventPathMake, Catching);
KD_CIRCLE_RECIPE(kKDBPMNTimerBoundaryNonInterruptingEvent, KDTimerStandardEventPathMake, BoundaryNonInterrupting);

// Escalation.
static constexpr KDBPMNFrameBuild KDBuildEscalation = KDBuildDiamond<KDEscalationInterruptingGatewayPathMake>;

// The Throwing kind paints its arrowhead right after the frame, then both rings unfilled.
static const KDBPMNFrameSteps kKDBPMNEscalationThrowingPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(StrokeColour, M), KD_BPMN_LINE(Black, E, 0.5f), KD_BPMN_LINE(Black, O, 0.5f)}};
// Event ring before outer ring, both dashed, and the arrowhead solid, all 1.0 wide. The table that
// Signal, Multiple and Parallel Multiple share instead starts with the outer ring and uses 1.15.
static const KDBPMNIconSteps kKDBPMNEscalationBoundaryNonInterruptingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, E, 1.0f, true), KD_BPMN_ICON(Black, O, 1.0f, true), KD_BPMN_ICON(Black, M, 1.0f, false)}};
// Here the arrowhead is filled after the rings, while on the canvas it is painted before them.
static const KDBPMNIconSteps kKDBPMNEscalationThrowingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, E, 1.0f, false), KD_BPMN_ICON(Black, O, 1.0f, false), KD_BPMN_ICON(BlackFill, M, 0, false)}};

KD_DIAMOND_RECIPE(kKDBPMNEscalationInterruptingGateway, KDBuildEscalation, Standard);
KD_DIAMOND_RECIPE(kKDBPMNEscalationNonInterruptingGateway, KDBuildEscalation, NonInterrupting);
// The variant word names the look and not the kind: Boundary Interrupting symbols are drawn with
// the Catching tables throughout these recipes.
KD_DIAMOND_RECIPE(kKDBPMNEscalationBoundaryInterruptingGateway, KDBuildEscalation, Catching);
static const KDBPMNFrameRecipe kKDBPMNEscalationBoundaryNonInterruptingGateway = {
    KDBuildEscalation, F, F, &kKDBPMNDiamondBoundaryNonInterruptingPaint,
    &kKDBPMNEscalationBoundaryNonInterruptingIcon};
static const KDBPMNFrameRecipe kKDBPMNEscalationThrowingGateway = {
    KDBuildEscalation, F, F, &kKDBPMNEscalationThrowingPaint, &kKDBPMNEscalationThrowingIcon};
// Written out, but equal to what KD_DIAMOND_RECIPE gives for the word End.
static const KDBPMNFrameRecipe kKDBPMNEscalationEndGateway = {KDBuildEscalation, F, F, &kKDBPMNDiamondEndPaint,
                                                             &kKDBPMNDiamondEndIcon};
KD_CIRCLE_RECIPE(kKDBPMNEscalationInterruptingEvent, KDEscalationInterruptingEventPathMake, Standard);
KD_CIRCLE_RECIPE(kKDBPMNEscalationNonInterruptingEvent, KDEscalationInterruptingEventPathMake, NonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNEscalationBoundaryInterruptingEvent, KDEscalationInterruptingEventPathMake, Catching);
KD_CIRCLE_RECIPE(kKDBPMNEscalationBoundaryNonInterruptingEvent, KDEscalationInterruptingEventPathMake,
                 BoundaryNonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNEscalationThrowingEvent, KDEscalationInterruptingEventPathMake, Throwing);
KD_CIRCLE_RECIPE(kKDBPMNEscalationEndEvent, KDEscalationInterruptingEventPathMake, End);

// Conditional: every kind its variant's recipe.
static constexpr KDBPMNFrameBuild KDBuildConditional = KDBuildDiamond<KDConditionalStandardGatewayPathMake>;

KD_DIAMOND_RECIPE(kKDBPMNConditionalStandardGateway, KDBuildConditional, Standard);
KD_DIAMOND_RECIPE(kKDBPMNConditionalNonInterruptingGateway, KDBuildConditional, NonInterrupting);
KD_DIAMOND_RECIPE(kKDBPMNConditionalCatchingGateway, KDBuildConditional, Catching);
// Conditional takes both shared tables for this variant, where Timer and Escalation take only the
// paint and replace the icon, and Signal replaces both.
KD_DIAMOND_RECIPE(kKDBPMNConditionalBoundaryNonInterruptingGateway, KDBuildConditional, BoundaryNonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNConditionalStandardEvent, KDConditionalStandardEventPathMake, Standard);
KD_CIRCLE_RECIPE(kKDBPMNConditionalNonInterruptingEvent, KDConditionalStandardEventPathMake, NonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNConditionalCatchingEvent, KDConditionalStandardEventPathMake, Catching);
KD_CIRCLE_RECIPE(kKDBPMNConditionalBoundaryNonInterruptingEvent, KDConditionalStandardEventPathMake,
                 BoundaryNonInterrupting);

// Link: the diamond kinds' two rings share slot E and are drawn once.
static void KDBuildLink(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    // O stays empty because both rings are in E, so a step that draws E shows the two together.
    KDLinkCatchingGatewayPathMake(q.p[E], q.p[M], q.p[F], half);
}

static const KDBPMNFrameSteps kKDBPMNLinkThrowingPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, E), KD_BPMN_DRAW(StrokeColour, M)}};
// The arrow is stroked here and filled in the throwing icon below; the ring steps are the same in
// both.
static const KDBPMNIconSteps kKDBPMNLinkCatchingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, E, 1.15f, false), KD_BPMN_ICON(Black, M, 1.15f, false)}};
static const KDBPMNIconSteps kKDBPMNLinkThrowingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, E, 1.15f, false), KD_BPMN_ICON(BlackFill, M, 0, false)}};

// The shared standard paint suffices, as this builder has already put the outer ring into E.
static const KDBPMNFrameRecipe kKDBPMNLinkCatchingGateway = {KDBuildLink, F, F, &kKDBPMNDiamondStandardPaint,
                                                            &kKDBPMNLinkCatchingIcon};
static const KDBPMNFrameRecipe kKDBPMNLinkThrowingGateway = {KDBuildLink, F, F, &kKDBPMNLinkThrowingPaint,
                                                            &kKDBPMNLinkThrowingIcon};
KD_CIRCLE_RECIPE(kKDBPMNLinkCatchingEvent, KDLinkStandardEventPathMake, Catching);
KD_CIRCLE_RECIPE(kKDBPMNLinkThrowingEvent, KDLinkStandardEventPathMake, Throwing);

// The rest of the triggers: variant recipes, and tables of their own where a kind departs.

// The dashed rings outer first (Signal, Multiple, Parallel Multiple).
static const KDBPMNFrameSteps kKDBPMNOuterFirstBoundaryNonInterruptingPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, M), KD_BPMN_LINE(Dashed, O, 0.5f), KD_BPMN_LINE(Dashed, E, 0.5f)}};
// Follows the paint table above in taking the outer ring first, and adds the marker last and solid
// so that it stays whole over the dashes.
static const KDBPMNIconSteps kKDBPMNOuterFirstBoundaryNonInterruptingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, O, 1.15f, true), KD_BPMN_ICON(Black, E, 1.15f, true),
     KD_BPMN_ICON(Black, M, 1.15f, false)}};
// The dashed outer ring 1.0 wide (Signal and Multiple Non-Interrupting).
static const KDBPMNIconSteps kKDBPMNThinNonInterruptingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, O, 1.0f, true), KD_BPMN_ICON(Black, M, 1.15f, false)}};
// Compensation Interrupting strokes the event ring, as its canvas shows.
static const KDBPMNIconSteps kKDBPMNCompensationInterruptingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, E, 1.15f, false), KD_BPMN_ICON(Black, M, 1.15f, false)}};
// Compensation End: the triangles drawn as the symbol, the ring, then filled black over them.
static const KDBPMNFrameSteps kKDBPMNCompensationEndPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, M), KD_BPMN_LINE(Black, E, 1.0f), KD_BPMN_DRAW(BlackFill, M)}};

// Leaves E empty, since the Start symbol has no event ring; its tables must not count on one.
static void KDBuildMultipleStart(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    KDMultipleStartGatewayPathMake(q.p[O], q.p[M], q.p[F], half);
}

// For kinds whose paint and icon don't share one variant word. Both tables are named in full and
// have to be defined before the macro is used, because it takes their addresses.
#define KD_DIAMOND_STEPS(Name, Build, Paint, Icon)                                                             \
    static const KDBPMNFrameRecipe Name = {Build, F, F, &Paint, &Icon}
// Wraps the path maker in KDBuildCircle itself, so it takes a maker and not an adapter, like
// KD_CIRCLE_RECIPE.
#define KD_CIRCLE_STEPS(Name, Make, Paint, Icon)                                                               \
    static const KDBPMNFrameRecipe Name = {KDBuildCircle<Make>, C, C, &Paint, &Icon}

// Error.
static constexpr KDBPMNFrameBuild KDBuildError = KDBuildDiamond<KDErrorInterruptingGatewayPathMake>;
KD_DIAMOND_RECIPE(kKDBPMNErrorInterruptingGateway, KDBuildError, Standard);
KD_DIAMOND_RECIPE(kKDBPMNErrorBoundaryInterruptingGateway, KDBuildError, Catching);
// Has the End paint of the other triggers but the EndOuter icon, a pairing that KD_DIAMOND_RECIPE
// can't form. Cancel's End gateway does the same.
KD_DIAMOND_STEPS(kKDBPMNErrorEndGateway, KDBuildError, kKDBPMNDiamondEndPaint, kKDBPMNDiamondEndOuterIcon);
KD_CIRCLE_RECIPE(kKDBPMNErrorInterruptingEvent, KDErrorStandardEventPathMake, Standard);
KD_CIRCLE_RECIPE(kKDBPMNErrorBoundaryInterruptingEvent, KDErrorStandardEventPathMake, Catching);
KD_CIRCLE_RECIPE(kKDBPMNErrorEndEvent, KDErrorStandardEventPathMake, End);

// Cancel.
static constexpr KDBPMNFrameBuild KDBuildCancel = KDBuildDiamond<KDCancelBoundaryInterruptingGatewayPathMake>;
KD_DIAMOND_RECIPE(kKDBPMNCancelBoundaryInterruptingGateway, KDBuildCancel, Catching);
KD_DIAMOND_STEPS(kKDBPMNCancelEndGateway, KDBuildCancel, kKDBPMNDiamondEndPaint, kKDBPMNDiamondEndOuterIcon);
KD_CIRCLE_RECIPE(kKDBPMNCancelBoundaryInterruptingEvent, KDCancelStandardEventPathMake, Catching);
KD_CIRCLE_RECIPE(kKDBPMNCancelEndEvent, KDCancelStandardEventPathMake, End);

// Compensation.
static constexpr KDBPMNFrameBuild KDBuildCompensation = KDBuildDiamond<KDCompensationInterruptingGatewayPathMake>;
// Yields the same paths as KDBuildCompensation, because its maker forwards to the interrupting
// one. The two recipes differ in their tables.
static constexpr KDBPMNFrameBuild KDBuildCompensationBoundary =
    KDBuildDiamond<KDCompensationBoundaryInterruptingGatewayPathMake>;
// Shared by the Throwing and the End gateway, so both show the triangles with a space between
// them.
static constexpr KDBPMNFrameBuild KDBuildCompensationThrowing = KDBuildDiamond<KDCompensationThrowingGatewayPathMake>;
KD_DIAMOND_STEPS(kKDBPMNCompensationInterruptingGateway, KDBuildCompensation, kKDBPMNDiamondStandardPaint,
                 kKDBPMNCompensationInterruptingIcon);
KD_DIAMOND_RECIPE(kKDBPMNCompensationBoundaryInterruptingGateway, KDBuildCompensationBoundary, Catching);
KD_DIAMOND_RECIPE(kKDBPMNCompensationThrowingGateway, KDBuildCompensationThrowing, Throwing);
// Only the paint departs from the usual End gateway; the icon is the shared one.
KD_DIAMOND_STEPS(kKDBPMNCompensationEndGateway, KDBuildCompensationThrowing, kKDBPMNCompensationEndPaint,
                 kKDBPMNDiamondEndIcon);
KD_CIRCLE_RECIPE(kKDBPMNCompensationInterruptingEvent, KDCompensationStandardEventPathMake, Standard);
KD_CIRCLE_RECIPE(kKDBPMNCompensationBoundaryInterruptingEvent, KDCompensationStandardEventPathMake, Catching);
// Throwing and End circles switch to the maker with the wider gap, matching the split made for the
// diamonds.
KD_CIRCLE_RECIPE(kKDBPMNCompensationThrowingEvent, KDCompensationThrowingEventPathMake, Throwing);
KD_CIRCLE_RECIPE(kKDBPMNCompensationEndEvent, KDCompensationThrowingEventPathMake, End);

// Signal. The End icon is the Throwing one.
static constexpr KDBPMNFrameBuild KDBuildSignal = KDBuildDiamond<KDSignalStandardGatewayPathMake>;
KD_DIAMOND_RECIPE(kKDBPMNSignalStandardGateway, KDBuildSignal, Standard);
// Takes the usual dashed paint, but an icon whose outer ring is 1.0 wide instead of the 1.15 used
// for its marker.
KD_DIAMOND_STEPS(kKDBPMNSignalNonInterruptingGateway, KDBuildSignal, kKDBPMNDiamondNonInterruptingPaint,
                 kKDBPMNThinNonInterruptingIcon);
KD_DIAMOND_RECIPE(kKDBPMNSignalCatchingGateway, KDBuildSignal, Catching);
KD_DIAMOND_STEPS(kKDBPMNSignalBoundaryNonInterruptingGateway, KDBuildSignal,
                 kKDBPMNOuterFirstBoundaryNonInterruptingPaint, kKDBPMNOuterFirstBoundaryNonInterruptingIcon);
KD_DIAMOND_RECIPE(kKDBPMNSignalThrowingGateway, KDBuildSignal, Throwing);
KD_DIAMOND_STEPS(kKDBPMNSignalEndGateway, KDBuildSignal, kKDBPMNDiamondEndPaint, kKDBPMNDiamondThrowingIcon);
KD_CIRCLE_RECIPE(kKDBPMNSignalStandardEvent, KDSignalStandardEventPathMake, Standard);
KD_CIRCLE_RECIPE(kKDBPMNSignalNonInterruptingEvent, KDSignalStandardEventPathMake, NonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNSignalCatchingEvent, KDSignalStandardEventPathMake, Catching);
KD_CIRCLE_RECIPE(kKDBPMNSignalBoundaryNonInterruptingEvent, KDSignalStandardEventPathMake, BoundaryNonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNSignalThrowingEvent, KDSignalStandardEventPathMake, Throwing);
KD_CIRCLE_RECIPE(kKDBPMNSignalEndEvent, KDSignalStandardEventPathMake, End);

// Multiple. The End icon is the Throwing one; the Start kinds draw a star, the diamond's without
// an event ring.
static constexpr KDBPMNFrameBuild KDBuildMultiple = KDBuildDiamond<KDMultipleStandardGatewayPathMake>;
KD_DIAMOND_RECIPE(kKDBPMNMultipleStandardGateway, KDBuildMultiple, Standard);
KD_DIAMOND_STEPS(kKDBPMNMultipleNonInterruptingGateway, KDBuildMultiple, kKDBPMNDiamondNonInterruptingPaint,
                 kKDBPMNThinNonInterruptingIcon);
KD_DIAMOND_RECIPE(kKDBPMNMultipleCatchingGateway, KDBuildMultiple, Catching);
KD_DIAMOND_STEPS(kKDBPMNMultipleBoundaryNonInterruptingGateway, KDBuildMultiple,
                 kKDBPMNOuterFirstBoundaryNonInterruptingPaint, kKDBPMNOuterFirstBoundaryNonInterruptingIcon);
KD_DIAMOND_RECIPE(kKDBPMNMultipleThrowingGateway, KDBuildMultiple, Throwing);
KD_DIAMOND_STEPS(kKDBPMNMultipleEndGateway, KDBuildMultiple, kKDBPMNDiamondEndPaint, kKDBPMNDiamondThrowingIcon);
// Needs no KDBuildDiamond instance, since KDBuildMultipleStart already has the signature a recipe
// expects.
KD_DIAMOND_RECIPE(kKDBPMNMultipleStartGateway, KDBuildMultipleStart, Start);
KD_CIRCLE_RECIPE(kKDBPMNMultipleStandardEvent, KDMultipleStandardEventPathMake, Standard);
KD_CIRCLE_RECIPE(kKDBPMNMultipleNonInterruptingEvent, KDMultipleStandardEventPathMake, NonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNMultipleCatchingEvent, KDMultipleStandardEventPathMake, Catching);
KD_CIRCLE_RECIPE(kKDBPMNMultipleBoundaryNonInterruptingEvent, KDMultipleStandardEventPathMake,
                 BoundaryNonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNMultipleThrowingEvent, KDMultipleStandardEventPathMake, Throwing);
KD_CIRCLE_RECIPE(kKDBPMNMultipleEndEvent, KDMultipleStandardEventPathMake, End);
// Crosses two variants, End paint with Start icon, so it needs the macro that names its tables
// outright.
KD_CIRCLE_STEPS(kKDBPMNMultipleStartEvent, KDMultipleStartEventPathMake, kKDBPMNCircleEndPaint,
                kKDBPMNCircleStartIcon);

// Parallel multiple.
static constexpr KDBPMNFrameBuild KDBuildParallelMultiple = KDBuildDiamond<KDParallelMultipleStandardGatewayPathMake>;
KD_DIAMOND_RECIPE(kKDBPMNParallelMultipleStandardGateway, KDBuildParallelMultiple, Standard);
// Uses both shared tables for this variant, unlike Signal and Multiple, which pair the same paint
// with the thinner icon.
KD_DIAMOND_RECIPE(kKDBPMNParallelMultipleNonInterruptingGateway, KDBuildParallelMultiple, NonInterrupting);
KD_DIAMOND_RECIPE(kKDBPMNParallelMultipleCatchingGateway, KDBuildParallelMultiple, Catching);
KD_DIAMOND_STEPS(kKDBPMNParallelMultipleBoundaryNonInterruptingGateway, KDBuildParallelMultiple,
                 kKDBPMNOuterFirstBoundaryNonInterruptingPaint, kKDBPMNOuterFirstBoundaryNonInterruptingIcon);
KD_CIRCLE_RECIPE(kKDBPMNParallelMultipleStandardEvent, KDParallelMultipleStandardEventPathMake, Standard);
KD_CIRCLE_RECIPE(kKDBPMNParallelMultipleNonInterruptingEvent, KDParallelMultipleStandardEventPathMake,
                 NonInterrupting);
KD_CIRCLE_RECIPE(kKDBPMNParallelMultipleCatchingEvent, KDParallelMultipleStandardEventPathMake, Catching);
// In the list that follows, diamonds run from 29 to 88 and circles from 90 to 149 in the same
// order, so a circle's number is its diamond's plus 61: 29 and 90 for Message Standard, 88 and 149
// for the last pair. Keep the two runs in step when adding a kind.
KD_CIRCLE_RECIPE(kKDBPMNParallelMultipleBoundaryNonInterruptingEvent, KDParallelMultipleStandardEventPathMake,
                 BoundaryNonInterrupting);

// --- The kinds ---

KD_BPMN_DIAMOND_TRIO(MessageStandardGateway, 29, kKDBPMNMessageStandardGateway)
KD_BPMN_DIAMOND_TRIO(MessageInterruptingGateway, 30, kKDBPMNMessageStandardGateway)
KD_BPMN_DIAMOND_TRIO(MessageNonInterruptingGateway, 31, kKDBPMNMessageNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(MessageCatchingGateway, 32, kKDBPMNMessageCatchingGateway)
KD_BPMN_DIAMOND_TRIO(MessageBoundaryInterruptingGateway, 33, kKDBPMNMessageCatchingGateway)
KD_BPMN_DIAMOND_TRIO(MessageBoundaryNonInterruptingGateway, 34, kKDBPMNMessageBoundaryNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(MessageThrowingGateway, 35, kKDBPMNMessageThrowingGateway)
KD_BPMN_DIAMOND_TRIO(MessageEndGateway, 36, kKDBPMNMessageEndGateway)
KD_BPMN_DIAMOND_TRIO(TimerStandardGateway, 37, kKDBPMNTimerStandardGateway)
KD_BPMN_DIAMOND_TRIO(TimerInterruptingGateway, 38, kKDBPMNTimerStandardGateway)
KD_BPMN_DIAMOND_TRIO(TimerNonInterruptingGateway, 39, kKDBPMNTimerNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(TimerCatchingGateway, 40, kKDBPMNTimerCatchingGateway)
KD_BPMN_DIAMOND_TRIO(TimerBoundaryInterruptingGateway, 41, kKDBPMNTimerCatchingGateway)
KD_BPMN_DIAMOND_TRIO(TimerBoundaryNonInterruptingGateway, 42, kKDBPMNTimerBoundaryNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(EscalationInterruptingGateway, 43, kKDBPMNEscalationInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(EscalationNonInterruptingGateway, 44, kKDBPMNEscalationNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(EscalationBoundaryInterruptingGateway, 45, kKDBPMNEscalationBoundaryInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(EscalationBoundaryNonInterruptingGateway, 46, kKDBPMNEscalationBoundaryNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(EscalationThrowingGateway, 47, kKDBPMNEscalationThrowingGateway)
KD_BPMN_DIAMOND_TRIO(EscalationEndGateway, 48, kKDBPMNEscalationEndGateway)
KD_BPMN_DIAMOND_TRIO(ConditionalStandardGateway, 49, kKDBPMNConditionalStandardGateway)
KD_BPMN_DIAMOND_TRIO(ConditionalInterruptingGateway, 50, kKDBPMNConditionalStandardGateway)
KD_BPMN_DIAMOND_TRIO(ConditionalNonInterruptingGateway, 51, kKDBPMNConditionalNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(ConditionalCatchingGateway, 52, kKDBPMNConditionalCatchingGateway)
KD_BPMN_DIAMOND_TRIO(ConditionalBoundaryInterruptingGateway, 53, kKDBPMNConditionalCatchingGateway)
KD_BPMN_DIAMOND_TRIO(ConditionalBoundaryNonInterruptingGateway, 54, kKDBPMNConditionalBoundaryNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(LinkCatchingGateway, 55, kKDBPMNLinkCatchingGateway)
KD_BPMN_DIAMOND_TRIO(LinkThrowingGateway, 56, kKDBPMNLinkThrowingGateway)

KD_BPMN_CIRCLE_TRIO(MessageStandardEvent, 90, kKDBPMNMessageStandardEvent)
KD_BPMN_CIRCLE_TRIO(MessageInterruptingEvent, 91, kKDBPMNMessageStandardEvent)
KD_BPMN_CIRCLE_TRIO(MessageNonInterruptingEvent, 92, kKDBPMNMessageNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(MessageCatchingEvent, 93, kKDBPMNMessageCatchingEvent)
KD_BPMN_CIRCLE_TRIO(MessageBoundaryInterruptingEvent, 94, kKDBPMNMessageCatchingEvent)
KD_BPMN_CIRCLE_TRIO(MessageBoundaryNonInterruptingEvent, 95, kKDBPMNMessageBoundaryNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(MessageThrowingEvent, 96, kKDBPMNMessageThrowingEvent)
KD_BPMN_CIRCLE_TRIO(MessageEndEvent, 97, kKDBPMNMessageEndEvent)
KD_BPMN_CIRCLE_TRIO(TimerStandardEvent, 98, kKDBPMNTimerStandardEvent)
KD_BPMN_CIRCLE_TRIO(TimerInterruptingEvent, 99, kKDBPMNTimerStandardEvent)
KD_BPMN_CIRCLE_TRIO(TimerNonInterruptingEvent, 100, kKDBPMNTimerNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(TimerCatchingEvent, 101, kKDBPMNTimerCatchingEvent)
KD_BPMN_CIRCLE_TRIO(TimerBoundaryInterruptingEvent, 102, kKDBPMNTimerCatchingEvent)
KD_BPMN_CIRCLE_TRIO(TimerBoundaryNonInterruptingEvent, 103, kKDBPMNTimerBoundaryNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(EscalationInterruptingEvent, 104, kKDBPMNEscalationInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(EscalationNonInterruptingEvent, 105, kKDBPMNEscalationNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(EscalationBoundaryInterruptingEvent, 106, kKDBPMNEscalationBoundaryInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(EscalationBoundaryNonInterruptingEvent, 107, kKDBPMNEscalationBoundaryNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(EscalationThrowingEvent, 108, kKDBPMNEscalationThrowingEvent)
KD_BPMN_CIRCLE_TRIO(EscalationEndEvent, 109, kKDBPMNEscalationEndEvent)
KD_BPMN_CIRCLE_TRIO(ConditionalStandardEvent, 110, kKDBPMNConditionalStandardEvent)
KD_BPMN_CIRCLE_TRIO(ConditionalInterruptingEvent, 111, kKDBPMNConditionalStandardEvent)
KD_BPMN_CIRCLE_TRIO(ConditionalNonInterruptingEvent, 112, kKDBPMNConditionalNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(ConditionalCatchingEvent, 113, kKDBPMNConditionalCatchingEvent)
KD_BPMN_CIRCLE_TRIO(ConditionalBoundaryInterruptingEvent, 114, kKDBPMNConditionalCatchingEvent)
KD_BPMN_CIRCLE_TRIO(ConditionalBoundaryNonInterruptingEvent, 115, kKDBPMNConditionalBoundaryNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(LinkCatchingEvent, 116, kKDBPMNLinkCatchingEvent)
KD_BPMN_CIRCLE_TRIO(LinkThrowingEvent, 117, kKDBPMNLinkThrowingEvent)

KD_BPMN_DIAMOND_TRIO(ErrorInterruptingGateway, 57, kKDBPMNErrorInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(ErrorBoundaryInterruptingGateway, 58, kKDBPMNErrorBoundaryInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(ErrorEndGateway, 59, kKDBPMNErrorEndGateway)
KD_BPMN_DIAMOND_TRIO(CancelBoundaryInterruptingGateway, 60, kKDBPMNCancelBoundaryInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(CancelEndGateway, 61, kKDBPMNCancelEndGateway)
KD_BPMN_DIAMOND_TRIO(CompensationInterruptingGateway, 62, kKDBPMNCompensationInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(CompensationBoundaryInterruptingGateway, 63, kKDBPMNCompensationBoundaryInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(CompensationThrowingGateway, 64, kKDBPMNCompensationThrowingGateway)
KD_BPMN_DIAMOND_TRIO(CompensationEndGateway, 65, kKDBPMNCompensationEndGateway)
KD_BPMN_DIAMOND_TRIO(SignalStandardGateway, 66, kKDBPMNSignalStandardGateway)
KD_BPMN_DIAMOND_TRIO(SignalInterruptingGateway, 67, kKDBPMNSignalStandardGateway)
KD_BPMN_DIAMOND_TRIO(SignalNonInterruptingGateway, 68, kKDBPMNSignalNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(SignalCatchingGateway, 69, kKDBPMNSignalCatchingGateway)
KD_BPMN_DIAMOND_TRIO(SignalBoundaryInterruptingGateway, 70, kKDBPMNSignalCatchingGateway)
KD_BPMN_DIAMOND_TRIO(SignalBoundaryNonInterruptingGateway, 71, kKDBPMNSignalBoundaryNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(SignalThrowingGateway, 72, kKDBPMNSignalThrowingGateway)
KD_BPMN_DIAMOND_TRIO(SignalEndGateway, 73, kKDBPMNSignalEndGateway)
KD_BPMN_DIAMOND_TRIO(MultipleStandardGateway, 74, kKDBPMNMultipleStandardGateway)
KD_BPMN_DIAMOND_TRIO(MultipleInterruptingGateway, 75, kKDBPMNMultipleStandardGateway)
KD_BPMN_DIAMOND_TRIO(MultipleNonInterruptingGateway, 76, kKDBPMNMultipleNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(MultipleCatchingGateway, 77, kKDBPMNMultipleCatchingGateway)
KD_BPMN_DIAMOND_TRIO(MultipleBoundaryInterruptingGateway, 78, kKDBPMNMultipleCatchingGateway)
KD_BPMN_DIAMOND_TRIO(MultipleBoundaryNonInterruptingGateway, 79, kKDBPMNMultipleBoundaryNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(MultipleThrowingGateway, 80, kKDBPMNMultipleThrowingGateway)
KD_BPMN_DIAMOND_TRIO(MultipleEndGateway, 81, kKDBPMNMultipleEndGateway)
KD_BPMN_DIAMOND_TRIO(MultipleStartGateway, 82, kKDBPMNMultipleStartGateway)
KD_BPMN_DIAMOND_TRIO(ParallelMultipleStandardGateway, 83, kKDBPMNParallelMultipleStandardGateway)
KD_BPMN_DIAMOND_TRIO(ParallelMultipleInterruptingGateway, 84, kKDBPMNParallelMultipleStandardGateway)
KD_BPMN_DIAMOND_TRIO(ParallelMultipleNonInterruptingGateway, 85, kKDBPMNParallelMultipleNonInterruptingGateway)
KD_BPMN_DIAMOND_TRIO(ParallelMultipleCatchingGateway, 86, kKDBPMNParallelMultipleCatchingGateway)
KD_BPMN_DIAMOND_TRIO(ParallelMultipleBoundaryInterruptingGateway, 87, kKDBPMNParallelMultipleCatchingGateway)
KD_BPMN_DIAMOND_TRIO(ParallelMultipleBoundaryNonInterruptingGateway, 88, kKDBPMNParallelMultipleBoundaryNonInterruptingGateway)

KD_BPMN_CIRCLE_TRIO(ErrorInterruptingEvent, 118, kKDBPMNErrorInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(ErrorBoundaryInterruptingEvent, 119, kKDBPMNErrorBoundaryInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(ErrorEndEvent, 120, kKDBPMNErrorEndEvent)
KD_BPMN_CIRCLE_TRIO(CancelBoundaryInterruptingEvent, 121, kKDBPMNCancelBoundaryInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(CancelEndEvent, 122, kKDBPMNCancelEndEvent)
KD_BPMN_CIRCLE_TRIO(CompensationInterruptingEvent, 123, kKDBPMNCompensationInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(CompensationBoundaryInterruptingEvent, 124, kKDBPMNCompensationBoundaryInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(CompensationThrowingEvent, 125, kKDBPMNCompensationThrowingEvent)
KD_BPMN_CIRCLE_TRIO(CompensationEndEvent, 126, kKDBPMNCompensationEndEvent)
KD_BPMN_CIRCLE_TRIO(SignalStandardEvent, 127, kKDBPMNSignalStandardEvent)
KD_BPMN_CIRCLE_TRIO(SignalInterruptingEvent, 128, kKDBPMNSignalStandardEvent)
KD_BPMN_CIRCLE_TRIO(SignalNonInterruptingEvent, 129, kKDBPMNSignalNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(SignalCatchingEvent, 130, kKDBPMNSignalCatchingEvent)
KD_BPMN_CIRCLE_TRIO(SignalBoundaryInterruptingEvent, 131, kKDBPMNSignalCatchingEvent)
KD_BPMN_CIRCLE_TRIO(SignalBoundaryNonInterruptingEvent, 132, kKDBPMNSignalBoundaryNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(SignalThrowingEvent, 133, kKDBPMNSignalThrowingEvent)
KD_BPMN_CIRCLE_TRIO(SignalEndEvent, 134, kKDBPMNSignalEndEvent)
KD_BPMN_CIRCLE_TRIO(MultipleStandardEvent, 135, kKDBPMNMultipleStandardEvent)
KD_BPMN_CIRCLE_TRIO(MultipleInterruptingEvent, 136, kKDBPMNMultipleStandardEvent)
KD_BPMN_CIRCLE_TRIO(MultipleNonInterruptingEvent, 137, kKDBPMNMultipleNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(MultipleCatchingEvent, 138, kKDBPMNMultipleCatchingEvent)
KD_BPMN_CIRCLE_TRIO(MultipleBoundaryInterruptingEvent, 139, kKDBPMNMultipleCatchingEvent)
KD_BPMN_CIRCLE_TRIO(MultipleBoundaryNonInterruptingEvent, 140, kKDBPMNMultipleBoundaryNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(MultipleThrowingEvent, 141, kKDBPMNMultipleThrowingEvent)
KD_BPMN_CIRCLE_TRIO(MultipleEndEvent, 142, kKDBPMNMultipleEndEvent)
KD_BPMN_CIRCLE_TRIO(MultipleStartEvent, 143, kKDBPMNMultipleStartEvent)
KD_BPMN_CIRCLE_TRIO(ParallelMultipleStandardEvent, 144, kKDBPMNParallelMultipleStandardEvent)
KD_BPMN_CIRCLE_TRIO(ParallelMultipleInterruptingEvent, 145, kKDBPMNParallelMultipleStandardEvent)
KD_BPMN_CIRCLE_TRIO(ParallelMultipleNonInterruptingEvent, 146, kKDBPMNParallelMultipleNonInterruptingEvent)
KD_BPMN_CIRCLE_TRIO(ParallelMultipleCatchingEvent, 147, kKDBPMNParallelMultipleCatchingEvent)
KD_BPMN_CIRCLE_TRIO(ParallelMultipleBoundaryInterruptingEvent, 148, kKDBPMNParallelMultipleCatchingEvent)
KD_BPMN_CIRCLE_TRIO(ParallelMultipleBoundaryNonInterruptingEvent, 149, kKDBPMNParallelMultipleBoundaryNonInterruptingEvent)

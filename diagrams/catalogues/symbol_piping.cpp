/*
 * Draws the valves, instruments, line marks, filters and pumps of catalogues 22 to 26 and hands
 * out their factories. Static builders turn a half-size into figures centred on the origin, with y
 * growing downward, so one builder serves both the symbol and its icon. Five tables at the end tie
 * each builder to a name, size, anchors, flags and factory, and the class macros bind each class
 * to its table by row number. A maker per catalogue looks a slot up in its table. Builders share
 * one rule: a figure must be closed or have figureOpen cleared before an unconnected one starts.
 */
#include "catalogues/symbol_piping.h"

#include "catalogues/pathkind.h"
#include "catalogues/symbol_flowchart.h"
#include "catalogues/symbol_pfd.h"
#include "catalogues/symbol_piping_rows.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"

using KDPoint = LPointTemplate<float>;

// --- Default labels ---

LRichTextArea* CreatePIDext(const char* text)
{
    // The caller owns the returned area until it passes it to KDPipingInstallText. The string is
    // written straight into the text member, so the layout has to be marked stale by hand here.
    LRichTextArea* area = new LRichTextArea;
    area->text.text = text;
    area->layoutStale = true;
    return area;
}

// The symbol takes ownership of text, which must come from new because the next install deletes
// it. A null text removes the label and still marks the symbol as changed.
void KDPipingInstallText(KDSymbol& symbol, LRichTextArea* text)
{
    // Installing the area the symbol already holds must stop here: the delete below would
    // otherwise free it and the symbol would keep a dangling pointer.
    if (symbol.pText == text) return;
    delete symbol.pText;
    symbol.pText = text;
    // The bounds computed for the old text no longer apply, and both state bits are set so that
    // the new label counts as a change of the symbol and of its text.
    symbol.bTextBoundsStale = true;
    symbol.nStates |= kKDStateChanged | kKDStateTextChanged;
}

// --- Valves ---

static void KDPipingBowTie(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The order of the points makes the shape: down the left side, diagonally up to the top right,
    // down the right side, and the closing line is the second diagonal. Listing the corners round
    // the edge instead would give a plain rectangle.
    static const float xy[] = {-1, -1, -1, 1, 1, -1, 1, 1};
    KDPFDPolyline(path, hs, xy, 4, true);
}

// The two halves of a bow tie with the middle left out, so that a ball or a plug can sit there.
// Each half starts and ends at its narrow mouth, at x = 0.265w and y = 0.1h either side of the
// axis, and is left open so that no line crosses the mouth.
static void KDPipingWedges(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float left[] = {-0.265f, -0.1f, -1, -1, -1, 1, -0.265f, 0.1f};
    static const float right[] = {0.265f, -0.1f, 1, -1, 1, 1, 0.265f, 0.1f};
    KDPFDPolyline(path, hs, left, 4, false);
    KDPFDPolyline(path, hs, right, 4, false);
}

// The radius follows the height alone, so the disc stays round whatever the width is.
static void KDPipingGlobeValveDisc(LGraphicsPath& path, const Vec2<float>& hs)
{
    path.AddCircle(0, 0, 0.8f * hs.y);
}

// path1 holds the whole valve and path2 the disc alone, so the disc can be painted again on top.
// The table takes the two from different places: path1 through KDPipingGlobeValvePath1, the disc
// through a line pass.
void KDPipingGlobeValvePathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingBowTie(path1, halfSize);
    KDPipingGlobeValveDisc(path1, halfSize);
    KDPipingGlobeValveDisc(path2, halfSize);
}

void KDPipingGateValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPipingBowTie(path, halfSize);
}

void KDPipingBallValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPipingWedges(path, halfSize);
    // The radius matches the mouths of the wedges at the row's 3 to 1 proportions. At half-size
    // (6, 2) it is 1.6, and at y = 0.2 the circle is 1.59 wide to each side, where the mouths end
    // at 0.265 * 6 = 1.59. At other proportions the ball and the wedges drift apart or overlap.
    path.AddCircle(0, 0, 0.8f * halfSize.y);
}

// Two sides and two half diagonals that stop short of the disc. At half-size (6, 2) each diagonal
// ends at (1.05, 0.2), about 1.07 from the centre, just outside the disc's radius of 1.
void KDPipingButterflyValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDPFDOpenLine(path, -w, h, -w, -h);
    KDPFDOpenLine(path, -w, -h, -0.175f * w, -0.1f * h);
    KDPFDOpenLine(path, w, h, 0.175f * w, 0.1f * h);
    KDPFDOpenLine(path, w, h, w, -h);
    path.AddCircle(0, 0, 0.5f * h);
}

// Left side, one diagonal and right side, with a solid arrowhead whose tip is the diagonal's lower
// right end (w, h). The row uses this same builder for its outline and for its line-colour pass.
void KDPipingCheckValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float head[] = {0.76f, 0.55f, 0.75f, 1, 1, 1};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDOpenLine(path, -w, h, -w, -h);
    KDPFDOpenLine(path, -w, -h, w, h);
    path.AddLine(w, h, w, -h);
    // Ends the right side as a figure of its own; an open figure here would be joined by a line to
    // the first point of the arrowhead.
    path.CloseFigure();
    KDPFDPolyline(path, halfSize, head, 3, true);
}

void KDPipingPlugValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float plug[] = {0, -1, 0.265f, 0, 0, 1, -0.265f, 0};
    KDPipingWedges(path, halfSize);
    KDPFDPolyline(path, halfSize, plug, 4, true);
}

// A bow tie stood on end in the lower half of the box, from y = 0 to y = h. Its sides cross at (0,
// 0.5h).
static void KDPipingHourglass(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float xy[] = {-0.4f, 0, 0.4f, 0, -0.4f, 1, 0.4f, 1};
    KDPFDPolyline(path, hs, xy, 4, true);
}

void KDPipingBlockBleedValvePathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    // A flat bow tie between y = -h and y = -0.1h. Its diagonals cross midway, at -0.55h, which is
    // where the stem drawn below ends; moving either edge means moving the stem's end too.
    static const float block[] = {-1, -1, -1, -0.1f, 1, -1, 1, -0.1f};
    KDPFDPolyline(path1, halfSize, block, 4, true);
    KDPipingHourglass(path1, halfSize);
    // The stem from the middle of the hourglass's top edge up to the crossing point of the block.
    // It belongs to path1 only, so the pass that repaints the hourglass leaves it alone.
    path1.AddLine(0, 0, 0, -0.55f * halfSize.y);
    KDPipingHourglass(path2, halfSize);
}

// The tip (0.75, 0.7) is the lower end of the diagonal that KDPipingAutoCirculationValvePathMake
// draws; the two must move together.
static void KDPipingAutoCirculationArrow(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float head[] = {0.67f, 0.55f, 0.65f, 0.7f, 0.75f, 0.7f};
    KDPFDPolyline(path, hs, head, 3, true);
}

void KDPipingAutoCirculationValvePathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path1.AddRectangle(-w, -h, 2 * w, 2 * h);
    KDPFDOpenLine(path1, -0.75f * w, 0.7f * h, -0.75f * w, -0.7f * h);
    KDPFDOpenLine(path1, -0.75f * w, -0.7f * h, 0.75f * w, 0.7f * h);
    path1.AddLine(0.75f * w, 0.7f * h, 0.75f * w, -0.7f * h);
    path1.CloseFigure();
    // The spring: each step adds d to the last end, as the file's figures were made.
    const float d = 0.11f * h, xL = -0.1f * w, xR = 0.1f * w;
    // Four turns of two strokes each come down from the top edge. Eight steps of 0.11h take y from
    // -h to -0.12h, so the spring stops just above the diagonal, which passes x = -0.1w at about
    // -0.09h.
    float y = -h;
    for (int i = 0; i < 4; ++i) {
        // Cleared before each stroke, so every stroke of the spring is a separate figure even
        // though neighbours share an end point.
        path1.figureOpen = 0;
        const float mid = y + d;
        path1.AddLine(xL, y, xR, mid);
        path1.figureOpen = 0;
        const float end = mid + d;
        path1.AddLine(xR, mid, xL, end);
        y = end;
    }
    KDPipingAutoCirculationArrow(path2, halfSize);
}

// Two triangles that meet at (-0.4w, -0.5h), one opening onto the bottom edge and one onto the
// right edge. The kind's two anchors sit near the middles of those open ends.
void KDPipingAngleValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float bottom[] = {-1, 1, 0.1f, 1, -0.4f, -0.5f};
    static const float right[] = {-0.4f, -0.5f, 1, -1, 1, 0.15f};
    KDPFDPolyline(path, halfSize, bottom, 3, true);
    KDPFDPolyline(path, halfSize, right, 3, true);
}

// Fits the two-path builder to the table's one-path outline slot. The second path is built into a
// temporary and dropped, because the row's line pass builds the same detail itself; the two
// adapters below work the same way.
static void KDPipingGlobeValvePath1(LGraphicsPath& path, const Vec2<float>& hs)
{
    LGraphicsPath unused;
    KDPipingGlobeValvePathMake(path, unused, hs);
}

static void KDPipingBlockBleedValvePath1(LGraphicsPath& path, const Vec2<float>& hs)
{
    LGraphicsPath unused;
    KDPipingBlockBleedValvePathMake(path, unused, hs);
}

static void KDPipingAutoCirculationValvePath1(LGraphicsPath& path, const Vec2<float>& hs)
{
    LGraphicsPath unused;
    KDPipingAutoCirculationValvePathMake(path, unused, hs);
}

// --- Instrumentation ---

// The circle of radius w (h takes no part) and its horizontal diameter.
static void KDPipingBalloon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x;
    path.AddCircle(0, 0, w);
    path.AddLine(-w, 0, w, 0);
}

// Only the width counts, as in the balloon. It has no diameter, which leaves the middle free for a
// one-line label.
static void KDPipingCircle(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddCircle(0, 0, halfSize.x);
}

// The balloon turned as a new "Transducer" is.
static void KDPipingTransducerIcon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPipingBalloon(path, halfSize);
    // The symbol's own outline is the unturned balloon, since its rotation is kept in rRotation.
    // The icon is drawn from the path alone, so the turn has to be put into the path here.
    path.Rotate(-45);
}

void KDPipingIndicator2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The arc's box runs from -h to 0.3h, so its centre line is at -0.35h. Sweeping -180 degrees
    // from the right end goes over the top, and closing the figure adds the flat base there. The
    // stem below ends on that base, and the side anchors use the same -0.35.
    path.AddArc(-w, -h, 2 * w, 1.3f * h, 0, -180);
    path.CloseFigure();
    path.AddLine(0, h, 0, -0.35f * h);
}

// Both paths carry the box and the middle line, but the circle is in path2 only. Its radius is the
// half-width, so it touches all four sides only when the box is square.
void KDPipingSharedIndicatorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path1, halfSize);
    path1.AddLine(-w, 0, w, 0);
    KDRectanglePath(path2, halfSize);
    path2.AddCircle(0, 0, w);
    path2.AddLine(-w, 0, w, 0);
    (void)h;
}

// A stem from the top centre to the middle, a branch to the left and a bar across the branch's
// end. The first two are ended open although they share a corner, so each line is a figure of its
// own.
void KDPipingTargetMeterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDPFDOpenLine(path, 0, -h, 0, 0);
    KDPFDOpenLine(path, 0, 0, -0.5f * w, 0);
    path.AddLine(-0.5f * w, -0.5f * h, -0.5f * w, 0.5f * h);
}

// Built like the shared indicator, with a diamond in place of the circle. The diamond's points are
// multiples of both half-sizes, so it touches all four sides at any proportions.
void KDPipingProgrammableIndicatorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    static const float diamond[] = {0, -1, -1, 0, 0, 1, 1, 0};
    const float w = halfSize.x;
    KDRectanglePath(path1, halfSize);
    path1.AddLine(-w, 0, w, 0);
    KDRectanglePath(path2, halfSize);
    KDPFDPolyline(path2, halfSize, diamond, 4, true);
    path2.AddLine(-w, 0, w, 0);
}

void KDPipingComputerIndicatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // A box with each corner cut off at half the half-size, listed from the top edge's left end
    // counter-clockwise on screen. Closing the figure draws the top edge.
    static const float octagon[] = {-0.5f, -1, -1, -0.5f, -1, 0.5f, -0.5f, 1, 0.5f, 1, 1, 0.5f, 1, -0.5f, 0.5f, -1};
    KDPFDPolyline(path, halfSize, octagon, 8, true);
    path.AddLine(-halfSize.x, 0, halfSize.x, 0);
}

void KDPipingThermometerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The head lies on the horizontal line at 0.8h and points right, with its tip at -0.3w. The
    // slanted line drawn last ends on the same horizontal, so the three figures depend on that one
    // height.
    static const float head[] = {-0.5f, 0.6f, -0.5f, 1, -0.3f, 0.8f};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDOpenLine(path, -w, 0.8f * h, w, 0.8f * h);
    KDPFDPolyline(path, halfSize, head, 3, true);
    path.AddLine(0.5f * w, -h, 0.3f * w, 0.8f * h);
}

void KDPipingFlowmeterPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    // The loop is narrowed to three quarters of the width and keeps the full height, which leaves
    // a margin between it and the left and right sides of the box. path1 is the box alone.
    KDInfinityPathMake(path2, Vec2<float>(0.75f * halfSize.x, halfSize.y));
    KDRectanglePath(path1, halfSize);
    KDRectanglePath(path2, halfSize);
}

// The label kinds' text box: the full width, the middle three quarters of the height.
static LBoundingBox2T<float> KDPipingLabelTextBox(const Vec2<float>& halfSize)
{
    return LBoundingBox2T<float>(-halfSize.x, -0.75f * halfSize.y, halfSize.x, 0.75f * halfSize.y);
}

// --- Lines and piping ---

void KDPipingWavedGuidePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The left half wave. Its box runs from -0.8h to 1.2h, so the wave's axis is at 0.2h and the
    // trough of the right half reaches 0.2h below the given half-size. Callers that shift or
    // shrink the wave have to allow for that.
    path.AddArc(-w, -0.8f * h, w, 2 * h, 0, -180);
    // The first arc ends at the far left and the second starts at the far right; left joined, a
    // straight line would run across the whole wave.
    path.figureOpen = 0;
    path.AddArc(0, -0.8f * h, w, 2 * h, 0, 180);
}

static void KDPipingUndefinedLine(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddLine(-0.3f * halfSize.x, halfSize.y, 0.3f * halfSize.x, -halfSize.y);
}

// Two parallel strokes. Each leans 0.5w to the left on its way down, so they stay parallel at any
// size.
void KDPipingPneumaticSignalPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDPFDOpenLine(path, -0.1f * w, -h, -0.6f * w, h);
    path.AddLine(0.6f * w, -h, 0.1f * w, h);
}

void KDPipingCapillaryTubePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDPFDOpenLine(path, 0.5f * w, -h, -0.5f * w, h);
    path.AddLine(0.5f * w, h, -0.5f * w, -h);
}

void KDPipingHydraulicSignalPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDPFDOpenLine(path, -0.3f * w, -h, -0.3f * w, h);
    path.AddLine(-0.3f * w, h, 0.3f * w, h);
}

void KDPipingElectricSignalPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Three parallel strokes, each d wide with a gap of d after it. They start at -w, -0.3w and
    // 0.4w, and the last ends at 0.75w.
    const float h = halfSize.y, d = 0.35f * halfSize.x;
    float x = -halfSize.x;
    for (int i = 0; i < 3; ++i) {
        path.figureOpen = 0;
        path.AddLine(x, h, x + d, -h);
        x += 2 * d;
    }
}

static void KDPipingDataLinkDot(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Placed left of the centre, with a radius taken from the height. At half-size (1.5, 1) the
    // dot is centred at -0.75 with radius 0.7, so it stays just inside the left edge.
    path.AddCircle(-0.5f * halfSize.x, 0, 0.7f * halfSize.y);
}

static void KDPipingMechanicalLinkDot(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddCircle(0, 0, 0.15f * halfSize.x);
}

static void KDPipingMechanicalLinkRing(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The inner factor is the dot's radius from KDPipingMechanicalLinkDot, so the ring is always
    // 2.5 times the dot: 0.375w against 0.15w. Changing the dot means changing the factor here as
    // well.
    path.AddCircle(0, 0, 2.5f * (0.15f * halfSize.x));
}

// A zigzag of three lines: up to the top centre, straight down, then up to the right corner. The
// ends are shared, yet each line is its own figure.
void KDPipingRadioLinkPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDPFDOpenLine(path, -w, h, 0, -h);
    KDPFDOpenLine(path, 0, -h, 0, h);
    path.AddLine(0, h, w, -h);
}

// --- Filters ---

// The M and the cross line over the box.
static void KDPipingModeFilterMarks(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float m[] = {-0.75f, 0.7f, -0.3f, -0.7f, 0, -0.4f, 0.3f, -0.7f, 0.75f, 0.7f};
    KDRectanglePath(path, halfSize);
    KDPFDPolyline(path, halfSize, m, 5, false);
    path.AddLine(-0.8f * halfSize.x, -0.5f * halfSize.y, 0.8f * halfSize.x, -0.5f * halfSize.y);
}

// path1 has the box and the cross line, while path2 repeats both and adds the M. A change to the
// cross line has to be made here and in KDPipingModeFilterMarks.
void KDPipingModeFilterPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDRectanglePath(path1, halfSize);
    path1.AddLine(-0.8f * halfSize.x, -0.5f * halfSize.y, 0.8f * halfSize.x, -0.5f * halfSize.y);
    KDPipingModeFilterMarks(path2, halfSize);
}

// A line near the top, a crossed band between -0.5h and 0.5h, and two lines from the bottom centre
// up to the band's lower corners. Each line is ended open because the next usually starts
// elsewhere.
void KDPipingFixedBedAirFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDPFDOpenLine(path, -w, -0.8f * h, w, -0.8f * h);
    KDPFDOpenLine(path, -w, -0.5f * h, w, -0.5f * h);
    KDPFDOpenLine(path, w, -0.5f * h, -w, 0.5f * h);
    KDPFDOpenLine(path, -w, 0.5f * h, w, 0.5f * h);
    KDPFDOpenLine(path, w, 0.5f * h, -w, -0.5f * h);
    KDPFDOpenLine(path, 0, h, -w, 0.5f * h);
    path.AddLine(0, h, w, 0.5f * h);
}

void KDPipingOxygenEnrichedFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The two uprights end at 0.7h, exactly where the base begins, so they stand on it without a
    // gap. Their outer sides are at 0.8w, which is why this kind's side anchors are at 0.8 and not
    // on the edge of the box.
    path.AddRectangle(-0.8f * w, -h, 0.6f * w, 1.7f * h);
    path.AddRectangle(0.2f * w, -h, 0.6f * w, 1.7f * h);
    path.AddRectangle(-w, 0.7f * h, 2 * w, 0.3f * h);
}

// Three waves 0.4h apart, each translation moving all made so far, and the two ticks.
static void KDPipingFilterWaves(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y, t = 0.4f * h;
    const Vec2<float> wave(0.5f * w, 0.2f * h);
    // The waves end up at -t, 0 and t. The first is moved by all three steps (-t - t + t = -t),
    // the second by the last two (0), and the third by the last alone (t). A step changed here
    // therefore moves the earlier waves too.
    const float steps[] = {-t, -t, t};
    for (float dy : steps) {
        KDPipingWavedGuidePathMake(path, wave);
        path.Translate(0, dy);
        // Keeps the next wave, or the first tick after the loop, from being joined to the end of
        // this one.
        path.figureOpen = 0;
    }
    KDPFDOpenLine(path, -0.1f * w, -0.25f * h, 0.12f * w, -0.5f * h);
    path.AddLine(-0.02f * w, 0.65f * h, 0.2f * w, 0.4f * h);
}

void KDPipingFilterPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDRectanglePath(path1, halfSize);
    KDPipingFilterWaves(path2, halfSize);
}

// The fixed bed filter without its crossed band: the line near the top and the two lines up from
// the bottom centre are the same.
void KDPipingGasFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDPFDOpenLine(path, -w, -0.8f * h, w, -0.8f * h);
    KDPFDOpenLine(path, 0, h, -w, 0.5f * h);
    path.AddLine(0, h, w, 0.5f * h);
}

void KDPipingAirFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    // Each height is the running sum of the steps, as the strokes were drawn.
    float y = -h;
    // A zigzag from the top right corner: odd strokes run right to left and even ones back, so
    // each starts where the last ended. Five steps of 0.4h cover the full 2h, and the last stroke
    // ends on the bottom edge.
    for (int k = 1; k <= 5; ++k) {
        const float x = (k & 1) ? w : -w;
        path.figureOpen = 0;
        path.AddLine(x, y, -x, y + 0.4f * h);
        y += 0.4f * h;
    }
}

// The drum and the two arrowheads.
static void KDPipingRotaryFilterDrum(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The tip of the first head points left at (-0.7, 0.625), that of the second down at (0.75,
    // -0.5). The row's left and bottom anchors are at these same points.
    static const float left[] = {-0.5f, 0.525f, -0.5f, 0.725f, -0.7f, 0.625f};
    static const float down[] = {0.65f, -0.6f, 0.85f, -0.6f, 0.75f, -0.5f};
    path.AddCircle(0, -0.1f * halfSize.y, 0.8f * halfSize.x);
    KDPFDPolyline(path, halfSize, left, 3, true);
    KDPFDPolyline(path, halfSize, down, 3, true);
}

static void KDPipingRotaryFilterArcs(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The lower half of a flat ellipse, from (0.5w, 0.55h) round to (-0.5w, 0.55h), where it meets
    // the base of the left arrowhead.
    path.AddArc(-0.5f * w, 0.3f * h, w, 0.5f * h, 0, 180);
    path.figureOpen = 0;
    // Starts at (0.75w, -0.6h), the middle of the downward arrowhead's base, and goes 140 degrees
    // back over the top of its ellipse. The figure was ended before it, since the two arcs do not
    // touch.
    path.AddArc(-0.25f * w, -0.85f * h, w, 0.5f * h, 0, -140);
}

void KDPipingRotaryFilterPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingRotaryFilterDrum(path1, halfSize);
    KDPipingRotaryFilterArcs(path2, halfSize);
}

void KDPipingLiquidFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRectanglePath(path, halfSize);
    path.AddLine(-halfSize.x, 0, halfSize.x, 0);
}

// Two shallow V shapes of the same depth, the second 0.3h below the first, so that its point rests
// on the bottom edge.
void KDPipingHighEfficiencyFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDPFDOpenLine(path, -w, 0.3f * h, 0, 0.7f * h);
    KDPFDOpenLine(path, 0, 0.7f * h, w, 0.3f * h);
    KDPFDOpenLine(path, -w, 0.6f * h, 0, h);
    path.AddLine(0, h, w, 0.6f * h);
}

void KDPipingSuctionFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    for (int k = 1; k <= 9; ++k) {
        // Nine evenly spaced upright lines from -0.8w to 0.8w. Odd ones run between 0.6h and -0.6h
        // and even ones over the full height, so the pattern begins and ends with a short line and
        // has one at the centre.
        const float x = 0.2f * w * float(k) - w;
        const float y = (k & 1) ? 0.6f * h : h;
        path.figureOpen = 0;
        path.AddLine(x, y, x, -y);
    }
}

void KDPipingBandpassFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDPFDOpenLine(path, -0.8f * w, 0.7f * h, -0.4f * w, -0.2f * h);
    KDPFDOpenLine(path, -0.4f * w, -0.2f * h, 0.4f * w, -0.2f * h);
    path.AddLine(0.4f * w, -0.2f * h, 0.8f * w, 0.7f * h);
}

// --- Pumps ---

// A Bezier through points given as multiples of the half-size: start, two controls, end.
static void KDPipingBezier(LGraphicsPath& path, const Vec2<float>& hs, const float* p)
{
    // Reads exactly eight floats from p. The curve continues a figure that is still open, and
    // KDPipingDomed and the centrifugal pump rely on that to get a straight join.
    path.AddBezier(KDPoint(p[0] * hs.x, p[1] * hs.y), KDPoint(p[2] * hs.x, p[3] * hs.y),
                   KDPoint(p[4] * hs.x, p[5] * hs.y), KDPoint(p[6] * hs.x, p[7] * hs.y));
}

// Two Beziers joined by a straight side, closed: a barrel or a domed casing.
static void KDPipingDomed(LGraphicsPath& path, const Vec2<float>& hs, const float* first, const float* second)
{
    // The figure before this one must already be ended, or the first curve is joined to it. The
    // side between the curves is the join from the end of first to the start of second, and
    // closing draws the opposite side; the curves must therefore run round the shape in one
    // direction.
    KDPipingBezier(path, hs, first);
    KDPipingBezier(path, hs, second);
    path.CloseFigure();
}

// A foot: a polyline of four points and the curve back to its first, left without a close
// marker.
static void KDPipingFoot(LGraphicsPath& path, const Vec2<float>& hs, const float* xy, const float* curve)
{
    KDPoint points[4];
    // The last of the four points is where the returning curve starts, so AddLines must leave the
    // figure open for the curve to continue it. Here too the figure before must be ended first.
    for (unsigned i = 0; i < 4; ++i) points[i] = KDPoint(xy[2 * i] * hs.x, xy[2 * i + 1] * hs.y);
    path.AddLines(points, 4);
    // curve holds only the two control points; the ends come from xy, the fourth point first and
    // then the first. The foot thus meets itself exactly without a closing line.
    const float back[] = {xy[6], xy[7], curve[0], curve[1], curve[2], curve[3], xy[0], xy[1]};
    KDPipingBezier(path, hs, back);
    path.figureOpen = 0;
}

// Each line a figure of its own: count lines of four multiples of the half-size each.
static void KDPipingLines(LGraphicsPath& path, const Vec2<float>& hs, const float* xy, unsigned count)
{
    // count is the number of lines, not of floats: 4 * count values are read with no other bound,
    // so it has to follow each change of a table.
    for (unsigned i = 0; i < count; ++i, xy += 4)
        KDPFDOpenLine(path, xy[0] * hs.x, xy[1] * hs.y, xy[2] * hs.x, xy[3] * hs.y);
}

// A long box on two legs with a drive barrel to its right. The barrel's upright sides are drawn
// again as lines, because the domed figure has only curves there, and the last short line couples
// the box to the barrel.
static void KDPipingCavityPumpBody(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float left[] = {0.5f, -1, 0.4f, -0.4f, 0.4f, -0.2f, 0.5f, 0.4f};
    static const float right[] = {0.9f, 0.4f, 1, -0.2f, 1, -0.4f, 0.9f, -1};
    static const float lines[] = {-0.7f, 0.2f, -0.7f, 1, 0.2f, 0.2f, 0.2f, 1};
    static const float sides[] = {0.5f, -1, 0.5f, 0.4f, 0.9f, -1, 0.9f, 0.4f, 0.3f, -0.3f, 0.425f, -0.3f};
    const float w = halfSize.x, h = halfSize.y;
    path.AddRectangle(-w, -0.8f * h, 1.3f * w, h);
    KDPipingLines(path, halfSize, lines, 2);
    KDPipingDomed(path, halfSize, left, right);
    KDPipingLines(path, halfSize, sides, 3);
}

// Three waves joined end to end; each translation moves every copy made so far.
static void KDPipingCavityPumpWave(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const Vec2<float> wave(0.2f * w, 0.3f * h);
    // Each wave is 0.4w wide, the same as the first two steps, so neighbours meet end to end. The
    // centres come out at -0.76w, -0.36w and 0.04w, so the chain runs from -0.96w to 0.24w, inside
    // the body's box, which ends at 0.3w.
    const Vec2<float> steps[] = {Vec2<float>(-0.4f * w, 0), Vec2<float>(-0.4f * w, 0),
                                 Vec2<float>(0.04f * w, -0.4f * h)};
    for (const Vec2<float>& step : steps) {
        KDPipingWavedGuidePathMake(path, wave);
        path.Translate(step.x, step.y);
        path.figureOpen = 0;
    }
}

void KDPipingCavityPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingCavityPumpBody(path1, halfSize);
    KDPipingCavityPumpWave(path2, halfSize);
}

static void KDPipingLiquidVacuumPumpCasing(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float inlet[] = {-0.95f, 0.375f, -0.95f, 0, -0.7f, 0, -0.7f, 0.15f};
    static const float top[] = {-0.45f, -0.8f, -0.25f, -0.95f, -0.05f, -0.95f, 0.15f, -0.8f};
    static const float bottom[] = {0.15f, -0.3f, -0.05f, -0.15f, -0.25f, -0.15f, -0.45f, -0.3f};
    // The first two lines close off the drive under its domes and the third is the shaft. At
    // half-size (7.5, 12.5) the casing's top is at 6.5 - 6.15 = 0.35 and the shaft starts at 0.31.
    // It ends at -0.175h, where the lower dome bulges to about -0.19h.
    static const float lines[] = {-0.45f, -0.8f, 0.15f, -0.8f, -0.45f, -0.3f, 0.15f, -0.3f,
                                  -0.15f, 0.025f, -0.15f, -0.175f};
    const float w = halfSize.x, h = halfSize.y;
    path.AddCircle(-0.15f * w, 0.52f * h, 0.82f * w);
    path.AddRectangle(0.65f * w, 0.5f * h, 0.38f * w, 0.15f * h);
    KDPFDPolyline(path, halfSize, inlet, 4, false);
    KDPipingDomed(path, halfSize, top, bottom);
    KDPipingLines(path, halfSize, lines, 3);
}

static void KDPipingLiquidVacuumPumpHub(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Eight short lines spread round the hub, four values each. The hub shares the casing's centre
    // line but sits lower, at 0.7h against 0.52h, so the lines are placed one by one and not
    // turned about a centre.
    static const float vanes[] = {0, 1, 0, 0.85f, -0.37f, 0.57f, -0.37f, 0.4f, -0.7f, 0.8f, -0.4f, 0.8f,
                                  0.1f, 0.6f, 0.4f, 0.6f, 0.1f, 0.775f, 0.35f, 0.85f, 0.1f, 0.4f, -0.05f, 0.525f,
                                  -0.45f, 0.65f, -0.65f, 0.55f, -0.4f, 1, -0.2f, 0.875f};
    path.AddCircle(-0.15f * halfSize.x, 0.7f * halfSize.y, 0.3f * halfSize.x);
    KDPipingLines(path, halfSize, vanes, 8);
}

void KDPipingLiquidVacuumPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingLiquidVacuumPumpCasing(path1, halfSize);
    KDPipingLiquidVacuumPumpHub(path2, halfSize);
}

void KDPipingCentrifugalPumpPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // One figure runs from this curve through the outlet's three straight lines into the inlet
    // curve. Each piece starts where the last ended, at (0.6, -0.3) and then (-0.3, -1), so a
    // moved end has to be moved in both places.
    static const float casing[] = {-1, 0.1f, -0.7f, 0.9f, 0.75f, 0.8f, 0.6f, -0.3f};
    static const float inlet[] = {-0.3f, -1, -0.7f, -0.9f, -0.875f, -0.7f, -1, -0.3f};
    static const float foot[] = {-0.5f, 0.58f, -0.8f, 1, 0.85f, 1, 0.4f, 0.4f};
    static const float footCurve[] = {0.1f, 0.72f, -0.4f, 0.61f};
    const float w = halfSize.x, h = halfSize.y;
    KDPipingBezier(path, halfSize, casing);
    path.LineTo(KDPoint(w, -0.3f * h));
    path.LineTo(KDPoint(w, -h));
    path.LineTo(KDPoint(-0.3f * w, -h));
    KDPipingBezier(path, halfSize, inlet);
    // Left open: the inlet is a gap in the stroke, which fill and hit test close.
    path.figureOpen = 0;
    KDPipingFoot(path, halfSize, foot, footCurve);
}

static void KDPipingPeristalticPumpCasing(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float foot[] = {-0.45f, 0.57f, -0.8f, 1, 0.8f, 1, 0.45f, 0.57f};
    static const float footCurve[] = {0.2f, 0.74f, -0.2f, 0.74f};
    // In a square box the circle reaches from the top edge, at -0.15h - 0.85w, down to 0.7h. The
    // foot's upper ends are placed to meet it near the bottom.
    path.AddCircle(0, -0.15f * halfSize.y, 0.85f * halfSize.x);
    KDPipingFoot(path, halfSize, foot, footCurve);
}

static void KDPipingPeristalticPumpRollers(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The first three lines are the belt round the rollers: its lower run at 0.35h touches the
    // lower two, which are centred at 0.15h with radius 0.2w in a square box. The last two come
    // down from the top edge to either side of the upper roller.
    static const float lines[] = {-0.55f, 0.11f, -0.15f, -0.74f, 0.55f, 0.11f, 0.15f, -0.74f, -0.4f, 0.35f,
                                  0.4f,   0.35f, 0.2f,   -1,     0.2f,  -0.65f, -0.2f, -1,     -0.2f, -0.65f};
    const float w = halfSize.x, h = halfSize.y, r = 0.2f * w;
    path.AddCircle(0, -0.6f * h, r);
    path.AddCircle(-0.35f * w, 0.15f * h, r);
    path.AddCircle(0.35f * w, 0.15f * h, r);
    KDPipingLines(path, halfSize, lines, 5);
}

void KDPipingPeristalticPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingPeristalticPumpCasing(path1, halfSize);
    KDPipingPeristalticPumpRollers(path2, halfSize);
}

static void KDPipingDisplacementPumpCasing(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float driveTop[] = {-0.35f, -0.92f, -0.1f, -1, 0.1f, -1, 0.35f, -0.92f};
    static const float driveBottom[] = {0.35f, -0.3f, 0.1f, -0.22f, -0.1f, -0.22f, -0.35f, -0.3f};
    // The third line is the shaft between the two domed shapes. A dome does not reach its control
    // points: the drive's lower one bulges to (2 * -0.3 + 6 * -0.22) / 8 = -0.24h and the body's
    // top to about 0.04h, so the line from -0.22h to 0.025h spans the gap.
    static const float driveLines[] = {-0.35f, -0.92f, 0.35f, -0.92f, -0.35f, -0.3f, 0.35f, -0.3f,
                                       0, 0.025f, 0, -0.22f};
    static const float bottom[] = {-0.6f, 0.85f, -0.3f, 1, 0.3f, 1, 0.6f, 0.85f};
    static const float top[] = {0.6f, 0.15f, 0.3f, 0, -0.3f, 0, -0.6f, 0.15f};
    // Two pipes, each followed by a short upright line across its outer end. The kind's anchors
    // are at those ends, at height 0.5h.
    static const float pipes[] = {-0.6f, 0.5f, -1, 0.5f, -1, 0.6f, -1, 0.4f, 0.6f, 0.5f, 1, 0.5f, 1, 0.6f, 1, 0.4f};
    KDPipingDomed(path, halfSize, driveTop, driveBottom);
    KDPipingLines(path, halfSize, driveLines, 3);
    KDPipingDomed(path, halfSize, bottom, top);
    KDPipingLines(path, halfSize, pipes, 4);
}

static void KDPipingDisplacementPumpCircles(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddCircle(0, 0.8f * halfSize.y, 0.25f * halfSize.x);
    path.AddCircle(0, 0.4f * halfSize.y, 0.25f * halfSize.x);
}

void KDPipingDisplacementPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingDisplacementPumpCasing(path1, halfSize);
    KDPipingDisplacementPumpCircles(path2, halfSize);
}

// A domed body on a foot, with a box on each side for the ports. The boxes end at 0.6w, where the
// body's straight sides are, so they touch without overlapping; their outer sides carry the left
// and right anchors.
static void KDPipingGearPumpCasing(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float bottom[] = {-0.6f, 0.65f, -0.3f, 0.8f, 0.3f, 0.8f, 0.6f, 0.65f};
    static const float top[] = {0.6f, -0.85f, 0.3f, -1, -0.3f, -1, -0.6f, -0.85f};
    static const float foot[] = {-0.45f, 0.7f, -0.8f, 1, 0.8f, 1, 0.45f, 0.7f};
    static const float footCurve[] = {0.2f, 0.78f, -0.2f, 0.78f};
    const float w = halfSize.x, h = halfSize.y;
    KDPipingDomed(path, halfSize, bottom, top);
    KDPipingFoot(path, halfSize, foot, footCurve);
    path.AddRectangle(-w, -0.3f * h, 0.4f * w, 0.5f * h);
    path.AddRectangle(0.6f * w, -0.3f * h, 0.4f * w, 0.5f * h);
}

static void KDPipingGearPumpGears(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddCircle(0, 0.4f * halfSize.y, 0.3f * halfSize.x);
    path.AddCircle(0, -0.4f * halfSize.y, 0.3f * halfSize.x);
}

void KDPipingGearPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingGearPumpCasing(path1, halfSize);
    KDPipingGearPumpGears(path2, halfSize);
}

void KDPipingProportionatingPumpPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // An L-shaped block, cut away at the top right. The inlet arrow ends on its left side at
    // -0.6w, and the outlet line starts from the inner side of the cut at 0.3w; each line stops at
    // the base of its arrowhead so that the tip stays sharp.
    static const float block[] = {-0.6f, -1, -0.6f, 1, 1, 1, 1, -0.1f, 0.3f, -0.1f, 0.3f, -1};
    static const float inlet[] = {-0.7f, -0.2f, -0.7f, 0, -0.6f, -0.1f};
    static const float outlet[] = {0.9f, -0.5f, 0.9f, -0.3f, 1, -0.4f};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDPolyline(path, halfSize, block, 6, true);
    KDPFDOpenLine(path, -w, -0.1f * h, -0.7f * w, -0.1f * h);
    KDPFDPolyline(path, halfSize, inlet, 3, true);
    KDPFDOpenLine(path, 0.3f * w, -0.4f * h, 0.9f * w, -0.4f * h);
    KDPFDPolyline(path, halfSize, outlet, 3, true);
}

// The casing is domed at top and bottom and the drive at left and right, both through the same
// helper with the curves given in a different direction. The six lines are the drive's two ends,
// then the upper and the left pipe, each with its end line.
static void KDPipingHorizontalPumpCasing(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float casingBottom[] = {-0.8f, 0.9f, -0.7f, 1, -0.6f, 1, -0.5f, 0.9f};
    static const float casingTop[] = {-0.5f, -0.6f, -0.6f, -0.7f, -0.7f, -0.7f, -0.8f, -0.6f};
    static const float driveLeft[] = {-0.05f, 0.55f, -0.15f, 0.25f, -0.15f, -0.05f, -0.05f, -0.35f};
    static const float driveRight[] = {0.9f, -0.35f, 1, -0.05f, 1, 0.25f, 0.9f, 0.55f};
    static const float lines[] = {-0.05f, 0.55f, -0.05f, -0.35f, 0.9f, 0.55f, 0.9f, -0.35f,
                                  -0.64f, -0.67f, -0.64f, -1, -0.74f, -1, -0.54f, -1,
                                  -1, 0.1f, -0.8f, 0.1f, -1, -0.05f, -1, 0.25f};
    KDPipingDomed(path, halfSize, casingBottom, casingTop);
    KDPipingDomed(path, halfSize, driveLeft, driveRight);
    KDPipingLines(path, halfSize, lines, 6);
}

static void KDPipingHorizontalPumpShaft(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Spans the gap between the casing, whose right side is at -0.5w, and the drive, whose left
    // dome bulges to about -0.125w. The box ends at -0.13w, so it meets both.
    path.AddRectangle(-0.5f * halfSize.x, 0.05f * halfSize.y, 0.37f * halfSize.x, 0.1f * halfSize.y);
}

void KDPipingHorizontalPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingHorizontalPumpCasing(path1, halfSize);
    KDPipingHorizontalPumpShaft(path2, halfSize);
}

void KDPipingReciprocatingPumpPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float cylinder[] = {-0.25f, -0.4f, -0.25f, -0.75f, 0.25f, -0.75f, 0.25f, -0.4f};
    static const float outlet[] = {0.5f, -1, 0.5f, -0.8f, 0.6f, -0.9f};
    static const float inlet[] = {-0.35f, -0.6f, -0.35f, -0.4f, -0.25f, -0.5f};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDPolyline(path, halfSize, cylinder, 4, false);
    // The cylinder's open lower ends rest on this ellipse: at x = 0.25w its upper edge is at 0.3h
    // - 0.75h * 0.934, about -0.4h, the height where the cylinder's sides stop.
    path.AddEllipse(0, 0.3f * h, 0.7f * w, 0.75f * h);
    path.AddLine(0, -0.75f * h, 0, -0.9f * h);
    path.LineTo(KDPoint(0.5f * w, -0.9f * h));
    // The outlet pipe is one bent figure, continued by LineTo. It must be ended here, or the
    // arrowhead's first point would be joined to the bend's end.
    path.figureOpen = 0;
    KDPFDPolyline(path, halfSize, outlet, 3, true);
    KDPFDOpenLine(path, -w, -0.5f * h, -0.35f * w, -0.5f * h);
    KDPFDPolyline(path, halfSize, inlet, 3, true);
}

// --- The kinds ---

extern const KDPathKind kKDPipingValveKinds[9];
// The tables are declared ahead of the classes because each needs the other: the classes take a
// table as a template argument, and the rows name the classes' factories. The lengths must agree
// with the definitions further down.
extern const KDPathKind kKDPipingInstrumentKinds[11];
extern const KDPathKind kKDPipingLineKinds[9];
extern const KDPathKind kKDPipingFilterKinds[11];
extern const KDPathKind kKDPipingPumpKinds[9];

// The icon of a kind painted in passes: its outline, then each pass's path (its stroke path,
// else its fill path) as an outline too; the line-colour pass's solid path is filled when
// solidLine, else stroked as an outline like the rest.
static void KDPipingPassIcon(const KDPathKind& kind, bool solidLine, LPaintContext& context, float width,
                             float height)
{
    // The builders receive the icon's sizes as a half-size. The outline is called without a check,
    // so a kind drawn this way needs a one-path outline; rows that fill only the two-path slot
    // cannot use this function.
    const Vec2<float> size(kind.iconW, kind.iconH);
    LGraphicsPath outline;
    kind.outline(outline, size);
    KDDrawPathSymbolIcon(context, width, height, &outline, LLineStyle());
    for (unsigned i = 0; i < kind.passCount; ++i) {
        LGraphicsPath solid, stroked;
        kind.passes[i].build(solid, stroked, size);
        // A pass that only strokes leaves solid empty, and one that builds the same path twice
        // fills both, so the stroke path is preferred and solid is used only when there is no
        // stroke.
        KDDrawPathSymbolIcon(context, width, height, stroked.IsEmpty() ? &solid : &stroked, LLineStyle());
    }
    // solidLine matters only past this point. Rows made with KD_PIPING_PASS_ROW have a null line
    // and always return here.
    if (!kind.line) return;
    LGraphicsPath solid, stroked;
    kind.line(solid, stroked, size);
    if (solidLine)
        KDDrawPathSymbolIcon(context, width, height, &solid, &solid, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
    else
        KDDrawPathSymbolIcon(context, width, height, &solid, LLineStyle());
}

template <class Symbol, class Node, unsigned Catalogue, const KDPathKind* Table, unsigned Index, bool SolidLine>
class KDPipingPassIconFactory final : public KDPathKindFactory<Symbol, Node, Catalogue, Table, Index> {
public:
    // Table and Index are template arguments, so the icon always comes from the row the class is
    // bound to and needs no state of its own.
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDPipingPassIcon(Table[Index], SolidLine, context, width, height);
    }
};

// A kind whose icon draws each of its paths: its outline, then its passes.
#define KD_PIPING_PASS_KIND(Name, Catalogue, Table, Index, solidLine)                                          \
    class KDSymbolPiping##Name final : public KDPathKindSymbol<Catalogue, Table, Index> {};                    \
    class KDSymbolPiping##Name##Node final : public KDPathKindNode<Table, Index> {                            \
    public:                                                                                                    \
        explicit KDSymbolPiping##Name##Node(KDSymbol* symbol) : KDPathKindNode(symbol) {}                     \
    };                                                                                                         \
    using KDSymbolPiping##Name##Factory = KDPipingPassIconFactory<KDSymbolPiping##Name,                        \
                                                                  KDSymbolPiping##Name##Node, Catalogue, Table, \
                                                                  Index, solidLine>

// A valve whose solid detail is a line-colour pass: the icon strokes the valve, then fills and
// strokes the detail.
#define KD_PIPING_DETAIL_KIND(Name, Index) KD_PIPING_PASS_KIND(Name, 22, kKDPipingValveKinds, Index, true)

// The number is the row's position in the table, and that row must name this class's factory in
// turn. Globe valve is row 0 here and the first entry below; a row inserted in the middle shifts
// the number of every kind after it.
KD_PIPING_DETAIL_KIND(GlobeValve, 0);
KD_PIPING_KIND(GateValve, 22, kKDPipingValveKinds, 1);
KD_PIPING_KIND(BallValve, 22, kKDPipingValveKinds, 2);
KD_PIPING_KIND(ButterflyValve, 22, kKDPipingValveKinds, 3);
KD_PIPING_KIND(CheckValve, 22, kKDPipingValveKinds, 4);
KD_PIPING_KIND(PlugValve, 22, kKDPipingValveKinds, 5);
KD_PIPING_DETAIL_KIND(BlockBleedValve, 6);
KD_PIPING_DETAIL_KIND(AutoCirculationValve, 7);
KD_PIPING_KIND(AngleValve, 22, kKDPipingValveKinds, 8);

// An instrument born with its label, aligned to the top of its own text box.
template <unsigned Index>
class KDPipingLabelSymbol : public KDPathKindSymbol<23, kKDPipingInstrumentKinds, Index> {
public:
    // Runs in the base of each labelled kind, so the label is in place before the derived
    // constructor's body starts. The symbol owns the text from the install on.
    explicit KDPipingLabelSymbol(const char* label)
    {
        LRichTextArea* text = CreatePIDext(label);
        text->verticalAlignment = LAlignmentYTop;
        // The alignment was changed after the area was made, so the layout is marked stale again
        // before the symbol receives it.
        text->layoutStale = true;
        KDPipingInstallText(*this, text);
    }
    bool HasDefaultText() const override { return true; }
};

#define KD_PIPING_LABEL_KIND(Name, Index, label)                                                               \
    class KDSymbolPiping##Name final : public KDPipingLabelSymbol<Index> {                                     \
    public:                                                                                                    \
        KDSymbolPiping##Name() : KDPipingLabelSymbol(label) {}                                                 \
    };                                                                                                         \
    KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolPiping##Name, 23, kKDPipingInstrumentKinds, Index)

KD_PIPING_KIND(Indicator, 23, kKDPipingInstrumentKinds, 0);
KD_PIPING_KIND(Indicator2, 23, kKDPipingInstrumentKinds, 1);
KD_PIPING_KIND(SharedIndicator, 23, kKDPipingInstrumentKinds, 2);
KD_PIPING_KIND(TargetMeter, 23, kKDPipingInstrumentKinds, 3);
KD_PIPING_KIND(ProgrammableIndicator, 23, kKDPipingInstrumentKinds, 4);
KD_PIPING_KIND(ComputerIndicator, 23, kKDPipingInstrumentKinds, 5);
KD_PIPING_LABEL_KIND(TempIndicator, 6, "TI");
// The empty middle line keeps LR above and 47 below the diameter that the balloon outline draws
// across the centre.
KD_PIPING_LABEL_KIND(LevelRecorder, 7, "LR\n\n47");

// Born turned 45 degrees counter-clockwise on screen; its anchors face the four sides so.
class KDSymbolPipingTransducer final : public KDPipingLabelSymbol<8> {
public:
    KDSymbolPipingTransducer() : KDPipingLabelSymbol("1\n\nP")
    {
        // The cosine and sine of -45 degrees, the same turn KDPipingTransducerIcon gives the icon.
        // The two must agree, or the icon would show another position than a new symbol has.
        rRotation = Rot2<float>(0.70710677f, -0.70710677f);
        // The base constructor installed the label before the rotation was set, so the text bounds
        // have to be computed again for the turned symbol.
        bTextBoundsStale = true;
    }
};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolPipingTransducer, 23, kKDPipingInstrumentKinds, 8);

KD_PIPING_KIND(Thermometer, 23, kKDPipingInstrumentKinds, 9);
KD_PIPING_KIND(Flowmeter, 23, kKDPipingInstrumentKinds, 10);

KD_PIPING_KIND(WavedGuide, 24, kKDPipingLineKinds, 0);
KD_PIPING_KIND(Undefined, 24, kKDPipingLineKinds, 1);
KD_PIPING_KIND(PneumaticSignal, 24, kKDPipingLineKinds, 2);
KD_PIPING_KIND(CapillaryTube, 24, kKDPipingLineKinds, 3);
KD_PIPING_KIND(HydraulicSignal, 24, kKDPipingLineKinds, 4);
KD_PIPING_KIND(ElectricSignal, 24, kKDPipingLineKinds, 5);
KD_PIPING_KIND(DataLink, 24, kKDPipingLineKinds, 6);
// The one mark with a separate detail: the ring is the outline and the dot is the line-colour
// pass, which true makes solid in the icon.
KD_PIPING_PASS_KIND(MechanicalLink, 24, kKDPipingLineKinds, 7, true);
KD_PIPING_KIND(RadioLink, 24, kKDPipingLineKinds, 8);

KD_PIPING_KIND(ModeFilter, 25, kKDPipingFilterKinds, 0);
KD_PIPING_KIND(FixedBedAirFilter, 25, kKDPipingFilterKinds, 1);
KD_PIPING_KIND(OxygenEnrichedFilter, 25, kKDPipingFilterKinds, 2);
// false has no effect on this icon, since the row has no line pass: the box is stroked first and
// the waves after it.
KD_PIPING_PASS_KIND(Filter, 25, kKDPipingFilterKinds, 3, false);
KD_PIPING_KIND(GasFilter, 25, kKDPipingFilterKinds, 4);
KD_PIPING_KIND(AirFilter, 25, kKDPipingFilterKinds, 5);
KD_PIPING_PASS_KIND(RotaryFilter, 25, kKDPipingFilterKinds, 6, false);
KD_PIPING_KIND(LiquidFilter, 25, kKDPipingFilterKinds, 7);
KD_PIPING_KIND(HighEfficiencyFilter, 25, kKDPipingFilterKinds, 8);
KD_PIPING_KIND(SuctionFilter, 25, kKDPipingFilterKinds, 9);
KD_PIPING_KIND(BandpassFilter, 25, kKDPipingFilterKinds, 10);

KD_PIPING_PASS_KIND(CavityPump, 26, kKDPipingPumpKinds, 0, false);
KD_PIPING_PASS_KIND(LiquidVacuumPump, 26, kKDPipingPumpKinds, 1, false);
KD_PIPING_KIND(CentrifugalPump, 26, kKDPipingPumpKinds, 2);
KD_PIPING_PASS_KIND(PeristalticPump, 26, kKDPipingPumpKinds, 3, false);
KD_PIPING_PASS_KIND(DisplacementPump, 26, kKDPipingPumpKinds, 4, false);
KD_PIPING_PASS_KIND(GearPump, 26, kKDPipingPumpKinds, 5, false);
KD_PIPING_KIND(ProportionatingPump, 26, kKDPipingPumpKinds, 6);
KD_PIPING_PASS_KIND(HorizontalPump, 26, kKDPipingPumpKinds, 7, false);
KD_PIPING_KIND(ReciprocatingPump, 26, kKDPipingPumpKinds, 8);

// --- Anchors ---

static const KDAnchor kKDPipingBlockBleedAnchors[] = {{-1, -0.5f, 1}, {1, -0.5f, 2}, {0, 1, 8}};
// An anchor is x and y as multiples of the half-size, then the side it faces: 1 left, 2 right, 4
// up, 8 down. Here the first is on the bottom opening and the second on the right one.
static const KDAnchor kKDPipingAngleAnchors[] = {{-0.5f, 1, 8}, {1, -0.4f, 2}};
static const KDAnchor kKDPipingIndicator2Anchors[] = {{-1, -0.35f, 1}, {1, -0.35f, 2}, {0, -1, 4}, {0, 1, 8}};
// Given in the unturned symbol's coordinates. Turned by -45 degrees, (x, y) goes to 0.707 * (x +
// y, y - x), so (-0.65, -0.75) lands at about (-0.99, -0.07), the left side its mask 1 names, and
// (0.75, -0.72) at about (0.02, -1.04), the top.
static const KDAnchor kKDPipingTransducerAnchors[] = {
    {-0.65f, -0.75f, 1}, {0.8f, 0.7f, 2}, {0.75f, -0.72f, 4}, {-0.74f, 0.65f, 8}};
// The two ends of the horizontal line and the upper end of the slanted one. There is no anchor at
// the bottom.
static const KDAnchor kKDPipingThermometerAnchors[] = {{-1, 0.8f, 1}, {1, 0.8f, 2}, {0.5f, -1, 4}};
static const KDAnchor kKDPipingOxygenEnrichedAnchors[] = {{-0.8f, 0, 1}, {0.8f, 0, 2}, {0, -1, 4}, {0, 1, 8}};
// Each mask faces the edge its anchor sits on, the top one's too.
static const KDAnchor kKDPipingRotaryFilterAnchors[] = {
    {-0.7f, 0.625f, 1}, {0, -0.85f, 4}, {0.5f, 0.55f, 2}, {0.75f, -0.5f, 8}};
// The last two are the lower ends of the legs, at the x positions KDPipingCavityPumpBody uses;
// both face down.
static const KDAnchor kKDPipingCavityPumpAnchors[] = {
    {-1, -0.2f, 1}, {1, -0.2f, 2}, {-0.3f, -0.8f, 4}, {-0.7f, 1, 8}, {0.2f, 1, 8}};
static const KDAnchor kKDPipingLiquidVacuumAnchors[] = {{-1, 0.56f, 1}, {1, 0.56f, 2}};
// The two left anchors are the ends of the gap in the casing's stroke, at -0.3h and 0.1h, so they
// follow the inlet's last point and the casing's first.
static const KDAnchor kKDPipingCentrifugalPumpAnchors[] = {
    {0, -1, 4}, {0, 1, 8}, {-1, -0.3f, 1}, {-1, 0.1f, 1}, {1, -0.6f, 2}};
static const KDAnchor kKDPipingPeristalticAnchors[] = {{0, -1, 4}, {0, 1, 8}, {-0.85f, 0, 1}, {0.85f, 0, 2}};
static const KDAnchor kKDPipingDisplacementAnchors[] = {{-1, 0.5f, 1}, {1, 0.5f, 2}};
// The bottom anchor faces down and the top one up.
static const KDAnchor kKDPipingGearPumpAnchors[] = {{-1, 0, 1}, {1, 0, 2}, {0, 1, 8}, {0, -1, 4}};
static const KDAnchor kKDPipingProportionatingAnchors[] = {{-1, -0.1f, 1}, {1, -0.4f, 2}};
static const KDAnchor kKDPipingHorizontalPumpAnchors[] = {{-1, 0.1f, 1}, {1, 0.1f, 2}, {-0.64f, 1, 8}, {-0.64f, -1, 4}};
// The tail of the inlet line and the tip of the outlet's arrowhead, taken from
// KDPipingReciprocatingPumpPathMake.
static const KDAnchor kKDPipingReciprocatingAnchors[] = {{-1, -0.5f, 1}, {0.6f, -0.9f, 2}};

// --- Passes ---

// A pass that strokes a path and fills nothing.
template <void (*Build)(LGraphicsPath&, const Vec2<float>&)>
static void KDPipingStrokePass(LGraphicsPath&, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    // The fill path is left empty, so whatever lies under the pass stays visible between its
    // lines.
    Build(stroke, halfSize);
}

// Path 2, painted over path 1 and never hit.
static const KDPathPass kKDPipingFilterPasses[] = {{KDPipingStrokePass<KDPipingFilterWaves>, false}};
static const KDPathPass kKDPipingRotaryFilterPasses[] = {{KDPipingStrokePass<KDPipingRotaryFilterArcs>, false}};
static const KDPathPass kKDPipingCavityPumpPasses[] = {{KDPipingStrokePass<KDPipingCavityPumpWave>, false}};
static const KDPathPass kKDPipingLiquidVacuumPasses[] = {{KDPipingStrokePass<KDPipingLiquidVacuumPumpHub>, false}};
// The rollers go into the fill path as well as the stroke path, unlike the gears and circles of
// the other pumps, which are stroked only.
static const KDPathPass kKDPipingPeristalticPasses[] = {{KDSamePathPass<KDPipingPeristalticPumpRollers>, false}};
static const KDPathPass kKDPipingDisplacementPasses[] = {
    {KDPipingStrokePass<KDPipingDisplacementPumpCircles>, false}};
static const KDPathPass kKDPipingGearPumpPasses[] = {{KDPipingStrokePass<KDPipingGearPumpGears>, false}};
// The shaft, solid in the line colour.
static const KDPathPass kKDPipingHorizontalPumpPasses[] = {{KDSamePathPass<KDPipingHorizontalPumpShaft>, true}};

// --- The indexes ---

static constexpr unsigned kKDLineColour = kKDLocked | kKDPathKindLineOnly;

// A row painted in passes after its outline.
#define KD_PIPING_PASS_ROW(name, w, h, anchors, outline, iconW, iconH, flags, Name, passes)                   \
    {name, w, h, KD_ANCHOR_LIST(anchors), outline, nullptr, iconW, iconH, nullptr, flags, nullptr,             \
     KDFactoryNew<KDSymbolPiping##Name##Factory>, nullptr, kKDConnectionNone, 0, 0, KD_PASS_LIST(passes)}
// A mark of catalogue 24: no anchors, painted only, bounded and hit by its box.
#define KD_PIPING_MARK_ROW(name, w, h, outline, iconW, iconH, flags, Name, line)                               \
    {name, w, h, nullptr, 0, outline, nullptr, iconW, iconH, nullptr, kKDMark | (flags), nullptr,             \
     KDFactoryNew<KDSymbolPiping##Name##Factory>, line}

// Used by KD_PIPING_MARK_ROW, whose macro text comes earlier; the name is only needed where the
// macro is expanded, in the tables below.
static constexpr unsigned kKDMark = kKDLocked | kKDPathKindFillNotEditable | kKDPathKindBaseHit |
                                    kKDPathKindBaseBounds;
// Stroked only: the mark encloses nothing to fill.
static constexpr unsigned kKDStrokedMark = kKDPathKindStrokeOnly;
// The rows with this flag do not carry kKDLocked, and none of their builders draws a circle. A
// circle's radius follows a single half-size, so the kinds drawn with one fit together only near
// their own proportions, and those rows are all locked.
static constexpr unsigned kKDNoAuto = kKDPathKindNoAutoAnchor;

// A row's position is the slot index that KDMakePipingValveFactory receives, and also the index
// given to the class macros. Kinds with a detail use the one-path adapters for the outline and
// repeat the detail as a line pass; the check valve passes its whole drawing both ways.
const KDPathKind kKDPipingValveKinds[9] = {
    KD_PIPING_LINE_ROW("Globe Valve", 12, 4, kKDPipingLeftRight, KDPipingGlobeValvePath1, 0.6f, 0.2f, kKDLocked,
                       GlobeValve, KDSamePathPass<KDPipingGlobeValveDisc>),
    KD_PIPING_ROW("Gate Valve", 12, 4, kKDPipingLeftRight, KDPipingGateValvePathMake, nullptr, 0.6f, 0.2f, nullptr,
                  kKDLocked, nullptr, GateValve),
    KD_PIPING_ROW("Ball Valve", 12, 4, kKDPipingLeftRight, KDPipingBallValvePathMake, nullptr, 0.6f, 0.2f, nullptr,
                  kKDLocked, nullptr, BallValve),
    KD_PIPING_ROW("Butterfly Valve", 12, 4, kKDPipingLeftRight, KDPipingButterflyValvePathMake, nullptr, 0.6f, 0.2f,
                  nullptr, kKDLocked, nullptr, ButterflyValve),
    KD_PIPING_LINE_ROW("Check Valve", 12, 4, kKDPipingLeftRight, KDPipingCheckValvePathMake, 0.6f, 0.2f,
                       kKDLineColour | kKDPathKindSolidIcon, CheckValve, KDSamePathPass<KDPipingCheckValvePathMake>),
    KD_PIPING_ROW("Plug Valve", 12, 4, kKDPipingLeftRight, KDPipingPlugValvePathMake, nullptr, 0.6f, 0.2f, nullptr,
                  kKDLocked, nullptr, PlugValve),
    KD_PIPING_LINE_ROW("Integrated Block and Bleed Valve", 8, 8, kKDPipingBlockBleedAnchors,
                       KDPipingBlockBleedValvePath1, 0.45f, 0.45f, kKDLocked, BlockBleedValve,
                       KDSamePathPass<KDPipingHourglass>),
    KD_PIPING_LINE_ROW("Auto Circulation Valve", 12, 6, kKDPipingLeftRight, KDPipingAutoCirculationValvePath1, 0.6f,
                       0.3f, kKDLocked, AutoCirculationValve, KDSamePathPass<KDPipingAutoCirculationArrow>),
    KD_PIPING_ROW("Angle Valve", 8, 8, kKDPipingAngleAnchors, KDPipingAngleValvePathMake, nullptr, 0.4f, 0.4f, nullptr,
                  kKDLocked, nullptr, AngleValve),
};

// Each row fills either the one-path outline or the two-path builder and leaves the other null.
// Only the three labelled kinds give a text box, and only the transducer has an icon builder of
// its own, because its outline is stored unturned.
const KDPathKind kKDPipingInstrumentKinds[11] = {
    KD_PIPING_ROW("Indicator", 10, 10, kKDPipingLRTB, KDPipingBalloon, nullptr, 0.4f, 0.4f, nullptr, kKDLocked,
                  nullptr, Indicator),
    KD_PIPING_ROW("Indicator2", 10, 14, kKDPipingIndicator2Anchors, KDPipingIndicator2PathMake, nullptr, 0.4f, 0.4f,
                  nullptr, kKDLocked, nullptr, Indicator2),
    KD_PIPING_ROW("Shared Indicator", 10, 10, kKDPipingLRTB, nullptr, KDPipingSharedIndicatorPathMake, 0.4f, 0.4f,
                  nullptr, kKDLocked, nullptr, SharedIndicator),
    KD_PIPING_ROW("Target Meter", 10, 10, kKDPipingLRTB, KDPipingTargetMeterPathMake, nullptr, 0.4f, 0.4f, nullptr,
                  kKDLocked, nullptr, TargetMeter),
    KD_PIPING_ROW("Programmable Indicator", 10, 10, kKDPipingLRTB, nullptr, KDPipingProgrammableIndicatorPathMake,
                  0.4f, 0.4f, nullptr, kKDLocked, nullptr, ProgrammableIndicator),
    KD_PIPING_ROW("Computer Indicator", 10, 10, kKDPipingLRTB, KDPipingComputerIndicatorPathMake, nullptr, 0.4f, 0.4f,
                  nullptr, kKDLocked, nullptr, ComputerIndicator),
    KD_PIPING_ROW("Temp Indicator", 10, 10, kKDPipingLRTB, KDPipingCircle, nullptr, 0.4f, 0.4f, nullptr, kKDLocked,
                  KDPipingLabelTextBox, TempIndicator),
    KD_PIPING_ROW("Level Recorder", 10, 10, kKDPipingLRTB, KDPipingBalloon, nullptr, 0.4f, 0.4f, nullptr, kKDLocked,
                  KDPipingLabelTextBox, LevelRecorder),
    KD_PIPING_ROW("Transducer", 10, 10, kKDPipingTransducerAnchors, KDPipingBalloon, nullptr, 0.4f, 0.4f,
                  KDPipingTransducerIcon, kKDLocked, KDPipingLabelTextBox, Transducer),
    KD_PIPING_LINE_ROW("Thermometer", 10, 5, kKDPipingThermometerAnchors, KDPipingThermometerPathMake, 0.4f, 0.4f,
                       kKDLineColour, Thermometer, KDSamePathPass<KDPipingThermometerPathMake>),
    KD_PIPING_ROW("Flowmeter", 10, 5, kKDPipingLRTB, nullptr, KDPipingFlowmeterPathMake, 0.5f, 0.3f, nullptr,
                  kKDLocked, nullptr, Flowmeter),
};

// The macro adds the flags all marks share, so a row lists only its own. Most enclose nothing and
// are stroked only; the data link is painted as a solid dot, and the mechanical link passes 0
// because its ring is an ordinary outline.
const KDPathKind kKDPipingLineKinds[9] = {
    KD_PIPING_MARK_ROW("Waved Guide", 6, 2, KDPipingWavedGuidePathMake, 0.4f, 0.15f, kKDStrokedMark, WavedGuide,
                       nullptr),
    KD_PIPING_MARK_ROW("Undefined", 4, 2, KDPipingUndefinedLine, 0.25f, 0.2f, kKDStrokedMark, Undefined, nullptr),
    KD_PIPING_MARK_ROW("Pneumatic Signal (continuous)", 4, 2, KDPipingPneumaticSignalPathMake, 0.3f, 0.2f,
                       kKDStrokedMark, PneumaticSignal, nullptr),
    KD_PIPING_MARK_ROW("Capillary Tube", 4, 2, KDPipingCapillaryTubePathMake, 0.3f, 0.2f, kKDStrokedMark,
                       CapillaryTube, nullptr),
    KD_PIPING_MARK_ROW("Hydraulic Signal", 4, 2, KDPipingHydraulicSignalPathMake, 0.3f, 0.2f, kKDStrokedMark,
                       HydraulicSignal, nullptr),
    KD_PIPING_MARK_ROW("Electric Signal (continuous)", 4.5f, 2, KDPipingElectricSignalPathMake, 0.3f, 0.2f,
                       kKDStrokedMark, ElectricSignal, nullptr),
    KD_PIPING_MARK_ROW("Data link (between systems)", 3, 2, KDPipingDataLinkDot, 0.4f, 0.15f,
                       kKDPathKindLineOnly | kKDPathKindSolidIcon, DataLink, KDSamePathPass<KDPipingDataLinkDot>),
    KD_PIPING_MARK_ROW("Mechical link", 6, 2, KDPipingMechanicalLinkRing, 0.5f, 0.5f, 0, MechanicalLink,
                       KDSamePathPass<KDPipingMechanicalLinkDot>),
    KD_PIPING_MARK_ROW("Radio link", 5, 2, KDPipingRadioLinkPathMake, 0.3f, 0.15f, kKDStrokedMark, RadioLink, nullptr),
};

// The rotary filter is the one locked row, and the only one here with a circle. It and the plain
// filter are painted in passes, so their arcs and waves lie over the outline.
const KDPathKind kKDPipingFilterKinds[11] = {
    KD_PIPING_ROW("Mode Filter", 10, 10, kKDPipingLRTB, nullptr, KDPipingModeFilterPathMake, 0.4f, 0.4f, nullptr,
                  kKDNoAuto, nullptr, ModeFilter),
    KD_PIPING_ROW("Fixed Bed Air Filter", 6, 12, kKDPipingLRTB, KDPipingFixedBedAirFilterPathMake, nullptr, 0.25f,
                  0.4f, nullptr, kKDNoAuto, nullptr, FixedBedAirFilter),
    KD_PIPING_ROW("Oxygen-enriched Filter", 10, 8, kKDPipingOxygenEnrichedAnchors,
                  KDPipingOxygenEnrichedFilterPathMake, nullptr, 0.4f, 0.4f, nullptr, kKDNoAuto, nullptr,
                  OxygenEnrichedFilter),
    KD_PIPING_PASS_ROW("Filter", 10, 10, kKDPipingLRTB, KDRectanglePath, 0.4f, 0.4f, kKDNoAuto, Filter,
                       kKDPipingFilterPasses),
    KD_PIPING_ROW("Gas Filter", 6, 12, kKDPipingLRTB, KDPipingGasFilterPathMake, nullptr, 0.25f, 0.4f, nullptr,
                  kKDNoAuto, nullptr, GasFilter),
    KD_PIPING_ROW("Air Filter", 8, 10, kKDPipingLRTB, KDPipingAirFilterPathMake, nullptr, 0.3f, 0.4f, nullptr,
                  kKDNoAuto, nullptr, AirFilter),
    KD_PIPING_PASS_ROW("Rotary Filter", 10, 12, kKDPipingRotaryFilterAnchors, KDPipingRotaryFilterDrum, 0.4f, 0.5f,
                       kKDLocked, RotaryFilter, kKDPipingRotaryFilterPasses),
    KD_PIPING_ROW("Liquid Filter", 6, 12, kKDPipingLRTB, KDPipingLiquidFilterPathMake, nullptr, 0.25f, 0.4f, nullptr,
                  kKDNoAuto, nullptr, LiquidFilter),
    KD_PIPING_ROW("High Efficiency Filter", 8, 10, kKDPipingLRTB, KDPipingHighEfficiencyFilterPathMake, nullptr, 0.3f,
                  0.4f, nullptr, kKDNoAuto, nullptr, HighEfficiencyFilter),
    KD_PIPING_ROW("Suction Filter", 10, 4, kKDPipingLRTB, KDPipingSuctionFilterPathMake, nullptr, 0.5f, 0.2f, nullptr,
                  kKDNoAuto, nullptr, SuctionFilter),
    KD_PIPING_ROW("Bandpass Filter", 10, 10, kKDPipingLRTB, KDPipingBandpassFilterPathMake, nullptr, 0.4f, 0.4f,
                  nullptr, kKDNoAuto, nullptr, BandpassFilter),
};

// Kinds with parts inside the casing give the casing as the outline and the parts as a pass, so
// the parts are painted after it. The three kinds without a pass put everything into one path.
const KDPathKind kKDPipingPumpKinds[9] = {
    KD_PIPING_PASS_ROW("Cavity Pump", 16, 4, kKDPipingCavityPumpAnchors, KDPipingCavityPumpBody, 0.5f, 0.25f,
                       kKDNoAuto, CavityPump, kKDPipingCavityPumpPasses),
    KD_PIPING_PASS_ROW("Liquid Ring Vacuum Pump", 15, 25, kKDPipingLiquidVacuumAnchors,
                       KDPipingLiquidVacuumPumpCasing, 0.4f, 0.55f, kKDLocked, LiquidVacuumPump,
                       kKDPipingLiquidVacuumPasses),
    KD_PIPING_ROW("Centrifugal Pump", 12, 12, kKDPipingCentrifugalPumpAnchors, KDPipingCentrifugalPumpPathMake,
                  nullptr, 0.4f, 0.4f, nullptr, kKDLocked, nullptr, CentrifugalPump),
    KD_PIPING_PASS_ROW("Peristaltic Pump", 12, 12, kKDPipingPeristalticAnchors, KDPipingPeristalticPumpCasing, 0.4f,
                       0.4f, kKDLocked, PeristalticPump, kKDPipingPeristalticPasses),
    KD_PIPING_PASS_ROW("Displacement Pump", 15, 32, kKDPipingDisplacementAnchors, KDPipingDisplacementPumpCasing,
                       0.35f, 0.55f, kKDLocked, DisplacementPump, kKDPipingDisplacementPasses),
    KD_PIPING_PASS_ROW("Gear Pump", 15, 20, kKDPipingGearPumpAnchors, KDPipingGearPumpCasing, 0.35f, 0.55f,
                       kKDLocked, GearPump, kKDPipingGearPumpPasses),
    KD_PIPING_ROW("Proportionating Pump", 20, 15, kKDPipingProportionatingAnchors,
                  KDPipingProportionatingPumpPathMake, nullptr, 0.5f, 0.4f, nullptr, kKDLocked, nullptr,
                  ProportionatingPump),
    KD_PIPING_PASS_ROW("Horizontal Pump", 25, 15, kKDPipingHorizontalPumpAnchors, KDPipingHorizontalPumpCasing,
                       0.55f, 0.4f, kKDLocked, HorizontalPump, kKDPipingHorizontalPumpPasses),
    KD_PIPING_ROW("Reciprocating Pump", 12, 12, kKDPipingReciprocatingAnchors, KDPipingReciprocatingPumpPathMake,
                  nullptr, 0.4f, 0.4f, nullptr, kKDLocked, nullptr, ReciprocatingPump),
};

// The catalogue number and the table must be the pair used in the class macros above, since the
// classes are compiled for that pair. The same holds for the four makers below.
KDSymbolFactory* KDMakePipingValveFactory(unsigned index)
{
    return KD_PIPING_FACTORY(22, kKDPipingValveKinds, index);
}

KDSymbolFactory* KDMakePipingInstrumentFactory(unsigned index)
{
    return KD_PIPING_FACTORY(23, kKDPipingInstrumentKinds, index);
}

KDSymbolFactory* KDMakePipingLineFactory(unsigned index)
{
    return KD_PIPING_FACTORY(24, kKDPipingLineKinds, index);
}

KDSymbolFactory* KDMakePipingFilterFactory(unsigned index)
{
    return KD_PIPING_FACTORY(25, kKDPipingFilterKinds, index);
}

KDSymbolFactory* KDMakePipingPumpFactory(unsigned index)
{
    return KD_PIPING_FACTORY(26, kKDPipingPumpKinds, index);
}

/*
 * Builds the outlines of the gateway and event figures and interprets the step tables that draw
 * them. A builder fills numbered paths from a half-size, and a recipe ties that builder to one
 * table for the canvas, one for the palette icon and the path numbers used for bounds and hits.
 * Painting and hit testing share the paths kept by the node, while bounds and icons build their
 * own. The macros at the end turn recipes into symbol, node and factory classes, so path numbers
 * must agree between builder, recipe and tables.
 */
#include "catalogues/symbol_bpmn_frames.h"

#include "brush.h"
#include "catalogues/symbol_flowchart.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

using KDPoint = LPointTemplate<float>;

// Adds a two-point run and leaves its figure open, so whatever follows must first close it or
// begin a new figure.
static void KDBPMNLine(LGraphicsPath& path, KDPoint a, KDPoint b)
{
    const KDPoint two[] = {a, b};
    path.AddLines(two, 2);
}

// Closing a two-point line draws back over itself and encloses no area. Its use is to end the
// figure, so that the next line is not joined to b.
static void KDBPMNClosedLine(LGraphicsPath& path, KDPoint a, KDPoint b)
{
    KDBPMNLine(path, a, b);
    path.CloseFigure();
}

// --- Gateways ---

void KDGatewayPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    MakeDecisionPath(path, halfSize);
}

// Two crossing diagonals as two figures. At half-size 18 x 10 they run between (-5.4, -3) and
// (5.4, 3), and between (-5.4, 3) and (5.4, -3).
void KDExclusiveLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDBPMNClosedLine(path, {-0.3f * w, -0.3f * h}, {0.3f * w, 0.3f * h});
    KDBPMNLine(path, {-0.3f * w, 0.3f * h}, {0.3f * w, -0.3f * h});
}

void KDParallelLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // Starts the upright as a figure of its own, even if the path handed in still has one open.
    path.figureOpen = 0;
    KDBPMNClosedLine(path, {0, -0.6f * h}, {0, 0.6f * h});
    KDBPMNLine(path, {-0.3f * w, 0}, {0.3f * w, 0});
}

void KDInclusiveLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The two factors match the 18 x 10 default: 0.3 * 18 and 0.54 * 10 both give 5.4, a circle.
    // At a width to height ratio other than 1.8 it becomes an ellipse.
    path.AddEllipse(0, 0, 0.3f * halfSize.x, 0.54f * halfSize.y);
    path.CloseFigure();
}

// An X and a plus over the same centre, four figures in one path. At 18 x 10 the X ends at (±7.2,
// ±4), the upright at y = ±6 and the crossbar at x = ±7.2.
void KDComplexLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDBPMNClosedLine(path, {-0.4f * w, -0.4f * h}, {0.4f * w, 0.4f * h});
    KDBPMNLine(path, {-0.4f * w, 0.4f * h}, {0.4f * w, -0.4f * h});
    // The second diagonal was left open. Without this reset the upright would be linked to its end
    // by a stray segment.
    path.figureOpen = 0;
    KDBPMNClosedLine(path, {0, -0.6f * h}, {0, 0.6f * h});
    KDBPMNLine(path, {-0.4f * w, 0}, {0.4f * w, 0});
}

// The larger ring, 7.2 by 7.2 at the default size, so it surrounds the 5.4 ring that
// KDEventBasedLinePathMake adds inside it.
void KDExclusiveEventBasedLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddEllipse(0, 0, 0.4f * halfSize.x, 0.72f * halfSize.y);
    path.CloseFigure();
}

// Both rings go into one path as two closed figures, so a single drawing step strokes the pair.
void KDEventBasedLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDExclusiveEventBasedLinePathMake(path, halfSize);
    KDInclusiveLinePathMake(path, halfSize);
}

void KDParallelEventBasedLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDExclusiveEventBasedLinePathMake(path, halfSize);
}

// The marker builder is a template argument, so the gateways without a polygon share this body.
// Outline and marker stay in separate paths because they are filled and stroked differently.
template <void (*Line)(LGraphicsPath&, const Vec2<float>&)>
static void KDPlainGateway(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize)
{
    KDGatewayPathMake(outline, halfSize);
    Line(marker, halfSize);
}

void KDExclusivePathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize)
{
    KDPlainGateway<KDExclusiveLinePathMake>(outline, marker, halfSize);
}
void KDParallelPathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize)
{
    KDPlainGateway<KDParallelLinePathMake>(outline, marker, halfSize);
}
void KDInclusivePathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize)
{
    KDPlainGateway<KDInclusiveLinePathMake>(outline, marker, halfSize);
}
void KDComplexPathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize)
{
    KDPlainGateway<KDComplexLinePathMake>(outline, marker, halfSize);
}

void KDBPMNPentagon(LGraphicsPath& path, float top, float sideX, float sideY, float baseX, float baseY)
{
    // Five corners, the base being the flat edge between the two baseX points. The y values are
    // signed with y down, so a sideY above the centre has to be passed as negative.
    const KDPoint p[] = {{0, -top}, {-sideX, sideY}, {-baseX, baseY}, {baseX, baseY}, {sideX, sideY}};
    path.AddLines(p, 5);
    path.CloseFigure();
}

void KDBPMNPlus(LGraphicsPath& path, float a, float b, float v, float hr)
{
    // Twelve corners of one outline, down the left half and back up the right. A single outline
    // has no inner edges where the bars cross, which two overlapping rectangles would show when
    // stroked.
    const KDPoint p[] = {{-a, -v}, {-a, -b}, {-hr, -b}, {-hr, b}, {-a, b}, {-a, v},
                         {a, v},   {a, b},   {hr, b},   {hr, -b}, {a, -b}, {a, -v}};
    path.AddLines(p, 12);
    path.CloseFigure();
}

// The pentagon, apex up.
static void KDEventBasedPentagon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // At 18 x 10 the corners are (0, -4), (±4.5, -1.5) and (±3.6, 3), which lie inside the 5.4
    // ring.
    const float w = halfSize.x, h = halfSize.y;
    KDBPMNPentagon(path, 0.4f * h, 0.25f * w, -0.15f * h, 0.2f * w, 0.3f * h);
}

// Every coordinate a multiple of the half-height: the width does not enter.
static void KDEventBasedPlus(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // With h = 10 the upright is 2 wide and 10 high and the crossbar 12 wide and 2 thick, inside
    // the 7.2 ring. On a symbol made narrower the plus keeps its width while the ring shrinks
    // around it.
    const float h = halfSize.y;
    KDBPMNPlus(path, 0.1f * h, 0.1f * h, 0.5f * h, 0.6f * h);
}

void KDEventBasedPathMake(LGraphicsPath& outline, LGraphicsPath& polygon, LGraphicsPath& rings,
                          const Vec2<float>& halfSize)
{
    KDGatewayPathMake(outline, halfSize);
    KDEventBasedPentagon(polygon, halfSize);
    KDEventBasedLinePathMake(rings, halfSize);
}

void KDExclusiveEventBasedPathMake(LGraphicsPath& outline, LGraphicsPath& polygon, LGraphicsPath& rings,
                                   const Vec2<float>& halfSize)
{
    KDGatewayPathMake(outline, halfSize);
    KDEventBasedPentagon(polygon, halfSize);
    KDExclusiveEventBasedLinePathMake(rings, halfSize);
}

void KDParallelEventBasedPathMake(LGraphicsPath& outline, LGraphicsPath& polygon, LGraphicsPath& rings,
                                  const Vec2<float>& halfSize)
{
    KDGatewayPathMake(outline, halfSize);
    KDEventBasedPlus(polygon, halfSize);
    KDParallelEventBasedLinePathMake(rings, halfSize);
}

// --- The frames and their own kinds ---

void KDGatewayEventRing(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddEllipse(0, 0, 0.3f * halfSize.x, 0.54f * halfSize.y);
    path.CloseFigure();
}

void KDGatewayOuterRing(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddEllipse(0, 0, 0.35f * halfSize.x, 0.63f * halfSize.y);
    path.CloseFigure();
}

void KDGeneralStartGatewayPathMake(LGraphicsPath& event, LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDGatewayPathMake(frame, halfSize);
    KDGatewayEventRing(event, halfSize);
}

// The second, smaller ring joins the event path as another figure, 3.6 by 3.6 at the default size.
// The start kind's paint and icon tables therefore draw it without a further step.
void KDGeneralIntermediateGatewayPathMake(LGraphicsPath& event, LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDGeneralStartGatewayPathMake(event, frame, halfSize);
    event.AddEllipse(0, 0, 0.2f * halfSize.x, 0.36f * halfSize.y);
    event.CloseFigure();
}

// Same geometry as the start kind; the two differ in their tables, where the end ring gets a
// heavier black line.
void KDGeneralEndGatewayPathMake(LGraphicsPath& event, LGraphicsPath& frame, const Vec2<float>& halfSize)
{
    KDGeneralStartGatewayPathMake(event, frame, halfSize);
}

// At 18 x 10 the disc has radius 4.5 inside a ring of radius 6.3, leaving a gap of 1.8.
void KDTerminateGatewayPathMake(LGraphicsPath& ring, LGraphicsPath& disc, LGraphicsPath& frame,
                                const Vec2<float>& halfSize)
{
    KDGatewayPathMake(frame, halfSize);
    KDGatewayOuterRing(ring, halfSize);
    disc.AddEllipse(0, 0, 0.25f * halfSize.x, 0.45f * halfSize.y);
    disc.CloseFigure();
}

// Shared by KDSymbolBPMNGateway and KDBPMNGatewayKindSymbol, which have no common base below
// KDSymbol. The size is a half-size, so the figure measures 36 x 20. The count 9 must not exceed
// the entries of the anchor array.
static void KDBPMNDiamondConstruct(KDSymbol& s)
{
    s.vHalfSize = Vec2<float>(18, 10);
    s.SetAnchors(kKDFlowchartDiamondAnchors, 9);
}

KDSymbolBPMNGateway::KDSymbolBPMNGateway()
{
    KDBPMNDiamondConstruct(*this);
}

void KDSymbolBPMNGateway::SetDefaultFill()
{
    KDInstallTopDownGradient(*this);
}

KDSymbolBPMNEvent::KDSymbolBPMNEvent()
{
    vHalfSize = Vec2<float>(12, 12);
    // The count must match the anchor array, as it does for the diamond.
    SetAnchors(kKDPathKindSideAnchors, 4);
}

// --- The recipe engine ---

static const KDSymbol* KDBPMNFrameSymbol(const KDFigureNode& node)
{
    // An unchecked cast: the node's object has to be a KDSymbol or null. Callers test the result
    // for null before using it.
    return static_cast<const KDSymbol*>(node.object);
}

// Names the steps that go through the path-symbol calls, the ones able to carry the label. A new
// step of that sort must be added here, or KDBPMNFramePaint will not consider it when placing the
// text.
static bool KDBPMNDrawsSymbol(KDBPMNDraw op)
{
    return op == kKDBPMNDrawSymbol || op == kKDBPMNDrawPair || op == kKDBPMNDrawFillOnly ||
           op == kKDBPMNDrawStrokeColour;
}

static LBrushInfo KDBPMNFrameSolid(const LGuiColorAlpha& colour)
{
    LBrushInfo brush;
    brush.type = kLBrushInfoSolid;
    brush.colour = colour;
    return brush;
}

static LLineStyle KDBPMNFrameLine(bool dashed)
{
    LLineStyle style;
    style.dashStyle = dashed ? 1 : 0;
    return style;
}

// The paths of a recipe; a path of several figures fills as one area (non-zero winding).
static void KDBPMNFrameBuildPaths(KDBPMNFrameBuild build, KDBPMNFramePaths& paths, const Vec2<float>& halfSize)
{
    // The fill mode is set after the builder runs because the kept paths are reset to fresh ones
    // before each rebuild. With even-odd filling, the inner ring of a two-ring path would be left
    // as a hole.
    build(paths, halfSize);
    for (LGraphicsPath& path : paths.p) path.SetFillMode(1);
}

// The label goes with the last path-symbol call only, so that it is painted once.
// The recipe's paths at the symbol's half-size, from the node's kept ones.
static const LGraphicsPath* KDBPMNFrameKeptPaths(const KDBPMNFrameRecipe& recipe, const KDSymbol& s,
                                                 KDBPMNFrameKept& kept)
{
    // The half-size is the sole key, not the recipe, so one kept set must serve one recipe; a node
    // holds exactly one of each. The result points into kept and its contents are replaced when a
    // new size is asked for, so callers must not alter the paths or hold on to them.
    return kept
        .For(s.vHalfSize,
             [&](KDBPMNFramePaths& paths, const Vec2<float>& size) { KDBPMNFrameBuildPaths(recipe.build, paths, size); })
        .p;
}

// Runs the steps in table order, later ones on top. The path-symbol calls are given the view, but
// the direct DrawPath and FillPath calls are not, so those rely on the transform the painter
// already holds.
void KDBPMNFramePaint(const KDBPMNFrameRecipe& recipe, const KDFigureNode& node, KDPainter& painter,
                      const Mat2<float>& view, KDBPMNFrameKept& kept)
{
    const KDSymbol* s = KDBPMNFrameSymbol(node);
    if (!s) return;
    const LGraphicsPath* p = KDBPMNFrameKeptPaths(recipe, *s, kept);
    const KDBPMNDrawStep* steps = recipe.paint->s;
    // The step count stands for no label step, since i never reaches it. For the steps Symbol,
    // Symbol, Dashed the loop ends with 1, so the label is painted with the second step and the
    // dashed line comes after it.
    unsigned textStep = kKDBPMNFrameStepCount;
    for (unsigned i = 0; i < kKDBPMNFrameStepCount; ++i)
        if (KDBPMNDrawsSymbol(steps[i].op)) textStep = i;
    const LBrushInfo black = KDBPMNFrameSolid(LGuiColorAlpha(0, 0, 0, 255));
    // Slots a table leaves out are zero-initialised and read as kKDBPMNDrawNone, so a short table
    // needs no terminator.
    for (unsigned i = 0; i < kKDBPMNFrameStepCount; ++i) {
        const KDBPMNDrawStep& step = steps[i];
        const bool text = node.textVisible && i == textStep;
        switch (step.op) {
        case kKDBPMNDrawSymbol: KDDrawPathSymbol(painter, view, s, &p[step.a], &p[step.a], text); break;
        case kKDBPMNDrawPair: KDDrawPathSymbol(painter, view, s, &p[step.a], &p[step.b], text); break;
        case kKDBPMNDrawFillOnly: KDDrawPathSymbol(painter, view, s, &p[step.a], nullptr, text); break;
        case kKDBPMNDrawStrokeColour: KDDrawPathSymbolStroke(painter, view, s, &p[step.a], &p[step.a], text); break;
        case kKDBPMNDrawBlack:
        case kKDBPMNDrawDashed: {
            const LLineStyle style = KDBPMNFrameLine(step.op == kKDBPMNDrawDashed);
            painter.DrawPath(black, p[step.a], step.width, &style);
            break;
        }
        case kKDBPMNDrawWhite:
            painter.FillPath(KDBPMNFrameSolid(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255)), p[step.a]);
            break;
        case kKDBPMNDrawBlackFill: painter.FillPath(black, p[step.a]); break;
        case kKDBPMNDrawNone: break;
        }
    }
}

// A path left empty or otherwise without a valid box must not stretch the result, so such a box is
// ignored.
static void KDBPMNFrameUnite(LBoundingBox2T<float>& box, const LBoundingBox2T<float>& more)
{
    if (KDIsValidBox(more)) box = KDUniteBoxes(box, more);
}

// The bounds of the recipe's bounds path(s), widened by what is painted beyond them: the fixed
// black lines and the white polygon whatever the symbol's style, and the symbol's own line on
// every other path it strokes.
LBoundingBox2T<float> KDBPMNFrameBounds(const KDBPMNFrameRecipe& recipe, const KDFigureNode& node)
{
    const KDSymbol* s = KDBPMNFrameSymbol(node);
    if (!s) return LBoundingBox2T<float>(0, 0, 0, 0);
    // A private copy rather than the node's kept paths, because these are transformed in place and
    // the kept ones must stay in the local frame for painting and hit testing.
    KDBPMNFramePaths paths;
    KDBPMNFrameBuildPaths(recipe.build, paths, s->vHalfSize);
    LGraphicsPath* p = paths.p;
    const LMatrix<float> frame = s->GetFigureMatrix().ToLMatrix();
    for (LGraphicsPath& path : paths.p) path.Transform(frame);
    // Equal fill and stroke numbers select the one-path form, as in the general kinds. The plain
    // and event-based gateways use 0 and 1, the diamond and its marker or rings.
    LBoundingBox2T<float> box =
        recipe.fill == recipe.stroke
            ? KDComputePathSymbolBounds(s, &p[recipe.fill], node.textVisible)
            : KDComputePathSymbolBounds(s, &p[recipe.fill], &p[recipe.stroke], node.textVisible);
    // A stroke without a brush counts as no line, so it adds nothing to the bounds.
    const bool stroked = s->pStroke && s->pStroke->pBrush;
    LLineStyle own;
    if (stroked) s->pStroke->GetLineStyle(own);
    for (const KDBPMNDrawStep& step : recipe.paint->s) {
        switch (step.op) {
        case kKDBPMNDrawSymbol:
        case kKDBPMNDrawStrokeColour:
            // Paths named by the recipe are already in the box with the symbol's line. With fill
            // and stroke both the frame, a Symbol step on the frame is skipped and one on the
            // event ring is added.
            if (stroked && step.a != recipe.fill && step.a != recipe.stroke)
                KDBPMNFrameUnite(box, p[step.a].GetBounds(s->pStroke->fWidth, &own));
            break;
        case kKDBPMNDrawBlack:
        case kKDBPMNDrawDashed: {
            const LLineStyle style = KDBPMNFrameLine(step.op == kKDBPMNDrawDashed);
            // United even for a path the recipe names, because the fixed line can reach further.
            // In a gateway the diamond is the fill path, and its black line extends 0.25 beyond
            // the edge.
            KDBPMNFrameUnite(box, p[step.a].GetBounds(step.width, &style));
            break;
        }
        case kKDBPMNDrawWhite:
        case kKDBPMNDrawBlackFill: KDBPMNFrameUnite(box, p[step.a].GetBounds()); break;
        // The gateway tables pair paths 0 and 1, the same two their recipes name, so the starting
        // box already holds them.
        case kKDBPMNDrawPair:
        case kKDBPMNDrawFillOnly:
        case kKDBPMNDrawNone: break;
        }
    }
    return box;
}

// Uses the same kept paths as painting, so a hit test after a paint at the same size rebuilds
// nothing. Just the recipe's fill and stroke paths are tested; rings and markers outside those two
// do not count by themselves.
bool KDBPMNFrameHit(const KDBPMNFrameRecipe& recipe, const KDFigureNode& node, const Vec2<float>& point,
                    const Mat2<float>& view, KDBPMNFrameKept& kept)
{
    const KDSymbol* s = KDBPMNFrameSymbol(node);
    if (!s) return false;
    const LGraphicsPath* p = KDBPMNFrameKeptPaths(recipe, *s, kept);
    return KDPathSymbolOverlapPoint(point, view, s, &p[recipe.fill], &p[recipe.stroke], node.textVisible);
}

void KDBPMNFrameIcon(const KDBPMNFrameRecipe& recipe, const Vec2<float>& iconHalfSize, LPaintContext& context,
                     float width, float height)
{
    KDBPMNFramePaths paths;
    // Built at the icon's half-size from the kinds table, not the symbol's, so resizing a symbol
    // leaves its palette icon unchanged.
    KDBPMNFrameBuildPaths(recipe.iconBuild ? recipe.iconBuild : recipe.build, paths, iconHalfSize);
    LGraphicsPath* p = paths.p;
    const LGuiColorAlpha colour(0, 0, 0, 255);
    // Maps icon units onto the cell on a copy, since other steps may need the same path unmapped.
    // A coordinate of -1 lands on 0 and 1 on the full width: in a cell 32 wide, 0.5 becomes 0.5 *
    // 16 + 16 = 24. Scaling has to come first, or the offset would be scaled too.
    auto mapped = [&](unsigned char i) {
        LGraphicsPath m(p[i]);
        m.Scale(width / 2, height / 2);
        m.Translate(width / 2, height / 2);
        return m;
    };
    for (const KDBPMNIconStep& step : recipe.icon->s) {
        switch (step.op) {
        case kKDBPMNIconFrame:
            KDDrawPathSymbolIcon(context, width, height, &p[step.a], &p[step.b], nullptr, 0, colour);
            break;
        case kKDBPMNIconOutline:
            KDDrawPathSymbolIcon(context, width, height, &p[step.a], KDBPMNFrameLine(step.dashed));
            break;
        case kKDBPMNIconSolid:
            KDDrawPathSymbolIcon(context, width, height, &p[step.a], &p[step.a], nullptr, 0, colour);
            break;
        case kKDBPMNIconBlack: {
            const LLineStyle style = KDBPMNFrameLine(step.dashed);
            // The width is passed on as it stands, so the line keeps its thickness whatever the
            // cell size, while the path is scaled.
            LPaintSurface::DrawPath(context, LGuiColor(0, 0, 0), mapped(step.a), step.width, &style);
            break;
        }
        case kKDBPMNIconBlackFill: LPaintSurface::FillPath(context, LGuiColorRef(0, 0, 0), mapped(step.a)); break;
        case kKDBPMNIconWhiteFill: {
            const LGraphicsPath m = mapped(step.a);
            LPaintSurface::FillPath(context, LGuiColorRef(0xFF00, 0xFF00, 0xFF00), m);
            if (LDarkThemeIsEnabledGlobal()) LPaintSurface::FillPath(context, LGuiColorRef(0, 0, 0), m);
            break;
        }
        case kKDBPMNIconNone: break;
        }
    }
}

// --- Variant recipes ---


enum : unsigned char { F = kKDBPMNFrame, E = kKDBPMNEventRing, O = kKDBPMNOuterRing, M = kKDBPMNMarker };

// The order is back to front: a Symbol step fills as well as strokes, so the frame must precede
// the ring and the ring the marker.
const KDBPMNFrameSteps kKDBPMNDiamondStandardPaint = {{KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, E), KD_BPMN_DRAW(Symbol, M)}};
// The ring is a bare dashed line, so it has no fill and can follow the marker without covering it.
// The label goes with the marker, the last path-symbol step.
const KDBPMNFrameSteps kKDBPMNDiamondNonInterruptingPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, M), KD_BPMN_LINE(Dashed, E, 0.5f)}};
// The outer ring comes before the event ring, because its fill would otherwise hide the smaller
// one.
const KDBPMNFrameSteps kKDBPMNDiamondCatchingPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, O), KD_BPMN_DRAW(Symbol, E), KD_BPMN_DRAW(Symbol, M)}};
const KDBPMNFrameSteps kKDBPMNDiamondBoundaryNonInterruptingPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, M), KD_BPMN_LINE(Dashed, E, 0.5f), KD_BPMN_LINE(Dashed, O, 0.5f)}};
// The marker goes through the stroke-colour call instead of the Symbol one, which sets this table
// apart from the catching one.
const KDBPMNFrameSteps kKDBPMNDiamondThrowingPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, O), KD_BPMN_DRAW(Symbol, E), KD_BPMN_DRAW(StrokeColour, M)}};
const KDBPMNFrameSteps kKDBPMNDiamondEndPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(StrokeColour, M), KD_BPMN_LINE(Black, E, 1.0f)}};
// Leaves out the event ring. The terminate gateway reuses this table by putting its ring in O and
// its disc in M.
const KDBPMNFrameSteps kKDBPMNDiamondStartPaint = {
    {KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, O), KD_BPMN_DRAW(StrokeColour, M)}};

// The icon shows its single ring with the outer ring path, whereas the canvas table draws the
// event ring.
const KDBPMNIconSteps kKDBPMNDiamondStandardIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, O, 1.15f, false), KD_BPMN_ICON(Black, M, 1.15f, false)}};
const KDBPMNIconSteps kKDBPMNDiamondNonInterruptingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, O, 1.15f, true), KD_BPMN_ICON(Black, M, 1.15f, false)}};
const KDBPMNIconSteps kKDBPMNDiamondCatchingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, E, 1.15f, false), KD_BPMN_ICON(Black, O, 1.15f, false), KD_BPMN_ICON(Black, M, 1.15f, false)}};
const KDBPMNIconSteps kKDBPMNDiamondBoundaryNonInterruptingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, E, 1.15f, true), KD_BPMN_ICON(Black, O, 1.15f, true), KD_BPMN_ICON(Black, M, 1.15f, false)}};
// BlackFill steps read no width, hence the 0 beside the marker.
const KDBPMNIconSteps kKDBPMNDiamondThrowingIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, E, 1.15f, false), KD_BPMN_ICON(Black, O, 1.15f, false), KD_BPMN_ICON(BlackFill, M, 0, false)}};
const KDBPMNIconSteps kKDBPMNDiamondStartIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, O, 1.15f, false), KD_BPMN_ICON(BlackFill, M, 0, false)}};
const KDBPMNIconSteps kKDBPMNDiamondEndIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, E, 2.0f, false), KD_BPMN_ICON(BlackFill, M, 0, false)}};
// Differs from the previous table just in the ring it thickens, O instead of E.
const KDBPMNIconSteps kKDBPMNDiamondEndOuterIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, O, 2.0f, false), KD_BPMN_ICON(BlackFill, M, 0, false)}};

// These numbers overlap the diamond's: C and E are both 1, and all are plain bytes. Using a
// diamond letter in a circle table compiles and silently picks another path.
enum : unsigned char { I = kKDBPMNInner, C = kKDBPMNOuter, K = kKDBPMNCircleMarker };

const KDBPMNFrameSteps kKDBPMNCircleStandardPaint = {{KD_BPMN_DRAW(Symbol, C), KD_BPMN_LINE(Black, K, 0.5f)}};
// FillOnly keeps the symbol's own solid line off the outer circle, where it would show through the
// gaps of the dashes.
const KDBPMNFrameSteps kKDBPMNCircleNonInterruptingPaint = {
    {KD_BPMN_DRAW(FillOnly, C), KD_BPMN_LINE(Dashed, C, 0.5f), KD_BPMN_LINE(Black, K, 0.5f)}};
// The inner circle is a black line rather than a Symbol step, so it does not fill again over the
// outer circle.
const KDBPMNFrameSteps kKDBPMNCircleCatchingPaint = {
    {KD_BPMN_DRAW(Symbol, C), KD_BPMN_LINE(Black, I, 0.5f), KD_BPMN_LINE(Black, K, 0.5f)}};
const KDBPMNFrameSteps kKDBPMNCircleBoundaryNonInterruptingPaint = {
    {KD_BPMN_DRAW(FillOnly, C), KD_BPMN_LINE(Dashed, I, 0.5f), KD_BPMN_LINE(Dashed, C, 0.5f), KD_BPMN_LINE(Black, K, 0.5f)}};
// The marker is the last path-symbol step and so takes the label; the inner circle is drawn
// afterwards as a line.
const KDBPMNFrameSteps kKDBPMNCircleThrowingPaint = {
    {KD_BPMN_DRAW(Symbol, C), KD_BPMN_DRAW(StrokeColour, K), KD_BPMN_LINE(Black, I, 0.5f)}};
const KDBPMNFrameSteps kKDBPMNCircleEndPaint = {{KD_BPMN_DRAW(Symbol, C), KD_BPMN_DRAW(StrokeColour, K)}};

// The icon draws the inner circle for a single ring, while the canvas uses the outer one. Outline
// steps ignore the width and read just the dash flag.
const KDBPMNIconSteps kKDBPMNCircleStandardIcon = {{KD_BPMN_ICON(Outline, I, 0, false), KD_BPMN_ICON(Outline, K, 0, false)}};
const KDBPMNIconSteps kKDBPMNCircleNonInterruptingIcon = {
    {KD_BPMN_ICON(Outline, I, 0, true), KD_BPMN_ICON(Outline, K, 0, false)}};
const KDBPMNIconSteps kKDBPMNCircleCatchingIcon = {
    {KD_BPMN_ICON(Outline, I, 0, false), KD_BPMN_ICON(Outline, C, 0, false), KD_BPMN_ICON(Outline, K, 0, false)}};
const KDBPMNIconSteps kKDBPMNCircleBoundaryNonInterruptingIcon = {
    {KD_BPMN_ICON(Outline, I, 0, true), KD_BPMN_ICON(Outline, C, 0, true), KD_BPMN_ICON(Outline, K, 0, false)}};
const KDBPMNIconSteps kKDBPMNCircleThrowingIcon = {
    {KD_BPMN_ICON(Outline, I, 0, false), KD_BPMN_ICON(Outline, C, 0, false), KD_BPMN_ICON(Solid, K, 0, false)}};
// The end icon takes the outer circle for its single ring, unlike the standard icon with the inner
// one.
const KDBPMNIconSteps kKDBPMNCircleEndIcon = {{KD_BPMN_ICON(Outline, C, 0, false), KD_BPMN_ICON(Solid, K, 0, false)}};
const KDBPMNIconSteps kKDBPMNCircleStartIcon = {
    {KD_BPMN_ICON(Outline, I, 0, false), KD_BPMN_ICON(Outline, C, 0, false), KD_BPMN_ICON(Solid, K, 0, false)}};

// --- The gateways' and the frame's own kinds ---

// Gateway paths: 0 the diamond, 1 the marker or the rings, 2 the event-based polygon.
template <void (*Make)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
static void KDBuildPlainGateway(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    // Paths 2 to 4 stay empty, so the tables used with this builder must not draw them.
    Make(q.p[0], q.p[1], half);
}

template <void (*Make)(LGraphicsPath&, LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
static void KDBuildEventGateway(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    // The maker's order is outline, polygon, rings, but the rings go to path 1. That puts them
    // where the plain gateways keep their marker, so both sorts can name 0 and 1 as fill and
    // stroke.
    Make(q.p[0], q.p[2], q.p[1], half);
}

// The pair fills the diamond and strokes the marker in the symbol's style. The black lines then go
// over both, and the diamond gets no line in the symbol's own style.
static const KDBPMNFrameSteps kKDBPMNPlainGatewayPaint = {
    {{kKDBPMNDrawPair, 0, 1, 0}, KD_BPMN_LINE(Black, 1, 1.0f), KD_BPMN_LINE(Black, 0, 0.5f)}};
// The white fill precedes the polygon's black line, which it would otherwise half cover.
static const KDBPMNFrameSteps kKDBPMNEventGatewayPaint = {{{kKDBPMNDrawPair, 0, 1, 0}, KD_BPMN_DRAW(White, 2),
                                                           KD_BPMN_LINE(Black, 1, 1.0f), KD_BPMN_LINE(Black, 2, 0.5f),
                                                           KD_BPMN_LINE(Black, 0, 0.5f)}};
static const KDBPMNIconSteps kKDBPMNPlainGatewayIcon = {{KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, 1, 1.5f, false)}};
static const KDBPMNIconSteps kKDBPMNEventGatewayIcon = {
    {KD_BPMN_ICON_PAIR(F, F), KD_BPMN_ICON(Black, 1, 1.5f, false), KD_BPMN_ICON(WhiteFill, 2, 0, false)}};

// Pastes the stem into two names: Exclusive takes KDExclusivePathMake and defines
// kKDBPMNExclusiveRecipe. KD_BPMN_GATEWAY_TRIO pastes the recipe's name the same way, so the two
// macros must change together.
#define KD_PLAIN_GATEWAY(Stem)                                                                                 \
    static const KDBPMNFrameRecipe kKDBPMN##Stem##Recipe = {KDBuildPlainGateway<KD##Stem##PathMake>, 0, 1,    \
                                                            &kKDBPMNPlainGatewayPaint, &kKDBPMNPlainGatewayIcon}
#define KD_EVENT_GATEWAY(Stem)                                                                                 \
    static const KDBPMNFrameRecipe kKDBPMN##Stem##Recipe = {KDBuildEventGateway<KD##Stem##PathMake>, 0, 1,    \
                                                            &kKDBPMNEventGatewayPaint, &kKDBPMNEventGatewayIcon}
KD_PLAIN_GATEWAY(Exclusive);
KD_PLAIN_GATEWAY(Parallel);
KD_PLAIN_GATEWAY(Inclusive);
KD_PLAIN_GATEWAY(Complex);
KD_EVENT_GATEWAY(EventBased);
KD_EVENT_GATEWAY(ExclusiveEventBased);
KD_EVENT_GATEWAY(ParallelEventBased);

// The gateways are basic kinds: the diamond's size and anchors on a symbol of their own.
template <unsigned Index>
class KDBPMNGatewayKindSymbol : public KDSymbol {
public:
    KDBPMNGatewayKindSymbol() { KDBPMNDiamondConstruct(*this); }
    // Catalogue 10 and Index are the same pair the kind's factory reports, so symbol and factory
    // lead to each other.
    KDSymbolFactory* GetFactory() const override { return KDSymbolLibrary::GetFactory(10, Index); }
    void SetDefaultFill() override { KDInstallTopDownGradient(*this); }
};

#define KD_BPMN_GATEWAY_TRIO(Stem, Index)                                                                      \
    KD_BPMN_FRAMED_TRIO(Stem, Index, KDBPMNGatewayKindSymbol<Index>, KDBPMNFrameNode, kKDBPMN##Stem##Recipe)

// The number selects the row of kKDBPMNKinds that supplies the factory's name and icon size, and
// is also its index in the catalogue. It must stay in step with that table.
KD_BPMN_GATEWAY_TRIO(Exclusive, 7)
KD_BPMN_GATEWAY_TRIO(EventBased, 8)
KD_BPMN_GATEWAY_TRIO(Parallel, 9)
KD_BPMN_GATEWAY_TRIO(Inclusive, 10)
KD_BPMN_GATEWAY_TRIO(ExclusiveEventBased, 11)
KD_BPMN_GATEWAY_TRIO(Complex, 12)
KD_BPMN_GATEWAY_TRIO(ParallelEventBased, 13)

// General kinds: 0 the frame, 1 the event path.
template <void (*Make)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
static void KDBuildGeneral(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    // The makers take the event path first and the frame second, the reverse of the plain
    // gateways, so the paths are passed by name rather than in numeric order.
    Make(q.p[E], q.p[F], half);
}
static void KDBuildTerminate(KDBPMNFramePaths& q, const Vec2<float>& half)
{
    // Path E is left empty here, which suits the start tables since they do not draw it.
    KDTerminateGatewayPathMake(q.p[O], q.p[M], q.p[F], half);
}

static const KDBPMNFrameSteps kKDBPMNGeneralPaint = {{KD_BPMN_DRAW(Symbol, F), KD_BPMN_DRAW(Symbol, E)}};
static const KDBPMNFrameSteps kKDBPMNGeneralEndPaint = {{KD_BPMN_DRAW(Symbol, F), KD_BPMN_LINE(Black, E, 1.0f)}};
// Outlines the event path and fills the diamond in the palette colour, then goes over the rings in
// black. The diamond gets no outline of its own.
static const KDBPMNIconSteps kKDBPMNGeneralIcon = {{KD_BPMN_ICON_PAIR(E, F), KD_BPMN_ICON(Black, E, 1.0f, false)}};
static const KDBPMNIconSteps kKDBPMNGeneralEndIcon = {
    {KD_BPMN_ICON_PAIR(E, F), KD_BPMN_ICON(Black, E, 2.0f, false)}};

// With the frame as both fill and stroke path, the diamond alone decides hits, and a click between
// the rings still counts.
static const KDBPMNFrameRecipe kKDBPMNGeneralStartRecipe = {KDBuildGeneral<KDGeneralStartGatewayPathMake>, F, F,
                                                           &kKDBPMNGeneralPaint, &kKDBPMNGeneralIcon};
static const KDBPMNFrameRecipe kKDBPMNGeneralIntermediateRecipe = {
    KDBuildGeneral<KDGeneralIntermediateGatewayPathMake>, F, F, &kKDBPMNGeneralPaint, &kKDBPMNGeneralIcon};
static const KDBPMNFrameRecipe kKDBPMNGeneralEndRecipe = {KDBuildGeneral<KDGeneralEndGatewayPathMake>, F, F,
                                                         &kKDBPMNGeneralEndPaint, &kKDBPMNGeneralEndIcon};
static const KDBPMNFrameRecipe kKDBPMNTerminateRecipe = {KDBuildTerminate, F, F, &kKDBPMNDiamondStartPaint,
                                                        &kKDBPMNDiamondStartIcon};

// Built on KDSymbolBPMNGateway, unlike the seven gateways above, which use
// KDBPMNGatewayKindSymbol. The two give the same size, anchors and default fill but are unrelated
// types to a cast.
KD_BPMN_DIAMOND_TRIO(GeneralStartGateway, 26, kKDBPMNGeneralStartRecipe)
KD_BPMN_DIAMOND_TRIO(GeneralIntermediateGateway, 27, kKDBPMNGeneralIntermediateRecipe)
KD_BPMN_DIAMOND_TRIO(GeneralEndGateway, 28, kKDBPMNGeneralEndRecipe)
KD_BPMN_DIAMOND_TRIO(TerminateGateway, 89, kKDBPMNTerminateRecipe)

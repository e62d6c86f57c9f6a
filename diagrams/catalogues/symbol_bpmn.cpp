/*
 * Draws the kinds of catalogue 10 that are described by recipes and holds the table of all 150
 * kinds. A PathMake function computes geometry from a half-size, a KDBuild function puts the
 * results into numbered slots, and a KDBPMNRecipe says which slots are painted, in what order, and
 * which ones bound and hit the symbol. The symbol, node and factory templates carry just a row
 * number and reach their recipe through kKDBPMNKinds. Painting and hit testing share the paths a
 * node keeps, while the bounds build their own. Gateway, diamond and circle rows have a null
 * recipe and name their own factories.
 */
#include "catalogues/symbol_bpmn.h"

#include <algorithm>
#include <cmath>

#include "brush.h"
#include "catalogues/symbol_bpmn_events.h"
#include "catalogues/symbol_flowchart.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

using KDPoint = LPointTemplate<float>;

// Closing the figure keeps the next one from being joined to it by a line. Two points are enough:
// the bars of the sub process marker are such figures, a segment run there and back, with no area
// to fill and only a line to stroke.
static void KDBPMNClosedPolygon(LGraphicsPath& path, const KDPoint* points, unsigned count)
{
    path.AddLines(points, count);
    path.CloseFigure();
}

// --- Start, intermediate and end events ---

void KDStartPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipsePath(path, halfSize);
}

// The gap between the two ellipses is the same on both axes and is taken from the shorter one, so
// the inner ellipse keeps at least 0.82 of the shorter half-size. For a half-size of 10 by 5, c is
// 0.9 and the inner ellipse is 9.1 by 4.1.
void KDIntermediateLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float c = 0.18f * std::min(halfSize.x, halfSize.y);
    KDEllipsePath(path, Vec2<float>(halfSize.x - c, halfSize.y - c));
    KDEllipsePath(path, halfSize);
}

// The full ellipse goes alone into the fill path, so the inner ring is stroked but takes no part
// in the filling.
void KDIntermediatePathMake(LGraphicsPath& fill, LGraphicsPath& line, const Vec2<float>& halfSize)
{
    KDStartPathMake(fill, halfSize);
    KDIntermediateLinePathMake(line, halfSize);
}

// The half-height is not used: the circle keeps the half-width as its radius.
void KDEndPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // A half-size of 10 by 5 therefore gives a radius of 10, and the circle reaches 5 beyond the
    // top and the bottom of the box.
    KDCirclePath(path, 0, 0, halfSize.x);
}

// --- Activities ---

void KDTaskPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Ends whatever figure the path already holds, so that no line joins it to the rounded
    // rectangle.
    path.figureOpen = 0;
    KDRoundedRectanglePath(path, halfSize, 0.25f);
}

// The box from 0.55h to 0.9h and 0.3w wide, then its bars.
void KDSubProcessLinePathMake(LGraphicsPath& marker, LGraphicsPath& border, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint box[] = {{-0.15f * w, 0.9f * h}, {0.15f * w, 0.9f * h},
                           {0.15f * w, 0.55f * h}, {-0.15f * w, 0.55f * h}};
    KDBPMNClosedPolygon(marker, box, 4);
    // The bars are closed as figures of their own, so that neither is joined to the box or to the
    // other bar. The crossbar's 0.725h is the middle of the box, halfway between 0.55h and 0.9h.
    const KDPoint upright[] = {{0, 0.9f * h}, {0, 0.55f * h}};
    KDBPMNClosedPolygon(marker, upright, 2);
    const KDPoint crossbar[] = {{-0.15f * w, 0.725f * h}, {0.15f * w, 0.725f * h}};
    KDBPMNClosedPolygon(marker, crossbar, 2);
    KDTaskPathMake(border, halfSize);
}

// The outline and the border receive the same geometry in separate paths. The recipe fills the
// first, strokes the marker, and uses the border's slot as the stroke path for bounds and hits, so
// the three outputs must keep their order.
void KDSubProcessPathMake(LGraphicsPath& outline, LGraphicsPath& marker, LGraphicsPath& border,
                          const Vec2<float>& halfSize)
{
    KDTaskPathMake(outline, halfSize);
    KDSubProcessLinePathMake(marker, border, halfSize);
}

// The inner border has its own radius, that of its own half-size.
void KDTransactionLinePathMake(LGraphicsPath& inner, const Vec2<float>& halfSize)
{
    // On a half-size of 18 by 10 the inner border is 16.65 by 8.75, which leaves gaps of 1.35 and
    // 1.25, nearly even. Other proportions give other gaps: 10 by 10 leaves 0.75 at the sides and
    // 1.25 above and below.
    KDTaskPathMake(inner, Vec2<float>(0.925f * halfSize.x, 0.875f * halfSize.y));
}

void KDTransactionPathMake(LGraphicsPath& outline, LGraphicsPath& inner, const Vec2<float>& halfSize)
{
    KDTaskPathMake(outline, halfSize);
    KDTransactionLinePathMake(inner, halfSize);
}

void KDCallActivityLinePathMake(LGraphicsPath& border, const Vec2<float>& halfSize)
{
    KDTaskPathMake(border, halfSize);
}

// Both paths hold the task's outline. They are kept apart because the recipe names the second one
// for its heavier black line.
void KDCallActivityPathMake(LGraphicsPath& outline, LGraphicsPath& border, const Vec2<float>& halfSize)
{
    KDTaskPathMake(outline, halfSize);
    KDCallActivityLinePathMake(border, halfSize);
}

// The loop's circle follows the width on both axes; the plus box's left edge stays at 0.05.
void KDLoopSubProcessPathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDTaskPathMake(outline, halfSize);
    // The arc runs from 155 degrees through 300 and so ends at 95, which leaves an opening of 60
    // degrees at the lower left, since y grows downwards. The arrow head that follows sits at that
    // opening. At 18 by 10 the circle's box starts at (-4.5, 5.5) and is 3.6 wide and high.
    marker.AddArc(-0.25f * w, 0.55f * h, 0.2f * w, 0.2f * w, 155, 300);
    marker.figureOpen = 0;
    const KDPoint head[] = {{-0.2f * w, 0.8f * h}, {-0.25f * w, 0.85f * h}, {-0.3f * w, 0.8f * h}};
    KDBPMNClosedPolygon(marker, head, 3);
    // The rectangle takes its height from the width, while the two bars take theirs from the
    // height. At 18 by 10 the box runs from 6 to 9.15 and its upright from 6 to 9. Setting
    // figureOpen to 0 between the parts keeps them from being joined to one another.
    marker.AddRectangle(0.05f, 0.6f * h, 0.275f * w, 0.175f * w);
    marker.figureOpen = 0;
    marker.AddLine(0, 0.75f * h, 0.275f * w, 0.75f * h);
    marker.figureOpen = 0;
    marker.AddLine(0.15f * w, 0.6f * h, 0.15f * w, 0.9f * h);
}

// --- Marked tasks and the envelopes ---

void KDReceiveProcessPathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDTaskPathMake(outline, halfSize);
    const KDPoint body[] = {{-0.9f * w, -0.8f * h}, {-0.6f * w, -0.8f * h},
                            {-0.6f * w, -0.5f * h}, {-0.9f * w, -0.5f * h}};
    KDBPMNClosedPolygon(marker, body, 4);
    // The flap's tip is the exact centre of the envelope's body, and its base stops 0.05w short of
    // either top corner.
    const KDPoint flap[] = {{-0.75f * w, -0.65f * h}, {-0.85f * w, -0.8f * h}, {-0.65f * w, -0.8f * h}};
    KDBPMNClosedPolygon(marker, flap, 3);
}

void KDUserTaskPathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDTaskPathMake(outline, halfSize);
    const KDPoint box[] = {{-0.15f * w, 0.9f * h}, {0.15f * w, 0.9f * h},
                           {0.15f * w, 0.55f * h}, {-0.15f * w, 0.55f * h}};
    KDBPMNClosedPolygon(marker, box, 4);
    // The crossbar has to be ended before the upright is added. Otherwise the two would become one
    // figure, with a slanting line from the crossbar's right end to the upright's lower end.
    marker.AddLine(-0.15f * w, 0.725f * h, 0.15f * w, 0.725f * h);
    marker.figureOpen = 0;
    marker.AddLine(0, 0.9f * h, 0, 0.55f * h);
}

// The clock sits on the right edge, half outside the outline; its two hands are one open figure.
void KDAttachedTimerPathMake(LGraphicsPath& outline, LGraphicsPath& clock, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDTaskPathMake(outline, halfSize);
    // The arguments are the centre and the two radii. The factors 0.2 and 0.36 make a true circle
    // at the catalogue's proportions: 18 by 10 gives 3.6 on both axes. Any other ratio of width to
    // height turns the clock into an ellipse.
    clock.AddEllipse(w, -0.5f * h, 0.2f * w, 0.36f * h);
    clock.AddLine(w, -0.5f * h, w, -0.35f * h);
    // This hand starts at the centre again, so the line that joins it to the first hand's end only
    // retraces that hand and shows nothing extra.
    clock.AddLine(w, -0.5f * h, 1.1f * w, -0.5f * h);
}

// The tip lies at the centre of the whole symbol and the base covers 0.85 of the top edge. Both
// envelopes share this flap, so a change here alters the receive and the send task alike.
static void KDEnvelopeFlap(LGraphicsPath& path, float w, float h)
{
    const KDPoint flap[] = {{-0.85f * w, -h}, {0.85f * w, -h}, {0, 0}};
    KDBPMNClosedPolygon(path, flap, 3);
}

// The flap is added twice, as the second figure of the envelope and alone in a path of its own.
// The recipe paints the lone flap first and then the whole envelope over it, and the icon needs
// nothing but the envelope.
void KDReceiveTask2PathMake(LGraphicsPath& envelope, LGraphicsPath& flap, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint box[] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    KDBPMNClosedPolygon(envelope, box, 4);
    KDEnvelopeFlap(envelope, w, h);
    KDEnvelopeFlap(flap, w, h);
}

void KDSendTaskPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The body's notch goes down to 0.15h while the flap's tip ends at 0, so a strip stays open
    // between the two filled figures and draws the fold. At a half-height of 6 the strip is 0.9
    // high in the middle.
    const KDPoint body[] = {{0, 0.15f * h}, {-w, -h}, {-w, h}, {w, h}, {w, -h}};
    KDBPMNClosedPolygon(path, body, 5);
    KDEnvelopeFlap(path, w, h);
}

// --- Conversations and data ---

// The directions come from turning (1, 0) by 60 degrees five times in single precision.
void KDConversationPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    Vec2<float> unit[6];
    KDPolygonUnitVertices(Vec2<float>(1, 0), 0.49999997f, 0.86602545f, 6, unit);
    KDPoint points[6];
    // The axes are scaled separately, so the hexagon is regular only when both halves are equal.
    // Two vertices lie at -w and w on the horizontal axis; the other four lie at about 0.87h above
    // and below it, so the flat edges do not reach the top and bottom of the box.
    for (unsigned i = 0; i < 6; ++i) points[i] = KDPoint(unit[i].x * halfSize.x, unit[i].y * halfSize.y);
    KDBPMNClosedPolygon(path, points, 6);
}

// The crossbar lies at 0.715h, a little above the box's middle.
void KDSubConversationPathMake(LGraphicsPath& marker, LGraphicsPath& hexagon, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDConversationPathMake(hexagon, halfSize);
    const KDPoint box[] = {{-0.2f * w, 0.85f * h}, {0.2f * w, 0.85f * h},
                           {0.2f * w, 0.55f * h}, {-0.2f * w, 0.55f * h}};
    KDBPMNClosedPolygon(marker, box, 4);
    // The bars are two separate open figures; without the reset between them they would be joined
    // by a line.
    marker.AddLine(-0.2f * w, 0.715f * h, 0.2f * w, 0.715f * h);
    marker.figureOpen = 0;
    marker.AddLine(0, 0.85f * h, 0, 0.55f * h);
}

// The arrow runs against the page outline, so that it stays a hole in the page's fill.
void KDDataObjectPathMake(LGraphicsPath& page, LGraphicsPath& bars, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The upper right corner is cut along the slope from (w, -0.4h) to (0.2w, -h). The two lines
    // added after the outline meet at (0.2w, -0.4h) and complete the folded corner. They are ended
    // separately, so they add strokes without becoming part of the outline's figure.
    const KDPoint outline[] = {{-w, -h}, {-w, h}, {w, h}, {w, -0.4f * h}, {0.2f * w, -h}};
    KDBPMNClosedPolygon(page, outline, 5);
    page.AddLine(w, -0.4f * h, 0.2f * w, -0.4f * h);
    page.figureOpen = 0;
    page.AddLine(0.2f * w, -h, 0.2f * w, -0.4f * h);
    page.figureOpen = 0;
    const KDPoint arrow[] = {{-0.9f * w, -0.7f * h}, {-0.5f * w, -0.7f * h}, {-0.5f * w, -0.8f * h},
                             {-0.3f * w, -0.65f * h}, {-0.5f * w, -0.5f * h}, {-0.5f * w, -0.6f * h},
                             {-0.9f * w, -0.6f * h}};
    KDBPMNClosedPolygon(page, arrow, 7);
    // Three bars of 0.1w with gaps of 0.05w fill the span from -0.2w to 0.2w, so the row is
    // centred. They stand between 0.45h and 0.9h.
    for (float x : {-0.2f, -0.05f, 0.1f}) bars.AddRectangle(x * w, 0.45f * h, 0.1f * w, 0.45f * h);
}

// One rim arc of the store: the circle's box starts at (-R, top); a flat rim (no depth) is the
// straight chord between the arc's ends.
static void KDDataStoreRim(LGraphicsPath& path, const KDChordArc& arc, float top, float start, float sweep,
                           KDPoint from, KDPoint to)
{
    // A rim without depth has no finite circle to take an arc from, so the straight line takes its
    // place. It must run in the same direction as the arc would, because the rims of one figure
    // are joined end to end.
    if (arc.flat) {
        path.AddLine(from, to);
        return;
    }
    path.AddArc(-arc.radius, top, 2 * arc.radius, 2 * arc.radius, start, sweep);
}

void KDDataStorePathMake(LGraphicsPath& lines, LGraphicsPath& silhouette, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The rim's depth is held to at most the half-width, so an arc never exceeds a half circle.
    // For 12 by 14, d is 2.8; a circle through the chord's ends with that depth has a radius of
    // (144 + 7.84) / 5.6, about 27.1, and a half-angle of about 26.3 degrees.
    const float d = std::min(w, 0.2f * h);
    const KDChordArc arc = KDMakeChordArc(w, d);
    const float R = arc.radius, th = arc.theta;
    // The last argument serves the flat case, where it decides which end of the chord comes first.
    // It has to agree with the angles: starting at 90 + th and sweeping by -2 * th runs from left
    // to right along the bottom of the circle, and starting at 90 - th with a positive sweep runs
    // back.
    auto rim = [&](LGraphicsPath& path, float top, float start, float sweep, float fromY, float toY, bool leftFirst) {
        const float x = leftFirst ? -w : w;
        KDDataStoreRim(path, arc, top, start, sweep, KDPoint(x, fromY), KDPoint(-x, toY));
    };
    // The circle's lowest point is its top plus 2R, here -h + 3d, while the arc's ends lie d
    // higher. Rims A and B repeat the curve of C one and two depths further down.
    rim(lines, -h - 2 * R + 3 * d, 90 + th, -2 * th, -h + 2 * d, -h + 2 * d, true);  // A
    // Without this the right end of A would be joined to the left end of B by a line across the
    // store.
    lines.figureOpen = 0;
    rim(lines, -h - 2 * R + 4 * d, 90 + th, -2 * th, -h + 3 * d, -h + 3 * d, true);  // B
    lines.figureOpen = 0;
    rim(lines, -h - 2 * R + 2 * d, 90 + th, -2 * th, -h + d, -h + d, true);          // C, the top rim's lower half
    // The figure is left open after C on purpose of this step: C ends at the right and D starts
    // there, so the join draws the right side. CloseFigure then draws the left side from the end
    // of D back to the start of C.
    rim(lines, h - 2 * R, 90 - th, 2 * th, h - d, h - d, false);                      // D, the bottom
    lines.CloseFigure();
    rim(lines, -h, -90 - th, 2 * th, -h + d, -h + d, true);                           // E, the top rim's upper half
    // The silhouette starts with the upper half of the top rim instead of the lower half, so its
    // one closed figure covers the whole store, top included. That makes it the path to fill,
    // while the other path supplies the visible lines.
    rim(silhouette, -h, -90 - th, 2 * th, -h + d, -h + d, true);
    rim(silhouette, h - 2 * R, 90 - th, 2 * th, h - d, h - d, false);
    silhouette.CloseFigure();
}

// --- How each kind paints, bounds, hits and draws its icon ---

namespace {

// The meaning of a slot is set by the kind's build function, and slots it does not use stay empty.
// The steps and the fill and stroke numbers of a recipe index this array directly, so they must
// stay below 3.
struct KDBPMNPaths {
    LGraphicsPath p[3];
};

// KD_STEP forms these names by pasting its first argument onto the prefix, so renaming a value
// means changing the recipes that use it.
enum KDBPMNOp : unsigned char {
    kKDBPMNNone,
    kKDBPMNSymbol,        // KDDrawPathSymbol (fill path a, stroke path b)
    kKDBPMNSymbolStroke,  // KDDrawPathSymbolStroke (a filled in the line's colour, b)
    kKDBPMNBlack,         // path a in opaque black at width, whatever the symbol's style
    kKDBPMNClock,         // paths a and b filled white, then stroked black at 0.1
};

// The numbers a and b are slots of KDBPMNPaths. The black step reads a and width and leaves b
// alone; the symbol and clock steps do not read width.
struct KDBPMNStep {
    KDBPMNOp op;
    unsigned char a, b;
    float width;
};

}  // namespace

// One kind's drawing as data. The build function must depend on the half-size alone, because nodes
// keep its result under that key. Equal fill and stroke numbers choose the one-path bounds. The
// icon function is separate and may use geometry of its own. The line width and dash are read when
// the table row sets ownLine, so elsewhere their zeros have no effect.
struct KDBPMNRecipe {
    void (*build)(KDBPMNPaths& paths, const Vec2<float>& halfSize);
    KDBPMNStep steps[3];
    unsigned char fill, stroke;  // bounds and hit test; the same path: the one-path form
    void (*icon)(LPaintContext& context, float width, float height);
    bool picture;                // the factory's picture in the top-left corner
    float lineWidth;             // of the kind's own line, if it has one
    int lineDash;
};

static LBrushInfo KDBPMNSolid(const LGuiColorAlpha& colour)
{
    LBrushInfo brush;
    brush.type = kLBrushInfoSolid;
    brush.colour = colour;
    return brush;
}

// The cast is not checked: a node of these kinds has to hold a KDSymbol. A null object passes
// through as null, which is why paint, bounds and hit test look at the result first.
static const KDSymbol* KDBPMNNodeSymbol(const KDFigureNode& node)
{
    return static_cast<const KDSymbol*>(node.object);
}

// Gives -1 when no step draws a path symbol, and then no step gets the label. For the sub
// conversation, with two symbol steps, the result is 1. For the attached timer it is 0, as the
// clock step does not count, so the clock is painted after the label.
static int KDBPMNLastTextStep(const KDBPMNRecipe& r)
{
    int last = -1;
    for (int i = 0; i < 3; ++i)
        if (r.steps[i].op == kKDBPMNSymbol || r.steps[i].op == kKDBPMNSymbolStroke) last = i;
    return last;
}

// The picture the kind's factory was lent, when it has pixels.
static const LImageBuffer* KDBPMNShownPicture(const KDSymbol& s)
{
    // Null comes back for a missing factory, a missing picture and an invalid one alike. Painting
    // and bounds both ask here, so the box is widened exactly when there is a picture to paint.
    const KDSymbolFactory* factory = s.GetFactory();
    const LImageBuffer* image = factory ? factory->GetImageBuffer() : nullptr;
    return image && image->IsValid() ? image : nullptr;
}

// Draws in the symbol's own coordinates, so the figure matrix is applied before the view. The
// picture takes half of w and three quarters of h from the top-left corner: at 18 by 10 it starts
// at (-18, -10) and measures 9 by 7.5. The painter keeps this transform afterwards.
static void KDBPMNPicture(const KDSymbol& s, KDPainter& painter, const Mat2<float>& view)
{
    const LImageBuffer* image = KDBPMNShownPicture(s);
    if (!image) return;
    painter.TransformReset(s.GetFigureMatrix().Multiply(view).ToLMatrix());
    const float w = s.vHalfSize.x, h = s.vHalfSize.y;
    // The rotation is in the transform already; the call only tells a painter that it is there.
    if (std::atan2(s.rRotation.s, s.rRotation.c) == 0)
        painter.DrawImage(*image, -w, -h, 0.5f * w, 0.75f * h);
    else
        painter.DrawRotatedImage(*image, -w, -h, 0.5f * w, 0.75f * h);
}

// A recipe builds from the half-size alone: a node keeps its paths until it changes.
using KDBPMNKept = KDBPMNKeptPaths<KDBPMNPaths>;

// The label goes with the last path-symbol call only, so that it is painted once, where that
// call puts it.
static void KDBPMNPaint(const KDBPMNKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view,
                        KDBPMNKept& kept)
{
    const KDSymbol* s = KDBPMNNodeSymbol(node);
    if (!s) return;
    const KDBPMNRecipe& r = *kind.recipe;
    // The kept paths are in the symbol's local coordinates and the view is handed on separately,
    // so scrolling or zooming needs no rebuilding.
    const LGraphicsPath* p = kept.For(s->vHalfSize, r.build).p;
    const int textStep = KDBPMNLastTextStep(r);
    // A default line style, so that a dash set on the symbol does not reach the fixed black lines.
    const LLineStyle plain;
    for (int i = 0; i < 3; ++i) {
        const KDBPMNStep& step = r.steps[i];
        const bool text = node.textVisible && i == textStep;
        switch (step.op) {
        case kKDBPMNSymbol: KDDrawPathSymbol(painter, view, s, &p[step.a], &p[step.b], text); break;
        case kKDBPMNSymbolStroke: KDDrawPathSymbolStroke(painter, view, s, &p[step.a], &p[step.b], text); break;
        // This step and the clock set no transform themselves, although their paths are in local
        // coordinates. They draw under the transform in force after the symbol step, so a recipe
        // has to put one of those before them.
        case kKDBPMNBlack:
            painter.DrawPath(KDBPMNSolid(LGuiColorAlpha(0, 0, 0, 255)), p[step.a], step.width, &plain);
            break;
        // Both fills come before both strokes. The clock's hands belong to path a and lie inside
        // the ring of path b, so filling b after stroking a would paint over the hands.
        case kKDBPMNClock: {
            const LBrushInfo white = KDBPMNSolid(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
            const LBrushInfo black = KDBPMNSolid(LGuiColorAlpha(0, 0, 0, 255));
            painter.FillPath(white, p[step.a]);
            painter.FillPath(white, p[step.b]);
            painter.DrawPath(black, p[step.a], 0.1f, &plain);
            painter.DrawPath(black, p[step.b], 0.1f, &plain);
            break;
        }
        case kKDBPMNNone: break;
        }
    }
    // Coming last, the picture lies over the outline, the marker and the label.
    if (r.picture) KDBPMNPicture(*s, painter, view);
}

static void KDBPMNUniteStroked(LBoundingBox2T<float>& box, const LGraphicsPath& path, float width,
                               const LLineStyle& style)
{
    // An invalid box, such as one from a path without extent, is left out so that it cannot spoil
    // the box gathered so far.
    const LBoundingBox2T<float> stroked = path.GetBounds(width, &style);
    if (KDIsValidBox(stroked)) box = KDUniteBoxes(box, stroked);
}

// The bounds of the kind's bounds path(s), widened by everything painted beyond them: the fixed
// black lines and the clock are painted whatever the symbol's own line, so they always count,
// and the symbol's line counts on every path it strokes (the envelope's sharp corners).
static LBoundingBox2T<float> KDBPMNBounds(const KDBPMNKind& kind, const KDFigureNode& node)
{
    const KDSymbol* s = KDBPMNNodeSymbol(node);
    if (!s) return LBoundingBox2T<float>();
    const KDBPMNRecipe& r = *kind.recipe;
    // Built afresh instead of taken from the node's kept paths, because the next steps transform
    // them in place, and the kept ones have to remain in local coordinates for painting and hit
    // testing.
    KDBPMNPaths paths;
    r.build(paths, s->vHalfSize);
    LGraphicsPath* p = paths.p;
    const LMatrix<float> frame = s->GetFigureMatrix().ToLMatrix();
    for (LGraphicsPath& path : paths.p) path.Transform(frame);
    // Equal slot numbers mean that one path is both filled and stroked, which has a form of its
    // own. The two-path form serves kinds such as the sub process, with its fill in slot 0 and its
    // border in slot 2.
    LBoundingBox2T<float> box = r.fill == r.stroke
                                    ? KDComputePathSymbolBounds(s, &p[r.fill], node.textVisible)
                                    : KDComputePathSymbolBounds(s, &p[r.fill], &p[r.stroke], node.textVisible);
    LLineStyle own;
    // Without a stroke the style stays at its default, and the symbol steps below are then passed
    // over.
    if (s->pStroke) s->pStroke->GetLineStyle(own);
    const LLineStyle plain;
    for (const KDBPMNStep& step : r.steps) {
        switch (step.op) {
        case kKDBPMNSymbol:
        case kKDBPMNSymbolStroke:
            // The recipe's stroke path is already in the box, so just the others are added. For
            // the sub process r.stroke is 2 and the step's b is 1, so the marker's stroke is added
            // here. A stroke without a brush adds nothing.
            if (s->pStroke && s->pStroke->pBrush && step.b != r.stroke)
                KDBPMNUniteStroked(box, p[step.b], s->pStroke->fWidth, own);
            break;
        // Added even when path a is the recipe's fill path, since this line's fixed width is
        // independent of the symbol's and may reach further out.
        case kKDBPMNBlack: KDBPMNUniteStroked(box, p[step.a], step.width, plain); break;
        // Path b needs no box of its own: it is the inner ring, with the same centre as the clock
        // and three quarters of its radii.
        case kKDBPMNClock: KDBPMNUniteStroked(box, p[step.a], 0.1f, plain); break;
        case kKDBPMNNone: break;
        }
    }
    // The picture's box keeps the corner that the rounded outline cuts off.
    if (r.picture && KDBPMNShownPicture(*s)) {
        const float w = s->vHalfSize.x, h = s->vHalfSize.y;
        LGraphicsPath picture;
        // Must match the rectangle in KDBPMNPicture, or the picture would be cut off or the box
        // would be too large.
        picture.AddRectangle(-w, -h, 0.5f * w, 0.75f * h);
        picture.Transform(frame);
        const LBoundingBox2T<float> shown = picture.GetBounds();
        if (KDIsValidBox(shown)) box = KDUniteBoxes(box, shown);
    }
    return box;
}

// The recipe's fill and stroke slots decide what can be hit, which need not be what is painted.
// The receive and send envelopes name a plain box here, so their inner gaps belong to the tested
// shape, while the attached timer names its clock as the stroke path.
static bool KDBPMNHit(const KDBPMNKind& kind, const KDFigureNode& node, const Vec2<float>& point,
                      const Mat2<float>& view, KDBPMNKept& kept)
{
    const KDSymbol* s = KDBPMNNodeSymbol(node);
    if (!s) return false;
    const KDBPMNRecipe& r = *kind.recipe;
    const LGraphicsPath* p = kept.For(s->vHalfSize, r.build).p;
    return KDPathSymbolOverlapPoint(point, view, s, &p[r.fill], &p[r.stroke], node.textVisible);
}

// --- Palette icons ---

// Icon units (-1 ... +1) onto the cell.
static LGraphicsPath KDBPMNMapped(const LGraphicsPath& path, float width, float height)
{
    // Works on a copy, so the caller's path stays in icon units and can be passed on. Scaling
    // comes before moving: (-1, -1) lands on (0, 0) and (1, 1) on (width, height). In a cell 64
    // wide, x = 0.4 becomes 0.4 * 32 + 32 = 44.8.
    LGraphicsPath mapped(path);
    mapped.Scale(width / 2, height / 2);
    mapped.Translate(width / 2, height / 2);
    return mapped;
}

// The path is mapped before it is stroked, so the line width is in cell units and does not grow
// with the cell.
static void KDBPMNIconBlack(LPaintContext& context, const LGraphicsPath& path, float width, float height, float line)
{
    LPaintSurface::DrawPath(context, LGuiColor(0, 0, 0), KDBPMNMapped(path, width, height), line);
}

// The paths go in unmapped, with the cell's size beside them. Calls made straight to LPaintSurface
// differ: they need KDBPMNMapped first.
static void KDBPMNIconFilled(LPaintContext& context, const LGraphicsPath& outline, const LGraphicsPath& fill,
                             float width, float height)
{
    KDDrawPathSymbolIcon(context, width, height, &outline, &fill, nullptr, 0, LGuiColorAlpha(0, 0, 0, 255));
}

// The same numbers stand as the icon size in the table rows of the activities, so both places have
// to change together. The proportions are close to the 18 by 10 of the symbols themselves.
static const Vec2<float> kKDBPMNActivityIcon(0.8f, 0.45f);

static void KDStartIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath path;
    KDStartPathMake(path, Vec2<float>(0.4f, 0.4f));
    KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
}

static void KDIntermediateIcon(LPaintContext& context, float width, float height)
{
    // The two radii are fixed instead of coming from KDIntermediatePathMake, whose inner ring
    // would have a radius of 0.4 - 0.072 = 0.328. The gap in the icon is thus a little wider than
    // on the canvas.
    for (float r : {0.4f, 0.3f}) {
        LGraphicsPath path;
        KDCirclePath(path, 0, 0, r);
        KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
    }
}

static void KDEndIcon(LPaintContext& context, float width, float height)
{
    // Two thin circles 0.05 apart show in the icon what the canvas symbol has as one circle with a
    // line of width 1.
    for (float r : {0.4f, 0.35f}) {
        LGraphicsPath path;
        KDEndPathMake(path, Vec2<float>(r, r));
        KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
    }
}

static void KDTaskIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath outline;
    KDTaskPathMake(outline, kKDBPMNActivityIcon);
    KDBPMNIconFilled(context, outline, outline, width, height);
}

static void KDSubProcessIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath outline, marker, border;
    KDSubProcessPathMake(outline, marker, border, kKDBPMNActivityIcon);
    KDBPMNIconFilled(context, outline, border, width, height);
    LPaintSurface::DrawPath(context, LGuiSolidBrush(LGuiColorAlpha(0, 0, 0, 255)), KDBPMNMapped(marker, width, height),
                            1.5f);
}

static void KDTransactionIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath outline, inner;
    KDTransactionPathMake(outline, inner, kKDBPMNActivityIcon);
    KDBPMNIconFilled(context, outline, inner, width, height);
}

static void KDCallActivityIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath outline, border;
    KDCallActivityPathMake(outline, border, kKDBPMNActivityIcon);
    // The outline is drawn in the ordinary way first; the same shape is then stroked again at 2.0,
    // which gives this icon its heavier edge.
    KDBPMNIconFilled(context, outline, outline, width, height);
    LPaintSurface::DrawPath(context, LGuiSolidBrush(LGuiColorAlpha(0, 0, 0, 255)), KDBPMNMapped(border, width, height),
                            2.0f);
}

static void KDEventSubProcessIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath outline;
    KDTaskPathMake(outline, kKDBPMNActivityIcon);
    KDBPMNIconFilled(context, outline, outline, width, height);
    LLineStyle dashed;
    dashed.dashStyle = 1;
    LPaintSurface::DrawPath(context, LGuiColor(0, 0, 0), KDBPMNMapped(outline, width, height), 1.15f, &dashed);
}

// An activity icon with its marker in thin black.
template <void (*Build)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
void KDMarkedActivityIcon(LPaintContext& context, float width, float height)
{
    // The builder is a template argument, so an instantiation is a plain function that fits the
    // recipe's icon slot. It takes two-path builders whose first output is the outline and whose
    // second is the marker.
    LGraphicsPath outline, marker;
    Build(outline, marker, kKDBPMNActivityIcon);
    KDBPMNIconFilled(context, outline, outline, width, height);
    KDBPMNIconBlack(context, marker, width, height, 1.15f);
}

// The margins are fixed, so the picture gets whatever the cell has left: a cell of 64 by 64 gives
// a box of 22 by 18. A width of 42 or less, or a height of 46 or less, gives false, with the
// outputs written all the same.
static bool KDUserTaskIconPictureBox(float width, float height, float& x, float& y, float& w, float& h)
{
    x = 4.5f;
    y = 15;
    w = width - 42;
    h = height - 46;
    return w > 0 && h > 0;
}

static void KDAttachedTimerIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath outline, clock;
    // The clock reaches past the outline, to 0.8 + 0.2 * 0.8 = 0.96 in icon units, and so still
    // fits inside the cell, which ends at 1.
    KDAttachedTimerPathMake(outline, clock, kKDBPMNActivityIcon);
    KDBPMNIconFilled(context, outline, outline, width, height);
    const LGraphicsPath mapped = KDBPMNMapped(clock, width, height);
    // The white comes after the outline and before the clock's own line, so it hides the part of
    // the outline that runs behind the clock and leaves the hands visible.
    LPaintSurface::FillPath(context, LGuiColorRef(0xFF00, 0xFF00, 0xFF00), mapped);
    LPaintSurface::DrawPath(context, LGuiColor(0, 0, 0), mapped, 1.5f);
}

static void KDConversationIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath hexagon;
    KDConversationPathMake(hexagon, Vec2<float>(0.5f, 0.5f));
    KDBPMNIconFilled(context, hexagon, hexagon, width, height);
}

static void KDCallConversationIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath inner, outer;
    // The filled hexagon is smaller than the stroked one, so the heavy line stands a little
    // outside it.
    KDConversationPathMake(inner, Vec2<float>(0.45f, 0.45f));
    KDBPMNIconFilled(context, inner, inner, width, height);
    KDConversationPathMake(outer, Vec2<float>(0.5f, 0.5f));
    KDBPMNIconBlack(context, outer, width, height, 2.0f);
}

static void KDSubConversationIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath marker, hexagon;
    KDSubConversationPathMake(marker, hexagon, Vec2<float>(0.5f, 0.5f));
    KDBPMNIconFilled(context, hexagon, hexagon, width, height);
    KDBPMNIconBlack(context, marker, width, height, 1.5f);
}

static void KDDataObjectIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath page, bars;
    KDDataObjectPathMake(page, bars, Vec2<float>(0.4f, 0.5f));
    KDBPMNIconFilled(context, page, page, width, height);
    KDBPMNIconFilled(context, bars, bars, width, height);
    KDBPMNIconBlack(context, page, width, height, 1.5f);
    KDBPMNIconBlack(context, bars, width, height, 1.5f);
}

static void KDDataStoreIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath lines, silhouette;
    KDDataStorePathMake(lines, silhouette, Vec2<float>(0.5f, 0.6f));
    // The silhouette goes first so that the rims are drawn on top of it, the same order as in the
    // recipe.
    KDBPMNIconFilled(context, silhouette, silhouette, width, height);
    KDBPMNIconBlack(context, lines, width, height, 1.5f);
}

static void KDReceiveTask2Icon(LPaintContext& context, float width, float height)
{
    LGraphicsPath envelope, flap;
    // Only the envelope is drawn, because it already contains the flap as its second figure.
    KDReceiveTask2PathMake(envelope, flap, Vec2<float>(0.45f, 0.275f));
    KDDrawPathSymbolIcon(context, width, height, &envelope, LLineStyle());
}

// Its own points: a deeper notch and a smaller flap than the canvas shape's.
static void KDSendTaskIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath path;
    // At this size the canvas builder would put the notch at 0.15 * 0.275 = 0.041 and the flap's
    // corners at 0.3825. Here they are at 0.11 and 0.2475, with the tip at -0.055, so the open
    // strip is wide enough to show in a small cell.
    const KDPoint body[] = {{0, 0.11f}, {-0.45f, -0.275f}, {-0.45f, 0.275f}, {0.45f, 0.275f}, {0.45f, -0.275f}};
    KDBPMNClosedPolygon(path, body, 5);
    const KDPoint flap[] = {{-0.2475f, -0.275f}, {0.2475f, -0.275f}, {0, -0.055f}};
    KDBPMNClosedPolygon(path, flap, 3);
    KDBPMNIconFilled(context, path, path, width, height);
}

// --- Recipes ---

static void KDBuildStart(KDBPMNPaths& q, const Vec2<float>& half)
{
    // This builder and those below do nothing but assign outputs to slots. The recipes refer to
    // the slots by number, so a builder and its recipe have to be changed together.
    KDStartPathMake(q.p[0], half);
}
static void KDBuildIntermediate(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDIntermediatePathMake(q.p[0], q.p[1], half);
}
static void KDBuildEnd(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDEndPathMake(q.p[0], half);
}
static void KDBuildTask(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDTaskPathMake(q.p[0], half);
}
static void KDBuildSubProcess(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDSubProcessPathMake(q.p[0], q.p[1], q.p[2], half);
}
static void KDBuildTransaction(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDTransactionPathMake(q.p[0], q.p[1], half);
}
static void KDBuildCallActivity(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDCallActivityPathMake(q.p[0], q.p[1], half);
}
static void KDBuildLoop(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDLoopSubProcessPathMake(q.p[0], q.p[1], half);
}
static void KDBuildReceive(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDReceiveProcessPathMake(q.p[0], q.p[1], half);
}
static void KDBuildUser(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDUserTaskPathMake(q.p[0], q.p[1], half);
}
// The outline, the clock and its inner ring (three quarters of its radii).
static void KDBuildAttachedTimer(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDAttachedTimerPathMake(q.p[0], q.p[1], half);
    q.p[2].AddEllipse(half.x, -0.5f * half.y, 0.15f * half.x, 0.27f * half.y);
}
static void KDBuildConversation(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDConversationPathMake(q.p[0], half);
}
static void KDBuildSubConversation(KDBPMNPaths& q, const Vec2<float>& half)
{
    // The marker is the first output of this function, so the slots are passed in reverse to leave
    // the hexagon in slot 0, where the recipe expects it.
    KDSubConversationPathMake(q.p[1], q.p[0], half);
}
static void KDBuildDataObject(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDDataObjectPathMake(q.p[0], q.p[1], half);
}
static void KDBuildDataStore(KDBPMNPaths& q, const Vec2<float>& half)
{
    // The lines take slot 0 and the silhouette slot 1, which is why the recipe paints slot 1
    // first.
    KDDataStorePathMake(q.p[0], q.p[1], half);
}
// The envelope, its flap, and the box that bounds and hits.
static void KDBuildReceiveTask2(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDReceiveTask2PathMake(q.p[0], q.p[1], half);
    KDRectanglePath(q.p[2], half);
}
static void KDBuildSendTask(KDBPMNPaths& q, const Vec2<float>& half)
{
    KDSendTaskPathMake(q.p[0], half);
    // The plain box gives the symbol its bounds and its hit area, so a point in the open strip
    // between flap and body still lies inside the tested shape.
    KDRectanglePath(q.p[1], half);
}

// Declared here because the recipe below takes its address, while the body comes after the factory
// class.
static void KDUserTaskIcon(LPaintContext& context, float width, float height);

// KD_STEP(Symbol, 0, 1) becomes {kKDBPMNSymbol, 0, 1, 0}: fill slot 0, stroke slot 1, no width.
// The shorthands are undefined again after the last recipe.
#define KD_STEP(op, a, b) {kKDBPMN##op, a, b, 0}
#define KD_BLACK(a, width) {kKDBPMNBlack, a, 0, width}
#define KD_NO_STEP {kKDBPMNNone, 0, 0, 0}

// Read a recipe as builder, three steps, fill slot, stroke slot, icon, picture flag, line width
// and line dash. Here one path serves for filling, stroking, bounds and hits.
static const KDBPMNRecipe kKDBPMNStartRecipe = {
    KDBuildStart, {KD_STEP(Symbol, 0, 0), KD_NO_STEP, KD_NO_STEP}, 0, 0, KDStartIcon, false, 0, 0};
static const KDBPMNRecipe kKDBPMNIntermediateRecipe = {
    KDBuildIntermediate, {KD_STEP(Symbol, 0, 1), KD_NO_STEP, KD_NO_STEP}, 0, 1, KDIntermediateIcon, false, 0, 0};
// The line width of 1 and the solid dash take effect through the ownLine flag of this kind's table
// row.
static const KDBPMNRecipe kKDBPMNEndRecipe = {
    KDBuildEnd, {KD_STEP(Symbol, 0, 0), KD_NO_STEP, KD_NO_STEP}, 0, 0, KDEndIcon, false, 1.0f, kKDDashSolid};
static const KDBPMNRecipe kKDBPMNTaskRecipe = {
    KDBuildTask, {KD_STEP(Symbol, 0, 0), KD_NO_STEP, KD_NO_STEP}, 0, 0, KDTaskIcon, false, 0, 0};
// The symbol's own line goes to the marker in slot 1. The outline gets a fixed black line of 0.5,
// so changing the symbol's stroke leaves the outer edge as it is.
static const KDBPMNRecipe kKDBPMNSubProcessRecipe = {
    KDBuildSubProcess, {KD_STEP(Symbol, 0, 1), KD_BLACK(0, 0.5f), KD_NO_STEP}, 0, 2, KDSubProcessIcon, false, 0, 0};
// Arranged like the sub process, with the inner border in the marker's place: that border follows
// the symbol's stroke, and the outer edge is fixed black.
static const KDBPMNRecipe kKDBPMNTransactionRecipe = {
    KDBuildTransaction, {KD_STEP(Symbol, 0, 1), KD_BLACK(0, 0.5f), KD_NO_STEP}, 0, 1, KDTransactionIcon, false, 0, 0};
// The border is stroked with the symbol's line and then again in black at width 1, so a thinner
// line of the symbol is covered.
static const KDBPMNRecipe kKDBPMNCallActivityRecipe = {
    KDBuildCallActivity, {KD_STEP(Symbol, 0, 1), KD_BLACK(1, 1.0f), KD_NO_STEP}, 0, 1, KDCallActivityIcon, false, 0, 0};
// The geometry is the plain task's. On the canvas the dashed line of width 0.4 sets the two apart.
static const KDBPMNRecipe kKDBPMNEventSubProcessRecipe = {
    KDBuildTask, {KD_STEP(Symbol, 0, 0), KD_NO_STEP, KD_NO_STEP},
    0, 0, KDEventSubProcessIcon, false, 0.4f, kKDDashDash};
// The marker is a second path symbol, filled and stroked in the symbol's style. As the last such
// step it also carries the label.
static const KDBPMNRecipe kKDBPMNLoopedSubProcessRecipe = {
    KDBuildLoop, {KD_STEP(Symbol, 0, 0), KD_STEP(Symbol, 1, 1), KD_NO_STEP},
    0, 0, KDMarkedActivityIcon<KDLoopSubProcessPathMake>, false, 0, 0};
static const KDBPMNRecipe kKDBPMNReceiveTaskRecipe = {
    KDBuildReceive, {KD_STEP(Symbol, 0, 0), KD_STEP(Symbol, 1, 1), KD_NO_STEP},
    0, 0, KDMarkedActivityIcon<KDReceiveProcessPathMake>, false, 0, 0};
static const KDBPMNRecipe kKDBPMNUserTaskRecipe = {
    KDBuildUser, {KD_STEP(Symbol, 0, 0), KD_STEP(Symbol, 1, 1), KD_NO_STEP}, 0, 0, KDUserTaskIcon, true, 0, 0};
// The clock's slot 1 is the stroke path for bounds and hits, though the symbol's line is drawn on
// slot 0. The bounds code therefore adds the outline's own stroke separately.
static const KDBPMNRecipe kKDBPMNAttachedTimerRecipe = {
    KDBuildAttachedTimer, {KD_STEP(Symbol, 0, 0), KD_STEP(Clock, 1, 2), KD_NO_STEP},
    0, 1, KDAttachedTimerIcon, false, 0, 0};
static const KDBPMNRecipe kKDBPMNConversationRecipe = {
    KDBuildConversation, {KD_STEP(Symbol, 0, 0), KD_NO_STEP, KD_NO_STEP}, 0, 0, KDConversationIcon, false, 0, 0};
// Shares its builder with the plain conversation; the solid line of width 2 makes the difference.
static const KDBPMNRecipe kKDBPMNCallConversationRecipe = {
    KDBuildConversation, {KD_STEP(Symbol, 0, 0), KD_NO_STEP, KD_NO_STEP},
    0, 0, KDCallConversationIcon, false, 2.0f, kKDDashSolid};
static const KDBPMNRecipe kKDBPMNSubConversationRecipe = {
    KDBuildSubConversation, {KD_STEP(Symbol, 0, 0), KD_STEP(Symbol, 1, 1), KD_NO_STEP},
    0, 0, KDSubConversationIcon, false, 0, 0};
// The second step fills the bars in the line's colour and strokes the page outline once more,
// which leaves that outline on top.
static const KDBPMNRecipe kKDBPMNDataObjectRecipe = {
    KDBuildDataObject, {KD_STEP(Symbol, 0, 0), KD_STEP(SymbolStroke, 1, 0), KD_NO_STEP},
    0, 0, KDDataObjectIcon, false, 0, 0};
// The silhouette in slot 1 is painted first and the rims in slot 0 over it. Turning the steps
// round would let the silhouette's fill cover the rims.
static const KDBPMNRecipe kKDBPMNDataStoreRecipe = {
    KDBuildDataStore, {KD_STEP(Symbol, 1, 1), KD_STEP(Symbol, 0, 0), KD_NO_STEP}, 0, 0, KDDataStoreIcon, false, 0, 0};
// Neither painted path bounds the symbol. Slot 2 is never painted and serves for bounds and hits,
// so the bounds code adds the strokes of both painted paths on top of it.
static const KDBPMNRecipe kKDBPMNReceiveTask2Recipe = {
    KDBuildReceiveTask2, {KD_STEP(Symbol, 1, 1), KD_STEP(Symbol, 0, 0), KD_NO_STEP},
    2, 2, KDReceiveTask2Icon, false, 0, 0};
// The single step fills the envelope in the line's colour, so its folds appear as the gaps between
// the filled figures.
static const KDBPMNRecipe kKDBPMNSendTaskRecipe = {
    KDBuildSendTask, {KD_STEP(SymbolStroke, 0, 0), KD_NO_STEP, KD_NO_STEP}, 1, 1, KDSendTaskIcon, false, 0, 0};

#undef KD_STEP
#undef KD_BLACK
#undef KD_NO_STEP

// --- The thin trio ---

template <unsigned Index>
class KDBPMNSymbol : public KDSymbol {
public:
    // The common construction comes first so that the kind's own line has the last word on the
    // stroke. The recipe is read just under ownLine, which the framed rows set to false, so their
    // null recipe is not touched. The dash is set after the stroke has been installed, since it is
    // a field of that stroke.
    KDBPMNSymbol()
    {
        const KDBPMNKind& k = kKDBPMNKinds[Index];
        KDPathKindConstruct(k.kind, *this);
        if (k.ownLine) {
            KDInstallSolidStroke(*this, k.recipe->lineWidth, LGuiColorAlpha(0, 0, 0, 255));
            pStroke->nDash = k.recipe->lineDash;
        }
    }

    // The catalogue number and Index have to agree with what the kind's factory reports, because
    // the picture of the user task is looked up through this factory.
    KDSymbolFactory* GetFactory() const override { return KDSymbolLibrary::GetFactory(10, Index); }
    void SetDefaultFill() override
    {
        // Kinds without the gradient flag keep the fill they have.
        if (kKDBPMNKinds[Index].gradient) KDInstallTopDownGradient(*this);
    }
};

// Ties a scene node to its table row at compile time. Paint and hit test share the kept paths, so
// a click after painting at the same size can use what is already built; the bounds do not take
// part.
template <unsigned Index>
class KDBPMNNode : public KDFigureNode {
public:
    explicit KDBPMNNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override { return KDBPMNBounds(kKDBPMNKinds[Index], *this); }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        KDBPMNPaint(kKDBPMNKinds[Index], *this, painter, view, kept);
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        return KDBPMNHit(kKDBPMNKinds[Index], *this, point, view, kept);
    }

private:
    KDBPMNKept kept;
};

// Serves rows with a recipe: DrawIcon follows the recipe pointer without a check. A null symbol
// gives no node. A symbol of another kind is not detected, so callers have to pair the node with a
// symbol of this factory's kind.
template <class Symbol, class Node, unsigned Index>
class KDBPMNFactory : public KDSymbolFactory {
public:
    const char* GetName() const override { return kKDBPMNKinds[Index].kind.name; }
    unsigned GetCatalogueIndex() const override { return 10; }
    unsigned GetIndexInCatalogue() const override { return Index; }
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        kKDBPMNKinds[Index].recipe->icon(context, width, height);
    }
    KDSymbol* CreateSymbol() override { return new Symbol; }
    KDNode* CreateNode(KDSymbol* symbol) override { return symbol ? new Node(symbol) : nullptr; }
};

// Kept apart from the full trio so that a kind can have a hand-written factory and still get its
// symbol and node from here. The class names are built from Stem, and the table macros rely on the
// same pattern.
#define KD_BPMN_SYMBOL_AND_NODE(Stem, Index)                                                                   \
    class KDSymbolBPMN##Stem final : public KDBPMNSymbol<Index> {};                                            \
    class KDSymbolBPMN##Stem##Node final : public KDBPMNNode<Index> {                                          \
    public:                                                                                                    \
        explicit KDSymbolBPMN##Stem##Node(KDSymbol* symbol) : KDBPMNNode<Index>(symbol) {}                    \
    }
#define KD_BPMN_TRIO(Stem, Index)                                                                              \
    KD_BPMN_SYMBOL_AND_NODE(Stem, Index);                                                                      \
    class KDSymbolBPMN##Stem##Factory final                                                                    \
        : public KDBPMNFactory<KDSymbolBPMN##Stem, KDSymbolBPMN##Stem##Node, Index> {}

// The number must be the kind's row in kKDBPMNKinds, since the class reads its name, flags and
// recipe from that row. The numbers from 7 to 13 are skipped here because those rows are gateways
// with factories of their own.
KD_BPMN_TRIO(Start, 0);
KD_BPMN_TRIO(Intermediate, 1);
KD_BPMN_TRIO(End, 2);
KD_BPMN_TRIO(Task, 3);
KD_BPMN_TRIO(SubProcess, 4);
KD_BPMN_TRIO(Transaction, 5);
KD_BPMN_TRIO(CallActivity, 6);
KD_BPMN_TRIO(EventSubProcess, 14);
KD_BPMN_TRIO(LoopedSubProcess, 15);
KD_BPMN_TRIO(ReceiveTask, 16);
// Only the symbol and the node come from the macro; the factory is written out below because it
// has to hold a picture.
KD_BPMN_SYMBOL_AND_NODE(UserTask, 17);
KD_BPMN_TRIO(AttachedTimer, 18);
KD_BPMN_TRIO(Conversation, 19);
KD_BPMN_TRIO(CallConversation, 20);
KD_BPMN_TRIO(SubConversation, 21);
KD_BPMN_TRIO(DataObject, 22);
KD_BPMN_TRIO(DataStore, 23);
KD_BPMN_TRIO(ReceiveTask2, 24);
KD_BPMN_TRIO(SendTask, 25);

// The panel lends the picture and frees it itself, so the factory only keeps the pointer.
class KDSymbolBPMNUserTaskFactory final
    : public KDBPMNFactory<KDSymbolBPMNUserTask, KDSymbolBPMNUserTaskNode, 17> {
public:
    // Replaces the pointer without freeing the earlier picture. The pointer is read again whenever
    // a symbol is painted or bounded or the icon is drawn, so the lender has to keep the picture
    // alive or save another pointer, null included, before freeing it.
    void SaveImageBuffer(LImageBuffer* image) override { pImage = image; }
    const LImageBuffer* GetImageBuffer() const override { return pImage; }

    LImageBuffer* pImage = nullptr;  // not owned
};

// The picture goes into a box of fixed cell units; a cell too small for it shows none.
static void KDUserTaskIcon(LPaintContext& context, float width, float height)
{
    // The ordinary icon is drawn first, so a missing picture still leaves a complete icon and a
    // present one lies on top.
    KDMarkedActivityIcon<KDUserTaskPathMake>(context, width, height);
    // The icon function has no factory passed to it, so it looks up its own by catalogue and kind
    // number; 17 must remain the user task's row.
    const KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(10, 17);
    const LImageBuffer* image = factory ? factory->GetImageBuffer() : nullptr;
    float x, y, w, h;
    // The box test comes last, because it is the call that sets x, y, w and h. If an earlier test
    // ends the function they are not read.
    if (!image || !image->IsValid() || !KDUserTaskIconPictureBox(width, height, x, y, w, h)) return;
    LPaintSurface::DrawImage(context, *image, x, y, w, h, 1, LImageInterpolationDefault);
}

// --- The catalogue ---

#define KD_BPMN_BUILT(index, name, Stem, gradient, ownLine, w, h, anchors, iw, ih)                              \
    {index, #Stem, kKDBPMNBasic, gradient, ownLine,                                                            \
     {name, w, h, KD_ANCHOR_LIST(anchors), nullptr, nullptr, iw, ih, nullptr, 0, nullptr,                     \
      KDFactoryNew<KDSymbolBPMN##Stem##Factory>},                                                              \
     &kKDBPMN##Stem##Recipe}
// A gateway or a framed kind: drawn by a recipe of its own (symbol_bpmn_frames.h).
#define KD_BPMN_FRAMED(index, name, Stem, family, gradient, w, h, anchors, iw, ih)                             \
    {index, #Stem, family, gradient, false,                                                                    \
     {name, w, h, KD_ANCHOR_LIST(anchors), nullptr, nullptr, iw, ih, nullptr, 0, nullptr,                     \
      KDNewSymbolBPMN##Stem##Factory},                                                                         \
     nullptr}
// Gateways and diamonds share the size, the anchors and the gradient, and differ here in the
// family value alone.
#define KD_BPMN_GATEWAY(index, name, Stem)                                                                     \
    KD_BPMN_FRAMED(index, name, Stem, kKDBPMNBasic, true, 18, 10, kKDFlowchartDiamondAnchors, 0.8f, 0.45f)
#define KD_BPMN_DIAMOND(index, name, Stem)                                                                     \
    KD_BPMN_FRAMED(index, name, Stem, kKDBPMNDiamond, true, 18, 10, kKDFlowchartDiamondAnchors, 0.8f, 0.45f)
// Circles have a square box, side anchors and no gradient.
#define KD_BPMN_CIRCLE(index, name, Stem)                                                                      \
    KD_BPMN_FRAMED(index, name, Stem, kKDBPMNCircle, false, 12, 12, kKDPathKindSideAnchors, 0.6f, 0.5f)

// The upper and lower anchors stand at 0.87 because the hexagon's flat edges lie at the sine of 60
// degrees, about 0.866 of the half-height. At 1 they would float outside the outline.
static const KDAnchor kKDBPMNConversationAnchors[] = {{0, 0, 15}, {0, -0.87f, 4}, {0, 0.87f, 8}, {-1, 0, 1}, {1, 0, 2}};


// A row's position is the kind's index and must equal the number written in the row and in its
// classes. Names do not identify a kind: "Receive Task" stands at 16 and at 24, and "Message
// Standard" at 29 as a diamond and at 90 as a circle. New kinds therefore belong at the end,
// because inserting a row would shift the index of those after it.
const KDBPMNKind kKDBPMNKinds[kKDBPMNKindCount] = {
    KD_BPMN_BUILT(0, "Start", Start, false, false, 5, 5, kKDPathKindCentreAnchors, 0.4f, 0.4f),
    KD_BPMN_BUILT(1, "Intermediate", Intermediate, false, false, 5, 5, kKDPathKindCentreAnchors, 0.4f, 0.4f),
    KD_BPMN_BUILT(2, "End", End, false, true, 5, 5, kKDPathKindCentreAnchors, 0.4f, 0.4f),
    KD_BPMN_BUILT(3, "Task", Task, true, false, 18, 10, kKDPathKindCentreAnchors, 0.8f, 0.45f),
    KD_BPMN_BUILT(4, "Sub Process", SubProcess, true, false, 18, 10, kKDPathKindCentreAnchors, 0.8f, 0.45f),
    KD_BPMN_BUILT(5, "Transaction", Transaction, true, false, 18, 10, kKDPathKindCentreAnchors, 0.8f, 0.45f),
    KD_BPMN_BUILT(6, "Call Activity", CallActivity, true, false, 18, 10, kKDPathKindCentreAnchors, 0.8f, 0.45f),
    KD_BPMN_GATEWAY(7, "Exclusive", Exclusive),
    KD_BPMN_GATEWAY(8, "Event Based", EventBased),
    KD_BPMN_GATEWAY(9, "Parallel", Parallel),
    KD_BPMN_GATEWAY(10, "Inclusive", Inclusive),
    KD_BPMN_GATEWAY(11, "Exclusive Event Based", ExclusiveEventBased),
    KD_BPMN_GATEWAY(12, "Complex", Complex),
    KD_BPMN_GATEWAY(13, "Inclusive Event Based", ParallelEventBased),
    KD_BPMN_BUILT(14, "Event SubProcess", EventSubProcess, true, true, 18, 10, kKDPathKindCentreAnchors, 0.8f, 0.45f),
    KD_BPMN_BUILT(15, "Looped SubProcess", LoopedSubProcess, true, false,
                  18, 10, kKDPathKindCentreAnchors, 0.8f, 0.45f),
    KD_BPMN_BUILT(16, "Receive Task", ReceiveTask, true, false, 18, 10, kKDPathKindCentreAnchors, 0.8f, 0.45f),
    KD_BPMN_BUILT(17, "User Task", UserTask, true, false, 18, 10, kKDPathKindCentreAnchors, 0.8f, 0.45f),
    KD_BPMN_BUILT(18, "Attached Timer Event", AttachedTimer, true, false,
                  18, 10, kKDPathKindCentreAnchors, 0.8f, 0.45f),
    KD_BPMN_BUILT(19, "Conversation", Conversation, true, false, 14, 14, kKDBPMNConversationAnchors, 0.5f, 0.5f),
    KD_BPMN_BUILT(20, "Call Conversation", CallConversation, true, true,
                  14, 14, kKDBPMNConversationAnchors, 0.5f, 0.5f),
    KD_BPMN_BUILT(21, "Sub Conversation", SubConversation, true, false, 14, 14, kKDBPMNConversationAnchors, 0.5f, 0.5f),
    KD_BPMN_BUILT(22, "Data Object", DataObject, true, false, 8, 12, kKDPathKindCentreAnchors, 0.4f, 0.5f),
    KD_BPMN_BUILT(23, "Data Store", DataStore, true, false, 12, 14, kKDPathKindCentreAnchors, 0.5f, 0.6f),
    KD_BPMN_BUILT(24, "Receive Task", ReceiveTask2, false, false, 10, 6, kKDPathKindCentreAnchors, 0.45f, 0.275f),
    KD_BPMN_BUILT(25, "Send Task", SendTask, false, false, 10, 6, kKDPathKindCentreAnchors, 0.45f, 0.275f),
    KD_BPMN_DIAMOND(26, "General Start", GeneralStartGateway),
    KD_BPMN_DIAMOND(27, "General Intermediate", GeneralIntermediateGateway),
    KD_BPMN_DIAMOND(28, "General End", GeneralEndGateway),
    KD_BPMN_DIAMOND(29, "Message Standard", MessageStandardGateway),
    KD_BPMN_DIAMOND(30, "Message Interrupting", MessageInterruptingGateway),
    KD_BPMN_DIAMOND(31, "Message Non-Interrupting", MessageNonInterruptingGateway),
    KD_BPMN_DIAMOND(32, "Message Catching", MessageCatchingGateway),
    KD_BPMN_DIAMOND(33, "Message Boundary Interrupting", MessageBoundaryInterruptingGateway),
    KD_BPMN_DIAMOND(34, "Message Boundary Non-Interrupting", MessageBoundaryNonInterruptingGateway),
    KD_BPMN_DIAMOND(35, "Message Throwing", MessageThrowingGateway),
    KD_BPMN_DIAMOND(36, "Message End", MessageEndGateway),
    KD_BPMN_DIAMOND(37, "Timer Standard", TimerStandardGateway),
    KD_BPMN_DIAMOND(38, "Timer Interrupting", TimerInterruptingGateway),
    KD_BPMN_DIAMOND(39, "Timer Non-Interrupting", TimerNonInterruptingGateway),
    KD_BPMN_DIAMOND(40, "Timer Catching", TimerCatchingGateway),
    KD_BPMN_DIAMOND(41, "Timer Boundary Interrupting", TimerBoundaryInterruptingGateway),
    KD_BPMN_DIAMOND(42, "Timer Boundary Non-Interrupting", TimerBoundaryNonInterruptingGateway),
    KD_BPMN_DIAMOND(43, "Escalation Interrupting", EscalationInterruptingGateway),
    KD_BPMN_DIAMOND(44, "Escalation Non-Interrupting", EscalationNonInterruptingGateway),
    KD_BPMN_DIAMOND(45, "Escalation Boundary Interrupting", EscalationBoundaryInterruptingGateway),
    KD_BPMN_DIAMOND(46, "Escalation Boundary Non-Interrupting", EscalationBoundaryNonInterruptingGateway),
    KD_BPMN_DIAMOND(47, "Escalation Throwing", EscalationThrowingGateway),
    KD_BPMN_DIAMOND(48, "Escalation End", EscalationEndGateway),
    KD_BPMN_DIAMOND(49, "Conditional Standard", ConditionalStandardGateway),
    KD_BPMN_DIAMOND(50, "Conditional Interrupting", ConditionalInterruptingGateway),
    KD_BPMN_DIAMOND(51, "Conditional Non-Interrupting", ConditionalNonInterruptingGateway),
    KD_BPMN_DIAMOND(52, "Conditional Catching", ConditionalCatchingGateway),
    KD_BPMN_DIAMOND(53, "Conditional Boundary Interrupting", ConditionalBoundaryInterruptingGateway),
    KD_BPMN_DIAMOND(54, "Conditional Boundary Non-Interrupting", ConditionalBoundaryNonInterruptingGateway),
    KD_BPMN_DIAMOND(55, "Link Catching", LinkCatchingGateway),
    KD_BPMN_DIAMOND(56, "Link Throwing", LinkThrowingGateway),
    KD_BPMN_DIAMOND(57, "Error Interrupting", ErrorInterruptingGateway),
    KD_BPMN_DIAMOND(58, "Error Boundary Interrupting", ErrorBoundaryInterruptingGateway),
    KD_BPMN_DIAMOND(59, "Error End", ErrorEndGateway),
    KD_BPMN_DIAMOND(60, "Cancel Boundary Interrupting", CancelBoundaryInterruptingGateway),
    KD_BPMN_DIAMOND(61, "Cancel End", CancelEndGateway),
    KD_BPMN_DIAMOND(62, "Compensation Interrupting", CompensationInterruptingGateway),
    KD_BPMN_DIAMOND(63, "Compensation Boundary Interrupting", CompensationBoundaryInterruptingGateway),
    KD_BPMN_DIAMOND(64, "Compensation Throwing", CompensationThrowingGateway),
    KD_BPMN_DIAMOND(65, "Compensation End", CompensationEndGateway),
    KD_BPMN_DIAMOND(66, "Signal Standard", SignalStandardGateway),
    KD_BPMN_DIAMOND(67, "Signal Interrupting", SignalInterruptingGateway),
    KD_BPMN_DIAMOND(68, "Signal Non-Interrupting", SignalNonInterruptingGateway),
    KD_BPMN_DIAMOND(69, "Signal Catching", SignalCatchingGateway),
    KD_BPMN_DIAMOND(70, "Signal Boundary Interrupting", SignalBoundaryInterruptingGateway),
    KD_BPMN_DIAMOND(71, "Signal Boundary Non-Interrupting", SignalBoundaryNonInterruptingGateway),
    KD_BPMN_DIAMOND(72, "Signal Throwing", SignalThrowingGateway),
    KD_BPMN_DIAMOND(73, "Signal End", SignalEndGateway),
    KD_BPMN_DIAMOND(74, "Multiple Standard", MultipleStandardGateway),
    KD_BPMN_DIAMOND(75, "Multiple Interrupting", MultipleInterruptingGateway),
    KD_BPMN_DIAMOND(76, "Multiple Non-Interrupting", MultipleNonInterruptingGateway),
    KD_BPMN_DIAMOND(77, "Multiple Catching", MultipleCatchingGateway),
    KD_BPMN_DIAMOND(78, "Multiple Boundary Interrupting", MultipleBoundaryInterruptingGateway),
    KD_BPMN_DIAMOND(79, "Multiple Boundary Non-Interrupting", MultipleBoundaryNonInterruptingGateway),
    KD_BPMN_DIAMOND(80, "Multiple Throwing", MultipleThrowingGateway),
    KD_BPMN_DIAMOND(81, "Multiple End", MultipleEndGateway),
    KD_BPMN_DIAMOND(82, "Multiple Start", MultipleStartGateway),
    KD_BPMN_DIAMOND(83, "Parallel Multiple Standard", ParallelMultipleStandardGateway),
    KD_BPMN_DIAMOND(84, "Parallel Multiple Interrupting", ParallelMultipleInterruptingGateway),
    KD_BPMN_DIAMOND(85, "Parallel Multiple Non-Interrupting", ParallelMultipleNonInterruptingGateway),
    KD_BPMN_DIAMOND(86, "Parallel Multiple Catching", ParallelMultipleCatchingGateway),
    KD_BPMN_DIAMOND(87, "Parallel Multiple Boundary Interrupting", ParallelMultipleBoundaryInterruptingGateway),
    KD_BPMN_DIAMOND(88, "Parallel Multiple Boundary Non-Interrupting", ParallelMultipleBoundaryNonInterruptingGateway),
    KD_BPMN_DIAMOND(89, "Terminate", TerminateGateway),
    KD_BPMN_CIRCLE(90, "Message Standard", MessageStandardEvent),
    KD_BPMN_CIRCLE(91, "Message Interrupting", MessageInterruptingEvent),
    KD_BPMN_CIRCLE(92, "Message Non-Interrupting", MessageNonInterruptingEvent),
    KD_BPMN_CIRCLE(93, "Message Catching", MessageCatchingEvent),
    KD_BPMN_CIRCLE(94, "Message Boundary Interrupting", MessageBoundaryInterruptingEvent),
    KD_BPMN_CIRCLE(95, "Message Boundary Non-Interrupting", MessageBoundaryNonInterruptingEvent),
    KD_BPMN_CIRCLE(96, "Message Throwing", MessageThrowingEvent),
    KD_BPMN_CIRCLE(97, "Message End", MessageEndEvent),
    KD_BPMN_CIRCLE(98, "Timer Standard", TimerStandardEvent),
    KD_BPMN_CIRCLE(99, "Timer Interrupting", TimerInterruptingEvent),
    KD_BPMN_CIRCLE(100, "Timer Non-Interrupting", TimerNonInterruptingEvent),
    KD_BPMN_CIRCLE(101, "Timer Catching", TimerCatchingEvent),
    KD_BPMN_CIRCLE(102, "Timer Boundary Interrupting", TimerBoundaryInterruptingEvent),
    KD_BPMN_CIRCLE(103, "Timer Boundary Non-Interrupting", TimerBoundaryNonInterruptingEvent),
    KD_BPMN_CIRCLE(104, "Escalation Interrupting", EscalationInterruptingEvent),
    KD_BPMN_CIRCLE(105, "Escalation Non-Interrupting", EscalationNonInterruptingEvent),
    KD_BPMN_CIRCLE(106, "Escalation Boundary Interrupting", EscalationBoundaryInterruptingEvent),
    KD_BPMN_CIRCLE(107, "Escalation Boundary Non-Interrupting", EscalationBoundaryNonInterruptingEvent),
    KD_BPMN_CIRCLE(108, "Escalation Throwing", EscalationThrowingEvent),
    KD_BPMN_CIRCLE(109, "Escalation End", EscalationEndEvent),
    KD_BPMN_CIRCLE(110, "Conditional Standard", ConditionalStandardEvent),
    KD_BPMN_CIRCLE(111, "Conditional Interrupting", ConditionalInterruptingEvent),
    KD_BPMN_CIRCLE(112, "Conditional Non-Interrupting", ConditionalNonInterruptingEvent),
    KD_BPMN_CIRCLE(113, "Conditional Catching", ConditionalCatchingEvent),
    KD_BPMN_CIRCLE(114, "Conditional Boundary Interrupting", ConditionalBoundaryInterruptingEvent),
    KD_BPMN_CIRCLE(115, "Conditional Boundary Non-Interrupting", ConditionalBoundaryNonInterruptingEvent),
    KD_BPMN_CIRCLE(116, "Link Catching", LinkCatchingEvent),
    KD_BPMN_CIRCLE(117, "Link Throwing", LinkThrowingEvent),
    KD_BPMN_CIRCLE(118, "Error Interrupting", ErrorInterruptingEvent),
    KD_BPMN_CIRCLE(119, "Error Boundary Interrupting", ErrorBoundaryInterruptingEvent),
    KD_BPMN_CIRCLE(120, "Error End", ErrorEndEvent),
    KD_BPMN_CIRCLE(121, "Cancel Boundary Interrupting", CancelBoundaryInterruptingEvent),
    KD_BPMN_CIRCLE(122, "Cancel End", CancelEndEvent),
    KD_BPMN_CIRCLE(123, "Compensation Interrupting", CompensationInterruptingEvent),
    KD_BPMN_CIRCLE(124, "Compensation Boundary Interrupting", CompensationBoundaryInterruptingEvent),
    KD_BPMN_CIRCLE(125, "Compensation Throwing", CompensationThrowingEvent),
    KD_BPMN_CIRCLE(126, "Compensation End", CompensationEndEvent),
    KD_BPMN_CIRCLE(127, "Signal Standard", SignalStandardEvent),
    KD_BPMN_CIRCLE(128, "Signal Interrupting", SignalInterruptingEvent),
    KD_BPMN_CIRCLE(129, "Signal Non-Interrupting", SignalNonInterruptingEvent),
    KD_BPMN_CIRCLE(130, "Signal Catching", SignalCatchingEvent),
    KD_BPMN_CIRCLE(131, "Signal Boundary Interrupting", SignalBoundaryInterruptingEvent),
    KD_BPMN_CIRCLE(132, "Signal Boundary Non-Interrupting", SignalBoundaryNonInterruptingEvent),
    KD_BPMN_CIRCLE(133, "Signal Throwing", SignalThrowingEvent),
    KD_BPMN_CIRCLE(134, "Signal End", SignalEndEvent),
    KD_BPMN_CIRCLE(135, "Multiple Standard", MultipleStandardEvent),
    KD_BPMN_CIRCLE(136, "Multiple Interrupting", MultipleInterruptingEvent),
    KD_BPMN_CIRCLE(137, "Multiple Non-Interrupting", MultipleNonInterruptingEvent),
    KD_BPMN_CIRCLE(138, "Multiple Catching", MultipleCatchingEvent),
    KD_BPMN_CIRCLE(139, "Multiple Boundary Interrupting", MultipleBoundaryInterruptingEvent),
    KD_BPMN_CIRCLE(140, "Multiple Boundary Non-Interrupting", MultipleBoundaryNonInterruptingEvent),
    KD_BPMN_CIRCLE(141, "Multiple Throwing", MultipleThrowingEvent),
    KD_BPMN_CIRCLE(142, "Multiple End", MultipleEndEvent),
    KD_BPMN_CIRCLE(143, "Multiple Start", MultipleStartEvent),
    KD_BPMN_CIRCLE(144, "Parallel Multiple Standard", ParallelMultipleStandardEvent),
    KD_BPMN_CIRCLE(145, "Parallel Multiple Interrupting", ParallelMultipleInterruptingEvent),
    KD_BPMN_CIRCLE(146, "Parallel Multiple Non-Interrupting", ParallelMultipleNonInterruptingEvent),
    KD_BPMN_CIRCLE(147, "Parallel Multiple Catching", ParallelMultipleCatchingEvent),
    KD_BPMN_CIRCLE(148, "Parallel Multiple Boundary Interrupting", ParallelMultipleBoundaryInterruptingEvent),
    KD_BPMN_CIRCLE(149, "Parallel Multiple Boundary Non-Interrupting", ParallelMultipleBoundaryNonInterruptingEvent),
};
// The array takes its length from kKDBPMNKindCount, so this holds that constant to 150.
static_assert(sizeof kKDBPMNKinds / sizeof kKDBPMNKinds[0] == 150, "catalogue 10 has 150 kinds");

// The range is tested before the row is read, and a row without a maker gives null as well, so
// callers have to expect null. A valid index returns whatever the row's maker creates.
KDSymbolFactory* KDMakeBPMNFactory(unsigned index)
{
    return index < kKDBPMNKindCount && kKDBPMNKinds[index].kind.make ? kKDBPMNKinds[index].kind.make() : nullptr;
}

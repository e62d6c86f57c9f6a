// Paint context, transform and clip stacks, scales, brush application and the basic drawing
// operations over cairo.
#include "llib/gtk/paintsurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtk/gtk.h>

#include "llib/gtk/imagebridge.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/linedashes.h"

namespace {

// Compares exactly. A matrix that is merely close to the identity counts as different and costs
// NativeTransformGet an inversion, nothing more.
bool IsIdentity(const cairo_matrix_t& m)
{
    return m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1 && m.x0 == 0 && m.y0 == 0;
}

void SetColour(cairo_t* cr, const LGuiColorAlpha& c)
{
    cairo_set_source_rgba(cr, LGuiColorComponent(c.red), LGuiColorComponent(c.green), LGuiColorComponent(c.blue),
                          LGuiAlphaComponent(c.alpha));
}

void SetColour(cairo_t* cr, const LGuiColorRef& c, unsigned char alpha = 255)
{
    cairo_set_source_rgba(cr, LGuiColorComponent(c.red), LGuiColorComponent(c.green), LGuiColorComponent(c.blue),
                          LGuiAlphaComponent(alpha));
}

// The matrix SetMatrixSafely sets; false when it sets none.
bool SafeMatrix(const cairo_matrix_t& matrix, cairo_matrix_t& m)
{
    // m starts as the matrix itself and is nudged only when that fails. On a false return m holds
    // the last attempt and must not be used.
    m = matrix;
    // cairo inverts a matrix that only scales and moves exactly when neither scale is 0.
    if (m.xy == 0 && m.yx == 0 && m.xx != 0 && m.yy != 0 && std::isfinite(m.xx) && std::isfinite(m.yy)) return true;
    // The first turn tests the matrix as given; each later one tests it with a nudge 16 times
    // larger, from 1e-9 up. A matrix of all zeros fails the first test, becomes a scale of 1e-9
    // and passes the second.
    for (double e = 1e-9; e < 1; e *= 16) {
        // cairo_matrix_invert overwrites its argument, so a copy is inverted and m stays usable.
        cairo_matrix_t probe = m;
        if (std::isfinite(m.xx) && std::isfinite(m.yy) && std::isfinite(m.xy) && std::isfinite(m.yx) &&
            cairo_matrix_invert(&probe) == CAIRO_STATUS_SUCCESS)
            return true;
        // Each nudge is added to the original values, not to the previous attempt, so the nudges
        // do not add up.
        m = matrix;
        // A nudge cannot mend an infinity or NaN. Such a matrix is replaced by the identity,
        // keeping those parts of its offset that are finite.
        if (!std::isfinite(m.xx) || !std::isfinite(m.yy) || !std::isfinite(m.xy) || !std::isfinite(m.yx)) {
            cairo_matrix_init_identity(&m);
            m.x0 = std::isfinite(matrix.x0) ? matrix.x0 : 0;
            m.y0 = std::isfinite(matrix.y0) ? matrix.y0 : 0;
        }
        m.xx += e;
        m.yy += e;
    }
    return false;
}

// cairo refuses a matrix that cannot be inverted and stops drawing for good. A collapsing
// transform (a zero scale) becomes one that shrinks everything to far below a pixel instead.
void SetMatrixSafely(cairo_t* cr, const cairo_matrix_t& matrix)
{
    cairo_matrix_t m;
    // When no usable matrix is found, cr keeps the one it has.
    if (SafeMatrix(matrix, m)) cairo_set_matrix(cr, &m);
}

// Sets m followed by ctm.
void SetTransformBefore(cairo_t* cr, const LMatrix<float>& m, const cairo_matrix_t& ctm)
{
    // cairo_matrix_multiply applies its first operand first, so coordinates go through m and then
    // through ctm. The matrix is laid out for row vectors: m00 and m01 are the image of the x
    // axis, m10 and m11 that of the y axis, m30 and m31 the offset.
    cairo_matrix_t t, product;
    cairo_matrix_init(&t, m.m00, m.m01, m.m10, m.m11, m.m30, m.m31);
    cairo_matrix_multiply(&product, &t, &ctm);
    SetMatrixSafely(cr, product);
}

// The context's whole transform: user transform followed by the base transform.
void SetUserTransform(LPaintContext& ctx, const cairo_matrix_t& user)
{
    // The counterpart of NativeTransformGet, which takes the base transform out again.
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &user, &ctx.baseTransform);
    SetMatrixSafely(ctx.cg, m);
}

void AddEllipse(cairo_t* cr, double x, double y, double w, double h)
{
    // Scaling by 0 would put cairo into its error state, so a flat ellipse becomes a line between
    // the corners of its box.
    if (w == 0 || h == 0) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + w, y + h);
        return;
    }
    // A unit circle is moved and scaled into the box: x = 10, y = 20, w = 40, h = 20 gives the
    // centre (30, 30) and the scales 20 and 10. The matrix is restored before anyone strokes, so
    // the pen is not squashed with the circle.
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    // Without a new sub path cairo would join the current point to the start of the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// A stroke inside a saved state keeps the pen under the transform in force when it was set up.
void StrokeWithPen(cairo_t* cr)
{
    cairo_stroke(cr);
}

// Adds the stops to the pattern and hands the same pattern back, so the caller still owns it and
// must destroy it. The count is capped at kLGuiBrushMaxStops, whatever stopCount says. Padding
// carries the end colours on beyond both ends.
cairo_pattern_t* CreateStopsPattern(cairo_pattern_t* pattern, const LGuiGradientStops& stops)
{
    uint64_t count = std::min<uint64_t>(stops.stopCount, kLGuiBrushMaxStops);
    for (uint64_t i = 0; i < count; ++i) {
        const LGuiColorAlpha& c = stops.stopColours[i];
        cairo_pattern_add_color_stop_rgba(pattern, stops.stopPositions[i], LGuiColorComponent(c.red),
                                          LGuiColorComponent(c.green), LGuiColorComponent(c.blue),
                                          LGuiAlphaComponent(c.alpha));
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    return pattern;
}

}  // namespace

// --- LPaintContext ---

LPaintContext::LPaintContext()
{
    // The identity base means that user coordinates are cairo's own until someone sets another
    // base. Both fonts start as the system font, so previousFont is usable before the first
    // SetFont.
    cairo_matrix_init_identity(&baseTransform);
    font.CocoaFontCreate(kLGuiSystemFontFamily, kLGuiSystemFontSize, false, false, 0);
    previousFont.CocoaFontCreate(kLGuiSystemFontFamily, kLGuiSystemFontSize, false, false, 0);
}

LPaintContext::~LPaintContext()
{
    // Frees the transforms that were pushed and not popped; none of them is applied.
    while (transformStack) {
        LListableMatrix<float>* next = transformStack->next;
        delete transformStack;
        transformStack = next;
    }
}

// With a widget the size is in device pixels: 300 x 200 at a scale factor of 2 gives 600 x 400.
// Without one it is the paint size with its fraction cut off.
void LPaintContext::GetClientAreaDimensions(int& w, int& h) const
{
    if (view) {
        w = gtk_widget_get_allocated_width(view);
        h = gtk_widget_get_allocated_height(view);
        int scale = gtk_widget_get_scale_factor(view);
        if (scale > 1) {
            w *= scale;
            h *= scale;
        }
        return;
    }
    w = int(paintWidth);
    h = int(paintHeight);
}

void LPaintContext::SetFont(const LFontAttributes& attributes)
{
    // Units not listed below keep the size of 12. Millimetres are turned into points at 72 to the
    // inch, so 25.4 mm gives 72; the other listed units are taken as they are.
    float size = 12;
    switch (attributes.unitKind) {
    case LFontUnitPoint:
    case LFontUnitPoints:
    case LFontUnitDrawing: size = attributes.size; break;
    case LFontUnitMillimetre: size = float(attributes.size / 25.4 * 72); break;
    default: break;
    }
    LGuiFont made;
    made.CocoaFontCreate(attributes.name, size, (attributes.style & LFontStyleBold) != 0,
                         (attributes.style & LFontStyleItalic) != 0, 0);
    // The outgoing font is copied before it is replaced. One step is remembered: a second call
    // overwrites the first previousFont.
    previousFont = font;
    font = made;
    font.strikeThrough = false;
    // Bold and italic go into the font's creation, while underline is a flag set on the finished
    // font. It has to follow the assignment, which replaces the whole font.
    font.underline = (attributes.style & LFontStyleUnderline) != 0;
}

// --- Transforms ---

void LPaintSurface::NativeTransform(LPaintContext& ctx, const LMatrix<float>& m)
{
    // m is applied to coordinates before the matrix already in force, so successive calls nest,
    // the latest innermost.
    if (!ctx.cg) return;
    cairo_matrix_t ctm;
    cairo_get_matrix(ctx.cg, &ctm);
    SetTransformBefore(ctx.cg, m, ctm);
}

// Reads the user transform, which is cairo's matrix without the base. As the matrix is user times
// base, multiplying by the inverse of the base on the right leaves user: a total scale of 6 over a
// base scale of 2 gives 3. If the base has no inverse, the whole matrix is returned. Without a
// cairo context m is left untouched.
void LPaintSurface::NativeTransformGet(const LPaintContext& ctx, LMatrix<float>& m)
{
    if (!ctx.cg) return;
    cairo_matrix_t ctm;
    cairo_get_matrix(ctx.cg, &ctm);
    if (!IsIdentity(ctx.baseTransform)) {
        cairo_matrix_t inverse = ctx.baseTransform;
        if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) {
            cairo_matrix_t user;
            cairo_matrix_multiply(&user, &ctm, &inverse);
            ctm = user;
        }
    }
    m.m00 = float(ctm.xx);
    m.m01 = float(ctm.yx);
    m.m10 = float(ctm.xy);
    m.m11 = float(ctm.yy);
    m.m30 = float(ctm.x0);
    m.m31 = float(ctm.y0);
}

void LPaintSurface::NativeTransformReset(LPaintContext& ctx)
{
    if (!ctx.cg) return;
    // Goes back to the base transform and not to cairo's identity, so the drawing keeps its place
    // on the target.
    SetMatrixSafely(ctx.cg, ctx.baseTransform);
}

void LPaintSurface::TransformReset(LPaintContext& ctx, const LMatrix<float>& m)
{
    if (!ctx.cg) return;
    // The base as NativeTransformReset sets it and m after it, set once.
    cairo_matrix_t base;
    // With cairo already in error or a base that no nudge can mend, the two separate steps are
    // taken. Otherwise base holds the matrix that NativeTransformReset would have set, nudges
    // included, so both ways agree.
    if (cairo_status(ctx.cg) != CAIRO_STATUS_SUCCESS || !SafeMatrix(ctx.baseTransform, base)) {
        NativeTransformReset(ctx);
        NativeTransform(ctx, m);
        return;
    }
    SetTransformBefore(ctx.cg, m, base);
}

void LPaintSurface::TransformStackPush(LPaintContext& ctx)
{
    // Every push is kept, even of a transform that cannot be inverted, so that each pop
    // undoes exactly its own push.
    LMatrix<float> m;
    // The user transform is stored without the base, and TransformStackPop puts the base back on.
    // Without a cairo context a node is pushed all the same, to keep pushes and pops in step.
    NativeTransformGet(ctx, m);
    LListableMatrix<float>* node = new LListableMatrix<float>(m);
    node->next = ctx.transformStack;
    ctx.transformStack = node;
}

// Sets the stored transform outright, so everything done to the matrix since the push is dropped.
// An empty stack is left alone, and without a cairo context the node is still removed and freed.
void LPaintSurface::TransformStackPop(LPaintContext& ctx)
{
    LListableMatrix<float>* node = ctx.transformStack;
    if (!node) return;
    ctx.transformStack = node->next;
    if (ctx.cg) {
        cairo_matrix_t user;
        cairo_matrix_init(&user, node->matrix.m00, node->matrix.m01, node->matrix.m10, node->matrix.m11,
                          node->matrix.m30, node->matrix.m31);
        SetUserTransform(ctx, user);
    }
    delete node;
}

// Drops the stored transforms without applying them, then returns to the base.
void LPaintSurface::TransformStackClear(LPaintContext& ctx)
{
    while (ctx.transformStack) {
        LListableMatrix<float>* next = ctx.transformStack->next;
        delete ctx.transformStack;
        ctx.transformStack = next;
    }
    NativeTransformReset(ctx);
}

// --- Clips ---

void LPaintSurface::ClipStackPush(LPaintContext& ctx)
{
    if (!ctx.cg) return;
    // cairo has no clip stack of its own, so a whole saved state stands for one level. Other
    // cairo_save and cairo_restore pairs must nest properly with these levels, or a pop would end
    // the wrong state.
    cairo_save(ctx.cg);
    ++ctx.clipDepth;
}

void LPaintSurface::ClipStackPop(LPaintContext& ctx)
{
    // At depth 0 there is no state of ours to restore; going on would undo a cairo_save made
    // elsewhere.
    if (ctx.clipDepth == 0 || !ctx.cg) return;
    cairo_matrix_t ctm;
    // cairo_restore brings back the old matrix along with the old clip. Reading the current matrix
    // first and setting it again keeps clips and transforms independent. Source, pen and
    // antialiasing do return to their values at the push.
    cairo_get_matrix(ctx.cg, &ctm);
    cairo_restore(ctx.cg);
    --ctx.clipDepth;
    cairo_set_matrix(ctx.cg, &ctm);
}

// Each pop lowers clipDepth by one, so the loop ends with the clip that was in force before the
// first level.
void LPaintSurface::ClipReset(LPaintContext& ctx)
{
    while (ctx.clipDepth > 0 && ctx.cg) ClipStackPop(ctx);
    if (ctx.cg) cairo_new_path(ctx.cg);
}

void LPaintSurface::_ClipIntersect(LPaintContext& ctx, const cairo_path_t* const& path)
{
    if (!ctx.cg || !path) return;
    // The first clip opens a level by itself, so that ClipReset can remove it. At a greater depth
    // the narrowing belongs to the top level and goes away with its pop.
    if (ctx.clipDepth == 0) {
        cairo_save(ctx.cg);
        ++ctx.clipDepth;
    }
    cairo_new_path(ctx.cg);
    cairo_append_path(ctx.cg, path);
    cairo_set_fill_rule(ctx.cg, CAIRO_FILL_RULE_EVEN_ODD);
    LPaintNoteClip();
    cairo_clip(ctx.cg);
}

// --- Scales ---

namespace {

// Steps 2 and 3 of a scale change: the image of (1, 1), then the flipped reset for modes 0 and 2.
void BeginScale(LPaintContext& ctx, float& oldX, float& oldY, int mode)
{
    cairo_matrix_t m;
    cairo_get_matrix(ctx.cg, &m);
    // x and y of the point (1, 1) under the current matrix, read before the reset below changes
    // it.
    oldX = float(m.xx + m.xy + m.x0);
    oldY = float(m.yx + m.yy + m.y0);
    // An even mode keeps just the offset of the matrix and turns the y axis over: (x, y) lands on
    // (x0 + x, y0 - 1 - y). With an offset of (5, 100), the point (0, 0) goes to (5, 99). Odd
    // modes keep the matrix, so the new scale multiplies the old one.
    if ((mode & 1) == 0) {
        cairo_identity_matrix(ctx.cg);
        cairo_translate(ctx.cg, m.x0, m.y0 - 1);
        cairo_scale(ctx.cg, 1, -1);
    }
}

// A surface without a size (an image painter) or a wild factor must not leave cairo with a
// matrix it refuses.
void ScaleSafely(cairo_t* cr, double sx, double sy)
{
    // Does what cairo_scale would, with the scale applied before the existing matrix, but goes
    // through SetMatrixSafely.
    cairo_matrix_t m, scale, product;
    cairo_get_matrix(cr, &m);
    cairo_matrix_init_scale(&scale, sx, sy);
    cairo_matrix_multiply(&product, &scale, &m);
    SetMatrixSafely(cr, product);
}

}  // namespace

void LPaintSurface::SetScale(LPaintContext& ctx, float sx, float sy, float& oldX, float& oldY, ScaleMode mode)
{
    // A zero factor returns before anything changes; oldX and oldY are then not written either.
    if (sx == 0 || sy == 0 || !ctx.cg) return;
    BeginScale(ctx, oldX, oldY, mode);
    // Bit 1 of the mode asks for one scale on both axes, taken from the smaller factor and so the
    // larger of the two scales. With sx = 2 and sy = 4 both axes get 0.5; without the bit they get
    // 0.5 and 0.25.
    if (mode & 2) {
        double s = 1.0 / std::min(sx, sy);
        ScaleSafely(ctx.cg, s, s);
    } else {
        ScaleSafely(ctx.cg, 1.0 / sx, 1.0 / sy);
    }
}

void LPaintSurface::SetScaleFromLogicalExtents(LPaintContext& ctx, int w, int h, float& oldX, float& oldY,
                                               ScaleMode mode)
{
    if (w == 0 || h == 0 || !ctx.cg) return;
    BeginScale(ctx, oldX, oldY, mode);
    // Fits w by h logical units to the surface's own width and height. For a surface of 800 x 600
    // and extents of 400 x 400 the uniform scale is 600 / 400 = 1.5; without the bit the axes get
    // 2 and 1.5.
    if (mode & 2) {
        float s = float(std::min(width, height)) / float(std::max(w, h));
        ScaleSafely(ctx.cg, s, s);
    } else {
        ScaleSafely(ctx.cg, float(width) / float(w), float(height) / float(h));
    }
}

void LPaintSurface::GetScale(LPaintContext& ctx, float& sx, float& sy) const
{
    if (!ctx.cg) return;
    cairo_matrix_t m;
    cairo_get_matrix(ctx.cg, &m);
    // Gives the reciprocal, matching the factors SetScale takes: a matrix scale of 0.5 reads as 2.
    // It looks at cairo's whole matrix, base included, and sy comes back negative after the flip
    // in BeginScale.
    sx = float(1.0 / (m.xx + m.xy));
    sy = float(1.0 / (m.yx + m.yy));
}

// --- Brushes and line styles ---

void LPaintSurface::_GradientStopCallback(const LGuiGradientStops& stops, double in, double out[4])
{
    // Mixes the two stops around the position, channel by channel. The stop positions must not
    // decrease, as the search moves forward only. No stops give transparent black and a single
    // stop gives its own colour everywhere.
    uint64_t count = std::min<uint64_t>(stops.stopCount, kLGuiBrushMaxStops);
    if (count == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    auto channel = [&](uint64_t i, int c) -> float {
        const LGuiColorAlpha& s = stops.stopColours[i];
        switch (c) {
        case 0: return float(LGuiColorComponent(s.red));
        case 1: return float(LGuiColorComponent(s.green));
        case 2: return float(LGuiColorComponent(s.blue));
        default: return float(LGuiAlphaComponent(s.alpha));
        }
    };
    if (count == 1) {
        for (int c = 0; c < 4; ++c) out[c] = channel(0, c);
        return;
    }
    float t = float(in);
    uint64_t k = 0;
    while (k + 2 < count && stops.stopPositions[k + 1] < t) ++k;
    // k stops at count - 2 at the latest, so k + 1 is a valid stop. With stops at 0, 0.5 and 1 and
    // an input of 0.75, k is 1 and the fraction 0.5, an even mix of the last two.
    float p0 = stops.stopPositions[k], p1 = stops.stopPositions[k + 1];
    // Beyond the last stop the last colour holds.
    if (t > p1 && k + 2 == count) {
        for (int c = 0; c < 4; ++c) out[c] = channel(k + 1, c);
        return;
    }
    // Two stops at the same place would divide by zero; the fraction 0 picks the earlier one's
    // colour.
    float fraction = std::fabs(p1 - p0) < 1.1920929e-7f ? 0.0f : (t - p0) / (p1 - p0);
    for (int c = 0; c < 4; ++c) {
        float v0 = channel(k, c), v1 = channel(k + 1, c);
        out[c] = v0 + (v1 - v0) * fraction;
    }
}

// Paints everything inside the current clip, so callers narrow the clip or open a group first. The
// context holds its own reference to the pattern, so destroying it here is fine.
void LPaintSurface::ApplyLinearGradient(const LPaintContext& ctx, const LGuiBrushGradientLinear& brush)
{
    if (!ctx.cg) return;
    cairo_pattern_t* pattern =
        CreateStopsPattern(cairo_pattern_create_linear(brush.startX, brush.startY, brush.endX, brush.endY), brush);
    cairo_set_source(ctx.cg, pattern);
    cairo_paint(ctx.cg);
    cairo_pattern_destroy(pattern);
}

// cairo's radial patterns are circles, so the ellipse is a circle of radius rx drawn under a y
// scale of ry / rx. The centre is divided by that scale to land in the right place: rx = 50, ry =
// 25 and cy = 100 give a scale of 0.5 and a centre at 200, which comes out at 100. The scale stays
// on ctx.cg, so the caller has to save and restore around the call.
void LPaintSurface::ApplyRadialGradient(const LPaintContext& ctx, const LGuiBrushGradientRadial& brush)
{
    if (!ctx.cg) return;
    double rx = brush.radiusX, ry = brush.radiusY, cx = brush.centreX, cy = brush.centreY;
    double s = 0, centreY = 0;
    if (std::fabs(rx) >= 1.1920928955078125e-07) {
        s = ry / rx;
        centreY = s != 0 ? cy / s : 0;
    }
    if (s == 0 || !std::isfinite(s) || !std::isfinite(centreY)) return;  // a flat ellipse covers nothing
    // Must come before cairo_set_source, which ties the pattern to the matrix in force at that
    // moment.
    cairo_scale(ctx.cg, 1, s);
    // The outer circle comes first and the centre second, so stop 0 lies on the rim and stop 1 in
    // the middle. Outside the rim the padding repeats the colour of stop 0.
    cairo_pattern_t* pattern =
        CreateStopsPattern(cairo_pattern_create_radial(cx, centreY, std::fabs(rx), cx, centreY, 0), brush);
    cairo_set_source(ctx.cg, pattern);
    cairo_paint(ctx.cg);
    cairo_pattern_destroy(pattern);
}

void LPaintSurface::ApplyTexturePattern(const LPaintContext& ctx, const LGuiTextureBrush& brush)
{
    if (!ctx.cg) return;
    cairo_surface_t* surface = brush.image.GetSurface();
    if (!surface) {
        // Without a picture the source becomes fully transparent, so the caller's fill or paint
        // adds nothing instead of reusing an old colour.
        cairo_set_source_rgba(ctx.cg, 0, 0, 0, 0);
        return;
    }
    // The texture paints its own colours, tiled from the origin and turned by the brush angle.
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // A pattern matrix leads from user space to the picture, the opposite way to a drawing
    // transform. To turn the picture by the angle, in radians, its inverse is set.
    cairo_matrix_init_rotate(&m, brush.angle);
    if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(ctx.cg, pattern);
    cairo_pattern_destroy(pattern);
}

void LPaintSurface::ApplyLineStyle(const LPaintContext& ctx, float w, const LLineStyle* style)
{
    if (!ctx.cg) return;
    // Width 0 asks for a hairline: the width that the user transform turns into about one unit.
    // Scales of 2 and 4 give r = 2 and a width of 0.5, which is 1 unit on one axis and 2 on the
    // other. A transform collapsed to nothing gets width 1.
    if (w == 0) {
        LMatrix<float> m;
        NativeTransformGet(ctx, m);
        double r0 = std::sqrt(double(m.m00) * m.m00 + double(m.m01) * m.m01 + double(m.m02) * m.m02);
        double r1 = std::sqrt(double(m.m10) * m.m10 + double(m.m11) * m.m11 + double(m.m12) * m.m12);
        double r = std::min(r0, r1);
        w = r > 0 ? float(1.0 / r) : 1.0f;
    }
    cairo_set_line_width(ctx.cg, w);
    if (!style) return;

    // cairo has one cap for both ends of a line, and startCap decides it. A round dash cap
    // overrides it on dashed lines.
    cairo_line_cap_t cap = style->startCap == 1 ? CAIRO_LINE_CAP_SQUARE
                           : style->startCap == 2 ? CAIRO_LINE_CAP_ROUND
                                                  : CAIRO_LINE_CAP_BUTT;
    if (style->dashStyle != 0 && style->dashCap == 1) cap = CAIRO_LINE_CAP_ROUND;
    cairo_set_line_cap(ctx.cg, cap);
    // Square and round caps lengthen each dash by half the width at both ends, so the dash
    // computation is told whether one is in force.
    bool capped = cap != CAIRO_LINE_CAP_BUTT;

    double dashes[kLLineStyleDashesMax];
    double phase = 0;
    const int n = LLineStyleDashes(style->dashStyle, w, capped, style->dashOffset, style->customDashPattern,
                                   style->customDashCount, dashes, phase);
    // A count of 0 turns dashing off, which also clears dashes left over from an earlier style.
    cairo_set_dash(ctx.cg, n ? dashes : nullptr, n, phase);

    if (style->lineJoin == 2) {
        cairo_set_line_join(ctx.cg, CAIRO_LINE_JOIN_ROUND);
    } else if (style->lineJoin == 1) {
        cairo_set_line_join(ctx.cg, CAIRO_LINE_JOIN_BEVEL);
    } else {
        cairo_set_line_join(ctx.cg, CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(ctx.cg, style->miterLimit);
    }
}

// --- Integer pixel lines ---

void LPaintSurface::MoveToPoint(LPaintContext& ctx, int x, int y)
{
    if (!ctx.cg) return;
    // Half a unit moves the line onto pixel centres: a line one wide at y = 10 covers 10 to 11
    // instead of straddling 9.5 to 10.5. With exactPixel the coordinates are used as they come.
    double o = ctx.exactPixel ? 0 : 0.5;
    cairo_new_path(ctx.cg);
    cairo_move_to(ctx.cg, x + o, y + o);
}

void LPaintSurface::DrawLine(LPaintContext& ctx, int x1, int y1, int x2, int y2)
{
    if (!ctx.cg) return;
    double o = ctx.exactPixel ? 0 : 0.5;
    cairo_new_path(ctx.cg);
    cairo_move_to(ctx.cg, x1 + o, y1 + o);
    cairo_line_to(ctx.cg, x2 + o, y2 + o);
    cairo_stroke(ctx.cg);
}

void LPaintSurface::DrawLines(LPaintContext& ctx, const LPoint* points, unsigned long count)
{
    // Draws an open line through the points with the pen and source already set. A single point
    // yields a move without a line, which cairo strokes as nothing.
    if (!ctx.cg || !points || count == 0) return;
    double o = ctx.exactPixel ? 0 : 0.5;
    MoveToPoint(ctx, points[0].x, points[0].y);
    for (unsigned long i = 1; i < count; ++i) cairo_line_to(ctx.cg, points[i].x + o, points[i].y + o);
    cairo_stroke(ctx.cg);
}

// --- Brush strokes ---

void LPaintSurface::SetAntialias(LPaintContext& ctx, bool on)
{
    // The flag is remembered even without a cairo context.
    ctx.antialias = on;
    if (ctx.cg) cairo_set_antialias(ctx.cg, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void LPaintSurface::DrawLine(LPaintContext& ctx, float x1, float y1, float x2, float y2, const LGuiBrush& brush,
                             float w, const LLineStyle* style)
{
    if (!ctx.cg) return;
    // Keeps the style's cap, join and dashes, and the colour, from reaching later drawing.
    cairo_save(ctx.cg);
    ApplyLineStyle(ctx, w, style);
    SetColour(ctx.cg, brush.colour);
    double o = ctx.exactPixel ? 0 : 0.5;
    cairo_new_path(ctx.cg);
    cairo_move_to(ctx.cg, x1 + o, y1 + o);
    cairo_line_to(ctx.cg, x2 + o, y2 + o);
    StrokeWithPen(ctx.cg);
    cairo_restore(ctx.cg);
}

void LPaintSurface::DrawRectangle(LPaintContext& ctx, const LBoundingBox2T<float>& box, const LGuiBrush& brush,
                                  float w, const LLineStyle* style)
{
    if (!ctx.cg) return;
    cairo_save(ctx.cg);
    ApplyLineStyle(ctx, w, style);
    SetColour(ctx.cg, brush.colour);
    cairo_new_path(ctx.cg);
    // The stroke is centred on the edges of the box, so half of the line width falls outside it.
    cairo_rectangle(ctx.cg, box.left, box.top, box.right - box.left, box.bottom - box.top);
    StrokeWithPen(ctx.cg);
    cairo_restore(ctx.cg);
}

void LPaintSurface::DrawEllipse(LPaintContext& ctx, float x, float y, float w, float h, const LGuiBrush& brush,
                                float lineWidth, const LLineStyle* style)
{
    if (!ctx.cg) return;
    cairo_save(ctx.cg);
    ApplyLineStyle(ctx, lineWidth, style);
    SetColour(ctx.cg, brush.colour);
    cairo_set_line_width(ctx.cg, lineWidth);
    cairo_new_path(ctx.cg);
    AddEllipse(ctx.cg, x, y, w, h);
    StrokeWithPen(ctx.cg);
    cairo_restore(ctx.cg);
}

// --- Rectangle fills ---

void LPaintSurface::FillRect(LPaintContext& ctx, const LGuiBrush& brush, float x, float y, float w, float h)
{
    // kind must match the brush's real type, as the casts are not checked at run time. An unknown
    // kind draws nothing.
    switch (brush.kind) {
    case LGuiBrushKindSolid: _FillRect(ctx, static_cast<const LGuiSolidBrush&>(brush), x, y, w, h); break;
    case LGuiBrushKindGradientLinear:
        _FillRect(ctx, static_cast<const LGuiBrushGradientLinear&>(brush), x, y, w, h);
        break;
    case LGuiBrushKindGradientRadial:
        _FillRect(ctx, static_cast<const LGuiBrushGradientRadial&>(brush), x, y, w, h);
        break;
    case LGuiBrushKindTexture: _FillRect(ctx, static_cast<const LGuiTextureBrush&>(brush), x, y, w, h); break;
    default: break;
    }
}

// Narrows the clip to a rectangle; the caller saves and restores the state around it.
static void LPaintClipToRect(cairo_t* cg, double x, double y, double w, double h)
{
    // The clip is fixed under the matrix of this moment; later moves or scales do not shift it.
    cairo_new_path(cg);
    cairo_rectangle(cg, x, y, w, h);
    cairo_set_fill_rule(cg, CAIRO_FILL_RULE_WINDING);
    LPaintNoteClip();
    cairo_clip(cg);
}

void LPaintSurface::_FillRect(LPaintContext& ctx, const LGuiSolidBrush& brush, float x, float y, float w, float h)
{
    if (!ctx.cg) return;
    SetColour(ctx.cg, brush.colour);
    cairo_new_path(ctx.cg);
    cairo_rectangle(ctx.cg, x, y, w, h);
    cairo_fill(ctx.cg);
}

void LPaintSurface::_FillRect(LPaintContext& ctx, const LGuiBrushGradientLinear& brush, float x, float y, float w,
                              float h)
{
    if (!ctx.cg) return;
    cairo_save(ctx.cg);
    LPaintClipToRect(ctx.cg, x, y, w, h);
    ApplyLinearGradient(ctx, brush);
    cairo_restore(ctx.cg);
}

void LPaintSurface::_FillRect(LPaintContext& ctx, const LGuiBrushGradientRadial& brush, float x, float y, float w,
                              float h)
{
    if (!ctx.cg) return;
    // The saved state takes back both the clip and the y scale that ApplyRadialGradient leaves
    // behind.
    cairo_save(ctx.cg);
    LPaintClipToRect(ctx.cg, x, y, w, h);
    ApplyRadialGradient(ctx, brush);
    cairo_restore(ctx.cg);
}

void LPaintSurface::_FillRect(LPaintContext& ctx, const LGuiTextureBrush& brush, float x, float y, float w, float h)
{
    if (!ctx.cg) return;
    cairo_save(ctx.cg);
    cairo_new_path(ctx.cg);
    cairo_rectangle(ctx.cg, x, y, w, h);
    // The texture is tiled from the origin of user space and not from (x, y), so neighbouring
    // rectangles continue the same pattern.
    ApplyTexturePattern(ctx, brush);
    cairo_fill(ctx.cg);
    cairo_restore(ctx.cg);
}

void LPaintSurface::_FillRectGradient(LPaintContext& ctx, const LGuiColorAlpha& from, const LGuiColorAlpha& to,
                                      bool vertical, int x, int y, int w, int h)
{
    if (!ctx.cg) return;
    // The gradient runs exactly along the rectangle: with x = 10 and w = 100 a horizontal one goes
    // from 10 to 110.
    cairo_pattern_t* pattern = vertical ? cairo_pattern_create_linear(x, y, x, y + h)
                                        : cairo_pattern_create_linear(x, y, x + w, y);
    cairo_pattern_add_color_stop_rgba(pattern, 0, LGuiColorComponent(from.red), LGuiColorComponent(from.green),
                                      LGuiColorComponent(from.blue), LGuiAlphaComponent(from.alpha));
    cairo_pattern_add_color_stop_rgba(pattern, 1, LGuiColorComponent(to.red), LGuiColorComponent(to.green),
                                      LGuiColorComponent(to.blue), LGuiAlphaComponent(to.alpha));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    cairo_save(ctx.cg);
    // Set before the clip, so that its edges are hard and no half-covered pixels appear around the
    // rectangle.
    cairo_set_antialias(ctx.cg, CAIRO_ANTIALIAS_NONE);
    LPaintClipToRect(ctx.cg, x, y, w, h);
    cairo_set_source(ctx.cg, pattern);
    cairo_paint(ctx.cg);
    cairo_restore(ctx.cg);
    cairo_pattern_destroy(pattern);
}

void LPaintSurface::FillRectCheckerPattern(LPaintContext& ctx, int x, int y, int w, int h, int cell,
                                           LGuiColorRef first, LGuiColorRef second, int phaseX, int phaseY)
{
    if (!ctx.cg) return;
    if (cell == 0) cell = 16;
    // Brings a negative phase into the positive range, as % keeps the sign in C++. The pattern
    // repeats every two cells, so adding 2 * cell changes nothing visible: with cell = 16, a phase
    // of -5 becomes 27.
    if (phaseX < 0) phaseX = 2 * cell + (phaseX % (2 * cell));
    if (phaseY < 0) phaseY = 2 * cell + (phaseY % (2 * cell));
    // The first colour covers the whole area, and the loop adds just the cells of the second.
    FillRectAA(ctx, first, 255, float(x), float(y), float(w), float(h));
    // How far the area's corner lies inside its first cell; a phase of 27 with cells of 16 gives
    // 11.
    int ox = std::abs(phaseX % cell), oy = std::abs(phaseY % cell);
    int rows = (h + oy) / cell;
    if (rows < 0) return;
    int columns = (w + ox) / cell;
    // True when exactly one of the phases is an odd number of cells in, which swaps the colours.
    // With both phases 0 the top left cell gets the second colour.
    bool parity = (((phaseX / cell) % 2) == 1) != (((phaseY / cell) % 2) == 1);
    for (int r = 0; r <= rows; ++r) {
        // A partly hidden first row begins at y and is shortened by oy: with oy = 4 and cells of
        // 16 it is 12 high, and the next row starts at y + 12.
        bool firstRow = oy != 0 && r == 0;
        int top = firstRow ? y : y - oy + r * cell;
        // The last row is cut at the bottom edge. When the cells fit exactly, the loop's extra row
        // comes out with height 0 and is skipped below.
        int cellH = std::min(cell - (firstRow ? oy : 0), y + h - top);
        for (int c = 0; c <= columns; ++c) {
            if (((parity ? 1 : 0) ^ c) % 2 != 0) continue;
            bool firstColumn = ox != 0 && c == 0;
            int left = firstColumn ? x : x - ox + c * cell;
            int cellW = std::min(cell - (firstColumn ? ox : 0), x + w - left);
            if (cellW > 0 && cellH > 0) FillRectAA(ctx, second, 255, float(left), float(top), float(cellW), float(cellH));
        }
        parity = !parity;
    }
}

// --- Simple anti-aliased operations ---

void LPaintSurface::DrawFrameAA(LPaintContext& ctx, LGuiColorRef colour, float x, float y, float w, float h,
                                float lineWidth)
{
    if (!ctx.cg) return;
    SetColour(ctx.cg, colour);
    cairo_set_line_width(ctx.cg, lineWidth);
    cairo_new_path(ctx.cg);
    cairo_rectangle(ctx.cg, x, y, w, h);
    cairo_stroke(ctx.cg);
}

void LPaintSurface::DrawLineAA(LPaintContext& ctx, LGuiColorRef colour, float x1, float y1, float x2, float y2,
                               float lineWidth)
{
    if (!ctx.cg) return;
    SetColour(ctx.cg, colour);
    cairo_set_line_width(ctx.cg, lineWidth);
    cairo_move_to(ctx.cg, x1, y1);
    cairo_line_to(ctx.cg, x2, y2);
    cairo_stroke(ctx.cg);
}

void LPaintSurface::FillRectAA(LPaintContext& ctx, LGuiColorRef colour, unsigned char alpha, float x, float y,
                               float w, float h)
{
    if (!ctx.cg) return;
    SetColour(ctx.cg, colour, alpha);
    cairo_new_path(ctx.cg);
    cairo_rectangle(ctx.cg, x, y, w, h);
    cairo_fill(ctx.cg);
}

void LPaintSurface::DrawEllipseAA(LPaintContext& ctx, LGuiColorRef colour, float left, float top, float right,
                                  float bottom, float lineWidth)
{
    if (!ctx.cg) return;
    SetColour(ctx.cg, colour);
    cairo_set_line_width(ctx.cg, lineWidth);
    cairo_new_path(ctx.cg);
    AddEllipse(ctx.cg, left, top, right - left, bottom - top);
    cairo_stroke(ctx.cg);
}

void LPaintSurface::FillEllipseAA(LPaintContext& ctx, LGuiColorRef colour, float left, float top, float right,
                                  float bottom)
{
    if (!ctx.cg) return;
    cairo_new_path(ctx.cg);
    // A box without width or height becomes AddEllipse's line, which encloses no area, so the fill
    // paints nothing.
    AddEllipse(ctx.cg, left, top, right - left, bottom - top);
    SetColour(ctx.cg, colour);
    cairo_fill(ctx.cg);
}

// --- Images and clearing ---

namespace {

// On a PDF a picture drawn on many pages (a photo across page tiles) is embedded once: the
// surface made for a buffer is kept with the PDF surface and given to cairo again, which
// writes one image object per surface. A kept surface is used again only for the same pixel
// memory, sizes and sampled contents.
struct LPDFImageCacheEntry {
    // Kept for comparing addresses and not read through, so the pixels need not outlive the
    // drawing call for the lookup's sake.
    const uint8_t* data;
    int32_t width, height;
    uint64_t rowBytes;
    uint64_t sample;
    // The entry owns one reference, released when the cache is destroyed.
    cairo_surface_t* surface;
};

// Belongs to the PDF surface through its user data and is deleted with it. Entries are not dropped
// earlier, so each distinct picture stays until the document's surface is gone.
struct LPDFImageCache {
    std::vector<LPDFImageCacheEntry> entries;
    ~LPDFImageCache()
    {
        for (LPDFImageCacheEntry& e : entries) cairo_surface_destroy(e.surface);
    }
};

// cairo tells user data apart by the address of the key, so this one object must serve for both
// setting and getting.
const cairo_user_data_key_t kLPDFImageCacheKey = {};

// FNV-1a over up to 4,096 bytes spread over the pixels.
uint64_t LSampleImageBytes(const uint8_t* data, uint64_t size)
{
    uint64_t hash = 14695981039346656037ull;
    // The division rounds down, so up to 8,191 bytes the step is 1 and all of them are read;
    // 1,000,000 bytes give a step of 244.
    const uint64_t step = size > 4096 ? size / 4096 : 1;
    for (uint64_t i = 0; i < size; i += step) hash = (hash ^ data[i]) * 1099511628211ull;
    // The stride can jump over the last byte, so it is mixed in separately.
    if (size) hash = (hash ^ data[size - 1]) * 1099511628211ull;
    return hash;
}

// The surface to draw buffer with, owned by the caller (one more reference when kept).
cairo_surface_t* LImageSurfaceForTarget(cairo_t* cg, const LImageBuffer& buffer)
{
    LCGImageRefReader reader;
    cairo_surface_t* target = cairo_get_target(cg);
    const uint8_t* data = buffer.GetData();
    // Targets other than PDF get a fresh surface for each call, and so does a buffer without valid
    // pixels.
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_PDF || !data || !buffer.IsValid())
        return reader.CreateImageRefFromImageBuffer(buffer, false);
    auto* cache = static_cast<LPDFImageCache*>(cairo_surface_get_user_data(target, &kLPDFImageCacheKey));
    if (!cache) {
        cache = new LPDFImageCache;
        // On success the PDF surface takes ownership of the cache. On failure nobody would free
        // it, so it is deleted and the picture is drawn without being kept.
        if (cairo_surface_set_user_data(target, &kLPDFImageCacheKey, cache,
                                        [](void* p) { delete static_cast<LPDFImageCache*>(p); }) !=
            CAIRO_STATUS_SUCCESS) {
            delete cache;
            return reader.CreateImageRefFromImageBuffer(buffer, false);
        }
    }
    const uint64_t size = uint64_t(buffer.rowBytes) * uint64_t(buffer.heightPixels);
    const uint64_t sample = LSampleImageBytes(data, size);
    for (const LPDFImageCacheEntry& e : cache->entries)
        if (e.data == data && e.width == buffer.widthPixels && e.height == buffer.heightPixels &&
            e.rowBytes == uint64_t(buffer.rowBytes) && e.sample == sample)
            return cairo_surface_reference(e.surface);
    cairo_surface_t* image = reader.CreateImageRefFromImageBuffer(buffer, false);
    if (!image) return nullptr;
    // The cache takes a reference of its own, so the caller's cairo_surface_destroy does not free
    // the kept surface.
    cache->entries.push_back({data, buffer.widthPixels, buffer.heightPixels, uint64_t(buffer.rowBytes), sample,
                              cairo_surface_reference(image)});
    return image;
}

}  // namespace

void LPaintSurface::DrawImage(LPaintContext& ctx, const LImageBuffer& buffer, float x, float y, float w, float h,
                              float opacity, LImageInterpolationMode)
{
    if (!ctx.cg) return;
    // A zero or non-finite size would give a scale that puts cairo into its error state. Negative
    // sizes pass and mirror the picture.
    if (!(w != 0) || !(h != 0) || !std::isfinite(w) || !std::isfinite(h)) return;
    cairo_surface_t* image = LImageSurfaceForTarget(ctx.cg, buffer);
    if (!image) return;
    float oldAlpha = ctx.globalAlpha;
    ctx.globalAlpha = opacity;
    int iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
    cairo_save(ctx.cg);
    // Clipped before the move and scale, in the caller's coordinates; it cuts off the soft edge
    // that smoothing would spread past the box.
    LPaintClipToRect(ctx.cg, x, y, w, h);
    cairo_translate(ctx.cg, x, y);
    // Maps the picture's pixels onto the box: 200 x 100 pixels in a box of 50 x 50 give the scales
    // 0.25 and 0.5.
    cairo_scale(ctx.cg, double(w) / iw, double(h) / ih);
    cairo_set_source_surface(ctx.cg, image, 0, 0);
    cairo_paint_with_alpha(ctx.cg, opacity);
    cairo_restore(ctx.cg);
    cairo_surface_destroy(image);
    ctx.globalAlpha = oldAlpha;
}

void LPaintSurface::DrawImage(LPaintContext& ctx, const LGuiImage& image, float x, float y, float w, float h,
                              float opacity, LImageInterpolationMode)
{
    if (!ctx.cg) return;
    float oldAlpha = ctx.globalAlpha;
    ctx.globalAlpha = opacity;
    // Position and size lose their fractions here, so 10.7 is drawn at 10.
    image.DrawTransparent(ctx.cg, int(x), int(y), int(w), int(h), opacity);
    ctx.globalAlpha = oldAlpha;
}

void LPaintSurface::Clear(LPaintContext& ctx, const LGuiColorAlpha& colour)
{
    if (!ctx.cg) return;
    // A widget is asked to redraw. Any other target is first erased to transparent, as a
    // translucent colour would otherwise blend with what was there. Both then get the fill, with
    // the operator already back to normal.
    if (ctx.view) {
        gtk_widget_queue_draw(ctx.view);
    } else {
        cairo_save(ctx.cg);
        cairo_set_operator(ctx.cg, CAIRO_OPERATOR_CLEAR);
        cairo_new_path(ctx.cg);
        cairo_rectangle(ctx.cg, ctx.paintX, ctx.paintY, ctx.paintWidth, ctx.paintHeight);
        cairo_fill(ctx.cg);
        cairo_restore(ctx.cg);
    }
    FillRect(ctx, LGuiSolidBrush(colour), float(int(ctx.paintX)), float(int(ctx.paintY)), float(int(ctx.paintWidth)),
             float(int(ctx.paintHeight)));
}

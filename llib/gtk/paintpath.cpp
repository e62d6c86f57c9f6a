// Stroking, filling and clipping with graphics paths; rounded boxes.
#include <cairo.h>

#include "llib/gtk/paintsurface.h"
#include "llib/gtk/textdraw.h"
#include "llib/gui/graphicspath.h"

namespace {

void SetColour(cairo_t* cr, const LGuiColorAlpha& c)
{
    cairo_set_source_rgba(cr, LGuiColorComponent(c.red), LGuiColorComponent(c.green), LGuiColorComponent(c.blue),
                          LGuiAlphaComponent(c.alpha));
}

// Mode 1 gives the winding rule; any other value, known or not, falls back to even-odd.
cairo_fill_rule_t FillRule(uint8_t fillMode)
{
    return fillMode == 1 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

cairo_fill_rule_t FillRule(const LGraphicsPath& path)
{
    return FillRule(path.fillMode);
}

// Replaces the current path of cr with this one. AppendRectangle gets the first try; when it
// declines, a native path is built, copied in and destroyed here. A null native path leaves the
// current path empty, so a stroke or fill that follows draws nothing.
void AddPath(cairo_t* cr, const LGraphicsPath& path)
{
    cairo_new_path(cr);
    if (path.AppendRectangle(cr)) return;
    cairo_path_t* native = path.CreateCGPath();
    cairo_new_path(cr);
    if (native) {
        cairo_append_path(cr, native);
        cairo_path_destroy(native);
    }
}

// Restores the saved cairo state on every way out.
class SavedState {
public:
    explicit SavedState(cairo_t* cr_) : cr(cr_) { cairo_save(cr); }
    ~SavedState() { cairo_restore(cr); }
    // A copy would call cairo_restore twice for one cairo_save and so undo a state that belongs to
    // the caller.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    cairo_t* cr;
};

// Line width (or style) and the path, ready for a stroke with a gradient or texture.
void SetUpStroke(LPaintContext& ctx, const LGraphicsPath& path, float width, const LLineStyle* style)
{
    // ApplyLineStyle turns a width of 0 into a hairline; without a style the width reaches cairo
    // as given.
    if (style)
        LPaintSurface::ApplyLineStyle(ctx, width, style);
    else
        cairo_set_line_width(ctx.cg, width);
    AddPath(ctx.cg, path);
}

}  // namespace

void LPaintSurface::ClipIntersect(LPaintContext& ctx, const LGraphicsPath& path)
{
    // The native path is owned here and may be null, in which case _ClipIntersect leaves the clip
    // as it was. cairo_append_path copies it, so it can be destroyed straight after.
    cairo_path_t* native = path.CreateCGPath();
    const cairo_path_t* constNative = native;
    _ClipIntersect(ctx, constNative);
    if (native) cairo_path_destroy(native);
}

// Walks the outline clockwise from the top edge, each arc given by its circle's box, a start angle
// and a sweep in degrees. With x = y = 0, w = 100, h = 40, r = 10 and topRight set, the top edge
// stops at (90, 0) and the arc in the box (80, 0, 20, 20) leads to (100, 10). At a square corner
// both edges run to the corner itself. r is expected to be at most half of w and of h.
void LPaintSurface::GetRoundedBoxPath(LGraphicsPath& path, float x, float y, float w, float h, float r, bool topLeft,
                                      bool topRight, bool bottomLeft, bool bottomRight)
{
    path.AddLine(topLeft ? x + r : x, y, topRight ? x + w - r : x + w, y);
    if (topRight) path.AddArc(x + w - 2 * r, y, 2 * r, 2 * r, -90, 90);
    path.AddLine(x + w, topRight ? y + r : y, x + w, bottomRight ? y + h - r : y + h);
    if (bottomRight) path.AddArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
    path.AddLine(bottomRight ? x + w - r : x + w, y + h, bottomLeft ? x + r : x, y + h);
    if (bottomLeft) path.AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
    // This edge, or the arc after it, ends where the top edge began, so the outline meets itself
    // without an explicit close.
    path.AddLine(x, bottomLeft ? y + h - r : y + h, x, topLeft ? y + r : y);
    if (topLeft) path.AddArc(x, y, 2 * r, 2 * r, 180, 90);
}

void LPaintSurface::FillRoundedBox(LPaintContext& ctx, LGuiColorRef colour, float x, float y, float w, float h,
                                   float radius, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    LGraphicsPath path;
    GetRoundedBoxPath(path, x, y, w, h, radius, topLeft, topRight, bottomLeft, bottomRight);
    FillPath(ctx, LGuiSolidBrush(LGuiColorAlpha(colour.red, colour.green, colour.blue, 255)), path);
}

// --- Stroking ---

void LPaintSurface::DrawPath(LPaintContext& ctx, const LGuiBrush& brush, const LGraphicsPath& path, float width)
{
    // With no style, cap, join and dashes stay as ctx.cg has them.
    DrawPath(ctx, brush, path, width, nullptr);
}

void LPaintSurface::DrawPath(LPaintContext& ctx, const LGuiBrush& brush, const LGraphicsPath& path, float width,
                             const LLineStyle* style)
{
    if (!ctx.cg) return;
    switch (brush.kind) {
    case LGuiBrushKindSolid: {
        // ApplyLineStyle changes cap, join and dashes, which would leak into later drawing without
        // the saved state. The text is stroked before that state ends, so it gets the same pen and
        // colour.
        if (style) {
            SavedState saved(ctx.cg);
            ApplyLineStyle(ctx, width, style);
            SetColour(ctx.cg, brush.colour);
            AddPath(ctx.cg, path);
            cairo_stroke(ctx.cg);
            DrawTextPaths(ctx, path, true);
        } else {
            // Just the width and the source change here, and both stay set in ctx.cg afterwards.
            cairo_set_line_width(ctx.cg, width);
            SetColour(ctx.cg, brush.colour);
            AddPath(ctx.cg, path);
            cairo_stroke(ctx.cg);
            DrawTextPaths(ctx, path, true);
        }
        break;
    }
    case LGuiBrushKindGradientLinear:
    case LGuiBrushKindGradientRadial:
    case LGuiBrushKindTexture: {
        SavedState saved(ctx.cg);
        // Pen and path are set before the group opens. cairo does not count the path as part of
        // the saved state, so it outlives the group and is still there for the stroke.
        SetUpStroke(ctx, path, width, style);
        // The stroke's area, kept for the paint that follows.
        cairo_push_group(ctx.cg);
        if (brush.kind == LGuiBrushKindGradientLinear) {
            ApplyLinearGradient(ctx, static_cast<const LGuiBrushGradientLinear&>(brush));
        } else if (brush.kind == LGuiBrushKindGradientRadial) {
            // ApplyRadialGradient leaves the matrix scaled; the pair takes that back.
            cairo_save(ctx.cg);
            ApplyRadialGradient(ctx, static_cast<const LGuiBrushGradientRadial&>(brush));
            cairo_restore(ctx.cg);
        } else {
            ApplyTexturePattern(ctx, static_cast<const LGuiTextureBrush&>(brush));
            // The gradient calls paint by themselves, while ApplyTexturePattern sets the source
            // and no more.
            cairo_paint(ctx.cg);
        }
        // The painted group becomes the source, so the stroke shows the gradient or texture along
        // the line alone.
        cairo_pop_group_to_source(ctx.cg);
        cairo_stroke(ctx.cg);
        break;
    }
    default: break;
    }
}

void LPaintSurface::DrawPath(LPaintContext& ctx, const LGuiColor& colour, const LGraphicsPath& path, float width)
{
    if (!ctx.cg) return;
    cairo_set_line_width(ctx.cg, width);
    SetColour(ctx.cg, LGuiColorAlpha(colour.red, colour.green, colour.blue, 255));
    AddPath(ctx.cg, path);
    cairo_stroke(ctx.cg);
}

void LPaintSurface::DrawPath(LPaintContext& ctx, const LGuiColor& colour, const LGraphicsPath& path, float width,
                             const LLineStyle* style)
{
    DrawPath(ctx, LGuiSolidBrush(colour), path, width, style);
}

// --- Filling ---

void LPaintSurface::FillPath(LPaintContext& ctx, LGuiColorRef colour, const LGraphicsPath& path)
{
    FillPath(ctx, LGuiSolidBrush(LGuiColorAlpha(colour.red, colour.green, colour.blue, 255)), path);
}

namespace {

// The solid fill of a rectangle copied as (l, t, r, d): straight onto the image where it can be.
void FillCopiedRectangle(cairo_t* cr, const LGuiColorAlpha& colour, cairo_fill_rule_t rule, double l, double t,
                         double r, double d)
{
    // Path and fill rule are set before the choice, so both ways start from the same state.
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, rule);
    // The road sets the source where it draws.
    if (LPaintFillBoxOnImage(cr, colour, l, t, r, d)) return;
    SetColour(cr, colour);
    // As AddPath adds the rectangle.
    cairo_new_path(cr);
    cairo_move_to(cr, l, t);
    cairo_line_to(cr, r, t);
    cairo_line_to(cr, r, d);
    cairo_line_to(cr, l, d);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

void LPaintSurface::FillRectangle(LPaintContext& ctx, const LGuiColorAlpha& colour, float x, float y, float w,
                                  float h)
{
    if (!ctx.cg) return;
    double l = 0, t = 0, r = 0, d = 0;
    // The corners SetRectangle gives; a path has no text and takes the even-odd rule at first.
    if (LGraphicsPath::CopyRectangle(LPointTemplate<float>(x, y), LPointTemplate<float>(x + w, y + h), l, t, r, d)) {
        FillCopiedRectangle(ctx.cg, colour, FillRule(LGraphicsPath::kDefaultFillMode), l, t, r, d);
        return;
    }
    // One path per thread is kept between calls and given its rectangle anew each time.
    thread_local LGraphicsPath path;
    path.SetRectangle(x, y, w, h);
    FillPath(ctx, LGuiSolidBrush(colour), path);
}

void LPaintSurface::FillPath(LPaintContext& ctx, const LGuiBrush& brush, const LGraphicsPath& path)
{
    if (!ctx.cg) return;
    switch (brush.kind) {
    case LGuiBrushKindSolid: {
        double l = 0, t = 0, r = 0, d = 0;
        if (path.GetCopiedRectangle(l, t, r, d)) {
            FillCopiedRectangle(ctx.cg, brush.colour, FillRule(path), l, t, r, d);
        } else {
            AddPath(ctx.cg, path);
            SetColour(ctx.cg, brush.colour);
            cairo_set_fill_rule(ctx.cg, FillRule(path));
            cairo_fill(ctx.cg);
        }
        // Text takes whatever source is current, so it has to come after the shape's colour is
        // set.
        DrawTextPaths(ctx, path, false);
        break;
    }
    case LGuiBrushKindGradientLinear: {
        // cairo can narrow a clip but not widen it, so the saved state is what removes this one
        // after the paint.
        SavedState saved(ctx.cg);
        AddPath(ctx.cg, path);
        cairo_set_fill_rule(ctx.cg, CAIRO_FILL_RULE_WINDING);
        // Each cairo_clip in this code comes right after an LPaintNoteClip call; a new clip has to
        // keep the pair.
        LPaintNoteClip();
        cairo_clip(ctx.cg);
        ApplyLinearGradient(ctx, static_cast<const LGuiBrushGradientLinear&>(brush));
        break;
    }
    case LGuiBrushKindGradientRadial: {
        SavedState saved(ctx.cg);
        AddPath(ctx.cg, path);
        cairo_set_fill_rule(ctx.cg, CAIRO_FILL_RULE_WINDING);
        LPaintNoteClip();
        cairo_clip(ctx.cg);
        ApplyRadialGradient(ctx, static_cast<const LGuiBrushGradientRadial&>(brush));
        break;
    }
    case LGuiBrushKindTexture: {
        SavedState saved(ctx.cg);
        AddPath(ctx.cg, path);
        // Sets the source and leaves the path alone, so the fill below needs no clip.
        ApplyTexturePattern(ctx, static_cast<const LGuiTextureBrush&>(brush));
        cairo_set_fill_rule(ctx.cg, FillRule(path));
        cairo_fill(ctx.cg);
        break;
    }
    default: break;
    }
}

// Draws the text segments of the path one by one with the caller's source and, for strokes, the
// caller's pen. Other segments and empty texts are skipped.
void LPaintSurface::DrawTextPaths(LPaintContext& ctx, const LGraphicsPath& path, bool stroke)
{
    if (!ctx.cg) return;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type != LGraphicsPathSegmentText || s->text.IsEmpty()) continue;
        // The transform stack is used instead of cairo_save, and each turn of the loop pushes and
        // pops once, so textMatrix does not pile up from one segment to the next.
        TransformStackPush(ctx);
        NativeTransform(ctx, path.textMatrix);
        cairo_path_t* glyphs = nullptr;
        cairo_path_t* decorations = nullptr;
        // Either path may stay null. Those that are made belong to this loop, which destroys them
        // after drawing.
        s->CreateTextPaths(glyphs, decorations);
        bool remembered = ctx.antialias;
        ctx.antialias = ctx.textPathAntialias;
        cairo_antialias_t oldAntialias = cairo_get_antialias(ctx.cg);
        cairo_set_antialias(ctx.cg, ctx.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        for (cairo_path_t* p : {glyphs, decorations}) {
            if (!p) continue;
            cairo_new_path(ctx.cg);
            cairo_append_path(ctx.cg, p);
            if (stroke) {
                // Stroked while textMatrix is in force, so the matrix scales the line width along
                // with the glyphs.
                cairo_stroke(ctx.cg);
            } else {
                cairo_set_fill_rule(ctx.cg, FillRule(path));
                cairo_fill(ctx.cg);
            }
            cairo_path_destroy(p);
        }
        TransformStackPop(ctx);
        cairo_set_antialias(ctx.cg, oldAntialias);
        ctx.antialias = remembered;
    }
}

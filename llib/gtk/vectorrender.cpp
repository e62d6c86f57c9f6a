// The vector image renderer over the paint context, the PDF surface and the recording surface,
// the path conversions, and the rasterising entry points.
#include "llib/gtk/vectorrender.h"

#include <cairo.h>
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "llib/gen/stream.h"
#include "llib/graphics/image.h"
#include "llib/graphics/premultiply.h"
#include "llib/graphics/vectorimagewriter.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/pdf.h"
#include "llib/gtk/recordingsurface.h"
#include "llib/gui/graphicspath.h"

namespace {

// The gap between 1 and the next larger float. It serves as an absolute tolerance, so it suits
// values near 0 or 1, such as a scale factor or an arc flag, and not large coordinates.
constexpr float kEpsilon = 1.1920929e-7f;

// NaN compares false on both sides, so it does not count as near zero here and has to be caught by
// later range tests.
bool NearZero(float v) { return v >= -kEpsilon && v <= kEpsilon; }

// Sets the offsets only and relies on a default-constructed matrix being the identity.
LMatrix<float> Translation(float x, float y)
{
    LMatrix<float> m;
    m.m30 = x;
    m.m31 = y;
    return m;
}

// The constant turns degrees into radians. A positive angle takes the x axis towards the y axis:
// at 90 degrees (1, 0) becomes (0, 1), which is clockwise on a surface whose y grows downwards.
LMatrix<float> Rotation(float degrees)
{
    const float a = degrees * 0.017453292f;
    LMatrix<float> m;
    m.m00 = std::cos(a);
    m.m01 = std::sin(a);
    m.m10 = -std::sin(a);
    m.m11 = std::cos(a);
    return m;
}

// The index counts floats, not points, and the float after it is read too. Callers check the
// parameter count first, since nothing is checked here.
LPointTemplate<float> P(const LSizedArray<float>& v, uint64_t i) { return LPointTemplate<float>(v[i], v[i + 1]); }

LPointTemplate<float> Plus(const LPointTemplate<float>& a, const LPointTemplate<float>& b)
{
    return LPointTemplate<float>(a.x + b.x, a.y + b.y);
}

// Stops with an end stop before and after, as the paint context's gradients take them.
void FillPaddedStops(LGuiGradientStops& target, const LBrushInfo& brush, bool reverse)
{
    // The count is held to the array size, as stopCount is not otherwise checked before it indexes
    // the stored stops.
    uint32_t n = brush.stopCount < kLBrushInfoMaxStops ? brush.stopCount : kLBrushInfoMaxStops;
    // Two places go to the end stops: of 19 or 20 stored stops the last ones are dropped, the
    // closing end stop keeping the colour of the last stored stop.
    const uint32_t kept = n + 2 > kLGuiBrushMaxStops ? uint32_t(kLGuiBrushMaxStops - 2) : n;
    // Never above kLGuiBrushMaxStops, which sizes both arrays. Three stops at 0.2, 0.5 and 0.8
    // become five at 0, 0.2, 0.5, 0.8 and 1, the first and last colours each standing twice.
    const uint32_t total = kept + 2;
    LGuiColorAlpha colours[kLGuiBrushMaxStops];
    float offsets[kLGuiBrushMaxStops] = {};
    offsets[0] = 0;
    // Without stored stops the two end stops keep the default colour, and reading stopColours[n -
    // 1] below is avoided.
    if (n) colours[0] = brush.stopColours[0];
    for (uint32_t i = 0; i < kept; ++i) {
        offsets[i + 1] = brush.stopOffsets[i];
        colours[i + 1] = brush.stopColours[i];
    }
    offsets[total - 1] = 1;
    if (n) colours[total - 1] = brush.stopColours[n - 1];
    // Mirroring takes both steps: each offset becomes 1 minus itself, and the order is turned
    // round so that the offsets still ascend. A stop at 0.2 in second place ends at 0.8 in the
    // last place but one.
    if (reverse) {
        LGuiColorAlpha c[kLGuiBrushMaxStops];
        float o[kLGuiBrushMaxStops];
        for (uint32_t j = 0; j < total; ++j) {
            c[j] = colours[total - 1 - j];
            o[j] = 1 - offsets[total - 1 - j];
        }
        for (uint32_t j = 0; j < total; ++j) {
            colours[j] = c[j];
            offsets[j] = o[j];
        }
    }
    (void)target.ChangeColor(colours, offsets, total);
}

// Draws nothing, never stops.
class NoStop : public LProcessInterfaceVoid {};

// --- Gradients on cairo ---

// The paint context under the two surfaces that draw through cairo.
LPaintContext& CairoContext(LPaintContext& context) { return context; }
// There is no overload for LVectorImageWriter, so in the renderer's templates each call must sit
// in a branch that if constexpr drops for that surface.
LPaintContext& CairoContext(LPDFWriter& writer) { return writer.paintContext; }

bool IsGradient(const LBrushInfo& brush)
{
    return brush.type == kLBrushInfoLinear || brush.type == kLBrushInfoRadial;
}

// The pattern of a gradient brush: the spread method past the ends, radial stops counted from
// the rim, unequal radii as an ellipse, and the gradient transform. Null when it covers nothing.
cairo_pattern_t* GradientPattern(const LBrushInfo& brush, LVectorImageGradientSpreadMethodType spread)
{
    // The brush's matrix leads from gradient space to the space being drawn in, while a cairo
    // pattern matrix leads the other way, hence the inverse. A matrix that cannot be inverted
    // gives null. The caller owns the pattern returned and must destroy it.
    const LMatrix<float>& t = brush.gradientTransform;
    cairo_matrix_t toGradient;
    cairo_matrix_init(&toGradient, t.m00, t.m01, t.m10, t.m11, t.m30, t.m31);
    if (cairo_matrix_invert(&toGradient) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_pattern_t* pattern = nullptr;
    const float* g = brush.geometry;
    if (brush.type == kLBrushInfoLinear) {
        pattern = cairo_pattern_create_linear(g[0], g[1], g[2], g[3]);
        cairo_pattern_set_matrix(pattern, &toGradient);
    } else {
        // Negative radii count by their size. The test is written negated so that NaN is refused
        // as well, and it comes before a pattern exists, so the early return leaks nothing.
        const double rx = std::fabs(double(g[2])), ry = std::fabs(double(g[3]));
        if (!(rx > kEpsilon) || !(ry > kEpsilon)) return nullptr;  // a flat ellipse covers nothing
        // Circle 0 is the rim, so that offset 0 lies there; circle 1 the focal point, in the space
        // where the ellipse is a circle.
        const double squashed = rx / ry;
        // The focal point goes through the same vertical stretch as the ellipse. With centre y 50,
        // rx 40 and ry 20 the factor is 2 and y becomes 2y - 50: the rim at 70 moves to 90, which
        // is 40 from the centre, as a circle of radius 40 needs.
        const double fx = brush.hasFocal ? brush.focal[0] : g[0];
        const double fy = brush.hasFocal ? brush.focal[1] * squashed + g[1] * (1 - squashed) : g[1];
        pattern = cairo_pattern_create_radial(g[0], g[1], rx, fx, fy, 0);
        cairo_matrix_t squash, m;
        cairo_matrix_init(&squash, 1, 0, 0, rx / ry, 0, g[1] - g[1] * rx / ry);
        // cairo applies the first operand first: a point goes back into gradient space and is then
        // stretched so that the ellipse becomes the circle the pattern was made with. Swapping the
        // two would stretch along the wrong axes once the gradient is turned.
        cairo_matrix_multiply(&m, &toGradient, &squash);
        cairo_pattern_set_matrix(pattern, &m);
    }
    const uint32_t n = brush.stopCount < kLBrushInfoMaxStops ? brush.stopCount : kLBrushInfoMaxStops;
    if (n == 0) {
        cairo_pattern_add_color_stop_rgba(pattern, 0, 0, 0, 0, 1);  // no stops paint opaque black
    } else {
        // An offset below one before it counts as that one, and all lie within 0 to 1.
        double last = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const LGuiColorAlpha& c = brush.stopColours[i];
            // Offsets 0.5, 0.3 and 1.4 come out as 0.5, 0.5 and 1. Two stops at one offset make a
            // hard edge between their colours.
            last = std::max(last, std::min(1.0, double(brush.stopOffsets[i])));
            cairo_pattern_add_color_stop_rgba(pattern, last, LGuiColorComponent(c.red), LGuiColorComponent(c.green),
                                              LGuiColorComponent(c.blue), LGuiAlphaComponent(c.alpha));
        }
    }
    // A spread value that is neither reflect nor repeat falls back to padding with the end
    // colours.
    cairo_pattern_set_extend(pattern, spread == LVectorImageGradientSpreadReflect  ? CAIRO_EXTEND_REFLECT
                                      : spread == LVectorImageGradientSpreadRepeat ? CAIRO_EXTEND_REPEAT
                                                                                    : CAIRO_EXTEND_PAD);
    return pattern;
}

// An ellipse that starts at its rightmost point and runs on through its lowest one, as dashes
// along circles and ellipses start.
void AddEllipseFromRight(LGraphicsPath& path, float cx, float cy, float rx, float ry)
{
    using P2 = LPointTemplate<float>;
    // The usual control point distance, as a share of the radius, at which a cubic follows a
    // quarter of a circle closely.
    const float k = 0.5522848f;
    path.figureOpen = 0;
    // Each curve starts where the one before it ended, so the four join into one figure, and
    // CloseFigure makes the start a join rather than two caps.
    path.AddBezier(P2(cx + rx, cy), P2(cx + rx, cy + k * ry), P2(cx + k * rx, cy + ry),
                   P2(cx, cy + ry));
    path.AddBezier(P2(cx, cy + ry), P2(cx - k * rx, cy + ry), P2(cx - rx, cy + k * ry),
                   P2(cx - rx, cy));
    path.AddBezier(P2(cx - rx, cy), P2(cx - rx, cy - k * ry), P2(cx - k * rx, cy - ry),
                   P2(cx, cy - ry));
    path.AddBezier(P2(cx, cy - ry), P2(cx + k * rx, cy - ry), P2(cx + rx, cy - k * ry),
                   P2(cx + rx, cy));
    path.CloseFigure();
}

void AppendPath(cairo_t* cr, const LGraphicsPath& path)
{
    // Drops whatever path was there before, so callers get this path alone. Points are transformed
    // as they are appended, so the matrix for the path must be in force before the call.
    cairo_new_path(cr);
    if (cairo_path_t* native = path.CreateCGPath()) {
        cairo_append_path(cr, native);
        cairo_path_destroy(native);
    }
    // Text (the outlines of a clip path's text) joins as glyph outlines under the text's matrix.
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type != LGraphicsPathSegmentText || s->text.IsEmpty()) continue;
        cairo_path_t* glyphs = nullptr;
        cairo_path_t* decorations = nullptr;
        // Both paths come back owned by this loop, which destroys each after appending it. Either
        // may be null, for instance when there are no decorations.
        s->CreateTextPaths(glyphs, decorations);
        const LMatrix<float>& t = path.textMatrix;
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.m00, t.m01, t.m10, t.m11, t.m30, t.m31);
        // The text matrix must act on this segment's glyphs only. Saving and restoring puts the
        // old matrix back before the next segment.
        cairo_save(cr);
        cairo_transform(cr, &m);
        for (cairo_path_t* p : {glyphs, decorations}) {
            if (!p) continue;
            cairo_append_path(cr, p);
            cairo_path_destroy(p);
        }
        cairo_restore(cr);  // the path stays as appended
    }
}

// Fills path (with its own fill rule) or strokes it with a gradient brush.
void DrawGradient(LPaintContext& ctx, const LBrushInfo& brush, LVectorImageGradientSpreadMethodType spread,
                  const LGraphicsPath& path, const LLineStyle* style, float width, bool stroke)
{
    // Without a cairo context nothing is drawn, and returning before the pattern is made leaves
    // nothing to free.
    if (!ctx.cg) return;
    cairo_pattern_t* pattern = GradientPattern(brush, spread);
    if (!pattern) return;
    // Source, line style and fill rule all belong to the saved state, so the restore at the end
    // keeps them from reaching the next element.
    cairo_save(ctx.cg);
    if (stroke) LPaintSurface::ApplyLineStyle(ctx, width, style);
    AppendPath(ctx.cg, path);
    // cairo ties a pattern to the matrix in force when it becomes the source. Path and gradient
    // therefore share one space here, unlike in FillTextWithGradient.
    cairo_set_source(ctx.cg, pattern);
    if (stroke) {
        cairo_stroke(ctx.cg);
    } else {
        // Mode 1 is the nonzero winding rule and any other value even-odd, the same mapping
        // ClipWith and ResetClip use.
        cairo_set_fill_rule(ctx.cg, path.fillMode == 1 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(ctx.cg);
    }
    cairo_restore(ctx.cg);
    // cairo holds its own reference while the pattern is a source, so only the reference from
    // GradientPattern is given up here.
    cairo_pattern_destroy(pattern);
}

// Fills the outline of text, placed by its top left in the current space, with a gradient whose
// geometry lies in the given space (the text element's).
void FillTextWithGradient(LPaintContext& ctx, const LBrushInfo& brush, LVectorImageGradientSpreadMethodType spread,
                          const char* text, const LFontAttributes& font, const LPointTemplate<float>& at,
                          const cairo_matrix_t& gradientSpace)
{
    if (!ctx.cg) return;
    cairo_pattern_t* pattern = GradientPattern(brush, spread);
    if (!pattern) return;
    LGraphicsPath outline;
    outline.AddString(text, font, LDrawTextFormat(), at);
    cairo_save(ctx.cg);
    AppendPath(ctx.cg, outline);  // kept in device space while the matrix changes
    // This has to fall between appending the outline and setting the source. Earlier, the glyphs
    // would land in the wrong place; later, the gradient would be tied to the space of the single
    // piece of text.
    cairo_set_matrix(ctx.cg, &gradientSpace);
    cairo_set_source(ctx.cg, pattern);
    // With the winding rule, glyph outlines that overlap and run the same way stay filled where
    // they cross. Even-odd would cut holes there.
    cairo_set_fill_rule(ctx.cg, CAIRO_FILL_RULE_WINDING);
    cairo_fill(ctx.cg);
    cairo_restore(ctx.cg);
    cairo_pattern_destroy(pattern);
}

// Relies on the solid, linear and radial types being consecutive values. CreateBrush makes the
// same range test.
bool Painted(const LBrushInfo& brush) { return brush.type >= kLBrushInfoSolid && brush.type <= kLBrushInfoRadial; }

// Rounds to the nearest step: 255 at a fade of 0.5 gives 128. The fade must lie within 0 to 1, or
// the result would not fit a byte.
uint8_t FadedAlpha(uint8_t alpha, float fade) { return uint8_t(int(float(alpha) * fade + 0.5f)); }

// Whether fading the element's one paint draws what fading it as a whole draws.
bool FoldsIntoPaint(const LVectorImageElement& e)
{
    // A shape with both paints must be faded as a whole, because the stroke overlaps the inner
    // edge of the fill: fading each alone at 0.5 would let the fill show through the stroke. Text
    // counts the same way, since its pieces may overlap. An image is laid down in one step.
    if (e.type == LVectorImageElementTypeImage) return true;
    if (e.type == LVectorImageElementTypeText || e.type == LVectorImageElementTypeTextArea) return false;
    // The cast holds only while every type not tested above derives from LVectorImageShape. A new
    // element type without fill and stroke needs a case of its own here.
    const auto& shape = static_cast<const LVectorImageShape&>(e);
    return !(Painted(shape.fill.brush) && Painted(shape.stroke.brush));
}

// Intersects the clip with path under its own fill rule, in a clip level of its own that
// ClipStackPop ends, leaving any clip set before as it was.
void ClipWith(LPaintContext& ctx, const LGraphicsPath& path)
{
    if (!ctx.cg) return;
    LPaintSurface::ClipStackPush(ctx);
    AppendPath(ctx.cg, path);
    cairo_set_fill_rule(ctx.cg, path.fillMode == 1 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // cairo_clip intersects with the clip in force and uses up the current path, so the drawing
    // that follows starts without one.
    LPaintNoteClip();
    cairo_clip(ctx.cg);
}

// Premultiplied B, G, R, A pixels to straight alpha, those nothing covered to transparent
// white. Four pixels at a time where each is uncovered or opaque, the most of a picture.
void StraightenPixel(uint8_t* p)
{
    // The four bytes are read as one word through memcpy, which is allowed at any alignment.
    uint32_t word;
    memcpy(&word, p, 4);
    if (word == 0) {
        p[0] = p[1] = p[2] = 0xFF;
        return;
    }
    const uint8_t a = p[3];
    // At full alpha, premultiplied and straight colours are equal, so there is nothing to compute.
    if (a == 255) return;
    p[0] = LUnpremultiplyChannel(p[0], a);
    p[1] = LUnpremultiplyChannel(p[1], a);
    p[2] = LUnpremultiplyChannel(p[2], a);
}

void StraightenRow(uint8_t* p, int width)
{
    // As a little-endian word, 0x00FFFFFF is the bytes FF FF FF 00: white in B, G and R with alpha
    // 0, the same result StraightenPixel writes for an uncovered pixel.
    const __m128i zero = _mm_setzero_si128(), white = _mm_set1_epi32(0x00FFFFFF);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 4 <= width; x += 4, p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i empty = _mm_cmpeq_epi32(v, zero);
        const __m128i full = _mm_cmpeq_epi32(_mm_and_si128(v, opaque), opaque);
        // The mask has one bit per byte, so 0xFFFF means that all four pixels are either empty or
        // opaque. One partly covered pixel sends the whole group through StraightenPixel, which
        // handles every kind.
        if (_mm_movemask_epi8(_mm_or_si128(empty, full)) != 0xFFFF) {
            for (int i = 0; i < 4; ++i) StraightenPixel(p + 4 * i);
        } else if (_mm_movemask_epi8(empty)) {
            // Only the empty pixels receive white, and opaque neighbours keep their bytes. When
            // all four are opaque neither branch runs and nothing is written.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(v, _mm_and_si128(empty, white)));
        }
    }
    // The last one to three pixels of a row whose width is no multiple of four.
    for (; x < width; ++x, p += 4) StraightenPixel(p);
}

}  // namespace

// --- Path conversions ---

void LVectorImagePathConvertToGraphicsPath(const LVectorImagePath& element, LGraphicsPath& out)
{
    // Anything the target held before is dropped, so this converts and does not append.
    out = LGraphicsPath();
    LVectorImagePathBuilder builder(out);
    for (const LVectorImagePathCommand* c = element.commands.head; c; c = c->next) {
        const LSizedArray<float>& v = c->parameters;
        const uint64_t n = v.data ? v.size : 0;
        // Depends on the numbering of the command types: each relative form must have an odd value
        // and each absolute form an even one.
        const bool relative = (int(c->type) & 1) != 0;
        // Taken once per command, so every point of a relative curve counts from where the command
        // began. From (10, 10), a relative cubic with the points (5, 0), (5, 5) and (10, 10) ends
        // at (20, 20).
        const LPointTemplate<float> base = relative ? builder.Current() : LPointTemplate<float>(0, 0);
        switch (c->type) {
        case LVectorImagePathCommandMoveTo:
        case LVectorImagePathCommandMoveToRelative:
            // A command with too few parameters is passed over and the current point stays, and
            // surplus parameters are ignored. The same goes for the cases below.
            if (n >= 2) builder.MoveTo(Plus(base, P(v, 0)));
            break;
        case LVectorImagePathCommandLineTo:
        case LVectorImagePathCommandLineToRelative:
            if (n >= 2) builder.LineTo(Plus(base, P(v, 0)));
            break;
        case LVectorImagePathCommandCubic:
        case LVectorImagePathCommandCubicRelative:
            if (n >= 6) builder.CubicTo(Plus(base, P(v, 0)), Plus(base, P(v, 2)), Plus(base, P(v, 4)));
            break;
        case LVectorImagePathCommandQuadratic:
        case LVectorImagePathCommandQuadraticRelative:
            if (n >= 4) builder.QuadraticTo(Plus(base, P(v, 0)), Plus(base, P(v, 2)));
            break;
        case LVectorImagePathCommandArc:
        case LVectorImagePathCommandArcRelative:
            // Only the end point is moved by the base; the first three values go on as they are.
            // The two flags are stored as floats and count as set only when they lie within
            // rounding of 1.
            if (n >= 7)
                builder.ArcTo(v[0], v[1], v[2], std::fabs(v[3] - 1) <= kEpsilon, std::fabs(v[4] - 1) <= kEpsilon,
                              Plus(base, P(v, 5)));
            break;
        case LVectorImagePathCommandClose:
        case LVectorImagePathCommandCloseRelative: builder.Close(); break;
        default: break;
        }
    }
}

namespace {

// Commands gathered for one block of the path: a block per batch, not a heap block per command.
struct CommandBatch {
    // A command carries at most six floats, so 64 * 6 values cover a batch made up of cubics
    // alone, and Add needs no check on values. A command with more parameters would need that
    // factor raised.
    static constexpr uint64_t kCommands = 64;
    LVectorImagePath& element;
    LVectorImagePathStore* store;
    LVectorImagePathCommandType types[kCommands];
    uint8_t sizes[kCommands];
    float values[kCommands * 6];
    // The first counts commands and the second floats. Values lie packed without gaps, so sizes is
    // what tells where each command's parameters start.
    uint64_t count = 0, used = 0;

    CommandBatch(LVectorImagePath& element_, LVectorImagePathStore* store_) : element(element_), store(store_) {}
    void Add(LVectorImagePathCommandType type, const float* v, uint8_t n)
    {
        // Making room first means a full batch waits until the next command arrives. Whoever fills
        // the batch must call Flush at the end, as nothing does so on destruction.
        if (count == kCommands) Flush();
        types[count] = type;
        sizes[count++] = n;
        for (uint8_t i = 0; i < n; ++i) values[used++] = v[i];
    }
    void Flush()
    {
        element.AppendCommands(types, sizes, count, values, store);
        count = used = 0;
    }
};

}  // namespace

void LVectorImagePathAddGraphicsPath(LVectorImagePath& element, const LGraphicsPath& path, LVectorImagePathStore* store)
{
    CommandBatch batch(element, store);
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        const LPointTemplate<float>* p = s->points;
        // A segment without points counts as empty, so the cases below never index a null pointer.
        const uint64_t n = p ? s->pointCount : 0;
        switch (s->type) {
        case LGraphicsPathSegmentStart:
            if (n >= 1) {
                const float v[2] = {p[0].x, p[0].y};
                batch.Add(LVectorImagePathCommandMoveTo, v, 2);
            }
            break;
        case LGraphicsPathSegmentLine:
        case LGraphicsPathSegmentPolyline:
            for (uint64_t i = 0; i < n; ++i) {
                const float v[2] = {p[i].x, p[i].y};
                batch.Add(LVectorImagePathCommandLineTo, v, 2);
                // A single line uses its first stored point only, a polyline all of them. The
                // start point is not repeated, because it is where the previous command ended.
                if (s->type == LGraphicsPathSegmentLine) break;
            }
            break;
        case LGraphicsPathSegmentBezier:
        case LGraphicsPathSegmentPolyBezier:
            // Points are taken in threes, two controls and an end, and an incomplete group at the
            // tail is dropped: seven points give two cubics.
            for (uint64_t i = 0; i + 2 < n; i += 3) {
                const float v[6] = {p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y};
                batch.Add(LVectorImagePathCommandCubic, v, 6);
                if (s->type == LGraphicsPathSegmentBezier) break;
            }
            break;
        case LGraphicsPathSegmentClose: batch.Add(LVectorImagePathCommandClose, nullptr, 0); break;
        // Segments of other types, text among them, add no commands.
        default: break;
        }
    }
    // Hands over the commands still gathered. Without it up to the last 64 would be lost.
    batch.Flush();
}

// --- Brushes and line styles ---

LGuiBrush* LVectorImageCreateGuiBrush(const LBrushInfo& brush, LVectorImageGradientSpreadMethodType spread)
{
    // The caller owns the brush. Null stands for no paint, and callers test for it instead of
    // looking at the type again.
    switch (brush.type) {
    case kLBrushInfoSolid: return new LGuiSolidBrush(brush.colour);
    case kLBrushInfoLinear: {
        LGuiBrushGradientLinear* g = new LGuiBrushGradientLinear();
        g->startX = brush.geometry[0];
        g->startY = brush.geometry[1];
        g->endX = brush.geometry[2];
        g->endY = brush.geometry[3];
        FillPaddedStops(*g, brush, false);
        g->spread = spread != LVectorImageGradientSpreadRepeat ? 1 : 0;
        return g;
    }
    case kLBrushInfoRadial: {
        LGuiBrushGradientRadial* g = new LGuiBrushGradientRadial();
        g->centreX = brush.geometry[0];
        g->centreY = brush.geometry[1];
        g->radiusX = brush.geometry[2];
        g->radiusY = brush.geometry[3];
        FillPaddedStops(*g, brush, false);
        return g;
    }
    default: return nullptr;
    }
}

void LVectorImageLineStyleFromStroke(const LVectorImageStrokeInfo& stroke, LLineStyle& style,
                                     LSizedArray<float>& dashes)
{
    // The style does not own its dash pattern but points into dashes, so dashes must live as long
    // as the style and must not be resized meanwhile.
    style = LLineStyle();
    style.startCap = style.endCap = int32_t(stroke.lineCap);
    style.dashCap = 0;
    style.lineJoin = int32_t(stroke.lineJoin);
    style.dashStyle = int32_t(stroke.dashStyle);
    style.miterLimit = stroke.miterLimit;
    style.dashOffset = stroke.dashOffset;
    if (stroke.dashStyle == 5 && stroke.dashArray.data && stroke.dashArray.size > 0) {
        dashes.SetArrayCapacity(stroke.dashArray.size);
        dashes.size = stroke.dashArray.size;
        // Dash lengths are turned into multiples of the stroke width: 8 at a width of 4 becomes 2.
        // With a width of 0 they stay as they are, which avoids the division.
        for (uint64_t i = 0; i < dashes.size; ++i)
            dashes[i] = stroke.width != 0 ? stroke.dashArray[i] / stroke.width : stroke.dashArray[i];
        style.customDashPattern = dashes.data;
        style.customDashCount = dashes.size;
    }
}

// --- The renderer ---

template <class Surface>
LVectorImageRender<Surface>::LVectorImageRender(const LVectorImage& image_, Surface& surface_, int width, int height,
                                                int dpi)
    : image(image_), surface(surface_)
{
    originX = image.viewBox[0];
    originY = image.viewBox[1];

    const float w = image.width, h = image.height;
    float vw = image.viewBox[2], vh = image.viewBox[3];
    if (NearZero(vw)) vw = w;
    if (NearZero(vh)) vh = h;
    // If a size is missing or not positive, scaleX and scaleY keep their initial values and the
    // picture is not fitted to anything.
    if (vw > 0 && vh > 0 && width > 0 && height > 0) {
        // The smaller unit size is used on both axes, as in LVectorImageComputeImageBufferSize.
        // The two calculations must stay in step, or the drawing would not fill the buffer sized
        // for it.
        const float f = std::min(image.millimetresPerUnitX, image.millimetresPerUnitY);
        const float k = float(dpi / 25.4) * f;
        const float r = std::min(w / vw, h / vh) * k;
        const float nw = float(double(w * f) / 25.4 * dpi);
        const float nh = float(double(h * f) / 25.4 * dpi);
        if (nw > 0 && nh > 0) {
            // The natural scale r times the stretch to the size asked for. For a picture 100 wide
            // at 96 units and 96 dots to the inch, a view box 200 wide and 200 pixels wanted, r is
            // 0.5, nw is 100 and the scale 200 / 100 * 0.5 = 1. The axes are separate, so a size
            // of other proportions stretches the picture.
            scaleX = float(width) / nw * r;
            scaleY = float(height) / nh * r;
        }
    }
}

template <class Surface>
LVectorImageRender<Surface>::~LVectorImageRender()
{
    ReleaseBrush(fillBrush);
    ReleaseBrush(strokeBrush);
    // The painter was built on measuringImage, so it goes first. Both are null when no text was
    // drawn, and deleting null does nothing.
    delete measuringPainter;
    delete measuringImage;
}

template <class Surface>
void LVectorImageRender<Surface>::Concatenate(const LMatrix<float>& m)
{
    // The new matrix acts on points before the one already in force, so a chain of calls reads
    // from the outermost space to the innermost. LMatrixMultiply takes m first to give the
    // recording surface the same order.
    if constexpr (std::is_same_v<Surface, LPaintContext>)
        LPaintSurface::NativeTransform(surface, m);
    else if constexpr (std::is_same_v<Surface, LPDFWriter>)
        LPaintSurface::NativeTransform(surface.paintContext, m);
    else
        surface.currentTransform = LMatrixMultiply(m, surface.currentTransform);
}

template <class Surface>
void LVectorImageRender<Surface>::SaveTransform()
{
    // There is one slot, not a stack, so a second save before the matching restore loses the
    // first. SetClip and ResetClip use the slot too, which is why the drawing methods call them
    // outside their own save and restore.
    if constexpr (std::is_same_v<Surface, LPaintContext>)
        LPaintSurface::NativeTransformGet(surface, savedTransform);
    else if constexpr (std::is_same_v<Surface, LPDFWriter>)
        surface.TransformGet(savedTransform);
    else
        savedTransform = surface.currentTransform;
}

template <class Surface>
void LVectorImageRender<Surface>::RestoreTransform()
{
    // The saved matrix is the full one, so the current one must be reset before it is applied.
    // Concatenating alone would count the transform twice.
    if constexpr (std::is_same_v<Surface, LPaintContext>) {
        LPaintSurface::NativeTransformReset(surface);
        LPaintSurface::NativeTransform(surface, savedTransform);
    } else if constexpr (std::is_same_v<Surface, LPDFWriter>) {
        surface.TransformReset(savedTransform);
    } else {
        surface.currentTransform = savedTransform;
    }
}

template <class Surface>
bool LVectorImageRender<Surface>::SetClip(const LVectorImageElement& element)
{
    // The result tells whether anything was set and goes to ResetClip unchanged, so that unclipped
    // elements cost nothing there.
    if (element.clipPath.IsEmpty() && !element.clipShapes.head) return false;
    if constexpr (std::is_same_v<Surface, LVectorImageWriter>) {
        // Recorded with each element drawn until the clip is reset, in the element's coordinates.
        surface.currentClip.Copy(element.clipPath);
    } else {
        LPaintContext& ctx = CairoContext(surface);
        // ResetClip needs the element's transform and shapes again, so the element must stay alive
        // and unchanged until then.
        clipElement = &element;
        clipLevels = 0;
        unitedCuts.clear();
        // Clip geometry lies in the element's space. The transform is needed only while the clip
        // is set: cairo keeps the clip in device space, so it survives the restore below.
        SaveTransform();
        Concatenate(element.transform);
        // clipShapes takes the place of clipPath when both are there, and the two are not
        // combined.
        if (!element.clipShapes.head) {
            ClipWith(ctx, element.clipPath);
            ++clipLevels;
        }
        // The flat list holds runs: startsCut marks the first shape of each. Shapes in one run are
        // united and the runs are intersected, so with A starting a cut, B following and C
        // starting another, (A or B) and C remains.
        for (const LVectorImageClipShape* cut = element.clipShapes.head; cut && ctx.cg;) {
            const LVectorImageClipShape* end = cut->next;
            while (end && !end->startsCut) end = end->next;
            ++clipLevels;
            // A lone shape needs no mask: it and the shapes it lies within are plain clips that
            // intersect. Each adds a level, and clipLevels must match the pushes for ResetClip to
            // undo them.
            if (cut->next == end) {
                ClipWith(ctx, cut->path);
                for (const LVectorImageClipShape* w = cut->within.head; w; w = w->next, ++clipLevels)
                    ClipWith(ctx, w->path);
            } else {
                // A union of shapes cuts through a mask once the element is drawn apart; until
                // then the whole pixels around the shapes bound what is drawn.
                LPaintSurface::ClipStackPush(ctx);
                // Starting inside out makes the first corner set all four bounds. If every shape
                // is empty they stay so, and the test below sees left beyond right.
                double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
                for (const LVectorImageClipShape* s = cut; s != end; s = s->next) {
                    if (s->path.IsEmpty()) continue;
                    const LBoundingBox2T<float> b = s->path.GetBounds();
                    // All four corners go through the matrix, because under a rotation any of them
                    // can become the outermost.
                    for (double x : {double(b.left), double(b.right)})
                        for (double y : {double(b.top), double(b.bottom)}) {
                            double dx = x, dy = y;
                            cairo_user_to_device(ctx.cg, &dx, &dy);
                            left = std::min(left, dx), right = std::max(right, dx);
                            top = std::min(top, dy), bottom = std::max(bottom, dy);
                        }
                }
                // The bounds are in device units by now, so the rectangle must be added under the
                // identity matrix. The saved one is put back for the next cut, whose paths lie in
                // the element's space.
                cairo_matrix_t ctm;
                cairo_get_matrix(ctx.cg, &ctm);
                cairo_identity_matrix(ctx.cg);
                cairo_new_path(ctx.cg);
                // Without a rectangle the clip is taken from an empty path, which shuts out
                // everything, as a union of empty shapes should.
                if (left <= right && top <= bottom && std::isfinite(left) && std::isfinite(right) &&
                    std::isfinite(top) && std::isfinite(bottom)) {
                    // Rounding outwards keeps partly covered edge pixels inside, so 10.3 to 20.6
                    // becomes 10 to 21. The soft edge itself comes from the mask in ResetClip.
                    left = std::max(std::floor(left), -1e7), top = std::max(std::floor(top), -1e7);
                    right = std::min(std::ceil(right), 1e7), bottom = std::min(std::ceil(bottom), 1e7);
                    cairo_rectangle(ctx.cg, left, top, right - left, bottom - top);
                }
                LPaintNoteClip();
                cairo_clip(ctx.cg);
                cairo_set_matrix(ctx.cg, &ctm);
                unitedCuts.push_back(cut);
            }
            cut = end;
        }
        RestoreTransform();
        // One group for each united cut, opened after all clips and the restore, so that every
        // clip bounds all the groups. ResetClip pops exactly as many.
        if (ctx.cg)
            for (size_t i = 0; i < unitedCuts.size(); ++i) cairo_push_group(ctx.cg);
    }
    return true;
}

template <class Surface>
void LVectorImageRender<Surface>::ResetClip(bool set)
{
    if (!set) return;
    if constexpr (std::is_same_v<Surface, LVectorImageWriter>) {
        surface.currentClip = LGraphicsPath();
    } else {
        LPaintContext& ctx = CairoContext(surface);
        cairo_t* cr = ctx.cg;
        // The groups are nested, so they come off innermost first. Each result is painted into the
        // next group out and masked again there, which leaves only what lies in every united cut.
        for (size_t i = unitedCuts.size(); i-- > 0 && cr;) {
            // What the element drew, laid down through the union of the cut's shapes.
            cairo_pattern_t* drawn = cairo_pop_group(cr);
            // The mask needs coverage only, so the group has no colour. Opaque black shapes drawn
            // over one another give their union, and overlaps stay at full coverage.
            cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
            SaveTransform();
            Concatenate(clipElement->transform);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            // Covers the same run of shapes as in SetClip: it starts at the cut's first shape,
            // whose own startsCut must not end the loop, and stops before the next one that has it
            // set.
            for (const LVectorImageClipShape* s = unitedCuts[i]; s && (s == unitedCuts[i] || !s->startsCut);
                 s = s->next) {
                // The clips from within belong to this one shape. Without the save and restore
                // they would also narrow the other shapes of the union.
                cairo_save(cr);
                for (const LVectorImageClipShape* w = s->within.head; w; w = w->next) {
                    AppendPath(cr, w->path);
                    cairo_set_fill_rule(cr, w->path.fillMode == 1 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
                    LPaintNoteClip();
                    cairo_clip(cr);
                }
                AppendPath(cr, s->path);
                cairo_set_fill_rule(cr, s->path.fillMode == 1 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            RestoreTransform();
            cairo_pattern_t* mask = cairo_pop_group(cr);
            // What the element drew is laid down in proportion to the mask's alpha. Both patterns
            // were handed over by the pops and are freed here.
            cairo_set_source(cr, drawn);
            cairo_mask(cr, mask);
            cairo_pattern_destroy(mask);
            cairo_pattern_destroy(drawn);
        }
        unitedCuts.clear();
        // The clip levels go last, so the masked painting above is still held to the bounds
        // SetClip set.
        for (; clipLevels > 0; --clipLevels) LPaintSurface::ClipStackPop(ctx);
    }
}

template <class Surface>
void LVectorImageRender<Surface>::BeginGroups(const LVectorImageElement& e)
{
    constexpr bool kCairo = !std::is_same_v<Surface, LVectorImageWriter>;
    // groupOpacities lists the groups that start at this element, outermost first, and
    // groupsClosed tells how many end after it. Groups that do both hold this element alone: with
    // three opened and two closed, the inner two are its own.
    const uint64_t opens = e.groupOpacities.size;
    const uint64_t own = std::min(opens, uint64_t(e.groupsClosed));
    const uint64_t folded = FoldsIntoPaint(e) ? own : 0;
    for (uint64_t i = 0; i < opens; ++i) {
        const float opacity = e.groupOpacities[i];
        bool apart = false;
        double pixels = 0;
        if constexpr (kCairo) {
            // Each group drawn apart holds a surface as large as the clip, and laying it down
            // costs as many pixels. Past a depth, a size held at once or a count of pixels laid
            // down that drawings do not reach (hostile input does), deeper groups fold into the
            // paints.
            constexpr int kMaxApart = 32;
            // Some 134 million pixels, or 512 MiB at four bytes each, counted over all groups open
            // at the same moment.
            constexpr double kMaxOpenPixels = double(1 << 27);
            cairo_t* cr = CairoContext(surface).cg;
            int depth = 0;
            double open = 0;
            // The totals are summed anew from the stack. Groups folded into the paints hold 0
            // pixels and so add nothing to either.
            for (const Group& g : groups) {
                depth += g.drawnApart ? 1 : 0;
                open += g.pixels;
            }
            if (cr && i < opens - folded && depth < kMaxApart) {
                // Under the identity matrix the clip extents come out in device units, which gives
                // the size of the surface in pixels whatever the element's transform.
                cairo_matrix_t ctm;
                cairo_get_matrix(cr, &ctm);
                cairo_identity_matrix(cr);
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
                cairo_set_matrix(cr, &ctm);
                pixels = std::max(0.0, x2 - x1) * std::max(0.0, y2 - y1);
                // Laying down the whole picture a thousand times, however small it is.
                if (apartBudget < 0) apartBudget = std::max(1024 * pixels, double(1 << 22));
                apart = open + pixels <= kMaxOpenPixels && apartPixels + pixels <= apartBudget;
            }
            if (apart) {
                apartPixels += pixels;
                cairo_push_group(cr);
            } else {
                pixels = 0;
            }
        }
        // Folded groups multiply: 0.5 inside 0.4 leaves a fade of 0.2 for the paints. A group
        // drawn apart stays out of it, since EndGroups applies its opacity when laying it down and
        // it would count twice.
        if (!apart) fade *= opacity;
        groups.push_back({opacity, apart, pixels});
    }
}

template <class Surface>
void LVectorImageRender<Surface>::EndGroups(uint64_t count)
{
    // The innermost group closes first, matching cairo's own nesting. A count beyond the open
    // groups ends quietly at the empty stack.
    for (; count && !groups.empty(); --count) {
        const Group g = groups.back();
        groups.pop_back();
        if (!g.drawnApart) {
            // The product is built again from the groups still open. Dividing the closed opacity
            // out would fail at 0 and gather rounding errors.
            fade = 1;
            for (const Group& open : groups)
                if (!open.drawnApart) fade *= open.opacity;
            continue;
        }
        if constexpr (!std::is_same_v<Surface, LVectorImageWriter>) {
            cairo_t* cr = CairoContext(surface).cg;
            // The pop balances the push in BeginGroups, and the group's whole content is then
            // faded once, so overlaps inside it do not show through.
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, g.opacity);
        }
    }
}

template <class Surface>
const LBrushInfo& LVectorImageRender<Surface>::Faded(const LBrushInfo& brush, LBrushInfo& scratch) const
{
    // The reference returned is either the brush itself or scratch, so scratch must live as long
    // as the result is used.
    if (fade >= 1) return brush;
    scratch = brush;
    scratch.colour.alpha = FadedAlpha(scratch.colour.alpha, fade);
    // Both the plain colour and the stops are faded, so the result is right whatever the brush
    // type: a stop alpha of 200 at a fade of 0.25 becomes 50.
    for (uint32_t i = 0; i < kLBrushInfoMaxStops; ++i)
        scratch.stopColours[i].alpha = FadedAlpha(scratch.stopColours[i].alpha, fade);
    return scratch;
}

template <class Surface>
void LVectorImageRender<Surface>::ReleaseBrush(Brush*& slot)
{
    delete slot;
    // The slot is cleared so that the destructor or the next CreateBrush does not delete it again,
    // and so that it reads as no paint.
    slot = nullptr;
}

template <class Surface>
void LVectorImageRender<Surface>::CreateBrush(const LBrushInfo& info, Brush*& slot,
                                              LVectorImageGradientSpreadMethodType spread)
{
    // A brush still in the slot is freed first. Afterwards a null slot means there is nothing to
    // paint, which the drawing methods test.
    ReleaseBrush(slot);
    if constexpr (std::is_same_v<Surface, LPaintContext>) {
        slot = LVectorImageCreateGuiBrush(info, spread);
    } else {
        (void)spread;
        // A copy, so the brush stays valid even when info refers to a scratch brush or a temporary
        // of the caller.
        if (info.type >= kLBrushInfoSolid && info.type <= kLBrushInfoRadial) slot = new LBrushInfo(info);
    }
}

template <class Surface>
void LVectorImageRender<Surface>::DrawGraphicsPath(LGraphicsPath& path, const LVectorImageShape& shape)
{
    // The order is fixed by the single transform slot: clip, then save, draw, restore, and only
    // then ResetClip, which saves and restores for itself.
    const bool clipped = SetClip(shape);
    SaveTransform();
    Concatenate(shape.transform);

    constexpr bool kCairo = !std::is_same_v<Surface, LVectorImageWriter>;
    // The recording surface takes the spread method as state and not as an argument. It is set
    // back to pad at the end so that it does not carry over to later drawing.
    if constexpr (!kCairo) surface.spreadMethod = shape.fill.spreadMethod;
    LBrushInfo fadedFill, fadedStroke;
    const LBrushInfo& fillInfo = Faded(shape.fill.brush, fadedFill);
    const LBrushInfo& strokeInfo = Faded(shape.stroke.brush, fadedStroke);
    // For a gradient on a cairo surface this brush only shows that there is something to paint, as
    // DrawGradient works from fillInfo. The fill comes before the stroke, so the stroke lies on
    // top.
    CreateBrush(fillInfo, fillBrush, shape.fill.spreadMethod);
    if (fillBrush) {
        // Fill rule 0 becomes mode 1, the winding rule, and any other becomes 0, even-odd.
        path.SetFillMode(shape.fill.fillRule == 0 ? 1 : 0);
        if constexpr (kCairo) {
            // Gradients go straight to cairo, which knows every spread method.
            if (IsGradient(fillInfo))
                DrawGradient(CairoContext(surface), fillInfo, shape.fill.spreadMethod, path, nullptr, 0, false);
            else if constexpr (std::is_same_v<Surface, LPaintContext>)
                LPaintSurface::FillPath(surface, *fillBrush, path);
            else
                surface.FillPath(*fillBrush, path);
        } else {
            surface.FillPath(*fillBrush, path);
        }
        ReleaseBrush(fillBrush);
    }

    LLineStyle style;
    LSizedArray<float> dashes;
    LVectorImageLineStyleFromStroke(shape.stroke, style, dashes);
    if constexpr (kCairo) {
        // The paint surface keeps capped dashes within their length, as its own line styles
        // want; here caps reach beyond each dash and a dash of length 0 is a dot, so the
        // lengths are handed over with what the surface takes off put back.
        const float w = shape.stroke.width;
        // With a width of 2, dashes of 6 and gaps of 4 arrive here as 3 and 2 and leave as 4 and
        // 1; a dot of length 0 becomes 1. Even entries are dashes, odd ones gaps, and flat caps
        // need no change.
        if (style.customDashPattern && style.startCap != 0 && w > 0)
            for (uint64_t i = 0; i < dashes.size; ++i) dashes[i] += i % 2 == 0 ? 1.0f : -1.0f;
    }
    CreateBrush(strokeInfo, strokeBrush, shape.fill.spreadMethod);
    if (strokeBrush) {
        if constexpr (kCairo) {
            if (IsGradient(strokeInfo))
                DrawGradient(CairoContext(surface), strokeInfo, shape.fill.spreadMethod, path, &style,
                             shape.stroke.width, true);
            else if constexpr (std::is_same_v<Surface, LPaintContext>)
                LPaintSurface::DrawPath(surface, *strokeBrush, path, shape.stroke.width, &style);
            else
                surface.DrawPath(*strokeBrush, path, shape.stroke.width, &style);
        } else {
            surface.DrawPath(*strokeBrush, path, shape.stroke.width, &style);
        }
        ReleaseBrush(strokeBrush);
    }
    if constexpr (!kCairo) surface.spreadMethod = LVectorImageGradientSpreadPad;

    RestoreTransform();
    ResetClip(clipped);
}

template <class Surface>
void LVectorImageRender<Surface>::DrawCircle(const LVectorImageCircle& e)
{
    LGraphicsPath path;
    AddEllipseFromRight(path, e.cx.value, e.cy.value, e.r.value, e.r.value);
    DrawGraphicsPath(path, e);
}

template <class Surface>
void LVectorImageRender<Surface>::DrawEllipse(const LVectorImageEllipse& e)
{
    LGraphicsPath path;
    AddEllipseFromRight(path, e.cx.value, e.cy.value, e.rx.value, e.ry.value);
    DrawGraphicsPath(path, e);
}

template <class Surface>
void LVectorImageRender<Surface>::DrawLine(const LVectorImageLine& e)
{
    LGraphicsPath path;
    path.AddLine(e.x1.value, e.y1.value, e.x2.value, e.y2.value);
    DrawGraphicsPath(path, e);
}

template <class Surface>
void LVectorImageRender<Surface>::DrawPolygon(const LVectorImagePolygon& e)
{
    LSizedArray<LPointTemplate<float> > points;
    // Returning before DrawGraphicsPath is harmless, as no clip or transform has been set yet.
    if (!LVectorImageListCopyToArray(e.points, points) || points.size == 0) return;
    LGraphicsPath path;
    path.AddLines(points.data, (unsigned long)points.size);
    if (path.figureOpen) path.CloseFigure();
    DrawGraphicsPath(path, e);
}

template <class Surface>
void LVectorImageRender<Surface>::DrawPolyline(const LVectorImagePolyline& e)
{
    LSizedArray<LPointTemplate<float> > points;
    if (!LVectorImageListCopyToArray(e.points, points) || points.size == 0) return;
    LGraphicsPath path;
    path.AddLines(points.data, (unsigned long)points.size);
    // The figure stays open, so a stroke has two ends with caps, while a fill still closes it with
    // a straight edge.
    DrawGraphicsPath(path, e);
}

template <class Surface>
void LVectorImageRender<Surface>::DrawRect(const LVectorImageRect& e)
{
    LGraphicsPath path;
    LVectorImageAddRectOutline(path, e.x.value, e.y.value, e.width.value, e.height.value, e.rx.value, e.ry.value);
    DrawGraphicsPath(path, e);
}

template <class Surface>
void LVectorImageRender<Surface>::DrawPath(const LVectorImagePath& e)
{
    LGraphicsPath path;
    LVectorImagePathConvertToGraphicsPath(e, path);
    DrawGraphicsPath(path, e);
}

template <class Surface>
void LVectorImageRender<Surface>::DrawImage(const LVectorImageImage& e)
{
    LImageBuffer buffer;
    // The element holds the encoded PNG, which is decoded at each drawing. A picture that fails to
    // load is left out and rendering goes on; returning before SetClip leaves nothing to undo.
    if (LImage::Load(buffer, e.picture.data, (unsigned long)e.picture.size, LImage::EncodingPNG) == 0) return;
    if (!buffer.IsValid() || buffer.widthPixels <= 0 || buffer.heightPixels <= 0 || !buffer.GetData()) return;
    const bool clipped = SetClip(e);
    SaveTransform();
    Concatenate(e.transform);
    // An image has no brush for Faded to work on, so on the cairo surfaces the fade goes along as
    // the opacity.
    if constexpr (std::is_same_v<Surface, LPaintContext>)
        LPaintSurface::DrawImage(surface, buffer, e.x.value, e.y.value, e.width.value, e.height.value, fade,
                                 LImageInterpolationDefault);
    else if constexpr (std::is_same_v<Surface, LPDFWriter>)
        LPaintSurface::DrawImage(surface.paintContext, buffer, e.x.value, e.y.value, e.width.value, e.height.value,
                                 fade, LImageInterpolationDefault);
    else
        surface.DrawImage(buffer, e.x.value, e.y.value, e.width.value, e.height.value);
    RestoreTransform();
    ResetClip(clipped);
}

template <class Surface>
void LVectorImageRender<Surface>::DrawText(const LVectorImageText& e)
{
    const bool clipped = SetClip(e);
    LBrushInfo fadedFill, fadedStroke;
    const LBrushInfo& fillInfo = Faded(e.fill.brush, fadedFill);
    CreateBrush(fillInfo, fillBrush, e.fill.spreadMethod);
    CreateBrush(Faded(e.stroke.brush, fadedStroke), strokeBrush, e.fill.spreadMethod);
    if constexpr (std::is_same_v<Surface, LPaintContext>)
        surface.SetFont(e.font);
    else if constexpr (std::is_same_v<Surface, LPDFWriter>)
        surface.paintContext.SetFont(e.font);
    else
        surface.currentFont = e.font;
    // Made on the first text only: most pictures have none.
    if (!measuringPainter) {
        // The single pixel is never shown. It only provides a paint context for measuring, so the
        // measuring works alike for all three surfaces.
        measuringImage = new LImageBuffer(LImageFormat(B8G8R8A8, 1, 1, false), true);
        measuringPainter = new LImageBufferPainter(*measuringImage);
    }
    LPaintContext& measure = measuringPainter->GetPaintContext();
    // The font must match the one given to the surface above, or the anchor and baseline shifts
    // would be worked out for other glyphs.
    measure.SetFont(e.font);
    const float ascent = e.font.GetAscent();
    const LDrawTextFormat plain;

    for (const LVectorImageTextSegment* s = e.segments; s; s = static_cast<const LVectorImageTextSegment*>(s->next)) {
        Brush* defaultBrush = nullptr;
        LBrushInfo black, fadedBlack;
        black.type = kLBrushInfoSolid;
        // Text without a fill of its own is painted black. The brush is made and released for each
        // piece, and is faded like the others.
        CreateBrush(Faded(black, fadedBlack), defaultBrush, LVectorImageGradientSpreadPad);
        SaveTransform();
        Concatenate(e.transform);
        // Gradients of the text's fill lie in this space.
        cairo_matrix_t elementSpace;
        cairo_matrix_init_identity(&elementSpace);
        // Read after the element's transform but before the piece's own moves, so one gradient
        // runs through the whole text and does not start anew at each piece.
        if constexpr (!std::is_same_v<Surface, LVectorImageWriter>)
            if (CairoContext(surface).cg) cairo_get_matrix(CairoContext(surface).cg, &elementSpace);
        float w = 0, h = 0;
        LPaintSurface::MeasureText(measure, w, h, s->text, LBoundingBox2T<float>(0, 0, 1000, 1000), plain);
        float x = s->x;
        // At x 200 with a measured width of 80, an end anchor starts the piece at 120 and a middle
        // anchor at 160. Any other anchor leaves x as the start.
        if (e.anchor == LVectorImageTextAnchorEnd)
            x -= w;
        else if (e.anchor == LVectorImageTextAnchorMiddle)
            x -= w / 2;
        // A turned piece turns about its start on the baseline.
        Concatenate(Translation(x, s->y));
        Concatenate(Rotation(s->rotation));
        // The text is placed with its top at -h. With h 20 and an ascent of 15 this moves the top
        // to -15, so the baseline, 15 below the top, lies at 0.
        Concatenate(Translation(0, h - ascent));
        const Brush& fill = fillBrush ? *fillBrush : *defaultBrush;
        const LBoundingBox2T<float> box(0, -h, w, 0.0001f);
        // The surfaces paint text in one colour; a gradient fills the text's outline.
        constexpr bool kCairo = !std::is_same_v<Surface, LVectorImageWriter>;
        // The inner if constexpr is needed besides this test, because CairoContext would not
        // compile for the recording surface. With a stroke brush present the text goes through the
        // surface's own calls instead.
        if (kCairo && IsGradient(fillInfo) && !strokeBrush) {
            if constexpr (kCairo)
                FillTextWithGradient(CairoContext(surface), fillInfo, e.fill.spreadMethod, s->text, e.font,
                                     LPointTemplate<float>(0, -h), elementSpace);
        } else if constexpr (std::is_same_v<Surface, LPaintContext>) {
            if (strokeBrush)
                LPaintSurface::DrawTextGenericTypographicOutline(surface, s->text, box, plain, *strokeBrush, fill,
                                                                 e.stroke.width);
            else
                LPaintSurface::DrawText(surface, s->text, box, plain, fill);
        } else if constexpr (std::is_same_v<Surface, LPDFWriter>) {
            // This call takes one brush, so a stroke brush wins over the fill.
            surface.DrawTextGenericTypographic(s->text, LPointTemplate<float>(0, -h), strokeBrush ? *strokeBrush : fill);
        } else {
            if (strokeBrush)
                surface.DrawTextGenericTypographicOutline(s->text, box, plain, *strokeBrush, fill, e.stroke.width);
            else
                surface.DrawTextGenericTypographic(s->text, (unsigned long)strlen(s->text),
                                                   LPointTemplate<float>(0, -h), fill);
        }
        RestoreTransform();
        ReleaseBrush(defaultBrush);
    }
    ReleaseBrush(fillBrush);
    ReleaseBrush(strokeBrush);
    ResetClip(clipped);
}

template <class Surface>
void LVectorImageRender<Surface>::DrawTextArea(const LVectorImageTextArea& e)
{
    LBrushInfo fadedFill, fadedStroke;
    CreateBrush(Faded(e.fill.brush, fadedFill), fillBrush, e.fill.spreadMethod);
    CreateBrush(Faded(e.stroke.brush, fadedStroke), strokeBrush, e.fill.spreadMethod);
    Brush* defaultBrush = nullptr;
    LBrushInfo black;
    black.type = kLBrushInfoSolid;
    CreateBrush(black, defaultBrush, LVectorImageGradientSpreadPad);
    // A string without a buffer is drawn as an empty one, so the calls below never get a null
    // pointer.
    const char* text = e.text.GetBuffer() ? e.text.GetBuffer() : "";
    const Brush& fill = fillBrush ? *fillBrush : *defaultBrush;
    if constexpr (std::is_same_v<Surface, LPaintContext>) {
        const bool clipped = SetClip(e);
        surface.SetFont(e.font);
        SaveTransform();
        Concatenate(e.transform);
        // The turn is about the origin of the element's space, not about the box, which itself
        // stays unturned in that space.
        Concatenate(Rotation(e.rotation));
        if (strokeBrush)
            LPaintSurface::DrawTextGenericTypographicOutline(surface, text, e.box, e.format, *strokeBrush, fill,
                                                             e.stroke.width);
        else
            LPaintSurface::DrawText(surface, text, e.box, e.format, fill);
        RestoreTransform();
        ResetClip(clipped);
    } else if constexpr (std::is_same_v<Surface, LPDFWriter>) {
        surface.paintContext.SetFont(e.font);
        SaveTransform();
        Concatenate(e.transform);
        Concatenate(Rotation(e.rotation));
        // The text is placed by the box's top left corner alone. Neither the rest of the box nor
        // the format goes into this call.
        surface.DrawTextGenericTypographic(text, LPointTemplate<float>(e.box.left, e.box.top),
                                           strokeBrush ? *strokeBrush : fill);
        RestoreTransform();
    } else {
        surface.currentFont = e.font;
        SaveTransform();
        Concatenate(e.transform);
        Concatenate(Rotation(e.rotation));
        if (strokeBrush)
            surface.DrawTextGenericTypographicOutline(text, e.box, e.format, *strokeBrush, fill, e.stroke.width);
        else
            surface.DrawTextGenericTypographic(text, (unsigned long)strlen(text),
                                               LPointTemplate<float>(e.box.left, e.box.top), fill);
        RestoreTransform();
    }
    ReleaseBrush(defaultBrush);
    ReleaseBrush(fillBrush);
    ReleaseBrush(strokeBrush);
}

template <class Surface>
LProcessResult LVectorImageRender<Surface>::Execute(LProcessInterface& job)
{
    // Points pass through these in reverse: the image's transform, the shift of the view box
    // origin, then the scale. With an origin of 10 and a scale of 2, x 15 becomes 5 and then 10.
    // The surface keeps the result afterwards, so running twice on one surface would apply it
    // twice.
    if (std::fabs(scaleX - 1) > kEpsilon || std::fabs(scaleY - 1) > kEpsilon) {
        LMatrix<float> s;
        s.m00 = scaleX;
        s.m11 = scaleY;
        Concatenate(s);
    }
    if (!NearZero(originX) || !NearZero(originY)) Concatenate(Translation(-originX, -originY));
    Concatenate(image.transform);

    uint64_t count = 0;
    // The elements are counted beforehand only to give progress equal steps that add up to 1. An
    // empty picture succeeds without reporting any.
    for (const LVectorImageElement* e = image.first; e; e = e->next) ++count;
    if (count == 0) return LProcessResultSuccess;

    double progress = 0;
    for (const LVectorImageElement* e = image.first; e; e = e->next) {
        // Must come before the drawing, because the brushes are made with the fade set here, and a
        // group drawn apart has to be open to catch the element.
        BeginGroups(*e);
        switch (e->type) {
        case LVectorImageElementTypeCircle: DrawCircle(static_cast<const LVectorImageCircle&>(*e)); break;
        case LVectorImageElementTypeEllipse: DrawEllipse(static_cast<const LVectorImageEllipse&>(*e)); break;
        case LVectorImageElementTypeLine: DrawLine(static_cast<const LVectorImageLine&>(*e)); break;
        case LVectorImageElementTypePolygon: DrawPolygon(static_cast<const LVectorImagePolygon&>(*e)); break;
        case LVectorImageElementTypePolyline: DrawPolyline(static_cast<const LVectorImagePolyline&>(*e)); break;
        case LVectorImageElementTypeRect: DrawRect(static_cast<const LVectorImageRect&>(*e)); break;
        case LVectorImageElementTypePath: DrawPath(static_cast<const LVectorImagePath&>(*e)); break;
        case LVectorImageElementTypeImage: {
            const auto& img = static_cast<const LVectorImageImage&>(*e);
            if (img.picture.data && img.picture.size) DrawImage(img);
            break;
        }
        case LVectorImageElementTypeText: DrawText(static_cast<const LVectorImageText&>(*e)); break;
        case LVectorImageElementTypeTextArea: DrawTextArea(static_cast<const LVectorImageTextArea&>(*e)); break;
        default: break;
        }
        // Runs for every element, also for one that was skipped or has an unknown type, so that
        // groups opened and closed stay in balance.
        EndGroups(e->groupsClosed);
        if (job.IsToStop()) {
            // Groups still open hold pixels that have not reached the surface, and cairo would be
            // left inside them. Closing them keeps what was drawn so far.
            EndGroups(groups.size());
            return LProcessResultStopped;
        }
        progress += 1.0 / double(count);
        job.SetProgress(progress);
    }
    EndGroups(groups.size());  // groups left open by a model built elsewhere
    return LProcessResultSuccess;
}

// The member templates are defined in this file, so these three instantiations are what other
// files link against. Another surface type needs a line here too.
template class LVectorImageRender<LPaintContext>;
template class LVectorImageRender<LPDFWriter>;
template class LVectorImageRender<LVectorImageWriter>;

// --- Entry points ---

bool LVectorImageComputeImageBufferSize(const LVectorImage& image, const LVectorImageImageBufferSaveData& data,
                                        int& width, int& height)
{
    const int dpi = data.dpi;
    // Sizes are truncated, but not below what rounding noise of single precision takes off a
    // whole number of pixels (40 pixels must not come out as 39.99998 and then 39).
    const double kNoise = 1e-3;
    int64_t W = data.width;
    // A side that is not given takes the picture's natural size. If only a width of 200 is asked
    // of a 400 by 200 picture, the smaller of the ratios 0.5 and 1 is applied below, giving 200 by
    // 100, so the proportions hold.
    if (W <= 0) W = int64_t(double(image.width * image.millimetresPerUnitX) / 25.4 * dpi + kNoise);
    int64_t H = data.height;
    if (H <= 0) H = int64_t(double(image.height * image.millimetresPerUnitY) / 25.4 * dpi + kNoise);
    // Both sides shrink by the same factor, the root because it counts twice in the area: 20000 by
    // 15000 is twice the limit and becomes 14142 by 10606.
    if (W > 0 && H > 0 && W * H > 150000000) {
        const double s = std::sqrt(150000000.0 / double(W * H));
        W = int64_t(double(W) * s);
        H = int64_t(double(H) * s);
    }

    float vw = image.viewBox[2], vh = image.viewBox[3];
    if (NearZero(vw)) vw = image.width;
    if (NearZero(vh)) vh = image.height;
    // Written negated so that NaN is refused along with zero and negative sizes, before the
    // divisions below.
    if (!(vw > 0) || !(vh > 0)) return false;

    const float f = std::min(image.millimetresPerUnitX, image.millimetresPerUnitY);
    // Pixels for one unit of the view box at natural size, then scaled to the size asked for.
    float v = std::min(image.width / vw, image.height / vh) * float(dpi / 25.4) * f;
    if (W > 0 && H > 0) {
        const float nw = float(double(image.width * f) / 25.4 * dpi);
        const float nh = float(double(image.height * f) / 25.4 * dpi);
        if (nw > 0 && nh > 0) v *= std::min(float(W) / nw, float(H) / nh);
    }
    // The raster covers the whole picture; where its view box has another shape the reader has
    // placed the content inside it.
    const float r = std::min(image.width / vw, image.height / vh);
    const double pw = r > 0 ? double(image.width) * v / r : double(vw * v);
    const double ph = r > 0 ? double(image.height) * v / r : double(vh * v);
    // A huge view box over a tiny image could give sizes beyond an int: refused.
    if (!(pw < 2147483647.0) || !(ph < 2147483647.0)) return false;
    width = std::max(1, int(pw + kNoise));
    height = std::max(1, int(ph + kNoise));
    // Tested again because these sides are computed anew and raised to at least one pixel. Both
    // outputs are written even when the result is false.
    return int64_t(width) * int64_t(height) <= 150000000;
}

LProcessResult LVectorImageSaveImageBuffer(LProcessInterface& job, LImageBuffer& out, const LVectorImage& image,
                                           const LVectorImageImageBufferSaveData& data)
{
    const int dpi = data.dpi;
    int width = 0, height = 0;
    if (!LVectorImageComputeImageBufferSize(image, data, width, height)) return LProcessResultFailure;

    // Only a 32-bit picture gets an alpha channel. Any other depth is drawn in 24 bits over the
    // white laid down below.
    LImageFormat format(image.bitDepth == 32 ? B8G8R8A8 : B8G8R8, width, height, false);
    format.SetDefaultAlignment();
    // cairo draws on a 32-bit buffer itself, which starts as transparent white in premultiplied
    // form: all zero, as a fresh zeroed block already is.
    if (format.pixelFormat == B8G8R8A8)
        (void)LImageBufferAllocateZeroed(out, format);
    else
        out.AllocateNewBuffer(format);
    if (!out.IsValid() || !out.GetData()) return LProcessResultFailure;

    LProcessResult result;
    // Rows must run from the top for the direct painter. A buffer of any other kind takes the
    // second way.
    if (out.pixelFormat == B8G8R8A8 && !out.bottomUp) {
        // One pass at the end returns the pixels to straight alpha.
        {
            // The inner block ends painter and render before the pixels are read, so that all
            // drawing has reached the buffer by the time it is converted.
            LImageBufferPainterDirect painter(out, true);
            LVectorImageRender<LPaintContext> render(image, painter.GetPaintContext(), width, height, dpi);
            result = render.Execute(job);
        }
        // Runs after a stop as well, so a partly drawn picture is in straight alpha too.
        for (int y = 0; y < out.heightPixels; ++y)
            StraightenRow(out.GetData() + uint64_t(y) * out.rowBytes, out.widthPixels);
    } else {
        NoStop noStop;
        // This buffer is drawn over and not replaced, so it needs a defined background first.
        // NoStop keeps the clearing from being broken off or from moving the caller's progress.
        if (out.Clear(noStop, LPixelColour(0x00FFFFFFu)) != LProcessResultSuccess) return LProcessResultFailure;
        LImageBufferPainter painter(out);
        LVectorImageRender<LPaintContext> render(image, painter.GetPaintContext(), width, height, dpi);
        result = render.Execute(job);
    }
    return result;
}

LProcessResult LVectorImageSaveSurfaceRender(LProcessInterface& job, LPaintContext& surface, const LVectorImage& image,
                                             const LVectorImageImageBufferSaveData& data)
{
    // The size in data is used as it stands, unlike in LVectorImageSaveImageBuffer. With a width
    // or height of 0 or less the constructor does not fit the picture to a size.
    LVectorImageRender<LPaintContext> render(image, surface, data.width, data.height, data.dpi);
    return render.Execute(job);
}

LProcessResult LVectorImageSaveSurfaceRender(LProcessInterface& job, LPDFWriter& surface, const LVectorImage& image,
                                             const LVectorImageImageBufferSaveData& data)
{
    LVectorImageRender<LPDFWriter> render(image, surface, data.width, data.height, data.dpi);
    return render.Execute(job);
}

LProcessResult LVectorImageSaveSurfaceRender(LProcessInterface& job, LVectorImageWriter& surface,
                                             const LVectorImage& image, const LVectorImageImageBufferSaveData& data)
{
    LVectorImageRender<LVectorImageWriter> render(image, surface, data.width, data.height, data.dpi);
    return render.Execute(job);
}

// --- The SVG rasteriser of the image front end ---

namespace {

// Image front end bounds: at most 30,000 pixels a side.
constexpr int kFrontEndMaxSide = 30000;

// Serves the image front end in two steps, loading the SVG into a vector image and drawing that
// into a raster. The two loaders differ only in the kind of stream and share Rasterise.
class SVGRasteriser : public LImageVectorRasteriser {
public:
    LProcessResult LoadSVG(LProcessInterface& job, LInputStreamBuffer& stream, LImageBuffer& target,
                           int32_t& bitsPerPixel) override
    {
        LVectorImage image;
        const LProcessResult r = LVectorImageLoadSVG(job, stream, image, 96);
        // A failed or stopped load is passed on as it is, with target and bitsPerPixel untouched.
        if (r != LProcessResultSuccess) return r;
        return Rasterise(job, image, target, bitsPerPixel);
    }
    LProcessResult LoadSVG(LProcessInterface& job, LInputStreamFile& stream, LImageBuffer& target,
                           int32_t& bitsPerPixel) override
    {
        LVectorImage image;
        const LProcessResult r = LVectorImageLoadSVG(job, stream, image, 96);
        if (r != LProcessResultSuccess) return r;
        return Rasterise(job, image, target, bitsPerPixel);
    }

private:
    static LProcessResult Rasterise(LProcessInterface& job, const LVectorImage& image, LImageBuffer& target,
                                    int32_t& bitsPerPixel)
    {
        LVectorImageImageBufferSaveData data;
        data.dpi = 96;
        const double w = double(image.width * image.millimetresPerUnitX) / 25.4 * 96;
        const double h = double(image.height * image.millimetresPerUnitY) / 25.4 * 96;
        const double side = std::max(w, h);
        // Only the longer side is held to the limit, and the other follows in proportion: 60000 by
        // 1000 becomes 30000 by 500. Smaller pictures leave the size in data unset, so
        // LVectorImageComputeImageBufferSize works out the natural one.
        if (side > kFrontEndMaxSide) {
            const double s = kFrontEndMaxSide / side;
            data.width = std::max(1, int(w * s));
            data.height = std::max(1, int(h * s));
        }
        // Drawn into a buffer of its own, so that target changes only once rendering has succeeded
        // and not when it fails or is stopped.
        LImageBuffer raster;
        const LProcessResult r = LVectorImageSaveImageBuffer(job, raster, image, data);
        if (r != LProcessResultSuccess) return r;
        target.Assign(raster);
        // Must agree with the pixel format LVectorImageSaveImageBuffer chooses from the same
        // bitDepth.
        bitsPerPixel = image.bitDepth == 32 ? 32 : 24;
        return LProcessResultSuccess;
    }
};

// Registered by address below, so it needs to live as long as the program.
SVGRasteriser gRasteriser;

}  // namespace

void LVectorImageInstallRasteriser()
{
    // Nothing registers the rasteriser on its own at startup, so this has to be called before the
    // front end is asked for an SVG.
    LImageSetVectorRasteriser(&gRasteriser);
    LVectorImageSetTextAreaConverter(&LVectorImageTextAreaConvertToVectorText);
}

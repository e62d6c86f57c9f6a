// The paint context of one paint pass and the paint surface with its drawing operations, on cairo.
#pragma once

#include <cstddef>
#include <cstdint>

#include <cairo.h>

#include "llib/gen/stringlong.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"
#include "llib/gui/geometry.h"

class LGraphicsPath;

// A node of a context's transform stack.
template <class T>
class LListableMatrix {
public:
    LListableMatrix() = default;
    explicit LListableMatrix(const LMatrix<T>& m) : matrix(m) {}
    virtual ~LListableMatrix() = default;

    LMatrix<T> matrix;
    LListableMatrix* next = nullptr;
};

// Drawing state of one paint pass. Coordinates are device pixels after the base transform.
class LPaintContext {
public:
    LPaintContext();
    virtual ~LPaintContext();
    LPaintContext(const LPaintContext&) = delete;
    LPaintContext& operator=(const LPaintContext&) = delete;

    // With a view: its size times its scale factor; otherwise the paint rectangle's size.
    virtual void GetClientAreaDimensions(int& width, int& height) const;

    void SetFont(const LFontAttributes& attributes);

    // The first characters UTF-8 characters of text, left and top at origin, in the brush colour.
    void DrawTextGenericTypographic(const char* text, unsigned long characters, const LPointTemplate<float>& origin,
                                    const LGuiBrush& brush);
    // The same for each piece in turn, in one brush.
    void DrawTextsGenericTypographic(const LTextPiece* pieces, size_t count, const LGuiBrush& brush);

    cairo_t* cg = nullptr;          // not owned
    GtkWidget* view = nullptr;      // not owned; null off screen
    double paintX = 0, paintY = 0, paintWidth = 0, paintHeight = 0;
    LGuiFont font;
    LGuiColorAlpha textColour;
    LGuiColorAlpha outlineColour;
    LGuiColorAlpha shadowColour;
    float outlineWidth = 1.5f;
    float shadowDx = 0, shadowDy = 0;
    bool outline = false;
    bool antialias = true;
    bool textPathAntialias = true;
    float globalAlpha = 1.0f;
    bool exactPixel = false;
    LListableMatrix<float>* transformStack = nullptr;  // owned, most recent first
    uint64_t clipDepth = 0;
    LGuiFont previousFont;
    cairo_matrix_t baseTransform;  // identity until the creator sets it
};

class LPaintSurface {
public:
    // Bit 1 (value 2): one uniform scale; values 0 and 2 first reset to a flipped transform.
    typedef int ScaleMode;

    LPaintSurface() = default;
    virtual ~LPaintSurface() = default;

    virtual int GetScrollOffsetX() const { return scrollOffsetX; }
    virtual int GetScrollOffsetY() const { return scrollOffsetY; }
    virtual void SetScale(LPaintContext& ctx, float sx, float sy, float& oldX, float& oldY, ScaleMode mode);
    virtual void SetScaleFromLogicalExtents(LPaintContext& ctx, int width, int height, float& oldX, float& oldY,
                                            ScaleMode mode);
    virtual void GetScale(LPaintContext& ctx, float& sx, float& sy) const;

    static void SetFont(LPaintContext& ctx, const LFontAttributes& attributes) { ctx.SetFont(attributes); }
    // Turns anti-aliasing of everything drawn afterwards on or off and records it in the context.
    static void SetAntialias(LPaintContext& ctx, bool on);

    // --- Transforms ---
    static void NativeTransform(LPaintContext& ctx, const LMatrix<float>& m);
    static void Transform(LPaintContext& ctx, const LMatrix<float>& m) { NativeTransform(ctx, m); }
    static void NativeTransformGet(const LPaintContext& ctx, LMatrix<float>& m);
    static void TransformGet(const LPaintContext& ctx, LMatrix<float>& m) { NativeTransformGet(ctx, m); }
    static void NativeTransformReset(LPaintContext& ctx);
    static void TransformReset(LPaintContext& ctx) { NativeTransformReset(ctx); }
    static void TransformReset(LPaintContext& ctx, const LMatrix<float>& m);
    static void TransformStackPush(LPaintContext& ctx);
    static void TransformStackPop(LPaintContext& ctx);
    static void TransformStackClear(LPaintContext& ctx);

    // --- Clips ---
    static void ClipStackPush(LPaintContext& ctx);
    static void ClipStackPop(LPaintContext& ctx);
    static void ClipReset(LPaintContext& ctx);
    static void ClipIntersect(LPaintContext& ctx, const LGraphicsPath& path);
    // Intersects the clip with a path given in the current user space (even-odd).
    static void _ClipIntersect(LPaintContext& ctx, const cairo_path_t* const& path);

    // --- Brushes and line styles ---
    static void ApplyLinearGradient(const LPaintContext& ctx, const LGuiBrushGradientLinear& brush);
    static void ApplyRadialGradient(const LPaintContext& ctx, const LGuiBrushGradientRadial& brush);
    static void ApplyTexturePattern(const LPaintContext& ctx, const LGuiTextureBrush& brush);
    static void ApplyLineStyle(const LPaintContext& ctx, float width, const LLineStyle* style);
    // The colour of a stop list at t (linear between stops, extrapolating below the first).
    static void _GradientStopCallback(const LGuiGradientStops& stops, double t, double out[4]);

    // --- Integer pixel lines (current stroke state) ---
    static void DrawLine(LPaintContext& ctx, int x1, int y1, int x2, int y2);
    static void MoveToPoint(LPaintContext& ctx, int x, int y);
    static void DrawLines(LPaintContext& ctx, const LPoint* points, unsigned long count);

    // --- Brush strokes ---
    static void DrawLine(LPaintContext& ctx, float x1, float y1, float x2, float y2, const LGuiBrush& brush, float width,
                         const LLineStyle* style);
    static void DrawLine(LPaintContext& ctx, const LPointTemplate<float>& a, const LPointTemplate<float>& b,
                         const LGuiBrush& brush, float width, const LLineStyle* style)
    {
        DrawLine(ctx, a.x, a.y, b.x, b.y, brush, width, style);
    }
    static void DrawRectangle(LPaintContext& ctx, const LBoundingBox2T<float>& box, const LGuiBrush& brush, float width,
                              const LLineStyle* style);
    static void DrawEllipse(LPaintContext& ctx, float x, float y, float w, float h, const LGuiBrush& brush, float width,
                            const LLineStyle* style);

    // --- Rectangle fills ---
    static void FillRect(LPaintContext& ctx, const LGuiBrush& brush, float x, float y, float w, float h);
    static void _FillRect(LPaintContext& ctx, const LGuiSolidBrush& brush, float x, float y, float w, float h);
    static void _FillRect(LPaintContext& ctx, const LGuiBrushGradientLinear& brush, float x, float y, float w, float h);
    static void _FillRect(LPaintContext& ctx, const LGuiBrushGradientRadial& brush, float x, float y, float w, float h);
    static void _FillRect(LPaintContext& ctx, const LGuiTextureBrush& brush, float x, float y, float w, float h);
    static void _FillRectGradient(LPaintContext& ctx, const LGuiColorAlpha& from, const LGuiColorAlpha& to,
                                  bool vertical, int x, int y, int w, int h);
    static void FillRectCheckerPattern(LPaintContext& ctx, int x, int y, int w, int h, int cell, LGuiColorRef first,
                                       LGuiColorRef second, int phaseX, int phaseY);

    // --- Simple anti-aliased operations ---
    static void DrawFrameAA(LPaintContext& ctx, LGuiColorRef colour, float x, float y, float w, float h, float width);
    static void DrawLineAA(LPaintContext& ctx, LGuiColorRef colour, float x1, float y1, float x2, float y2, float width);
    static void FillRectAA(LPaintContext& ctx, LGuiColorRef colour, unsigned char alpha, float x, float y, float w,
                           float h);
    static void FillRectAA(LPaintContext& ctx, LGuiColorRef colour, float x, float y, float w, float h)
    {
        FillRectAA(ctx, colour, 255, x, y, w, h);
    }
    static void DrawEllipseAA(LPaintContext& ctx, LGuiColorRef colour, float left, float top, float right, float bottom,
                              float width);
    static void FillEllipseAA(LPaintContext& ctx, LGuiColorRef colour, float left, float top, float right,
                              float bottom);
    static void FillEllipseAA(LPaintContext& ctx, LGuiColorRef colour, float cx, float cy, float radius)
    {
        FillEllipseAA(ctx, colour, cx - radius, cy - radius, cx + radius, cy + radius);
    }

    static void GetRoundedBoxPath(LGraphicsPath& path, float x, float y, float w, float h, float radius, bool topLeft,
                                  bool topRight, bool bottomLeft, bool bottomRight);
    static void FillRoundedBox(LPaintContext& ctx, LGuiColorRef colour, float x, float y, float w, float h,
                               float radius, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);

    // --- Paths (the fill rule is the path's fill mode: 0 even-odd, 1 non-zero winding) ---
    static void DrawPath(LPaintContext& ctx, const LGuiBrush& brush, const LGraphicsPath& path, float width);
    static void DrawPath(LPaintContext& ctx, const LGuiBrush& brush, const LGraphicsPath& path, float width,
                         const LLineStyle* style);
    // Strokes the path in an opaque colour; text segments are not drawn.
    static void DrawPath(LPaintContext& ctx, const LGuiColor& colour, const LGraphicsPath& path, float width);
    static void DrawPath(LPaintContext& ctx, const LGuiColor& colour, const LGraphicsPath& path, float width,
                         const LLineStyle* style);
    static void FillPath(LPaintContext& ctx, const LGuiBrush& brush, const LGraphicsPath& path);
    static void FillPath(LPaintContext& ctx, LGuiColorRef colour, const LGraphicsPath& path);
    // What FillPath does with a solid brush and the path SetRectangle(x, y, w, h) makes.
    static void FillRectangle(LPaintContext& ctx, const LGuiColorAlpha& colour, float x, float y, float w, float h);
    // The glyph outlines and bars of the path's texts, in the colour already set.
    static void DrawTextPaths(LPaintContext& ctx, const LGraphicsPath& path, bool stroke);

    // --- Images and clearing ---
    static void DrawImage(LPaintContext& ctx, const LImageBuffer& buffer, float x, float y, float w, float h,
                          float opacity, LImageInterpolationMode mode);
    static void DrawImage(LPaintContext& ctx, const LGuiImage& image, float x, float y, float w, float h, float opacity,
                          LImageInterpolationMode mode);
    static void Clear(LPaintContext& ctx, const LGuiColorAlpha& colour);

    // --- Text (font and colours from the context) ---
    static void _DrawText(LPaintContext& ctx, const char* text, float x, float y, float w, float h, LAlignmentX alignX,
                          LAlignmentY alignY, LTextWrapping wrapping, LTextTrimming trimming, bool background);
    static void DrawText(LPaintContext& ctx, const char* text, int x, int y, int w, int h, LAlignmentX alignX,
                         LAlignmentY alignY, LTextWrapping wrapping, LTextTrimming trimming);
    static void DrawText(LPaintContext& ctx, const char* text, const LBoundingBox2T<float>& box,
                         const LDrawTextFormat& format, const LGuiBrush& brush);
    // (0, 0) for a null or empty text.
    static void MeasureText(const LPaintContext& ctx, float& width, float& height, const char* text,
                            const LBoundingBox2T<float>& box, const LDrawTextFormat& format);
    static void DrawTextGenericTypographicOutlineShadow(LPaintContext& ctx, const char* text,
                                                        const LBoundingBox2T<float>& box,
                                                        const LDrawTextFormat& format, const LGuiBrush& outline,
                                                        const LGuiBrush& fill, float outlineWidth, float shadowDx,
                                                        float shadowDy, const LGuiBrush& shadow);
    static void DrawTextGenericTypographicOutline(LPaintContext& ctx, const char* text,
                                                  const LBoundingBox2T<float>& box, const LDrawTextFormat& format,
                                                  const LGuiBrush& outline, const LGuiBrush& fill,
                                                  float outlineWidth);

protected:
    int32_t width = 0;
    int32_t height = 0;
    int32_t scrollOffsetX = 0;
    int32_t scrollOffsetY = 0;
};

// Cuts the next line that fits maxWidth off text into line; returns the bytes consumed (0 when
// nothing fits). A cut never falls inside a UTF-8 character.
unsigned long ExtractLine(LPaintContext& ctx, const char* text, LStringLongTemplate<char>& line, float maxWidth,
                          bool wholeWordsOnly);

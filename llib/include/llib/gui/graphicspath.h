// Vector paths: figure starts, lines, polylines, cubic Beziers, text runs and figure closes, with
// a fill mode, a transform for the text, bounds, hit tests and a cached cairo path.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"
#include "llib/gui/geometry.h"

struct cairo_path;
typedef struct cairo_path cairo_path_t;
struct _cairo;
typedef struct _cairo cairo_t;

// Every clip the paint code sets on a cairo context is counted first: what was kept of a clip
// under an earlier count may no longer be the clip.
void LPaintNoteClip();
uint64_t LPaintClipGeneration();

// A coordinate in cairo's 24.8 fixed point, rounded and wrapped as cairo rounds it.
int32_t LPathInsideFixed(double v);

enum LGraphicsPathSegmentType : int32_t {
    LGraphicsPathSegmentStart = 0,
    LGraphicsPathSegmentLine = 1,
    LGraphicsPathSegmentBezier = 3,
    LGraphicsPathSegmentPolyline = 17,
    LGraphicsPathSegmentPolyBezier = 19,
    LGraphicsPathSegmentText = 20,
    LGraphicsPathSegmentClose = 128,
};

class LGraphicsPathSegment {
public:
    explicit LGraphicsPathSegment(int32_t type_) : type(type_) {}
    virtual ~LGraphicsPathSegment();
    LGraphicsPathSegment(const LGraphicsPathSegment&) = delete;
    LGraphicsPathSegment& operator=(const LGraphicsPathSegment&) = delete;

    // False for no points and for counts that do not fit the type (see the kept points).
    bool SetPoints(const LPointTemplate<float>* points, unsigned long count);
    // Keeps the text without leading and trailing blanks and control characters.
    void SetText(const char* text, const LFontAttributes& font, const LDrawTextFormat& format);
    // Glyph outlines and underline / strike-through bars in the text's own coordinates (y down,
    // origin at the text's top left). Null for an empty text. The caller destroys both.
    void CreateTextPaths(cairo_path_t*& glyphs, cairo_path_t*& decorations) const;

    LGraphicsPathSegment* next = nullptr;
    int32_t type;
    LPointTemplate<float>* points = nullptr;  // owned
    uint64_t pointCount = 0;
    LStringLongTemplate<char> text;
    LDrawTextFormat* textFormat = nullptr;  // owned
    LFontAttributes* font = nullptr;        // owned
    mutable cairo_path_t* glyphPath = nullptr;       // cache
    mutable cairo_path_t* decorationPath = nullptr;  // cache
};

class LGraphicsPath {
public:
    LGraphicsPath();
    LGraphicsPath(const LGraphicsPath& other);
    LGraphicsPath& operator=(const LGraphicsPath& other)
    {
        if (this != &other) Copy(other);
        return *this;
    }
    virtual ~LGraphicsPath();

    void LineTo(const LPointTemplate<float>& p);
    void AddLine(float x1, float y1, float x2, float y2);
    void AddLine(const LPointTemplate<float>& a, const LPointTemplate<float>& b) { AddLine(a.x, a.y, b.x, b.y); }
    void AddLines(const LPointTemplate<float>* points, unsigned long count);
    void AddBezier(const LPointTemplate<float>& p0, const LPointTemplate<float>& c1, const LPointTemplate<float>& c2,
                   const LPointTemplate<float>& p1);
    void AddArc(float x, float y, float w, float h, float startAngle, float sweepAngle, float rotation);
    void AddArc(float x, float y, float w, float h, float startAngle, float sweepAngle)
    {
        AddArc(x, y, w, h, startAngle, sweepAngle, 0);
    }
    void AddEllipse(float cx, float cy, float rx, float ry);
    void AddCircle(float cx, float cy, float r) { AddEllipse(cx, cy, r, r); }
    void AddRectangle(float x, float y, float w, float h);
    // Makes the path the one rectangle AddRectangle adds to an empty path (fill mode and text
    // matrix stay); a path that holds one already keeps its segments and their buffers.
    void SetRectangle(float x, float y, float w, float h);
    void AddString(const char* text, const LFontAttributes& font, const LDrawTextFormat& format,
                   const LPointTemplate<float>& origin);
    void AddPath(const LGraphicsPath& source, bool connect);
    void CloseFigure();
    void SetFillMode(uint8_t mode) { fillMode = mode; }

    void Copy(const LGraphicsPath& source);

    // The non-text segments as a cairo path (cached; the caller destroys the copy).
    cairo_path_t* CreateCGPath() const;
    cairo_path_t* CreateCGPathInt() const;
    void DestroyCachedCGPath();
    // A path of one rectangle (as AddRectangle makes it) goes into cr's path at the points its
    // cairo path holds, without making one; false, and nothing added, for any other path.
    bool AppendRectangle(cairo_t* cr) const;
    // The corners that rectangle's cairo path holds (left, top, right, bottom as added); false
    // for any other path.
    bool GetCopiedRectangle(double& left, double& top, double& right, double& bottom) const;
    // The same for the rectangle AddRectangle makes from the corners a (first) and b (third).
    static bool CopyRectangle(const LPointTemplate<float>& a, const LPointTemplate<float>& b, double& left,
                              double& top, double& right, double& bottom);

    // The outline of the path stroked with width and the style's cap, join and miter limit (no
    // dashes); without a style a flat cap and bevelled corners. Closed polygons meant for the
    // non-zero rule; empty for a width that is not above 0. The caller destroys it.
    cairo_path_t* CreateCGPathStroke(float width, const LLineStyle* style) const;
    // Non-zero winding, whatever the fill mode.
    bool IsPointInside(float x, float y) const;
    // Inside the outline of the path stroked with width and the style's caps and join (dashes
    // do not matter); never for a width that is not above 0.
    bool IsPointInOutline(float x, float y, float width, const LLineStyle* style) const;
    LBoundingBox2T<float> GetBounds() const { return GetBoundsFlattened(0); }
    // Control points included; text segments add their glyph boxes mapped by the text matrix.
    LBoundingBox2T<float> GetBoundsFlattened(float tolerance) const;
    // Bounds of the stroked outline; text segments do not contribute. A width that is not above
    // 0 gives the bounds of the path's lines and curves themselves.
    LBoundingBox2T<float> GetBounds(float width, const LLineStyle* style) const;

    void Transform(const LMatrix<float>& m);
    void Translate(float dx, float dy);
    void Scale(float sx, float sy);
    void Rotate(float degrees);

    bool IsEmpty() const { return first == nullptr; }

    static constexpr uint8_t kDefaultFillMode = 0;
    uint8_t fillMode = kDefaultFillMode;  // 0 even-odd, 1 non-zero winding
    uint8_t figureOpen = 0;
    LGraphicsPathSegment* first = nullptr;  // owned
    LGraphicsPathSegment** tail = &first;
    LGraphicsPath* cacheOwner = this;
    LMatrix<float> textMatrix;
    mutable cairo_path_t* nativePath = nullptr;

    // Appends a segment of the type with the points; drops the cached path.
    LGraphicsPathSegment* AppendSegment(int32_t type, const LPointTemplate<float>* points, unsigned long count);

private:
    void DeleteSegments();
    bool HasTextSegment() const;
};

// Appends the glyph outlines (and underline or strike-through bars) of text in font, its top left
// at origin, as plain figures mapped by m. Blanks at the ends of text are not drawn: origin is
// that of the first character that is not one.
void LGraphicsPathAddTextOutline(LGraphicsPath& path, const char* text, const LFontAttributes& font,
                                 const LPointTemplate<float>& origin, const LMatrix<float>& m);
void LGraphicsPathAddQuadraticBezier(LGraphicsPath& path, const LPointTemplate<float>& p0,
                                     const LPointTemplate<float>& c, const LPointTemplate<float>& p1);
void LGraphicsPathQuadraticBezierTo(LGraphicsPath& path, const LPointTemplate<float>& c,
                                    const LPointTemplate<float>& p1);
void LGraphicsPathAddArcWithAngle(LGraphicsPath& path, float x, float y, float w, float h, float startAngle,
                                  float sweepAngle, float rotation);

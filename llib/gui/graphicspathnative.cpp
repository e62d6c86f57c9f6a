// The cairo side of graphics paths: the cached cairo path, the stroked outline, hit tests,
// bounds and the glyph outlines of text segments (Pango).
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "llib/gui/graphicspath.h"
#include "llib/gui/pathinsidetest.h"
#include "pathstroke.h"

namespace {

thread_local uint64_t gLPaintClipGeneration = 1;

}  // namespace

void LPaintNoteClip()
{
    ++gLPaintClipGeneration;
}

uint64_t LPaintClipGeneration()
{
    return gLPaintClipGeneration;
}

namespace {

// A throw-away context for building paths and asking cairo about them.
class ScratchContext {
public:
    // Unbounded, cairo drops no glyph of a text path for lying outside the surface.
    explicit ScratchContext(bool unbounded = false)
    {
        surface = unbounded ? cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr)
                            : cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cr = cairo_create(surface);
    }
    ~ScratchContext()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    ScratchContext(const ScratchContext&) = delete;
    ScratchContext& operator=(const ScratchContext&) = delete;

    cairo_surface_t* surface;
    cairo_t* cr;
};

// This thread's context for paths, made once: a surface and a context cost more to make than
// most questions about a symbol's path. Handed out with no path and the default fill rule.
// A context that a bad path put in an error state is made again.
cairo_t* SharedScratch()
{
    thread_local ScratchContext scratch;
    if (cairo_status(scratch.cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(scratch.cr);
        scratch.cr = cairo_create(scratch.surface);
    }
    cairo_new_path(scratch.cr);
    cairo_set_fill_rule(scratch.cr, CAIRO_FILL_RULE_WINDING);
    return scratch.cr;
}

void EmitSegments(cairo_t* cr, const LGraphicsPathSegment* s)
{
    for (; s; s = s->next) {
        const LPointTemplate<float>* p = s->points;
        switch (s->type) {
        case LGraphicsPathSegmentStart:
            if (p) cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case LGraphicsPathSegmentLine:
            if (p) cairo_line_to(cr, p[0].x, p[0].y);
            break;
        case LGraphicsPathSegmentPolyline:
            for (uint64_t i = 0; i < s->pointCount; ++i) cairo_line_to(cr, p[i].x, p[i].y);
            break;
        case LGraphicsPathSegmentBezier:
        case LGraphicsPathSegmentPolyBezier:
            for (uint64_t i = 0; i + 2 < s->pointCount; i += 3)
                cairo_curve_to(cr, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
            break;
        case LGraphicsPathSegmentClose: cairo_close_path(cr); break;
        default: break;
        }
    }
}

// The pen of a stroke with width and style: caps and joins as the paint surface draws them,
// without dashes.
LPathStrokePen StrokePen(float width, const LLineStyle* style)
{
    LPathStrokePen pen;
    pen.width = width;
    if (!style) return pen;  // flat cap, miter join with limit 0: bevelled corners
    pen.cap = style->startCap == 1 ? 1 : style->startCap == 2 ? 2 : 0;
    if (style->dashStyle != 0 && style->dashCap == 1) pen.cap = 2;
    pen.join = style->lineJoin == 2 ? 2 : style->lineJoin == 1 ? 1 : 0;
    pen.miterLimit = pen.join == 0 ? style->miterLimit : 0;
    return pen;
}

void StrokeOutline(const LGraphicsPath& path, float width, const LLineStyle* style, LPathStrokeOutline& outline)
{
    std::vector<LPathStrokeFigure> figures;
    const double tolerance = LPathStrokeTolerance(width);
    LPathStrokeFlatten(path.first, tolerance, figures);
    LPathStrokeBuildOutline(figures, StrokePen(width, style), tolerance, outline);
}

// The four corners of a box mapped by the row-vector matrix, united into an axis-aligned box.
void MapBox(const LMatrix<float>& m, double x1, double y1, double x2, double y2, double& l, double& t, double& r,
            double& b)
{
    double xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    l = t = INFINITY;
    r = b = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        double x = xs[i] * m.m00 + ys[i] * m.m10 + m.m30;
        double y = xs[i] * m.m01 + ys[i] * m.m11 + m.m31;
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
    }
}

bool PathExtents(cairo_t* cr, const cairo_path_t* path, double& l, double& t, double& r, double& b)
{
    if (!path || path->num_data == 0) return false;
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_extents(cr, &l, &t, &r, &b);
    cairo_new_path(cr);
    return r > l || b > t || path->num_data > 0;
}

}  // namespace

LGraphicsPathSegment::~LGraphicsPathSegment()
{
    if (glyphPath) cairo_path_destroy(glyphPath);
    if (decorationPath) cairo_path_destroy(decorationPath);
    delete font;
    delete textFormat;
    delete[] points;
}

void LGraphicsPathSegment::CreateTextPaths(cairo_path_t*& glyphs, cairo_path_t*& decorations) const
{
    glyphs = decorations = nullptr;
    if (text.IsEmpty()) return;
    if (!glyphPath) {
        ScratchContext scratch(true);
        LFontAttributes attributes = font ? *font : LFontAttributes();
        float size = attributes.size > 0 ? attributes.size : 12;
        LGuiFont native;
        native.CocoaFontCreate(attributes.name, size, (attributes.style & LFontStyleBold) != 0,
                               (attributes.style & LFontStyleItalic) != 0, 0);

        PangoLayout* layout = pango_cairo_create_layout(scratch.cr);
        LGuiFontApplyContextOptions(pango_layout_get_context(layout));
        pango_layout_context_changed(layout);
        if (native.font) pango_layout_set_font_description(layout, native.font);
        int alignment = textFormat ? textFormat->horizontal : 0;
        pango_layout_set_alignment(layout, alignment == 1   ? PANGO_ALIGN_CENTER
                                           : alignment == 2 ? PANGO_ALIGN_RIGHT
                                                            : PANGO_ALIGN_LEFT);
        pango_layout_set_text(layout, text.GetBuffer(), int(text.GetLength()));
        const LPointTemplate<float> origin = points ? points[0] : LPointTemplate<float>();

        cairo_new_path(scratch.cr);
        cairo_move_to(scratch.cr, origin.x, origin.y);
        pango_cairo_layout_path(scratch.cr, layout);
        glyphPath = cairo_copy_path(scratch.cr);
        cairo_new_path(scratch.cr);

        // Bars over the inked width of each line.
        bool underline = (attributes.style & LFontStyleUnderline) != 0;
        bool strike = (attributes.style & LFontStyleStrikeThrough) != 0;
        if (underline || strike) {
            PangoFontMetrics* metrics =
                pango_context_get_metrics(pango_layout_get_context(layout), native.font, nullptr);
            double ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
            double underlinePos = pango_font_metrics_get_underline_position(metrics) / double(PANGO_SCALE);
            double underlineThick = pango_font_metrics_get_underline_thickness(metrics) / double(PANGO_SCALE);
            double strikeThick = pango_font_metrics_get_strikethrough_thickness(metrics) / double(PANGO_SCALE);
            pango_font_metrics_unref(metrics);
            if (underlinePos >= 0) underlinePos = -0.125 * ascent;
            PangoLayoutIter* it = pango_layout_get_iter(layout);
            do {
                PangoRectangle ink, logical;
                pango_layout_iter_get_line_extents(it, &ink, &logical);
                double x = origin.x + ink.x / double(PANGO_SCALE);
                double w = ink.width / double(PANGO_SCALE);
                double y0 = origin.y + logical.y / double(PANGO_SCALE);
                if (w > 0) {
                    if (strike) cairo_rectangle(scratch.cr, x, y0 + 0.75 * ascent, w, strikeThick);
                    if (underline) cairo_rectangle(scratch.cr, x, y0 + ascent - underlinePos, w, underlineThick);
                }
            } while (pango_layout_iter_next_line(it));
            pango_layout_iter_free(it);
        }
        decorationPath = cairo_copy_path(scratch.cr);
        cairo_new_path(scratch.cr);
        g_object_unref(layout);
    }
    // The kept paths are copied on the thread's context: no glyph is dropped once laid out.
    cairo_t* cr = SharedScratch();
    cairo_append_path(cr, glyphPath);
    glyphs = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, decorationPath);
    decorations = cairo_copy_path(cr);
    cairo_new_path(cr);
}

cairo_path_t* LGraphicsPath::CreateCGPathInt() const
{
    cairo_t* cr = SharedScratch();
    EmitSegments(cr, first);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    return path;
}

cairo_path_t* LGraphicsPath::CreateCGPath() const
{
    if (!nativePath) nativePath = CreateCGPathInt();
    cairo_t* cr = SharedScratch();
    cairo_append_path(cr, nativePath);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    return path;
}

// A coordinate in cairo's 24.8 fixed point, rounded and wrapped as cairo rounds it.
int32_t LPathInsideFixed(double v)
{
    const double magic = 1.5 * double(int64_t(1) << (52 - 8));
    const double shifted = v + magic;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return int32_t(uint32_t(bits));
}

bool LGraphicsPath::GetCopiedRectangle(double& left, double& top, double& right, double& bottom) const
{
    const LGraphicsPathSegment* start = first;
    if (!start || start->type != LGraphicsPathSegmentStart || start->pointCount != 1 || !start->points) return false;
    const LGraphicsPathSegment* rest = start->next;
    if (!rest || rest->type != LGraphicsPathSegmentPolyline || rest->pointCount != 3 || !rest->points) return false;
    const LGraphicsPathSegment* close = rest->next;
    if (!close || close->type != LGraphicsPathSegmentClose || close->next) return false;
    const LPointTemplate<float> a = start->points[0], b = rest->points[1];
    const LPointTemplate<float>* p = rest->points;
    if (p[0].x != b.x || p[0].y != a.y || p[2].x != a.x || p[2].y != b.y) return false;
    return CopyRectangle(a, b, left, top, right, bottom);
}

bool LGraphicsPath::CopyRectangle(const LPointTemplate<float>& a, const LPointTemplate<float>& b, double& left,
                                  double& top, double& right, double& bottom)
{
    // Far coordinates wrap in cairo's fixed point; those and empty rectangles take the copy.
    const float far = 1 << 22;
    if (!(std::fabs(a.x) < far && std::fabs(a.y) < far && std::fabs(b.x) < far && std::fabs(b.y) < far)) return false;
    const int32_t x0 = LPathInsideFixed(a.x), y0 = LPathInsideFixed(a.y);
    const int32_t x1 = LPathInsideFixed(b.x), y1 = LPathInsideFixed(b.y);
    if (x0 == x1 || y0 == y1) return false;
    // The copy is made on an identity transform: each point cut to 1/256 of a unit.
    left = x0 / 256.0;
    top = y0 / 256.0;
    right = x1 / 256.0;
    bottom = y1 / 256.0;
    return true;
}

bool LGraphicsPath::AppendRectangle(cairo_t* cr) const
{
    double l = 0, t = 0, r = 0, d = 0;
    if (!GetCopiedRectangle(l, t, r, d)) return false;
    cairo_move_to(cr, l, t);
    cairo_line_to(cr, r, t);
    cairo_line_to(cr, r, d);
    cairo_line_to(cr, l, d);
    cairo_close_path(cr);
    return true;
}

void LGraphicsPath::DestroyCachedCGPath()
{
    if (nativePath) cairo_path_destroy(nativePath);
    nativePath = nullptr;
}

// The path into cr, from its cached cairo path where it has one.
static void LGraphicsPathEmit(cairo_t* cr, const LGraphicsPath& path)
{
    if (path.nativePath)
        cairo_append_path(cr, path.nativePath);
    else
        EmitSegments(cr, path.first);
}

bool LGraphicsPath::IsPointInside(float x, float y) const
{
    // Most paths tested are built for the one test: emitted straight, not copied into a cache.
    cairo_t* cr = SharedScratch();
    LGraphicsPathEmit(cr, *this);
    const bool inside = cairo_in_fill(cr, x, y);
    cairo_new_path(cr);
    return inside;
}

// --- Inside tests on cairo's flattened outline ---


// Whether the edge at the point's height runs left of it (< 0), through it (0) or right of it.
static int64_t LPathInsideEdgeSide(const LPathInsideTest::Edge& e, int32_t x, int32_t y)
{
    const int32_t adx = e.x2 - e.x1, dx = x - e.x1;
    if (adx == 0) return -int64_t(dx);
    if ((adx ^ dx) < 0) return adx;
    const int64_t l = int64_t(y - e.y1) * adx, r = int64_t(dx) * (e.y2 - e.y1);
    return l < r ? -1 : l > r ? 1 : 0;
}

namespace {

// Walks cairo's flattened path as its fill test does: each subpath closed, an edge per line.
struct LPathInsideEdges {
    std::vector<LPathInsideTest::Edge>& edges;
    int32_t firstX = 0, firstY = 0, x = 0, y = 0;
    bool open = false;

    void Add(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        if (y2 < y1)
            edges.push_back({x2, y2, x1, y1, -1});
        else
            edges.push_back({x1, y1, x2, y2, 1});
    }
    void Close()
    {
        if (open) Add(x, y, firstX, firstY);
        open = false;
    }
    void MoveTo(int32_t px, int32_t py)
    {
        Close();
        firstX = x = px, firstY = y = py;
        open = true;
    }
    void LineTo(int32_t px, int32_t py)
    {
        if (open) Add(x, y, px, py);
        x = px, y = py;
        open = true;
    }
};

}  // namespace

// Sorts the edges into bands: a point meets only the edges of its own band, about two for
// a convex outline.
static void LPathInsideBand(std::vector<LPathInsideTest::Edge>& edges, std::vector<uint32_t>& first, int32_t& top,
                            int64_t& height)
{
    if (edges.empty()) return;
    int32_t bottom = edges[0].y2;
    top = edges[0].y1;
    for (const LPathInsideTest::Edge& e : edges) top = std::min(top, e.y1), bottom = std::max(bottom, e.y2);
    const int64_t count = std::max<int64_t>(1, std::min<int64_t>(64, int64_t(edges.size()) / 2));
    height = (int64_t(bottom) - top) / count + 1;
    const auto band = [&](int32_t y) { return size_t((int64_t(y) - top) / height); };
    first.assign(size_t(count) + 1, 0);
    for (const LPathInsideTest::Edge& e : edges)
        for (size_t b = band(e.y1); b <= band(e.y2); ++b) ++first[b + 1];
    for (size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
    std::vector<LPathInsideTest::Edge> banded(first.back());
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (const LPathInsideTest::Edge& e : edges)
        for (size_t b = band(e.y1); b <= band(e.y2); ++b) banded[next[b]++] = e;
    edges.swap(banded);
}

// Whether cairo's path holds a curve whose both tangents are zero: cairo's fill test skips such
// a curve without moving on to its end, which no flattened outline shows. Its first point too.
static bool LPathInsideScan(const cairo_path_t* path, double& firstX, double& firstY)
{
    bool degenerate = false, first = true;
    double x = 0, y = 0, startX = 0, startY = 0;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            x = startX = d[1].point.x, y = startY = d[1].point.y;
            if (first) firstX = x, firstY = y;
            first = false;
            break;
        case CAIRO_PATH_LINE_TO: x = d[1].point.x, y = d[1].point.y; break;
        case CAIRO_PATH_CURVE_TO:
            if (d[1].point.x == x && d[1].point.y == y && d[2].point.x == d[3].point.x &&
                d[2].point.y == d[3].point.y)
                degenerate = true;
            x = d[3].point.x, y = d[3].point.y;
            break;
        case CAIRO_PATH_CLOSE_PATH: x = startX, y = startY; break;
        }
    }
    return degenerate;
}

LPathInsideTest::LPathInsideTest(const LGraphicsPath& path)
{
    if (path.IsEmpty()) return;
    cairo_t* shared = SharedScratch();
    LGraphicsPathEmit(shared, path);
    cairo_path_t* plain = cairo_copy_path(shared);
    double firstX = 0, firstY = 0;
    const bool read = plain->status == CAIRO_STATUS_SUCCESS && plain->num_data > 0;
    const bool degenerate = read && LPathInsideScan(plain, firstX, firstY);
    cairo_path_destroy(plain);
    // Every figure's first point ends an edge of cairo's test, so cairo finds it inside unless
    // the path encloses nothing at all (no line or curve that goes anywhere).
    fills = read && cairo_in_fill(shared, firstX, firstY);
    if (degenerate) {
        // A context of its own on the shared surface, with the shared one's fill rule and tolerance.
        cr = cairo_create(cairo_get_target(shared));
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        LGraphicsPathEmit(cr, path);
    } else if (fills) {
        // The points are cairo's own fixed-point values: exact in a double, exact back.
        cairo_path_t* flat = cairo_copy_path_flat(shared);
        LPathInsideEdges walk{edges};
        for (int i = 0; flat->status == CAIRO_STATUS_SUCCESS && i < flat->num_data;
             i += flat->data[i].header.length) {
            const cairo_path_data_t* d = &flat->data[i];
            if (d->header.type == CAIRO_PATH_CLOSE_PATH) {
                walk.Close();
                continue;
            }
            const int32_t px = LPathInsideFixed(d[1].point.x), py = LPathInsideFixed(d[1].point.y);
            if (d->header.type == CAIRO_PATH_MOVE_TO)
                walk.MoveTo(px, py);
            else
                walk.LineTo(px, py);
        }
        walk.Close();
        if (flat->status != CAIRO_STATUS_SUCCESS) fills = false;
        cairo_path_destroy(flat);
        LPathInsideBand(edges, bandFirst, bandTop, bandHeight);
    }
    cairo_new_path(shared);
    // cairo's fixed point is 1/256: its flattened outline and the rounded point stay well
    // within 1/64 of the control points' bounds.
    const float margin = 1.0f / 64;
    reach = path.GetBounds();
    reach.left -= margin;
    reach.top -= margin;
    reach.right += margin;
    reach.bottom += margin;
    hasReach = std::isfinite(reach.left) && std::isfinite(reach.top) && std::isfinite(reach.right) &&
               std::isfinite(reach.bottom) && reach.right >= reach.left && reach.bottom >= reach.top;
}

LPathInsideTest::~LPathInsideTest()
{
    if (cr) cairo_destroy(cr);
}

// cairo's fill test: a point on an edge or a vertex is inside; otherwise the edges crossing
// the point's row to its left are counted by direction, each edge taken from its upper end
// (included) to its lower end (excluded).
bool LPathInsideTest::IsPointInside(float x, float y) const
{
    if (hasReach && (x < reach.left || x > reach.right || y < reach.top || y > reach.bottom)) return false;
    if (cr) return cairo_in_fill(cr, x, y);
    if (!fills) return false;
    const int32_t px = LPathInsideFixed(x), py = LPathInsideFixed(y);
    // Above or below every edge: on none, and crossing none.
    const int64_t row = (int64_t(py) - bandTop) / bandHeight;
    if (py < bandTop || row + 1 >= int64_t(bandFirst.size())) return false;
    int winding = 0;
    for (uint32_t i = bandFirst[size_t(row)]; i < bandFirst[size_t(row) + 1]; ++i) {
        const Edge& e = edges[i];
        if ((e.x1 == px && e.y1 == py) || (e.x2 == px && e.y2 == py)) return true;
        if (e.y2 < py || e.y1 > py || (e.x1 > px && e.x2 > px)) continue;
        if (e.x1 < px && e.x2 < px) {
            if (e.y2 != py) winding += e.dir;
            continue;
        }
        const int64_t side = LPathInsideEdgeSide(e, px, py);
        if (side == 0) return true;
        if (e.y2 == py || (e.x1 >= px && e.x2 >= px)) continue;
        if ((e.x1 <= px && e.x2 <= px) || side < 0) winding += e.dir;
    }
    return winding != 0;
}

cairo_path_t* LGraphicsPath::CreateCGPathStroke(float width, const LLineStyle* style) const
{
    LPathStrokeOutline outline;
    StrokeOutline(*this, width, style, outline);
    cairo_t* cr = SharedScratch();
    for (const std::vector<LPointTemplate<double>>& polygon : outline.polygons) {
        cairo_move_to(cr, polygon[0].x, polygon[0].y);
        for (size_t i = 1; i < polygon.size(); ++i) cairo_line_to(cr, polygon[i].x, polygon[i].y);
        cairo_close_path(cr);
    }
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    return path;
}

bool LGraphicsPath::IsPointInOutline(float x, float y, float width, const LLineStyle* style) const
{
    return LPathStrokeContains(first, StrokePen(width, style), LPathStrokeTolerance(width), x, y);
}

LBoundingBox2T<float> LGraphicsPath::GetBoundsFlattened(float) const
{
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    auto unite = [&](double a, double c, double d, double e) {
        l = std::min(l, a);
        t = std::min(t, c);
        r = std::max(r, d);
        b = std::max(b, e);
    };
    // Control points count, as in the box of the path's own points.
    for (const LGraphicsPathSegment* s = first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentText) continue;
        for (uint64_t i = 0; i < s->pointCount; ++i) unite(s->points[i].x, s->points[i].y, s->points[i].x, s->points[i].y);
    }
    for (const LGraphicsPathSegment* s = first; s; s = s->next) {
        if (s->type != LGraphicsPathSegmentText) continue;
        cairo_path_t* glyphs = nullptr;
        cairo_path_t* decorations = nullptr;
        s->CreateTextPaths(glyphs, decorations);
        cairo_t* cr = SharedScratch();
        double a, c, d, e;
        for (cairo_path_t* p : {glyphs, decorations}) {
            if (p && p->num_data > 0 && PathExtents(cr, p, a, c, d, e)) {
                double ml, mt, mr, mb;
                MapBox(textMatrix, a, c, d, e, ml, mt, mr, mb);
                unite(ml, mt, mr, mb);
            }
            if (p) cairo_path_destroy(p);
        }
    }
    if (!(l <= r) || !(t <= b)) return LBoundingBox2T<float>(0, 0, 0, 0);
    return LBoundingBox2T<float>(float(l), float(t), float(r), float(b));
}

LBoundingBox2T<float> LGraphicsPath::GetBounds(float width, const LLineStyle* style) const
{
    double l, t, r, b;
    bool found = false;
    if (width > 0) {
        // The outline is built only where a curve bends too tightly to be measured without it.
        if (LPathStrokeExtents(first, StrokePen(width, style), l, t, r, b)) {
            found = l <= r && t <= b;
        } else {
            LPathStrokeOutline outline;
            StrokeOutline(*this, width, style, outline);
            found = outline.GetBounds(l, t, r, b);
        }
    } else {
        // A line of no width still spans its path.
        std::vector<LPathStrokeFigure> figures;
        LPathStrokeFlatten(first, LPathStrokeTolerance(1), figures);
        l = t = INFINITY;
        r = b = -INFINITY;
        for (const LPathStrokeFigure& figure : figures) {
            if (!figure.drawn) continue;
            for (const LPathStrokeVertex& v : figure.points) {
                l = std::min(l, v.x);
                t = std::min(t, v.y);
                r = std::max(r, v.x);
                b = std::max(b, v.y);
            }
        }
        found = l <= r && t <= b;
    }
    if (!found) return LBoundingBox2T<float>(0, 0, 0, 0);
    return LBoundingBox2T<float>(float(l), float(t), float(r), float(b));
}

void LGraphicsPathAddTextOutline(LGraphicsPath& path, const char* text, const LFontAttributes& font,
                                 const LPointTemplate<float>& origin, const LMatrix<float>& m)
{
    LGraphicsPathSegment segment(LGraphicsPathSegmentText);
    segment.SetText(text, font, LDrawTextFormat());
    if (!segment.SetPoints(&origin, 1)) return;
    cairo_path_t* outlines[2] = {nullptr, nullptr};
    segment.CreateTextPaths(outlines[0], outlines[1]);
    const auto mapped = [&](const cairo_path_data_t& d) {
        const float x = float(d.point.x), y = float(d.point.y);
        return LPointTemplate<float>(x * m.m00 + y * m.m10 + m.m30, x * m.m01 + y * m.m11 + m.m31);
    };
    for (cairo_path_t* outline : outlines) {
        if (!outline) continue;
        LPointTemplate<float> current;
        for (int i = 0; i < outline->num_data; i += outline->data[i].header.length) {
            const cairo_path_data_t* d = &outline->data[i];
            switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                path.CloseFigure();
                current = mapped(d[1]);
                path.AppendSegment(LGraphicsPathSegmentStart, &current, 1);
                path.figureOpen = 1;
                break;
            case CAIRO_PATH_LINE_TO: {
                const LPointTemplate<float> p = mapped(d[1]);
                path.AppendSegment(LGraphicsPathSegmentLine, &p, 1);
                current = p;
                break;
            }
            case CAIRO_PATH_CURVE_TO: {
                const LPointTemplate<float> p[3] = {mapped(d[1]), mapped(d[2]), mapped(d[3])};
                path.AppendSegment(LGraphicsPathSegmentBezier, p, 3);
                current = p[2];
                break;
            }
            case CAIRO_PATH_CLOSE_PATH: path.CloseFigure(); break;
            }
        }
        path.CloseFigure();
        cairo_path_destroy(outline);
    }
}


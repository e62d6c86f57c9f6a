// The per-kind checks of the path-drawn catalogues.
#include "pathkind_fixture.h"

#include <cmath>

// Adds an arc of the ellipse inscribed in the box x, y, w, h. Start and sweep are in degrees and
// measure the direction of a ray from the centre, not the ellipse's own parameter. A positive
// sweep goes clockwise on a y-down surface, a negative one the other way.
void OracleRayArc(cairo_t* cr, double x, double y, double w, double h, double start, double sweep)
{
    const double rx = w / 2, ry = h / 2;
    const double toRad = M_PI / 180;
    // Turns a ray's angle into the parameter t whose point (rx cos t, ry sin t) lies on that ray.
    // With rx 2, ry 1 and 45 degrees it gives atan2(0.707, 0.354), about 63.4 degrees, and the
    // point (0.894, 0.894), which is on the diagonal.
    auto param = [&](double degrees) {
        return std::atan2(std::sin(degrees * toRad) / ry, std::cos(degrees * toRad) / rx);
    };
    // atan2 folds both results into one turn, so the end can come out below the start. Start 180
    // with sweep 90 gives pi and -pi/2, and the loop below lifts the end to 3 pi/2.
    double t0 = param(start), t1 = param(start + sweep);
    // Whole turns and the direction come from the sweep, not from the two parameters.
    if (sweep >= 0) {
        while (t1 <= t0 + 1e-9) t1 += 2 * M_PI;
        // A sweep past a full turn is cut to exactly one, as more would only trace the same
        // ellipse again.
        if (sweep >= 360) t1 = t0 + 2 * M_PI;
    } else {
        while (t1 >= t0 - 1e-9) t1 -= 2 * M_PI;
        if (sweep <= -360) t1 = t0 - 2 * M_PI;
    }
    // The arc is drawn as a unit circle under a stretched matrix. Cairo transforms points as they
    // are added, so restoring the matrix keeps the ellipse in the path and leaves a later stroke
    // with an even pen.
    cairo_save(cr);
    cairo_translate(cr, x + rx, y + ry);
    cairo_scale(cr, rx, ry);
    // Both calls first add a line from the current point, if there is one, to the arc's start. The
    // rounded rectangle depends on that join, so no new sub-path is opened here.
    if (sweep >= 0)
        cairo_arc(cr, 0, 0, 1, t0, t1);
    else
        cairo_arc_negative(cr, 0, 0, 1, t0, t1);
    cairo_restore(cr);
}

// Draws the ellipse as four cubic curves, from the top clockwise on a y-down surface, unlike the
// overload below, which uses cairo's own arc. Radii are given in full here, with a free centre.
void OracleEllipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    // The share of the radius by which each control point stands off its quarter's end, along the
    // tangent. With rx 10 the first one is 5.52 to the right of the top point.
    const double k = 0.5522848;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - ry);
    cairo_curve_to(cr, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    cairo_curve_to(cr, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    cairo_curve_to(cr, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    cairo_close_path(cr);
}

// The first point opens the sub-path and the others are joined by lines. An empty list adds
// nothing, and closing without a current point has no effect in cairo.
void OraclePolygon(cairo_t* cr, const std::vector<LPointTemplate<float>>& points, bool close)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, points[i].x, points[i].y);
        else
            cairo_line_to(cr, points[i].x, points[i].y);
    }
    if (close) cairo_close_path(cr);
}

// The sizes are half sizes, as in the other builders that take w and h: 10 by 5 gives a box from
// (-10, -5) to (10, 5).
void OracleRect(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

void OracleEllipse(cairo_t* cr, float w, float h)
{
    // Starts at the rightmost point and takes the full-turn branch, so start and end meet before
    // the path is closed.
    OracleRayArc(cr, -w, -h, 2 * w, 2 * h, 0, 360);
    cairo_close_path(cr);
}

void OracleCircle(cairo_t* cr, double cx, double cy, double r)
{
    // Without a new sub-path cairo would draw a line from an earlier figure's last point to the
    // circle's start.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// The radius is a share of the smaller half size, so a factor of 1 rounds the short sides
// completely. Half sizes 20 by 10 with factor 0.5 give r 5 and d 10.
void OracleRoundedRect(cairo_t* cr, float w, float h, float factor)
{
    const float r = factor * std::min(w, h), d = 2 * r;
    cairo_move_to(cr, -(w - r), -h);
    cairo_line_to(cr, w - r, -h);
    // Each corner is a quarter of the ellipse in a d by d box set into that corner. With the sizes
    // above this one runs from (15, -10) to (20, -5), and the next line starts where it ends.
    OracleRayArc(cr, w - d, -h, d, d, -90, 90);
    cairo_line_to(cr, w, h - r);
    OracleRayArc(cr, w - d, h - d, d, d, 0, 90);
    cairo_line_to(cr, -(w - r), h);
    OracleRayArc(cr, -w, h - d, d, d, 90, 90);
    cairo_line_to(cr, -w, -(h - r));
    OracleRayArc(cr, -w, -h, d, d, 180, 90);
    cairo_close_path(cr);
}

void OracleLine(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

void OracleHalfSizeBox(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

// Makes the label used in test traces: catalogue 3, index 7 and the name Cross give "3/7 Cross".
std::string KindName(const PathKindExpect& k)
{
    return std::to_string(k.catalogue) + "/" + std::to_string(k.index) + " " + k.name;
}

// The pointers refer to the elements of the caller's vector, so that vector must outlive the
// result and must not be resized meanwhile.
std::vector<const PathKindExpect*> PathKindPointers(const std::vector<PathKindExpect>& kinds)
{
    std::vector<const PathKindExpect*> out;
    for (const PathKindExpect& k : kinds) out.push_back(&k);
    return out;
}

// Checks for a linear gradient with the geometry 0, -1, 0, 1 and exactly two stops, at 0 and 1. A
// failed ASSERT leaves only this function; the calling test goes on.
void ExpectTopDownGradient(const KDBrush* fill)
{
    ASSERT_NE(fill, nullptr);
    // This must stop the function on failure, because the cast below is unchecked and would read
    // another brush type as a gradient.
    ASSERT_EQ(fill->GetBrushType(), kKDBrushLinear);
    const auto* g = static_cast<const KDLinearGradientBrush*>(fill);
    EXPECT_EQ(g->geometry[0], 0);
    EXPECT_EQ(g->geometry[1], -1);
    EXPECT_EQ(g->geometry[2], 0);
    EXPECT_EQ(g->geometry[3], 1);
    ASSERT_NE(g->lstStops.head, nullptr);
    ASSERT_NE(g->lstStops.head->next, nullptr);
    EXPECT_EQ(g->lstStops.head->position, 0);
    // The colour channels are passed shifted up by eight bits, 193 becoming 49408, while alpha is
    // passed as a plain 255. Expected colours have to be written the same way to compare equal.
    EXPECT_EQ(g->lstStops.head->colour, LGuiColorAlpha(193 << 8, 234 << 8, 255 << 8, 255));
    EXPECT_EQ(g->lstStops.head->next->position, 1);
    EXPECT_EQ(g->lstStops.head->next->colour, LGuiColorAlpha(65 << 8, 120 << 8, 230 << 8, 255));
    // The list must end here, so a third stop fails the check.
    EXPECT_EQ(g->lstStops.head->next->next, nullptr);
}

// Returns a new stroke with a new solid brush. The caller takes it over, in this file by storing
// it in a symbol's pStroke, which PathKindBare deletes.
KDStroke* PathKindStroke(float width)
{
    KDStroke* s = new KDStroke;
    s->fWidth = width;
    s->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
    return s;
}

// Strips the fill, stroke and text a symbol was born with, so that a check sees just the style it
// sets itself. Each pointer is nulled after its delete, so calling this twice does no harm.
void PathKindBare(KDSymbol& s)
{
    delete s.pFillBrush;
    s.pFillBrush = nullptr;
    delete s.pStroke;
    s.pStroke = nullptr;
    delete s.pText;
    s.pText = nullptr;
    // The text that the bounds were measured from is gone, so they may not be reused.
    s.bTextBoundsStale = true;
}

// Replaces any earlier text, freeing it first, and lays the new one out at once so that bounds and
// painting can be checked straight after.
void PathKindSetText(KDSymbol& s, const char* text)
{
    delete s.pText;
    s.pText = new LRichTextArea;
    s.pText->AlterText(0, 0, text);
    s.LayoutText();
}

// Flattens the segments into one list of points, curve control points included, in path order.
std::vector<LPointTemplate<float>> PathPoints(const LGraphicsPath& path)
{
    std::vector<LPointTemplate<float>> out;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        for (uint64_t i = 0; i < s->pointCount; ++i) {
            const LPointTemplate<float>& p = s->points[i];
            // A segment may repeat the point where the last one ended, so A,B and B,C become
            // A,B,C. The comparison is exact and looks only at the neighbour: a closing point
            // equal to the first stays in the list.
            if (!out.empty() && out.back().x == p.x && out.back().y == p.y) continue;
            out.push_back(p);
        }
    }
    return out;
}

LGraphicsPath BuiltPath(PathBuilder build, float w, float h)
{
    LGraphicsPath p;
    build(p, Vec2<float>(w, h));
    return p;
}

// The builder fills both paths in one call, and the flag picks the one to return.
LGraphicsPath BuiltPathPair(PathPairBuilder build, float w, float h, bool second)
{
    LGraphicsPath first, other;
    build(first, other, Vec2<float>(w, h));
    return second ? other : first;
}

// Paints the node into a recorder and keeps the path calls in the order they were made, leaving
// out text and everything else.
std::vector<RecordingPainter::Call> NodePathPaints(KDFigureNode& node)
{
    RecordingPainter r;
    node.Paint(r, Mat2<float>(), nullptr);
    std::vector<RecordingPainter::Call> out;
    for (const RecordingPainter::Call& c : r.calls)
        if (c.what == "FillPath" || c.what == "DrawPath") out.push_back(c);
    return out;
}

// Turns a whole paint into lines of text, one per call and in order, so two paints can be compared
// as strings. Each line holds the call's name, its points, the width, the brush colour and the
// text.
std::vector<std::string> NodePaintedLines(KDFigureNode& node)
{
    RecordingPainter painter;
    // The view doubles the scale, so a size that should follow the view but does not shows up in
    // the lines.
    node.Paint(painter, Mat2<float>::FromScaleTranslation(2, 2, 0, 0), nullptr);
    std::vector<std::string> out;
    for (const RecordingPainter::Call& c : painter.calls) {
        std::string line = c.what;
        char number[64];
        for (const LPointTemplate<float>& p : c.points) {
            // Four decimals hide tiny float differences. snprintf cuts an overlong number short
            // and cannot write past the buffer.
            snprintf(number, sizeof number, " %.4f,%.4f", double(p.x), double(p.y));
            line += number;
        }
        snprintf(number, sizeof number, " w%.3f c%u,%u,%u", double(c.width), c.brush.colour.red, c.brush.colour.green,
                 c.brush.colour.blue);
        line += number + c.text;
        out.push_back(line);
    }
    return out;
}

// The distance is measured on each axis by itself, so the match area is a square. The comparison
// is strict, and a tolerance of 0 matches nothing, not even an equal point.
bool HasPointNear(const std::vector<LPointTemplate<float>>& points, LPointTemplate<float> p, float tolerance)
{
    for (const LPointTemplate<float>& q : points)
        if (std::fabs(q.x - p.x) < tolerance && std::fabs(q.y - p.y) < tolerance) return true;
    return false;
}

bool HasPointNear(const LGraphicsPath& path, LPointTemplate<float> p, float tolerance)
{
    return HasPointNear(PathPoints(path), p, tolerance);
}

// Paints with a recorder that also stores the path of each DrawPath call. A later call overwrites
// an earlier one, so the last stroked path is returned, or an empty path if nothing was stroked.
LGraphicsPath NodeStrokedPath(KDFigureNode& node)
{
    struct Keeper : RecordingPainter {
        void DrawPath(const LBrushInfo& b, const LGraphicsPath& p, float w, const LLineStyle* s) override
        {
            // The base call keeps the normal recording going beside the stored path.
            RecordingPainter::DrawPath(b, p, w, s);
            kept = p;
        }
        LGraphicsPath kept;
    } keeper;
    node.Paint(keeper, Mat2<float>(), nullptr);
    return keeper.kept;
}

// A symbol without a stroke is given one of width 1, which stays on the object; an existing stroke
// is left as it is. Without a node the result is an empty path.
LGraphicsPath PathKindStrokedPath(PathKindObject& o)
{
    if (!o.node) return LGraphicsPath();
    if (!o.symbol->pStroke) o.symbol->pStroke = PathKindStroke(1);
    return NodeStrokedPath(*o.node);
}

std::vector<LPointTemplate<float>> PathKindStrokedAt(KDSymbolFactory* factory, Vec2<float> size)
{
    PathKindObject o(factory);
    // The size has to be set before the paint below builds the path. A factory that yields no
    // symbol is let through here and ends in an empty list.
    if (o.symbol) o.symbol->vHalfSize = size;
    return PathPoints(PathKindStrokedPath(o));
}

void ExpectBoxNear(const LBoundingBox2T<float>& got, const LBoundingBox2T<float>& want, float tolerance)
{
    EXPECT_NEAR(got.left, want.left, tolerance);
    EXPECT_NEAR(got.top, want.top, tolerance);
    EXPECT_NEAR(got.right, want.right, tolerance);
    EXPECT_NEAR(got.bottom, want.bottom, tolerance);
}

// Each case gets a fresh object, so a size set for one cannot carry over to the next. A missing
// symbol stops the remaining cases too, since ASSERT returns from the function.
void ExpectTextBoxes(unsigned catalogue, const std::vector<TextBoxCase>& cases)
{
    for (const TextBoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        PathKindObject o(KDSymbolLibrary::GetFactory(catalogue, c.index));
        ASSERT_NE(o.symbol, nullptr);
        o.symbol->vHalfSize = c.size;
        ExpectBoxNear(o.symbol->GetTextBox(), c.box);
    }
}

// Compares a freshly made object with the table entry before anything has been changed on it:
// identity, size, style, anchors, flags and text box.
void ExpectKindDefaults(const PathKindExpect& k)
{
    SCOPED_TRACE(KindName(k));
    PathKindObject o(k);
    ASSERT_NE(o.symbol, nullptr);
    ASSERT_NE(o.node, nullptr);
    // A placeholder is also a non-null symbol, so the null check above would not notice one
    // standing in for the real kind.
    EXPECT_EQ(dynamic_cast<KDPlaceholderSymbol*>(o.symbol), nullptr);
    EXPECT_STREQ(o.factory->GetName(), k.name);
    EXPECT_EQ(o.factory->GetCatalogueIndex(), k.catalogue);
    EXPECT_EQ(o.factory->GetIndexInCatalogue(), k.index);
    EXPECT_EQ(o.symbol->GetFactory(), o.factory);
    EXPECT_EQ(o.symbol->vHalfSize, Vec2<float>(k.w, k.h));
    if (!(k.flags & kExpectOwnStyle)) {
        EXPECT_EQ(o.symbol->pFillBrush, nullptr);
        EXPECT_EQ(o.symbol->pStroke, nullptr);
        EXPECT_EQ(o.symbol->pText, nullptr);
    }
    // Each anchor written marks the symbol changed, as does a style or text it is born with.
    if (!k.anchors.empty() || (k.flags & kExpectOwnStyle)) {
        // Checked in one direction only: a kind with neither anchors nor a style of its own may
        // have the flag set or clear.
        EXPECT_NE(o.symbol->nStates & kKDStateChanged, 0u);
    }
    // A wrong count must end the function, as the loop below reads the symbol's anchors by the
    // expected indices.
    ASSERT_EQ(o.symbol->GetAnchorCount(), k.anchors.size());
    for (unsigned a = 0; a < k.anchors.size(); ++a) {
        SCOPED_TRACE("anchor " + std::to_string(a));
        EXPECT_NEAR(o.symbol->GetAnchorPosition(a).x, k.anchors[a].position.x, 1e-6);
        EXPECT_NEAR(o.symbol->GetAnchorPosition(a).y, k.anchors[a].position.y, 1e-6);
        EXPECT_EQ(o.symbol->GetAnchorDirection(a), k.anchors[a].direction);
    }
    EXPECT_EQ(o.symbol->IsDimensionLocked(), (k.flags & kExpectDimensionLocked) != 0);
    // This flag and the auto-anchor one state an exception, so a clear bit expects true. The
    // dimension lock above reads the other way.
    EXPECT_EQ(o.symbol->IsFillEditable(), (k.flags & kExpectFillNotEditable) == 0);
    EXPECT_EQ(o.symbol->IsAutoAnchorEnabled(), (k.flags & kExpectNoAutoAnchor) == 0);
    const LBoundingBox2T<float> box = o.symbol->GetTextBox();
    EXPECT_NEAR(box.left, k.textBox.left, 1e-5);
    EXPECT_NEAR(box.top, k.textBox.top, 1e-5);
    EXPECT_NEAR(box.right, k.textBox.right, 1e-5);
    EXPECT_NEAR(box.bottom, k.textBox.bottom, 1e-5);
    EXPECT_TRUE(o.node->textVisible);
}

// Points must match in number and order. PathPoints drops repeated neighbours, so the expected
// outline has to list such a point once.
void ExpectOutlinePoints(const PathKindExpect& k, const LGraphicsPath& built)
{
    SCOPED_TRACE(KindName(k));
    const std::vector<LPointTemplate<float>> got = PathPoints(built);
    ASSERT_EQ(got.size(), k.outline.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_NEAR(got[i].x, k.outline[i].x, 1e-4);
        EXPECT_NEAR(got[i].y, k.outline[i].y, 1e-4);
    }
}

// Measures the path currently in the context, so Build must come first. The unstroked case uses
// the path's extents and not the filled area's, so that a figure without area, such as a single
// line, still has bounds.
LBoundingBox2T<float> OracleExtents(OracleContext& o, bool stroked, double width)
{
    double x0, y0, x1, y1;
    if (stroked) {
        cairo_set_line_width(o.cr, width);
        cairo_stroke_extents(o.cr, &x0, &y0, &x1, &y1);
    } else {
        cairo_path_extents(o.cr, &x0, &y0, &x1, &y1);
    }
    return LBoundingBox2T<float>(float(x0), float(y0), float(x1), float(y1));
}

// Works out the bounds a symbol should have by rebuilding each part in cairo and uniting the
// boxes. A part counts only if the symbol's brushes would paint it. The one context is reused, so
// every part is built and measured before the next is built.
LBoundingBox2T<float> OracleBounds(const PathKindExpect& k, const KDSymbol& s)
{
    OracleContext o;
    const Mat2<float> frame = s.GetFigureMatrix();
    const float w = s.vHalfSize.x, h = s.vHalfSize.y;
    const float strokeWidth = s.pStroke ? s.pStroke->fWidth : 0;
    LBoundingBox2T<float> box;
    // With one path for both, a single measurement is enough, as the stroked extents already
    // enclose the path. This path counts even when the symbol has neither fill nor stroke.
    if (!k.stroke) {
        o.Build(k.fill, frame, w, h);
        box = OracleExtents(o, s.pStroke != nullptr, strokeWidth);
    } else {
        // With a separate stroke path the two outlines can differ, so each is measured alone and
        // only when its brush or stroke is present.
        if (s.pFillBrush) {
            o.Build(k.fill, frame, w, h);
            box = OracleExtents(o, false, 0);
        }
        if (s.pStroke) {
            o.Build(k.stroke, frame, w, h);
            box = KDUniteBoxes(box, OracleExtents(o, true, strokeWidth));
        }
    }
    // The line-colour parts take the line's brush, else the fill's; the lines need a line.
    const bool lineBrush = s.pStroke ? s.pStroke->pBrush != nullptr : s.pFillBrush != nullptr;
    if (k.lineSolid && lineBrush) {
        o.Build(k.lineSolid, frame, w, h);
        box = KDUniteBoxes(box, OracleExtents(o, false, 0));
    }
    if (k.lineStroke && lineBrush && s.pStroke) {
        o.Build(k.lineStroke, frame, w, h);
        box = KDUniteBoxes(box, OracleExtents(o, true, strokeWidth));
    }
    for (const OraclePass& pass : k.passes) {
        // A pass filled in the line's colour follows the line brush rule above; any other filled
        // pass needs the symbol's own fill.
        if (pass.fill && (pass.lineColour ? lineBrush : s.pFillBrush != nullptr)) {
            o.Build(pass.fill, frame, w, h);
            box = KDUniteBoxes(box, OracleExtents(o, false, 0));
        }
        if (pass.stroke && s.pStroke) {
            o.Build(pass.stroke, frame, w, h);
            box = KDUniteBoxes(box, OracleExtents(o, true, strokeWidth));
        }
    }
    // The black part counts whatever brushes the symbol has.
    if (k.black) {
        o.Build(k.black, frame, w, h);
        box = KDUniteBoxes(box, OracleExtents(o, false, 0));
    }
    if (k.baseBounds && (s.pStroke || s.pFillBrush)) {
        // Half the stroke lies outside the box: half sizes 10 by 5 with a stroke of 0.5 become
        // 10.25 by 5.25. The growth comes before the frame is applied, so it turns with the
        // figure.
        const float grow = strokeWidth / 2;
        o.Build(OracleHalfSizeBox, frame, w + grow, h + grow);
        box = KDUniteBoxes(box, OracleExtents(o, false, 0));
    }
    return box;
}

// The fill is tested whatever the style, and the stroke only when the symbol has one. Two contexts
// are needed because a cairo context holds one current path and the two outlines can differ.
bool OracleHit(OracleContext& fill, OracleContext& stroke, bool stroked, double x, double y)
{
    if (cairo_in_fill(fill.cr, x, y)) return true;
    return stroked && cairo_in_stroke(stroke.cr, x, y);
}

// Compares a kind with cairo in two ways, by scene bounds and by hit tests on a grid. It runs
// three styles, two sizes and two angles, twelve fresh objects in all.
void ExpectMatchesOracle(const PathKindExpect& k, KDSymbolFactory* factory)
{
    SCOPED_TRACE(KindName(k));
    const float k4 = 4;
    // The view scales by 4 and then shifts, so the symbol's position (40, 30) lands at (190, 140).
    // The scale also sets the width of the hit band further down.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(k4, k4, 30, 20);
    struct Style {
        bool fill, stroke;
    };
    const Style styles[] = {{true, true}, {false, true}, {true, false}};
    // The second size is narrow and tall, which shows up proportions that hold only at the kind's
    // default size.
    const Vec2<float> sizes[] = {Vec2<float>(k.w, k.h), Vec2<float>(7, 13)};
    const float angles[] = {0, 30};
    int tested = 0, mismatched = 0;
    std::string first;
    for (const Style& st : styles) {
        for (const Vec2<float>& size : sizes) {
            for (float angle : angles) {
                PathKindObject o(factory);
                ASSERT_NE(o.node, nullptr);
                KDSymbol& s = *o.symbol;
                // The style a kind is born with would otherwise mix with the one under test.
                PathKindBare(s);
                s.vHalfSize = size;
                s.vPosition = Vec2<float>(40, 30);
                const float rad = angle * float(M_PI) / 180;
                ASSERT_TRUE(s.SetRotation(Rot2<float>(std::cos(rad), std::sin(rad))));
                if (st.fill) s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
                if (st.stroke) s.pStroke = PathKindStroke(0.5f);
                const std::string where = std::string(st.fill ? "fill " : "") + (st.stroke ? "stroke " : "") + "size " +
                                          std::to_string(size.x) + "x" + std::to_string(size.y) + " angle " +
                                          std::to_string(int(angle));
                SCOPED_TRACE(where);

                const LBoundingBox2T<float> got = o.node->ComputeSceneBounds();
                const LBoundingBox2T<float> want = OracleBounds(k, s);
                // Plain bounds count the curves' control points, which lie outside the curve
                // (and differ with how each side splits an arc): they must cover cairo's tight
                // extents and may exceed them a little. Stroked bounds are close to tight.
                // A kind with a separate stroke path adds its fill path's plain bounds to them,
                // and one with line-colour parts their solid path's.
                bool passFill = false;
                for (const OraclePass& pass : k.passes) passFill = passFill || pass.fill;
                // True only when the bounds come from stroked outlines alone. Any part measured by
                // its plain path brings control points in and needs the wider margin.
                const bool tight = s.pStroke && !(k.stroke && s.pFillBrush) && !k.lineSolid && !passFill && !k.black;
                // Arcs that start off the axes (a speech bubble's) have control points up to a
                // tenth of the size outside the curve.
                const float slack =
                    ((tight ? 0.01f : std::max(0.1f, k.curveSlack)) + k.boundsSlack) * std::max(size.x, size.y) + 0.02f;
                // Both sides flatten a stroked curve, each to within a few hundredths.
                const float cover = s.pStroke ? 0.05f : 0.02f;
                // The first four checks make sure the bounds are large enough to cover cairo's,
                // the next four that they are not too large.
                EXPECT_LE(got.left, want.left + cover);
                EXPECT_LE(got.top, want.top + cover);
                EXPECT_GE(got.right, want.right - cover);
                EXPECT_GE(got.bottom, want.bottom - cover);
                EXPECT_GE(got.left, want.left - slack);
                EXPECT_GE(got.top, want.top - slack);
                EXPECT_LE(got.right, want.right + slack);
                EXPECT_LE(got.bottom, want.bottom + slack);

                // The hit test reads the fill path whatever the brush, so a fill changes nothing;
                // the slow stroked band is tested at the default size only.
                if (!st.fill || (st.stroke && size != sizes[0])) continue;
                // The figure's frame is applied first and the view second, so the oracle paths lie
                // in the same pixels as the points tested below.
                const Mat2<float> device = s.GetFigureMatrix().Multiply(view);
                OracleContext fill, stroke;
                if (k.baseHit) {
                    // The box, and a band of max(half the stroke, 8 / scale) each side of its edge.
                    fill.Build(OracleHalfSizeBox, device, size.x, size.y);
                    stroke.Build(OracleHalfSizeBox, device, size.x, size.y);
                    // Here 8 / scale is 2 and beats half the stroke, 0.25, so the line is 2 * 2 *
                    // 4 = 16 pixels wide, 8 on each side of the edge.
                    cairo_set_line_width(stroke.cr, 2 * std::max(0.25f, 8 / k4) * k4);
                } else {
                    // A kind hit only on its line has no inside, so nothing is built for it.
                    // Otherwise the black part, where there is one, takes the place of the fill.
                    fill.Build(k.lineHit ? OracleNothing : k.black ? k.black : k.fill, device, size.x, size.y);
                    stroke.Build(k.stroke ? k.stroke : k.fill, device, size.x, size.y);
                    // The stroke band the hit test uses: max(stroke, 8 / scale), in device pixels.
                    cairo_set_line_width(stroke.cr, std::max(0.5f, 8 / k4) * k4);
                }
                const LBoundingBox2T<float> area = KDTransformBox(view, got);
                // One sixteenth of the longer side. A box 80 pixels wide gives a step of 5 and 19
                // samples across, margins included. The box must have some extent, because a step
                // of zero would never advance.
                const float step = std::max(area.right - area.left, area.bottom - area.top) / 16;
                // Off the symmetry axes, where a degenerate figure (the Cross) has its lines.
                for (float y = area.top - 5.63f; y <= area.bottom + 6; y += step) {
                    for (float x = area.left - 5.63f; x <= area.right + 6; x += step) {
                        const bool expected = OracleHit(fill, stroke, st.stroke, x, y);
                        const bool hit = o.node->TestOverlapPoint(Vec2<float>(x, y), view, nullptr);
                        if (hit != expected) {
                            // A point within a third of a pixel of an edge or a vertex is left
                            // out, where either side's answer changes: the two flatten curves
                            // differently and may count the edge itself either way.
                            bool near = false;
                            const float d = 0.33f;
                            for (const Vec2<float>& e :
                                 {Vec2<float>(d, 0), Vec2<float>(-d, 0), Vec2<float>(0, d), Vec2<float>(0, -d)}) {
                                const Vec2<float> q(x + e.x, y + e.y);
                                // The point counts as near an edge if a small move in any of four
                                // directions changes the answer of either side.
                                near = near || OracleHit(fill, stroke, st.stroke, q.x, q.y) != expected ||
                                       o.node->TestOverlapPoint(q, view, nullptr) != hit;
                            }
                            // Such a point is skipped altogether, so it does not add to the number
                            // tested either.
                            if (near) continue;
                            // All mismatches are counted but only the first is described, which
                            // keeps the failure message short.
                            if (mismatched++ == 0)
                                first = where + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                        }
                        ++tested;
                    }
                }
            }
        }
    }
    // Guards against a pass with too few points compared, for instance when most were skipped as
    // near an edge.
    EXPECT_GT(tested, k.hitPoints);  // fewer for a narrow kind (the exclamation mark)
    EXPECT_EQ(mismatched, 0) << "first: " << first;
}

void ExpectMatchesOracle(const PathKindExpect& k)
{
    ExpectMatchesOracle(k, KDSymbolLibrary::GetFactory(k.catalogue, k.index));
}

namespace {

// Buffers given back, a few of each size.
std::vector<std::unique_ptr<LImageBuffer>>& CanvasBuffers()
{
    // Each thread has its own pool, so no lock is needed and a buffer is never handed between
    // threads.
    thread_local std::vector<std::unique_ptr<LImageBuffer>> buffers;
    return buffers;
}

// Takes a buffer of exactly this size out of the pool, or makes a new one. Being removed, it
// cannot be given to two live canvases. A reused buffer still holds its old pixels.
std::unique_ptr<LImageBuffer> TakeCanvasBuffer(int w, int h)
{
    std::vector<std::unique_ptr<LImageBuffer>>& buffers = CanvasBuffers();
    for (auto it = buffers.begin(); it != buffers.end(); ++it) {
        if ((*it)->widthPixels != w || (*it)->heightPixels != h) continue;
        // The pointer is moved out before the erase, which would otherwise free the buffer. The
        // erase invalidates the iterator, so the function returns at once.
        std::unique_ptr<LImageBuffer> b = std::move(*it);
        buffers.erase(it);
        return b;
    }
    return std::make_unique<LImageBuffer>(LImageFormat(B8G8R8A8, w, h, false), true);
}

}  // namespace

PathKindCanvas::PathKindCanvas(int w, int h)
    : kept(TakeCanvasBuffer(w, h)), buffer(*kept), data(buffer.GetData()), rowBytes(buffer.rowBytes)
{
    // Needed for reused buffers, since the paint check counts any pixel with alpha left in it.
    buffer.ClearBlackTransparent();
}

// Gives the buffer back to the pool unless its store was replaced; in that case the early return
// lets the owning pointer free it.
PathKindCanvas::~PathKindCanvas()
{
    // A buffer the check gave another store or format is not kept.
    if (buffer.GetData() != data || buffer.rowBytes != rowBytes) return;
    std::vector<std::unique_ptr<LImageBuffer>>& buffers = CanvasBuffers();
    // The pool holds at most 16 buffers, and the oldest makes room for the new one.
    if (buffers.size() >= 16) buffers.erase(buffers.begin());
    buffers.push_back(std::move(kept));
}

// Draws on top of what the canvas holds, without clearing it. The painter uses the surface's
// context, so the surface is declared first and destroyed last.
void PaintNode(KDFigureNode& node, PathKindCanvas& canvas, const Mat2<float>& view)
{
    LImageBufferPainterDirect surface(canvas.buffer);
    KDSurfacePainter painter(surface.context);
    node.Paint(painter, view, nullptr);
}

// Paints the node for real and looks for pixels outside its own computed bounds. This catches
// bounds that are too small, not ones that are too large.
void ExpectPaintInsideBounds(KDFigureNode& node, bool expectPainted)
{
    const int size = 400;
    // The bounds' middle at the canvas' middle: a child may stand far from the origin. A large
    // kind is drawn smaller, to fit.
    const LBoundingBox2T<float> own = node.ComputeSceneBounds();
    const float extent = KDIsValidBox(own) ? std::max(own.right - own.left, own.bottom - own.top) : 0;
    // The scale is at most 3 and leaves 20 pixels free on each side, so that stray paint still
    // lands on the canvas where it can be seen. An extent of 200 gives 360 / 200 = 1.8, and one of
    // 50 stays at 3.
    const float scale = extent > 0 ? std::min(3.0f, (size - 40) / extent) : 3;
    const float cx = KDIsValidBox(own) ? (own.left + own.right) / 2 : 0;
    const float cy = KDIsValidBox(own) ? (own.top + own.bottom) / 2 : 0;
    // The shift puts the centre at 200: with scale 1.8 and cx 100 it is 200 - 180 = 20, and 1.8 *
    // 100 + 20 = 200.
    const Mat2<float> view =
        Mat2<float>::FromScaleTranslation(scale, scale, size / 2.0f - scale * cx, size / 2.0f - scale * cy);
    PathKindCanvas canvas(size, size);
    PaintNode(node, canvas, view);
    const LBoundingBox2T<float> b = KDTransformBox(view, own);
    // One spare pixel is allowed on each side for smoothed edges. Bounds from 10.3 to 20.4 touch
    // pixels 10 to 20, and 9 to 21 are accepted.
    const int x0 = int(std::floor(b.left)) - 1, x1 = int(std::ceil(b.right));
    const int y0 = int(std::floor(b.top)) - 1, y1 = int(std::ceil(b.bottom));
    int outside = 0, painted = 0;
    std::string at;
    for (int y = 0; y < size; ++y) {
        const uint8_t* row = canvas.data + uint64_t(y) * canvas.rowBytes;
        for (int x = 0; x < size; ++x) {
            // The fourth byte of a B8G8R8A8 pixel is its alpha. Even the faintest value counts as
            // paint, whatever the colour.
            if (!row[4 * x + 3]) continue;
            ++painted;
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1) continue;
            if (outside++ == 0) at = std::to_string(x) + "," + std::to_string(y);
        }
    }
    EXPECT_EQ(outside, 0) << "first at " << at << ", bounds " << b.left << "," << b.top << " - " << b.right << ","
                          << b.bottom;
    // Without this a node that draws nothing would pass, as it has no pixel outside its bounds.
    if (expectPainted) {
        EXPECT_GT(painted, 0);
    }
}

// Gives every combination of fill, stroke, three text settings and two angles, 24 styles in all.
// Text setting 0 means no text for the checks that use the list.
std::vector<PaintStyle> PaintStyles()
{
    std::vector<PaintStyle> out;
    for (int fill = 0; fill < 2; ++fill)
        for (int stroke = 0; stroke < 2; ++stroke)
            for (int text = 0; text < 3; ++text)
                for (float angle : {0.0f, 30.0f}) out.push_back({fill != 0, stroke != 0, text, angle});
    return out;
}

void ExpectBoundsCoverPaint(const std::string& name, KDSymbolFactory* factory, bool paintsLine)
{
    SCOPED_TRACE(name);
    for (const PaintStyle& style : PaintStyles()) {
        SCOPED_TRACE(style.Name());
        PathKindObject o(factory);
        ASSERT_NE(o.node, nullptr);
        style.Apply(*o.symbol, true);
        // Paint is demanded for a stroke on kinds that draw one, or for text. A style with a fill
        // alone is still checked against the bounds but may paint nothing.
        ExpectPaintInsideBounds(*o.node, (style.stroke && paintsLine) || style.text != 0);
    }
}

void ExpectBoundsCoverPaint(const PathKindExpect& k)
{
    ExpectBoundsCoverPaint(KindName(k), KDSymbolLibrary::GetFactory(k.catalogue, k.index), k.paintsLine);
}

// Tries a zero width, a zero height and both, each bare and fully styled. Bounds and recorded
// paint calls must hold finite numbers, where a division by the size would give infinity or NaN.
void ExpectFiniteWhenDegenerate(const PathKindExpect& k)
{
    SCOPED_TRACE(KindName(k));
    for (const Vec2<float>& size : {Vec2<float>(0, 10), Vec2<float>(10, 0), Vec2<float>(0, 0)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        for (int styled = 0; styled < 2; ++styled) {
            PathKindObject o(k);
            ASSERT_NE(o.node, nullptr);
            KDSymbol& s = *o.symbol;
            PathKindBare(s);
            s.vHalfSize = size;  // as a file can hold it, below the editor's minimum
            s.vPosition = Vec2<float>(20, 20);
            if (styled) {
                s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
                s.pStroke = PathKindStroke(1);
                PathKindSetText(s, "label");
            }
            const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
            EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) &&
                        std::isfinite(b.bottom))
                << b.left << "," << b.top << " - " << b.right << "," << b.bottom;
            // Recording comes before real painting, so a bad number is reported with the name of
            // the call that carried it.
            RecordingPainter recorder;
            o.node->Paint(recorder, Mat2<float>(), nullptr);
            for (const RecordingPainter::Call& c : recorder.calls) {
                SCOPED_TRACE(c.what);
                EXPECT_TRUE(std::isfinite(c.bounds.left) && std::isfinite(c.bounds.top) &&
                            std::isfinite(c.bounds.right) && std::isfinite(c.bounds.bottom));
                EXPECT_TRUE(std::isfinite(c.transform.m00) && std::isfinite(c.transform.m30));
            }
            // Nothing is asserted about the pixels or the hit results; painting and hit testing
            // only have to come to an end without crashing.
            PathKindCanvas canvas(64, 64);
            PaintNode(*o.node, canvas, Mat2<float>());
            // The points are the symbol's centre, one five units along y, which lies on the figure
            // when only its width is zero, and one far outside.
            for (const Vec2<float>& p : {Vec2<float>(20, 20), Vec2<float>(20, 25), Vec2<float>(60, 60)})
                (void)o.node->TestOverlapPoint(p, Mat2<float>(), nullptr);
        }
    }
}

// The node must belong to a symbol that has text, as its object is cast without a check. The
// node's textVisible flag is true when the function ends normally.
void ExpectNodePaintsTextOnce(KDFigureNode& node)
{
    const KDSymbol& s = *static_cast<const KDSymbol*>(node.object);
    ASSERT_NE(s.pText, nullptr);
    // One text may take several DrawText calls, so the text is first painted alone and the node is
    // held to that number, not to 1.
    RecordingPainter alone;
    s.pText->Paint(alone, s.GetTextBoundsWithRotation());
    ASSERT_GT(alone.Count("DrawText"), 0);
    RecordingPainter recorder;
    node.Paint(recorder, Mat2<float>(), nullptr);
    EXPECT_EQ(recorder.Count("DrawText"), alone.Count("DrawText"));
    // With the flag off no text call may remain, which shows that the text is not also drawn by
    // some path that ignores the flag.
    node.textVisible = false;
    RecordingPainter hidden;
    node.Paint(hidden, Mat2<float>(), nullptr);
    EXPECT_EQ(hidden.Count("DrawText"), 0);
    node.textVisible = true;
}

void ExpectOneTextPaint(const std::string& name, KDSymbolFactory* factory)
{
    SCOPED_TRACE(name);
    PathKindObject o(factory);
    ASSERT_NE(o.node, nullptr);
    // Cleared first, so that a text the kind was born with is replaced by the known label.
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->pStroke = PathKindStroke(1);
    PathKindSetText(*o.symbol, "label");
    ExpectNodePaintsTextOnce(*o.node);
}

void ExpectOneTextPaint(const PathKindExpect& k)
{
    ExpectOneTextPaint(KindName(k), KDSymbolLibrary::GetFactory(k.catalogue, k.index));
}

// Does the bounds check for a symbol made of several objects, each with its own node. The
// strokeless list holds the indices of nodes that draw no line.
void ExpectCompositeBoundsCoverPaint(const std::string& name, KDSymbolFactory* factory,
                                     const std::vector<size_t>& strokeless)
{
    SCOPED_TRACE(name);
    for (const PaintStyle& style : PaintStyles()) {
        SCOPED_TRACE(style.Name());
        CompositeObject o(factory);
        ASSERT_NE(o.symbol, nullptr);
        o.symbol->vPosition = Vec2<float>(5, 8);
        // All objects get the style, and the flag is true for the main symbol alone. Sync has to
        // follow, so that the nodes are checked against the styled objects.
        for (KDSymbol* s : o.Objects()) style.Apply(*s, s == o.symbol);
        o.Sync();
        // The loop reports nodes by index, and the strokeless indices rely on that order, so the
        // counts must agree first.
        ASSERT_EQ(o.nodes.size(), o.Objects().size());
        for (size_t i = 0; i < o.nodes.size(); ++i) {
            SCOPED_TRACE("node " + std::to_string(i));
            ASSERT_NE(o.nodes[i], nullptr);
            // Being listed only lifts the demand that a stroke must show; the node's paint is
            // still held to its bounds.
            const bool strokes = std::find(strokeless.begin(), strokeless.end(), i) == strokeless.end();
            ExpectPaintInsideBounds(*o.nodes[i], (style.stroke && strokes) || style.text != 0);
        }
    }
}

void ExpectCompositeOneTextPaint(const std::string& name, KDSymbolFactory* factory)
{
    SCOPED_TRACE(name);
    CompositeObject o(factory);
    ASSERT_NE(o.symbol, nullptr);
    for (KDSymbol* s : o.Objects()) {
        PathKindBare(*s);
        s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        s->pStroke = PathKindStroke(1);
        PathKindSetText(*s, "label");
        // The fields above were written directly, so the changed flags are raised by hand before
        // Sync runs.
        s->nStates |= kKDStateChanged | kKDStateTextChanged;
    }
    o.Sync();
    ASSERT_EQ(o.nodes.size(), o.Objects().size());
    for (size_t i = 0; i < o.nodes.size(); ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        ASSERT_NE(o.nodes[i], nullptr);
        ExpectNodePaintsTextOnce(*o.nodes[i]);
    }
}

// Draws the icons side by side in one row, starting at index first. The sheet must be at least
// count * w wide and h high.
void PaintIconSheet(LImageBuffer& sheet, unsigned catalogue, unsigned count, int w, int h, unsigned first)
{
    LImageBufferPainterDirect surface(sheet);
    for (unsigned i = 0; i < count; ++i) {
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(catalogue, first + i);
        // A missing kind leaves its cell empty, and the icons after it keep their places.
        if (!f) continue;
        LMatrix<float> cell;
        // The offset is counted from the sheet's left edge, not from the previous cell: icon 3 at
        // width 32 starts at 96.
        cell.m30 = float(i) * float(w);
        LPaintSurface::TransformReset(surface.context, cell);
        f->DrawIcon(surface.context, float(w), float(h));
    }
}

// Paints one sheet per size and compares it with its stored reference. The dark flag only picks
// the reference's name and is not passed to the painting, so the caller must have the matching
// colours in place.
void ExpectIconSheetsMatch(unsigned catalogue, unsigned count, const char* stem, bool dark, unsigned first)
{
    const int sizes[][2] = {{32, 24}, {48, 36}};
    for (const auto& size : sizes) {
        const std::string name = std::string("icons-") + stem + "-" + std::to_string(size[0]) + "x" +
                                 std::to_string(size[1]) + (dark ? "-dark" : "-light");
        SCOPED_TRACE(name);
        LImageBuffer sheet(LImageFormat(B8G8R8A8, int(count) * size[0], size[1], false), true);
        sheet.ClearBlackTransparent();
        PaintIconSheet(sheet, catalogue, count, size[0], size[1], first);
        // The references live beside these tests, not in the program's shared folder.
        const std::string reference = "../../../catalogues/tests/data/golden/" + name;
        const ::testing::AssertionResult matched = VGGoldenMatches(sheet, reference.c_str(), 24, 4);
        // On a mismatch the painted sheet is saved in the test's temporary folder, to be looked at
        // beside the reference. A failed save or open is passed over, since the check below
        // reports the mismatch anyway.
        if (!matched) {
            LSizedArray<unsigned char> png;
            if (LImage::Save(sheet, png, LImage::EncodingPNG, LImageEncodeSettings()) == 0) {
                const std::string actual = ::testing::TempDir() + name + ".actual.png";
                if (FILE* f = fopen(actual.c_str(), "wb")) {
                    fwrite(png.data, 1, size_t(png.GetSize()), f);
                    fclose(f);
                }
            }
        }
        // EXPECT lets the loop go on, so one run reports both sizes.
        EXPECT_TRUE(matched);
    }
}

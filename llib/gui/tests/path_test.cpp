// Graphics paths: building, arcs and ellipses, copies, transforms, text segments, bounds and
// hit tests.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "llib/gui/graphicspath.h"
#include "llib/gui/pathinsidetest.h"

namespace {

typedef LPointTemplate<float> P;

// The numbers are the stored segment types. In the expectations below 0 starts a figure, 1 is a
// single line, 17 a run of lines, 3 holds curve points and 128 closes the figure.
std::vector<int> Types(const LGraphicsPath& path)
{
    std::vector<int> types;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) types.push_back(s->type);
    return types;
}

// Index 0 is the first segment. An index past the end gives null, and the callers that read
// through the result rely on having checked the types or knowing what they added.
const LGraphicsPathSegment* Segment(const LGraphicsPath& path, int index)
{
    const LGraphicsPathSegment* s = path.first;
    while (s && index--) s = s->next;
    return s;
}

LFontAttributes Font(float size = 20)
{
    LFontAttributes f;
    // Bounded by the name field itself, so a longer name would be cut and still end in a zero.
    snprintf(f.name, sizeof f.name, "%s", "DejaVu Sans");
    f.size = size;
    f.unitKind = LFontUnitPoints;
    return f;
}

}  // namespace

TEST(GraphicsPath, LinesJoinAnOpenFigure)
{
    LGraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddLine(10, 0, 10, 10);
    // The second line begins where the first ended, so it goes on with the same figure: there is
    // no second 0. It is stored as a run of two points, (10, 0) and (10, 10).
    EXPECT_EQ(Types(path), (std::vector<int>{0, 1, 17}));
    EXPECT_EQ(Segment(path, 2)->pointCount, 2u);
    cairo_path_t* native = path.CreateCGPath();
    ASSERT_NE(native, nullptr);
    // Lines to (10, 0) and (10, 10); the polyline's repeated first point adds no length.
    std::vector<P> ends;
    // In cairo's array a header comes before its points, and its length counts both, so adding the
    // length reaches the next header. The end of a line is the entry right after the header.
    for (int i = 0; i < native->num_data; i += native->data[i].header.length)
        if (native->data[i].header.type == CAIRO_PATH_LINE_TO) ends.push_back(P(float(native->data[i + 1].point.x), float(native->data[i + 1].point.y)));
    // At least two, not exactly two, because the zero-length line to the repeated point may or may
    // not be kept. Hence only the first and last ends are compared.
    ASSERT_GE(ends.size(), 2u);
    EXPECT_EQ(ends.front().x, 10);
    EXPECT_EQ(ends.front().y, 0);
    EXPECT_EQ(ends.back().y, 10);
    // CreateCGPath hands over a path that the caller must destroy.
    cairo_path_destroy(native);

    LGraphicsPath rect;
    rect.AddRectangle(0, 0, 10, 5);
    EXPECT_EQ(Types(rect), (std::vector<int>{0, 17, 128}));
    EXPECT_EQ(Segment(rect, 1)->points[2].y, 5);
    // Closed, so a later line would not be joined to the rectangle.
    EXPECT_FALSE(rect.figureOpen);

    LGraphicsPath few;
    P one(1, 1);
    // A line needs two points. With one, or with a null array whatever its count, not even a start
    // segment is added.
    few.AddLines(&one, 1);
    few.AddLines(nullptr, 5);
    EXPECT_TRUE(few.IsEmpty());
    // With no current point in the path there is nothing to curve from, so nothing is added.
    LGraphicsPathQuadraticBezierTo(few, P(1, 1), P(2, 2));
    EXPECT_TRUE(few.IsEmpty());
}

TEST(GraphicsPath, ArcsAreCubicPieces)
{
    // The box is 100 by 50 with its centre at (50, 25). A sweep of 90 takes two pieces and ends at
    // (50, 50), so positive angles turn towards larger y. A sweep of 400 stops at a full turn:
    // eight pieces of 45 degrees, ending at the start, (100, 25).
    struct Case {
        float sweep;
        size_t beziers;
        P end;
    } cases[] = {{90, 2, P(50, 50)}, {400, 8, P(100, 25)}, {-90, 2, P(50, 0)}, {0, 0, P()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sweep);
        LGraphicsPath path;
        path.AddArc(0, 0, 100, 50, 0, c.sweep);
        std::vector<int> types = Types(path);
        if (c.beziers == 0) {
            EXPECT_TRUE(types.empty());
            continue;
        }
        // The extra segment is the one that holds the start point.
        ASSERT_EQ(types.size(), c.beziers + 1);
        // Angle 0 is the middle of the right side: 50 + 50 = 100 across and 25 down.
        EXPECT_NEAR(path.first->points[0].x, 100, 1e-4);
        EXPECT_NEAR(path.first->points[0].y, 25, 1e-4);
        const LGraphicsPathSegment* last = Segment(path, int(c.beziers));
        EXPECT_EQ(last->type, 3);
        // A cubic piece stores two control points and then its end, so index 2 is where the arc
        // stops.
        EXPECT_NEAR(last->points[2].x, c.end.x, 1e-3);
        EXPECT_NEAR(last->points[2].y, c.end.y, 1e-3);
    }
    // A zero-width box collapses every piece onto one point.
    LGraphicsPath flat;
    // The height is 50, yet the points do not spread along y either: both coordinates stay at the
    // centre of the box, (10, 25).
    flat.AddArc(10, 0, 0, 50, 0, 90);
    for (const LGraphicsPathSegment* s = flat.first; s; s = s->next)
        for (uint64_t i = 0; i < s->pointCount; ++i) {
            EXPECT_FLOAT_EQ(s->points[i].x, 10);
            EXPECT_FLOAT_EQ(s->points[i].y, 25);
        }
}

TEST(GraphicsPath, EllipseStartsAtTheTopAndCloses)
{
    LGraphicsPath path;
    // The arguments are a centre and two radii, not a box, so the top lies at y = -10.
    path.AddEllipse(0, 0, 10, 10);
    EXPECT_EQ(Types(path), (std::vector<int>{0, 3, 3, 3, 3, 128}));
    EXPECT_FLOAT_EQ(path.first->points[0].y, -10);
    // The first control point of a quarter circle lies 0.5522848 of the radius along the tangent:
    // 10 * 0.5522848 = 5.522848. It is to the right of the top, so the outline sets off towards
    // larger x.
    EXPECT_FLOAT_EQ(Segment(path, 1)->points[0].x, 5.522848f);
    EXPECT_FLOAT_EQ(Segment(path, 1)->points[0].y, -10);
    EXPECT_FALSE(path.figureOpen);
    EXPECT_TRUE(path.IsPointInside(0, 0));
    // Within the bounding box but about 12.7 from the centre, beyond the radius of 10.
    EXPECT_FALSE(path.IsPointInside(9, 9));
}

TEST(GraphicsPath, SetPointsKeepsWhatFitsTheType)
{
    P pts[7] = {P(1, 1), P(2, 2), P(3, 3), P(4, 4), P(5, 5), P(6, 6), P(7, 7)};
    // A false result does not mean that nothing was stored: points that fit the type are kept and
    // the rest dropped. Type 1 keeps one of 3 points. Types 3 and 19 take whole groups of three,
    // so 7 points leave 6 and 2 points leave none.
    struct Case {
        int type;
        unsigned long count;
        bool ok;
        uint64_t kept;
    } cases[] = {{0, 1, true, 1}, {1, 3, false, 1}, {20, 1, true, 1}, {17, 7, true, 7},
                 {3, 6, true, 6}, {19, 7, false, 6}, {3, 2, false, 0}, {21, 3, false, 0}, {17, 0, false, 0}};
    for (const Case& c : cases) {
        // Puts type and count into one number: 1907 is type 19 with 7 points.
        SCOPED_TRACE(c.type * 100 + int(c.count));
        LGraphicsPathSegment s(c.type);
        EXPECT_EQ(s.SetPoints(pts, c.count), c.ok);
        EXPECT_EQ(s.pointCount, c.kept);
    }
}

// Segments of dropped paths are used again: each keeps only the points it is given.
TEST(GraphicsPath, ReusedSegmentsKeepOnlyTheirOwnPoints)
{
    P pts[10];
    for (int i = 0; i < 10; ++i) pts[i] = P(float(i), float(2 * i));
    {
        // The block ends this path before the next one is built, so its segments are free to be
        // used again. Its run of ten points is longer than those below, so a count or point left
        // over would show.
        LGraphicsPath dropped;
        dropped.AddLines(pts, 10);
        dropped.AddBezier(pts[0], pts[1], pts[2], pts[3]);
        dropped.CloseFigure();
        dropped.AddRectangle(0, 0, 5, 5);
    }
    LGraphicsPath path;
    // The points start at different places in pts, so values left from the dropped path would not
    // match. Entries that keep nothing stand between those that do, which has a segment with
    // points follow one without.
    struct Case {
        int type;
        const P* points;
        unsigned long count;
        uint64_t kept;
    } cases[] = {{128, nullptr, 0, 0}, {0, pts + 4, 1, 1}, {3, pts, 2, 0},  {17, pts + 5, 5, 5},
                 {21, pts, 3, 0},      {1, nullptr, 1, 0}, {3, pts, 3, 3},  {19, pts + 1, 7, 6}};
    // Everything is appended before anything is checked, so a later segment that wrote into an
    // earlier one's points would be noticed.
    for (const Case& c : cases) path.AppendSegment(c.type, c.points, c.count);
    const LGraphicsPathSegment* s = path.first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 100 + int(c.count));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->type, c.type);
        EXPECT_EQ(s->pointCount, c.kept);
        // The pointer is null exactly when no point was kept, so code may test either one.
        EXPECT_EQ(s->points == nullptr, c.kept == 0);
        for (uint64_t i = 0; i < s->pointCount; ++i) {
            EXPECT_EQ(s->points[i].x, c.points[i].x);
            EXPECT_EQ(s->points[i].y, c.points[i].y);
        }
        s = s->next;
    }
    EXPECT_EQ(s, nullptr);
    LGraphicsPath copy(path);
    EXPECT_EQ(Types(copy), Types(path));
    // Stops at the end of the shorter list; the comparison of types above has already shown that
    // the lengths agree.
    for (const LGraphicsPathSegment *a = path.first, *b = copy.first; a && b; a = a->next, b = b->next)
        EXPECT_EQ(a->pointCount, b->pointCount);
}

// Arcs of one size share their trigonometry: built again, after many others, each gives the same
// points to the bit, and the zero-width guard of AddArc is not taken from an unguarded arc.
TEST(GraphicsPath, ArcsBuiltAgainGiveTheSamePoints)
{
    // The position changes with i while sizes and angles come from short cycles, so sizes recur at
    // other places. Width 0 comes up whenever i is a multiple of 13, which brings the zero-width
    // guard in as well.
    auto build = [](int i, LGraphicsPath& path) {
        const float w = float(i % 13) * 3.5f, h = float(i % 7 + 1) * 2.25f;
        const float start = float(i % 8) * 45 - 90, sweep = float(i % 5) * 90 - 180 + float(i % 3);
        path.AddArc(float(i), -float(i), w, h, start, sweep, float(i % 4) * 30);
    };
    std::vector<std::vector<float>> first;
    auto coordinates = [](const LGraphicsPath& path) {
        std::vector<float> v;
        for (const LGraphicsPathSegment* s = path.first; s; s = s->next)
            for (uint64_t k = 0; k < s->pointCount; ++k) {
                v.push_back(s->points[k].x);
                v.push_back(s->points[k].y);
            }
        return v;
    };
    for (int i = 0; i < 300; ++i) {
        LGraphicsPath path;
        build(i, path);
        first.push_back(coordinates(path));
    }
    // Backwards, so arc 299 is asked for again at once and arc 0 only after the other 299 have
    // been built a second time.
    for (int i = 299; i >= 0; --i) {
        SCOPED_TRACE(i);
        LGraphicsPath path;
        build(i, path);
        EXPECT_EQ(coordinates(path), first[size_t(i)]);
    }
    LGraphicsPath unguarded, guarded;
    // Built first on purpose: if its trigonometry were shared without regard to the guard, the arc
    // with the same size and angles below would pick it up. Its own points are not checked.
    LGraphicsPathAddArcWithAngle(unguarded, 10, 0, 0, 50, 0, 90, 0);
    guarded.AddArc(10, 0, 0, 50, 0, 90);
    // Exact comparison: a guarded arc of zero width has its points at (10, 25), without the tiny
    // remainder that a computed cosine of 90 degrees leaves.
    for (float c : coordinates(guarded)) EXPECT_TRUE(c == 10 || c == 25) << c;
}

// A rectangle set over what the path held is the rectangle AddRectangle adds to an empty path:
// its segments, points, cairo path (after one was cached) and copied corners.
TEST(GraphicsPath, SetRectangleGivesWhatAddRectangleGivesAnEmptyPath)
{
    // The function fills the path before SetRectangle is called, so the cases differ in what has
    // to be thrown away.
    struct Case {
        const char* what;
        void (*before)(LGraphicsPath&);
    };
    const Case cases[] = {
        {"empty", [](LGraphicsPath&) {}},
        {"a rectangle", [](LGraphicsPath& p) { p.AddRectangle(-7, 3, 100, 0.5f); }},
        {"two rectangles", [](LGraphicsPath& p) {
             p.AddRectangle(0, 0, 1, 1);
             p.AddRectangle(2, 2, 1, 1);
         }},
        {"an open figure", [](LGraphicsPath& p) { p.AddLine(0, 0, 5, 5); }},
        {"an ellipse", [](LGraphicsPath& p) { p.AddEllipse(0, 0, 3, 4); }},
        {"a rectangle and text", [](LGraphicsPath& p) {
             p.AddRectangle(0, 0, 1, 1);
             p.AddString("x", Font(), LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop), P(0, 0));
         }},
    };
    // A plain box, one whose values a float cannot hold exactly, one near 1e7 where neighbouring
    // floats are 1 apart, and one without size. The comparisons below are exact, so both ways must
    // round their corners alike.
    const float boxes[][4] = {{-4, -2.5f, 8, 5}, {0.1f, 0.3f, 1e-3f, 7}, {1e7f, -1e7f, 3, 3}, {5, 5, 0, 0}};
    for (const Case& c : cases)
        for (const auto& b : boxes) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(b[0]));
            LGraphicsPath expected, path;
            expected.AddRectangle(b[0], b[1], b[2], b[3]);
            c.before(path);
            cairo_path_destroy(path.CreateCGPath());  // a cached path that must go
            path.SetRectangle(b[0], b[1], b[2], b[3]);
            // Must stop on failure: equal types mean three segments in both paths, so Segment does
            // not give null in the loop below.
            ASSERT_EQ(Types(path), Types(expected));
            for (int i = 0; i < 3; ++i) {
                const LGraphicsPathSegment *s = Segment(path, i), *e = Segment(expected, i);
                ASSERT_EQ(s->pointCount, e->pointCount);
                for (uint64_t k = 0; k < e->pointCount; ++k) {
                    EXPECT_EQ(s->points[k].x, e->points[k].x);
                    EXPECT_EQ(s->points[k].y, e->points[k].y);
                }
            }
            EXPECT_EQ(path.figureOpen, expected.figureOpen);
            cairo_path_t* got = path.CreateCGPath();
            cairo_path_t* want = expected.CreateCGPath();
            ASSERT_EQ(got->num_data, want->num_data);
            for (int i = 0; i < want->num_data; i += want->data[i].header.length) {
                ASSERT_EQ(got->data[i].header.type, want->data[i].header.type) << i;
                ASSERT_EQ(got->data[i].header.length, want->data[i].header.length) << i;
                // Entry 0 is the header, so points start at 1. A close has length 1 and no points,
                // and the loop passes over it.
                for (int k = 1; k < want->data[i].header.length; ++k) {
                    EXPECT_EQ(got->data[i + k].point.x, want->data[i + k].point.x) << i + k;
                    EXPECT_EQ(got->data[i + k].point.y, want->data[i + k].point.y) << i + k;
                }
            }
            cairo_path_destroy(got);
            cairo_path_destroy(want);
            // Index 0 is for the path under test and 1 for the expected one. Both start at zero,
            // so the corners also agree if both calls return false and write nothing.
            double l[2] = {}, t[2] = {}, r[2] = {}, d[2] = {};
            EXPECT_EQ(path.GetCopiedRectangle(l[0], t[0], r[0], d[0]),
                      expected.GetCopiedRectangle(l[1], t[1], r[1], d[1]));
            EXPECT_EQ(l[0], l[1]);
            EXPECT_EQ(t[0], t[1]);
            EXPECT_EQ(r[0], r[1]);
            EXPECT_EQ(d[0], d[1]);
        }
}

TEST(GraphicsPath, AddPathJoinsOnlyWhenAsked)
{
    LGraphicsPath source;
    source.AddLine(5, 5, 6, 6);
    LGraphicsPath target;
    target.AddLine(0, 0, 1, 1);
    target.AddPath(source, true);
    // Joined, the source leaves out its start segment: two segments and two more give three, and
    // the line to (6, 6) goes on from (1, 1).
    EXPECT_EQ(Types(target), (std::vector<int>{0, 1, 1}));
    LGraphicsPath empty;
    empty.AddPath(source, true);
    // An empty target has nothing to join to, so the source's start segment is kept even though
    // joining was asked for.
    EXPECT_EQ(Types(empty), (std::vector<int>{0, 1}));
    LGraphicsPath copy(target);
    EXPECT_EQ(Types(copy), Types(target));
    // The copy must name itself as the owner; a pointer copied along with the other members would
    // name target.
    EXPECT_EQ(copy.cacheOwner, &copy);
}

TEST(GraphicsPathText, SetTextTrimsBlanks)
{
    LGraphicsPathSegment s(LGraphicsPathSegmentText);
    LDrawTextFormat format(LAlignmentXCentre, LAlignmentYTop);
    format.reserved0 = 7;
    s.SetText("  word  ", Font(), format);
    EXPECT_STREQ(s.text.GetBuffer(), "word");
    EXPECT_EQ(s.textFormat->horizontal, LAlignmentXCentre);
    // SetText stores its own copy of the format and sets this field to 0 there, whatever the
    // caller left in it.
    EXPECT_EQ(s.textFormat->reserved0, 0u);
}

TEST(GraphicsPathText, TranslateMovesTheTextMatrixOnceTransformMovesOrigins)
{
    LGraphicsPath path;
    path.AddString("A", Font(), LDrawTextFormat(), P(1, 2));
    path.AddString("B", Font(), LDrawTextFormat(), P(3, 4));
    path.Translate(5, 0);
    // The path has two texts, but the matrix belongs to the path, so the shift goes in once: 5,
    // not 10.
    EXPECT_FLOAT_EQ(path.textMatrix.m30, 5);
    // Segment 0 is the start segment, so 1 is the first text. Its origin stays at 1 because the
    // matrix already carries the shift, and moving both would count it twice.
    EXPECT_FLOAT_EQ(Segment(path, 1)->points[0].x, 1);  // text origin unmoved
    EXPECT_FLOAT_EQ(path.first->points[0].x, 6);        // the start point moves
    path.Scale(2, 2);
    EXPECT_FLOAT_EQ(path.textMatrix.m00, 2);
    // Scaling applies to the shift already in the matrix: 5 * 2 = 10.
    EXPECT_FLOAT_EQ(path.textMatrix.m30, 10);
    LMatrix<float> m;
    m.m30 = 10;
    path.Transform(m);
    // Transform works the other way round from Translate: the origin goes from 1 to 1 + 10 = 11,
    // and the text matrix keeps its 10.
    EXPECT_FLOAT_EQ(Segment(path, 1)->points[0].x, 11);
    EXPECT_FLOAT_EQ(path.textMatrix.m30, 10);
}

TEST(GraphicsPathText, BoundsCoverTheMappedGlyphBox)
{
    LGraphicsPath path;
    path.AddString("Wide text", Font(20), LDrawTextFormat(), P(0, 0));
    LBoundingBox2T<float> plain = path.GetBounds();
    // Wide limits, since the exact size of the glyphs depends on the installed font.
    EXPECT_GT(plain.right - plain.left, 60);
    EXPECT_GT(plain.bottom - plain.top, 10);
    EXPECT_LT(plain.bottom, 30);

    // Under a text matrix that scales by 3 the box is three times as large, not just moved.
    LGraphicsPath scaled;
    scaled.AddString("Wide text", Font(20), LDrawTextFormat(), P(0, 0));
    scaled.Scale(3, 3);
    LBoundingBox2T<float> big = scaled.GetBounds();
    // Sizes are compared, not edges, because a box that was only moved would pass a check of one
    // edge.
    EXPECT_NEAR(big.right - big.left, 3 * (plain.right - plain.left), 1.0);
    EXPECT_NEAR(big.bottom - big.top, 3 * (plain.bottom - plain.top), 1.0);

    // A quarter turn: wide becomes tall.
    LGraphicsPath turned;
    turned.AddString("Wide text", Font(20), LDrawTextFormat(), P(0, 0));
    turned.Rotate(90);
    LBoundingBox2T<float> tall = turned.GetBounds();
    EXPECT_GT(tall.bottom - tall.top, tall.right - tall.left);

    cairo_path_t* glyphs = nullptr;
    cairo_path_t* bars = nullptr;
    LGraphicsPathSegment empty(LGraphicsPathSegmentText);
    // A segment with no text leaves both outputs null, so callers have to test them before use.
    empty.CreateTextPaths(glyphs, bars);
    EXPECT_EQ(glyphs, nullptr);
    EXPECT_EQ(bars, nullptr);
}

TEST(GraphicsPathText, UnderlineAddsABar)
{
    LFontAttributes f = Font(20);
    f.style = LFontStyleUnderline;
    LGraphicsPathSegment s(LGraphicsPathSegmentText);
    P origin(0, 0);
    // The single point is the origin at which the text is laid out.
    ASSERT_TRUE(s.SetPoints(&origin, 1));
    s.SetText("under", f, LDrawTextFormat());
    cairo_path_t* glyphs = nullptr;
    cairo_path_t* bars = nullptr;
    // Glyph outlines and underline bars come back as two paths, and the caller destroys both.
    s.CreateTextPaths(glyphs, bars);
    ASSERT_NE(glyphs, nullptr);
    ASSERT_NE(bars, nullptr);
    EXPECT_GT(glyphs->num_data, 0);
    EXPECT_GT(bars->num_data, 0);
    cairo_path_destroy(glyphs);
    cairo_path_destroy(bars);
}

TEST(GraphicsPathHitTest, InsideUsesWindingOutlineUsesTheStroke)
{
    LGraphicsPath path;
    path.AddRectangle(0, 0, 30, 30);
    path.AddRectangle(10, 10, 10, 10);
    path.SetFillMode(0);
    // The point lies in both rectangles, so it is wound twice. Not zero means inside, whereas an
    // even-odd rule would see 2 and make a hole.
    EXPECT_TRUE(path.IsPointInside(15, 15));  // non-zero winding whatever the mode
    EXPECT_FALSE(path.IsPointInside(35, 15));
    // Questions asked one after another leave nothing of one path in the next.
    LGraphicsPath single;
    single.AddLine(0, 0, 5, 5);
    cairo_path_t* native = single.CreateCGPath();
    ASSERT_NE(native, nullptr);
    // A move and a line take two entries each, a header and a point: 2 + 2 = 4. Anything left of
    // the rectangles asked about before would add to it.
    EXPECT_EQ(native->num_data, 4);  // a move and a line
    cairo_path_destroy(native);
    EXPECT_FALSE(single.IsPointInside(15, 15));

    LGraphicsPath line;
    line.AddLine(0, 0, 100, 0);
    // A width of 4 reaches 2 to either side of the line, so y = 1.5 is in and 2.5 is out. Without
    // a style the stroke stops at the end points, which leaves x = -1 out.
    struct Case {
        float x, y, width;
        bool in;
    } cases[] = {{50, 1.5f, 4, true}, {50, 2.5f, 4, false}, {-1, 0, 4, false}, {50, -1.9f, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(line.IsPointInOutline(c.x, c.y, c.width, nullptr), c.in);
    }
    LLineStyle round;
    round.startCap = 2;
    // This cap reaches half the width, 2, beyond the start, so x = -1 is now in.
    EXPECT_TRUE(line.IsPointInOutline(-1, 0, 4, &round));
    LBoundingBox2T<float> stroked = line.GetBounds(4, nullptr);
    EXPECT_FLOAT_EQ(stroked.top, -2);
    EXPECT_FLOAT_EQ(stroked.bottom, 2);
    // The bounds grow by half the width across the line but not along it, as no cap is drawn.
    EXPECT_FLOAT_EQ(stroked.right, 100);
}

// A test that keeps its path answers as the one-off question does, on curves, edges and holes,
// while other paths are asked about between its questions.
TEST(GraphicsPathHitTest, KeptInsideTestAnswersAsTheOneOffQuestion)
{
    LGraphicsPath ring;
    ring.AddEllipse(50, 50, 40, 20);
    ring.AddEllipse(50, 50, 10, 5);  // same direction: filled by the winding rule
    ring.AddRectangle(0, 100, 10, 10);
    LGraphicsPath other;
    other.AddRectangle(200, 200, 10, 10);
    const LPathInsideTest test(ring);
    // The large ellipse reaches 90 on the right and 30 at the top, so the points lie on, just
    // inside and just outside these. (78.28, 35.86) is on the outline at 45 degrees: 50 + 28.28
    // and 50 - 14.14.
    const struct {
        float x, y;
    } points[] = {{50, 50}, {89.9f, 50}, {90, 50}, {90.1f, 50}, {50, 30}, {50, 29.9f}, {78.28f, 35.86f},
                  {78.4f, 35.8f}, {10, 105}, {0, 100}, {10.01f, 110}, {-1, -1}, {205, 205},
                  // Beyond the outline by less than cairo's rounding: on the edge, so inside.
                  {90.001f, 50}, {-0.001f, 105}, {5, 110.001f}, {50, 29.999f}};
    int inside = 0;
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(test.IsPointInside(p.x, p.y), ring.IsPointInside(p.x, p.y));
        // Asks about another path between the questions, so anything the one-off test keeps from
        // one call to the next is replaced before ring is asked about again.
        EXPECT_TRUE(other.IsPointInside(205, 205));
        inside += test.IsPointInside(p.x, p.y);
    }
    // There are 17 points. The two limits make sure that both answers occur, since agreement on a
    // single answer would show little.
    EXPECT_GT(inside, 3);
    EXPECT_LT(inside, 17);
    // Cairo's steps are 1/256, and -0.001 * 256 is about -0.26, which rounds to 0 and so to the
    // left edge of the rectangle.
    EXPECT_TRUE(test.IsPointInside(-0.001f, 105));
    EXPECT_FALSE(test.IsPointInside(205, 205));
    const LGraphicsPath empty;
    EXPECT_FALSE(LPathInsideTest(empty).IsPointInside(0, 0));
}

// The kept test answers as cairo's own fill test over outlines of every sort, at points on a
// grid, at each control point and at points a fixed-point step or two either side of the
// outline, where cairo's rounding and its rules for edges and vertices decide.
TEST(GraphicsPathHitTest, KeptInsideTestAnswersAsCairoAcrossOutlines)
{
    // A shape is built by a plain function, so the lambdas in the table must not capture anything.
    struct Outline {
        const char* name;
        void (*build)(LGraphicsPath&);
    };
    const Outline outlines[] = {
        {"box", [](LGraphicsPath& p) { p.AddRectangle(-12, -7, 24, 14); }},
        {"diamond",
         [](LGraphicsPath& p) {
             const P pts[] = {{0, -7}, {12, 0}, {0, 7}, {-12, 0}};
             p.AddLines(pts, 4);
             p.CloseFigure();
         }},
        {"ellipse", [](LGraphicsPath& p) { p.AddEllipse(0, 0, 12, 7); }},
        {"small circle", [](LGraphicsPath& p) { p.AddEllipse(0.3f, 0.1f, 0.8f, 0.8f); }},
        {"rotated ellipse",
         [](LGraphicsPath& p) {
             p.AddEllipse(0, 0, 12, 5);
             p.Rotate(33);
         }},
        {"flipped arc",
         [](LGraphicsPath& p) {
             p.AddArc(-10, -6, 20, 12, 20, 250);
             p.CloseFigure();
             // A negative scale on one axis mirrors the figure and so reverses the direction in
             // which its outline runs.
             p.Scale(-1, 1);
         }},
        {"concave L",
         [](LGraphicsPath& p) {
             const P pts[] = {{-10, -10}, {0, -10}, {0, 0}, {10, 0}, {10, 10}, {-10, 10}};
             p.AddLines(pts, 6);
             p.CloseFigure();
         }},
        {"star",
         [](LGraphicsPath& p) {
             P pts[10];
             for (int i = 0; i < 10; ++i) {
                 // Steps of 36 degrees from the top, (0, -11). Even corners lie at radius 11 and
                 // odd ones at 4.3, which gives five points.
                 const double a = i * M_PI / 5, r = i % 2 ? 4.3 : 11;
                 pts[i] = P(float(r * std::sin(a)), float(-r * std::cos(a)));
             }
             p.AddLines(pts, 10);
             p.CloseFigure();
         }},
        {"self-crossing",
         [](LGraphicsPath& p) {
             // Goes to every second corner of a pentagon, so the lines cross and the middle is
             // wound twice.
             const P pts[] = {{0, -10}, {6, 8}, {-9, -3}, {9, -3}, {-6, 8}};
             p.AddLines(pts, 5);
             p.CloseFigure();
         }},
        {"hole against the winding",
         [](LGraphicsPath& p) {
             p.AddRectangle(-10, -10, 20, 20);
             // These corners go down the left side first. Where an inner figure runs against the
             // outer one the counts cancel, 1 - 1 = 0, and the middle is outside, unlike a nested
             // figure that runs the same way.
             const P hole[] = {{-4, -4}, {-4, 4}, {4, 4}, {4, -4}};
             p.AddLines(hole, 4);
             p.CloseFigure();
         }},
        {"open figures",
         [](LGraphicsPath& p) {
             // Left open on purpose: filling treats an open figure as if a straight line led back
             // to its start.
             const P pts[] = {{-8, -8}, {8, -6}, {2, 9}};
             p.AddLines(pts, 3);
             p.AddBezier(P(-9, 0), P(-3, -14), P(12, 12), P(-9, 7));
         }},
        {"wave",
         [](LGraphicsPath& p) {
             p.AddBezier(P(-12, 0), P(-6, -20), P(6, 20), P(12, 0));
             p.AddBezier(P(12, 0), P(12, 9), P(-12, 9), P(-12, 0));
             p.CloseFigure();
         }},
        {"straight curve", [](LGraphicsPath& p) {
             // Both tangents zero: cairo's fill test skips it, so the test asks cairo.
             const P pts[] = {{-8, -8}, {8, -8}};
             p.AddLines(pts, 2);
             p.AddBezier(P(8, -8), P(8, -8), P(3, 9), P(3, 9));
             p.AddLine(P(3, 9), P(-8, 5));
             p.CloseFigure();
         }},
        {"a point", [](LGraphicsPath& p) { p.AddLine(P(1, 1), P(1, 1)); }},
        {"a line", [](LGraphicsPath& p) { p.AddLine(P(-5, 1), P(5, 1)); }},
    };
    for (const Outline& o : outlines) {
        SCOPED_TRACE(o.name);
        LGraphicsPath path;
        o.build(path);
        std::vector<P> points;
        // Steps of 0.37 and 0.41 keep the grid, after its first row and column, off whole
        // coordinates, where several of the shapes have their edges. The points close to the
        // outline are added separately below.
        for (float y = -16; y <= 16; y += 0.37f)
            for (float x = -16; x <= 16; x += 0.41f) points.emplace_back(x, y);
        // Around every control point and along every line and curve, a few 1/256 steps aside.
        std::vector<P> along;
        for (const LGraphicsPathSegment* s = path.first; s; s = s->next)
            for (uint64_t i = 0; i < s->pointCount; ++i) along.push_back(s->points[i]);
        // Taken before the loop, because along grows inside it and a limit read from its size
        // would keep moving away.
        const size_t controls = along.size();
        for (size_t i = 0; i + 1 < controls; ++i)
            for (int k = 1; k < 16; ++k) {
                // Runs from 1/16 to 15/16; the two ends are already in the list. The steps go
                // straight from one stored point to the next, so on a curve they follow its
                // control points.
                const float t = k / 16.0f;
                along.emplace_back(along[i].x + (along[i + 1].x - along[i].x) * t,
                                   along[i].y + (along[i + 1].y - along[i].y) * t);
            }
        // Adds 25 points around each position, up to two steps of 1/256 away in x and y. That is
        // the unit of cairo's fixed-point coordinates, so the points fall on the edge and to
        // either side of it.
        for (const P& c : along)
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) points.emplace_back(c.x + dx / 256.0f, c.y + dy / 256.0f);
        const LPathInsideTest test(path);
        int inside = 0, differ = 0;
        for (const P& p : points) {
            const bool expected = path.IsPointInside(p.x, p.y);
            inside += expected;
            // Each difference is counted, but only the first five are reported, so a shape that
            // goes wrong broadly does not flood the output. The total is checked after the loop.
            if (test.IsPointInside(p.x, p.y) != expected && ++differ <= 5)
                ADD_FAILURE() << "at " << p.x << ", " << p.y << " cairo says " << expected;
        }
        EXPECT_EQ(differ, 0);
        // The table holds paths that fill and paths that do not.
        if (std::string(o.name) != "a point" && std::string(o.name) != "a line") EXPECT_GT(inside, 20);
    }
}

// A text's outline holds every glyph wherever the text lies: moved, it is the same outline moved.
TEST(GraphicsPathText, OutlinesKeepEveryGlyphWhereverTheTextLies)
{
    // Returns the outline relative to (x, y), so that the same text laid out at different places
    // can be compared point by point.
    const auto points = [](float x, float y, float size) {
        LGraphicsPath path;
        LFontAttributes font;
        font.size = size;
        LGraphicsPathAddTextOutline(path, "A long line of outlined text", font, LPointTemplate<float>(x, y),
                                    LMatrix<float>());
        std::vector<LPointTemplate<float>> out;
        for (const LGraphicsPathSegment* s = path.first; s; s = s->next)
            for (uint64_t i = 0; s->points && i < s->pointCount; ++i)
                out.push_back(LPointTemplate<float>(s->points[i].x - x, s->points[i].y - y));
        return out;
    };
    for (float size : {8.0f, 16.0f, 40.0f}) {
        const std::vector<LPointTemplate<float>> home = points(0, 0, size);
        // Rules out an empty or nearly empty outline, which would agree with itself wherever it
        // was placed.
        ASSERT_GT(home.size(), 100u);
        for (const LPointTemplate<float>& at : {LPointTemplate<float>(-300, 20), LPointTemplate<float>(195, 35),
                                                LPointTemplate<float>(5000, -4000)}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " at " << at.x << ", " << at.y);
            const std::vector<LPointTemplate<float>> moved = points(at.x, at.y, size);
            // A glyph left out at one of the places would change the count. It must stop the test,
            // as the loop indexes both vectors.
            ASSERT_EQ(moved.size(), home.size());
            for (size_t i = 0; i < home.size(); ++i) {
                // Near 5000 neighbouring floats are about 0.0005 apart and cairo's steps are
                // 1/256, about 0.004, so 0.01 leaves room for rounding but not for a shifted
                // glyph.
                EXPECT_NEAR(moved[i].x, home[i].x, 0.01f);
                EXPECT_NEAR(moved[i].y, home[i].y, 0.01f);
            }
        }
    }
}

// SVG path data read and turned into outlines, both as a drawn path and as clip geometry:
// which figures the outline has, where each starts and ends, whether it is closed, and the
// extent of the curve itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/svgtext.h"
#include "llib/graphics/vectorimage.h"
#include "llib/gtk/vectorrender.h"
#include "llib/gui/graphicspath.h"

namespace {

// Gives a point as text, so that whole outlines can be compared as one string and a failure shows
// readable coordinates. For example 8.66025 becomes 8.66.
std::string Point(const LPointTemplate<float>& p)
{
    // Room enough: a %g number takes at most 12 characters for a float, so two of them with
    // brackets, comma and the final zero stay far below 64.
    char text[64];
    // Rounded to hundredths, with -0 written as 0.
    const float x = std::round(p.x * 100) / 100 + 0.0f, y = std::round(p.y * 100) / 100 + 0.0f;
    snprintf(text, sizeof text, "(%g,%g)", x, y);
    return text;
}

// Per figure, separated by blanks: "(x,y)-(x,y)" from its start to its end, or "(x,y)z" when
// it is closed. A drawing segment met with no figure begun (joined to whatever came before)
// starts a figure written "!".
std::string Figures(const LGraphicsPath& path)
{
    std::string out;
    bool open = false;
    // The end of the last segment seen; `end` prints it for a figure left open, so it must be set
    // before the figure is ended.
    LPointTemplate<float> last(0, 0);
    auto begin = [&](const char* start) {
        if (!out.empty()) out += ' ';
        out += start;
        open = true;
    };
    // Does nothing when no figure is open. A close met twice, or the final call after a closed
    // figure, therefore adds no text.
    auto end = [&](bool closed) {
        if (!open) return;
        out += closed ? std::string("z") : '-' + Point(last);
        open = false;
    };
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        switch (s->type) {
        // A new start also finishes the figure before it as an open one. A start without points
        // begins nothing, and the next drawing segment then shows up as "!".
        case LGraphicsPathSegmentStart:
            end(false);
            if (s->pointCount) {
                last = s->points[0];
                begin(Point(last).c_str());
            }
            break;
        case LGraphicsPathSegmentClose: end(true); break;
        default:
            if (!s->pointCount) break;
            if (!open) begin("!");
            // The last point of a segment is where it ends; the points before it in a curve are
            // control points and are left out of the text.
            last = s->points[s->pointCount - 1];
            break;
        }
    }
    end(false);
    return out;
}

// Sides in SVG's axes, where y grows downwards: top is the smallest y and bottom the largest.
struct Extent {
    float left, top, right, bottom;
};

// Measures the flattened curve instead of the stored segments, so control points lying off the
// curve do not widen the box. A path without points gives four zeros.
Extent Bounds(const LGraphicsPath& path)
{
    std::vector<LPointTemplate<float> > points;
    LSVGPathToPolyline(path, points);
    Extent e{0, 0, 0, 0};
    if (points.empty()) return e;
    // Seeded from the first point, not from zero: the outline from (3,3) to (6,3) would otherwise
    // report a left and top of 0.
    e = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const auto& p : points) {
        e.left = std::min(e.left, p.x);
        e.top = std::min(e.top, p.y);
        e.right = std::max(e.right, p.x);
        e.bottom = std::max(e.bottom, p.y);
    }
    return e;
}

// One piece of path data with the text `Figures` must give for it and the box `Bounds` must give.
// Both expectations hold for the drawn path and for the clip alike.
struct OutlineCase {
    const char* what;
    const char* data;
    const char* figures;
    Extent extent;  // of the flattened curve
};

// A chord of 10 on a circle of radius 10: the small arcs rise 1.34, the large ones 18.66.
const OutlineCase kOutlines[] = {
    {"square icon: the second subpath starts with an arc right after its move",
     "M14 1a1 1 0 0 1 1 1v12a1 1 0 0 1-1 1H2a1 1 0 0 1-1-1V2a1 1 0 0 1 1-1h12z"
     "M2 0a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V2a2 2 0 0 0-2-2H2z",
     "(14,1)z (2,0)z", {0, 0, 16, 16}},
    {"relative move after a close starts at the closed subpath's start",
     "M0 0h10v10h-10z m20 0h5v5z", "(0,0)z (20,0)z", {0, 0, 25, 10}},
    {"arc after a close without a move starts at the subpath start",
     "M0 0h10v10z a5 5 0 0 1 10 0", "(0,0)z (0,0)-(10,0)", {0, -5, 10, 10}},
    {"quadratic after a close without a move", "M0 0h10v10zq5 5 10 0", "(0,0)z (0,0)-(10,0)",
     {0, 0, 10, 10}},
    {"line after a close without a move", "M0 0h10v10zl0 5", "(0,0)z (0,0)-(0,5)", {0, 0, 10, 10}},
    {"numbers packed with points", "M.5.5L-.5-.5", "(0.5,0.5)-(-0.5,-0.5)", {-0.5f, -0.5f, 0.5f, 0.5f}},
    {"numbers packed with signs", "M-1-2-3-4", "(-1,-2)-(-3,-4)", {-3, -4, -1, -2}},
    {"an exponent is one number", "M1e-3 0L1e1 0", "(0,0)-(10,0)", {0.001f, 0, 10, 0}},
    {"packed flags", "M0 0a5 5 0 1010 0", "(0,0)-(10,0)", {0, 0, 10, 5}},
    {"packed flags before a relative end", "M0 0a1 1 0 011 1", "(0,0)-(1,1)", {0, 0, 1, 1}},
    {"small arc, sweep", "M0 0A10 10 0 0 1 10 0", "(0,0)-(10,0)", {0, -1.34f, 10, 0}},
    {"small arc, no sweep", "M0 0A10 10 0 0 0 10 0", "(0,0)-(10,0)", {0, 0, 10, 1.34f}},
    {"large arc, sweep", "M0 0A10 10 0 1 1 10 0", "(0,0)-(10,0)", {-5, -18.66f, 15, 0}},
    {"large arc, no sweep", "M0 0A10 10 0 1 0 10 0", "(0,0)-(10,0)", {-5, 0, 15, 18.66f}},
    {"radii too small are scaled up to reach the end", "M0 0A1 1 0 0 1 20 0", "(0,0)-(20,0)", {0, -10, 20, 0}},
    {"a zero radius is a line", "M0 0A0 5 0 0 1 20 0", "(0,0)-(20,0)", {0, 0, 20, 0}},
    {"an end point equal to the start draws nothing", "M3 3A5 5 0 0 1 3 3L6 3", "(3,3)-(6,3)", {3, 3, 6, 3}},
    {"two half arcs make a whole circle", "M0 10a10 10 0 1 0 20 0a10 10 0 1 0-20 0z", "(0,10)z",
     {0, 0, 20, 20}},
    {"arc of an ellipse ends at its end point", "M20 0A20 10 0 0 1 10 8.66025", "(20,0)-(10,8.66)",
     {10, 0, 20, 8.66f}},
    {"rotated arc", "M0 0A20 10 90 0 1 0 20", "(0,0)-(0,20)", {0, 0, 1.34f, 20}},
};

// The path element drawn, and the same data as the clip of a rect.
void LoadOutlines(const char* data, LGraphicsPath& drawn, LGraphicsPath& clip)
{
    // The same data goes in twice, once inside the clip path and once as a path element. It stands
    // between single quotes, so a case's data must not contain one.
    const std::string text = std::string("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><defs>"
                                         "<clipPath id='c'><path d='") +
                             data + "'/></clipPath></defs><path d='" + data +
                             "'/><rect width='40' height='40' clip-path='url(#c)'/></svg>";
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    LVectorImage image;
    // A fatal assertion returns from this helper alone, which is why the helper is void and fills
    // references. The caller goes on with two empty paths, and its comparisons then fail too.
    ASSERT_EQ(LVectorImageLoadSVG(job, stream, image, 96), LProcessResultSuccess);
    for (const LVectorImageElement* e = image.first; e; e = e->next) {
        if (e->type == LVectorImageElementTypePath)
            LVectorImagePathConvertToGraphicsPath(static_cast<const LVectorImagePath&>(*e), drawn);
        // Copied out because the image, and the rect's clip path with it, ends with this function.
        if (e->type == LVectorImageElementTypeRect) clip.Copy(e->clipPath);
    }
}

// The four sides are checked without stopping at the first miss, so one failure shows which sides
// are off. The arc heights in the table have two decimals, 1.34 for instance, well within the
// tolerance.
void ExpectExtent(const Extent& got, const Extent& want)
{
    // The flattened curve lies within a little of the true one.
    const float tolerance = 0.05f;
    EXPECT_NEAR(got.left, want.left, tolerance);
    EXPECT_NEAR(got.top, want.top, tolerance);
    EXPECT_NEAR(got.right, want.right, tolerance);
    EXPECT_NEAR(got.bottom, want.bottom, tolerance);
}

}  // namespace

TEST(VectorPathOutline, SubpathsArcsAndPackedNumbers)
{
    for (const OutlineCase& c : kOutlines) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.data);
        // Fresh paths for every case: after a failed load, the outlines of the case before cannot
        // be taken for this one's.
        LGraphicsPath drawn, clip;
        LoadOutlines(c.data, drawn, clip);
        {
            // The trace lasts until the end of its block, so a failure names either the drawn path
            // or the clip, not both.
            SCOPED_TRACE("drawn");
            EXPECT_EQ(Figures(drawn), c.figures);
            ExpectExtent(Bounds(drawn), c.extent);
        }
        {
            SCOPED_TRACE("clip");
            EXPECT_EQ(Figures(clip), c.figures);
            ExpectExtent(Bounds(clip), c.extent);
        }
    }
}

// Three kinds of shape in one clip path must give three figures. Were they joined, the text would
// be a single figure from (0,0) to (35,5) instead of one start and end per shape.
TEST(VectorPathOutline, EveryShapeOfAClipPathIsAFigureOfItsOwn)
{
    const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><defs><clipPath id='c'>"
                             "<polyline points='0,0 10,0 10,10'/><path d='M20 0h5v5'/>"
                             "<line x1='30' y1='0' x2='35' y2='5'/></clipPath></defs>"
                             "<rect width='40' height='40' clip-path='url(#c)'/></svg>";
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    LVectorImage image;
    ASSERT_EQ(LVectorImageLoadSVG(job, stream, image, 96), LProcessResultSuccess);
    // The pointer is tested before the type is read. The check also shows that the shapes of the
    // clip path put no element of their own in front of the rect.
    ASSERT_TRUE(image.first && image.first->type == LVectorImageElementTypeRect);
    EXPECT_EQ(Figures(image.first->clipPath), "(0,0)-(10,10) (20,0)-(25,5) (30,0)-(35,5)");
}

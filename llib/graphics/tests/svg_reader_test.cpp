/*
 * Loads SVG documents from strings, stored fixtures and a temporary folder, and examines the image
 * that is built. Loading takes two steps, Open to parse and Read to walk the tree into a flat
 * linked list of elements; LoadText and LoadBody cover both, and tests that need stops or document
 * information drive LSVGReader themselves. Checks look at the result code, the element count and
 * single fields, while Dump turns a whole image into text. Documents that would expand without
 * end, reach outside their folder or block on a pipe have to end in a bounded way.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/image.h"
#include "llib/graphics/svgreader.h"
#include "llib/graphics/vectorimage.h"

namespace {

// Ends in a slash, so a fixture name is simply appended.
const std::string kData = std::string(VG_TEST_DATA) + "/svg/";
// The start tag is left open: a test adds its own attributes and then ">" or "/>".
const char* const kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

// A file that cannot be opened reads as an empty text, so a lost .expected file shows as a failed
// comparison. Binary mode keeps the bytes of the PNG files as they are.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Without limits the text takes the loader's usual way; with them the reader is driven by hand,
// because the limits are set on it between construction and Open.
LProcessResult LoadText(const std::string& text, LVectorImage& image, const LSVGReaderLimits* limits = nullptr)
{
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    if (!limits) return LVectorImageLoadSVG(job, stream, image, 96);
    LSVGReader<LInputStreamBuffer> reader(stream, 96);
    reader.SetLimits(*limits);
    LProcessResult result = reader.Open(job);
    if (result == LProcessResultSuccess) result = reader.Read(job, &image);
    return result;
}

// Loads content inside a picture of 50 by 50.
LProcessResult LoadBody(const std::string& content, LVectorImage& image)
{
    // The fixed 50 by 50 viewport is part of the expected numbers: a nested svg without a size,
    // for instance, is clipped to 0,0 50,50.
    return LoadText(std::string(kHead) + " width=\"50\" height=\"50\">" + content + "</svg>", image);
}

// Groups and uses are no elements of their own in this list, so the number is that of the shapes
// and pictures that came out.
int Count(const LVectorImage& image)
{
    int n = 0;
    for (const LVectorImageElement* e = image.first; e; e = e->next) ++n;
    return n;
}

// Counts from 0 and gives null past the end. The callers use the result at once, so they assert
// the count first.
const LVectorImageElement* At(const LVectorImage& image, int index)
{
    const LVectorImageElement* e = image.first;
    while (e && index-- > 0) e = e->next;
    return e;
}

// --- A text form of an image, compared with the stored expectations ---

std::string Num(float v)
{
    char b[32];
    // Six significant digits hide rounding noise in the stored texts: 25.4 / 96 prints as
    // 0.264583.
    snprintf(b, sizeof b, "%g", double(v));
    return b;
}

std::string Colour(const LGuiColorAlpha& c)
{
    char b[32];
    // The channels have 16 bits with the 8-bit value in the high byte, so 0xff00 prints as ff.
    // Alpha has 8 bits and is printed in decimal.
    snprintf(b, sizeof b, "#%02x%02x%02x/%u", c.red >> 8, c.green >> 8, c.blue >> 8, unsigned(c.alpha));
    return b;
}

// The type number comes first and tells how much follows: nothing for 0, the colour for 1, and
// from 2 on the four geometry numbers and the stops, each as offset@colour.
std::string Brush(const LBrushInfo& b)
{
    std::string s = std::to_string(b.type);
    if (b.type == 1) s += ":" + Colour(b.colour);
    if (b.type >= 2) {
        s += ":(" + Num(b.geometry[0]) + "," + Num(b.geometry[1]) + "," + Num(b.geometry[2]) + "," +
             Num(b.geometry[3]) + ") stops";
        for (uint32_t i = 0; i < b.stopCount; ++i) s += " " + Num(b.stopOffsets[i]) + "@" + Colour(b.stopColours[i]);
    }
    return s;
}

std::string Matrix(const LMatrix<float>& m)
{
    // The identity prints nothing, so a line mentions a matrix only where one is set. Otherwise
    // the four linear entries come first and the translation, m30 and m31, last.
    if (m.m00 == 1 && m.m01 == 0 && m.m10 == 0 && m.m11 == 1 && m.m30 == 0 && m.m31 == 0) return "";
    return " m=(" + Num(m.m00) + " " + Num(m.m01) + " " + Num(m.m10) + " " + Num(m.m11) + " " + Num(m.m30) + " " +
           Num(m.m31) + ")";
}

std::string L(const LVectorImageLength& l)
{
    return Num(l.value) + (l.percent ? "%" : "");
}

// Writes one line for the image and one for each element, leaving out several parts that hold
// their default. The .expected files and the text in PathsAndPointLists depend on this format to
// the letter, so a change here means renewing them all.
std::string Dump(const LVectorImage& image)
{
    std::string out = "image " + Num(image.width) + "x" + Num(image.height) + " viewBox " + Num(image.viewBox[0]) +
                      "," + Num(image.viewBox[1]) + "," + Num(image.viewBox[2]) + "," + Num(image.viewBox[3]) + " mm " +
                      Num(image.millimetresPerUnitX) + " depth " + std::to_string(image.bitDepth) + "\n";
    for (const LVectorImageElement* e = image.first; e; e = e->next) {
        std::string line;
        // The type decides which class the element really is, so each cast below must stay under
        // its own case label.
        switch (e->type) {
        case LVectorImageElementTypeLine: {
            const auto* l = static_cast<const LVectorImageLine*>(e);
            line = "line " + L(l->x1) + "," + L(l->y1) + " " + L(l->x2) + "," + L(l->y2);
            break;
        }
        case LVectorImageElementTypeRect: {
            const auto* r = static_cast<const LVectorImageRect*>(e);
            line = "rect " + L(r->x) + "," + L(r->y) + " " + L(r->width) + "x" + L(r->height) + " r " + L(r->rx) + "," +
                   L(r->ry);
            break;
        }
        case LVectorImageElementTypeCircle: {
            const auto* c = static_cast<const LVectorImageCircle*>(e);
            line = "circle " + L(c->cx) + "," + L(c->cy) + " r " + L(c->r);
            break;
        }
        case LVectorImageElementTypeEllipse: {
            const auto* c = static_cast<const LVectorImageEllipse*>(e);
            line = "ellipse " + L(c->cx) + "," + L(c->cy) + " r " + L(c->rx) + "," + L(c->ry);
            break;
        }
        case LVectorImageElementTypePolygon:
        case LVectorImageElementTypePolyline: {
            const auto& points = e->type == LVectorImageElementTypePolygon
                                     ? static_cast<const LVectorImagePolygon*>(e)->points
                                     : static_cast<const LVectorImagePolyline*>(e)->points;
            line = e->type == LVectorImageElementTypePolygon ? "polygon" : "polyline";
            for (const auto* p = points.head; p; p = p->next) line += " " + Num(p->x) + "," + Num(p->y);
            break;
        }
        case LVectorImageElementTypePath: {
            line = "path";
            // Commands print as their stored number: M is 0 and L is 2, so "M10 10 L20 20" becomes
            // "0:10,10 2:20,20".
            for (const auto* c = static_cast<const LVectorImagePath*>(e)->commands.head; c; c = c->next) {
                line += " " + std::to_string(c->type);
                for (uint64_t i = 0; i < c->parameters.size; ++i) line += (i ? "," : ":") + Num(c->parameters[i]);
            }
            break;
        }
        case LVectorImageElementTypeImage: {
            const auto* i = static_cast<const LVectorImageImage*>(e);
            // More than the 8 bytes of a PNG signature are required before the first four are
            // compared, so a short or empty picture is not read past its end.
            line = "image " + L(i->x) + "," + L(i->y) + " " + L(i->width) + "x" + L(i->height) +
                   (i->picture.size > 8 && memcmp(i->picture.data, "\x89PNG", 4) == 0 ? " png" : " no-png");
            break;
        }
        default: line = "type " + std::to_string(e->type);
        }
        if (e->id[0]) line += " id=" + std::string(e->id);
        line += Matrix(e->transform);
        // Every type but the picture is treated as a shape with stroke and fill; a new element
        // type without them would have to be left out here too.
        if (e->type != LVectorImageElementTypeImage) {
            const auto* s = static_cast<const LVectorImageShape*>(e);
            line +=
                " | stroke " + Brush(s->stroke.brush) + " w " + Num(s->stroke.width) + " op " + Num(s->stroke.opacity);
            if (s->stroke.dashStyle) {
                line += " dash " + std::to_string(s->stroke.dashStyle);
                for (uint64_t i = 0; i < s->stroke.dashArray.size; ++i) line += " " + Num(s->stroke.dashArray[i]);
            }
            // 4 is the initial miter limit of SVG, so the line shows one only where it differs.
            if (s->stroke.miterLimit != 4) line += " miter " + Num(s->stroke.miterLimit);
            line += " | fill " + Brush(s->fill.brush) + " op " + Num(s->fill.opacity);
        }
        if (!e->clipPath.IsEmpty()) {
            const LBoundingBox2T<float> b = e->clipPath.GetBounds();
            line += " | clip " + Num(b.left) + "," + Num(b.top) + " " + Num(b.right) + "," + Num(b.bottom);
        }
        if (e->groupOpacities.size || e->groupsClosed) {
            line += " | groups";
            for (uint64_t i = 0; i < e->groupOpacities.size; ++i) line += " " + Num(e->groupOpacities[i]);
            line += " end " + std::to_string(e->groupsClosed);
        }
        out += line + "\n";
    }
    return out;
}

// Each fixture shows one rule of the reader; its .expected file holds the load result and the image.
TEST(SVGReader, FixturesMatchStoredExpectations)
{
    const char* const fixtures[] = {
        "size_viewbox",
        "size_viewbox_only",
        "size_extent",
        "use_before_definition",
        "use_before_definition_recovered",
        "defs_use",
        "defs_group",
        "gradient_href",
        "image_meet",
        "mask",
        "attribute_order",
        "class_cascade",
        "opacity_fill_only",
        "dash_miter",
        "font_size",
        "cycles",
        "clip_nested",
        "gradient_on_line",
        "clip_bake",
        "percent",
    };
    // With this variable set, every expectation is overwritten and then compared with itself, so
    // the run passes whatever the reader did; the changed files have to be looked at by hand.
    const bool regenerate = getenv("VG_SVG_REGENERATE") != nullptr;
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        const std::string svg = kData + name + ".svg";
        LVectorImage image;
        LProcessInterfaceVoid job;
        const LProcessResult result = LVectorImageFileLoad(job, svg.c_str(), image);
        // The result code is part of the text, so a fixture may just as well record a load that
        // fails.
        const std::string actual = "result " + std::to_string(result) + "\n" + Dump(image);
        const std::string expectedPath = kData + name + ".expected";
        // The temporary stream is closed at the end of this statement, so the comparison below
        // reads the complete file.
        if (regenerate) std::ofstream(expectedPath, std::ios::binary) << actual;
        EXPECT_EQ(actual, ReadFile(expectedPath));
    }
}

// --- Loaders ---

TEST(SVGReader, FileLoadTakesOnlySvgExtension)
{
    LVectorImage image;
    LProcessInterfaceVoid job;
    EXPECT_EQ(LVectorImageFileLoad(job, (kData + "beside.png").c_str(), image), LProcessResultFailure);
    EXPECT_EQ(image.first, nullptr);
    // A loaded image has bitDepth 32, so 0 shows that nothing was set up. Other tests use it as
    // the sign of a failed load.
    EXPECT_EQ(image.bitDepth, 0u);
    EXPECT_EQ(LVectorImageFileLoad(job, (kData + "no-such-file.svg").c_str(), image), LProcessResultFailure);
    EXPECT_EQ(LVectorImageFileLoad(job, kData.c_str(), image), LProcessResultFailure); // a folder
}

// Lets n polls pass and asks to stop from the next one on. The counter keeps falling, so the
// answer stays true, and it is public so that a test can set it anew between Open and Read.
class StopAt : public LProcessInterfaceVoid {
public:
    explicit StopAt(int n) : remaining(n) {}
    bool IsToStop() override { return remaining-- <= 0; }
    int remaining;
};

TEST(SVGReader, StopRequestsEndTheLoad)
{
    const std::string text = std::string(kHead) + " width=\"10\" height=\"10\"><rect width=\"1\" height=\"1\"/></svg>";
    {
        LVectorImage image;
        // Stops at the very first poll, so the image must look untouched.
        StopAt job(0);
        LInputStreamBuffer stream(text.data(), text.size());
        EXPECT_EQ(LVectorImageLoadSVG(job, stream, image, 96), LProcessResultStopped);
        EXPECT_EQ(image.first, nullptr);
        EXPECT_EQ(image.bitDepth, 0u);
    }
    {
        // Parsing is done, the walk is asked to stop.
        LVectorImage image;
        StopAt job(1000);
        LInputStreamBuffer stream(text.data(), text.size());
        LSVGReader<LInputStreamBuffer> reader(stream, 96);
        ASSERT_EQ(reader.Open(job), LProcessResultSuccess);
        job.remaining = 0;
        EXPECT_EQ(reader.Read(job, &image), LProcessResultStopped);
        EXPECT_EQ(image.bitDepth, 0u);
    }
}

TEST(SVGReader, StopIsNotUndoneByLaterSiblings)
{
    // The stop is seen when the group's children are walked; the gradient after it polls nothing.
    const std::string text = std::string(kHead) + " width=\"10\" height=\"10\"><rect width=\"1\" height=\"1\"/>"
                                                  "<g/><linearGradient id=\"late\"/></svg>";
    LInputStreamBuffer stream(text.data(), text.size());
    LSVGReader<LInputStreamBuffer> reader(stream, 96);
    StopAt job(1000);
    ASSERT_EQ(reader.Open(job), LProcessResultSuccess);
    // Two polls pass, enough for the rect to be built, and the third one asks to stop.
    job.remaining = 2;
    LVectorImage image;
    EXPECT_EQ(reader.Read(job, &image), LProcessResultStopped);
    EXPECT_EQ(Count(image), 1); // what was built before the stop stays
}

TEST(SVGReader, ReadWithoutImageFails)
{
    const std::string text = std::string(kHead) + "/>";
    LInputStreamBuffer stream(text.data(), text.size());
    LSVGReader<LInputStreamBuffer> reader(stream, 96);
    LProcessInterfaceVoid job;
    ASSERT_EQ(reader.Open(job), LProcessResultSuccess);
    EXPECT_EQ(reader.Read(job, nullptr), LProcessResultFailure);
}

// A text without an svg element is no picture: empty, blank, another root, or an svg only
// further down.
TEST(SVGReader, DocumentWithoutSvgRootFails)
{
    for (const char* text : {"", "  \n", "<?xml version='1.0'?>", "<html/>",
                             "<g xmlns='http://www.w3.org/2000/svg'><svg width='4' height='4'/></g>"}) {
        SCOPED_TRACE(text);
        LVectorImage image;
        EXPECT_EQ(LoadText(text, image), LProcessResultFailure);
        EXPECT_EQ(image.bitDepth, 0u);
        EXPECT_EQ(image.first, nullptr);
    }
    LVectorImage image;
    // The counter-example: an svg root with nothing in it is a valid, empty picture, so the
    // failures above come from the root and not from the lack of content.
    EXPECT_EQ(LoadText(std::string(kHead) + " width='4' height='4'/>", image), LProcessResultSuccess);
}

TEST(SVGReader, DocumentInfoComesFromTopLevelSvgAndTitle)
{
    // The title stands before the root, yet it is found, and 640.7 comes back as the whole number
    // 640. Open alone fills this information; no Read is needed.
    const std::string text = "<title>Plan</title>" + std::string(kHead) + " width=\"640.7\" height=\"48\"/>";
    LInputStreamBuffer stream(text.data(), text.size());
    LSVGReader<LInputStreamBuffer> reader(stream, 96);
    LProcessInterfaceVoid job;
    ASSERT_EQ(reader.Open(job), LProcessResultSuccess);
    const LSVGDocumentInfo& info = reader.GetSVGInfo();
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 48);
    EXPECT_STREQ(info.title, "Plan");
}

TEST(SVGReader, TooDeepNestingIsAnError)
{
    std::string text = std::string(kHead) + ">";
    // Documents with 250 nested groups load in DeepGroupsUsingDeepGroupsStayBounded, so 300 lies
    // past the limit, and a limit below 250 would break that test. Too deep a document fails as a
    // whole, unlike too long a chain of references, which is only left out.
    for (int i = 0; i < 300; ++i) text += "<g>";
    text += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 300; ++i) text += "</g>";
    text += "</svg>";
    LVectorImage image;
    EXPECT_EQ(LoadText(text, image), LProcessResultFailure);
    EXPECT_EQ(image.bitDepth, 0u);
}

// --- References that would not end ---

TEST(SVGReader, ExplodingReferencesRunOutOfBudget)
{
    // Ten levels of ten uses each: 10^10 rectangles if every use were expanded.
    std::string text =
        std::string(kHead) + " width=\"10\" height=\"10\"><defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
    // Each group uses the one before it ten times, so level n stands for 10^n rectangles from a
    // text that grows by only ten short elements a level.
    for (int level = 1; level <= 10; ++level) {
        text += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i) text += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
        text += "</g>";
    }
    text += "</defs><use xlink:href=\"#l10\"/></svg>";
    LVectorImage image;
    // Exhausting the budget is an error, not a cut: the load fails and bitDepth stays 0.
    EXPECT_EQ(LoadText(text, image), LProcessResultFailure);
    EXPECT_EQ(image.bitDepth, 0u);

    // The same document with three levels stays inside the budget: 1,000 rectangles.
    std::string small =
        std::string(kHead) + " width=\"10\" height=\"10\"><defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
    for (int level = 1; level <= 3; ++level) {
        small += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i) small += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
        small += "</g>";
    }
    small += "</defs><use xlink:href=\"#l3\"/></svg>";
    LVectorImage fine;
    EXPECT_EQ(LoadText(small, fine), LProcessResultSuccess);
    EXPECT_EQ(Count(fine), 1000);
}

TEST(SVGReader, ManyStopsCostLinearTime)
{
    // 20,000 stops in a gradient and as loose siblings: each new sibling copies what its
    // parent gathered, so gathering them all would take quadratic time.
    std::string stops;
    for (int i = 0; i < 20000; ++i) stops += "<stop offset=\"0.5\" stop-color=\"#00ff00\"/>";
    const std::string text = std::string(kHead) + " width=\"10\" height=\"10\"><defs><linearGradient id=\"g\">" +
                             stops + "</linearGradient></defs>" + stops +
                             "<rect width=\"1\" height=\"1\" fill=\"url(#g)\"/></svg>";
    LVectorImage image;
    ASSERT_EQ(LoadText(text, image), LProcessResultSuccess);
    ASSERT_EQ(Count(image), 1);
    const LBrushInfo& fill = static_cast<const LVectorImageRect*>(image.first)->fill.brush;
    EXPECT_EQ(fill.type, kLBrushInfoLinear);
    // A brush keeps at most 20 stops; the rest are dropped without an error.
    EXPECT_EQ(fill.stopCount, 20u);
    EXPECT_EQ(fill.stopColours[19].green, 0xff00);
}

TEST(SVGReader, LongInheritedTextsRunOutOfBudget)
{
    // Every child of the group copies its 1 MB reference text.
    std::string text =
        std::string(kHead) + " width=\"10\" height=\"10\"><g xlink:href=\"#" + std::string(1 << 20, 'h') + "\">";
    // 5,000 copies of 1 MB would come to about 5 GB, so the load has to give up instead of making
    // them.
    for (int i = 0; i < 5000; ++i) text += "<rect width=\"1\" height=\"1\"/>";
    text += "</g></svg>";
    LVectorImage image;
    EXPECT_EQ(LoadText(text, image), LProcessResultFailure);
    // A long id is cut to what a shape keeps, so it costs nothing further.
    std::string named = std::string(kHead) + " width=\"10\" height=\"10\"><g id=\"" + std::string(1 << 20, 'i') + "\">";
    for (int i = 0; i < 5000; ++i) named += "<rect width=\"1\" height=\"1\"/>";
    named += "</g></svg>";
    LVectorImage ok;
    // An element keeps 259 characters of an id, so 5,000 copies take little more than 1 MB.
    EXPECT_EQ(LoadText(named, ok), LProcessResultSuccess);
    EXPECT_EQ(Count(ok), 5000);
}

TEST(SVGReader, ReferenceDepthIsLimited)
{
    // A chain of 40 groups, each using the one before it.
    std::string text =
        std::string(kHead) + " width=\"10\" height=\"10\"><defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
    // From the outer use down to the rect there are 41 references, one for that use and one for
    // each level.
    for (int level = 1; level <= 40; ++level)
        text +=
            "<g id=\"l" + std::to_string(level) + "\"><use xlink:href=\"#l" + std::to_string(level - 1) + "\"/></g>";
    text += "</defs><use xlink:href=\"#l40\"/></svg>";
    LVectorImage image;
    // A chain past the depth limit is no error: the load succeeds and just lacks what lies below.
    EXPECT_EQ(LoadText(text, image), LProcessResultSuccess);
    EXPECT_EQ(Count(image), 0); // the rectangle lies beyond the depth limit
    LSVGReaderLimits deep;
    // More than the 41 references needed, so the same text now yields its rect.
    deep.referenceDepth = 64;
    LVectorImage all;
    EXPECT_EQ(LoadText(text, all, &deep), LProcessResultSuccess);
    EXPECT_EQ(Count(all), 1);
}

TEST(SVGReader, DeepGroupsUsingDeepGroupsStayBounded)
{
    // Each use adds 250 levels of groups; the walk leaves out what lies too deep.
    std::string text = std::string(kHead) + " width=\"10\" height=\"10\"><defs>";
    // Level n holds 250 nested groups around a use of level n - 1, and level 0 holds the rect.
    // Through d1 the rect lies some 500 groups deep and is drawn; through d3 it lies some 1,000
    // deep and is not, though the load still succeeds.
    for (int level = 0; level < 4; ++level) {
        text += "<g id=\"d" + std::to_string(level) + "\">";
        for (int i = 0; i < 250; ++i) text += "<g>";
        text +=
            level ? "<use xlink:href=\"#d" + std::to_string(level - 1) + "\"/>" : "<rect width=\"1\" height=\"1\"/>";
        for (int i = 0; i < 250; ++i) text += "</g>";
        text += "</g>";
    }
    text += "</defs><use xlink:href=\"#d1\"/><use xlink:href=\"#d3\"/></svg>";
    LVectorImage image;
    EXPECT_EQ(LoadText(text, image), LProcessResultSuccess);
    EXPECT_EQ(Count(image), 1); // through d1 only
}

// --- Pictures ---

TEST(SVGReader, EmbeddedPictureSizeFollowsAspectRatio)
{
    // The 200 x 100 PNG of the image fixture.
    const std::string fixture = ReadFile(kData + "image_meet.svg");
    // Takes the URI out of the fixture, from "data:" up to the quote that closes the attribute, so
    // the picture need not be repeated here.
    const size_t start = fixture.find("data:image/png");
    ASSERT_NE(start, std::string::npos);
    const std::string uri = fixture.substr(start, fixture.find('"', start) - start);
    const struct {
        const char* attributes;
        // The frame the picture ends up in. With meet, 200 x 100 pixels shrink to 100 x 50 in a
        // 100 x 100 box; of the 50 left over, xMidYMid puts 25 above, so y is 4 + 25 = 29, and
        // xMaxYMax puts all 50 there, giving 54.
        float x, y, width, height;
        // Smaller than the 200 x 100 source only under slice, where the picture itself is cut to
        // the box's shape: for 50 x 40 the full height of 100 pixels stays, and 100 * 50 / 40 =
        // 125 of the width.
        int pixelsWide, pixelsHigh;
    } cases[] = {
        {"width=\"100\" height=\"100\"", 3, 29, 100, 50, 200, 100}, // centred, whole
        {"width=\"100\" height=\"100\" preserveAspectRatio=\"xMinYMin meet\"", 3, 4, 100, 50, 200, 100},
        {"width=\"100\" height=\"100\" preserveAspectRatio=\"xMaxYMax\"", 3, 54, 100, 50, 200, 100},
        {"width=\"100\" height=\"100\" preserveAspectRatio=\"none\"", 3, 4, 100, 100, 200, 100},
        // Slice fills the box and cuts the rest away: the middle 100 x 100, the middle 125 x 100.
        {"width=\"300\" height=\"300\" preserveAspectRatio=\"xMidYMid slice\"", 3, 4, 300, 300, 100, 100},
        {"width=\"50\" height=\"40\" preserveAspectRatio=\"xMidYMid slice\"", 3, 4, 50, 40, 125, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        LVectorImage image;
        ASSERT_EQ(LoadText(std::string(kHead) + " width=\"10\" height=\"10\"><image x=\"3\" y=\"4\" " + c.attributes +
                               " xlink:href=\"" + uri + "\"/></svg>",
                           image),
                  LProcessResultSuccess);
        ASSERT_EQ(Count(image), 1);
        const auto* picture = static_cast<const LVectorImageImage*>(image.first);
        EXPECT_FLOAT_EQ(picture->x.value, c.x);
        EXPECT_FLOAT_EQ(picture->y.value, c.y);
        EXPECT_FLOAT_EQ(picture->width.value, c.width);
        EXPECT_FLOAT_EQ(picture->height.value, c.height);
        // A slice leaves its mark in the stored PNG itself, as the frame is then just the full
        // box, so the picture is decoded to measure it.
        LImageBuffer decoded;
        ASSERT_NE(
            LImage::Load(decoded, picture->picture.data, (unsigned long)picture->picture.size, LImage::EncodingPNG), 0);
        EXPECT_EQ(decoded.GetWidthPixels(), c.pixelsWide);
        EXPECT_EQ(decoded.GetHeightPixels(), c.pixelsHigh);
    }
    // A broken payload adds nothing and does not fail the load.
    LVectorImage broken;
    EXPECT_EQ(LoadText(std::string(kHead) + " width=\"10\" height=\"10\"><image width=\"1\" height=\"1\" "
                                            "xlink:href=\"data:image/png;base64,AAAA\"/></svg>",
                       broken),
              LProcessResultSuccess);
    EXPECT_EQ(Count(broken), 0);
}

// --- Pictures from files ---

class SVGReaderFiles : public testing::Test {
protected:
    // Builds a small tree anew for each test: two readable PNG files, one beside the document and
    // one in a subfolder, and two traps, a pipe and a link that leads to a real PNG outside the
    // folder.
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the X characters, so this must be an array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/svgreader-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const std::string png = ReadFile(kData + "beside.png");
        std::ofstream(folder + "/beside.png", std::ios::binary) << png;
        mkdir((folder + "/inner").c_str(), 0700);
        std::ofstream(folder + "/inner/deeper.png", std::ios::binary) << png;
        // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
        // does here, so a reader that opens it without looking would hang.
        ASSERT_EQ(mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
        // The target is a valid picture, so a refusal has to come from the link and not from the
        // content.
        symlink((kData + "beside.png").c_str(), (folder + "/link.png").c_str());
    }
    void TearDown() override
    {
        // Names that a test did not create do no harm, as a failed unlink is ignored. The list has
        // to be complete, though: rmdir removes only empty folders, so a new file in SetUp needs
        // an entry here, and inner must go before its parent.
        for (const char* f : {"/beside.png", "/inner/deeper.png", "/pipe.png", "/link.png", "/doc.svg"})
            unlink((folder + f).c_str());
        rmdir((folder + "/inner").c_str());
        rmdir(folder.c_str());
    }
    std::string Document(const std::string& href)
    {
        return std::string(kHead) + " width=\"10\" height=\"10\"><image width=\"4\" height=\"2\" xlink:href=\"" + href +
               "\"/></svg>";
    }
    // Writes the document into the folder and loads it by its path, which gives relative
    // references their base. Returns 1 if the picture was read and 0 if it was refused; the load
    // has to succeed either way.
    int LoadFromFolder(const std::string& href)
    {
        std::ofstream(folder + "/doc.svg", std::ios::binary) << Document(href);
        LVectorImage image;
        LProcessInterfaceVoid job;
        EXPECT_EQ(LVectorImageLoadSVG(job, (folder + "/doc.svg").c_str(), image, 96), LProcessResultSuccess);
        return Count(image);
    }
    std::string folder;
};

TEST_F(SVGReaderFiles, RelativePictureBesideTheFileIsRead)
{
    EXPECT_EQ(LoadFromFolder("beside.png"), 1);
    EXPECT_EQ(LoadFromFolder("inner/deeper.png"), 1);
}

TEST_F(SVGReaderFiles, PicturesOutsideTheFolderAreNotRead)
{
    // Several of these names lead to the very PNG that the test before reads, so the refusal rests
    // on the form of the path. substr(5) cuts off "/tmp/", leaving the folder's own name for the
    // way back in.
    const struct {
        std::string href;
    } refused[] = {
        {folder + "/beside.png"},                   // absolute
        {"../" + folder.substr(5) + "/beside.png"}, // climbs out and back in
        {"inner/../beside.png"},
        {"file://" + folder + "/beside.png"},
        {"link.png"}, // a link that leads out of the folder
        {"pipe.png"}, // not a regular file: must not hang
        {"inner"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.href);
        EXPECT_EQ(LoadFromFolder(c.href), 0);
    }
}

TEST_F(SVGReaderFiles, DocumentThatIsNotARegularFileFails)
{
    // No one writes to this pipe, so the loader must turn it down before a read that would never
    // return.
    ASSERT_EQ(mkfifo((folder + "/doc.svg").c_str(), 0600), 0);
    LVectorImage image;
    LProcessInterfaceVoid job;
    EXPECT_EQ(LVectorImageFileLoad(job, (folder + "/doc.svg").c_str(), image), LProcessResultFailure);
    EXPECT_EQ(image.bitDepth, 0u);
}

TEST_F(SVGReaderFiles, EmptyOrRootlessFileFails)
{
    // Both ways in, the SVG loader given a path and the one that goes by file extension, have to
    // refuse an empty file and one with another root.
    for (const char* text : {"", "<html><body/></html>"}) {
        SCOPED_TRACE(text);
        std::ofstream(folder + "/doc.svg", std::ios::binary | std::ios::trunc) << text;
        LVectorImage image;
        LProcessInterfaceVoid job;
        EXPECT_EQ(LVectorImageLoadSVG(job, (folder + "/doc.svg").c_str(), image, 96), LProcessResultFailure);
        EXPECT_EQ(LVectorImageFileLoad(job, (folder + "/doc.svg").c_str(), image), LProcessResultFailure);
        EXPECT_EQ(image.bitDepth, 0u);
    }
}

// The loader gets a stream and not a path, so beside.png is passed over although it lies right
// next to the document. The rest of the image is still set up, with its width and bit depth.
TEST_F(SVGReaderFiles, FileStreamLoadReadsNoPictureFiles)
{
    std::ofstream(folder + "/doc.svg", std::ios::binary) << Document("beside.png");
    LInputStreamFile stream;
    ASSERT_TRUE(stream.Open((folder + "/doc.svg").c_str(), 1000));
    LVectorImage image;
    LProcessInterfaceVoid job;
    EXPECT_EQ(LVectorImageLoadSVG(job, stream, image, 96), LProcessResultSuccess);
    EXPECT_EQ(image.bitDepth, 32u);
    EXPECT_FLOAT_EQ(image.width, 10);
    EXPECT_EQ(Count(image), 0);
}

TEST_F(SVGReaderFiles, DocumentsFromMemoryReadNoFiles)
{
    // A symbol's text or a pasted document names a file: nothing is read from the disk.
    LVectorImage image;
    // The file exists and is a readable PNG, so a count of 0 shows that it was not fetched from
    // the disk.
    EXPECT_EQ(LoadText(Document(folder + "/beside.png"), image), LProcessResultSuccess);
    EXPECT_EQ(Count(image), 0);
    LVectorImage relative;
    EXPECT_EQ(LoadText(Document("beside.png"), relative), LProcessResultSuccess);
    EXPECT_EQ(Count(relative), 0);
}

// --- Attributes ---

TEST(SVGReader, NumbersIgnoreTheUserLocale)
{
    const char* old = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // A setlocale call that fails changes nothing, so there is nothing to restore before the skip.
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "de_DE.utf8")) GTEST_SKIP();
    LVectorImage image;
    const LProcessResult result =
        LoadText(std::string(kHead) + " width=\"10\" height=\"10\"><rect x=\"1.5\" width=\"2.25\" height=\"1\" "
                                      "stroke-width=\"0.5\"/></svg>",
                 image);
    // Restored before the first assertion, since a failed ASSERT leaves the function and would
    // hand the comma locale on to later tests.
    setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(result, LProcessResultSuccess);
    ASSERT_EQ(Count(image), 1);
    const auto* rect = static_cast<const LVectorImageRect*>(image.first);
    EXPECT_FLOAT_EQ(rect->x.value, 1.5f);
    EXPECT_FLOAT_EQ(rect->width.value, 2.25f);
    EXPECT_FLOAT_EQ(rect->stroke.width, 0.5f);
}

TEST(SVGReader, StylesThatNameThemselvesEnd)
{
    // Both the rule and the style attribute refer to themselves: class a sets class a again, and
    // style holds a style. Followed without a bound, the class would apply itself for ever.
    const std::string text = std::string(kHead) +
                             " width=\"10\" height=\"10\"><style>.a { class: a; fill: red; }</style>"
                             "<rect class=\"a\" width=\"1\" height=\"1\" style=\"style: style: fill: blue\"/></svg>";
    LVectorImage image;
    ASSERT_EQ(LoadText(text, image), LProcessResultSuccess);
    ASSERT_EQ(Count(image), 1);
    // The class applies red; the style, which sorts after "class", ends as blue.
    const LGuiColorAlpha& fill = static_cast<const LVectorImageRect*>(image.first)->fill.brush.colour;
    EXPECT_EQ(fill.red, 0);
    EXPECT_EQ(fill.blue, 0xff00);
}

TEST(SVGReader, ClassRulesFromStyleSheets)
{
    const struct {
        const char* sheet;
        // Expected channels of the fill; 0 for both means that the rule did not apply and the rect
        // keeps the initial black.
        uint16_t red, blue;
    } cases[] = {
        {"<style>.a{fill:red;} .a{fill:blue;}</style>", 0xff00, 0}, // the earlier rule wins
        {"<style>.a{fill:red} .a{fill:blue}</style>", 0, 0},        // one declaration, not a colour
        {"<style>/* note */ .a{fill:red;}</style>", 0, 0},          // the comment spoils the selector
        {"<style>.b, .a{fill:red;}</style>", 0, 0},                 // " .a" starts with a space
        {"<style>.b,.a{fill:red;}</style>", 0xff00, 0},
        {"<style type=\"text/plain\">.a{fill:red;}</style>", 0, 0},
        {"<style type=\"text/css\"><![CDATA[.a{fill:blue;}]]></style>", 0, 0xff00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        LVectorImage image;
        ASSERT_EQ(LoadText(std::string(kHead) + " width=\"10\" height=\"10\">" + c.sheet +
                               "<rect class=\"a\" width=\"1\" height=\"1\"/></svg>",
                           image),
                  LProcessResultSuccess);
        ASSERT_EQ(Count(image), 1);
        const LBrushInfo& fill = static_cast<const LVectorImageRect*>(image.first)->fill.brush;
        EXPECT_EQ(fill.type, kLBrushInfoSolid);
        EXPECT_EQ(fill.colour.red, c.red);
        EXPECT_EQ(fill.colour.blue, c.blue);
    }
}

TEST(SVGReader, GradientStopsReachTheBrushUpToTwenty)
{
    // One stop, two as the least for a real gradient, and 25, more than a brush can hold.
    for (int stops : {1, 2, 25}) {
        SCOPED_TRACE(stops);
        std::string text = std::string(kHead) + " width=\"10\" height=\"10\"><defs><radialGradient id=\"g\">";
        for (int i = 0; i < stops; ++i) text += "<stop offset=\"" + std::to_string(i) + "%\" stop-color=\"#0000ff\"/>";
        text += "</radialGradient></defs><rect width=\"10\" height=\"20\" fill=\"url(#g)\"/></svg>";
        LVectorImage image;
        ASSERT_EQ(LoadText(text, image), LProcessResultSuccess);
        ASSERT_EQ(Count(image), 1);
        const LBrushInfo& fill = static_cast<const LVectorImageRect*>(image.first)->fill.brush;
        if (stops == 1) {
            // A single stop paints its colour everywhere.
            EXPECT_EQ(fill.type, kLBrushInfoSolid);
            EXPECT_EQ(fill.colour.blue, 0xff00);
            continue;
        }
        EXPECT_EQ(fill.type, kLBrushInfoRadial);
        EXPECT_FLOAT_EQ(fill.geometry[0], 5); // 50 % of the object box
        EXPECT_FLOAT_EQ(fill.geometry[1], 10);
        EXPECT_EQ(fill.stopCount, uint32_t(stops < 2 ? 0 : (stops > 20 ? 20 : stops)));
        if (stops == 25) {
            // The first twenty, counted from the rim: 19 % from the centre is 81 % from the rim.
            EXPECT_FLOAT_EQ(fill.stopOffsets[0], 0.81f);
            // The order is turned round as well: the stop at 0 %, the centre, comes last with 1 -
            // 0 = 1.
            EXPECT_FLOAT_EQ(fill.stopOffsets[19], 1);
            EXPECT_EQ(fill.stopColours[19].blue, 0xff00);
        }
    }
}

TEST(SVGReader, UsedSymbolDrawsItsChildren)
{
    const std::string text =
        std::string(kHead) +
        " width=\"10\" height=\"10\"><defs><symbol id=\"s\"><circle r=\"1\"/><rect width=\"1\" "
        "height=\"1\"/></symbol></defs><use xlink:href=\"#s\"/><symbol id=\"t\"><line x2=\"1\"/></symbol></svg>";
    LVectorImage image;
    ASSERT_EQ(LoadText(text, image), LProcessResultSuccess);
    ASSERT_EQ(Count(image), 2); // a symbol outside defs is not drawn where it stands
    EXPECT_EQ(At(image, 0)->type, LVectorImageElementTypeCircle);
    EXPECT_EQ(At(image, 1)->type, LVectorImageElementTypeRect);
}

// A use moves what it draws by its x and y; a symbol's view box maps onto the use's width and
// height, and the use's transform places it.
TEST(SVGReader, UseOffsetsAndSymbolViewports)
{
    // In the second row x = 3 lies inside scale(2), so it arrives as 6. In the third, 10 x 5 fits
    // 20 x 20 at scale 2, the smaller of 2 and 4; it is then 10 high, which leaves 5 free above,
    // and the use adds its x of 1. A symbol's own transform is ignored, as the last row shows.
    const struct {
        const char* what;
        const char* content;
        float a, d, e, f;  // the drawn rect's matrix: scales and translation
    } cases[] = {
        {"use of a rect", "<defs><rect id=\"r\" width=\"2\" height=\"2\"/></defs><use xlink:href=\"#r\" x=\"3\" y=\"4\"/>",
         1, 1, 3, 4},
        {"offset inside the use's transform",
         "<defs><rect id=\"r\" width=\"2\" height=\"2\"/></defs>"
         "<use xlink:href=\"#r\" x=\"3\" transform=\"scale(2)\"/>",
         2, 2, 6, 0},
        {"symbol view box",
         "<defs><symbol id=\"s\" viewBox=\"0 0 10 5\"><rect width=\"2\" height=\"2\"/></symbol></defs>"
         "<use xlink:href=\"#s\" x=\"1\" width=\"20\" height=\"20\"/>",
         2, 2, 1, 5}, // centred: 20 x 10 in a 20 x 20 viewport
        {"symbol without a transform of its own",
         "<defs><symbol id=\"s\" transform=\"translate(5 6)\"><rect width=\"2\" height=\"2\"/></symbol></defs>"
         "<use xlink:href=\"#s\" transform=\"translate(7 8)\"/>",
         1, 1, 7, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LVectorImage image;
        ASSERT_EQ(LoadBody(c.content, image), LProcessResultSuccess);
        ASSERT_EQ(Count(image), 1);
        const auto* rect = static_cast<const LVectorImageRect*>(image.first);
        // The offset goes into the matrix; the rect's own x must stay as it was.
        EXPECT_FLOAT_EQ(rect->x.value, 0);
        EXPECT_FLOAT_EQ(rect->transform.m00, c.a);
        EXPECT_FLOAT_EQ(rect->transform.m11, c.d);
        EXPECT_FLOAT_EQ(rect->transform.m30, c.e);
        EXPECT_FLOAT_EQ(rect->transform.m31, c.f);
    }
}

TEST(SVGReader, ClipArcsWithOverflowingNumbersAreLeftOut)
{
    // 1e39 is past the largest float, about 3.4e38, so one radius and the rotation of this arc
    // become infinite. No outline can be worked out from that, so the arc is dropped.
    const std::string text =
        std::string(kHead) +
        " width=\"10\" height=\"10\"><defs><clipPath id=\"c\"><path d=\"M0 0 A1e39 5 1e39 0 1 10 0 L5 5\"/>"
        "</clipPath></defs><rect width=\"4\" height=\"4\" clip-path=\"url(#c)\"/></svg>";
    LVectorImage image;
    ASSERT_EQ(LoadText(text, image), LProcessResultSuccess);
    ASSERT_EQ(Count(image), 1);
    EXPECT_FALSE(image.first->clipPath.IsEmpty()); // the line after the arc stays
}

TEST(SVGReader, GroupIdNamesItsShapes)
{
    const std::string text = std::string(kHead) +
                             " width=\"10\" height=\"10\"><g id=\"layer\"><rect width=\"1\" height=\"1\"/></g>"
                             "<rect id=\"" +
                             std::string(300, 'n') + "\" width=\"1\" height=\"1\"/></svg>";
    LVectorImage image;
    ASSERT_EQ(LoadText(text, image), LProcessResultSuccess);
    ASSERT_EQ(Count(image), 2);
    // A shape without an id takes that of the group around it.
    EXPECT_STREQ(At(image, 0)->id, "layer");
    // 300 characters are cut to the 259 that an element keeps.
    EXPECT_EQ(strlen(At(image, 1)->id), 259u);
}

TEST(SVGReader, PathsAndPointLists)
{
    const std::string text = std::string(kHead) +
                             " width=\"100\" height=\"100\"><path d=\"M10 10 L20 20 30 30\"/><path d=\"\"/>"
                             "<polygon points=\"0,0 10,0 10,10\"/><polyline points=\"0,0 10,0 10\"/>"
                             "<polyline points=\"1 2 3 4\" fill=\"red\"/></svg>";
    LVectorImage image;
    ASSERT_EQ(LoadText(text, image), LProcessResultSuccess);
    // The pair after L20 20 is a second line; the path with empty data is kept as an element
    // without commands, while the polyline with an odd number of coordinates is dropped. The last
    // polyline has no fill although it asks for red. 0.264583 is 25.4 / 96.
    EXPECT_EQ(Dump(image), "image 100x100 viewBox 0,0,0,0 mm 0.264583 depth 32\n"
                           "path 0:10,10 2:20,20 2:30,30 | stroke 0 w 1 op 1 | fill 1:#000000/255 op 1\n"
                           "path | stroke 0 w 1 op 1 | fill 1:#000000/255 op 1\n"
                           "polygon 0,0 10,0 10,10 | stroke 0 w 1 op 1 | fill 1:#000000/255 op 1\n"
                           "polyline 1,2 3,4 | stroke 0 w 1 op 1 | fill 0 op 1\n");
}

// A path's box, for gradients in bounding-box units, is that of its outline: curves and arcs
// reach past their end points, moves alone add nothing.
TEST(SVGReader, PathBoxesPlaceBoundingBoxGradients)
{
    // Three boxes worked out: the curve in the second row peaks at 3/4 of its control height of
    // 40, which is 30; the q rises to y = 0.25 * 10 + 0.5 * 0 + 0.25 * 10 = 5 at its middle; the S
    // in the last row reaches x = 31.6 at t = 0.4.
    const struct {
        const char* d;
        float minX, minY, maxX, maxY;
    } cases[] = {
        {"M10 10 L30 40", 10, 10, 30, 40},
        {"M0 0 C0 40 40 40 40 0", 0, 0, 40, 30},
        {"M0 20 A20 20 0 0 1 40 20", 0, 0, 40, 20},
        {"m10 10 q10 -10 20 0 z", 10, 5, 30, 10},
        {"M5 5 H25 V15 h-10 Z M50 50", 5, 5, 25, 15},
        {"M0 0 L40 40 M10 10 C20 10 20 20 30 30", 0, 0, 40, 40},
        {"M0 0 L10 0 L10 10 L30 10 S40 30 10 30", 0, 0, 31.6f, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        // Fill across the box, stroke down it.
        const std::string text =
            std::string(kHead) +
            " width=\"100\" height=\"100\"><defs><linearGradient id=\"h\"><stop offset=\"0\"/><stop offset=\"1\"/>"
            "</linearGradient><linearGradient id=\"v\" x2=\"0\" y2=\"1\"><stop offset=\"0\"/><stop offset=\"1\"/>"
            "</linearGradient></defs><path d=\"" +
            std::string(c.d) + "\" fill=\"url(#h)\" stroke=\"url(#v)\"/></svg>";
        LVectorImage image;
        ASSERT_EQ(LoadText(text, image), LProcessResultSuccess);
        ASSERT_EQ(Count(image), 1);
        const LBrushInfo& fill = static_cast<const LVectorImageShape*>(image.first)->fill.brush;
        const LBrushInfo& stroke = static_cast<const LVectorImageShape*>(image.first)->stroke.brush;
        ASSERT_EQ(fill.type, kLBrushInfoLinear);
        ASSERT_EQ(stroke.type, kLBrushInfoLinear);
        // The default gradient runs across the box from left to right, so its ends give minX and
        // maxX; the one with y2 = 1 runs down and gives minY and maxY.
        EXPECT_NEAR(fill.geometry[0], c.minX, 0.1);
        EXPECT_NEAR(fill.geometry[2], c.maxX, 0.1);
        EXPECT_NEAR(stroke.geometry[1], c.minY, 0.1);
        EXPECT_NEAR(stroke.geometry[3], c.maxY, 0.1);
    }
}

} // namespace

// --- Document types and namespaces ---

// Entities of the document type stand for elements and for attribute values; elements of the
// SVG namespace count under any prefix, those of other namespaces are not drawn.
TEST(SVGReader, EntitiesAndNamespaces)
{
    // box stands for an element, red for a value, q holds a quote that would end an attribute if
    // it were pasted in as text, and two refers to another entity. The XML declaration is 21
    // characters long; substr(21) drops it where other text comes first, as it may stand only at
    // the very start.
    const std::string doctype = "<?xml version=\"1.0\"?><!DOCTYPE svg [ <!ENTITY box \"<rect width='4' height='4'/>\">"
                                " <!ENTITY red \"#ff0000\"> <!ENTITY q 'a\"b'> <!ENTITY two \"&box;&box;\"> ]>";
    const struct {
        const char* what;
        std::string text;
        int count;
        // The row with the document type inside CDATA expects 0: that text declares nothing, so
        // &red; has no value there and the fill stays black.
        uint16_t red;  // of the first element's fill
    } cases[] = {
        {"entity for elements", doctype + kHead + " width=\"9\" height=\"9\">&box;</svg>", 1, 0},
        {"entity in an attribute", doctype + kHead + " width=\"9\" height=\"9\"><rect width=\"1\" height=\"1\" fill=\"&red;\"/></svg>", 1,
         0xff00},
        {"entity with a quote in an attribute",
         doctype + kHead + " width=\"9\" height=\"9\"><rect id=\"&q;\" width=\"1\" height=\"1\"/></svg>", 1, 0},
        {"entity of entities", doctype + kHead + " width=\"9\" height=\"9\">&two;</svg>", 2, 0},
        {"document type after a comment that holds an element",
         "<!-- <svg> --><?pi <svg> ?>" + doctype.substr(21) + kHead + " width=\"9\" height=\"9\">&box;</svg>", 1, 0},
        {"a document type only in the text after the root",
         std::string(kHead) + " width=\"9\" height=\"9\"><desc><![CDATA[" + doctype.substr(21) +
             "]]></desc><rect width=\"1\" height=\"1\" fill=\"&red;\"/></svg>",
         1, 0},
        {"prefixed SVG elements",
         "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"><s:rect width=\"1\" height=\"1\" "
         "fill=\"red\"/></s:svg>",
         1, 0xff00},
        {"elements of another namespace",
         std::string(kHead) + " xmlns:o=\"http://example.org/other\" width=\"9\" height=\"9\"><o:thing><rect width=\"1\" "
                              "height=\"1\"/></o:thing><rect width=\"2\" height=\"2\" fill=\"red\"/></svg>",
         1, 0xff00},
        {"another default namespace",
         std::string(kHead) + " width=\"9\" height=\"9\"><g xmlns=\"http://example.org/other\"><rect width=\"1\" "
                              "height=\"1\"/></g><rect width=\"2\" height=\"2\" fill=\"red\"/></svg>",
         1, 0xff00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LVectorImage image;
        ASSERT_EQ(LoadText(c.text, image), LProcessResultSuccess);
        ASSERT_EQ(Count(image), c.count);
        EXPECT_EQ(static_cast<const LVectorImageShape*>(image.first)->fill.brush.colour.red, c.red);
    }
    // Index 2 is the row with the quote; a row put before it would shift this.
    LVectorImage quoted;
    ASSERT_EQ(LoadText(cases[2].text, quoted), LProcessResultSuccess);
    EXPECT_STREQ(quoted.first->id, "a\"b");
}

// Entities that multiply one another are refused before they fill the memory.
TEST(SVGReader, EntityExpansionIsBounded)
{
    std::string text = "<!DOCTYPE svg [ <!ENTITY a0 \"<rect width='1' height='1'/>\">";
    // Each entity first gets ten ampersands as a placeholder. The second loop replaces the first
    // placeholder left, and since the references it puts in never have ten ampersands in a row,
    // round i finds the one of entity i.
    for (int i = 1; i < 8; ++i)
        text += " <!ENTITY a" + std::to_string(i) + " \"" + std::string(10, '&') + "\">";
    // Ten references to the entity before, at each of seven levels.
    for (int i = 1; i < 8; ++i) {
        std::string refs;
        for (int k = 0; k < 10; ++k) refs += "&a" + std::to_string(i - 1) + ";";
        const std::string placeholder = std::string(10, '&');
        text.replace(text.find(placeholder), placeholder.size(), refs);
    }
    // a7 stands for 10^7 rects of 28 characters each, some 280 MB of text from a document of a few
    // hundred characters.
    text += " ]>" + std::string(kHead) + " width=\"9\" height=\"9\">&a7;</svg>";
    LVectorImage image;
    EXPECT_EQ(LoadText(text, image), LProcessResultFailure);
    EXPECT_EQ(Count(image), 0);
}

// Opacity fades an element, or a group and all it holds, as a whole: the first element drawn
// inside opens the group (outermost first), the last one ends it, and paints keep only their
// own fill and stroke opacities.
TEST(SVGReader, OpacityOpensGroupsFadedAsAWhole)
{
    // In the third row the first rect opens both groups but ends only the inner one; the second
    // opens its own 0.75 and ends that and the outer group, hence "0.75/2". A use and the single
    // shape it draws merge into one group of 0.5 * 0.5 = 0.25.
    const struct {
        const char* what;
        const char* content;
        std::vector<std::string> groups;  // per element: the opacities it opens, "/", how many it ends
    } cases[] = {
        {"shape", "<rect width=\"2\" height=\"2\" fill=\"red\" stroke=\"blue\" opacity=\"0.5\"/>", {"0.5/1"}},
        {"group", "<g opacity=\"0.5\"><rect width=\"2\" height=\"2\"/><rect width=\"3\" height=\"3\"/></g>",
         {"0.5/0", "/1"}},
        {"nested groups",
         "<g opacity=\"0.5\"><g opacity=\"0.25\"><rect width=\"2\" height=\"2\"/></g><rect width=\"3\" height=\"3\""
         " opacity=\"0.75\"/></g><rect width=\"4\" height=\"4\"/>",
         {"0.5 0.25/1", "0.75/2", "/0"}},
        {"group drawing nothing opens nothing", "<g opacity=\"0.5\"><rect width=\"0\" height=\"2\"/></g><circle r=\"1\"/>",
         {"/0"}},
        {"use fades with what it refers to",
         "<defs><rect id=\"r\" width=\"2\" height=\"2\" opacity=\"0.5\"/></defs><use xlink:href=\"#r\" opacity=\"0.5\"/>",
         {"0.25/1"}},
        {"opaque parts open nothing", "<g opacity=\"1\"><rect width=\"2\" height=\"2\" opacity=\"1\"/></g>", {"/0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LVectorImage image;
        ASSERT_EQ(LoadBody(c.content, image), LProcessResultSuccess);
        std::vector<std::string> groups;
        for (const LVectorImageElement* e = image.first; e; e = e->next) {
            std::string g;
            for (uint64_t i = 0; i < e->groupOpacities.size; ++i) g += (i ? " " : "") + Num(e->groupOpacities[i]);
            groups.push_back(g + "/" + std::to_string(e->groupsClosed));
        }
        // Comparing the whole list checks the number of elements too, so a rect of zero width must
        // not appear even as an entry that opens nothing.
        EXPECT_EQ(groups, c.groups);
    }
    LVectorImage image;
    ASSERT_EQ(LoadBody("<rect width=\"2\" height=\"2\" fill=\"red\" stroke=\"blue\" opacity=\"0.5\" fill-opacity=\"0.5\"/>",
                       image),
              LProcessResultSuccess);
    const auto* rect = static_cast<const LVectorImageShape*>(image.first);
    // Fill-opacity 0.5 turns 255 into 127, with 127.5 cut down. The opacity of the element itself
    // is in neither alpha, or the fill would be near 63 and the stroke near 127.
    EXPECT_EQ(rect->fill.brush.colour.alpha, 127);
    EXPECT_EQ(rect->stroke.brush.colour.alpha, 255);
}

// A nested svg cuts off what lies outside its viewport, in each element's own coordinates,
// unless it lets its content overflow; without a size it takes the viewport around it.
TEST(SVGReader, NestedSvgClipsToItsViewport)
{
    // The expected bounds are the viewport seen from the rect: a view box of 10 in a width of 20
    // halves the clip to 10, and translate(5 0) shifts it to -5..15. Without a size the 50 x 50 of
    // LoadBody counts. The picture's own svg does not clip.
    const struct {
        const char* what;
        const char* content;
        bool clipped;
        float left, top, right, bottom;  // the clip's bounds in the rect's coordinates
    } cases[] = {
        {"viewport", "<svg x=\"10\" y=\"5\" width=\"20\" height=\"30\"><rect width=\"99\" height=\"99\"/></svg>", true,
         0, 0, 20, 30},
        {"view box scales the clip into the content",
         "<svg x=\"10\" y=\"10\" width=\"20\" height=\"20\" viewBox=\"0 0 10 10\"><rect width=\"99\" height=\"99\"/></svg>",
         true, 0, 0, 10, 10},
        {"own transform", "<svg width=\"20\" height=\"20\"><rect width=\"9\" height=\"9\" transform=\"translate(5 0)\"/></svg>",
         true, -5, 0, 15, 20},
        {"without a size", "<svg x=\"10\"><rect width=\"9\" height=\"9\"/></svg>", true, 0, 0, 50, 50},
        {"overflow visible", "<svg width=\"20\" height=\"20\" overflow=\"visible\"><rect width=\"99\" height=\"9\"/></svg>",
         false, 0, 0, 0, 0},
        {"the picture's own svg", "<rect width=\"99\" height=\"9\"/>", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LVectorImage image;
        ASSERT_EQ(LoadBody(c.content, image), LProcessResultSuccess);
        ASSERT_EQ(Count(image), 1);
        ASSERT_EQ(!image.first->clipPath.IsEmpty(), c.clipped);
        if (!c.clipped) continue;
        const LBoundingBox2T<float> b = image.first->clipPath.GetBounds();
        EXPECT_NEAR(b.left, c.left, 1e-4);
        EXPECT_NEAR(b.top, c.top, 1e-4);
        EXPECT_NEAR(b.right, c.right, 1e-4);
        EXPECT_NEAR(b.bottom, c.bottom, 1e-4);
    }
}

namespace {

// " eo" marks a path filled by the even-odd rule, fillMode 0, so that the rule of each clip shape
// shows in the text.
std::string Bounds(const LGraphicsPath& path)
{
    const LBoundingBox2T<float> b = path.GetBounds();
    return Num(b.left) + "," + Num(b.top) + "," + Num(b.right) + "," + Num(b.bottom) + (path.fillMode == 0 ? " eo" : "");
}

// The element's clip: "one" and its clip path when that is the whole of it; else its cuts apart
// ("&"), each the union of its shapes ("|"), a shape with the paths that cut it ("within").
std::string Clip(const LVectorImageElement& e)
{
    // Without a list of shapes clipPath holds the whole clip, and an empty clipPath then means
    // that nothing is cut.
    if (!e.clipShapes.head) return e.clipPath.IsEmpty() ? "none" : "one " + Bounds(e.clipPath);
    std::string out;
    for (const LVectorImageClipShape* s = e.clipShapes.head; s; s = s->next) {
        // startsCut marks the first shape of a further cut. It is not looked at on the very first
        // shape, which needs no separator.
        if (s != e.clipShapes.head) out += s->startsCut ? " & " : " | ";
        out += Bounds(s->path);
        for (const LVectorImageClipShape* w = s->within.head; w; w = w->next) out += " within " + Bounds(w->path);
    }
    return out;
}

}  // namespace

// An element is cut by every clip in force: its own, those of the groups around it and the
// viewports it lies in. A clip path lets through the union of its shapes, each by its own rule,
// cut by its own clip path and each shape by its own; groups and pictures in it count for nothing.
TEST(SVGReader, ClipsJoinEveryCutInForce)
{
    // In the nested viewports row the rect's origin lies at 10 + 5 = 15 in the picture, so the
    // outer viewport, 10 to 40, becomes -5 to 25. In the row with uses, the plain href wins over
    // xlink:href, which gives the 1,1,9,9 of p.
    const struct {
        const char* what;
        const char* content;
        const char* clip;  // of the first element
    } cases[] = {
        {"group and element",
         "<defs><clipPath id=\"a\"><rect x=\"10\" y=\"10\" width=\"20\" height=\"20\"/></clipPath>"
         "<clipPath id=\"b\"><circle cx=\"30\" cy=\"20\" r=\"10\"/></clipPath></defs>"
         "<g clip-path=\"url(#a)\"><rect width=\"50\" height=\"50\" clip-path=\"url(#b)\"/></g>",
         "10,10,30,30 & 20,10,40,30"},
        {"a group's clip alone", "<defs><clipPath id=\"a\"><rect width=\"20\" height=\"20\"/></clipPath></defs>"
         "<g clip-path=\"url(#a)\" transform=\"translate(5 0)\"><rect width=\"50\" height=\"50\"/></g>",
         "one 5,0,25,20"},  // the rect takes its geometry in the picture's space
        {"a rule per shape",
         "<defs><clipPath id=\"c\"><path clip-rule=\"evenodd\" d=\"M0 0H20V20H0Z\"/>"
         "<rect x=\"5\" y=\"5\" width=\"30\" height=\"3\"/></clipPath></defs>"
         "<rect width=\"50\" height=\"50\" clip-path=\"url(#c)\"/>",
         "0,0,20,20 eo | 5,5,35,8"},
        {"the clip path's own clip path",
         "<defs><clipPath id=\"l\"><rect width=\"30\" height=\"50\"/></clipPath>"
         "<clipPath id=\"c\" clip-path=\"url(#l)\"><circle cx=\"30\" cy=\"25\" r=\"10\"/></clipPath></defs>"
         "<rect width=\"50\" height=\"50\" clip-path=\"url(#c)\"/>",
         "0,0,30,50 & 20,15,40,35"},
        {"a shape's own clip path",
         "<defs><clipPath id=\"t\"><rect width=\"50\" height=\"20\"/></clipPath>"
         "<clipPath id=\"c\"><circle cx=\"30\" cy=\"25\" r=\"10\" clip-path=\"url(#t)\"/>"
         "<rect x=\"40\" width=\"5\" height=\"5\"/></clipPath></defs>"
         "<rect width=\"50\" height=\"50\" clip-path=\"url(#c)\"/>",
         "20,15,40,35 within 0,0,50,20 | 40,0,45,5"},
        {"groups and pictures count for nothing, uses do",
         "<defs><path id=\"p\" d=\"M1 1H9V9H1Z\"/><path id=\"q\" d=\"M0 0H2V2Z\"/>"
         "<clipPath id=\"c\"><g><rect width=\"40\" height=\"40\"/></g><image width=\"40\" height=\"40\" "
         "href=\"data:image/png;base64,\"/><use href=\"#p\" xlink:href=\"#q\"/></clipPath></defs>"
         "<rect width=\"50\" height=\"50\" clip-path=\"url(#c)\"/>",
         "one 1,1,9,9"},
        // In the rect's coordinates: it keeps the viewports' move as its transform.
        {"nested viewports and an own clip",
         "<defs><clipPath id=\"c\"><rect width=\"20\" height=\"20\"/></clipPath></defs>"
         "<svg x=\"10\" y=\"10\" width=\"30\" height=\"30\"><svg x=\"5\" y=\"5\" width=\"40\" height=\"40\">"
         "<rect width=\"50\" height=\"50\" clip-path=\"url(#c)\"/></svg></svg>",
         "-5,-5,25,25 & 0,0,40,40 & 0,0,20,20"},
        {"a clip path's attributes stay its own",
         "<defs><clipPath id=\"c\" transform=\"translate(30 0)\" clip-rule=\"evenodd\"><rect width=\"10\" height=\"10\"/>"
         "</clipPath></defs><rect width=\"20\" height=\"20\" clip-path=\"url(#c)\"/><rect width=\"5\" height=\"5\"/>",
         "one 30,0,40,10 eo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LVectorImage image;
        ASSERT_EQ(LoadBody(c.content, image), LProcessResultSuccess);
        // The last row draws two rects, so the count is not fixed; the first one is compared.
        ASSERT_NE(image.first, nullptr);
        EXPECT_EQ(Clip(*image.first), c.clip);
    }
    // The clip path's transform and id move and name its content, not the element that uses it.
    LVectorImage image;
    ASSERT_EQ(LoadBody("<defs><clipPath id=\"c\" transform=\"translate(30 0)\"><rect width=\"10\" height=\"10\"/>"
                       "</clipPath></defs><rect width=\"20\" height=\"20\" clip-path=\"url(#c)\"/>",
                       image),
              LProcessResultSuccess);
    ASSERT_EQ(Count(image), 1);
    const auto* rect = static_cast<const LVectorImageRect*>(image.first);
    EXPECT_EQ(rect->x.value, 0);
    EXPECT_EQ(rect->transform.m30, 0);
    EXPECT_STREQ(rect->id, "");
}

// A rect with rounded corners clips with its corners.
TEST(SVGReader, RoundedRectsClipWithTheirCorners)
{
    LVectorImage image;
    ASSERT_EQ(LoadBody("<defs><clipPath id=\"c\"><rect x=\"10\" y=\"10\" width=\"20\" height=\"20\" rx=\"6\"/>"
                       "</clipPath></defs><rect width=\"50\" height=\"50\" clip-path=\"url(#c)\"/>",
                       image),
              LProcessResultSuccess);
    ASSERT_NE(image.first, nullptr);
    // The corner arc has its centre at 16,16 and a radius of 6. The point 10.5,10.5 is 5.5 *
    // 1.414, about 7.8, away from it and so outside; a clip made from the plain box would let it
    // through.
    const LGraphicsPath& clip = image.first->clipPath;
    EXPECT_TRUE(clip.IsPointInside(20, 20));
    EXPECT_TRUE(clip.IsPointInside(20, 10.5f));  // the middle of an edge
    EXPECT_FALSE(clip.IsPointInside(10.5f, 10.5f));  // the corner is cut off
    EXPECT_FALSE(clip.IsPointInside(29.5f, 29.5f));
}

// The picture's own clip path lies on its viewport: a view box that scales and centres the
// drawing leaves the clip where it is on the page.
TEST(SVGReader, PictureClipLiesOnTheViewport)
{
    // The view box of 120 x 60 fits 300 x 120 at scale 2, the smaller of 2.5 and 2. That makes it
    // 240 wide and leaves 30 on each side, the 15 user units mentioned below.
    LVectorImage image;
    ASSERT_EQ(LoadText(std::string(kHead) +
                           " width=\"300\" height=\"120\" viewBox=\"0 0 120 60\" clip-path=\"url(#r)\"><defs>"
                           "<clipPath id=\"r\"><rect x=\"40\" y=\"20\" width=\"100\" height=\"40\"/></clipPath></defs>"
                           "<rect width=\"120\" height=\"60\"/></svg>",
                       image),
              LProcessResultSuccess);
    ASSERT_EQ(Count(image), 1);
    // Scale 2, centred 15 units in: page point p is user point p / 2, seen through the centring.
    const LVectorImageElement& rect = *image.first;
    // A copy, since Transform changes the path in place and the element is const. The clip is kept
    // in the rect's coordinates and its matrix brings it back to the picture's, where 40 on the
    // page is 20 and 140 is 70.
    LGraphicsPath page = rect.clipPath;
    page.Transform(rect.transform);
    EXPECT_EQ(Bounds(page), "20,10,70,30");
}


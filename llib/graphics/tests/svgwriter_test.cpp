// The SVG writer: byte-exact markup for the writer's rules, escaping, line breaks, atomic file
// writes, and output that outside SVG tools and our own reader accept.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "../fuzz/svgroundtrip_fuzz.h"
#include "llib/gen/stream.h"
#include "../../gen/tests/toolrun.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/vectorimage.h"
#include "llib/graphics/vectorimagewriter.h"
#include "../../gen/tests/scratchfolder.h"


namespace {

// The two header lines are joined by CRLF, while the svg start tag follows the DOCTYPE with
// nothing between. Expected strings are built by appending straight to this constant, so a line
// end added after the DOCTYPE would break the exact comparisons.
const char kHeaderStart[] =
    "<?xml version='1.0' standalone='no'?>\r\n"
    "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>";
// The same identity matrix occurs twice in the output: here on the group that encloses the body,
// and in kIdentity on each element whose transform was left alone.
const char kIdentityGroup[] = "<g transform='matrix(1.000000,0.000000,0.000000,1.000000,0.000000,0.000000)'>";
const char kIdentity[] = " transform='matrix(1.000000,0.000000,0.000000,1.000000,0.000000,0.000000)'";
// Begins and ends with a space. As kIdentity also begins with one, joining the two gives a double
// space, which is part of the exact bytes the writer produces.
const char kDefaultStroke[] =
    " stroke='#000000' stroke-width='1.000000' stroke-linecap='butt' stroke-linejoin='miter' "
    "stroke-miterlimit='4.000000' stroke-opacity='1.000000' ";

// Stops when asked for the nth time (1: before the first element).
class StopAfter : public LProcessInterfaceVoid {
public:
    // Each question lowers the count before testing it. With n_ = 1 the first question already
    // stops the job; with n_ = 2 the first gives 1 and goes on, the second gives 0 and stops.
    explicit StopAfter(int n_) : n(n_) {}
    bool IsToStop() override { return --n <= 0; }
    // Used up by the questions and never reset, so a test needs a new object for each save. Once
    // it reaches zero the answer stays "stop".
    int n;
};

// Saves to a string with a job that is not stopped by the test. A save that does not succeed marks
// the test as failed but still returns what was written, so the caller's comparison can show it.
std::string Svg(const LVectorImage& image)
{
    LProcessInterfaceVoid job;
    LStringLongTemplate<char> out;
    EXPECT_EQ(LVectorImageSaveSVG(job, out, image), LProcessResultSuccess);
    // The length comes from the buffer object and not from a terminating zero, so a stray zero
    // byte inside the markup would show up as a difference.
    return std::string(out.GetBuffer() ? out.GetBuffer() : "", size_t(out.GetLength()));
}

// The markup between the group's start tag and its end tag.
std::string Body(const LVectorImage& image)
{
    const std::string s = Svg(image);
    const size_t start = s.find("<g transform=");
    const size_t open = s.find('>', start);
    // Searched from the back, because faded elements may bring nested groups of their own; the
    // last end tag is the one that closes the outer group.
    const size_t end = s.rfind("</g>");
    if (start == std::string::npos || end == std::string::npos) return "";
    return s.substr(open + 1, end - open - 1);
}

// Returns a new rectangle with the other attributes at their defaults, so rx and ry are 0 and the
// stroke is plain black. Callers hand it to LVectorImage::Append and do not delete it themselves.
LVectorImageRect* Rect(float x, float y, float w, float h)
{
    LVectorImageRect* r = new LVectorImageRect();
    r->x.value = x;
    r->y.value = y;
    r->width.value = w;
    r->height.value = h;
    return r;
}

// The geometry is x1, y1, x2, y2, here a horizontal run from 0 to 10. Colour channels are 16 bits
// wide while alpha runs to 255: 0xFF00 is written as ff, and alpha 128 as 128 / 255 = 0.501961.
void SetLinear(LBrushInfo& b)
{
    b.type = kLBrushInfoLinear;
    b.geometry[0] = 0;
    b.geometry[1] = 0;
    b.geometry[2] = 10;
    b.geometry[3] = 0;
    b.stopCount = 2;
    b.stopOffsets[0] = 0;
    b.stopOffsets[1] = 1;
    b.stopColours[0] = LGuiColorAlpha(0xFF00, 0, 0);
    b.stopColours[1] = LGuiColorAlpha(0, 0, 0xFF00, 128);
}

// Builds a new path command for LVectorImagePath::Append. An empty list leaves the parameters
// untouched, which is what a close command needs.
LVectorImagePathCommand* Command(LVectorImagePathCommandType type, std::initializer_list<float> values)
{
    LVectorImagePathCommand* c = new LVectorImagePathCommand();
    c->type = type;
    if (values.size()) {
        // Room first, then the size, since the loop stores through the index operator and does not
        // append.
        c->parameters.SetArrayCapacity(values.size());
        c->parameters.size = values.size();
        uint64_t i = 0;
        for (float v : values) c->parameters[i++] = v;
    }
    return c;
}

// Reads the bytes unchanged, CRLF included. A file that cannot be opened gives an empty string, so
// a comparison with expected contents fails for a missing file too.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a tool with an argument vector; its exit status, or -1.
int RunTool(std::initializer_list<const char*> args)
{
    return VGRunTool(std::vector<std::string>(args.begin(), args.end()));
}

// Asks the shell, because "command -v" is built into it and is no program of its own. Its output
// is dropped and the exit status alone decides.
bool HaveTool(const char* name)
{
    const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// A picture with one of every element kind the writer handles (text areas aside).
void BuildMixedImage(LVectorImage& image)
{
    // Size in millimetres and view box have the same numbers, so one drawing unit is one
    // millimetre and the shapes below lie within 120 by 80.
    image.width = 120;
    image.height = 80;
    image.viewBox[2] = 120;
    image.viewBox[3] = 80;

    // One rectangle carries rounded corners, a gradient fill, a dash array and a clip. It spans x
    // from 5 to 55 and the clip ends at 40, so the clip really cuts its right part.
    LVectorImageRect* r = Rect(5, 5, 50, 30);
    r->rx.value = 4;
    r->ry.value = 4;
    SetLinear(r->fill.brush);
    r->stroke.dashStyle = 5;
    LSizedArray<float> dashes(2, 2);
    dashes[0] = 6;
    dashes[1] = 3;
    r->stroke.SetDashArray(dashes);
    r->clipPath.AddRectangle(0, 0, 40, 40);
    image.Append(r);

    LVectorImageCircle* c = new LVectorImageCircle();
    c->cx.value = 80;
    c->cy.value = 20;
    c->r.value = 10;
    c->fill.brush.type = kLBrushInfoRadial;
    c->fill.brush.geometry[0] = 80;
    c->fill.brush.geometry[1] = 20;
    c->fill.brush.geometry[2] = 10;
    c->fill.brush.geometry[3] = 10;
    // One stop is the smallest gradient that still has a colour; its offset and colour stay at
    // their defaults.
    c->fill.brush.stopCount = 1;
    image.Append(c);

    // One triangle's points serve both the polygon and the polyline, so reading back must tell the
    // two apart by element kind and not by their data.
    LList<LPointListableTemplate<float> > pts;
    pts.head = new LPointListableTemplate<float>(10, 50);
    pts.head->next = new LPointListableTemplate<float>(30, 70);
    pts.head->next->next = new LPointListableTemplate<float>(50, 50);
    image.Append(new LVectorImagePolygon(pts));
    image.Append(new LVectorImagePolyline(pts));

    LVectorImagePath* p = new LVectorImagePath();
    p->Append(Command(LVectorImagePathCommandMoveTo, {60, 60}));
    // The parameters are the two radii, rotation, two flags and the end point. From (60,60) to
    // (80,60) the chord is 20, exactly twice the radius, so the arc is a half circle.
    p->Append(Command(LVectorImagePathCommandArc, {10, 10, 0, 1, 0, 80, 60}));
    p->Append(Command(LVectorImagePathCommandClose, {}));
    image.Append(p);

    LFontAttributes font;
    // Holds the five characters XML treats specially. Attributes are written in single quotes, so
    // an unescaped apostrophe here would end font-family early and break the markup.
    strcpy(font.name, "Fo'o & \"Bar\" <Sans>");
    font.size = 12;
    font.unitKind = LFontUnitPoints;
    LVectorImageText* t = new LVectorImageText(font, LVectorImageTextAnchorMiddle);
    t->fill.brush.type = kLBrushInfoSolid;
    t->stroke.brush.type = kLBrushInfoNone;
    // Markup characters and a line break together: the segment has to come out escaped and as two
    // tspans.
    t->Append(new LVectorImageTextSegment("Tom & Jerry's <b>\"fine\"</b>\nsecond line", 10, 75, 0));
    image.Append(t);

    // A tiny bitmap is encoded as PNG into the element's picture, so the element holds real image
    // data that other tools must be able to decode.
    LImageBuffer pixels(LImageFormat(B8G8R8A8, 2, 2, false), true);
    (void)pixels.Clear(LPixelColour(0xFF00FF00u));
    LVectorImageImage* img = new LVectorImageImage();
    LImageEncodeSettings settings;
    EXPECT_EQ(LImage::Save(pixels, img->picture, LImage::EncodingPNG, settings), LProcessResultSuccess);
    img->x.value = 100;
    img->y.value = 60;
    img->width.value = 10;
    img->height.value = 10;
    image.Append(img);
}

// With nothing appended the identity group is still opened and closed, and sizes of zero are
// written out in full. No defs block appears.
TEST(SvgWriter, EmptyImageWritesHeaderAndClosingTagsOnly)
{
    LVectorImage image;
    const std::string expected =
        std::string(kHeaderStart) +
        "<svg width='0.000000mm' height='0.000000mm' viewBox='0.000000 0.000000 0.000000 0.000000' "
        "preserveAspectRatio='xMinYMin meet' "
        "xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' version='1.1'>" +
        kIdentityGroup + "</g></svg>";
    EXPECT_EQ(Svg(image), expected);
}

TEST(SvgWriter, A4HeaderCarriesMillimetresAndViewBox)
{
    LVectorImage image;
    image.width = 210;
    image.height = 297;
    image.viewBox[2] = 210;
    image.viewBox[3] = 297;
    const std::string expected =
        std::string(kHeaderStart) +
        "<svg width='210.000000mm' height='297.000000mm' viewBox='0.000000 0.000000 210.000000 297.000000' "
        "preserveAspectRatio='xMinYMin meet' "
        "xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' version='1.1'>" +
        kIdentityGroup;
    // Compares just the prefix up to the group start, so what follows the header has no influence
    // here.
    EXPECT_EQ(Svg(image).substr(0, expected.size()), expected);
}

// A width of 0.5 flagged as a percentage is written as 50%. The fill colour has no room for alpha
// in its #rrggbb form, so alpha 128 goes to fill-opacity as 128 / 255 = 0.501961.
TEST(SvgWriter, RectWritesPercentStrokeAndAlphaAsFillOpacity)
{
    LVectorImage image;
    LVectorImageRect* r = Rect(1, 2, 10, 5);
    r->stroke.width = 0.5f;
    r->stroke.widthIsPercentage = true;
    r->fill.brush.type = kLBrushInfoSolid;
    r->fill.brush.colour = LGuiColorAlpha(0xFF00, 0, 0, 128);
    image.Append(r);
    EXPECT_EQ(Body(image),
              std::string("<rect x='1.000000' y='2.000000' width='10.000000' height='5.000000' rx='0.000000' "
                          "ry='0.000000' stroke='#000000' stroke-width='50.000000%' stroke-linecap='butt' "
                          "stroke-linejoin='miter' stroke-miterlimit='4.000000' stroke-opacity='1.000000' ") +
                  kIdentity + " fill='#ff0000' fill-rule='nonzero' fill-opacity='0.501961'/>");
}

// Both shapes get a solid fill brush on purpose: the writer has to ignore it and write
// fill='none'. SVG would otherwise fill the area an open polyline encloses. The line, with all
// coordinates at 0, is written too and not dropped as empty.
TEST(SvgWriter, LinesAndPolylinesAreNeverFilled)
{
    LVectorImage image;
    LList<LPointListableTemplate<float> > pts;
    pts.head = new LPointListableTemplate<float>(1, 2);
    pts.head->next = new LPointListableTemplate<float>(3.5f, 4);
    LVectorImagePolyline* p = new LVectorImagePolyline(pts);
    p->fill.brush.type = kLBrushInfoSolid;
    image.Append(p);
    LVectorImageLine* l = new LVectorImageLine();
    l->fill.brush.type = kLBrushInfoSolid;
    image.Append(l);
    EXPECT_EQ(Body(image),
              std::string("<polyline points='1.000000,2.000000 3.500000,4.000000'") + kDefaultStroke + kIdentity +
                  " fill='none'/>" +
                  "<line x1='0.000000' y1='0.000000' x2='0.000000' y2='0.000000'" + kDefaultStroke + kIdentity +
                  " fill='none'/>");
}

// Ids come from one counter for the whole image, and the definitions and the references must
// follow the same order. If one side took the fill before the stroke, the second shape would swap
// its two gradients.
TEST(SvgWriter, GradientIdsCountUpAndTheStrokeTakesItsIdFirst)
{
    LVectorImage image;
    LVectorImageRect* a = Rect(0, 0, 1, 1);
    SetLinear(a->fill.brush);
    image.Append(a);
    LVectorImageRect* b = Rect(0, 0, 1, 1);
    SetLinear(b->fill.brush);
    SetLinear(b->stroke.brush);
    image.Append(b);
    const std::string s = Svg(image);
    const std::string gradient1 =
        "<linearGradient id='LinearGradient000001' gradientUnits='userSpaceOnUse' x1='0.000000' y1='0.000000' "
        "x2='10.000000' y2='0.000000' spreadMethod='pad'><stop offset='0.000000' stop-color='#ff0000' "
        "stop-opacity='1.000000'/><stop offset='1.000000' stop-color='#0000ff' stop-opacity='0.501961'/>"
        "</linearGradient>";
    // The second gradient must follow the first directly: definitions of different shapes share
    // one defs block, which closes just before the first rect.
    EXPECT_NE(s.find("<defs>" + gradient1 + "<linearGradient id='LinearGradient000002'"), std::string::npos) << s;
    EXPECT_NE(s.find("</linearGradient></defs><rect"), std::string::npos);
    // First shape: fill 1. Second: stroke 2, fill 3.
    const size_t first = s.find("fill='url(#LinearGradient000001)'");
    const size_t stroke = s.find("stroke='url(#LinearGradient000002)'");
    const size_t fill = s.find("fill='url(#LinearGradient000003)'");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(stroke, std::string::npos);
    EXPECT_NE(fill, std::string::npos);
    // Within an element the stroke attributes precede the fill ones, so the positions in the text
    // rise with the ids.
    EXPECT_LT(first, stroke);
    EXPECT_LT(stroke, fill);
}

// Whole numbers in path data lose their decimals, so 10 is written as "10", while 30.5 keeps six:
// "30.500000". The 40 characters compared reach just past the path data.
TEST(SvgWriter, PathDataWritesIntegralValuesAsIntegers)
{
    LVectorImage image;
    LVectorImagePath* p = new LVectorImagePath();
    p->stroke.brush.type = kLBrushInfoNone;
    p->Append(Command(LVectorImagePathCommandMoveTo, {10, 20}));
    p->Append(Command(LVectorImagePathCommandLineTo, {30.5f, 40}));
    p->Append(Command(LVectorImagePathCommandClose, {}));
    image.Append(p);
    const std::string body = Body(image);
    EXPECT_EQ(body.substr(0, 40), "<path d='M10 20 L30.500000 40 Z' stroke=");

    // The rotation and flags of an arc are not scaled.
    LSizedArray<float> arc(7, 7);
    // Radii 5 and 6, rotation 30, flags 1 and 0, end point (7, 8.25). At scale 2 the lengths
    // double, to 10, 12, 14 and 16.5; doubling the rotation or a flag would give a different or
    // invalid arc.
    const float values[7] = {5, 6, 30, 1, 0, 7, 8.25f};
    for (int i = 0; i < 7; ++i) arc[i] = values[i];
    LStringLongTemplate<char> out;
    LVectorImageFlattenParameters(arc, out, 'A', 2);
    EXPECT_STREQ(out.GetBuffer(), "10 12 30 1 0 14 16.500000");
    // With a letter other than the arc's, the same seven numbers are all scaled, so 30 becomes 60
    // and 1 becomes 2. The reused buffer holds just the new text afterwards, so the call replaces
    // its contents.
    LVectorImageFlattenParameters(arc, out, 'L', 2);
    EXPECT_STREQ(out.GetBuffer(), "10 12 60 2 0 14 16.500000");
}

TEST(SvgWriter, TextWritesStyleMillimetreSizeAndEscapedSegments)
{
    LVectorImage image;
    LFontAttributes font;
    strcpy(font.name, "A&B");
    // No unit is set, and the default one counts 96 to the inch: 12 * 25.4 / 96 = 3.175 mm, the
    // size expected below.
    font.size = 12;
    font.style = LFontStyleBold | LFontStyleItalic;
    LVectorImageText* t = new LVectorImageText(font, LVectorImageTextAnchorEnd);
    t->stroke.brush.type = kLBrushInfoNone;
    t->fill.brush.type = kLBrushInfoSolid;
    // The numbers are x, y and rotation. The text has each of the five characters that need an
    // escape, and the apostrophe is expected as &#39;.
    t->Append(new LVectorImageTextSegment("Q&A <x> 'y' \"z\"", 1.5f, 2, 90));
    image.Append(t);
    EXPECT_EQ(Body(image),
              std::string("<text font-family='A&amp;B' font-size='3.175000mm' font-style='italic' "
                          "font-weight='bold' text-anchor='end' text-decoration='none' stroke='none' "
                          "stroke-width='1.000000' stroke-linecap='butt' stroke-linejoin='miter' "
                          "stroke-miterlimit='4.000000' stroke-opacity='1.000000' ") +
                  kIdentity +
                  " fill='#000000' fill-rule='nonzero' fill-opacity='1.000000'>"
                  "<tspan x='1.500000' y='2.000000' rotate='90.000000'>Q&amp;A &lt;x&gt; &#39;y&#39; "
                  "&quot;z&quot;</tspan></text>");
}

// The first line is placed by y. Later ones repeat x, to return to the left edge, and move down by
// dy='1.2em', so they follow the font size. CRLF counts as one break and a blank line keeps an
// empty tspan, without which "three" would move up a line. The bell character is dropped because
// XML 1.0 does not allow it, while a tab may stay.
TEST(SvgWriter, LineBreaksBecomeTspansNeverHtml)
{
    struct Case {
        const char* text;
        const char* tspans;
    } cases[] = {
        {"one\ntwo", "<tspan x='0.000000' y='5.000000' rotate='0.000000'>one</tspan>"
                     "<tspan x='0.000000' dy='1.2em' rotate='0.000000'>two</tspan>"},
        {"one\r\n\r\nthree", "<tspan x='0.000000' y='5.000000' rotate='0.000000'>one</tspan>"
                             "<tspan x='0.000000' dy='1.2em' rotate='0.000000'></tspan>"
                             "<tspan x='0.000000' dy='1.2em' rotate='0.000000'>three</tspan>"},
        // A wrapped line keeps the line end it stopped at: it starts no empty line.
        {"last\n", "<tspan x='0.000000' y='5.000000' rotate='0.000000'>last</tspan>"},
        {"bell\x07tab\t", "<tspan x='0.000000' y='5.000000' rotate='0.000000'>belltab\t</tspan>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LFontAttributes font;
        LVectorImageText text(font, LVectorImageTextAnchorStart);
        text.Append(new LVectorImageTextSegment(c.text, 0, 5, 0));
        LStringLongTemplate<char> out;
        // Called without a whole image around it, so the expected strings hold nothing but the
        // tspans; the scale of 1 leaves the coordinates as given.
        LVectorImageTextSegmentsToSVG(out, text, 1);
        EXPECT_STREQ(out.GetBuffer(), c.tspans);
        EXPECT_EQ(std::string(out.GetBuffer()).find("<br"), std::string::npos);
    }
}

TEST(SvgWriter, LongTextIsEscapedWhole)
{
    // Far more than 259 bytes after escaping: nothing may be cut.
    std::string text(250, '&');
    LStringLongTemplate<char> out;
    LVectorImageAppendEscapedXML(out, text.c_str(), text.size());
    // Each & becomes the five bytes of &amp;, so 250 of them need 1250.
    EXPECT_EQ(out.GetLength(), 250u * 5);
}

TEST(SvgWriter, NumbersUseThePointUnderADecimalCommaLocale)
{
    const char* previous = setlocale(LC_ALL, nullptr);
    // Copied before the locale changes, because a later setlocale call may overwrite the string
    // the pointer refers to.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale leaves the locale as it was, so nothing has to be restored before
    // skipping.
    if (!setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale";
    LVectorImage image;
    image.Append(Rect(0.5f, 0, 1, 1));
    const std::string body = Body(image);
    // The locale belongs to the whole process. It is put back before the comparison, so the
    // following tests run in the original one whatever the result.
    setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(body.substr(0, 20), "<rect x='0.500000' y");
}

// The writer formats its numbers itself: each as the C library's "%f" writes it where that reads
// back as the same float, else in the fewest digits that do.
TEST(SvgWriter, NumbersAreWrittenAsPrintfWritesThem)
{
    // Chosen around the point where six decimals stop being enough. 0.1f prints as 0.100000 and
    // reads back the same; 1.0f / 3 prints as 0.333333, a different float; 1e-30 would shrink to
    // zero. Large values such as 1e38f print as long integers that read back exactly.
    const float kValues[] = {0.0f,     -0.0f,         5e-7f,       -5e-7f,      0.1f,     1.0f / 3,
                             2.5f,     -1234.5678f,   16777217.0f, 3.0e20f,    -1e-30f,  0.0000015f,
                             999.9999995f, 1e38f,     1.17549435e-38f};
    for (const float v : kValues) {
        LVectorImage image;
        image.Append(Rect(v, 0, 1, 1));
        const std::string body = Body(image);
        char printed[400], expected[400];
        snprintf(printed, sizeof printed, "%f", double(v));
        // Decides by the same rule as the writer: does the "%f" text, read as a float, give v
        // again?
        if (strtof(printed, nullptr) == v)
            snprintf(expected, sizeof expected, "<rect x='%s' y", printed);
        else
            snprintf(expected, sizeof expected, "<rect x='%.9g' y", double(v));
        // Skips the nine characters of "<rect x='" and takes the rest up to the closing quote.
        const std::string written = body.substr(9, body.find('\'', 9) - 9);
        EXPECT_EQ(strtof(written.c_str(), nullptr), v) << written;
        // Exact bytes are compared where "%f" reads back. Other values are held to the read-back
        // check above, which leaves the spelling of the short form open.
        if (strtof(printed, nullptr) == v) EXPECT_EQ(body.substr(0, strlen(expected)), expected) << v;
    }
}

// The first question lets one rect through and the second stops the save. That finished rect must
// not appear either: the output keeps the caller's earlier text, the header and the group start.
TEST(SvgWriter, StopBetweenElementsKeepsNoBody)
{
    LVectorImage image;
    image.Append(Rect(0, 0, 1, 1));
    image.Append(Rect(2, 2, 1, 1));
    LStringLongTemplate<char> out;
    out.Append("before");
    StopAfter stop(2);
    EXPECT_EQ(LVectorImageSaveSVG(stop, out, image), LProcessResultStopped);
    const std::string text(out.GetBuffer(), size_t(out.GetLength()));
    EXPECT_EQ(text.find("<rect"), std::string::npos);
    EXPECT_EQ(text.rfind("before", 0), 0u);
    EXPECT_NE(text.find("<g transform="), std::string::npos);
    // Length and terminating zero must agree, or text from the dropped body would remain behind
    // the end or be counted in it.
    EXPECT_EQ(strlen(out.GetBuffer()), out.GetLength());
}

TEST(SvgWriter, StopBeforeTheFirstElementLeavesTheOldFile)
{
    const VGScratchFolder scratch("vg_svgwriter_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/keep.svg";
    {
        // The inner block closes the stream, so the old contents are on disk before the save
        // starts.
        std::ofstream old(path);
        old << "old contents";
    }
    LVectorImage image;
    image.Append(Rect(0, 0, 1, 1));
    // A count of 1 stops at the first question, before any element is written. The file must then
    // be untouched, neither emptied nor replaced by a bare header.
    StopAfter stop(1);
    EXPECT_EQ(LVectorImageSaveSVG(stop, path.c_str(), image), LProcessResultStopped);
    EXPECT_EQ(ReadFile(path), "old contents");

    LStringLongTemplate<char> out;
    StopAfter stopString(1);
    EXPECT_EQ(LVectorImageSaveSVG(stopString, out, image), LProcessResultStopped);
    EXPECT_EQ(std::string(out.GetBuffer()).find("<rect"), std::string::npos);
}

TEST(SvgWriter, FileThatCannotBeWrittenFailsAndTheOldFileStays)
{
    const VGScratchFolder scratch("vg_svgwriter_");
    const std::string& dir = scratch.path;
    LVectorImage image;
    LProcessInterfaceVoid job;
    // The parent folder does not exist and the writer is not expected to create it.
    EXPECT_EQ(LVectorImageSaveSVG(job, (dir + "/missing/folder/x.svg").c_str(), image), LProcessResultFailure);

    // A read-only folder: the old file is kept whole (root can write anywhere: skip then).
    if (geteuid() == 0) return;
    const std::string ro = dir + "/ro";
    ASSERT_EQ(mkdir(ro.c_str(), 0700), 0);
    const std::string path = ro + "/old.svg";
    {
        std::ofstream old(path);
        old << "old";
    }
    // Mode 0500 still allows reading the folder but not adding or renaming entries. The old file's
    // own mode is unchanged, so a writer that overwrote it in place would succeed here and fail
    // the test. The mode is set back at the end because entries of a read-only folder cannot be
    // deleted.
    ASSERT_EQ(chmod(ro.c_str(), 0500), 0);
    EXPECT_EQ(LVectorImageSaveSVG(job, path.c_str(), image), LProcessResultFailure);
    EXPECT_EQ(ReadFile(path), "old");
    (void)chmod(ro.c_str(), 0700);
}

TEST(SvgWriter, FileSaveWritesOnlyForTheSvgExtension)
{
    const VGScratchFolder scratch("vg_svgwriter_");
    const std::string& dir = scratch.path;
    LVectorImage image;
    LProcessInterfaceVoid job;
    EXPECT_EQ(LVectorImageFileSave(job, (dir + "/a.emf").c_str(), image), LProcessResultFailure);
    // Rejecting the extension must come before any file is created, so not even an empty a.emf may
    // exist.
    EXPECT_NE(access((dir + "/a.emf").c_str(), F_OK), 0);
    ASSERT_EQ(LVectorImageFileSave(job, (dir + "/a.svg").c_str(), image), LProcessResultSuccess);
    // The file and string forms of the save must give the same bytes.
    EXPECT_EQ(ReadFile(dir + "/a.svg"), Svg(image));
}

TEST(SvgWriter, OutputIsWellFormedAndRendersInRsvg)
{
    if (!HaveTool("xmllint") || !HaveTool("rsvg-convert")) GTEST_SKIP() << "xmllint or rsvg-convert missing";
    const VGScratchFolder scratch("vg_svgwriter_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/mixed.svg";
    LVectorImage image;
    BuildMixedImage(image);
    LProcessInterfaceVoid job;
    ASSERT_EQ(LVectorImageSaveSVG(job, path.c_str(), image), LProcessResultSuccess);
    // --noout checks the syntax without printing the document, and --nonet keeps the tool off the
    // network although the DOCTYPE names its DTD by URL. On failure the whole file is shown.
    EXPECT_EQ(RunTool({"xmllint", "--noout", "--nonet", path.c_str()}), 0) << ReadFile(path);
    const std::string png = dir + "/mixed.png";
    EXPECT_EQ(RunTool({"rsvg-convert", "-o", png.c_str(), path.c_str()}), 0);
    struct stat st{};
    EXPECT_EQ(stat(png.c_str(), &st), 0);
    // A zero exit status alone could hide a missing picture, so the PNG must also exist and have
    // contents.
    EXPECT_GT(st.st_size, 0);
}

TEST(SvgWriter, OutputReadsBackThroughOurReader)
{
    LVectorImage image;
    BuildMixedImage(image);
    LProcessInterfaceVoid job;
    LStringLongTemplate<char> out;
    ASSERT_EQ(LVectorImageSaveSVG(job, out, image), LProcessResultSuccess);
    LInputStreamBuffer stream(out.GetBuffer(), out.GetLength());
    LVectorImage back;
    ASSERT_EQ(LVectorImageLoadSVG(job, stream, back, 96), LProcessResultSuccess);
    // Indexed by element type; the range check in the loop keeps a type outside 0 to 9 from
    // writing past the array.
    int counts[10] = {};
    for (const LVectorImageElement* e = back.first; e; e = e->next)
        if (e->type >= 0 && e->type < 10) ++counts[e->type];
    EXPECT_EQ(counts[LVectorImageElementTypeRect], 1);
    EXPECT_EQ(counts[LVectorImageElementTypeCircle], 1);
    EXPECT_EQ(counts[LVectorImageElementTypePolygon], 1);
    EXPECT_EQ(counts[LVectorImageElementTypePolyline], 1);
    EXPECT_EQ(counts[LVectorImageElementTypePath], 1);
    EXPECT_EQ(counts[LVectorImageElementTypeImage], 1);
    EXPECT_EQ(back.viewBox[2], 120);
    const LVectorImageElement* first = back.first;
    ASSERT_NE(first, nullptr);
    // Has to hold before the cast below, which does not check the type itself; a wrong kind ends
    // the test here.
    ASSERT_EQ(first->type, LVectorImageElementTypeRect);
    const auto& r = static_cast<const LVectorImageRect&>(*first);
    EXPECT_FLOAT_EQ(r.width.value, 50);
    EXPECT_EQ(r.fill.brush.type, kLBrushInfoLinear);
}

}  // namespace

TEST(SvgWriter, RadialStopsCountFromTheCentreAndUnequalRadiiSqueezeTheCircle)
{
    LVectorImage image;
    LVectorImageRect* r = Rect(0, 0, 40, 20);
    LBrushInfo& b = r->fill.brush;
    b.type = kLBrushInfoRadial;
    // Centre (20,10) with radii 20 and 10. The written circle has radius 20 around the origin, and
    // the matrix squeezes y by 10 / 20 = 0.5 and moves it to the centre.
    b.geometry[0] = 20, b.geometry[1] = 10, b.geometry[2] = 20, b.geometry[3] = 10;
    // From the rim: green at the rim, white at the centre.
    b.stopCount = 2;
    b.stopOffsets[0] = 0, b.stopOffsets[1] = 0.75f;
    b.stopColours[0] = LGuiColorAlpha(0, 0x8000, 0);
    b.stopColours[1] = LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00);
    image.Append(r);
    const std::string s = Svg(image);
    // Brush offsets run from the rim and SVG offsets from the centre, so each becomes 1 - offset:
    // 0.75 turns into 0.25 and 0 into 1. The order is reversed as well, since SVG wants offsets
    // that do not decrease.
    EXPECT_NE(s.find("r='20.000000' spreadMethod='pad' "
                     "gradientTransform='matrix(1.000000,0.000000,0.000000,0.500000,20.000000,10.000000)'>"
                     "<stop offset='0.250000' stop-color='#ffffff' stop-opacity='1.000000'/>"
                     "<stop offset='1.000000' stop-color='#008000' stop-opacity='1.000000'/></radialGradient>"),
              std::string::npos)
        << s;
}

TEST(SvgWriter, ClipKeepsItsFiguresWholeAndItsRule)
{
    LVectorImage image;
    LVectorImageRect* r = Rect(0, 0, 50, 50);
    r->clipPath.AddRectangle(0, 0, 40, 40);
    // Fill mode 1 is the one written as clip-rule='nonzero'. The rectangle comes out as a closed
    // path, one M, three L and a Z.
    r->clipPath.SetFillMode(1);
    image.Append(r);
    const std::string s = Svg(image);
    EXPECT_NE(s.find("<clipPath id='ClipPath000001' clip-rule='nonzero'><path d=' M0.000000,0.000000 "
                     "L40.000000,0.000000 L40.000000,40.000000 L0.000000,40.000000Z'/></clipPath>"),
              std::string::npos)
        << s;
}

// What the reader takes from a picture comes back when the written text is read again: the
// dash offset, the focal point of a radial gradient (also of an elliptic one) and the groups
// faded as a whole.
TEST(SvgWriter, ReadWriteReadKeepsDashOffsetFocalPointAndGroups)
{
    // Gradient e becomes elliptic through its transform, which maps y to 50 + 0.5 * (y - 50): the
    // centre stays at (50,50), the radii become 40 and 20, and the focal point (40,70) moves to
    // (40,60). The circle's own opacity lies inside the faded group.
    const std::string source =
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'><defs>"
        "<radialGradient id='r' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='40' fx='30' fy='60'>"
        "<stop offset='0' stop-color='white'/><stop offset='1' stop-color='blue'/></radialGradient>"
        "<radialGradient id='e' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='40' fx='40' fy='70'"
        " gradientTransform='translate(0 50) scale(1 0.5) translate(0 -50)'>"
        "<stop offset='0' stop-color='white'/><stop offset='1' stop-color='red'/></radialGradient></defs>"
        "<g opacity='0.5'><rect width='90' height='90' fill='url(#r)' stroke='black' stroke-dasharray='5 3'"
        " stroke-dashoffset='2.5'/><circle cx='50' cy='50' r='40' fill='url(#e)' opacity='0.25'/></g></svg>";
    LProcessInterfaceVoid job;
    LVectorImage first, second;
    LInputStreamBuffer in(source.data(), source.size());
    ASSERT_EQ(LVectorImageLoadSVG(job, in, first, 96), LProcessResultSuccess);
    const std::string written = Svg(first);
    LInputStreamBuffer again(written.data(), written.size());
    ASSERT_EQ(LVectorImageLoadSVG(job, again, second, 96), LProcessResultSuccess);
    const LVectorImageElement* a = first.first;
    const LVectorImageElement* b = second.first;
    for (int i = 0; i < 2; ++i, a = a->next, b = b->next) {
        SCOPED_TRACE(i);
        // Ends the test if either reading has fewer than two elements, before the pointers are
        // used.
        ASSERT_TRUE(a && b);
        const auto& x = static_cast<const LVectorImageShape&>(*a);
        const auto& y = static_cast<const LVectorImageShape&>(*b);
        EXPECT_FLOAT_EQ(x.stroke.dashOffset, y.stroke.dashOffset);
        ASSERT_TRUE(x.fill.brush.hasFocal);
        ASSERT_TRUE(y.fill.brush.hasFocal);
        // A small tolerance, as the focal point of an elliptic gradient passes through a matrix
        // and decimal text on its way.
        EXPECT_NEAR(x.fill.brush.focal[0], y.fill.brush.focal[0], 1e-3);
        EXPECT_NEAR(x.fill.brush.focal[1], y.fill.brush.focal[1], 1e-3);
        // Equal sizes are required first, because the loop indexes both arrays by the size of one.
        ASSERT_EQ(x.groupOpacities.size, y.groupOpacities.size);
        for (uint64_t k = 0; k < x.groupOpacities.size; ++k)
            EXPECT_FLOAT_EQ(x.groupOpacities[k], y.groupOpacities[k]);
        EXPECT_EQ(x.groupsClosed, y.groupsClosed);
    }
    // The loop compares the two readings with each other and would miss a value lost in both. From
    // here on the first reading and the written text are checked against the source's own numbers.
    EXPECT_FLOAT_EQ(static_cast<const LVectorImageShape*>(first.first)->stroke.dashOffset, 2.5f);
    EXPECT_EQ(first.first->groupOpacities.size, 1u);
    // The rect opens the outer group and the circle ends two: the one made for its own opacity of
    // 0.25 and the outer one of 0.5.
    EXPECT_EQ(first.first->next->groupsClosed, 2u);
    EXPECT_NE(written.find("stroke-dashoffset='2.500000'"), std::string::npos);
    EXPECT_NE(written.find("fx='30.000000' fy='60.000000'"), std::string::npos);
}

// Inputs the round-trip fuzzer found changing at a save stay as regression cases.
TEST(SvgWriter, KeptFuzzInputsKeepThemselvesThroughTheirSaves)
{
    const std::string folder = std::string(VG_TEST_DATA) + "/fuzz";
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The folder may hold inputs for other fuzzers; a match at position 0 picks those whose
        // names start with the prefix.
        if (entry.path().filename().string().rfind("svgroundtrip-", 0) != 0) continue;
        SCOPED_TRACE(entry.path().string());
        ++kept;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        EXPECT_TRUE(vgfuzz::SVGRoundTripHolds(reinterpret_cast<const uint8_t*>(data.data()), data.size(), why))
            << why;
    }
    // Without a lower bound, an empty folder or renamed inputs would let the test pass having
    // checked nothing.
    EXPECT_GE(kept, 10);
}

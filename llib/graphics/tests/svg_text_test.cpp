#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/svgreader.h"
#include "llib/graphics/svgtext.h"
#include "llib/graphics/vectorimage.h"
#include "llib/gui/richtextarea.h"

// Caches that fontconfig and Pango keep for the life of the process (text is measured while
// reading) are not leaks of ours. Weak, so that another file of this program may give the list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpango\n";
}

namespace {

const char* const kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"200\" height=\"200\">";

// Every character is half the font size wide and one font size high, whatever the family, so
// that the layout can be checked exactly. It records the fonts it was asked for.
class FixedMeasurer final : public LRichTextMeasurer {
public:
    void Lock() override {}
    void Unlock() override {}
    void SetFont(const LFontAttributes& attributes) override
    {
        font = attributes;
        fonts.push_back(attributes);
    }
    void MeasureText(float& width, float& height, const char*, uint64_t characterCount) override
    {
        width = float(characterCount) * font.size / 2;
        height = font.size;
    }
    void MeasureCharacters(const char*, uint64_t, float*, float*) override {}
    float GetAscent() override { return font.size * 0.8f; }
    float GetDescent() override { return font.size * 0.2f; }

    LFontAttributes font;
    std::vector<LFontAttributes> fonts;
};

class SVGText : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = GetDefaultMeasurer();
        LRichTextSetDefaultMeasurer(&measurer);
    }
    void TearDown() override { LRichTextSetDefaultMeasurer(previous); }

    // Loads kHead + body + "</svg>" and expects success.
    void Load(const std::string& body)
    {
        const std::string text = std::string(kHead) + body + "</svg>";
        LInputStreamBuffer stream(text.data(), text.size());
        LProcessInterfaceVoid job;
        ASSERT_EQ(LVectorImageLoadSVG(job, stream, *image, 96), LProcessResultSuccess) << body;
    }

    std::vector<const LVectorImageText*> Texts() const
    {
        std::vector<const LVectorImageText*> out;
        for (const LVectorImageElement* e = image->first; e; e = e->next)
            if (e->type == LVectorImageElementTypeText) out.push_back(static_cast<const LVectorImageText*>(e));
        return out;
    }

    // Every segment of every text, in order.
    std::vector<const LVectorImageTextSegment*> Segments() const
    {
        std::vector<const LVectorImageTextSegment*> out;
        for (const LVectorImageText* t : Texts())
            for (const LVectorImageElement* s = t->segments; s; s = s->next)
                out.push_back(static_cast<const LVectorImageTextSegment*>(s));
        return out;
    }

    FixedMeasurer measurer;
    LRichTextMeasurer* previous = nullptr;
    std::unique_ptr<LVectorImage> image = std::make_unique<LVectorImage>();
};

struct SegmentCase {
    const char* name;
    std::string body;
    std::vector<std::string> texts;
    std::vector<float> xs;
    std::vector<float> ys;
};

// Font size 20: every character is 10 wide.
TEST_F(SVGText, LaysOutPositionsAnchorsAndContinuations)
{
    const std::string f = " font-family=\"DejaVu Sans\" font-size=\"20\"";
    const std::vector<SegmentCase> cases = {
        {"white space", "<text" + f + ">  Hello\n   World  </text>", {"Hello World"}, {0}, {0}},
        {"x and y", "<text x=\"10\" y=\"20\"" + f + ">AB</text><text" + f + ">C</text>", {"AB", "C"}, {10, 0}, {20, 0}},
        {"anchor middle", "<text x=\"100\" text-anchor=\"middle\"" + f + ">ABCD</text>", {"ABCD"}, {80}, {0}},
        {"anchor end", "<text x=\"100\" y=\"5\" text-anchor=\"end\"" + f + ">ABCD</text>", {"ABCD"}, {60}, {5}},
        // Each value of a list places one character; the first tspan takes what the text left,
        // and what it leaves is not handed back.
        {"x list places characters", "<text x=\"10 30 50\"" + f + ">ABCD<tspan>E</tspan></text>",
         {"A", "B", "CD", "E"},
         {10, 30, 50, 70},
         {0, 0, 0, 0}},
        {"x list rest goes on to the tspan",
         "<text x=\"10 30 50\"" + f + ">A<tspan>BC</tspan><tspan>E</tspan></text>",
         {"A", "B", "C", "E"},
         {10, 30, 50, 60},
         {0, 0, 0, 0}},
        // A value belongs to one character among all those of the element that gives it: a
        // tspan's own value wins for its characters and uses up the text's value for them too.
        {"own x uses up the text's value",
         "<text x=\"10 30 50 70\"" + f + ">A<tspan x=\"100\">B</tspan>CD</text>",
         {"A", "B", "C", "D"},
         {10, 100, 50, 70},
         {0, 0, 0, 0}},
        {"nearest list wins in nested tspans",
         "<text x=\"10 30 50 70 90\"" + f + ">A<tspan x=\"100 120\">B<tspan>CD</tspan></tspan>E</text>",
         {"A", "B", "C", "D", "E"},
         {10, 100, 120, 70, 90},
         {0, 0, 0, 0, 0}},
        {"dy list across a tspan", "<text dy=\"1 2 3\"" + f + ">A<tspan dy=\"10\">B</tspan>CD</text>",
         {"A", "B", "CD"},
         {0, 10, 20},
         {1, 11, 14}},
        // The anchor moves a whole text chunk: the characters from one absolute position to the
        // next, across tspans.
        {"anchor moves the whole chunk",
         "<text x=\"100\" text-anchor=\"middle\"" + f + ">AB<tspan>CD</tspan></text>",
         {"AB", "CD"},
         {80, 100},
         {0, 0}},
        {"an absolute position starts a chunk",
         "<text x=\"100\" text-anchor=\"end\"" + f + ">AB<tspan x=\"50\">C</tspan>D</text>",
         {"AB", "C", "D"},
         {80, 30, 40},
         {0, 0, 0}},
        {"tspans continue", "<text x=\"5\" y=\"7\"" + f + ">AB<tspan>CD</tspan><tspan dy=\"3\">EF</tspan></text>",
         {"AB", "CD", "EF"},
         {5, 25, 45},
         {7, 7, 10}},
        {"loose text after a tspan", "<text x=\"5\"" + f + ">AB<tspan>CD</tspan>EF</text>",
         {"AB", "CD", "EF"},
         {5, 25, 45},
         {0, 0, 0}},
        {"loose text before any tspan is not placed", "<text" + f + ">AB<a>X</a>GH</text>", {"AB"}, {0}, {0}},
        {"dx and dy apply per character",
         "<text x=\"1\" y=\"2\" dx=\"4 9\" dy=\"6\"" + f + ">AB<tspan>CD</tspan></text>",
         {"A", "B", "CD"},
         {5, 24, 34},
         {8, 8, 8}},
        {"use of a text draws it", "<defs><text id=\"t\" x=\"3\"" + f + ">Q</text></defs><use xlink:href=\"#t\"/>",
         {"Q"},
         {3},
         {0}},
        {"tref places the referenced text at its own position",
         "<defs><text id=\"t\"" + f + ">Hi</text></defs><text x=\"3\"" + f + ">A<tref xlink:href=\"#t\"/></text>",
         {"A", "Hi"},
         {3, 13},
         {0, 0}},
        {"text inside defs is not drawn", "<defs><text" + f + ">AB</text></defs>", {}, {}, {}},
        {"text inside a clip path adds no text",
         "<defs><clipPath id=\"c\"><text" + f + ">AB</text></clipPath></defs>"
         "<rect width=\"5\" height=\"5\" clip-path=\"url(#c)\"/>",
         {},
         {},
         {}},
        {"unknown tref draws nothing", "<text" + f + "><tref xlink:href=\"#none\"/></text>", {}, {}, {}},
        // White space between the pieces of one text is one space, unless an x places the piece.
        {"spaces between pieces",
         "<text x=\"5\"" + f + ">One <tspan>two</tspan> three<tspan x=\"150\"> four</tspan></text>",
         {"One", " two", " three", "four"},
         {5, 35, 75, 150},
         {0, 0, 0, 0}},
        {"empty text draws nothing", "<text" + f + ">   \n  </text>", {}, {}, {}},
        // White space alone between two tspans is a space too; without any they run together.
        {"space alone between tspans", "<text x=\"5\"" + f + "><tspan>AB</tspan> <tspan>CD</tspan></text>",
         {"AB", " CD"},
         {5, 25},
         {0, 0}},
        {"line break between tspans",
         "<text x=\"5\"" + f + "><tspan>AB</tspan>\n    <tspan>CD</tspan><tspan>EF</tspan></text>",
         {"AB", " CD", "EF"},
         {5, 25, 55},
         {0, 0, 0}},
        // xml:space is not read: "preserve" collapses white space as without it.
        {"xml:space is ignored",
         "<text x=\"5\" xml:space=\"preserve\"" + f + "> A\tB\nC  D <tspan>EF</tspan>  <tspan>GH</tspan></text>",
         {"A BC D", " EF", " GH"},
         {5, 65, 95},
         {0, 0, 0}},
        // white-space pre keeps every blank where it stands, also those of a piece placed by an x;
        // line ends become spaces. Inherited, and undone by normal (the line end between the
        // tspans is white space between pieces).
        {"white-space pre keeps blanks",
         "<g white-space=\"pre\"><text x=\"5\"" + f + ">  A \nB <tspan x=\"150\"> C</tspan>\n<tspan "
         "white-space=\"normal\">  D  E </tspan></text></g>",
         {"  A  B ", " C", " D E"},
         {5, 150, 170},
         {0, 0, 0}},
        {"white-space pre in a style, a blank alone", "<text x=\"5\" style=\"white-space:pre\"" + f +
         ">A<tspan x=\"50\"> </tspan></text>",
         {"A", " "},
         {5, 50},
         {0, 0}},
        // Positions are lengths: em of the font size, absolute units, percentages of the viewport.
        {"positions with units", "<text x=\"2em\" y=\"1in\"" + f + ">AB<tspan x=\"10%\" y=\"25.4mm 5\">C</tspan></text>",
         {"AB", "C"},
         {40, 20},
         {96, 96}},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        image = std::make_unique<LVectorImage>();
        Load(c.body);
        const auto segments = Segments();
        ASSERT_EQ(segments.size(), c.texts.size());
        for (size_t i = 0; i < segments.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_STREQ(segments[i]->text, c.texts[i].c_str());
            EXPECT_FLOAT_EQ(segments[i]->x, c.xs[i]);
            EXPECT_FLOAT_EQ(segments[i]->y, c.ys[i]);
        }
    }
}

TEST_F(SVGText, LongTextIsCutIntoPiecesPlacedOneAfterAnother)
{
    Load("<text x=\"2\" font-size=\"2\">" + std::string(600, 'a') + "</text>");
    const auto segments = Segments();
    ASSERT_EQ(segments.size(), 3u);
    const size_t lengths[] = {259, 259, 82};
    float x = 2;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(strlen(segments[i]->text), lengths[i]);
        EXPECT_FLOAT_EQ(segments[i]->x, x);
        x += float(lengths[i]);  // one unit a character
    }
    ASSERT_EQ(Texts().size(), 1u);
}

TEST_F(SVGText, PiecesKeepMultiByteCharactersWhole)
{
    // 258 bytes, then a two-byte character that would straddle the cut.
    Load("<text>" + std::string(258, 'a') + "\xC3\xA9" + "b</text>");
    const auto segments = Segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(strlen(segments[0]->text), 258u);
    EXPECT_STREQ(segments[1]->text, "\xC3\xA9" "b");
}

TEST_F(SVGText, FontComesFromTheStateAndReachesTheMeasurer)
{
    Load("<text font-family=\"DejaVu Sans\" font-size=\"13\" font-weight=\"600\" font-style=\"italic\" "
         "text-decoration=\"underline\">A</text>"
         "<defs><path id=\"p\" d=\"M0,0 L100,0\"/></defs>"
         "<text font-weight=\"600\"><textPath xlink:href=\"#p\">B</textPath></text>"
         "<text font-weight=\"700\"><textPath xlink:href=\"#p\">C</textPath></text>");
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_STREQ(texts[0]->font.name, "DejaVu Sans");
    EXPECT_FLOAT_EQ(texts[0]->font.size, 13);
    EXPECT_EQ(texts[0]->font.unitKind, LFontUnitDrawing);
    EXPECT_EQ(texts[0]->font.style, LFontStyleBold | LFontStyleItalic | LFontStyleUnderline);
    EXPECT_EQ(texts[1]->font.style & LFontStyleBold, 0);  // 600 is not bold on a path
    EXPECT_EQ(texts[2]->font.style & LFontStyleBold, LFontStyleBold);
    ASSERT_FALSE(measurer.fonts.empty());
    EXPECT_STREQ(measurer.fonts.front().name, "DejaVu Sans");
}

// A family list is the font's name as it stands; text-decoration is a list of lines.
TEST_F(SVGText, FamilyListAndDecorationList)
{
    Load("<text font-family=\"Nowhere, sans-serif\" text-decoration=\"underline line-through\">A</text>"
         "<text font-family=\"\" text-decoration=\"line-through\">B<tspan text-decoration=\"none\">C</tspan></text>");
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_STREQ(texts[0]->font.name, "Nowhere, sans-serif");
    EXPECT_EQ(texts[0]->font.style, LFontStyleUnderline | LFontStyleStrikeThrough);
    EXPECT_STREQ(texts[1]->font.name, "");
    EXPECT_EQ(texts[1]->font.style, LFontStyleStrikeThrough);
    EXPECT_EQ(texts[2]->font.style, 0);
}

TEST_F(SVGText, AnchorAttributeIsAppliedAfterTheStyle)
{
    std::ifstream in(std::string(VG_TEST_DATA) + "/svg/text-anchor-order.svg", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    ASSERT_FALSE(text.empty());
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    ASSERT_EQ(LVectorImageLoadSVG(job, stream, *image, 96), LProcessResultSuccess);
    const auto segments = Segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_FLOAT_EQ(segments[0]->x, 100);  // start: the attribute wins
    EXPECT_FLOAT_EQ(segments[1]->x, 60);   // end, from the style
}

// Every character of a turned text turns about its own place.
TEST_F(SVGText, RotateListsGiveEachCharacterItsAngle)
{
    Load("<text x=\"10\" font-family=\"DejaVu Sans\" font-size=\"20\" rotate=\"30 45\">ABC</text>");
    const auto turned = Segments();
    ASSERT_EQ(turned.size(), 3u);
    const float expected[][2] = {{10, 30}, {20, 45}, {30, 45}};  // the last value goes on
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(turned[i]->text, std::string(1, char('A' + i)).c_str());
        EXPECT_FLOAT_EQ(turned[i]->x, expected[i][0]);
        EXPECT_FLOAT_EQ(turned[i]->rotation, expected[i][1]);
    }
    image = std::make_unique<LVectorImage>();

    // Characters past the end of the list, in tspans too, take its last value; a tspan's own
    // list wins for its characters, and its last value ends with it.
    const struct {
        const char* body;
        std::vector<float> angles;
    } cases[] = {
        {"<text rotate=\"30 45\">A<tspan>B</tspan><tspan>C</tspan></text>", {30, 45, 45}},
        {"<text rotate=\"10\">A<tspan rotate=\"20 30\">BCD</tspan>E</text>", {10, 20, 30, 30, 10}},
        {"<text rotate=\"10 20 30 40\">A<tspan rotate=\"5\">B</tspan>CD</text>", {10, 5, 30, 40}},
        {"<text>A<tspan rotate=\"0 15\">BC</tspan>D</text>", {0, 0, 15, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        image = std::make_unique<LVectorImage>();
        Load(c.body);
        const auto segments = Segments();
        std::vector<float> angles;
        for (const LVectorImageTextSegment* s : segments) angles.push_back(s->rotation);
        EXPECT_EQ(angles, c.angles);
    }
}

TEST_F(SVGText, TextOnAPathFollowsThePath)
{
    // Font size 20: each character is 10 wide.
    Load("<defs><path id=\"p\" d=\"M0,0 L20,0 L20,100\"/></defs>"
         "<text font-size=\"20\"><textPath xlink:href=\"#p\">ABCD</textPath></text>");
    const auto segments = Segments();
    ASSERT_EQ(segments.size(), 4u);
    struct Expected {
        const char* text;
        float x, y, angle;
    };
    const Expected expected[] = {{"A", 0, 0, 0}, {"B", 10, 0, 0}, {"C", 20, 0, 90}, {"D", 20, 10, 90}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(segments[i]->text, expected[i].text);
        EXPECT_NEAR(segments[i]->x, expected[i].x, 1e-4);
        EXPECT_NEAR(segments[i]->y, expected[i].y, 1e-4);
        EXPECT_NEAR(segments[i]->rotation, expected[i].angle, 1e-4);
    }
}

TEST_F(SVGText, TextFollowsACurvedPath)
{
    // A quarter circle of radius 100 from (100, 0) to (0, 100), made of one cubic curve.
    Load("<defs><path id=\"p\" d=\"M100,0 C100,55.22848 55.22848,100 0,100\"/></defs>"
         "<text font-size=\"2\"><textPath xlink:href=\"#p\">ABC</textPath></text>");
    const auto segments = Segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_NEAR(segments[0]->x, 100, 0.05);
    EXPECT_NEAR(segments[0]->y, 0, 0.05);
    EXPECT_NEAR(segments[0]->rotation, 90, 1);
    EXPECT_NEAR(segments[2]->y, 2, 0.05);  // two units along the arc
}

TEST_F(SVGText, CharactersBeyondThePathEndAreLeftOut)
{
    Load("<defs><path id=\"p\" d=\"M0,0 L24,0\"/></defs>"
         "<text font-size=\"20\"><textPath xlink:href=\"#p\">ABCD</textPath></text>");
    const auto segments = Segments();
    ASSERT_EQ(segments.size(), 2u);  // the centre of C, at 25, lies past the end
    EXPECT_STREQ(segments[1]->text, "B");
}

TEST_F(SVGText, UnknownOrCyclicReferencesDrawNothingAndLoadGoesOn)
{
    Load("<text><textPath xlink:href=\"#none\">AB</textPath></text>"
         "<text id=\"t\"><tref xlink:href=\"#t\"/></text>"
         "<rect width=\"5\" height=\"5\"/>");
    EXPECT_TRUE(Segments().empty());
    ASSERT_NE(image->first, nullptr);
    EXPECT_EQ(image->last->type, LVectorImageElementTypeRect);
}

// A gradient in bounding-box units spans the text's own box: its width, from the ascent above
// the baseline to the descent below it, moved by the anchor.
TEST_F(SVGText, GradientsSpanTheTextBox)
{
    const struct {
        const char* anchor;
        float left, right;
    } cases[] = {{"start", 10, 50}, {"middle", -10, 30}, {"end", -30, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        image = std::make_unique<LVectorImage>();
        Load(std::string("<defs><linearGradient id=\"h\"><stop offset=\"0\"/><stop offset=\"1\"/></linearGradient>"
                         "<linearGradient id=\"v\" x2=\"0\" y2=\"1\"><stop offset=\"0\"/><stop offset=\"1\"/>"
                         "</linearGradient></defs><text x=\"10\" y=\"30\" font-size=\"20\" fill=\"url(#h)\" "
                         "text-anchor=\"") +
             c.anchor + "\">ABCD</text><text y=\"30\" font-size=\"20\" fill=\"url(#v)\">A</text>");
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->fill.brush.type, kLBrushInfoLinear);
        EXPECT_FLOAT_EQ(texts[0]->fill.brush.geometry[0], c.left);
        EXPECT_FLOAT_EQ(texts[0]->fill.brush.geometry[2], c.right);
        EXPECT_FLOAT_EQ(texts[1]->fill.brush.geometry[1], 14);  // 30 less the ascent of 16
        EXPECT_FLOAT_EQ(texts[1]->fill.brush.geometry[3], 34);  // and the descent of 4
    }
    // Over the box of the whole text, its tspans and later chunks included, in every piece.
    image = std::make_unique<LVectorImage>();
    Load("<defs><linearGradient id=\"h\"><stop offset=\"0\"/><stop offset=\"1\"/></linearGradient></defs>"
         "<text x=\"10\" y=\"30\" font-size=\"20\" fill=\"url(#h)\">AB<tspan font-size=\"40\">C</tspan>"
         "<tspan x=\"100\">D</tspan></text>");
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    for (const LVectorImageText* text : texts) {
        EXPECT_EQ(text->fill.brush.type, kLBrushInfoLinear);
        EXPECT_FLOAT_EQ(text->fill.brush.geometry[0], 10);
        EXPECT_FLOAT_EQ(text->fill.brush.geometry[2], 110);
    }
}

// A clip path's text joins the clip as glyph outlines, laid out as drawn text is: moved by its
// positions, anchor and transform.
TEST_F(SVGText, TextInAClipPathJoinsTheClipOutline)
{
    const auto clipOf = [&](const std::string& text, LBoundingBox2T<float>& box) {
        image = std::make_unique<LVectorImage>();
        Load("<defs><clipPath id=\"c\">" + text + "</clipPath></defs><rect width=\"5\" height=\"5\" clip-path=\"url(#c)\"/>");
        EXPECT_TRUE(Texts().empty());
        ASSERT_NE(image->first, nullptr);
        ASSERT_EQ(image->first->type, LVectorImageElementTypeRect);
        const LGraphicsPath& clip = image->first->clipPath;
        ASSERT_FALSE(clip.IsEmpty());
        for (const LGraphicsPathSegment* s = clip.first; s; s = s->next)
            EXPECT_NE(s->type, LGraphicsPathSegmentText);  // outlines, not text to lay out later
        box = clip.GetBounds();
    };
    const std::string font = " font-family=\"DejaVu Sans\" font-size=\"16\"";
    LBoundingBox2T<float> plain;
    clipOf("<text x=\"20\" y=\"30\"" + font + ">AB</text>", plain);
    // The glyphs start near x.
    EXPECT_GT(plain.left, 19);
    EXPECT_LT(plain.left, 22);
    const struct {
        const char* what;
        std::string text;
        float dx, dy;  // from the plain outline
    } cases[] = {
        {"transform", "<text x=\"20\" y=\"30\" transform=\"translate(40 5)\"" + font + ">AB</text>", 40, 5},
        {"dy", "<text x=\"20\" y=\"30\" dy=\"7\"" + font + ">AB</text>", 0, 7},
        {"anchor end", "<text x=\"20\" y=\"30\" text-anchor=\"end\"" + font + ">AB</text>", -16, 0},
        {"tspan", "<text x=\"20\" y=\"30\"" + font + "><tspan dx=\"3\" dy=\"-2\">AB</tspan></text>", 3, -2},
        {"leading blank", "<text x=\"12\" y=\"30\"" + font + ">X<tspan fill=\"red\"> AB</tspan></text>", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LBoundingBox2T<float> box;
        clipOf(c.text, box);
        if (strcmp(c.what, "leading blank") == 0) {
            // X and the blank are 16 wide: AB's outline lands where the plain one does.
            EXPECT_NEAR(box.right, plain.right, 0.01);
            continue;
        }
        EXPECT_NEAR(box.left, plain.left + c.dx, 0.01);
        EXPECT_NEAR(box.right, plain.right + c.dx, 0.01);
        EXPECT_NEAR(box.top, plain.top + c.dy, 0.01);
        EXPECT_NEAR(box.bottom, plain.bottom + c.dy, 0.01);
    }
    // A turned character turns about its place: a quarter turn lays it on its back, below and
    // to the right of (x, y).
    LBoundingBox2T<float> upright, turned;
    clipOf("<text x=\"20\" y=\"30\"" + font + ">A</text>", upright);
    clipOf("<text x=\"20\" y=\"30\" rotate=\"90\"" + font + ">A</text>", turned);
    EXPECT_NEAR(turned.bottom - turned.top, upright.right - upright.left, 0.01);
    EXPECT_NEAR(turned.right - turned.left, upright.bottom - upright.top, 0.01);
    EXPECT_NEAR(turned.top - 30, upright.left - 20, 0.01);
    EXPECT_NEAR(turned.right - 20, 30 - upright.top, 0.01);
}

TEST_F(SVGText, TextPathInAClipPathKeepsTheClipGeometry)
{
    Load("<defs><path id=\"p\" d=\"M0,0 L100,0\"/>"
         "<clipPath id=\"c\"><rect x=\"1\" y=\"1\" width=\"8\" height=\"8\"/>"
         "<text><textPath xlink:href=\"#p\">AB</textPath></text></clipPath></defs>"
         "<rect width=\"50\" height=\"50\" clip-path=\"url(#c)\"/>");
    ASSERT_NE(image->first, nullptr);
    const LGraphicsPath& clip = static_cast<const LVectorImageShape*>(image->first)->clipPath;
    ASSERT_FALSE(clip.IsEmpty());
    const LBoundingBox2T<float> box = clip.GetBounds();
    EXPECT_FLOAT_EQ(box.left, 1);
    EXPECT_FLOAT_EQ(box.right, 9);
}

TEST_F(SVGText, PendingPositionsCopiedToManyChildrenRunOutOfBudget)
{
    std::string xs;
    for (int i = 0; i < 20000; ++i) xs += "1 ";
    std::string body = "<text x=\"" + xs + "\">A";
    for (int i = 0; i < 5000; ++i) body += "<tspan/>";
    body += "</text>";
    const std::string text = std::string(kHead) + body + "</svg>";
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    LSVGReader<LInputStreamBuffer> reader(stream, 96);
    LSVGReaderLimits limits;
    limits.workBudget = 1000000;  // far below the 100 million copies the document asks for
    reader.SetLimits(limits);
    ASSERT_EQ(reader.Open(job), LProcessResultSuccess);
    EXPECT_EQ(reader.Read(job, image.get()), LProcessResultFailure);
}

TEST(SVGTextPathPoint, PointAtADistanceAlongAPolyline)
{
    LArray<LPointTemplate<float> > points(3);
    points[0] = LPointTemplate<float>(0, 0);
    points[1] = LPointTemplate<float>(10, 0);
    points[2] = LPointTemplate<float>(10, 10);
    struct Case {
        float distance;
        float x, y, tx, ty, nx, ny, angle;
    };
    const Case cases[] = {
        {15, 10, 5, 0, 1, 1, 0, 90},
        {0, 0, 0, 1, 0, 0, -1, 0},
        {10, 10, 0, 1, 0, 0, -1, 0},  // the end of the first segment belongs to it
        {20, 10, 10, 0, 1, 1, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        LSVGPathPointF p;
        ASSERT_TRUE(LSVGGetPathPointFromDistance(p, points, 3, c.distance));
        EXPECT_NEAR(p.x, c.x, 1e-5);
        EXPECT_NEAR(p.y, c.y, 1e-5);
        EXPECT_NEAR(p.tx, c.tx, 1e-5);
        EXPECT_NEAR(p.ty, c.ty, 1e-5);
        EXPECT_NEAR(p.nx, c.nx, 1e-5);
        EXPECT_NEAR(p.ny, c.ny, 1e-5);
        EXPECT_NEAR(p.angle, c.angle, 1e-4);
    }
    LSVGPathPointF untouched;
    untouched.x = 77;
    EXPECT_FALSE(LSVGGetPathPointFromDistance(untouched, points, 3, 20.5f));
    EXPECT_FALSE(LSVGGetPathPointFromDistance(untouched, points, 1, 0));
    EXPECT_FLOAT_EQ(untouched.x, 77);
}

TEST(SVGTextPathPoint, AnglesCoverEveryQuadrant)
{
    struct Case {
        float vx, vy, angle;
    };
    const Case cases[] = {{1, 0, 0}, {1, 1, 45}, {0, 1, 90}, {-1, 1, 135}, {-1, 0, -180}, {-1, -1, -135},
                          {0, -1, -90}, {1, -1, -45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        LArray<LPointTemplate<float> > points(2);
        points[0] = LPointTemplate<float>(0, 0);
        points[1] = LPointTemplate<float>(c.vx, c.vy);
        LSVGPathPointF p;
        ASSERT_TRUE(LSVGGetPathPointFromDistance(p, points, 2, 0.5f));
        EXPECT_NEAR(p.angle, c.angle, 1e-4);
    }
}

TEST(SVGTextWhiteSpace, CondensesAndTrims)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"  Hello\n   World  ", "Hello World"},
        {"a\tb", "a b"},
        {"a\nb", "ab"},  // line feeds go, they do not become spaces
        {"\x01\x02x\x03y\x1f", "x y"},
        {" \n\t ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        LStringLongTemplate<char> s(c.in);
        LSVGHandleWhiteSpace(s);
        EXPECT_STREQ(s.GetBuffer() ? s.GetBuffer() : "", c.out);
    }
}

} // namespace

// Opacity fades text as a whole, as it fades shapes: the text opens its own group and that of
// the group around; the fill keeps only its fill opacity.
TEST_F(SVGText, OpacityFadesTheText)
{
    Load("<g opacity=\"0.5\"><text opacity=\"0.25\" fill=\"red\" fill-opacity=\"0.8\" font-size=\"20\">A</text></g>");
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->fill.brush.colour.red, 0xff00);
    EXPECT_EQ(texts[0]->fill.brush.colour.alpha, 204);  // 255 x 0.8
    ASSERT_EQ(texts[0]->groupOpacities.size, 2u);
    EXPECT_FLOAT_EQ(texts[0]->groupOpacities[0], 0.5f);
    EXPECT_FLOAT_EQ(texts[0]->groupOpacities[1], 0.25f);
    EXPECT_EQ(texts[0]->groupsClosed, 2u);
}

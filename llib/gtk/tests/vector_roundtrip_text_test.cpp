// Text kept through the picture writer and the SVG reader, as a document keeps its pictures: each
// generated picture read, then written and read five times, draws the same, its texts the same
// from the second writing on, and the writer's text reads back into the segments it was written
// from.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "llib/gen/process.h"
#include "llib/graphics/vectorimagewriter.h"
#include "llib/gtk/textmeasurement.h"
#include "llib/gtk/vectorrender.h"
#include "vector_roundtrip.h"

namespace {

// kHead spells the same 240 out as text, so a change here has to be made there too.
constexpr int kSide = 240;

// Gives null when the text doesn't read, so callers have to assert the result before using it.
std::unique_ptr<LVectorImage> Read(const std::string& text)
{
    auto image = std::make_unique<LVectorImage>();
    if (VGReadSVGText(text, *image) != LProcessResultSuccess) return nullptr;
    return image;
}

// Every segment of every text with what places and draws it, one line each.
std::vector<std::string> Segments(const LVectorImage& image)
{
    // Walks only the top-level list of elements; a text held inside another element is not listed.
    // The font and anchor of the text are repeated for each segment and nothing marks where a text
    // ends, so one text that comes back as several gives the same lines, provided every segment
    // keeps its place and look.
    std::vector<std::string> out;
    for (const LVectorImageElement* e = image.first; e; e = e->next) {
        if (e->type != LVectorImageElementTypeText) continue;
        const auto& t = static_cast<const LVectorImageText&>(*e);
        for (const LVectorImageElement* s = t.segments; s; s = s->next) {
            const auto& g = static_cast<const LVectorImageTextSegment&>(*s);
            char line[700];
            // Two decimals let tiny rounding differences pass. A line longer than the buffer is
            // cut off, so differences past its end would not be seen.
            snprintf(line, sizeof line, "'%s' at %.2f,%.2f turned %.2f, '%s' %.2f style %u anchor %u", g.text,
                     double(g.x), double(g.y), double(g.rotation), t.font.name, double(t.font.size),
                     unsigned(t.font.style), unsigned(t.anchor));
            out.push_back(line);
        }
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// The root element is left open, and the user adds the body and the closing tag. Font family and
// size are set here for inheritance, so a dy of 1.2em in a case means 1.2 * 16 = 19.2 units: the
// lines of the multi-line case lie at 30, 49.2 and 68.4.
const std::string kHead = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                          "width='240' height='240' font-family='DejaVu Sans' font-size='16'>";

struct TextCase {
    const char* name;
    const char* body;
};

// The names become test names with every character other than a letter or digit turned into an
// underscore, so two names that differ only in punctuation would collide. Each body must give at
// least one top-level text segment, or its test stops early.
const TextCase kCases[] = {
    {"plain", "<text x='10' y='30'>Plain text</text>"},
    {"multi-line", "<text x='10' y='30'>First<tspan x='10' dy='1.2em'>Second</tspan><tspan x='10' dy='1.2em'>Third"
                   "</tspan></text>"},
    {"tspan baseline-shift", "<text x='10' y='60'>Base<tspan baseline-shift='super'>up</tspan> and "
                             "<tspan baseline-shift='-5'>down</tspan></text>"},
    {"tspan dominant-baseline", "<text x='10' y='60'>A<tspan dominant-baseline='middle'>mid</tspan>B</text>"},
    {"tspan alignment-baseline", "<text x='10' y='60'>A<tspan alignment-baseline='hanging'>hang</tspan>B</text>"},
    {"tspan text-anchor", "<text x='120' y='60' text-anchor='middle'>Mid<tspan x='120' dy='20' "
                          "text-anchor='end'>End</tspan><tspan x='120' dy='20' text-anchor='start'>Start</tspan></text>"},
    {"tspan visibility", "<text x='10' y='60'>Seen <tspan visibility='hidden'>hidden</tspan> seen</text>"},
    {"tspan link", "<text x='10' y='60'>Go <a xlink:href='#x'><tspan fill='blue'>there</tspan></a> now</text>"},
    {"link around text", "<a xlink:href='#x'><text x='10' y='60'>Linked</text></a>"},
    {"textPath", "<defs><path id='p' d='M20,150 C60,50 180,50 220,150'/></defs>"
                 "<text><textPath xlink:href='#p'>Along the curve</textPath></text>"},
    {"textPath mixed", "<defs><path id='p' d='M20,150 C60,50 180,50 220,150'/></defs>"
                       "<text><textPath xlink:href='#p'>One <tspan fill='red'>two</tspan> three</textPath></text>"},
    {"textPath between text", "<defs><path id='p' d='M20,150 C60,50 180,50 220,150'/></defs>"
                              "<text x='10' y='30'>Before <textPath xlink:href='#p' startOffset='20'>on <tspan "
                              "dy='-5' fill='red'>the</tspan> path</textPath> after</text>"},
    {"tref", "<defs><text id='t'>Referred</text></defs><text x='10' y='60'><tref xlink:href='#t'/></text>"},
    {"tref in tspan", "<defs><text id='t'>Referred  text</text></defs><text x='10' y='60'>A <tspan fill='red' "
                      "rotate='5'><tref xlink:href='#t'/></tspan> B</text>"},
    {"rotate list", "<text x='10' y='60' rotate='0 10 20 30'>Turned</text>"},
    {"rotate single", "<text x='10' y='60' rotate='15'>Leaning</text>"},
    {"x list", "<text x='10 30 50 70' y='60 70 80 90'>Step</text>"},
    {"anchor middle", "<text x='120' y='60' text-anchor='middle'>Centred</text>"},
    {"anchor end", "<text x='230' y='60' text-anchor='end'>Right</text>"},
    {"bold italic underline", "<text x='10' y='60' font-weight='bold' font-style='italic' "
                              "text-decoration='underline'>Styled</text>"},
    {"line-through", "<text x='10' y='60' text-decoration='line-through'>Struck</text>"},
    {"underline and line-through", "<text x='10' y='60' text-decoration='underline line-through'>Both</text>"},
    {"kept blanks", "<text x='10' y='60' white-space='pre'>  two  blanks </text>"},
    {"family list", "<text x='10' y='60' font-family='Nowhere Sans, DejaVu Serif, serif'>Family list</text>"},
    {"generic family", "<text x='10' y='60' font-family='monospace'>Generic</text>"},
    {"empty family", "<text x='10' y='60' font-family=''>Empty family</text>"},
    {"transformed", "<text x='10' y='60' transform='rotate(20 120 120)' fill='green'>Transformed</text>"},
    {"stroked", "<text x='10' y='80' font-size='40' fill='none' stroke='red'>Out</text>"},
    {"escaped", "<text x='10' y='60'>&lt;a&gt; &amp; 'b' \"c\"</text>"},
};

class VectorRoundTripText : public ::testing::TestWithParam<TextCase> {
protected:
    // Runs before each case, so any single one can be run alone through a filter without depending
    // on another having installed the two services.
    void SetUp() override
    {
        LTextMeasurementInstall();
        LVectorImageInstallRasteriser();
    }
};

TEST_P(VectorRoundTripText, SamePictureAndStableText)
{
    const TextCase& c = GetParam();
    const std::unique_ptr<LVectorImage> image = Read(kHead + c.body + "</svg>");
    ASSERT_TRUE(image);
    // Without this, a reader that drops the text altogether would pass, since the comparison at
    // the end would be between two empty lists.
    ASSERT_FALSE(Segments(*image).empty());
    const VGRoundTrip trip = VGRoundTripOf(*image);
    // Fatal because the lines below take the last and the first of the saved texts, which need not
    // exist when a reading failed.
    ASSERT_TRUE(trip.read) << trip.why;
    EXPECT_TRUE(trip.samePicture && trip.stableText) << trip.why << "\n" << trip.texts.back();
    // The writer's text reads back into the segments it was written from.
    const std::unique_ptr<LVectorImage> back = Read(trip.texts[0]);
    ASSERT_TRUE(back);
    EXPECT_EQ(Joined(Segments(*back)), Joined(Segments(*image))) << trip.texts[0];
}

INSTANTIATE_TEST_SUITE_P(Kinds, VectorRoundTripText, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             std::string name;
                             // gtest accepts only letters, digits and underscores here, so "x
                             // list" becomes x_list. The cast is needed because isalnum is
                             // undefined for negative values, which a plain char can have.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum((unsigned char)*p) ? *p : '_';
                             return name;
                         });

// The font-family values of the text, in order.
std::vector<std::string> Families(const std::string& svg)
{
    // Finds only values quoted with apostrophes, the way the writer is expected to quote them. An
    // empty value still gives an entry, so a family written as empty differs from an attribute
    // that is not written at all; the last case of the family test depends on that.
    std::vector<std::string> out;
    const std::string key = "font-family='";
    for (size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
        const size_t start = at + key.size();
        out.push_back(svg.substr(start, svg.find('\'', start) - start));
    }
    return out;
}

LFontAttributes Font(const char* family)
{
    LFontAttributes font;
    strcpy(font.name, family);
    font.size = 16;
    font.unitKind = LFontUnitDrawing;
    return font;
}

// The export names a generic family after the font once; a document keeps the family as it holds
// it. Neither grows from one writing to the next.
TEST(VectorRoundTripTextFamily, WrittenAsHeldWithOneGenericForTheExport)
{
    LTextMeasurementInstall();
    // A generic family is added only where asked for and where the list doesn't already end in
    // one: "monospace" and the list ending in serif stay as they are. An empty family becomes
    // "sans-serif" alone, with no comma before it.
    const struct {
        const char* family;
        bool generic;
        const char* written;
    } cases[] = {
        {"DejaVu Sans", false, "DejaVu Sans"},
        {"DejaVu Sans", true, "DejaVu Sans, sans-serif"},
        {"Nowhere, DejaVu Serif, serif", true, "Nowhere, DejaVu Serif, serif"},
        {"Nowhere, serif", false, "Nowhere, serif"},
        {"monospace", true, "monospace"},
        {"", true, "sans-serif"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + (c.generic ? " with a generic family" : ""));
        auto image = std::make_unique<LVectorImage>();
        image->width = image->height = image->viewBox[2] = image->viewBox[3] = 100;
        LVectorImageText* text = new LVectorImageText(Font(c.family), LVectorImageTextAnchorStart);
        text->genericFamilyAfter = c.generic;
        text->Append(new LVectorImageTextSegment("Name", 5, 50, 0));
        image->Append(text);
        for (int i = 0; i < 5; ++i) {
            const std::string svg = VGWriteSVGText(*image);
            EXPECT_EQ(Families(svg), std::vector<std::string>{c.written}) << "save " << i + 1;
            // The text is written before this assignment destroys the picture it came from. The
            // text pointer above belongs to that first picture, so the checks go through
            // image->first. From here on the font name holds the whole written list and the
            // generic flag is off, which is why later saves have nothing to add.
            image = Read(svg);
            ASSERT_TRUE(image);
            ASSERT_TRUE(image->first && image->first->type == LVectorImageElementTypeText);
            EXPECT_STREQ(static_cast<const LVectorImageText*>(image->first)->font.name, c.written);
            EXPECT_FALSE(static_cast<const LVectorImageText*>(image->first)->genericFamilyAfter);
        }
    }
}

// Blanks of the segments and both lines of a font come back as they were written.
TEST(VectorRoundTripTextFamily, SegmentsKeepTheirBlanksAndBothLines)
{
    LTextMeasurementInstall();
    LVectorImage image;
    image.width = image.height = image.viewBox[2] = image.viewBox[3] = 100;
    LFontAttributes font = Font("DejaVu Sans");
    font.style = LFontStyleUnderline | LFontStyleStrikeThrough;
    LVectorImageText* text = new LVectorImageText(font, LVectorImageTextAnchorStart);
    // By default SVG drops blanks at the ends, joins runs of them and turns a tab into a blank, so
    // each of these pieces would be damaged if the writer didn't ask for its blanks to be kept.
    for (const char* piece : {"  lead", "two  in a row", "tab\there", " ", "trail "})
        text->Append(new LVectorImageTextSegment(piece, 5, 50, 0));
    image.Append(text);
    const std::unique_ptr<LVectorImage> back = Read(VGWriteSVGText(image));
    ASSERT_TRUE(back);
    EXPECT_EQ(Joined(Segments(*back)), Joined(Segments(image)));
    // Text without such blanks is written as before.
    LVectorImage plain;
    LVectorImageText* word = new LVectorImageText(Font("DejaVu Sans"), LVectorImageTextAnchorStart);
    word->Append(new LVectorImageTextSegment("one word", 5, 50, 0));
    plain.Append(word);
    // A single blank between words survives the default handling, so no white-space attribute may
    // appear.
    EXPECT_EQ(VGWriteSVGText(plain).find("white-space"), std::string::npos);
}

std::unique_ptr<LVectorImage> PixelImage()
{
    auto image = std::make_unique<LVectorImage>();
    image->width = image->height = image->viewBox[2] = image->viewBox[3] = kSide;
    // At 96 pixels to an inch of 25.4mm, one unit is one pixel, about 0.2646mm.
    image->millimetresPerUnitX = image->millimetresPerUnitY = 25.4f / 96;
    image->bitDepth = 32;
    return image;
}

// A text area (as the recording surface keeps one) is written as text through the converter,
// named with a generic family as the export names it; it reads back as a text written alike.
TEST(VectorRoundTripTextFamily, TextAreaIsWrittenAlikeFromTheSecondSave)
{
    LTextMeasurementInstall();
    LVectorImageInstallRasteriser();
    std::unique_ptr<LVectorImage> image = PixelImage();
    LVectorImageTextArea* area = new LVectorImageTextArea(
        "An area of text laid out in lines", LBoundingBox2T<float>(10, 10, 120, 120),
        LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap), Font("DejaVu Sans"), true);
    area->fill.brush.type = kLBrushInfoSolid;
    area->stroke.brush.type = kLBrushInfoNone;
    image->Append(area);
    const std::vector<std::string> texts = VGRoundTripOf(*image).texts;
    // Checked before the loops, since texts[1] is indexed below.
    ASSERT_EQ(texts.size(), 5u);
    // Its lines read back as a text each.
    for (const std::string& text : texts) {
        const std::vector<std::string> families = Families(text);
        EXPECT_FALSE(families.empty());
        for (const std::string& family : families) EXPECT_EQ(family, "DejaVu Sans, sans-serif");
    }
    // The first text is written from the area, the second from the separate texts read back, so
    // these two may differ. Comparison starts with the third text against the second, and the
    // message counts saves from one.
    for (size_t i = 2; i < texts.size(); ++i) EXPECT_EQ(texts[i], texts[1]) << "save " << i + 1;
}

// The text of a clip path is written with its family as held, and becomes outlines when read.
TEST(VectorRoundTripTextFamily, ClipTextKeepsItsFamily)
{
    LTextMeasurementInstall();
    std::unique_ptr<LVectorImage> image = PixelImage();
    LVectorImageRect* rect = new LVectorImageRect();
    rect->x.value = 0, rect->y.value = 130, rect->width.value = kSide, rect->height.value = 100;
    rect->fill.brush.type = kLBrushInfoSolid;
    // The string starts at 20,150, inside the rectangle that spans 130 to 230 down, so its letters
    // cut a shape that is really there.
    rect->clipPath.AddString("Clip", Font("DejaVu Sans"), LDrawTextFormat(), LPointTemplate<float>(20, 150));
    image->Append(rect);
    const std::vector<std::string> texts = VGRoundTripOf(*image).texts;
    ASSERT_EQ(texts.size(), 5u);
    // Exactly one family is expected, since the rectangle has no text of its own and the clip path
    // holds a single string.
    EXPECT_EQ(Families(texts[0]), std::vector<std::string>{"DejaVu Sans"});
    // Reading the first save has already turned the letters into outlines, so no later save has a
    // font left to name.
    for (size_t i = 1; i < texts.size(); ++i) EXPECT_TRUE(Families(texts[i]).empty()) << "save " << i + 1;
    // The text settles one save later than that of the area: the second save is the first written
    // from outlines, and equality is asked only from the third on.
    for (size_t i = 3; i < texts.size(); ++i) EXPECT_EQ(texts[i], texts[2]) << "save " << i + 1;
}

}  // namespace


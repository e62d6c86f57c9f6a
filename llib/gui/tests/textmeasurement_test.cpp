// Text laid out before anything installs a measurer, as a program that paints documents or SVG
// text without starting the toolkit does: the Pango measurer is there on first use.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/vectorimage.h"
#include "llib/gui/richtextarea.h"
#include "llib/gui/font.h"
#include "llib/gui/textmeasurement.h"

namespace {

struct Measured {
    std::vector<float> widths, heights;
};

// Every character's advance and height as a Pango layout of the whole line gives them, in the
// font the measurer makes for these attributes.
Measured LayoutClusters(const LFontAttributes& attributes, const std::string& text)
{
    LGuiFont font;
    font.CocoaFontCreate(attributes.name, attributes.size, (attributes.style & LFontStyleBold) != 0,
                         (attributes.style & LFontStyleItalic) != 0, 0);
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    LGuiFontApplyContextOptions(context);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font.font);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    struct Cluster {
        int index;
        float width, height;
    };
    std::vector<Cluster> clusters;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        if (!pango_layout_iter_get_run_readonly(it)) continue;
        PangoRectangle logical;
        pango_layout_iter_get_cluster_extents(it, nullptr, &logical);
        clusters.push_back({pango_layout_iter_get_index(it), float(double(logical.width) / PANGO_SCALE),
                            float(double(logical.height) / PANGO_SCALE)});
    } while (pango_layout_iter_next_cluster(it));
    pango_layout_iter_free(it);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
    std::sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) { return a.index < b.index; });
    Measured m;
    m.widths.assign(text.size(), -1);
    m.heights.assign(text.size(), -1);
    for (size_t k = 0; k < clusters.size(); ++k) {
        const size_t from = size_t(clusters[k].index);
        const size_t to = k + 1 < clusters.size() ? size_t(clusters[k + 1].index) : text.size();
        size_t characters = 0;
        for (size_t i = from; i < to; ++i) characters += (uint8_t(text[i]) & 0xC0) != 0x80;
        for (size_t i = from; i < to; ++i) {
            m.widths[i] = clusters[k].width / float(characters ? characters : 1);
            m.heights[i] = clusters[k].height;
        }
    }
    return m;
}

// The same through the shared measurer.
Measured MeasureWithShared(const LFontAttributes& attributes, const std::string& text)
{
    LTextMeasurement& measurer = LTextMeasurementGetShared();
    Measured m;
    m.widths.assign(text.size(), -1);
    m.heights.assign(text.size(), -1);
    LRichTextMeasurerLock lock(&measurer);
    measurer.SetFont(attributes);
    measurer.MeasureCharacters(text.data(), text.size(), m.widths.data(), m.heights.data());
    return m;
}

}  // namespace

TEST(TextMeasurementDefault, IsThePangoMeasurerWithoutInstalling)
{
    LRichTextSetDefaultMeasurer(nullptr);
    EXPECT_EQ(GetDefaultMeasurer(), &LTextMeasurementGetShared());
}

TEST(TextMeasurementDefault, SecondWordOfARichTextLiesRightOfTheFirst)
{
    LRichTextSetDefaultMeasurer(nullptr);
    LRichTextArea area;
    area.horizontalAlignment = LAlignmentXLeft;
    area.AlterText(0, 0, "Hello world");
    area.FindSegments(1000, 100);
    const LPointTemplate<float> first = area.FindPosition(0), second = area.FindPosition(6);
    // "Hello " is some five to eight ems of a 12-point font: far from zero.
    EXPECT_GT(second.x - first.x, 10);
    EXPECT_GT(area.GetWidth(), second.x - first.x);
}

TEST(TextMeasurementDefault, SecondSpanOfAnSvgTextLiesRightOfTheFirst)
{
    LRichTextSetDefaultMeasurer(nullptr);
    const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='50'>"
                             "<text x='10' y='30' font-family='DejaVu Sans' font-size='20'>"
                             "<tspan>Hello</tspan><tspan>world</tspan></text></svg>";
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    LVectorImage image;
    ASSERT_EQ(LVectorImageLoadSVG(job, stream, image, 96), LProcessResultSuccess);
    std::vector<float> xs;
    for (const LVectorImageElement* e = image.first; e; e = e->next)
        if (e->type == LVectorImageElementTypeText)
            for (const LVectorImageElement* s = static_cast<const LVectorImageText*>(e)->segments; s; s = s->next)
                xs.push_back(static_cast<const LVectorImageTextSegment*>(s)->x);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_FLOAT_EQ(xs[0], 10);
    // Five letters of a 20-pixel sans font.
    EXPECT_GT(xs[1] - xs[0], 5 * 20 * 0.3f);
    EXPECT_LT(xs[1] - xs[0], 5 * 20 * 0.9f);
}

// Plain lines are measured without a layout; each character must still get exactly the advance
// and height a layout of the line gives it, kerning, ligatures and fallback fonts included.
TEST(TextMeasurement, PlainLinesMeasureAsTheirLayout)
{
    const char* const fonts[] = {"DejaVu Sans", "DejaVu Serif", "Liberation Mono", "Lucida Grande", "No Such Family"};
    const float sizes[] = {4.2333f, 0.5f, 12, 37.5f};
    const int styles[] = {0, LFontStyleBold, LFontStyleItalic, LFontStyleBold | LFontStyleItalic};
    const char* const texts[] = {"Step 1234", "AV To Ta WAVE Yo LT fi fl ffi ffl", "  blanks  at both ends  ", "x",
                                 "The quick brown fox, jumps! 0123456789",
                                 "~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./", "0123 456", "   ", "1 Step"};
    for (const char* name : fonts)
        for (float size : sizes)
            for (int style : styles)
                for (const char* text : texts) {
                    LFontAttributes attributes;
                    strncpy(attributes.name, name, sizeof attributes.name - 1);
                    attributes.size = size;
                    attributes.unitKind = LFontUnitDrawing;
                    attributes.style = style;
                    const std::string line = text;
                    const Measured expected = LayoutClusters(attributes, line);
                    const Measured got = MeasureWithShared(attributes, line);
                    const std::vector<float>&widths = got.widths, &heights = got.heights;
                    SCOPED_TRACE(std::string(name) + " " + std::to_string(size) + " style " + std::to_string(style) +
                                 " \"" + line + "\"");
                    for (size_t i = 0; i < line.size(); ++i) {
                        EXPECT_EQ(widths[i], expected.widths[i]) << "at byte " << i;
                        EXPECT_EQ(heights[i], expected.heights[i]) << "at byte " << i;
                    }
                }
}

// Text a layout treats on its own (tabs, right-to-left runs, combining marks, other scripts)
// keeps the layout's measurement; a line feed splits the pieces.
TEST(TextMeasurement, OtherTextMeasuresAsItsLayout)
{
    const char* const texts[] = {"a\tb", "caf\xC3\xA9 na\xC3\xAFve", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc",
                                 "e\xCC\x81 combining", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xF0\x9F\x98\x80 x"};
    LFontAttributes attributes;
    strncpy(attributes.name, "DejaVu Sans", sizeof attributes.name - 1);
    attributes.size = 4.2333f;
    attributes.unitKind = LFontUnitDrawing;
    for (const char* text : texts) {
        const std::string line = text;
        SCOPED_TRACE(line);
        const Measured expected = LayoutClusters(attributes, line);
        const Measured got = MeasureWithShared(attributes, line);
        const std::vector<float>&widths = got.widths, &heights = got.heights;
        for (size_t i = 0; i < line.size(); ++i) {
            if ((uint8_t(line[i]) & 0xC0) == 0x80) continue;  // only lead bytes are measured
            EXPECT_EQ(widths[i], expected.widths[i]) << "at byte " << i;
            EXPECT_EQ(heights[i], expected.heights[i]) << "at byte " << i;
        }
    }
    // Both sides of a line feed, each a plain line of its own.
    const std::string two = "AV Wa\nTo yo";
    const std::vector<float> widths = MeasureWithShared(attributes, two).widths;
    const Measured first = LayoutClusters(attributes, "AV Wa"), second = LayoutClusters(attributes, "To yo");
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(widths[i], first.widths[i]);
        EXPECT_EQ(widths[6 + i], second.widths[i]);
    }
    EXPECT_EQ(widths[5], 0);

    // A whole width measured after a plain line in another font is that of its own font.
    LFontAttributes bold = attributes;
    bold.style = LFontStyleBold | LFontStyleItalic;
    bold.size = 9;
    (void)MeasureWithShared(bold, "Bold first");
    const std::string line = "caf\xC3\xA9 AV";
    const Measured clusters = LayoutClusters(attributes, line);
    float expected = 0;
    for (size_t i = 0; i < line.size(); ++i)
        if ((uint8_t(line[i]) & 0xC0) != 0x80) expected += clusters.widths[i];
    LTextMeasurement& measurer = LTextMeasurementGetShared();
    float width = 0, height = 0;
    {
        LRichTextMeasurerLock lock(&measurer);
        measurer.SetFont(attributes);
        measurer.MeasureText(width, height, line.c_str(), 7);
    }
    EXPECT_FLOAT_EQ(width, expected);
}

namespace {

LFontAttributes FontNamed(const char* name, float size, int style = 0)
{
    LFontAttributes attributes;
    strncpy(attributes.name, name, sizeof attributes.name - 1);
    attributes.size = size;
    attributes.unitKind = LFontUnitDrawing;
    attributes.style = style;
    return attributes;
}

// Every slot starts at -7: the slots of continuation bytes must keep it.
Measured MeasureWith(LTextMeasurement& measurer, const LFontAttributes& attributes, const std::string& text)
{
    Measured m;
    m.widths.assign(text.size(), -7);
    m.heights.assign(text.size(), -7);
    LRichTextMeasurerLock lock(&measurer);
    measurer.SetFont(attributes);
    measurer.MeasureCharacters(text.data(), text.size(), m.widths.data(), m.heights.data());
    return m;
}

void ExpectSame(const Measured& got, const Measured& expected)
{
    ASSERT_EQ(got.widths.size(), expected.widths.size());
    for (size_t i = 0; i < got.widths.size(); ++i) {
        EXPECT_EQ(got.widths[i], expected.widths[i]) << "at byte " << i;
        EXPECT_EQ(got.heights[i], expected.heights[i]) << "at byte " << i;
    }
}

}  // namespace

// A line measured again is taken from what it gave before, in its own font only: after the text,
// the font or the measurer's whole set of fonts changed, each line still measures as a fresh
// measurer measures it.
TEST(TextMeasurement, LinesMeasuredAgainMeasureAsAFreshMeasurer)
{
    const char* const texts[] = {"Step 123", "Step 1234", "Step 12", "AV To\nTa WAVE", "caf\xC3\xA9 na\xC3\xAFve",
                                 "bad \xFF\xC3 bytes", "\xE4\xBD\xA0\xE5\xA5\xBD x", "  ", "a\n\nb"};
    const LFontAttributes fonts[] = {FontNamed("DejaVu Sans", 4.2333f), FontNamed("DejaVu Sans", 4.2333f, LFontStyleBold),
                                     FontNamed("Liberation Serif", 9), FontNamed("DejaVu Sans", 12)};
    LTextMeasurement measurer;
    std::vector<Measured> first;
    for (const LFontAttributes& font : fonts)
        for (const char* text : texts) first.push_back(MeasureWith(measurer, font, text));
    const uint64_t shaped = measurer.linesShaped();
    EXPECT_GT(shaped, 0u);

    // Again in the same order and fonts: nothing is shaped again, and nothing differs.
    size_t n = 0;
    for (const LFontAttributes& font : fonts)
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(font.name) + " \"" + text + "\"");
            ExpectSame(MeasureWith(measurer, font, text), first[n++]);
        }
    EXPECT_EQ(measurer.linesShaped(), shaped);

    // More fonts than the measurer keeps: the first ones are made again, and their lines with them.
    for (int size = 1; size <= 40; ++size) (void)MeasureWith(measurer, FontNamed("DejaVu Serif", float(size)), "Step 123");
    EXPECT_GE(measurer.linesShaped(), shaped + 40);
    for (const LFontAttributes& font : fonts)
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(font.name) + " \"" + text + "\" after other fonts");
            LTextMeasurement fresh;
            ExpectSame(MeasureWith(measurer, font, text), MeasureWith(fresh, font, text));
        }
    // Two fonts give the same line different widths: the kept lines are not shared across fonts.
    EXPECT_NE(first[0].widths[0], first[2 * std::size(texts)].widths[0]);
}

// A label edited, restyled and laid out again lays out as the same label laid out the first time
// by a measurer that never saw it.
TEST(TextMeasurement, ATextChangedAfterItsLayoutLaysOutAsAFreshOne)
{
    LTextMeasurement kept;
    LRichTextArea edited;
    edited.measurer = &kept;
    edited.AlterText(0, edited.GetStringLength(), "Step 123");
    edited.FindSegments(20, 10);
    struct Change {
        const char* text;
        float size;
        bool bold;
    } const changes[] = {{"Step 1234", 0, false}, {"Step 1234", 14, false}, {"Step 1234", 14, true},
                         {"Step 123", 14, true},  {"Step 123", 10, false}, {"Step 123 Step 123 Step 123", 10, false}};
    for (const Change& c : changes) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.size) + (c.bold ? " bold" : ""));
        edited.AlterText(0, edited.GetStringLength(), c.text);
        if (c.size > 0) edited.SetFontSize(c.size, 0, LRichTextArea::kEnd);
        edited.SetBold(c.bold, 0, LRichTextArea::kEnd);
        edited.FindSegments(20, 10);
        LTextMeasurement fresh;
        LRichTextArea once;
        once.measurer = &fresh;
        once.AlterText(0, once.GetStringLength(), c.text);
        if (c.size > 0) once.SetFontSize(c.size, 0, LRichTextArea::kEnd);
        once.SetBold(c.bold, 0, LRichTextArea::kEnd);
        once.FindSegments(20, 10);
        ASSERT_EQ(edited.lineCount, once.lineCount);
        ASSERT_EQ(edited.segments.size, once.segments.size);
        for (uint64_t i = 0; i < once.lineCount; ++i) {
            EXPECT_EQ(edited.lines[i].width, once.lines[i].width) << "line " << i;
            EXPECT_EQ(edited.lines[i].bottom, once.lines[i].bottom) << "line " << i;
            EXPECT_EQ(edited.lines[i].ascent, once.lines[i].ascent) << "line " << i;
            EXPECT_EQ(edited.lines[i].xOffset, once.lines[i].xOffset) << "line " << i;
        }
        for (uint64_t i = 0; i < once.segments.size; ++i) {
            EXPECT_EQ(edited.segments[i].start, once.segments[i].start) << "segment " << i;
            EXPECT_EQ(edited.segments[i].end, once.segments[i].end) << "segment " << i;
            EXPECT_EQ(edited.segments[i].x, once.segments[i].x) << "segment " << i;
            EXPECT_EQ(edited.segments[i].y, once.segments[i].y) << "segment " << i;
            EXPECT_EQ(edited.segments[i].line, once.segments[i].line) << "segment " << i;
        }
    }
}

// The measurer keeps so many lines and no more: the one used longest ago goes first, and is
// shaped again when it comes back; the others stay.
TEST(TextMeasurement, KeptLinesAreBoundedLeastRecentlyUsedFirstOut)
{
    LTextMeasurement measurer, fresh;
    const LFontAttributes font = FontNamed("DejaVu Sans", 4.2333f);
    const Measured first = MeasureWith(measurer, font, "Line 0");
    for (size_t i = 1; i < LTextMeasurement::kKeptLines; ++i)
        (void)MeasureWith(measurer, font, "Line " + std::to_string(i));
    // Used again, "Line 0" is the newest: "Line 1" is the oldest when one more comes.
    ExpectSame(MeasureWith(measurer, font, "Line 0"), first);
    const uint64_t shaped = measurer.linesShaped();
    EXPECT_EQ(shaped, LTextMeasurement::kKeptLines);
    (void)MeasureWith(measurer, font, "One more");
    EXPECT_EQ(measurer.linesShaped(), shaped + 1);
    ExpectSame(MeasureWith(measurer, font, "Line 0"), first);
    ExpectSame(MeasureWith(measurer, font, "Line 2"), MeasureWith(fresh, font, "Line 2"));
    EXPECT_EQ(measurer.linesShaped(), shaped + 1);
    ExpectSame(MeasureWith(measurer, font, "Line 1"), MeasureWith(fresh, font, "Line 1"));
    EXPECT_EQ(measurer.linesShaped(), shaped + 2);
    // A line longer than those kept is shaped each time.
    const std::string longer(LTextMeasurement::kLongestKept + 1, 'x');
    const Measured once = MeasureWith(measurer, font, longer);
    ExpectSame(MeasureWith(measurer, font, longer), once);
    EXPECT_EQ(measurer.linesShaped(), shaped + 4);
}

/*
 * Checks that rich text laid out by LRichTextArea agrees with what the Pango text measurer
 * reports: advances, line heights, wrapping, hit testing and bold. The measurer is one shared
 * object that holds the current font, so direct measuring sets a font under LRichTextMeasurerLock
 * first. An area gets its text, then FindSegments(width, height) lays it out, and only then are
 * its lines, segments and sizes read. The last test repeats such a layout on four threads at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "llib/gtk/textmeasurement.h"
#include "llib/gui/richtextarea.h"

namespace {

// Works out at 12 × 25.4 / 72, about 4.233.
const float kSize = 24 * 0.5f * (25.4f / 72.0f);  // 12 points in drawing units

LFontAttributes Font(const char* name, float size, int32_t style = 0)
{
    LFontAttributes f;
    snprintf(f.name, sizeof f.name, "%s", name);
    f.size = size;
    f.unitKind = LFontUnitDrawing;
    f.style = style;
    return f;
}

float TextWidth(LTextMeasurement& m, const char* text)
{
    float w = 0, h = 0;
    m.MeasureText(w, h, text, 1000);
    return w;
}

// One entry per byte of text, not per character. The -1 fill makes an entry that was not written
// fail a later check for a positive width.
std::vector<float> Widths(LTextMeasurement& m, const std::string& text)
{
    std::vector<float> widths(text.size(), -1), heights(text.size(), -1);
    m.MeasureCharacters(text.data(), text.size(), widths.data(), heights.data());
    return widths;
}

class RichTextLayoutPango : public ::testing::Test {
protected:
    void SetUp() override { LTextMeasurementInstall(); }
};

}  // namespace

TEST_F(RichTextLayoutPango, RunAdvancesAddUpToTheMeasuredText)
{
    LTextMeasurement& m = LTextMeasurementGetShared();
    LRichTextMeasurerLock lock(&m);
    m.SetFont(Font("Lucida Grande", kSize));
    for (const char* text : {"Hello world", "AVAWAY To.", "caf\xC3\xA9 \xE2\x82\xAC 5", "  "}) {
        SCOPED_TRACE(text);
        const std::string s(text);
        const std::vector<float> widths = Widths(m, s);
        float sum = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            // UTF-8 continuation bytes (10xxxxxx) are skipped because a character's advance is
            // read at its lead byte: for C3 A9, only the entry of C3 counts.
            if ((uint8_t(s[i]) & 0xC0) == 0x80) continue;
            EXPECT_GT(widths[i], 0) << "character at " << i;
            sum += widths[i];
        }
        EXPECT_NEAR(sum, TextWidth(m, text), 0.01f * sum + 1e-3f);
    }
    // A line feed takes no width and one line's height.
    std::vector<float> widths(3, -1), heights(3, -1);
    m.MeasureCharacters("a\nb", 3, widths.data(), heights.data());
    EXPECT_FLOAT_EQ(widths[1], 0);
    EXPECT_NEAR(heights[1], m.GetAscent() + m.GetDescent(), 1e-3f);
    EXPECT_NEAR(heights[0], heights[1], 0.05f * heights[1]);
}

TEST_F(RichTextLayoutPango, EmptyTextIsOneLineOfTheDefaultFontsAscentAndDescent)
{
    LRichTextArea area;
    EXPECT_EQ(area.measurer, &LTextMeasurementGetShared());
    area.FindSegments(50, 20);
    ASSERT_EQ(area.lineCount, 1u);
    const LFontAttributes font = Font("Lucida Grande", kSize);
    const float expected = font.GetAscent() + font.GetDescent();
    EXPECT_GT(expected, kSize);
    EXPECT_NEAR(area.GetHeight(), expected, 0.02f * expected);
    EXPECT_NEAR(area.lines[0].ascent, font.GetAscent(), 0.02f * expected);
    // An empty line has no width, so centring it in 50 puts its start at 25.
    EXPECT_FLOAT_EQ(area.lines[0].xOffset, 25);
    EXPECT_NEAR(area.verticalOffset, (20 - area.GetHeight()) * 0.5f, 1e-4f);
}

TEST_F(RichTextLayoutPango, BreaksLinesByMeasuredWidths)
{
    LTextMeasurement& m = LTextMeasurementGetShared();
    float hello = 0, helloW = 0, w3 = 0;
    {
        // The lock covers only this block, and the three widths are declared outside it to outlive
        // it.
        LRichTextMeasurerLock lock(&m);
        m.SetFont(Font("Lucida Grande", kSize));
        hello = TextWidth(m, "Hello ");
        helloW = TextWidth(m, "Hello w");
        w3 = TextWidth(m, "WWW");
    }

    LRichTextArea words;
    words.horizontalAlignment = LAlignmentXLeft;
    words.AlterText(0, 0, "Hello world");
    // The width fits "Hello w" but not "Hello world", so the break must go back to the space: the
    // first segment ends at 6, after "Hello ", not at 7.
    words.FindSegments(helloW, 100);
    ASSERT_EQ(words.lineCount, 2u);
    EXPECT_EQ(words.segments[0].end, 6u);
    EXPECT_NEAR(words.lines[0].width, hello, 0.01f * hello);

    LRichTextArea word;
    word.AlterText(0, 0, "WWWWWWWWWW");
    // Five per cent of slack holds three letters but not four, so ten letters without a space
    // break as 3 + 3 + 3 + 1, four lines.
    word.FindSegments(w3 * 1.05f, 100);
    EXPECT_EQ(word.lineCount, 4u);
    for (uint64_t i = 0; i < word.lineCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(word.lines[i].width, w3 * 1.05f);
        EXPECT_GT(word.lines[i].width, 0);
    }

    // The 70 % rule with real advances.
    const float first = Widths(m, "WW")[0];
    EXPECT_EQ(word.FindIndex(LPointTemplate<float>(word.lines[0].xOffset + 0.65f * first, 1)), 0);
    EXPECT_EQ(word.FindIndex(LPointTemplate<float>(word.lines[0].xOffset + 0.75f * first, 1)), 1);
}

TEST_F(RichTextLayoutPango, BoldTextIsWider)
{
    LRichTextArea plain, bold;
    plain.AlterText(0, 0, "Some words here");
    bold.AlterText(0, 0, "Some words here");
    bold.SetBold(true, 0, LRichTextArea::kEnd);
    // The width of 1000 leaves ample room for one line, so the comparison is of advances and not
    // of wrapping.
    plain.FindSegments(1000, 100);
    bold.FindSegments(1000, 100);
    EXPECT_GT(bold.GetWidth(), plain.GetWidth());
    EXPECT_GT(plain.GetWidth(), 0);
}

TEST_F(RichTextLayoutPango, AreasOnSeveralThreadsShareTheMeasurer)
{
    LRichTextArea reference;
    reference.AlterText(0, 0, "one two three four five six seven");
    reference.FindSegments(20, 100);
    std::vector<float> results(4, -1);
    std::vector<uint64_t> lines(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            // Every thread writes only its own element t of the two vectors, so these need no
            // lock. The index is captured by value because the loop goes on changing it.
            for (int round = 0; round < 20; ++round) {
                LRichTextArea area;
                area.AlterText(0, 0, "one two three four five six seven");
                area.FindSegments(20, 100);
                results[t] = area.GetHeight();
                lines[t] = area.lineCount;
            }
        });
    // The results may be read only after all the threads have been joined.
    for (std::thread& t : threads) t.join();
    for (size_t t = 0; t < results.size(); ++t) {
        SCOPED_TRACE(t);
        EXPECT_FLOAT_EQ(results[t], reference.GetHeight());
        EXPECT_EQ(lines[t], reference.lineCount);
    }
}

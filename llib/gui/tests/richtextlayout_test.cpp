#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "llib/gui/richtextarea.h"

namespace {

// Every character is 1 unit wide; a line is as high as the font size (ascent 3/4, descent 1/4).
class FixedMeasurer final : public LRichTextMeasurer {
public:
    // Counts MeasureCharacters calls and leaves MeasureText out. An unchanged count tells a test
    // that FindSegments reused its layout.
    int calls = 0;
    float size = 1;

    void Lock() override {}
    void Unlock() override {}
    // Keeps nothing but the size, so bold, italic and the font name never alter a width here; a
    // larger size makes lines higher but not wider.
    void SetFont(const LFontAttributes& attributes) override { size = attributes.size; }
    void MeasureText(float& width, float& height, const char* text, uint64_t characterCount) override
    {
        // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), and stops at the NUL
        // or once characterCount characters are counted, whichever comes first.
        width = 0;
        for (const char* p = text; *p && characterCount; ++p)
            if ((uint8_t(*p) & 0xC0) != 0x80) {
                width += 1;
                --characterCount;
            }
        height = size;
    }
    // Both arrays are indexed by byte, not by character. A character's size goes to the slot of
    // its first byte, and the slots of its continuation bytes are left untouched.
    void MeasureCharacters(const char* text, uint64_t byteCount, float* widths, float* heights) override
    {
        ++calls;
        for (uint64_t i = 0; i < byteCount; ++i) {
            if ((uint8_t(text[i]) & 0xC0) == 0x80) continue;
            // A line feed has no width, so it cannot itself push a line over the limit.
            widths[i] = text[i] == '\n' ? 0 : 1;
            heights[i] = size;
        }
    }
    float GetAscent() override { return size * 0.75f; }
    float GetDescent() override { return size * 0.25f; }
};

// The default size, 12 points, in drawing units.
const float kLine = 24 * 0.5f * (25.4f / 72.0f);

struct Seg {
    uint32_t start, end, line;
    float x;
};

// Copies out the fields that the tests compare, so the result stays valid if the area is laid out
// again.
std::vector<Seg> SegmentsOf(const LRichTextArea& area)
{
    std::vector<Seg> out;
    for (uint64_t i = 0; i < area.segments.GetSize(); ++i) {
        const LRichTextAreaSegment& s = area.segments[i];
        out.push_back({s.start, s.end, s.line, s.x});
    }
    return out;
}

std::string Dump(const LRichTextArea& area)
{
    std::string s;
    for (const Seg& g : SegmentsOf(area))
        s += "[" + std::to_string(g.start) + "," + std::to_string(g.end) + ") line " + std::to_string(g.line) +
             " x " + std::to_string(g.x) + "; ";
    return s;
}

class RichTextLayout : public ::testing::Test {
protected:
    // Areas hold a plain pointer to this. It is a fixture member and therefore outlives the areas
    // declared inside a test body.
    FixedMeasurer measurer;

    // Prepares an area without laying it out; the test still has to call FindSegments or paint.
    // Alignments default to left and top, so offsets are zero unless a test asks for something
    // else.
    void Make(LRichTextArea& area, const char* text, LAlignmentX x = LAlignmentXLeft, LAlignmentY y = LAlignmentYTop)
    {
        area.measurer = &measurer;
        area.horizontalAlignment = x;
        area.verticalAlignment = y;
        area.AlterText(0, 0, text);
    }
};

}  // namespace

TEST_F(RichTextLayout, LongWordIsCutWhereItOverflows)
{
    LRichTextArea area;
    Make(area, "abcdefgh");
    // Three characters take 3 of the 3.5 units and a fourth would need 4, so with no blank to
    // break at, the eight letters split 3, 3 and 2.
    area.FindSegments(3.5f, 100);
    ASSERT_EQ(area.lineCount, 3u) << Dump(area);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 3}, {3, 6}, {6, 8}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(area.segments[i].start, expected[i].first);
        EXPECT_EQ(area.segments[i].end, expected[i].second);
        EXPECT_EQ(area.segments[i].line, i);
        EXPECT_FLOAT_EQ(area.segments[i].x, 0);
        // Bottoms add up from the top of the block: with a line of about 4.233 units they are
        // 4.233, 8.467 and 12.7.
        EXPECT_FLOAT_EQ(area.lines[i].bottom, kLine * float(i + 1));
    }
    // The width is that of the widest line, not the 3.5 units that were on offer.
    EXPECT_FLOAT_EQ(area.GetWidth(), 3);
    EXPECT_FLOAT_EQ(area.GetHeight(), 3 * kLine);

    // Narrower than one character: one character a line, never an empty line.
    area.FindSegments(0.25f, 100);
    EXPECT_EQ(area.lineCount, 8u) << Dump(area);
    // Each line has to take at least one character even when it does not fit; otherwise breaking
    // would never advance.
    for (uint64_t i = 0; i < area.segments.GetSize(); ++i) EXPECT_EQ(area.segments[i].end - area.segments[i].start, 1u);
}

TEST_F(RichTextLayout, WrapsAfterTheBlankWhichStaysOnTheFirstLine)
{
    struct Case {
        LAlignmentX alignment;
        float offset0, offset1;
    } cases[] = {{LAlignmentXLeft, 0, 0}, {LAlignmentXCentre, 0.5f, 1}, {LAlignmentXRight, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        LRichTextArea area;
        Make(area, "ab cd", c.alignment);
        // All five characters need 5 units, so the break goes back to just after the blank, at
        // index 3, although "c" would still have fitted.
        area.FindSegments(4, 100);
        ASSERT_EQ(area.lineCount, 2u) << Dump(area);
        EXPECT_EQ(area.segments[0].start, 0u);
        EXPECT_EQ(area.segments[0].end, 3u);
        EXPECT_EQ(area.segments[1].start, 3u);
        EXPECT_EQ(area.segments[1].line, 1u);
        EXPECT_FLOAT_EQ(area.lines[0].width, 3) << "the blank counts in the width";
        EXPECT_FLOAT_EQ(area.lines[1].width, 2);
        EXPECT_FLOAT_EQ(area.lines[0].xOffset, c.offset0);
        EXPECT_FLOAT_EQ(area.lines[1].xOffset, c.offset1);
    }
}

TEST_F(RichTextLayout, TwoBlanksInARowCutOnlyAtTheSecond)
{
    LRichTextArea area;
    Make(area, "ab  cd");
    // "ab" and both blanks take 4 units and "c" would make 5. The cut is at index 4, so the second
    // line does not open with a blank.
    area.FindSegments(4.5f, 100);
    ASSERT_EQ(area.lineCount, 2u) << Dump(area);
    EXPECT_EQ(area.segments[0].end, 4u) << Dump(area);
    EXPECT_FLOAT_EQ(area.lines[0].width, 4);
    EXPECT_EQ(area.segments[1].start, 4u);
}

TEST_F(RichTextLayout, WrappedWordTakesItsFormatSegmentsAlong)
{
    LRichTextArea area;
    Make(area, "ab cDef");
    // Splits the second word into three runs: "c", a bold "D" and "ef". The break belongs after
    // the blank at 3, ahead of the format borders at 4 and 5, so the word has to move down as a
    // whole and not just the run that overflows.
    area.SetBold(true, 4, 5);
    area.FindSegments(5, 100);
    ASSERT_EQ(area.lineCount, 2u) << Dump(area);
    const std::vector<Seg> segs = SegmentsOf(area);
    ASSERT_EQ(segs.size(), 4u) << Dump(area);
    EXPECT_EQ(segs[1].start, 3u);
    EXPECT_EQ(segs[1].line, 1u);
    // Moved segments get new x values counted from the start of their new line: "c" at 0 and "D"
    // at 1.
    EXPECT_FLOAT_EQ(segs[1].x, 0);
    EXPECT_EQ(segs[2].start, 4u);
    EXPECT_EQ(segs[2].line, 1u);
    EXPECT_FLOAT_EQ(segs[2].x, 1);
    EXPECT_EQ(area.segments[2].state.bold, 1);
    // A segment's y is the top of its line, which for the second line equals the height of the
    // first.
    EXPECT_FLOAT_EQ(area.segments[2].y, kLine);
    // Both ends are inclusive: segments 1, 2 and 3 make up the second line.
    EXPECT_EQ(area.lines[1].firstSegment, 1u);
    EXPECT_EQ(area.lines[1].lastSegment, 3u);
}

TEST_F(RichTextLayout, LaysOutAgainOnlyForARealWidthChange)
{
    LRichTextArea area;
    Make(area, "some text", LAlignmentXLeft, LAlignmentYMiddle);
    area.FindSegments(100, 20);
    const int once = measurer.calls;
    ASSERT_GT(once, 0);
    // The tolerance scales with sizeFactor: a change of a tenth of it keeps the layout, while two
    // tenths, tried further down, measures again.
    area.FindSegments(100 + 0.1f * area.sizeFactor, 20);
    EXPECT_EQ(measurer.calls, once);
    area.FindSegments(100, 40);  // the height alone only moves the block
    EXPECT_EQ(measurer.calls, once);
    // Half of the free height: (40 - 4.233) / 2, about 17.88.
    EXPECT_FLOAT_EQ(area.verticalOffset, (40 - kLine) * 0.5f);
    area.FindSegments(100 + 0.2f * area.sizeFactor, 40);
    EXPECT_GT(measurer.calls, once);
    area.SetItalic(true, 0, 2);  // any change lays out again
    // Read after the format change, so that the comparison below covers just the FindSegments
    // call, which has the same width and height as the one before it.
    const int twice = measurer.calls;
    area.FindSegments(100 + 0.2f * area.sizeFactor, 40);
    EXPECT_GT(measurer.calls, twice);
}

TEST_F(RichTextLayout, VerticalAlignmentPlacesTheBlock)
{
    struct Case {
        LAlignmentY alignment;
        float offset;
    } cases[] = {{LAlignmentYTop, 0}, {LAlignmentYMiddle, (30 - kLine) * 0.5f}, {LAlignmentYBottom, 30 - kLine}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        LRichTextArea area;
        Make(area, "x", LAlignmentXLeft, c.alignment);
        area.FindSegments(10, 30);
        EXPECT_FLOAT_EQ(area.verticalOffset, c.offset);
        // FindPosition gives the bottom of the line, with the vertical offset included.
        EXPECT_FLOAT_EQ(area.FindPosition(0).y, kLine + c.offset);
    }
}

TEST_F(RichTextLayout, FindIndexFallsBeforeACharacterOnItsLeftSeventyPercent)
{
    LRichTextArea area;
    Make(area, "abc");
    area.FindSegments(100, 100);
    struct Case {
        float x;
        int64_t index;
    } cases[] = {{-5, 0}, {0.69f, 0}, {0.71f, 1}, {1.5f, 1}, {1.71f, 2}, {2.69f, 2}, {2.71f, 3}, {100, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(area.FindIndex(LPointTemplate<float>(c.x, 1)), c.index);
    }
}

TEST_F(RichTextLayout, FindIndexRightOfALineGivesItsEnd)
{
    LRichTextArea area;
    Make(area, "ab cd");
    area.FindSegments(4, 100);
    // Index 3 is the end of the first line and also the start of the second.
    EXPECT_EQ(area.FindIndex(LPointTemplate<float>(50, 1)), 3);
    EXPECT_EQ(area.FindIndex(LPointTemplate<float>(50, kLine + 1)), 5);
    EXPECT_EQ(area.FindIndex(LPointTemplate<float>(50, 1000)), 5) << "below every line: the last line";
    // On the second line "d" covers 1 to 2, and 1.2 is within its left part, so the index stays
    // before it, at 4.
    EXPECT_EQ(area.FindIndex(LPointTemplate<float>(1.2f, kLine + 1)), 4);
}

TEST_F(RichTextLayout, EmptyTextHasOneCentredLineOfTheDefaultFont)
{
    LRichTextArea area;
    // Make is not used here, so the area keeps its own default alignments, which centre it both
    // ways: 40 / 2 gives the x offset of 20.
    area.measurer = &measurer;
    area.FindSegments(40, 30);
    ASSERT_EQ(area.lineCount, 1u);
    EXPECT_EQ(area.segments.GetSize(), 0u);
    EXPECT_FLOAT_EQ(area.lines[0].ascent, kLine * 0.75f);
    EXPECT_FLOAT_EQ(area.GetHeight(), kLine) << "ascent plus descent";
    EXPECT_FLOAT_EQ(area.GetWidth(), 0);
    EXPECT_FLOAT_EQ(area.lines[0].xOffset, 20);
    EXPECT_FLOAT_EQ(area.verticalOffset, (30 - kLine) * 0.5f);
    EXPECT_EQ(area.FindIndex(LPointTemplate<float>(3, 3)), 0);
    EXPECT_FLOAT_EQ(area.FindPosition(0).x, 20);
    // With no segment to place the index in, y is 0: neither the line height nor the vertical
    // offset is added, unlike in text that has segments.
    EXPECT_FLOAT_EQ(area.FindPosition(0).y, 0);
    // A layout without segments still counts as finished.
    EXPECT_FALSE(area.layoutStale);
}

TEST_F(RichTextLayout, LineFeedsBreakLinesAndBelongToNoSegment)
{
    LRichTextArea area;
    Make(area, "ab\ncd");
    area.FindSegments(100, 100);
    ASSERT_EQ(area.lineCount, 2u) << Dump(area);
    ASSERT_EQ(area.segments.GetSize(), 2u) << Dump(area);
    EXPECT_EQ(area.segments[0].end, 2u);
    // The line feed at index 2 lies in the gap between [0,2) and [3,5), so neighbouring segments
    // need not touch.
    EXPECT_EQ(area.segments[1].start, 3u);
    EXPECT_FLOAT_EQ(area.GetHeight(), 2 * kLine);
    EXPECT_FLOAT_EQ(area.FindPosition(4).x, 1);
    EXPECT_FLOAT_EQ(area.FindPosition(4).y, 2 * kLine);
}

TEST_F(RichTextLayout, FinalLineFeedOpensAnEmptyLastLine)
{
    // One run: an extra line with an empty segment at the end, as high as the line before.
    LRichTextArea single;
    Make(single, "ab\n");
    single.FindSegments(100, 100);
    ASSERT_EQ(single.lineCount, 2u) << Dump(single);
    // Index 3 is the text's length. It needs a segment of its own there, so that a position after
    // the final line feed falls on the new line.
    const LRichTextAreaSegment* last = single.GetSegment(3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->start, 3u);
    EXPECT_EQ(last->line, 1u);
    EXPECT_FLOAT_EQ(single.GetHeight(), 2 * kLine);
    EXPECT_FLOAT_EQ(single.FindPosition(3).x, 0);
    EXPECT_FLOAT_EQ(single.FindPosition(3).y, 2 * kLine);

    // Several runs: the last run reaches the terminating NUL and gives the empty segment.
    LRichTextArea runs;
    Make(runs, "ab\n");
    runs.SetBold(true, 1, LRichTextArea::kEnd);
    runs.FindSegments(100, 100);
    ASSERT_EQ(runs.lineCount, 2u) << Dump(runs);
    const LRichTextAreaSegment* end = runs.GetSegment(3);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->start, 3u);
    EXPECT_EQ(end->end, 3u);
    EXPECT_EQ(end->line, 1u);
    // The empty segment takes the format of the run that reaches the end.
    EXPECT_EQ(end->state.bold, 1);
}

TEST_F(RichTextLayout, FormatRunsMakeSegmentsAndStatesComeFromThem)
{
    LRichTextArea area;
    Make(area, "aaBBcc");
    area.SetBold(true, 2, 4);
    area.FindSegments(100, 100);
    ASSERT_EQ(area.segments.GetSize(), 3u) << Dump(area);
    EXPECT_FLOAT_EQ(area.segments[1].x, 2);
    EXPECT_FLOAT_EQ(area.segments[2].x, 4);
    ASSERT_NE(area.GetSegment(2), nullptr);
    EXPECT_EQ(area.GetSegment(2)->start, 2u) << "at a boundary the segment starting there wins";
    // No segment starts at 6, the text's length, so the last one answers; 7 lies past the end and
    // gives null.
    EXPECT_EQ(area.GetSegment(6)->start, 4u);
    EXPECT_EQ(area.GetSegment(7), nullptr);
    EXPECT_EQ(area.GetState(3).bold, 1);
    EXPECT_EQ(area.GetState(5).bold, 0);
    EXPECT_EQ(area.GetStateIndependent(3).bold, 1);
    EXPECT_FLOAT_EQ(area.FindPosition(3).x, 3);
    EXPECT_FLOAT_EQ(area.FindPositionInSegment(9, area.segments[0]).x, 0) << "outside the segment";
}

TEST_F(RichTextLayout, LargerRunRaisesTheLineAndSharesOneBaseline)
{
    LRichTextArea area;
    Make(area, "aB");
    area.SetFontSize(24, 1, 2);
    area.FindSegments(100, 100);
    ASSERT_EQ(area.lineCount, 1u);
    // The line takes the largest ascent of its segments, about 6.35, while the "a" segment keeps
    // its own 3.175. The gap between the two is what puts both on one baseline.
    EXPECT_FLOAT_EQ(area.lines[0].ascent, 2 * kLine * 0.75f);
    EXPECT_FLOAT_EQ(area.GetHeight(), 2 * kLine);
    EXPECT_FLOAT_EQ(area.segments[0].ascent, kLine * 0.75f);
    EXPECT_FLOAT_EQ(area.segments[1].ascent, 2 * kLine * 0.75f);
    const LFontAttributes font = area.TextSegmentToFontAttributes(area.segments[1]);
    // 24 points come out in drawing units, about 8.467, to match the unit kind checked next.
    EXPECT_FLOAT_EQ(font.size, 2 * kLine);
    EXPECT_EQ(font.unitKind, LFontUnitDrawing);
    EXPECT_STREQ(font.name, "Lucida Grande");
}

TEST_F(RichTextLayout, LineFeedOpeningALargerRunEndsALineOfTheSizeBefore)
{
    LRichTextArea area;
    Make(area, "a\nB");
    // The larger run starts at the line feed itself. That character must not raise the line it
    // ends, so the first line stays 4.233 high and only the second is 8.467, which puts the last
    // bottom at 12.7.
    area.SetFontSize(24, 1, LRichTextArea::kEnd);
    area.FindSegments(100, 100);
    ASSERT_EQ(area.lineCount, 2u) << Dump(area);
    EXPECT_FLOAT_EQ(area.lines[0].bottom, kLine);
    EXPECT_FLOAT_EQ(area.lines[0].ascent, kLine * 0.75f);
    EXPECT_FLOAT_EQ(area.lines[1].bottom, 3 * kLine);
    EXPECT_FLOAT_EQ(area.lines[1].ascent, 2 * kLine * 0.75f);
}

TEST_F(RichTextLayout, MultiByteCharactersCountOnceAndIndexByByte)
{
    LRichTextArea area;
    // Characters of 2, 1 and 3 bytes. The literal is split because "a" is a hex digit and would
    // otherwise be read as part of the escape before it.
    Make(area, "\xC3\xA9" "a\xE2\x82\xAC");
    area.FindSegments(100, 100);
    EXPECT_FLOAT_EQ(area.GetWidth(), 3);
    EXPECT_FLOAT_EQ(area.FindPosition(2).x, 1);
    EXPECT_FLOAT_EQ(area.FindPosition(3).x, 2);
    // Past 0.7 of the first character the index moves on by its two bytes, to 2 and not 1; past
    // 0.7 of the last it reaches 6, the length in bytes.
    EXPECT_EQ(area.FindIndex(LPointTemplate<float>(0.8f, 1)), 2);
    EXPECT_EQ(area.FindIndex(LPointTemplate<float>(2.8f, 1)), 6);
}

// Random edits and formats, each followed by a layout: the commands stay sorted, the segments
// cover the text in order, and every hit test stays inside it.
TEST_F(RichTextLayout, RandomEditsKeepTheLayoutConsistent)
{
    // A fixed seed repeats the same steps on each run of a build, so the traced step number is
    // enough to find a failure again.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // Drops the low eight bits, which repeat after short periods in a generator that wraps at
        // a power of two. n must not be 0, so callers add 1 or 2 to a length that may be 0.
        return (seed >> 8) % n;
    };
    static const char* const kPieces[] = {"a", " ", "\n", "www.", "\xC3\xA9", "word ", "http://x ", "  ", "\n\n", ""};
    LRichTextArea area;
    area.measurer = &measurer;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        const uint64_t length = area.GetStringLength();
        // Goes up to length + 1, so some edits start one past the end. Positions are bytes and may
        // also fall inside the two-byte character.
        const uint64_t pos = next(uint32_t(length + 2));
        const uint64_t count = next(4);
        switch (next(9)) {
        case 0:
        case 1:
        case 2: area.AlterText(pos, count, kPieces[next(10)]); break;
        case 3: area.SetBold(next(2) == 1, pos, pos + count); break;
        case 4: area.SetFontSize(float(6 + next(30)), pos, next(2) ? LRichTextArea::kEnd : pos + count); break;
        case 5: area.SetHyperlinkURL(next(2) ? "http://y" : "", pos, pos + count); break;
        case 6: area.SetColor(LGuiColor(uint16_t(next(3) << 14), 0, 0), pos, pos + count); break;
        case 7: {
            // The caller owns the returned text and deletes it once it has been inserted.
            LFormattedText* piece = area.GetFormattedText(pos, pos + count + 1);
            area.AlterText(next(uint32_t(length + 1)), next(2), *piece);
            delete piece;
            break;
        }
        default: area.AlterText(pos, count, nullptr); break;
        }
        // Keeps the text short, since each step walks all of it several times.
        if (area.GetStringLength() > 300) area.AlterText(0, 100, "");

        uint64_t previous = 0;
        for (const LTextFormatCommand* c = area.text.commands.head; c; c = c->next) {
            // Equal positions are allowed, as several formats may start at the same place.
            ASSERT_GE(c->position, previous);
            previous = c->position;
        }
        area.FindSegments(float(3 + next(20)), 50);
        const uint64_t n = area.segments.GetSize();
        const uint64_t total = area.GetStringLength();
        for (uint64_t i = 0; i < n; ++i) {
            ASSERT_LE(area.segments[i].start, area.segments[i].end);
            ASSERT_LE(area.segments[i].end, total);
            ASSERT_LT(area.segments[i].line, area.lineCount);
            if (i) {
                // Less than or equal, because line feeds leave gaps between segments.
                ASSERT_LE(area.segments[i - 1].end, area.segments[i].start);
            }
        }
        for (uint64_t l = 0; l < area.lineCount; ++l) {
            ASSERT_LE(area.lines[l].firstSegment, area.lines[l].lastSegment);
            // Empty text still has a line but no segment, so there is no index to compare.
            if (n) {
                ASSERT_LT(area.lines[l].lastSegment, n);
            }
        }
        // The results are dropped; what counts is that each byte index, the end included, can be
        // asked for.
        for (uint64_t p = 0; p <= total; ++p) (void)area.FindPosition(p);
        // Starts above the area and ends at 58, below its height of 50, with x up to 24, so points
        // outside the text are tried too.
        for (float y = -5; y < 60; y += 7) {
            const int64_t index = area.FindIndex(LPointTemplate<float>(float(next(25)), y));
            ASSERT_GE(index, -1);
            ASSERT_LE(index, int64_t(total));
        }
    }
}

namespace {

// What painting draws: each call with its pieces, each piece with the font and colour set for it,
// its characters and its origin.
struct PaintedText {
    std::string out;
    std::string font, colour;

    void SetFont(const LFontAttributes& f)
    {
        char b[320];
        // Nine significant digits tell any two different floats apart, so a small shift in size or
        // origin shows up in the text.
        snprintf(b, sizeof b, "%s %.9g %d %d", f.name, double(f.size), f.unitKind, f.style);
        font = b;
    }
    void SetTextColor(LGuiColorRef c)
    {
        colour = std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
    }
    void DrawText(const char* text, unsigned long characters, LPointTemplate<float> at)
    {
        char b[64];
        snprintf(b, sizeof b, " at %.9g %.9g", double(at.x), double(at.y));
        // Cuts by bytes, which equals characters for the one-byte texts painted here.
        out += "  [" + font + "] " + colour + " \"" + std::string(text).substr(0, characters) + "\"" + b + "\n";
    }
    void DrawTexts(const LFontAttributes& f, LGuiColorRef c, const LTextPiece* pieces, size_t count)
    {
        out += "call of " + std::to_string(count) + "\n";
        LRichTextDrawEach(*this, f, c, pieces, count);
    }
};

std::string Painted(const LRichTextArea& area, float width = 30)
{
    PaintedText painter;
    // The same fractional origin for each paint, so two results differ only if the area, the width
    // or what was kept differs.
    area.Paint(painter, LBoundingBox2T<float>(1.5f, 2.25f, 1.5f + width, 40));
    return painter.out;
}

}  // namespace

// The first paint after a layout keeps what it draws; after any change of the text, its formats,
// its font or colour tables or its size factor the area draws what a fresh copy of it draws.
TEST_F(RichTextLayout, AKeptPaintDrawsWhatAFreshCopyDrawsAfterEveryChange)
{
    struct Case {
        const char* what;
        // A plain function pointer; the lambdas capture nothing and convert to it.
        void (*edit)(LRichTextArea&);
    };
    const Case cases[] = {
        {"a character replaced in place", [](LRichTextArea& a) { a.AlterText(1, 1, "Z"); }},
        {"a range coloured", [](LRichTextArea& a) { a.SetColor(LGuiColor(0xFF00, 0, 0), 1, 3); }},
        {"the colour table's entry rewritten", [](LRichTextArea& a) { a.text.SetColor(0, LGuiColor(0, 0x8000, 0)); }},
        {"the font table's entry renamed", [](LRichTextArea& a) { a.text.SetFont(0, "Serif"); }},
        {"the tables copied from another text",
         [](LRichTextArea& a) {
             LRichTextArea other;
             other.text.SetFont(0, "Mono");
             other.text.SetColor(0, LGuiColor(0, 0, 0xFF00));
             a.text.CopyTables(other.text);
         }},
        {"a range's font named", [](LRichTextArea& a) { a.SetFontName("Serif", 0, 2); }},
        {"a range's size changed", [](LRichTextArea& a) { a.SetFontSize(20, 2, 4); }},
        {"a range made bold", [](LRichTextArea& a) { a.SetBold(true, 0, LRichTextArea::kEnd); }},
        {"the size factor changed", [](LRichTextArea& a) { a.sizeFactor *= 2; }},
        {"the text emptied", [](LRichTextArea& a) { a.AlterText(0, LRichTextArea::kEnd, ""); }},
        {"the text set from RTF", [](LRichTextArea& a) { (void)a.SetRTF("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red}"); }},
        {"another area assigned",
         [](LRichTextArea& a) {
             LRichTextArea other;
             other.AlterText(0, 0, "other");
             other.SetColor(LGuiColor(0, 0xFF00, 0), 0, 2);
             a = other;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LRichTextArea area;
        Make(area, "abcdef gh");
        const std::string before = Painted(area);
        // The second paint can use what the first one kept and must give the same output.
        ASSERT_EQ(before, Painted(area));
        c.edit(area);
        // One case assigns an area that was never given a measurer, so the pointer is set again
        // before painting.
        area.measurer = &measurer;
        const std::string after = Painted(area);
        LRichTextArea fresh(area);
        EXPECT_EQ(after, Painted(fresh));
        // Makes sure the edit shows in the output; if it did not, matching the fresh copy would
        // prove nothing.
        EXPECT_NE(after, before);
        // Painted again, from what the paint after the change kept.
        EXPECT_EQ(Painted(area), after);
    }
}

// Runs of one font and colour go in calls of their own, of at most 32 pieces, and every piece is
// drawn: a text of 70 characters wrapped to one a line, its middle coloured.
TEST_F(RichTextLayout, PaintDrawsEachRunOfOneFontAndColourInCallsOfAtMost32Pieces)
{
    LRichTextArea area;
    Make(area, std::string(70, 'x').c_str());
    // Makes runs of 40, 5 and 25 characters. The first exceeds 32 and goes out as 32 and 8, which
    // gives the four calls expected below.
    area.SetColor(LGuiColor(0xFF00, 0, 0), 40, 45);
    std::vector<size_t> calls;
    size_t pieces = 0;
    // Half a unit is narrower than a character, so each "x" gets its own line and piece. Seventy
    // lines are far higher than the box, yet all of them are expected to be drawn.
    const std::string painted = Painted(area, 0.5f);
    // Steps over the 8 characters of "call of "; the number after it ends at the line feed, where
    // stoul stops.
    for (size_t at = 0; (at = painted.find("call of ", at)) != std::string::npos; at += 8)
        calls.push_back(std::stoul(painted.substr(at + 8)));
    for (size_t at = 0; (at = painted.find("\"x\"", at)) != std::string::npos; at += 3) ++pieces;
    EXPECT_EQ(calls, (std::vector<size_t>{32, 8, 5, 25}));
    EXPECT_EQ(pieces, 70u);
    EXPECT_EQ(area.lineCount, 70u);
}

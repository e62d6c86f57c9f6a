/*
 * Tests the command list, the font, colour and link tables and the range iterator of a formatted
 * text. Commands copies the linked list into plain values, StateAt replays it up to a byte, and
 * Walk steps the iterator while one state gathers the changes, so the tests compare vectors and
 * numbers rather than list nodes. List order matters throughout, because a later command overrides
 * an earlier one of the same type.
 */
#include "llib/gui/formattedtext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A command without its link. The field order matters to the brace lists in RangeWalk: {3, 2, 1}
// is type 3 at position 2 with value 1.
struct Cmd {
    int32_t type;
    uint64_t position;
    int32_t value;
};

std::vector<Cmd> Commands(const LFormattedText& t)
{
    std::vector<Cmd> out;
    for (const LTextFormatCommand* c = t.commands.head; c; c = c->next) out.push_back({c->type, c->position, c->value});
    return out;
}

// The format of the character at byte p: every command at or before p, in list order.
LFormattedTextState StateAt(const LFormattedText& t, uint64_t p)
{
    LFormattedTextState s;
    // The loop does not stop at the first command beyond p, because AppendFormat can leave a
    // smaller position behind a larger one, such as 7 and then 2.
    for (const LTextFormatCommand* c = t.commands.head; c; c = c->next)
        if (c->position <= p) (void)LFormattedTextStateSet(s, c->type, c->value);
    return s;
}

// Bytes from start up to but not including end, with the bold value in force there.
struct Range {
    uint64_t start;
    uint64_t end;
    int32_t bold;
};

std::vector<Range> Walk(const LFormattedText& t)
{
    std::vector<Range> out;
    LFormattedTextFormatRangeIterator it(t);
    // Kept over the whole walk, so a range that sets nothing for bold still shows what an earlier
    // one set.
    LFormattedTextState s;
    // The limit of 100 makes a walk that fails to advance end in a failed comparison instead of a
    // hang.
    for (int guard = 0; it.rangeStartCommand && guard < 100; ++guard) {
        it.ApplyRange(s);
        out.push_back({it.rangeStart, it.rangeEnd, s.bold});
        it.Next();
    }
    return out;
}

}  // namespace

TEST(FormattedText, InsertFormatKeepsOrderAndLaterWins)
{
    LFormattedText t;
    t.text = "abcdef";
    (void)t.InsertFormat(3, LTextFormatBold, 1);
    (void)t.InsertFormat(0, LTextFormatBold, 0);
    (void)t.InsertFormat(3, LTextFormatBold, 0);
    (void)t.InsertFormat(5, LTextFormatItalic, 1);
    (void)t.InsertFormat(1, LTextFormatItalic, 1);
    const std::vector<Cmd> c = Commands(t);
    // Must stop the test on failure, since the loop below indexes the five positions by the size
    // of c.
    ASSERT_EQ(c.size(), 5u);
    const uint64_t positions[] = {0, 1, 3, 3, 5};
    for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].position, positions[i]) << i;
    // The two commands at 3 stay in the order they were inserted, value 1 before value 0.
    EXPECT_EQ(c[2].value, 1);
    EXPECT_EQ(c[3].value, 0);
    EXPECT_EQ(StateAt(t, 4).bold, 0);  // the bold-off added later wins
    EXPECT_EQ(StateAt(t, 2).italic, 1);
}

TEST(FormattedText, AppendFormatUsesTextEndAndTail)
{
    LFormattedText t;
    (void)t.InsertFormat(7, LTextFormatSize, 30);  // the append goes after it all the same
    t.text = "ab";
    LTextFormatCommand* last = nullptr;
    (void)t.AppendFormat(LTextFormatBold, 1, &last);
    // Raises the text length from 2 to 4, which is the position the next two appends get.
    t.text.Append("cd");
    (void)t.AppendFormat(LTextFormatBold, 0, &last);
    (void)t.AppendFormat(LTextFormatItalic, 1);
    const std::vector<Cmd> c = Commands(t);
    ASSERT_EQ(c.size(), 4u);
    // The order is 7, 2, 4, 4: an append goes to the tail without sorting.
    EXPECT_EQ(c[0].position, 7u);
    EXPECT_EQ(c[1].position, 2u);
    EXPECT_EQ(c[2].position, 4u);
    EXPECT_EQ(c[3].type, LTextFormatItalic);
    EXPECT_EQ(last->position, 4u);
}

TEST(FormattedText, TablesGrowAndLocate)
{
    LFormattedText t;
    // Setting entry 5 of an empty table makes six entries, and the five skipped ones are black.
    t.SetColor(5, LGuiColor(0x1200, 0x3400, 0x5600));
    ASSERT_EQ(t.colorTable.GetSize(), 6u);
    for (uint64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t.colorTable[i].red, 0);
        EXPECT_EQ(t.colorTable[i].green, 0);
        EXPECT_EQ(t.colorTable[i].blue, 0);
    }
    EXPECT_EQ(t.LocateColor(LGuiColor(0x1200, 0x3400, 0x5600)), 5);
    // Black matches the filler entries, and the lowest index is returned.
    EXPECT_EQ(t.LocateColor(LGuiColor(0, 0, 0)), 0);
    // One step of blue is enough to differ, so the colour is added at the end, as entry 6.
    EXPECT_EQ(t.LocateColor(LGuiColor(0x1200, 0x3400, 0x5601)), 6);

    t.SetFont(2, "Liberation Serif");
    ASSERT_EQ(t.fontTable.GetSize(), 3u);
    EXPECT_EQ(t.fontTable[0], nullptr);
    EXPECT_EQ(t.LocateFont("Liberation Serif"), 2);
    EXPECT_EQ(t.LocateFont("liberation serif"), 3);  // case matters
    EXPECT_EQ(t.LocateFont(""), 4);  // an empty name is a name like any other
    EXPECT_EQ(t.LocateFont(""), 4);

    const uint64_t before = t.hyperlinkTable.GetSize();
    // An empty address gives -1 and adds no entry, unlike an empty font name.
    EXPECT_EQ(t.LocateHyperlinkURL(""), -1);
    EXPECT_EQ(t.hyperlinkTable.GetSize(), before);
    EXPECT_EQ(t.LocateHyperlinkURL("https://a.example/"), 0);
    EXPECT_EQ(t.LocateHyperlinkURL("mailto:x@example.org"), 1);
    EXPECT_EQ(t.LocateHyperlinkURL("https://a.example/"), 0);
    EXPECT_EQ(t.hyperlinkTable[1]->useCount, 1u);
    EXPECT_EQ(t.GetHyperlinkCount(), 2u);
}

TEST(FormattedText, LongFontNameIsCutAndNotFoundAgain)
{
    LFormattedText t;
    const std::string longName(300, 'x');
    EXPECT_EQ(t.LocateFont(longName.c_str()), 0);
    EXPECT_EQ(strlen(t.GetFontInTable(0)), 259u);
    // The full 300 bytes are compared with the 259 stored, so nothing matches and a second entry
    // is made.
    EXPECT_EQ(t.LocateFont(longName.c_str()), 1);
    // A cut never leaves half a character.
    std::string accented(258, 'a');
    // These two bytes are one UTF-8 character. They bring the name to 260 bytes, so a plain cut at
    // 259 would keep the first byte alone; both go and 258 remain.
    accented += "\xC3\xA9";
    t.SetFont(0, accented.c_str());
    EXPECT_EQ(strlen(t.GetFontInTable(0)), 258u);
}

TEST(FormattedText, HyperlinkLookupOutOfRange)
{
    LFormattedText t;
    t.SetHyperlinkURL(2, "https://x.example/");
    // Covers a negative index, the gaps left below entry 2, the entry itself and indexes past the
    // end.
    struct Case {
        int64_t index;
        const char* expected;
    } cases[] = {{-1, ""}, {0, ""}, {1, ""}, {2, "https://x.example/"}, {3, ""}, {1000, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_STREQ(t.GetHyperlinkInTable(c.index), c.expected);
    }
    // A null entry counts as "" and is not matched by a real URL.
    EXPECT_EQ(t.LocateHyperlinkURL("https://x.example/"), 2);
    EXPECT_EQ(t.LocateHyperlinkURL("https://y.example/"), 3);
}

TEST(FormattedText, CopyIsDeep)
{
    LFormattedText a;
    a.text = "hello";
    (void)a.InsertFormat(0, LTextFormatFont, 0);
    (void)a.InsertFormat(2, LTextFormatBold, 1);
    a.SetFont(0, "Liberation Sans");
    a.SetFont(2, "DejaVu Sans");
    (void)a.LocateColor(LGuiColor(0xff00, 0, 0));
    a.SetHyperlinkURL(1, "https://x.example/");

    LFormattedText b;
    // Gives b six font entries, so the assignment has to shrink its table to three as well as fill
    // it.
    b.SetFont(5, "Old");
    b = a;
    // Changes the source after the copy; anything b still shared with it would show up below.
    a.SetFont(0, "Changed");
    a.SetHyperlinkURL(1, "https://changed.example/");
    a.commands.head->value = 9;

    EXPECT_STREQ(b.text.GetBuffer(), "hello");
    ASSERT_EQ(b.fontTable.GetSize(), 3u);
    EXPECT_STREQ(b.GetFontInTable(0), "Liberation Sans");
    EXPECT_EQ(b.fontTable[1], nullptr);
    EXPECT_STREQ(b.GetFontInTable(2), "DejaVu Sans");
    ASSERT_EQ(b.hyperlinkTable.GetSize(), 2u);
    EXPECT_EQ(b.hyperlinkTable[0], nullptr);
    EXPECT_STREQ(b.GetHyperlinkInTable(1), "https://x.example/");
    ASSERT_EQ(b.colorTable.GetSize(), 1u);
    EXPECT_EQ(b.colorTable[0].red, 0xff00);
    const std::vector<Cmd> c = Commands(b);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].value, 0);
    EXPECT_EQ(c[1].position, 2u);

    LFormattedText copy(b);
    EXPECT_STREQ(copy.GetFontInTable(2), "DejaVu Sans");
    // The reference makes the next line a self-assignment that compilers do not warn about. An
    // assignment that emptied its target first would lose the tables here.
    const LFormattedText& alias = b;
    b = alias;  // self-assignment keeps everything
    EXPECT_STREQ(b.GetFontInTable(2), "DejaVu Sans");
}

TEST(FormattedText, ClearLeavesEmptyTextNotNull)
{
    LFormattedText t;
    t.text = "abc";
    (void)t.InsertFormat(0, LTextFormatBold, 1);
    t.SetFont(0, "X");
    t.SetColor(0, LGuiColor(1, 2, 3));
    t.SetHyperlinkURL(0, "https://x.example/");
    t.Clear();
    ASSERT_NE(t.text.GetBuffer(), nullptr);
    EXPECT_STREQ(t.text.GetBuffer(), "");
    EXPECT_EQ(t.text.GetLength(), 0u);
    EXPECT_EQ(t.commands.head, nullptr);
    EXPECT_EQ(t.fontTable.GetSize(), 0u);
    EXPECT_EQ(t.colorTable.GetSize(), 0u);
    EXPECT_EQ(t.hyperlinkTable.GetSize(), 0u);
    (void)t.AppendFormat(LTextFormatBold, 0);
    // The new command is the head at position 0, so neither the old list nor the old length is
    // still in use.
    EXPECT_EQ(t.commands.head->position, 0u);
}

TEST(FormattedText, RangeWalk)
{
    // Type 3 sets the bold value compared here and type 4 leaves it alone. Two commands at one
    // position open one range, as at 2 in "three runs".
    struct Case {
        const char* name;
        const char* text;
        std::vector<Cmd> commands;
        std::vector<Range> ranges;
    } cases[] = {
        {"all at 0, final line break", "ab\n", {{3, 0, 1}, {4, 0, 0}}, {{0, 3, 1}}},
        {"last range ends past a final line break",
         "ab\n",
         {{3, 0, 0}, {3, 1, 1}},
         {{0, 1, 0}, {1, 4, 1}}},
        {"three runs", "abcdef", {{3, 0, 0}, {3, 2, 1}, {4, 2, 1}, {3, 4, 0}}, {{0, 2, 0}, {2, 4, 1}, {4, 6, 0}}},
        {"command at the end makes no run", "ab", {{3, 0, 1}, {3, 2, 0}}, {{0, 2, 1}}},
        {"empty text", "", {{3, 0, 1}}, {{0, 0, 1}}},
        {"first command late inherits nothing", "abcd", {{3, 2, 1}}, {{0, 2, 0}, {2, 4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LFormattedText t;
        t.text = c.text;
        for (const Cmd& m : c.commands) (void)t.InsertFormat(m.position, m.type, m.value);
        const std::vector<Range> got = Walk(t);
        // Must stop on failure, since the loop indexes both vectors by the size of got.
        ASSERT_EQ(got.size(), c.ranges.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].start, c.ranges[i].start);
            EXPECT_EQ(got[i].end, c.ranges[i].end);
            EXPECT_EQ(got[i].bold, c.ranges[i].bold);
        }
    }
}

TEST(FormattedText, RangeWalkStopsAtUnknownType)
{
    LFormattedText t;
    t.text = "ab";
    (void)t.InsertFormat(0, 99, 1);
    (void)t.InsertFormat(0, LTextFormatBold, 1);
    LFormattedTextFormatRangeIterator it(t);
    LFormattedTextState s;
    // Both commands are at 0 and the unknown one was inserted first, so the bold command behind it
    // is not applied.
    it.ApplyRange(s);
    EXPECT_EQ(s.bold, 0);
    EXPECT_EQ(it.current, t.commands.head);
}

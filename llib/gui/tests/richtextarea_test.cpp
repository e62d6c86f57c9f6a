/*
 * Checks a text area that keeps its formatting as a list of commands ordered by byte position,
 * beside the text itself, with fonts, colours and links in tables that the commands name by index.
 * The helpers replay the commands up to a byte to find its format, so many checks are about how a
 * character looks; the raw list is compared where its exact shape matters. Text changes go through
 * AlterText, which also finds links, and FindSegments makes the layout that layoutStale later
 * reports as outdated. The last tests carry content through copies, RTF and moved fragments and
 * compare it with where it came from.
 */
#include "llib/gui/richtextarea.h"

#include <gtest/gtest.h>
#include <glib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "llib/gui/rtf.h"

namespace {

// A command without its list pointer, so that whole lists can be held in vectors and compared.
// Vector equality makes the order of the commands count too.
struct Cmd {
    uint64_t position;
    int32_t type;
    int32_t value;
    bool operator==(const Cmd& o) const { return position == o.position && type == o.type && value == o.value; }
};

// A negative type takes every command; otherwise only those of the given type are kept. The order
// of the list is preserved.
std::vector<Cmd> CommandsOf(const LRichTextArea& area, int32_t type = -1)
{
    std::vector<Cmd> out;
    for (const LTextFormatCommand* c = area.text.commands.head; c; c = c->next)
        if (type < 0 || c->type == type) out.push_back({c->position, c->type, c->value});
    return out;
}

// Makes a failed comparison readable: a command at 0 of type 1 with value 24 prints as (0,1,24).
std::string Dump(const std::vector<Cmd>& cmds)
{
    std::string s;
    for (const Cmd& c : cmds)
        s += "(" + std::to_string(c.position) + "," + std::to_string(c.type) + "," + std::to_string(c.value) + ")";
    return s;
}

// The format of the character at p, resolved from the commands.
LFormattedTextState FormatAt(const LFormattedText& t, uint64_t p)
{
    // The loop stops at the first command beyond p, so it relies on the list being sorted by
    // position. A later command of the same type overrides an earlier one, also at the same
    // position. With bold on at 2 and off at 5, byte 4 is bold and byte 5 is not.
    LFormattedTextState s;
    for (const LTextFormatCommand* c = t.commands.head; c && c->position <= p; c = c->next)
        (void)LFormattedTextStateSet(s, c->type, c->value);
    return s;
}

// An index outside the table gives (1, 1, 1), a colour that no test expects, so a bad index fails
// the comparison instead of passing for black.
LGuiColor ColourAt(const LFormattedText& t, uint64_t p)
{
    const int32_t i = FormatAt(t, p).color;
    return i >= 0 && uint64_t(i) < t.colorTable.GetSize() ? t.colorTable[uint64_t(i)] : LGuiColor(1, 1, 1);
}

// Text without a link is expected to give an empty string, not null: some callers read its first
// character without a check.
const char* LinkAt(const LFormattedText& t, uint64_t p)
{
    return t.GetHyperlinkInTable(FormatAt(t, p).hyperlink);
}

// Compares the three channels by hand and looks at nothing else in the colour.
bool SameColour(const LGuiColor& a, const LGuiColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Appends one byte at a time, so link detection sees every half-typed text as it would at a
// keyboard. The keys must be ASCII, since a longer UTF-8 character would be split between two
// calls.
void Type(LRichTextArea& area, const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        const char one[2] = {*k, 0};
        area.AlterText(area.GetStringLength(), 0, one);
    }
}

// Copies up to the terminating zero, so that texts compare by content and not by pointer.
std::string TextOf(const LFormattedText& t)
{
    return t.text.GetBuffer();
}

// One command for each type from 0 to 6, all at position 0. The 24 is the font size in half
// points, so 12 points, and the -1 means no link.
const std::vector<Cmd> kBase = {{0, 0, 0}, {0, 1, 24}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0}, {0, 6, -1}};

}  // namespace

// --- Construction ---

TEST(RichTextArea, DefaultContentIsCentredWithSevenBaseCommands)
{
    LRichTextArea area;
    EXPECT_EQ(area.horizontalAlignment, LAlignmentXCentre);
    EXPECT_EQ(area.verticalAlignment, LAlignmentYMiddle);
    EXPECT_EQ(CommandsOf(area), kBase) << Dump(CommandsOf(area));
    EXPECT_STREQ(area.text.GetFontInTable(0), "Lucida Grande");
    EXPECT_NEAR(area.sizeFactor, 0.35277778f, 1e-7);
    EXPECT_NE(area.measurer, nullptr);

    // One character typed at 0 takes the default format; the base commands stay at 0.
    area.AlterText(0, 0, "a");
    EXPECT_EQ(TextOf(area.text), "a");
    EXPECT_EQ(CommandsOf(area), kBase) << Dump(CommandsOf(area));
}

// The formats begin or end at 2, 5 and 6. If any of those commands outlived the text, it would
// fall on position 0 and override the base format of whatever is typed next.
TEST(RichTextArea, DeletingTheWholeTextKeepsTheBaseCommands)
{
    LRichTextArea area;
    area.AlterText(0, 0, "Hello world");
    area.SetBold(true, 2, 5);
    area.SetItalic(true, 6, LRichTextArea::kEnd);
    area.AlterText(0, LRichTextArea::kEnd, "");
    EXPECT_EQ(area.GetStringLength(), 0u);
    EXPECT_EQ(CommandsOf(area), kBase) << Dump(CommandsOf(area));
}

// --- Range formatting ---

TEST(RichTextArea, SetBoldRestoresTheFormatAfterTheRangeOnlyInsideTheText)
{
    // The range [2, 5) is the same in both cases. In ten bytes, byte 5 needs a command that turns
    // bold off again; in five bytes the range ends with the text, so no such command may be left
    // there.
    struct Case {
        const char* text;
        std::vector<Cmd> bold;
    } cases[] = {
        {"0123456789", {{0, 3, 0}, {2, 3, 1}, {5, 3, 0}}},
        {"01234", {{0, 3, 0}, {2, 3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LRichTextArea area;
        area.AlterText(0, 0, c.text);
        area.SetBold(true, 2, 5);
        EXPECT_EQ(CommandsOf(area, LTextFormatBold), c.bold) << Dump(CommandsOf(area, LTextFormatBold));
        // The characters have not changed, but bold text can have other widths, so a format change
        // alone must outdate the layout.
        EXPECT_TRUE(area.layoutStale);
    }
}

TEST(RichTextArea, SetFontSizeStoresTruncatedHalfPointsAndRefusesNonsense)
{
    // The stored value is twice the points with the fraction cut off: 13.5 gives 27, while 10.25
    // gives 20.5 and is stored as 20. The smallest size here, 0.5, is stored as 1.
    struct Case {
        float points;
        int32_t stored;
    } cases[] = {{13.5f, 27}, {10.25f, 20}, {12.0f, 24}, {0.5f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        LRichTextArea area;
        area.AlterText(0, 0, "abc");
        area.SetFontSize(c.points, 0, LRichTextArea::kEnd);
        EXPECT_EQ(FormatAt(area.text, 1).size, c.stored);
    }
    // Zero, negative and not-a-number sizes have no meaning, and infinity or twice 1e30 does not
    // fit the int32_t that a command holds. A refused call must not even split the range.
    for (float bad : {0.0f, -3.0f, NAN, INFINITY, 1e30f}) {
        SCOPED_TRACE(bad);
        LRichTextArea area;
        area.AlterText(0, 0, "abc");
        area.SetFontSize(bad, 0, LRichTextArea::kEnd);
        EXPECT_EQ(CommandsOf(area), kBase) << "an impossible size leaves the text as it was";
    }
}

TEST(RichTextArea, RestoredFormatComesFromTheCommandsNotAnOldLayout)
{
    // No layout between the calls: the format in force at the end of the second range is the
    // bold of the first.
    LRichTextArea area;
    area.AlterText(0, 0, "0123456789");
    area.SetBold(true, 3, 8);
    area.SetBold(false, 1, 5);
    // Turning bold off over [1, 5) cuts the earlier range [3, 8) down to [5, 8). Byte 5 is bold
    // only if the second call puts back the value that was in force there, since the command at 3
    // lay inside its range.
    for (uint64_t p = 0; p < 10; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(FormatAt(area.text, p).bold, (p >= 5 && p < 8) ? 1 : 0);
    }
}

TEST(RichTextArea, FontNameAndColourGoThroughTheTables)
{
    LRichTextArea area;
    area.AlterText(0, 0, "abcdef");
    area.SetFontName("Courier", 1, 3);
    area.SetColor(LGuiColor(0xFF00, 0, 0), 2, 4);
    area.SetColor(LGuiColor(0xFF00, 0, 0), 5, 6);
    EXPECT_STREQ(area.text.GetFontInTable(FormatAt(area.text, 1).font), "Courier");
    EXPECT_STREQ(area.text.GetFontInTable(FormatAt(area.text, 3).font), "Lucida Grande");
    // The default black takes one entry and red the other. The second red range has to find the
    // existing entry instead of adding a third.
    EXPECT_EQ(area.text.colorTable.GetSize(), 2u) << "one red entry shared by both ranges";
    EXPECT_TRUE(SameColour(ColourAt(area.text, 2), LGuiColor(0xFF00, 0, 0)));
    EXPECT_TRUE(SameColour(ColourAt(area.text, 4), LGuiColor(0, 0, 0)));
    EXPECT_TRUE(SameColour(ColourAt(area.text, 5), LGuiColor(0xFF00, 0, 0)));
}

TEST(RichTextArea, TypeRemovalStopsAtACommandOfThatTypeAtTheEnd)
{
    LRichTextArea area;
    area.AlterText(0, 0, "0123456789");
    area.text.InsertFormat(4, LTextFormatBold, 1);
    area.text.InsertFormat(6, LTextFormatBold, 0);
    // The end is exclusive: the command at 4 goes and the one at 6 stays. False tells the caller
    // that a command of this type already stands at the end, so the format from there on is
    // settled.
    EXPECT_FALSE(area.RemoveCommands(LTextFormatBold, 1, 6));
    EXPECT_EQ(CommandsOf(area, LTextFormatBold), (std::vector<Cmd>{{0, 3, 0}, {6, 3, 0}}));
    // This time the command at 6 lies inside the range and none stands at 9, hence true. The base
    // command at 0 is before the range and survives.
    EXPECT_TRUE(area.RemoveCommands(LTextFormatBold, 5, 9));
    EXPECT_EQ(CommandsOf(area, LTextFormatBold), (std::vector<Cmd>{{0, 3, 0}}));
}

TEST(RichTextArea, GeneralRemovalKeepsTheFormatFromTheEndOn)
{
    LRichTextArea area;
    area.AlterText(0, 0, "0123456789");
    area.SetBold(true, 2, 7);
    area.SetItalic(true, 3, 4);
    // Bold on at 2, italic on at 3 and italic off at 4 all lie in the range. Bold must be set
    // again at 5, or bytes 5 and 6 would lose it along with the command at 2.
    area.RemoveCommands(1, 5);
    // [1, 5) now has the format of position 0; from 5 on everything is as before.
    EXPECT_EQ(FormatAt(area.text, 4).bold, 0);
    EXPECT_EQ(FormatAt(area.text, 5).bold, 1);
    EXPECT_EQ(FormatAt(area.text, 6).bold, 1);
    EXPECT_EQ(FormatAt(area.text, 7).bold, 0);
    EXPECT_EQ(FormatAt(area.text, 5).italic, 0);
}

TEST(RichTextArea, SetStateOverARangeAndOverTheWholeText)
{
    LRichTextArea area;
    area.AlterText(0, 0, "0123456789");
    // This form of the state holds the font name and the colour themselves instead of table
    // indexes, so it can be edited here and applied without touching the tables.
    LFormattedTextStateIndependent state = area.GetStateIndependent(0);
    snprintf(state.fontName, sizeof state.fontName, "%s", "Times");
    state.size = 40;
    state.bold = 1;
    state.color = LGuiColor(0, 0x8000, 0);
    state.alignmentX = LAlignmentXRight;
    state.alignmentY = LAlignmentYBottom;
    area.SetState(state, 2, 4);
    EXPECT_STREQ(area.text.GetFontInTable(FormatAt(area.text, 3).font), "Times");
    EXPECT_EQ(FormatAt(area.text, 3).size, 40);
    EXPECT_EQ(FormatAt(area.text, 3).bold, 1);
    EXPECT_EQ(FormatAt(area.text, 4).size, 24);
    EXPECT_EQ(FormatAt(area.text, 4).bold, 0);
    EXPECT_STREQ(area.text.GetFontInTable(FormatAt(area.text, 4).font), "Lucida Grande");
    // Alignment belongs to the area as a whole, so applying a state to two bytes still changes it
    // for all the text.
    EXPECT_EQ(area.horizontalAlignment, LAlignmentXRight);
    EXPECT_EQ(area.verticalAlignment, LAlignmentYBottom);

    // Over the whole text the commands left at 2 and 4 by the first call must go and the base ones
    // be replaced, which leaves one command per type: seven.
    area.SetState(state, 0, LRichTextArea::kEnd);
    EXPECT_EQ(CommandsOf(area).size(), 7u) << Dump(CommandsOf(area));
    EXPECT_EQ(FormatAt(area.text, 9).size, 40);
}

// --- States ---

TEST(RichTextArea, StateIndependentResolvesTheTables)
{
    LRichTextArea area;
    area.AlterText(0, 0, "abc");
    area.text.InsertFormat(0, LTextFormatColor, 7);  // outside the table
    area.text.InsertFormat(0, LTextFormatFont, 9);
    // Neither 7 nor 9 is a valid index here. The font falls back to an empty name and the colour
    // to black, while the size next to them is still resolved as usual.
    const LFormattedTextStateIndependent s = area.GetStateIndependent(LRichTextArea::kEnd);
    EXPECT_STREQ(s.fontName, "");
    EXPECT_TRUE(SameColour(s.color, LGuiColor(0, 0, 0)));
    EXPECT_EQ(s.size, 24);
    EXPECT_EQ(s.hyperlinkIndex, -1);
    EXPECT_STREQ(s.hyperlinkURL, "");
    EXPECT_EQ(s.alignmentX, LAlignmentXCentre);

    // A long URL is cut to what the record holds.
    LRichTextArea linked;
    linked.AlterText(0, 0, "abc");
    const std::string url(9000, 'u');
    // LocateHyperlinkURL gives the table index for the URL, and that index is the value the
    // command stores.
    linked.text.InsertFormat(0, LTextFormatHyperlink, linked.text.LocateHyperlinkURL(url.c_str()));
    const LFormattedTextStateIndependent l = linked.GetStateIndependent(LRichTextArea::kEnd);
    // The cut string must still end with a zero, which strlen relies on: of the 9000 bytes, 8195
    // remain.
    EXPECT_EQ(strlen(l.hyperlinkURL), 8195u);
}

// --- Text changes ---

TEST(RichTextArea, InsertionAtAFormatBoundaryTakesTheFormatBefore)
{
    LRichTextArea area;
    area.AlterText(0, 0, "abcdef");
    area.SetBold(true, 2, 4);
    // Byte 4 is where bold ends. The command that ends it has to move on to 6, so that X and Y
    // continue the bold text before them.
    area.AlterText(4, 0, "XY");  // after the bold range
    EXPECT_EQ(TextOf(area.text), "abcdXYef");
    EXPECT_EQ(FormatAt(area.text, 4).bold, 1);
    EXPECT_EQ(FormatAt(area.text, 5).bold, 1);
    EXPECT_EQ(FormatAt(area.text, 6).bold, 0);
    // Here the command that starts bold moves from 2 to 3, and Z stays plain like the "b" before
    // it.
    area.AlterText(2, 0, "Z");  // before it
    EXPECT_EQ(TextOf(area.text), "abZcdXYef");
    EXPECT_EQ(FormatAt(area.text, 2).bold, 0);
    EXPECT_EQ(FormatAt(area.text, 3).bold, 1);
}

TEST(RichTextArea, ReplacingTextKeepsTheFormatsAroundIt)
{
    // The mask has one character for each byte of the resulting text. Before the change it is
    // 00111100, since bold covers [2, 6), the letters c to f.
    struct Case {
        uint64_t pos, count;
        const char* with;
        const char* text;
        const char* boldMask;  // '1' where bold
    } cases[] = {
        {3, 2, "", "abcfgh", "001100"},           // inside the bold range
        {1, 3, "Q", "aQefgh", "001100"},          // across its start
        {0, 1, "XY", "XYbcdefgh", "000111100"},   // the first byte, by two bytes
        {0, 1, "", "bcdefgh", "0111100"},         // the first byte
        {7, 100, "", "abcdefg", "0011110"},       // a count beyond the end
        {100, 0, "!", "abcdefgh!", "001111000"},  // a position beyond the end
    };
    // In the second case b, c and d give way to Q. Q takes the plain format of the text where the
    // removal began, and e and f stay bold, so "aQefgh" gives 001100. Counts and positions beyond
    // the end are cut to the text: 7 with 100 removes only h, and 100 with 0 appends.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        LRichTextArea area;
        area.AlterText(0, 0, "abcdefgh");
        area.SetBold(true, 2, 6);
        area.AlterText(c.pos, c.count, c.with);
        // The mask below would mean nothing for a wrong text, so the test stops here if the text
        // differs.
        ASSERT_EQ(TextOf(area.text), c.text);
        std::string mask;
        for (uint64_t p = 0; p < area.GetStringLength(); ++p) mask += FormatAt(area.text, p).bold ? '1' : '0';
        EXPECT_EQ(mask, c.boldMask);
    }
}

TEST(RichTextArea, FormattedInsertionBringsItsFormatsAndTablesAlong)
{
    LRichTextArea source;
    source.AlterText(0, 0, "RED");
    source.SetColor(LGuiColor(0xFF00, 0, 0), 0, LRichTextArea::kEnd);
    source.SetFontName("Courier", 1, 2);
    source.SetHyperlinkURL("http://x.org", 0, 3);
    // The fragment is a new object that the caller owns and has to delete.
    LFormattedText* fragment = source.GetFormattedText(0, 3);
    ASSERT_NE(fragment, nullptr);

    LRichTextArea area;
    area.AlterText(0, 0, "ab cd");
    area.SetItalic(true, 3, 5);
    area.AlterText(1, 0, *fragment);
    // Deleting the fragment before the checks shows that the area has its own copies of the font
    // name, colour and URL and does not point into the fragment.
    delete fragment;
    EXPECT_EQ(TextOf(area.text), "aREDb cd");
    EXPECT_TRUE(SameColour(ColourAt(area.text, 1), LGuiColor(0xFF00, 0, 0)));
    EXPECT_STREQ(area.text.GetFontInTable(FormatAt(area.text, 2).font), "Courier");
    // Courier covers only the E, so the D after it has the default font again, now by its index in
    // the target's table.
    EXPECT_STREQ(area.text.GetFontInTable(FormatAt(area.text, 3).font), "Lucida Grande");
    EXPECT_STREQ(LinkAt(area.text, 1), "http://x.org");
    // The text after the fragment keeps its own format.
    EXPECT_TRUE(SameColour(ColourAt(area.text, 4), LGuiColor(0, 0, 0)));
    EXPECT_STREQ(LinkAt(area.text, 4), "");
    EXPECT_EQ(FormatAt(area.text, 4).italic, 0);
    // Italic began at 3, on the "c". Three inserted bytes push it to 6.
    EXPECT_EQ(FormatAt(area.text, 6).italic, 1);

    // Inserted right before a format change, the fragment leaves the following text its format.
    LRichTextArea before;
    before.AlterText(0, 0, "ab");
    before.SetBold(true, 1, 2);
    LFormattedText plain;
    plain.text = "X";
    // The fragment needs a font and a bold value of its own, or nothing in it would say how the X
    // is to look.
    plain.SetFont(0, "Lucida Grande");
    plain.InsertFormat(0, LTextFormatBold, 0);
    before.AlterText(1, 0, plain);
    EXPECT_EQ(TextOf(before.text), "aXb");
    EXPECT_EQ(FormatAt(before.text, 1).bold, 0);
    // The bold command stood at 1, exactly where the X went in. It has to end up after the X, at
    // 2.
    EXPECT_EQ(FormatAt(before.text, 2).bold, 1);
}

TEST(RichTextArea, FormattedCopyOfARangeInsideALinkLeavesTheLinkOut)
{
    LRichTextArea area;
    area.AlterText(0, 0, "see http://a.org now");
    area.SetHyperlinkURL("http://a.org", 4, 16);
    area.SetBold(true, 8, 10);

    // The link covers [4, 16), so this range starts and ends inside it. Positions count from the
    // start of the copy: bold over [8, 10) becomes [2, 4), which is why bytes 1, 2 and 4 are
    // looked at.
    LFormattedText* inside = area.GetFormattedText(6, 12);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(TextOf(*inside), "tp://a");
    EXPECT_STREQ(inside->GetHyperlinkInTable(FormatAt(*inside, 0).hyperlink), "");
    EXPECT_EQ(FormatAt(*inside, 1).bold, 0);
    EXPECT_EQ(FormatAt(*inside, 2).bold, 1);
    EXPECT_EQ(FormatAt(*inside, 4).bold, 0);
    EXPECT_STREQ(inside->GetFontInTable(FormatAt(*inside, 0).font), "Lucida Grande");
    delete inside;

    // This range holds the link from its first byte to its last, so the copy keeps it.
    LFormattedText* whole = area.GetFormattedText(4, 16);
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(whole->GetHyperlinkInTable(FormatAt(*whole, 0).hyperlink), "http://a.org");
    delete whole;
}

// A command where the copied range ends formats nothing of the copy: neither it nor its font,
// colour or link lands in the copy's tables, so that a copy saved and read again is the same.
TEST(RichTextArea, FormattedCopyLeavesOutTheCommandsWhereItEnds)
{
    LRichTextArea area;
    area.AlterText(0, 0, "abcd");
    area.text.InsertFormat(2, LTextFormatFont, area.text.LocateFont("Ends Here"));
    area.text.InsertFormat(4, LTextFormatFont, area.text.LocateFont("Past The Text"));
    area.text.InsertFormat(4, LTextFormatColor, area.text.LocateColor(LGuiColor(0x1200, 0x3400, 0x5600)));
    // A copy to 2 ends where "Ends Here" begins. A copy to the end includes that font, because it
    // formats c and d, but not the two commands at 4, the length of the text.
    for (const uint64_t to : {uint64_t(2), LRichTextArea::kEnd}) {
        SCOPED_TRACE(to);
        LFormattedText* copy = area.GetFormattedText(0, to);
        ASSERT_NE(copy, nullptr);
        const uint64_t length = copy->text.GetLength();
        for (const LTextFormatCommand* c = copy->commands.head; c; c = c->next) EXPECT_LT(c->position, length);
        for (uint64_t i = 0; i < copy->fontTable.GetSize(); ++i) {
            EXPECT_STRNE(copy->GetFontInTable(int64_t(i)), "Past The Text");
            if (to == 2) EXPECT_STRNE(copy->GetFontInTable(int64_t(i)), "Ends Here");
        }
        // Only the default colour is in use before the end; the one set at 4 must not be carried
        // along.
        EXPECT_EQ(copy->colorTable.GetSize(), 1u);
        delete copy;
    }
}

// --- Typed links ---

TEST(RichTextArea, HyperlinkPrefixes)
{
    struct Case {
        const char* text;
        bool link;
    } cases[] = {{"http://x", true}, {"HTTPS://x", true}, {"www.", true},   {"Www.a", true},
                 {"file:/a", true},  {"ftp://a", true},   {"ftps://a", true}, {"ftps.a", true},
                 {"ww.a", false},    {"mailto:a", false}, {"", false},        {" www.a", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LRichTextArea::IsHyperlinkText(c.text), c.link);
    }
    // A null text is simply not a link, so no check is needed before the call.
    EXPECT_FALSE(LRichTextArea::IsHyperlinkText(nullptr));
}

// A whole text set at once, as a file's label is: every link word found, nothing else linked.
TEST(RichTextArea, WholeTextGetsItsLinksAndOnlyThose)
{
    // In these rows linkEnd is where the last word ends, linked or not, and wordStart is the byte
    // after the last blank. With blanks at the end wordStart lies beyond linkEnd: "file:y" ends at
    // 18, and two blanks later the next word would start at 20.
    struct Case {
        const char* text;
        const char* links;  // one letter a byte: L inside a link, . outside
        uint64_t linkEnd, wordStart;
    } cases[] = {
        {"", "", 0, 0},
        {"Step 12", ".......", 7, 5},
        {"no links: here.", "...............", 15, 10},
        {"www", "...", 3, 0},
        {"www.", "LLLL", 4, 0},
        {"see WWW.a and Ftp://b", "....LLLLL.....LLLLLLL", 21, 14},
        {"www ." "x", "......", 6, 4},
        {"file :x ftps", "............", 12, 8},
        {"  https://x\nfile:y  ", "..LLLLLLLLL.LLLLLL..", 18, 20},
        {"fhw wfh", ".......", 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LRichTextArea area;
        area.AlterText(0, 0, c.text);
        ASSERT_EQ(TextOf(area.text), c.text);
        std::string linked;
        // Looks at the first character of the URL, which is the terminating zero where there is no
        // link.
        for (uint64_t p = 0; p < area.GetStringLength(); ++p) linked += *LinkAt(area.text, p) ? 'L' : '.';
        EXPECT_EQ(linked, c.links);
        EXPECT_EQ(area.linkEnd, c.linkEnd);
        EXPECT_EQ(area.wordStart, c.wordStart);
    }

    // Formatted, as a file's RTF arrives: the runs' formats stay beside the found link.
    LFormattedText parsed;
    // In RTF the leading semicolon of the colour table stands for the automatic colour, so cf1 is
    // red. The fs20 is in half points, the same unit the commands use, and arrives as 20.
    ASSERT_TRUE(LRTFToFormattedText("{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}"
                                    "\\f0\\fs20 {\\b bold} {\\cf1 www.red} plain}",
                                    parsed));
    LRichTextArea area;
    area.AlterText(0, 0, parsed);
    ASSERT_EQ(TextOf(area.text), "bold www.red plain");
    EXPECT_EQ(FormatAt(area.text, 0).bold, 1);
    EXPECT_EQ(FormatAt(area.text, 5).bold, 0);
    EXPECT_EQ(FormatAt(area.text, 0).size, 20);
    EXPECT_STREQ(LinkAt(area.text, 5), "www.red");
    EXPECT_STREQ(LinkAt(area.text, 11), "www.red");
    EXPECT_STREQ(LinkAt(area.text, 12), "");
    EXPECT_STREQ(LinkAt(area.text, 0), "");
}

TEST(RichTextArea, TypedWwwWordBecomesABlueUnderlinedLink)
{
    LRichTextArea area;
    Type(area, "go www.x more");
    ASSERT_EQ(TextOf(area.text), "go www.x more");
    for (uint64_t p = 3; p < 8; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(FormatAt(area.text, p).underline, 1);
        EXPECT_TRUE(SameColour(ColourAt(area.text, p), LGuiColor(0, 0, 0xC800)));
        EXPECT_STREQ(LinkAt(area.text, p), "www.x");
    }
    // These are the ends of the plain words on both sides and the two blanks next to the link,
    // where a command one byte off would show.
    for (uint64_t p : {0u, 2u, 8u, 9u, 12u}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(FormatAt(area.text, p).underline, 0);
        EXPECT_TRUE(SameColour(ColourAt(area.text, p), LGuiColor(0, 0, 0)));
        EXPECT_STREQ(LinkAt(area.text, p), "");
    }
    // The text is 13 bytes long and its last word, "more", starts at 9.
    EXPECT_EQ(area.linkEnd, 13u);
    EXPECT_EQ(area.wordStart, 9u);
}

TEST(RichTextArea, TypingALinkWithLayoutsBetweenKeysReusesOneTableEntry)
{
    LRichTextArea area;
    for (const char* k = "www.example "; *k; ++k) {
        const char one[2] = {*k, 0};
        area.AlterText(area.GetStringLength(), 0, one);
        // Lays the text out after each key, as drawing between keystrokes would, so that detection
        // is tried on an area whose layout is current.
        area.FindSegments(100, 20);
    }
    EXPECT_STREQ(LinkAt(area.text, 0), "www.example");
    // The half-typed URLs must not pile up in the table, so only the finished one is there.
    EXPECT_EQ(area.text.GetHyperlinkCount(), 1u);
}

TEST(RichTextArea, TypedLinkAfterTwoBlanksIsFound)
{
    LRichTextArea area;
    Type(area, "a  www.y ");
    // The word starts at 3, after both blanks. Byte 2, the second blank, must stay outside the
    // link.
    EXPECT_STREQ(LinkAt(area.text, 3), "www.y");
    EXPECT_EQ(FormatAt(area.text, 3).underline, 1);
    EXPECT_STREQ(LinkAt(area.text, 2), "");
}

TEST(RichTextArea, EditingALinkWordFollowsItAndKeepsOtherLinks)
{
    LRichTextArea area;
    Type(area, "www.a www.a ");
    // Both words share one table entry; lengthening the first must not rename the second.
    area.AlterText(5, 0, "b");
    // The new letter goes in at 5, the end of the first word, so bytes 0 to 5 are now its link, 6
    // is the blank and 7 starts the second word. Giving the first word its own entry keeps the
    // second one's URL as it was.
    ASSERT_EQ(TextOf(area.text), "www.ab www.a ");
    EXPECT_STREQ(LinkAt(area.text, 0), "www.ab");
    EXPECT_STREQ(LinkAt(area.text, 5), "www.ab");
    EXPECT_STREQ(LinkAt(area.text, 7), "www.a");
    EXPECT_STREQ(LinkAt(area.text, 6), "");
}

TEST(RichTextArea, TypingAtTheEndAfterDeletingTheBlanksStillFollowsTheLink)
{
    LRichTextArea area;
    Type(area, "abc www.x");
    // The last word began at 4 and now begins at 0. If the remembered start stayed at 4, the next
    // key would see only "xy" as the word and the link would not grow.
    area.AlterText(0, 4, "");
    ASSERT_EQ(TextOf(area.text), "www.x");
    Type(area, "y");
    EXPECT_STREQ(LinkAt(area.text, 0), "www.xy");
    EXPECT_STREQ(LinkAt(area.text, 5), "www.xy");
}

TEST(RichTextArea, TypedLinkLeavesTheFormatOfLaterTextAlone)
{
    LRichTextArea area;
    area.AlterText(0, 0, " tail");
    area.SetColor(LGuiColor(0xFF00, 0, 0), 1, LRichTextArea::kEnd);
    area.SetUnderline(true, 1, LRichTextArea::kEnd);
    // The link goes in front of the blank and takes bytes 0 to 4. Its own blue and underline must
    // end at 5, where the plain blank is, and the red underlined "tail" moves from 1 to 6.
    area.AlterText(0, 0, "www.z");
    ASSERT_EQ(TextOf(area.text), "www.z tail");
    EXPECT_STREQ(LinkAt(area.text, 0), "www.z");
    EXPECT_EQ(FormatAt(area.text, 5).underline, 0);
    for (uint64_t p = 6; p < 10; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(FormatAt(area.text, p).underline, 1);
        EXPECT_TRUE(SameColour(ColourAt(area.text, p), LGuiColor(0xFF00, 0, 0)));
    }
}

// --- RTF, copies and styles ---

TEST(RichTextArea, RtfRoundTripKeepsTextAndFormats)
{
    LRichTextArea area;
    area.AlterText(0, 0, "Bold caf\xC3\xA9 red");
    area.SetBold(true, 0, 4);
    // The é takes two bytes, 8 and 9, so the colour starts on the blank at 10 and "Red" text is
    // found at 11 after the round trip.
    area.SetColor(LGuiColor(0xFF00, 0, 0), 10, LRichTextArea::kEnd);
    LStringLongTemplate<char> rtf;
    area.GetRTF(rtf);
    area.GetRTF(rtf);  // replaces, not appends
    EXPECT_EQ(std::string(rtf.GetBuffer()).find("{\\rtf1"), 0u);

    // This constructor reads RTF, not plain text.
    LRichTextArea back(rtf.GetBuffer());
    EXPECT_EQ(TextOf(back.text), "Bold caf\xC3\xA9 red");
    EXPECT_EQ(FormatAt(back.text, 0).bold, 1);
    EXPECT_EQ(FormatAt(back.text, 4).bold, 0);
    EXPECT_TRUE(SameColour(ColourAt(back.text, 11), LGuiColor(0xFF00, 0, 0)));
    EXPECT_TRUE(SameColour(ColourAt(back.text, 2), LGuiColor(0, 0, 0)));
    // Nothing is left beyond the end of the text.
    for (const Cmd& c : CommandsOf(back)) EXPECT_LT(c.position, back.GetStringLength());
}

TEST(RichTextArea, SetRtfReportsBadInputAndKeepsAUsableFormat)
{
    LRichTextArea area;
    // A null text is refused and the new area keeps its seven base commands.
    EXPECT_FALSE(area.SetRTF(nullptr));
    EXPECT_EQ(CommandsOf(area), kBase);

    // An RTF text without characters still leaves a format to lay the empty line out in.
    ASSERT_TRUE(area.SetRTF("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs48 }"));
    EXPECT_EQ(area.GetStringLength(), 0u);
    // Without this check an empty list would pass unnoticed, because FormatAt would then only
    // report the starting values of its state.
    ASSERT_NE(area.text.commands.head, nullptr);
    // The RTF asks for 48 half points, but no character carries that size, so the expected size is
    // the default 24.
    EXPECT_EQ(FormatAt(area.text, 0).size, 24);
}

TEST(RichTextArea, CopyStyleToMovesFormatsButNotCharacters)
{
    LRichTextArea style;
    style.AlterText(0, 0, "xx");
    style.SetFontName("Times", 0, LRichTextArea::kEnd);
    style.SetBold(true, 0, LRichTextArea::kEnd);
    style.horizontalAlignment = LAlignmentXLeft;
    style.verticalAlignment = LAlignmentYTop;

    LRichTextArea target;
    target.AlterText(0, 0, "target text");
    // Makes the target's layout current first. Only then does the stale flag at the end show that
    // copying the style outdated it.
    target.FindSegments(100, 100);
    style.CopyStyleTo(&target);
    // A null target must be accepted and do nothing; the checks below still see the first call's
    // result.
    style.CopyStyleTo(nullptr);
    EXPECT_EQ(TextOf(target.text), "target text");
    // The style has only two characters, but byte 5 of the target has its font too: the format is
    // taken, not the length it covered.
    EXPECT_STREQ(target.text.GetFontInTable(FormatAt(target.text, 5).font), "Times");
    EXPECT_EQ(FormatAt(target.text, 5).bold, 1);
    EXPECT_EQ(target.horizontalAlignment, LAlignmentXLeft);
    EXPECT_EQ(target.verticalAlignment, LAlignmentYTop);
    EXPECT_TRUE(target.layoutStale);
}

TEST(RichTextArea, AssignmentTakesTheLayoutOnlyWhenItIsCurrent)
{
    LRichTextArea a;
    a.AlterText(0, 0, "one two");
    a.FindSegments(100, 50);
    LRichTextArea b;
    b = a;
    // The source was laid out and not changed since, so the copy can use the same segments, line
    // count and offset without a new layout.
    EXPECT_FALSE(b.layoutStale);
    EXPECT_EQ(b.segments.GetSize(), a.segments.GetSize());
    EXPECT_EQ(b.lineCount, a.lineCount);
    EXPECT_EQ(b.verticalOffset, a.verticalOffset);

    // Now the source's layout is outdated. A copy that took it as current would draw the old
    // widths, so the copy must be marked stale while the text and bold still come across.
    a.SetBold(true, 0, 3);
    LRichTextArea c(a);
    EXPECT_TRUE(c.layoutStale);
    EXPECT_EQ(TextOf(c.text), "one two");
    EXPECT_EQ(FormatAt(c.text, 1).bold, 1);

    // Each of the three copies must own its commands, tables and segments; shared ones would be
    // freed more than once when the vector goes.
    std::vector<LRichTextArea> many(3, a);  // copies destroy cleanly
    EXPECT_EQ(TextOf(many[2].text), "one two");
}

// The RTF we write, read by another RTF reader, gives the same text: bold, colour and "é".
// unrtf stops at the program's own hyperlink control word (other readers skip it as an unknown
// word), so the check leaves those words out; it also drops the character after a Unicode escape
// whatever "\uc0" says, so the fixture has a blank there.
TEST(RichTextArea, RtfIsReadableByUnrtf)
{
    // The result is a newly allocated string or null. Only its presence matters, so it is freed at
    // once and the program is started by name later.
    gchar* unrtf = g_find_program_in_path("unrtf");
    if (!unrtf) GTEST_SKIP() << "unrtf is not installed";
    g_free(unrtf);
    LRichTextArea area;
    area.AlterText(0, 0, "plain Bold caf\xC3\xA9 au Red");
    area.SetBold(true, 6, 10);
    area.SetColor(LGuiColor(0xFF00, 0, 0), 20, LRichTextArea::kEnd);
    LStringLongTemplate<char> written;
    area.GetRTF(written);
    std::string rtf = written.GetBuffer();
    // Erases each five-character "\hl-1" and searches again from the start until none is left.
    // Only the word for "no link" occurs, as this text has no links.
    for (size_t at; (at = rtf.find("\\hl-1")) != std::string::npos;) rtf.erase(at, 5);

    gchar* path = nullptr;
    // Creates the file and opens it in one step, so the name is already taken when the bytes are
    // written.
    const gint fd = g_file_open_tmp("richtext-XXXXXX.rtf", &path, nullptr);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, rtf.data(), rtf.size()), ssize_t(rtf.size()));
    close(fd);
    // The argument list must end with a null pointer. The path stays owned by this function and is
    // freed after the run.
    gchar* argv[] = {const_cast<gchar*>("unrtf"), const_cast<gchar*>("--html"), path, nullptr};
    gchar* out = nullptr;
    gint status = 0;
    const gboolean ran = g_spawn_sync(nullptr, argv, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                                      nullptr, nullptr, &out, nullptr, &status, nullptr);
    // The file goes before the next ASSERT, which would otherwise leave the test with it still on
    // disk.
    remove(path);
    g_free(path);
    ASSERT_TRUE(ran);
    const std::string html = out ? out : "";
    g_free(out);
    EXPECT_NE(html.find("plain <b>Bold</b> caf&eacute;"), std::string::npos) << html;
    // A colour channel has 16 bits in the area and 8 in RTF, so the red 0xFF00 comes back as ff.
    EXPECT_NE(html.find("<font color=\"#ff0000\">Red</font>"), std::string::npos) << html;
}

// Rewriting plain words (a label retyped on every layout) leaves no commands behind; a link
// cleared by an edit still ends where it did.
TEST(RichTextArea, RewritingPlainTextAddsNoCommands)
{
    LRichTextArea area;
    area.AlterText(0, 0, "Hello world");
    area.SetBold(true, 0, 5);
    area.AlterText(6, 5, "there");
    // Taken after the first replacement, so the loop is measured against a text that has already
    // been edited once.
    const std::vector<Cmd> once = CommandsOf(area);
    // Both words are replaced by others of the same length, so no position may move. The last
    // round has i at 49 and writes "there", which gives the text expected below.
    for (int i = 0; i < 50; ++i) {
        area.AlterText(6, 5, i % 2 ? "there" : "where");
        area.AlterText(0, 5, "Howdy");
    }
    EXPECT_EQ(CommandsOf(area), once) << Dump(CommandsOf(area));
    EXPECT_EQ(TextOf(area.text), "Howdy there");
}

namespace {

// Everything an area holds but its layout cache.
std::string Everything(const LRichTextArea& area)
{
    // The result is a string so that a mismatch prints both states. Table entries are listed in
    // order, because the commands name them by index, and an unused slot shows as (null).
    const LFormattedText& t = area.text;
    std::string s = "text[" + TextOf(t) + "] commands" + Dump(CommandsOf(area)) + " fonts";
    for (uint64_t i = 0; i < t.fontTable.GetSize(); ++i) s += t.fontTable[i] ? "[" + std::string(t.fontTable[i]->buffer) + "]" : "(null)";
    s += " colours";
    for (uint64_t i = 0; i < t.colorTable.GetSize(); ++i) {
        const LGuiColor& c = t.colorTable[i];
        s += "[" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "]";
    }
    s += " links";
    for (uint64_t i = 0; i < t.hyperlinkTable.GetSize(); ++i)
        s += t.hyperlinkTable[i] ? "[" + std::string(t.hyperlinkTable[i]->url.GetBuffer() ? t.hyperlinkTable[i]->url.GetBuffer() : "") +
                                       "," + std::to_string(t.hyperlinkTable[i]->useCount) + "]"
                                 : "(null)";
    // The remembered word, link end and current state are included, since they steer later typing
    // even when the text and commands look the same.
    const LFormattedTextState& c = area.currentState;
    s += " align" + std::to_string(int(area.horizontalAlignment)) + std::to_string(int(area.verticalAlignment)) +
         " word" + std::to_string(area.wordStart) + " linkEnd" + std::to_string(area.linkEnd) + " state" +
         std::to_string(c.font) + std::to_string(c.size) + std::to_string(c.bold) + std::to_string(c.italic) +
         std::to_string(c.underline) + std::to_string(c.color) + std::to_string(c.hyperlink) + " stale" +
         std::to_string(area.layoutStale);
    return s;
}

}  // namespace

// Taking the parsed commands over gives the area that copying them gives, for every kind of label.
TEST(RichTextArea, FormattedTextTakenOverEqualsFormattedTextCopied)
{
    std::vector<std::string> labels;
    // Builds an area, lets the caller fill it and keeps its RTF, so each label goes through the
    // same writer and parser.
    auto add = [&](const std::function<void(LRichTextArea&)>& make) {
        LRichTextArea area;
        make(area);
        LStringLongTemplate<char> rtf;
        area.GetRTF(rtf);
        labels.push_back(rtf.GetBuffer() ? rtf.GetBuffer() : "");
    };
    add([](LRichTextArea&) {});  // the default text
    add([](LRichTextArea& a) { a.AlterText(0, 0, "Step 42"); });
    add([](LRichTextArea& a) { a.AlterText(0, 0, "see http://example.org/a and www.b.net\nftp://c"); });
    add([](LRichTextArea& a) {
        a.AlterText(0, 0, "Größe 日本語 \xF0\x9F\x98\x80 é");
        // "Größe" is seven bytes long in UTF-8, with two each for ö and ß, so bold covers exactly
        // the first word.
        a.SetBold(true, 0, 7);
    });
    add([](LRichTextArea& a) {
        a.AlterText(0, 0, "red bold italic under courier big");
        a.SetColor(LGuiColor(0xFF00, 0, 0), 0, 3);
        a.SetBold(true, 4, 8);
        a.SetItalic(true, 9, 15);
        a.SetUnderline(true, 16, 21);
        a.SetFontName("Courier", 22, 29);
        a.SetFontSize(40, 30, LRichTextArea::kEnd);
        a.SetColor(LGuiColor(0, 0x8000, 0), 30, LRichTextArea::kEnd);
    });
    add([](LRichTextArea& a) {
        // Tables with several entries, one font and colour used twice, a link set by hand.
        a.AlterText(0, 0, "one two three four");
        a.SetFontName("Courier", 0, 3);
        a.SetFontName("Times", 4, 7);
        // Courier comes back after Times, so its table entry has to be found again, not added
        // twice.
        a.SetFontName("Courier", 8, 13);
        a.SetColor(LGuiColor(0x1200, 0x3400, 0x5600), 0, 7);
        a.SetColor(LGuiColor(0x1200, 0x3400, 0x5600), 14, 18);
        // Neither "two" nor "four" looks like a link, and "mailto:" is not among the detected
        // prefixes. These links exist only through their commands, so detection must leave them
        // alone.
        a.SetHyperlinkURL("http://hand.example/x", 4, 7);
        a.SetHyperlinkURL("mailto:me@example.org", 14, 18);
    });
    add([](LRichTextArea& a) {
        a.AlterText(0, 0, "trailing blank \n\nlines  ");
        // Bold starts inside "blank" and runs over both line breaks to the trailing blanks, so the
        // last command has no text after it to restore.
        a.SetBold(true, 10, LRichTextArea::kEnd);
    });
    // Written by hand, not by GetRTF: the font sits in a group of its own, and bold changes in the
    // middle of a word.
    labels.push_back("{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}\\f0\\fs30 x\\b y\\b0 z}");
    labels.push_back("{\\rtf1\\ansi }");
    labels.push_back("");

    for (const std::string& rtf : labels) {
        SCOPED_TRACE(rtf);
        // Read as a label is read; then put into the middle of a text, in and out of a link.
        for (uint64_t at : {uint64_t(0), uint64_t(3), uint64_t(9), uint64_t(100)}) {
            SCOPED_TRACE(at);
            LRichTextArea copied, taken;
            // The text is 14 bytes long with its link over bytes 3 to 11, so 3 is the link's
            // start, 9 is inside it and 100 is beyond the end. Position 0 is tried on empty areas.
            // The italic range [1, 5) crosses the start of the link, so formats overlap where the
            // label goes in.
            if (at > 0) {
                for (LRichTextArea* a : {&copied, &taken}) {
                    a->AlterText(0, 0, "ab www.c.org d");
                    a->SetItalic(true, 1, 5);
                }
            }
            // The RTF is parsed twice because the second result is used up by the move. Both
            // parses must agree on success, and even a failed one is inserted, as the two ways
            // must then match too.
            LFormattedText first, second;
            const bool ok = LRTFToFormattedText(rtf.c_str(), first);
            EXPECT_EQ(LRTFToFormattedText(rtf.c_str(), second), ok);
            copied.AlterText(at, 0, first);
            // The move picks the AlterText that takes over the commands instead of copying them.
            // The source is walked again below, so its list must still be intact afterwards.
            taken.AlterText(at, 0, std::move(second));
            EXPECT_EQ(Everything(taken), Everything(copied));
            // What is left of the text taken from stays whole.
            for (const LTextFormatCommand* c = second.commands.head; c; c = c->next)
                EXPECT_GE(c->position, second.text.GetLength());
        }
    }
}

// A text pasted from its own RTF, again and again, is the same text with the same commands:
// the format at the start is not kept once more at each paste.
TEST(RichTextArea, RtfPastedAgainAndAgainKeepsTheSameCommands)
{
    // Tuples bring their own comparison, so two lists are equal only with the same commands in the
    // same order.
    const auto commands = [](const LRichTextArea& a) {
        std::vector<std::tuple<uint64_t, int32_t, int32_t>> out;
        for (const LTextFormatCommand* c = a.text.commands.head; c; c = c->next)
            out.emplace_back(c->position, c->type, c->value);
        return out;
    };
    LRichTextArea area;
    area.AlterText(0, 0, "plain Bold big Red");
    // Each of the three formats covers one word: Bold at 6, big at 11 and Red at 15, with plain
    // blanks between them.
    area.SetBold(true, 6, 10);
    area.SetFontSize(30, 11, 14);
    area.SetColor(LGuiColor(0xFF00, 0, 0), 15, LRichTextArea::kEnd);
    LStringLongTemplate<char> rtf;
    area.GetRTF(rtf);
    // The reference is the text after one reading, not the area it was made from, whose command
    // list may be shaped differently.
    LRichTextArea first;
    ASSERT_TRUE(first.SetRTF(rtf.GetBuffer()));
    LStringLongTemplate<char> firstRtf;
    first.GetRTF(firstRtf);
    EXPECT_EQ(std::string(first.text.text.GetBuffer()), "plain Bold big Red");
    for (int paste = 0; paste < 4; ++paste) {
        SCOPED_TRACE(paste);
        LStringLongTemplate<char> again;
        LRichTextArea next;
        // Each paste reads the same RTF. As the result must equal it byte for byte, this amounts
        // to pasting each result into the next area.
        ASSERT_TRUE(next.SetRTF(firstRtf.GetBuffer()));
        next.GetRTF(again);
        EXPECT_STREQ(again.GetBuffer(), firstRtf.GetBuffer());
        // Equal RTF alone could hide commands that are repeated with the same value, so the lists
        // are compared as well.
        EXPECT_EQ(commands(next), commands(first));
    }
}

/*
 * Checks the conversion between LFormattedText and RTF in both directions. The usual path builds a
 * model, inserts format commands at byte positions, writes it as RTF, reads that into a second
 * model and compares the two by replaying their commands byte by byte. Three written forms are
 * covered: the stored one, the public one for other programs, and the extended one. Other tests
 * pin exact bytes, feed hand-written or broken RTF to the reader, or generate models from fixed
 * seeds. The last test compares LRTFToFormattedText with LRtfControlStreamParser driven directly,
 * in an order of texts that matters because tables read last may be reused.
 */
#include "llib/gui/rtf.h"

#include <gtest/gtest.h>

#include <clocale>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "llib/gui/font.h"

namespace {

// The fixed start of the stored form, without a closing brace. It ends in a digit, so whatever
// follows must not begin with a bare digit or blank that would be taken as part of the control
// word.
const char* const kHeader = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf1348\\cocoasubrtf170\\cocoascreenfonts1";

// The base state a rich text area gives a new text.
void MakeDefault(LFormattedText& t, const char* text)
{
    t.text = text;
    t.SetFont(0, "Lucida Grande");
    t.SetColor(0, LGuiColor(0, 0, 0));
    const int32_t values[LTextFormatTypeCount] = {0, 24, 0, 0, 0, 0, -1};
    // Seven commands land at position 0. A later InsertFormat of the same type at 0 does not
    // replace them: both are written, as in \fs24 followed by \fs40, and the later one wins when
    // the state is replayed.
    for (int32_t type = 0; type < LTextFormatTypeCount; ++type) (void)t.InsertFormat(0, type, values[type]);
}

// Gives the stored form as a std::string, so the result outlives the local buffer.
std::string Write(const LFormattedText& t)
{
    LStringLongTemplate<char> out;
    LFormattedTextToRTF(t, out);
    return out.GetBuffer();
}

// The RTF body after the header and tables.
std::string Body(const LFormattedText& t)
{
    const std::string all = Write(t);
    // The first "}\f0" is the brace that closes the last table followed by the first body command.
    // The \f0 inside the font table comes after an opening brace, so it does not match. Adding 1
    // drops the closing brace; without a match the whole text comes back, which makes a failed
    // comparison show everything.
    const size_t at = all.find("}\\f0");
    return at == std::string::npos ? all : all.substr(at + 1);
}

// Resolves the format in force at byte p by replaying the commands at or before p in list order,
// so the last one of a type wins. A command at position p already applies to byte p.
LFormattedTextState StateAt(const LFormattedText& t, uint64_t p)
{
    LFormattedTextState s;
    // Size 10 is what the reader assumes before any \fs, so a model without a size command
    // compares equal to one that was read.
    s.size = 10;
    for (const LTextFormatCommand* c = t.commands.head; c; c = c->next)
        if (c->position <= p) (void)LFormattedTextStateSet(s, c->type, c->value);
    return s;
}

// The name the stored form puts in the font table: the PostScript name of an installed family,
// else the family name as it is. Expected bytes built with it hold whether or not the font is
// installed.
std::string PostScriptOr(const char* family)
{
    LFontsInstalledIterator fonts;
    const char* p = fonts.GetPostScriptName(family);
    return p ? p : family;
}

// Control words consist of ASCII letters, so a letter after a match means the word goes on.
// HasWord uses this to tell \hl from \hltbl.
bool LRtfIsLetterForTest(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A text and the format commands put into it.
struct RtfRun {
    // A byte offset into the UTF-8 text, not a character index: in "caf\xC3\xA9 x" the x is at 6.
    uint64_t position;
    int32_t type;
    // For fonts, colours and links this is a table index; a link value of -1 ends the link.
    int32_t value;
};
// One named model for the table-driven round trips; the runs are inserted in the order given,
// after the defaults of MakeDefault.
struct RtfRunCase {
    const char* name;
    const char* text;
    std::vector<RtfRun> runs;
};

// A format command copied out of the linked list, for comparison by index. The field order is
// type, position, value, unlike RtfRun, which starts with the position; initializer lists for the
// two are not interchangeable.
struct Cmd {
    int32_t type;
    uint64_t position;
    int32_t value;
};

// Keeps the list order, so tests that compare by index also check the order in which the reader
// issued commands at the same position.
std::vector<Cmd> Commands(const LFormattedText& t)
{
    std::vector<Cmd> out;
    for (const LTextFormatCommand* c = t.commands.head; c; c = c->next) out.push_back({c->type, c->position, c->value});
    return out;
}

}  // namespace

// --- Writer ---

TEST(RtfWriter, DefaultOneLetterIsByteExact)
{
    // The blank before the letter ends the number of \hl-1 and is not part of the text.
    LFormattedText t;
    MakeDefault(t, "a");
    const std::string expected = std::string(kHeader) + "{\\fonttbl{\\f0 " + PostScriptOr("Lucida Grande") +
                                 ";}}{\\colortbl \\red0\\green0\\blue0;}\\f0\\fs24\\cf0\\b0\\i0\\ul0\\hl-1 a}";
    EXPECT_EQ(Write(t), expected);
}

// A full loop for an installed font: the family goes out as its PostScript name, and reading maps
// that name back to the family. Without the font there is no such name to map, so the test is
// skipped.
TEST(RtfWriter, InstalledFontIsNamedByPostScriptName)
{
    LFontsInstalledIterator fonts;
    const char* ps = fonts.GetPostScriptName("DejaVu Sans");
    if (!ps) GTEST_SKIP() << "DejaVu Sans is not installed";
    LFormattedText t;
    MakeDefault(t, "a");
    t.SetFont(0, "DejaVu Sans");
    EXPECT_NE(Write(t).find(std::string("{\\fonttbl{\\f0 ") + ps + ";}}"), std::string::npos);
    LFormattedText back;
    ASSERT_TRUE(LRTFToFormattedText(Write(t).c_str(), back));
    EXPECT_STREQ(back.GetFontInTable(0), "DejaVu Sans");
}

// Our own copies name the family's plain face; the public form, which word processors read,
// names the family.
TEST(RtfWriter, FontTableNamesFamiliesInThePublicForm)
{
    struct Case {
        const char* family;
        const char* face;
    };
    const Case cases[] = {{"DejaVu Sans", "DejaVuSans"}, {"DejaVu Serif", "DejaVuSerif"},
                          {"Liberation Mono", "LiberationMono"}};
    LFontsInstalledIterator fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const char* face = fonts.GetPostScriptName(c.family);
        // Moves on to the next family instead of skipping the test, so the families that are
        // installed still get checked.
        if (!face) continue;  // not installed here
        EXPECT_STREQ(face, c.face);
        LFormattedText t;
        MakeDefault(t, "a");
        t.SetFont(0, c.family);
        EXPECT_NE(Write(t).find(std::string("{\\fonttbl{\\f0 ") + c.face + ";}}"), std::string::npos);
        LStringLongTemplate<char> pub;
        LFormattedTextToPublicRTF(t, pub);
        EXPECT_NE(std::string(pub.GetBuffer()).find(std::string("{\\fonttbl{\\f0 ") + c.family + ";}}"),
                  std::string::npos)
            << pub.GetBuffer();
        // Reading the public form must end at the same family, although its table holds the family
        // name where the stored form holds the face.
        LFormattedText back;
        ASSERT_TRUE(LRTFToFormattedText(pub.GetBuffer(), back));
        EXPECT_STREQ(back.GetFontInTable(0), c.family);
    }
}

TEST(RtfWriter, TextForms)
{
    struct Case {
        const char* text;
        const char* body;
    } cases[] = {
        {"\xC3\xA9", "\\f0\\fs24\\cf0\\b0\\i0\\ul0\\hl-1\\uc0 \\u233 }"},
        {"a\xC3\xA9\xC3\xA9", "\\f0\\fs24\\cf0\\b0\\i0\\ul0\\hl-1 a\\uc0\\u233 \\u233 }"},
        {"a\nb\n", "\\f0\\fs24\\cf0\\b0\\i0\\ul0\\hl-1 a\\par b\\par }"},
        // The stored form keeps a carriage return as its byte (read back as it was).
        {"a\r\nb\r\n", "\\f0\\fs24\\cf0\\b0\\i0\\ul0\\hl-1 a\\'0d\\par b\\'0d\\par }"},
        {"\na\rb", "\\f0\\fs24\\cf0\\b0\\i0\\ul0\\hl-1 \\par a\\'0db}"},
        {"{x}\\", "\\f0\\fs24\\cf0\\b0\\i0\\ul0\\hl-1 \\{x\\}\\\\}"},
        // Both halves of a pair outside the Basic Multilingual Plane.
        {"\xF0\x9F\x98\x80", "\\f0\\fs24\\cf0\\b0\\i0\\ul0\\hl-1\\uc0 \\u55357 \\u56832 }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LFormattedText t;
        MakeDefault(t, c.text);
        EXPECT_EQ(Body(t), c.body);
    }
    // Other programs get one paragraph mark per line end, whatever its kind: the first kind of
    // the text marks the paragraphs, the other is dropped.
    const Case publicCases[] = {
        {"a\r\nb\r\n", "\\f0\\fs24\\cf0\\b0\\i0\\ul0 a\\par b\\par }"},
        {"\na\rb", "\\f0\\fs24\\cf0\\b0\\i0\\ul0 \\par ab}"},
    };
    for (const Case& c : publicCases) {
        SCOPED_TRACE(c.text);
        LFormattedText t;
        MakeDefault(t, c.text);
        LStringLongTemplate<char> out;
        LFormattedTextToPublicRTF(t, out);
        const std::string all = out.GetBuffer();
        // Cuts the tables off as Body does. If "}\f0" is missing, npos + 1 wraps to 0 and the
        // whole text is compared, so the failure message shows it.
        EXPECT_EQ(all.substr(all.find("}\\f0") + 1), c.body);
    }
}

// A command at the text length formats no byte, so the writer leaves it out: the bold 0 at
// position 2 of "ab" does not appear. In an empty text position 0 is already the end, so even the
// default commands vanish.
TEST(RtfWriter, CommandsAtTheEndAndEmptyTextAreNotWritten)
{
    LFormattedText t;
    MakeDefault(t, "ab");
    (void)t.InsertFormat(1, LTextFormatBold, 1);
    (void)t.InsertFormat(2, LTextFormatBold, 0);
    EXPECT_EQ(Body(t), "\\f0\\fs24\\cf0\\b0\\i0\\ul0\\hl-1 a\\b1 b}");
    LFormattedText empty;
    MakeDefault(empty, "");
    const std::string all = Write(empty);
    // With no body, the brace that closes the last table is followed directly by the one that
    // closes the document.
    EXPECT_EQ(all.substr(all.size() - 2), "}}");
    EXPECT_EQ(all.find("\\fs24"), std::string::npos);
}

// Without tables or commands the text comes right after the header, whose last word ends in the
// digit 1. Unseparated, "5 apples" would turn that number into 15 and lose the 5, and " lead"
// would lose its blank as the delimiter of the word.
TEST(RtfWriter, TextWithoutTablesDoesNotRunIntoTheHeader)
{
    struct Case {
        const char* text;
    } cases[] = {{"5 apples"}, {" lead"}, {"x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LFormattedText t;
        t.text = c.text;
        LFormattedText back;
        ASSERT_TRUE(LRTFToFormattedText(Write(t).c_str(), back));
        EXPECT_STREQ(back.text.GetBuffer(), c.text);
    }
}

TEST(RtfWriter, HyperlinkTable)
{
    LFormattedText t;
    MakeDefault(t, "ab");
    t.SetHyperlinkURL(0, "https://a.example/{x}");
    // Entry 1 is left unset on purpose. It is written as {;} so that entry 2 keeps its index,
    // which the \hl commands in the text refer to. Inside the table an accent is written with a
    // question mark as its fallback, and braces are escaped.
    t.SetHyperlinkURL(2, "https://b.example/\xC3\xA9");
    const std::string all = Write(t);
    EXPECT_NE(all.find("{\\hltbl{https://a.example/\\{x\\};}{;}{https://b.example/\\u233?;}}"), std::string::npos)
        << all;
}

// The bytes documents store: a text with every kind of format and a link, in the stored dialect.
TEST(RtfWriter, StoredDialectWithLinksIsByteExact)
{
    // The byte positions in "big link\nx" are 0 for the size and bold commands, 4 to 8 for the
    // link, and 9 for the x. The link stops at the line end, so \hl-1 stands before \par.
    // Inserting commands in a different order at one position would change the expected bytes.
    LFormattedText t;
    MakeDefault(t, "big link\nx");
    t.SetFont(1, "No Such Family");
    (void)t.LocateColor(LGuiColor(0xff00, 0x0000, 0x8000));
    (void)t.LocateHyperlinkURL("https://example.org/a");
    (void)t.InsertFormat(0, LTextFormatSize, 40);
    (void)t.InsertFormat(0, LTextFormatBold, 1);
    (void)t.InsertFormat(4, LTextFormatHyperlink, 0);
    (void)t.InsertFormat(4, LTextFormatItalic, 1);
    (void)t.InsertFormat(8, LTextFormatHyperlink, -1);
    (void)t.InsertFormat(9, LTextFormatFont, 1);
    (void)t.InsertFormat(9, LTextFormatColor, 1);
    (void)t.InsertFormat(9, LTextFormatUnderline, 1);
    // Colours are written from their high bytes: 0xff00 gives 255 and 0x8000 gives 128. The
    // located colour becomes entry 1 because MakeDefault has filled entry 0, while the link
    // becomes entry 0 of an empty table.
    const std::string expected =
        std::string(kHeader) + "{\\fonttbl{\\f0 " + PostScriptOr("Lucida Grande") +
        ";}{\\f1 No Such Family;}}{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue128;}"
        "{\\hltbl{https://example.org/a;}}"
        "\\f0\\fs24\\cf0\\b0\\i0\\ul0\\hl-1\\fs40\\b1 big \\hl0\\i1 link\\hl-1 \\par \\f1\\cf1\\ul1 x}";
    EXPECT_EQ(Write(t), expected);
}

// --- The public form other programs read ---

namespace {

// The counterpart of Write for the form that carries links as fields and names fonts by family.
std::string WritePublic(const LFormattedText& t)
{
    LStringLongTemplate<char> out;
    LFormattedTextToPublicRTF(t, out);
    return out.GetBuffer();
}

// True when the RTF holds the control word exactly (not as the start of a longer word).
bool HasWord(const std::string& rtf, const char* word)
{
    const std::string w = std::string("\\") + word;
    // Goes on one character after a rejected match, so a longer word such as \hltbl does not hide
    // a later exact \hl.
    for (size_t at = rtf.find(w); at != std::string::npos; at = rtf.find(w, at + 1)) {
        // The end of the text counts as a blank, so a word that closes the text is still found.
        const char next = at + w.size() < rtf.size() ? rtf[at + w.size()] : ' ';
        if (!LRtfIsLetterForTest(next)) return true;
    }
    return false;
}

}  // namespace

TEST(RtfPublic, LinksRoundTripAsFields)
{
    const RtfRunCase cases[] = {
        {"no link", "plain text", {}},
        {"link in the middle", "see link here", {{4, LTextFormatHyperlink, 0}, {8, LTextFormatHyperlink, -1}}},
        {"link at the start", "link after", {{0, LTextFormatHyperlink, 0}, {4, LTextFormatHyperlink, -1}}},
        {"link to the end", "see link", {{4, LTextFormatHyperlink, 0}}},
        {"two links side by side", "onetwo", {{0, LTextFormatHyperlink, 0}, {3, LTextFormatHyperlink, 1}}},
        {"format changes inside and after a link", "ab cd ef",
         {{0, LTextFormatHyperlink, 1}, {1, LTextFormatBold, 1}, {3, LTextFormatHyperlink, -1},
          {3, LTextFormatSize, 40}, {6, LTextFormatBold, 0}}},
        {"non-Latin text in and after a link", "\xD0\xB4\xD0\xB0 \xC3\xA9 x\xC3\xA9",
         {{0, LTextFormatHyperlink, 0}, {5, LTextFormatHyperlink, -1}}},
        {"astral character in a link", "\xF0\x9F\x98\x80!", {{0, LTextFormatHyperlink, 1}}},
        {"non-Latin link after non-Latin text", "\xC3\xA9 see", {{3, LTextFormatHyperlink, 0}}},
        {"non-Latin text inside, then a non-Latin link", "\xC3\xA9\xC3\xA9 x y",
         {{0, LTextFormatHyperlink, 1}, {4, LTextFormatHyperlink, -1}, {7, LTextFormatHyperlink, 0}}},
        {"empty link entry is no link", "ab", {{0, LTextFormatHyperlink, 2}}},
    };
    for (const RtfRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        LFormattedText t;
        MakeDefault(t, c.text);
        // The URL mixes characters that RTF or the field syntax could trip over: a semicolon,
        // braces, a two-byte and a four-byte character.
        t.SetHyperlinkURL(0, "https://example.org/a;b?q=1&r=\xC3\xA9\xF0\x9F\x98\x80{x}");
        t.SetHyperlinkURL(1, "mailto:someone@example.org");
        // An entry with an empty URL. Text that points to it must come back without a link, just
        // as if the index were -1.
        t.SetHyperlinkURL(2, "");
        for (const RtfRun& r : c.runs) (void)t.InsertFormat(r.position, r.type, r.value);
        const std::string rtf = WritePublic(t);
        SCOPED_TRACE(rtf);
        // Checked for the whole words, since finding "\hl" alone would also match \hltbl.
        EXPECT_FALSE(HasWord(rtf, "hl"));
        EXPECT_FALSE(HasWord(rtf, "hltbl"));
        LFormattedText back;
        ASSERT_TRUE(LRTFToFormattedText(rtf.c_str(), back));
        EXPECT_STREQ(back.text.GetBuffer(), c.text);
        // Compares byte by byte, so a border that is off by one shows up with its position in the
        // trace.
        for (uint64_t p = 0; p < t.text.GetLength(); ++p) {
            SCOPED_TRACE(p);
            const LFormattedTextState a = StateAt(t, p);
            const LFormattedTextState b = StateAt(back, p);
            EXPECT_EQ(a.font, b.font);
            EXPECT_EQ(a.size, b.size);
            EXPECT_EQ(a.bold, b.bold);
            EXPECT_EQ(a.italic, b.italic);
            EXPECT_EQ(a.underline, b.underline);
            EXPECT_EQ(a.color, b.color);
            // The reader builds its own link table from the fields, so indices may differ between
            // the models; only the URLs are comparable. Both an index of no link and an empty
            // entry give an empty string here.
            EXPECT_STREQ(back.GetHyperlinkInTable(b.hyperlink), t.GetHyperlinkInTable(a.hyperlink));
        }
    }
}

// For a text without links and without carriage returns, the two forms are expected to differ only
// in the \hl-1 default.
TEST(RtfPublic, SameAsStoredFormWithoutLinks)
{
    LFormattedText t;
    MakeDefault(t, "caf\xC3\xA9\nbold");
    (void)t.InsertFormat(5, LTextFormatBold, 1);
    std::string stored = Write(t);
    const size_t at = stored.find("\\hl-1");
    ASSERT_NE(at, std::string::npos);
    stored.erase(at, 5);
    EXPECT_EQ(WritePublic(t), stored);
}

// Field instructions as other programs write them. Only a HYPERLINK with a target makes a link; a
// bookmark switch or another field type leaves its result as plain text. In the C++ strings, four
// backslashes stand for an escaped backslash in the RTF, which the instruction sees as a single
// one before its switch.
TEST(RtfReader, HyperlinkFields)
{
    struct Case {
        const char* name;
        const char* rtf;
        const char* text;
        const char* url;  // of the byte at linkAt, "" for none
        uint64_t linkAt;
        uint64_t plainAt;  // a byte outside any link
    } cases[] = {
        {"office form with a tip",
         "{\\rtf1 a {\\field{\\*\\fldinst {HYPERLINK \"https://x.example/p\" \\\\o \"tip\"}}{\\fldrslt {\\ul b}}} c}",
         "a b c", "https://x.example/p", 2, 4},
        {"unquoted and without the star",
         "{\\rtf1 a{\\field{\\fldinst HYPERLINK https://x.example }{\\fldrslt b}}c}", "abc", "https://x.example", 1, 2},
        {"link to a bookmark is text only",
         "{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt b}}}", "ab", "", 1, 0},
        {"other fields are text only", "{\\rtf1 a{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}", "a7", "", 1, 0},
        {"escaped URL", "{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"https://x.example/\\u233?\\'e9\"}}{\\fldrslt b}}}",
         "b", "https://x.example/\xC3\xA9\xC3\xA9", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LFormattedText t;
        ASSERT_TRUE(LRTFToFormattedText(c.rtf, t));
        EXPECT_STREQ(t.text.GetBuffer(), c.text);
        EXPECT_STREQ(t.GetHyperlinkInTable(StateAt(t, c.linkAt).hyperlink), c.url);
        // A plainAt equal to the text length means there is no byte outside the link to look at,
        // as in the last case with its one-byte text.
        if (c.plainAt < t.text.GetLength()) {
            EXPECT_STREQ(t.GetHyperlinkInTable(StateAt(t, c.plainAt).hyperlink), "");
        }
    }
}

// --- Round trips ---

TEST(RtfRoundTrip, ModelToRtfToModel)
{
    // Each case aims at a place where a writer could lose bytes: a question mark that looks like
    // the fallback of the accent before it, digits that could join the number of a control word, a
    // leading blank that could be taken as a delimiter, and text that looks like RTF itself.
    const RtfRunCase cases[] = {
        {"plain", "Hello, world", {}},
        {"accents", "caf\xC3\xA9 na\xC3\xAFve", {{3, LTextFormatBold, 1}}},
        {"question mark after accent", "\xC3\xA9?", {}},
        {"astral", "\xF0\x9F\x98\x80 x \xF0\x9D\x84\x9E", {{5, LTextFormatItalic, 1}}},
        {"line breaks", "a\nb\n\nc\n", {{2, LTextFormatUnderline, 1}, {4, LTextFormatUnderline, 0}}},
        {"rtf specials", "{\\b not bold}; \\par", {}},
        {"digits after commands", "12 34", {{1, LTextFormatSize, 40}, {3, LTextFormatColor, 1}}},
        {"leading blanks", "  two", {{1, LTextFormatBold, 1}}},
        {"tab", "a\tb", {}},
        {"hyperlink", "see link here", {{4, LTextFormatHyperlink, 0}, {8, LTextFormatHyperlink, -1}}},
    };
    for (const RtfRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        LFormattedText t;
        MakeDefault(t, c.text);
        (void)t.LocateColor(LGuiColor(0xff00, 0x8000, 0x1200));
        (void)t.LocateHyperlinkURL("https://example.org/a;b?q=1&r=\xC3\xA9\xF0\x9F\x98\x80");
        for (const RtfRun& r : c.runs) (void)t.InsertFormat(r.position, r.type, r.value);
        const std::string rtf = Write(t);
        SCOPED_TRACE(rtf);
        LFormattedText back;
        ASSERT_TRUE(LRTFToFormattedText(rtf.c_str(), back));
        EXPECT_STREQ(back.text.GetBuffer(), c.text);
        for (uint64_t p = 0; p < t.text.GetLength(); ++p) {
            const LFormattedTextState a = StateAt(t, p);
            const LFormattedTextState b = StateAt(back, p);
            // The stored form keeps table indices, so the whole state can be compared at once,
            // link index included, unlike in the public round trip.
            EXPECT_EQ(memcmp(&a, &b, sizeof a), 0) << "at byte " << p;
        }
        EXPECT_STREQ(back.GetFontInTable(0), "Lucida Grande");
        // Two entries: the black of MakeDefault and the one located above. A colour keeps 8 bits
        // per channel in RTF, and the low bytes chosen here are zero, so 0x1200 goes out as 18 and
        // returns unchanged.
        ASSERT_EQ(back.colorTable.GetSize(), 2u);
        EXPECT_EQ(back.colorTable[1].red, 0xff00);
        EXPECT_EQ(back.colorTable[1].green, 0x8000);
        EXPECT_EQ(back.colorTable[1].blue, 0x1200);
        EXPECT_STREQ(back.GetHyperlinkInTable(0), t.GetHyperlinkInTable(0));
    }
}

// The name contains a semicolon and braces, which end an entry or open a group unless the writer
// escapes them. A family that is not installed has no PostScript name, so the text of the name is
// all that can bring it back.
TEST(RtfRoundTrip, FontThatIsNotInstalledKeepsItsFamily)
{
    LFormattedText t;
    MakeDefault(t, "x");
    t.SetFont(1, "No Such Family \xC3\xA9;{x}");
    (void)t.InsertFormat(0, LTextFormatFont, 1);
    LFormattedText back;
    ASSERT_TRUE(LRTFToFormattedText(Write(t).c_str(), back));
    EXPECT_STREQ(back.GetFontInTable(1), "No Such Family \xC3\xA9;{x}");
    EXPECT_EQ(StateAt(back, 0).font, 1);
}

TEST(RtfRoundTrip, DecimalCommaLocaleChangesNothing)
{
    LFormattedText t;
    MakeDefault(t, "x");
    (void)t.InsertFormat(0, LTextFormatSize, 1234567);
    (void)t.LocateColor(LGuiColor(0xfe00, 0x0100, 0x8000));
    // Written before the locale changes, as the reference for the bytes. The size has seven digits
    // so that any digit grouping by the locale would show.
    const std::string plain = Write(t);
    const char* old = setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = old ? old : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restoring.
    if (!setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no decimal-comma locale installed";
    const std::string local = Write(t);
    LFormattedText back;
    const bool ok = LRTFToFormattedText(local.c_str(), back);
    // Restored before the first check: ASSERT_TRUE leaves the function when it fails, and the
    // tests that follow would otherwise run in the changed locale.
    setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(local, plain);
    ASSERT_TRUE(ok);
    EXPECT_EQ(StateAt(back, 0).size, 1234567);
}

// --- Reader ---

TEST(RtfReader, Cases)
{
    struct Case {
        const char* name;
        const char* rtf;
        const char* text;
    } cases[] = {
        {"empty", "", ""},
        {"code page 1252 escape", "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Helvetica;}}\\f0 caf\\'e9}", "caf\xC3\xA9"},
        {"euro sign", "{\\rtf1{\\fonttbl{\\f0\\fcharset0 X;}}\\f0 \\'80}", "\xE2\x82\xAC"},
        {"no font table", "{\\rtf1 \\'e9}", "\xC3\xA9"},
        {"long escape run is not cut", nullptr, nullptr},
        {"chinese charset",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'c4\\'e3\\'ba\\'c3}",
         "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {"unicode with fallback", "{\\rtf1\\uc1 caf\\u233\\'e9 ok}", "caf\xC3\xA9 ok"},
        {"unicode two fallbacks", "{\\rtf1\\uc2\\u233 xyz}", "\xC3\xA9z"},
        {"negative unicode and question mark", "{\\rtf1\\u-3913?}", "\xEF\x82\xB7"},
        {"writer form keeps a question mark", "{\\rtf1\\uc0 \\u233 ?}", "\xC3\xA9?"},
        {"surrogate pair", "{\\rtf1\\uc0 \\u55357 \\u56832 }", "\xF0\x9F\x98\x80"},
        {"lone surrogates", "{\\rtf1\\uc0 \\u55357 a\\u56832 }", "\xEF\xBF\xBD" "a\xEF\xBF\xBD"},
        {"unknown word with number", "{\\rtf1\\deff0 abc}", "abc"},
        {"picture", "{\\rtf1 a{\\pict\\pngblip 89504e470d0a}b}", "ab"},
        {"ignorable group", "{\\rtf1 a{\\*\\generator Foo;}b}", "ab"},
        {"stylesheet", "{\\rtf1{\\stylesheet{\\s0 Normal;}}x}", "x"},
        {"quotes and tab", "{\\rtf1\\lquote a\\rquote\\tab\\ldblquote\\rdblquote}",
         "\xE2\x80\x98" "a\xE2\x80\x99\t\xE2\x80\x9C\xE2\x80\x9D"},
        {"line breaks skipped, par and line", "{\\rtf1 a\r\nb\\par c\\line d\\\ne}", "ab\nc\nd\ne"},
        {"escaped specials", "{\\rtf1 \\{\\}\\\\}", "{}\\"},
        {"cut unicode escape", "{\\rtf1 a\\u", "a"},
        {"unicode out of range", "{\\rtf1\\uc0 \\u99999999 }", "\xEF\xBF\xBD"},
        {"unicode NUL dropped", "{\\rtf1\\uc0 a\\u0 b}", "ab"},
        {"hex NUL dropped", "{\\rtf1 a\\'00b}", "ab"},
        {"unbalanced open brace", "{\\rtf1{{ abc", " abc"},
    };
    for (const Case& c : cases) {
        // The row with null pointers has no text to read; the long escape run has a test of its
        // own, LongEscapeRunIsNotCut.
        if (!c.rtf) continue;
        SCOPED_TRACE(c.name);
        LFormattedText t;
        EXPECT_TRUE(LRTFToFormattedText(c.rtf, t));
        EXPECT_STREQ(t.text.GetBuffer(), c.text);
    }
}

// "\\*" makes a group ignorable only when the word after it is a destination the reader does not
// know; a known word after it acts as it always does.
TEST(RtfReader, IgnorableMarkSkipsOnlyUnknownDestinations)
{
    // The rows contrast \* before a word the reader skips over as a style with \* before a
    // destination it does not know. In the last row the mark is followed by the closing brace, so
    // it must not carry over to the \generator outside, whose text is kept.
    struct Case {
        const char* name;
        const char* rtf;
        const char* text;
        // The bold state at the first byte, which shows whether a \b in the same group was still
        // applied; for the skipped groups it stays 0.
        int32_t boldAtZero;
    } cases[] = {
        {"character style after other words", "{\\rtf1{\\b\\*\\cs7 The quick brown fox} jumps}",
         "The quick brown fox jumps", 1},
        {"character style first in its group", "{\\rtf1{\\*\\cs7\\b The quick} fox}", "The quick fox", 1},
        {"unknown destination after other words", "{\\rtf1 a{\\b\\*\\userprops secret}b}", "ab", 0},
        {"unknown destination with a group inside", "{\\rtf1 a{\\*\\shppict{\\pict 0011}x}b}", "ab", 0},
        {"unknown destination inside the font table",
         "{\\rtf1{\\fonttbl{\\f0 Sans{\\*\\falt Arial};}}\\f0 t}", "t", 0},
        {"known destination", "{\\rtf1 x{\\*\\stylesheet{\\s0 Normal;}}y}", "xy", 0},
        {"known field instruction", "{\\rtf1 a{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}", "a7", 0},
        {"mark ends with its group", "{\\rtf1{\\b\\*}\\generator kept}", "kept", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LFormattedText t;
        ASSERT_TRUE(LRTFToFormattedText(c.rtf, t));
        EXPECT_STREQ(t.text.GetBuffer(), c.text);
        if (t.text.GetLength() > 0) EXPECT_EQ(StateAt(t, 0).bold, c.boldAtZero);
    }
}

// Plain text between control words, groups, escapes and fallbacks lands at its own place, with
// the format commands at the bytes they apply from.
TEST(RtfReader, PlainTextBesideControls)
{
    // The command lists include those the reader issues when a group closes: after "ab{\b cd}ef"
    // bold is switched off at 4. Closing the outermost group does the same at the end of the text,
    // hence the italic 0 at 8 and the size back to 10 at 3. A word such as \f0 issues a command
    // even if it repeats the start value, but then nothing has to be restored.
    struct Case {
        const char* name;
        const char* rtf;
        const char* text;
        std::vector<Cmd> commands;
    } cases[] = {
        {"runs around a bold group and an italic word", "{\\rtf1 ab{\\b cd}ef\\i gh}", "abcdefgh",
         {{LTextFormatBold, 2, 1}, {LTextFormatBold, 4, 0}, {LTextFormatItalic, 6, 1}, {LTextFormatItalic, 8, 0}}},
        {"raw Latin-1 byte inside a run", "{\\rtf1 caf\xe9 au lait}", "caf\xC3\xA9 au lait", {}},
        {"escape run between plain runs", "{\\rtf1 x\\'e9\\'e8y}", "x\xC3\xA9\xC3\xA8y", {}},
        {"fallback letters are dropped, not copied with the run", "{\\rtf1\\uc3\\u233 abcdef}", "\xC3\xA9" "def", {}},
        {"font table names stay out of the text", "{\\rtf1{\\fonttbl{\\f0\\fnil Some Font;}}\\f0 body;}", "body;",
         {{LTextFormatFont, 0, 0}}},
        {"picture data is skipped", "{\\rtf1 a{\\pict 0123}b\\fs30 c}", "abc",
         {{LTextFormatSize, 2, 30}, {LTextFormatSize, 3, 10}}},
        {"line ends inside a run", "{\\rtf1 ab\r\ncd}", "abcd", {}},
        {"long run", "{\\rtf1 The quick brown fox jumps over the lazy dog 0123456789 !\"#$%&'()*+,-./:;<=>?@[]^_`|~}",
         "The quick brown fox jumps over the lazy dog 0123456789 !\"#$%&'()*+,-./:;<=>?@[]^_`|~", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LFormattedText t;
        ASSERT_TRUE(LRTFToFormattedText(c.rtf, t));
        EXPECT_STREQ(t.text.GetBuffer(), c.text);
        const std::vector<Cmd> got = Commands(t);
        // Must stop here on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(got.size(), c.commands.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].type, c.commands[i].type);
            EXPECT_EQ(got[i].position, c.commands[i].position);
            EXPECT_EQ(got[i].value, c.commands[i].value);
        }
    }
}

// A font table name is read the same way however many texts named it before: a PostScript name
// as its family, other names as they stand.
TEST(RtfReader, FontNamesReadAlikeEveryTime)
{
    LFontsInstalledIterator fonts;
    const char* ps = fonts.GetPostScriptName("DejaVu Sans");
    if (!ps) GTEST_SKIP() << "DejaVu Sans is not installed";
    const std::string postScript = ps;
    struct Case {
        std::string name;
        const char* family;
    } cases[] = {{postScript, "DejaVu Sans"}, {"DejaVu Sans", "DejaVu Sans"}, {"No Such Family", "No Such Family"}};
    // Three rounds over the names, so each one is read again after the others have been read, and
    // a remembered answer must equal the first one.
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            LFormattedText t;
            ASSERT_TRUE(LRTFToFormattedText(("{\\rtf1{\\fonttbl{\\f0 " + c.name + ";}}\\f0 x}").c_str(), t));
            EXPECT_STREQ(t.GetFontInTable(0), c.family);
        }
}

TEST(RtfReader, OfficeSuiteDocument)
{
    const char* rtf =
        "{\\rtf1\\ansi\\deff3\\adeflang1025\n"
        "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}"
        "{\\f1\\fswiss\\fprq2\\fcharset0 Liberation Sans{\\*\\falt Arial};}}\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\n"
        "{\\*\\generator LibreOffice/7.4$Linux_X86_64}{\\info{\\creatim\\yr2026\\mo12}{\\comment LibreOffice}}\n"
        "\\pard\\plain \\s0\\ql{\\rtlch\\ltrch\\loch\\f1\\fs24 "
        "{\\b caf}\\u233\\'e9 {\\cf2 red}}\n\\par }";
    LFormattedText t;
    ASSERT_TRUE(LRTFToFormattedText(rtf, t));
    EXPECT_STREQ(t.text.GetBuffer(), "caf\xC3\xA9 red\n");
    EXPECT_EQ(StateAt(t, 0).bold, 1);
    EXPECT_EQ(StateAt(t, 3).bold, 0);
    // Byte 6 is the r of "red": three bytes for "caf", two for the accent, one for the blank.
    EXPECT_EQ(StateAt(t, 6).color, 2);
    EXPECT_EQ(StateAt(t, 6).size, 24);
    EXPECT_EQ(StateAt(t, 6).font, 1);
    EXPECT_STREQ(t.GetFontInTable(1), "Liberation Sans");
    // The colour table starts with a bare semicolon, which counts as entry 0. The red is therefore
    // entry 2, which is what \cf2 selects.
    ASSERT_EQ(t.colorTable.GetSize(), 3u);
    EXPECT_EQ(t.colorTable[2].red, 0xff00);
}

TEST(RtfReader, LongEscapeRunIsNotCut)
{
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 X;}}\\f0 ";
    std::string expected;
    // 2000 escapes take 8000 characters of RTF and give 4000 bytes of UTF-8, enough to overrun a
    // small fixed conversion buffer.
    for (int i = 0; i < 2000; ++i) {
        rtf += "\\'e9";
        expected += "\xC3\xA9";
    }
    rtf += "}";
    LFormattedText t;
    ASSERT_TRUE(LRTFToFormattedText(rtf.c_str(), t));
    EXPECT_EQ(t.text.GetBuffer(), expected);
}

// Closing a group restores the format from before it by issuing an opposite command at the current
// end of the text. The header is absent on purpose: a bare group is enough for the reader.
TEST(RtfReader, GroupRestoresFormat)
{
    LFormattedText t;
    ASSERT_TRUE(LRTFToFormattedText("{\\b x}y", t));
    EXPECT_STREQ(t.text.GetBuffer(), "xy");
    const std::vector<Cmd> c = Commands(t);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].type, LTextFormatBold);
    EXPECT_EQ(c[0].position, 0u);
    EXPECT_EQ(c[0].value, 1);
    EXPECT_EQ(c[1].type, LTextFormatBold);
    EXPECT_EQ(c[1].position, 1u);
    EXPECT_EQ(c[1].value, 0);
}

TEST(RtfReader, PropertyDefaultsAndAppendsToExistingText)
{
    LFormattedText t;
    t.text = "pre";
    ASSERT_TRUE(LRTFToFormattedText("\\b\\i\\ul\\ulnone\\fs\\hl x", t));
    EXPECT_STREQ(t.text.GetBuffer(), "prex");
    const std::vector<Cmd> c = Commands(t);
    const int32_t expected[][2] = {{3, 1}, {4, 1}, {5, 1}, {5, 0}, {1, 10}, {6, 0}};
    ASSERT_EQ(c.size(), 6u);
    for (size_t i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].type, expected[i][0]);
        EXPECT_EQ(c[i].value, expected[i][1]);
        EXPECT_EQ(c[i].position, 3u);
    }
}

// Covers the odd entries of each table: a font with an empty name, a font number left out, a
// colour entry without channels, a channel above 255, and a URL with an escaped semicolon that
// must not end the entry.
TEST(RtfReader, Tables)
{
    LFormattedText t;
    ASSERT_TRUE(LRTFToFormattedText("{\\rtf1{\\fonttbl{\\f0 ;}{\\f2 Some Font;}}"
                                    "{\\colortbl;\\red255\\green128\\blue300;}"
                                    "{\\hltbl{https://a.example/;}{mailto:b@example.org\\;x;}}x}",
                                    t));
    // The size follows the highest font number, 2, so the table has a null entry for the missing
    // number 1.
    ASSERT_EQ(t.fontTable.GetSize(), 3u);
    EXPECT_STREQ(t.GetFontInTable(0), "Arial");
    EXPECT_EQ(t.fontTable[1], nullptr);
    EXPECT_STREQ(t.GetFontInTable(2), "Some Font");
    ASSERT_EQ(t.colorTable.GetSize(), 2u);
    // The bare semicolon at the start of the colour table makes a black entry 0.
    EXPECT_EQ(t.colorTable[0].red, 0);
    EXPECT_EQ(t.colorTable[1].red, 0xff00);
    EXPECT_EQ(t.colorTable[1].green, 0x8000);
    EXPECT_EQ(t.colorTable[1].blue, 0x2c00);  // the low byte of 300
    // The backslash keeps the semicolon inside the second URL; taken as a separator it would have
    // cut the address after "org".
    ASSERT_EQ(t.GetHyperlinkCount(), 2u);
    EXPECT_STREQ(t.GetHyperlinkInTable(0), "https://a.example/");
    EXPECT_STREQ(t.GetHyperlinkInTable(1), "mailto:b@example.org;x");
}

// Faults that make the reader return false: overlong words and numbers, broken hex escapes,
// unbalanced or very deep groups, and font numbers that would need a huge or negative table index.
// Only the result is checked here; KeepsWhatWasReadBeforeAFault looks at the text.
TEST(RtfReader, MalformedInputFails)
{
    struct Case {
        const char* name;
        std::string rtf;
    } cases[] = {
        {"backslash at the end", "{\\rtf1 ab\\"},
        {"keyword of 30 letters", "{\\" + std::string(30, 'a') + " x}"},
        {"number of 20 digits", "{\\fs" + std::string(20, '9') + " x}"},
        {"close without open", "x}"},
        {"bad hex digit", "{\\'zz}"},
        {"hex cut by a brace", "{\\'e}"},
        {"hex cut by the end", "{\\'e"},
        {"100000 nested groups", std::string(100000, '{') + "x" + std::string(100000, '}')},
        {"font number far too large", "{\\fonttbl{\\f99999999 X;}}"},
        {"negative font number", "{\\fonttbl{\\f-1 X;}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LFormattedText t;
        EXPECT_FALSE(LRTFToFormattedText(c.rtf.c_str(), t));
    }
}

// Pins the border exactly: 256 nested groups are read, 257 are refused. Callers that produce
// nested RTF must stay within it.
TEST(RtfReader, DepthLimit)
{
    const std::string ok = std::string(256, '{') + "x" + std::string(256, '}');
    LFormattedText t;
    EXPECT_TRUE(LRTFToFormattedText(ok.c_str(), t));
    EXPECT_STREQ(t.text.GetBuffer(), "x");
    const std::string deep = std::string(257, '{') + "x" + std::string(257, '}');
    LFormattedText u;
    EXPECT_FALSE(LRTFToFormattedText(deep.c_str(), u));
}

// A fault does not roll the model back. The surplus brace stops the reading, so "cd" is missing,
// but "ab" stays, and a caller that needs all or nothing has to read into a fresh model.
TEST(RtfReader, KeepsWhatWasReadBeforeAFault)
{
    LFormattedText t;
    EXPECT_FALSE(LRTFToFormattedText("{\\b ab}}cd", t));
    EXPECT_STREQ(t.text.GetBuffer(), "ab");
}

// Numbers outside 32 bits go to the nearest limit instead of wrapping: 4294967296 is 2 to the
// power 32 and would otherwise become 0, a valid link index. The 19 digits of the size are still
// accepted, while 20 digits count as malformed.
TEST(RtfReader, HugeValuesAreClamped)
{
    LFormattedText t;
    ASSERT_TRUE(LRTFToFormattedText("{\\fs9999999999999999999 a\\cf-9999999999 b\\hl4294967296 c}", t));
    EXPECT_STREQ(t.text.GetBuffer(), "abc");
    EXPECT_EQ(StateAt(t, 0).size, INT32_MAX);
    EXPECT_EQ(StateAt(t, 1).color, INT32_MIN);
    EXPECT_EQ(StateAt(t, 2).hyperlink, INT32_MAX);
    // A colour number in the text only selects an entry; it must not make the table grow.
    EXPECT_EQ(t.colorTable.GetSize(), 0u);
}

TEST(RtfReader, LongURLIsBounded)
{
    // The URL has 18 + 9000 = 9018 characters, of which the reader keeps 8193. Cutting it is no
    // fault, so the parse still succeeds.
    const std::string longURL = "https://x.example/" + std::string(9000, 'a');
    const std::string rtf = "{\\hltbl{" + longURL + ";}}";
    LFormattedText t;
    ASSERT_TRUE(LRTFToFormattedText(rtf.c_str(), t));
    EXPECT_EQ(strlen(t.GetHyperlinkInTable(0)), 8193u);
}

// Every kept fuzzer find still parses without a fault.
TEST(RtfReader, FuzzRegressions)
{
    const std::string folder = std::string(VG_TEST_DATA) + "/fuzz";
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(folder + "/rtf-" + std::to_string(i) + ".rtf", std::ios::binary);
        // Numbers without a file are passed over, so the kept finds may have gaps in their
        // numbering.
        if (!in) continue;
        std::stringstream data;
        data << in.rdbuf();
        SCOPED_TRACE(i);
        // The result of the parse is ignored, since such input may well be malformed. What matters
        // is that the model left behind, complete or partial, can still be written.
        LFormattedText t;
        (void)LRTFToFormattedText(data.str().c_str(), t);
        LStringLongTemplate<char> out;
        LFormattedTextToRTF(t, out);
        EXPECT_NE(out.GetBuffer(), nullptr);
    }
}

// --- Generated round trips ---

namespace {

// The resolved value of every format type at byte p (the reader's start values where no
// command came yet).
std::vector<int32_t> FormatsAt(const LFormattedText& t, uint64_t p, int32_t typeCount)
{
    // Like StateAt, but for as many types as the dialect has, so it also covers the extended ones.
    // It stops at the first command beyond p and therefore relies on the list being ordered by
    // position.
    std::vector<int32_t> s(size_t(typeCount), 0);
    s[LTextFormatSize] = 10;
    for (const LTextFormatCommand* c = t.commands.head; c && c->position <= p; c = c->next)
        if (c->type >= 0 && c->type < typeCount) s[size_t(c->type)] = c->value;
    return s;
}

// Pieces of text of every class: ASCII, RTF specials, digits and blanks next to control words,
// line ends, tabs, control bytes, two-, three- and four-byte characters, a question mark after
// one (the fallback a reader might drop).
const char* const kTextPieces[] = {
    "a", "Zq", " ", "  ", "0", "42", "-7", "\\", "{", "}", ";", "\\par", "{\\b x}", "\n", "\n\n", "\t", "\r", "\r\n",
    "\x01", "\x7f", "?", "\xC3\xA9", "\xC3\xA9?", "\xE2\x82\xAC", "\xE4\xBD\xA0", "\xEF\xBB\xBF",
    "\xF0\x9F\x98\x80", "\xF0\x9D\x84\x9E?", "\xF4\x8F\xBF\xBF", "'", "\"", "*",
};

// Names for the tables: installed and unknown fonts, URLs with RTF specials and characters
// beyond ASCII.
const char* const kFontNames[] = {"", "DejaVu Sans", "DejaVu Serif", "Lucida Grande", "No Such Font",
                                  "Font {with} \\specials\\; \xC3\xA9", "\xE5\xAE\x8B\xE4\xBD\x93",
                                  "Astral \xF0\x9F\x98\x80"};
// Quotes, blanks, braces and backslashes are included because the link table must bring them back
// unchanged.
const char* const kURLs[] = {"https://example.org/", "https://example.org/a;b?q=1&r=\xC3\xA9",
                             "mailto:x@example.org", "file:///tmp/{a}\\b", "https://\xF0\x9F\x98\x80.example/",
                             "https://example.org/\"quoted\" x"};

// A random model: text from the pieces, tables from the names, commands of every type of the
// dialect at random byte positions (character starts, as the editor makes them).
LFormattedText RandomModel(std::mt19937& random, int32_t typeCount)
{
    // The tables are filled before the commands, so that the values drawn below can be limited to
    // entries that exist.
    LFormattedText t;
    // A plain remainder of the generator's output, from 0 to n - 1. n must not be 0, so counts
    // that are used as a range later start at 1 or are tested first.
    auto pick = [&](uint32_t n) { return uint32_t(random() % n); };
    std::string text;
    std::vector<uint64_t> starts;
    const uint32_t pieces = pick(12);
    for (uint32_t i = 0; i < pieces; ++i) {
        // Only the starts of pieces are possible positions, so a command never splits a UTF-8
        // character or the "\r\n" piece. As no piece is empty, a start also lies before the text
        // end, where the writer would drop the command.
        starts.push_back(text.size());
        text += kTextPieces[pick(uint32_t(sizeof kTextPieces / sizeof *kTextPieces))];
    }
    t.text = text.c_str();
    // At least one font and one colour, because pick(fonts) and pick(colours) divide by these
    // counts. Links may be absent, which the hyperlink case below handles.
    const uint32_t fonts = 1 + pick(4), colours = 1 + pick(5), links = pick(4);
    for (uint32_t i = 0; i < fonts; ++i)
        t.SetFont(i, kFontNames[pick(uint32_t(sizeof kFontNames / sizeof *kFontNames))]);
    // Only the high byte of each channel is drawn, since RTF holds values from 0 to 255.
    for (uint32_t i = 0; i < colours; ++i)
        t.SetColor(i, LGuiColor(uint16_t(pick(256) << 8), uint16_t(pick(256) << 8), uint16_t(pick(256) << 8)));
    for (uint32_t i = 0; i < links; ++i) (void)t.SetHyperlinkURL(i, kURLs[pick(uint32_t(sizeof kURLs / sizeof *kURLs))]);
    const uint32_t commands = pick(16);
    for (uint32_t i = 0; i < commands; ++i) {
        const int32_t type = int32_t(pick(uint32_t(typeCount)));
        int32_t value = 0;
        switch (type) {
        case LTextFormatFont: value = int32_t(pick(fonts)); break;
        case LTextFormatSize: value = int32_t(1 + pick(400)); break;
        case LTextFormatColor: value = int32_t(pick(colours)); break;
        // With links the range is shifted by one, so 3 links give -1 to 2 and "no link" is drawn
        // as well; without links it is the only choice.
        case LTextFormatHyperlink: value = links ? int32_t(pick(links + 1)) - 1 : -1; break;
        case LTextFormatBackColor: value = int32_t(pick(colours)); break;
        case LTextFormatAlignment: value = int32_t(pick(4)); break;
        case LTextFormatFirstIndent: value = int32_t(pick(2000)) - 1000; break;
        case LTextFormatSpaceBefore:
        case LTextFormatSpaceAfter: value = int32_t(pick(600)); break;
        default: value = int32_t(pick(2)); break;
        }
        // Positions are drawn in no order, so the model depends on InsertFormat to sort them into
        // the list. An empty text leaves 0 as the sole position.
        const uint64_t at = starts.empty() ? 0 : starts[pick(uint32_t(starts.size()))];
        (void)t.InsertFormat(at, type, value);
    }
    return t;
}

// Lets the round trip below run the same steps for the stored and the extended form.
std::string WriteDialect(const LFormattedText& t, bool extended)
{
    LStringLongTemplate<char> out;
    if (extended) LFormattedTextToExtendedRTF(t, out, false);
    else LFormattedTextToRTF(t, out);
    return out.GetBuffer();
}

// Written, read back, compared byte by byte and table by table, written again.
void ExpectExactRoundTrip(const LFormattedText& t, bool extended)
{
    // The extended form has more format types; comparing with the smaller count would let a loss
    // among the additional ones go unnoticed.
    const int32_t typeCount = extended ? int32_t(LTextFormatExtendedTypeCount) : int32_t(LTextFormatTypeCount);
    const std::string rtf = WriteDialect(t, extended);
    SCOPED_TRACE(rtf);
    LFormattedText back;
    // The reader has to match the writer's dialect. A failed ASSERT leaves only this function, so
    // the caller has to look at HasFailure itself.
    ASSERT_TRUE(extended ? LRTFToFormattedTextExtended(rtf.c_str(), back) : LRTFToFormattedText(rtf.c_str(), back));
    // An empty text is compared as "" whatever its buffer holds.
    const std::string a = t.text.GetLength() ? t.text.GetBuffer() : "";
    const std::string b = back.text.GetLength() ? back.text.GetBuffer() : "";
    // Asserted before the loop, since byte positions mean the same in both models only if the
    // texts are equal.
    ASSERT_EQ(a, b);
    for (uint64_t p = 0; p < a.size(); ++p) EXPECT_EQ(FormatsAt(t, p, typeCount), FormatsAt(back, p, typeCount)) << "at byte " << p;
    // The sizes are compared first, so that nameless fonts at the end of the table cannot get lost
    // unnoticed.
    ASSERT_EQ(t.fontTable.GetSize(), back.fontTable.GetSize());
    for (uint64_t i = 0; i < t.fontTable.GetSize(); ++i)
        EXPECT_STREQ(t.GetFontInTable(int64_t(i)), back.GetFontInTable(int64_t(i))) << "font " << i;
    ASSERT_EQ(t.colorTable.GetSize(), back.colorTable.GetSize());
    for (uint64_t i = 0; i < t.colorTable.GetSize(); ++i) {
        // The drawing takes the high bytes only.
        EXPECT_EQ(t.colorTable[i].red >> 8, back.colorTable[i].red >> 8) << "colour " << i;
        EXPECT_EQ(t.colorTable[i].green >> 8, back.colorTable[i].green >> 8) << "colour " << i;
        EXPECT_EQ(t.colorTable[i].blue >> 8, back.colorTable[i].blue >> 8) << "colour " << i;
    }
    ASSERT_EQ(t.GetHyperlinkCount(), back.GetHyperlinkCount());
    for (uint64_t i = 0; i < t.GetHyperlinkCount(); ++i)
        EXPECT_STREQ(t.GetHyperlinkInTable(int64_t(i)), back.GetHyperlinkInTable(int64_t(i))) << "link " << i;
    // For the stored form, writing the model that was read must give the same bytes again, so a
    // document that is opened and saved unchanged does not change.
    const std::string again = WriteDialect(back, extended);
    if (!extended) {
        EXPECT_EQ(again, rtf);
        return;
    }
    // The edit view's reader drops an alignment word that repeats the alignment in force (the
    // form other programs write at every paragraph): from the second writing on the bytes hold.
    LFormattedText third;
    // For the extended form the second writing may be shorter than the first, so the stable point
    // is checked one step later: the third writing must equal the second.
    ASSERT_TRUE(LRTFToFormattedTextExtended(again.c_str(), third));
    EXPECT_EQ(WriteDialect(third, true), again);
}

}  // namespace

TEST(RtfRoundTrip, RandomModelsComeBackExactly)
{
    for (const bool extended : {false, true}) {
        // Fixed seeds, one for each dialect, make the sequence repeat on every run, so the dialect
        // and number in the trace are enough to find a failing model again.
        std::mt19937 random(extended ? 2027 : 1132);
        for (int i = 0; i < 2000; ++i) {
            SCOPED_TRACE(testing::Message() << (extended ? "extended " : "plain ") << i);
            const LFormattedText t = RandomModel(random, extended ? LTextFormatExtendedTypeCount : LTextFormatTypeCount);
            ExpectExactRoundTrip(t, extended);
            // Stops at the first model that fails; the remaining ones would mostly bury its trace.
            if (HasFailure()) return;
        }
    }
}

// The cases the generated models found lost: line ends of both kinds and fonts without name.
TEST(RtfRoundTrip, LostCasesComeBackExactly)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<const char*> fonts;  // null: no entry
    } cases[] = {
        {"carriage return and line feed", "a\r\nb", {"DejaVu Sans"}},
        {"a carriage return after a line feed", "a\nb\rc", {"DejaVu Sans"}},
        {"carriage returns only", "\r\r7\r", {"DejaVu Sans"}},
        {"carriage return before a hex-like digit", "\r0d", {"DejaVu Sans"}},
        {"a font without name at the end", "x", {"DejaVu Sans", ""}},
        {"fonts without name or entry", "x", {"", nullptr, "No Such Font", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool extended : {false, true}) {
            LFormattedText t;
            t.text = c.text;
            // A null skips the call, so the table gets a gap once a later font is set: in the last
            // case entry 1 stays without a name while entries 0, 2 and 3 exist. An empty name, by
            // contrast, is an entry of its own.
            for (size_t i = 0; i < c.fonts.size(); ++i)
                if (c.fonts[i]) t.SetFont(i, c.fonts[i]);
            if (!c.fonts.empty() && !c.fonts.back()) t.fontTable.SetSize(t.fontTable.GetSize());
            (void)t.InsertFormat(0, LTextFormatFont, int32_t(c.fonts.size()) - 1);
            (void)t.InsertFormat(1, LTextFormatBold, 1);
            ExpectExactRoundTrip(t, extended);
        }
    }
}

// Files written before read as they did: one paragraph mark per line, whatever its line end was,
// and a font table without its empty last entries.
TEST(RtfReader, EarlierFormsReadAsBefore)
{
    // The older form has \par alone for a line end, with no trace of a carriage return, so it
    // reads as "\n"; two in a row give an empty line.
    LFormattedText t;
    ASSERT_TRUE(LRTFToFormattedText("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0 a\\par b\\par \\par c}", t));
    EXPECT_STREQ(t.text.GetBuffer(), "a\nb\n\nc");
    EXPECT_EQ(t.fontTable.GetSize(), 1u);
    // A font table entry that holds a group only is no font without name.
    LFormattedText u;
    // The second group contains only an ignorable group and no name or semicolon. Counting it as a
    // nameless font would make the table grow to 2.
    ASSERT_TRUE(LRTFToFormattedText("{\\rtf1{\\fonttbl{\\f0 A;}{{\\*\\panose 0}}}x}", u));
    EXPECT_EQ(u.fontTable.GetSize(), 1u);
}

// The model the general road reads from rtf into a copy of into.
bool ReadGeneral(const char* rtf, LFormattedText& into)
{
    // Drives the parser class directly instead of going through LRTFToFormattedText, as the
    // reference for the comparison. It reads into the caller's model itself, and what was read
    // before a fault stays there.
    LRtfControlStreamParser parser(rtf, into);
    return parser.Parse();
}

// Stricter than the round-trip check: it compares the raw commands one by one, redundant ones
// included, all 16 bits of each colour channel, and gaps in the tables.
void ExpectSameModel(const LFormattedText& a, const LFormattedText& b)
{
    EXPECT_STREQ(a.text.GetBuffer(), b.text.GetBuffer());
    const LTextFormatCommand *c = a.commands.head, *d = b.commands.head;
    // Walks both lists in step and stops with the shorter one; the check after the loop then
    // catches commands left over in either.
    for (; c && d; c = c->next, d = d->next) {
        EXPECT_EQ(c->position, d->position);
        EXPECT_EQ(c->type, d->type);
        EXPECT_EQ(c->value, d->value);
    }
    EXPECT_TRUE(!c && !d) << "command counts differ";
    ASSERT_EQ(a.fontTable.GetSize(), b.fontTable.GetSize());
    for (uint64_t i = 0; i < a.fontTable.GetSize(); ++i) {
        // A gap is compared on its own, because a getter can give a string for an entry that is
        // missing, and the strings alone would then hide the difference.
        EXPECT_EQ(a.fontTable[i] == nullptr, b.fontTable[i] == nullptr);
        EXPECT_STREQ(a.GetFontInTable(int64_t(i)), b.GetFontInTable(int64_t(i)));
    }
    ASSERT_EQ(a.colorTable.GetSize(), b.colorTable.GetSize());
    for (uint64_t i = 0; i < a.colorTable.GetSize(); ++i) {
        EXPECT_EQ(a.colorTable[i].red, b.colorTable[i].red);
        EXPECT_EQ(a.colorTable[i].green, b.colorTable[i].green);
        EXPECT_EQ(a.colorTable[i].blue, b.colorTable[i].blue);
    }
    ASSERT_EQ(a.hyperlinkTable.GetSize(), b.hyperlinkTable.GetSize());
    for (uint64_t i = 0; i < a.hyperlinkTable.GetSize(); ++i) {
        EXPECT_EQ(a.hyperlinkTable[i] == nullptr, b.hyperlinkTable[i] == nullptr);
        EXPECT_STREQ(a.GetHyperlinkInTable(int64_t(i)), b.GetHyperlinkInTable(int64_t(i)));
    }
}

// A text that starts with the header and tables that were read last takes them as that parse
// left them: every form the writers give reads as the general road reads it, alone, after itself,
// after a text with other tables, and after one with fewer.
TEST(RtfReader, ReusedTablesReadAsTheGeneralRoad)
{
    // Collects the texts first and checks them afterwards, because the order of the reads is what
    // is tested. Ten cases with three sets of tables and three written forms give 90 texts, and
    // the hand-written ones below bring them to 100.
    std::vector<std::string> forms;
    const RtfRunCase cases[] = {
        {"plain", "Step 1", {}},
        {"other plain", "Step 2", {}},
        {"empty", "", {}},
        {"accents", "caf\xC3\xA9 na\xC3\xAFve", {{3, LTextFormatBold, 1}}},
        {"astral", "\xF0\x9F\x98\x80 x \xF0\x9D\x84\x9E", {{5, LTextFormatItalic, 1}}},
        {"line breaks", "a\nb\r\n\nc\n", {{2, LTextFormatUnderline, 1}, {4, LTextFormatUnderline, 0}}},
        {"rtf specials", "{\\b not bold}; \\par", {}},
        {"digits after commands", "12 34", {{1, LTextFormatSize, 40}, {3, LTextFormatColor, 1}}},
        {"second font", "ab cd", {{1, LTextFormatFont, 1}, {3, LTextFormatFont, 2}}},
        {"hyperlink", "see link here", {{4, LTextFormatHyperlink, 0}, {8, LTextFormatHyperlink, -1}}},
    };
    // Round 0 has only the default tables, round 1 adds two fonts, a colour and a link, and round
    // 2 one more link at index 3, which leaves 1 and 2 empty. Neighbouring rounds thus begin alike
    // but differ in how much table follows.
    for (int tables = 0; tables < 3; ++tables) {
        for (const RtfRunCase& c : cases) {
            LFormattedText t;
            MakeDefault(t, c.text);
            if (tables > 0) {
                t.SetFont(1, "DejaVu Sans");
                t.SetFont(2, "No Such Font \xC3\xA9;{x}");
                (void)t.LocateColor(LGuiColor(0xff00, 0x8000, 0x1200));
                (void)t.LocateHyperlinkURL("https://example.org/a;b?q=1&r=\xC3\xA9{x}");
            }
            if (tables > 1) t.SetHyperlinkURL(3, "mailto:someone@example.org");
            for (const RtfRun& r : c.runs) (void)t.InsertFormat(r.position, r.type, r.value);
            forms.push_back(Write(t));
            LStringLongTemplate<char> out;
            LFormattedTextToPublicRTF(t, out);
            forms.push_back(out.GetBuffer());
            out.Clear();
            LFormattedTextToExtendedRTF(t, out, false);
            forms.push_back(out.GetBuffer());
        }
    }
    // Tables without the writer's header, groups to ignore among them, and texts cut or broken
    // inside and right after the tables.
    forms.push_back("{\\rtf1{\\fonttbl{\\f0 ;}{\\f2 Some Font;}}{\\colortbl;\\red255\\green128\\blue300;}x}");
    // The character set belongs to the font table but decides how \'b9 in the body is decoded, so
    // it has to survive when the tables are taken over.
    forms.push_back("{\\rtf1{\\fonttbl{\\f0\\fcharset238 A;}}{\\*\\expandedcolortbl;;}\\f0 \\'b9x}");
    // Ends in the middle of a colour entry, so there is no complete set of tables to take over.
    forms.push_back("{\\rtf1{\\fonttbl{\\f0 A;}}{\\colortbl;\\red255");
    forms.push_back("{\\rtf1{\\fonttbl{\\f0 A;}}}");
    // One closing brace too many right after the tables: both roads must report the same fault.
    forms.push_back("{\\rtf1{\\fonttbl{\\f0 A;}}}}");
    // The escape breaks off after one hex digit, directly behind the tables.
    forms.push_back("{\\rtf1{\\fonttbl{\\f0 A;}}\\'4");
    // Selects a font before the table that defines fonts, so a format command exists before the
    // tables are reached.
    forms.push_back("{\\rtf1\\f1{\\fonttbl{\\f0 A;}}x}");
    // Has no tables at the start, but its field adds a link while the body is read; that link must
    // not turn up in the text read next.
    forms.push_back("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"https://a.example/\"}}{\\fldrslt a}}b}");
    forms.push_back("{\\rtf1{\\fonttbl{\\f0 A;}}\\u233 \\uc0\\u233 x}");
    // One that starts with the tables of the one before and has one more.
    forms.push_back("{\\rtf1{\\fonttbl{\\f0 A;}}{\\colortbl;\\red255\\green0\\blue0;}\\cf1 x}");
    // Reads one text by both roads and requires the same return value and the same model, also
    // when the parse fails halfway. The models are passed in, so that several texts can be read
    // into one pair.
    const auto check = [](const std::string& rtf, LFormattedText& fast, LFormattedText& general) {
        SCOPED_TRACE(rtf);
        const bool a = LRTFToFormattedText(rtf.c_str(), fast);
        const bool b = ReadGeneral(rtf.c_str(), general);
        EXPECT_EQ(a, b);
        ExpectSameModel(fast, general);
    };
    for (const std::string& rtf : forms) {
        // The second pass reads the text directly after itself into fresh models, the case in
        // which its tables are the ones read last.
        for (int again = 0; again < 2; ++again) {
            LFormattedText fast, general;
            check(rtf, fast, general);
        }
        LFormattedText fast, general;
        // Reads a text with the default tables first and then the form under test into the same
        // models, so it also covers tables that meet a model already filled.
        check(forms[0], fast, general);
        check(rtf, fast, general);
    }
    // Once more in reverse, so that texts follow ones with more tables where they followed ones
    // with fewer before. The index is unsigned, so it is tested before it is lowered and ends
    // properly after 0.
    for (size_t i = forms.size(); i-- > 0;) {
        LFormattedText fast, general;
        check(forms[i], fast, general);
    }
}

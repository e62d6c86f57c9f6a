/*
 * Pins down the exact results of the string parsing helpers on ordinary and awkward input: number
 * conversion, in-place editing, cursor parsing, splitting of lists and command lines, and
 * placeholder expansion. Many tests run a local table of cases and name the running case with
 * SCOPED_TRACE, so a failure shows which input broke it. The stateful helpers are driven the way a
 * caller would drive them: advance, read the current piece, advance again. Output arrays hold 260
 * characters because a piece is cut to 259 plus its terminator.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "llib/gen/commandlineparser.h"
#include "llib/gen/stringparse.h"
#include "llib/gen/stringtools.h"

namespace {

// --- Numbers ---

TEST(StringNumbers, Ttoi64)
{
    struct Case {
        const char* text;
        int64_t expected;
    };
    // Leading white space and a sign are accepted, and reading stops at the first character that
    // is not a digit. The sign must touch the digits, so "- 5" gives 0. Values that are too large
    // stop at the same magnitude in both directions, so the negative end is -9223372036854775807,
    // one short of the smallest int64_t.
    const Case kCases[] = {
        {"  -42x", -42},
        {"+17", 17},
        {"\t\n 8", 8},
        {"", 0},
        {"x1", 0},
        {"- 5", 0},
        {"9223372036854775807", 9223372036854775807LL},
        {"99999999999999999999", 9223372036854775807LL},
        {"-99999999999999999999", -9223372036854775807LL},
        {"9223372036854775808", 9223372036854775807LL},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ttoi64template(c.text), c.expected);
    }
    // The template also takes 16-bit text, which needs its own terminating 0 here.
    const unsigned short wide[] = {' ', '-', '1', '2', 0};
    EXPECT_EQ(ttoi64template(wide), -12);
}

TEST(StringNumbers, Atoh)
{
    struct Case {
        const char* text;
        uint32_t expected;
    };
    // Neither white space nor an 0x prefix is skipped: "0x10" stops at the x with only 0 read.
    // Just the low 32 bits survive, so "123456789" loses its leading 1. "1aF" is 1 * 256 + 10 * 16
    // + 15 = 431.
    const Case kCases[] = {
        {"1aF", 431}, {"0x10", 0}, {"", 0}, {" 1", 0}, {"ffffffff", 0xFFFFFFFFu}, {"123456789", 0x23456789u},
        {"DEADbeefZ", 0xDEADBEEFu},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(atoh(c.text), c.expected);
    }
}

TEST(StringNumbers, IsDecimalNumber)
{
    struct Case {
        const char* text;
        bool expected;
    };
    // The check is about form, not value: a minus only in front, at most one point, no exponent
    // and no spaces. A lone "-" passes, so true does not promise that a digit is present.
    const Case kCases[] = {
        {"3.5", true}, {"3.5.1", false}, {"-", true}, {"", false}, {"-12", true},
        {"12-", false}, {"1e5", false}, {" 1", false}, {"0.", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LParseIsDecimalNumber(c.text), c.expected);
    }
}

// --- In-place editing ---

TEST(StringEditing, TrimsAndCondenses)
{
    struct Case {
        const char* what;
        void (*edit)(char*);
        const char* text;
        const char* expected;
    };
    // The trim variants differ in what they strip: spaces only, all white space, or tabs and line
    // ends but not spaces. The high-byte case matters where char is signed, because the UTF-8
    // bytes C3 A9 are then negative and would fall below ' ' in a plain comparison.
    const Case kCases[] = {
        {"trim spaces", LStringTrim, "  a b  ", "a b"},
        {"trim keeps tabs", LStringTrim, "\t a \t", "\t a \t"},
        {"trim all spaces", LStringTrim, "   ", ""},
        {"trim white space", LStringTrimWhiteSpace, "\r\n\t a b \t\r\n", "a b"},
        {"trim white space keeps high bytes", LStringTrimWhiteSpace, " \xC3\xA9 ", "\xC3\xA9"},
        {"trim formatting keeps spaces", LStringTrimFormatting, "\t\n a \r\n", " a "},
        {"condense", LStringCondenseWhiteSpace, "a \t\n b", "a b"},
        {"condense keeps one edge space", LStringCondenseWhiteSpace, "\n\nx  y\t", " x y "},
        {"condense empty", LStringCondenseWhiteSpace, "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The helpers write into their argument and a string literal must not be modified, so each
        // case edits a copy; the + 1 brings the terminator along.
        std::vector<char> text(c.text, c.text + std::strlen(c.text) + 1);
        c.edit(text.data());
        EXPECT_STREQ(text.data(), c.expected);
    }
}

TEST(StringEditing, RemovesAndReplacesCharacters)
{
    char text[] = "a-b-c--";
    LStringRemoveChar(text, '-');
    EXPECT_STREQ(text, "abc");
    char other[] = "a/b/c";
    LStringReplaceChar(other, '/', '\\');
    EXPECT_STREQ(other, "a\\b\\c");
}

// --- Cursor parser ---

TEST(StringParser, SkipsAndCopiesToPatterns)
{
    LStringParserTemplate<char> parser("key: value; next: 2");
    char out[260];
    EXPECT_TRUE(parser.GetToStringAndSkip(": ", out));
    EXPECT_STREQ(out, "key");
    EXPECT_TRUE(parser.SkipToStringAndSkip("; "));
    EXPECT_STREQ(parser.cursor, "next: 2");
    // The argument is a set of characters, not a string to match: the cursor stops at the first
    // digit of any kind.
    parser.SkipToCharacter("0123456789");
    EXPECT_STREQ(parser.cursor, "2");
    // When the pattern is missing, the rest of the text is still copied out and the cursor moves
    // to the end; only the false result tells this from a match.
    EXPECT_FALSE(parser.GetToStringAndSkip("x", out));
    EXPECT_STREQ(out, "2");
    EXPECT_TRUE(parser.IsAtEnd());
    EXPECT_FALSE(parser.SkipToStringAndSkip("a"));
    EXPECT_TRUE(parser.IsAtEnd());
}

TEST(StringParser, LongPiecesAreCutTo259)
{
    const std::string text = std::string(400, 'a') + "|rest";
    LStringParserTemplate<char> parser(text.c_str());
    char out[260];
    EXPECT_TRUE(parser.GetToStringAndSkip("|", out));
    EXPECT_EQ(std::strlen(out), 259u);
    EXPECT_STREQ(parser.cursor, "rest");
    // The return value counts the characters passed over, not those stored, so a caller can
    // advance by it even when the copy was cut.
    EXPECT_EQ(LParseGetToCharacters(text.c_str(), "|", out), 400u);
    EXPECT_EQ(std::strlen(out), 259u);
}

TEST(StringParser, FreeHelpersReturnWhatTheyConsumed)
{
    LStringLongTemplate<char> s;
    EXPECT_EQ(LParseGetToCharacter("name=value", '=', s), 4u);
    EXPECT_STREQ(s.GetBuffer(), "name");
    EXPECT_EQ(LParseGetToCharacter("novalue", '=', s), 7u);
    EXPECT_STREQ(s.GetBuffer(), "novalue");
    char out[260];
    EXPECT_EQ(LParseGetToCharacters("ab;cd,ef", ",;", out), 2u);
    EXPECT_STREQ(out, "ab");
    // The count includes the white space that was skipped: 4 for "word" plus 3 for the blank, tab
    // and newline. The end-of-line helper below stops in front of "\r\n" instead and leaves it
    // uncounted.
    EXPECT_EQ(LParseGetToWhiteSpaceAndSkipIt("word \t\nnext", out), 7u);
    EXPECT_STREQ(out, "word");
    EXPECT_EQ(LParseGetToWhiteSpaceAndSkipIt("last", out), 4u);
    EXPECT_EQ(LParseGetToEndOfLine("line one\r\nline two", s), 8u);
    EXPECT_STREQ(s.GetBuffer(), "line one");
}

// --- Comma-separated lists ---

TEST(CommaSeparatedList, ReadsItems)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // An empty item between two commas counts, but a trailing comma opens no further item. Inside
    // quotes a comma is plain text and a doubled quote stands for one. Text between the closing
    // quote and the next comma is dropped.
    const Case kCases[] = {
        {"a, b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {"", {}},
        {"  a  ,b  ", {"a", "b"}},
        {"\"x,y\", z", {"x,y", "z"}},
        {"\"say \"\"hi\"\"\",b", {"say \"hi\"", "b"}},
        {"\"quoted\" junk, next", {"quoted", "next"}},
        {"\"open", {"open"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> items;
        // The iterator already stands on the first item once constructed, so end is tested before
        // the first GetItem.
        for (LCommaSeparatedListIteratorTemplate<char> it(c.text); !it.end; it.Next()) {
            items.push_back(it.GetItem());
            // Stops the test if the iterator fails to advance, which would otherwise loop forever.
            ASSERT_LT(items.size(), 10u);
        }
        EXPECT_EQ(items, c.items);
    }
}

// --- Command lines ---

TEST(CommandLine, SplitsArguments)
{
    struct Case {
        const char* text;
        std::vector<std::string> arguments;
    };
    // A backslash joins words only in front of a space; in "a\b" it stays as text. A closing quote
    // ends the argument even when no space follows, so "tail" becomes an argument of its own.
    const Case kCases[] = {
        {"one \"two three\" four\\ five", {"one", "two three", "four five"}},
        {"  -x   --y  ", {"-x", "--y"}},
        {"a\\b c", {"a\\b", "c"}},
        {"\"quoted\"tail", {"quoted", "tail"}},
        {"", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> arguments;
        // Unlike the list iterator, the expander must be advanced once before the first argument
        // can be read.
        LCommandLineArgumentStringExpander expander(c.text);
        while (expander.NextArgument()) arguments.push_back(expander.GetArgument());
        EXPECT_EQ(arguments, c.arguments);
        EXPECT_EQ(LCommandLineArgumentStringExpander::GetArgumentCount(c.text), int(c.arguments.size()));
    }
    // An empty quoted argument ends the walk but is not counted.
    EXPECT_EQ(LCommandLineArgumentStringExpander::GetArgumentCount("a \"\" b"), 2);
}

// --- Placeholders ---

TEST(ArgumentExpander, StopsAtEachPlaceholder)
{
    char out[260];
    LArgumentStringExpanderTemplate<LFixedLengthStringWriterTemplate<char>> expander(out, 259, "Doc %n%.txt");
    // The call copies the text up to the placeholder, stores its name and returns true. The caller
    // then writes the replacement through the same writer, and the next call carries on with
    // ".txt".
    ASSERT_TRUE(expander.ProcessToNextArgument());
    EXPECT_STREQ(expander.name, "n");
    EXPECT_EQ(expander.writer.position, 4u);
    tplstrcpy(expander.writer, "12");
    EXPECT_FALSE(expander.ProcessToNextArgument());
    EXPECT_STREQ(out, "Doc 12.txt");
}

TEST(ArgumentExpander, PercentSignsAndLimits)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // A doubled percent sign gives one, and a percent sign without a partner is copied as it
    // stands, as the last one in "a%x%b%" shows.
    const Case kCases[] = {
        {"100%% sure", "100% sure"},
        {"50% off", "50% off"},
        {"%", "%"},
        {"a%x%b%", "a<x>b%"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        char out[260];
        LArgumentStringExpanderTemplate<LFixedLengthStringWriterTemplate<char>> expander(out, 259, c.text);
        while (expander.ProcessToNextArgument()) {
            expander.writer.Put('<');
            tplstrcpy(expander.writer, expander.name);
            expander.writer.Put('>');
        }
        EXPECT_STREQ(out, c.expected);
    }
    // A small output keeps what fits and stays terminated; a long name is cut to 259.
    char small[6];
    // The filler makes sure that the terminator found later was written by the expander.
    std::memset(small, '#', sizeof small);
    const std::string longName = "ab%" + std::string(300, 'n') + "%cdefgh";
    LArgumentStringExpanderTemplate<LFixedLengthStringWriterTemplate<char>> expander(small, 5, longName.c_str());
    ASSERT_TRUE(expander.ProcessToNextArgument());
    EXPECT_EQ(std::strlen(expander.name), 259u);
    EXPECT_FALSE(expander.ProcessToNextArgument());
    EXPECT_STREQ(small, "abcde");
}

}  // namespace

/*
 * Fixes the behavior of the growing, fixed-length and list string types and of the printf engine
 * they share. The string tests check capacities and null buffers as well as text, so a change of
 * growth policy shows up here. Formatting goes through a writer, which either enlarges its string
 * or drops what exceeds its limit, and the same engine serves sprintf, the append variants and the
 * short string. Several tests pass a string's own buffer as source, because growing or overwriting
 * must not disturb text that is still to be read.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

#include "llib/gen/stringlong.h"
#include "llib/gen/stringshort.h"

namespace {

// --- LStringLongTemplate ---

TEST(StringLong, AppendGrowsToAtLeast260ThenByNeed)
{
    LStringLongTemplate<char> s;
    EXPECT_EQ(s.buffer, nullptr);
    EXPECT_STREQ(s.GetBuffer(), "");
    s.Append('x');
    EXPECT_EQ(s.capacity, 260u);
    EXPECT_EQ(s.length, 1u);
    // The string then needs 1 + 300 characters and a terminator, 302 in all; 562 equals the old
    // capacity of 260 plus these 302.
    const std::string more(300, 'y');
    EXPECT_EQ(s.Append(more.c_str()), 301u);
    EXPECT_EQ(s.capacity, 562u);
    EXPECT_EQ(s.buffer[301], 0);
    EXPECT_EQ(std::string(s.GetBuffer()), "x" + more);
}

TEST(StringLong, AppendOfItsOwnTextSurvivesGrowth)
{
    LStringLongTemplate<char> s("abcdef");  // capacity 7: the append must grow
    // The source lies inside the buffer being replaced, so the old buffer has to stay readable
    // until "cdef" has been copied.
    s.Append(s.buffer + 2, 4);
    EXPECT_STREQ(s.GetBuffer(), "abcdefcdef");
    // Source and destination are one object here: the length of 10 must be taken before the text
    // starts to grow, giving 20 characters.
    s.Append(s);
    EXPECT_STREQ(s.GetBuffer(), "abcdefcdefabcdefcdef");
}

TEST(StringLong, AssignmentsAllocateExactly)
{
    LStringLongTemplate<char> s;
    // Assignment reserves just the text and its terminator, 5 + 1 = 6, without the spare room that
    // Append leaves.
    s = "hello";
    EXPECT_EQ(s.capacity, 6u);
    LStringLongTemplate<char> copy(s);
    EXPECT_EQ(copy.capacity, 6u);
    EXPECT_STREQ(copy.GetBuffer(), "hello");
    EXPECT_NE(copy.buffer, s.buffer);
    s = s.buffer + 1;  // a text inside the old buffer
    EXPECT_STREQ(s.GetBuffer(), "ello");
    LStringLongTemplate<char> empty;
    // Assigning an empty string goes back to the state without a buffer rather than keeping a
    // buffer that holds only a terminator.
    s = empty;
    EXPECT_EQ(s.buffer, nullptr);
    EXPECT_EQ(s.length, 0u);
    EXPECT_EQ(s.capacity, 0u);
    LStringLongTemplate<char> fromEmpty(empty);
    EXPECT_EQ(fromEmpty.buffer, nullptr);
}

TEST(StringLong, GrowToSizeNeverShrinks)
{
    LStringLongTemplate<char> s("abc");
    // The argument is the total capacity wanted, not an addition. A smaller request changes
    // nothing and still reports success.
    EXPECT_TRUE(s.GrowToSize(100));
    EXPECT_EQ(s.capacity, 100u);
    EXPECT_TRUE(s.GrowToSize(10));
    EXPECT_EQ(s.capacity, 100u);
    EXPECT_STREQ(s.GetBuffer(), "abc");
}

TEST(StringLong, AssignSubStringInternal)
{
    struct Case {
        const char* what;
        uint64_t position, count;
        const char* expected;  // null: the empty string without a buffer
    };
    // The count is limited to what remains after the position: from position 2 of 6 characters, a
    // count of 6 yields 4. An empty result has no buffer, whatever made it empty.
    static const Case kCases[] = {
        {"to the end", 2, 6, "cdef"},
        {"count cuts", 1, 2, "bc"},
        {"position at the end", 6, 6, nullptr},
        {"position past the end", 9, 6, nullptr},
        {"count 0", 0, 0, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Starting with other text shows that the old contents and buffer are replaced in every
        // case.
        LStringLongTemplate<char> s("previous");
        s.AssignSubStringInternal("abcdef", 6, c.position, c.count);
        if (!c.expected) {
            EXPECT_EQ(s.buffer, nullptr);
            EXPECT_EQ(s.length, 0u);
            EXPECT_EQ(s.capacity, 0u);
        } else {
            EXPECT_STREQ(s.GetBuffer(), c.expected);
            EXPECT_EQ(s.capacity, s.length + 1);
        }
    }
    LStringLongTemplate<char> self("abcdef");
    // The source is the string's own buffer, so it must not be released before "def" is copied;
    // the count of 6 is cut to the 3 characters left.
    self.AssignSubStringInternal(self.buffer, self.length, 3, self.length);
    EXPECT_STREQ(self.GetBuffer(), "def");
}

TEST(StringLong, SprintfKeepsCapacityAndGrowsFourfold)
{
    LStringLongTemplate<char> s;
    s.GrowToSize(1000);
    s.Append("old text");
    // Formatting replaces the text but keeps the 1000 already reserved. The 1100 characters below
    // do not fit, so the capacity becomes 4 * 1000 = 4000.
    EXPECT_EQ(s.sprintf("%d", 7), 1u);
    EXPECT_EQ(s.capacity, 1000u);
    EXPECT_STREQ(s.GetBuffer(), "7");
    const std::string big(1100, 'q');
    EXPECT_EQ(sprintf(s, "%s", big.c_str()), 1100u);
    EXPECT_EQ(s.capacity, 4000u);
    EXPECT_EQ(std::string(s.GetBuffer()), big);
}

TEST(StringLong, SprintfOnEmptyStringGrowsTo260)
{
    LStringLongTemplate<char> s;
    EXPECT_EQ(sprintf(s, "%s-%d", "a", 1), 3u);
    EXPECT_EQ(s.capacity, 260u);
    EXPECT_STREQ(s.GetBuffer(), "a-1");
}

TEST(StringLong, TsprintfAppendAddsToTheText)
{
    LStringLongTemplate<char> s("abc");
    // The result is the whole length after appending, 3 + 3 = 6, not the number of characters
    // added.
    EXPECT_EQ(s.tsprintfappend("%d%s", 12, "x"), 6u);
    EXPECT_STREQ(s.GetBuffer(), "abc12x");
    EXPECT_EQ(tsprintfappend(s, "%c", 'y'), 7u);
    EXPECT_STREQ(s.GetBuffer(), "abc12xy");
    LStringLongTemplate<char> empty;
    EXPECT_EQ(tsprintfappend(empty, "%u", 5u), 1u);
    EXPECT_STREQ(empty.GetBuffer(), "5");
}

TEST(StringLong, SixteenBitStringsFollowTheSameRules)
{
    LStringLongTemplate<unsigned short> s;
    // Length counts 16-bit units, not characters: the surrogate pair D83D DE00 takes two, which
    // makes 4.
    const unsigned short text[] = {0x48, 0xE9, 0xD83D, 0xDE00, 0};
    s.Append(text);
    EXPECT_EQ(s.length, 4u);
    EXPECT_EQ(s.capacity, 260u);
    EXPECT_EQ(s.buffer[4], 0);
    LStringLongTemplate<unsigned short> copy(s);
    EXPECT_EQ(copy.capacity, 5u);
    EXPECT_EQ(copy.buffer[3], 0xDE00);
}

TEST(StringLongWriter, GrowsFourfoldWhenFull)
{
    LStringLongTemplate<char> s;
    LStringLongTemplateWriter<char> writer(s);
    EXPECT_EQ(s.capacity, 260u);
    // The 260th character leaves no slot for the terminator, so the capacity goes to 4 * 260 =
    // 1040. The writer is still alive when the string is checked, so length and terminator have to
    // be current by then.
    for (int i = 0; i < 260; ++i) writer.Put('a');
    EXPECT_EQ(s.length, 260u);
    EXPECT_EQ(s.capacity, 1040u);
    EXPECT_EQ(s.buffer[260], 0);
}

TEST(StringLongWriter, TplstrcpyPutsEveryCharacter)
{
    LStringLongTemplate<char> s("ab");
    LStringLongTemplateAppender<char> appender(s);
    // An appender continues behind the existing "ab", and a null text adds nothing.
    tplstrcpy(appender, "cd");
    tplstrcpy(appender, static_cast<const char*>(nullptr));
    EXPECT_STREQ(s.GetBuffer(), "abcd");
}

// --- LStringShortTemplate and fixed-length writers ---

TEST(StringShort, CutsAt259Characters)
{
    const std::string text(400, 'z');
    LStringShortTemplate<char> s;
    // The result is the number of characters kept, unlike the C library's snprintf, which returns
    // the length it would have needed.
    EXPECT_EQ(s.sprintf("%s", text.c_str()), 259u);
    EXPECT_EQ(std::string(s.buffer), text.substr(0, 259));
    EXPECT_EQ(sprintf(s, "%s!", text.c_str()), 259u);
    EXPECT_EQ(s.GetLength(), 259u);
    LStringShortTemplate<char> constructed(LStringPrintFormatTemplate<char>("%s"), text.c_str());
    EXPECT_EQ(constructed.GetLength(), 259u);
    LStringShortTemplate<char> label(LStringPrintFormatTemplate<char>("Page %d of %d"), 2, 9);
    EXPECT_STREQ(label.GetBuffer(), "Page 2 of 9");
}

TEST(FixedLengthWriter, AppendsAndDropsBeyondItsLimit)
{
    char out[8];
    std::memset(out, '#', sizeof out);
    {
        // The limit of 5 leaves out the terminator, which goes to out[5]. "ab" leaves room for 3
        // more, so "1234" loses its 4, and the second call returns the total position.
        LFixedLengthStringWriterTemplate<char> writer(out, 5);
        EXPECT_EQ(sprintf(writer, "%s", "ab"), 2u);
        EXPECT_EQ(tplwprintf(writer, "%d", 1234), 5u);
        EXPECT_EQ(writer.position, 5u);
    }
    EXPECT_STREQ(out, "ab123");
    EXPECT_EQ(out[6], '#');  // nothing written past the terminator
}

// --- The printf engine ---

struct PrintCase {
    const char* what;
    // Lambdas without captures convert to this plain pointer, which lets each row pass its own
    // argument types through the variadic call.
    uint64_t (*run)(LStringLongTemplate<char>&);
    const char* expected;
};

// %s ignores width and precision, while numbers obey both. A refused conversion prints nothing but
// still uses up its argument: "[%300d]%d" with 1 and 2 gives "[]2". The %Lf row prints a 3
// afterwards to show that the whole long double was consumed. 12.25 is an exact tie in binary and
// rounds to the even digit, 12.2. With 300 zeros only the first 257 specification characters
// count, so the width 5 is lost; with 250 it is kept. The 270-wide row checks the length and then
// overwrites the text with "ok".
const PrintCase kPrintCases[] = {
    {"plain text", [](LStringLongTemplate<char>& s) { return sprintf(s, "hello"); }, "hello"},
    {"width is ignored for s", [](LStringLongTemplate<char>& s) { return sprintf(s, "[%5s]", "ab"); }, "[ab]"},
    {"precision is ignored for s", [](LStringLongTemplate<char>& s) { return sprintf(s, "[%.1s]", "ab"); }, "[ab]"},
    {"null s puts nothing",
     [](LStringLongTemplate<char>& s) { return sprintf(s, "[%s]", static_cast<const char*>(nullptr)); }, "[]"},
    {"percent", [](LStringLongTemplate<char>& s) { return sprintf(s, "100%%"); }, "100%"},
    {"percent ignores a specification", [](LStringLongTemplate<char>& s) { return sprintf(s, "%5%"); }, "%"},
    {"d", [](LStringLongTemplate<char>& s) { return sprintf(s, "%d", -42); }, "-42"},
    {"i", [](LStringLongTemplate<char>& s) { return sprintf(s, "%i", 17); }, "17"},
    {"u", [](LStringLongTemplate<char>& s) { return sprintf(s, "%u", 4000000000u); }, "4000000000"},
    {"x", [](LStringLongTemplate<char>& s) { return sprintf(s, "%x", 255); }, "ff"},
    {"X", [](LStringLongTemplate<char>& s) { return sprintf(s, "%X", 0xBEEF); }, "BEEF"},
    {"02x", [](LStringLongTemplate<char>& s) { return sprintf(s, "%02x", 5); }, "05"},
    {"04X", [](LStringLongTemplate<char>& s) { return sprintf(s, "%04X", 0xAB); }, "00AB"},
    {"06lu", [](LStringLongTemplate<char>& s) { return sprintf(s, "%06lu", 42ul); }, "000042"},
    {".2d", [](LStringLongTemplate<char>& s) { return sprintf(s, "%.2d", 7); }, "07"},
    {"width pads with spaces", [](LStringLongTemplate<char>& s) { return sprintf(s, "%4d", 7); }, "   7"},
    {"c", [](LStringLongTemplate<char>& s) { return sprintf(s, "%c%c", 'O', 'K'); }, "OK"},
    {"ld", [](LStringLongTemplate<char>& s) { return sprintf(s, "%ld", -1234567890123L); }, "-1234567890123"},
    {"lld", [](LStringLongTemplate<char>& s) { return sprintf(s, "%lld", (long long)INT64_MIN); },
     "-9223372036854775808"},
    {"llu", [](LStringLongTemplate<char>& s) { return sprintf(s, "%llu", (unsigned long long)UINT64_MAX); },
     "18446744073709551615"},
    {"zu", [](LStringLongTemplate<char>& s) { return sprintf(s, "%zu", size_t(123456789012)); }, "123456789012"},
    {"f", [](LStringLongTemplate<char>& s) { return sprintf(s, "%f", 1.5); }, "1.500000"},
    {"lf", [](LStringLongTemplate<char>& s) { return sprintf(s, "%lf", -0.25); }, "-0.250000"},
    {".3f", [](LStringLongTemplate<char>& s) { return sprintf(s, "%.3f", 2.5); }, "2.500"},
    {".1f", [](LStringLongTemplate<char>& s) { return sprintf(s, "%.1f", 99.96); }, "100.0"},
    {".16f", [](LStringLongTemplate<char>& s) { return sprintf(s, "%.16f", 0.1); }, "0.1000000000000000"},
    {"Lf takes a long double", [](LStringLongTemplate<char>& s) { return sprintf(s, "%Lf|%d", 1.25L, 3); },
     "1.250000|3"},
    {"long double keeps its precision", [](LStringLongTemplate<char>& s) { return sprintf(s, "%.19Lf", 1.0L / 3); },
     "0.3333333333333333333"},
    {"e", [](LStringLongTemplate<char>& s) { return sprintf(s, "%e", 12345.678); }, "1.234568e+04"},
    {"g", [](LStringLongTemplate<char>& s) { return sprintf(s, "%g|%g", 1e20, 0.5); }, "1e+20|0.5"},
    {"mixed", [](LStringLongTemplate<char>& s) { return sprintf(s, "%s=%d (%.1f%%)", "n", 3, 12.25); },
     "n=3 (12.2%)"},
    {"format ends after a percent", [](LStringLongTemplate<char>& s) { return sprintf(s, "abc%"); }, "abc"},
    {"format ends inside a conversion", [](LStringLongTemplate<char>& s) { return sprintf(s, "abc%12l"); }, "abc"},
    {"null format", [](LStringLongTemplate<char>& s) { return sprintf(s, static_cast<const char*>(nullptr)); }, ""},
    {"n is refused", [](LStringLongTemplate<char>& s) { int n = 0; return sprintf(s, "a%nb", &n); }, "ab"},
    {"width too large for the scratch buffer is refused",
     [](LStringLongTemplate<char>& s) { return sprintf(s, "[%300d]%d", 1, 2); }, "[]2"},
    {"huge precision is refused",
     [](LStringLongTemplate<char>& s) { return sprintf(s, "[%.999999999f]", 1.0); }, "[]"},
    {"width that fits the scratch buffer",
     [](LStringLongTemplate<char>& s) { return sprintf(s, "%270d", 1) == 270 ? sprintf(s, "ok") : 0; }, "ok"},
    {"many zero flags are one flag",
     [](LStringLongTemplate<char>& s) { return sprintf(s, ("%" + std::string(250, '0') + "5d").c_str(), 7); },
     "00007"},
    {"specification characters beyond 257 are ignored",
     [](LStringLongTemplate<char>& s) { return sprintf(s, ("%" + std::string(300, '0') + "5d").c_str(), 7); },
     "7"},
};

TEST(PrintEngine, FormatsTheSystemsConversions)
{
    for (const PrintCase& c : kPrintCases) {
        SCOPED_TRACE(c.what);
        LStringLongTemplate<char> s;
        const uint64_t n = c.run(s);
        EXPECT_STREQ(s.GetBuffer(), c.expected);
        // The string starts empty, so the returned total must equal the length of the text, also
        // for refused and unfinished conversions.
        EXPECT_EQ(n, std::strlen(c.expected));
    }
}

TEST(PrintEngine, NumericResultLongerThanScratchBufferIsCut)
{
    LStringLongTemplate<char> s;
    // In full the number would take 101 digits, a point and 200 decimals, 302 characters.
    // Formatting goes on after the cut, so the "|" sits at index 271. The digits compared next are
    // those of the double nearest to 1e100, which is not exactly a power of ten.
    EXPECT_EQ(sprintf(s, "%.200f|", 1e100), 272u);  // 271 characters of the number, then "|"
    EXPECT_EQ(std::strncmp(s.GetBuffer(), "1000000000000000015902891109759918046836080856394528138978132755774", 67),
              0);
    EXPECT_EQ(s.GetBuffer()[271], '|');
}

TEST(PrintEngine, FormatsAStringsOwnText)
{
    LStringLongTemplate<char> s("abc");  // capacity 4: the writer must reallocate
    EXPECT_EQ(s.tsprintfappend("%s", s.GetBuffer()), 6u);
    EXPECT_STREQ(s.GetBuffer(), "abcabc");

    const std::string text(300, 'k');
    s = text.c_str();
    // Both arguments must still yield the original 300 characters although the output is added to
    // the same string: 300 + 300 + 1 + 300 = 901.
    EXPECT_EQ(tsprintfappend(s, "%s-%s", s.buffer, s.buffer), 901u);
    EXPECT_EQ(std::string(s.GetBuffer()), text + text + "-" + text);

    s = "old";
    EXPECT_EQ(sprintf(s, "%s!", s.buffer), 4u);  // from a buffer too small to format into
    EXPECT_STREQ(s.GetBuffer(), "old!");
    EXPECT_EQ(s.sprintf("%s/%s", s.buffer, "name"), 9u);  // in place
    EXPECT_STREQ(s.GetBuffer(), "old!/name");
    // The x replaces the first character before %s reads it, so only the agreement of length and
    // terminator is checked, not the text.
    s.sprintf("x%s", s.buffer);  // read as it stands when its conversion is reached
    EXPECT_EQ(s.length, std::strlen(s.GetBuffer()));

    s = "[%d]";
    // The output never overtakes the format being read: the 5 takes the place of the % only after
    // "%d" has been read, and "[5]" is shorter than "[%d]".
    s.GrowToSize(300);
    EXPECT_EQ(s.sprintf(s.buffer, 5), 3u);  // the format itself comes from the string
    EXPECT_STREQ(s.GetBuffer(), "[5]");

    LStringShortTemplate<char> shortText;
    shortText.sprintf("%s", text.c_str());
    // The 259 characters fill the array again, so the "!" is dropped.
    EXPECT_EQ(shortText.sprintf("%s!", shortText.buffer), 259u);
    EXPECT_EQ(std::string(shortText.buffer), text.substr(0, 259));
    // The second text lost its terminator to the first copy: it is read no further than the array.
    char fixed[8];
    std::memcpy(fixed, "abc\0####", 8);
    {
        LFixedLengthStringWriterTemplate<char> writer(fixed, 7);
        // The first %s copies "abc" onto itself and the "-" replaces the terminator at index 3.
        // The second %s reads from index 0 again and fills 4 to 6, where the limit of 7 ends the
        // output.
        EXPECT_EQ(sprintf(writer, "%s-%s", fixed, fixed), 7u);
    }
    EXPECT_EQ(std::string(fixed, 7), "abc-abc");
}

TEST(PrintEngine, NeverConsultsTheLocale)
{
    // The name of the same locale is spelled differently between systems, so both forms are tried.
    // Skipping happens before uselocale, which leaves nothing to restore.
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", (locale_t)0);
    if (!german) german = newlocale(LC_ALL_MASK, "de_DE.utf8", (locale_t)0);
    if (!german) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const locale_t previous = uselocale(german);
    char plain[32];
    // Without this check the test would prove nothing if the locale had no effect. uselocale
    // changes the calling thread only.
    std::snprintf(plain, sizeof plain, "%.3f", 2.5);
    EXPECT_STREQ(plain, "2,500");  // the locale is in force for the C library

    LStringLongTemplate<char> s;
    sprintf(s, "%.3f %f %g %e %Lf %d", 2.5, 0.5, 1.5, 1.5, 2.25L, 1000000);
    EXPECT_STREQ(s.GetBuffer(), "2.500 0.500000 1.5 1.500000e+00 2.250000 1000000");
    LStringShortTemplate<char> shortText(LStringPrintFormatTemplate<char>("%.1f"), 0.5);
    EXPECT_STREQ(shortText.GetBuffer(), "0.5");
    // Passing 0 asks for the current locale without changing it.
    EXPECT_EQ(uselocale((locale_t)0), german);  // the caller's locale is given back

    // The locale must be out of use before it is freed. The checks above are EXPECT rather than
    // ASSERT, so a failure still reaches this point.
    uselocale(previous);
    freelocale(german);
}

// --- LStringListTemplate ---

TEST(StringList, AddFindAndClear)
{
    LStringListTemplate<char> list;
    // The capacity leaves out one slot that holds the null after the last item.
    EXPECT_EQ(list.capacity, 255u);
    EXPECT_EQ(list.items[0], nullptr);
    list.Add("alpha");
    // This overload hands back an empty string for the caller to fill. The slot is the list's own
    // item, so Find sees "beta" without another call.
    char* slot = list.Add(uint64_t(10));
    EXPECT_EQ(slot[0], 0);
    std::strcpy(slot, "beta");
    list.Add("alpha");
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(list.items[3], nullptr);
    EXPECT_EQ(list.Find("beta"), 1);
    // With duplicates the first index is returned. Matching covers the whole string and respects
    // case, so "Alpha" and "alph" both give -1.
    EXPECT_EQ(list.Find("alpha"), 0);
    EXPECT_EQ(list.Find("Alpha"), -1);
    EXPECT_EQ(list.Find("alph"), -1);
    EXPECT_EQ(list.Find("gamma"), -1);
    list.Clear();
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items[0], nullptr);
    EXPECT_EQ(list.capacity, 255u);
}

TEST(StringList, The256thStringGrowsTo2048Slots)
{
    LStringListTemplate<char> list;
    char name[16];
    // Fills the list exactly to its capacity, so the next Add is the one that must grow it and
    // carry the existing items and the closing null along.
    for (int i = 0; i < 255; ++i) {
        std::snprintf(name, sizeof name, "s%d", i);
        list.Add(name);
    }
    EXPECT_EQ(list.capacity, 255u);
    list.Add("last");
    EXPECT_EQ(list.capacity, 2047u);
    EXPECT_EQ(list.count, 256u);
    EXPECT_EQ(list.items[256], nullptr);
    EXPECT_EQ(list.Find("s0"), 0);
    EXPECT_EQ(list.Find("last"), 255);
}

TEST(StringList, AssignTakesOverAndEmptiesTheSource)
{
    LStringListTemplate<char> a, b;
    a.Add("old");
    b.Add("x");
    b.Add("y");
    // The items of b replace those of a, and b is left as a valid empty list with its null in
    // place, not merely with a count of 0.
    a.Assign(b);
    EXPECT_EQ(a.count, 2u);
    EXPECT_STREQ(a.Get(1), "y");
    EXPECT_EQ(b.count, 0u);
    EXPECT_EQ(b.items[0], nullptr);
    b.Add("again");  // the source stays usable
    EXPECT_EQ(b.Find("again"), 0);
}

}  // namespace

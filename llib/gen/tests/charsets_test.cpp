/*
 * Checks the conversions between UTF-8, 16-bit and UTF-32 text, along with the functions that
 * measure, cut, mend and change the case of UTF-8 text. Several tests walk a table of inputs with
 * the exact output and result expected, and SCOPED_TRACE names the row that failed. For the
 * conversions 0 stands for a complete result, 1 for a destination that was too small and 2 for
 * malformed input. Some buffers are heap arrays of exactly the needed size, so that a memory
 * checker notices a single step too far.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale.h>
#include <memory>
#include <string>
#include <vector>

#include "llib/gen/charsets.h"

namespace {

// A heap copy of exactly the given bytes and a terminator, so that ASan sees any read past it.
std::unique_ptr<char[]> Exact(const std::string& bytes)
{
    std::unique_ptr<char[]> p(new char[bytes.size() + 1]);
    std::memcpy(p.get(), bytes.data(), bytes.size());
    p[bytes.size()] = 0;
    return p;
}

// --- UTF-8 to UTF-32 ---

TEST(CharsetsUTF8, DecodesByTheWellFormednessTable)
{
    struct Case {
        const char* what;
        std::string bytes;
        // What must have been written before decoding stopped: "ab\x80" keeps a and b and drops
        // the bad byte.
        std::vector<uint32_t> expected;
        int result;
    };
    // The overlong rows spell values that fit a shorter form: E0 9F BF would be 7FF, which needs
    // two bytes, and F0 8F BF BF would be FFFF, which needs three. ED A0 80 would be the surrogate
    // D800, and F4 90 80 80 would be 110000, one past the last code point.
    const Case kCases[] = {
        {"ascii", "Az", {'A', 'z'}, 0},
        {"two bytes at the low end", "\xC2\x80", {0x80}, 0},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}, 0},
        {"U+FFFF", "\xEF\xBF\xBF", {0xFFFF}, 0},
        {"U+1F600", "\xF0\x9F\x98\x80", {0x1F600}, 0},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", {0x10FFFF}, 0},
        {"overlong C0 80", "\xC0\x80", {}, 2},
        {"overlong C1 BF", "\xC1\xBF", {}, 2},
        {"overlong three bytes", "\xE0\x9F\xBF", {}, 2},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {}, 2},
        {"encoded surrogate", "\xED\xA0\x80", {}, 2},
        {"encoded low surrogate after text", "a\xED\xBF\xBF", {'a'}, 2},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {}, 2},
        {"lead byte F5", "\xF5\x80\x80\x80", {}, 2},
        {"five-byte form", "\xF8\x88\x80\x80\x80", {}, 2},
        {"lone continuation byte", "ab\x80", {'a', 'b'}, 2},
        {"sequence cut by the end", "x\xE2\x82", {'x'}, 2},
        {"missing continuation", "\xC3(", {}, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto source = Exact(c.bytes);
        wchar_t out[16];
        // Filled with a value other than zero, so that the terminator check below cannot pass by
        // chance.
        std::fill(std::begin(out), std::end(out), wchar_t(0x55));
        EXPECT_EQ(LCopyUTF32FromUTF8Native(out, source.get(), 16), c.result);
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(uint32_t(out[i]), c.expected[i]);
        // The terminator is expected after malformed input too.
        EXPECT_EQ(out[c.expected.size()], 0);
    }
}

TEST(CharsetsUTF8, StopsWhenTheDestinationIsFull)
{
    wchar_t out[4] = {9, 9, 9, 9};
    // The size counts the terminator: three elements hold two characters and the zero.
    EXPECT_EQ(LCopyUTF32FromUTF8Native(out, "abc", 3), 1);
    EXPECT_EQ(out[0], L'a');
    EXPECT_EQ(out[1], L'b');
    EXPECT_EQ(out[2], 0);
    // The element beyond the given size keeps its old value.
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(LCopyUTF32FromUTF8Native(out, "abc", 4), 0);
    EXPECT_EQ(out[3], 0);
    // A size of 0 has no room even for the terminator and is reported as a cut.
    EXPECT_EQ(LCopyUTF32FromUTF8Native(out, "abc", 0), 1);
}

// --- UTF-32 to UTF-8 ---

TEST(CharsetsUTF32, EncodesEachCodePoint)
{
    struct Case {
        uint32_t codePoint;
        const char* expected;
        int result;
    };
    // The valid rows sit on both sides of each change in length: 7F and 80, 7FF and 800, FFFF and
    // 10000. Values that are no character give EF BF BD, the replacement character U+FFFD,
    // together with result 2.
    const Case kCases[] = {
        {0x7F, "\x7F", 0},
        {0x80, "\xC2\x80", 0},
        {0x7FF, "\xDF\xBF", 0},
        {0x800, "\xE0\xA0\x80", 0},
        {0xFFFF, "\xEF\xBF\xBF", 0},
        {0x10000, "\xF0\x90\x80\x80", 0},
        {0x1F600, "\xF0\x9F\x98\x80", 0},
        {0x10FFFF, "\xF4\x8F\xBF\xBF", 0},
        {0x110000, "\xEF\xBF\xBD", 2},
        {0xD800, "\xEF\xBF\xBD", 2},  // a surrogate is no character
        {0xFFFFFFFF, "\xEF\xBF\xBD", 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.codePoint);
        // Where wchar_t is signed, 0xFFFFFFFF arrives as -1, which a range test on the signed
        // value would let through.
        const wchar_t source[2] = {wchar_t(c.codePoint), 0};
        char out[8];
        EXPECT_EQ(LCopyUTF8FromUTF32Native(out, source), c.result);
        EXPECT_STREQ(out, c.expected);
        // Only valid code points can come back; the others have turned into U+FFFD.
        if (c.result == 0) {
            wchar_t back[2];
            EXPECT_EQ(LCopyUTF32FromUTF8Native(back, out, 2), 0);
            EXPECT_EQ(uint32_t(back[0]), c.codePoint);
        }
    }
}

// --- 16-bit text ---

TEST(CharsetsUnicode, CharacterAboveFFFFTravelsAsSurrogatePair)
{
    unsigned short units[8];
    EXPECT_EQ(LCopyUnicodeFromUTF8(units, "a\xF0\x9F\x98\x80z", 8), 0);
    EXPECT_EQ(units[0], 'a');
    // 1F600 less 10000 is F600. Its upper ten bits, 3D, are added to D800, and its lower ten, 200,
    // to DC00.
    EXPECT_EQ(units[1], 0xD83D);
    EXPECT_EQ(units[2], 0xDE00);
    EXPECT_EQ(units[3], 'z');
    EXPECT_EQ(units[4], 0);
    char back[16];
    EXPECT_EQ(LCopyUTF8FromUnicode(back, units, sizeof back), 0);
    EXPECT_STREQ(back, "a\xF0\x9F\x98\x80z");
}

TEST(CharsetsUnicode, LoneSurrogateBecomesReplacementCharacter)
{
    // The high half is followed by a letter rather than a low half; that letter must survive and
    // not be swallowed as part of a pair.
    const unsigned short high[] = {'a', 0xD83D, 'b', 0};
    const unsigned short low[] = {0xDE00, 0};
    char out[16];
    EXPECT_EQ(LCopyUTF8FromUnicode(out, high, sizeof out), 2);
    EXPECT_STREQ(out, "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(LCopyUTF8FromUnicode(out, low), 2);
    EXPECT_STREQ(out, "\xEF\xBF\xBD");
}

TEST(CharsetsUnicode, NeverWritesPastTheDestination)
{
    // "é€😀" as 16-bit units; each size keeps only whole characters.
    const unsigned short units[] = {0xE9, 0x20AC, 0xD83D, 0xDE00, 0};
    struct Case {
        uint64_t size;
        const char* expected;
        int result;
    };
    // The three characters take 2, 3 and 4 bytes, so with the terminator they need 3, 6 and 10
    // bytes. The sizes just below, 5 and 9, must fall back to the character before.
    const Case kCases[] = {
        {1, "", 1},
        {3, "\xC3\xA9", 1},
        {5, "\xC3\xA9", 1},  // the euro sign needs three bytes
        {6, "\xC3\xA9\xE2\x82\xAC", 1},
        {9, "\xC3\xA9\xE2\x82\xAC", 1},  // the pair needs four
        {10, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.size);
        std::unique_ptr<char[]> out(new char[c.size]);
        EXPECT_EQ(LCopyUTF8FromUnicode(out.get(), units, c.size), c.result);
        EXPECT_STREQ(out.get(), c.expected);
    }
    // Back to 16 bits: a pair is kept whole or not at all.
    std::unique_ptr<unsigned short[]> small(new unsigned short[3]);
    // The letter, the pair and the terminator need four units. With three, half a pair would fit,
    // but only the letter may stay.
    EXPECT_EQ(LCopyUnicodeFromUTF8(small.get(), "a\xF0\x9F\x98\x80", 3), 1);
    EXPECT_EQ(small[0], 'a');
    EXPECT_EQ(small[1], 0);
}

TEST(CharsetsUnicode, StringFormsRoundTrip)
{
    // The literal is split before the e, which would otherwise be read as another digit of the
    // hexadecimal escape.
    const char* text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80!";
    LStringLongTemplate<unsigned short> wide;
    EXPECT_EQ(LCopyToUnicode(wide, text), 0);
    EXPECT_EQ(wide.length, 11u);  // G r ü ß e space € space pair(2) !
    // Capacity has to exceed length, because the terminator is not counted in length.
    EXPECT_LT(wide.length, wide.capacity);
    // Starts with old contents to show that the conversion replaces them and does not append.
    LStringLongTemplate<char> narrow("stale contents that must go");
    EXPECT_EQ(LCopyFromUnicode(narrow, wide.buffer), 0);
    EXPECT_STREQ(narrow.GetBuffer(), text);
    EXPECT_EQ(narrow.length, std::strlen(text));

    LStringLongTemplate<unsigned short> wide2;
    EXPECT_EQ(LCopyUnicodeFromUTF8(wide2, LStringLongTemplate<char>(text)), 0);
    EXPECT_EQ(wide2.length, 11u);
    // wide2 still holds 11 units here, so an empty source must clear it.
    EXPECT_EQ(LCopyUnicodeFromUTF8(wide2, LStringLongTemplate<char>()), 0);
    EXPECT_EQ(wide2.length, 0u);

    // Four-byte characters only: one unit per byte still leaves room for the pairs.
    LStringLongTemplate<unsigned short> pairs;
    EXPECT_EQ(LCopyToUnicode(pairs, "\xF0\x9F\x98\x80\xF0\x9F\x98\x81"), 0);
    EXPECT_EQ(pairs.length, 4u);
}

// --- Measuring and copying ---

TEST(CharsetsMeasure, CountsCharactersAndNeverReadsPastTheEnd)
{
    // Four characters in 1 + 2 + 3 + 4 = 10 bytes.
    EXPECT_EQ(utf8strlen("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
    auto cut = Exact("a\xE2");  // a lead byte with its sequence cut off
    // The cut lead byte counts as one character, and the scan must stop at the terminator right
    // behind it.
    EXPECT_EQ(utf8strlen(cut.get()), 2u);
    // An index beyond the last character gives the offset of the terminator.
    EXPECT_EQ(LCharsetsUTF8CharIndexToByteIndex(cut.get(), 5), 2u);
    const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    // Index 4 is the end of the text at byte 10, and index 5 stays there.
    const uint64_t kOffsets[] = {0, 1, 3, 6, 10, 10};
    for (uint64_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(LCharsetsUTF8CharIndexToByteIndex(text, i), kOffsets[i]);
    }
}

TEST(CharsetsMeasure, Utf8strlcpyCutsOnlyAtACharacterBoundary)
{
    struct Case {
        const char* source;
        uint64_t size;
        const char* expected;
        // The source length when all of it fits, otherwise the bytes kept plus 1 for the
        // terminator. The first row is cut and returns 2, although its size is 3.
        uint64_t returned;
    };
    const Case kCases[] = {
        {"a\xC3\xA9", 3, "a", 2},
        {"a\xC3\xA9", 4, "a\xC3\xA9", 3},
        {"a\xC3\xA9", 1, "", 1},
        {"ab\xF0\x9F\x98\x80", 6, "ab", 3},
        {"ab\xF0\x9F\x98\x80", 7, "ab\xF0\x9F\x98\x80", 6},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC", 4},
        {"abcdef", 4, "abc", 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.source) + " / " + std::to_string(c.size));
        std::unique_ptr<char[]> out(new char[c.size]);
        EXPECT_EQ(utf8strlcpy(out.get(), c.source, c.size), c.returned);
        EXPECT_STREQ(out.get(), c.expected);
    }
    char untouched[2] = {'#', 0};
    // With size 0 nothing is written and the source length comes back.
    EXPECT_EQ(utf8strlcpy(untouched, "abc", 0), 3u);
    EXPECT_EQ(untouched[0], '#');
}

// --- Text for the toolkit ---

TEST(CharsetsToolkitText, MendsTextThatIsNotUTF8)
{
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    };
    // An incomplete sequence at the very end is taken as UTF-8 that lost its tail. A bad byte
    // elsewhere makes the whole text count as Mac OS Roman, where 8E is é, A5 a bullet and DB the
    // euro sign.
    const Case kCases[] = {
        {"valid text is kept", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"a cut last character is dropped", "abc\xE2\x82", "abc"},
        {"other text is read as Mac OS Roman", "\x8E" "t\xA5 \xDB", "\xC3\xA9t\xE2\x80\xA2 \xE2\x82\xAC"},
        {"null gives the empty text", nullptr, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(LMacNSStringFromString(c.text).GetBuffer(), c.expected);
    }
}

// --- Case ---

TEST(CharsetsCase, ByteWiseConversions)
{
    // A writable array, since both functions edit in place. Only ASCII letters change; the two
    // bytes of Ä stay as they are.
    char text[] = "MiXeD 123 \xC3\x84";
    EXPECT_STREQ(strlwr(text), "mixed 123 \xC3\x84");
    EXPECT_STREQ(strupr(text), "MIXED 123 \xC3\x84");
}

TEST(CharsetsCase, LowerCaseFollowsTheLocaleAndNeverGrows)
{
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
    if (!utf8) GTEST_SKIP() << "no C.UTF-8 locale";
    // Sets the locale for this thread only, so other code keeps its own.
    const locale_t previous = uselocale(utf8);
    char text[] = "\xC3\x84\xC3\x96\xC3\x9C ABC \xCE\xA9";
    LCharsetsLowerCase(text);
    EXPECT_STREQ(text, "\xC3\xA4\xC3\xB6\xC3\xBC abc \xCF\x89");
    char grows[] = "A\xC8\xBA" "B";  // U+023A lowers to a three-byte character
    LCharsetsLowerCase(grows);
    // The character stays as it was, as its lower-case form needs one byte more than there is in
    // place. The B behind it shows that the scan goes on.
    EXPECT_STREQ(grows, "a\xC8\xBA" "b");
    // FF occurs in no UTF-8 text; it is passed over and the letters on both sides are still
    // lowered.
    char broken[] = "X\xFFY";
    LCharsetsLowerCase(broken);
    EXPECT_STREQ(broken, "x\xFFy");
    // The thread has to leave the locale before it is freed.
    uselocale(previous);
    freelocale(utf8);
}

TEST(CharsetsCase, FindIgnoringCase)
{
    const char* hay = "Hello World";
    EXPECT_EQ(tstristr(hay, "WORLD"), hay + 6);
    EXPECT_EQ(tstristr(hay, "o w"), hay + 4);
    // Matches up to the end of the text and then needs one more letter, so the comparison must
    // stop at the terminator.
    EXPECT_EQ(tstristr(hay, "worlds"), nullptr);
    EXPECT_EQ(tstristr("ab", "abc"), nullptr);
    // An empty pattern is found at the start.
    EXPECT_EQ(tstristr(hay, ""), hay);
}

}  // namespace

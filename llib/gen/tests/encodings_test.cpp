/*
 * Runs the URI encoder and decoder and two HTML encoders against exact texts. They put characters
 * out through a writer, over either a growing string or a fixed buffer, and a fixed buffer is read
 * after its writer has gone out of scope. The decoder returns how many source characters it used,
 * not how many it wrote.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "llib/gen/stringtools.h"

namespace {

std::string URIEncode(const char* text)
{
    LStringLongTemplate<char> s;
    LStringLongTemplateWriter<char> writer(s);
    for (; *text; ++text) LURIEncodeToWriterDirect(writer, *text);
    return s.GetBuffer();
}

TEST(URIEncoding, EncodesAllButUnreservedCharacters)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Bytes are encoded one by one, so a two-byte UTF-8 letter gives two escapes. Bytes from 80 up
    // may be negative as char and must still give two digits, as FF does.
    const Case kCases[] = {
        {"a b/\xC3\xA9", "a%20b%2F%C3%A9"},
        {"AZaz09-._~!", "AZaz09-._~!"},
        {"*'()+,;=&?#%", "%2A%27%28%29%2B%2C%3B%3D%26%3F%23%25"},
        {"\x7F\xFF", "%7F%FF"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(URIEncode(c.text), c.expected);
    }
}

TEST(URIEncoding, DecodesUpToAStopCharacter)
{
    struct Case {
        const char* what;
        const char* text;
        char stop;
        std::string expected;
        uint64_t consumed;
    };
    // In the first case %2x reads as hex 20, a space, and the plus adds another. In the stop case
    // %26 yields an ampersand without stopping; the bare one at index 7 ends the run.
    const Case kCases[] = {
        {"non-digit counts as 0", "a%2x+b", 0, std::string("a  b"), 6},
        {"percent at the end", "50%", 0, "50", 3},
        {"percent and one character", "5%4", 0, "5", 3},
        {"both cases of digits", "%41%6a%4A", 0, "AjJ", 9},
        {"a decoded 0 is dropped", "a%00b", 0, "ab", 5},
        {"stop character is not consumed", "a=b%26c&d=e", '&', "a=b&c", 7},
        {"plus is a space", "x+y", '&', "x y", 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        LStringLongTemplate<char> s;
        LStringLongTemplateWriter<char> writer(s);
        const uint64_t consumed =
            c.stop ? LURIDecodeToWriterDirect(writer, c.text, c.stop) : LURIDecodeToWriterDirect(writer, c.text);
        // Built with the stored length, so a zero byte left in the middle would show.
        EXPECT_EQ(std::string(s.GetBuffer(), s.length), c.expected);
        EXPECT_EQ(consumed, c.consumed);
    }
    LStringLongTemplate<char> s;
    LStringLongTemplateWriter<char> writer(s);
    EXPECT_EQ(LURIDecodeToWriterDirect(writer, "k=v;x", ";&"), 3u);
}

TEST(URIEncoding, FixedWriterDropsWhatDoesNotFit)
{
    char out[5];
    {
        LFixedLengthStringWriterTemplate<char> writer(out, 4);
        // All 9 source characters count as used, though just 4 fit: a, b, c and the decoded space.
        EXPECT_EQ(LURIDecodeToWriterDirect(writer, "abc%20def"), 9u);
    }
    EXPECT_STREQ(out, "abc ");
}

TEST(HTMLEncoding, SimpleEscapes)
{
    LStringLongTemplate<char> s("x");
    LStringLongTemplateAppender<char> appender(s);
    LHTMLEncodeToWriterSimple(appender, "<a href=\"x\">&'");
    EXPECT_STREQ(s.GetBuffer(), "x&lt;a href=&quot;x&quot;&gt;&amp;'");
}

TEST(HTMLEncoding, LineEndsBecomeMarkup)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // CR LF, a lone LF and a lone CR each count as one line end. Two in a row become a paragraph;
    // of three, the first becomes a break and the last two the paragraph.
    const Case kCases[] = {
        {"a\nb", "a<br>b"},
        {"a\r\n\r\nb", "a<p>b"},
        {"a\n\n\nb", "a<br><p>b"},
        {"a\r\nb", "a<br>b"},
        {"a\rb\n", "a<br>b<br>"},
        {"it's <b>", "it&#39;s &lt;b&gt;"},
        {"\"&\"", "&quot;&amp;&quot;"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        char out[260];
        {
            LFixedLengthStringWriterTemplate<char> writer(out, 259);
            LHTMLEncodeToWriter(writer, c.text);
        }
        EXPECT_STREQ(out, c.expected);
    }
    char small[4];
    {
        LFixedLengthStringWriterTemplate<char> writer(small, 3);
        LHTMLEncodeToWriter(writer, "<<<<");
    }
    // The cut may fall inside an escape: 3 of the 4 characters of the first one fit.
    EXPECT_STREQ(small, "&lt");
}

}  // namespace

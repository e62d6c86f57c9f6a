/*
 * Exercises the property-list code from single strings up to whole files: text conversion,
 * dictionary values, the XML writer, the XML reader and its refusals. Most file tests build a
 * document as text, load it through CreateFromFile, look at the values and write it out again, so
 * reader and writer check each other. References filled by ConvertToValue or by the parser are
 * released by the test, while those from GetValue stay with the dictionary. The last test replays
 * stored fuzzer inputs through the fuzz entry point.
 */
#include "llib/gen/plist.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../fuzz/plist_fuzz.h"

#include "scratchfolder.h"

namespace fs = std::filesystem;

namespace {

class PlistScratch : public ScratchFolderTest {};

// Serves both as the start of input documents and as the start of the expected output, so the
// writer has to produce exactly these bytes.
const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Copies by length and not up to a terminator, so a NUL inside the text would show up in a
// comparison.
std::string Text(const LStringLongTemplate<char>& s) { return std::string(s.GetBuffer(), size_t(s.GetLength())); }

// The string under key, "<none>" when absent or not a string.
std::string StringValue(const LPlist& plist, const char* key)
{
    LCFTypeRef value = nullptr;
    LStringLongTemplate<char> text;
    // The order matters: value is only converted once GetValue has found the key.
    if (!plist.GetValue(key, value) || !LPlist::ConvertFromValue(text, value)) return "<none>";
    return Text(text);
}

bool Parses(const std::string& xml)
{
    LCFTypeRef root = nullptr;
    const bool ok = LCFPropertyListCreateFromXMLData(xml.data(), xml.size(), root);
    // The parser hands over a reference that the caller has to release. After a refusal root is
    // null.
    LCFRelease(root);
    return ok;
}

// With depth 2 this gives open open close close, so the elements sit inside one another and the
// innermost one is empty.
std::string Nested(const char* open, const char* close, int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

}  // namespace

TEST(PlistString, InvalidUTF8IsConvertedNotRefused)
{
    // The byte E9 starts a three-byte UTF-8 sequence, but nothing follows it here. The string must
    // still get a value.
    LCFString lone;
    lone.SetString("\xE9");
    EXPECT_NE(lone.Get(), nullptr);
    LStringLongTemplate<char> out;
    lone.GetString(out);

    LCFString mixed("caf\xE9 au lait");
    mixed.GetString(out);
    // The input has 12 bytes, one of them invalid. Whatever replaces that byte, the result can't
    // be shorter, which rules out dropping it or cutting the text there.
    EXPECT_GE(out.GetLength(), 12u);
    EXPECT_EQ(Text(out).substr(0, 3), "caf");

    LCFString emoji("smile \xF0\x9F\x98\x80");  // kept whole, not cut to 16 bits
    emoji.GetString(out);
    EXPECT_EQ(Text(out), "smile \xF0\x9F\x98\x80");
}

TEST(PlistString, GetStringCutsOnCharacterBoundaries)
{
    // Room for three bytes and the terminator. "a" plus a two-byte character fits exactly. A
    // fourth byte "b" is cut off. Of two two-byte characters only the first is kept, since a third
    // byte would be half a character.
    char buffer[4];
    LCFString("a\xC3\xA9").GetString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "a\xC3\xA9");
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape before it.
    LCFString("a\xC3\xA9" "b").GetString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "a\xC3\xA9");
    LCFString("\xC3\xA9\xC3\xA9").GetString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "\xC3\xA9");

    // A string object that was never given a value must overwrite old content in both forms of
    // GetString, not leave it standing.
    LCFString empty;
    LStringLongTemplate<char> out("old");
    empty.GetString(out);
    EXPECT_EQ(out.GetLength(), 0u);
    strcpy(buffer, "old");
    empty.GetString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

TEST(PlistValues, ConversionsAcceptStringsOnly)
{
    LCFTypeRef value = nullptr;
    // ConvertToValue creates a value that belongs to the caller, hence the LCFRelease below. The
    // value fetched from numbers further down belongs to that dictionary and is not released.
    ASSERT_TRUE(LPlist::ConvertToValue("text", value));
    LStringLongTemplate<char> out("unchanged");
    ASSERT_TRUE(LPlist::ConvertFromValue(out, value));
    EXPECT_EQ(Text(out), "text");
    LCFRelease(value);
    EXPECT_FALSE(LPlist::ConvertToValue(nullptr, value));

    const std::string xml = std::string(kHeader) + "<dict><key>n</key><integer>42</integer></dict></plist>";
    LPlist numbers;
    // The process id keeps test runs going on at the same time from using one another's file.
    const std::string path = "/tmp/vg-plist-number-" + std::to_string(getpid());
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // CreateFromFile opens it.
    std::ofstream(path) << xml;
    ASSERT_TRUE(numbers.CreateFromFile(path.c_str()));
    unlink(path.c_str());
    ASSERT_TRUE(numbers.GetValue("n", value));
    EXPECT_EQ(LCFGetTypeKind(value), kLCFTypeInteger);
    // A refused conversion must not touch its output, neither the string object here nor the char
    // array below.
    out = "unchanged";
    EXPECT_FALSE(LPlist::ConvertFromValue(out, value));
    EXPECT_EQ(Text(out), "unchanged");
    char small[260] = "unchanged";
    EXPECT_FALSE(LPlist::ConvertFromValue(small, value));
    EXPECT_STREQ(small, "unchanged");

    std::string longText;
    // 200 two-byte characters make 400 bytes. The array of 260 has room for 259 and the
    // terminator, but 259 is odd and would split a character, so 258 bytes remain.
    for (int i = 0; i < 200; ++i) longText += "\xC3\xA9";
    ASSERT_TRUE(LPlist::ConvertToValue(longText.c_str(), value));
    ASSERT_TRUE(LPlist::ConvertFromValue(small, value));
    EXPECT_EQ(strlen(small), 258u);
    LCFRelease(value);
}

TEST(PlistValues, MissingKeysAndReplacedValues)
{
    LPlist plist;
    LCFTypeRef value = nullptr;
    EXPECT_FALSE(plist.GetValue("missing", value));
    plist.SetValue("none", nullptr);  // no value: nothing stored
    EXPECT_FALSE(plist.TestKeyExists("none"));
    EXPECT_FALSE(plist.TestKeyExists("missing"));
    LCFString first("one"), second("two");
    plist.SetValue("k", first.Get());
    EXPECT_TRUE(plist.TestKeyExists("k"));
    // Setting a key again replaces its value.
    plist.SetValue("k", second.Get());
    EXPECT_EQ(StringValue(plist, "k"), "two");

    // A copy is its own dictionary.
    LPlist copy(plist);
    copy.SetValue("k", first.Get());
    EXPECT_EQ(StringValue(plist, "k"), "two");
    EXPECT_EQ(StringValue(copy, "k"), "one");

    LVector<LPlist> many;
    // Growing from one element to five may move the first, so this checks that its dictionary
    // stays intact and that the added elements start without the key.
    many.SetSize(1);
    many[0].SetValue("k", first.Get());
    many.SetSize(5);  // grows: the kept dictionary survives
    EXPECT_EQ(StringValue(many[0], "k"), "one");
    EXPECT_FALSE(many[4].TestKeyExists("k"));
}

TEST_F(PlistScratch, WritesTheXmlPropertyListLayout)
{
    LPlist plist;
    LCFString label("com.example.job <&>");
    plist.SetValue("Label", label.Get());
    LStringLongTemplate<char> arguments[3];
    arguments[0] = "/usr/bin/vellumgraph";
    arguments[2] = "-x";  // arguments[1] is unset: an empty string
    // The element type is named explicitly as the template argument. The last argument is the
    // number of elements to store.
    plist.SetValue<LStringLongTemplate<char>>("ProgramArguments", LArrayRef<LStringLongTemplate<char>>(arguments), 3);
    LPlist inner[2];
    LCFString hour("7");
    inner[0].SetValue("Hour", hour.Get());
    plist.SetValue<LPlist>("Intervals", LArrayRef<LPlist>(inner), 2);
    // Changing the source after the call must not show in the file: the expected text has no
    // "Later" key.
    inner[0].SetValue("Later", hour.Get());  // the stored array holds copies

    ASSERT_TRUE(plist.WriteToFile(Path("job.plist").c_str()));
    // The keys were set as Label, ProgramArguments, Intervals but come out in sorted order. An
    // empty dictionary is written as a single <dict/> tag, while an empty string keeps its pair of
    // tags.
    const std::string expected = std::string(kHeader) +
                                 "<dict>\n"
                                 "\t<key>Intervals</key>\n"
                                 "\t<array>\n"
                                 "\t\t<dict>\n"
                                 "\t\t\t<key>Hour</key>\n"
                                 "\t\t\t<string>7</string>\n"
                                 "\t\t</dict>\n"
                                 "\t\t<dict/>\n"
                                 "\t</array>\n"
                                 "\t<key>Label</key>\n"
                                 "\t<string>com.example.job &lt;&amp;&gt;</string>\n"
                                 "\t<key>ProgramArguments</key>\n"
                                 "\t<array>\n"
                                 "\t\t<string>/usr/bin/vellumgraph</string>\n"
                                 "\t\t<string></string>\n"
                                 "\t\t<string>-x</string>\n"
                                 "\t</array>\n"
                                 "</dict>\n"
                                 "</plist>\n";
    EXPECT_EQ(Read("job.plist"), expected);
    struct stat st;
    ASSERT_EQ(stat(Path("job.plist").c_str(), &st), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    LPlist back;
    ASSERT_TRUE(back.CreateFromFile(Path("job.plist").c_str()));
    EXPECT_EQ(StringValue(back, "Label"), "com.example.job <&>");
    // Reading the file and writing it again has to give the same bytes, so nothing is lost or
    // reordered on the way.
    ASSERT_TRUE(back.WriteToFile(Path("again.plist").c_str()));
    EXPECT_EQ(Read("again.plist"), expected);

    // The writer doesn't create missing folders. It reports failure.
    EXPECT_FALSE(plist.WriteToFile(Path("no/such/folder/x.plist").c_str()));
}

TEST_F(PlistScratch, ReadsEveryValueKindAndRoundTrips)
{
    // The document starts with a UTF-8 byte order mark, which the reader has to skip. The entries
    // then mix spellings of one kind, such as decimal and hex integers, or <true/> beside
    // <false></false>.
    const std::string xml = std::string("\xEF\xBB\xBF") + kHeader +
                            "<!-- a comment -->\n"
                            "<dict>\n"
                            "  <key>Text</key><string>a &amp; b &#x263A; &#65; <![CDATA[<raw>]]>\r\nline</string>\n"
                            "  <key>Int</key><integer> -9223372036854775808 </integer>\n"
                            "  <key>Hex</key><integer>0x1F</integer>\n"
                            "  <key>Real</key><real>2.5e-3</real>\n"
                            "  <key>Inf</key><real>-infinity</real>\n"
                            "  <key>Yes</key><true/>\n"
                            "  <key>No</key><false></false>\n"
                            "  <key>When</key><date>2024-02-29T12:30:00Z</date>\n"
                            "  <key>Bytes</key><data>\n    AAEC\n    /w==\n  </data>\n"
                            "  <key></key><string/>\n"
                            "  <key>Nested</key><array><dict><key>x</key><array/></dict></array>\n"
                            "</dict>\n</plist>\n";
    LPlist plist;
    ASSERT_TRUE(plist.CreateFromFile(Write("all.plist", xml).c_str()));
    // The entities become "&", U+263A and "A", the CDATA section adds "<raw>" without reading it
    // as a tag, and the carriage return before the line feed is kept.
    EXPECT_EQ(StringValue(plist, "Text"), "a & b \xE2\x98\xBA A <raw>\r\nline");
    EXPECT_EQ(StringValue(plist, ""), "");
    const struct {
        const char* key;
        LCFTypeKind kind;
    } kinds[] = {{"Int", kLCFTypeInteger}, {"Hex", kLCFTypeInteger}, {"Real", kLCFTypeReal}, {"Inf", kLCFTypeReal},
                 {"Yes", kLCFTypeBoolean}, {"No", kLCFTypeBoolean},  {"When", kLCFTypeDate}, {"Bytes", kLCFTypeData},
                 {"Nested", kLCFTypeArray}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.key);
        LCFTypeRef value = nullptr;
        ASSERT_TRUE(plist.GetValue(k.key, value));
        EXPECT_EQ(LCFGetTypeKind(value), k.kind);
    }

    ASSERT_TRUE(plist.WriteToFile(Path("out.plist").c_str()));
    const std::string written = Read("out.plist");
    // The writer uses one spelling per value: 0x1F becomes 31, 2.5e-3 becomes 0.0025, and the
    // base64 text split over two lines is joined. The carriage return is written as &#13;, because
    // XML readers commonly turn a raw CR LF into LF.
    for (const char* piece : {"<integer>-9223372036854775808</integer>", "<integer>31</integer>", "<real>0.0025</real>",
                              "<real>-infinity</real>", "<true/>", "<false/>", "<date>2024-02-29T12:30:00Z</date>",
                              "\tAAEC/w==\n", "&#13;\nline", "<key></key>"}) {
        SCOPED_TRACE(piece);
        EXPECT_NE(written.find(piece), std::string::npos);
    }
    LPlist back;
    ASSERT_TRUE(back.CreateFromFile(Path("out.plist").c_str()));
    EXPECT_EQ(StringValue(back, "Text"), "a & b \xE2\x98\xBA A <raw>\r\nline");
    ASSERT_TRUE(back.WriteToFile(Path("out2.plist").c_str()));
    // The first output may differ from the hand-written input, but the second has to equal the
    // first.
    EXPECT_EQ(Read("out2.plist"), written);
}

TEST(PlistReader, RefusesMalformedInput)
{
    const std::string h = kHeader;
    struct Case {
        const char* what;
        std::string xml;
    };
    // The documents break the syntax, the nesting, the encoding or a value's range.
    // 9223372036854775808 is one more than a signed 64-bit integer can hold. The case with a NUL
    // byte passes its length of 28, since a string built from a plain literal would end at the
    // NUL.
    const Case cases[] = {
        {"empty", ""},
        {"truncated", h + "<dict><key>a</key><string>b"},
        {"no end of plist", h + "<dict/>"},
        {"mismatched end tag", h + "<dict><key>a</key><string>b</strong></dict></plist>"},
        {"unknown element", h + "<dict><key>a</key><number>1</number></dict></plist>"},
        {"value without key", h + "<dict><string>b</string></dict></plist>"},
        {"key without value", h + "<dict><key>a</key></dict></plist>"},
        {"unknown entity", h + "<string>&nbsp;</string></plist>"},
        {"entity of NUL", h + "<string>&#0;</string></plist>"},
        {"entity of a surrogate", h + "<string>&#xD800;</string></plist>"},
        {"unterminated entity", h + "<string>&amp</string></plist>"},
        {"element inside a string", h + "<string>a<b/></string></plist>"},
        {"invalid UTF-8", h + "<string>\xC3\x28</string></plist>"},
        {"overlong UTF-8", h + "<string>\xC0\xAF</string></plist>"},
        {"NUL byte in text", h + std::string("<string>a\0b</string></plist>", 28)},
        {"integer overflow", h + "<integer>9223372036854775808</integer></plist>"},
        {"integer with junk", h + "<integer>12a</integer></plist>"},
        {"empty integer", h + "<integer/></plist>"},
        {"real with comma", h + "<real>2,5</real></plist>"},
        {"bad date", h + "<date>2024-13-01T00:00:00Z</date></plist>"},
        {"bad base64", h + "<data>AA*A</data></plist>"},
        {"data after padding", h + "<data>AA==AA</data></plist>"},
        {"text in true", h + "<true>yes</true></plist>"},
        {"two roots", h + "<dict/><dict/></plist>"},
        {"text after the document", h + "<dict/></plist>junk"},
        {"empty plist", h + "</plist>"},
        {"unterminated comment", h + "<!-- <dict/></plist>"},
        {"unterminated attribute", "<plist version=\"1.0><dict/></plist>"},
        {"too deep", h + Nested("<array>", "</array>", kLPlistMaximumDepth + 1) + "</plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A non-null start value that is never followed. It proves that a refusal sets the output
        // to null, so a caller can't be left with a stale reference.
        LCFTypeRef root = reinterpret_cast<LCFTypeRef>(1);
        EXPECT_FALSE(LCFPropertyListCreateFromXMLData(c.xml.data(), c.xml.size(), root));
        EXPECT_EQ(root, nullptr);
    }
    // Nesting exactly at the limit is accepted; the "too deep" case above has one level more.
    EXPECT_TRUE(Parses(h + Nested("<array>", "</array>", kLPlistMaximumDepth) + "</plist>"));
    // Header and plist element are optional: a bare value is accepted as the root.
    EXPECT_TRUE(Parses("<dict><key>bare</key><string>root</string></dict>"));
    EXPECT_TRUE(Parses(h + "<array><integer>1</integer><real>nan</real></array></plist>\n\n"));

    const std::vector<char> huge(size_t(kLPlistMaximumSize) + 1, ' ');
    LCFTypeRef root = nullptr;
    EXPECT_FALSE(LCFPropertyListCreateFromXMLData(huge.data(), huge.size(), root));
}

TEST_F(PlistScratch, CreateFromFileFailureKeepsTheDictionary)
{
    LPlist plist;
    LCFString kept("kept");
    plist.SetValue("k", kept.Get());
    EXPECT_FALSE(plist.CreateFromFile(Path("missing.plist").c_str()));
    EXPECT_FALSE(plist.CreateFromFile(Write("bad.plist", std::string(kHeader) + "<dict><key>").c_str()));
    // This document is well formed, but its root is an array. LPlist takes only a dictionary as
    // root.
    EXPECT_FALSE(plist.CreateFromFile(Write("array.plist", std::string(kHeader) + "<array/></plist>").c_str()));
    EXPECT_FALSE(plist.CreateFromFile(root.c_str()));
    // A name of 300 characters is longer than common file systems allow, so opening it fails.
    EXPECT_FALSE(plist.CreateFromFile(("/" + std::string(300, 'p')).c_str()));
    EXPECT_EQ(StringValue(plist, "k"), "kept");

    // LCFDictionary differs from LPlist in two ways: it accepts a root of another kind, and a
    // failed load leaves it with a null root where LPlist keeps its old content.
    LCFDictionary array;
    ASSERT_TRUE(array.CreateFromFullPath(Path("array.plist").c_str()));
    EXPECT_EQ(LCFGetTypeKind(array.GetRoot()), kLCFTypeArray);
    EXPECT_FALSE(array.CreateFromFullPath(Path("missing.plist").c_str()));
    EXPECT_EQ(array.GetRoot(), nullptr);
}

// Inputs kept from the property-list fuzzer (files named plist-* in the fuzz data folder).
TEST(PlistFuzzRegression, KeptInputsRunClean)
{
    const std::string folder = std::string(VG_TEST_DATA) + "/fuzz";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Finding the prefix at position 0 is the starts-with test. Other files in the folder are
        // passed over.
        if (name.rfind("plist-", 0) != 0) continue;
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // No result is compared here: for an arbitrary input the point is that the call comes
        // back.
        vgfuzz::FuzzPlist(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // The seeds are well formed, so they reach the writer and the second parse.
        if (name.rfind("plist-seed-", 0) == 0) {
            EXPECT_TRUE(Parses(bytes));
        }
        ++count;
    }
    // Without a minimum, a folder with no matching files would let the test pass having tried
    // nothing.
    EXPECT_GE(count, 2);
}

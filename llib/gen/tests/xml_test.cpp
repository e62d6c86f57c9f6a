/*
 * Checks the XML reader, writer, element copies and id map against exact strings. Most reader and
 * writer tests pass a literal through Parse into a Parsed record, then look at the tree, at the
 * error text, or at what Save and SaveDocument write from it. The result and the error text are
 * judged separately, because a faulty document can still load with success and leave only a
 * message. Tests on real files work in a ScratchFolder that goes away with the test. The last test
 * replays stored inputs through the fuzzer's entry point.
 */
#include "llib/gen/xml.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/readers_fuzz.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "llib/gen/file.h"
#include "llib/gen/memory.h"

namespace {

// Holds the document together with the outcome of its load, so element pointers taken from doc
// must not outlive the record.
struct Parsed {
    LXMLDocument doc;
    std::string error;
    LProcessResult result = LProcessResultSuccess;
};

// Loads with a plain job and copies the message out of the local buffer before that buffer goes.
// An empty error means that nothing was reported, while result says whether the load ran to its
// end.
void Parse(const char* text, Parsed& out)
{
    LProcessInterfaceVoid job;
    char error[260];
    out.result = out.doc.LoadFromText(job, text, error);
    out.error = error;
}

// The return value is dropped on purpose: it only tells whether something was written, and an
// empty string shows the same.
std::string Save(const LXMLElement& element, int indent)
{
    LStringLongTemplate<char> buffer;
    (void)element.SaveToBuffer(buffer, indent);
    return buffer.GetBuffer();
}

// Appends the top-level nodes one after another to the same buffer, in list order. The document
// has no tag of its own, so a declaration, a doctype and the root come out as siblings at the same
// indent.
std::string SaveDocument(const LXMLDocument& doc, int indent = 0)
{
    LStringLongTemplate<char> buffer;
    for (const LXMLElement* node = doc.children.head; node; node = node->next) (void)node->SaveToBuffer(buffer, indent);
    return buffer.GetBuffer();
}

uint64_t CountChildren(const LXMLElement& element)
{
    return element.children.GetCount();
}

// Owns a fresh folder under /tmp for one test. The destructor also runs when an ASSERT leaves the
// test early, so the files do not pile up.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/vg-xml-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~ScratchFolder()
    {
        // An empty path marks a folder that could not be made; nothing is deleted then.
        if (!path.empty()) (void)LFile::DeleteFolderTree(path.c_str());
    }
    std::string File(const char* name) const { return path + "/" + name; }
    std::string path;
};

// Writes by size and in binary mode, so zero bytes and line ends reach the file unchanged.
// ASSERT_NE returns from this helper only; the calling test goes on after the failure is recorded.
void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A job that asks to stop from the start.
class StoppingJob : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return true; }
};

}  // namespace

// --- Reader ---

TEST(XMLReader, DecodesEntitiesInText)
{
    struct Case {
        const char* text;
        const char* data;
    };
    // An unknown name keeps its ampersand and loses the rest, so "&unknown;b" gives "&b". Numbers
    // that are no character become U+FFFD, the bytes EF BF BD. The number with twenty digits does
    // not fit in 64 bits and must not wrap round to some valid character. Zero yields nothing,
    // since it would end the string.
    static const Case kCases[] = {
        {"<a>x &amp; y</a>", "x & y"},
        {"<a>&#x41;&#66;</a>", "AB"},
        {"<a>&lt;&gt;&quot;&apos;</a>", "<>\"'"},
        {"<a>&unknown;b</a>", "&b"},
        {"<a>&#xe9;</a>", "\xC3\xA9"},
        // Characters beyond the 16-bit range stay whole.
        {"<a>&#x1F600;</a>", "\xF0\x9F\x98\x80"},
        {"<a>&#128512;</a>", "\xF0\x9F\x98\x80"},
        // Surrogates and values beyond the last code point are not characters.
        {"<a>&#xD800;</a>", "\xEF\xBF\xBD"},
        {"<a>&#x110000;</a>", "\xEF\xBF\xBD"},
        {"<a>&#99999999999999999999;</a>", "\xEF\xBF\xBD"},
        {"<a>x&#0;y</a>", "xy"},
    };
    for (const Case& c : kCases) {
        // Names the case in the failure message; the line number alone is the same for the whole
        // table.
        SCOPED_TRACE(c.text);
        Parsed p;
        Parse(c.text, p);
        EXPECT_EQ(p.error, "");
        const LXMLElement* a = p.doc.GetElement("a");
        ASSERT_NE(a, nullptr);
        // Decoded characters join the text around them: one text node, not one for each entity.
        ASSERT_EQ(CountChildren(*a), 1u);
        EXPECT_STREQ(a->GetElementData(), c.data);
    }
}

TEST(XMLReader, AmpersandWithoutSemicolonIsReportedAndDropped)
{
    Parsed p;
    Parse("<a>& b</a>", p);
    // The ampersand is at column 4 and the space at 5; column 6 is where the reader stands once it
    // has given up on the entity.
    EXPECT_EQ(p.error,
              "Ln 1, Col 6: Strings starting with an ampersand (&) must end with a semicolon (;). Either replace the "
              "'&' with '&amp;' or add a ';' at the end of the control string.");
    EXPECT_EQ(p.result, LProcessResultSuccess);  // problems in the text do not change the result
    // The space after the ampersand goes with it, so "& b" leaves "b".
    EXPECT_STREQ(p.doc.GetElement("a")->GetElementData(), "b");
}

// An unquoted value ends at the space, a quoted one may hold spaces, and a value in double quotes
// may hold an apostrophe. Attributes are kept apart from the children, so the count stays 0.
TEST(XMLReader, ReadsQuotedAndUnquotedAttributes)
{
    Parsed p;
    Parse("<a b=1 c='x y' d=\"p'q\"/>", p);
    EXPECT_EQ(p.error, "");
    const LXMLElement* a = p.doc.GetElement("a");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->attributes.GetString("b", nullptr), "1");
    EXPECT_STREQ(a->attributes.GetString("c", nullptr), "x y");
    EXPECT_STREQ(a->attributes.GetString("d", nullptr), "p'q");
    EXPECT_EQ(CountChildren(*a), 0u);
}

TEST(XMLReader, ReportsTheFirstStructuralProblem)
{
    struct Case {
        const char* text;
        const char* error;
    };
    static const Case kCases[] = {
        {"<a><b></a>",
         "Ln 1, Col 11: Element <b> should be terminated with </b>, was with a. Check you have terminated your "
         "element properly."},
        {"<a>", "Ln 1, Col 4: (EOF) Element <a> should be terminated with </a>. Check you have terminated your element "
                "properly."},
        {"</x>", "Ln 1, Col 5: Misplaced </x> which does not match a <x>."},
        {"<a>1 < 2</a>", "Ln 1, Col 8: Misplaced < without name. Use &lt; instead of < if appropriate."},
        {"<a b='1'", "Ln 1, Col 9: Tag <a> does not have a closing '>'"},
        {"<!-- open", "Ln 1, Col 10: (EOF) Element <!--> should be terminated with </!-->. Check you have terminated "
                      "your element properly."},
        {"<a>\r\n<b>\n</a>",
         "Ln 3, Col 5: Element <b> should be terminated with </b>, was with a. Check you have terminated your "
         "element properly."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        Parsed p;
        Parse(c.text, p);
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.result, LProcessResultSuccess);
    }
}

// A wrong end tag does not throw the tree away: b stays inside a with the text it had.
TEST(XMLReader, KeepsWhatWasReadAfterAMismatch)
{
    Parsed p;
    Parse("<a><b>t</a>", p);
    const LXMLElement* a = p.doc.GetElement("a");
    ASSERT_NE(a, nullptr);
    const LXMLElement* b = a->GetElement("b");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetElementData(), "t");
}

TEST(XMLReader, ReadsCommentsCDataDocTypeAndDeclaration)
{
    Parsed p;
    // The doctype holds a > inside a quoted entity value, which must not end it. Its data begins
    // right after the name, so the space before "r" belongs to it.
    Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE r [<!ENTITY e \"x>y\">]>\n"
          "<r><!-- note --><![CDATA[a <b> & c]]></r>",
          p);
    EXPECT_EQ(p.error, "");
    // Special nodes are ordinary elements named after their opening characters, which is how
    // GetElement finds them.
    const LXMLElement* declaration = p.doc.GetElement("?xml");
    ASSERT_NE(declaration, nullptr);
    EXPECT_STREQ(declaration->attributes.GetString("version", nullptr), "1.0");
    EXPECT_STREQ(declaration->attributes.GetString("encoding", nullptr), "UTF-8");
    // The declaration closes itself; what follows becomes its sibling and not its child.
    EXPECT_EQ(CountChildren(*declaration), 0u);
    const LXMLElement* doctype = p.doc.GetElement("!DOCTYPE");
    ASSERT_NE(doctype, nullptr);
    EXPECT_STREQ(doctype->GetElementData(), " r [<!ENTITY e \"x>y\">]");
    const LXMLElement* r = p.doc.GetElement("r");
    ASSERT_NE(r, nullptr);
    const LXMLElement* comment = r->GetElement("!--");
    ASSERT_NE(comment, nullptr);
    EXPECT_STREQ(comment->GetElementData(), " note ");
    const LXMLElement* cdata = r->GetElement("![CDATA[");
    ASSERT_NE(cdata, nullptr);
    // CDATA is taken as it stands: neither the tag nor the ampersand in it is interpreted.
    EXPECT_STREQ(cdata->GetElementData(), "a <b> & c");
}

TEST(XMLReader, TrimsFormattingUnlessWhitespaceIsKept)
{
    // A plain element trims; "xml:space" and a document (which keeps whitespace, inherited by
    // everything in it) do not.
    LXMLElement root;
    // Loading through a plain element instead of an LXMLDocument leaves the keeping of whitespace
    // switched off.
    LXMLLoaderTemplate<char> loader("<a>\n\t x \n</a><b xml:space=\"preserve\">\n\t x \n</b>", nullptr);
    root.LoadData(loader);
    EXPECT_STREQ(loader.error, "");
    // Trimming takes the line breaks and the tab at the ends but leaves the spaces: "\n\t x \n"
    // becomes " x ".
    EXPECT_STREQ(root.GetElement("a")->GetElementData(), " x ");
    EXPECT_STREQ(root.GetElement("b")->GetElementData(), "\n\t x \n");
    // The reader acts on xml:space and does not store it as an attribute, so it is not written
    // back either.
    EXPECT_EQ(root.GetElement("b")->attributes.GetString("xml:space", nullptr), nullptr);
    Parsed p;
    Parse("<a>\n\t x \n</a>", p);
    EXPECT_STREQ(p.doc.GetElement("a")->GetElementData(), "\n\t x \n");
}

TEST(XMLReader, NestingBeyondTheLimitFailsCleanly)
{
    struct Case {
        int depth;
        LProcessResult result;
    };
    // 256 levels are the last depth accepted and 257 the first refused. Unlike a mismatched tag,
    // this problem changes the result to failure.
    static const Case kCases[] = {{256, LProcessResultSuccess}, {257, LProcessResultFailure}, {100000, LProcessResultFailure}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.depth);
        std::string text;
        for (int i = 0; i < c.depth; ++i) text += "<e>";
        for (int i = 0; i < c.depth; ++i) text += "</e>";
        Parsed p;
        Parse(text.c_str(), p);
        EXPECT_EQ(p.result, c.result);
        if (c.result == LProcessResultFailure) {
            EXPECT_NE(p.error.find("Elements are nested deeper than 256 levels."), std::string::npos) << p.error;
        } else {
            EXPECT_EQ(p.error, "");
        }
    }
}

TEST(XMLReader, StopRequestEndsReading)
{
    std::string text = "<a>";
    // There must be enough siblings for the reader to look at the job before it gets through them
    // all.
    for (int i = 0; i < 2000; ++i) text += "<b/>";
    text += "</a>";
    LXMLDocument doc;
    StoppingJob job;
    char error[260];
    EXPECT_EQ(doc.LoadFromText(job, text.c_str(), error), LProcessResultStopped);
    // What was read before the stop stays in the document, so a exists with fewer than its 2000
    // children.
    const LXMLElement* a = doc.GetElement("a");
    ASSERT_NE(a, nullptr);
    EXPECT_LT(CountChildren(*a), 2000u);
}

TEST(XMLReader, LoadFromFileReportsMissingAndUnreadableFiles)
{
    ScratchFolder folder;
    LXMLDocument doc;
    LProcessInterfaceVoid job;
    char error[260];
    const std::string missing = folder.File("missing.xml");
    EXPECT_EQ(doc.LoadFromFile(job, missing.c_str(), error), LProcessResultFailure);
    EXPECT_EQ(std::string(error), "File does not exist: " + missing);

    // A UTF-16 file with its mark reads like its UTF-8 form.
    const std::string utf16 = folder.File("utf16.xml");
    // The length is given because the text is full of zero bytes: 2 for the mark and 2 for each of
    // the 8 characters make 18.
    WriteFile(utf16, std::string("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18));
    EXPECT_EQ(doc.LoadFromFile(job, utf16.c_str(), error), LProcessResultSuccess);
    // The buffer still held the message of the failed load; a load without problems has to empty
    // it.
    EXPECT_STREQ(error, "");
    ASSERT_NE(doc.GetElement("a"), nullptr);
    EXPECT_STREQ(doc.GetElement("a")->GetElementData(), "\xC3\xA9");

    // A zero byte does not silently end the file.
    const std::string zero = folder.File("zero.xml");
    // 4 + 1 + 4 bytes. The zero byte is the fifth, hence column 5 in the message, and the load
    // still counts as a success.
    WriteFile(zero, std::string("<a/>\0<b/>", 9));
    EXPECT_EQ(doc.LoadFromFile(job, zero.c_str(), error), LProcessResultSuccess);
    EXPECT_STREQ(error, "Ln 1, Col 5: The text holds a zero byte.");
}

TEST(XMLReader, RefusesAFileTwentyTimesLargerThanFreeMemory)
{
    ScratchFolder folder;
    const std::string path = folder.File("huge.xml");
    // Twice the limit: free memory that grows meanwhile (other programs ending) still leaves
    // the file too large.
    const uint64_t size = LMemoryGetFreeHeapSize() / 10 + 1;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate sets the size without writing data, so the file takes hardly any disk space. A
    // file system that refuses the size makes the test skip rather than fail.
    const bool sparse = ftruncate(fd, off_t(size)) == 0;
    close(fd);
    if (!sparse) GTEST_SKIP() << "no sparse file of that size here";
    LXMLDocument doc;
    LProcessInterfaceVoid job;
    char error[260];
    EXPECT_EQ(doc.LoadFromFile(job, path.c_str(), error), LProcessResultFailure);
    EXPECT_EQ(std::string(error), "Not enough memory available to load " + path);
}

// --- Writer ---

TEST(XMLWriter, WritesBackByteForByte)
{
    struct Case {
        const char* text;
        const char* written;
    };
    // The output is a normal form, not a copy of the source. Values get double quotes, an empty
    // pair such as <b></b> becomes <b/>, and each level of children is indented by one more tab.
    // In text, \r\n, \r and \n\r each become a single \n, so "a\r\nb\rc\n\rd" is written on four
    // lines.
    static const Case kCases[] = {
        {"<!-- note -->", "<!-- note -->\n"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"},
        {"<p><a/><b></b></p>", "<p>\n\t<a/>\n\t<b/>\n</p>\n"},
        {"<p><q><r x='1'/></q></p>", "<p>\n\t<q>\n\t\t<r x=\"1\"/>\n\t</q>\n</p>\n"},
        {"<t a='&lt;&amp;&quot;&gt;'>x &lt; \"y\" &amp; z</t>",
         "<t a=\"&lt;&amp;&quot;&gt;\">x &lt; &quot;y&quot; &amp; z</t>\n"},
        {"<t xml:space='1'>a\r\nb\rc\n\rd</t>", "<t>a\nb\nc\nd</t>\n"},
        {"<t>   </t>", "<t/>\n"},
        {"<![CDATA[a<b]]>", "<![CDATA[a<b]]>\n"},
        {"<!DOCTYPE html>", "<!DOCTYPE html>\n"},
        // Attributes come out in key order.
        {"<e z='1' a='2' m='3'/>", "<e a=\"2\" m=\"3\" z=\"1\"/>\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        Parsed p;
        Parse(c.text, p);
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(SaveDocument(p.doc), c.written);
    }
}

TEST(XMLWriter, DeclarationPutsVersionFirst)
{
    LXMLElement declaration;
    declaration.SetName("?xml");
    declaration.attributes.SetString("standalone", "yes");
    declaration.attributes.SetString("encoding", "UTF-8");
    declaration.attributes.SetString("version", "1.0");
    // Key order would give encoding, standalone, version, but XML demands that version comes first
    // in a declaration.
    EXPECT_EQ(Save(declaration, 0), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    // An empty version is left out altogether rather than written as version="".
    declaration.attributes.SetString("version", "");
    EXPECT_EQ(Save(declaration, 0), "<?xml encoding=\"UTF-8\" standalone=\"yes\"?>\n");
}

TEST(XMLWriter, NegativeIndentWritesNoLineStructure)
{
    Parsed p;
    Parse("<p><a/><b>t</b></p>", p);
    // A negative indent turns off both tabs and line breaks, for the children too.
    EXPECT_EQ(Save(*p.doc.GetElement("p"), -1), "<p><a/><b>t</b></p>");
    // The indent is the level of the element itself: 2 gives it two tabs and its children three.
    // An element with nothing but text stays on one line, since a break inside would change the
    // text.
    EXPECT_EQ(Save(*p.doc.GetElement("p"), 2), "\t\t<p>\n\t\t\t<a/>\n\t\t\t<b>t</b>\n\t\t</p>\n");
}

// An element with data and no name acts as a text node. SaveToBuffer returns whether it wrote
// anything, and even at indent 3 the text gets no tabs or line break.
TEST(XMLWriter, BlankTextNodeWritesNothing)
{
    LXMLElement text;
    text.SetData(" \t\r\n");
    LStringLongTemplate<char> out;
    EXPECT_FALSE(text.SaveToBuffer(out, 0));
    EXPECT_EQ(out.length, 0u);
    text.SetData("x");
    EXPECT_TRUE(text.SaveToBuffer(out, 3));
    EXPECT_STREQ(out.GetBuffer(), "x");
}

TEST(XMLWriter, OutputIsWellFormedForXmllint)
{
    if (access("/usr/bin/xmllint", X_OK) != 0) GTEST_SKIP() << "xmllint is not installed";
    ScratchFolder folder;
    Parsed p;
    Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- c --><root kind='a&amp;b' q='say \"hi\"'>"
          "<item n='1'>x &lt; y &amp; z</item><item n='2'/><![CDATA[<raw>]]><mixed>t<b/>u</mixed>"
          "<text>caf\xC3\xA9 &#x1F600;</text></root>",
          p);
    // Stops here if the source was not read cleanly, so that a complaint from xmllint can only
    // concern the writer.
    ASSERT_EQ(p.error, "");
    const std::string path = folder.File("out.xml");
    WriteFile(path, SaveDocument(p.doc));
    // popen passes on standard output only; xmllint reports problems on standard error, so the two
    // are joined.
    const std::string command = "/usr/bin/xmllint --noout '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, "");
}

TEST(XMLWriter, SaveThenLoadGivesTheSameTree)
{
    Parsed p;
    Parse("<r a='1'><s b='x&amp;y'>t&lt;u</s><!-- c --><e/></r>", p);
    // The second save is compared with the first and not with the source, which differs in its
    // quotes and layout. The line breaks and tabs added by the first save must not come back as
    // text, or the two would differ.
    const std::string once = SaveDocument(p.doc);
    Parsed again;
    Parse(once.c_str(), again);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(SaveDocument(again.doc), once);
}

// --- Copies ---

TEST(XMLElement, CopiesAreDeep)
{
    Parsed p;
    Parse("<r a='1'><s>t</s></r>", p);
    LXMLElement copy(*p.doc.GetElement("r"));
    // The text lives in a child node of s, so this reaches two levels below the copied element; a
    // copy that shared its children would show "changed".
    p.doc.GetElement("r")->GetElement("s")->children.head->SetData("changed");
    p.doc.GetElement("r")->attributes.SetString("a", "2");
    EXPECT_STREQ(copy.GetElement("s")->GetElementData(), "t");
    EXPECT_STREQ(copy.attributes.GetString("a", nullptr), "1");
    LXMLElement assigned;
    assigned = copy;
    EXPECT_EQ(Save(assigned, 0), Save(copy, 0));
}

// --- Id map ---

TEST(XMLIdMap, SetReplacesAndGetFallsBack)
{
    LMap<LStringLongTemplate<char>, LXMLElement> map;
    LXMLElement a, b, fallback;
    a.SetName("a");
    b.SetName("b");
    map.SetValue("id1", a);
    map.SetValue("id2", b);
    // Setting a known key replaces its value in place: the count stays 2 and id1 does not move to
    // the head, as the check on the newest node shows.
    map.SetValue("id1", b);
    EXPECT_EQ(map.GetCount(), 2u);
    EXPECT_STREQ(map.GetValue(LStringLongTemplate<char>("id1"), fallback).name, "b");
    // The address is compared because a miss returns the caller's own fallback. "id" and "id12"
    // make sure that neither a prefix nor a longer key matches id1.
    EXPECT_EQ(&map.GetValue(LStringLongTemplate<char>("id"), fallback), &fallback);
    EXPECT_EQ(&map.GetValue(LStringLongTemplate<char>("id12"), fallback), &fallback);
    // Newest first.
    EXPECT_STREQ(map.nodes.head->key.GetBuffer(), "id2");
    map.Clear();
    EXPECT_EQ(&map.GetValue(LStringLongTemplate<char>("id2"), fallback), &fallback);
}

TEST(XMLIdMap, FindsEveryOneOfManyIds)
{
    LMap<LStringLongTemplate<char>, LXMLElement> map;
    char key[32];
    for (int i = 0; i < 20000; ++i) {
        LXMLElement e;
        snprintf(key, sizeof key, "shape%d", i);
        // The name repeats the key, so a lookup proves that it found the right element and not
        // just any.
        e.SetName(key);
        map.SetValue(key, std::move(e));
    }
    LXMLElement fallback;
    // Looks up every seventh id, 2858 in all, from shape0 to shape19999. Many keys are prefixes of
    // others, such as shape7 and shape70.
    for (int i = 0; i < 20000; i += 7) {
        snprintf(key, sizeof key, "shape%d", i);
        ASSERT_STREQ(map.GetValue(LStringLongTemplate<char>(key), fallback).name, key);
    }
}

// --- Inputs kept from the fuzzer ---

namespace {

// Collects the files whose names start with "xml-", in whatever order the folder lists them. A
// folder that cannot be opened gives an empty list.
std::vector<std::string> KeptXMLInputs()
{
    std::vector<std::string> paths;
    const std::string folder = std::string(VG_TEST_DATA) + "/fuzz";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind("xml-", 0) == 0) paths.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return paths;
}

}  // namespace

TEST(XMLFuzzRegression, KeptInputsRunClean)
{
    const std::vector<std::string> paths = KeptXMLInputs();
    // Without this check, missing test data would let the loop run zero times and the test pass.
    EXPECT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        // The parentheses around the first iterator keep this from being parsed as a function
        // declaration. Stream buffer iterators copy the bytes as they are, whitespace included.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Nothing is expected of the tree or the result here; the reader only has to get through
        // the input and return.
        vgfuzz::FuzzXML(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

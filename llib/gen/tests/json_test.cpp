/*
 * Checks the JSON reader and the value tree it fills. Most texts go through a reader into a root
 * value, which Dump writes as one line, while a recording job keeps the error message. Corpus
 * tests compare both with files that lie beside the inputs under VG_TEST_DATA. Other tests cover
 * nesting, long arrays, stop requests, the locale and changes made directly to values, and the
 * last one runs stored inputs through the fuzz entry point.
 */
#include "llib/gen/json.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/readers_fuzz.h"

#include <dirent.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A job that keeps the last error it was given.
class RecordingJob : public LProcessInterfaceVoid {
public:
    void SetError(const char* text) override
    {
        error = text;
        // Counted as well as kept, so a test can tell a single report from several.
        ++errors;
    }
    std::string error;
    int errors = 0;
};

// Asks for a stop from the very first query on.
class StoppingJob : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return true; }
};

std::string Escaped(const char* text)
{
    std::string out;
    char hex[8];
    // Read as unsigned: a signed 0xC3 would be negative and print as ffffffc3. Here the two bytes
    // of an e with acute accent give \xc3\xa9, so a dump stays printable ASCII.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 32 || *p > 126 || *p == '"' || *p == '\\') {
            snprintf(hex, sizeof hex, "\\x%02x", *p);
            out += hex;
        } else {
            out += char(*p);
        }
    }
    return out;
}

// One line per tree: null, true, false, i:<integer>, f:<number>, s:"<text>", [items;members],
// {members;items}; a member is name:value.
std::string Dump(const LJSONValueTemplate<char>& v)
{
    typedef LJSONValueTemplate<char> V;
    char number[64];
    switch (v.type) {
    // A value that was never filled, was moved away or came from a failed look-up; JSON text has
    // no such value.
    case V::kTypeEmpty: return "~";
    case V::kTypeNull: return "null";
    case V::kTypeBoolean: return v.scalar.boolean ? "true" : "false";
    case V::kTypeString: return "s:\"" + Escaped(v.text.GetBuffer()) + "\"";
    case V::kTypeNumber:
        // The prefix keeps the integer 1 apart from the number 1.0. Seventeen digits are enough to
        // tell any two doubles apart, so 0.1 appears as 0.10000000000000001.
        if (v.numberKind == V::kNumberInteger)
            snprintf(number, sizeof number, "i:%lld", (long long)v.scalar.integer);
        else
            snprintf(number, sizeof number, "f:%.17g", v.scalar.floating);
        return number;
    default: break;
    }
    // Both lists are written whatever the type, so an array that wrongly held members would show
    // them after a semicolon.
    std::string items, members;
    for (uint64_t i = 0; i < v.items.size; ++i) items += (i ? "," : "") + Dump(v.items.data[i]);
    for (const LJSONValueNamedTemplate<char>* m = v.members.head; m; m = m->next)
        members += (members.empty() ? "" : ",") + Escaped(m->name) + ":" + Dump(*m);
    if (v.type == V::kTypeArray) return "[" + items + (members.empty() ? "" : ";" + members) + "]";
    return "{" + members + (items.empty() ? "" : ";" + items) + "}";
}

struct ReadResult {
    LProcessResult result;
    std::string dump;
    std::string error;
    int errors;
};

ReadResult ReadText(const std::string& text)
{
    LJSONValueReaderTemplate<char> reader;
    LJSONValueNamedTemplate<char> root;
    RecordingJob job;
    ReadResult r;
    // Handed over as a C string, so reading can't go past a zero byte in the text.
    r.result = reader.Read(job, root, text.c_str());
    // Also done after a failure, when the root may hold part of a tree.
    r.dump = Dump(root);
    r.error = job.error;
    r.errors = job.errors;
    return r;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends as they are. A file that can't be opened gives an empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ListJson(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    // A missing folder gives an empty list, which the callers catch with their minimum count.
    if (!d) return names;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // Cuts off the ending, so callers can add .json, .expect or .error to the same name. A
        // file called just ".json" has no name left and is passed over.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) names.push_back(name.substr(0, name.size() - 5));
    }
    closedir(d);
    // readdir promises no order; sorting makes runs alike.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(JSONReader, ValidCorpusGivesTheExpectedTrees)
{
    const std::string folder = std::string(VG_TEST_DATA) + "/json/valid/";
    const std::vector<std::string> names = ListJson(folder);
    // With an empty list the loop would check nothing and pass.
    ASSERT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const ReadResult r = ReadText(ReadFile(folder + name + ".json"));
        EXPECT_EQ(r.result, LProcessResultSuccess) << r.error;
        // Compared byte for byte: Dump adds no line end, so the .expect file must not have one
        // either.
        EXPECT_EQ(r.dump, ReadFile(folder + name + ".expect"));
    }
}

TEST(JSONReader, InvalidCorpusFailsWithItsMessage)
{
    const std::string folder = std::string(VG_TEST_DATA) + "/json/invalid/";
    const std::vector<std::string> names = ListJson(folder);
    ASSERT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const ReadResult r = ReadText(ReadFile(folder + name + ".json"));
        EXPECT_EQ(r.result, LProcessResultFailure);
        const std::string expected = ReadFile(folder + name + ".error");
        // An empty .error file stands for an input that fails without any message.
        EXPECT_EQ(r.errors, expected.empty() ? 0 : 1);
        EXPECT_EQ(r.error, expected);
    }
}

TEST(JSONReader, ObjectWithOneMember)
{
    const ReadResult r = ReadText("{\"a\":1}");
    ASSERT_EQ(r.result, LProcessResultSuccess);
    // Read a second time because ReadResult keeps only the dump, and the checks below need the
    // tree itself.
    LJSONValueReaderTemplate<char> reader;
    LJSONValueNamedTemplate<char> root;
    LProcessInterfaceVoid job;
    ASSERT_EQ(reader.Read(job, root, "{\"a\":1}"), LProcessResultSuccess);
    EXPECT_EQ(root.type, LJSONValueTemplate<char>::kTypeObject);
    EXPECT_STREQ(root.name, "");
    const LJSONValueTemplate<char>& a = root.GetMember("a");
    EXPECT_EQ(a.type, LJSONValueTemplate<char>::kTypeNumber);
    EXPECT_EQ(a.numberKind, LJSONValueTemplate<char>::kNumberInteger);
    EXPECT_EQ(a.scalar.integer, 1);
    // A failed look-up gives the shared error value.
    EXPECT_EQ(&root.GetMember("b"), &LJSONErrorTemplate<char>::GetErrorInstance());
    EXPECT_EQ(root.GetMember("b").type, LJSONValueTemplate<char>::kTypeEmpty);
}

TEST(JSONReader, StringEndingInAnEscapedBackslashIsClosed)
{
    // The reader sees {"a":"x\\","b":"y"}. The quote after the two backslashes closes the string;
    // a test of only the character before it would take it as escaped and run on into the next
    // member.
    const ReadResult r = ReadText("{\"a\":\"x\\\\\",\"b\":\"y\"}");
    EXPECT_EQ(r.result, LProcessResultSuccess) << r.error;
    EXPECT_EQ(r.dump, "{a:s:\"x\\x5c\",b:s:\"y\"}");
}

TEST(JSONReader, DeepNestingFailsCleanly)
{
    const int depth = 100000;
    const ReadResult arrays = ReadText(std::string(size_t(depth), '[') + std::string(size_t(depth), ']'));
    EXPECT_EQ(arrays.result, LProcessResultFailure);
    // 256 levels are allowed and each bracket is one column, so the 257th bracket, at column 257,
    // is the first one refused.
    EXPECT_EQ(arrays.error, "Error near(1:257): Values are nested deeper than 256 levels.");
    std::string objects;
    for (int i = 0; i < depth; ++i) objects += "{\"a\":";
    const ReadResult members = ReadText(objects);
    EXPECT_EQ(members.result, LProcessResultFailure);
    // Each level takes the five characters {"a":, so 256 levels fill 1280 columns and the next
    // brace stands at 1281.
    EXPECT_EQ(members.error, "Error near(1:1281): Values are nested deeper than 256 levels.");
}

TEST(JSONReader, LongArrayIsReadWhole)
{
    // With growth by one element at a time this would move some 10^11 values.
    const int count = 500000;
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
    text += "]";
    LJSONValueReaderTemplate<char> reader;
    LJSONValueNamedTemplate<char> root;
    LProcessInterfaceVoid job;
    ASSERT_EQ(reader.Read(job, root, text.c_str()), LProcessResultSuccess);
    ASSERT_EQ(root.GetItemCount(), uint64_t(count));
    EXPECT_STREQ(root.GetItem(0).GetText(), "0");
    EXPECT_STREQ(root.GetItem(count - 1).GetText(), std::to_string(count - 1).c_str());
}

TEST(JSONReader, StopRequestReportsNothing)
{
    LJSONValueReaderTemplate<char> reader;
    LJSONValueNamedTemplate<char> root;
    StoppingJob job;
    // A stop has its own result, so callers can tell it from a damaged text.
    EXPECT_EQ(reader.Read(job, root, "[1,2,3]"), LProcessResultStopped);
}

TEST(JSONReader, NumbersIgnoreTheProcessLocale)
{
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the text that old points to.
    const std::string saved = old ? old : "C";
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no decimal-comma locale installed";
    LJSONValueReaderTemplate<char> reader;
    LJSONValueNamedTemplate<char> root;
    LProcessInterfaceVoid job;
    // In this locale a comma is the decimal sign. A reader that followed it could stop at the
    // point in 2.5 or take 1,5 as one number; three items are right.
    const LProcessResult result = reader.Read(job, root, "[2.5, 1,5]");
    // Put back before the checks: a failing ASSERT leaves the test at once, and Dump prints
    // through snprintf, which would write 2,5 here.
    setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(result, LProcessResultSuccess);
    EXPECT_EQ(Dump(root), "[f:2.5,i:1,i:5]");
}

// --- Values ---

TEST(JSONValue, AddChildMovesAndDetachChildTakesOut)
{
    typedef LJSONValueTemplate<char> V;
    V parent;
    for (int i = 0; i < 10; ++i) {
        V child;
        child.type = V::kTypeNumber;
        child.numberKind = V::kNumberInteger;
        child.scalar.integer = i;
        V* added = parent.AddChild(child);
        // The content moved into the parent, so the local value is left empty and only the
        // returned pointer leads to it.
        EXPECT_EQ(child.type, V::kTypeEmpty);
        EXPECT_EQ(added->scalar.integer, i);
    }
    EXPECT_EQ(parent.DetachChild(-1), nullptr);
    EXPECT_EQ(parent.DetachChild(10), nullptr);
    // The caller owns the detached value and deletes it. Later items move up to close the gap:
    // index 2 then holds 3, and index 8 holds 9.
    V* third = parent.DetachChild(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->scalar.integer, 2);
    delete third;
    ASSERT_EQ(parent.GetItemCount(), 9u);
    EXPECT_EQ(parent.GetItem(2).scalar.integer, 3);
    EXPECT_EQ(parent.GetItem(8).scalar.integer, 9);

    V other;
    // Moves the whole content, leaving the source empty.
    other.Assign(parent);
    EXPECT_EQ(parent.type, V::kTypeEmpty);
    EXPECT_EQ(parent.GetItemCount(), 0u);
    EXPECT_EQ(other.GetItemCount(), 9u);
}

TEST(JSONValue, RepeatedMemberKeepsOneMember)
{
    LJSONValueReaderTemplate<char> reader;
    LJSONValueNamedTemplate<char> root;
    LProcessInterfaceVoid job;
    ASSERT_EQ(reader.Read(job, root, "{\"a\":\"x\",\"b\":1,\"a\":2.5}"), LProcessResultSuccess);
    // The second "a" replaces the value of the first, string by number, and keeps its place at the
    // head of the list.
    EXPECT_EQ(root.members.GetCount(), 2u);
    EXPECT_DOUBLE_EQ(root.GetMember("a").GetDouble(), 2.5);
    EXPECT_STREQ(root.members.head->name, "a");
}

// --- Inputs kept from the fuzzer ---

namespace {

std::vector<std::string> KeptJSONInputs()
{
    std::vector<std::string> paths;
    const std::string folder = std::string(VG_TEST_DATA) + "/fuzz";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind("json-", 0) == 0) paths.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return paths;
}

}  // namespace

TEST(JSONFuzzRegression, KeptInputsRunClean)
{
    const std::vector<std::string> paths = KeptJSONInputs();
    // Guards against a wrong folder, with which the loop would have nothing to run.
    EXPECT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // No result is compared: an input passes when the call returns. The size goes along, so
        // zero bytes don't end the input.
        vgfuzz::FuzzJSON(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

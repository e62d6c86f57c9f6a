/*
 * Checks a string table through its public surface: pairs go in through SetString, by parsing HTTP
 * query text or straight into the tree, and come out through the getters or a walk of the tree.
 * Dump turns that walk into one text, so a test can compare names, values and order in a single
 * step. Tests build their own tables and share no state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "llib/gen/hashtable.h"

namespace {

// Every pair of the table in name order, as "name=value;".
std::string Dump(const LHashTable& table)
{
    std::string out;
    for (const auto* n = table.tree.GetFirst(); n; n = table.tree.GetNext(n)) {
        out += n->key.GetBuffer();
        out += '=';
        // Keeps a missing value apart from an empty one, which GetString would both give as "".
        out += n->value ? n->value->GetBuffer() : "<null>";
        out += ';';
    }
    return out;
}

}  // namespace

TEST(LHashTable, SetStringAddsThenReplaces)
{
    LHashTable table;
    EXPECT_EQ(table.SetString("name", "first"), nullptr);
    // Null means the name was new. On a replacement the result is the stored string, already
    // holding the new text and not the old one.
    LStringLongTemplate<char>* replaced = table.SetString("name", "second");
    ASSERT_NE(replaced, nullptr);
    EXPECT_STREQ(replaced->GetBuffer(), "second");
    EXPECT_STREQ(table.GetString("name", nullptr), "second");
    EXPECT_EQ(table.SetString("Name", nullptr), nullptr);  // case-sensitive; null value is ""
    // 'N' (0x4E) sorts before 'n' (0x6E), so "Name" comes first although it was added last.
    EXPECT_EQ(Dump(table), "Name=;name=second;");
}

TEST(LHashTable, MissingNameGivesTheDefaultPointerItself)
{
    LHashTable table;
    ASSERT_EQ(table.SetString("a", "1"), nullptr);
    static const char kDefault[] = "fallback";
    // EXPECT_EQ on char pointers compares addresses, so a copy of the default text would fail
    // here.
    EXPECT_EQ(table.GetString("b", kDefault), kDefault);
    EXPECT_EQ(table.GetParm("b", kDefault), kDefault);
    EXPECT_EQ(table.GetString("b", nullptr), nullptr);
    EXPECT_STREQ(table.GetParm("a", kDefault), "1");

    // A node without a value or with an empty value reads as "".
    table.tree.Add("novalue", nullptr);
    table.tree.Add("empty", new LStringLongTemplate<char>);
    EXPECT_STREQ(table.GetString("novalue", kDefault), "");
    EXPECT_STREQ(table.GetString("empty", kDefault), "");
    // Not null, because the name has a node, even though that node held no value.
    ASSERT_NE(table.SetString("novalue", "now"), nullptr);
    EXPECT_STREQ(table.GetString("novalue", kDefault), "now");
}

TEST(LHashTable, LoadHTTPStringUTF8)
{
    struct Case {
        const char* what;
        const char* text;
        const char* pairs;
    };
    // Splitting comes before decoding: "a%3Db=c%26d" is cut at its one plain '=', giving the name
    // "a=b" and the value "c&d".
    static const Case kCases[] = {
        {"empty text", "", ""},
        {"null text", nullptr, ""},
        {"plus, percent, empty pair, bare name", "a=1&b=x+y%21&&c", "a=1;b=x y!;c=;"},
        {"name given twice is stored twice", "k=1&k=2", "k=1;k=2;"},
        {"empty names are dropped", "=v&&=w&x=1", "x=1;"},
        {"ends right after an ampersand", "a=1&", "a=1;"},
        {"encoded name and separators", "a%3Db=c%26d", "a=b=c&d;"},
        {"decoded zero byte is dropped", "n=a%00b", "n=ab;"},
        {"lower-case hex digits", "u=%c3%a9", "u=\xC3\xA9;"},
        {"value may hold an equals sign", "eq=a=b", "eq=a=b;"},
        {"truncated escape at the end", "t=ab%4", "t=ab;"},
        {"lone percent at the end", "t=ab%", "t=ab;"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        LHashTable table;
        table.LoadHTTPStringUTF8(c.text);
        EXPECT_EQ(Dump(table), c.pairs);
    }

    LHashTable table;
    table.LoadHTTPStringUTF8("a=1&b=x+y%21&&c");
    EXPECT_STREQ(table.GetString("b", nullptr), "x y!");
    EXPECT_STREQ(table.GetString("c", nullptr), "");
}

TEST(LHashTable, CopyAndAssignmentCopyEveryPair)
{
    LHashTable source;
    source.LoadHTTPStringUTF8("z=26&a=1&m=13&a=again");
    LHashTable copy(source);
    EXPECT_NE(copy.tree.root, source.tree.root);
    const std::string copied = Dump(copy);
    // The source holds "a" twice and the copy once; either value may be the one that stays.
    EXPECT_TRUE(copied == "a=1;m=13;z=26;" || copied == "a=again;m=13;z=26;") << copied;

    LHashTable other;
    ASSERT_EQ(other.SetString("old", "gone"), nullptr);
    other = source;
    EXPECT_EQ(other.GetString("old", nullptr), nullptr);
    EXPECT_STREQ(other.GetString("z", nullptr), "26");

    // The copy is independent of the source.
    ASSERT_NE(source.SetString("m", "changed"), nullptr);
    EXPECT_STREQ(other.GetString("m", nullptr), "13");

    LHashTable& self = other;
    // Clearing the target before reading the source would lose the pairs here.
    other = self;
    EXPECT_STREQ(other.GetString("z", nullptr), "26");
}

/*
 * Checks how LSVariant chooses between an on key and an off key and remembers the choice in the
 * SVar setting, a run of keys with no separators. The fixture redirects the settings to a scratch
 * folder; most of its tests then write a record, ask for a pair and read the record back. New
 * pairs draw from the global batch of random bits, which one test sets by hand to make the draws
 * predictable. The name hash is tested apart from this and needs no settings.
 */
#include "llib/gen/variant.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>

#include <string>
#include <utility>
#include <vector>

#include "llib/gen/settings.h"
#include "scratchfolder.h"

namespace {

// Points the settings store at a scratch folder for the test.
class Variant : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // The text is copied before setenv runs, as that may invalidate the pointer from getenv.
        // The flag keeps an unset variable apart from one set to empty text.
        const char* old = getenv("XDG_CONFIG_HOME");
        hadConfig = old != nullptr;
        if (old) savedConfig = old;
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    }
    void TearDown() override
    {
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        ScratchFolderTest::TearDown();
    }

    static std::string Record()
    {
        char out[4096];
        _LUserSettingGetString("Software", "SVar", "", out);
        return out;
    }

    bool hadConfig = false;
    std::string savedConfig;
};

TEST_F(Variant, RecordDecidesWhenItHoldsAKey)
{
    struct Case {
        const char* record;
        bool expected;
    } const cases[] = {
        {"XAon", true},
        {"XAoff", false},
        {"XBonXAoffXCon", false},
        {"XAoffXAon", true},  // both keys: on wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_TRUE(LUserSettingSetString("Software", "SVar", c.record));
        EXPECT_EQ(LSVariant("XAon", "XAoff"), c.expected);
        EXPECT_EQ(Record(), c.record);  // a known pair changes nothing
    }
}

TEST_F(Variant, FirstCallAppendsOneKeyAndLaterCallsAgree)
{
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", "OTHERon"));
    // The draw may go either way, so the test takes the first answer as given and checks that the
    // record and the later calls agree with it.
    const bool first = LSVariant("NEWon", "NEWoff");
    const std::string after = Record();
    EXPECT_EQ(after, std::string("OTHERon") + (first ? "NEWon" : "NEWoff"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LSVariantApp("NEWon", "NEWoff"), first);
    EXPECT_EQ(Record(), after);
}

// Runs each step in a turn of the main loop of its own, as paints run.
static void InTurns(const std::vector<std::function<void()>>& steps)
{
    for (const auto& step : steps) {
        bool ran = false;
        // Both pointers go to objects that outlive the callback, because the loop below does not
        // leave this round until ran is set.
        std::pair<const std::function<void()>*, bool*> call{&step, &ran};
        g_idle_add(
            [](gpointer data) -> gboolean {
                auto* c = static_cast<std::pair<const std::function<void()>*, bool*>*>(data);
                (*c->first)();
                *c->second = true;
                // Runs once per step; a second run would use call after its round had ended.
                return G_SOURCE_REMOVE;
            },
            &call);
        while (!ran) g_main_context_iteration(nullptr, TRUE);
    }
}

// Inside a turn the kept answer serves; a change made here is seen at once, one made by another
// program at the next turn.
TEST_F(Variant, KeptAnswersFollowChangesOfTheRecord)
{
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", "XAon"));
    const std::string file = Path("config") + "/Vellumgraph/settings.conf";
    InTurns({
        [] {
            EXPECT_TRUE(LSVariant("XAon", "XAoff"));
            EXPECT_TRUE(LSVariant("XAon", "XAoff"));
            ASSERT_TRUE(LUserSettingSetString("Software", "SVar", "XAoff"));
            EXPECT_FALSE(LSVariant("XAon", "XAoff"));
        },
        [&] {
            EXPECT_FALSE(LSVariant("XAon", "XAoff"));
            // The temporary stream is closed at the end of this statement, so the text is in the
            // file before the next turn asks for the variant.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << "Software/SVar=XBonXAon\n";
        },
        [] {
            EXPECT_TRUE(LSVariant("XAon", "XAoff"));
            EXPECT_TRUE(LSVariant("XBon", "XBoff"));
        },
    });
    std::string same = "XAon", other = "XAoff";  // the same texts at another place
    EXPECT_TRUE(LSVariant(same.c_str(), other.c_str()));
    EXPECT_EQ(Record(), "XBonXAon");
}

TEST_F(Variant, DrawsTakeTheLowBitsOfOneBatchOf31)
{
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", ""));
    iLSVariantRandomBits = 0x2AAAAAAA;  // 0, 1, 0, 1, ... from the lowest bit
    iLSVariantRandBitsUsed = 0;
    std::string expected;
    for (int i = 0; i < 31; ++i) {
        // The number makes the 31 pairs distinct, so each call has to draw a bit of its own
        // instead of finding an earlier answer.
        const std::string on = "K" + std::to_string(i) + "on", off = "K" + std::to_string(i) + "off";
        // Bit i of the batch decides call i: bit 0 is 0 and gives K0off, bit 1 is 1 and gives
        // K1on.
        EXPECT_EQ(LSVariant(on.c_str(), off.c_str()), i % 2 == 1) << i;
        expected += i % 2 == 1 ? on : off;
    }
    EXPECT_EQ(iLSVariantRandBitsUsed, 31);
    EXPECT_EQ(iLSVariantRandomBits, 0);
    EXPECT_EQ(Record(), expected);

    (void)LSVariant("K31on", "K31off");  // the 32nd starts a new batch
    EXPECT_EQ(iLSVariantRandBitsUsed, 1);
    EXPECT_GE(iLSVariantRandomBits, 0);
}

TEST_F(Variant, GeneratedBitsAreNonNegative31BitValues)
{
    for (int i = 0; i < 100; ++i) {
        const int32_t bits = LSVariantRandomBitsGenerate();
        EXPECT_GE(bits, 0);
    }
}

// Byte i is added after a left shift of 6 * i mod 32, in wrapping 32-bit arithmetic: ab gives 97 +
// 98 * 64 = 6369. In the last row 0x80 counts as -128, so the sum is 97 - 8192, wrapped to
// 0xFFFFE061.
TEST(VariantHash, HostNameHashTable)
{
    struct Case {
        const char* name;
        uint32_t expected;
    } const cases[] = {
        {"", 0},
        {nullptr, 0},
        {"a", 97},
        {"ab", 6369},
        {"abc", 411873},
        {"abcdef", 97 + (98u << 6) + (99u << 12) + (100u << 18) + (101u << 24) + (102u << 30)},
        // the seventh shift is 36 mod 32 = 4
        {"abcdefg", 97 + (98u << 6) + (99u << 12) + (100u << 18) + (101u << 24) + (102u << 30) + (103u << 4)},
        // bytes above 0x7f count as negative
        {"\xff", 0xFFFFFFFFu},
        {"a\x80", 97 + uint32_t(uint32_t(-128) << 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(LSVariantNameHash(c.name), c.expected);
    }
}

}  // namespace

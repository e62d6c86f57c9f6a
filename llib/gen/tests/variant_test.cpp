#include "llib/gen/variant.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "llib/gen/settings.h"
#include "scratchfolder.h"

namespace {

// Points the settings store at a scratch folder for the test.
class Variant : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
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
    const bool first = LSVariant("NEWon", "NEWoff");
    const std::string after = Record();
    EXPECT_EQ(after, std::string("OTHERon") + (first ? "NEWon" : "NEWoff"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LSVariantApp("NEWon", "NEWoff"), first);
    EXPECT_EQ(Record(), after);
}

TEST_F(Variant, DrawsTakeTheLowBitsOfOneBatchOf31)
{
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", ""));
    iLSVariantRandomBits = 0x2AAAAAAA;  // 0, 1, 0, 1, ... from the lowest bit
    iLSVariantRandBitsUsed = 0;
    std::string expected;
    for (int i = 0; i < 31; ++i) {
        const std::string on = "K" + std::to_string(i) + "on", off = "K" + std::to_string(i) + "off";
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

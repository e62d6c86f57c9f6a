/*
 * Exercises the program and topic tables, the sorted topic list, the featured pick, the address
 * builders and the click counters. The list tests decide for themselves what counts as installed:
 * they fill a set shared by the whole process, which the list reads through a callback. The
 * counter tests redirect the home folders to the fixture's scratch folder before the first click,
 * then read the stored settings back.
 */
#include "llib/gen/qnvsuite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../../unix/tests/homefolders.h"
#include "llib/gen/settings.h"
#include "scratchfolder.h"

namespace {

// Built on first use and shared by all tests here, so a test that fills it has to empty it again.
std::set<std::string>& Installed()
{
    static std::set<std::string> installed;
    return installed;
}

bool IsInstalled(const char* key)
{
    // The match is exact and case-sensitive, and key must not be null because a std::string is
    // made from it.
    return Installed().count(key) != 0;
}

std::vector<std::string> Order(const LSuiteTopicList& list)
{
    std::vector<std::string> keys;
    // The key comes from the program row, not from the topic, so a topic spelled "soundwave" would
    // show up under the program's own spelling.
    for (const TopicData* e = list.head; e; e = e->next) keys.push_back(e->program->buildKey);
    return keys;
}

TEST(QNVSuiteTables, TabsComeInTableOrderAndRowsAreComplete)
{
    const char* names[16];
    // An assertion, since the next line reads eight pointers that stay uninitialised if fewer tabs
    // are returned.
    ASSERT_EQ(LSuiteGetTabNames(names, 16), 8u);
    const std::vector<std::string> tabs(names, names + 8);
    EXPECT_EQ(tabs, (std::vector<std::string>{"Popular", "Audio", "Dictation", "Business", "Video", "Graphics",
                                              "Utilities", "Converters"}));
    for (const TopicTableEntry& row : arTopicTable) {
        ASSERT_NE(row.tabName, nullptr);
        ASSERT_NE(row.taskText, nullptr);
    }
    // The entry just past the counted ones has a null key, so the table can also be walked up to
    // that end mark.
    EXPECT_EQ(arProgTable[kLProgTableCount].buildKey, nullptr);
    const ProgTableEntry* own = LSuiteFindProgram("vellumgraph");
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->webPageName, "+chart");
    EXPECT_EQ(own->popularity, 82);
    char out[260];
    // The "+" of the page name "+chart" is a mark and not part of the folder, so only "chart"
    // comes out.
    LLaunchGetRemoteFolderFromApplicationKey(out, "Vellumgraph");
    EXPECT_STREQ(out, "chart");
    // An unknown name does not fail: it comes back in lower case here, and unchanged from the
    // build key lookup below.
    LLaunchGetZipKeyFromApplicationKey(out, "Unknown App");
    EXPECT_STREQ(out, "unknown app");
    EXPECT_STREQ(LLaunchGetApplicationKeyFromBuildKey("NoSuchKey"), "NoSuchKey");
}

TEST(QNVSuiteList, MissingProgramsFirstThenPopularityThenName)
{
    Installed() = {"Soundwave", "Tonecast"};
    static const TopicTableEntry kRows[] = {
        {"T", "Soundwave", "a", nullptr},   // installed, 95
        {"T", "Notepilot", "b", nullptr},   // missing, no popularity
        {"T", "Tonecast", "c", nullptr},    // installed, 88
        {"T", "Discburn", "d", nullptr},    // missing, 20
        {"T", "Chatcast", "e", nullptr},    // missing, no popularity; "Chatcast" before "Notepilot"
        {"T", "Mixline", "f", nullptr},     // missing, 60
        {"T", "Nobody", "g", nullptr},      // no program row: ignored
        {"T", "soundwave", "h", nullptr},   // the same program, another task
    };
    LSuiteTopicList list(IsInstalled);
    for (const TopicTableEntry& row : kRows) (void)list.AddTopic(row);
    // Eight rows give six nodes. The missing programs come by popularity 60, 20, then the two
    // without one by name; Soundwave follows only fifth despite its 95, because it is installed.
    EXPECT_EQ(Order(list),
              (std::vector<std::string>{"Mixline", "Discburn", "Chatcast", "Notepilot", "Soundwave", "Tonecast"}));
    const TopicData* sound = list.head;
    while (sound && strcmp(sound->program->buildKey, "Soundwave")) sound = sound->next;
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->subTopics, nullptr);
    ASSERT_NE(sound->subTopics->next, nullptr);
    // Tasks of one program keep the order in which they were added.
    EXPECT_STREQ(sound->subTopics->topic->taskText, "a");
    EXPECT_STREQ(sound->subTopics->next->topic->taskText, "h");
    Installed().clear();
}

TEST(QNVSuiteList, EqualPopularityKeepsTheOrderOfArrival)
{
    // Both have popularity 50, so the names decide nothing: "Zed" stays ahead of "Alpha".
    static const ProgTableEntry kA = {"A", "Zed", "", "", 50, ""};
    static const ProgTableEntry kB = {"B", "Alpha", "", "", 50, ""};
    LSuiteTopicList list(nullptr);
    (void)list.AddTask(nullptr, kA);
    (void)list.AddTask(nullptr, kB);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"A", "B"}));
}

TEST(QNVSuiteFeatured, FewerThanThreeAllElseThreeDifferent)
{
    for (unsigned seed = 1; seed < 40; ++seed) {
        srand(seed);
        for (size_t count : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(10)}) {
            SCOPED_TRACE(count);
            // 99 lies outside every count tried, so a slot counted in n but never filled fails the
            // range check.
            size_t picked[3] = {99, 99, 99};
            const size_t n = LSuitePickFeatured(count, picked);
            ASSERT_EQ(n, count < 3 ? count : 3u);
            std::set<size_t> distinct(picked, picked + n);
            EXPECT_EQ(distinct.size(), n);
            for (size_t i = 0; i < n; ++i) EXPECT_LT(picked[i], count);
        }
    }
}

TEST(QNVSuiteAddresses, SearchIsPercentEncodedOverTLSWithoutAMailAddress)
{
    char url[600];
    ASSERT_TRUE(LSuiteMakeSearchURL(url, sizeof url, "search.example", "www.example", "a b&c"));
    // Escaping "&" as %26 keeps the text from starting a query parameter of its own.
    EXPECT_STREQ(url, "https://search.example/cgi-bin/search.exe?q=a%20b%26c&site=www.example");
    ASSERT_TRUE(LSuiteMakeSearchURL(url, sizeof url, "s", "w", "x-y._~!\xc3\xa9"));
    // Each UTF-8 byte gets its own escape, so one accented letter becomes two.
    EXPECT_STREQ(url, "https://s/cgi-bin/search.exe?q=x-y._~!%C3%A9&site=w");
    // A long text is cut before an escape that would not fit whole.
    ASSERT_TRUE(LSuiteMakeSearchURL(url, sizeof url, "s", "w", (std::string(258, 'a') + " ").c_str()));
    // The blank would need three characters, so it is dropped whole, and the site parameter still
    // follows.
    EXPECT_EQ(std::string(url), "https://s/cgi-bin/search.exe?q=" + std::string(258, 'a') + "&site=w");
    ASSERT_TRUE(LSuiteMakeProgramPageURL(url, sizeof url, "main.example", "second.example", "+chart"));
    // The leading "+" selects the second host and is left out of the path.
    EXPECT_STREQ(url, "https://second.example/chart/index.html?ref=qnvsuite");
    ASSERT_TRUE(LSuiteMakeProgramPageURL(url, sizeof url, "main.example", "second.example", "soundwave"));
    EXPECT_STREQ(url, "https://main.example/soundwave/index.html?ref=qnvsuite");
    // With only 10 bytes of room the call reports failure.
    EXPECT_FALSE(LSuiteMakeProgramPageURL(url, 10, "main.example", "second.example", "soundwave"));
}

class QNVSuiteCounters : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        // The base goes first because it sets root; TearDown runs in reverse, restoring the home
        // folders before the scratch folder is deleted.
        ScratchFolderTest::SetUp();
        home.Redirect(root);
    }
    void TearDown() override
    {
        home.Restore();
        ScratchFolderTest::TearDown();
    }
    VGTestHomeFolders home;
};

TEST_F(QNVSuiteCounters, OneRecordPerTaskAndTab)
{
    LSuiteUsageAppLinkClickCountIncrement("Soundwave", "Audio", "Record audio", false);
    LSuiteUsageAppLinkClickCountIncrement("Soundwave", "Audio", "Record audio", false);
    LSuiteUsageAppLinkClickCountIncrement("Soundwave", "Popular", "Record audio", true);
    // The last argument picks the total: two clicks with false go to "ai", one with true to "ar".
    EXPECT_EQ(LUserSettingGet<int>("SuiteUsage", "ai", 0), 2);
    EXPECT_EQ(LUserSettingGet<int>("SuiteUsage", "ar", 0), 1);
    LSettingsListTemplate<LUserSettingsRecord> list(kLSettingsUserCurrent, "SuiteUsage\\Links");
    std::vector<std::string> records;
    for (LSettingsListIteratorTemplate<LUserSettingsRecord> it(list); it.IsValid(); (void)it.Next()) {
        char tab[260];
        (void)_LUserSettingGetString(it.record.path, "lt", "", tab);
        records.push_back(std::string(tab) + "=" + std::to_string(LUserSettingGet<int>(it.record.path, "lc", 0)));
    }
    // The tab is part of a record's identity, so three clicks on one task make two records.
    EXPECT_EQ(records, (std::vector<std::string>{"Audio=2", "Popular=1"}));
}

}  // namespace

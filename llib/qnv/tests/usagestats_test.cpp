// Usage counters, the tracking parameters and the command-usage counters file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "llib/unix/file.h"
#include "qnvtest.h"

namespace {

// Checks the tracking parameters, the counters and choices kept in settings, and the command table
// with its binary file. Each test holds a VGUsageScope, which clears the settings and the table,
// fixes the clock, and restores the table afterwards. Common and Usage turn the writer-based
// appenders into strings for exact comparison. The persistence tests set what the settings calls
// return against the text of settings.conf, since recorded values reach the file later than
// memory.
std::string Common()
{
    char buffer[1000];
    {
        // The length passed leaves one of the 1000 bytes for the terminator.
        LFixedLengthStringWriterTemplate<char> writer(buffer, sizeof buffer - 1);
        LTrackingParametersAppendCommon(writer);
    }
    return buffer;
}

std::string Usage()
{
    char buffer[1000];
    {
        LFixedLengthStringWriterTemplate<char> writer(buffer, sizeof buffer - 1);
        LTrackingParametersAppendUsage(writer);
    }
    return buffer;
}

TEST(TrackingParameters, CommonWithEmptySettings)
{
    VGUsageScope scope;
    // Without settings, ref and svar are left out altogether, while instby falls back to dl, iid
    // stays empty and help is 0.
    EXPECT_EQ(Common(), "?software=Vellumgraph&appname=Vellumgraph&version=6.45MAC&appbits=64&base=chart"
                        "&domain=qnvsoftware&instby=dl&iid=&help=0");
}

TEST(TrackingParameters, CommonWithEverySetting)
{
    VGUsageScope scope;
    ASSERT_TRUE(LUserSettingSetString("Software", "Ref", "r1"));
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", "s2"));
    ASSERT_TRUE(LUserSettingSetString("Software", "InstalledBy", "cd"));
    ASSERT_TRUE(LUserSettingSetString("Software", "IID", "77"));
    ASSERT_TRUE(LUserSettingSetString("Software", "HelpOpens", "4"));
    // The output order is not the order of setting: ref follows domain, and svar, set second,
    // comes last.
    EXPECT_EQ(Common(), "?software=Vellumgraph&appname=Vellumgraph&version=6.45MAC&appbits=64&base=chart"
                        "&domain=qnvsoftware&ref=r1&instby=cd&iid=77&help=4&svar=s2");
}

TEST(TrackingParameters, UsageOfOneCommandCapsItsCount)
{
    VGUsageScope scope;
    // The command is written as its low 16 bits in four hex digits and the count in two, capped at
    // 255: 0x12345 with 300 gives 2345 and FF.
    CmdCounts[0] = {0x12345, 300};
    EXPECT_EQ(Usage(), "&usage=2345FF");
    // Small values are padded with zeros, so the entry keeps its six digits.
    CmdCounts[0] = {0x51, 7};
    EXPECT_EQ(Usage(), "&usage=005107");
}

TEST(TrackingParameters, NoUsedCommandGivesNoUsagePart)
{
    VGUsageScope scope;
    EXPECT_EQ(Usage(), "");
    // Entries after the first with command 0 are not in use.
    CmdCounts[1] = {0x60, 3};
    EXPECT_EQ(Usage(), "");
}

TEST(TrackingParameters, UsageStatsNamesTheOnlyCounterLeft)
{
    VGUsageScope scope;
    ASSERT_TRUE(LUserSettingSetString("UsageStats", "Print", "3"));
    // LastFailed and LastFailedReason share the section with the counters but hold text, so they
    // must not be picked.
    ASSERT_TRUE(LUserSettingSetString("UsageStats", "LastFailed", "LowDiskSpc"));
    ASSERT_TRUE(LUserSettingSetString("UsageStats", "LastFailedReason", "NoFreeSpace"));
    // Choices belong to their own part only.
    LAppUsageStatsChoice("Zoom", 150);
    // The counter is picked at random, so a single call could miss a wrong choice that twenty are
    // likely to show.
    for (int i = 0; i < 20; ++i) {
        char part[260];
        LAppUsageStatsGetTrackingParamsSuccess(part);
        EXPECT_STREQ(part, "&usagestats=Print(3)");
    }
    // The cleared command table adds no usage part, which leaves the counter and the choice, each
    // under its own parameter.
    EXPECT_EQ(Usage(), "&usagestats=Print(3)&usechoice=Zoom(150)");
}

TEST(UsageStats, CountersAndChoices)
{
    VGUsageScope scope;
    LAppUsageStatsSuccess("Export");
    LAppUsageStatsSuccess("Export");
    EXPECT_EQ(LUserSettingGet<int>("UsageStats", "Export", 0), 2);
    LAppUsageStatsChoice("Theme", 2);
    // A choice keeps the last value given, 5, where a success adds one per call.
    LAppUsageStatsChoice("Theme", 5);
    EXPECT_EQ(LUserSettingGet<int>("UsageStatsChoice", "Theme", 0), 5);
    // Junk values in both outputs show that a failed pick resets them.
    char name[260] = "junk";
    int value = 9;
    // The list ends with a null and excludes Export, the only counter present, so nothing is left
    // to pick.
    const char* none[] = {"Export", nullptr};
    EXPECT_FALSE(LAppUsageStatsGetRandomEntry(name, value, "UsageStats", none));
    EXPECT_STREQ(name, "");
    EXPECT_EQ(value, 0);
}

// Reads settings.conf straight from disk, past the values held in memory; a file that cannot be
// opened reads as empty text. The folder is asked for on each call, so a changed XDG_CONFIG_HOME
// is followed.
std::string SettingsFileText()
{
    char folder[4096];
    if (!LFile::GetUserSettingsFolder(folder)) return "";
    std::ifstream in(std::string(folder) + "/settings.conf", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts and choices stay in memory, readable at once, and reach the file together: at a flush,
// about a second later from the main loop, and at exit.
TEST(UsageStats, ManyRecordedReachTheFileInOneWrite)
{
    VGUsageScope scope;
    // Flushing first keeps earlier pending changes out of the comparison below.
    LUserSettingsFlush();
    const std::string before = SettingsFileText();
    for (int i = 0; i < 50; ++i) {
        LAppUsageStatsChoice(("C" + std::to_string(i)).c_str(), i);
        LAppUsageStatsSuccess("Open");
    }
    // The test does not run the main loop, so the timed write cannot come between the calls and
    // this check.
    EXPECT_EQ(SettingsFileText(), before);
    EXPECT_EQ(LUserSettingGet<int>("UsageStatsChoice", "C7", -1), 7);
    EXPECT_EQ(LUserSettingGet<int>("UsageStats", "Open", 0), 50);
    char name[260];
    int value = 0;
    const char* none[] = {nullptr};
    // The random pick must also see a counter that is not in the file yet.
    EXPECT_TRUE(LAppUsageStatsGetRandomEntry(name, value, "UsageStats", none));
    EXPECT_STREQ(name, "Open");

    LUserSettingsFlush();
    const std::string written = SettingsFileText();
    // The newline closes each match, so a longer value such as C1=10 could not pass for C1=1.
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(written.find("UsageStatsChoice/C" + std::to_string(i) + "=" + std::to_string(i) + "\n"),
                  std::string::npos)
            << i;
    EXPECT_NE(written.find("UsageStats/Open=50\n"), std::string::npos);

    // A delete after a recorded value wins over it.
    LAppUsageStatsChoice("C3", 33);
    ASSERT_TRUE(LUserSettingDeleteItem("UsageStatsChoice", "C3"));
    EXPECT_EQ(LUserSettingGet<int>("UsageStatsChoice", "C3", -1), -1);
    // The flush must drop the recorded 33 as well, or the deleted key would come back in the file.
    LUserSettingsFlush();
    EXPECT_EQ(SettingsFileText().find("UsageStatsChoice/C3="), std::string::npos);
}

TEST(UsageStats, RecordedReachTheFileFromTheMainLoop)
{
    VGUsageScope scope;
    LAppUsageStatsChoice("Later", 4);
    // The main loop has not run yet, so the value is still only in memory.
    EXPECT_EQ(SettingsFileText().find("UsageStatsChoice/Later=4"), std::string::npos);
    // Blocks until the write's timer is due.
    while (SettingsFileText().find("UsageStatsChoice/Later=4\n") == std::string::npos)
        (void)g_main_context_iteration(nullptr, TRUE);
}

// A value recorded before the settings folder moves is written to the folder it was set in.
TEST(UsageStats, RecordedStayWithTheirFolder)
{
    VGUsageScope scope;
    const char* config = getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    // A copy is needed because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = config;
    char pattern[] = "/tmp/vg-usage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    LAppUsageStatsChoice("Moved", 6);
    setenv("XDG_CONFIG_HOME", pattern, 1);
    // Reads follow the new folder at once; Moved was not set there, so the default 0 comes back.
    EXPECT_EQ(LUserSettingGet<int>("UsageStatsChoice", "Moved", 0), 0);
    LUserSettingsFlush();
    // This must be read while the variable still names the new folder; the later read, after the
    // restore, sees the old one.
    const std::string other = SettingsFileText();
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    EXPECT_EQ(other.find("Moved"), std::string::npos);
    EXPECT_NE(SettingsFileText().find("UsageStatsChoice/Moved=6\n"), std::string::npos);
    EXPECT_TRUE(LFile::DeleteFolderTree(pattern));
}

TEST(UsageStatsDeathTest, RecordedReachTheFileAtExit)
{
    VGUsageScope scope;
    // The statement runs in a child process, so its value can reach the parent only through the
    // file. exit runs the exit handlers but not the destructors of locals, so the child's copy of
    // scope does not clear the value first.
    EXPECT_EXIT(
        {
            LAppUsageStatsChoice("AtExit", 3);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_NE(SettingsFileText().find("UsageStatsChoice/AtExit=3\n"), std::string::npos);
    // The parent did not record AtExit itself, so reading 3 shows that it picks up what another
    // process wrote.
    EXPECT_EQ(LUserSettingGet<int>("UsageStatsChoice", "AtExit", 0), 3);
}

// The file layer's default user interface counts and stores through here.
TEST(UsageStats, FileLayerReachesTheStore)
{
    VGUsageScope scope;
    // Plain overrides the dialog functions with inert answers and leaves UsageStatsSuccess and
    // SetSetting to the base, whose behaviour is under test.
    struct Plain : LFileUserInterface {
        bool RunOpenPanel(_GtkWidget*, const LFileOpenPanelRequest&, LStringLongTemplate<char>&, int&) override
        {
            return false;
        }
        int RunDialogMenu(_GtkWidget*, const char*, const char*, const char*, const LFileDialogChoice*, int) override
        {
            return -1;
        }
        LProcessResult RunProgressDialog(_GtkWidget*, const char*, LProcessResult (*)(LProcessInterface&, void*),
                                         void*) override
        {
            return LProcessResultFailure;
        }
        void RevealInFileManager(const char*) override {}
    } ui;
    ui.UsageStatsSuccess("LowDiskSpc");
    ui.UsageStatsSuccess("LowDiskSpc");
    EXPECT_EQ(LUserSettingGet<int>("UsageStats", "LowDiskSpc", 0), 2);
    ui.SetSetting("UsageStats", "LastFailed", "LowDiskSpc");
    char value[260];
    EXPECT_TRUE(LUserSettingGetString("UsageStats", "LastFailed", "", value));
    EXPECT_STREQ(value, "LowDiskSpc");
}

TEST(UsageStats, DaysSinceFirstInstallRoundToTheNearestDay)
{
    VGUsageScope scope;
    // Starting at 5 shows that a missing install date sets days to 0 and does not just return
    // false.
    int days = 5;
    EXPECT_FALSE(LAppGetDaysSinceFirstInstalled(days));
    EXPECT_EQ(days, 0);
    // Half a day is the turning point: 43199 seconds give 0 and 43200 give 1, while an hour short
    // of 365 days still gives 365.
    const struct {
        long installedAgo;
        int days;
    } cases[] = {{0, 0}, {43199, 0}, {43200, 1}, {86400 * 200, 200}, {86400 * 365 - 3600, 365}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LUserSettingSetString("Settings", "InstallDateFirst",
                                          std::to_string(VGFixedNow() - c.installedAgo).c_str()));
        ASSERT_TRUE(LAppGetDaysSinceFirstInstalled(days));
        EXPECT_EQ(days, c.days) << c.installedAgo;
    }
}

// --- The counters file ---

class CountersFile : public ::testing::Test {
protected:
    // The members are built before SetUp and destroyed after TearDown, so the table is put back
    // only once the file is gone.
    void SetUp() override { ASSERT_TRUE(LOptionsCountFilePath(path)); }
    void TearDown() override { unlink(path); }

    // Writes the layout the loader reads: a record count, then a command and a count for each
    // record. cutBytes shortens the end to make a truncated file and must not exceed the bytes in
    // words, or the unsigned subtraction would wrap.
    void Write(const std::vector<int32_t>& words, size_t cutBytes = 0)
    {
        std::vector<unsigned char> bytes;
        // Bytes go out lowest first whatever the machine's own order: 1000, or 0x3E8, becomes E8
        // 03 00 00.
        for (int32_t w : words)
            for (int i = 0; i < 4; ++i) bytes.push_back((unsigned char)(uint32_t(w) >> (8 * i)));
        bytes.resize(bytes.size() - cutBytes);
        FILE* f = fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

    char path[260];
    VGUsageScope scope;
};

TEST_F(CountersFile, SaveThenLoadRoundTrips)
{
    // The first and last slots, a negative command and a large count test both ends of the table
    // and the signed 32-bit range.
    CmdCounts[0] = {101, 5};
    CmdCounts[63] = {-7, 1 << 30};
    ASSERT_TRUE(LOptionsCountSave());
    struct stat st;
    ASSERT_EQ(stat(path, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A 4-byte count and 64 records of 8 bytes make 516, so unused slots are saved too.
    EXPECT_EQ(st.st_size, 4 + 64 * 8);
    // Zeroing the table proves that the values checked below come from the file.
    memset(CmdCounts.data, 0, sizeof(CmdCount) * CmdCounts.size);
    LOptionsCountLoad();
    EXPECT_EQ(CmdCounts[0].nCommand, 101);
    EXPECT_EQ(CmdCounts[0].nCount, 5);
    EXPECT_EQ(CmdCounts[63].nCommand, -7);
    EXPECT_EQ(CmdCounts[63].nCount, 1 << 30);
}

TEST_F(CountersFile, ADeclaredThousandLoadsTwoHundredFiftySix)
{
    std::vector<int32_t> words = {1000};
    for (int i = 0; i < 1000; ++i) {
        words.push_back(i + 1);
        words.push_back(2);
    }
    Write(words);
    LOptionsCountLoad();
    // Loading grows the table from 64 entries but stops at 256; commands count from 1, so the last
    // slot holds 256.
    ASSERT_EQ(CmdCounts.size, 256u);
    EXPECT_EQ(CmdCounts[255].nCommand, 256);
    EXPECT_EQ(CmdCounts[255].nCount, 2);
    // A negative count is read as unsigned: 256 at most as well.
    words[0] = -1;
    Write(words);
    LOptionsCountLoad();
    EXPECT_EQ(CmdCounts.size, 256u);
}

TEST_F(CountersFile, ShortOrTruncatedFilesLoadWhatTheyHold)
{
    // Slot 2 is filled beforehand so that any use of the cut third record would show.
    CmdCounts[2] = {900, 9};
    // Three records declared, two and a half there.
    Write({3, 11, 1, 12, 2, 13}, 2);
    // The file now has 22 bytes: the count, two whole records and the first two bytes of the
    // third.
    LOptionsCountLoad();
    EXPECT_EQ(CmdCounts[0].nCommand, 11);
    EXPECT_EQ(CmdCounts[1].nCount, 2);
    EXPECT_EQ(CmdCounts[2].nCommand, 900);  // the cut record is not read
    EXPECT_EQ(CmdCounts[2].nCount, 9);
    // A file with fewer records than the table has slots doesn't shrink it.
    EXPECT_EQ(CmdCounts.size, 64u);
    // A file shorter than its count, or than the count itself, changes nothing more.
    Write({0});
    LOptionsCountLoad();
    EXPECT_EQ(CmdCounts[0].nCommand, 11);
    Write({5}, 2);
    // Only two of the count's four bytes are there, so no record count can be read.
    LOptionsCountLoad();
    EXPECT_EQ(CmdCounts[0].nCommand, 11);
}

TEST_F(CountersFile, MissingFileLeavesTheTable)
{
    unlink(path);
    CmdCounts[0] = {5, 6};
    // With no file to open, the loader must keep the current counts and not clear them.
    LOptionsCountLoad();
    EXPECT_EQ(CmdCounts[0].nCommand, 5);
}

}  // namespace

/*
 * Checks what an install writes to and removes from the user settings, and when another install is
 * due. The fixture gives each test a scratch folder as its home, so settings start out empty
 * there, and counts calls of the install hook. One test follows a first install; the other repeats
 * it with the same version, a newer executable time and an older recorded version.
 */
#include "llib/gen/install.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>

#include "../../unix/tests/homefolders.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "scratchfolder.h"

namespace {

// At namespace scope because the hook is a lambda without captures; SetUp sets it back to 0.
int gHookCalls = 0;

class InstallBookkeeping : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // Needs the root made by the base SetUp, so it comes second; TearDown undoes the steps in
        // reverse.
        home.Redirect(root);
        gHookCalls = 0;
        LInstallerSetOnInstall([] { ++gHookCalls; });
    }
    void TearDown() override
    {
        // The hook is set outside the fixture object and would otherwise stay set for later tests.
        LInstallerSetOnInstall(nullptr);
        home.Restore();
        ScratchFolderTest::TearDown();
    }
    static std::string Get(const char* section, const char* name)
    {
        // A missing setting reads as "", the same as an empty one; Has tells them apart.
        char value[260];
        (void)_LUserSettingGetString(section, name, "", value);
        return value;
    }
    static bool Has(const char* section, const char* name) { return LUserSettingTestExists(section, name); }

    VGTestHomeFolders home;
};

TEST_F(InstallBookkeeping, FirstInstallWritesTheRecordAndForgetsTheOldState)
{
    for (const char* name : {"VersionCheckAfterCrash", "LastCrashCheck", "OSCheck", "NewerVersion", "Thanks"})
        ASSERT_TRUE(LUserSettingSetString("Settings", name, "1"));
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", "VELLUMGRAPHDarkv2on"));
    char temp[260], counters[260];
    ASSERT_TRUE(LFile::GetTempFolder(temp));
    ASSERT_TRUE(LFile::_MakeFilePath(counters, temp, "VellumgraphCounts", ".txt"));
    std::ofstream(counters) << "x";

    // With no version recorded, an install is due even for a time of 0.
    ASSERT_TRUE(LUnixInstallShouldInstallSince(0));
    // Taken before the install, so the recorded date can't be smaller.
    const time_t before = time(nullptr);
    LInstallCommon();
    LUnixInstallCommon();
    EXPECT_EQ(gHookCalls, 1);
    EXPECT_EQ(Get("Settings", "CurrentVersion"), "6.45");
    EXPECT_EQ(Get("Settings", "OSCheckRequired"), "1");
    EXPECT_EQ(Get("Settings", "RunsSinceLastInstall"), "0");
    const long long date = std::stoll(Get("Settings", "InstallDate"));
    EXPECT_GE(date, (long long)before);
    EXPECT_EQ(Get("Settings", "InstallDateFirst"), Get("Settings", "InstallDate"));
    EXPECT_FALSE(Has("Settings", "PreviousVersion"));
    for (const char* name : {"VersionCheckAfterCrash", "LastCrashCheck", "OSCheck", "NewerVersion", "Thanks"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Has("Settings", name));
    }
    EXPECT_FALSE(Has("Software", "SVar"));
    EXPECT_FALSE(LFile::TestFileExists(counters));
}

TEST_F(InstallBookkeeping, OnlyAVersionChangeOrANewerExecutableInstallsAgain)
{
    LUnixInstallCommon();
    const long long date = std::stoll(Get("Settings", "InstallDate"));
    EXPECT_FALSE(LUnixInstallShouldInstallSince(date));
    EXPECT_FALSE(LUnixInstallShouldInstallSince(0));
    // The executable must be newer than the install: an equal time gives false above, one second
    // more gives true.
    EXPECT_TRUE(LUnixInstallShouldInstallSince(date + 1));

    // The same version again: "PreviousVersion" stays away and the first date stays.
    ASSERT_TRUE(LUserSettingSetString("Settings", "InstallDateFirst", "1000"));
    ASSERT_TRUE(LUserSettingSetString("Settings", "OSCheckRequired", "0"));
    LUnixInstallCommon();
    EXPECT_FALSE(Has("Settings", "PreviousVersion"));
    EXPECT_EQ(Get("Settings", "InstallDateFirst"), "1000");
    EXPECT_EQ(Get("Settings", "OSCheckRequired"), "0");

    // An older version recorded: installs, and remembers it.
    ASSERT_TRUE(LUserSettingSetString("Settings", "CurrentVersion", "6.30"));
    // The time of 0 rules out a newer executable; 6.30 against 6.45 alone decides.
    EXPECT_TRUE(LUnixInstallShouldInstallSince(0));
    LUnixInstallCommon();
    EXPECT_EQ(Get("Settings", "PreviousVersion"), "6.30");
    EXPECT_EQ(Get("Settings", "CurrentVersion"), "6.45");
    EXPECT_EQ(Get("Settings", "InstallDateFirst"), "1000");
}

}  // namespace

// The installer's start-up step: what a first start records, and when a later start installs
// again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "../../unix/tests/homefolders.h"
#include "llib/gen/install.h"
#include "llib/gen/settings.h"
#include "llib/gtk/application.h"
#include "llib/gtk/install.h"
#include "llib/unix/installer.h"

namespace {

// The install callback captures nothing, so its calls are counted in a global.
int gOnInstallCalls = 0;

// Redirects the home folders to a fresh temporary folder, so settings are written there and not to
// the user's own, and puts the shared state back afterwards.
class InstallStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vg-install-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        home.Redirect(root);
        gOnInstallCalls = 0;
        LInstallerSetOnInstall([] { ++gOnInstallCalls; });
        bInstallerShouldRun = false;
    }
    void TearDown() override
    {
        LInstallerSetOnInstall(nullptr);
        home.Restore();
        LInstaller::szBundlePath[0] = 0;
        // With an error code given, remove_all reports a failure there instead of throwing during
        // the clean-up.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // A missing setting reads as "", the default passed to the call.
    static std::string Get(const char* name)
    {
        char value[260];
        (void)_LUserSettingGetString("Settings", name, "", value);
        return value;
    }

    std::string root;
    VGTestHomeFolders home;
};

TEST_F(InstallStart, FirstStartRecordsASecondSkipsANewerExecutableInstallsAgain)
{
    // These two settings are planted so that the install can be seen to remove them.
    ASSERT_TRUE(LUserSettingSetString("Settings", "VersionCheckAfterCrash", "1"));
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", "LLIBClrseltabon"));
    ASSERT_TRUE(Install());
    EXPECT_EQ(gOnInstallCalls, 1);
    EXPECT_EQ(Get("CurrentVersion"), "6.45");
    EXPECT_EQ(Get("OSCheckRequired"), "1");
    EXPECT_EQ(Get("RunsSinceLastInstall"), "0");
    EXPECT_EQ(Get("ContinueInstallAtExit"), "1");
    EXPECT_FALSE(LUserSettingTestExists("Settings", "VersionCheckAfterCrash"));
    EXPECT_FALSE(LUserSettingTestExists("Software", "SVar"));
    const std::string first = Get("InstallDateFirst");
    ASSERT_FALSE(first.empty());

    // The same version and executable: nothing is touched.
    ASSERT_TRUE(LUserSettingSetString("Settings", "ContinueInstallAtExit", "0"));
    // Values an install would overwrite: a second one would put back "1" and "0".
    ASSERT_TRUE(LUserSettingSetString("Settings", "RunsSinceLastInstall", "4"));
    ASSERT_TRUE(Install());
    EXPECT_EQ(gOnInstallCalls, 1);
    EXPECT_EQ(Get("ContinueInstallAtExit"), "0");
    EXPECT_EQ(Get("RunsSinceLastInstall"), "4");

    // An executable made after the recorded install: the install runs again.
    char exe[260] = {};
    // readlink writes no terminating zero; the zeroed array and the size less one provide it.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const int64_t created = LInstallerExecutableCreationTime(exe);
    ASSERT_GT(created, 0);
    // An install recorded 10 before the executable's creation makes the executable the newer one.
    ASSERT_TRUE(LUserSettingSetString("Settings", "InstallDate", std::to_string(created - 10).c_str()));
    // A recognizable first date shows that installing again keeps it.
    ASSERT_TRUE(LUserSettingSetString("Settings", "InstallDateFirst", "1000"));
    ASSERT_TRUE(Install());
    EXPECT_EQ(gOnInstallCalls, 2);
    EXPECT_EQ(Get("RunsSinceLastInstall"), "0");
    EXPECT_EQ(Get("InstallDateFirst"), "1000");
    EXPECT_FALSE(LUserSettingTestExists("Settings", "PreviousVersion"));
}

}  // namespace

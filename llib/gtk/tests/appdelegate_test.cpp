// The application delegate's steps without a running application object: the self-installer
// decides whether a main window is made, an install that asked to continue at exit is finished
// once, and the program ends with its main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtktest.h"
#include "llib/gen/settings.h"
#include "llib/gtk/appdelegate.h"
#include "llib/gtk/application.h"
#include "testmainwindow.h"

namespace {

// The log lives in a function-local static, so the hooks below, which capture nothing, can still
// write to it. It outlasts a single test and has to be cleared before each use.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Factory handed to the delegate. It logs before constructing, so the log shows whether and when
// the delegate asked for a window.
LMainWindow* MakeWindow()
{
    Calls().push_back("window made");
    return new VGTestMainWindow;
}

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both hook tables are process-wide, so they are copied before anything is replaced and
        // put back in TearDown. Otherwise a fake installer would leak into the next test.
        saved = gLApplicationServices;
        savedWindow = gLMainWindowServices;
        gLMainWindowServices = VGRecordingServices::Make();
        Calls().clear();
        (void)LUserSettingDeleteItem("Settings", "ContinueInstallAtExit");
    }
    void TearDown() override
    {
        gLApplicationServices = saved;
        gLMainWindowServices = savedWindow;
        (void)LUserSettingDeleteItem("Settings", "ContinueInstallAtExit");
    }
    LApplicationServices saved;
    LMainWindowServices savedWindow;
};

// Runs the launch step with an installer that answers false and then true. The answer must come
// back as the result of the launch step and must decide whether the factory is called.
TEST_F(AppDelegateTest, InstallerDecidesWhetherTheWindowIsMade)
{
    for (bool installs : {false, true}) {
        Calls().clear();
        // The unary plus turns each lambda into a plain function pointer, which gives both arms of
        // the conditional one type.
        gLApplicationServices.install = installs ? +[] {
            Calls().push_back("install");
            return true;
        } : +[] {
            Calls().push_back("install");
            return false;
        };
        LAppDelegate delegate(MakeWindow);
        EXPECT_EQ(delegate.applicationWillFinishLaunching(), installs);
        // The whole log is compared, so order counts: the installer runs before the window is
        // made, and after a false answer nothing follows it.
        const std::vector<std::string> expected =
            installs ? std::vector<std::string>{"install", "window made"} : std::vector<std::string>{"install"};
        EXPECT_EQ(Calls(), expected);
        EXPECT_EQ(delegate.pMainWindow != nullptr, installs);
        EXPECT_TRUE(delegate.applicationShouldTerminateAfterLastWindowClosed()) << "no window on screen yet";
    }
}

TEST_F(AppDelegateTest, ContinueInstallAtExitRunsOnce)
{
    gLApplicationServices.continueInstallAtExit = [] { Calls().push_back("continue install"); };
    // "1" and "yes" both count as on, while "0" and the empty text count as off.
    const struct {
        const char* setting;
        bool runs;
    } cases[] = {{"1", true}, {"yes", true}, {"0", false}, {"", false}};
    for (const auto& c : cases) {
        Calls().clear();
        ASSERT_TRUE(LUserSettingSetString("Settings", "ContinueInstallAtExit", c.setting));
        {
            // The inner scope ends the delegate's life before the next case. The window must
            // already be gone after applicationWillTerminate, not just after the destructor.
            LAppDelegate delegate(MakeWindow);
            ASSERT_TRUE(delegate.applicationWillFinishLaunching());
            delegate.applicationWillTerminate();
            EXPECT_EQ(delegate.pMainWindow, nullptr);
            EXPECT_EQ(LMainWindow::pInstance, nullptr) << "the window object is gone";
        }
        bool ran = false;
        // The log also holds "window made", so the entry is searched for instead of comparing the
        // whole list.
        for (const std::string& call : Calls()) ran = ran || call == "continue install";
        EXPECT_EQ(ran, c.runs) << c.setting;
        char value[260];
        (void)LUserSettingGetString("Settings", "ContinueInstallAtExit", "", value);
        // A finished install resets the setting to "0", so the next exit does not run it again.
        if (c.runs) EXPECT_STREQ(value, "0") << c.setting;
    }
}

TEST_F(AppDelegateTest, EndsWithTheMainWindowOnly)
{
    VG_REQUIRE_GTK();
    LAppDelegate delegate(MakeWindow);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    // The window gets ready through the main loop, so its state is checked after its log entry
    // appears.
    ASSERT_TRUE(VGTestWaitFor([] { return VGMainLogHas("EvWindowReady"); }));
    EXPECT_TRUE(delegate.pMainWindow->IsWindowVisible());
    EXPECT_FALSE(delegate.applicationShouldTerminateAfterLastWindowClosed()) << "the main window is up";
    // Closing hides the window and keeps the program alive. The quit command below is what lets it
    // end.
    delegate.pMainWindow->SendCommand(kCmdCloseWindow);
    EXPECT_FALSE(delegate.applicationShouldTerminateAfterLastWindowClosed()) << "a hidden window keeps the program";
    delegate.pMainWindow->SendCommand(kCmdQuit);
    EXPECT_TRUE(delegate.applicationShouldTerminateAfterLastWindowClosed());
    (void)LUserSettingDeleteItem("Settings", "FirstRun");
    // Removes the stored window placement so that a later run does not start from this one's.
    for (const char* name : {"X", "Y", "Width", "Height", "Maximized"}) (void)LUserSettingDeleteItem("MainWindow", name);
}

}  // namespace

/*
 * Runs the program's first-start installation: copies the application into the applications folder
 * when asked to, then stores settings and unpacks bundled files.
 * LInstallerRegisterApplicationServices puts the entry points into gLApplicationServices, so they
 * are reached through that table. Install does the copying itself and hands the remaining steps to
 * a thread, which it normally waits for. The bundle path it records in LInstaller is shared state
 * that the exit step reads later.
 */
#include "llib/gtk/install.h"

#include <cstdio>
#include <cstring>

#include "llib/gen/file.h"
#include "llib/gen/install.h"
#include "llib/gen/settings.h"
#include "llib/gen/thread.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/application.h"
#include "llib/unix/components.h"
#include "llib/unix/file.h"
#include "llib/unix/installer.h"

void LInstaller::SetRefString()
{
    char ref[260];
    LApplication::GetRefFromBundleRefTxt(ref);
    (void)LUserSettingSetString("Software", "Ref", ref);
    (void)LSharedSettingSetString("Software", "Ref", ref);
}

bool LInstallerMain()
{
    LInstaller installer;
    if (!LFile::GetUserDataFolderAppSubFolder("Shared", installer.szSharedFolder)) installer.szSharedFolder[0] = 0;
    installer.SetRefString();
    installer._InstallFilesFromBundleInstallFolder();
    LUnixInstallCommon();
    return true;
}

namespace {

class LInstallBackgroundThread : public LThread {
public:
    LInstallBackgroundThread() : LThread("INST") {}
    // Stopped here rather than in the base destructor, because the ThreadFunction override is gone
    // once this destructor has finished.
    ~LInstallBackgroundThread() override { StopThreadNow(); }

protected:
    void ThreadFunction() override { (void)LInstallerMain(); }
};

}  // namespace

// The copy into ~/.local failed: the user is told where the program belongs.
static void LInstallerCopyFailedAlert()
{
    char bundle[260], applications[260];
    if (!LGetBundleFolder(bundle, sizeof bundle)) bundle[0] = 0;
    if (!LInstallerGetApplicationsFolder(applications)) applications[0] = 0;
    const char* slash = strrchr(bundle, '/');
    char caption[600], text[1200];
    snprintf(caption, sizeof caption, "Failed to install %s Version %s", "Vellumgraph Diagram Flowchart Software",
             kLInstallVersion);
    // Only the last path component is named: "/opt/Foo" gives "Foo", and a path without a slash is
    // shown whole.
    snprintf(text, sizeof text, "Please move %s to %s and run.", slash ? slash + 1 : bundle, applications);
    LAlert alert(nullptr, text, caption);
    alert.style = kLAlertStyleCritical;
    (void)alert._Run();
}

bool Install()
{
    // Set before any return, since LInstallerContinueInstallAtExit uses this path even when
    // nothing gets installed.
    if (!LGetBundleFolder(LInstaller::szBundlePath, sizeof LInstaller::szBundlePath)) LInstaller::szBundlePath[0] = 0;
    bool copied = false;
    if (bInstallerShouldRun && !IsAppRunningFromApplicationsFolder()) {
        copied = true;
        if (!InstallAppInApplicationsFolder()) {
            LInstallerCopyFailedAlert();
            return false;
        }
    }
    // bInstallerShouldRun forces the steps below even if LUnixInstallShouldInstall says no.
    if (!LUnixInstallShouldInstall() && !bInstallerShouldRun) return true;

    // Written before the background thread starts, so that the two never write the settings
    // at the same time.
    (void)LUserSettingSetString("Settings", "ContinueInstallAtExit", "1");
    LInstallCommon();
    // The translated editions are disk images of another system: the language page never shows,
    // and the background steps are simply waited for.
    LInstallBackgroundThread thread;
    // Zero means the thread started; on any other result the same steps run on the calling thread.
    if (thread.Start(4) == 0) {
        if (thread.GetStartedSignal().IsSignaled()) (void)thread.GetFinishedSignal().WaitSignal(kLProcessWaitForever);
    } else {
        (void)LInstallerMain();
    }
    // After a copy the program is launched anew and false is returned, as after a failed copy;
    // true means this process was not replaced.
    if (copied) {
        (void)LInstaller().RunTheProgram();
        return false;
    }
    return true;
}

void LInstallerContinueInstallAtExit()
{
    (void)LInstaller::AddToDock(LInstaller::szBundlePath);
}

void LInstallerRegisterApplicationServices()
{
    gLApplicationServices.install = Install;
    gLApplicationServices.installBundledComponents = LComponentInstallAtStartUp;
    gLApplicationServices.continueInstallAtExit = LInstallerContinueInstallAtExit;
}

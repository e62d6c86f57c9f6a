// The program's start on Linux: process set-up, the windowless modes and the run of the
// application object.
#include "llib/gtk/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtk/gtk.h>

#include "llib/gen/childprocess.h"
#include "llib/unix/file.h"
#include "llib/gen/locale.h"
#include "llib/gen/thread.h"
#include "llib/gtk/appdelegate.h"
#include "llib/gtk/debugui.h"
#include "llib/unix/debug.h"
#include "llib/gtk/window.h"
#include "llib/gui/mainwindow.h"

// Takes the process from its raw arguments to the run of the application delegate.
// LApplicationMain first sets up the process and stores the arguments, then lets the windowless
// modes finish the run, and only after that starts the toolkit and the delegate. Steps implemented
// elsewhere are reached through the function pointers in gLApplicationServices, which are tested
// before each call.
extern char** environ;

// Set by "-installer" on the command line, which does not end the run: the normal start goes on
// with this flag raised.
bool bInstallerShouldRun = false;
bool LApplication::bIsLaunchedFromScheduler = false;
static LApplicationServices LApplicationServicesBuiltIn()
{
    LApplicationServices services;
    services.crashHandlerBugReport = LGtkDebugCrashHandlerBugReport;
    return services;
}

LApplicationServices gLApplicationServices = LApplicationServicesBuiltIn();

bool LUnixAppInitCommon(int argc, char** argv)
{
    LDebugThreadDataStartThread("MAIN");
    LUnixAppCopyCommandLineArguments(argc, argv);
    (void)LGetLocale(0);
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        rlim_t wanted = 4096;
        // An unprivileged process cannot raise its soft limit above the hard one, and setrlimit
        // would refuse the whole request. A hard limit of 1024 thus gives 1024, an unlimited one
        // gives 4096.
        if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) wanted = limit.rlim_max;
        limit.rlim_cur = wanted;
        (void)setrlimit(RLIMIT_NOFILE, &limit);
    }
    return true;
}

// True means that the shell was started and waited for; the script's own exit status is not passed
// on.
bool LUnixAppRunLaunchAgentScript(const char* path)
{
    struct stat info;
    // lstat looks at the link itself, so a symbolic link fails the regular-file test below even
    // when its target would pass.
    if (!path || lstat(path, &info) != 0) return false;
    // Only the user's own script runs, and only when nobody else could have changed it.
    if (!S_ISREG(info.st_mode) || info.st_uid != getuid() || (info.st_mode & (S_IWGRP | S_IWOTH))) {
        fprintf(stderr, "Vellumgraph: not running \"%s\": it must be a file of yours that only you can change.\n", path);
        return false;
    }
    char bash[] = "/bin/bash";
    // The argument array wants writable strings, so the path is copied with its final zero. It is
    // one argument of its own, and spaces in it need no quoting.
    std::vector<char> copy(path, path + strlen(path) + 1);
    char* args[] = {bash, copy.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, bash, nullptr, nullptr, args, environ) != 0) return false;
    int status = 0;
    // A signal can interrupt the wait before the child ends; trying again keeps the child from
    // being left unreaped.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// Returns true when the mode has done its work and the process should leave with exitCode; false
// means a normal start, with exitCode untouched. It reads gargc and gargv, so LUnixAppInitCommon
// must have run.
bool LUnixAppRunSpecialMode(int& exitCode)
{
    const char* first = gargc >= 2 ? gargv[1] : nullptr;
    if (!first) return false;
    if (gargc >= 3 && !strcmp(first, "-exe")) {
        exitCode = LProcessAsExeRun(gargv[2]) == 0 ? 0 : 1;
        return true;
    }
    if (gargc >= 3 && !strcmp(first, "-call_launchctl_script")) {
        (void)LUnixAppRunLaunchAgentScript(gargv[2]);
        // The exit code is 0 even if the script was refused or could not start.
        exitCode = 0;
        return true;
    }
    if (gargc >= 3 && !strcmp(first, "-elevated")) {
        exitCode = 1;
        return true;
    }
    if (!strcmp(first, "-installer")) bInstallerShouldRun = true;
    if (gargc == 2 && !strcmp(first, "-crashhandler")) {
        if (gLApplicationServices.crashHandlerBugReport)
            gLApplicationServices.crashHandlerBugReport();
        else
            LMainWindowServiceMissing("the crash report prompt");
        exitCode = 0;
        return true;
    }
    return false;
}

void LApplication::ShowApplication()
{
    LMainWindow* window = LMainWindow::pInstance;
    if (window && window->pNativeWindow && window->IsWindowVisible())
        gtk_window_present(GTK_WINDOW(window->pNativeWindow));
}

void LApplication::GetRefFromBundleRefTxt(char* out)
{
    // The buffer must hold 260 bytes. It is emptied first, so a failure at any later step leaves
    // an empty string.
    out[0] = 0;
    char resources[260];
    if (!LGetBundleResourcesFolder(resources, sizeof resources)) return;
    char path[600];
    snprintf(path, sizeof path, "%s/resources/ref.txt", resources);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    // The lock is not waited for: while another process holds the file exclusively, the result is
    // empty.
    if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
        char buffer[260];
        ssize_t n = read(fd, buffer, sizeof buffer - 1);
        if (n > 0) {
            buffer[n] = 0;
            // Keeps the first line only: "abc\r\n" becomes "abc". Without a line end, strcspn
            // gives the full length and the zero lands on the existing one.
            buffer[strcspn(buffer, "\r\n")] = 0;
            memcpy(out, buffer, strlen(buffer) + 1);
        }
        (void)flock(fd, LOCK_UN);
    }
    close(fd);
}

int LApplicationMain(int argc, char** argv, LMainWindow* (*createMainWindow)())
{
    (void)LUnixAppInitCommon(argc, argv);
    int exitCode = 0;
    // This comes before the toolkit is started, so these modes do not depend on LToolkitInit
    // finding a display.
    if (LUnixAppRunSpecialMode(exitCode)) return exitCode;
    (void)LDebugCrashHandlerInstall();
    if (gLApplicationServices.installBundledComponents)
        gLApplicationServices.installBundledComponents();
    else
        LMainWindowServiceMissing("installing the bundled components");
    if (!LToolkitInit(&argc, &argv)) {
        fprintf(stderr, "Vellumgraph needs a graphical display (DISPLAY or WAYLAND_DISPLAY) to show its window.\n");
        return 1;
    }
    // The toolkit took its own options out: the rest are the program's.
    LUnixAppCopyCommandLineArguments(argc, argv);
    LAppDelegate delegate(createMainWindow);
    return delegate.Run();
}

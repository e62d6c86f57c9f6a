// The program's start: the common process set-up, the special modes of the command line that
// run without a window, and the application object with its delegate and main loop.
#pragma once

class LMainWindow;

// Set by "-installer"; read by the self-installer.
extern bool bInstallerShouldRun;

class LApplication {
public:
    // The program was started by its own launch agent ("-scheduled_launch").
    static bool bIsLaunchedFromScheduler;

    // Brings the program's windows to the front.
    static void ShowApplication();
    // The first line (at most 259 bytes) of "resources/ref.txt" in the resources folder, or "".
    static void GetRefFromBundleRefTxt(char* out /* 260 bytes */);
};

// The calling thread becomes "MAIN", the command line is copied into gargc/gargv, the locale
// is read and the soft limit of open files becomes 4096 (never above the hard limit). The
// file-creation mask stays the user's. Always true.
bool LUnixAppInitCommon(int argc, char** argv);

// Serves the special mode the copied command line asks for: true with the exit code when the
// mode ends the program here ("-exe", "-call_launchctl_script", "-elevated", "-crashhandler");
// "-installer" only raises bInstallerShouldRun.
[[nodiscard]] bool LUnixAppRunSpecialMode(int& exitCode);

// Runs "/bin/bash" with path as its one argument and waits, when path is a regular file that
// belongs to this user and that nobody else may write; true when it ran.
bool LUnixAppRunLaunchAgentScript(const char* path);

// What the start asks of components that other parts add; a missing entry does nothing and
// says so once on the error output.
struct LApplicationServices {
    // The self-installer; false ends the start.
    bool (*install)() = nullptr;
    // Installs the add-on components shipped with the program and sets their permissions.
    void (*installBundledComponents)() = nullptr;
    // The crash-report prompt ("-crashhandler").
    void (*crashHandlerBugReport)() = nullptr;
    // Finishes an install that asked to continue at exit.
    void (*continueInstallAtExit)() = nullptr;
};

extern LApplicationServices gLApplicationServices;

// The whole program: common start, special modes, bundled components, then the application
// object with its delegate, which makes the main window with createMainWindow, until the main
// window has gone. Returns the exit code.
int LApplicationMain(int argc, char** argv, LMainWindow* (*createMainWindow)());

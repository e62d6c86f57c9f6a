// The application delegate: the bridge between the desktop's application object (a
// GtkApplication without D-Bus uniqueness; the program keeps its own single-instance socket)
// and the main window. Main thread only.
#pragma once

struct _GtkApplication;
typedef struct _GtkApplication GtkApplication;

class LMainWindow;

class LAppDelegate {
public:
    typedef LMainWindow* (*MainWindowFactory)();

    explicit LAppDelegate(MainWindowFactory factory);
    ~LAppDelegate();
    LAppDelegate(const LAppDelegate&) = delete;
    LAppDelegate& operator=(const LAppDelegate&) = delete;

    // Makes the application object and runs it until the main window has gone; the exit code.
    int Run();

    // Start-up: the self-installer, then the main window object; false ends the start.
    bool applicationWillFinishLaunching();
    // The main window's start; false ends the program.
    bool applicationDidFinishLaunching();
    bool applicationShouldTerminateAfterLastWindowClosed() const;
    // Finishes a pending install and destroys the main window object.
    void applicationWillTerminate();
    // A later activation (the desktop opens the program again): the main window comes forward
    // unless it is kept hidden.
    void applicationReopen();
    // The session is ending: quits without the close-program sequence; false when the quit was
    // refused (a modal dialog is open, or the user kept the documents).
    bool applicationSessionEnds();

    MainWindowFactory createMainWindow;
    LMainWindow* pMainWindow = nullptr;       // owned from will-finish-launching to will-terminate
    GtkApplication* pApplication = nullptr;   // owned while Run runs
    bool bLaunched = false;
    unsigned int nInhibitCookie = 0;          // the session end held back while the quit was refused
};

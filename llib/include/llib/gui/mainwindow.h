// The base of an application's one main window: its start-up in a fixed order, the program's
// arguments from the command line, the desktop and a second start, the standard commands, the
// caption, the window's size in the settings, and the shutdown order. The application derives
// its main window from LMainWindow. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "llib/gen/stringlong.h"
#include "llib/gtk/dialog.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/resizable.h"
#include "llib/gtk/statusbar.h"
#include "llib/gui/infobar.h"
#include "llib/gui/recentfilelist.h"
#include "llib/gui/tabbedtoolbar.h"

class LMainWindow;
struct LMenuItem;

// The product as the window and its pages name it.
#define kLMainWindowProductName "Vellumgraph"
#define kLMainWindowVendorSuffix " by QNV Software"
// The program's URL scheme, with its colon.
#define kLMainWindowURLScheme "qnv.vellumgraph:"

// Commands of the main window.
enum : int {
    kCmdMainWindowPostInit = 3332,
    kCmdHomePage = 3333,
    kCmdQNVWebPage = 3334,
    kCmdSupportPage = 3336,
    kCmdSendFeedback = 3337,
    kCmdBugReport = 3338,
    kCmdNewsletter = 3340,
    kCmdForum = 3341,
    kCmdHelpIndex = 9020,
    kCmdFacebookPage = 9030,
    kCmdTwitterPage = 9031,
    kCmdAndroidPage = 9033,
    kCmdRecentFileFirst = 9050,
    kCmdRecentFileLast = 9059,
    kCmdCheckForUpdate = 9405,
    kCmdRelatedPrograms = 98,
};
constexpr int kCmdAbout = LFourCharCode("abou");
constexpr int kCmdPreferences = LFourCharCode("pref");
constexpr int kCmdQuit = LFourCharCode("quit");
constexpr int kCmdQuitRetry = LFourCharCode("QtNc");
constexpr int kCmdTerminateRetry = LFourCharCode("TmNc");
constexpr int kCmdCloseWindow = LFourCharCode("clos");
constexpr int kCmdHideApplication = LFourCharCode("hide");
constexpr int kCmdHideOthers = LFourCharCode("hido");
constexpr int kCmdShowAll = LFourCharCode("shal");
constexpr int kCmdMaximize = LFourCharCode("maxi");
constexpr int kCmdMinimize = LFourCharCode("mini");
constexpr int kCmdMinimizeAll = LFourCharCode("mina");
constexpr int kCmdBringAllToFront = LFourCharCode("bfrt");
constexpr int kCmdArrangeInFront = LFourCharCode("frnt");

// The argument record handed from a second start of the program to the running one: the
// count (the program path included) and one zero-terminated slot per argument.
struct CopyData {
    enum : int { kSlots = 128, kSlotSize = 260 };
    int32_t count = 0;
    char args[kSlots][kSlotSize];
};

// Fills record from an argument vector: at most 128 entries; an entry that does not fit its
// slot is left out (its position is not reused by a cut copy) and counted in *refused.
void LCopyDataFromArguments(CopyData& record, int argc, const char* const* argv, int* refused);

// What the main window asks of the parts that other components add: the single-instance
// hand-over, menus, bars, recent files, about box, close sequence, hang detector, scheduler,
// help pages, related programs and the URL-scheme handler. A missing entry does nothing and
// says so once on the error output.
struct LMainWindowServices {
    // True when another copy runs; it has been given this copy's arguments.
    bool (*instanceAlreadyRunning)(LMainWindow& window) = nullptr;
    void (*listenerStart)(LMainWindow& window, const char* productName) = nullptr;
    // Stops the listener and its connection threads, waiting for them.
    void (*listenerStop)(LMainWindow& window) = nullptr;
    // False ends the start.
    bool (*checkOSVersion)(LMainWindow& window, bool required) = nullptr;
    // True: the survey decided that the program ends now.
    bool (*surveyThenQuit)(LMainWindow& window) = nullptr;
    void (*addApplicationMenuItems)(LMainWindow& window) = nullptr;
    // The bars: without an entry the window's own status bar and info bar are set up.
    void (*statusBarInit)(LMainWindow& window) = nullptr;
    void (*infoBarInit)(LMainWindow& window) = nullptr;
    // The height in pixels the info bar takes from the stored window height.
    int (*infoBarHeightAdjustment)(const LMainWindow& window) = nullptr;
    void (*hangDetectorInit)(LMainWindow& window) = nullptr;
    void (*hangDetectorDestroy)(LMainWindow& window) = nullptr;
    void (*recentFileListLoad)(LMainWindow& window) = nullptr;
    void (*recentFileOpen)(LMainWindow& window, int index) = nullptr;
    // The command-usage counters, loaded by the constructor.
    void (*optionsCountLoad)(LMainWindow& window) = nullptr;
    // Run-time statistics, the close-program sequence and the command-usage counters.
    void (*utilDestroy)(LMainWindow& window) = nullptr;
    void (*helpSendFeedback)(LMainWindow& window, const char* text) = nullptr;
    // The maker's page for a name ("+index"), 260 bytes.
    void (*qnvWebPageURL)(char* out, const char* page) = nullptr;
    // The machine description and the latest fault record of a bug report.
    void (*bugReportData)(LStringLongTemplate<char>& machine, LStringLongTemplate<char>& fault) = nullptr;
    void (*checkForVersionUpdate)(LMainWindow& window) = nullptr;
    // The related-programs dialog on a tab, run until it closes.
    void (*suiteDialog)(LMainWindow& window, GtkWidget* parentView, const char* tab) = nullptr;
    bool (*aboutBoxIsOpen)(LMainWindow& window) = nullptr;
    void (*aboutBoxShow)(LMainWindow& window) = nullptr;
    void (*aboutBoxClose)(LMainWindow& window) = nullptr;
    void (*surveyRun)(LMainWindow& window) = nullptr;
    // Removes the survey's scheduled job and schedules it again after seconds.
    void (*surveyReschedule)(LMainWindow& window, int seconds) = nullptr;
    // True when the share-link bar took the command.
    bool (*shareLinkBarCommand)(LMainWindow& window, int id, int detail) = nullptr;
    // Hands a URL of the program's scheme to its handler.
    void (*uriSchemeInvoke)(const char* url) = nullptr;
    // Tells the user that an argument was refused.
    void (*argumentRefused)(LMainWindow& window, const char* message) = nullptr;
};

extern LMainWindowServices gLMainWindowServices;

// Writes once per name that a part of the main window is not available in this build.
void LMainWindowServiceMissing(const char* name);

// The utility part: the close-sequence flag, the product's home page and the start time.
class LMainWindowUtilBase {
public:
    bool bSkipCloseProgramSequence = false;
    char szHomePage[260] = {};         // host and path, no scheme
    char szHomePageEncoded[260] = {};  // the same, URI-encoded
    time_t tStartTime = 0;

    // Opens the micro-blogging network's page with the status text and the product's address;
    // false when nothing was opened.
    bool CmShareTwitter();

    // --- The close-program sequence (mainwindowutil.cpp) ---
    // Run time, the sequence unless skipped, the command-usage counters.
    void EvMainWindowUtilBaseDestroy(GtkWidget* view);
    void MainWindowCloseProgramSequence(GtkWidget* parent);
    // True when the long-term page was opened.
    [[nodiscard]] bool TrackingCheckLongTerm();
    void FirstExitAfterInstallCheck();
    void CheckRateIt(GtkWidget* parent);
    void RateItDialogOpen(GtkWidget* parent);
    // The suggestion page with text (may be empty).
    void CmHelpSendFeedback(const char* text);
};

class LMainWindow : public LMacKeyDialog<LDialog>,
                    public LResizable,
                    public LRecentFileList,
                    public LTabbedToolBar,
                    public LStatusBar {
public:
    LMainWindow();
    ~LMainWindow() override;

    // The one main window, set by the constructor.
    static LMainWindow* pInstance;

    // --- Start-up ---

    // False ends the program.
    [[nodiscard]] bool MainWindowInit();
    [[nodiscard]] bool InitApplication();
    void MainWindowInitCommon();
    void MainWindowPostInit();

    // --- Arguments ---

    // One argument text: a URL of the program's scheme after the first argument goes whole
    // to the scheme's handler, other texts are split and given to EvRunArguments(args, count).
    void EvRunArguments(const char* text);
    void MainWindowReceivedArguments(const CopyData& record);
    // An open-application text waiting for MainWindowPostInit.
    void SetPendingRunArguments(const char* text);

    // --- From the desktop ---

    // The program is opened again: CmOpen, unless "Settings"/"MainWindowShownAtStartup" is
    // "0"; a minimised window comes back all the same.
    void EvReopen();
    // A quit asked by the desktop; at the session's end the close-program sequence is skipped.
    // False when CmExit refused.
    [[nodiscard]] bool EvQuit(bool sessionEnd);
    // SIGTERM (a logout, a service manager): the quit without questions. The documents are
    // closed as they are, unsaved ones keeping their recovery copies, and the program ends as
    // after a quit, so the next start sees no abnormal end. Modal windows are closed first.
    void EvTerminate();
    // Set by EvTerminate: the application closes its documents without asking and keeps their
    // recovery copies.
    bool bEndingWithoutQuestions = false;
    // Hand-overs and arguments received so far: one that comes while the quit questions are
    // up ends the quit, so that what it opened stays open.
    uint64_t nArgumentsReceived = 0;

    // --- Commands and quitting ---

    void Command(int id, int detail) override;
    void CmHelp() override;
    void CmOpen();
    [[nodiscard]] bool CmExit();
    using LMacKeyDialog<LDialog>::Close;
    void Close() override;
    [[nodiscard]] bool CloseTopModalWindow();
    // The content view of another modal window (or the modal window itself when it has no
    // library window), else null.
    GtkWidget* AreOtherModalsOpen() const;
    [[nodiscard]] virtual bool EvWindowShouldClose();
    void MainWindowDestroy();

    // --- Menu bar (mainwindowmenu.cpp) ---

    // A new menu bar holding the application menu.
    void AddApplicationMenuItems();
    // The application's menus from its table, then Window and Help; the window becomes the
    // recent-file list's owner.
    void SetMenu(const LMenuItem* items, unsigned long count, const LKeyToCommandMap* keys, unsigned long keyCount);
    void MenuDeleteItems();
    void AddStandardMenuItems();
    // Items anywhere in the bar, by command.
    void EnableMenuItem(int id, bool enable) override;
    void EnableMenuItemList(const int* ids, bool enable) override;
    void EnableMenuItemRange(int first, int last, bool enable) override;
    void CheckMenuItem(int id, bool checked) override;
    void CheckMenuItem(int first, int last, int checked);
    void CheckMenuRadioItem(int first, int last, int checked) override;
    void SetMenuItemText(int id, const char* text) override;
    void SetMenuItemText(int id, const char* text, unsigned int) override;
    void SetMenuItemText(int id, const char* text, const LKeyToCommandMap* keys, unsigned long keyCount) override;
    void RemoveMenuItem(int id) override;
    void InsertMenuItem(int before, int id, const char* text, unsigned int) override;
    void InsertMenuItemAfter(int after, int id, const char* text, unsigned int);
    void InsertMenuItemSeparator(int before) override;
    void InsertMenuItemSeparator(int before, int) override;
    void SetMenuItemToolTipText(int id, const char* text);
    // The menu bar at the start of the window's title bar, once the title bar exists.
    void PlaceMenuBarInTitleBar();

    // --- Caption and size ---

    void SetCaptionDefaultDocument(const char* document, bool unused);
    void WindowSizeSettingsStore(const char* section) override;
    // The native window is iconified.
    [[nodiscard]] bool IsWindowMiniaturized() const;
    // The window takes the keys: it is the active one, or no window of the program is.
    [[nodiscard]] bool IsWindowKey() const;

    // --- Required of the application ---

    virtual void CmSettings() = 0;
    // entries[0] is the program path (or the product name); count includes it.
    virtual void EvRunArguments(const char* const* args, int count) = 0;
    virtual void EvLoadFile(const char* path) = 0;
    void EvRecentFileOpen(const char* path) override = 0;
    using LRecentFileList::EvRecentFileOpen;
    bool TabbedToolBarToolTipGet(char*, int) override { return false; }
    virtual void EvClipboardChanged() {}
    virtual void EnableMainMenu() {}

    // --- State ---

    LMainWindowUtilBase util;
    LInfoBar<LMainWindow> infoBar;  // above the status bar
    bool bPendingRunArguments = false;
    LStringLongTemplate<char> pendingRunArguments;
    bool bInitialised = false;  // MainWindowInitCommon has run to its end
    unsigned long nKeyMonitor = 0;  // the native window's key handlers
    unsigned long nKeyRelease = 0;
    unsigned long nCloseHandler = 0;  // the native window's close-box handler
    unsigned int nTerminateSource = 0;  // the main loop's SIGTERM watch

private:
    void OpenPage(const char* url);
    void CmBugReport();
    void CmNewsletter();
    void CmMaximize();
    void CmMinimize();
    void CmHideApplication();
    void InstallKeyMonitor();
    void RemoveKeyMonitor();
    void InstallCloseHandler();
    void InstallTerminateHandler();
    void RemoveTerminateHandler();
};

// The related-programs panel: counts the opening ("SuiteUsage"/"oi" with a parent view, "oe"
// without) and runs the panel on tab.
void LQNVSuiteLaunch(GtkWidget* parentView, const char* tab);

// The caption of a main window that shows document (a path or a name).
void LMainWindowCaptionForDocument(char* out /* 260 bytes */, const char* document);

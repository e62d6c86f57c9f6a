// The main-window base on GTK: start-up stages, argument routing, the standard commands,
// quitting and the shutdown order.
#include "llib/gui/mainwindow.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "llib/gen/commandlineparser.h"
#include "llib/gen/locale.h"
#include "llib/gen/scheduler.h"
#include "llib/gen/settings.h"
#include "llib/gen/stringshort.h"
#include "llib/gen/stringtools.h"
#include "llib/gen/urischemehandler.h"
#include "llib/gtk/application.h"
#include "llib/gtk/clipboard.h"
#include "llib/gtk/debugui.h"
#include "llib/gtk/eventqueue.h"
#include "llib/gtk/mainwindowpipe.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/openwebpage.h"
#include "llib/gtk/qnvsuitedialog.h"
#include "llib/gui/mainwindowutil.h"
#include "llib/gui/monitorinfo.h"
#include "llib/qnv/webaddresses.h"
#include "textundo.h"
#include "windowimpl.h"

// The parts built so far fill their entries; the rest stay empty.
static LMainWindowServices LMainWindowServicesBuiltIn()
{
    LMainWindowServices services;
    LMainWindowPipeServicesSet(services);
    LMainWindowMenuServicesSet(services);
    LDebugReportServicesSet(services);
    LMainWindowUtilServicesSet(services);
    return services;
}

// Filled by a function call during static initialisation, so initialisers in other source files
// must not count on its entries being there yet.
LMainWindowServices gLMainWindowServices = LMainWindowServicesBuiltIn();
LMainWindow* LMainWindow::pInstance = nullptr;

void LMainWindowServiceMissing(const char* name)
{
    // Keeps the pointers, not copies, so a name must live as long as the program; LMW_SERVICE
    // passes string literals. Names are compared by text, which limits each one to a single
    // message.
    static std::vector<const char*> told;
    for (const char* t : told)
        if (!strcmp(t, name)) return;
    told.push_back(name);
    fprintf(stderr, "Vellumgraph: %s is not available in this build.\n", name);
}

// A missing service says so and does nothing.
#define LMW_SERVICE(name) (gLMainWindowServices.name ? true : (LMainWindowServiceMissing(#name), false))

// A text setting is set when it is non-empty and does not begin with "0".
static bool LSettingIsOn(const char* section, const char* name, bool absent)
{
    char value[260];
    (void)LUserSettingGetString(section, name, "", value);
    // A missing key and a stored empty string both arrive as empty text, so both give the caller's
    // default. "0" and "05" are off, "1" and "no" are on.
    if (!value[0]) return absent;
    return value[0] != '0';
}

// Packs the arguments into the fixed slots of the record. A skipped argument leaves no gap: if
// entry 1 is too long, entry 2 takes its slot. Arguments beyond kSlots are left out and do not
// count as refused.
void LCopyDataFromArguments(CopyData& record, int argc, const char* const* argv, int* refused)
{
    record.count = 0;
    int dropped = 0;
    for (int i = 0; i < argc && argv && argv[i]; ++i) {
        if (record.count == CopyData::kSlots) break;
        size_t length = strlen(argv[i]);
        // The slot must also hold the closing zero, so a text of exactly kSlotSize characters is
        // already too long.
        if (length >= size_t(CopyData::kSlotSize)) {
            ++dropped;
            continue;
        }
        memcpy(record.args[record.count], argv[i], length + 1);
        ++record.count;
    }
    if (refused) *refused = dropped;
}

void LMainWindowCaptionForDocument(char* out, const char* document)
{
    char suffix[270] = {};
    if (document && document[0]) {
        // Only the part after the last slash or backslash is shown: "/home/plans/tree.x" adds " -
        // tree.x". An empty or null document leaves the suffix empty and the caption ends after
        // the product texts.
        const char* name = document;
        for (const char* p = document; *p; ++p)
            if (*p == '/' || *p == '\\') name = p + 1;
        snprintf(suffix, sizeof suffix, " - %.259s", name);
    }
    // The limit of 259 goes with the 260 byte buffer that SetCaptionDefaultDocument passes; a
    // caller with a smaller buffer would be overrun by a long name.
    LFixedLengthStringWriterTemplate<char> writer(out, 259);
    for (const char* p : {kLMainWindowProductName, kLMainWindowVendorSuffix, static_cast<const char*>(suffix)})
        for (; *p; ++p) writer.Put(*p);
}

// --- Construction ---

LMainWindow::LMainWindow()
{
    infoBar.SetOwner(this);
    util.tStartTime = time(nullptr);
    if (LMW_SERVICE(optionsCountLoad)) gLMainWindowServices.optionsCountLoad(*this);
    (void)LQNVMakeHostPath(util.szHomePage, sizeof util.szHomePage, kLQNVHostMainWeb, "/chart/index.html");
    {
        // Encodes the address just written to szHomePage, so it has to follow that call.
        LFixedLengthStringWriterTemplate<char> writer(util.szHomePageEncoded, sizeof util.szHomePageEncoded - 1);
        for (const char* p = util.szHomePage; *p; ++p) LURIEncodeToWriterDirect(writer, *p);
    }
    pInstance = this;
}

LMainWindow::~LMainWindow()
{
    // The key callbacks carry this object as their data, so they must be off the native window
    // before the object goes.
    RemoveKeyMonitor();
    if (gLMainWindowServices.listenerStop) gLMainWindowServices.listenerStop(*this);
    // MainWindowDestroy may have cleared the handler already, or another one may be set by now;
    // only this window's own registration is taken back. The same goes for pInstance below.
    if (pWindowManager && pWindowManager->resizableHandler() == this) ResizableHandlerSet(nullptr);
    LResizable::pOwnerWindow = nullptr;
    if (pInstance == this) pInstance = nullptr;
}

// --- Start-up ---

bool LMainWindow::MainWindowInit()
{
    // False means the program should not go on: no window has been created at that point and the
    // recent files are not loaded.
    if (!InitApplication()) return false;
    MainWindowInitCommon();
    if (LMW_SERVICE(recentFileListLoad)) gLMainWindowServices.recentFileListLoad(*this);
    return true;
}

bool LMainWindow::InitApplication()
{
    // Without the service the program counts as the first instance and the start continues.
    if (LMW_SERVICE(instanceAlreadyRunning) && gLMainWindowServices.instanceAlreadyRunning(*this)) return false;
    if (gargc >= 2 && gargv[1] && !strcmp(gargv[1], "-scheduled_launch"))
        LApplication::bIsLaunchedFromScheduler = LLaunchd::bIsLaunchedFromScheduler = true;
    if (LMW_SERVICE(listenerStart)) {
        if (gLMainWindowServices.listenerStop) gLMainWindowServices.listenerStop(*this);
        gLMainWindowServices.listenerStart(*this, kLMainWindowProductName);
    }
    // Every distribution this builds on is recent enough: no version floor to test here.
    bool required = LSettingIsOn("Settings", "OSCheckRequired", false);
    // The setting that makes the check required is deleted only after the check has passed, so a
    // refused start finds it still set the next time.
    if (LMW_SERVICE(checkOSVersion) && !gLMainWindowServices.checkOSVersion(*this, required)) return false;
    (void)LUserSettingDeleteItem("Settings", "OSCheckRequired");
    LApplication::ShowApplication();
    if (LMW_SERVICE(surveyThenQuit) && gLMainWindowServices.surveyThenQuit(*this)) return false;
    return true;
}

void LMainWindow::MainWindowInitCommon()
{
    bDarkThemeAllowed = true;
    LRectangle monitor;
    LMonitorInfo::GetMonitorRect(1, monitor);
    // The window starts at the size of the monitor; WindowSizeSettingsRestore further down gives
    // it its real size. The handlers installed later do nothing without pNativeWindow, so creation
    // has to come first.
    CreateCocoaWindow(monitor.right - monitor.left, monitor.bottom - monitor.top,
                      kLWindowStyleTitled | kLWindowStyleClosable | kLWindowStyleMiniaturizable | kLWindowStyleResizable,
                      false, nullptr);
    if (pNativeWindow) LCocoaWindowImplSetLevel(pNativeWindow, kLWindowLevelNormal);
    SetCaptionDefaultDocument("", false);
    if (LMW_SERVICE(addApplicationMenuItems)) gLMainWindowServices.addApplicationMenuItems(*this);
    // The bars are the window's own unless a service takes their place.
    if (gLMainWindowServices.statusBarInit)
        gLMainWindowServices.statusBarInit(*this);
    else
        StatusBarInit(hView, 0);
    // Tested without LMW_SERVICE, because the built-in bar stands in and a message about a missing
    // service would mislead.
    if (gLMainWindowServices.infoBarInit)
        gLMainWindowServices.infoBarInit(*this);
    else
        infoBar.Init();
    if (LMW_SERVICE(hangDetectorInit)) gLMainWindowServices.hangDetectorInit(*this);
    // Posted, not sent: MainWindowPostInit opens the documents named in the arguments, and at this
    // point the window has neither its size nor its enabled controls.
    PostCommand(kCmdMainWindowPostInit);

    // Without a stored size the window fills the monitor; with one, a modest default.
    int storedWidth = LUserSettingGet<int>("MainWindow", "Width", -1);
    int storedHeight = LUserSettingGet<int>("MainWindow", "Height", -1);
    // Sizes are counted in character cells first and turned into pixels below.
    int unitsWide = 125;
    int unitsHigh = 43;
    // -1 stands for a missing entry, and both must be missing for the monitor to be used. A 1920
    // by 1080 monitor at scale 1 gives 1920 / 8 = 240 units across and 1080 / 17 = 63 down; at
    // scale 2, 3840 by 2160 gives the same.
    if (storedWidth == -1 && storedHeight == -1) {
        LRectangle rect;
        LMonitorInfo::GetMonitorRect(hView, rect);
        double scale = GetBackingScaleFactor();
        unitsWide = int((rect.right - rect.left) / scale) / 8;
        unitsHigh = int((rect.bottom - rect.top) / scale) / 17;
    }
    // Adding 0.5 before the cast rounds to the nearest pixel: a character width of 7.5 times 125
    // is 937.5 and becomes 938.
    int defaultWidth = int(fCharWidthPixels * unitsWide + 0.5f);
    int defaultHeight = int(fCharHeightPixels * unitsHigh + 0.5f);
    int minWidth = 0;
    int minHeight = 0;
    // Without a view the minimum stays 0 by 0 and no resize handler is set. Otherwise the window
    // must keep room for 125 by 40 characters, a little less in height than the default of 43.
    if (hView) {
        LResizable::pOwnerWindow = this;
        minWidth = int(fCharWidthPixels * 125 + 0.5f);
        minHeight = int(fCharHeightPixels * 40 + 0.5f);
        nMinWidth = minWidth;
        nMinHeight = minHeight;
        ResizableHandlerSet(this);
        MinimumSizeSet(minWidth, minHeight);
    }
    WindowSizeSettingsRestore("MainWindow", defaultWidth, defaultHeight, minWidth, minHeight, false);
    InitDialog();
    (void)LUserSettingSetString("Settings", "FirstRun", "1");
    EnableControls();
    InstallKeyMonitor();
    InstallCloseHandler();
    InstallTerminateHandler();
    if (pNativeWindow) LCocoaWindowImplSetEnabled(pNativeWindow, true);
    bControlsReady = true;
    (void)RelayoutControls(*this);
    if (LSettingIsOn("Settings", "MainWindowShownAtStartup", true)) ShowWindow(true);
    // Set last, so code that tests it sees a window that has been sized, laid out and, if the
    // setting allows, shown.
    bInitialised = true;
}

void LMainWindow::MainWindowPostInit()
{
    // Pending text takes the place of the command line: when there is some, gargc and gargv are
    // not looked at here.
    if (bPendingRunArguments && !pendingRunArguments.IsEmpty()) {
        // The text is copied and the pending state cleared before the run, so a text that
        // SetPendingRunArguments stores during the run is not wiped afterwards.
        LStringLongTemplate<char> text = pendingRunArguments;
        pendingRunArguments.Clear();
        bPendingRunArguments = false;
        EvRunArguments(text.GetBuffer());
        SendCommand(kCmdWindowReady);
        return;
    }
    bPendingRunArguments = false;
    CopyData* record = new CopyData;
    int refused = 0;
    LCopyDataFromArguments(*record, gargc, gargv, &refused);
    if (refused) {
        char message[260];
        // The singular text has no %d. The extra argument is then ignored, which C allows, so one
        // call serves both forms.
        snprintf(message, sizeof message,
                 refused == 1 ? "One argument is longer than a path can be and was not opened."
                              : "%d arguments are longer than a path can be and were not opened.",
                 refused);
        if (LMW_SERVICE(argumentRefused))
            gLMainWindowServices.argumentRefused(*this, message);
        else
            fprintf(stderr, "Vellumgraph: %s\n", message);
    }
    // The entries handed on point into this record, which is deleted right after the call. A
    // handler that needs an argument later must copy it.
    MainWindowReceivedArguments(*record);
    delete record;
    // Sent after the arguments have been handled, as on the pending path above, so its receivers
    // find their effect in place.
    SendCommand(kCmdWindowReady);
}

// Only stores the text; MainWindowPostInit picks it up. Null or empty text withdraws an earlier
// one, and the command line counts again.
void LMainWindow::SetPendingRunArguments(const char* text)
{
    pendingRunArguments = text ? text : "";
    bPendingRunArguments = !pendingRunArguments.IsEmpty();
}

void LMainWindow::EvReopen()
{
    LCocoaWindowImpl* native = pNativeWindow ? LCocoaWindowImplGet(pNativeWindow) : nullptr;
    // When the setting keeps the window hidden at start, a reopen leaves it hidden too, unless it
    // is minimised.
    if (LSettingIsOn("Settings", "MainWindowShownAtStartup", true) || (native && native->iconified)) CmOpen();
}

bool LMainWindow::EvQuit(bool sessionEnd)
{
    if (sessionEnd) util.bSkipCloseProgramSequence = true;
    // Windows come back before the exit is tried. CmExit gives up while another modal window is
    // open, and the user can then see the one that stands in the way.
    CmOpen();
    return CmExit();
}

// Ends the program without the chance to refuse. It may need several passes: whatever blocks the
// end is asked to close, kCmdTerminateRetry is posted, and the command calls this method again.
// Two stacked dialogs take at least three passes, one for each dialog and one for the end itself.
void LMainWindow::EvTerminate()
{
    // With no view there is no window to end, so a late retry or a second signal stops here.
    if (!hView) return;
    bEndingWithoutQuestions = true;
    util.bSkipCloseProgramSequence = true;
    if (GtkWidget* modal = AreOtherModalsOpen()) {
        // A library dialog closes on its cancel command, a plain one on its response; the end
        // goes on once its modal run has returned.
        if (!CloseTopModalWindow()) {
            // CloseTopModalWindow failed because no library window belongs to the widget. A GTK
            // dialog gets the response its close box would give; another window is hidden, which
            // is enough for AreOtherModalsOpen to pass over it on the next pass.
            GtkWidget* top = gtk_widget_get_toplevel(modal);
            if (GTK_IS_DIALOG(top))
                gtk_dialog_response(GTK_DIALOG(top), GTK_RESPONSE_DELETE_EVENT);
            else
                gtk_widget_hide(top);
        }
        PostCommand(kCmdTerminateRetry);
        return;
    }
    // Inside a clipboard wait's nested loop its callers still use the windows: end after it.
    if (LClipboardIsWaiting()) {
        PostCommand(kCmdTerminateRetry);
        return;
    }
    (void)CmCancel();
    // Unlike in CmExit, the answer of CmCancel is not heeded, and Close is called directly.
    Close();
}

// --- Arguments ---

// The program's URL after the first argument, whole; null when the text carries none.
static const char* LMainWindowSchemeURL(const char* text)
{
    // Skips the first argument, the program's name, with the same rules that split the whole text,
    // so a quoted name with blanks counts as one. The result points into the caller's text and
    // lives no longer than that. The scheme is compared with case.
    LCommandLineArgumentStringExpander first(text);
    if (!first.NextArgument()) return nullptr;
    const char* rest = first.cursor;
    while (*rest && static_cast<unsigned char>(*rest) < '!') ++rest;
    return strncmp(rest, kLMainWindowURLScheme, strlen(kLMainWindowURLScheme)) ? nullptr : rest;
}

static void LMainWindowInvokeScheme(const char* url)
{
    if (gLMainWindowServices.uriSchemeInvoke)
        gLMainWindowServices.uriSchemeInvoke(url);
    else
        LURISchemeHandler::Invoke(url);
}

void LMainWindow::EvRunArguments(const char* text)
{
    if (!text) return;
    if (const char* url = LMainWindowSchemeURL(text)) {
        // A link of the program's scheme stays one piece, blanks and all.
        std::string whole(url);
        while (!whole.empty() && static_cast<unsigned char>(whole.back()) < '!') whole.pop_back();
        LMainWindowInvokeScheme(whole.c_str());
        return;
    }
    std::vector<std::string> args;
    LCommandLineArgumentStringExpander expander(text);
    while (expander.NextArgument()) args.push_back(expander.GetArgument());
    if (args.empty()) return;
    // The pointers are taken once args is complete, because a growing vector moves its strings and
    // would leave earlier pointers dangling. The closing null is not part of the count, as with
    // argv.
    std::vector<const char*> pointers;
    for (const std::string& a : args) pointers.push_back(a.c_str());
    pointers.push_back(nullptr);
    EvRunArguments(pointers.data(), int(args.size()));
}

// Sorts a received argument list, whose entry 0 is the program's name. The name alone brings the
// windows up, a survey switch or a link of the program's scheme as the sole argument is dealt with
// here, and anything else goes to EvRunArguments.
void LMainWindow::MainWindowReceivedArguments(const CopyData& record)
{
    ++nArgumentsReceived;
    int count = record.count;
    // The count is a plain field of the record; the clamp keeps the loop inside the slots whatever
    // number it holds.
    if (count > CopyData::kSlots) count = CopyData::kSlots;
    if (count < 0) count = 0;
    std::vector<const char*> entries;
    for (int i = 0; i < count; ++i) entries.push_back(record.args[i]);
    entries.push_back(nullptr);
    if (count == 1) {
        CmOpen();
        EvRunArguments(entries.data(), 1);
        return;
    }
    if (count == 2 && !strcmp(entries[1], "-surveysched")) {
        // A survey does not start on top of an open modal window; it is put off instead.
        if (!AreOtherModalsOpen()) {
            if (LMW_SERVICE(surveyRun)) gLMainWindowServices.surveyRun(*this);
        } else if (LMW_SERVICE(surveyReschedule)) {
            gLMainWindowServices.surveyReschedule(*this, 120);
        }
        return;
    }
    if (count == 2 && !strncmp(entries[1], kLMainWindowURLScheme, strlen(kLMainWindowURLScheme))) {
        LMainWindowInvokeScheme(entries[1]);
        return;
    }
    EvRunArguments(entries.data(), count);
}

// --- Commands ---

void LMainWindow::OpenPage(const char* url)
{
    // An empty address is a valid way to open nothing: the kCmdQNVWebPage command passes one when
    // its service is missing.
    if (url && url[0]) (void)LOpenWebPage(url);
}

void LMainWindow::CmBugReport()
{
    // Both texts stay empty when the service is missing, and the page is then opened with empty
    // data and rdf fields.
    LStringLongTemplate<char> machine;
    LStringLongTemplate<char> fault;
    if (LMW_SERVICE(bugReportData)) gLMainWindowServices.bugReportData(machine, fault);
    char iid[260];
    (void)LUserSettingGetString("Software", "IID", "", iid);
    char query[8194];
    snprintf(query, sizeof query, "?software=Vellumgraph&version=6.45MAC&iid=%s&data=%s&rdf=%s&appbits=64", iid,
             machine.GetBuffer(), fault.GetBuffer());
    // The 300 bytes above the size of the query are for the host and the path in front of it.
    char url[8194 + 300];
    if (LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/software/bug.html", query)) OpenPage(url);
}

void LMainWindow::CmNewsletter()
{
    // The desktop keeps no default mail account the program could read.
    char query[260];
    snprintf(query, sizeof query, "?software=Vellumgraph&appname=%s&version=6.45MAC", kLMainWindowProductName);
    char url[600];
    if (LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/software/newsletter.html", query)) OpenPage(url);
}

// A minimised window comes back; a hidden one is shown; a visible one is left alone.
void LMainWindow::CmMaximize()
{
    LCocoaWindowImpl* native = pNativeWindow ? LCocoaWindowImplGet(pNativeWindow) : nullptr;
    if (native && native->iconified)
        gtk_window_deiconify(GTK_WINDOW(pNativeWindow));
    else if (pNativeWindow && !IsWindowVisible())
        ShowWindow(true);
}

void LMainWindow::CmMinimize()
{
    LCocoaWindowImpl* native = pNativeWindow ? LCocoaWindowImplGet(pNativeWindow) : nullptr;
    if (native && !native->iconified) gtk_window_iconify(GTK_WINDOW(pNativeWindow));
}

// Every visible window of the program goes to the task bar.
static void LMainWindowMinimizeAll()
{
    // GTK hands over the list but not the windows in it, so g_list_free releases the list alone.
    // Dialogs are top-level windows as well and are minimised with the rest.
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next)
        if (gtk_widget_get_visible(GTK_WIDGET(l->data))) gtk_window_iconify(GTK_WINDOW(l->data));
    g_list_free(windows);
}

// Hiding the application: its windows go to the task bar.
void LMainWindow::CmHideApplication()
{
    LMainWindowMinimizeAll();
    EvHide();
}

// Commands listed in the switch are settled there. Others are tried as a recent file, then by the
// share link bar, and last by the base class, so a new id must not fall into the recent file range
// by accident.
void LMainWindow::Command(int id, int detail)
{
    char url[600];
    switch (id) {
    case kCmdMainWindowPostInit:
        MainWindowPostInit();
        return;
    case kCmdHomePage:
        if (LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/chart/index.html", nullptr)) OpenPage(url);
        return;
    case kCmdQNVWebPage:
        // The service may be missing, and OpenPage must then find an empty text and not an unset
        // buffer.
        url[0] = 0;
        if (LMW_SERVICE(qnvWebPageURL)) gLMainWindowServices.qnvWebPageURL(url, "+index");
        OpenPage(url);
        return;
    case kCmdSupportPage:
        if (LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/chart/support.html", nullptr)) OpenPage(url);
        return;
    case kCmdSendFeedback:
        if (LMW_SERVICE(helpSendFeedback)) gLMainWindowServices.helpSendFeedback(*this, "");
        return;
    case kCmdBugReport:
        CmBugReport();
        return;
    case kCmdNewsletter:
        CmNewsletter();
        return;
    case kCmdForum:
        if (LQNVMakeWebAddress(url, sizeof url, kLQNVHostForum, "/index.php?/forum/171-vellumgraph/", nullptr))
            OpenPage(url);
        return;
    case kCmdHelpIndex:
    case kCmdHelp:
        CmHelp();
        return;
    case kCmdFacebookPage:
        if (LQNVMakeWebAddress(url, sizeof url, kLQNVHostFacebook, "", nullptr)) OpenPage(url);
        return;
    case kCmdTwitterPage:
        if (LQNVMakeWebAddress(url, sizeof url, kLQNVHostTwitter, "", nullptr)) OpenPage(url);
        return;
    case kCmdAndroidPage:
        if (LQNVMakeWebAddress(url, sizeof url, kLQNVHostAndroidStore, "", nullptr)) OpenPage(url);
        return;
    case kCmdCheckForUpdate:
        if (LMW_SERVICE(checkForVersionUpdate)) gLMainWindowServices.checkForVersionUpdate(*this);
        return;
    case kCmdRelatedPrograms:
        LQNVSuiteLaunch(hView, nullptr);
        return;
    // Goes to Close and not to CmExit: CmCancel agreed on the first try and is not asked again.
    case kCmdQuitRetry:
        Close();
        return;
    case kCmdTerminateRetry:
        EvTerminate();
        return;
    case kCmdAbout:
        if (!LMW_SERVICE(aboutBoxShow)) return;
        gLMainWindowServices.aboutBoxShow(*this);
        return;
    case kCmdCloseWindow:
        // Hides the window and leaves the program running, while the close box goes through
        // EvWindowShouldClose and quits.
        ShowWindow(false);
        return;
    case kCmdHideApplication:
        CmHideApplication();
        return;
    case kCmdHideOthers:
    case kCmdShowAll:
        // Other programs' windows are the desktop's business here.
        return;
    case kCmdMaximize:
        CmMaximize();
        return;
    case kCmdMinimize:
        CmMinimize();
        return;
    case kCmdMinimizeAll:
        LMainWindowMinimizeAll();
        return;
    case kCmdBringAllToFront:
    case kCmdArrangeInFront:
        LMainWindowPresentAll();
        return;
    case kCmdCancel:
        // CmExit calls CmCancel a second time, so CmCancel has to bear two calls in a row.
        if (CmCancel()) (void)CmExit();
        return;
    case kCmdQuit:
        (void)CmExit();
        return;
    case kCmdPreferences:
        CmSettings();
        return;
    default:
        break;
    }
    // The service gets an index from 0: the id kCmdRecentFileFirst + 2 opens entry 2, the third
    // file.
    if (id >= kCmdRecentFileFirst && id <= kCmdRecentFileLast) {
        if (LMW_SERVICE(recentFileOpen)) gLMainWindowServices.recentFileOpen(*this, id - kCmdRecentFileFirst);
        return;
    }
    // No LMW_SERVICE here: commands on their way to the base class pass this line, and an absent
    // bar is no reason for a message. A true result means the bar has used the command.
    if (gLMainWindowServices.shareLinkBarCommand && gLMainWindowServices.shareLinkBarCommand(*this, id, detail)) return;
    LMacKeyDialog<LDialog>::Command(id, detail);
}

void LMainWindow::CmHelp()
{
    LMacKeyDialog<LDialog>::CmHelp();
}

void LQNVSuiteLaunch(GtkWidget* parentView, const char* tab)
{
    // Launches with and without a parent view are counted apart. A missing counter reads as 0, so
    // the first launch stores "1", and it is stored before the dialog opens.
    const char* counter = parentView ? "oi" : "oe";
    char text[32];
    snprintf(text, sizeof text, "%d", LUserSettingGet<int>("SuiteUsage", counter, 0) + 1);
    (void)LUserSettingSetString("SuiteUsage", counter, text);
    // The service takes a reference to the main window, so it can be used only while an instance
    // exists; otherwise the built-in dialog runs.
    if (gLMainWindowServices.suiteDialog && LMainWindow::pInstance)
        gLMainWindowServices.suiteDialog(*LMainWindow::pInstance, parentView, tab);
    else
        LQNVSuiteDialogRun(parentView, tab);
}

// --- Showing and quitting ---

void LMainWindow::CmOpen()
{
    CmMaximize();
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        // Windows without this record, such as plain GTK dialogs, give null and are left as they
        // are.
        LCocoaWindowImpl* other = LCocoaWindowImplGet(GTK_WIDGET(l->data));
        if (other && other->iconified) gtk_window_deiconify(GTK_WINDOW(l->data));
    }
    g_list_free(windows);
    LApplication::ShowApplication();
}

// Finds the first visible modal window besides the main one. The result is the window's content
// when a library object belongs to it and the window itself otherwise; CloseTopModalWindow and
// EvTerminate rely on that difference. Null means that none is open.
GtkWidget* LMainWindow::AreOtherModalsOpen() const
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l && !found; l = l->next) {
        GtkWidget* window = GTK_WIDGET(l->data);
        if (window == pNativeWindow || !gtk_widget_get_visible(window) || !gtk_window_get_modal(GTK_WINDOW(window)))
            continue;
        GtkWidget* content = gtk_bin_get_child(GTK_BIN(window));
        found = content && GetThisProperty(content) ? content : window;
    }
    g_list_free(windows);
    return found;
}

bool LMainWindow::CloseTopModalWindow()
{
    GtkWidget* view = AreOtherModalsOpen();
    LWindow* window = view ? GetThisProperty(view) : nullptr;
    if (!window) return false;
    // The cancel is only posted, so true means the window was asked to close, not that it is gone.
    // Callers post themselves a retry and return to the event loop.
    window->PostCommand(kCmdCancel);
    return true;
}

bool LMainWindow::CmExit()
{
    // The checks come first because Close cannot be taken back: it stops the listener at once.
    // False leaves the program running as before.
    if (AreOtherModalsOpen()) return false;
    if (!CmCancel()) return false;
    LCocoaWindowImpl* native = pNativeWindow ? LCocoaWindowImplGet(pNativeWindow) : nullptr;
    // A minimised or hidden window is shown again, so that it is on screen while the closing goes
    // on.
    if ((native && native->iconified) || !IsWindowVisible()) ShowWindow(true);
    Close();
    // True means the quit is under way. Close may have found a modal window and merely posted
    // kCmdQuitRetry.
    return true;
}

bool LMainWindow::EvWindowShouldClose()
{
    return CmExit();
}

void LMainWindow::Close()
{
    // The quit is decided: a later start no longer reaches this instance, which may still ask
    // its closing questions, and so runs as the first instance itself.
    if (LMW_SERVICE(listenerStop)) gLMainWindowServices.listenerStop(*this);
    if (CloseTopModalWindow()) {
        PostCommand(kCmdQuitRetry);
        return;
    }
    // Waiting events are handled while the window and its controls still exist.
    LMacDispatchEvents();
    MainWindowDestroy();
}

// Takes the window down in order: what needs the native window or its size comes before
// DestroyCommon, the services that serve the whole program come after it.
void LMainWindow::MainWindowDestroy()
{
    if (gLMainWindowServices.aboutBoxIsOpen && gLMainWindowServices.aboutBoxIsOpen(*this) &&
        gLMainWindowServices.aboutBoxClose)
        gLMainWindowServices.aboutBoxClose(*this);
    ShowWindow(false);
    ResizableHandlerSet(nullptr);
    LResizable::pOwnerWindow = nullptr;
    // Must run before DestroyCommon, since WindowSizeSettingsStore stores nothing once the window
    // is no longer valid.
    WindowSizeSettingsStore("MainWindow");
    RemoveKeyMonitor();
    // The signal source holds a bare pointer to this object, so it may not outlive the window.
    RemoveTerminateHandler();
    DestroyKeyHandler();
    DestroyCommon();
    if (LMW_SERVICE(utilDestroy)) gLMainWindowServices.utilDestroy(*this);
    // Close has stopped the listener already and the destructor does so again, so the service has
    // to accept repeated stops.
    if (LMW_SERVICE(listenerStop)) gLMainWindowServices.listenerStop(*this);
    if (LMW_SERVICE(hangDetectorDestroy)) gLMainWindowServices.hangDetectorDestroy(*this);
}

// --- Caption and size ---

void LMainWindow::SetCaptionDefaultDocument(const char* document, bool)
{
    char caption[260];
    LMainWindowCaptionForDocument(caption, document);
    SetCaption(caption);
}

bool LMainWindow::IsWindowMiniaturized() const
{
    LCocoaWindowImpl* native = pNativeWindow ? LCocoaWindowImplGet(pNativeWindow) : nullptr;
    return native && native->iconified;
}

bool LMainWindow::IsWindowKey() const
{
    if (!pNativeWindow) return false;
    if (gtk_window_is_active(GTK_WINDOW(pNativeWindow))) return true;
    // With no active window of its own, this one counts as key unless another library window is
    // active. It therefore stays key while a different program is in front, and a plain GTK dialog
    // does not change that.
    bool other = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        GtkWidget* window = GTK_WIDGET(l->data);
        if (window != pNativeWindow && LIsCocoaWindowImpl(window) && gtk_window_is_active(GTK_WINDOW(window))) other = true;
    }
    g_list_free(windows);
    return !other;
}

void LMainWindow::WindowSizeSettingsStore(const char* section)
{
    if (!section || !IsWindowValid()) return;
    // The base class writes the full height first; the lines below read it back and correct it.
    LMacKeyDialog<LDialog>::WindowSizeSettingsStore(section);
    int adjustment = gLMainWindowServices.infoBarHeightAdjustment ? gLMainWindowServices.infoBarHeightAdjustment(*this)
                                                                  : infoBar.GetWindowHeightAjustment();
    if (adjustment == 0) return;
    char text[32];
    // Takes the info bar's share out of the stored height: 800 with an adjustment of 30 is stored
    // as 770. Otherwise the bar's height would be carried into the size restored at the next
    // start.
    snprintf(text, sizeof text, "%d", LUserSettingGet<int>(section, "Height", 0) - adjustment);
    (void)LUserSettingSetString(section, "Height", text);
}

// --- Keys and the close box ---

// The focus of the window is a text field or text view.
static bool LMainWindowTextHasFocus(GtkWidget* native)
{
    GtkWidget* focus = native ? gtk_window_get_focus(GTK_WINDOW(native)) : nullptr;
    return focus && (GTK_IS_ENTRY(focus) || GTK_IS_TEXT_VIEW(focus));
}

// Runs before the window hands the key to its focus: every key goes to the window's key handler
// first, so that a focused control that keeps the keys it does not use (the document view hands
// them to the running operation) cannot hide the shortcuts. Typing into a text field, keys
// without Ctrl, Alt or Super, stays with the field. A key the handler leaves goes on to the focus.
static gboolean LMainWindowKeyMonitor(GtkWidget* native, GdkEventKey* event, gpointer data)
{
    LMainWindow* window = static_cast<LMainWindow*>(data);
    // FALSE lets GTK go on with the key, so it reaches the focus as usual; TRUE ends its handling
    // here.
    if (window->AreOtherModalsOpen()) return FALSE;
    // Shift is not in the mask: Shift+A in a field is typing and stays there, Ctrl+S goes on to
    // the key handler.
    if (LMainWindowTextHasFocus(native) && !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)))
        return FALSE;
    // Undo and redo in a text control with a history of its own go to it.
    if (LTextUndoKeyOf(event) && LTextUndoHistoryOf(gtk_window_get_focus(GTK_WINDOW(native)))) return FALSE;
    LKeyHandler* handler = LKeyHandlerForWindow(*window);
    if (!handler) return FALSE;
    // One callback is connected to both signals, so the event type decides which way the key goes.
    bool taken = event->type == GDK_KEY_PRESS ? handler->HandleKeyPress(event) : handler->HandleKeyRelease(event);
    return taken ? TRUE : FALSE;
}

void LMainWindow::InstallKeyMonitor()
{
    // A second call would connect the callbacks twice and lose the first pair of ids, and a key
    // would then be handled twice.
    if (!pNativeWindow || nKeyMonitor) return;
    nKeyMonitor = g_signal_connect(pNativeWindow, "key-press-event", G_CALLBACK(LMainWindowKeyMonitor), this);
    nKeyRelease = g_signal_connect(pNativeWindow, "key-release-event", G_CALLBACK(LMainWindowKeyMonitor), this);
}

static gboolean LMainWindowOnTerminate(gpointer data)
{
    static_cast<LMainWindow*>(data)->EvTerminate();
    // Keeps the source, so a further SIGTERM calls EvTerminate again. If that call has already
    // removed the source through MainWindowDestroy, the return value has no effect.
    return G_SOURCE_CONTINUE;
}

// SIGTERM is taken on the main loop, where the window can end as a quit does.
void LMainWindow::InstallTerminateHandler()
{
    if (!nTerminateSource) nTerminateSource = g_unix_signal_add(SIGTERM, LMainWindowOnTerminate, this);
}

void LMainWindow::RemoveTerminateHandler()
{
    if (nTerminateSource) g_source_remove(nTerminateSource);
    // Zero marks the source as gone, which makes a second removal harmless and lets
    // InstallTerminateHandler add a new one.
    nTerminateSource = 0;
}

void LMainWindow::RemoveKeyMonitor()
{
    // Runs from MainWindowDestroy and again from the destructor. The ids are zero the second time,
    // and the connection test covers a window that has dropped its handlers by itself.
    for (unsigned long id : {nKeyMonitor, nKeyRelease})
        if (pNativeWindow && id && g_signal_handler_is_connected(pNativeWindow, id)) g_signal_handler_disconnect(pNativeWindow, id);
    nKeyMonitor = 0;
    nKeyRelease = 0;
}

static gboolean LMainWindowOnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    (void)static_cast<LMainWindow*>(data)->EvWindowShouldClose();
    // TRUE keeps GTK from destroying the window by default, whether the quit was accepted or
    // refused; MainWindowDestroy does the closing.
    return TRUE;
}

// The close box asks EvWindowShouldClose instead of the plain window's cancel-and-close.
void LMainWindow::InstallCloseHandler()
{
    if (!pNativeWindow || nCloseHandler) return;
    // Removes the handlers for this signal whose data is pWindowManager and leaves others alone.
    // Handlers run in the order they were connected, so the earlier one would otherwise act before
    // LMainWindowOnDelete.
    g_signal_handlers_disconnect_matched(pNativeWindow, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                         g_signal_lookup("delete-event", GTK_TYPE_WIDGET), 0, nullptr, nullptr,
                                         pWindowManager);
    nCloseHandler = g_signal_connect(pNativeWindow, "delete-event", G_CALLBACK(LMainWindowOnDelete), this);
}

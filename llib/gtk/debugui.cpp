// The crash and hang reporter's user interface on GTK.
#include "llib/gtk/debugui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtk/gtk.h>

#include "llib/gtk/alert.h"
#include "llib/gtk/filepanel.h"
#include "llib/gtk/openwebpage.h"
#include "llib/gui/mainwindow.h"
#include "llib/qnv/webaddresses.h"
#include "llib/unix/debug.h"

namespace {
// Connects the shared crash and hang reporter to GTK: one interface object turns its questions,
// notices, progress and web addresses into calls on the toolkit's dialogs and helpers. Installing
// the interface hands its address to the debug code; the hang detector service does this before it
// starts the detector, and the crash handler entry does it before the report runs. A last function
// fills a main window's service table with the start, stop and bug report functions.
class LGtkDebugReportUserInterface : public LDebugReportUserInterface {
public:
    bool Ask(const char* title, const char* text, const char* button1, const char* button2) override
    {
        LAlert alert(nullptr, text, title);
        alert.style = kLAlertStyleInformational;
        LAlert::CopyText(alert.button1Text, button1);
        LAlert::CopyText(alert.button2Text, button2);
        // Only a result of 1 counts as yes; whatever else ended the alert gives false.
        return alert._Run() == 1;
    }
    void Tell(const char* title, const char* text) override { LAlert::DisplayOkInfo(nullptr, text, title); }
    LProcessResult RunProgressDialog(const char* title, LProcessResult (*job)(LProcessInterface&, void*),
                                     void* data) override
    {
        LGtkFileUserInterface panels;
        return panels.RunProgressDialog(nullptr, title, job, data);
    }
    bool OpenWebPage(const char* address) override { return LOpenWebPage(address); }
    bool BugReportAddress(char* out, size_t size, const char* query) override
    {
        return LQNVMakeWebAddress(out, size, kLQNVHostMainWeb, "/software/bug.html", query);
    }
    bool CrashUploadAddress(char* out, size_t size) override
    {
        return LQNVMakeWebAddress(out, size, kLQNVHostCrashUpload, "/minidumpupload", "");
    }
    // The loop runs on meanwhile, so windows repaint.
    void Pause(unsigned int ms) override
    {
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        // The callback gets the loop as its data, quits it and removes its own timer, so the timer
        // fires once and its id needs no later removal.
        const guint timer = g_timeout_add(ms, [](gpointer l) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
        }, loop);
        g_main_loop_run(loop);
        (void)timer;
        g_main_loop_unref(loop);
    }
};
}  // namespace

void LDebugReportUserInterfaceInstall()
{
    // Static because only the address is handed over: the object has to outlive this call.
    // Installing twice passes the same object again.
    static LGtkDebugReportUserInterface ui;
    LDebugSetReportUserInterface(&ui);
}

static void LDebugHangDetectorInitService(LMainWindow&)
{
    LDebugReportUserInterfaceInstall();
    (void)gLHangDetector.InitAndTest();
}

static void LDebugHangDetectorDestroyService(LMainWindow&)
{
    LDebugHangDetectorDestroy();
}

static void LDebugBugReportDataService(LStringLongTemplate<char>& machine, LStringLongTemplate<char>& fault)
{
    // One byte beyond kLDebugDataSize leaves room for a terminator. The buffer is static and so
    // shared by all calls, which therefore must not overlap.
    static char encoded[kLDebugDataSize + 1];
    LDebugGetMachineDataForBugReport(encoded);
    machine = encoded;
    char record[260];
    LRDFaultGetLatest(record);
    fault = record;
}

void LDebugReportServicesSet(LMainWindowServices& services)
{
    services.hangDetectorInit = LDebugHangDetectorInitService;
    services.hangDetectorDestroy = LDebugHangDetectorDestroyService;
    services.bugReportData = LDebugBugReportDataService;
}

void LGtkDebugCrashHandlerBugReport()
{
    // Only a copy started by the crash handler has a crash to report.
    if (!getenv(kLDebugCrashReportVariable)) {
        fprintf(stderr, "Vellumgraph: -crashhandler is started by the program itself after a crash; there is "
                        "nothing to report.\n");
        return;
    }
    // The report talks to the user through GTK dialogs, so GTK has to be up first. gtk_init_check
    // returns false without a display, where gtk_init would end the process.
    if (!gtk_init_check(nullptr, nullptr)) {
        fprintf(stderr, "Vellumgraph: the crash report needs a graphical display.\n");
        return;
    }
    LDebugReportUserInterfaceInstall();
    LDebugCrashHandlerBugReport();
}

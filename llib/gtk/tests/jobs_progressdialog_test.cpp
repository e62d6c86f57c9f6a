// The modal progress dialog: jobs on the main thread that keep it painting and cancellable,
// its reports and waits, and worker-thread jobs relayed into it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../windowimpl.h"
#include "gtktest.h"
#include "llib/gen/processthread.h"
#include "llib/gtk/processdialog.h"

namespace {

std::string LabelText(LMacWindow& dialog, int id)
{
    GtkWidget* label = LMacWindow::GetControlHandle(dialog.hView, id);
    return label && GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "<none>";
}

GtkWidget* CancelButton(LMacWindow& dialog)
{
    return LMacWindow::GetControlHandle(dialog.hView, kCmdCancel);
}

// Clicks Cancel from the main loop, as the user would, once ready() answers true.
struct CancelClicker {
    LProgressDialog* dialog = nullptr;
    std::function<bool()> ready;
    bool clicked = false;
    guint source = 0;

    void Arm()
    {
        source = g_timeout_add(10, [](gpointer data) -> gboolean {
            CancelClicker* self = static_cast<CancelClicker*>(data);
            if (!self->ready || !self->ready()) return G_SOURCE_CONTINUE;
            if (GtkWidget* button = CancelButton(*self->dialog)) gtk_button_clicked(GTK_BUTTON(button));
            self->clicked = true;
            self->source = 0;
            return G_SOURCE_REMOVE;
        }, this);
    }
    ~CancelClicker()
    {
        if (source) g_source_remove(source);
    }
};

// A job on the main thread that steps until it is stopped (at most 10 s).
struct SteppingJob {
    LProgressDialog* dialog = nullptr;
    int steps = 0;
    int draws = 0;
    bool cancelDisabledWhenStopped = false;
};

}  // namespace

LProcessResult Process(LProcessInterface& job, SteppingJob& record)
{
    gulong handler = g_signal_connect(record.dialog->pNativeWindow, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer count) -> gboolean {
        ++*static_cast<int*>(count);
        return FALSE;
    }), &record.draws);
    LProcessResult result = LProcessResultSuccess;
    const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < end) {
        if (job.IsToStop()) {
            result = LProcessResultStopped;
            break;
        }
        ++record.steps;
        job.SetStatusF(0, "Step %d", record.steps);
        job.SetProgress((record.steps % 100) / 100.0);
        if (job.ProcessWait(10) == LProcessResultStopped) {
            result = LProcessResultStopped;
            break;
        }
    }
    GtkWidget* cancel = CancelButton(*record.dialog);
    record.cancelDisabledWhenStopped = cancel && !gtk_widget_get_sensitive(cancel);
    g_signal_handler_disconnect(record.dialog->pNativeWindow, handler);
    return result;
}

TEST(ProgressDialog, JobInsideRepaintsAndStopsOnCancel)
{
    VG_REQUIRE_GTK();
    VGTestWindow parent;
    parent.Open();
    LProcessDialog<SteppingJob> dialog("Exporting");
    SteppingJob job;
    job.dialog = &dialog;
    dialog.job = &job;
    CancelClicker clicker;
    clicker.dialog = &dialog;
    clicker.ready = [&] { return job.steps >= 5 && job.draws > 0; };
    clicker.Arm();
    EXPECT_TRUE(dialog.Open(parent.hView));
    EXPECT_TRUE(clicker.clicked);
    EXPECT_EQ(dialog.result, LProcessResultStopped);
    EXPECT_GT(job.draws, 0);
    EXPECT_TRUE(job.cancelDisabledWhenStopped);
    // The window is gone after the run.
    EXPECT_EQ(dialog.hView, nullptr);
    EXPECT_TRUE(dialog.IsToStop());
    parent.DestroyCommon();
}

TEST(ProgressDialog, ReportsGoToTheStatusLinesAndTheBar)
{
    VG_REQUIRE_GTK();
    static int begins = 0;
    static int ends = 0;
    begins = ends = 0;
    LMacWindowServices saved = gLMacWindowServices;
    gLMacWindowServices.modalSessionBegin = [] { ++begins; };
    gLMacWindowServices.modalSessionEnd = [] { ++ends; };
    {
        LProcessDialogRunInterface dialog("Sending", nullptr);
        ASSERT_TRUE(dialog.DirectOpen(nullptr));
        EXPECT_EQ(begins, 1);
        struct StatusCase {
            const char* text;
            int line;
            const char* line0;
            const char* line1;
        };
        static const StatusCase kCases[] = {
            {"Connecting", 0, "Connecting", ""},
            {"to the server", 1, "Connecting", "to the server"},
            {"ignored", 2, "Connecting", "to the server"},
            {"Sending", 0, "Sending", "to the server"},
        };
        for (const StatusCase& c : kCases) {
            SCOPED_TRACE(c.text);
            dialog.SetStatus(c.text, c.line);
            EXPECT_EQ(LabelText(dialog, kLProgressDialogStatus0), c.line0);
            EXPECT_EQ(LabelText(dialog, kLProgressDialogStatus1), c.line1);
        }
        GtkWidget* bar = LMacWindow::GetControlHandle(dialog.hView, kLProgressDialogBar);
        ASSERT_TRUE(bar && GTK_IS_PROGRESS_BAR(bar));
        dialog.SetProgress(0.5);
        EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), 0.5);
        dialog.SetProgressIndeterminateOn();
        VGTestPump(250);  // the bar animates meanwhile
        dialog.SetProgressIndeterminateOff();
        EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), 0.5);
        EXPECT_EQ(LabelText(dialog, kLProgressDialogNotice), "Vellumgraph by QNV Software");
        // The progress window cannot be closed from its title bar.
        EXPECT_FALSE(LCocoaWindowImplGetStyleMask(dialog.pNativeWindow) & kLWindowStyleClosable);
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog.pNativeWindow)));

        // Cancel of the caller-driven dialog closes the window at once.
        EXPECT_FALSE(dialog.IsToStop());
        gtk_button_clicked(GTK_BUTTON(CancelButton(dialog)));
        EXPECT_EQ(dialog.hView, nullptr);
        EXPECT_TRUE(dialog.IsToStop());
        EXPECT_EQ(dialog.ProcessWait(1000), LProcessResultStopped);
        EXPECT_EQ(ends, 1);
    }
    // Closing again when the object goes is harmless.
    EXPECT_EQ(ends, 1);
    gLMacWindowServices = saved;
}

TEST(ProgressDialog, WaitsEndOnSignalStopOrTimeOut)
{
    VG_REQUIRE_GTK();
    LProcessDialogRunInterface dialog("Waiting", nullptr);
    ASSERT_TRUE(dialog.DirectOpen(nullptr));
    LSignalObject signal;
    LSignalObjectGroup empty;
    LSignalObjectGroup group;
    group.entries[0] = {signal.fdRead, POLLIN, 0};
    group.count = 1;

    gint64 start = g_get_monotonic_time();
    EXPECT_EQ(dialog.ProcessWait(0), LProcessResultSuccess);
    EXPECT_EQ(dialog.ProcessWaitSignal(signal, 0), LProcessResultFailure);
    EXPECT_EQ(dialog.ProcessWaitSignal(signal, 60), LProcessResultFailure);
    EXPECT_EQ(dialog.ProcessWaitSignalObjectGroup(empty, 60), LProcessResultFailure);
    EXPECT_EQ(dialog.ProcessWait(60), LProcessResultSuccess);
    EXPECT_GE(g_get_monotonic_time() - start, 170 * 1000);

    // A signal raised by a worker ends the wait without waiting for the time-out.
    std::thread raiser([&] {
        g_usleep(50 * 1000);
        signal.Set();
    });
    start = g_get_monotonic_time();
    EXPECT_EQ(dialog.ProcessWaitSignal(signal, 20000), LProcessResultSuccess);
    EXPECT_LT(g_get_monotonic_time() - start, 10 * G_USEC_PER_SEC);
    raiser.join();
    EXPECT_EQ(dialog.ProcessWaitSignalObjectGroup(group, 20000), LProcessResultSuccess);
    EXPECT_TRUE(group.entries[0].revents & POLLIN);
    EXPECT_TRUE(signal.IsSignaled());  // waiting never consumes the signal

    // A stop already requested wins over everything.
    dialog.stop = true;
    EXPECT_EQ(dialog.ProcessWait(0), LProcessResultStopped);
    EXPECT_EQ(dialog.ProcessWaitSignal(signal, 1000), LProcessResultStopped);
    EXPECT_EQ(dialog.ProcessWaitSignalObjectGroup(group, 1000), LProcessResultStopped);
    dialog.DirectClose(nullptr);
}

// --- Worker-thread jobs inside the dialog ---

namespace {

// Runs on the worker: reports, optionally waits for the cancel, then reports again.
struct WorkerJob {
    bool waitForCancel = false;
    std::atomic<bool> sawStop{false};
};

// Runs on the main thread inside the dialog: hands WorkerJob to a worker thread.
struct RelayJob {
    WorkerJob* worker = nullptr;
};

// Records every status and error the dialog receives; errors are answered at once.
template <class T>
class RecordingDialog : public LProcessDialog<T> {
public:
    explicit RecordingDialog(const char* caption) : LProcessDialog<T>(caption) {}
    std::vector<std::string> log;
    void SetStatus(const char* text, int line) override
    {
        log.push_back(std::to_string(line) + " " + text);
        LProcessDialog<T>::SetStatus(text, line);
    }
    void SetError(const char* text) override
    {
        log.push_back(std::string("error ") + text);
        LProcessDialog<T>::SetError(text);
    }
    virtual ~RecordingDialog() {}
};

}  // namespace

LProcessResult Process(LProcessInterface& job, WorkerJob& record)
{
    job.SetStatus("Decoding", 0);
    job.SetProgress(0.5);
    if (record.waitForCancel) {
        record.sawStop = job.ProcessWaitUntilStopped() == LProcessResultStopped;
        // Slow to stop: the dialog says so meanwhile.
        g_usleep(200 * 1000);
        job.SetStatus("late report", 0);
        job.SetError("late error");
        return LProcessResultSuccess;
    }
    job.SetErrorF("The picture %s is damaged.", "photo.dng");
    return LProcessResultFailure;
}

LProcessResult Process(LProcessInterface& job, RelayJob& record)
{
    LProcessThreadData<WorkerJob> data;
    data.job = record.worker;
    return Process(job, data);
}

TEST(ProgressDialogWorker, ErrorTextOfTheJobReachesTheDialogsAlert)
{
    VG_REQUIRE_GTK();
    RecordingDialog<RelayJob> dialog("Importing");
    WorkerJob worker;
    RelayJob relay;
    relay.worker = &worker;
    dialog.job = &relay;
    // Answers the alert like the user: notes its texts and presses "Continue".
    struct AlertAnswer {
        std::string headline, message, button;
    } answer;
    guint source = g_timeout_add(20, [](gpointer data) -> gboolean {
        AlertAnswer* seen = static_cast<AlertAnswer*>(data);
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
            if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
            gchar* text = nullptr;
            gchar* secondary = nullptr;
            g_object_get(item->data, "text", &text, "secondary-text", &secondary, nullptr);
            seen->headline = text ? text : "";
            seen->message = secondary ? secondary : "";
            g_free(text);
            g_free(secondary);
            // The alert's buttons answer 1, 2, 3 in the order shown.
            GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(item->data), 1);
            if (button) seen->button = gtk_button_get_label(GTK_BUTTON(button));
            gtk_dialog_response(GTK_DIALOG(item->data), 1);
        }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
    }, &answer);
    EXPECT_TRUE(dialog.Open(nullptr));
    g_source_remove(source);
    EXPECT_EQ(dialog.result, LProcessResultFailure);
    const std::vector<std::string> expected = {"0 Decoding", "error The picture photo.dng is damaged."};
    EXPECT_EQ(dialog.log, expected);
    EXPECT_EQ(answer.headline, "Importing");
    EXPECT_EQ(answer.message, "The picture photo.dng is damaged.");
    EXPECT_EQ(answer.button, "Continue");
}

TEST(ProgressDialogWorker, CancelShowsWaitingAndDropsLaterReports)
{
    VG_REQUIRE_GTK();
    RecordingDialog<RelayJob> dialog("Importing");
    WorkerJob worker;
    worker.waitForCancel = true;
    RelayJob relay;
    relay.worker = &worker;
    dialog.job = &relay;
    CancelClicker clicker;
    clicker.dialog = &dialog;
    clicker.ready = [&] { return LabelText(dialog, kLProgressDialogStatus0) == "Decoding"; };
    clicker.Arm();
    EXPECT_TRUE(dialog.Open(nullptr));
    EXPECT_TRUE(clicker.clicked);
    EXPECT_TRUE(worker.sawStop);
    EXPECT_EQ(dialog.result, LProcessResultStopped);
    const std::vector<std::string> expected = {"0 Decoding", "0 Waiting for the process to stop"};
    EXPECT_EQ(dialog.log, expected);
    // Nothing queued by the worker turns up later.
    VGTestPump(100);
    EXPECT_EQ(dialog.log, expected);
}

// --- Modal sessions and parents ---

namespace {
class ModalInterface : public LMacProcessInterfaceModal {
public:
    explicit ModalInterface(LMacWindow* target) : LMacProcessInterfaceModal(target) {}
    ~ModalInterface() {}
};
}  // namespace

TEST(ModalInterface, TwoInterfacesOverOneWindowShareItsSession)
{
    VG_REQUIRE_GTK();
    LProcessDialogRunInterface dialog("First", nullptr);
    ASSERT_TRUE(dialog.DirectOpen(nullptr));
    ASSERT_NE(dialog.session, nullptr);
    {
        ModalInterface page(&dialog);
        page.ModalSessionBegin();
        EXPECT_FALSE(page.IsToStop());
        EXPECT_EQ(page.session, dialog.session);
        page.ModalSessionStop();
        EXPECT_TRUE(page.IsToStop());
        // The dialog's own session goes on.
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog.pNativeWindow)));
        EXPECT_FALSE(dialog.IsToStop());
    }
    GtkWidget* native = GTK_WIDGET(g_object_ref(dialog.pNativeWindow));
    dialog.DirectClose(nullptr);
    EXPECT_EQ(dialog.session, nullptr);
    g_object_unref(native);
}

TEST(ModalInterface, NoSessionForAClosingOrDetachedWindow)
{
    VG_REQUIRE_GTK();
    struct SessionCase {
        const char* what;
        bool closing;
        bool detach;
    };
    static const SessionCase kCases[] = {
        {"closing", true, false},
        {"detached", false, true},
    };
    for (const SessionCase& c : kCases) {
        SCOPED_TRACE(c.what);
        VGTestWindow window;
        window.Open(false);
        window.bClosing = c.closing;
        if (c.detach) gtk_container_remove(GTK_CONTAINER(window.pNativeWindow), window.hView);
        ModalInterface job(&window);
        job.ModalSessionBegin();
        EXPECT_EQ(job.session, nullptr);
        EXPECT_TRUE(job.IsToStop());
        EXPECT_EQ(job.ProcessWait(1000), LProcessResultStopped);
        window.bClosing = false;
        if (!c.detach) window.DestroyCommon();
    }
    ModalInterface none(nullptr);
    none.ModalSessionBegin();
    EXPECT_TRUE(none.IsToStop());
}

TEST(ProgressDialog, WithoutAParentItStandsOverTheCurrentModalWindow)
{
    VG_REQUIRE_GTK();
    LProcessDialogRunInterface first("First", nullptr);
    ASSERT_TRUE(first.DirectOpen(nullptr));
    EXPECT_EQ(first.parentWindow, nullptr);
    {
        LProcessDialogRunInterface second("Second", nullptr);
        ASSERT_TRUE(second.DirectOpen(nullptr));
        EXPECT_EQ(second.parentView, first.hView);
        EXPECT_EQ(second.parentWindow, static_cast<LMacWindow*>(&first));
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(second.pNativeWindow)), GTK_WINDOW(first.pNativeWindow));
    }
    first.DirectClose(nullptr);
}

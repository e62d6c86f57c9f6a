// The modal progress dialog: jobs on the main thread that keep it painting and cancellable,
// its reports and waits, and worker-thread jobs relayed into it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../windowimpl.h"
#include "gtktest.h"
#include "llib/gen/processthread.h"
#include "llib/gtk/processdialog.h"
#include "llib/gtk/resizable.h"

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
    // While this is empty the timer goes on polling and clicks nothing.
    std::function<bool()> ready;
    bool clicked = false;
    // Nonzero while the timer is installed; the destructor relies on that.
    guint source = 0;

    // Polls every 10 ms from the main loop, so it runs only while the job or wait under test lets
    // the loop run. The timer keeps a pointer to this object, which therefore must stay where it
    // is until the click or its destruction.
    void Arm()
    {
        source = g_timeout_add(10, [](gpointer data) -> gboolean {
            CancelClicker* self = static_cast<CancelClicker*>(data);
            if (!self->ready || !self->ready()) return G_SOURCE_CONTINUE;
            if (GtkWidget* button = CancelButton(*self->dialog)) gtk_button_clicked(GTK_BUTTON(button));
            self->clicked = true;
            // Returning G_SOURCE_REMOVE ends the timer, so the id is cleared first; the destructor
            // would otherwise remove a source that no longer exists.
            self->source = 0;
            return G_SOURCE_REMOVE;
        }, this);
    }
    ~CancelClicker()
    {
        // A test that ends before the click still has the timer running, with a pointer to an
        // object that is going away.
        if (source) g_source_remove(source);
    }
};

// A job on the main thread that steps until it is stopped (at most 10 s).
struct SteppingJob {
    // Has to be set before the job runs: Process uses it to count the window's draws and to find
    // the Cancel button.
    LProgressDialog* dialog = nullptr;
    int steps = 0;
    int draws = 0;
    bool cancelDisabledWhenStopped = false;
};

}  // namespace

// Ends in one of three ways: IsToStop answers true, ProcessWait reports the stop, or 10 s pass and
// the result stays a success. A test that expects a stop therefore fails instead of hanging when
// Cancel has no effect.
LProcessResult Process(LProcessInterface& job, SteppingJob& record)
{
    gulong handler = g_signal_connect(record.dialog->pNativeWindow, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer count) -> gboolean {
        ++*static_cast<int*>(count);
        // FALSE lets GTK go on drawing; TRUE would end the signal here and leave the window
        // unpainted.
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
        // The bar starts over every 100 steps: step 150 shows 0.5.
        job.SetProgress((record.steps % 100) / 100.0);
        // The job occupies the main thread, so these waits are where the main loop gets to paint
        // the window and deliver the click on Cancel.
        if (job.ProcessWait(10) == LProcessResultStopped) {
            result = LProcessResultStopped;
            break;
        }
    }
    GtkWidget* cancel = CancelButton(*record.dialog);
    // Read while the dialog still exists; by the time Open returns its window is gone.
    record.cancelDisabledWhenStopped = cancel && !gtk_widget_get_sensitive(cancel);
    // The handler writes into the job's record, so it is taken off before the job returns.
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
    // Cancel comes only after five steps and a draw, so a job that never let the window paint
    // would run into its 10 s end and not be reported as stopped.
    clicker.ready = [&] { return job.steps >= 5 && job.draws > 0; };
    clicker.Arm();
    // True says that the dialog ran, not that the job succeeded; how the job ended is in result.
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
    // The service callbacks capture nothing, so the counters are static. They are reset below
    // because they survive a repeated run.
    static int begins = 0;
    static int ends = 0;
    begins = ends = 0;
    // The services are global to the program. The copy is put back at the end, so later tests do
    // not call these counters.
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
        // The animation must not lose the progress set before it; the bar returns to 0.5.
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
        // With the window closed there is nothing left to wait for, so the wait reports the stop.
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
    // The group's entries are poll records: the descriptor to watch, the events asked for and,
    // after the wait, the events that came.
    group.entries[0] = {signal.fdRead, POLLIN, 0};
    group.count = 1;

    gint64 start = g_get_monotonic_time();
    // Running out of time is a success for a plain wait, which had nothing else to wait for, and a
    // failure for a wait on a signal. An empty group counts as a signal that never comes.
    EXPECT_EQ(dialog.ProcessWait(0), LProcessResultSuccess);
    EXPECT_EQ(dialog.ProcessWaitSignal(signal, 0), LProcessResultFailure);
    EXPECT_EQ(dialog.ProcessWaitSignal(signal, 60), LProcessResultFailure);
    EXPECT_EQ(dialog.ProcessWaitSignalObjectGroup(empty, 60), LProcessResultFailure);
    EXPECT_EQ(dialog.ProcessWait(60), LProcessResultSuccess);
    // Three of the waits last 60 ms, 180 ms in all; the bound of 170 ms leaves room for timers
    // that end slightly early. A wait that returned at once would fall below it.
    EXPECT_GE(g_get_monotonic_time() - start, 170 * 1000);

    // A signal raised by a worker ends the wait without waiting for the time-out.
    std::thread raiser([&] {
        g_usleep(50 * 1000);
        signal.Set();
    });
    start = g_get_monotonic_time();
    EXPECT_EQ(dialog.ProcessWaitSignal(signal, 20000), LProcessResultSuccess);
    // Half of the 20 s time-out: the signal comes after about 50 ms, so even a slow machine stays
    // well below, and a wait that missed it does not.
    EXPECT_LT(g_get_monotonic_time() - start, 10 * G_USEC_PER_SEC);
    raiser.join();
    // Succeeds without a new Set, because the wait before it left the signal raised.
    EXPECT_EQ(dialog.ProcessWaitSignalObjectGroup(group, 20000), LProcessResultSuccess);
    EXPECT_TRUE(group.entries[0].revents & POLLIN);
    EXPECT_TRUE(signal.IsSignaled());  // waiting never consumes the signal

    // A stop already requested wins over everything.
    dialog.stop = true;
    EXPECT_EQ(dialog.ProcessWait(0), LProcessResultStopped);
    // The signal is still raised here and would give a success if the stop were not looked at
    // first.
    EXPECT_EQ(dialog.ProcessWaitSignal(signal, 1000), LProcessResultStopped);
    EXPECT_EQ(dialog.ProcessWaitSignalObjectGroup(group, 1000), LProcessResultStopped);
    dialog.DirectClose(nullptr);
}

// --- Worker-thread jobs inside the dialog ---

namespace {

// Runs on the worker: reports, optionally waits for the cancel, then reports again.
struct WorkerJob {
    bool waitForCancel = false;
    // Written on the worker and read by the test on the main thread, hence atomic.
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

// Without waitForCancel the job fails with an error text. With it the job waits for the stop,
// sends two reports that come too late and returns a success, so a test can tell whether the
// dialog's result follows the stop or the job's own answer.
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

// Wrapping the job in LProcessThreadData selects another Process overload, which runs it on a
// worker and passes its reports on to this interface. The wrapper lives on the stack of this call.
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
    // The alert comes up while Open has not yet returned, so the test cannot answer it in line. A
    // timer in the main loop looks for it instead.
    guint source = g_timeout_add(20, [](gpointer data) -> gboolean {
        AlertAnswer* seen = static_cast<AlertAnswer*>(data);
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
            // The progress window is a toplevel too; message dialogs that are visible are the ones
            // to answer.
            if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
            gchar* text = nullptr;
            gchar* secondary = nullptr;
            // g_object_get hands out copies of both strings, which are freed below.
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
        // The list belongs to the caller, the windows in it do not, so the list alone is freed.
        g_list_free(windows);
        // The timer keeps looking until the test removes it after the run, since the alert may not
        // be up yet on the first passes.
        return G_SOURCE_CONTINUE;
    }, &answer);
    EXPECT_TRUE(dialog.Open(nullptr));
    g_source_remove(source);
    EXPECT_EQ(dialog.result, LProcessResultFailure);
    const std::vector<std::string> expected = {"0 Decoding", "error The picture photo.dng is damaged."};
    // The error appears once and with its name filled in, so the formatted text crossed from the
    // worker to the dialog complete.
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
    // Cancelling is held back until the first report is visible. An earlier click could make the
    // dialog drop "Decoding", and the log below would depend on timing.
    clicker.ready = [&] { return LabelText(dialog, kLProgressDialogStatus0) == "Decoding"; };
    clicker.Arm();
    EXPECT_TRUE(dialog.Open(nullptr));
    EXPECT_TRUE(clicker.clicked);
    EXPECT_TRUE(worker.sawStop);
    // The worker itself returned a success; the stop decides.
    EXPECT_EQ(dialog.result, LProcessResultStopped);
    // The second entry is the dialog's own, shown while the worker sleeps for 200 ms. "late
    // report" and "late error" are missing because they were sent after the stop.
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

// A session belongs to the window, while being stopped belongs to the interface: ending the page's
// part makes the page answer IsToStop but leaves the dialog modal and running.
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
    // The extra reference keeps the native window alive through the close; it is given back at the
    // end.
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
        // Taking the view out of its native window is what makes the second case detached.
        if (c.detach) gtk_container_remove(GTK_CONTAINER(window.pNativeWindow), window.hView);
        ModalInterface job(&window);
        job.ModalSessionBegin();
        EXPECT_EQ(job.session, nullptr);
        EXPECT_TRUE(job.IsToStop());
        // Without a session the wait must not sleep for its 1000 ms but report the stop, so that a
        // job started on such a window ends.
        EXPECT_EQ(job.ProcessWait(1000), LProcessResultStopped);
        // The flag was raised by hand for the test and is lowered again before the window is
        // really closed.
        window.bClosing = false;
        if (!c.detach) window.DestroyCommon();
    }
    // No window at all is treated like a closing one: no session, and a stop from the start.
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
        // No parent was passed, so the second dialog took the first one's view by itself.
        EXPECT_EQ(second.parentView, first.hView);
        EXPECT_EQ(second.parentWindow, static_cast<LMacWindow*>(&first));
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(second.pNativeWindow)), GTK_WINDOW(first.pNativeWindow));
    }
    first.DirectClose(nullptr);
}

// --- Layout, waits ended by Cancel, parents laying out ---

TEST(ProgressDialog, ControlsStandWhereTheLayoutPutsThem)
{
    VG_REQUIRE_GTK();
    LProcessDialogRunInterface dialog("Layout", nullptr);
    ASSERT_TRUE(dialog.DirectOpen(nullptr));
    // The window's units come from its dialog font: 8 x 17 give 440 x 128, 8 x 16 give 440 x 120.
    const double ux = dialog.fCharWidthPixels, uy = dialog.fCharHeightPixels;
    ASSERT_EQ(ux, 8);
    // The expected sizes below are known for these two font heights, so with another font the test
    // ends here.
    ASSERT_TRUE(uy == 16 || uy == 17) << uy;
    // Rounds halves up, which is enough because the values here are positive.
    auto round = [](double v) { return int(v + 0.5); };
    const int W = 440, H = uy == 17 ? 128 : 120;
    // At a height of 17 these are 16, 21, 10 and 6; at 16 they are 15, 20, 9 and 6. The bar's top,
    // T + 2 * line + gap, is then 68 or 64.
    const int T = round(0.94 * uy), line = round(1.23 * uy), gap = round(0.59 * uy), bar = round(0.35 * uy);
    int w = 0, h = 0;
    dialog.GetClientSize(w, h);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    // Left edge 16, icon 64, text column at 90 and 334 wide.
    struct Place {
        int id, x, y, w, h;
    };
    const Place kPlaces[] = {
        {kLProgressDialogIcon, 16, T, 64, 64},
        {kLProgressDialogStatus0, 90, T, 334, line},
        {kLProgressDialogStatus1, 90, T + line, 334, line},
        {kLProgressDialogBar, 90, T + 2 * line + gap, 334, bar},
    };
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.id);
        int x = -1, y = -1, cw = -1, ch = -1;
        dialog.GetControlPixels(p.id, x, y, cw, ch);
        EXPECT_EQ(x, p.x);
        EXPECT_EQ(y, p.y);
        EXPECT_EQ(cw, p.w);
        EXPECT_EQ(ch, p.h);
    }
    int x = -1, y = -1, cw = -1, ch = -1;
    dialog.GetControlPixels(kLProgressDialogNotice, x, y, cw, ch);
    EXPECT_EQ(x, 90);
    // The notice is placed from the bottom edge, with the same margin T as at the top: 128 - 16 -
    // 21 = 91, or 120 - 15 - 20 = 85.
    EXPECT_EQ(y, H - T - line);
    EXPECT_EQ(ch, line);
    EXPECT_GT(cw, 100);
    // Cancel stands at the bottom right, inside the window.
    dialog.GetControlPixels(kCmdCancel, x, y, cw, ch);
    EXPECT_GT(x, W / 2);
    EXPECT_GT(y, H / 2);
    EXPECT_LE(x + cw, W);
    EXPECT_LE(y + ch, H);
    // This dialog asked for no extra line, so the control must not exist, not merely be hidden.
    EXPECT_EQ(LMacWindow::GetControlHandle(dialog.hView, kLProgressDialogExtraLine), nullptr);
    dialog.DirectClose(nullptr);
}

TEST(ProgressDialog, CancelEndsALongWaitAtOnce)
{
    VG_REQUIRE_GTK();
    struct WaitCase {
        const char* what;
        bool onSignal;
        bool clickFirst;  // the click is pending before the wait begins
    };
    static const WaitCase kCases[] = {
        {"plain wait, click in the wait's first pass", false, true},
        {"plain wait, click while it sleeps", false, false},
        {"signal wait, click while it sleeps", true, false},
    };
    for (const WaitCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The dialog is given no job; the waits are called on it directly.
        LProcessDialog<SteppingJob> dialog("Waiting");
        ASSERT_TRUE(dialog.DirectOpen(nullptr));
        LSignalObject never;
        CancelClicker clicker;
        clicker.dialog = &dialog;
        if (c.clickFirst) {
            // An idle source is ready as soon as the loop runs, so this click arrives in the
            // wait's first pass. The clicker's own source id stays 0, so its destructor has
            // nothing to remove.
            g_idle_add([](gpointer data) -> gboolean {
                CancelClicker* self = static_cast<CancelClicker*>(data);
                gtk_button_clicked(GTK_BUTTON(CancelButton(*self->dialog)));
                self->clicked = true;
                return G_SOURCE_REMOVE;
            }, &clicker);
        } else {
            // Ready at once, but the timer needs 10 ms to fire, by which time the wait is asleep.
            clicker.ready = [] { return true; };
            clicker.Arm();
        }
        const gint64 start = g_get_monotonic_time();
        // 1 is the stop; the 10 s time-out would give 0 (2 for the signal).
        const LProcessResult result = c.onSignal ? dialog.ProcessWaitSignal(never, 10000) : dialog.ProcessWait(10000);
        EXPECT_EQ(result, LProcessResultStopped);
        EXPECT_TRUE(clicker.clicked);
        // Half of the 10 s time-out separates a wait ended by the click from one that ran out.
        EXPECT_LT(g_get_monotonic_time() - start, 5 * G_USEC_PER_SEC);
        EXPECT_TRUE(dialog.IsToStop());
        dialog.DirectClose(nullptr);
    }
}

TEST(ProgressDialog, WaitsEndByWhatHappened)
{
    VG_REQUIRE_GTK();
    LProcessDialogRunInterface dialog("Waiting", nullptr);
    ASSERT_TRUE(dialog.DirectOpen(nullptr));
    LSignalObject raised, quiet;
    raised.Set();
    // A signal already raised answers in the first pass: far inside the time-out.
    const gint64 start = g_get_monotonic_time();
    EXPECT_EQ(dialog.ProcessWaitSignal(raised, 10000), LProcessResultSuccess);
    LSignalObjectGroup group;
    // The quiet signal comes first, so the wait has to look beyond the first entry to find the
    // raised one.
    group.entries[0] = {quiet.fdRead, POLLIN, 0};
    group.entries[1] = {raised.fdRead, POLLIN, 0};
    group.count = 2;
    EXPECT_EQ(dialog.ProcessWaitSignalObjectGroup(group, 10000), LProcessResultSuccess);
    EXPECT_LT(g_get_monotonic_time() - start, 5 * G_USEC_PER_SEC);
    // The group's records tell which descriptor rose.
    EXPECT_FALSE(group.entries[0].revents & POLLIN);
    EXPECT_TRUE(group.entries[1].revents & POLLIN);
    // A worker's signal after 50 ms ends a 5 s wait with 0, not by its time-out (2).
    LSignalObject late;
    std::thread raiser([&] {
        g_usleep(50 * 1000);
        late.Set();
    });
    EXPECT_EQ(dialog.ProcessWaitSignal(late, 5000), LProcessResultSuccess);
    raiser.join();
    dialog.DirectClose(nullptr);
}

namespace {

// A resizable window whose layout tries to run a job in a progress dialog.
class LayingOutWindow : public VGTestWindow, public LResizable {
public:
    // Opened and result start with the values a refused run must not leave behind, so the test
    // cannot pass if the layout was never called.
    bool opened = true;
    bool ran = false;
    LProcessResult result = LProcessResultSuccess;
    // Runs inside the window's layout and tries to open a modal dialog over that same window. The
    // outcome is kept in the fields because the caller gets nothing back.
    void LayoutControls(int, int) override
    {
        LProcessDialog<SteppingJob> dialog("During layout");
        SteppingJob job;
        job.dialog = &dialog;
        dialog.job = &job;
        opened = dialog.Open(hView);
        ran = job.steps > 0;
        result = dialog.result;
    }
    virtual ~LayingOutWindow() {}
};

}  // namespace

TEST(ProgressDialog, RefusedWhileTheParentLaysOutItsControls)
{
    VG_REQUIRE_GTK();
    LayingOutWindow window;
    window.Open();
    window.bControlsReady = true;
    ASSERT_TRUE(window.RelayoutControls(window));
    EXPECT_FALSE(window.opened);
    EXPECT_FALSE(window.ran);
    // A refused dialog reports a failure, so a caller that looks only at the result does not take
    // the job as done.
    EXPECT_EQ(window.result, LProcessResultFailure);
    // Afterwards the window takes modal runs again.
    EXPECT_TRUE(window.bNotResizing);
    LProcessDialogRunInterface dialog("After layout", window.hView);
    EXPECT_TRUE(dialog.DirectOpen(window.hView));
    dialog.DirectClose(window.hView);
    window.DestroyCommon();
}

// The count goes 1 when the dialog opens, 2 when the page joins, 1 when the page stops and 0 when
// the dialog closes. It reaches 1 from 0 just once, so the bar greys a single time.
TEST(ModalInterface, TwoInterfacesTakeTheMenuCountOnceEach)
{
    VG_REQUIRE_GTK();
    static int held = 0;
    static int greyings = 0;
    held = greyings = 0;
    LMacWindowServices saved = gLMacWindowServices;
    // The main menu's count: the bar greys when it becomes 1.
    gLMacWindowServices.modalSessionBegin = [] {
        if (++held == 1) ++greyings;
    };
    gLMacWindowServices.modalSessionEnd = [] {
        if (held > 0) --held;
    };
    {
        LProcessDialogRunInterface dialog("First", nullptr);
        ASSERT_TRUE(dialog.DirectOpen(nullptr));
        ModalInterface page(&dialog);
        page.ModalSessionBegin();
        EXPECT_EQ(page.session, dialog.session);
        EXPECT_EQ(held, 2);
        EXPECT_EQ(greyings, 1);
        page.ModalSessionStop();
        page.ModalSessionStop();  // a second stop releases nothing more
        // Checked while the dialog still holds its own count: a second release by the page would
        // show as 0 here, whereas after the close the floor at zero would hide it.
        EXPECT_EQ(held, 1);
        dialog.DirectClose(nullptr);
        EXPECT_EQ(held, 0);
    }
    EXPECT_EQ(greyings, 1);
    gLMacWindowServices = saved;
}

TEST(ProgressDialog, IconIsTheNumberedPictureWhenItIsThere)
{
    VG_REQUIRE_GTK();
    // A resources folder of our own holding picture 669, a plain 128 x 128 square.
    char root[] = "/tmp/vg-icon-XXXXXX";
    // mkdtemp replaces the X's in the array itself, so root is the real folder name from here on.
    ASSERT_NE(mkdtemp(root), nullptr);
    const std::string folder = std::string(root) + "/resources/png";
    ASSERT_EQ(g_mkdir_with_parents(folder.c_str(), 0700), 0);
    cairo_surface_t* square = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 128);
    cairo_t* cr = cairo_create(square);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(square, (folder + "/669.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(square);
    const char* previous = getenv("VELLUMGRAPH_RESOURCES");
    // The value is copied because setenv below may invalidate the pointer from getenv. Afterwards
    // the pointer serves only to tell whether the variable was set.
    const std::string saved = previous ? previous : "";
    struct IconCase {
        const char* what;
        const char* resources;
        GtkImageType type;
    };
    const IconCase kCases[] = {
        {"our picture", root, GTK_IMAGE_SURFACE},
        {"picture missing: the icon theme stands in", "/no/such/resources", GTK_IMAGE_ICON_NAME},
    };
    for (const IconCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Set before the dialog is created, so that its icon is looked up in this row's folder.
        setenv("VELLUMGRAPH_RESOURCES", c.resources, 1);
        LProcessDialogRunInterface dialog("Icon", nullptr);
        ASSERT_TRUE(dialog.DirectOpen(nullptr));
        GtkWidget* icon = LMacWindow::GetControlHandle(dialog.hView, kLProgressDialogIcon);
        ASSERT_TRUE(icon && GTK_IS_IMAGE(icon));
        EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(icon)), c.type);
        if (c.type == GTK_IMAGE_SURFACE) {
            cairo_surface_t* shown = nullptr;
            // g_object_get returns the surface with a reference for the caller, which is released
            // below.
            g_object_get(icon, "surface", &shown, nullptr);
            ASSERT_NE(shown, nullptr);
            // The file is 128 wide and the icon's place 64, so the picture was scaled down to fit.
            EXPECT_EQ(cairo_image_surface_get_width(shown), 64);
            cairo_surface_destroy(shown);
        }
        dialog.DirectClose(nullptr);
    }
    // An unset variable and an empty one are different states, so a variable that was not set
    // before is removed and not set to "".
    if (previous)
        setenv("VELLUMGRAPH_RESOURCES", saved.c_str(), 1);
    else
        unsetenv("VELLUMGRAPH_RESOURCES");
    const std::string remove = std::string("rm -rf '") + root + "'";
    ASSERT_EQ(system(remove.c_str()), 0);
}

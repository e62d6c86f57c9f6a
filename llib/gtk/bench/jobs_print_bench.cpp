// The modal job interface's costs (one stop test; Cancel to the job's result for a job that
// polls every millisecond and for a signal wait) and the print path: 50 pages of a fixed drawing
// spooled through the print-to-file printer against the same pages drawn straight onto a cairo
// PDF surface.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cairo-pdf.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtk/gtk.h>

#include "llib/gen/thread.h"
#include "llib/gtk/print.h"
#include "llib/gtk/processdialog.h"
#include "../tests/print_testing.h"

namespace {

using Clock = std::chrono::steady_clock;

// The dialogs here are driven from outside: their own job does nothing.
struct IdleJob {};

double PeakMegabytes()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// --- Stop tests and Cancel ---

// Presses Cancel from the main loop after a short while and notes when.
struct LateCancel {
    LProgressDialog* dialog;
    Clock::time_point pressed;
    static gboolean Press(gpointer data)
    {
        LateCancel* self = static_cast<LateCancel*>(data);
        if (GtkWidget* button = LMacWindow::GetControlHandle(self->dialog->hView, kCmdCancel)) {
            self->pressed = Clock::now();
            gtk_button_clicked(GTK_BUTTON(button));
        }
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

LProcessResult Process(LProcessInterface&, IdleJob&)
{
    return LProcessResultSuccess;
}

static void BM_IsToStop(benchmark::State& state)
{
    if (!LToolkitInit(nullptr, nullptr)) {
        state.SkipWithError("no display");
        return;
    }
    LProcessDialog<IdleJob> dialog("Stop tests");
    if (!dialog.DirectOpen(nullptr)) {
        state.SkipWithError("no dialog");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(dialog.IsToStop());
    dialog.DirectClose(nullptr);
}
BENCHMARK(BM_IsToStop);

// Time from the press of Cancel to the job's seeing it: a job polling every 1 ms (range 0) and a
// job waiting on a signal that never rises (range 1).
static void BM_CancelToResult(benchmark::State& state)
{
    if (!LToolkitInit(nullptr, nullptr)) {
        state.SkipWithError("no display");
        return;
    }
    const bool signalWait = state.range(0) == 1;
    for (auto _ : state) {
        LProcessDialog<IdleJob> dialog("Cancel");
        if (!dialog.DirectOpen(nullptr)) {
            state.SkipWithError("no dialog");
            return;
        }
        LateCancel cancel = {&dialog, {}};
        g_timeout_add(20, &LateCancel::Press, &cancel);
        LSignalObject never;
        if (signalWait) {
            (void)dialog.ProcessWaitSignal(never, 60000);
        } else {
            while (!dialog.IsToStop()) (void)dialog.ProcessWait(1);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - cancel.pressed).count();
        state.SetIterationTime(seconds);
        dialog.DirectClose(nullptr);
    }
}
BENCHMARK(BM_CancelToResult)->Arg(0)->Arg(1)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

// --- Print path ---

namespace {

constexpr int kPages = 50;

void DrawFixedPage(cairo_t* cr, int page)
{
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < 40; ++i) {
        cairo_set_source_rgb(cr, (i % 5) / 5.0, 0.3, 1 - (i % 7) / 7.0);
        cairo_rectangle(cr, 20 + (i % 8) * 65, 40 + (i / 8) * 120, 55, 80);
        cairo_stroke(cr);
        cairo_move_to(cr, 24 + (i % 8) * 65, 60 + (i / 8) * 120);
        char label[32];
        snprintf(label, sizeof label, "%d.%d", page, i);
        cairo_show_text(cr, label);
    }
}

class FixedPages : public LPrintFunction {
public:
    Clock::time_point started;
    bool Print(LPrintSurface& surface) override
    {
        started = Clock::now();
        for (int p = 0; p < kPages; ++p) {
            if (surface.StartPage() != 0) return false;
            DrawFixedPage(surface.paintContext.cg, p);
            if (surface.EndPage() != 0) return false;
        }
        return true;
    }
};

void AnswerPrintDialog(GtkPrintUnixDialog* dialog, void*)
{
    GtkDialog* d = reinterpret_cast<GtkDialog*>(dialog);
    const gint64 end = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    for (;;) {
        const bool ready = VGPrintDialogOnFilePrinter(dialog);
        if (ready || g_get_monotonic_time() > end) {
            gtk_dialog_response(d, ready ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
            return;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
}

std::string ScratchFile(const char* name)
{
    char folder[] = "/tmp/vg-print-bench-XXXXXX";
    if (!mkdtemp(folder)) return std::string();
    return std::string(folder) + "/" + name;
}

}  // namespace

// Seconds from the first page drawn to the file written; the dialog is not counted.
static void BM_PrintPathFiftyPages(benchmark::State& state)
{
    if (!LToolkitInit(nullptr, nullptr)) {
        state.SkipWithError("no display");
        return;
    }
    const std::string file = ScratchFile("spooled.pdf");
    VGPrintToFile(file);
    LPrintSetDialogShownHook(&AnswerPrintDialog, nullptr);
    for (auto _ : state) {
        FixedPages pages;
        LPrintSettings request;
        request.paperSize = kLPaperSizeA4;
        if (!LPrinter::PrintToPrinterWithSettingsV(nullptr, request, pages)) {
            state.SkipWithError("not printed");
            break;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - pages.started).count();
        state.SetIterationTime(seconds);
        state.counters["s/page"] = seconds / kPages;
        // An existing file would make the dialog ask before replacing it.
        unlink(file.c_str());
    }
    LPrintSetDialogShownHook(nullptr, nullptr);
    state.counters["peak MB"] = PeakMegabytes();
}
BENCHMARK(BM_PrintPathFiftyPages)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_StraightPdfFiftyPages(benchmark::State& state)
{
    const std::string file = ScratchFile("straight.pdf");
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 595, 842);
        cairo_t* cr = cairo_create(surface);
        for (int p = 0; p < kPages; ++p) {
            DrawFixedPage(cr, p);
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["s/page"] = seconds / kPages;
    }
    state.counters["peak MB"] = PeakMegabytes();
}
BENCHMARK(BM_StraightPdfFiftyPages)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

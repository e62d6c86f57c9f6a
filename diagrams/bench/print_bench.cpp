// Printing and its preview over a diagram of 5,000 rectangles: one redraw of the preview's page,
// and 100 tile pages printed through the print dialog to the print-to-file printer, against the
// PDF export of the same 100 pages in the same run (time and file size of both).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

#include "../../llib/gtk/tests/print_testing.h"
#include "brush.h"
#include "dialogs/printpreviewview.h"
#include "documentmanager.h"
#include "documentview.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/print.h"
#include "llib/gtk/window.h"
#include "symbollib.h"
#include "benchtoolkit.h"
#include "ui.h"
#include "ui_export.h"

namespace {

// 5,000 rectangles over 10 x 10 Letter-landscape tiles (269 x 206 mm each).
struct PrintScene {
    PrintScene() : window(nullptr)
    {
        // The factories looked up in the loop below come from the library, so it is initialised
        // first.
        KDSymbolLibrary::Init();
        KDDocumentManager& document = *window.editor.document;
        document.SetPaperSize(18);
        for (int i = 0; i < 5000; ++i) {
            KDSymbol* s = KDSymbolLibrary::GetFactory(0, i % 5)->CreateSymbol();
            s->SetHalfSize(Vec2<float>(8, 5));
            // Fills rows of 72: i = 4999 lands in column 31, row 69 (integer division). The
            // furthest centres are x = 10 + 37.3 * 71 = 2658.3 and y = 10 + 29.4 * 69 = 2038.6.
            // With half sizes 8 and 5 the grid ends at 2666.3 by 2043.6, inside the 2690 by 2060
            // that ten tiles span each way, yet reaching into the last column and row of tiles.
            s->vPosition = Vec2<float>(10 + 37.3f * float(i % 72), 10 + 29.4f * float(i / 72));
            // The pointer is overwritten next, so the brush the symbol came with has to be freed
            // here or it would leak.
            delete s->pFillBrush;
            // 37 and 256 share no factor, so the first channel runs through 256 different values
            // before repeating; i = 1 gives 37 << 8 = 9472.
            s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(uint16_t((i * 37 % 256) << 8), 0x8000, 0xC000));
            // Append takes the address of a KDObject pointer, and a KDSymbol** does not convert to
            // that, hence the local.
            KDObject* o = s;
            document.Append(&o, 1, nullptr);
        }
        window.editor.UpdateDocument();
    }
    KDDocumentWindow window;
};

// Built on the first call and then shared, so a benchmark must leave the document as it found it
// for the next one.
PrintScene& Scene()
{
    static PrintScene scene;
    return scene;
}

class SizedPreview : public KDPrintPreviewView {
public:
    // The inherited size is set directly, so Prepaint can be called without the view being laid
    // out in a window. The base takes view before document, as here.
    SizedPreview(KDDocumentView* view, KDDocument* document, int w, int h) : KDPrintPreviewView(view, document)
    {
        width = w;
        height = h;
    }
};

// Gives -1 when the file can't be read by stat, which keeps a missing file distinct from an empty
// one in the bytes counter.
long FileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? long(info.st_size) : -1;
}

std::string BenchFile(const char* name)
{
    const char* cache = getenv("XDG_CACHE_HOME");
    return std::string(cache ? cache : "/tmp") + "/" + name;
}

void BM_PreviewRedrawOnePage(benchmark::State& state)
{
    // Checked before Scene() is first called, because building the scene creates a document
    // window.
    if (!VGBenchToolkitReady()) {
        state.SkipWithError("no display");
        return;
    }
    KDEditor& editor = Scene().window.editor;
    SizedPreview preview(editor.view, editor.document, 1000, 760);
    preview.fit = state.range(0) != 0;
    // Same pixel size as the preview above; change the two together.
    LImageBuffer picture(LImageFormat(B8G8R8A8, 1000, 760, false), true);
    for (auto _ : state) {
        LImageBufferPainterDirect surface(picture);
        preview.Prepaint(surface.context);
    }
}
BENCHMARK(BM_PreviewRedrawOnePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Answers the print dialog with OK once the file printer is chosen.
void AnswerDialog(GtkPrintUnixDialog* dialog, void*)
{
    // The monotonic clock counts microseconds, so this allows 20 seconds and is unaffected by
    // changes to the system time.
    const gint64 bound = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    bool ready = VGPrintDialogOnFilePrinter(dialog);
    while (!ready && g_get_monotonic_time() < bound) {
        // Runs the main loop by hand so the dialog can go on with its pending work; TRUE sleeps
        // until there is an event instead of spinning.
        g_main_context_iteration(nullptr, TRUE);
        ready = VGPrintDialogOnFilePrinter(dialog);
    }
    // The dialog is answered in both cases, so a printer that never became ready does not leave it
    // open waiting for a user.
    gtk_dialog_response(GTK_DIALOG(dialog), ready ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
}

void BM_PrintHundredPages(benchmark::State& state)
{
    if (!VGBenchToolkitReady()) {
        state.SkipWithError("no display");
        return;
    }
    KDEditor& editor = Scene().window.editor;
    const std::string file = BenchFile("vg-print-bench.pdf");
    VGPrintToFile(file);
    // The hook outlives this function unless cleared, so it is reset after the loop.
    LPrintSetDialogShownHook(AnswerDialog, nullptr);
    const int pages = KDPrintPageCount(editor);
    long bytes = 0;
    for (auto _ : state) {
        // An existing file would make the dialog ask before replacing it.
        state.PauseTiming();
        unlink(file.c_str());
        state.ResumeTiming();
        if (!KDPrintDocument(editor, true, nullptr, nullptr)) state.SkipWithError("print failed");
        // The job has gone once the call returns; its file is complete.
        state.PauseTiming();
        bytes = FileSize(file);
        state.ResumeTiming();
    }
    LPrintSetDialogShownHook(nullptr, nullptr);
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(bytes);
    unlink(file.c_str());
}
// The count is fixed at three, as for the export below, instead of being left to the library's
// minimum run time.
BENCHMARK(BM_PrintHundredPages)->Unit(benchmark::kMillisecond)->Iterations(3);

// Stands in for the user interface during export: alerts go to stderr and nothing waits for an
// answer.
class BenchHost : public KDExportHost {
public:
    KDDocumentWindow* ExportDocumentWindow() override { return &Scene().window; }
    void ExportTabText(char* text) override { text[0] = 0; }
    void ExportShowDone(bool) override {}
    void ExportAlert(const char* text, const char*, int64_t) override { fprintf(stderr, "alert: %s\n", text); }
    LProcessResult ExportRunJob(const char*, const std::function<LProcessResult(LProcessInterface&)>& job) override
    {
        LProcessInterfaceVoid silent;
        // Runs on the calling thread, so the job has ended by the time its result is returned.
        return job(silent);
    }
    bool ExportVariant(const char*, const char*) override { return false; }
};

void BM_ExportSameHundredPages(benchmark::State& state)
{
    BenchHost host;
    const std::string file = BenchFile("vg-print-bench-export.pdf");
    for (auto _ : state) KDExportPDF(host, file.c_str(), false);
    state.counters["pages"] = KDPrintPageCount(Scene().window.editor);
    // Read after the last run and before the unlink, so it is the size of the final export.
    state.counters["bytes"] = double(FileSize(file));
    unlink(file.c_str());
}
BENCHMARK(BM_ExportSameHundredPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

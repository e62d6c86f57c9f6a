// Start to main window on screen: the program's whole start (process set-up, toolkit,
// application object, main window with its stored size) in a fresh process, against a
// ten-line toolkit program that maps an empty window, measured in the same run. The child
// runs without network: nothing on the default start path asks for one.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "llib/gtk/application.h"
#include "llib/gui/mainwindow.h"

extern char** environ;

namespace {

const char kModeVariable[] = "VG_STARTUP_BENCH_MODE";

// The main window ends the program as soon as it is ready (shown and its start done).
class BenchMainWindow : public LMainWindow {
public:
    void CmSettings() override {}
    void EvRunArguments(const char* const*, int) override {}
    using LMainWindow::EvRunArguments;
    void EvLoadFile(const char*) override {}
    void EvRecentFileOpen(const char*) override {}
    void LayoutControls(int, int) override {}
    void EvWindowReady() override { PostCommand(kCmdQuit); }
};

LMainWindow* MakeBenchWindow()
{
    return new BenchMainWindow;
}

// The ten-line program: an empty window, ended when it is mapped.
int PlainToolkitProgram()
{
    if (!gtk_init_check(nullptr, nullptr)) return 2;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                         gtk_main_quit();
                         return FALSE;
                     }),
                     nullptr);
    gtk_widget_show(window);
    gtk_main();
    return 0;
}

// A child started by the benchmarks runs its mode before the benchmark program starts.
struct ChildMode {
    ChildMode()
    {
        const char* mode = getenv(kModeVariable);
        if (!mode) return;
        // No network here, where that is allowed: the start must not need one.
        (void)unshare(CLONE_NEWNET);
        if (!strcmp(mode, "plain")) _exit(PlainToolkitProgram());
        char name[] = "vellumgraph";
        char* argv[] = {name, nullptr};
        // The main window's settings stay in the scratch folder the parent gave.
        _exit(LApplicationMain(1, argv, MakeBenchWindow));
    }
} gChildMode;

bool RunChild(const char* mode, const std::string& config)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "XDG_CONFIG_HOME=", 16)) env.push_back(*e);
    env.push_back(std::string(kModeVariable) + "=" + mode);
    env.push_back("XDG_CONFIG_HOME=" + config);
    // Leak reports at the child's end are not what is measured.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    gint status = 0;
    if (!g_spawn_sync(nullptr, argv, envp.data(), G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, nullptr, nullptr,
                      &status, nullptr))
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartToWindow(benchmark::State& state, const char* mode)
{
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    char folder[] = "/tmp/vg-startup-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    for (auto _ : state) {
        if (!RunChild(mode, folder)) {
            state.SkipWithError("the child did not reach its window");
            break;
        }
    }
    std::string command = std::string("rm -rf '") + folder + "'";
    (void)system(command.c_str());
}

}  // namespace

static void BM_StartToMainWindowMapped(benchmark::State& state)
{
    StartToWindow(state, "program");
}
BENCHMARK(BM_StartToMainWindowMapped)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

static void BM_PlainToolkitWindowMapped(benchmark::State& state)
{
    StartToWindow(state, "plain");
}
BENCHMARK(BM_PlainToolkitWindowMapped)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

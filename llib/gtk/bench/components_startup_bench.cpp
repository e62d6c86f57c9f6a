// Start to main window on screen with the installer's start-up steps in place: the shipped
// components, their permissions and the install check, with 200 files in the components folder
// against an empty one, measured in the same run. Each start is a fresh process without network.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "llib/gtk/application.h"
#include "llib/gtk/install.h"
#include "llib/gui/mainwindow.h"

// The benchmark binary plays two parts. As the parent it runs the measurements and starts
// /proc/self/exe again for each program start; as the child, told apart by an environment
// variable, it runs the application in place of the benchmarks. The environment carries the mode
// and the scratch home folder to the child, and the exit status is the one result that comes back.
extern char** environ;

namespace {

const char kComponentsModeVariable[] = "VG_COMPONENTS_BENCH_MODE";

// Ends the program once its window is ready.
class ComponentsBenchWindow : public LMainWindow {
public:
    void CmSettings() override {}
    void EvRunArguments(const char* const*, int) override {}
    using LMainWindow::EvRunArguments;
    void EvLoadFile(const char*) override {}
    void EvRecentFileOpen(const char*) override {}
    void LayoutControls(int, int) override {}
    // The parent waits for the child to exit, so a measured start also contains the shutdown that
    // this command begins.
    void EvWindowReady() override { PostCommand(kCmdQuit); }
};

// The work sits in the constructor of a global object, so it runs before main. In the parent the
// variable is not set and the constructor returns at once.
struct ComponentsChildMode {
    ComponentsChildMode()
    {
        if (!getenv(kComponentsModeVariable)) return;
        (void)unshare(CLONE_NEWNET);
        LInstallerRegisterApplicationServices();
        char name[] = "vellumgraph";
        char* argv[] = {name, nullptr};
        // _exit ends the child here, so the benchmark's main is not reached and no exit handlers
        // or global destructors run.
        _exit(LApplicationMain(1, argv, [] { return static_cast<LMainWindow*>(new ComponentsBenchWindow); }));
    }
} gComponentsChildMode;

bool RunStart(const std::string& home)
{
    std::vector<std::string> env;
    // The inherited HOME and XDG_ entries are left out, so that the ones added below are the only
    // ones the child finds.
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "HOME=", 5) && strncmp(*e, "XDG_", 4)) env.push_back(*e);
    env.push_back(std::string(kComponentsModeVariable) + "=1");
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    env.push_back("XDG_CACHE_HOME=" + home + "/cache");
    // In an AddressSanitizer build a leak report could change the exit status by which the start
    // is judged.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    // These pointers lead into the strings of env, so env must be complete before this loop and
    // stay unchanged until the spawn returns.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    gint status = 0;
    if (!g_spawn_sync(nullptr, argv, envp.data(), G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, nullptr, nullptr,
                      &status, nullptr))
        return false;
    // A child ended by a signal counts as failed, as does one with a non-zero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartWithComponents(benchmark::State& state, int files)
{
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    char folder[] = "/tmp/vg-components-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string home = folder;
    // This lies under the XDG_DATA_HOME that RunStart hands to the child.
    const std::string components = home + "/data/Vellumgraph/Components";
    std::filesystem::create_directories(components);
    for (int i = 0; i < files; ++i) std::ofstream(components + "/component" + std::to_string(i)) << "x";
    // The first start installs; the measured ones are later starts.
    if (!RunStart(home)) state.SkipWithError("the first start did not reach its window");
    // After a SkipWithError above, this loop makes no passes, but the folder is still removed
    // below.
    for (auto _ : state) {
        if (!RunStart(home)) {
            state.SkipWithError("the start did not reach its window");
            break;
        }
    }
    std::error_code ignored;
    // The overload with an error code does not throw when a file cannot be removed.
    std::filesystem::remove_all(home, ignored);
}

}  // namespace

static void BM_StartWith200Components(benchmark::State& state)
{
    StartWithComponents(state, 200);
}
// The work happens in a child process, which this process's CPU time would not show, so wall-clock
// time is used.
BENCHMARK(BM_StartWith200Components)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

static void BM_StartWithNoComponents(benchmark::State& state)
{
    StartWithComponents(state, 0);
}
BENCHMARK(BM_StartWithNoComponents)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The single-instance hand-over, end to end: a later start of the program with one document
// until the running instance (this process) has its EvRunArguments call, against the same
// record sent by a bare Python socket client, measured in the same run.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "llib/gtk/mainwindowpipe.h"

namespace {

class BenchMainWindow : public LMainWindow {
public:
    int runs = 0;
    void CmSettings() override {}
    void EvRunArguments(const char* const*, int) override { ++runs; }
    using LMainWindow::EvRunArguments;
    void EvLoadFile(const char*) override {}
    void EvRecentFileOpen(const char*) override {}
    void LayoutControls(int, int) override {}
};

// The client's arguments are the socket path, the program path and the document. The record is a
// 4-byte little-endian count of 2, then 128 fields of 260 bytes padded with zeros: the two strings
// and 126 empty ones, 4 + 128 * 260 = 33,284 bytes in all.
const char kClient[] = R"(import socket, struct, sys
data = struct.pack('<i', 2)
for i, a in enumerate([sys.argv[2], sys.argv[3]] + [''] * 126):
    data += a.encode() + b'\0' * (260 - len(a.encode()))
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
s.sendall(data)
s.close()
)";

// Holds the running side: a scratch folder, the window that counts calls, and the listener. Start
// must succeed before RunOnce is used; the destructor also copes with a Start that stopped half
// way, since window stays null and folder empty until each is made.
struct Instance {
    std::string folder, program, script, socket, document;
    BenchMainWindow* window = nullptr;

    bool Start()
    {
        if (!gtk_init_check(nullptr, nullptr)) return false;
        char pattern[] = "/tmp/vg-handover-bench-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        folder = pattern;
        mkdir((folder + "/runtime").c_str(), 0700);
        mkdir((folder + "/config").c_str(), 0700);
        // Both variables are set before the listener starts, and the spawned children inherit
        // them, so both sides use the scratch folder and not the user's own running instance or
        // settings.
        setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        socket = folder + "/runtime/.spipe.Vellumgraph";
        document = folder + "/drawing.vgd";
        script = folder + "/client.py";
        std::ofstream(script) << kClient;
        char self[4096];
        // readlink writes no terminating zero, so the length it returns is used to build the
        // string.
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return false;
        program.assign(self, size_t(n));
        // Cuts the file name and two folders: /b/one/two/bench becomes /b/one/two, /b/one and then
        // /b, which gives /b/diagrams/vellumgraph.
        for (int up = 0; up < 3; ++up) program = program.substr(0, program.rfind('/'));
        program += "/diagrams/vellumgraph";
        if (access(program.c_str(), X_OK) != 0) return false;
        window = new BenchMainWindow;
        window->CreateCocoaWindow(300, 200, kLWindowStyleTitled, false, nullptr);
        LMainWindowListenerStart(kLMainWindowProductName);
        // Waits, with a limit, until the listener reports that it is listening, so that the first
        // client does not try to connect too early.
        return LMainWindowListener() && LMainWindowListener()->listening.WaitSignal(10000);
    }

    // Runs argv and the main loop until the window has one more call and the child ended.
    bool RunOnce(std::vector<std::string> args)
    {
        // args is taken by value, so these writable pointers lead to strings that live until the
        // call ends.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        GPid pid = 0;
        // The child is left unreaped so that waitpid below can collect it. The path search is
        // needed for python3, which is given without a folder.
        if (!g_spawn_async(nullptr, argv.data(), nullptr, GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH),
                           nullptr, nullptr, &pid, nullptr))
            return false;
        // The count is compared with its value before the main loop turns, so earlier calls do not
        // matter. Each turn blocks until there is an event, so the wait uses no processor time of
        // its own.
        int before = window->runs;
        while (window->runs == before) g_main_context_iteration(nullptr, TRUE);
        // Collecting the child keeps ended processes from piling up over the iterations, and puts
        // the rest of its run into the measured time.
        int status = 0;
        (void)waitpid(pid, &status, 0);
        g_spawn_close_pid(pid);
        return true;
    }

    ~Instance()
    {
        // The listener stops before the window is deleted, as its calls end up in that window.
        LMainWindowListenerStop();
        if (window) {
            if (window->hView) window->DestroyCommon();
            delete window;
        }
        if (!folder.empty()) (void)system(("rm -rf '" + folder + "'").c_str());
    }
};

// The running instance, started once; null (and the benchmark skipped) when it cannot start.
Instance* TheInstance(benchmark::State& state)
{
    // Both benchmarks share this object, which is destroyed at program exit. A failed start is
    // remembered as well, so the second benchmark is skipped without another attempt.
    static Instance instance;
    static bool started = instance.Start();
    if (started) return &instance;
    state.SkipWithError("needs a display and the program built beside the benchmarks");
    return nullptr;
}

void BM_HandOverSecondLaunch(benchmark::State& state)
{
    Instance* instance = TheInstance(state);
    if (!instance) return;
    for (auto _ : state)
        if (!instance->RunOnce({instance->program, instance->document})) state.SkipWithError("the launch failed");
}
BENCHMARK(BM_HandOverSecondLaunch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HandOverPythonClient(benchmark::State& state)
{
    Instance* instance = TheInstance(state);
    if (!instance) return;
    // The script is given the same program path and document as the real launch, so both
    // benchmarks hand over the same two strings.
    for (auto _ : state)
        if (!instance->RunOnce({"python3", instance->script, instance->socket, instance->program, instance->document}))
            state.SkipWithError("the client failed");
}
BENCHMARK(BM_HandOverPythonClient)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The main of every test program: GoogleTest with a bound on each case's time, and the child
// runs that cases defer to the end of the program.
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport.h"

extern char** environ;
// The sanitizers' symbolised stack of the calling thread, where a sanitizer is linked in.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

const char* const kChildVariable = "VG_TEST_CHILD_RUN";

// GoogleTest's own variables that must not reach a child: a child runs its whole filter.
const char* const kDroppedVariables[] = {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE",
                                         "GTEST_OUTPUT", "GTEST_FILTER"};

std::string CurrentCaseName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return std::string();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// --- The bound on one case ---

// A case that runs past the bound ends the program with its name, so a hang costs one bound
// and is named, not the whole time-out of the run around it. The state outlives the listener,
// which GoogleTest deletes at exit while the watching thread still looks.
struct CaseClock {
    std::mutex mutex;
    std::string current;
    std::chrono::steady_clock::time_point started;
    bool running = false;
    int limit = 240;
    pthread_t mainThread{};
};

CaseClock& TheCaseClock()
{
    static CaseClock* clock = new CaseClock;
    return *clock;
}

volatile sig_atomic_t gStackPrinted = 0;

// Where the hung case's thread stands, on the output the parent keeps.
void PrintStackOnSignal(int)
{
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
    } else {
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), 1);
    }
    gStackPrinted = 1;
}

void WatchCases()
{
    CaseClock& clock = TheCaseClock();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::lock_guard<std::mutex> lock(clock.mutex);
        if (!clock.running || std::chrono::steady_clock::now() - clock.started < std::chrono::seconds(clock.limit))
            continue;
        fflush(stdout);
        fprintf(stdout, "\n[  TIMEOUT ] %s did not finish within %d s; its stack:\n", clock.current.c_str(),
                clock.limit);
        fflush(stdout);
        signal(SIGUSR2, PrintStackOnSignal);
        pthread_kill(clock.mainThread, SIGUSR2);
        for (int waited = 0; waited < 100 && !gStackPrinted; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fflush(stderr);
        fprintf(stdout, "[  FAILED  ] %s\n", clock.current.c_str());
        fflush(stdout);
        _exit(1);
    }
}

// The processor time of this process and its waited-for children, in seconds.
double ProcessorSeconds()
{
    struct rusage self, children;
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto toSeconds = [](const struct timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return toSeconds(self.ru_utime) + toSeconds(self.ru_stime) + toSeconds(children.ru_utime) +
           toSeconds(children.ru_stime);
}

class CaseWatchdog : public ::testing::EmptyTestEventListener {
public:
    explicit CaseWatchdog(int seconds, bool tellProcessorTime) : tellProcessorTime(tellProcessorTime)
    {
        TheCaseClock().limit = seconds;
        TheCaseClock().mainThread = pthread_self();
        std::thread(WatchCases).detach();
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        caseStarted = ProcessorSeconds();
        CaseClock& clock = TheCaseClock();
        std::lock_guard<std::mutex> lock(clock.mutex);
        clock.current = std::string(info.test_suite_name()) + "." + info.name();
        clock.started = std::chrono::steady_clock::now();
        clock.running = true;
    }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        {
            CaseClock& clock = TheCaseClock();
            std::lock_guard<std::mutex> lock(clock.mutex);
            clock.running = false;
        }
        if (tellProcessorTime)
            printf("[ CASE CPU ] %s.%s %.0f ms\n", info.test_suite_name(), info.name(),
                   (ProcessorSeconds() - caseStarted) * 1000);
    }

private:
    const bool tellProcessorTime;
    double caseStarted = 0;
};

// --- Child runs ---

std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& variables)
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool keep = name != kChildVariable;
        for (const char* dropped : kDroppedVariables) keep = keep && name != dropped;
        for (const auto& v : variables) keep = keep && name != v.first;
        if (keep) out.push_back(entry);
    }
    out.push_back(std::string(kChildVariable) + "=1");
    for (const auto& v : variables) out.push_back(v.first + "=" + v.second);
    return out;
}

std::string Section(const std::string& output, const std::string& name)
{
    const size_t begin = output.find("[ RUN      ] " + name + "\n");
    if (begin == std::string::npos) return output;
    const size_t end = output.find("[ RUN      ] ", begin + 1);
    return output.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The deferred child runs, one for each variable and value or runner, after the program's cases.
class DeferredChildRuns : public ::testing::Environment {
public:
    struct Request {
        std::vector<std::string> names;
        bool mustRun = false;
        VGTestChildRunner runner = nullptr;
    };
    static std::map<std::pair<std::string, std::string>, Request>& Requests()
    {
        static std::map<std::pair<std::string, std::string>, Request> requests;
        return requests;
    }
    static void Add(const std::pair<std::string, std::string>& key, VGTestChildRunner runner, bool mustRun)
    {
        Request& request = Requests()[key];
        request.names.push_back(CurrentCaseName());
        request.mustRun = request.mustRun || mustRun;
        request.runner = runner;
    }

    void TearDown() override
    {
        for (const auto& entry : Requests()) {
            std::string filter;
            for (const std::string& name : entry.second.names) filter += (filter.empty() ? "" : ":") + name;
            const VGTestChildResult child = entry.second.runner ? entry.second.runner(filter.c_str())
                                                                : VGTestRunChild(filter.c_str(), {entry.first});
            const std::string where =
                entry.second.runner ? entry.first.first : entry.first.first + "=" + entry.first.second;
            for (const std::string& name : entry.second.names) {
                const size_t okAt = child.output.find("[       OK ] " + name + " (");
                const bool ok = okAt != std::string::npos;
                // The case's own time, for the test-time listings: here it only waited.
                if (ok) {
                    const std::string line = child.output.substr(okAt, child.output.find('\n', okAt) - okAt);
                    printf("%s with %s\n", line.c_str(), where.c_str());
                    const size_t cpuAt = child.output.find("[ CASE CPU ] " + name + " ");
                    if (cpuAt != std::string::npos)
                        printf("%s with %s\n",
                               child.output.substr(cpuAt, child.output.find('\n', cpuAt) - cpuAt).c_str(),
                               where.c_str());
                }
                const bool skipped = child.output.find("[  SKIPPED ] " + name + " (") != std::string::npos;
                if (ok || (skipped && !entry.second.mustRun)) continue;
                if (child.skipped && !entry.second.mustRun) continue;
                ADD_FAILURE() << name << (skipped ? " skipped" : " failed") << " with " << where << ":\n"
                              << Section(child.output, name);
            }
        }
    }
};

}  // namespace

bool VGTestInChild()
{
    return getenv(kChildVariable) != nullptr;
}

VGTestChildResult VGTestRunChild(const char* filter, const std::vector<std::pair<std::string, std::string>>& variables)
{
    VGTestChildResult result;
    const std::string filterArgument = std::string("--gtest_filter=") + filter;
    std::vector<std::string> environment = ChildEnvironment(variables);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, const_cast<char*>(filterArgument.c_str()), nullptr};

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.output = "no pipe for the child run";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        result.output = std::string("the child run did not start: ") + strerror(spawned);
        return result;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.skipped = result.passed && result.output.find("[  SKIPPED ] 1 test") != std::string::npos;
    return result;
}

VGTestChildResult VGTestRunWithVariable(const char* testName, const char* name, const char* value)
{
    return VGTestRunChild(testName, {{name, value}});
}

void VGTestDeferToChild(const char* name, const char* value, bool mustRun)
{
    if (VGTestInChild()) return;
    DeferredChildRuns::Add({name, value}, nullptr, mustRun);
}

void VGTestDeferToRunner(const char* what, VGTestChildRunner runner, bool mustRun)
{
    if (VGTestInChild()) return;
    DeferredChildRuns::Add({what, ""}, runner, mustRun);
}

// The sanitizer build: the one-time caches of fontconfig, Pango and the toolkit's start-up are not
// leaks of ours. Allocation stacks are taken through the frame pointers (ASan's default; the
// unwinder through the unwind tables was nearly half of the GUI cases' time). Our own code keeps
// its frame pointers, so a leak of ours keeps the stack that names it; a stack stops in the first
// library built without them, so what such a library allocates itself is suppressed by library,
// and the function names below match only where a stack reaches them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpango\n"
           // Cairo's own allocations: the scaled fonts and glyph caches Pango keeps, and the page
           // surfaces the print backend keeps (named below as our callers; the stack stops in
           // cairo before them).
           "leak:libcairo.so\n"
           // GIO's own allocations: the content-type cache, filled once when the first picture file
           // is identified (g_content_type_guess below; the stack stops in GIO before it).
           "leak:libgio-2.0.so\n"
           "leak:gtk_init_check\n"
           "leak:gdk_display_manager_open_display\n"
           // What shared libraries allocate while they are loaded (GLib's start) is theirs.
           "leak:_dl_init\n"
           // The file chooser's sort keys, kept by GTK's own file model.
           "leak:g_utf8_collate_key_for_filename\n"
           "leak:g_content_type_guess\n"
           // The strings the file chooser's cell renderers are given for its rows, which GTK
           // does not free when the dialog goes.
           "leak:gtk_cell_area_apply_attributes\n"
           // The clipboard's target list that GTK caches while a wait for it runs.
           "leak:gtk_clipboard_wait_for_targets\n"
           // The print backend keeps the page surface that snapshots our recorded pages.
           "leak:LPrintDrawPage\n"
           "leak:LPrintSurface::EndDocument\n";
}

// The ThreadSanitizer build: GLib, GTK and fontconfig are not instrumented, so their own
// locking is invisible and their internal hand-overs look like races.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libglib-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "race:libgtk-3.so\n"
           "race:libgdk-3.so\n"
           "race:libfontconfig.so\n"
           "race:libpango-1.0.so\n"
           "race:libharfbuzz.so\n"
           "race:libcairo.so\n";
}

// Test programs run side by side (several shards at once): each keeps its settings, caches,
// data and sockets in folders of its own inside the scratch folders the test scripts give
// (VG_TEST_SCRATCH). Its children inherit them; a folder a test chose itself is left alone.
static void UseFoldersOfOurOwn()
{
    const char* scratch = getenv("VG_TEST_SCRATCH");
    if (!scratch || !*scratch) return;
    struct Folder {
        const char* variable;
        const char* name;
    };
    const Folder kFolders[] = {{"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
                               {"XDG_DATA_HOME", "data"}, {"XDG_RUNTIME_DIR", "runtime"}};
    for (const Folder& f : kFolders) {
        const char* folder = getenv(f.variable);
        if (!folder || std::string(folder) != std::string(scratch) + "/" + f.name) continue;
        const std::string path = std::string(folder) + "/process-" + std::to_string(getpid());
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) continue;
        setenv(f.variable, path.c_str(), 1);
    }
}

// GLib reads the user's folders once, at its first question, and keeps them. Asked here, it keeps
// this process's own: otherwise a case that points them at its scratch folder for a while can be
// the first to ask, and GTK goes on writing into that folder after the case has removed it.
extern "C" const char* g_get_user_config_dir() __attribute__((weak));
extern "C" const char* g_get_user_cache_dir() __attribute__((weak));
extern "C" const char* g_get_user_data_dir() __attribute__((weak));

static void KeepOurFoldersInGLib()
{
    if (g_get_user_config_dir) (void)g_get_user_config_dir();
    if (g_get_user_cache_dir) (void)g_get_user_cache_dir();
    if (g_get_user_data_dir) (void)g_get_user_data_dir();
}

int main(int argc, char** argv)
{
    UseFoldersOfOurOwn();
    KeepOurFoldersInGLib();
    ::testing::InitGoogleTest(&argc, argv);
    const char* bound = getenv("VG_TEST_CASE_TIMEOUT");
    const int seconds = bound && atoi(bound) > 0 ? atoi(bound) : 240;
    // VG_TEST_CASE_CPU=1: each case's processor time, for finding where a run's time goes.
    const char* tell = getenv("VG_TEST_CASE_CPU");
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(seconds, tell && *tell == '1'));
    ::testing::AddGlobalTestEnvironment(new DeferredChildRuns);
    const int result = RUN_ALL_TESTS();
    // Read by scripts/test-times.sh beside CTest's wall time.
    printf("[ CPU TIME ] %.2f s\n", ProcessorSeconds());
    return result;
}

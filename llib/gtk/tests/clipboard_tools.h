// Outside readers and writers of the clipboard for the tests: a tool runs while this process's
// main loop runs, so that the selection requests it makes of this process are answered.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "gtktest.h"

struct VGToolRun {
    bool started = false;
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out;
};

// Runs the main loop until the condition holds, at most ms; answers the condition.
typedef std::function<bool(const std::function<bool()>& cond, unsigned int ms)> VGLoopWaiter;

// Runs args with input (when given) on its standard input and, with collect, its standard
// output gathered; waits with wait for it to end (at most ms, then it is killed).
inline VGToolRun VGRunToolWaiting(const std::vector<std::string>& args, const std::string* input, bool collect,
                                  unsigned int ms, const VGLoopWaiter& wait)
{
    VGToolRun run;
    std::vector<const gchar*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int flags = G_SUBPROCESS_FLAGS_STDERR_SILENCE;
    flags |= collect ? G_SUBPROCESS_FLAGS_STDOUT_PIPE : G_SUBPROCESS_FLAGS_STDOUT_SILENCE;
    if (input) flags |= G_SUBPROCESS_FLAGS_STDIN_PIPE;
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(argv.data(), GSubprocessFlags(flags), &error);
    if (!process) {
        g_clear_error(&error);
        return run;
    }
    run.started = true;
    struct State {
        bool done = false;
        GBytes* out = nullptr;
    } state;
    GBytes* in = input ? g_bytes_new(input->data(), input->size()) : nullptr;
    g_subprocess_communicate_async(
        process, in, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            State* s = static_cast<State*>(data);
            (void)g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &s->out, nullptr, nullptr);
            s->done = true;
        },
        &state);
    if (!wait([&state] { return state.done; }, ms)) {
        g_subprocess_force_exit(process);
        (void)wait([&state] { return state.done; }, 15000);
    }
    if (in) g_bytes_unref(in);
    if (state.out) {
        gsize size = 0;
        const char* bytes = static_cast<const char*>(g_bytes_get_data(state.out, &size));
        if (bytes) run.out.assign(bytes, size);
        g_bytes_unref(state.out);
    }
    if (state.done && g_subprocess_get_if_exited(process)) run.status = g_subprocess_get_exit_status(process);
    g_object_unref(process);
    return run;
}

// The same, waiting on the tests' main loop.
inline VGToolRun VGRunToolLooping(const std::vector<std::string>& args, const std::string* input = nullptr,
                                  bool collect = true, unsigned int ms = 30000)
{
    return VGRunToolWaiting(args, input, collect, ms,
                            [](const std::function<bool()>& cond, unsigned int bound) { return VGTestWaitFor(cond, bound); });
}

inline bool VGHaveProgram(const char* name)
{
    gchar* path = g_find_program_in_path(name);
    const bool found = path != nullptr;
    g_free(path);
    return found;
}

// The clipboard's data of target as another program reads it.
inline VGToolRun VGXclipRead(const char* target)
{
    return VGRunToolLooping({"xclip", "-selection", "clipboard", "-o", "-t", target});
}

// Another program takes the clipboard with bytes under target; it serves them until someone
// else takes the clipboard. True once the clipboard serves them: xclip's first process ends
// before the one it leaves behind has taken the clipboard.
inline bool VGXclipWrite(const std::string& bytes, const char* target)
{
    const VGToolRun run = VGRunToolLooping({"xclip", "-selection", "clipboard", "-i", "-t", target}, &bytes, false);
    if (run.status != 0) return false;
    const gint64 end = g_get_monotonic_time() + gint64(30) * G_USEC_PER_SEC;
    do {
        if (VGXclipRead(target).out == bytes) return true;
    } while (g_get_monotonic_time() < end);
    return false;
}

// The target names another program sees on the clipboard.
inline std::vector<std::string> VGXclipTargets()
{
    std::vector<std::string> names;
    const VGToolRun run = VGXclipRead("TARGETS");
    size_t start = 0;
    for (size_t i = 0; i <= run.out.size(); ++i)
        if (i == run.out.size() || run.out[i] == '\n') {
            if (i > start) names.push_back(run.out.substr(start, i - start));
            start = i + 1;
        }
    return names;
}

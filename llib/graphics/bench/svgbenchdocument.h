// The generated 10 MB SVG document of the SVG rows, and a timed run of a child program, for the
// graphics and the toolkit benchmarks alike.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace svgbench {

// 10,000 shapes with ids, most of them paths with long data, a few gradients and uses.
inline const std::string& Document()
{
    static const std::string text = [] {
        std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                        "width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">\n<defs>\n";
        for (int i = 0; i < 100; ++i)
            s += "<linearGradient id=\"g" + std::to_string(i) + "\"><stop offset=\"0\" stop-color=\"#" +
                 std::to_string(100000 + i * 7) + "\"/><stop offset=\"1\" stop-color=\"white\"/></linearGradient>\n";
        s += "</defs>\n";
        char number[32];
        int id = 100;
        while (s.size() < 10u * 1000 * 1000 && id < 10000) {
            s += "<path id=\"p" + std::to_string(id) + "\" fill=\"url(#g" + std::to_string(id % 100) +
                 ")\" stroke=\"black\" d=\"M" + std::to_string(id % 1000) + " " + std::to_string(id / 10);
            for (int k = 0; k < 90; ++k) {
                snprintf(number, sizeof number, " l%.2f %.2f", (k % 7) - 3.5, (k % 5) - 2.25);
                s += number;
            }
            s += " z\"/>\n";
            ++id;
        }
        while (id < 10000) s += "<rect id=\"r" + std::to_string(id++) + "\" width=\"1\" height=\"1\"/>\n";
        s += "<use xlink:href=\"#p100\" transform=\"translate(5 5)\"/>\n</svg>\n";
        return s;
    }();
    return text;
}

// The name of the variable that hands a child benchmark program the document file already
// written, so that it does not write one of its own.
constexpr const char* kDocumentVariable = "VG_BENCH_SVG_DOCUMENT";

// The document as a file, written once and removed at exit (or the one the variable names).
inline const std::string& DocumentFile()
{
    struct RemovedAtExit {
        std::string path;
        ~RemovedAtExit()
        {
            if (!path.empty()) unlink(path.c_str());
        }
    };
    static RemovedAtExit file;
    static const std::string path = [] {
        if (const char* given = getenv(kDocumentVariable)) return std::string(given);
        char pattern[] = "/tmp/svgload-bench-XXXXXX.svg";
        const int fd = mkstemps(pattern, 4);
        if (fd >= 0) close(fd);
        std::ofstream(pattern, std::ios::binary) << Document();
        file.path = pattern;
        return std::string(pattern);
    }();
    return path;
}

// A finished child: its exit status (-1 when it could not start), wall and processor seconds.
struct ChildRun {
    int status = -1;
    double wall = 0;
    double cpu = 0;  // user and system time of the child
};

// Runs program (looked up in PATH) with args, its standard output to /dev/null, and waits.
inline ChildRun RunChild(const std::vector<std::string>& args)
{
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return run;
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return run;
}

// The row of a program run once per iteration: spawn to exit as the iteration's (manual) time,
// the child's processor time as the counter cpu (seconds per run). The row is to be registered
// with UseManualTime.
inline void TimeChild(benchmark::State& state, const std::vector<std::string>& args)
{
    double cpu = 0;
    for (auto _ : state) {
        const ChildRun run = RunChild(args);
        if (run.status != 0) {
            state.SkipWithError(run.status < 0 ? "the program could not start" : "the program failed");
            break;
        }
        state.SetIterationTime(run.wall);
        cpu += run.cpu;
    }
    state.counters["cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

}  // namespace svgbench

// Loading a 10 MB SVG document with 10,000 ids, beside rsvg-convert rendering the same file to
// PNG in the same run (the child process is timed from spawn to exit).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/vectorimage.h"

extern char** environ;

namespace {

// 10,000 shapes with ids, most of them paths with long data, a few gradients and uses.
const std::string& Document()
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

struct RemovedAtExit {
    std::string path;
    ~RemovedAtExit()
    {
        if (!path.empty()) unlink(path.c_str());
    }
};

const std::string& DocumentFile()
{
    static RemovedAtExit file;
    static const std::string path = [] {
        char pattern[] = "/tmp/svgload-bench-XXXXXX.svg";
        const int fd = mkstemps(pattern, 4);
        if (fd >= 0) close(fd);
        std::ofstream(pattern, std::ios::binary) << Document();
        file.path = pattern;
        return std::string(pattern);
    }();
    return path;
}

void SVGLoadFromMemory(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state) {
        LInputStreamBuffer stream(text.data(), text.size());
        LProcessInterfaceVoid job;
        LVectorImage image;
        if (LVectorImageLoadSVG(job, stream, image, 96) != LProcessResultSuccess) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.first);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(SVGLoadFromMemory)->Unit(benchmark::kMillisecond);

void SVGLoadFromFile(benchmark::State& state)
{
    const std::string& path = DocumentFile();
    for (auto _ : state) {
        LProcessInterfaceVoid job;
        LVectorImage image;
        if (LVectorImageFileLoad(job, path.c_str(), image) != LProcessResultSuccess) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.first);
    }
}
BENCHMARK(SVGLoadFromFile)->Unit(benchmark::kMillisecond);

// The same file rendered by rsvg-convert, for comparison.
void SVGRsvgConvertToPng(benchmark::State& state)
{
    const std::string& path = DocumentFile();
    const std::string out = path + ".png";
    for (auto _ : state) {
        const char* argv[] = {"rsvg-convert", "-o", out.c_str(), path.c_str(), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "rsvg-convert", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
            state.SkipWithError("rsvg-convert is not installed");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("rsvg-convert failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    unlink(out.c_str());
}
BENCHMARK(SVGRsvgConvertToPng)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

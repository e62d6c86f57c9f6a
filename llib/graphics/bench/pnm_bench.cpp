// Reading a 4000 x 3000 text PPM (P3) file through the buffered file stream: the reader takes
// its bytes from the stream's buffer, so the cost is parsing, not system calls.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_pnm.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Empty means there is no file yet. It is global because the exit handler takes no arguments.
std::string gPath;

void RemoveFile() { unlink(gPath.c_str()); }

// Written once per run, removed at exit.
const std::string& TextFile()
{
    // The library may call a benchmark function several times while settling its iteration count;
    // later calls reuse the file.
    if (!gPath.empty()) return gPath;
    const char* folder = getenv("TMPDIR");
    gPath = std::string(folder && *folder ? folder : "/tmp") + "/vg-bench-p3-XXXXXX";
    // mkstemp replaces the X's inside the string itself, so gPath then holds the real name. On
    // failure it is emptied again, which the caller checks for.
    const int fd = mkstemp(&gPath[0]);
    if (fd < 0) return gPath = std::string();
    FILE* out = fdopen(fd, "w");
    fprintf(out, "P3\n# benchmark picture\n%d %d\n255\n", kWidth, kHeight);
    // One text line per row, with a blank before each pixel but the first. Pixel x = 300, y = 100
    // is written as 52 44 72.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            fprintf(out, x ? " %d %d %d" : "%d %d %d", (x * 7) & 255, (y * 3) & 255, (x ^ y) & 255);
        fputc('\n', out);
    }
    // Closing flushes the buffered text, so it must come before a reader opens the path.
    fclose(out);
    atexit(RemoveFile);
    return gPath;
}

void BM_ReadTextPPM(benchmark::State& state)
{
    const std::string& path = TextFile();
    if (path.empty()) {
        state.SkipWithError("no scratch file");
        return;
    }
    for (auto _ : state) {
        // Opening the file and allocating the picture are timed too, as both start afresh in each
        // iteration.
        LInputStreamFile stream;
        if (!stream.Open(path.c_str(), 1000)) {
            state.SkipWithError("cannot open");
            return;
        }
        LImageBuffer target;
        LProcessPNMLoad<LInputStreamFile> record;
        record.stream = &stream;
        record.target = &target;
        LProcessInterfaceVoid quiet;
        if (Process(quiet, record) != LProcessResultSuccess) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(target.GetData());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_ReadTextPPM)->Unit(benchmark::kMillisecond);

}  // namespace

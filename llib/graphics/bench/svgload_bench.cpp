// Loading a 10 MB SVG document with 10,000 ids, beside rsvg-convert rendering the same file to
// PNG in the same run (the child process timed from spawn to exit, its processor time a counter).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/vectorimage.h"
#include "svgbenchdocument.h"

using svgbench::Document;
using svgbench::DocumentFile;

namespace {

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

// The same file rendered by rsvg-convert, for comparison: the time from spawn to exit, and the
// child's processor time as a counter (cpu, seconds per run).
void SVGRsvgConvertToPng(benchmark::State& state)
{
    const std::string& path = DocumentFile();
    const std::string out = path + ".png";
    svgbench::TimeChild(state, {"rsvg-convert", "-o", out, path});
    unlink(out.c_str());
}
BENCHMARK(SVGRsvgConvertToPng)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

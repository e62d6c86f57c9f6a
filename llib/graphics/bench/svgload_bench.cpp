// Loading a 10 MB SVG document with 10,000 ids, beside rsvg-convert rendering the same file to
// PNG in the same run (the child process timed from spawn to exit, its processor time a counter);
// reading and writing a document of texts.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/vectorimage.h"
#include "llib/graphics/vectorimagewriter.h"
#include "svgbenchdocument.h"

using svgbench::Document;
using svgbench::DocumentFile;

namespace {

void LoadFromMemory(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        LInputStreamBuffer stream(text.data(), text.size());
        LProcessInterfaceVoid job;
        LVectorImage image;
        if (LVectorImageLoadSVG(job, stream, image, 96) != LProcessResultSuccess) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.first);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void SVGLoadFromMemory(benchmark::State& state)
{
    LoadFromMemory(state, Document());
}
BENCHMARK(SVGLoadFromMemory)->Unit(benchmark::kMillisecond);

// 2,000 texts with runs of their own: read, and the picture they make written back.
const std::string& TextDocument()
{
    static const std::string text = [] {
        std::string s = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                        "width='1000' height='1000' font-family='DejaVu Sans, sans-serif' font-size='12'>\n";
        for (int i = 0; i < 2000; ++i) {
            const std::string x = std::to_string(i % 20 * 50), y = std::to_string(i / 20 * 10 + 10);
            s += "<text x='" + x + "' y='" + y + "'>Label " + std::to_string(i) +
                 " <tspan font-weight='bold' fill='red'>bold  part</tspan> and the rest <tspan dy='2' "
                 "rotate='5'>turned</tspan></text>\n";
        }
        s += "</svg>\n";
        return s;
    }();
    return text;
}

void SVGTextLoad(benchmark::State& state)
{
    LoadFromMemory(state, TextDocument());
}
BENCHMARK(SVGTextLoad)->Unit(benchmark::kMillisecond);

void SVGTextSave(benchmark::State& state)
{
    const std::string& text = TextDocument();
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    LVectorImage image;
    if (LVectorImageLoadSVG(job, stream, image, 96) != LProcessResultSuccess) state.SkipWithError("load failed");
    for (auto _ : state) {
        LStringLongTemplate<char> out;
        if (LVectorImageSaveSVG(job, out, image) != LProcessResultSuccess) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(out.GetBuffer());
    }
}
BENCHMARK(SVGTextSave)->Unit(benchmark::kMillisecond);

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

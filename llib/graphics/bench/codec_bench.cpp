// Decoding and encoding a 24-megapixel picture (6000 x 4000) as PNG, JPEG and BMP through the
// front ends, beside ImageMagick's convert doing the same with the same files in the same run
// (the child's wall time, one thread, start-up included).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

extern char** environ;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

struct CodecBenchFormat {
    LImage::Encoding encoding;
    const char* extension;
};

const CodecBenchFormat kFormats[] = {
    {LImage::EncodingPNG, "png"},
    {LImage::EncodingJPEG, "jpg"},
    {LImage::EncodingBMP, "bmp"},
};

// The picture, its encodings and their files, made once for the whole run.
class CodecBenchData {
public:
    static CodecBenchData& Get()
    {
        static CodecBenchData data;
        return data;
    }

    LImageBuffer picture;
    std::vector<unsigned char> encoded[3];
    std::string folder;
    std::string files[3];
    std::string rawFile;  // the pixels as RGBA bytes, the source of convert's encodes
    bool ready = false;

private:
    CodecBenchData()
    {
        picture.AllocateNewBuffer(LImageFormat(B8G8R8A8, kWidth, kHeight, false));
        if (!picture.IsValid()) return;
        // Smooth gradients with some grain, so that neither compressor has it too easy.
        LImageIterator it(picture, LImageScanOrder0);
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x, it.Next()) {
                noise = noise * 1103515245u + 12345u;
                const int grain = int((noise >> 16) & 15);
                it.Write(LPixelColour(255, uint8_t((x * 255 / kWidth + grain) & 255), uint8_t(y * 255 / kHeight),
                                      uint8_t(((x + y) / 16 + grain) & 255)));
            }
        }
        char pattern[] = "/tmp/vg-codec-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        for (int i = 0; i < 3; ++i) {
            LSizedArray<unsigned char> bytes;
            if (LImage::Save(picture, bytes, kFormats[i].encoding, LImageEncodeSettings()) != 0) return;
            encoded[i].assign(bytes.data, bytes.data + bytes.GetSize());
            files[i] = folder + "/picture." + kFormats[i].extension;
            if (!WriteFile(files[i], encoded[i].data(), encoded[i].size())) return;
        }
        std::vector<unsigned char> rgba(size_t(kWidth) * kHeight * 4);
        LImageConstIterator read(picture, LImageScanOrder0);
        for (size_t i = 0; read.IsValid(); read.Next(), i += 4) {
            const LPixelColour c = read.Read();
            rgba[i] = c.GetRed();
            rgba[i + 1] = c.GetGreen();
            rgba[i + 2] = c.GetBlue();
            rgba[i + 3] = c.GetAlpha();
        }
        rawFile = folder + "/picture.rgba";
        if (!WriteFile(rawFile, rgba.data(), rgba.size())) return;
        ready = true;
    }
    ~CodecBenchData()
    {
        for (const std::string& f : files)
            if (!f.empty()) unlink(f.c_str());
        if (!rawFile.empty()) unlink(rawFile.c_str());
        for (int i = 0; i < 3; ++i) unlink((folder + "/out." + kFormats[i].extension).c_str());
        if (!folder.empty()) rmdir(folder.c_str());
    }

    static bool WriteFile(const std::string& path, const unsigned char* data, size_t size)
    {
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool written = fwrite(data, 1, size, f) == size;
        return fclose(f) == 0 && written;
    }
};

// Runs convert with the arguments (no shell) and answers its wall time in seconds, or a
// negative value when it could not be started or failed.
double CodecBenchRunConvert(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    std::string program = "convert";
    argv.push_back(&program[0]);
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "convert", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

void BM_Decode(benchmark::State& state)
{
    CodecBenchData& data = CodecBenchData::Get();
    if (!data.ready) {
        state.SkipWithError("the test picture could not be made");
        return;
    }
    const int i = int(state.range(0));
    state.SetLabel(kFormats[i].extension);
    for (auto _ : state) {
        LImageBuffer target;
        if (LImage::Load(target, data.encoded[i].data(), data.encoded[i].size(), kFormats[i].encoding) == 0) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(target.GetData());
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kWidth) * kHeight * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Encode(benchmark::State& state)
{
    CodecBenchData& data = CodecBenchData::Get();
    if (!data.ready) {
        state.SkipWithError("the test picture could not be made");
        return;
    }
    const int i = int(state.range(0));
    state.SetLabel(kFormats[i].extension);
    for (auto _ : state) {
        LSizedArray<unsigned char> bytes;
        if (LImage::Save(data.picture, bytes, kFormats[i].encoding, LImageEncodeSettings()) != 0) {
            state.SkipWithError("encoding failed");
            return;
        }
        benchmark::DoNotOptimize(bytes.data);
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kWidth) * kHeight * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// convert reads the file and throws the pixels away.
void BM_ConvertDecode(benchmark::State& state)
{
    CodecBenchData& data = CodecBenchData::Get();
    if (!data.ready) {
        state.SkipWithError("the test picture could not be made");
        return;
    }
    const int i = int(state.range(0));
    state.SetLabel(kFormats[i].extension);
    for (auto _ : state) {
        const double seconds = CodecBenchRunConvert({"-limit", "thread", "1", data.files[i], "null:"});
        if (seconds < 0) {
            state.SkipWithError("convert could not be run");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// convert reads the raw RGBA pixels (cheap) and writes the format.
void BM_ConvertEncode(benchmark::State& state)
{
    CodecBenchData& data = CodecBenchData::Get();
    if (!data.ready) {
        state.SkipWithError("the test picture could not be made");
        return;
    }
    const int i = int(state.range(0));
    state.SetLabel(kFormats[i].extension);
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::string out = data.folder + "/out." + kFormats[i].extension;
    for (auto _ : state) {
        const double seconds = CodecBenchRunConvert(
            {"-limit", "thread", "1", "-size", size, "-depth", "8", "rgba:" + data.rawFile, out});
        if (seconds < 0) {
            state.SkipWithError("convert could not be run");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

}  // namespace

BENCHMARK(BM_Decode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Encode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertEncode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime();

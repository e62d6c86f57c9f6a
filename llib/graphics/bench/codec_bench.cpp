// Decoding and encoding a 24-megapixel picture (6000 x 4000, gradients with grain) through the
// front ends, for the library codecs (PNG, JPEG) and our own, beside memcpy of the same pixel
// bytes and beside ImageMagick doing the same work on the same bytes in the same run.
//
// ImageMagick's figure is its own in-process processor time per iteration ("-bench", one
// thread, user seconds), so its start-up is not counted; ours are processor time too, so that
// a machine shared with other work does not tilt the comparison. Its decode reads the file (from the page cache) into pixels; its
// encode reads the raw pixels and writes the format, less its time for reading the raw pixels
// alone, so that both sides are counted alike.
//
// The memcpy floor copies into a block touched before the timing starts; so that page faults do
// not count for our encoders alone, the encodes run with the allocator keeping freed memory for
// reuse, and one encode before the timing touches it.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

struct CodecBenchFormat {
    const char* name;
    LImage::Encoding encoding;
    pixelformat_t source;  // the picture handed to the encoder
    int bmpPixelFormat;    // BMP only: 0 24-bit, 1 32-bit
    const char* extension;
    const char* magickOptions;  // for ImageMagick's encode, one word or ""
};

const CodecBenchFormat kFormats[] = {
    {"png", LImage::EncodingPNG, B8G8R8A8, 1, "png", ""},
    {"jpeg", LImage::EncodingJPEG, B8G8R8, 1, "jpg", ""},
    {"bmp24", LImage::EncodingBMP, B8G8R8, 0, "bmp", "-alpha off"},
    {"bmp32", LImage::EncodingBMP, B8G8R8A8, 1, "bmp", ""},
    {"ppm", LImage::EncodingPPM, B8G8R8, 1, "ppm", ""},
    {"tga", LImage::EncodingTGA, B8G8R8A8, 1, "tga", ""},
    {"pcx", LImage::EncodingPCX, B8G8R8, 1, "pcx", "-alpha off"},
    {"ras", LImage::EncodingRAS, B8G8R8, 1, "ras", "-alpha off"},
    {"psd-rgb", LImage::EncodingPSD, B8G8R8, 1, "psd", "-alpha off"},
    {"psd-rgba", LImage::EncodingPSD, B8G8R8A8, 1, "psd", ""},
    {"tga-rgb", LImage::EncodingTGA, B8G8R8, 1, "tga", "-alpha off"},
};
constexpr int kFormatCount = int(sizeof kFormats / sizeof kFormats[0]);

// The pictures, their encodings and their files, made once for the whole run.
class CodecBenchData {
public:
    static CodecBenchData& Get()
    {
        static CodecBenchData data;
        return data;
    }

    LImageBuffer rgba, rgb;
    std::vector<unsigned char> encoded[kFormatCount];
    std::string folder;
    std::string files[kFormatCount];
    std::string rawRGBA, rawRGB;  // the pixels as bytes, the source of ImageMagick's encodes
    bool ready = false;

    const LImageBuffer& Picture(int i) const { return kFormats[i].source == B8G8R8A8 ? rgba : rgb; }

private:
    CodecBenchData()
    {
        rgba.AllocateNewBuffer(LImageFormat(B8G8R8A8, kWidth, kHeight, false));
        rgb.AllocateNewBuffer(LImageFormat(B8G8R8, kWidth, kHeight, false));
        if (!rgba.IsValid() || !rgb.IsValid()) return;
        LImageIterator out(rgba, LImageScanOrder0);
        LImageIterator outRGB(rgb, LImageScanOrder0);
        uint32_t noise = 12345;
        std::vector<unsigned char> bytesRGBA, bytesRGB;
        bytesRGBA.reserve(size_t(kWidth) * kHeight * 4);
        bytesRGB.reserve(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x, out.Next(), outRGB.Next()) {
                noise = noise * 1103515245u + 12345u;
                const int grain = int((noise >> 16) & 15);
                const uint8_t r = uint8_t((x * 255 / kWidth + grain) & 255), g = uint8_t(y * 255 / kHeight),
                              b = uint8_t(((x + y) / 16 + grain) & 255), a = uint8_t(255 - ((x / 64 + y / 64) & 63));
                out.Write(LPixelColour(a, r, g, b));
                outRGB.Write(LPixelColour(255, r, g, b));
                bytesRGBA.insert(bytesRGBA.end(), {r, g, b, a});
                bytesRGB.insert(bytesRGB.end(), {r, g, b});
            }
        }
        char pattern[] = "/tmp/vg-codec-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        rawRGBA = folder + "/picture.rgba";
        rawRGB = folder + "/picture.rgb";
        if (!WriteFile(rawRGBA, bytesRGBA.data(), bytesRGBA.size()) ||
            !WriteFile(rawRGB, bytesRGB.data(), bytesRGB.size()))
            return;
        for (int i = 0; i < kFormatCount; ++i) {
            LSizedArray<unsigned char> bytes;
            if (LImage::Save(Picture(i), bytes, kFormats[i].encoding, Settings(i)) != 0) return;
            encoded[i].assign(bytes.data, bytes.data + bytes.GetSize());
            files[i] = folder + "/" + kFormats[i].name + "." + kFormats[i].extension;
            if (!WriteFile(files[i], encoded[i].data(), encoded[i].size())) return;
            // VG_BENCH_EXPORTS=<folder> keeps a copy of each file there, to compare builds by.
            const char* exports = getenv("VG_BENCH_EXPORTS");
            if (exports && *exports &&
                !WriteFile(std::string(exports) + "/" + kFormats[i].name + "." + kFormats[i].extension,
                           encoded[i].data(), encoded[i].size()))
                return;
        }
        ready = true;
    }
    ~CodecBenchData()
    {
        if (!folder.empty()) VGRunTool({"rm", "-rf", folder});
    }

    static bool WriteFile(const std::string& path, const unsigned char* data, size_t size)
    {
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool written = fwrite(data, 1, size, f) == size;
        return fclose(f) == 0 && written;
    }

public:
    static LImageEncodeSettings Settings(int i)
    {
        LImageEncodeSettings settings;
        settings.bmp.pixelFormat = kFormats[i].bmpPixelFormat;
        return settings;
    }
};

// ImageMagick's own user seconds per iteration of the command, one thread; negative when it
// could not be run.
double CodecBenchMagickSeconds(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"convert", "-limit", "thread", "1", "-bench", "3"});
    std::string output;
    if (VGRunTool(arguments, &output, true) != 0) return -1;
    // "  Performance[1]: 3i 4.567ips 1.000e 0.650u 0:00.657" for one thread.
    const size_t at = output.find("Performance[1]:");
    if (at == std::string::npos) return -1;
    const double iterations = atof(output.c_str() + at + 15);
    const size_t e = output.find("e ", at + 15);
    if (e == std::string::npos || !(iterations > 0)) return -1;
    const double user = atof(output.c_str() + e + 2);
    return user > 0 ? user / iterations : -1;
}

bool CodecBenchCheck(benchmark::State& state, int i)
{
    state.SetLabel(kFormats[i].name);
    if (CodecBenchData::Get().ready) return true;
    state.SkipWithError("the test pictures could not be made");
    return false;
}

void CodecBenchRate(benchmark::State& state)
{
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kWidth) * kHeight * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Decode(benchmark::State& state)
{
    const int i = int(state.range(0));
    if (!CodecBenchCheck(state, i)) return;
    CodecBenchData& data = CodecBenchData::Get();
    // One target for every run, decoded into once before the timing: a decoder that keeps its
    // target's store pays no page faults, as the copy beside it pays none.
    LImageBuffer target;
    if (LImage::Load(target, data.encoded[i].data(), data.encoded[i].size(), kFormats[i].encoding) == 0) {
        state.SkipWithError("decoding failed");
        return;
    }
    for (auto _ : state) {
        if (LImage::Load(target, data.encoded[i].data(), data.encoded[i].size(), kFormats[i].encoding) == 0) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(target.GetData());
    }
    CodecBenchRate(state);
}

// While it lives, large blocks come from the heap and freed ones stay there for the next
// allocation, already touched; afterwards the allocator's defaults are back.
class CodecBenchReusedMemory {
public:
    CodecBenchReusedMemory()
    {
        (void)mallopt(M_MMAP_THRESHOLD, kLarge);
        (void)mallopt(M_TRIM_THRESHOLD, kLarge);
    }
    ~CodecBenchReusedMemory()
    {
        (void)mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        (void)mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        (void)malloc_trim(0);
    }
    CodecBenchReusedMemory(const CodecBenchReusedMemory&) = delete;
    CodecBenchReusedMemory& operator=(const CodecBenchReusedMemory&) = delete;

private:
    static constexpr int kLarge = 1 << 30;
};

void BM_Encode(benchmark::State& state)
{
    const int i = int(state.range(0));
    if (!CodecBenchCheck(state, i)) return;
    CodecBenchData& data = CodecBenchData::Get();
    const LImageEncodeSettings settings = CodecBenchData::Settings(i);
    CodecBenchReusedMemory reused;
    bool ok = true;
    {
        LSizedArray<unsigned char> bytes;
        ok = LImage::Save(data.Picture(i), bytes, kFormats[i].encoding, settings) == 0;
    }
    for (auto _ : state) {
        LSizedArray<unsigned char> bytes;
        if (!ok || LImage::Save(data.Picture(i), bytes, kFormats[i].encoding, settings) != 0) {
            state.SkipWithError("encoding failed");
            return;
        }
        benchmark::DoNotOptimize(bytes.data);
    }
    CodecBenchRate(state);
}

// The floor: copying the pixel bytes of the picture once (0 RGBA, 1 RGB) into a block touched
// before the timing starts, so that only the copy is counted, no page faults.
void BM_PixelCopy(benchmark::State& state)
{
    CodecBenchData& data = CodecBenchData::Get();
    const LImageBuffer& picture = state.range(0) == 0 ? data.rgba : data.rgb;
    state.SetLabel(state.range(0) == 0 ? "rgba" : "rgb");
    const size_t size = size_t(picture.rowBytes) * size_t(picture.heightPixels);
    std::vector<unsigned char> block(size, 1);
    for (auto _ : state) {
        memcpy(block.data(), picture.GetData(), size);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    CodecBenchRate(state);
}

void BM_MagickDecode(benchmark::State& state)
{
    const int i = int(state.range(0));
    if (!CodecBenchCheck(state, i)) return;
    CodecBenchData& data = CodecBenchData::Get();
    for (auto _ : state) {
        const double seconds = CodecBenchMagickSeconds({data.files[i], "null:"});
        if (seconds < 0) {
            state.SkipWithError("ImageMagick could not be run");
            return;
        }
        state.SetIterationTime(seconds);
    }
    CodecBenchRate(state);
}

void BM_MagickEncode(benchmark::State& state)
{
    const int i = int(state.range(0));
    if (!CodecBenchCheck(state, i)) return;
    CodecBenchData& data = CodecBenchData::Get();
    const bool alpha = kFormats[i].source == B8G8R8A8;
    const std::string raw = (alpha ? "rgba:" : "rgb:") + (alpha ? data.rawRGBA : data.rawRGB);
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::string out = data.folder + "/magick." + kFormats[i].extension;
    std::vector<std::string> write = {"-size", size, "-depth", "8", raw};
    if (*kFormats[i].magickOptions) {
        const std::string options = kFormats[i].magickOptions;
        const size_t blank = options.find(' ');
        write.push_back(options.substr(0, blank));
        if (blank != std::string::npos) write.push_back(options.substr(blank + 1));
    }
    write.push_back(out);
    for (auto _ : state) {
        const double total = CodecBenchMagickSeconds(write);
        const double reading = CodecBenchMagickSeconds({"-size", size, "-depth", "8", raw, "null:"});
        if (total < 0 || reading < 0) {
            state.SkipWithError("ImageMagick could not be run");
            return;
        }
        state.SetIterationTime(total > reading ? total - reading : 0.0);
    }
    CodecBenchRate(state);
}

}  // namespace

BENCHMARK(BM_PixelCopy)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->DenseRange(0, kFormatCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagickDecode)
    ->DenseRange(0, kFormatCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_Encode)->DenseRange(0, kFormatCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagickEncode)
    ->DenseRange(0, kFormatCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

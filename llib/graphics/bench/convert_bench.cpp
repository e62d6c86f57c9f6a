// Conversion throughput of the common pixel-format pairs on a 4000 x 3000 picture, with a plain
// memcpy of the same source bytes as the ceiling.
#include <benchmark/benchmark.h>

#include <cstring>

#include "llib/graphics/pixelformatconvert.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Fills the whole buffer, row padding included, so its pages are touched before the timing starts.
// Since i * 131 alone repeats every 256 bytes, the shift moves the pattern on by one every 512:
// byte 0 is 0, byte 512 is 1.
void Prepare(LImageBuffer& buffer, pixelformat_t format)
{
    buffer.AllocateNewBuffer(LImageFormat(format, kWidth, kHeight, false));
    uint8_t* p = buffer.GetData();
    const uint64_t bytes = buffer.rowBytes * kHeight;
    for (uint64_t i = 0; i < bytes; ++i) p[i] = uint8_t(i * 131 + (i >> 9));
}

void BM_Memcpy(benchmark::State& state)
{
    LImageBuffer src, dst;
    Prepare(src, pixelformat_t(state.range(0)));
    Prepare(dst, pixelformat_t(state.range(0)));
    const size_t bytes = size_t(src.rowBytes) * kHeight;
    for (auto _ : state) {
        memcpy(dst.GetData(), src.GetData(), bytes);
        // Makes the compiler treat the copied bytes as read, so it can't drop a copy whose result
        // is otherwise unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_Convert(benchmark::State& state)
{
    LImageBuffer src, dst;
    Prepare(src, pixelformat_t(state.range(0)));
    // The target is filled too, although the conversion overwrites it, so that first-touch page
    // faults stay out of the timing.
    Prepare(dst, pixelformat_t(state.range(1)));
    const size_t bytes = size_t(src.rowBytes) * kHeight;
    for (auto _ : state) {
        if (!LConvertPixelFormat(dst, src)) state.SkipWithError("conversion failed");
        benchmark::ClobberMemory();
    }
    // Counted in source bytes, so the figure compares with BM_Memcpy of the source format.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace

BENCHMARK(BM_Memcpy)->ArgNames({"format"})->Arg(B8G8R8A8)->Arg(B8G8R8)->Arg(B5G6R5)->Unit(benchmark::kMillisecond);
// Each pair is source then target, matching range(0) and range(1) in BM_Convert. The first pair
// keeps the format, which shows the converter's cost beside BM_Memcpy when there is nothing to
// change.
BENCHMARK(BM_Convert)
    ->ArgNames({"from", "to"})
    ->Args({B8G8R8A8, B8G8R8A8})
    ->Args({B8G8R8A8, R8G8B8A8})
    ->Args({R8G8B8A8, B8G8R8A8})
    ->Args({B8G8R8A8, B8G8R8})
    ->Args({R8G8B8A8, B8G8R8})
    ->Args({B8G8R8A8, R8G8B8})
    ->Args({B8G8R8, B8G8R8A8})
    ->Args({R8G8B8, R8G8B8A8})
    ->Args({B8G8R8, R8G8B8A8})
    ->Args({R8G8B8, B8G8R8})
    ->Args({B8G8R8A8, B5G6R5})
    ->Args({B5G6R5, B8G8R8A8})
    ->Args({B8G8R8A8, B5G5R5A1})
    ->Args({B5G5R5A1, B8G8R8A8})
    ->Unit(benchmark::kMillisecond);

// Blur of a 3840 x 2160 picture in place with up to 50 boxes allowed, at a few amounts: the
// cost per pixel depends on the box count, not on the radius.
#include <benchmark/benchmark.h>

#include "llib/graphics/effects.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

void BM_BlurManyBoxes(benchmark::State& state)
{
    LImageBuffer image;
    LImageFormat format(B8G8R8A8, kWidth, kHeight, false);
    // The alignment has to be set before the allocation, which takes its layout from this format.
    format.SetDefaultAlignment();
    image.AllocateNewBuffer(format);
    uint8_t* p = image.GetData();
    const uint64_t bytes = image.rowBytes * kHeight;
    for (uint64_t i = 0; i < bytes; ++i) p[i] = uint8_t(i * 131 + (i >> 11));
    LImgProSS blur;
    // The arguments reach the blur negated, 30 as -30.0. This is done once, outside the timing,
    // and a refused value ends the run with an error.
    if (!blur.SetRadius(-double(state.range(0)), true)) {
        state.SkipWithError("radius refused");
        return;
    }
    LProcessInterfaceVoid quiet;
    for (auto _ : state) {
        // Source and target are the same buffer, so each iteration blurs the result of the one
        // before.
        if (blur.ProcessImage(quiet, image, image) != LProcessResultSuccess) {
            state.SkipWithError("blur failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.counters["boxes"] = blur.GetBoxCount();
    // Items are pixels, 8294400 per iteration. The cast comes first to keep the product in 64
    // bits; an int would overflow at 259 iterations.
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_BlurManyBoxes)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_BlackAndWhite(benchmark::State& state)
{
    LImageBuffer image;
    LImageFormat format(B8G8R8A8, kWidth, kHeight, false);
    format.SetDefaultAlignment();
    image.AllocateNewBuffer(format);
    for (auto _ : state) {
        // Works in place on the previous result, and building the process object is part of the
        // time.
        LApplyImageProcess(image, LImageProcessBlackAndWhite());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_BlackAndWhite)->Unit(benchmark::kMillisecond);

}  // namespace

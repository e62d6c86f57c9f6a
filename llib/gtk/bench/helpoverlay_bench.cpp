// The help overlay's blur: radius -3 with its fixed count of 50 boxes on a 2560 x 1600 picture,
// against the fewest boxes the filter takes for that radius, on the same picture.
#include <benchmark/benchmark.h>

#include "llib/graphics/effects.h"

namespace {

constexpr int kWidth = 2560;
constexpr int kHeight = 1600;

void BlurOverlayPicture(benchmark::State& state, bool manyBoxes)
{
    LImageBuffer image;
    LImageFormat format(B8G8R8A8, kWidth, kHeight, false);
    format.SetDefaultAlignment();
    image.AllocateNewBuffer(format);
    if (!image.IsValid()) {
        state.SkipWithError("no memory");
        return;
    }
    uint8_t* p = image.GetData();
    const uint64_t bytes = image.rowBytes * kHeight;
    for (uint64_t i = 0; i < bytes; ++i) p[i] = uint8_t(i * 131 + (i >> 11));
    LImgProSS blur;
    if (!blur.SetRadius(-3.0, manyBoxes)) {
        state.SkipWithError("radius refused");
        return;
    }
    LProcessInterfaceVoid quiet;
    for (auto _ : state) {
        if (blur.ProcessImage(quiet, image, image) != LProcessResultSuccess) {
            state.SkipWithError("blur failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.counters["boxes"] = blur.GetBoxCount();
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

void BM_OverlayBlurFiftyBoxes(benchmark::State& state)
{
    BlurOverlayPicture(state, true);
}
BENCHMARK(BM_OverlayBlurFiftyBoxes)->Unit(benchmark::kMillisecond);

void BM_OverlayBlurFewestBoxes(benchmark::State& state)
{
    BlurOverlayPicture(state, false);
}
BENCHMARK(BM_OverlayBlurFewestBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

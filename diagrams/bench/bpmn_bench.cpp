// The Business Processes kinds at page scale: a full repaint of 2,000 of them, each with the blue
// gradient, a line and a label, at 100 % and 400 % into a 2,000 x 2,000 picture, against 2,000
// plain base rectangles styled the same in the same run; then 2,000 framed events (gateways,
// diamond and circle kinds mixed) against 2,000 Start events.
#include "pagerepaint.h"

namespace {

const std::vector<unsigned> kKinds = {0, 1, 2, 3, 4, 5, 6, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

std::vector<unsigned> FramedKinds()
{
    std::vector<unsigned> out;
    for (unsigned i = 7; i <= 13; ++i) out.push_back(i);
    for (unsigned i = 26; i <= 56; ++i) out.push_back(i);
    for (unsigned i = 89; i <= 117; ++i) out.push_back(i);
    return out;
}

void BM_BPMNPageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 10, kKinds);
}

void BM_RectanglePageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 10, {});
}

void BM_BPMNFramedPageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 10, FramedKinds());
}

void BM_BPMNStartPageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 10, {0});
}

BENCHMARK(BM_BPMNPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectanglePageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BPMNFramedPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BPMNStartPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

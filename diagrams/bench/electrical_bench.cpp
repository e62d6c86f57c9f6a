// The Electrical Diagrams kinds built so far at page scale: a full repaint of 2,000 of them, each
// with a fill, a line and a label, at 100 % and 400 % into a 2,000 x 2,000 picture, against 2,000
// plain base rectangles styled the same in the same run.
#include "pagerepaint.h"

namespace {

const std::vector<unsigned> kKinds = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                      18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 40, 41};

void BM_ElectricalPageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 12, kKinds);
}

void BM_ElectricalRectanglePageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 12, {});
}

BENCHMARK(BM_ElectricalPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElectricalRectanglePageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

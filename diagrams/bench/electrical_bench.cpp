// The 54 Electrical Diagrams kinds at page scale: a full repaint of 2,000 of them, each
// with a fill, a line and a label, at 100 % and 400 % into a 2,000 x 2,000 picture, against 2,000
// plain base rectangles styled the same in the same run.
#include "pagerepaint.h"

namespace {

// Every kind of the catalogue, in turn.
std::vector<unsigned> AllKinds()
{
    std::vector<unsigned> kinds;
    for (unsigned i = 0; i < 54; ++i) kinds.push_back(i);
    return kinds;
}

void BM_ElectricalPageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 12, AllKinds());
}

void BM_ElectricalRectanglePageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 12, {});
}

BENCHMARK(BM_ElectricalPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElectricalRectanglePageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

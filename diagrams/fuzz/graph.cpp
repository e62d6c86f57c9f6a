// A chart's nested stream from outside: any bytes, read by the reader of each chart kind (column,
// pie, doughnut, line and scatter), give a chart (or none) that lays out, paints, saves and reads
// back without a crash, a leak or an allocation beyond what the bytes can hold.
#include <cstdint>

#include "fuzzprocess.h"
#include "fuzzsync.h"
#include "symbollib.h"

// The entries whose readers differ; the bar chart is read as a column chart.
static const unsigned kGraphFuzzKinds[] = {0, 2, 3, 4, 5};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VgdFuzzInitOnce();
    for (unsigned kind : kGraphFuzzKinds) VgdFuzzSymbolStream(KDSymbolLibrary::GetFactory(35, kind), data, size);
    return 0;
}

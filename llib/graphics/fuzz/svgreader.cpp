// libFuzzer harness for whole SVG documents read from memory.
#include <cstddef>
#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/svgreader.h"
#include "llib/graphics/vectorimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LInputStreamBuffer stream(data, size);
    LSVGReader<LInputStreamBuffer> reader(stream, 96);
    // A small budget keeps single inputs fast; exhausting it is a valid outcome.
    LSVGReaderLimits limits;
    limits.workBudget = 200000;
    reader.SetLimits(limits);
    LProcessInterfaceVoid job;
    LVectorImage image;
    if (reader.Open(job) == LProcessResultSuccess) (void)reader.Read(job, &image);
    return 0;
}

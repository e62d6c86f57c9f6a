// libFuzzer harness for whole SVG documents read from memory.
#include "svgroundtrip_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LVectorImage image;
    (void)vgfuzz::SVGReadFuzzed(data, size, image);
    return 0;
}

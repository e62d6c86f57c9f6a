// libFuzzer harness for the container reader.
#include "sdf_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::WalkSDFBuffer(data, size, vgfuzz::kSDFNestedStreams);
    return 0;
}

// libFuzzer harness: the printf engine over its three writers.
#include "strings_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzPrintf(data, size);
    return 0;
}

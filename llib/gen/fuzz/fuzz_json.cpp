// libFuzzer harness for the JSON reader.
#include "readers_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzJSON(data, size);
    return 0;
}

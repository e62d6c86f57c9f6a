// libFuzzer harness for the XML reader.
#include "readers_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzXML(data, size);
    return 0;
}

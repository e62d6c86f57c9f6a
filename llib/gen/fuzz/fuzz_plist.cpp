// libFuzzer harness: the XML property-list reader and writer.
#include "plist_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzPlist(data, size);
    return 0;
}

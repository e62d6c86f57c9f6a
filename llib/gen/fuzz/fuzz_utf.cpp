// libFuzzer harness: the UTF-8, UTF-16 and UTF-32 converters and helpers.
#include "strings_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzUTF(data, size);
    return 0;
}

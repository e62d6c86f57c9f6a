// libFuzzer harness for the URL split and redirection resolver.
#include "net_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzURL(data, size);
    return 0;
}

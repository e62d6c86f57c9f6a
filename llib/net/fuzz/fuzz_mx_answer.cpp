// libFuzzer harness for the DNS MX answer parser.
#include "net_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzMXAnswer(data, size);
    return 0;
}

// libFuzzer harness for the Twitter reply parsers.
#include "oauth_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzTwitterReply(data, size);
    return 0;
}

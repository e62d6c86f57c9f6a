// libFuzzer harness for the URL-scheme dispatch.
#include "oauth_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzURIScheme(data, size);
    return 0;
}

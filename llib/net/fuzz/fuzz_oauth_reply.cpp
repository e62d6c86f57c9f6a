// libFuzzer harness for the signed calls' header, chunk and body readers.
#include "oauth_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzOAuthReply(data, size);
    return 0;
}

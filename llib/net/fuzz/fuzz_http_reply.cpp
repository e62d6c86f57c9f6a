// libFuzzer harness for the HTTP status line, header and body reader.
#include "net_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzHTTPReply(data, size);
    return 0;
}

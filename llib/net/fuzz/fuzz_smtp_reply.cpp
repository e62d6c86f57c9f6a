// libFuzzer harness for the SMTP reply reader.
#include "smtp_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzSMTPReply(data, size);
    return 0;
}

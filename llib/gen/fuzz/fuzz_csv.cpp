// libFuzzer harness for the CSV reader.
#include <stdlib.h>

#include "readers_fuzz.h"

// UTF-16 inputs are copied into the temporary folder: keep those copies in a scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/vg-fuzz-csv-XXXXXX";
    if (mkdtemp(pattern)) setenv("XDG_CACHE_HOME", pattern, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vgfuzz::FuzzCSV(data, size);
    return 0;
}

// libFuzzer harness for the zip entry-list reader.
#include <cstddef>
#include <cstdint>

#include "llib/unix/zipfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LStringListTemplate<char> names;
    (void)LZipReadEntries(data, size, names);
    return 0;
}

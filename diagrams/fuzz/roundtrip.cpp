// Document files from outside, saved and read again as a user's saves do: whatever a file loads
// as is saved, and the saved bytes load as a document that saves the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzprocess.h"
#include "roundtrip_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VgdFuzzInitOnce();
    std::vector<unsigned char> first, second;
    std::string why;
    if (vgfuzz::VgdRoundTripHolds(data, size, why, first, second)) return 0;
    VgdFuzzWritePasses(first, second, ".vgd");
    fprintf(stderr, "%s\n", why.c_str());
    __builtin_trap();
}

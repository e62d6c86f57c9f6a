// libFuzzer harness for the picture writer and the SVG reader together.
#include <cstdio>

#include "svgroundtrip_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string why;
    if (vgfuzz::SVGRoundTripHolds(data, size, why)) return 0;
    fprintf(stderr, "%s\n", why.c_str());
    __builtin_trap();
}

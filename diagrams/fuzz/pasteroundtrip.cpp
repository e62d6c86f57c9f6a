// Clipboard data from outside, pasted and copied again as a user's copies do: whatever the bytes
// paste as is copied, and pasting that copy into another document and copying it again must give
// the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzprocess.h"
#include "roundtrip_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VgdFuzzInitOnce();
    std::vector<unsigned char> first, second;
    std::string why;
    if (!vgfuzz::VgdPasteRoundTripHolds(data, size, why, first, second))
        VgdFuzzRoundTripFailed(why, first, second, ".lsdf");
    return 0;
}

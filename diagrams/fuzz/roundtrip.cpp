// Document files from outside, saved and read again as a user's saves do: whatever a file loads
// as is saved, and the saved bytes load as a document that saves the same bytes.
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
    if (!vgfuzz::VgdRoundTripHolds(data, size, why, first, second)) VgdFuzzRoundTripFailed(why, first, second, ".vgd");
    return 0;
}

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
    // VG_FUZZ_SAVES names a folder for the two saves, to compare them.
    if (const char* folder = getenv("VG_FUZZ_SAVES")) {
        for (int i = 0; i < 2; ++i) {
            const std::string path = std::string(folder) + (i ? "/second.vgd" : "/first.vgd");
            const std::vector<unsigned char>& bytes = i ? second : first;
            if (FILE* f = fopen(path.c_str(), "wb")) {
                fwrite(bytes.data(), 1, bytes.size(), f);
                fclose(f);
            }
        }
    }
    fprintf(stderr, "%s\n", why.c_str());
    __builtin_trap();
    return 0;
}

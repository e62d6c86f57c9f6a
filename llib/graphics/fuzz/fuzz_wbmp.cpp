// Feeds arbitrary bytes to the WBMP reader, then saves whatever it decoded.
#include "codec_fuzz.h"
#include "llib/graphics/codec_wbmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return LCodecFuzzRoundTrip<LProcessWBMPLoad, LProcessWBMPSave>(data, size);
}

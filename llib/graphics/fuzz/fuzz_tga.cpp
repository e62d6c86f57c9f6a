// Feeds arbitrary bytes to the TGA reader, then saves whatever it decoded.
#include "codec_fuzz.h"
#include "llib/graphics/codec_tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return LCodecFuzzRoundTrip<LProcessTGALoad, LProcessTGASave>(data, size);
}

// Feeds arbitrary bytes to the PCX reader, then saves whatever it decoded.
#include "codec_fuzz.h"
#include "llib/graphics/codec_pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return LCodecFuzzRoundTrip<LProcessPCXLoad, LProcessPCXSave>(data, size);
}

// Feeds arbitrary bytes to the Sun raster reader, then saves whatever it decoded.
#include "codec_fuzz.h"
#include "llib/graphics/ras.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return LCodecFuzzRoundTrip<LProcessRASLoad, LProcessRASSave>(data, size);
}

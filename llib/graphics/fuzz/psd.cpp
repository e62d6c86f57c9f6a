// Feeds arbitrary bytes to the PSD reader, then saves whatever it decoded as a layered document.
#include "codec_fuzz.h"
#include "llib/graphics/codec_psd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return LCodecFuzzRoundTrip<LProcessPSDLoad, LProcessPSDSave>(data, size);
}

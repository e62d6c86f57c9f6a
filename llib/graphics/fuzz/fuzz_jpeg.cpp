// Feeds arbitrary bytes to the JPEG reader, then saves whatever it decoded.
#include <cstddef>
#include <cstdint>

#include "llib/graphics/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LImageBuffer target;
    if (LImage::Load(target, data, size, LImage::EncodingJPEG) > 0) {
        LSizedArray<unsigned char> out;
        (void)LImage::Save(target, out, LImage::EncodingJPEG, LImageEncodeSettings());
    }
    return 0;
}

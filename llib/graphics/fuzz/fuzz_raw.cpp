// Feeds arbitrary bytes to the DNG and camera RAW reader through the load dispatch.
#include <cstddef>
#include <cstdint>

#include "llib/graphics/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LInputStreamBuffer stream(data, size);
    LImageBuffer target;
    LProcessImageLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.codec = LImageCodec(kLImageCodecDNG);
    record.target = &target;
    LProcessInterfaceVoid job;
    (void)Process(job, record);
    return 0;
}

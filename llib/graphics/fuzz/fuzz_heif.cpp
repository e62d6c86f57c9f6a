// Feeds arbitrary bytes to the HEIF reader through the load dispatch.
#include <cstddef>
#include <cstdint>

#include "llib/graphics/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LInputStreamBuffer stream(data, size);
    LImageBuffer target;
    LProcessImageLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.codec = LImageCodec(kLImageCodecHEIF);
    record.target = &target;
    LProcessInterfaceVoid job;
    (void)Process(job, record);
    return 0;
}

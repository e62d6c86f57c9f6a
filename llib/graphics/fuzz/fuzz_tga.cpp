// Feeds arbitrary bytes to the TGA reader, then saves whatever it decoded.
#include <cstddef>
#include <cstdint>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LInputStreamBuffer stream(data, size);
    LImageBuffer target;
    LProcessTGALoad<LInputStreamBuffer> load;
    load.stream = &stream;
    load.target = &target;
    LProcessInterfaceVoid quiet;
    if (Process(quiet, load) == LProcessResultSuccess && target.IsValid()) {
        LSizedArray<unsigned char> out;
        LOutputStreamByteArray output(out);
        LProcessTGASave<LOutputStreamByteArray> save;
        save.source = &target;
        save.stream = &output;
        (void)Process(quiet, save);
    }
    return 0;
}

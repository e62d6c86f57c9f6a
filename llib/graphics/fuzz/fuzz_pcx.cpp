// Feeds arbitrary bytes to the PCX reader, then saves whatever it decoded.
#include <cstddef>
#include <cstdint>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LInputStreamBuffer stream(data, size);
    LImageBuffer target;
    LProcessPCXLoad<LInputStreamBuffer> load;
    load.stream = &stream;
    load.target = &target;
    LProcessInterfaceVoid quiet;
    if (Process(quiet, load) == LProcessResultSuccess && target.IsValid()) {
        LSizedArray<unsigned char> out;
        LOutputStreamByteArray output(out);
        LProcessPCXSave<LOutputStreamByteArray> save;
        save.source = &target;
        save.stream = &output;
        (void)Process(quiet, save);
    }
    return 0;
}

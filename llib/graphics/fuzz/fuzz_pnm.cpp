// Feeds arbitrary bytes to the PNM reader, then saves whatever it decoded.
#include <cstddef>
#include <cstdint>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_pnm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LInputStreamBuffer stream(data, size);
    LImageBuffer target;
    LProcessPNMLoad<LInputStreamBuffer> load;
    load.stream = &stream;
    load.target = &target;
    LProcessInterfaceVoid quiet;
    // A load can report success without a usable store, so the target is tested as well before it
    // becomes the save's source.
    if (Process(quiet, load) == LProcessResultSuccess && target.IsValid()) {
        LSizedArray<unsigned char> out;
        LOutputStreamByteArray output(out);
        LCODEC_PNM_EncodeSettings settings;
        // The input length picks the variant, giving values 0 to 5: 20 bytes give 20 % 6 = 2. The
        // same bytes thus replay the same save.
        settings.fileType = LPNM_FileType(size % 6);
        LProcessPNMSave<LOutputStreamByteArray> save;
        save.source = &target;
        save.settings = &settings;
        save.stream = &output;
        (void)Process(quiet, save);
    }
    return 0;
}

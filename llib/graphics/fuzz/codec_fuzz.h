// Shared body of the codec fuzz harnesses: decode arbitrary bytes, then save whatever was
// decoded, so both directions of the codec meet hostile pictures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/imagebuffer.h"

template <template <class> class Load, template <class> class Save>
int LCodecFuzzRoundTrip(const uint8_t* data, size_t size)
{
    LInputStreamBuffer stream(data, size);
    LImageBuffer target;
    Load<LInputStreamBuffer> load;
    load.stream = &stream;
    load.target = &target;
    LProcessInterfaceVoid quiet;
    if (Process(quiet, load) == LProcessResultSuccess && target.IsValid()) {
        LSizedArray<unsigned char> out;
        LOutputStreamByteArray output(out);
        Save<LOutputStreamByteArray> save;
        save.source = &target;
        save.stream = &output;
        (void)Process(quiet, save);
    }
    return 0;
}

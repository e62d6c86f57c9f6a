// The codecs served by the system's image libraries, as the load and save dispatches reach
// them: one entry for decoding and one for encoding, by codec id. Codecs without a decoder or
// encoder here fail (2) without a message.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imagecodec.h"

struct LImageEncodeSettings;

template <class T>
LProcessResult LImageLibraryDecode(LProcessInterface& job, T& stream, LImageCodec codec, LImageBuffer& target,
                                   int32_t& bitsPerPixel);
template <class T>
LProcessResult LImageLibraryEncode(LProcessInterface& job, T& stream, LImageCodec codec, const LImageBuffer& source,
                                   const LImageEncodeSettings& settings);

// Saving a raster image as SVG: a minimal document that shows the image, embedded as a PNG in
// a base64 data URI, at its pixel size.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"
#include "llib/graphics/imagebuffer.h"

template <class T>
struct LProcessSVGSave {
    const LImageBuffer* source = nullptr;
    T* stream = nullptr;

    // Writes the document around the base64 text of the PNG.
    LProcessResult SaveAsBase64(LProcessInterface& job, const LStringLongTemplate<char>& base64);
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessSVGSave<T>& record);

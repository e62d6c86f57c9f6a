// Portable anymap files (PBM, PGM, PPM in their text variants P1 to P3 and raw variants P4 to
// P6): one reader that takes the variant from the file's magic, one writer that writes the
// variant of its settings.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imagecodec.h"

// Before a file type was read.
constexpr LPNM_FileType kLPNM_FileTypeNone = LPNM_FileType(-1);

// The variant a save under codec PBM, PGM or PPM writes: the family of the codec, in the text or
// raw form the settings ask for. The PNM codec (and any other) keeps the requested variant.
LPNM_FileType LPNMFileTypeForCodec(LImageCodec codec, LPNM_FileType requested);

// Loading: bitsPerPixel becomes 1 for PBM, 8 or 16 for PGM, 24 or 48 for PPM.
template <class T>
struct LProcessPNMLoad {
    T* stream = nullptr;            // not owned
    LImageBuffer* target = nullptr;  // not owned
    int32_t bitsPerPixel = 0;

    // "P" and a digit 1 to 6.
    [[nodiscard]] bool ReadFileType(LPNM_FileType& type);
    // Stops before the next byte that is neither whitespace nor part of a comment, or at the end
    // of the data; false for a comment that the data ends inside.
    [[nodiscard]] bool SkipWhitespaceOrComment();
    // At least one decimal digit; the first non-digit stays unread. False for a value above
    // 2^31 - 1.
    [[nodiscard]] bool ReadNumberASCII(int& number);

    [[nodiscard]] LProcessResult ReadPixelsPBMASCII(LProcessInterface& job, LImageBuffer& target);
    [[nodiscard]] LProcessResult ReadPixelsPGMASCII(LProcessInterface& job, LImageBuffer& target, int maximum);
    [[nodiscard]] LProcessResult ReadPixelsPPMASCII(LProcessInterface& job, LImageBuffer& target, int maximum);
    [[nodiscard]] LProcessResult ReadPixelsPBMRaw(LProcessInterface& job, LImageBuffer& target);
    [[nodiscard]] LProcessResult ReadPixelsPGMRaw8bpp(LProcessInterface& job, LImageBuffer& target, int maximum);
    [[nodiscard]] LProcessResult ReadPixelsPGMRaw16bpp(LProcessInterface& job, LImageBuffer& target, int maximum);
    [[nodiscard]] LProcessResult ReadPixelsPPMRaw24bpp(LProcessInterface& job, LImageBuffer& target, int maximum);
    [[nodiscard]] LProcessResult ReadPixelsPPMRaw48bpp(LProcessInterface& job, LImageBuffer& target, int maximum);

private:
    [[nodiscard]] LProcessResult ReadPixelsASCII(LProcessInterface& job, LImageBuffer& target, int maximum,
                                                 int samples);
    [[nodiscard]] LProcessResult ReadPixelsRaw(LProcessInterface& job, LImageBuffer& target, int maximum,
                                               int samples, int sampleBytes);
};

template <class T>
struct LProcessPNMSave {
    const LImageBuffer* source = nullptr;                // not owned
    const LCODEC_PNM_EncodeSettings* settings = nullptr;  // not owned
    T* stream = nullptr;                                  // not owned
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPNMLoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPNMSave<T>& record);

// Whole rows for the raster codecs: a picture row whatever the buffer's row order, and the
// conversion of one row between the layouts of 8-bit channels that files use.
#pragma once

#include <cstdint>

#include "llib/graphics/imagebuffer.h"

// Row r of the picture (0 the top row) in the buffer's memory.
inline const uint8_t* LCodecPictureRow(const LImageBuffer& image, int64_t r)
{
    return image.GetData() + uint64_t(image.bottomUp ? image.heightPixels - 1 - r : r) * image.rowBytes;
}
inline uint8_t* LCodecPictureRow(LImageBuffer& image, int64_t r)
{
    return image.GetData() + uint64_t(image.bottomUp ? image.heightPixels - 1 - r : r) * image.rowBytes;
}

// Whether the format holds 8-bit channels (B8G8R8A8, B8G8R8, R8G8B8A8, R8G8B8): between these,
// rows convert exactly as the pixel iterator reads them.
bool LCodecIsByteFormat(pixelformat_t format);

// Converts count pixels between two byte formats: channels copied, alpha dropped, or 0xFF where
// the source has none. False (nothing written) when either format is not a byte format.
[[nodiscard]] bool LCodecConvertRow(pixelformat_t to, void* target, pixelformat_t from, const void* source,
                                    uint64_t count);

// The widest step of the row splits and interleaves: 0 sixteen bytes, 1 with byte shuffles
// (SSSE3), 2 thirty-two bytes (AVX2), never more than the processor has. LCodecLimitStep caps it
// (tests reach each road).
int LCodecWidestStep();
void LCodecLimitStep(int widest);

// Red, green, blue (and alpha) rows of count samples into one row of B8G8R8A8 pixels, or of
// B8G8R8 pixels when a is null, through wide (room for count four-byte pixels).
void LCodecInterleaveRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, const uint8_t* a, uint32_t count,
                         uint8_t* p, uint8_t* wide);

// The red, green, blue and alpha planes of count pixels of a byte format, alpha 0xFF where the
// format has none; no alpha plane where planes[3] is null. Rows of three bytes a pixel go
// through wide (room for count four-byte pixels).
void LCodecSplitRow(pixelformat_t format, const uint8_t* p, uint64_t count, uint8_t* const planes[4], uint8_t* wide);

// How many bytes from p[0] on equal p[0], at most limit (limit at least 1): the run-length
// encoders' run scan, eight bytes at a time.
int LCodecRunLength(const uint8_t* p, int limit);

// Progress by row for a codec: a report and a stop test about every hundredth of the rows, so
// that the cost stays out of the pixel loops.
class LProcessInterface;
class LCodecRowProgress {
public:
    LCodecRowProgress(LProcessInterface& job, int64_t rows, double from = 0.0, double to = 1.0);
    // After row r (counted from 0) is done; false when the job is to stop.
    [[nodiscard]] bool Row(int64_t r)
    {
        if (r + 1 < next) return true;
        return Report(r);
    }

private:
    LProcessInterface& job;  // not owned
    int64_t rows;
    int64_t step;
    int64_t next;
    double from, to;
    bool Report(int64_t r);
};

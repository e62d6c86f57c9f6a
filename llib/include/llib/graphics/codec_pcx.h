// PCX files: reading 8-bit pictures of one plane (palette at the end) or three planes and 1-bit
// monochrome ones, run-length encoded or not; writing 24-bit colour as three run-length encoded
// 8-bit planes.
#pragma once

#include <cstdint>
#include <vector>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

struct LCODEC_PCX_Header {
    uint8_t manufacturer = 10;
    uint8_t version = 5;
    uint8_t encoding = 1;  // 0: literal bytes, otherwise run-length
    uint8_t bits = 8;      // per pixel and plane
    uint16_t minX = 0, minY = 0, maxX = 0, maxY = 0;  // inclusive bounds
    uint16_t dpiX = 0, dpiY = 0;
    uint8_t planes = 3;
    uint16_t bytesPerLine = 0;  // per plane
};

// The widest step the coder takes: 0 a word at a time, 1 sixteen bytes (SSSE3), 2 thirty-two
// (AVX2), never more than the processor has. LPCXLimitStep caps it (tests reach each road).
int LPCXWidestStep();
void LPCXLimitStep(int widest);

// Run-length encodes one plane of one scan line at a time: runs of up to 63 equal bytes, a
// lone byte below 0xC0 as itself.
class LPCXRLEEncoder {
public:
    // An empty output buffer with room for capacity bytes (it grows when more are needed); the
    // values and the count reset.
    void Init(unsigned long capacity);
    // One more value of the open plane line.
    void AppendValue(unsigned char value);
    // Encodes the values appended so far; the next value starts a new run.
    void EncodeRun();
    // A whole plane line of n values at once, finished as WriteRow finishes one (an odd count
    // gets a 0 byte), so that several lines are written in one go.
    void AppendLine(const unsigned char* values, uint64_t n);
    // Finishes the row (an odd count gets a 0 byte, so each plane line is even) and writes
    // everything encoded since the last write.
    template <class T>
    [[nodiscard]] LProcessResult WriteRow(LProcessInterface& job, T& stream);

    const unsigned char* GetData() const { return buffer.data(); }
    uint64_t GetLength() const { return length; }

private:
    // Makes room for n more bytes.
    unsigned char* Room(uint64_t n);

    std::vector<unsigned char> buffer;
    uint64_t length = 0;
    uint64_t count = 0;  // values of the open line
    std::vector<unsigned char> values;  // appended one by one, not yet encoded
};

// bitsPerPixel becomes bits × planes (1, 8 or 24).
template <class T>
struct LProcessPCXLoad {
    T* stream = nullptr;             // not owned
    LImageBuffer* target = nullptr;  // not owned
    int32_t bitsPerPixel = 0;

    [[nodiscard]] LProcessResult HeaderLoad(LCODEC_PCX_Header& header);
};

template <class T>
struct LProcessPCXSave {
    const LImageBuffer* source = nullptr;  // not owned
    T* stream = nullptr;                   // not owned

    [[nodiscard]] LProcessResult HeaderSave(LProcessInterface& job, const LCODEC_PCX_Header& header);
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPCXLoad<T>& record);
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPCXSave<T>& record);

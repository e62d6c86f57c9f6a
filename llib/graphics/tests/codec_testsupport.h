// Shared helpers of the codec tests: a job interface that records what it is told, and a
// builder of small BMP files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imageiterator.h"

// What one of our own decoders made of some bytes.
struct CodecDecoded {
    LProcessResult result = LProcessResultFailure;
    int32_t bitsPerPixel = 0;
};

// Runs a decoder whose record is {stream, target, bitsPerPixel} over bytes in memory.
template <template <class> class Load>
CodecDecoded CodecDecode(const std::vector<uint8_t>& bytes, LImageBuffer& target)
{
    LInputStreamBuffer stream(bytes.data(), bytes.size());
    Load<LInputStreamBuffer> record;
    record.stream = &stream;
    record.target = &target;
    LProcessInterfaceVoid quiet;
    CodecDecoded decoded;
    decoded.result = Process(quiet, record);
    decoded.bitsPerPixel = record.bitsPerPixel;
    return decoded;
}

// Runs an encoder whose record is {source, stream} into stream.
template <template <class> class Save, class Stream>
LProcessResult CodecSaveInto(const LImageBuffer& source, Stream& stream)
{
    Save<Stream> record;
    record.source = &source;
    record.stream = &stream;
    LProcessInterfaceVoid quiet;
    return Process(quiet, record);
}

// The same into memory; the bytes written, and the job's result in *result when asked.
template <template <class> class Save>
std::vector<uint8_t> CodecSave(const LImageBuffer& source, LProcessResult* result = nullptr)
{
    LSizedArray<unsigned char> out;
    LProcessResult r;
    {
        LOutputStreamByteArray stream(out);
        r = CodecSaveInto<Save>(source, stream);
    }
    if (result) *result = r;
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

// The same into a file of its own, removed afterwards; the bytes the file held.
template <template <class> class Save>
std::vector<uint8_t> CodecSaveToFile(const LImageBuffer& source, LProcessResult* result = nullptr)
{
    char path[] = "/tmp/vg-codec-save-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    LProcessResult r;
    {
        LOutputStreamFile stream(descriptor);
        r = CodecSaveInto<Save>(source, stream);
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(path);
    if (result) *result = r;
    return bytes;
}

// The same into a pipe, a stream that cannot seek, read on a thread of its own; the bytes that
// came through.
template <template <class> class Save>
std::vector<uint8_t> CodecSaveToPipe(const LImageBuffer& source, LProcessResult* result = nullptr)
{
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::vector<uint8_t> bytes;
    std::thread reader([&bytes, in = ends[0]] {
        uint8_t block[65536];
        for (ssize_t n; (n = read(in, block, sizeof block)) > 0;) bytes.insert(bytes.end(), block, block + n);
        close(in);
    });
    LProcessResult r;
    {
        LOutputStreamFile stream(ends[1]);
        r = CodecSaveInto<Save>(source, stream);
    }
    reader.join();
    if (result) *result = r;
    return bytes;
}

class RecordingJob : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return stopAfterChecks >= 0 && ++checks > stopAfterChecks; }
    void SetError(const char* text) override { errors.push_back(text); }
    void SetStatus(const char* text, int level) override
    {
        statuses.push_back(text);
        levels.push_back(level);
    }
    void SetProgress(double fraction) override { progress.push_back(fraction); }

    int stopAfterChecks = -1;  // -1: never stop
    int checks = 0;
    std::vector<std::string> errors;
    std::vector<std::string> statuses;
    std::vector<int> levels;
    std::vector<double> progress;
};

// The colour of buffer at (x, y), and whether a colour lies within tolerance of (r, g, b).
inline LPixelColour ColourAt(const LImageBuffer& buffer, int x, int y)
{
    LImageConstIterator it(buffer, x, y, 1, 1, LImageScanOrder0);
    return it.Read();
}
inline bool ColourNear(const LPixelColour& p, int r, int g, int b, int tolerance)
{
    const auto near = [tolerance](int a, int e) { return a - e <= tolerance && e - a <= tolerance; };
    return near(p.GetRed(), r) && near(p.GetGreen(), g) && near(p.GetBlue(), b);
}

inline void AppendU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    AppendU16(out, v);
    AppendU16(out, v >> 16);
}

// A BMP file: file header, info header of headerSize bytes (12, 40, 52, 56 or 124), the masks
// after a 40-byte header when extraMasks, the colour table, then the pixel bytes as given.
struct BmpSpec {
    uint32_t headerSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    int32_t ppmX = 2835;
    int32_t ppmY = 2835;
    std::vector<uint32_t> masks;    // written after the 40-byte header when not empty
    std::vector<uint8_t> palette;   // raw entries (3 or 4 bytes each)
    std::vector<uint8_t> pixels;    // raw rows
    int64_t offsetAdjust = 0;       // added to the true pixel data offset
};

inline std::vector<uint8_t> BuildBmp(const BmpSpec& s)
{
    std::vector<uint8_t> info;
    AppendU32(info, s.headerSize);
    if (s.headerSize == 12) {
        AppendU16(info, uint32_t(s.width));
        AppendU16(info, uint32_t(s.height));
        AppendU16(info, 1);
        AppendU16(info, s.bitCount);
    } else {
        AppendU32(info, uint32_t(s.width));
        AppendU32(info, uint32_t(s.height));
        AppendU16(info, 1);
        AppendU16(info, s.bitCount);
        AppendU32(info, s.compression);
        AppendU32(info, uint32_t(s.pixels.size()));
        AppendU32(info, uint32_t(s.ppmX));
        AppendU32(info, uint32_t(s.ppmY));
        AppendU32(info, s.coloursUsed);
        AppendU32(info, 0);
        size_t m = 0;
        while (info.size() < s.headerSize) AppendU32(info, m < s.masks.size() ? s.masks[m++] : 0);
        info.resize(s.headerSize);
        if (s.headerSize == 40)
            for (uint32_t mask : s.masks) AppendU32(info, mask);
    }
    std::vector<uint8_t> file = {'B', 'M'};
    const uint32_t offset = uint32_t(int64_t(14 + info.size() + s.palette.size()) + s.offsetAdjust);
    AppendU32(file, uint32_t(14 + info.size() + s.palette.size() + s.pixels.size()));
    AppendU32(file, 0);
    AppendU32(file, offset);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), s.palette.begin(), s.palette.end());
    file.insert(file.end(), s.pixels.begin(), s.pixels.end());
    return file;
}

// Shared helpers of the codec tests: a job interface that records what it is told, and a
// builder of small BMP files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "llib/gen/process.h"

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

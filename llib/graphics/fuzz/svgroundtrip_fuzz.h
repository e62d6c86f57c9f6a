// The picture writer and the SVG reader together, as the document file keeps a picture, shared by
// the fuzz harness and its regression test: whatever the reader takes, the writer's text of it
// reads back as the same picture (the second save differs from the first at most in a number's
// last digits, where a transformed path is mapped back) and the texts settle at the second save.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/svgreader.h"
#include "llib/graphics/vectorimage.h"
#include "llib/graphics/vectorimagewriter.h"

namespace vgfuzz {

// The same text but for numbers a few single-precision steps apart.
inline bool SVGTextsNear(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    // A number as the C locale reads it; one past the double range as an infinity.
    auto number = [](const std::string& s, size_t& at, double& v) {
        const char* begin = s.data() + at;
        const std::from_chars_result r = std::from_chars(begin, s.data() + s.size(), v);
        if (r.ec == std::errc::invalid_argument) return false;
        if (r.ec == std::errc::result_out_of_range) v = HUGE_VAL;
        at += size_t(r.ptr - begin);
        return true;
    };
    while (i < a.size() && j < b.size()) {
        const bool digit = (a[i] >= '0' && a[i] <= '9') || a[i] == '-';
        double x = 0, y = 0;
        if (digit && number(a, i, x) && number(b, j, y)) {
            // Equal also where both are past the double range ("#1e9000" reads as one, and
            // "1e-9000" does too) or not numbers ("nan").
            const bool same = x == y || (std::isnan(x) && std::isnan(y));
            if (!same && !(std::fabs(x - y) <= 1e-5 * std::fmax(1.0, std::fabs(x)))) return false;
            continue;
        }
        if (a[i++] != b[j++]) return false;
    }
    return i == a.size() && j == b.size();
}

// The writer's text of image; empty where it fails.
inline std::string SVGWrite(const LVectorImage& image)
{
    LProcessInterfaceVoid job;
    LStringLongTemplate<char> text;
    if (LVectorImageSaveSVG(job, text, image) != LProcessResultSuccess) return std::string();
    return std::string(text.GetBuffer(), size_t(text.GetLength()));
}

// Reads text as the document file reads its pictures back.
inline bool SVGReadBack(const std::string& text, LVectorImage& image)
{
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    return LVectorImageLoadSVG(job, stream, image, 96) == LProcessResultSuccess;
}

// Reads a whole SVG document from memory on a small work budget, which keeps single inputs fast
// (exhausting it is a valid outcome); whether it gave a picture.
inline bool SVGReadFuzzed(const uint8_t* data, size_t size, LVectorImage& image)
{
    LInputStreamBuffer stream(data, size);
    LSVGReader<LInputStreamBuffer> reader(stream, 96);
    LSVGReaderLimits limits;
    limits.workBudget = 200000;
    reader.SetLimits(limits);
    LProcessInterfaceVoid job;
    return reader.Open(job) == LProcessResultSuccess && reader.Read(job, &image) == LProcessResultSuccess;
}

// True where data is no picture or keeps itself through three saves; else why not, with the texts.
inline bool SVGRoundTripHolds(const uint8_t* data, size_t size, std::string& why)
{
    LVectorImage image;
    if (!SVGReadFuzzed(data, size, image)) return true;
    const std::string first = SVGWrite(image);
    LVectorImage back, again;
    if (first.empty() || !SVGReadBack(first, back)) {
        why = "the first save does not read back:\n" + first;
        return false;
    }
    const std::string second = SVGWrite(back);
    if (second.empty() || !SVGReadBack(second, again)) {
        why = "the second save does not read back:\n" + second;
        return false;
    }
    const std::string third = SVGWrite(again);
    if (SVGTextsNear(first, second) && third == second) return true;
    why = "first save:\n" + first + "\nsecond save:\n" + second + "\nthird save:\n" + third;
    return false;
}

}  // namespace vgfuzz

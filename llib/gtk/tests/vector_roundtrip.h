// Vector images passed through the SVG writer and reader as the document file passes them (the
// writer's text read back from memory at 96 dots per inch), rasterised and compared.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "llib/gen/stream.h"
#include "llib/graphics/imageiterator.h"
#include "llib/graphics/vectorimagewriter.h"
#include "llib/gtk/vectorrender.h"

// Every SVG picture of the project (the toolkit's and the graphics library's test data, the
// resources), sorted.
inline std::vector<std::string> VGProjectSvgFixtures()
{
    std::vector<std::string> found;
    for (const char* folder : {"", "/../../../graphics/tests/data", "/../../../../resources"}) {
        const std::filesystem::path root = std::filesystem::path(std::string(VG_TEST_DATA) + folder).lexically_normal();
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_regular_file() && it->path().extension() == ".svg") found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The writer's text of image; empty when the writer fails.
inline std::string VGWriteSVGText(const LVectorImage& image)
{
    LProcessInterfaceVoid job;
    LStringLongTemplate<char> text;
    if (LVectorImageSaveSVG(job, text, image) != LProcessResultSuccess) return std::string();
    return std::string(text.GetBuffer(), size_t(text.GetLength()));
}

// Reads SVG text as the document file does; the reader's result.
inline LProcessResult VGReadSVGText(const std::string& text, LVectorImage& image)
{
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    return LVectorImageLoadSVG(job, stream, image, 96);
}

// The image at its natural size; false when it cannot be rasterised.
inline bool VGRasteriseVector(const LVectorImage& image, LImageBuffer& out)
{
    LProcessInterfaceVoid job;
    return LVectorImageSaveImageBuffer(job, out, image, LVectorImageImageBufferSaveData()) == LProcessResultSuccess;
}

// The same picture: sizes equal and at most 0.5 % of the pixels off by more than a tenth in a
// premultiplied channel.
inline ::testing::AssertionResult VGSamePicture(const LImageBuffer& a, const LImageBuffer& b)
{
    if (a.widthPixels != b.widthPixels || a.heightPixels != b.heightPixels)
        return ::testing::AssertionFailure() << "sizes " << a.widthPixels << "x" << a.heightPixels << " and "
                                             << b.widthPixels << "x" << b.heightPixels;
    LImageConstIterator p(a, LImageScanOrder0), q(b, LImageScanOrder0);
    long off = 0, count = 0;
    for (; p.IsValid() && q.IsValid(); p.Next(), q.Next(), ++count) {
        const LPixelColour x = p.Read(), y = q.Read();
        const int xa = x.GetAlpha(), ya = y.GetAlpha();
        const int d[4] = {std::abs(x.GetRed() * xa / 255 - y.GetRed() * ya / 255),
                          std::abs(x.GetGreen() * xa / 255 - y.GetGreen() * ya / 255),
                          std::abs(x.GetBlue() * xa / 255 - y.GetBlue() * ya / 255), std::abs(xa - ya)};
        if (std::max(std::max(d[0], d[1]), std::max(d[2], d[3])) * 10 > 255) ++off;
    }
    if (off * 200 <= count) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << off << " of " << count << " pixels changed";
}

// What five saves and reopenings make of a picture.
struct VGRoundTrip {
    bool read = false;                // every text was read back
    bool samePicture = false;         // the last picture is the first one
    bool stableText = false;          // the second and later texts are identical
    std::string why;                  // what differs, for the failure message
    std::vector<std::string> texts;   // of each save
};

// Writes and reads image saves times and compares the last picture with image's and the texts
// from the second save on.
inline VGRoundTrip VGRoundTripOf(const LVectorImage& image, int saves = 5)
{
    VGRoundTrip trip;
    LImageBuffer first;
    if (!VGRasteriseVector(image, first)) {
        trip.why = "the picture cannot be rasterised";
        return trip;
    }
    std::unique_ptr<LVectorImage> read;
    const LVectorImage* from = &image;
    for (int i = 0; i < saves; ++i) {
        trip.texts.push_back(VGWriteSVGText(*from));
        std::unique_ptr<LVectorImage> next(new LVectorImage());
        if (VGReadSVGText(trip.texts.back(), *next) != LProcessResultSuccess) {
            trip.why = "save " + std::to_string(i + 1) + " cannot be read back";
            return trip;
        }
        read = std::move(next);
        from = read.get();
    }
    trip.read = true;
    LImageBuffer last;
    if (!VGRasteriseVector(*from, last)) {
        trip.why = "the last picture cannot be rasterised";
        return trip;
    }
    const ::testing::AssertionResult same = VGSamePicture(first, last);
    trip.samePicture = bool(same);
    if (!same) trip.why = same.message();
    trip.stableText = true;
    for (size_t i = 2; i < trip.texts.size(); ++i)
        if (trip.texts[i] != trip.texts[1]) {
            trip.stableText = false;
            if (trip.why.empty())
                trip.why = "save " + std::to_string(i + 1) + " writes another text than save 2 (" +
                           std::to_string(trip.texts[i].size()) + " and " + std::to_string(trip.texts[1].size()) +
                           " bytes)";
            break;
        }
    return trip;
}

// Success when five saves keep the picture and the texts settle at the second.
inline ::testing::AssertionResult VGRoundTripKeeps(const LVectorImage& image)
{
    const VGRoundTrip trip = VGRoundTripOf(image);
    if (trip.read && trip.samePicture && trip.stableText) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << trip.why;
}

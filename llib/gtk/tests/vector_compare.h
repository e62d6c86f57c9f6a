// Rasters of our own drawing compared with what other programs make of the same picture
// (rsvg-convert for SVG, pdftoppm for PDF): both read into 32-bit buffers of one size and
// compared as premultiplied colours, so that transparent pixels agree whatever their colour.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "../../gen/tests/scratchfolder.h"
#include "../../gen/tests/toolrun.h"
#include "llib/gen/process.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

inline bool VGToolAvailable(const char* name)
{
    return VGRunTool({"sh", "-c", std::string("command -v ") + name + " >/dev/null 2>&1"}) == 0;
}

// A picture file read into a top-down B8G8R8A8 buffer; false when it cannot be read.
inline bool VGLoadAsBGRA(const std::string& path, LImageBuffer& out)
{
    LProcessInterfaceVoid job;
    LImageBuffer loaded;
    if (LImage::Load(job, loaded, path.c_str(), 0) <= 0 || !loaded.IsValid()) return false;
    LImageFormat format(B8G8R8A8, loaded.widthPixels, loaded.heightPixels, false);
    format.SetDefaultAlignment();
    out.AllocateNewBuffer(format);
    if (!out.IsValid() || !out.GetData()) return false;
    LImageConstIterator from(loaded, LImageScanOrder0);
    LImageIterator to(out, LImageScanOrder0);
    for (; from.IsValid() && to.IsValid(); from.Next(), to.Next()) to.Write(from.Read());
    return true;
}

// rsvg-convert's raster of an SVG file at w by h pixels.
inline bool VGRsvgRaster(const std::string& svg, int w, int h, LImageBuffer& out)
{
    const std::string png = svg + ".rsvg.png";
    if (VGRunTool({"rsvg-convert", "-w", std::to_string(w), "-h", std::to_string(h), "-o", png, svg}) != 0)
        return false;
    const bool ok = VGLoadAsBGRA(png, out);
    unlink(png.c_str());
    return ok;
}

// pdftoppm's raster of the first page of a PDF file at the given resolution.
inline bool VGPdfRaster(const std::string& pdf, int dpi, LImageBuffer& out)
{
    const std::string stem = pdf + ".ppm";
    if (VGRunTool({"pdftoppm", "-png", "-singlefile", "-r", std::to_string(dpi), pdf, stem}) != 0) return false;
    const bool ok = VGLoadAsBGRA(stem + ".png", out);
    unlink((stem + ".png").c_str());
    return ok;
}

// Success when the sizes agree, at most offShare of the pixels differ by more than 40 in a
// premultiplied channel (edges antialiased differently) and the mean difference is below
// meanLimit.
inline ::testing::AssertionResult VGRastersAgree(const LImageBuffer& ours, const LImageBuffer& theirs,
                                                 double offShare = 0.02, double meanLimit = 4.0)
{
    if (ours.widthPixels != theirs.widthPixels || ours.heightPixels != theirs.heightPixels)
        return ::testing::AssertionFailure() << "sizes " << ours.widthPixels << "x" << ours.heightPixels << " and "
                                             << theirs.widthPixels << "x" << theirs.heightPixels;
    LImageConstIterator a(ours, LImageScanOrder0), b(theirs, LImageScanOrder0);
    long off = 0, count = 0;
    double sum = 0;
    for (; a.IsValid() && b.IsValid(); a.Next(), b.Next(), ++count) {
        const LPixelColour p = a.Read(), q = b.Read();
        const int pa = p.GetAlpha(), qa = q.GetAlpha();
        const int d[4] = {std::abs(p.GetRed() * pa / 255 - q.GetRed() * qa / 255),
                          std::abs(p.GetGreen() * pa / 255 - q.GetGreen() * qa / 255),
                          std::abs(p.GetBlue() * pa / 255 - q.GetBlue() * qa / 255), std::abs(pa - qa)};
        const int m = std::max(std::max(d[0], d[1]), std::max(d[2], d[3]));
        sum += m;
        if (m > 40) ++off;
    }
    if (count == 0) return ::testing::AssertionFailure() << "no pixels";
    const double mean = sum / double(count);
    if (double(off) <= offShare * double(count) && mean < meanLimit) return ::testing::AssertionSuccess();
    char text[120];
    snprintf(text, sizeof text, "%ld of %ld pixels beyond the tolerance, mean difference %.2f", off, count, mean);
    return ::testing::AssertionFailure() << text;
}

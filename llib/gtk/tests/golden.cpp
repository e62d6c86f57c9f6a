// Reference pictures: loaded and written through our own PNG codec.
#include "golden.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "llib/gen/process.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

namespace {

// The name may contain a folder: "a/b" leads to golden/a/b.png under the test data. The folder
// must exist already, as fopen does not create it.
std::string VGGoldenPath(const char* name)
{
    return std::string(VG_TEST_DATA) + "/golden/" + name + ".png";
}

bool VGGoldenUpdating()
{
    const char* update = getenv("VG_UPDATE_GOLDEN");
    // Only the exact value "1" turns updating on; "0", "yes" or an empty variable leave the
    // references alone.
    return update && strcmp(update, "1") == 0;
}

// Encodes the picture as PNG into path; false when encoding or writing fails.
bool VGGoldenWrite(const LImageBuffer& picture, const std::string& path)
{
    LSizedArray<unsigned char> bytes;
    // Zero means success here, while for LImage::Load below zero means failure. Encoding comes
    // before fopen, which empties an existing file, so a failed encoding leaves the old picture in
    // place.
    if (LImage::Save(picture, bytes, LImage::EncodingPNG, LImageEncodeSettings()) != 0) return false;
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = fwrite(bytes.data, 1, size_t(bytes.GetSize()), file) == size_t(bytes.GetSize());
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail to reach the disk only then.
    return fclose(file) == 0 && written;
}

}  // namespace

::testing::AssertionResult VGGoldenMatches(const LImageBuffer& picture, const char* name, int tolerance,
                                           int allowedOff)
{
    const std::string path = VGGoldenPath(name);
    if (VGGoldenUpdating()) {
        // In this mode nothing is compared: the picture becomes the new reference, and the check
        // passes whenever it can be written.
        if (!VGGoldenWrite(picture, path)) return ::testing::AssertionFailure() << "could not write " << path;
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    LImageBuffer reference;
    LProcessInterfaceVoid job;
    if (LImage::Load(job, reference, path.c_str(), 1000) == 0)
        return ::testing::AssertionFailure() << "no reference " << path << " (VG_UPDATE_GOLDEN=1 writes it)";
    // What was drawn is left beside the other temporary files for a look.
    const std::string base = name, actual = ::testing::TempDir() + base.substr(base.rfind('/') + 1) + ".actual.png";
    // Sizes are compared first because the two iterators below advance together and only pair the
    // right pixels when the rows are equally long.
    if (reference.widthPixels != picture.widthPixels || reference.heightPixels != picture.heightPixels) {
        const bool kept = VGGoldenWrite(picture, actual);
        return ::testing::AssertionFailure() << name << ": size " << picture.widthPixels << "x" << picture.heightPixels
                                             << ", reference " << reference.widthPixels << "x"
                                             << reference.heightPixels
                                             << (kept ? "; picture left in " + actual : std::string());
    }
    LImageConstIterator got(picture, LImageScanOrder0);
    LImageConstIterator want(reference, LImageScanOrder0);
    int off = 0, worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < picture.heightPixels; ++y) {
        for (int x = 0; x < picture.widthPixels && got.IsValid() && want.IsValid(); ++x, got.Next(), want.Next()) {
            const LPixelColour a = got.Read(), b = want.Read();
            // A pixel counts by its worst channel: red off by 3 and alpha by 5 give 5, not 8.
            const int d = std::max(std::max(std::abs(a.GetRed() - b.GetRed()), std::abs(a.GetGreen() - b.GetGreen())),
                                   std::max(std::abs(a.GetBlue() - b.GetBlue()), std::abs(a.GetAlpha() - b.GetAlpha())));
            worst = std::max(worst, d);
            // The increment runs only for pixels over the tolerance, so off counts those alone and
            // the position kept is that of the first one.
            if (d > tolerance && off++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    // Both limits are inclusive. With a tolerance of 2 and allowedOff 10, a difference of 2 is not
    // counted, ten counted pixels still pass and eleven fail.
    if (off <= allowedOff) return ::testing::AssertionSuccess();
    const bool kept = VGGoldenWrite(picture, actual);
    return ::testing::AssertionFailure() << name << ": " << off << " pixels differ by more than " << tolerance
                                         << " (largest " << worst << ", first at " << firstX << "," << firstY << ")"
                                         << (kept ? "; picture left in " + actual : std::string());
}

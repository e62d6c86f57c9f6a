// The bytes our own run-length encoders write, pinned by a checksum for pictures of every
// kind of content: a faster encoder must write the same files.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

namespace {

enum SavedBytesPicture { kGrain, kRuns, kNoise, kNoiseThenRuns };

// Gradients with grain as in the codec benchmark (whose packets barely pay), runs of 1 to 200 pixels of few
// colours (half of them of 0xC0 or above), noise, or noise in the first rows and runs below.
void SavedBytesMake(LImageBuffer& image, pixelformat_t format, SavedBytesPicture kind)
{
    // The recorded sizes and checksums hold for exactly these dimensions and the fixed seed below;
    // changing either means recording every case again.
    const int width = 331, height = 48;
    LImageFormat f(format, width, height, false);
    f.SetDefaultAlignment();
    image.AllocateNewBuffer(f);
    LImageIterator out(image, LImageScanOrder0);
    uint32_t noise = 12345;
    const auto next = [&noise] {
        noise = noise * 1103515245u + 12345u;
        // Dropping the low 8 bits avoids the short cycles that low bits have in a generator
        // working modulo 2^32. What is left has 24 bits, so the shifts below reach no higher than
        // bit 21.
        return noise >> 8;
    };
    // Kept outside both loops, so a run goes on from the end of one row into the next.
    int left = 0;
    LPixelColour run;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, out.Next()) {
            // Drawn for every pixel, even inside a run that does not use it, so a pixel's number
            // depends only on its position.
            const uint32_t r = next();
            LPixelColour c;
            if (kind == kGrain) {
                const int grain = int(r >> 8 & 15);
                c = LPixelColour(uint8_t(255 - ((x / 64 + y / 16) & 63)), uint8_t((x / 24 + grain) & 255),
                                 uint8_t(y * 255 / height), uint8_t(((x + y) / 16 + grain) & 255));
            } else if (kind == kNoise || (kind == kNoiseThenRuns && y < 3)) {
                // With kNoiseThenRuns this covers the first 3 * 331 = 993 pixels. left is still 0
                // when row 3 begins, so a fresh run starts there.
                c = LPixelColour(uint8_t(r), uint8_t(r >> 4), uint8_t(r >> 8), uint8_t(r >> 12));
            } else {
                if (left == 0) {
                    left = 1 + int(r % 200);
                    // Half of the runs are cut to 1 to 4 pixels, which mixes runs too short to pay
                    // with long ones.
                    if (r >> 16 & 1) left = 1 + int(r % 4);
                    // PCX marks a run count by the two top bits, so a single byte of 0xC0 or above
                    // needs a count byte before it; 0xBF is the last value that does not.
                    static const uint8_t kValues[] = {0, 7, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xFF};
                    // Alpha is 255 in three cases out of four, else taken from the table.
                    run = LPixelColour(uint8_t(r >> 20 & 3 ? 255 : kValues[r >> 9 & 7]), kValues[r >> 12 & 7],
                                       kValues[r >> 15 & 7], kValues[r >> 18 & 7]);
                }
                --left;
                c = run;
            }
            out.Write(c);
        }
}

// FNV-1a.
uint64_t SavedBytesChecksum(const unsigned char* p, uint64_t n)
{
    uint64_t h = 14695981039346656037ull;
    // The product wraps modulo 2^64 as the hash expects. The xor comes before the multiplication;
    // swapping them gives other checksums.
    for (uint64_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

struct SavedBytesCase {
    LImage::Encoding encoding;
    pixelformat_t format;
    SavedBytesPicture picture;
    uint64_t size;
    uint64_t checksum;
};

}  // namespace

// Each file as the encoders wrote it before they were made faster, and its pixels back.
TEST(CodecSavedBytes, FilesKeepTheirBytes)
{
    // The TGA noise sizes are those of plain pixels: 18 + 331 * 48 * 3 = 47682 and 18 + 331 * 48 *
    // 4 = 63570. Grain in 24 bits takes 47616, only 66 bytes less, so a slight change in how
    // packets are chosen shows here.
    const SavedBytesCase cases[] = {
        {LImage::EncodingTGA, B8G8R8, kGrain, 47616, 636612967183796687ull},
        {LImage::EncodingTGA, B8G8R8, kRuns, 1540, 4372309080968073390ull},
        {LImage::EncodingTGA, B8G8R8, kNoise, 47682, 9895563232389406861ull},
        {LImage::EncodingTGA, B8G8R8, kNoiseThenRuns, 4643, 9876302606097849399ull},
        {LImage::EncodingTGA, B8G8R8A8, kGrain, 63409, 12805219844545296736ull},
        {LImage::EncodingTGA, B8G8R8A8, kRuns, 2140, 13711215414037405470ull},
        {LImage::EncodingTGA, B8G8R8A8, kNoise, 63570, 4643594153104202377ull},
        {LImage::EncodingTGA, B8G8R8A8, kNoiseThenRuns, 6061, 3965226785884115635ull},
        {LImage::EncodingPCX, B8G8R8, kGrain, 32502, 12763963098492161548ull},
        {LImage::EncodingPCX, B8G8R8, kRuns, 3111, 18356841466154515780ull},
        {LImage::EncodingPCX, B8G8R8, kNoise, 59890, 2325894462387371893ull},
        {LImage::EncodingPCX, B8G8R8, kNoiseThenRuns, 6747, 17973345207445453808ull},
        {LImage::EncodingPSD, B8G8R8, kGrain, 65693, 11686118818874744795ull},
        {LImage::EncodingPSD, B8G8R8, kRuns, 5853, 6357337221180936364ull},
        {LImage::EncodingPSD, B8G8R8, kNoise, 96993, 12746309651826326871ull},
        {LImage::EncodingPSD, B8G8R8, kNoiseThenRuns, 11693, 16070306822790890986ull},
        {LImage::EncodingPSD, B8G8R8A8, kGrain, 66269, 6762460364050214734ull},
        {LImage::EncodingPSD, B8G8R8A8, kRuns, 6233, 465091073214727051ull},
        {LImage::EncodingPSD, B8G8R8A8, kNoise, 127282, 1236616999057181786ull},
        {LImage::EncodingPSD, B8G8R8A8, kNoiseThenRuns, 14001, 5710345408745213447ull},
    };
    for (const SavedBytesCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "encoding " << int(c.encoding) << " format " << int(c.format) << " picture "
                                        << int(c.picture));
        LImageBuffer picture;
        SavedBytesMake(picture, c.format, c.picture);
        ASSERT_TRUE(picture.IsValid());
        LSizedArray<unsigned char> bytes;
        ASSERT_EQ(LImage::Save(picture, bytes, c.encoding, LImageEncodeSettings()), LProcessResultSuccess);
        // Size and checksum are both checked without stopping, so a failure tells a changed length
        // from changed content.
        EXPECT_EQ(bytes.GetSize(), c.size);
        EXPECT_EQ(SavedBytesChecksum(bytes.data, bytes.GetSize()), c.checksum);
        LImageBuffer back;
        ASSERT_NE(LImage::Load(back, bytes.data, bytes.GetSize(), c.encoding), 0);
        // The loop below ends with the shorter of the two pictures, so unequal sizes have to be
        // caught first.
        ASSERT_EQ(back.widthPixels, picture.widthPixels);
        ASSERT_EQ(back.heightPixels, picture.heightPixels);
        LImageConstIterator a(picture, LImageScanOrder0), b(back, LImageScanOrder0);
        int differing = 0;
        // Counted rather than expected one by one, so a broken file gives one failure instead of
        // up to 15888.
        for (; a.IsValid() && b.IsValid(); a.Next(), b.Next()) differing += a.Read().value != b.Read().value;
        EXPECT_EQ(differing, 0);
    }
}

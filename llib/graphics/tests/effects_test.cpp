/*
 * Checks the blur and sharpen effect and the black-and-white effect against integers that can be
 * worked out by hand. The blur is a weighted sum of boxes: SetRadius fixes their radii, shares and
 * multipliers and the mix strength, and the row functions and ProcessImage then work from that
 * state, which is why the tests get their object from a helper that sets the radius first. The
 * grey tests put raw bytes or colours into small pictures and look at the stored pixels, or at the
 * samples of a saved grey PNM file.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "codec_testsupport.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_pnm.h"
#include "llib/graphics/effects.h"
#include "llib/graphics/imageiterator.h"

namespace {

// A failed ASSERT in here leaves only this helper; the calling test goes on.
void MakeImage(LImageBuffer& image, pixelformat_t format, int width, int height, bool bottomUp = false)
{
    LImageFormat f(format, width, height, bottomUp);
    f.SetDefaultAlignment();
    image.AllocateNewBuffer(f);
    ASSERT_TRUE(image.IsValid());
}

// Valid for four-byte pixels only. Rows are counted from GetData() whatever bottomUp says, so in a
// bottom-up picture y is the storage row, not the row as seen.
LPFB8G8R8A8* Pixel(LImageBuffer& image, int x, int y)
{
    return reinterpret_cast<LPFB8G8R8A8*>(image.GetData() + uint64_t(y) * image.rowBytes) + x;
}

void Fill(LImageBuffer& image, uint8_t v)
{
    for (int y = 0; y < image.heightPixels; ++y)
        for (int x = 0; x < image.widthPixels; ++x) *Pixel(image, x, y) = {v, v, v, v};
}

// The amount is signed and GetAmount keeps the sign. The tests that expect ProcessImage to blur
// pass a negative one.
LImgProSS Kernel(double radius, bool manyBoxes)
{
    LImgProSS ss;
    EXPECT_TRUE(ss.SetRadius(radius, manyBoxes));
    return ss;
}

// The value goes into all four channels, alpha included, so a test may check whichever channel it
// likes.
std::vector<LPFB8G8R8A8> Row(std::initializer_list<uint8_t> values)
{
    std::vector<LPFB8G8R8A8> row;
    for (uint8_t v : values) row.push_back({v, v, v, v});
    return row;
}

}  // namespace

// One box per index: radii, shares and multipliers run in parallel and must have the same length,
// as the test walks them together by the size of radii.
struct KernelCase {
    double radius;
    bool manyBoxes;
    std::vector<int32_t> radii, shares, multipliers;
    int32_t mix;
};

TEST(BlurSharpen, KernelMatchesTheGaussianStaircase)
{
    // The shares of each kernel add up to 65535, and a multiplier is the share divided by the
    // box's width 2r + 1, rounded down: 64069 / 5 gives 12813 and 1466 / 7 gives 209. The mix
    // strength counts in 256ths, so 128 is one half.
    const KernelCase cases[] = {
        {-3, true, {2, 3}, {64069, 1466}, {12813, 209}, 128},
        {10, false, {2, 4, 6, 10}, {24286, 22566, 15043, 3640}, {4857, 2507, 1157, 173}, 257},
        {1, false, {1}, {65535}, {21845}, 43},
    };
    for (const KernelCase& c : cases) {
        SCOPED_TRACE(c.radius);
        const LImgProSS ss = Kernel(c.radius, c.manyBoxes);
        ASSERT_EQ(ss.GetBoxCount(), int32_t(c.radii.size()));
        for (size_t k = 0; k < c.radii.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(ss.GetBoxRadius(int(k)), c.radii[k]);
            EXPECT_EQ(ss.GetBoxShare(int(k)), c.shares[k]);
            EXPECT_EQ(ss.GetBoxMultiplier(int(k)), c.multipliers[k]);
        }
        EXPECT_EQ(ss.GetMixStrength(), c.mix);
    }
}

TEST(BlurSharpen, ManyBoxesStayDistinctAndWithinTheLimit)
{
    for (double radius : {0.4, 2.0, 37.5, 1000.0, 17677.0}) {
        SCOPED_TRACE(radius);
        // Only radius 1000 asks for many boxes; the others take the shorter kernel.
        const LImgProSS ss = Kernel(-radius, radius == 1000.0);
        ASSERT_GE(ss.GetBoxCount(), 1);
        ASSERT_LE(ss.GetBoxCount(), LImgProSS::kMaxBoxes);
        // The largest box reaches the radius rounded up: 0.4 gives 1 and 37.5 gives 38.
        EXPECT_EQ(ss.GetBoxRadius(ss.GetBoxCount() - 1), int32_t(std::ceil(radius)));
        int64_t total = 0;
        for (int k = 0; k < ss.GetBoxCount(); ++k) {
            if (k > 0) {
                EXPECT_LT(ss.GetBoxRadius(k - 1), ss.GetBoxRadius(k));
            }
            total += ss.GetBoxShare(k);
        }
        // This bound keeps a blurred channel within a byte: 65535 × 255 >> 16 is 254, so the
        // weighted sum cannot pass 255.
        EXPECT_LE(total, 65535);
    }
}

// 17677 is accepted in the test above, so 17678 is the first whole radius refused, with either
// sign. NAN needs a case of its own because every ordered comparison with it is false, so a plain
// "too large" check would let it through.
TEST(BlurSharpen, RefusesRadiiBeyondTheBoxLimit)
{
    LImgProSS ss = Kernel(-3, true);
    EXPECT_FALSE(ss.SetRadius(17678, false));
    EXPECT_FALSE(ss.SetRadius(-17678, false));
    EXPECT_FALSE(ss.SetRadius(NAN, true));
    EXPECT_FALSE(ss.SetRadius(2e6, true));
    // Nothing changed.
    EXPECT_EQ(ss.GetAmount(), -3);
    // These are the two boxes of radius 2 and 3 from the first call, so a refused radius must not
    // leave a half-built kernel behind.
    EXPECT_EQ(ss.GetBoxCount(), 2);
    EXPECT_EQ(ss.GetBoxRadius(1), 3);
}

// The weights add up to 3 × 21845 = 65535, just short of 65536, so rounding down costs a level:
// 255 becomes 254 and 100 becomes 99. Sharpening adds the lost level to the source, 100 + (100 -
// 99) = 101. The end pixels match the rest only if the places beyond the row count too; with two
// samples instead of three they would be 169.
TEST(BlurSharpen, UniformRowsLoseOrGainOneLevel)
{
    LImgProSS ss = Kernel(1, false);
    const std::vector<LPFB8G8R8A8> white = Row({255, 255, 255, 255, 255});
    std::vector<LPFB8G8R8A8> out(white.size());
    ss.BlurRow(white.data(), out.data(), int(out.size()));
    for (const LPFB8G8R8A8& p : out) EXPECT_EQ(p.r, 254);  // the end pixels too
    EXPECT_EQ(out[0].a, 254);

    const std::vector<LPFB8G8R8A8> grey = Row({100, 100, 100, 100});
    out.resize(grey.size());
    ss.SharpRow(grey.data(), out.data(), int(out.size()));
    for (const LPFB8G8R8A8& p : out) EXPECT_EQ(p.g, 101);
}

TEST(BlurSharpen, ImpulseSpreadsSymmetrically)
{
    LImgProSS ss = Kernel(-3, true);
    std::vector<LPFB8G8R8A8> row = Row({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The pixel sits in the middle of 11, so the larger box, reaching from 2 to 8, stays inside
    // the row and the ends have no influence.
    row[5] = {255, 255, 255, 255};
    std::vector<LPFB8G8R8A8> out(row.size());
    ss.BlurRow(row.data(), out.data(), int(out.size()));
    // Within distance 2 both boxes hold the pixel: (12813 + 209) × 255 >> 16; at 3 only the
    // larger box does, and 209 × 255 is below one level.
    for (int x = 0; x < 11; ++x) EXPECT_EQ(out[x].b, x >= 3 && x <= 7 ? 50 : 0) << x;
}

// The largest box spans 21 pixels and the row has 3, so its window runs past both ends at once.
// The multipliers times their widths add up to 65522, which turns 200 into 199; the bounds leave
// one level on either side.
TEST(BlurSharpen, RowNarrowerThanTheLargestBox)
{
    LImgProSS ss = Kernel(-10, false);
    const std::vector<LPFB8G8R8A8> row = Row({200, 200, 200});
    std::vector<LPFB8G8R8A8> out(row.size());
    ss.BlurRow(row.data(), out.data(), int(out.size()));
    for (const LPFB8G8R8A8& p : out) {
        EXPECT_GE(p.r, 198);
        EXPECT_LE(p.r, 200);
    }
}

TEST(BlurSharpen, SmallAmountsMixWithTheSourceRoundingDown)
{
    // Each pass blurs one level down and half of the difference, -0.5, is floored: 255 becomes
    // 254 across, then 253 down.
    LImgProSS ss = Kernel(-3, true);
    LImageBuffer image;
    MakeImage(image, B8G8R8A8, 9, 7);
    Fill(image, 255);
    LProcessInterfaceVoid quiet;
    // The picture is its own destination, so the pass down works on the 254 that the pass across
    // left behind.
    ASSERT_EQ(ss.ProcessImage(quiet, image, image), LProcessResultSuccess);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(Pixel(image, x, y)->g, 253) << x << "," << y;
}

// The boxes reach 8 pixels each way, wider than the picture in both directions, so an in-place run
// that read pixels it had already overwritten would differ from the separate one. The channels
// follow different gradients, so swapped rows, columns or channels would show as well.
TEST(BlurSharpen, InPlaceEqualsSeparateDestination)
{
    LImgProSS ss = Kernel(-8, false);
    LImageBuffer source, separate;
    MakeImage(source, B8G8R8A8, 13, 11, true);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) *Pixel(source, x, y) = {uint8_t(x * 19), uint8_t(y * 23), uint8_t(x * y), 255};
    LImageFormat f = source.GetFormat();
    separate.SetFormat(f);  // no pixels yet: allocated by the operation
    LProcessInterfaceVoid quiet;
    // The separate run has to come first, since the in-place run below overwrites the source.
    ASSERT_EQ(ss.ProcessImage(quiet, separate, source), LProcessResultSuccess);
    ASSERT_TRUE(separate.IsValid());
    ASSERT_EQ(ss.ProcessImage(quiet, source, source), LProcessResultSuccess);
    // Compares the 13 pixels of four bytes and leaves out any padding at the end of the row.
    for (int y = 0; y < 11; ++y) EXPECT_EQ(memcmp(Pixel(source, 0, y), Pixel(separate, 0, y), 13 * 4), 0) << y;
}

// Amount 0 is accepted but leaves the four boxes of the earlier radius 10 in place. ProcessImage
// must therefore go by the amount and not by the box count, or it would still blur here. Alpha
// varies too, so the copy has to cover all four channels.
TEST(BlurSharpen, ZeroAmountCopiesAndKeepsTheBoxes)
{
    LImgProSS ss = Kernel(10, false);
    ASSERT_TRUE(ss.SetRadius(0, false));
    EXPECT_EQ(ss.GetBoxCount(), 4);
    LImageBuffer source, destination;
    MakeImage(source, B8G8R8A8, 4, 3);
    MakeImage(destination, B8G8R8A8, 4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) *Pixel(source, x, y) = {uint8_t(x * 60), uint8_t(y * 70), 9, uint8_t(x + y)};
    LProcessInterfaceVoid quiet;
    ASSERT_EQ(ss.ProcessImage(quiet, destination, source), LProcessResultSuccess);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(memcmp(Pixel(source, 0, y), Pixel(destination, 0, y), 16), 0);
}

// The destination comes before the source. An empty source is refused, whereas an empty
// destination that already has a format is allocated, as InPlaceEqualsSeparateDestination shows.
TEST(BlurSharpen, RefusesOtherFormatsAndSizes)
{
    LImgProSS ss = Kernel(-3, true);
    LImageBuffer bgra, bgr, small, empty;
    MakeImage(bgra, B8G8R8A8, 4, 4);
    MakeImage(bgr, B8G8R8, 4, 4);
    MakeImage(small, B8G8R8A8, 3, 4);
    LProcessInterfaceVoid quiet;
    EXPECT_EQ(ss.ProcessImage(quiet, bgr, bgr), LProcessResultFailure);
    EXPECT_EQ(ss.ProcessImage(quiet, bgra, bgr), LProcessResultFailure);
    EXPECT_EQ(ss.ProcessImage(quiet, small, bgra), LProcessResultFailure);
    EXPECT_EQ(ss.ProcessImage(quiet, bgra, empty), LProcessResultFailure);
}

// The job is asked once every 64 rows, so the picture must be higher than that for a second check
// to fall inside a pass. Stopping has a result of its own, distinct from failure.
TEST(BlurSharpen, StopsBetweenRows)
{
    LImgProSS ss = Kernel(-3, true);
    LImageBuffer image;
    MakeImage(image, B8G8R8A8, 70, 70);
    Fill(image, 10);
    RecordingJob job;
    job.stopAfterChecks = 1;  // rows 0 to 63 run, row 64 stops
    EXPECT_EQ(ss.ProcessImage(job, image, image), LProcessResultStopped);
}

// in and out are the pixel's bytes in memory order, so blue comes first in the B8G8R8 formats.
struct GreyCase {
    const char* what;
    pixelformat_t format;
    std::vector<uint8_t> in, out;
};

TEST(BlackAndWhite, GreyPerFormat)
{
    // Pure red gives grey 75. The 16-bit pixels are little-endian words: 0xF800 is full red in
    // B5G6R5, and the result 0x4A49 holds 9, 18 and 9, the top five, six and five bits of 75. In
    // the 5-5-5 formats 0x2529 is 9 three times, and 0xA529 is the same with the top bit set.
    const GreyCase cases[] = {
        {"B8G8R8A8 keeps alpha", B8G8R8A8, {0, 0, 255, 7}, {75, 75, 75, 7}},
        {"R8G8B8A8 becomes opaque", R8G8B8A8, {255, 0, 0, 7}, {75, 75, 75, 255}},
        {"B8G8R8", B8G8R8, {10, 200, 30}, {LImageGreyLevel(30, 200, 10), LImageGreyLevel(30, 200, 10),
                                           LImageGreyLevel(30, 200, 10)}},
        {"B5G6R5 red", B5G6R5, {0x00, 0xF8}, {0x49, 0x4A}},
        {"B5G5R5X1 keeps a set top bit", B5G5R5X1, {0x00, 0xFC}, {0x29, 0xA5}},
        {"B5G5R5X1 keeps a clear top bit", B5G5R5X1, {0x00, 0x7C}, {0x29, 0x25}},
        {"B5G5R5A1 sets the top bit", B5G5R5A1, {0x00, 0x7C}, {0x29, 0xA5}},
    };
    for (const GreyCase& c : cases) {
        SCOPED_TRACE(c.what);
        LImageBuffer image;
        MakeImage(image, c.format, 1, 1);
        memcpy(image.GetData(), c.in.data(), c.in.size());
        LApplyImageProcess(image, LImageProcessBlackAndWhite());
        EXPECT_EQ(std::vector<uint8_t>(image.GetData(), image.GetData() + c.out.size()), c.out);
    }
}

TEST(BlackAndWhite, RefusesAMismatchedOrEmptyBuffer)
{
    LImageBuffer bgr, empty;
    MakeImage(bgr, B8G8R8, 2, 1);
    memset(bgr.GetData(), 0x40, 6);
    // Two pixels of three bytes taken as four-byte ones would run to 8 bytes, past the 6 in use.
    // The call has to compare the pixel type with the buffer's format before it writes, and the
    // loop below checks that no byte changed.
    EXPECT_EQ(ProcessImagePixelEffect<LPFB8G8R8A8>(LImageProcessBlackAndWhite(), bgr), LProcessResultFailure);
    EXPECT_EQ(ProcessImagePixelEffect<LPFB8G8R8>(LImageProcessBlackAndWhite(), empty), LProcessResultFailure);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bgr.GetData()[i], 0x40);

    // Formats outside the six are left as they are.
    LImageBuffer rgb;
    MakeImage(rgb, R8G8B8, 1, 1);
    memcpy(rgb.GetData(), "\xFF\x00\x00", 3);
    LApplyImageProcess(rgb, LImageProcessBlackAndWhite());
    // Red turned to grey would read 75 here, so 0xFF shows the pixel was left alone.
    EXPECT_EQ(rgb.GetData()[0], 0xFF);
}

TEST(BlackAndWhite, GreyNetpbmSavesUseTheEffectForEveryFormat)
{
    // Also for formats the effect does not take itself (R8G8B8) and for 16-bit ones, whose grey
    // comes from the colours as read rather than from 5-bit steps.
    for (pixelformat_t format : {B8G8R8A8, B8G8R8, R8G8B8, B5G6R5, B5G5R5X1, R8G8B8A8}) {
        SCOPED_TRACE(int(format));
        LImageBuffer image;
        MakeImage(image, format, 5, 1);
        LImageIterator it(image, LImageScanOrder0);
        const uint32_t colours[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080, 0xFF123456};
        for (uint32_t c : colours) {
            it.Write(LPixelColour(c));
            it.Next();
        }
        LCODEC_PNM_EncodeSettings settings;
        settings.fileType = LPNM_FileTypeP5;
        LSizedArray<unsigned char> out;
        {
            LOutputStreamByteArray stream(out);
            LProcessPNMSave<LOutputStreamByteArray> record;
            record.source = &image;
            record.settings = &settings;
            record.stream = &stream;
            LProcessInterfaceVoid quiet;
            ASSERT_EQ(Process(quiet, record), LProcessResultSuccess);
        }
        // A P5 file ends with one byte per pixel, so the last five bytes are the samples whatever
        // the header's length. The size is unsigned, and without this check a shorter file would
        // make the index below wrap around.
        ASSERT_GE(out.size, 5u);
        // The expected grey comes from the pixels read back, not from the colours array: the
        // 16-bit formats have already dropped low bits on writing, so 0xFF123456 no longer reads
        // as it was written.
        LImageConstIterator read(image, LImageScanOrder0);
        for (int x = 0; x < 5; ++x, read.Next()) {
            const LPixelColour c = read.Read();
            EXPECT_EQ(out.data[out.size - 5 + x], LImageGreyLevel(c.GetRed(), c.GetGreen(), c.GetBlue())) << x;
        }
    }
}

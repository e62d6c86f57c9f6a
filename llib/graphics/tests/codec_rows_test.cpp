#include "llib/graphics/codec_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "codec_testsupport.h"
#include "llib/graphics/imageiterator.h"

// A picture row converted whole between byte formats holds what the pixel iterator reads, in
// either row order; formats of other channel sizes are refused.
TEST(CodecRows, WholeRowsMatchThePixelIterator)
{
    const pixelformat_t formats[] = {B8G8R8A8, B8G8R8, R8G8B8A8, R8G8B8};
    for (pixelformat_t from : formats)
        for (bool bottomUp : {false, true}) {
            LImageFormat f(from, 5, 3, bottomUp);
            f.SetDefaultAlignment();
            LImageBuffer image(f, true);
            LImageIterator it(image, LImageScanOrder0);
            for (uint32_t i = 0; it.IsValid(); it.Next(), ++i)
                it.Write(LPixelColour(uint8_t(200 - i), uint8_t(i * 17), uint8_t(i * 5 + 1), uint8_t(255 - i * 9)));
            for (pixelformat_t to : formats) {
                SCOPED_TRACE(testing::Message() << "from " << int(from) << " to " << int(to)
                                                << " bottomUp " << bottomUp);
                const unsigned step = to == B8G8R8A8 || to == R8G8B8A8 ? 4 : 3;
                for (int y = 0; y < 3; ++y) {
                    std::vector<uint8_t> row(5 * step);
                    ASSERT_TRUE(LCodecConvertRow(to, row.data(), from, LCodecPictureRow(image, y), 5));
                    for (int x = 0; x < 5; ++x) {
                        LImageConstIterator read(image, x, y, 1, 1, LImageScanOrder0);
                        const LPixelColour c = read.Read();
                        const uint8_t* p = row.data() + x * step;
                        const bool blueFirst = to == B8G8R8A8 || to == B8G8R8;
                        EXPECT_EQ(p[blueFirst ? 2 : 0], c.GetRed()) << x << "," << y;
                        EXPECT_EQ(p[1], c.GetGreen()) << x << "," << y;
                        EXPECT_EQ(p[blueFirst ? 0 : 2], c.GetBlue()) << x << "," << y;
                        if (step == 4) {
                            EXPECT_EQ(p[3], LPixelFormatHasAlpha(from) ? c.GetAlpha() : 255);
                        }
                    }
                }
            }
        }
    uint8_t row[8] = {};
    EXPECT_FALSE(LCodecConvertRow(B8G8R8, row, B5G6R5, row, 1));
    EXPECT_FALSE(LCodecConvertRow(I8, row, B8G8R8, row, 1));
}

namespace {

// A row of count pixels split into planes and planes interleaved into a row: each sample where
// the pixel has it, 0xFF for a missing alpha, an absent alpha plane not written, and no byte
// written past a row or plane.
void CheckSplitAndInterleave(uint32_t count)
{
    const pixelformat_t formats[] = {B8G8R8A8, B8G8R8, R8G8B8A8, R8G8B8};
    constexpr uint8_t kGuard = 0xA5;
    std::vector<uint8_t> source(count * 4);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 37 + 11);
    for (pixelformat_t from : formats)
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " split " << int(from) << (alpha ? " with alpha" : ""));
            const unsigned in = from == B8G8R8A8 || from == R8G8B8A8 ? 4 : 3;
            const bool blueFirst = from == B8G8R8A8 || from == B8G8R8;
            std::vector<uint8_t> planes(4 * (count + 16), kGuard), wide(count * 4);
            uint8_t* const into[4] = {planes.data(), planes.data() + count + 16, planes.data() + 2 * (count + 16),
                                      alpha ? planes.data() + 3 * (count + 16) : nullptr};
            LCodecSplitRow(from, source.data(), count, into, wide.data());
            for (uint32_t x = 0; x < count; ++x) {
                const uint8_t* p = source.data() + x * in;
                EXPECT_EQ(into[0][x], p[blueFirst ? 2 : 0]) << x;
                EXPECT_EQ(into[1][x], p[1]) << x;
                EXPECT_EQ(into[2][x], p[blueFirst ? 0 : 2]) << x;
                EXPECT_EQ(planes[3 * (count + 16) + x], alpha ? (in == 4 ? p[3] : 255) : kGuard) << x;
            }
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(std::vector<uint8_t>(planes.begin() + k * (count + 16) + count,
                                               planes.begin() + (k + 1) * (count + 16)),
                          std::vector<uint8_t>(16, kGuard))
                    << k;
        }
    const uint8_t *r = source.data(), *g = r + count, *b = g + count, *a = b + count;
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(testing::Message() << count << (alpha ? " with alpha" : " without alpha"));
        const unsigned step = alpha ? 4 : 3;
        std::vector<uint8_t> row(count * step + 16, kGuard), wide(count * 4);
        LCodecInterleaveRow(r, g, b, alpha ? a : nullptr, count, row.data(), wide.data());
        for (uint32_t x = 0; x < count; ++x) {
            const uint8_t* p = row.data() + x * step;
            EXPECT_EQ(p[0], b[x]) << x;
            EXPECT_EQ(p[1], g[x]) << x;
            EXPECT_EQ(p[2], r[x]) << x;
            if (alpha) EXPECT_EQ(p[3], a[x]) << x;
        }
        EXPECT_EQ(std::vector<uint8_t>(row.begin() + count * step, row.end()), std::vector<uint8_t>(16, kGuard));
    }
}

}  // namespace

// Rows long enough for the wide steps, and the tails after them: every pixel converted and
// interleaved as one pixel alone would be, split into planes, and no byte written past the row.
TEST(CodecRows, LongRowsAndTheirTailsConvertAndInterleaveExactly)
{
    const pixelformat_t formats[] = {B8G8R8A8, B8G8R8, R8G8B8A8, R8G8B8};
    constexpr uint8_t kGuard = 0xA5;
    for (uint32_t count : {1u, 5u, 6u, 7u, 9u, 16u, 17u, 31u, 33u}) {
        std::vector<uint8_t> source(count * 4);
        for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 37 + 11);
        for (pixelformat_t from : formats)
            for (pixelformat_t to : formats) {
                SCOPED_TRACE(testing::Message() << count << " from " << int(from) << " to " << int(to));
                const unsigned in = from == B8G8R8A8 || from == R8G8B8A8 ? 4 : 3;
                const unsigned out = to == B8G8R8A8 || to == R8G8B8A8 ? 4 : 3;
                std::vector<uint8_t> row(count * out + 16, kGuard), one(out + 16, kGuard);
                ASSERT_TRUE(LCodecConvertRow(to, row.data(), from, source.data(), count));
                for (uint32_t x = 0; x < count; ++x) {
                    ASSERT_TRUE(LCodecConvertRow(to, one.data(), from, source.data() + x * in, 1));
                    EXPECT_EQ(std::vector<uint8_t>(row.begin() + x * out, row.begin() + (x + 1) * out),
                              std::vector<uint8_t>(one.begin(), one.begin() + out))
                        << x;
                }
                EXPECT_EQ(std::vector<uint8_t>(row.begin() + count * out, row.end()), std::vector<uint8_t>(16, kGuard));
            }
        CheckSplitAndInterleave(count);
    }
}

// Runs of every length up to 40 under every limit up to 40, the byte after the run differing
// in its lowest or highest bit: the length found is the run's, cut at the limit.
TEST(CodecRows, RunLengthStopsAtTheFirstOtherByteOrTheLimit)
{
    for (uint8_t other : {uint8_t(0x71), uint8_t(0xF0)})
        for (int length = 1; length <= 40; ++length)
            for (int limit = 1; limit <= 40; ++limit) {
                std::vector<uint8_t> bytes(64, other);
                std::fill(bytes.begin(), bytes.begin() + length, uint8_t(0x70));
                EXPECT_EQ(LCodecRunLength(bytes.data(), limit), std::min(length, limit))
                    << "length " << length << " limit " << limit << " other " << int(other);
            }
}

// Each step width of the splits and interleaves (as far as the processor has it), over every
// count up to 70 and some odd ones, so that each road and its tails give what a pixel alone gives.
class CodecRowSteps : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { LCodecLimitStep(GetParam()); }
    void TearDown() override { LCodecLimitStep(2); }
};

INSTANTIATE_TEST_SUITE_P(EachWidth, CodecRowSteps, ::testing::Values(0, 1, 2));

TEST_P(CodecRowSteps, SplitsAndInterleavesGiveEachPixelsSamples)
{
    std::vector<uint32_t> counts;
    for (uint32_t count = 1; count <= 70; ++count) counts.push_back(count);
    for (uint32_t count : {95u, 96u, 97u, 127u, 129u, 255u, 1001u}) counts.push_back(count);
    for (uint32_t count : counts) {
        SCOPED_TRACE(testing::Message() << "step " << GetParam() << " count " << count);
        CheckSplitAndInterleave(count);
    }
}

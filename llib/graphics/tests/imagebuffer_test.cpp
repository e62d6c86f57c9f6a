#include "llib/graphics/imagebuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "llib/graphics/imageiterator.h"

namespace {

// Counts the stop tests and names the row each came before; stops at the given ask.
class CountingJob : public LProcessInterfaceVoid {
public:
    explicit CountingJob(int stopAtAsk = -1) : stopAt(stopAtAsk) {}
    bool IsToStop() override { return ++asks == stopAt; }
    int asks = 0;
    int stopAt;
};

// A picture whose pixel (x, y) holds a colour that names it.
LPixelColour Mark(int x, int y)
{
    return LPixelColour(0xFF, uint8_t(10 + x), uint8_t(20 + y), 0x30);
}

void Paint(LImageBuffer& b)
{
    for (int y = 0; y < b.heightPixels; ++y)
        for (int x = 0; x < b.widthPixels; ++x) {
            LImageIterator it(b, x, y, 1, 1, LImageScanOrder0);
            it.Write(Mark(x, y));
        }
}

LPixelColour At(const LImageBuffer& b, int x, int y)
{
    LImageConstIterator it(b, x, y, 1, 1, LImageScanOrder0);
    return it.Read();
}

}  // namespace

TEST(ImageFormat, DefaultRowBytes)
{
    struct Case { pixelformat_t format; int width; uint64_t rowBytes; };
    static const Case kCases[] = {
        {B8G8R8, 3, 12},    // 9 bytes padded to 12
        {I4, 5, 4},         // 3 bytes padded to 4
        {I4, 1, 4},         // half a byte still needs a byte
        {I4, 9, 8},         // 4.5 bytes need 5, padded to 8
        {I4, 8, 4},
        {B8G8R8A8, 1, 4},
        {B5G6R5, 3, 8},
        {I8, 5, 8},
        {pixelformat_t(9), 10, 0},  // unknown format
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " width " << c.width);
        LImageFormat f(c.format, c.width, 2, false);
        EXPECT_EQ(f.rowBytes, c.rowBytes);
        EXPECT_EQ(f.GetMinWidthBytes(), c.rowBytes);
        EXPECT_EQ(f.pixelsPerMetreX, 0);
    }
}

TEST(ImageBuffer, FourBitRowOfOddWidthHoldsItsLastPixel)
{
    LImageBuffer b(LImageFormat(I4, 9, 3, false), true);
    ASSERT_TRUE(b.IsValid());
    EXPECT_GE(b.rowBytes, 5u);
    // Every byte of every row is writable (ASan reports any overrun).
    for (int r = 0; r < 3; ++r) memset(b.GetData() + r * b.rowBytes, 0x11, 5);
    LImageBuffer one(LImageFormat(I4, 1, 1, false), true);
    EXPECT_TRUE(one.IsValid());
}

TEST(ImageBuffer, ReuseRuleKeepsAStoreItFillsAtLeastHalf)
{
    LImageBuffer b(LImageFormat(B8G8R8A8, 100, 150, false), true);
    ASSERT_TRUE(b.IsValid());
    const LImageBufferStore* kept = b.GetStore();
    b.AllocateNewBuffer(LImageFormat(B8G8R8A8, 100, 100, false));  // 40,000 of 60,000 bytes
    EXPECT_EQ(b.GetStore(), kept);
    EXPECT_EQ(b.heightPixels, 100);

    LImageBuffer c(LImageFormat(B8G8R8A8, 100, 250, false), true);
    c.AllocateNewBuffer(LImageFormat(B8G8R8A8, 100, 100, false));  // 40,000 of 100,000 bytes
    EXPECT_TRUE(c.IsValid());
    // The allocator may hand out the same address again; the store's size tells a new block.
    const auto* heap = dynamic_cast<const LImageBufferStoreHeap*>(c.GetStore());
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->size, 40000u);
}

TEST(ImageBuffer, StoreIsAlignedTo64Bytes)
{
    for (int w : {1, 3, 17, 1000}) {
        LImageBuffer b(LImageFormat(B8G8R8, w, 3, false), true);
        ASSERT_TRUE(b.IsValid());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetData()) % 64, 0u);
    }
}

TEST(ImageBuffer, FormatOnlyBufferReadsMagentaOnFirstAccess)
{
    for (pixelformat_t f : {B8G8R8A8, B8G8R8, R8G8B8A8, R8G8B8, B5G6R5}) {
        SCOPED_TRACE(f);
        LImageBuffer b(LImageFormat(f, 4, 3, false), false);
        EXPECT_EQ(b.GetStore(), nullptr);
        for (LImageConstIterator it(b, LImageScanOrder0); it.IsValid(); it.Next())
            EXPECT_EQ(it.Read().value, 0xFFFF00FFu);
        EXPECT_NE(b.GetStore(), nullptr);
    }
}

TEST(ImageBuffer, FormatOnlyBufferWithWideRowsGetsMemoryForItsOwnRowBytes)
{
    LImageFormat f(B8G8R8A8, 5, 4, true);
    f.rowBytes = 64;  // more than the default 20
    LImageBuffer b(f, false);
    ASSERT_TRUE(b.EnsureDataValid());
    EXPECT_EQ(b.rowBytes, 64u);
    EXPECT_TRUE(b.bottomUp);
    const auto* heap = dynamic_cast<const LImageBufferStoreHeap*>(b.GetStore());
    ASSERT_NE(heap, nullptr);
    EXPECT_GE(heap->size, 4u * 64u);
    for (LImageConstIterator it(b, LImageScanOrder0); it.IsValid(); it.Next()) EXPECT_EQ(it.Read().value, 0xFFFF00FFu);
    // The last stored row lies wholly inside the block (ASan reports otherwise); in a bottom-up
    // buffer it is the top of the picture.
    memset(b.GetLastScanLine(), 0, 64);
    EXPECT_EQ(At(b, 4, 0).value, 0u);
    EXPECT_EQ(At(b, 4, 1).value, 0xFFFF00FFu);
}

TEST(ImageBuffer, OversizedOrOverflowingFormatsAreRefused)
{
    LImageBuffer b;
    b.AllocateNewBuffer(LImageFormat(B8G8R8A8, 30000, 40000, false));  // 4.8e9 bytes
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.GetData(), nullptr);

    // Row bytes whose product with the height does not fit in 64 bits.
    LImageFormat huge(B8G8R8A8, 4, 16, false);
    huge.rowBytes = 0x4000000000000000ull;
    LImageBuffer c;
    c.AllocateNewBuffer(huge);
    EXPECT_FALSE(c.IsValid());

    // A small valid buffer must not keep its store for such a format.
    LImageBuffer d(LImageFormat(B8G8R8A8, 4, 16, false), true);
    ASSERT_TRUE(d.IsValid());
    d.SetFormat(huge);
    EXPECT_EQ(d.GetStore(), nullptr);
    EXPECT_FALSE(d.IsValid());
    EXPECT_EQ(d.GetData(), nullptr);

    // Row bytes too short for the width are not a buffer.
    LImageFormat narrow(B8G8R8A8, 10, 2, false);
    narrow.rowBytes = 8;
    LImageBuffer e;
    e.AllocateNewBuffer(narrow);
    EXPECT_FALSE(e.IsValid());
}

TEST(ImageBuffer, ClearBlackUsesBlockFillOnlyWithoutAlpha)
{
    LImageBuffer rgb(LImageFormat(B8G8R8, 3, 2, false), true);
    memset(rgb.GetData(), 0xAB, 24);
    EXPECT_EQ(rgb.Clear(LPixelColour(0xFF000000u)), LProcessResultSuccess);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(rgb.GetData()[i], 0) << i;  // padding too

    LImageBuffer rgba(LImageFormat(B8G8R8A8, 2, 2, false), true);
    EXPECT_EQ(rgba.Clear(LPixelColour(0xFF000000u)), LProcessResultSuccess);
    const uint8_t opaqueBlack[4] = {0, 0, 0, 0xFF};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(memcmp(rgba.GetData() + 4 * p, opaqueBlack, 4), 0);

    LImageBuffer pal(LImageFormat(I8, 3, 3, false), true);
    EXPECT_EQ(pal.Clear(LPixelColour(0x00000007u)), LProcessResultSuccess);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pal.GetData()[r * pal.rowBytes + x], 7);

    LImageBuffer empty;
    EXPECT_EQ(empty.Clear(LPixelColour(0xFFFFFFFFu)), LProcessResultFailure);
}

TEST(ImageBuffer, ClearAsksToStopAtItsRowInterval)
{
    struct Case { int rows; int asks; };
    for (const Case c : {Case{1000, 2}, Case{100000, 100}, Case{10, 0}}) {
        SCOPED_TRACE(c.rows);
        LImageBuffer b(LImageFormat(B8G8R8A8, 1, c.rows, false), true);
        CountingJob job;
        EXPECT_EQ(b.Clear(job, LPixelColour(0xFF123456u)), LProcessResultSuccess);
        EXPECT_EQ(job.asks, c.asks);
        EXPECT_EQ(At(b, 0, c.rows - 1).value, 0xFF123456u);
    }
}

TEST(ImageBuffer, ClearStoppedLeavesLaterRowsUntouched)
{
    LImageBuffer b(LImageFormat(B8G8R8A8, 2, 1000, false), true);
    memset(b.GetData(), 0, size_t(b.rowBytes) * 1000);
    CountingJob job(1);  // stop at the first ask, before row 499
    EXPECT_EQ(b.Clear(job, LPixelColour(0xFF0000FFu)), LProcessResultStopped);
    EXPECT_EQ(At(b, 1, 498).value, 0xFF0000FFu);
    EXPECT_EQ(At(b, 1, 499).value, 0u);
}

TEST(ImageBuffer, AssignMovesTheStoreAndEmptiesTheSource)
{
    LImageBuffer src(LImageFormat(B8G8R8A8, 2, 2, true), true);
    Paint(src);
    const LImageBufferStore* store = src.GetStore();
    LImageBuffer dst(LImageFormat(B8G8R8, 9, 9, false), true);
    dst.Assign(src);
    EXPECT_EQ(dst.GetStore(), store);
    EXPECT_TRUE(dst.bottomUp);
    EXPECT_EQ(At(dst, 1, 0), Mark(1, 0));
    EXPECT_FALSE(src.IsValid());
    EXPECT_EQ(src.pixelFormat, PixelFormatNone);

    LImageBuffer empty;
    dst.Assign(empty);  // from an empty buffer: the target stays as it was
    EXPECT_EQ(dst.GetStore(), store);
}

TEST(ImageBuffer, CopyBetweenOppositeOrientationsKeepsThePictureUpright)
{
    LImageBuffer up(LImageFormat(B8G8R8, 3, 4, false), true);
    Paint(up);
    LImageFormat f(B8G8R8, 3, 4, true);
    f.rowBytes = 16;  // row-wise copy path
    LImageBuffer down(f, true);
    ASSERT_TRUE(LImageBufferCopy(down, up));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(down, x, y), Mark(x, y)) << x << "," << y;

    LImageBuffer back(LImageFormat(B8G8R8, 3, 4, false), true);
    ASSERT_TRUE(LImageBufferCopy(back, down));
    // Row by row, the pixels only: fresh pixel memory is never cleared, so the padding of
    // up and back was never written.
    const size_t pixels = size_t(up.GetRowPixelBytes());  // 9 of the 12 row bytes
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(memcmp(back.GetData() + r * back.rowBytes, up.GetData() + r * up.rowBytes, pixels), 0) << "row " << r;
}

TEST(ImageBuffer, CopyRefusesDifferentFormatsOrSizes)
{
    LImageBuffer a(LImageFormat(B8G8R8A8, 3, 3, false), true);
    LImageBuffer b(LImageFormat(B8G8R8A8, 3, 4, false), true);
    LImageBuffer c(LImageFormat(R8G8B8A8, 3, 3, false), true);
    LImageBuffer none;
    EXPECT_FALSE(LImageBufferCopy(a, b));
    EXPECT_FALSE(LImageBufferCopy(a, c));
    EXPECT_FALSE(LImageBufferCopy(a, none));
    EXPECT_TRUE(LImageBufferCopy(a, a));
}

TEST(ImageBuffer, AllocateAndCopyGivesTheTargetTheSourceFormat)
{
    LImageBuffer src(LImageFormat(B5G6R5, 5, 2, true), true);
    Paint(src);
    LImageBuffer dst;
    ASSERT_TRUE(LImageBufferAllocateAndCopy(dst, src));
    EXPECT_EQ(dst.pixelFormat, B5G6R5);
    EXPECT_TRUE(dst.bottomUp);
    EXPECT_EQ(At(dst, 4, 1), At(src, 4, 1));
    LImageBuffer none;
    EXPECT_FALSE(LImageBufferAllocateAndCopy(dst, none));
}

TEST(ImageBufferStoreHeap, CompatibleBetweenHalfAndFullSize)
{
    LImageBufferStoreHeap s(100);
    ASSERT_NE(s.data, nullptr);
    EXPECT_TRUE(s.IsCompatibleStore(1, 50));
    EXPECT_TRUE(s.IsCompatibleStore(1, 100));
    EXPECT_FALSE(s.IsCompatibleStore(1, 49));
    EXPECT_FALSE(s.IsCompatibleStore(1, 101));
    EXPECT_FALSE(s.IsCompatibleStore(2, 80));
    LImageBufferStoreHeap zero(0);
    EXPECT_EQ(zero.data, nullptr);
}

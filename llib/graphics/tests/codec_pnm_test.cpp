/*
 * Checks PNM loading and saving, mostly on byte strings held in memory. DecodePnm runs the load
 * process over such a string and SavePnm runs the save process into one, so a test can compare
 * exact file bytes, decoded pixels, or a save fed straight back into a load. MakeImage fills the
 * source pictures and PixelAt reads single pixels back as 0xAARRGGBB. The last test builds the
 * same load and save records by hand over file descriptors instead, where the written file has to
 * be closed before it is opened for reading.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec_testsupport.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_pnm.h"
#include "llib/graphics/imageiterator.h"

namespace {

struct PNMDecoded {
    // Starts as a failure, so a result that was never filled in cannot pass for a successful load.
    LProcessResult result = LProcessResultFailure;
    int32_t bitsPerPixel = 0;
};

// Runs one load to its end and hands back its outcome. The pixels go into the caller's buffer,
// which may be reused for several loads. Without a job of the caller's, a void process interface
// stands in.
PNMDecoded DecodePnm(const std::string& bytes, LImageBuffer& target, LProcessInterface* job = nullptr)
{
    LInputStreamBuffer stream(bytes.data(), bytes.size());
    LProcessPNMLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.target = &target;
    LProcessInterfaceVoid quiet;
    PNMDecoded decoded;
    decoded.result = Process(job ? *job : quiet, record);
    // Copied whatever the result was: a load that fails among the pixels still reports the depth
    // found in the header, and HeaderRules relies on that.
    decoded.bitsPerPixel = record.bitsPerPixel;
    return decoded;
}

// Saves into memory and returns the file bytes. The process result goes out through the optional
// pointer, so a caller that leaves it null sees a failed save only through the bytes.
std::string SavePnm(const LImageBuffer& source, LPNM_FileType type, int threshold = 32,
                    LProcessResult* result = nullptr)
{
    LCODEC_PNM_EncodeSettings settings;
    settings.fileType = type;
    settings.blackThreshold = threshold;
    LSizedArray<unsigned char> out;
    // Declared outside the block below so that it outlives the stream and the record.
    LProcessResult r;
    {
        // The stream writes into out and is destroyed at the end of this block, before the bytes
        // are read from out.
        LOutputStreamByteArray stream(out);
        LProcessPNMSave<LOutputStreamByteArray> record;
        record.source = &source;
        record.settings = &settings;
        record.stream = &stream;
        LProcessInterfaceVoid quiet;
        r = Process(quiet, record);
    }
    if (result) *result = r;
    // The length is passed along because raw variants may hold zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(out.data), size_t(out.size));
}

uint32_t PixelAt(const LImageBuffer& buffer, int x, int y)
{
    // A window of one pixel at x, y, so the first read is already the wanted one. The coordinates
    // must lie inside the buffer.
    LImageConstIterator it(buffer, x, y, 1, 1, LImageScanOrder0);
    return it.Read().value;
}

// Fills the image in scan order and repeats the list when it is shorter than the picture: one
// colour paints everything, and four colours on a width of 5 start the second row with the second
// colour. The list must not be empty, since its size is the divisor of the index.
void MakeImage(LImageBuffer& image, pixelformat_t format, int width, int height, const std::vector<uint32_t>& pixels)
{
    LImageFormat f(format, width, height, false);
    f.SetDefaultAlignment();
    image.AllocateNewBuffer(f);
    LImageIterator it(image, LImageScanOrder0);
    for (size_t i = 0; it.IsValid(); it.Next(), ++i) it.Write(LPixelColour(pixels[i % pixels.size()]));
}

}  // namespace

// One file and what loading it must give. bits is compared for refused files too and tells how far
// the load came: 0 when the header was turned down, the variant's depth when the header passed and
// the samples failed.
struct PNMHeaderCase {
    const char* what;
    std::string bytes;
    bool loads;
    int32_t bits;
};

TEST(PNMCodec, HeaderRules)
{
    // Files with zero bytes or an explicit length use the two-argument string constructor. The
    // pairs around a limit matter most: a maximum of 255 takes one byte a sample and 256 takes
    // two, while 65535 loads and 65536 does not. "P6 cut short" needs 2 * 3 = 6 sample bytes and
    // has 4, and "P4 cut short" needs two bytes for its 9 pixels and has one.
    const PNMHeaderCase cases[] = {
        {"P7 is refused", "P7\n1 1\n255\n\x01\x02\x03", false, 0},
        {"P0 is refused", "P0\n1 1\n255\n\x01\x02\x03", false, 0},
        {"first byte not P", "Q6\n1 1\n255\n\x01\x02\x03", false, 0},
        {"maximum 65536 is refused", std::string("P5\n1 1\n65536\n\x01\x02", 14), false, 0},
        {"maximum 65535 reads two bytes", std::string("P5\n1 1\n65535\n\x01\x02", 15), true, 16},
        {"maximum 256 reads two bytes", std::string("P5\n1 1\n256\n\x01\x02", 13), true, 16},
        {"maximum 255 reads one byte", "P5\n1 1\n255\n\x07", true, 8},
        {"maximum 0 is refused", "P2\n1 1\n0\n0\n", false, 0},
        {"raw separator must be whitespace", "P5\n1 1\n255A\x07", false, 0},
        {"width 0 is refused", "P5\n0 1\n255\n", false, 0},
        {"width overflowing 32 bits is refused", "P5\n99999999999 1\n255\n\x07", false, 0},
        {"width above the size limit is refused", "P5\n30001 1\n255\n\x07", false, 0},
        {"comments between header fields", "P2 # c1\n#c2\n1 # w\n1\n#m\n255 7", true, 8},
        {"comment after the last sample may lack its line feed", "P2\n1 1\n255\n7 # no line feed", true, 8},
        {"comments between text samples", "P3\n1 1\n255\n1 #r\n2#g\n 3", true, 24},
        {"comment in the header without end fails", "P2\n1 # open", false, 0},
        {"P6 reports 24 bits", "P6\n1 1\n255\n\x01\x02\x03", true, 24},
        {"P3 with maximum 1000 reports 48 bits", "P3\n1 1\n1000\n1 2 3", true, 48},
        {"P4 reports 1 bit", "P4\n1 1\n\x80", true, 1},
        {"P2 with too few samples fails", "P2\n2 1\n255\n7", false, 8},
        {"P6 cut short fails", "P6\n2 1\n255\n\x01\x02\x03\x04", false, 24},
        {"P4 cut short fails", "P4\n9 1\n\x80", false, 1},
        {"extra data after the last pixel is ignored", "P2\n1 1\n255\n7 8 9 junk", true, 8},
        {"P1 sample other than 0 or 1 fails", "P1\n1 1\n2", false, 1},
    };
    for (const PNMHeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh buffer for each case, so no pixels are left over from the one before.
        LImageBuffer target;
        const PNMDecoded d = DecodePnm(c.bytes, target);
        EXPECT_EQ(d.result == LProcessResultSuccess, c.loads);
        EXPECT_EQ(d.bitsPerPixel, c.bits);
    }
}

TEST(PNMCodec, ScalesSamplesToEightBits)
{
    LImageBuffer target;
    // A maximum of 15 stretches to 255, so 15 becomes 15 * 255 / 15 = 255. The grey sample is
    // repeated in all three colours and alpha is set to 255.
    ASSERT_EQ(DecodePnm("P2\n3 1\n15\n15 7 99\n", target).result, LProcessResultSuccess);
    EXPECT_EQ(target.pixelFormat, B8G8R8);
    EXPECT_EQ(PixelAt(target, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(target, 1, 0), 0xFF777777u);  // 7 * 255 / 15 = 119
    EXPECT_EQ(PixelAt(target, 2, 0), 0xFFFFFFFFu);  // above the maximum: clamped

    // 16-bit samples, high byte first: 0x8000 * 255 / 65535 = 127.
    ASSERT_EQ(DecodePnm(std::string("P6\n1 1\n65535\n\x80\x00\xFF\xFF\x00\x00", 19), target).result,
              LProcessResultSuccess);
    EXPECT_EQ(PixelAt(target, 0, 0), 0xFF7FFF00u);
}

// Turns a literal into a string that keeps embedded zero bytes. N is deduced from the array and
// counts the terminating zero, hence N - 1; taking a const char* instead would cut
// "\x64\x32\x00\xC8" after two bytes.
template <size_t N>
std::string PNMBytes(const char (&bytes)[N])
{
    return std::string(bytes, N - 1);
}

// Raw rows of each sample layout: channel order, scaling below a maximum of 255, clamping above it.
TEST(PNMCodec, RawRowsScaleInEveryLayout)
{
    // Scaling divides without rounding up. At a maximum of 100, 0x32 is 50 and gives 50 * 255 /
    // 100 = 127 (7F), 0x63 is 99 and gives 252 (FC), and 0xC8 is 200 and is clamped to 255. For
    // 16-bit samples at 1000, 01 F4 is 500 and gives 127, while 27 10 is 10000 and is clamped.
    struct Case {
        const char* what;
        std::string file;
        std::vector<uint32_t> pixels;  // 0xAARRGGBB, left to right, top row first
    } cases[] = {
        {"P6 at 255 keeps channel order", PNMBytes("P6\n2 2\n255\n\x01\x02\x03\x04\x05\x06\x07\x08\x09\xFA\xFB\xFC"),
         {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFFFAFBFCu}},
        {"P6 at 100 scales and clamps", PNMBytes("P6\n2 1\n100\n\x64\x32\x00\xC8\x01\x63"),
         {0xFFFF7F00u, 0xFFFF02FCu}},
        {"P5 at 15", PNMBytes("P5\n3 1\n15\n\x0F\x07\x63"), {0xFFFFFFFFu, 0xFF777777u, 0xFFFFFFFFu}},
        {"P5 of 16 bits", PNMBytes("P5\n2 1\n1000\n\x01\xF4\x27\x10"), {0xFF7F7F7Fu, 0xFFFFFFFFu}},
        {"P6 of 16 bits", PNMBytes("P6\n1 1\n65535\n\x00\xFF\x80\x00\xFF\xFF"), {0xFF007FFFu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LImageBuffer target;
        ASSERT_EQ(DecodePnm(c.file, target).result, LProcessResultSuccess);
        // The flat index becomes a column and a row through the decoded width: with width 2, index
        // 2 is pixel 0 of the second row.
        for (size_t i = 0; i < c.pixels.size(); ++i)
            EXPECT_EQ(PixelAt(target, int(i % size_t(target.widthPixels)), int(i / size_t(target.widthPixels))),
                      c.pixels[i])
                << "pixel " << i;
    }
}

TEST(PNMCodec, ReadsBitmaps)
{
    LImageBuffer target;
    // Text digits may follow each other directly.
    ASSERT_EQ(DecodePnm("P1\n4 1\n0101", target).result, LProcessResultSuccess);
    // In bitmaps a 0 is white and a 1 is black, the reverse of the grey variants, where 0 is the
    // darkest.
    EXPECT_EQ(PixelAt(target, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(target, 1, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(target, 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(target, 3, 0), 0xFF000000u);

    // Width 10: two bytes a row, only the top two bits of the second used.
    ASSERT_EQ(DecodePnm(std::string("P4\n10 1\n\x81\x7F", 10), target).result, LProcessResultSuccess);
    // The highest bit is the leftmost pixel. 0x81 is 10000001, so pixels 0 and 7 are black; 0x7F
    // is 01111111, so pixel 8 is white and pixel 9 black, and its six remaining set bits are
    // padding.
    EXPECT_EQ(PixelAt(target, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(target, 7, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(target, 8, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(target, 9, 0), 0xFF000000u);
}

TEST(PNMCodec, WritesTheByteLayoutOfEachVariant)
{
    LImageBuffer image;
    // Black, white, black: P1 has to write 1 0 1 where P2 writes 0 255 0.
    MakeImage(image, B8G8R8, 3, 1, {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u});
    EXPECT_EQ(SavePnm(image, LPNM_FileTypeP1), "P1\n3 1\n1 0 1\n");
    EXPECT_EQ(SavePnm(image, LPNM_FileTypeP2), "P2\n3 1\n255\n0 255 0\n");

    LImageBuffer colour;
    // An alpha of 0x80 shows that the colours are written as stored, neither blended nor
    // multiplied, and that alpha is dropped.
    MakeImage(colour, B8G8R8A8, 1, 1, {0x80102030u});
    EXPECT_EQ(SavePnm(colour, LPNM_FileTypeP6), std::string("P6\n1 1\n255\n\x10\x20\x30", 14));
    EXPECT_EQ(SavePnm(colour, LPNM_FileTypeP3), "P3\n1 1\n255\n16 32 48\n");

    LImageBuffer wide;
    // Ten black pixels fill one byte and the top two bits of the next, giving FF C0, so the unused
    // bits must be written as zeros.
    MakeImage(wide, B8G8R8, 10, 1, {0xFF000000u});
    const std::string p4 = SavePnm(wide, LPNM_FileTypeP4);
    EXPECT_EQ(p4, std::string("P4\n10 1\n\xFF\xC0", 10));

    LProcessResult result;
    // A file type outside the named variants must come back as a failure; the returned bytes do
    // not matter here.
    SavePnm(image, LPNM_FileType(6), 32, &result);
    EXPECT_EQ(result, LProcessResultFailure);
}

TEST(PNMCodec, SaveThenLoadKeepsPixels)
{
    LImageBuffer image;
    // Four colours on rows of five give neighbouring rows different contents, so swapped or
    // shifted rows would show up.
    MakeImage(image, B8G8R8, 5, 3, {0xFF102030u, 0xFFFFFFFFu, 0xFF000000u, 0xFFABCDEFu});
    for (LPNM_FileType type : {LPNM_FileTypeP3, LPNM_FileTypeP6}) {
        SCOPED_TRACE(int(type));
        LImageBuffer back;
        ASSERT_EQ(DecodePnm(SavePnm(image, type), back).result, LProcessResultSuccess);
        ASSERT_EQ(back.widthPixels, 5);
        ASSERT_EQ(back.heightPixels, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(back, x, y), PixelAt(image, x, y));
    }
    // The bitmap variants keep no colours, so only the pixels that are exactly black and exactly
    // white in the source are compared.
    for (LPNM_FileType type : {LPNM_FileTypeP1, LPNM_FileTypeP4}) {
        SCOPED_TRACE(int(type));
        LImageBuffer back;
        ASSERT_EQ(DecodePnm(SavePnm(image, type), back).result, LProcessResultSuccess);
        EXPECT_EQ(PixelAt(back, 2, 0), 0xFF000000u);
        EXPECT_EQ(PixelAt(back, 1, 0), 0xFFFFFFFFu);
    }
}

TEST(PNMCodec, CodecNamesTheVariantFamily)
{
    // The codec picks bitmap, grey or colour, and the requested type contributes whether the file
    // is raw or text: PBM with raw P6 gives raw P4, PGM with text P3 gives text P2. The general
    // PNM codec leaves the request as it is.
    EXPECT_EQ(LPNMFileTypeForCodec(kLImageCodecPBM, LPNM_FileTypeP6), LPNM_FileTypeP4);
    EXPECT_EQ(LPNMFileTypeForCodec(kLImageCodecPGM, LPNM_FileTypeP6), LPNM_FileTypeP5);
    EXPECT_EQ(LPNMFileTypeForCodec(kLImageCodecPGM, LPNM_FileTypeP3), LPNM_FileTypeP2);
    EXPECT_EQ(LPNMFileTypeForCodec(kLImageCodecPPM, LPNM_FileTypeP1), LPNM_FileTypeP3);
    EXPECT_EQ(LPNMFileTypeForCodec(kLImageCodecPNM, LPNM_FileTypeP2), LPNM_FileTypeP2);
}

TEST(PNMCodec, ReportsStatusAndStops)
{
    RecordingJob job;
    LImageBuffer target;
    ASSERT_EQ(DecodePnm("P5\n1 1\n255\n\x07", target, &job).result, LProcessResultSuccess);
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_FALSE(job.statuses.empty());
    EXPECT_EQ(job.statuses[0], "Decoding PNM image");
    EXPECT_TRUE(job.errors.empty());

    RecordingJob stopping;
    // Stops at the first check. The same bytes load under the other job, so the stop alone
    // accounts for the result, which must be distinct from a failure.
    stopping.stopAfterChecks = 0;
    EXPECT_EQ(DecodePnm("P5\n1 1\n255\n\x07", target, &stopping).result, LProcessResultStopped);
}

TEST(PNMCodec, FileStreamsRoundTrip)
{
    LImageBuffer image;
    MakeImage(image, B8G8R8, 4, 3, {0xFF102030u, 0xFFFFFFFFu, 0xFF000000u});
    // A writable array, since mkstemp replaces the X characters in place with the name it created.
    char path[] = "/tmp/pnmcodecXXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    LCODEC_PNM_EncodeSettings settings;
    settings.fileType = LPNM_FileTypeP3;
    {
        LOutputStreamFile stream(descriptor);
        LProcessPNMSave<LOutputStreamFile> record;
        record.source = &image;
        record.settings = &settings;
        record.stream = &stream;
        LProcessInterfaceVoid quiet;
        ASSERT_EQ(Process(quiet, record), LProcessResultSuccess);
        // Closed and checked before the file is opened again, so a write error that appears only
        // at closing fails here and not as a puzzling load error.
        ASSERT_TRUE(stream.Close());
    }
    const int input = open(path, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    LImageBuffer back;
    // Kept outside the block so that the descriptor is closed and the file removed before the
    // result is asserted; a failed load then leaves nothing behind.
    LProcessResult result;
    {
        LInputStreamFile stream(input);
        LProcessPNMLoad<LInputStreamFile> record;
        record.stream = &stream;
        record.target = &back;
        LProcessInterfaceVoid quiet;
        result = Process(quiet, record);
    }
    close(input);
    unlink(path);
    ASSERT_EQ(result, LProcessResultSuccess);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(back, x, y), PixelAt(image, x, y));
}

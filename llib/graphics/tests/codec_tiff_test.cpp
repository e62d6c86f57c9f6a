// TIFF files read through libtiff: pictures stored turned or mirrored come out upright, and
// CIE L*a*b* pictures come out in their true colours or not at all; files cut short or whose
// Orientation is unknown are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../gen/tests/scratchfolder.h"
#include "../../gen/tests/toolrun.h"
#include "codec_testsupport.h"
#include "llib/gen/process.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

namespace {

const std::string kFolder = std::string(VG_TEST_DATA) + "/tiff/";

int LoadFile(const std::string& name, LImageBuffer& picture)
{
    LProcessInterfaceVoid job;
    return LImage::Load(job, picture, (kFolder + name).c_str(), 0);
}

LProcessResult LoadBytes(const std::vector<uint8_t>& bytes, LImageBuffer& picture, RecordingJob& job)
{
    LInputStreamBuffer stream(bytes.data(), bytes.size());
    LProcessImageLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.codec = LImageCodec(kLImageCodecTIFF);
    record.target = &picture;
    return Process(job, record);
}

// The L-shaped mark of the fixtures, 6 wide and 4 high: dark down the left and along the foot.
bool IsMark(int x, int y) { return x == 0 || y == 3; }

void Append16(std::vector<uint8_t>& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Append32(std::vector<uint8_t>& out, uint32_t v)
{
    Append16(out, v & 0xFFFF);
    Append16(out, v >> 16);
}

// A little-endian TIFF of the mark, uncompressed in two strips of two rows, its directory before
// its samples so that a file cut short loses samples, not the directory.
std::vector<uint8_t> TinyTIFF(uint16_t samplesPerPixel, uint16_t photometric, uint16_t orientation)
{
    const uint16_t width = 6, height = 4, stripBytes = width * 2 * samplesPerPixel;
    const uint16_t entryCount = 11, samplesAt = 8 + 2 + entryCount * 12 + 4;
    struct Entry {
        uint16_t tag, count;  // all SHORT, one or two values
        uint16_t value, second;
    };
    const Entry entries[entryCount] = {
        {256, 1, width, 0},                                     // ImageWidth
        {257, 1, height, 0},                                    // ImageLength
        {258, 1, 8, 0},                                         // BitsPerSample, the same for every sample
        {259, 1, 1, 0},                                         // Compression: none
        {262, 1, photometric, 0},                               // PhotometricInterpretation
        {273, 2, samplesAt, uint16_t(samplesAt + stripBytes)},  // StripOffsets: just after the directory
        {274, 1, orientation, 0},                               // Orientation
        {277, 1, samplesPerPixel, 0},                           // SamplesPerPixel
        {278, 1, 2, 0},                                         // RowsPerStrip
        {279, 2, stripBytes, stripBytes},                       // StripByteCounts
        {284, 1, 1, 0},                                         // PlanarConfiguration: samples together
    };
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    Append32(out, 8);  // the directory's offset
    Append16(out, entryCount);
    for (const Entry& e : entries) {
        Append16(out, e.tag);
        Append16(out, 3);
        Append32(out, e.count);
        Append16(out, e.value);  // two values fit in the entry itself
        Append16(out, e.second);
    }
    Append32(out, 0);  // no next directory
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint16_t s = 0; s < samplesPerPixel; ++s) out.push_back(IsMark(int(x), int(y)) ? 0 : 255);
    return out;
}

void ExpectMark(const LImageBuffer& picture)
{
    ASSERT_EQ(picture.widthPixels, 6);
    ASSERT_EQ(picture.heightPixels, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(ColourAt(picture, x, y).GetRed() < 128, IsMark(x, y)) << "at " << x << "," << y;
}

class TIFFWritten : public ScratchFolderTest {};

}  // namespace

// An L-shaped mark, 6 wide and 4 high, stored under each Orientation value in RGB (read row by
// row), in grey and bilevel (read through libtiff's RGBA interface): Group 4 in one strip and in
// tiles, Group 3 2-D with the low bit first and a row to a strip. Values 5 to 8 are stored
// 4 wide and 6 high.
TEST(TIFFCodec, OrientationTurnsThePictureUpright)
{
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (const char* kind : {"rgb", "grey", "g4", "g4-tiled", "g3"}) {
            const std::string name = "orient-" + std::to_string(orientation) + "-" + kind + ".tif";
            SCOPED_TRACE(name);
            LImageBuffer picture;
            ASSERT_GT(LoadFile(name, picture), 0);
            ExpectMark(picture);
        }
}

// Other values say nothing of which way up the picture is meant: the file is refused, not shown
// as stored.
TEST(TIFFCodec, UnknownOrientationIsRefused)
{
    struct Case {
        uint16_t orientation;
        bool loads;
    };
    for (const Case& c : {Case{1, true}, Case{8, true}, Case{0, false}, Case{9, false}, Case{0xFFFF, false}})
        for (const uint16_t samples : {1, 3}) {
            SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", samples " + std::to_string(samples));
            RecordingJob job;
            LImageBuffer picture;
            const std::vector<uint8_t> file = TinyTIFF(samples, samples == 1 ? 1 : 2, c.orientation);
            const LProcessResult result = LoadBytes(file, picture, job);
            if (c.loads) {
                EXPECT_EQ(result, LProcessResultSuccess);
                EXPECT_TRUE(job.errors.empty());
                if (c.orientation == 1) ExpectMark(picture);
            } else {
                EXPECT_EQ(result, LProcessResultFailure);
                EXPECT_EQ(job.errors, std::vector<std::string>{"The image could not be loaded."});
            }
        }
}

// Grey goes through libtiff's RGBA interface, RGB row by row: either way missing samples fail
// the load rather than come out blank, also when the first strip was whole.
TEST(TIFFCodec, TruncatedFileIsRefused)
{
    for (const uint16_t samples : {1, 3}) {
        const std::vector<uint8_t> whole = TinyTIFF(samples, samples == 1 ? 1 : 2, 1);
        const size_t samplesAt = whole.size() - 24 * samples;
        for (const size_t size : {whole.size() - 1, samplesAt + 12 * samples, samplesAt, size_t(20)}) {
            SCOPED_TRACE("samples " + std::to_string(samples) + ", cut to " + std::to_string(size));
            RecordingJob job;
            LImageBuffer picture;
            EXPECT_EQ(LoadBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + long(size)), picture, job),
                      LProcessResultFailure);
            EXPECT_EQ(job.errors, std::vector<std::string>{"The image could not be loaded."});
        }
    }
}

// What we write stays upright for other programs: rows top first, and an Orientation saying so.
TEST_F(TIFFWritten, OpensUprightElsewhere)
{
    std::string out;
    if (VGRunTool({"convert", "-version"}, &out) != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    LImageFormat format(B8G8R8, 6, 4, false);
    format.SetDefaultAlignment();
    LImageBuffer source(format, true);
    LImageIterator it(source, LImageScanOrder0);
    for (int i = 0; it.IsValid(); it.Next(), ++i) {
        const uint8_t v = IsMark(i % 6, i / 6) ? 0 : 255;
        it.Write(LPixelColour(255, v, v, v));
    }
    LSizedArray<unsigned char> file;
    ASSERT_EQ(LImage::Save(source, file, LImage::EncodingTIFF, LImageEncodeSettings()), LProcessResultSuccess);
    const std::string path = Write("mark.tif", std::string(reinterpret_cast<const char*>(file.data), file.size));
    ASSERT_EQ(VGRunTool({"convert", path, "-auto-orient", "-depth", "8", "gray:-"}, &out), 0);
    ASSERT_EQ(out.size(), 24u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(uint8_t(out[size_t(y * 6 + x)]) < 128, IsMark(x, y)) << "at " << x << "," << y;
}

TEST(TIFFCodec, LabPicturesShowTheirSRGBColour)
{
    for (const char* name : {"lab-8.tif", "lab-16.tif"}) {
        SCOPED_TRACE(name);
        LImageBuffer picture;
        ASSERT_GT(LoadFile(name, picture), 0);
        ASSERT_EQ(picture.widthPixels, 4);
        ASSERT_EQ(picture.heightPixels, 2);
        // #3366cc written as L*a*b*.
        EXPECT_TRUE(ColourNear(ColourAt(picture, 3, 1), 0x33, 0x66, 0xcc, 2));
    }
}

// 8-bit Lab that names D50 as its white point reads as ImageMagick reads it, in D65: red and
// green exactly; a photograph within a few levels where its a* or b* is negative (ImageMagick
// reads those one higher than stored).
TEST(TIFFCodec, LabPicturesReadAsImageMagickDoes)
{
    const struct {
        const char* name;
        int worst;      // levels apart in any channel
        double share;   // of the pixels that may differ at all
    } cases[] = {{"lab-red-green", 0, 0}, {"lab-photo", 4, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LImageBuffer ours, reference;
        ASSERT_GT(LoadFile(std::string(c.name) + ".tif", ours), 0);
        ASSERT_GT(LoadFile(std::string(c.name) + ".ppm", reference), 0);
        ASSERT_EQ(ours.widthPixels, reference.widthPixels);
        ASSERT_EQ(ours.heightPixels, reference.heightPixels);
        int off = 0, worst = 0;
        for (int y = 0; y < ours.heightPixels; ++y)
            for (int x = 0; x < ours.widthPixels; ++x) {
                const LPixelColour p = ColourAt(ours, x, y), q = ColourAt(reference, x, y);
                const int d = std::max({std::abs(p.GetRed() - q.GetRed()), std::abs(p.GetGreen() - q.GetGreen()),
                                        std::abs(p.GetBlue() - q.GetBlue())});
                worst = std::max(worst, d);
                off += d > 0;
            }
        EXPECT_LE(worst, c.worst);
        EXPECT_LE(off, int(c.share * ours.widthPixels * ours.heightPixels));
    }
}

// libtiff's own RGBA reading would show the planes in false colours: such a file is refused.
TEST(TIFFCodec, LabLayoutNotConvertedIsRefused)
{
    RecordingJob job;
    LImageBuffer picture;
    EXPECT_LE(LImage::Load(job, picture, (kFolder + "lab-planar.tif").c_str(), 0), 0);
    EXPECT_FALSE(job.errors.empty());
}

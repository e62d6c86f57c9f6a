/*
 * Checks the Sun raster codec in both directions. Files put together byte by byte go through the
 * decoder, which must refuse the malformed ones and give known pixels for the others. Pictures
 * saved by the encoder are then read back by the same decoder and by two command-line programs,
 * whose PPM output is compared sample by sample. Pixels are compared as 32-bit values with alpha
 * in the top byte, then red, green and blue.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../gen/tests/scratchfolder.h"
#include "../../gen/tests/toolrun.h"
#include "codec_testsupport.h"
#include "llib/gen/stream.h"
#include "llib/graphics/imageiterator.h"
#include "llib/graphics/ras.h"

namespace {

using RASDecoded = CodecDecoded;

RASDecoded DecodeRas(const std::vector<uint8_t>& bytes, LImageBuffer& target)
{
    return CodecDecode<LProcessRASLoad>(bytes, target);
}

// The job's result is not passed on, so a failed save shows only in the bytes returned.
std::vector<uint8_t> SaveRas(const LImageBuffer& source)
{
    return CodecSave<LProcessRASSave>(source);
}

void AppendBE32(std::vector<uint8_t>& b, uint32_t v)
{
    // Highest byte first: 0x12345678 is appended as 12 34 56 78.
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

// The 32-byte header, the colour map, then the rows as given.
std::vector<uint8_t> Ras(uint32_t width, uint32_t height, uint32_t depth, uint32_t type, uint32_t mapType,
                         const std::vector<uint8_t>& map, const std::vector<uint8_t>& rows,
                         uint32_t magic = kLRASMagic)
{
    std::vector<uint8_t> b;
    AppendBE32(b, magic);
    AppendBE32(b, width);
    AppendBE32(b, height);
    AppendBE32(b, depth);
    AppendBE32(b, 0);  // length: ignored
    AppendBE32(b, type);
    AppendBE32(b, mapType);
    // The header always states the true size of the map; a file whose map is too short is made by
    // cutting the finished bytes with Cut.
    AppendBE32(b, uint32_t(map.size()));
    b.insert(b.end(), map.begin(), map.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// Works on its own copy. n must not exceed the size, since the unsigned subtraction would wrap to
// a huge length.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n)
{
    bytes.resize(bytes.size() - n);
    return bytes;
}

uint32_t PixelAt(const LImageBuffer& buffer, int x, int y)
{
    LImageConstIterator it(buffer, x, y, 1, 1, LImageScanOrder0);
    return it.Read().value;
}

}  // namespace

// format and firstPixel are looked at only when loads is true; in refused cases they are mere
// fillers.
struct RASCase {
    const char* what;
    std::vector<uint8_t> file;
    bool loads;
    pixelformat_t format;
    uint32_t firstPixel;
};

TEST(RASCodec, HeaderRules)
{
    const std::vector<uint8_t> none;
    // Stored as planes, not triplets: index 1 takes the second byte of each, 11, 21 and 31, which
    // gives 0xFF0B151F.
    const std::vector<uint8_t> map = {10, 11, 20, 21, 30, 31};  // red, green, blue planes of 2
    // Rows are padded to an even number of bytes: 3 pixels of 24 bits take 9 bytes and are stored
    // as 10, 17 pixels of 1 bit take 3 and are stored as 4. In 1-bit files a set bit is black. The
    // map of 771 bytes is 257 entries, one more than an 8-bit index can reach.
    const RASCase cases[] = {
        {"24-bit, 3 wide: 10 bytes a row", Ras(3, 1, 24, 1, 0, none, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}), true, B8G8R8,
         0xFF030201u},
        {"24-bit RGB type swaps red and blue", Ras(1, 1, 24, 3, 0, none, {1, 2, 3, 0}), true, B8G8R8, 0xFF010203u},
        {"32-bit leads with alpha", Ras(1, 1, 32, 1, 0, none, {0x80, 1, 2, 3}), true, B8G8R8A8, 0x80030201u},
        {"32-bit padding only is opaque", Ras(1, 1, 32, 1, 0, none, {0, 1, 2, 3}), true, B8G8R8A8, 0xFF030201u},
        {"1-bit, 17 wide: 4 bytes a row", Ras(17, 1, 1, 1, 0, none, {0x80, 0, 0, 0}), true, B8G8R8, 0xFF000000u},
        {"1-bit, 17 wide, 3 bytes fail", Ras(17, 1, 1, 1, 0, none, {0x80, 0, 0}), false, B8G8R8, 0},
        {"8-bit grey", Ras(1, 1, 8, 1, 0, none, {0x42, 0}), true, B8G8R8, 0xFF424242u},
        {"8-bit mapped, index 1", Ras(1, 1, 8, 1, 1, map, {1, 0}), true, B8G8R8, 0xFF0B151Fu},
        {"8-bit index beyond the map is black", Ras(1, 1, 8, 1, 1, map, {9, 0}), true, B8G8R8, 0xFF000000u},
        {"type 4 is refused", Ras(1, 1, 8, 4, 0, none, {1, 0}), false, B8G8R8, 0},
        {"little-endian magic is refused", Ras(1, 1, 8, 1, 0, none, {1, 0}, 0x956AA659u), false, B8G8R8, 0},
        {"24-bit with a map is refused", Ras(1, 1, 24, 1, 1, map, {1, 2, 3, 0}), false, B8G8R8, 0},
        {"depth 4 is refused", Ras(1, 1, 4, 1, 0, none, {1, 0}), false, B8G8R8, 0},
        {"1-bit with raw map is refused", Ras(1, 1, 1, 1, 2, map, {1, 0}), false, B8G8R8, 0},
        {"short map is refused", Cut(Ras(1, 1, 8, 1, 1, map, {}), 1), false, B8G8R8, 0},
        {"map above 768 bytes is refused", Ras(1, 1, 8, 1, 1, std::vector<uint8_t>(771, 0), {1, 0}), false, B8G8R8, 0},
        {"width above the limit is refused", Ras(30001, 1, 8, 1, 0, none, {}), false, B8G8R8, 0},
        {"RLE escape 80 00 is one byte 80", Ras(2, 1, 8, 2, 0, none, {0x80, 0x00, 0x05}), true, B8G8R8, 0xFF808080u},
        {"RLE cut inside a run", Ras(4, 1, 8, 2, 0, none, {0x80, 0x02}), false, B8G8R8, 0},
    };
    for (const RASCase& c : cases) {
        SCOPED_TRACE(c.what);
        LImageBuffer target;
        const RASDecoded d = DecodeRas(c.file, target);
        ASSERT_EQ(d.result == LProcessResultSuccess, c.loads);
        if (!c.loads) continue;
        // 24 is expected for every file that loads, whatever depth its header states, even for the
        // 32-bit one that gives B8G8R8A8.
        EXPECT_EQ(d.bitsPerPixel, 24);
        EXPECT_EQ(target.pixelFormat, c.format);
        EXPECT_EQ(PixelAt(target, 0, 0), c.firstPixel);
    }
}

TEST(RASCodec, RunCrossesTheRowEnd)
{
    // 200-wide 8-bit rows: 190 literal bytes, then a run of 200 bytes of 7 (0x80 0xC7 7) that
    // fills the last 10 bytes of row 0 and the first 190 of row 1, then 10 literal 9s.
    std::vector<uint8_t> rows(190, 1);
    // The count byte holds the length less one: 0xC7 is 199, so 200 bytes. 190 + 200 + 10 fills
    // the two rows of 200 exactly.
    rows.insert(rows.end(), {0x80, 0xC7, 7});
    rows.insert(rows.end(), 10, 9);
    LImageBuffer target;
    ASSERT_EQ(DecodeRas(Ras(200, 2, 8, 2, 0, {}, rows), target).result, LProcessResultSuccess);
    EXPECT_EQ(PixelAt(target, 189, 0), 0xFF010101u);
    // Columns 189 and 190 are checked in both rows because the run starts between them in row 0
    // and ends between them in row 1.
    EXPECT_EQ(PixelAt(target, 190, 0), 0xFF070707u);
    EXPECT_EQ(PixelAt(target, 189, 1), 0xFF070707u);
    EXPECT_EQ(PixelAt(target, 190, 1), 0xFF090909u);

    // 0x80 0x02 0x41 is three bytes 0x41.
    ASSERT_EQ(DecodeRas(Ras(3, 1, 8, 2, 0, {}, {0x80, 0x02, 0x41, 0x00}), target).result, LProcessResultSuccess);
    // The last byte of the three-byte run; the 0x00 after it in the file pads the odd row to 4
    // bytes.
    EXPECT_EQ(PixelAt(target, 2, 0), 0xFF414141u);
}

TEST(RASCodec, SaveThenLoadKeepsColours)
{
    LImageFormat f(R8G8B8A8, 3, 2, false);
    f.SetDefaultAlignment();
    LImageBuffer image(f, true);
    {
        LImageIterator it(image, LImageScanOrder0);
        for (uint32_t i = 0; it.IsValid(); it.Next(), ++i)
            it.Write(LPixelColour(uint8_t(i * 40), uint8_t(i * 30), uint8_t(i * 20 + 1), uint8_t(i * 10 + 2)));
    }
    const std::vector<uint8_t> file = SaveRas(image);
    // 3 pixels of 3 bytes are 9, padded to 10 a row; with the header the file has 52 bytes.
    ASSERT_EQ(file.size(), 32u + 2u * 10u);
    // Header fields are big-endian words, so a small value sits in the last byte of its word:
    // depth is the fourth word, type the sixth.
    EXPECT_EQ(file[15], 24);  // depth
    EXPECT_EQ(file[23], 1);   // type
    EXPECT_EQ(file[32 + 9], 0);  // pad byte of an odd width
    EXPECT_EQ(file[32 + 3], 2 + 10);  // second pixel blue first
    LImageBuffer back;
    const RASDecoded d = DecodeRas(file, back);
    ASSERT_EQ(d.result, LProcessResultSuccess);
    EXPECT_EQ(d.bitsPerPixel, 24);
    EXPECT_EQ(back.pixelFormat, B8G8R8);
    // The file stores no alpha, so the source pixel is made opaque before it is compared.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(back, x, y), PixelAt(image, x, y) | 0xFF000000u);
}

// --- Read by other programs ---

namespace {

// The samples of a P6 file of maxval 255, or empty when it is not one.
std::vector<uint8_t> RASPpmSamples(const std::string& ppm, int& width, int& height)
{
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    // A header with a comment line is rejected too, because the number expected there cannot be
    // read.
    if (!(in >> magic >> width >> height >> maxval) || magic != "P6" || maxval != 255) return {};
    // Exactly one whitespace byte separates the header from the samples. Skipping more could
    // swallow a first sample of 10 or 32.
    in.get();
    std::vector<uint8_t> samples(size_t(width) * size_t(height) * 3);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size()));
    // A short read sets the stream's fail state, so truncated output counts as no picture.
    return in ? samples : std::vector<uint8_t>();
}

}  // namespace

class RASOtherPrograms : public ScratchFolderTest {};

TEST_F(RASOtherPrograms, ReadOurFilesWithTheirPixels)
{
    struct Case {
        const char* what;
        pixelformat_t format;
        int width, height;
        bool bottomUp;
    } cases[] = {
        {"even width", B8G8R8, 6, 3, false},
        {"odd width, padded rows", B8G8R8, 7, 2, false},
        {"one pixel", B8G8R8, 1, 1, false},
        {"with alpha", B8G8R8A8, 5, 4, false},
        {"bottom-up rows", R8G8B8, 3, 5, true},
    };
    // The @ stands for the file's path. The first command asks for 8 bits so that the maxval is
    // the 255 that RASPpmSamples demands. It also fills all five slots and has no closing nullptr,
    // so the loop over the arguments needs its own bound.
    const char* const readers[][5] = {{"convert", "ras:@", "-depth", "8", "ppm:-"}, {"rasttopnm", "@", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LImageFormat f(c.format, c.width, c.height, c.bottomUp);
        f.SetDefaultAlignment();
        LImageBuffer image(f, true);
        LImageIterator it(image, LImageScanOrder0);
        for (uint32_t i = 0; it.IsValid(); it.Next(), ++i)
            it.Write(LPixelColour(uint8_t(100 + i), uint8_t(i * 37), uint8_t(i * 11 + 5), uint8_t(250 - i * 3)));
        const std::vector<uint8_t> file = SaveRas(image);
        // Rounded up to an even count: 7 pixels take 21 bytes and are stored as 22.
        const uint64_t rowBytes = (uint64_t(c.width) * 3 + 1) / 2 * 2;
        // The fifth header word. Ras above writes 0 there and our decoder ignores it, so only this
        // check covers the value our encoder writes.
        EXPECT_EQ(uint32_t(file[16]) << 24 | uint32_t(file[17]) << 16 | uint32_t(file[18]) << 8 | file[19],
                  rowBytes * uint64_t(c.height));  // the image length
        const std::string path = Write("ours.ras", std::string(file.begin(), file.end()));
        for (const auto& reader : readers) {
            SCOPED_TRACE(reader[0]);
            std::vector<std::string> args;
            for (int i = 0; i < 5 && reader[i]; ++i) {
                std::string a = reader[i];
                const size_t at = a.find('@');
                // Replaced once only, so an @ within the path itself is left alone.
                if (at != std::string::npos) a.replace(at, 1, path);
                args.push_back(a);
            }
            std::string ppm;
            ASSERT_EQ(VGRunTool(args, &ppm), 0);
            int width = 0, height = 0;
            const std::vector<uint8_t> samples = RASPpmSamples(ppm, width, height);
            ASSERT_EQ(width, c.width);
            ASSERT_EQ(height, c.height);
            ASSERT_FALSE(samples.empty());
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const uint32_t ours = PixelAt(image, x, y);
                    // P6 rows have no padding, unlike the raster file's, and run from the top
                    // down, so the bottom-up case also shows that the saved rows are in the right
                    // order. Alpha is not compared, as P6 has none.
                    const uint8_t* theirs = samples.data() + (size_t(y) * size_t(c.width) + size_t(x)) * 3;
                    EXPECT_EQ(theirs[0], uint8_t(ours >> 16)) << x << "," << y;
                    EXPECT_EQ(theirs[1], uint8_t(ours >> 8)) << x << "," << y;
                    EXPECT_EQ(theirs[2], uint8_t(ours)) << x << "," << y;
                }
        }
    }
}

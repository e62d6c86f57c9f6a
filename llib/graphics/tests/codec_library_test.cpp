/*
 * Images built in memory are saved to bytes, loaded back and compared with their source, exactly
 * for lossless settings and within a margin for JPEG. Most tests go through LImage::Save and
 * LImage::Load, where a load answers with the bits per pixel and with 0 when it refuses the bytes.
 * The HEIF, RAW and JPEG 2000 tests run load and save records through Process instead, which gives
 * them the job's messages or codec settings to work with. Small helpers build a bare PNG header
 * and take a stored PNG apart to see its row filters. Damaged or cut input must be refused, not
 * loaded in part.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "codec_testsupport.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

namespace {

// The position comes from a running count, so the iterator has to go row by row from the top. In
// an image 7 wide, i = 9 gives x = 2 and y = 1, written as 60 (with alpha), 32, 16 and 128. The
// casts wrap in larger images, so columns 16 apart share their second value; that does no harm, as
// tests compare with the source and not with the formula.
void FillGradient(LImageBuffer& buffer, bool alpha)
{
    LImageIterator it(buffer, LImageScanOrder0);
    for (int i = 0; it.IsValid(); it.Next(), ++i) {
        const int x = i % buffer.widthPixels, y = i / buffer.widthPixels;
        it.Write(LPixelColour(alpha ? uint8_t(x * 30) : 255, uint8_t(x * 16), uint8_t(y * 16), uint8_t(128)));
    }
}

// Saves with default settings. The bytes are copied into a vector because the array ends with this
// call, and the outcome goes out through result, since the return value is taken.
std::vector<uint8_t> Save(const LImageBuffer& source, LImage::Encoding encoding, LProcessResult& result)
{
    LSizedArray<unsigned char> out;
    result = LImage::Save(source, out, encoding, LImageEncodeSettings());
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

// The CRC that PNG chunks carry, worked out bit by bit with the low bit first: it starts from all
// ones and is inverted at the end, so no bytes at all give 0.
uint32_t Crc32(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Highest byte first, as PNG stores its numbers: 13 becomes 0, 0, 0, 13.
void AppendBE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// A PNG signature and an IHDR chunk (with a correct CRC) and nothing else.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> chunk = {'I', 'H', 'D', 'R'};
    AppendBE32(chunk, width);
    AppendBE32(chunk, height);
    // Bit depth 8 and colour type 2 (RGB), then the compression, filter and interlace methods, all
    // 0.
    chunk.insert(chunk.end(), {8, 2, 0, 0, 0});
    // The length counts the data alone, 4 + 4 + 5 bytes, and leaves out the four letters of the
    // type.
    AppendBE32(png, 13);
    png.insert(png.end(), chunk.begin(), chunk.end());
    // The CRC covers the type as well as the data but not the length, which is why the type was
    // put into chunk first.
    AppendBE32(png, Crc32(chunk.data(), chunk.size()));
    return png;
}

// The filter type of each row of a PNG file written at level 0, whose data are stored blocks.
std::vector<int> StoredPngRowFilters(const std::vector<uint8_t>& png, size_t rowBytes)
{
    std::vector<uint8_t> stream;
    // The walk starts after the 8-byte signature. Length, type and CRC add 12 bytes to each
    // chunk's data, so a chunk without data still moves it on by 12.
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
        if (at + 12 + length > png.size()) break;
        // The compressed stream may be split over several IDAT chunks at any byte, so their data
        // are joined before any block is read.
        if (std::equal(png.begin() + long(at) + 4, png.begin() + long(at) + 8, "IDAT"))
            stream.insert(stream.end(), png.begin() + long(at) + 8, png.begin() + long(at + 8 + length));
        at += 12 + length;
    }
    std::vector<uint8_t> data;
    // The first 2 bytes are the zlib header. A stored block has 5 bytes before its data: the
    // flags, the length with its low byte first, and the length's complement, which is skipped
    // unchecked.
    for (size_t at = 2; at + 5 <= stream.size();) {
        const bool last = stream[at] & 1;
        const size_t length = size_t(stream[at + 1]) | size_t(stream[at + 2]) << 8;
        // Bits 1 and 2 of the flags hold the block type, 0 for stored. Any other type gives an
        // empty list, which cannot equal the expected filters.
        if ((stream[at] & 6) != 0 || at + 5 + length > stream.size()) return {};  // not stored
        data.insert(data.end(), stream.begin() + long(at) + 5, stream.begin() + long(at + 5 + length));
        at += 5 + length;
        if (last) break;
    }
    std::vector<int> filters;
    // Each row is one filter byte followed by its pixels. With 40 RGB pixels rowBytes is 120, so
    // the filters stand at 0, 121, 242 and so on.
    for (size_t at = 0; at < data.size(); at += rowBytes + 1) filters.push_back(data[at]);
    return filters;
}

}  // namespace

TEST(CodecLibrary, PngRoundTripIsLossless)
{
    struct Case {
        const char* name;
        pixelformat_t format;
        bool alpha;
        int bits;
    } cases[] = {
        {"B8G8R8", B8G8R8, false, 24},
        {"B8G8R8A8", B8G8R8A8, true, 32},
        {"R8G8B8A8", R8G8B8A8, true, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageFormat format(c.format, 7, 5, true);
        format.SetDefaultAlignment();
        // PNG can hold pixels per metre as a whole number, so the value is expected back exactly.
        format.pixelsPerMetreX = format.pixelsPerMetreY = 2835;
        LImageBuffer source(format, true);
        FillGradient(source, c.alpha);
        LProcessResult result;
        const std::vector<uint8_t> file = Save(source, LImage::EncodingPNG, result);
        ASSERT_EQ(result, LProcessResultSuccess);
        LImageBuffer back;
        ASSERT_EQ(LImage::Load(back, file.data(), file.size(), LImage::EncodingPNG), c.bits);
        EXPECT_EQ(back.pixelsPerMetreX, 2835);
        EXPECT_EQ(back.pixelsPerMetreY, 2835);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) EXPECT_EQ(ColourAt(back, x, y).value, ColourAt(source, x, y).value);
    }
}

// The compression level asked for reaches zlib (level 0 stores the rows as they are), and every
// level keeps the pixels.
TEST(CodecLibrary, PngCompressionLevelChangesTheFileNotThePixels)
{
    LImageFormat format(B8G8R8A8, 64, 48, true);
    format.SetDefaultAlignment();
    LImageBuffer source(format, true);
    FillGradient(source, true);
    std::vector<size_t> sizes;
    // The checks after the loop pick sizes by position: sizes[0] is level -1, sizes[1] level 0,
    // sizes[2] level 3 and sizes[3] level 9. Changing this list means changing them too.
    for (const int level : {-1, 0, 3, 9}) {
        SCOPED_TRACE(level);
        LImageEncodeSettings settings;
        settings.pngCompressionLevel = int8_t(level);
        LSizedArray<unsigned char> file;
        // Save answers 0 for success, whereas 0 from Load means failure.
        ASSERT_EQ(LImage::Save(source, file, LImage::EncodingPNG, settings), 0);
        sizes.push_back(size_t(file.size));
        LImageBuffer back;
        ASSERT_EQ(LImage::Load(back, file.data, file.size, LImage::EncodingPNG), 32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) ASSERT_EQ(ColourAt(back, x, y).value, ColourAt(source, x, y).value);
    }
    // The pixels alone take 12,288 bytes, and stored rows add a filter byte each besides the
    // chunks around them, so the file must be larger.
    EXPECT_GT(sizes[1], size_t(64 * 48 * 4));  // stored
    EXPECT_LT(sizes[2], sizes[1]);
    // Equal sizes pass here, since a higher level need not find anything shorter.
    EXPECT_LE(sizes[3], sizes[2]);
    LProcessResult result;
    EXPECT_EQ(sizes[0], Save(source, LImage::EncodingPNG, result).size());  // zlib's default
}

// Asked for, rows that mostly repeat their pixels are written unfiltered and the others Up, the
// first row Up as before; not asked for, every row is Up. The pixels come back the same.
TEST(CodecLibrary, PngFlatRowsGoUnfilteredOnlyWhenAsked)
{
    const int width = 40, height = 12;
    for (const pixelformat_t pixelFormat : {B8G8R8, B8G8R8A8}) {
        // The row's bytes as the file holds them, 120 or 160, without the filter byte or any
        // padding the image has in memory.
        const size_t rowBytes = size_t(width) * (pixelFormat == B8G8R8 ? 3 : 4);
        LImageFormat format(pixelFormat, width, height, false);
        format.SetDefaultAlignment();
        LImageBuffer source(format, true);
        // White with a dot in rows 0 to 3 and 8 to 11; a gradient in every channel in 4 to 7.
        for (int y = 0; y < height; ++y) {
            LImageIterator it(source, 0, y, width, 1, LImageScanOrder0);
            for (int x = 0; it.IsValid(); it.Next(), ++x) {
                const bool gradient = y >= 4 && y < 8;
                // The dot moves one column to the right with each row, from column 10 in row 0 to
                // column 21 in row 11, so no two dotted rows are the same.
                const bool dot = !gradient && x == 10 + y;
                // No channel wraps within 40 columns, so in a gradient row every pixel differs
                // from the one before it.
                it.Write(gradient ? LPixelColour(uint8_t(255 - x), uint8_t(x * 6), uint8_t(x * 3 + y), uint8_t(250 - x * 5))
                         : LPixelColour(dot ? 0xFF000000u : 0xFFFFFFFFu));
            }
        }
        for (const bool asked : {false, true}) {
            SCOPED_TRACE(testing::Message() << (pixelFormat == B8G8R8 ? "RGB" : "RGBA") << (asked ? " asked" : ""));
            LImageEncodeSettings settings;
            // StoredPngRowFilters reads only stored blocks, so the filters can be seen only at
            // level 0.
            settings.pngCompressionLevel = 0;
            settings.pngFlatRowsUnfiltered = asked ? 1 : 0;
            LSizedArray<unsigned char> file;
            ASSERT_EQ(LImage::Save(source, file, LImage::EncodingPNG, settings), 0);
            const std::vector<uint8_t> bytes(file.data, file.data + file.size);
            // In PNG filter type 2 is Up and 0 is None. When asked, rows 0 to 11 should read 2 0 0
            // 0 2 2 2 2 0 0 0 0.
            std::vector<int> expected(size_t(height), 2);
            if (asked)
                for (int y = 1; y < height; ++y) expected[size_t(y)] = y >= 4 && y < 8 ? 2 : 0;
            EXPECT_EQ(StoredPngRowFilters(bytes, rowBytes), expected);
            LImageBuffer back;
            ASSERT_GT(LImage::Load(back, file.data, file.size, LImage::EncodingPNG), 0);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) ASSERT_EQ(ColourAt(back, x, y).value, ColourAt(source, x, y).value);
        }
    }
}

TEST(CodecLibrary, JpegRoundTripKeepsColoursAndDpi)
{
    LImageFormat format(B8G8R8, 16, 16, false);
    format.SetDefaultAlignment();
    // 72 dots per inch are 2834.6 per metre, so 2835 comes back from a whole dpi value only when
    // the conversion rounds to the nearest; cutting off the fraction would give 2834.
    format.pixelsPerMetreX = format.pixelsPerMetreY = 2835;
    LImageBuffer source(format, true);
    ASSERT_EQ(source.Clear(LPixelColour(0xFF3080C0u)), LProcessResultSuccess);
    LProcessResult result;
    const std::vector<uint8_t> file = Save(source, LImage::EncodingJPEG, result);
    ASSERT_EQ(result, LProcessResultSuccess);
    ASSERT_GT(file.size(), 100u);
    // 0xFF 0xD8 is the marker that starts a JPEG file.
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    LImageBuffer back;
    ASSERT_EQ(LImage::Load(back, file.data(), file.size(), LImage::EncodingJPEG), 24);
    EXPECT_EQ(back.widthPixels, 16);
    EXPECT_EQ(back.pixelsPerMetreX, 2835);  // 72 dpi
    EXPECT_EQ(back.pixelsPerMetreY, 2835);
    // JPEG is lossy, so even one flat colour is compared with a margin, here 3, at a pixel in the
    // middle.
    EXPECT_TRUE(ColourNear(ColourAt(back, 8, 8), 0x30, 0x80, 0xC0, 3));
}

TEST(CodecLibrary, BrokenFilesFailCleanly)
{
    LImageFormat format(B8G8R8, 32, 32, false);
    format.SetDefaultAlignment();
    LImageBuffer source(format, true);
    FillGradient(source, false);
    LProcessResult result;
    const std::vector<uint8_t> png = Save(source, LImage::EncodingPNG, result);
    const std::vector<uint8_t> jpeg = Save(source, LImage::EncodingJPEG, result);
    // The two oversized headers stand on different limits: 30,001 is one beyond the widest side,
    // while 20,000 by 20,000 keeps both sides below it but makes 400,000,000 pixels, above 2^28 =
    // 268,435,456.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        LImage::Encoding encoding;
    } cases[] = {
        {"empty png", {}, LImage::EncodingPNG},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8), LImage::EncodingPNG},
        {"png cut in the data", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)),
         LImage::EncodingPNG},
        {"png wider than 30,000", PngHeaderOnly(30001, 1), LImage::EncodingPNG},
        {"png over 2^28 pixels", PngHeaderOnly(20000, 20000), LImage::EncodingPNG},
        {"png header without data", PngHeaderOnly(4, 4), LImage::EncodingPNG},
        {"empty jpeg", {}, LImage::EncodingJPEG},
        {"jpeg cut in the data", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)),
         LImage::EncodingJPEG},
        {"jpeg with png bytes", png, LImage::EncodingJPEG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageBuffer target;
        // The empty cases pass a size of 0, for which data() may be null, so Load has to cope with
        // both.
        EXPECT_EQ(LImage::Load(target, c.bytes.data(), c.bytes.size(), c.encoding), 0);
    }
}

TEST(CodecLibrary, TiffRoundTripIsLossless)
{
    for (pixelformat_t format : {B8G8R8, B8G8R8A8}) {
        SCOPED_TRACE(format);
        LImageFormat f(format, 9, 4, false);
        f.SetDefaultAlignment();
        f.pixelsPerMetreX = f.pixelsPerMetreY = 2835;
        LImageBuffer source(f, true);
        // The three-byte format has no room for alpha, so its source is filled opaque; otherwise
        // the whole-pixel comparison below could not hold.
        FillGradient(source, format == B8G8R8A8);
        LProcessResult result;
        const std::vector<uint8_t> file = Save(source, LImage::EncodingTIFF, result);
        ASSERT_EQ(result, LProcessResultSuccess);
        LImageBuffer back;
        ASSERT_EQ(LImage::Load(back, file.data(), file.size(), LImage::EncodingTIFF), format == B8G8R8 ? 24 : 32);
        EXPECT_EQ(back.pixelsPerMetreX, 2835);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) EXPECT_EQ(ColourAt(back, x, y).value, ColourAt(source, x, y).value);
        LImageBuffer broken;
        // The first third of a good file still starts like a TIFF, so the refusal has to come from
        // what is missing further on.
        std::vector<uint8_t> cut(file.begin(), file.begin() + long(file.size() / 3));
        EXPECT_EQ(LImage::Load(broken, cut.data(), cut.size(), LImage::EncodingTIFF), 0);
    }
}

TEST(CodecLibrary, CorruptHeifAndRawAreRefused)
{
    std::vector<uint8_t> garbage(600);
    // A fixed formula gives the same bytes on every run: 7, 138, 13 and so on, modulo 256.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
    // A TIFF-looking header with nothing valid after it, as camera files start.
    const uint8_t tiffLike[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0, 1, 3, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    std::vector<uint8_t> raw(tiffLike, tiffLike + sizeof(tiffLike));
    struct Case {
        const char* name;
        // Kept as a plain number so that 21 can stand beside the named codecs; it is cast when the
        // record is filled.
        int32_t codec;
        const std::vector<uint8_t>* bytes;
        const char* status;  // first status, or null for none
    } cases[] = {
        {"heif", kLImageCodecHEIF, &garbage, nullptr},
        {"dng", kLImageCodecDNG, &raw, "Decoding RAW image"},
        {"nikon", 21, &garbage, "Decoding RAW image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LInputStreamBuffer stream(c.bytes->data(), c.bytes->size());
        LImageBuffer target;
        LProcessImageLoad<LInputStreamBuffer> record;
        record.stream = &stream;
        record.codec = LImageCodec(c.codec);
        record.target = &target;
        RecordingJob job;
        EXPECT_EQ(Process(job, record), LProcessResultFailure);
        // A failed load must report exactly one error, so a message added at a second level would
        // break this.
        ASSERT_EQ(job.errors.size(), 1u);
        EXPECT_EQ(job.errors[0], "The image could not be loaded.");
        if (c.status) {
            // This has to be a fatal check, because the next line reads the first status.
            ASSERT_FALSE(job.statuses.empty());
            EXPECT_EQ(job.statuses[0], c.status);
        } else {
            EXPECT_TRUE(job.statuses.empty());
        }
    }
}

TEST(CodecLibrary, Jpeg2000RoundTrips)
{
    LImageFormat format(B8G8R8A8, 12, 9, false);
    format.SetDefaultAlignment();
    LImageBuffer source(format, true);
    FillGradient(source, true);
    struct Case {
        const char* name;
        int32_t mode, quality;
        bool lossless;
    } cases[] = {{"mode 0 is lossless", 0, 10, true}, {"quality 100", 1, 100, true}, {"quality 90", 1, 90, false}};
    // Mode 0 must keep the pixels even with quality 10, so quality has no say there; in mode 1
    // only quality 100 is held to that. Quality 90 is checked for size and depth alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageEncodeSettings settings;
        settings.jpeg2000.mode = c.mode;
        settings.jpeg2000.quality = c.quality;
        LSizedArray<unsigned char> out;
        LOutputStreamByteArray stream(out);
        LProcessImageSave<LOutputStreamByteArray> save;
        save.source = &source;
        save.codec = LImageCodec(kLImageCodecJPEG2000);
        save.settings = &settings;
        save.stream = &stream;
        LProcessInterfaceVoid job;
        ASSERT_EQ(Process(job, save), LProcessResultSuccess);
        ASSERT_GT(out.size, 12u);
        LInputStreamBuffer in(out.data, out.size);
        LImageBuffer back;
        LProcessImageLoad<LInputStreamBuffer> load;
        load.stream = &in;
        load.codec = LImageCodec(kLImageCodecJPEG2000);
        load.target = &back;
        ASSERT_EQ(Process(job, load), LProcessResultSuccess);
        // The load writes the depth into its own record, while Process returns only the outcome.
        EXPECT_EQ(load.bitsPerPixel, 32);
        ASSERT_EQ(back.widthPixels, 12);
        ASSERT_EQ(back.heightPixels, 9);
        if (c.lossless) {
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x) EXPECT_EQ(ColourAt(back, x, y).value, ColourAt(source, x, y).value);
        }

        // Half of the file must fail whatever the quality. The load record is used again with only
        // its stream and target replaced, so the codec stays set and back is left alone.
        std::vector<uint8_t> cut(out.data, out.data + out.size / 2);
        LImageBuffer broken;
        LInputStreamBuffer cutStream(cut.data(), cut.size());
        load.stream = &cutStream;
        load.target = &broken;
        EXPECT_EQ(Process(job, load), LProcessResultFailure);
    }
}

// Numbered resource pictures (LImage::LoadResource) and drawing buffers with an opacity
// (LImage::AlphaDraw).
#include <gtest/gtest.h>

#include <cairo.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../gen/tests/scratchfolder.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

namespace {

// A picture whose pixels are all different: red grows to the right, green downwards.
void Gradient(LImageBuffer& picture, int width, int height, pixelformat_t format = B8G8R8A8, bool bottomUp = false)
{
    // The buffer is allocated before the iterator is made, since the iterator walks the memory of
    // this picture.
    picture.AllocateNewBuffer(LImageFormat(format, width, height, bottomUp));
    LImageIterator it(picture, LImageScanOrder0);
    // The last column and the last row reach exactly 255, because the divisors are width - 1 and
    // height - 1; both sizes must therefore be at least 2. In a 9 x 7 picture column 4 gets red 4
    // * 255 / 8 = 127 and row 6 gets green 255.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, it.Next())
            it.Write(LPixelColour(255, uint8_t(x * 255 / (width - 1)), uint8_t(y * 255 / (height - 1)), 64));
}

// Reads through a one by one window placed at (x, y), so the iterator deals with pixel format and
// row order and the caller gets the same kind of colour from differing buffers.
LPixelColour PixelAt(const LImageBuffer& picture, int x, int y)
{
    LImageConstIterator it(picture, x, y, 1, 1, LImageScanOrder0);
    return it.Read();
}

// Saves into memory and hands the bytes back as a string, which Resource can write to a file. A
// failed save is recorded by EXPECT_EQ without stopping, so the caller still goes on with whatever
// bytes there are.
std::string Encoded(const LImageBuffer& picture, LImage::Encoding encoding)
{
    LSizedArray<unsigned char> bytes;
    EXPECT_EQ(LImage::Save(picture, bytes, encoding, LImageEncodeSettings()), 0);
    // The explicit length keeps zero bytes inside the encoded data; building the string from the
    // pointer alone would stop at the first one.
    return std::string(reinterpret_cast<const char*>(bytes.data), size_t(bytes.GetSize()));
}

// Points VELLUMGRAPH_RESOURCES at the scratch folder, so that LoadResource looks for its numbered
// files below root. A test may set the variable again to move the lookup elsewhere; TearDown
// removes it in either case.
class ImageResource : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because root is read on the next line; TearDown runs in the
        // opposite order.
        ScratchFolderTest::SetUp();
        // The last argument 1 replaces a value the environment may already hold.
        setenv("VELLUMGRAPH_RESOURCES", root.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VELLUMGRAPH_RESOURCES");
        ScratchFolderTest::TearDown();
    }

    // Writes resources/<kind>/<name> below the resources root.
    void Resource(const std::string& kind, const std::string& name, const std::string& bytes)
    {
        // Creates missing parents and accepts folders that exist, so a test can add several files
        // of one kind.
        std::filesystem::create_directories(Path("resources/" + kind));
        Write("resources/" + kind + "/" + name, bytes);
    }
};

// A white ARGB32 canvas.
class CairoCanvas {
public:
    // Painting an opaque white source over the new, transparent surface gives each pixel full
    // alpha, which At relies on.
    CairoCanvas(int w, int h)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~CairoCanvas()
    {
        // The context holds its own reference to the surface, so it goes first and the surface's
        // last reference is dropped after it.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Both pointers are released by the destructor, so a copy would release them a second time.
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    // Opaque pixels only: 0xRRGGBB.
    uint32_t At(int x, int y)
    {
        // Cairo may still hold drawing back; the flush brings it into the memory that is read
        // directly below.
        cairo_surface_flush(surface);
        // The stride counts bytes, so the row is found on a byte pointer before the cast to 32-bit
        // pixels.
        const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        // ARGB32 keeps alpha in the high byte of a native word and multiplies the colour by it.
        // With full alpha the lower 24 bits are the plain colour.
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }

    cairo_surface_t* surface;
    cairo_t* cr;
};

::testing::AssertionResult Near(uint32_t got, uint32_t want, int tolerance = 2)
{
    // Compares blue, green and red one by one, so a small error in one channel can't borrow from
    // the next. With the default tolerance 0xFF8080 matches 0xFF7F7F, being off by 1 in two
    // channels.
    for (int shift : {0, 8, 16}) {
        int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "got " << got << " want " << want;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// --- LoadResource ---

TEST_F(ImageResource, LoadsEachServedKindFromItsFolder)
{
    LImageBuffer source;
    // Width and height differ, so exchanged sizes would show in the checks below.
    Gradient(source, 9, 7);
    struct Case {
        LImage::Encoding encoding;
        const char* kind;
        int tolerance;  // JPEG is lossy and drops the alpha
    } cases[] = {{LImage::EncodingPNG, "png", 0},
                 {LImage::EncodingBMP, "bmp", 0},
                 {LImage::EncodingTIFF, "tiff", 0},
                 {LImage::EncodingJPEG, "jpg", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Number 7 with kind "png" becomes resources/png/7.png: the kind serves as both folder and
        // extension.
        Resource(c.kind, std::string("7.") + c.kind, Encoded(source, c.encoding));
        LImageBuffer target;
        EXPECT_GT(LImage::LoadResource(target, 7, c.encoding), 0);
        // Stops here on an invalid target, since PixelAt would otherwise read from a buffer
        // without a picture.
        ASSERT_TRUE(target.IsValid());
        EXPECT_EQ(target.widthPixels, 9);
        EXPECT_EQ(target.heightPixels, 7);
        // Samples the top and bottom rows, where green is 0 and 255, so a picture loaded upside
        // down fails even at the JPEG tolerance of 40.
        for (int y : {0, 6})
            for (int x : {0, 4, 8}) {
                LPixelColour got = PixelAt(target, x, y), want = PixelAt(source, x, y);
                EXPECT_NEAR(got.GetRed(), want.GetRed(), c.tolerance) << x << "," << y;
                EXPECT_NEAR(got.GetGreen(), want.GetGreen(), c.tolerance) << x << "," << y;
            }
    }
}

TEST_F(ImageResource, FailuresGiveZeroAndLeaveTheTarget)
{
    LImageBuffer source;
    Gradient(source, 4, 4);
    const std::string png = Encoded(source, LImage::EncodingPNG);
    Resource("png", "3.png", png);
    // The PCX and TGA files do exist, so their zero can't come from a missing file.
    Resource("pcx", "3.pcx", png);
    Resource("tga", "3.tga", png);
    Resource("bmp", "3.bmp", png);  // PNG bytes under a BMP name
    // Half the bytes still begin with a valid PNG signature, so the data starts as a picture and
    // then ends early.
    Resource("png", "4.png", png.substr(0, png.size() / 2));
    Resource("png", "5.png", "");
    Resource("png", "6.png", "not a picture at all");
    std::filesystem::create_directories(Path("resources/png/8.png"));  // a folder, not a file
    struct Case {
        const char* name;
        int id;
        LImage::Encoding encoding;
    } cases[] = {
        {"encoding without a resource kind: PCX", 3, LImage::EncodingPCX},
        {"encoding without a resource kind: TGA", 3, LImage::EncodingTGA},
        {"encoding none", 3, LImage::EncodingNone},
        {"no such number", 99, LImage::EncodingPNG},
        {"wrong format for the kind", 3, LImage::EncodingBMP},
        {"truncated file", 4, LImage::EncodingPNG},
        {"empty file", 5, LImage::EncodingPNG},
        {"not a picture", 6, LImage::EncodingPNG},
        {"a folder", 8, LImage::EncodingPNG},
        {"negative number", -3, LImage::EncodingPNG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageBuffer target;
        // The target starts as 2 x 3 while the sources are 4 x 4, so a picture taken over by
        // mistake would change the size.
        Gradient(target, 2, 3);
        EXPECT_EQ(LImage::LoadResource(target, c.id, c.encoding), 0);
        // Nothing was taken, not even the rows of a file cut short: the old picture stays.
        ASSERT_TRUE(target.IsValid());
        EXPECT_EQ(target.widthPixels, 2);
        EXPECT_EQ(target.heightPixels, 3);
    }
    // The good one still loads, so the failures above are the files' own.
    LImageBuffer target;
    EXPECT_GT(LImage::LoadResource(target, 3, LImage::EncodingPNG), 0);
}

TEST_F(ImageResource, NoResourcesFolderGivesZero)
{
    // Replaces the value from SetUp with a folder that is not created.
    setenv("VELLUMGRAPH_RESOURCES", Path("missing").c_str(), 1);
    LImageBuffer target;
    EXPECT_EQ(LImage::LoadResource(target, 7, LImage::EncodingPNG), 0);
}

TEST_F(ImageResource, APathTooLongIsNeverCut)
{
    // The full path has 261 bytes; cut to 259 it would name "<root>/.../resources/png/1234567.p",
    // which exists and holds a good picture.
    LImageBuffer source;
    Gradient(source, 4, 4);
    const std::string tail = "/resources/png/1234567.png";
    std::string folder = root + "/";
    // The tail has 26 bytes, so fill is 235 less the length of the scratch folder with its slash.
    // Were that folder longer, the unsigned subtraction would wrap to a huge number, which the
    // next assertion catches before the string is built.
    const size_t fill = 261 - tail.size() - folder.size();
    ASSERT_LT(fill, 250u);  // one folder name
    folder += std::string(fill, 'r');
    ASSERT_EQ((folder + tail).size(), 261u);
    std::filesystem::create_directories(folder + "/resources/png");
    // Dropping two of the 261 bytes turns ".png" into ".p". A loader that cut the path would find
    // this file and succeed.
    const std::string cut = (folder + tail).substr(0, 259);
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // load.
    std::ofstream(cut, std::ios::binary) << Encoded(source, LImage::EncodingPNG);
    setenv("VELLUMGRAPH_RESOURCES", folder.c_str(), 1);
    LImageBuffer target;
    EXPECT_EQ(LImage::LoadResource(target, 1234567, LImage::EncodingPNG), 0);
    EXPECT_FALSE(target.IsValid());
    // A number that fits is served from the same folder.
    std::ofstream(folder + "/resources/png/12.png", std::ios::binary) << Encoded(source, LImage::EncodingPNG);
    // "12" is five characters shorter than "1234567", which makes this path 256 bytes long.
    EXPECT_GT(LImage::LoadResource(target, 12, LImage::EncodingPNG), 0);
}

// --- AlphaDraw ---

TEST(ImageAlphaDraw, BlendsWithTheBuffersAlphaTimesTheOpacity)
{
    // Red at alpha 128 drawn at opacity 0.5 over white: a quarter red.
    LImageBuffer red;
    red.AllocateNewBuffer(LImageFormat(B8G8R8A8, 4, 3, false));
    ASSERT_EQ(red.Clear(LPixelColour(128, 255, 0, 0)), 0);
    struct Case {
        double opacity;
        // Alpha 128 of 255 leaves about half of the white in green and blue, 127 or 0x7F. Opacity
        // 0.5 halves the cover again to about a quarter, leaving 191 or 0xBF. Red is 255 in both
        // colours and stays.
        uint32_t inside;
    } cases[] = {{1.0, 0xFF7F7F}, {0.5, 0xFFBFBF}, {0.0, 0xFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        // A new canvas for each case, as drawing on the old one would blend over the previous
        // result.
        CairoCanvas canvas(10, 10);
        LImage::AlphaDraw(canvas.cr, red, 2, 3, c.opacity);
        EXPECT_TRUE(Near(canvas.At(2, 3), c.inside));
        // The 4 x 3 buffer at (2, 3) covers columns 2 to 5 and rows 3 to 5, so this is its last
        // pixel.
        EXPECT_TRUE(Near(canvas.At(5, 5), c.inside));
        // The buffer's own size, top left at (2, 3).
        EXPECT_TRUE(Near(canvas.At(6, 4), 0xFFFFFF));
        EXPECT_TRUE(Near(canvas.At(3, 6), 0xFFFFFF));
        EXPECT_TRUE(Near(canvas.At(1, 3), 0xFFFFFF));
    }
}

TEST(ImageAlphaDraw, ScalesIntoTheRectangleInPictureOrder)
{
    // Two rows, top black, bottom blue, stored bottom-up.
    LImageBuffer two;
    two.AllocateNewBuffer(LImageFormat(B8G8R8A8, 2, 2, true));
    // This order starts with the top row even though the memory is bottom-up, so the first two
    // colours written are the top ones.
    LImageIterator it(two, LImageScanOrder0);
    for (uint32_t c : {0xFF000000u, 0xFF000000u, 0xFF0000FFu, 0xFF0000FFu}) {
        it.Write(LPixelColour(c));
        it.Next();
    }
    CairoCanvas canvas(20, 20);
    // The rectangle spans columns 2 to 13 and rows 4 to 11; each source row becomes four rows
    // high, with the border between rows 7 and 8.
    LImage::AlphaDraw(canvas.cr, two, 2, 4, 12, 8, 1.0);
    // The wide tolerance leaves room for smoothing between the two rows when the picture is
    // enlarged.
    EXPECT_TRUE(Near(canvas.At(8, 6), 0x000000, 40));  // the top half is the top row
    EXPECT_TRUE(Near(canvas.At(8, 9), 0x0000FF, 40));  // the bottom half the bottom row
    EXPECT_TRUE(Near(canvas.At(15, 8), 0xFFFFFF));     // nothing beyond the rectangle
    EXPECT_TRUE(Near(canvas.At(8, 13), 0xFFFFFF));
}

TEST(ImageAlphaDraw, OpaqueFormatsEmptyBuffersAndNoContext)
{
    LImageBuffer opaque;
    Gradient(opaque, 3, 3, B8G8R8);
    CairoCanvas canvas(8, 8);
    LImage::AlphaDraw(canvas.cr, opaque, 0, 0, 1.0);
    // Gradient gives its first pixel red 0, green 0 and blue 64, which is 0x40; its last has red
    // and green at 255.
    EXPECT_TRUE(Near(canvas.At(0, 0), 0x000040));  // a format without alpha draws opaque
    EXPECT_TRUE(Near(canvas.At(2, 2), 0xFFFF40));

    LImageBuffer empty;
    LImage::AlphaDraw(canvas.cr, empty, 4, 4, 1.0);
    LImage::AlphaDraw(canvas.cr, empty, 4, 4, 3, 3, 1.0);
    // The opaque picture covered columns and rows 0 to 2, so this spot was still white before the
    // empty draws.
    EXPECT_TRUE(Near(canvas.At(5, 5), 0xFFFFFF));
    // Without a context there is nothing to inspect; the calls just have to return.
    LImage::AlphaDraw(nullptr, opaque, 0, 0, 1.0);
    LImage::AlphaDraw(nullptr, opaque, 0, 0, 2, 2, 1.0);
    // A rectangle of no size draws nothing.
    LImage::AlphaDraw(canvas.cr, opaque, 4, 4, 0, 3, 1.0);
    EXPECT_TRUE(Near(canvas.At(4, 5), 0xFFFFFF));
    // A cairo context keeps its first error, so one check at the end speaks for the earlier draws
    // as well.
    EXPECT_EQ(cairo_status(canvas.cr), CAIRO_STATUS_SUCCESS);
}

// Our PSD reader and writer against ImageMagick's: documents it writes from pictures we made
// decode to the same pixels, and documents we write open there with the same pixels and layer.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../gen/tests/scratchfolder.h"
#include "../../gen/tests/toolrun.h"
#include "codec_testsupport.h"
#include "llib/graphics/codec_psd.h"
#include "llib/graphics/imageiterator.h"

namespace {

// Adds tool and file helpers to the scratch folder fixture, whose Path gives names inside the
// folder. Run returns the tool's status, which the tests compare with 0, and passes its output on
// when asked.
class PSDMagick : public ScratchFolderTest {
protected:
    static int Run(const std::vector<std::string>& args, std::string* out = nullptr) { return VGRunTool(args, out); }
    static std::string ReadFile(const std::string& path)
    {
        // A file that cannot be opened gives an empty string, so callers check the size or the
        // parsed header. The extra parentheses around the first iterator keep the statement from
        // being read as a function declaration.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a tool is started on it.
    static void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
};

// Samples of a w × h picture, depth per pixel (1 grey, 3 RGB, 4 RGBA).
struct Picture {
    int width = 0, height = 0, depth = 0;
    std::vector<uint8_t> samples;
    // Samples are interleaved, top row first: at width 23 and depth 3, pixel 2 of row 1 starts at
    // (23 + 2) * 3 = 75. Widening y first keeps the product out of int.
    const uint8_t* At(int x, int y) const { return samples.data() + (size_t(y) * width + x) * depth; }
};

// Gives the same picture for the same arguments on each run, because the generator starts from a
// fixed seed and its unsigned arithmetic wraps in a defined way.
Picture MakePicture(int width, int height, int depth)
{
    Picture p{width, height, depth, {}};
    uint32_t seed = 7;
    // Of each five pixels the first two are flat, with 17, 57, 97 and 137 in their channels, and
    // the other three are noise. Compressed rows thus contain both repeats and literal stretches.
    // The noise comes from bits 16 to 23, as the low bits of such a generator repeat quickly.
    for (int i = 0; i < width * height; ++i) {
        for (int c = 0; c < depth; ++c) {
            seed = seed * 1103515245u + 12345u;
            // Some runs, some noise; alpha never 0 so colours stay defined.
            uint8_t v = i % 5 < 2 ? uint8_t(40 * c + 17) : uint8_t(seed >> 16);
            if (c == 3) v = uint8_t(v | 1);
            p.samples.push_back(v);
        }
    }
    return p;
}

// Picks the simplest format that holds the channels: P5 for grey, P6 for RGB, and PAM for four
// channels, since the other two have no alpha. The samples follow the header unchanged, which fits
// the maximum of 255 in all three.
std::string EncodeNetpbm(const Picture& p)
{
    std::ostringstream header;
    if (p.depth == 4)
        header << "P7\nWIDTH " << p.width << "\nHEIGHT " << p.height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    else
        header << (p.depth == 1 ? "P5\n" : "P6\n") << p.width << " " << p.height << "\n255\n";
    return header.str() + std::string(p.samples.begin(), p.samples.end());
}

// A PAM file as ImageMagick writes it.
bool DecodePam(const std::string& bytes, Picture& p)
{
    // The first match ends the text header; later bytes are samples and may hold anything.
    const size_t end = bytes.find("ENDHDR\n");
    if (bytes.compare(0, 3, "P7\n") != 0 || end == std::string::npos) return false;
    std::istringstream header(bytes.substr(3, end - 3));
    std::string key;
    int maxval = 0;
    // The fields are accepted in any order. A key that is not needed, such as TUPLTYPE, is skipped
    // with the rest of its line.
    while (header >> key) {
        if (key == "WIDTH") header >> p.width;
        else if (key == "HEIGHT") header >> p.height;
        else if (key == "DEPTH") header >> p.depth;
        else if (key == "MAXVAL") header >> maxval;
        else header.ignore(256, '\n');
    }
    const size_t size = size_t(p.width) * p.height * p.depth;
    // The 7 is the length of "ENDHDR\n", so the samples begin at end + 7. Checking the size first
    // keeps the copy below inside the string, and bytes after the samples are tolerated.
    if (maxval != 255 || bytes.size() < end + 7 + size) return false;
    p.samples.assign(bytes.begin() + long(end + 7), bytes.begin() + long(end + 7 + size));
    return true;
}

// red, green, blue, alpha of our pixel.
void Channels(const LImageBuffer& image, int x, int y, uint8_t out[4])
{
    // Red comes first in out to match the sample order of Picture, whatever the order in the
    // image's memory.
    LImageConstIterator it(image, x, y, 1, 1, LImageScanOrder0);
    const LPixelColour c = it.Read();
    out[0] = c.GetRed();
    out[1] = c.GetGreen();
    out[2] = c.GetBlue();
    out[3] = c.GetAlpha();
}

// Every sample of the picture against the image; grey pictures against all three colours.
void ExpectSame(const Picture& p, const LImageBuffer& image, int tolerance = 0)
{
    // A failed assertion in here leaves only this helper, so the calling test goes on. The size
    // check must come first, because the loops read the image at the picture's coordinates.
    ASSERT_EQ(image.widthPixels, p.width);
    ASSERT_EQ(image.heightPixels, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint8_t ours[4];
            Channels(image, x, y, ours);
            // A grey picture has one sample, compared with red, green and blue in turn. Alpha is
            // looked at only when the picture has four channels.
            for (int c = 0; c < (p.depth == 1 ? 3 : p.depth); ++c) {
                const int theirs = p.At(x, y)[p.depth == 1 ? 0 : c];
                ASSERT_NEAR(int(ours[c]), theirs, tolerance) << "pixel " << x << "," << y << " channel " << c;
            }
        }
}

}  // namespace

struct MagickCase {
    const char* what;
    int depth;  // of the picture we hand over
    std::vector<std::string> options;
    pixelformat_t format;
    // Describes the document, not the decoded buffer: 16-bit RGB reports 3 * 16 = 48 although the
    // pixels arrive as B8G8R8, and an indexed file reports 8.
    int32_t bitsPerPixel;
    bool fewColours = false;  // at most 64, so that a palette holds them all
};

TEST_F(PSDMagick, ReadsDocumentsItWrites)
{
    const MagickCase cases[] = {
        {"RGB, PackBits", 3, {"-depth", "8"}, B8G8R8, 24},
        {"RGB, raw", 3, {"-depth", "8", "-compress", "none"}, B8G8R8, 24},
        {"RGB of 16 bits", 3, {"-depth", "16"}, B8G8R8, 48},
        {"RGB with alpha", 4, {"-depth", "8"}, B8G8R8A8, 32},
        {"grey", 1, {"-depth", "8"}, B8G8R8, 8},
        {"grey of 16 bits, raw", 1, {"-depth", "16", "-compress", "none"}, B8G8R8, 16},
        {"indexed", 3, {"-depth", "8", "-type", "Palette"}, B8G8R8, 8, true},
    };
    for (const MagickCase& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture = MakePicture(23, 9, c.depth);
        // Keeping the top two bits leaves four values per channel, so at most 4 * 4 * 4 = 64
        // colours.
        if (c.fewColours)
            for (uint8_t& v : picture.samples) v &= 0xC0;
        const std::string in = Path(c.depth == 4 ? "in.pam" : c.depth == 1 ? "in.pgm" : "in.ppm");
        WriteFile(in, EncodeNetpbm(picture));
        std::vector<std::string> args = {"convert", in};
        // The options stand between input and output, where convert applies them to the picture it
        // has read before writing it.
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(Path("out.psd"));
        ASSERT_EQ(Run(args), 0);
        const std::string file = ReadFile(Path("out.psd"));
        // The PSD header is 26 bytes long, and the colour mode is its last two-byte field, high
        // byte first. This makes index 25 valid for the check below.
        ASSERT_GT(file.size(), 26u);
        // 1 is grey, 2 indexed, 3 RGB. Without this check the tool could pick another mode and the
        // case would pass without reaching the decoding path it is meant for.
        EXPECT_EQ(file[25], c.depth == 1 ? 1 : c.fewColours ? 2 : 3);  // the colour mode they chose
        LImageBuffer image;
        const CodecDecoded d = CodecDecode<LProcessPSDLoad>(std::vector<uint8_t>(file.begin(), file.end()), image);
        ASSERT_EQ(d.result, LProcessResultSuccess);
        EXPECT_EQ(d.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(image.pixelFormat, c.format);
        // No tolerance, even for the 16-bit cases: the samples started as 8 bits and must return
        // to the same values.
        ExpectSame(picture, image);
    }
}

TEST_F(PSDMagick, ReadsCMYKDocumentsAsItConvertsThem)
{
    const Picture picture = MakePicture(17, 5, 3);
    WriteFile(Path("in.ppm"), EncodeNetpbm(picture));
    // The reference is the tool's own way back from CMYK, not the original picture, since a trip
    // through CMYK need not restore the colours. Turning alpha on makes the PAM file four channels
    // deep, as asserted below.
    ASSERT_EQ(Run({"convert", Path("in.ppm"), "-colorspace", "cmyk", "-depth", "8", Path("cmyk.psd")}), 0);
    ASSERT_EQ(Run({"convert", Path("cmyk.psd"), "-colorspace", "sRGB", "-depth", "8", "-alpha", "on",
                   "pam:" + Path("back.pam")}),
              0);
    Picture theirs;
    ASSERT_TRUE(DecodePam(ReadFile(Path("back.pam")), theirs));
    const std::string file = ReadFile(Path("cmyk.psd"));
    LImageBuffer image;
    const CodecDecoded d = CodecDecode<LProcessPSDLoad>(std::vector<uint8_t>(file.begin(), file.end()), image);
    ASSERT_EQ(d.result, LProcessResultSuccess);
    // Four ink channels of 8 bits each.
    EXPECT_EQ(d.bitsPerPixel, 32);
    ASSERT_EQ(theirs.depth, 4);
    // Colours only: compare with the RGB of their conversion.
    Picture rgb{theirs.width, theirs.height, 3, {}};
    // Copies the first three of each four samples, leaving out alpha.
    for (size_t i = 0; i + 3 < theirs.samples.size(); i += 4)
        rgb.samples.insert(rgb.samples.end(), theirs.samples.begin() + long(i), theirs.samples.begin() + long(i) + 3);
    // Two separate conversions may round differently, so a difference of up to 2 per channel is
    // accepted.
    ExpectSame(rgb, image, 2);
}

TEST_F(PSDMagick, OpensOurLayeredDocuments)
{
    // uniform replaces the samples with one colour for the whole picture, and alpha chooses four
    // channels and a translucent image. The sizes and contents are varied to reach both raw and
    // compressed planes.
    struct OursCase {
        const char* what;
        int width, height;
        bool uniform, alpha;
    };
    // The layer count is positive, so the merged image's fourth channel is no transparency
    // to ImageMagick; the layer's is.
    const OursCase cases[] = {
        {"small, planes stored raw", 6, 4, false, false},
        {"larger, planes compressed", 120, 40, false, false},
        {"uniform, everything compressed", 64, 33, true, false},
        {"translucent", 31, 12, false, true},
    };
    for (const OursCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int depth = c.alpha ? 4 : 3;
        Picture picture = MakePicture(c.width, c.height, depth);
        // With three channels i % 3 is the channel, so each pixel becomes 60, 61, 62. This holds
        // because no case sets both uniform and alpha.
        if (c.uniform)
            for (size_t i = 0; i < picture.samples.size(); ++i) picture.samples[i] = uint8_t(60 + i % 3);
        LImageFormat f(c.alpha ? B8G8R8A8 : B8G8R8, c.width, c.height, false);
        f.SetDefaultAlignment();
        LImageBuffer image(f, true);
        {
            LImageIterator it(image, LImageScanOrder0);
            // i counts pixels in scan order, which is also the order of the samples, so pixel i
            // starts at depth * i.
            for (int i = 0; it.IsValid(); it.Next(), ++i) {
                const uint8_t* s = picture.samples.data() + depth * i;
                // The constructor takes alpha first, while the samples hold it last.
                it.Write(LPixelColour(c.alpha ? s[3] : 255, s[0], s[1], s[2]));
            }
        }
        LProcessResult r;
        const std::vector<uint8_t> file = CodecSave<LProcessPSDSave>(image, &r);
        ASSERT_EQ(r, LProcessResultSuccess);
        WriteFile(Path("ours.psd"), std::string(file.begin(), file.end()));

        std::string listing;
        ASSERT_EQ(Run({"identify", "-format", "%l|%w|%h\n", Path("ours.psd")}, &listing), 0);
        // identify prints one line per image in the file: the merged image, which has no label,
        // then the layer. For the 6 by 4 case the listing must be "|6|4\nLayer 0|6|4\n", which
        // also proves that there is exactly one layer.
        const std::string size = "|" + std::to_string(c.width) + "|" + std::to_string(c.height) + "\n";
        EXPECT_EQ(listing, size + "Layer 0" + size);

        // Frame 0 is the merged image and frame 1 the layer. Both are converted to the same PAM
        // file, which is read back before the next round overwrites it.
        for (const char* frame : {"[0]", "[1]"}) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(Run({"convert", Path("ours.psd") + frame, "-depth", "8", "pam:" + Path("merged.pam")}), 0);
            Picture theirs;
            ASSERT_TRUE(DecodePam(ReadFile(Path("merged.pam")), theirs));
            ASSERT_EQ(theirs.width, c.width);
            ASSERT_EQ(theirs.height, c.height);
            const bool layer = frame[1] == '1';
            // Alpha is compared for the layer alone; the merged image of the translucent case is
            // held to its colours.
            const int compared = c.alpha && layer ? 4 : 3;
            // The tool may write more channels than are compared, so each side is indexed with its
            // own depth below; fewer would make the loop read the wrong samples.
            ASSERT_GE(theirs.depth, compared);
            for (int i = 0; i < c.width * c.height; ++i)
                for (int k = 0; k < compared; ++k)
                    ASSERT_EQ(theirs.samples[size_t(i) * theirs.depth + k], picture.samples[size_t(i) * depth + k])
                        << "pixel " << i << " channel " << k;
        }
    }
}

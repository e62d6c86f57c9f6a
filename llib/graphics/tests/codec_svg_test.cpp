/*
 * Saves a small picture of one colour as SVG and takes the text apart from both ends: a fixed
 * head, a fixed tail and the base64 between them. The base64 is decoded here and must equal the
 * PNG that a save to memory gives with the same default settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "llib/graphics/codec_svg.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

TEST(CodecSvg, WrapsThePngInAMinimalDocument)
{
    LImageBuffer source(LImageFormat(B8G8R8A8, 3, 2, false), true);
    ASSERT_EQ(source.Clear(LPixelColour(0x80FF8000u)), LProcessResultSuccess);
    LSizedArray<unsigned char> out;
    LOutputStreamByteArray stream(out);
    LProcessImageSave<LOutputStreamByteArray> record;
    record.source = &source;
    record.codec = LImageCodec(kLImageCodecSVG);
    LImageEncodeSettings settings;
    record.settings = &settings;
    record.stream = &stream;
    LProcessInterfaceVoid job;
    ASSERT_EQ(Process(job, record), LProcessResultSuccess);
    const std::string document(reinterpret_cast<const char*>(out.data), out.size);

    const std::string head =
        "<svg\r\n xmlns=\"http://www.w3.org/2000/svg\"\r\n xmlns:xlink=\"http://www.w3.org/1999/xlink\"\r\n"
        " version=\"1.1\"\r\n width=\"3\"\r\n height=\"2\">\r\n <g>\r\n"
        "    <image x=\"0\" y=\"0\" width=\"3\" height=\"2\"\r\n       xlink:href=\"data:image/png;base64,";
    const std::string tail = "\"/>\r\n </g>\r\n</svg>\r\n";
    ASSERT_EQ(document.compare(0, head.size(), head), 0);
    // Checked before the tail is cut off, since the unsigned subtractions below would wrap on a
    // shorter document.
    ASSERT_GE(document.size(), head.size() + tail.size());
    EXPECT_EQ(document.substr(document.size() - tail.size()), tail);
    const std::string base64 = document.substr(head.size(), document.size() - head.size() - tail.size());
    EXPECT_EQ(base64.size() % 4, 0u);
    EXPECT_EQ(base64.find_first_of("\r\n"), std::string::npos);

    // The data URI holds exactly the PNG that the memory save gives.
    LSizedArray<unsigned char> png;
    ASSERT_EQ(LImage::Save(source, png, LImage::EncodingPNG, LImageEncodeSettings()), LProcessResultSuccess);
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string decoded;
    uint32_t bits = 0;
    int count = 0;
    for (char c : base64) {
        if (c == '=') break;
        // Only the lowest count bits still matter; older ones shift out harmlessly. The characters
        // iV are 34 and 21: 34 * 64 + 21 = 2197, and shifting out the 4 spare bits gives 137, the
        // first byte of a PNG.
        bits = bits << 6 | uint32_t(std::string(alphabet).find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            decoded += char(bits >> count & 0xFF);
        }
    }
    EXPECT_EQ(decoded, std::string(reinterpret_cast<const char*>(png.data), png.size));
}

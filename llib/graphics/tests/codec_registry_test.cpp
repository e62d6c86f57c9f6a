/*
 * Pins the codec registry to exact values: which codec id a path or encoding yields, which codecs
 * a policy lets load or save, and the filter text built from both. A policy object answers
 * IsEnabled for a codec and direction; LImageCodecFilterList::Init consults it and writes
 * description and pattern texts in turn, each closed by a NUL. The filter tests compare that
 * buffer whole or cut it into parts, where even indexes hold descriptions and odd ones their
 * patterns. Changing a codec id, a description or the sort order therefore means changing the
 * expected values here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "llib/graphics/imagecodec.h"

namespace {

// Splits the panel filter string into its NUL-terminated texts.
std::vector<std::string> SplitFilter(const LStringLongTemplate<char>& out)
{
    // GetLength counts the inner NULs, so it bounds the walk while each std::string stops at its
    // own NUL. For "A\0*.a\0" the length is 6 and p moves from 0 to 2 to 6, giving two parts.
    std::vector<std::string> parts;
    const char* p = out.GetBuffer();
    const char* end = p + out.GetLength();
    while (p < end) {
        std::string part(p);
        p += part.size() + 1;
        parts.push_back(part);
    }
    return parts;
}

// Policy that answers for SVG itself, allowing load and save and refusing other directions; the
// remaining codecs get the base class's answer.
class SvgToo : public LImageCodecVetoer {
public:
    bool IsEnabled(LImageCodec codec, LImageIOType type) const override
    {
        return codec.id == kLImageCodecSVG ? (type == kLImageIOTypeLoad || type == kLImageIOTypeSave)
                                           : LImageCodecVetoer::IsEnabled(codec, type);
    }
};

}  // namespace

TEST(CodecRegistry, FindsCodecFromExtension)
{
    // An id of -1 means no codec matches. Case is ignored, only the text after the last dot counts
    // ("x.png.bak" fails), and a dot in a directory name is not an extension, with either slash as
    // separator.
    struct Case {
        const char* path;
        int32_t id;
    } cases[] = {
        {"/a/b/picture.png", 7},   {"PICTURE.JPEG", 4}, {"x.Tif", 29},       {"x.tiff", 29},  {"c.CR2", 15},
        {"w.wbmp", 30},            {"s.svg", 27},       {"h.heic", 3},       {"a.b.pnm", 8},  {"noext", -1},
        {"/dir.png/file", -1},     {"x.gif", -1},       {"x.png.bak", -1},   {"C:\\dir.bmp\\x", -1},
        {"folder\\shot.jpg", 4},   {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts at 5, an id no case expects, so a failed lookup must actively reset it to -1.
        LImageCodec codec(5);
        EXPECT_EQ(codec.InitFromFilePath(c.path), c.id >= 0);
        EXPECT_EQ(codec.id, c.id);
    }
}

TEST(CodecRegistry, MapsEncodingsToCodecs)
{
    // Indexed by encoding value; encoding 2 has no codec, and 14 and -1 probe just past either
    // end.
    const int32_t expected[] = {4, 0, -1, 6, 7, 8, 9, 10, 11, 12, 13, 28, 29, 30};
    for (int e = 0; e < 14; ++e) EXPECT_EQ(LImageGetCodecFromEncoding(LImage::Encoding(e)).id, expected[e]) << e;
    EXPECT_EQ(LImageGetCodecFromEncoding(LImage::Encoding(14)).id, -1);
    EXPECT_EQ(LImageGetCodecFromEncoding(LImage::Encoding(-1)).id, -1);
}

TEST(CodecRegistry, DefaultPolicy)
{
    LImageCodecVetoerDefault policy;
    for (int id = 0; id < kLImageCodecCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(policy.IsEnabled(LImageCodec(id), kLImageIOTypeLoad), id != kLImageCodecSVG);
        const bool save = arImageCodecInfo[id].canSave && id != kLImageCodecSVG;
        EXPECT_EQ(policy.IsEnabled(LImageCodec(id), kLImageIOTypeSave), save);
        // Direction 1 is neither load nor save, so even codecs enabled for both must be refused.
        EXPECT_FALSE(policy.IsEnabled(LImageCodec(id), LImageIOType(1)));
    }
    EXPECT_FALSE(policy.IsEnabled(LImageCodec(31), kLImageIOTypeLoad));
    EXPECT_FALSE(policy.IsEnabled(LImageCodec(-1), kLImageIOTypeLoad));
    EXPECT_TRUE(LImageCodec(29).IsMultiplePagesSupported());
    EXPECT_FALSE(LImageCodec(7).IsMultiplePagesSupported());
}

TEST(CodecRegistry, SaveFilterStringIsExact)
{
    LImageCodecFilterList list;
    LStringLongTemplate<char> out;
    ASSERT_TRUE(list.Init(out, kLImageIOTypeSave, LImageCodecVetoerDefault()));
    const char* pairs[][2] = {
        {"Adobe Photoshop Document (*.psd)", "*.psd"},
        {"Avid TARGA (*.tga)", "*.tga"},
        {"JPEG 2000 (*.jp2)", "*.jp2"},
        {"Joint Photographic Experts Group (*.jpg;*.jpeg;*.jpe;*.jfif)", "*.jpg;*.jpeg;*.jpe;*.jfif"},
        {"Microsoft Bitmap (*.bmp)", "*.bmp"},
        {"Personal Computer Exchange (*.pcx)", "*.pcx"},
        {"Portable Anymap (*.pbm)", "*.pbm"},
        {"Portable Anymap (*.pgm)", "*.pgm"},
        {"Portable Anymap (*.pnm)", "*.pnm"},
        {"Portable Anymap (*.ppm)", "*.ppm"},
        {"Portable Network Graphics (*.png)", "*.png"},
        {"Sun Raster (*.ras)", "*.ras"},
        {"Tagged Image File Format (*.tif;*.tiff)", "*.tif;*.tiff"},
        {"Wireless Bitmap (*.wbmp)", "*.wbmp"},
    };
    // The NULs are appended as single characters, because appending a C string stops before its
    // terminator.
    std::string expected;
    for (auto& pair : pairs) {
        expected += pair[0];
        expected += '\0';
        expected += pair[1];
        expected += '\0';
    }
    EXPECT_EQ(std::string(out.GetBuffer(), out.GetLength()), expected);
    // One more NUL follows the counted length, so the buffer ends in two: the last pattern's own
    // and the string's terminator.
    EXPECT_EQ(out.GetBuffer()[out.GetLength()], '\0');
}

TEST(CodecRegistry, LoadFilterStartsWithAllImages)
{
    LImageCodecFilterList list;
    LStringLongTemplate<char> out;
    ASSERT_TRUE(list.Init(out, kLImageIOTypeLoad, LImageCodecVetoerDefault()));
    const std::vector<std::string> parts = SplitFilter(out);
    // Thirty pairs: the "All images" entry and 29 codecs. Asserted, since the indexing below
    // relies on it.
    ASSERT_EQ(parts.size(), 2u * 30);
    EXPECT_EQ(parts[0], "All images");
    // rfind with position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(parts[1].rfind("*.bmp;*.dng;*.heic;*.heif;*.jpg;", 0), 0u);
    EXPECT_NE(parts[1].find("*.sr2;*.tga;*.tif;*.tiff;*.wbmp"), std::string::npos);
    EXPECT_EQ(parts[1].find("svg"), std::string::npos);
    // Starts at 2 because "All images" stands first regardless of sorting. The strict comparison
    // also rejects two equal descriptions.
    for (size_t i = 2; i < parts.size(); i += 2) {
        EXPECT_EQ(parts[i].find("Graphics Interchange"), std::string::npos);
        if (i + 2 < parts.size()) {
            EXPECT_LT(parts[i], parts[i + 2]);
        }
    }
    EXPECT_EQ(parts[2], "Adobe Photoshop Document (*.psd)");
}

TEST(CodecRegistry, PolicyWithSvgPlacesItsEntries)
{
    SvgToo policy;
    LImageCodecFilterList list;
    LStringLongTemplate<char> load;
    ASSERT_TRUE(list.Init(load, kLImageIOTypeLoad, policy));
    std::vector<std::string> parts = SplitFilter(load);
    EXPECT_NE(parts[1].find("*.sr2;*.svg;*.tga"), std::string::npos);
    // Captures parts by reference, so after the reassignment below it searches the save list. A
    // missing entry gives -1, which ASSERT_GE stops before it is used as an index.
    auto indexOf = [&](const std::string& name) {
        for (size_t i = 0; i < parts.size(); i += 2)
            if (parts[i] == name) return int(i);
        return -1;
    };
    const int svg = indexOf("Scalable Vector Graphics (*.svg)");
    ASSERT_GE(svg, 0);
    // Neighbouring entries are two parts apart, as each takes a description and a pattern.
    EXPECT_EQ(parts[size_t(svg - 2)].rfind("Samsung", 0), 0u);
    EXPECT_EQ(parts[size_t(svg + 2)].rfind("Sony", 0), 0u);

    LStringLongTemplate<char> save;
    ASSERT_TRUE(list.Init(save, kLImageIOTypeSave, policy));
    parts = SplitFilter(save);
    const int svgSave = indexOf("Scalable Vector Graphics (*.svg)");
    ASSERT_GE(svgSave, 0);
    EXPECT_EQ(parts[size_t(svgSave - 2)], "Portable Network Graphics (*.png)");
    EXPECT_EQ(parts[size_t(svgSave + 2)], "Sun Raster (*.ras)");
}

TEST(CodecRegistry, ExtensionsOfOneCodecAndRefusals)
{
    LStringLongTemplate<char> out;
    ASSERT_TRUE(LImageCodecFilterList::GetEnabledExtensions(out, LImageCodec(26), kLImageIOTypeLoad,
                                                            LImageCodecVetoerDefault()));
    EXPECT_STREQ(out.GetBuffer(), "*.arw;*.srf;*.sr2");
    // out still holds the load patterns here, so a refusal has to clear it.
    EXPECT_FALSE(LImageCodecFilterList::GetEnabledExtensions(out, LImageCodec(26), kLImageIOTypeSave,
                                                             LImageCodecVetoerDefault()));
    EXPECT_TRUE(out.IsEmpty());
    // Codec 2 is enabled but has no patterns: success with empty text. Only the return value tells
    // this from a refusal.
    ASSERT_TRUE(LImageCodecFilterList::GetEnabledExtensions(out, LImageCodec(2), kLImageIOTypeLoad,
                                                            LImageCodecVetoerDefault()));
    EXPECT_TRUE(out.IsEmpty());

    LImageCodecFilterList list;
    // An unknown direction must fail and leave no entries in the list.
    EXPECT_FALSE(list.Init(LImageIOType(4), LImageCodecVetoerDefault()));
    EXPECT_EQ(list.list.head, nullptr);
}

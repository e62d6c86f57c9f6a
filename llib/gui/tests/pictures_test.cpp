// The numbered pictures drawn as SVG: each is rendered into the build tree's resources at its
// own size and at twice it.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/image.h"

namespace {

// A file that cannot be opened and an empty one both come back as an empty string, which the
// callers take as failure.
std::string ReadAll(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

// The names come in the order readdir gives them, which is not sorted. A folder that cannot be
// opened gives an empty list.
std::vector<std::string> Drawings()
{
    std::vector<std::string> numbers;
    const std::string folder = VG_SOURCE_DIR "/resources/src";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return numbers;
    while (struct dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // "12.svg" is kept as "12". The length test keeps compare's start from going below zero
        // and leaves out a bare ".svg".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0) numbers.push_back(name.substr(0, name.size() - 4));
    }
    closedir(dir);
    return numbers;
}

// The root element's width and height in pixels; false when either is missing or not whole.
bool DrawingSize(const std::string& svg, int& width, int& height)
{
    std::smatch root;
    if (!std::regex_search(svg, root, std::regex("<svg\\b[^>]*>"))) return false;
    // A named copy is needed because the matches w and h hold iterators into the string they
    // searched.
    const std::string tag = root.str();
    std::smatch w, h;
    // The blank required before the name keeps "stroke-width" from matching as width. Only digits
    // with an optional px may stand between the quotes, so "12.5" and "100%" are refused.
    if (!std::regex_search(tag, w, std::regex("\\swidth=\"([0-9]+)(px)?\"")) ||
        !std::regex_search(tag, h, std::regex("\\sheight=\"([0-9]+)(px)?\"")))
        return false;
    width = atoi(w[1].str().c_str());
    height = atoi(h[1].str().c_str());
    return width > 0 && height > 0;
}

}  // namespace

TEST(NumberedPictures, EveryDrawingIsRenderedAtBothScales)
{
    const std::vector<std::string> numbers = Drawings();
    for (const std::string& number : numbers) {
        SCOPED_TRACE(number);
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << "a drawing's name is its number";
        int width = 0, height = 0;
        // A failed ASSERT leaves the whole test, so the drawings after this one are not checked.
        ASSERT_TRUE(DrawingSize(ReadAll(VG_SOURCE_DIR "/resources/src/" + number + ".svg"), width, height))
            << "the drawing gives its width and height in whole pixels";
        struct Scale {
            const char* suffix;
            int factor;
        };
        // A drawing of 24 by 16 must give a 24 by 16 picture and an "@2x" one of 48 by 32.
        for (const Scale& scale : {Scale{"", 1}, Scale{"@2x", 2}}) {
            SCOPED_TRACE(scale.factor);
            const std::string bytes = ReadAll(std::string(VG_RESOURCES_OUT) + "/png/" + number + scale.suffix + ".png");
            ASSERT_FALSE(bytes.empty()) << "not rendered";
            LImageBuffer picture;
            // Only a result above zero counts as loaded; the sizes below are read from the picture
            // filled here.
            ASSERT_GT(LImage::Load(picture, bytes.data(), (unsigned long)bytes.size(), LImage::EncodingPNG), 0);
            EXPECT_EQ(int(picture.GetWidthPixels()), width * scale.factor);
            EXPECT_EQ(int(picture.GetHeightPixels()), height * scale.factor);
        }
    }
}
